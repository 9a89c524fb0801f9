// Twin laws: reading from lines and from a unit, the failures, the 49th
// domain, and the report with its final matrices.
#include "brtl_format.h"
#include "geom_test_util.h"

using namespace geom_test;

namespace {

// The lines as a file list holds them: 256 characters, blank-padded.
TWIN_LAW_TYPE read_lines(const std::vector<std::string>& lines, bool& ok) {
  init_err_geom();
  BRTL_IO_Formats::FILE_LIST_TYPE list;
  list.nlines = static_cast<int>(lines.size());
  for (const std::string& l : lines) list.line.push_back(l + std::string(256 - l.size(), ' '));
  TWIN_LAW_TYPE t;
  Read_Twin_Law(t, ok, std::nullopt, &list);
  return t;
}

}  // namespace

TEST(TwinLaws, ReadingItems) {
  bool ok = false;
  TWIN_LAW_TYPE t = read_lines({"! a comment", "TWIN_nam  Merohedral twin", "TWIN_typ 4", "TWIN_rot 0 0 1 180",
                                "# another", "TWIN_rot 1 1 0 90", "TWIN_end", "TWIN_rot 1 0 0 90"},
                               ok);
  ASSERT_TRUE(ok) << Geometry_Error_Message.tstr();
  EXPECT_EQ(t.N_Domains, 3);
  EXPECT_EQ(t.Twin_Type, 4);
  EXPECT_EQ(t.Twin_Name.tstr(), "  Merohedral twin");
  EXPECT_EQ(t.Twin_Mat[0], (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_NEAR(t.Twin_Mat[1][0][0], -1.0f, 1e-6f);
  EXPECT_NEAR(t.Twin_Mat[1][2][2], 1.0f, 1e-6f);
  EXPECT_EQ(t.Twin_Ang[2], 90.0f);
  EXPECT_EQ(t.Twin_Matinv[2], brtl::transpose(t.Twin_Mat[2]));
  // no type: one matrix is fine (type 0), two are not
  t = read_lines({"TWIN_mat 1 0 0 0 1 0 0 0 1"}, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.Twin_Type, 0);
  EXPECT_EQ(t.Twin_Name.tstr(), " No-name");
  t = read_lines({"TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_mat 0 1 0 1 0 0 0 0 -1"}, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Geometry_Error);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Error: The type of twin is unknown! TWIN_typ not given!");
  EXPECT_EQ(t.N_Domains, 2);
  // illegal type, bad values, lower-case keywords, singular matrices
  t = read_lines({"TWIN_typ 5"}, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Illegal TWIN_typ: It should be 1, 2, 3 or 4!");
  t = read_lines({"TWIN_typ 1", "TWIN_mat 1 0 0 0 x 0 0 0 1"}, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Error reading the TWIN law file, item: TWIN_mat");
  t = read_lines({"TWIN_typ 1", "twin_mat 1 0 0 0 1 0 0 0 1", "TWIN_mat 1 1 0 1 1 0 0 0 1"}, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.N_Domains, 1);
  EXPECT_EQ(t.Twin_Matinv[0], Mat3f{});
  // a line longer than 132 characters is cut: the ninth number is lost
  std::string longl = "TWIN_mat 1 0 0 0 1 0 0 0";
  longl += std::string(132 - longl.size(), ' ') + " 1";
  t = read_lines({"TWIN_typ 1", longl}, ok);
  EXPECT_FALSE(ok);
  // nothing to read
  init_err_geom();
  TWIN_LAW_TYPE e;
  Read_Twin_Law(e, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(e.N_Domains, 0);
}

TEST(TwinLaws, DomainsFromThreeAngles) {
  bool ok = false;
  TWIN_LAW_TYPE t = read_lines({"TWIN_typ 4", "TWIN_uma 0 0 90", "TWIN_uma 30 40 50", "TWIN_rot 0 0 1 90"}, ok);
  ASSERT_TRUE(ok) << Geometry_Error_Message.tstr();
  EXPECT_EQ(t.N_Domains, 4);
  // the same quarter turn about c given by its angles and by axis and angle
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(t.Twin_Mat[1][i][j], t.Twin_Mat[3][i][j], 1e-6f) << i << j;
  EXPECT_NEAR(t.Twin_Ang[1], 90.0f, 1e-4f);
  EXPECT_NEAR(t.Twin_Axis[1][0], 0.0f, 1e-6f);
  EXPECT_NEAR(t.Twin_Axis[1][1], 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(t.Twin_Axis[1][2]), 2.0f, 1e-5f);
  // a general rotation: the inverse is the transpose, the angle that of the
  // trace, the axis the vector the matrix leaves in place
  const Mat3f& m = t.Twin_Mat[2];
  EXPECT_EQ(t.Twin_Matinv[2], brtl::transpose(m));
  const Mat3f mm = brtl::matmul(t.Twin_Matinv[2], m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(mm[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
  const float tr = m[0][0] + m[1][1] + m[2][2];
  EXPECT_NEAR(t.Twin_Ang[2], std::acos((tr - 1) / 2) * 180 / M_PI, 1e-3);
  const Vec3f ax = t.Twin_Axis[2];
  const Vec3f max = brtl::matmul(m, ax);
  EXPECT_LT(dist(ax, max), 1e-4f * len(ax));
  EXPECT_GT(len(ax), 0.1f);
  // bad and missing values stop the reading at the item
  t = read_lines({"TWIN_typ 4", "TWIN_uma 10 x 30"}, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Geometry_Error);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Error reading the TWIN law file, item: TWIN_uma");
  t = read_lines({"TWIN_typ 4", "TWIN_uma 10 20"}, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Error reading the TWIN law file, item: TWIN_uma");
  // only the nlines lines of a list count
  init_err_geom();
  BRTL_IO_Formats::FILE_LIST_TYPE list;
  list.line = {"TWIN_typ 4", "TWIN_uma 0 0 90", "TWIN_uma 0 90 0"};
  list.nlines = 2;
  TWIN_LAW_TYPE u;
  Read_Twin_Law(u, ok, std::nullopt, &list);
  EXPECT_TRUE(ok);
  EXPECT_EQ(u.N_Domains, 2);
}

TEST(TwinLaws, FortyNinthDomainIsRefused) {
  std::vector<std::string> lines{"TWIN_typ 1"};
  for (int i = 0; i < 49; ++i) lines.push_back("TWIN_mat 1 0 0 0 1 0 0 0 1");
  bool ok = true;
  TWIN_LAW_TYPE t = read_lines(lines, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(t.N_Domains, 48);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Too many domains in the TWIN law: at most 48!");
  lines.pop_back();
  t = read_lines(lines, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.N_Domains, 48);
}

TEST(TwinLaws, ReadFromAUnit) {
  {
    std::ofstream f("twin.txt");
    f << "TWIN_nam test\nTWIN_typ 2\nTWIN_mat 2 0 0 0 1 0 0 0 1\nTWIN_mat 0 2 0 1 0 0 0 0 1\n";
  }
  brtl::units::OpenSpec spec;
  ASSERT_EQ(brtl::units::open(33, "twin.txt", spec), 0);
  init_err_geom();
  TWIN_LAW_TYPE t;
  bool ok = false;
  Read_Twin_Law(t, ok, 33);
  brtl::units::close(33);
  ASSERT_TRUE(ok);
  EXPECT_EQ(t.N_Domains, 2);
  EXPECT_EQ(t.Twin_Type, 2);
  // the report: type 2 makes the first domain the identity
  const auto lines = capture([&](int u) { Write_Twin_Law(t, u); });
  EXPECT_EQ(lines[1], "    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS");
  EXPECT_EQ(lines[4], " => Name of the twin-law:  test");
  EXPECT_EQ(lines[5], " => Type of the twin-law:  TWIN_typ=2 ");
  EXPECT_EQ(lines[11], " => Number of matrices describing the twin-law:   2");
  EXPECT_EQ(lines[12], " => Input matrix for domain Number:   1");
  EXPECT_EQ(lines[13], std::string(19, ' ') + "   2.00000   0.00000   0.00000");
  EXPECT_EQ(lines[20], " => Final direct and inverse matrices acting on (hkl): ");
  EXPECT_EQ(lines[22].substr(0, 44), std::string(9, ' ') + "   1.00000   0.00000   0.00000" + std::string(5, ' '));
  EXPECT_EQ(lines[22].size(), 9u + 30 + 5 + 30);
  EXPECT_EQ(t.Twin_Mat[0], (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(t.Twin_Mat[1], (Mat3f{{{0, 2, 0}, {0.5f, 0, 0}, {0, 0, 1}}}));
}

TEST(TwinLaws, ReportsOfTypesOneThreeAndFour) {
  bool ok = false;
  TWIN_LAW_TYPE t = read_lines({"TWIN_typ 3", "TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_mat 0 1 0 -1 0 0 0 0 1"}, ok);
  ASSERT_TRUE(ok);
  TWIN_LAW_TYPE keep = t;
  // without a cell: message and no final matrices
  init_err_geom();
  auto lines = capture([&](int u) { Write_Twin_Law(t, u); });
  EXPECT_TRUE(Geometry_Error);
  EXPECT_EQ(Geometry_Error_Message.tstr(), " => Error: fow TWIN_typ=3, cell must be given!");
  EXPECT_EQ(t.Twin_Mat[1], keep.Twin_Mat[1]);
  // with a tetragonal cell: a 90 degree turn about c maps (h,k,l) to
  // integer indices again
  const CRYSTAL_CELL_TYPE cell = make_cell(4, 4, 7);
  init_err_geom();
  lines = capture([&](int u) { Write_Twin_Law(t, u, &cell); });
  EXPECT_FALSE(Geometry_Error);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(t.Twin_Mat[0][i][j], i == j ? 1.0f : 0.0f, 1e-5f);
  const Mat3f& p = t.Twin_Mat[1];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[i][j], std::round(p[i][j]), 1e-5f);
  EXPECT_NEAR(std::fabs(p[0][1]), 1.0f, 1e-5f);
  // type 4: axes and angles, no final matrices, record unchanged
  t = read_lines({"TWIN_typ 4", "TWIN_rot 0 0 1 90"}, ok);
  keep = t;
  lines = capture([&](int u) { Write_Twin_Law(t, u); });
  EXPECT_EQ(lines[14], std::string(10, ' '));
  EXPECT_EQ(lines[15], " => Number of matrices describing the twin-law:   2");
  EXPECT_EQ(lines[17], " => Input axis and angle for domain Number:   2");
  EXPECT_EQ(lines[18], "            [uvw]=[   0.00000   0.00000   1.00000]   ang=  90.00000");
  EXPECT_EQ(lines.size(), 23u);
  EXPECT_EQ(t.Twin_Mat[1], keep.Twin_Mat[1]);
  // type 1: the matrices stay, their inverses afresh
  t = read_lines({"TWIN_typ 1", "TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_mat 0.5 0 0 0 1 0 0 0 1"}, ok);
  lines = capture([&](int u) { Write_Twin_Law(t, u); });
  EXPECT_EQ(lines[5], " => Type of the twin-law:  TWIN_typ=1 ");
  EXPECT_NEAR(t.Twin_Matinv[1][0][0], 2.0f, 1e-6f);
}
