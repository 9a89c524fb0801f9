// The contour grid of a profile series and the custom-fill colour classes.
#include <cstdio>
#include <cmath>
#include <fstream>
#include <sstream>

#include "brtl_format.h"

#include "graphics/contour_grid.h"
#include "graphics/graph2d.h"
#include "graphics/graph_contour.h"
#include "mouse/mouse_series.h"
#include "shell/root_window.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

// Appends a profile of n points at x = x0, x0 + 1, ... with y = base + j
// and sample temperature t.
int add_series_profile(int n, float t, float base = 100.0f, float x0 = 10.0f) {
  ProfileStore& s = store();
  const int k = ++s.num_profiles;
  auto& p = s.pattern(k);
  p = DIFFRACTION_PATTERN_TYPE{};
  p.Npts = n;
  p.Scattering_Variable = "2theta";
  p.T_Sample = t;
  for (int j = 0; j < n; ++j) {
    p.X.push_back(x0 + static_cast<float>(j));
    p.Y.push_back(base + static_cast<float>(j));
  }
  return k;
}

struct GridResult {
  int status = 99;
  std::string message;
};

GridResult build(float lo, float hi, int first, int last, std::string_view scale = {}) {
  GridResult r;
  Make_Contour_Grid(lo, hi, first, last, r.status, r.message, scale);
  return r;
}

using ContourGridTest = vireo_test::VireoTest;

TEST_F(ContourGridTest, BuildsTheWindowStrictlyInsideAndTheTemperatureAxis) {
  store().present_xspace = "2theta";
  for (float t : {300.0f, 300.0f, 290.0f, 280.0f}) add_series_profile(40, t, 100.0f * t);
  // x = 10..49; (14, 25) holds exactly the 10 points 15..24.
  const GridResult r = build(14.0f, 25.0f, 1, 4);
  ASSERT_EQ(r.status, 0) << r.message;
  const PlotState& ps = plot();
  ASSERT_EQ(ps.Contour_X.size(), 10u);
  EXPECT_FLOAT_EQ(ps.Contour_X.front(), 15.0f);
  EXPECT_FLOAT_EQ(ps.Contour_X.back(), 24.0f);
  EXPECT_EQ(ps.Contour_Y, (std::vector<float>{300, 300, 290, 280}));
  EXPECT_EQ(ps.Contour_Y_Label, "Temperature");
  ASSERT_EQ(ps.Contour_Z.size(), 40u);
  // First index along x: z(j, k) = y of profile k at point j1 + j.
  EXPECT_FLOAT_EQ(ps.Contour_Z[0], 30000.0f + 5.0f);
  EXPECT_FLOAT_EQ(ps.Contour_Z[9], 30000.0f + 14.0f);
  EXPECT_FLOAT_EQ(ps.Contour_Z[10 * 3 + 2], 28000.0f + 7.0f);

  // One point fewer inside: refused, the grid stays.
  const GridResult narrow = build(15.0f, 25.0f, 1, 4);
  EXPECT_EQ(narrow.status, -1);
  EXPECT_EQ(narrow.message, "Data points along X < 10");
  EXPECT_EQ(ps.Contour_X.size(), 10u);
  EXPECT_FLOAT_EQ(ps.Contour_X.front(), 15.0f);
}

TEST_F(ContourGridTest, PatternAxisWhenTemperaturesAreNotMonotonic) {
  store().present_xspace = "TOF";
  for (float t : {300.0f, 300.0f, 310.0f, 320.0f, 330.0f}) add_series_profile(20, t);
  const GridResult r = build(0.0f, 100.0f, 2, 5);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(plot().Contour_Y, (std::vector<float>{2, 3, 4, 5}));
  EXPECT_EQ(plot().Contour_Y_Label, "Pattern");
  EXPECT_EQ(plot().Contour_X.size(), 20u);
}

TEST_F(ContourGridTest, Refusals) {
  struct Case {
    const char* what;
    const char* xspace;
    std::vector<int> sizes;  // points per profile
    int shifted;             // profile whose x is shifted by 0.5 (0 none)
    int first, last;
    const char* message;
  } cases[] = {
      {"x space", "d-spacing", {30, 30, 30, 30}, 0, 1, 4, "Graphic type not permitted in present xspace"},
      {"three profiles", "2theta", {30, 30, 30}, 0, 1, 3, "Data points along Y < 4"},
      {"sizes", "2theta", {30, 30, 31, 30}, 0, 1, 4, "X Size mismatch data"},
      {"shifted x", "2theta", {30, 30, 30, 30}, 3, 1, 4, "X-values of different patterns are not equal "},
      {"range past the store", "2theta", {30, 30, 30, 30}, 0, 2, 5, "Data points along Y < 4"},
      {"no profiles", "2theta", {}, 0, 1, 4, "Data points along X < 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Empty_Store();
    plot() = PlotState{};
    store().present_xspace = c.xspace;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const int k = add_series_profile(c.sizes[i], 300.0f);
      if (k == c.shifted)
        for (float& x : store().pattern(k).X) x += 0.5f;
    }
    const GridResult r = build(0.0f, 1000.0f, c.first, c.last);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(plot().Contour_X.empty());
    EXPECT_TRUE(plot().Contour_Z.empty());
  }
}

TEST_F(ContourGridTest, LogarithmAndSaturation) {
  store().present_xspace = "2theta";
  for (int k = 0; k < 4; ++k) add_series_profile(12, 300.0f - static_cast<float>(k), 0.0f);
  store().pattern(1).Y[0] = 0.0f;
  store().pattern(1).Y[1] = 0.5f;
  store().pattern(1).Y[2] = std::exp(3.0f);
  prefs().Saturation_On = true;
  prefs().Saturation_Value = 1000.0f;
  ASSERT_EQ(build(0.0f, 100.0f, 1, 4, "log").status, 0);
  const auto& z = plot().Contour_Z;
  EXPECT_FLOAT_EQ(z[0], 0.0f);
  EXPECT_FLOAT_EQ(z[1], 0.0f);
  EXPECT_NEAR(z[2], 3.0f, 1e-5f);
  EXPECT_NEAR(z[11], std::log(11.0f), 1e-5f);

  // Without the log word the saturation cuts the raw counts.
  prefs().Saturation_Value = 5.0f;
  ASSERT_EQ(build(0.0f, 100.0f, 1, 4).status, 0);
  EXPECT_FLOAT_EQ(z[2], 5.0f);
  EXPECT_FLOAT_EQ(z[4], 4.0f);
}

TEST_F(ContourGridTest, CustomClassesAndKey) {
  struct Case {
    int granularity, levels, want_g, want_levels;
  } cases[] = {{7, 2, 4, 3}, {18, 30, 16, 30}, {21, 51, 20, 50}, {4, 3, 4, 3}, {-5, 60, 4, 50}};
  for (const Case& c : cases) {
    prefs().Contour_Granularity = c.granularity;
    prefs().Contour_Levels = c.levels;
    EXPECT_EQ(Clamp_Contour_Classes(), c.want_g) << c.granularity;
    EXPECT_EQ(prefs().Contour_Granularity, c.want_g);
    EXPECT_EQ(prefs().Contour_Levels, c.want_levels) << c.levels;
  }
  EXPECT_EQ(contour_key_labels(4), (std::vector<std::string>{"1 Min", "2", "3", "4 Max"}));
  EXPECT_EQ(contour_key_labels(20).at(19), "20 Max");
}

std::vector<std::string> plot_list() { return draw::dump_lines(draw::list_of_bitmap(plot_bitmap())); }
int count_prefix(const std::vector<std::string>& lines, std::string_view prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A temperature series of five profiles on one grid with a peak that moves.
void load_series() {
  Set_Plot_Mode_None();
  prefs().Saturation_On = false;  // the default preferences keep it
  for (int k = 0; k < 5; ++k) {
    const int i = add_series_profile(60, 300.0f + 10.0f * static_cast<float>(k));
    auto& p = store().pattern(i);
    for (int j = 0; j < 60; ++j) {
      const float d = static_cast<float>(j - 20 - 3 * k);
      p.Y[static_cast<std::size_t>(j)] = 10.0f + 1000.0f * std::exp(-d * d / 8.0f);
    }
    p.X_Min = p.X.front(), p.X_Max = p.X.back();
    p.Y_Min = 10.0f, p.Y_Max = 1010.0f;
  }
  store().present_xspace = "2theta";
  Plot_ReMake();
}

TEST_F(ContourGridTest, ContourCommandsDrawTheMapOrRefuseWithTheMessage) {
  load_series();
  ASSERT_EQ(plot().Contour_Last, 5);
  for (int kind : {1, 3, 5}) {
    SCOPED_TRACE(kind);
    prefs().Contour_Kind = kind;
    prefs().Contour_Granularity = 6;  // becomes 4
    Run_Command(40031);
    EXPECT_EQ(graph_mode(), "graph2dcontour");
    EXPECT_FALSE(plot().Graph_Log_Scale);
    const auto lines = plot_list();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"Plot 2D contour multi file\"") != std::string::npos; }),
              1);
    if (kind == 1) EXPECT_GT(count_prefix(lines, "polyline "), 5);
    else EXPECT_GT(count_prefix(lines, "polygon "), 5);
    if (kind == 5) {
      EXPECT_EQ(prefs().Contour_Granularity, 4);
      for (const char* label : {"\"1 Min\"", "\"4 Max\""})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(label) != std::string::npos; }))
            << label;
    }
  }
  EXPECT_FLOAT_EQ(plot().Xdrawn_Min, plot().Xwin_Min);
  EXPECT_EQ(plot().Contour_Drawn_Last, 5);

  Run_Command(40227);
  EXPECT_EQ(graph_mode(), "graph2dcontour_log");
  EXPECT_TRUE(plot().Graph_Log_Scale);
  const auto lines = plot_list();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("\"Plot 2D contour multi file (Log-Scale)\"") != std::string::npos;
  }));
  EXPECT_NEAR(*std::max_element(plot().Contour_Z.begin(), plot().Contour_Z.end()), std::log(1010.0f), 1e-3);
  // A resize redraws the map from the grid.
  Plot_Refresh();
  EXPECT_EQ(plot_list(), lines);

  // Too few profiles: the box, the mode and the grid stay; the log flag is
  // set either way by the log command.
  const auto grid = plot().Contour_Z;
  plot().Contour_Last = 3;
  answer_boxes(2);
  Run_Command(40031);
  plot().Graph_Log_Scale = false;
  Run_Command(40227);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Data points along Y < 4", "ERROR: Data points along Y < 4"}));
  EXPECT_TRUE(plot().Graph_Log_Scale);
  EXPECT_EQ(graph_mode(), "graph2dcontour_log");
  EXPECT_EQ(plot().Contour_Z, grid);
  for (int id : {40028, 40125, 40031, 40227}) EXPECT_TRUE(command_built(id)) << id;
}

TEST_F(ContourGridTest, StackAndSurfaceCommands) {
  load_series();
  // The stack shows each curve up to the shortest profile.
  store().pattern(5).Npts = 50;
  plot().Rotation_3D = 30.0f;
  Run_Command(40028);
  EXPECT_EQ(graph_mode(), "graph3d");
  EXPECT_FLOAT_EQ(plot().Rotation_3D, 0.0f);
  EXPECT_FLOAT_EQ(plot().Elevation_3D, 22.0f);
  EXPECT_EQ(menu::status(3), " Rotation :     0.00");
  EXPECT_EQ(menu::status(4), " Elevation :    22.00");
  auto lines = plot_list();
  EXPECT_EQ(count_prefix(lines, "polyline 50 "), 5);
  EXPECT_TRUE(has_line(lines, "text 600 736 \"" + std::string(prefs().Title_3D.trimmed()) + "\""));

  Run_Command(40125);
  EXPECT_EQ(graph_mode(), "graph3dsurf");
  lines = plot_list();
  EXPECT_GT(count_prefix(lines, "polygon "), 50);
  EXPECT_TRUE(has_line(lines, "text 600 736 \"" + std::string(prefs().Title_Surface.trimmed()) + "\""));

  // Another x space: the surface is refused and the stack stays.
  store().present_xspace = "d-spacing";
  answer_boxes(1);
  Run_Command(40125);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Graphic type not permitted in present xspace"}));
}

// The 3-D stack's two axis titles at the start of the view (the depth axis
// then runs up beside the vertical one): the vertical intensity title lies
// left of the whole x title, so that they do not cross.
TEST_F(ContourGridTest, StackAxisTitlesDoNotCross) {
  load_series();
  store().x_axis_label = "2theta (deg)";
  for (float rotation : {0.0f, 30.0f, -40.0f}) {
    SCOPED_TRACE(rotation);
    Plot_Graph3D(5, plot().Xdata_Min, plot().Xdata_Max, plot().Ydata_Min, plot().Ydata_Max, rotation, 22.0f);
    float xt = 0, yt = 0, xi = 0, yi = 0;
    bool found_x = false, found_i = false;
    for (const std::string& l : plot_list()) {
      if (l.rfind("text ", 0) != 0) continue;
      float a = 0, b = 0;
      if (std::sscanf(l.c_str(), "text %f %f", &a, &b) != 2) continue;
      if (l.find("\"2theta (deg)\"") != std::string::npos) xt = a, yt = b, found_x = true;
      if (l.find("\"Intensity (arb. units)\"") != std::string::npos) xi = a, yi = b, found_i = true;
    }
    ASSERT_TRUE(found_x && found_i);
    kit::IGrSelect(kit::GrBitmap, plot_bitmap());
    kit::IGrUnits(0, 0, 1200, 800);
    kit::WGrTextFont(draw::state().font_family, draw::state().font_style, 0.013333f, 0.04f);
    const float half = 0.5f * draw::text_width("2theta (deg)"), run = 0.5f * draw::text_width("Intensity (arb. units)");
    // The vertical title spans yi - run .. yi + run at x = xi.
    const bool beside = xi < xt - half;
    const bool apart = yt < yi - run || yt > yi + run;
    EXPECT_TRUE(beside || apart) << "x title at " << xt << "," << yt << " (half width " << half
                                 << "), intensity title at " << xi << "," << yi;
    EXPECT_GT(xi, 0.0f);
  }
}

// Leaving the stack or the surface for a 2-D graph clears the view angles
// from the status bar: the 2-D graph's read-outs take those parts.
TEST_F(ContourGridTest, TwoDimensionalGraphsClearTheViewAngles) {
  load_series();
  for (int to : {40027, 40226, 40031, 40227}) {
    SCOPED_TRACE(to);
    Run_Command(40028);
    ASSERT_EQ(menu::status(3), " Rotation :     0.00");
    Run_Command(to);
    EXPECT_EQ(menu::status(3), " ");
    EXPECT_EQ(menu::status(4), " ");
  }
}

// A real temperature series (tools/vireo2006_contour_series.py from
// fityk's SiC_Zn.dat) opened by the pattern reader: the map's grid holds the
// files' counts on their one x grid, the temperatures as its y axis, and
// the strongest line of each row where numpy found it.
TEST_F(ContourGridTest, TemperatureSeriesOfRealPatterns) {
  struct Probe {
    std::string file;
    float x;
    float value;
  };
  std::vector<std::pair<std::string, float>> files;  // name, temperature
  std::vector<Probe> peaks, values;
  int points = 0;
  {
    std::ifstream in(vireo_test::data("contour_series.oracle"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string kind, name;
      w >> kind >> name;
      if (kind == "file") {
        float t = 0;
        w >> t >> points;
        files.emplace_back(name, t);
      } else if (kind == "peak" || kind == "z") {
        Probe p{name, 0, 0};
        w >> p.x >> p.value;
        (kind == "peak" ? peaks : values).push_back(p);
      }
    }
  }
  ASSERT_EQ(files.size(), 6u);
  Set_Plot_Mode_None();
  prefs().Saturation_On = false;
  vireo_test::format_answer = 1;
  for (const auto& [name, t] : files) Open_Data_Files(vireo_test::data(name));
  ASSERT_EQ(store().num_profiles, 6);
  Plot_ReMake();
  Run_Command(40031);
  ASSERT_EQ(graph_mode(), "graph2dcontour");
  const PlotState& ps = plot();
  std::vector<float> temperatures;
  for (const auto& f : files) temperatures.push_back(f.second);
  EXPECT_EQ(ps.Contour_Y, temperatures);
  EXPECT_EQ(ps.Contour_Y_Label, "Temperature");
  // The points strictly inside the data range: all but the two ends.
  const std::size_t nx = ps.Contour_X.size();
  ASSERT_EQ(nx, static_cast<std::size_t>(points - 2));
  ASSERT_EQ(ps.Contour_Z.size(), nx * files.size());
  auto row_of = [&](const std::string& name) {
    for (std::size_t k = 0; k < files.size(); ++k)
      if (files[k].first == name) return k;
    return files.size();
  };
  auto column_of = [&](float x) {
    std::size_t best = 0;
    for (std::size_t j = 0; j < nx; ++j)
      if (std::fabs(ps.Contour_X[j] - x) < std::fabs(ps.Contour_X[best] - x)) best = j;
    EXPECT_NEAR(ps.Contour_X[best], x, 1e-3f);
    return best;
  };
  for (const Probe& p : values) {
    SCOPED_TRACE(p.file + " " + std::to_string(p.x));
    EXPECT_FLOAT_EQ(ps.Contour_Z[column_of(p.x) + nx * row_of(p.file)], p.value);
  }
  for (const Probe& p : peaks) {
    SCOPED_TRACE(p.file);
    const std::size_t k = row_of(p.file);
    std::size_t best = nx;
    for (std::size_t j = 0; j < nx; ++j) {
      const float x = ps.Contour_X[j];
      if (x < 35.0f - 1e-3f || x > 36.5f + 1e-3f) continue;
      if (best == nx || ps.Contour_Z[j + nx * k] > ps.Contour_Z[best + nx * k]) best = j;
    }
    ASSERT_LT(best, nx);
    EXPECT_NEAR(ps.Contour_X[best], p.x, 1e-3f);
    EXPECT_FLOAT_EQ(ps.Contour_Z[best + nx * k], p.value);
  }
  // The map is drawn: the line levels and the title.
  const auto lines = plot_list();
  EXPECT_GT(count_prefix(lines, "polyline "), 20);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("\"Plot 2D contour multi file\"") != std::string::npos; }));
  // The logarithmic map holds the logarithms of the same counts.
  const float top = *std::max_element(ps.Contour_Z.begin(), ps.Contour_Z.end());
  Run_Command(40227);
  EXPECT_NEAR(*std::max_element(ps.Contour_Z.begin(), ps.Contour_Z.end()), std::log(top), 1e-5f);
}

void send(int itype, int button, float gx, float gy) {
  kit::WIN_MESSAGE m;
  m.value1 = button;
  m.world_x = gx, m.world_y = gy;
  Ihand_WinRoot(itype, m);
}

// The graphics position of a contour-map point.
void contour_point(float x, float y, float& gx, float& gy) {
  const auto& X = plot().Contour_X;
  const auto& Y = plot().Contour_Y;
  const float x1 = *std::min_element(X.begin(), X.end()), x2 = *std::max_element(X.begin(), X.end());
  const float y1 = *std::min_element(Y.begin(), Y.end()), y2 = *std::max_element(Y.begin(), Y.end());
  gx = 180.0f + (x - x1) / (x2 - x1) * 840.0f;
  gy = 120.0f + (y - y1) / (y2 - y1) * 560.0f;
}

TEST_F(ContourGridTest, ContourZoomBoxByMouse) {
  load_series();
  for (int k = 6; k <= 9; ++k) add_series_profile(60, 290.0f);  // temperatures no longer monotonic
  Plot_ReMake();
  Run_Command(40031);
  ASSERT_EQ(plot().Contour_Y_Label, "Pattern");
  float ax, ay, bx, by;
  // Profiles 3.4 to 7.6 and x past the drawn range: profiles 3 to 8, x cut.
  contour_point(20.0f, 3.4f, ax, ay);
  contour_point(80.0f, 7.6f, bx, by);
  send(kit::MouseButDown, 1, ax, ay);
  send(kit::MouseMove, 1, bx, by);
  EXPECT_EQ(menu::status(3), " ");  // x beyond the drawn range
  send(kit::MouseButUp, 1, bx, by);
  EXPECT_EQ(plot().Contour_First, 3);
  EXPECT_EQ(plot().Contour_Last, 8);
  EXPECT_NEAR(plot().Xwin_Min, 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(plot().Xwin_Max, plot().Xdrawn_Max);
  EXPECT_EQ(plot().Contour_Y, (std::vector<float>{3, 4, 5, 6, 7, 8}));
  // Readout on the profile axis.
  contour_point(30.0f, 5.2f, ax, ay);
  send(kit::MouseMove, 0, ax, ay);
  EXPECT_EQ(menu::status(3), " X= " + brtl::fmt::edit_f(30.0f, 12, 4));
  EXPECT_EQ(menu::status(4), " Pattern:   5");
  // A box over two profiles is refused: the error, then the last drawn view.
  contour_point(25.0f, 4.0f, ax, ay);
  contour_point(40.0f, 5.0f, bx, by);
  answer_boxes(1);
  send(kit::MouseButDown, 1, ax, ay);
  send(kit::MouseButUp, 1, bx, by);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Data points along Y < 4"}));
  EXPECT_EQ(plot().Contour_First, 3);
  EXPECT_EQ(plot().Contour_Last, 8);
  // The right button shows every profile over the data range.
  send(kit::MouseButDown, 3, 600, 400);
  EXPECT_EQ(plot().Contour_Last, 9);
  EXPECT_FLOAT_EQ(plot().Xwin_Min, plot().Xdata_Min);
  EXPECT_EQ(plot().Contour_Y.size(), 9u);
}

TEST_F(ContourGridTest, TurningTheStackByOneDegreePerMessage) {
  load_series();
  Run_Command(40028);
  send(kit::MouseMove, 0, 700, 500);  // not turning: nothing
  EXPECT_FLOAT_EQ(plot().Rotation_3D, 0.0f);
  send(kit::MouseButDown, 2, 600, 400);
  send(kit::MouseMove, 2, 700, 500);  // right and up
  EXPECT_FLOAT_EQ(plot().Rotation_3D, 1.0f);
  EXPECT_FLOAT_EQ(plot().Elevation_3D, 23.0f);
  send(kit::MouseMove, 2, 700, 600);  // straight up: the equal x counts as left
  EXPECT_FLOAT_EQ(plot().Rotation_3D, 0.0f);
  EXPECT_FLOAT_EQ(plot().Elevation_3D, 24.0f);
  for (int i = 0; i < 30; ++i) send(kit::MouseMove, 2, 800.0f + i, 700.0f + i);
  EXPECT_FLOAT_EQ(plot().Elevation_3D, 45.0f);
  EXPECT_EQ(menu::status(4), " Elevation :    45.00");
  plot().Rotation_3D = 180.0f;
  send(kit::MouseMove, 2, 900, 800);
  EXPECT_FLOAT_EQ(plot().Rotation_3D, 180.0f);
  send(kit::MouseButUp, 2, 900, 800);
  send(kit::MouseMove, 0, 100, 100);
  EXPECT_FLOAT_EQ(plot().Rotation_3D, 180.0f);
}

TEST(ViewAngles, RotationWrapsAndElevationIsHeld) {
  struct Case { float in, rotation, elevation; } cases[] = {
      {0, 0, 0}, {-30, 330, 0}, {360, 0, 45}, {-360, 0, 0}, {359, 359, 45}, {22, 22, 22}, {50, 50, 45}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(view_rotation(c.in), c.rotation) << c.in;
    EXPECT_FLOAT_EQ(view_elevation(c.in), c.elevation) << c.in;
  }
  EXPECT_EQ(blend_colour(0x000000, 0xffffff, 0.5f), 0x808080);
  EXPECT_EQ(blend_colour(0x0000ff, 0xff0000, 1.0f), 0xff0000);
}

}  // namespace
