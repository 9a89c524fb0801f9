// The wide road of the transforms: functions compiled for processors with
// 256-bit vectors, taken at run time when the processor running the program
// has them.  Both roads do the same operations in the same order, so they
// give the same results bit for bit.  (Internal to library/fft.)
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRTL_FFT_WIDE 1
#define BRTL_FFT_WIDE_TARGET __attribute__((target("avx2")))
#else
#define BRTL_FFT_WIDE 0
#define BRTL_FFT_WIDE_TARGET
#endif

namespace BRTL_FFT::detail {

// True when the processor running the program has 256-bit vectors.
inline bool wide_road() {
#if BRTL_FFT_WIDE
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

}  // namespace BRTL_FFT::detail
