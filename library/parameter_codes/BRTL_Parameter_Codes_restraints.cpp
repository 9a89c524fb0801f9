/*
 * Turns DFIX, AFIX and TFIX lines into entries of three global restraint lists. Sizing comes
 * first: it empties the lists, counts the restraints in the job files and allocates that many
 * blank entries. The readers then fill the entries in order and advance the counts. One template
 * reads all three kinds, steered by a RestraintKind that holds the number of atoms, the limits and
 * the message texts. A reader ignores its line while its list is empty, so reading before sizing
 * stores nothing.
 */
#include "BRTL_Parameter_Codes_restraints.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_work.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes {

namespace SU = BRTL_String_Utilities;

namespace {

// Number of words after the keyword of a restraint line of the given
// keyword (0 when the line is of another kind).
bool restraint_words(const std::string& raw, std::string_view key, int& nw) {
  // Only the first 132 characters count, after leading blanks are removed. The keyword matches in
  // either case, but key itself must be given in upper case.
  std::string line = brtl::pad(brtl::adjustl(raw), 132);
  line.resize(132);
  // nw keeps its old value here, so callers may use it only after a true result.
  if (brtl::upper(line.substr(0, 4)) != key) return false;
  SU::cutst(line);
  std::array<std::string, 40> words;
  nw = 0;
  SU::getword(line, words, nw);
  // Keeps the count within the 40 words the array can hold.
  nw = std::clamp(nw, 0, 40);
  return true;
}

template <typename F>
void each_line(std::span<const FILE_LIST_TYPE> files, F&& f) {
  for (std::size_t p = 0; p < files.size(); ++p) {
    // nlines may exceed the lines really stored, so the smaller number is used.
    const int n = std::min(files[p].nlines, static_cast<int>(files[p].line.size()));
    for (int i = 0; i < n; ++i) {
      // A tab separates the words of a restraint line as a blank does:
      // "DFIX<TAB>1.98" was no DFIX line, and the restraint was lost.
      std::string l = files[p].line[static_cast<std::size_t>(i)];
      std::replace(l.begin(), l.end(), '\t', ' ');
      f(static_cast<int>(p), l);
    }
  }
}

void size_lists(std::span<const FILE_LIST_TYPE> files, std::span<int> n_dfix, std::span<int> n_afix,
                std::span<int> n_tfix) {
  // Emptying the lists first makes the later resize create fresh entries throughout, with nothing
  // left from an earlier job.
  Distance_Restraints.clear();
  Angle_Restraints.clear();
  Torsion_Restraints.clear();
  Distance_Restraints.shrink_to_fit();
  Angle_Restraints.shrink_to_fit();
  Torsion_Restraints.shrink_to_fit();
  Num_Distance_Restraints = Num_Angle_Restraints = Num_Torsion_Restraints = 0;
  for (auto* v : {&n_dfix, &n_afix, &n_tfix}) std::fill(v->begin(), v->end(), 0);
  // The single-file call passes empty spans, so a phase without a slot is simply not counted.
  auto bump = [](std::span<int> counts, int p) {
    if (p < static_cast<int>(counts.size())) ++counts[static_cast<std::size_t>(p)];
  };
  int na = 0, nd = 0, nt = 0, nw = 0;
  each_line(files, [&](int p, const std::string& l) {
    if (restraint_words(l, "AFIX", nw)) {
      // A line has one value, perhaps a sigma, and three labels per angle. Both 1+3g and 2+3g
      // words divided by 3 give g: 7 or 8 words make two angles.
      na += nw / 3;
      bump(n_afix, p);
    }
  });
  if (na > 0) Angle_Restraints.resize(static_cast<std::size_t>(na));
  each_line(files, [&](int p, const std::string& l) {
    if (restraint_words(l, "DFIX", nw)) {
      // For pairs the optional sigma shifts the parity: 5 words (value and 4 labels) give 2, and 6
      // words (with sigma) give 3 - 1 = 2. Without the test for nw > 0, an empty line would take
      // one off the total.
      if (nw > 0) nd += nw / 2 - (nw % 2 == 0 ? 1 : 0);
      bump(n_dfix, p);
    }
  });
  if (nd > 0) Distance_Restraints.resize(static_cast<std::size_t>(nd));
  each_line(files, [&](int p, const std::string& l) {
    if (restraint_words(l, "TFIX", nw)) {
      // As for angles, 1+4g or 2+4g words divided by 4 give g torsions.
      nt += nw / 4;
      bump(n_tfix, p);
    }
  });
  // A kind without restraints keeps an empty list, which makes its reader skip lines.
  if (nt > 0) Torsion_Restraints.resize(static_cast<std::size_t>(nt));
}

bool one_number(std::string_view word, float& value) {
  int ivalue = 0;
  return detail::one_number(word, value, ivalue);
}

// What differs between the three kinds of restraint line.
struct RestraintKind {
  std::string_view key;  // DFIX, AFIX, TFIX
  int natoms;
  // Words beyond this number are not read.
  int max_words;
  // Used when the word after the target is not a number.
  float default_sigma;
  float lowest_sigma;
  std::string_view first_atom_text;
  std::string_view not_found_text;
  // The targets a restraint can have: a distance of a structure, a bond
  // angle, a torsion angle (either sense, either way round).
  double lowest_target, highest_target;  // the lowest not taken, for a distance or a bond angle
  bool lowest_taken;
  std::string_view target_text;           // "the distance", and the range in words
  std::string_view range_text;
};

// Checks the target, then the sigma, then resolves the labels group by group into a local vector.
// The global list and its count change only after the last group has passed, so an error return
// leaves both untouched.
template <typename R>
void read_restraint_line(std::string_view text, const ATOM_LIST_TYPE& atoms, const RestraintKind& kind,
                         std::vector<R>& list, int& count) {
  std::string tabless(text);
  std::replace(tabless.begin(), tabless.end(), '\t', ' ');
  const std::string_view line = brtl::trim_right(tabless);
  if (line.empty() || list.empty()) return;
  std::vector<std::string> w(static_cast<std::size_t>(kind.max_words));
  int nw = 0;
  SU::getword(line, w, nw);
  SU::init_err_string();
  nw = std::clamp(nw, 0, kind.max_words);
  for (auto& s : w)
    if (s.size() > 30) s.resize(30);
  const std::string key(kind.key);
  float obs = 0.0f;
  if (nw < 1 || !one_number(w[0], obs)) {
    brtl::set_error(err_codes, err_codes_mess, "Error in " + key + " line: " + std::string(line));
    return;
  }
  // A target no structure has (a distance of 1e30 A) drove the refinement
  // away and wrote coordinates its own job file could not hold.
  if (!brtl::bounds::within(obs, kind.lowest_target, kind.highest_target) ||
      (!kind.lowest_taken && obs == kind.lowest_target)) {
    brtl::set_error(err_codes, err_codes_mess,
                    key + ": " + std::string(kind.target_text) + " " + brtl::short_number(obs) + " is not " +
                        std::string(kind.range_text) + ": " + std::string(line));
    return;
  }
  float sigma = kind.default_sigma;
  int first = 2;  // 1-based word of the first atom
  // A numeric second word is the sigma and moves the first label to word 3; otherwise that word is
  // already a label.
  if (nw >= 2 && one_number(w[1], sigma)) {
    // The floor keeps later divisions by sigma away from zero.
    sigma = std::max(sigma, kind.lowest_sigma);
    first = 3;
  } else {
    // Set again so that the result does not depend on what the failed number read left in sigma.
    sigma = kind.default_sigma;
  }
  if (nw < first) {
    brtl::set_error(err_codes, err_codes_mess, "Illegal " + key + " command  " + std::string(line));
    return;
  }
  // Rounds up, so an incomplete last group is still examined. For a DFIX line "1.5 C1 C2 C3", nw =
  // 4 and first = 2 give (4 - 2 + 2) / 2 = 2 groups; the second lacks a label, matches no atom and
  // rejects the whole line.
  const int groups = (nw - first + kind.natoms) / kind.natoms;
  const int nat = detail::usable_atoms(atoms);
  std::vector<R> found;
  for (int g = 0; g < groups; ++g) {
    R r{};
    r.Obs = obs;
    r.Calc = 0.0f;
    r.Sigma = sigma;
    std::array<std::string, 4> labels;
    for (int a = 0; a < kind.natoms; ++a) {
      const int iw = first - 1 + g * kind.natoms + a;  // 0-based word
      labels[a] = iw < nw ? w[static_cast<std::size_t>(iw)] : std::string();
      const std::size_t us = labels[a].find('_');
      if (us == std::string::npos) continue;
      if (a == 0) {
        brtl::set_error(err_codes, err_codes_mess, std::string(kind.first_atom_text) + std::string(line));
        return;
      }
      // The underscore stays with the code: O1_2.555 splits into the label O1 and the code _2.555,
      // so the report can join them again unchanged.
      r.Sym_Codes[static_cast<std::size_t>(a - 1)] = labels[a].substr(us, 8);
      labels[a].resize(us);
    }
    int nfound = 0;
    // Each slot takes the first atom whose label matches regardless of case, stored as a 1-based
    // number with 0 meaning not yet found. The inner loop goes on after a match, because one atom
    // may fill several slots, as in C1 C1_2.555.
    for (int i = 0; i < nat && nfound < kind.natoms; ++i) {
      const std::string lab = brtl::upper(atoms.Atoms[static_cast<std::size_t>(i)].Label.trimmed());
      for (int a = 0; a < kind.natoms; ++a)
        if (r.Atoms[a] == 0 && !labels[a].empty() && brtl::upper(brtl::trim_right(labels[a])) == lab) {
          r.Atoms[a] = i + 1;
          ++nfound;
        }
    }
    if (nfound < kind.natoms) {
      brtl::set_error(err_codes, err_codes_mess,
                      std::string(kind.not_found_text) + std::string(line) + " not found in the asymmetric unit");
      return;
    }
    found.push_back(r);
  }
  // The list normally has blank entries beyond count, so new restraints are copied over those, and
  // it grows only when they run out.
  const std::size_t need = static_cast<std::size_t>(count) + found.size();
  if (need > list.size()) list.resize(need);
  std::copy(found.begin(), found.end(), list.begin() + count);
  count += static_cast<int>(found.size());
}

// A distance of exactly 0 is refused, while the upper limit itself is accepted.
const RestraintKind dfix{"DFIX", 2, 20, 0.02f, 0.0001f,
                         " The first atom in DFIX command must belong to the asymmetric unit: ",
                         "  Some atom names in", 0.0, brtl::bounds::max_list_distance, false, "the distance",
                         "above 0 and at most 100 A"};
const RestraintKind afix{"AFIX", 3, 30, 0.2f, 0.001f,
                         " The first atom in AFIX command must belong to the asymmetric unit: ",
                         "  Some atom names in ", 0.0, 180.0, false, "the angle",
                         "above 0 and at most 180 degrees"};
// Unlike the other two kinds, the lowest target is itself allowed, so -360 passes.
const RestraintKind tfix{"TFIX", 4, 30, 0.5f, 0.02f, " The first atom in TFIX must belong to the asymmetric unit: ",
                         "  Some atom names in", -360.0, 360.0, true, "the torsion angle",
                         "from -360 to 360 degrees"};

}  // namespace

void Allocate_Restraints_List(const FILE_LIST_TYPE& file) {
  size_lists(std::span<const FILE_LIST_TYPE>(&file, 1), {}, {}, {});
}

void Allocate_Restraints_List(std::span<const FILE_LIST_TYPE> files, std::span<int> n_dfix,
                              std::span<int> n_afix, std::span<int> n_tfix) {
  // Files beyond the number of phases are cut off here, before any line is counted.
  size_lists(files.first(std::min(files.size(), n_dfix.size())), n_dfix, n_afix, n_tfix);
}

void Read_DFIX_Line(std::string_view line, const ATOM_LIST_TYPE& atoms) {
  read_restraint_line(line, atoms, dfix, Distance_Restraints, Num_Distance_Restraints);
}

void Read_AFIX_Line(std::string_view line, const ATOM_LIST_TYPE& atoms) {
  read_restraint_line(line, atoms, afix, Angle_Restraints, Num_Angle_Restraints);
}

void Read_TFIX_Line(std::string_view line, const ATOM_LIST_TYPE& atoms) {
  read_restraint_line(line, atoms, tfix, Torsion_Restraints, Num_Torsion_Restraints);
}

}  // namespace BRTL_Parameter_Codes
