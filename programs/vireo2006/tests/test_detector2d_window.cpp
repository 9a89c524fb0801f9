// The 2D-detector mode as the user drives it: command 40169 opens the
// window and closing it returns to the main window; the data panel picks
// the instrument and folder and reads numors; the toolbar, the frame
// buttons and the pointer read-out act on the picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <filesystem>
#include <fstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_test_run.h"
#include "detector2d/data_set.h"
#include "detector2d/det2d_state.h"
#include "detector2d/surface3d.h"
#include "detector2d/window2d.h"
#include "kit_test.h"
#include "kit_textfit.h"
#include "kit_w3d.h"
#include "numor_writer.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

namespace fs = std::filesystem;
namespace nw = numor_writer;
using namespace vireo2006;

std::vector<float> header() {
  std::vector<float> h(50, 0.0f);
  h[0] = 1, h[1] = 2, h[2] = 3;
  h[3] = 5.0f, h[4] = 10.0f, h[5] = 20.0f, h[6] = 40.0f;
  h[8] = 0.2f, h[12] = 0.25f, h[16] = 0.3f;
  h[17] = 1.2f;
  return h;
}

void write_numor(const fs::path& file, int numor, int peak_frame) {
  nw::sxtal_numor("Lanner", numor, header(), 3, 1024, {20.0f, 20.5f, 21.0f},
                  [peak_frame](int p, int f) { return p == 500 && f == peak_frame ? 90 : (p % 32) + f; })
      .save(file.string());
}

kit::WIN_MESSAGE field_change(int field) {
  kit::WIN_MESSAGE m;
  m.win = 165;
  m.value1 = m.value2 = field;
  return m;
}

class Detector2DWindow : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    det2d() = Det2DState{};
    BRTL_QNL_Instrm_Data::Init_Err_Instrm_Data();
    vireo_test::open_root_window();
  }
  void TearDown() override {
    BRTL_QNL_Instrm_Data::Init_Err_Instrm_Data();
    OwnFolderTest::TearDown();
  }
  // A left-button message over the picture at (x, y) in its units.
  static kit::WIN_MESSAGE at(float x, float y) {
    const Det2DState& s = det2d();
    const PlotRecord& r = s.Plot_Records[0];
    kit::WIN_MESSAGE m;
    m.win = s.Image_Window;
    m.value1 = 1;
    m.world_x = 1200.0f * (r.area[0] + (x - r.pres[0]) / (r.pres[1] - r.pres[0]) * (r.area[1] - r.area[0]));
    m.world_y = 800.0f * (r.area[2] + (y - r.pres[2]) / (r.pres[3] - r.pres[2]) * (r.area[3] - r.area[2]));
    return m;
  }
  // The mode entered, Lanner chosen, the folder `data` listed and its
  // numors read.
  void enter_and_read() {
    fs::create_directory("data");
    write_numor("data/000101", 101, 2);
    write_numor("data/000102", 102, 3);
    Enter_2D_Mode(2026);
    kit::WDialogSelect(165);
    kit::WDialogPutOption(1577, 3);
    answer_boxes(1);  // the instrument's folder of the data base may be missing
    Data_Panel_Field_Changed(field_change(1577));
    EXPECT_EQ(det2d().Instrm_Name, "Lanner");
    kit::test::queue_file((folder_ / "data").string());
    Data_Panel_Handler(1578);
    EXPECT_EQ(kit::test::dialog_field(165, 1580), "101");
    EXPECT_EQ(kit::test::dialog_field(165, 1581), "102");
    kit::WDialogSelect(165);
    kit::WDialogPutInteger(1583, 102);
    Data_Panel_Handler(1584);
  }
};

TEST_F(Detector2DWindow, CommandOpensTheModeAndClosingLeavesIt) {
  kit::WIN_MESSAGE close;
  close.win = 1;  // the first child window
  kit::test::post_message(kit::CloseRequest, close);
  answer_boxes(1);
  Run_Command(40169);
  const auto b = boxes();
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.back(), " Leaving 2D mode");
  for (const auto& t : b) EXPECT_EQ(t.find("not available"), std::string::npos) << t;
  EXPECT_FALSE(kit::WindowHandleOpen(1));
  EXPECT_EQ(det2d().Window_2D, -1);
}

TEST_F(Detector2DWindow, EntryListsTheYearsAndDisablesTheNumorControls) {
  Enter_2D_Mode(2026);
  kit::WDialogSelect(165);
  std::string year;
  kit::WDialogGetMenuText(1626, year);
  EXPECT_EQ(year, "----");
  kit::WDialogPutOption(1626, 2026 - 1973 + 2);
  kit::WDialogGetMenuText(1626, year);
  EXPECT_EQ(year, "2026");
  for (int id : {1584, 1585, 1586, 2018, 1648, 1652})
    EXPECT_EQ(kit::WDialogGetFieldState(id), kit::FieldDisabled) << id;
  EXPECT_FALSE(det2d().Plot_Done);
  answer_boxes(1);
  Leave_2D_Mode();
}

TEST_F(Detector2DWindow, ReadShowsTheLargestFrameAndTheControlsFollow) {
  enter_and_read();
  Det2DState& s = det2d();
  ASSERT_TRUE(s.Data_Loaded);
  EXPECT_EQ(s.N_Loaded_Numors, 2);
  EXPECT_EQ(s.Current_Numor, 101);
  EXPECT_EQ(s.Current_Frame, 2);  // the frame of the count 90
  EXPECT_TRUE(s.Plot_Done);
  EXPECT_EQ(kit::test::dialog_field(165, 1586), "2");
  EXPECT_EQ(kit::test::dialog_field(165, 1590), "omega");
  EXPECT_EQ(kit::test::dialog_field(165, 1641), " ===> hkl: (   1   2   3)");
  EXPECT_EQ(kit::test::toolbar_shown(s.Window_2D, 1), 30107);
  EXPECT_EQ(s.Contour_Title, "2D contour plot, Numor:     101  Frame:   2");

  // Frame buttons: ">" twice stops at the last frame, which disables ">".
  Data_Panel_Handler(2018);
  Data_Panel_Handler(2018);
  EXPECT_EQ(s.Current_Frame, 3);
  kit::WDialogSelect(165);
  EXPECT_EQ(kit::WDialogGetFieldState(2018), kit::FieldDisabled);
  EXPECT_EQ(kit::WDialogGetFieldState(2016), kit::FieldEnabled);
  // Next numor: shown at the frame of its largest count.
  Data_Panel_Handler(2019);
  EXPECT_EQ(s.Current_Numor, 102);
  EXPECT_EQ(s.Current_Frame, 3);
  EXPECT_EQ(kit::WDialogGetFieldState(2019), kit::FieldDisabled);

  // The pointer over the picture: intensity of the pixel and its hkl.
  const PlotRecord& r = s.Plot_Records[0];
  kit::WIN_MESSAGE m;
  m.win = s.Image_Window;
  const float fx = (500 - 1) % 32 + 1, fy = (500 - 1) / 32 + 1;  // pixel 500
  m.world_x = 1200.0f * (r.area[0] + (fx - r.pres[0]) / (r.pres[1] - r.pres[0]) * (r.area[1] - r.area[0]));
  m.world_y = 800.0f * (r.area[2] + (fy - r.pres[2]) / (r.pres[3] - r.pres[2]) * (r.area[3] - r.area[2]));
  Mouse_Handler_2D(kit::MouseMove, m);
  EXPECT_EQ(kit::test::status_text(s.Window_2D, 2), " Int=      90.00");
  EXPECT_EQ(kit::test::status_text(s.Window_2D, 1).rfind(" Last (h,k,l)-real :", 0), 0u);
  m.world_x = 5;  // outside the picture
  Mouse_Handler_2D(kit::MouseMove, m);
  EXPECT_EQ(kit::test::status_text(s.Window_2D, 2).find_first_not_of(' '), std::string::npos);

  // Logarithmic scale, then the omega scan freezes the frame buttons.
  Toolbar_Handler(40185);
  EXPECT_EQ(s.Intensity_Scale, 1);
  EXPECT_EQ(kit::test::menu_state(s.Window_2D, 40185, kit::ItemChecked), 1);
  Toolbar_Handler(40190);
  EXPECT_EQ(s.Plot_Kind, 1);
  EXPECT_EQ(s.Scan_Profile.size(), 3u);
  kit::WDialogSelect(165);
  EXPECT_EQ(kit::WDialogGetFieldState(2018), kit::FieldDisabled);
  Toolbar_Handler(40181);  // no cross section while the omega scan is shown
  EXPECT_EQ(s.Child_Kind, 0);
  Toolbar_Handler(40189);
  EXPECT_EQ(s.Plot_Kind, 0);
  EXPECT_EQ(s.Current_Frame, 3);

  // Turning the "to:" spin marks the range as not read.
  Data_Panel_Field_Changed(field_change(1583));
  kit::WDialogSelect(165);
  int bg = 0, fg = 0;
  kit::WDialogGetColour(1592, bg, fg);
  EXPECT_EQ(bg, 255);
  EXPECT_EQ(kit::WDialogGetFieldState(2018), kit::FieldDisabled);
  EXPECT_EQ(kit::WDialogGetFieldState(1584), kit::FieldEnabled);

  answer_boxes(1);
  Leave_2D_Mode();
  EXPECT_EQ(boxes().back(), " Leaving 2D mode");
}

TEST_F(Detector2DWindow, ReciprocalSpaceAndTheSectionWindow) {
  enter_and_read();
  Det2DState& s = det2d();
  ASSERT_TRUE(s.Data_Loaded);
  // A line drag with the cross section on opens its window.
  Toolbar_Handler(40181);
  EXPECT_EQ(s.Select_Mode, 1);
  Mouse_Handler_2D(kit::MouseButDown, at(2, 5));
  Mouse_Handler_2D(kit::MouseButUp, at(30, 5));
  EXPECT_GT(s.Section_Window, 0);
  EXPECT_NEAR(s.Section_Points[49][0], 30.0f, 1e-3f);
  // Values along the row: (p % 32) + frame, interpolated.
  EXPECT_GT(s.Section_Values[10], 0.0f);

  // Reciprocal space builds the grid and shows its first L cut.
  kit::WDialogSelect(165);
  kit::WDialogPutOption(1648, 2);
  Data_Panel_Field_Changed(field_change(1648));
  EXPECT_TRUE(s.Recip_Mode);
  EXPECT_GT(s.N_Grid_L, 0);
  EXPECT_EQ(s.N_Frames, s.N_Grid_L);
  EXPECT_EQ(s.Contour_Title.rfind("Reciprocal Space contour plot cut at qL:", 0), 0u);
  // A zoom drag beyond the picture is clipped to it.
  Toolbar_Handler(40181);  // cross section off
  const float x0 = s.Contour_X.front(), x1 = s.Contour_X.back();
  Mouse_Handler_2D(kit::MouseButDown, at(x0 + 0.3f * (x1 - x0), s.Contour_Y.front()));
  Mouse_Handler_2D(kit::MouseButUp, at(x1, s.Contour_Y.back()));
  EXPECT_NEAR(s.Zone_X1, x0 + 0.3f * (x1 - x0), 1e-3f);
  EXPECT_LE(s.Zone_X2, x1 + 1e-4f);

  answer_boxes(1);
  Leave_2D_Mode();
  EXPECT_EQ(s.Section_Window, -1);
}

}  // namespace

namespace {

TEST_F(Detector2DWindow, SearchFindsTheNumorInTheDataBase) {
  fs::create_directories("qnl/data/lanner/lanner_0");  // numors 0xxxxx
  fs::create_directories("tmp");
  write_numor("qnl/data/lanner/lanner_0/000101", 101, 1);
  brtl::env::set_override("QNLDATA", (folder_ / "qnl").string());
  brtl::env::set_override("TEMP", (folder_ / "tmp").string());
  Enter_2D_Mode(2026);
  kit::WDialogSelect(165);
  kit::WDialogPutOption(1577, 3);
  answer_boxes(1);
  Data_Panel_Field_Changed(field_change(1577));
  kit::WDialogSelect(165);

  // A cycle without a year is refused.
  kit::WDialogPutOption(1627, 2);
  answer_boxes(1);
  Data_Panel_Handler(1628);
  EXPECT_EQ(boxes().back(), "Please, Select a Year and the Reactor cycle on the respective list!!");

  // A numor that is not there resets the search fields.
  kit::WDialogSelect(165);
  kit::WDialogPutOption(1627, 8);
  kit::WDialogPutInteger(1620, 555);
  answer_boxes(1);
  Data_Panel_Handler(1628);
  EXPECT_EQ(boxes().back(), "Given Numor not found! Please check it!");
  EXPECT_EQ(kit::test::dialog_field(165, 1620), "1");

  kit::WDialogSelect(165);
  kit::WDialogPutInteger(1620, 101);
  Data_Panel_Handler(1628);
  EXPECT_EQ(kit::test::dialog_field(165, 1582), "101");
  EXPECT_EQ(kit::test::dialog_field(165, 1583), "101");
  Data_Panel_Handler(1584);
  EXPECT_TRUE(det2d().Data_Loaded);
  EXPECT_EQ(det2d().Current_Numor, 101);
  answer_boxes(1);
  Leave_2D_Mode();
}

}  // namespace

namespace {

TEST_F(Detector2DWindow, ToolbarMarksReadBackAndTheUBDialog) {
  enter_and_read();
  Det2DState& s = det2d();
  // 40189 and 40182 both marked: the later one wins.
  kit::WMenuSetState(40182, kit::ItemChecked, 1);
  kit::WMenuSetState(40184, kit::ItemChecked, 1);
  Menu_To_Mode_Vars();
  EXPECT_EQ(s.Plot_Kind, 2);
  EXPECT_EQ(s.Intensity_Scale, 2);
  EXPECT_EQ(s.Select_Mode, 0);
  Reset_Toolbar_Checks();
  Menu_To_Mode_Vars();
  EXPECT_EQ(s.Plot_Kind, 0);
  EXPECT_EQ(s.Intensity_Scale, 0);
  s.Plot_Kind = 0;

  // The UB dialog starts from the numor's matrix and takes the typed one.
  kit::test::queue_dialog(181, {{1655, "0.1 0 0\n0 0.2 0\n0 0 0.3\n"}}, 1);
  Data_Panel_Handler(1654);
  EXPECT_TRUE(s.UB_User_Set);
  EXPECT_EQ(s.UB_User[2][2], 0.3f);
  // An unreadable text keeps the matrix and says so.
  kit::test::queue_dialog(181, {{1655, "0.5 0 0"}}, 1);
  answer_boxes(1);
  Data_Panel_Handler(1654);
  EXPECT_EQ(boxes().back(), " Error reading the UB-Matrix");
  EXPECT_EQ(s.UB_User[2][2], 0.3f);

  // Keeping the spins: an empty folder sets only the two range fields.
  fs::create_directory(folder_ / "empty");  // the listing made the data folder current
  s.Data_Directory = (folder_ / "empty").string();
  kit::WDialogSelect(165);
  const std::string from = kit::test::dialog_field(165, 1582);
  List_Numor_Files_Keep(true);
  EXPECT_EQ(kit::test::dialog_field(165, 1580), "0");
  EXPECT_EQ(kit::test::dialog_field(165, 1581), "0");
  EXPECT_EQ(kit::test::dialog_field(165, 1582), from);
  answer_boxes(1);
  Leave_2D_Mode();
}

TEST_F(Detector2DWindow, SurfaceOfAZoneTurnsUntilAWindowCloses) {
  enter_and_read();
  Det2DState& s = det2d();
  ASSERT_TRUE(s.Data_Loaded);
  Toolbar_Handler(40182);
  EXPECT_EQ(s.Child_Kind, 2);
  const PlotRecord& r = s.Plot_Records[0];
  auto post = [](int itype, int win, int value1, int x = 0, int y = 0) {
    kit::WIN_MESSAGE m;
    m.win = win, m.value1 = value1, m.x = x, m.y = y;
    kit::test::post_message(itype, m);
  };
  // The surface window will be the second child; the user wheels it nearer
  // three times, drags it to the left, and then closes the 2D window: that
  // ends the 3-D view only.
  const int h = 2;
  for (int k = 0; k < 3; ++k) post(kit::MouseButDown, h, 4);
  post(kit::MouseButDown, h, 1, 30, 10);
  post(kit::MouseMove, h, 1, 10, 10);
  post(kit::MouseButUp, h, 1, 10, 10);
  post(kit::MouseMove, h, 0, 90, 40);  // not held: no turn
  post(kit::MenuSelect, s.Window_2D, 40181);  // ignored while the 3-D view runs
  post(kit::CloseRequest, s.Window_2D, 0);
  Mouse_Handler_2D(kit::MouseButDown, at(4, 4));
  Mouse_Handler_2D(kit::MouseButUp, at(10, 8));
  EXPECT_EQ(s.Surface_Window, -1);
  EXPECT_FALSE(kit::WindowHandleOpen(h));
  EXPECT_TRUE(kit::WindowHandleOpen(s.Window_2D));
  EXPECT_EQ(s.Child_Kind, 2);

  // 7 x 5 pixels: 35 vertices and 24 facets in blue.
  EXPECT_EQ(kit::W3dInfo(1), 35);
  EXPECT_EQ(kit::W3dInfo(2), 24);
  const kit::W3dModel& m = kit::W3dCurrent();
  ASSERT_EQ(m.materials.size(), 1u);
  EXPECT_EQ(m.materials[0].second, 65536 * 255);
  EXPECT_EQ(m.facets[0].vertices, (std::vector<int>{1, 2, 9, 8}));
  // Turned about the vertical only: the value stays the height and the
  // first pixel (4, 4) keeps its distance from the middle (7, 6) of the zone.
  const SurfaceView& v = surface_view();
  EXPECT_FLOAT_EQ(v.rotation[5], 1.0f);
  EXPECT_LT(v.rotation[0], 0.99f);
  const auto& p = m.vertices[0];
  EXPECT_FLOAT_EQ(p[1], s.contour(4, 4));
  EXPECT_NEAR(p[0] * p[0] + p[2] * p[2], 13.0f, 1e-3f);
  float top = 0;
  for (float c : s.Contour_Array) top = std::max(top, c);
  EXPECT_FLOAT_EQ(v.distance, 3.0f * top - 15.0f);

  // The pointer test of the picture: its limits included.
  EXPECT_TRUE(Point_In_View(r.pres[0], r.pres[2]));
  EXPECT_TRUE(Point_In_View(r.pres[1], r.pres[3]));
  EXPECT_FALSE(Point_In_View(r.pres[1] + 0.01f, r.pres[3]));
  EXPECT_FALSE(Point_In_View(r.pres[0], r.pres[2] - 0.01f));

  // Two columns are refused; the empty window stays until the right button.
  answer_boxes(1);
  Mouse_Handler_2D(kit::MouseButDown, at(4, 4));
  Mouse_Handler_2D(kit::MouseButUp, at(5, 8));
  EXPECT_EQ(boxes().back(), "You need to increase the zone to PLOT");
  EXPECT_EQ(s.Surface_Window, h);
  EXPECT_EQ(kit::W3dInfo(1), 0);
  kit::WIN_MESSAGE right;
  right.win = h, right.value1 = 3;
  Mouse_Handler_2D(kit::MouseButDown, right);
  EXPECT_EQ(s.Surface_Window, -1);
  EXPECT_FALSE(kit::WindowHandleOpen(h));

  answer_boxes(1);
  Leave_2D_Mode();
}

}  // namespace

namespace {

kit::WIN_MESSAGE panel_button(int id) {
  kit::WIN_MESSAGE m;
  m.win = 165;
  m.value1 = id;
  return m;
}

}  // namespace

// An instrument file whose detector is larger than any real one is refused
// by the reader with the file and line; the frame arrays stay as they were.
TEST_F(Detector2DWindow, InstrumentFileWithAHugeDetectorIsRefusedWithItsLine) {
  enter_and_read();
  Det2DState& s = det2d();
  const int nx = s.Det_NX, ny = s.Det_NY;
  const auto picture = s.Contour_Array;
  std::ofstream(folder_ / "huge.geo") << "! detector\nDIM_XZP 100 50 40000 40000\n";
  kit::WDialogSelect(165);
  kit::WDialogPutCheckBox(1656, 1);
  Data_Panel_Field_Changed(field_change(1656));
  kit::test::queue_file((folder_ / "huge.geo").string());
  answer_boxes(1);
  EXPECT_TRUE(Handle_2D_Message(kit::PushButton, panel_button(1658)));
  const auto b = boxes();
  ASSERT_FALSE(b.empty());
  EXPECT_NE(b.back().find("huge.geo, line 2: 40000 x 40000 pixels"), std::string::npos) << b.back();
  EXPECT_EQ(s.Det_NX, nx);
  EXPECT_EQ(s.Det_NY, ny);
  EXPECT_EQ(s.Contour_Array, picture);
  answer_boxes(1);
  Leave_2D_Mode();
}

// Detector sizes that are no count of pixels, and a file without a DIM line
// (which leaves a detector of 0 x 0): a box names the file (and the line),
// and the detector stays as it was.
TEST_F(Detector2DWindow, InstrumentFileWithoutADetectorSizeIsRefusedWithAName) {
  enter_and_read();
  Det2DState& s = det2d();
  const int nx = s.Det_NX, ny = s.Det_NY;
  const int inh = BRTL_QNL_Instrm_Data::Current_Instrm.Np_Horiz, inv = BRTL_QNL_Instrm_Data::Current_Instrm.Np_Vert;
  kit::WDialogSelect(165);
  kit::WDialogPutCheckBox(1656, 1);
  Data_Panel_Field_Changed(field_change(1656));
  struct Case {
    const char* name;
    const char* body;
    const char* said;
  } cases[] = {
      {"big.geo", "! detector\nDIM_XZP 100 50 2147483648 32\n", "big.geo, line 2"},
      {"half.geo", "! detector\nDIM_XZP 100 50 32.5 32\n", "half.geo, line 2"},
      {"zero.geo", "! detector\nDIM_XZP 100 50 32 0\n", "zero.geo, line 2"},
      {"minus.geo", "! detector\nDIM_XZP 100 50 -32 32\n", "minus.geo, line 2"},
      {"nodim.geo", "! detector\nNAME somewhere\n", "nodim.geo: no DIM_XY, DIM_XZ or DIM_XZP line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder_ / c.name) << c.body;
    kit::test::queue_file((folder_ / c.name).string());
    const std::size_t before = boxes().size();
    answer_boxes(1);
    EXPECT_TRUE(Handle_2D_Message(kit::PushButton, panel_button(1658)));
    ASSERT_EQ(boxes().size(), before + 1);
    EXPECT_NE(boxes().back().find(c.said), std::string::npos) << boxes().back();
    EXPECT_EQ(s.Det_NX, nx);
    EXPECT_EQ(s.Det_NY, ny);
    EXPECT_EQ(BRTL_QNL_Instrm_Data::Current_Instrm.Np_Horiz, inh);
    EXPECT_EQ(BRTL_QNL_Instrm_Data::Current_Instrm.Np_Vert, inv);
  }
  answer_boxes(1);
  Leave_2D_Mode();
}

// A refused instrument file is told in one box with its whole path (a
// folder past the 150 characters in which the instrument module kept its
// message, and then gave the bare name), the real cause (a DET_ALPHAS table
// without the DIM line that sizes it), and the mode goes on with the
// instrument of the list: the reciprocal space and the omega scan show no
// second box on a detector of no pixels.
TEST_F(Detector2DWindow, RefusedInstrumentFileGivesOneBoxWithItsPath) {
  enter_and_read();
  const fs::path dir = folder_ / std::string(90, 'i') / std::string(90, 'j');
  fs::create_directories(dir);
  ASSERT_GT(dir.string().size(), 180u);
  struct Case {
    const char* name;
    const char* body;
    const char* said;
  } cases[] = {
      {"alphas.geo", "! detector\nNAME small\nDET_ALPHAS\n1 1\n1 1\n",
       ", line 3: DET_ALPHAS without a DIM_XY, DIM_XZ or DIM_XZP line before it"},
      {"gaps.geo", "! detector\nDIM_XZP 64 64 32 32\nGAPS_DET -2.0 2.0\n", ", line 3: the gap -2 between anodes"},
      {"nodim.geo", "! detector\nNAME somewhere\n", ": no DIM_XY, DIM_XZ or DIM_XZP line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / c.name) << c.body;
    kit::WDialogSelect(165);
    kit::WDialogPutCheckBox(1656, 1);
    Data_Panel_Field_Changed(field_change(1656));
    kit::test::queue_file((dir / c.name).string());
    kit::test::clear_transcript();
    answer_boxes(1);
    EXPECT_TRUE(Handle_2D_Message(kit::PushButton, panel_button(1658)));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("Error in file: " + (dir / c.name).string() + c.said, 0), 0u) << boxes()[0];
    EXPECT_FALSE(det2d().Use_Instrm_File);
    EXPECT_EQ(kit::test::dialog_field(165, 1656), "0");
    // The reciprocal space of the numor read, then the omega scan.
    kit::WDialogSelect(165);
    kit::WDialogPutOption(1648, 2);
    Data_Panel_Field_Changed(field_change(1648));
    EXPECT_FALSE(det2d().Grid_Counts.empty());
    kit::WDialogSelect(165);
    kit::WDialogPutOption(1648, 1);
    Data_Panel_Field_Changed(field_change(1648));
    EXPECT_EQ(boxes().size(), 1u) << boxes().back();
  }
  answer_boxes(1);
  Leave_2D_Mode();
}

// A detector within the bound whose frame arrays cannot be had on a machine
// short of memory: the command ends with a box, the program goes on.
TEST_F(Detector2DWindow, FrameArraysBeyondTheMemoryEndTheCommandWithABox) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "the memory limit does not suit the sanitizer's shadow memory";
  // The run again starts in the test program's folder of this test (this
  // fixture's own folder lies one level below it): the mark of the limit
  // is left there.
  if (!brtl_test::in_memory_limited_run()) {
    std::filesystem::current_path(start_);
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  enter_and_read();
  std::ofstream(folder_ / "big.geo") << "DIM_XZP 100 50 16384 16384\n";  // a picture of 1 GB
  kit::WDialogSelect(165);
  kit::WDialogPutCheckBox(1656, 1);
  Data_Panel_Field_Changed(field_change(1656));
  kit::test::queue_file((folder_ / "big.geo").string());
  answer_boxes(1);
  std::filesystem::current_path(start_);
  ASSERT_TRUE(brtl_test::limit_memory_growth(300u << 20));
  std::filesystem::current_path(folder_);
  EXPECT_TRUE(Handle_2D_Message(kit::PushButton, panel_button(1658)));
  const auto b = boxes();
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.back().rfind("Not enough memory", 0), 0u) << b.back();
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  answer_boxes(1);
  Leave_2D_Mode();
}

// Reading another numor range while the reciprocal-space cut of the numors
// read before is shown: the picture is not left stale; the view goes back
// to the detector and shows the new numor.
TEST_F(Detector2DWindow, ReadingNumorsLeavesNoStaleReciprocalCut) {
  enter_and_read();
  Det2DState& s = det2d();
  kit::WDialogSelect(165);
  kit::WDialogPutOption(1648, 2);
  Data_Panel_Field_Changed(field_change(1648));
  ASSERT_TRUE(s.Recip_Mode);
  ASSERT_EQ(s.Contour_Title.rfind("Reciprocal Space", 0), 0u);

  kit::WDialogSelect(165);
  kit::WDialogPutInteger(1582, 102);
  kit::WDialogPutInteger(1583, 102);
  Data_Panel_Handler(1584);
  EXPECT_FALSE(s.Recip_Mode);
  EXPECT_EQ(kit::test::dialog_field(165, 1648), "1");
  EXPECT_EQ(s.Current_Numor, 102);
  EXPECT_EQ(s.Contour_Title, "2D contour plot, Numor:     102  Frame:   3");
  EXPECT_EQ(kit::WDialogGetFieldState(1652), kit::FieldDisabled);
  answer_boxes(1);
  Leave_2D_Mode();
}

namespace {

// The program's end after the 2-D mode held a numor: Buzzard chosen, a
// Lanner numor read (which has no frame for it), the 2-D window closed,
// File > Exit, and the process ends as the program does, through the
// destructors of its static objects.  Run as a child by the test below.
TEST_F(Detector2DWindow, DISABLED_ExitAfterAFramelessNumorChild) {
  fs::create_directory("data");
  write_numor("data/000101", 101, 2);
  Enter_2D_Mode(2026);
  kit::WDialogSelect(165);
  kit::WDialogPutOption(1577, 6);
  answer_boxes(1);
  Data_Panel_Field_Changed(field_change(1577));
  if (det2d().Instrm_Name != "Buzzard") std::_Exit(3);
  kit::test::queue_file((folder_ / "data").string());
  Data_Panel_Handler(1578);
  kit::WDialogSelect(165);
  kit::WDialogPutInteger(1582, 101);
  kit::WDialogPutInteger(1583, 101);
  answer_boxes(1);
  Data_Panel_Handler(1584);
  // The instrument folder's box, then the reader's about the numor.
  if (boxes().size() != 2 || det2d().SX_Numors.empty()) std::_Exit(4);
  answer_boxes(1);
  Leave_2D_Mode();
  Run_Command(40005);
  std::fflush(nullptr);
  std::exit(0);
}

TEST_F(Detector2DWindow, ExitAfterAFramelessNumorEndsCleanly) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec);
  const int status = brtl_test::spawn_and_wait(
      {self.string(), "--gtest_also_run_disabled_tests",
       "--gtest_filter=Detector2DWindow.DISABLED_ExitAfterAFramelessNumorChild"},
      "/dev/null", "child.txt");
  const std::string screen = brtl_test::read_file("child.txt");
  EXPECT_EQ(status, 0) << screen;
  EXPECT_EQ(screen.find("Sanitizer"), std::string::npos) << screen;
}

}  // namespace

namespace {

// "Reciprocal Space" with a grid of no cells along an axis (a header range
// huge along h beside k and l) or with corners thrown far by the
// orientation: a box names the numor and the cause, and the detector view
// stays.
TEST_F(Detector2DWindow, ReciprocalGridOfNoCellsOrWildCornersIsRefusedWithItsCause) {
  enter_and_read();
  Det2DState& s = det2d();
  ASSERT_TRUE(s.Data_Loaded);
  struct Case {
    float hmax, ub;
    const char* cause;
  } cases[] = {{1e7f, 0, "the hkl range of its header (h-min"},
               {1e8f, 0, "the hkl range of its header (h-min"},
               {1e9f, 0, "the hkl range of its header (h-min"},
               // Elements of 1e30 leave no inverse: no step, whatever the header says.
               {0, 1e30f, "step of zero"},
               // A matrix of 1e-8 times its size: a grid of sound size whose
               // corners lie at indices of about 1e8.
               {0, -1e-8f, "its orientation matrix and wavelength"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hmax << " " << c.ub);
    auto& n = s.SX_Numors[static_cast<std::size_t>(s.Current_Numor_Index - 1)];
    const auto keep = n;
    if (c.hmax > 0) n.HMax[0] = c.hmax;
    if (c.ub > 0) n.UB[0][1] = c.ub, n.UB[1][0] = c.ub, n.UB[1][1] = c.ub;
    if (c.ub < 0)
      for (auto& row : n.UB)
        for (float& e : row) e *= -c.ub;
    const std::size_t before = boxes().size();
    answer_boxes(1);
    kit::WDialogSelect(165);
    kit::WDialogPutOption(1648, 2);
    Data_Panel_Field_Changed(field_change(1648));
    ASSERT_EQ(boxes().size(), before + 1);
    const std::string m = boxes().back();
    EXPECT_NE(m.find(c.cause), std::string::npos) << m;
    if (c.hmax > 0) {
      EXPECT_EQ(m.rfind("Numor " + std::to_string(n.Numor) + ": ", 0), 0u) << m;
      EXPECT_NE(m.find("gives a reciprocal-space grid of"), std::string::npos) << m;
      EXPECT_NE(m.find("it is not built"), std::string::npos) << m;
    }
    if (c.hmax == 1e7f) EXPECT_NE(m.find("none along k"), std::string::npos) << m;
    if (c.ub != 0) EXPECT_EQ(m.find("hkl range of its header"), std::string::npos) << m;
    if (c.ub < 0) EXPECT_NE(m.find("indices beyond 1e+06: it is not built"), std::string::npos) << m;
    EXPECT_FALSE(s.Recip_Mode);
    EXPECT_EQ(kit::test::dialog_field(165, 1648), "1");
    n = keep;
  }
  // The sound numor still builds its grid.
  kit::WDialogSelect(165);
  kit::WDialogPutOption(1648, 2);
  Data_Panel_Field_Changed(field_change(1648));
  EXPECT_TRUE(s.Recip_Mode);
  EXPECT_GT(s.N_Grid_H * s.N_Grid_K * s.N_Grid_L, 0);
  answer_boxes(1);
  Leave_2D_Mode();
}

}  // namespace

namespace {

// The buttons of the data panel's groups ("Folder..." of "Data Directory"
// among them) are seen whole in the window of the 2-D mode at the size it
// opens with, not below the pane's visible part.
TEST_F(Detector2DWindow, GroupButtonsOfThePanelAreInsideTheDefaultWindow) {
  Enter_2D_Mode(2026);
  kit::test::status_text_overflows(0);  // laid out
  int found = 0;
  for (QWidget* w : QApplication::allWidgets()) {
    const QVariant field = w->property("kit_field"), dialog = w->property("kit_dialog");
    if (!field.isValid() || !dialog.isValid() || dialog.toInt() != 165) continue;
    const int id = field.toInt();
    if (id != 1658 && id != 1628 && id != 1578 && id != 1584) continue;
    ++found;
    QWidget* top = w->window();
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    EXPECT_TRUE(top->rect().contains(r)) << id << " at " << r.x() << "," << r.y() << " in " << top->width() << "x"
                                         << top->height();
    EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << id << " is not seen whole";
  }
  EXPECT_EQ(found, 4);
  answer_boxes(1);
  Leave_2D_Mode();
}

}  // namespace
