// How the threads of the parallel loops wait, chosen before the OpenMP
// run time starts.
//
// GNU OpenMP's threads spin for some milliseconds at a barrier before they
// sleep.  When the first parallel loop of a process starts its team, the
// kernel may queue a new thread on the processor of the thread that starts
// it, which spins at the team's start barrier waiting for that very thread:
// neither gets on until the scheduler's time slice ends, and two threads
// then go on sharing one processor while another stays idle, for the rest
// of a short run.  The structure factors of 10^5 reflections on four threads
// took 22-25 ms in a fresh process against 16-17 ms with threads that do not
// spin, and a loop of sixteen 1.4 ms blocks 13-14 ms against 5.7.  So every
// executable of the suite (programs, tests, benchmarks) has the run time
// wait passively (OMP_WAIT_POLICY=PASSIVE) unless the user chose a policy
// himself (OMP_WAIT_POLICY, or GNU's own GOMP_SPINCOUNT).
//
// The run time reads its environment once, as it starts.  Where the build
// links it from its archive into the executable (cmake/brtl.cmake, which
// then defines BRTL_OPENMP_FROM_ARCHIVE), it starts with the
// executable's initialisation, and this constructor, of the highest
// priority, comes before it.  Elsewhere (a shared GNU run time, which starts
// before any code of the executable, or LLVM's, which spins far less at the
// start of a team) nothing is chosen.  The programs the suite starts get the
// environment without the variable, as the user had it (brtl::sys).
#include <cstdlib>

#include "brtl_system.h"

#ifdef BRTL_OPENMP_FROM_ARCHIVE
namespace {

[[gnu::constructor(101)]] void choose_wait_policy() {
  if (std::getenv("OMP_WAIT_POLICY") || std::getenv("GOMP_SPINCOUNT")) return;
  if (setenv("OMP_WAIT_POLICY", "PASSIVE", 0) == 0) brtl::sys::wait_policy_chosen_for_user = true;
}

}  // namespace
#endif
