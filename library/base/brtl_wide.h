#pragma once
// Two roads for a vectorised loop on x86 processors: the portable one, as the
// compiler builds every file, and a wide one, the same source compiled for
// AVX2 (256-bit vectors), taken at run time where the processor has AVX2.
// A routine of the wide road is declared with BRTL_WIDE_TARGET (and
// __attribute__((flatten)), so that what it calls is compiled for AVX2 too)
// and called only when brtl::wide_road() is true.  Products and sums are not
// contracted into fused multiply-adds, so plain arithmetic gives the same
// results on both roads; a loop may ask for fused multiply-adds
// (__builtin_fmaf, available on the wide road) where it accepts the
// different rounding.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRTL_WIDE 1
#define BRTL_WIDE_TARGET __attribute__((target("avx2,fma")))
#define BRTL_WIDER_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx2,fma")))
#else
#define BRTL_WIDE 0
#define BRTL_WIDE_TARGET
#define BRTL_WIDER_TARGET
#endif
// A loop that gains from 16 lanes and 32 registers may also be compiled for
// AVX-512 (BRTL_WIDER_TARGET) and taken where brtl::wider_road() is true.
// Element by element it does the operations of the wide road, so the two
// give the same values.

namespace brtl {

// True when the processor has AVX2 and FMA and the wide road is not
// switched off.
bool wide_road();

// Switches the wide road off (true) or on again (false), so that tests can
// run the portable road on any processor.
void set_portable_road(bool portable);

// True when the wide road is taken and the processor has AVX-512 (F, VL and
// DQ), unless the wider road is switched off.
bool wider_road();

// Switches the wider road off (false) or on again (true), so that tests can
// compare it with the wide road.
void set_wider_road(bool allowed);

}  // namespace brtl
