#include "tessor_file_names.h"

#include "brtl_system.h"
#include "brtl_text.h"

namespace tessor {

namespace {

// Position of the full stop that starts the extension of the file name part
// (its last), npos when none.
std::size_t stem_end(std::string_view n) { return brtl::sys::extension_point(n); }

}  // namespace

std::string file_stem(std::string_view name) {
  std::string_view n = brtl::trim_right(name);
  return std::string(n.substr(0, stem_end(n)));
}

std::string file_stem_rest(std::string_view name) {
  std::string_view n = brtl::trim_right(name);
  std::size_t p = stem_end(n);
  return p == std::string_view::npos ? std::string() : std::string(n.substr(p));
}

std::string derived_file_name(std::string_view name, std::string_view suffix) {
  return file_stem(name) + std::string(suffix);
}

}  // namespace tessor
