// The settings dialogs as the user answers them from the menus.
#include <string>

#include <QTableWidget>

#include "kit_internal.h"
#include "kit_textfit.h"
#include "orrery_test_support.h"
#include "resources/dialogs.h"

namespace {

using namespace orrery;
using orrery_test::OrreryTest;
using kit::test::Entry;

class Settings : public OrreryTest {
 protected:
  void open_cubic() {
    testing::internal::CaptureStdout();
    open("cubic4.qbf");
    run();
    testing::internal::GetCapturedStdout();
  }
  static int shown(int dialog) {
    int n = 0;
    for (const Entry& e : kit::test::transcript())
      n += e.kind == Entry::Kind::DialogShown && e.id == dialog ? 1 : 0;
    return n;
  }
  // A new program for the next case of a table.
  void restart() {
    TearDown();
    SetUp();
    started_ = false;
  }
};

TEST_F(Settings, ResolutionDialogSetsTheWindowOnlyWhenDMinShrinks) {
  struct Case {
    const char* d_min;
    float want_d_min, want_limit;
  };
  // Starting from d_min 1 and a window of +-1.
  const Case cases[] = {{"0.5", 0.5f, 2.0f}, {"2.0", 2.0f, 1.0f}, {"1.0", 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d_min);
    restart();
    open_cubic();
    S().xyz_limits = {-1, -1, -1, 1, 1, 1};
    kit::test::queue_dialog(DlgResolution, {{1040, c.d_min}, {1065, "7.5"}, {1041, "1.5406"}}, 1);
    command(CmdDmin);
    run();
    EXPECT_FLOAT_EQ(S().d_min, c.want_d_min);
    EXPECT_FLOAT_EQ(S().d_max, 7.5f);
    EXPECT_FLOAT_EQ(S().wavelength, 1.5406f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(S().xyz_limits[i], -c.want_limit);
      EXPECT_FLOAT_EQ(S().xyz_limits[i + 3], c.want_limit);
    }
  }
}

TEST_F(Settings, BadNumbersShowTheDialogAgainAndDMinMustBePositive) {
  open_cubic();
  // Unreadable text: said, shown again; then cancelled: nothing changes.
  kit::test::queue_dialog(DlgResolution, {{1040, "abc"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(DlgResolution, {}, 2);
  command(CmdDmin);
  run();
  EXPECT_EQ(shown(DlgResolution), 2);
  EXPECT_FLOAT_EQ(S().d_min, 1.0f);
  // A d_min of 0 or below is refused with a message.
  for (const char* bad : {"0", "-0.5"}) {
    SCOPED_TRACE(bad);
    kit::test::queue_dialog(DlgResolution, {{1040, bad}, {1065, "9"}}, 1);
    kit::test::queue_answer(kit::test::Answer::OK);
    command(CmdDmin);
    run();
    EXPECT_FLOAT_EQ(S().d_min, 1.0f);
    EXPECT_FLOAT_EQ(S().d_max, 9.0f);
  }
  const auto b = boxes();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], "D_Min (Angstroms): 'abc' is not one number");
  EXPECT_NE(b[1].find("d_min must be a positive number"), std::string::npos) << b[1];
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A number typed with a decimal comma or a character pasted into it is
// refused in a box that names the field, its text and the character, and
// the dialog is shown again (it only stayed open, with no word).
TEST_F(Settings, AFieldThatDoesNotReadIsNamedWithItsTextAndCharacter) {
  struct Case {
    int dialog, command, field;
    const char* text;
    const char* box;
  };
  const Case cases[] = {
      {DlgResolution, CmdDmin, 1041, "1,5406",
       "Wavelength: '1,5406' does not read: 1,5406 is not a number here: it has a decimal comma (the decimal mark is "
       "a point, values are separated by blanks)"},
      {DlgResolution, CmdDmin, 1040, "0.5\u00a0",
       "D_Min (Angstroms): '0.5<U+00A0>' does not read: a pasted character U+00A0 (no-break space) in the numbers "
       "'0.5<U+00A0>'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    restart();
    open_cubic();
    const float wave = S().wavelength, d_min = S().d_min;
    kit::test::queue_dialog(c.dialog, {{c.field, c.text}}, 1);
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(c.dialog, {}, 2);
    command(c.command);
    run();
    EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(shown(c.dialog), 2);
    EXPECT_FLOAT_EQ(S().wavelength, wave);
    EXPECT_FLOAT_EQ(S().d_min, d_min);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// The wavelength and the tolerances typed are held to the bounds of the
// input files' values (WAVE and LAMBDA: 0.01 to 100 A; a tolerance from 0):
// one out of them is refused with a box and keeps its previous value, the
// other fields are taken.
TEST_F(Settings, TypedWavelengthAndTolerancesMeetTheFileBounds) {
  struct Case {
    int dialog, field;
    const char* text;
    float State::*value;
    bool taken;
    const char* box;
  };
  const Case cases[] = {
      {DlgResolution, 1041, "500", &State::wavelength, false, "The wavelength must be a number from 0.01 to 100"},
      {DlgResolution, 1041, "0", &State::wavelength, false, "The wavelength must be a number from 0.01 to 100"},
      {DlgResolution, 1041, "-1.5", &State::wavelength, false, "The wavelength must be a number from 0.01 to 100"},
      {DlgResolution, 1041, "0.005", &State::wavelength, false, "The wavelength must be a number from 0.01 to 100"},
      {DlgResolution, 1041, "100.5", &State::wavelength, false, "The wavelength must be a number from 0.01 to 100"},
      {DlgResolution, 1041, "0.01", &State::wavelength, true, ""},
      {DlgResolution, 1041, "100", &State::wavelength, true, ""},
      {DlgTolerances, 1070, "-1", &State::ang_tol, false, "Ang_Tol must be a number from 0 to 1e+12: -1"},
      {DlgTolerances, 1073, "-0.2", &State::d_tol, false, "D_Tol must be a number from 0 to 1e+12: -0.2"},
      {DlgTolerances, 1072, "2e12", &State::rec_tol, false, "Rec_Tol must be a number from 0 to 1e+12: 2e+12"},
      {DlgTolerances, 1070, "0", &State::ang_tol, true, ""},
      {DlgTolerances, 1073, "5", &State::d_tol, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    restart();
    open_cubic();
    const float before = S().*c.value;
    const float d_max = S().d_max;
    if (c.dialog == DlgResolution)
      kit::test::queue_dialog(DlgResolution, {{1065, "7.5"}, {c.field, c.text}}, 1);
    else
      kit::test::queue_dialog(DlgTolerances, {{1070, "2.5"}, {1073, "0.1"}, {1072, "0.004"}, {c.field, c.text}},
                              1);
    if (!c.taken) kit::test::queue_answer(kit::test::Answer::OK);
    command(c.dialog == DlgResolution ? CmdDmin : CmdTolerances);
    run();
    EXPECT_FLOAT_EQ(S().*c.value, c.taken ? std::stof(c.text) : before);
    const auto b = boxes();
    if (c.taken) {
      EXPECT_TRUE(b.empty()) << b[0];
    } else {
      ASSERT_EQ(b.size(), 1u);
      EXPECT_NE(b[0].find(c.box), std::string::npos) << b[0];
      EXPECT_NE(b[0].find("the previous value is kept"), std::string::npos) << b[0];
    }
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    // The other fields of the answer are taken.
    if (c.dialog == DlgResolution) EXPECT_FLOAT_EQ(S().d_max, 7.5f) << d_max;
    else if (c.value != &State::ang_tol) EXPECT_FLOAT_EQ(S().ang_tol, 2.5f);
    else EXPECT_FLOAT_EQ(S().d_tol, 0.1f);
  }
  // Before any file the wavelength held is none (0): given back as it is, it
  // is no typed value and is kept without a box.
  restart();
  kit::test::queue_dialog(DlgResolution, {}, 1);
  command(CmdDmin);
  run();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(S().wavelength, 0.0f);
}

TEST_F(Settings, TolerancesAndIntensityLevels) {
  open_cubic();
  kit::test::queue_dialog(DlgTolerances, {{1070, "2.5"}, {1073, "0.1"}, {1072, "0.004"}}, 1);
  command(CmdTolerances);
  kit::test::queue_dialog(DlgLevels, {{1067, "5"}, {1068, "80"}}, 1);
  command(CmdLevels);
  // Cancelled: kept.
  kit::test::queue_dialog(DlgLevels, {{1067, "50"}}, 2);
  command(CmdLevels);
  run();
  EXPECT_FLOAT_EQ(S().ang_tol, 2.5f);
  EXPECT_FLOAT_EQ(S().d_tol, 0.1f);
  EXPECT_FLOAT_EQ(S().rec_tol, 0.004f);
  EXPECT_FLOAT_EQ(S().int_min_percent, 5.0f);
  EXPECT_FLOAT_EQ(S().int_max_percent, 80.0f);
}

TEST_F(Settings, ZoneAxisAnswers) {
  struct Case {
    const char* text;
    int view;  // view direction afterwards
    Vec3i uvw;
  };
  // -1: fewer than three numbers (and blank); 1: no basis for 0 0 0; 0: a
  // new zone axis, view 4.
  const Case cases[] = {{"1 1", 3, {0, 0, 0}}, {"", 3, {0, 0, 0}}, {"0 0 0", 3, {0, 0, 0}}, {"1 1 0", 4, {1, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    restart();
    open_cubic();
    const int before = S().view_direction;
    kit::test::queue_dialog(DlgZoneAxis, {{1034, c.text}}, 1);
    command(CmdViewUser);
    run();
    EXPECT_EQ(S().view_direction, c.view == 3 ? before : 4);
    EXPECT_EQ(S().zone_axis_uvw, c.uvw);
    if (c.view == 4) {
      // The plane is spanned by the basis, both perpendicular to [110].
      for (const Vec3i& b : {S().basis_u1, S().basis_u2}) EXPECT_EQ(b[0] + b[1], 0);
      EXPECT_FLOAT_EQ(S().plane_basis[0][0], float(S().basis_u1[0]));
    }
  }
}

// The zone axis is three whole numbers ("1 1 0.5" gave the axis [110]) and
// a cell six: numbers after them are said in a warning and left (they were
// dropped without a word).
TEST_F(Settings, ZoneAxisAndCellFieldsTellWhatTheyLeave) {
  struct Case {
    int dialog, field;
    const char* text;
    const char* said;  // the box; "": none
    int view;          // 4: a new zone axis; 0: unchanged
    float a;           // cell 1 afterwards
  };
  const Case cases[] = {
      {DlgZoneAxis, 1034, "1 1 0.5", "The zone axis [uvw] is three whole numbers: 0.5 is none", 0, 4.0f},
      {DlgZoneAxis, 1034, "1 1 0 2", "The zone axis [uvw] takes 3 numbers; ignored: 2", 4, 4.0f},
      {DlgZoneAxis, 1034, "1 1 0", "", 4, 4.0f},
      {DlgCells, 1042, "5.5 6 7 90 100 90 7", "A cell takes 6 numbers; ignored: 7", 0, 5.5f},
      {DlgCells, 1042, "5.5 6 7 90 100 90", "", 0, 5.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    restart();
    open_cubic();
    const std::size_t boxes_before = boxes().size();
    const int before = S().view_direction;
    kit::test::queue_dialog(c.dialog, {{c.field, c.text}}, 1);
    if (*c.said) kit::test::queue_answer(kit::test::Answer::OK);
    command(c.dialog == DlgZoneAxis ? CmdViewUser : CmdCells);
    run();
    const auto b = boxes();
    if (*c.said) {
      EXPECT_EQ(b.size(), boxes_before + 1);
      if (b.size() > boxes_before) EXPECT_NE(b.back().find(c.said), std::string::npos) << b.back();
    } else {
      EXPECT_EQ(b.size(), boxes_before) << b.back();
    }
    EXPECT_EQ(S().view_direction, c.view == 4 ? 4 : before);
    EXPECT_FLOAT_EQ(S().cells[0].Cell[0], c.a);
  }
  // The second cell, read in free format, the same.
  restart();
  open_cubic();
  const std::size_t boxes_before = boxes().size();
  kit::test::queue_dialog(DlgCells, {{1043, "3 3 3 90 90 90 5"}, {1044, "1"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  command(CmdCells);
  run();
  EXPECT_EQ(S().cell_count, 2);
  ASSERT_EQ(boxes().size(), boxes_before + 1);
  EXPECT_NE(boxes().back().find("A cell takes 6 numbers; ignored: 5"), std::string::npos) << boxes().back();
}

TEST_F(Settings, SpaceGroupBadSymbolKeepsTheOldGroup) {
  open_cubic();
  kit::test::queue_dialog(DlgSpaceGroup, {{1039, "X 9 9"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  command(CmdGroup);
  run();
  EXPECT_EQ(S().space_group.HM_Symbol.tstr(), "P m -3 m");
  ASSERT_EQ(boxes().size(), 1u);
  kit::test::queue_dialog(DlgSpaceGroup, {{1039, "F d -3 m"}}, 1);
  command(CmdGroup);
  run();
  EXPECT_EQ(S().space_group.HM_Symbol.tstr(), "F d -3 m");
}

TEST_F(Settings, UnitCellsKeepTheOldCellOnBadParameters) {
  open_cubic();
  struct Case {
    const char* text;
    bool message;
    float a;  // cell 1 afterwards
  };
  const Case cases[] = {
      {"5 5 5 90 90", true, 4.0f},           // five numbers
      {"5 5 5 10 10 170", true, 4.0f},       // no cell
      {"", false, 4.0f},                     // blank: unchanged
      {"5.5 6 7 90 100 90", false, 5.5f},
  };
  std::size_t boxes_before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::queue_dialog(DlgCells, {{1042, c.text}}, 1);
    if (c.message) kit::test::queue_answer(kit::test::Answer::OK);
    command(CmdCells);
    run();
    EXPECT_FLOAT_EQ(S().cells[0].Cell[0], c.a);
    EXPECT_EQ(boxes().size(), boxes_before + (c.message ? 1 : 0));
    boxes_before = boxes().size();
  }
  EXPECT_NE(boxes()[0].find("6 real numbers should be given for the cell parameters"), std::string::npos);
  const int count = S().cell_count;
  // The second cell only with the box set.
  kit::test::queue_dialog(DlgCells, {{1043, "3 3 3 90 90 90"}}, 1);
  command(CmdCells);
  run();
  EXPECT_EQ(S().cell_count, count);
  kit::test::queue_dialog(DlgCells, {{1043, "3 3 3 90 90 90"}, {1044, "1"}}, 1);
  command(CmdCells);
  run();
  EXPECT_EQ(S().cell_count, 2);
  EXPECT_FLOAT_EQ(S().cells[1].Cell[0], 3.0f);
  EXPECT_NE(kit::test::status_text(0, 2).find("5.5000"), std::string::npos) << kit::test::status_text(0, 2);
}

TEST_F(Settings, XyzLimitsFromTheGridOrTheDefaults) {
  open_cubic();
  kit::test::queue_dialog(DlgXyzLimits, {}, 1,
                          {{1063, 1, 1, "-0.5"}, {1063, 2, 1, "0.5"}, {1063, 1, 3, "-0.25"}, {1063, 2, 3, "0.75"}});
  command(CmdXyzLimits);
  run();
  EXPECT_FLOAT_EQ(S().xyz_limits[0], -0.5f);
  EXPECT_FLOAT_EQ(S().xyz_limits[3], 0.5f);
  EXPECT_FLOAT_EQ(S().xyz_limits[2], -0.25f);
  EXPECT_FLOAT_EQ(S().xyz_limits[5], 0.75f);
  // A cell that is no number: shown again; then the defaults.
  kit::test::queue_dialog(DlgXyzLimits, {}, 1, {{1063, 2, 2, "x"}});
  kit::test::queue_dialog(DlgXyzLimits, {{1064, "1"}}, 1);
  command(CmdXyzLimits);
  run();
  EXPECT_EQ(shown(DlgXyzLimits), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(S().xyz_limits[i], -1.0f);
    EXPECT_FLOAT_EQ(S().xyz_limits[i + 3], 1.0f);
  }
}

}  // namespace

namespace {

using namespace orrery;

class Circles : public orrery_test::OrreryTest {
 protected:
  using Cell = kit::test::GridCellAnswer;
  // The dialog's fields typed as it opens; then, in the dialog's own loop,
  // a reported change of the grid and the button.
  void answer(const std::vector<std::pair<int, std::string>>& set, int press, const std::vector<Cell>& cells) {
    kit::test::queue_dialog(DlgCircles, set, 0, cells);
    command(CmdCircles);
    field_changed(DlgCircles, 1009);
    kit::WIN_MESSAGE m;
    m.win = DlgCircles;
    m.value1 = press;
    kit::test::post_message(kit::PushButton, m);
    run();
  }
};

// What the text-fit check found while the dialog was up and waited for
// the user (an answer not queued comes to the failure hook).
std::string circles_cut;
bool circles_checked = false;
void check_circles(const std::string&) {
  if (circles_checked || !kit::WDialogShown(DlgCircles)) return;
  circles_checked = true;
  circles_cut = kit::test::describe(kit::test::dialog_text_overflows(DlgCircles));
}

// Every column of the grid within the grid as shown (the last two lay past
// its edge).
TEST_F(Circles, TextFitOfTheDialogAsShown) {
  testing::internal::CaptureStdout();
  open("cubic4.qbf");
  run();
  testing::internal::GetCapturedStdout();
  kit::test::set_failure_hook(check_circles);
  command(CmdCircles);
  run();
  ASSERT_TRUE(circles_checked);
  EXPECT_EQ(circles_cut, "");
}

TEST_F(Circles, UsedRowsBecomeCirclesInGridOrderWithTheirColours) {
  testing::internal::CaptureStdout();
  open("cubic4.qbf");
  run();
  testing::internal::GetCapturedStdout();
  const auto start = S().circle_colour;
  // Rows 1 and 3 of the first half (circles 1, 3), row 2 of the second
  // half (circle 7); row 4 is used without a readable d and is left out.
  answer({}, 1,
         {{1009, 2, 1, "1"}, {1009, 3, 1, "2.0"}, {1009, 2, 3, "1"}, {1009, 3, 3, "1.5"}, {1009, 7, 2, "1"},
          {1009, 8, 2, "1.2"}, {1009, 2, 4, "1"}, {1009, 3, 4, "x"}});
  ASSERT_EQ(S().circle_count, 3);
  EXPECT_EQ((std::array<float, 3>{S().circle_d[0], S().circle_d[1], S().circle_d[2]}),
            (std::array<float, 3>{2.0f, 1.5f, 1.2f}));
  EXPECT_EQ(S().circle_colour[0], start[0]);
  EXPECT_EQ(S().circle_colour[1], start[2]);
  EXPECT_EQ(S().circle_colour[2], start[6]);

  // Clearing circle 1 renumbers the others; a chosen colour goes with its row.
  const int orange = kit::WRGB(255, 128, 0);
  kit::test::queue_colour(orange);
  answer({}, 1, {{1009, 2, 1, "0"}, {1009, 5, 3, "1"}});
  ASSERT_EQ(S().circle_count, 2);
  EXPECT_EQ(S().circle_d[0], 1.5f);
  EXPECT_EQ(S().circle_d[1], 1.2f);
  EXPECT_EQ(S().circle_colour[1], orange);
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  // Cancel keeps everything; a d_min of 0 is refused with a message.
  answer({{1005, "0.5"}}, 2, {{1009, 2, 1, "1"}, {1009, 3, 1, "3.0"}});
  EXPECT_EQ(S().circle_count, 2);
  EXPECT_EQ(S().d_min, 1.0f);
  kit::test::queue_answer(kit::test::Answer::OK);
  answer({{1005, "0"}}, 1, {});
  EXPECT_EQ(S().d_min, 1.0f);
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().find("d_min must be a positive number"), std::string::npos);
  answer({{1005, "0.8"}}, 1, {});
  EXPECT_EQ(S().d_min, 0.8f);
}

}  // namespace

namespace {

// What the check found while the limits dialog was up and waited for the
// user: texts cut, and the grid's rows that lie past the grid's view (the
// Z row was half hidden on a display).
std::string xyz_cut;
bool xyz_checked = false;
void check_xyz(const std::string&) {
  if (xyz_checked || !kit::WDialogShown(DlgXyzLimits)) return;
  xyz_checked = true;
  xyz_cut = kit::test::describe(kit::test::dialog_text_overflows(DlgXyzLimits));
  auto* grid = qobject_cast<QTableWidget*>(kit::detail::dialog_field_widget(DlgXyzLimits, 1063));
  if (!grid) {
    xyz_cut += "no grid\n";
    return;
  }
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->rowViewportPosition(r) + grid->rowHeight(r) > grid->viewport()->height())
      xyz_cut += "row " + std::to_string(r + 1) + " ends at " +
                 std::to_string(grid->rowViewportPosition(r) + grid->rowHeight(r)) + " px, the view at " +
                 std::to_string(grid->viewport()->height()) + "\n";
}

// The X, Y and Z rows of the limits whole in the dialog as shown (on a
// display at 1024 x 768, and in the larger font of QT_FONT_DPI=120).
TEST_F(Settings, TextFitOfTheXyzLimitsAsShown) {
  open_cubic();
  kit::test::set_failure_hook(check_xyz);
  command(CmdXyzLimits);
  run();
  ASSERT_TRUE(xyz_checked);
  EXPECT_EQ(xyz_cut, "");
}

}  // namespace
