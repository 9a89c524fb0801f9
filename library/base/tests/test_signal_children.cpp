// The programs a run waits for, ended with the run stopped by a signal:
// one entered while another start holds its slot, and the held one once
// its pid is entered.  The run is a forked copy of the test; the programs
// are stand-ins that record their pid and wait.  The steps follow one
// another through pipes, FIFOs and the state of the processes, not time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_test_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Ended: gone, or a zombie that its new parent has not reaped yet.
bool ended(int pid) {
  const std::string stat = brtl_test::read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
}

// The stand-in: writes its pid into $1, says so on the FIFO $2, then waits.
fs::path stand_in() {
  const fs::path p = fs::absolute("stand-in");
  std::ofstream(p) << "#!/bin/sh\necho $$ > \"$1\"\necho up > \"$2\"\nexec sleep 1000\n";
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

// Reads one line from the FIFO (blocks until its writer comes).
void wait_on(const fs::path& fifo) {
  std::ifstream in(fifo);
  std::string line;
  std::getline(in, line);
}

int pid_in(const std::string& file) { return std::atoi(brtl_test::read_file(file).c_str()); }

// A stop that came while one start held its slot waited for that start
// before it ended the programs entered after it, and gave up after two
// seconds: a start whose entry came later (here: after the program entered
// first has ended) left its program running after the run.  Both end now.
TEST(SignalChildren, AProgramEnteredBehindAHeldSlotAndTheHeldOneBothEnd) {
  const fs::path script = stand_in();
  for (const char* f : {"first.up", "second.up"}) {
    fs::remove(f);
    ASSERT_EQ(::mkfifo(f, 0600), 0);
  }
  std::fflush(nullptr);
  const pid_t run = ::fork();
  if (run == 0) {
    // The start that holds its slot: a thread of its own, the stop signals
    // held back as the layer holds them.
    int held[2];
    if (::pipe(held) != 0) _exit(90);
    std::thread starter([&] {
      sigset_t stops;
      sigemptyset(&stops);
      for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
      pthread_sigmask(SIG_BLOCK, &stops, nullptr);
      const int slot = brtl::sys::hold_stop_slot();
      // Its program starts, and is entered once the run is stopping and
      // the program entered after this hold has ended.
      std::string a1 = script.string(), a2 = fs::absolute("second.pid").string(), a3 = fs::absolute("second.up").string();
      char* argv[] = {a1.data(), a2.data(), a3.data(), nullptr};
      // It starts with the signals let through, as the layer starts its own.
      posix_spawnattr_t attr;
      posix_spawnattr_init(&attr);
      sigset_t none;
      sigemptyset(&none);
      posix_spawnattr_setsigmask(&attr, &none);
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
      pid_t pid = -1;
      if (::posix_spawn(&pid, argv[0], nullptr, &attr, argv, environ) != 0) _exit(92);
      wait_on("second.up");
      if (::write(held[1], "h", 1) != 1) _exit(91);
      for (;;) {
        const int probe = brtl::sys::hold_stop_slot();
        if (probe == brtl::sys::stopping_slot) break;
        if (probe >= 0) brtl::sys::stop_on_signal(0, probe);
        std::this_thread::yield();
      }
      while (!ended(pid_in("first.pid"))) std::this_thread::yield();
      brtl::sys::stop_on_signal(pid, slot);
      for (;;) ::pause();
    });
    char c;
    if (::read(held[0], &c, 1) != 1) _exit(93);
    // The program entered after the held slot.
    const brtl::sys::StartResult r = brtl::sys::start_program_to_file(
        {script.string(), fs::absolute("first.pid").string(), fs::absolute("first.up").string()}, "first.out");
    if (!r.started) _exit(94);
    wait_on("first.up");
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  }
  int st = 0;
  ASSERT_EQ(::waitpid(run, &st, 0), run);
  EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGINT) << st;
  for (const char* f : {"first.pid", "second.pid"}) {
    SCOPED_TRACE(f);
    const int pid = pid_in(f);
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended(pid) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(pid)) << "the stand-in " << pid << " still runs";
    ::kill(pid, SIGKILL);
  }
}

// A run stopped by a signal ends by that signal even where another thread
// ends it meanwhile (the thread that waited for a helper the handler ended
// went on and ended the run with status 0 while the handler, in its own
// thread, was still removing the files).  The handler is kept busy by a
// held slot (it waits two seconds for its entry); the run's main thread,
// which holds the signals back, ends the run as soon as it sees the stop
// begun, by brtl::stop and by std::exit.
TEST(SignalChildren, ARunEndedByAnotherThreadDuringTheStopEndsByTheSignal) {
  for (const bool by_stop : {true, false}) {
    SCOPED_TRACE(by_stop ? "brtl::stop" : "std::exit");
    std::fflush(nullptr);
    const pid_t run = ::fork();
    if (run == 0) {
      sigset_t stops;
      sigemptyset(&stops);
      for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
      pthread_sigmask(SIG_BLOCK, &stops, nullptr);
      // The thread the signal is delivered to, the only one that takes it.
      std::thread handler_thread([&] {
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        for (;;) ::pause();
      });
      handler_thread.detach();
      if (brtl::sys::hold_stop_slot() < 0) _exit(90);  // never entered: the handler waits for it
      ::kill(::getpid(), SIGTERM);
      for (;;) {
        const int k = brtl::sys::hold_stop_slot();
        if (k == brtl::sys::stopping_slot) break;
        if (k < 0) _exit(91);
        brtl::sys::stop_on_signal(0, k);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (by_stop) brtl::stop(0);
      std::exit(0);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(run, &st, 0), run);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM)
        << (WIFEXITED(st) ? "exit status " + std::to_string(WEXITSTATUS(st)) : "signal " + std::to_string(st));
  }
}

}  // namespace
