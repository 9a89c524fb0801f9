// The refinement, PDF and sequential runs and the outside programs, driven
// as the user does, with recording stand-ins of the programs first on the
// search path and in the suite folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_read_only_folder.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "dialogs/pdf_job.h"
#include "dialogs/program_runs.h"
#include "shell/outside_programs.h"
#include "own_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vireo2006;
using Lines = std::vector<std::string>;

// One start recorded by a stand-in: its name, working folder and arguments.
struct Start {
  std::string program, folder;
  Lines args;
  std::string terminal;  // the terminal stand-in it ran in, if any
};

class ProgramRuns : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    reset_program_runs();
    bin_ = folder_ / "suite bin";
    fs::create_directories(bin_);
    for (const char* name : {"wjqx2k", "jqx2k", "quenby", "pelkin06", "marlow90", "garganey15", "ostrum", "haulier",
                             "gvantle", "quillet", "editor"})
      install(name, "standin");
    install("term", "standin-term");
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    record_ = folder_ / "record.txt";
    setenv("STANDIN_RECORD", record_.c_str(), 1);
    setenv("STANDIN_SOURCE", vireo_test::data("pbso4_a.prf").c_str(), 1);
    unsetenv("STANDIN_WRITES");
    prefs().Suite_Folder = bin_.string();
    prefs().Console_Prefix = "term -e";
    work_ = folder_ / "work dir";
    fs::create_directories(work_);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("STANDIN_RECORD");
    unsetenv("STANDIN_SOURCE");
    unsetenv("STANDIN_WRITES");
    OwnFolderTest::TearDown();
  }
  void install(const std::string& name, const std::string& script) {
    const fs::path to = bin_ / name;
    fs::copy_file(fs::path(BRTL_TEST_DATA) / ".." / "standins" / script, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  static void writes(const std::string& name) { setenv("STANDIN_WRITES", name.c_str(), 1); }
  static void text_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  std::vector<Start> starts() const {
    std::vector<Start> out;
    Start cur;
    std::string term;
    for (const auto& l : read_lines(record_)) {
      if (l.rfind("term=", 0) == 0) term = l.substr(5);
      else if (l.rfind("prog=", 0) == 0) cur = Start{l.substr(5), {}, {}, term};
      else if (l.rfind("cwd=", 0) == 0) cur.folder = l.substr(4);
      else if (l.rfind("arg=", 0) == 0) cur.args.push_back(l.substr(4));
      else if (l == "end") {
        out.push_back(cur);
        term.clear();
      }
    }
    return out;
  }
  // The argument vectors the kit started, in order.
  static std::vector<Lines> started() {
    std::vector<Lines> out;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Command) out.push_back(e.argv);
    return out;
  }

  fs::path bin_, work_, record_;
  std::string old_path_;
};

// A PCR file with a blank in its name and folder, given as x.new: copied
// to the .pcr file, run with the base and the data file beside it (each one
// argument, no quotes) in the PCR folder, and its profile shown alone.
TEST_F(ProgramRuns, RefinementOnANewFileWithBlanksRunsInThePcrFolder) {
  text_file(work_ / "my run.new", "COMM new job\n");
  text_file(work_ / "my run.dat", "1 2 3\n");
  writes("my run.prf");
  kit::test::queue_file((work_ / "my run.new").string());
  Run_Command(40135);
  ASSERT_TRUE(fs::exists(work_ / "my run.pcr"));
  EXPECT_EQ(read_lines(work_ / "my run.pcr"), (Lines{"COMM new job"}));
  const auto s = starts();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].program, "wjqx2k");
  EXPECT_EQ(s[0].args, (Lines{"my run", "my run"}));
  EXPECT_EQ(s[0].terminal, "");
  EXPECT_EQ(fs::path(s[0].folder), work_);
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(std::string(store().info(1).file_name.trimmed()), "my run.prf");
  EXPECT_TRUE(store().prf_profile_shown);
  EXPECT_EQ(graph_mode(), "single");
  EXPECT_EQ(std::string(config().Last_Refinement_File.trimmed()), (work_ / "my run.pcr").string());
  EXPECT_EQ(last_data_file(), (work_ / "my run.dat").string());
  EXPECT_TRUE(boxes().empty());
}

// The data-file argument and the profile read, by kind of job, for the
// console program behind the console prefix (with "lprompt").
TEST_F(ProgramRuns, ConsoleRefinementByKindOfJob) {
  prefs().Refinement_Exe = "jqx2k";
  struct Case {
    const char* pcr_text;
    const char* data_file;    // beside the PCR file, or blank
    const char* chosen_data;  // answer of the data-file dialog, or blank
    const char* writes;
    Lines args;
  };
  const Case cases[] = {
      {"COMM multi\nNPATT 2 1 1\n", "", "", "x_1.prf", {"x", "lprompt"}},
      {"COMM calc\n! Files => DAT-file\n!Job Npr\n  -2   5\n", "", "", "x.prf", {"x", "lprompt"}},
      {"COMM calc\n!Job\n3\n", "x.dat", "", "x.prf", {"x", "lprompt"}},
      {"COMM pattern\n!Job\n0\n", "x.int", "", "x.prf", {"x", "x", "lprompt"}},
      {"COMM pattern\n!Job\n0\n", "", "y.xys", "x.prf", {"x", "y.xys", "lprompt"}},
      {"COMM short\n!Job\n", "", "y.xys", "x.prf", {"x", "y.xys", "lprompt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pcr_text);
    fs::remove_all(work_);
    fs::create_directories(work_);
    fs::remove(record_);
    Set_Plot_Mode_None();
    text_file(work_ / "x.pcr", c.pcr_text);
    if (*c.data_file) text_file(work_ / c.data_file, "1\n");
    if (*c.chosen_data) text_file(work_ / c.chosen_data, "1\n");
    writes(c.writes);
    kit::test::queue_file((work_ / "x.pcr").string());
    if (*c.chosen_data) kit::test::queue_file((work_ / c.chosen_data).string());
    Run_Command(40135);
    const auto s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].terminal, "term");
    EXPECT_EQ(s[0].program, "jqx2k");
    EXPECT_EQ(s[0].args, c.args);
    EXPECT_EQ(store().num_profiles, 1);
    EXPECT_EQ(std::string(store().info(1).file_name.trimmed()), c.writes);
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_TRUE(boxes().empty());
}

// Failures: a profile file that is missing or unreadable, a program that is
// not there, a cancelled dialog.  The plot is left empty and each is told.
TEST_F(ProgramRuns, RefinementFailuresAreTold) {
  text_file(work_ / "x.pcr", "COMM\nNPATT 2\n");
  text_file(work_ / "bad.txt", "no profile here\n");
  kit::test::queue_file((work_ / "x.pcr").string());
  answer_boxes(2);
  Run_Command(40135);  // the program writes nothing
  EXPECT_EQ(boxes(), (Lines{"ERROR in file: x_1.prf\rPRF File not found", "Error loading PRF file ..."}));
  EXPECT_EQ(store().num_profiles, 0);

  kit::test::clear_transcript();
  setenv("STANDIN_SOURCE", (work_ / "bad.txt").c_str(), 1);
  writes("x.prf");
  kit::test::queue_file((work_ / "x.pcr").string());
  answer_boxes(2);
  Run_Command(40135);
  EXPECT_EQ(boxes(), (Lines{"ERROR in file: x.prf\rUnknown PRF Format", "Error loading PRF file ..."}));
  EXPECT_EQ(store().num_profiles, 0);

  kit::test::clear_transcript();
  fs::remove(work_ / "x.prf");
  prefs().Refinement_Exe = "wnothere";
  kit::test::queue_file((work_ / "x.pcr").string());
  answer_boxes(3);
  Run_Command(40135);
  EXPECT_EQ(boxes(), (Lines{"Program not found: wnothere", "ERROR in file: x_1.prf\rPRF File not found", "Error loading PRF file ..."}));
  EXPECT_TRUE(started().empty());

  kit::test::clear_transcript();
  kit::test::queue_file("");
  answer_boxes(1);
  Run_Command(40135);
  EXPECT_EQ(boxes(), (Lines{"Error loading PRF file ..."}));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The PDF run on a chosen job file: the PDF program of the suite folder,
// behind the console prefix, on the bare job name with "calcp", in the
// chosen file's folder; its profile is shown.
TEST_F(ProgramRuns, PdfRunOnAChosenJob) {
  text_file(work_ / "ni job.qbf", "PATTERN_1   1.00\n");
  writes("ni job.prf");
  kit::test::queue_file((work_ / "ni job.qbf").string());
  Run_Command(40207);
  const auto s = starts();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].terminal, "term");
  EXPECT_EQ(s[0].program, "quenby");
  EXPECT_EQ(s[0].args, (Lines{"ni job.qbf", "calcp"}));
  EXPECT_EQ(fs::path(s[0].folder), work_);
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(started()[0], (Lines{"term", "-e", (bin_ / "quenby").string(), "ni job.qbf", "calcp"}));
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(graph_mode(), "single");

  // A job name without an extension names no profile file: refused, nothing
  // run, nothing read.
  kit::test::clear_transcript();
  std::string job = (work_ / "ni").string();
  int status = 0;
  answer_boxes(1);
  Run_Pdf_Calculation(job, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(job, "ni");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("ni"), std::string::npos);
  EXPECT_TRUE(started().empty());
}

// "Prepare a QBF file for Parvel" with "Run Parvel": the job written, the
// PDF program run on it and its profile shown.
TEST_F(ProgramRuns, PreparedJobIsRun) {
  reset_pdf_job();
  writes("cu.prf");
  kit::test::queue_dialog(dialog_pdf_job,
                          {{1709, "3.61 3.61 3.61 90 90 90"}, {1373, "F m -3 m"},
                           {1687, "Atom Cu Cu 0 0 0 0.5 1\r\n"}, {1707, "cu.qbf"}},
                          1708);
  Run_Command(40213);
  EXPECT_TRUE(fs::exists(folder_ / "cu.qbf"));
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(started()[0], (Lines{"term", "-e", (bin_ / "quenby").string(), "cu.qbf", "calcp"}));
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_TRUE(boxes().empty());
}

// Dialog 151: the argument text of the example, the script beside the PCR
// file, and the refinement program started from the suite folder with the
// text's words.
TEST_F(ProgramRuns, SequentialRunArgumentsAndScript) {
  text_file(work_ / "ni.pcr", "COMM\n");
  text_file(work_ / "temps.txt", "300\n");
  kit::test::queue_dialog(dialog_seq_refinement, {}, 1400);
  kit::test::queue_file((work_ / "ni.pcr").string());
  kit::test::queue_dialog(dialog_seq_refinement, {}, 1711);
  kit::test::queue_file((work_ / "temps.txt").string());
  kit::test::queue_dialog(dialog_seq_refinement,
                          {{1326, "ni"}, {1407, "ni_"}, {1401, "1"}, {1402, "20"}, {1403, "1"}, {1404, "1"},
                           {1736, "1"}},
                          1);
  Run_Command(40161);
  EXPECT_EQ(seq_script_name(), (work_ / "ni_Jqxseq.sh").string());
  EXPECT_EQ(read_lines(work_ / "ni_Jqxseq.sh"), (Lines{"jqx2k seq 'ni' 'ni_'      1     20 Y Y N N N -temp 'temps.txt'"}));
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(started()[0], (Lines{(bin_ / "wjqx2k").string(), "seq", "ni", "ni_", "1", "20", "Y", "Y", "N", "N", "N",
                                 "-temp", "temps.txt"}));
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  // Without a temperature file and with a PCR name holding a blank: the
  // name is one argument.
  Lines args;
  std::string message;
  int status = 0;
  kit::test::queue_dialog(dialog_seq_refinement, {{1326, "my ni"}, {1407, "d"}, {1674, " "}, {1736, "0"}}, 1);
  Prepare_Seq_Refinement(args, status, message);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(args, (Lines{"seq", "my ni", "d", "1", "2", "N", "N", "N", "N", "N"}));
  // Cancel.
  kit::test::queue_dialog(dialog_seq_refinement, {}, 2);
  Prepare_Seq_Refinement(args, status, message);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "Cancelled");
  EXPECT_TRUE(boxes().empty());
}

// A script that cannot be written beside its PCR file (a read-only
// folder) is said with the system's reason; it named the file alone.
TEST_F(ProgramRuns, AScriptThatCannotBeWrittenSaysWhy) {
  brtl_test::ReadOnlyFolder read_only(work_ / "ro", {{"ni.pcr", "COMM\n"}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  kit::test::queue_dialog(dialog_seq_refinement, {}, 1400);
  kit::test::queue_file((work_ / "ro" / "ni.pcr").string());
  kit::test::queue_dialog(dialog_seq_refinement, {{1326, "ni"}, {1407, "ni_"}, {1736, "1"}}, 1);
  Lines args;
  std::string message;
  int status = 0;
  Prepare_Seq_Refinement(args, status, message);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "Cannot write the script file " + (work_ / "ro" / "ni_Jqxseq.sh").string() +
                         ": Read-only file system");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  brtl::units::clear_write_fault();
}

// Names holding quotes, blanks and shell syntax: the refinement program gets
// each as one argument as typed, and the script, run by the shell, gives the
// program the same arguments and expands nothing.
TEST_F(ProgramRuns, SequentialNamesReachTheProgramAsTypedFromTheStartAndTheScript) {
  const fs::path pcr_file = work_ / "ni.pcr";
  text_file(pcr_file, "COMM\n");
  const std::string pcr = (work_ / "ni").string();
  const Lines names = {"q\"uote", "it's", "\"a$(touch X)b\"", "a b`touch Y`", "$HOME;touch Z", "\\'\"", "*"};
  for (const auto& code : names) {
    SCOPED_TRACE(code);
    fs::remove(record_);
    kit::test::clear_transcript();
    kit::test::queue_dialog(dialog_seq_refinement, {}, 1400);
    kit::test::queue_file(pcr_file.string());
    kit::test::queue_dialog(dialog_seq_refinement, {{1407, code}, {1674, code}, {1736, "1"}}, 1);
    Run_Command(40161);
    const Lines want = {"seq", pcr, code, "1", "2", "N", "N", "N", "N", "N", "-temp", code};
    ASSERT_EQ(started().size(), 1u);
    Lines argv = started()[0];
    EXPECT_EQ(argv.front(), (bin_ / "wjqx2k").string());
    argv.erase(argv.begin());
    EXPECT_EQ(argv, want);

    // The script run by the shell in a folder of its own: the stand-in of
    // jqx2k found on the search path records what it got.
    fs::remove(record_);
    const fs::path run = folder_ / "script run";
    fs::remove_all(run);
    fs::create_directories(run);
    const auto r = brtl::sys::run_program({"sh", pcr + "_Jqxseq.sh"}, folder_ / "sh.out", run);
    EXPECT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exit_status, 0);
    const auto s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].program, "jqx2k");
    EXPECT_EQ(s[0].args, want);
    EXPECT_TRUE(fs::is_empty(run));
    for (const char* made : {"X", "Y", "Z"}) {
      EXPECT_FALSE(fs::exists(work_ / made)) << made;
      EXPECT_FALSE(fs::exists(folder_ / made)) << made;
    }
  }
  EXPECT_TRUE(boxes().empty());
}

// The other programs of the suite: argument vectors by command.
TEST_F(ProgramRuns, SuiteProgramsGetOneArgumentPerFile) {
  config().Last_Refinement_File = (work_ / "ni.pcr").string();
  text_file(work_ / "ni.qbf", "x\n");
  text_file(work_ / "a b.pkn", "x\n");
  text_file(work_ / "h k.inp", "x\n");
  text_file(work_ / "idx.garganey", "peaks\n");
  config().Quillet_Exe = "Quillet";
  config().Gvantle_Exe = "GVantle";
  config().Pelkin_Exe = "Wpelkin06.exe";
  config().Haulier_Exe = "Haulier";
  config().Garganey_Exe = "garganey15";
  Run_Command(40117);
  Run_Command(40129);
  kit::test::queue_file((work_ / "a b.pkn").string());
  Run_Command(40188);
  config().Marlow_Exe = "Marlow90";
  kit::test::queue_file((work_ / "h k.inp").string());
  Run_Command(40193);
  kit::test::queue_file((work_ / "h k.inp").string());
  Run_Command(40197);
  text_file(work_ / "garganey_inp.dat", "old\n");
  kit::test::queue_file((work_ / "idx.garganey").string());
  Run_Command(40192);
  const std::string b = bin_.string() + "/";
  const std::vector<Lines> want = {{b + "quillet", (work_ / "ni.pcr").string()},
                                   {b + "gvantle", (work_ / "ni.qbf").string()},
                                   // The indexers ask on their terminal, as the console programs do.
                                   {"term", "-e", b + "pelkin06", (work_ / "a b.pkn").string()},
                                   {"term", "-e", b + "marlow90", (work_ / "h k.inp").string()},
                                   {"term", "-e", b + "haulier", "-fil", (work_ / "h k.inp").string()},
                                   {b + "garganey15", "garganey_inp.dat"}};
  EXPECT_EQ(started(), want);
  EXPECT_EQ(read_lines(work_ / "garganey_inp.dat"), (Lines{"peaks"}));  // the older input replaced
  // The companion file missing: the program gets no argument.
  fs::remove(work_ / "ni.qbf");
  kit::test::clear_transcript();
  Run_Command(40129);
  EXPECT_EQ(started(), (std::vector<Lines>{{b + "gvantle"}}));
  // A program missing from the suite folder is named in a message.
  config().Gavotte_Exe = "Gavotte";
  answer_boxes(1);
  Run_Command(40134);
  EXPECT_EQ(boxes(), (Lines{"Program not found: " + b + "gavotte"}));
}

// Documents and text windows.
TEST_F(ProgramRuns, DocumentsAndTextWindows) {
  prefs().PDF_Reader = "editor --page 1";
  Run_Command(40085);
  ASSERT_EQ(started().size(), 1u);
  EXPECT_EQ(started()[0], (Lines{"editor", "--page", "1", bin_.string() + "/Docs/Ondrel_Manual.pdf"}));
  prefs().Use_Internal_Editor = true;
  Run_Command(40107);
  EXPECT_GE(text_window_handle(), 1);
  bool opened = false;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened && e.title == "Vireo text editor")
      opened = e.width == 600 && e.height == 400;
  EXPECT_TRUE(opened);
  prefs().Use_Internal_Editor = false;
  prefs().Text_Editor = "editor";
  config().Last_Refinement_File = (work_ / "my ni.pcr").string();
  kit::test::clear_transcript();
  Run_Command(40104);
  EXPECT_EQ(started(), (std::vector<Lines>{{"editor", (work_ / "my ni.pcr").string()}}));
}

// The Vireo text editor (the internal editor of the preferences), on the
// last refinement file and on a new text: the line typed and Ctrl+S are in
// the file (a new text asks for its name first); a line typed after it and
// the window closed bring the question, and No leaves the file as saved.
TEST_F(ProgramRuns, TheTextEditorSavesByCtrlSAndAsksAtClose) {
  prefs().Use_Internal_Editor = true;
  const fs::path pcr = work_ / "my ni.pcr";
  text_file(pcr, "COMM ni\n");
  config().Last_Refinement_File = pcr.string();
  const fs::path fresh = work_ / "new.txt";
  auto read_text = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The user's turn: the queued actions, and the window's messages to it.
  auto user = [] {
    for (int i = 0; i < 50; ++i) {
      int itype = kit::NoMessage;
      kit::WIN_MESSAGE m;
      kit::WMessagePeek(itype, m);
      if (itype != kit::NoMessage && m.win == text_window_handle()) Ihand_WinText(itype, m);
    }
  };
  const struct {
    int command;
    fs::path file;
    std::string before, asked;
  } rows[] = {{40104, pcr, "COMM ni\n", pcr.string()}, {40107, fresh, "", fresh.string()}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    Run_Command(r.command);
    const int h = text_window_handle();
    ASSERT_GE(h, 1);
    kit::test::type_into_editor(h, "! first\n");
    if (r.file == fresh) kit::test::queue_file(fresh.string());
    kit::test::press_keys(h, "Ctrl+S");
    kit::test::type_into_editor(h, "! second\n");
    user();
    EXPECT_EQ(read_text(r.file), r.before + "! first\n");
    kit::test::queue_answer(kit::test::Answer::No);
    kit::test::close_by_frame(h);
    user();
    EXPECT_EQ(kit::test::box_texts(), (Lines{"Save the changes to " + r.asked + "?"}));
    EXPECT_EQ(text_window_handle(), -1);
    EXPECT_EQ(read_text(r.file), r.before + "! first\n");
    kit::test::clear_transcript();
  }
  prefs().Use_Internal_Editor = false;
}

}  // namespace
