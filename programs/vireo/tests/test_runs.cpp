// Program runs as the user drives them: the refinement run through a stub
// refinement program that writes its profile, folder and status files, the
// user and suite programs (argument vectors, folders, waiting), the edit
// commands, and the sequential reflection and distance plots.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>

#include "brtl_kit_test_util.h"
#include "brtl_system.h"
#include "plotting/plotting.h"
#include "readers/scans.h"
#include "runs/runs.h"
#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace runs = vireo::runs;
namespace fs = std::filesystem;
using kit::test::Answer;
using vireo_test::printf_line;

constexpr int item_dialog = 29900;

std::string prf_fixture() { return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/pbso4_fix3.prf"; }

const char* pcr_text = "PbSO4 job\n! Current global parameters\n   0   7   1   0   2   0   0   0   0   0   0   0   0\n";

class Runs : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    keep_cwd_ = fs::current_path();
    suite_ = dir_ / "suite";
    work_ = dir_ / "work";
    fs::create_directories(suite_);
    fs::create_directories(work_);
    brtl::env::set_override("ONDREL", suite_.string());
    runs::pcr_file_name.clear();
    runs::pelkin_input_file.clear();
    runs::garganey_input_file.clear();
    runs::last_new_file.clear();
    runs::last_pcr_file.clear();
    runs::seq_hkl_file_name.clear();
    runs::seq_dis_file_name.clear();
    rd::x_legend.clear();
    rd::y_legend.clear();
  }
  void TearDown() override {
    fs::current_path(keep_cwd_);
    VireoShell::TearDown();
  }
  // A settings file with these programs, then the start-up's reading.
  void settings(const std::string& programs, const std::string& after = "", const std::string& options = "") {
    write("vireo.set", "[OPTIONS]\n" + options + "\n[RUN PROGRAMS]\n" + programs + "\n[AFTER ONDREL RUN]\n" + after +
                           "\n\n");
    start_settings();
    vp::settings.log_switch = false;
    vp::working_folder = work_.string() + "/";
  }
  // An executable shell script.
  std::string script(const std::string& name, const std::string& body) const {
    const std::string file = (dir_ / name).string();
    std::ofstream(file) << "#!/bin/sh\n" << body;
    ::chmod(file.c_str(), 0755);
    return file;
  }
  // The stand-in refinement program: the profile (a copy of a real PRF
  // file), the folder file with the code it ran and the status line.
  std::string ondrel_stub(const std::string& prf, const std::string& code, const std::string& status = "NORMAL END OF ONDREL") {
    return script("ondrel_stub", "cp '" + prf_fixture() + "' '" + prf + "'\nprintf '%s/\\n%s\\n' \"$PWD\" '" + code +
                                     "' > '" + (suite_ / "ondrel.dir").string() + "'\nprintf '%s\\n' '" + status +
                                     "' > '" + (suite_ / "ondrel.tmp").string() + "'\n");
  }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(work_ / name, std::ios::binary) << text;
  }
  std::string in_work(const std::string& name) const { return (work_ / name).string(); }
  // The refinement of the .new file `job` (code `code`) chosen in the work
  // folder, through the stand-in.
  void refine_new(const std::string& job, const std::string& code) {
    settings("Ondrel = " + ondrel_stub(code + ".PRF", code) + " ! refinement ! Windows version\n");
    std::ofstream(suite_ / "ondrel.dir") << work_.string() << "/\nold\n";
    put(job, pcr_text);
    put(code + ".dat", "data\n");
    kit::test::queue_file(in_work(job));
    kit::test::queue_answer(Answer::OK);
    vireo::rw_control(917);
  }
  static std::vector<std::string> commands() { return lines_with("command "); }
  static std::vector<std::string> boxes() { return lines_with("box "); }
  static std::string argv_of(const std::string& command_line) {
    const auto a = command_line.find("argv=[");
    return command_line.substr(a + 6, command_line.find("] flags") - a - 6);
  }

  fs::path keep_cwd_, suite_, work_;
};

// The refinement run from the chosen file to the plotted profile: the .new
// copy, the several-pattern profile name, a two-dot name, a calculation
// job, the data-file search, upper-case files and a name the run refuses.
TEST_F(Runs, RefinementRunCases) {
  struct Case {
    const char* chosen;
    std::string pcr;                     // text of the chosen file
    std::vector<const char*> others;     // further files of the folder
    const char* dir_code;                // code the program writes back
    const char* prf;                     // profile it writes
    const char* args;                    // the argument vector after the program
    const char* box;                     // a box text expected ("" none)
    int patterns;                        // patterns plotted (0: nothing started)
  };
  const std::string npatt = "Two patterns\nNPATT 2 1 1\nW_PAT 1.0 1.0\n   0   7\n";
  const std::string job3 = "Calculation\n   3   7\n";
  const std::vector<Case> cases = {
      {"ABC.NEW", pcr_text, {"abc.dat", "abc.xrdml"}, "abc", "abc.PRF", "\"abc\", \"abc.dat\"",
       "Ondrel input file .NEW is copied to .PCR file before launching Ondrel", 4},
      {"x.pcr", npatt, {}, "x", "x_1.PRF", "\"x\"", "", 4},
      {"a.b.pcr", pcr_text, {"a.dat"}, "a.b", "a.b.PRF", "\"a\", \"a.dat\"", "", 4},
      {"j.pcr", job3, {"j.dat"}, "j", "j.PRF", "\"j\"", "", 4},
      {"k.pcr", pcr_text, {"k1.int"}, "k", "k.PRF", "\"k\"", "", 4},
      {"m.dat", "", {"m.pcr", "m.uxd"}, "m", "m.PRF", "\"m\", \"m.dat\"",
       "Incorrect Ondrel input file: the corresponding m.PCR file will be used", 4},
      {"UP.PCR", pcr_text, {"UP.DAT"}, "up", "up.PRF", "\"up\", \"UP.DAT\"", "", 4},
      {"abcnew", pcr_text, {}, "abcnew", "abcnew.PRF", "", "Incorrect Ondrel input file: abcnew has no \\\".\\\" to give its .pcr file name", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    fs::remove_all(work_);
    fs::create_directories(work_);
    settings("Ondrel = " + ondrel_stub(c.prf, c.dir_code) + " ! refinement ! Windows version\n");
    std::ofstream(suite_ / "ondrel.dir") << work_.string() << "/\nold\n";
    put(c.chosen, c.pcr);
    for (const char* o : c.others) put(o, std::string(o) == "m.pcr" ? pcr_text : "data\n");
    kit::test::clear_transcript();
    kit::test::queue_file(in_work(c.chosen));
    if (std::string(c.box) != "") kit::test::queue_answer(Answer::OK);
    vireo::rw_control(917);
    const auto b = boxes();
    if (std::string(c.box).empty()) {
      EXPECT_TRUE(b.empty()) << (b.empty() ? "" : b[0]);
    } else {
      ASSERT_EQ(b.size(), 1u) << (b.empty() ? "" : b[0]);
      EXPECT_NE(b[0].find(c.box), std::string::npos) << b[0];
    }
    if (c.patterns == 0) {
      EXPECT_TRUE(commands().empty());
      continue;
    }
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(argv_of(commands()[0]), "\"" + (dir_ / "ondrel_stub").string() + "\", " + c.args);
    EXPECT_NE(commands()[0].find("flags=2 folder=\"" + work_.string() + "/\" started=1"), std::string::npos)
        << commands()[0];
    EXPECT_EQ(vp::pattern_count, c.patterns);
    EXPECT_EQ(vp::data_file_name, in_work(c.prf));
    EXPECT_TRUE(runs::last_is_refinement);
  }
  // The .new file was copied onto the lower-case .pcr name, and the
  // repeat button copies it again before the run.
  fs::remove_all(work_);
  fs::create_directories(work_);
  refine_new("ABC.NEW", "abc");
  EXPECT_EQ(read_lines(in_work("abc.pcr")), read_lines(in_work("ABC.NEW")));
  EXPECT_EQ(read_lines((suite_ / "ondrel.dir").string()),
            (std::vector<std::string>{work_.string() + "/", "abc"}));
  put("ABC.NEW", "Edited job\n   0   7\n");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(2023);
  EXPECT_EQ(read_lines(in_work("abc.pcr")).front(), "Edited job");
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_NE(commands()[0].find("flags=258"), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 4);
}

// The repeat button copies the .new file onto the .pcr file before the
// refinement: a copy that fails (a full disk) leaves the .pcr file whole
// and starts nothing, where the old job was refined again.
TEST_F(Runs, RepeatStartsNothingWhenTheNewFileCannotBeCopied) {
  brtl_test::SmallFileSystem disk(work_.string(), 1 << 20);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  refine_new("ABC.NEW", "abc");
  ASSERT_EQ(commands().size(), 1u);
  put("ABC.NEW", "Edited job\n" + std::string(64 * 1024, '!') + "\n");
  disk.fill("filler");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(2023);
  EXPECT_TRUE(commands().empty()) << commands()[0];
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("cannot be copied to " + in_work("abc.pcr") + ": the refinement is not started"),
            std::string::npos)
      << boxes()[0];
  EXPECT_EQ(brtl_test::read_file(in_work("abc.pcr")), pcr_text);
}

// The refinement program's setting is the program whole, up to its
// comment, though its folder holds a blank; after an abnormal end the
// repeat button plots nothing, as the first start does not.
TEST_F(Runs, RefinementProgramWithABlankAndARepeatAfterAnAbnormalEnd) {
  const fs::path folder = dir_ / "st ub";
  fs::create_directories(folder);
  const std::string stub = (folder / "ondrel_stub").string();
  fs::copy_file(ondrel_stub("abc.PRF", "abc"), stub);
  settings("Ondrel = " + stub + " ! refinement ! Windows version\n");
  std::ofstream(suite_ / "ondrel.dir") << work_.string() << "/\nold\n";
  put("abc.pcr", pcr_text);
  put("abc.dat", "data\n");
  kit::test::queue_file(in_work("abc.pcr"));
  vireo::rw_control(917);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0]);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"" + stub + "\", \"abc\", \"abc.dat\"");
  EXPECT_EQ(vp::pattern_count, 4);

  // The same program now ends abnormally after writing a new profile.
  fs::remove(stub);
  fs::copy_file(ondrel_stub("abc.PRF", "abc", "ONDREL INTERRUPTED"), stub);
  fs::remove(in_work("abc.PRF"));
  vp::pattern_count = 0;
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(2023);
  ASSERT_EQ(commands().size(), 1u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Ondrel ended abnormally: ONDREL INTERRUPTED"), std::string::npos) << boxes()[0];
  EXPECT_TRUE(fs::exists(in_work("abc.PRF")));
  EXPECT_EQ(vp::pattern_count, 0);
}

// Failures of a run: a program that cannot start, an abnormal end in the
// status file, an unreadable NPATT line, a missing PCR file.
TEST_F(Runs, RefinementRunFailures) {
  settings("Ondrel = " + (dir_ / "no_such_program").string() + " ! refinement ! Windows version\n");
  put("abc.pcr", pcr_text);
  put("abc.dat", "data\n");
  kit::test::queue_file(in_work("abc.pcr"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(917);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("title=\"Vireo warning :\" text=\"Ondrel can not be launched : Is \\\"" +
                            (dir_ / "no_such_program").string() + "\\\" \\\"abc\\\" \\\"abc.dat\\\" really exists?\""),
            std::string::npos)
      << boxes()[0];
  EXPECT_EQ(vp::pattern_count, 0);

  settings("Ondrel = " + ondrel_stub("abc.PRF", "abc", "ONDREL INTERRUPTED") + " ! refinement ! Windows version\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("abc.pcr"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(917);
  EXPECT_EQ(commands().size(), 1u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Ondrel ended abnormally: ONDREL INTERRUPTED (" + (suite_ / "ondrel.tmp").string()),
            std::string::npos)
      << boxes()[0];
  EXPECT_EQ(vp::pattern_count, 0);

  put("bad.pcr", "Title\n! comment\nNPATT two\n   0   7\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("bad.pcr"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(917);
  EXPECT_TRUE(commands().empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("title=\"Vireo message: ERROR in file " + in_work("bad.pcr") +
                            "\" text=\"! Unreadable NPATT line 3: NPATT two !\""),
            std::string::npos)
      << boxes()[0];

  // The chosen .dat names a PCR file that is not there.
  put("q.dat", "data\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("q.dat"));
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(917);
  EXPECT_TRUE(commands().empty());
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("text=\"\\\"OPEN file\\\" error\""), std::string::npos) << boxes()[1];
}

// The history of the runs; without ONDREL the run still takes place,
// with a box before and after it, and nothing is plotted.
TEST_F(Runs, HistoryAndNoSuiteFolder) {
  settings("Ondrel = " + ondrel_stub("abc.PRF", "abc") + " ! refinement ! Windows version\n", "", "pcr_history=y\n");
  put("abc.pcr", std::string(pcr_text) + "   trailing   \n");
  put("abc.dat", "data\n");
  for (int run = 0; run < 2; ++run) {
    kit::test::queue_file(in_work("abc.pcr"));
    vireo::rw_control(917);
  }
  const auto h = read_lines(in_work("abc_pcr_history.lst"));
  const std::string rule = "!" + std::string(80, '#');
  ASSERT_EQ(h.size(), 2u * 8u);
  for (std::size_t b : {0u, 8u}) {
    EXPECT_EQ(h[b], rule);
    EXPECT_TRUE(std::regex_match(h[b + 1], std::regex(R"(! Date: \d\d/\d\d/\d{4}     Time: \d\d:\d\d:\d\d)")))
        << h[b + 1];
    EXPECT_EQ(h[b + 2], rule);
    EXPECT_EQ(h[b + 3], "PbSO4 job");
    EXPECT_EQ(h[b + 6], "   trailing");
    EXPECT_EQ(h[b + 7], rule);
  }

  brtl::env::set_override("ONDREL", std::nullopt);
  settings("Ondrel = " + ondrel_stub("abc.PRF", "abc") + " ! refinement ! Windows version\n");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_file(in_work("abc.pcr"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(917);
  EXPECT_EQ(commands().size(), 1u);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[0].find("text=\"No ONDREL environment variable has been defined:\""), std::string::npos);
  EXPECT_NE(b[1].find("text=\"No ONDREL environment variable defined : PRF file cannot be displayed !\""),
            std::string::npos);
  EXPECT_EQ(vp::pattern_count, 0);
}

// The status file's first line, left-adjusted, decides; an empty one is
// no normal end.
TEST_F(Runs, StatusFileLines) {
  int status = 9;
  runs::lecture_ondrel_tmp(status);
  EXPECT_EQ(status, 0);  // no file
  const std::pair<const char*, int> lines[] = {{"WAITING COMMAND", 0},
                                               {"   NORMAL END OF ONDREL   ", 1},
                                               {"normal end of ondrel", -1},
                                               {"ONDREL INTERRUPTED", -1},
                                               {"Error on Intensity, check your instr parameter", -1},
                                               {"", -1}};
  for (const auto& [text, want] : lines) {
    std::ofstream(suite_ / "ondrel.tmp") << text << (std::string(text).empty() ? "" : "\n");
    runs::lecture_ondrel_tmp(status);
    EXPECT_EQ(status, want) << text;
  }
  EXPECT_EQ(runs::stop_refinement_dialog_box(), 0);
  EXPECT_EQ(read_lines((suite_ / "ondrel.tmp").string()), (std::vector<std::string>{"WAITING COMMAND"}));
}

// After a run: the .new file wins over the .pcr file, a missing .pcr file
// stops the editor step; the PCR editor; the viewer on the job's file.
TEST_F(Runs, AfterRunEditorsAndViewer) {
  settings("Edit = true ! editor ! Windows version\nQuillet = true -q ! PCR editor ! Windows version\n");
  vp::settings.after_plot_prf = false;
  runs::io_ok = true;
  put("abc.pcr", pcr_text);
  put("abc.new", pcr_text);
  runs::pcr_file_name = in_work("abc.pcr");
  vp::settings.after_edit_pcr = vp::settings.after_edit_new = true;
  runs::after_ondrel();
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"true\", \"" + in_work("abc.new") + "\"");
  fs::remove(work_ / "abc.pcr");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  runs::after_ondrel();
  EXPECT_TRUE(commands().empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("title=\"Vireo_message\" text=\"! " + in_work("abc.pcr") + " doesn't exist !\""),
            std::string::npos);
  vp::settings.after_edit_pcr = vp::settings.after_edit_new = false;
  vp::settings.after_quillet = true;
  kit::test::clear_transcript();
  runs::after_ondrel();
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"true\", \"-q\", \"" + in_work("abc.pcr") + "\"");

  // The viewer: without the job's .qod file it starts alone; with it the
  // dialog proposes that file.  A stand-in viewer comes first on the path.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  script("jqx_studio", "exit 0\n");
  setenv("PATH", (dir_.string() + ":" + old_path).c_str(), 1);
  std::ofstream(suite_ / "ondrel.dir") << work_.string() << "/\nabc\n";
  kit::test::clear_transcript();
  vireo::rw_control(2020);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"jqx_studio\"");
  put("abc1.qod", "viewer\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("abc1.qod"));
  vireo::rw_control(2020);
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"jqx_studio\", \"" + in_work("abc1.qod") + "\"");
  EXPECT_NE(lines_with("file ")[0].find("title=\"Select Jqx_studio file\""), std::string::npos);
}

// User programs: a console program with two file arguments (bare names,
// started in the folder of the last one, no batch file); McMaille's
// arguments without extensions and its template check; more than three
// arguments refused; a mode of neither kind started directly; a
// refinement program's profile plotted after it; the adding program's
// result read back.
TEST_F(Runs, UserPrograms) {
  const std::string recorder = script("recorder", "exit 0\n");
  settings("Two = " + recorder + " ! two files ! DOS version (2)\n" +  //
           "MCMAILLE = " + recorder + " ! McMaille ! DOS version (1)\n" +  //
           "Four = " + recorder + " ! four ! DOS version (4)\n" +  //
           "Plain = " + recorder + " ! plain ! Linux version (2)\n");
  fs::create_directories(work_ / "sub");
  put("a.dat", "1\n");
  put("sub/b.cal", "2\n");
  kit::test::queue_file(in_work("a.dat"));
  kit::test::queue_file(in_work("sub/b.cal"));
  vireo::rw_control(930);
  const auto files = lines_with("file ");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0].find("title=\"Select argument 1 for " + recorder + ":\""), std::string::npos) << files[0];
  EXPECT_NE(files[1].find("title=\"Select argument 2 for " + recorder + ":\""), std::string::npos) << files[1];
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], "command argv=[\"" + recorder + "\", \"a.dat\", \"b.cal\"] flags=256 folder=\"" +
                               in_work("sub/") + "\" started=1");
  EXPECT_FALSE(fs::exists(dir_ / "qvz_temp.bat"));

  // McMaille: the template files of the folder of the argument.
  vp::working_folder = work_.string() + "/";
  for (const char* t : {"cub.hkl", "hex.hkl", "mon.hkl", "ort.hkl", "rho.hkl", "tri.hkl"}) put(t, "t\n");
  put("peaks.dat", "1\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("peaks.dat"));
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(931);
  EXPECT_TRUE(commands().empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "box buttons=0 icon=4 default=1 answer=1 title=\"Vireo message: launching McMaille\" "
                        "text=\"! tet.hkl file is missing in the current directory!\"");
  put("tet.hkl", "t\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("peaks.dat"));
  vireo::rw_control(931);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"" + recorder + "\", \"peaks\"");

  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(932);
  EXPECT_TRUE(commands().empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("4 file arguments asked in the settings file, at most 3 can be given"), std::string::npos);

  kit::test::clear_transcript();
  vireo::rw_control(933);
  EXPECT_TRUE(lines_with("file ").empty());
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"" + recorder + "\"");
}

TEST_F(Runs, UserProgramsReadTheirResultBack) {
  // A refinement program of the user (its help text names it so).
  const std::string refine = ondrel_stub("r.PRF", "r");
  // The adding program names its result file and format in sum_dat.tmp.
  const std::string adder = script("quorrel", "printf '1.0 10\\n2.0 20\\n3.0 15\\n' > '" + in_work("sum.xy") +
                                                  "'\nprintf '%s\\n1\\n' '" + in_work("sum.xy") + "' > '" +
                                                  (dir_ / "sum_dat.tmp").string() + "'\n");
  settings("MyRefine = " + refine + " ! Ondrel console build ! Windows version\nQuorrel = " + adder +
           " ! adding ! Windows version\n");
  vireo::rw_control(930);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_NE(commands()[0].find("flags=258"), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(vp::data_file_name, in_work("r.PRF"));
  kit::test::clear_transcript();
  vireo::rw_control(931);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_NE(commands()[0].find("flags=258"), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 3);
}

// The terminal command opens a terminal of its own in the working folder,
// running the user's shell: xterm where it is found, else the system's
// terminal, with the words that start every console program in one.
TEST_F(Runs, TheTerminalCommandOpensATerminalInTheWorkingFolder) {
  struct Case {
    std::vector<std::string> installed;
    std::optional<std::string> shell;
    std::string started;  // the stand-in's record, before the folder
  } cases[] = {
      {{"xterm", "x-terminal-emulator"}, "/bin/dash", "xterm|[-e][/bin/dash]|"},
      {{"x-terminal-emulator"}, std::nullopt, "x-terminal-emulator|[-e][/bin/sh]|"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started);
    const fs::path here = dir_ / ("case" + std::to_string(++k));
    fs::create_directories(here);
    fs::current_path(here);
    brtl_test::Stand_Ins terminals(c.installed);
    // The stand-ins alone on the path, with the one tool their record needs.
    fs::create_symlink(brtl::sys::find_program("basename"), "bin/basename");
    terminals.only_stand_ins();
    brtl::env::set_override("SHELL", c.shell);
    vp::working_folder = work_.string() + "/";
    kit::test::clear_transcript();
    vireo::rw_control(901);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(terminals.lines(1), (std::vector<std::string>{c.started + work_.string()}));
  }
}

// EXPO: its settings file gets the working folder and keeps every line,
// however long; it starts in its own folder, without waiting.
TEST_F(Runs, ExpoSettingsAndStart) {
  fs::create_directories(dir_ / "expo");
  const std::string expo = (dir_ / "expo" / "expo2004").string();
  std::ofstream(expo) << "#!/bin/sh\nexit 0\n";
  ::chmod(expo.c_str(), 0755);
  std::string cfg;
  for (int i = 1; i <= 120; ++i) cfg += "line " + std::to_string(i) + "   \n";
  std::ofstream(dir_ / "expo" / "expo2004.cfg") << cfg;
  settings("Expo = " + expo + " ! EXPO ! Windows version\n");
  vireo::rw_control(930);
  const auto lines = read_lines((dir_ / "expo" / "expo2004.cfg").string());
  ASSERT_EQ(lines.size(), 120u);
  EXPECT_EQ(lines[2], "line 3");
  EXPECT_EQ(lines[3], work_.string() + "/");
  EXPECT_EQ(lines[119], "line 120");
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], "command argv=[\"" + expo + "\"] flags=256 folder=\"" + (dir_ / "expo").string() +
                               "/\" started=1");
}

// EXPO's settings in a folder that refuses writing: the box gives the
// system's reason, and EXPO is not started.
TEST_F(Runs, ExpoSettingsThatCannotBeWrittenSayWhy) {
  brtl_test::ReadOnlyFolder read_only(dir_ / "expo", {{"expo2004", "#!/bin/sh\nexit 0\n"}, {"expo2004.cfg", "1\n2\n3\n4\n"}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const std::string expo = (dir_ / "expo" / "expo2004").string(), cfg = expo + ".cfg";
  settings("Expo = " + expo + " ! EXPO ! Windows version\n");
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::rw_control(930);
  bool said = false;
  for (const std::string& b : kit::test::transcript_lines())
    said = said || b.find("! " + cfg + " cannot be written: Read-only file system !") != std::string::npos;
  EXPECT_TRUE(said) << ::testing::PrintToString(kit::test::transcript_lines());
  EXPECT_TRUE(commands().empty());
  brtl::units::clear_write_fault();
}

// Executables, scripts and command files chosen by the user; the suite's
// programs on their input files.
TEST_F(Runs, ChosenFilesAndSuitePrograms) {
  settings("Pelkin = true -p ! dichotomy ! Windows version\nGarganey = true -g ! Garganey ! Windows version\n"
           "Tilwen = true -t ! Tilwen ! Windows version\n");
  put("run.sh", "exit 0\n");
  put("go.cmd", "PS\n");
  const std::string exe = script("tool", "exit 0\n");
  kit::test::queue_file(exe);
  vireo::rw_control(942);
  kit::test::queue_file(in_work("run.sh"));
  vireo::rw_control(1002);
  kit::test::queue_file(in_work("go.cmd"));
  runs::own_executable = script("vireo_stub", "exit 0\n");
  vireo::rw_control(1003);
  runs::own_executable.clear();
  auto c = commands();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(argv_of(c[0]), "\"" + exe + "\"");
  EXPECT_EQ(argv_of(c[1]), "\"/bin/sh\", \"" + in_work("run.sh") + "\"");
  EXPECT_EQ(argv_of(c[2]), "\"" + (dir_ / "vireo_stub").string() + "\", \"" + in_work("go.cmd") + "\"");
  EXPECT_EQ(vp::working_folder, work_.string() + "/");

  put("x.pkn", "pk\n");
  put("g.garganey", "garganey input\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("x.pkn"));
  vireo::rw_control(923);
  kit::test::queue_file(in_work("g.garganey"));
  vireo::rw_control(925);
  vireo::rw_control(926);
  c = commands();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(argv_of(c[0]), "\"true\", \"-p\", \"" + in_work("x.pkn") + "\"");
  EXPECT_EQ(argv_of(c[1]), "\"true\", \"-g\"");
  EXPECT_EQ(argv_of(c[2]), "\"true\", \"-t\"");
  EXPECT_EQ(runs::pelkin_input_file, in_work("x.pkn"));
  EXPECT_EQ(read_lines(in_work("garganey_inp.dat")), (std::vector<std::string>{"garganey input"}));

  // The INEL program gets its data and calibration filters by its name.
  const std::string inel = script("inel_conv", "exit 0\n");
  settings("Inel = " + inel + " ! INEL ! DOS version\n");
  put("r.dat", "1\n");
  put("r.cal", "1\n");
  kit::test::clear_transcript();
  kit::test::queue_file(in_work("r.dat"));
  kit::test::queue_file(in_work("r.cal"));
  kit::test::queue_answer(Answer::OK);  // the program wrote no r.uxd
  vireo::rw_control(930);
  const auto f = lines_with("file ");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(f[0].find("filter=\"Raw INEL data file|*.dat|\""), std::string::npos) << f[0];
  EXPECT_NE(f[1].find("filter=\"INEL calibration file|*.cal|\""), std::string::npos) << f[1];
}

// The Windows programs of the settings' defaults become their Linux forms.
TEST_F(Runs, ProgramWordsOnThisPlatform) {
  const std::pair<const char*, std::vector<std::string>> words[] = {
      {"notepad", {"xdg-open"}},
      {"Notepad.exe", {"xdg-open"}},
      {"Wpelkin06", {"pelkin06"}},
      {"WMARLOW90", {"marlow90"}},
      {"TILWEN.EXE -b", {"tilwen", "-b"}},
      {"\"/opt/My Editor/ed\" -x", {"/opt/My Editor/ed", "-x"}},
      {"/opt/My Editor/ed -x", {"/opt/My", "Editor/ed", "-x"}},  // no such file: the words as written
      {"", {}}};
  for (const auto& [setting, want] : words) EXPECT_EQ(runs::program_words(setting), want) << setting;
  // A program path holding blanks is taken whole, the words after it as its
  // options.
  fs::create_directories(dir_ / "my tools");
  const std::string quillet = (dir_ / "my tools" / "quillet").string();
  std::ofstream(quillet) << "#!/bin/sh\nexit 0\n";
  const std::pair<std::string, std::vector<std::string>> blanks[] = {
      {quillet, {quillet}},
      {quillet + "  -x  -y", {quillet, "-x", "-y"}},
      {" " + quillet + " ", {quillet}}};
  for (const auto& [setting, want] : blanks) EXPECT_EQ(runs::program_words(setting), want) << setting;
  // As the Quillet command starts it.
  kit::test::clear_transcript();
  fs::permissions(quillet, fs::perms::owner_all);
  vp::settings.prog_quillet = quillet + " -x";
  vireo::rw_control(927);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(argv_of(commands()[0]), "\"" + quillet + "\", \"-x\"");
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
}

// The edit commands: the current names they change or keep, the PCR
// values read, a user kind without a pattern.
TEST_F(Runs, EditCommands) {
  settings("Edit = true ! editor ! Windows version\n");
  put("abc.new", pcr_text);
  put("abc.in", "x\n");
  put("abc.pkn", "x\n");
  put("cell.pcr",
      "Job\n!  a    b    c   alpha beta gamma\n  8.4800  5.3900  6.9600  90.000  90.000  90.000\n"
      "! lambda1 Lambda2\n  1.909  1.909\nP n m a    <--Space group symbol\n");
  runs::pcr_file_name = "kept.pcr";
  runs::pelkin_input_file = "kept.pkn";
  const std::pair<int, const char*> picks[] = {{904, "abc.new"}, {906, "abc.in"}};
  for (const auto& [id, file] : picks) {
    kit::test::queue_file(in_work(file));
    vireo::rw_control(id);
  }
  EXPECT_EQ(runs::pcr_file_name, "kept.pcr");
  EXPECT_EQ(runs::pelkin_input_file, "kept.pkn");
  kit::test::queue_file(in_work("abc.pkn"));
  vireo::rw_control(906);
  EXPECT_EQ(runs::pelkin_input_file, in_work("abc.pkn"));
  kit::test::queue_file(in_work("cell.pcr"));
  vireo::rw_control(904);
  EXPECT_EQ(runs::pcr_file_name, in_work("cell.pcr"));
  EXPECT_FLOAT_EQ(runs::pcr_cell[0], 8.48f);
  EXPECT_FLOAT_EQ(runs::pcr_cell[5], 90.0f);
  EXPECT_FLOAT_EQ(runs::pcr_wavelength, 1.909f);
  EXPECT_EQ(runs::pcr_space_group, "P n m a");
  const auto c = commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(argv_of(c[0]), "\"true\", \"" + in_work("abc.new") + "\"");
  vp::user_file_extension[2].clear();
  kit::test::clear_transcript();
  vireo::rw_control(912);
  EXPECT_TRUE(kit::test::transcript_lines().empty());
}

// ---- Sequential plots ----

// A reflection line in its fixed columns.
std::string refl_line(int h, int k, int l, int m, float i, float s, float pos, float fwhm) {
  return printf_line("%4d%4d%4d%4d%5d%15.3f%15.3f%13.4f%13.4f", h, k, l, m, 0, i, s, pos, fwhm);
}

// A sequential reflection file of three data files: abscissas `x`, two
// reflections (the second of propagation vector `m2` when vectors are on).
std::string hkl_file(const float x[3], bool vectors, float sig = 5.0f) {
  std::string t = "# Sequential Ondrel: \n# Number of data files:     3\n";
  for (int b = 0; b < 3; ++b) {
    t += "#\n#  PCR file: s" + std::to_string(b + 1) + ".pcr\n#  DAT file: s.dat\n#  HKL file: s.hkl\n";
    t += " Pattern#  1\n";
    t += printf_line("%5d%5d%10.3f\n", 2, 0, x[b]);
    if (vectors) t += " Number of propagation vectors:  1\n  1    0.50000   0.00000   0.00000\n";
    t += refl_line(1, 0, 2, 0, 100.0f + 10.0f * b, sig, 20.5f + b, 0.1f) + "\n";
    t += refl_line(1, 1, 0, vectors ? 1 : 0, 50.0f + b, sig, 30.25f + b, 0.12f + 0.01f * b) + "\n";
  }
  return t;
}

TEST_F(Runs, ReflectionSeriesAgainstTemperatureAndFileOrder) {
  const float temps[3] = {100.0f, 150.0f, 200.0f};
  write("s_jqxseq.hkl", hkl_file(temps, false));
  runs::seq_hkl_file_name = path("s_jqxseq.hkl");
  kit::test::queue_dialog(item_dialog, {{1, "2"}, {3, "1"}, {6, "Temperature (K)"}}, 7);
  runs::lecture_jqxseq_hkl_list("_2.hkl");
  EXPECT_NE(lines_with("dialog ")[0].find("title=\"Select reflexion to plot for phase #2:\""), std::string::npos)
      << lines_with("dialog ")[0];
  ASSERT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(runs::seq_reflection_labels, (std::vector<std::string>{"(   1   0   2)", "(   1   1   0)"}));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(vp::X[rd::at(1, i)], temps[i - 1]);
    EXPECT_FLOAT_EQ(vp::Y[rd::at(1, i)], 30.25f + (i - 1));
  }
  EXPECT_EQ(rd::x_legend, "Temperature (K)");
  EXPECT_EQ(rd::y_legend, "Bragg position");
  EXPECT_EQ(vireo::plotting::plot_title, "(   1   1   0)");
  EXPECT_FALSE(vp::error_bars);  // positions have no sigmas
  EXPECT_TRUE(runs::seq_hkl_plot);
  // Next on the last reflection: nothing read again.
  vp::Y[rd::at(1, 1)] = -1.0f;
  vireo::rw_control(2014);
  EXPECT_EQ(runs::current_seq_reflection, 2);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(1, 1)], -1.0f);
  runs::seq_hkl_quantity = "intensity";
  vireo::rw_control(2013);
  EXPECT_EQ(runs::current_seq_reflection, 1);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(1, 3)], 120.0f);
  EXPECT_FLOAT_EQ(rd::sigY[rd::at(1, 3)], 5.0f);
  EXPECT_TRUE(vp::error_bars);
  vireo::rw_control(2013);
  EXPECT_EQ(runs::current_seq_reflection, 1);

  // Equal abscissas: the file order; propagation vectors: four indices
  // where m is not 0, and the title with the vector mark.
  const float same[3] = {0.0f, 0.0f, 0.0f};
  write("v_jqxseq.hkl", hkl_file(same, true, 0.0f));
  runs::seq_hkl_file_name = path("v_jqxseq.hkl");
  vp::pattern_count = 0;
  kit::test::queue_dialog(item_dialog, {{1, "2"}}, 7);
  runs::lecture_jqxseq_hkl_list("?");
  EXPECT_EQ(runs::seq_reflection_labels, (std::vector<std::string>{"(   1   0   2)", "(   1   1   0   1)"}));
  EXPECT_TRUE(runs::x_is_file_order);
  EXPECT_EQ(rd::x_legend, "File order");
  EXPECT_FLOAT_EQ(vp::X[rd::at(1, 3)], 3.0f);
  EXPECT_EQ(vireo::plotting::plot_title, "(   1   1   0  \\ k#   1)");
  EXPECT_FALSE(vp::error_bars);  // intensities with sigmas of 0
  // A second series goes after the first, without a title.
  kit::test::queue_dialog(item_dialog, {{1, "1"}}, 7);
  runs::lecture_jqxseq_hkl_list("?");
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_EQ(vireo::plotting::plot_title, "");
  // Cancelled: the slot is given back.
  kit::test::queue_dialog(item_dialog, {}, 8);
  runs::lecture_jqxseq_hkl_list("?");
  EXPECT_EQ(vp::pattern_count, 2);
}

TEST_F(Runs, ReflectionFileErrorsAndLimits) {
  const float x[3] = {1, 2, 3};
  std::string text = hkl_file(x, false);
  // A damaged reflection line of the first block.
  std::string bad = text;
  bad.replace(bad.find("   1   1   0"), 12, "   a   1   0");
  write("bad_jqxseq.hkl", bad);
  runs::seq_hkl_file_name = path("bad_jqxseq.hkl");
  kit::test::queue_answer(Answer::OK);
  runs::lecture_jqxseq_hkl_list("?");
  EXPECT_EQ(vp::pattern_count, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("! " + path("bad_jqxseq.hkl") + ", line 10: wrong reflection line !"), std::string::npos)
      << boxes()[0];
  EXPECT_TRUE(lines_with("dialog ").empty());
  // More reflections than the records hold: the first ones are listed.
  write("s_jqxseq.hkl", text);
  runs::seq_hkl_file_name = path("s_jqxseq.hkl");
  vp::pattern_count = 1;
  vp::Max_Refl = 1;
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_dialog(item_dialog, {}, 8);
  runs::lecture_jqxseq_hkl_list("?");
  EXPECT_EQ(runs::seq_reflection_labels.size(), 1u);
  EXPECT_NE(boxes()[0].find("only the first 1 reflections are listed"), std::string::npos);
  // No data files.
  std::string none = text;
  none.replace(none.find("    3\n"), 6, "    0\n");
  write("n_jqxseq.hkl", none);
  runs::seq_hkl_file_name = path("n_jqxseq.hkl");
  vp::Max_Refl = 6000;
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_dialog(item_dialog, {}, 7);
  runs::lecture_jqxseq_hkl_list("?");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("title=\"Vireo\" text=\"Number of data files = 0 !\""), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 1);
  // More data files than points: the first ones are plotted.
  std::string many = "# Sequential Ondrel: \n# Number of data files:  1001\n#\n#\n#\n#\n";
  for (int b = 0; b < 1001; ++b)
    many += " Pattern#  1\n" + printf_line("%5d%5d%10.3f\n", 1, 0, 1.0 * b) + refl_line(1, 0, 0, 0, b, 1, 10, 0.1f) + "\n";
  write("m_jqxseq.hkl", many);
  runs::seq_hkl_file_name = path("m_jqxseq.hkl");
  vp::pattern_count = 0;
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_dialog(item_dialog, {}, 7);
  runs::lecture_jqxseq_hkl_list("?");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("only the first 1000 data files are plotted"), std::string::npos);
  EXPECT_EQ(vp::nombre_de_points[0], 1000);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(1, 1000)], 999.0f);
}

// A distance line in its fixed columns.
std::string dist_line(const char* a, const char* b, const char* value, int t1, int t2, int t3) {
  return printf_line("%15s(%-6s   %-6s) %-13s(%2d   %2d   %2d)", "", a, b, value, t1, t2, t3);
}

// A distance file of three blocks, each with two sections.
std::string dis_file(int blocks = 3) {
  std::string t = "# Sequential Ondrel: \n# Number of data files:     " + std::to_string(blocks) + "\n";
  for (int b = 1; b <= blocks; ++b) {
    t += "#\n#  DIS file: s" + std::to_string(b) + ".dis\n PROGRAM VANTLE  distances\n";
    for (int s = 0; s < 2; ++s) {
      t += " Distances less than  3.0000 around atom " + std::string(s ? "O2" : "Fe1") + "\n";
      for (int h = 0; h < 8; ++h) t += " header line\n";
      const std::string v1 = printf_line("%d.%04d(1%d)", 1 + s, b, s);
      t += dist_line(s ? "O2" : "Fe1", "O2", v1.c_str(), -1, 0, 0) + "\n";
      t += dist_line(s ? "O2" : "Fe1", "Pb1", s ? "3.5000(5)" : "2.5000(3)", 0, 0, 5) + "\n";
      t += " ----------\n";
    }
  }
  return t;
}

TEST_F(Runs, DistanceSeriesTakesTheListedDistance) {
  EXPECT_EQ(runs::distance_label(dist_line("Fe1", "O2", "2.0345(12)", 0, 0, 1)), "(Fe1  - O2_556)");
  EXPECT_EQ(runs::distance_label(dist_line("Fe1", "O2", "2.0345(12)", -1, 0, 0)), "(Fe1  - O2_455)");
  EXPECT_EQ(runs::distance_label(dist_line("Oxygen", "Pb1", "2.0345(12)", 0, 0, 5)), "(Oxyg - Pb1_55*)");
  write("s_1_seq.dis", dis_file());
  runs::seq_dis_file_name = path("s_1_seq.dis");
  // The third distance of the list is the first of the second section.
  kit::test::queue_dialog(item_dialog, {{1, "3"}}, 4);
  runs::lecture_seq_dist("_1.dis");
  EXPECT_NE(lines_with("dialog ")[0].find("title=\"Select calculated distance to plot for phase #1:\""),
            std::string::npos);
  ASSERT_EQ(runs::nb_seq_distances, 4);
  EXPECT_EQ(runs::seq_distance_labels[2], "(O2   - O2_455)");
  ASSERT_EQ(vp::pattern_count, 1);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(vp::X[rd::at(1, i)], static_cast<float>(i));
    EXPECT_NEAR(vp::Y[rd::at(1, i)], 2.0f + 0.0001f * i, 1e-5f);
    EXPECT_NEAR(rd::sigY[rd::at(1, i)], 0.0011f, 1e-6f);
  }
  EXPECT_EQ(vireo::plotting::plot_title, "dist_(O2   - O2_455)");
  EXPECT_EQ(rd::y_legend, "distance (\xC3\x85)");
  EXPECT_TRUE(vp::error_bars);
  vireo::rw_control(2019);
  EXPECT_EQ(runs::current_seq_distance, 4);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(1, 2)], 3.5f);
  vireo::rw_control(2019);
  EXPECT_EQ(runs::current_seq_distance, 4);
  // One block: plotted against the file order.
  write("one_1_seq.dis", dis_file(1));
  runs::seq_dis_file_name = path("one_1_seq.dis");
  vp::pattern_count = 0;
  kit::test::queue_dialog(item_dialog, {{1, "1"}}, 4);
  runs::lecture_seq_dist("?");
  EXPECT_TRUE(runs::x_is_file_order);
  EXPECT_EQ(rd::x_legend, "File order");
}

TEST_F(Runs, DistanceLabelsStopAtTheirLimit) {
  std::string t = "# Sequential Ondrel: \n# Number of data files:     1\n PROGRAM VANTLE\n Distances less than 3\n";
  for (int h = 0; h < 8; ++h) t += " header\n";
  for (int i = 0; i < 1005; ++i) t += dist_line("Fe1", "O2", "2.0000(1)", 0, 0, 0) + "\n";
  write("big_1_seq.dis", t);
  runs::seq_dis_file_name = path("big_1_seq.dis");
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_dialog(item_dialog, {{1, "1000"}}, 4);
  runs::lecture_seq_dist("?");
  EXPECT_EQ(runs::nb_seq_distances, 1000);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("only the first 1000 distances are listed"), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 1);
  // A file that cannot be opened adds nothing.
  runs::seq_dis_file_name = path("none_1_seq.dis");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  runs::lecture_seq_dist("?");
  EXPECT_EQ(vp::pattern_count, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(path("none_1_seq.dis") + " cannot be opened"), std::string::npos);
  EXPECT_TRUE(lines_with("dialog ").empty());
}

// The SEQ parameter dialogs.
TEST_F(Runs, SeqParameterDialogs) {
  const std::pair<int, bool> answers[] = {{2, true}, {3, false}};
  for (const auto& [button, skip] : answers) {
    kit::test::queue_dialog(item_dialog, {}, button);
    runs::skip_background_box();
    EXPECT_EQ(runs::skip_background_parameters, skip);
  }
  const auto series = [] {
    vp::pattern_count = 0;
    vp::plotted_count = 0;
    for (int i = 0; i < 3; ++i) {
      vp::data_file[static_cast<std::size_t>(i)].title = "param_" + std::to_string(i + 1);
      vp::trace_pattern[static_cast<std::size_t>(i)] = false;
    }
  };
  series();
  kit::test::queue_dialog(item_dialog, {{2, "1"}, {5, "1"}, {7, ""}}, 8);
  runs::dialog_box_select_files_seq(3);
  EXPECT_EQ(runs::dialog_ok, true);
  EXPECT_EQ(vp::plotted_count, 1);
  EXPECT_EQ(vp::selected_pattern, 2);
  EXPECT_EQ(rd::y_legend, "param_2");
  EXPECT_EQ(rd::x_legend, "External parameter");
  EXPECT_FALSE(runs::x_is_file_order);
  series();
  kit::test::queue_dialog(item_dialog, {{1, "1"}, {2, "1"}, {4, "1"}, {7, "T (K)"}}, 8);
  runs::dialog_box_select_files_seq(3);
  EXPECT_EQ(rd::y_legend, "");
  EXPECT_EQ(rd::x_legend, "T (K)");
  EXPECT_TRUE(runs::x_is_file_order);
  series();
  vp::pattern_count = 3;
  kit::test::queue_dialog(item_dialog, {}, 9);
  runs::dialog_box_select_files_seq(3);
  EXPECT_FALSE(runs::dialog_ok);
  EXPECT_EQ(vp::pattern_count, 0);
}

// The names of files and folders that Vireo hands to the programs it starts
// are text: a folder or a file whose name reads like a number that is not
// finite ("Fe at inf K NaN") goes into EXPO's settings, the summing
// program's file and the refinement's folder file, with no fault of the run
// (each ended the run with status 1, EXPO's settings were left as they were).
TEST_F(Runs, NamesOfNonFiniteWordsForTheProgramsAreWrittenAsText) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string file;
    std::vector<std::string> lines;  // the file's first lines
  };
  const std::string folder = (dir_ / "work at inf K").string() + "/";
  const Case cases[] = {
      {"EXPO's settings", [&] {
         fs::create_directories(dir_ / "expo");
         const std::string expo = script("expo/expo2004", "exit 0\n");
         std::ofstream(dir_ / "expo" / "expo2004.cfg") << "line 1\n/opt/Fe at inf K\nNaN\nold folder\n";
         settings("Expo = " + expo + " ! EXPO ! Windows version\n");
         fs::create_directories(folder);
         vp::working_folder = folder;
         vireo::rw_control(930);
       }, (dir_ / "expo" / "expo2004.cfg").string(), {"line 1", "/opt/Fe at inf K", "NaN", folder}},
      {"the summing program's file", [&] {
         settings("");
         vp::user_progr[0] = script("brenlax", "exit 0\n");
         vp::vireo_folder = dir_.string();
         vp::format_code = 7;
         vp::pattern_count = 1;
         vp::data_file_name = "/data/Fe at inf K.mpd";
         kit::test::queue_answer(Answer::OK);  // the stand-in hands no sum back
         runs::run_progr(1);
       }, (dir_ / "petrel_mpd.tmp").string(), {"/data/Fe at inf K.mpd"}},
      {"the refinement's folder file", [&] { refine_new("NAN JOB.NEW", "nan job"); }, (suite_ / "ondrel.dir").string(),
       {work_.string() + "/", "nan job"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brtl::units::clear_write_fault();
    // (a file refused is said in a box that no answer waits for)
    EXPECT_NO_THROW(c.run());
    if (kit::test::pending_answers() != 0) kit::test::reset();
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    const auto lines = read_lines(c.file);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), c.lines.size()))),
              c.lines);
  }
  brtl::units::clear_write_fault();
}

}  // namespace
