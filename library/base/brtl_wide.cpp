/*
 * Combines CPU feature checks with two process-wide switches to answer which vector code may run;
 * both answers are false when BRTL_WIDE is 0.
 */
#include "brtl_wide.h"

#include <atomic>

namespace brtl {

namespace {
std::atomic<bool> portable_only{false};
std::atomic<bool> wider_allowed{true};
}

bool wide_road() {
#if BRTL_WIDE
  // Only the CPU's answer is kept from the first call, so a later set_portable_road still takes
  // effect.
  static const bool has_avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has_avx2 && !portable_only.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void set_portable_road(bool portable) { portable_only.store(portable, std::memory_order_relaxed); }

bool wider_road() {
#if BRTL_WIDE
  static const bool has_avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                                 __builtin_cpu_supports("avx512dq");
  // Through wide_road, set_portable_road(true) turns this off too, even while wider_allowed is
  // true.
  return has_avx512 && wider_allowed.load(std::memory_order_relaxed) && wide_road();
#else
  return false;
#endif
}

void set_wider_road(bool allowed) { wider_allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace brtl
