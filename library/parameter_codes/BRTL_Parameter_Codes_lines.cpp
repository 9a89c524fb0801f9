// The grammar that the refinement-line readers share: lines of a block,
// segments, words and numbers, code-names and labels.
#include "BRTL_Parameter_Codes_lines.h"

#include <algorithm>
#include <array>

#include "BRTL_String_Utilities_words.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes::detail {

// The position in the table plus one is the kind, so the order must stay: "CENTRE" is cut to
// "cent", the sixth entry, and gives 6. The blank in "xyz ", "occ " and "all " demands that the
// word ends there.
int segment_kind(std::string_view segment) {
  static constexpr std::array<std::string_view, 8> heads{"xyz ", "occ ", "biso", "bani",
                                                         "all ", "cent", "orie", "ther"};
  const std::string h = first4(segment);
  for (std::size_t i = 0; i < heads.size(); ++i)
    if (h == heads[i]) return static_cast<int>(i) + 1;
  return 0;
}

void fail_codes(std::string_view text) { brtl::set_error(err_codes, err_codes_mess, text); }

// Moves i on only when the word is a number, so a name stays in place for the caller to read next.
// With the words X_Fe1 X_Fe2 0.5 Y_Fe2 and i = 2 it returns 0.5 and leaves i at 3; past the last
// word it returns dflt.
float partner_factor(const std::vector<std::string>& w, std::size_t& i, float dflt) {
  float value = 0.0f;
  int ivalue = 0;
  if (i < w.size() && one_number(w[i], value, ivalue)) {
    ++i;
    return value;
  }
  return dflt;
}

namespace SU = BRTL_String_Utilities;

bool work_line(const FILE_LIST_TYPE& file, int i, std::string& line) {
  if (i < 1 || i > file.nlines || i > static_cast<int>(file.line.size())) return false;
  // A tab separates as a blank does: kept, it joined a keyword to its
  // first value ("DFIX<TAB>1.98 Ti O" lost the distance).
  line = file.line[static_cast<std::size_t>(i - 1)];
  std::replace(line.begin(), line.end(), '\t', ' ');
  line = brtl::adjustl(line);
  // Padding followed by the resize makes the line exactly 132 characters, cutting longer ones.
  // line[0] therefore exists even for an empty line, and a blank there means that the whole line
  // is blank.
  line = brtl::pad(line, 132);
  line.resize(132);
  if (line[0] == ' ' || line[0] == '!') return false;
  const std::size_t bang = line.find('!');
  // Text from the first "!" on is a remark: "VARY XYZ ! note" is read as "VARY XYZ", padded to 132
  // again.
  if (bang != std::string::npos) line = brtl::pad(line.substr(0, bang), 132);
  return true;
}

// Short text is padded, so FIX comes back as "fix " and comparisons have to include the blank.
std::string first4(std::string_view text) {
  std::string s = brtl::lower(brtl::pad(text.substr(0, std::min<std::size_t>(4, text.size())), 4));
  return s;
}

std::string rest_after_first_word(std::string_view text) {
  std::string s(text);
  SU::cutst(s);
  return s;
}

bool one_number(std::string_view word, float& value, int& ivalue) {
  // Room for two values lets a word that holds two numbers show up as n = 2 and be refused.
  std::array<float, 2> v{};
  std::array<int, 2> iv{};
  int n = 0;
  SU::GETNUM(word, v, iv, n);
  const bool ok = !SU::err_string && n == 1;
  // A word that is no number is an ordinary outcome here, so the string module's error is cleared
  // once ok has been taken. On refusal value and ivalue keep what the caller put in.
  SU::init_err_string();
  if (ok) {
    value = v[0];
    ivalue = iv[0];
  }
  return ok;
}

std::vector<std::string> words_of(std::string_view text, int max_words, std::size_t max_length) {
  std::vector<std::string> w(static_cast<std::size_t>(max_words));
  int nw = 0;
  SU::getword(brtl::trim_right(text), w, nw);
  SU::init_err_string();
  w.resize(static_cast<std::size_t>(std::clamp(nw, 0, max_words)));
  for (auto& s : w)
    if (s.size() > max_length) s.resize(max_length);
  return w;
}

void split_at_keywords(std::string_view text, std::span<const std::string_view> keywords, int& n,
                       std::span<std::string> segments) {
  n = 0;
  // Blanks are written over the entries instead of clearing them, because their sizes are needed
  // below as the lengths to store.
  for (auto& s : segments) std::fill(s.begin(), s.end(), ' ');
  const std::string up = brtl::upper(text);
  // Position (0-based) of the first whole word that each keyword leads.
  std::vector<std::size_t> pos;
  for (const std::string_view key : keywords) {
    std::size_t i = 0;
    while (i < up.size()) {
      while (i < up.size() && up[i] == ' ') ++i;
      if (i >= up.size()) break;
      std::size_t j = i;
      while (j < up.size() && up[j] != ' ') ++j;
      const std::string_view word(up.data() + i, j - i);
      if (keyword_matches(word, key)) {
        // Only the first occurrence cuts the text; a second XYZ stays inside whatever segment it
        // falls in.
        pos.push_back(i);
        break;
      }
      i = j;
    }
  }
  // Positions were gathered in keyword order, but each segment runs up to the next position, so
  // they must ascend. "XYZ Fe1 OCC Fe2" is cut at 0 and 8.
  std::sort(pos.begin(), pos.end());
  std::vector<std::string> out;
  if (pos.empty()) {
    // Text without a keyword is one segment even when it is blank, so n is at least 1.
    out.push_back(brtl::adjustl(text));
  } else {
    if (!brtl::trim_right(text.substr(0, pos[0])).empty()) out.push_back(brtl::adjustl(text.substr(0, pos[0])));
    for (std::size_t k = 0; k < pos.size(); ++k) {
      const std::size_t e = k + 1 < pos.size() ? pos[k + 1] : text.size();
      out.push_back(brtl::adjustl(text.substr(pos[k], e - pos[k])));
    }
  }
  n = static_cast<int>(out.size());
  for (std::size_t k = 0; k < out.size() && k < segments.size(); ++k) {
    const std::size_t len = segments[k].size();
    segments[k] = brtl::pad(out[k], len);
    segments[k].resize(len);
  }
}

bool keyword_matches(std::string_view word, std::string_view key) {
  // key is upper case: "XYZ" (the word itself) or "BISO" (the word's first
  // four letters); a word holding "_" is a code-name, never a keyword.
  if (word.find('_') != std::string_view::npos) return false;
  if (key.size() < 4) return word == key;
  if (word.size() < key.size() || word.substr(0, key.size()) != key) return false;
  for (const char c : word.substr(key.size()))
    if (c < 'A' || c > 'Z') return false;  // THERMAL, CENTRE; not a label such as BISO1
  return true;
}

// The result is 1-based like the code-name numbers, with 0 for an unknown prefix; case and
// trailing blanks do not count.
int code_name_number(std::string_view prefix, std::span<const brtl::FString<6>> table) {
  const std::string p = brtl::upper(brtl::trim_right(prefix));
  for (std::size_t i = 0; i < table.size(); ++i)
    if (brtl::upper(table[i].trimmed()) == p) return static_cast<int>(i) + 1;
  return 0;
}

bool label_matches(std::string_view owner_label, std::string_view name_label) {
  // Only the first six characters of the name are compared, so a longer one matches an owner label
  // equal to those six. An empty name matches nothing, not even an atom with a blank label.
  std::string want = brtl::upper(brtl::trim_right(name_label.substr(0, std::min<std::size_t>(6, name_label.size()))));
  return !want.empty() && brtl::upper(brtl::trim_right(owner_label)) == want;
}

// Sorts a segment into one of three forms: blank, numbers only (bounds in s.all), or labels that
// each own the numbers after them.
SegmentItems read_segment(std::string_view text) {
  SegmentItems s;
  s.blank = brtl::trim_right(text).empty();
  if (s.blank) return s;
  const auto words = words_of(text, 30, 20);
  std::vector<bool> num(words.size(), false);
  std::vector<float> val(words.size(), 0.0f);
  std::vector<int> ival(words.size(), 0);
  for (std::size_t i = 0; i < words.size(); ++i) {
    float v = 0.0f;
    int iv = 0;
    num[i] = one_number(words[i], v, iv);
    val[i] = v;
    ival[i] = iv;
  }
  if (std::find(num.begin(), num.end(), false) == num.end()) {
    s.numbers_only = true;
    std::array<float, 30> v{};
    std::array<int, 30> iv{};
    int n = 0;
    SU::GETNUM(brtl::trim_right(text), v, iv, n);
    if (SU::err_string) n = 5;  // more numbers than the arrays hold
    SU::init_err_string();
    s.count = n;
    Bounds& b = s.all;
    // A single number sets both bounds, and a second replaces the upper one: "0.1 0.9 0.01 1"
    // gives the range 0.1 to 0.9, step 0.01 and condition 1.
    if (n >= 1) b.lower = b.upper = v[0];
    if (n >= 2) b.upper = v[1];
    if (n >= 3) b.step = v[2];
    if (n >= 4) b.condition = iv[3];
    return s;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (num[i]) {
      if (s.labels.empty()) continue;  // numbers before the first label are not used
      // Numbers belong to the latest label: in "Fe1 0 1 Fe2 0.5", Fe1 gets the range 0 to 1 and
      // Fe2 gets 0.5 for both bounds. A fifth number is counted in nnum but changes no bound.
      auto& l = s.labels.back();
      ++l.nnum;
      if (l.nnum == 1) l.bounds.lower = l.bounds.upper = val[i];
      else if (l.nnum == 2) l.bounds.upper = val[i];
      else if (l.nnum == 3) l.bounds.step = val[i];
      else if (l.nnum == 4) l.bounds.condition = ival[i];
      continue;
    }
    s.labels.push_back({words[i], {}, 0});
  }
  return s;
}

}  // namespace BRTL_Parameter_Codes::detail
