#include <QTimer>
#include <signal.h>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "brtl_test_run.h"
#include "kit_fixture.h"

using kit_fixture::Kit;
namespace fs = std::filesystem;

namespace {

// A stand-in program that writes its folder and each argument on a line
// of args.log in its folder, then waits until a file "go" exists there
// when asked to (first argument "wait").
fs::path make_stand_in() {
  const fs::path p = fs::current_path() / "stand-in";
  std::ofstream(p) << "#!/bin/sh\n"
                      "if [ \"$1\" = wait ]; then while [ ! -e go ]; do sleep 0.01; done; fi\n"
                      "pwd > args.log\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> args.log; done\n"
                      "exit 5\n";
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

}  // namespace

// The words reach the program as they are, in the folder asked for; a start
// without waiting returns while the program still runs.
TEST_F(Kit, StartsFromAnArgumentVectorWithoutWaiting) {
  const fs::path prog = make_stand_in();
  fs::create_directory("job dir");
  ASSERT_TRUE(kit::IOsCommand({prog.string(), "wait", "a b", "$(rm x); \"q\""}, 0, "job dir"));
  EXPECT_FALSE(fs::exists("job dir/args.log"));  // still waiting for "go"
  std::ofstream("job dir/go") << "";
  for (int i = 0; i < 1000 && brtl_test::read_file("job dir/args.log").find("\"q\"") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(brtl_test::read_file("job dir/args.log"), (fs::current_path() / "job dir").string() + "\nwait\na b\n$(rm x); \"q\"\n");
  EXPECT_EQ(lines_with("command").front(), "command argv=[\"" + prog.string() +
                                               "\", \"wait\", \"a b\", \"$(rm x); \\\"q\\\"\"] flags=0 folder=\"job dir\" started=1");
}

// A waited start returns when the program ended, with its status; input
// that came meanwhile is dropped, repaints and close requests stay.
TEST_F(Kit, WaitedStartDropsTheInputOfTheWait) {
  const fs::path prog = make_stand_in();
  kit::WindowOpen({.title = "Front end"});
  kit::WIN_MESSAGE before;
  before.value1 = 40001;
  kit::test::post_message(kit::MenuSelect, before);  // queued before: kept
  // While the program runs: a command, a button, a repaint and a close
  // request arrive; then the program is let go.
  QTimer::singleShot(30, [] {
    kit::WIN_MESSAGE m;
    m.value1 = 40002;
    kit::test::post_message(kit::MenuSelect, m);
    kit::test::post_message(kit::PushButton, m);
    kit::test::post_message(kit::Expose, m);
    kit::test::post_message(kit::CloseRequest, m);
    std::ofstream("go") << "";
  });
  int status = -1;
  ASSERT_TRUE(kit::IOsCommand({prog.string(), "wait"}, kit::ProcBlocked | kit::ProcHidden, {}, &status));
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(fs::exists("args.log"));
  std::vector<int> types;
  for (kit::test::post_message(99, {});;) {  // 99: the end of what was queued
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == 99) break;
    if (itype == kit::MenuSelect) {
      EXPECT_EQ(m.value1, 40001);
    }
    types.push_back(itype);
  }
  EXPECT_EQ(std::count(types.begin(), types.end(), kit::MenuSelect), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), kit::PushButton), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), kit::CloseRequest), 1);
  EXPECT_GE(std::count(types.begin(), types.end(), kit::Expose), 1);
}

// A waited start gives what the program wrote on its standard error (the
// reason a run failed) with its status; a start without a wait, or of a
// program that cannot start, gives nothing.
TEST_F(Kit, WaitedStartGivesTheProgramsStandardError) {
  int status = -1;
  std::string errors = "left from before";
  ASSERT_TRUE(kit::IOsCommand({"sh", "-c", "echo listing; echo ' => Error opening file a.fout for writing' >&2; exit 1"},
                              kit::ProcBlocked | kit::ProcHidden, {}, &status, &errors));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors, " => Error opening file a.fout for writing\n");
  errors = "left from before";
  EXPECT_FALSE(kit::IOsCommand({"brtl-no-such-program"}, kit::ProcBlocked, {}, &status, &errors));
  EXPECT_EQ(errors, "");
  errors = "left from before";
  ASSERT_TRUE(kit::IOsCommand({"sh", "-c", "echo unseen >&2"}, 0, {}, nullptr, &errors));
  EXPECT_EQ(errors, "");
}

// A program that cannot start: false and the kit's error code; with the
// report flag also an error box naming it.  Nothing for an empty vector.
TEST_F(Kit, StartFailureIsReported) {
  EXPECT_FALSE(kit::IOsCommand({"brtl-no-such-program"}, 0));
  EXPECT_EQ(kit::WInfoError(1), kit::ErrorStartFailed);
  EXPECT_EQ(kit::WInfoError(1), kit::ErrorNone);
  EXPECT_TRUE(kit::test::transcript().size() == 1 && lines_with("command")[0].ends_with("started=0"));
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(kit::IOsCommand({"brtl-no-such-program", "x"}, kit::ProcReportFailure | kit::ProcBlocked));
  const auto boxes = lines_with("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("text=\"Cannot start the program brtl-no-such-program"), std::string::npos);
  EXPECT_FALSE(kit::IOsCommand({}, 0));
  EXPECT_FALSE(kit::IOsCommand({""}, 0));
  EXPECT_EQ(lines_with("command").size(), 2u);
}

// Documents are recorded, not opened, under test; printing writes a PDF.
TEST_F(Kit, HelpFilesAndTextPrinting) {
  EXPECT_TRUE(kit::WHelpFile("  /suite/Html/trimmel.html  "));
  EXPECT_FALSE(kit::WHelpFile("   "));
  EXPECT_EQ(lines_with("help"), std::vector<std::string>{"help file=\"/suite/Html/trimmel.html\""});

  std::ofstream("job.out") << "line 1\r\nline 2\r\n";
  fs::create_directory("prints");
  kit::test::set_print_folder("prints");
  EXPECT_EQ(kit::test::print_folder(), "prints");
  kit::test::queue_printer("office");
  ASSERT_TRUE(kit::WPrintTextFile("job.out"));
  const std::string pdf = brtl_test::read_file("prints/job.out.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(lines_with("print"), (std::vector<std::string>{"printer default=\"\" chosen=\"office\"",
                                                           "print file=\"job.out\" pdf=\"prints/job.out.pdf\""}));
  EXPECT_FALSE(kit::WPrintTextFile("missing.out"));
}

// The printer dialog proposes the printer chosen last in the run; a
// cancelled dialog prints nothing; a dialog without its answer is a test
// failure, as a box without one is.
TEST_F(Kit, ThePrinterDialogProposesThePrinterChosenLast) {
  std::ofstream("job.out") << "line 1\n";
  fs::create_directory("prints");
  kit::test::set_print_folder("prints");
  kit::test::queue_printer("office");
  kit::test::queue_printer_cancel();
  kit::test::queue_printer("lab");
  ASSERT_TRUE(kit::WPrintTextFile("job.out"));
  fs::remove("prints/job.out.pdf");
  EXPECT_FALSE(kit::WPrintTextFile("job.out"));
  EXPECT_FALSE(fs::exists("prints/job.out.pdf"));
  std::string printer;
  ASSERT_TRUE(kit::WSelectPrinter(printer));
  EXPECT_EQ(printer, "lab");
  EXPECT_EQ(kit::WLastPrinter(), "lab");
  EXPECT_EQ(lines_with("printer"), (std::vector<std::string>{"printer default=\"\" chosen=\"office\"",
                                                             "printer default=\"office\" cancelled",
                                                             "printer default=\"office\" chosen=\"lab\""}));
  EXPECT_THROW(kit::WSelectPrinter(printer), kit::test::Failure);
}

namespace {

// A waited start into a file: the program's output lands in the file, its
// status comes back, and with a wait text the box is in the transcript.
// A program that hangs is ended when the user presses Stop (a queued
// Cancel): the wait returns at once, the program is gone.
TEST_F(Kit, AWaitIntoAFileShowsItsTextAndTheUserCanStopIt) {
  const fs::path prog = fs::current_path() / "writer";
  std::ofstream(prog) << "#!/bin/sh\necho \"expanded $1\"\nexit 3\n";
  fs::permissions(prog, fs::perms::owner_all);
  kit::CommandWait w = kit::IOsCommandWait({prog.string(), "a b"}, "out.txt", "");
  EXPECT_TRUE(w.started);
  EXPECT_FALSE(w.stopped);
  EXPECT_EQ(w.exit_status, 3);
  EXPECT_EQ(brtl_test::read_file("out.txt"), "expanded a b\n");
  EXPECT_TRUE(lines_with("wait").empty());

  // The hanging program writes its pid, then sleeps; nothing reads its
  // standard input (it is /dev/null).
  const fs::path hang = fs::current_path() / "hang";
  std::ofstream(hang) << "#!/bin/sh\necho $$ > hang.pid\nread line\nexec sleep 1000\n";
  fs::permissions(hang, fs::perms::owner_all);
  kit::WindowOpen({.title = "Front end"});
  kit::test::queue_answer(kit::test::Answer::Cancel);
  const auto start = std::chrono::steady_clock::now();
  w = kit::IOsCommandWait({hang.string()}, "hang.out", "Waiting for the decompression program to end: hang");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(w.started);
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.exit_status, 0);
  EXPECT_EQ(lines_with("wait"),
            (std::vector<std::string>{"wait text=\"Waiting for the decompression program to end: hang\" stopped=1"}));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  const int pid = std::atoi(brtl_test::read_file("hang.pid").c_str());
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0);  // ended and reaped
  // An answer other than Cancel is left for the box it belongs to.
  kit::test::queue_answer(kit::test::Answer::OK);
  w = kit::IOsCommandWait({prog.string()}, "out.txt", "Waiting for writer");
  EXPECT_FALSE(w.stopped);
  EXPECT_EQ(kit::test::pending_answers(), 1u);
  kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, "done", "Info");
  // A program that cannot start.
  w = kit::IOsCommandWait({(fs::current_path() / "no-such").string()}, "out.txt", "Waiting");
  EXPECT_FALSE(w.started);
  EXPECT_FALSE(w.error.empty());
}

// A wait into a file gives what the program wrote on its standard error
// when asked, apart from its output in the file: a program that ends, one
// the user stops after it said why it waits, one that cannot start.
TEST_F(Kit, AWaitIntoAFileGivesTheProgramsStandardError) {
  struct Case {
    const char* name;
    const char* script;  // empty: a program that cannot start
    bool stop;           // the user presses Stop
    const char* output;  // what the file holds
    const char* errors;
  };
  const std::vector<Case> cases = {
      {"a failed run", "echo ' ==> Error: 2 (3)File (replace): a.out'; echo ' => Error opening file a.out for writing' >&2; exit 1",
       false, " ==> Error: 2 (3)File (replace): a.out\n", " => Error opening file a.out for writing\n"},
      {"stopped", "echo listing; echo 'waiting for the tape' >&2; exec sleep 1000", true, "listing\n",
       "waiting for the tape\n"},
      {"nothing on it", "echo listing", false, "listing\n", ""},
      {"no program", "", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path prog = fs::current_path() / "prog";
    std::ofstream(prog) << "#!/bin/sh\n" << c.script << "\n";
    fs::permissions(prog, fs::perms::owner_all);
    if (c.stop) kit::test::queue_answer(kit::test::Answer::Cancel);
    std::string errors = "left from before";
    const std::vector<std::string> argv = {*c.script ? prog.string() : (fs::current_path() / "no-such").string()};
    const kit::CommandWait w = kit::IOsCommandWait(argv, "out.txt", c.stop ? "Waiting" : "", {}, &errors);
    EXPECT_EQ(w.started, *c.script != 0);
    EXPECT_EQ(w.stopped, c.stop);
    EXPECT_EQ(errors, c.errors);
    if (w.started) EXPECT_EQ(brtl_test::read_file("out.txt"), c.output);
  }
}

}  // namespace
