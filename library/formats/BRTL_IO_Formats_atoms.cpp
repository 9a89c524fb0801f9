#include "BRTL_IO_Formats_atoms.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"

namespace BRTL_IO_Formats {

namespace SU = BRTL_String_Utilities;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The word of the last ATOM line read at which its numbers stopped, when
// that word is refused (below); empty otherwise.  And the value it stands
// in the place of.
std::string glued_atom_word;
std::string glued_atom_field;

// The name of number k (from 0) of an ATOM line.
std::string atom_field_name(int k) {
  static const char* const names[] = {"x", "y", "z", "B", "occupancy", "moment", "charge"};
  return k >= 0 && k < 7 ? names[k] : "number " + std::to_string(k + 1);
}

}  // namespace

namespace detail {

const std::string& atom_glued_word() { return glued_atom_word; }

}  // namespace detail

namespace detail {

float charge_from_symbol(std::string_view symbol) {
  const std::string s = brtl::pad(symbol, 5);
  float sign = 1.0f;
  std::size_t p = s.find('+');
  if (p == std::string::npos) {
    p = s.find('-');
    if (p == std::string::npos) return 0.0f;
    sign = -1.0f;
  }
  const std::size_t pos = p + 1;  // 1-based
  if (pos == 1 || pos == 5) return 0.0f;
  char d = ' ';
  if (pos == 2) d = s[2];
  else if (pos == 3) d = is_digit(s[1]) ? s[1] : s[3];
  else d = s[2];
  // A sign without a digit beside it stands for one charge ("K+", "Cl-").
  if (!is_digit(d)) return sign;
  return sign * static_cast<float>(d - '0');
}

}  // namespace detail

void Read_QBF_Atom(std::string& line, ATOM_TYPE& atom) {
  init_err_form();
  glued_atom_word.clear();
  glued_atom_field.clear();
  BRTL_Atom_TypeDef::Init_Atom_Type(atom);
  const std::size_t size = line.size();

  if (std::size_t h = line.find('#'); h != std::string::npos) {
    atom.Info = std::string_view(line).substr(h + 1);
    line.resize(h);
  }
  std::string mom;
  if (std::size_t m = line.find("Moment:"); m != std::string::npos) {
    mom = brtl::pad(std::string_view(line).substr(m + 7), 40);
    line.resize(m);
  }
  line.resize(size, ' ');

  std::string word;
  SU::cutst(line, nullptr, &word);
  if (brtl::upper(brtl::pad(word, 4)) != "ATOM") {
    fail(" Error reading the ATOM keyword");
    return;
  }
  SU::cutst(line, nullptr, &word);
  atom.Label = word;
  SU::cutst(line, nullptr, &word);
  // A species is ASCII: one holding another character is a word run into
  // the numbers after it by a pasted space ("Cl<U+2009>0.00000"), which
  // shifted every value of the line by one.
  if (std::any_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    glued_atom_word = word;
    glued_atom_field = "species";
    fail("Error reading the species of atom:" + std::string(atom.Label.trimmed()) + ": '" +
         brtl::bounds::shown_word(word) + "' holds a character that is no ASCII");
    return;
  }
  const std::string symb = brtl::pad(word, 5);

  if (!mom.empty()) {
    const char c = brtl::upper_ascii(symb[0]);
    if (c != 'M' && c != 'J') {
      fail(" Error reading the magnetic form factor of ATOM: " + atom.Label.tstr());
      return;
    }
    atom.Chem_Symbol = std::string{brtl::upper_ascii(symb[1]), brtl::lower_ascii(symb[2])};
  } else if (is_digit(symb[1]) || symb[1] == '+' || symb[1] == '-') {
    atom.Chem_Symbol = std::string{brtl::upper_ascii(symb[0]), ' '};
  } else {
    atom.Chem_Symbol = std::string{brtl::upper_ascii(symb[0]), brtl::lower_ascii(symb[1])};
  }
  atom.Scat_Symbol = std::string_view(symb).substr(0, 4);

  std::array<float, 10> v{}, s{};
  int n = 0;
  SU::getnum_std(line, v, s, n);
  // A word that is no number where the B or the occupancy stands ("nan",
  // "inf", "abc"), and anywhere a number with a word glued to it
  // ("0.34abc"), end the numbers there: the values after it would take
  // their defaults without a word.  (Among the coordinates the line fails
  // as it would without the word; the list readers end their read at it
  // all the same.)  A plain word among the coordinates leaves the atom out
  // as before; one after the occupancy, or a keyword ("moment:" in another
  // case than the keyword's), ends the numbers as a comment does.
  if (SU::err_string && n < static_cast<int>(v.size())) {  // (not the "too many numbers" of an eleventh)
    const std::string w = detail::word_after(line, n);
    const bool in_b_or_occupancy = (n == 3 || n == 4) && !w.empty() && w.back() != ':';
    // A number but for a character pasted into it ("−0.23", "O.5") is a
    // number spoilt, not a plain word; so is a word of characters that are
    // no ASCII among the numbers ("0 Å 0 0": a unit pasted with them).
    const bool pasted =
        std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (!w.empty() && (in_b_or_occupancy || pasted || brtl::bounds::spoilt_number(w))) {
      glued_atom_word = w;
      glued_atom_field = atom_field_name(n);
      if (n >= 3) {
        fail("Error reading parameters of atom:" + std::string(atom.Label.trimmed()) + ": " + brtl::bounds::no_number(w));
        return;
      }
    }
  }
  if (n <= 0) {
    fail("Error reading parameters of atom:" + atom.Label.str());
    return;
  }
  if (n < 3) {
    fail("Error reading Coordinates of atom:" + atom.Label.str());
    return;
  }
  atom.Coords = {v[0], v[1], v[2]};
  atom.Coords_Std = {s[0], s[1], s[2]};
  if (n > 3) { atom.Biso = v[3]; atom.Biso_Std = s[3]; }
  if (n > 4) { atom.Occ = v[4]; atom.Occ_Std = s[4]; }
  if (n > 5) atom.Moment = v[5];
  if (n > 6) atom.Charge = v[6];
  if (std::fabs(atom.Charge) < 1.0e-5f) atom.Charge = detail::charge_from_symbol(symb);

  if (!mom.empty()) {
    std::array<float, 3> m{}, ms{};
    int k = 0;
    SU::getnum_std(mom, m, ms, k);
    if (k < 3) {
      fail("Error reading magnetic moment components of atom:" + atom.Label.str());
      return;
    }
    atom.Moment_Comps = m;
    atom.Moment_Comps_Std = ms;
    if (atom.Moment < 0.001f)
      atom.Moment = std::max({std::fabs(m[0]), std::fabs(m[1]), std::fabs(m[2])});
  }
}

void Read_QBF_Aniso(std::string_view line, ATOM_TYPE& atom, std::string_view kind) {
  init_err_form();
  atom.Aniso_Kind = kind;
  std::string rest = brtl::adjustl(line);
  SU::cutst(rest);
  std::array<float, 7> v{}, s{};
  int n = 0;
  SU::getnum_std(rest, v, s, n);
  if (n != 6) {
    fail("  Error reading the anisotropic thermal parameters of atom:" + atom.Label.str());
    return;
  }
  std::copy_n(v.begin(), 6, atom.Aniso.begin());
  std::copy_n(s.begin(), 6, atom.Aniso_Std.begin());
  atom.Thermal_Kind = "aniso";
}

namespace {

// The refusal of an atom whose displacements or occupancy pass the bounds of their
// meaning (B or U of an isotropic atom, the terms of a U_IJ or B_IJ line),
// empty when they are within them.  `line` is the line of the ATOM
// keyword, `aniso_line` that of the anisotropic line.
std::string displacement_refusal(const ATOM_TYPE& a, int line, int aniso_line) {
  const std::string who = ", atom " + std::string(a.Label.trimmed()) + ": ";
  if (!brtl::bounds::within(a.Biso, -brtl::bounds::max_b_iso, brtl::bounds::max_b_iso))
    return " => " + detail::where(line) + who + "B(iso) " + brtl::short_number(a.Biso) + " beyond +-" +
           brtl::short_number(brtl::bounds::max_b_iso);
  if (!brtl::bounds::within(a.Occ, -detail::max_occupancy, detail::max_occupancy))
    return " => " + detail::where(line) + who + "occupancy " + brtl::short_number(a.Occ) + " beyond +-" +
           brtl::short_number(detail::max_occupancy);
  if (a.Thermal_Kind.trimmed() != "aniso") return {};
  const std::string_view kind = a.Aniso_Kind.trimmed();
  const double bound = kind == "u_ij" ? brtl::bounds::max_u_iso : kind == "b_ij" ? brtl::bounds::max_b_iso : 0.0;
  if (bound == 0.0) return {};
  for (float u : a.Aniso)
    if (!brtl::bounds::within(u, -bound, bound))
      return " => " + detail::where(aniso_line) + who + (kind == "u_ij" ? "U_IJ " : "B_IJ ") +
             brtl::short_number(u) + " beyond +-" + brtl::short_number(bound);
  return {};
}

}  // namespace

namespace detail {

std::string glued_refusal(int line, const ATOM_TYPE& atom) {
  return " => " + where(line) + ", atom " + std::string(atom.Label.trimmed()) + ", " + glued_atom_field + ": " +
         (glued_atom_field == "species" ? "'" + brtl::bounds::shown_word(glued_atom_word) + "' holds a character that is no ASCII"
                                        : brtl::bounds::no_number(glued_atom_word));
}

}  // namespace detail

void Read_QBF_Atoms(std::span<const std::string> lines, int first, int last, ATOM_LIST_TYPE& atoms) {
  const long nl = static_cast<long>(lines.size());
  const long end = std::min<long>(last, nl);
  const std::size_t room = atoms.Atoms.size();
  std::size_t count = 0;
  ATOM_TYPE atom;
  for (long i = std::max(first, 1); i <= end; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i - 1)];
    if (brtl::upper(brtl::pad(l, 4)) != "ATOM") continue;
    // A word holding a tab would shift the words after it: the read ends
    // (at the ATOM line, or at the anisotropic line after it).
    std::string why = detail::tab_refusal(lines, static_cast<int>(i), static_cast<int>(i));
    if (why.empty() && i < nl) {
      std::string next = lines[static_cast<std::size_t>(i)];
      std::replace(next.begin(), next.end(), '\t', ' ');
      if (detail::qbf_line_kind(next) == detail::KeyKind::Aniso)
        why = detail::tab_refusal(lines, static_cast<int>(i + 1), static_cast<int>(i + 1));
    }
    if (!why.empty()) {
      fail(why);
      break;
    }
    std::string work = brtl::adjustl(l);
    Read_QBF_Atom(work, atom);
    // An atom whose number has a word glued to it is not left out without a
    // word, as a line that does not read is: the read ends with its line.
    if (err_form && !glued_atom_word.empty()) {
      fail(detail::glued_refusal(static_cast<int>(i), atom));
      break;
    }
    if (err_form) continue;
    if (i < nl) {
      const std::string next = brtl::adjustl(lines[static_cast<std::size_t>(i)]);
      const std::string key = brtl::upper(brtl::pad(next, 4));
      const char* kind = key == "U_IJ" ? "u_ij" : key == "B_IJ" ? "b_ij" : key == "BETA" ? "beta" : nullptr;
      if (kind) {
        Read_QBF_Aniso(next, atom, kind);
        if (err_form) continue;
      }
    }
    // A value past its bound ends the read: nothing is computed from it.
    if (const std::string why = displacement_refusal(atom, static_cast<int>(i), static_cast<int>(i + 1)); !why.empty()) {
      fail(why);
      break;
    }
    if (count >= room) {
      fail(" Too many ATOM lines for the atom list: room for " + std::to_string(room) + " atoms");
      break;
    }
    atoms.Atoms[count++] = atom;
  }
  atoms.Atom_Count = static_cast<int>(count);
}

}  // namespace BRTL_IO_Formats
