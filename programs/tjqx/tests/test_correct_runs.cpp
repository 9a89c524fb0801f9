// Clean runs of real data (label correct-runs): the README's start on
// Orrery's NaCl job with the build's programs folder as ONDREL, offscreen
// in the kit's test mode, then Exit: status 0 and no refusal in the
// transcript, the screen or the files; the toolbar opens on the job, its
// status bar gives the folder, the code, the type and today's date, and the
// settings file the run leaves holds the defaults and the job's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;

// Today as the status bar writes it (dd/mm/yyyy, local time).
std::string today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[16];
  std::strftime(b, sizeof b, "%d/%m/%Y", &tm);
  return b;
}

// PATH is the test's own, a folder of stand-ins that holds an xterm or not:
// the prefix of console programs is xterm's where it is there, the system's
// terminal where it is not.
TEST(CorrectRuns, TjqxReadmeStart) {
  struct Road {
    const char* name;
    std::vector<std::string> on_path;
    const char* prefix;
  };
  const Road roads[] = {
      {"xterm_on_path", {"xterm"}, "xterm -geometry 140 -bg black -fg green -e"},
      {"no_xterm", {}, "x-terminal-emulator -e"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const brtl_test::RunFolder in(road.name);
    brtl_test::Stand_Ins outside(road.on_path);
    outside.only_stand_ins();
    fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "programs/orrery/tests/data/nacl.qbf", "nacl.qbf");
    setenv("ONDREL", (fs::path(TJQX_EXE).parent_path().parent_path().string() + "/").c_str(), 1);
    brtl_test::home_here();
    const std::string day_before = today();
    // Exit (menu command 40009) once the toolbar is up.
    const auto r = brtl_test::run_windowed(TJQX_EXE, {"nacl.qbf"}, {"command 40009"});
    const std::string day_after = today();
    brtl_test::expect_clean_files(r.status, {"nacl.qbf", "kit_queue.txt"});
    const std::string shown = brtl_test::read_file("kit_transcript.txt");
    EXPECT_NE(shown.find("open window=0 title=\"Ondrel Suite ToolBar\""), std::string::npos);
    // The folder of the job, shortened to its first 5 and last 67 characters
    // when it is long; the job's code and type; the date.
    const std::string folder = fs::current_path().string() + "/";
    const std::string part2 = folder.size() < 76 ? folder : folder.substr(0, 5) + "..." + folder.substr(folder.size() - 67);
    EXPECT_NE(shown.find("status window=0 part=2 text=\"" + part2 + "\"\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("status window=0 part=4 text=\"nacl\"\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("status window=0 part=6 text=\"qbf\"\n"), std::string::npos) << shown;
    const bool dated = shown.find("status window=0 part=8 text=\"" + day_before + "\"\n") != std::string::npos ||
                       shown.find("status window=0 part=8 text=\"" + day_after + "\"\n") != std::string::npos;
    EXPECT_TRUE(dated) << day_before << "\n" << shown;
    // The settings of the first run, kept at Exit: the defaults (no editor or
    // viewer named, the browser xdg-open) and the job's folder.
    EXPECT_EQ(brtl_test::read_file("home/.qxz/tjqx.set"),
              "! Behaviour of programs after running Ondrel from the Toolbar\n \n"
              "! External ASCII Editor for the Toolbar\n  Editor = \n \n"
              "! Executable VESTA program\n  VESTA = \n \n"
              "! Executable Dysnomia program\n  Dysnomia = \n \n"
              "! Browser program version\n  Browser = xdg-open\n \n"
              "! PDF Viewer program\n  PDFViewer = \n \n"
              "! PS Viewer program version\n  PSViewer = \n \n"
              "! Behaviour of the toolbar (Always on Top - onTop, or Expose)\n  Behaviour = Expose\n \n"
              "! Prefix for launching console programs\n  Prefix = " +
                  std::string(road.prefix) + "\n \n"
              "! Last Working Directory\n  LastDirectory = " +
                  fs::current_path().string() + "\n \n");
    EXPECT_TRUE(brtl_test::read_file("started.txt").empty()) << "a program was started at the start or the exit";
  }
}

}  // namespace
