#include "tessor_file_names.h"

#include "brtl_text.h"

namespace tessor {

namespace {

// Position of the first full stop of the file name part, npos when none.
std::size_t stem_end(std::string_view n) {
  std::size_t sep = n.find_last_of("/\\");
  std::size_t from = sep == std::string_view::npos ? 0 : sep + 1;
  return n.find('.', from);
}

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
