#include "plover_dialogs.h"

#include "kit.h"

namespace plover {

namespace {

// Description and patterns of the first entry of a filter text.
std::pair<std::string, std::string> first_filter(std::string_view filter) {
  const std::size_t a = filter.find('|');
  if (a == std::string_view::npos) return {std::string(filter), "*"};
  const std::size_t b = filter.find('|', a + 1);
  return {std::string(filter.substr(0, a)), std::string(filter.substr(a + 1, b == std::string_view::npos ? b : b - a - 1))};
}

}  // namespace

std::optional<std::string> select_file_open(std::string_view filter, std::string_view, std::string_view title) {
  const auto [desc, pat] = first_filter(filter);
  std::string file;
  if (!kit::WSelectFileOpen(title, "", desc, pat, file)) return std::nullopt;
  return file;
}

std::optional<std::string> select_file_save(std::string_view filter, std::string_view start, std::string_view title) {
  return select_file_open(filter, start, title);
}

}  // namespace plover
