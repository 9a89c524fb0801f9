// Pellow's lookups, listings and menu dialogue.
#include "pellow.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_String_Utilities_core.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace pellow {

namespace M = BRTL_Magnetic_Group_Database;
namespace U = brtl::units;
using brtl::fmt::edit_i;

// The item ends at the first blank or comma, so "1474, 5" gives 1474. What follows is not looked
// at here; number_answer deals with it.
std::optional<int> first_integer(std::string_view text) {
  std::size_t b = text.find_first_not_of(" ,");
  if (b == std::string_view::npos) return std::nullopt;
  std::size_t e = text.find_first_of(" ,", b);
  std::string_view item = text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is removed by hand.
  if (!item.empty() && item[0] == '+') item.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
  // The number must fill the whole item: in "12a" the conversion stops at the a and the result is
  // none. A value too large for int sets ec and gives none too.
  if (ec != std::errc() || p != item.data() + item.size() || item.empty()) return std::nullopt;
  return v;
}

// The window is cut to the table's ends, so the loop in find_by_litvin stays within positions 1 to
// group_count. For n = 100 it is 1 to 280; for n = 1474 it is 1294 to 1651, as 1654 lies past the
// end.
int litvin_window_first(int n) { return std::max(n - 180, 1); }
int litvin_window_last(int n) { return std::min(n + 180, group_count); }

// The result is a position in the data base, which can differ from the Litvin number: 444 stands
// at position 454. The number compared is the third part of the OG number, and a group more than
// 180 positions from n is not found.
int find_by_litvin(int n) {
  for (int g = litvin_window_first(n); g <= litvin_window_last(n); ++g)
    if (M::og_number_parts(3, g) == n) return g;
  return 0;
}

namespace {

// A linear search in position order, so if two groups had the same text the lower position would
// win. The comparison is exact: case and leading blanks count, and only trailing blanks of the
// answer are dropped.
template <class Get>
int first_match(std::string_view answer, Get get) {
  const std::string_view a = brtl::trim_right(answer);
  for (int g = 1; g <= group_count; ++g)
    if (get(g) == a) return g;
  return 0;
}

// A label from its number parts written in fixed columns, blanks removed.
std::string label_of(std::initializer_list<std::pair<int, int>> parts) {
  // The parts 55, 4 and 444 in widths 3, 3 and 4 become " 55.  4. 444" and then "55.4.444". Labels
  // are compared as text, so an answer with extra zeros, such as "55.04.444", matches nothing.
  std::string s;
  for (auto [v, w] : parts) s += (s.empty() ? "" : ".") + edit_i(v, w);
  std::erase(s, ' ');
  return s;
}

}  // namespace

int find_by_og_symbol(std::string_view s) {
  return first_match(s, [](int g) { return std::string(M::og_symbol(g).trimmed()); });
}
int find_by_bns_symbol(std::string_view s) {
  return first_match(s, [](int g) { return std::string(M::bns_symbol(g).trimmed()); });
}
int find_by_og_label(std::string_view s) {
  return first_match(s, [](int g) {
    // The third part is the same number that find_by_litvin compares, so the answers 55.4.444 and
    // 444 lead to the same group.
    return label_of({{M::og_number_parts(1, g), 3}, {M::og_number_parts(2, g), 3}, {M::og_number_parts(3, g), 4}});
  });
}
int find_by_bns_label(std::string_view s) {
  return first_match(s, [](int g) { return label_of({{M::bns_number_parts(1, g), 3}, {M::bns_number_parts(2, g), 3}}); });
}

// Type 4 group 1502 has the matrix 1 0 0, 0 1 0, 0 0 2 and the origin 0 0 1 over 2, which gives
// "(0,0,1/2; a,b,2c)".
std::string og_bns_symbol(int g, std::size_t width) {
  brtl::Mat3i m{};
  brtl::Vec3f o{};
  for (int i = 1; i <= 3; ++i) {
    // The data base accessors count from 1, while the matrix and vector count from 0.
    for (int j = 1; j <= 3; ++j) m[i - 1][j - 1] = M::bns_og_matrix(i, j, g);
    const int den = M::bns_og_origin_den(g);
    // The three origin components share one denominator. The casts come before the division
    // because 1/2 in integers would be 0, and a zero denominator gives a zero origin instead of a
    // division by zero.
    o[i - 1] = den == 0 ? 0.0f : static_cast<float>(M::bns_og_origin(i, g)) / static_cast<float>(den);
  }
  // The string is given its full length first, as the symbol is written into its existing
  // characters; the unused blanks are cut afterwards.
  std::string text(width, ' ');
  BRTL_Crystallographic_Symmetry::get_trasfm_symbol(m, o, text);
  return std::string(brtl::trim_right(text));
}

std::string family_line(int count, int g) {
  return "  #" + edit_i(count, 4) + " -> Group Number: " + edit_i(g, 4) + " BNS: " + M::bns_number(g).str() + " " +
         M::bns_symbol(g).str() + "  OG: " + M::og_number(g).str() + " " + M::og_symbol(g).str() +
         "     Magnetic Group type:" + edit_i(M::mag_type(g), 1);
}

// The symbol starts after 75 columns: 5 for the position, two fields of 34 and two blanks. Padding
// each whole field keeps the columns in line although the group symbols differ in length.
std::string transformation_line(int g) {
  return edit_i(g, 5) + brtl::pad("  BNS:" + M::bns_number(g).str() + " " + M::bns_symbol(g).tstr(), 34) +
         brtl::pad(" OG:" + M::og_number(g).str() + " " + M::og_symbol(g).tstr(), 34) + "  " + og_bns_symbol(g, 50);
}

namespace {

// The dialogue; every read that meets the end of input ends the run.
class Menu {
 public:
  int run();

 private:
  void say(std::string_view s) { U::write_line(U::stdout_unit, s); }
  // Unlike say, this does not end the line, so the next output can follow the prompt on the same
  // line when input is not echoed.
  void prompt(std::string_view s) { U::write_text(U::stdout_unit, s); }
  // One answer line cut or filled to `width` characters; false at the end of input.
  bool answer(std::size_t width, std::string& text) {
    std::string line;
    if (U::read_line(U::stdin_unit, line) != U::io_ok) return false;
    text = brtl::pad(line, width);
    return true;
  }
  // The screen is cleared only on a terminal; elsewhere nothing is written.
  void clear_screen() {
    if (isatty(STDOUT_FILENO)) prompt("\x1b[H\x1b[2J");
  }
  bool wait_for_enter() {
    say(" ");
    prompt(" ... Press <cr> to continue");
    std::string line;
    return U::read_line(U::stdin_unit, line) == U::io_ok;
  }
  // The whole number of an answer (options 1, 6 and 7), as first_integer
  // reads it.  A number written with a comma ("1,474", read as 1) is none,
  // and the numbers after the first ("1474 5") are said and left.
  std::optional<int> number_answer(std::string_view request);
  void banner();
  bool find_group(const std::string& option, int& group);
  bool display(const std::string& option, int group, bool found);
  bool family(bool og);
  void transformations();

  // Unit number of the results file, set and opened in run before the menu starts, written by
  // display and closed at the end of run.
  int results_ = 0;
};

void Menu::banner() {
  for (const char* s : {" --------------------------------------------", " ----  MAGNETIC SPACE GROUPS INFORMATION ----",
                        " --------------------------------------------",
                        "  Program to get information about magnetic groups ", "  The program uses following database:  ",
                        "  Magnetic Space Groups", "  compiled by the authors of the tables of magnetic space groups",
                        "  at their institution of crystallography", "  data base version of the suite's Databases folder",
                        "  The data base is built from the two standard listings:",
                        "  - the Opechowski-Guccione (OG) description of the",
                        "    magnetic space groups and their symbols", "  - the Belov-Neronova-Smirnova (BNS) description",
                        "    of the magnetic space groups and their symbols", " ",
                        "  Program Pellow of the Ondrel Suite", " "})
    say(s);
}

// A setting's matrix and origin: finite, entries within +-100 (beyond any
// setting of a crystallographic group).
bool setting_within_bounds(const brtl::Mat3f& mat, const brtl::Vec3f& orig) {
  // Called before the determinant is taken: std::lround has no defined result for NaN or for
  // values beyond long. With entries up to 100 the determinant is a sum of six products of at most
  // 1,000,000 each, which fits.
  for (const auto& row : mat)
    for (float x : row)
      if (!brtl::bounds::within(x, -100.0, 100.0)) return false;
  for (float x : orig)
    if (!brtl::bounds::within(x, -100.0, 100.0)) return false;
  return true;
}

std::optional<int> Menu::number_answer(std::string_view request) {
  const std::string_view a = brtl::trim(request);
  // This test must come before first_integer, which would stop at the comma. Only a comma word
  // that begins the answer is refused.
  if (const std::string_view w = brtl::bounds::decimal_comma_word(a); !w.empty() && a.starts_with(w)) {
    say(" => " + brtl::bounds::decimal_comma_told(w));
    return std::nullopt;
  }
  const std::optional<int> n = first_integer(a);
  // The warning is given only when a number was read, so a space group symbol typed in family
  // passes through here without one.
  if (const std::string rest = brtl::bounds::numbers_after(a, 1); n && !rest.empty())
    say(" => Warning! " + brtl::bounds::takes_numbers("The answer", 1, rest));
  return n;
}

// Options 1 to 5: the prompt until a group is found (true, group set) or the
// answer is blank or unreadable (true, group 0); false at the end of input.
bool Menu::find_group(const std::string& option, int& group) {
  const char opt = option[0];
  static constexpr const char* prompts[] = {
      " => Enter the number of the Shubnikov group (Litvin last number): ",
      " => Enter the symbol of the Shubnikov group (OG setting): ",
      " => Enter the full label number of the group (OG setting, eg: 55.4.444): ",
      " => Enter the symbol of the Shubnikov group (BNS setting): ",
      " => Enter the full label number of the group (BNS setting, eg: 45.237): "};
  for (;;) {
    group = 0;
    say("");
    prompt(prompts[opt - '1']);
    std::string request;
    if (!answer(14, request)) return false;
    if (brtl::len_trim(request) == 0) return true;
    // Leading blanks are kept, so " 55.4.444" is not found and is shown as typed in the message.
    const std::string a(brtl::trim_right(request));
    switch (opt) {
      case '1': {
        const std::optional<int> n = number_answer(request);
        if (!n) return true;
        // Checked before the search, so the window is computed only for numbers from 1 to 1651.
        // The continue goes on with the prompt loop, not the switch.
        if (*n < 1 || *n > group_count) {
          say(" => The number of the Shubnikov group should be between 1 and 1651!");
          continue;
        }
        group = find_by_litvin(*n);
        if (group == 0)
          say(" => The Shubnikov group number n_OG=" + edit_i(*n, 4) + "    is outside the range: " +
              edit_i(litvin_window_first(*n), 5) + edit_i(litvin_window_last(*n), 5));
        break;
      }
      case '2':
        if ((group = find_by_og_symbol(a)) == 0) say(" => The OG symbol: " + a + " is illegal! ");
        break;
      case '3':
        if ((group = find_by_og_label(a)) == 0) say(" => The Litvin (OG) number: " + a + " is not correct! ");
        break;
      case '4':
        if ((group = find_by_bns_symbol(a)) == 0) say(" => The BNS symbol: " + a + " is illegal! ");
        break;
      default:
        if ((group = find_by_bns_label(a)) == 0) say(" => The BNS number: " + a + " is not correct! ");
        break;
    }
    if (group != 0) return true;
  }
}

// The group's description, then a new setting on request; false at the end
// of input.
bool Menu::display(const std::string& option, int group, bool found) {
  const std::string opt(brtl::trim_right(option));
  // Also the path for menu answers that are no command: run passes found as false, and then group
  // is not used.
  if (!found) {
    say(" => Error in the previous command ...");
    return wait_for_enter();
  }
  const int parent = M::og_number_parts(1, group);
  // Space groups 143 to 194 are the trigonal and hexagonal ones. The flag is shared with the
  // library and must be set for this group before its data are written, or the operator names
  // would follow the group shown before.
  BRTL_Crystallographic_Symmetry::hexa_symm = parent >= 143 && parent <= 194;
  M::write_magnetic_data(group);
  M::write_magnetic_data(group, results_);
  say(" . . . ");
  // Options 1, 4 and 5 work with a BNS setting; only 2 and 3 take an OG one.
  const bool og = opt == "2" || opt == "3";
  prompt(og ? " => Enter a new OG setting (e.g.: -b,c,a;0,0,1/2) (<cr>=none): "
            : " => Enter a new BNS setting (e.g.: -b,c,a;0,0,1/2) (<cr>=none): ");
  std::string setting;
  if (!answer(80, setting)) return false;
  // Shorter answers count as no new setting: "-b,c,a" has 6 characters and is passed over without
  // a message, while "a,b,c;0,0,0" has 11 and is read.
  if (brtl::len_trim(setting) > 10) {
    brtl::Mat3f mat{};
    brtl::Vec3f orig{};
    BRTL_String_Utilities::get_transf(setting, mat, orig);
    if (BRTL_String_Utilities::err_string) {
      say(BRTL_String_Utilities::err_string_mess.trimmed());
    } else if (!setting_within_bounds(mat, orig)) {
      say(" => The transformation matrix and origin must be finite, with entries within +-100!");
    } else if (std::lround(BRTL_Math_3D::determ_a_r(mat)) != 1) {
      say(" => The transformation matrix should have a determinant equal to ONE!");
    } else {
      prompt(" => Is this a direct transform (d) or the inverse (i)?: ");
      // The setting text can be overwritten here because its matrix and origin are already in mat
      // and orig.
      if (!answer(80, setting)) return false;
      // A blank answer means direct. Otherwise only a small d in the first column does, so "D" and
      // " d" select the inverse.
      const bool direct = brtl::len_trim(setting) == 0 || setting[0] == 'd';
      const std::string kind = og ? "OG" : "BNS";
      M::write_magnetic_data(group, std::nullopt, &mat, &orig, direct, kind);
      M::write_magnetic_data(group, results_, &mat, &orig, direct, kind);
    }
  }
  return wait_for_enter();
}

// Options 6 and 7; false at the end of input.
bool Menu::family(bool og) {
  for (;;) {
    say("");
    prompt(" => Enter the symbol (or the number) of the crystallographic space group "
           "(eg: P2_12_12_1,P6_3/mmc,...): ");
    std::string request;
    if (!answer(14, request)) return false;
    if (brtl::len_trim(request) == 0) return true;
    int number = 0;
    if (const std::optional<int> n = number_answer(request)) {
      number = *n;
    } else if (const int g = find_by_bns_symbol(request)) {
      number = M::bns_number_parts(1, g);
    } else {
      say(" => The space group: " + std::string(brtl::trim_right(request)) + " is not in the data base! ");
      continue;
    }
    int count = 0;
    for (int g = 1; g <= group_count; ++g) {
      // The two numberings can place one group in different families: group 1502 is 191.12.1474 in
      // OG and 194.272 in BNS, so it is listed under 191 in option 6 and under 194 in option 7.
      if ((og ? M::og_number_parts(1, g) : M::bns_number_parts(1, g)) != number) continue;
      say(family_line(++count, g));
      if (M::mag_type(g) == 4) say("           OG-BNS transformation: " + og_bns_symbol(g, 30));
    }
  }
}

void Menu::transformations() {
  for (int g = 1; g <= group_count; ++g)
    if (M::mag_type(g) == 4) say(transformation_line(g));
}

int Menu::run() {
  say(" ... Reading database ....");
  // Must come before the first lookup, as the searches and listings read the tables it loads.
  M::Read_Magnetic_Data();
  if (M::err_magdata) {
    say(" ... Error reading the database ....");
    say(M::err_magdata_mess.trimmed());
    prompt(" ... Press <cr> to finish");
    std::string line;
    U::read_line(U::stdin_unit, line);
    return 1;
  }
  say(" ... done ....");
  BRTL_String_Utilities::get_logunit(results_);
  // Opened only after the data base was read, because Replace gives up the earlier results; a
  // failed read leaves that file as it was.
  if (results_ <= 0 || U::open(results_, "pellow_results.txt",
                                  {.status = U::Status::Replace, .action = U::Action::Write, .listing = true}) != 0) {
    say(" => The results file pellow_results.txt cannot be created in the current folder!");
    return 1;
  }
  bool asked = false;
  bool more = true;
  while (more) {
    clear_screen();
    banner();
    std::string option;
    if (!asked) {
      prompt(" => Please entre the option: (1) use uvw-like operators (2) use mxmymz operators: ");
      if (!answer(4, option)) break;
      // Only trailing blanks are dropped, so " 2" and "2x" select the uvw form. The choice is kept
      // in the library and holds for the whole run.
      M::use_mxmymz_symbols = brtl::trim_right(option) == "2";
      asked = true;
    }
    for (const char* s : {" ", "     Main Menu ", " ======================", " ", " ", " [0] Exit", " ",
                          " [1] Get Full Information from the Litvin final number",
                          " [2] Get Full Information from the OG symbol",
                          " [3] Get Full Information from the OG full number label",
                          " [4] Get Full Information from the BNS symbol",
                          " [5] Get Full Information from the BNS full number label",
                          " [6] List of Shubnikov groups from the family of a Space Group (OG)",
                          " [7] List of Shubnikov groups from the family of a Space Group (BNS)",
                          " [8] List of OG-BNS transformations for Type 4 groups", " "})
      say(s);
    prompt(" OPTION: ");
    // The cut to four characters comes before the blank test, so "    x" counts as blank and ends
    // the run, while "   1" is option 1.
    if (!answer(4, option) || brtl::len_trim(option) == 0) break;
    option = brtl::adjustl(option);
    // Clears what the last group shown may have left set; display sets it again for the next one.
    BRTL_Crystallographic_Symmetry::hexa_symm = false;
    const std::string opt(brtl::trim_right(option));
    int group = 0;
    if (opt == "0") break;
    // The length test sends answers such as "10" and "1x" to the command error instead of reading
    // their first digit.
    if (opt.size() == 1 && opt[0] >= '1' && opt[0] <= '5') {
      // At the end of input find_group returns false and display is skipped. A blank answer
      // returns true with group 0, so display reports the error and the menu comes back.
      more = find_group(option, group) && display(option, group, group != 0);
    } else if (opt == "6" || opt == "7") {
      more = family(opt == "6");
    } else if (opt == "8") {
      transformations();
      more = wait_for_enter();
    } else {
      more = display(option, 0, false);
    }
  }
  // Reached by the breaks as well as by more becoming false, so the end of input also closes the
  // results file and returns 0.
  U::close(results_);
  return 0;
}

}  // namespace

// The command line has no effect. The status is 1 when the data base cannot be read or the results
// file cannot be opened, and 0 when the menu was left or input ended.
int pellow_main(int /*argc*/, char** /*argv*/) {
  Menu menu;
  const int status = menu.run();
  U::flush_all();
  return status;
}

}  // namespace pellow
