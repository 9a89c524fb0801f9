// Where the threads of a parallel region run.
//
// The run time leaves the threads of a team where the kernel puts them (no
// binding unless the user asks for it with OMP_PROC_BIND or OMP_PLACES).
// On a virtual machine the kernel often wakes two threads of a team on one
// processor while another processor of the process stays idle: for a
// region of some tens of milliseconds the two then share it to the end
// (four threads that should take a quarter of the time of one take half).
// A region that is long enough for it to matter makes a
// brtl::team_placement before it starts, and each of its threads a
// brtl::placed_thread first:
//
//   brtl::team_placement places;
//   #pragma omp parallel
//   {
//     const brtl::placed_thread here(places);
//     #pragma omp for ...
//   }
//
// The thread that starts the region takes its processor as the placement
// is made, before the others wake.  Each thread notes the processor it
// arrived on.  A thread that arrives on a
// processor another thread of the team has taken moves to one of its
// allowed processors that no thread of the team holds, and is held there
// until it leaves the region, when it gets back the processors it was
// allowed before (the kernel places it freely again).  A thread alone on its
// processor is not touched: nothing is bound for longer than the region, and
// several programs sharing the processors are still spread over them by the
// kernel (each program's threads are only kept off each other).  Nothing is
// moved where the user chose the placement himself (OMP_PROC_BIND,
// OMP_PLACES or GNU's GOMP_CPU_AFFINITY set, even to false), inside a
// nested region, or where the team has more threads than the thread has
// processors.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace brtl {

class team_placement {
 public:
  // Made by the thread that starts the region, before it.
  team_placement();
  team_placement(const team_placement&) = delete;
  team_placement& operator=(const team_placement&) = delete;

  // Whether threads may be moved (the checks above, made once here).
  bool active() const noexcept { return active_; }
  // How many threads of the team moved so far (for tests).
  int moved() const noexcept { return moved_.load(std::memory_order_relaxed); }

 private:
  friend class placed_thread;
  static constexpr int max_cpus = 1024;
  bool active_ = false;
  int starter_cpu_ = -1;  // the processor kept for the thread that starts the region
  std::atomic<int> moved_{0};
  // taken_[c]: a thread of the team holds processor c.
  std::unique_ptr<std::atomic<unsigned char>[]> taken_;
};

class placed_thread {
 public:
  explicit placed_thread(team_placement& places) noexcept;
  ~placed_thread();
  placed_thread(const placed_thread&) = delete;
  placed_thread& operator=(const placed_thread&) = delete;

  // The processor this thread was moved to, or -1 (not moved).
  int moved_to() const noexcept { return moved_to_; }

 private:
  int moved_to_ = -1;
  // The processors the thread was allowed before it moved (a cpu_set_t),
  // kept in the object itself: a heap block taken by a thread that has not
  // allocated before starts an allocator arena for it, a change of the
  // process's mappings that the other threads' page faults wait for.
  bool has_saved_ = false;
  alignas(8) unsigned char saved_[128];
};

// The chunks of a loop over n items shared by the threads of a team of
// `team` (the team's size as the loop was set up): each thread first takes
// the chunks of its own share, the items a static schedule would give it,
// then, its share done, chunks of the others' shares.  A loop that a
// later loop over the same items follows, with the same shares, leaves each
// thread the lines of its own share in its cache; a thread that starts late
// or runs on a slower processor does less of either.  Every chunk is taken
// once, by whichever thread comes first, for any number of threads (a
// thread numbered `team` or above starts at the share of its number modulo
// `team`), and next() gives false only once every share is taken.
//
//   brtl::share_first_chunks chunks(n, 1024, omp_get_max_threads());
//   #pragma omp parallel
//   {
//     int b = 0, e = 0;
//     while (chunks.next(omp_get_thread_num(), b, e))
//       for (int i = b; i < e; ++i) ...
//   }
class share_first_chunks {
 public:
  share_first_chunks(int n, int chunk, int team)
      : team_(team > 1 ? team : 1), chunk_(chunk > 1 ? chunk : 1), shares_(new share[static_cast<std::size_t>(team_)]) {
    const long long items = n > 0 ? n : 0;
    for (int t = 0; t < team_; ++t) {
      shares_[t].next.store(items * t / team_, std::memory_order_relaxed);
      shares_[t].end = items * (t + 1) / team_;
    }
  }
  share_first_chunks(const share_first_chunks&) = delete;
  share_first_chunks& operator=(const share_first_chunks&) = delete;

  // The next chunk [begin, end) for thread me (0 and up); false when none
  // is left.
  bool next(int me, int& begin, int& end) noexcept {
    const int first = me >= 0 ? me % team_ : 0;
    for (int k = 0; k < team_; ++k) {
      share& s = shares_[(first + k) % team_];
      if (s.next.load(std::memory_order_relaxed) >= s.end) continue;
      const long long b = s.next.fetch_add(chunk_, std::memory_order_relaxed);
      if (b >= s.end) continue;
      begin = static_cast<int>(b);
      end = static_cast<int>(b + chunk_ < s.end ? b + chunk_ : s.end);
      return true;
    }
    return false;
  }

 private:
  // Two cache lines each: a processor fetches lines in pairs.
  struct alignas(128) share {
    std::atomic<long long> next{0};
    long long end = 0;
  };
  int team_, chunk_;
  std::unique_ptr<share[]> shares_;
};

// The end of a region whose threads finish their shares at about the same
// time.  A thread that comes to the barrier closing a region before the
// last one sleeps there (the threads of the suite wait passively,
// start/brtl_thread_start.cpp), and the last one wakes them all before any
// goes on: in a virtual machine some tens of microseconds at each region's
// end.  Each thread calls arrive() as the last thing it does in the region
// and there watches the others come, for at most `most_us` microseconds,
// so that the threads come to the barrier together and none sleeps there;
// a thread that comes later than that (one the kernel set aside, or a
// share far longer than the others) is not waited for, and the others
// sleep at the barrier as before.  The first structure-factor calculation
// of a fresh process on four threads, whose two regions end so, took 1-2 %
// less (medians of 30 interleaved runs); two such calculations started
// together on the same four cores took as long as before.
//
//   brtl::region_end done;
//   #pragma omp parallel
//   {
//     ... the work, in chunks shared as they come ...
//     done.arrive();
//   }
class region_end {
 public:
  static constexpr int most_us = 30;
  region_end() = default;
  region_end(const region_end&) = delete;
  region_end& operator=(const region_end&) = delete;
  void arrive() noexcept;

 private:
  alignas(128) std::atomic<int> arrived_{0};
};

// How many of `most` threads can be had at once: that many are started
// together with the default attributes (the stack the system gives a new
// thread), each takes a heap block (a thread's first block gives it an
// allocator arena, some tens of megabytes of address space) and waits for
// the others, then all end.  Under an address space limited by "ulimit -v"
// a thread that cannot have its stack or its arena is not started: the
// count is less than `most`, 0 where not even one can be had.  A caller
// whose work is shared among threads that must all start (a pool whose
// tasks are waited for) sizes them by it before the memory is taken by its
// data.
int threads_that_start(int most);

// Whether the user chose where the threads run (OMP_PROC_BIND, OMP_PLACES
// or GOMP_CPU_AFFINITY defined, through brtl::env).
bool user_places_threads();

}  // namespace brtl
