// The triclinic search: successive dichotomy over the six terms of the
// reciprocal metric Q = A h^2 + B k^2 + C l^2 + D hk + E kl + F hl, opened by
// fifteen index hypotheses on the first two lines, with the zone pairs, the
// derived terms, the volume test, the candidate lists and the extra level
// before the hand-off to the refinement.
#include <cmath>

#include "brtl_numeric.h"
#include "pelkin.h"

namespace pelkin {

namespace {

using i64 = long long;
// Caps the positive cross terms against the diagonal ones: D^2 against R*A*B, F^2 against R*A*C,
// and E^2 against R*B*C where E is positive. A negative E is held to the wider 4*B*C, so the two
// signs of E must not be merged into one test.
constexpr float R = 1.9829607f;
// The order is relied on in three places: it indexes a Box, it is the nesting order of the loops
// in levels(), and it matches the letters "ABCDEF" that set_flags looks up.
enum Term { TA, TB, TC, TD, TE, TF };
constexpr float eps8 = 1e-8f;

struct Interval {
  float lo = 0, hi = 0;
};
using Box = std::array<Interval, 6>;

// Names the term computed from others rather than looped over. The source terms come earlier in
// the A..F order, so the derived interval is already in the box when its own turn comes.
enum class Derived { None, DfromA, DfromB, DfromAB, EfromBC, BfromA };

// An interval for D read off two observed lines of the hk0 zone, with the upper limit it puts on
// C.
struct ZonePair {
  float dlo, dhi, ccap;
};

struct Known {
  std::array<float, 6> q{};
};

// One search over a volume shell. run() goes through the hypotheses, hypothesis() sets the ranges
// and rules, levels() cuts them into boxes, box_tests() discards boxes, and hand_off() and trial()
// pass the survivors to refine_cell. The loops talk to each other through the members, so ranges,
// flags and rules must be complete before run_levels() is called.
class Triclinic {
 public:
  Triclinic(float v1, float& v2)
      : r(run_state()), j(r.job), p(r.pass), c(r.cands), v1(v1), v2(v2) {}
  void run();

 private:
  Run& r;
  Job& j;
  Pass& p;
  Candidates& c;
  float v1;
  // A reference to the caller's upper volume: run() lowers it when PELKIN06_OPTION is 0, and the
  // caller sees the new value.
  float& v2;
  float v1sq = 0, v2sq = 0, vmaxsq = 0;
  Box range{};
  // Box widths at level 0 and at the finest level. Six halvings join them: 0.0027 / 64 is about
  // 0.0000422.
  std::array<float, 6> dp0{}, dp6{};
  // split[t] = 1 halves the term at each level. fixed[t] = 0 marks a term that hand_off() still
  // has to cut, so a term left out of the halving needs 0 here to reach the finest width.
  std::array<int, 6> split{}, fixed{};
  // Derived terms: the D rule and the E rule, each with its X and T.
  Derived d_rule = Derived::None, e_rule = Derived::None;
  // X is the constant of a derived rule, made from line positions, and T its tolerance, which
  // widens the derived interval on both sides.
  float dX = 0, dT = 0, eX = 0, eT = 0, bX = 0, bT = 0;
  bool b_from_a = false;
  std::vector<std::array<float, 7>> accepted_cells;  // direct cells accepted in this shell
  std::vector<ZonePair> pairs;
  bool found = false;
  std::array<int, 8> iter{};
  // Terms of the cells found so far, used by excluded() to keep the dichotomy away from them. The
  // first entry holds 1000 in each term until a cell is accepted, a value that matches no real
  // box.
  std::vector<Known> known;
  float Q8 = 0, M = 0, Dmax = 0, A0 = 0, q1 = 0, t1 = 0, q2 = 0, t2 = 0;

  void hypothesis(char id);
  void run_levels();
  void levels(int L, int term, Box& box, const Box& parent);
  int d_from_one(float d1, float d2, float rab, Box& box) const;
  bool box_tests(int L, const Box& box);
  // Counts one more box against the bound of the run; false once it is
  // passed or once the refinements passed the bound on index tests.
  bool spend() {
    if (!p.search_stopped && ++p.tric_boxes <= max_triclinic_boxes) return true;
    p.tric_stopped = true;
    return false;
  }
  bool volume_ok(const Box& b) const;
  bool excluded(const Box& b) const;
  bool generate(const Box& b);
  bool filter(int slot, const Box& b, int level_count_index);
  bool neighbours(int slot, int unindexed) const;
  void hand_off(const Box& b);
  void trial(const Box& b);
  void zone_pairs();
};

// Box ends in the integer scale of q_obs_int, so that the index tests run in integer arithmetic.
struct IBox {
  i64 lo[6], hi[6];
};

IBox scaled(const Box& b) {
  IBox s{};
  for (int k = 0; k < 6; ++k) {
    s.lo[k] = static_cast<i64>(b[k].lo * q_scale);
    s.hi[k] = static_cast<i64>(b[k].hi * q_scale);
  }
  return s;
}

// Finds the lowest and highest Q a reflection can take in the box. Q is linear in the six terms,
// so the extremes lie at corners. The squares are never negative, but a negative product swaps the
// ends: with hk = -1 and D in [2, 5] the D term runs from -5 to -2.
inline void window(const IBox& s, const Hkl& x, i64& lo, i64& hi) {
  const i64 h2 = x.h * x.h, k2 = x.k * x.k, l2 = x.l * x.l;
  const i64 hk = x.h * x.k, kl = x.k * x.l, hl = x.h * x.l;
  lo = s.lo[TA] * h2 + s.lo[TB] * k2 + s.lo[TC] * l2 + (hk >= 0 ? s.lo[TD] : s.hi[TD]) * hk +
       (kl >= 0 ? s.lo[TE] : s.hi[TE]) * kl + (hl >= 0 ? s.lo[TF] : s.hi[TF]) * hl;
  hi = s.hi[TA] * h2 + s.hi[TB] * k2 + s.hi[TC] * l2 + (hk >= 0 ? s.hi[TD] : s.lo[TD]) * hk +
       (kl >= 0 ? s.hi[TE] : s.lo[TE]) * kl + (hl >= 0 ? s.hi[TF] : s.lo[TF]) * hl;
}

bool Triclinic::generate(const Box& b) {
  const IBox s = scaled(b);
  const int* q = j.q_obs_int.data();
  const int* tol = j.q_tol_int.data();
  const int nt = j.n_tested, N = j.N;
  c.unindexed_count[0] = 0;
  // append() adds to these counts, so they must be zero before the first round. The later slots
  // are reset line by line in filter().
  for (int i = 1; i <= nt; ++i) c.count[1][i] = 0;
  // The window and the line need only overlap within the tolerance: a line at 1000 with tolerance
  // 3 fits the window [1002, 1010], because 1002 - 3 is not above 1000.
  auto fits = [&](int i, i64 lo, i64 hi) { return lo - tol[i] <= q[i] && q[i] <= hi + tol[i]; };
  for (int group = 0; group < 2; ++group) {
    const int sum_max = group == 0 ? 6 : 9;
    // The loop starts cover half of the index space: k is not negative when h is 0, and l is not
    // negative when both are 0. The reflection -h -k -l has the same Q and would only fill the
    // lists twice.
    for (int h = 0; h <= 8; ++h)
      for (int k = h == 0 ? 0 : -8; k <= 8; ++k)
        for (int l = (h == 0 && k == 0) ? 0 : -8; l <= 8; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          if (h + std::abs(k) + std::abs(l) > sum_max) continue;
          const Hkl x{h, k, l};
          i64 lo, hi;
          window(s, x, lo, hi);
          if (group == 0) {
            if (lo - tol[5] > q[5] || hi + tol[1] < q[1]) continue;
            for (int i = 1; i <= 5; ++i)
              if (fits(i, lo, hi)) c.append(1, i, x);
          } else {
            if (lo - tol[N] > q[N]) continue;
            if (nt > N && hi + tol[nt] < q[nt]) continue;
            if (hi + tol[6] >= q[6])
              for (int i = 6; i <= N; ++i)
                if (fits(i, lo, hi)) c.append(1, i, x);
            for (int i = std::max(N + 1, 6); i <= nt; ++i)
              if (fits(i, lo, hi)) c.append(1, i, x);
          }
        }
    const int from = group == 0 ? 1 : 6, to = group == 0 ? 5 : nt;
    // The limit is exclusive: n_imp_pass_max = 1 rejects at the first line without a candidate,
    // and 3 tolerates two such lines.
    for (int i = from; i <= to; ++i)
      if (c.count[1][i] == 0 && ++c.unindexed_count[0] >= p.n_imp_pass_max) return false;
  }
  return true;
}

// From slot-1 lists into `slot`; the unindexed count of the slot starts from
// that of the slot above.
bool Triclinic::filter(int slot, const Box& b, int level) {
  // Only reflections that survived the level above are tested again, which makes the deeper levels
  // cheap. The slot above is read, never written, because the sibling boxes of the same parent
  // filter from it too.
  const IBox s = scaled(b);
  const int* q = j.q_obs_int.data();
  const int* tol = j.q_tol_int.data();
  int& un = c.unindexed_count[level];
  un = c.unindexed_count[level - 1];
  for (int i = 1; i <= j.n_tested; ++i) {
    int& out = c.count[slot][i];
    out = 0;
    const int n = c.count[slot - 1][i];
    // A line already empty above was counted there and is part of the starting value of un, so
    // counting it again would reject the box too early.
    if (n == 0) continue;
    const Hkl* src = &c.at(slot - 1, i, 0);
    Hkl* dst = &c.at(slot, i, 0);
    for (int e = 0; e < n; ++e) {
      i64 lo, hi;
      window(s, src[e], lo, hi);
      if (lo - tol[i] <= q[i] && q[i] <= hi + tol[i]) dst[out++] = src[e];
    }
    // Leaving here keeps old entries in the lines not yet reached, so a slot may be read only
    // after a true result.
    if (out == 0 && ++un >= p.n_imp_pass_max) return false;
  }
  return true;
}

// Two adjacent lines whose single candidate is the same reflection cannot both be indexed by it,
// so each such pair counts as one more unindexed line. With one unindexed line and a limit of 3,
// the second pair rejects the box.
bool Triclinic::neighbours(int slot, int unindexed) const {
  int pairs_found = 0;
  for (int i = 1; i < j.N; ++i) {
    if (c.count[slot][i] == 1 && c.count[slot][i + 1] == 1) {
      const Hkl& x = c.at(slot, i, 0);
      const Hkl& y = c.at(slot, i + 1, 0);
      if (x.h == y.h && x.k == y.k && x.l == y.l && unindexed + ++pairs_found >= p.n_imp_pass_max) return false;
    }
  }
  return true;
}

// Compares the low ends only; a box is dropped when all six lie within 0.005 of one known cell.
bool Triclinic::excluded(const Box& b) const {
  for (const Known& k : known) {
    bool all = true;
    for (int t = 0; t < 6 && all; ++t) all = std::fabs(b[t].lo - k.q[t]) < 0.005f;
    if (all) return true;
  }
  return false;
}

// 4 det = 4ABC + DEF - A E^2 - B F^2 - C D^2; det = V*^2.
bool Triclinic::volume_ok(const Box& b) const {
  auto det = [](float A, float B, float C, float D, float E, float F) {
    return (4 * A * B * C + D * E * F - A * E * E - B * F * F - C * D * D) / 4;
  };
  const float Emin = std::min(std::fabs(b[TE].lo), std::fabs(b[TE].hi));
  const float Emax = std::max(std::fabs(b[TE].lo), std::fabs(b[TE].hi));
  float dplus, dminus;
  // Here some 2x2 minor may vanish or turn negative inside the box, so the bounds are put together
  // term by term from interval ends. Otherwise the determinant is evaluated at the corners.
  if (4 * b[TA].lo * b[TC].lo <= b[TF].hi * b[TF].hi || 4 * b[TA].lo * b[TB].lo <= b[TD].hi * b[TD].hi ||
      4 * b[TB].lo * b[TC].lo <= Emax * Emax) {
    dplus = (4 * b[TA].hi * b[TB].hi * b[TC].hi + Emax * b[TD].hi * b[TF].hi - b[TA].lo * Emin * Emin -
             b[TB].lo * b[TF].lo * b[TF].lo - b[TC].lo * b[TD].lo * b[TD].lo) /
            4;
    if (dplus <= 0) return false;
    dminus = (4 * b[TA].lo * b[TB].lo * b[TC].lo + Emin * b[TD].lo * b[TF].lo - b[TA].hi * Emax * Emax -
              b[TB].hi * b[TF].hi * b[TF].hi - b[TC].hi * b[TD].hi * b[TD].hi) /
             4;
  } else {
    const float A = b[TA].hi, B = b[TB].hi, C = b[TC].hi;
    dplus = -1e30f;
    dminus = 1e30f;
    for (int m = 0; m < 8; ++m) {
      const float D = (m & 1) ? b[TD].hi : b[TD].lo, E = (m & 2) ? b[TE].hi : b[TE].lo,
                  F = (m & 4) ? b[TF].hi : b[TF].lo;
      dplus = std::max(dplus, det(A, B, C, D, E, F));
      dminus = std::min(dminus, det(b[TA].lo, b[TB].lo, b[TC].lo, D, E, F));
    }
    // The determinant is concave in each cross term, so its minimum is at a corner but its maximum
    // can lie inside. Setting the derivative by D to zero gives D = EF / 2C, and likewise for E
    // and F; a stationary point counts only if it falls within the interval.
    for (int m = 0; m < 4; ++m) {
      const float E = (m & 1) ? b[TE].hi : b[TE].lo, F = (m & 2) ? b[TF].hi : b[TF].lo;
      const float D = E * F / (2 * C);
      if (D >= b[TD].lo && D <= b[TD].hi) dplus = std::max(dplus, det(A, B, C, D, E, F));
      const float Dd = (m & 1) ? b[TD].hi : b[TD].lo, Fd = (m & 2) ? b[TF].hi : b[TF].lo;
      const float Es = Dd * Fd / (2 * A);
      if (Es >= b[TE].lo && Es <= b[TE].hi) dplus = std::max(dplus, det(A, B, C, Dd, Es, Fd));
      const float De = (m & 1) ? b[TD].hi : b[TD].lo, Ee = (m & 2) ? b[TE].hi : b[TE].lo;
      const float Fs = De * Ee / (2 * B);
      if (Fs >= b[TF].lo && Fs <= b[TF].hi) dplus = std::max(dplus, det(A, B, C, De, Ee, Fs));
    }
    if (dplus <= 0) return false;
  }
  // The lower bound can be zero or negative; the floor keeps 1 / dminus positive and finite.
  dminus = std::max(dminus, 1e-7f);
  // The volume interval must overlap [v1, v2], and its low end may exceed the current maximum
  // volume by 2 percent at most. With dplus = 1e-6 the smallest volume is 1000, so a shell ending
  // at 900 rejects the box.
  return 1 / dplus <= v2sq && v1sq <= 1 / dminus && std::sqrt(1 / dplus) <= 1.02f * std::sqrt(vmaxsq);
}

// The positive-definiteness test of a level-0 box: 0 use, 1 skip, 2 end the F loop.
int definiteness(const Box& b) {
  const float Al = b[TA].lo, Ah = b[TA].hi, Bl = b[TB].lo, Bh = b[TB].hi, Cl = b[TC].lo, Ch = b[TC].hi;
  const float Dl = b[TD].lo, Dh = b[TD].hi, El = b[TE].lo, Eh = b[TE].hi, Fl = b[TF].lo, Fh = b[TF].hi;
  const float Dmin = std::min(std::fabs(Dl), std::fabs(Dh)), Dmx = std::max(std::fabs(Dl), std::fabs(Dh));
  const float P = 16 * Ah * Ah * Bh * Ch;
  // A negative radicand is taken as zero, so no NaN gets into the comparisons, where it would make
  // them false.
  auto sq = [](float x) { return std::sqrt(std::max(0.0f, x)); };
  if (Fh * Fh >= 4 * Al * Cl || Dmx * Dmx > 4 * Al * Bl) {
    const float S = sq(4 * Al * (-(Cl * Dmin * Dmin) - Bl * Fl * Fl) + P + (Dmx * Fh) * (Dmx * Fh));
    if (2 * Ah * Eh - Fl * Dl + S < 0) return 1;
    if (Dh * Fh + S - 2 * Al * El < 0) return 2;
    return 0;
  }
  const float S1 = sq(Ah * ((16 * Ah * Bh - 4 * Dmin * Dmin) * Ch - 4 * Bh * Fl * Fl) + (Dmx * Fl) * (Dmx * Fl));
  if (2 * Ah * Eh - eps8 - Fl * Dl + S1 < 0) return 1;
  const float rr = std::sqrt(Bh / Ch);
  float bound;
  if (rr * Fh >= Dl && rr * Fl <= Dh) {
    bound = (4 * std::sqrt(Bh * Ch) - 2 * El) * Ah;
  } else {
    const float R2 = sq(4 * Ah * (-(Ch * Dmin * Dmin) - Bh * Fl * Fl) + (Dmx * Fl) * (Dmx * Fl) + P);
    const float R1 =
        Fh * Fh <= 4 * Ah * Ch ? sq(4 * Ah * (-(Ch * Dmin * Dmin) - Bh * Fh * Fh) + (Dmx * Fh) * (Dmx * Fh) + P) : 0;
    bound = std::max(Dmx * Fl + R2, Dmx * Fh + R1) - 2 * Al * El;
  }
  return bound < eps8 ? 1 : 0;
}

// D derived from one diagonal term: [d1, d2] clipped to the D cap; 0 use
// the box, 1 skip it, 2 end the loop (D only grows along it).
int Triclinic::d_from_one(float d1, float d2, float rab, Box& box) const {
  const float dm = std::min(std::fabs(d1), std::fabs(d2));
  // Past the cap the sign decides. With a cap of 0.04, D in [0.05, 0.08] can only move further
  // away, so the loop ends; D in [-0.08, -0.05] comes closer in later steps, so only this step is
  // skipped.
  if (dm > range[TD].hi) return d1 >= 0 ? 2 : 1;
  box[TD] = {std::max(-range[TD].hi, d1), std::min(range[TD].hi, d2)};
  if (dm * dm < rab) return 0;
  return box[TD].lo >= 0 ? 2 : 1;
}

// The loops of one level over the terms A..F (term = the term being looped),
// with the derived-term rules; `parent` is the box of the level above (the
// hypothesis ranges at level 0).
void Triclinic::levels(int L, int term, Box& box, const Box& parent) {
  if (p.tric_stopped) return;
  if (term == 6) {
    if (!box_tests(L, box)) return;
    if (L < 6) {
      // The next level writes into a copy, because the loops still open at this level go on using
      // box, and box also serves as the parent whose intervals are halved.
      Box child = box;
      levels(L + 1, 0, child, box);
    } else {
      hand_off(box);
    }
    return;
  }
  const bool derived = (term == TD && d_rule != Derived::None) || (term == TE && e_rule != Derived::None) ||
                       (term == TB && b_from_a);
  // The step halves with each level: level 1 cuts the level-0 width in two, level 6 reaches dp6.
  const float step = L == 0 ? dp0[term] : dp0[term] / static_cast<float>(1 << L);
  int j_from = 0, j_to = 0;
  float base = 0;
  bool cut = split[term] != 0 && !derived;
  if (cut) {
    if (L == 0) {
      base = term == TE ? 0.0f : range[term].lo;
      const float top = range[term].hi;
      const int n = static_cast<int>((top - base) / step);
      if (n < 0) return;
      // E is the one looped term that takes both signs. Its steps are laid out from zero, so no
      // level-0 box of a split E has zero in its interior, and the sign tests below can look at lo
      // alone.
      j_from = term == TE ? -n : 0;
      j_to = n;
    } else {
      base = parent[term].lo;
      j_to = 1;
    }
  }
  for (int jj = j_from; jj <= j_to; ++jj) {
    // Three sources for the interval: a derived term was already written into box by an earlier
    // term, a split term takes its step, and a term that is neither keeps the parent interval in a
    // single pass.
    Interval iv = derived ? box[term] : (cut ? Interval{base + static_cast<float>(jj) * step,
                                                        base + static_cast<float>(jj + 1) * step}
                                             : parent[term]);
    box[term] = iv;
    const float lo = iv.lo, hi = iv.hi;
    switch (term) {
      case TA: {
        if (d_rule == Derived::DfromA) {
          // B has not been set for this step of A yet, so its upper end comes from the parent box.
          const int v = d_from_one(lo - dX - dT, hi - dX + dT, R * hi * parent[TB].hi, box);
          if (v == 2) return;
          if (v == 1) continue;
        }
        if (b_from_a) {
          // B = bX - A falls as A grows. A B that is too large is therefore only skipped, while
          // one that is no longer positive ends the loop. Boxes with B wholly above A are skipped
          // as well.
          const float blo = bX - hi - bT, bhi = bX - lo + bT;
          if (blo > range[TB].hi || blo > hi) continue;
          if (bhi <= 0) return;
          box[TB] = {blo <= 0 ? range[TB].lo : blo, bhi};
          if (!((box[TD].lo - eps8) * (box[TD].lo - eps8) < R * hi * box[TB].hi)) continue;
        }
        break;
      }
      case TB: {
        if (d_rule == Derived::DfromB || d_rule == Derived::DfromAB) {
          float d1, d2;
          if (d_rule == Derived::DfromB) {
            d1 = lo - dT - dX;
            d2 = hi + dT - dX;
          } else {
            // D = dX - A - B falls as B grows, so the loop ends only once D is wholly at or below
            // zero and past a cap.
            d1 = dX - box[TA].hi - hi - dT;
            d2 = dX - box[TA].lo - lo + dT;
          }
          const float dm = std::min(std::fabs(d1), std::fabs(d2));
          const float rab = R * box[TA].hi * hi;
          if (d_rule == Derived::DfromB) {
            const int v = d_from_one(d1, d2, rab, box);
            if (v == 2) return;
            if (v == 1) continue;
          } else {
            if (!((dm <= range[TD].hi || d2 > 0) && (dm * dm < rab || d2 > 0))) return;
            box[TD] = {std::max(-range[TD].hi, d1), std::min(range[TD].hi, d2)};
          }
        }
        break;
      }
      case TC: {
        if (lo > range[TC].hi + eps8) return;
        if (e_rule == Derived::EfromBC) {
          // E = B + C - eX rises with C: a negative E beyond its cap may come back within it, a
          // positive one cannot.
          const float e1 = box[TB].lo + lo - eX - eT, e2 = box[TB].hi + hi - eX + eT;
          float em = std::min(std::fabs(e1), std::fabs(e2));
          if (em > range[TE].hi) {
            if (e1 >= 0) return;
            continue;
          }
          box[TE] = {std::max(-range[TE].hi, e1), std::min(range[TE].hi, e2)};
          em = std::min(std::fabs(box[TE].lo), std::fabs(box[TE].hi));
          const float K = box[TE].lo >= 0 ? R : 4.0f;
          if (!(em * em < K * hi * box[TB].hi)) {
            if (box[TE].lo >= 0) return;
            continue;
          }
        }
        break;
      }
      case TD: {
        if (L == 0 && lo > range[TD].hi + eps8) return;
        if ((lo - eps8) * (lo - eps8) > R * box[TA].hi * box[TB].hi) return;
        break;
      }
      case TE: {
        if (lo < 0) {
          // The negative steps run towards zero, so one outside the cap is skipped; on the
          // positive side the first one outside ends the loop.
          if ((L == 0 && std::fabs(hi - eps8) > range[TE].hi) || std::fabs(hi - eps8) > 2 * std::sqrt(box[TB].hi * box[TC].hi))
            continue;
        } else {
          if ((L == 0 && lo > range[TE].hi + eps8) || lo - eps8 > std::sqrt(R * box[TB].hi * box[TC].hi)) return;
        }
        break;
      }
      case TF: {
        if (L == 0 && lo > range[TF].hi - eps8) return;
        if ((lo - eps8) * (lo - eps8) > R * box[TA].hi * box[TC].hi) return;
        if (L == 0) {
          const int v = definiteness(box);
          if (v == 1) continue;
          if (v == 2) return;
        }
        break;
      }
      default: break;
    }
    levels(L, term + 1, box, parent);
    if (p.tric_stopped) return;
  }
}

// The tests go from cheap to costly: known cells and volume come before any index list is touched.
// Level L keeps its lists in slot L + 1, and iter counts only the boxes that pass everything.
bool Triclinic::box_tests(int L, const Box& box) {
  if (!spend()) return false;
  if (excluded(box)) return false;
  if (!volume_ok(box)) return false;
  if (L == 0) {
    if (!generate(box)) return false;
    if (!neighbours(1, c.unindexed_count[0])) return false;
  } else {
    if (!filter(L + 1, box, L)) return false;
    if (!neighbours(L + 1, c.unindexed_count[L])) return false;
  }
  ++iter[L];
  return true;
}

// Takes a level-6 box. Split terms are at the finest width by now, but fixed or derived ones can
// still be wider; these are cut to dp6 and filtered once more, in slot 8, before the trial.
void Triclinic::hand_off(const Box& b) {
  bool fine = true;
  for (int t = 0; t < 6; ++t)
    if (b[t].hi - b[t].lo > dp6[t] * 1.0001f) fine = false;
  if (fine) {
    // The mark tells run() whether to report seven counts or eight, the eighth being the boxes of
    // this extra level.
    p.tric_level_mark = true;
    trial(b);
    return;
  }
  p.tric_level_mark = false;
  std::array<int, 6> n{};
  for (int t = 0; t < 6; ++t) {
    const float w = b[t].hi - b[t].lo;
    n[t] = (fixed[t] == 0 && w >= dp6[t]) ? brtl::nint(w / dp6[t]) : -1;
  }
  Box e = b;
  auto rec = [&](auto&& self, int t) -> void {
    if (p.tric_stopped) return;
    if (t == 6) {
      if (!spend()) return;
      if (!filter(8, e, 7)) return;
      if (!neighbours(8, c.unindexed_count[7])) return;
      ++iter[7];
      trial(e);
      return;
    }
    if (n[t] < 0) {
      e[t] = b[t];
      self(self, t + 1);
      return;
    }
    // Runs n + 1 pieces so that rounding down leaves no gap at the top: a width of 3.2 dp6 gives n
    // = 3 and four pieces, the last ending at 4 dp6.
    for (int k = 0; k <= n[t]; ++k) {
      e[t] = {b[t].lo + static_cast<float>(k) * dp6[t], b[t].lo + static_cast<float>(k + 1) * dp6[t]};
      self(self, t + 1);
    }
  };
  rec(rec, 0);
}

// Refines the cell at the centre of the box. A refined cell that is accepted is recorded twice:
// its terms in known, its direct parameters in accepted_cells.
void Triclinic::trial(const Box& b) {
  std::array<float, 6> q{};
  for (int t = 0; t < 6; ++t) q[t] = (b[t].lo + b[t].hi) / 2;
  if (q[TA] <= 0 || q[TB] <= 0 || q[TC] <= 0) return;
  const float as = std::sqrt(q[TA]), bs = std::sqrt(q[TB]), cs = std::sqrt(q[TC]);
  auto acos_deg = [](float x) {
    if (std::fabs(x + 1) < 1e-4f) return 180.0f;
    if (std::fabs(x - 1) < 1e-4f) return 0.0f;
    return std::acos(std::max(-1.0f, std::min(1.0f, x))) * 57.29578f;
  };
  // Element 0 is a filler, as the cell arrays count from 1. The cosines follow from the cross
  // terms: B = C = E = 0.04 gives 0.04 / (2 * 0.2 * 0.2) = 0.5, an angle of 60 degrees.
  const std::array<float, 8> rec{0, as, bs, cs, acos_deg(q[TE] / (2 * bs * cs)), acos_deg(q[TF] / (2 * as * cs)),
                                 acos_deg(q[TD] / (2 * as * bs))};
  std::array<float, 8> dir{};
  if (!convert_cell(6, 6, rec, dir)) return;
  // A cell already accepted in this shell is not refined again.
  for (std::size_t e = 0; e < accepted_cells.size(); ++e) {
    const auto& a = accepted_cells[e];
    bool same = true;
    for (int t = 1; t <= 3; ++t) same = same && std::fabs(dir[t] - a[t]) < 0.1f;
    // An angle also matches its supplement, so 95 degrees counts as the same as 85.
    for (int t = 4; t <= 6; ++t)
      same = same && (std::fabs(dir[t] - a[t]) < 0.5f || std::fabs((180 - dir[t]) - a[t]) < 0.5f);
    if (same) return;
  }
  const bool first_entry = known.size() == 1 && known[0].q[0] >= 999.0f;
  if (first_entry) known[0].q = q;
  else known.push_back({q});
  for (int t = 1; t <= 6; ++t) c.tricl_cell[t] = dir[t];
  refine_cell(6, 6);
  // A rejected trial takes its entry back, or excluded() would drop the neighbouring boxes. The
  // first entry returns to 1000 instead of being removed.
  if (r.sols.fom_result == rejected) {
    if (first_entry) known[0].q.fill(1000.0f);
    else known.pop_back();
    return;
  }
  // The back of the list is the entry made for this trial in both cases; the box centre gives way
  // to the refined terms.
  Known& k = known.back();
  k.q = {c.last_solution[1], c.last_solution[2], c.last_solution[3], c.tricl_cross[1], c.tricl_cross[2],
         c.tricl_cross[3]};
  accepted_cells.push_back({0, c.tricl_cell[1], c.tricl_cell[2], c.tricl_cell[3], c.tricl_cell[4], c.tricl_cell[5],
                            c.tricl_cell[6]});
  found = true;
  // Tightens the volume test for the boxes still to come in this run.
  if (j.PELKIN06_OPTION == 0) vmaxsq = std::min(vmaxsq, p.vol_max * p.vol_max);
  lst("(36x,9('-'),/)");
}


// Looks for pairs of lines placed evenly about Q0 = A u^2 + B v^2. The reflections (u v 0) and (u
// -v 0) lie at Q0 + Duv and Q0 - Duv, so their mean checks the pair and their distance gives D.
void Triclinic::zone_pairs() {
  pairs.clear();
  const float Am = (range[TA].lo + range[TA].hi) / 2, Bm = (range[TB].lo + range[TB].hi) / 2;
  const float wa = range[TA].hi - range[TA].lo, wb = range[TB].hi - range[TB].lo;
  const int N = j.N;
  const auto& q = j.q_obs;
  const auto& dq = j.q_tol;
  for (int u = 1; u <= 4; ++u)
    for (int v = 1; v <= 4; ++v) {
      if (u + v >= 7) continue;
      const float fu = static_cast<float>(u), fv = static_cast<float>(v);
      const float Q0 = Bm * fv * fv + Am * fu * fu;
      int k = 0;
      for (int i = 1; i <= N - 1; ++i)
        if (q[i] - dq[i] < Q0 && Q0 < q[i + 1] + dq[i + 1]) {
          k = i;
          break;
        }
      if (k == 0) continue;
      int k2 = k + 1;
      while (k >= 1 && k2 <= N) {
        // The sign steers the walk outwards from Q0: a sum that is too small raises the upper
        // line, one that is too large lowers the lower line. After a match the lower line moves on
        // too, so further pairs are found.
        const float delta = 2 * Q0 - q[k] - q[k2];
        const bool ok = std::fabs(delta) < fv * fv * wb + fu * fu * wa + dq[k] + dq[k2] && (k >= 5 || u + v <= 3);
        if (!ok && delta >= 0) {
          ++k2;
          continue;
        }
        if (ok) {
          // Lines at 0.020 and 0.028 with u = 1 and v = 2 give D = 0.004 / 2 = 0.002.
          const float Dc = (q[k2] - q[k]) / 2 / fu / fv, Tz = (dq[k] + dq[k2]) / 2;
          ZonePair zp{std::max(0.0f, Dc - Tz), Dc + Tz, q[N]};
          // The cap of C: the second line that no reflection of the zone explains.
          int unexplained = 0;
          for (int i = 1; i <= N; ++i) {
            bool explained = false;
            for (int up = 0; up <= 8 && !explained; ++up)
              for (int vp = -8; vp <= 8 && !explained; ++vp) {
                if (up + std::abs(vp) > 6 || (up == 0 && vp == 0)) continue;
                const float fup = static_cast<float>(up), fvp = static_cast<float>(vp);
                const float qq = (Bm * fvp + fup * (zp.dlo + zp.dhi) / 2) * fvp + Am * fup * fup;
                if (std::fabs(qq - q[i]) < fvp * fvp * wb / 2 + fup * fup * wa / 2 + dq[i] +
                                               fup * fvp * (zp.dhi - zp.dlo) / 2)
                  explained = true;
              }
            if (!explained && ++unexplained == 2) {
              zp.ccap = q[i];
              break;
            }
          }
          pairs.push_back(zp);
          // D is now known narrowly from the pair, so the dichotomy no longer halves it;
          // hypothesis() then leaves the cutting to hand_off().
          split[TD] = 0;
        }
        --k;
      }
    }
}

void Triclinic::run_levels() {
  Box box = range;
  levels(0, 0, box, range);
}

// Each letter assigns the first two lines to reflections, which fixes some terms or ties them to
// others. Ranges start wide, the case narrows them, and the caps after the switch rely on the
// final A, B and C.
void Triclinic::hypothesis(char id) {
  // Common set-up.
  range[TA] = {A0, Q8};
  range[TB] = {A0, Q8};
  range[TC] = {A0, M};
  range[TD] = {0, Dmax};
  range[TE] = {-M, M};
  range[TF] = {0, Dmax};
  iter.fill(0);
  pairs.clear();
  d_rule = e_rule = Derived::None;
  b_from_a = false;
  auto set_flags = [&](const char* lev, const char* extra) {
    for (int t = 0; t < 6; ++t) {
      split[t] = std::string_view(lev).find("ABCDEF"[t]) != std::string_view::npos ? 1 : 0;
      fixed[t] = std::string_view(extra).find("ABCDEF"[t]) != std::string_view::npos ? 0 : 1;
    }
  };
  bool d_cap = true, zones = false;
  float dcap_special = -1;
  auto rule_w = [&]() {
    const float W = 2 * M;
    // Solves E = B + C - q2 for each term with E held within W. The upper ends use the lower ends
    // just computed, so the order matters.
    range[TC].lo = std::max(q2 - Q8 - W - t2, A0);
    range[TB].lo = std::max(q2 - M - W - t2, A0);
    range[TC].hi = std::min(W - range[TB].lo + q2 + t2, M);
    range[TB].hi = std::min(W - range[TC].lo + q2 + t2, Q8);
  };
  switch (id) {
    case 'a': case 'b': case 'c': case 'd': {
      // A factor of 0.25 places the line on the doubled index, as Q(200) = 4A.
      const float fa = (id == 'c' || id == 'd') ? 0.25f : 1.0f, fb = (id == 'b' || id == 'd') ? 0.25f : 1.0f;
      range[TA] = {(q1 - t1) * fa, (q1 + t1) * fa};
      range[TB] = {(q2 - t2) * fb, (q2 + t2) * fb};
      set_flags("CDEF", "AB");
      zones = true;
      break;
    }
    case 'e': case 'i': {
      range[TA] = id == 'e' ? Interval{q1 - t1, q1 + t1} : Interval{(q1 - t1) / 4, (q1 + t1) / 4};
      d_rule = Derived::DfromB;
      // The second line is (1 -1 0): D = A + B - q2 = B - dX. With q1 = 0.010, q2 = 0.014 and B =
      // 0.012, D is 0.008 and A + B - D gives back 0.014.
      dX = id == 'e' ? q2 - q1 : q2 - q1 / 4;
      dT = id == 'e' ? t1 + t2 : t1 / 4 + t2;
      const float dh = std::min(std::sqrt(R * Q8 * range[TA].hi), Dmax);
      float lo = id == 'e' ? std::max(dX - dh - dT, A0) : dX - Dmax - range[TA].hi - dT;
      if (id == 'i' && lo < A0) lo = A0;
      range[TB] = {lo, Q8};
      set_flags("BCEF", "AD");
      break;
    }
    case 'g': case 'l': {
      range[TB] = id == 'g' ? Interval{q2 - t2, q2 + t2} : Interval{(q2 - t2) / 4, (q2 + t2) / 4};
      d_rule = Derived::DfromA;
      dX = id == 'g' ? q1 - q2 : q1 - q2 / 4;
      dT = id == 'g' ? t1 + t2 : t1 + t2 / 4;
      const float dh = std::min(std::sqrt(R * Q8 * range[TB].hi), Dmax);
      range[TA] = {std::max(dX - dh - dT, A0), Q8};
      set_flags("ACEF", "BD");
      break;
    }
    case 'f': case 'k': case 'o': {
      range[TA] = id == 'k' ? Interval{q1 / 4 - t1, q1 / 4 + t1} : Interval{q1 - t1, q1 + t1};
      rule_w();
      e_rule = Derived::EfromBC;
      eX = q2;
      eT = t2;
      set_flags("BCDF", "AE");
      break;
    }
    case 'h': case 'j': {
      const float bh = std::min(q1 + t1 - A0 + Dmax, Q8);
      float bl = (q1 - t1) - 3 * bh;
      if (bl < A0) bl = A0;
      range[TB] = {bl, bh};
      range[TA] = range[TB];
      range[TC] = id == 'h' ? Interval{q2 - t2, q2 + t2} : Interval{q2 / 4 - t2, q2 / 4 + t2};
      d_rule = Derived::DfromAB;
      dX = q1;
      dT = t1;
      dcap_special = std::min(std::sqrt(R) * bh, Dmax);
      set_flags("ABEF", "CD");
      break;
    }
    case 'm': {
      rule_w();
      range[TA].hi = std::min(Dmax + q1 + t1 - range[TB].lo, Q8);
      range[TB].hi = std::min(range[TB].hi, q1 + t1 - A0 + Dmax);
      const float K = std::max(range[TA].hi, range[TB].hi);
      range[TB].lo = std::max(range[TB].lo, (q1 - t1) - 2 * K - range[TA].hi);
      range[TA].lo = std::max(A0, (q1 - t1) - 2 * K - range[TB].hi);
      d_rule = Derived::DfromAB;
      dX = q1;
      dT = t1;
      e_rule = Derived::EfromBC;
      eX = q2;
      eT = t2;
      set_flags("ABCF", "DE");
      break;
    }
    case 'n': {
      // The lines are (1 -1 0) and (1 1 0): their mean is A + B and half their difference is D.
      // For 0.010 and 0.014, A + B = 0.012 and D = 0.002.
      bX = (q1 + q2) / 2;
      bT = (t1 + t2) / 2;
      b_from_a = true;
      range[TD] = {(q2 - q1) / 2 - bT, (q2 - q1) / 2 + bT};
      // D is already bounded on both sides by the lines; the general cap would overwrite its upper
      // end.
      d_cap = false;
      range[TA].hi = std::min(bT - A0 + bX, Q8);
      range[TB].hi = range[TA].hi;
      range[TA].lo = std::max(bX - range[TA].hi - bT, A0);
      range[TB].lo = range[TA].lo;
      set_flags("ACEF", "BD");
      break;
    }
    default: break;
  }
  // Caps.
  if (d_cap) range[TD].hi = dcap_special >= 0 ? dcap_special : std::min(std::sqrt(R * range[TA].hi * range[TB].hi), Dmax);
  range[TF].hi = std::min(std::sqrt(R * range[TA].hi * range[TC].hi), Dmax);
  const float ehi = std::min(2 * std::sqrt(range[TB].hi * range[TC].hi), M);
  range[TE] = {-ehi, ehi};
  if (!zones) {
    run_levels();
    return;
  }
  zone_pairs();
  if (pairs.empty()) {
    run_levels();
    return;
  }
  const Box saved = range;
  fixed[TD] = 0;
  for (const ZonePair& zp : pairs) {
    // Each pair starts from the saved ranges, since the narrowing for the previous one would
    // otherwise carry over.
    range = saved;
    range[TD].lo = std::max(0.0f, zp.dlo);
    range[TD].hi = std::min({std::sqrt(R * range[TA].hi * range[TB].hi), zp.dhi, saved[TD].hi});
    if (range[TD].hi + 1e-6f < range[TD].lo) continue;
    range[TC].hi = std::min(saved[TC].hi, zp.ccap);
    if (range[TC].lo > range[TC].hi + 1e-6f) continue;
    const float eh = std::min(2 * std::sqrt(range[TB].hi * range[TC].hi), saved[TE].hi);
    range[TE] = {-eh, eh};
    range[TF].hi = std::min(std::sqrt(R * range[TA].hi * range[TC].hi), saved[TF].hi);
    run_levels();
  }
  // With no cell from the pairs, the hypothesis is searched once more with D halved over its whole
  // range.
  if (!found) {
    range = saved;
    range[TD].lo = 0;
    pairs.clear();
    split[TD] = fixed[TD] = 1;
    run_levels();
  }
}

void Triclinic::run() {
  v1sq = v1 * v1;
  v2sq = v2 * v2;
  vmaxsq = p.vol_max * p.vol_max;
  found = false;
  r.sols.n_refine_calls = 0;
  known.assign(1, Known{});
  known[0].q.fill(1000.0f);
  dp0.fill(0.0027f);
  for (int t = 0; t < 6; ++t) dp6[t] = dp0[t] / 64;
  c.h_limit_first = c.k_limit_first = c.l_limit_first = 8;
  c.h_limit_all = c.k_limit_all = c.l_limit_all = 8;
  c.hkl_limit = {0, 8, 8, 8};
  Q8 = j.q_obs[8] + j.q_tol[8];
  M = 2 * Q8;
  Dmax = std::sqrt(R) * Q8;
  A0 = (j.q_obs[1] - j.q_tol[1]) / 4;
  q1 = j.q_obs[1];
  t1 = j.q_tol[1];
  q2 = j.q_obs[2];
  t2 = j.q_tol[2];
  const char* order = p.tric_order_flag != 0 ? "abcdefghijklmno" : "cdikabefghjlmno";
  const bool progressive = j.N_IMP < 0;
  for (const char* h = order; *h != 0; ++h) {
    // A negative N_IMP raises the number of tolerated unindexed lines step by step: -2 searches
    // the hypothesis with limits 1, 2 and 3, that is with none, one and two such lines.
    if (progressive) p.n_imp_pass_max = 1;
    while (true) {
      hypothesis(*h);
      if (j.PELKIN06_OPTION == 0) {
        v2 = std::min(v2, p.vol_max);
        v2sq = v2 * v2;
      }
      if (progressive && p.n_imp_pass_max < std::abs(j.N_IMP) + 1) {
        ++p.n_imp_pass_max;
        continue;
      }
      break;
    }
    // The search ends after the first hypothesis that gave a cell, once its passes are finished.
    if (found || p.tric_stopped) break;
  }
  // hypothesis() clears iter on entry, so the counts shown belong to its last pass.
  if (p.tric_level_mark) {
    con("(20x,a)", {"ITERATION NUMBER AT EACH DICHOTOMY LEVEL :"});
    con("(12x,7i10)", {iter[0], iter[1], iter[2], iter[3], iter[4], iter[5], iter[6]});
    lst("(20x,'ITERATION NUMBER AT EACH DICHOTOMY LEVEL :',/,12x,7i10)",
        {iter[0], iter[1], iter[2], iter[3], iter[4], iter[5], iter[6]});
  } else {
    con("(20x,a)", {"ITERATION NUMBER AT EACH DICHOTOMY :"});
    con("(1x,8i10)", {iter[0], iter[1], iter[2], iter[3], iter[4], iter[5], iter[6], iter[7]});
    lst("(20x,'ITERATION NUMBER AT EACH DICHOTOMY : ',/,1x,8i10,/)",
        {iter[0], iter[1], iter[2], iter[3], iter[4], iter[5], iter[6], iter[7]});
  }
  if (c.dropped > 0) {
    lst("(16x,'CANDIDATES NOT KEPT (LISTS OF ',i3,' ENTRIES FULL) :',i10)", {max_cand, c.dropped});
    // Cleared once reported, so that the next search does not report the same candidates again.
    c.dropped = 0;
  }
}

}  // namespace

void triclinic_search(float v_low, float& v_high) {
  Triclinic t(v_low, v_high);
  t.run();
}

}  // namespace pelkin
