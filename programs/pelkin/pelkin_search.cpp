// The dichotomy searches: cubic, tetragonal and hexagonal, orthorhombic and
// monoclinic.  Every box is tested with integer Q bounds (Q times 1e8)
// against the scaled observed lines; the products are formed in 64 bits so
// that no index range can wrap them.
#include <cmath>

#include "pelkin.h"

namespace pelkin {

namespace {

using i64 = long long;

// The common machinery of a search over the shared candidate store.
struct Searcher {
  // References into the one shared run state: what a search writes through p or c is what
  // spend_index_tests and the next box read. The members are initialised in declaration order, so
  // r must stay first because j, p and c bind to parts of it.
  Run& r;
  Job& j;
  Pass& p;
  Candidates& c;
  // Entry 0 counts the start boxes that passed their tests, entries 1 to 6 the sub-boxes that
  // survived at that depth.
  std::array<int, 7> iter{};
  int nt, N;
  // Plain pointers into the job's arrays, taken once in the constructor; those arrays must not be
  // reallocated while a Searcher exists. Lines are numbered from 1.
  const int* q;
  const int* tol;

  Searcher()
      : r(run_state()), j(r.job), p(r.pass), c(r.cands), nt(r.job.n_tested), N(r.job.N),
        q(r.job.q_obs_int.data()), tol(r.job.q_tol_int.data()) {
    // Creating a Searcher has a side effect on the run: the count of refinements starts again from
    // zero for this search.
    r.sols.n_refine_calls = 0;
  }

  // True when the Q range of the box, widened by the line's tolerance, covers the observed line.
  // With a tolerance of 500 and a line at 1000000, a range of 1000300 to 1200000 still fits, since
  // 1000300 - 500 = 999800.
  bool fits(int i, i64 lo, i64 hi) const { return lo - tol[i] <= q[i] && q[i] <= hi + tol[i]; }

  void start_generation() {
    // Must run before a start box offers any candidate: count_empty adds to this total in two
    // calls, and append extends the slot 1 lists.
    c.unindexed_count[0] = 0;
    for (int i = 1; i <= nt; ++i) c.count[1][i] = 0;
  }
  // First generation: lines 1 to 5.
  void offer_first(const Hkl& x, i64 lo, i64 hi) {
    // There is no exit after a match: when the range of the box spans several lines, the same
    // reflection becomes a candidate for each of them.
    for (int i = 1; i <= 5; ++i)
      if (fits(i, lo, hi)) c.append(1, i, x);
  }
  // Second generation: lines 6 to n_tested.
  void offer_rest(const Hkl& x, i64 lo, i64 hi) {
    if (nt > N && hi + tol[nt] < q[nt]) return;
    if (N >= 6 && hi + tol[6] >= q[6])
      for (int i = 6; i <= N; ++i)
        if (fits(i, lo, hi)) c.append(1, i, x);
    for (int i = std::max(N + 1, 6); i <= nt; ++i)
      if (fits(i, lo, hi)) c.append(1, i, x);
  }
  // Counts the empty slot-1 lists of lines from..to; false on reaching the limit.
  bool count_empty(int from, int to) {
    for (int i = from; i <= to; ++i)
      if (c.count[1][i] == 0 && ++c.unindexed_count[0] >= p.n_imp_pass_max) return false;
    return true;
  }
  // Filters slot L into slot L+1 with the Q bounds of a sub-box; false when
  // the unindexed count reaches the limit, and for every box once the bound
  // on the index tests of the run is passed.
  template <class QB>
  bool filter(int L, QB&& bounds) {
    // search_stopped stays set, so the whole recursion unwinds quickly: sub-boxes fail here
    // without touching their lists.
    if (p.search_stopped) return false;
    int& un = c.unindexed_count[L];
    // Lines already empty in the parent are inherited through this start value. The loop below
    // skips them, so that a line is not counted twice; only lists that become empty at this depth
    // add to the total.
    un = c.unindexed_count[L - 1];
    for (int i = 1; i <= nt; ++i) {
      int& out = c.count[L + 1][i];
      // Zeroed before the skip below, because the next level reads this count even for a line that
      // has no candidates. After an early false return the later counts are stale, so the caller
      // must drop the box.
      out = 0;
      const int n = c.count[L][i];
      if (n == 0) continue;
      // The whole list is charged before it is tested, so the budget can stop the work ahead of
      // the loop.
      if (!spend_index_tests(n)) return false;
      // Slot L is read and slot L+1 written. Deeper levels write to higher slots still, which
      // leaves the parent's lists intact for the sibling boxes that are filtered after the
      // recursion returns.
      const Hkl* src = &c.at(L, i, 0);
      Hkl* dst = &c.at(L + 1, i, 0);
      for (int e = 0; e < n; ++e) {
        i64 lo, hi;
        bounds(src[e], lo, hi);
        if (fits(i, lo, hi)) dst[out++] = src[e];
      }
      if (out == 0 && ++un >= p.n_imp_pass_max) return false;
    }
    return true;
  }
  // Two neighbouring lines holding the same single candidate count as one
  // more unindexed line.
  bool repeated_single_ok(int slot, int level) const {
    // Kept local, so the penalty is not passed down in unindexed_count. With a limit of 3, one
    // unindexed line and two such pairs give 1 + 2 = 3 and reject the box. Three successive lines
    // sharing one reflection make two pairs.
    int pairs = 0;
    for (int i = 1; i < nt; ++i) {
      if (c.count[slot][i] == 1 && c.count[slot][i + 1] == 1) {
        const Hkl& x = c.at(slot, i, 0);
        const Hkl& y = c.at(slot, i + 1, 0);
        if (x.h == y.h && x.k == y.k && x.l == y.l && c.unindexed_count[level] + ++pairs >= p.n_imp_pass_max)
          return false;
      }
    }
    return true;
  }
  void accepted_separator() { lst("(36x,9('-'),/)"); }
  // Called once, after the loops, since it reports the totals per level.
  void finish() { write_search_end(iter); }
};

// Truncates towards zero, which for a negative cosine factor means rounding up. The value must lie
// within the range of int.
inline int factor(float v) { return static_cast<int>(v); }

// An axis of length high gives the spacing high / h, so no index above high / d is needed to reach
// a line at d. An edge of 10.4 and a spacing of 2.0 give 5. With lines beyond the tested ones the
// last line sets the limit, otherwise the general limit serves.
int refine_limit(float high, const Job& j, int all) {
  return j.n_lines > j.n_tested ? static_cast<int>(high / j.d_obs[j.n_lines]) : all;
}

}  // namespace

// Adds the work to the running total of the pass and returns false once the bound is exceeded. The
// flag is set but not cleared here, so later calls return false as well.
bool spend_index_tests(long long n) {
  Pass& p = run_state().pass;
  p.index_tests += n;
  if (p.index_tests > max_index_tests) p.search_stopped = true;
  return !p.search_stopped;
}

// ---------------------------------------------------------------- cubic
void search_cubic(float a_start, float a_max, int n_start) {
  Searcher s;
  Run& r = s.r;
  Job& j = s.j;
  Pass& p = s.p;
  Candidates& c = s.c;
  // Far from the cells being scanned, so the closeness test has nothing to exclude until a
  // solution is found.
  c.last_solution[1] = 1000.0f;
  const auto& step = p.dichotomy_step;
  std::array<float, 7> a{};
  // Levels 1..6 below a box of level L-1 with lower bound a[L-1].
  auto descend = [&](auto&& self, int L) -> void {
    // The two neighbouring sub-boxes of width step[L] that start at the parent's lower bound.
    for (int jj = 0; jj < 2; ++jj) {
      const float aL = a[L - 1] + static_cast<float>(jj) * step[L];
      const float ah = aL + step[L];
      // Keeps the neighbours of the last accepted cell from being refined again as the same
      // solution.
      if (std::fabs(aL - c.last_solution[1]) < 0.25f) continue;
      // The second sub-box has larger edges, so it would exceed the volume limit too and the loop
      // can end. A box below vol_low is merely skipped, because the next one may reach it.
      if (aL * aL * aL > p.vol_high) break;
      if (ah * ah * ah < p.vol_low) continue;
      // Q is (h*h + k*k + l*l) / a^2, so the longer edge gives the lower factor. For a from 5.0 to
      // 5.4 the factors are about 3.43 and 4 million, and (1,1,0) with a sum of 2 covers about
      // 6.86 to 8 million.
      const int ulo = factor(q_scale / (ah * ah)), uhi = factor(q_scale / (aL * aL));
      if (!s.filter(L, [&](const Hkl& x, i64& lo, i64& hi) {
            const i64 n = x.h * x.h + x.k * x.k + x.l * x.l;
            lo = n * ulo;
            hi = n * uhi;
          }))
        continue;
      ++s.iter[L];
      // Set before the recursion, because level L+1 places its sub-boxes from a[L].
      a[L] = aL;
      if (L < 6) {
        self(self, L + 1);
      } else {
        // refine_cell takes no cell as argument, so the centre of the last box is put into the
        // shared store first. A rejected cell must not mask its neighbours, hence the old value
        // comes back.
        const float keep = c.last_solution[1];
        c.last_solution[1] = aL + step[6] / 2;
        refine_cell(1, 1);
        if (r.sols.fom_result == rejected) c.last_solution[1] = keep;
        else s.accepted_separator();
      }
    }
  };
  for (int i = 1; i <= n_start; ++i) {
    const float a0 = a_start + static_cast<float>(i - 1) * step[0];
    const float ah = a0 + step[0];
    if (a0 > a_max || ah * ah * ah < p.vol_low || a0 * a0 * a0 > p.vol_high || a0 * a0 * a0 > p.vol_max) continue;
    // The fifth line has the smallest spacing of the first five, so it bounds the indices of the
    // first generation; line N bounds the second.
    c.h_limit_first = static_cast<int>(ah / j.d_obs[5]);
    c.h_limit_all = static_cast<int>(ah / j.d_obs[j.N]);
    c.hkl_limit[1] = refine_limit(ah, j, c.h_limit_all);
    const int ulo = factor(q_scale / (ah * ah)), uhi = factor(q_scale / (a0 * a0));
    s.start_generation();
    // The three axes are equivalent, so h >= k >= l >= 0 names each reflection once. Starting at h
    // = 1 leaves out (0,0,0).
    for (int h = 1; h <= c.h_limit_first; ++h)
      for (int k = 0; k <= h; ++k)
        for (int l = 0; l <= k; ++l) {
          const i64 n = h * h + k * k + l * l;
          const i64 lo = n * ulo, hi = n * uhi;
          if (lo - s.tol[5] > s.q[5]) break;
          if (hi + s.tol[1] < s.q[1]) continue;
          s.offer_first({h, k, l}, lo, hi);
        }
    // The small generation comes first: a box that fails on the first five lines is dropped before
    // the larger index ranges are run through.
    if (!s.count_empty(1, 5)) continue;
    for (int h = 1; h <= c.h_limit_all; ++h)
      for (int k = 0; k <= h; ++k)
        for (int l = 0; l <= k; ++l) {
          const i64 n = h * h + k * k + l * l;
          const i64 lo = n * ulo, hi = n * uhi;
          if (lo - s.tol[s.N] > s.q[s.N]) break;
          s.offer_rest({h, k, l}, lo, hi);
        }
    if (!s.count_empty(6, s.nt)) continue;
    ++s.iter[0];
    // The recursion starts from level 0, so this bound must be in place before level 1 runs.
    a[0] = a0;
    descend(descend, 1);
  }
  s.finish();
}

// ------------------------------------------------ tetragonal and hexagonal
void search_tetragonal_hexagonal(float p_start, int n_start_a, int n_start_c, int hexagonal) {
  Searcher s;
  Run& r = s.r;
  Job& j = s.j;
  Pass& p = s.p;
  Candidates& c = s.c;
  const bool hex = hexagonal > 0;
  // The hexagonal Q is 4/3 (h*h + h*k + k*k) / a^2 + l*l / c^2; the 4/3 is folded into the scale
  // so that both systems share one formula.
  const float sa = hex ? q_scale * 1.3333334f : q_scale;
  // Cell volume divided by a*a*c: sin(120 degrees) for the hexagonal cell, 1 for the tetragonal
  // one.
  const float g = hex ? 0.8660254f : 1.0f;
  c.last_solution[1] = c.last_solution[3] = 1000.0f;
  // Smallest spacing the first line may have within its error. The longest spacing a cell can give
  // is c or, in the a direction, a (hexagonal: 0.866 a). For 8.66 a hexagonal a must therefore
  // reach about 10.
  const float d1 = j.d_obs[1] - j.err_obs[1];
  const float a_lim1 = hex ? d1 / 0.8660254f : d1;
  const auto& step = p.dichotomy_step;
  auto mhk = [hex](int h, int k) { return hex ? h * h + h * k + k * k : h * h + k * k; };
  std::array<float, 7> a{}, cc{};
  auto descend = [&](auto&& self, int L) -> void {
    for (int ja = 0; ja < 2; ++ja) {
      const float aL = a[L - 1] + static_cast<float>(ja) * step[L];
      const float ah = aL + step[L];
      const int ualo = factor(sa / (ah * ah)), uahi = factor(sa / (aL * aL));
      for (int jc = 0; jc < 2; ++jc) {
        const float cL = cc[L - 1] + static_cast<float>(jc) * step[L];
        const float ch = cL + step[L];
        // Both axes must be close to the last solution; a cell that shares just one of them is
        // still examined.
        if (std::fabs(aL - c.last_solution[1]) < 0.25f && std::fabs(cL - c.last_solution[3]) < 0.25f) continue;
        const float vlow = g * aL * aL * cL;
        // Volume grows with c, so only the loop over c ends here. The last level tests against
        // vol_max where the levels above use vol_high.
        if (vlow > (L < 6 ? p.vol_high : p.vol_max)) break;
        if (g * ah * ah * ch < p.vol_low) continue;
        const int uclo = factor(q_scale / (ch * ch)), uchi = factor(q_scale / (cL * cL));
        if (!s.filter(L, [&](const Hkl& x, i64& lo, i64& hi) {
              const i64 m = mhk(x.h, x.k), l2 = x.l * x.l;
              lo = m * ualo + l2 * uclo;
              hi = m * uahi + l2 * uchi;
            }))
          continue;
        ++s.iter[L];
        a[L] = aL;
        cc[L] = cL;
        if (L < 6) {
          self(self, L + 1);
        } else {
          // Both edges are saved and restored together, so that the store does not end up with a
          // mix of two cells.
          const float k1 = c.last_solution[1], k3 = c.last_solution[3];
          c.last_solution[1] = aL + step[6] / 2;
          c.last_solution[3] = cL + step[6] / 2;
          refine_cell(hex ? 3 : 2, 2);
          if (r.sols.fom_result == rejected) {
            c.last_solution[1] = k1;
            c.last_solution[3] = k3;
          } else {
            s.accepted_separator();
          }
        }
      }
    }
  };
  for (int i = 1; i <= n_start_a; ++i) {
    const float a0 = p_start + static_cast<float>(i - 1) * step[0];
    const float ah = a0 + step[0];
    c.h_limit_first = static_cast<int>(ah / j.d_obs[5]);
    c.h_limit_all = static_cast<int>(ah / j.d_obs[j.N]);
    c.hkl_limit[1] = refine_limit(ah, j, c.h_limit_all);
    const int ualo = factor(sa / (ah * ah)), uahi = factor(sa / (a0 * a0));
    for (int jc = 1; jc <= n_start_c; ++jc) {
      const float c0 = p_start + static_cast<float>(jc - 1) * step[0];
      const float ch = c0 + step[0];
      // Skipped when neither axis is long enough to produce the first line, even at the upper
      // bounds of the box.
      if (ah < a_lim1 && ch < d1) continue;
      const float vlow = g * a0 * a0 * c0, vhigh = g * ah * ah * ch;
      // With the option at 0 the start boxes must also respect vol_max; otherwise vol_high alone
      // ends the loop over c.
      if (j.PELKIN06_OPTION == 0) {
        if (vlow > p.vol_max || vlow > p.vol_high) break;
      } else if (vlow > p.vol_high) {
        break;
      }
      if (vhigh < p.vol_low) continue;
      c.l_limit_first = static_cast<int>(ch / j.d_obs[5]);
      c.l_limit_all = static_cast<int>(ch / j.d_obs[j.N]);
      c.hkl_limit[3] = refine_limit(ch, j, c.l_limit_all);
      const int uclo = factor(q_scale / (ch * ch)), uchi = factor(q_scale / (c0 * c0));
      s.start_generation();
      for (int h = 0; h <= c.h_limit_first; ++h)
        for (int k = 0; k <= h; ++k)
          for (int l = 0; l <= c.l_limit_first; ++l) {
            // Here h starts at 0, because the (0,0,l) reflections are needed, so the origin has to
            // be left out by hand.
            if (h == 0 && k == 0 && l == 0) continue;
            const i64 m = mhk(h, k), l2 = l * l;
            const i64 lo = m * ualo + l2 * uclo, hi = m * uahi + l2 * uchi;
            if (lo - s.tol[5] > s.q[5]) break;
            if (hi + s.tol[1] < s.q[1]) continue;
            s.offer_first({h, k, l}, lo, hi);
          }
      if (!s.count_empty(1, 5)) continue;
      for (int h = 0; h <= c.h_limit_all; ++h)
        for (int k = 0; k <= h; ++k)
          for (int l = 0; l <= c.l_limit_all; ++l) {
            if (h == 0 && k == 0 && l == 0) continue;
            const i64 m = mhk(h, k), l2 = l * l;
            const i64 lo = m * ualo + l2 * uclo, hi = m * uahi + l2 * uchi;
            if (lo - s.tol[s.N] > s.q[s.N]) break;
            s.offer_rest({h, k, l}, lo, hi);
          }
      if (!s.count_empty(6, s.nt)) continue;
      ++s.iter[0];
      a[0] = a0;
      cc[0] = c0;
      descend(descend, 1);
    }
  }
  s.finish();
}

// ----------------------------------------------------------- orthorhombic
void search_orthorhombic(float a_start, float b_start, float c_start, int n_start_a, int n_start_b, int n_start_c) {
  Searcher s;
  Run& r = s.r;
  Job& j = s.j;
  Pass& p = s.p;
  Candidates& c = s.c;
  // Entry 0 is unused; entries 1 to 3 belong to a, b and c.
  c.last_solution = {0, 1000.0f, 1000.0f, 1000.0f};
  const auto& step = p.dichotomy_step;
  std::array<float, 7> a{}, b{}, cc{};
  auto descend = [&](auto&& self, int L) -> void {
    for (int ja = 0; ja < 2; ++ja) {
      const float aL = a[L - 1] + static_cast<float>(ja) * step[L], ah = aL + step[L];
      const int ualo = factor(q_scale / (ah * ah)), uahi = factor(q_scale / (aL * aL));
      for (int jb = 0; jb < 2; ++jb) {
        const float bL = b[L - 1] + static_cast<float>(jb) * step[L], bh = bL + step[L];
        const int ublo = factor(q_scale / (bh * bh)), ubhi = factor(q_scale / (bL * bL));
        for (int jc = 0; jc < 2; ++jc) {
          const float cL = cc[L - 1] + static_cast<float>(jc) * step[L], ch = cL + step[L];
          // Excluded only when all three edges are near the last solution.
          if (std::fabs(aL - c.last_solution[1]) < 0.25f && std::fabs(bL - c.last_solution[2]) < 0.25f &&
              std::fabs(cL - c.last_solution[3]) < 0.25f)
            continue;
          if (aL * bL * cL > p.vol_high) break;
          if (ah * bh * ch < p.vol_low) continue;
          const int uclo = factor(q_scale / (ch * ch)), uchi = factor(q_scale / (cL * cL));
          if (!s.filter(L, [&](const Hkl& x, i64& lo, i64& hi) {
                const i64 h2 = x.h * x.h, k2 = x.k * x.k, l2 = x.l * x.l;
                lo = h2 * ualo + k2 * ublo + l2 * uclo;
                hi = h2 * uahi + k2 * ubhi + l2 * uchi;
              }))
            continue;
          ++s.iter[L];
          a[L] = aL;
          b[L] = bL;
          cc[L] = cL;
          if (L < 6) {
            self(self, L + 1);
          } else {
            // Copies the whole store, so that a rejection brings back the three edges in one step.
            const auto keep = c.last_solution;
            c.last_solution = {0, aL + step[6] / 2, bL + step[6] / 2, cL + step[6] / 2};
            refine_cell(4, 3);
            if (r.sols.fom_result == rejected) c.last_solution = keep;
            else s.accepted_separator();
          }
        }
      }
    }
  };
  for (int i = 1; i <= n_start_a; ++i) {
    const float a0 = a_start + static_cast<float>(i - 1) * step[0], ah = a0 + step[0];
    c.h_limit_first = static_cast<int>(ah / j.d_obs[5]);
    c.h_limit_all = static_cast<int>(ah / j.d_obs[j.N]);
    c.hkl_limit[1] = refine_limit(ah, j, c.h_limit_all);
    const int ualo = factor(q_scale / (ah * ah)), uahi = factor(q_scale / (a0 * a0));
    for (int jb = 1; jb <= n_start_b; ++jb) {
      const float b0 = b_start + static_cast<float>(jb - 1) * step[0], bh = b0 + step[0];
      // The axes may be permuted freely, so start boxes are confined to c <= b <= a. Comparing a
      // lower bound with the upper bound of the longer axis keeps boxes that overlap: with a from
      // 6.0 to 6.4, b = 6.0 is tried and b = 6.8 ends the loop.
      if (b0 > ah) break;
      c.k_limit_first = static_cast<int>(bh / j.d_obs[5]);
      c.k_limit_all = static_cast<int>(bh / j.d_obs[j.N]);
      c.hkl_limit[2] = refine_limit(bh, j, c.k_limit_all);
      const int ublo = factor(q_scale / (bh * bh)), ubhi = factor(q_scale / (b0 * b0));
      for (int kc = 1; kc <= n_start_c; ++kc) {
        const float c0 = c_start + static_cast<float>(kc - 1) * step[0], ch = c0 + step[0];
        if (c0 > bh) break;
        const float vlow = a0 * b0 * c0, vhigh = ah * bh * ch;
        if ((j.PELKIN06_OPTION == 0 && vlow > p.vol_max) || vlow > p.vol_high) break;
        if (vhigh < p.vol_low) continue;
        c.l_limit_first = static_cast<int>(ch / j.d_obs[5]);
        c.l_limit_all = static_cast<int>(ch / j.d_obs[j.N]);
        c.hkl_limit[3] = refine_limit(ch, j, c.l_limit_all);
        const int uclo = factor(q_scale / (ch * ch)), uchi = factor(q_scale / (c0 * c0));
        s.start_generation();
        // Runs through the reflections of one start box. top is the line whose Q ends the
        // enumeration, and first selects which group of lines receives the candidates.
        auto generate = [&](int hl, int kl, int ll, int top, bool first) {
          for (int h = 0; h <= hl; ++h)
            for (int k = 0; k <= kl; ++k) {
              // The part from h and k is computed once per row. If it already lies beyond line top
              // at l = 0, a larger k cannot help and the loop over k ends.
              const i64 base_lo = i64(h * h) * ualo + i64(k * k) * ublo;
              if (base_lo - s.tol[top] > s.q[top]) break;
              const i64 base_hi = i64(h * h) * uahi + i64(k * k) * ubhi;
              for (int l = 0; l <= ll; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const i64 lo = base_lo + i64(l * l) * uclo, hi = base_hi + i64(l * l) * uchi;
                if (lo - s.tol[top] > s.q[top]) break;
                if (first) {
                  if (hi + s.tol[1] < s.q[1]) continue;
                  s.offer_first({h, k, l}, lo, hi);
                } else {
                  s.offer_rest({h, k, l}, lo, hi);
                }
              }
            }
        };
        generate(c.h_limit_first, c.k_limit_first, c.l_limit_first, 5, true);
        if (!s.count_empty(1, 5)) continue;
        generate(c.h_limit_all, c.k_limit_all, c.l_limit_all, s.N, false);
        if (!s.count_empty(6, s.nt)) continue;
        ++s.iter[0];
        a[0] = a0;
        b[0] = b0;
        cc[0] = c0;
        descend(descend, 1);
      }
    }
  }
  s.finish();
}

// ------------------------------------------------------------- monoclinic
namespace {

// The scaled factors of a monoclinic box and its real bounds.
struct MonoBox {
  // A, B and C are the factors of the squared indices, with lo taken from the longer edge. In the
  // T factors the first letter stands for the a side and the second for the c side, l or h for the
  // shorter or longer edge. The X factors also include the cosine.
  int Alo, Ahi, Blo, Bhi, Clo, Chi, Thh, Tll, Tlh, Thl, Xlo, Xhi;
  // cl and ch are the cosines at the lower and upper beta, so cl is the larger number. ap and cp
  // are the edges a and c multiplied by sin(beta), which keeps beta out of the squared terms.
  float cl, ch, ap, aph, cp, cph;

  void set_a(float ap_, float aph_) {
    ap = ap_;
    aph = aph_;
    Alo = factor(q_scale / (aph * aph));
    Ahi = factor(q_scale / (ap * ap));
  }
  void set_b(float b, float bh) {
    Blo = factor(q_scale / (bh * bh));
    Bhi = factor(q_scale / (b * b));
  }
  // Needs ap and aph, so set_a must come first; after a new a box the cross factors are stale
  // until this runs again. set_b is independent of both.
  void set_c(float cp_, float cph_, float cosb, float cosbh) {
    cp = cp_;
    cph = cph_;
    cl = cosb;
    ch = cosbh;
    Clo = factor(q_scale / (cph * cph));
    Chi = factor(q_scale / (cp * cp));
    Thh = factor(2 * q_scale / (aph * cph));
    Tll = factor(2 * q_scale / (ap * cp));
    Tlh = factor(2 * q_scale / (ap * cph));
    Thl = factor(2 * q_scale / (aph * cp));
    Xlo = factor(cosb * 2 * q_scale / (aph * cph));
    Xhi = factor(cosbh * 2 * q_scale / (ap * cp));
  }

  // Q is h*h/ap^2 + k*k/b^2 + l*l/cp^2 - 2*h*l*cos(beta)/(ap*cp), bounded here over the whole box
  // for beta from 90 degrees up.
  void bounds(const Hkl& x, i64& lo, i64& hi) const {
    const i64 h2 = x.h * x.h, k2 = x.k * x.k, l2 = x.l * x.l;
    const int s = x.h * x.l;
    // The cross term adds to Q, so every term has its extremes at the ends of the box. For ap and
    // cp from 5.0 to 5.4 and beta from 100 to 105 degrees, (1,0,1) gets 3.43 + 3.43 + 1.19 = 8.05
    // million below and 4 + 4 + 2.07 = 10.07 million above.
    if (s >= 0) {
      lo = h2 * Alo + k2 * Blo + l2 * Clo - i64(Xlo) * s;
      hi = h2 * Ahi + k2 * Bhi + l2 * Chi - i64(Xhi) * s;
      return;
    }
    // With h and l of opposite sign the cross term lowers Q, which then no longer falls steadily
    // as an edge grows. Neither index is zero here, so the divisions below are defined.
    const float fs = static_cast<float>(s);
    const float fh = static_cast<float>(x.h), fl = static_cast<float>(x.l);
    // The K values are Q at corners with the cosine nearest zero, candidates for the upper bound;
    // the M values use the cosine furthest from zero and are candidates for the lower bound.
    const float K1 = static_cast<float>(h2 * Ahi + k2 * Bhi + l2 * Chi) - fs * cl * static_cast<float>(Tll);
    const float K2 = static_cast<float>(h2 * Alo + k2 * Bhi + l2 * Chi) - fs * cl * static_cast<float>(Thl);
    const float K3 = static_cast<float>(h2 * Ahi + k2 * Bhi + l2 * Clo) - fs * cl * static_cast<float>(Tlh);
    const float M1 = static_cast<float>(h2 * Alo + k2 * Blo + l2 * Clo) - fs * ch * static_cast<float>(Thh);
    const float M2 = static_cast<float>(h2 * Alo + k2 * Blo + l2 * Chi) - fs * ch * static_cast<float>(Thl);
    const float M3 = static_cast<float>(h2 * Ahi + k2 * Blo + l2 * Clo) - fs * ch * static_cast<float>(Tlh);
    // Minimum along the edge where cp is longest: with y = l / cph, Q is least at h / ap = y *
    // cos(beta), where the a and c terms reduce to y * y * sin(beta)^2.
    auto E1 = [&] {
      const float t = fl / cph;
      return static_cast<float>(k2 * Blo) + q_scale * (1 - ch * ch) * t * t;
    };
    // The same minimum with the roles exchanged: ap is at its longest and cp varies.
    auto E2 = [&] {
      const float t = fh / aph;
      return static_cast<float>(k2 * Blo) + q_scale * (1 - ch * ch) * t * t;
    };
    // Q is convex in 1/ap, so its maximum sits at an end. The comparison is K1 >= K2 with the
    // common factor 1/ap - 1/aph divided out; Ul does the same for cp, with K1 and K3.
    auto Uh = [&] { return 1 / ap + 1 / aph >= 2 * fl * cl / (fh * cp) ? K1 : K2; };
    auto Ul = [&] { return 1 / cph + 1 / cp >= 2 * fh * cl / (fl * ap) ? K1 : K3; };
    // Cosines at which the minimum along an edge falls exactly on a corner. If ch lies between t1
    // and t2, for instance, the least Q is reached at an ap inside the box.
    const float t1 = cph * fh / (ap * fl), t2 = cph * fh / (aph * fl), t3 = cp * fh / (ap * fl),
                t4 = cp * fh / (aph * fl), t5 = aph * fl / (cp * fh), t6 = aph * fl / (cph * fh),
                t7 = ap * fl / (cp * fh), t8 = ap * fl / (cph * fh);
    auto set = [&](float qlo, float qhi) {
      lo = static_cast<i64>(qlo);
      hi = static_cast<i64>(qhi);
    };
    // The smallest Q may lie inside an edge of the box: the tests in order.
    if (t1 <= ch && ch <= t2) return set(E1(), Uh());
    // Above t2 the minimum lies beyond aph, so along the longest cp Q keeps falling up to the
    // corner at aph. F2 says the same for cp along the longest ap.
    const bool F1 = ch > t2;
    if (t3 <= ch && ch <= t4) return set(M1, Uh());
    if (t5 <= ch && ch <= t6) return set(E2(), Ul());
    const bool F2 = ch > t6;
    if (t7 <= ch && ch <= t8) return set(M1, Ul());
    if (cl < t5 || cl <= t8) return set(M2, K3);
    // The first test has failed, so without F1 ch is below t1 and Q is least at the short end of
    // ap, which is the corner of M3.
    if (!F1) return set(M3, Uh());
    // Q falls towards both long edges, so their common corner gives the lower bound.
    if (F2) return set(M1, Uh());
    set(M2, K1);
  }
};

// Index limits of a monoclinic start box: the first, general and refinement limits.
void mono_limits(float p, const Job& j, int& first, int& all, int& refine) {
  int n = 1;
  while (n < 11 && p / static_cast<float>(n) > j.d_obs[5]) ++n;
  first = n;
  // Continues from the first limit, so the general limit is at least as large; it is capped at 21.
  int m = first;
  while (m < 21 && p / static_cast<float>(m) > j.d_obs[j.N]) ++m;
  all = m;
  if (j.n_tested < j.n_lines) {
    int k = first;
    while (k < 21 && p / static_cast<float>(k) > j.d_obs[j.n_lines]) ++k;
    refine = k;
  } else {
    refine = all;
  }
}

}  // namespace

void search_monoclinic(float a_start, int n_a, int n_b, float c_start, int n_c, float beta_max, float beta_min,
                       float b_start) {
  Searcher s;
  Run& r = s.r;
  Job& j = s.j;
  Pass& p = s.p;
  Candidates& c = s.c;
  c.last_solution = {0, 100.0f, 100.0f, 100.0f};
  float last_beta = 3.0f;
  const float dbeta = 5 * pi_f / 180;
  const auto& step = p.dichotomy_step;
  // All four values must be close to the last solution. The a and c values passed in are edges
  // times sin(beta), and beta is in radians: 0.009 is about half a degree.
  auto excluded = [&](float ap, float b, float cp, float beta) {
    return std::fabs(ap - c.last_solution[1]) < 0.1f && std::fabs(b - c.last_solution[2]) < 0.1f &&
           std::fabs(cp - c.last_solution[3]) < 0.1f && std::fabs(beta - last_beta) < 0.009f;
  };
  // When mono_first_pass is 0, a box passes only if at least one upper edge exceeds the stored
  // maxima; one lying wholly within them is skipped.
  auto beyond_previous = [&](float aph, float bh, float cph) {
    return c.mono_first_pass != 0 || aph > c.mono_prev_max[0] || bh > c.mono_prev_max[1] || cph > c.mono_prev_max[2];
  };
  std::array<float, 7> be{}, ap{}, bb{}, cp{};
  auto descend = [&](auto&& self, int L) -> void {
    // Halves the 5 degree window at each level, down to 5 / 64 = 0.078 degrees at level 6.
    const float db = dbeta / static_cast<float>(1 << L);
    for (int jb = 0; jb < 2; ++jb) {
      const float bL = be[L - 1] + static_cast<float>(jb) * db, bLh = bL + db;
      const float sl = std::sin(bL), cl = std::cos(bL), sh = std::sin(bLh), chh = std::cos(bLh);
      for (int ja = 0; ja < 2; ++ja) {
        const float aL = ap[L - 1] + static_cast<float>(ja) * step[L], aLh = aL + step[L];
        // Dividing by the sine turns the stored value back into the real edge a, which is what
        // mono_amax limits.
        if (aL / sl >= c.mono_amax) break;
        MonoBox box{};
        box.set_a(aL, aLh);
        for (int jbb = 0; jbb < 2; ++jbb) {
          const float bLb = bb[L - 1] + static_cast<float>(jbb) * step[L], bLbh = bLb + step[L];
          box.set_b(bLb, bLbh);
          for (int jc = 0; jc < 2; ++jc) {
            const float cL = cp[L - 1] + static_cast<float>(jc) * step[L], cLh = cL + step[L];
            // a and c can be exchanged in a monoclinic cell, so boxes in which c could not be the
            // shorter are left out.
            if (cL >= aLh) break;
            if (excluded(aL, bLb, cL, bL)) continue;
            // The volume is a*b*c*sin(beta), hence one division by the sine after two edges that
            // contain it. For obtuse beta the sine is larger at the lower angle, which gives the
            // least volume here; the test against vol_low uses the upper angle for the greatest.
            if (aL * bLb * cL / sl > p.vol_high) break;
            if (!beyond_previous(aLh, bLbh, cLh)) continue;
            if (aLh * bLbh * cLh / sh < p.vol_low) continue;
            box.set_c(cL, cLh, cl, chh);
            if (!s.filter(L, [&](const Hkl& x, i64& lo, i64& hi) { box.bounds(x, lo, hi); })) continue;
            // Looks at the lists that filter has just written to slot L+1, together with the
            // unindexed count of level L.
            if (!s.repeated_single_ok(L + 1, L)) continue;
            ++s.iter[L];
            be[L] = bL;
            ap[L] = aL;
            bb[L] = bLb;
            cp[L] = cL;
            if (L < 6) {
              self(self, L + 1);
            } else {
              const auto keep = c.last_solution;
              const float keep_beta = last_beta;
              c.last_solution = {0, aL + step[6] / 2, bLb + step[6] / 2, cL + step[6] / 2};
              // dbeta / 128 is half the width of a level 6 window, so this is its centre, as for
              // the three edges.
              last_beta = bL + dbeta / 128;
              c.last_beta_deg = last_beta * rad_to_deg;
              refine_cell(5, 4);
              if (r.sols.fom_result == rejected) {
                c.last_solution = keep;
                last_beta = keep_beta;
              } else {
                c.last_solution[1] *= std::sin(last_beta);
                c.last_solution[3] *= std::sin(last_beta);
                s.accepted_separator();
              }
            }
          }
        }
      }
    }
  };
  // Truncated, and the loop includes the last index, so a partial window is scanned in full: 90 to
  // 107 degrees gives windows from 90, 95, 100 and 105, the last ending at 110. A range reversed
  // by less than 5 degrees gives 0 and is caught by the break below.
  const int n_beta = static_cast<int>((beta_max - beta_min) / dbeta);
  for (int ib = 0; ib <= n_beta && n_beta >= 0; ++ib) {
    const float b0 = beta_min + static_cast<float>(ib) * dbeta;
    if (b0 >= beta_max - 1e-12f) break;
    const float b0h = b0 + dbeta;
    write_line(brtl::fmt::format_line("('  ANGLE RANGE SCANNED :  BETA MIN=',f7.3,'  Deg.  BETA MAX=',f7.3,' Deg.')",
                                      {b0 * rad_to_deg, b0h * rad_to_deg}));
    lst("(3x,'ANGLE RANGE SCANNED :',2x,'BETA MIN=',f7.3,' Deg.  BETA MAX=',f7.3,' Deg.')",
        {b0 * rad_to_deg, b0h * rad_to_deg});
    const float sb = std::sin(b0), cb = std::cos(b0), sbh = std::sin(b0h), cbh = std::cos(b0h);
    // The loops over a, b and c include their upper count, so n_a = 4 scans five start boxes,
    // unlike the searches above, which run from 1 to n.
    for (int ia = 0; ia <= n_a; ++ia) {
      const float a0 = a_start + static_cast<float>(ia) * step[0], ah = a0 + step[0];
      if (a0 / sb >= c.mono_amax) break;
      mono_limits(ah, j, c.h_limit_first, c.h_limit_all, c.hkl_limit[1]);
      MonoBox box{};
      box.set_a(a0, ah);
      for (int jb = 0; jb <= n_b; ++jb) {
        const float bq = b_start + static_cast<float>(jb) * step[0], bh = bq + step[0];
        // At least one of a and b must be able to reach lin_min; a longer b may still do so, hence
        // the loop goes on.
        if (!(ah / sbh >= p.lin_min || bh >= p.lin_min)) continue;
        mono_limits(bh, j, c.k_limit_first, c.k_limit_all, c.hkl_limit[2]);
        box.set_b(bq, bh);
        for (int mc = 0; mc <= n_c; ++mc) {
          const float c0 = c_start + static_cast<float>(mc) * step[0], ch = c0 + step[0];
          if (c0 >= ah) break;
          if (excluded(a0, bq, c0, b0)) continue;
          if (!beyond_previous(ah, bh, ch)) continue;
          const float vlow = a0 * bq * c0 / sb;
          if (vlow > p.vol_high || (j.PELKIN06_OPTION == 0 && vlow > p.vol_max)) break;
          if (ah * bh * ch / sbh < p.vol_low) continue;
          mono_limits(ch, j, c.l_limit_first, c.l_limit_all, c.hkl_limit[3]);
          box.set_c(c0, ch, cb, cbh);
          s.start_generation();
          auto generate = [&](int hl, int kl, int ll, int top, bool first) {
            // For h = 0 the sign of l does not change Q, so l starts at 0. For h > 0 both signs
            // are needed, because the cross term depends on h * l.
            for (int h = 0; h <= hl; ++h)
              for (int k = 0; k <= kl; ++k)
                for (int l = h == 0 ? 0 : -ll; l <= ll; ++l) {
                  if (h == 0 && k == 0 && l == 0) continue;
                  const Hkl x{h, k, l};
                  i64 lo, hi;
                  box.bounds(x, lo, hi);
                  if (lo - s.tol[top] > s.q[top]) {
                    // From l = 0 upwards the lower bound rises with l and the row can end. For
                    // negative l it may fall again as l approaches 0, so later values must still
                    // be tried.
                    if (h * l >= 0 && l >= 0) break;
                    continue;
                  }
                  if (first) {
                    if (hi + s.tol[1] < s.q[1]) continue;
                    s.offer_first(x, lo, hi);
                  } else {
                    s.offer_rest(x, lo, hi);
                  }
                }
          };
          generate(c.h_limit_first, c.k_limit_first, c.l_limit_first, 5, true);
          if (!s.count_empty(1, 5)) continue;
          generate(c.h_limit_all, c.k_limit_all, c.l_limit_all, s.N, false);
          if (!s.count_empty(6, s.nt)) continue;
          // Slot 1 and level 0 belong to the start box itself, so repeated single candidates can
          // reject it before any subdivision.
          if (!s.repeated_single_ok(1, 0)) continue;
          ++s.iter[0];
          be[0] = b0;
          ap[0] = a0;
          bb[0] = bq;
          cp[0] = c0;
          descend(descend, 1);
        }
      }
    }
  }
  s.finish();
}

}  // namespace pelkin
