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

// Whether the user chose where the threads run (OMP_PROC_BIND, OMP_PLACES
// or GOMP_CPU_AFFINITY defined, through brtl::env).
bool user_places_threads();

}  // namespace brtl
