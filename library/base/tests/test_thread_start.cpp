// How the OpenMP threads of every executable wait (start/brtl_thread_start.cpp),
// seen from outside: the run time's own account of its settings, printed at
// its start when OMP_DISPLAY_ENV asks for it, and the environment of a
// program the process layer starts.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "brtl_test_run.h"

namespace {

// The run time is part of this program, as of every program of the suite
// (an executable that makes no call of it has none to start).
[[maybe_unused]] const int threads_at_start = omp_get_max_threads();

// This test program started again, with only the environment `env`, listing
// its tests (which starts the run time and nothing else); its screen.
std::string started_with(std::vector<std::string> env, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/proc/self/exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  brtl_test::write_file("stdin.txt", "");
  const int status = brtl_test::spawn_and_wait(argv, "stdin.txt", "screen.txt", std::move(env));
  EXPECT_EQ(status, 0);
  return brtl_test::read_file("screen.txt");
}

}  // namespace

TEST(ThreadStart, TheThreadsWaitWithoutSpinningUnlessTheUserChoseHowTheyWait) {
#ifndef BRTL_OPENMP_FROM_ARCHIVE
  GTEST_SKIP() << "the OpenMP run time is a shared library in this build: it starts before any code of ours";
#else
  struct Case {
    std::string user;  // the variable the user set ("" none)
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"", {"OMP_WAIT_POLICY = 'PASSIVE'", "GOMP_SPINCOUNT = '0'"}},
      {"OMP_WAIT_POLICY=ACTIVE", {"OMP_WAIT_POLICY = 'ACTIVE'"}},
      {"OMP_WAIT_POLICY=passive", {"OMP_WAIT_POLICY = 'PASSIVE'", "GOMP_SPINCOUNT = '0'"}},
      {"GOMP_SPINCOUNT=1234", {"GOMP_SPINCOUNT = '1234'"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env{"OMP_DISPLAY_ENV=VERBOSE"};
    if (!c.user.empty()) env.push_back(c.user);
    const std::string screen = started_with(env, {"--gtest_list_tests"});
    for (const std::string& s : c.shown) EXPECT_NE(screen.find(s), std::string::npos) << c.user << "\n" << screen;
  }
#endif
}

// Run in a child only (BRTL_THREAD_START_CHILD set): prints the environment a
// program started through the process layer gets.
TEST(ThreadStart, ChildEnvironmentShown) {
  if (!std::getenv("BRTL_THREAD_START_CHILD")) GTEST_SKIP() << "run by the test below";
  const auto r = brtl::sys::run_program({"env"}, "child_env.txt");
  ASSERT_TRUE(r.started) << r.error;
  std::printf("<<%s>>\n", brtl_test::read_file("child_env.txt").c_str());
}

TEST(ThreadStart, AProgramTheSuiteStartsGetsTheUsersEnvironment) {
  struct Case {
    std::string user;
    bool policy_passed;
  };
  const Case cases[] = {{"", false}, {"OMP_WAIT_POLICY=ACTIVE", true}, {"GOMP_SPINCOUNT=1234", false}};
  for (const Case& c : cases) {
    std::vector<std::string> env{"BRTL_THREAD_START_CHILD=1", "PATH=/usr/bin:/bin"};
    if (!c.user.empty()) env.push_back(c.user);
    const std::string screen = started_with(env, {"--gtest_filter=ThreadStart.ChildEnvironmentShown"});
    const auto from = screen.find("<<"), to = screen.find(">>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << screen;
    const std::string child = screen.substr(from, to - from);
    EXPECT_NE(child.find("BRTL_THREAD_START_CHILD=1"), std::string::npos) << child;
    EXPECT_EQ(child.find("OMP_WAIT_POLICY=") != std::string::npos, c.policy_passed) << c.user << "\n" << child;
    if (!c.user.empty()) {
      EXPECT_NE(child.find(c.user), std::string::npos) << child;
    }
  }
}
