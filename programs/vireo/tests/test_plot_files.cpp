// The plot description file: the written layout, the round trip of the
// plot state and the older variants and damaged files the reader meets.

#include <cstdio>
#include <cmath>
#include <functional>
#include <filesystem>

#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/plot_files.h"
#include "readers/scans.h"
#include "shell/shell.h"
#include "vireo_fixture.h"

namespace vireo_test {
namespace {

namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace calc = vireo::calculations;
using kit::test::Answer;

// Nine colours to follow a [COLORS]: line. The first eight use the RGB form and the last is a bare
// number, so a read that succeeds with this block has met both forms. In the tests that append it
// the block ends the file: no font or legend section follows, and the read is still expected to
// succeed.
const std::string colour_block =
    "   main title             :  RGB(  0,  0,  0)\n   X legend               :  RGB(255,  0,  0)\n"
    "   Y legend               :  RGB(  0,  0,  0)\n   X graduations          :  RGB(  0,  0,  0)\n"
    "   Y graduations          :  RGB(  0,  0,  0)\n   background screen color:  RGB(166,202,240)\n"
    "   background text color  :  RGB(  0,  0,255)\n   background plot color  :  RGB(255,255,255)\n"
    "   plot frame color       :  123\n";

// The tests work on the global plot state, so SetUp and fresh() bring it to a known start and
// two_pattern_plot() fills it with the values a save must write. A save takes its answers from the
// kit's queues: the file name and the OK for the closing box are queued first, then the save runs.
// Reads go through read_qvz(), mostly on text built by qvz_text(), and the checks look at the same
// globals again.
class PlotFiles : public ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    reset_plot();
  }
  // The store and the plot state as at start, the test folder kept.
  void fresh() {
    // Replacing the settings as a whole drops whatever an earlier step put there, so a test that
    // compares with the old settings must copy them first. reset_plot() comes last, so its values
    // stand over those of the start-up calls.
    vp::settings = {};
    vp::allocate_arrays();
    vireo::init_param();
    vp::pattern_count = 0;
    rd::ensure_arrays();
    reset_plot();
  }
  // Sets space code 1 at constant wavelength, no microstructure plot and no result file loaded.
  // Titles, limits and pattern lines are left alone; a test that depends on them sets them itself.
  void reset_plot() {
    vp::x_space = 1;
    vp::constant_wavelength = true, vp::time_of_flight = vp::energy = false;
    pl::mic_file = false;
    vp::rietveld_loaded = vp::qfw_loaded = vp::debvin_loaded = vp::xnd_loaded = false;
    vp::calculation_result = false;
    pl::user_color_set = pl::user_marker_set = pl::user_style_set = pl::user_width_set = true;
    // A factor of 1 leaves a pattern as it is. The index is the pattern's, counted from 0, and
    // fifteen places cover the longest list of pattern lines used here, which is eight.
    calc::total_coef_mult_X.assign(15, 1.0f);
    calc::total_coef_mult_Y.assign(15, 1.0f);
  }
  // Two drawn patterns, the second with a long name and a title of two words.
  void two_pattern_plot() {
    pl::plot_title = "Title A";
    rd::x_legend = "2Theta (deg)";
    rd::y_legend = "Intensity";
    pl::x_min_plot = 10, pl::x_max_plot = 80, pl::x_grad_first = 10, pl::x_grad_last = 80;
    // The automatic flags go into the file inverted: a start that is not automatic gives 1, an
    // automatic end gives 0, and the extra-minor flag follows as it is. The X line therefore ends
    // in 1 0 0 and the Y line in 0 0 1.
    pl::x_start_auto = false, pl::x_end_auto = true, pl::x_extra_minor = false;
    pl::y_min_plot = -100, pl::y_max_plot = 5000, pl::y_grad_first = 0, pl::y_grad_last = 5000;
    pl::y_start_auto = true, pl::y_end_auto = true, pl::y_extra_minor = true;
    pl::x_grad_start_user = 10, pl::x_grad_end_user = 80, pl::y_grad_start_user = 0, pl::y_grad_end_user = 5000;
    vp::settings.shift_x = 0.5f, vp::settings.shift_y = 1.25f;
    // An automatic count is written as 0 in place of the number: the 7 for X stays 7, while the 4
    // for Y is written as 0 and comes back as automatic.
    pl::nb_x_grad = 7, pl::x_grad_automatic = false, pl::nb_y_grad = 4, pl::y_grad_automatic = true;
    pl::x_minor_nb = 5, pl::y_minor_nb = 2;
    pl::write_x_grad = pl::write_y_grad = pl::write_file_names = true;
    vp::settings.write_y_negative_graduations = false;
    vp::settings.grid_x = true, vp::settings.grid_y = false;
    vp::settings.frame_width = 0.7f;
    vp::settings.frame_features = {3, 3, 3, 1, 1, 4, 4, 3, 3};
    // This flag is inverted in the file too: false is written as 1, the value that removes the
    // hidden parts when it is read.
    pl::show_hidden_parts = false;
    vp::settings.d3_lines_step = 2;
    // A colour is packed as red + 256 * green + 65536 * blue, so the 255 in the second place is
    // pure red and appears as RGB(255,  0,  0) on the X legend line.
    vp::settings.text_colors = {0, 255, 0, 0, 0, 0};
    // The places stand in the order of the file's last four lines: X legend, Y legend, main title,
    // file names.
    vp::settings.legends = {{{0.6f, 0.92f, 0.0f}, {0.1f, 0.5f, 90.0f}, {0.5f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
    vp::pattern_count = 2;
    vp::data_file[0] = {1, path("a.dat"), "", "first"};
    // The name has 29 characters, more than the 24 of the usual name column, so its line is padded
    // to 48 instead. The title goes into the file in quotes because of its blank; the one-word
    // title above is written bare.
    vp::data_file[1] = {7, path("long_pattern_file_name_01.dat"), "", "scan two"};
    vp::pattern[0] = {255, 4, 1.5f, 1, 1};
    // Colour, marker, size, style and pen width, in that order. 65536 * 255 is pure blue, written
    // as RGB(  0,  0,255).
    vp::pattern[1] = {65536 * 255, 2, 2.0f, 0, 3};
    vp::trace_pattern.assign(vp::trace_pattern.size(), false);
    vp::trace_pattern[0] = vp::trace_pattern[1] = true;
    pl::pat_first = 1, pl::pat_last = 2, pl::pat_step = 1;
    // Just the second pattern gets factors and offsets that change anything, so values put on the
    // wrong pattern line would show.
    calc::total_coef_mult_X[1] = 2.0f, calc::total_coef_mult_Y[1] = 0.5f;
    vp::offset_X[0] = vp::offset_Y[0] = 0;
    vp::offset_X[1] = -0.1f, vp::offset_Y[1] = 100.0f;
  }
  // Reads a file of the test folder and returns the reader's own verdict. The path is handed over
  // in a global, not as an argument. One OK must be queued for each box the read is expected to
  // show, and before the read, since the box appears while it runs.
  bool read_qvz(const std::string& name, int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    vp::data_file_name = path(name);
    rd::lecture_fichier_qvz();
    return rd::read_ok;
  }
  // A file of the current layout around the given pattern lines.
  std::string qvz_text(const std::string& patterns, const std::string& frame = " 0.70    3    3    3    1    1    4    4    3    3",
                       const std::string& header_end = "       offset_Y") {
    // The limits lines carry just two values here, against the seven the writer puts out; the
    // reader takes both shapes. The data directory is the test folder with a closing slash, so a
    // bare name such as a.dat in a pattern line comes back as path("a.dat"). The header's last
    // word decides whether the coefficient and offset columns are read.
    return "[X_space]:   1  0\n[Main legend]: T\n[X legend]: X\n[Y legend]: Y\n"
           "[Xmin Xmax]:              10.00000         80.00000\n"
           "[Ymin Ymax]:               0.00000        100.00000\n"
           "[X_shift Y_shift]:          0.00000          0.00000\n"
           "[X and Y graduations]:   5  4  2  2\n"
           "[Write text](X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1\n"
           "[Grid (X and Y)]:            0  0\n"
           "[Frame features]:          " + frame + "\n"
           "[Hidden part / 3Dlines step]:        0    0\n"
           "[Data directory]:                 " + dir_.string() + "/\n" +
           std::string(180, '-') + "\n  File_name   format   color  marker_type   title" + header_end + "\n" + patterns;
  }
};

TEST_F(PlotFiles, WrittenFileFollowsTheLayout) {
  two_pattern_plot();
  // The queued path answers the file chooser and the queued OK closes the box that reports the new
  // file. Both must be waiting before the save starts.
  kit::test::queue_file(path("plot.qvz"));
  kit::test::queue_answer(Answer::OK);
  rd::save_as_qvz();
  const std::vector<std::string> got = read_lines(path("plot.qvz"));
  const std::string dash(180, '-');
  const std::string fonts_f = "          F          F          F";
  // Lines with padded numbers are built with the field widths spelled out, so that a changed width
  // in the writer shows as a difference here and not as an equal change on both sides.
  std::vector<std::string> want = {
      "[X_space]:   1  0",
      "[Main legend]: Title A",
      "[X legend]: 2Theta (deg)",
      "[Y legend]: Intensity",
      printf_line("%-21s  %15.5f  %15.5f  %15.5f  %15.5f  %2d  %2d  %2d", "[Xmin Xmax]:", 10.0, 80.0, 10.0, 80.0, 1, 0, 0),
      printf_line("%-21s  %15.5f  %15.5f  %15.5f  %15.5f  %2d  %2d  %2d", "[Ymin Ymax]:", -100.0, 5000.0, 0.0, 5000.0, 0, 0, 1),
      printf_line("%-21s  %15.5f  %15.5f", "[X_shift Y_shift]:", 0.5, 1.25),
      "[X and Y graduations]:   7  0  5  2",
      "[Write text](X grad., Y grad. , Yneg. grad. , file_name):   1  1  0  1",
      printf_line("%-27s%3d%3d", "[Grid (X and Y)]:", 1, 0),
      printf_line("%-27s%5.2f    3    3    3    1    1    4    4    3    3", "[Frame features]:", 0.7),
      printf_line("%-34s  %3d  %3d", "[Hidden part / 3Dlines step]:", 1, 2),
      printf_line("%-34s%s/", "[Data directory]:", dir_.string().c_str()),
      dash,
      "  File_name              format   color       marker_type   marker_size     style  pen_width         title   "
      "               coef_mult_X    coef_mult_Y       offset_X       offset_Y",
      printf_line("  %-24s %4d  %-16s  %6d        %5.2f        %3d        %3d        %s     %15.5f%15.5f%15.5f%15.5f",
                  "a.dat", 1, "RGB(255,  0,  0)", 4, 1.5, 1, 1, "first", 1.0, 1.0, 0.0, 0.0),
      printf_line("  %-48s %4d  %-16s  %6d        %5.2f        %3d        %3d        %s     %15.5f%15.5f%15.5f%15.5f",
                  "long_pattern_file_name_01.dat", 7, "RGB(  0,  0,255)", 2, 2.0, 0, 3, "\"scan two\"", 2.0, 0.5,
                  -0.1, 100.0),
      dash,
      "[COLORS]:",
      "   main title             :  RGB(  0,  0,  0)",
      "   X legend               :  RGB(255,  0,  0)",
      "   Y legend               :  RGB(  0,  0,  0)",
      "   X graduations          :  RGB(  0,  0,  0)",
      "   Y graduations          :  RGB(  0,  0,  0)",
      "   background screen color:  RGB(166,202,240)",
      "   background text color  :  RGB(  0,  0,255)",
      "   background plot color  :  RGB(255,255,255)",
      "   plot frame color       :  RGB(  0,  0,  0)",
      "[TEXT FONTS]:    Typeface               point     italic  underline  strikeout       bold",
      " main title   :  Times New Roman           16" + fonts_f + "          T",
      " X legend     :  Times New Roman           14          T          F          F          T",
      " Y legend     :  Times New Roman           14          T          F          F          T",
      " X graduations:  Times New Roman           12" + fonts_f + "          F",
      " Y graduations:  Times New Roman           12" + fonts_f + "          F",
      " file name    :  Courier                   10" + fonts_f + "          F",
      " (hkl) indices:  Times New Roman           10" + fonts_f + "          F",
      " dialog boxes :  Times New Roman           12" + fonts_f + "          F",
      "[LEGENDS POSITIONS AND ROTATION]",
      "   X legend:       0.600  0.920   0.0",
      "   Y legend:       0.100  0.500  90.0",
      " main title:       0.500  0.050   0.0",
      "files names:       0.700  0.250   0.0"};
  // The sizes are asserted first because the loop indexes both lists with one counter. The message
  // counts lines from 1, as an editor does.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  // A save also makes the written file the current data file name.
  EXPECT_EQ(vp::data_file_name, path("plot.qvz"));
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("plot.qvz file has been created"), std::string::npos);
}

// "Save plot description" (125) of a plot the guard of data files refuses
// (a value its field cannot hold, one that is not finite): the error box
// with the line and item, never the success box, the old file whole, and
// the run's fault kept for its status.
TEST_F(PlotFiles, ARefusedSaveGivesNoSuccessAndKeepsTheOldFile) {
  // spoil changes one value after two_pattern_plot() has set up a plot that could be saved, and
  // reason is the text expected after the file's name in the error box.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string reason;
  };
  const Case cases[] = {
      {"a legend position too wide for f6.3", [] { vp::settings.legends[0].x = 1000.0f; },
       "line 39, item 3: a number too wide for its field (******)"},
      {"a shift that is not finite", [] { vp::settings.shift_y = std::nanf(""); },
       "line 7, item 4: a number that is not finite (NaN)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    two_pattern_plot();
    c.spoil();
    write("old.qvz", "the old plot\n");
    // The fault is global state, so one left from before would satisfy the check further down
    // without this save having failed.
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    kit::test::queue_file(path("old.qvz"));
    kit::test::queue_answer(Answer::OK);
    // The command returns 1 although the save was refused; the failure shows in the box and in the
    // kept fault.
    EXPECT_EQ(vireo::rw_control(125), 1);
    EXPECT_EQ(read_lines(path("old.qvz")), std::vector<std::string>{"the old plot"});
    const std::vector<std::string> boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("has been created"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Cannot write the file " + path("old.qvz") + ": " + c.reason), std::string::npos)
        << boxes[0];
    // An assert, because the next line dereferences the fault.
    ASSERT_TRUE(brtl::units::write_fault());
    EXPECT_EQ(brtl::units::write_fault()->file, path("old.qvz"));
    // Cleared again so that this expected fault does not reach the next case or a later test.
    brtl::units::clear_write_fault();
  }
}

TEST_F(PlotFiles, ReadBackRestoresEveryItem) {
  two_pattern_plot();
  // One font is moved off its start value. fresh() puts the start value back, so this font can
  // match at the end only if the file carried it.
  vp::settings.fonts[3] = {"Arial", 9, true, true, false, false};
  kit::test::queue_file(path("round.qvz"));
  kit::test::queue_answer(Answer::OK);
  rd::save_as_qvz();
  // Taken before fresh() overwrites the settings; it is the reference for the checks after the
  // read.
  const vp::Settings saved = vp::settings;
  // Everything the file holds is spoilt before the read.
  fresh();
  pl::plot_title = rd::x_legend = rd::y_legend = "";
  pl::x_min_plot = pl::x_max_plot = pl::y_min_plot = pl::y_max_plot = 0;
  pl::x_start_auto = pl::x_end_auto = pl::y_start_auto = pl::y_end_auto = true;
  // The file will say false, so the start value here is the opposite and a reader that skipped the
  // item would be noticed.
  pl::show_hidden_parts = true;
  vp::settings.frame_features.fill(0);
  vp::settings.legends = {};
  ASSERT_TRUE(read_qvz("round.qvz"));

  // The reader keeps the text straight after the colon, including the blank the writer puts there,
  // so the three legends come back one character longer than they were saved.
  EXPECT_EQ(pl::plot_title, " Title A");
  EXPECT_EQ(rd::x_legend, " 2Theta (deg)");
  EXPECT_EQ(rd::y_legend, " Intensity");
  EXPECT_EQ(vp::x_space, 1);
  EXPECT_TRUE(vp::constant_wavelength);
  EXPECT_FLOAT_EQ(pl::x_min_plot, 10);
  EXPECT_FLOAT_EQ(pl::x_max_plot, 80);
  EXPECT_FLOAT_EQ(pl::y_min_plot, -100);
  EXPECT_FLOAT_EQ(pl::y_max_plot, 5000);
  EXPECT_FALSE(pl::x_start_auto);
  EXPECT_TRUE(pl::x_end_auto);
  EXPECT_TRUE(pl::y_extra_minor);
  EXPECT_FALSE(pl::x_extra_minor);
  EXPECT_TRUE(pl::keep_plot_limits);
  EXPECT_FLOAT_EQ(vp::settings.shift_x, 0.5f);
  EXPECT_FLOAT_EQ(vp::settings.shift_y, 1.25f);
  EXPECT_EQ(pl::nb_x_grad, 7);
  EXPECT_FALSE(pl::x_grad_automatic);
  EXPECT_TRUE(pl::y_grad_automatic);
  EXPECT_EQ(pl::x_minor_nb, 5);
  EXPECT_EQ(pl::y_minor_nb, 2);
  EXPECT_FALSE(vp::settings.write_y_negative_graduations);
  EXPECT_TRUE(vp::settings.grid_x);
  EXPECT_FALSE(vp::settings.grid_y);
  EXPECT_EQ(vp::settings.frame_features, saved.frame_features);
  EXPECT_FLOAT_EQ(pl::frame_left, 0.15f);
  EXPECT_FALSE(pl::show_hidden_parts);
  EXPECT_EQ(vp::settings.d3_lines_step, 2);
  // This flag is not an item of the file. A line step of 2 switches the 3-D lines on; a line with
  // no step leaves them off, as a later test checks.
  EXPECT_TRUE(pl::draw_3d_lines);
  EXPECT_EQ(rd::data_directory, dir_.string() + "/");
  EXPECT_EQ(vp::settings.text_colors, saved.text_colors);
  EXPECT_EQ(vp::settings.screen_color, saved.screen_color);
  EXPECT_EQ(vp::settings.text_color, saved.text_color);
  EXPECT_EQ(vp::settings.plot_color, saved.plot_color);
  EXPECT_EQ(vp::settings.frame_color, saved.frame_color);
  EXPECT_EQ(vp::settings.fonts, saved.fonts);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(vp::settings.legends[i].x, saved.legends[i].x) << i;
    EXPECT_FLOAT_EQ(vp::settings.legends[i].y, saved.legends[i].y) << i;
    EXPECT_FLOAT_EQ(vp::settings.legends[i].rotation, saved.legends[i].rotation) << i;
  }

  ASSERT_EQ(vp::pattern_count, 2);
  // The pattern line holds the bare name, and the reader puts the data directory in front of it.
  EXPECT_EQ(vp::data_file[0].name, path("a.dat"));
  EXPECT_EQ(vp::data_file[1].name, path("long_pattern_file_name_01.dat"));
  EXPECT_EQ(vp::data_file[0].code, 1);
  EXPECT_EQ(vp::data_file[1].code, 7);
  EXPECT_EQ(vp::data_file[0].title, "first");
  EXPECT_EQ(vp::data_file[1].title, "scan two");
  // The reader leaves the styles in set_pattern, while the writer took them from pattern;
  // comparing pattern here would not test the read.
  EXPECT_EQ(vp::set_pattern[0].color, 255);
  EXPECT_EQ(vp::set_pattern[1].color, 65536 * 255);
  EXPECT_EQ(vp::set_pattern[1].marker, 2);
  EXPECT_FLOAT_EQ(vp::set_pattern[1].size, 2.0f);
  EXPECT_EQ(vp::set_pattern[1].style, 0);
  EXPECT_EQ(vp::set_pattern[1].pen_width, 3);
  EXPECT_FLOAT_EQ(calc::total_coef_mult_X[1], 2.0f);
  EXPECT_FLOAT_EQ(calc::total_coef_mult_Y[1], 0.5f);
  EXPECT_FLOAT_EQ(vp::offset_X[1], -0.1f);
  EXPECT_FLOAT_EQ(vp::offset_Y[1], 100.0f);
  EXPECT_EQ(pl::color_3d_lines, 0);  // two colours
}

TEST_F(PlotFiles, WriterRefusesConvertedSpacesAndKeepsTypedExtensions) {
  two_pattern_plot();
  // Code 3 is one of the spaces the writer refuses. The refusal comes before the file chooser, so
  // no file name is queued, just the OK for the box.
  vp::x_space = 3;
  kit::test::queue_answer(Answer::OK);
  rd::save_as_qvz();
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("Please plot in 2Theta/TOF/Energy space !"), std::string::npos);
  // The refusal must leave nothing behind, not even an empty file.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));

  vp::x_space = 1;
  kit::test::queue_file(path("plot.txt"));
  kit::test::queue_answer(Answer::OK);
  rd::save_as_qvz();
  EXPECT_TRUE(std::filesystem::exists(path("plot.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("plot.txt.QVZ")));

  // A microstructure plot: code 0 with its kind, and the code stays 0.
  pl::mic_file = true;
  rd::microstructure::ss_kind = true;
  EXPECT_EQ(rd::qvz_lines().front(), "[X_space]:   0 -2");
  // Building the lines has a side effect: the global space code changes from 1 to 0.
  EXPECT_EQ(vp::x_space, 0);
  // Put back by hand, because reset_plot() clears mic_file but not this flag.
  rd::microstructure::ss_kind = false;
}

TEST_F(PlotFiles, OlderPatternLinesAndTheirTables) {
  // Two ways to give a colour in one file: the RGB form and a bare packed number.
  const std::string rgb = "  a.dat   1  RGB(  0,128,255)    4   1.50   1   1   first   2.0  3.0  0.5  -1.0\n";
  const std::string plain = "  b.dat   7  255   2   1.00   0   2   second   1.0  1.0  0.0  0.0\n";
  write("t.qvz", qvz_text(rgb + plain + std::string(180, '-') + "\n[COLORS]:\n" + colour_block));
  ASSERT_TRUE(read_qvz("t.qvz"));
  ASSERT_EQ(vp::pattern_count, 2);
  // Green 128 and blue 255 give 256 * 128 + 65536 * 255 = 16744448. The bare 255 of the second
  // line needs no conversion and is pure red.
  EXPECT_EQ(vp::set_pattern[0].color, 0 + 256 * 128 + 65536 * 255);
  EXPECT_EQ(vp::set_pattern[1].color, 255);
  EXPECT_FLOAT_EQ(calc::total_coef_mult_X[0], 2.0f);
  EXPECT_FLOAT_EQ(vp::offset_Y[0], -1.0f);

  // Without "offset_Y" closing the header the four columns are not read.
  write("n.qvz", qvz_text("  a.dat   1  RGB(  0,128,255)    4   1.50   1   1   first\n", " 0.95    3    3    3    1    1   12    4    3    3",
                          "   title"));
  ASSERT_TRUE(read_qvz("n.qvz"));
  // The read just before left 2.0 and -1.0 in these places and fresh() was not called in between,
  // so the 1 and the 0 have to come from this read.
  EXPECT_FLOAT_EQ(calc::total_coef_mult_X[0], 1.0f);
  EXPECT_FLOAT_EQ(vp::offset_Y[0], 0.0f);
  // The file says 0.95, yet the expected width is the 0.7 of the file read before, so 0.95 is not
  // taken over.
  EXPECT_FLOAT_EQ(vp::settings.frame_width, 0.7f);
  EXPECT_EQ(vp::settings.frame_features[5], 4);  // 12 is out of range

  // A result file listed four times fills the result rows; a fitting file
  // listed five times puts its fifth curve into the fitting table.
  std::string four, five;
  // The four lines differ in colour alone, 10 to 13, which shows which line ended up in which row.
  for (int i = 0; i < 4; ++i) four += "  r.prf   101  " + std::to_string(10 + i) + "  1  1.0  1  1  t  1 1 0 0\n";
  write("r.qvz", qvz_text(four));
  ASSERT_TRUE(read_qvz("r.qvz"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vp::PRF_pattern[static_cast<std::size_t>(i)].color, 10 + i);
  fresh();
  for (int i = 0; i < 5; ++i) five += "  f.qfw   100  " + std::to_string(20 + i) + "  1  1.0  1  1  t  1 1 0 0\n";
  write("f.qvz", qvz_text(five));
  ASSERT_TRUE(read_qvz("f.qvz"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vp::PRF_pattern[static_cast<std::size_t>(i)].color, 20 + i);
  // The fifth line has index 4 and colour 20 + 4 = 24. It goes past the four result rows checked
  // above and keeps its own index in the fitting table.
  EXPECT_EQ(vp::QFW_pattern[4].color, 24);
}

TEST_F(PlotFiles, PatternLimitTakesTheFirstAndTellsOnce) {
  vp::Max_Patterns = 5;
  std::string lines;
  for (int i = 1; i <= 8; ++i) lines += "  p" + std::to_string(i) + ".dat   1  77  1  1.0  1  1  t   1 1 0 0\n";
  write("m.qvz", qvz_text(lines + std::string(180, '-') + "\n[COLORS]:\n" + colour_block));
  // Three patterns are too many but one OK is queued, as the reader reports the limit once and not
  // per line.
  ASSERT_TRUE(read_qvz("m.qvz", 1));
  EXPECT_EQ(vp::pattern_count, 5);
  EXPECT_EQ(vp::data_file[4].name, path("p5.dat"));
  EXPECT_FALSE(rd::room_left);
  EXPECT_EQ(lines_with("box ").size(), 1u);
  EXPECT_EQ(pl::color_3d_lines, 77);  // one colour for all
}

TEST_F(PlotFiles, HeaderLineVariantsAndRejectedFiles) {
  const std::string one = "  a.dat   1  77  1  1.0  1  1  t   1 1 0 0\n";
  // Each case swaps one piece of the valid text for another, so the verdict depends on that piece
  // alone.
  struct Case {
    std::string from, to;
    bool ok;
  };
  // A missing second number is accepted for the space code and for the hidden-part line, and so is
  // an additional offset line in the header. Refused are an unknown or absent space code, limits
  // with three values, a short frame line and an RGB that is not closed.
  const Case cases[] = {
      {"[X_space]:   1  0", "[X_space]:   1", true},
      {"[X_space]:   1  0", "[X_space]:   0 -3", false},
      {"[X_space]:   1  0", "[X_space]:   4  0", false},
      {"[X_space]:   1  0", "[X_space]:", false},
      {"[Xmin Xmax]:              10.00000         80.00000", "[Xmin Xmax]:   1 2 3", false},
      {"[Frame features]:           0.70    3    3    3    1    1    4    4    3    3", "[Frame features]:  0.5 3", false},
      {"[Hidden part / 3Dlines step]:        0    0", "[Hidden part / 3Dlines step]:   1", true},
      {"[X_shift Y_shift]:          0.00000          0.00000",
       "[X_shift Y_shift]:          0.00000          0.00000\n[X_offset Y_offset]:  5 5", true},
      {"  a.dat", "  a.dat RGB(1,2", false},
  };
  for (const Case& c : cases) {
    fresh();
    std::string text = qvz_text(one);
    const std::size_t at = text.find(c.from);
    // Without this check a change in qvz_text() could leave the text unaltered, and the cases
    // expected to succeed would pass without testing their variant.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    write("v.qvz", text);
    EXPECT_EQ(read_qvz("v.qvz"), c.ok) << c.to;
  }
  // A hidden-part value alone: no 3-D lines; 1 removes the hidden parts, 2 does not.
  for (int hidden : {1, 2}) {
    fresh();
    // Both values start opposite to what is expected, so the read itself has to clear them.
    pl::draw_3d_lines = true;
    vp::settings.d3_lines_step = 4;
    std::string text = qvz_text(one);
    text.replace(text.find("1  0\n"), 5, "1  0\n");
    const std::string key = "[Hidden part / 3Dlines step]:        0    0";
    text.replace(text.find(key), key.size(), "[Hidden part / 3Dlines step]:  " + std::to_string(hidden));
    write("h.qvz", text);
    ASSERT_TRUE(read_qvz("h.qvz"));
    EXPECT_FALSE(pl::draw_3d_lines);
    EXPECT_EQ(vp::settings.d3_lines_step, 0);
    EXPECT_EQ(pl::show_hidden_parts, hidden != 1);
  }

  // Ending after the pattern lines is success; after the dash line it is not.
  fresh();
  // The colours, fonts and legend places are optional as a group: a file may stop right behind its
  // last pattern line.
  write("e.qvz", qvz_text(one));
  EXPECT_TRUE(read_qvz("e.qvz"));
  // The dash line announces further sections, so a file that stops there counts as cut off.
  write("d.qvz", qvz_text(one + std::string(180, '-') + "\n"));
  EXPECT_FALSE(read_qvz("d.qvz"));
  // A full header with no pattern line is refused as well.
  write("z.qvz", qvz_text(""));
  EXPECT_FALSE(read_qvz("z.qvz"));
  EXPECT_FALSE(read_qvz("missing.qvz"));
}

}  // namespace
}  // namespace vireo_test

namespace vireo_test {
namespace {

TEST_F(PlotFiles, TemplateCommandLoadsTheListedFilesWithTheirCoefficients) {
  write("p.dat", "10 100\n10.5 200\n11 300\n");
  write("tpl.qvz", qvz_text("  p.dat   1  RGB(  0,128,255)  4  1.50  1  1  t   2.0 0.5 0 0\n"));
  kit::test::queue_file(path("tpl.qvz"));
  vireo::rw_control(111);
  ASSERT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  // The coefficients of the template line are applied to the loaded points: 10.5 * 2.0 = 21 for
  // the second X and 300 * 0.5 = 150 for the third Y.
  EXPECT_FLOAT_EQ(x(1, 2), 21.0f);
  EXPECT_FLOAT_EQ(y(1, 3), 150.0f);
  EXPECT_FLOAT_EQ(calc::total_coef_mult_X[0], 2.0f);
  EXPECT_EQ(vp::set_pattern[0].color, 256 * 128 + 65536 * 255);
  EXPECT_TRUE(pl::keep_plot_limits);
  // The scaled data ends at 11 * 2 = 22, so 80 can only be the limit taken from the template.
  EXPECT_FLOAT_EQ(pl::x_max_plot, 80.0f);

  // A damaged template is refused by name and leaves an empty plot.
  write("bad.qvz", "[X_space]:   7\n");
  kit::test::queue_file(path("bad.qvz"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(111);
  // The pattern loaded by the first template is gone too; a failed load does not fall back to the
  // plot before it.
  EXPECT_EQ(vp::pattern_count, 0);
  // The transcript still covers both commands, so a single box also means that the first load
  // showed none.
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("bad.qvz cannot be loaded"), std::string::npos);
}

// The legends, the data folder and the patterns' file names and titles are
// text: a plot whose texts read like numbers that are not finite ("Fe at inf
// K NaN") is saved with them, the file in place and no fault of the run (the
// save failed with status 1); a coefficient that is not finite beside them is
// still a fault and writes no file.
TEST_F(PlotFiles, TextsOfNonFiniteWordsAreWrittenAsText) {
  // set puts one odd text into the plot. file is given just for the folder case, where the place
  // of the saved file is itself the text under test.
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string text;  // a part of a line of the file
    std::string file = "texts.qvz";
  };
  // The folder must exist before the save that goes into it, as that save takes its data directory
  // line from there.
  std::filesystem::create_directories(path("at inf K"));
  const Case cases[] = {
      {"the main legend", [] { pl::plot_title = "Fe at inf K"; }, "\n[Main legend]: Fe at inf K\n"},
      {"the X legend", [] { rd::x_legend = "T at inf K"; }, "\n[X legend]: T at inf K\n"},
      {"the Y legend", [] { rd::y_legend = "Counts at NaN"; }, "\n[Y legend]: Counts at NaN\n"},
      {"the data folder (the folder of the file saved)", [] {}, "at inf K/\n", "at inf K/texts.qvz"},
      {"a pattern's file name", [this] { vp::data_file[0].name = path("Fe at inf K.dat"); }, "Fe at inf K.dat"},
      {"a pattern's title", [] { vp::data_file[0].title = "Infinity"; }, " Infinity     "},
  };
  for (const bool bad_value : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (bad_value ? ", a value that is not finite" : ""));
      // Run again for each case: it restores the texts, names and offsets, so the odd text of one
      // case and the NaN of the second pass do not carry over.
      two_pattern_plot();
      c.set();
      if (bad_value) vp::offset_Y[1] = std::nanf("");
      // Most cases share one file name. A file left by the case before would make the existence
      // check below meaningless.
      std::filesystem::remove(path(c.file));
      brtl::units::clear_write_fault();
      kit::test::queue_file(path(c.file));
      // The OK serves either outcome: it closes the success box in the first pass and the error
      // box in the second.
      kit::test::queue_answer(Answer::OK);
      rd::save_as_qvz();
      EXPECT_EQ(std::filesystem::exists(path(c.file)), !bad_value);
      EXPECT_EQ(brtl::units::write_fault_message().find("not finite") != std::string::npos, bad_value)
          << brtl::units::write_fault_message();
      if (bad_value) continue;
      std::string text;
      for (const std::string& l : read_lines(path(c.file))) text += l + "\n";
      // A line break is put in front so that a search text starting with one could match on the
      // first line too. The breaks around the legends make sure the whole line is compared.
      EXPECT_NE(("\n" + text).find(c.text), std::string::npos) << c.text << "\n" << text;
    }
  }
  brtl::units::clear_write_fault();
}

}  // namespace
}  // namespace vireo_test
