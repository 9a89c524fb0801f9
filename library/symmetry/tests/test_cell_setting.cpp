/*
 * Checks changes of cell setting on small cells whose new edges and angles can be worked out by
 * hand. The tests apply a basis matrix to a cell, reduce centred cells to primitive ones, search
 * for the matrix that links two cells, and compare the derivatives of the orthogonalisation matrix
 * with finite differences. Results come back through output arguments, while failures go to the
 * shared err_crys flag and its message. That state outlives a call, so the derivative tests reset
 * it with init_err_crys for each code they try.
 */
#include "cell_test_util.h"

using namespace cell_test;

TEST(ChangeSetting, IdentityAndAxisSwap) {
  const CRYSTAL_CELL_TYPE c = make_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111}, "AB");
  CRYSTAL_CELL_TYPE n;
  change_setting_cell(c, identity, n);
  expect_vec_near(n.Cell, c.Cell, 1e-5f);
  expect_vec_near(n.Ang, c.Ang, 1e-3f);
  EXPECT_EQ(n.CarType, "CA");  // the old frame is not carried over

  // The rows give b, a, -c. Reversing c keeps the determinant at +1 and turns the two angles that
  // involve it into their supplements: the new alpha, between a and -c, is 180 - 95 = 85. The
  // matrix is symmetric, so reading it by rows or by columns must give the same cell.
  const Mat3f swap{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (std::optional<std::string_view> kind : {std::optional<std::string_view>{}, std::optional<std::string_view>{"IT"}}) {
    change_setting_cell(c, swap, n, kind);
    expect_vec_near(n.Cell, {6.3f, 5.1f, 7.7f}, 1e-5f);
    expect_vec_near(n.Ang, {180 - 95.0f, 180 - 78.0f, 111}, 1e-3f);
  }
}

TEST(ChangeSetting, KindSelectsRowsOrColumns) {
  const CRYSTAL_CELL_TYPE c = make_cell({4, 5, 6}, {90, 90, 90});
  const Mat3f m{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};  // rows: a+b, b, c
  CRYSTAL_CELL_TYPE rows, cols, other;
  change_setting_cell(c, m, rows);
  change_setting_cell(c, m, cols, "it");  // columns: a, a+b, c
  change_setting_cell(c, m, other, "It");  // not the IT convention
  EXPECT_NEAR(rows.Cell[0], std::sqrt(41.0f), 1e-5f);
  EXPECT_NEAR(rows.Cell[1], 5.0f, 1e-5f);
  EXPECT_NEAR(cols.Cell[0], 4.0f, 1e-5f);
  EXPECT_NEAR(cols.Cell[1], std::sqrt(41.0f), 1e-5f);
  EXPECT_EQ(other.Cell, rows.Cell);
}

TEST(PrimitiveCell, CentredLattices) {
  init_err_crys();
  const CRYSTAL_CELL_TYPE f = make_cell({4, 4, 4}, {90, 90, 90});
  CRYSTAL_CELL_TYPE p;
  Mat3f t;
  get_primitive_cell("F", f, p, t);
  // Half a face diagonal is 4 * sqrt(2) / 2 = 2.83, and the cube holds four lattice points, so the
  // volume is 64 / 4 = 16.
  const float l = 2 * std::sqrt(2.0f);
  expect_vec_near(p.Cell, {l, l, l}, 1e-5f);
  expect_vec_near(p.Ang, {60, 60, 60}, 1e-3f);
  EXPECT_NEAR(p.CellVol, 16.0f, 1e-3f);

  // Every centred letter divides the volume by its number of lattice points.
  const CRYSTAL_CELL_TYPE c = make_cell({5.1f, 6.3f, 7.7f}, {90, 90, 90});
  const std::pair<const char*, float> letters[] = {{"a", 2}, {" B", 2}, {"C", 2}, {"f", 4}, {"I", 2}, {"R", 3}};
  for (auto [letter, n] : letters) {
    get_primitive_cell(letter, c, p, t);
    EXPECT_NEAR(p.CellVol, c.CellVol / n, 1e-3f) << letter;
  }
  for (const char* letter : {"P", "x", ""}) {
    get_primitive_cell(letter, c, p, t);
    EXPECT_EQ(p.GD, c.GD);
    EXPECT_EQ(t, identity);
  }
}

TEST(TransformationSearch, FirstUnimodularMatch) {
  const CRYSTAL_CELL_TYPE a = make_cell({4, 5, 6}, {90, 90, 90});
  Mat3f t;
  bool ok = false;
  get_transfm_matrix(a, a, t, ok);
  EXPECT_TRUE(ok);
  // Elements are tried from -2 upwards, so this matrix is met before the identity; on a cell with
  // right angles it gives the same lengths and angles.
  EXPECT_EQ(t, (Mat3f{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));

  // A C-centred monoclinic description of the same lattice.
  const Mat3f m{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};  // det 2: not reachable
  CRYSTAL_CELL_TYPE b;
  change_setting_cell(a, m, b);
  // ok is still true from the first search, so the check below also proves that a failed search
  // writes false.
  get_transfm_matrix(a, b, t, ok);
  EXPECT_FALSE(ok);
  const Mat3f u{{{1, 1, 0}, {0, 1, 0}, {1, 0, 1}}};
  change_setting_cell(a, u, b);
  get_transfm_matrix(a, b, t, ok, 0.01f);
  ASSERT_TRUE(ok);
  CRYSTAL_CELL_TYPE back;
  change_setting_cell(a, t, back);
  expect_vec_near(back.Cell, b.Cell, 1e-3f);
  expect_vec_near(back.Ang, b.Ang, 1e-2f);
}

// The derivative array against central differences of the frame matrix.
TEST(OrthogonalisationDerivatives, MatchNumericalDerivatives) {
  const Vec3f len{5.1f, 6.3f, 7.7f}, ang{78, 95, 111};
  for (const char* code : {"CA", "AB"}) {
    SCOPED_TRACE(code);
    init_err_crys();
    const CRYSTAL_CELL_TYPE c = make_cell(len, ang, code);
    std::array<Mat3f, 6> d;
    Get_Deriv_Orth_Cell(c, d, code);
    EXPECT_FALSE(err_crys);
    for (int k = 0; k < 6; ++k) {
      Vec3f l1 = len, l2 = len, a1 = ang, a2 = ang;
      // The step is a length for k < 3 and degrees otherwise. It is wide enough for float
      // rounding: an element near 7.7 is spaced by about 5e-7, which over 2h = 0.02 adds only some
      // 2.4e-5 to the quotient.
      const float h = k < 3 ? 1e-2f : 1e-1f;
      if (k < 3) { l1[k] += h; l2[k] -= h; } else { a1[k - 3] += h; a2[k - 3] -= h; }
      Mat3f m1, m2;
      Get_Cryst_Orthog_Matrix(l1, a1, m1, code);
      Get_Cryst_Orthog_Matrix(l2, a2, m2, code);
      const double scale = k < 3 ? 1.0 : 57.29577951308232;  // per radian
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          const double num = (m1[i][j] - m2[i][j]) / (2.0 * h) * scale;
          EXPECT_NEAR(d[k][i][j], num, 2e-3 * (1 + std::fabs(num))) << "k=" << k << " (" << i << "," << j << ")";
        }
    }
  }
}

TEST(OrthogonalisationDerivatives, FrameCodes) {
  const CRYSTAL_CELL_TYPE c = make_cell({5, 6, 7}, {90, 100, 90});
  struct Case {
    std::optional<std::string_view> code;
    const char* mess;  // empty: success
  };
  const Case cases[] = {{std::nullopt, ""},
                        {"  ", ""},
                        {"c", ""},
                        {"a", ""},
                        {"z", ""},
                        {"BA", "CarType not supported in  Get_Deriv_Orth_Cell"},
                        {" bc", "CarType not supported in  Get_Deriv_Orth_Cell"},
                        {"B", "CarType not supported in  Get_Deriv_Orth_Cell"},
                        {"QQ", "Invalid CarType in call to Get_Deriv_Orth_Cell"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.code.value_or("<absent>")));
    init_err_crys();
    std::array<Mat3f, 6> d;
    // A marker value: a failing call has to overwrite it, since all six matrices are expected to
    // be zero after an error.
    d[0][0][0] = 99.0f;
    Get_Deriv_Orth_Cell(c, d, k.code);
    const bool fails = std::string_view(k.mess).size() > 0;
    EXPECT_EQ(err_crys, fails);
    if (fails) {
      EXPECT_EQ(err_crys_mess.trimmed(), k.mess);
      for (const Mat3f& m : d) EXPECT_EQ(m, Mat3f{});
    } else {
      if (k.code && *k.code == "a") {
        EXPECT_EQ(d[0][0][0], 1.0f);  // frame AB: d(1,1)/da = 1
      }
      EXPECT_NE(d[2][2][2], 0.0f);
    }
  }
  // A successful call does not clear an earlier error.
  brtl::set_error(err_crys, err_crys_mess, "earlier");
  std::array<Mat3f, 6> d;
  Get_Deriv_Orth_Cell(c, d);
  EXPECT_TRUE(err_crys);
}
