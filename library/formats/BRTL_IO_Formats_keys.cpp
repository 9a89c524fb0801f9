/*
 * Reads single keywords out of QBF lines into plain values, a cell record or a setting
 * transformation. The range readers search a copy in which lines of other keyword kinds are
 * blanked, and let the string utilities find the keyword and split what follows it. The count of
 * numbers found then decides between success, a default and an error. Failures go into the
 * module's error pair, which the public readers clear on entry, so a caller must test it before
 * calling the next one.
 */
#include "BRTL_IO_Formats_keys.h"

#include "BRTL_String_Utilities_keys.h"
#include "BRTL_String_Utilities_symbols.h"
#include "BRTL_String_Utilities_words.h"

namespace BRTL_IO_Formats {

namespace SU = BRTL_String_Utilities;
using detail::KeyKind;
using detail::lines_for_kind;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

// Plain numbers after a keyword; `cap` is one more than the largest count a
// reader accepts, so that a surplus number makes the count wrong instead of
// being dropped.
int plain_numbers(std::span<const std::string> lines, int first, int last, std::string_view key, KeyKind kind,
                  std::span<float> v, std::optional<std::string_view> comment = std::nullopt,
                  std::string* text = nullptr) {
  const std::vector<std::string> l = lines_for_kind(lines, first, last, kind);
  // The finder fills real and integer values side by side, so iv must be as long as v; the
  // integers are dropped here.
  std::vector<int> iv(v.size());
  int n = 0;
  SU::read_key_value(l, first, last, key, v, iv, n, comment, text);
  return n;
}

// Why the numbers after a keyword did not read, as " (file NAME, line N:
// '5.0D0' is not a number here: ...)" for a word GETNUM refuses (a D
// exponent, a comma, a tab); empty when every word is a number (the count
// was wrong) or the keyword is missing.  Standard deviations in
// parentheses and the comment after "!" are no words of their own.
std::string number_refusal_of(std::span<const std::string> lines, int first, int last, std::string_view key,
                              KeyKind kind) {
  const std::vector<std::string> l = lines_for_kind(lines, first, last, kind);
  std::string rest(256, ' ');
  // The search is repeated for the text instead of the numbers. It works on a copy of first,
  // because the position it leaves in at is the line named in the message.
  int at = first;
  SU::read_key_str(l, at, last, key, rest);
  std::string words;
  int depth = 0;
  for (char c : rest.substr(0, rest.find('!'))) {
    // Only characters at depth 0 are kept, so 5.43(2) leaves 5.43. A stray closing parenthesis
    // holds the depth at 0; a negative depth would drop the rest of the line.
    if (c == '(') ++depth;
    else if (c == ')') depth = std::max(depth - 1, 0);
    else if (depth == 0) words += c;
  }
  const std::string why = SU::number_refusal(words);
  return why.empty() ? std::string() : " (" + detail::where(at) + ": " + why + ")";
}

}  // namespace

void Read_QBF_Cell_Line(std::string& line, std::array<float, 6>& cellp) {
  init_err_form();
  std::string word;
  SU::cutst(line, nullptr, &word);
  // pad also cuts, so a longer first word that begins with CELL passes. The word is already gone
  // from line when this test fails.
  if (brtl::upper(brtl::pad(word, 4)) != "CELL") {
    fail(" Error reading the CELL keyword");
    return;
  }
  // Seven places for six numbers: a seventh number makes n 7 and fails the test below. cellp is
  // written only after that test, so a failure leaves it as it was.
  std::array<float, 7> v{};
  std::array<int, 7> iv{};
  int n = 0;
  SU::GETNUM(line, v, iv, n);
  if (n != 6) {
    fail(" Error reading the Cell Parameters");
    return;
  }
  std::copy_n(v.begin(), 6, cellp.begin());
}

void Read_QBF_Cell_Values(std::span<const std::string> lines, int first, int last, std::array<float, 6>& cellp) {
  init_err_form();
  std::array<float, 7> v{};
  if (plain_numbers(lines, first, last, "cell", KeyKind::Cell, v) != 6) {
    fail(" Bad Cell Parameters...");
    return;
  }
  std::copy_n(v.begin(), 6, cellp.begin());
}

void Read_QBF_Cell(std::span<const std::string> lines, int first, int last,
                   BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, std::optional<std::string_view> frame) {
  init_err_form();
  const std::vector<std::string> l = lines_for_kind(lines, first, last, KeyKind::Cell);
  std::array<float, 7> v{}, s{};
  int n = 0;
  SU::read_key_valuestd(l, first, last, "cell", v, s, n);
  // The test stands before the record is built, so a bad line leaves cell untouched. The refusal
  // text is added only when a word did not read as a number; a mere wrong count gives the bare
  // message.
  if (n != 6) {
    fail(" Bad Cell Parameters..." + number_refusal_of(lines, first, last, "cell", KeyKind::Cell));
    return;
  }
  BRTL_Crystal_Metrics::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell,
                                         frame ? *frame : std::string_view("A"));
  cell.Cell_Std = {s[0], s[1], s[2]};
  cell.Ang_Std = {s[3], s[4], s[5]};
}

void Read_QBF_Cell_A_Frame(std::span<const std::string> lines, int first, int last,
                           BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell) {
  Read_QBF_Cell(lines, first, last, cell, "A");
}

void Read_QBF_Wave(std::span<const std::string> lines, int first, int last, float& lambda1, float& lambda2,
                   float& ratio) {
  init_err_form();
  lambda1 = 1.54056f;
  ratio = 0.0f;
  std::array<float, 3> v{};
  // The count picks the defaults: "wave 1.5" sets both wavelengths to 1.5 with ratio 0, "wave 1.5
  // 1.6" gives ratio 0.5, and "wave 1.5 1.6 0.4" takes all three as written.
  switch (plain_numbers(lines, first, last, "wave", KeyKind::Wave, v)) {
    case 0: lambda2 = 1.54056f; break;
    case 1: lambda1 = lambda2 = v[0]; break;
    case 2: lambda1 = v[0]; lambda2 = v[1]; ratio = 0.5f; break;
    default: lambda1 = v[0]; lambda2 = v[1]; ratio = v[2]; break;
  }
}

void Read_QBF_Rngsl(std::span<const std::string> lines, int first, int last, float& stlmin, float& stlmax) {
  init_err_form();
  std::array<float, 2> v{};
  // A single number is the upper limit, not the lower: "rngsl 0.6" gives 0 to 0.6.
  switch (plain_numbers(lines, first, last, "rngsl", KeyKind::Rngsl, v)) {
    case 0: stlmin = 0.0f; stlmax = 1.0f; break;
    case 1: stlmin = 0.0f; stlmax = v[0]; break;
    default: stlmin = v[0]; stlmax = v[1]; break;
  }
}

namespace detail {
std::string spg_text(std::span<const std::string> lines, int first, int last, std::size_t length, bool subg) {
  const std::vector<std::string> l = lines_for_kind(lines, first, last, KeyKind::SpaceGroup);
  std::string text(length, ' ');
  // The order is the precedence, wherever the lines stand in the range. A keyword with nothing
  // after it counts as not found, and the search goes on with the next one.
  for (std::string_view key : {subg ? "subg" : "spgr", "spaceg", "shub"}) {
    SU::read_key_str(l, first, last, key, text);
    if (brtl::len_trim(text) > 0) return text;
  }
  return text;
}
}  // namespace detail

void Read_QBF_Spg_Symbol(std::span<const std::string> lines, int first, int last, std::string& symbol, bool subg) {
  init_err_form();
  // The size of symbol on entry is an input: a string of 20 characters gets the text cut or padded
  // to 20, an empty one gets up to 256 characters with the trailing blanks removed. Without a
  // symbol in the lines it comes back blank or empty, not unchanged.
  const std::string t = detail::spg_text(lines, first, last, symbol.empty() ? 256 : symbol.size(), subg);
  if (symbol.empty()) symbol = brtl::trim_right(t);
  else brtl::assign(symbol, t);
  if (brtl::len_trim(t) == 0) fail(" Problems reading the Space Group symbol/number");
}

void Read_QBF_Transf(std::span<const std::string> lines, int first, int last, brtl::Mat3f& mat, brtl::Vec3f& orig) {
  init_err_form();
  std::array<float, 12> v{};
  std::string text(80, ' ');
  const int n = plain_numbers(lines, first, last, "trans", KeyKind::Transf, v, "#", &text);
  // Twelve numbers are taken as they are, row by row: v[5] goes to mat[1][2] and v[9] to v[11] are
  // the origin. Any other count sends the text after the keyword to the setting parser.
  if (n == 12 && !SU::err_string) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mat[i][j] = v[static_cast<std::size_t>(3 * i + j)];
    orig = {v[9], v[10], v[11]};
    return;
  }
  if (brtl::len_trim(text) == 0) {
    fail(" Bad matrix/origin setting...");
    return;
  }
  // Parsed into locals first, so that a text the parser rejects leaves mat and orig unchanged.
  brtl::Mat3f m{};
  brtl::Vec3f o{};
  SU::get_transf(text, m, o);
  if (SU::err_string) {
    fail(" Bad matrix/origin setting in string: " + std::string(brtl::trim_right(text)) + " -> " +
         std::string(SU::err_string_mess.trimmed()));
    return;
  }
  mat = m;
  orig = o;
}

}  // namespace BRTL_IO_Formats
