#include "BRTL_String_Utilities_replace.h"

#include <deque>
#include <vector>

#include "brtl_text.h"

namespace BRTL_String_Utilities {

namespace {

void put(std::string& out, std::string_view v) {
  if (out.empty()) out.assign(v);
  else brtl::assign(out, v);
}

// A string-matching automaton for one pattern (the prefix function of
// Knuth, Morris and Pratt): state q = the length of the longest prefix of the
// pattern that ends the text read so far.
class Matcher {
 public:
  explicit Matcher(std::string_view pat) : pat_(pat), fail_(pat.size(), 0) {
    for (std::size_t i = 1, k = 0; i < pat_.size(); ++i) {
      while (k > 0 && pat_[i] != pat_[k]) k = fail_[k - 1];
      if (pat_[i] == pat_[k]) ++k;
      fail_[i] = k;
    }
  }
  std::size_t size() const { return pat_.size(); }
  // The state after reading c in state q (q < size()).
  std::size_t step(std::size_t q, char c) const {
    while (q > 0 && pat_[q] != c) q = fail_[q - 1];
    return pat_[q] == c ? q + 1 : 0;
  }

 private:
  std::string_view pat_;
  std::vector<std::size_t> fail_;
};

// The repeated search from the start of the line: the leftmost occurrence
// of str is replaced, the line cut or padded to its length, and the search
// starts again, until no occurrence is left.  Done in one left-to-right pass:
// the part of the line before the scan position holds no occurrence, so the
// next leftmost occurrence is the first one that the scan completes, and
// after a replacement the scan resumes where the occurrence began, with the
// matcher's state of that position, over the replacement and the rest.
void replace_repeated(std::string& line, std::string_view str, std::string_view rep) {
  const std::size_t len = line.size();
  const std::size_t m = str.size();
  Matcher mt(str);
  // A replacement that leaves the line as it was (the search text is the
  // replacement followed by blanks, and only blanks follow it) ends the work.
  const bool may_stand = rep.size() < m && str.substr(0, rep.size()) == rep &&
                         str.find_first_not_of(' ', rep.size()) == std::string_view::npos;
  std::string out;
  std::vector<std::size_t> state;  // matcher state after each character of out
  out.reserve(len);
  state.reserve(len);
  std::deque<char> in(line.begin(), line.end());
  std::size_t in_nonblank = 0;
  for (char c : in) in_nonblank += c != ' ';
  while (!in.empty()) {
    const char c = in.front();
    in.pop_front();
    in_nonblank -= c != ' ';
    std::size_t q = mt.step(state.empty() ? 0 : state.back(), c);
    out.push_back(c);
    state.push_back(q);
    if (q < m) continue;
    if (may_stand && in_nonblank == 0) break;
    out.resize(out.size() - m);
    state.resize(state.size() - m);
    for (std::size_t i = rep.size(); i-- > 0;) {
      in.push_front(rep[i]);
      in_nonblank += rep[i] != ' ';
    }
    // The line keeps its length: cut at the end, or padded with blanks.
    while (out.size() + in.size() > len) {
      in_nonblank -= in.back() != ' ';
      in.pop_back();
    }
    if (out.size() + in.size() < len) in.resize(len - out.size(), ' ');
  }
  out.append(in.begin(), in.end());
  line = std::move(out);
}

}  // namespace

void sstring_replace(std::string& line, std::string_view str, std::string_view rep, std::string& warning) {
  const std::size_t len = line.size();
  put(warning, "");
  if (str.empty()) return;
  if (rep.find(str) == std::string_view::npos) {
    replace_repeated(line, str, rep);
    return;
  }
  std::string_view s = brtl::trim_right(str);
  if (s.empty()) return;
  std::string_view text = brtl::trim_right(line);
  std::vector<std::size_t> occ;  // 0-based starts of the non-overlapping occurrences
  {
    Matcher mt(s);
    std::size_t q = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      q = mt.step(q, text[i]);
      if (q == s.size()) {
        occ.push_back(i + 1 - s.size());
        q = 0;
      }
    }
  }
  if (occ.empty()) return;
  constexpr std::size_t piece_max = 1024;
  for (std::size_t i = 1; i < occ.size(); ++i)
    if (occ[i] - occ[i - 1] >= piece_max + 1)
      put(warning, " => Warning! ... string too long to be fetch into the splitted_string");
  // The line is rebuilt in place: every step is cut to its declared length
  // before the next one trims it.  Appends [from, to) of the line, at most
  // 1024 characters, without its trailing blanks.
  std::string out;
  out.reserve(len);
  auto trim_out = [&] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
  };
  auto append_piece = [&](std::size_t from, std::size_t to) {
    if (to <= from || from >= line.size()) return;
    std::string_view r = std::string_view(line).substr(from, std::min(to, line.size()) - from);
    if (r.size() > piece_max) r = r.substr(0, piece_max);
    out += brtl::trim_right(r);
  };
  for (std::size_t i = 0; i < occ.size(); ++i) {
    std::size_t from = i == 0 ? 0 : occ[i - 1] + str.size();
    trim_out();
    append_piece(from, occ[i]);
    out += rep;
    if (out.size() > len) out.resize(len);
  }
  trim_out();
  append_piece(occ.back() + str.size(), line.size());
  out.resize(len, ' ');
  line = std::move(out);
}

}  // namespace BRTL_String_Utilities
