// Displacement-term relations: every operator of the cubic and hexagonal
// point groups must yield exactly the invariant set of R b R^T = b.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_adp.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

using Sym = std::array<std::array<double, 3>, 3>;
// Term p of a six-term form sits at row pair_i[p], column pair_j[p]: 11, 22, 33, 12, 13, 23.
constexpr int pair_i[6] = {0, 1, 2, 0, 0, 1};
constexpr int pair_j[6] = {0, 1, 2, 1, 2, 2};

Sym to_matrix(const std::array<double, 6>& b) {
  Sym m{};
  for (int p = 0; p < 6; ++p) m[pair_i[p]][pair_j[p]] = m[pair_j[p]][pair_i[p]] = b[p];
  return m;
}

Sym transform(const Mat3i& r, const Sym& b) {  // R b R^T
  Sym o{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) o[i][j] += r[i][k] * b[k][l] * r[j][l];
  return o;
}

// Dimension of the space of invariant forms: 6 minus the rank of the map
// b -> R b R^T - b, from its images of the six unit forms.
int invariant_dimension(const Mat3i& r) {
  // Column q holds the change that the operator makes to unit form q. For -x,-y,z only b13 and b23
  // change, each from 1 to -1, so two columns hold -2, the rank is 2 and four free terms remain.
  std::array<std::array<double, 6>, 6> a{};
  for (int q = 0; q < 6; ++q) {
    std::array<double, 6> e{};
    e[q] = 1;
    const Sym t = transform(r, to_matrix(e));
    for (int p = 0; p < 6; ++p) a[p][q] = t[pair_i[p]][pair_j[p]] - e[p];
  }
  int rank = 0;
  for (int c = 0; c < 6 && rank < 6; ++c) {
    int best = -1;
    for (int i = rank; i < 6; ++i)
      if (std::fabs(a[i][c]) > 1e-9 && (best < 0 || std::fabs(a[i][c]) > std::fabs(a[best][c]))) best = i;
    // A column without a pivot leaves the rank as it is, so the next column searches the same rows
    // again.
    if (best < 0) continue;
    std::swap(a[rank], a[best]);
    for (int i = 0; i < 6; ++i)
      if (i != rank) {
        const double f = a[i][c] / a[rank][c];
        for (int j = 0; j < 6; ++j) a[i][j] -= f * a[rank][j];
      }
    ++rank;
  }
  return 6 - rank;
}

// Checks the relations in two ways: the number of free terms must equal the dimension found by
// elimination, and random forms built from the relations must be unchanged by the operator. The
// second alone would also accept relations that are too strict, such as all terms zero.
void check_invariance(const Mat3i& r, const std::string& label) {
  std::array<int, 6> ind{};
  std::array<float, 6> fac{};
  SYM_OPER_TYPE op;
  op.Rot = r;
  sym_b_relations_op(op, ind, fac);
  ASSERT_FALSE(err_symm) << label;
  int nfree = 0;
  for (int j = 0; j < 6; ++j) {
    ASSERT_GE(ind[j], 1) << label;
    const int m = ind[j] - 1;
    // Indices count from 1. A term that points at itself is free when its factor is 1 and fixed at
    // zero when it is 0.
    if (m == j) {
      nfree += fac[j] == 1.0f;
      ASSERT_TRUE(fac[j] == 1.0f || fac[j] == 0.0f) << label;
    } else {
      // A reference must lead straight to a free term, because the filling below follows it only
      // once.
      ASSERT_EQ(ind[m], m + 1) << label << " term " << j + 1 << " points at a dependent term";
      ASSERT_EQ(fac[m], 1.0f) << label;
    }
  }
  EXPECT_EQ(nfree, invariant_dimension(r)) << label;
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int trial = 0; trial < 3; ++trial) {
    std::array<double, 6> b{};
    // Free terms are filled before dependent ones, so a dependent term may point at any position,
    // earlier or later.
    for (int j = 0; j < 6; ++j)
      if (ind[j] == j + 1) b[j] = fac[j] * d(gen);
    for (int j = 0; j < 6; ++j)
      if (ind[j] != j + 1) b[j] = fac[j] * b[ind[j] - 1];
    const Sym m = to_matrix(b);
    const Sym t = transform(r, m);
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[i][k], m[i][k], 1e-6) << label;
  }
}

}  // namespace

TEST(SymBRelations, EveryPointGroupOperatorGivesTheInvariantForms) {
  for (int k = 0; k < 36; ++k) {
    const Mat3i& r = Model_Rotations[static_cast<std::size_t>(k)];
    Mat3i m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = -r[i][j];
    // Both signs are tried because the minus signs cancel in R b R^T: r and m must leave the same
    // forms invariant.
    check_invariance(r, "model " + std::to_string(k + 1));
    check_invariance(m, "minus model " + std::to_string(k + 1));
  }
}

TEST(SymBRelations, TableOfSingleOperators) {
  struct Case {
    const char* op;
    std::array<int, 6> ind;
    std::array<float, 6> fac;
  };
  // Each term equals its factor times the term it points at. For y,x,-z the sixth entry, index 5
  // with factor -1, means b23 = -b13; for -y,x-y,z the fourth, index 1 with factor 0.5, means b12
  // = b11 / 2.
  const Case cases[] = {
      {"x,y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {"-x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {"-x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
      {"x,y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
      {"-x,y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 1, 0}},
      {"x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 1}},
      {"y,x,-z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, -1}},
      // Four-fold: b11 = b22, b12 = b13 = b23 = 0.
      {"-y,x,z", {1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}},
      // Three-fold along the body diagonal: b11 = b22 = b33, b12 = b13 = b23.
      {"z,x,y", {1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}},
      // Three- and six-fold on hexagonal axes: b11 = b22 = 2 b12, b13 = b23 = 0.
      {"-y,x-y,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
      {"x-y,x,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
  };
  for (const auto& c : cases) {
    std::array<int, 6> ind{};
    std::array<float, 6> fac{};
    sym_b_relations_st(c.op, ind, fac);
    EXPECT_FALSE(err_symm) << c.op;
    EXPECT_EQ(ind, c.ind) << c.op;
    for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(fac[j], c.fac[j]) << c.op << " term " << j + 1;
    // The same operator given as a rotation matrix must yield identical indices and factors; the
    // translation read into t is not passed on.
    SYM_OPER_TYPE op;
    Vec3f t{};
    read_xsym(c.op, 1, op.Rot, &t);
    std::array<int, 6> ind2{};
    std::array<float, 6> fac2{};
    sym_b_relations_op(op, ind2, fac2);
    EXPECT_EQ(ind2, ind) << c.op;
    EXPECT_EQ(fac2, fac) << c.op;
  }
}

TEST(SymBRelations, SuccessClearsAnEarlierError) {
  // Leaves a stale error behind, so the checks below pass only if a successful call resets both
  // the flag and the message.
  brtl::set_error(err_symm, err_symm_mess, "earlier");
  std::array<int, 6> ind{};
  std::array<float, 6> fac{};
  sym_b_relations_st("-x,-y,z", ind, fac);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(err_symm_mess.len_trim(), 0u);
}
