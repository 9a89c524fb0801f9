/*
 * Turns FIX, VARY and EQUAL lines for magnetic atoms and domain populations into refinement codes.
 * Read_Magnetic_Codes_Line takes the vector number and the segments from a line and passes them to
 * the Fix_Vary_ routines, which resolve labels and hand single atoms or populations to the Set_
 * routines. Those append a parameter to the module's shared vectors or drop one, while the
 * Read_Equal_ routines make partners share the code of a reference. Code 0 means not refined, so
 * an EQUAL line has to follow the VARY line that gives its reference a code. Errors travel through
 * err_codes, which these routines reset on entry.
 */
#include "BRTL_Parameter_Codes_magnetic.h"

#include <algorithm>
#include <array>
#include <string>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_work.h"
#include "BRTL_String_Utilities_words.h"

namespace BRTL_Parameter_Codes {

namespace {

using BRTL_Atom_TypeDef::max_mag_kvectors;
using detail::first4;

// The same four words that magnetic_kind tests in lower case; a new keyword needs an entry in both
// places.
constexpr std::array<std::string_view, 4> magnetic_keywords{"RXYZ", "IXYZ", "MXYZ", "MAGD"};

void fail(std::string_view text) { brtl::set_error(err_codes, err_codes_mess, text); }

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Besides answering, this sets the module's error on failure, so callers can simply return.
bool vector_in_range(int k) {
  if (k >= 1 && k <= max_mag_kvectors) return true;
  fail("Propagation vector number out of range (1 to 12): KV_" + std::to_string(k));
  return false;
}

// A result of 0 means that the segment starts with no keyword; its first word is then a label or a
// number and must be kept.
int magnetic_kind(std::string_view segment) {
  const std::string h = first4(segment);
  if (h == "rxyz") return 1;
  if (h == "ixyz") return 2;
  if (h == "mxyz") return 3;
  if (h == "magd") return 4;
  return 0;
}

// Points into an atom's own arrays, so it is valid only while the atom stays in place. The
// pointers are all null for a quantity number outside 1 to 25.
struct MagRef {
  float* value = nullptr;
  int* code = nullptr;
  float* mult = nullptr;
};

// Quantity p (1 to 25 of Magnetic_Code_Names) of an atom for vector k (1..12).
MagRef quantity(MAGNETIC_ATOM_TYPE& a, int p, int k) {
  // No check is made on k here; callers pass it through vector_in_range first, since k = 0 would
  // wrap to a huge index.
  const std::size_t c = static_cast<std::size_t>(k - 1);
  if (p >= 1 && p <= 3) return {&a.Moment_Real[c][p - 1], &a.Moment_Real_Code[c][p - 1], &a.Moment_Real_Mult[c][p - 1]};
  if (p >= 4 && p <= 6) return {&a.Moment_Imag[c][p - 4], &a.Moment_Imag_Code[c][p - 4], &a.Moment_Imag_Mult[c][p - 4]};
  // Spherical components have values of their own but share codes and multipliers with the
  // Cartesian ones. For k = 2, p = 8 reads Moment_Real_Sph[1][1] and uses Moment_Real_Code[1][1],
  // the same code as p = 2, so a component is refined in one frame at a time.
  if (p >= 7 && p <= 9)
    return {&a.Moment_Real_Sph[c][p - 7], &a.Moment_Real_Code[c][p - 7], &a.Moment_Real_Mult[c][p - 7]};
  if (p >= 10 && p <= 12)
    return {&a.Moment_Imag_Sph[c][p - 10], &a.Moment_Imag_Code[c][p - 10], &a.Moment_Imag_Mult[c][p - 10]};
  if (p == 13) return {&a.Phase[c], &a.Phase_Code[c], &a.Phase_Mult[c]};
  if (p >= 14 && p <= 25) return {&a.Coeff[c][p - 14], &a.Coeff_Code[c][p - 14], &a.Coeff_Mult[c][p - 14]};
  return {};
}

// The first atom whose label matches wins, so a later atom with the same label cannot be reached
// by name.
int find_magnetic_atom(const MAGNETIC_ATOM_LIST_TYPE& atoms, std::string_view label) {
  const int n = detail::usable_magnetic_atoms(atoms);
  for (int i = 0; i < n; ++i)
    if (detail::label_matches(atoms.Atom[static_cast<std::size_t>(i)].Lab.view(), label)) return i + 1;
  return 0;
}

// Only kind 0 uses p; the other kinds expand to fixed sets of Cartesian components, with kind 3
// joining the real and imaginary triples.
std::vector<int> magnetic_quantities(int kind, int p) {
  switch (kind) {
    case 0: return {p};
    case 1: return {1, 2, 3};
    case 2: return {4, 5, 6};
    case 3: return {1, 2, 3, 4, 5, 6};
    default: return {};
  }
}

// Populations: (domain, part) pairs in use, 1-based.
template <typename F>
void each_population(const MAGNETIC_DOMAINS_TYPE& domains, F&& f) {
  const int nd = detail::usable_domains(domains);
  const int nch = domains.Chirality ? 2 : 1;
  for (int d = 1; d <= nd; ++d)
    for (int c = 1; c <= nch; ++c) f(d, c);
}

int& pop_code(MAGNETIC_DOMAINS_TYPE& m, int d, int c) { return m.Population_Code[d - 1][c - 1]; }
float& pop_mult(MAGNETIC_DOMAINS_TYPE& m, int d, int c) { return m.Population_Mult[d - 1][c - 1]; }

}  // namespace

void Split_Magnetic_Code_Line(std::string_view line, int& n, std::span<std::string> segments) {
  detail::split_at_keywords(line.substr(0, std::min<std::size_t>(line.size(), 132)), magnetic_keywords, n, segments);
}

void Set_Domain_Codes(int kind, std::string_view mode, int d, int c, float lower, float upper, float step,
                      int condition, MAGNETIC_DOMAINS_TYPE& domains) {
  init_err_codes();
  const int nch = domains.Chirality ? 2 : 1;
  if (d < 1 || d > detail::usable_domains(domains) || c < 1 || c > nch) {
    fail("Number of domains no defined");
    return;
  }
  const std::string m = trimmed(mode);
  if (m != "fix" && m != "var") return;
  if (kind != 4) {
    if (kind == 0 || kind == 2 || kind == 3 || kind >= 5) fail("Option not defined");
    return;
  }
  // The code is copied before the drop, which works on the same domains that hold it.
  if (m == "fix") {
    const int N = pop_code(domains, d, c);
    if (N != 0) Drop_Code_Domains(N, domains);
    return;
  }
  // A population that already has a code keeps it with its present bounds, so repeating a VARY
  // adds no second parameter.
  if (pop_code(domains, d, c) != 0) return;
  // Populations belong to no atom, so the owner number is 0.
  pop_code(domains, d, c) =
      append_refinable_parameter(domains.Population[d - 1][c - 1], domains.Domain_Label[d - 1][c - 1].trimmed(),
                                 lower, upper, step, condition, 0);
  pop_mult(domains, d, c) = 1.0f;
}

void Fix_Vary_Domains(int kind, std::string_view mode, std::string_view segment, MAGNETIC_DOMAINS_TYPE& domains) {
  init_err_codes();
  if (brtl::trim_right(segment).empty()) {
    // A blank segment acts on every population in use, with all bounds zero.
    each_population(domains, [&](int d, int c) { Set_Domain_Codes(kind, mode, d, c, 0.0f, 0.0f, 0.0f, 0, domains); });
    return;
  }
  // Words serve only as labels here: numbers are not taken as bounds, and a word that matches no
  // label is passed over without an error. A match gets the range 0 to 1, step 0.01 and condition
  // 1.
  const auto words = detail::words_of(segment, 30, 20);
  each_population(domains, [&](int d, int c) {
    const std::string lab = brtl::upper(domains.Domain_Label[d - 1][c - 1].trimmed());
    for (const auto& w : words)
      if (!lab.empty() && brtl::upper(w) == lab) Set_Domain_Codes(kind, mode, d, c, 0.0f, 1.0f, 0.01f, 1, domains);
  });
}

void Set_Magnetic_Codes(int kind, std::string_view mode, int n, int p, float lower, float upper, float step,
                        int condition, int k, MAGNETIC_ATOM_LIST_TYPE& atoms) {
  init_err_codes();
  if (n < 1 || n > detail::usable_magnetic_atoms(atoms)) {
    fail("Number of atom no defined");
    return;
  }
  if (!vector_in_range(k)) return;
  const std::string m = trimmed(mode);
  if (m != "fix" && m != "var") return;
  const bool fix = m == "fix";
  if (kind < 0) return;
  // This is reached by a label without a code-name, or by numbers alone or a blank, in a segment
  // without a keyword: nothing then says which quantity is meant.
  if (kind == 0 && p == 0) {
    fail("Option not defined");
    return;
  }
  if (kind >= 4 || (kind == 0 && (p < 0 || p > 25))) {
    if (fix) fail(kind >= 4 ? "Incompatible information for this type of variable "
                            : "Option not defined for this type of variable ");
    else fail("Option Not defined by this type of variables");
    return;
  }
  MAGNETIC_ATOM_TYPE& a = atoms.Atom[static_cast<std::size_t>(n - 1)];
  // Each code is read when its turn comes, so the test sees the effect of drops made for earlier
  // components.
  for (const int q : magnetic_quantities(kind, p)) {
    MagRef r = quantity(a, q, k);
    if (fix) {
      if (*r.code != 0) Drop_Code_Magnetic(*r.code, atoms);
      continue;
    }
    // A component that is already refined keeps its code, which makes a repeated VARY harmless.
    if (*r.code != 0) continue;
    *r.code = append_refinable_parameter(*r.value, parameter_name(Magnetic_Code_Names[q - 1].view(), a.Lab.view()),
                                         lower, upper, step, condition, n);
    *r.mult = 1.0f;
  }
}

void Fix_Vary_Magnetic(int kind, std::string_view mode, std::string_view segment, int k,
                       MAGNETIC_ATOM_LIST_TYPE& atoms) {
  init_err_codes();
  const int n = detail::usable_magnetic_atoms(atoms);
  detail::apply_fix_vary_segment(
      segment, Magnetic_Code_Names,
      [&](const detail::Bounds& b) {
        // Passing p = 0 leaves the choice of components to kind; atom numbers run from 1.
        for (int i = 1; i <= n; ++i)
          Set_Magnetic_Codes(kind, mode, i, 0, b.lower, b.upper, b.step, b.condition, k, atoms);
      },
      [&](std::string_view label) { return find_magnetic_atom(atoms, label); },
      [&](int iat, int number, const detail::Bounds& b) {
        // With a keyword the kind decides and number is ignored: RXYZ with the label Fe1 acts on
        // components 1 to 3 of Fe1. Without one, number names the single quantity.
        Set_Magnetic_Codes(kind, mode, iat, number, b.lower, b.upper, b.step, b.condition, k, atoms);
      });
}

void Read_Equal_Magnetic(std::string_view line, int k, MAGNETIC_ATOM_LIST_TYPE& atoms) {
  init_err_codes();
  const auto w = detail::words_of(line, 30, 20);
  if (w.size() < 2) {
    fail("EQUAL keyword needs two labels: " + trimmed(line));
    return;
  }
  if (!vector_in_range(k)) return;
  const std::string& ref = w[0];
  auto find = [&](std::string_view label) { return find_magnetic_atom(atoms, label); };
  int ref_atom = 0, ref_p = 0;
  if (!detail::equal_reference(ref, line, Magnetic_Code_Names, find, ref_atom, ref_p)) return;
  // The reference is looked up afresh at each use, so a change that a drop makes to the atoms'
  // codes is picked up.
  auto ref_q = [&]() { return quantity(atoms.Atom[static_cast<std::size_t>(ref_atom - 1)], ref_p, k); };
  if (*ref_q().code == 0) {
    fail("No refinable parameter was selected for " + ref);
    return;
  }
  // Default factor for partners that have no number after them.
  const float ref_mult = *ref_q().mult;
  std::size_t i = 1;
  while (i < w.size()) {
    const std::string& name = w[i++];
    int iat = 0, p = 0;
    // An error ends the line here, but partners handled before it keep their new codes.
    if (!detail::equal_partner(name, Magnetic_Code_Names, find, iat, p)) return;
    // This may move i past a number. With the words ref, b, 0.5, c, partner b gets 0.5 and i goes
    // from 2 to 3; c then gets the reference's multiplier.
    const float factor = detail::partner_factor(w, i, ref_mult);
    MAGNETIC_ATOM_TYPE& a = atoms.Atom[static_cast<std::size_t>(iat - 1)];
    const int current = *quantity(a, p, k).code;
    // A partner that already follows the reference keeps its code.
    if (current != 0 && current != *ref_q().code) Drop_Code_Magnetic(current, atoms);
    MagRef t = quantity(a, p, k);
    *t.code = *ref_q().code;
    *t.mult = factor;
    ++Num_Relations;
  }
}

void Read_Equal_Domains(std::string_view line, MAGNETIC_DOMAINS_TYPE& domains) {
  init_err_codes();
  const auto w = detail::words_of(line, 30, 20);
  if (w.size() < 2) {
    fail("EQUAL keyword needs two labels: " + trimmed(line));
    return;
  }
  // The population a name gives: the last one whose label matches.
  auto find = [&](const std::string& name, int& d, int& c) {
    const std::size_t pd = name.find('d');
    // The key runs from the start of the name through eight characters after its first lower-case
    // d: with d at index 3, the first 12 characters count. Callers make sure that there is a d.
    const std::string key = brtl::upper(name.substr(0, pd + 9));
    d = c = 0;
    each_population(domains, [&](int dd, int cc) {
      if (brtl::upper(domains.Domain_Label[dd - 1][cc - 1].trimmed()) == key) {
        d = dd;
        c = cc;
      }
    });
  };
  const std::string& ref = w[0];
  if (ref.find('d') == std::string::npos) {
    fail("The name " + ref + " does not fit any known code-name of Brantle ");
    return;
  }
  int rd = 0, rc = 0;
  find(ref, rd, rc);
  auto ref_code = [&]() { return rd > 0 ? pop_code(domains, rd, rc) : 0; };
  const float ref_mult = rd > 0 ? pop_mult(domains, rd, rc) : 0.0f;
  std::size_t i = 1;
  while (i < w.size()) {
    const std::string& name = w[i++];
    if (name.find('d') == std::string::npos) {
      fail("No Brantle code-name was found for " + name);
      return;
    }
    int d = 0, c = 0;
    find(name, d, c);
    if (d == 0) {
      fail(" Domain label not found for " + name);
      return;
    }
    const float factor = detail::partner_factor(w, i, ref_mult);
    const int current = pop_code(domains, d, c);
    // A partner's own parameter is dropped before the partner takes the new code, unless both
    // already share it.
    if (current != 0 && current != ref_code()) Drop_Code_Domains(current, domains);
    pop_code(domains, d, c) = ref_code();
    // Code 0 always goes with multiplier 0.
    pop_mult(domains, d, c) = ref_code() != 0 ? factor : 0.0f;
    ++Num_Relations;
  }
}

void Read_Magnetic_Codes_Line(const FILE_LIST_TYPE& file, int first, int last, MAGNETIC_ATOM_LIST_TYPE& atoms,
                              MAGNETIC_DOMAINS_TYPE& domains) {
  init_err_codes();
  if (last < first) return;
  std::string line;
  std::array<std::string, 5> segments;
  for (auto& s : segments) s.assign(132, ' ');
  int last_kind = -1;  // kind of the last fix or vary segment: routes equal lines
  for (int i = first; i <= last; ++i) {
    if (!detail::work_line(file, i, line)) continue;
    // Lines without a vector number refer to vector 1, as do those where no integer can be read
    // after KV_.
    int k = 1;
    const std::size_t p = brtl::upper(line).find("KV_");
    if (p != std::string::npos) {
      int v = 0;
      if (BRTL_String_Utilities::detail::read_free_int(std::string_view(line).substr(p + 3), v)) k = v;
      // Everything from KV_ onwards is cut off, so the vector has to come last: VARY RXYZ Fe1 KV_2
      // gives k = 2 and leaves VARY RXYZ Fe1.
      line = brtl::pad(line.substr(0, p), 132);
    }
    const std::string key = first4(line);
    const bool fix = key == "fix " || key == "fixe";
    const bool vary = key == "vary";
    const bool equal = key == "equa";
    if (!fix && !vary && !equal) continue;
    const std::string rest = detail::rest_after_first_word(line);
    if (equal) {
      // An EQUAL line goes to the domains only when the latest FIX or VARY segment was of kind 4;
      // before any such segment it goes to the atoms.
      if (last_kind == 4) Read_Equal_Domains(rest, domains);
      else Read_Equal_Magnetic(rest, k, atoms);
      continue;
    }
    if (!vector_in_range(k)) return;
    int n = 0;
    Split_Magnetic_Code_Line(rest, n, segments);
    // The count is limited to the five segments that the array holds.
    n = std::min(n, static_cast<int>(segments.size()));
    for (int s = 0; s < n; ++s) {
      std::string seg = segments[static_cast<std::size_t>(s)];
      const int kind = magnetic_kind(seg);
      if (kind >= 1) seg = detail::rest_after_first_word(seg);
      if (kind == 4) Fix_Vary_Domains(kind, fix ? "fix" : "var", seg, domains);
      else Fix_Vary_Magnetic(kind, fix ? "fix" : "var", seg, k, atoms);
      if (err_codes) return;
      last_kind = kind;
    }
  }
  // Reached only when no FIX or VARY segment failed, since those errors return from inside the
  // loop.
  if (Is_Code_Holder(&atoms) || Is_Code_Holder(&domains)) Check_Refinement_Codes();
}

}  // namespace BRTL_Parameter_Codes
