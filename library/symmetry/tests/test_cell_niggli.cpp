#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cell_test_util.h"
#include "brtl_test_run.h"

using namespace cell_test;

namespace {

struct NiggliCase {
  std::array<float, 6> given, reduced;
};

std::vector<NiggliCase> load_cases() {
  std::vector<NiggliCase> v;
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/niggli_cases.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    NiggliCase c;
    for (float& x : c.given) is >> x;
    for (float& x : c.reduced) is >> x;
    if (is) v.push_back(c);
  }
  return v;
}

void expect_params_near(const std::array<float, 6>& p, const std::array<float, 6>& q, float ltol, float atol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], q[i], ltol * q[i]) << "length " << i + 1;
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(p[i], q[i], atol) << "angle " << i - 2;
}

std::array<float, 6> params_of(const CRYSTAL_CELL_TYPE& c) {
  return {c.Cell[0], c.Cell[1], c.Cell[2], c.Ang[0], c.Ang[1], c.Ang[2]};
}

float det3(const Mat3f& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

// Cells reduced by two independent implementations (see the fixture header).
TEST(Niggli, AgreesWithIndependentReductions) {
  const std::vector<NiggliCase> cases = load_cases();
  ASSERT_GT(cases.size(), 100u);
  int n = 0;
  for (const NiggliCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << n++);
    std::array<float, 6> p = k.given;
    niggli_cell_abc(p);
    ASSERT_FALSE(err_crys) << err_crys_mess.tstr();
    expect_params_near(p, k.reduced, 1e-4f, 0.02f);
  }
}

// The basis change returned with the reduced cell turns the given cell into
// the reduced one and keeps the handedness.
TEST(Niggli, TransformationMapsGivenOntoReduced) {
  const std::vector<NiggliCase> cases = load_cases();
  for (std::size_t i = 0; i < cases.size(); i += 9) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    std::array<float, 6> p = cases[i].given;
    CRYSTAL_CELL_TYPE red;
    Mat3f t;
    niggli_cell_abc(p, nullptr, &red, &t);
    ASSERT_FALSE(err_crys);
    EXPECT_FLOAT_EQ(det3(t), 1.0f);
    const CRYSTAL_CELL_TYPE given = make_cell({cases[i].given[0], cases[i].given[1], cases[i].given[2]},
                                              {cases[i].given[3], cases[i].given[4], cases[i].given[5]});
    CRYSTAL_CELL_TYPE back;
    change_setting_cell(given, t, back);
    expect_params_near(params_of(back), params_of(red), 1e-3f, 0.3f);
  }
}

TEST(Niggli, ReducedCellsStayAndGiveFirstMatrix) {
  std::array<float, 6> p{3, 4, 5, 90, 90, 90};
  CRYSTAL_CELL_TYPE red;
  Mat3f t;
  NiggliPoint np;
  niggli_cell_abc(p, &np, &red, &t);
  EXPECT_FALSE(err_crys);
  expect_params_near(p, {3, 4, 5, 90, 90, 90}, 1e-6f, 1e-4f);
  EXPECT_EQ(t, (Mat3f{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
  EXPECT_NEAR(np[0], 9.0f / 25, 1e-6f);
  EXPECT_NEAR(np[1], 16.0f / 25, 1e-6f);

  NiggliMat m{{{25, 25, 25}, {12.5f, 12.5f, 12.5f}}};  // primitive cell of cF
  Niggli_Cell_NiggliMat(m, &np);
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(m, (NiggliMat{{{25, 25, 25}, {12.5f, 12.5f, 12.5f}}}));
  EXPECT_EQ(np, (NiggliPoint{1, 1, 1, 1, 1}));
}

// When no matrix with elements -2..2 reproduces the reduced cell, the basis
// change followed through the reduction is returned (not the identity).
TEST(Niggli, TransformationBeyondTheSearchRange) {
  const Vec3f a{1, 0, 0}, b{5, 1, 0}, c{0, 0, 1.5f};
  CRYSTAL_CELL_TYPE red;
  Mat3f t;
  niggli_cell_vect(a, b, c, nullptr, &red, &t);
  ASSERT_FALSE(err_crys);
  expect_vec_near(red.Cell, {1, 1, 1.5f}, 1e-5f);
  const CRYSTAL_CELL_TYPE given = make_cell({1, std::sqrt(26.0f), 1.5f}, {90, 90, std::acos(5 / std::sqrt(26.0f)) * 57.29578f});
  CRYSTAL_CELL_TYPE back;
  change_setting_cell(given, t, back);
  expect_params_near(params_of(back), params_of(red), 1e-4f, 1e-2f);
  EXPECT_FLOAT_EQ(det3(t), 1.0f);
}

TEST(Niggli, FrontEndsInAndOut) {
  const std::array<float, 6> g{7.071068f, 7.071068f, 5, 90, 135, 120};  // a cubic P lattice, a = 5
  // params: replaced without the cell output, untouched with it
  float a = g[0], b = g[1], c = g[2], al = g[3], be = g[4], ga = g[5];
  niggli_cell_params(a, b, c, al, be, ga);
  EXPECT_FALSE(err_crys);
  expect_params_near({a, b, c, al, be, ga}, {5, 5, 5, 90, 90, 90}, 1e-5f, 1e-3f);
  a = g[0], b = g[1], c = g[2], al = g[3], be = g[4], ga = g[5];
  CRYSTAL_CELL_TYPE out;
  niggli_cell_params(a, b, c, al, be, ga, nullptr, &out);
  EXPECT_EQ(a, g[0]);
  expect_vec_near(out.Cell, {5, 5, 5}, 1e-4f);

  // cell record: replaced without the cell output, untouched with it
  CRYSTAL_CELL_TYPE cell = make_cell({g[0], g[1], g[2]}, {g[3], g[4], g[5]});
  const CRYSTAL_CELL_TYPE copy = cell;
  niggli_cell_type(cell, nullptr, &out);
  EXPECT_EQ(cell.GD, copy.GD);
  expect_vec_near(out.Cell, {5, 5, 5}, 1e-4f);
  niggli_cell_type(cell);
  expect_vec_near(cell.Cell, {5, 5, 5}, 1e-4f);

  // vectors: same result as the parameters
  niggli_cell_vect({5, 0, 0}, {5, 5, 0}, {0, 5, 5}, nullptr, &out);
  expect_vec_near(out.Cell, {5, 5, 5}, 1e-5f);
  expect_vec_near(out.Ang, {90, 90, 90}, 1e-3f);
}

TEST(Niggli, RefusedInputs) {
  // angles that cannot close a cell
  float a = 5, b = 5, c = 5, al = 60, be = 60, ga = 120;
  niggli_cell_params(a, b, c, al, be, ga);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess.trimmed(), " The provided angles cannot set a unit cell!");
  EXPECT_EQ(ga, 120.0f);

  // coplanar vectors
  CRYSTAL_CELL_TYPE out;
  out.Cell = {1, 2, 3};
  niggli_cell_vect({1, 0, 0}, {0, 1, 0}, {1, 1, 0}, nullptr, &out);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess.trimmed(), " The three input vectors are nor linearly independent!");
  EXPECT_EQ(out.Cell, (Vec3f{1, 2, 3}));

  // a later good call does not see the earlier flag
  std::array<float, 6> p{3, 4, 5, 90, 90, 90};
  niggli_cell_abc(p);
  EXPECT_FALSE(err_crys);
}

// Degenerate and nonsensical input ends in a bounded number of steps with a
// clear error; nothing is reduced.
TEST(Niggli, DegenerateInputTerminatesWithError) {
  const std::array<float, 6> bad[] = {
      {0, 5, 5, 90, 90, 90},         {5, 5, 5, 60, 60, 150},        {5, 5, 5, 10, 100, 120},
      {5, NAN, 5, 90, 90, 90},       {5, 5, INFINITY, 90, 90, 90},  {1e-30f, 1e-30f, 1e-30f, 90, 90, 90},
  };
  for (const auto& p0 : bad) {
    std::array<float, 6> p = p0;
    niggli_cell_abc(p);
    EXPECT_TRUE(err_crys) << p0[0] << " " << p0[3];
    EXPECT_EQ(err_crys_mess.trimmed(), " The Niggli matrix does not describe a unit cell!");
  }
  // nearly degenerate: always terminates, reduced or with an error
  const std::array<float, 6> close[] = {{5, 5, 5, 60, 60, 119.99f},    {1, 1000, 1, 90, 90, 0.01f},
                                        {5, 5, 5, 119.9f, 119.9f, 119.9f}, {5, 5, 5, 120, 120, 120},
                                        {5, 5, 5, 0.1f, 0.1f, 0.1f},       {1, 1, 1e6f, 90, 90, 90}};
  for (const auto& p0 : close) {
    std::array<float, 6> p = p0;
    niggli_cell_abc(p);
    if (!err_crys) {
      for (float x : p) EXPECT_TRUE(std::isfinite(x));
    }
  }
  // a reduction that needs more passes than allowed
  NiggliMat m{{{1, 250 * 250 + 1, 1}, {0, 0, 250}}};
  Niggli_Cell_NiggliMat(m);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess.trimmed(), " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
}

// ---------------------------------------------------------------------------
// The transformation search.

namespace {

constexpr bool slow_build = brtl_test::address_sanitizer;

// Every matrix with elements -2..2 and determinant +1, T(1,1) in the
// outermost loop and T(3,3) in the innermost, each tried on the cell: the
// search as first written, kept as the reference of the filtered one.
bool reference_search(const CRYSTAL_CELL_TYPE& a, const CRYSTAL_CELL_TYPE& b, float tol, Mat3f& found) {
  CRYSTAL_CELL_TYPE trial;
  int t[3][3];
  for (t[0][0] = -2; t[0][0] <= 2; ++t[0][0])
    for (t[1][0] = -2; t[1][0] <= 2; ++t[1][0])
      for (t[2][0] = -2; t[2][0] <= 2; ++t[2][0])
        for (t[0][1] = -2; t[0][1] <= 2; ++t[0][1])
          for (t[1][1] = -2; t[1][1] <= 2; ++t[1][1])
            for (t[2][1] = -2; t[2][1] <= 2; ++t[2][1])
              for (t[0][2] = -2; t[0][2] <= 2; ++t[0][2])
                for (t[1][2] = -2; t[1][2] <= 2; ++t[1][2])
                  for (t[2][2] = -2; t[2][2] <= 2; ++t[2][2]) {
                    const int det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                                    t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                                    t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
                    if (det != 1) continue;
                    Mat3f m;
                    for (int i = 0; i < 3; ++i)
                      for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(t[i][j]);
                    change_setting_cell(a, m, trial);
                    float dist = 0.0f;
                    for (int i = 0; i < 3; ++i)
                      dist += std::fabs(trial.Cell[i] - b.Cell[i]) + std::fabs(trial.Ang[i] - b.Ang[i]);
                    if (dist < tol) {
                      found = m;
                      return true;
                    }
                  }
  return false;
}

float cell_distance(const CRYSTAL_CELL_TYPE& a, const CRYSTAL_CELL_TYPE& b) {
  float d = 0.0f;
  for (int i = 0; i < 3; ++i) d += std::fabs(a.Cell[i] - b.Cell[i]) + std::fabs(a.Ang[i] - b.Ang[i]);
  return d;
}

CRYSTAL_CELL_TYPE cell_of(const std::array<float, 6>& p) {
  return make_cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]});
}

std::vector<NiggliCase> load_close_edges() {
  std::vector<NiggliCase> v;
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/niggli_close_edges.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    NiggliCase c;
    for (float& x : c.given) is >> x;
    for (float& x : c.reduced) is >> x;
    if (is) v.push_back(c);
  }
  return v;
}

// Cells of every kind: random lengths and angles, some with metric
// symmetry, some with two nearly equal edges, then a random basis change
// with small elements.
std::vector<std::array<float, 6>> random_cells(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> len(2.0f, 25.0f), ang(60.0f, 120.0f), near(0.0f, 0.15f), u(0.0f, 1.0f);
  std::uniform_int_distribution<int> elem(-1, 1), kind(0, 4);
  std::vector<std::array<float, 6>> out;
  while (static_cast<int>(out.size()) < n) {
    std::array<float, 6> p{len(rng), len(rng), len(rng), ang(rng), ang(rng), ang(rng)};
    switch (kind(rng)) {
      case 0: p[3] = p[4] = p[5] = 90; break;
      case 1: p[2] = p[1] + near(rng); p[4] = p[5] = 90; break;
      case 2: p[1] = p[0] + near(rng); break;
      case 3: p[0] = p[1] = p[2]; p[4] = p[5] = p[3]; break;
      default: break;
    }
    const float ca = std::cos(p[3] * 0.017453292f), cb = std::cos(p[4] * 0.017453292f),
                cg = std::cos(p[5] * 0.017453292f);
    if (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg < 0.05f) continue;
    Mat3f m;
    do {
      for (auto& r : m)
        for (float& x : r) x = u(rng) < 0.4f ? static_cast<float>(elem(rng)) : 0.0f;
      for (int i = 0; i < 3; ++i) m[i][i] += 1.0f;
    } while (det3(m) != 1.0f);
    CRYSTAL_CELL_TYPE c = cell_of(p), q;
    change_setting_cell(c, m, q);
    if (err_crys) continue;
    out.push_back({q.Cell[0], q.Cell[1], q.Cell[2], q.Ang[0], q.Ang[1], q.Ang[2]});
  }
  return out;
}

}  // namespace

// The filtered search returns the same first matrix as the full enumeration
// (or none when it finds none), on the fixture cells and random cells
// towards their reduced cells, towards unrelated cells and with a wide
// tolerance, and leaves the same error state.
TEST(NiggliSearch, SameFirstMatchAsFullEnumeration) {
  std::vector<std::array<float, 6>> givens;
  for (const NiggliCase& k : load_cases()) givens.push_back(k.given);
  for (const NiggliCase& k : load_close_edges()) givens.push_back(k.given);
  for (const auto& p : random_cells(150, 12)) givens.push_back(p);
  const std::size_t step = slow_build ? 40 : 1;
  int compared = 0, matched = 0;
  for (std::size_t i = 0; i < givens.size(); i += step) {
    SCOPED_TRACE(::testing::Message() << "cell " << i);
    const CRYSTAL_CELL_TYPE given = cell_of(givens[i]);
    std::array<float, 6> p = givens[i];
    niggli_cell_abc(p);
    ASSERT_FALSE(err_crys);
    const CRYSTAL_CELL_TYPE other = cell_of(givens[(i + 7) % givens.size()]);
    struct Target {
      const CRYSTAL_CELL_TYPE cell;
      float tol;
    };
    const Target targets[] = {{cell_of(p), 0.3f}, {other, 0.3f}, {cell_of(p), 3.0f}};
    for (std::size_t k = 0; k < std::size(targets); ++k) {
      if (k > 0 && i % (slow_build ? 80 : 8) != 0) continue;
      Mat3f want{}, got{};
      const bool want_ok = reference_search(given, targets[k].cell, targets[k].tol, want);
      const bool want_err = err_crys;
      bool got_ok = !want_ok;
      get_transfm_matrix(given, targets[k].cell, got, got_ok, targets[k].tol);
      EXPECT_EQ(err_crys, want_err);
      ASSERT_EQ(got_ok, want_ok) << "target " << k;
      if (want_ok) {
        EXPECT_EQ(got, want) << "target " << k;
      }
      ++compared;
      matched += want_ok;
    }
  }
  EXPECT_GT(compared, slow_build ? 5 : 300);
  EXPECT_GT(matched, compared / 2);
}

// Two edges of the reduced cell close together: the first matrix of the
// search that comes within 0.3 gives the cell with the two exchanged; the
// matrix returned with the reduced cell gives the reduced cell itself.
TEST(Niggli, CloseEdgesTransformationGivesReturnedCell) {
  const std::vector<NiggliCase> cases = load_close_edges();
  ASSERT_GE(cases.size(), 30u);
  int first_wrong = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    std::array<float, 6> p = cases[i].given;
    CRYSTAL_CELL_TYPE red, back;
    Mat3f t;
    niggli_cell_abc(p, nullptr, &red, &t);
    ASSERT_FALSE(err_crys);
    expect_params_near(p, cases[i].reduced, 1e-4f, 0.02f);
    EXPECT_EQ(det3(t), 1.0f);
    const CRYSTAL_CELL_TYPE given = cell_of(cases[i].given);
    change_setting_cell(given, t, back);
    EXPECT_LT(cell_distance(back, red), 1e-3f);
    Mat3f first;
    bool ok = false;
    get_transfm_matrix(given, red, first, ok);
    ASSERT_TRUE(ok);
    change_setting_cell(given, first, back);
    if (cell_distance(back, red) > 0.01f) {
      ++first_wrong;
      EXPECT_NE(first, t);
    }
  }
  EXPECT_GE(first_wrong, static_cast<int>(cases.size()) - 2);
}

// On cells of every kind the returned matrix gives the returned cell, and
// it is the first matrix of the search whenever that one does.
TEST(Niggli, TransformationReproducesReducedCell) {
  const auto cells = random_cells(slow_build ? 300 : 3000, 34);
  int kept_first = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "cell " << i);
    std::array<float, 6> p = cells[i];
    CRYSTAL_CELL_TYPE red, back;
    Mat3f t;
    niggli_cell_abc(p, nullptr, &red, &t);
    ASSERT_FALSE(err_crys);
    const CRYSTAL_CELL_TYPE given = cell_of(cells[i]);
    change_setting_cell(given, t, back);
    const float d = cell_distance(back, red);
    // Matrices found by the search reproduce the cell to the rounding of the
    // reduction; the reduced cell of a long reduction of a very oblique cell
    // carries more of it (cell 1948: its edge a 1.3e-4 A and alpha 6e-4
    // degrees from cctbx's, which the basis change, formed in double
    // precision from the given cell, meets to 1e-5).
    bool small = true;
    for (const auto& r : t)
      for (float x : r) small = small && std::fabs(x) <= 2.0f;
    EXPECT_LT(d, small ? 1e-3f : 1e-2f);
    EXPECT_EQ(det3(t), 1.0f);
    Mat3f first;
    bool ok = false;
    get_transfm_matrix(given, red, first, ok);
    change_setting_cell(given, first, back);
    if (ok && cell_distance(back, red) < 0.9e-3f) {
      EXPECT_EQ(t, first);
      ++kept_first;
    }
  }
  EXPECT_GT(kept_first, static_cast<int>(cells.size()) / 2);
}

// Cells whose shortest reduced edge is below 1 A (the fixture cells shrunk
// by a power of two): the basis change reproduces the returned cell and is
// the first matrix of the full enumeration that does so for the same cell
// at ordinary size, where the search tolerances are meant.
TEST(Niggli, SmallCellsGetTheMatrixOfTheirOrdinaryCopy) {
  std::vector<NiggliCase> cases = load_cases();
  for (const NiggliCase& k : load_close_edges()) cases.push_back(k);
  const std::size_t step = slow_build ? 25 : 1;
  int compared = 0;
  for (std::size_t i = 0; i < cases.size(); i += step) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    const std::array<float, 6> big = cases[i].given;
    std::array<float, 6> p = big;
    niggli_cell_abc(p);
    ASSERT_FALSE(err_crys);
    // Shrink by 2^-s so that the shortest reduced edge lies in [0.5, 1) A.
    int s = 0;
    while (std::ldexp(std::min({p[0], p[1], p[2]}), -s) >= 1.0f) ++s;
    std::array<float, 6> small = big;
    for (int j = 0; j < 3; ++j) small[j] = std::ldexp(big[j], -s);
    std::array<float, 6> q = small;
    CRYSTAL_CELL_TYPE red, back;
    Mat3f t;
    niggli_cell_abc(q, nullptr, &red, &t);
    ASSERT_FALSE(err_crys);
    EXPECT_EQ(det3(t), 1.0f);
    // The reduction's tolerance is a length while the matrix holds squared
    // lengths, so on a small cell values within it are settled by sign
    // changes that move the returned cell off the lattice by a few 1e-3.
    change_setting_cell(cell_of(small), t, back);
    EXPECT_LT(cell_distance(back, red), 5e-3f);
    // The same problem at ordinary size (the shrinking undone exactly).
    std::array<float, 6> red_big{};
    for (int j = 0; j < 3; ++j) {
      red_big[j] = std::ldexp(red.Cell[j], s - 1);
      red_big[j + 3] = red.Ang[j];
    }
    std::array<float, 6> given_big = small;
    for (int j = 0; j < 3; ++j) given_big[j] = std::ldexp(small[j], s - 1);
    Mat3f first{};
    if (!reference_search(cell_of(given_big), cell_of(red_big), 0.3f, first)) continue;
    CRYSTAL_CELL_TYPE back_big;
    change_setting_cell(cell_of(given_big), first, back_big);
    if (!(cell_distance(back_big, cell_of(red_big)) < 1e-3f)) continue;  // close edges: the closest matrix
    ++compared;
    EXPECT_EQ(t, first);
  }
  EXPECT_GT(compared, slow_build ? 3 : 150);
}

// Cells down to hundredths of an angstrom: same matrix as their copy
// enlarged by a power of two whenever both reduce to the same cell.
TEST(Niggli, TinyCellsKeepTheirMatrix) {
  std::vector<NiggliCase> cases = load_cases();
  const std::size_t step = slow_build ? 20 : 3;
  int same_reduction = 0;
  for (std::size_t i = 0; i < cases.size(); i += step) {
    for (int s : {6, 9}) {
      SCOPED_TRACE(::testing::Message() << "case " << i << " scale 2^-" << s);
      std::array<float, 6> small = cases[i].given, big = cases[i].given;
      for (int j = 0; j < 3; ++j) small[j] = std::ldexp(big[j], -s);
      CRYSTAL_CELL_TYPE rs, rb;
      Mat3f ts, tb;
      niggli_cell_abc(small, nullptr, &rs, &ts);
      ASSERT_FALSE(err_crys);
      niggli_cell_abc(big, nullptr, &rb, &tb);
      ASSERT_FALSE(err_crys);
      bool same = true;
      for (int j = 0; j < 3; ++j) same = same && std::ldexp(rs.Cell[j], s) == rb.Cell[j] && rs.Ang[j] == rb.Ang[j];
      if (!same) continue;
      ++same_reduction;
      EXPECT_EQ(ts, tb);
    }
  }
  EXPECT_GT(same_reduction, slow_build ? 5 : 80);
}
