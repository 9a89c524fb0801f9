// The refinement of a candidate cell: least squares on the reciprocal
// parameters (and a zero shift), re-indexing, the tests, the figures of
// merit M(N) and F(N), the solution store and the report of a solution.
#include <cmath>

#include "brtl_numeric.h"
#include "brtl_units.h"
#include "pelkin.h"

namespace pelkin {

namespace {

// Indexed by the system number 1 to 6, so entry 0 is a filler. The names are padded to eight
// characters to keep the columns of the condensed record aligned.
const char* const system_names[] = {"", "Cubic   ", "Tetrag. ", "Hexag.  ", "Orthorh.", "Monocl. ", "Tricl.  "};

// One uniquely indexed line as the fit sees it. The fit works from the angle tth and forms the
// observed Q anew in each cycle, because the zero shift being refined changes it. The weight w is
// the inverse of the Q tolerance.
struct LsqLine {
  Hkl x;
  float tth, q, w;
};

// The numbers behind M and F for one report. The members ending in 20 hold values when has20 is
// set, which needs the review and more than 20 lines with a candidate.
struct Figures {
  int nind = 0, ncalc = 0, n20calc = 0, last = 1;
  float m = 0, f = 0, mean_dq = 0, mean_d2t = 0, mean_signed = 0;
  float m20 = 0, f20 = 0, mean_d2t20 = 0;
  bool has20 = false;
  // Per line: the best candidate's dcal, 2-theta cal per candidate.
};

// Refines one candidate cell in up to two phases. The first uses the n_tested search lines and
// decides whether the cell becomes a solution. The second, the review, repeats the fit on all
// n_lines and adds to the report. The references point into the shared run state, so counters,
// candidates and solutions changed here are seen by the searches.
class Refinement {
 public:
  Refinement(int system, int npar)
      : r(run_state()), j(r.job), p(r.pass), c(r.cands), s(r.sols), sys(system), npar(npar) {}

  void run();

 private:
  Run& r;
  Job& j;
  Pass& p;
  Candidates& c;
  Solutions& s;
  int sys, npar;
  // Arrays are used from index 1. cell_par changes meaning: it holds the direct cell when
  // least_squares starts and the reciprocal cell after it, while cell_direct follows with the
  // direct values. Slot npar + 1 of cell_par is the zero shift, in radians of theta; for six
  // parameters that is slot 7, the last one.
  std::array<float, 8> cell_par{}, cell_direct{}, sigma{};
  float Qmax1 = 0, Qmax2 = 0;
  int L = 0;           // lines of the phase
  int unindexed = 0;
  std::array<int, max_lines + 1> mark{};  // 808 single, -808 repeated single
  std::array<float, max_lines + 1> best_miss{};
  std::array<Hkl, max_lines + 1> nearest{};
  // sel_count and sel_hkl keep the indexing the current fit was based on, so that
  // indexing_decision can compare it with the indexing found afterwards.
  std::array<int, max_lines + 1> sel_count{};
  std::array<Hkl, max_lines + 1> sel_hkl{};
  std::array<float, 7> record{};  // cell of record a, b, c, alpha, beta, gamma
  float volume = 0, red_vol = 0;
  std::array<float, 7> reduced{};
  // True from the start of the review to its normal end; if it is still set when run leaves, the
  // listing gets the message about divergence.
  bool review_started = false;
  int n_sel = 0;

  struct Saved {
    std::array<float, 8> cell_par, cell_direct, sigma;
  } first_phase{};

  float zero() const { return j.ZERO_refinement == 1 ? cell_par[npar + 1] : 0.0f; }
  float qcalc(const Hkl& x, const std::array<float, 8>& cp) const;
  void derivatives(const Hkl& x, float w, float* row) const;
  // Takes back the count made at the start of run, so it must be called once at most for a
  // candidate. It returns false to let a caller write "return reject()".
  bool reject() {
    s.fom_result = rejected;
    --s.n_refined;
    return false;
  }
  void select_lines(std::vector<LsqLine>& table);
  bool least_squares(const std::vector<LsqLine>& table);
  template <class F>
  void for_reflections(int hl, int kl, int ll, F&& f) const;
  void reindex();
  bool indexing_decision(bool& changed);
  void cell_of_record();
  bool duplicate() const;
  Figures figures(bool review) const;
  void report(const Figures& fg, bool review);
  void row_table(bool review);
  void too_many_solutions();
};

// Q = 1/d² from the reciprocal parameters in cp, with angles in degrees. For a monoclinic cell
// cp[4] is the one angle, beta; for a triclinic cell cp[4] to cp[6] are alpha, beta and gamma. A
// cubic cell with cp[1] = 0.2 gives (1 1 0) a Q of 2 * 0.04 = 0.08.
float Refinement::qcalc(const Hkl& x, const std::array<float, 8>& cp) const {
  const float h = static_cast<float>(x.h), k = static_cast<float>(x.k), l = static_cast<float>(x.l);
  switch (sys) {
    case 1: return (h * h + k * k + l * l) * cp[1] * cp[1];
    case 2: return (h * h + k * k) * cp[1] * cp[1] + l * l * cp[2] * cp[2];
    case 3: return (h * h + h * k + k * k) * cp[1] * cp[1] + l * l * cp[2] * cp[2];
    case 4: return h * h * cp[1] * cp[1] + k * k * cp[2] * cp[2] + l * l * cp[3] * cp[3];
    case 5:
      return h * h * cp[1] * cp[1] + k * k * cp[2] * cp[2] + l * l * cp[3] * cp[3] +
             2 * h * l * cp[1] * cp[3] * std::cos(cp[4] * deg_to_rad);
    default:
      return h * h * cp[1] * cp[1] + k * k * cp[2] * cp[2] + l * l * cp[3] * cp[3] +
             2 * h * k * cp[1] * cp[2] * std::cos(cp[6] * deg_to_rad) +
             2 * k * l * cp[2] * cp[3] * std::cos(cp[4] * deg_to_rad) +
             2 * h * l * cp[1] * cp[3] * std::cos(cp[5] * deg_to_rad);
  }
}

// dQ/dp of the cell parameters, times the weight.
void Refinement::derivatives(const Hkl& x, float w, float* row) const {
  const float h = static_cast<float>(x.h), k = static_cast<float>(x.k), l = static_cast<float>(x.l);
  const auto& cp = cell_par;
  switch (sys) {
    case 1: row[1] = 2 * cp[1] * (h * h + k * k + l * l); break;
    case 2:
      row[1] = 2 * cp[1] * (h * h + k * k);
      row[2] = 2 * cp[2] * l * l;
      break;
    case 3:
      row[1] = 2 * cp[1] * (h * h + h * k + k * k);
      row[2] = 2 * cp[2] * l * l;
      break;
    case 4:
      row[1] = 2 * cp[1] * h * h;
      row[2] = 2 * cp[2] * k * k;
      row[3] = 2 * cp[3] * l * l;
      break;
    case 5: {
      const float cb = std::cos(cp[4] * deg_to_rad), sb = std::sin(cp[4] * deg_to_rad);
      row[1] = 2 * cp[1] * h * h + 2 * h * l * cp[3] * cb;
      row[2] = 2 * cp[2] * k * k;
      row[3] = 2 * cp[3] * l * l + 2 * h * l * cp[1] * cb;
      // The angle is a parameter in degrees, so the slope of its cosine carries the factor
      // deg_to_rad.
      row[4] = -2 * h * l * cp[1] * cp[3] * sb * deg_to_rad;
      break;
    }
    default: {
      const float ca = std::cos(cp[4] * deg_to_rad), cb = std::cos(cp[5] * deg_to_rad),
                  cg = std::cos(cp[6] * deg_to_rad);
      const float sa = std::sin(cp[4] * deg_to_rad), sb = std::sin(cp[5] * deg_to_rad),
                  sg = std::sin(cp[6] * deg_to_rad);
      row[1] = 2 * cp[1] * h * h + 2 * h * k * cp[2] * cg + 2 * h * l * cp[3] * cb;
      row[2] = 2 * cp[2] * k * k + 2 * h * k * cp[1] * cg + 2 * k * l * cp[3] * ca;
      row[3] = 2 * cp[3] * l * l + 2 * k * l * cp[2] * ca + 2 * h * l * cp[1] * cb;
      row[4] = -2 * k * l * cp[2] * cp[3] * sa * deg_to_rad;
      row[5] = -2 * h * l * cp[1] * cp[3] * sb * deg_to_rad;
      row[6] = -2 * h * k * cp[1] * cp[2] * sg * deg_to_rad;
      break;
    }
  }
  for (int q = 1; q <= npar; ++q) row[q] *= w;
}

// Takes into the fit the lines that have exactly one candidate at level 8. A line with several
// candidates would need a choice among them, and one with none has no index, so both are left out
// but their counts are remembered.
void Refinement::select_lines(std::vector<LsqLine>& table) {
  table.clear();
  for (int i = 1; i <= L; ++i) {
    const int n = c.count[8][i];
    sel_count[i] = n;
    if (n == 1) {
      sel_hkl[i] = c.at(8, i, 0);
      // The inverse tolerance as weight lets sharp lines count more: a tolerance of 0.0005 in Q
      // gives a weight of 2000.
      table.push_back({sel_hkl[i], j.tth_obs[i], j.q_obs[i], 1 / j.q_tol[i]});
    }
  }
  n_sel = static_cast<int>(table.size());
}

// Cycles to convergence; false when the cell is rejected (the counters are
// then already taken back), or, in the review, when the matrix is singular.
bool Refinement::least_squares(const std::vector<LsqLine>& table) {
  const bool zero_refined = j.ZERO_refinement == 1;
  int np = zero_refined ? npar + 1 : npar;
  bool zero_free = zero_refined;
  // A cycle counts as converged when edges move by no more than 0.0001, angles by no more than
  // 0.001 degrees and the zero shift by no more than 0.0001 degrees of theta. The slot of the zero
  // shift depends on npar, so it is set in the next statement and given in radians.
  std::array<float, 8> shift_tol{0, 0.0001f, 0.0001f, 0.0001f, 0.001f, 0.001f, 0.001f, 0.0001f};
  shift_tol[npar + 1] = deg_to_rad * 0.0001f;
  std::array<float, 8> conv{};
  // The cell is converted to reciprocal form and straight back. The direct values then come from
  // the same conversion as those of the later cycles, and the first comparison measures the shift
  // and not a difference in rounding.
  if (!convert_cell(sys, npar, cell_par, conv)) return reject();
  for (int k = 1; k <= npar; ++k) cell_par[k] = conv[k];
  if (!convert_cell(sys, npar, cell_par, conv)) return reject();
  for (int k = 1; k <= npar; ++k) cell_direct[k] = conv[k];
  // The shift is held fixed in the last cycle, so the degrees of freedom count the cell parameters
  // alone: 12 lines and 4 parameters leave 8.
  const int dof = n_sel - npar;
  float inv[8][8] = {};
  float ss = 0;
  int cycles = 0;
  bool last_cycle = false;
  while (true) {
    // A fit that has not settled after 400 cycles is given up as a rejected cell.
    if (++cycles > 400) return reject();
    float A[8][8] = {}, b[8] = {};
    ss = 0;
    for (const auto& ln : table) {
      // The zero shift is an angle in theta and therefore enters 2-theta twice. The last factor
      // removes it when no shift is refined, whatever slot npar + 1 holds.
      const float tth = ln.tth * deg_to_rad + 2 * cell_par[npar + 1] * (zero_refined ? 1.0f : 0.0f);
      const float sq = std::sin(tth / 2) / j.half_wave;
      const float qo = sq * sq;
      const float res = qo - qcalc(ln.x, cell_par);
      float row[8] = {};
      derivatives(ln.x, ln.w, row);
      // The shift acts on the observed Q, not the calculated one. Its slope is sin(2 theta) /
      // half_wave², and the minus sign comes from moving it to the calculated side, where the cell
      // parameters stand.
      if (zero_free) row[npar + 1] = -ln.w * std::sin(tth) / (j.half_wave * j.half_wave);
      const float rhs = ln.w * res;
      for (int a = 1; a <= np; ++a) {
        for (int q = a; q <= np; ++q) A[a][q] += row[a] * row[q];
        b[a] += row[a] * rhs;
      }
      if (zero_free) A[npar + 1][npar + 1] += rhs * (-2 * ln.w * std::cos(tth) / (j.half_wave * j.half_wave));
      ss += rhs * rhs;
    }
    // The sums above fill the upper triangle; the lower one is its mirror image.
    for (int a = 1; a <= np; ++a)
      for (int q = 1; q < a; ++q) A[a][q] = A[q][a];
    // Square-root factorisation A = U^T U.
    float U[8][8] = {};
    for (int a = 1; a <= np; ++a) {
      float d = A[a][a];
      for (int k = 1; k < a; ++k) d -= U[k][a] * U[k][a];
      // A pivot this small means that the lines do not determine all parameters. In the first
      // phase the cell is rejected. In the review the solution is already stored, so the counters
      // are left alone and run falls back on the result of the first phase.
      if (d <= 1e-8f) {
        if (s.review_phase) return false;
        return reject();
      }
      U[a][a] = std::sqrt(d);
      for (int q = a + 1; q <= np; ++q) {
        float v = A[a][q];
        for (int k = 1; k < a; ++k) v -= U[k][a] * U[k][q];
        U[a][q] = v / U[a][a];
      }
    }
    // Inverse of U, then of A.
    float Ui[8][8] = {};
    // U is upper triangular, so its inverse is too and can be built row by row from the diagonal
    // to the right, each element using those already found.
    for (int a = 1; a <= np; ++a) {
      Ui[a][a] = 1 / U[a][a];
      for (int q = a + 1; q <= np; ++q) {
        float v = 0;
        for (int k = a; k < q; ++k) v -= Ui[a][k] * U[k][q];
        Ui[a][q] = v / U[q][q];
      }
    }
    for (int a = 1; a <= np; ++a)
      for (int q = 1; q <= np; ++q) {
        float v = 0;
        // The inverse of A is Ui times its transpose. The sum starts at the larger index because
        // Ui is zero below its diagonal.
        for (int k = std::max(a, q); k <= np; ++k) v += Ui[a][k] * Ui[q][k];
        inv[a][q] = v;
      }
    float shift[8] = {};
    for (int a = 1; a <= np; ++a)
      for (int q = 1; q <= np; ++q) shift[a] += inv[a][q] * b[q];
    for (int a = 1; a <= np; ++a) cell_par[a] += shift[a];
    if (!convert_cell(sys, npar, cell_par, conv)) return reject();
    float dshift[8] = {};
    for (int k = 1; k <= npar; ++k) {
      // The shifts are judged on the direct cell, since the tolerances are given for direct edges
      // and angles.
      dshift[k] = conv[k] - cell_direct[k];
      cell_direct[k] = conv[k];
    }
    if (np > npar) dshift[npar + 1] = shift[npar + 1];
    // The corrections of the closing cycle have been applied by now, and no further test of
    // convergence follows it.
    if (last_cycle) break;
    bool within = true;
    for (int k = 1; k <= np; ++k)
      if (std::fabs(dshift[k]) > shift_tol[k]) within = false;
    if (!within) continue;
    // Once everything has settled, the zero shift is frozen at its value and one more cycle
    // adjusts the cell alone. The inverse matrix used below then holds the cell parameters without
    // the shift.
    if (zero_free) {
      zero_free = false;
      np = npar;
      last_cycle = true;
      continue;
    }
    break;
  }
  // Standard deviations of the direct parameters.
  float D[8][8] = {};
  for (int k = 1; k <= npar; ++k) {
    const float keep = cell_par[k];
    if (k <= 3) {
      // The step is a thousandth of the length, hence the factor 1000 over the parameter in the
      // slope; angles take a step of 0.01 degrees, hence the factor 100.
      cell_par[k] = keep * 1.001f;
      if (!convert_cell(sys, npar, cell_par, conv)) return reject();
      for (int q = 1; q <= npar; ++q) D[q][k] = (conv[q] - cell_direct[q]) * 1000 / cell_par[k];
    } else {
      cell_par[k] = keep + 0.01f;
      if (!convert_cell(sys, npar, cell_par, conv)) return reject();
      for (int q = 1; q <= npar; ++q) D[q][k] = (conv[q] - cell_direct[q]) * 100;
    }
    // The parameter gets its exact value back before the next one is stepped, so that the slopes
    // stay independent and the refined cell is unchanged.
    cell_par[k] = keep;
  }
  // The weighted sum of squares per degree of freedom scales the variances to the misfit actually
  // found.
  const float factor = dof > 0 ? ss / static_cast<float>(dof) : 0.0f;
  for (int q = 1; q <= npar; ++q) {
    float v = 0;
    for (int k = 1; k <= npar; ++k)
      for (int m = 1; m <= npar; ++m) v += D[q][k] * inv[k][m] * D[q][m];
    // Rounding could make a tiny variance negative; the floor at 0 keeps the square root from
    // giving NaN.
    sigma[q] = std::sqrt(std::max(0.0f, factor * v));
  }
  return true;
}

// Calls f for one member of each set of indices that the symmetry of the system gives the same Q,
// and leaves out (0 0 0). reindex and figures share it, so the lines indexed and the lines
// calculated are counted over the same reflections.
template <class F>
void Refinement::for_reflections(int hl, int kl, int ll, F&& f) const {
  switch (sys) {
    case 1:
      // In a cubic cell the order of the indices does not change Q, so h >= k >= l is enough.
      // Starting h at 1 leaves out (0 0 0), and hl alone bounds the three indices.
      for (int h = 1; h <= hl; ++h)
        for (int k = 0; k <= h; ++k)
          for (int l = 0; l <= k; ++l) f(Hkl{h, k, l});
      break;
    case 2:
    case 3:
      // Exchanging h and k does not change Q here, so k stops at h and the limit kl is not used.
      for (int h = 0; h <= hl; ++h)
        for (int k = 0; k <= h; ++k)
          for (int l = 0; l <= ll; ++l)
            if (h + k + l > 0) f(Hkl{h, k, l});
      break;
    case 4:
      for (int h = 0; h <= hl; ++h)
        for (int k = 0; k <= kl; ++k)
          for (int l = 0; l <= ll; ++l)
            if (h + k + l > 0) f(Hkl{h, k, l});
      break;
    case 5:
      for (int h = 0; h <= hl; ++h)
        for (int k = 0; k <= kl; ++k)
          for (int l = h > 0 ? -ll : 0; l <= ll; ++l)
            if (h != 0 || k != 0 || l != 0) f(Hkl{h, k, l});
      break;
    default:
      for (int h = 0; h <= hl; ++h)
        for (int k = h > 0 ? -kl : 0; k <= kl; ++k)
          for (int l = (h > 0 || k > 0) ? -ll : 0; l <= ll; ++l)
            if (h != 0 || k != 0 || l != 0) f(Hkl{h, k, l});
      break;
  }
}

// Rebuilds the candidates at level 8 from the refined cell. cell_par must hold the reciprocal
// parameters at this point. For a line without a candidate, the closest reflection and its signed
// miss in 2-theta are kept for the listing.
void Refinement::reindex() {
  const float Z = 2 * zero() * rad_to_deg;
  for (int i = 1; i <= j.n_lines; ++i) {
    c.count[8][i] = 0;
    best_miss[i] = 89.98f;
    nearest[i] = Hkl{};
  }
  const float hw2 = j.half_wave * j.half_wave;
  auto sweep = [&](int hl, int kl, int ll, float qmax, int from, int to) {
    long long tried = 0;
    for_reflections(hl, kl, ll, [&](const Hkl& x) {
      ++tried;
      const float q = qcalc(x, cell_par);
      // Skipped are reflections beyond the range of the sweep and those whose sin(theta) would
      // exceed 1, for which asin has no value.
      if (q < 1e-6f || q > qmax || q * hw2 > 1) return;
      // The shift is subtracted from the calculated angle, the counterpart of adding it to the
      // observed one in the fit, so the comparison can use the angles as observed.
      const float tc = 2 * std::asin(j.half_wave * std::sqrt(q)) * rad_to_deg - Z;
      for (int i = from; i <= to; ++i) {
        const float d = tc - j.tth_obs[i];
        // One reflection may fall within the error of several lines and is then added to each of
        // them; the lines are not in competition.
        if (std::fabs(d) <= j.err_max_tth) {
          c.append(8, i, x);
        } else if (c.count[8][i] == 0 && std::fabs(d) < std::fabs(best_miss[i])) {
          best_miss[i] = d;
          nearest[i] = x;
        }
      }
    });
    // The refinement itself runs to its end; the searches stop after it.
    spend_index_tests(tried * (to - from + 1));
  };
  sweep(c.h_limit_all, c.k_limit_all, c.l_limit_all, Qmax1, 1, j.n_tested);
  if (j.n_lines > j.n_tested) sweep(c.hkl_limit[1], c.hkl_limit[2], c.hkl_limit[3], Qmax2, j.n_tested + 1, j.n_lines);
}

// Marks the lines and counts the unindexed ones; `changed` tells whether the
// set of uniquely indexed lines moved since the selection of the pass.
bool Refinement::indexing_decision(bool& changed) {
  unindexed = 0;
  changed = false;
  for (int i = 1; i <= L; ++i) {
    const int n = c.count[8][i];
    mark[i] = n == 1 ? 808 : 0;
    if (n == 0) ++unindexed;
  }
  for (int i = 1; i < j.n_tested && i < L; ++i) {
    if (c.count[8][i] == 1 && c.count[8][i + 1] == 1) {
      const Hkl& x = c.at(8, i, 0);
      const Hkl& y = c.at(8, i + 1, 0);
      if (x.h == y.h && x.k == y.k && x.l == y.l) {
        ++unindexed;
        mark[i] = mark[i + 1] = -808;
      }
    }
  }
  // The fit is out of date when a line it used is no longer unique or has another index, or when a
  // line with several candidates now has one. A line that had no candidate and now has one does
  // not set the flag.
  for (int i = 1; i <= L; ++i) {
    const int now = c.count[8][i];
    if (sel_count[i] == 1) {
      if (now != 1) changed = true;
      else {
        const Hkl& x = c.at(8, i, 0);
        if (x.h != sel_hkl[i].h || x.k != sel_hkl[i].k || x.l != sel_hkl[i].l) changed = true;
      }
    } else if (sel_count[i] > 1 && now == 1) {
      changed = true;
    }
  }
  return true;
}

// Derives from cell_direct the volume and the six values stored for a solution and compared by
// duplicate. Values that the system fixes are filled in, so a tetragonal cell also gets its b and
// its right angles.
void Refinement::cell_of_record() {
  const auto& d = cell_direct;
  record = {0, 0, 0, 0, 90, 90, 90};
  switch (sys) {
    case 1:
      record[1] = record[2] = record[3] = d[1];
      volume = d[1] * d[1] * d[1];
      break;
    case 2:
      record[1] = record[2] = d[1];
      record[3] = d[2];
      volume = d[1] * d[1] * d[2];
      break;
    case 3:
      record[1] = record[2] = d[1];
      record[3] = d[2];
      record[6] = 120;
      // The factor is sin(120 degrees), from the gamma of the hexagonal cell.
      volume = d[1] * d[1] * d[2] * 0.8660254f;
      break;
    case 4: {
      std::array<float, 3> e{d[1], d[2], d[3]};
      // Edges are stored in rising order, so that the same orthorhombic cell found with its axes
      // exchanged gives the same record.
      std::sort(e.begin(), e.end());
      record[1] = e[0];
      record[2] = e[1];
      record[3] = e[2];
      volume = d[1] * d[2] * d[3];
      break;
    }
    default: {
      float a = d[1], b = d[2], cc = d[3], al = 90, be = d[4], ga = 90;
      if (sys == 5) {
        volume = a * b * cc * std::sin(be * deg_to_rad);
      } else {
        al = d[4];
        be = d[5];
        ga = d[6];
        const float c1 = std::cos(al * deg_to_rad), c2 = std::cos(be * deg_to_rad), c3 = std::cos(ga * deg_to_rad);
        volume = a * b * cc * std::sqrt(1 - c1 * c1 - c2 * c2 - c3 * c3 + 2 * c1 * c2 * c3);
      }
      // Monoclinic and triclinic cells can be described by many sets of edges and angles, so the
      // reduced cell goes into the record. volume stays that of the refined cell, and red_vol
      // holds the other.
      reduce_cell(a, b, cc, al, be, ga, reduced[1], reduced[2], reduced[3], reduced[4], reduced[5], reduced[6],
                  red_vol);
      for (int k = 1; k <= 6; ++k) record[k] = reduced[k];
      break;
    }
  }
}

// Compares the record with the solutions stored so far, allowing less than 0.03 on an edge and
// less than 0.15 degrees on an angle. Edges of 5.01 and 5.03 count as equal, 5.00 and 5.04 do not.
// It must run before the new solution is stored, or the cell would match itself.
bool Refinement::duplicate() const {
  // Edges sorted with the angle opposite to each (alpha opposite a, ...).
  auto sorted = [](float a, float b, float cc, float al, float be, float ga) {
    std::array<std::pair<float, float>, 3> e{{{a, al}, {b, be}, {cc, ga}}};
    std::sort(e.begin(), e.end(), [](auto& x, auto& y) { return x.first < y.first; });
    return e;
  };
  const auto n = sorted(record[1], record[2], record[3], record[4], record[5], record[6]);
  auto le = [](float x, float y) { return std::fabs(x - y) < 0.03f; };
  auto an = [](float x, float y) { return std::fabs(x - y) < 0.15f; };
  for (int k = 1; k <= s.n_solutions; ++k) {
    const auto o = sorted(s.a[k], s.b[k], s.c[k], s.alpha[k], s.beta[k], s.gamma[k]);
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && le(n[i].first, o[i].first) && an(n[i].second, o[i].second);
    if (same) return true;
    // Two nearly equal edges may sort either way round because of small differences, and their
    // angles move with them. The comparison is therefore repeated with that pair exchanged.
    auto swapped = [&](int x, int y, int z) {
      return le(n[x].first, o[y].first) && an(n[x].second, o[y].second) && le(n[y].first, o[x].first) &&
             an(n[y].second, o[x].second) && le(n[z].first, o[z].first) && an(n[z].second, o[z].second);
    };
    if (le(o[0].first, o[1].first) && swapped(0, 1, 2)) return true;
    if (le(o[1].first, o[2].first) && swapped(1, 2, 0)) return true;
    // With three nearly equal edges the order says nothing, so the angles are compared as a sorted
    // set.
    if (le(o[0].first, o[1].first) && le(o[1].first, o[2].first) && le(n[0].first, o[0].first) &&
        le(n[1].first, o[1].first) && le(n[2].first, o[2].first)) {
      std::array<float, 3> x{n[0].second, n[1].second, n[2].second}, y{o[0].second, o[1].second, o[2].second};
      std::sort(x.begin(), x.end());
      std::sort(y.begin(), y.end());
      if (an(x[0], y[0]) && an(x[1], y[1]) && an(x[2], y[2])) return true;
    }
  }
  return false;
}

// Computes M and F from the candidates at level 8 and the reciprocal cell. It relies on
// indexing_decision for the number of unindexed lines and on the index limits set for the current
// phase.
Figures Refinement::figures(bool review) const {
  Figures fg;
  const float Z = 2 * zero() * rad_to_deg;
  int count_ind = 0, line20 = 0;
  for (int i = 1; i <= L; ++i)
    if (c.count[8][i] > 0 && ++count_ind == 20) line20 = i;
  float q20 = 0;
  fg.has20 = review && count_ind > 20;
  if (fg.has20) q20 = j.q_obs[line20] + j.q_tol[line20];
  int last = 0;
  if (L > j.n_tested)
    for (int i = j.n_tested + 1; i <= L; ++i)
      if (c.count[8][i] > 0) last = i;
  if (last == 0) {
    for (int i = 2; i <= j.N; ++i)
      if (c.count[8][i] > 0) last = i;
    if (last == 0)
      for (int i = j.N + 1; i <= j.n_tested; ++i)
        if (c.count[8][i] > 0) {
          last = i;
          break;
        }
    if (last == 0) last = 1;
  }
  fg.last = last;
  // In the first phase the calculated lines are counted up to the last indexed line plus its
  // tolerance; in the review the whole range of the input counts.
  const float qlim = review ? Qmax2 : j.q_obs[last] + j.q_tol[last];
  const int hl = review ? c.hkl_limit[1] : c.h_limit_all, kl = review ? c.hkl_limit[2] : c.k_limit_all,
            ll = review ? c.hkl_limit[3] : c.l_limit_all;
  for_reflections(hl, kl, ll, [&](const Hkl& x) {
    const float q = qcalc(x, cell_par);
    if (q >= 0 && q <= qlim) ++fg.ncalc;
    if (fg.has20 && q >= 0 && q <= q20) ++fg.n20calc;
  });
  float sdq = 0, sd2t = 0, sad2t = 0, sdq20 = 0, sad2t20 = 0;
  int seen = 0;
  for (int i = 1; i <= L; ++i) {
    const int n = c.count[8][i];
    if (n == 0) continue;
    ++seen;
    const float so = std::sin(j.tth_obs[i] / 2 * deg_to_rad) / j.half_wave;
    const float qo = so * so;
    float best = 100.0f, bd2t = 0;
    for (int e = 0; e < n; ++e) {
      const float qc = qcalc(c.at(8, i, e), cell_par);
      const float tc = 2 * std::asin(j.half_wave * std::sqrt(qc)) * rad_to_deg - Z;
      const float dp = j.half_wave / std::sin(tc / 2 * deg_to_rad);
      const float dq = std::fabs(qo - 1 / (dp * dp));
      // A line with several candidates is judged by the one closest in Q; its difference in
      // 2-theta goes along with it into the sums.
      if (dq < best) {
        best = dq;
        bd2t = j.tth_obs[i] - tc;
      }
    }
    sdq += best;
    sd2t += bd2t;
    sad2t += std::fabs(bd2t);
    if (fg.has20 && seen <= 20) {
      sdq20 += best;
      sad2t20 += std::fabs(bd2t);
    }
  }
  // Repeated single lines were counted as unindexed, so this can be lower than the number of lines
  // that have a candidate.
  fg.nind = L - unindexed;
  const float nind = static_cast<float>(fg.nind);
  fg.mean_dq = sdq / nind;
  fg.mean_d2t = sad2t / nind;
  fg.mean_signed = sd2t / nind;
  // M is the Q of the last line over twice the number of calculated lines times the mean Q error:
  // 0.2 / (2 * 25 * 0.0002) = 20. F is the number of indexed lines over the calculated ones times
  // the mean 2-theta error: 20 / (25 * 0.01) = 80.
  fg.m = j.q_obs[last] / (2 * static_cast<float>(fg.ncalc) * fg.mean_dq);
  fg.f = nind / (static_cast<float>(fg.ncalc) * fg.mean_d2t);
  if (fg.has20) {
    fg.m20 = q20 / (2 * static_cast<float>(fg.n20calc) * (sdq20 / 20));
    fg.mean_d2t20 = sad2t20 / 20;
    fg.f20 = 20 / (static_cast<float>(fg.n20calc) * fg.mean_d2t20);
  }
  return fg;
}

void Refinement::row_table(bool review) {
  const float Z = 2 * zero() * rad_to_deg;
  std::vector<int> order;
  const int k = j.n_tested - j.N;
  if (k > 0) {
    order.push_back(1);
    for (int m = 0; m < k; ++m) order.push_back(j.n_tested - m);
    for (int i = 2; i <= j.n_tested - k; ++i) order.push_back(i);
    for (int i = j.n_tested + 1; i <= L; ++i) order.push_back(i);
  } else {
    for (int i = 1; i <= L; ++i) order.push_back(i);
  }
  (void)review;
  // Gives the one reflection that a line shows: its single candidate, or the nearest one if it has
  // none. A line with several candidates shows no single reflection, and the result is false.
  auto index_of = [&](int i, Hkl& out) {
    if (c.count[8][i] == 1) {
      out = c.at(8, i, 0);
      return true;
    }
    if (c.count[8][i] == 0) {
      out = nearest[i];
      return true;
    }
    return false;
  };
  auto same = [](const Hkl& x, const Hkl& y) { return x.h == y.h && x.k == y.k && x.l == y.l; };
  for (std::size_t ri = 0; ri < order.size(); ++ri) {
    const int i = order[ri];
    const float dobs = j.d_obs[i];
    const float dprime = j.half_wave / std::sin(j.tth_obs[i] / 2 * deg_to_rad);
    const int n = c.count[8][i];
    if (n == 0) {
      const Hkl& x = nearest[i];
      // An unindexed line gets stars when its nearest reflection is already the one shown by the
      // line printed before or after it.
      bool star = false;
      Hkl y;
      if (ri > 0 && index_of(order[ri - 1], y) && same(x, y)) star = true;
      if (ri + 1 < order.size() && index_of(order[ri + 1], y) && same(x, y)) star = true;
      lst(star ? "('*(',i3,2i4,')',f9.5,2x,16('*'),f10.3,9x,f8.3,'*')"
               : "(1x,'(',i3,2i4,')',f9.5,2x,16('*'),f10.3,9x,f8.3)",
          {x.h, x.k, x.l, dobs, j.tth_obs[i], best_miss[i]});
      continue;
    }
    for (int e = 0; e < n; ++e) {
      const Hkl& x = c.at(8, i, e);
      const float qc = qcalc(x, cell_par);
      const float tc = 2 * std::asin(j.half_wave * std::sqrt(qc)) * rad_to_deg - Z;
      const float dcal = j.half_wave / std::sin(tc / 2 * deg_to_rad);
      const float dif = j.tth_obs[i] - tc;
      // The observed values are printed once, with the first candidate; further candidates of the
      // same line show calculated values and differences.
      if (e == 0) {
        lst(mark[i] == -808 ? "(1x,'*',i3,2i4,f10.5,f9.5,f10.5,f9.3,f9.3,f8.3,' *')"
                            : "(2x,i3,2i4,f10.5,f9.5,f10.5,f9.3,f9.3,f8.3)",
            {x.h, x.k, x.l, dobs, dcal, dprime - dcal, j.tth_obs[i], tc, dif});
      } else {
        lst("(2x,i3,2i4,11x,f8.5,f10.5,5x,5x,f8.3,f8.3)", {x.h, x.k, x.l, dcal, dprime - dcal, tc, dif});
      }
    }
  }
}

// Writes one solution to the listing, and in the first phase also its line in the condensed
// results. run must have counted the solution already, since the listing positions are stored
// under n_solutions.
void Refinement::report(const Figures& fg, bool review) {
  const auto& d = cell_direct;
  const float Z = 2 * zero() * rad_to_deg;
  if (!review) {
    if (s.unrefined_flag && s.n_refined == 1) lst("(/,10x,'WARNING ! THE FOLLOWING SOLUTION IS NOT REFINED !',/)");
    s.first_rec[s.n_solutions] = listing_position();
    switch (sys) {
      case 1:
        lst("(/,20x,' C U B I C    S Y S T E M ',/,6x,'DIRECT PARAMETERS :',4x,'A=',f9.5,4x,'VOLUME=',f9.2)",
            {d[1], volume});
        break;
      case 2:
        lst("(/,20x,'T E T R A G O N A L   S Y S T E M  ',/,6x,'DIRECT PARAMETERS :',4x,'A=',f9.5,2x,'C=',f9.5,4x,"
            "'VOLUME=',f9.2)",
            {d[1], d[2], volume});
        break;
      case 3:
        lst("(/,20x,'H E X A G O N A L    S Y S T E M ',/,6x,'DIRECT PARAMETERS :',4x,'A=',f9.5,2x,'C=',f9.5,4x,"
            "'VOLUME=',f9.2)",
            {d[1], d[2], volume});
        break;
      case 4:
        lst("(/,20x,'O R T H O R H O M B I C    S Y S T E M ',/,2x,'DIRECT PARAMETERS :',4x,'A=',f9.5,2x,'B=',f9.5,"
            "2x,'C=',f9.5,3x,'VOLUME=',f8.2)",
            {d[1], d[2], d[3], volume});
        break;
      case 5:
        lst("(/,20x,'M O N O C L I N I C    S Y S T E M ',/,1x,'DIRECT PARAMETERS :',1x,'A=',f7.4,' B=',f7.4,' C=',"
            "f7.4,1x,'BETA=',f7.3,1x,'VOLUME=',f7.2)",
            {d[1], d[2], d[3], d[4], volume});
        break;
      default:
        lst("(/,20x,'T R I C L I N I C    S Y S T E M ',/,1x,'DIRECT PARAMETERS AND THEIR STANDARD DEVIATIONS :',/,"
            "1x,'A=',f7.4,' B=',f7.4,' C=',f7.4,2x,'ALP=',f7.3,1x,'BET=',f7.3,' GAM=',f7.3,1x,'VOL=',f7.2)",
            {d[1], d[2], d[3], d[4], d[5], d[6], volume});
        break;
    }
  } else {
    switch (sys) {
      case 1: lst("(6x,'DIRECT PARAMETERS :',4x,'A=',f9.5,4x,'VOLUME=',f9.2)", {d[1], volume}); break;
      case 2:
      case 3:
        lst("(6x,'DIRECT PARAMETERS :',4x,'A=',f9.5,2x,'C=',f9.5,4x,'VOLUME=',f9.2)", {d[1], d[2], volume});
        break;
      case 4:
        lst("(2x,'DIRECT PARAMETERS :',4x,'A=',f9.5,2x,'B=',f9.5,2x,'C=',f9.5,3x,'VOLUME=',f8.2)",
            {d[1], d[2], d[3], volume});
        break;
      case 5:
        lst("(1x,'DIRECT PARAMETERS :',1x,'A=',f7.4,' B=',f7.4,' C=',f7.4,1x,'BETA=',f7.3,1x,'VOLUME=',f8.2)",
            {d[1], d[2], d[3], d[4], volume});
        break;
      default:
        lst("(/,1x,'DIRECT PARAMETERS AND THEIR STANDARD DEVIATIONS :',/,1x,'A=',f7.4,' B=',f7.4,' C=',f7.4,2x,"
            "'ALP=',f7.3,1x,'BET=',f7.3,' GAM=',f7.3,1x,'VOL=',f8.2)",
            {d[1], d[2], d[3], d[4], d[5], d[6], volume});
        break;
    }
  }
  switch (sys) {
    case 1: lst("(6x,'STANDARD DEVIATIONS :',5x,f8.5)", {sigma[1]}); break;
    case 2: lst("(6x,'STANDARD DEVIATIONS :',5x,f8.5,5x,f8.5)", {sigma[1], sigma[2]}); break;
    case 3: lst("(6x,'STANDARD DEVIATIONS :',7x,f8.5,7x,f8.5)", {sigma[1], sigma[2]}); break;
    case 4: lst("(2x,'STANDARD DEVIATIONS :',5x,3(f8.5,2x))", {sigma[1], sigma[2], sigma[3]}); break;
    case 5:
      lst("(1x,'STANDARD DEVIATIONS:',2x,f7.4,4x,f7.4,4x,f7.4,7x,f7.3)", {sigma[1], sigma[2], sigma[3], sigma[4]});
      break;
    default:
      lst("(4x,f7.4,4x,f7.4,4x,f7.4,7x,f6.3,6x,f6.3,6x,f6.3)",
          {sigma[1], sigma[2], sigma[3], sigma[4], sigma[5], sigma[6]});
      break;
  }
  if (j.ZERO_refinement == 1) {
    const char* f = sys <= 3   ? "(6x,'REFINED ZERO-POINT SHIFT :',f7.4,' deg. 2-theta')"
                    : sys == 4 ? "(2x,'REFINED ZERO-POINT SHIFT :',f7.4,' deg. 2-theta')"
                               : "(1x,'REFINED ZERO-POINT SHIFT :',f7.4,' deg. 2-theta')";
    lst(f, {Z});
  }
  if (sys == 5)
    lst("(/,1x,'REDUCED CELL :',1x,'A=',f7.4,' B=',f7.4,' C=',f7.4,1x,'BETA=',f7.3,1x,'VOLUME=',f7.2)",
        {reduced[1], reduced[2], reduced[3], reduced[5], red_vol});
  if (sys == 6)
    lst("(/,1x,'REDUCED CELL :',/,1x,'A=',f7.4,' B=',f7.4,' C=',f7.4,2x,'ALP=',f7.3,1x,'BET=',f7.3,' GAM=',f7.3,1x,"
        "'VOL=',f7.2)",
        {reduced[1], reduced[2], reduced[3], reduced[4], reduced[5], reduced[6], red_vol});
  if (p.z_mode != 1) lst("(/,6x,'NUMBER OF MOLECULES IN THE UNIT CELL :  ',7x,'Z=',i3)", {p.z_current});
  lst("(/,4x,'H',3x,'K',3x,'L',4x,'DOBS',5x,'DCAL',4x,'DOBS-DCAL',1x,'2TH.OBS',2x,'2TH.CAL',2x,'DIF.2TH.',/)");
  row_table(review);
  lst("(/,10x,'* NUMBER OF LINES',/,15x,'.- LINES INPUT      =',i5,/,15x,'.- LINES INDEXED    =',i5,/,15x,"
      "'.- LINES CALCULATED =',i5)",
      {L, fg.nind, fg.ncalc});
  if (!review)
    lst("(10x,'* MEAN ABSOLUTE DISCREPANCIES',/,46x,'<Q> =',e11.4,/,33x,'<DELTA(2-THETA)> =',e11.4,/,15x,"
        "'MAX. ERROR ACCEPTED (DEG. 2-THETA) =',e11.4)",
        {fg.mean_dq, fg.mean_d2t, j.err_max_tth});
  else
    lst("(10x,'* AVERAGE 2-Theta DIFFERENCE FOR INDEXED LINES =',f7.4,/,10x,'* MEAN ABSOLUTE DISCREPANCIES',/,46x,"
        "'<Q> =',e11.4,/,33x,'<DELTA(2-THETA)> =',e11.4,/,15x,'MAX. ERROR ACCEPTED (DEG. 2-THETA) =',e11.4)",
        {fg.mean_signed, fg.mean_dq, fg.mean_d2t, j.err_max_tth});
  // The number of indexed lines is at most the number of lines with a candidate, so more than 20
  // here implies that the values for 20 lines were filled in.
  if (review && fg.nind > 20)
    lst("(10x,'* FIGURES OF MERIT',/,17x,'1.- M(',i3,') =',f7.1,/,17x,'2.- F(',i3,') =',f7.1,'(',f7.4,',',i5,')',/,"
        "17x,'3.- F(',i3,') =',f7.1,'(',f7.4,',',i5,')',/)",
        {20, fg.m20, 20, fg.f20, fg.mean_d2t20, fg.n20calc, fg.nind, fg.f, fg.mean_d2t, fg.ncalc});
  else
    lst("(/,/,10x,'* FIGURES OF MERIT',/,17x,'1.- M(',i3,') =',f7.1,/,17x,'2.- F(',i3,') =',f7.1,'(',f7.4,',',i5,"
        "')',/)",
        {fg.nind, fg.m, fg.nind, fg.f, fg.mean_d2t, fg.ncalc});
  // The summary and the condensed record are written in the first phase alone, so the review does
  // not add a second record for the same solution.
  if (!review) {
    write_cell_volume_line(volume, fg.nind, fg.m, fg.f, fg.mean_d2t, fg.ncalc);
    // The line of the condensed results file.
    float a = d[1], b = d[1], cc = d[1], al = 90, be = 90, ga = 90;
    float v = volume;
    switch (sys) {
      case 2: cc = d[2]; break;
      case 3:
        cc = d[2];
        ga = 120;
        break;
      case 4:
        b = d[2];
        cc = d[3];
        break;
      case 5:
        b = d[2];
        cc = d[3];
        be = d[4];
        v = red_vol;
        break;
      case 6:
        b = d[2];
        cc = d[3];
        al = d[4];
        be = d[5];
        ga = d[6];
        v = red_vol;
        break;
      default: break;
    }
    // The record is read back in free format (final table, exports, CELREF
    // files): each number in its field (3F8.4, 3F8.3, F11.2, F8.4,
    // 2(1X,F10.1)) when it fits with a blank before it, else whole after a
    // blank (an edge of 100 A ran into the one before it in F8.4).
    namespace F = brtl::fmt;
    const std::string rec = F::free_fields({a, b, cc}, 8, 4) + F::free_fields({al, be, ga}, 8, 3) + "    " +
                            system_names[sys] + F::free_field(v, 11, 2) + "     " + F::free_field(Z, 8, 4) +
                            F::free_fields({fg.m, fg.f}, 11, 1) +
                            F::format_line("(2i8)", {fg.nind, j.N - fg.nind});
    if (r.out.ucp_unit > 0) brtl::units::write_line(r.out.ucp_unit, rec);
  }
  // The review writes this position again, so that the stretch kept for the solution covers both
  // phases.
  s.last_rec[s.n_solutions] = listing_position();
  if (!review && j.n_lines != j.n_tested)
    lst("(3x,'THE SOLUTION IS NOW USED TO TRY TO INDEX ALL INPUT ',i3,' LINES :',/,3x,62('='))", {j.n_lines});
}

// Closes the run when the solution store is full. The references are written between the two marks
// ref_start and ref_end, which are set before the sorted listing is made. The run ends here with
// status 0.
void Refinement::too_many_solutions() {
  const float t = static_cast<float>(seconds_since_start());
  lst("(2x,'--- T O T A L   CALCULATION TIME : ',f10.3,' SEC')", {t});
  write_line("");
  con("(2x,a,f10.3,a)", {"--- T O T A L   CALCULATION TIME : ", t, " SEC"});
  s.ref_start = listing_position();
  const char* f =
      "(/,/,10x,'W A R N I N G   :',/,6x,'THE NUMBER OF SOLUTIONS FOUND,WITH M(',i2,') .GT.',f5.2,', IS GREATER "
      "THAN ',i3,/,29x,'THE CALCULATION HAS BEEN STOPPED.',/,29x,'PLEASE, CHECK YOUR INPUT DATA!')";
  con(f, {j.n_tested, j.FOM, max_solutions});
  lst(f, {j.n_tested, j.FOM, max_solutions});
  write_references();
  s.ref_end = listing_position();
  write_sorted_listing();
  end_program(0);
}

// Control runs through a loop of passes: select the unique lines, fit, index again, and repeat
// while the set of unique lines moves. A cell that holds is tested, stored and reported, and the
// loop goes round once more for the review. Every way out calls finish.
void Refinement::run() {
  Qmax1 = j.q_obs[j.N] + p.q_margin_n;
  Qmax2 = j.n_lines > j.n_tested ? j.q_obs[j.n_lines] + p.q_margin_all : Qmax1;
  s.review_phase = false;
  // The triclinic search sets its own index limits for the refinement.
  const std::array<int, 6> saved_limits{c.h_limit_all, c.k_limit_all, c.l_limit_all,
                                        c.hkl_limit[1], c.hkl_limit[2], c.hkl_limit[3]};
  if (sys == 6) {
    const auto& t = c.tricl_cell;
    // An index h cannot exceed the edge divided by the smallest d of the range: an edge of 12 and
    // a d of 1.5 give a limit of 8. The search's own limits were saved above, and finish puts them
    // back.
    c.h_limit_all = brtl::nint(t[1] / j.d_obs[j.N]);
    c.k_limit_all = brtl::nint(t[2] / j.d_obs[j.N]);
    c.l_limit_all = brtl::nint(t[3] / j.d_obs[j.N]);
    if (j.n_lines > j.n_tested)
      c.hkl_limit = {0, brtl::nint(t[1] / j.d_obs[j.n_lines]), brtl::nint(t[2] / j.d_obs[j.n_lines]),
                     brtl::nint(t[3] / j.d_obs[j.n_lines])};
    else
      c.hkl_limit = {0, c.h_limit_all, c.k_limit_all, c.l_limit_all};
  }
  // The fit reads the candidates of level 8, so a set held at level 7 is copied there first.
  if (p.tric_level_mark) {
    for (int i = 1; i <= j.n_tested; ++i) {
      const int n = c.count[7][i];
      c.count[8][i] = n;
      for (int e = 0; e < n; ++e) c.at(8, i, e) = c.at(7, i, e);
    }
    c.unindexed_count[7] = c.unindexed_count[6];
  }
  ++s.n_refined;
  ++s.n_refine_calls;
  const auto& ls = c.last_solution;
  cell_par = {};
  switch (sys) {
    case 1: cell_par[1] = ls[1]; break;
    case 2:
    case 3:
      cell_par[1] = ls[1];
      // For systems with two parameters the second edge is c, which the search keeps in slot 3.
      cell_par[2] = ls[3];
      break;
    case 4:
      cell_par[1] = ls[1];
      cell_par[2] = ls[2];
      cell_par[3] = ls[3];
      break;
    case 6:
      for (int k = 1; k <= 6; ++k) cell_par[k] = c.tricl_cell[k];
      break;
    default: {
      const float sb = std::sin(c.last_beta_deg * deg_to_rad);
      // The division by sin(beta) turns the stored values into edges: 8.66 with a beta of 120
      // degrees becomes 10.0. The shared solution is changed as well, not just the local copy.
      c.last_solution[1] /= sb;
      c.last_solution[3] /= sb;
      cell_par = {0, c.last_solution[1], c.last_solution[2], c.last_solution[3], c.last_beta_deg};
      break;
    }
  }
  for (int k = 1; k <= npar; ++k) cell_direct[k] = cell_par[k];
  L = j.n_tested;
  int pass = 1;
  bool unrefined = false;
  auto finish = [&]() {
    if (sys == 6) {
      c.h_limit_all = saved_limits[0];
      c.k_limit_all = saved_limits[1];
      c.l_limit_all = saved_limits[2];
      c.hkl_limit = {0, saved_limits[3], saved_limits[4], saved_limits[5]};
    }
    if (review_started) {
      lst_free("    The refinement of this solution has been stopped due to a divergence!");
      lst("(' ',35x,9('-'),/)");
    }
    // A rejected candidate does not count as a call. One reported without refinement does, so that
    // a later candidate with too few lines is not reported in the same way.
    if (s.fom_result == rejected && !unrefined) --s.n_refine_calls;
  };
  std::vector<LsqLine> table;
  // Puts back the cell of the first phase when the review cannot fit it. The indexing is then
  // redone for all lines, because the report that follows needs candidates that belong to this
  // cell.
  auto restore_first = [&]() {
    cell_par = first_phase.cell_par;
    cell_direct = first_phase.cell_direct;
    sigma = first_phase.sigma;
    lst("(4x,'SINGULAR MATRIX: The review of all input data is carried out  ',/,'    with the solution found from "
        "the first',i3,' lines',/)",
        {j.n_tested});
    // The first phase's cell_par holds its refined reciprocal parameters.
    reindex();
    bool ch = false;
    indexing_decision(ch);
  };
  while (true) {
    // A pass: selection, refinement, re-indexing.
    if (j.ZERO_refinement == 1 && !s.review_phase) cell_par[npar + 1] = 0;
    select_lines(table);
    const int np = j.ZERO_refinement == 1 ? npar + 1 : npar;
    bool go_report = false;
    // A fit needs more lines than unknowns: a cubic cell with a zero shift has two unknowns and
    // needs three unique lines. With too few, the first candidate of the run is reported
    // unrefined, a later one is rejected, and the review returns to the first phase.
    if (n_sel - np <= 0) {
      if (s.n_refine_calls < 2 && !s.review_phase) {
        s.unrefined_flag = true;
        unrefined = true;
        std::array<float, 8> conv{};
        // No fit takes place here, so the cell must be made reciprocal by hand before the figures
        // and the listing use it.
        convert_cell(sys, npar, cell_par, conv);
        for (int k = 1; k <= npar; ++k) cell_par[k] = conv[k];
        sigma = {};
        bool ch = false;
        indexing_decision(ch);
        go_report = true;
      } else if (!s.review_phase) {
        reject();
        finish();
        return;
      } else {
        restore_first();
        go_report = true;
      }
    }
    if (!go_report) {
      s.unrefined_flag = false;
      if (!least_squares(table)) {
        // A false result without the rejected mark means a singular matrix in the review.
        // fom_result still holds the M of the first phase then, so the two cases can be told
        // apart.
        if (s.review_phase && s.fom_result != rejected) {
          restore_first();
        } else {
          finish();
          return;
        }
      } else {
        // A refined shift above 2 degrees of 2-theta in size rejects the cell.
        if (std::fabs(2 * zero() * rad_to_deg) > 2.0f) {
          reject();
          finish();
          return;
        }
        reindex();
        bool changed = false;
        indexing_decision(changed);
        if (changed) {
          ++pass;
          if (!s.review_phase && unindexed >= p.n_imp_pass_max) {
            reject();
            finish();
            return;
          }
          // The next fit starts from the refined direct cell, since least_squares expects direct
          // values. After the ninth fit the cell is taken as it stands, so an indexing that keeps
          // switching cannot hold the loop forever.
          if (pass < 10) {
            for (int k = 1; k <= npar; ++k) cell_par[k] = cell_direct[k];
            continue;
          }
        } else if (!s.review_phase && unindexed >= p.n_imp_pass_max) {
          reject();
          finish();
          return;
        }
      }
    }
    // Cell of record, duplicates, figures of merit, store and report.
    cell_of_record();
    // This test belongs to the first phase: in the review the cell has been stored and would be
    // found as its own duplicate.
    if (!s.review_phase && duplicate()) {
      reject();
      finish();
      return;
    }
    Figures fg = figures(s.review_phase);
    // Written as "not greater" so that an M that is NaN is rejected as well.
    if (!s.review_phase && !(fg.m > j.FOM)) {
      reject();
      finish();
      return;
    }
    s.fom_result = fg.m;
    if (!s.review_phase) {
      ++s.n_solutions;
      const int n = s.n_solutions;
      s.a[n] = record[1];
      s.b[n] = record[2];
      s.c[n] = record[3];
      s.alpha[n] = record[4];
      s.beta[n] = record[5];
      s.gamma[n] = record[6];
      s.m[n] = fg.m;
      s.system[n] = sys;
      if (sys == 6) {
        // The refined cell goes back to the triclinic search.
        const auto& q = cell_par;
        // The triclinic search works with the coefficients of Q: the squares of the reciprocal
        // edges, and the products 2 a b cos(gamma), 2 b c cos(alpha) and 2 a c cos(beta) in that
        // order.
        c.last_solution = {0, q[1] * q[1], q[2] * q[2], q[3] * q[3]};
        c.tricl_cross = {0, 2 * q[1] * q[2] * std::cos(q[6] * deg_to_rad), 2 * q[2] * q[3] * std::cos(q[4] * deg_to_rad),
                         2 * q[1] * q[3] * std::cos(q[5] * deg_to_rad)};
        for (int k = 1; k <= 6; ++k) c.tricl_cell[k] = cell_direct[k];
      }
    }
    report(fg, s.review_phase);
    // The review is started when there are lines beyond the tested ones and the cell was refined.
    // Its state is saved first, and L is widened before the loop selects lines again. The
    // candidates for the added lines come from the last reindex, which covers all lines.
    if (!s.review_phase && j.n_lines != j.n_tested && !unrefined) {
      first_phase = {cell_par, cell_direct, sigma};
      s.review_phase = true;
      review_started = true;
      L = j.n_lines;
      for (int k = 1; k <= npar; ++k) cell_par[k] = cell_direct[k];
      pass = 1;
      continue;
    }
    review_started = false;
    // With the option at 0 the volume limit can only fall: a limit of 500 stays when a cell of 700
    // is found. With the option at 1 it becomes 700.
    p.vol_max = j.PELKIN06_OPTION == 0 ? std::min(p.vol_max, volume) : volume;
    // An unrefined cell was stored so that it could be reported; taking the counts back frees its
    // slot for the next solution.
    if (unrefined) {
      --s.n_solutions;
      --s.n_refined;
      s.fom_result = rejected;
    }
    s.review_phase = false;
    break;
  }
  finish();
  // Checked after finish, so the limits and counters are in order before the closing pages are
  // written and the run ends.
  if (s.n_solutions >= max_solutions) too_many_solutions();
}

}  // namespace

void refine_cell(int system, int npar) {
  Refinement ref(system, npar);
  ref.run();
  // A review that was broken off leaves run with the flag still set; clearing it here keeps the
  // next candidate from being treated as a review.
  run_state().sols.review_phase = false;
}

}  // namespace pelkin
