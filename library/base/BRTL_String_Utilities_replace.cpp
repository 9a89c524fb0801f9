#include "BRTL_String_Utilities_replace.h"

#include <vector>

#include "brtl_text.h"

namespace BRTL_String_Utilities {

namespace {
void put(std::string& out, std::string_view v) {
  if (out.empty()) out.assign(v);
  else brtl::assign(out, v);
}
}  // namespace

void sstring_replace(std::string& line, std::string_view str, std::string_view rep, std::string& warning) {
  const std::size_t len = line.size();
  put(warning, "");
  if (str.empty()) return;
  if (rep.find(str) == std::string_view::npos) {
    // Repeated search from the start.  A pass that leaves the line as it was
    // (possible when str is blank and the padding re-creates it) ends the loop.
    for (std::size_t p = line.find(str); p != std::string::npos; p = line.find(str)) {
      std::string next = line.substr(0, p);
      next += rep;
      next += brtl::trim_right(std::string_view(line).substr(p + str.size()));
      next.resize(len, ' ');
      if (next == line) break;
      line = std::move(next);
    }
    return;
  }
  std::string_view s = brtl::trim_right(str);
  if (s.empty()) return;
  std::string_view text = brtl::trim_right(line);
  std::vector<std::size_t> occ;  // 0-based starts
  for (std::size_t p = text.find(s); p != std::string_view::npos; p = text.find(s, p + s.size())) occ.push_back(p);
  if (occ.empty()) return;
  constexpr std::size_t piece_max = 1024;
  auto piece = [&](std::size_t from, std::size_t to) {  // [from, to) of the line, at most 1024 characters
    if (to <= from || from >= line.size()) return std::string();
    std::string r = line.substr(from, std::min(to, line.size()) - from);
    if (r.size() > piece_max) r.resize(piece_max);
    return std::string(brtl::trim_right(r));
  };
  for (std::size_t i = 1; i < occ.size(); ++i)
    if (occ[i] - occ[i - 1] >= piece_max + 1)
      put(warning, " => Warning! ... string too long to be fetch into the splitted_string");
  // The line is rebuilt in place: every step is cut to its declared length
  // before the next one trims it.
  std::string out;
  for (std::size_t i = 0; i < occ.size(); ++i) {
    std::size_t from = i == 0 ? 0 : occ[i - 1] + str.size();
    out = std::string(brtl::trim_right(out)) + piece(from, occ[i]);
    out += rep;
    if (out.size() > len) out.resize(len);
  }
  out = std::string(brtl::trim_right(out)) + piece(occ.back() + str.size(), line.size());
  out.resize(len, ' ');
  line = std::move(out);
}

}  // namespace BRTL_String_Utilities
