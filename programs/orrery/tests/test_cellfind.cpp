// The cell finder on tilt series of known cells, and its stages on small
// hand-made spot lists.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "brtl_numeric.h"
#include "cellfind.h"
#include "orrery_test_support.h"
#include "resources/dialogs.h"
#include "brtl_format.h"

namespace {

using namespace orrery;
using orrery_test::OrreryTest;

// Adds nothing to the shared fixture, which gives each test a fresh State and its own copies of
// the inputs.
class CellFinder : public OrreryTest {};

// Reads a, b, c and the three angles from the test's folder, so determine must have copied the
// file there first. Numbers that cannot be read stay zero; the length tolerance, one percent of
// the expected value, is then zero as well and the comparison fails instead of passing unnoticed.
std::array<float, 6> niggli_of(const std::string& name) {
  std::ifstream in(name + ".niggli");
  std::array<float, 6> c{};
  for (float& x : c) in >> x;
  return c;
}

// The five series run in one program: the first determine starts the loop from the reset state,
// the later ones go on from what the series before them left.
TEST_F(CellFinder, RecoversTheNiggliCellOfEveryTiltSeries) {
  for (const char* name : {"cubic_f", "ortho_c", "mono_p", "tric_p", "ortho_p"}) {
    SCOPED_TRACE(name);
    const std::string screen = determine(name);
    ASSERT_TRUE(S().ed_mode);
    ASSERT_FALSE(Distinct_Table().empty()) << screen;
    const DistinctCell& best = Distinct_Table().front();
    const std::array<float, 6> want = niggli_of(name);
    // Lengths may differ by one percent, angles by half a degree whatever their size: an edge of
    // 10 may lie between 9.9 and 10.1.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(best.niggli[i], want[i], 0.01f * want[i]) << screen;
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(best.niggli[i], want[i], 0.5f) << screen;
    // The current cell is the best cell.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(S().cells[0].Cell[i], best.cell[i], 1e-4f);
    // Every selected spot is indexed within 0.1 of integers, and its
    // integer indices are kept.
    int selected = 0;
    for (int j = 0; j < S().spots.spot_count; ++j) {
      const SpotRow& r = S().spots.spot_xyz[j];
      // The matrix p turns the Cartesian components of a spot into fractional indices. A component
      // of 2.04 is stored as 2 and passes; 2.3 is also stored as 2, but fails if the spot is
      // selected.
      const Vec3f h = brtl::matmul(best.p, Vec3f{r[0], r[1], r[2]});
      for (int c = 0; c < 3; ++c) {
        if (S().spots.spot_selected[j]) EXPECT_NEAR(h[c], std::round(h[c]), 0.1f) << "spot " << j + 1;
        EXPECT_EQ(S().spots.spot_hkl[j][c], brtl::nint(h[c]));
      }
      selected += S().spots.spot_selected[j] ? 1 : 0;
    }
    // Without enough selected spots the check against integers above would pass with next to
    // nothing tested.
    EXPECT_GT(selected, 20);
    // Every plane with both basis spots gets their indices and a co-prime
    // zone axis perpendicular to both.
    for (int k = 0; k < S().ed_plane_count; ++k) {
      const ED_PLANE& p = S().ed_planes[k];
      // Spot positions count from 1 and 0 means none, so these assertions must stop the test
      // before the position less one is used as an index.
      ASSERT_GT(p.spot_u1, 0);
      ASSERT_GT(p.spot_u2, 0);
      EXPECT_EQ(p.h1, S().spots.spot_hkl[p.spot_u1 - 1]);
      EXPECT_EQ(p.h2, S().spots.spot_hkl[p.spot_u2 - 1]);
      const Vec3i z = S().ed_plane_zone[k];
      // The products are whole numbers, so zero is exact. For h1 = (1,0,0) and h2 = (0,1,0) a zone
      // axis (0,0,1) gives 0 twice. The null vector would pass both lines too, which is why it is
      // ruled out separately.
      EXPECT_EQ(z[0] * p.h1[0] + z[1] * p.h1[1] + z[2] * p.h1[2], 0);
      EXPECT_EQ(z[0] * p.h2[0] + z[1] * p.h2[1] + z[2] * p.h2[2], 0);
      EXPECT_NE(z, (Vec3i{0, 0, 0}));
    }
  }
}

TEST_F(CellFinder, CentredAndTriclinicCellsAreNamed) {
  struct Case {
    const char* name;
    const char* type;
    std::array<float, 6> cell;
  };
  // The cells are the conventional ones, not the reduced ones. An F-centred cube of edge 5.64 has
  // a Niggli cell with edges of 5.64 / sqrt(2), about 3.99, and angles of 60 degrees, so the cubic
  // case fails if the reduced cell is handed on unchanged.
  const Case cases[] = {
      {"cubic_f", "Cubic, F-centred cell", {5.64f, 5.64f, 5.64f, 90, 90, 90}},
      {"tric_p", "Triclinic cell (Niggli Cell)", {5.3f, 6.2f, 7.4f, 81, 83, 74}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string screen = determine(c.name);
    ASSERT_FALSE(Distinct_Table().empty()) << screen;
    const DistinctCell& best = Distinct_Table().front();
    EXPECT_NE(best.type.find(c.type), std::string::npos) << best.type;
    // The leading blanks and the line end tie the match to the closing summary; the name also
    // appears in the list of cells above it.
    EXPECT_NE(screen.find("        Best Cell: " + best.type + "\n"), std::string::npos) << screen;
    std::array<float, 6> got = best.cell;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.cell[i], 0.01f * c.cell[i]);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(got[i], c.cell[i], 0.5f);
  }
}

// The report keeps its order and its fixed columns.
TEST_F(CellFinder, ReportLinesInOrderAndColumns) {
  // determine returns only what the determination printed; the output of opening the file was
  // captured apart and dropped.
  const std::string screen = determine("ortho_c");
  std::istringstream in(screen);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Each entry holds the pattern of a whole line and whether that line may repeat; a repeating
  // line must still occur at least once. Counts in the patterns fix the column widths: six places
  // of blank or digit accept "   123" but not "123".
  const std::vector<std::pair<std::regex, bool>> layout = {
      {std::regex(R"( => Number of spot \+ inter-spot vectors: [ \d]{6})"), false},
      {std::regex(R"( => There are [ \d]{6} non-parallel vectors)"), false},
      {std::regex(R"([ \d]{8}[ \d.]{10}: \[[ \d.-]{10}[ \d.-]{10}[ \d.-]{10}\]   d-spacing:[ \d.]{10})"), true},
      {std::regex(R"( => A total of [ \d]{4} different cells has been found)"), false},
      {std::regex(R"(Niggli Cell: ([ \d.]{10}){6})"), true},
      {std::regex(R"( => Printing the list of distinct cells)"), false},
      {std::regex(R"( -> Cell #[ \d]{4}: ([ \d.]{8}){6}  RFactor: [ \d.]{8}  Cell-Type: \S.*\S)"), true},
      {std::regex(R"( Cartesian components: \[([ \d.-]{8}){3}  \], d-spacing:[ \d.]{8}   hkl:([ \d-]{4}){3}    ([ \d.-]{6}){3})"), true},
      {std::regex(R"()"), false},
      {std::regex(R"( Best UB-matrix: ([ \d.-]{12}){3})"), false},
      {std::regex(R"(               : ([ \d.-]{12}){3})"), false},
      {std::regex(R"(               : ([ \d.-]{12}){3})"), false},
      {std::regex(R"()"), false},
      {std::regex(R"(        Best Cell: \S.*\S)"), false},
      {std::regex(R"(            a,b,c: ([ \d.]{10}){3})"), false},
      {std::regex(R"( alpha,beta,gamma: ([ \d.]{10}){3})"), false},
  };
  std::size_t at = 0;
  // Walks patterns and lines together. A repeating pattern takes lines for as long as they match,
  // then the next pattern must fit the line where it stopped. Reading past the last line is
  // prevented by the first assertion.
  for (const auto& [re, repeated] : layout) {
    ASSERT_LT(at, lines.size()) << screen;
    ASSERT_TRUE(std::regex_match(lines[at], re)) << "line " << at + 1 << ": " << lines[at] << "\n" << screen;
    ++at;
    while (repeated && at < lines.size() && std::regex_match(lines[at], re)) ++at;
  }
  // Lines left over after the last pattern are an error too.
  EXPECT_EQ(at, lines.size()) << screen;
  // One report line per spot, selected or not.
  int spot_lines = 0;
  // Searching backwards from position 0 can only match at the start of the line, which makes this
  // a prefix test.
  for (const std::string& l : lines) spot_lines += l.rfind(" Cartesian components: [", 0) == 0 ? 1 : 0;
  EXPECT_EQ(spot_lines, S().spots.spot_count);
}

// Small spot lists for the first stage.
SpotList spots_of(const std::vector<Vec3f>& v, const std::vector<bool>& sel = {}) {
  SpotList s;
  s.allocate(static_cast<int>(v.size()));
  // allocate leaves the count alone, so it is set here; otherwise the list would look empty.
  s.spot_count = static_cast<int>(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    s.spot_xyz[i] = {v[i][0], v[i][1], v[i][2], 0.0f, 0.0f};
    // An empty sel selects every spot; otherwise sel needs an entry for each vector.
    s.spot_selected[i] = sel.empty() || sel[i] ? 1 : 0;
  }
  return s;
}

TEST(CellFinderStages, VectorFamilies) {
  // Only one capture can be open at a time, so this one is closed before the second begins. It
  // takes the output of the first two calls.
  testing::internal::CaptureStdout();
  // No selected spot: nothing at all.
  EXPECT_TRUE(Vector_Families(spots_of({{0.1f, 0, 0}}, {false}), 1.0f, 3.0f).empty());
  // A spot and its Friedel mate: one family of two along +x, plus their
  // difference (twice as long) claimed by it and lost.
  auto f = Vector_Families(spots_of({{0.1f, 0, 0}, {-0.1f, 0, 0}}), 1.0f, 3.0f);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].multiplicity, 2);
  EXPECT_NEAR(f[0].v[0], 0.1f, 1e-6f);
  EXPECT_NEAR(f[0].length, 0.1f, 1e-6f);
  // Two spots at one place give a zero difference, which is dropped; the
  // vectors beyond 1/d_min are dropped too.
  const std::string screen = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  // With d_min = 2 the limit is 1/2 = 0.5. The spot at 0.9 and its two differences of 0.8 are too
  // long and the difference of the equal spots is zero, which leaves the two vectors of 0.1: a
  // count of 2 and one family of multiplicity 2.
  f = Vector_Families(spots_of({{0.1f, 0, 0}, {0.1f, 0, 0}, {0.9f, 0, 0}}), 2.0f, 3.0f);
  const std::string s2 = testing::internal::GetCapturedStdout();
  EXPECT_NE(s2.find(" => Number of spot + inter-spot vectors:      2\n"), std::string::npos) << s2;
  EXPECT_NE(s2.find(" => There are      1 non-parallel vectors\n"), std::string::npos) << s2;
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].multiplicity, 2);
  EXPECT_NE(screen.find(" => There are      1 non-parallel vectors\n"), std::string::npos) << screen;
}

TEST(CellFinderStages, FewerThanThreeFamiliesFindNoCell) {
  testing::internal::CaptureStdout();
  // Two directions span only a plane, and a cell needs three that do not lie in one.
  std::vector<FamilyVector> fam(2);
  fam[0] = {{0.2f, 0, 0}, 0.2f, 4};
  fam[1] = {{0, 0.2f, 0}, 0.2f, 3};
  EXPECT_TRUE(Candidate_Cells(fam, 3.0f, 0.2f).empty());
  const std::string screen = testing::internal::GetCapturedStdout();
  // Comparing the whole output also shows that no cell line was printed.
  EXPECT_EQ(screen, " => A total of    0 different cells has been found\n");
}

TEST_F(CellFinder, NothingFoundLeavesTheStateAlone) {
  // All spots outside the length window.
  S().d_min = 50.0f;
  // The limit is 1/50 = 0.02, while the spots lie at 0.1 and their difference at about 0.14, so no
  // vector remains.
  S().spots = spots_of({{0.1f, 0, 0}, {0, 0.1f, 0}});
  // Indices of 7 stand out from the zeros that allocate gives, so any rewriting of the list would
  // show.
  S().spots.spot_hkl.assign(2, Vec3i{7, 7, 7});
  S().cells[0].Cell = {1, 2, 3};
  testing::internal::CaptureStdout();
  // Starts as true so that the false checked below must come from the call.
  bool found = true;
  Determine_Unit_Cell(found);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(found);
  // The report ends after the count of cells: with none found, neither the spot list nor a best
  // cell follows.
  EXPECT_EQ(screen,
            " => Number of spot + inter-spot vectors:      0\n"
            " => There are      0 non-parallel vectors\n"
            " => A total of    0 different cells has been found\n");
  EXPECT_EQ(S().spots.spot_hkl[0], (Vec3i{7, 7, 7}));
  EXPECT_FLOAT_EQ(S().cells[0].Cell[2], 3.0f);
}

}  // namespace

namespace {

using namespace orrery;

// Drives dialog 112 through posted messages. A change only takes effect in the next run of the
// loop, so each test sets fields, posts the change, runs, and then looks.
class PlaneDialog : public orrery_test::OrreryTest {
 protected:
  // Opens a series and shows the dialog without determining a cell. Both commands wait in the
  // queue for the one run, which handles them in order before the Exit it adds.
  void open_series(const std::string& name) {
    for (const char* ext : {".qbf", ".ed"})
      std::filesystem::copy_file(orrery_test::data("cellfind/" + name + ext), name + ext,
                                 std::filesystem::copy_options::overwrite_existing);
    testing::internal::CaptureStdout();
    open(name + ".qbf");
    command(CmdEdAngles);
    run();
    testing::internal::GetCapturedStdout();
  }
  // The user changes a field of dialog 112 (the kit then reports it).
  static void change(int field) { field_changed(DlgEdAngles, field); }
  static void set_box(int field, int on) {
    kit::WDialogSelect(DlgEdAngles);
    kit::WDialogPutCheckBox(field, on);
    change(field);
  }
  // Lists the checked rows in ascending order, counted from 1 like the planes in the dialog. It
  // leaves the dialog selected, which callers rely on when they read fields next.
  static std::vector<int> checked_rows() {
    kit::WDialogSelect(DlgEdAngles);
    std::vector<int> r;
    for (int row = 1; row <= ed_grid_rows; ++row) {
      int on = 0;
      kit::WGridGetCellCheckBox(1043, 3, row, on);
      if (on) r.push_back(row);
    }
    return r;
  }
  // Opens a capture of its own, so it must not be called while another one is open.
  void quiet_run() {
    testing::internal::CaptureStdout();
    run();
    testing::internal::GetCapturedStdout();
  }
};

TEST_F(PlaneDialog, CheckAllAndUncheckAllExceptOnePlane) {
  open_series("ortho_c");
  ASSERT_TRUE(kit::WDialogShown(DlgEdAngles));
  EXPECT_EQ(kit::WInfoGridRows(1043), 40);
  EXPECT_EQ(checked_rows(), (std::vector<int>{1, 2, 3, 4}));
  struct Step {
    int field, on, plane;  // plane: the value of 1049 before the change
    std::vector<int> rows;
    bool all, except;      // the two boxes afterwards
  };
  // The steps build on each other: the second must bring back the planes the first one switched
  // off. A plane of 0 leaves field 1049 as it was. The series has four planes, so 7 is a grid row
  // without a plane and 41 lies beyond the 40 rows.
  const Step steps[] = {
      {1048, 1, 2, {2}, false, true},
      {1047, 1, 0, {1, 2, 3, 4}, true, false},
      {1048, 1, 3, {3}, false, true},
      // Beyond the planes or the grid: no plane stays checked, nothing else.
      {1048, 1, 7, {}, false, true},
      {1048, 1, 41, {}, false, true},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.plane);
    if (st.plane) {
      kit::WDialogSelect(DlgEdAngles);
      kit::WDialogPutInteger(1049, st.plane);
    }
    set_box(st.field, st.on);
    quiet_run();
    EXPECT_EQ(checked_rows(), st.rows);
    int all = -1, except = -1;
    kit::WDialogGetCheckBox(1047, all);
    kit::WDialogGetCheckBox(1048, except);
    EXPECT_EQ(all, st.all ? 1 : 0);
    EXPECT_EQ(except, st.except ? 1 : 0);
    // Plane k of the state belongs to row k + 1, so the active flags must follow the check marks;
    // with no row checked, all four are off.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(S().ed_planes[k].active, std::find(st.rows.begin(), st.rows.end(), k + 1) != st.rows.end());
  }
}

TEST_F(PlaneDialog, AngleChangeMovesThePlaneAndCalculateCellFillsTheGrid) {
  open_series("ortho_c");
  // A new reference angle for plane 2 turns its spots.
  const Vec3f before = {S().spots.spot_xyz[S().ed_planes[1].spot_u2 - 1][0],
                        S().spots.spot_xyz[S().ed_planes[1].spot_u2 - 1][1],
                        S().spots.spot_xyz[S().ed_planes[1].spot_u2 - 1][2]};
  kit::WDialogSelect(DlgEdAngles);
  kit::WGridPutCellReal(1043, 4, 2, 0.0f);
  change(1043);
  quiet_run();
  EXPECT_FLOAT_EQ(S().ed_planes[1].ref_angle, 0.0f);
  // The second basis spot is watched because the plane turns about its first vector, which leaves
  // the first spot in place. The earlier position was copied by value, since this run moves the
  // spots.
  const SpotRow& after = S().spots.spot_xyz[S().ed_planes[1].spot_u2 - 1];
  EXPECT_GT(std::fabs(after[2] - before[2]) + std::fabs(after[1] - before[1]), 0.01f);
  // Put back: the true tilt series, then the cell.
  kit::WDialogSelect(DlgEdAngles);
  // The cell is computed from the spot positions, so the tilt must be right again before the
  // button is pressed.
  kit::WGridPutCellReal(1043, 4, 2, -90.0f);
  change(1043);
  quiet_run();
  ASSERT_TRUE(kit::test::press_button(DlgEdAngles, 1066));
  quiet_run();
  kit::WDialogSelect(DlgEdAngles);
  for (int row = 1; row <= 4; ++row) {
    const ED_PLANE& p = S().ed_planes[row - 1];
    std::string indices, zone;
    kit::WGridGetCellString(1043, 5, row, indices);
    kit::WGridGetCellString(1043, 6, row, zone);
    // Four places per index, right-aligned: (1, 0, -2) becomes "   1   0  -2".
    auto i4 = [](const Vec3i& v) {
      return brtl::fmt::edit_i(v[0], 4) + brtl::fmt::edit_i(v[1], 4) + brtl::fmt::edit_i(v[2], 4);
    };
    EXPECT_EQ(indices, "(" + i4(p.h1) + ")  (" + i4(p.h2) + ")");
    EXPECT_EQ(zone, "[" + i4(S().ed_plane_zone[row - 1]) + "]");
  }
  std::string empty;
  // Row 5 is the first one without a plane and must stay blank.
  kit::WGridGetCellString(1043, 5, 5, empty);
  EXPECT_EQ(empty, "");
}

TEST_F(PlaneDialog, OnePlaneFindsNoCellAndSaysSo) {
  open_series("ortho_c");
  kit::WDialogSelect(DlgEdAngles);
  // The plane number goes in before the box is set, because the program reads it when it handles
  // that change.
  kit::WDialogPutInteger(1049, 1);
  set_box(1048, 1);
  quiet_run();
  // The answer has to wait in the queue beforehand, as the message box opens inside the run. The
  // vectors of a single plane cannot span a cell.
  kit::test::queue_answer(kit::test::Answer::OK);
  ASSERT_TRUE(kit::test::press_button(DlgEdAngles, 1066));
  quiet_run();
  const auto b = boxes();
  // Stops the test before b[0] is read from an empty list, and shows that the earlier steps raised
  // no box.
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("Problem! The unit cell has not been determined!"), std::string::npos) << b[0];
  std::string indices;
  kit::WDialogSelect(DlgEdAngles);
  kit::WGridGetCellString(1043, 5, 1, indices);
  EXPECT_EQ(indices, "");
}

}  // namespace
