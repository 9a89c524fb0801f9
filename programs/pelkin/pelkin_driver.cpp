// The search driver: the zero-point shift search, the passes, the volume
// domains of each crystal system and the calls of the searches.
#include <cmath>

#include "brtl_numeric.h"
#include "pelkin.h"

namespace pelkin {

namespace {

// The default is one pass without a shift, and a failed search leaves it that way, so the run
// still goes on. z2 has a meaning only when passes is 2. Shifts are in degrees of 2theta.
struct ZeroPlan {
  int passes = 1;
  float z1 = 0, z2 = 0;
  bool unsuccessful = false;
};

// One zero-shift estimate from a pair of lines, all in radians: z applies to 2theta, while ta and
// tb are the theta angles, half of that scale.
struct Estimate {
  float z, ta, tb;
};

// Groups the estimates of one sign; the count and mean of the kept group (count < 2: nothing).
void group_estimates(const std::vector<Estimate>& list, float t, int& c_out, float& m_out) {
  // Both outputs are cleared first, so each early return reports that no group was found.
  c_out = 0;
  m_out = 0;
  const int K = static_cast<int>(list.size());
  std::vector<char> mark(K, 0);
  int best = 0, best_seed = -1;
  // Each unmarked estimate seeds a group of the later unmarked ones closer to it than t. Marked
  // ones neither seed nor count again, and on equal size the earlier seed stays. With t = 0.001,
  // the values 0.0100, 0.0104 and 0.0300 give a group of two.
  for (int s = 0; s < K - 1; ++s) {
    if (mark[s]) continue;
    int size = 1;
    for (int k = s + 1; k < K; ++k)
      if (!mark[k] && std::fabs(list[s].z - list[k].z) < t) {
        ++size;
        mark[k] = 1;
      }
    if (size > best) {
      best = size;
      best_seed = s;
    }
  }
  if (best < 2) return;
  std::vector<int> members{best_seed};
  for (int k = best_seed + 1; k < K && static_cast<int>(members.size()) < best; ++k)
    if (std::fabs(list[k].z - list[best_seed].z) < t) members.push_back(k);
  int c = static_cast<int>(members.size());
  float m = 0;
  for (int k : members) m += list[k].z;
  m /= static_cast<float>(c);
  // With the mean shift applied, the sines of a pair must have a nearly whole ratio, otherwise its
  // estimate is taken out of the mean. With three members, a mean of 0.012 and a rejected 0.018,
  // the new mean is (0.036 - 0.018) / 2 = 0.009. Later members are tested with this new mean, so
  // the order matters. The return below two members also keeps c - 1 from reaching zero.
  for (int k : members) {
    const float h = m / 2;
    const float rho = std::sin(list[k].tb + h) / std::sin(list[k].ta + h);
    if (std::fabs(rho - static_cast<float>(brtl::nint(rho))) > 0.009f) {
      m = (static_cast<float>(c) * m - list[k].z) / static_cast<float>(c - 1);
      --c;
      if (c < 2) return;
    }
  }
  c_out = c;
  m_out = m;
}

// Looks for line pairs whose spacings are nearly in a whole ratio n, computes for each the shift
// that would make the ratio exact, and groups the results by sign. The larger group gives the
// shift, or both groups are tried when neither clearly wins.
ZeroPlan zero_point_search() {
  const Job& j = run_state().job;
  ZeroPlan plan;
  int i0 = 0;
  for (int i = 1; i <= j.n_lines; ++i)
    if (j.tth_obs[i] > 0) {
      i0 = i;
      break;
    }
  // The estimate lists grow as needed.
  std::vector<Estimate> neg, pos;
  if (i0 != 0 && i0 < j.n_lines) {
    for (int i = i0; i < j.n_lines; ++i)
      for (int k = i + 1; k <= j.n_lines; ++k) {
        const float r = j.d_obs[i] / j.d_obs[k];
        const int n = brtl::nint(r);
        if (n < 2) continue;
        const float ti = j.tth_obs[i] / 2 * deg_to_rad, tk = j.tth_obs[k] / 2 * deg_to_rad;
        const float cti = 1 / std::tan(ti), ctk = 1 / std::tan(tk);
        const float fn = static_cast<float>(n);
        // The tolerance follows from d being proportional to 1 / sin(theta), whose relative change
        // is cot(theta) times the change in theta. The first term lets the errors of both lines
        // add up. The second allows for a common shift, which partly cancels in the ratio and so
        // takes the difference of the cotangents.
        if (!(std::fabs(fn - r) <= fn * deg_to_rad * (0.5f * j.err_max_tth * (cti + ctk) + 0.05f * (cti - ctk))))
          continue;
        // Solves sin(tk + z/2) = n sin(ti + z/2) for z. Lines at 2theta 10.00 and 20.10 with n = 2
        // give a shift of about 0.022 degrees.
        const float z = 2 * std::atan((std::sin(tk) - fn * std::sin(ti)) / (fn * std::cos(ti) - std::cos(tk)));
        if (z < -1e-4f * deg_to_rad) neg.push_back({z, ti, tk});
        else if (z > 1e-4f * deg_to_rad) pos.push_back({z, ti, tk});
      }
  }
  // An err_max_tth of 0.03 makes the grouping width 0.03 degrees. At 0.015 or less the width is
  // not positive, no two estimates can group, and the plan ends as unsuccessful.
  const float t = 2 * (j.err_max_tth - 0.015f) * deg_to_rad;
  int cn = 0, cp = 0;
  float mn = 0, mp = 0;
  group_estimates(neg, t, cn, mn);
  group_estimates(pos, t, cp, mp);
  mn *= rad_to_deg;
  mp *= rad_to_deg;
  // A sign needs at least two agreeing estimates, and a lead of more than two to win alone. Counts
  // of 6 negative and 3 positive give one pass with the negative mean. Counts of 5 and 4 give two
  // passes, the larger group first, and a tie starts with the negative one.
  if (cn < 2 && cp < 2) {
    plan.unsuccessful = true;
  } else if (cn < 2) {
    plan.z1 = mp;
  } else if (cp < 2 || cn > cp + 2) {
    plan.z1 = mn;
  } else if (cp > cn + 2) {
    plan.z1 = mp;
  } else {
    plan.passes = 2;
    plan.z1 = cp > cn ? mp : mn;
    plan.z2 = cp > cn ? mn : mp;
  }
  return plan;
}

// Estimates the cell volume from the spacing of search line N: for N = 20 and d = 2 it is 4.8 /
// 0.0448, about 107. The divisor stays positive up to N = 192.
float v_estimate() {
  const Job& j = run_state().job;
  const float d = j.d_obs[j.N];
  return 0.6f * d * d * d / (1.0f / static_cast<float>(j.N) - 0.0052f);
}

// z is an increment in degrees on top of the shifts already applied, not an absolute zero error.
// The spacing, q = 1/d^2 and its tolerance must follow the angle together: d = 2 with an error of
// 0.01 gives q = 0.25 and a tolerance of 0.0025. The volume estimate depends on d as well, so it
// is renewed at the end.
void apply_zero_shift(float z) {
  Job& j = run_state().job;
  for (int i = 1; i <= j.n_lines; ++i) {
    j.tth_obs[i] += z;
    const float th = j.tth_obs[i] / 2 * deg_to_rad;
    const float d = j.half_wave / std::sin(th);
    j.q_obs[i] = 1 / (d * d);
    j.q_tol[i] = 2 * j.err_obs[i] / (d * d * d);
    j.d_obs[i] = d;
  }
  run_state().pass.v_est = v_estimate();
}

// Moves line 2 behind the search lines while it is a higher order of line 1.
bool second_line_check() {
  Job& j = run_state().job;
  Pass& p = run_state().pass;
  p.tric_order_flag = 1;
  for (int k = 1; k <= 2; ++k) {
    while (j.N >= 2) {
      const float d1 = j.d_obs[1], d2 = j.d_obs[2], e1 = j.err_obs[1], e2 = j.err_obs[2];
      const int n = brtl::nint(static_cast<float>(k) * d1 / d2);
      if (n == 1 || !(std::fabs(static_cast<float>(n) * d2 - static_cast<float>(k) * d1) <
                      static_cast<float>(k) * e1 + static_cast<float>(n) * e2))
        break;
      auto move = [&](auto& a) {
        const auto v = a[2];
        for (int i = 2; i < j.N; ++i) a[i] = a[i + 1];
        a[j.N] = v;
      };
      move(j.d_obs);
      move(j.err_obs);
      move(j.tth_obs);
      move(j.q_obs);
      move(j.q_tol);
      --j.N;
      if (k == 2) p.tric_order_flag = 0;
    }
  }
  if (j.N <= 1) {
    // Every line beyond the first taken as an order of it: nothing left to search.
    j.N = 0;
    return false;
  }
  return true;
}

// Holds the limits as they were before the first pass. The passes work on the job's own fields,
// and the monoclinic search even changes the unit of BEMIN and BEMAX there.
struct Saved {
  float AMAX, BMAX, CMAX, VOLMIN, VOLMAX, BEMIN, BEMAX, EPS, err_max_tth, step0;
};

// A search makes a solution known by changing vol_max, so callers must note its value before the
// call.
bool found_since(float before, float eps) { return std::fabs(run_state().pass.vol_max - before) > eps; }

// One search call per tolerated-lines repetition over the current domain.
template <class F>
void search_domain(F&& call) {
  Run& r = run_state();
  Job& j = r.job;
  Pass& p = r.pass;
  // A negative N_IMP asks for one search per number of tolerated lines, starting from zero: -2
  // gives three calls, with n_imp_pass_max at 1, 2 and 3. Without the extended option the upper
  // bound drops to vol_max after each call, so the next call looks no higher than the volume
  // already found.
  if (j.N_IMP >= 0) {
    call();
    if (j.PELKIN06_OPTION == 0) p.vol_high = std::min(p.vol_max, p.vol_high);
    return;
  }
  for (int t = 0; t <= -j.N_IMP; ++t) {
    p.n_imp_pass_max = t + 1;
    lst("(/,/,5x,' NUMBER OF UNINDEXED LINES =',i3,/,/)", {t});
    write_line("");
    con("(5x,a,i3)", {" NUMBER OF UNINDEXED LINES =", t});
    write_line("");
    call();
    if (j.PELKIN06_OPTION == 0) p.vol_high = std::min(p.vol_max, p.vol_high);
  }
}

void domain_heading() {
  Pass& p = run_state().pass;
  lst("(/,2x,'VOLUME DOMAIN BEING SCANNED :',/,2x,27('='),/,13x,'LOWER BOUND = ',f10.2,' A**3',5x,"
      "'HIGHER BOUND = ',f10.2,' A**3')",
      {p.vol_low, p.vol_high});
  write_volume_domain(p.vol_low, p.vol_high);
}

// Once the bound on the index tests stopped the searches, says so on the
// console and in the listing (once in a run).
void tell_search_stopped() {
  Pass& p = run_state().pass;
  if (!p.search_stopped || p.search_stop_told) return;
  p.search_stop_told = true;
  const std::string why = "! THE SEARCH STOPPED AFTER " + std::to_string(max_index_tests) +
                          " INDEX TESTS: IT IS NOT COMPLETE !";
  write_line(" " + why);
  lst_free(why);
}

// The volume domains of one system: density domains by Z, one domain
// [VOLMIN, U] (single) or 400 A^3 shells; `scan` scans the domain and
// tells whether it found a solution.  A search stopped by the bound on its
// index tests ends the scan like a solution.
template <class F>
void scan_domains(float U, bool single, F&& scan) {
  Run& r = run_state();
  Job& j = r.job;
  Pass& p = r.pass;
  if (p.search_stopped) return;
  // Wraps the scan so that the loops below need one test for both endings, a solution found or a
  // search stopped.
  auto search = [&](float eps) {
    const bool found = scan(eps);
    tell_search_stopped();
    return found || p.search_stopped;
  };
  if (p.z_mode == 2) {
    // Converts molecular weight and density to a volume range per formula unit in A^3. A weight of
    // 180 and a density of 1.5 +- 0.05 give about 193 to 206, so Z = 2 covers 386 to 412. DELDEN
    // must be smaller than DENS for the upper end to make sense.
    const float M = j.POIMOL / 0.602253f;
    const float v1 = M / (j.DENS + j.DELDEN), v2 = M / (j.DENS - j.DELDEN);
    p.vol_high = j.VOLMIN;
    for (int Z = 1; Z <= 50; ++Z) {
      if (std::fabs(p.vol_high - U) <= 1e-8f) break;
      // Starting no lower than the end of the previous domain keeps the overlapping ranges of
      // larger Z from being scanned twice.
      const float lower = std::max(p.vol_high, static_cast<float>(Z) * v1);
      const float upper = static_cast<float>(Z) * v2;
      if (upper < lower || upper < j.VOLMIN) {
        p.vol_low = lower;
        p.vol_high = upper;
        continue;
      }
      p.z_current = Z;
      p.vol_high = std::min(upper, U);
      if (lower >= U) {
        p.vol_low = lower;
        break;
      }
      // The clamp is needed after skipped values of Z, because they leave vol_high, and with it
      // the next lower bound, below VOLMIN.
      p.vol_low = std::max(lower, j.VOLMIN);
      domain_heading();
      if (search(1e-6f)) break;
    }
    return;
  }
  if (single) {
    p.vol_low = j.VOLMIN;
    p.vol_high = U;
    domain_heading();
    search(1e-12f);
    return;
  }
  p.vol_high = j.VOLMIN;
  // The count comes from VOLMAX, while U may have become smaller, hence the break inside the loop.
  // With VOLMIN 0, VOLMAX 1000 and U 900 the shells are 0 to 400, 400 to 800 and 800 to 900.
  const int shells = static_cast<int>((j.VOLMAX - j.VOLMIN) / 400.0f) + 1;
  for (int s = 0; s < shells; ++s) {
    p.vol_low = p.vol_high;
    if (p.vol_low >= U) break;
    p.vol_high = std::min(p.vol_low + 400.0f, U);
    domain_heading();
    if (search(1e-12f)) break;
  }
}

void system_title(std::string_view word, int stars) {
  write_search_title(word);
  lst("(/,18x,'SEARCH OF ',a,' SOLUTION(S)',/,18x,a)", {std::string(word), std::string(stars, '*')});
}

// Searches on a grid of a sin(beta), b and c sin(beta). Without the extended option it starts with
// small limits on the lengths and widens them as long as nothing is found. U is a reference, so
// the bound lowered here also holds for the caller's next system.
void monoclinic_system(float& U) {
  Run& r = run_state();
  Job& j = r.job;
  Pass& p = r.pass;
  if (j.PELKIN06_OPTION == 0) U = std::min(U, p.vol_max);
  system_title("MONOCLINIC", 32);
  // The limits arrive in degrees and are turned into radians in place. The test keeps values
  // already converted, which are far below 89, from being converted again.
  if (j.BEMIN > 89) {
    j.BEMIN *= deg_to_rad;
    j.BEMAX *= deg_to_rad;
  }
  const float s = p.dichotomy_step[0];
  const float sbmin = std::sin(j.BEMIN), sbmax = std::sin(j.BEMAX);
  const float a_start = p.b_start * sbmax;
  const float b_start = 2.5f;
  // m is rounded up so that c_start lies on the same grid as a_start and no higher than 2.5 sbmax.
  // With s = 0.4, sbmax = 0.8 and a_start = 4.08 the distance is 2.08, or 5.2 steps, so m becomes
  // 6 and c_start 1.68.
  int m = brtl::nint((a_start - 2.5f * sbmax) / s);
  if (static_cast<float>(m) * s < a_start - 2.5f * sbmax) ++m;
  const float c_start = a_start - s * static_cast<float>(m);
  const float ap_full = j.AMAX * sbmin, b_full = j.BMAX, cp_full = j.CMAX * sbmin;
  float ap_max = ap_full, b_max = b_full, cp_max = cp_full;
  if (j.PELKIN06_OPTION == 0) {
    // d1 is the largest spacing the first line allows within its tolerance, and the first limits
    // are built on it: a q of 0.01 with a negligible tolerance gives d1 = 10 and L = 20.5.
    const float d1 = 1 / std::sqrt(j.q_obs[1] - j.q_tol[1]);
    const float L = 2 * d1 + 0.5f;
    ap_max = std::min(L * sbmin, ap_full);
    b_max = std::min(L, b_full);
    cp_max = std::min(ap_max, cp_full);
  }
  bool first_pass = true;
  {
    const float amax_true = std::min(ap_max / sbmin, j.AMAX), c_true = std::min(cp_max / sbmin, j.CMAX);
    lst("(/,3x,'SEARCH OF MONOCLINIC SOLUTION(S) WITHIN THE LIMITS ON LINEAR PARAMETERS',/,3x,71('*'),/,3x,"
        "'(SLIGHT TOLERANCE ACCEPTED):','  AMAX=',f7.3,'   BMAX=',f7.3,'   CMAX=',f7.3)",
        {amax_true, b_max, c_true});
    write_mono_limits(amax_true, b_max, c_true);
  }
  while (true) {
    const int n_a = static_cast<int>((ap_max - a_start) / s);
    const int n_b = static_cast<int>((b_max - b_start) / s);
    const int n_c = static_cast<int>((cp_max - c_start) / s);
    const float amax_true = std::min(ap_max / sbmin, j.AMAX), c_true = std::min(cp_max / sbmin, j.CMAX);
    r.cands.mono_amax = amax_true;
    r.cands.mono_first_pass = first_pass ? 1 : 0;
    if (!first_pass) {
      lst("(/,12x,'====> EXTENSION OF THE SEARCH OF MONOCLINIC SOLUTION(S)',/,20x,"
          "'WITHIN THE LIMITS ON LINEAR PARAMETERS :',/,14x,'A MAX =',f8.3,6x,'B MAX =',f8.3,6x,'C MAX =',f8.3)",
          {amax_true, b_max, c_true});
      write_mono_extension(amax_true, b_max, c_true);
    }
    // Set by the scan through its reference capture. A domain with a solution ends the scan, so
    // the value left here speaks for the whole round.
    bool found = false;
    scan_domains(U, false, [&](float eps) {
      const float before = p.vol_max;
      search_domain([&] { search_monoclinic(a_start, n_a, n_b, c_start, n_c, j.BEMAX, j.BEMIN, b_start); });
      found = found_since(before, eps);
      if (!found) lst("(36x,'NO SOLUTION')");
      return found;
    });
    if (found || j.PELKIN06_OPTION != 0 || p.search_stopped) break;
    // The limits just searched are recorded before they are enlarged, so the next round starts
    // with both the old and the new ones available.
    r.cands.mono_prev_max = {ap_max, b_max, cp_max};
    if (ap_max >= ap_full && b_max >= b_full && cp_max >= cp_full) break;
    first_pass = false;
    ap_max = std::min(ap_max + 8, ap_full);
    b_max = std::min(b_max + 8, b_full);
    // Capped by the ap_max enlarged two lines above, so that one has to be updated first.
    cp_max = std::min({cp_max + 8, ap_max, cp_full});
  }
  lst("(/,2x,'END OF SEARCH FOR MONOCLINIC SOLUTIONS',/,2x,38('-'))");
  if (j.JTR == 1) {
    const float t = static_cast<float>(seconds_since_start());
    lst("(/,2x,'--- TIME FOR SEARCH DOWN TO MONOCLINIC SYMMETRY:',f10.3,' SEC',/)", {t});
    write_search_time(t, "MONOCLINIC");
  }
}

// The triclinic volume domains: the window around the estimated volume
// first, then above it, then below it.
void triclinic_system(float U) {
  Run& r = run_state();
  Job& j = r.job;
  Pass& p = r.pass;
  // A true result means stop, either because a cell was found or because a search reached its
  // bound. The callers return on it without telling the two apart.
  auto domain = [&](float lo, float hi) {
    if (p.search_stopped) return true;
    p.vol_low = lo;
    p.vol_high = hi;
    domain_heading();
    const float before = p.vol_max;
    float v2 = hi;
    triclinic_search(lo, v2);
    // A search stopped by the bound on its boxes is not complete; the later
    // domains are not searched.
    if (p.tric_stopped && !p.tric_stop_told && p.tric_boxes > max_triclinic_boxes) {
      p.tric_stop_told = true;
      // The number is part of the text and does not follow max_triclinic_boxes, so the two must be
      // kept in step by hand.
      const std::string why = "! THE TRICLINIC SEARCH STOPPED AFTER 5000000 BOXES: IT IS NOT COMPLETE !";
      write_line(" " + why);
      lst_free(why);
    }
    tell_search_stopped();
    if (found_since(before, 1e-6f) || p.tric_stopped || p.search_stopped) return true;
    lst("(36x,'NO SOLUTION')");
    return false;
  };
  // Domains of width w covering [lo, hi], from lo upwards; true when one found a cell.
  auto stage = [&](float lo, float hi, float w) {
    // The last domain is cut at hi: 900 to 1500 with a width of 400 gives 900 to 1300 and 1300 to
    // 1500. The small margin prevents an extra, practically empty domain caused by rounding.
    for (float a = lo; a < hi - 1e-6f; a += w)
      if (domain(a, std::min(a + w, hi))) return true;
    return false;
  };
  const float w_lo = std::max(0.7f * p.v_est, j.VOLMIN), w_hi = std::min(1.3f * p.v_est, U);
  if (p.z_mode == 2) {
    // Domains by formula units, first those that meet the window around the
    // estimated volume, then, when the window was narrower, the others.
    const float Mw = j.POIMOL / 0.602253f;
    const float v1z = Mw / (j.DENS + j.DELDEN), v2z = Mw / (j.DENS - j.DELDEN);
    int first_z = 0, last_z = 0;
    // The first sweep takes the values of Z whose range meets the window and records the first and
    // last of them. With 193 to 206 per unit and a window of 700 to 1300 these are Z = 4 to 6. The
    // second sweep covers the full range and passes over the recorded ones.
    auto sweep = [&](float lo_w, float hi_w, bool second) {
      p.vol_high = j.VOLMIN;
      for (int Z = 1; Z <= 50; ++Z) {
        if (std::fabs(p.vol_high - U) <= 1e-8f) break;
        const float fz = static_cast<float>(Z);
        const float lower = std::max(p.vol_high, fz * v1z), upper = fz * v2z;
        if (!second && lower > hi_w) break;
        if (upper < lower || upper < j.VOLMIN || upper < lo_w) {
          p.vol_low = lower;
          p.vol_high = upper;
          continue;
        }
        p.z_current = Z;
        p.vol_high = std::min(upper, U);
        if (lower >= U) break;
        p.vol_low = std::max(lower, j.VOLMIN);
        // The skip has to come after vol_high is set, because the next Z takes its lower bound
        // from there.
        if (second && Z >= first_z && Z <= last_z) continue;
        if (!second) {
          if (first_z == 0) first_z = Z;
          last_z = Z;
        }
        write_system_title("TRICLINIC");
        lst("(8x,'TRICLINIC SYSTEM',/,8x,16('-'))");
        if (domain(p.vol_low, p.vol_high)) return true;
      }
      return false;
    };
    if (sweep(w_lo, w_hi, false)) return;
    if (w_lo > j.VOLMIN + 1e-6f || w_hi < U - 1e-6f) sweep(j.VOLMIN, U, true);
    return;
  }
  if (1.3f * p.v_est < j.VOLMIN || 0.7f * p.v_est > j.VOLMAX) {
    stage(j.VOLMIN, j.VOLMAX, 400.0f);
    return;
  }
  if (w_hi < w_lo) return;
  // With VOLMIN 0, U 2000 and an estimate of 1000, the order is 700 to 1300, then 1300 to 1700 and
  // 1700 to 2000, then 0 to 700 in steps of 200.
  if (domain(w_lo, w_hi)) return;
  if (std::fabs(w_hi - U) > 1e-6f && stage(w_hi, U, 400.0f)) return;
  if (std::fabs(w_lo - j.VOLMIN) > 1e-6f) stage(j.VOLMIN, w_lo, 200.0f);
}

void one_pass(int pass_no, int n_passes, float z_pass, const ZeroPlan& plan) {
  Run& r = run_state();
  Job& j = r.job;
  Pass& p = r.pass;
  // Has to run before anything else in the pass, since it reorders the lines and lowers N. The
  // integer copies of q and the margins below are built from the new order.
  if (!second_line_check()) {
    lst_free("EXPERIMENTAL ERROR TOO LARGE !");
    write_line(" EXPERIMENTAL ERROR TOO LARGE !");
    return;
  }
  for (int i = 1; i <= j.n_lines; ++i) {
    j.q_obs_int[i] = static_cast<int>(j.q_obs[i] * q_scale);
    j.q_tol_int[i] = static_cast<int>(j.q_tol[i] * q_scale);
  }
  const int nimp = std::abs(j.N_IMP);
  if (pass_no == 1) {
    if (j.JM == 1) {
      lst("(/,21x,42('*'),/,/,4x,3('-'),'----  PARAMETER LIMITS  ----',4('-'),5x,5('-'),'---  VOLUME LIMITS  ---',"
          "6('-'),/,4x,'|',33x,'|',5x,'|',32x,'|',/,4x,'|',4x,'A MAXIMUM    =',f8.2,' A',5x,'|',5x,'|',32x,'|',/,"
          "4x,'|',4x,'B MAXIMUM    =',f8.2,' A',5x,'|',5x,'|',2x,'VOLUME MINIMUM =',f8.2,' A**3 |',/,4x,'|',4x,"
          "'C MAXIMUM    =',f8.2,' A',5x,'|',5x,'|',32x,'|',/,4x,'|',4x,'BETA MINIMUM =',f8.2,' Deg.',2x,'|',5x,"
          "'|',2x,'VOLUME MAXIMUM =',f8.2,' A**3 |',/,4x,'|',4x,'BETA MAXIMUM =',f8.2,' Deg.',2x,'|',5x,'|',32x,"
          "'|',/,4x,'|',33x,'|',5x,'|',32x,'|',/,4x,35('-'),5x,34('-'),/)",
          {j.AMAX, j.BMAX, j.VOLMIN, j.CMAX, j.BEMIN, j.VOLMAX, j.BEMAX});
    } else if (j.JC == 1 || j.JT == 1 || j.JH == 1 || j.JO == 1) {
      lst("(/,21x,42('*'),/,4x,3('-'),'----  PARAMETER LIMITS  ----',4('-'),5x,5('-'),'---  VOLUME LIMITS  ---',"
          "6('-'),/,4x,'|',8x,'A MAXIMUM =',f6.2,' A',6x,'|',5x,'|',32x,'|',/,4x,'|',33x,'|',5x,'|',2x,"
          "'VOLUME MINIMUM =',f8.2,' A**3 |',/,4x,'|',8x,'B MAXIMUM =',f6.2,' A',6x,'|',5x,'|',32x,'|',/,4x,'|',"
          "33x,'|',5x,'|',2x,'VOLUME MAXIMUM =',f8.2,' A**3 |',/,4x,'|',8x,'C MAXIMUM =',f6.2,' A',6x,'|',5x,'|',"
          "32x,'|',/,4x,35('-'),5x,34('-'),/)",
          {j.AMAX, j.VOLMIN, j.BMAX, j.VOLMAX, j.CMAX});
    } else {
      lst("(/,21x,42('*'),/,/,22x,9('-'),'---  VOLUME LIMITS  ---',8('-'),/,22x,'|',3x,' VOLUME MINIMUM =',f8.2,"
          "' A**3',5x,'|',/,22x,'|',3x,' VOLUME MAXIMUM =',f8.2,' A**3',5x,'|',/,22x,40('-'),/)",
          {j.VOLMIN, j.VOLMAX});
    }
    lst("(30x,'WAVELENGTH =',f9.6,' A',/)", {j.WAVE});
    lst("(2x,'LOWER FIGURE OF MERIT REQUIRED FOR PRINTED SOLUTION(S) :  M(',i3,') = ',f5.1)", {j.n_tested, j.FOM});
    const char* f = j.N_IMP < 0
                        ? "(1x,'MAXIMUM NUMBER OF ACCEPTED UNINDEXED LINES AMONG THE FIRST ',i2,' INPUT LINES: (-)',i2)"
                        : "(1x,'MAXIMUM NUMBER OF ACCEPTED UNINDEXED LINES AMONG THE FIRST ',i2,' INPUT LINES:',i2)";
    lst(f, {j.n_tested, nimp});
    con(f, {j.n_tested, nimp});
  }
  {
    const float thn = j.tth_obs[j.N] / 2 * deg_to_rad, thl = j.tth_obs[j.n_lines] / 2 * deg_to_rad;
    // q grows as sin^2(theta), so a change in theta alters it by 2 q / tan(theta) times that
    // change, here err_max_tth in radians. One margin is taken at search line N and one at the
    // last line.
    p.q_margin_n = 2 * j.q_obs[j.N] * j.err_max_tth * deg_to_rad / std::tan(thn);
    p.q_margin_all = 2 * j.q_obs[j.n_lines] * j.err_max_tth * deg_to_rad / std::tan(thl);
  }
  // The product is a compact test that weight, density and its tolerance are all given. If one is
  // zero, the volume is scanned without formula units.
  if (j.POIMOL * j.DENS * j.DELDEN > 1e-4f) {
    p.z_mode = 2;
    lst("(2x,'MOLECULAR WEIGHT =',f9.4,2x,'MEASURED DENSITY =',f8.4,' +- ',f7.4,' G CM(-3)')",
        {j.POIMOL, j.DENS, j.DELDEN});
  } else {
    p.z_mode = 1;
  }
  if (pass_no == 1)
    lst("(/,12x,60('*'),/,12x,'**',56x,'**',/,12x,'**  ATTENTION  : VOS DONNEES SONT-ELLES IRREPROCHABLES ?  **',/,"
        "12x,'**  WARNING    : ARE YOUR DATA IRREPROACHABLE ?           **',/,12x,'**',56x,'**',/,12x,60('*'),/)");
  if (j.PELKIN06_OPTION == 1)
    lst("(/,/,2x,'  SELECTED OPTION  =====>  PELKIN06 WITH EXTENDED (EXHAUSTIVE) SEARCH',/,/)");
  else
    lst("(/,/,2x,'SELECTED OPTION  =====>  PELKIN04',/,/)");
  if (z_pass != 0)
    lst("(/,6x,71('='),/,'>>>>  SEARCH OF SOLUTIONS WITH A ZERO ERROR ON INPUT DATA =',f6.3,' Deg. 2Theta',/,/,"
        "'>>>>    ',24x,'Search No. ',i1,' (',i1,'/',i1,')',/,6x,71('='),/)",
        {z_pass, pass_no, pass_no, n_passes});
  if (plan.unsuccessful) lst("(/,/,/,10x,'THE SEARCH OF A ZERO-POINT SHIFT IS UNSUCCESSFUL. ',/,/)");
  // At least nimp + 2 tested lines are required: 3 lines with 2 tolerated give 0 and end the whole
  // program, not just this pass.
  if (j.n_tested - (nimp + 1) < 1) {
    lst_free("The number of tolerated lines is equal or greater than");
    lst_free("the number of input lines !!");
    r.sols.first_rec[0] = listing_position();
    write_sorted_listing();
    end_program(0);
  }
  r.sols.first_rec[0] = listing_position();

  float U = j.VOLMAX;
  p.vol_max = j.VOLMAX;
  // Each level halves the step before it: from 0.4 the steps go through 0.2 and 0.1 down to
  // 0.00625 at level 6.
  for (int L = 1; L <= 6; ++L) p.dichotomy_step[L] = p.dichotomy_step[0] / static_cast<float>(1 << L);
  p.tric_progressive = j.N_IMP < 0;
  p.n_imp_pass_max = nimp + 1;
  const int k = nimp + 1;
  p.lin_min = j.d_obs[k] - j.err_obs[k];
  // When line k + 1 can be the second order of line k within their errors, as 5 is for 10, it
  // carries no independent spacing, and the line after it is used.
  if (k + 2 <= j.n_lines && std::fabs(2 * j.d_obs[k + 1] - j.d_obs[k]) - j.err_obs[k] - 2 * j.err_obs[k + 1] <= 0)
    p.b_start = j.d_obs[k + 2] - j.err_obs[k + 2];
  else
    p.b_start = j.d_obs[k + 1] - j.err_obs[k + 1];
  const float s0 = p.dichotomy_step[0];
  // Number of grid steps from the start value to the limit: 20 with a start of 8.1 and a step of
  // 0.4 gives 29.75 + 1, cut to 30.
  const int n_start_a = static_cast<int>((j.AMAX - p.lin_min) / s0 + 1);
  const int n_start_b = static_cast<int>((j.BMAX - p.b_start) / s0 + 1);
  const int n_start_c = static_cast<int>((j.CMAX - 2.5f) / s0 + 1);
  const int n_start_at = static_cast<int>((j.AMAX - 2.5f) / s0 + 1);
  bool first_system = true;
  // Without the extended option, each later system is searched no higher than the volume already
  // found. The systems therefore run from high to low symmetry, and their order affects the
  // result.
  auto lower_U = [&] {
    if (!first_system && j.PELKIN06_OPTION == 0) U = std::min(U, p.vol_max);
    first_system = false;
  };
  // The returned function keeps its own copy of `call`, because the argument itself is gone by the
  // time scan_domains uses it. The other captures refer to locals of one_pass, which are still
  // alive then.
  auto searched = [&](auto&& call) {
    return [&, call](float eps) {
      const float before = p.vol_max;
      search_domain(call);
      const bool found = found_since(before, eps);
      if (!found) lst("(36x,'NO SOLUTION')");
      return found;
    };
  };

  if (j.JC == 1) {
    lower_U();
    system_title("CUBIC", 27);
    scan_domains(U, true, searched([&] { search_cubic(p.lin_min, j.AMAX, n_start_a); }));
    lst("(/,2x,'END OF SEARCH FOR CUBIC SOLUTION(S)',/,2x,35('-'))");
  }
  if (j.JT == 1 || j.JH == 1) {
    lower_U();
    system_title("TETRAGONAL AND/OR HEXAGONAL", 49);
    // Both systems are searched in a shell before the result is judged, so a tetragonal solution
    // does not end the scan ahead of the hexagonal search of that shell. `before` is therefore
    // taken once for the pair.
    scan_domains(U, false, [&](float eps) {
      const float before = p.vol_max;
      if (j.JT == 1) {
        write_system_title("TETRAGONAL");
        lst("(8x,'TETRAGONAL SYSTEM',/,8x,17('-'))");
        search_domain([&] { search_tetragonal_hexagonal(2.5f, n_start_at, n_start_c, -1); });
      }
      if (j.JH == 1) {
        write_system_title("HEXAGONAL");
        lst("(8x,'HEXAGONAL SYSTEM',/,8x,16('-'))");
        search_domain([&] { search_tetragonal_hexagonal(2.5f, n_start_at, n_start_c, 1); });
      }
      const bool found = found_since(before, eps);
      if (!found) lst("(36x,'NO SOLUTION')");
      return found;
    });
    lst("(/,2x,'END OF SEARCH FOR TETRAGONAL AND/OR HEXAGONAL SOLUTION(S)',/,2x,57('-'))");
    if (j.JO == 1)
      lst("(/,2x,'--- TIME FOR SEARCH DOWN TO TETRAGONAL AND/OR HEXAGONAL SYMMETRY:',f10.3,' SEC',/)",
          {static_cast<float>(seconds_since_start())});
  }
  if (j.JO == 1) {
    lower_U();
    system_title("ORTHORHOMBIC", 34);
    scan_domains(U, false, searched([&] {
                   search_orthorhombic(p.lin_min, p.b_start, 2.5f, n_start_a, n_start_b, n_start_c);
                 }));
    lst("(/,2x,'END OF SEARCH FOR ORTHORHOMBIC SOLUTION(S)',/,2x,42('-'))");
    if (j.JM == 1) {
      const float t = static_cast<float>(seconds_since_start());
      write_search_time(t, "ORTHORHOMBIC");
      lst("(/,2x,'--- TIME FOR SEARCH DOWN TO ORTHORHOMBIC SYMMETRY:',f10.3,' SEC',/)", {t});
    }
  }
  if (j.JM == 1) {
    if (!first_system && j.PELKIN06_OPTION == 0) U = std::min(U, p.vol_max);
    first_system = false;
    monoclinic_system(U);
  }
  if (j.JTR == 1) {
    if (!first_system && j.PELKIN06_OPTION == 0) U = std::min(U, p.vol_max);
    first_system = false;
    system_title("TRICLINIC", 31);
    if (j.n_tested < 8) {
      // The start ranges of the triclinic terms are built on line 8.
      lst("(/,2x,'FEWER THAN 8 INPUT LINES: THE TRICLINIC SEARCH IS NOT CARRIED OUT',/)");
      write_line("  FEWER THAN 8 INPUT LINES: THE TRICLINIC SEARCH IS NOT CARRIED OUT");
    } else {
      triclinic_system(U);
    }
    lst("(/,2x,'END OF SEARCH FOR TRICLINIC SOLUTIONS',/,2x,37('-'))");
  }
}

}  // namespace

// Settles the zero shift, by search or from the given value, and then runs one_pass for each shift
// to be tried. Each pass starts from the saved limits, while the line data carry over from one
// pass to the next.
void search_driver() {
  Run& r = run_state();
  Job& j = r.job;
  Pass& p = r.pass;
  ZeroPlan plan;
  if (j.zero_mode != 0) {
    plan = zero_point_search();
  } else if (j.zero_known != 0) {
    plan.z1 = j.zero_known;
  }
  p.v_est = v_estimate();
  const Saved saved{j.AMAX, j.BMAX, j.CMAX, j.VOLMIN, j.VOLMAX, j.BEMIN, j.BEMAX, j.EPS, j.err_max_tth, 0.4f};
  float applied = 0;
  for (int pass = 1; pass <= plan.passes; ++pass) {
    j.AMAX = saved.AMAX;
    j.BMAX = saved.BMAX;
    j.CMAX = saved.CMAX;
    j.VOLMIN = saved.VOLMIN;
    j.VOLMAX = saved.VOLMAX;
    j.BEMIN = saved.BEMIN;
    j.BEMAX = saved.BEMAX;
    j.EPS = saved.EPS;
    j.err_max_tth = saved.err_max_tth;
    p.dichotomy_step[0] = saved.step0;
    p.tric_level_mark = true;
    const float z = pass == 1 ? plan.z1 : plan.z2;
    // The angles already contain the shift of the previous pass, so just the difference is
    // applied: after 0.05, a second shift of -0.04 means adding -0.09.
    if (z - applied != 0) apply_zero_shift(z - applied);
    applied = z;
    p.zero_in_force = z;
    one_pass(pass, plan.passes, z, plan);
  }
}

}  // namespace pelkin
