#include "BRTL_IO_Formats_shelx.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_String_Utilities_keys.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
namespace SU = BRTL_String_Utilities;
using brtl::Mat3i;
using brtl::Vec3f;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

constexpr float eight_pi2 = 78.95683f;

void put_text(std::string& out, std::string_view v) {
  if (out.empty()) out = std::string(v);
  else brtl::assign(out, v);
}

// The text of a SHELX line that can hold an instruction: everything before
// a "!" (the rest is a comment).
std::string_view uncommented(std::string_view l) {
  const std::size_t bang = l.find('!');
  return bang == std::string_view::npos ? l : l.substr(0, bang);
}

// The first line of first..last whose first word is the instruction `key`
// (any case) and the rest of that line before any comment; 0 when there is
// none.  An instruction is the first word of its line only: a name inside a
// comment, a REM line or another instruction's values is no instruction.
int find_instruction(std::span<const std::string> lines, int first, int last, std::string_view key,
                     std::string& rest) {
  last = std::min<int>(last, static_cast<int>(lines.size()));
  for (int i = std::max(first, 1); i <= last; ++i) {
    const std::string_view l = uncommented(lines[static_cast<std::size_t>(i - 1)]);
    const std::size_t b = l.find_first_not_of(" \t");
    if (b == std::string_view::npos) continue;
    std::size_t e = l.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = l.size();
    if (brtl::lower(l.substr(b, e - b)) != key) continue;
    // A tab separates the words as a blank does ("SFAC<tab>C H" names C,
    // not a symbol "<tab>C").
    std::string r(l.substr(e));
    std::replace(r.begin(), r.end(), '\t', ' ');
    rest = std::string(brtl::trim(r));
    return i;
  }
  return 0;
}

// The numbers after an instruction: count, values (30 at most); n is -1
// when a word of the values does not read as a number, and `line` the
// number of the instruction's line (0: not found).
struct Numbers {
  std::array<float, 30> v{};
  std::array<int, 30> iv{};
  int n = 0;
  int line = 0;
  bool found = false;
};

Numbers key_numbers(std::span<const std::string> lines, int& first, int last, std::string_view key) {
  Numbers r;
  std::string rest;
  r.line = find_instruction(lines, first, last, key, rest);
  if (r.line == 0) return r;
  r.found = true;
  first = r.line;
  SU::GETNUM(brtl::lower(rest), r.v, r.iv, r.n);
  if (BRTL_String_Utilities::err_string) r.n = -1;
  SU::init_err_string();
  return r;
}

// The rest of an instruction line (blank when not found).
bool key_text(std::span<const std::string> lines, int& first, int last, std::string_view key, std::string& rest) {
  rest.clear();
  const int f = find_instruction(lines, first, last, key, rest);
  if (f > 0) first = f;
  return f > 0;
}

bool plain_number(std::string_view w, float& v, bool* beyond = nullptr) {
  std::array<float, 2> a{};
  std::array<int, 2> b{};
  int n = 0;
  SU::GETNUM(w, a, b, n);
  const bool ok = !BRTL_String_Utilities::err_string && n == 1;
  // A number no float holds (1e39) or a spelled infinity or NaN: a value
  // meant as a number that cannot be one.
  if (beyond) {
    std::string u = brtl::upper(w);
    if (!u.empty() && (u[0] == '-' || u[0] == '+')) u.erase(0, 1);
    *beyond = !ok && ((BRTL_String_Utilities::err_string &&
                       BRTL_String_Utilities::err_string_mess.trimmed() == "Limits of digit variable exceeded in GETNUM") ||
                      u == "NAN" || u == "INF" || u == "INFINITY");
  }
  SU::init_err_string();
  if (ok) v = a[0];
  return ok;
}

// The words of a text (blank separated).
std::vector<std::string> words(std::string_view t) {
  std::vector<std::string> w;
  std::size_t p = 0;
  while (p < t.size()) {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
    if (p >= t.size()) break;
    std::size_t e = p;
    while (e < t.size() && t[e] != ' ' && t[e] != '\t') ++e;
    w.emplace_back(t.substr(p, e - p));
    p = e;
  }
  return w;
}

// The rest of an instruction found at line `at` joined with the lines that
// continue it: a line ending in "=" goes on on the next line (its text
// before any comment).  `at` is left at the instruction's last line.
std::string continued(std::span<const std::string> lines, int& at, int last, std::string rest) {
  last = std::min<int>(last, static_cast<int>(lines.size()));
  while (!rest.empty() && rest.back() == '=' && at < last) {
    rest.pop_back();
    ++at;
    std::string next(uncommented(lines[static_cast<std::size_t>(at - 1)]));
    std::replace(next.begin(), next.end(), '\t', ' ');
    rest = std::string(brtl::trim(rest + " " + next));
  }
  if (!rest.empty() && rest.back() == '=') rest.pop_back();
  return rest;
}

// Species names of every SFAC line of first..last: the words that are not
// numbers (long form: the name, then its coefficients).
std::vector<std::string> sfac_names(std::span<const std::string> lines, int& first, int last, bool& found) {
  std::vector<std::string> names;
  found = false;
  int f = first;
  std::string rest;
  while (key_text(lines, f, last, "sfac", rest)) {
    if (!found) first = f;
    found = true;
    rest = continued(lines, f, last, rest);
    std::vector<std::string> w(std::max<std::size_t>(32, words(rest).size()));
    int nd = 0;
    SU::getword(rest, w, nd);
    SU::init_err_string();
    nd = std::min<int>(nd, static_cast<int>(w.size()));
    for (int i = 0; i < nd; ++i) {
      float x = 0;
      const std::string& name = w[static_cast<std::size_t>(i)];
      if (plain_number(name, x)) continue;
      // A NUL, a control character or a byte beyond ASCII in a symbol is
      // a damaged line, not an element to look up ("C<NUL>" was told as an
      // incorrect symbol that looked like C).
      if (std::any_of(name.begin(), name.end(), [](char c) { return c < '!' || c > '~'; })) {
        fail(" => " + detail::where(f) + ", SFAC: the symbol '" + brtl::bounds::shown_word(name) +
             "' holds a character that is no printable ASCII");
        return names;
      }
      names.push_back(name);
    }
    ++f;
    if (f > last) break;
  }
  return names;
}

// SHELXL instructions: a line whose first word is one of these is never an
// atom.
bool is_instruction(std::string_view w) {
  static constexpr std::array<std::string_view, 88> ins{
      "TITL", "CELL", "ZERR", "LATT", "SYMM", "SFAC", "DISP", "UNIT", "LAUE", "REM",  "MORE", "TIME", "END",
      "HKLF", "OMIT", "SHEL", "BASF", "TWIN", "EXTI", "SWAT", "HOPE", "MERG", "SPEC", "RESI", "MOVE", "ANIS",
      "AFIX", "HFIX", "FRAG", "FEND", "EXYZ", "EADP", "EQIV", "CONN", "PART", "BIND", "FREE", "DFIX", "DANG",
      "BUMP", "SAME", "SADI", "CHIV", "FLAT", "DELU", "SIMU", "DEFS", "ISOR", "NCSY", "SUMP", "L.S.", "CGLS",
      "BLOC", "DAMP", "STIR", "WGHT", "FVAR", "BOND", "CONF", "MPLA", "RTAB", "HTAB", "LIST", "ACTA", "SIZE",
      "TEMP", "WPDB", "FMAP", "GRID", "PLAN", "MOLE", "RIGU", "XNPD", "ABIN", "ANSC", "ANSR", "NEUT", "PRIG",
      "SHEL", "STIR", "TWST", "WIGL", "BEDE", "LONE", "FLAP", "PATT", "TREF", "ESEL"};
  std::string u = brtl::upper(w.substr(0, std::min<std::size_t>(4, w.size())));
  for (auto s : ins)
    if (u == s) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Item readers.

void Read_SHX_Titl(std::span<const std::string> lines, int& first, int last, std::string& title) {
  put_text(title, "");
  std::string rest;
  if (key_text(lines, first, last, "titl", rest)) put_text(title, rest);
}

namespace {

// Read_SHX_Cell; false (and the error set) when a CELL line is there but
// its values do not read as a wavelength and six cell parameters.
bool read_cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
               std::array<float, 6>* cell_std, float* wave, int* z) {
  cell.fill(0.0f);
  if (cell_std) cell_std->fill(0.0f);
  if (wave) *wave = 0.0f;
  if (z) *z = 0;
  Numbers c = key_numbers(lines, first, last, "cell");
  bool ok = true;
  if (c.n == 7) {
    if (wave) *wave = c.v[0];
    for (std::size_t k = 0; k < 6; ++k) cell[k] = c.v[k + 1];
    // The wavelength and the cell of the line, in the one check of each.
    if (const std::string f = brtl::bounds::wavelength_fault(c.v[0]); !f.empty()) {
      fail(" => " + detail::where(c.line) + ", CELL: " + f);
      ok = false;
    } else if (const std::string g = detail::cell_refusal(cell, {"CELL", "CELL", "CELL", "CELL", "CELL", "CELL"},
                                                            {c.line, c.line, c.line, c.line, c.line, c.line});
               !g.empty()) {
      fail(g);
      ok = false;
    }
  } else if (c.found) {
    // A number spoilt by a character pasted into it is named with its place.
    const std::string text(brtl::trim(lines[static_cast<std::size_t>(c.line - 1)]));
    const std::string pasted = brtl::bounds::pasted_in_number(text.substr(std::min<std::size_t>(4, text.size())));
    fail(" => The CELL line " + std::to_string(c.line) + " does not read as a wavelength and six cell parameters: " +
         text + (pasted.empty() ? "" : " (" + detail::where(c.line) + ": " + pasted + ")"));
    ok = false;
  }
  Numbers e = key_numbers(lines, first, last, "zerr");
  if (e.n == 7) {
    if (z) *z = e.iv[0];
    if (cell_std)
      for (std::size_t k = 0; k < 6; ++k) (*cell_std)[k] = e.v[k + 1];
  }
  return ok;
}

}  // namespace

void Read_SHX_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std, float* wave, int* z) {
  read_cell(lines, first, last, cell, cell_std, wave, z);
}

void Read_SHX_Latt(std::span<const std::string> lines, int& first, int last, int& latt) {
  latt = 1;
  Numbers n = key_numbers(lines, first, last, "latt");
  if (n.n == 1) latt = n.iv[0];
}

void Read_SHX_Symm(std::span<const std::string> lines, int& first, int last, int& n_op, std::span<std::string> ops) {
  n_op = 0;
  for (auto& o : ops) put_text(o, "");
  std::string rest;
  int f = first;
  while (f <= last && key_text(lines, f, last, "symm", rest)) {
    if (n_op < static_cast<int>(ops.size())) put_text(ops[static_cast<std::size_t>(n_op)], rest.substr(0, 80));
    ++n_op;
    ++f;
    first = f;
  }
}


namespace {
// The numbers of every instruction `key` from line `first` to `last`, each
// continued over its "=" lines, in the order of the file (a word that is no
// number ends its line's numbers); `first` becomes the line of the first
// such instruction, where there is one.
std::vector<float> numbers_of_every(std::span<const std::string> lines, int& first, int last, const char* key) {
  std::vector<float> all;
  std::string rest;
  bool found = false;
  for (int f = first; f <= last && key_text(lines, f, last, key, rest); ++f) {
    if (!found) first = f;
    found = true;
    rest = continued(lines, f, last, rest);
    const std::size_t nw = words(rest).size();
    std::vector<float> v(nw + 1, 0.0f);
    std::vector<int> iv(nw + 1, 0);
    int n = 0;
    SU::GETNUM(brtl::lower(rest), v, iv, n);
    if (BRTL_String_Utilities::err_string) n = 0;
    SU::init_err_string();
    all.insert(all.end(), v.begin(), v.begin() + std::clamp<int>(n, 0, static_cast<int>(nw)));
  }
  return all;
}
}  // namespace

void Read_SHX_Content(std::span<const std::string> lines, int& first, int last, int& n_sp,
                      std::span<std::string> species, std::span<float>* counts) {
  n_sp = 0;
  for (auto& s : species) put_text(s, "");
  if (counts) std::fill(counts->begin(), counts->end(), 0.0f);
  bool found = false;
  const std::vector<std::string> names = sfac_names(lines, first, last, found);
  n_sp = static_cast<int>(names.size());
  for (std::size_t i = 0; i < names.size() && i < species.size(); ++i) put_text(species[i], names[i]);
  if (!counts || !found) return;
  // The counts of the UNIT instruction, continued over its lines, and of
  // every UNIT line after it, in order: as many as the SFAC lines name.
  const std::vector<float> all = numbers_of_every(lines, first, last, "unit");
  for (std::size_t i = 0; i < all.size() && i < counts->size(); ++i) (*counts)[i] = all[i];
}

void Read_SHX_Fvar(std::span<const std::string> lines, int& first, int last, int& n_fvar, std::span<float> fvar) {
  n_fvar = 1;
  std::fill(fvar.begin(), fvar.end(), 1.0f);
  // Every FVAR instruction, each continued over its "=" lines, in order
  // (past seven free variables a refinement writes a second FVAR line).
  const std::vector<float> all = numbers_of_every(lines, first, last, "fvar");
  if (all.empty()) return;
  n_fvar = static_cast<int>(all.size());
  for (std::size_t i = 0; i < fvar.size(); ++i) fvar[i] = i < all.size() ? all[i] : 0.0f;
}

// ---------------------------------------------------------------------------
// Atoms.

namespace {

// Why an atom line whose number fields do not all read is an atom's line
// spoilt by what was pasted into it, "" when it is a line of another form:
// a line of numbers but for a pasted character (the words of `numbers`,
// the line after its label), or the fields 1 to `need` numbers but for one
// that is a lone letter l, O or o, a one or a zero typed as a letter (its
// index in `at_word`, 0 for a reason of the whole line).
std::string spoilt_atom_line(const std::vector<std::string>& w, std::size_t need, std::string_view numbers,
                             std::size_t& at_word) {
  at_word = 0;
  if (std::string why = brtl::bounds::pasted_in_number_line(numbers); !why.empty()) return why;
  std::size_t letter = 0;
  for (std::size_t k = 1; k < need && k < w.size(); ++k) {
    float x = 0.0f;
    if (plain_number(w[k], x)) continue;
    if (letter != 0 || (w[k] != "l" && w[k] != "O" && w[k] != "o")) return {};
    letter = k;
  }
  if (letter == 0) return {};
  at_word = letter;
  return w[letter] == "l" ? "a letter l for a one in the number 'l'"
                          : "a letter " + w[letter] + " for a zero in the number '" + w[letter] + "'";
}

}  // namespace

void Read_SHX_Atoms(std::span<const std::string> lines, int first, int last, int n_fvar, std::span<const float> fvar,
                    std::span<const std::string> species, const CM::CRYSTAL_CELL_TYPE& cell, ATOM_LIST_TYPE& atoms) {
  atoms = ATOM_LIST_TYPE{};
  first = std::max(first, 1);
  last = std::min<int>(last, static_cast<int>(lines.size()));
  std::vector<ATOM_TYPE> work;
  std::vector<double> sofs;  // each atom's sof as read, beside it
  struct AtomLines {
    int sof, u, first;  // the lines of its sof, of its first U and of the atom
  };
  std::vector<AtomLines> atom_lines;
  for (int i = first; i <= last; ++i) {
    // The logical line: "=" at the end continues it on the next line.
    auto content = [&](int k) {
      return std::string(brtl::trim_right(uncommented(lines[static_cast<std::size_t>(k - 1)])));
    };
    // Its parts, each with its line in the file: a fault of a word is told
    // with the line that holds it, a fault of the atom with its first line.
    const int from = i;
    std::vector<std::pair<std::string, int>> parts{{content(i), i}};
    while (!parts.back().first.empty() && parts.back().first.back() == '=' && i < last) {
      parts.back().first.pop_back();
      ++i;
      parts.emplace_back(content(i), i);
    }
    if (!parts.back().first.empty() && parts.back().first.back() == '=') parts.back().first.pop_back();
    std::string text;
    std::vector<int> word_line;
    for (const auto& [part, at] : parts) {
      if (&part != &parts.front().first) text += ' ';
      text += part;
      word_line.insert(word_line.end(), words(part).size(), at);
    }
    const auto line_of = [&](std::size_t k) { return k < word_line.size() ? word_line[k] : from; };
    // The line of a reason of the whole line: the first part that holds a
    // number spoilt (the part of the first line after the label).
    const auto spoilt_line = [&]() {
      for (const auto& [part, at] : parts) {
        const std::string_view numbers = &part == &parts.front().first && !words(part).empty()
                                             ? std::string_view(part).substr(part.find(words(part)[0]) + words(part)[0].size())
                                             : std::string_view(part);
        if (!brtl::bounds::pasted_in_number(numbers).empty()) return at;
      }
      return from;
    };
    const std::vector<std::string> w = words(text);
    if (w.empty()) continue;
    if (brtl::upper(w[0]) == "END") break;
    if (is_instruction(w[0]) || w[0][0] == '!') continue;
    const std::size_t nw = w.size();
    if (nw < 5 || nw > 12 || nw == 9 || nw == 10 || nw == 11) {
      // A line of an atom's numbers but for a character pasted beside one
      // ("-0.00685 Å", an extra word) is an atom spoilt, not a line of
      // another form: it was passed over, the atom lost without a word.
      const std::string why = brtl::bounds::pasted_in_number_line(text.substr(text.find(w[0]) + w[0].size()));
      if (!why.empty()) {
        fail(" => " + detail::where(spoilt_line()) + ", atom " + w[0] + ": " + why);
        return;
      }
      continue;
    }
    std::vector<float> v(nw, 0.0f);
    bool numeric = true;
    const std::size_t need = nw == 12 ? 12 : std::min<std::size_t>(nw, 7);
    for (std::size_t k = 1; k < need && numeric; ++k) {
      bool beyond = false;
      numeric = plain_number(w[k], v[k], &beyond);
      // A word meant as a number that no float holds (nan, inf, 1e39) is a
      // fault of the line, whichever item it is: the atom is not dropped.
      if (beyond) {
        fail(" => " + detail::where(line_of(k)) + ", atom " + w[0] + ": " + w[k].substr(0, 30) + " is not a finite number");
        return;
      }
      // So is a number with a word glued to it ("0.167x", "0,167") or a
      // character pasted into it ("−0.167", "O.5"): the line is an atom's
      // whose value is spoilt, not one of another form.
      if (!numeric && brtl::bounds::spoilt_number(w[k])) {
        fail(" => " + detail::where(line_of(k)) + ", atom " + w[0] + ": " + brtl::bounds::no_number(w[k].substr(0, 30)));
        return;
      }
    }
    if (!numeric) {
      // A line of an atom's numbers but for a unit pasted after one
      // ("0.22193 Å") or a letter standing alone for a digit ("l" for the
      // scattering factor 1) is an atom spoilt too: it was passed over as
      // a line of another form, the atom lost without a word.
      std::size_t at_word = 0;
      const std::string why = spoilt_atom_line(w, need, text.substr(text.find(w[0]) + w[0].size()), at_word);
      if (!why.empty()) {
        fail(" => " + detail::where(at_word > 0 ? line_of(at_word) : spoilt_line()) + ", atom " + w[0] + ": " + why);
        return;
      }
      continue;
    }
    // The coordinates, occupancy and displacements within the bounds of
    // their meaning (with the codes of fixed values and free variables).
    for (std::size_t k = 2; k < need; ++k) {
      const double x = v[k];
      const char* what = k < 5 ? "coordinate" : k == 5 ? "occupancy" : "displacement U";
      const double bound = k < 5 ? brtl::bounds::max_coordinate : detail::max_shelx_code;
      if (!brtl::bounds::within(x, -bound, bound)) {
        fail(" => " + detail::where(line_of(k)) + ", atom " + w[0] + ": " + what + " " + brtl::short_number(x) + " beyond +-" +
             brtl::short_number(bound));
        return;
      }
    }
    ATOM_TYPE a;
    a.Label = w[0];
    bool whole = false;
    const int sf = brtl::int_trunc(v[1], &whole);
    if (!whole || sf < 1 || sf > static_cast<int>(species.size()) || brtl::len_trim(species[static_cast<std::size_t>(sf - 1)]) == 0) {
      fail(" Read_SHX_Atoms: atom " + w[0] + " has the scattering-factor number " + w[1] + "; the SFAC lines hold " +
           std::to_string(std::count_if(species.begin(), species.end(),
                                        [](const std::string& s) { return brtl::len_trim(s) > 0; })) +
           " species");
      return;
    }
    const std::string_view sp = brtl::trim(species[static_cast<std::size_t>(sf - 1)]);
    std::string chem;
    chem += brtl::upper_ascii(sp[0]);
    if (sp.size() > 1) chem += brtl::lower_ascii(sp[1]);
    a.Chem_Symbol = chem;
    a.Scat_Symbol = sp.substr(0, std::min<std::size_t>(4, sp.size()));
    a.Coords = {v[2], v[3], v[4]};
    if (nw >= 6) a.Occ = v[5];
    // The sof decoded from its word in double: 10 + p in a float keeps p
    // to some 1e-6 only, and a site of high symmetry (p = m / M) needs more.
    double sof_read = a.Occ;
    if (nw >= 6 && (brtl::fmt::read_list(w[5], {sof_read}) != brtl::fmt::read_ok || !(std::fabs(sof_read - a.Occ) < 1.0e-3)))
      sof_read = a.Occ;
    sofs.push_back(sof_read);
    atom_lines.push_back({line_of(5), line_of(6), from});
    if (nw == 7 || nw == 8) {
      a.Uequiv = v[6];
      a.Thermal_Kind = "isotr";
    } else if (nw == 12) {
      // SHELX order U11 U22 U33 U23 U13 U12.
      a.Aniso = {v[6], v[7], v[8], v[11], v[10], v[9]};
      a.Thermal_Kind = "aniso";
    }
    a.Aniso_Kind = "u_ij";
    work.push_back(std::move(a));
  }

  // Decoding of fixed values, free variables and riding atoms.  The free
  // variables kept are fvar's (the reader's bound), n_fvar those the file
  // defines: a code of one past the bound, or of one not defined, is
  // refused with its line (its code taken as a value would be an
  // occupancy of 81 or a U of 31 A^2).
  const int bound = static_cast<int>(fvar.size());
  const int nfv = std::max(n_fvar, 1);
  const auto plural = [](int n) { return std::to_string(n) + (n == 1 ? " free variable" : " free variables"); };
  // The value of a coded number v: 10 + x is x fixed; 10m + p (m from 2,
  // |v| above 20) is p times free variable m, -(10m + p) p times
  // (1 - fv(m)); any other v is itself.  False, with the reason, for a
  // free variable past the bound or not defined.
  const auto decode = [&](double v, double& value, const std::string& what, std::string& why) {
    value = v;
    if (std::fabs(v) <= 20.0) return true;
    const int m = brtl::int_trunc(std::fabs(v) / 10.0);  // |v| is bounded when read
    const double p = std::fabs(v) - 10.0 * m;
    if (m > nfv) {
      why = what + " " + brtl::short_number(v) + " refers to free variable " + std::to_string(m) +
            ", which the file does not define (" + plural(nfv) + ")";
      return false;
    }
    if (m > bound) {
      why = what + " " + brtl::short_number(v) + " refers to free variable " + std::to_string(m) + ", past the " +
            plural(bound) + " this reader keeps (the file defines " + std::to_string(nfv) + ")";
      return false;
    }
    const double fv = fvar[static_cast<std::size_t>(m - 1)];
    value = v > 0.0 ? p * fv : p * (1.0 - fv);
    return true;
  };
  const auto refused = [&](int line, const ATOM_TYPE& a, const std::string& why) {
    fail(" => " + detail::where(line) + ", atom " + a.Label.tstr() + ": " + why);
  };
  for (std::size_t i = 0; i < work.size(); ++i) {
    ATOM_TYPE& a = work[i];
    for (auto& x : a.Coords)
      if (x >= 10.0f) x -= 10.0f;
      else if (x <= -10.0f) x += 10.0f;
    const float o = a.Occ;
    std::string why;
    // 10 + p is the value p fixed, 10 itself an occupancy of 0 fixed.
    if (o >= 10.0f && o < 20.0f) {
      a.Occ = static_cast<float>(std::clamp(sofs[i] - 10.0, 0.0, 10.0));
    } else {
      double value = 0;
      if (!decode(o, value, "the occupancy", why)) return refused(atom_lines[i].sof, a, why);
      a.Occ = static_cast<float>(value);
    }
    // Each displacement by the occupancy's rule (10.05 a U of 0.05 fixed,
    // 31.0 tied to free variable 3; -10.01 a U_ij of -0.01 fixed; 20.0 the
    // U of 10 fixed, the bound, as the writers write it); a negative Uiso
    // of -0.5 to -5 is a riding atom's, below.
    const auto displacement = [&](float& u) {
      double value = u;
      if (u >= 10.0f && u <= 20.0f) value = u - 10.0;
      else if (u <= -10.0f && u >= -20.0f) value = u + 10.0;
      else if (!decode(u, value, "the displacement", why)) return false;
      if (!brtl::bounds::within(value, -brtl::bounds::max_u_iso, brtl::bounds::max_u_iso)) {
        why = "the displacement " + brtl::short_number(u) + " is a U of " + brtl::short_number(value) +
              " A^2, beyond +-" + brtl::short_number(brtl::bounds::max_u_iso);
        return false;
      }
      u = static_cast<float>(value);
      return true;
    };
    if (a.Thermal_Kind == "aniso") {
      for (float& u : a.Aniso)
        if (!displacement(u)) return refused(atom_lines[i].u, a, why);
    } else if (a.Thermal_Kind == "isotr" && !displacement(a.Uequiv)) {
      return refused(atom_lines[i].u, a, why);
    }
    if (a.Thermal_Kind == "aniso") {
      a.Uequiv = CM::u_equiv(cell, a.Aniso);
      a.Biso = eight_pi2 * a.Uequiv;
    } else if (a.Uequiv < 0.0f) {
      const float f = -a.Uequiv;
      if (f >= 0.5f && f <= 5.0f && i > 0) {
        for (std::size_t k = i; k-- > 0;) {
          if (work[k].Chem_Symbol == "H") continue;
          const float ueq = work[k].Thermal_Kind == "aniso" ? CM::u_equiv(cell, work[k].Aniso) : work[k].Uequiv;
          a.Uequiv = f * ueq;
          a.Biso = eight_pi2 * a.Uequiv;
          break;
        }
      }
    }
  }
  atoms.Atom_Count = static_cast<int>(work.size());
  atoms.Atoms = std::move(work);
}

void Read_SHX_Structure(std::span<const std::string> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell,
                        CS::SPACE_GROUP_TYPE& spg, ATOM_LIST_TYPE& atoms, std::optional<std::string_view> frame) {
  atoms = ATOM_LIST_TYPE{};
  spg = CS::SPACE_GROUP_TYPE{};
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  lines = lines.first(static_cast<std::size_t>(nlines));
  int first = 1;
  const int last = nlines;

  // The file ends at its HKLF or END instruction: one that holds neither may
  // have been cut short (a broken download, an editor's lost tail), its last
  // atoms lost.  The atoms held are read all the same.
  const bool closed = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    const std::vector<std::string> w = words(l);
    if (w.empty()) return false;
    const std::string u = brtl::upper(w[0]);
    return u == "END" || u.substr(0, 4) == "HKLF";
  });
  if (!closed && nlines > 0)
    form_notices.push_back(detail::where(nlines) +
                           ": the file ends without its HKLF or END line: it may be cut short.");

  std::array<float, 6> c{}, cs{};
  if (!read_cell(lines, first, last, c, &cs, nullptr, nullptr)) return;
  const Vec3f len{c[0], c[1], c[2]}, ang{c[3], c[4], c[5]}, sl{cs[0], cs[1], cs[2]}, sa{cs[3], cs[4], cs[5]};
  CM::set_crystal_cell(len, ang, cell, frame.value_or("A"), &sl, &sa);

  int latt = 1;
  Read_SHX_Latt(lines, first, last, latt);
  int nsym = 0;
  std::vector<std::string> ops(max_shx_operators + 1, std::string(60, ' '));
  Read_SHX_Symm(lines, first, last, nsym, ops);
  std::vector<std::string> gen(ops.begin(), ops.begin() + std::min(nsym, max_shx_operators + 1));
  if (latt > 0) gen.push_back("-X,-Y,-Z");
  static const std::array<std::vector<std::string>, 8> centring{
      std::vector<std::string>{},
      {},
      {"X+1/2,Y+1/2,Z+1/2"},
      {"X+2/3,Y+1/3,Z+1/3", "X+1/3,Y+2/3,Z+2/3"},
      {"X,Y+1/2,Z+1/2", "X+1/2,Y,Z+1/2", "X+1/2,Y+1/2,Z"},
      {"X,Y+1/2,Z+1/2"},
      {"X+1/2,Y,Z+1/2"},
      {"X+1/2,Y+1/2,Z"}};
  const int al = std::abs(latt);
  if (al >= 1 && al <= 7) gen.insert(gen.end(), centring[static_cast<std::size_t>(al)].begin(), centring[static_cast<std::size_t>(al)].end());
  if (static_cast<int>(gen.size()) > max_shx_operators) {
    fail(" => Too many symmetry operators: at most " + std::to_string(max_shx_operators));
    return;
  }
  for (auto& g : gen) g = brtl::pad(g, 60);
  if (gen.empty()) CS::Set_SpaceGroup("P 1", spg);
  else CS::Set_SpaceGroup(" ", spg, std::span<const std::string>(gen), static_cast<int>(gen.size()), "gen");

  bool found = false;
  const std::vector<std::string> names = sfac_names(lines, first, last, found);
  if (err_form) return;
  if (static_cast<int>(names.size()) > max_shx_species) {
    fail(" => Too many SFAC species: at most " + std::to_string(max_shx_species));
    return;
  }
  std::vector<std::string> species(max_shx_species, std::string(2, ' '));
  for (std::size_t i = 0; i < names.size(); ++i) brtl::assign(species[i], names[i]);

  int nfv = 1;
  std::array<float, max_shx_fvar> fv{};
  int f = first;
  Read_SHX_Fvar(lines, f, last, nfv, fv);
  if (f == first) f = 1;  // no FVAR: instruction lines are never atoms
  Read_SHX_Atoms(lines, f, last, nfv, fv, species, cell, atoms);
  if (err_form) return;
  for (auto& a : atoms.Atoms) {
    a.Site_Mult = CS::get_multip_pos_crys(a.Coords, spg);
    if (a.Thermal_Kind == "aniso") {
      a.Uequiv = CM::u_equiv(cell, a.Aniso);
      a.Biso = eight_pi2 * a.Uequiv;
      a.Aniso = CM::convert_u_betas(a.Aniso, cell);
      a.Aniso_Kind = "beta";
    } else {
      a.Biso = eight_pi2 * a.Uequiv;
    }
  }
}

// ---------------------------------------------------------------------------
// Writer.

namespace {

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A name a SHELX atom line holds: one to four letters, digits or "'",
// beginning with a letter, and no instruction.
bool is_shelx_name(std::string_view n) {
  if (n.empty() || n.size() > 4 || !ascii_letter(n[0])) return false;
  for (char c : n)
    if (!ascii_letter(c) && !ascii_digit(c) && c != '\'') return false;
  return !is_instruction(n);
}

// The element of an atom for its new name: the first letters (two at most)
// of its type, else of its label, else X.
std::string element_of(std::string_view type, std::string_view label) {
  for (std::string_view t : {brtl::trim(type), brtl::trim(label)}) {
    std::string e;
    for (char c : t) {
      if (!ascii_letter(c) || e.size() == 2) break;
      e += e.empty() ? brtl::upper_ascii(c) : brtl::lower_ascii(c);
    }
    if (!e.empty()) return e;
  }
  return "X";
}

// The k-th name offered to an atom of element e (k from 0), blank past the
// last.  The element's symbol stays at the head while four characters
// allow it: for an element of two letters, e and 1 to 99, then e, a letter
// and a letter or digit, then e, a digit and a letter; then, for its first
// letter and after it every other letter, that letter and 1 to 999, then
// that letter, a letter and two digits.  A name that is an instruction
// ("CoNN") is passed over by the caller.
std::string offered_name(const std::string& e, int k) {
  constexpr int per_letter = 999 + 26 * 100;
  if (e.size() == 2) {
    if (k < 99) return e + std::to_string(k + 1);
    k -= 99;
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", tails = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (k < 26 * 36) return e + letters[static_cast<std::size_t>(k / 36)] + tails[static_cast<std::size_t>(k % 36)];
    k -= 26 * 36;
    if (k < 10 * 26) return e + tails[static_cast<std::size_t>(k / 26)] + letters[static_cast<std::size_t>(k % 26)];
    k -= 10 * 26;
  }
  const int which = k / per_letter, r = k % per_letter;
  if (which >= 26) return {};
  const char first = e[0];
  char l = first;
  if (which > 0) {
    // the which-th letter of A..Z but the first
    const int skip = first - 'A';
    const int idx = which - 1 < skip ? which - 1 : which;
    l = static_cast<char>('A' + idx);
  }
  if (r < 999) return std::string(1, l) + std::to_string(r + 1);
  const int t = r - 999;
  return std::string{l, static_cast<char>('A' + t / 100), static_cast<char>('0' + t / 10 % 10),
                     static_cast<char>('0' + t % 10)};
}

}  // namespace

std::vector<std::string> shelx_atom_names(std::span<const std::string> labels, std::span<const std::string> types) {
  const std::size_t n = labels.size();
  std::vector<std::string> names(n);
  std::vector<char> named(n, 0);
  std::map<std::string, int> held;  // each label, in upper case, and the count of atoms that hold it
  std::map<std::string, int> cuts;  // the cuts of the long labels, in upper case, and their count
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view l = brtl::trim(labels[i]);
    ++held[brtl::upper(l)];
    if (l.size() > 4) ++cuts[brtl::upper(l.substr(0, 4))];
  }
  std::set<std::string> taken;  // the names given, in upper case
  // A label that is a name and that no other atom holds is kept.
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view l = brtl::trim(labels[i]);
    const std::string key = brtl::upper(l);
    if (is_shelx_name(l) && held[key] == 1) {
      names[i] = std::string(l);
      named[i] = 1;
      taken.insert(key);
    }
  }
  // A cut that no other atom's label or cut meets, and that is a name, is kept.
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view l = brtl::trim(labels[i]);
    if (named[i] || l.size() <= 4) continue;
    const std::string cut(l.substr(0, 4));
    const std::string key = brtl::upper(cut);
    if (is_shelx_name(cut) && cuts[key] == 1 && !held.count(key) && !taken.count(key)) {
      names[i] = cut;
      named[i] = 1;
      taken.insert(key);
    }
  }
  std::map<std::string, int> next;  // the next name offered to each element
  for (std::size_t i = 0; i < n; ++i) {
    if (named[i]) continue;
    const std::string e = element_of(i < types.size() ? std::string_view(types[i]) : std::string_view(), labels[i]);
    int& k = next[e];
    for (std::string c = offered_name(e, k); ; c = offered_name(e, ++k)) {
      if (c.empty()) {
        // (beyond the 93,000 names of an element: the cut, as before)
        names[i] = std::string(brtl::trim(labels[i]).substr(0, 4));
        break;
      }
      if (is_shelx_name(c) && taken.insert(brtl::upper(c)).second) {
        names[i] = c;
        ++k;
        break;
      }
    }
  }
  return names;
}

void Write_SHX_Template(std::string_view filename, int code, std::string_view title, float lambda, int z,
                        const CM::CRYSTAL_CELL_TYPE& cell, const CS::SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms) {
  namespace U = brtl::units;
  const std::string name(brtl::trim_right(filename));
  int lun = U::unit_of(name);
  if (lun > 0) U::close(lun);
  else lun = 61;
  U::OpenSpec spec{U::Status::Replace};
  U::open(lun, name, spec);
  U::write_line_with_text(lun, "TITL ", shelx_title(brtl::trim_right(title)));
  // A blank before every number, so that wide values (angles from 100
  // degrees on) never run into the field before them.
  brtl::fmt::write(lun, "(a,f8.5,3(1x,f9.4),3(1x,f7.3))",
                   {"CELL ", lambda, cell.Cell[0], cell.Cell[1], cell.Cell[2], cell.Ang[0], cell.Ang[1], cell.Ang[2]});
  brtl::fmt::write(lun, "(a,i3,a,3(1x,f8.4),3(1x,f7.3))",
                   {"ZERR ", z, "     ", cell.Cell_Std[0], cell.Cell_Std[1], cell.Cell_Std[2], cell.Ang_Std[0],
                    cell.Ang_Std[1], cell.Ang_Std[2]});
  int latt = 1;
  switch (brtl::upper_ascii(spg.Lattice_Type.view()[0])) {
    case 'P': latt = 1; break;
    case 'I': latt = 2; break;
    case 'R': latt = 3; break;
    case 'F': latt = 4; break;
    case 'A': latt = 5; break;
    case 'B': latt = 6; break;
    case 'C': latt = 7; break;
    default: latt = 1;
  }
  if (spg.Centred == 0) {
    U::write_line(lun, " ERROR: Origin not at -1 ");
    U::close(lun);
    fail(" ERROR: Origin not at -1 ");
    return;
  }
  if (spg.Centred == 1) latt = -latt;
  // Species by chemical symbol in order of first appearance, and their
  // numbers in the cell.
  std::vector<std::string> sp;
  std::vector<double> count;
  std::vector<int> index(static_cast<std::size_t>(std::max(atoms.Atom_Count, 0)), 0);
  const double m = std::max(spg.Multiplicity, 1);
  for (int i = 0; i < atoms.Atom_Count && i < static_cast<int>(atoms.Atoms.size()); ++i) {
    const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
    std::string s(brtl::trim(a.Chem_Symbol.view()));
    if (s.empty()) s = std::string(brtl::trim(a.Scat_Symbol.view()));
    auto it = std::find(sp.begin(), sp.end(), s);
    if (it == sp.end()) {
      sp.push_back(s);
      count.push_back(0.0);
      it = sp.end() - 1;
    }
    const std::size_t k = static_cast<std::size_t>(it - sp.begin());
    count[k] += static_cast<double>(a.Occ) * m;
    index[static_cast<std::size_t>(i)] = static_cast<int>(k) + 1;
  }
  if (static_cast<int>(sp.size()) > max_shx_species) {
    U::write_line(lun, " ERROR: more than 15 species ");
    U::close(lun);
    fail(" ERROR: more than 15 species ");
    return;
  }
  brtl::fmt::write(lun, "(a,i2)", {"LATT ", latt});
  for (int k = 1; k < spg.Num_Ops && k < static_cast<int>(spg.SymopSymb.size()); ++k)
    U::write_line(lun, "SYMM " + brtl::upper(spg.SymopSymb[static_cast<std::size_t>(k)].view()));
  std::string sfac = "SFAC ", unit = "UNIT ";
  for (std::size_t k = 0; k < sp.size(); ++k) {
    sfac += (k ? " " : "") + sp[k];
    const double c = count[k];
    const double r = std::round(c);
    unit += (k ? " " : "");
    if (std::fabs(c - r) < 1.0e-3) unit += std::to_string(static_cast<long long>(r));
    else unit += brtl::trim(brtl::fmt::format_line("(f0.2)", {static_cast<float>(c)}));
  }
  U::write_line(lun, sfac);
  U::write_line(lun, unit);
  switch (code) {
    case 0: U::write_line(lun, "PATT "); break;
    case 1: U::write_line(lun, "TREF "); break;
    case 2: {
      U::write_lines(lun, {"L.S. 10", "FVAR 1.0", "WGHT 0.2", "FMAP 2"});
      const int na = std::min(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size()));
      std::vector<std::string> labels, types;
      for (int i = 0; i < na; ++i) {
        labels.push_back(atoms.Atoms[static_cast<std::size_t>(i)].Label.str());
        types.push_back(atoms.Atoms[static_cast<std::size_t>(i)].Chem_Symbol.str());
      }
      const std::vector<std::string> names = shelx_atom_names(labels, types);
      for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
        brtl::fmt::write(lun, "(a4,i3,4f11.5)",
                         {brtl::pad(names[static_cast<std::size_t>(i)], 4), index[static_cast<std::size_t>(i)], a.Coords[0],
                          a.Coords[1], a.Coords[2], a.Occ + 10.0f});
      }
      break;
    }
    default: break;
  }
  U::write_line(lun, "HKLF 4");
  U::write_line(lun, "END ");
  U::flush(lun);  // complete on disk for the caller; the unit stays open
}

}  // namespace BRTL_IO_Formats
