// The kit started where the address space is limited ("ulimit -v"): every
// thread of the program takes its blocks from the one main heap.  A thread's
// first block otherwise opened an allocator arena of its own (64 MB of
// address space each), and near the limit one more of them decided whether
// the program started or aborted drawing its tool bar.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kit_internal.h"

namespace {

// The allocator's arenas ("<heap nr=...>" in its report) of this process.
int arenas() {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&text, &size);
  if (!f) return -1;
  malloc_info(0, f);
  std::fclose(f);
  const std::string s(text, size);
  std::free(text);
  int n = 0;
  for (std::size_t at = s.find("<heap nr="); at != std::string::npos; at = s.find("<heap nr=", at + 1)) ++n;
  return n;
}

// In a child under a limit of `limited` (or none): the kit started, then
// four threads that each take blocks at once; its arenas, as its status.
int arenas_of_a_child(bool limited) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (limited) {
      const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kit::detail::ensure_started();
    std::vector<std::thread> team;
    for (int k = 0; k < 4; ++k)
      team.emplace_back([] {
        std::vector<std::vector<char>> blocks;
        for (int b = 0; b < 64; ++b) blocks.emplace_back(1000);
      });
    for (std::thread& t : team) t.join();
    std::fflush(nullptr);
    _exit(std::min(arenas(), 100));
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(AddressLimit, UnderALimitEveryThreadTakesItsBlocksFromTheMainHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#endif
#endif
  EXPECT_EQ(arenas_of_a_child(true), 1);
  // (without a limit the threads have arenas of their own: the count sees them)
  EXPECT_GT(arenas_of_a_child(false), 1);
}

}  // namespace
