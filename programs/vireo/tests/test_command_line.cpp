// The command line as the user gives it: argument vectors to vireo_main,
// the failures that fall back to the ordinary start, and the format codes
// of extensions.
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/command_line.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;

// The message goes into the queue before the program starts, because vireo_main holds control
// until its message loop ends. The command id travels in value1 and window 0 is the main window,
// so the loop reads it like a menu choice of the user.
void post(int id) {
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = id;
  kit::test::post_message(kit::MenuSelect, m);
}

// Each test calls vireo_main inside the test process, so the namespace variables of the program
// keep their values from one run to the next. The tests therefore reset what a run depends on and
// read the result from those variables and from the transcript of windows, boxes and menu states.
class CommandLine : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    vireo::readers::nb_files = 0;
    vireo::readers::x_is_tof = false;
  }
  // Runs the program with these arguments; the messages and then the exit
  // question take their answers, the exit command is queued.
  int run(std::vector<std::string> args, int messages) {
    // Answers are taken in the order they were queued, so the OKs must come before the Yes of the
    // exit question. The count has to match the boxes shown: with messages = 1 the first box takes
    // OK and the exit question Yes, and a missing message would leave its OK to the exit question.
    for (int i = 0; i < messages; ++i) kit::test::queue_answer(Answer::OK);
    post(16385);
    kit::test::queue_answer(Answer::Yes);
    // The program name goes in before any pointer is taken, since inserting moves the strings and
    // would leave earlier data() pointers dangling. args is a copy owned by this call, so the
    // program gets writable text that lives until it returns.
    args.insert(args.begin(), "vireo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return vireo::vireo_main(static_cast<int>(argv.size()), argv.data());
  }
  std::size_t windows() const { return lines_with("open window=").size(); }
};

TEST_F(CommandLine, ReadableFilesOpenTheWindowOnce) {
  // The header gives start 10, step 0.5 and end 12, that is (12 - 10) / 0.5 + 1 = 5 points,
  // matching the five counts below it. The blank in the name checks that a path with a space stays
  // one argument.
  write("scan one.dat", "10 0.5 12\n1 2 3 4 5\n");
  write("two.xy", "10 5\n11 6\n");
  // One file of each family of diffractometer-software files.
  write("s.uxd", "_START = 10\n_STEPSIZE = 0.1\n_STEPTIME = 1\n_COUNTS\n1 2 3\n");
  write("d.dql", "Alpha1=1.54\n[Data]\nAngle,Count,\n10.0,4,\n10.1,5,\n");
  write("p.xrdml", "<xrdMeasurements>\n<startPosition>10</startPosition>\n<endPosition>11</endPosition>\n"
                   "<commonCountingTime unit=\"seconds\">1</commonCountingTime>\n"
                   "<counts unit=\"counts\">5 6 7 8</counts>\n</xrdMeasurements>\n");
  // The range 10.0 to 10.2 in steps of 0.1 holds three points, the number of counts after RawScan.
  write("q.udf", "DataAngleRange,10.0,10.2,/\nScanStepSize,0.1,/\nRawScan\n       1,       2,       3\n");
  write("c.csv", "No. of points,2\n[Scan points]\nAngle,Intensity\n10.0,4\n10.1,5\n");
  write("j.jcp", "## DELTAX= 0.1\n## NPOINTS= 2\n## XYDATA= X++<Y..Y>\n   10.000         4.0         5.0\n## END=\n");
  write("t.xyy", "X\tA\n1\t5\n2\t6\n");
  // The order of the rows matters: t.xyy expects code 1 because the rows before it read two.xy
  // with that code. The two s.uxd rows and the two p.xrdml rows show that a code given as argument
  // decides over the one of the extension.
  struct Case {
    std::vector<std::string> args;
    int code, points;
  } cases[] = {
      {{path("scan one.dat"), "INSTRM=0"}, 2, 5},
      {{path("scan one.dat"), "INSTR=0", "1"}, 2, 5},
      {{path("scan one.dat"), "2"}, 2, 5},
      {{path("two.xy")}, 1, 2},
      {{path("two.xy"), "INSTRM=10"}, 1, 2},
      {{path("t.xyy")}, 1, 2},  // keeps the format code of the read before
      {{path("s.uxd"), "9"}, 9, 3},
      {{path("s.uxd"), "56"}, 56, 3},
      {{path("d.dql")}, 9, 2},
      {{path("p.xrdml")}, 13, 4},
      {{path("p.xrdml"), "58"}, 58, 4},
      {{path("q.udf")}, 13, 3},
      {{path("c.csv")}, 13, 2},
      {{path("j.jcp")}, 13, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    // pattern_count is not cleared here although the previous row left it at 1. Expecting 1 again
    // checks that a new run replaces the old pattern instead of adding to it.
    vireo::readers::nb_files = 0;
    ASSERT_EQ(run(c.args, 0), 0);
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_EQ(vp::format_code, c.code);
    EXPECT_EQ(vp::nombre_de_points[0], c.points);
    EXPECT_EQ(windows(), 1u);
    EXPECT_EQ(lines_with("box ").size(), 1u);  // the exit question
    // The file is plotted: the commands on one pattern, the fit among them,
    // are offered.
    EXPECT_EQ(vp::plotted_count, 1);
    // The transcript can hold several state changes of the same menu item, so the last line is the
    // one that tells what the user finally sees.
    const auto fit = lines_with("menu window=0 id=612 enabled=");
    ASSERT_FALSE(fit.empty());
    EXPECT_EQ(fit.back(), "menu window=0 id=612 enabled=1");
  }
}

// The transcript writes a quote inside a text as backslash and quote, so the expected text must
// carry both characters: x1 appears as (\"x1\").
std::string second_argument(const std::string& given) {
  return "! Problem in reading second command line argument (\\\"" + given +
         "\\\"): it must be a format code (vireo data.dat 1) or INSTRM=n (vireo data.dat INSTRM=10); a command file "
         "takes no other argument (vireo run.cmd) !";
}

TEST_F(CommandLine, FailuresShowOneMessageAndStartEmpty) {
  write("data.dat", "10 5\n11 6\n");
  write("run.cmd", "FILE data.dat 1\n");
  // The extension merely begins like that of a command file. It must be looked up as a data format
  // and end as the unknown code 999, not be run.
  write("run.cmdx", "x\n");
  write("bad.dat", "! only a comment\n");
  write("list.seq", "a.dat\n");
  // The readable file is listed before the bad one, so the failure comes after a good entry. The
  // run must still end with no pattern and with buffer_mode off.
  write("bad.buf", "! a list\n" + path("data.dat") + "\n" + path("bad.dat") + "\n");
  const std::string d = path("data.dat");
  struct Case {
    std::vector<std::string> args;
    std::string title, text;
  } cases[] = {
      // What a second argument must be, and that a command file takes none.
      {{d, "instrm=3"}, "Vireo message:", second_argument("instrm=3")},
      {{d, "x1"}, "Vireo message:", second_argument("x1")},
      {{path("run.cmd"), path("run.cmd")}, "Vireo message:", second_argument(path("run.cmd"))},
      {{d, "1", "two"}, "Vireo message:", "! Problem in reading third command line argument !"},
      {{d, "INSTRM=2"}, "Vireo message:", "! Erroneous Vireo format number !"},
      {{d, "17"}, "Vireo message:", "! Erroneous Vireo format number !"},
      {{"noext", "1"}, "Vireo message:", "! No extension in the data file name !"},
      {{path("gone.dat"), "1"}, "Vireo WARNING:", " ==> " + path("gone.dat") + " does not exist in the current directory"},
      {{path("run.cmdx")}, "Vireo message:", "! Erroneous (or unknown) format in command line ! (format=999)"},
      {{path("data.seq")}, "Vireo WARNING:", " ==> " + path("data.seq") + " does not exist in the current directory"},
      {{path("bad.dat")}, "Vireo message:", path("bad.dat") + " file contains no data !!"},
      {{"Last"}, "Vireo WARNING:", " ==> last.pgf does not exist in the folder " + std::filesystem::path(path("last.pgf")).parent_path().string()},
      {{d, "-NaN"}, "Vireo WARNING:", " ==> Error reading: string  2 is -NaN !!!"},
      {{"'" + d}, "Vireo message:", "! Problem in reading first command line argument !"},
      {{d, "'2"}, "Vireo message:", "! Problem in reading the arguments !"},
      {{d, "1", "\"3"}, "Vireo message:", "! Problem in reading the arguments !"},
      {{path("list.seq")}, "Vireo message:", "! Erroneous (or unknown) format in command line ! (format=-10)"},
      {{path("gone.buf")}, "Vireo WARNING:", " ==> " + path("gone.buf") + " does not exist in the current directory"},
      {{path("bad.buf")}, "Vireo message:", path("bad.dat") + " file contains no data !!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    // A wrong argument is not a failure of the program: after its message the ordinary start
    // follows, and the status is 0 once the user exits. A missing command file, in contrast,
    // returns 1.
    ASSERT_EQ(run(c.args, 1), 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 2u);
    // Matching from title=" to the closing quote compares the whole text, so extra words at either
    // end of the message fail the row. boxes[0] is the message and boxes[1] the exit question.
    EXPECT_NE(boxes[0].find("title=\"" + c.title + "\" text=\"" + c.text + "\""), std::string::npos) << boxes[0];
    EXPECT_FALSE(vp::command_line_mode);
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_FALSE(vireo::readers::buffer_mode);
    EXPECT_EQ(windows(), 1u);
  }
}

// A file of every raw family, a buffer list and the code 998 on the
// command line: read without a dialog, then the main window opens once.
TEST_F(CommandLine, RawFamiliesAndListsOpenTheWindow) {
  write("esrf.dat", "5 1 0.5 2 10 20 7 8\n5.5 1 0.5 2 11 21 7 8\n");
  // Twelve header lines come first, the fifth with twenty zeros, then three rows of an angle,
  // twenty values and a closing 100. The table expects twenty patterns, one for each value column,
  // with two points each from the three rows.
  std::string tawny = "t\nlambda : 1.5\nl3\nl4\n";
  for (int k = 1; k <= 20; ++k) tawny += "0 ";
  tawny += "\nl6\nl7\nl8\nl9\nl10\nl11\nl12\n";
  for (int i = 0; i < 3; ++i) {
    tawny += std::to_string(10 + i);
    for (int k = 1; k <= 20; ++k) tawny += " " + std::to_string(k);
    tawny += " 100\n";
  }
  write("run.tawny", tawny);
  // After seven header lines come two blocks of 70 counts, ten to a line. Each count belongs to a
  // pattern of its own and each block adds one point, hence 70 patterns of 2 points.
  std::string mpd = "1\n2\n3\n4\n5\n6\n7\n";
  for (int b = 0; b < 2; ++b) {
    mpd += "1 0.5 10 30 50 70 90 110 130\n";
    for (int k = 1; k <= 70; ++k) mpd += std::to_string(k) + (k % 10 ? " " : "\n");
  }
  write("run.mpd", mpd);
  // Each of the 50 lines has a leading number and eight counts, so the single pattern gets 50 * 8
  // = 400 points.
  std::string gannet = "title\n2\n3\n4\n5\n6\n7 first angle  22000\n";
  for (int l = 0; l < 50; ++l) gannet += "  1        1        2        3        4        5        6        7        8\n";
  write("run.00", gannet);
  write("scops.dat", "FILE\n1\n2\n3\n4\n5\n6\n1000 0 0 0 5\n1010 0 0 0 6\n");
  write("snowy.dat", "FILE a\nx\n2\nx\nmode : 1\nx\nx\n0 0 0 0 1 0 2\n2000 1000 0 0 49\n2010 1010 0 0 16\n");
  write("one.xy", "10 5\n11 6\n12 7\n");
  write("two.xy", "20 5\n21 6\n");
  // TITLE and comment lines are not file names, and a quoted name may be followed by other text.
  // The row expects code 1, that of the listed files, and 3 points, those of one.xy as the first
  // pattern.
  write("list.buf", "TITLE two files\n! names\n" + path("one.xy") + "\n\"" + path("two.xy") + "\" comment\n");
  write("empty.buf", "! nothing listed\n");
  struct Case {
    std::vector<std::string> args;
    int code, patterns, points;
  } cases[] = {
      {{path("esrf.dat"), "51"}, 51, 2, 2},
      {{path("run.tawny")}, 52, 20, 2},
      {{path("run.mpd")}, 53, 70, 2},
      {{path("run.00")}, 54, 1, 400},
      {{path("scops.dat"), "55"}, 55, 1, 2},
      {{path("snowy.dat"), "57"}, 57, 1, 2},
      {{path("list.buf")}, 1, 2, 3},
      {{path("one.xy"), "998"}, 998, 0, 0},
      {{path("empty.buf")}, 998, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    vireo::readers::nb_files = 0;
    vireo::readers::sc_scan_mode = false;
    ASSERT_EQ(run(c.args, 0), 0);
    if (c.code != 998) EXPECT_EQ(vp::format_code, c.code);
    EXPECT_EQ(vp::pattern_count, c.patterns);
    // With no pattern read, the first element says nothing about this run, so it is left
    // unchecked.
    if (c.patterns > 0) EXPECT_EQ(vp::nombre_de_points[0], c.points);
    EXPECT_EQ(windows(), 1u);
    EXPECT_EQ(lines_with("box ").size(), 1u);  // the exit question
    EXPECT_FALSE(vireo::readers::buffer_mode);
  }
}

// Every extension of the code table on the command line: a file of
// comment lines only gives the reader's "no data" message under the
// extension's code; the codes read elsewhere, and those refused, give
// their own messages.
TEST_F(CommandLine, EveryExtensionOfTheCodeTable) {
  struct Case {
    const char* ext;
    int code;
    // A null text means the reader has a message of its own and just the code is compared. Any
    // other text is matched in full, with <name> replaced by the path, and the code is then not
    // compared.
    const char* text;  // empty: the reader's "no data" message
  } cases[] = {
      {"xy", 1, ""},   {"int", 1, ""},   {"sub", 2, ""},   {"sim", 2, ""},   {"dat", 1, ""},  {"uxd", 56, ""},
      {"dql", 9, ""},  {"cpi", 12, ""},  {"udf", 13, ""},  {"jcp", 13, nullptr}, {"csv", 13, ""}, {"xrdml", 13, ""},
      {"txt", 15, ""}, {"asc", 15, ""},  {"spc", 16, ""},  {"tawny", 52, ""}, {"mpd", 53, ""}, {"00", 54, ""},
      // The result files (100 to 106) are read as result families (test_result_files).
      {"mic", 201, ""}, {"whp", 202, ""}, {"ass", 203, ""}, {"pgf", -1, "! Error reading the <name> file !"},
      {"xyy", -2, ""},
      {"seq", -10, "! Erroneous (or unknown) format in command line ! (format=-10)"},
      {"xye", 999, "! Erroneous (or unknown) format in command line ! (format=999)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const std::string name = path(std::string("data.") + c.ext);
    write(std::string("data.") + c.ext, "! comment only\n# and another\n");
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    // No row expects 7777, so a matching code must have been set by this run. Without it, the int
    // row would pass on the 1 left by the xy row before it.
    vp::format_code = 7777;
    ASSERT_EQ(run({name}, 1), 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(windows(), 1u);
    EXPECT_EQ(vp::pattern_count, 0);
    if (!c.text) {
      EXPECT_EQ(vp::format_code, c.code);  // the reader's own message
    } else if (*c.text == 0) {
      if (c.code > 0) EXPECT_EQ(vp::format_code, c.code);  // the XYY table has a reader of its own
      EXPECT_NE(boxes[0].find("text=\"" + name + " file contains no data !!\""), std::string::npos) << boxes[0];
    } else {
      std::string text = c.text;
      if (const auto at = text.find("<name>"); at != std::string::npos) text.replace(at, 6, name);
      EXPECT_NE(boxes[0].find("text=\"" + text + "\""), std::string::npos) << boxes[0];
    }
  }
}

// The run helper does not fit here: no main window opens, so there is no exit command to queue and
// no exit question to answer. The capital letters check that the extension is recognised in either
// case.
TEST_F(CommandLine, CommandFileStopsWithoutWindow) {
  kit::test::queue_answer(Answer::OK);
  std::string a0 = "vireo", a1 = "RUN.CMD";
  char* argv[] = {a0.data(), a1.data()};
  // A command file that is not there: its message, no window, a failure.
  ASSERT_EQ(vireo::vireo_main(2, argv), 1);
  EXPECT_EQ(windows(), 0u);
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("RUN.CMD command file does not exist !"), std::string::npos);
}

TEST_F(CommandLine, ExtensionCodes) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"DATA.XY", 1},   {"data.Xy", 1},  {"archive.tar.xy", 1}, {"data.xye", 999}, {"a.sub", 2},
               {"a.dat", 1},     {"a.uxd", 56},   {"a.dql", 9},          {"a.xrdml", 13},   {"a.asc", 15},
               {"a.spc", 16},    {"a.00", 54},    {"a.prf", 101},        {"a.ass", 203},    {"a.pgf", -1},
               {"a.xyy", -2},    {"a.seq", -10},  {"a.buf", 998},        {"noext", 7}};
  vp::settings.command_line_formats = {1, 56, 101};  // .dat, .uxd, .prf
  for (const auto& c : cases) {
    // The start value shows what happens without an extension: noext must leave the 7 untouched.
    // For archive.tar.xy the part after the last dot decides.
    int code = 7;
    vireo::get_numero_format(c.name, code);
    EXPECT_EQ(code, c.code) << c.name;
  }
  // The two lists meet at the edges of the accepted ranges: 16 and 17, 50 and 51, 58 and 59, 106
  // and 107, 204 and 205, -2 and -3. An unknown extension gives 999, which is refused here.
  for (int ok : {998, -1, -2, 1, 16, 51, 58, 100, 106, 201, 204}) EXPECT_TRUE(vireo::test_format(ok)) << ok;
  for (int bad : {0, 17, 50, 59, 107, 205, -3, 999}) EXPECT_FALSE(vireo::test_format(bad)) << bad;
}

}  // namespace

namespace {

// A profile file named on the command line shows the previous/next pair of
// the folder's other profile files, as the menu's Open does.
TEST_F(CommandLine, AProfileFileShowsThePairOfItsFolder) {
  const std::string prf = std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/pbso4_fix3.prf";
  // The opened file is the middle one of three, so it has a neighbour on both sides and both menu
  // items must be shown. The index counts from 1, which makes b.prf number 2.
  for (const char* name : {"a.prf", "b.prf", "c.prf"}) std::filesystem::copy_file(prf, dir_ / name);
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  ASSERT_EQ(run({path("b.prf"), "101"}, 0), 0);
  EXPECT_EQ(vireo::readers::prf_list_count, 3);
  EXPECT_EQ(vireo::readers::prf_list_index, 2);
  for (const char* id : {"id=2015 ", "id=2016 "}) {
    std::vector<std::string> states;
    for (const auto& l : lines_with("menu window=0 " + std::string(id) + "shown=")) states.push_back(l);
    ASSERT_FALSE(states.empty()) << id;
    EXPECT_EQ(states.back(), "menu window=0 " + std::string(id) + "shown=1");
  }
}

}  // namespace
