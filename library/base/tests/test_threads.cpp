// Where the threads of a parallel region run (brtl_threads.h): two threads
// that arrive on one processor go on on two, each thread gets back the
// processors it was allowed at the end, a thread that moves takes no block
// of the heap (its first would start an allocator arena, a change of the
// process's mappings amid the others' work), and nothing moves where the
// user placed the threads himself, inside a nested region or where the team
// is larger than the processors.
#include <gtest/gtest.h>
#include <omp.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "brtl_env.h"
#include "brtl_threads.h"

// The heap blocks a thread takes through operator new while it counts them
// (-1: it does not count).
namespace {
thread_local int heap_blocks = -1;
}  // namespace

void* operator new(std::size_t n) {
  if (heap_blocks >= 0) ++heap_blocks;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (heap_blocks >= 0) ++heap_blocks;
  return std::malloc(n ? n : 1);
}
// (Kept out of line: inlined, the compiler takes free() after operator new
// for a mismatch.)
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

cpu_set_t own_mask() {
  cpu_set_t s;
  CPU_ZERO(&s);
  sched_getaffinity(0, sizeof(s), &s);
  return s;
}

std::vector<int> cpus_of(const cpu_set_t& s) {
  std::vector<int> v;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &s)) v.push_back(c);
  return v;
}

void allow(const std::vector<int>& cpus) {
  cpu_set_t s;
  CPU_ZERO(&s);
  for (int c : cpus) CPU_SET(c, &s);
  ASSERT_EQ(sched_setaffinity(0, sizeof(s), &s), 0);
}

// What the threads of a team of two saw, each on processors `allowed`,
// having first been put on the first of them.
struct TwoThreads {
  int cpu_at_start[2] = {-1, -1};
  int cpu_inside[2] = {-1, -1};
  int moved_to[2] = {-1, -1};
  int heap_blocks[2] = {-1, -1};  // taken while the placement was made
  bool mask_back[2] = {false, false};
  bool active = false;
  int moved = 0;
};

TwoThreads two_threads_on_one_processor(const std::vector<int>& allowed) {
  TwoThreads r;
  const cpu_set_t before = own_mask();
  omp_set_num_threads(2);
  // The region starts on the first of them: a placement made where the
  // starting thread was before (the second, say) kept that processor for
  // it, and a thread the kernel had moved there moved on as well as the
  // starting thread, once this moved it away.
  allow({allowed[0]});
  brtl::team_placement places;
  r.active = places.active();
  std::atomic<int> ready{0};
#pragma omp parallel num_threads(2)
  {
    const int me = omp_get_thread_num();
    allow({allowed[0]});
    allow(allowed);
    // Both wait on their processor till both are there (without sleeping, so
    // that they stay where they are), then arrive.
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    r.cpu_at_start[me] = sched_getcpu();
    {
      heap_blocks = 0;
      const brtl::placed_thread here(places);
      r.heap_blocks[me] = heap_blocks;
      heap_blocks = -1;
      r.moved_to[me] = here.moved_to();
      r.cpu_inside[me] = sched_getcpu();
      // The two are apart as long as either is in the region.
#pragma omp barrier
    }
    const cpu_set_t after = own_mask();
    cpu_set_t want;
    CPU_ZERO(&want);
    for (int c : allowed) CPU_SET(c, &want);
    r.mask_back[me] = CPU_EQUAL(&after, &want) != 0;
    sched_setaffinity(0, sizeof(before), &before);
  }
  r.moved = places.moved();
  return r;
}

// The user's placement variables taken as unset.
void no_user_placement() {
  for (const char* name : {"OMP_PROC_BIND", "OMP_PLACES", "GOMP_CPU_AFFINITY"})
    brtl::env::set_override(name, std::nullopt);
}

}  // namespace

TEST(TeamPlacement, TwoThreadsOnOneProcessorGoOnOnTwoAndGetTheirProcessorsBack) {
  const std::vector<int> cpus = cpus_of(own_mask());
  if (cpus.size() < 2) GTEST_SKIP() << "one processor only";
  const int saved = omp_get_max_threads();
  no_user_placement();
  const TwoThreads r = two_threads_on_one_processor({cpus[0], cpus[1]});
  EXPECT_TRUE(r.active);
  // The kernel may have spread them itself; where it did not, one of them
  // moved, to the other processor.  (Where the kernel moved the starting
  // thread off the processor kept for it, before it arrived, both may move:
  // the other from the kept processor, the starting thread from the
  // processor the other took meanwhile.)
  EXPECT_NE(r.cpu_inside[0], r.cpu_inside[1]);
  EXPECT_EQ(r.moved, (r.moved_to[0] >= 0) + (r.moved_to[1] >= 0));
  for (int t = 0; t < 2; ++t)
    if (r.moved_to[t] >= 0) {
      EXPECT_EQ(r.moved_to[t], r.cpu_inside[t]);
    }
  EXPECT_TRUE(r.mask_back[0] && r.mask_back[1]);
  EXPECT_EQ(r.heap_blocks[0], 0);
  EXPECT_EQ(r.heap_blocks[1], 0);
  brtl::env::clear_overrides();
  omp_set_num_threads(saved);
}

// The processor of the thread that starts a region is kept for it from the
// moment the placement is made: a thread of the team that the kernel wakes
// there while the starting thread waits in that processor's queue moves on
// as it arrives, instead of holding the processor for a time slice.
TEST(TeamPlacement, AThreadWokenOnTheStartingThreadsProcessorMovesOn) {
  const std::vector<int> cpus = cpus_of(own_mask());
  if (cpus.size() < 2) GTEST_SKIP() << "one processor only";
  const int saved = omp_get_max_threads();
  no_user_placement();
  const cpu_set_t before = own_mask();
  omp_set_num_threads(2);
  allow({cpus[0]});  // the starting thread, on the first processor
  brtl::team_placement places;
  std::atomic<int> worker_placed{0};
  int at_start[2] = {-1, -1}, moved_to[2] = {-1, -1}, inside[2] = {-1, -1};
#pragma omp parallel num_threads(2)
  {
    const int me = omp_get_thread_num();
    if (me == 1) {
      // Woken on the starting thread's processor, allowed both.
      allow({cpus[0]});
      allow({cpus[0], cpus[1]});
    } else {
      while (worker_placed.load() == 0) sched_yield();
    }
    at_start[me] = sched_getcpu();
    {
      const brtl::placed_thread here(places);
      moved_to[me] = here.moved_to();
      inside[me] = sched_getcpu();
      if (me == 1) worker_placed.store(1);
#pragma omp barrier
    }
    sched_setaffinity(0, sizeof(before), &before);
  }
  EXPECT_TRUE(places.active());
  // The starting thread stays where it was.
  EXPECT_EQ(at_start[0], cpus[0]);
  EXPECT_EQ(moved_to[0], -1);
  EXPECT_EQ(inside[0], cpus[0]);
  // The other arrived there (unless the kernel moved it first) and went on
  // on the other processor.
  if (at_start[1] == cpus[0]) {
    EXPECT_EQ(moved_to[1], cpus[1]);
  }
  EXPECT_NE(inside[1], cpus[0]);
  brtl::env::clear_overrides();
  omp_set_num_threads(saved);
}

TEST(TeamPlacement, NothingMovesWhereTheUserPlacedTheThreadsInANestedRegionOrOnTooFewProcessors) {
  const std::vector<int> cpus = cpus_of(own_mask());
  if (cpus.size() < 2) GTEST_SKIP() << "one processor only";
  const int saved = omp_get_max_threads();
  for (const char* name : {"OMP_PROC_BIND", "OMP_PLACES", "GOMP_CPU_AFFINITY"}) {
    for (const char* value : {"true", "false", ""}) {
      brtl::env::clear_overrides();
      no_user_placement();
      brtl::env::set_override(name, std::string(value));
      EXPECT_TRUE(brtl::user_places_threads()) << name << "=" << value;
      const TwoThreads r = two_threads_on_one_processor({cpus[0], cpus[1]});
      EXPECT_FALSE(r.active) << name;
      EXPECT_EQ(r.moved, 0) << name;
      EXPECT_EQ(r.moved_to[0], -1);
      EXPECT_EQ(r.moved_to[1], -1);
    }
  }
  brtl::env::clear_overrides();
  no_user_placement();
  EXPECT_FALSE(brtl::user_places_threads());
  // Two threads allowed one processor share it: nothing moves.
  const TwoThreads one = two_threads_on_one_processor({cpus[0]});
  EXPECT_TRUE(one.active);
  EXPECT_EQ(one.moved, 0);
  EXPECT_EQ(one.cpu_inside[0], cpus[0]);
  EXPECT_EQ(one.cpu_inside[1], cpus[0]);
  EXPECT_TRUE(one.mask_back[0] && one.mask_back[1]);
  // Inside a region, a placement made for a nested one moves nothing.
  bool nested_active = true;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    {
      brtl::team_placement inner;
      nested_active = inner.active();
    }
  }
  EXPECT_FALSE(nested_active);
  brtl::env::clear_overrides();
  omp_set_num_threads(saved);
}

// The chunks of a loop shared each thread's own share first: each item is
// handed out once whatever the number of threads that ask (fewer than the
// team foreseen, as many, more, or none but one), a thread that comes alone
// takes its own share before the others', and the chunks never pass the
// share they belong to.
TEST(ShareFirstChunks, EveryItemOnceOwnShareFirst) {
  struct Case {
    int n, chunk, team, threads;
  };
  const Case cases[] = {{0, 4, 4, 4},        {1, 4, 4, 4},       {10, 3, 4, 4},      {100000, 1024, 4, 4},
                        {100000, 1024, 4, 2}, {100000, 1024, 4, 7}, {17, 1, 3, 1},      {5, 1024, 8, 8},
                        {1000, 0, 0, 3},      {-5, 4, 2, 2},      {2147483647, 1 << 30, 3, 1}};
  for (const Case& c : cases) {
    brtl::share_first_chunks chunks(c.n, c.chunk, c.team);
    const long long items = std::max(c.n, 0);
    if (items > 1000000) {
      // A count near the largest int: the chunks reach its end without
      // passing it.
      long long seen = 0, last_end = 0;
      int b = 0, e = 0;
      while (chunks.next(0, b, e)) {
        ASSERT_LT(b, e);
        ASSERT_LE(static_cast<long long>(e), items);
        seen += e - b;
        last_end = std::max<long long>(last_end, e);
      }
      EXPECT_EQ(seen, items);
      EXPECT_EQ(last_end, items);
      continue;
    }
    std::vector<std::atomic<int>> taken(static_cast<std::size_t>(items));
    std::atomic<int> bad{0};
#pragma omp parallel num_threads(c.threads)
    {
      int b = 0, e = 0;
      while (chunks.next(omp_get_thread_num(), b, e)) {
        if (b < 0 || e > items || b >= e || e - b > std::max(c.chunk, 1)) ++bad;
        for (int i = std::max(b, 0); i < std::min<long long>(e, items); ++i) taken[static_cast<std::size_t>(i)]++;
      }
    }
    EXPECT_EQ(bad.load(), 0) << c.n << " " << c.chunk << " " << c.team << " " << c.threads;
    int wrong = 0;
    for (const auto& t : taken) wrong += t.load() != 1;
    EXPECT_EQ(wrong, 0) << c.n << " " << c.chunk << " " << c.team << " " << c.threads;
  }
  // One thread alone, numbered 2 of a team of 4: its own share (items 50 to
  // 74 of 100) comes first, then the shares after it, then those before.
  brtl::share_first_chunks chunks(100, 10, 4);
  std::vector<int> begins;
  int b = 0, e = 0;
  while (chunks.next(2, b, e)) begins.push_back(b);
  const std::vector<int> want = {50, 60, 70, 75, 85, 95, 0, 10, 20, 25, 35, 45};
  EXPECT_EQ(begins, want);
}

// The threads that come to a region's end first wait for the others only
// so long: one held back (here until all the others have gone on past
// arrive(), which waiting for it without end would never let happen) is
// left to come on its own, and a thread alone or outside a region goes on
// at once.
TEST(RegionEnd, AThreadHeldBackIsNotWaitedForWithoutEnd) {
  brtl::region_end done;
  std::atomic<int> gone_on{0}, team{0};
  std::atomic<bool> held_back_waited_in_vain{false};
#pragma omp parallel num_threads(4)
  {
    const int n = omp_get_num_threads();
    if (omp_get_thread_num() == 0) team = n;
    if (n > 1 && omp_get_thread_num() == n - 1) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (gone_on.load() < n - 1)
        if (std::chrono::steady_clock::now() > until) {
          held_back_waited_in_vain = true;
          break;
        }
      done.arrive();
    } else {
      done.arrive();
      ++gone_on;
    }
  }
  if (team.load() < 2) GTEST_SKIP() << "no team of more than one thread here";
  EXPECT_FALSE(held_back_waited_in_vain.load());
  EXPECT_EQ(gone_on.load(), team.load() - 1);
  brtl::region_end alone;
  alone.arrive();
  alone.arrive();
#pragma omp parallel num_threads(1)
  alone.arrive();
}
