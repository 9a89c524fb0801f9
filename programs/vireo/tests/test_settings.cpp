// The settings file: where it is found, the array limits, the sections of
// both readers, and the file the writer makes, read back.

#include <algorithm>
#include <functional>

#include <sys/stat.h>

#include "brtl_text.h"
#include "brtl_units.h"
#include "shell/macros.h"
#include "vireo_fixture.h"

using vireo_test::VireoShell;
namespace vp = vireo::vireo_params;

namespace {

// A text as the transcript of a box shows it: quotes and line ends escaped.
std::string as_boxed(std::string_view text) {
  // Only the double quote and the line feed are rewritten; every other character, a backslash
  // included, is copied as it stands. The text a"b followed by a line feed thus becomes a\"b\n
  // with real backslashes. An expected text has to go through here before it is searched in a line
  // from lines_with, or a message holding quotes would not match.
  std::string r;
  for (char c : text)
    r += c == '"'    ? std::string("\\\"")
         : c == '\n' ? std::string("\\n")
                     : std::string(1, c);
  return r;
}

// A settings file that sets every section to values other than the defaults.
const char* const full_settings = R"([MAIN WINDOW POSITION AND SIZE]
     0.200  0.150  0.600  0.700

[DIMENSIONS OF ARRAYS]
 Max_Patterns =       30    ! max. number of patterns
 Max_Points   =    20000    ! max. number of data points
 Max_Refl     =     9000    ! max. number of Bragg reflexions

[OPTIONS]
write_log_file         = y
Help_File = Yes
skip_exit_message      = Y
pcr_history            = Y
max_write_filenames   =     12
Y_scale = sqrt
copy_new_to_pcr_box    = N
command_file_extension = VCMD ! comment
data_cps = N
[SCREEN RESOLUTION]
screen_height = 900
screen_width  = 1600

[SHIFT AND OFFSET]
shift_x         =      0.50000
shift_y         =      1.50000
offset_x        =      2.00000
offset_y        =      3.00000
prf_tics        =     15.00000     2.00000
prf_diff_shift  =      0.25000

[PEAK SEARCH DETECTION THRESHOLDS]
      0.030  3.000

[BACKGROUND THRESHOLD]
       0.070

[RUN PROGRAMS]
 Ondrel   = myondrel    ! Ondrel program      !  Windows version
 Edit     = "/usr/bin/my editor"    ! My favorite editor  !  Windows version
@Plotter = plotit  ! plots things  !  DOS (2)
Tool = tool2  ! Ondrel-like tool  !  Windows version

[SYSTEM APPLICATIONS]
browser          = firefox
PDFreader        = evince

[WEB SITES]
Site one         = https://one.example ! the first site
Site two         = https://two.example ! the second

[AFTER ONDREL RUN]
  plot_prf  quillet  draw_qod

[EDIT FILES]
!    extension                            type
     *.abc         !ABC files
     *.xyz         !XYZ files

[PATTERNS PLOT OPTIONS]
! n     color             marker    size    style    pen_width
  1 RGB(  1,  2,  3)          5       2.0        2           3
  2    255  6  1.0  0  2

[GRADUATIONS]
   5  4

[PRF PLOT OPTIONS]
! n     color             marker    size    style   pen_width
  1 RGB( 10, 20, 30)          1       1.0        1           1
  2 RGB( 40, 50, 60)          2       2.0        2           2
  3 RGB( 70, 80, 90)          3       3.0        3           3
  4 RGB(100,110,120)          4       4.0        0           4
write_Y_negative_graduations=0
write_PRF_filename=0
exclude_CELL_from_title=1
colored_tics=1
jana_prf_xcorr=1
tics_out_of_range=0

[QFW PLOT OPTIONS]
! n     color             marker    size    style   pen_width
  1 RGB(  1,  1,  1)          1       1.0        1           1
  2 RGB(  2,  2,  2)          2       2.0        2           2
  3 RGB(  3,  3,  3)          3       3.0        3           3
  4 RGB(  4,  4,  4)          4       4.0        4           4
  5 RGB(  5,  5,  5)          5       5.0        5           5

[3D PLOT OPTIONS]
3D_color      = RGB(  0,255,  0)
3D_style      =   2
3D_marker     =   3
3D_size       =  1.5
3D_pen_width  =   4
3D_lines_step =   2

[GRID]
   1  0

[TEXT COLORS]
  main title:      RGB(255,  0,  0)
  X legend:        65280
  Y legend:        RGB(  0,  0,255)

[LEGENDS POSITIONS AND ROTATION]
   X legend:      0.500  0.900   0.0
   Y legend:      0.100  0.400  90.0
 main title:      0.300  0.020   0.0
files names:      0.600  0.300   0.0

[FRAME WIDTH [0.2-0.8]]
   0.65

[FRAME FEATURES]
  2  2  2  1  1  5  5  2  2

[MY WAVELENGTHS (A)]
   0.70926  0.71354  0.50000  0.00000

[MY RESOLUTION PARAMETERS (U,V,W,X,Y,Z)]
! HG**2= U.tan**2(theta) + V.tan(theta) + W
! HL   = X.tan(theta) + Y/cos(theta) + Z
   0.0100 -0.0200  0.0300  0.0400  0.0500  0.0600

[DETERMINATION OF INTRINSIC PROFILE COMPONENTS]
 Y

[DATA FILES EXTENSIONS]
! format_number   extension                            type
        4     *.MRL                                 ! my Merlin files

[MY DEFAULT FORMATS (pattern, raw, Rietveld/profile)]
    2  57 102

[MY COMMAND LINE DEFAULT FORMATS (.dat, .prf, .uxd)]
    3  102    9

[DEFAULT COMMAND LINE VALUES FOR SINGLE CRYSTAL .PRF (1-3) AND .MIC (1-2)]
   -2    2

[BACKGROUND SCREEN]
  background screen color: RGB(  1,  2,  3)
  background text color:   RGB(  4,  5,  6)
  background plot color:   RGB(  7,  8,  9)
  plot frame color:        RGB( 10, 11, 12)

[EXCLUDED REGION COLOR]
 RGB( 20, 30, 40)
)";

}  // namespace

// Nothing writes vireo.set before the start, so each value checked here is a default. Other tests
// lean on these numbers to tell a refused value from an accepted one: a frame width of 0.7, for
// example, is what stands after 0.85 has been refused.
TEST_F(VireoShell, NoSettingsFileGivesEveryDefault) {
  start_settings();
  const vp::Settings& s = vp::settings;
  EXPECT_EQ(vp::Max_Patterns, 15);
  EXPECT_EQ(vp::Max_Points, 15000);
  EXPECT_EQ(vp::Max_Refl, 6000);
  EXPECT_FLOAT_EQ(s.win_x, 0.1f);
  EXPECT_FLOAT_EQ(s.win_h, 0.8f);
  EXPECT_EQ(s.screen_width, 1024.0f);
  EXPECT_FLOAT_EQ(s.peak_threshold, 0.02f);
  EXPECT_FLOAT_EQ(s.background_threshold, 0.05f);
  EXPECT_FLOAT_EQ(s.lambda1, 1.5406f);
  EXPECT_FLOAT_EQ(s.lambda2, 1.54439f);
  EXPECT_EQ(s.command_file_extension, ".cmd");
  // Colours are one integer with red in the lowest byte, then green, then blue. So 255 * 65536 is
  // pure blue and 255 is pure red.
  EXPECT_EQ(vp::set_pattern[0].color, 255 * 65536);
  EXPECT_EQ(vp::set_pattern[1].color, 255);
  EXPECT_EQ(vp::set_pattern[10].color, 255 * 65536);
  EXPECT_EQ(vp::set_pattern[3].marker, 4);
  EXPECT_FLOAT_EQ(s.frame_width, 0.7f);
  // The array is wrapped in its own parentheses because the preprocessor splits macro arguments at
  // commas, and braces do not protect them.
  EXPECT_EQ(s.frame_features, (std::array<int, 9>{3, 3, 3, 1, 1, 4, 4, 3, 3}));
  EXPECT_TRUE(s.auto_grad_x);
  EXPECT_FALSE(s.grid_x);
  EXPECT_EQ(s.prog_ondrel, "wjqx2k");
  EXPECT_EQ(s.applications[0], "=!@");
  EXPECT_EQ(vp::version[0], "Windows version");
  EXPECT_EQ(vp::version[1], "DOS version");
  EXPECT_EQ(s.default_raw_format, 56);
  EXPECT_EQ(s.command_line_formats, (std::array<int, 3>{1, 56, 101}));
  EXPECT_EQ(vireo::data_file_description(4), " 4. INSTRM=3: Merlin (QNL)");
  // Without a settings file the log is left alone.
  EXPECT_EQ(vp::log_file_path, (dir_ / "vireo.log").string());
}

// A settings file that is no file (a FIFO, a link that loops or leads
// nowhere) gave the defaults without a word: it is not read, and said once.
TEST_F(VireoShell, ASettingsFileThatIsNoFileIsSaidAndTheDefaultsUsed) {
  // The lambdas below hold this path by reference, so it has to outlive the table of cases.
  const std::string set = path("vireo.set");
  // Each case builds one thing under the settings file's name and gives the end of the message
  // expected for it. A relative link target is resolved from the folder of the link, so a link
  // vireo.set that points to vireo.set leads back to itself, while gone.set is not created by the
  // test.
  struct Case {
    std::function<void()> make;
    std::string why;
  } cases[] = {
      {[&] { ASSERT_EQ(mkfifo(set.c_str(), 0600), 0); }, "is a FIFO, not a file"},
      {[&] { std::filesystem::create_symlink("vireo.set", set); }, "is a link that loops"},
      {[&] { std::filesystem::create_symlink("gone.set", set); }, "is a link to a file that does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The name has to be free, since mkfifo and create_symlink both fail on one that exists.
    // remove takes away the link itself, not its target, and is content when there is nothing to
    // remove, as in the first case.
    std::filesystem::remove(set);
    c.make();
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    // The settings and the file name are globals that outlive a case; without clearing both,
    // values of the former case could pass for defaults.
    vp::settings = {};
    vp::settings_file.clear();
    // The message box needs its answer queued before the start that raises it.
    kit::test::queue_answer(kit::test::Answer::OK);
    start_settings();
    EXPECT_FLOAT_EQ(vp::settings.lambda1, 1.5406f);
    std::vector<std::string> said;
    // The transcript holds entries of several kinds, so the boxes are picked out first. Their text
    // is taken directly from the entry here, which is why the expected message does not go through
    // as_boxed.
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) said.push_back(e.text);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], " The file " + set + " " + c.why + ": the settings are not read; the defaults are used");
  }
  // The removal at the top of the loop runs before a case, not after it, so the dangling link of
  // the last case is still there.
  std::filesystem::remove(set);
}

// The limits go by their place after the heading, not by their key: "a = 20" sets Max_Patterns
// because it comes first. A line that cannot be used still takes up its place, so in the first
// case 9000 reaches Max_Refl although the line before it holds no value.
TEST_F(VireoShell, ArrayLimitsLineByLine) {
  struct Case {
    const char *text;
    // In the order Max_Patterns, Max_Points, Max_Refl, which is also the order of the lines in the
    // section.
    std::array<int, 3> limits;
    std::vector<std::string>
        told; // the lines of the box, after the file's name
  };
  const Case cases[] = {
      {"[DIMENSIONS OF ARRAYS]\n Max_Patterns = 30 ! p\n no value here\n "
       "Max_Refl = 9000 ! r\n",
       {30, 50000, 9000},
       {", line 3: [DIMENSIONS OF ARRAYS] Max_Points: \"no value here\" is not "
        "one whole number from 1; the default 50000 "
        "is taken"}},
      {"[DIMENSIONS OF ARRAYS]\n a = 20\n b = 2.5E4\n c = 7000\n",
       {20, 50000, 7000},
       {", line 3: [DIMENSIONS OF ARRAYS] Max_Points: \"b = 2.5E4\" is not one "
        "whole number from 1; the default 50000 is "
        "taken"}},
      // A limit of two numbers takes the default, not the first of them.
      {"[DIMENSIONS OF ARRAYS]\n a = 2 0\n b = 50 000 ! points\n c = 7000\n",
       {15, 50000, 7000},
       {", line 2: [DIMENSIONS OF ARRAYS] Max_Patterns: \"a = 2 0\" is not one "
        "whole number from 1; the default 15 is taken",
        ", line 3: [DIMENSIONS OF ARRAYS] Max_Points: \"b = 50 000 ! points\" "
        "is not one whole number from 1; the default "
        "50000 is taken"}},
      {"[DIMENSIONS OF ARRAYS]\n a = 12abc\n b = 1,5\n c = -3\n",
       {15, 50000, 6000},
       {", line 2: [DIMENSIONS OF ARRAYS] Max_Patterns: \"a = 12abc\" is not "
        "one whole number from 1; the default 15 is "
        "taken",
        ", line 3: [DIMENSIONS OF ARRAYS] Max_Points: \"b = 1,5\" is not one "
        "whole number from 1; the default 50000 is "
        "taken",
        ", line 4: [DIMENSIONS OF ARRAYS] Max_Refl: \"c = -3\" is not one "
        "whole number from 1; the default 6000 is taken"}},
      {"! [DIMENSIONS OF ARRAYS]\n[DIMENSIONS OF ARRAYS]\n a = 1\n b = 2\n c = "
       "3\n",
       {15, 15000, 6000},
       {}}};
  for (const auto &[text, limits, told] : cases) {
    write("vireo.set", text);
    // Boxes of the case before would otherwise be counted with those of this one.
    kit::test::clear_transcript();
    // An answer is queued just for the cases that expect a box, so none is left over for the next
    // case.
    if (!told.empty())
      kit::test::queue_answer(kit::test::Answer::OK);
    vp::settings_file.clear();
    // Max_Points starts at 15000 while the default for an unusable line is 50000. The two differ,
    // so the check can tell a limit that was left alone from one that was replaced.
    vp::Max_Patterns = 15, vp::Max_Points = 15000, vp::Max_Refl = 6000;
    vireo::read_dimensions();
    EXPECT_EQ((std::array<int, 3>{vp::Max_Patterns, vp::Max_Points, vp::Max_Refl}), limits) << text;
    // All refused lines of a file share one box: a heading, then one line for each. The case with
    // 12abc, 1,5 and -3 thus expects a single box with three lines below the heading.
    std::string box = " The settings file holds values that cannot be used:";
    for (const std::string &l : told)
      box += "\nfile " + path("vireo.set") + l;
    // The whole list of boxes is compared, so a box in a case that expects none fails as well. The
    // text needs as_boxed because the messages quote the refused line and are joined by line
    // feeds.
    EXPECT_EQ(lines_with("box "),
              told.empty()
                  ? std::vector<std::string>{}
                  : std::vector<
                        std::string>{"box buttons=0 icon=4 default=1 answer=1 "
                                     "title=\"Vireo message:\" text=\"" +
                                     as_boxed(box) + "\""})
        << text;
  }
}

// One file mixes accepted and refused values across sections, to show that a fault in one section
// does not stop the reading of those after it. The line numbers in the messages count from the top
// of the file, comments and blank lines included, so adding a line to the text shifts the numbers
// expected further down.
TEST_F(VireoShell, SectionValuesAndTheirEdges) {
  write("vireo.set",
        "[MAIN WINDOW POSITION AND SIZE]\n0.9, 0.1, 0.5, 0.5\n"
        "[OPTIONS]\nCOMMAND_FILE_EXTENSION = MyCmd\n\n"
        "[PRF PLOT OPTIONS]\n!\n1 255 4 1.5 0 1\n2 0 1 0 1 1\n3 0 1 0 1 1\nbad line\ncolored_tics= yes\n\n"
        "[FRAME WIDTH [0.2-0.8]]\n0.85\n"
        "[FRAME FEATURES]\n3 3 10 1 1\n"
        "[GRADUATIONS]\n1 2 3\n"
        "[MY X-Rays WAVELENGTHS (A)]\n1.5406 1.5406\n"
        "[MY RESOLUTION PARAMETERS]\n! c\n! c\n1 2 3 4\n");
  // One answer is enough for the four faults checked below, since they are told together in one
  // box.
  kit::test::queue_answer(kit::test::Answer::OK);
  start_settings();
  const vp::Settings& s = vp::settings;
  // 0.9 lies beyond the upper bound of 0.8 and is replaced, while the width of 0.5 from the same
  // line is kept: each number of the line is judged by itself.
  EXPECT_FLOAT_EQ(s.win_x, 0.1f);
  EXPECT_FLOAT_EQ(s.win_w, 0.5f);
  // The key is matched whatever its case, and the value is turned to lower case and given a
  // leading dot: MyCmd becomes .mycmd.
  EXPECT_EQ(s.command_file_extension, ".mycmd");
  // The fourth style line is "bad line", which throws out the three good ones before it. The file
  // gives colour 0 to the second and third styles alike; as the default of the second is 0 too, it
  // is the blue of the third that proves the fall back.
  EXPECT_EQ(vp::set_PRF_pattern[1].color, 0);
  EXPECT_EQ(vp::set_PRF_pattern[2].color, 255 * 65536);  // all four back to the defaults
  EXPECT_FALSE(s.colored_tics);                          // "yes" ends in s
  EXPECT_FLOAT_EQ(s.frame_width, 0.7f);
  EXPECT_EQ(s.frame_features[0], 3);
  // Five numbers are an accepted count for this section. Entry 5 is not among them and stays at
  // its default of 4.
  EXPECT_EQ(s.frame_features[5], 4);
  EXPECT_TRUE(s.auto_grad_x);
  // The default is 1.54439, so this value shows that the second number was read, under a heading
  // that is worded differently from the [MY WAVELENGTHS (A)] used elsewhere.
  EXPECT_FLOAT_EQ(s.lambda2, 1.5406f);
  EXPECT_FLOAT_EQ(s.lambda_ratio, 1.0f);
  // With four numbers the last one goes to Z, not to the place it has in the line, and Xr stays 0.
  // With all six given, as in full_settings, Z takes the sixth.
  EXPECT_FLOAT_EQ(s.Z, 4.0f);
  EXPECT_FLOAT_EQ(s.Xr, 0.0f);
  EXPECT_EQ(s.resolution_code, -2);
  EXPECT_TRUE(s.resolution_given);
  // A place or size that is no number is out of range too: the defaults
  // (the window was opened at nan times the screen's height).
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  // The expected pieces are searched one by one, so the heading of the box and the order of its
  // lines are left open here.
  for (const char *told :
       {"line 2: [MAIN WINDOW POSITION AND SIZE] x: 0.9 is not between 0 and "
        "0.8; taken: 0.1",
        "line 11: [PRF PLOT OPTIONS]: \"bad line\" is no style line (4 are "
        "read); the defaults are taken",
        "line 15: [FRAME WIDTH]: 0.85 is not between 0.2 and 0.8; taken: 0.7",
        "line 19: [GRADUATIONS] takes 2 or 4 numbers: \"1 2 3\"; the "
        "graduations stay automatic"})
    EXPECT_NE(boxes[0].find(as_boxed(told)), std::string::npos) << told << "\n"
                                                                << boxes[0];
  // A nan compares false with both bounds, so a range check that asks whether the value is too
  // small or too large would let it through.
  write("vireo.set", "[MAIN WINDOW POSITION AND SIZE]\n0.2 nan 0.5 inf\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  start_settings();
  // The numbers 0.2 and 0.5 beside the unusable ones are kept. The height taken in place of inf is
  // 0.9, not the 0.8 held when there is no settings file.
  EXPECT_FLOAT_EQ(vp::settings.win_x, 0.2f);
  EXPECT_FLOAT_EQ(vp::settings.win_y, 0.1f);
  EXPECT_FLOAT_EQ(vp::settings.win_w, 0.5f);
  EXPECT_FLOAT_EQ(vp::settings.win_h, 0.9f);
}

// A key that comes again replaces the program of its slot and does not open a new one. The slots
// matter because the version texts are found by index: a repeated key that took a slot of its own
// would shift the entries after it.
TEST_F(VireoShell, RepeatedProgramKeysKeepTheirSlots) {
  write("vireo.set",
        "[RUN PROGRAMS]\n Ondrel = a ! x ! Windows version\n Ondrel = b ! x ! W2\n Ondrel = c ! x ! W3\n"
        " Edit = ed ! x ! Windows version\n Pelkin = p1\n Pelkin = p2\n Marlow = m\n Tilwen = t\n Garganey = g\n"
        " Quillet = q\n JQX_CONSOLE = j\n u1 = prog1 ! help ! Windows version\n");
  start_settings();
  // The last of the three lines wins for the program, but W2 and W3 do not end up in version[0].
  EXPECT_EQ(vp::settings.prog_ondrel, "c");
  EXPECT_EQ(vp::settings.prog_pelkin, "p2");
  EXPECT_EQ(vp::version[0], "Windows version");
  EXPECT_EQ(vp::version[9], "Windows version");
  // u1 is the twelfth line of the section but the first key that is not a built-in one, so it
  // becomes user program 0. Its version stands at index 10, as the user programs follow the
  // built-in slots in that table.
  EXPECT_EQ(vp::user_progr[0], "prog1");
  EXPECT_EQ(vp::version[10], "Windows version");
  EXPECT_EQ(vp::settings.user_program_count, 1);
}

// A round trip: the settings are read from full_settings, written by settings_file_lines, read
// again and written again. Comparing the two written texts catches anything the writer puts down
// in a form the reader takes differently; the single checks after it catch a value lost on both
// ways, which the comparison alone would miss.
TEST_F(VireoShell, WrittenFileReadsBackEverySection) {
  write("vireo.set", full_settings);
  start_settings();
  // This is a copy, so it survives the reset of vp::settings below.
  const vp::Settings first = vp::settings;
  const std::vector<std::string> written = vireo::settings_file_lines();
  {
    // The inner block closes the stream, which puts the buffered lines on disk before the second
    // start reads them.
    std::ofstream out(dir_ / "vireo.set", std::ios::trunc);
    for (const auto& l : written) out << l << '\n';
  }
  // Without the reset, a setting the second read skips would still hold its value from the first
  // read and the check would pass.
  vp::settings = {};
  vp::settings_file.clear();
  start_settings();
  const vp::Settings& s = vp::settings;
  // The file written again is the same, but for the descriptions of the
  // formats, which the reader takes left-adjusted.
  const std::vector<std::string> again = vireo::settings_file_lines();
  // The counts have to agree before the loop, as it uses the index of one list in the other.
  ASSERT_EQ(again.size(), written.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    std::string w = written[i];
    // A default description begins with a blank, as in " 4. INSTRM=3: Merlin (QNL)", so it is
    // written with two blanks after the mark. Once read back it has lost its own blank and is
    // written with one. One blank is therefore taken out of the first text, but just where the
    // mark stands at index 49; a line whose first such mark is elsewhere has to match exactly.
    if (const std::size_t k = w.find("!  "); k == 49) w.erase(k + 1, 1);
    EXPECT_EQ(again[i], w) << "line " << i + 1;
  }
  EXPECT_EQ(vp::Max_Patterns, 30);
  EXPECT_EQ(vp::Max_Points, 20000);
  EXPECT_FLOAT_EQ(s.win_x, 0.2f);
  EXPECT_FLOAT_EQ(s.win_h, 0.7f);
  EXPECT_TRUE(s.log_switch);
  EXPECT_TRUE(s.help);
  EXPECT_TRUE(s.skip_exit_message);
  EXPECT_TRUE(s.pcr_history);
  EXPECT_FALSE(s.copy_new_to_pcr_box);
  EXPECT_EQ(s.max_write_filenames, 12);
  // VCMD ! comment gives .vcmd: the part from the mark on is cut off before the dot is added and
  // the case lowered.
  EXPECT_EQ(s.command_file_extension, ".vcmd");
  EXPECT_EQ(s.screen_width, 1600.0f);
  EXPECT_FLOAT_EQ(s.offset_y, 3.0f);
  // prf_tics holds two numbers; the first is this shift and the second the interval between the
  // tics.
  EXPECT_FLOAT_EQ(s.tics_shift, 15.0f);
  EXPECT_FLOAT_EQ(s.diff_shift, 0.25f);
  EXPECT_FLOAT_EQ(s.shoulder_threshold, 3.0f);
  EXPECT_FLOAT_EQ(s.background_threshold, 0.07f);
  EXPECT_EQ(s.prog_ondrel, "myondrel");
  // The quotes around the path are taken off and the blank inside it is kept.
  EXPECT_EQ(s.prog_edit, "/usr/bin/my editor");
  // The @ before the key is not part of the name; it shows in user_progr_link instead.
  EXPECT_EQ(vp::user_progr_name[0], "Plotter");
  EXPECT_EQ(vp::user_progr_link[0], 1);
  EXPECT_TRUE(vp::link_exe_log[0]);
  // The help text is made from the program, plotit, and not from the comment "plots things" on its
  // line.
  EXPECT_EQ(vp::link_exe_help[0], "Run plotit program");
  // The 2 comes from "DOS (2)". Index 10 is the first user program, the same offset as in the
  // version table.
  EXPECT_EQ(vp::nb_dos_arg[10], 2);
  EXPECT_EQ(vp::user_progr[1], "tool2");
  // Application names are held in upper case, although the file has them in lower case.
  EXPECT_EQ(s.applications[0], "FIREFOX");
  EXPECT_EQ(s.applications[2], "EVINCE");
  EXPECT_EQ(s.web_site_count, 2);
  EXPECT_EQ(vp::web_site_comment[1], "the second");
  EXPECT_TRUE(s.after_plot_prf);
  EXPECT_TRUE(s.after_quillet);
  EXPECT_TRUE(s.after_draw);
  EXPECT_EQ(vp::user_file_extension[1], "*.xyz");
  // Worked out, RGB(1,2,3) is 1 + 512 + 196608 = 197121.
  EXPECT_EQ(vp::set_pattern[0].color, 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(vp::set_pattern[0].pen_width, 3);
  // The second style line gives its colour as the plain integer 255 instead of RGB(...), and the
  // marker is still taken from the field after it.
  EXPECT_EQ(vp::set_pattern[1].marker, 6);
  EXPECT_EQ(s.major_x, 5);
  EXPECT_EQ(s.major_y, 4);
  // Giving the graduations switches the automatic choice off.
  EXPECT_FALSE(s.auto_grad_x);
  EXPECT_EQ(vp::set_PRF_pattern[3].color, 100 + 110 * 256 + 120 * 65536);
  EXPECT_FALSE(s.write_y_negative_graduations);
  EXPECT_TRUE(s.colored_tics);
  EXPECT_FALSE(s.tics_out_of_range);
  EXPECT_EQ(vp::set_QFW_pattern[4].marker, 5);
  EXPECT_EQ(s.d3.color, 255 * 256);
  EXPECT_EQ(s.d3_lines_step, 2);
  EXPECT_TRUE(s.grid_x);
  EXPECT_FALSE(s.grid_y);
  // The X legend has the plain integer 65280, which is 255 * 256, the same green that the 3D
  // colour gets from RGB(0,255,0).
  EXPECT_EQ(s.text_colors[1], 65280);
  EXPECT_EQ(s.text_colors[2], 255 * 65536);
  // Index 1 is the Y legend here, at 0.100, whereas text_colors[1] above is the X legend: the two
  // arrays do not share an order.
  EXPECT_FLOAT_EQ(s.legends[1].x, 0.1f);
  EXPECT_FLOAT_EQ(s.frame_width, 0.65f);
  EXPECT_EQ(s.frame_features[5], 5);
  EXPECT_FLOAT_EQ(s.lambda1, 0.70926f);
  EXPECT_FLOAT_EQ(s.Z, 0.06f);
  EXPECT_TRUE(s.intrinsic_profile);
  EXPECT_EQ(vireo::data_file_description(4), "my Merlin files");
  EXPECT_EQ(s.default_raw_format, 57);
  // The file gives 3, 102, 9 in the order .dat, .prf, .uxd; they are held as pattern, raw and
  // profile format, so the last two change places.
  EXPECT_EQ(s.command_line_formats, (std::array<int, 3>{3, 9, 102}));
  EXPECT_EQ(s.command_line_values, (std::array<int, 2>{-2, 2}));
  EXPECT_EQ(s.plot_color, 7 + 8 * 256 + 9 * 65536);
  EXPECT_EQ(s.excluded_color, 20 + 30 * 256 + 40 * 65536);
  EXPECT_EQ(first.frame_width, s.frame_width);
}

// The whole default file is compared with a stored copy, so a changed default, a new line or a
// shifted column in the writer needs the stored file brought up to date as well.
TEST_F(VireoShell, DefaultFileAsWritten) {
  start_settings();
  const std::vector<std::string> lines = vireo::settings_file_lines();
  const std::vector<std::string> golden = read_lines(std::string(BRTL_TEST_DATA) + "/default_vireo.set");
  // The text written is kept beside the test for a look when it differs.
  std::ofstream out(dir_ / "written.set");
  for (const auto& l : lines) out << l << '\n';
  ASSERT_EQ(lines.size(), golden.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], golden[i]) << "line " << i + 1;
}

// At the start a missing IRF file is told and its name dropped, but the resolution code 4 from the
// same line stays. A reload keeps the name and says nothing.
TEST_F(VireoShell, ResolutionFileReportedOnlyAtStart) {
  write("vireo.set", "[MY IRF FILE]\n 4  missing.irf\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  start_settings();
  EXPECT_EQ(vp::settings.irf_file, "");
  EXPECT_EQ(vp::settings.resolution_code, 4);
  EXPECT_EQ(lines_with("box "), (std::vector<std::string>{
                                    "box buttons=0 icon=4 default=1 answer=1 title=\"Vireo message:\" text=\"missing.irf "
                                    "Erroneous IRF file defined in Vireo.set !\""}));
  vireo::read_vireo_set(0);  // a reload: neither reported nor forgotten
  EXPECT_EQ(vp::settings.irf_file, "missing.irf");
  // The transcript was not cleared, so the one box counted is still that of the start.
  EXPECT_EQ(lines_with("box ").size(), 1u);
}

// A resolution file named with its folder reads back whole.
TEST_F(VireoShell, ResolutionFileWithAFolderReadsBack) {
  start_settings(); // the settings the program holds when it writes them
  // The file has to exist, or the start would raise a box and empty the name, as in the test
  // before. The blank in its name checks that the path is not cut at the first blank.
  write("my irf.irf", "x\n");
  vp::settings.irf_file = path("my irf.irf");
  vp::settings.resolution_code = 4;
  const std::vector<std::string> written = vireo::settings_file_lines();
  {
    std::ofstream out(dir_ / "vireo.set", std::ios::trunc);
    for (const auto& l : written) out << l << '\n';
  }
  vp::settings = {};
  vp::settings_file.clear();
  start_settings();
  EXPECT_EQ(vp::settings.irf_file, path("my irf.irf"));
  EXPECT_EQ(vp::settings.resolution_code, 4);
}

// The programs, applications, web sites, file types and IRF file of the
// settings are text: names that hold words read like numbers that are not
// finite are saved as they are, the file in place and no fault of the run
// (the save failed, the old file kept, and the run ended with status 1).
TEST_F(VireoShell, SettingsOfNonFiniteWordsAreSavedAsText) {
  write("vireo.set", full_settings);
  start_settings();
  // The save writes to the path held here.
  vp::settings_file = path("vireo.set");
  vp::settings.prog_ondrel = "/opt/Fe at inf K/ondrel";
  vp::settings.applications[0] = "/usr/bin/nan browser";
  vp::settings.irf_file = "inf";
  vp::user_file_extension[0] = "*.nan";
  vp::user_file_name[0] = "files at inf K";
  // Site 0 has to lie within the count to be written. full_settings gives two sites, so the count
  // stays 2; the lower bound of 1 covers a text without any.
  vp::settings.web_site_count = std::max(vp::settings.web_site_count, 1);
  vp::web_site_name[0] = "NaN";
  vp::web_site_comment[0] = "Infinity";
  // The fault is kept outside the settings, so one left from earlier writes would be taken for a
  // fault of this save.
  brtl::units::clear_write_fault();
  // The save goes through a dialog and a message box, and both answers have to be waiting before
  // it is called.
  kit::test::queue_dialog(29900, {}, 2);
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::save_vireo_setup();
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const auto lines = read_lines(path("vireo.set"));
  const auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  for (const char* text : {"= /opt/Fe at inf K/ondrel", "Browser          = /usr/bin/nan browser", "NaN              = ",
                           "! Infinity", "     *.nan         !files at inf K"})
    EXPECT_TRUE(has(text)) << text;
  const auto irf = std::find(lines.begin(), lines.end(), "[MY IRF FILE (IRESO  IRF file name)]");
  // Both checks stop the test before the line after the heading is used, since neither end() nor a
  // position past it may be read.
  ASSERT_NE(irf, lines.end());
  ASSERT_NE(irf + 1, lines.end());
  // The first three characters are skipped, so just the name and the blanks before it are
  // compared.
  EXPECT_EQ(irf[1].substr(3), "     inf");
}

// The frame width is changed between the two saves so that the files must differ. Afterwards
// vireo.bak has to hold exactly what the first save wrote, and vireo.set something else.
TEST_F(VireoShell, SavingTwiceAndAFailedWrite) {
  start_settings();
  vp::settings_file = path("vireo.set");
  vp::settings.frame_width = 0.3f;
  kit::test::queue_dialog(29900, {}, 2);
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::save_vireo_setup();
  const auto first = read_lines(path("vireo.set"));
  vp::settings.frame_width = 0.4f;
  kit::test::queue_dialog(29900, {}, 2);
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::save_vireo_setup();
  EXPECT_EQ(read_lines(path("vireo.bak")), first);
  EXPECT_NE(read_lines(path("vireo.set")), first);

  // A folder that does not exist: the write fails, by name, and nothing is left.
  kit::test::clear_transcript();
  // The path leads into a folder that is never created, so opening the file for writing fails. The
  // box has to give the full path with the system's reason, and the save must not make the folder.
  vp::settings_file = path("no_folder/vireo.set");
  kit::test::queue_dialog(29900, {}, 2);
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::save_vireo_setup();
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("! The settings file " + path("no_folder/vireo.set") +
                           " could not be written: No such file or directory !"),
            std::string::npos)
      << boxes[0];
  EXPECT_FALSE(std::filesystem::exists(path("no_folder")));
}

TEST_F(VireoShell, FontLinesAndTheFontBlock) {
  using Font = vp::Settings::Font;
  // Builds a font line in fixed columns: the face padded to 20, five blanks, the size, then four
  // switches with ten blanks before each. sw is read at indexes 0 to 3, so it needs at least four
  // characters.
  auto line = [](const std::string& face, const std::string& size, const char* sw) {
    std::string l = " main title   :  " + brtl::pad(face, 20) + "     " + size;
    for (int i = 0; i < 4; ++i) l += std::string(10, ' ') + sw[i];
    return l;
  };
  // The same object goes through all the calls below, so what one line sets is what a refused line
  // after it must leave alone.
  Font f{"Old", 9};
  vireo::read_font_params(line("Times New Roman", " 16", "FFFT"), f);
  EXPECT_EQ(f, (Font{"Times New Roman", 16, false, false, false, true}));
  // The switches are italic, underline, strikeout and bold, in that order. A small t does not
  // count as on, so tTFT gives false, true, false, true.
  vireo::read_font_params(line("Arial", " 11", "tTFT"), f);
  EXPECT_EQ(f, (Font{"Arial", 11, false, true, false, true}));
  // The first line ends before the size and the second has letters for it. Neither may change
  // anything: had the FFFF of the second been taken, underline and bold would now be off.
  vireo::read_font_params(" main title   :      ", f);
  vireo::read_font_params(line("Arial", "abc", "FFFF"), f);
  EXPECT_EQ(f, (Font{"Arial", 11, false, true, false, true}));

  // Written, then read back: the same eight fonts; the legend symbols
  // follow the X-legend font and the bold dialog font the dialog font.
  start_settings();
  vp::settings.fonts[1] = {"DejaVu Sans", 13, false, true, true, false};
  vp::settings.fonts[7] = {"Courier", 9, true, false, false, false};
  // A copy, since the settings are cleared before the comparison.
  const auto fonts = vp::settings.fonts;
  const auto lines = vireo::settings_file_lines();
  {
    std::ofstream out(dir_ / "vireo.set", std::ios::trunc);
    for (const auto& l : lines) out << l << '\n';
  }
  vp::settings = {};
  vp::settings_file.clear();
  start_settings();
  EXPECT_EQ(vp::settings.fonts, fonts);
  // Just the face is its own; the size 13 and the switches are those of fonts[1].
  EXPECT_EQ(vp::settings.symbols, (Font{"Symbol", 13, false, true, true, false}));
  // Courier 9 italic comes from fonts[7], with bold forced on.
  EXPECT_EQ(vp::settings.dialog_bold, (Font{"Courier", 9, true, false, false, true}));
  const auto block = vireo::write_text_fonts("pgf");
  EXPECT_EQ(block[0], "# TEXT FONTS:     Typeface               point     italic  underline  strikeout       bold");
  // The 15 blanks follow from the columns: DejaVu Sans has 11 letters and is padded with 9 blanks
  // to 20, then come 5 blanks and one more before the 13 in its field of three.
  EXPECT_EQ(block[2], "#      X LEGEND:  DejaVu Sans" + std::string(15, ' ') + "13          F          T          T          F");
}

// A value of a section that does not read, is spoilt by what is glued to it,
// comes with more numbers than it takes, or lies out of its bound: the
// reader keeps what it keeps for it, and one box names the file's line.
TEST_F(VireoShell, ValuesThatCannotBeUsedAreTold) {
  // A reference to the global, which the reset in the loop assigns to but does not replace, so the
  // kept checks see the values of the current case.
  const vp::Settings &s = vp::settings;
  struct Case {
    const char *text;
    std::function<bool()> kept;
    const char *told; // after "file NAME, "
  };
  // Each case pairs a faulty text with the value that must stand afterwards and the message that
  // tells it. Two kinds of fault are handled differently: a field that does not read can cost its
  // whole line, as with the size 1,5 in a style line, while a number out of its bounds is often
  // replaced alone, as with the size nan that becomes 0.
  const Case cases[] = {
      {"[SCREEN RESOLUTION]\nscreen_width = 12abc\n",
       [&] { return s.screen_width == 1024.0f; },
       "line 2: screen_width: \"12abc\" is no number; the default is kept"},
      {"[SCREEN RESOLUTION]\nscreen_width = 800\nscreen_height = 1,5\n",
       [&] { return s.screen_height == 768.0f; },
       "line 3: screen_height: \"1,5\" is no number; the default is kept"},
      {"[SCREEN RESOLUTION]\nscreen_width = nan\n",
       [&] { return s.screen_width == 1024.0f; },
       "line 2: screen_width: nan is not between 1 and 100000; taken: 1024"},
      {"[SHIFT AND OFFSET]\nshift_x = 0.5 0.7\n",
       [&] { return s.shift_x == 0.5f; },
       "line 2: shift_x takes 1 number; ignored: 0.7"},
      {"[SHIFT AND OFFSET]\nprf_tics = inf 2\n",
       [&] { return s.tics_shift == 20.0f && s.tics_interval == 2.0f; },
       "line 2: prf_tics: inf is not between -99999 and 999999; taken: 20"},
      {"[OPTIONS]\nmax_write_filenames = 12abc\n",
       [&] {
         // Compared with a freshly built Settings, so the check does not need the default spelled
         // out.
         return s.max_write_filenames == vp::Settings{}.max_write_filenames;
       },
       "line 2: max_write_filenames: \"12abc\" is no number; the value held is "
       "kept"},
      {"[PEAK SEARCH DETECTION THRESHOLDS]\n 0.03 3.0 7\n",
       [&] { return s.peak_threshold == 0.03f; },
       "line 2: [PEAK SEARCH DETECTION THRESHOLDS] takes 2 numbers; ignored: "
       "7"},
      {"[BACKGROUND THRESHOLD]\n 0,07\n",
       [&] { return s.background_threshold == 0.05f; },
       "line 2: [BACKGROUND THRESHOLD]: \"0,07\" is no number; the default is "
       "taken"},
      {"[PATTERNS PLOT OPTIONS]\n!\n 1 255 4 1,5 0 1\n",
       [&] { return vp::set_pattern[0].color == 0xFF0000; },
       "line 3: : \"1,5\" is no number; the line is taken as no style line"},
      {"[PATTERNS PLOT OPTIONS]\n!\n 1 255 4 1.5 0 1\n 2 99999999 4 nan 0 1\n",
       [&] {
         // 99999999 is above 16777215, the largest colour that fits in three bytes. The line
         // before it keeps its colour 255, and the size nan on the faulty line itself is set to 0,
         // so the refused colour does not discard the rest of its line.
         return vp::set_pattern[0].color == 255 &&
                vp::set_pattern[1].size == 0.0f;
       },
       "line 4: [PATTERNS PLOT OPTIONS] pattern 2: colour 99999999 is not "
       "between 0 and 16777215; the colour held is kept"},
      {"[PATTERNS PLOT OPTIONS]\n!\n 1 255 4 nan 0 1\n",
       [&] { return vp::set_pattern[0].size == 0.0f; },
       "line 3: [PATTERNS PLOT OPTIONS] pattern 1 size: nan is not between 0 "
       "and 99.9; taken: 0"},
      {"[3D PLOT OPTIONS]\n3D_marker = 3x\n3D_size = 1e30\n",
       [&] { return s.d3.marker == 1 && s.d3.size == 0.0f; },
       "line 3: 3D_size: 1e+30 is not between 0 and 99.9; taken: 0"},
      {"[MY DEFAULT FORMATS]\n 2 57 102 7\n",
       [&] {
         return s.default_raw_format == vp::Settings{}.default_raw_format;
       },
       "line 2: [MY DEFAULT FORMATS] takes 3 numbers: \"2 57 102 7\"; the "
       "formats held are kept"},
      {"[MY COMMAND LINE DEFAULT FORMATS]\n 1 57 101\n",
       [&] { return s.command_line_formats[1] == 56; },
       "line 2: [MY COMMAND LINE DEFAULT FORMATS]: \"1 57 101\" are not a "
       "pattern format 1 to 16, a raw format 9 or 56 "
       "and a profile format 100 to 106; the defaults are taken"},
      {"[BACKGROUND SCREEN]\n screen: 99999999\n",
       [&] { return s.screen_color == 166 + 256 * 202 + 65536 * 240; },
       "line 2: [BACKGROUND SCREEN] screen: colour 99999999 is not between 0 "
       "and 16777215; the default is taken"},
      {"[MY RESOLUTION PARAMETERS]\n 0.01 -0.02 0.03 0 0 0 0.5\n",
       [&] { return s.resolution_given && s.Z == 0.0f; },
       "line 2: [MY RESOLUTION PARAMETERS] takes 6 numbers; ignored: 0.5"},
      {"[MY RESOLUTION PARAMETERS]\n 0.01 nan 0.03\n",
       [&] { return !s.resolution_given; },
       "line 2: [MY RESOLUTION PARAMETERS]: nan is not between -9.9999 and "
       "99.9999; no resolution parameters are taken"},
      {"[MY WAVELENGTHS (A)]\n 1.5406 1.5444 0.5 0 9\n",
       [&] { return s.lambda2 == 1.54439f; },
       "line 2: [MY WAVELENGTHS (A)] takes 1 to 4 numbers: \"1.5406 1.5444 0.5 "
       "0 9\"; the defaults are taken"},
      {"[MY WAVELENGTHS (A)]\n 0.7093,0.7136\n",
       [&] { return s.lambda1 == 1.5406f; },
       "line 2: [MY WAVELENGTHS (A)]: \"0.7093,0.7136\" holds more numbers "
       "than its 1 field (fields are separated by "
       "blanks); the defaults are taken"},
      {"[MY WAVELENGTHS (A)]\n -1.54\n", [&] { return s.lambda1 == 1.5406f; },
       "line 2: [MY WAVELENGTHS (A)]: wavelength -1.54 is not 0 or between "
       "0.01 and 100 A; the defaults are taken"},
      {"[FRAME WIDTH [0.2-0.8]]\n 0,5\n", [&] { return s.frame_width == 0.7f; },
       "line 2: [FRAME WIDTH]: \"0,5\" is no number; 0.7 is taken"},
      {"[FRAME FEATURES]\n 3 3 1 4 3 9\n",
       [&] { return s.frame_features[0] == 3; },
       "line 2: [FRAME FEATURES] takes 5 or 9 numbers: \"3 3 1 4 3 9\"; the "
       "features held are kept"},
      {"[GRADUATIONS]\n 5 -4\n", [&] { return s.auto_grad_x && s.auto_grad_y; },
       "line 2: [GRADUATIONS]: -4 is not between 0 and 999; the graduations "
       "stay automatic"},
      {"[GRID]\n 1 1 1\n", [&] { return s.grid_x && s.grid_y; },
       "line 2: [GRID] takes 2 numbers; ignored: 1"},
      {"[TEXT COLORS]\n main title: RGB(1,2)\n",
       [&] { return s.text_colors[0] == 0; },
       "line 2: [TEXT COLORS] main title: \"RGB(1,2)\" is no colour (an "
       "integer or RGB(r,g,b)); the default is taken"},
      {"[EXCLUDED REGION COLOR]\nRGB(192,192\n",
       [&] { return s.excluded_color == 192 + 256 * 192 + 65536 * 192; },
       "line 2: [EXCLUDED REGION COLOR]: \"RGB(192,192\" is no colour "
       "RGB(r,g,b); the default is taken"},
      {"[DATA FILES EXTENSIONS]\n!\n 17 *.ABC ! abc\n",
       [&] {
         // Format 17 ends the reading of the section, and the entry of format 1 is checked to be
         // untouched.
         return vireo::data_file_filter(1) == "*.XY;*.DAT;*.BGR;*.EPF;*.XYN";
       },
       "line 3: [DATA FILES EXTENSIONS]: format 17 is not between 1 and 16; "
       "this line and those after it are not read"},
      {"[LEGENDS POSITIONS AND ROTATION]\n main title: 0.5 nan 0\n",
       [&] { return s.legends[0].x == 0.6f; },
       "line 2: [LEGENDS POSITIONS AND ROTATION] main title: \"0.5 nan 0\" is "
       "not a place from -9.999 to 99.999 and an "
       "angle from -99.9 to 360; the default is taken"}};
  for (const Case &c : cases) {
    write("vireo.set", c.text);
    kit::test::clear_transcript();
    kit::test::queue_answer(kit::test::Answer::OK);
    vp::settings = {};
    vp::settings_file.clear();
    start_settings();
    EXPECT_TRUE(c.kept()) << c.text;
    const auto boxes = lines_with("box ");
    // Some texts hold two faults, such as 3D_marker = 3x with 3D_size = 1e30. They still have to
    // come in one box, and one queued answer serves each case.
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    // A search, not a comparison: the box also has its heading and, where a text holds two faults,
    // a line for the other one.
    EXPECT_NE(
        boxes[0].find(as_boxed("file " + path("vireo.set") + ", " + c.told)),
        std::string::npos)
        << c.text << "\n"
        << boxes[0];
  }
}
