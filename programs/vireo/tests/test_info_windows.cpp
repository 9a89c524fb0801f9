// The information windows: the data-file features of one pattern and the
// table of several, the point windows and the file-names window, as the
// lines they receive.

#include <sstream>

#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;

// Two patterns that differ in format, name length and size go straight into the program's global
// arrays, with no file read. A test then changes a few globals, calls a window routine and
// compares the lines the window received.
class InfoWindows : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    pl::data_file_window = pl::background_window = pl::results_window = pl::filenames_window = 0;
    pl::auto_search_on = pl::mic_file = false;
    pl::data_2theta = true, pl::data_tof = pl::data_energy = false;
    vp::loaded = {};
    vp::x_space = 1;
    vp::nb_result_patterns = 0;
    // The list is indexed by format code minus one: code 1 finds entry 0 and code 11 entry 10. The
    // features window puts the text after the number in parentheses; the table shows the text
    // after the bar.
    vp::vireo_data_file[0] = "*.XY| 1. X,Y data + INSTRM=10";
    vp::vireo_data_file[10] = "*.GSS|11. GSAS data";
    // The temperature of 0.09 lies just under the 0.1 that OnePatternOnScreen later sees printed,
    // so it reads as unknown.
    put(1, "/data/ab.dat", "ab.dat", 1, 1.5406f, 0.09f, {5, 7.5f, 200}, 10, 100);
    put(2, "/data/long_name_of_a_file.gss", "long_name_of_a_file.gss", 11, 1.5406f, 0.1f, {1, 2}, 20, 30);
    pl::current_pattern = 1;
  }
  // Stores pattern n, counted from 1: the per-pattern arrays take n - 1, while rd::at takes
  // pattern and point both from 1. ys must not be empty, since its smallest and largest elements
  // are dereferenced. No X values are stored; the limits are xmin and xmax as given.
  static void put(int n, const std::string& name, const std::string& title, int code, float lambda, float temp,
                  const std::vector<float>& ys, float xmin, float xmax) {
    vp::pattern_count = std::max(vp::pattern_count, n);
    vp::data_file[n - 1] = {code, name, "/data/", title};
    vp::Jqx_format[n - 1] = 10;
    vp::nombre_de_points[n - 1] = static_cast<int>(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) vp::Y[rd::at(n, static_cast<int>(i) + 1)] = ys[i];
    vp::Xmin[n - 1] = xmin, vp::Xmax[n - 1] = xmax;
    vp::Ymin[n - 1] = *std::min_element(ys.begin(), ys.end());
    vp::Ymax[n - 1] = *std::max_element(ys.begin(), ys.end());
    // Both vectors get their full length before the writes below, which would fall outside an
    // empty one. A second resize to the same length keeps the values of the pattern put before.
    rd::longueur_d_onde.resize(static_cast<std::size_t>(vp::Max_Patterns));
    rd::temperature.resize(static_cast<std::size_t>(vp::Max_Patterns));
    rd::longueur_d_onde[n - 1] = lambda;
    rd::temperature[n - 1] = temp;
    vp::trace_pattern[n - 1] = true;
  }
  // Returns the last opening line recorded for this window, or an empty string if there is none.
  // The space after the number keeps window 1 from matching window 10.
  static std::string title_of(int window) {
    std::string last;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind("open window=" + std::to_string(window) + " ", 0) == 0) last = l;
    return last;
  }
};

TEST_F(InfoWindows, OnePatternOnScreen) {
  // With pattern 2 hidden, one pattern is on screen and the window lists its features; with none
  // shown, the same call writes the table.
  vp::trace_pattern[1] = false;
  pl::display_file_infos();
  // The d limits follow Bragg's law, d = lambda / (2 sin(theta)), and run against the angle:
  // 2theta 100 gives 1.5406 / (2 sin 50) = 1.00556, the smallest d, and 2theta 10 gives 1.5406 /
  // (2 sin 5) = 8.83820, the largest.
  const std::vector<std::string> want{
      "   ",
      "  Pattern file name                 : /data/ab.dat",
      "  Pattern format                    :  1 (X,Y data + INSTRM=10)",
      "  Pattern Ondrel format             : 10",
      "  Measurement temperature           : unknown",
      "  Type of data                      : Constant wavelength",
      "  Wavelength (A)                    :    1.54060",
      "  Number of points                  :        3",
      "  2Theta_min (deg.)                 :        10.00000",
      "  2Theta_max (deg.)                 :       100.00000",
      "  d_min (A)                         :         1.00556",
      "  d_max (A)                         :         8.83820",
      "  Ymin                              :         5.00000",
      "  Ymax                              :       200.00000",
      "   "};
  EXPECT_EQ(text_of(pl::data_file_window), want);
  EXPECT_NE(title_of(pl::data_file_window).find("Data file features:"), std::string::npos);

  // Renewed at each call; a temperature of 0.1 is shown, time-of-flight
  // data have no wavelength and plain X limits.
  const int first = pl::data_file_window;
  rd::temperature[0] = 0.1f;
  pl::data_2theta = false, pl::data_tof = true;
  pl::display_file_infos();
  EXPECT_EQ(lines_with("close window=" + std::to_string(first) + " ").size(), 1u);
  const auto lines = text_of(pl::data_file_window);
  // The fifteen lines above less the wavelength and the two d lines.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[4], "  Measurement temperature           :   0.10");
  EXPECT_EQ(lines[5], "  Type of data                      : Time of flight");
  EXPECT_EQ(lines[7], "  Xmin                              :        10.00000");
  EXPECT_EQ(lines[8], "  Xmax                              :       100.00000");
}

// A 2theta limit of 0 has no d: its line is left out rather than showing
// an infinite value.
TEST_F(InfoWindows, ZeroAngleLimitHasNoDLine) {
  vp::trace_pattern[1] = false;
  vp::Xmin[0] = 0;
  pl::display_file_infos();
  const auto lines = text_of(pl::data_file_window);
  // The text d_m matches both d_min and d_max. Here sin(0) = 0 leaves d_max without a finite
  // value, so the one line counted is d_min, from the upper limit of 100.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.find("d_m") != std::string::npos; }), 1);
  for (const auto& l : lines) EXPECT_EQ(l.find("Inf"), std::string::npos) << l;
}

TEST_F(InfoWindows, TableOfAllLoadedPatterns) {
  vp::trace_pattern[1] = false;
  vp::trace_pattern[0] = false;  // none shown: still every loaded pattern
  pl::display_file_infos();
  // File names are cut to 12 characters, and the format text loses the 10 after INSTRM=. The last
  // column, which has no heading, is the sum of the counts: 5 + 7.5 + 200 = 212.5 and 1 + 2 = 3.
  const std::vector<std::string> want{
      "      File_name     data_format             points           Ymin             Ymax             Xmin"
      "             Xmax",
      "   ",
      "   1  ab.dat         1. X,Y data + INSTRM=       3          5.00000        200.00000         10.00000"
      "        100.00000        212.50000",
      "   2  long_name_of  11. GSAS data                2          1.00000          2.00000         20.00000"
      "         30.00000          3.00000"};
  EXPECT_EQ(text_of(pl::data_file_window), want);
  EXPECT_NE(title_of(pl::data_file_window).find("Constant wavelength data: plot in 2theta (deg.) space:"),
            std::string::npos);

  // The titles of the other spaces and kinds; a profile file has no sum.
  const std::vector<std::tuple<int, bool, bool, std::string>> titles{
      {1, false, true, "Time of flight data: plot in t.o.f. (microsec.) space:"},
      {3, true, false, "Constant wavelength data: plot in d(A) space"},
      {5, false, true, "Time of flight data: plot in 1/d (A-1) space"}};
  // The data kind picks the start of the title and the space its end. The window number is read
  // after the call, which may have replaced it.
  for (const auto& [space, cw, tof, title] : titles) {
    vp::x_space = space, pl::data_2theta = cw, pl::data_tof = tof;
    pl::display_file_infos();
    EXPECT_NE(title_of(pl::data_file_window).find(title), std::string::npos) << title;
  }
  vp::loaded.rietveld_file = true;
  vp::data_file[0].code = 101;
  pl::display_file_infos();
  const auto rows = text_of(pl::data_file_window);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].substr(0, 42), "   1  ab.dat        101: Ondrel PRF file  ");
  EXPECT_EQ(rows[2].substr(rows[2].size() - 11), "  100.00000");  // no sum
}

TEST_F(InfoWindows, PointWindows) {
  pl::background_X = {10.5f, 20.25f};
  // With five decimals 2000000 needs 13 characters, one more than the field of 12, so asterisks
  // are printed in its place.
  pl::background_Y = {100, 2000000};
  int n = 2;
  pl::write_background_window(n);
  EXPECT_EQ(text_of(pl::background_window),
            (std::vector<std::string>{" ", "!         background_position   background_value",
                                      "    1      10.50000     100.00000", "    2      20.25000  ************"}));
  EXPECT_EQ(pl::nb_background_points, 2);
  n = 0;
  pl::write_background_window(n);
  EXPECT_EQ(text_of(pl::background_window).size(), 2u);
  EXPECT_EQ(pl::nb_background_points, 0);
  // The automatic search keeps its own list.
  pl::auto_search_on = true;
  // Two points are offered, but the count stays at the 0 of the call before and the window keeps
  // its number.
  n = 2;
  const int kept = pl::background_window;
  pl::write_background_window(n);
  EXPECT_EQ(pl::background_window, kept);
  EXPECT_EQ(pl::nb_background_points, 0);

  // Peaks and picked points share one window under the first title.
  pl::position_pic = {12.0f}, pl::intensite_pic = {300.0f}, pl::background_pic = {10.0f};
  pl::select_point_X = {13.0f, 14.0f}, pl::select_point_Y = {1.0f, 2.0f};
  pl::write_peaks_window(1);
  const int w = pl::results_window;
  pl::write_selected_points_window(2);
  EXPECT_EQ(pl::results_window, w);
  EXPECT_NE(title_of(w).find("Automatic peaks search results:"), std::string::npos);
  // The second call adds to the text already there: a blank line, its own heading without a
  // background column, and numbers from 1 again.
  EXPECT_EQ(text_of(w), (std::vector<std::string>{" ", "! peak    peak_position   peak_intensity   background",
                                                  "    1      12.00000     300.00000      10.00000", " ",
                                                  "! peak    peak_position   peak_intensity",
                                                  "    1      13.00000       1.00000", "    2      14.00000       2.00000"}));
  // Closed: the next call opens it again under its own title.
  realwin::destroy_window(w);
  pl::write_selected_points_window(1);
  // A blank line, the heading and one point: nothing of the destroyed window is carried over.
  EXPECT_EQ(text_of(pl::results_window).size(), 3u);
  EXPECT_NE(title_of(pl::results_window).find("Points selection:"), std::string::npos);
}

TEST_F(InfoWindows, FileNamesAndNoData) {
  // The switch in vp::loaded decides what this call does: off, it opens nothing; on, it writes the
  // list; off again, it closes the open window.
  pl::write_filenames_in_a_window();
  EXPECT_EQ(pl::filenames_window, 0);
  vp::loaded.file_names_window = true;
  pl::write_filenames_in_a_window();
  EXPECT_EQ(text_of(pl::filenames_window),
            (std::vector<std::string>{"", "> List of data filenames :", "", "     1. ab.dat",
                                      "     2. long_name_of_a_file.gss"}));
  const int w = pl::filenames_window;
  vp::loaded.file_names_window = false;
  pl::write_filenames_in_a_window();
  EXPECT_EQ(lines_with("close window=" + std::to_string(w) + " ").size(), 1u);

  vp::settings.log_switch = false;
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::warning_no_file();
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("title=\"VIREO WARNING !\" text=\"! No data on screen!\""), std::string::npos);
}

// The menu commands: the features window, the warning with no data, and
// the file-names switch.
TEST_F(InfoWindows, MenuCommands) {
  vireo::rw_control(116);
  EXPECT_GT(pl::data_file_window, 0);
  EXPECT_TRUE(lines_with("box ").empty());
  // The same command turns the list on and then off. Its five lines are a blank, the title, a
  // blank and the two names.
  vireo::rw_control(804);
  EXPECT_TRUE(vp::loaded.file_names_window);
  EXPECT_EQ(text_of(pl::filenames_window).size(), 5u);
  vireo::rw_control(804);
  EXPECT_FALSE(vp::loaded.file_names_window);
  vp::pattern_count = 0;
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::rw_control(116);
  EXPECT_EQ(lines_with("box ").size(), 1u);
  // A box count of one would also fit a command refused as not available, so the text is checked
  // too.
  for (const auto& l : lines_with("box ")) EXPECT_EQ(l.find("not available"), std::string::npos);
}

}  // namespace
