/*
 * Loads text files into fixed-length lines and sorts QBF lines by their leading keyword, for the
 * readers that search them. Loading goes in two passes, a count and then a read, and each is
 * followed by a check that carries a read refusal of the string module into this module's error
 * pair. The keyword part classifies a line by its first word, and both the tab check and the
 * filtered copy rest on that. Messages name a place through where, which uses a file name held in
 * static storage for the time of one read.
 */
#include "BRTL_IO_Formats_lines.h"

#include <algorithm>

#include "BRTL_String_Utilities_keys.h"
#include "brtl_bounds.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_IO_Formats {

void init_err_form() {
  brtl::clear_error(err_form, err_form_mess);
  form_notices.clear();
}

// The error pair is touched only on refusal, so an accepted name does not clear an earlier error.
bool Input_Refused(std::string_view filename) {
  const std::string why = brtl::units::input_refusal(filename);
  if (!why.empty()) brtl::set_error(err_form, err_form_mess, why);
  return !why.empty();
}

bool Text_Refused() {
  if (!BRTL_String_Utilities::err_string) return false;
  const std::string m(BRTL_String_Utilities::err_string_mess.tstr());
  // Only messages with this beginning are taken over. Any other string-module error returns false,
  // and the caller goes on to its own tests.
  if (m.rfind("Error reading file ", 0) != 0) return false;
  brtl::set_error(err_form, err_form_mess, m);
  return true;
}

void File_To_Lines(std::string_view filename, FILE_LIST_TYPE& file_list) {
  file_list = FILE_LIST_TYPE{};
  const std::string name(brtl::trim_right(filename));
  if (Input_Refused(name)) return;
  int n = 0;
  // Cleared first, because Text_Refused looks at the string module's state and would otherwise
  // report an error left by an earlier call.
  BRTL_String_Utilities::init_err_string();
  BRTL_String_Utilities::number_lines(name, n);
  if (Text_Refused()) return;
  if (n <= 0) {
    brtl::set_error(err_form, err_form_mess, "The file " + name + " contains nothing");
    return;
  }
  // The lines must exist at full length, blank, before the second pass, which is handed this
  // storage to fill.
  file_list.line.assign(static_cast<std::size_t>(n), std::string(file_line_length, ' '));
  file_list.nlines = n;
  BRTL_String_Utilities::reading_lines(name, n, file_list.line);
  // A refusal in the second pass drops the whole list, so no half-read file is handed on.
  if (Text_Refused()) file_list = FILE_LIST_TYPE{};
}

namespace detail {

namespace {
std::string& reading_file() {
  static std::string name;
  return name;
}
}  // namespace

// The former name is saved before the new one is set and put back by the destructor, so reads may
// nest as long as the objects end in reverse order.
ReadingFile::ReadingFile(std::string_view name) : previous_(reading_file()) {
  reading_file() = std::string(brtl::trim(name));
}
ReadingFile::~ReadingFile() { reading_file() = previous_; }

std::string glued_word_after(std::string_view numbers, int taken) {
  const std::string w = word_after(numbers, taken);
  return brtl::bounds::spoilt_number(w) ? w : std::string();
}

std::string word_after(std::string_view numbers, int taken) {
  numbers = numbers.substr(0, numbers.find('!'));
  int k = 0;
  std::size_t p = 0;
  while (p < numbers.size()) {
    while (p < numbers.size() && numbers[p] == ' ') ++p;
    std::size_t e = p;
    while (e < numbers.size() && numbers[e] != ' ') ++e;
    // k counts a word only when one was found, since e > p is tested first; trailing blanks are no
    // word. In "1.0 2.0 abc ! x" taken = 2 gives "abc" and taken = 3 gives "".
    if (e > p && k++ == taken) return std::string(numbers.substr(p, e - p));
    p = e;
  }
  return {};
}

std::string where(int line) {
  return reading_file().empty() ? "line " + std::to_string(line) : brtl::bounds::at_line(reading_file(), line);
}

std::string cell_refusal(const std::array<float, 6>& c, const std::array<std::string_view, 6>& items,
                         const std::array<int, 6>& lines) {
  namespace B = brtl::bounds;
  auto refuse = [&](std::size_t k, const std::string& fault) {
    return " => " + where(lines[k]) + ", " + std::string(items[k]) + ": " + fault;
  };
  // Each value is tried with harmless partners (lengths 1, angles 90), so a fault can only come
  // from the value itself and the message names its own item and line.
  for (std::size_t k = 0; k < 6; ++k) {
    // The fault of this value alone, in the words of the one cell check.
    // (compared as the floats they were read in).
    const std::string f = k < 3 ? B::cell_fault(std::array<float, 3>{c[k], 1.0f, 1.0f}, std::array<float, 3>{90.0f, 90.0f, 90.0f})
                                : B::cell_fault(std::array<float, 3>{1.0f, 1.0f, 1.0f}, std::array<float, 3>{c[k], 90.0f, 90.0f});
    if (!f.empty()) return refuse(k, f);
  }
  // Now all six together, for angles that pass singly but not jointly: 30, 30 and 90 close no
  // cell, because 30 + 30 is less than 90.
  const std::string f = B::cell_fault(std::array<float, 3>{c[0], c[1], c[2]}, std::array<float, 3>{c[3], c[4], c[5]});
  return f.empty() ? std::string() : refuse(5, f);
}

namespace {

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The left-adjusted, lower-cased line.
std::string low_left(std::string_view line) {
  std::size_t b = 0;
  while (b < line.size() && line[b] == ' ') ++b;
  return brtl::lower(brtl::trim_right(line.substr(b)));
}

}  // namespace

bool is_generator_line(std::string_view line) {
  const std::string l = low_left(line);
  if (!starts(l, "gen")) return false;
  // The size is tested before l[3] is read. "gen 1" and "genr 2" are generator lines, "general" is
  // not.
  if (l.size() == 3 || !is_letter(l[3])) return true;
  return l[3] == 'r' && (l.size() == 4 || !is_letter(l[4]));
}

bool is_operator_line(std::string_view line) {
  const std::string l = low_left(line);
  // "symm x,y,z" is an operator line, "symmetry" is not.
  return starts(l, "symm") && (l.size() == 4 || !is_letter(l[4]));
}

KeyKind qbf_line_kind(std::string_view line) {
  const std::string l = low_left(line);
  // Most keywords are matched as prefixes of this word, so "atoms" counts as atom. "unit-cell"
  // begins with no keyword and gives None.
  const std::string w = l.substr(0, l.find(' '));
  if (w.empty()) return KeyKind::None;
  for (std::string_view k : {"title", "npatt", "patt_", "cmdl"})
    if (starts(w, k)) return KeyKind::Job;
  if (starts(w, "phase_")) return KeyKind::Phase;
  if (starts(w, "atom")) return KeyKind::Atom;
  for (std::string_view k : {"u_ij", "b_ij", "beta"})
    if (starts(w, k)) return KeyKind::Aniso;
  if (starts(w, "cell")) return KeyKind::Cell;
  for (std::string_view k : {"spgr", "subg", "spaceg", "shub"})
    if (starts(w, k)) return KeyKind::SpaceGroup;
  if (is_generator_line(l)) return KeyKind::Generator;
  if (is_operator_line(l)) return KeyKind::Operator;
  if (starts(w, "wave")) return KeyKind::Wave;
  if (starts(w, "rngsl")) return KeyKind::Rngsl;
  if (starts(w, "trans")) return KeyKind::Transf;
  if (starts(w, "mole") || starts(w, "xyz_frame")) return KeyKind::Molecule;
  return KeyKind::None;
}

std::string tab_refusal(std::span<const std::string> lines, int first, int last) {
  const long n = std::min<long>(last, static_cast<long>(lines.size()));
  for (long i = std::max(first, 1); i <= n; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i - 1)];
    if (l.find('\t') == std::string::npos) continue;
    std::string blanks = l;
    // Classified with the tabs as blanks, because low_left skips blanks only and a leading tab
    // would hide the keyword.
    std::replace(blanks.begin(), blanks.end(), '\t', ' ');
    const KeyKind kind = qbf_line_kind(blanks);
    if (kind == KeyKind::None) continue;
    const std::string_view text = brtl::trim(l);
    // First the keyword's own word, up to the first blank; for atom and anisotropic lines then all
    // the text before the comment. A tab further on in a cell line is passed over here.
    std::string_view w = brtl::bounds::word_with_tab(text.substr(0, text.find(' ')));
    if (w.empty() && (kind == KeyKind::Atom || kind == KeyKind::Aniso))
      w = brtl::bounds::word_with_tab(text.substr(0, text.find_first_of("#!")));
    if (!w.empty()) return " => " + where(static_cast<int>(i)) + ": " + brtl::bounds::tab_in_word(w);
  }
  return {};
}

std::vector<std::string> lines_for_kind(std::span<const std::string> lines, int first, int last, KeyKind kind) {
  const long n = std::min<long>(last, static_cast<long>(lines.size()));
  // Starts as empty strings, so lines before first stay blank and an index still gives the true
  // line number for messages.
  std::vector<std::string> out(static_cast<std::size_t>(std::max<long>(n, 0)));
  for (long i = std::max(first, 1); i <= n; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i - 1)];
    const KeyKind k = qbf_line_kind(l);
    // Lines of kind None are kept, since a keyword may stand inside them. For Cell, "unit-cell 5 5
    // 5" stays, while "title cell of quartz" is blanked and cannot be mistaken for the cell.
    if (k == KeyKind::None || k == kind) out[static_cast<std::size_t>(i - 1)] = l;
  }
  return out;
}

}  // namespace detail

}  // namespace BRTL_IO_Formats
