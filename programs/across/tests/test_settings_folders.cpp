// The windowed programs that save a settings file at the end of a run, run
// as a user starts them with a home folder that refuses writing: read-only,
// the file is passed over, said with the file and the system's reason, and
// the run keeps its status (0); full, the file is the run's write fault,
// said so in a box before the window goes, and the run ends with status 1.
// Either way the old settings file stays whole and nothing is left beside
// it.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "brtl_test_run.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;      // below the build's bin folder
  const char* settings;  // the file it saves, below the home folder
  const char* queue;     // the user's answers: end the run as the user does
  bool home_is_its_folder = false;  // its folder variable (VIREO) names the home folder
  // Where a read-only folder is said: a box, or the program's log window.
  const char* read_only_told_in = "box ";
};

const Program programs[] = {
    {"gavotte", ".gavotte_dir", "answer OK\nanswer OK\n"},
    {"orrery", ".qxz/orreq.set", "answer OK\nanswer OK\n"},
    {"tjqx", ".qxz/tjqx.set", "command 40009\nanswer OK\nanswer OK\n"},
    {"vireo-2006", ".qxz/vireo.dir", "answer OK\nanswer OK\nanswer OK\n"},
    // The older Vireo asks before it quits and keeps its folder file in the
    // folder of its variable; it tells a folder it cannot write in its log.
    {"vireo", "vireo.dir", "command 16385\nanswer Yes\nanswer OK\nanswer OK\n", true, "edit "},
};

struct ProgramRun {
  int status = -1;
  std::vector<std::string> transcript;  // the kit's
};

// Runs the program as a user starts it, offscreen, with `home` as its home
// (and its folder variable): the kit takes its answers from the queue file
// and writes its transcript.
ProgramRun run_with_home(const Program& p, const fs::path& home) {
  const char* old_home = std::getenv("HOME");
  const std::string keep = old_home ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);
  if (p.home_is_its_folder) ::setenv("VIREO", home.c_str(), 1);
  brtl_test::write_file("kit_queue.txt", p.queue);
  fs::remove("kit_transcript.txt");
  brtl_test::write_file("stdin.txt", "");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("BRTL_KIT_QUEUE", fs::absolute("kit_queue.txt").c_str(), 1);
  ::setenv("BRTL_KIT_TRANSCRIPT", fs::absolute("kit_transcript.txt").c_str(), 1);
  ProgramRun r;
  r.status = brtl_test::spawn_and_wait({std::string(BRTL_BUILD_ROOT) + "/bin/" + p.name}, "stdin.txt", "stdout.txt");
  ::unsetenv("BRTL_KIT_QUEUE");
  ::unsetenv("BRTL_KIT_TRANSCRIPT");
  std::ifstream in("kit_transcript.txt");
  for (std::string l; std::getline(in, l);) r.transcript.push_back(l);
  ::setenv("HOME", keep.c_str(), 1);
  ::unsetenv("VIREO");
  return r;
}

std::string told(const ProgramRun& r, const std::string& in, const std::string& file,
                 const std::string& reason) {
  for (const std::string& l : r.transcript)
    if (l.rfind(in, 0) == 0 && l.find(file) != std::string::npos && l.find(reason) != std::string::npos) return l;
  return {};
}

// The files beside `file` named after it (a new file left by a write that
// failed is named so); none should be there.
std::vector<std::string> left_beside(const fs::path& file) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string n = e.path().filename().string();
    if (n != file.filename().string() && n.find(file.filename().string()) != std::string::npos) names.push_back(n);
  }
  return names;
}

TEST(SettingsFolders, AFolderThatRefusesWritingKeepsTheOldFileAndSaysWhy) {
  enum class Home { ReadOnly, Full };
  for (const Program& p : programs) {
    // The settings file as the program writes it, from a run with a home
    // that takes it: the old file of the runs below.
    const fs::path seed = fs::absolute(std::string("seed-") + p.name);
    fs::create_directories(seed);
    const ProgramRun first = run_with_home(p, seed);
    ASSERT_EQ(first.status, 0) << p.name;
    const std::string old = brtl_test::read_file((seed / p.settings).string());
    ASSERT_FALSE(old.empty()) << p.name << " wrote no " << p.settings;
    for (const Home kind : {Home::ReadOnly, Home::Full}) {
      const bool full = kind == Home::Full;
      SCOPED_TRACE(std::string(p.name) + (full ? " with a full home" : " with a read-only home"));
      const fs::path home = fs::absolute(std::string(full ? "full-" : "read-only-") + p.name);
      brtl_test::SmallFileSystem disk(home.string(), 64 * 1024);
      if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
      const fs::path file = home / p.settings;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << old;
      if (full)
        disk.fill("filler");
      else
        ASSERT_EQ(::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr), 0);
      const ProgramRun r = run_with_home(p, home);
      // The file and the system's reason, where the user reads them.
      const std::string reason = full ? "No space left on device" : "Read-only file system";
      EXPECT_NE(told(r, full ? "box " : p.read_only_told_in, file.string(), reason), "")
          << ::testing::PrintToString(r.transcript);
      EXPECT_EQ(r.status, full ? 1 : 0);
      EXPECT_EQ(brtl_test::read_file(file.string()), old);
      EXPECT_EQ(left_beside(file), std::vector<std::string>{});
    }
  }
}

}  // namespace
