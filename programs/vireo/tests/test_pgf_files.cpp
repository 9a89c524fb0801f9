// The plot file: the written layout, the round trip of settings, features
// and points, the template form, the reader's variants and damaged files,
// and last.pgf written at exit and opened by "vireo last".

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>

#include <cmath>
#include <numbers>

#include "brtl_text.h"
#include "exports/exports.h"
#include "plotting/plotting.h"
#include "readers/pgf_files.h"
#include "readers/plot_files.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace vireo_test {
namespace {

namespace rd = vireo::readers;
namespace pl = vireo::plotting;
using kit::test::Answer;

class PgfFiles : public ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    reset_plot();
  }
  void reset_plot() {
    vp::x_space = 1;
    vp::constant_wavelength = true, vp::time_of_flight = vp::energy = false;
    vp::y_linear = true, vp::y_log = vp::y_sqrt = false;
    pl::mic_file = pl::zoom_on = pl::focus_on = false;
    vp::rietveld_loaded = vp::qfw_loaded = vp::debvin_loaded = vp::xnd_loaded = false;
    vp::calculation_result = false;
    vp::nb_excluded_regions = 0;
    pl::draw_upward = true;
    pl::user_color_set = pl::user_marker_set = pl::user_style_set = pl::user_width_set = true;
    vireo::exports::indices_labels_shown = vireo::exports::reflection_positions_shown = false;
    vireo::exports::display_position.fill(true);
    vireo::exports::display_d.fill(false);
    rd::prf_loaded = rd::jana_loaded = rd::rietan_loaded = rd::cif_loaded = rd::prf_single_crystal = false;
    rd::sx_plot_f2 = rd::sx_plot_f2calc = rd::sx_plot_r = false;
    vp::loaded.reflections_file = false;
  }
  void fresh() {
    vp::settings = {};
    vp::allocate_arrays();
    vireo::init_param();
    vp::pattern_count = 0;
    rd::sigY.clear();
    rd::ensure_arrays();
    reset_plot();
  }
  void add_pattern(int p, const std::vector<std::array<float, 3>>& points, const vp::PlotStyle& st,
                   const std::string& title, bool with_sigma) {
    vp::pattern_count = std::max(vp::pattern_count, p);
    const auto k = static_cast<std::size_t>(p - 1);
    vp::data_file[k] = {1, path("p" + std::to_string(p) + ".dat"), "", title};
    vp::nombre_de_points[k] = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      vp::X[rd::at(p, static_cast<int>(i) + 1)] = points[i][0];
      vp::Y[rd::at(p, static_cast<int>(i) + 1)] = points[i][1];
      rd::sigY[rd::at(p, static_cast<int>(i) + 1)] = points[i][2];
    }
    rd::sigma[k] = with_sigma;
    vp::pattern[k] = st;
    vp::trace_pattern[k] = true;
  }
  // Two patterns (the second not drawn), one excluded region.
  void two_pattern_plot() {
    rd::sigma_arays = true;
    pl::plot_title = "Main";
    rd::x_legend = "2 Theta (deg.) Cu";
    rd::y_legend = "Counts";
    vp::settings.legends = {{{0.6f, 0.92f, 0.0f}, {0.1f, 0.5f, 90.0f}, {-1.0f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
    pl::x_min_plot = 10, pl::x_max_plot = 30, pl::y_min_plot = 0, pl::y_max_plot = 2.0e6f;
    pl::x_grad_first = 10, pl::x_grad_last = 30, pl::y_grad_first = 0, pl::y_grad_last = 2.0e6f;
    pl::x_start_auto = pl::x_end_auto = pl::y_start_auto = pl::y_end_auto = true;
    pl::x_extra_minor = pl::y_extra_minor = false;
    vp::nb_excluded_regions = 1;
    vp::angle_min_zone_exclue[0] = 0, vp::angle_max_zone_exclue[0] = 10.5f;
    pl::nb_x_grad = 4, pl::x_grad_automatic = false, pl::y_grad_automatic = true, pl::x_minor_nb = 5,
    pl::y_minor_nb = 5;
    pl::write_x_grad = pl::write_y_grad = pl::write_file_names = true;
    vp::settings.write_y_negative_graduations = true;
    vp::settings.grid_x = false, vp::settings.grid_y = true;
    vp::error_bars = true;
    add_pattern(1, {{10, 100, 10}, {20, 1.5e6f, 1224.7f}, {30, -2.5f, 1.5f}}, {255, 4, 1.5f, 1, 1}, "first", true);
    add_pattern(2, {{11, 5, 0}, {12, 6, 0}}, {65280, 2, 2.0f, 0, 3}, "", false);
    vp::trace_pattern[1] = false;
  }
  bool read_pgf(const std::string& name, std::string_view mode = "PGF", int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    if (mode == "TPL") rd::template_file_name = path(name);
    else vp::data_file_name = path(name);
    rd::lecture_fichier_pgf(mode);
    return rd::read_ok;
  }
  // A small file around the given lines (one pattern of two points).
  std::string pgf_text(const std::string& settings, const std::string& block = "# >>>>>>>> PATTERN #:      1\n"
                                                                             "#  NUMBER OF POINTS :          2\n"
                                                                             "#   DATA: X Y \n  1.0  5.0\n  2.0  7.0\n") {
    return "# .PGF (Vireo Graphics file) created by Vireo:\n" + settings + "# NUMBER OF PATTERNS:            1\n" + block +
           "# END OF FILE\n";
  }
};

TEST_F(PgfFiles, WrittenFileFollowsTheLayout) {
  two_pattern_plot();
  kit::test::queue_file(path("plot.pgf"));
  kit::test::queue_answer(Answer::OK);
  rd::save_as_pgf("save");
  std::vector<std::string> got = read_lines(path("plot.pgf"));
  ASSERT_GT(got.size(), 2u);
  EXPECT_TRUE(std::regex_match(got[1], std::regex(R"(# \d\d-\d\d-\d{4}  at \d\d:\d\d:\d\d)"))) << got[1];
  got[1] = "# <date>";
  const std::string f3 = "          F          F          F";
  const std::vector<std::string> want = {
      "# .PGF (Vireo Graphics file) created by Vireo:",
      "# <date>",
      "#",
      "# X SPACE:           1  0",
      "# Y SCALE:         LINEAR",
      "# MAIN LEGEND TEXT: Main",
      "# X LEGEND TEXT   : 2q (\xB0)",
      "# Y LEGEND TEXT   : Counts",
      "#      X LEGEND POSITION AND ROTATION:       0.600  0.920   0.0",
      "#      Y LEGEND POSITION AND ROTATION:       0.100  0.500  90.0",
      "#   MAIN LEGEND POSITION AND ROTATION:      -1.000  0.050   0.0",
      "#      FILENAME POSITION AND ROTATION:       0.700  0.250   0.0",
      printf_line("# XMIN XMAX:           %s", printf_line("  %15.5f  %15.5f  %15.5f  %15.5f   0   0   0", 10.0, 30.0, 10.0, 30.0).c_str()),
      printf_line("# YMIN YMAX:           %s", printf_line("  %15.5f  %15.5f  %15.5f  %15.5f   0   0   0", 0.0, 2.0e6, 0.0, 2.0e6).c_str()),
      "# NUMBER OF EXCLUDED REGIONS:   1",
      printf_line("#        EXCLUDED REGION  1: %15.5f%15.5f", 0.0, 10.5),
      "# X AND Y GRADUATIONS:   4  0  5  5",
      "# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1",
      "# GRID (X and Y):            0  1",
      "# FRAME FEATURES:           0.70    3    3    3    1    1    4    4    3    3",
      "# DRAW ERROR BARRS       :  Y",
      "# MAIN TITLE COLOR       :  RGB(  0,  0,  0)",
      "# X LEGEND COLOR         :  RGB(  0,  0,  0)",
      "# Y LEGEND COLOR         :  RGB(  0,  0,  0)",
      "# X GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
      "# Y GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
      "# BACKGROUND SCREEN COLOR:  RGB(166,202,240)",
      "# BACKGROUND TEXT COLOR  :  RGB(  0,  0,255)",
      "# BACKGROUND PLOT COLOR  :  RGB(255,255,255)",
      "# PLOT FRAME COLOR       :  RGB(  0,  0,  0)",
      "# TEXT FONTS:     Typeface               point     italic  underline  strikeout       bold",
      "#    MAIN TITLE:  Times New Roman           16" + f3 + "          T",
      "#      X LEGEND:  Times New Roman           14          T          F          F          T",
      "#      Y LEGEND:  Times New Roman           14          T          F          F          T",
      "# X GRADUATIONS:  Times New Roman           12" + f3 + "          F",
      "# Y GRADUATIONS:  Times New Roman           12" + f3 + "          F",
      "#     FILE NAME:  Courier                   10" + f3 + "          F",
      "#  DIALOG BOXES:  Times New Roman           12" + f3 + "          F",
      "# NUMBER OF PATTERNS:            2",
      "#" + std::string(128, '-'),
      "# >>>>>>>> PATTERN #:      1",
      "#        FILE_NAME  : " + path("p1.dat"),
      "#            TITLE  : first",
      "#  NUMBER OF POINTS :          3",
      "#            MARKER :      4",
      "#              SIZE :    1.5",
      "#          RGBCOLOR : RGB(255,  0,  0)",
      "#             STYLE :      1",
      "#         PEN WIDTH :      1",
      "#   DATA: X Y SIGY",
      printf_line("%15.7f%15.7f%15.7f", 10.0, 100.0, 10.0),
      // A value that fills its field is set off by a blank.
      printf_line("%15.7f %.7f%15.7f", 20.0, 1.5e6, static_cast<double>(1224.7f)),
      printf_line("%15.7f%15.7f%15.7f", 30.0, -2.5, 1.5),
      "# END OF FILE"};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(lines_with("box ").size(), 1u);
}

TEST_F(PgfFiles, ReadBackGivesSettingsFeaturesAndPoints) {
  two_pattern_plot();
  vp::trace_pattern[1] = true;
  vp::settings.fonts[4] = {"Arial", 9, true, true, false, false};
  vp::settings.screen_color = 0x102030;
  kit::test::queue_file(path("r.pgf"));
  kit::test::queue_answer(Answer::OK);
  rd::save_as_pgf("save");
  const vp::Settings saved = vp::settings;
  fresh();
  ASSERT_TRUE(read_pgf("r.pgf"));
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_EQ(pl::plot_title, "Main");
  EXPECT_EQ(rd::x_legend, "2q (\xC2\xB0)");  // decoded from the file's byte
  EXPECT_EQ(rd::y_legend, "Counts");
  EXPECT_FLOAT_EQ(pl::x_max_plot, 30);
  EXPECT_FLOAT_EQ(pl::y_max_plot, 2.0e6f);
  EXPECT_TRUE(pl::zoom_on);
  EXPECT_EQ(vp::nb_excluded_regions, 1);
  EXPECT_FLOAT_EQ(vp::angle_max_zone_exclue[0], 10.5f);
  EXPECT_EQ(pl::nb_x_grad, 4);
  EXPECT_TRUE(pl::y_grad_automatic);
  EXPECT_TRUE(vp::settings.grid_y);
  EXPECT_TRUE(vp::error_bars);
  EXPECT_EQ(vp::settings.screen_color, 0x102030);
  EXPECT_EQ(vp::settings.fonts, saved.fonts);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(vp::settings.legends[i].x, saved.legends[i].x) << i;
  EXPECT_EQ(vp::data_file[0].title, "first");
  EXPECT_EQ(vp::data_file[0].name, path("p1.dat"));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_EQ(vp::nombre_de_points[1], 2);
  EXPECT_FLOAT_EQ(y(1, 2), 1.5e6f);
  EXPECT_FLOAT_EQ(y(1, 3), -2.5f);
  EXPECT_FLOAT_EQ(s(1, 2), 1224.7f);
  EXPECT_TRUE(rd::sigma[0]);
  EXPECT_FALSE(rd::sigma[1]);
  EXPECT_FLOAT_EQ(x(2, 2), 12);
  EXPECT_EQ(vp::pattern[0].color, 255);
  EXPECT_EQ(vp::pattern[1].color, 65280);
  EXPECT_FLOAT_EQ(vp::pattern[1].size, 2.0f);
  EXPECT_EQ(vp::pattern[1].pen_width, 3);
}

TEST_F(PgfFiles, TemplateHoldsFeaturesOnlyAndFillsTheResultRows) {
  two_pattern_plot();
  kit::test::queue_file(path("r"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(708);
  // The test folder's name holds a point: the typed name stays as it is.
  const std::vector<std::string> lines = read_lines(path("r"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "# PRF template file created by Vireo:");
  int blocks = 0;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("FILE_NAME"), std::string::npos);
    EXPECT_EQ(l.find("NUMBER OF POINTS"), std::string::npos);
    EXPECT_EQ(l.find("DATA:"), std::string::npos);
    blocks += l.starts_with("# >>>>>>>> PATTERN") ? 1 : 0;
  }
  EXPECT_EQ(blocks, 2);  // the pattern not drawn too
  fresh();
  vp::PRF_pattern.assign(vp::PRF_pattern.size(), {});
  ASSERT_TRUE(read_pgf("r", "TPL"));
  EXPECT_EQ(vp::PRF_pattern[0].color, 255);
  EXPECT_EQ(vp::PRF_pattern[1].marker, 2);
  EXPECT_EQ(vp::pattern[1].marker, vp::set_pattern[1].marker);  // ordinary rows untouched
  EXPECT_TRUE(vp::settings.write_prf_filename);
  EXPECT_EQ(vp::pattern_count, 2);
}

TEST_F(PgfFiles, ReaderVariantsAndDamagedFiles) {
  struct Case {
    std::string settings, block;
    bool ok;
    std::string box;  // the message shown, empty for none
  } cases[] = {
      {"# X SPACE:  1  1\n", "", true, ""},
      {"# X SPACE:  0  -3\n", "", true, ""},  // soft: the data form sets it again
      {"# XMIN XMAX:   1 2 3\n", "", true, ""},
      {"# FRAME FEATURES:  0.90  3  3  3  1  1  12  4  3  3\n", "", true, ""},
      {"# FRAME FEATURES:  0.5 3\n", "", false, ""},
      {"# GRID (X and Y):  x y\n", "", false, ""},
      {"# MAIN TITLE COLOR :  RGB(1,2\n", "", false, ""},
      {"#            MARKER :      4\n", "", false, "PATTERN NUMBER NOT DEFINED !"},
      {"", "# >>>>>>>> PATTERN #: 1\n#  NUMBER OF POINTS : 0\n", false, "! NUMBER OF POINTS = 0 !"},
      {"", "# >>>>>>>> PATTERN #: 1\n#   DATA: X Y \n", false, "NUMBER OF POINTS NOT DEFINED !"},
      {"# NUMBER OF PATTERNS:  99\n", "", false, "maximum number of patterns (15)"},
      // A count of two numbers ("2 593" was read as 2 without a word).
      {"# NUMBER OF PATTERNS:  1 593\n", "", false, ""},
      {"# NUMBER OF EXCLUDED REGIONS:  1 2\n# 10 20\n", "", false, ""},
      {"", "# >>>>>>>> PATTERN #: 1\n#  NUMBER OF POINTS : 2 593\n#   DATA: X Y\n 1.0 5.0\n 2.0 7.0\n", false, ""},
      // A data line that does not read whole keeps what it could, and is told.
      {"", "# >>>>>>>> PATTERN #: 1\n#  NUMBER OF POINTS : 2\n#   DATA: X Y\n 1.0 5.0\n 2.0abc 7.0\n", true,
       "1 data line(s) of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings + c.block);
    fresh();
    kit::test::clear_transcript();
    write("v.pgf", c.block.empty() ? pgf_text(c.settings) : pgf_text(c.settings, c.block));
    EXPECT_EQ(read_pgf("v.pgf", "PGF", c.box.empty() ? 0 : 1), c.ok);
    const auto boxes = lines_with("box ");
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    }
    if (c.box == "1 data line(s) of ") {
      EXPECT_NE(boxes[0].find("read in part, their points kept as far as they read, the rest ignored (first at line "),
                std::string::npos)
          << boxes[0];
      EXPECT_FLOAT_EQ(y(1, 1), 5.0f);
    }
    if (c.settings.starts_with("# X SPACE:  1  1")) {
      EXPECT_TRUE(vp::time_of_flight);
      EXPECT_FALSE(vp::energy);
    }
    if (c.settings.starts_with("# FRAME FEATURES:  0.90")) {
      EXPECT_FLOAT_EQ(vp::settings.frame_width, 0.7f);
      EXPECT_EQ(vp::settings.frame_features[5], 4);
    }
  }
  // No limits in the file: from the data, neither zoom nor focus; X limits
  // alone: focus mode.  A third column after "DATA: X Y" is left.
  fresh();
  write("n.pgf", pgf_text("", "# >>>>>>>> PATTERN #: 1\n#  NUMBER OF POINTS : 2\n#   DATA: X Y\n 1.0 5.0 9\n 2.0 7.0 9\n"));
  ASSERT_TRUE(read_pgf("n.pgf"));
  EXPECT_FLOAT_EQ(pl::x_min_plot, 1.0f);
  EXPECT_FLOAT_EQ(pl::y_max_plot, 7.0f);
  EXPECT_FALSE(pl::zoom_on || pl::focus_on);
  EXPECT_FLOAT_EQ(y(1, 2), 7.0f);
  fresh();
  write("f.pgf", pgf_text("# XMIN XMAX:  0.5 3.0\n"));
  ASSERT_TRUE(read_pgf("f.pgf"));
  EXPECT_TRUE(pl::focus_on);
  EXPECT_FALSE(pl::zoom_on);
  EXPECT_FLOAT_EQ(pl::x_max_plot, 3.0f);
  // A file cut before its end line, and one that is missing.
  write("cut.pgf", "# X SPACE:  1  0\n# NUMBER OF PATTERNS: 1\n");
  EXPECT_FALSE(read_pgf("cut.pgf"));
  EXPECT_FALSE(read_pgf("none.pgf"));
}

// A tab written for a blank of a key ("#<TAB>X LEGEND TEXT") is that blank:
// the key was not known and its text was lost.  The text after the colon
// keeps what it holds.
TEST_F(PgfFiles, ATabInAKeyIsTheBlankItStandsFor) {
  const struct {
    const char* line;
    const char* x_legend;
    const char* title;
  } cases[] = {
      {"#\tX LEGEND TEXT   : Energy (ev)\n# MAIN LEGEND TEXT: Main\n", "Energy (ev)", "Main"},
      {"# X\tLEGEND TEXT   : Energy (ev)\n# MAIN\tLEGEND TEXT: Main\n", "Energy (ev)", "Main"},
      {"# X LEGEND\tTEXT: Energy\t(ev)\n# MAIN LEGEND TEXT\t: Main\n", "Energy\t(ev)", "Main"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fresh();
    rd::x_legend.clear();
    pl::plot_title.clear();
    write("t.pgf", pgf_text(c.line));
    ASSERT_TRUE(read_pgf("t.pgf"));
    EXPECT_EQ(rd::x_legend, c.x_legend);
    EXPECT_EQ(pl::plot_title, c.title);
  }
  // The data line's words after its ':' are key words too: with tabs for
  // its blanks the points are read (they stayed 0 without a word).
  for (const char* data : {"#\tDATA:\tX\tY\t\n", "#   DATA: X\tY \n", "#\tDATA:\tX\tY\tCOMM\n"}) {
    SCOPED_TRACE(data);
    fresh();
    write("d.pgf", pgf_text("", std::string("# >>>>>>>> PATTERN #:      1\n#  NUMBER OF POINTS :          2\n") +
                                     data + "  1.0  5.0 a\n  2.0  7.0 b\n"));
    ASSERT_TRUE(read_pgf("d.pgf"));
    EXPECT_EQ(vp::X[rd::at(1, 1)], 1.0f);
    EXPECT_EQ(vp::Y[rd::at(1, 1)], 5.0f);
    EXPECT_EQ(vp::X[rd::at(1, 2)], 2.0f);
    EXPECT_EQ(vp::Y[rd::at(1, 2)], 7.0f);
  }
}

namespace ex = vireo::exports;

std::string prf_fixture(const std::string& name) {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/" + name;
}

// The lines of the data section of pattern p (its header first).
std::vector<std::string> data_of(const std::vector<std::string>& lines, int p) {
  const std::string head = printf_line("# >>>>>>>> PATTERN #: %6d", p);
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines) {
    if (l == head) in = true;
    else if (in && (l.starts_with("#---") || l == "# END OF FILE")) break;
    if (in && (l.starts_with("#   DATA") || !l.starts_with("#"))) out.push_back(l);
  }
  return out;
}

// A refinement result shown with its reflection texts and positions: the
// file holds one pattern more, the reflections with their texts; read back,
// every point and the texts come again, and the texts stay through a second
// save.
TEST_F(PgfFiles, ResultPlotKeepsItsReflectionTexts) {
  vp::data_file_name = prf_fixture("pbso4_fix3.prf");
  vp::format_code = 101;
  vp::command_line_mode = true;
  rd::load_result_family();
  vp::command_line_mode = false;
  ASSERT_TRUE(rd::read_ok);
  ASSERT_EQ(vp::pattern_count, 4);
  for (int p = 0; p < 4; ++p) vp::trace_pattern[static_cast<std::size_t>(p)] = true;
  vp::plotted_count = 4;
  ex::indices_labels_shown = ex::reflection_positions_shown = true;
  ex::display_d[0] = true;  // phase 1: position and d; the others the position
  const int n = vp::nombre_de_points[0], m = vp::nombre_de_points[3];
  ASSERT_EQ(m, 24);
  std::vector<std::vector<float>> xs(5), ys(5);
  for (int p = 1; p <= 4; ++p)
    for (int i = 1; i <= vp::nombre_de_points[static_cast<std::size_t>(p - 1)]; ++i)
      xs[p].push_back(x(p, i)), ys[p].push_back(y(p, i));
  const float lambda = rd::longueur_d_onde[0];
  ASSERT_GT(lambda, 1.0e-6f);

  kit::test::queue_file(path("rietveld.pgf"));
  kit::test::queue_answer(Answer::OK);
  rd::save_as_pgf("save");
  const std::vector<std::string> lines = read_lines(path("rietveld.pgf"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# NUMBER OF PATTERNS:            5"), lines.end());
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("# (hkl) INDICES:  "); }),
            lines.end());
  // The curves: reflection i beside point i, nothing past the reflections.
  const std::vector<std::string> obs = data_of(lines, 1);
  ASSERT_EQ(obs.size(), static_cast<std::size_t>(n) + 1);
  EXPECT_EQ(obs[0], "#   DATA: X Y COMMENT");
  EXPECT_EQ(obs[1], printf_line("%15.7f%15.7f     (  0  1  1)  1", x(1, 1), y(1, 1)));
  EXPECT_EQ(obs[9], printf_line("%15.7f%15.7f     %s %2d    [   0.50000   0.00000   0.50000]", x(1, 9), y(1, 9),
                                rd::H_ref[8].label.c_str(), rd::H_ref[8].phase));
  EXPECT_EQ(obs[25], printf_line("%15.7f%15.7f", x(1, 25), y(1, 25)));
  // The extra pattern: zero features, the reflections of slot 4 with their
  // label, phase and vector, then the position (and d for phase 1).
  const std::string block5 = printf_line("# >>>>>>>> PATTERN #: %6d", 5);
  const auto b5 = std::find(lines.begin(), lines.end(), block5);
  ASSERT_NE(b5, lines.end());
  const std::vector<std::string> head5(b5 + 1, b5 + 7);
  EXPECT_EQ(head5, (std::vector<std::string>{"#  NUMBER OF POINTS :         24", "#            MARKER :      0",
                                              "#              SIZE :    0.0", "#          RGBCOLOR : RGB(  0,  0,  0)",
                                              "#             STYLE :      0", "#         PEN WIDTH :      0"}));
  const std::vector<std::string> refl = data_of(lines, 5);
  ASSERT_EQ(refl.size(), 25u);
  EXPECT_EQ(refl[0], "#   DATA: X Y TEXT");
  const double d1 = lambda / (2.0 * std::sin(static_cast<double>(x(4, 1)) * std::numbers::pi / 360.0));
  EXPECT_EQ(refl[1], printf_line("%15.7f%15.7f     (  0  1  1)  1  %.4f [d = %.4f A]", x(4, 1), y(4, 1), x(4, 1), d1));
  EXPECT_EQ(refl[17], printf_line("%15.7f%15.7f     %s  3  %.4f", x(4, 17), y(4, 17), rd::H_ref[16].label.c_str(), x(4, 17)));
  std::vector<std::string> texts;
  for (std::size_t j = 1; j < refl.size(); ++j) texts.emplace_back(brtl::trim(refl[j].substr(35)));

  // Opened as a user does (command 112), every value comes back.
  kit::test::queue_file(path("rietveld.pgf"));
  vireo::rw_control(112);
  ASSERT_TRUE(rd::read_ok);
  ASSERT_EQ(vp::pattern_count, 5);
  EXPECT_FALSE(vp::rietveld_loaded);
  for (int p = 1; p <= 5; ++p) {
    const int q = p == 5 ? 4 : p;
    ASSERT_EQ(vp::nombre_de_points[static_cast<std::size_t>(p - 1)], static_cast<int>(xs[q].size())) << p;
    for (std::size_t i = 0; i < xs[q].size(); ++i) {
      EXPECT_NEAR(x(p, static_cast<int>(i) + 1), xs[q][i], 1e-6f * std::max(1.0f, std::fabs(xs[q][i]))) << p << " " << i;
      EXPECT_NEAR(y(p, static_cast<int>(i) + 1), ys[q][i], 1e-6f * std::max(1.0f, std::fabs(ys[q][i]))) << p << " " << i;
    }
  }
  EXPECT_TRUE(rd::pgf_texts_loaded);
  EXPECT_EQ(rd::pgf_text_pattern, 5);
  EXPECT_TRUE(ex::indices_labels_shown);
  for (std::size_t j = 0; j < texts.size(); ++j) EXPECT_EQ(rd::H_ref[j].label, texts[j]) << j;

  // Saved again: the texts go with their pattern, the curves are plain.
  const std::vector<std::string> again = rd::pgf_lines("save");
  EXPECT_EQ(data_of(again, 1)[0], "#   DATA: X Y");  // trailing blank removed
  const std::vector<std::string> refl2 = data_of(again, 5);
  ASSERT_EQ(refl2.size(), 25u);
  EXPECT_EQ(refl2[0], "#   DATA: X Y COMMENT");
  EXPECT_EQ(refl2[1], printf_line("%15.7f%15.7f     %s", x(5, 1), y(5, 1), texts[0].c_str()));
}

// The comments of the single-crystal plots and of the fit's peaks, and
// the reflection list with its positions.
TEST_F(PgfFiles, CommentFormsOfTheOtherPlots) {
  auto setup_refl = [](int count) {
    // The records as a result reader leaves them.
    rd::H_ref.assign(static_cast<std::size_t>(vp::Max_Refl), {});
    for (int i = 1; i <= count; ++i) {
      auto& r = rd::H_ref[static_cast<std::size_t>(i - 1)];
      r = {};
      r.label = "(  " + std::to_string(i) + "  0  0)";
      r.phase = 1;
    }
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    int pattern;
    std::string header, first;
  } cases[] = {
      {"F2calc against F2obs",
       [] { rd::prf_single_crystal = rd::sx_plot_f2calc = true; },
       1, "#   DATA: X Y COMMENT", printf_line("%15.7f%15.7f     (  1  0  0)  1", 100.0, 98.0)},
      {"F2 against sin(theta)/lambda",
       [] { rd::prf_single_crystal = rd::sx_plot_f2 = true; },
       1, "#   DATA: X Y COMMENT", printf_line("%15.7f%15.7f      %12.4f     (  1  0  0)  1", 100.0, 98.0, 97.0)},
      {"peaks of a fit",
       [] {
         vp::qfw_loaded = vp::rietveld_loaded = true;
         rd::Profile_parameter = {{0.5f, 0.25f, 0.125f}, {1, 2, 3}};
       },
       5, "#   DATA: X Y COMMENT", printf_line("%15.7f%15.7f      %10.4f   %10.2f%8.4f%8.4f", 100.0, 98.0, 100.0, 0.5, 0.25, 0.125)},
      {"reflection list with positions",
       [] {
         vp::loaded.reflections_file = true;
         ex::reflection_positions_shown = true;
       },
       6, "#   DATA: X Y TEXT", printf_line("%15.7f%15.7f%15.7f", 100.0, 98.0, 100.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    setup_refl(2);
    for (int p = 1; p <= 5; ++p) put_pattern(p, {100, 101}, {98, 99});
    put_pattern(2, {100, 101}, {97, 96});
    // The list after the patterns.
    vp::nombre_de_points[5] = 2;
    for (int i = 1; i <= 2; ++i) vp::X[rd::at(6, i)] = x(1, i), vp::Y[rd::at(6, i)] = y(1, i);
    c.set();
    const std::vector<std::string> d = data_of(rd::pgf_lines("save"), c.pattern);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0], c.header);
    EXPECT_EQ(d[1], c.first);
    if (c.header.ends_with("COMMENT")) {
      // Read back and saved again, the comments come out as they went in.
      const std::vector<std::string> all = rd::pgf_lines("save");
      write("again.pgf", [&] {
        std::string t;
        for (const std::string& l : all) t += l + "\n";
        return t;
      }());
      fresh();
      ASSERT_TRUE(read_pgf("again.pgf"));
      EXPECT_EQ(rd::pgf_text_pattern, c.pattern);
      const std::vector<std::string> d2 = data_of(rd::pgf_lines("save"), c.pattern);
      ASSERT_EQ(d2.size(), 3u);
      for (std::size_t i = 1; i <= 2; ++i) {
        // The points, and the comment as read: left-adjusted.
        EXPECT_EQ(d2[i].substr(0, 30), d[i].substr(0, 30));
        EXPECT_EQ(brtl::trim(d2[i].substr(30)), brtl::trim(d[i].substr(30)));
      }
    }
  }
  // Read back, a comment becomes the label of its reflection; records
  // too few for the points grow (none is cut).
  fresh();
  vp::Max_Refl = 2;
  rd::H_ref.assign(2, {});
  write("c.pgf", pgf_text("", "# >>>>>>>> PATTERN #: 1\n#  NUMBER OF POINTS : 3\n#   DATA: X Y COMMENT\n"
                              "  1.0  5.0     (  1  0  0)  1    [ 0.5 0 0]\n  2.0  7.0\n 3.0,8.0  last one\n"));
  ASSERT_TRUE(read_pgf("c.pgf"));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(y(1, 3), 8.0f);
  ASSERT_GE(rd::H_ref.size(), 3u);
  EXPECT_EQ(rd::H_ref[0].label, "(  1  0  0)  1    [ 0.5 0 0]");
  EXPECT_EQ(rd::H_ref[1].label, "");
  EXPECT_EQ(rd::H_ref[2].label, "last one");
  EXPECT_FALSE(ex::indices_labels_shown);  // a COMMENT block
  EXPECT_TRUE(lines_with("box ").empty());
}

// The peaks of a fit at times of flight of 10^5 us and more, with
// intensities of 10^7 and widths of 1000: "Save as .Pgf file" (126)
// writes every value whole (the comment's fields filled with asterisks,
// the file was refused and the box still said it was created), and the
// plot reads back with them.  A plot the guard of data files refuses (a
// point that is not finite) gives no success box and leaves no file.
TEST_F(PgfFiles, PeaksPastTenToTheFiveAreWrittenWholeAndReadBack) {
  fresh();
  vp::qfw_loaded = vp::rietveld_loaded = true;
  rd::Profile_parameter = {{2.5e7f, 1500.25f, 0.5f}, {125.5f, 12.5f, 1.25f}};
  for (int p = 1; p <= 5; ++p) put_pattern(p, {100000.5f, 9999999.0f}, {98, 99});
  put_pattern(5, {100000.5f, 9999999.0f}, {2.0e7f, 3.5f});
  brtl::units::clear_write_fault();
  kit::test::clear_transcript();
  kit::test::queue_file(path("t.pgf"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(126);
  ASSERT_TRUE(std::filesystem::exists(path("t.pgf"))) << brtl::units::write_fault_message();
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("t.pgf file has been created"), std::string::npos) << lines_with("box ")[0];
  const std::vector<std::string> d = data_of(read_lines(path("t.pgf")), 5);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1], printf_line("%15.7f %.7f      %.4f   %10.2f %.4f%8.4f", 100000.5, 2.0e7, 100000.5, 2.5e7, 1500.25, 0.5));
  EXPECT_EQ(d[2], printf_line(" %.7f%15.7f      %.4f   %10.2f%8.4f%8.4f", 9999999.0, 3.5, 9999999.0, 125.5, 12.5, 1.25));
  fresh();
  ASSERT_TRUE(read_pgf("t.pgf"));
  EXPECT_FLOAT_EQ(x(5, 1), 100000.5f);
  EXPECT_FLOAT_EQ(y(5, 1), 2.0e7f);
  EXPECT_FLOAT_EQ(x(5, 2), 9999999.0f);
  ASSERT_GE(rd::H_ref.size(), 2u);
  EXPECT_EQ(rd::H_ref[0].label, "100000.5000   25000000.00 1500.2500  0.5000");
  // Refused: the error box with its reason, no success, no file.
  fresh();
  put_pattern(1, {100000.5f, 100005.5f}, {std::nanf(""), 3});
  std::filesystem::remove(path("bad.pgf"));
  brtl::units::clear_write_fault();
  kit::test::clear_transcript();
  kit::test::queue_file(path("bad.pgf"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(126);
  EXPECT_FALSE(std::filesystem::exists(path("bad.pgf")));
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_EQ(lines_with("box ")[0].find("has been created"), std::string::npos) << lines_with("box ")[0];
  EXPECT_NE(lines_with("box ")[0].find("not finite"), std::string::npos) << lines_with("box ")[0];
  brtl::units::clear_write_fault();
}

// The program run as a user does: a pattern on the command line, the quit
// question answered Yes; last.pgf is then in the program folder, and
// "vireo last" shows that plot again.
TEST_F(PgfFiles, LastPlotWrittenAtExitAndOpenedAgain) {
  write("two.xy", "10 5\n11 6\n12 8\n");
  auto run = [](std::vector<std::string> args) {
    kit::WIN_MESSAGE m;
    m.win = 0;
    m.value1 = 16385;
    kit::test::post_message(kit::MenuSelect, m);
    kit::test::queue_answer(Answer::Yes);
    args.insert(args.begin(), "vireo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return vireo::vireo_main(static_cast<int>(argv.size()), argv.data());
  };
  ASSERT_EQ(run({path("two.xy")}), 0);
  const std::vector<std::string> last = read_lines(path("last.pgf"));
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back(), "# END OF FILE");
  EXPECT_TRUE(lines_with("box ").size() == 1u);  // only the quit question
  vp::pattern_count = 0;
  kit::test::clear_transcript();
  ASSERT_EQ(run({"last"}), 0);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(y(1, 3), 8.0f);
  EXPECT_EQ(lines_with("open window=").size(), 1u);
}

// The legends, the patterns' file names and titles are text: a plot whose
// texts read like numbers that are not finite ("Fe at inf K NaN") is saved
// with them, the file in place and no fault of the run (the save failed with
// status 1, and so did the last plot saved at exit); a point that is not
// finite is still a fault and writes no file.
TEST_F(PgfFiles, TextsOfNonFiniteWordsAreWrittenAsText) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string text;  // a part of a line of the file
  };
  const Case cases[] = {
      {"the main legend", [] { pl::plot_title = "Fe at inf K"; }, "\n# MAIN LEGEND TEXT: Fe at inf K\n"},
      {"the X legend", [] { rd::x_legend = "T at inf K"; }, "\n# X LEGEND TEXT   : T at inf K\n"},
      {"the Y legend", [] { rd::y_legend = "Counts at NaN"; }, "\n# Y LEGEND TEXT   : Counts at NaN\n"},
      {"a pattern's file name", [this] { vp::data_file[0].name = path("Fe at inf K NaN.dat"); },
       "\n#        FILE_NAME  : " + path("Fe at inf K NaN.dat") + "\n"},
      {"a pattern's title", [] { vp::data_file[0].title = "Fe at Infinity"; }, "\n#            TITLE  : Fe at Infinity\n"},
  };
  for (const bool bad_point : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (bad_point ? ", a point that is not finite" : ""));
      two_pattern_plot();
      c.set();
      if (bad_point) vp::Y[rd::at(1, 2)] = std::nanf("");
      std::filesystem::remove(path("texts.pgf"));
      brtl::units::clear_write_fault();
      kit::test::queue_file(path("texts.pgf"));
      kit::test::queue_answer(Answer::OK);
      rd::save_as_pgf("save");
      EXPECT_EQ(std::filesystem::exists(path("texts.pgf")), !bad_point);
      EXPECT_EQ(brtl::units::write_fault_message().find("not finite") != std::string::npos, bad_point)
          << brtl::units::write_fault_message();
      if (bad_point) continue;
      std::string text;
      for (const std::string& l : read_lines(path("texts.pgf"))) text += l + "\n";
      EXPECT_NE(("\n" + text).find(c.text), std::string::npos) << c.text << "\n" << text;
    }
  }
  brtl::units::clear_write_fault();
}

}  // namespace
}  // namespace vireo_test
