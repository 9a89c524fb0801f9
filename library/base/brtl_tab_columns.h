#pragma once
// The fields of a line read by column whose separating columns hold tabs.

#include <cstddef>
#include <string_view>
#include <vector>

namespace brtl {

// One tab before each field after the first (the calculator's PRF profile
// lines, which widen their count fields alike for counts of 10^7 and more):
// the `count` fields between the tabs when the line holds exactly
// count - 1 tabs and its first field is `first_width` wide, else none.  A
// reader of such a line takes its values there in place of its columns.
inline std::vector<std::string_view> tab_fields(std::string_view line, std::size_t count, std::size_t first_width) {
  std::vector<std::string_view> f;
  std::size_t from = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t tab = line.find('\t', from);
    if ((tab == std::string_view::npos) != (k + 1 == count)) return {};
    f.push_back(line.substr(from, (tab == std::string_view::npos ? line.size() : tab) - from));
    from = tab + 1;
  }
  if (f.empty() || f[0].size() != first_width) return {};
  return f;
}

}  // namespace brtl
