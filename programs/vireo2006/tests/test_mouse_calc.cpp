// Clicks of the mouse in "calculation": peaks, background points and the
// fitting range with its peaks.
#include <QApplication>
#include <QWidget>
#include <cmath>

#include "calculations/fit_job.h"
#include "calculations/peak_fit_command.h"
#include "calculations/peak_fit_dialog.h"
#include "mouse/mouse_calc.h"
#include "mouse/mouse_general.h"
#include "shell/root_window.h"
#include "mouse_messages.h"
#include "draw.h"
#include "kit_test.h"
#include "kit_textfit.h"
#include "own_folder.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

// One profile 20..40 (step 0.01): a Gaussian of full width at half maximum
// 0.5 and height 1000 at 30 over a flat background of 10.
constexpr float fwhm = 0.5f;
void gaussian_profile(const char* xspace = "2theta") {
  Set_Plot_Mode_None();
  ProfileStore& s = store();
  s.num_profiles = 1;
  auto& p = s.pattern(1);
  p = DIFFRACTION_PATTERN_TYPE{};
  p.Scattering_Variable = xspace;
  const float sigma = fwhm / 2.3548200f;
  for (int j = 0; j <= 2000; ++j) {
    const float x = 20.0f + 0.01f * static_cast<float>(j);
    p.X.push_back(x);
    p.Y.push_back(10.0f + 1000.0f * std::exp(-0.5f * (x - 30.0f) * (x - 30.0f) / (sigma * sigma)));
  }
  p.Npts = static_cast<int>(p.X.size());
  p.X_Min = 20, p.X_Max = 40, p.Y_Min = 10, p.Y_Max = 1010;
  Clear_Profile_Extra(s.info(1));
  s.info(1).file_name = "gauss.dat";
  Plot_ReMake();
}

using vireo_test::send;
void click(float x, float y) { vireo_test::click_at(x, y); }

void set_peaks(std::initializer_list<std::array<float, 2>> xw) {
  PKB_TYPE& l = lists().peak_list;
  l.np = 0;
  for (auto [x, w] : xw) {
    l.x[static_cast<std::size_t>(l.np)] = x, l.y[static_cast<std::size_t>(l.np)] = 100, l.w[static_cast<std::size_t>(l.np)] = w;
    ++l.np;
  }
}

using MouseCalcTest = vireo_test::VireoTest;

TEST_F(MouseCalcTest, InsertedPeakTakesItsNeighboursWidthAndTheListStaysSorted) {
  gaussian_profile();
  plot().Xwin_Min = 20, plot().Xwin_Max = 40;
  struct Case { float x; float want_w; int want_index; } cases[] = {
      {25.0f, 0.15f, 1},  // between 0.10 and 0.20
      {35.0f, 0.20f, 2},  // right of the last: the last one's
      {15.0f, 0.15f, 0},  // left of the first: the mean of the first two
      {20.0f, 0.15f, 0},  // at the first: as left of it (the new one stands after it)
  };
  for (const Case& c : cases) {
    set_peaks({{20.0f, 0.10f}, {30.0f, 0.20f}});
    Peak_Point_Edit(c.x, 500.0f, true, false);
    const PKB_TYPE& l = lists().peak_list;
    ASSERT_EQ(l.np, 3) << c.x;
    for (int i = 0; i + 1 < l.np; ++i) EXPECT_LE(l.x[static_cast<std::size_t>(i)], l.x[static_cast<std::size_t>(i + 1)]);
    int k = 0;
    while (k < 3 && !(l.x[static_cast<std::size_t>(k)] == c.x && l.y[static_cast<std::size_t>(k)] == 500.0f)) ++k;
    if (c.x == 20.0f) EXPECT_EQ(k, 1);
    else EXPECT_EQ(k, c.want_index) << c.x;
    EXPECT_FLOAT_EQ(l.w[static_cast<std::size_t>(k)], c.want_w) << c.x;
  }
  // One peak: its width wherever the new one goes.  None: width 0, nothing
  // read before the list (the slot held garbage).
  set_peaks({{30.0f, 0.3f}});
  Peak_Point_Edit(10.0f, 1.0f, true, false);
  EXPECT_FLOAT_EQ(lists().peak_list.w[0], 0.3f);
  set_peaks({});
  lists().peak_list.w[0] = 7.0f;
  lists().peak_list.w[MAX_POINT_LIST - 1] = 9.0f;
  Peak_Point_Edit(28.0f, 2.0f, true, false);
  ASSERT_EQ(lists().peak_list.np, 1);
  EXPECT_FLOAT_EQ(lists().peak_list.x[0], 28.0f);
  EXPECT_FLOAT_EQ(lists().peak_list.w[0], 0.0f);
}

TEST_F(MouseCalcTest, DeletesAndRefusalsOfPeaksAndBackgroundPoints) {
  gaussian_profile();
  PlotState& p = plot();
  p.Xwin_Min = 20, p.Xwin_Max = 40, p.Ywin_Min = 0, p.Ywin_Max = 1000;  // tolerances 0.2 in x, 10 in y
  // Only the first peak within 1% of the view goes; one far away finds none.
  set_peaks({{29.9f, 0.1f}, {30.1f, 0.2f}, {35.0f, 0.3f}});
  Peak_Point_Edit(30.0f, 900.0f, false, true);
  ASSERT_EQ(lists().peak_list.np, 2);
  EXPECT_FLOAT_EQ(lists().peak_list.x[0], 30.1f);
  EXPECT_FLOAT_EQ(lists().peak_list.w[1], 0.3f);
  answer_boxes(4);
  Peak_Point_Edit(32.0f, 900.0f, false, true);
  // Both switches or neither: nothing at all.
  Peak_Point_Edit(32.0f, 900.0f, true, true);
  Peak_Point_Edit(32.0f, 900.0f, false, false);
  EXPECT_EQ(lists().peak_list.np, 2);

  // Background points: close in x alone is not enough.
  Background_Point_Edit(30.0f, 100.0f, true, false);
  Background_Point_Edit(25.0f, 50.0f, true, false);
  const PKB_TYPE& b = lists().Background_Points;
  ASSERT_EQ(b.np, 2);
  EXPECT_FLOAT_EQ(b.x[0], 25.0f);
  Background_Point_Edit(30.1f, 120.0f, false, true);
  EXPECT_EQ(b.np, 2);
  Background_Point_Edit(30.1f, 105.0f, false, true);
  ASSERT_EQ(b.np, 1);
  EXPECT_FLOAT_EQ(b.x[0], 25.0f);

  // Full lists refuse an insertion.
  lists().peak_list.np = MAX_POINT_LIST;
  lists().Background_Points.np = MAX_POINT_LIST;
  Peak_Point_Edit(21.0f, 1.0f, true, false);
  Background_Point_Edit(21.0f, 1.0f, true, false);
  EXPECT_EQ(lists().peak_list.np, MAX_POINT_LIST);
  EXPECT_EQ(lists().Background_Points.np, MAX_POINT_LIST);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"No peaks found in this position for removing",
                                               "No background point found in this position for removing",
                                               "The limit number of peaks has been attained!",
                                               "The limit number of background points has been attained!"}));
}

TEST_F(MouseCalcTest, FittingRangeThenPeaksWithTheirMeasuredWidth) {
  gaussian_profile();
  const PeakLists& l = lists();
  // Right to left is refused at the second click; the third sets the upper end.
  Fit_Range_Peak_Edit(35.0f, 10.0f, false, false, false);
  EXPECT_TRUE(l.Init_Set);
  EXPECT_EQ(menu::status(1), "Select now the upper limit on background points");
  answer_boxes(1);
  Fit_Range_Peak_Edit(25.0f, 10.0f, false, false, false);
  EXPECT_FALSE(l.Fin_Set);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value"}));
  EXPECT_EQ(menu::status(1), "Select now the upper limit on background points");
  Fit_Job.X_Init = 25.0f;  // start again from the left
  Fit_Range_Peak_Edit(35.0f, 10.0f, true, false, false);
  EXPECT_TRUE(l.Fin_Set);
  EXPECT_EQ(l.Picked_Peaks.count, 0);
  EXPECT_EQ(menu::status(1), "From now, you only need add/delete peaks into the range defined previously");

  // A peak at the top of the Gaussian: its width is the Gaussian's.
  Fit_Range_Peak_Edit(30.0f, 1010.0f, true, false, false);
  ASSERT_EQ(l.Picked_Peaks.count, 1);
  const PICKED_PEAK& pk = l.Picked_Peaks.peaks[0];
  EXPECT_FLOAT_EQ(pk.Peak_Position, 30.0f);
  EXPECT_FLOAT_EQ(pk.Peak_Intensity, 1010.0f);
  EXPECT_NEAR(pk.Shift_Width, fwhm, 0.01f);
  EXPECT_NEAR(pk.Shift_Alpha, 30.0f - 0.5f * pk.Shift_Width, 1e-5f);
  EXPECT_FLOAT_EQ(pk.Shift_Beta, 510.0f);
  EXPECT_TRUE(pk.Marker_Shown && pk.Half_Width_Shown);
  EXPECT_EQ(menu::status(1), "A peak has been added");

  // Outside the range: nothing; delete far from every peak: nothing shown.
  Fit_Range_Peak_Edit(36.0f, 500.0f, true, false, false);
  Fit_Range_Peak_Edit(30.5f, 500.0f, false, true, false);
  EXPECT_EQ(l.Picked_Peaks.count, 1);
  EXPECT_EQ(boxes().size(), 1u);
  // Delete near the peak (0.1% of the range): gone, and the freed slot no
  // longer shows a marker.
  Fit_Range_Peak_Edit(30.005f, 1010.0f, false, true, false);
  EXPECT_EQ(l.Picked_Peaks.count, 0);
  EXPECT_FALSE(l.Picked_Peaks.peaks[0].Marker_Shown);
  EXPECT_EQ(menu::status(1), "A peak has been deleted");

  // Time of flight: no width, only position, intensity and the first flag.
  Fit_Range_Peak_Edit(28.0f, 300.0f, true, false, true);
  ASSERT_EQ(l.Picked_Peaks.count, 1);
  EXPECT_TRUE(l.Picked_Peaks.peaks[0].Marker_Shown);
  EXPECT_FALSE(l.Picked_Peaks.peaks[0].Half_Width_Shown);
  EXPECT_FLOAT_EQ(l.Picked_Peaks.peaks[0].Shift_Width, 0.0f);
  // 400 fit peaks: an information box.
  lists().Picked_Peaks.count = MAX_POINT_LIST;
  answer_boxes(1);
  Fit_Range_Peak_Edit(30.0f, 1010.0f, true, false, false);
  EXPECT_EQ(l.Picked_Peaks.count, MAX_POINT_LIST);
  EXPECT_EQ(boxes().back(), "The maximum number of peaks to fit was reached!");
}

TEST_F(MouseCalcTest, CommandsAndClicksThroughTheRootWindow) {
  gaussian_profile();
  Run_Command(40096);
  EXPECT_EQ(graph_mode(), "calculation");
  EXPECT_EQ(plot().Calc_Kind, 2);
  EXPECT_EQ(menu::status(1), "Peaks allocation: ");
  // With neither switch on a click only redraws.
  click(30.0f, 800.0f);
  EXPECT_EQ(lists().peak_list.np, 0);
  Run_Command(40093);
  EXPECT_EQ(menu::status(1), "Peaks allocation: Insert peak");
  click(30.0f, 800.0f);
  click(25.0f, 400.0f);
  const PKB_TYPE& l = lists().peak_list;
  ASSERT_EQ(l.np, 2);
  EXPECT_NEAR(l.x[0], 25.0f, 1e-3f);
  EXPECT_NEAR(l.y[1], 800.0f, 0.5f);
  // A drag zooms and edits nothing; a click outside the drawn ranges does nothing.
  send(kit::MouseButDown, 1, 300, 300);
  send(kit::MouseMove, 1, 700, 600);
  send(kit::MouseButUp, 1, 700, 600);
  EXPECT_EQ(l.np, 2);
  send(kit::MouseMove, 0, 100, 400);
  send(kit::MouseButDown, 1, 100, 400);
  send(kit::MouseButUp, 1, 100, 400);
  EXPECT_EQ(l.np, 2);
  send(kit::MouseButDown, 3, 600, 400);  // whole data again
  Run_Command(40094);
  click(25.0f, 0.0f);
  ASSERT_EQ(l.np, 1);
  EXPECT_NEAR(l.x[0], 30.0f, 1e-3f);
  Run_Command(40147);
  EXPECT_EQ(l.np, 0);

  // The background points, and their switches cleared by "Enable".
  Run_Command(40138);
  EXPECT_EQ(plot().Calc_Kind, 3);
  EXPECT_FALSE(edit_switches().background_insert);
  Run_Command(40144);
  click(22.0f, 12.0f);
  click(38.0f, 12.0f);
  EXPECT_EQ(lists().Background_Points.np, 2);
  Run_Command(40139);
  EXPECT_EQ(graph_mode(), "single");
  EXPECT_EQ(menu::status(1), " ");

  // Profile fitting in 2theta: two range clicks, then a peak.
  Run_Command(40095);
  EXPECT_EQ(plot().Calc_Kind, 1);
  Run_Command(40096);  // the peak switches are those of the fitting too
  Run_Command(40093);
  Run_Command(40095);
  click(25.0f, 10.0f);
  click(35.0f, 10.0f);
  click(30.0f, 1010.0f);
  EXPECT_TRUE(lists().Init_Set && lists().Fin_Set);
  ASSERT_EQ(lists().Picked_Peaks.count, 1);
  EXPECT_NEAR(lists().Picked_Peaks.peaks[0].Shift_Width, fwhm, 0.01f);
  for (int id : {40095, 40099, 40096, 40097, 40093, 40094, 40147, 40146, 40138, 40139, 40144, 40145, 40148})
    EXPECT_TRUE(command_built(id)) << id;

  // "Clear all" of the fitting: the profiles a fit appended after profile 1
  // go, the picked range and peaks are emptied, and the next "Enable" starts
  // from empty fitting peaks again.
  store().num_profiles = 3;
  store().prf_profile_shown = true;
  lists().Peaks_Auto_Found = true;
  Run_Command(40146);
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_FALSE(store().prf_profile_shown);
  EXPECT_FALSE(lists().Peaks_Auto_Found);
  EXPECT_EQ(lists().Picked_Peaks.count, 0);
  EXPECT_EQ(lists().Nbac_Counter, 0);
  EXPECT_FALSE(lists().Init_Set || lists().Fin_Set);
  EXPECT_EQ(menu::status(1), "Select the range for fitting procedure on two Background points");
  Run_Command(40095);
  click(25.0f, 10.0f);
  click(35.0f, 10.0f);
  click(30.0f, 1010.0f);
  EXPECT_EQ(lists().Picked_Peaks.count, 1);
  // With nothing loaded the count stays 0.
  store().num_profiles = 0;
  Run_Command(40146);
  EXPECT_EQ(store().num_profiles, 0);
}

// The range and the peaks clicked are the fitting job itself: the start of
// the fit takes them without a search and rebuilds each record from its
// mark with the width measured over ten steps.
TEST_F(MouseCalcTest, ClickedRangeAndPeaksBecomeTheFittingJob) {
  for (const char* xspace : {"2theta", "TOF"}) {
    SCOPED_TRACE(xspace);
    gaussian_profile(xspace);
    // A declared step whose ten steps reach past the half-width (0.25).
    store().pattern(1).Step = 0.05f;
    lists() = PeakLists{};
    Fit_Job = FIT_JOB_TYPE{};
    Fit_Range_Peak_Edit(25.0f, 10.0f, false, false, false);
    Fit_Range_Peak_Edit(35.0f, 10.0f, false, false, false);
    EXPECT_FLOAT_EQ(Fit_Job.X_Init, 25.0f);
    EXPECT_FLOAT_EQ(Fit_Job.X_Fin, 35.0f);
    Fit_Range_Peak_Edit(30.0f, 1010.0f, true, false, true);  // as picked on time of flight: no width yet
    Fit_Range_Peak_Edit(27.0f, 10.0f, true, false, true);
    ASSERT_EQ(Picked_Count(), 2);
    // Deleting the first keeps the marks beside their records.
    Fit_Range_Peak_Edit(30.0f, 1010.0f, false, true, true);
    ASSERT_EQ(Picked_Count(), 1);
    EXPECT_FLOAT_EQ(lists().Peak_Marks[0].x, 27.0f);
    Fit_Range_Peak_Edit(30.0f, 1010.0f, true, false, true);
    ASSERT_EQ(Picked_Count(), 2);
    EXPECT_FLOAT_EQ(lists().Peak_Marks[1].x, 30.0f);
    EXPECT_FLOAT_EQ(lists().Peak_Marks[1].background, 10.0f);

    Start_Profile_Fitting();
    EXPECT_TRUE(boxes().empty());  // no search dialog was needed
    EXPECT_EQ(Fit_Job.Npeak, 2);
    EXPECT_FLOAT_EQ(Fit_Job.X_Init, 25.0f);
    EXPECT_FLOAT_EQ(Fit_Job.X_Fin, 35.0f);
    ASSERT_EQ(lists().Background_Points.np, 2);
    EXPECT_FLOAT_EQ(lists().Background_Points.x[1], 35.0f);
    const PICKED_PEAK& flat = lists().Picked_Peaks.peaks[0];
    const PICKED_PEAK& top = lists().Picked_Peaks.peaks[1];
    EXPECT_NEAR(top.Shift_Width, fwhm, 0.01f);
    // No width on the flat background (not a number there): it takes the
    // one measured.
    EXPECT_FLOAT_EQ(flat.Shift_Width, top.Shift_Width);
    EXPECT_TRUE(top.Marker_Shown && top.Half_Width_Shown);
    if (std::string(xspace) == "2theta") {
      EXPECT_NEAR(top.Shift_Alpha, 30.0f - 0.5f * top.Shift_Width, 1e-5f);
      EXPECT_FLOAT_EQ(top.Shift_Beta, 510.0f);
    } else {
      EXPECT_FLOAT_EQ(top.Shift_Alpha, 0.0f);
      EXPECT_FLOAT_EQ(top.Shift_Beta, 0.0f);
    }
  }
}

// The path the README gives: Enable, the two range ends, the peak, then
// "Start/Repeat Refinement": the fit runs on the peak clicked.
using MouseCalcFolderTest = vireo_test::OwnFolderTest;
TEST_F(MouseCalcFolderTest, ReadmePathFitsTheClickedPeak) {
  kit::test::set_screen_size(1600, 1000);
  vireo2006::register_resources();
  kit::WindowOpen({.x = 0, .y = 0, .width = 800, .height = 500, .title = "Vireo-2006"});
  vireo2006::install_kit_dialogs();
  gaussian_profile();
  store().pattern(1).Wavelengths[0] = store().pattern(1).Wavelengths[1] = 1.5406f;
  store().info(1).file_dir = folder_.string();
  Run_Command(40095);
  EXPECT_TRUE(edit_switches().peak_insert);
  click(25.0f, 10.0f);
  click(35.0f, 10.0f);
  click(30.0f, 1010.0f);
  ASSERT_EQ(lists().Picked_Peaks.count, 1);
  kit::test::queue_dialog(dialog_cw_fit, {}, 1);
  answer_boxes(1);  // the outcome
  Run_Command(40150);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].find("not yet selected"), std::string::npos) << boxes()[0];
  EXPECT_NE(boxes()[0].find("Final   Chi2"), std::string::npos) << boxes()[0];
  EXPECT_TRUE(Fit_Job.Fit_Done);
  EXPECT_EQ(Fit_Job.Npeak, 1);
  EXPECT_NEAR(lists().Picked_Peaks.peaks[0].Peak_Position, 30.0f, 0.01f);
  EXPECT_FLOAT_EQ(Fit_Job.X_Init, 25.0f);
  EXPECT_FLOAT_EQ(Fit_Job.X_Fin, 35.0f);
  // The window of the fit's results leaves the main window in view.
  auto geometry = [](const char* title) {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->windowTitle() == QString::fromUtf8(title)) return t->frameGeometry();
    return QRect();
  };
  const QRect info = geometry("Info Window"), main = geometry("Vireo-2006");
  ASSERT_FALSE(info.isNull());
  ASSERT_FALSE(main.isNull());
  EXPECT_FALSE(info.contains(main.center())) << info.x() << " " << info.y();
}

// The prompts of the fitting change length from click to click: the status
// bar keeps its height, so the plot stays where it is and the same pixel
// reads the same counts.
TEST_F(MouseCalcTest, PromptsLeaveThePlotWhereItIs) {
  vireo_test::open_root_window();
  kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
  gaussian_profile();
  menu::set_status(1, "Ready");
  kit::test::status_text_overflows(0);  // the window laid out
  kit::IGrSelect(kit::GrWindow, 0);
  const int height = draw::target_height();
  Run_Command(40095);
  kit::test::status_text_overflows(0);
  kit::IGrSelect(kit::GrWindow, 0);
  EXPECT_EQ(draw::target_height(), height);
  float gx0, gy0;
  plot_to_graphics(25.0f, 10.0f, gx0, gy0);
  const std::string prompt = menu::status(1);
  click(25.0f, 10.0f);
  EXPECT_NE(menu::status(1), prompt);
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  kit::IGrSelect(kit::GrWindow, 0);
  EXPECT_EQ(draw::target_height(), height);
  click(35.0f, 10.0f);
  kit::test::status_text_overflows(0);
  kit::IGrSelect(kit::GrWindow, 0);
  EXPECT_EQ(draw::target_height(), height);
  float gx, gy;
  plot_to_graphics(25.0f, 10.0f, gx, gy);
  EXPECT_EQ(gy, gy0);
  EXPECT_TRUE(lists().Init_Set && lists().Fin_Set);
  EXPECT_FLOAT_EQ(Fit_Job.Y_Init, Fit_Job.Y_Fin);
}

}  // namespace
