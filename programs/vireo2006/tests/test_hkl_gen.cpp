// The hkl-generation tool: reflection marks against cctbx's build_set
// (tests/data/hkl.oracle), the refusals of the window and cell, the heights
// from profile 1, and dialogs 156 and 157 driven as the user does.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "hkl_quickview/hkl_gen.h"
#include "hkl_quickview/hkl_positions.h"
#include "draw.h"
#include "kit_dialog.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

// The lists hkl and position run in parallel: entry i of one belongs to entry i of the other,
// because read_oracle appends to both for each reflection line.
struct OracleCase {
  std::string name, group, xspace;
  std::array<float, 6> cell{};
  float xmin = 0, xmax = 0, c1 = 0, c2 = 0;
  std::vector<std::array<int, 3>> hkl;
  std::vector<double> position;
};

// A "case " line opens a new case and later lines add reflections to the last one opened; lines
// before the first header are dropped. A blank line after a header would add 0 0 0 at position 0,
// so the data must hold none. A file that can't be opened gives an empty vector.
std::vector<OracleCase> read_oracle() {
  std::ifstream in(vireo_test::data("hkl.oracle"));
  std::vector<OracleCase> cases;
  for (std::string line; std::getline(in, line);) {
    std::istringstream is(line);
    if (line.rfind("case ", 0) == 0) {
      OracleCase c;
      std::string word;
      int n = 0;
      is >> word >> c.name >> c.group;
      // Extraction with >> stops at blanks, so the file writes the symbol with underscores: P_1 is
      // read as one word and becomes "P 1", the spelling that representative() and the tests
      // compare with.
      std::replace(c.group.begin(), c.group.end(), '_', ' ');
      for (float& v : c.cell) is >> v;
      is >> c.xspace >> c.xmin >> c.xmax >> c.c1 >> c.c2 >> n;
      cases.push_back(c);
    } else if (!cases.empty()) {
      std::array<int, 3> h{};
      double x = 0;
      is >> h[0] >> h[1] >> h[2] >> x;
      cases.back().hkl.push_back(h);
      cases.back().position.push_back(x);
    }
  }
  return cases;
}

// One representative of the equivalents of h k l: the sorted absolute
// values for the cubic group, h k l or -h -k -l for P 1.
std::array<int, 3> representative(const std::string& group, std::array<int, 3> h) {
  // In P 1 a reflection is equivalent just to its opposite. Arrays compare element by element, so
  // max picks the same one of the pair from either side: -1 2 0 and 1 -2 0 both give 1 -2 0.
  if (group == "P 1") {
    std::array<int, 3> m{-h[0], -h[1], -h[2]};
    return std::max(h, m);
  }
  for (int& v : h) v = std::abs(v);
  // Sorting after the signs are dropped makes all permutations equal: 2 0 -2 and 0 2 2 both give 0
  // 2 2. This holds for cubic groups in which every permutation and sign change is an equivalent,
  // so a case of lower symmetry needs its own branch.
  std::sort(h.begin(), h.end());
  return h;
}

// The indices are read back from the label text, so the comparison with the oracle also covers how
// the label is written.
std::array<int, 3> parse_label(const HKLGEN_REFL_TYPE& e) {
  std::istringstream is(std::string(e.label.trimmed()));
  std::array<int, 3> h{};
  is >> h[0] >> h[1] >> h[2];
  return h;
}

// The profile x and y are left empty, which is why the marks made from this request have height 0.
HklGenRequest request_of(const OracleCase& c) {
  HklGenRequest r;
  r.xspace = c.xspace;
  r.xmin = c.xmin, r.xmax = c.xmax;
  r.conv1 = c.c1, r.conv2 = c.c2;
  r.cell = c.cell;
  r.space_group = c.group;
  return r;
}

TEST(HklPositions, MatchCctbxInEveryXSpace) {
  const auto cases = read_oracle();
  // Without this count a missing or shortened oracle file would let the loop pass with little or
  // nothing compared.
  ASSERT_EQ(cases.size(), 6u);
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HKLGEN_REFL_TYPE> out;
    std::string system, message;
    ASSERT_TRUE(HKLGen_Generate(request_of(c), out, system, message)) << message;
    EXPECT_EQ(system, c.group == "P 1" ? "Triclinic" : "Cubic");
    // This must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(out.size(), c.hkl.size());
    // Same positions in the same order; at one position the same sets of
    // equivalents (which member is listed is each program's choice).
    std::map<long, std::multiset<std::array<int, 3>>> ours, theirs;
    for (std::size_t i = 0; i < out.size(); ++i) {
      // The tolerance is relative with a floor: 0.001 at position 50, but 2e-5 for any position up
      // to 1.
      const double tol = 2e-5 * std::max(1.0, std::abs(c.position[i]));
      EXPECT_NEAR(out[i].position, c.position[i], tol) << i;
      EXPECT_EQ(out[i].height, 0.0f);  // no profile
      // Both maps take their key from the oracle's position. If each used its own, a tiny
      // difference across a rounding edge would put matching reflections under different keys.
      const long key = std::lround(c.position[i] * 1000.0);
      ours[key].insert(representative(c.group, parse_label(out[i])));
      theirs[key].insert(representative(c.group, c.hkl[i]));
    }
    EXPECT_EQ(ours, theirs);
  }
}

TEST(HklPositions, OrderFollowsTheXSpace) {
  const auto cases = read_oracle();
  for (const OracleCase& c : cases) {
    std::vector<HKLGEN_REFL_TYPE> out;
    std::string system, message;
    ASSERT_TRUE(HKLGen_Generate(request_of(c), out, system, message));
    // d-spacing and time of flight get smaller as the indices grow, while 2theta and s get larger.
    // Equal neighbours are allowed in both directions, since different reflections can share a
    // position, as 333 and 511 do in a cubic cell (both sum to 27).
    const bool falling = c.xspace == "d-space" || c.xspace == "TOF";
    for (std::size_t i = 1; i < out.size(); ++i)
      EXPECT_TRUE(falling ? out[i].position <= out[i - 1].position : out[i].position >= out[i - 1].position)
          << c.name << " " << i;
  }
}

// Each row is refused for one reason, and the message must match exactly. In the last row the
// angles 10, 10 and 170 can't meet in a corner, as 10 + 10 is less than 170, although each is a
// possible angle by itself.
TEST(HklPositions, RefusalsOfTheWindowAndTheCell) {
  const std::array<float, 6> si{5.431f, 5.431f, 5.431f, 90, 90, 90};
  struct Row {
    const char* xspace;
    float xmin, xmax, c1, c2;
    std::array<float, 6> cell;
    const char* message;
  } rows[] = {
      {"counts", 1, 2, 1.5406f, 0, si, "xspace not permited"},
      {"d-space", 0.0f, 3.0f, 0, 0, si, "Bad window limits"},        // infinite upper limit
      {"d-space", 0.05f, 3.0f, 0, 0, si, "Bad window limits"},       // s beyond 5 per angstrom
      {"TOF", 0.0f, 20000.0f, 7000, 0, si, "Bad window limits"},     // dtt2 = 0, t = 0
      {"TOF", 0.0f, 20000.0f, 7000, -3, si, "Error liminf*limsup < 0.0001"},  // the other root at t = 0
      {"s-space", -2.0f, -1.0f, 0, 0, si, "Bad window limits"},      // both not above 0
      {"2theta", 0.0f, 50.0f, 1.5406f, 0, si, "Error liminf*limsup < 0.0001"},
      {"2theta", 20.0f, 50.0f, 0.0f, 0, si, "Bad window limits"},    // no wavelength
      {"2theta", 20.0f, 50.0f, 1.5406f, 0, {5.431f, 0.0f, 5.431f, 90, 90, 90}, "Wrong cell parameters"},
      {"2theta", 20.0f, 50.0f, 1.5406f, 0, {5, 5, 5, 10, 10, 170}, "Wrong cell parameters"},  // no such cell
  };
  for (const Row& r : rows) {
    HklGenRequest q;
    q.xspace = r.xspace;
    q.xmin = r.xmin, q.xmax = r.xmax, q.conv1 = r.c1, q.conv2 = r.c2;
    q.cell = r.cell;
    q.space_group = "P 1";
    // Three dummy entries make it visible if a refused call clears or refills the caller's list.
    std::vector<HKLGEN_REFL_TYPE> out(3);
    std::string system = "kept", message;
    EXPECT_FALSE(HKLGen_Generate(q, out, system, message)) << r.xspace << " " << r.xmin;
    EXPECT_EQ(message, r.message) << r.xspace << " " << r.xmin;
    EXPECT_EQ(out.size(), 3u);  // the old list stays
  }
  // A 2theta window from 0 reaches far enough from about 100.8 degrees on.
  HklGenRequest q;
  q.xspace = "2theta";
  // The refused 2theta row above has the same start, wavelength and cell but ends at 50, so the
  // upper limit is what lets a window from 0 through here.
  q.xmin = 0.0f, q.xmax = 101.0f, q.conv1 = 1.5406f;
  q.cell = si;
  q.space_group = "F d -3 m";
  std::vector<HKLGEN_REFL_TYPE> out;
  std::string system, message;
  EXPECT_TRUE(HKLGen_Generate(q, out, system, message)) << message;
  EXPECT_FALSE(out.empty());
  // A window without reflections: an empty list and success.
  q.xmin = 20.0f, q.xmax = 25.0f;
  // The list still holds the marks of the previous call, so an empty result shows that success
  // replaces the old content. The first reflection lies at 28.44, above this window.
  EXPECT_TRUE(HKLGen_Generate(q, out, system, message));
  EXPECT_TRUE(out.empty());
}

TEST(HklPositions, HeightsFromProfileOneAndLabels) {
  // Points at 30, 31, ..., 50 with y = x: 111 (28.44) lies before the first
  // point, 220 (47.30) inside, 311 (56.12) and 222 (58.86) beyond the last.
  std::vector<float> x, y;
  // With y equal to x a height names the profile point it was taken from, so the expected values
  // below show which index was picked.
  for (int i = 0; i <= 20; ++i) x.push_back(30.0f + static_cast<float>(i)), y.push_back(30.0f + static_cast<float>(i));
  HklGenRequest q;
  q.xspace = "2theta";
  q.xmin = 20.0f, q.xmax = 60.0f, q.conv1 = 1.5406f;
  q.cell = {5.431f, 5.431f, 5.431f, 90, 90, 90};
  q.space_group = "F d -3 m";
  q.x = x, q.y = y;
  std::vector<HKLGEN_REFL_TYPE> out;
  std::string system, message;
  ASSERT_TRUE(HKLGen_Generate(q, out, system, message));
  ASSERT_EQ(out.size(), 4u);
  // Marks outside the profile take the y of its nearest end, 30 or 50; nothing is extrapolated.
  EXPECT_EQ(out[0].height, 30.0f);
  EXPECT_EQ(out[1].height, 47.0f);  // x(j) <= 47.30 < x(j+1)
  EXPECT_EQ(out[2].height, 50.0f);
  EXPECT_EQ(out[3].height, 50.0f);
  EXPECT_EQ(HKLGen_Label(-1, 2, 0), " -1 2 0");
  EXPECT_EQ(HKLGen_Label(10, -11, 0), " 10 -11 0");
  // Triclinic: of 1 0 0 and -1 0 0 only one is listed.
  q.cell = {5, 6, 7, 90, 90, 90};
  q.space_group = "P 1";
  // With a = 5 and the wavelength kept from above, 1 0 0 falls at 2 asin(1.5406 / 10) = 17.7
  // degrees, inside this window.
  q.xmin = 10.0f, q.xmax = 20.0f;
  ASSERT_TRUE(HKLGen_Generate(q, out, system, message));
  int a_axis = 0;
  for (const auto& e : out) {
    const auto h = parse_label(e);
    // The absolute value accepts either member of the pair, so the sum is 2 if both are listed and
    // 0 if neither is.
    a_axis += std::abs(h[0]) == 1 && h[1] == 0 && h[2] == 0;
  }
  EXPECT_EQ(a_axis, 1);
}

// ------------------------------------------------------------ the dialogs

class HklGenDialogTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    // The tool's state is shared by the tests, so it is reset here. The refusal test relies on the
    // default symbol "P b m n" that this restores.
    hklgen() = HklGenState{};
    vireo_test::open_root_window();
  }
  // One 2theta profile 20..80 degrees, lambda 1.5406.
  static void profile_2theta() {
    Set_Plot_Mode_None();
    ProfileStore& s = store();
    s.num_profiles = 1;
    auto& p = s.pattern(1);
    p = DIFFRACTION_PATTERN_TYPE{};
    p.Scattering_Variable = "2theta";
    p.Wavelengths[0] = 1.5406f;
    // 601 points in steps of 0.1 run from 20 to 80; Npts and the limits below must be changed
    // together with this loop. The constant y gives every mark a height of 100, which the drawing
    // test expects.
    for (int j = 0; j <= 600; ++j) {
      p.X.push_back(20.0f + 0.1f * static_cast<float>(j));
      p.Y.push_back(100.0f);
    }
    p.Npts = 601;
    p.X_Min = 20, p.X_Max = 80, p.Y_Min = p.Y_Max = 100;
    Clear_Profile_Extra(s.info(1));
    s.info(1).file_name = "si.dat";
    s.present_xspace = "2theta";
    Plot_ReMake();
  }
  // Calls the handler directly, past the message queue, so it works whether or not field-change
  // messages are switched on. Both values name the control because the handler ignores a change
  // whose two values differ.
  static void field_changed(int control) {
    kit::WIN_MESSAGE m;
    m.win = dialog_hklgen;
    m.value1 = m.value2 = control;
    Ihand_DlgHKLGen(kit::FieldChanged, m);
  }
  static void press(int button) {
    kit::WIN_MESSAGE m;
    m.win = dialog_hklgen;
    m.value1 = button;
    Ihand_DlgHKLGen(kit::PushButton, m);
  }
  static std::string field(int id) { return kit::test::dialog_field(dialog_hklgen, id); }
  static int state(int id) {
    // WDialogGetFieldState takes no dialog and reads the selected one, so the selection must come
    // first. It stays on this dialog afterwards.
    kit::WDialogSelect(dialog_hklgen);
    return kit::WDialogGetFieldState(id);
  }
  static void open_with(const std::string& group) {
    // The answer must be queued before the command runs, because the group dialog takes it while
    // the command is being carried out.
    kit::test::queue_dialog(dialog_hklgen_group, {{1424, group}}, 1);
    Run_Command(40154);
  }
  // at() throws on an empty list, so a generation that made no marks fails the test instead of
  // reading past the end.
  static float first_mark() { return lists().HKLGen_Refl.at(0).position; }
  // Whether a field change posted now reaches the program.
  static bool field_changes_on() {
    int itype = 0;
    kit::WIN_MESSAGE m;
    // The queue is emptied first, so that a message left from earlier steps can't be taken for the
    // one posted below.
    do kit::WMessagePeek(itype, m);
    while (itype != kit::NoMessage);
    // Posted through the queue, unlike field_changed(), because the switch being tested acts on
    // what WMessagePeek delivers.
    kit::test::post_message(kit::FieldChanged, {.win = dialog_hklgen, .value1 = 1426, .value2 = 1426});
    kit::WMessagePeek(itype, m);
    return itype == kit::FieldChanged;
  }
};

TEST_F(HklGenDialogTest, CubicGroupSlidesAWithBAndC) {
  profile_2theta();
  hklgen().HKLGen_Cell = {5.431f, 5.431f, 5.431f, 90, 90, 90};
  open_with("F d -3 m");
  ASSERT_TRUE(kit::WDialogShown(dialog_hklgen));
  EXPECT_TRUE(hklgen().HKLGen_Active);
  EXPECT_EQ(graph_mode(), "calculation");
  EXPECT_EQ(plot().Calc_Kind, 4);
  EXPECT_EQ(field(1439), "F d -3 m");
  EXPECT_EQ(field(1440), "Cubic");
  EXPECT_EQ(field(1423), "5.431");
  // Before Start just the free cell values can be typed: a is open, b follows it and is read-only,
  // and the trackbars are disabled.
  EXPECT_EQ(state(1423), kit::FieldEnabled);
  EXPECT_EQ(state(1425), kit::FieldReadOnly);
  EXPECT_EQ(state(1426), kit::FieldDisabled);
  EXPECT_EQ(state(1438), kit::FieldDisabled);
  // The trackbar ends say what the ends give: 40 / 200 = 20 %.
  EXPECT_EQ(field(1513), "-20%");
  EXPECT_EQ(field(1524), "+20%");

  // Button 1437 is Start. It locks the text fields, frees the trackbar and fine box of a, swaps
  // which of Start and Stop is enabled, and switches field-change messages on.
  press(1437);
  ASSERT_EQ(lists().NHKLGen_Lines, 6);  // 111 220 311 222 400 331 up to 80 degrees
  EXPECT_NEAR(first_mark(), 28.442f, 2e-3f);
  EXPECT_EQ(state(1426), kit::FieldEnabled);
  EXPECT_EQ(state(1507), kit::FieldEnabled);
  for (int id : {1428, 1430, 1431, 1434, 1436, 1508}) EXPECT_EQ(state(id), kit::FieldReadOnly) << id;
  for (int id : {1423, 1425, 1433}) EXPECT_EQ(state(id), kit::FieldReadOnly) << id;
  EXPECT_EQ(state(1437), kit::FieldDisabled);
  EXPECT_EQ(state(1438), kit::FieldEnabled);
  EXPECT_EQ(state(1441), kit::FieldDisabled);
  EXPECT_TRUE(field_changes_on());

  // a trackbar to +20: a = 5.431 x 1.1, b and c follow, and their bars too.
  kit::WDialogSelect(dialog_hklgen);
  kit::WDialogPutTrackbar(1426, 20);
  field_changed(1426);
  // On the coarse scale 20 steps are 20 / 200 = 10 %, so 5.431 becomes 5.9741, shown as 5.974.
  EXPECT_EQ(field(1423), "5.974");
  EXPECT_EQ(field(1425), "5.974");
  EXPECT_EQ(field(1427), "5.974");
  EXPECT_EQ(field(1428), "20");
  EXPECT_EQ(field(1430), "20");
  // Bragg's law for 1 1 1 with d = a / sqrt(3): 5.974 gives d = 3.449 and a mark near 25.81
  // degrees, down from 28.44.
  EXPECT_NEAR(first_mark(), 2.0f * std::asin(1.5406f * std::sqrt(3.0f) / (2.0f * 5.974f)) * 57.29578f, 2e-3f);
  // A change whose focus is elsewhere is not the user's move.
  kit::WDialogPutTrackbar(1426, -20);
  kit::WIN_MESSAGE other{.win = dialog_hklgen, .value1 = 1426, .value2 = 1423};
  Ihand_DlgHKLGen(kit::FieldChanged, other);
  EXPECT_EQ(field(1423), "5.974");

  // Fine on a: centred on the current value, 1/10000 per step, its own labels.
  kit::WDialogPutCheckBox(1507, 1);
  field_changed(1507);
  // Switching to fine takes the present value as the new centre, so the bar returns to 0 while a
  // stays 5.974. The ends are now 40 / 10000 = 0.4 %.
  EXPECT_EQ(field(1426), "0");
  EXPECT_EQ(hklgen().HKLGen_Scale[0], 10000.0f);
  EXPECT_EQ(field(1513), "-0.4%");
  EXPECT_EQ(field(1524), "+0.4%");
  EXPECT_EQ(field(1514), "-20%");
  EXPECT_EQ(field(1423), "5.974");
  kit::WDialogPutTrackbar(1426, 40);
  field_changed(1426);
  // Forty fine steps are counted from 5.974, the value at the switch, not from the 5.431 the tool
  // started with.
  EXPECT_NEAR(hklgen().HKLGen_Cell[0], 5.974f * 1.004f, 1e-3f);

  // Closing while generating switches the field-change messages off.
  press(2);
  EXPECT_FALSE(kit::WDialogLoaded(dialog_hklgen));
  EXPECT_FALSE(hklgen().HKLGen_Active);
  EXPECT_EQ(plot().Calc_Kind, 0);
  EXPECT_EQ(graph_mode(), "single");
  EXPECT_FALSE(field_changes_on());
}

TEST_F(HklGenDialogTest, HexagonalFixesGammaAndFineOfGammaChangesOnlyItsLabels) {
  profile_2theta();
  // This cell breaks the hexagonal rules on purpose: opening the tool must set b to a and gamma to
  // 120 whatever was there before.
  hklgen().HKLGen_Cell = {3.0f, 4.0f, 5.0f, 80, 85, 95};
  open_with("P 63/m m c");
  EXPECT_EQ(field(1440), "Hexagonal");
  EXPECT_EQ(field(1425), "3.000");
  EXPECT_EQ(field(1433), "120.000");
  EXPECT_EQ(state(1433), kit::FieldReadOnly);
  press(1437);
  EXPECT_EQ(state(1426), kit::FieldEnabled);
  EXPECT_EQ(state(1430), kit::FieldEnabled);
  EXPECT_EQ(state(1436), kit::FieldReadOnly);
  kit::WDialogSelect(dialog_hklgen);
  kit::WDialogPutCheckBox(1512, 1);
  field_changed(1512);
  // Angles use a coarser fine scale than lengths: 40 / 2000 = 2 % at the ends, against 0.4 % for
  // a.
  EXPECT_EQ(hklgen().HKLGen_Scale[5], 2000.0f);
  EXPECT_EQ(field(1517), "-2%");
  EXPECT_EQ(field(1519), "+2%");
  EXPECT_EQ(field(1515), "-20%");
  EXPECT_EQ(field(1521), "+20%");
  press(1438);  // Stop: idle again, the marks stay
  EXPECT_EQ(field(1433), "120.000");
  EXPECT_EQ(state(1437), kit::FieldEnabled);
  EXPECT_EQ(state(1426), kit::FieldDisabled);
  EXPECT_GT(lists().NHKLGen_Lines, 0);
  EXPECT_FALSE(field_changes_on());  // Stop switched them off
}

TEST_F(HklGenDialogTest, DialogOfTheGroupRefusesAndCancelsQuietly) {
  profile_2theta();
  // One row below types a wavelength of 0. The saved value shows that neither a refusal nor a
  // cancel writes to the profile.
  const float lambda = store().pattern(1).Wavelengths[0];
  struct Row {
    std::vector<std::pair<int, std::string>> set;
    int press;
    const char* box;  // nullptr: no box
  } rows[] = {
      {{{1424, "F d -3 m"}}, 2, nullptr},
      {{{1424, "F d -3 m"}, {1421, "0"}}, 1, "Bad wavelength"},
      {{{1424, "   "}}, 1, "Empty SPGR field"},
      {{{1424, "Q 9 z"}}, 1, "Bad SPGR, unknow CrystalSys"},
  };
  for (const Row& r : rows) {
    // Clearing the transcript for each row lets boxes() count just the boxes of this run.
    kit::test::clear_transcript();
    kit::test::queue_dialog(dialog_hklgen_group, r.set, r.press);
    if (r.box) answer_boxes(1);
    Run_Command(40154);
    const auto b = boxes();
    if (r.box) {
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(b[0], r.box);
    } else {
      EXPECT_TRUE(b.empty());
    }
    EXPECT_FALSE(kit::WDialogLoaded(dialog_hklgen));
    EXPECT_EQ(hklgen().HKLGen_SpGr, "P b m n");  // the symbol stays
    EXPECT_EQ(store().pattern(1).Wavelengths[0], lambda);
  }
  // A plot in counts is no x space for marks.
  store().present_xspace = "channels";
  answer_boxes(1);
  kit::test::clear_transcript();
  Run_Command(40154);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "xspace not permitted for this operation");
}

TEST_F(HklGenDialogTest, DSpaceShowsTheConstantsDisabledAndKeepsThem) {
  profile_2theta();
  store().present_xspace = "d-space";
  // The window is in d here and must contain 1 1 1 at 5.431 / sqrt(3) = 3.136, the first mark
  // checked below.
  plot().Xwin_Min = 1.0f, plot().Xwin_Max = 3.5f;
  store().pattern(1).Wavelengths[0] = 1.5406f;
  kit::test::queue_dialog(dialog_hklgen_group, {{1424, "F d -3 m"}}, 1);
  Run_Command(40154);
  bool shown = false;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::DialogShown && e.id == dialog_hklgen_group) {
      shown = true;
      EXPECT_NE(e.text.find("1421=\"1.5406\""), std::string::npos) << e.text;
    }
  EXPECT_TRUE(shown);
  EXPECT_EQ(store().pattern(1).Wavelengths[0], 1.5406f);
  ASSERT_TRUE(kit::WDialogLoaded(dialog_hklgen));
  // The menu again while open: dialog 157 again, no second tool.
  kit::test::queue_dialog(dialog_hklgen_group, {{1424, "P m -3 m"}}, 1);
  Run_Command(40154);
  EXPECT_EQ(hklgen().HKLGen_SpGr, "P m -3 m");
  EXPECT_EQ(field(1439), "F d -3 m");  // its labels keep the old text
  hklgen().HKLGen_Cell = {5.431f, 5.431f, 5.431f, 90, 90, 90};
  // The cell was set in the state, not typed, so the dialog's fields have to be refreshed from it
  // before Start.
  HKLGen_Put_Cell();
  press(1437);
  ASSERT_GT(lists().NHKLGen_Lines, 0);
  const auto& r = lists().HKLGen_Refl;
  EXPECT_NEAR(r.front().position, 5.431f / std::sqrt(3.0f), 1e-3f);  // 1 1 1 first: large d first
  EXPECT_GT(r.front().position, r.back().position);
  // A zoom to d from 0 is refused at the next move; the old marks stay.
  const auto kept = lists().NHKLGen_Lines;
  plot().Xwin_Min = 0.0f;
  kit::WDialogSelect(dialog_hklgen);
  kit::WDialogPutTrackbar(1426, 5);
  field_changed(1426);
  // The failed move during generation is silent and keeps the list; the same window raises a box
  // when Start is pressed.
  EXPECT_EQ(lists().NHKLGen_Lines, kept);
  // Start in that window says why.
  press(1438);
  answer_boxes(1);
  kit::test::clear_transcript();
  press(1437);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Bad window limits");
  // A refused Start leaves the tool idle, so the user can change the window and press it again.
  EXPECT_EQ(state(1437), kit::FieldEnabled);
}

TEST_F(HklGenDialogTest, TheLinesAreDrawnInGreenWhileTheToolIsOpen) {
  profile_2theta();
  hklgen().HKLGen_Cell = {5.431f, 5.431f, 5.431f, 90, 90, 90};
  open_with("F d -3 m");
  press(1437);
  ASSERT_EQ(lists().NHKLGen_Lines, 6);
  EXPECT_EQ(lists().HKLGen_Refl[0].height, 100.0f);
  // On the window over the picture: one green line per mark.
  auto green_lines = [] {
    // Counts every line entry after the first switch to green, so it relies on nothing else being
    // drawn after the marks. The result -1 means no green at all, as distinct from 0 lines under a
    // green colour.
    const auto lines = draw::dump_lines(draw::list_of_window(0));
    const auto g = std::find(lines.begin(), lines.end(), "colour 0,128,0");
    if (g == lines.end()) return -1;
    return static_cast<int>(std::count_if(g, lines.end(), [](const std::string& l) { return l.rfind("line ", 0) == 0; }));
  };
  EXPECT_EQ(green_lines(), 6);
  Redisplay_Plot();  // an expose draws them again over the copied picture
  EXPECT_EQ(green_lines(), 6);
  press(2);
  EXPECT_EQ(green_lines(), -1);
  EXPECT_TRUE(command_built(40154));
  const auto& u = unbuilt_commands();
  EXPECT_EQ(std::count(u.begin(), u.end(), 40154), 0);
}

}  // namespace
