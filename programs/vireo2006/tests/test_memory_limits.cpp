// The program where the address space is short (a login node's "ulimit
// -v"): a pattern of 10^7 points opened from the command line and drawn,
// opened by File > Open and drawn again, and exported as XYS.  A command
// whose memory cannot be had ends with its box and the program goes on;
// the export is written line by line.  The limit is set in the child
// alone, before it starts the program, as a batch job under "ulimit -v"
// runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_test_run.h"

namespace {

namespace fs = std::filesystem;

struct LimitedRun {
  int status = -1;
  std::string out;    // standard output and error
  std::string boxes;  // the transcript's boxes
};

// The program started with `args` and the kit's answers `queue`, its
// address space limited to `kb` kilobytes.
LimitedRun run_within(const std::vector<std::string>& args, const std::vector<std::string>& queue, rlim_t kb) {
  std::string q;
  for (const std::string& l : queue) q += l + "\n";
  brtl_test::write_file("kit_queue.txt", q);
  brtl_test::write_file("stdin.txt", "");
  fs::remove("kit_transcript.txt");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("BRTL_KIT_QUEUE", fs::absolute("kit_queue.txt").c_str(), 1);
  setenv("BRTL_KIT_TRANSCRIPT", fs::absolute("kit_transcript.txt").c_str(), 1);
  std::vector<std::string> words{VIREO2006_EXE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // (only calls a child of a threaded process may make before exec)
    const int in = open("stdin.txt", O_RDONLY);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
    const rlimit limit{kb << 10, kb << 10};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  LimitedRun r;
  r.status = pid < 0 ? -1 : brtl_test::wait_within_limit(pid);
  unsetenv("BRTL_KIT_QUEUE");
  unsetenv("BRTL_KIT_TRANSCRIPT");
  r.out = brtl_test::read_file("stdout.txt");
  std::ifstream t("kit_transcript.txt");
  for (std::string l; std::getline(t, l);)
    if (l.rfind("box ", 0) == 0) r.boxes += l + "\n";
  return r;
}

// A two-column pattern of n points ("%.7f %.0f", as an instrument writes
// it) in the test's folder, removed when the test ends.
struct BigPattern {
  std::string name;
  BigPattern(const std::string& file, long n) : name(fs::absolute(file).string()) {
    std::FILE* f = std::fopen(name.c_str(), "w");
    for (long k = 0; f && k < n; ++k) std::fprintf(f, "%.7f %.0f\n", 5.0 + 1.0e-5 * static_cast<double>(k), 200.0 + (k * 53) % 900);
    if (f) std::fclose(f);
  }
  ~BigPattern() {
    std::error_code ec;
    fs::remove(name, ec);
  }
};

constexpr const char* no_memory = "Not enough memory to ";

class MemoryLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (brtl_test::address_sanitizer)
      GTEST_SKIP() << "the address sanitizer reserves its own address space: no limit can be set under it";
    brtl_test::home_here();
    unsetenv("ONDREL");
    limit_ = brtl_test::run_time_limit_seconds;
    brtl_test::run_time_limit_seconds = 240;
  }
  void TearDown() override { brtl_test::run_time_limit_seconds = limit_; }
  int limit_ = 0;
};

// A pattern opened from the command line is drawn at once: where the
// drawing could not have its memory the run aborted on a std::bad_alloc
// (status 134, no box).  At every limit the run gives a box or draws, and
// ends as the user ends it.
TEST_F(MemoryLimits, ACommandLineOpenAndItsDrawingNeverAbort) {
  const BigPattern p("p7.xy", 10000000);
  int boxed = 0;
  for (rlim_t kb : {500000, 600000, 700000, 800000, 900000, 1000000, 1150000, 1300000}) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    const LimitedRun r = run_within({p.name}, {"answer OK"}, kb);
    EXPECT_EQ(r.status, 0) << r.out << r.boxes;
    EXPECT_EQ(r.out.find("bad_alloc"), std::string::npos) << r.out;
    boxed += r.boxes.find(no_memory) != std::string::npos;
  }
  // (the limits reach the drawing: at one of them at least it had no memory)
  EXPECT_GT(boxed, 0);
}

// Under a limit the kit's drawing threads are short of: a thread of Qt's
// pool that could not be created ("QThread::start: Thread creation error")
// never drew its share of a fill, and the program waited for it for ever,
// with a pattern opened from the command line or without one (the window's
// tool bar is such a fill), or was killed by a later allocation that the
// threads' allocator arenas had left no room for.  At every limit the
// program starts and ends as the user ends it.
TEST_F(MemoryLimits, UnderALimitTheProgramStartsWithItsDrawingThreads) {
  const BigPattern p("small.xy", 2000);
  const brtl_test::RunTimeLimit limit(30);
  for (rlim_t kb : {700000, 650000, 625000, 600000, 550000, 500000, 400000, 300000, 250000})
    for (bool with_file : {true, false}) {
      SCOPED_TRACE("ulimit -v " + std::to_string(kb) + (with_file ? " with a pattern" : ""));
      const LimitedRun r = run_within(with_file ? std::vector<std::string>{p.name} : std::vector<std::string>{},
                                      {"answer OK"}, kb);
      EXPECT_EQ(r.status, 0) << r.out << r.boxes;
      EXPECT_EQ(r.out.find("Thread creation error"), std::string::npos) << r.out;
    }
}

// File > Open of a pattern of 10^6 points, then its drawing: at the
// limits where the open has its memory and the drawing after it has not,
// the run aborted.
TEST_F(MemoryLimits, TheDrawingAfterAnOpenNeverAborts) {
  const BigPattern p("p6.xy", 1000000);
  int boxed = 0;
  for (rlim_t kb : {240000, 250000, 270000, 300000, 400000, 600000}) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    const LimitedRun r = run_within({}, {"answer OK", "command 40014", "answer file " + p.name}, kb);
    EXPECT_EQ(r.status, 0) << r.out << r.boxes;
    EXPECT_EQ(r.out.find("bad_alloc"), std::string::npos) << r.out;
    boxed += r.boxes.find(no_memory) != std::string::npos;
  }
  EXPECT_GT(boxed, 0);
}

// The XYS export of 10^7 points held every line's text at once: under a
// limit that the pattern and its drawing fit it said "Not enough memory",
// wrote nothing and the run ended with status 0.  It is written whole,
// line by line; where even that fails, its box and status 1.
TEST_F(MemoryLimits, AnXysExportOfTenMillionPointsIsWrittenLineByLine) {
  const BigPattern p("p7.xy", 10000000);
  const std::string out = fs::absolute("p7.xys").string();
  const LimitedRun r = run_within({p.name}, {"answer OK", "command 40209", "answer dialog 183 press 1", "answer file " + out}, 1800000);
  struct Removed {
    std::string name;
    ~Removed() {
      std::error_code ec;
      fs::remove(name, ec);
    }
  } removed{out};
  ASSERT_EQ(r.status, 0) << r.out << r.boxes;
  EXPECT_EQ(r.boxes.find(no_memory), std::string::npos) << r.boxes;
  std::ifstream in(out);
  long rows = 0;
  std::string line, last;
  for (; std::getline(in, line); ++rows) last = line;
  EXPECT_EQ(rows, 6 + 10000000L);
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(last.c_str(), "%lf %lf", &x, &y), 2) << last;
  EXPECT_NEAR(x, 5.0 + 1.0e-5 * 9999999.0, 1e-4);
  EXPECT_EQ(y, 200.0 + (9999999L * 53) % 900);
}

}  // namespace
