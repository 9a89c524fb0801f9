/*
 * Turns FIX, VARY and EQUAL lines into codes (number of a refinable parameter, 0 for none) and
 * multipliers on the quantities of atoms. Read_Atom_Codes_Line picks a line by its first four
 * letters and cuts FIX and VARY lines into segments; Fix_Vary_Atoms resolves the labels of a
 * segment, and Set_Atom_Codes changes one atom at a time. New numbers come from the shared counter
 * Num_Refinable, for positions and betas by way of the site-symmetry restrictions. Failures are
 * left in the shared err_codes, which the next reader or setter clears on entry, so it has to be
 * tested before that.
 */
#include "BRTL_Parameter_Codes_atoms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_restraints.h"
#include "BRTL_Parameter_Codes_symmetry.h"
#include "BRTL_Parameter_Codes_work.h"
#include "brtl_spoilt_keyword.h"

namespace BRTL_Parameter_Codes {

namespace {

using detail::first4;

// Upper case, because the splitter compares them with upper-cased text. Their order does not
// decide the order of the segments, which follows the positions in the line.
constexpr std::array<std::string_view, 8> atom_keywords{"XYZ", "OCC", "BISO", "BANI", "ALL", "CENT", "ORIE", "THER"};

void fail(std::string_view text) { brtl::set_error(err_codes, err_codes_mess, text); }

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Gives the 1-based number of the first atom whose label matches, so a duplicate label further
// down is not reached; 0 means no match.
int find_atom(const ATOM_LIST_TYPE& atoms, std::string_view label) {
  const int n = detail::usable_atoms(atoms);
  for (int i = 0; i < n; ++i)
    if (detail::label_matches(atoms.Atoms[static_cast<std::size_t>(i)].Label.view(), label)) return i + 1;
  return 0;
}

// Code and multiplier of quantity p (code-name numbers 1 to 11) of an atom.
struct CodeRef {
  int* code = nullptr;
  float* mult = nullptr;
};

// Number 8, for example, gives Aniso_Code[2]. Number 12 (all six betas) has no single field and
// yields null pointers, so callers expand it to 6 to 11 before they dereference the result.
CodeRef quantity(ATOM_TYPE& a, int p) {
  if (p >= 1 && p <= 3) return {&a.Coords_Code[p - 1], &a.Coords_Mul[p - 1]};
  if (p == 4) return {&a.Biso_Code, &a.Biso_Mul};
  if (p == 5) return {&a.Occ_Code, &a.Occ_Mul};
  if (p >= 6 && p <= 11) return {&a.Aniso_Code[p - 6], &a.Aniso_Mul[p - 6]};
  return {};
}

struct VaryArgs {
  int atom;
  float lower, upper, step;
  int condition;
};

// Takes only p = 4 or 5, since every p other than 4 reads the occupancy as its starting value. A
// quantity that already has a code is left alone, so a repeated VARY adds no second parameter.
void vary_plain(ATOM_TYPE& a, int p, const VaryArgs& v) {
  CodeRef q = quantity(a, p);
  if (*q.code != 0) return;
  const float value = p == 4 ? a.Biso : a.Occ;
  *q.code = append_refinable_parameter(value, parameter_name(Atom_Code_Names[p - 1].view(), a.Label.view()),
                                       v.lower, v.upper, v.step, v.condition, v.atom);
  *q.mult = 1.0f;
}

void vary_coordinate(ATOM_TYPE& a, int k, const SPACE_GROUP_TYPE& group, const VaryArgs& v) {
  if (a.Coords_Code[k] != 0) return;
  // Only this coordinate is numbered: the others without a code are not
  // asked for.
  for (int j = 0; j < 3; ++j)
    if (a.Coords_Code[j] == 0) a.Coords_Mul[j] = 0.0f;
  a.Coords_Mul[k] = 1.0f;
  // The restriction advances Num_Refinable itself, so the old count is kept to tell whether a
  // number was issued and to take it back. With 7 parameters before, a free coordinate comes back
  // with code 8 and entry 8 is filled; if it carries no new number, the count returns to 7.
  const int before = Num_Refinable;
  Restrict_Codes_By_Stabilizer(a.Coords, group, Num_Refinable, a.Coords_Code, a.Coords_Mul);
  if (Num_Refinable > before && a.Coords_Code[k] == Num_Refinable) {
    Num_Refinable = before + 1;
    set_refinable_entry(Num_Refinable, a.Coords[k], parameter_name(Atom_Code_Names[k].view(), a.Label.view()),
                        v.lower, v.upper, v.step, v.condition, v.atom);
  } else {
    Num_Refinable = before;  // fixed by the site, or tied to an existing parameter
  }
}

// The new numbers a restriction of the betas gave (before+1 .. Num_Refinable)
// become parameters, each filled from the free term that carries it.
void enter_new_betas(ATOM_TYPE& a, int before, const VaryArgs& v) {
  for (int c = before + 1; c <= Num_Refinable; ++c)
    for (int k = 0; k < 6; ++k)
      if (a.Aniso_Code[k] == c && a.Aniso_Mul[k] == 1.0f) {
        // Index 5 + k is code-name number 6 + k, the same offset that quantity() uses for the
        // betas.
        set_refinable_entry(c, a.Aniso[k], parameter_name(Atom_Code_Names[5 + k].view(), a.Label.view()), v.lower,
                            v.upper, v.step, v.condition, v.atom);
        // Other terms may share code c, also with factor 1; stopping at the first gives the
        // parameter one entry and one starting value.
        break;
      }
}

void vary_all_betas(ATOM_TYPE& a, const SPACE_GROUP_TYPE& group, const VaryArgs& v) {
  for (int k = 0; k < 6; ++k)
    if (a.Aniso_Code[k] == 0) a.Aniso_Mul[k] = 1.0f;  // a coded term keeps its factor
  const int before = Num_Refinable;
  // Unlike vary_coordinate, the counter is not set back afterwards: each number the restriction
  // issued stays and is looked up by enter_new_betas.
  Restrict_Betas_By_Stabilizer(a.Coords, a.Aniso, group, Num_Refinable, a.Aniso_Code, a.Aniso_Mul);
  enter_new_betas(a, before, v);
}

void vary_one_beta(ATOM_TYPE& a, int k, const SPACE_GROUP_TYPE& group, const VaryArgs& v) {
  if (a.Aniso_Code[k] != 0) return;
  for (int j = 0; j < 6; ++j)
    if (a.Aniso_Code[j] == 0) a.Aniso_Mul[j] = 0.0f;  // only this term is asked for
  a.Aniso_Mul[k] = 1.0f;
  const int before = Num_Refinable;
  Restrict_Betas_By_Stabilizer(a.Coords, a.Aniso, group, Num_Refinable, a.Aniso_Code, a.Aniso_Mul);
  enter_new_betas(a, before, v);
}

// The code-name numbers a call means, in the order they are handled.
std::vector<int> quantities_meant(int kind, int name_number) {
  switch (kind) {
    case 1: return {1, 2, 3};
    case 2: return {5};
    case 3: return {4};
    case 4: return {12};
    // The order fixes the numbering: on an atom without codes, the free coordinates are numbered
    // first, then occupancy, Biso and the betas.
    case 5: return {1, 2, 3, 5, 4, 12};
    case 0:
      if (name_number >= 1 && name_number <= 12) return {name_number};
      return {};
    default: return {};
  }
}

}  // namespace

// Only the first 150 characters are searched and stored; text beyond them is ignored.
void Get_Code_Keyword(std::string_view text, int& n, std::span<std::string> segments) {
  detail::split_at_keywords(text.substr(0, std::min<std::size_t>(text.size(), 150)), atom_keywords, n, segments);
}

void Set_Atom_Codes(int kind, std::string_view mode, int atom, int name_number, float lower, float upper,
                    float step, int condition, ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group) {
  init_err_codes();
  if (atom < 1 || atom > detail::usable_atoms(atoms)) {
    fail("Number of atom no defined");
    return;
  }
  const std::string m = trimmed(mode);
  // Trailing blanks are off by now, but case counts: any other mode text returns without raising
  // an error.
  if (m != "fix" && m != "var") return;
  const bool fix = m == "fix";
  if (kind >= 6 && kind <= 8) {
    fail(fix ? "Incompatible information for this type of variable " : "Option Not defined by this type of variables");
    return;
  }
  if (kind == 0 && name_number == 0) {
    fail("Option not defined");
    return;
  }
  if (kind == 0 && name_number >= 13) {
    fail(fix ? "Option not defined for this type of variable " : "Option Not defined by this type of variables");
    return;
  }
  const auto meant = quantities_meant(kind, name_number);
  ATOM_TYPE& a = atoms.Atoms[static_cast<std::size_t>(atom - 1)];
  if (fix) {
    for (const int p : meant) {
      // Number 12 runs over quantities 6 to 11, any other number over itself alone.
      const int first = p == 12 ? 6 : p, last = p == 12 ? 11 : p;
      for (int q = first; q <= last; ++q) {
        const int code = *quantity(a, q).code;  // read afresh after every drop
        // The drop releases the parameter from every atom of the list, so quantities tied to it by
        // EQUAL or by symmetry lose it too. If x and y share a code, dropping it for x makes the
        // fresh read for y give 0, and no second drop follows.
        if (code != 0) Drop_Code_Atoms(code, atoms);
      }
    }
    return;
  }
  const VaryArgs v{atom, lower, upper, step, condition};
  // The last branch is reached only from kind 0 with a code-name number of 6 to 11 (8 becomes term
  // 2); the keyword kinds use 12 instead.
  for (const int p : meant) {
    if (p >= 1 && p <= 3) vary_coordinate(a, p - 1, group, v);
    else if (p == 4 || p == 5) vary_plain(a, p, v);
    else if (p == 12) vary_all_betas(a, group, v);
    else vary_one_beta(a, p - 6, group, v);
  }
}

void Fix_Vary_Atoms(int kind, std::string_view mode, std::string_view text, ATOM_LIST_TYPE& atoms,
                    const SPACE_GROUP_TYPE& group) {
  init_err_codes();
  const int n = detail::usable_atoms(atoms);
  detail::apply_fix_vary_segment(
      text, Atom_Code_Names,
      [&](const detail::Bounds& b) {
        // The every-atom form has no code-name, so 0 is passed and the keyword kind alone says
        // what is meant. A bare VARY has neither and ends in the "Option not defined" error.
        for (int i = 1; i <= n; ++i)
          Set_Atom_Codes(kind, mode, i, 0, b.lower, b.upper, b.step, b.condition, atoms, group);
      },
      [&](std::string_view label) { return find_atom(atoms, label); },
      [&](int iat, int number, const detail::Bounds& b) {
        Set_Atom_Codes(kind, mode, iat, number, b.lower, b.upper, b.step, b.condition, atoms, group);
      });
}

// In "X_Fe1 X_Fe2 0.5 Y_Fe2" with code 7 and multiplier 1 on X_Fe1, X_Fe2 gets code 7 with factor
// 0.5 and Y_Fe2 gets code 7 with factor 1, the reference's own multiplier.
void Read_Equal_Atoms(std::string_view line, ATOM_LIST_TYPE& atoms) {
  init_err_codes();
  const auto w = detail::words_of(line, 30, 20);
  if (w.size() < 2) {
    fail("EQUAL keyword needs two labels: " + trimmed(line));
    return;
  }
  // Reference quantity.
  const std::string& ref = w[0];
  auto find = [&](std::string_view label) { return find_atom(atoms, label); };
  int ref_atom = 0, ref_p = 0;
  if (!detail::equal_reference(ref, line, Atom_Code_Names, find, ref_atom, ref_p)) return;
  if (ref_p == 12) {
    fail("No refinable parameter was selected for " + ref);
    return;
  }
  if (ref_p >= 13) {
    fail("Incompatible Code-name for parameter name: " + ref);
    return;
  }
  // A function and not a stored number, because dropping a partner's old code can change the
  // numbers of the codes that remain.
  auto ref_code = [&]() { return *quantity(atoms.Atoms[static_cast<std::size_t>(ref_atom - 1)], ref_p).code; };
  if (ref_code() == 0) {
    fail("No refinable parameter was selected for " + ref);
    return;
  }
  const float ref_mult = *quantity(atoms.Atoms[static_cast<std::size_t>(ref_atom - 1)], ref_p).mult;

  // Ties quantity q to the code that code_of() gives after any drop.  A
  // quantity that already carries that code (a repeated relation) keeps it:
  // dropping it would release the reference's own parameter.
  auto tie = [&](ATOM_TYPE& a, int q, float factor, auto code_of) {
    const int current = *quantity(a, q).code;
    if (current != 0 && current != code_of()) Drop_Code_Atoms(current, atoms);
    const int c = code_of();
    CodeRef t = quantity(a, q);
    *t.code = c;
    *t.mult = c != 0 ? factor : 0.0f;
  };

  std::size_t i = 1;
  while (i < w.size()) {
    const std::string& name = w[i++];
    int iat = 0, p = 0;
    if (!detail::equal_partner(name, Atom_Code_Names, find, iat, p)) return;
    const float factor = detail::partner_factor(w, i, ref_mult);
    ATOM_TYPE& a = atoms.Atoms[static_cast<std::size_t>(iat - 1)];
    if (p <= 11) {
      tie(a, p, factor, ref_code);
      ++Num_Relations;
    } else if (p == 12) {
      // Each beta follows the term with the same index on the reference atom, not the quantity the
      // reference name gives. Where that term has no code, the partner's term loses its own and
      // ends with code 0 and multiplier 0.
      for (int k = 0; k < 6; ++k) {
        auto same_term = [&]() { return atoms.Atoms[static_cast<std::size_t>(ref_atom - 1)].Aniso_Code[k]; };
        tie(a, 6 + k, factor, same_term);
      }
      Num_Relations += 6;
    } else {
      fail("Incompatible Code-name for parameter name: " + ref);
      return;
    }
  }
}

void Read_Atom_Codes_Line(const FILE_LIST_TYPE& lines, int first, int last, ATOM_LIST_TYPE& atoms,
                          const SPACE_GROUP_TYPE& group) {
  init_err_codes();
  if (last < first) return;
  std::string line;
  std::array<std::string, max_code_segments> segments;
  // The size of an entry is the length the splitter stores, so entries left empty would come back
  // empty whatever the line held.
  for (auto& s : segments) s.assign(132, ' ');
  for (int i = first; i <= last; ++i) {
    if (!detail::work_line(lines, i, line)) continue;
    const std::string key = first4(line);
    // first4 pads with a blank, so "fix " matches only the complete word FIX, while "fixe" lets
    // FIXED through.
    const bool fix = key == "fix " || key == "fixe";
    const bool vary = key == "vary";
    if (!fix && !vary && key != "equa" && key != "afix" && key != "dfix" && key != "tfix") continue;
    // A keyword joined to its first value by a space that is no blank (a
    // no-break or thin space pasted from a document, "AFIX<U+2009>37.5") is
    // one word: the value went with the keyword, and the next number was
    // taken in its place.
    if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(line); !spoilt.empty()) {
      fail(brtl::bounds::spoilt_keyword_told(spoilt));
      return;
    }
    const std::string rest = detail::rest_after_first_word(line);
    if (key == "equa") {
      Read_Equal_Atoms(rest, atoms);
    } else if (key == "afix") {
      Read_AFIX_Line(rest, atoms);
    } else if (key == "dfix") {
      Read_DFIX_Line(rest, atoms);
    } else if (key == "tfix") {
      Read_TFIX_Line(rest, atoms);
    } else {
      int n = 0;
      Get_Code_Keyword(rest, n, segments);
      // The splitter reports how many segments it found, which may be more than it stored; the
      // clamp keeps the loop inside the array.
      n = std::min(n, max_code_segments);
      for (int s = 0; s < n; ++s) {
        std::string seg = segments[static_cast<std::size_t>(s)];
        // The kind has to be read before the keyword is cut off. "XYZ Fe1 OCC Fe2" gives kind 1
        // with "Fe1" and kind 2 with "Fe2"; a segment of kind 0 keeps its whole text, as it starts
        // with a label or code-name.
        const int kind = detail::segment_kind(seg);
        if (kind >= 6) return;  // molecule keywords mean nothing for atoms: the block ends here
        if (kind >= 1) seg = detail::rest_after_first_word(seg);
        Fix_Vary_Atoms(kind, fix ? "fix" : "var", seg, atoms, group);
        if (err_codes) return;
      }
    }
  }
  // Reached only when the loop ran to its end; a failing segment, a spoilt keyword or a molecule
  // keyword returns earlier, without this check.
  if (Is_Code_Holder(&atoms)) Check_Refinement_Codes();
}

}  // namespace BRTL_Parameter_Codes
