// Single-crystal scan files (code 57) and moving through their scans:
// Q, 2theta and omega scans, the store made to fit a multi-scan file, the
// monitor normalisation, the series of numbered files, the reflection
// list and the HKLrama animation with its Stop button.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_modeless.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

// A Q-scan point line: 3F7.3,F6.0,F7.0.
std::string q_point(float h, float k, float l, float count, float monitor) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%7.3f%7.3f%7.3f%6.0f%7.0f\n", h, k, l, count, monitor);
  return buf;
}

// A scan block: the FILE line, the point count, the mode line, the centre.
std::string block(const std::string& name, int points, const std::string& mode, float h, float k, float l) {
  std::ostringstream o;
  o << "FILE " << name << "\nskipped\n" << points << "\nskipped\nscan mode :" << mode << "\nskipped\nskipped\n"
    << "0 0 0 0 " << h << ' ' << k << ' ' << l << '\n';
  return o.str();
}

// A Q scan along k around (1, 0, 2), `points` points with monitor 1000.
std::string k_scan(const std::string& name, int points) {
  std::string t = block(name, points, " 0", 1.0f, 0.0f, 2.0f);
  for (int i = 0; i < points; ++i) t += q_point(1.0f, -0.05f + 0.01f * i, 2.0f, 100.0f + i, 1000.0f);
  return t;
}

class Scans : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    rd::multi_scan_file = rd::sc_scan_mode = false;
    rd::hklrama_window = 0;
  }
  bool read(const std::string& name, int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    vp::data_file_name = path(name);
    vp::format_code = 57;
    rd::lecture_fichier();
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    return rd::read_ok;
  }
  static float x(int n, int i) { return vp::X[rd::at(n, i)]; }
  static float y(int n, int i) { return vp::Y[rd::at(n, i)]; }
  static float s(int n, int i) { return rd::sigY[rd::at(n, i)]; }
  std::string first_box() const {
    const auto b = lines_with("box ");
    return b.empty() ? std::string() : b[0];
  }
};

TEST_F(Scans, QScanAlongKNormalisedToTheMeanMonitor) {
  std::string t = block("q1", 2, " 0", 1.0f, 0.0f, 2.0f);
  t += q_point(1.0f, -0.05f, 2.0f, 100.0f, 1000.0f) + q_point(1.0f, 0.05f, 2.0f, 300.0f, 3000.0f);
  write("q.scan", t);
  ASSERT_TRUE(read("q.scan"));
  EXPECT_FALSE(rd::multi_scan_file);
  EXPECT_TRUE(rd::sc_scan_mode);
  EXPECT_EQ(vp::Max_Patterns, 15);  // one scan: the store keeps its size
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_FLOAT_EQ(x(1, 1), -0.05f);
  EXPECT_FLOAT_EQ(x(1, 2), 0.05f);
  // Mean monitor 2000: the first count doubled, the second times 2/3.
  EXPECT_FLOAT_EQ(y(1, 1), 200.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 200.0f);
  EXPECT_FLOAT_EQ(s(1, 1), 20.0f);
  EXPECT_NEAR(s(1, 2), std::sqrt(300.0f) * 2.0f / 3.0f, 1e-4);
  EXPECT_EQ(rd::x_legend, " Qk (r.l.u.)");
  EXPECT_EQ(rd::y_legend, "Neutrons count (a.u.)");
  EXPECT_EQ(vp::x_space, 7);
  EXPECT_FALSE(rd::x_is_2theta);
  EXPECT_EQ(vp::data_file[0].title, "#1 (   1   0   2)");
  EXPECT_EQ(rd::file_title, "FILE q1");
  EXPECT_EQ(rd::tmp_count, 2);
  EXPECT_FLOAT_EQ(vp::tmp_Y[0], 200.0f);
  EXPECT_TRUE(lines_with("box ").empty());
}

// The redraw of single-crystal scans puts up the single-crystal toolbar
// with its (hkl) pair.
TEST_F(Scans, TheRedrawOfScansShowsTheSingleCrystalToolbar) {
  vp::command_line_mode = true;
  vireo::rw_main();
  vp::command_line_mode = false;
  EXPECT_TRUE(vp::powder_toolbar_active);
  write("k.scan", k_scan("k1", 11));
  ASSERT_TRUE(read("k.scan"));
  vireo::plotting::zoom_on = vireo::plotting::focus_on = false;
  vp::lecture_ok = true;
  vireo::plotting::dessin();
  EXPECT_FALSE(vp::powder_toolbar_active);
  EXPECT_EQ(realwin::toolbar_item_state(2013), 4);
  EXPECT_EQ(realwin::toolbar_item_state(2014), 4);
}

TEST_F(Scans, AngleScansAndModes) {
  struct Case {
    std::string mode;
    float first_x;
    int space;
    std::string legend;
  } cases[] = {{" 1", 20.0f, 1, ""}, {" 2", 10.0f, 6, " Omega (deg.)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    rd::x_legend.clear();
    write("a.scan", block("a", 2, c.mode, 0, 0, 1) + "2000 1000 0 0 49\n2010 1010 0 0 16\n");
    ASSERT_TRUE(read("a.scan"));
    const int n = vp::pattern_count;
    EXPECT_FLOAT_EQ(x(n, 1), c.first_x);
    EXPECT_FLOAT_EQ(x(n, 2), c.first_x + 0.1f);
    EXPECT_FLOAT_EQ(y(n, 1), 49.0f);  // not normalised
    EXPECT_FLOAT_EQ(s(n, 2), 4.0f);
    EXPECT_EQ(vp::x_space, c.space);
    EXPECT_EQ(rd::x_legend, c.legend);
  }
  // A mode line with nothing after ":" is a Q scan.
  write("b.scan", k_scan("b", 3));
  std::string t = k_scan("b", 3);
  t.replace(t.find("scan mode : 0"), 13, "scan mode :  ");
  write("b.scan", t);
  ASSERT_TRUE(read("b.scan"));
  EXPECT_EQ(vp::x_space, 7);
  EXPECT_EQ(rd::x_legend, " Qk (r.l.u.)");
}

TEST_F(Scans, MultiScanFileResizesTheStore) {
  write("m.scan", "title line\n" + k_scan("s1", 41) + k_scan("s2", 61) + k_scan("s3", 51));
  ASSERT_TRUE(read("m.scan"));
  EXPECT_TRUE(rd::multi_scan_file);
  EXPECT_EQ(vp::Max_Patterns, 6);
  EXPECT_EQ(vp::Max_Points, 122);
  EXPECT_EQ(vp::pattern_count, 3);
  EXPECT_EQ(vp::nombre_de_points[0], 41);
  EXPECT_EQ(vp::nombre_de_points[1], 61);
  EXPECT_EQ(vp::nombre_de_points[2], 51);
  EXPECT_EQ(rd::current_pattern, 1);
  EXPECT_EQ(rd::nb_files, 1);
  EXPECT_TRUE(vp::trace_pattern[0]);
  EXPECT_FALSE(vp::trace_pattern[1]);
  EXPECT_EQ(vp::pattern[0].color, 255);
  EXPECT_EQ(vp::data_file[2].title, "#3 (   1   0   2)");
  EXPECT_EQ(rd::file_title, "FILE s1");
  EXPECT_TRUE(rd::sigma_arays);
}

TEST_F(Scans, Refusals) {
  std::string low = block("m", 2, " 0", 1, 0, 2) + q_point(1.0f, -0.05f, 2.0f, 10, 1000) + q_point(1.0f, 0, 2.0f, 10, 0.005f);
  std::string flat = block("f", 1, " 0", 1, 0, 2) + q_point(1.0f, 0.0f, 2.0f, 10, 1000);
  std::string nocolon = k_scan("c", 2);
  nocolon.replace(nocolon.find("scan mode :"), 11, "scan mode  ");
  std::string badcount = k_scan("d", 2);
  badcount.replace(badcount.find("\n2\n"), 3, "\nxx\n");
  // A count of two numbers: the first was taken without a word.
  std::string twocounts = k_scan("e", 2);
  twocounts.replace(twocounts.find("\n2\n"), 3, "\n2,593\n");
  struct Case {
    std::string text, title, box;
  } cases[] = {
      {low, "Vireo message:" + path("bad.scan"), "! Problem with monitor value !"},
      {flat, "Vireo message: " + path("bad.scan"), "! Problem with Q scan"},
      {nocolon, "Vireo message: Snowy data", "=> Erroneous format !"},
      {badcount, "Vireo message: Snowy data", "=> Erroneous format !"},
      {twocounts, "Vireo message: Snowy data", "=> Erroneous format !"},
      {"no scan here\n", "Vireo message: Snowy data", "=> Erroneous format !"},
      {k_scan("big", 20000), "Vireo message:", "! NPTS = 20000. Please increase MaxPoints in \\\"Vireo.set\\\" file !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    kit::test::clear_transcript();
    write("bad.scan", c.text);
    EXPECT_FALSE(read("bad.scan", 1));
    EXPECT_NE(first_box().find("title=\"" + c.title + "\" text=\"" + c.box + "\""), std::string::npos) << first_box();
    EXPECT_EQ(vp::pattern_count, 0);
  }
}

TEST_F(Scans, SteppingThroughAMultiScanFile) {
  write("m.scan", k_scan("s1", 3) + k_scan("s2", 4) + k_scan("s3", 5));
  ASSERT_TRUE(read("m.scan"));
  int end = 7;
  rd::plot_another_hkl(-1, end);  // previous on the first keeps the first
  EXPECT_EQ(rd::current_pattern, 1);
  EXPECT_EQ(end, 0);
  rd::plot_another_hkl(5, end);  // beyond the last keeps the last
  EXPECT_EQ(rd::current_pattern, 3);
  EXPECT_EQ(rd::tmp_count, 5);
  EXPECT_TRUE(vp::trace_pattern[2]);
  EXPECT_FALSE(vp::trace_pattern[0]);
  // The reflection list: entry 2 ("#2 ...") moves by 2 - 3.
  kit::test::queue_dialog(29900, {{2, "2"}}, 3);
  rd::select_hkl_reflexion();
  EXPECT_EQ(rd::current_pattern, 2);
  EXPECT_EQ(rd::file_title, "FILE s2");
  // Cancelled: nothing moves.
  kit::test::queue_dialog(29900, {}, 4);
  rd::select_hkl_reflexion();
  EXPECT_EQ(rd::current_pattern, 2);
}

TEST_F(Scans, HklramaStopButtonEndsTheAnimation) {
  write("m.scan", k_scan("s1", 3) + k_scan("s2", 4) + k_scan("s3", 5));
  ASSERT_TRUE(read("m.scan"));
  // Pressed while the first scan is shown: the next scan is shown, then the
  // animation ends and its window closes.
  realwin::test::queue_button_press("HKLrama");
  rd::hklrama("forward");
  EXPECT_EQ(rd::hklrama_frames, 2);
  EXPECT_EQ(rd::current_pattern, 3);
  EXPECT_TRUE(rd::hklrama_stop);
  EXPECT_FALSE(realwin::window_exists(rd::hklrama_window));
  // "stop" only sets the step to 0.
  rd::hklrama("stop");
  EXPECT_EQ(rd::hklrama_step, 0);
  EXPECT_FALSE(rd::hklrama_stop);
  realwin::test::queue_button_press("HKLrama");
  rd::hklrama("rewind");
  EXPECT_EQ(rd::current_pattern, 1);
  EXPECT_EQ(lines_with("box ").size(), 0u);
}

TEST_F(Scans, SeriesOfNumberedScanFiles) {
  for (const char* n : {"data.009", "data.010", "data.011", "data.099", "data.100"}) write(n, k_scan(n, 3));
  write("data.098", "damaged\n");
  ASSERT_TRUE(read("data.009"));
  int end = 7;
  rd::plot_another_hkl(1, end);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(vp::data_file_name, path("data.010"));
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::data_file[0].name, path("data.010"));
  vp::data_file_name = path("data.099");
  rd::plot_another_hkl(1, end);
  EXPECT_EQ(vp::data_file_name, path("data.100"));
  // No file for the next scan: the scan shown stays.
  rd::plot_another_hkl(1, end);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(vp::data_file_name, path("data.100"));
  // A damaged neighbour keeps the scan shown too.
  vp::pattern_count = rd::nb_files = 0;
  ASSERT_TRUE(read("data.099"));
  kit::test::queue_answer(Answer::OK);
  rd::plot_another_hkl(-1, end);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(vp::data_file_name, path("data.099"));
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  // HKLrama runs to the end of the series by itself: 010, 011, then none.
  vp::pattern_count = rd::nb_files = 0;
  ASSERT_TRUE(read("data.009"));
  rd::hklrama("forward");
  EXPECT_EQ(rd::hklrama_frames, 3);
  EXPECT_EQ(vp::data_file_name, path("data.011"));
  EXPECT_FALSE(realwin::window_exists(rd::hklrama_window));
  // A name without "." or without a scan number does not move.
  for (const char* n : {"noscan", "data.abc"}) {
    vp::data_file_name = path(n);
    rd::plot_another_hkl(1, end);
    EXPECT_EQ(vp::data_file_name, path(n));
  }
}

}  // namespace
