// Presentation graphics: graduations, data sets in plot units, scales,
// captions, legend and the conversion between plot and world units.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "draw.h"
#include "font_cache_suppression.h"
#include "pg/pg.h"

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

using Lines = std::vector<std::string>;

class Pg : public ::testing::Test {
 protected:
  void SetUp() override { restart(0.15f, 0.85f); }
  // Everything afresh: a new 1200 x 800 bitmap in pixel units, the plot
  // area from lo to hi of it across and up.
  void restart(float lo, float hi) {
    draw::reset();
    pg::reset();
    bm = draw::bitmap_create(1200, 800);
    draw::select_bitmap(bm);
    draw::set_units(0, 0, 1200, 800);
    pg::set_area(lo, lo, hi, hi);
  }
  void TearDown() override {
    draw::reset();
    pg::reset();
  }
  Lines dump() const { return draw::dump_lines(draw::list_of_bitmap(bm)); }
  static bool has_line(const Lines& d, const std::string& s) {
    return std::find(d.begin(), d.end(), s) != d.end();
  }
  int bm = 0;
};

std::vector<std::string> major_labels(double lo, double hi, bool log, int target = 5) {
  std::vector<std::string> out;
  for (const pg::Tick& t : pg::graduations(lo, hi, log, target))
    if (t.major) out.push_back(t.label);
  return out;
}

}  // namespace

TEST(PgGraduations, MajorTicksAndLabels) {
  struct Case {
    double lo, hi;
    bool log;
    int target;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {0, 10, false, 5, {"0", "2", "4", "6", "8", "10"}},
      {10, 0, false, 5, {"0", "2", "4", "6", "8", "10"}},  // either order
      {0, 1, false, 10, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
      {-0.35, 0.35, false, 5, {"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3"}},
      {5, 95, false, 5, {"20", "40", "60", "80"}},
      {1, 1000, true, 5, {"1", "10", "100", "1000"}},
      {0.0005, 2e5, true, 5, {"1E-3", "1E-2", "1E-1", "1", "10", "100", "1000", "10000", "1E5"}},
      {2, 5, true, 5, {"2", "2.5", "3", "3.5", "4", "4.5", "5"}},  // less than a decade
      {5, 5, false, 5, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = major_labels(c.lo, c.hi, c.log, c.target);
    EXPECT_EQ(got, c.labels) << c.lo << " " << c.hi;
  }
  // Minor ticks: 5 per major interval of 1, 2 ... 9 per decade on a log scale.
  auto t = pg::graduations(0, 10, false, 10);
  EXPECT_EQ(t.size(), 51u);
  auto lt = pg::graduations(1, 100, true);
  EXPECT_EQ(lt.size(), 19u);
  EXPECT_DOUBLE_EQ(lt[1].value, 2);
  EXPECT_FALSE(lt[1].major);
}

// Data are drawn in plot units inside the plot area, clipped to it; log y
// places values at ln(y) and values at or below zero at the lower edge; a
// value that is not finite breaks the line.
TEST_F(Pg, LinePlotInPlotUnits) {
  pg::set_units(10, 0, 20, 100);
  pg::new_plot(pg::KindLine, 1, 4);
  pg::set_style(1, 2, 0, 0, draw::rgb(0, 0, 255), draw::rgb(255, 0, 0));
  float x[] = {10, 12, 14, 16, 18};
  float y[] = {0, 50, std::numeric_limits<float>::quiet_NaN(), 20, 100};
  pg::line_plot(x, y, 5);
  Lines d = dump();
  // The font is scaled to the plot area so that characters keep their size.
  EXPECT_EQ(d, (Lines{"# pg line set 1 points 5", "area 0.15 0.15 0.85 0.85", "units 10 0 20 100",
                      "colour 0,0,255", "linetype 2", "font 102 0 0.014285713 0.035714284",
                      "clip 0.15 0.15 0.85 0.85",
                      "polyline 2 10 0 12 50", "polyline 2 16 20 18 100"}));

  draw::reset();
  pg::reset();
  int b = draw::bitmap_create(100, 100);
  draw::select_bitmap(b);
  pg::set_area(0, 0, 1, 1);
  pg::set_scales(false, true);
  EXPECT_FALSE(pg::set_units(0, 0, 1, 100));  // a log axis needs positive limits
  ASSERT_TRUE(pg::set_units(0, 1, 1, 100));
  float lx[] = {0, 1};
  float ly[] = {-5, 100};
  pg::line_plot(lx, ly, 2);
  Lines l = draw::dump_lines(draw::list_of_bitmap(b));
  EXPECT_EQ(l.back(), "polyline 2 0 0 1 " + [] {
    // ln(100) in the recorder's shortest float form
    std::string s(32, 0);
    float v = static_cast<float>(std::log(100.0));
    auto r = std::to_chars(s.data(), s.data() + s.size(), v);
    return std::string(s.data(), r.ptr);
  }());
}

// Markers in the set's marker colour and symbol; a set with symbol 0 draws
// no markers; a line plot shows markers only with its marker flag.
TEST_F(Pg, MarkersFollowTheSetStyle) {
  pg::set_units(0, 0, 10, 10);
  pg::new_plot(pg::KindMarkers, 2, 2);
  pg::set_style(1, 0, 4, 0, draw::rgb(0, 0, 255), draw::rgb(255, 0, 0));
  pg::set_marker(1, 221);
  float x[] = {1, 2}, y[] = {3, 4};
  pg::scatter_plot(x, y, 2);
  Lines d = dump();
  EXPECT_TRUE(has_line(d, "colour 255,0,0"));
  EXPECT_EQ(std::count_if(d.begin(), d.end(), [](const std::string& s) { return s.rfind("marker 221", 0) == 0; }), 2);
  pg::set_marker(2, 0);
  std::size_t before = dump().size();
  pg::scatter_plot(x, y, 2, 2);
  EXPECT_EQ(dump().size(), before + 1);  // only the note
  pg::line_plot(x, y, 2, 1);             // flag 4: line and markers
  d = dump();
  EXPECT_EQ(d.back(), "marker 221 2 4");
}

// Plot units to world units and back, on linear and log scales.
TEST_F(Pg, ConversionBetweenPlotAndWorldUnits) {
  pg::set_units(0, 0, 100, 50);
  float wx, wy, px, py;
  pg::to_world(50, 25, wx, wy);
  EXPECT_FLOAT_EQ(wx, 600);
  EXPECT_FLOAT_EQ(wy, 400);
  pg::to_world(0, 0, wx, wy);
  EXPECT_FLOAT_EQ(wx, 180);
  EXPECT_FLOAT_EQ(wy, 120);
  pg::from_world(1020, 680, px, py);
  EXPECT_FLOAT_EQ(px, 100);
  EXPECT_FLOAT_EQ(py, 50);
  pg::set_scales(false, true);
  pg::set_units(0, 1, 100, 10000);
  pg::to_world(0, 100, wx, wy);
  EXPECT_NEAR(wy, 400, 1e-3);
  pg::from_world(600, 400, px, py);
  EXPECT_NEAR(py, 100, 1e-3);
}

// Scales: an axis line, major and minor ticks, numbers at the majors; grid
// lines with "G"; the axis stands where it is put.
TEST_F(Pg, ScalesDrawTicksNumbersAndGrid) {
  pg::set_area(0.25f, 0.25f, 0.75f, 0.75f);  // the frame 300..900 by 200..600
  pg::set_units(0, 0, 10, 100);
  draw::set_font(102, 0, 0.01f, 0.02f);
  pg::x_scale("TN");
  Lines d = dump();
  int texts = 0, lines = 0;
  for (const std::string& s : d) {
    texts += s.rfind("text ", 0) == 0;
    lines += s.rfind("line ", 0) == 0;
  }
  EXPECT_EQ(texts, 6);       // 0 2 4 6 8 10
  EXPECT_EQ(lines, 1 + 21);  // the axis, 6 major and 15 minor ticks
  EXPECT_TRUE(has_line(d, "line 300 200 900 200"));
  EXPECT_TRUE(has_line(d, "line 660 200 660 188"));  // major tick at 6, outward
  EXPECT_TRUE(has_line(d, "line 390 200 390 194"));  // minor tick at 1.5
  EXPECT_NE(std::find_if(d.begin(), d.end(), [](const std::string& s) {
              return s.rfind("text 660 ", 0) == 0 && s.find("\"6\"") != std::string::npos;
            }), d.end());
  restart(0.25f, 0.75f);
  pg::set_units(0, 0, 10, 100);
  pg::set_y_axis_at(5);
  pg::y_scale("GI");
  d = dump();
  EXPECT_TRUE(has_line(d, "line 600 200 600 600"));  // the axis at x = 5
  EXPECT_TRUE(has_line(d, "line 300 600 900 600"));  // grid at y = 100
  EXPECT_TRUE(has_line(d, "linetype 1"));
  for (const std::string& s : d) EXPECT_EQ(s.rfind("text", 0), std::string::npos) << s;

  // The caller's ticks replace the graduation, numbered as given.
  draw::reset();
  bm = draw::bitmap_create(1200, 800);
  draw::select_bitmap(bm);
  draw::set_units(0, 0, 1200, 800);
  pg::set_x_ticks({0.5, 2.25, 7});
  pg::x_scale("TN");
  d = dump();
  int ticks = 0;
  std::vector<std::string> labels;
  for (const std::string& s : d) {
    ticks += s.rfind("line ", 0) == 0;
    if (s.rfind("text ", 0) == 0) labels.push_back(s.substr(s.find('"')));
  }
  EXPECT_EQ(ticks, 1 + 3);
  EXPECT_EQ(labels, (std::vector<std::string>{"\"0.5\"", "\"2.25\"", "\"7\""}));
  EXPECT_TRUE(has_line(d, "line 330 200 330 188"));  // 2.25 of 0..10 across 300..900
}

// Captions at their position codes; "N" and "--" draw nothing; the y
// caption's second letter turns it.
TEST_F(Pg, CaptionsAtPositionCodes) {
  pg::set_units(0, 0, 1, 1);
  struct Case {
    void (*draw)(std::string_view, std::string_view);
    const char* code;
    const char* just;  // expected justification line ("" for nothing drawn)
    const char* angle;
  };
  const Case cases[] = {
      {pg::title, "L", "justify left", ""},
      {pg::title, "C", "justify centre", ""},
      {pg::title, "R", "justify right", ""},
      {pg::title, "N", "", ""},
      {pg::x_label, "C", "justify centre", ""},
      {pg::y_label, "CV", "justify right", ""},
      {pg::y_label, "CR", "justify centre", "angle 90"},
      {pg::y_label, "T9", "justify left", "angle -90"},
      {pg::y_label, "--", "", ""},
  };
  for (const Case& c : cases) {
    draw::reset();
    int b = draw::bitmap_create(1200, 800);
    draw::select_bitmap(b);
    draw::set_units(0, 0, 1200, 800);
    c.draw("Caption  ", c.code);
    Lines d = draw::dump_lines(draw::list_of_bitmap(b));
    if (!*c.just) {
      EXPECT_TRUE(d.empty()) << c.code;
      continue;
    }
    // Left is the start state, so only the others are written.
    if (std::string(c.just) != "justify left") {
      EXPECT_TRUE(has_line(d, c.just)) << c.code;
    }
    if (*c.angle) {
      EXPECT_TRUE(has_line(d, c.angle)) << c.code;
    }
    ASSERT_FALSE(d.empty());
    EXPECT_NE(d.back().find("\"Caption\""), std::string::npos) << c.code;
  }
}

// A legend entry: a sample of the set's line in its colour, its marker with
// the marker flag, and the text after it in the current colour.
TEST_F(Pg, LegendEntryShowsTheSetSample) {
  pg::set_style(1, 0, 4, 0, draw::rgb(0, 128, 0), draw::rgb(255, 0, 0));
  pg::set_marker(1, 222);
  draw::set_colour(draw::rgb(0, 0, 255));
  pg::legend_entry(1, 216, 640, "xray.dat");
  Lines d = dump();
  ASSERT_GE(d.size(), 5u);
  EXPECT_TRUE(has_line(d, "colour 0,128,0"));
  EXPECT_TRUE(has_line(d, "line 216 640 264 640"));
  EXPECT_TRUE(has_line(d, "marker 222 240 640"));
  EXPECT_EQ(d[d.size() - 2], "colour 0,0,255");
  EXPECT_EQ(d.back().rfind("text ", 0), 0u);
  EXPECT_NE(d.back().find("\"xray.dat\""), std::string::npos);

  // A set with a fill shows a filled box (the key of filled contours).
  pg::set_style(2, 0, 0, 4, draw::rgb(0, 200, 0), 0);
  pg::legend_entry(2, 216, 600, "level 2");
  d = dump();
  EXPECT_NE(std::find_if(d.begin(), d.end(),
                         [](const std::string& s) { return s.rfind("rectangle 216 ", 0) == 0; }),
            d.end());
  EXPECT_TRUE(has_line(d, "colour 0,200,0"));
  EXPECT_TRUE(has_line(d, "fill 4 1 1"));
}

// Pixels: the border frames the plot area, and data outside the plot units
// do not leave it.
TEST_F(Pg, DataStayInsideThePlotArea) {
  pg::set_units(0, 0, 1, 1);
  pg::set_style(1, 0, 0, 0, draw::rgb(255, 0, 0), 0);
  float x[] = {-1, 2};
  float y[] = {0.5f, 0.5f};
  pg::line_plot(x, y, 2);
  draw::set_colour(0);
  pg::border();
  draw::Image im = draw::bitmap_image(bm);
  int row = -1;  // the line's pixel row, at y = 400 give or take a pixel
  for (int y = 398; y <= 402; ++y)
    if (im.at(600, y) == draw::rgb(255, 0, 0)) row = y;
  ASSERT_NE(row, -1);
  EXPECT_EQ(im.at(185, row), draw::rgb(255, 0, 0));
  EXPECT_EQ(im.at(100, row), draw::rgb(255, 255, 255));   // left of the frame
  EXPECT_EQ(im.at(1100, row), draw::rgb(255, 255, 255));  // right of it
  EXPECT_EQ(im.at(180, 300), 0);                          // the border's left edge
  EXPECT_EQ(im.at(600, 800 - 680), 0);                    // its top
}

namespace {

// The polylines of a dump, each as its list of points.
std::vector<std::vector<std::pair<float, float>>> polylines(const Lines& d) {
  std::vector<std::vector<std::pair<float, float>>> out;
  for (const std::string& s : d) {
    if (s.rfind("polyline ", 0) != 0) continue;
    std::istringstream in(s.substr(9));
    int n;
    in >> n;
    std::vector<std::pair<float, float>> pts(static_cast<std::size_t>(n));
    for (auto& p : pts) in >> p.first >> p.second;
    out.push_back(pts);
  }
  return out;
}

std::vector<float> grid(int n, float (*f)(float, float)) {
  std::vector<float> z;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) z.push_back(f(-1 + 2.f * i / (n - 1), -1 + 2.f * j / (n - 1)));
  return z;
}

}  // namespace

// Contour lines: a cone's level is one closed line at its radius; a plane's
// level one straight open line; a missing value cuts the line; each level
// takes its set's colour.
TEST_F(Pg, ContourLinesJoinIntoPolylines) {
  pg::set_units(-1, -1, 1, 1);
  pg::set_style(1, 0, 0, 0, draw::rgb(255, 0, 0), 0);
  pg::set_style(2, 1, 0, 0, draw::rgb(0, 0, 255), 0);
  std::vector<float> cone = grid(21, [](float x, float y) { return std::sqrt(x * x + y * y); });
  const float levels[] = {0.5f, 0.8f};
  pg::contour_lines(cone.data(), 21, 21, levels, 2);
  Lines d = dump();
  auto lines = polylines(d);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(lines[k].front(), lines[k].back()) << "closed";
    for (auto [x, y] : lines[k]) EXPECT_NEAR(std::hypot(x, y), levels[k], 0.01) << k;
  }
  EXPECT_TRUE(has_line(d, "colour 255,0,0"));
  EXPECT_TRUE(has_line(d, "colour 0,0,255"));
  EXPECT_TRUE(has_line(d, "linetype 1"));

  draw::reset();
  bm = draw::bitmap_create(100, 100);
  draw::select_bitmap(bm);
  std::vector<float> plane = grid(21, [](float x, float) { return x; });
  const float level[] = {0.3f};
  pg::contour_lines(plane.data(), 21, 21, level, 1);
  lines = polylines(dump());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 21u);
  for (auto [x, y] : lines[0]) EXPECT_NEAR(x, 0.3f, 1e-5);
  EXPECT_NEAR(std::abs(lines[0].front().second - lines[0].back().second), 2, 1e-5);

  draw::reset();
  bm = draw::bitmap_create(100, 100);
  draw::select_bitmap(bm);
  plane[10 * 21 + 13] = std::numeric_limits<float>::quiet_NaN();  // a node next to x = 0.3
  pg::contour_lines(plane.data(), 21, 21, level, 1);
  EXPECT_EQ(polylines(dump()).size(), 2u);
}

// Filled contours: each band between two levels in its set's colour; below
// the first level nothing.
TEST_F(Pg, ContourFillPaintsBands) {
  pg::set_area(0, 0, 1, 1);
  draw::set_units(0, 0, 1, 1);
  pg::set_units(-1, -1, 1, 1);
  pg::set_style(1, 0, 0, 0, draw::rgb(255, 0, 0), 0);
  pg::set_style(2, 0, 0, 0, draw::rgb(0, 0, 255), 0);
  std::vector<float> plane = grid(11, [](float x, float y) { return x + 0 * y; });
  const float levels[] = {-0.5f, 0.5f};
  pg::contour_fill(plane.data(), 11, 11, levels, 2);
  draw::Image im = draw::bitmap_image(bm);
  // Across the bitmap: x = -1 at pixel 0, x = 1 at pixel 1200.
  EXPECT_EQ(im.at(150, 400), draw::rgb(255, 255, 255));  // x = -0.75
  EXPECT_EQ(im.at(450, 400), draw::rgb(255, 0, 0));      // x = -0.25
  EXPECT_EQ(im.at(750, 400), draw::rgb(255, 0, 0));      // x = 0.25
  EXPECT_EQ(im.at(1050, 400), draw::rgb(0, 0, 255));     // x = 0.75
}

// A surface seen from straight above is the grid itself, its cells in the
// colours of their level bands; seen from the side, a cell nearer the eye is
// drawn after (over) the ones behind it.
TEST_F(Pg, SurfaceProjectsAndOrdersCells) {
  pg::set_area(0, 0, 1, 1);
  draw::set_units(0, 0, 1, 1);
  pg::set_style(1, 0, 0, 0, draw::rgb(255, 0, 0), 0);
  std::vector<float> ramp = grid(11, [](float x, float) { return (x + 1) / 2; });  // 0 .. 1
  const float level[] = {0.5f};
  pg::surface(ramp.data(), 11, 11, 0, 1, 90, 0, level, 1);
  draw::Image im = draw::bitmap_image(bm);
  // The square base fills the height of the 1200 x 800 picture, centred.
  EXPECT_EQ(im.at(600 - 300, 400 - 20), draw::rgb(255, 255, 255));  // u = -0.375: below 0.5
  EXPECT_EQ(im.at(600 + 300, 400 - 20), draw::rgb(255, 0, 0));      // u = 0.375: above
  EXPECT_EQ(im.at(100, 400), draw::rgb(255, 255, 255));            // outside the base
  Lines d = dump();
  EXPECT_EQ(std::count_if(d.begin(), d.end(), [](const std::string& s) { return s.rfind("polygon 4 ", 0) == 0; }),
            2 * 100);  // each cell filled and outlined

  // Two cells side by side along the view, from 30 degrees above: the one
  // nearer the eye (the front row, j = 0) comes last.
  draw::reset();
  bm = draw::bitmap_create(400, 400);
  draw::select_bitmap(bm);
  const float z[] = {0, 0, 0, 0, 0, 0};  // 2 x 3 nodes: cells j = 0 and j = 1
  pg::surface(z, 2, 3, 0, 1, 30, 0);
  auto polys = polylines(dump());  // none: the cells are polygons
  EXPECT_TRUE(polys.empty());
  Lines s = dump();
  std::vector<std::string> cells;
  for (const std::string& l : s)
    if (l.rfind("polygon 4 ", 0) == 0) cells.push_back(l);
  ASSERT_EQ(cells.size(), 4u);
  // The first cell drawn lies higher on the picture (farther away) than the last.
  auto first_y = [](const std::string& l) {
    std::istringstream in(l.substr(10));
    float x, y;
    in >> x >> y;
    return y;
  };
  EXPECT_GT(first_y(cells.front()), first_y(cells.back()));
}

// Charts: bars side by side per slot from zero; pie segments by share from
// the start angle; polar markers at their angle and radius.
TEST_F(Pg, BarsPieAndPolar) {
  pg::set_area(0, 0, 1, 1);
  draw::set_units(0, 0, 1, 1);
  pg::set_units(0, -5, 10, 10);
  pg::set_style(1, 0, 0, 4, draw::rgb(255, 0, 0), 0);
  pg::set_style(2, 0, 0, 4, draw::rgb(0, 0, 255), 0);
  const float a[] = {5, -5}, b[] = {10, 2};
  pg::bars(a, 2, 1, 2);
  pg::bars(b, 2, 2, 2);
  Lines d = dump();
  // Slots of 5 units; two bars of 2 units each after a margin of 0.5.
  EXPECT_TRUE(has_line(d, "rectangle 0.5 0 2.5 5"));
  EXPECT_TRUE(has_line(d, "rectangle 5.5 0 7.5 -5"));
  EXPECT_TRUE(has_line(d, "rectangle 2.5 0 4.5 10"));
  EXPECT_TRUE(has_line(d, "rectangle 7.5 0 9.5 2"));
  draw::Image im = draw::bitmap_image(bm);
  EXPECT_EQ(im.at(180, 400), draw::rgb(255, 0, 0));  // x = 1.5, y = 2.5
  EXPECT_EQ(im.at(420, 200), draw::rgb(0, 0, 255));  // x = 3.5, y = 6.25

  draw::reset();
  bm = draw::bitmap_create(400, 400);
  draw::select_bitmap(bm);
  pg::set_area(0, 0, 1, 1);
  pg::set_style(1, 0, 0, 4, draw::rgb(255, 0, 0), 0);
  pg::set_style(2, 0, 0, 4, draw::rgb(0, 255, 0), 0);
  const float shares[] = {3, 0, 1};  // three quarters from the top anticlockwise, then a quarter
  pg::set_style(3, 0, 0, 4, draw::rgb(0, 0, 255), 0);
  pg::pie(shares, 3, 90);
  im = draw::bitmap_image(bm);
  EXPECT_EQ(im.at(100, 200), draw::rgb(255, 0, 0));  // left: inside the first 270 degrees
  EXPECT_EQ(im.at(200, 300), draw::rgb(255, 0, 0));  // bottom
  EXPECT_EQ(im.at(300, 120), draw::rgb(0, 0, 255));  // upper right: the last quarter
  EXPECT_EQ(im.at(5, 5), draw::rgb(255, 255, 255));
  d = dump();
  EXPECT_EQ(std::count_if(d.begin(), d.end(), [](const std::string& s) { return s.rfind("polygon", 0) == 0; }),
            4);  // two segments, filled and outlined

  draw::reset();
  bm = draw::bitmap_create(400, 400);
  draw::select_bitmap(bm);
  pg::set_polar_units(10);
  pg::set_marker(1, 2);
  const float ang[] = {0, 90}, rad[] = {10, 5};
  pg::polar_plot(ang, rad, 2);
  d = dump();
  EXPECT_TRUE(has_line(d, "marker 2 10 0"));
  EXPECT_EQ(d.back().rfind("marker 2 ", 0), 0u);
  std::istringstream last(d.back().substr(9));
  float x, y;
  last >> x >> y;
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 5, 1e-6);
  // The frame: 12 radial lines and a numbered circle at each graduation.
  pg::polar_frame("NT");
  d = dump();
  int radial = 0, circles = 0;
  for (const std::string& l : d) {
    radial += l.rfind("line 0 0 ", 0) == 0;
    circles += l.rfind("ellipse 0 0 ", 0) == 0;
  }
  EXPECT_EQ(radial, 12);
  EXPECT_EQ(circles, 5);  // 2, 4, 6, 8, 10
  EXPECT_TRUE(has_line(d, "ellipse 0 0 10 1"));
  EXPECT_TRUE(has_line(d, "text 10 0 \"10\""));
}

// Many points: the line keeps the first, lowest, highest and last point of
// each pixel column in their order, a point that is not finite still breaks
// it, and the points beyond the view across x make one column.  The plot
// area is 840 pixels wide from pixel 180, so a unit of x is a pixel.
TEST_F(Pg, LineKeepsWhatEachPixelColumnShows) {
  pg::set_units(0, 0, 840, 100);
  pg::set_style(1, 0, 0, 0, draw::rgb(0, 0, 255), 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> x = {10.1f, 10.3f, 10.5f, 10.7f, 10.9f, 11.2f, 11.6f, 12.5f, nan, 13.5f, 14.5f};
  const std::vector<float> y = {5, 1, 9, 3, 4, 7, 6, 2, 2, 8, 8};
  pg::line_plot(x.data(), y.data(), static_cast<int>(x.size()));
  const Lines d = dump();
  EXPECT_TRUE(has_line(d, "polyline 7 10.1 5 10.3 1 10.5 9 10.9 4 11.2 7 11.6 6 12.5 2")) << ::testing::PrintToString(d);
  EXPECT_TRUE(has_line(d, "polyline 2 13.5 8 14.5 8"));

  // Zoomed: everything left of the view (and of the pen's reach into it,
  // three pixels) is one column, its joins kept.
  restart(0.15f, 0.85f);
  pg::set_units(1000, 0, 1840, 100);
  std::vector<float> zx, zy;
  for (int k = 0; k < 1000; ++k) zx.push_back(static_cast<float>(k) + 0.5f), zy.push_back(k == 300 ? 90.0f : k == 600 ? 1.0f : 50.0f);
  zx.push_back(1000.5f), zy.push_back(40.0f);
  pg::line_plot(zx.data(), zy.data(), static_cast<int>(zx.size()));
  EXPECT_TRUE(has_line(dump(), "polyline 8 0.5 50 300.5 90 600.5 1 996.5 50 997.5 50 998.5 50 999.5 50 1000.5 40")) << ::testing::PrintToString(dump());
}

// Markers: one per pixel they land on (the first point there), none that
// cannot reach into the plot area, all in one record that dumps as single
// markers.
TEST_F(Pg, MarkersOncePerPixelInOneRecord) {
  pg::set_units(0, 0, 840, 560);
  pg::set_style(1, 0, 0, 0, 0, draw::rgb(255, 0, 0));
  pg::set_marker(1, 221);
  const std::vector<float> x = {20.1f, 20.2f, 20.1f, 25.0f, -300.0f, 30.0f};
  const std::vector<float> y = {50.0f, 50.1f, 60.0f, 50.0f, 50.0f, std::numeric_limits<float>::infinity()};
  pg::scatter_plot(x.data(), y.data(), static_cast<int>(x.size()));
  Lines markers;
  for (const std::string& l : dump())
    if (l.rfind("marker", 0) == 0) markers.push_back(l);
  EXPECT_EQ(markers, (Lines{"marker 221 20.1 50", "marker 221 20.1 60", "marker 221 25 50"}));
  int records = 0;
  for (const draw::Op& op : draw::list_of_bitmap(bm).ops) records += op.kind == draw::OpKind::Markers;
  EXPECT_EQ(records, 1);
  // The picture: the marker at (25, 50) is painted.
  const draw::Image im = draw::bitmap_image(bm);
  EXPECT_EQ(im.at(180 + 25, 680 - 50), draw::rgb(255, 0, 0));
}

// A reduction is kept for the same values in the same frame, and made
// afresh when a value or the frame changes.
TEST_F(Pg, KeptReductionFollowsTheValues) {
  pg::set_units(0, 0, 840, 100);
  pg::set_style(1, 0, 0, 0, 0, 0);
  std::vector<float> x = {10.1f, 10.3f, 10.5f, 10.7f, 20.0f};
  std::vector<float> y = {5, 1, 9, 3, 4};
  auto last_polyline = [&] {
    std::string p;
    for (const std::string& l : dump())
      if (l.rfind("polyline", 0) == 0) p = l;
    return p;
  };
  pg::line_plot(x.data(), y.data(), 5);
  EXPECT_EQ(last_polyline(), "polyline 5 10.1 5 10.3 1 10.5 9 10.7 3 20 4");
  pg::line_plot(x.data(), y.data(), 5);
  EXPECT_EQ(last_polyline(), "polyline 5 10.1 5 10.3 1 10.5 9 10.7 3 20 4");
  y[3] = 0;  // a new lowest point: (10.3, 1) is no longer kept
  pg::line_plot(x.data(), y.data(), 5);
  EXPECT_EQ(last_polyline(), "polyline 4 10.1 5 10.5 9 10.7 0 20 4");
  pg::set_units(0, 0, 84, 100);  // ten times the scale: each point its own column
  pg::line_plot(x.data(), y.data(), 4);
  EXPECT_EQ(last_polyline(), "polyline 4 10.1 5 10.3 1 10.5 9 10.7 0");
}
