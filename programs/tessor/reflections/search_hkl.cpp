// Searches in the reflections held: by indices (with equivalents or Friedel
// mates), by intensity (observed, zero or negative, observed absences), the
// survey of the 35 extinction rules, and the equivalents of one reflection.
#include "brtl_units.h"
#include "search_hkl.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_file_names.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_tables.h"
#include "tessor_output_file.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
namespace ru = BRTL_Reflections_Utilities;


// Marks of the last search, cleared over every reflection held.
void clear_marks() {
  // Allocation happens on first use and growth when the list has become longer. The loop runs to
  // the array's own size, not to n_ref, so marks left beyond a shorter list are cleared as well.
  if (!HKL_search_ok.allocated()) HKL_search_ok.allocate(n_ref);
  HKL_search_ok.grow(n_ref);
  for (int i = 1; i <= HKL_search_ok.size(); ++i) HKL_search_ok(i) = false;
}

brtl::Vec3i indices(int i) { return {h(i), k(i), l(i)}; }

// The sums of a search.  A reflection whose sigma is 0 is counted and
// enters the plain sum of F2, but not the sums that divide by sigma.
struct SearchSums {
  // n counts each reflection added and n_zero_sig the part of them without a sigma. The sums are
  // held in double, so that a long list of float intensities loses little to rounding.
  int n = 0, n_zero_sig = 0;
  double F2 = 0, F2_w = 0, w = 0, F2_sig = 0;
  void add(float F, float s) {
    ++n;
    F2 += F;
    // Leaving here keeps 1/s2 and F/s finite. F = 10 with s = 0 raises n, n_zero_sig and F2, and
    // leaves the other three sums as they were.
    if (s == 0.0f) {
      ++n_zero_sig;
      return;
    }
    double s2 = static_cast<double>(s) * s;
    // Each reflection weighs 1/s2. For 100(10) and 50(5) the weights are 0.01 and 0.04, F2_w = 1 +
    // 2 = 3 and w = 0.05: the weighted mean is 60 where the plain mean is 75, and the sigma of the
    // mean is sqrt(1/0.05) = 4.47.
    F2_w += F / s2;
    w += 1.0 / s2;
    F2_sig += F / s;
  }
  // The four means of the job state.
  void set_means() const {
    // There is no test for n = 0 here: callers must have selected at least one reflection. The
    // results go to the shared job state, where CALCUL_RINT takes mean_F2 and print_means the
    // others.
    mean_F2 = static_cast<float>(F2 / n);
    int n_sig = n - n_zero_sig;
    // w stays 0 when every sigma was 0; the means that depend on sigma are then given as 0 instead
    // of a division by zero.
    mean_F2_weighted = w > 0 ? static_cast<float>(F2_w / w) : 0.0f;
    mean_sig = w > 0 ? static_cast<float>(std::sqrt(1.0 / w)) : 0.0f;
    mean_F2_sig = n_sig > 0 ? static_cast<float>(F2_sig / n_sig) : 0.0f;
    n_ref_zero_sig = n_zero_sig;
  }
};

// Prints what the last set_means left, so it must follow that call. The <F2> shown here is the
// weighted mean, whereas SEARCH_HKL_LIST shows the plain one under the same label.
void print_means() {
  if (n_ref_zero_sig > 0)
    WRITE_INFO("    . reflections with sig = 0, left out of <F2>, <sig> and <F2/sig>: " +
               f::edit_i(n_ref_zero_sig, 8));
  WRITE_INFO("    . <F2>     = " + f::edit_f(mean_F2_weighted, 8, 2));
  WRITE_INFO("    . <sig>    = " + f::edit_f(mean_sig, 8, 2));
  WRITE_INFO("    . <F2/sig> = " + f::edit_f(mean_F2_sig, 8, 2));
}

// For the printed F2/sig column: a sigma of 0 shows as 0 and not as an infinity.
float ratio(float F, float s) { return s != 0.0f ? F / s : 0.0f; }

std::string hkl_fields(const brtl::Vec3i& v) { return f::format_line("(3I4)", {v[0], v[1], v[2]}); }

// Whether reflection i matches the wildcard pattern.
bool wildcard_match(int i) {
  // A letter in its own place leaves that index free, and the comparison is with the capital
  // letter. "H", "K" and a number in third place compare l alone with search_hkl[2]. Three
  // letters, or none, match nothing.
  bool H = search_hkl_text[0] == "H", K = search_hkl_text[1] == "K", L = search_hkl_text[2] == "L";
  if (H && K && !L) return l(i) == search_hkl[2];
  if (H && !K && L) return k(i) == search_hkl[1];
  if (H && !K && !L) return k(i) == search_hkl[1] && l(i) == search_hkl[2];
  if (!H && K && L) return h(i) == search_hkl[0];
  if (!H && K && !L) return h(i) == search_hkl[0] && l(i) == search_hkl[2];
  if (!H && !K && L) return h(i) == search_hkl[0] && k(i) == search_hkl[1];
  return false;
}

// The remainder of a negative odd number is -1 in C++, so the test is against 0 and not against 1;
// it then holds for indices of either sign.
bool even(int a) { return a % 2 == 0; }
bool multiple(int a, int n) { return a % n == 0; }

// The group of a reflection in the split of rule |r|: 0 when it is not in
// the rule's class, 1 in the first group, 2 in the second.
int rule_group(int r, int H, int K, int L) {
  auto split = [](bool obeys) { return obeys ? 1 : 2; };
  // Rules 31 to 33 are the ones whose sign changes the grouping. With r = 31, group 1 needs both
  // indices odd, so (1,3) is in it; with r = -31 it needs both even, as (2,4). A mixed pair such
  // as (1,2) is in group 2 for either sign.
  auto pair = [r](int a, int b) {
    bool first = r > 0 ? (!even(a) && !even(b)) : (even(a) && even(b));
    return first ? 1 : 2;
  };
  switch (r < 0 ? -r : r) {
    // The test before the question mark picks the class, the split tests the condition. Under rule
    // 1, (4,0,0) gives 1, (3,0,0) gives 2 and (3,1,0) gives 0, as it is no h00 reflection.
    case 1: return K == 0 && L == 0 ? split(even(H)) : 0;
    case 2: return H == 0 && L == 0 ? split(even(K)) : 0;
    case 3: return H == 0 && K == 0 ? split(even(L)) : 0;
    case 4: return H == 0 ? split(even(K)) : 0;
    case 5: return H == 0 ? split(even(L)) : 0;
    case 6: return H == 0 ? split(even(K + L)) : 0;
    case 7: return K == 0 ? split(even(H)) : 0;
    case 8: return K == 0 ? split(even(L)) : 0;
    case 9: return K == 0 ? split(even(H + L)) : 0;
    case 10: return L == 0 ? split(even(H)) : 0;
    case 11: return L == 0 ? split(even(K)) : 0;
    case 12: return L == 0 ? split(even(H + K)) : 0;
    case 13: return H == K ? split(even(H + L)) : 0;
    case 14: return K == L ? split(even(K + H)) : 0;
    case 15: return H == L ? split(even(H + K)) : 0;
    case 16: return split(even(K + L));
    case 17: return H != 0 && L != 0 ? split(even(H + L)) : 0;
    case 18: return split(even(H + K));
    // Both h and l must differ from 0 here, while rules 16 and 18 take every reflection into the
    // split.
    case 19: return split((even(H) && even(K) && even(L)) || (!even(H) && !even(K) && !even(L)));
    case 20: return split(even(H + K + L));
    // Rules 21 to 26 ask for nonzero indices, so that an axial reflection such as (0,0,2) is
    // judged by rule 23 and does not also enter the plane rules 24 and 25.
    case 21: return H != 0 && K == 0 && L == 0 ? split(multiple(H, 4)) : 0;
    case 22: return H == 0 && K != 0 && L == 0 ? split(multiple(K, 4)) : 0;
    case 23: return H == 0 && K == 0 && L != 0 ? split(multiple(L, 4)) : 0;
    case 24: return H == 0 && K != 0 && L != 0 ? split(multiple(K + L, 4)) : 0;
    case 25: return H != 0 && K == 0 && L != 0 ? split(multiple(H + L, 4)) : 0;
    case 26: return H != 0 && K != 0 && L == 0 ? split(multiple(H + K, 4)) : 0;
    // The class covers the three planes h = 0, k = 0 and h = -k: (1,-1,3) belongs to it and falls
    // in group 2, since l is odd.
    case 27: return H == 0 || K == 0 || H + K == 0 ? split(even(L)) : 0;
    case 28: return split(even(H));
    case 29: return split(even(K));
    case 30: return split(even(L));
    case 31: return pair(H, K);
    case 32: return pair(H, L);
    case 33: return pair(K, L);
    // Rules 34 and 35 are the obverse and reverse conditions of a rhombohedral lattice on
    // hexagonal axes. (1,0,1) gives -1 + 0 + 1 = 0 and obeys rule 34; under rule 35 it gives 2 and
    // falls in group 2.
    case 34: return split(multiple(-H + K + L, 3));
    case 35: return split(multiple(H - K + L, 3));
    default: return 0;
  }
}

// Writes reflection i in the SHELX layout of the derived files.
void write_reflection(brtl::units::OutputFile& file, int i) {
  file << f::format_line("(3I4,2F8.2,I4)", {h(i), k(i), l(i), F2(i), sig_F2(i), code(i)});
  // The fields before this take 12 + 16 + 4 = 32 columns. Six direction cosines of 8 columns
  // extend the line to 80, which is why the line end is written separately.
  if (cos_dir_present)
    for (int j = 1; j <= 6; ++j) file << f::edit_f(cos_dir(i, j), 8, 5);
  file << '\n';
}

// Opens a derived file; false after the message when it cannot be made.
bool open_derived(brtl::units::OutputFile& file, Text256& name, std::string_view suffix) {
  // The name is stored in the caller's variable before the opening is tried, because the caller
  // needs it again to close and announce the file. Callers keep the returned value as their write
  // flag, so a failed opening stops the writing but not the search.
  name = derived_file_name(HKL_file_name.view(), suffix);
  file.open(std::string(brtl::trim(name.view())));
  if (file) return true;
  WRITE_INFO("");
  WRITE_INFO("  !! The " + std::string(brtl::trim(name.view())) + " file cannot be created !!");
  WRITE_INFO("");
  return false;
}

void created(const Text256& name) {
  WRITE_INFO("");
  WRITE_INFO("  > The " + std::string(brtl::trim(name.view())) + " file has been created.");
  WRITE_INFO("");
}

// Gives exactly w characters, cutting a longer text and filling a shorter one with blanks, so the
// columns that follow stay in line.
std::string padded(std::string_view text, std::size_t w) {
  std::string s(text.substr(0, w));
  s.resize(w, ' ');
  return s;
}

}  // namespace

// Returns void so that a caller which is itself void can print its message and leave in one
// statement, as in "return refuse(...)".
void refuse(std::string_view text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

bool observed_reflection(float F, float s) { return F >= 0.01f && F >= I_sig_min * s; }

void SEARCH_HKL() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_hkl");
  const char* fmt = hkl_free_format ? "(1x,2I8, 2x, 3I4,2x, 2F15.2,F10.3,2x,I6)"
                                    : "(1x,2I8, 2x, 3I4,2x, 2F8.2, F10.3,2x,I6)";
  if (!hkl_file_read) return refuse("  !! FILE keyword mandatory for the search reflections procedure !!");
  if (search_equiv && space_group.Number == 0)
    return refuse("  !! SPGR keyword mandatory for the search equivalent reflections procedure !!");
  WRITE_INFO("");
  if (search_hkl_wildcard) {
    std::string t = " ... Search for reflections: ";
    for (const std::string& c : search_hkl_text) t += " " + padded(c, 4);
    WRITE_INFO(t);
  } else {
    std::string t = "  ... Search for reflections: " + hkl_fields(search_hkl);
    // A forbidden reflection is only labelled; the search goes on, so that a measured violation
    // can still be listed.
    if (space_group.Number != 0 && ru::hkl_absenti(search_hkl, space_group)) t += " (forbidden reflection)";
    WRITE_INFO(t);
  }
  WRITE_INFO("");
  WRITE_INFO("                      h   k   l        F2     sig    F2/sig    code");
  WRITE_INFO("");
  // The marks must be cleared before the loop: CALCUL_RINT works on every marked reflection, and
  // marks of an earlier search would enter Rint.
  clear_marks();
  SearchSums sums;
  const brtl::Vec3i minus{-search_hkl[0], -search_hkl[1], -search_hkl[2]};
  for (int i = 1; i <= n_ref; ++i) {
    brtl::Vec3i v = indices(i);
    // One criterion applies, in this order: wildcard, equivalents, Friedel mates, exact indices.
    // With search_equiv set, the Friedel option is passed on to the equivalence test instead of
    // being tested by itself.
    bool match;
    if (search_hkl_wildcard)
      match = wildcard_match(i);
    else if (search_equiv)
      match = v == search_hkl || ru::hkl_equivi(v, search_hkl, space_group, search_friedel);
    else if (search_friedel)
      match = v == search_hkl || v == minus;
    else
      match = v == search_hkl;
    if (!match) continue;
    // The reflection is added before it is printed because sums.n serves as its running number,
    // starting at 1.
    sums.add(F2(i), sig_F2(i));
    WRITE_INFO(f::format_line(fmt, {sums.n, i, v[0], v[1], v[2], F2(i), sig_F2(i), ratio(F2(i), sig_F2(i)), code(i)}));
    HKL_search_ok(i) = true;
  }
  // Leaving before set_means avoids the division by n = 0. The means in the job state then keep
  // the values of the previous search.
  if (sums.n == 0) return refuse("   >> No reflection founded !");
  sums.set_means();
  WRITE_INFO("");
  // CALCUL_RINT measures deviations from mean_F2, so set_means has to come first. A single
  // reflection has nothing to be compared with and gets no Rint.
  if (sums.n > 1) {
    CALCUL_RINT();
    WRITE_INFO("    . Rint     = " + f::edit_f(Rint, 8, 2));
  }
  print_means();
}

void CALCUL_RINT() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_Rint");
  // Rint is 100 * sum|F2 - mean_F2| / sum F2 over the marked reflections. For 90 and 110 with mean
  // 100 this is 100 * 20 / 200 = 10. The mean must come from the same selection as the marks.
  double num = 0, den = 0;
  n_ref_selected = 0;
  // The second bound keeps the index inside the mark array when it is shorter than the reflection
  // list.
  for (int i = 1; i <= n_ref && i <= HKL_search_ok.size(); ++i) {
    if (!HKL_search_ok(i)) continue;
    ++n_ref_selected;
    num += std::fabs(F2(i) - mean_F2);
    den += F2(i);
  }
  Rint = den != 0 ? static_cast<float>(100.0 * num / den) : 0.0f;
}

void SEARCH_HKL_F2(std::string_view mode_text) {
  // The trimmed mode must be one of the three words in capitals; for another word the procedure
  // returns without a message.
  std::string mode(brtl::trim(mode_text));
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_hkl_F2 (" + mode + ")");
  bool pos = mode == "POS", neg = mode == "NEG", absent = mode == "ABSENT";
  if (!pos && !neg && !absent) return;
  if (!hkl_file_read) return refuse("  !! FILE keyword mandatory for the search extinctions procedure !!");
  if (absent && space_group.Number == 0)
    return refuse("  !! SPGR keyword mandatory for the search absent reflections procedure !!");
  bool out = pos ? pos_out : neg ? neg_out : absent_out;
  bool write = pos ? pos_write : neg ? neg_write : absent_write;
  brtl::units::OutputFile file;
  // A file that cannot be opened turns write off; the listing and the statistics are still given.
  if (write) write = open_derived(file, hkl_output_file, pos ? "_POS.hkl" : neg ? "_NEG.hkl" : "_ABSENT.hkl");
  WRITE_INFO("");
  WRITE_INFO(pos   ? "  ... Search for positive intensity reflections: "
             : neg ? "  ... Search for negative intensity reflections: "
                   : "  ... Search for observed absent reflections: ");
  WRITE_INFO("");
  // This search selects in its own loop and leaves HKL_search_ok alone, so the marks of an earlier
  // search survive it.
  SearchSums sums;
  for (int i = 1; i <= n_ref; ++i) {
    // POS and NEG do not cover the whole list. With I_sig_min = 3, F2 = 5 and sigma = 2 is below
    // the threshold of 6 and above 0, so neither takes it. NEG includes F2 = 0. For ABSENT,
    // absent_all drops the intensity test but not the absence test.
    bool take;
    if (pos)
      take = observed_reflection(F2(i), sig_F2(i));
    else if (neg)
      take = F2(i) <= 0.0f;
    else
      take = (absent_all || observed_reflection(F2(i), sig_F2(i))) && ru::hkl_absenti(indices(i), space_group);
    if (!take) continue;
    sums.add(F2(i), sig_F2(i));
    if (out) WRITE_INFO(f::format_line("(1x,2I8,2x,3I4,2F8.2)", {sums.n, i, h(i), k(i), l(i), F2(i), sig_F2(i)}));
    if (write) write_reflection(file, i);
  }
  if (sums.n == 0) {
    refuse("  >> No reflection founded !");
  } else {
    sums.set_means();
    WRITE_INFO("");
    if (pos) {
      WRITE_INFO("   . Number of positive intensity reflections: " + f::edit_i(sums.n, 8));
      WRITE_INFO("     Criteria: F2/sig > " + f::edit_f(I_sig_min, 4, 0));
    } else if (neg) {
      WRITE_INFO("   . Number of negative intensity reflections: " + f::edit_i(sums.n, 8));
    } else {
      WRITE_INFO("   . Total number of reflections:             " + f::edit_i(n_ref, 8));
      WRITE_INFO("   . Number of authorized reflections:        " + f::edit_i(n_ref - sums.n, 8));
      WRITE_INFO("   . Number of systematic absence violations: " + f::edit_i(sums.n, 8));
      if (absent_all) {
        WRITE_INFO("     Criteria: no");
      } else {
        WRITE_INFO("     Criterias: . F2 > 0.");
        WRITE_INFO("                . F2/sig > " + f::edit_f(I_sig_min, 4, 0));
      }
    }
    print_means();
  }
  // Announced once it is in place.
  if (write && closed_in_place(file, std::string(brtl::trim(hkl_output_file.view())))) created(hkl_output_file);
}

void SEARCH_HKL_EXTI(int r) {
  if (debug_mode && debug_level_3) WRITE_DEBUG_PROC_LEVEL(3, "search_HKl_exti");
  // Counters, sums and marks are reset before the rule number is checked, so a number outside 1 to
  // 35 leaves an empty result and not that of the previous rule.
  n_even = n_odd = 0;
  sum_I_even = sum_I_odd = 0;
  clear_marks();
  int a = r < 0 ? -r : r;
  if (a < 1 || a > 35) return;
  bool pair_rule = a >= 31 && a <= 33;
  double s_even = 0, s_odd = 0;
  for (int i = 1; i <= n_ref; ++i) {
    if (!exti_all_reflections && !observed_reflection(F2(i), sig_F2(i))) continue;
    int g = rule_group(r, h(i), k(i), l(i));
    if (g == 0) continue;
    if (g == 1) {
      ++n_even;
      s_even += F2(i);
    } else {
      ++n_odd;
      s_odd += F2(i);
    }
    // For most rules a positive number marks the reflections that break the condition and a
    // negative one those that obey it: r = 1 marks (3,0,0), r = -1 marks (4,0,0). For rules 31 to
    // 33 rule_group has already taken the sign into account, so group 1 is marked for both.
    HKL_search_ok(i) = pair_rule ? g == 1 : (r > 0 ? g == 2 : g == 1);
  }
  sum_I_even = static_cast<float>(s_even);
  sum_I_odd = static_cast<float>(s_odd);
}

void WRITE_HKL_EXTI(int r, std::string_view text) {
  if (debug_mode && debug_level_3) WRITE_DEBUG_PROC_LEVEL(3, "write_HKL_exti");
  std::string head = " " + f::edit_i(r, 2) + padded(text, 32);
  // Works on the counters and sums left by the last SEARCH_HKL_EXTI, so it must follow that call
  // for the same rule. Group 1 is the "even" side and group 2 the "odd" side, whatever the
  // condition.
  if (n_even != 0) {
    mean_I_even = sum_I_even / static_cast<float>(n_even);
    if (n_odd != 0) {
      mean_I_odd = sum_I_odd / static_cast<float>(n_odd);
      exti_ratio = mean_I_odd / mean_I_even;
      // A group 1 mean of 0 makes the ratio infinite or undefined, and minus infinity would pass
      // the comparison; isfinite keeps such a row unflagged. With means of 2 and 100 the ratio is
      // 0.020, flagged if exti_ratio_max is larger.
      bool flag = std::isfinite(exti_ratio) && exti_ratio < exti_ratio_max;
      WRITE_INFO(head + f::edit_i(n_even + n_odd, 8) + f::edit_i(n_odd, 8) + f::edit_f(mean_I_odd, 12, 2) +
                 f::edit_f(mean_I_even, 12, 2) + std::string(8, ' ') + f::edit_f(exti_ratio, 10, 3) +
                 (flag ? "   <<<" : ""));
    } else {
      WRITE_INFO(head + f::edit_i(n_even, 8) + f::edit_i(0, 8) + std::string(12, ' ') + f::edit_f(mean_I_even, 12, 2) +
                 std::string(18, ' ') + "   ???");
    }
  } else if (n_odd != 0) {
    mean_I_odd = sum_I_odd / static_cast<float>(n_odd);
    WRITE_INFO(head + f::edit_i(n_odd, 8) + f::edit_i(n_odd, 8) + f::edit_f(mean_I_odd, 12, 2));
  } else {
    WRITE_INFO(head + f::edit_i(0, 8));
  }
}

void SEARCH_EXTI() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_exti");
  if (!hkl_file_read) return refuse("  !! FILE keyword mandatory for the search extinctions procedure !!");
  DEF_HKL_RULE();
  WRITE_INFO("");
  WRITE_INFO("  ... Search extinction rules: ");
  if (!exti_all_reflections) {
    WRITE_INFO("       . criteria for I/sig  :          " + f::edit_f(I_sig_min, 4, 0));
    WRITE_INFO("       . criteria for <I_odd>/<I_even>: " + f::edit_f(exti_ratio_max, 7, 3));
  }
  WRITE_INFO(exti_all_reflections ? "       . all reflections are inspected."
                                  : "       . negative reflections are excluded from analysis");
  WRITE_INFO("");
  WRITE_INFO("");
  WRITE_INFO(std::string(40, ' ') + "all     odd     <I_odd>    <I_even>  <I_odd>/<I_even>");
  WRITE_INFO("");
  // Search and output alternate because each search overwrites the counters of the one before.
  // After the loop the marks and counters are those of rule 35.
  for (int r = 1; r <= 35; ++r) {
    SEARCH_HKL_EXTI(r);
    WRITE_HKL_EXTI(r, EXTI_RULE[static_cast<std::size_t>(r)].view());
    if (r == 3 || r == 6 || r == 9 || r == 12 || r == 15 || r == 20 || r == 23 || r == 26 || r == 27 || r == 30)
      WRITE_INFO("");
  }
  WRITE_INFO("");
  WRITE_INFO("   <<<: possible extinctions");
  WRITE_INFO("   ???: impossible analysis");
  WRITE_INFO("");
}

void LIST_EXTI_RULE() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "list_exti_rule");
  DEF_HKL_RULE();
  for (int r = 1; r <= 35; ++r)
    WRITE_INFO((r < 10 ? "  #" + f::edit_i(r, 1) : " #" + f::edit_i(r, 2)) +
               std::string(brtl::trim_right(EXTI_RULE[static_cast<std::size_t>(r)].view())));
}

void SEARCH_HKL_EQUIV() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_HKL_equiv");
  // Only a space group is required, no reflection file: the equivalents are generated from the
  // symmetry and not looked up in the list.
  if (space_group.Number == 0)
    return refuse("  !! SPGR keyword mandatory for the search equivalent reflections procedure !!");
  // The arrays are made only when missing, so that a list read before stays.
  if (!HKL_search_ok.allocated()) ALLOCATE_HKL_ARRAYS();
  // An absent reflection ends the procedure here, before the marks are cleared.
  if (ru::hkl_absenti(search_hkl, space_group)) {
    WRITE_INFO("   Warning: Requested reflection IS a SYSTEMATIC absence in the current space group !");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO("  ... Search for equivalent reflections of: " + hkl_fields(search_hkl));
  WRITE_INFO("");
  clear_marks();
  int n = 0;
  std::vector<brtl::Vec3i> list;
  ru::hkl_equiv_listi(search_hkl, space_group, search_friedel, n, list);
  for (int i = 1; i <= n; ++i) {
    const brtl::Vec3i& v = list[static_cast<std::size_t>(i - 1)];
    WRITE_INFO(" " + f::edit_i(i, 4) + "  " + hkl_fields(v));
  }
  if (n == 0) refuse("   >> No reflection founded !");
}

void SEARCH_HKL_LIST() {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_HKL_list");
  const int r = exti_list_rule;
  const int a = r < 0 ? -r : r;
  if (a < 1 || a > 35) return;
  if (!hkl_file_read) return refuse("  !! FILE keyword mandatory for the search extinctions procedure !!");
  DEF_HKL_RULE();
  std::string text(brtl::trim_right(r > 0 ? EXTI_RULE[static_cast<std::size_t>(a)].view()
                                          : EXTI_RULE_complement[static_cast<std::size_t>(a)].view()));
  WRITE_INFO("");
  // A negative rule number gets a field of 3 so that its minus sign fits beside two digits.
  WRITE_INFO("  ... Search for reflections: " + text + "  [#" + f::edit_i(r, r > 0 ? 2 : 3) + "]");
  WRITE_INFO("");
  brtl::units::OutputFile selected, others;
  // The flag is tested first, so no file is opened unless it was asked for. Both files are open
  // during the same loop and are announced at the end, hence a name variable for each.
  bool write = list_write && open_derived(selected, hkl_output_file,
                                          (r > 0 ? "_exti_" : "_exti_m") + std::to_string(a) + ".hkl");
  // The suppress file keeps the sign of the rule (the selection file writes it "m").
  bool remove = list_remove && open_derived(others, hkl_output_file_2, "_suppress_exti_" + std::to_string(r) + ".hkl");
  // This sets the marks that the loop below reads, having cleared the old ones itself.
  SEARCH_HKL_EXTI(r);
  SearchSums sums;
  // The step is used as a divisor, so 0 or a negative value is replaced by 1, which lists every
  // selected reflection.
  const int step = list_out_step > 0 ? list_out_step : 1;
  for (int i = 1; i <= n_ref; ++i) {
    // The suppress file takes whatever is not marked: the other group, reflections outside the
    // class of the rule, and those the intensity criterion excluded.
    if (!HKL_search_ok(i)) {
      if (remove) write_reflection(others, i);
      continue;
    }
    sums.add(F2(i), sig_F2(i));
    // The step thins out the screen listing alone: with 10, the 10th, 20th and 30th selected
    // reflections are shown, while the selection file receives each of them.
    if (list_out && sums.n % step == 0)
      WRITE_INFO(f::edit_i(sums.n, 8) + " " + f::edit_i(i, 8) + "  " + hkl_fields(indices(i)) +
                 f::edit_f(F2(i), 10, 2) + f::edit_f(sig_F2(i), 10, 2) + f::edit_f(ratio(F2(i), sig_F2(i)), 10, 2));
    if (write) write_reflection(selected, i);
  }
  // From here n_odd and sum_I_odd describe the selected reflections, whichever group they came
  // from: for r = -1 these are the ones that obey the rule. n_even and sum_I_even keep the values
  // of the rule search.
  n_odd = sums.n;
  sum_I_odd = static_cast<float>(sums.F2);
  if (sums.n > 0) {
    sums.set_means();
    if (sums.n > 1) CALCUL_RINT();
  }
  WRITE_INFO("");
  WRITE_INFO("  >>>> reflections : " + text);
  WRITE_INFO("");
  if (exti_all_reflections) {
    WRITE_INFO("    Criteria: no");
  } else {
    WRITE_INFO("    Criterias: . F2 > 0.");
    WRITE_INFO("               . F2/sig > " + f::edit_f(I_sig_min, 4, 0));
  }
  WRITE_INFO("         . number of reflections: " + f::edit_i(sums.n, 8));
  // The means and n_ref_zero_sig are renewed by set_means only when something was selected, so
  // they are not printed for an empty selection. Rint likewise needs more than one reflection.
  if (sums.n >= 1) {
    if (sums.n > 1) {
      WRITE_INFO("");
      WRITE_INFO("         . Rint     = " + f::edit_f(Rint, 8, 2));
    }
    if (n_ref_zero_sig > 0)
      WRITE_INFO("         . reflections with sig = 0, left out of <sig> and <F2/sig>: " + f::edit_i(n_ref_zero_sig, 8));
    WRITE_INFO("         . <F2>     = " + f::edit_f(mean_F2, 8, 2));
    WRITE_INFO("         . <sig>    = " + f::edit_f(mean_sig, 8, 2));
    WRITE_INFO("         . <F2/sig> = " + f::edit_f(mean_F2_sig, 8, 2));
    WRITE_INFO("");
  }
  // A file that was written is closed and announced, also when nothing was selected.
  if (write && closed_in_place(selected, std::string(brtl::trim(hkl_output_file.view())))) created(hkl_output_file);
  if (remove && closed_in_place(others, std::string(brtl::trim(hkl_output_file_2.view())))) created(hkl_output_file_2);
}

}  // namespace tessor
