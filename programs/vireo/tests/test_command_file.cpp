// Command files run as the user starts them: `vireo run.cmd`, the lines
// read against the real NaCl pattern, the store and the boxes checked; the
// written XY, INSTRM=0, PostScript and BMP files checked against the data
// file's own numbers, ghostscript and an image reader.
#include <QImage>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

#include "brtl_read_only_folder.h"
#include "brtl_remembered.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_test_signal.h"
#include "brtl_text.h"

#include "readers/readers.h"
#include "readers/scans.h"
#include "fitting/fit_state.h"
#include "shell/command_file.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

struct Point {
  double x, y;
};

std::vector<Point> points_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<Point> r;
  for (double x, y; in >> x >> y;) r.push_back({x, y});
  return r;
}

// The points of a written XY file, below its "!" header lines.
std::vector<Point> exported_points(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<Point> r;
  for (std::string l; std::getline(in, l);) {
    Point p{};
    if (!l.empty() && l[0] != '!' && std::istringstream(l) >> p.x >> p.y) r.push_back(p);
  }
  return r;
}

class CommandFile : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    vireo::readers::nb_files = 0;
    vp::pattern_count = 0;
    std::filesystem::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/nacl01.dat",
                               dir_ / "nacl01.dat");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(dir_.parent_path());
    VireoShell::TearDown();
  }
  // Writes the command file and starts the program on it; every box takes OK.
  int run(const std::string& text, int boxes = 0) {
    write("run.cmd", text);
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    std::string prog = "vireo", arg = path("run.cmd");
    char* argv[] = {prog.data(), arg.data()};
    return vireo::vireo_main(2, argv);
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) r.push_back(e.title + "|" + e.text);
    return r;
  }
  // A fresh run of the command file's lines, which end in SAVE_AS_XY: the
  // points of the XY file it writes (the run succeeds without a box).
  std::vector<Point> exported_by(const std::string& lines, const std::string& xy) {
    kit::test::reset();
    vp::pattern_count = 0;
    fs::remove(dir_ / xy);
    EXPECT_EQ(run(lines), 0);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    return exported_points(dir_ / xy);
  }
  static float x(int i, int n = 1) { return vp::X[vireo::readers::at(n, i)]; }
  static float y(int i, int n = 1) { return vp::Y[vireo::readers::at(n, i)]; }
};

TEST_F(CommandFile, AResultFileWhoseLastPatternIsEmptyExportsTheCurvesBeforeIt) {
  // A refinement's G(r) file names no pairs file: its pairs pattern holds
  // nothing, and SAVE_AS_XY said "no point lies between 0 and 0".
  write("r.prf", "G(r) test\n# R  G(r)\nPairs file for phase 'Ni' : \nNPOINTS: 3\nLegend_X r\nLegend_Y G\n"
                 "1.52 0.345 0.01 0.339\n1.60 0.2 0.01 0.21\n1.70 -0.1 0.01 -0.09\n");
  const std::vector<Point> xy = exported_by("FILE R.PRF 101\nSAVE_AS_XY\n", "r_prf.XY");
  ASSERT_EQ(xy.size(), 3u);
  EXPECT_NEAR(xy.front().x, 1.52, 1e-4);
  EXPECT_NEAR(xy.back().x, 1.70, 1e-4);
}

// FILE of a result file selects the last pattern, its family's last slot
// that holds points (a G(r) fit without pairs: its difference; a PRF: its
// reflection marks), and MULTIPLY_Y, OFFSET_X and SAVE_AS_XY act on that one
// pattern: the XY holds it scaled and shifted.  (SAVE_AS_XY took the
// observed pattern while MULTIPLY and OFFSET changed the last one: the XY
// held the observed curve unscaled and unshifted.)
TEST_F(CommandFile, FileOfAResultFileSelectsTheLastPatternEveryKeywordActsOn) {
  write("g.prf", "G(r) test\n# R  G(r)\nPairs file for phase 'Ni' : \nNPOINTS: 3\nLegend_X r\nLegend_Y G\n"
                 "1.52 0.345 0.01 0.339\n1.60 0.2 0.01 0.21\n1.70 -0.1 0.01 -0.09\n");
  write("r.prf",
        "PbSO4 test CELL: 8.48 5.39 6.96 90 90 90 SPGR: P n m a\n  2      6     1.90900     1.90900     0.00000     0.00000"
        "     0.00000\n 2 1 0 0 1\n      20.10000      20.20000\n 2Theta Yobs Ycal Yobs-Ycal Backg Posr       h\n"
        "     20.0000      101       91       10       80\n     20.0500      102       92       10       80\n"
        "     20.1000      103       93       10       80\n     20.1500      104       94       10       80\n"
        "     20.2000      105       95       10       80\n     20.2500      106       96       10       80\n"
        "     20.0500                                          -50 (  1  1  1)   0  1\n"
        "     20.1500                                          -50 (  2  0  0)   0  1\n"
        "     20.1000                                         -100 (  0  1  1)   0  1\n");
  const struct {
    const char* file;
    const char* xy;
    int slot;
    std::size_t points;
  } cases[] = {{"G.PRF", "g_prf.XY", 3, 3}, {"R.PRF", "r_prf.XY", 4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = std::string("FILE ") + c.file + " 101\n";
    const std::vector<Point> plain = exported_by(file + "SAVE_AS_XY\n", c.xy);
    const std::vector<Point> xy = exported_by(file + "MULTIPLY_Y 2\nOFFSET_X 0.5\nSAVE_AS_XY\n", c.xy);
    ASSERT_EQ(vp::pattern_count >= c.slot ? vp::nombre_de_points[c.slot - 1] : -1, static_cast<int>(c.points));
    for (int k = c.slot + 1; k <= vp::pattern_count; ++k) EXPECT_EQ(vp::nombre_de_points[k - 1], 0);
    ASSERT_EQ(plain.size(), c.points);
    ASSERT_EQ(xy.size(), c.points);
    for (std::size_t i = 0; i < c.points; ++i) {
      SCOPED_TRACE(i);
      const int n = static_cast<int>(i) + 1;
      EXPECT_NEAR(xy[i].x, plain[i].x + 0.5, 1e-4);
      EXPECT_NEAR(xy[i].y, 2.0 * plain[i].y, 1e-3);
      // the slot itself, as the run left it
      EXPECT_NEAR(xy[i].x, x(n, c.slot), 1e-4);
      EXPECT_NEAR(xy[i].y, y(n, c.slot), 1e-3);
    }
  }
}

TEST_F(CommandFile, FileLinesReadThePatternWhateverTheirCaseAndOrder) {
  struct Case {
    const char* line;
    int patterns;
  } cases[] = {
      {"file nacl01.dat 1", 1},   // upper-cased, found whatever the case on disk
      {"FILE 1 NACL01.DAT", 1},   // code first
      {"FILE NACL01.DAT,1", 1},
      {"FILE NACL01.DAT 1\nFILE NACL01.DAT 1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run(std::string(c.line) + "\n"), 0);
    EXPECT_EQ(vp::pattern_count, c.patterns);
    EXPECT_EQ(vp::nombre_de_points[0], 840);
    EXPECT_FLOAT_EQ(x(1), 19.9143f);
    EXPECT_FLOAT_EQ(y(1), 31.0f);
    EXPECT_EQ(vp::selected_pattern, c.patterns);
    EXPECT_NEAR(vireo::command_file.mean_step, (x(840) - x(1)) / 839.0f, 1e-5f);
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(CommandFile, FailingLinesEndTheRunWithTheirMessageAndAFailureStatus) {
  struct Case {
    const char* text;
    const char* box;
  } cases[] = {
      {" FILE NACL01.DAT 1\n", "Vireo message:| ! Error reading 'FILE' arguments in RUN.CMD !"},
      {"FILE NACL01.DAT\n", "Vireo message:| ! Error reading 'FILE' arguments in RUN.CMD !"},
      {"FILE NACL01.DAT 77\n", "Vireo message:|! Erroneous Vireo format number !"},
      {"FILE NONE.DAT 1\n", "Vireo WARNING:| ==> NONE.DAT does not exist in the current directory"},
      {"SUBSTRACT A.DAT B.DAT\n",
       "Vireo message:| ! \"SUBSTRACT\" keyword needs at least 3 arguments (file_1, file_2, common format) !"},
      {"SUBSTRACT NACL01.DAT NACL01.DAT 1 T\n", "Vireo message:| ! Error reading 'REMOVE_FILES' argument in RUN.CMD !"},
      {"SUBSTRACT NACL01.DAT NACL01.DAT 14\n", "Vireo message:|! Wrong format (#14) for SUBSTRACT routine !"},
      {"SUBSTRACT A.DAT NACL01.DAT 1\n", "Vireo WARNING:| ==> A.DAT does not exist in the current directory"},
      {"SHIFT_X 1 2 3 4 5 6 7 8 9 10 11\n", "Vireo message| Too much arguments in the commandSHIFT_X !!"},
      // a blank first line ends the run before any command: nothing was
      // done, with status 0 and no word
      {"\n", "Vireo message:| ! file RUN.CMD, line 1: the command file begins with a blank line, which ends it: nothing is "
              "done !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::reset();
    vp::pattern_count = 0;
    // The line after the failing one is never run.
    EXPECT_EQ(run(std::string(c.text) + "FILE NACL01.DAT 1\n", 1), 1);
    std::string b = c.box;
    // The command file's name comes as given: the test's own path.
    const auto at = b.find("RUN.CMD");
    if (at != std::string::npos) b.replace(at, 7, path("run.cmd"));
    EXPECT_EQ(boxes(), std::vector<std::string>{b});
    EXPECT_EQ(vp::pattern_count, 0);
  }
  // An empty command file does nothing, and says so.
  kit::test::reset();
  EXPECT_EQ(run("", 1), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Vireo message:| ! The command file " + path("run.cmd") +
                                              " is empty: nothing is done !"});
  kit::test::reset();
  std::string prog = "vireo", arg = path("missing.cmd");
  char* argv[] = {prog.data(), arg.data()};
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::vireo_main(2, argv), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Vireo message:|! " + path("missing.cmd") + " command file does not exist !"});
}

TEST_F(CommandFile, TransformKeywordsActOnTheLastPattern) {
  struct Case {
    const char* line;
    float x1, y1;  // first point afterwards
  } cases[] = {
      {"MULTIPLY_Y 2", 19.9143f, 62.0f},
      {"MULTIPLY_Y T", 19.9143f, 31.0f},
      {"MULTIPLY_X 0.0000001", 19.9143f, 31.0f},
      {"OFFSET_X 0.0000005", 19.9143f, 31.0f},
      {"OFFSET_X ABC", 19.9143f, 31.0f},
      {"OFFSET_Y 4.5", 19.9143f, 35.5f},
      {"OFFSET_X -1", 18.9143f, 31.0f},
      {"SHIFT_X 0.0000005", 19.9143f, 31.0f},
      {"! a comment line\nMULTIPLY_Y 3", 19.9143f, 93.0f},
      {"\nMULTIPLY_Y 3", 19.9143f, 31.0f},  // a blank line ends the file
      {"TRANSF_D_TO_2THETA", 19.9143f, 31.0f},  // not a keyword
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run("FILE NACL01.DAT 1\n" + std::string(c.line) + "\n"), 0);
    ASSERT_EQ(vp::pattern_count, 1);
    EXPECT_NEAR(x(1), c.x1, 1e-4f);
    EXPECT_FLOAT_EQ(y(1), c.y1);
  }
}

TEST_F(CommandFile, WaveAndSpaceConversions) {
  struct Case {
    const char* line;
    float wave;
  } cases[] = {{"WAVE", 1.54060f}, {"WAVE 0.0005", 1.54060f}, {"WAVE 0.7093", 0.7093f}, {"WAVE X", 1.54060f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run("FILE NACL01.DAT 1\n" + std::string(c.line) + "\n"), 0);
    EXPECT_FLOAT_EQ(vireo::readers::longueur_d_onde[0], c.wave);
  }
  // 2theta to d at the copper wavelength, then back by the short form.
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE NACL01.DAT 1\nWAVE 1.5406\nTRANSF_2THETA_TO_D\n"), 0);
  const float d = 1.5406f / (2.0f * std::sin(19.9143f * 3.14159265f / 360.0f));
  EXPECT_NEAR(x(1), d, 2e-4f);
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE NACL01.DAT 1\nWAVE 1.5406\nTRANSF_2THETA_D\nTRANSF_D_TO_2THETA\nTRANSF_D_2THETA\n"), 0);
  EXPECT_NEAR(x(1), 19.9143f, 2e-3f);
}

TEST_F(CommandFile, KeywordsOnAPatternSkipWhenNoneIsLoaded) {
  EXPECT_EQ(run("MULTIPLY_Y 2\nOFFSET_Y 1\nSHIFT_X 1\nWAVE 0.7\n"), 0);
  EXPECT_EQ(vp::pattern_count, 0);
  EXPECT_TRUE(boxes().empty());
}

// A FILE line whose file the reader refuses (text, empty, more points than
// the store holds): the run goes on, the exports after it write nothing and
// say so, a later FILE line is read and exported, and the run ends with a
// failure status.
TEST_F(CommandFile, ARefusedFileLeavesNothingToExportAndFailsTheRun) {
  std::string big;
  for (int i = 0; i < 15001; ++i) big += std::to_string(10.0 + 0.01 * i) + " 5\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"TEXT.DAT", "hello world\nno numbers here\n"}, {"EMPTY.DAT", ""}, {"BIG.DAT", big}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    const std::string stem = std::string(c.name).substr(0, std::string(c.name).find('.'));
    // The reader's box, the two exports' boxes; then NaCl is read and saved.
    EXPECT_EQ(run(std::string("FILE ") + c.name + " 1\nSAVE_AS_XY\nEPS\nFILE NACL01.DAT 1\nSAVE_AS_XY\n", 8), 1);
    EXPECT_FALSE(fs::exists(dir_ / (stem + ".EPS")));
    EXPECT_FALSE(fs::exists(dir_ / (stem + "_DAT.XY")));
    const std::vector<std::string> said = boxes();
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "Vireo message:| ! SAVE_AS_XY: no pattern has been read, nothing is written !"),
              said.end())
        << ::testing::PrintToString(said);
    EXPECT_NE(std::find(said.begin(), said.end(), "Vireo message:| ! EPS: no pattern has been read, nothing is written !"),
              said.end());
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_EQ(read_lines(path("nacl01_dat.XY")).size(), 848u);
    fs::remove(dir_ / "nacl01_dat.XY");
  }
}

// A FILE line reads its file from a new store's state: the abscissa kind,
// legends, wavelengths and first abscissa of the file read before are not
// the next file's.  After a G(r) result file the NaCl export was headed
// "X_data : Distance r (A)" without its WAVE line; after a time-of-flight
// INSTRM=0 file and RESET it was taken as time of flight (the first
// abscissa of 5000 was kept); after a file whose comment gave 0.7093 A its
// WAVE line held 0.7093; after TRANSF_2THETA_D its legend was "d".  Angles
// after time-of-flight patterns in one store are still refused.
TEST_F(CommandFile, EachFileStartsFromTheStateOfANewStore) {
  const std::string nacl = "FILE NACL01.DAT 1\nSAVE_AS_XY\n";
  ASSERT_EQ(run(nacl), 0);
  const std::vector<std::string> alone = read_lines(path("nacl01_dat.XY"));
  ASSERT_GT(alone.size(), 8u);
  ASSERT_EQ(alone[2].substr(0, 12), "! WAVE (A): ");
  write("r.prf", "G(r) test\n# R  G(r)\nPairs file for phase 'Ni' : \nNPOINTS: 3\nLegend_X r\nLegend_Y G\n"
                 "1.52 0.345 0.01 0.339\n1.60 0.2 0.01 0.21\n1.70 -0.1 0.01 -0.09\n");
  write("tof.dat", "5000 10 5100\n1 2 3 4 5 6 7 8 9 10 11\n");
  write("mo.dat", "! WAVE: 0.7093\n10 5\n11 6\n12 7\n");
  const char* first[] = {"FILE R.PRF 101", "FILE TOF.DAT 2\nRESET", "FILE MO.DAT 1", "FILE MO.DAT 1\nTRANSF_2THETA_D"};
  for (const char* f : first) {
    SCOPED_TRACE(f);
    kit::test::reset();
    vp::pattern_count = 0;
    fs::remove(dir_ / "nacl01_dat.XY");
    ASSERT_EQ(run(std::string(f) + "\n" + nacl), 0) << ::testing::PrintToString(boxes());
    EXPECT_EQ(read_lines(path("nacl01_dat.XY")), alone);
    EXPECT_TRUE(vireo::readers::x_is_2theta);
    EXPECT_FALSE(vp::time_of_flight);
  }
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE TOF.DAT 2\nFILE NACL01.DAT 1\n", 1), 1);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Vireo message: nacl01.dat|! Constant wavelength data cannot be mixed "
                                               "with time of flight data !"}));
  EXPECT_EQ(vp::pattern_count, 1);
}

// The export range follows the pattern into d and back: every point is
// written in d, and the round trip keeps the last point, whose 2theta came
// back an ulp or two away from the range's end.
TEST_F(CommandFile, TheExportRangeFollowsTheSpaceConversions) {
  const std::vector<Point> data = points_of(dir_ / "nacl01.dat");
  ASSERT_EQ(data.size(), 840u);
  const double wave = 1.5406;
  struct Case {
    const char* lines;
    bool in_d;
  } cases[] = {{"TRANSF_2THETA_D\n", true}, {"TRANSF_2THETA_D\nTRANSF_D_2THETA\n", false},
               {"TRANSF_2THETA_Q\nTRANSF_Q_D\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::vector<Point> got =
        exported_by(std::string("FILE NACL01.DAT 1\nWAVE 1.5406\n") + c.lines + "SAVE_AS_XY\n", "nacl01_dat.XY");
    ASSERT_EQ(got.size(), data.size());
    for (std::size_t i : {std::size_t{0}, data.size() - 1}) {
      const double want = c.in_d ? wave / (2.0 * std::sin(data[i].x * M_PI / 360.0)) : data[i].x;
      EXPECT_NEAR(got[i].x, want, 2e-4) << i;
      EXPECT_DOUBLE_EQ(got[i].y, data[i].y);
    }
  }
}

// In d the legend is the UTF-8 "d (Å)" inside; the files keep their bytes:
// the XY header's Windows-1252 byte 0xC5, the PostScript's code 301 shown
// in a font re-encoded with it (not the plain font, where 301 is a grave).
TEST_F(CommandFile, TheLegendInDKeepsTheBytesOfEachFile) {
  EXPECT_EQ(run("FILE NACL01.DAT 1\nWAVE 1.5406\nTRANSF_2THETA_D\nSAVE_AS_XY\nEPS\n"), 0);
  EXPECT_EQ(vireo::readers::x_legend, "d (\xC3\x85)");
  const std::string xy = brtl::sys::read_file(dir_ / "nacl01_dat.XY").value_or("");
  EXPECT_NE(xy.find("! X_data : d (\xC5)"), std::string::npos);
  EXPECT_EQ(xy.find("\xC3"), std::string::npos);
  const std::vector<std::string> ps = read_lines(path("nacl01.EPS"));
  std::size_t shown = ps.size();
  for (std::size_t i = 0; i < ps.size(); ++i)
    if (ps[i].find("( d\\040\\050\\301\\051)") != std::string::npos) shown = i;
  ASSERT_LT(shown, ps.size());
  // The font line in force names a re-encoded ("-Symbol") font.
  std::size_t font = shown;
  while (font > 0 && ps[font].find("findfont") == std::string::npos) --font;
  EXPECT_NE(ps[font].find("-Symbol findfont"), std::string::npos) << ps[font];
  // ghostscript renders it.
  const brtl::sys::RunResult gs = brtl::sys::run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path("nacl01.EPS")}, dir_ / "gs.txt", dir_);
  EXPECT_EQ(gs.exit_status, 0) << brtl::sys::read_file(dir_ / "gs.txt").value_or("");
}

// A file that cannot be created ends the run at its line, after the box
// that names it, with a failure status.
TEST_F(CommandFile, AnXyOrInstrm0FileThatCannotBeWrittenEndsTheRun) {
  struct Case {
    const char* line;
    const char* blocked;
  } cases[] = {{"SAVE_AS_XY", "nacl01_dat.XY"}, {"SAVE_AS_INSTRM_0", "nacl01_INSTRM0.dat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    fs::create_directory(dir_ / c.blocked);
    EXPECT_EQ(run(std::string("FILE NACL01.DAT 1\n") + c.line + "\nEPS\n", 1), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(c.blocked), std::string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find("nothing has been saved"), std::string::npos) << boxes()[0];
    EXPECT_FALSE(fs::exists(dir_ / "nacl01.EPS"));  // the line after it never ran
    fs::remove(dir_ / c.blocked);
  }
}

// An export into a folder that refuses writing gives the system's reason
// in its box (the box said only that the file could not be made).
TEST_F(CommandFile, AnExportIntoAReadOnlyFolderSaysTheSystemsReason) {
  std::ifstream in(dir_ / "nacl01.dat", std::ios::binary);
  std::stringstream nacl;
  nacl << in.rdbuf();
  brtl_test::ReadOnlyFolder folder(dir_ / "ro", {{"nacl01.dat", nacl.str()}});
  if (!folder.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  for (const char* line : {"SAVE_AS_XY", "SAVE_AS_INSTRM_0", "EPS", "BMP"}) {
    SCOPED_TRACE(line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run(std::string("FILE RO/NACL01.DAT 1\n") + line + "\n", 1), 1);
    ASSERT_EQ(boxes().size(), 1u);
    const std::string box = boxes()[0];
    EXPECT_TRUE(box.find("Read-only file system") != std::string::npos ||
                box.find("Permission denied") != std::string::npos)
        << box;
    EXPECT_NE(box.find("ro/nacl01"), std::string::npos) << box;
  }
}

// A picture that cannot be created names the file as the data file's folder
// gives it, not its bare name.
TEST_F(CommandFile, APictureThatCannotBeWrittenIsNamedWithItsFolder) {
  fs::create_directory(dir_ / "pics");
  fs::copy_file(dir_ / "nacl01.dat", dir_ / "pics" / "nacl01.dat");
  for (const char* line : {"EPS", "BMP"}) {
    SCOPED_TRACE(line);
    kit::test::reset();
    vp::pattern_count = 0;
    const std::string blocked = std::string("nacl01.") + line;
    fs::create_directory(dir_ / "pics" / blocked);
    EXPECT_EQ(run(std::string("FILE PICS/NACL01.DAT 1\n") + line + "\n", 1), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("pics/" + blocked), std::string::npos) << boxes()[0];
    fs::remove(dir_ / "pics" / blocked);
  }
}

// Every file a command file writes gets the ordinary mode of a new file.
TEST_F(CommandFile, WrittenFilesGetTheUmaskMode) {
  const mode_t kept = ::umask(022);
  const int status = run("FILE NACL01.DAT 1\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\nFIT_SINGLE_PEAK 34 36\nEPS\nBMP\n");
  ::umask(kept);
  EXPECT_EQ(status, 0);
  for (const char* name : {"nacl01_dat.XY", "nacl01_INSTRM0.dat", "nacl01_PF.RST", "nacl01.EPS", "nacl01.BMP"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir_ / name));
    EXPECT_EQ(fs::status(dir_ / name).permissions() & fs::perms::all, fs::perms(0644));
  }
}

TEST(CommandFilePermut, OrdersTwoReals) {
  float a = 40, b = 10;
  vireo::permut_real(a, b);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 40);
  float c = 1, d = std::nanf("");
  vireo::permut_real(c, d);
  EXPECT_EQ(c, 1);
}

TEST_F(CommandFile, ConvertedPatternIsWrittenAsPostScriptBitmapXyAndInstrm0) {
  const std::vector<Point> data = points_of(dir_ / "nacl01.dat");
  ASSERT_EQ(data.size(), 840u);
  EXPECT_EQ(run("FILE NACL01.DAT 1\n"
                "WAVE 1.5406\n"
                "TRANSF_2THETA_D\n"
                "TRANSF_D_2THETA\n"
                "FIT_SINGLE_PEAK 36 34\n"
                "EPS\n"
                "BMP\n"
                "SAVE_AS_XY 30 40\n"
                "SAVE_AS_INSTRM_0\n"),
            0);
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());

  // XY: the header of the layout, then the points of 30 to 40 degrees,
  // back in 2theta after the trip through d.
  const std::vector<std::string> xy = read_lines(path("nacl01_dat.XY"));
  ASSERT_GT(xy.size(), 5u);
  std::size_t first = 0;
  while (first < xy.size() && xy[first].rfind("!", 0) == 0) ++first;
  ASSERT_LT(first, xy.size());
  std::vector<Point> want;
  for (const auto& p : data)
    if (p.x >= 30.0 && p.x <= 40.0) want.push_back(p);
  ASSERT_EQ(xy.size() - first, want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string& l = xy[first + i];
    ASSERT_EQ(l.size(), 26u) << l;  // 1x, f10.4, f15.5
    double x = 0, y = 0;
    std::istringstream(l) >> x >> y;
    EXPECT_NEAR(x, want[i].x, 2e-4) << l;
    EXPECT_DOUBLE_EQ(y, want[i].y) << l;
  }

  // INSTRM=0: start, step and end of the pattern's own grid, then its
  // counts, one for every point: the first is the first point's own count.
  const std::vector<std::string> i0 = read_lines(path("nacl01_INSTRM0.dat"));
  ASSERT_GT(i0.size(), 2u);
  double start = 0, step = 0, end = 0;
  std::size_t row = 0;
  while (row < i0.size() && !(std::istringstream(i0[row]) >> start >> step >> end)) ++row;
  ASSERT_LT(row, i0.size());
  EXPECT_NEAR(start, data.front().x, 2e-3);
  EXPECT_NEAR(end, data.back().x, 2e-2);
  EXPECT_NEAR(step, (data.back().x - data.front().x) / 839.0, 2e-5);
  std::vector<int> counts;
  for (std::size_t k = row + 1; k < i0.size(); ++k) {
    ASSERT_LE(i0[k].size(), 80u);
    std::istringstream in(i0[k]);
    for (int c; in >> c;) counts.push_back(c);
  }
  ASSERT_EQ(counts.size(), 840u);
  EXPECT_EQ(counts.front(), static_cast<int>(data.front().y));

  // The single peak of 34 to 36 degrees: its fitted position by the
  // highest count there, its d-spacing by Bragg's law at the listed
  // wavelength, a width of a few steps.
  double top_x = 0, top_y = -1;
  for (const auto& p : data)
    if (p.x >= 34.0 && p.x <= 36.0 && p.y > top_y) top_x = p.x, top_y = p.y;
  const std::vector<std::string> rst = read_lines(path("nacl01_PF.RST"));
  double wave = 0, pos = 0, sig = 0, d = 0, inten = 0, sig_i = 0, fwhm = 0;
  for (const auto& l : rst) {
    if (l.rfind("!    wave (A):", 0) == 0) std::istringstream(l.substr(14)) >> wave;
    if (!l.empty() && l[0] != '!') std::istringstream(l) >> pos >> sig >> d >> inten >> sig_i >> fwhm;
  }
  ASSERT_GT(wave, 1.5);
  EXPECT_NEAR(pos, top_x, 0.05);
  EXPECT_NEAR(d, wave / (2.0 * std::sin(pos * M_PI / 360.0)), 1e-4);
  EXPECT_GT(fwhm, 3 * 0.0387);
  EXPECT_LT(fwhm, 1.0);
  EXPECT_GT(inten, 0.0);

  // PostScript: ghostscript renders it without error inside the letter page.
  const std::string eps = path("nacl01.EPS");
  ASSERT_TRUE(fs::exists(eps));
  const std::vector<std::string> ps = read_lines(eps);
  ASSERT_GT(ps.size(), 10u);
  EXPECT_EQ(ps[0], "%!PS-Adobe-1.0");
  EXPECT_NE(std::find(ps.begin(), ps.end(), "%%BoundingBox: 0  0  612  792                  "), ps.end());
  const brtl::sys::RunResult gs = brtl::sys::run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=letter", "-sDEVICE=bbox", eps}, dir_ / "gs.txt", dir_);
  EXPECT_TRUE(gs.started);
  EXPECT_EQ(gs.exit_status, 0)
      << brtl::sys::read_file(dir_ / "gs.txt").value_or("");

  // BMP: a picture of the plot window, not blank.
  const QImage bmp(QString::fromStdString(path("nacl01.BMP")));
  ASSERT_FALSE(bmp.isNull());
  EXPECT_GT(bmp.width(), 100);
  EXPECT_GT(bmp.height(), 100);
  std::set<QRgb> colours;
  for (int y = 0; y < bmp.height(); y += 7)
    for (int x = 0; x < bmp.width(); x += 7) colours.insert(bmp.pixel(x, y));
  EXPECT_GT(colours.size(), 1u);
}

TEST_F(CommandFile, SubstractWritesTheDifferenceTimesItsFactor) {
  write("A.DAT", "10.0 100\n10.5 80\n11.0 60\n11.5 40\n");
  write("B.DAT", "10.0 30\n10.5 20\n11.0 70\n11.5 10\n");
  // With a sigma column per pattern the difference carries the sigma of
  // both counts, sqrt(a + b) times the factor, under the heading that names
  // it; without, the heading names the two columns written.
  struct Case {
    const char* line;
    double factor;
    bool sigmas;
  } cases[] = {{"SUBSTRACT A.DAT B.DAT 1", 1.0, false},
               {"SUBSTRACT A.DAT B.DAT 1 2", 2.0, false},
               {"SUBSTRACT A.DAT B.DAT 1 2", 2.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.sigmas ? " with sigmas" : ""));
    kit::test::reset();
    vp::pattern_count = 0;
    vireo::readers::sigma_arays = c.sigmas;
    fs::remove(dir_ / "A-B.xy");
    EXPECT_EQ(run(std::string(c.line) + "\n"), 0);
    vireo::readers::sigma_arays = false;
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(vp::pattern_count, 0);
    const std::vector<std::string> lines = read_lines(path("A-B.xy"));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "! File 1 : A.DAT");
    EXPECT_EQ(lines[1], "! File 2 : B.DAT");
    EXPECT_EQ(lines[2], "! File_1 - file_2 data");
    EXPECT_EQ(lines[3], vireo_test::printf_line("! REM : data (and sigmas) have been multiplied by %10.4f", c.factor));
    EXPECT_EQ(lines[4], c.sigmas ? "!     X         Y        sig_Y" : "!     X         Y");
    const double a[] = {100, 80, 60, 40}, b[] = {30, 20, 70, 10};
    const double xs[] = {10.0, 10.5, 11.0, 11.5};
    const std::vector<std::string> body(lines.end() - 4, lines.end());
    for (int i = 0; i < 4; ++i) {
      const std::string row = vireo_test::printf_line(" %10.4f%15.5f", xs[i], (a[i] - b[i]) * c.factor);
      EXPECT_EQ(body[static_cast<std::size_t>(i)],
                c.sigmas ? row + vireo_test::printf_line("%15.5f", std::sqrt(a[i] + b[i]) * c.factor) : row);
    }
  }
}

TEST_F(CommandFile, SubstractOfPatternsOnOtherGridsWritesNothingAndFails) {
  // The second file measured from another start (every X 0.02 further,
  // half a step of nacl01): no point has a partner, and the file written
  // was the second pattern times the factor.
  fs::copy_file(dir_ / "nacl01.dat", dir_ / "A.DAT");
  std::string b;
  for (const Point& p : points_of(dir_ / "nacl01.dat")) b += vireo_test::printf_line("%.4f 10\n", p.x + 0.02);
  write("B.DAT", b);
  EXPECT_EQ(run("SUBSTRACT A.DAT B.DAT 1 2\n", 1), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Vireo message: Difference curve|! X values are not identical !"});
  EXPECT_FALSE(fs::exists(dir_ / "A-B.xy"));
  EXPECT_EQ(vp::pattern_count, 0);
}

// The job a command file's fit writes runs again: it names the reader of
// the pattern (Inst 10 for code 1) and the wavelength WAVE gave.  It held
// Inst 0 and zero wavelengths, so that "Fit with CWL .PIK/.NEW" read
// nacl01.dat as free format and refused it.
TEST_F(CommandFile, TheFitsJobRunsAgainFromTheMenuToTheSameRow) {
  const std::string lines = "FILE nacl01.dat 1\nWAVE 1.5406\nFIT_SINGLE_PEAK 34 36\n";
  ASSERT_EQ(run(lines), 0);
  const std::vector<std::string> job = read_lines(path("nacl01_PF.new"));
  ASSERT_GE(job.size(), 4u);
  std::istringstream head(job[2]);
  std::vector<double> h;
  for (double v; head >> v;) h.push_back(v);
  ASSERT_EQ(h.size(), 14u) << job[2];
  EXPECT_EQ(h[6], 10) << job[2];
  EXPECT_EQ(job[3].substr(0, 12), "    1.540600") << job[3];
  // The rows of the result file: one per fit, appended.
  auto rows = [&] {
    std::vector<std::string> r;
    for (const std::string& l : read_lines(path("nacl01_PF.RST")))
      if (!l.empty() && l[0] != '!') r.push_back(l);
    return r;
  };
  ASSERT_EQ(rows().size(), 1u);
  const std::string first = rows()[0];
  EXPECT_EQ(first.substr(0, 36), "   34.944576    0.000730     2.56558") << first;

  // The menu: the job and the data file chosen in their dialogs.
  kit::test::reset();
  vp::batch_mode = false;
  vp::pik_mode = true;
  vp::fit_done = false;
  vireo::plotting::auto_search_on = false;
  kit::test::queue_file(path("nacl01_PF.new"));
  kit::test::queue_file(path("nacl01.dat"));
  for (int i = 0; i < 3; ++i) kit::test::queue_answer(Answer::OK);
  vireo::rw_control(614);
  const std::vector<std::string> said = boxes();
  EXPECT_NE(std::find(said.begin(), said.end(), "Vireo message: profile fitting| Convergence Reached!"), said.end())
      << ::testing::PrintToString(said);
  ASSERT_EQ(rows().size(), 2u) << ::testing::PrintToString(said);
  EXPECT_EQ(rows()[1].substr(0, 36), first.substr(0, 36));
  // And the command file once more: the same row again.
  kit::test::reset();
  vp::pattern_count = 0;
  ASSERT_EQ(run(lines), 0);
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_EQ(rows()[2].substr(0, 36), first.substr(0, 36));
}

// A fit far along the abscissa (a time of flight of 10^4 to 10^7 us, which
// the patterns hold): every result file holds its values whole, the job
// runs again from the menu to the same row and its profile file reads
// back.  From 10^5 the job was refused as too wide for its fields (status
// 1) while the RST, REF and OUT files held asterisks; at 10^4 the job's
// two limits ran together ("9970.500010030.0000") and did not read again.
TEST_F(CommandFile, AFitFarAlongTheAbscissaWritesEveryFileWhole) {
  const struct {
    double centre, step;
  } cases[] = {{1e4, 0.5}, {1e5, 5.0}, {9.99e6, 5.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centre);
    kit::test::reset();
    vp::pattern_count = 0;
    vp::batch_mode = vp::pik_mode = vp::fit_done = false;
    for (const char* e : {".RST", ".REF", ".OUT", ".QFW", ".new"}) fs::remove(dir_ / (std::string("TOF_PF") + e));
    // A pseudo-Voigt peak (FWHM 20 steps, eta 0.3) on a background of 100,
    // with a fixed scatter of the counts.
    std::string data;
    const double fwhm = 20 * c.step;
    for (int i = -300; i <= 300; ++i) {
      const double x = c.centre + c.step * i, t = (x - c.centre) / (fwhm / 2);
      const double y = 100 + 5000 * (0.3 / (1 + t * t) + 0.7 * std::exp(-std::log(2.0) * t * t));
      data += vireo_test::printf_line("%.1f %.3f\n", x, y + std::sqrt(y) * std::sin(12.9898 * i));
    }
    write("TOF.DAT", data);
    const std::string range = vireo_test::printf_line("%.1f %.1f", c.centre - 60 * c.step, c.centre + 60 * c.step);
    ASSERT_EQ(run("FILE TOF.DAT 1\nFIT_SINGLE_PEAK " + range + "\n"), 0) << ::testing::PrintToString(boxes());
    for (const char* e : {".RST", ".REF", ".OUT", ".QFW", ".new"}) {
      const std::string file = std::string("TOF_PF") + e;
      SCOPED_TRACE(file);
      ASSERT_TRUE(fs::exists(dir_ / file));
      for (const std::string& l : read_lines(path(file))) {
        EXPECT_EQ(l.find("***"), std::string::npos) << l;
        EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
      }
    }
    auto rows = [&] {
      std::vector<std::vector<double>> r;
      for (const std::string& l : read_lines(path("TOF_PF.RST"))) {
        if (l.empty() || l[0] == '!') continue;
        std::istringstream in(l);
        std::vector<double> v;
        for (double d; in >> d;) v.push_back(d);
        r.push_back(v);
      }
      return r;
    };
    ASSERT_EQ(rows().size(), 1u);
    const std::vector<double> first = rows()[0];
    ASSERT_GE(first.size(), 2u);
    EXPECT_NEAR(first[0], c.centre, c.step / 10);

    // The job from the menu, with the data file; its profile file is read
    // back into the plot.
    kit::test::reset();
    vp::pik_mode = true;
    vireo::plotting::auto_search_on = false;
    kit::test::queue_file(path("TOF_PF.new"));
    kit::test::queue_file(path("TOF.DAT"));
    for (int i = 0; i < 3; ++i) kit::test::queue_answer(Answer::OK);
    vireo::rw_control(614);
    ASSERT_EQ(rows().size(), 2u) << ::testing::PrintToString(boxes());
    EXPECT_NEAR(rows()[1][0], first[0], 1e-6 * c.centre);
    EXPECT_NEAR(rows()[1][1], first[1], 0.05 * first[1]);
    EXPECT_EQ(vp::format_code, 100);
    // The points of the fit: those past the first limit, up to the second.
    ASSERT_EQ(vp::nombre_de_points[0], 120);
    EXPECT_NEAR(x(1, 1), c.centre - 59 * c.step, 1e-3);
    EXPECT_NEAR(x(120, 1), c.centre + 60 * c.step, 1e-3);
    ASSERT_EQ(vp::nombre_de_points[4], 1);  // the peak
    EXPECT_NEAR(x(1, 5), rows()[1][0], c.step / 100);
  }
}

// The reflection list of a fit of time-of-flight points: its d column is
// d = TOF / the pattern's d-to-TOF coefficient, or there is none without
// one.  It held Bragg's law of the TOF taken as an angle and the default
// wavelength (a d of 0.999 for a peak at 10^4 us, -1.2 elsewhere).
TEST_F(CommandFile, TheReflectionListOfATimeOfFlightFitHasNoBraggD) {
  std::string data;
  for (int i = -300; i <= 300; ++i) {
    const double x = 1e4 + 0.5 * i, t = (x - 1e4) / 5.0;
    const double y = 100 + 5000 * (0.3 / (1 + t * t) + 0.7 * std::exp(-std::log(2.0) * t * t));
    data += vireo_test::printf_line("%.1f %.3f\n", x, y + std::sqrt(y) * std::sin(12.9898 * i));
  }
  write("TOF.DAT", data);
  auto numbers = [](const std::string& l) {
    std::istringstream in(l);
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    return v;
  };
  auto rst = [&] {
    std::vector<std::string> head;
    std::vector<std::vector<double>> rows;
    for (const std::string& l : read_lines(path("TOF_PF.RST")))
      (l.empty() || l[0] == '!' ? (void)head.push_back(l) : (void)rows.push_back(numbers(l)));
    return std::pair{head, rows};
  };
  ASSERT_EQ(run("FILE TOF.DAT 1\nFIT_SINGLE_PEAK 9970 10030\n"), 0) << ::testing::PrintToString(boxes());
  {
    const auto [head, rows] = rst();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 8u);  // no d column
    EXPECT_NEAR(rows[0][0], 1e4, 0.05);
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[3], "!   2theta(deg.) sig_2th    Intensity     sig_int         FWHM    FWHM_sig         ETA     ETA_sig");
  }

  // The job again from the menu, the pattern with a coefficient of 5000:
  // a new list gives d = TOF / 5000.
  fs::remove(dir_ / "TOF_PF.RST");
  kit::test::reset();
  vp::pik_mode = true;
  vp::batch_mode = vp::fit_done = false;
  vireo::plotting::auto_search_on = false;
  vp::p1.assign(vp::p1.size(), 5000.0f);
  kit::test::queue_file(path("TOF_PF.new"));
  kit::test::queue_file(path("TOF.DAT"));
  for (int i = 0; i < 3; ++i) kit::test::queue_answer(Answer::OK);
  vireo::rw_control(614);
  const auto [head, rows] = rst();
  ASSERT_EQ(rows.size(), 1u) << ::testing::PrintToString(boxes());
  ASSERT_EQ(rows[0].size(), 9u);
  EXPECT_NEAR(rows[0][2], rows[0][0] / 5000.0, 1e-5);
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[2], "!    d = TOF /   5000.00000");
  EXPECT_NE(head[4].find("d(A)"), std::string::npos) << head[4];
}

// A fit whose job file cannot be written writes none of its results: the
// result files it appends to stay as they were (they got their rows while
// the job file was refused).
TEST_F(CommandFile, AFitWhoseJobCannotBeWrittenLeavesTheResultFilesAsTheyWere) {
  const std::string lines = "FILE nacl01.dat 1\nWAVE 1.5406\nFIT_SINGLE_PEAK 34 36\n";
  ASSERT_EQ(run(lines), 0);
  const std::vector<std::string> rst = read_lines(path("nacl01_PF.RST")), ref = read_lines(path("nacl01_PF.REF"));
  fs::remove(dir_ / "nacl01_PF.new");
  fs::create_directory(dir_ / "nacl01_PF.new");
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run(lines, 1), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("nacl01_PF.new"), std::string::npos) << boxes()[0];
  EXPECT_EQ(read_lines(path("nacl01_PF.RST")), rst);
  EXPECT_EQ(read_lines(path("nacl01_PF.REF")), ref);
  fs::remove(dir_ / "nacl01_PF.new");
  fs::remove(dir_ / "nacl01_PF.RST");
  fs::remove(dir_ / "nacl01_PF.REF");
  fs::create_directory(dir_ / "nacl01_PF.new");
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run(lines, 1), 1);
  EXPECT_FALSE(fs::exists(dir_ / "nacl01_PF.RST"));
  EXPECT_FALSE(fs::exists(dir_ / "nacl01_PF.REF"));
}

// The Gaussian test pattern: x 10 to 20 in steps of 0.05, a peak at 15.
std::string gaussian_pattern() {
  std::string t;
  for (int i = 0; i <= 200; ++i) {
    const double x = 10.0 + 0.05 * i;
    t += vireo_test::printf_line("%.2f %.6f\n", x, 100.0 + 50.0 * std::exp(-(x - 15.0) * (x - 15.0)));
  }
  return t;
}

// Values of a command file that no pattern can take (a wavelength, factor
// or offset that is not finite or beyond its bound, limits beyond any X)
// end the run at their line; exports with nothing to write (no point within
// the limits, no pattern after RESET) say so and fail the run; a value the
// data file gives that no column holds is not written.  Nothing written
// holds NaN, Infinity or asterisks.
TEST_F(CommandFile, ValuesNoPatternTakesAndEmptyExportsFailTheRun) {
  write("C.DAT", gaussian_pattern());
  write("ONE.DAT", "12.50 100.0\n");
  write("FLAT.DAT", "12.50 100.0\n12.50 101.0\n12.50 102.0\n");
  struct Case {
    std::string text;
    std::string said;  // in the one box shown
  } cases[] = {
      {"FILE NACL01.DAT 1\nWAVE nan\nTRANSF_2THETA_D\nSAVE_AS_XY\n", "WAVE: wavelength nan is not"},
      {"FILE NACL01.DAT 1\nWAVE inf\nTRANSF_2THETA_D\nSAVE_AS_XY\n", "WAVE: wavelength inf is not"},
      {"FILE NACL01.DAT 1\nWAVE 1e30\nTRANSF_2THETA_D\nSAVE_AS_XY\n", "(line 2 of RUN.CMD)"},
      // A value just past its bound is shown with the digits that set it apart.
      {"FILE NACL01.DAT 1\nWAVE 100.00001\nSAVE_AS_XY\n",
       "WAVE: wavelength 100.00001 is not 0 or between 0.01 and 100 A (line 2 of RUN.CMD)"},
      {"FILE C.DAT 1\nOFFSET_X 10000001\nSAVE_AS_XY\n", "OFFSET_X: 10000001 is not a number from -1e+07 to 1e+07"},
      {"SUBSTRACT NACL01.DAT C.DAT 1 nan\n", "SUBSTRACT factor: nan is not a number"},
      {"SUBSTRACT NACL01.DAT C.DAT 1 inf\n", "SUBSTRACT factor: inf is not a number"},
      {"SUBSTRACT NACL01.DAT C.DAT 1 1e30\n", "SUBSTRACT factor: 1e+30 is not a number from -1e+06 to 1e+06 (line 1"},
      {"FILE NACL01.DAT 1\nMULTIPLY_Y 1e30\nSAVE_AS_XY\n", "MULTIPLY_Y: 1e+30 is not"},
      {"FILE C.DAT 1\nSAVE_AS_XY 30 40\n", "SAVE_AS_XY: no point lies between 30 and 40 (line 2 of RUN.CMD)"},
      {"FILE C.DAT 1\nOFFSET_X 1e30\nSAVE_AS_XY\n", "OFFSET_X: 1e+30 is not"},
      {"FILE C.DAT 1\nMULTIPLY_X inf\nSAVE_AS_XY\n", "MULTIPLY_X: inf is not"},
      {"FILE C.DAT 1\nSAVE_AS_XY nan 12\n", "SAVE_AS_XY: nan is not"},
      {"FILE C.DAT 1\nFIT_SINGLE_PEAK 100 200\n", "FIT_SINGLE_PEAK: fewer than 3 points lie between 100 and 200"},
      {"FILE C.DAT 1\nRESET\nSAVE_AS_XY\n", "SAVE_AS_XY: no pattern has been read"},
      {"FILE C.DAT 1\nRESET\nEPS\n", "EPS: no pattern has been read"},
      {"FILE C.DAT 1\nRESET\nFIT_SINGLE_PEAK 13 17\n", "FIT_SINGLE_PEAK: no pattern has been read"},
      {"FILE C.DAT 1\nRESET\nSAVE_AS_INSTRM_0\n", "SAVE_AS_INSTRM_0: no pattern has been read"},
      {"FILE ONE.DAT 1\nSAVE_AS_INSTRM_0\n", "no step from its first abscissa to its last: no INSTRM_0 file"},
      {"FILE FLAT.DAT 1\nSAVE_AS_INSTRM_0\n", "no step from its first abscissa to its last: no INSTRM_0 file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::reset();
    vp::pattern_count = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".XY" || e.path().extension() == ".xy" || e.path().extension() == ".EPS" ||
          e.path().filename().string().find("INSTRM0") != std::string::npos)
        fs::remove(e.path());
    EXPECT_EQ(run(c.text, 1), 1);
    std::string want = c.said;
    if (const auto at = want.find("RUN.CMD"); at != std::string::npos) want.replace(at, 7, path("run.cmd"));
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u) << ::testing::PrintToString(b);
    EXPECT_NE(b[0].find(want), std::string::npos) << b[0];
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      EXPECT_FALSE(e.path().extension() == ".XY" || e.path().extension() == ".xy" || n.find("INSTRM0") != std::string::npos)
          << n << " was written";
    }
  }
  // Limits in either order export the same points.
  for (const char* line : {"SAVE_AS_XY 12 14\n", "SAVE_AS_XY 14 12\n"}) {
    SCOPED_TRACE(line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run(std::string("FILE C.DAT 1\n") + line), 0);
    const auto pts = exported_points(dir_ / "C_DAT.XY");
    ASSERT_EQ(pts.size(), 41u);
    EXPECT_NEAR(pts.front().x, 12.0, 1e-4);
    EXPECT_NEAR(pts.back().x, 14.0, 1e-4);
  }
}

// A single-peak fit that writes no result rows says why and fails the run;
// one that writes them has its row in the .RST file.
TEST_F(CommandFile, ASinglePeakFitWithoutResultRowsFailsTheRun) {
  write("C.DAT", gaussian_pattern());
  EXPECT_EQ(run("FILE C.DAT 1\nFIT_SINGLE_PEAK 13 17\n", 1), 1);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u) << ::testing::PrintToString(b);
  EXPECT_NE(b[0].find("no result rows are written"), std::string::npos) << b[0];
  // Counts with a little noise leave a residual: the row is written.
  std::string noisy;
  int i = 0;
  for (const Point& q : points_of(dir_ / "C.DAT"))
    noisy += vireo_test::printf_line("%.2f %.6f\n", q.x, q.y + 0.5 * ((i++ * 7) % 5 - 2));
  write("N.DAT", noisy);
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE N.DAT 1\nFIT_SINGLE_PEAK 13 17\n"), 0) << ::testing::PrintToString(boxes());
  int rows = 0;
  for (const auto& l : read_lines(path("N_PF.RST")))
    if (!l.empty() && l[0] != '!') ++rows;
  EXPECT_EQ(rows, 1);
}

// A result file the fit cannot append to (a folder in its place) is said
// with the system's reason before the fit, and the run fails; the result
// file opened before it is given back as it was.
TEST_F(CommandFile, AResultFileThatCannotBeAppendedToFailsTheFit) {
  write("C.DAT", gaussian_pattern());
  std::string noisy;
  int i = 0;
  for (const Point& q : points_of(dir_ / "C.DAT"))
    noisy += vireo_test::printf_line("%.2f %.6f\n", q.x, q.y + 0.5 * ((i++ * 7) % 5 - 2));
  write("N.DAT", noisy);
  write("N_PF.REF", "! an earlier fit\n");
  fs::create_directories(dir_ / "N_PF.RST");
  EXPECT_EQ(run("FILE N.DAT 1\nFIT_SINGLE_PEAK 13 17\n", 1), 1);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u) << ::testing::PrintToString(b);
  EXPECT_NE(b[0].find("N_PF.RST for writing: Is a directory: no result rows are written"), std::string::npos) << b[0];
  EXPECT_EQ(read_lines(path("N_PF.REF")), std::vector<std::string>{"! an earlier fit"});
}

// The files named after a data file in a folder whose name holds a dot go
// beside it, named from the file name alone; the difference of SUBSTRACT
// goes to the current folder, named from the two stems.
TEST_F(CommandFile, NamesAfterADataFileInAFolderWithADot) {
  fs::create_directories(dir_ / "my.run");
  fs::create_directories(dir_ / "d");
  fs::copy_file(dir_ / "nacl01.dat", dir_ / "my.run" / "sample");
  fs::copy_file(dir_ / "nacl01.dat", dir_ / "my.run" / "s2.dat");
  fs::copy_file(dir_ / "nacl01.dat", dir_ / "d" / "C.DAT");
  std::string half;  // the NaCl counts halved
  for (const Point& q : points_of(dir_ / "nacl01.dat")) half += vireo_test::printf_line("%.4f %.1f\n", q.x, q.y / 2);
  write("d/D.DAT", half);
  EXPECT_EQ(run("FILE my.run/sample 1\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\nFILE my.run/s2.dat 1\nSAVE_AS_XY\n"
                "SAVE_AS_INSTRM_0\nSUBSTRACT d/C.DAT d/D.DAT 1\n"),
            0)
      << ::testing::PrintToString(boxes());
  for (const char* f : {"my.run/_sample.XY", "my.run/sample_INSTRM0.dat", "my.run/s2_dat.XY", "my.run/s2_INSTRM0.dat",
                        "C-D.xy"})
    EXPECT_TRUE(fs::exists(dir_ / f)) << f;
  EXPECT_EQ(exported_points(dir_ / "my.run/_sample.XY").size(), 840u);
  for (const char* f : {"my_run", "my_INSTRM0.dat", "d/C-D.xy", "-s2.xy"}) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
  // The difference is of the two files of its line, not of patterns read before.
  const auto diff = exported_points(dir_ / "C-D.xy");
  ASSERT_EQ(diff.size(), 840u);
  EXPECT_NEAR(diff[0].y, 15.5, 1e-4);
}

TEST_F(CommandFile, AFailingExportEndsTheRunWithAFailureStatus) {
  // The picture's file is a folder: it cannot be written.
  fs::create_directory(dir_ / "nacl01.EPS");
  EXPECT_EQ(run("FILE NACL01.DAT 1\nEPS\nSAVE_AS_XY\n", 1), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("nacl01.EPS"), std::string::npos) << boxes()[0];
  EXPECT_FALSE(fs::exists(dir_ / "nacl01_dat.XY"));
}

// The program started as a separate process where no display exists, its
// standard error into a file of the test.
struct Started {
  brtl::sys::RunResult run;
  std::string said;  // its standard error
};
// While one lives, the programs the test starts find no display, and no
// program folder of the user's (VIREO, ONDREL: the settings are those of
// the test's folder or of the one the test names): these variables are
// unset and given back at its end.
class NoDisplay {
 public:
  NoDisplay() {
    for (auto& v : saved_) {
      if (const char* e = std::getenv(v.name)) v.value = e, v.set = true;
      unsetenv(v.name);
    }
  }
  ~NoDisplay() {
    for (const auto& v : saved_)
      if (v.set) setenv(v.name, v.value.c_str(), 1);
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved_[5] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"QT_QPA_PLATFORM", "", false},
                 {"VIREO", "", false},   {"ONDREL", "", false}};
};

// `vireo`: the program folder VIREO names for the run (none when empty).
Started start_without_display(const fs::path& dir, const std::vector<std::string>& args, const std::string& tag,
                              const std::string& vireo = "") {
  const NoDisplay none;
  if (!vireo.empty()) setenv("VIREO", vireo.c_str(), 1);
  std::vector<std::string> argv{VIREO_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path err_file = dir / (tag + "_err.txt");
  const int kept = dup(2);
  const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(err, 2);
  close(err);
  Started r{brtl::sys::run_program(argv, dir / (tag + "_out.txt"), dir), ""};
  dup2(kept, 2);
  close(kept);
  r.said = brtl::sys::read_file(err_file).value_or("");
  return r;
}

// The program itself started on a command file where no display exists:
// it runs offscreen, writes its files and answers with its status; the
// message of a failing line goes to the standard error.
TEST_F(CommandFile, ProgramRunsACommandFileWithoutADisplay) {
  write("good.cmd", "FILE NACL01.DAT 1\nSAVE_AS_XY\nBMP\n");
  write("bad.cmd", "FILE NONE.DAT 1\nSAVE_AS_XY\n");
  const Started good = start_without_display(dir_, {"good.cmd"}, "good");
  const Started bad = start_without_display(dir_, {"bad.cmd"}, "bad");
  ASSERT_TRUE(good.run.started && bad.run.started);
  EXPECT_EQ(good.run.exit_status, 0) << good.said;
  EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
  EXPECT_TRUE(fs::exists(dir_ / "nacl01.BMP"));
  EXPECT_EQ(bad.run.exit_status, 1);
  EXPECT_NE(bad.said.find("NONE.DAT does not exist in the current directory"), std::string::npos) << bad.said;
}

// An export of a large pattern stopped by a signal while it is written
// (SIGINT, SIGTERM, SIGHUP: the user stops the run) leaves the export of
// the run before whole and no part of the new one beside it.
TEST_F(CommandFile, ASignalDuringAnExportLeavesThePreviousExportWhole) {
  write("vireo.set", "[DIMENSIONS OF ARRAYS]\n Max_Patterns = 2\n Max_Points = 1000000\n Max_Refl = 6000\n");
  std::string points;
  points.reserve(24'000'000);
  char line[64];
  for (int i = 0; i < 1'000'000; ++i) {
    std::snprintf(line, sizeof line, "%.5f %.2f\n", 5.0 + 1e-4 * i, 100.0 + i % 997);
    points += line;
  }
  write("p.dat", points);
  write("run.cmd", "FILE P.DAT 1\nSAVE_AS_XY\n");
  const NoDisplay none;
  const std::string old = "! the export of the run before\n 10.0000 1.00000\n";
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    write("p_dat.XY", old);
    const int end = brtl_test::signal_when({VIREO_EXE, "run.cmd"}, "", sig,
                                           [this] { return brtl_test::file_beginning_with("p_dat_XY-", dir_); });
    EXPECT_EQ(end, sig);
    EXPECT_EQ(brtl::sys::read_file(dir_ / "p_dat.XY").value_or(""), old);
    EXPECT_FALSE(brtl_test::file_beginning_with("p_dat_XY-", dir_));
  }
}

// PLOT without a display says that it needs one (the kit's loop would have
// nothing to run on) and the run ends with status 1; the lines after it run.
TEST_F(CommandFile, PlotWithoutADisplaySaysSo) {
  write("plot.cmd", "FILE NACL01.DAT 1\nPLOT\nSAVE_AS_XY\n");
  const Started r = start_without_display(dir_, {"plot.cmd"}, "plot");
  ASSERT_TRUE(r.run.started);
  EXPECT_EQ(r.run.exit_status, 1) << r.said;
  EXPECT_NE(r.said.find("PLOT: the plot window needs a display (line 2 of plot.cmd)"), std::string::npos) << r.said;
  EXPECT_EQ(r.said.find("message call"), std::string::npos) << r.said;
  EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
}

// Without a display the settings' command-file extension tells what runs:
// a four-character one such as ".run" starts a command file, ".cmdx" never
// matches (its file is data, which needs the window), and a data file or no
// argument at all is refused with a message and a failure status.
TEST_F(CommandFile, WithoutADisplayOnlyACommandFileOfTheSettingsExtensionRuns) {
  write("r.run", "FILE NACL01.DAT 1\nSAVE_AS_XY\n");
  write("r.cmdx", "FILE NACL01.DAT 1\nSAVE_AS_XY\n");
  struct Case {
    const char* extension;
    std::vector<std::string> args;
    int status;
    bool runs;
  } cases[] = {{"RUN", {"r.run"}, 0, true},
               {"CMDX", {"r.cmdx"}, 1, false},
               {"CMD", {"nacl01.dat"}, 1, false},
               {"CMD", {}, 1, false}};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " " + ::testing::PrintToString(c.args));
    write("vireo.set", std::string("[OPTIONS]\ncommand_file_extension = ") + c.extension + "\n\n");
    fs::remove(dir_ / "nacl01_dat.XY");
    const Started r = start_without_display(dir_, c.args, "case" + std::to_string(k++));
    ASSERT_TRUE(r.run.started);
    EXPECT_EQ(r.run.exit_status, c.status) << r.said;
    EXPECT_EQ(fs::exists(dir_ / "nacl01_dat.XY"), c.runs);
    if (!c.runs) EXPECT_NE(r.said.find("no display"), std::string::npos) << r.said;
  }
}

// A program folder whose vireo.dir cannot be written because the folder
// refuses it (a shared install, read-only) does not remember the working
// folder: the log says so once and the run keeps its status (it ended with
// status 1 though its XY files were written).  Anything else that stops
// the write is the run's fault, with the file and the system's reason, and
// the old vireo.dir stays whole: a full disk (no name or no block left),
// where the file was dropped with status 0, or a folder at its name.
TEST_F(CommandFile, AFolderFileIsPassedOverOnlyWhereItsFolderRefusesToBeWritten) {
  enum class Where { read_only, no_name_left, no_block_left, folder_at_name };
  struct Case {
    const char* what;
    Where where;
    const char* reason;  // empty: the folder's own refusal
  } cases[] = {{"a read-only program folder", Where::read_only, ""},
               {"no name left", Where::no_name_left, "No space left on device"},
               {"no block left", Where::no_block_left, "No space left on device"},
               {"a folder at the file's name", Where::folder_at_name, "Is a directory"}};
  const std::string old = "/the/folder/before/\n";
  // Files named with their folder: the working folder is remembered at each.
  const std::string file = "FILE " + path("nacl01.dat") + " 1\nSAVE_AS_XY\n";
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path suite = dir_ / ("suite" + std::to_string(k++));
    const fs::path dir_file = suite / "vireo.dir";
    std::unique_ptr<brtl_test::ReadOnlyFolder> read_only;
    std::unique_ptr<brtl_test::SmallFileSystem> disk;
    if (c.where == Where::read_only) {
      read_only = std::make_unique<brtl_test::ReadOnlyFolder>(suite, std::map<std::string, std::string>{{"vireo.dir", old}});
      if (!read_only->ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
    } else if (c.where == Where::folder_at_name) {
      fs::create_directories(dir_file);
    } else {
      disk = std::make_unique<brtl_test::SmallFileSystem>(suite.string(), 64 * 1024);
      if (!disk->ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
      std::ofstream(dir_file) << old;
      if (c.where == Where::no_name_left) ASSERT_TRUE(disk->use_up_names());
      else disk->fill("filler");
    }
    kit::test::reset();
    brtl::units::clear_write_fault();
    brtl::env::set_override("VIREO", suite.string());
    vp::log_window = 0;
    vp::pattern_count = 0;
    fs::remove(dir_ / "nacl01_dat.XY");
    const int status = run(file + "RESET\n" + file);
    EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
    const std::string reason = *c.reason ? std::string(c.reason) : brtl::sys::folder_refusal(dir_file);
    const std::string line =
        " " + dir_file.string() + " cannot be written (" + reason + "): the working folder is not remembered";
    const std::string window = kit::test::editor_text(vp::log_window);
    EXPECT_NE(window.find(line), std::string::npos) << window;
    EXPECT_EQ(window.find(line), window.rfind(line)) << window;
    if (c.where == Where::read_only) {
      EXPECT_FALSE(reason.empty());
      EXPECT_EQ(status, 0) << brtl::units::write_fault_message();
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(brtl::units::write_fault_message().find(dir_file.string()), std::string::npos)
          << brtl::units::write_fault_message();
    }
    if (c.where == Where::folder_at_name) EXPECT_TRUE(fs::is_directory(dir_file));
    else EXPECT_EQ(brtl::sys::read_file(dir_file).value_or(""), old);
    brtl::units::clear_write_fault();
  }
}

// The log of a program folder on a full disk is the run's fault, said once
// with the system's reason, where it was passed over with status 0.
TEST_F(CommandFile, ALogOnAFullDiskIsTheRunsFault) {
  const fs::path suite = dir_ / "suite";
  brtl_test::SmallFileSystem disk(suite.string(), 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  std::ofstream(suite / "vireo.set") << "[OPTIONS]\nwrite_log_file = Y\n\n";
  ASSERT_TRUE(disk.use_up_names());
  brtl::env::set_override("VIREO", suite.string());
  // Each offset before the file is skipped with a line of the log.
  const int status = run("OFFSET_Y 5\nOFFSET_Y 5\nFILE " + path("nacl01.dat") + " 1\nSAVE_AS_XY\n");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
  const std::string log = (suite / "vireo.log").string();
  EXPECT_NE(brtl::units::write_fault_message().find(log), std::string::npos) << brtl::units::write_fault_message();
  const std::string line = " Error opening file " + log + " for writing: No space left on device: the log is not kept";
  const std::string window = kit::test::editor_text(vp::log_window);
  EXPECT_NE(window.find(line), std::string::npos) << window;
  EXPECT_EQ(window.find(line), window.rfind(line)) << window;
  EXPECT_FALSE(fs::exists(log));
  brtl::units::clear_write_fault();
}

// Without a display the folder file of a full disk is said on the
// standard error, with the system's reason, and the run's end names the
// file again with its status of 1.
TEST_F(CommandFile, WithoutADisplayAFullDiskIsSaidOnTheStandardError) {
  const fs::path suite = dir_ / "suite";
  brtl_test::SmallFileSystem disk(suite.string(), 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  ASSERT_TRUE(disk.use_up_names());
  write("full.cmd", "FILE " + path("nacl01.dat") + " 1\nSAVE_AS_XY\nRESET\n");
  const Started r = start_without_display(dir_, {"full.cmd"}, "full", suite.string());
  ASSERT_TRUE(r.run.started);
  EXPECT_EQ(r.run.exit_status, 1) << r.said;
  EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
  const std::string file = (suite / "vireo.dir").string();
  for (const std::string& said :
       {"vireo: " + file + " cannot be written (No space left on device): the working folder is not remembered",
        " => Error writing file " + file})
    EXPECT_NE(r.said.find(said), std::string::npos) << r.said;
}

// Where neither program folder is set, a command file still runs without
// waiting on the start-up box: its text goes to the standard error.
TEST_F(CommandFile, ACommandFileRunsWithoutTheStartUpBox) {
  brtl::env::set_override("VIREO", std::nullopt);
  testing::internal::CaptureStderr();
  const int status = run("FILE NACL01.DAT 1\nSAVE_AS_XY\n");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  EXPECT_NE(said.find(" The VIREO/ONDREL environment variable has not been set or activated (Close Vireo and re-open "
                      "it / Close your Windows and re-open it)"),
            std::string::npos)
      << said;
  EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
}

// OFFSET_X, SHIFT_X and MULTIPLY_X move the export range with the points:
// every point of the changed pattern is written, where 101 rows (and 1
// after MULTIPLY_X 2) were written without a word.
TEST_F(CommandFile, TheExportRangeFollowsOffsetShiftAndMultiply) {
  write("C.DAT", gaussian_pattern());
  struct Case {
    const char* line;
    double x0, x200;
  } cases[] = {{"OFFSET_X 5", 15.0, 25.0},
               {"MULTIPLY_X 2", 20.0, 40.0},
               {"MULTIPLY_X -1", -10.0, -20.0},
               {"OFFSET_X 5\nMULTIPLY_X 2\nOFFSET_X -3", 27.0, 47.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<Point> got = exported_by(std::string("FILE C.DAT 1\n") + c.line + "\nSAVE_AS_XY\n", "C_DAT.XY");
    ASSERT_EQ(got.size(), 201u);
    EXPECT_NEAR(got.front().x, c.x0, 1e-3);
    EXPECT_NEAR(got.back().x, c.x200, 1e-3);
  }
  // SHIFT_X moves the second pattern; the export (of the last one read)
  // still holds all of its points.
  kit::test::reset();
  vp::pattern_count = 0;
  fs::remove(dir_ / "C_DAT.XY");
  EXPECT_EQ(run("FILE C.DAT 1\nFILE C.DAT 1\nSHIFT_X 5\nSAVE_AS_XY\n"), 0);
  EXPECT_EQ(exported_points(dir_ / "C_DAT.XY").size(), 201u);
}

// Limits that leave points out: the file holds the points between them and
// the run says how many of the pattern's were written.
TEST_F(CommandFile, LimitsThatLeavePointsOutSayHowManyWereWritten) {
  write("C.DAT", gaussian_pattern());
  testing::internal::CaptureStdout();
  EXPECT_EQ(run("FILE C.DAT 1\nOFFSET_X 5\nSAVE_AS_XY 20 25\n"), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(exported_points(dir_ / "C_DAT.XY").size(), 101u);
  EXPECT_NE(said.find(" ! SAVE_AS_XY: 101 of 201 points written (from 20 to 25) (line 3 of " + path("run.cmd") + ") !\n"),
            std::string::npos)
      << said;
  EXPECT_TRUE(boxes().empty());
  kit::test::reset();
  vp::pattern_count = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(run("FILE C.DAT 1\nSAVE_AS_XY 0 100\n"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("points written"), std::string::npos);
}

// The layouts that give each count with the detector cells summed into it
// keep a count of nothing, and a negative one, as measured: the point that
// counted nothing reads as 0 (it was made a count of 1), whatever the
// layout that brings it.
TEST_F(CommandFile, CountsOfNothingReadAsMeasuredInTheCellLayouts) {
  struct Case {
    const char* name;
    int code;
    std::string text;
    std::vector<double> ys;
  };
  std::string osprey = "Osprey title\n                   0.050\n  10.000\n2000.0001000.000\n";
  for (int k = 0; k < 10; ++k) osprey += k == 2 ? " 4     0" : k == 5 ? " 4   -30" : " 4   400";
  osprey += "\n 0 -1000\n";
  const Case cases[] = {
      {"K.DAT", 3, "10 0.1 10.4\n 2   100 1     0 2   -50 0   900 2   200\n", {100, 0, -50, 900, 200}},
      {"M.DAT", 4,
       "ignored\n                                Merlin title\nignored\n0 0 10.0 0 0 0 0 0 0.1\n   3\n"
       " 4     100 4       0 4     900\n",
       {100, 0, 900}},
      {"O.DAT", 7, osprey, {400, 400, 0, 400, 400, -30, 400, 400, 400, 400}},
      {"S.GSA", 11, "t\nBANK 1 3 1 CONST 1000.0 5.0 0 0 STD\n 1   400 2     0 1   -16\n", {400, 0, -16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.text);
    kit::test::reset();
    vp::pattern_count = 0;
    ASSERT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\nSAVE_AS_XY\n", 4), 0);
    const std::string stem(c.name, std::string_view(c.name).find('.'));
    const std::vector<Point> xy = exported_points(dir_ / (stem + "_" + (c.name + stem.size() + 1) + ".XY"));
    ASSERT_EQ(xy.size(), c.ys.size());
    for (std::size_t i = 0; i < xy.size(); ++i) EXPECT_EQ(xy[i].y, c.ys[i]) << "point " << i + 1;
  }
}

// The range line and the counts of an INSTRM=0 file.
struct Instrm0 {
  double first = 0, step = 0, last = 0;
  std::vector<double> counts;
};
Instrm0 instrm0_of(const fs::path& file) {
  std::ifstream in(file);
  Instrm0 r;
  std::string l;
  while (std::getline(in, l))
    if (!l.empty() && l[0] != '!' && std::istringstream(l) >> r.first >> r.step >> r.last) break;
  for (double v; in >> v;) r.counts.push_back(v);
  return r;
}

// A command file's INSTRM=0 export holds every point of the pattern, on
// the pattern's own grid, with the counts measured there (times the mean
// number of cells of a detector layout): the step over N - 11 intervals
// wrote 2 points of the 12 of a Kestrel scan (a step of 1.1) and 390 of a
// scan of 400.  The file read back by the program is the pattern.
TEST_F(CommandFile, TheInstrm0ExportOfAnEvenScanHoldsEveryMeasuredPoint) {
  std::string scan;
  for (int k = 0; k < 400; ++k) scan += std::to_string(20.0 + 0.02 * k) + " " + std::to_string(50 + (k * 37) % 900) + "\n";
  write("E.DAT", scan);
  write("K.DAT", "10 0.1 11.1\n 2   100 4   400 1     0 0   900 2   200 2   200 2   200 2   200 2   200 2   200\n"
                 " 2   800 2   200\n");
  struct Case {
    const char* name;
    int code;
    double first, step, last;
    std::vector<double> counts;  // as measured, times the mean number of cells
  };
  std::vector<double> even;
  for (int k = 0; k < 400; ++k) even.push_back(50 + (k * 37) % 900);
  // The Kestrel scan's cells: 24 for 12 points, 2 a point.
  const Case cases[] = {{"E.DAT", 1, 20.0, 0.02, 27.98, even},
                        {"K.DAT", 3, 10.0, 0.1, 11.1, {200, 800, 0, 1800, 400, 400, 400, 400, 400, 400, 1600, 400}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem(c.name, 1);
    kit::test::reset();
    vp::pattern_count = 0;
    ASSERT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\nSAVE_AS_INSTRM_0\n"), 0);
    const Instrm0 f = instrm0_of(dir_ / (stem + "_INSTRM0.dat"));
    EXPECT_EQ(f.first, c.first);
    EXPECT_EQ(f.step, c.step);
    EXPECT_EQ(f.last, c.last);
    EXPECT_EQ(f.counts, c.counts);
    // Read back as format 2: every point where the pattern has it.
    kit::test::reset();
    vp::pattern_count = 0;
    ASSERT_EQ(run("FILE " + stem + "_INSTRM0.dat 2\nSAVE_AS_XY\n"), 0);
    const std::vector<Point> back = exported_points(dir_ / (stem + "_INSTRM0_dat.XY"));
    ASSERT_EQ(back.size(), c.counts.size());
    for (std::size_t k = 0; k < back.size(); ++k) {
      EXPECT_NEAR(back[k].x, c.first + c.step * static_cast<double>(k), 1e-4) << k;
      EXPECT_EQ(back[k].y, c.counts[k]) << k;
    }
  }
}

}  // namespace

namespace {

std::string uxd_file(const std::string& wl) {
  return "_DRIVE = COUPLED\n_START = 10.0\n_STEPSIZE = 0.5\n_STEPTIME = 1\n_STEPCOUNT = 3\n" + wl +
         "\n_COUNTS\n4 9 16\n";
}

// Header wavelengths go through the library's bound of a wavelength on every
// header road: a value beyond it refuses the file with its line, the run ends
// with status 1 and no export writes "Infinity" or asterisks in its header.
TEST_F(CommandFile, HeaderWavelengthsBeyondTheirBoundRefuseTheFile) {
  struct Case {
    const char* name;
    int code;
    std::string text;
    const char* said;  // the box's text after the file's name
  } cases[] = {
      {"W.DAT", 1, "! WAVE = 1e39\n10 1\n10.5 2\n11 3\n", "line 1: the WAVE comment: wavelength 1e+39 is not 0"},
      {"W150.DAT", 1, "! a title\n! WAVE : 150\n10 1\n10.5 2\n11 3\n", "line 2: the WAVE comment: wavelength 150 is not"},
      {"WNEG.DAT", 1, "! WAVE : -1\n10 1\n10.5 2\n11 3\n", "line 1: the WAVE comment: wavelength -1 is not"},
      {"W3.DAT", 1, "! WAVE : 1.54 1e30 0.5\n10 1\n10.5 2\n11 3\n", "line 1: the WAVE comment: wavelength 1e+30"},
      {"A.UXD", 9, uxd_file("_WL1 = 1.E5"), "line 6: _WL1: wavelength 100000 is not 0 or between 0.01 and 100 A"},
      {"B.UXD", 9, uxd_file("_WL1 = 1.54\n_WL2 = 1e30"), "line 7: _WL2: wavelength 1e+30 is not"},
      {"C.UXD", 56, uxd_file("_WL1 = -1"), "line 6: _WL1: wavelength -1 is not"},
      {"D.UXD", 9, uxd_file("_WL1 = 1.54\n_WLRATIO = 1e30"), "line 7: _WLRATIO 1e+30 is not a number from 0 to 1000"},
      {"R.ASC", 15, "*START\t= 5.0\n*STEP\t= 0.1\n*WAVE_LENGTH1\t= 1e30\n*COUNT\t= 2\n1 2\n*END\n",
       "line 3: *WAVE_LENGTH1: wavelength 1e+30 is not"},
      {"X.XRDML", 13,
       "<usedWavelength intended=\"K-Alpha 1\">\n<kAlpha1 unit=\"Angstrom\">1.54</kAlpha1>\n"
       "<kAlpha2 unit=\"Angstrom\">1.E5</kAlpha2>\n</usedWavelength>\n",
       "line 3: <kAlpha2>: wavelength 100000 is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    const std::string stem = std::string(c.name).substr(0, std::string(c.name).find('.'));
    fs::remove_all(dir_ / "out");
    EXPECT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(c.name), std::string::npos) << said[0];
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string f = e.path().filename().string();
      EXPECT_TRUE(f.find(".XY") == std::string::npos && f.find("INSTRM0") == std::string::npos) << f;
    }
  }
  // Within the bound the file reads, 0 standing for none, and the bounds'
  // own texts on every road: a wavelength read into a float is compared as
  // a float holds the bound (0.01 was refused, its float lying below the
  // double 0.01).
  struct Within {
    const char* name;
    int code;
    std::string text;
  } within[] = {
      {"OK.UXD", 9, uxd_file("_WL1 = 0.7093")},
      {"OK.UXD", 9, uxd_file("_WL1 = 0")},
      {"OK.UXD", 9, uxd_file("_WL1 = 100")},
      {"OK.UXD", 9, uxd_file("_WL1 = 0.01\n_WL2 = 0.01")},
      {"OK.DAT", 1, "! WAVE : 0.01 0.01 0.5\n10 1\n10.5 2\n11 3\n"},
      {"OK.CPI", 12, "CPI comment\n10.0\n10.2\n0.05\nCu\n0.01\nsome line\nSCANDATA\n100\n0\n400\n9\n16\n"},
      {"OK.ASC", 15, "*START\t= 5.0\n*STEP\t= 0.1\n*WAVE_LENGTH1\t= 0.01\n*COUNT\t= 2\n1 2\n*END\n"},
  };
  for (const auto& c : within) {
    SCOPED_TRACE(c.name + (" " + c.text));
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    EXPECT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\n"), 0);
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  }
}

// A header keyword of a Rigaku ASC or a Philips UDF file spoilt by a byte
// past ASCII, or the keyword that places the points missing, refuses the
// file with its line (the run ends with status 1, no export): the keyword was
// passed over and every point written at *START (ASC), or the count taken
// from an empty range, one point (UDF), with status 0.
TEST_F(CommandFile, AHeaderKeywordSpoiltOrMissingRefusesTheFile) {
  const std::string asc = "*WAVE_LENGTH1\t= 1.5406\n*COUNT\t= 3\n1, 2, 3\n*END\n";
  const std::string udf = "ScanStepSize,0.1,/\nRawScan\n       1,       2,       3\n";
  struct Case {
    const char* name;
    int code;
    std::string text, said;
  } cases[] = {
      {"R.ASC", 15, "*SAMPLE\t= s\n*START\t= 5.0\n*STEP\xe9\xff\t= 0.1\n" + asc,
       "line 3: the keyword '*STEP<0xE9><0xFF>' holds bytes that are no ASCII"},
      {"R.ASC", 15, "*ST\xe9\xff""ART\t= 5.0\n*STEP\t= 0.1\n" + asc, "line 1: the keyword '*ST<0xE9><0xFF>ART' holds"},
      {"R.ASC", 15, "*SAMPLE\t= s\n*START\t= 5.0\n" + asc, "Error reading the header: no *STEP keyword line"},
      {"R.ASC", 15, "*STEP\t= 0.1\n" + asc, "Error reading the header: no *START keyword line"},
      {"Q.UDF", 13, "SampleIdent,s,/\nLabdaAlpha1,1.5406,/\nDataAngleRang\xe9\xff""e,10.0,10.2,/\n" + udf,
       "line 3: the keyword 'DataAngleRang<0xE9><0xFF>e' holds bytes that are no ASCII"},
      {"Q.UDF", 13, "SampleIdent,s,/\nLabdaAlpha1,1.5406,/\n" + udf,
       "Error reading the \"ScanStepSize\" value (line 3): no DataAngleRange line before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    fs::remove(dir_ / "R_ASC.XY");
    fs::remove(dir_ / "Q_UDF.XY");
    EXPECT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", 4),
              1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(c.name), std::string::npos) << said[0];
    EXPECT_FALSE(fs::exists(dir_ / "R_ASC.XY"));
    EXPECT_FALSE(fs::exists(dir_ / "Q_UDF.XY"));
  }
  // The whole headers read, a title past ASCII kept as text.
  for (const auto& [name, lines] :
       {std::pair<std::string, std::string>{"R.ASC 15", "*SAMPLE\t= s\xe9\n*START\t= 5.0\n*STEP\t= 0.1\n" + asc},
        {"Q.UDF 13", "SampleIdent,s\xe9,/\nLabdaAlpha1,1.5406,/\nDataAngleRange,10.0,10.2,/\n" + udf}}) {
    SCOPED_TRACE(name);
    kit::test::reset();
    vp::pattern_count = 0;
    write(name.substr(0, 5), lines);
    EXPECT_EQ(run("FILE " + name + "\nSAVE_AS_XY\n"), 0);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(exported_points(dir_ / (name.substr(0, 1) + "_" + name.substr(2, 3) + ".XY")).size(), 3u);
  }
}

// A microstructure file (Williamson-Hall or size-strain points) that its
// reading refuses on the way, a NUL byte in a line, gives no pattern: the
// run ends with status 1 and writes no export, where the points before the
// line were exported.
TEST_F(CommandFile, AMicrostructureFileRefusedOnTheWayGivesNoExport) {
  struct Case {
    std::string name;
    int code;
    std::string before, after;  // the lines around the NUL
  };
  for (const Case& c : {Case{"A.ASS", 203, "0.25 12.3\n0.5 ", "14.1\n0.7 15.2\n"},
                        Case{"W.WHP", 202, "! a comment\n0.25 12.3 1 1 0\n0.5 ", "14.1 2 0 0\n0.7 15.2 2 2 0\n"}}) {
    const std::string& name = c.name;
    const int code = c.code;
    SCOPED_TRACE(name);
    const std::string xy = name.substr(0, 1) + "_" + name.substr(2) + ".XY";
    kit::test::reset();
    vp::pattern_count = 0;
    write(name, c.before + std::string(1, '\0') + c.after);
    fs::remove(dir_ / xy);
    EXPECT_EQ(run("FILE " + name + " " + std::to_string(code) + "\nSAVE_AS_XY\n", 4), 1);
    EXPECT_FALSE(fs::exists(dir_ / xy));
  }
}

// A count of a multi-detector block (code 53) that does not read, a number
// written with a decimal comma, refuses the file with its line in a
// command-file run (status 1, no export): the box said "! Problem !" with
// no place, the count became 0 and the pattern was exported, status 0.
TEST_F(CommandFile, AMultiDetectorCountThatDoesNotReadRefusesTheFile) {
  std::string block = "h1\nh2\nh3\nh4\nh5\nh6\nh7\n1 0.5 10 30 50 70 90 110 130\n";
  for (int j = 0; j < 7; ++j) {
    for (int k = 1; k <= 10; ++k) block += std::to_string(10 * j + k) + (k < 10 ? " " : "\n");
  }
  std::string spoilt = block;
  spoilt.replace(spoilt.find(" 19 "), 4, " 19,593 ");
  write("P.MPD", spoilt);
  EXPECT_EQ(run("FILE P.MPD 53\nSAVE_AS_XY\n", 4), 1);
  const std::vector<std::string> said = boxes();
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said[0].find("P.MPD"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(": Error reading the counts of a block"), std::string::npos) << said[0];
  EXPECT_FALSE(fs::exists(dir_ / "P_MPD.XY"));
  kit::test::reset();
  vp::pattern_count = 0;
  write("P.MPD", block);
  EXPECT_EQ(run("FILE P.MPD 53\nSAVE_AS_XY\n", 4), 0) << ::testing::PrintToString(boxes());
  EXPECT_TRUE(fs::exists(dir_ / "P_MPD.XY"));
}

// A conversion that needs the wavelength of a file that gave none (_WL1 = 0)
// ends the run at its line, with status 1, instead of waiting on a dialog.
TEST_F(CommandFile, AConversionWithoutAWavelengthEndsTheRunAtItsLine) {
  write("Z.UXD", uxd_file("_WL1 = 0"));
  EXPECT_EQ(run("FILE Z.UXD 9\nTRANSF_2THETA_D\nSAVE_AS_XY\n", 2), 1);
  const std::vector<std::string> said = boxes();
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_NE(said[0].find("TRANSF_2THETA_D"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("(line 2 of " + path("run.cmd") + ")"), std::string::npos) << said[0];
  EXPECT_FALSE(fs::exists(dir_ / "Z_UXD.XY"));
  EXPECT_FLOAT_EQ(x(1), 10.0f);
}

}  // namespace

namespace {

// A GSAS file in a command file asks nothing: it takes what a Cancel of the
// type dialog leaves (constant wavelength; time of flight past 180), the X
// legend of that choice, and the log says which it took.
TEST_F(CommandFile, AGsasFileTakesTheCancelledDialogsTypeWithoutAsking) {
  struct Case {
    const char* first_x;  // BCOEF 1 (in centidegrees when taken as 2theta)
    double x0;            // the first X of the data
    bool tof;
    const char* legend;
    const char* logged;
  } cases[] = {{"1000.0", 10.0, false, "2 Theta (deg.)", " => GSAS data taken as constant wavelength data"},
               {"200000.0", 2000.0, true, "t.o.f. (microsec.)", " => GSAS data taken as time of flight data"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_x);
    kit::test::reset();
    vp::pattern_count = 0;
    vireo::readers::x_is_tof = false;
    vireo::readers::x_legend.clear();
    write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
    fs::remove(dir_ / "vireo.log");
    const double x0 = c.x0;
    write("B.GSA", "t\nBANK 1 3 1 CONST " + std::string(c.first_x) + " 0 0 0 FXY\n" + vireo_test::printf_line("%.1f 400 %.1f 900 %.1f 16\n", x0, x0 + 0.05, x0 + 0.1));
    EXPECT_EQ(run("FILE B.GSA 11\nSAVE_AS_XY\n"), 0);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(vireo::readers::x_is_tof, c.tof);
    EXPECT_EQ(vireo::readers::x_legend, c.legend);
    const std::string xy = brtl::sys::read_file(dir_ / "B_GSA.XY").value_or("");
    EXPECT_NE(xy.find(std::string("! X_data : ") + c.legend), std::string::npos) << xy;
    const std::string log = brtl::sys::read_file(dir_ / "vireo.log").value_or("");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

}  // namespace

namespace {

// A data line with more numbers than a point of the file takes (a decimal
// comma splits "21,8383" into two) is read for its first numbers and said
// with its file and line, in a box and the log, once a file; the run goes
// on.  So in every free-format layout whose point takes a fixed count.
TEST_F(CommandFile, ADataLineWithMoreNumbersThanAPointTakesIsSaid) {
  struct Case {
    const char* file;
    int code;
    const char* text;
    const char* said;  // after the file's name; empty: nothing said
    Point second;      // the second point exported
    std::size_t points;
  } cases[] = {
      {"C.DAT", 1, "10 1\n11 2 3\n12 4 5 6\n", ", line 2: a point takes 2 numbers; ignored: 3", {11, 2}, 3},
      {"C.DAT", 1, "100\n400 9\n900\n", ", line 2: a point takes 1 number; ignored: 9", {2, 400}, 3},
      {"C.DAT", 1, "10 100 10\n11 400 20\n", "", {11, 400}, 2},
      // IGOR waves, with and without their sigma wave.
      {"C.DAT", 1, "IGOR\nWAVES x, y\nBEGIN\n10 100\n11 400 7\n12 900\nEND\n",
       ", line 5: a point takes 2 numbers; ignored: 7", {11, 400}, 3},
      {"C.DAT", 1, "IGOR\nWAVES x, y, yerr\nBEGIN\n10 100 10\n11 400 20 5 6\nEND\n",
       ", line 5: a point takes 3 numbers; ignored: 5 6", {11, 400}, 2},
      {"P.CHI", 1, "title\nx\ny\n3\n10 100\n11 400\n12 900 3\n", ", line 7: a point takes 2 numbers; ignored: 3",
       {11, 400}, 3},
      {"I.DAT", 14, "h\nBANK 1\n1000 0.1 0.01\n1010 0.4 0.02 7\n1030 0.9 0.03\n",
       ", line 4: a point takes 3 numbers; ignored: 7", {1010, 400}, 3},
      {"R.TXT", 15, "10.0\t100\n10.5\t400\t5\n11.0\t900\n", ", line 2: a point takes 2 numbers; ignored: 5",
       {10.5, 400}, 3},
      {"R.TXT", 15, "10,100\n21,8383,40\n22,50\n", ", line 2: a point takes 2 numbers; ignored: 40", {21, 8383}, 3},
      {"D.DQL", 9, "Alpha1=1.54\n[Data]\nAngle,Count,\n10.0,4,\n10.1,5,7\n10.2,9,\n",
       ", line 5: a point takes 2 numbers; ignored: 7", {10.1, 5}, 3},
      {"D.DQL", 9, "Alpha1=1.54\n[Data]\nAngle,Count,\n10.0,4,\n10.1,5,x\n", "", {10.1, 5}, 2},
      {"Q.CSV", 13, "No. of points,3\n[Scan points]\nAngle,Intensity\n10.0,4\n10.1,5,6\n10.2,9\n",
       ", line 5: a point takes 2 numbers; ignored: 6", {10.1, 5}, 3},
      {"W.WHP", 202, "0.25 12.3\n0.5 14.1 3\n0.75 16.0\n", ", line 2: a point takes 2 numbers; ignored: 3",
       {0.5, 14.1}, 3},
      // A point of five numbers may run over two lines.
      {"W.ASS", 203, "0.25 12.3 1 1 0\n0.5 14.1\n 2 2 0 9\n", ", line 3: a point takes 5 numbers; ignored: 9",
       {0.5, 14.1}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    kit::test::reset();
    vp::pattern_count = 0;
    write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
    fs::remove(dir_ / "vireo.log");
    std::string xy = c.file;
    xy[xy.find('.')] = '_';
    xy += ".XY";
    fs::remove(dir_ / xy);
    write(c.file, c.text);
    EXPECT_EQ(run("FILE " + std::string(c.file) + " " + std::to_string(c.code) + "\nSAVE_AS_XY\n", 1), 0);
    const auto shown = boxes();
    const std::string log = brtl::sys::read_file(dir_ / "vireo.log").value_or("");
    const auto points = exported_points(dir_ / xy);
    ASSERT_EQ(points.size(), c.points);
    EXPECT_NEAR(points[1].x, c.second.x, 1e-4);
    EXPECT_NEAR(points[1].y, c.second.y, 1e-3);
    if (*c.said == '\0') {
      EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
      EXPECT_EQ(log.find("takes"), std::string::npos) << log;
      continue;
    }
    // The file is named as the command file gives it.
    const std::string text = "file " + std::string(c.file) + c.said;
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "Vireo message: " + std::string(c.file) + "|! " + text + " !");
    EXPECT_NE(log.find(" => Warning! " + text + "\n"), std::string::npos) << log;
  }
  // A number written with a decimal comma on a line of other numbers is no
  // value: read as two (21 and 8383) it made the point (21, 8383) and the
  // 40 an ignored number.  The file is refused with the line.
  kit::test::reset();
  vp::pattern_count = 0;
  fs::remove(dir_ / "C_DAT.XY");
  write("C.DAT", "10.0 100\n10.5 200\n21,8383 40\n22.0 50\n");
  EXPECT_NE(run("FILE C.DAT 1\nSAVE_AS_XY\n", 2), 0);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  EXPECT_NE(shown[1].find("SAVE_AS_XY: no pattern has been read"), std::string::npos) << shown[1];
  EXPECT_NE(shown[0].find("line 3: 21,8383 is not a number here: it has a decimal comma (the decimal mark is a point, "
                          "values are separated by blanks)"),
            std::string::npos)
      << shown[0];
  EXPECT_FALSE(fs::exists(dir_ / "C_DAT.XY"));
  // On the first line (which gives the count of a point's numbers, here 3)
  // the file is refused with it.
  kit::test::reset();
  vp::pattern_count = 0;
  write("C.DAT", "19.9143 31,593\n19.953 25\n");
  run("FILE C.DAT 1\n", 1);
  const auto first = boxes();
  ASSERT_EQ(first.size(), 1u) << ::testing::PrintToString(first);
  EXPECT_NE(first[0].find("line 1: 31,593 is not a number here: it has a decimal comma (the decimal mark"),
            std::string::npos)
      << first[0];
}

}  // namespace

namespace {

// A QFW file whose header counts a peak more than its rows carry exports the
// peaks there are: no row of zeros is written for the missing one.
TEST_F(CommandFile, AQfwFileExportsOnlyThePeaksItHolds) {
  write("R.QFW",
        "Fit of a test pattern\nfile: test.dat\nformat: 1\nwavelength: 1.5406\nNumber of points: 3\n"
        "Number of peaks: 3\n   2theta   Yobs   Ycalc   Diff   Back   Pos  Int  Shape\n"
        "   10.0000    101.00     96.00      5.00     50.00   13.0000   1000.00       0.50  0.1000  0.0100\n"
        "   10.0200    102.00     97.00      5.00     50.00   14.0000   2000.00       1.00  0.2000  0.0200\n"
        "   10.0400    103.00     98.00      5.00     50.00\n");
  EXPECT_EQ(run("FILE R.QFW 100\nSAVE_AS_XY\n", 1), 0);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
  EXPECT_NE(shown[0].find(" ! 2 of 3 peaks read in R.QFW !"), std::string::npos) << shown[0];
  const auto xy = exported_points(dir_ / "R_QFW.XY");
  ASSERT_EQ(xy.size(), 2u);
  // The peak positions (their Y is where the plot draws them).
  EXPECT_DOUBLE_EQ(xy[0].x, 13.0);
  EXPECT_DOUBLE_EQ(xy[1].x, 14.0);
}

}  // namespace

namespace {

// A code-1 file of four columns or more in a command file opens no
// "Select files to plot:" dialog (no display would answer it, a display's
// run would wait for ever): every column is taken as the dialog shows it,
// the XY file is written and the log says which columns were taken.
TEST_F(CommandFile, AMultiColumnFileTakesTheDialogsDefaultsWithoutAsking) {
  write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
  fs::remove(dir_ / "vireo.log");
  std::string data;
  for (int i = 0; i < 10; ++i) data += std::to_string(10 + i) + " 1 2 3 4\n";
  write("X.DAT", data);
  EXPECT_EQ(run("FILE X.DAT 1\nSAVE_AS_XY\n"), 0);
  for (const auto& e : kit::test::transcript())
    EXPECT_NE(e.kind, kit::test::Entry::Kind::DialogShown) << e.title << "|" << e.text;
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(exported_points(dir_ / "X_DAT.XY").size(), 10u);
  const std::string log = brtl::sys::read_file(dir_ / "vireo.log").value_or("");
  EXPECT_NE(log.find(" => Select files to plot: 1 2 3 4 of 4 (no dialog in a command file)"), std::string::npos)
      << log;
  // A file read after it is a pattern of its own (it took the place of
  // the last column).
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE X.DAT 1\nFILE nacl01.dat 1\nSAVE_AS_XY\n"), 0);
  EXPECT_EQ(vp::pattern_count, 5);
  EXPECT_FLOAT_EQ(vp::Y[vireo::readers::at(4, 1)], 4.0f);
}

}  // namespace

namespace {

// The XY row holds X in 10 columns with 4 decimals and Y in 15 with 5: a
// value the keywords make wider (OFFSET_X 1e5, MULTIPLY_Y 1e5, a count of
// 1e30 read) is written in the width it needs after a blank (the run ended
// with "Point 1 cannot be written", status 1 and no file), and every row
// whose values fit keeps its columns.
TEST_F(CommandFile, ValuesWiderThanTheirColumnsAreWrittenInTheWidthTheyNeed) {
  write("BIG.DAT", "10.0 5\n10.5 1e30\n11.0 7\n");
  struct Case {
    const char* lines;
    const char* xy;
    const char* first_row;  // as written
    double x0, y0;
  } cases[] = {
      {"FILE NACL01.DAT 1\nSAVE_AS_XY\n", "nacl01_dat.XY", "    19.9143       31.00000", 19.9143, 31},
      {"FILE NACL01.DAT 1\nOFFSET_X 1e5\nSAVE_AS_XY\n", "nacl01_dat.XY", " 100019.9141       31.00000", 100019.9143,
       31},
      {"FILE NACL01.DAT 1\nOFFSET_X -1e5\nSAVE_AS_XY\n", "nacl01_dat.XY", " -99980.0859       31.00000",
       -99980.0857, 31},
      {"FILE NACL01.DAT 1\nMULTIPLY_Y 1e5\nSAVE_AS_XY\n", "nacl01_dat.XY", "    19.9143  3100000.00000", 19.9143,
       3.1e6},
      {"FILE BIG.DAT 1\nSAVE_AS_XY\n", "BIG_DAT.XY", "    10.0000        5.00000", 10, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    kit::test::reset();
    vp::pattern_count = 0;
    fs::remove(dir_ / c.xy);
    EXPECT_EQ(run(c.lines), 0);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    const std::string text = brtl::sys::read_file(dir_ / c.xy).value_or("");
    EXPECT_EQ(text.find('*'), std::string::npos);
    EXPECT_NE(text.find("\n" + std::string(c.first_row) + "\n"), std::string::npos) << text.substr(0, 2000);
    const std::vector<Point> got = exported_points(dir_ / c.xy);
    ASSERT_FALSE(got.empty());
    EXPECT_NEAR(got.front().x, c.x0, 1e-4 * std::max(1.0, std::fabs(c.x0)));
    EXPECT_NEAR(got.front().y, c.y0, 1e-5 * c.y0);
  }
  // The count of 1e30 stands in full, readable, beside rows in their columns.
  const std::vector<Point> big = exported_points(dir_ / "BIG_DAT.XY");
  ASSERT_EQ(big.size(), 3u);
  EXPECT_NEAR(big[1].y, 1e30, 1e24);
}

}  // namespace

namespace {

// An XND profile read with its reflection file (X.hkl beside X.PLG): the
// reflection lines are read by column, so a line whose columns moved (a
// decimal comma, a tab, a second number in a field) read as other numbers
// (the wavelength index "1" of "1,593" and a Bragg position of 593), no
// INSTRM0 file came of it and the run ended with status 0, nothing said.
// Such a line is refused with the reflection file's name and its line, the
// profile is not taken, nothing is written and the run ends with status 1.
TEST_F(CommandFile, AnXndReflectionLineThatDoesNotReadRefusesTheProfile) {
  const std::string head = "header one\nheader two\n";
  const std::string first = "      0   1  1  1  1 20.0500\n";
  write("X.PLG", "# XND test profile\n20.0 10 9 1\n20.1 11 10 1\n20.2 12 11 1\n");
  const std::string lines = "FILE X.PLG 106\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n";
  auto written = [&] {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string f = e.path().filename().string();
      if (f.find(".XY") != std::string::npos || f.find("INSTRM0") != std::string::npos) r.push_back(f);
    }
    return r;
  };
  // The file as written reads: two reflections, and both exports.
  write("X.hkl", head + first + "      1   2  0  0  1 20.1500\n");
  EXPECT_EQ(run(lines), 0);
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(vp::nombre_de_points[3], 2);
  EXPECT_FLOAT_EQ(x(2, 4), 20.15f);
  EXPECT_EQ(written().size(), 2u);
  struct Case {
    const char* kind;
    std::string second;  // the second reflection line
    const char* said;    // the box's text
  } cases[] = {
      {"decimal comma in the position", "      1   2  0  0  1 20,593\n",
       "line 4: 20,593 is not a number here: it has a decimal comma"},
      {"decimal comma in the wavelength index", "      1   2  0  0  1,593 20.1500\n",
       "line 4: 1,593 is not a number here: it has a decimal comma"},
      {"decimal comma in an index", "      1   2  0  0,593  1 20.1500\n",
       "line 4: 0,593 is not a number here: it has a decimal comma"},
      {"one tab", "      1\t2  0  0  1 20.1500\n", "line 4: a tab in '1<TAB>2' (a tab does not separate words here)"},
      {"tabs for every blank run", "\t1\t2\t0\t0\t1\t20.1500\n", "line 4: a tab in '<TAB>1<TAB>2<TAB>0"},
      {"two numbers in the position's columns", "      1   2  0  0  1  593 20.15\n",
       "line 4: Error reading Bragg position ! (columns 22-29: \" 593 20.\")"},
      {"two numbers in an index's columns", "      1 1 2  0  0  1 20.1500\n",
       "line 4: Error reading h, k, l indices! (columns 9-17: \"1 2  0  0\")"},
      {"a word glued to the position", "      1   2  0  0  1 20.15x\n",
       "line 4: Error reading Bragg position ! (columns 22-29: \"20.15x\")"},
      {"a position out of its bound", "      1   2  0  0  1 1e30\n", "line 4: the Bragg position 1e+30 is not"},
      {"a short line", "      1   2  0\n", "line 4: Error reading h, k, l indices!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    for (const std::string& f : written()) fs::remove(dir_ / f);
    write("X.hkl", head + first + c.second);
    EXPECT_EQ(run(lines, 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0].substr(0, said[0].find('|')), "Vireo message: ERROR in file X.hkl");
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_TRUE(written().empty()) << ::testing::PrintToString(written());
  }
}

}  // namespace

namespace {

// A point of the data file whose value is not finite (nan, inf) ended the
// points as a trailer would: SUBSTRACT wrote the difference of the 836
// points before it to NACL01-NACL01.xy and the run ended with status 0, a
// cut export reported as done.  The file is refused with its line, nothing
// is computed or written from it (an older export stays as it was), and the
// run ends with status 1.
TEST_F(CommandFile, AValueThatIsNotFiniteRefusesTheFileAndWritesNoExport) {
  std::ifstream in(dir_ / "nacl01.dat");
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_GT(rows.size(), 837u);
  struct Case {
    const char* word;
    const char* lines;
    const char* out;  // the export the lines would write
  } cases[] = {
      {"nan", "SUBSTRACT NACL.DAT NACL.DAT 1\n", "NACL-NACL.xy"},
      {"-inf", "SUBSTRACT NACL.DAT NACL.DAT 1\n", "NACL-NACL.xy"},
      {"inf", "FILE NACL.DAT 1\nSAVE_AS_XY\n", "NACL_DAT.XY"},
      {"1e999", "FILE NACL.DAT 1\nSAVE_AS_INSTRM_0\n", "NACL_INSTRM0.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " / " + c.lines);
    kit::test::reset();
    vp::pattern_count = 0;
    std::string text;
    for (std::size_t k = 0; k < rows.size(); ++k)
      text += (k == 836 ? rows[k].substr(0, rows[k].find_first_of(" \t")) + "\t" + c.word : rows[k]) + "\n";
    write("NACL.DAT", text);
    write(c.out, "an older export\n");
    EXPECT_EQ(run(c.lines, 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], "Vireo message: ERROR in file NACL.DAT|line 837: " + std::string(c.word) + " is not a finite number");
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(brtl::sys::read_file(dir_ / c.out).value_or(""), "an older export\n");
  }
}

}  // namespace

namespace {

// A value of a point beyond the range of single precision (1e39, 1e308)
// became an infinity in the store: SUBSTRACT left that point out of its
// export without a word and ended with status 0 (SAVE_AS_XY refused to
// write it only at the export).  The file is refused at the point's line,
// on each road of points read free-format, and no export is written; a
// value within the range reads.
TEST_F(CommandFile, APointValueBeyondSinglePrecisionRefusesTheFile) {
  const struct {
    const char* kind;
    const char* name;
    int code;
    const char* text;
    const char* lines;
    const char* out;
    const char* said;
  } cases[] = {
      {"an X, SUBSTRACT", "P.DAT", 1, "10 1\n10.5 2\n1e308 3\n11.5 4\n", "SUBSTRACT P.DAT P.DAT 1\n", "P-P.xy",
       "line 3: 1e+308"},
      {"a Y of two columns", "P.DAT", 1, "10 1\n10.5 1e39\n11 3\n", "FILE P.DAT 1\nSAVE_AS_XY\n", "P_DAT.XY",
       "line 2: 1e+39"},
      {"one column of counts", "P.DAT", 1, "5\n-1e39\n7\n", "FILE P.DAT 1\nSAVE_AS_XY\n", "P_DAT.XY",
       "line 2: -1e+39"},
      {"a Y with its sigma", "P.DAT", 1, "10 1 1\n10.5 2 1\n11 -1e308 1\n", "SUBSTRACT P.DAT P.DAT 1\n", "P-P.xy",
       "line 3: -1e+308"},
      {"a column of several", "P.DAT", 1, "10 1 2 3\n10.5 1 1e308 3\n", "FILE P.DAT 1\nSAVE_AS_XY\n", "P_DAT.XY",
       "line 2: 1e+308"},
      {"a microstructure point", "A.ASS", 203, "0.25 12.3\n0.5 1e39\n0.7 15.2\n", "FILE A.ASS 203\nSAVE_AS_XY\n",
       "A_ASS.XY", "line 2: 1e+39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    fs::remove(dir_ / c.out);
    EXPECT_EQ(run(c.lines, 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], "Vireo message: ERROR in file " + std::string(c.name) + "|" + c.said +
                           " is beyond the range of single precision, in which the patterns are held");
    EXPECT_FALSE(fs::exists(dir_ / c.out));
  }
  kit::test::reset();
  vp::pattern_count = 0;
  write("P.DAT", "10 1\n10.5 3e38\n11 3\n");
  EXPECT_EQ(run("FILE P.DAT 1\n"), 0);
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(y(2), 3e38f);
}

// A point line of the data file that does not read (a lone sign, a word
// glued to a number, a Latin-1 byte, a NUL byte) ended the points as a
// trailer would: SUBSTRACT or SAVE_AS_* wrote the 836 points before it as a
// whole export, with status 0, though points follow the line.  In a command
// file the file is refused with its line, no export is written (an older one
// stays as it was) and the run ends with status 1.  Text after the last
// point is a trailer: it still ends the points and the export is the same.
TEST_F(CommandFile, APointLineThatDoesNotReadInsideThePointsRefusesTheFile) {
  std::ifstream in(dir_ / "nacl01.dat");
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_GT(rows.size(), 837u);
  auto x_of = [](const std::string& r) { return r.substr(0, r.find_first_of(" \t")); };
  auto y_of = [](const std::string& r) {
    const std::string_view v = brtl::trim(std::string_view(r).substr(r.find_first_of(" \t")));
    return std::string(v);
  };
  // The control, first (a NUL byte below stays the process's input fault,
  // which ends any later run with status 1): the file with a text trailer
  // after its last point.
  kit::test::reset();
  vp::pattern_count = 0;
  std::string whole;
  for (const auto& r : rows) whole += r + "\n";
  write("NACL.DAT", whole);
  ASSERT_EQ(run("FILE NACL.DAT 1\nSAVE_AS_XY\n", 4), 0);
  const std::vector<Point> plain = exported_points(dir_ / "NACL_DAT.XY");
  ASSERT_EQ(plain.size(), rows.size());
  fs::remove(dir_ / "NACL_DAT.XY");
  kit::test::reset();
  vp::pattern_count = 0;
  write("NACL.DAT", whole + "End of scan\nTotal time 1234 s, 2 detectors\n");
  EXPECT_EQ(run("FILE NACL.DAT 1\nSAVE_AS_XY\n", 4), 0);
  const std::vector<Point> trailed = exported_points(dir_ / "NACL_DAT.XY");
  ASSERT_EQ(trailed.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k) {
    EXPECT_EQ(trailed[k].x, plain[k].x);
    EXPECT_EQ(trailed[k].y, plain[k].y);
  }
  bool told = false;
  for (const auto& b : boxes()) told = told || b.find("Reading stopped at line " + std::to_string(rows.size() + 1)) != std::string::npos;
  EXPECT_TRUE(told);
  const std::string row = rows[836];
  struct Case {
    const char* kind;
    std::string line;
    const char* lines;
    const char* out;  // the export the lines would write
  } cases[] = {
      {"lone sign", x_of(row) + "\t-", "SUBSTRACT NACL.DAT NACL.DAT 1\n", "NACL-NACL.xy"},
      {"glued word", x_of(row) + "\t" + y_of(row) + "cts", "FILE NACL.DAT 1\nSAVE_AS_XY\n", "NACL_DAT.XY"},
      {"Latin-1 byte", x_of(row) + "\t\xb1" + y_of(row), "FILE NACL.DAT 1\nSAVE_AS_INSTRM_0\n", "NACL_INSTRM0.dat"},
      {"NUL byte", x_of(row) + "\t" + std::string(1, '\0') + y_of(row), "SUBSTRACT NACL.DAT NACL.DAT 1\n",
       "NACL-NACL.xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    std::string text;
    for (std::size_t k = 0; k < rows.size(); ++k) text += (k == 836 ? c.line : rows[k]) + "\n";
    write("NACL.DAT", text);
    write(c.out, "an older export\n");
    EXPECT_EQ(run(c.lines, 4), 1);
    const std::vector<std::string> said = boxes();
    // A NUL byte is refused as the file is opened, before any point is read.
    if (c.kind != std::string("NUL byte")) {
      ASSERT_FALSE(said.empty());
      EXPECT_TRUE(said[0].starts_with(
          "Vireo message: ERROR in file NACL.DAT|line 837: the points are damaged, not ended: "))
          << said[0];
      EXPECT_NE(said[0].find("yet line 838 after it holds a point"), std::string::npos) << said[0];
    }
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(brtl::sys::read_file(dir_ / c.out).value_or(""), "an older export\n");
  }

}

}  // namespace

namespace {

// The last point line of the data file damaged (a word glued to a number,
// a lone sign, a byte that is no ASCII in a number, the line cut in half)
// ended the points as a text trailer does: SUBSTRACT or SAVE_AS_* wrote
// the points before it as a whole export, status 0.  In a command file the
// file is refused with that line, no export is written (an older one stays)
// and the run ends with status 1; a text trailer after an undamaged last
// point still ends the points (the test above).
TEST_F(CommandFile, ADamagedLastPointLineRefusesTheFile) {
  std::ifstream in(dir_ / "nacl01.dat");
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_GT(rows.size(), 837u);
  const std::string last = rows.back();
  const std::string x = last.substr(0, last.find_first_of(" \t"));
  const std::string y(brtl::trim(std::string_view(last).substr(last.find_first_of(" \t"))));
  const std::string n = std::to_string(rows.size());
  const struct {
    const char* kind;
    std::string line, tail;
    const char* lines;
    const char* out;
  } cases[] = {
      {"glued word", x + "abc\t" + y, "", "SUBSTRACT NACL.DAT NACL.DAT 1\n", "NACL-NACL.xy"},
      {"letter in a number", x + "\t" + y.substr(0, 1) + "x" + y.substr(1), "", "FILE NACL.DAT 1\nSAVE_AS_XY\n",
       "NACL_DAT.XY"},
      {"lone sign", x + "\t+", "", "FILE NACL.DAT 1\nSAVE_AS_INSTRM_0\n", "NACL_INSTRM0.dat"},
      {"Latin-1 bytes", x.substr(0, 2) + "\xe9\xff" + x.substr(2) + "\t" + y, "", "SUBSTRACT NACL.DAT NACL.DAT 1\n",
       "NACL-NACL.xy"},
      {"half a line", x.substr(0, 4), "", "FILE NACL.DAT 1\nSAVE_AS_XY\n", "NACL_DAT.XY"},
      {"damaged before a text trailer", x + "\t" + y + "cts", "End of scan\n", "FILE NACL.DAT 1\nSAVE_AS_XY\n",
       "NACL_DAT.XY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    std::string text;
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) text += rows[k] + "\n";
    write("NACL.DAT", text + c.line + "\n" + c.tail);
    write(c.out, "an older export\n");
    EXPECT_EQ(run(c.lines, 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(said[0].starts_with("Vireo message: ERROR in file NACL.DAT|line " + n +
                                    ": the last point is damaged: "))
        << said[0];
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(brtl::sys::read_file(dir_ / c.out).value_or(""), "an older export\n");
  }
}

// A command file that an editor saved with a UTF-8 byte-order mark in front
// ran nothing: its first keyword read as "\xEF\xBB\xBFFILE", no keyword,
// and was passed over, so SAVE_AS_XY had no pattern.  The mark is skipped:
// the run is the one of the file without it.
TEST_F(CommandFile, AByteOrderMarkInFrontOfTheCommandFileIsSkipped) {
  fs::copy_file(dir_ / "nacl01.dat", dir_ / "NACL.DAT");
  ASSERT_EQ(run("FILE NACL.DAT 1\nSAVE_AS_XY\n"), 0);
  const std::vector<Point> plain = exported_points(dir_ / "NACL_DAT.XY");
  ASSERT_FALSE(plain.empty());
  fs::remove(dir_ / "NACL_DAT.XY");
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("\xEF\xBB\xBF" "FILE NACL.DAT 1\r\nSAVE_AS_XY\r\n", 2), 0);
  const std::vector<Point> marked = exported_points(dir_ / "NACL_DAT.XY");
  ASSERT_EQ(marked.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k) {
    EXPECT_EQ(marked[k].x, plain[k].x);
    EXPECT_EQ(marked[k].y, plain[k].y);
  }
}

}  // namespace

namespace {

// An XYY or a GSAS file with a point line damaged inside its points or as
// its last point (a lone sign, a Latin-1 byte or a letter in a number, a
// value that is not finite, a NUL byte): the
// XYY reader skipped the line with a note, the GSAS reader ended the bank
// before it, and the export was a point short, status 0.  In a command file
// the file is refused with that line, no export is written (an older one
// stays) and the run ends with status 1.  A text line after an XYY file's
// points and a GSAS bank ended by the next bank's header still read.
TEST_F(CommandFile, ADamagedPointLineOfAnXyyOrGsasFileRefusesTheFile) {
  const std::string bank = "t\nBANK 1 3 1 CONST 1000.0 5.0 0 0 FXY\n";
  const struct {
    const char* kind;
    std::string name, text;
    int code;
    std::string told;  // "" for a file that reads
  } cases[] = {
      {"XYY, a lone sign inside", "T.XYY", "X\tA\tB\n1\t5\t7\n-\t6\t8\n3\t7\t9\n", -2,
       "line 3: the points are damaged, not ended: "},
      {"XYY, a Latin-1 byte in the last point", "T.XYY", "X\tA\tB\n1\t5\t7\n2\t6\t8\n3\t7\xe9\xff\t9\n", -2,
       "line 4: the last point is damaged: "},
      {"XYY, a sigma that does not read", "T.XYY", "X\tA\tsig(A)\n1\t5\t0.5\n2\t6\t0.x5\n3\t7\t0.5\n", -2,
       "line 3: the points are damaged, not ended: "},
      {"XYY, a text line after the points", "T.XYY", "X\tA\n1\t5\n2\t6\n3\t7\nEnd of data\n", -2, ""},
      {"XYY, an INFO line after the points", "T.XYY", "X\tA\n1\t5\n2\t6\n3\t7\nINFO end of data\n", -2, ""},
      {"GSAS, a Latin-1 byte in the last point", "S.GSA", bank + "1000.0 400 1005.0 900\n1010\xe9\xff.0 16\n", 11,
       "line 4: the last point is damaged: "},
      {"GSAS, a letter inside", "S.GSA", bank + "1000.0 400\n1005.0 9x00\n1010.0 16\n", 11,
       "line 4: the points are damaged, not ended: "},
      {"GSAS, a bank ended by the next bank", "S.GSA",
       bank + "1000.0 400\n1005.0 900\nBANK 2 2 1 CONST 1000.0 5.0 0 0 FXY\n1000.0 40\n1005.0 90\n", 11, ""},
      {"XYY, an infinite abscissa", "T.XYY", "X\tA\tB\n1\t5\t7\n2\t6\t8\ninf\t7\t9\n", -2,
       "line 4: inf is not a finite number"},
      {"GSAS, an ordinate that is no number", "S.GSA", bank + "1000.0 400 1005.0 nan\n1010.0 16\n", 11,
       "line 3: nan is not a finite number"},
      // Last: the NUL byte stays the process's input fault.
      {"XYY, a NUL byte inside", "T.XYY", "X\tA\tB\n1\t5\t7\n2\t6" + std::string(1, '\0') + "\t8\n3\t7\t9\n", -2,
       "NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    const std::string xy = c.name.substr(0, 1) + "_" + c.name.substr(2) + ".XY";
    write(xy, "an older export\n");
    const int status = run("FILE " + c.name + " " + std::to_string(c.code) + "\nSAVE_AS_XY\n", 4);
    if (c.told.empty()) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(exported_points(dir_ / xy).size(), c.code == -2 ? 3u : 2u);
      continue;
    }
    EXPECT_EQ(status, 1);
    const std::vector<std::string> said = boxes();
    if (c.told != "NUL") {
      ASSERT_FALSE(said.empty());
      EXPECT_TRUE(said[0].starts_with("Vireo message: ERROR in file " + c.name + "|" + c.told)) << said[0];
    }
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(brtl::sys::read_file(dir_ / xy).value_or(""), "an older export\n");
  }
}

// A result file (an Igor profile) that its reading refuses on the way, a
// NUL byte in the heading of a block of indices after the profile, gives
// no pattern: the run ended with status 1 but wrote the profile read
// before the line.
TEST_F(CommandFile, AResultFileRefusedOnTheWayGivesNoExport) {
  const std::string before =
      "IGOR\nWAVES/O twoth, yobs, ycal, delta, bg\nBEGIN\n 10.00 20 18 0 1\n 10.10 21 19 0 1\n"
      " 10.20 22 20 0 1\n 10.30 23 21 0 1\nNaN NaN NaN NaN NaN\nEND\nWAVES/O xphase_2\nBEGIN\n 10.05 -1 0\n"
      " 10.25 -1 0\nEND\nWAVES/B/O h";
  const std::string after =
      "_2\nBEGIN\n  1   1   0\n  2   0   0\nEND\nWAVES/O xphase_1\nBEGIN\n 10.15 -2 0\nEND\n"
      "WAVES/B/O h_1\nBEGIN\n  1   1   1\nEND\nX end\n";
  // The control: the file whole reads and is exported.
  write("R.PAT", before + after);
  ASSERT_EQ(run("FILE R.PAT 103\nSAVE_AS_XY\n", 4), 0);
  ASSERT_FALSE(exported_points(dir_ / "R_PAT.XY").empty());
  kit::test::reset();
  vp::pattern_count = 0;
  write("R.PAT", before + std::string(1, '\0') + after);
  write("R_PAT.XY", "an older export\n");
  EXPECT_EQ(run("FILE R.PAT 103\nSAVE_AS_XY\n", 4), 1);
  EXPECT_EQ(brtl::sys::read_file(dir_ / "R_PAT.XY").value_or(""), "an older export\n");
}

// A point of an average size-strain (.ASS) or Williamson-Hall (.WHP) file
// that does not read (a line of words, a number that stops at a word, the
// file ending inside a point) refused the file with "! Problem !" alone: a
// command-file run failed without the file, the line or why.
TEST_F(CommandFile, APointOfAMicrostructurePlotThatDoesNotReadIsRefusedWithItsLine) {
  const struct {
    const char* kind;
    const char* name;
    int code;
    const char* text;
    const char* said;
  } cases[] = {
      {"ASS, a line of words", "A.ASS", 203, "0.25 12.3\n0.5 14.1\nsome words\n0.7 15.2\n",
       "line 3: \"some words\" holds no number (a point is 2 numbers)"},
      {"ASS, a number stopped at a word", "A.ASS", 203, "0.25 12.3\n0.5 size\n0.7 15.2\n",
       "line 2: the value \"size\" is no number (a point is 2 numbers)"},
      {"ASS, the file ends inside a point", "A.ASS", 203, "0.25 12.3\n0.5 14.1\n0.7\n",
       "line 3: the file ends inside a point (a point is 2 numbers)"},
      {"WHP, a number stopped at a word", "W.WHP", 202, "! a comment\n0.25 12.3 1 1 0\n0.5 14.1 2 zero 0\n",
       "line 3: the value \"zero\" is no number (a point is 5 numbers)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    EXPECT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\nSAVE_AS_XY\n", 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], "Vireo message: ERROR in file " + std::string(c.name) + "|" + c.said);
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".XY") << e.path();
  }
}

// A character pasted from a document into a number of a raw file (a no-break
// or thin space for a blank, a soft hyphen, a letter O or l for a digit)
// ended its read with "! Problem !" and nothing else: the run failed
// without the line or what was wrong on it (in Gannet's columns such a
// character moves every field after it).  The file is refused with its
// line and the character's reason, and nothing is exported.
TEST_F(CommandFile, ACharacterPastedIntoANumberOfARawFileIsRefusedAtItsLine) {
  // Scops: a header, the FILE line, six lines, then points of five values.
  const std::string scops = "header\nFILE s.dat\n1\n2\n3\n4\n5\n6\n1000 0 0 0 25\n1010 1 1 1\n100\n";
  // Gannet: seven header lines (the first angle in line 7), then 50 lines
  // of I3,8F9.0 (400 counts); `spoil` replaces a text of data line `at`.
  const auto gannet = [](int at, const std::string& from, const std::string& to) {
    std::string t = "Gannet sample\nl2\nl3\nl4\nl5\nl6\nline 7 first angle  22000 rest\n";
    for (int r = 1; r <= 50; ++r) {
      char row[128];
      std::snprintf(row, sizeof row, "%3d%9d%9d%9d%9d%9d%9d%9d%9d\n", r, 8 * r - 7, 8 * r - 6, 8 * r - 5, 8 * r - 4,
                    8 * r - 3, 8 * r - 2, 8 * r - 1, 8 * r);
      std::string line = row;
      if (r == at) line.replace(line.find(from), from.size(), to);
      t += line;
    }
    return t;
  };
  // Tawny: twelve header lines (the counters' shifts in line 5), then sets
  // of the angle, a monitor and 20 counts.
  const auto tawny = [](const std::string& shifts) {
    std::string t = "Tawny run\nsample  lambda : 1.2251\nl3\nefficiencies\n" + shifts +
                    "\nalpha\nmonitor\nomega\ntemperature\nowner\n-----\n2Theta_#1\n";
    for (int set = 0; set < 3; ++set) {
      t += std::to_string(30 + set);
      for (int k = 1; k <= 21; ++k) t += " " + std::to_string(k);
      t += "\n";
    }
    return t;
  };
  std::string shifts = "0.1";
  for (int k = 2; k <= 20; ++k) shifts += " " + std::to_string(k) + ".5";
  // ESRF: a first line whose numbers count the analysers (its fields less
  // six), then points of the abscissa, three values, the counts and two
  // values; `first` is that first line.
  const auto esrf = [](const std::string& first) {
    return first + "\n5 1 0.5 2 1 2 7 8\n5.5 1 0.5 2 101 102 7 8\n6 1 0.5 2 201 202 7 8\n";
  };
  // Petrel: seven header lines, then blocks of a header of nine values and
  // the 70 counts of the block on seven lines; `spoil` replaces a text of
  // the second block.
  const auto petrel = [](const std::string& from, const std::string& to) {
    std::string t = "h1\nh2\nh3\nh4\nh5\nh6\nh7\n";
    std::string second;
    for (int b = 0; b < 2; ++b) {
      std::string block = b == 0 ? "1 0.5 10 30 50 70 90 110 130\n" : "1 0.5 10.05 30.05 50.05 70.05 90.05 110.05 130.05\n";
      for (int j = 0; j < 7; ++j)
        for (int k = 1; k <= 10; ++k) block += std::to_string(100 * b + 10 * j + k) + (k < 10 ? " " : "\n");
      if (b == 1) block.replace(block.find(from), from.size(), to);
      t += block;
    }
    return t;
  };
  // Snowy: a scan of mode 0, points of 3F7.3,F6.0,F7.0 from line 9.
  const auto snowy = [](const std::string& from, const std::string& to) {
    std::string t = "FILE q1\nskipped\n5\nskipped\nscan mode : 0\nskipped\nskipped\n0 0 0 0 1 0 2\n";
    for (int k = 0; k < 5; ++k) {
      char row[64];
      std::snprintf(row, sizeof row, "%7.3f%7.3f%7.3f%6d%7d\n", 1.0, -0.02 + 0.01 * k, 2.0, 100 + 10 * k, 1000);
      t += row;
    }
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // JCAMP-DX: a table of (F9.3,1X,5F11.3) lines from line 8.
  const std::string jcp =
      "## TITLE= t\n##$WAVELENGTH ALPHA1= 1.5406\n## FIRSTX= 10.0\n## LASTX=  10.9\n## DELTAX= 0.1\n"
      "## NPOINTS= 10\n## XYDATA= X++<Y..Y>\n"
      "   10.000         4.0         5.0         6.0         7.0         8.0\n";
  // XRDML: the line of the wavelength meant (line 4) before its items, then
  // one scan of five counts.
  const auto xrdml = [](const std::string& intended) {
    return "<?xml version=\"1.0\"?>\n<xrdMeasurements>\n <xrdMeasurement>\n  <usedWavelength intended=\"" + intended +
           "\">\n   <kAlpha1 unit=\"Angstrom\">1.78897</kAlpha1>\n   <kAlpha2 unit=\"Angstrom\">1.79285</kAlpha2>\n"
           "   <ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\n  </usedWavelength>\n  <scan>\n"
           "   <startPosition>20</startPosition>\n   <endPosition>20.4</endPosition>\n"
           "   <intensities unit=\"counts\">1 2 3 4 5</intensities>\n  </scan>\n </xrdMeasurement>\n"
           "</xrdMeasurements>\n";
  };
  // A CIF profile: the loop's rows from line 8.
  const auto cif = [](const std::string& second_row) {
    return "data_a\n_pd_block_id a\n_diffrn_radiation_wavelength 1.54\nloop_\n_pd_proc_2theta_corrected\n"
           "_pd_proc_intensity_total\n_pd_calc_intensity_total\n10.0 5 4\n" + second_row + "\n10.2 7 6\n";
  };
  // A PRF of the calculator: six profile lines from line 6, then the three
  // reflection lines; `spoil` replaces a text of line `at`.
  const auto prf = [](int at, const std::string& from, const std::string& to) {
    std::string t = "PbSO4 test CELL: 8.48 5.39 6.96 90 90 90 SPGR: P n m a\n"
                    "  2      6     1.90900     1.90900     0.00000     0.00000     0.00000\n 2 1 0 0 1\n"
                    "      20.10000      20.20000\n 2Theta Yobs Ycal Yobs-Ycal Backg Posr       h\n";
    for (int k = 0; k < 6; ++k) {
      char row[96];
      std::snprintf(row, sizeof row, "     %7.4f      %3d       %2d       10       80\n", 20.0 + 0.05 * k, 101 + k, 91 + k);
      t += row;
    }
    t += "     20.0500                                          -50 (  1  1  1)   0  1\n"
         "     20.1500                                          -50 (  2  0  0)   0  1\n"
         "     20.1000                                         -100 (  0  1  1)   0  1\n";
    std::size_t from_at = 0;
    for (int k = 1; k < at; ++k) from_at = t.find('\n', from_at) + 1;
    t.replace(t.find(from, from_at), from.size(), to);
    return t;
  };
  std::string ipc_point = "0.3";
  for (int k = 2; k <= 19; ++k) ipc_point += k == 15 ? " 0.01" : " 0.5";
  const struct {
    const char* kind;
    const char* name;
    int code;
    std::string text;
    const char* said;
  } cases[] = {
      {"Scops, l for 1", "S.DAT", 55, scops + "1020 0 0 0 l6\n", "line 12: a letter l for a one in the number 'l6'"},
      {"Scops, minus sign", "S.DAT", 55, scops + "1020 0 0 0 \xE2\x88\x92" "6\n",
       "line 12: a pasted character U+2212 (minus sign) in the number"},
      {"Gannet, no-break space", "G.00", 54, gannet(3, "       19", "      \xC2\xA0" "19"),
       "line 10: a pasted character U+00A0 (no-break space)"},
      {"Gannet, thin space", "G.00", 54, gannet(40, "      316", "    \xE2\x80\x89" "316"),
       "line 47: a pasted character U+2009 (thin space)"},
      {"Gannet, soft hyphen in the row number", "G.00", 54, gannet(12, " 12", " 1\xAD" "2"),
       "line 19: a pasted character U+00AD (soft hyphen) in the number"},
      {"Tawny, O for 0 in a shift", "T.DAT", 52, tawny("O" + shifts.substr(1)),
       "line 5: a letter O for a zero in the number 'O.1'"},
      {"Tawny, soft hyphen in a shift", "T.DAT", 52, tawny("0.1 2\xAD.5" + shifts.substr(7)),
       "line 5: a pasted character U+00AD (soft hyphen) in the number"},
      {"ASS, soft hyphen", "A.ASS", 203, "0.25 12.3\n0.5 1\xAD" "4.1\n0.7 15.2\n",
       "line 2: a pasted character U+00AD (soft hyphen) in the number '1<0xAD>4.1'"},
      // (the first line of an ASS or WHP file counts the values of a point:
      // a no-break space made it one value, "Erroneous format" with no line)
      {"ASS, no-break space in the first line", "A.ASS", 203, "0.25\xC2\xA0" "12.3\n0.5 14.1\n",
       "line 1: a pasted character U+00A0 (no-break space) in the numbers '0.25<U+00A0>12.3'"},
      {"ASS, O for 0 in the first line", "A.ASS", 203, "O.25 12.3\n0.5 14.1\n",
       "line 1: a letter O for a zero in the number 'O.25'"},
      {"ASS, degree sign", "A.ASS", 203, "0.25 12.3\n0.5\xC2\xB0 14.1\n0.7 15.2\n",
       "line 2: a pasted character U+00B0 (degree sign)"},
      {"WHP, angstrom sign after an index", "W.WHP", 202, "0.25 12.3 1 1 0\n0.5 14.1 2 \xC3\x85 0 0\n",
       "line 2: a pasted character U+00C5 (letter A with ring) after the number '2'"},
      {"IPC, thin space", "F.IPC", 204, ipc_point + "\n" + ipc_point.substr(0, 7) + "\xE2\x80\x89" + ipc_point.substr(8) + "\n",
       "line 2: a pasted character U+2009 (thin space)"},
      // (a field of the fixed columns of a Snowy scan that did not read was
      // "! Problem !", with no place)
      {"Snowy, O for 0", "Q.SCN", 57, snowy(" -0.010", " -O.010"),
       "line 10: a letter O for a zero in the number '-O.010'"},
      {"Snowy, no-break space", "Q.SCN", 57, snowy("  1.000 -0.020", "  1.000\xC2\xA0-0.020"),
       "line 9: a pasted character U+00A0 (no-break space)"},
      // (a field of a JCAMP-DX table that did not read was a count of 0, and
      // a no-break space moved the fields after it: status 0)
      {"JCAMP-DX, l for 1", "J.JCP", 13,
       jcp + "   l0.500         9.0        10.0        11.0        12.0        13.0\n## END=\n",
       "line 9: a letter l for a one in the number 'l0.500'"},
      {"JCAMP-DX, no-break space", "J.JCP", 13,
       jcp + "   10.500         9.0        10.0       \xC2\xA0" "11.0        12.0        13.0\n## END=\n",
       "line 9: a pasted character U+00A0 (no-break space)"},
      // (the analysers are counted by the words of line 1: " Å" added one,
      // a no-break space took one away, and the counts were read from the
      // wrong columns)
      {"ESRF, angstrom sign in the first line", "E.DAT", 51, esrf("#1 2 3 4 5 6 \xC3\x85 7 8"),
       "line 1: a pasted character U+00C5 (letter A with ring) after the number '6'"},
      {"ESRF, no-break space in the first line", "E.DAT", 51, esrf("#1 2 3 4 5\xC2\xA0" "6 7 8"),
       "line 1: a pasted character U+00A0 (no-break space) in the numbers '5<U+00A0>6'"},
      {"ESRF, a word in the first line", "E.DAT", 51, esrf("#1 2 3 4 5 6 7 8 counts"), "line 1: 'counts' is no number"},
      {"ESRF, O for 0 in the first point", "E.DAT", 51, "#1 2 3 4 5 6 7 8\n5 1 O.5 2 1 2 7 8\n5.5 1 0.5 2 101 102 7 8\n",
       "line 2: a letter O for a zero in the number 'O.5'"},
      // (a no-break space made two counts one field: the last block was
      // short of a count at the end of the file and left out, status 0)
      {"Petrel, no-break space in the last block's counts", "P.MPD", 53, petrel("102 103", "102\xC2\xA0" "103"),
       "line 17: Error reading the counts of a block: a pasted character U+00A0 (no-break space) in the numbers "
       "'102<U+00A0>103'"},
      {"Petrel, thin space in the last block's counts", "P.MPD", 53, petrel("164 165", "164\xE2\x80\x89" "165"),
       "line 23: Error reading the counts of a block: a pasted character U+2009 (thin space)"},
      // (the wavelength meant, "K-Alpha 1", spoilt was read as the doublet:
      // another alpha2 and ratio, status 0)
      {"XRDML, no-break space in the line meant", "M.XRDML", 58, xrdml("K-Alpha\xC2\xA0" "1"),
       "line 4: the intended wavelength: a pasted character U+00A0 (no-break space)"},
      {"XRDML, angstrom sign after the line meant", "M.XRDML", 58, xrdml("K-Alpha 1 \xC3\x85"),
       "line 4: the intended wavelength: a pasted character U+00C5 (letter A with ring) after the number '1'"},
      // (a no-break space made two values of a CIF row one: the rows went
      // out of step and a count read as 0)
      {"CIF profile, no-break space", "C.CIF", 105, cif("10.1 6\xC2\xA0" "5"),
       "line 9: a pasted character U+00A0 (no-break space) in the numbers '6<U+00A0>5'"},
      {"CIF profile, thin space", "C.CIF", 105, cif("10.1 6 \xE2\x80\x89" "5"),
       "line 9: a pasted character U+2009 (thin space)"},
      // (in the fixed columns of a PRF a character of two or three bytes
      // moved the fields after it: other values, status 0)
      {"PRF, thin space in a reflection line", "R.PRF", 101, prf(12, "      -50", "  \xE2\x80\x89" "-50"),
       "line 12: a pasted character U+2009 (thin space)"},
      {"PRF, no-break space in a reflection line", "R.PRF", 101, prf(13, "    20.1500", "  \xC2\xA0" "20.1500"),
       "line 13: a pasted character U+00A0 (no-break space)"},
      {"PRF, letter O in a profile line", "R.PRF", 101, prf(7, "102", "1O2"),
       "line 7: a letter O for a zero in the number '1O2'"},
      // (a point spoilt so ended the points there, the last ones lost
      // with status 0)
      {"PANalytical CSV, l for 1 in the last point", "C.CSV", 13,
       "K-Alpha1 wavelength,1.5406\nNo. of points,3\n[Scan points]\nAngle,Intensity\n10.0,4\n10.1,5\nl0.2,6\n",
       "line 7: a letter l for a one in the number 'l0.2'"},
      {"X,Y of code 16, l for 1 in the last point", "X.SPC", 16, "10.0 100\n10.5 400\nl1.0 900\n",
       "line 3: a letter l for a one in the number 'l1.0'"},
      // (" Å" after a shift left the shifts after it out: "! Problem !")
      {"Tawny, angstrom sign after a shift", "T.DAT", 52, tawny(shifts.substr(0, 35) + " \xC3\x85" + shifts.substr(35)),
       "line 5: a pasted character U+00C5 (letter A with ring) after the number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kit::test::reset();
    vp::pattern_count = 0;
    write(c.name, c.text);
    EXPECT_EQ(run("FILE " + std::string(c.name) + " " + std::to_string(c.code) + "\nSAVE_AS_XY\n", 4), 1);
    const std::vector<std::string> said = boxes();
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(said[0].starts_with("Vireo message: ERROR in file " + std::string(c.name) + "|" + c.said)) << said[0];
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".XY") << e.path();
  }
}

}  // namespace
