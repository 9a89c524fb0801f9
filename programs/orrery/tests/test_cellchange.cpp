// The dynamic cell change: dialog 115 driven as the user moves its
// trackbars, switches its Fine boxes and types a group or a cell.
#include <cmath>
#include <fstream>
#include <string>

#include "kit_textfit.h"
#include "orrery_test_support.h"
#include "resources/dialogs.h"

namespace {

using namespace orrery;
using orrery_test::OrreryTest;

constexpr int bar_a = 1057, bar_b = 1058, bar_c = 1059, bar_alpha = 1060, bar_beta = 1061, bar_gamma = 1062;
constexpr int fine_a = 1507, fine_beta = 1511;

class CellChange : public OrreryTest {
 protected:
  // A file with the cell and group given, opened and dialog 115 shown.
  void open_with(const std::string& cell, const std::string& group) {
    std::ofstream("cell.qbf") << "TITLE cell change\ncell " << cell << "\nspgr " << group << "\nD_MIN 1.0\n";
    testing::internal::CaptureStdout();
    open("cell.qbf");
    command(CmdDynamicCell);
    run();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(kit::WDialogShown(DlgCellChange));
  }
  static void change(int field) { field_changed(DlgCellChange, field); }
  void move(int bar, int p) {
    kit::WDialogSelect(DlgCellChange);
    kit::WDialogPutTrackbar(bar, p);
    change(bar);
    run();
  }
  void fine(int box, int on) {
    kit::WDialogSelect(DlgCellChange);
    kit::WDialogPutCheckBox(box, on);
    change(box);
    run();
  }
  void type(int field, const std::string& text) {
    kit::WDialogSelect(DlgCellChange);
    kit::WDialogPutString(field, text);
    change(field);
    run();
  }
  static float field_value(int field) { return std::stof(kit::test::dialog_field(DlgCellChange, field)); }
  static int bar(int field) {
    kit::WDialogSelect(DlgCellChange);
    int p = 0;
    kit::WDialogGetTrackbar(field, p);
    return p;
  }
  static int field_state(int field) {
    kit::WDialogSelect(DlgCellChange);
    return kit::WDialogGetFieldState(field);
  }
  static std::array<float, 6> cell1() {
    const auto& c = S().cells[0];
    return {c.Cell[0], c.Cell[1], c.Cell[2], c.Ang[0], c.Ang[1], c.Ang[2]};
  }
};

// The ranges beside the trackbars, coarse and fine, read whole in the
// dialog as the program fills it.
TEST_F(CellChange, TextFitOfTheRangesAsShown) {
  open_with("4 5 6 80 85 95", "P 1");
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1524), "+100%");
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(DlgCellChange)), "");
  for (int box : {1507, 1508, 1510, 1509, 1511, 1512}) fine(box, 1);
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1519), "+20%");
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(DlgCellChange)), "");
}

TEST_F(CellChange, CubicTrackbarAndFineBoxMoveAllThreeLengths) {
  open_with("4 4 4 90 90 90", "P m -3 m");
  // Only a is free in a cubic cell.
  const int edits[] = {1051, 1052, 1053, 1054, 1055, 1056};
  const int bars[] = {bar_a, bar_b, bar_c, bar_alpha, bar_beta, bar_gamma};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(field_state(edits[k]), k == 0 ? 1 : 2) << k;
    EXPECT_EQ(field_state(bars[k]), k == 0 ? 1 : 0) << k;
  }
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1513), "-100%");
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1524), "+100%");

  move(bar_a, 50);  // coarse: 1.5 x the reference
  EXPECT_EQ(bar(bar_b), 50);
  EXPECT_EQ(bar(bar_c), 50);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cell1()[k], 6.0f, 1e-4f) << k;
  EXPECT_NEAR(field_value(1053), 6.0f, 1e-4f);
  EXPECT_NE(kit::test::status_text(0, 2).find("6.0000"), std::string::npos) << kit::test::status_text(0, 2);

  // The b trackbar of a cubic cell changes nothing.
  move(bar_b, -20);
  EXPECT_NEAR(cell1()[1], 6.0f, 1e-4f);

  // Fine: the current value becomes the reference, the bar goes to the middle.
  fine(fine_a, 1);
  EXPECT_EQ(bar(bar_a), 0);
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1513), "-10%");
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1524), "+10%");
  move(bar_a, 50);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cell1()[k], 6.3f, 1e-4f) << k;
  // Twice in a row: the value stays and becomes the reference again.
  fine(fine_a, 0);
  fine(fine_a, 1);
  EXPECT_EQ(bar(bar_a), 0);
  EXPECT_NEAR(cell1()[0], 6.3f, 1e-4f);
  move(bar_a, -50);
  EXPECT_NEAR(cell1()[0], 6.3f * 0.95f, 1e-4f);

  // A typed a = 5 in a cubic cell gives a = b = c = 5 and right angles;
  // the edit fields are read when the group field reports a change.
  kit::WDialogSelect(DlgCellChange);
  kit::WDialogPutString(1054, "70");
  kit::WDialogPutString(1051, "5");
  type(1050, "P m -3 m");
  EXPECT_EQ(cell1(), (std::array<float, 6>{5, 5, 5, 90, 90, 90}));

  // Opening again resets the boxes, the ranges and the divisors.
  command(CmdDynamicCell);
  run();
  kit::WDialogSelect(DlgCellChange);
  int on = -1;
  kit::WDialogGetCheckBox(fine_a, on);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1513), "-100%");
  move(bar_a, 10);
  EXPECT_NEAR(cell1()[0], 5.5f, 1e-4f);
}

TEST_F(CellChange, MonoclinicOnlyBetaOfTheAnglesActsAndFineAnglesAreTwentyPercent) {
  open_with("5 6 7 90 100 90", "P 1 21/c 1");
  EXPECT_EQ(field_state(bar_alpha), 0);
  EXPECT_EQ(field_state(bar_beta), 1);
  EXPECT_EQ(field_state(1054), 2);
  move(bar_alpha, 30);
  move(bar_gamma, 30);
  EXPECT_FLOAT_EQ(cell1()[3], 90.0f);
  EXPECT_FLOAT_EQ(cell1()[5], 90.0f);
  fine(fine_beta, 1);
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1518), "-20%");
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1520), "+20%");
  move(bar_beta, 50);
  EXPECT_NEAR(cell1()[4], 125.0f, 1e-3f);
  // b is free here and leaves a alone.
  move(bar_b, 50);
  EXPECT_NEAR(cell1()[1], 9.0f, 1e-4f);
  EXPECT_NEAR(cell1()[0], 5.0f, 1e-4f);
}

TEST_F(CellChange, TypedGroupSetsItsCrystalSystemAndABadSymbolKeepsTheGroup) {
  open_with("4 4 6 90 90 90", "P 4/m m m");
  // A trigonal group works in hexagonal axes: gamma 120, b follows a.
  type(1050, "P 3");
  EXPECT_EQ(std::string(brtl::trim(S().space_group.Crystal_System.tstr())), "Trigonal");
  EXPECT_EQ(cell1(), (std::array<float, 6>{4, 4, 6, 90, 90, 120}));
  EXPECT_EQ(field_state(bar_b), 0);
  move(bar_a, 25);
  EXPECT_EQ(bar(bar_b), 25);
  EXPECT_NEAR(cell1()[1], 5.0f, 1e-4f);

  kit::test::queue_answer(kit::test::Answer::OK);
  const std::size_t before = boxes().size();
  type(1050, "Q 9 9");
  EXPECT_EQ(boxes().size(), before + 1);
  EXPECT_EQ(std::string(brtl::trim(S().space_group.Crystal_System.tstr())), "Trigonal");
  EXPECT_EQ(kit::test::dialog_field(DlgCellChange, 1050).find("P 3"), 0u);
}

TEST_F(CellChange, ImpossibleCellIsRefusedAndThePreviousCellKept) {
  open_with("5 6 7 80 85 95", "P 1");
  kit::WDialogSelect(DlgCellChange);
  kit::WDialogPutString(1054, "10");
  kit::WDialogPutString(1055, "10");
  kit::WDialogPutString(1056, "170");
  kit::test::queue_answer(kit::test::Answer::OK);
  const std::size_t before = boxes().size();
  type(1050, "P 1");
  ASSERT_EQ(boxes().size(), before + 1);
  EXPECT_EQ(cell1(), (std::array<float, 6>{5, 6, 7, 80, 85, 95}));
  EXPECT_NEAR(field_value(1056), 95.0f, 1e-3f);
  // The dialog goes on working.
  move(bar_alpha, 10);
  EXPECT_NEAR(cell1()[3], 88.0f, 1e-3f);
}

TEST_F(CellChange, TheTurned3DPictureKeepsItsDirectionsWhenTheCellChanges) {
  testing::internal::CaptureStdout();
  open("ub_bis.qbf");
  run();
  settle();
  // A turn of the picture with the mouse, then the dialog.
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 100, 100);
  mouse(kit::MouseMove, 1, kit::KeyLeftButton, 130, 110);
  mouse(kit::MouseButUp, 1, 0, 130, 110);
  command(CmdDynamicCell);
  run();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(S().lattice_mode);
  const CellAxes before = S().display_axes[0];
  move(bar_a, 50);  // orthorhombic a from 5 to 7.5
  EXPECT_NEAR(cell1()[0], 7.5f, 1e-4f);
  const CellAxes after = S().display_axes[0];
  auto len = [](const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  // a* shrinks by 1.5 along the same direction; b* and c* stay.
  EXPECT_NEAR(len(after[1]) * 1.5f, len(before[1]), 1e-4f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(after[1][i] * 1.5f, before[1][i], 1e-4f) << i;
    EXPECT_NEAR(after[2][i], before[2][i], 1e-4f) << i;
    EXPECT_NEAR(after[3][i], before[3][i], 1e-4f) << i;
  }
}

}  // namespace

namespace {

using namespace orrery;

class CellSettings : public orrery_test::OrreryTest {
 protected:
  static void change(int field) { field_changed(DlgCellSettings, field); }
  static int cell_box(int grid, int column) {
    kit::WDialogSelect(DlgCellSettings);
    int on = -1;
    kit::WGridGetCellCheckBox(grid, column, 1, on);
    return on;
  }
};

TEST_F(CellSettings, GridsSetTheDrawnAndMovedCellsAndTheRanges) {
  testing::internal::CaptureStdout();
  open("ub_bis.qbf");
  run();
  command(CmdCell);
  run();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(kit::WDialogShown(DlgCellSettings));
  // Every column of its three grids within the grid as shown.
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(DlgCellSettings)), "");
  EXPECT_EQ(cell_box(1035, 1), 1);
  EXPECT_EQ(cell_box(1036, 1), 1);
  EXPECT_TRUE(S().cells_dialog_open);

  // Ranges: good numbers are taken, unreadable or out-of-range ones keep
  // the value held.
  struct Case {
    const char* text;
    int stored;
  };
  const Case cases[] = {{"-2", -2}, {"x", -2}, {"3", 3}, {"26", 3}, {"-25", -25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kit::WDialogSelect(DlgCellSettings);
    kit::WGridPutCellString(1046, 2, 1, c.text);  // k minimum of cell 1
    change(1046);
    run();
    EXPECT_EQ(S().cell_ranges[0][1][0], c.stored);
  }
  kit::WDialogSelect(DlgCellSettings);
  kit::WGridPutCellCheckBox(1035, 1, 1, 0);
  kit::WGridPutCellCheckBox(1036, 1, 1, 0);
  change(1035);
  change(1036);
  run();
  EXPECT_FALSE(S().cell_shown[0]);
  EXPECT_FALSE(S().cell_moved[0]);

  // Exit: the dialog goes, the cell is no longer drawn and follows the mouse.
  kit::WIN_MESSAGE m;
  m.win = DlgCellSettings;
  m.value1 = 1037;
  kit::test::post_message(kit::PushButton, m);
  run();
  EXPECT_FALSE(kit::WDialogLoaded(DlgCellSettings));
  EXPECT_FALSE(S().cells_dialog_open);
  EXPECT_TRUE(S().cell_moved[0]);
  EXPECT_EQ(state(CmdCell, kit::ItemChecked), 0);
}

}  // namespace
