// The plot window: graduations, the recorded picture of a redraw replayed
// at two sizes, the view rules, and zoom and read-out by mouse events.

#include <QCheckBox>
#include <cmath>
#include <sstream>

#include "calculations/calculations.h"
#include "draw.h"
#include "kit_internal.h"
#include "exports/plot_view.h"
#include "plotting/plotting.h"
#include "realwin_draw.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace calc = vireo::calculations;

class Plot : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    vireo_test::open_plot_window();
  }
  // Pattern n: points (x, y), a red or blue line.
  static void put(int n, const std::vector<float>& xs, const std::vector<float>& ys, int colour, int style = 1,
                  int marker = 0, float size = 0) {
    vireo_test::put_pattern(n, xs, ys);
    vp::pattern[n - 1] = {colour, marker, size, style, 1};
  }
  // Two patterns of 2theta 10 to 130: a ramp and a peak.
  static void two_patterns() {
    std::vector<float> x, y1, y2;
    for (int i = 0; i <= 120; ++i) {
      x.push_back(10.0f + i);
      y1.push_back(10.0f * i);
      y2.push_back(1200.0f * std::exp(-0.01f * (i - 60) * (i - 60)));
    }
    put(1, x, y1, 0xFF);
    put(2, x, y2, 0xFF0000, 1, 4, 2.0f);
  }
  static std::vector<std::string> dump() { return draw::dump_lines(draw::list_of_window(0)); }
  static int count_prefix(const std::string& prefix) {
    int n = 0;
    for (const auto& l : dump()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  static void post_mouse(int itype, int button, float x, float y) {
    int w = 0, h = 0;
    window_pixels(w, h);
    kit::WIN_MESSAGE m;
    m.win = 0;
    m.value1 = button;
    m.x = static_cast<int>(std::lround(x * w)), m.y = static_cast<int>(std::lround(y * h));
    kit::test::post_message(itype, m);
  }
  static void window_pixels(int& w, int& h) {
    float x = 0, y = 0;
    realwin::point_to_portion(1000, 1000, x, y);
    w = static_cast<int>(std::lround(1000 / x)), h = static_cast<int>(std::lround(1000 / y));
  }
};

TEST(Graduations, AutomaticExamples) {
  struct Case {
    float vmin, vmax, step, first, last;
    int count;
  } cases[] = {{10, 130, 20, 10, 130, 6},  {0, 0.5f, 0.1f, 0, 0.5f, 5}, {0, 37, 10, 0, 40, 4},
               {-5, 5, 1, -5, 5, 10},      {2.5f, 9.5f, 1, 2, 10, 8},   {7, 7, 1, 7, 8, 1}};
  for (const auto& c : cases) {
    float step = 0, first = 0, last = 0;
    int count = 0;
    pl::graduations_automatiques(c.vmin, c.vmax, step, count, first, last);
    EXPECT_NEAR(step, c.step, 1e-5) << c.vmin << " " << c.vmax;
    EXPECT_NEAR(first, c.first, 1e-5) << c.vmin << " " << c.vmax;
    EXPECT_NEAR(last, c.last, 1e-5) << c.vmin << " " << c.vmax;
    EXPECT_EQ(count, c.count) << c.vmin << " " << c.vmax;
  }
}

// The redraw records the frame, both curves, ticks and labels; replayed at
// 800 x 600 and 1200 x 800 the frame and the curves land at the same
// fractions of the window.
TEST_F(Plot, RedrawRecordsThePictureAndReplaysAtAnySize) {
  two_patterns();
  pl::dessin();
  EXPECT_FLOAT_EQ(pl::x_frame_min, 10);
  EXPECT_FLOAT_EQ(pl::x_frame_max, 130);
  EXPECT_FLOAT_EQ(pl::y_frame_min, 0);
  EXPECT_FLOAT_EQ(pl::y_frame_max, 1200);
  EXPECT_FLOAT_EQ(pl::frame_left, 0.15f);
  const auto lines = dump();
  for (const std::string label : {"10", "30", "130", "0", "200", "1200"}) {
    bool found = false;
    for (const auto& l : lines) found = found || (l.rfind("text ", 0) == 0 && l.find("\"" + label + "\"") != std::string::npos);
    EXPECT_TRUE(found) << label;
  }
  EXPECT_EQ(count_prefix("polyline"), 2);
  // The markers of pattern 2, filled and outlined, and its marker in the
  // list of file names (Text > Filename, drawn with the default settings).
  EXPECT_EQ(count_prefix("ellipse"), 2 * 121 + 2);
  EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);
  EXPECT_EQ(realwin::current_cursor(), realwin::cursor_arrow);

  for (auto [w, h] : {std::pair{800, 600}, std::pair{1200, 800}}) {
    const draw::Image im = draw::render_image(draw::list_of_window(0), w, h);
    const int left = static_cast<int>(std::lround(0.15 * w)), bottom = static_cast<int>(std::lround(0.85 * h));
    EXPECT_EQ(im.at(left, h / 2 + 3), 0) << w;                  // left side of the frame
    EXPECT_EQ(im.at(w / 2 + 3, bottom), 0) << w;                // bottom side
    EXPECT_EQ(im.at(3, 3), vp::settings.screen_color) << w;
    // The ramp at 2theta 70 (Y 600): the middle of the frame.
    bool red = false;
    for (int d = -2; d <= 2; ++d) red = red || im.at(w / 2, h / 2 + d) == 0xFF;
    EXPECT_TRUE(red) << w;
  }
}

// A box zoom keeps its view through redraws; the peak is clipped at the
// top edge; a right click returns to the data range.
TEST_F(Plot, BoxZoomClipsAndRightClickReturns) {
  two_patterns();
  pl::dessin();
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  pl::get_coord_pixel("X", 50, x0);
  pl::get_coord_pixel("X", 90, x1);
  pl::get_coord_pixel("Y", 0, y0);
  pl::get_coord_pixel("Y", 600, y1);
  post_mouse(kit::MouseButDown, 1, x0, y1);
  post_mouse(kit::MouseMove, 1, (x0 + x1) / 2, (y0 + y1) / 2);
  post_mouse(kit::MouseButUp, 1, x1, y0);
  realwin::process_messages(nullptr);
  EXPECT_TRUE(pl::zoom_on);
  EXPECT_NEAR(pl::x_min_plot, 50, 0.5);
  EXPECT_NEAR(pl::x_max_plot, 90, 0.5);
  EXPECT_NEAR(pl::y_max_plot, 600, 5);
  // The frame stretches to the rounded graduations around the box.
  EXPECT_NEAR(pl::x_frame_min, 40, 1e-3);
  EXPECT_NEAR(pl::x_frame_max, 100, 1e-3);
  // The ramp beyond 600 is drawn on the top edge of the frame, not above.
  const draw::Image im = draw::render_image(draw::list_of_window(0), 800, 600);
  int above = 0, on_top = 0;
  for (int x = 130; x < 670; ++x) {
    for (int y = 0; y < 88; ++y) above += im.at(x, y) == 0xFF;
    for (int y = 89; y <= 92; ++y) on_top += im.at(x, y) == 0xFF;
  }
  EXPECT_EQ(above, 0);
  EXPECT_GT(on_top, 0);
  vp::Y[rd::at(1, 1)] = -500;  // data change: the zoom keeps its view
  pl::dessin();
  EXPECT_NEAR(pl::x_min_plot, 50, 0.5);

  post_mouse(kit::MouseButDown, 3, 0.5f, 0.5f);
  post_mouse(kit::MouseButUp, 3, 0.5f, 0.5f);
  realwin::process_messages(nullptr);
  EXPECT_FALSE(pl::zoom_on);
  EXPECT_FLOAT_EQ(pl::x_min_plot, 10);
  EXPECT_FLOAT_EQ(pl::y_min_plot, -500);
}

// The status-bar read-out of a move, inside and outside the frame.
TEST_F(Plot, MoveShowsTheReadOut) {
  two_patterns();
  rd::same_wavelength = true;
  rd::common_wavelength = 1.5406f;
  pl::dessin();
  float px = 0, py = 0;
  pl::get_coord_pixel("X", 40, px);
  pl::get_coord_pixel("Y", 300, py);
  post_mouse(kit::MouseMove, 0, px, py);
  realwin::process_messages(nullptr);
  const std::string x_text = kit::test::status_text(0, 5), y_text = kit::test::status_text(0, 6);
  ASSERT_EQ(x_text.rfind("2Th = ", 0), 0u) << x_text;
  const double tt = std::stod(x_text.substr(6, 12));
  EXPECT_NEAR(tt, 40, 0.3);
  const double d = std::stod(x_text.substr(x_text.find("[d=") + 3, 10));
  EXPECT_NEAR(d, 1.5406 / (2 * std::sin(tt * M_PI / 360)), 2e-5);
  EXPECT_NE(x_text.find("(wl =    1.54060 A)]"), std::string::npos) << x_text;
  ASSERT_EQ(y_text.rfind("Y = ", 0), 0u);
  EXPECT_NEAR(std::stod(y_text.substr(4)), 300, 5);
  // On the frame edge: no numbers.
  EXPECT_EQ(pl::readout_x(pl::frame_left, py).substr(0, 5), "X =  ");
  rd::same_wavelength = false;
  EXPECT_EQ(pl::readout_x(px, py).rfind("X = ", 0), 0u);
}

// The view rules of the redraw.
TEST_F(Plot, ViewRules) {
  // Nothing drawn: -10 to 130.
  pl::dessin();
  EXPECT_FLOAT_EQ(pl::x_min_plot, -10);
  EXPECT_FLOAT_EQ(pl::x_max_plot, 130);
  put(1, {10, 20, 30}, {5, 15, 10}, 0xFF);
  pl::mic_file = true;
  pl::dessin();
  EXPECT_EQ(pl::x_min_plot, 0);
  EXPECT_EQ(pl::y_min_plot, 0);
  pl::mic_file = false;
  pl::sequence_file = true;
  pl::dessin();
  EXPECT_FLOAT_EQ(pl::x_min_plot, 8);
  EXPECT_FLOAT_EQ(pl::x_max_plot, 32.2f);
  pl::sequence_file = false;
  // A failed read: nothing recorded, the picture stays.
  const auto before = dump();
  vp::lecture_ok = false;
  vp::Y[rd::at(1, 2)] = 100;
  pl::dessin();
  EXPECT_EQ(dump(), before);
  vp::lecture_ok = true;
  // A picking mode takes the cross-hair and no box.
  pl::mode_integration = pl::mode_add_peaks = true;
  pl::dessin();
  EXPECT_EQ(realwin::mouse_event_mask(), 0x1A00);
  EXPECT_EQ(realwin::current_cursor(), realwin::cursor_cross);
}

// Drawing order: cleared draw_upward draws the last pattern first.
TEST_F(Plot, DrawingOrderAndHiddenRegions) {
  put(1, {10, 20, 30, 40}, {1, 2, 3, 4}, 0xFF);
  put(2, {10, 20, 30, 40}, {4, 3, 2, 1}, 0xFF0000);
  auto first_curve_colour = [] {
    std::string colour;
    for (const auto& l : dump()) {
      if (l.rfind("colour", 0) == 0) colour = l;
      if (l.rfind("polyline", 0) == 0) return colour;
    }
    return colour;
  };
  pl::dessin();
  EXPECT_EQ(first_curve_colour(), "colour 255,0,0");
  pl::draw_upward = false;
  pl::dessin();
  EXPECT_EQ(first_curve_colour(), "colour 0,0,255");
  pl::draw_upward = true;
  // A region [20, 30] hidden: both ends excluded, left out of the extrema.
  vp::nb_excluded_regions = 1;
  vp::angle_min_zone_exclue[0] = 20, vp::angle_max_zone_exclue[0] = 30;
  pl::dessin();
  EXPECT_FLOAT_EQ(vp::Ymax[0], 4);
  EXPECT_FLOAT_EQ(vp::Ymin[0], 1);
  EXPECT_FLOAT_EQ(vp::Xmin[1], 10);
  int plot_colour_runs = 0;
  const std::string plot_colour = "colour 255,255,255";
  std::string colour;
  for (const auto& l : dump()) {
    if (l.rfind("colour", 0) == 0) colour = l;
    if (l.rfind("polyline", 0) == 0 && colour == plot_colour) ++plot_colour_runs;
  }
  EXPECT_EQ(plot_colour_runs, 2);  // one hidden run per pattern
}

// The four Y scales rewrite the store and the legend; LOG is refused with
// a negative minimum.
TEST_F(Plot, YScales) {
  put(1, {0, 1, 2, 3}, {-4, 0, 9, 16}, 0xFF);
  pl::y_legend_saved = "Counts   ";
  vp::y_linear = true, vp::y_sqrt = vp::y_log = vp::y_q2 = false;
  auto y = [](int i) { return vp::Y[rd::at(1, i)]; };
  pl::sqrt_y_scale("no_plot");
  EXPECT_FLOAT_EQ(y(1), -2);
  EXPECT_FLOAT_EQ(y(4), 4);
  EXPECT_EQ(vireo::readers::y_legend, "SQRT[Counts]");
  pl::linear_y_scale("plot");
  EXPECT_FLOAT_EQ(y(1), -4);
  EXPECT_FLOAT_EQ(y(3), 9);
  EXPECT_EQ(vireo::readers::y_legend, "Counts   ");
  // A negative minimum: LOG refused, nothing changed.
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::log_y_scale("plot");
  EXPECT_TRUE(vp::y_linear);
  EXPECT_FLOAT_EQ(y(1), -4);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("LOG(Y) can not be calculated"), std::string::npos) << boxes[0];
  EXPECT_EQ(vireo::readers::y_legend, "Counts   ");
  // Without it: zeros become 0, and 1 after the way back.
  vp::Y[rd::at(1, 1)] = 0;
  pl::get_ymin_ymax();
  pl::log_y_scale("no_plot");
  EXPECT_EQ(vireo::readers::y_legend, "log[Counts]");
  EXPECT_FLOAT_EQ(y(1), 0);
  EXPECT_NEAR(y(3), std::log(9.0), 1e-6);
  pl::sqrt_y_scale("no_plot");  // exp first, then the root
  EXPECT_NEAR(y(3), 3, 1e-5);
  EXPECT_NEAR(y(1), 1, 1e-6);
  pl::y_q2_scale("no_plot");    // squares back, then X^2 Y
  EXPECT_NEAR(y(3), 36, 1e-4);
  EXPECT_EQ(vireo::readers::y_legend, "Y(Q).Q**2");
  pl::linear_y_scale("no_plot");
  EXPECT_NEAR(y(3), 9, 1e-4);
  EXPECT_TRUE(std::isfinite(y(1)));  // X = 0 is left, not divided
  EXPECT_LE(pl::y_min_full, 0);       // empty slots of the store count
}

TEST_F(Plot, XSpaceChanges) {
  put(1, {20, 40, 60}, {1, 2, 3}, 0xFF);
  rd::longueur_d_onde[0] = 1.5406f;
  pl::data_2theta = true;
  pl::dessin();
  auto x = [](int i) { return vp::X[rd::at(1, i)]; };
  pl::transf_x_space("2theta", "d");
  EXPECT_NEAR(x(1), 1.5406 / (2 * std::sin(10 * M_PI / 180)), 1e-5);
  EXPECT_EQ(vireo::readers::x_legend, "d (\xC3\x85)");
  EXPECT_NEAR(pl::x_max_plot, x(1), 1e-5);
  pl::transf_x_space("d", "stl");
  EXPECT_NEAR(x(1), std::sin(10 * M_PI / 180) / 1.5406, 1e-6);
  pl::transf_x_space("stl", "1sd");
  EXPECT_NEAR(x(1), 2 * std::sin(10 * M_PI / 180) / 1.5406, 1e-6);
  pl::transf_x_space("1sd", "stl");
  EXPECT_EQ(vireo::readers::x_legend, "sinTheta / lambda (\xC3\x85-1)");
  pl::transf_x_space("stl", "2theta");
  EXPECT_NEAR(x(1), 20, 1e-3);
  EXPECT_NEAR(x(3), 60, 1e-3);
  EXPECT_EQ(vireo::readers::x_legend, "2 Theta (deg.)");
  // No kind of data: the native space is unknown, nothing changes.
  pl::transf_x_space("2theta", "q");
  const float q = x(1);
  pl::data_2theta = false;
  pl::transf_x_space("q", "2theta");
  EXPECT_EQ(x(1), q);
  pl::data_2theta = true;
  pl::transf_x_space("q", "xyz");
  EXPECT_EQ(x(1), q);
}

// The menu commands of the scales and spaces reach the plot.
TEST_F(Plot, MenuCommandsOfScalesAndSpaces) {
  put(1, {20, 40}, {4, 9}, 0xFF);
  rd::longueur_d_onde[0] = 1.5406f;
  pl::data_2theta = true;
  vp::x_space = 1;
  vp::y_linear = true, vp::y_sqrt = vp::y_log = vp::y_q2 = false;
  kit::test::clear_transcript();
  vireo::rw_control(304);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(1, 2)], 3);
  vireo::rw_control(305);  // Y.Q**2 only in Q
  EXPECT_TRUE(vp::y_sqrt);
  vireo::rw_control(503);
  EXPECT_EQ(vp::x_space, 2);
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 4 * M_PI * std::sin(10 * M_PI / 180) / 1.5406, 1e-5);
  vireo::rw_control(502);
  EXPECT_EQ(vp::x_space, 1);
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 20, 1e-3);
  EXPECT_TRUE(lines_with("box ").empty());
}

// A wavelength the dialog refuses (0.1 angstrom or less) converts nothing:
// a box says so, the values, the legend and the X space (the read-out)
// stay in 2theta.
TEST_F(Plot, RefusedWavelengthLeavesTheSpaceAndLegend) {
  struct Case {
    int command;
    const char* answer;
  } cases[] = {{504, "0"}, {504, "0.1"}, {503, "0"}, {505, "0"}, {506, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.answer);
    put(1, {20, 40}, {4, 9}, 0xFF);
    rd::longueur_d_onde[0] = 0.0f;
    pl::data_2theta = true;
    vp::x_space = 1;
    rd::x_legend = "2 Theta (deg.)";
    kit::test::clear_transcript();
    kit::test::queue_dialog(29900, {{2, c.answer}}, 3);  // the wavelength dialog: OK
    kit::test::queue_answer(kit::test::Answer::OK);
    vireo::rw_control(c.command);
    EXPECT_EQ(vp::x_space, 1);
    EXPECT_FLOAT_EQ(vp::X[rd::at(1, 1)], 20);
    EXPECT_FLOAT_EQ(vp::X[rd::at(1, 2)], 40);
    EXPECT_EQ(rd::x_legend, "2 Theta (deg.)");
    const auto b = lines_with("box ");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find("the X values have not been converted"), std::string::npos) << b[0];
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// The 3-D stack: "+" moves pattern p by p - 1 steps in the 3-D style,
// "-" moves back and hides the parts behind each pattern.
TEST_F(Plot, ThreeDStack) {
  for (int n = 1; n <= 3; ++n) put(n, {10, 20, 30}, {0, 100, 50}, 0xFF * n);
  pl::x_range_3d = pl::y_range_3d = -1;
  pl::show_hidden_parts = true;
  pl::shift_x_user = pl::shift_y_user = false;
  pl::dessin();
  EXPECT_FLOAT_EQ(pl::x_range_3d, 20);
  EXPECT_FLOAT_EQ(pl::y_range_3d, 100);
  vireo::rw_control(208);
  const float sx = 0.1f * 20 / 3, sy = 2.0f * 100 / 3;
  EXPECT_FLOAT_EQ(vp::X[rd::at(1, 1)], 10);
  EXPECT_FLOAT_EQ(vp::X[rd::at(2, 1)], 10 + sx);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(3, 2)], 100 + 2 * sy);
  EXPECT_EQ(vp::pattern[1].color, vp::settings.d3.color);
  EXPECT_EQ(count_prefix("polygon"), 0);
  vireo::rw_control(207);
  EXPECT_NEAR(vp::X[rd::at(3, 1)], 10, 1e-5);
  EXPECT_FALSE(pl::show_hidden_parts);
  EXPECT_EQ(count_prefix("polygon"), 2 * 3);  // each pattern blanks its area (fill and outline)
  // 3-D lines: one polyline per point index, through the three patterns.
  pl::draw_3d_lines = true;
  vp::settings.d3_lines_step = 1;
  pl::show_hidden_parts = true;
  pl::dessin();
  EXPECT_EQ(count_prefix("polyline"), 3 + 3);
  vp::settings.d3_lines_step = 5;
  pl::dessin();
  EXPECT_EQ(count_prefix("polyline"), 3 + 1);
  pl::draw_3d_lines = false;
}

// Legends, title and the names list as texts of the picture.
// Y labels of four and five digits end left of the frame line, in the face
// they are drawn in, whatever the estimate from their length gives.
TEST_F(Plot, WideYLabelsEndLeftOfTheFrame) {
  pl::measure_labels = false;
  for (float top : {5000.0f, 50000.0f}) {
    SCOPED_TRACE(top);
    put(1, {10, 20, 30}, {0, top / 2, top}, 0xFF);
    pl::zoom_on = false;
    pl::dessin();
    const auto& yfont = vp::settings.fonts[4];
    // The labels' face at its drawn height (0.002 of the window a point).
    realwin::select_font(yfont.face, 0.002f * static_cast<float>(yfont.size > 0 ? yfont.size : 12), yfont.italic,
                         yfont.bold);
    const std::string widest = top > 9999 ? "50000" : "5000";
    EXPECT_LE(pl::y_labels_left + realwin::get_text_extent(widest), pl::frame_left - 0.005f);
  }
}

// A scan across zero: the middle tick, a float a hair below zero, is
// labelled "0.00" on screen, never "-0.00"; the exports take the same text.
TEST_F(Plot, ATickAtZeroHasNoSign) {
  put(1, {-0.05f, -0.025f, 0.0f, 0.025f, 0.05f}, {1, 2, 3, 2, 1}, 0xFF);
  pl::zoom_on = false;
  pl::dessin();
  std::vector<std::string> labels;
  for (const auto& l : dump())
    if (l.rfind("text ", 0) == 0) labels.push_back(l);
  bool zero = false;
  for (const auto& l : labels) {
    for (const char* minus_zero : {"\"-0\"", "\"-0.0\"", "\"-0.00\"", "\"-0.000\""})
      EXPECT_EQ(l.find(minus_zero), std::string::npos) << l;
    zero = zero || l.find("\"0.00\"") != std::string::npos || l.find("\"0.000\"") != std::string::npos;
  }
  EXPECT_TRUE(zero) << ::testing::PrintToString(labels);
  const struct {
    float v;
    int decimals;
    const char* text;
  } cases[] = {{-1e-9f, 2, "0.00"}, {-0.004f, 2, "0.00"}, {-0.006f, 2, "-0.01"}, {-0.05f, 2, "-0.05"},
               {-0.4f, 0, "0"},     {29.9999f, 0, "30"},   {-2.0f, 0, "-2"}};
  for (const auto& c : cases) EXPECT_EQ(vireo::exports::view::graduation_label(c.v, c.decimals), c.text) << c.v;
}

// The rotated Y legend stands left of the widest Y labels (up to 70000), in
// the picture the window paints and the command file's bitmap replays: no
// column holds ink of both.
TEST_F(Plot, TheYLegendStandsLeftOfWideLabels) {
  pl::measure_labels = true;
  // The legends where the settings place them by default.
  const float margin = 0.5f * (1.0f - vp::settings.frame_width);
  vp::settings.legends = {{{0.6f, 0.92f, 0.0f}, {margin - 0.08f, 0.5f, 90.0f}, {-1.0f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
  for (float top : {700.0f, 7000.0f, 70000.0f}) {
    SCOPED_TRACE(top);
    put(1, {10, 20, 30}, {0, top / 2, top}, 0xFF);
    pl::zoom_on = false;
    auto ink_columns = [](bool legend, bool labels) {
      vireo::readers::y_legend = legend ? "Intensity (arb. units)" : "";
      pl::write_y_grad = labels;
      pl::dessin();
      return draw::render_image(draw::list_of_window(0), 1280, 800);
    };
    // The legend's ink: where it changes the picture with labels; the
    // labels' ink: where they change the picture without a legend.
    const draw::Image both = ink_columns(true, true), labels_only = ink_columns(false, true),
                      bare = ink_columns(false, false);
    int legend_right = -1, labels_left = both.width;
    for (int y = 0; y < both.height; ++y)
      for (int x = 0; x < both.width / 3; ++x) {
        if (both.at(x, y) != labels_only.at(x, y)) legend_right = std::max(legend_right, x);
        if (labels_only.at(x, y) != bare.at(x, y)) labels_left = std::min(labels_left, x);
      }
    ASSERT_GE(legend_right, 0);
    EXPECT_LT(legend_right, labels_left);
  }
  pl::write_y_grad = true;
}

// The names list of a profile ends inside the frame, its longest line
// ("4. Bragg_position") included, in the picture as painted.
TEST_F(Plot, TheNamesListEndsInsideTheFrame) {
  const float margin = 0.5f * (1.0f - vp::settings.frame_width);
  vp::settings.legends = {{{0.6f, 0.92f, 0.0f}, {margin - 0.08f, 0.5f, 90.0f}, {-1.0f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
  vp::settings.max_write_filenames = 15;
  vp::settings.write_prf_filename = true;
  std::filesystem::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/pbso4_fix3.prf",
                             dir_ / "pbso4.prf");
  vp::data_file_name = path("pbso4.prf");
  vp::format_code = 101;
  vireo::readers::load_result_family();
  ASSERT_TRUE(vireo::readers::read_ok);
  for (const auto& size : {std::pair{1280, 800}, std::pair{1280, 1024}, std::pair{800, 600}, std::pair{1600, 700}}) {
    const int w = size.first, h = size.second;  // named, so that the lambda below may take them
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto picture = [&](bool names) {
      vp::settings.write_prf_filename = names;
      pl::dessin();
      return draw::render_image(draw::list_of_window(0), w, h);
    };
    const draw::Image with = picture(true), without = picture(false);
    int right = -1;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (with.at(x, y) != without.at(x, y)) right = std::max(right, x);
    ASSERT_GE(right, 0);
    EXPECT_LT(right, static_cast<int>(pl::frame_right * static_cast<float>(w)) - 1);
  }
  // The profile's flags do not outlive the test.
  vireo::reinitialisation();
  vp::loaded = {};
}

TEST_F(Plot, LegendsTitleAndNames) {
  put(1, {10, 20}, {1, 2}, 0xFF, 1, 1, 2.0f);
  put(2, {10, 20}, {2, 1}, 0xFF0000, 2);
  vp::data_file[0].name = "first.dat";
  vp::data_file[1].name = "_";
  vp::settings.max_write_filenames = 15;
  pl::write_file_names = true;
  pl::plot_title = "A title";
  vp::settings.legends = {{{0.6f, 0.92f, 0.0f}, {0.07f, 0.5f, 90.0f}, {-1.0f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
  auto texts = [] {
    std::vector<std::string> t;
    for (const auto& l : dump())
      if (l.rfind("text ", 0) == 0) t.push_back(l);
    return t;
  };
  auto has = [&](const std::string& piece) {
    for (const auto& l : texts())
      if (l.find("\"" + piece + "\"") != std::string::npos) return true;
    return false;
  };
  struct Case {
    std::string legend;
    std::vector<std::string> shown;
  } cases[] = {{"2 Theta (deg.)", {"2\u03B8 (\u00B0)"}},
               {"t.o.f. (microsec.)", {"t.o.f. (\u00B5sec.)"}},
               {"sinTheta / lambda (\u00C5-1)", {"sin\u03B8 / \u03BB (\u00C5-1)"}},
               {"d (\u00C5)", {"d (\u00C5)"}},
               {"Energy (Kev)", {"Energy (Kev)"}}};
  for (const auto& c : cases) {
    vireo::readers::x_legend = c.legend;
    pl::dessin();
    for (const auto& piece : c.shown) EXPECT_TRUE(has(piece)) << c.legend << " / " << piece;
  }
  EXPECT_TRUE(has("A title"));
  EXPECT_TRUE(has("     1. first.dat"));
  EXPECT_TRUE(has("     2. _"));
  // The centred title: its middle at the window's middle.
  for (const auto& l : texts())
    if (l.find("\"A title\"") != std::string::npos) {
      std::istringstream in(l.substr(5));
      float x = 0;
      in >> x;
      EXPECT_LT(x, 0.5f);
      EXPECT_GT(x, 0.3f);
    }
  // More patterns on screen than names allowed: no list from then on.
  vp::settings.max_write_filenames = 1;
  pl::dessin();
  EXPECT_FALSE(has("     1. first.dat"));
  EXPECT_FALSE(pl::write_file_names);
}

// With the settings a new vireo.set holds, Text > Filename (checked at the
// start) lists the names of the patterns drawn: the default limit was 0
// names, below any plot's count, and the list was never drawn.
TEST_F(Plot, DefaultSettingsListTheFileNames) {
  put(1, {10, 20}, {1, 2}, 0xFF, 1, 1, 2.0f);
  put(2, {10, 20}, {2, 1}, 0xFF0000, 2);
  vp::data_file[0].name = "first.dat";
  vp::data_file[1].name = "second.dat";
  vp::settings.max_write_filenames = vp::Settings{}.max_write_filenames;
  pl::write_file_names = true;
  pl::dessin();
  int names = 0;
  for (const auto& l : dump())
    if (l.rfind("text ", 0) == 0)
      names += l.find("\"     1. first.dat\"") != std::string::npos || l.find("\"     2. second.dat\"") != std::string::npos;
  EXPECT_EQ(names, 2);
  EXPECT_TRUE(pl::write_file_names);
}

// Picking by scripted clicks: background points, refused clicks, the
// integration limits.
TEST_F(Plot, BackgroundPointsByClicks) {
  two_patterns();
  pl::mode_background = true;
  pl::nb_background_points = 0;
  pl::dessin();
  EXPECT_EQ(realwin::mouse_event_mask(), 0x1A00);
  auto click = [&](float x, float y, int button = 1) {
    float px = 0, py = 0;
    pl::get_coord_pixel("X", x, px);
    pl::get_coord_pixel("Y", y, py);
    post_mouse(kit::MouseButDown, button, px, py);
    post_mouse(kit::MouseButUp, button, px, py);
    realwin::process_messages(nullptr);
  };
  click(40, 100);
  click(20, 50);
  {  // outside the frame: nothing, not even the count
    post_mouse(kit::MouseButDown, 1, 0.05f, 0.5f);
    post_mouse(kit::MouseButUp, 1, 0.05f, 0.5f);
    realwin::process_messages(nullptr);
  }
  EXPECT_EQ(pl::nb_background_points, 2);
  EXPECT_EQ(vp::nb_patterns, 3);
  EXPECT_EQ(vp::nombre_de_points[2], 2);
  EXPECT_NEAR(vp::X[rd::at(3, 1)], 40, 0.3);  // click order kept
  EXPECT_EQ(vp::pattern[2].color, 0x8000);
  click(50, 50, 3);
  EXPECT_FALSE(pl::mode_background);
  ASSERT_EQ(pl::background_X.size(), 2u);
  EXPECT_NEAR(pl::background_X[1], 20, 0.3);
  EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);

  // A full store: the first click of a new list is refused and not counted.
  vp::nb_patterns = vp::Max_Patterns;
  pl::mode_background = true;
  pl::nb_background_points = 0;
  pl::dessin();
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  click(40, 100);
  EXPECT_EQ(pl::nb_background_points, 0);
  EXPECT_EQ(vp::nb_patterns, vp::Max_Patterns);
  ASSERT_EQ(lines_with("box ").size(), 1u);
  pl::mode_background = false;
}

TEST_F(Plot, IntegrationLimits) {
  two_patterns();
  pl::mode_integration = true;
  pl::current_pattern = 1;
  std::pair<int, int> got{0, 0};
  pl::calcul_integration = [&](int i1, int i2) { got = {i1, i2}; };
  pl::dessin();
  auto click = [&](float x, float y) {
    float px = 0, py = 0;
    pl::get_coord_pixel("X", x, px);
    pl::get_coord_pixel("Y", y, py);
    post_mouse(kit::MouseButDown, 1, px, py);
    post_mouse(kit::MouseButUp, 1, px, py);
    realwin::process_messages(nullptr);
  };
  click(30.3f, 100);
  click(50.4f, 200);
  EXPECT_EQ(got.first, 21);   // 30: at or below the click
  EXPECT_EQ(got.second, 42);  // 51: the first beyond it
  EXPECT_EQ(pl::nb_selected_points, 0);
  EXPECT_NEAR(vp::X[rd::at(3, 2)], 51, 1e-4);
  EXPECT_NEAR(vp::Y[rd::at(3, 2)], 200, 10);  // the clicked height
  // A limit beyond the last point takes the last point.
  click(129.9f, 100);
  float right = 0;
  pl::get_position_curseur("X", pl::frame_right, right);
  click(right, 100);
  EXPECT_EQ(got.second, 121);
  pl::calcul_integration = nullptr;
  pl::mode_integration = false;
}

// The zoom dialog: field ids of row r (0 Xmin ... 11 minor Y) are the
// edit 3 + 3r and the check box 4 + 3r; OK is 38, Cancel 39.
class ZoomDialog : public Plot {
 protected:
  static int edit(int row) { return 3 + 3 * row; }
  static int check(int row) { return 4 + 3 * row; }
  static void answer(const std::vector<std::pair<int, std::string>>& set, int press = 38) {
    kit::test::queue_dialog(29900, set, press);
  }
  std::vector<std::string> boxes() {
    auto b = lines_with("box ");
    kit::test::clear_transcript();
    return b;
  }
  void SetUp() override {
    Plot::SetUp();
    put(1, {0, 50, 100}, {0, 500, 1000}, 0xFF);
    pl::dessin();
    kit::test::clear_transcript();
  }
};

TEST_F(ZoomDialog, TypedViewAndGraduations) {
  // Xmin emptied keeps its value; a last graduation above Xmax raises it.
  answer({{edit(0), ""}, {edit(1), "60"}, {check(2), "0"}, {edit(2), "0"}, {check(3), "0"}, {edit(3), "10"},
          {check(4), "0"}, {edit(4), "70"}, {edit(5), "100"}, {edit(6), "900"}, {edit(10), "2.6"}, {edit(11), "-4"},
          {check(10), "1"}});
  pl::new_dialog_box_zoom();
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(pl::zoom_on);
  EXPECT_FLOAT_EQ(pl::x_min_plot, 0);
  EXPECT_FLOAT_EQ(pl::x_max_plot, 70);  // raised to the last graduation
  EXPECT_EQ(pl::nb_x_grad, 5);          // 0 with graduations given: 5
  EXPECT_FALSE(pl::x_grad_automatic);
  EXPECT_FLOAT_EQ(pl::x_grad_step, 12);
  EXPECT_FLOAT_EQ(pl::y_min_plot, 100);
  EXPECT_EQ(pl::x_minor_nb, 3);
  EXPECT_EQ(pl::y_minor_nb, 1);
  EXPECT_TRUE(pl::x_extra_minor);
  // The redraw kept the typed view.
  EXPECT_FLOAT_EQ(pl::x_frame_max, 70);
  EXPECT_FLOAT_EQ(pl::x_frame_min, 0);
}

// Every check box of the dialog is labelled where it stands (the column's
// one heading scrolls out of view).
TEST_F(ZoomDialog, EveryCheckBoxIsLabelled) {
  answer({});
  pl::new_dialog_box_zoom();
  bool loaded = false;
  QWidget* d = kit::detail::dialog_for_check(29900, loaded);
  ASSERT_NE(d, nullptr);
  std::vector<std::string> labels;
  for (QCheckBox* b : d->findChildren<QCheckBox*>()) labels.push_back(b->text().toStdString());
  if (loaded) kit::detail::unload_after_check(29900);
  ASSERT_EQ(labels.size(), 12u);
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_EQ(labels[i], i < 10 ? "Auto" : "Also outside the first and last graduations") << i;
}

TEST_F(ZoomDialog, BadValuesStopWithTheirMessage) {
  struct Case {
    std::vector<std::pair<int, std::string>> set;
    std::string message;
  } cases[] = {
      {{{edit(1), "abc"}}, " ! Erroneous value for Xmax !"},
      {{{edit(0), "0"}, {edit(1), "100"}, {check(3), "0"}, {edit(3), "10"}, {check(4), "0"}, {edit(4), "10.05"}},
       " ! Warning: First and last X graduations are identical !"},
      {{{check(3), "0"}, {edit(3), "40"}, {check(4), "0"}, {edit(4), "20"}}, " ! Warning: last X graduation < first X graduation !"},
      {{{edit(5), "0"}, {edit(6), "100"}, {check(7), "0"}, {edit(7), "x"}}, " ! Erroneous value for the number of Y intervals !"},
  };
  for (const auto& c : cases) {
    pl::zoom_on = true;
    answer(c.set);
    kit::test::queue_answer(kit::test::Answer::OK);
    pl::new_dialog_box_zoom();
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u) << c.message;
    EXPECT_NE(b[0].find(c.message), std::string::npos) << b[0];
    EXPECT_FALSE(pl::zoom_on);
    pl::x_start_auto = pl::x_end_auto = pl::y_start_auto = pl::y_end_auto = true;
    pl::x_grad_automatic = pl::y_grad_automatic = true;
  }
  // On Y the same ratio as the refused X one is accepted.
  answer({{edit(5), "0"}, {edit(6), "100"}, {check(8), "0"}, {edit(8), "10"}, {check(9), "0"}, {edit(9), "10.05"},
          {check(7), "0"}, {edit(7), "2"}});
  pl::new_dialog_box_zoom();
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(pl::zoom_on);
  // Cancel only clears the zoom.
  answer({{edit(0), "20"}}, 39);
  pl::new_dialog_box_zoom();
  EXPECT_FALSE(pl::zoom_on);
  EXPECT_NE(pl::x_min_plot, 20);
}

// The centroid command draws its marks over the pattern: the maximum's
// line in green, the background line, the centroid and its width in red;
// they go with the next file opened.
TEST_F(Plot, CentroidMarksAreDrawn) {
  std::vector<float> x, y;
  for (int i = 0; i <= 120; ++i) {
    x.push_back(10.0f + 0.1f * i);
    // A peak with a shoulder: the centroid stands apart from the maximum.
    y.push_back(100.0f + 1000.0f * std::exp(-0.5f * std::pow((x.back() - 16.0f) / 0.5f, 2.0f)) +
                400.0f * std::exp(-0.5f * std::pow((x.back() - 17.5f) / 0.5f, 2.0f)));
  }
  put(1, x, y, 0xFF);
  vireo::readers::current_pattern = 1;
  pl::dessin();
  calc::frame_xmin = pl::x_frame_min;
  calc::frame_xmax = pl::x_frame_max;
  vireo::rw_control(610);
  const calc::CentroidResult& r = calc::last_centroid;
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.marks.size(), 4u);
  ASSERT_GT(r.centroid - r.xmax, 0.2f);
  const int w = 1000, h = 800;
  const draw::Image im = draw::render_image(draw::list_of_window(0), w, h);
  auto pixel = [&](float xd, float yd) {
    float px = 0, py = 0;
    pl::get_coord_pixel("X", xd, px);
    pl::get_coord_pixel("Y", yd, py);
    return im.at(static_cast<int>(std::lround(px * w)), static_cast<int>(std::lround(py * h)));
  };
  const int green = 256 * 255, red = 255;
  // Halfway up the maximum's line (the curve's peak is at its top), and
  // a quarter along the background line from the frame's left end.
  EXPECT_EQ(pixel(r.xmax, 0.5f * (r.imax + r.background)), green);
  const calc::Segment& b = r.marks[1];
  EXPECT_EQ(pixel(b.x1 + 0.25f * (b.x2 - b.x1), b.y1 + 0.25f * (b.y2 - b.y1)), red);
  const calc::Segment& half = r.marks[3];
  EXPECT_EQ(pixel(half.x1 + 0.1f * (half.x2 - half.x1), half.y1), red);
  vireo::reinitialisation();
  EXPECT_FALSE(calc::last_centroid.ok);
}

}  // namespace
