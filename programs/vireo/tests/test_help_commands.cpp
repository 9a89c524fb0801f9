// The documents and web pages of the Help menu, the bond-valence and
// Fourier-map programs and the dialog of the system applications, posted
// as the user chooses them: the log lines, the boxes, and the argument
// vectors that a recording stand-in program receives.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shell/help_commands.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

// Command 943 shows its application dialog and then its save question, and the tests queue answers
// for both under this one id. The order of the queue_dialog calls is what tells them apart.
constexpr int kItemDialog = 29900;

// Runs the menu commands through rw_control() and collects what they leave in three places: boxes
// and started commands in the kit's transcript, log lines in vireo.log, and the argument vectors
// that the recorder script appends to the file "record". The first two can be read once a command
// returns; the third has to be waited for with recorded().
class HelpCommands : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
    start_settings();
    vp::settings.log_switch = true;
    vp::log_file_path = path("vireo.log");
    vp::working_folder = dir_.string();
    // The folder has to exist before script() writes into it, since an output stream creates a
    // file but no folder.
    fs::create_directories(dir_ / "bin");
    // The stand-in: one line per start, its name and then its arguments,
    // written at once (starts run side by side).
    recorder_ = script("bin/recorder", "line=$(basename \"$0\")\nfor a; do line=\"$line|$a\"; done\nprintf '%s\\n' \"$line\" >> '" +
                                           path("record") + "'\n");
    // The transcript and the log are emptied last, so that what the set-up itself caused does not
    // count. The tests compare the whole log with their list, and one stray line would fail them.
    // Removing a log that was not written is no error.
    kit::test::clear_transcript();
    fs::remove(dir_ / "vireo.log");
  }
  std::string script(const std::string& name, const std::string& body) const {
    const std::string file = path(name);
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // before the file is made executable. A script still open for writing could not be started.
    std::ofstream(file) << "#!/bin/sh\n" << body;
    ::chmod(file.c_str(), 0755);
    return file;
  }
  // Gives the log without its separator lines, which hold a single blank, so the tests list just
  // the lines with text.
  std::vector<std::string> log() const {
    std::vector<std::string> r;
    for (const auto& l : read_lines(path("vireo.log")))
      if (l != " ") r.push_back(l);
    return r;
  }
  // Joins title and text with a bar, so that one comparison covers both. An example is "Vireo
  // message:|jqx_frame.htm does not exist".
  static std::vector<std::string> boxes() {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) r.push_back(e.title + "|" + e.text);
    return r;
  }
  // The lines the stand-in wrote once `count` starts have finished (the
  // programs run without being waited for), sorted.
  std::vector<std::string> recorded(std::size_t count) const {
    std::vector<std::string> lines;
    // At most 200 looks 50 ms apart, about 10 seconds. If the lines do not come, the ones found so
    // far are returned and the caller's comparison shows which are missing.
    for (int i = 0; i < 200; ++i) {
      lines = read_lines(path("record"));
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The starts run side by side and may write in a different order each time, so the lines are
    // sorted and a caller has to sort its expected list too.
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // Creates the document as well as naming it. The case table calls it while it is being built, so
  // all documents exist before the first command runs. The content does not matter, and the case
  // of the name does on Linux.
  std::string doc(const std::string& folder, const std::string& name) const {
    fs::create_directories(dir_ / folder / "docs");
    const std::string file = (dir_ / folder / "docs" / name).string();
    std::ofstream(file) << "x";
    return file;
  }

  std::string recorder_;
};

TEST_F(HelpCommands, DocumentsAndPagesOpenInTheApplicationsOfTheSettings) {
  vp::vireo_folder = path("vireo");
  vp::ondrel_folder = path("ondrel");
  // The word after the program arrives as its first argument and shows which setting was used.
  // Command 1105, for example, records "recorder|browser|" followed by the path of jqx_frame.htm.
  vp::settings.applications[0] = recorder_ + " browser";
  vp::settings.applications[2] = recorder_ + " reader";
  struct Case {
    int id;
    const char* log;  // "" none
    std::string argument;
  } cases[] = {
      {1102, "> Display the Vireo.PDF user's guide", "reader|" + doc("vireo", "vireo.pdf")},
      {1104, "> Display ONDREL_manual.PDF file", "reader|" + doc("ondrel", "ondrel_manual.pdf")},
      {1106, "> Display TOF_ondrel.pdf file", "reader|" + doc("ondrel", "TOF_ondrel.pdf")},
      {1107, "> Display microstructural_effects.pdf file", "reader|" + doc("ondrel", "microstructural_effects.pdf")},
      {1112, "> Edit Ondrel Studio user's guide (Manual_Ondrel_Studio.pdf file)",
       "reader|" + doc("ondrel", "Manual_Ondrel_Studio.pdf")},
      {1105, "> Display Jqx_frame.HTML", "browser|" + doc("ondrel", "jqx_frame.htm")},
      {1114, "> Display Corvane.HTML", "browser|" + doc("ondrel", "corvane.htm")},
      {1116, "> Display Trimmel.HTML", "browser|" + doc("ondrel", "trimmel.htm")},
      {1118, "> Display Vireo news (HTML documents)", "browser|" + doc("vireo", "vireo_news.htm")},
      {1121, "> Display Ondrel news (HTML documents)", "browser|" + doc("ondrel", "Ondrel_news.htm")},
      {1119, "> Display Vireo news (Vireo web site)", "browser|http://ondrel-suite.example.org/vireo/news/"},
      {1122, "> Display Ondrel news (QXZ web site)", "browser|http://ondrel-suite.example.org/news/"},
      {1127, "", "browser|http://ondrel-suite.example.org/vireo/"},
      {1128, "", "browser|http://ondrel-suite.example.org/vireo/download/"},
      {1129, "", "browser|http://ondrel-suite.example.org/"},
      {1130, "", "browser|http://ondrel-suite.example.org/download/"},
      {1132, "", "browser|http://www.ccp14.ac.uk/"},
      {1133, "", "browser|https://www.iucr.org/resources/commissions/powder-diffraction"},
  };
  std::vector<std::string> logs, expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    kit::test::clear_transcript();
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    EXPECT_TRUE(boxes().empty());
    const auto cmds = lines_with("command ");
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_NE(cmds[0].find("started=1"), std::string::npos) << cmds[0];
    // The rows from 1127 on expect no log line. Since the whole log is compared after the loop, a
    // line written by one of them would fail the test.
    if (*c.log) logs.push_back(c.log);
    expected.push_back("recorder|" + c.argument);
  }
  EXPECT_EQ(log(), logs);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(recorded(expected.size()), expected);
}

// No document is created here, so the first row lacks both its reader and its file, yet its box
// speaks of the reader: the application is checked before the document. Both "=!@" and a text of
// blanks count as no application.
TEST_F(HelpCommands, MissingApplicationsAndDocumentsAreReportedAndStartNothing) {
  vp::vireo_folder = path("vireo");
  vp::ondrel_folder.clear();  // the Ondrel folder is not known: the bare name
  struct Case {
    int id;
    const char* reader;
    const char* browser;
    std::string box;
  } cases[] = {
      {1102, "=!@", "", "Vireo message:| No PDF reader defined in the Vireo.Set file!"},
      {1102, "x", "", "Vireo message:|" + path("vireo") + "/docs/vireo.pdf does not exist"},
      {1104, "x", "", "Vireo message:|ondrel_manual.pdf does not exist"},
      {1118, "", "=!@", "Vireo message:| No browser defined in the Vireo.Set file!"},
      {1127, "", "   ", "Vireo message:| No browser defined in the Vireo.Set file!"},
      {1118, "", "x", "Vireo message:|" + path("vireo") + "/docs/vireo_news.htm does not exist"},
      {1105, "", "x", "Vireo message:|jqx_frame.htm does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    kit::test::clear_transcript();
    vp::settings.applications[2] = c.reader;
    vp::settings.applications[0] = c.browser;
    // The box waits for an answer, so its OK is queued before the command is sent.
    kit::test::queue_answer(Answer::OK);
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(lines_with("command ").empty());
  }
}

TEST_F(HelpCommands, BondValenceAndFourierProgramsStartByNameAndBecomeTheRepeatCommand) {
  // Copied into a string, because the pointer from getenv() may no longer be valid once setenv()
  // has changed the variable.
  const std::string path_kept = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The script records the name it was started by, so copies under the two program names show
  // which one ran.
  fs::copy_file(recorder_, dir_ / "bin" / "gvantle");
  fs::copy_file(recorder_, dir_ / "bin" / "gavotte");
  // The system folders stay on the path because the script itself calls basename.
  setenv("PATH", (path("bin") + ":/usr/bin:/bin").c_str(), 1);
  EXPECT_EQ(vireo::rw_control(928), 1);
  EXPECT_EQ(vp::redo_argv, std::vector<std::string>{"gvantle"});
  EXPECT_EQ(vireo::rw_control(929), 1);
  EXPECT_EQ(vp::redo_argv, std::vector<std::string>{"gavotte"});
  EXPECT_EQ(vireo::rw_control(2023), 1);  // the repeat button starts it again
  // Waiting for all three lines here also ensures that gvantle has finished before its file is
  // removed below.
  EXPECT_EQ(recorded(3), (std::vector<std::string>{"gavotte", "gavotte", "gvantle"}));
  EXPECT_TRUE(boxes().empty());

  // Not on the search path: the box names the program.
  fs::remove(dir_ / "bin" / "gvantle");
  setenv("PATH", path("vireo").c_str(), 1);
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(928), 1);
  // The path is put back before the assertions, since a failing ASSERT leaves the function at once
  // and later tests would keep the changed path.
  setenv("PATH", path_kept.c_str(), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("Error|Cannot start the program gvantle", 0), 0u) << boxes()[0];
  // The last line belongs to the start that failed: the log shows the command as chosen, whether
  // or not the program could be started.
  EXPECT_EQ(log(), (std::vector<std::string>{"> Run GVantle program", "> Run Gavotte program",
                                             "> Execute REDO instruction: " + std::string("\"gavotte\""),
                                             "> Run GVantle program"}));
}

TEST_F(HelpCommands, DefinedApplicationsAreKeptAndSavedOnlyWhenConfirmed) {
  vp::settings.applications[0] = "FIREFOX";
  vp::settings.applications[3] = "EOG";
  // Copies of the settings, to show that Cancel drops the typed editor and browser alike.
  const auto before = vp::settings.applications;
  const std::string editor_before = vp::settings.prog_edit;
  // Cancelled: nothing changes and nothing is saved.
  kit::test::queue_dialog(kItemDialog, {{2, "vi"}, {4, "lynx"}}, 16);
  EXPECT_EQ(vireo::rw_control(943), 1);
  EXPECT_EQ(vp::dialog_confirmed, 0);
  EXPECT_EQ(vp::settings.applications, before);
  EXPECT_EQ(vp::settings.prog_edit, editor_before);
  EXPECT_TRUE(boxes().empty());

  // Confirmed: the editor typed, the browser emptied, a PDF reader given,
  // a blank editor never replaces the editor; then the file is saved.
  kit::test::queue_dialog(kItemDialog, {{2, "gedit"}, {4, ""}, {6, " evince "}}, 15);
  kit::test::queue_dialog(kItemDialog, {}, 2);  // save the settings: Yes
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(943), 1);
  EXPECT_EQ(vp::dialog_confirmed, 1);
  EXPECT_EQ(vp::settings.prog_edit, "gedit");
  // An emptied item is stored as "=!@" and " evince " loses its blanks. The viewer in slot 3 was
  // not touched in the dialog and stays.
  EXPECT_EQ(vp::settings.applications,
            (std::array<std::string, 6>{"=!@", "=!@", "evince", "EOG", "=!@", "=!@"}));
  const auto lines = read_lines(path("vireo.set"));
  // Looks for the entire line, so the padding before the equals sign is checked along with the
  // value.
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("Browser          = =!@"));
  EXPECT_TRUE(has("PDFreader        = evince"));
  EXPECT_TRUE(has("BMPviewer        = EOG"));

  kit::test::queue_dialog(kItemDialog, {{2, ""}}, 15);
  kit::test::queue_dialog(kItemDialog, {}, 3);  // save: No
  EXPECT_EQ(vireo::rw_control(943), 1);
  EXPECT_EQ(vp::settings.prog_edit, "gedit");
  // One line for each of the three openings, the cancelled one included.
  EXPECT_EQ(log(), (std::vector<std::string>(3, "> Define applications for Vireo.")));
}

}  // namespace
