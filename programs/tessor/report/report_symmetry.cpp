// Site-symmetry codes of the geometry tables and their legend.
#include "report_symmetry.h"

#include <algorithm>
#include <charconv>

#include "brtl_format.h"
#include "brtl_text.h"
#include "report_files.h"
#include "report_markup.h"
#include "report_values.h"
#include "tessor_io_console.h"

namespace tessor {

namespace {

namespace fmt = brtl::fmt;

// The whole trimmed text must be one integer: from_chars takes no leading plus, so one is
// stripped, and the end check refuses "4a". In that case v already holds 4 though the result is
// false, so callers must not use v after a failure.
bool read_int(std::string_view t, int& v) {
  t = brtl::trim(t);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Entries before n must already be numbered. The codes 3_655, 2_555, 3_655 stored in turn get 1,
// 2, 1. An n outside 1 to numbers.size() changes nothing.
void number_symm_code(int n, const std::vector<std::string>& codes, std::string_view code,
                      std::vector<int>& numbers) {
  if (n < 1 || static_cast<std::size_t>(n) > numbers.size()) return;
  const std::string_view c = brtl::trim_right(code);
  const std::size_t last = static_cast<std::size_t>(n - 1);
  for (std::size_t i = 0; i < last && i < codes.size(); ++i) {
    if (brtl::trim_right(codes[i]) == c) {
      numbers[last] = numbers[i];
      return;
    }
  }
  // The new entry itself takes part in the maximum, so the caller must have stored 0 there; the
  // first code then gets 0 + 1 = 1.
  numbers[last] = *std::max_element(numbers.begin(), numbers.end()) + 1;
}

bool decode_symm_code(std::string_view code, int& op, std::array<int, 3>& translation) {
  const std::string_view c = brtl::trim(code);
  op = 0;
  translation = {0, 0, 0};
  const std::size_t p = c.find('_');
  bool ok = false;
  if (p != std::string_view::npos) {
    // The length test comes before the three digit tests, so c[p + 3] is not read past the end of
    // a short code.
    ok = read_int(c.substr(0, p), op) && c.size() == p + 4 && is_digit(c[p + 1]) && is_digit(c[p + 2]) &&
         is_digit(c[p + 3]);
    // A digit of 5 means no shift along that axis: 3_655 gives operator 3 and translation 1, 0, 0.
    if (ok)
      for (std::size_t i = 0; i < 3; ++i) translation[i] = c[p + 1 + i] - '0' - 5;
  } else if (c.find('.') != std::string_view::npos) {
    ok = c == ".";
    if (ok) op = 1;
  } else {
    ok = read_int(c, op);
  }
  // An operator below 1 is refused as well, and both outputs are cleared because a failed parse
  // may have left part of a number in op.
  if (ok && op >= 1) return true;
  op = 0;
  translation = {0, 0, 0};
  WRITE_INFO("  >> Symmetry code " + std::string(c) + " cannot be read: the atom is listed without it.");
  return false;
}

std::string symm_code_suffix(int number) { return "_#" + fmt::format_line("(i0)", {number}); }

void write_symm_transformations(int count, const std::vector<int>& ops,
                                const std::vector<std::array<int, 3>>& trans) {
  const std::string title = "Symmetry transformations used to generate equivalent atoms:";
  if (report_html) {
    write_report_line("HTML", "");
    write_report_line("HTML", "<p class='retrait_st'>" + title + "</p>");
    write_report_line("HTML", "<pre style='font-size:14' class='color_grey1'>");
  }
  if (report_txt) {
    write_report_line("TXT", "");
    write_report_line("TXT", "     " + title);
    write_report_line("TXT", "");
  }
  if (report_latex) {
    write_report_line("LATEX", "");
    write_report_line("LATEX", " " + title);
    write_report_line("LATEX", "");
  }
  // A negative count becomes 0, and the shorter vector sets the limit, so the loop cannot index
  // past ops or trans.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), ops.size(), trans.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const int k = static_cast<int>(i + 1);
    const int op = ops[i];
    const std::string text = op >= 1 && static_cast<std::size_t>(op) <= report_symm_op.size()
                                 ? report_symm_op[static_cast<std::size_t>(op - 1)]
                                 : std::string("?");
    // One- and two-digit numbers fill four columns with their blanks (1 + 3 or 2 + 2), so the
    // operator texts line up; three digits take five.
    const char* f = k < 10 ? "(a,i1,3x,a24,a,i2,a,i2,a,i2,a)" : k < 100 ? "(a,i2,2x,a24,a,i2,a,i2,a,i2,a)"
                                                                         : "(a,i3,2x,a24,a,i2,a,i2,a,i2,a)";
    const std::string line(brtl::trim_right(fmt::format_line(
        f, {" #", k, brtl::pad(text, 24), "  T = [", trans[i][0], ", ", trans[i][1], ", ", trans[i][2], "]"})));
    if (report_html) write_report_line("HTML", std::string(15, ' ') + report_escape("HTML", line));
    if (report_txt) write_report_line("TXT", std::string(10, ' ') + line);
    if (report_latex) {
      // The block is opened at the first row and closed at the last, so an empty legend writes
      // neither line.
      if (k == 1) write_report_line("LATEX", "\\begin{verbatim}");
      write_report_line("LATEX", std::string(5, ' ') + line);
      if (static_cast<std::size_t>(k) == n) write_report_line("LATEX", "\\end{verbatim}");
    }
  }
  if (report_html) write_report_line("HTML", "</pre>");
}

}  // namespace tessor
