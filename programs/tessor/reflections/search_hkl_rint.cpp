// Internal agreement of the reflections held under the current space
// group, the merged file, the completeness of the list, its Friedel pairs
// and the count of the reflections that the group allows.
//
// Equivalent reflections are found through a key per reflection (the
// smallest of its equivalent indices), so that the grouping takes time in
// proportion to the list and not to its square; the groups, their members
// and their order are those of a scan of every later reflection.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "brtl_units.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_generate.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_Reflections_Utilities_limits.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "search_hkl.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_file_names.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_reflections.h"
#include "tessor_stubs.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
namespace ru = BRTL_Reflections_Utilities;


std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

// The job's preconditions of the agreement and Friedel calculations.
bool rint_inputs_ok() {
  // A group number of 0 stands for no space group set. The group is tested ahead of the list, the
  // cell and the wavelength, so its message is the one shown when several inputs are missing.
  if (space_group.Number == 0) {
    refuse("  !! SPGR keyword mandatory for the Rint calculation procedure !!");
    return false;
  }
  return rint_list_ready();
}

}  // namespace

bool rint_list_ready() {
  if (!hkl_file_read) {
    refuse("  !! FILE keyword mandatory for the Rint calculation procedure !!");
  } else if (!cell_defined) {
    refuse("  !! CELL keyword mandatory for the Rint calculation procedure !!");
  } else if (!keyword_WAVE) {
    refuse("  !! WAVE keyword mandatory for the Rint calculation procedure !!");
  } else {
    return true;
  }
  return false;
}

namespace {

// Puts the store into ascending theta order once per list.
void sort_by_theta(std::string_view output_mode) {
  // The flag saves repeated sorts when a search calls the calculation for one group after another.
  // Theta_hkl must be filled beforehand, which is why the callers run CALCUL_THETA first.
  if (hkl_sorted_theta) return;
  std::vector<float> key(static_cast<std::size_t>(n_ref));
  for (int i = 1; i <= n_ref; ++i) key[static_cast<std::size_t>(i - 1)] = Theta_hkl(i);
  std::vector<int> order(static_cast<std::size_t>(n_ref));
  // Positions in the store count from 1, so the starting permutation is 1 .. n_ref although the
  // vector itself is indexed from 0.
  for (int i = 0; i < n_ref; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  BRTL_Math_General::sort_r(key, n_ref, order);
  SORT_ARRAYS("theta", "+", order.data(), Theta_hkl, output_mode);
  hkl_sorted_theta = true;
}

// Whether the operators beyond the reduced set are that set with an
// inversion (the equivalence test then uses both halves).
bool inversion_half(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g) {
  return g.Centred == 2 || (g.Centred == 0 && g.Num_Ops > 0);
}

std::int64_t pack(const brtl::Vec3i& v) {
  // The offset of 2^20 makes an index from -2^20 to 2^20 - 1 a non-negative number of 21 bits: -1
  // becomes 1048575 and 0 becomes 1048576. Three such fields fill 63 bits and leave the sign bit
  // clear, so comparing two keys compares h, then k, then l, and distinct indices never share a
  // key.
  auto c = [](int x) { return static_cast<std::int64_t>(x) + (1 << 20); };
  return (c(v[0]) << 42) | (c(v[1]) << 21) | c(v[2]);
}

// The key of the class of reflections that the equivalence test of the
// library joins with v: the smallest of its images (and of their negatives
// under Friedel's law).
std::int64_t class_key(const brtl::Vec3i& v, bool friedel) {
  const auto& g = space_group;
  // With an inversion the operators beyond the reduced set are used as well, hence twice Num_Ops;
  // the bound by the size of SymOp keeps the loop inside the array.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(inversion_half(g) ? 2 * g.Num_Ops : g.Num_Ops),
                                        g.SymOp.size());
  // The members of a class have the same set of images, so the smallest image is the same for all
  // of them and equal keys mean equivalent reflections. In P -1, for example, 1 2 3 and -1 -2 -3
  // both end with the key of -1 -2 -3.
  std::int64_t best = pack(v);
  for (std::size_t i = 0; i < n; ++i) {
    brtl::Vec3i w = ru::hr_i(v, g.SymOp[i]);
    best = std::min(best, pack(w));
    if (friedel) best = std::min(best, pack({-w[0], -w[1], -w[2]}));
  }
  return best;
}

// One group of equivalent reflections: its members, in position order, are
// members[begin .. begin + count - 1].
struct EquivGroup {
  // The fields first and last are positions in the store, counted from 1, and begin is an offset
  // into members, counted from 0. Members are added in ascending position, so last is also the
  // highest position of the group.
  int first = 0, last = 0, begin = 0, count = 0;
};

// The members of successive groups lie one after the other in a single vector, which spares an
// allocation per group. The two counters hold single reflections, not groups.
struct Grouping {
  std::vector<EquivGroup> groups;
  std::vector<int> members;
  int n_absent = 0, n_zero_sig = 0;
};

// Groups the reflections of the store: each position not yet taken opens a
// group (systematic absences and, when asked, reflections of sigma 0 open
// none and join none) with the later equivalent positions whose theta lies
// within 0.2 degree of its own when `window` holds.
Grouping group_equivalents(bool friedel, bool window, bool skip_zero_sig) {
  Grouping r;
  const int n = n_ref;
  std::vector<std::pair<std::int64_t, int>> keyed(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) keyed[static_cast<std::size_t>(i - 1)] = {class_key({h(i), k(i), l(i)}, friedel), i};
  // Pairs sort by key and then by position, so each class becomes one run with its positions
  // ascending.
  std::sort(keyed.begin(), keyed.end());
  std::vector<int> next(static_cast<std::size_t>(n + 1), 0);
  // Each position is linked to the next later one of its class. Positions start at 1, so 0 is free
  // to mark the end of a chain.
  for (std::size_t p = 0; p + 1 < keyed.size(); ++p)
    if (keyed[p].first == keyed[p + 1].first) next[static_cast<std::size_t>(keyed[p].second)] = keyed[p + 1].second;
  std::vector<char> taken(static_cast<std::size_t>(n + 1), 0);
  for (int j = 1; j <= n; ++j) {
    if (taken[static_cast<std::size_t>(j)]) continue;
    // Absences are tested before the sigma, so an absent reflection with sigma 0 is counted as
    // absent only.
    if (ru::hkl_absenti({h(j), k(j), l(j)}, space_group)) {
      ++r.n_absent;
      continue;
    }
    if (skip_zero_sig && sig_F2(j) == 0.0f) {
      ++r.n_zero_sig;
      continue;
    }
    EquivGroup g;
    g.first = g.last = j;
    g.begin = static_cast<int>(r.members.size());
    g.count = 1;
    taken[static_cast<std::size_t>(j)] = 1;
    r.members.push_back(j);
    for (int t = next[static_cast<std::size_t>(j)]; t != 0; t = next[static_cast<std::size_t>(t)]) {
      // Leaving the chain here, and not just passing over t, relies on the store being in
      // ascending theta order: later members of the class lie at least as far away. Those left
      // behind are not marked as taken and open a group of their own when j reaches them.
      if (window && std::fabs(Theta_hkl(j) - Theta_hkl(t)) > 0.2f) break;
      // A member with sigma 0 is passed over without being marked, so the outer loop meets it
      // later and counts it once in n_zero_sig.
      if (taken[static_cast<std::size_t>(t)] || (skip_zero_sig && sig_F2(t) == 0.0f)) continue;
      taken[static_cast<std::size_t>(t)] = 1;
      r.members.push_back(t);
      ++g.count;
      g.last = t;
    }
    r.groups.push_back(g);
  }
  return r;
}

// Characters a .. b (from 1) of the group's symbol.
bool symbol_part(int a, int b, std::string_view text) {
  std::string s(space_group.HM_Symbol.view());
  // Padding to 20 characters keeps substr within the string for short symbols. In "P 4/m m m",
  // characters 3 to 5 are "4/m".
  s.resize(20, ' ');
  return s.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1)) == text;
}

bool theta_window_allowed(std::string_view caller, std::string_view option) {
  std::string code = trimmed(crystal_system_code.view());
  std::string sys = trimmed(crystal_system.view());
  bool a;
  // Without a caller name the window needs a system code that agrees with the crystal system of
  // the job. Until a search has set the code, no pair matches and a plain RINT groups without the
  // window. A named caller gets the window unless it passes search_all_symm.
  if (trimmed(caller).empty()) {
    static const char* const pairs[7][2] = {{"TRIC", "Triclinic"}, {"MONO", "Monoclinic"}, {"ORTHO", "Orthorhombic"},
                                            {"TETRA", "Tetragonal"}, {"TRIG", "Trigonal"}, {"HEXA", "Hexagonal"},
                                            {"CUB", "Cubic"}};
    a = false;
    for (const auto& p : pairs)
      if (code == p[0] && sys == p[1]) a = true;
  } else {
    a = trimmed(option) != "search_all_symm";
  }
  // Second way to the window: the symbol itself shows a Laue group that suits the code, such as
  // TRIG with "P -3" or with "P 6/m". It holds whatever the caller and the option are.
  bool b = (code == "TETRA" && symbol_part(3, 5, "4/m")) || (code == "TRIG" && symbol_part(3, 4, "-3")) ||
           ((code == "TRIG" || code == "HEXA") && symbol_part(3, 3, "6")) ||
           (code == "CUB" && symbol_part(3, 6, "m -3")) || (code == "TRIC" && symbol_part(3, 4, "-1")) ||
           (code == "MONO" && symbol_part(3, 9, "1 2/m 1")) || (code == "ORTHO" && symbol_part(3, 7, "m m m"));
  return a || b;
}

void bad_rint_warning() {
  std::string sys(crystal_system.view());
  // Only the start of the name is compared, so blanks after it do not matter.
  auto starts = [&sys](std::string_view p) { return sys.compare(0, p.size(), p) == 0; };
  WRITE_INFO("");
  WRITE_INFO("    Rint for current data set is very high !! Please verify following points :");
  WRITE_INFO("    . bad crystal quality leading to bad diffraction data ?");
  if (starts("Trigonal")) {
    WRITE_INFO("    . wrong Laue group : -3 ? -3 m 1 ? -3 1 m ? ........... try SEARCH_SYMM");
    WRITE_INFO("    . wrong symmetry ?..................................... try SEARCH_SYMM ALL");
  } else if (starts("Tetragonal")) {
    WRITE_INFO("    . wrong symmetry ?");
    WRITE_INFO("    . wrong Laue group : 4/m and not 4/m m m ?");
  } else if (starts("Hexagonal")) {
    WRITE_INFO("    . wrong symmetry : trigonal and not hexagonal ?");
    WRITE_INFO("    . wrong Laue group : 6/m and not 6/m m m ?");
  } else if (starts("Cubic")) {
    WRITE_INFO("    . wrong symmetry ?");
    WRITE_INFO("    . wrong Laue group : m-3 and not m-3m ?");
  } else {
    WRITE_INFO("    . wrong symmetry ?");
    WRITE_INFO("    . wrong Laue group ?");
  }
  WRITE_INFO("    . undetected twinning ?");
  WRITE_INFO("");
}

// The theta range of positions 1 .. n and the number of independent
// reflections that the cell and the group allow in it.
struct ExpectedRange {
  // The limits start reversed so that the first reflection replaces both. With n below 1 they keep
  // these values and the count stays 0.
  float theta_min = FLT_MAX, theta_max = -FLT_MAX;
  int count = 0;
};

ExpectedRange expected_reflections(int n, bool friedel) {
  ExpectedRange e;
  for (int i = 1; i <= n; ++i) {
    e.theta_min = std::min(e.theta_min, Theta_hkl(i));
    e.theta_max = std::max(e.theta_max, Theta_hkl(i));
  }
  // Without reflections or a wavelength there is no range to generate; the caller gets a count of
  // 0 and must not divide by it.
  if (n < 1 || WAVELENGTH <= 0.0f) return e;
  const float rad = 3.1415927f / 180.0f;
  // The limits are passed on as sin(theta)/lambda: 30 degrees at a wavelength of 1.0 gives 0.5.
  float s_min = std::sin(e.theta_min * rad) / WAVELENGTH;
  float s_max = std::sin(e.theta_max * rad) / WAVELENGTH;
  // The estimate for this shell only sizes the list that the generator fills; the number of
  // reflections reported is the one that HKL_GEN_LIMITS puts in e.count.
  int n_max = BRTL_Reflections_Utilities::get_maxnumref(s_max, UNIT_CELL.volume, s_min);
  if (n_max < 1) return e;
  std::vector<ru::REFLECT_TYPE> list(static_cast<std::size_t>(n_max));
  // The shared crystal_cell is set again from UNIT_CELL, so that the generation follows the
  // current parameters and not those of an earlier cell.
  BRTL_Crystal_Metrics::set_crystal_cell(UNIT_CELL.param, UNIT_CELL.angle, crystal_cell);
  ru::HKL_GEN_LIMITS(crystal_cell, space_group, friedel, s_min, s_max, e.count, list);
  return e;
}

}  // namespace

void GET_NUMREF_SPG() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "get_numref_SPG");
  n_ref_2 = n_ref_3 = 0;
  int a = 0;
  for (int i = 1; i <= n_ref; ++i) {
    if (ru::hkl_absenti({h(i), k(i), l(i)}, space_group)) continue;
    ++a;
    // Comparing with a multiple of sigma avoids a division, so a sigma of 0 needs no special case
    // here.
    if (F2(i) >= 2.0f * sig_F2(i)) ++n_ref_2;
    if (F2(i) >= 3.0f * sig_F2(i)) ++n_ref_3;
  }
  WRITE_INFO("");
  WRITE_INFO("  Reflections in agreement with " + trimmed(space_group.HM_Symbol.view()) + " space group:");
  WRITE_INFO("");
  WRITE_INFO("  >> Systematic absence violations:        " + f::edit_i(n_ref - a, 8));
  WRITE_INFO("  >> Total number of reflections:          " + f::edit_i(a, 8));
  // When the group forbids every reflection, or the list is empty, the two I/sig counts are 0 and
  // are not printed.
  if (a == 0) return;
  WRITE_INFO("  >> Number of reflections with I/sig > 2.: " + f::edit_i(n_ref_2, 8));
  WRITE_INFO("  >> Number of reflections with I/sig > 3.: " + f::edit_i(n_ref_3, 8));
  WRITE_INFO("");
}

void CALCUL_GLOBAL_RINT(std::string_view caller_mode, std::string_view output_mode_in, std::string_view option) {
  std::string caller = trimmed(caller_mode);
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_global_Rint (" + caller + ")");
  // With detailed output switched off, the caller's choice is overridden and only the short form
  // of the results is written.
  std::string output = details_output_on ? trimmed(output_mode_in) : "no_out";
  bool no_out = output == "no_out";
  // These searches compare groups through the shared Rint, so for them the routine stops after
  // setting it and prints no statistics.
  bool quiet = caller == "mono" || caller == "P3P6" || caller == "SYMM";
  bool merge = caller == "merge";
  if (!rint_inputs_ok()) return;

  // The merged file is opened ahead of the sort and the sums, so a name that cannot be created
  // ends the request before any of that work.
  brtl::units::OutputFile merged;
  if (merge) {
    std::string name = file_stem_rest(HKL_file_name.view()).empty()
                           ? derived_file_name("", "merge.hkl")
                           : derived_file_name(HKL_file_name.view(), "_merge.hkl");
    merged.open(name);
    if (!merged) return refuse("  !! The " + name + " file cannot be created !!");
    hkl_merge_file_name = name;
  }
  // The order matters: the angles are needed for the sort, and the sort for the theta window of
  // the grouping.
  if (!Theta_computed) CALCUL_THETA();
  if (!hkl_sorted_theta) {
    if (!no_out) {
      WRITE_INFO("");
      WRITE_INFO("  ... Sort reflections in ascending theta values ...");
    } else if (!search_mono_on) {
      WRITE_INFO("");
    }
    sort_by_theta(no_out ? "no_out" : "out");
    if (!search_mono_on) WRITE_INFO("");
  }
  std::string announce = "    ... R_internal calculation in " + trimmed(space_group.HM_Symbol.view()) + " ...";
  if (search_symm_on && !search_symm_all)
    WRITE_INFO_NO_ADVANCE(announce.substr(0, 50));
  else
    WRITE_INFO(announce);

  // Friedel mates are joined only when the group is centred with code 2. In other groups h k l and
  // -h -k -l stay apart unless an operator relates them.
  bool friedel = space_group.Centred == 2;
  bool window = Theta_computed && theta_window_allowed(caller, option);
  // Reflections with sigma 0 must stay out, because the sums below weight each member by 1 /
  // sigma^2.
  Grouping gr = group_equivalents(friedel, window, true);
  n_ref_rint_zero_sig = gr.n_zero_sig;

  // Sums of the sigmas of positions 1 .. p, for the spread of a group.
  std::vector<double> sig_sum(static_cast<std::size_t>(n_ref + 1), 0.0);
  // With these running sums the total over a stretch of positions is one subtraction, however long
  // the stretch. Entry 0 holds 0 so that a stretch may start at position 1.
  for (int p = 1; p <= n_ref; ++p) sig_sum[static_cast<std::size_t>(p)] = sig_sum[static_cast<std::size_t>(p - 1)] + sig_F2(p);

  int n_2sig = 0, n_3sig = 0, n_equiv = 0, n_single = 0;
  long long member_total = 0;
  double sigma_total = 0, sum_I = 0, sum_delta = 0, wr_num = 0, wr_den = 0;
  for (const EquivGroup& g : gr.groups) {
    std::span<const int> mem(gr.members.data() + g.begin, static_cast<std::size_t>(g.count));
    if (F2(g.first) > 2.0f * sig_F2(g.first)) ++n_2sig;
    if (F2(g.first) > 3.0f * sig_F2(g.first)) ++n_3sig;
    // S is the sum of the weights 1 / sigma^2, M the weighted mean and T the weighted mean square
    // deviation. For intensities 100 (sigma 1) and 110 (sigma 2) the weights are 1 and 0.25, so S
    // = 1.25, M = 0.8 * 100 + 0.2 * 110 = 102 and T = 0.8 * 4 + 0.2 * 64 = 16.
    double S = 0;
    for (int m : mem) S += 1.0 / (static_cast<double>(sig_F2(m)) * sig_F2(m));
    double M = 0;
    for (int m : mem) M += (1.0 / (static_cast<double>(sig_F2(m)) * sig_F2(m))) / S * F2(m);
    double T = 0;
    for (int m : mem) T += (1.0 / (static_cast<double>(sig_F2(m)) * sig_F2(m))) / S * (M - F2(m)) * (M - F2(m));
    member_total += g.count;
    double Q = (sig_sum[static_cast<std::size_t>(g.last)] - sig_sum[static_cast<std::size_t>(g.first - 1)]) /
               std::max(1, g.last - g.first);
    sigma_total += std::max(std::sqrt(T), Q);
    // A lone reflection equals its own mean and would add intensity but no deviation, which would
    // lower the agreement factor. It is left out of the sums and of the merged file, though it
    // still counts as an independent reflection.
    if (g.count < 2) {
      ++n_single;
      continue;
    }
    // The pair 100 (sigma 1) and 110 (sigma 2) adds 210 to sum_I and 2 + 8 = 10 to sum_delta,
    // which alone gives an Rint of 4.76 %. With V = 0.8 it adds 3.2 + 12.8 = 16 to wr_num and 8000
    // + 2420 = 10420 to wr_den, a weighted value of 3.92 %.
    double V = 1.0 / S;
    for (int m : mem) {
      double s2 = static_cast<double>(sig_F2(m)) * sig_F2(m);
      ++n_equiv;
      sum_I += F2(m);
      sum_delta += std::fabs(M - F2(m));
      wr_num += V * (M - F2(m)) * (M - F2(m)) / s2;
      wr_den += V * (F2(m) / sig_F2(m)) * (F2(m) / sig_F2(m));
    }
    // The merged line carries the indices of the first member, the weighted mean and the sigma of
    // that mean, sqrt(1 / sum of weights). For weights 1 and 0.25 that sigma is 0.89.
    if (merge) {
      double sw = 0, swI = 0;
      for (int m : mem) {
        double w = 1.0 / (static_cast<double>(sig_F2(m)) * sig_F2(m));
        sw += w;
        swI += F2(m) * w;
      }
      merged << f::format_line("(3I4,2F8.2)", {h(g.first), k(g.first), l(g.first), static_cast<float>(swI / sw),
                                               static_cast<float>(std::sqrt(1.0 / sw))})
             << '\n';
    }
  }
  n_ref_merge_single = n_single;
  // The lower bound of 1 on the divisor covers a list without equivalents, where both sums are 0
  // and Rint becomes 0, and a total intensity that is tiny or negative.
  Rint = static_cast<float>(100.0 * sum_delta / std::max(1.0, sum_I));
  if (quiet) return;

  const int n_groups = static_cast<int>(gr.groups.size());
  if (!no_out) {
    if (details_output_on) {
      WRITE_INFO("");
      WRITE_INFO("    . Total number of reflections                        : " + f::edit_i(n_ref, 8));
      WRITE_INFO("    . Number of valid independent reflections            : " + f::edit_i(n_groups, 8));
      WRITE_INFO("    . Number of valid independent reflections with I>2sig: " + f::edit_i(n_2sig, 8));
      WRITE_INFO("    . Number of valid independent reflections with I>3sig: " + f::edit_i(n_3sig, 8));
      WRITE_INFO("    . Number of equivalent          reflections          : " + f::edit_i(n_equiv, 8));
      WRITE_INFO("    . Number of rejected (absences) reflections          : " + f::edit_i(gr.n_absent, 8));
      WRITE_INFO("    . Mean redundancy                                    : " +
                 (n_groups > 0 ? f::edit_f(static_cast<double>(member_total) / n_groups, 8, 1) : "       ?"));
    }
    WRITE_INFO("");
    // A value of practically 0 means that no deviation was found: either no group has a second
    // member, as in a list merged before, or the members have equal intensities.
    WRITE_INFO("    . R_int (%)     = " + f::edit_f(Rint, 6, 2) +
               (Rint < 0.00001f ? "  (HKL data have probably been merged)" : ""));
    if (details_output_on) {
      WRITE_INFO("    . wR_int (%)    = " + f::edit_f(100.0 * std::sqrt(wr_num / std::max(1.0, wr_den)), 6, 2));
      WRITE_INFO("    . <sig> for equiv. reflections   = " +
                 (n_groups > 0 ? f::edit_f(sigma_total / n_groups, 8, 2) : "       ?"));
    }
  }
  if (gr.n_zero_sig > 0)
    WRITE_INFO("    . Reflections with sig = 0, left out of the calculation: " + f::edit_i(gr.n_zero_sig, 8));
  // The completeness counts the groups, so a reflection measured once weighs as much as one
  // measured many times.
  CALCUL_COMPLETUDE(n_ref, n_groups, output);
  WRITE_INFO("");
  // The file is announced only after it has been closed successfully.
  if (merge && closed_in_place(merged, trimmed(hkl_merge_file_name.view()))) {
    WRITE_INFO("  >>> merged HKL file: " + trimmed(hkl_merge_file_name.view()));
    WRITE_INFO("  . Reflections without a measured equivalent, not written: " + f::edit_i(n_single, 8));
    WRITE_INFO("  . Number of valid independent reflections           : " + f::edit_i(n_groups, 8));
  }
  if (Rint > bad_rint_criteria) bad_rint_warning();
}

void CALCUL_COMPLETUDE(int n, int n_valid, std::string_view output_mode) {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_completude");
  bool no_out = trimmed(output_mode) == "no_out";
  bool friedel = space_group.Centred == 2;
  // A volume this small is taken as not yet calculated. It has to be known here because the
  // estimate of the number of expected reflections depends on it.
  if (UNIT_CELL.volume < 0.1f) VOLUME_CALCULATION("no_out");
  ExpectedRange e = expected_reflections(n, friedel);
  int expected = friedel ? e.count : 2 * e.count;
  if (!no_out) {
    WRITE_INFO("");
    WRITE_INFO("    . Theta_min:       " + f::edit_f(e.theta_min, 6, 2));
    WRITE_INFO("    . Theta_max:       " + f::edit_f(e.theta_max, 6, 2));
    WRITE_INFO("    . Number of expected independent reflections         : " + f::edit_i(expected, 8));
  }
  // With 950 reflections found of 1000 expected the line reads 95.00 with 50 missing reflections.
  // Trimming removes the blanks in front of the number, which has a fixed width of 8.
  if (n_valid < expected) {
    std::string missing = f::edit_i(expected - n_valid, 8) + " missing reflections)";
    WRITE_INFO("    . Completeness  = " + f::edit_f(100.0f * static_cast<float>(n_valid) / static_cast<float>(expected), 6, 2) +
               " (" + trimmed(missing));
  } else if (expected != 0) {
    // Reached when at least as many are found as expected, so the percentage is 100 or more and no
    // missing count is given. The test for 0 in this branch keeps an empty expectation from being
    // a divisor.
    WRITE_INFO("    . Completeness  = " + f::edit_f(100.0f * static_cast<float>(n_valid) / static_cast<float>(expected), 8, 2));
  } else {
    WRITE_INFO("    . Completeness  = ?");
  }
  // The short form leaves out the theta block above, so the upper limit is given here instead.
  if (no_out) WRITE_INFO("    . Theta_max     = " + f::edit_f(e.theta_max, 6, 2));
}

void GET_N_OK(int& n_indep, int& n_indep_2sig, bool friedel) {
  // Sigma 0 is accepted here, unlike in the agreement calculation, since the groups are only
  // counted and no weights are formed. When the angles are known the theta window applies, and the
  // store must then be in ascending theta order.
  Grouping gr = group_equivalents(friedel, Theta_computed, false);
  n_indep = static_cast<int>(gr.groups.size());
  n_indep_2sig = 0;
  // The first member, the one at the lowest position, decides for the whole group whether it
  // counts as above 2 sigma.
  for (const EquivGroup& g : gr.groups)
    if (F2(g.first) > 2.0f * sig_F2(g.first)) ++n_indep_2sig;
}

void GET_FRIEDEL_PAIRS_NUMBER() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "get_Friedel_pairs_number");
  if (!rint_inputs_ok()) return;
  // In these groups the two mates are already equivalent by symmetry, so there are no pairs to
  // tell apart.
  if (space_group.Centred == 2)
    return refuse("  !! Number of Friedel pairs can be calculated only for acentric space groups !!");
  if (!Theta_computed) CALCUL_THETA();
  if (!hkl_sorted_theta) {
    sort_by_theta("no_out");
    WRITE_INFO("");
  }
  WRITE_INFO("   ... Get Friedel pairs number in " + trimmed(space_group.HM_Symbol.view()) + " ...");
  WRITE_INFO("");
  // The list is grouped twice, with the mates joined (nF) and kept apart (nN). A reflection
  // without its mate adds one group to both counts and cancels; a pair adds one to nF and two to
  // nN. In P 1 the list 1 2 3, -1 -2 -3, 2 0 0 gives nF = 2 and nN = 3, hence one pair.
  int nF = 0, nF2 = 0, nN = 0, nN2 = 0;
  GET_N_OK(nF, nF2, true);
  GET_N_OK(nN, nN2, false);
  // Friedel's law is switched on for the expected number although the group is acentric, so that
  // the two mates are generated as one reflection, to be compared with the number of pairs.
  ExpectedRange e = expected_reflections(n_ref, true);
  int pairs = nN - nF;
  WRITE_INFO("  . Number of expected Friedel pairs         : " + f::edit_i(e.count, 8));
  // Without an expected count, for instance when no reflections could be generated, a question
  // mark replaces the percentage and avoids a division by 0.
  WRITE_INFO("  . Number of valid Friedel pairs            : " + f::edit_i(pairs, 8) + "  (" +
             (e.count > 0 ? f::edit_f(100.0f * static_cast<float>(pairs) / static_cast<float>(e.count), 6, 2) : "     ?") +
             "%)");
  WRITE_INFO("  . Number of valid Friedel pairs with I>2sig: " + f::edit_i(nN2 - nF2, 8));
}

}  // namespace tessor
