// Symmetry questions decided by the internal agreement under a few
// candidate groups: which cell angle is the monoclinic one, and which
// trigonal or hexagonal Laue group the intensities support.  Each candidate
// is installed as the job's group while its agreement is computed; the
// job's own group is put back at the end.
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "search_hkl.h"
#include "tessor_io_console.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
namespace cs = BRTL_Crystallographic_Symmetry;

// Keeps the job's group and puts it back when the search ends.
struct KeepJobGroup {
  // Both members copy the job's values at construction, so the object has to exist before the
  // first candidate group is installed.
  cs::SPACE_GROUP_TYPE group = space_group;
  brtl::FString<20> symbol = SPG_SYMBOL;
  // Runs on whichever return leaves the search, so no exit path has to restore by hand. Only the
  // group and its symbol come back; Rint is left with the value of the last candidate computed.
  ~KeepJobGroup() {
    space_group = group;
    SPG_SYMBOL = symbol;
  }
};

// The agreement of the list in the candidate group `symbol`.
float candidate_rint(const char* symbol, std::string_view mode) {
  // The agreement routine is not handed the group, so the group and its symbol are both installed
  // before the call. The result comes back in the global Rint, which has to be read before another
  // candidate is run.
  cs::Set_SpaceGroup(symbol, space_group);
  SPG_SYMBOL = symbol;
  CALCUL_GLOBAL_RINT(mode, "no_out", "");
  return Rint;
}

// Cuts or pads to exactly w characters so that the printed columns line up: "beta" with w = 5
// gives "beta ", and a longer text loses its end.
std::string label(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(w, s.size())));
  r.resize(w, ' ');
  return r;
}

// Lengths fill slots 0 to 2 and angles slots 3 to 5, so labels[3 + j] names the angle with index
// j. cell_value and the permutation table below rely on the same order.
const char* const labels[6] = {"cell_a", "cell_b", "cell_c", "alfa", "beta", "gamma"};

// Takes an index from 0 to 5 in the order of labels: i = 4 reads angle[1], which is beta.
float cell_value(int i) { return i < 3 ? UNIT_CELL.param[static_cast<std::size_t>(i)] : UNIT_CELL.angle[static_cast<std::size_t>(i - 3)]; }

// The width applies to the three lengths only; the angles keep a width of 6.
void print_cell(int length_width) {
  for (int i = 0; i < 6; ++i)
    WRITE_INFO("     . " + label(labels[i], 6) + " = " + f::edit_f(cell_value(i), i < 3 ? length_width : 6, 2) +
               (i < 3 ? " A" : " deg."));
}

// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string lower(std::string_view s) {
  std::string r(brtl::trim(s));
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

// Leaves out the candidates whose other angles are too far from 90 deg., computes Rint for the
// rest and takes the smallest. The verdict is given only when each other candidate is worse by
// more than mono_ratio_rint or was left out. A transformation is only printed; the job's cell
// stays as it is.
void SEARCH_MONOCLINIC_ANGLE() {
  const char lattice = bravais_lattice.view().empty() ? 'P' : bravais_lattice.view()[0];
  // The position in the list is the index of the angle left free: entry 0 goes with alfa, 1 with
  // beta, 2 with gamma. The C list stops at beta, so every loop over candidates has to use m and
  // not 3.
  std::vector<const char*> cand = lattice == 'C'   ? std::vector<const char*>{"C 2 1 1", "C 1 2 1"}
                                  : lattice == 'I' ? std::vector<const char*>{"I 2 1 1", "I 1 2 1", "I 1 1 2"}
                                                   : std::vector<const char*>{"P 2 1 1", "P 1 2 1", "P 1 1 2"};
  const int m = static_cast<int>(cand.size());
  // Strictly greater: an angle exactly mono_delta_max away from 90 still passes.
  auto off = [](int j) { return std::fabs(90.0f - UNIT_CELL.angle[static_cast<std::size_t>(j)]) > mono_delta_max; };
  auto too_far = [](int j, std::size_t w) {
    return label(labels[3 + j], w) + " (" + f::edit_f(UNIT_CELL.angle[static_cast<std::size_t>(j)], 10, 5) +
           ") too far from 90.0 deg. !! [delta_max = " + f::edit_f(mono_delta_max, 6, 2) + "]";
  };
  if (details_output_on) {
    print_cell(6);
    WRITE_INFO("     . delta_max  = " + f::edit_f(mono_delta_max, 6, 2) + " deg.");
    WRITE_INFO("     . ratio_Rint = " + f::edit_f(100.0f * mono_ratio_rint, 6, 2) + " %");
    WRITE_INFO("");
  }
  // Only angles that have a candidate are counted here. With a C lattice, gamma is checked later,
  // in the candidate loop.
  int n_off = 0;
  for (int j = 0; j < (m == 3 ? 3 : 2); ++j)
    if (off(j)) ++n_off;
  // With two angles off, each candidate has at least one wrong angle besides its own. When details
  // are off the same cell goes on to the loop, where all candidates are left out, and ends at the
  // message for o < 0.
  if (details_output_on && n_off > 1) {
    for (int j = 0; j < (m == 3 ? 3 : 2); ++j)
      if (off(j)) WRITE_INFO("    => Angle " + too_far(j, 5));
    return;
  }
  // Tested before anything global is changed, so this return has nothing to undo.
  if (!rint_list_ready()) return;
  KeepJobGroup keep;
  // Stays set while the candidates are computed. There is no return between here and the reset
  // after the loop, and one added there would leave the flag on.
  search_mono_on = true;
  // The 100 is only a filler for a candidate not computed; computed[] tells it from a real Rint.
  std::vector<float> rint(static_cast<std::size_t>(m), 100.0f);
  std::vector<bool> computed(static_cast<std::size_t>(m), false);
  bool last_skipped = false;
  for (int j = 0; j < m; ++j) {
    if (details_output_on) WRITE_INFO("  ..... Check if monoclinic angle is " + label(labels[3 + j], 5));
    int counted = 0;
    // The angle under test may have any value, but the other two must be near 90. For 90, 105, 90
    // alfa fails because beta is off, gamma fails likewise, and only beta is computed. With a C
    // lattice and gamma off, neither candidate is computed.
    for (int q = 0; q < 3; ++q) {
      if (q == j || !off(q)) continue;
      ++counted;
      if (details_output_on) {
        WRITE_INFO("     => Angle " + too_far(q, 6));
        WRITE_INFO("");
      }
    }
    if (counted == 0) {
      rint[static_cast<std::size_t>(j)] = candidate_rint(cand[static_cast<std::size_t>(j)], "mono");
      computed[static_cast<std::size_t>(j)] = true;
      WRITE_INFO("         Rint : " + f::edit_f(rint[static_cast<std::size_t>(j)], 6, 2));
      WRITE_INFO("");
    }
    if (j == m - 1) last_skipped = counted > 0;
  }
  search_mono_on = false;
  int o = -1;
  // The strict comparison keeps the earlier candidate on a tie, and o stays -1 when nothing was
  // computed.
  for (int j = 0; j < m; ++j)
    if (computed[static_cast<std::size_t>(j)] && (o < 0 || rint[static_cast<std::size_t>(j)] < rint[static_cast<std::size_t>(o)]))
      o = j;
  if (o < 0) {
    WRITE_INFO("   >> No monoclinic setting could be computed: every candidate has an angle too far from 90 deg.");
    WRITE_INFO("");
    return;
  }
  const float R = rint[static_cast<std::size_t>(o)];
  // Counts the candidates clearly worse than the best, by relative difference. With a ratio of
  // 0.20 and a best Rint of 5.00, a Rint of 6.50 gives 1.50 / 5.00 = 0.30 and counts, while 5.50
  // gives 0.10 and does not.
  int worse = 0;
  for (int j = 0; j < m; ++j) {
    if (j == o) continue;
    // A candidate left out counts as worse; with R = 0 any larger Rint does.
    float d = std::fabs(rint[static_cast<std::size_t>(j)] - R);
    if (!computed[static_cast<std::size_t>(j)] || (R > 0 ? d / R > mono_ratio_rint : d > 0)) ++worse;
  }
  // When one angle is off, a single candidate was computed and the m - 1 others count as worse, so
  // the angles alone settle the verdict. When all are near 90, the Rint values decide.
  if (worse == m - 1 || last_skipped) {
    if (o == 1) {
      WRITE_INFO("   >> Probable monoclinic angle : beta (no transformation)");
      WRITE_INFO("      Rint : " + f::edit_f(R, 6, 2));
    } else {
      WRITE_INFO("   >> Probable monoclinic angle : " + label(labels[3 + o], 8) + "=" +
                 f::edit_f(UNIT_CELL.angle[static_cast<std::size_t>(o)], 10, 5) + " deg.");
      WRITE_INFO("      Rint : " + f::edit_f(R, 6, 2));
      WRITE_INFO(std::string("      > Transformation matrix to get as beta monoclinic angle : ") +
                 (o == 0 ? "c a b" : "b c a"));
      // Entry i is the old index that supplies the new parameter i. Row 0 (c a b) puts old alfa,
      // index 3, in the beta slot 4; row 1 (b c a) puts old gamma, index 5, there. The rows must
      // agree with the matrix text printed just above.
      const int perm[2][6] = {{2, 0, 1, 5, 3, 4}, {1, 2, 0, 4, 5, 3}};
      for (int i = 0; i < 6; ++i)
        WRITE_INFO("        . " + label(labels[i], 6) + " = " + f::edit_f(cell_value(perm[o == 0 ? 0 : 1][i]), 6, 2) +
                   (i < 3 ? " A" : " deg."));
    }
    WRITE_INFO("");
  } else {
    WRITE_INFO("   >> No obvious monoclinic angle !! [criteria : " + f::edit_f(mono_ratio_rint, 6, 2) + "]");
  }
}

// Computes all five Laue groups, then lists those whose Rint lies within p3p6_ratio_rint of the
// smallest. All the refusals come before KeepJobGroup, while the job's group is still untouched.
void SEARCH_P3P6_SYMMETRY() {
  // Parallel to system[] below. The order matters, since the arrow in the final list goes to the
  // last marked entry.
  static const char* const cand[5] = {"P -3", "P -3 1 m", "P -3 m 1", "P 6/m", "P 6/m m m"};
  static const char* const system[5] = {"trigonal", "trigonal", "trigonal", "hexagonal", "hexagonal"};
  if (details_output_on) {
    print_cell(5);
    WRITE_INFO("     . ratio_Rint = " + f::edit_f(100.0f * p3p6_ratio_rint, 6, 2) + " %");
    WRITE_INFO("");
  }
  if (!hkl_file_read) {
    WRITE_INFO("");
    WRITE_INFO("  !! FILE keyword mandatory for the Rint calculation procedure !!");
    WRITE_INFO("");
    return;
  }
  // Lower case lets the test accept any capitalisation of the system name.
  std::string sys = lower(crystal_system.view());
  if (sys != "hexagonal" && sys != "trigonal") {
    WRITE_INFO("");
    WRITE_INFO("  !! Crystal system has to be hexagonal or trigonal for SEARCH_P3P6 routine !!");
    WRITE_INFO("");
    return;
  }
  if (!rint_list_ready()) return;
  KeepJobGroup keep;
  float rint[5];
  for (int j = 0; j < 5; ++j) {
    rint[j] = candidate_rint(cand[j], "P3P6");
    WRITE_INFO("         Rint : " + f::edit_f(rint[j], 6, 2));
    WRITE_INFO("");
  }
  int best = 0;
  // A tie keeps the earlier entry.
  for (int j = 1; j < 5; ++j)
    if (rint[j] < rint[best]) best = j;
  const float R = rint[best];
  bool marked[5] = {};
  int worse = 0;
  for (int j = 0; j < 5; ++j) {
    float d = std::fabs(rint[j] - R);
    // The best entry is marked without a division, and the R > 0 test avoids dividing by zero.
    // With a ratio of 0.20 and R = 5.00, a Rint of 5.50 (0.10) is marked and one of 9.00 (0.80) is
    // not.
    bool within = j == best || (R > 0 ? d / R <= p3p6_ratio_rint : d == 0);
    marked[j] = within;
    if (!within) ++worse;
  }
  // All five lie within the margin, so Rint cannot separate them and no list is printed.
  if (worse == 0) {
    WRITE_INFO("   >> No obvious hexagonal or trigonal symmetry !! [criteria : " + f::edit_f(p3p6_ratio_rint, 6, 2) + "]");
    WRITE_INFO("      The right point group is probably the most symmetrical one.");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO("    Possible symmetries deduced from Rint values:");
  int last = 0;
  for (int j = 0; j < 5; ++j)
    if (marked[j]) last = j;
  for (int j = 0; j < 5; ++j)
    if (marked[j])
      WRITE_INFO("      . " + label(system[j], 14) + " :    Laue group: " + label(cand[j], 12) + (j == last ? " <<<<" : ""));
}

// Chooses the Laue classes to test from the crystal system, computes Rint for each, and selects
// those close to the smallest value. The job's symbol and group are replaced during the loop and
// restored by KeepJobGroup.
void SEARCH_SYMM_SYMMETRY() {
  struct Entry {
    std::string symbol, system;
  };
  // Classes are numbered 1 to 14 and class i sits at e[i - 1]. The arrays tested, rint and
  // selected have 15 slots so that they can be indexed by class number, and the loops over them
  // start at 1.
  std::vector<Entry> e = {{"P -1", "triclinic"},        {"P 1 2/m 1", "monoclinic"}, {"P 1 1 2/m", "monoclinic"},
                          {"P 2/m 1 1", "monoclinic"},  {"P m m m", "orthorhombic"}, {"P 4/m", "tetragonal"},
                          {"P 4/m m m", "tetragonal"},  {"P -3", "trigonal"},        {"P -3 m 1", "trigonal"},
                          {"P -3 1 m", "trigonal"},     {"P 6/m", "hexagonal"},      {"P 6/m m m", "hexagonal"},
                          {"P m -3", "cubic"},          {"P m -3 m", "cubic"}};
  const std::string sys(brtl::trim(crystal_system.view()));
  const char L = bravais_lattice.view().empty() ? 'P' : bravais_lattice.view()[0];
  bool tested[15];
  for (bool& t : tested) t = true;
  int lo = 1, hi = 14;
  bool restricted = false, group_words = true;
  // Narrows the test to the listed classes and the search for the best one to a..b. It does
  // nothing when search_symm_all is set, which leaves all 14 classes and the range 1 to 14.
  auto only = [&](std::initializer_list<int> list, int a, int b) {
    if (search_symm_all) return;
    for (int i = 1; i <= 14; ++i) tested[i] = false;
    for (int i : list) tested[i] = true;
    if (search_symm_force_triclinic) tested[1] = true;
    lo = a;
    hi = b;
  };
  const bool not_all = !search_symm_all;
  if (sys == "Triclinic") {
    only({1}, 1, 1);
  } else if (sys == "Hexagonal") {
    // The hexagonal system also tests the trigonal classes 8 to 10.
    only({8, 9, 10, 11, 12}, 8, 12);
    restricted = not_all;
  } else if (sys == "Monoclinic") {
    only({2, 3, 4}, 2, 4);
    group_words = L == 'P';
  } else if (sys == "Tetragonal") {
    only({6, 7}, 6, 7);
    restricted = not_all;
    group_words = L == 'P';
  } else if (sys == "Orthorhombic") {
    only({5}, 5, 5);
    group_words = L == 'P';
  } else if (sys == "Trigonal") {
    if (L == 'R')
      only({8, 9}, 8, 9);
    else
      only({8, 9, 10}, 8, 10);
    restricted = not_all;
    group_words = L != 'R';
  } else if (sys == "Cubic") {
    only({13, 14}, 13, 14);
    restricted = not_all;
    group_words = L != 'F' && L != 'I';
  } else if (sys.size() == 5) {
    restricted = not_all;
  } else if (sys.size() == 10) {
    group_words = L == 'P';
  }
  // The lattice letter of the symbols has to follow the job's lattice before the groups are built.
  // The indices are one below the class numbers, so e[5] and e[6] are the tetragonal classes 6 and
  // 7.
  if (sys == "Tetragonal" && L == 'I') e[5].symbol = "I 4/m", e[6].symbol = "I 4/m m m";
  if (sys == "Trigonal" && L == 'R') e[7].symbol = "R -3", e[8].symbol = "R -3 m";
  if (sys == "Cubic" && (L == 'F' || L == 'I')) {
    e[12].symbol = std::string(1, L) + " m -3";
    e[13].symbol = std::string(1, L) + " m -3 m";
  }
  if (details_output_on) {
    print_cell(5);
    WRITE_INFO("     . ratio_Rint = " + f::edit_f(100.0f * search_symm_ratio_rint, 6, 2) + " %");
    WRITE_INFO("");
  }
  // Without the list, the cell or the wavelength no class can be rated:
  // one message, and nothing changes.
  if (!rint_list_ready()) return;
  if (!restricted) {
    WRITE_INFO("");
    if (hi > lo) {
      if (sys == "Monoclinic" || sys == "Triclinic") {
        WRITE_INFO("   !! Be patient. Rint calculation can be time consuming if large number of reflections. !!");
      } else {
        WRITE_INFO("   !! Be patient. Rint calculation for symmetries different than " + sys +
                   " can be really time consuming !!");
        WRITE_INFO("   !! if large number of reflections. !!");
      }
    }
  }
  const std::clock_t start = std::clock();
  KeepJobGroup keep;
  search_symm_on = true;
  float rint[15] = {};
  for (int i = 1; i <= 14; ++i) {
    if (!tested[i]) continue;
    std::clock_t t0 = std::clock();
    rint[i] = 100.0f;
    cs::Set_SpaceGroup(e[static_cast<std::size_t>(i - 1)].symbol, space_group);
    SPG_SYMBOL = e[static_cast<std::size_t>(i - 1)].symbol;
    // A restricted run asks for the "special" treatment; others pass "search_all_symm".
    CALCUL_GLOBAL_RINT("SYMM", "no_out", restricted ? "special" : "search_all_symm");
    rint[i] = Rint;
    std::string t = "         Rint : " + f::edit_f(rint[i], 6, 2);
    if (expert_mode)
      t += "          (CPU time = " + f::edit_f(static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC, 8, 3) + " sec.)";
    WRITE_INFO(brtl::trim(t));
    WRITE_INFO("");
  }
  search_symm_on = false;
  auto time_block = [&] {
    WRITE_INFO("");
    WRITE_INFO("   CPU calculation time: " + f::edit_f(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 10, 3) +
               "  sec.");
    WRITE_INFO("");
  };
  int t = lo;
  for (int i = lo; i <= hi; ++i)
    if (tested[i] && (!tested[t] || rint[i] < rint[t])) t = i;
  const float Rmin = rint[t];
  bool selected[15] = {};
  // The best class is selected here and is not included in count, which covers the other classes
  // only.
  selected[t] = true;
  int count = 0;
  for (int i = 1; i <= 14; ++i) {
    if (!tested[i] || i == t) continue;
    float ratio = std::fabs(rint[i] - Rmin) / Rmin;
    // Written as a negation to cover Rmin = 0: an equal Rint gives 0 / 0, a NaN, whose comparison
    // is false, so the class is selected. A larger Rint gives infinity and is left out.
    if (!(ratio > search_symm_ratio_rint)) {
      selected[i] = true;
      ++count;
    }
  }
  if (sys != "Triclinic" && count == 0) {
    WRITE_INFO("   >> No obvious Laue group deduced from Rint calculations !! [criteria : " +
               f::edit_f(search_symm_ratio_rint, 6, 2) + "]");
    if (restricted)
      WRITE_INFO("      The right Laue group is probably the most symmetrical one.");
    else if (expert_mode)
      time_block();
    return;
  }
  WRITE_INFO("");
  // With a single class in the range, as for a triclinic job, there is no choice to list.
  if (hi == lo) return;
  bool group_form = restricted || group_words || (sys != "Monoclinic" && sys != "Orthorhombic");
  WRITE_INFO(restricted || group_words ? "    Possible Laue group deduced from Rint values:"
                                       : "    Possible Laue class deduced from Rint values:");
  WRITE_INFO("");
  int last = 0;
  for (int i = 1; i <= 14; ++i)
    if (tested[i] && selected[i]) last = i;
  for (int i = 1; i <= 14; ++i) {
    if (!tested[i] || !selected[i]) continue;
    const Entry& x = e[static_cast<std::size_t>(i - 1)];
    std::string line;
    if (group_form) {
      line = "      . " + label(x.system, 14) + " :    Laue group: " + label(x.symbol, 12) + "  (Rint=" +
             f::edit_f(rint[i], 6, 2) + ")";
    } else {
      // Drops the lattice letter and the blank after it, so "P 1 2/m 1" becomes "1 2/m 1". Padding
      // to 12 first guarantees that position 2 exists.
      std::string sym = label(x.symbol, 12).substr(2, 10);
      // The lattice letter belongs to the job's own system, so it is added only to classes of that
      // system.
      line = "      . " + label(x.system, 14) + " :    Laue class: " + sym + "  (Rint=" + f::edit_f(rint[i], 6, 2) +
             (lower(sys) == x.system ? ")  [Bravais lattice = " + std::string(1, L) + "]" : ")");
    }
    WRITE_INFO(std::string(brtl::trim_right(line)) + (i == last ? " <<<<" : ""));
  }
  if (expert_mode && !restricted) time_block();
}

}  // namespace tessor
