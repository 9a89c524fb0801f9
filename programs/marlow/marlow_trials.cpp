// The trial phase: trial forms of cubic to triclinic symmetry built from a
// few low-angle lines, counted against the test lines and kept in the
// candidate list.
#include <algorithm>
#include <cmath>

#include "marlow.h"

namespace marlow {
namespace {

// Reflection indices. A calculated line position is h*h*a + k*k*b + l*l*c plus cross terms such as
// h*l*d, so the sign of an index matters only where a cross term is present.
struct Triple {
  int h, k, l;
};

// The integer scale counts in steps of 0.00001, rounded to nearest: 0.01234 becomes 1234. A
// parameter that rounds to 0 or below makes the integer counters return 0, since their loops would
// not end with it.
int icode(float x) { return int(std::lround(x * 100000.0f)); }

// Tolerance of a calculated value in the integer scale.
inline int itol(int q) { return q >= run.ssqtl_code ? run.d2_code : run.d1_code; }

// Marks are 0 or 1, so a line hit by several reflections still counts once. Lines are numbered
// from 1; slot 0 is unused.
int count_marks(std::array<char, max_lines + 1>& mark) {
  int n = 0;
  for (int j = 1; j <= run.p.use; ++j) n += mark[j];
  return n;
}

// Marks the test lines within tolerance of q; the scan stops at the first
// line above q outside the tolerance.
inline void mark_sorted(int q, std::array<char, max_lines + 1>& mark, bool strict) {
  // The tolerance follows the calculated value q, not the observed line, so one value serves the
  // whole scan.
  int t = itol(q);
  // The early break relies on test_code ascending. With q = 1000 and t = 20, a line at 985 is
  // marked and one at 1030 ends the scan.
  for (int j = 1; j <= run.p.use; ++j) {
    int d = run.test_code[j] - q;
    // The strict form, used by the monoclinic count, leaves out a line lying exactly t away; the
    // other counts accept it.
    if (strict ? std::abs(d) < t : std::abs(d) <= t) mark[j] = 1;
    else if (d > t) break;
  }
}

// Takes a product of axial parameters, which goes as 1 / volume squared, so a large product is a
// small cell. The first window whose lower bound is reached gives the answer alone. With windows
// 5..6 then 2..3, a product of 2.5 passes and 4 fails on the second window.
bool density_ok(float product, bool triclinic) {
  for (int z = 1; z <= run.n_windows; ++z)
    if (product >= run.win_lo[z]) return product <= run.win_hi[z];
  // The product lies below every window, which means a larger cell than any of them covers.
  // Triclinic callers accept that, the others do not.
  return triclinic;
}
// Without at least one window density_ok has nothing to compare with, so a density alone does not
// turn the test on.
bool density_on(float threshold = 0.00001f) { return run.p.dens > threshold && run.n_windows > 0; }

// Lists triples with h >= k, and with k >= l too when flag is 0, because in cubic symmetry a
// permutation of the indices gives the same line. Limits 2, 2, 1 with s = 2 and flag 0 give
// (1,0,0), (2,0,0), (1,1,0).
std::vector<Triple> ordered_triples(int hmax, int kmax, int lmax, int s, int flag) {
  std::vector<Triple> v;
  for (int l = 0; l <= lmax; ++l)
    for (int k = flag ? 0 : l; k <= kmax; ++k)
      for (int h = k; h <= hmax; ++h)
        if (h + k + l <= s && h + k + l > 0) v.push_back({h, k, l});
  return v;
}

// Drives next_index_triple from (0,0,0), its starting state, until it reports the end; the origin
// itself is therefore not in the list. Mode 2 adds the negative h values that a cross term needs.
std::vector<Triple> index_triples(int hmax, int kmax, int lmax, int s, int mode) {
  std::vector<Triple> v;
  int h = 0, k = 0, l = 0;
  while (next_index_triple(hmax, kmax, lmax, s, mode, h, k, l)) v.push_back({h, k, l});
  return v;
}

void header(const char* text, float volume) {
  write_fmt({u_out, u_cnd, u_summary, u_console}, text, {volume});
}

void index_limits(const char* which, int h, int k, int l, int s) {
  std::string f = std::string("(' BASE LINE ") + which + ".(HKL)-MAX=',3I5,' MAX H+K+L=',I5)";
  write_fmt({u_out, u_cnd, u_console}, f.c_str(), {h, k, l, s});
}

// Narrows the volume limit as hits come in: after 25 of them the new limit is the midpoint of the
// old limit and their mean volume. A limit of 1000 and a mean of 600 give 800. Both branches share
// acc_hits and acc_volume, so triclinic_trials clears them before it starts.
void adaptive_hit(float volume, bool mono, bool announce) {
  if (!run.adaptive_mode) return;
  run.acc_volume += volume;
  if (++run.acc_hits < 25) return;
  float mean = run.acc_volume / float(run.acc_hits);
  // The sums start again here, so the next adjustment rests on 25 fresh hits.
  run.acc_hits = 0;
  run.acc_volume = 0;
  if (mono) {
    // mono_bound holds the limit as vol_const / volume squared. It is turned into a volume for the
    // averaging and back again afterwards.
    float cur = std::sqrt(run.vol_const / run.mono_bound);
    float v = 0.5f * (cur + mean);
    run.mono_bound = run.vol_const / (v * v);
    if (announce) write_fmt({u_summary, u_out}, "(' NEW MONOCLINIC VOLUME LIMIT=',F7.0,' A**3')", {v});
  } else {
    run.tric_limit = 0.5f * (run.tric_limit + mean);
    if (announce) write_fmt({u_summary, u_out}, "(' NEW TRICLINIC VOLUME LIMIT=',F7.0,' A**3')", {run.tric_limit});
  }
}

// Some (hk0) reflection of the rectangular net A, B with indices up to nmax
// lies within tolerance of q.
bool in_rect_net(float q, float a, float b, int nmax) {
  // Without a cross term the signs of h and k make no difference, so non-negative indices cover
  // the net.
  const Params& p = run.p;
  for (int h = 0; h <= nmax; ++h)
    for (int k = 0; k <= nmax; ++k) {
      // The origin would calculate to 0 and match a line that lies within tolerance of zero.
      if (h == 0 && k == 0) continue;
      float qc = float(h * h) * a + float(k * k) * b;
      if (std::fabs(q - qc) <= (qc > p.ssqtl ? p.d2 : p.d1)) return true;
    }
  return false;
}

// Determinant by expansion along the first row; solve_zone uses it for the denominator and for the
// three numerators.
double det3(const double x[3][3]) {
  return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) - x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
         x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
}

// Zone parameters X, Z and cross term E of three lines indexed (h, l) by
// Cramer's rule; false for a zero determinant.
bool solve_zone(const std::pair<int, int> t[3], float& x, float& z, float& e) {
  double m[3][3], rhs[3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = t[i].first * t[i].first;
    m[i][1] = t[i].second * t[i].second;
    m[i][2] = t[i].first * t[i].second;
    rhs[i] = run.sinsq_obs[i + 1];
  }
  double det = det3(m);
  // The matrix holds small whole numbers, so the determinant is exact in double and can be
  // compared with 0 directly.
  if (det == 0) return false;
  double sol[3];
  for (int col = 0; col < 3; ++col) {
    double mm[3][3];
    // Column col is replaced by the right-hand side; its determinant over det is that unknown.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mm[i][j] = j == col ? rhs[i] : m[i][j];
    sol[col] = det3(mm) / det;
  }
  x = float(sol[0]);
  z = float(sol[1]);
  e = float(sol[2]);
  return true;
}

// ---------------------------------------------------------------- cubic, tetragonal, hexagonal
void cubic_trials() {
  header("(' ** CUBIC TEST ********************* MAX. VOLUME=',F6.0)", run.cur_limit);
  write_to({u_out, u_cnd, u_console}, " SELECTED BASE LINES (1) (2)");
  const Params& p = run.p;
  index_limits("ONE", p.kh, p.kk, p.kl, p.ks);
  // In a cubic cell the product is a cubed, so the cube root of vol_bound is the least a that
  // respects the volume limit. Taking the larger of the two bounds lets one comparison check both
  // limits.
  float smallest = std::max(run.smallest, std::pow(run.vol_bound, 0.3333f));
  auto triples = ordered_triples(p.kh, p.kk, p.kl, p.ks, 0);
  for (int line = 1; line <= 2 && line <= run.n_lines; ++line)
    for (auto& t : triples) {
      // A line at 0.03 taken as (1,1,1) gives a = 0.03 / 3 = 0.01.
      float a = run.sinsq_obs[line] / float(t.h * t.h + t.k * t.k + t.l * t.l);
      if (!(a > smallest)) continue;
      int k = count_indexed_uniaxial(1, a, 0);
      if (k < p.iq) continue;
      if (p.list) write_fmt({u_summary}, "(' CUBIC TEST.K=',I3,' X=',F10.6)", {k, a});
      // Slot 3 of the record holds the product of the axial parameters, by which store_candidate
      // ranks equal counts in this system.
      store_candidate(1, k, {a, a, a, a * a * a, 0, 0, 0});
    }
}

// Two lines with assumed indices give two equations hk*a + l*l*c = q for the two unknowns. System
// 4 is hexagonal, the other value passed is tetragonal; they differ in the hk form, the bounds and
// the texts.
void uniaxial_trials(int system) {
  bool hex = system == 4;
  header(hex ? "(' ** HEXAGONAL TEST ***************** MAX. VOLUME=',F6.0)"
             : "(' ** TETRAGONAL TEST **************** MAX. VOLUME=',F6.0)",
         run.cur_limit);
  write_to({u_out, u_cnd, u_console}, " SELECTED BASE LINES (1,2) (1,3) (2,3)");
  const Params& p = run.p;
  index_limits("ONE", p.thh, p.thk, p.thl, p.ths);
  // The list holds one system at a time. Without this, records with another slot layout would be
  // compared with the new ones.
  run.cand.count = 0;
  auto triples = ordered_triples(p.thh, p.thk, p.thl, p.ths, 1);
  // The hexagonal form has the extra h*k term: (1,1,0) gives 3 there and 2 in the tetragonal case.
  auto hk = [&](const Triple& t) { return hex ? t.h * t.h + t.h * t.k + t.k * t.k : t.h * t.h + t.k * t.k; };
  float amin = hex ? run.smallest_hex : run.smallest;
  float vbound = hex ? run.vol_bound * 16.0f / 9.0f : run.vol_bound;
  const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  for (auto& pr : pairs) {
    if (pr[1] > run.n_lines) continue;
    float q1 = run.sinsq_obs[pr[0]], q2 = run.sinsq_obs[pr[1]];
    for (auto& t1 : triples)
      for (auto& t2 : triples) {
        // The second line of a pair lies higher, so its triple must exceed the first in l or in
        // the hk form. (1,0,1) followed by (1,0,0) is dropped here.
        if (!(t1.l < t2.l || hk(t1) < hk(t2))) continue;
        int e = hk(t1), f = hk(t2), l1 = t1.l * t1.l, l2 = t2.l * t2.l;
        int den = e * l2 - f * l1;
        // The two triples are proportional, as (1,0,0) and (2,0,0) are, and cannot separate a from
        // c.
        if (den == 0) continue;
        // Cramer's rule on the two equations. For (1,0,0) and (0,0,1), den is 1 and the result is
        // a = q1, c = q2.
        float a = (float(l2) * q1 - float(l1) * q2) / float(den);
        float c = (float(e) * q2 - float(f) * q1) / float(den);
        // The tests are written as negated "greater than", so a value that is not a number is
        // rejected too.
        if (!(a > amin) || !(c > run.smallest) || !(a * a * c > vbound)) continue;
        int k = count_indexed_uniaxial(system, a, c);
        if (k < p.iq) continue;
        if (p.list)
          write_fmt({u_summary}, hex ? "(' HEXAGONAL TEST.K=',I3,' XY=',2F10.6)" : "(' TETRAGONAL TEST.K=',I3,' XY=',2F10.6)",
                    {k, a, c});
        // Slots 0 and 1 hold the free parameters and slot 2 repeats a, because the duplicate test
        // compares three slots for this system.
        store_candidate(system, k, {a, c, a, a * a * c, 0, 0, 0});
      }
  }
}

// ---------------------------------------------------------------- orthorhombic
bool ortho_accept_and_store(float a, float b, float c, float dens_threshold) {
  // The cheap limits come first and the count over the reflections last, because this is called
  // for a very large number of trial forms. Callers pass raw solutions of their equations;
  // negative parameters are turned away here as long as run.smallest is not negative.
  const Params& p = run.p;
  if (!(a > run.smallest && b > run.smallest && c > run.smallest)) return false;
  float prod = a * b * c;
  // A product below the bound means a volume above the limit, since the product goes as 1 / volume
  // squared.
  if (prod < run.vol_bound) return false;
  if (p.dens > dens_threshold && !density_ok(prod, false)) return false;
  int k = count_indexed_ortho(a, b, c);
  if (k < p.iq) return false;
  if (p.list) write_fmt({u_summary}, "(' ORTHORHOMBIC TEST.K=',I3,' XYZ=',3F10.6)", {k, a, b, c});
  std::array<float, 3> s{a, b, c};
  // Sorting makes the same cell reached with its axes in another order look identical to the
  // duplicate test: (0.01, 0.03, 0.02) and (0.03, 0.02, 0.01) give one record.
  std::sort(s.begin(), s.end(), std::greater<float>());
  store_candidate(3, k, {s[0], s[1], s[2], prod, 0, 0, 0});
  return true;
}

void ortho_zone_test() {
  write_to({u_summary}, " ORTHORHOMBIC DOMINANT ZONE TEST");
  const Params& p = run.p;
  auto line1 = ordered_triples(3, 2, 0, 4, 0);
  auto line2 = index_triples(4, 4, 0, 6, 1);
  auto third = index_triples(4, 4, 2, 6, 1);
  float q1 = run.sinsq_obs[1], q2 = run.sinsq_obs[2];
  for (auto& t1 : line1)
    for (auto& t2 : line2) {
      if (t2.l != 0) continue;
      int h1 = t1.h * t1.h, k1 = t1.k * t1.k, h2 = t2.h * t2.h, k2 = t2.k * t2.k;
      int det = h1 * k2 - k1 * h2;
      if (det == 0) continue;
      float a = (float(k2) * q1 - float(k1) * q2) / float(det);
      float b = (float(h1) * q2 - float(h2) * q1) / float(det);
      if (!(a > run.smallest) || !(b > run.smallest)) continue;
      if (p.use < 3) continue;
      // Becomes the number of the first line the net fails to index; 0 means that it indexes them
      // all.
      int outside = 0;
      for (int j = 3; j <= p.use && !outside; ++j) {
        if (!in_rect_net(run.sinsq_obs[j], a, b, 5)) outside = j;
      }
      if (outside == 0 || outside == 3 || outside == 4) continue;
      float q3 = run.sinsq_obs[outside];
      for (auto& t3 : third) {
        if (t3.l < 1) continue;
        // What the net leaves of the line is l*l*c. For the triple (1,0,2), c = (q3 - a) / 4.
        float c = (q3 - float(t3.h * t3.h) * a - float(t3.k * t3.k) * b) / float(t3.l * t3.l);
        if (!(c > run.smallest)) continue;
        ortho_accept_and_store(a, b, c, 0.0001f);
      }
    }
  write_to({u_summary}, " END OF ORTHORHOMBIC DOMINANT ZONE TEST");
}

// Runs the dominant zone test first and then the general trials, in which three lines with assumed
// indices give a, b and c. Both feed the same candidate list through ortho_accept_and_store.
void ortho_trials() {
  header("(' ** ORTHORHOMBIC TEST ************** MAX. VOLUME=',F6.0)", run.cur_limit);
  const Params& p = run.p;
  int s = p.select;
  if (s == 0)
    write_to({u_out, u_cnd, u_console}, " SELECTED BASE LINES (1,2,3) (1,2,4) (1,2,5) (1,3,4) (2,3,4) (1,2,6) ");
  else
    write_fmt({u_out, u_cnd, u_console}, "(' SELECTED BASE LINES (',I2,',1,2) (',I2,',1,3) (',I2,',2,3)')", {s, s, s});
  index_limits("ONE", p.oh1, p.ok1, p.ol1, p.os1);
  index_limits("TWO", p.oh2, p.ok2, p.ol2, p.os2);
  index_limits("THREE", p.oh3, p.ok3, p.ol3, p.os3);
  run.vol_bound = run.vol_const / (run.cur_limit * run.cur_limit);
  run.cand.count = 0;
  // A zero os1 leaves out the zone test, which also needs two observed lines to solve for a and b.
  if (p.os1 != 0 && run.n_lines >= 2) ortho_zone_test();
  std::vector<std::array<int, 3>> sets;
  if (s == 0) sets = {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {2, 3, 4}, {1, 2, 6}};
  else sets = {{s, 1, 2}, {s, 1, 3}, {s, 2, 3}, {1, 2, 6}};
  auto t1s = index_triples(p.oh1, p.ok1, p.ol1, p.os1, 1);
  auto t2s = index_triples(p.oh2, p.ok2, p.ol2, p.os2, 1);
  auto t3s = index_triples(p.oh3, p.ok3, p.ol3, p.os3, 1);
  // True when b is larger than a in at least one index. (1,1,0) then (1,0,0) fails: the second
  // triple could not belong to a higher line.
  auto exceeds = [](const Triple& a, const Triple& b) { return a.h < b.h || a.k < b.k || a.l < b.l; };
  for (auto& set : sets) {
    // A set naming a line that was not observed is passed over, as is a negative selection.
    if (set[0] > run.n_lines || set[1] > run.n_lines || set[2] > run.n_lines || set[0] < 1) continue;
    float q[3] = {run.sinsq_obs[set[0]], run.sinsq_obs[set[1]], run.sinsq_obs[set[2]]};
    for (auto& a1 : t1s)
      for (auto& a2 : t2s) {
        if (!exceeds(a1, a2)) continue;
        // With h equal to k in the first triple the axes a and b are interchangeable, so the
        // second triple is tried only with h >= k. The next line does the same for b and c.
        if (a1.h == a1.k && a2.h < a2.k) continue;
        if (a1.k == a1.l && a2.k < a2.l) continue;
        for (auto& a3 : t3s) {
          if (!exceeds(a2, a3)) continue;
          long m[3][3] = {{a1.h * a1.h, a1.k * a1.k, a1.l * a1.l},
                          {a2.h * a2.h, a2.k * a2.k, a2.l * a2.l},
                          {a3.h * a3.h, a3.k * a3.k, a3.l * a3.l}};
          // Calculated in whole numbers, so linearly dependent triples give exactly 0.
          long det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
          if (det == 0) continue;
          float x[3];
          for (int c = 0; c < 3; ++c) {
            float mm[3][3];
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j) mm[i][j] = j == c ? q[i] : float(m[i][j]);
            float d = mm[0][0] * (mm[1][1] * mm[2][2] - mm[1][2] * mm[2][1]) -
                      mm[0][1] * (mm[1][0] * mm[2][2] - mm[1][2] * mm[2][0]) +
                      mm[0][2] * (mm[1][0] * mm[2][1] - mm[1][1] * mm[2][0]);
            x[c] = d / float(det);
          }
          ortho_accept_and_store(x[0], x[1], x[2], 0.00001f);
        }
      }
  }
}

// ---------------------------------------------------------------- monoclinic
bool mono_accept(float a, float b, float c, float d, float bound, int& k) {
  // Shared test of the (020) search and the general trials. The cell limits come before the count
  // because they are far cheaper, and k is written only when the count is reached. The bound is a
  // parameter because the general trials tighten theirs while they run.
  const Params& p = run.p;
  // Must come first: the next line divides by a * c.
  if (!(a > 0 && c > 0)) return false;
  // This is 4 * cos squared of the reciprocal angle and beta_term is its ceiling, so a form with
  // too oblique an angle is dropped.
  float dd = d * d / (a * c);
  if (dd > run.beta_term) return false;
  // The sine squared of the reciprocal angle. With a = c = d = 0.01, dd is 1 and s is 1 - 1/4 =
  // 0.75.
  float s = 1.0f - d * d / (4.0f * a * c);
  float prod = a * b * c * s;
  if (prod < bound) return false;
  // a * s and c * s belong to the direct axes, while a and c alone belong to the reciprocal ones.
  // Too small a value is too long an axis.
  if (a * s < run.smallest || c * s < run.smallest) return false;
  if (density_on() && !density_ok(prod, false)) return false;
  k = count_indexed_mono(a, b, c, d);
  return k >= p.iq;
}

// Puts the larger of a and c first, so that a cell found with these two axes exchanged is
// recognised as a duplicate. The cross term h*l*d is symmetric in the two, so d stays as it is.
void store_mono(int k, float a, float b, float c, float d) {
  float s = 1.0f - d * d / (4.0f * a * c);
  store_candidate(5, k, {std::max(a, c), b, std::min(a, c), d, a * b * c * s, 0, 0});
}

// The inverse of the bound formula: volume = sqrt(vol_const / product). The product must be
// positive, which the callers ensure by calling this after mono_accept.
float mono_volume(float a, float b, float c, float d) {
  float s = 1.0f - d * d / (4.0f * a * c);
  return std::sqrt(run.vol_const / (a * b * c * s));
}

// Some pair (h, l) of the zone indexes line j.
int first_unindexed_zone(float x, float z, float e, int from) {
  // Returns the first test line at or after `from` that the zone cannot index, or 0 when it
  // indexes them all. Lines count from 1, so 0 is free for that. Callers continue from the result
  // plus 1 to find the next such line.
  const Params& p = run.p;
  for (int j = from; j <= p.use; ++j) {
    bool in = false;
    for (int l = 0; l <= 4 && !in; ++l)
      for (int ha = (l == 0 ? 1 : 0); ha <= 4 && !in; ++ha) {
        if (ha + l > 5) continue;
        // Both signs of h are tried only when h and l are both non-zero; otherwise the cross term
        // vanishes and the signs give the same value.
        for (int sg = (l == 0 || ha == 0) ? 1 : -1; sg <= 1 && !in; sg += 2) {
          int h = sg * ha;
          float qc = float(h * h) * x + float(l * l) * z + float(h * l) * e;
          float tol = qc > p.ssqtl ? p.d2 : p.d1;
          if (std::fabs(run.sinsq_obs[j] - qc) <= tol) in = true;
        }
      }
    if (!in) return j;
  }
  return 0;
}

// Refuses a pair in which the earlier triple e is at least as large as the later one in every
// index, since it would then belong to the higher line. (1,0,1) before (-1,0,1) is refused. A
// negative e.h passes, because a positive cross parameter then lowers its value.
bool index_pair_allowed(const Triple& e, const Triple& l) {
  return !(e.h >= 0 && e.k >= l.k && e.l >= l.l && e.h >= std::abs(l.h));
}

// (020) search: the first call of the monoclinic branch.  True when a hit
// indexes nearly every test line.
bool search_020() {
  const Params& p = run.p;
  write_to({u_out, u_cnd, u_summary, u_console}, " (020)-SEARCH");
  auto tp = index_triples(2, 2, 2, 3, 2);
  auto tq = index_triples(2, 2, 2, 4, 2);
  bool early = false;
  auto& Q = run.sinsq_obs;
  for (int i = 1; i <= p.use; ++i) {
    // Line i is taken as (020), whose value is 4 * b.
    float b = Q[i] / 4.0f;
    for (int j = 1; j <= p.use; ++j) {
      if (j == i) continue;
      for (int kk = 1; kk <= p.use; ++kk) {
        // Looks for a pair (n10) and (n30) on top of the (020) line. They differ by 9b - b = 8b,
        // which is 2 * Q[i], so finding line kk at that distance supports the choice of b.
        if (kk == i || kk == j || std::fabs(Q[j] + 2 * Q[i] - Q[kk]) > p.d2) continue;
        for (int n = 1; n <= 3; ++n) {
          // Line j is n*n*a + b, so removing b and dividing by 1, 4 or 9 gives the possible values
          // of a.
          float a = (Q[j] - b) / float(n * n);
          if (!(a > 0)) continue;
          // lines the (hk0) net leaves unindexed
          std::vector<int> un;
          // At most four such lines are gathered. The lowest is then combined with each of the
          // others to find c and d, so at least two are needed.
          for (int t = 1; t <= p.use && un.size() < 4; ++t) {
            if (t == i) continue;
            if (!in_rect_net(Q[t], a, b, 6)) un.push_back(t);
          }
          if (un.size() < 2) continue;
          int lp = un[0];
          for (std::size_t qi = 1; qi < un.size(); ++qi) {
            int lq = un[qi];
            for (auto& t1 : tp)
              for (auto& t2 : tq) {
                // After the a and b parts are removed, each line reads l*l*c + h*l*d = r. This is
                // the determinant of the two equations, and 0 means the triples cannot separate c
                // from d.
                int det = (t2.h * t1.l * t1.l - t1.h * t1.l * t2.l) * t2.l;
                if (det == 0) continue;
                float r1 = Q[lp] - float(t1.h * t1.h) * a - float(t1.k * t1.k) * b;
                float r2 = Q[lq] - float(t2.h * t2.h) * a - float(t2.k * t2.k) * b;
                float c = (float(t2.h * t2.l) * r1 - float(t1.h * t1.l) * r2) / float(det);
                float d = (float(t1.l * t1.l) * r2 - float(t2.l * t2.l) * r1) / float(det);
                // A negative d is the same cell with h reversed, and the lists contain negative h,
                // so nothing is lost by keeping one sign.
                if (!(c > 0) || d < 0) continue;
                int k = 0;
                if (!mono_accept(a, b, c, d, run.vol_bound, k)) continue;
                ++run.solutions[0];
                adaptive_hit(mono_volume(a, b, c, d), true, false);
                if (p.list) write_fmt({u_summary}, "(' MONOCLINIC (-20) K=',I3,' XYZU=',4F10.6)", {k, a, b, c, d});
                store_mono(k, a, b, c, d);
                // This only raises a flag; the remaining combinations are still tried, so better
                // forms can enter the list.
                if (k >= p.use - 1) early = true;
              }
          }
        }
      }
    }
  }
  write_to({u_summary}, " END OF (020)-SEARCH");
  return early;
}

// Zones from the first three lines: line 1 takes the pairs of `first` with
// |h| >= l, lines 2 and 3 distinct pairs of `rest`; `use` sees every zone
// with positive parameters.
template <class Use>
void for_each_zone(const std::vector<std::pair<int, int>>& first, const std::vector<std::pair<int, int>>& rest, Use use) {
  for (auto& a : first) {
    if (std::abs(a.first) < a.second) continue;
    for (auto& b : rest) {
      if (b == a) continue;
      for (auto& c : rest) {
        if (c == a || c == b) continue;
        std::pair<int, int> t[3] = {a, b, c};
        float x = 0, z = 0, e = 0;
        // A singular choice or a non-positive parameter describes no real zone, so `use` may rely
        // on x and z being positive.
        if (!solve_zone(t, x, z, e) || !(x > 0 && z > 0)) continue;
        use(x, z, e);
      }
    }
  }
}

// Ranked insertion into a zone list of at most 25: `before` orders, `same`
// finds a zone listed already.
template <class Zone, class Before, class Same>
void insert_zone(std::vector<Zone>& zones, const Zone& zn, Before before, Same same) {
  // The default position is the end of the list, used when the new zone ranks behind all present
  // ones. Note the argument orders: `same` gets the listed zone first, `before` the new one.
  std::size_t pos = zones.size();
  for (std::size_t i = 0; i < zones.size(); ++i) {
    if (same(zones[i], zn)) return;
    if (before(zn, zones[i])) { pos = i; break; }
  }
  // A list that already has 25 better zones is left as it is. Otherwise the zone is inserted and
  // the worst one falls off if that makes 26.
  if (pos >= 25) return;
  zones.insert(zones.begin() + long(pos), zn);
  if (zones.size() > 25) zones.pop_back();
}

void mono_zone_test() {
  const Params& p = run.p;
  write_to({u_summary}, " MONOCLINIC DOMINANT ZONE TEST  ");
  struct Zone {
    float P, p, E;
  };
  std::vector<Zone> zones;
  std::vector<std::pair<int, int>> pairs = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {-1, 1}, {2, 1}, {-2, 1},
                                            {0, 2}, {1, 2}, {-1, 2}, {2, 2}, {-2, 2}};
  auto& Q = run.sinsq_obs;
  auto tol = [&](int j) { return Q[j] <= p.ssqtl ? p.d1 : p.d2; };
  if (p.use >= 6)
    for_each_zone(pairs, pairs, [&](float x, float z, float e) {
      // A clearly negative cross term is dropped as the mirror image of a positive one; one within
      // the tolerance of zero is treated as a rectangular zone.
      if (e < 0 && std::fabs(e) > p.d2) return;
      if (e <= p.d2) e = 0;
      for (int j = 4; j <= 6; ++j) {
        bool in = false;
        for (auto& hl : pairs) {
          float qc = float(hl.first * hl.first) * x + float(hl.second * hl.second) * z + float(hl.first * hl.second) * e;
          if (std::fabs(qc - Q[j]) <= tol(j)) { in = true; break; }
        }
        if (!in) return;
      }
      // P takes the larger parameter, so zones differing only in the order of their axes coincide.
      // The smallest cross term ranks first, then the largest P and p.
      insert_zone(zones, Zone{std::max(x, z), std::min(x, z), e},
                  [](const Zone& n, const Zone& o) { return n.E < o.E || (n.E == o.E && (n.P > o.P || (n.P == o.P && n.p > o.p))); },
                  [](const Zone& o, const Zone& n) { return o.E == n.E && o.P == n.P && o.p == n.p; });
    });
  auto triples = index_triples(1, 4, 4, 6, 2);
  for (auto& z : zones) {
    // i, j and k are the first three lines the zone does not index, with 0 where there is none;
    // the search stops at the first 0.
    int i = first_unindexed_zone(z.P, z.p, z.E, 1);
    int j = i ? first_unindexed_zone(z.P, z.p, z.E, i + 1) : 0;
    int k = j ? first_unindexed_zone(z.P, z.p, z.E, j + 1) : 0;
    // Without a line outside the zone nothing fixes the third axis. A rectangular zone needs all
    // three lines, and a single line is enough only when the cross term is not negligible.
    if (i == 0 || (j == 0 && z.E < p.d1) || (j != 0 && k == 0)) {
      write_to({u_summary}, " INDEX RETURNED AS ZERO.");
      continue;
    }
    auto consider = [&](float a, float b, float c, float d) {
      if (a < 0 || b < 0 || c < 0 || !(d > 0)) return;
      if (d * d / (a * c) > run.beta_term) return;
      float s = 1 - d * d / (4 * a * c);
      if (a * b * c * s < run.vol_bound) return;
      if (density_on() && !density_ok(a * b * c * s, false)) return;
      if (!(run.smallest < a * s && run.smallest < c * s)) return;
      // b * 4 / wavelength squared is 1 / (b axis) squared, so this drops a b axis longer than
      // cem.
      if (b / (run.wavelength * run.wavelength / 4) < 1 / (p.cem * p.cem)) return;
      int kk = count_indexed_mono(a, b, c, d);
      if (kk < p.iq) return;
      ++run.solutions[1];
      if (p.list) write_fmt({u_summary}, "(' DOMINANT ZONE TEST. K=',I3,' XYZU=',4F10.6)", {kk, a, b, c, d});
      store_mono(kk, a, b, c, d);
    };
    if ((j == 0 && z.E >= p.d1) || (j != 0 && k != 0 && z.E > p.d1)) {
      float a = z.P, c = z.p, d = z.E;
      for (auto& hl : pairs) {
        // Line i is taken with k = 1, so what the zone part leaves of it is b itself.
        float b = Q[i] - float(hl.first * hl.first) * a - float(hl.second * hl.second) * c -
                  float(hl.first * hl.second) * d;
        if (b < a) continue;
        consider(a, b, c, d);
      }
    } else {
      // Only a rectangular zone with all three lines found reaches this branch, so the entries of
      // `lines` are valid line numbers.
      float a = z.P, b = z.p;
      int lines[3] = {i, j, k};
      const int lp[3][2] = {{0, 1}, {0, 2}, {1, 2}};
      for (auto& t1 : triples)
        for (auto& t2 : triples) {
          if (!(t2.h > t1.h)) continue;
          // The same pair of equations for c and d as in the (020) search, solved for each pair of
          // the three lines.
          long det = long(t2.h) * t2.l * t1.l * t1.l - long(t1.h) * t1.l * t2.l * t2.l;
          if (det == 0) continue;
          for (auto& pr : lp) {
            float r1 = Q[lines[pr[0]]] - float(t1.h * t1.h) * a - float(t1.k * t1.k) * b;
            float r2 = Q[lines[pr[1]]] - float(t2.h * t2.h) * a - float(t2.k * t2.k) * b;
            float c = (float(t2.h * t2.l) * r1 - float(t1.h * t1.l) * r2) / float(det);
            float d = (float(t1.l * t1.l) * r2 - float(t2.l * t2.l) * r1) / float(det);
            consider(a, b, c, d);
          }
        }
    }
  }
  write_to({u_summary}, " END OF MONOCLINIC DOMINANT ZONE TEST ");
}

// Four lines with assumed indices give A, B, C and D. The set number counts from 1. With a
// selected line of 6 or more, that line leads the first three sets and is joined by three low
// lines.
void mono_general_set(int set) {
  const Params& p = run.p;
  int s = p.select;
  static const int low[7][4] = {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5},
                                {1, 2, 3, 6}, {2, 3, 4, 5}, {1, 2, 3, 7}};
  int lines[4];
  if (s >= 6 && set <= 3) {
    const int sel[3][3] = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}};
    lines[0] = s;
    for (int i = 0; i < 3; ++i) lines[i + 1] = sel[set - 1][i];
  } else {
    for (int i = 0; i < 4; ++i) lines[i] = low[set - 1][i];
  }
  // A set that needs a line beyond those observed is left out as a whole.
  for (int i = 0; i < 4; ++i)
    if (lines[i] > run.n_lines) return;
  std::vector<Triple> t[4] = {index_triples(p.mh1, p.mk1, p.ml1, p.ms1, 2), index_triples(p.mh2, p.mk2, p.ml2, p.ms2, 2),
                              index_triples(p.mh3, p.mk3, p.ml3, p.ms3, 2), index_triples(p.mh4, p.mk4, p.ml4, p.ms4, 2)};
  float q[4];
  for (int i = 0; i < 4; ++i) q[i] = run.sinsq_obs[lines[i]];
  // A selected line may lie above the second one. The ordering rule then does not hold for the
  // first triple, and its checks are switched off.
  bool check1 = q[0] < q[1];
  for (auto& a1 : t[0]) {
    // Exchanging the a and c axes gives the same cell, so a first triple with 0 <= h < l would
    // repeat another choice.
    if (!(a1.h < 0 || a1.h >= a1.l)) continue;
    for (auto& a2 : t[1]) {
      if (check1 && !index_pair_allowed(a1, a2)) continue;
      for (auto& a3 : t[2]) {
        if (!index_pair_allowed(a2, a3) || (check1 && !index_pair_allowed(a1, a3))) continue;
        for (auto& a4 : t[3]) {
          if (!index_pair_allowed(a2, a4) || !index_pair_allowed(a3, a4) || (check1 && !index_pair_allowed(a1, a4)))
            continue;
          const Triple* tr[4] = {&a1, &a2, &a3, &a4};
          double m[4][5];
          for (int i = 0; i < 4; ++i) {
            m[i][0] = tr[i]->h * tr[i]->h;
            m[i][1] = tr[i]->k * tr[i]->k;
            m[i][2] = tr[i]->l * tr[i]->l;
            m[i][3] = tr[i]->h * tr[i]->l;
            m[i][4] = q[i];
          }
          bool sing = false;
          // Gauss-Jordan elimination on the matrix with its right-hand side as column 4. Taking
          // the largest pivot limits rounding errors; a column of zeros means the four triples are
          // dependent.
          for (int c = 0; c < 4 && !sing; ++c) {
            int piv = c;
            for (int r = c + 1; r < 4; ++r)
              if (std::fabs(m[r][c]) > std::fabs(m[piv][c])) piv = r;
            if (m[piv][c] == 0) { sing = true; break; }
            if (piv != c)
              for (int j = 0; j < 5; ++j) std::swap(m[c][j], m[piv][j]);
            for (int r = 0; r < 4; ++r)
              if (r != c) {
                double f = m[r][c] / m[c][c];
                // Starting at column c is enough, since earlier steps have already cleared the
                // pivot row to its left. Clearing above and below leaves a diagonal, so unknown i
                // is m[i][4] / m[i][i].
                for (int j = c; j < 5; ++j) m[r][j] -= f * m[c][j];
              }
          }
          if (sing) continue;
          float A = float(m[0][4] / m[0][0]), B = float(m[1][4] / m[1][1]), C = float(m[2][4] / m[2][2]),
                D = float(m[3][4] / m[3][3]);
          if (A < run.smallest || B < run.smallest || C < run.smallest) continue;
          int k = 0;
          // Uses mono_bound, which adaptive_hit may raise a few lines below, so a good run of hits
          // narrows the trials still to come in this set.
          if (!mono_accept(A, B, C, D, run.mono_bound, k)) continue;
          ++run.solutions[2];
          adaptive_hit(mono_volume(A, B, C, D), true, true);
          if (p.list) write_fmt({u_summary}, "(' MONOCLINIC TEST. K=',I3,' XYZU=',4F10.6)", {k, A, B, C, D});
          store_mono(k, A, B, C, D);
        }
      }
    }
  }
}

// Works over several calls, with its place kept in run. The first call makes the (020) search, the
// zone test has its turn on the second call or at once when p.mono is negative, and the general
// sets follow. mono_entry counts the calls and mono_set remembers the last set tried.
void mono_trials() {
  Params& p = run.p;
  run.cand.count = 0;
  ++run.mono_entry;
  // Puts the counters back so that a later round starts with set 1, and moves adaptive operation
  // from pass 1 to pass 2.
  auto finish = [&] {
    run.mono_set = 0;
    p.monogam = 0;
    if (run.adaptive_mode && run.adaptive_pass == 1) run.adaptive_pass = 2;
  };
  if (p.mono == 0) {
    finish();
    return;
  }
  bool general = true;
  if (run.mono_entry == 1) {
    header("(' ** MONOCLINIC TEST **************** MAX. VOLUME=',F6.0)", run.cur_limit);
    run.mono_bound = run.vol_bound;
    write_fmt({u_out, u_cnd, u_console}, "(' MAX BETA ALLOWED=',I5,' DEG.')", {p.mono});
    if (p.mono > 0) {
      // A form that misses at most one test line ends this call before the general trials.
      if (search_020()) return;
    } else {
      general = false;
    }
  }
  if (!general || run.mono_entry == 2) {
    if (p.shrt != 0) {
      mono_zone_test();
      // Clearing shrt makes the zone test run once; a later call passes straight on to the general
      // trials.
      p.shrt = 0;
      return;
    }
  }
  // general trials
  int nsets = 3 + std::max(0, std::min(p.monoset, 7) - 3);
  if (p.monoset < 4) nsets = 3;
  while (true) {
    // True at the start of a round only, so the texts are written once and the bound tightened by
    // an earlier round is set back.
    if (run.mono_set == 0) {
      run.mono_bound = run.vol_bound;
      if (p.select < 6)
        write_to({u_out, u_cnd, u_console}, " SELECTED BASE LINES (1,2,3,4) (1,2,3,5) (1,2,4,5)");
      else
        write_fmt({u_out, u_cnd, u_console}, "(' SELECTED BASE LINES (',I2,',1,2,3) (',I2,',1,2,4) (',I2,',1,3,4)')",
                  {p.select, p.select, p.select});
      index_limits("ONE", p.mh1, p.mk1, p.ml1, p.ms1);
      index_limits("TWO", p.mh2, p.mk2, p.ml2, p.ms2);
      index_limits("THREE", p.mh3, p.mk3, p.ml3, p.ms3);
      index_limits("FOUR", p.mh4, p.mk4, p.ml4, p.ms4);
    }
    ++run.mono_set;
    if (run.mono_set > nsets) {
      finish();
      return;
    }
    mono_general_set(run.mono_set);
    // With monogam set the caller gets control after a single set. mono_set is kept, so the next
    // call goes on with the following one.
    if (p.monogam != 0) return;
  }
}

// ---------------------------------------------------------------- triclinic
const int tric_rows_table[12][6] = {{0, 1, 0, 0, 0, 0},  {0, 0, 1, 0, 0, 0},  {1, 1, 0, 1, 0, 0},
                                    {1, 1, 0, -1, 0, 0}, {0, 1, 1, 0, 0, 1},  {0, 1, 1, 0, 0, -1},
                                    {1, 0, 1, 0, 1, 0},  {1, 0, 1, 0, -1, 0}, {1, 1, 1, 1, 1, 1},
                                    {1, 1, 1, -1, -1, 1}, {1, 1, 1, -1, 1, -1}, {1, 1, 1, 1, -1, -1}};
const int tric_sets[9][5] = {{2, 3, 4, 5, 6}, {2, 3, 4, 5, 7}, {2, 3, 4, 5, 8}, {2, 3, 4, 6, 7}, {2, 3, 4, 6, 8},
                             {2, 3, 5, 6, 8}, {2, 3, 5, 6, 7}, {2, 3, 4, 5, 9}, {2, 3, 5, 7, 8}};

// The next row choice (odometer, fifth line fastest, rows distinct).
bool next_row_choice(std::array<int, 5>& r, bool first) {
  // Highest row number, counted from 1, for each of the five places. The first place is limited
  // further to rows 1, 3 and 5.
  static const int maxr[5] = {5, 8, 8, 12, 12};
  auto valid = [&](int upto) {
    if (r[0] != 1 && r[0] != 3 && r[0] != 5) return false;
    for (int i = 1; i <= upto; ++i)
      for (int j = 0; j < i; ++j)
        if (r[i] == r[j]) return false;
    return true;
  };
  if (first) {
    r = {1, 2, 3, 4, 5};
    return true;
  }
  while (true) {
    int i = 4;
    while (i >= 0) {
      ++r[i];
      // Steps the first place through 1, 3, 5. After 5 it reaches 6, which exceeds its maximum,
      // and the sequence ends.
      if (i == 0) { while (r[0] != 3 && r[0] != 5 && r[0] <= 5) ++r[0]; }
      if (r[i] <= maxr[i]) break;
      r[i] = 1;
      --i;
    }
    if (i < 0 || r[0] > 5) return false;
    if (valid(4)) return true;
  }
}

// Copies the 5 by 5 matrix into the 6 by 6 array the shared routine takes; the right-hand side is
// a dummy of zeros. The caller's matrix is overwritten only on success.
bool invert5(double a[5][5]) {
  double m[6][6] = {}, b[6] = {};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) m[i][j] = a[i][j];
  if (!invert_normal_matrix(m, 5, b)) return false;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) a[i][j] = m[i][j];
  return true;
}

// A Form holds a, b, c and then the hl, hk and kl terms, while the record wants the cross terms by
// renumbered axis pairs 12, 13, 23. With a, b, c of 0.01, 0.03, 0.02 the axes become b, c, a and
// the cross terms kl, hk, hl. Sorting lets one cell with permuted axes meet the same first three
// slots in the duplicate test.
void store_triclinic(int key, const Form& f, float volume) {
  // axes renumbered by decreasing axial parameter; cross terms follow
  std::array<int, 3> ax{0, 1, 2};
  std::array<float, 3> d{f[0], f[1], f[2]};
  std::sort(ax.begin(), ax.end(), [&](int x, int y) { return d[x] > d[y]; });
  auto cross = [&](int x, int y) {
    if (x > y) std::swap(x, y);
    if (x == 0 && y == 1) return f[4];
    if (x == 0 && y == 2) return f[3];
    return f[5];
  };
  store_candidate(6, key, {d[ax[0]], d[ax[1]], d[ax[2]], cross(ax[0], ax[1]), cross(ax[0], ax[2]), cross(ax[1], ax[2]), volume});
}

// Tests a triclinic form; true when it indexes every test line.
bool triclinic_try(const Form& f) {
  const Params& p = run.p;
  Cell c = cell_from_form(f, run.wavelength, 6, 2 * p.cem > 0 ? p.cem : 25.0f, run.tric_limit);
  if (!c.ok) return false;
  if (density_on()) {
    // Brings the volume to the scale of the windows, which hold products going as 1 / volume
    // squared.
    float v2 = run.vol_const / (c.volume * c.volume);
    if (!density_ok(v2, true)) return false;
  }
  int k = count_indexed_triclinic(f);
  if (k < p.iq) return false;
  ++run.solutions[3];
  adaptive_hit(c.volume, false, true);
  if (p.list) {
    write_fmt({u_summary}, "(A,I3,A,6F9.6)", {"TRICL. K= ", k, "A11-A23= ", f[0], f[1], f[2], f[3], f[4], f[5]});
    write_fmt({u_summary}, "(A,F7.1,A)", {"VOLYM= ", c.volume, " A**3"});
    // Converts radians to degrees and moves a non-positive angle into the upper half: -80 is
    // written as 100.
    auto deg = [](float r) { float d = r * 57.2958f; return d <= 0 ? d + 180 : d; };
    write_fmt({u_summary}, "(' A,B,C=',3F6.2,' AL,BE,GA=',3F8.2)", {c.a, c.b, c.c, deg(c.al), deg(c.be), deg(c.ga)});
  }
  store_triclinic(k, f, c.volume);
  return k >= p.use;
}

// Counts, stores and lists one triclinic form of the zone test.
void triclinic_zone_hit(const Form& f) {
  const Params& p = run.p;
  Cell c = cell_from_form(f, run.wavelength, 6, p.cem, run.tric_limit);
  if (!c.ok) return;
  if (density_on() && !density_ok(run.vol_const / (c.volume * c.volume), true)) return;
  int k = count_indexed_triclinic(f);
  if (k < p.iq) return;
  adaptive_hit(c.volume, false, true);
  ++run.solutions[3];
  if (p.list) {
    auto deg = [](float r) { float d = r * 57.2958f; return d <= 0 ? d + 180 : d; };
    write_fmt({u_summary}, "('K=',I2,' A,B,C=',3F6.2,' AL,BE,GA=',3F8.2,' VOL=',F7.1,' A**3')",
              {k, c.a, c.b, c.c, deg(c.al), deg(c.be), deg(c.ga), c.volume});
  }
  store_triclinic(k, f, c.volume);
}

// A zone completion that left one cross term open (the kl term when
// `have_hl`, else the hl term): the first later test line the partial form
// does not index with small indices fixes it.
void complete_missing_cross(float A, float B, float C, float D, float known, bool have_hl, int from) {
  const Params& p = run.p;
  auto& Q = run.sinsq_obs;
  // The open term starts at 0. The scan below therefore uses only reflections to which it would
  // contribute nothing.
  Form f{A, B, C, have_hl ? known : 0.0f, D, have_hl ? 0.0f : known};
  int line = 0;
  for (int j = from; j <= p.use && !line; ++j) {
    bool in = false;
    for (int h = -2; h <= 2 && !in; ++h)
      for (int k = -2; k <= 2 && !in; ++k)
        for (int l = 0; l <= 1 && !in; ++l) {
          if ((h == 0 && k == 0 && l == 0) || h * h + k * k + l * l >= 11) continue;
          if (have_hl ? k * l != 0 : h * l != 0) continue;  // the open term would contribute
          float qc = h * h * f[0] + k * k * f[1] + l * l * f[2] + h * l * f[3] + h * k * f[4] + k * l * f[5];
          if (std::fabs(Q[j] - qc) <= (qc > p.ssqtl ? p.d2 : p.d1)) in = true;
        }
    if (!in) line = j;
  }
  // Every remaining line is explained without the open term, so no line can determine it.
  if (line == 0) {
    write_to({u_summary}, " INDEX RETURNED AS ZERO");
    return;
  }
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k) {
      if (h * h + k * k + 1 > 9) continue;
      int factor = have_hl ? k : h;
      // With a zero factor the open term drops out of this reflection and cannot be solved for.
      if (factor == 0) continue;
      // The line is tried as (h, k, 1); what the known terms leave is factor times the open term.
      // With h = 0, k = 2 and the kl term open, it is (Q - 4B - C) / 2.
      float rest = Q[line] - h * h * f[0] - k * k * f[1] - f[2] - h * k * f[4] - (have_hl ? h * f[3] : k * f[5]);
      Form g = f;
      if (have_hl) g[5] = rest / float(factor);
      else g[3] = rest / float(factor);
      triclinic_zone_hit(g);
    }
}

void triclinic_zone_test() {
  const Params& p = run.p;
  write_to({u_summary, u_out, u_cnd, u_console}, " TRICLINIC DOMINANT ZONE TEST ");
  auto& Q = run.sinsq_obs;
  const std::vector<std::pair<int, int>> pairs = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {-1, 1}, {2, 1},
                                                  {-2, 1}, {0, 2}, {1, 2}, {-1, 2}};
  auto psum = [](const std::pair<int, int>& x) { return std::abs(x.first) + x.second; };
  struct Zone {
    float P, p, E, fig;
  };
  std::vector<Zone> zones;
  std::vector<std::pair<int, int>> first;
  for (auto& x : pairs)
    if (psum(x) <= 2) first.push_back(x);
  if (run.n_lines >= 3)
    for_each_zone(first, pairs, [&](float x, float z, float e) {
      // A cross term within the tolerance cannot be told from a right angle.
      if (std::fabs(e) <= p.d1) e = 0;
      // 4xz - e*e grows with the area of the reciprocal net, so the zones with the smallest direct
      // area come first in the list.
      insert_zone(zones, Zone{std::max(x, z), std::min(x, z), e, 4 * x * z - e * e},
                  [](const Zone& n, const Zone& o) {
                    return n.fig > o.fig || (n.fig == o.fig && (n.P > o.P || (n.P == o.P && n.p > o.p)));
                  },
                  [](const Zone& o, const Zone& n) { return o.fig == n.fig && o.P == n.P && o.p == n.p; });
    });
  auto completion = [](int limit) {
    std::vector<Triple> v;
    for (int h = -2; h <= 2; ++h)
      for (int k = -2; k <= 2; ++k)
        if (h * h + k * k + 1 <= limit) v.push_back({h, k, 1});
    return v;
  };
  auto c6 = completion(6), c9 = completion(9);
  for (auto& z : zones) {
    int i = first_unindexed_zone(z.P, z.p, z.E, 1);
    int j = i ? first_unindexed_zone(z.P, z.p, z.E, i + 1) : 0;
    int k = j ? first_unindexed_zone(z.P, z.p, z.E, j + 1) : 0;
    if (k == 0) {
      write_to({u_summary}, " INDEX RETURNED AS ZERO");
      continue;
    }
    float A = z.P, B = z.p, D = z.E;
    int ln[3] = {i, j, k};
    float R[3];
    for (auto& t1 : c6)
      for (auto& t2 : c6) {
        // Equal (h, k) pairs would repeat an equation, so the three must differ from one another.
        if (t2.h == t1.h && t2.k == t1.k) continue;
        for (auto& t3 : c9) {
          if ((t3.h == t1.h && t3.k == t1.k) || (t3.h == t2.h && t3.k == t2.k)) continue;
          const Triple* t[3] = {&t1, &t2, &t3};
          // Without the zone part each line reads C + h*E' + k*F', with E' the hl and F' the kl
          // term.
          for (int r = 0; r < 3; ++r)
            R[r] = Q[ln[r]] - float(t[r]->h * t[r]->h) * A - float(t[r]->k * t[r]->k) * B - float(t[r]->h * t[r]->k) * D;
          long det = long(t2.h) * t3.k - long(t3.h) * t2.k - (long(t1.h) * t3.k - long(t3.h) * t1.k) +
                     (long(t1.h) * t2.k - long(t2.h) * t1.k);
          // The determinant vanishes when the three (h, k) points lie on one straight line, for
          // instance (0,0), (1,0), (2,0).
          if (det == 0) {
            bool no_k = t1.k == 0 && t2.k == 0 && t3.k == 0, no_h = t1.h == 0 && t2.h == 0 && t3.h == 0;
            // With k = 0 in all three the kl term does not occur. Lines i and j give C and the hl
            // term, and complete_missing_cross looks for the kl term from line k on. The branch
            // below does the same with h and k exchanged.
            if (no_k && t2.h > t1.h) {
              float e = (R[1] - R[0]) / float(t2.h - t1.h), c = R[0] - float(t1.h) * e;
              if (c >= 0) complete_missing_cross(A, B, c, D, e, true, k);
            } else if (no_h && t2.k > t1.k) {
              float f = (R[1] - R[0]) / float(t2.k - t1.k), c = R[0] - float(t1.k) * f;
              if (c >= 0) complete_missing_cross(A, B, c, D, f, false, k);
            }
            continue;
          }
          // rows (1, h, k): C, E' (hl), F' (kl) by Cramer's rule
          auto d3 = [](float a0, float a1, float a2, float b0, float b1, float b2, float c0, float c1, float c2) {
            return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
          };
          float C = d3(R[0], float(t1.h), float(t1.k), R[1], float(t2.h), float(t2.k), R[2], float(t3.h), float(t3.k)) / float(det);
          float Ep = d3(1, R[0], float(t1.k), 1, R[1], float(t2.k), 1, R[2], float(t3.k)) / float(det);
          float Fp = d3(1, float(t1.h), R[0], 1, float(t2.h), R[1], 1, float(t3.h), R[2]) / float(det);
          if (C < 0) continue;
          triclinic_zone_hit(Form{A, B, C, Ep, D, Fp});
        }
      }
  }
}

// Works as steps over several calls. Step 1 makes the zone test and returns; step 2 prepares the
// base-line sets; from then on a call resumes where the last one stopped. It returns when a form
// indexes all test lines, with tric_complete = 1, or when the row choices are used up, with
// tric_complete = 0.
void triclinic_trials() {
  const Params& p = run.p;
  if (run.tric_step == 1) {
    header("(' ** TRICLINIC TEST ***************** MAX. VOLUME=',F6.0)", run.cur_limit);
    run.system = 6;
    run.cand.count = 0;
    run.acc_hits = 0;
    run.acc_volume = 0;
    run.tric_limit = run.cur_limit;
    triclinic_zone_test();
    run.tric_step = 2;
    run.tric_complete = 0;
    return;
  }
  if (run.tric_step == 2) {
    // trial_phase sends later calls here by this stage, whatever run.system says.
    run.tric_stage = 3;
    run.tric_step = 3;
    run.tric_rows_started = 0;
    run.tric_set = 0;
  }
  run.tric_complete = 0;
  if (p.use < 9 && run.n_lines < 9) {
    // too few lines for the base-line sets
  }
  auto& Q = run.sinsq_obs;
  while (true) {
    // The nine line sets share one choice of index rows, so a new choice and its inverse are
    // needed only when the set counter is back at 0.
    if (run.tric_set == 0) {
      if (!next_row_choice(run.tric_rows, run.tric_rows_started == 0)) {
        run.tric_rows_started = 2;
        return;
      }
      run.tric_rows_started = 1;
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) run.tric_inv[i][j] = tric_rows_table[run.tric_rows[i] - 1][j + 1];
      run.tric_inverse_ok = invert5(run.tric_inv);
      // Dependent rows have no solution for any set; tric_set is still 0, so the loop goes
      // straight to the next choice.
      if (!run.tric_inverse_ok) continue;
    }
    int set = run.tric_set;
    // Advanced before the trial, so that after a return with a hit the next call goes on with the
    // following set.
    run.tric_set = (run.tric_set + 1) % 9;
    const int* ln = tric_sets[set];
    bool fits = true;
    for (int i = 0; i < 5; ++i) fits = fits && ln[i] <= run.n_lines;
    if (!fits) continue;
    float a = Q[1];
    double rhs[5];
    // Moves the known h*h*a part to the right-hand side, leaving the five unknowns.
    for (int i = 0; i < 5; ++i) rhs[i] = Q[ln[i]] - tric_rows_table[run.tric_rows[i] - 1][0] * a;
    double x[5];
    for (int i = 0; i < 5; ++i) {
      x[i] = 0;
      for (int j = 0; j < 5; ++j) x[i] += run.tric_inv[i][j] * rhs[j];
    }
    // unknowns in row order: k2 (B), l2 (C), hk (D), hl (E), kl (F)
    Form f{a, float(x[0]), float(x[1]), float(x[3]), float(x[2]), float(x[4])};
    if (triclinic_try(f)) {
      run.tric_complete = 1;
      return;
    }
  }
}

}  // namespace

// Moves to the next triple, using the current one as its only state: h runs fastest, then k, then
// l. Start with (0,0,0); at the end the indices are back at 0. In mode 2, limits 1, 0, 1 with s =
// 2 give (1,0,0), (0,0,1), (1,0,1), (-1,0,1).
bool next_index_triple(int hmax, int kmax, int lmax, int s, int mode, int& h, int& k, int& l) {
  // The negative h follows directly on its positive partner. For l = 0 it is left out, since the
  // h*l term is then 0 and the value the same.
  if (mode == 2 && h > 0 && l != 0) {
    h = -h;
    return true;
  }
  int ha = std::abs(h);
  if (ha < hmax && ha + 1 + k + l <= s) { h = ha + 1; return true; }
  h = 0;
  if (k < kmax && k + 1 + l <= s) { ++k; return true; }
  k = 0;
  if (l < lmax) { ++l; return true; }
  l = 0;
  return false;
}

// Rebuilds the ordered list and looks up the current triple to find its successor, so the caller
// needs no other state. Zeros ask for the first triple. After the last one, or for a triple not in
// the list, the indices return to 0 with false.
bool next_ordered_index_triple(int hmax, int kmax, int lmax, int s, int flag, int& h, int& k, int& l) {
  auto v = ordered_triples(hmax, kmax, lmax, s, flag);
  if (h == 0 && k == 0 && l == 0) {
    if (v.empty()) return false;
    h = v[0].h; k = v[0].k; l = v[0].l;
    return true;
  }
  for (std::size_t i = 0; i + 1 < v.size(); ++i)
    if (v[i].h == h && v[i].k == k && v[i].l == l) {
      h = v[i + 1].h; k = v[i + 1].k; l = v[i + 1].l;
      return true;
    }
  h = k = l = 0;
  return false;
}

// Generates all positions up to test_limit in the integer scale and counts the test lines they
// hit. For system 1 the parameter c is ignored.
int count_indexed_uniaxial(int system, float a, float c) {
  std::array<char, max_lines + 1> mark{};
  int ia = icode(a), ic = icode(c), lim = run.test_limit;
  // With ia at 0 the condition h * h * ia <= lim would hold for ever.
  if (ia <= 0) return 0;
  if (system == 1) {
    for (int h = 0; h * h * ia <= lim; ++h)
      for (int k = 0; k <= h; ++k)
        for (int l = 0; l <= k; ++l) {
          int q = (h * h + k * k + l * l) * ia;
          if (q == 0 || q > lim) continue;
          mark_sorted(q, mark, false);
        }
  } else {
    if (ic <= 0) return 0;
    for (int l = 0; l * l * ic <= lim; ++l)
      for (int h = 0; h * h * ia <= lim; ++h)
        for (int k = 0; k <= h; ++k) {
          int hk = system == 4 ? h * h + h * k + k * k : h * h + k * k;
          int q = hk * ia + l * l * ic;
          if (q == 0 || q > lim) continue;
          mark_sorted(q, mark, false);
        }
  }
  return count_marks(mark);
}

int count_indexed_ortho(float a, float b, float c) {
  std::array<char, max_lines + 1> mark{};
  int ia = icode(a), ib = icode(b), ic = icode(c), lim = run.test_limit;
  if (ia <= 0 || ib <= 0 || ic <= 0) return 0;
  // With no cross term a partial sum beyond the limit can only grow, so each loop may stop there
  // and q needs no further check.
  for (int l = 0; l * l * ic <= lim; ++l)
    for (int k = 0; k * k * ib + l * l * ic <= lim; ++k)
      for (int h = 0; h * h * ia + k * k * ib + l * l * ic <= lim; ++h) {
        int q = h * h * ia + k * k * ib + l * l * ic;
        if (q == 0) continue;
        mark_sorted(q, mark, false);
      }
  return count_marks(mark);
}

int count_indexed_mono(float a, float b, float c, float d) {
  std::array<char, max_lines + 1> mark{};
  int ia = icode(a), ib = icode(b), ic = icode(c), id = icode(d), lim = run.test_limit;
  if (ia <= 0 || ib <= 0 || ic <= 0) return 0;
  // Largest h whose own term stays within the limit. It is found beforehand because h runs from
  // -hm, where a stopping condition on q would fail.
  int hm = 0;
  while ((hm + 1) * (hm + 1) * ia <= lim) ++hm;
  for (int l = 0; l * l * ic <= lim; ++l)
    for (int k = 0; k * k * ib <= lim; ++k)
      for (int h = (l == 0 ? 0 : -hm); h <= hm; ++h) {
        int q = h * h * ia + k * k * ib + l * l * ic + h * l * id;
        if (q > 0 && q <= lim) mark_sorted(q, mark, true);
      }
  return count_marks(mark);
}

// Works on the observed values in floating point, not on the integer scale. The first three
// parameters must be positive, as the index limits divide by them.
int count_indexed_triclinic(const Form& f) {
  const Params& p = run.p;
  auto& Q = run.sinsq_obs;
  auto count_over = [&](int nl, float lim) {
    std::array<char, max_lines + 1> mark{};
    int hm = int(std::sqrt(lim / f[0])) + 1, km = int(std::sqrt(lim / f[1])) + 1, lm = int(std::sqrt(lim / f[2])) + 1;
    for (int h = 0; h <= hm; ++h)
      for (int k = (h == 0 ? 0 : -km); k <= km; ++k)
        for (int l = (h == 0 && k == 0 ? 1 : -lm); l <= lm; ++l) {
          float q = h * h * f[0] + k * k * f[1] + l * l * f[2] + h * l * f[3] + h * k * f[4] + k * l * f[5];
          if (q <= 0 || q > lim) continue;
          float t = q > p.ssqtl ? p.d2 : p.d1;
          // Binary search for the first line inside the tolerance, which relies on the observed
          // values ascending. The distance from Q[0] is the line number.
          const float* lo = std::lower_bound(&Q[1], &Q[1] + nl, q - t);
          for (const float* x = lo; x < &Q[1] + nl && *x <= q + t; ++x) mark[x - &Q[0]] = 1;
        }
    int n = 0;
    for (int j = 1; j <= nl; ++j) n += mark[j];
    return n;
  };
  int use = p.use;
  // Below 12 test lines a preliminary count would save little, so all of them are counted at once.
  if ((2 * use) / 3 < 8) return count_over(use, Q[use] + p.d1 + p.d2);
  int part = std::min(use, (2 * use) / 3 + 3);
  int n = count_over(part, Q[part]);
  // The part already misses more lines than the whole may. With use = 20 and iq = 18, three misses
  // in 16 give n = 13, which is below iq, so the callers reject it.
  if (part - n > use - p.iq) return n;
  return count_over(use, Q[use] + p.d1 + p.d2);
}

// Keeps a ranked list of at most 10 triclinic or 5 other forms. A form equal to a listed one
// within the tolerances is dropped and the earlier one stays. The highest count comes first, and
// the smaller cell wins among equal counts.
void store_candidate(int system, int key, const std::array<float, 7>& rec) {
  CandidateList& cl = run.cand;
  int cap = system == 6 ? 10 : 5;
  int npar = system == 5 ? 4 : 3;
  for (int i = 0; i < cl.count; ++i) {
    bool same = true;
    for (int j = 0; j < npar; ++j) same = same && std::fabs(cl.e[i].r[j] - rec[j]) <= 0.00005f;
    // Triclinic forms with like axial parameters may still differ in their angles, so the volume
    // is compared as well.
    if (system == 6) same = same && std::fabs(cl.e[i].r[6] - rec[6]) <= 0.05f;
    if (same) return;
  }
  // Slot that measures cell size: the product in slot 4 for monoclinic and in slot 3 for higher
  // symmetry, where larger means a smaller cell, and the volume in slot 6 for triclinic, where the
  // comparison is reversed.
  int size_idx = system == 5 ? 4 : system == 6 ? 6 : 3;
  int pos = cl.count;
  for (int i = 0; i < cl.count; ++i) {
    const Candidate& c = cl.e[i];
    bool better = key > c.key ||
                  (key == c.key && (system == 6 ? rec[6] < c.r[6] : rec[size_idx] > c.r[size_idx]));
    if (better) { pos = i; break; }
  }
  if (pos >= cap) return;
  // In a full list the last entry is overwritten by the shift. With 5 of 5 used and pos = 2,
  // entries 3 and 2 move to 4 and 3.
  int last = std::min(cl.count, cap - 1);
  for (int i = last; i > pos; --i) cl.e[i] = cl.e[i - 1];
  cl.e[pos] = {key, rec};
  cl.count = std::min(cl.count + 1, cap);
}

// Sets the volume limit for this call, runs the trials of one system and publishes the number of
// candidates. The caller repeats it, and the monoclinic and triclinic branches continue from the
// state they left in run.
void trial_phase() {
  // itol compares against this value, so it must be set before any integer count.
  run.ssqtl_code = int(std::lround(run.p.ssqtl * 100000.0f));
  float limit = run.adaptive_selector == 2 ? run.full_volume : run.max_volume;
  if (run.adaptive_mode && run.adaptive_pass == 3) limit = run.max_volume;
  run.cur_limit = limit;
  // Turns the limit into the scale of the parameter products. A volume of twice the limit gives a
  // quarter of the bound and is rejected.
  if (limit > 0) run.vol_bound = run.vol_const / (limit * limit);
  if (run.tric_stage == 2 || run.tric_stage == 3) {
    triclinic_trials();
  } else {
    switch (run.system) {
      case 1: cubic_trials(); break;
      case 2: uniaxial_trials(2); break;
      case 4: uniaxial_trials(4); break;
      case 3: ortho_trials(); break;
      case 5: mono_trials(); break;
      default: break;
    }
  }
  run.first_call = 0;
  run.cand_stored = run.cand.count;
  run.cand_left = run.cand.count;
}

}  // namespace marlow
