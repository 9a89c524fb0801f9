#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cell_test_util.h"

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
