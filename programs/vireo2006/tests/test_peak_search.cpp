// The automatic search of peaks, satellites and background points on
// patterns made of Gaussian peaks, and on real patterns against the same
// method written in numpy (search.oracle).
#include <cmath>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_format.h"
#include "calc_support.h"
#include "calculations/peak_search.h"

namespace {

using namespace vireo2006;
using vireo_test::add_profile;
using Texts = std::vector<std::string>;

// `height` is counted above the flat background of 100 that make_pattern adds, so a peak of height
// 1000 tops out at 1100. The tests compare a mark's height with that sum, not with the number
// given here.
struct Peak {
  float x, height, fwhm;
};

// Points from a to b by `step`: background 100 plus the peaks.
void make_pattern(float a, float b, float step, const std::vector<Peak>& peaks, const char* kind = "DATA") {
  std::vector<float> x, y;
  // Both ends are points, hence the + 1: 30 to 50 by 0.02 is 1000 steps and 1001 points. Rounding
  // is needed because the float quotient may fall just under 1000, and cutting it off would lose
  // the last point.
  const int n = static_cast<int>(std::lround((b - a) / step)) + 1;
  for (int i = 0; i < n; ++i) {
    // Each x comes from its index instead of a running sum, so rounding does not pile up over a
    // thousand steps.
    const float xi = a + step * static_cast<float>(i);
    float yi = 100.0f;
    for (const auto& p : peaks) {
      // A Gaussian's full width at half maximum is 2.35482 times its standard deviation. A width
      // of 0.2 gives s = 0.0849, and at 0.1 from the centre the exponential is then one half.
      const float s = p.fwhm / 2.35482f;
      yi += p.height * std::exp(-0.5f * (xi - p.x) * (xi - p.x) / (s * s));
    }
    x.push_back(xi);
    y.push_back(yi);
  }
  // The lines below address pattern 1, so the store must be empty before this call. A test that
  // builds a second pattern calls Empty_Store first, otherwise the settings would land on the
  // earlier one.
  add_profile("gauss.dat", x, y, kind);
  store().pattern(1).Step = step;
  store().info(1).file_format = "FREE";
  // The searches started by a command work on the range in view. The view is set to the whole
  // pattern here, so a test that wants another range must set it after make_pattern.
  plot().Xwin_Min = a;
  plot().Xwin_Max = b;
}

class PeakSearchTest : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    Set_Plot_Mode_None();
    // The search state outlives a single search, its error flag included, so each test starts from
    // a fresh one.
    search_points() = SearchPoints{};
  }
  // The answer is queued before the command that opens the dialog. `type` picks the control: 1
  // sets 1020 and 2 sets 1021, and a search that goes through leaves the same number in
  // radiation_choice. `press` is the closing button, 1 to accept and 2 to cancel.
  static void peak_dialog(int type = 1, int press = 1) {
    kit::test::queue_dialog(dialog_peak_search, {{1019 + type, "1"}}, press);
  }
  // Peak_Marks has no count of its own here: its valid entries are the first Picked_Peaks.count
  // ones, and what lies beyond them may be left from an earlier search.
  static std::vector<float> marks() {
    std::vector<float> v;
    for (int i = 0; i < lists().Picked_Peaks.count; ++i) v.push_back(lists().Peak_Marks[static_cast<std::size_t>(i)].x);
    return v;
  }
};

TEST_F(PeakSearchTest, FindsIsolatedPeaksWithTheirBackgroundAndWritesPeakFile) {
  make_pattern(30, 50, 0.02f, {{35.0f, 1000.0f, 0.2f}, {42.5f, 400.0f, 0.3f}});
  peak_dialog();
  Run_Command(40092);  // as the menu runs it
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(lists().Picked_Peaks.count, 2);
  const auto& m = lists().Peak_Marks;
  EXPECT_NEAR(m[0].x, 35.0f, 0.01f);
  EXPECT_NEAR(m[1].x, 42.5f, 0.01f);
  // A mark's height includes the background: 1000 + 100 here and 400 + 100 for the second peak.
  // The background under the peak is kept beside it and is checked against 100.
  EXPECT_NEAR(m[0].height, 1100.0f, 15.0f);
  EXPECT_NEAR(m[1].height, 500.0f, 10.0f);
  EXPECT_NEAR(m[0].background, 100.0f, 2.0f);
  EXPECT_TRUE(lists().Peaks_Auto_Found);
  EXPECT_EQ(lists().peak_list.np, 2);
  EXPECT_EQ(lists().radiation_choice, 1);
  const auto lines = read_lines("peak.aps");
  // Three header lines and one line for each of the two peaks.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "! Data file: ");  // the record has no file name
  EXPECT_EQ(lines[1], "! Format:    FREE");
  EXPECT_EQ(lines[2], "! peak_position   peak_intensity   background");
  // Three columns of 15 characters make the 45. The first holds the position with five decimals,
  // as the next check compares it.
  EXPECT_EQ(lines[3].size(), 45u);
  EXPECT_EQ(lines[3].substr(0, 15), brtl::fmt::edit_f(m[0].x, 15, 5));

  kit::test::queue_dialog(dialog_background_search, {}, 1);
  Run_Command(40159);
  EXPECT_TRUE(boxes().empty());
  const auto& b = lists().Background_Points;
  ASSERT_GE(b.np, 2);
  for (int i = 0; i < b.np; ++i) {
    EXPECT_NEAR(b.y[static_cast<std::size_t>(i)], 100.0f, 5.0f) << b.x[static_cast<std::size_t>(i)];
    // Positions must rise strictly, so a point found twice fails here as well as one out of order.
    if (i > 0) EXPECT_LT(b.x[static_cast<std::size_t>(i - 1)], b.x[static_cast<std::size_t>(i)]);
  }
  const auto bl = read_lines("background.xy");
  ASSERT_EQ(bl.size(), 3u + static_cast<std::size_t>(b.np));
  EXPECT_EQ(bl[2], "! position      background_value");
  EXPECT_EQ(bl[3].size(), 30u);
}

// Read as 2theta, Bragg's law puts the 1.5444 line of a 1.5406/1.5444 doublet at about 40.10 when
// the first line is at 40.0, so the second peak sits where a partner would. At 0.45 of the first
// height it is dropped as the partner; at 0.75 it is too high for that and stays as a peak.
TEST_F(PeakSearchTest, DoubletPartnersGoByTheirHeight) {
  struct Case {
    float second;
    int kept;
  };
  for (const Case c : {Case{0.45f, 1}, Case{0.75f, 2}}) {
    Empty_Store();
    make_pattern(38.0f, 42.0f, 0.004f, {{40.0f, 1000.0f, 0.03f}, {40.1f, 1000.0f * c.second, 0.03f}});
    int status = 1;
    std::string message;
    peak_dialog(2);
    Auto_Peak_Detection(status, message);
    ASSERT_EQ(status, 0) << message;
    EXPECT_EQ(lists().Picked_Peaks.count, c.kept) << c.second;
    EXPECT_NEAR(marks().at(0), 40.0f, 0.005f);
    EXPECT_EQ(lists().radiation_choice, 2);
  }
  // Single peaks keep both.
  peak_dialog(1);
  // This search runs on the pattern the loop left in the store, the one whose second peak is 750
  // above the background.
  int status = 1;
  std::string message;
  Auto_Peak_Detection(status, message);
  EXPECT_EQ(lists().Picked_Peaks.count, 2);
}

TEST_F(PeakSearchTest, RefusalsKeepTheLists) {
  // Marker values, set once before the loop: each refusal in turn has to leave them alone, and the
  // checks at the end of every pass look for exactly these numbers.
  lists().Picked_Peaks.count = 1;
  lists().Peak_Marks[0] = {7.0f, 8.0f, 9.0f};
  lists().Background_Points.np = 1;
  struct Case {
    int command;  // 0 peaks, 1 satellites, 2 background
    float a, b, step;
    std::vector<Peak> peaks;
    float view_low, view_high;
    const char* message;
  };
  // A view of 30 to 30.05 holds three points at a step of 0.02 (30.00, 30.02, 30.04), which is too
  // few. In the last row the peak is 40 wide and the view ends 10 from its centre, where the curve
  // is still at 84 % of its height, so no stretch of it is flat.
  const Case cases[] = {
      {0, 30, 50, 0.02f, {}, 30, 50, too_few_background_message},  // flat everywhere: no swing at all
      {0, 30, 50, 0.02f, {}, 30, 30.05f, too_few_points_message},
      {2, 30, 50, 0.02f, {}, 30, 30.05f, too_few_points_message},
      {1, 30, 50, 0.02f, {{40, 100, 0.2f}}, 30, 50, no_calculated_message},
      // A pattern that never flattens has too few background points.
      {2, 30, 50, 0.02f, {{40, 1.0e5f, 40.0f}}, 30, 50, too_few_background_message},
  };
  for (const auto& c : cases) {
    Empty_Store();
    make_pattern(c.a, c.b, c.step, c.peaks);
    // This must follow make_pattern, which sets the view to the whole pattern.
    plot().Xwin_Min = c.view_low, plot().Xwin_Max = c.view_high;
    // Status starts at the value of success, so the -1 checked below has to come from the search
    // itself.
    int status = 0;
    std::string message;
    if (c.command == 0) peak_dialog(), Auto_Peak_Detection(status, message);
    if (c.command == 1) peak_dialog(), Auto_Satellite_Detection(status, message);
    if (c.command == 2) kit::test::queue_dialog(dialog_background_search, {}, 1), Auto_Background_Detection(status, message);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(lists().Picked_Peaks.count, 1);
    EXPECT_EQ(lists().Peak_Marks[0].x, 7.0f);
    EXPECT_EQ(lists().Background_Points.np, 1);
    EXPECT_TRUE(search_points().search_error);
  }
  int status = 0;
  std::string message;
  peak_dialog(1, 2);
  Auto_Peak_Detection(status, message);
  EXPECT_EQ(message, "Cancelled");
  // The failures before do not stay: a good pattern is searched again.
  Empty_Store();
  make_pattern(30, 50, 0.02f, {{40.0f, 1000.0f, 0.2f}});
  peak_dialog();
  Auto_Peak_Detection(status, message);
  EXPECT_EQ(status, 0) << message;
  EXPECT_FALSE(search_points().search_error);
  EXPECT_EQ(lists().Picked_Peaks.count, 1);
}

TEST_F(PeakSearchTest, ViewBeyondThePatternAndSatellites) {
  make_pattern(30, 50, 0.02f, {{35.0f, 1000.0f, 0.2f}, {45.0f, 300.0f, 0.2f}});
  // A view that starts past the last point takes the pattern from point 1.
  plot().Xwin_Min = 60.0f, plot().Xwin_Max = 80.0f;
  int status = 1;
  std::string message;
  peak_dialog();
  Auto_Peak_Detection(status, message);
  ASSERT_EQ(status, 0) << message;
  EXPECT_EQ(lists().Picked_Peaks.count, 2);
  // Satellites: the residual of a profile that explains only the first peak.
  auto& p = store().pattern(1);
  // The calculated curve holds the background and the peak at 35 but not the one at 45. What is
  // left of the observed pattern is a single peak 300 high at 45, which the satellite search must
  // find.
  p.Y_Calc.clear();
  p.Background.assign(p.Y.size(), 100.0f);
  for (float x : p.X) {
    const float s = 0.2f / 2.35482f;
    p.Y_Calc.push_back(100.0f + 1000.0f * std::exp(-0.5f * (x - 35.0f) * (x - 35.0f) / (s * s)));
  }
  // The view still lies at 60 to 80 from the first half of the test and is put back over the
  // pattern.
  plot().Xwin_Min = 30.0f, plot().Xwin_Max = 50.0f;
  peak_dialog();
  Auto_Satellite_Detection(status, message);
  ASSERT_EQ(status, 0) << message;
  // The peak search above left two peaks in the same list, so a count of 1 shows that satellites
  // replace the list and are not added to it.
  ASSERT_EQ(lists().Picked_Peaks.count, 1);
  EXPECT_NEAR(marks()[0], 45.0f, 0.01f);
}

TEST_F(PeakSearchTest, ResultFilesThatCannotBeOpenedFailTheSearch) {
  make_pattern(30, 50, 0.02f, {{40.0f, 1000.0f, 0.2f}});
  std::filesystem::create_directory("peak.aps");  // folders in the files' place
  std::filesystem::create_directory("background.xy");
  int status = 0;
  std::string message;
  peak_dialog();
  Auto_Peak_Detection(status, message);
  EXPECT_EQ(message, " Problem opening the 'peak.aps' file: please check the file properties. ");
  // The pattern has one clear peak, yet the count stays 0: a result whose file cannot be opened
  // does not reach the list.
  EXPECT_EQ(lists().Picked_Peaks.count, 0);
  kit::test::queue_dialog(dialog_background_search, {}, 1);
  Auto_Background_Detection(status, message);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, " Problem opening the 'background.xy' file");
  EXPECT_EQ(lists().Background_Points.np, 0);
}

TEST_F(PeakSearchTest, AStepHasBackgroundButNoPeak) {
  std::vector<float> x, y;
  for (int i = 0; i <= 1000; ++i) {
    x.push_back(30.0f + 0.02f * static_cast<float>(i));
    // A smooth rise from 100 to 600 with its middle, 350, at x = 40. Both sides are flat enough
    // for background points, but the curve never comes down again, so there is no maximum to
    // report.
    y.push_back(100.0f + 250.0f * (1.0f + std::tanh((x.back() - 40.0f) / 0.5f)));
  }
  add_profile("step.dat", x, y);
  plot().Xwin_Min = 30.0f, plot().Xwin_Max = 50.0f;
  int status = 0;
  std::string message;
  peak_dialog();
  Auto_Peak_Detection(status, message);
  // Finding no peak counts as success, unlike too few points or too little background, which give
  // -1. No peak file is written in that case.
  EXPECT_EQ(status, 0) << message;
  EXPECT_EQ(lists().Picked_Peaks.count, 0);
  EXPECT_FALSE(std::filesystem::exists("peak.aps"));
}

// Profile fitting > "Auto detection" with nothing picked: the search fills
// the job, and its failures leave the range set and the job as it was.
TEST_F(PeakSearchTest, AutoDetectionOfTheProfileFittingSearchesThePeaks) {
  make_pattern(30, 50, 0.02f, {{35.0f, 1000.0f, 0.2f}, {42.5f, 400.0f, 0.3f}});
  // Narrower than the pattern on purpose: the job's range checked below, 32 to 48, must come from
  // the view and not from the ends of the data.
  plot().Xwin_Min = 32.0f, plot().Xwin_Max = 48.0f;
  peak_dialog();
  Run_Command(40194);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(menu::checked(40194));
  EXPECT_EQ(menu::status(1), "Insert or delete peaks can be done before fitting procedure");
  EXPECT_TRUE(lists().Job_Defined && lists().Peaks_Auto_Found);
  EXPECT_FLOAT_EQ(Fit_Job.X_Init, 32.0f);
  EXPECT_FLOAT_EQ(Fit_Job.X_Fin, 48.0f);
  EXPECT_NEAR(Fit_Job.Y_Init, 100.0f, 1.0f);
  EXPECT_EQ(lists().Background_Points.np, 2);
  ASSERT_EQ(Fit_Job.Npeak, 2);
  const float fwhm[2] = {0.2f, 0.3f};
  for (std::size_t k = 0; k < 2; ++k) {
    const PICKED_PEAK& p = lists().Picked_Peaks.peaks[k];
    const PEAK_MARK& m = lists().Peak_Marks[k];
    EXPECT_FLOAT_EQ(p.Peak_Position, m.x) << k;
    EXPECT_FLOAT_EQ(p.Peak_Intensity, m.height) << k;
    EXPECT_NEAR(p.Shift_Width, fwhm[k], 0.03f) << k;  // measured over ten steps
    // After a search these two fields carry the half-height marker, not shifts: Shift_Alpha is the
    // x on the low side and Shift_Beta the height. For the first peak that is near 35 - 0.1 = 34.9
    // and 0.5 * (1100 - 100) + 100 = 600.
    EXPECT_NEAR(p.Shift_Alpha, m.x - 0.5f * p.Shift_Width, 1e-5f) << k;
    EXPECT_NEAR(p.Shift_Beta, 0.5f * (m.height - m.background) + m.background, 1e-3f) << k;
    EXPECT_TRUE(p.Marker_Shown && p.Half_Width_Shown) << k;
  }

  // The failures: the job of 2 peaks stays, the range is set again.
  struct Case {
    const char* what;
    std::vector<Peak> peaks;  // on 30..50
    int press;                // of the search dialog (2: Cancel)
    std::vector<std::string> want_boxes;
    std::string want_status;
  };
  const std::string kept = "Insert or delete peaks can be done before fitting procedure";
  const Case cases[] = {
      {"cancelled", {{40.0f, 1000.0f, 0.2f}}, 2, {}, kept},
      {"flat: too few background points", {}, 1, {too_few_background_message}, kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Empty_Store();
    make_pattern(30, 50, 0.02f, c.peaks);
    // With a peak still counted the command would not need a search, so the count is cleared.
    // Fit_Job is left alone, as its two peaks are what must survive.
    lists().Picked_Peaks.count = 0;
    // boxes() keeps growing through the test, so each case compares just the boxes added after
    // this point.
    const auto before = boxes().size();
    answer_boxes(static_cast<int>(c.want_boxes.size()));
    peak_dialog(1, c.press);
    Run_Command(40194);
    const auto all = boxes();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.want_boxes);
    EXPECT_EQ(menu::status(1), c.want_status);
    EXPECT_EQ(Fit_Job.Npeak, 2);
    EXPECT_FLOAT_EQ(Fit_Job.X_Init, 32.0f);  // from the background points of the first run
    EXPECT_TRUE(lists().Init_Set && lists().Fin_Set);
  }
  // A search that runs well and finds nothing says so in the status bar.
  Empty_Store();
  std::vector<float> x, y;
  for (int i = 0; i <= 1000; ++i) {
    x.push_back(30.0f + 0.02f * static_cast<float>(i));
    y.push_back(100.0f + 250.0f * (1.0f + std::tanh((x.back() - 40.0f) / 0.5f)));
  }
  add_profile("step.dat", x, y);
  lists().Picked_Peaks.count = 0;
  const auto before = boxes().size();
  peak_dialog();
  Run_Command(40194);
  EXPECT_EQ(boxes().size(), before);
  EXPECT_EQ(menu::status(1), "No peak found: the fitting job keeps its former peaks");
  EXPECT_EQ(Fit_Job.Npeak, 2);
}

TEST_F(PeakSearchTest, SortKeepsEqualValuesInOrder) {
  std::vector<float> v{3, 1, 2, 1}, c2{30, 10, 20, 11}, c3{300, 100, 200, 101};
  // The other columns move with the first. The two equal keys carry 10 and 11, and 10 must stay
  // ahead of 11, which a sort that is not stable could swap. The third column is optional, as the
  // one-element call shows.
  Sort_Points_Ascending(v, c2, 4, std::span<float>(c3));
  EXPECT_EQ(v, (std::vector<float>{1, 1, 2, 3}));
  EXPECT_EQ(c2, (std::vector<float>{10, 11, 20, 30}));
  EXPECT_EQ(c3, (std::vector<float>{100, 101, 200, 300}));
  std::vector<float> one{5}, o2{6};
  Sort_Points_Ascending(one, o2, 1);
  EXPECT_EQ(o2[0], 6.0f);
}

// The data file's name is text: a pattern read from "Fe at inf K NaN.dat"
// gives its peak and background files with it, each in place and no fault
// of the run (each was refused with status 1).
TEST_F(PeakSearchTest, TheDataFileNameOfNonFiniteWordsIsWrittenAsText) {
  make_pattern(30, 50, 0.02f, {{35.0f, 1000.0f, 0.2f}, {42.5f, 400.0f, 0.3f}});
  store().pattern(1).File_Name = "Fe at inf K NaN.dat";
  // The write fault is kept by the program until it is cleared. It is cleared before the commands
  // so that the check sees their result alone, and again at the end for the tests that follow.
  brtl::units::clear_write_fault();
  struct Case {
    int command, dialog;
    const char* file;
  };
  for (const Case c : {Case{40092, dialog_peak_search, "peak.aps"}, Case{40159, dialog_background_search, "background.xy"}}) {
    SCOPED_TRACE(c.file);
    if (c.dialog == dialog_peak_search)
      peak_dialog();
    else
      kit::test::queue_dialog(c.dialog, {}, 1);
    Run_Command(c.command);
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    const auto lines = read_lines(c.file);
    // An absent or empty file is compared as an empty string, so it is reported as a failure
    // instead of being indexed out of range.
    EXPECT_EQ(lines.empty() ? std::string() : lines[0], "! Data file: Fe at inf K NaN.dat");
  }
  brtl::units::clear_write_fault();
}

}  // namespace

namespace {

// Background points are position and height; peaks are position, height and background, in the
// order of the columns in the oracle file.
struct SearchOracle {
  std::vector<std::array<float, 2>> background;
  std::vector<std::array<float, 3>> peaks;
};

// Takes the lines of one case from a file shared by several; the second word of a line names its
// case. A file that cannot be opened gives two empty lists, which the caller catches by requiring
// that there are peaks.
SearchOracle read_search_oracle(const std::string& name) {
  SearchOracle o;
  std::ifstream in(vireo_test::data("search.oracle"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string kind, c;
    float a = 0, b = 0, d = 0;
    // Lines of other cases, and lines without two numbers after the name, are passed over. A peak
    // line needs a third number and is dropped without it.
    if (!(ls >> kind >> c >> a >> b) || c != name) continue;
    if (kind == "bkg") o.background.push_back({a, b});
    if (kind == "peak" && ls >> d) o.peaks.push_back({a, b, d});
  }
  return o;
}

TEST_F(PeakSearchTest, RealPatternsAgreeWithNumpy) {
  struct Case {
    const char* name;
    const char* file;
    float low, high;
    int format;
  };
  for (const Case c : {Case{"xray_20_40", "xray.dat", 20, 40, 1}, Case{"neutron_all", "neutron.dat", 0, 200, 1},
                       Case{"sic_zn_34_40", "SiC_Zn.dat", 34, 40, 9}}) {
    Empty_Store();
    vireo_test::load_profile(c.file, c.format);
    const SearchOracle o = read_search_oracle(c.name);
    ASSERT_FALSE(o.peaks.empty()) << c.name;
    SEARCH_RESULT_TYPE bkg, peaks;
    // The search is called directly with its range and kind, so neither the view nor a dialog
    // takes part. The text "background" asks for background points and a blank for peaks, each
    // into its own result.
    automatic_search(store().pattern(1), c.low, c.high, "background", bkg);
    ASSERT_EQ(bkg.num_points, static_cast<int>(o.background.size())) << c.name << search_points().search_message;
    for (std::size_t i = 0; i < o.background.size(); ++i) {
      EXPECT_NEAR(bkg.position[i], o.background[i][0], 2e-4f) << c.name;
      EXPECT_NEAR(bkg.intensity[i], o.background[i][1], 1e-3f * o.background[i][1]) << c.name;
    }
    automatic_search(store().pattern(1), c.low, c.high, " ", peaks);
    ASSERT_EQ(peaks.num_points, static_cast<int>(o.peaks.size())) << c.name << search_points().search_message;
    for (std::size_t i = 0; i < o.peaks.size(); ++i) {
      EXPECT_NEAR(peaks.position[i], o.peaks[i][0], 1e-3f) << c.name << " peak " << i;
      // The tolerance is relative with a floor of 0.01, so a reference value near 0 does not
      // demand exact equality. A height of 500 may differ by 0.51.
      EXPECT_NEAR(peaks.intensity[i], o.peaks[i][1], 1e-3f * std::fabs(o.peaks[i][1]) + 0.01f) << c.name;
      EXPECT_NEAR(peaks.background[i], o.peaks[i][2], 1e-3f * std::fabs(o.peaks[i][2]) + 0.01f) << c.name;
    }
  }
}

}  // namespace
