// Structure files of other programs: PCR control files, PowderCELL .CEL
// files and SHELX instruction and result files.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_hallgen.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_shelx.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_unended_line.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

double occupancy_slack(double ratio, double rounding) { return ratio * rounding + 1.0e-6; }
double full_within_slack(double q, double slack) { return std::fabs(q - 1.0) <= slack ? 1.0 : q; }

namespace {

constexpr float eight_pi2 = 78.95684f;
using brtl::fmt::format_line;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
bool contains(std::string_view s, std::string_view t) { return s.find(t) != std::string_view::npos; }

// The lines of the file open on `unit`, read from its start; the unit is
// rewound afterwards.  False when it is no text file (a NUL byte, UTF-16, a
// line past the bound), which is told, with no line.
// `unended`, when asked, says whether the last line had no line end.
bool unit_lines(int unit, std::vector<std::string>& lines, bool* unended = nullptr) {
  lines.clear();
  brtl::units::rewind(unit);
  std::string l;
  while (brtl::units::read_line(unit, l) == brtl::units::io_ok) {
    lines.push_back(l.size() > 256 ? l.substr(0, 256) : l);
    if (unended) *unended = brtl::units::last_line_unended(unit);
  }
  const bool text = !diffrac::told_not_text(brtl::units::read_fault(unit));
  if (!text) lines.clear();
  brtl::units::rewind(unit);
  return text;
}

// The lines of a SHELX file.  A file that is no text (a NUL byte, UTF-16,
// a line past the bound) gives no line, its fault in `fault` when asked.
// `unended`, when asked, says whether the last line had no line end.
std::vector<std::string> file_lines(const std::string& name, std::string* fault = nullptr, bool* unended = nullptr) {
  std::vector<std::string> lines;
  brtl::units::InputFile in(name, std::ios::binary);
  std::string l;
  while (std::getline(in, l)) {
    if (unended) *unended = in.eof();
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  if (!in.fault().empty()) lines.clear();
  if (fault) *fault = in.fault();
  return lines;
}

// An HKLF line cut before its number: the file's last line, unended
// (`last_unended`), holding the instruction and nothing after it.
bool hklf_cut_before_number(const std::string& raw, bool last_unended) {
  const std::string l = brtl::adjustl(raw);
  return last_unended && U_CASE_STRING(l.substr(0, 4)) == "HKLF" &&
         brtl::trim(l.substr(std::min<std::size_t>(4, l.size()))).empty();
}

// A text with every run of blanks one blank: the marks of a PCR file are
// found whatever the blanks between their words (a file written with tabs
// for blanks has them as one blank each).
std::string single_blanks(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ' || t.empty() || t.back() != ' ') t += c;
  return t;
}

// The first index from `from` on whose line contains `mark` (lower-cased
// first when asked), the runs of blanks of both taken as one; lines.size()
// when none does.
std::size_t find_line(const std::vector<std::string>& lines, std::size_t from, std::string_view mark, bool lower) {
  const std::string m = single_blanks(mark);
  for (std::size_t i = from; i < lines.size(); ++i)
    if (contains(single_blanks(lower ? L_CASE_STRING(lines[i]) : lines[i]), m)) return i;
  return lines.size();
}

// The lines of a PCR file: its words are separated by blanks, and a tab
// between them is one blank (the lines of a file written with tabs are
// read as those written with blanks, not passed over).
bool pcr_lines(int unit, std::vector<std::string>& lines) {
  if (!unit_lines(unit, lines)) return false;
  for (std::string& l : lines) std::replace(l.begin(), l.end(), '\t', ' ');
  return true;
}

// A SHELX file the library's reader refused ("=> file F, line N, ...":
// the message as "!! file F, line N, ...; the file is not read !!"); true
// when it did, with the error cleared.
// The SFAC species of the SHELX file being read, where it holds more than
// the reader keeps (0 otherwise): an atom of a species past them is told
// with both counts.
int sfac_species_of_file = 0;

bool library_refused_file() {
  if (!BRTL_IO_Formats::err_form) return false;
  std::string why(brtl::trim(BRTL_IO_Formats::err_form_mess.view()));
  if (why.rfind("=> ", 0) == 0) why.erase(0, 3);
  if (const std::size_t p = why.find("; the SFAC lines hold "); p != std::string::npos && sfac_species_of_file > 0)
    why = why.substr(0, p) + "; the SFAC lines hold " + std::to_string(sfac_species_of_file) + " species, of which " +
          std::to_string(MAX_SHELX_SPECIES) + " are read";
  BRTL_IO_Formats::init_err_form();
  WRITE_INFO("");
  WRITE_INFO("  !! " + why + "; the file is not read !!");
  WRITE_INFO("");
  return true;
}

bool first_number(std::string_view text, float& v) { return read_free_real(text, v); }

// Half a unit of the last digit of a number as written ("0.02083": 5e-6;
// "2.083E-02": 5e-6), 0 for one written without decimals: the rounding
// a value read from it may carry.
double written_rounding(std::string_view word) {
  const std::size_t e = word.find_first_of("eEdD");
  const std::string_view mantissa = word.substr(0, e);
  const std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) return 0.0;
  int decimals = static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string_view::npos) {
    int exponent = 0;
    if (brtl::fmt::read_list(word.substr(e + 1), {exponent}) == brtl::fmt::read_ok) decimals -= exponent;
  }
  return 0.5 * std::pow(10.0, -std::clamp(decimals, -30, 30));
}

// The count of atoms of a PCR file, the first number of the line after
// "!Nat": read as a number and taken when it is whole ("1.5" did not read as
// an integer, and the atoms of the file were passed over without a word).
std::optional<double> pcr_count_value(std::string_view line) {
  double v = 0.0;
  if (brtl::fmt::read_list(line, {v}) != brtl::fmt::read_ok) return std::nullopt;
  return v;
}

// The 1-based number of the first line whose first word begins with `key`
// (any case); 0 when none does.
int line_of_key(const std::vector<std::string>& lines, std::string_view key) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string w = U_CASE_STRING(brtl::adjustl(lines[i]));
    if (w.compare(0, key.size(), key) == 0 && (w.size() == key.size() || w[key.size()] == ' ')) return static_cast<int>(i) + 1;
  }
  return 0;
}

// An occupancy that the free-variable rules of a SHELX file leave coded:
// above 20 in size, it names a free variable that the FVAR line does not
// define (30.25 with two free variables), or none at all (30.0).  Taken as
// it stands, it would become an occupancy of 30.25 (and 10 plus that in a
// written SHELX file, a reference to a free variable again).
std::string shelx_occupancy_fault(float occ, int free_variables) {
  if (!(std::fabs(occ) > 20.0f)) return {};
  const int m = static_cast<int>(std::fabs(occ) / 10.0f);
  return "the occupancy " + brtl::short_number(occ) + " refers to free variable " + std::to_string(m) +
         ", which the file does not define (" + std::to_string(std::max(free_variables, 1)) +
         (free_variables > 1 ? " free variables)" : " free variable)");
}

void too_many_atoms(int n) {
  WRITE_INFO("");
  WRITE_INFO("  ! The file holds " + std::to_string(n) + " atoms; at most " + std::to_string(MAX_ATOMS) +
             " can be kept: the atoms are not read !");
  WRITE_INFO("");
}

// The cell line of a PCR file from line `from` on, when it gives six values.
std::optional<std::array<float, 6>> pcr_cell_line(const std::vector<std::string>& lines, std::size_t from) {
  const std::size_t h = find_line(lines, from, "!     a          b         c        alpha      beta       gamma", true);
  std::array<float, 6> c{};
  int got = 0;
  if (h + 1 >= lines.size() || brtl::fmt::read_list(lines[h + 1], {std::span<float>(c)}, &got) != brtl::fmt::read_ok ||
      got != 6)
    return std::nullopt;
  return c;
}

// The cell part of a PCR file from line `from` on.
void pcr_cell(const std::vector<std::string>& lines, std::size_t from, bool atoms_read) {
  std::size_t h = find_line(lines, from, "!     a          b         c        alpha      beta       gamma", true);
  if (h + 1 < lines.size()) {
    std::array<float, 6> c{};
    int got = 0;
    if (brtl::fmt::read_list(lines[h + 1], {std::span<float>(c)}, &got) == brtl::fmt::read_ok && got == 6) {
      CELL_PARAM.param = {c[0], c[1], c[2]};
      CELL_PARAM.angle = {c[3], c[4], c[5]};
      CELL_KNOWN = true;
      cell_without_deviations();
      if (SHOW_DETAILS)
        WRITE_INFO(format_line("(A,6F10.4)", {"  > CELL PARAMETERS: ", c[0], c[1], c[2], c[3], c[4], c[5]}));
    }
  }
  CREATE_CELL_OBJECT();
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (ATOM_ADP_TYPE[k] == "aniso") {
      // Only betas read from this file are converted; atoms of another file
      // keep their displacement values.
      if (!atoms_read) continue;
      set_atom_u_aniso(i, BRTL_Crystal_Metrics::convert_betas_u(ATOM_ADP[k], CURRENT_CELL));
    } else if (atoms_read) {
      set_atom_b_iso(i, ATOM_BISO[k]);
    } else {
      ATOM_UISO[k] = ATOM_BISO[k] / eight_pi2;
    }
  }
}

// Word `n` (from 1) of a line, its words separated by blanks; empty when
// the line has fewer.
std::string_view word_of(std::string_view line, int n) {
  std::size_t p = 0;
  for (int k = 1;; ++k) {
    p = line.find_first_not_of(' ', p);
    if (p == std::string_view::npos) return {};
    const std::size_t e = std::min(line.find(' ', p), line.size());
    if (k == n) return line.substr(p, e - p);
    p = e;
  }
}

// A line of exactly six numbers and nothing else: the betas line of an
// anisotropic atom (an atom line begins with its label and type).
bool six_numbers(std::string_view line) {
  if (!word_of(line, 7).empty() || word_of(line, 6).empty()) return false;
  for (int k = 1; k <= 6; ++k) {
    double v = 0.0;
    const std::string_view w = word_of(line, k);
    int got = 0;
    if (brtl::fmt::read_list(w, {v}, &got) != brtl::fmt::read_ok || got != 1 || !brtl::bounds::glued_word(w, 1).empty())
      return false;
  }
  return true;
}

// The values of a PCR file the reader takes, checked before any is taken:
// the cell (from line `from` on, as pcr_cell finds it), and with `all` the
// wavelength and the atoms.  False, with the file, line and item named,
// when one is refused.
bool pcr_values_ok(const std::vector<std::string>& lines, bool all) {
  const std::string name = PCR_FILE_NAME.tstr().empty() ? std::string("PCR file") : PCR_FILE_NAME.tstr();
  std::size_t from = 0;
  if (all) {
    std::size_t s = find_line(lines, 0, "<--Space group symbol", false);
    if (s < lines.size()) from = s + 1;
  }
  std::size_t h = find_line(lines, from, "!     a          b         c        alpha      beta       gamma", true);
  // The cell the betas of the file are turned into U with: the file's, or
  // the one held when the file gives none (as pcr_cell does).
  std::optional<std::array<float, 6>> cell;
  if (CELL_KNOWN)
    cell = std::array<float, 6>{CELL_PARAM.param[0], CELL_PARAM.param[1], CELL_PARAM.param[2],
                                CELL_PARAM.angle[0], CELL_PARAM.angle[1], CELL_PARAM.angle[2]};
  if (h + 1 < lines.size()) {
    std::array<float, 6> c{};
    int got = 0;
    // A line that does not give six numbers ("90/000000" ends the read at
    // its "/") is refused as one that gives a bad cell.
    if (brtl::fmt::read_list(lines[h + 1], {std::span<float>(c)}, &got) != brtl::fmt::read_ok || got != 6) {
      diffrac::bad_value(name, static_cast<int>(h) + 2, "CELL", "the line does not read as six cell parameters");
      return false;
    }
    if (!diffrac::cell_ok(name, static_cast<int>(h) + 2, "CELL", c)) return false;
    cell = c;
  }
  if (!all) return true;
  // A rhombohedral symbol that names its axes (":H", ":R") on a cell of
  // the other axes gives two crystals: the file is refused, in the words
  // of the library's readers.
  if (const std::size_t s = find_line(lines, 0, "<--Space group symbol", false); s < lines.size() && cell) {
    std::string symbol(brtl::trim(std::string_view(lines[s]).substr(0, lines[s].find("<--Space group symbol"))));
    const std::string why = BRTL_Crystallographic_Symmetry::rhombohedral_symbol_on_cell(symbol, *cell, false);
    if (!why.empty()) {
      diffrac::bad_value(name, static_cast<int>(s) + 1, "Space group symbol", why);
      return false;
    }
  }
  std::size_t w = find_line(lines, 1, "! lambda1", true);
  float v = 0.0f;
  // A wavelength with a word glued to it was passed over (no wavelength).
  if (const std::string g = w + 1 < lines.size() ? brtl::bounds::glued_word(lines[w + 1], 1) : ""; !g.empty()) {
    diffrac::bad_value(name, static_cast<int>(w) + 2, "lambda1", brtl::bounds::no_number(g));
    return false;
  }
  if (w + 1 < lines.size() && first_number(lines[w + 1], v) && !brtl::bounds::wavelength_ok(v)) {
    diffrac::bad_value(name, static_cast<int>(w) + 2, "lambda1", brtl::bounds::wavelength_fault(v));
    return false;
  }
  int nat = 0;
  std::size_t na = find_line(lines, 0, "!Nat", false);
  if (const std::string g = na + 1 < lines.size() ? brtl::bounds::glued_word(lines[na + 1], 1) : ""; !g.empty()) {
    diffrac::bad_value(name, static_cast<int>(na) + 2, "Nat", brtl::bounds::no_number(g));
    return false;
  }
  const std::optional<double> count = na + 1 < lines.size() ? pcr_count_value(lines[na + 1]) : std::nullopt;
  if (!count) return true;
  if (*count < 0) {
    diffrac::bad_value(name, static_cast<int>(na) + 2, "Nat", "the count of atoms is negative");
    return false;
  }
  if (!std::isfinite(*count) || std::trunc(*count) != *count) {
    diffrac::bad_value(name, static_cast<int>(na) + 2, "Nat", "the count of atoms is not a whole number");
    return false;
  }
  if (*count > MAX_ATOMS) return true;
  nat = static_cast<int>(*count);
  // More atoms than the list holds: the reader says so and reads none.
  if (nat > MAX_ATOMS) return true;
  std::size_t a = find_line(lines, 0, "!atom", true);
  if (a >= lines.size()) return true;
  std::size_t r = a + 1;
  while (r < lines.size() && !brtl::adjustl(lines[r]).empty() && brtl::adjustl(lines[r])[0] == '!') ++r;
  for (int i = 1; i <= nat; ++i) {
    // A file cut inside its atoms would give the job its first atoms only.
    if (r + 1 >= lines.size()) {
      diffrac::bad_value(name, static_cast<int>(lines.size()), "Nat",
                         "the file ends before atom " + std::to_string(i) + " of " + std::to_string(nat));
      return false;
    }
    std::string label(16, ' '), type(4, ' ');
    float x = 0, y = 0, z = 0, b = 0, o = 1, d1 = 0, d2 = 0;
    int nt = 0;
    brtl::fmt::read_list(lines[r], {label, type, x, y, z, b, o, d1, d2, nt});
    // A number with a word glued to it left the atom's values after it at 0
    // (and, in the codes, took its betas for the next atom).
    {
      std::string_view rest = lines[r];
      std::string_view names[2];
      for (std::string_view& word : names) {
        const std::size_t p = rest.find_first_not_of(' ');
        rest = p == std::string_view::npos ? std::string_view() : rest.substr(p);
        const std::size_t e = rest.find(' ');
        word = rest.substr(0, e);
        rest = e == std::string_view::npos ? std::string_view() : rest.substr(e);
      }
      // A space that is no blank (a no-break or thin space pasted from a
      // document) where the blanks after the label or the type were joins
      // that word to the next: the type took x, and every value after it
      // was read one place early.
      if (const std::string why = brtl::bounds::pasted_blank_told(names[0], "the label"); !why.empty()) {
        diffrac::bad_value(name, static_cast<int>(r) + 1, "atom line", why);
        return false;
      }
      if (const std::string too_long = label_too_long(names[0]); !too_long.empty()) {
        diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(names[0]), "its label " + too_long);
        return false;
      }
      if (const std::string why = brtl::bounds::pasted_blank_told(names[1], "the type"); !why.empty()) {
        diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)), why);
        return false;
      }
      if (const std::string g = brtl::bounds::glued_word(rest, 8); !g.empty()) {
        // A unit pasted as a word of its own after a number ("0.1 Å") is
        // told with the number it follows.
        std::string why = brtl::bounds::no_number(g);
        if (const std::string pasted = brtl::bounds::pasted_in_number(rest);
            !pasted.empty() && brtl::bounds::pasted_in_number(g).empty())
          why = pasted;
        diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)), why);
        return false;
      }
    }
    const std::string fault = atom_values_fault({x, y, z}, o, b / eight_pi2);
    if (!fault.empty()) {
      diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)), fault);
      return false;
    }
    // The N_t code, the eighth number: 2 for an atom whose betas follow on
    // the line after its codes, another whole number for an isotropic atom.
    // A code that is a number but no whole one of the integer range (nan,
    // 1e30, 2.5) did not read and left the atom isotropic without a word.
    if (const std::string_view code = word_of(lines[r], 10); !code.empty()) {
      double v = 0.0;
      if (brtl::fmt::read_list(code, {v}) == brtl::fmt::read_ok &&
          !brtl::bounds::whole(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
        diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)),
                           "the N_t code " + brtl::bounds::shown_word(code) + " is not a whole number (2 for an atom with betas)");
        return false;
      }
    }
    // An atom coded isotropic whose codes line is followed by a line of six
    // numbers, the betas of an anisotropic atom: that line was read as the
    // next atom (label and type its first two betas), the atoms after it one
    // place late and the last one lost.
    if (nt != 2 && r + 2 < lines.size() && six_numbers(lines[r + 2])) {
      const std::string_view code = word_of(lines[r], 10);
      diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)),
                         (code.empty() ? std::string("the line gives no N_t code")
                                       : "the N_t code " + brtl::bounds::shown_word(code) + " is not 2") +
                             ", but line " + std::to_string(r + 3) + " holds six betas after its codes");
      return false;
    }
    if (nt == 2) {
      // The six betas of an anisotropic atom, on the line after its codes.
      std::array<float, 6> beta{};
      int got = 0;
      const bool read = r + 3 < lines.size() &&
                        brtl::fmt::read_list(lines[r + 2], {std::span<float>(beta)}, &got) == brtl::fmt::read_ok &&
                        got == 6;
      if (!read || !std::all_of(beta.begin(), beta.end(), [](float b) { return brtl::bounds::within(b, -1.0e4, 1.0e4); })) {
        diffrac::bad_value(name, static_cast<int>(std::min(r + 3, lines.size())), "atom " + std::string(brtl::trim(label)),
                           "the betas do not read as six numbers within +-10000");
        return false;
      }
      // Their U within the bound of every structure file (a beta22 of -1
      // on a b of 14.6 A is a U22 of -10.8 A2): the CIF and SHELX files
      // written from them are read back by the same bound.
      if (cell) {
        BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE metric;
        BRTL_Crystal_Metrics::set_crystal_cell({(*cell)[0], (*cell)[1], (*cell)[2]}, {(*cell)[3], (*cell)[4], (*cell)[5]},
                                               metric, std::string_view(CARTESIAN_FRAME.TYPE.view()));
        const std::array<float, 6> u = BRTL_Crystal_Metrics::convert_betas_u(beta, metric);
        const auto far = std::find_if(u.begin(), u.end(), [](float v) { return !(std::fabs(v) <= max_file_u); });
        if (far != u.end()) {
          diffrac::bad_value(name, static_cast<int>(r) + 3, "atom " + std::string(brtl::trim(label)),
                             "the betas give a U of " + brtl::short_number(*far) + " A2 with the cell, beyond +-" +
                                 brtl::short_number(max_file_u));
          return false;
        }
      }
    }
    r += nt == 2 ? 4 : 2;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
std::string atom_values_fault(const brtl::Vec3f& x, float occ, float u, const std::array<float, 6>& aniso) {
  for (float c : x)
    if (!brtl::bounds::coordinate_ok(c)) return "a coordinate is not a number within +-1000";
  if (!brtl::bounds::within(occ, 0.0, 1000.0)) return "the occupancy is not a number of 0 to 1000";
  if (!brtl::bounds::within(u, -max_file_u, max_file_u)) return "the displacement parameter is not a number below 10 A2";
  for (float t : aniso)
    if (!brtl::bounds::within(t, -max_file_u, max_file_u)) return "a displacement parameter is not a number below 10 A2";
  return {};
}

void READ_PCR_INPUT_FILE(int unit, std::string_view mode) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_PCR_input_file");
  std::vector<std::string> lines;
  std::vector<double> occ_rounding;  // of each atom's Occ as written
  // A file that is no text, or a value refused, leaves the job as it was.
  FILE_READ_OK = pcr_lines(unit, lines) && pcr_values_ok(lines, brtl::trim(mode) != "CELL");
  if (!FILE_READ_OK) return;
  if (brtl::trim(mode) == "CELL") {
    pcr_cell(lines, 0, false);
    return;
  }
  if (lines.empty()) return;
  // Title.
  std::string first = U_CASE_STRING(brtl::adjustl(lines[0]));
  if (first.substr(0, 4) == "COMM") {
    JOB_TITLE = brtl::adjustl(first.substr(4));
    if (SHOW_DETAILS) {
      WRITE_INFO(" ");
      WRITE_INFO("  > TITL: " + JOB_TITLE.tstr());
    }
  } else {
    JOB_TITLE = "";
  }
  // Wavelength.
  std::size_t w = find_line(lines, 1, "! lambda1", true);
  float v = 0.0f;
  if (w + 1 < lines.size() && first_number(lines[w + 1], v)) {
    WAVELENGTH = v;
    WAVE_KNOWN = true;
    if (SHOW_DETAILS) WRITE_INFO(format_line("(A,F10.5)", {"  > WAVE: ", WAVELENGTH}));
  }
  // Number of atoms.
  int nat = ATOM_COUNT;
  std::size_t na = find_line(lines, 0, "!Nat", false);
  if (const std::optional<double> count = na + 1 < lines.size() ? pcr_count_value(lines[na + 1]) : std::nullopt) {
    // (a whole number of at least 0, as checked; one past the list's atoms
    // is told below)
    nat = static_cast<int>(std::min(*count, 1.0e9));
  }
  bool atoms_read = false;
  if (nat > MAX_ATOMS) {
    too_many_atoms(nat);
  } else {
    // Atoms: after the "!atom" header and its comment lines.
    std::size_t a = find_line(lines, 0, "!atom", true);
    std::size_t r = a + 1;
    while (r < lines.size() && !brtl::adjustl(lines[r]).empty() && brtl::adjustl(lines[r])[0] == '!') ++r;
    int count = 0;
    occ_rounding.assign(static_cast<std::size_t>(std::max(nat, 0)) + 1, 0.0);
    // The file's atoms replace those held, with none of their values.
    if (a < lines.size()) start_atom_list();
    for (int i = 1; i <= nat && a < lines.size(); ++i) {
      if (r >= lines.size()) break;
      const std::size_t k = static_cast<std::size_t>(i);
      std::string label, type;
      float x = 0, y = 0, z = 0, b = 0, o = 0, d1 = 0, d2 = 0;
      int nt = 0;
      label.assign(16, ' ');
      type.assign(4, ' ');
      brtl::fmt::read_list(lines[r], {label, type, x, y, z, b, o, d1, d2, nt});
      occ_rounding[k] = written_rounding(word_of(lines[r], 7));
      ++r;
      if (r >= lines.size()) break;  // the refinement-code line
      ++r;
      ATOM_LABEL[k] = label;
      ATOM_SYMBOL[k] = type;
      ATOM_COORD[k] = {x, y, z};
      ATOM_BISO[k] = b;
      ATOM_OCC[k] = o;
      ATOM_ADP_TYPE[k] = "isotr";
      if (nt == 2) {
        std::array<float, 6> beta{};
        int got = 0;
        if (r + 1 >= lines.size() ||
            brtl::fmt::read_list(lines[r], {std::span<float>(beta)}, &got) != brtl::fmt::read_ok || got != 6)
          break;
        r += 2;
        ATOM_ADP[k] = beta;
        THERM_BETA = true;
        THERM_UIJ = THERM_BIJ = false;
        ATOM_ADP_TYPE[k] = "aniso";
      }
      if (ATOM_ADP_TYPE[k] != "isotr") ALL_ISOTROPIC = false;
      count = i;
      if (SHOW_DETAILS) {
        // (a coordinate of 1000 is shown whole, not as asterisks)
        std::string t = format_line("(A,2A6)", {"  > ATOM: ", ATOM_LABEL[k].view().substr(0, 6), ATOM_SYMBOL[k].view()});
        for (const float v : {x, y, z, b, o}) t += " " + listing_f(v, 8, 5);
        WRITE_INFO(t);
      }
    }
    if (a < lines.size()) {
      ATOM_COUNT = count;
      atoms_read = true;
    }
  }
  // Space group.
  std::size_t s = find_line(lines, 0, "<--Space group symbol", false);
  std::size_t from = 0;
  if (s < lines.size()) {
    std::string t = lines[s].substr(0, lines[s].find("<--Space group symbol"));
    SPG_SYMBOL = brtl::adjustl(t);
    if (SHOW_DETAILS) WRITE_INFO("  > SPACE GROUP : " + SPG_SYMBOL.tstr());
    SPGR_KNOWN = true;
    SPACE_GROUP_INFO(pcr_cell_line(lines, s + 1));
    note_group_given();
    from = s + 1;
  }
  // Occupancies. The file's Occ is the site-weighted occupancy (the
  // occupancy times m / M): Occ x M / m is the fraction of the site. Where
  // every atom's lies within 0 to 1 (up to the rounding of the digits
  // written, times M / m), those are the occupancies; a site full but for
  // that rounding is full. A file of another scale (some fraction beyond
  // 1) keeps its occupancies relative to the first atom's, which is given
  // 1, and the run says so. Atoms read without their rounding (a file
  // whose atom list did not read) are taken as written.
  if (atoms_read && SPGR_KNOWN && group_has_operators() && ATOM_COUNT >= 1) {
    const int M = SPG.Multiplicity;
    std::vector<double> site(static_cast<std::size_t>(ATOM_COUNT) + 1, 0.0);
    bool fractions = true;
    for (int i = 1; i <= ATOM_COUNT; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const int m = site_multiplicity(ATOM_COORD[k]);
      ATOM_MULT[k] = m;
      const double ratio = m > 0 ? static_cast<double>(M / m) : 0.0;
      const double slack = occupancy_slack(ratio, k < occ_rounding.size() ? occ_rounding[k] : 0.0);
      double q = ratio * static_cast<double>(ATOM_OCC[k]);
      if (q < -slack || q > 1.0 + slack) fractions = false;
      q = full_within_slack(q, slack);
      site[k] = std::clamp(q, 0.0, 1.0);
    }
    if (fractions) {
      for (int i = 1; i <= ATOM_COUNT; ++i) ATOM_OCC_PERC[static_cast<std::size_t>(i)] = static_cast<float>(site[static_cast<std::size_t>(i)]);
    } else if (ATOM_OCC[1] != 0.0f) {
      const int m1 = ATOM_MULT[1];
      const float f = 1.0f / (static_cast<float>(M) * ATOM_OCC[1] / static_cast<float>(m1));
      for (int i = 1; i <= ATOM_COUNT; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int m = ATOM_MULT[k];
        ATOM_OCC_PERC[k] = static_cast<float>(m > 0 ? M / m : 0) * ATOM_OCC[k] * f;
      }
      WRITE_INFO("");
      WRITE_INFO("  ! " + (PCR_FILE_NAME.tstr().empty() ? std::string("PCR file") : PCR_FILE_NAME.tstr()) +
                 ": the occupancies (Occ x M / m) are not all within 0 to 1; they are taken relative to the first"
                 " atom's, which is given 1 !");
      WRITE_INFO("");
    }
  }
  // The cell line comes after the atoms and the profile: a file that ends
  // before it (cut short) left the cell held before, or none, without a word.
  if (find_line(lines, from, "!     a          b         c        alpha      beta       gamma", true) + 1 >=
      lines.size()) {
    WRITE_INFO("");
    WRITE_INFO("  >> " + (PCR_FILE_NAME.tstr().empty() ? std::string("PCR file") : PCR_FILE_NAME.tstr()) + ", line " +
               std::to_string(lines.size()) + ": the file ends before its cell line: it may be cut short");
    WRITE_INFO("");
  }
  pcr_cell(lines, from, atoms_read);
}

// ---------------------------------------------------------------------------
void GET_ATOM_TYP(int z, std::string& symbol) {
  namespace ct = BRTL_Scattering_Chemical_Tables;
  if (ct::Chemical_Table.empty()) ct::Set_Chemical_Table();
  for (const auto& e : ct::Chemical_Table) {
    if (e.Atomic_Number == z) {
      std::string s = e.Symbol.str();
      s[1] = brtl::lower_ascii(s[1]);
      symbol = s;
      return;
    }
  }
}

void READ_CEL_INPUT_FILE(int unit, std::string_view file_name) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_CEL_input_file");
  const std::string name = trimmed(file_name);
  std::vector<std::string> lines;
  bool unended = false;
  const bool is_text = unit_lines(unit, lines, &unended);
  brtl::units::close(unit);
  auto error = [&](const std::string& text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
  };
  FILE_READ_OK = false;
  if (!is_text) return;
  std::array<float, 6> c{};
  int got = 0;
  std::string l1 = lines.empty() ? std::string() : brtl::adjustl(lines[0]);
  if (U_CASE_STRING(l1.substr(0, 4)) != "CELL" ||
      brtl::fmt::read_list(l1.substr(4), {std::span<float>(c)}, &got) != brtl::fmt::read_ok || got != 6) {
    error(" Error reading " + name + " at line 1 (CELL).");
    return;
  }
  if (!diffrac::cell_ok(name, 1, "CELL", c)) return;
  FILE_READ_OK = true;
  // A line refused further on (an atom, the count of atoms, the group line)
  // gives the job back as it was: the file is taken whole or not at all.
  diffrac::KeptState kept;
  kept.keep(CELL_PARAM).keep(CELL_KNOWN);
  keep_atom_list(kept);
  start_atom_list();
  CELL_PARAM.param = {c[0], c[1], c[2]};
  CELL_PARAM.angle = {c[3], c[4], c[5]};
  CELL_KNOWN = true;
  std::size_t r = 1;
  int nat = 1;
  std::string l2 = r < lines.size() ? brtl::adjustl(lines[r]) : std::string();
  if (U_CASE_STRING(l2.substr(0, 5)) == "NATOM") {
    if (brtl::fmt::read_list(l2.substr(5), {nat}) != brtl::fmt::read_ok) {
      error(" Error reading " + name + " at line 2 (natom).");
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    ++r;
  } else {
    // Without the count, every line up to the group's line is an atom (the
    // writer gives no count for a single atom); a file without that line
    // keeps its single atom line.
    for (std::size_t k = r; k < lines.size(); ++k)
      if (U_CASE_STRING(brtl::adjustl(lines[k]).substr(0, 4)) == "RGNR") {
        nat = static_cast<int>(k - r);
        break;
      }
  }
  if (nat < 0) {
    diffrac::bad_value(name, 2, "NATOM", "the count of atoms is negative");
    kept.restore();
    FILE_READ_OK = false;
    return;
  }
  if (nat > MAX_ATOMS) {
    too_many_atoms(nat);
    kept.restore();
    FILE_READ_OK = false;
    return;
  }
  // The words of an atom line and the group text end at a blank only: a
  // word holding a tab is refused, not read with its fields shifted.
  auto tab_refused = [&](const std::string& line, std::size_t index, const std::string& item) {
    const std::string_view w = brtl::bounds::word_with_tab(line);
    if (w.empty()) return false;
    diffrac::bad_value(name, static_cast<int>(index) + 1, item, brtl::bounds::tab_in_word(w));
    kept.restore();
    FILE_READ_OK = false;
    return true;
  };
  int count = 0;
  for (int i = 1; i <= nat && r < lines.size(); ++i, ++r) {
    std::string l = brtl::adjustl(lines[r]);
    if (tab_refused(l, r, "atom line")) return;
    const int words = COUNT_WORDS(l);
    if (words < 5) {
      error("  > Problem reading " + name + " file. Wrong format ?");
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    std::string label(64, ' ');  // wider than a label, so that a longer one is seen
    int z = 0;
    float x = 0, y = 0, zz = 0, occ = 1.0f, b = 0;
    const std::size_t k = static_cast<std::size_t>(count + 1);
    int st = 0;
    if (words == 7) {
      st = brtl::fmt::read_list(l, {label, z, x, y, zz, occ, b});
    } else if (words == 6) {
      st = brtl::fmt::read_list(l, {label, z, x, y, zz, occ});
    } else {
      st = brtl::fmt::read_list(l, {label, z, x, y, zz});
      occ = 1.0f;
    }
    // A line whose numbers do not read (a value that is no finite number)
    // refuses the file; an atom of no element is skipped.
    if (st != brtl::fmt::read_ok) {
      diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)),
                         "the atom line cannot be read as a label, an atomic number and finite numbers");
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    if (const std::string too_long = label_too_long(label); !too_long.empty()) {
      diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)), "its label " + too_long);
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    std::string sym;
    GET_ATOM_TYP(z, sym);
    if (sym.empty()) {
      WRITE_INFO("");
      WRITE_INFO("  ! " + name + ", line " + std::to_string(r + 1) + ": no element has the atomic number " +
                 std::to_string(z) + "; the atom is skipped !");
      WRITE_INFO("");
      continue;
    }
    const std::string fault = atom_values_fault({x, y, zz}, occ, words == 7 ? b / eight_pi2 : 0.0f);
    if (!fault.empty()) {
      diffrac::bad_value(name, static_cast<int>(r) + 1, "atom " + std::string(brtl::trim(label)), fault);
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    ++count;
    ATOM_LABEL[k] = label;
    ATOM_COORD[k] = {x, y, zz};
    ATOM_OCC_PERC[k] = occ;
    set_atom_b_iso(count, words == 7 ? b : 0.0f);
    ATOM_SYMBOL[k] = sym + "  ";
  }
  ATOM_COUNT = count;
  // The file ends before a whole rgnr line (at a line end after the atoms,
  // or inside the word, "rgn"): a file cut short, which lost its space group.
  const auto cut_in_rgnr = [&] {
    const std::string w = U_CASE_STRING(std::string(brtl::trim(lines[r])));
    return r + 1 == lines.size() && !w.empty() && w.size() < 4 && std::string_view("RGNR").starts_with(w);
  };
  if (r >= lines.size() || cut_in_rgnr()) {
    error(" Error reading " + name + " (rgnr): the file ends at line " +
          std::to_string(r >= lines.size() ? lines.size() : r + 1) +
          " without its space group (its rgnr line): it may be cut short.");
    kept.restore();
    FILE_READ_OK = false;
    return;
  }
  std::string l = brtl::adjustl(lines[r]);
  if (U_CASE_STRING(l.substr(0, 4)) == "RGNR") {
    if (tab_refused(l, r, "RGNR")) return;
    // The number of the space group, 1 to 230.
    int number = 0;
    const std::string text = brtl::adjustl(l.substr(4));
    const std::size_t blank = text.find(' ');
    if (brtl::fmt::read_list(text.substr(0, blank), {number}) != brtl::fmt::read_ok || number < 1 ||
        number > 230) {
      diffrac::bad_value(name, static_cast<int>(r) + 1, "RGNR", "the space group is not a number of 1 to 230");
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    // Other programs write a setting after the number, in numberings of
    // their own: the file is not taken as the number's default setting.
    if (blank != std::string::npos && !brtl::trim(text.substr(blank)).empty()) {
      diffrac::bad_value(name, static_cast<int>(r) + 1, "RGNR", "the setting after the number is not read");
      kept.restore();
      FILE_READ_OK = false;
      return;
    }
    // The file's last line without its line end, on a number that may be
    // the first digits of another (rgnr 1 of rgnr 166; no group's number
    // begins with 24 to 230): the file may have been broken off inside it,
    // which is said.
    if (r + 1 == lines.size() && unended && number * 10 <= 230) {
      WRITE_INFO("");
      WRITE_INFO("  >> " + name + ", line " + std::to_string(r + 1) + ": the file ends without a line end after its" +
                 " space group (rgnr " + std::to_string(number) + "), which may be the first digits of another" +
                 " number: it may be cut short.");
      WRITE_INFO("");
    }
    SPG_SYMBOL = brtl::adjustl(l.substr(4));
    SPACE_GROUP_INFO();
    if (SPG.Number != 0) SPGR_KNOWN = true;
    note_group_given();
  }
  // The file gives the fraction of each site; the writers of site-weighted
  // occupancies (PCR, SHELX) read it weighted by the site's multiplicity.
  for (int i = 1; i <= ATOM_COUNT; ++i) set_site_weighted_occupancy(i);
  cell_without_deviations();
  CREATE_CELL_OBJECT();
}

// ---------------------------------------------------------------------------
// SHELX scans.

namespace {
std::string last_scanned_file;
}

bool VERIF_SFAC_UNIT(std::string_view file_name) {
  if (DEBUG_level_2) WRITE_DEBUG_LINE("Verif_SFAC_UNIT (" + trimmed(file_name) + ")");
  int sfac = -1, unit = -1;
  std::string fault;
  const std::vector<std::string> lines = file_lines(std::string(brtl::trim(file_name)), &fault);
  // A file that is no text is told as such, not as one without SFAC.
  if (diffrac::told_not_text(fault)) {
    FILE_READ_OK = false;
    return false;
  }
  // The entries of an instruction at line i, with the lines that continue
  // it (a line ending in "="); i is left at its last line.
  auto entries = [&](std::size_t& i, std::string rest) {
    int n = 0;
    for (;;) {
      // A comment after "!" holds no entry.
      if (std::size_t bang = rest.find('!'); bang != std::string::npos) rest.resize(bang);
      // A tab separates the entries as a blank does, as the library reads them.
      std::replace(rest.begin(), rest.end(), '\t', ' ');
      rest = std::string(brtl::trim_right(rest));
      const bool goes_on = !rest.empty() && rest.back() == '=';
      if (goes_on) rest.pop_back();
      n += COUNT_WORDS(rest);
      if (!goes_on || i + 1 >= lines.size()) return n;
      rest = lines[++i];
    }
  };
  // The types of every SFAC line and the counts of every UNIT line, as the
  // structure reader takes them.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string l = brtl::adjustl(lines[i]);
    std::string rest = l.size() > 5 ? l.substr(5) : std::string();
    if (l.substr(0, 4) == "SFAC") sfac = std::max(sfac, 0) + entries(i, rest);
    else if (l.substr(0, 4) == "UNIT") unit = std::max(unit, 0) + entries(i, rest);
  }
  // The species the SFAC lines name, as the library's reader counts them:
  // a long-form line gives a name and its scattering coefficients (for
  // neutrons or explicit f', f"), one species, not fifteen.
  if (sfac >= 0) {
    std::vector<std::string> species(static_cast<std::size_t>(MAX_SHELX_SPECIES), std::string(2, ' '));
    int n_sp = 0, first = 1;
    BRTL_IO_Formats::init_err_form();
    BRTL_IO_Formats::Read_SHX_Content(lines, first, static_cast<int>(lines.size()), n_sp, species);
    // (a symbol the reader refuses is told when the structure is read)
    if (!BRTL_IO_Formats::err_form) sfac = n_sp;
    BRTL_IO_Formats::init_err_form();
  }
  if (sfac < 0 || unit < 0) {
    FILE_READ_OK = false;
    WRITE_INFO("");
    WRITE_INFO(std::string("   !! No ") + (sfac < 0 ? "SFAC" : "UNIT") + " line in " + trimmed(file_name) + " !!");
    WRITE_INFO("");
    return true;
  }
  FILE_READ_OK = sfac == unit;
  return true;
}

void READ_INS_TO_DETECT_KW(std::string_view file_name, std::string_view name, int& plan_line) {
  const std::string k = trimmed(name);
  if (DEBUG_level_2) WRITE_DEBUG_LINE("read_INS_to_detect_" + k);
  last_scanned_file = trimmed(file_name);
  int n = 0;
  for (const std::string& raw : file_lines(last_scanned_file)) {
    ++n;
    std::string h = U_CASE_STRING(raw.substr(0, std::min<std::size_t>(raw.size(), 4)));
    if (h == "FVAR" && k == "FVAR") {
      INS_HAS_FVAR = true;
      return;
    }
    if (h == "PLAN" && k == "FVAR") plan_line = n;
    if (h == "L.S." && k == "L.S.") {
      INS_HAS_LS = true;
      return;
    }
    if (h == "PATT" && k == "PATT") {
      INS_HAS_PATT = true;
      return;
    }
    if (h == "ACTA" && k == "ACTA") {
      INS_HAS_ACTA = true;
      return;
    }
    if (h == "LIST" && k == "LIST") {
      // LIST m [mult]: m a whole number of 0 to 8.  A spoilt value sets
      // nothing and is said, as are numbers past the two.
      std::string rest = raw.size() > 4 ? raw.substr(4) : std::string();
      rest = rest.substr(0, rest.find('!'));
      if (brtl::len_trim(rest) == 0) return;  // no code: its default
      double v = 0;
      const bool read = brtl::fmt::read_list(rest, {v}) == brtl::fmt::read_ok &&
                        brtl::bounds::glued_word(rest, 1).empty();
      if (!read || !brtl::bounds::whole(v, 0, 8)) {
        WRITE_INFO("");
        WRITE_INFO("  ! " + brtl::bounds::at_line(last_scanned_file, n) +
                   ": LIST: the list code is not a whole number of 0 to 8; the line is not taken !");
        WRITE_INFO("");
        return;
      }
      diffrac::tell_extra_numbers(last_scanned_file, n, "LIST", rest, 2);
      if (v == 6) INS_HAS_LIST6 = true;
      return;
    }
  }
}

void READ_INS_SHELX_LINES() {
  if (DEBUG_level_2) WRITE_DEBUG_LINE("read_INS_SHELX_lines");
  for (auto& l : SHELX_LINES) l = "";
  SHELX_LINE_COUNT = 0;
  static const char* const skipped[] = {"TITL", "CELL", "ZERR", "LATT", "SYMM", "SFAC", "UNIT"};
  for (const std::string& raw : file_lines(last_scanned_file)) {
    std::string l = U_CASE_STRING(raw.size() > 256 ? raw.substr(0, 256) : raw);
    std::string h = l.substr(0, std::min<std::size_t>(l.size(), 4));
    if (std::find(std::begin(skipped), std::end(skipped), h) != std::end(skipped)) continue;
    if (++SHELX_LINE_COUNT > MAX_SHELX_LINES) {
      WRITE_INFO("");
      WRITE_INFO(" >> Number of lines in .INS/.RES file larger than array dimension !");
      WRITE_INFO("    TESSOR will be stopped.");
      WRITE_INFO("");
      brtl::stop(1);
    }
    SHELX_LINES[static_cast<std::size_t>(SHELX_LINE_COUNT)] = l;
    if (h == "FVAR") return;
  }
}

// ---------------------------------------------------------------------------
// SHELX instruction-file reader.

namespace {

void make_labels_unique() {
  auto& atoms = CURRENT_ATOM_LIST.Atoms;
  const int n = std::min<int>(CURRENT_ATOM_LIST.Atom_Count, static_cast<int>(atoms.size()));
  std::set<std::string> used;
  for (int i = 0; i < n; ++i) used.insert(std::string(brtl::trim_right(atoms[static_cast<std::size_t>(i)].Label.view().substr(0, 8))));
  std::vector<std::string> new_label(static_cast<std::size_t>(n));
  std::vector<bool> done(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    if (done[static_cast<std::size_t>(i)]) continue;
    const auto& li = atoms[static_cast<std::size_t>(i)].Label;
    std::vector<int> group{i};
    for (int j = i + 1; j < n; ++j)
      if (atoms[static_cast<std::size_t>(j)].Label == li) group.push_back(j);
    const std::string base = li.tstr();
    if (group.size() == 1) {
      new_label[static_cast<std::size_t>(i)] = base.substr(0, std::min<std::size_t>(base.size(), 8));
      done[static_cast<std::size_t>(i)] = true;
      continue;
    }
    // Suffixes 0, 1, 2 ... in atom order, skipping labels already in use.
    int suffix = 0;
    for (int g : group) {
      std::string cand;
      do {
        cand = base + std::to_string(suffix++);
        cand = cand.substr(0, std::min<std::size_t>(cand.size(), 8));
      } while (used.count(cand) && suffix < 100000);
      used.insert(cand);
      new_label[static_cast<std::size_t>(g)] = cand;
      done[static_cast<std::size_t>(g)] = true;
    }
  }
  for (int i = 0; i < n; ++i) atoms[static_cast<std::size_t>(i)].Label = brtl::pad(new_label[static_cast<std::size_t>(i)], 8);
}

void release_atom_list() {
  BRTL_Atom_TypeDef::Deallocate_Atom_List(CURRENT_ATOM_LIST);
  CURRENT_ATOM_LIST.Atom_Count = 0;
}

// SIZE and HKLF wherever they stand in the file.
void scan_size_hklf(const std::string& name) {
  int line_no = 0;
  bool unended = false;
  const std::vector<std::string> lines = file_lines(name, nullptr, &unended);
  for (const std::string& raw : lines) {
    ++line_no;
    std::string l = U_CASE_STRING(brtl::adjustl(raw.size() > 256 ? raw.substr(0, 256) : raw));
    if (l.empty() || l[0] == '!' || l[0] == '#') continue;
    std::string rest = l.size() > 5 ? l.substr(5) : std::string();
    if (l.substr(0, 4) == "SIZE") {
      std::array<float, 3> s{};
      int got = 0;
      if (brtl::fmt::read_list(rest, {std::span<float>(s)}, &got) != brtl::fmt::read_ok || got != 3) {
        WRITE_READ_ERROR_LINE("SIZE");
        return;
      }
      // Three dimensions in mm, as the SIZE keyword takes them; a value
      // spoilt or out of them leaves the crystal size as it was.
      if (!brtl::bounds::glued_word(rest, 3).empty() ||
          !std::all_of(s.begin(), s.end(),
                       [](float x) { return brtl::bounds::within(x, 0.0, diffrac::max_crystal_size_mm); })) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + brtl::bounds::at_line(name, line_no) + ": SIZE: a crystal dimension is not a number of 0 to " +
                   brtl::short_number(diffrac::max_crystal_size_mm) + " mm; the crystal size is not taken !!");
        WRITE_INFO("");
        continue;
      }
      diffrac::tell_extra_numbers(name, line_no, "SIZE", rest, 3);
      CRYSTAL_SIZE = {s[0], s[1], s[2]};
      GET_CRYSTAL_SIZE_MIN_MAX();
      CRYSTAL_VOLUME_CALCULATION(SHOW_DETAILS ? "out" : "no_out");
      SIZE_KNOWN = true;
    } else if (l.substr(0, 4) == "HKLF") {
      // (An HKLF line cut before its number, the file's last and unended,
      // was said as a file cut short when the file was read.)
      if (hklf_cut_before_number(raw, unended && line_no == static_cast<int>(lines.size()))) return;
      std::string w;
      if (!read_free_text(rest, 10, w)) {
        WRITE_READ_ERROR_LINE("HKLF");
        return;
      }
      w = brtl::adjustl(w);
      if (w[0] == '4') {
        HKLF4_FLAG = true;
        HKLF5_FLAG = false;
      } else if (w[0] == '5') {
        HKLF4_FLAG = false;
        HKLF5_FLAG = true;
      }
    }
  }
}

}  // namespace

namespace {

// The instructions whose words are all numbers (no atom name, residue,
// element or symmetry text stands among them).
bool instruction_of_numbers(const std::string& key) {
  static const std::set<std::string> numbers_only{
      "L.S.", "CGLS", "DAMP", "STIR", "WGHT", "FVAR", "PLAN", "LIST", "FMAP", "GRID", "ACTA", "MORE",
      "TIME", "OMIT", "SHEL", "BASF", "TWIN", "EXTI", "SWAT", "HOPE", "MERG", "SIZE", "TEMP", "WPDB", "HKLF",
      "DEFS", "SUMP", "BUMP", "WIGL", "TWST", "PART", "AFIX", "MOVE", "LATT", "ZERR", "CELL", "UNIT", "SPEC",
      "PATT", "TREF", "ESEL"};
  return numbers_only.count(key.substr(0, std::min<std::size_t>(key.size(), 4))) > 0;
}

// Why a word of an instruction line is a number spoilt by what was pasted
// into or after it ("−3", "2O", "l0", "4" followed by "Å"), "" when it is
// none.  Atom names stand among the numbers of some instructions ("EXYZ O1
// C3"): there a letter O or l counts only in a word that no name is, one
// beginning as a number does or holding a decimal point; in an instruction
// of numbers only (`numbers_only`) every word is meant as a number.
std::string pasted_in_instruction_number(const std::string& before, const std::string& word, bool numbers_only) {
  const bool wide = std::any_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  const char c0 = word.empty() ? ' ' : word[0];
  const bool numeric_shape = std::isdigit(static_cast<unsigned char>(c0)) || c0 == '-' || c0 == '+' || c0 == '.' ||
                             word.find('.') != std::string::npos;
  if (!wide && !numeric_shape && !numbers_only) return {};
  std::string why = brtl::bounds::pasted_in_number(word);
  // A unit standing as a word of its own after a number ("4 Å").
  if (why.empty() && wide && !before.empty()) {
    why = brtl::bounds::pasted_in_number(before + " " + word);
    if (why.rfind("a pasted character", 0) != 0) why.clear();
  }
  return why;
}

}  // namespace

void READ_INS_INPUT_FILE(std::string_view file_name, std::string_view mode_in) {
  const std::string name = trimmed(file_name);
  if (DEBUG_level_2) WRITE_DEBUG_LINE("read_INS_input_file (" + name + ")");
  const std::string mode(brtl::trim(mode_in));
  const bool no_out = mode == "NO_OUT", cell_mode = mode == "CELL";
  const bool echo = !no_out && !cell_mode && SHOW_DETAILS;
  auto say = [echo](const std::string& t) {
    if (echo) WRITE_INFO(t);
  };
  if (name.size() >= 4 && U_CASE_STRING(name.substr(name.size() - 4)) == ".HKL") {
    WRITE_INFO("");
    WRITE_INFO("  !! .hkl file is not comptabible with READ_INS keyword !! ");
    WRITE_INFO("");
    return;
  }
  // The lines up to END (all of them with the residual peaks asked for),
  // each cut at 80 characters.
  std::vector<std::string> lines;
  std::string fault;
  bool unended = false;
  const std::vector<std::string> raw_lines = file_lines(name, &fault, &unended);
  if (diffrac::told_not_text(fault)) {
    FILE_READ_OK = false;
    return;
  }
  int raw_no = 0;
  // A SHELX file ends at its HKLF or END instruction: one that holds neither
  // may have been cut short, its last atoms lost.  An HKLF line that is the
  // file's last, unended and without its number, was cut inside it.
  bool ended = false, cut_in_hklf = false;
  for (const std::string& raw : raw_lines) {
    ++raw_no;
    const std::string head = U_CASE_STRING(brtl::adjustl(raw)).substr(0, 4);
    const bool end = head.substr(0, 3) == "END";
    cut_in_hklf = hklf_cut_before_number(raw, unended && raw_no == static_cast<int>(raw_lines.size()));
    if (end || (head == "HKLF" && !cut_in_hklf)) ended = true;
    if (end && !Q_PEAKS_OPTION) break;
    // An instruction or atom name with a byte past ASCII (a no-break or thin
    // space pasted after SYMM or into "C4 1") names nothing the reader
    // knows: the line was passed over, an operator or an atom lost.
    if (const std::string_view word = brtl::bounds::spoilt_keyword(raw); !word.empty()) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + brtl::bounds::spoilt_keyword_refusal(name, raw_no, word) + "; the file is not read !!");
      WRITE_INFO("");
      FILE_READ_OK = false;
      return;
    }
    // With the peaks asked for, END ends nothing: the atom lines go on after it.
    if (end) continue;
    lines.push_back(brtl::pad(raw.substr(0, std::min<std::size_t>(raw.size(), 80)), 80));
  }
  if (lines.empty()) {
    WRITE_INFO(" > No lines can be read. Program will be stopped");
    brtl::stop(1);
  }
  if (!ended) {
    WRITE_INFO("");
    WRITE_INFO("  >> " + name + ", line " + std::to_string(raw_no) +
               (cut_in_hklf ? ": the file ends inside its HKLF line, before its number: it may be cut short."
                            : ": the file ends without its HKLF or END line: it may be cut short."));
    WRITE_INFO("");
  }
  const int last = static_cast<int>(lines.size());
  int idx = 1;
  std::string title(80, ' ');
  BRTL_IO_Formats::Read_SHX_Titl(lines, idx, last, title);

  std::array<float, 6> cell{}, esd{};
  float wave = 0.0f;
  int z = 0;
  BRTL_IO_Formats::Read_SHX_Cell(lines, idx, last, cell, &esd, &wave, &z);
  // The cell, its wavelength (0: none) and deviations get the checks of the
  // CELL keyword; a file refused changes nothing of the job.
  FILE_READ_OK = false;
  {
    const int cell_line = line_of_key(lines, "CELL");
    const std::string fault = cell_values_fault(cell);
    if (!fault.empty()) {
      diffrac::bad_value(name, cell_line, "CELL", fault);
      return;
    }
    if (!brtl::bounds::wavelength_ok(wave)) {
      diffrac::bad_value(name, cell_line, "CELL", brtl::bounds::wavelength_fault(wave));
      return;
    }
    if (!diffrac::deviations_ok(name, line_of_key(lines, "ZERR"), "ZERR", esd)) return;
    // A ZERR or LATT line that does not read would leave Z, the deviations
    // or the lattice at their defaults without a word.
    auto numbers_of = [&](int line, std::size_t from, std::vector<double>& v) {
      std::string rest = brtl::adjustl(lines[static_cast<std::size_t>(line - 1)]).substr(from);
      rest = rest.substr(0, rest.find('!'));
      v.assign(static_cast<std::size_t>(std::max(COUNT_WORDS(rest), 0)), 0.0);
      return !v.empty() && rest.find('=') == std::string::npos &&
             brtl::fmt::read_list(rest, {std::span<double>(v)}) == brtl::fmt::read_ok &&
             std::all_of(v.begin(), v.end(), [](double x) {
               return std::isfinite(x) && std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max());
             });
    };
    std::vector<double> v;
    if (const int zl = line_of_key(lines, "ZERR"); zl > 0) {
      if (!numbers_of(zl, 4, v) || v.size() != 7) {
        diffrac::bad_value(name, zl, "ZERR", "the line does not read as Z and six deviations");
        return;
      }
      if (!brtl::bounds::within(v[0], 0.0, 1.0e6)) {
        diffrac::bad_value(name, zl, "ZERR", "Z is not a number of 0 to 1000000");
        return;
      }
    }
    // A SYMM line is an operator of three components (a cut line gave an
    // operator of one and an unknown group).
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string l = brtl::adjustl(lines[i]);
      if (U_CASE_STRING(l.substr(0, 4)) != "SYMM" || (l.size() > 4 && l[4] != ' ')) continue;
      const std::string op = l.substr(4, l.find('!') == std::string::npos ? std::string::npos : l.find('!') - 4);
      std::vector<std::string> parts(1);
      for (char ch : op)
        if (ch == ',') parts.emplace_back();
        else if (ch != ' ') parts.back() += ch;
      if (parts.size() != 3 || std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); })) {
        diffrac::bad_value(name, static_cast<int>(i) + 1, "SYMM", "the operator is not three components x, y, z");
        return;
      }
      // An operator the symmetry reader refuses ("0.5abc-X") was left out of
      // the group without a word (P 21/n became P -1).
      brtl::Mat3i rot{};
      brtl::Vec3f tr{};
      // (one whose translation is off the twelfths a group is built in,
      // "Z+1/5", is refused as the group's builder refuses it, with its line)
      BRTL_Crystallographic_Symmetry::read_group_operator(parts[0] + "," + parts[1] + "," + parts[2], rot, tr);
      if (BRTL_Crystallographic_Symmetry::err_symm) {
        const std::string why(brtl::trim(BRTL_Crystallographic_Symmetry::err_symm_mess.view()));
        BRTL_Crystallographic_Symmetry::init_err_symm();
        diffrac::bad_value(name, static_cast<int>(i) + 1, "SYMM", "the operator cannot be read (" + why + ")");
        return;
      }
    }
    if (const int ll = line_of_key(lines, "LATT"); ll > 0) {
      if (!numbers_of(ll, 4, v) || v.size() != 1 || v[0] != std::trunc(v[0]) || std::fabs(v[0]) < 1.0 ||
          std::fabs(v[0]) > 7.0) {
        diffrac::bad_value(name, ll, "LATT", "the lattice type is not a whole number of 1 to 7 or -1 to -7");
        return;
      }
    }
  }
  {
    // The content: a count of atoms of each species of 0 to a million.
    int ci = idx;
    std::vector<std::string> sp(static_cast<std::size_t>(MAX_SHELX_SPECIES), std::string(2, ' '));
    std::array<float, MAX_SHELX_SPECIES> units{};
    std::span<float> us(units);
    int nsp = 0;
    BRTL_IO_Formats::init_err_form();
    {
      const BRTL_IO_Formats::detail::ReadingFile reading(name);
      BRTL_IO_Formats::Read_SHX_Content(lines, ci, last, nsp, sp, &us);
    }
    if (library_refused_file()) return;
    for (int i = 0; i < std::min(nsp, MAX_SHELX_SPECIES); ++i)
      if (!brtl::bounds::within(units[static_cast<std::size_t>(i)], 0.0, 1.0e6)) {
        diffrac::bad_value(name, line_of_key(lines, "UNIT"), "UNIT", "a count is not a number of 0 to 1000000");
        return;
      }
    // A UNIT line whose counts do not read as numbers is refused too (the
    // content would be taken as zero): every UNIT line, and each line that
    // continues one (after a "=" that ends the line before).
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string head = U_CASE_STRING(brtl::adjustl(lines[i]));
      if (head.compare(0, 4, "UNIT") != 0 || (head.size() > 4 && head[4] != ' ')) continue;
      std::string rest = brtl::adjustl(lines[i]).substr(4);
      for (;;) {
        rest = rest.substr(0, rest.find('!'));  // a comment ends the counts
        const std::string counts(brtl::trim_right(rest));
        const bool goes_on = !counts.empty() && counts.back() == '=' && i + 1 < lines.size();
        const std::string numbers = goes_on || (!counts.empty() && counts.back() == '=') ? counts.substr(0, counts.size() - 1)
                                                                                      : counts;
        const int nw = COUNT_WORDS(numbers);
        std::vector<float> u(static_cast<std::size_t>(std::max(nw, 0)));
        if (nw > 0) {
          if (numbers.find('=') != std::string::npos ||
              brtl::fmt::read_list(numbers, {std::span<float>(u)}) != brtl::fmt::read_ok) {
            diffrac::bad_value(name, static_cast<int>(i) + 1, "UNIT", "a count cannot be read as a number");
            return;
          }
          for (float x : u)
            if (!brtl::bounds::within(x, 0.0, 1.0e6)) {
              diffrac::bad_value(name, static_cast<int>(i) + 1, "UNIT", "a count is not a number of 0 to 1000000");
              return;
            }
        }
        if (!goes_on) break;
        rest = lines[++i];
      }
    }
  }
  // The atoms are read and checked before anything of the file is taken: a
  // file whose atoms are refused leaves the job's cell, symmetry, content
  // and atoms as they were.
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE file_atoms;
  bool atoms_pre_read = false;
  if (!cell_mode) {
    int ai = idx;
    int latt = 1;
    BRTL_IO_Formats::Read_SHX_Latt(lines, ai, last, latt);
    std::vector<std::string> ops(static_cast<std::size_t>(MAX_SYMM_OPS), std::string(60, ' '));
    int nop = 0;
    BRTL_IO_Formats::Read_SHX_Symm(lines, ai, last, nop, ops);
    std::vector<std::string> sp(static_cast<std::size_t>(MAX_SHELX_SPECIES), std::string(2, ' '));
    int nsp = 0;
    BRTL_IO_Formats::Read_SHX_Content(lines, ai, last, nsp, sp);
    sfac_species_of_file = nsp > MAX_SHELX_SPECIES ? nsp : 0;
    nsp = std::min(nsp, MAX_SHELX_SPECIES);
    // FVAR, or the PLAN line before it, where READ_INS_TO_DETECT_KW finds them.
    bool has_fvar = false, has_patt = false;
    int plan = 0, n = 0;
    for (const std::string& raw : file_lines(name)) {
      ++n;
      const std::string h = U_CASE_STRING(raw.substr(0, std::min<std::size_t>(raw.size(), 4)));
      if (h == "FVAR") {
        has_fvar = true;
        break;
      }
      if (h == "PLAN") plan = n;
    }
    for (const std::string& raw : file_lines(name))
      if (U_CASE_STRING(raw.substr(0, std::min<std::size_t>(raw.size(), 4))) == "PATT") has_patt = true;
    // Every free variable the file defines is counted; the reader keeps
    // MAX_SHELX_FVAR of them (an atom coding one past them is refused).
    std::array<float, MAX_SHELX_FVAR> fv{};
    int nfv = 0;
    if (has_fvar) {
      BRTL_IO_Formats::Read_SHX_Fvar(lines, ai, last, nfv, fv);
    } else if (has_patt || plan > 0) {
      ai = plan;
    }
    if ((has_fvar || has_patt || plan > 0) && nsp > 0 && !has_patt) {
      // (The atoms are read from the FVAR line on: it and its continuation
      // lines are an instruction.)
      std::vector<std::string> species(sp.begin(), sp.begin() + nsp);
      for (auto& x : species) x = std::string(brtl::trim_right(x));
      BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE file_cell;
      BRTL_Crystal_Metrics::set_crystal_cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, file_cell,
                                             std::string_view(CARTESIAN_FRAME.TYPE.view()));
      BRTL_IO_Formats::init_err_form();
      {
        const BRTL_IO_Formats::detail::ReadingFile reading(name);
        BRTL_IO_Formats::Read_SHX_Atoms(lines, std::max(ai, 1), last, std::max(nfv, 1), fv, species, file_cell,
                                        file_atoms);
      }
      if (library_refused_file()) return;
      // Every atom's values are checked before any is taken.
      for (const auto& a : file_atoms.Atoms) {
        std::string fault = shelx_occupancy_fault(a.Occ, std::max(nfv, 1));
        if (fault.empty()) fault = atom_values_fault(a.Coords, a.Occ, a.Uequiv, a.Aniso);
        if (!fault.empty()) {
          WRITE_INFO("");
          WRITE_INFO("  !! " + name + ", line " + std::to_string(line_of_key(lines, brtl::upper(a.Label.tstr()))) +
                     ": atom " + a.Label.tstr() + ": " + fault + "; the file is not read !!");
          WRITE_INFO("");
          return;
        }
      }
      atoms_pre_read = true;
    }
  }
  // Any other line (an instruction, an atom the reader does not take) with a number that is not finite
  // (nan, inf, 1e39), or with a number spoilt by a character pasted into it
  // ("MORE −3", "PLAN 2O", copied into the INS written), makes the file one
  // no refinement reads: it is refused whole, whether this reader uses the
  // line or not.
  if (!cell_mode) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string t = lines[i].substr(0, lines[i].find('!'));
      std::istringstream in(t);
      std::string key, w;
      in >> key;
      const std::string k = U_CASE_STRING(key);
      if (k.empty() || k == "TITL" || k == "REM") continue;
      std::string before;  // the word before, for a unit pasted after it
      const bool numbers_only = instruction_of_numbers(k);
      while (in >> w) {
        if (const std::string pasted = pasted_in_instruction_number(before, w, numbers_only); !pasted.empty()) {
          diffrac::bad_value(name, static_cast<int>(i) + 1, key, pasted);
          return;
        }
        before = w;
        std::string u = U_CASE_STRING(w);
        if (!u.empty() && (u[0] == '+' || u[0] == '-')) u.erase(0, 1);
        char* end = nullptr;
        const double x = std::strtod(w.c_str(), &end);
        const bool whole_word = end && *end == '\0' && end != w.c_str();
        if (u == "NAN" || u == "INF" || u == "INFINITY" ||
            (whole_word && !(std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max())))) {
          diffrac::bad_value(name, static_cast<int>(i) + 1, key, w.substr(0, 30) + " is not a finite number");
          return;
        }
      }
    }
  }
  FILE_READ_OK = true;
  JOB_TITLE = title;
  say("");
  say("  . TITL: " + JOB_TITLE.tstr());
  CELL_PARAM.param = {cell[0], cell[1], cell[2]};
  CELL_PARAM.angle = {cell[3], cell[4], cell[5]};
  CELL_PARAM_ESD.param_ESD = {esd[0], esd[1], esd[2]};
  CELL_PARAM_ESD.angle_ESD = {esd[3], esd[4], esd[5]};
  // A wavelength of 0 is none: the job's wavelength, if it has one, is
  // kept (taken as known, 0 gave angles of 0 and lengths of Infinity).
  const bool wave_given = wave > 0.0f;
  if (wave_given) WAVELENGTH = wave;
  CELL_ESD_KNOWN = true;
  SHELX_Z = z == 0 ? 1 : z;
  CREATE_CELL_OBJECT();
  // The volume is the one of the cell just read, never one held before.
  VOLUME_CALCULATION("no_out");
  CELL_KNOWN = Z_KNOWN = true;
  if (wave_given) WAVE_KNOWN = true;
  say("");
  say(format_line("(A,6F10.4)", {"  . CELL: ", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]}));
  say(format_line("(A,6F10.4)", {std::string(10, ' '), esd[0], esd[1], esd[2], esd[3], esd[4], esd[5]}));
  say(format_line("(A,F10.5)", {"  . WAVE: ", WAVE_KNOWN ? WAVELENGTH : wave}));
  say(format_line("(A,I3)", {"  . Z:    ", SHELX_Z}));

  // Symmetry: the SYMM lines, the centre of symmetry and the centring.
  BRTL_IO_Formats::Read_SHX_Latt(lines, idx, last, SHELX_LATT);
  std::vector<std::string> ops(static_cast<std::size_t>(MAX_SYMM_OPS), std::string(60, ' '));
  int nop = 0;
  BRTL_IO_Formats::Read_SHX_Symm(lines, idx, last, nop, ops);
  if (nop > MAX_SYMM_OPS - 4) {
    WRITE_INFO("");
    WRITE_INFO("  ! " + std::to_string(nop) + " SYMM lines: at most " + std::to_string(MAX_SYMM_OPS - 4) +
               " are kept !");
    WRITE_INFO("");
    nop = MAX_SYMM_OPS - 4;
  }
  ops.resize(static_cast<std::size_t>(nop));
  if (SHELX_LATT > 0) {
    ops.emplace_back("-X,-Y,-Z");
    CENTRE_TEXT = "centric";
  } else {
    CENTRE_TEXT = "acentric";
  }
  SYMM_KNOWN = true;
  static const std::vector<std::vector<const char*>> centring = {
      {}, {}, {"x+1/2,y+1/2,z+1/2"}, {"x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"},
      {"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z"}, {"x,y+1/2,z+1/2"}, {"x+1/2,y,z+1/2"}, {"x+1/2,y+1/2,z"}};
  static const char* const lattice_text[] = {"", "", "I centred)", "Rhomb. Hex)", "F centred)",
                                             "A centred)", "B centred)", "C centred)"};
  const int la = std::abs(SHELX_LATT);
  if (la >= 2 && la <= 7) {
    for (const char* o : centring[static_cast<std::size_t>(la)]) ops.emplace_back(o);
    LATTICE_TEXT = lattice_text[la];
  }
  SHELX_SYMM_OPS.assign(ops.begin(), ops.end());
  SYMM_OP_COUNT = static_cast<int>(ops.size());
  say("");
  if (la == 1)
    say(format_line("(A,I2,3A)", {"  . LATT: ", SHELX_LATT, " (", CENTRE_TEXT.trimmed(), " )"}));
  else
    say(format_line("(A,I2,4A)", {"  . LATT: ", SHELX_LATT, " (", CENTRE_TEXT.trimmed(), " / ", LATTICE_TEXT.trimmed()}));
  for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
    split_operator(SHELX_SYMM_OPS[static_cast<std::size_t>(i - 1)].view(), SYMM_OP_XYZ[static_cast<std::size_t>(i)]);
  }
  if (SYMM_OP_COUNT != 0) {
    say("");
    say(" . Number of symmetry operations: " + std::to_string(SYMM_OP_COUNT));
    for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
      const auto& xyz = SYMM_OP_XYZ[static_cast<std::size_t>(i)];
      say(format_line("(5X,A,I3,4A)", {"#", i, ": ", L_CASE_STRING(xyz[0].view()), L_CASE_STRING(xyz[1].view()),
                                       L_CASE_STRING(xyz[2].view())}));
    }
  }
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  std::vector<std::string> gen(SHELX_SYMM_OPS.size());
  for (std::size_t i = 0; i < gen.size(); ++i) gen[i] = SHELX_SYMM_OPS[i].tstr();
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(std::string(40, ' '), g, std::span<const std::string>(gen),
                                                 SYMM_OP_COUNT, "gen");
  if (g.HM_Symbol.view().substr(0, 7) == "unknown" || g.Number == 0) {
    WRITE_INFO("");
    WRITE_INFO("     !! Unknown space group. Please verify the symmetry operators list !!");
    const int n = SYMM_OP_COUNT;
    const bool hint = (SHELX_LATT == 1 && (n == 4 || n == 8 || n == 12 || n == 15 || n == 27)) ||
                      (SHELX_LATT == 7 && n == 5) || (SHELX_LATT == 4 && (n == 7 || n == 27)) ||
                      (SHELX_LATT == 2 && (n == 4 || n == 8));
    if (hint) WRITE_INFO("     !!           If -1 (inversion center) at the cell origin ?        !!");
  } else {
    BRTL_Crystallographic_Symmetry::get_hallsymb_from_gener(g);
    SPG_SYMBOL = g.HM_Symbol.view();
  }
  SPG = g;
  if (cell_mode) return;
  // A group its operators build in a setting no symbol names is the
  // structure's group all the same, held by those operators.
  const bool by_operators = g.Number == 0 && g.Multiplicity > 0 && !BRTL_Crystallographic_Symmetry::err_symm;
  if (by_operators) SPG_SYMBOL = "???";
  if (SPG_SYMBOL.view().substr(0, 3) != "???" || by_operators) SPGR_KNOWN = true;
  note_group_given();
  say("");
  say("     >> SPACE GROUP : " + SPG_SYMBOL.tstr());
  if (by_operators) say("     >> the structure keeps the " + std::to_string(g.Multiplicity) + " operators of the file");

  // Content.
  std::vector<std::string> sp(static_cast<std::size_t>(MAX_SHELX_SPECIES), std::string(2, ' '));
  std::array<float, MAX_SHELX_SPECIES> units{};
  std::span<float> us(units);
  int nsp = 0;
  BRTL_IO_Formats::Read_SHX_Content(lines, idx, last, nsp, sp, &us);
  const int nsp_read = nsp;
  if (nsp > MAX_SHELX_SPECIES) {
    WRITE_INFO("");
    WRITE_INFO("  ! " + std::to_string(nsp) + " SFAC species: at most " + std::to_string(MAX_SHELX_SPECIES) +
               " are kept !");
    WRITE_INFO("");
    nsp = MAX_SHELX_SPECIES;
  }
  sfac_species_of_file = nsp_read > MAX_SHELX_SPECIES ? nsp_read : 0;
  SHELX_SFAC_COUNT = nsp;
  for (int i = 1; i <= MAX_SHELX_SPECIES; ++i) {
    SHELX_SFAC_TYPES[static_cast<std::size_t>(i)] = i <= nsp ? sp[static_cast<std::size_t>(i - 1)] : std::string();
    SHELX_SFAC_UNITS[static_cast<std::size_t>(i)] = i <= nsp ? units[static_cast<std::size_t>(i - 1)] : 0.0f;
  }
  SFAC_UNIT_KNOWN = true;

  // Free variables and the first atom line.
  INS_HAS_FVAR = INS_HAS_LS = INS_HAS_PATT = INS_HAS_ACTA = INS_HAS_LIST6 = false;
  int plan = 0;
  for (const char* k : {"FVAR", "L.S.", "PATT", "ACTA", "LIST"}) READ_INS_TO_DETECT_KW(name, k, plan);
  FVAR_COUNT = 0;
  int fvar_defined = 0;
  if (INS_HAS_FVAR) {
    std::array<float, MAX_SHELX_FVAR> fv{};
    BRTL_IO_Formats::Read_SHX_Fvar(lines, idx, last, fvar_defined, fv);
    FVAR_COUNT = std::min(fvar_defined, MAX_SHELX_FVAR);
    for (int i = 1; i <= MAX_SHELX_FVAR; ++i) FVAR_VALUES[static_cast<std::size_t>(i)] = fv[static_cast<std::size_t>(i - 1)];
  } else if (INS_HAS_PATT || plan > 0) {
    idx = plan;
  } else {
    WRITE_INFO("");
    WRITE_INFO("   FVAR/PLAN is missing in the .INS/.RES file !!");
    WRITE_INFO("");
    return;
  }
  if (SHELX_SFAC_COUNT == 0) {
    WRITE_INFO("");
    WRITE_INFO("   SFAC/UNIT is missing in the .INS file !");
    WRITE_INFO("");
    return;
  }
  if (SHOW_DETAILS && !no_out) {
    const int n = SHELX_SFAC_COUNT;
    if (n < 100) {
      SFAC_FORMAT[0] = "(a," + std::to_string(n) + "(2x,a))";
      SFAC_FORMAT[1] = "(a," + std::to_string(n) + "F6.1)";
    }
    std::vector<brtl::fmt::Arg> s1{std::string_view("  . SFAC: ")}, s2{std::string_view("  . UNIT: ")};
    for (int i = 1; i <= n; ++i) {
      s1.emplace_back(SHELX_SFAC_TYPES[static_cast<std::size_t>(i)].view());
      s2.emplace_back(SHELX_SFAC_UNITS[static_cast<std::size_t>(i)]);
    }
    WRITE_INFO("");
    WRITE_INFO(brtl::fmt::format(SFAC_FORMAT[0], s1).front());
    WRITE_INFO(brtl::fmt::format(SFAC_FORMAT[1], s2).front());
    if (FVAR_COUNT != 0) {
      std::string f = " . FVAR: ";
      for (int i = 1; i <= FVAR_COUNT; ++i) f += format_line("(F10.5)", {FVAR_VALUES[static_cast<std::size_t>(i)]});
      WRITE_INFO("");
      WRITE_INFO(f);
    }
  }

  // Atoms.
  if (INS_HAS_PATT) return;
  std::vector<std::string> species(static_cast<std::size_t>(SHELX_SFAC_COUNT));
  for (int i = 1; i <= SHELX_SFAC_COUNT; ++i) species[static_cast<std::size_t>(i - 1)] = SHELX_SFAC_TYPES[static_cast<std::size_t>(i)].tstr();
  std::array<float, MAX_SHELX_FVAR> fv{};
  for (int i = 1; i <= MAX_SHELX_FVAR; ++i) fv[static_cast<std::size_t>(i - 1)] = FVAR_VALUES[static_cast<std::size_t>(i)];
  if (atoms_pre_read)
    CURRENT_ATOM_LIST = file_atoms;
  else
    BRTL_IO_Formats::Read_SHX_Atoms(lines, std::max(idx, 1), last, std::max(fvar_defined, 1), fv, species, CURRENT_CELL,
                                    CURRENT_ATOM_LIST);
  const int na = CURRENT_ATOM_LIST.Atom_Count;
  if (na == 0) {
    WRITE_INFO("");
    WRITE_INFO("  No atomic coordinates in the .INS file !");
    WRITE_INFO("");
    release_atom_list();
    return;
  }
  if (na > MAX_ATOMS) {
    WRITE_INFO("");
    WRITE_INFO(format_line("(A,I4,A)", {"  Number of atoms is greater than ATOM array dimension (max=", MAX_ATOMS,
                                        "). Program will be stopped !"}));
    WRITE_INFO("");
    brtl::stop(1);
  }
  // Every atom's values are checked before any is taken.
  for (int i = 1; i <= na; ++i) {
    const auto& a = CURRENT_ATOM_LIST.Atoms[static_cast<std::size_t>(i - 1)];
    std::string fault = label_too_long(a.Label.view());
    if (!fault.empty()) fault = "its label " + fault;
    if (fault.empty()) fault = shelx_occupancy_fault(a.Occ, std::max(FVAR_COUNT, 1));
    if (fault.empty()) fault = atom_values_fault(a.Coords, a.Occ, a.Uequiv, a.Aniso);
    if (!fault.empty()) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + name + ", line " + std::to_string(line_of_key(lines, brtl::upper(a.Label.tstr()))) + ": atom " +
                 a.Label.tstr() + ": " + fault + "; the atoms are not read !!");
      WRITE_INFO("");
      release_atom_list();
      FILE_READ_OK = false;
      return;
    }
  }
  // The file's atoms replace those held, with none of their values (the
  // file's SFAC and UNIT are already read).
  start_atom_list(true);
  ATOM_COUNT = na;
  WRITE_INFO("");
  THERM_UIJ = true;
  THERM_BIJ = THERM_BETA = false;
  say(format_line("(15X,5A10,A6,7A10)", {"x", "y", "z", "Occ", "Ueq", "Mult", "Occ(%)", "U11", "U22", "U33", "U12",
                                         "U13", "U23"}));
  say("");
  for (int i = 1; i <= na; ++i) {
    const auto& a = CURRENT_ATOM_LIST.Atoms[static_cast<std::size_t>(i - 1)];
    const std::size_t k = static_cast<std::size_t>(i);
    ATOM_LABEL[k] = a.Label.view();
    ATOM_SYMBOL[k] = a.Chem_Symbol.view();
    ATOM_COORD[k] = a.Coords;
    ATOM_COORD_ESD[k] = a.Coords_Std;
    ATOM_MULT[k] = a.Site_Mult;
    ATOM_OCC[k] = a.Occ;
    set_atom_u_iso(i, a.Uequiv);
    ATOM_ADP_TYPE[k] = a.Thermal_Kind.view();
    ATOM_ADP[k] = a.Aniso;
    if (ATOM_ADP_TYPE[k] != "isotr") ALL_ISOTROPIC = false;
    if (group_has_operators()) {
      ATOM_MULT[k] = site_multiplicity(ATOM_COORD[k]);
      if (ATOM_MULT[k] > 0) {
        const double ratio = static_cast<double>(SPG.Multiplicity) / ATOM_MULT[k];
        ATOM_OCC_PERC[k] = static_cast<float>(ratio * ATOM_OCC[k]);
        // A sof written as a number (10 + p, or p) is full where it lies
        // within the rounding of its digits of a full site, as in a PCR file.
        const int at = line_of_key(lines, brtl::upper(a.Label.tstr()));
        const std::string_view sof = at > 0 ? word_of(lines[static_cast<std::size_t>(at - 1)], 6) : std::string_view();
        double written = -1.0;
        if (!sof.empty() && brtl::fmt::read_list(sof, {written}) == brtl::fmt::read_ok && written >= 0.0 && written < 20.0)
          ATOM_OCC_PERC[k] = static_cast<float>(
              full_within_slack(ratio * ATOM_OCC[k], occupancy_slack(ratio, written_rounding(sof))));
      }
    }
    const auto& u = ATOM_ADP[k];
    // A value that fills or overflows its field keeps a blank before it.
    say(format_line("(2X,I3,2(1X,A4),A,I6,A)",
                    {i, ATOM_LABEL[k].view().substr(0, 4), ATOM_SYMBOL[k].view(),
                     listing_fs({ATOM_COORD[k][0], ATOM_COORD[k][1], ATOM_COORD[k][2], ATOM_OCC[k], ATOM_UISO[k]}, 10, 5),
                     ATOM_MULT[k],
                     listing_fs({ATOM_OCC_PERC[k], u[0], u[1], u[2], u[3], u[4], u[5]}, 10, 5)}));
  }
  GET_UEQ_C_MIN_MAX(echo);
  if (no_out)
    make_labels_unique();
  else
    release_atom_list();

  // The content of the file becomes the species of the job.
  SPECIES_COUNT = SHELX_SFAC_COUNT;
  for (int i = 1; i <= SPECIES_COUNT; ++i) {
    SFAC_TYPES[static_cast<std::size_t>(i)] = SHELX_SFAC_TYPES[static_cast<std::size_t>(i)].view();
    SFAC_UNITS[static_cast<std::size_t>(i)] = SHELX_SFAC_UNITS[static_cast<std::size_t>(i)];
  }
  Z_UNIT = SHELX_Z;
  Z_UNIT_REAL = static_cast<float>(SHELX_Z);
  ATOMIC_IDENTIFICATION("");
  if (!SPECIES_IDENTIFIED) return;
  GET_CONTENT();
  // A file loaded silently gives its weight, density and size quietly.
  const bool details = SHOW_DETAILS;
  if (no_out) SHOW_DETAILS = false;
  MOLECULAR_WEIGHT();
  DENSITY_CALCULATION();
  CONT_KNOWN = true;
  scan_size_hklf(name);
  SHOW_DETAILS = details;
}

}  // namespace tessor
