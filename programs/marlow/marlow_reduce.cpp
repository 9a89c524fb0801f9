// The reduced cell and its conventional cell, and the difference analysis
// written when no solution was accepted.
#include <algorithm>
#include <cmath>

#include "marlow.h"

namespace marlow {
namespace {

const double tau = 0.05;
// The loop in space_diagonal_test also runs step 0, so a value of 4 allows five searches.
const int max_diagonal_steps = 4;

using Mat = std::array<std::array<int, 3>, 3>;

bool eqt(double x, double y) { return std::fabs(x - y) <= tau; }

// Computes M G M^T. Each row of m holds one new axis in terms of the old ones, so a row {-1, 0, 1}
// means c - a. In a Metric, A, B, C are squared axes and D, E, F are the dot products b.c, a.c and
// a.b, without a factor of 2.
Metric transform_metric(const Metric& g, const Mat& m) {
  double G[3][3] = {{g.A, g.F, g.E}, {g.F, g.B, g.D}, {g.E, g.D, g.C}};
  double R[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) s += m[i][k] * G[k][l] * m[j][l];
      R[i][j] = s;
    }
  return {R[0][0], R[1][1], R[2][2], R[1][2], R[0][2], R[0][1]};
}

// Type 1 (all positive) or 2 (none positive).
int normalize_metric_signs(Metric& g) {
  // A term becomes exactly 0 when its cosine is at most 0.0001 or its own size is below 0.001. The
  // sign count below depends on this, since a tiny rounding residue would otherwise count as a
  // real sign.
  auto zero = [](double& x, double p, double q) {
    if (std::fabs(x / std::sqrt(p * q)) <= 0.0001 || std::fabs(x) < 0.001) x = 0;
  };
  zero(g.D, g.B, g.C);
  zero(g.E, g.A, g.C);
  zero(g.F, g.A, g.B);
  int neg = (g.D < 0) + (g.E < 0) + (g.F < 0);
  bool any_zero = g.D == 0 || g.E == 0 || g.F == 0;
  if (!any_zero && neg == 0) return 1;
  if (!any_zero && neg == 3) return 2;
  // Two negative terms share one axis, and reversing that axis makes both positive. With D < 0 and
  // E < 0 it is c that turns, and F is untouched.
  if (!any_zero && neg == 2) {
    g.D = std::fabs(g.D); g.E = std::fabs(g.E); g.F = std::fabs(g.F);
    return 1;
  }
  // What remains is one negative term, or at least one zero. Reversing axes can then make every
  // nonzero term negative: with only D < 0, turning a flips E and F. A metric with a zero term is
  // therefore type 2 even if the others were positive.
  g.D = -std::fabs(g.D); g.E = -std::fabs(g.E); g.F = -std::fabs(g.F);
  return 2;
}

// Exchanging a and b exchanges b.c with a.c and leaves a.b alone, hence D with E; b and c likewise
// exchange E with F. Signs are not touched, so the type found before stays valid.
void sort_axes(Metric& g) {
  // bubble the diagonal ascending, the off-diagonal terms follow their axes
  for (int pass = 0; pass < 3; ++pass) {
    if (g.A > g.B) { std::swap(g.A, g.B); std::swap(g.D, g.E); }
    if (g.B > g.C) { std::swap(g.B, g.C); std::swap(g.E, g.F); }
  }
}

// Expects normalized signs and A <= B <= C. The extra test for type 2 says that a + b + c is not
// shorter than c: A + B + C + 2(D + E + F) >= C gives |D| + |E| + |F| <= (A + B) / 2.
bool reduced_conditions(const Metric& g, int type) {
  if (std::fabs(g.D) > g.B / 2 + tau || std::fabs(g.E) > g.A / 2 + tau || std::fabs(g.F) > g.A / 2 + tau) return false;
  if (type == 2 && std::fabs(g.D) + std::fabs(g.E) + std::fabs(g.F) > (g.A + g.B) / 2 + tau) return false;
  return true;
}

int det3(const Mat& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Searches a unimodular matrix that brings the metric to reduced form;
// false when the bounded repetitions of the space-diagonal step found none.
bool space_diagonal_test(Metric& g, int& type, int u_list) {
  // The simplest values come first, so the first matrix tried is the identity and a cell that is
  // already reduced passes at once. A full failing search costs 27 * 7^6, about 3.2 million
  // matrices.
  static const int dv[3] = {1, 2, -2};
  static const int ov[7] = {0, 1, -1, 2, -2, 3, -3};
  for (int step = 0; step <= max_diagonal_steps; ++step) {
    Mat m{};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 3; ++c)
          for (int i01 = 0; i01 < 7; ++i01)
            for (int i02 = 0; i02 < 7; ++i02)
              for (int i10 = 0; i10 < 7; ++i10)
                for (int i12 = 0; i12 < 7; ++i12)
                  for (int i20 = 0; i20 < 7; ++i20)
                    for (int i21 = 0; i21 < 7; ++i21) {
                      m = {{{dv[a], ov[i01], ov[i02]}, {ov[i10], dv[b], ov[i12]}, {ov[i20], ov[i21], dv[c]}}};
                      int d = det3(m);
                      // Only determinants of 1 and -1 keep the same lattice and volume. A change
                      // of handedness is allowed because the metric does not show it.
                      if (d != 1 && d != -1) continue;
                      // Work on a copy: g must stay the starting point for the next matrix. Signs
                      // and order are settled before the test, which relies on both, and the first
                      // match wins.
                      Metric t = transform_metric(g, m);
                      int ty = normalize_metric_signs(t);
                      sort_axes(t);
                      if (reduced_conditions(t, ty)) {
                        g = t;
                        type = ty;
                        return true;
                      }
                    }
    // third axis replaced by the space diagonal a + b + c
    Metric n = g;
    // The new terms are |a+b+c|^2, b.(a+b+c) and a.(a+b+c); F does not involve c and stays. All
    // are taken from the old g, and the volume is unchanged.
    n.C = g.A + g.B + g.C + 2 * (g.D + g.E + g.F);
    n.D = g.F + g.B + g.D;
    n.E = g.A + g.F + g.E;
    g = n;
    write_text_line(u_list, "  SPACE DIAGONAL TEST ");
  }
  // On failure g keeps the last substitution, unsorted and with unsettled signs, and type is not
  // updated.
  return false;
}

// Settles cells that lie on a boundary of the reduced conditions, where several descriptions fit
// equally well. Each pass makes one change, then restores signs and order, until none applies; the
// limit of 50 passes bounds the loop.
void reduced_cell_boundaries(Metric& g, int& type) {
  for (int iter = 0; iter < 50; ++iter) {
    bool changed = false;
    // With A and B equal, the order of a and b is free, so the smaller |D| is put first. The added
    // tolerance keeps mere rounding from counting as a change.
    if (eqt(g.A, g.B) && std::fabs(g.D) > std::fabs(g.E) + tau) { std::swap(g.D, g.E); changed = true; }
    else if (eqt(g.B, g.C) && std::fabs(g.E) > std::fabs(g.F) + tau) { std::swap(g.E, g.F); changed = true; }
    else if (type == 1) {
      // This is c -> b - c. With D = B/2 it leaves C and D as they were, so only E changes: F = 6
      // and E = 1 give E = 5, after which F <= 2E holds.
      if (eqt(std::fabs(g.D), g.B / 2) && std::fabs(g.F) > 2 * std::fabs(g.E) + tau) { g.E = g.F - g.E; changed = true; }
      else if (eqt(std::fabs(g.E), g.A / 2) && std::fabs(g.F) > 2 * std::fabs(g.D) + tau) { g.D = g.F - g.D; changed = true; }
      else if (eqt(std::fabs(g.F), g.A / 2) && std::fabs(g.E) > 2 * std::fabs(g.D) + tau) { g.D = g.E - g.D; changed = true; }
    } else {
      // With D = -B/2 the shift keeps the length of c but makes D positive: B = 16 and D = -8 give
      // D = 8 and C + 16 - 16. The sign step below can then turn the cell into type 1.
      if (eqt(std::fabs(g.D), g.B / 2) && std::fabs(g.F) > tau) {
        // c -> c + b
        Metric n = g;
        n.D = g.D + g.B; n.E = g.E + g.F;
        n.C = g.C + g.B + 2 * g.D;
        g = n; changed = true;
      } else if (eqt(std::fabs(g.E), g.A / 2) && std::fabs(g.F) > tau) {
        Metric n = g;
        n.E = g.E + g.A; n.D = g.D + g.F;
        n.C = g.C + g.A + 2 * g.E;
        g = n; changed = true;
      } else if (eqt(std::fabs(g.F), g.A / 2) && std::fabs(g.E) > tau) {
        Metric n = g;
        n.F = g.F + g.A; n.D = g.D + g.E;
        n.B = g.B + g.A + 2 * g.F;
        g = n; changed = true;
      } else if (eqt(std::fabs(g.D) + std::fabs(g.E) + std::fabs(g.F), (g.A + g.B) / 2) &&
                 g.A > 2 * std::fabs(g.E) + std::fabs(g.F) + tau) {
        // This is c -> -(a + b + c), which keeps C when the three terms add up to (A + B) / 2. A =
        // 10, B = 12, D = -5, E = -2, F = -4 give D = -3 and E = -4, and the sum stays 11.
        double d = std::fabs(g.D) + std::fabs(g.F) - g.B, e = std::fabs(g.E) + std::fabs(g.F) - g.A;
        g.D = d; g.E = e; changed = true;
      }
    }
    if (!changed) return;
    // The type must be found again here, because a shift can change it and the next pass chooses
    // its branch by it.
    type = normalize_metric_signs(g);
    sort_axes(g);
  }
}

std::array<double, 6> metric_to_cell(const Metric& g, int lattice) {
  double a = std::sqrt(g.A), b = std::sqrt(g.B), c = std::sqrt(g.C);
  // Near-right angles become exactly 90, which the comparisons with 90 below depend on. The clamp
  // keeps rounding beyond 1 from giving NaN.
  auto ang = [](double cosv) { return std::fabs(cosv) < 0.0001 ? 90.0 : std::acos(std::clamp(cosv, -1.0, 1.0)) * 57.29577951308232; };
  std::array<double, 6> r{a, b, c, ang(g.D / (b * c)), ang(g.E / (a * c)), ang(g.F / (a * b))};
  // Monoclinic lattices get their oblique angle at beta, the hexagonal one at gamma. Lattice 0
  // matches neither and keeps the axis order of the metric.
  if (lattice == 7 || lattice == 14) {
    if (r[3] != 90 && r[4] == 90) r = {r[1], r[0], r[2], r[4], r[3], r[5]};        // alpha -> beta: swap a, b
    else if (r[5] != 90 && r[4] == 90) r = {r[0], r[2], r[1], r[3], r[5], r[4]};   // gamma -> beta: swap b, c
  } else if (lattice == 9) {
    if (r[3] != 90 && r[5] == 90) r = {r[2], r[1], r[0], r[5], r[4], r[3]};
    else if (r[4] != 90 && r[5] == 90) r = {r[0], r[2], r[1], r[3], r[5], r[4]};
  }
  return r;
}

// The square root of ABC + 2DEF - AD^2 - BE^2 - CF^2; a negative value gives 0.
double metric_volume(const Metric& g) {
  double abc = g.A * g.B * g.C;
  double v = abc * (1 + 2 * g.D * g.E * g.F / abc - (g.D * g.D * g.A + g.E * g.E * g.B + g.F * g.F * g.C) / abc);
  return std::sqrt(std::max(0.0, v));
}

// Expects the settled metric and its type. The first match wins, so special cases must stand
// before the general ones that contain them. A = B = C = 8 with D = E = F = 4 gives form 1.
int reduced_form(const Metric& g, int type) {
  double A = g.A, B = g.B, D = g.D, E = g.E, F = g.F;
  bool ab = eqt(A, B), bc = eqt(B, g.C);
  bool sum = eqt(2 * std::fabs(D + E + F), A + B);
  if (type == 1) {
    if (ab && bc) {
      if (eqt(D, A / 2) && eqt(E, A / 2) && eqt(F, A / 2)) return 1;
      if (eqt(D, E) && eqt(E, F)) return 2;
    }
    if (ab) {
      if (eqt(D, A / 2) && eqt(E, A / 2) && eqt(F, A / 2)) return 9;
      if (eqt(D, E)) return 10;
    }
    if (bc) {
      if (eqt(D, A / 4) && eqt(E, A / 2) && eqt(F, A / 2)) return 18;
      if (eqt(E, A / 2) && eqt(F, A / 2)) return 19;
      if (eqt(E, F)) return 20;
    }
    if (eqt(D, A / 4) && eqt(E, A / 2) && eqt(F, A / 2)) return 26;
    if (eqt(E, A / 2) && eqt(F, A / 2)) return 27;
    if (eqt(E, A / 2) && eqt(F, 2 * D)) return 28;
    if (eqt(E, 2 * D) && eqt(F, A / 2)) return 29;
    if (eqt(D, B / 2) && eqt(F, 2 * E)) return 30;
    return 31;
  }
  bool d0 = eqt(D, 0), e0 = eqt(E, 0), f0 = eqt(F, 0);
  if (ab && bc) {
    if (d0 && e0 && f0) return 3;
    // Must precede form 4, whose test D = E = F this case also meets.
    if (eqt(D, -A / 3) && eqt(E, -A / 3) && eqt(F, -A / 3)) return 5;
    if (eqt(D, E) && eqt(E, F)) return 4;
    if (sum && eqt(D, E)) return 6;
    if (sum && eqt(E, F)) return 7;
    if (sum) return 8;
  }
  if (ab) {
    if (d0 && e0 && f0) return 11;
    if (d0 && e0 && eqt(F, -A / 2)) return 12;
    if (d0 && e0) return 13;
    if (eqt(D, -A / 2) && eqt(E, -A / 2) && f0) return 15;
    // Must precede form 14, which asks only for D = E.
    if (sum && eqt(D, E)) return 16;
    if (eqt(D, E)) return 14;
    if (sum) return 17;
  }
  if (bc) {
    if (d0 && e0 && f0) return 21;
    if (eqt(D, -B / 2) && e0 && f0) return 22;
    if (e0 && f0) return 23;
    if (sum && eqt(E, -A / 3) && eqt(F, -A / 3)) return 24;
    if (eqt(E, F)) return 25;
  }
  if (d0 && e0 && f0) return 32;
  if (eqt(D, -B / 2) && e0 && f0) return 40;
  if (e0 && f0) return 35;
  if (d0 && eqt(E, -A / 2) && f0) return 36;
  if (d0 && f0) return 33;
  if (d0 && e0 && eqt(F, -A / 2)) return 38;
  if (d0 && e0) return 34;
  if (eqt(D, -B / 2) && eqt(E, -A / 2) && f0) return 42;
  if (eqt(D, -B / 2) && f0) return 41;
  if (eqt(E, -A / 2) && f0) return 37;
  if (d0 && eqt(F, -A / 2)) return 39;
  if (sum && eqt(std::fabs(2 * D + F), B)) return 43;
  return 44;
}

// Maps forms 1 to 44 to the numbers that index lattice_words and steer the switch in reduce_cell.
// Entry 0 only fills the place.
int lattice_of_form(int f) {
  static const int t[45] = {0, 1, 2, 3, 2, 4, 5, 5, 6, 2, 7, 8, 9, 10, 7, 5, 12, 7, 5, 6, 7, 8, 9,
                            10, 2, 7, 12, 7, 7, 7, 7, 11, 13, 14, 14, 14, 10, 7, 10, 7, 10, 7, 6, 7, 11};
  return t[f];
}

// Rows are the conventional axes in terms of the reduced ones, and the determinant is the volume
// ratio. For form 1 with A = 8 and D = E = F = 4, the first row gives 24 + 2(-4 + 4 - 4) = 16, a
// cubic edge of 4.
const Mat form_matrix[45] = {
    {},
    {{{1, -1, 1}, {1, 1, -1}, {-1, 1, 1}}},    {{{1, -1, 0}, {-1, 0, 1}, {-1, -1, -1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{1, -1, 0}, {-1, 0, 1}, {-1, -1, -1}}},  {{{1, 0, 1}, {1, 1, 0}, {0, 1, 1}}},      {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}},
    {{{1, 0, 1}, {1, 1, 0}, {0, 1, 1}}},       {{{-1, -1, 0}, {-1, 0, -1}, {0, -1, -1}}}, {{{1, 0, 0}, {-1, 1, 0}, {-1, -1, 3}}},
    {{{1, 1, 0}, {1, -1, 0}, {0, 0, -1}}},     {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},      {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},     {{{1, 0, 0}, {0, 1, 0}, {1, 1, 2}}},
    {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 2}}},    {{{-1, 0, -1}, {-1, -1, 0}, {0, 1, 1}}},  {{{0, -1, 1}, {1, -1, -1}, {1, 0, 0}}},
    {{{-1, 0, 0}, {0, -1, 1}, {-1, 1, 1}}},    {{{0, 1, 1}, {0, 1, -1}, {-1, 0, 0}}},    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},       {{{0, 1, 1}, {0, -1, 1}, {1, 0, 0}}},     {{{1, 2, 1}, {0, -1, 1}, {1, 0, 0}}},
    {{{0, 1, 1}, {0, -1, 1}, {1, 0, 0}}},      {{{1, 0, 0}, {-1, 2, 0}, {-1, 0, 2}}},    {{{0, -1, 1}, {-1, 0, 0}, {1, -1, -1}}},
    {{{-1, 0, 0}, {-1, 0, 2}, {0, 1, 0}}},     {{{1, 0, 0}, {1, -2, 0}, {0, 0, -1}}},    {{{0, 1, 0}, {0, 1, -2}, {-1, 0, 0}}},
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},       {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},    {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},   {{{1, 0, 0}, {-1, 0, -2}, {0, 1, 0}}},
    {{{1, 0, 2}, {1, 0, 0}, {0, 1, 0}}},       {{{-1, 0, 0}, {1, 2, 0}, {0, 0, -1}}},    {{{-1, -2, 0}, {-1, 0, 0}, {0, 0, -1}}},
    {{{0, -1, 0}, {0, 1, 2}, {-1, 0, 0}}},     {{{0, -1, -2}, {0, -1, 0}, {-1, 0, 0}}},  {{{-1, 0, 0}, {0, -1, 0}, {1, 1, 2}}},
    {{{-1, 0, 0}, {-1, -1, -2}, {0, -1, 0}}},  {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
};

const char* lattice_words[15] = {"",
                                 "      CUBIC F",       "      RHOMBOHEDRAL R", "      CUBIC P",        "      CUBIC I",
                                 "      TETRAGONAL I",  "      ORTHORHOMBIC I", "      MONOCLINIC C",   "      TETRAGONAL P",
                                 "      HEXAGONAL P",   "      ORTHORHOMBIC C", "      TRICLINIC P",    "      ORTHORHOMBIC F",
                                 "      ORTHORHOMBIC P", "      MONOCLINIC P"};

}  // namespace

// Takes lengths and angles in degrees. When no reduction is found, impossible is set but the form,
// lattice and cells are still filled in, so a caller has to look at the flag.
Reduction reduce_cell(double a, double b, double c, double al, double be, double ga) {
  Reduction out;
  const double k = 0.0174533;
  Metric g{a * a, b * b, c * c, b * c * std::cos(al * k), a * c * std::cos(be * k), a * b * std::cos(ga * k)};
  // The rounded factor k makes cos(90 * k) about -7e-7 instead of 0; this call removes such
  // residues.
  int type = normalize_metric_signs(g);
  if (!space_diagonal_test(g, type, -1)) out.impossible = true;
  else reduced_cell_boundaries(g, type);
  // After a failed search the metric is neither normalized nor sorted, and reduced_form needs
  // both.
  type = normalize_metric_signs(g);
  sort_axes(g);
  reduced_cell_boundaries(g, type);
  out.reduced = g;
  out.reduced_cell = metric_to_cell(g, 0);
  out.form = reduced_form(g, type);
  out.lattice = lattice_of_form(out.form);
  Metric cv = transform_metric(g, form_matrix[out.form]);
  if (out.form == 17 || out.form == 27 || out.form == 43) {
    // Moves the largest off-diagonal term to E, so that the oblique angle lies between a and c.
    // Each axis swap carries its two dot products along.
    double ad = std::fabs(cv.D), ae = std::fabs(cv.E), af = std::fabs(cv.F);
    if (af > ae && af >= ad) { std::swap(cv.B, cv.C); std::swap(cv.E, cv.F); }
    else if (ad > ae && ad > af) { std::swap(cv.A, cv.B); std::swap(cv.D, cv.E); }
    if (cv.A < cv.C) { std::swap(cv.A, cv.C); std::swap(cv.D, cv.F); }
    int s = cv.E <= 0 ? -1 : 1;
    cv = transform_metric(cv, Mat{{{s, 0, 0}, {0, 1, 0}, {-1, 0, 1}}});
  }
  int t2 = normalize_metric_signs(cv);
  static const Mat P1{{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}}, P2{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
      P3{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, P4{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  // P2 and P4 shift the axes in a cycle to b, c, a. A primitive orthorhombic cell with reduced
  // axes 3, 4, 5 is thus given as 4, 5, 3.
  switch (out.lattice) {
    case 11: cv = transform_metric(cv, t2 == 1 ? P1 : P2); break;
    case 14: cv = transform_metric(cv, P3); break;
    case 6: case 12: case 13: cv = transform_metric(cv, P4); break;
    default: normalize_metric_signs(cv); break;
  }
  out.conventional = cv;
  out.conventional_cell = metric_to_cell(cv, out.lattice);
  return out;
}

void reduced_cell_report(int u1, int u2, float a, float b, float c, float al, float be, float ga) {
  // This deduces an initializer_list, whose array lives as long as the name, so it can be passed
  // to every write below.
  auto both = {u1, u2};
  for (const char* t : {" The following unit cell reduction is ONLY valid if,", " and ONLY IF the unit cell found is PRIMITIVE.",
                        " If the unit cell found is not primitive, you have to", " convert the cell to a primitive one and run a cell ",
                        " reduction program separately. ", ""})
    write_to(both, t);
  write_to(both, "       *** INPUT CELL *** ");
  write_fmt(both, "(5X,' A=',F9.5,' B=',F9.5,' C=',F9.5)", {a, b, c});
  write_fmt(both, "(5X,' ALFA=',F7.3,' BETA=',F7.3,' GAMMA=',F7.3)", {al, be, ga});
  write_fmt(both, "(5X,' TOLERANCE=',F7.4)", {float(tau)});
  write_to(both, "");
  const double k = 0.0174533;
  // Used only for the input volume; reduce_cell builds its own metric. The reduced volume should
  // agree with it within the tolerance.
  Metric g{double(a) * a, double(b) * b, double(c) * c, b * c * std::cos(al * k), a * c * std::cos(be * k), a * b * std::cos(ga * k)};
  normalize_metric_signs(g);
  write_fmt(both, "(5X,' VOLUME OF INPUT CELL=',F10.2,' A3')", {metric_volume(g)});
  write_to(both, "");
  Reduction r = reduce_cell(a, b, c, al, be, ga);
  if (r.impossible) write_to(both, "      .... WARNING IMPOSSIBLE DATA.....");
  auto cell_lines = [&](const std::array<double, 6>& x) {
    write_fmt(both, "(5X,' A=',F9.5,' B=',F9.5,' C=',F9.5)", {x[0], x[1], x[2]});
    write_fmt(both, "(5X,' ALFA=',F8.4,' BETA=',F8.4,' GAMMA=',F8.4)", {x[3], x[4], x[5]});
  };
  write_to(both, "       *** REDUCED-CELL *** ");
  cell_lines(r.reduced_cell);
  write_fmt(both, "(5X,' VOLUME OF THE REDUCED CELL=',F10.2,' A3')", {metric_volume(r.reduced)});
  write_to(both, "");
  write_fmt(both, "(6X,'REDUCED FORM NUMBER =',I3,' INT.TAB.1,SECT. 5.1')", {r.form});
  write_to(both, "");
  write_to(both, "       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** ");
  write_to(both, lattice_words[r.lattice]);
  cell_lines(r.conventional_cell);
  // For a centred lattice this is a multiple of the reduced volume: form 1 with A = 8 goes from 16
  // to 64.
  write_fmt(both, "(5X,' VOLUME OF THE CONVENTIONAL CELL=',F10.2,' A3')", {metric_volume(r.conventional)});
}

// Collects the first z line values and all their pair differences, at most 20 + 190 = 210 numbers,
// and ranks each by how many others lie near a multiple of it. With no lines it returns without
// writing anything.
void difference_analysis() {
  const Params& p = run.p;
  int z = std::min(p.use, 20);
  if (z < 1) return;
  std::vector<int> d;
  for (int i = z; i >= 1; --i) {
    d.push_back(run.test_code[i]);
    for (int j = i - 1; j >= 1; --j) d.push_back(run.test_code[i] - run.test_code[j]);
  }
  write_to({u_out}, " PROGRAM FOR DIFFERENCE ANALYSIS");
  write_to({u_out}, " FREQUENT SIN2THETA DIFFERENCES MAY BELONG TO A ZONE OR AN AXIS");
  write_fmt({u_out}, "(' NUMBER OF SINE SQUARE(THETA) USED=',I5)", {z});
  write_fmt({u_out}, "('  DELTA=X/16 IF THIS IS LESS THAN',F10.5,' OTHERWISE DELTA=',F10.5)", {p.d2, p.d2});
  std::vector<int> mult(d.size(), 0);
  for (std::size_t j = 0; j < d.size(); ++j) {
    int x = d[j];
    // Also protects the division by x below. The multiplicity of such an entry stays 0.
    if (x <= 0) continue;
    // Below 16 the tolerance is 0, so only exact multiples count.
    int delta = std::min(x / 16, run.d2_code);
    for (std::size_t k = 0; k < d.size(); ++k) {
      if (k == j || d[k] < x) continue;
      // Finds the multiple of x to compare with. For x = 160 and delta = 10, the value 475 starts
      // at 320, moves up to 480 and counts, being 5 away.
      int m = (d[k] / x) * x;
      if (d[k] - m > delta) {
        while (m < d[k] - delta) m += x;
      }
      if (m <= d[k] + delta && m >= d[k] - delta) ++mult[j];
    }
  }
  write_to({u_out}, "   NR MULT. DIFF.TABLE");
  write_to({u_cnd, u_console}, "  NO SOLUTION ACCEPTED.....THINK! ");
  int rows = std::min<int>(int(d.size()), 20);
  for (int r = 1; r <= rows; ++r) {
    int best = -1;
    for (std::size_t j = 0; j < d.size(); ++j)
      if (mult[j] >= 0 && (best < 0 || mult[j] > mult[best])) best = int(j);
    if (best < 0) break;
    int n = mult[best];
    // Marks the entry as used, so the next row takes the next best. Equal counts come out in the
    // order of d.
    mult[best] = -1;
    int col = 10;
    double top = run.test_code[z];
    // The column shows the size on a scale of powers of 2/3, larger values further right. With top
    // = 10000, a difference of 5000 is below 6667 but above 4444, so col is 2 and 72 blanks
    // precede it. Anything below about 2.6 percent of top keeps col 10, without blanks.
    for (int c = 1; c <= 9; ++c)
      if (std::pow(0.66667, c) * top <= d[best]) { col = c; break; }
    std::string blanks(std::size_t(9 * (10 - col)), ' ');
    write_fmt({u_out}, "(I5,I5,A,F9.6)", {r, n, blanks, float(d[best]) / 100000.0f});
  }
  write_to({u_out}, "  NO SOLUTION ACCEPTED.....THINK! ");
  write_to({u_out}, " TEST FINISHED");
}

}  // namespace marlow
