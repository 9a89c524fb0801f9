#include "brtl_threads.h"

#include <omp.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "brtl_env.h"

#if defined(__linux__)
#include <sched.h>
#define BRTL_PLACES_THREADS 1
#endif

namespace brtl {

bool user_places_threads() {
  return env::get("OMP_PROC_BIND").has_value() || env::get("OMP_PLACES").has_value() ||
         env::get("GOMP_CPU_AFFINITY").has_value();
}

void region_end::arrive() noexcept {
  const int team = omp_get_num_threads();
  const int now = arrived_.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (team <= 1 || now >= team) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(most_us);
  for (unsigned turn = 1; arrived_.load(std::memory_order_acquire) < team; ++turn) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until) return;
  }
}

team_placement::team_placement() {
#if BRTL_PLACES_THREADS
  if (omp_in_parallel() || user_places_threads()) return;
  taken_.reset(new (std::nothrow) std::atomic<unsigned char>[max_cpus]);
  if (!taken_) return;
  for (int c = 0; c < max_cpus; ++c) taken_[c].store(0, std::memory_order_relaxed);
  // The processor of the thread that starts the region is its own before
  // the team's threads wake: one the kernel wakes there moves on when it
  // arrives, instead of holding it while the starting thread waits in the
  // processor's queue (for milliseconds, till the scheduler moves one).
  const int cpu = sched_getcpu();
  if (cpu >= 0 && cpu < max_cpus) {
    starter_cpu_ = cpu;
    taken_[cpu].store(1, std::memory_order_relaxed);
  }
  active_ = true;
#endif
}

placed_thread::placed_thread(team_placement& places) noexcept {
#if BRTL_PLACES_THREADS
  if (!places.active_) return;
  const int cpu = sched_getcpu();
  if (omp_get_thread_num() == 0 && places.starter_cpu_ >= 0) {
    // The starting thread keeps the processor kept for it, or gives it up
    // where the kernel moved it since.
    if (cpu == places.starter_cpu_) return;
    places.taken_[places.starter_cpu_].store(0, std::memory_order_release);
  }
  if (cpu < 0 || cpu >= team_placement::max_cpus) return;
  // The first thread on a processor keeps it.
  if (places.taken_[cpu].exchange(1, std::memory_order_acq_rel) == 0) return;
  static_assert(sizeof(cpu_set_t) <= sizeof(saved_));
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof(cpu_set_t), &allowed) != 0) return;
  // Where the team is larger than the processors this thread may use, some
  // of them are shared whatever is done.
  if (CPU_COUNT(&allowed) < omp_get_num_threads()) return;
  for (int c = 0; c < team_placement::max_cpus && c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &allowed) || places.taken_[c].load(std::memory_order_relaxed) != 0) continue;
    if (places.taken_[c].exchange(1, std::memory_order_acq_rel) != 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(c, &one);
    if (sched_setaffinity(0, sizeof(cpu_set_t), &one) != 0) {
      places.taken_[c].store(0, std::memory_order_release);
      return;
    }
    moved_to_ = c;
    std::memcpy(saved_, &allowed, sizeof(cpu_set_t));
    has_saved_ = true;
    places.moved_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
#else
  (void)places;
#endif
}

placed_thread::~placed_thread() {
#if BRTL_PLACES_THREADS
  if (!has_saved_) return;
  cpu_set_t allowed;
  std::memcpy(&allowed, saved_, sizeof(cpu_set_t));
  sched_setaffinity(0, sizeof(cpu_set_t), &allowed);
#endif
}

int threads_that_start(int most) {
  if (most <= 0) return 0;
  std::mutex m;
  std::condition_variable cv;
  bool go = false;
  std::size_t ran = 0;  // threads that ran
  int arrived = 0;      // and had their heap block
  std::vector<std::thread> started;
  try {
    started.reserve(static_cast<std::size_t>(most));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (int k = 0; k < most; ++k) {
    try {
      started.emplace_back([&] {
        // A block of the thread's own arena, kept until all have arrived:
        // a thread whose arena cannot be had is counted out.
        void* block = std::malloc(64);
        std::unique_lock<std::mutex> lock(m);
        ++ran;
        if (block) ++arrived;
        cv.notify_all();
        cv.wait(lock, [&] { return go; });
        lock.unlock();
        std::free(block);
      });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  int count = 0;
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return ran == started.size(); });
    count = arrived;
    go = true;
  }
  cv.notify_all();
  for (std::thread& t : started) t.join();
  return count;
}

}  // namespace brtl
