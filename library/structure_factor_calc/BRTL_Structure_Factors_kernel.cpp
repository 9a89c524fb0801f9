// The operator sums and the thermal-occupancy factors of many atoms at one
// reflection, written so that the compiler can run the atom loops in vector
// registers: the cosine, sine and exponential are evaluated by polynomials of
// single-precision accuracy (within 2 units in the last place of the library
// functions over the range met here) instead of calls that break
// vectorisation.  Each loop is compiled twice, for the portable road and for
// the wide one (brtl_wide.h); the wide one fuses the multiply-adds of the
// polynomials and of the sums (one rounding instead of two), so the roads
// agree within a few units in the last place of the sums.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "BRTL_Structure_Factors.h"
#include "brtl_wide.h"

#if BRTL_WIDE
#include <immintrin.h>
#endif

namespace BRTL_Structure_Factors {

namespace {

inline float as_float(std::int32_t i) {
  float f;
  std::memcpy(&f, &i, sizeof f);
  return f;
}
inline std::int32_t as_int(float f) {
  std::int32_t i;
  std::memcpy(&i, &f, sizeof i);
  return i;
}

constexpr float round_magic = 12582912.0f;  // 1.5 * 2^23: x + magic - magic rounds to an integer

// a b + c, in one rounding (a fused multiply-add) on the wide road, in two on
// the portable one.
template <bool fused>
inline float mad(float a, float b, float c) {
  if constexpr (fused)
    return __builtin_fmaf(a, b, c);
  else
    return a * b + c;
}

// exp(x) for x <= 88; arguments below -87.3 give at most 2^-126.
template <bool F>
inline float vexp(float x) {
  x = x < -87.3f ? -87.3f : x;
  x = x > 88.0f ? 88.0f : x;
  const float n = mad<F>(x, 1.44269504088896341f, round_magic) - round_magic;
  const float r = mad<F>(n, 2.12194440e-4f, mad<F>(n, -0.693359375f, x));
  const float z = r * r;
  // The polynomial in pairs of terms (Estrin's scheme: a shorter chain of
  // dependent operations than Horner's).
  const float p01 = mad<F>(1.6666665459e-1f, r, 5.0000001201e-1f);
  const float p23 = mad<F>(8.3334519073e-3f, r, 4.1665795894e-2f);
  const float p45 = mad<F>(1.9875691500e-4f, r, 1.3981999507e-3f);
  const float p = mad<F>(z, mad<F>(z, p45, p23), p01);
  const float y = mad<F>(p, z, r) + 1.0f;
  return as_float(as_int(y) + (static_cast<std::int32_t>(n) << 23));
}

// cos and sin of 2 pi f for |f| <= 1 turns.  The nearest quarter turn q/4 is
// taken off exactly (f - q/4 needs no rounding), which leaves an angle of at
// most pi/4 for the polynomials; q modulo 4 picks the quadrant.
template <bool F>
inline void vsincos_turns(float f, float& c, float& s) {
  const float q = mad<F>(4.0f, f, round_magic) - round_magic;
  const std::int32_t iq = static_cast<std::int32_t>(q);
  const float r = 6.28318530717958648f * (f - 0.25f * q);
  const float z = r * r;
  const float sp = mad<F>(r * z, mad<F>(z, mad<F>(z, -1.9515295891e-4f, 8.3321608736e-3f), -1.6666654611e-1f), r);
  const float cp = mad<F>(z * z,
                          mad<F>(z, mad<F>(z, 2.443315711809948e-5f, -1.388731625493765e-3f), 4.166664568298827e-2f),
                          mad<F>(-0.5f, z, 1.0f));
  const bool swap = (iq & 1) != 0;
  float cc = swap ? sp : cp;
  float ss = swap ? cp : sp;
  cc = ((iq + 1) & 2) != 0 ? -cc : cc;
  ss = (iq & 2) != 0 ? -ss : ss;
  c = cc;
  s = ss;
}

}  // namespace

// ajh[k] += sum_j T_j cos(phi_j), bjh[k] += sum_j T_j sin(phi_j) (bjh only
// when sine sums are wanted), phi_j = 2 pi (h'_j . x_k + htr_j), T_j the
// anisotropic factor where w[k] = 1 (w[k] = 0: T_j = 1).  x1..x3 and b[0..5]
// are per-atom arrays (b in the order 11 22 33 12 13 23).
//
// The bracket h'.x + htr is reduced to one turn before anything is
// multiplied by 2 pi: the difference of a float and its nearest integer is
// exact, so the angle keeps the accuracy of the bracket, and the whole loop
// stays in single precision (eight atoms at a time with AVX2).  The bracket
// itself is rounded to single precision, so the error of the angle grows
// with its size (half a unit in its last place).  A bracket beyond 2^22 in
// size leaves a difference of up to one turn, which the quadrant count of
// the sine and cosine takes in.
namespace {

inline float one_turn(float br) { return br - ((br + round_magic) - round_magic); }

// The factors of one operator for the atom loop.
struct OpFactors {
  float h1, h2, h3, p11, p22, p33, p12, p13, p23, t;
  OpFactors(const Vec3i& h, float htr)
      : h1(static_cast<float>(h[0])), h2(static_cast<float>(h[1])), h3(static_cast<float>(h[2])), p11(h1 * h1),
        p22(h2 * h2), p33(h3 * h3), p12(2.0f * h1 * h2), p13(2.0f * h1 * h3), p23(2.0f * h2 * h3), t(htr) {}
};

// The atom loops write only ajh[k] and bjh[k] and read nothing else that
// they write: no iteration depends on another (the pointers do not alias).
#if defined(__clang__)
#define BRTL_SF_INDEPENDENT _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define BRTL_SF_INDEPENDENT _Pragma("GCC ivdep")
#else
#define BRTL_SF_INDEPENDENT
#endif

// Operators go through the atom loop two at a time (two independent chains
// of arithmetic for the processor to overlap); each atom's sums still take
// the operators one after the other, in their order.
template <bool sines, bool F>
inline void sums(int n, const float* __restrict x1, const float* __restrict x2, const float* __restrict x3,
                 const float* const* b, const float* __restrict w, const Vec3i* hr, const float* htr, int nops,
                 float* __restrict ajh, float* __restrict bjh) {
  const float* __restrict b11 = b[0];
  const float* __restrict b22 = b[1];
  const float* __restrict b33 = b[2];
  const float* __restrict b12 = b[3];
  const float* __restrict b13 = b[4];
  const float* __restrict b23 = b[5];
  // The factor T and cos, sin of atom k and operator o.
  const auto term = [&](const OpFactors& o, int k, float& tf, float& c, float& s) {
    const float q = mad<F>(b23[k], o.p23,
                           mad<F>(b13[k], o.p13,
                                  mad<F>(b12[k], o.p12, mad<F>(b33[k], o.p33, mad<F>(b22[k], o.p22, b11[k] * o.p11)))));
    tf = vexp<F>(-q * w[k]);
    // The bracket is rounded alike on both roads: its rounding error, a
    // fraction of a unit in its last place, becomes an error of the angle
    // that grows with the size of h, where the rest stays within units in
    // the last place of 1.
    vsincos_turns<F>(one_turn(o.h1 * x1[k] + o.h2 * x2[k] + o.h3 * x3[k] + o.t), c, s);
  };
  int j = 0;
  for (; j + 1 < nops; j += 2) {
    const OpFactors o0(hr[j], htr[j]), o1(hr[j + 1], htr[j + 1]);
    BRTL_SF_INDEPENDENT
    for (int k = 0; k < n; ++k) {
      float t0, c0, s0, t1, c1, s1;
      term(o0, k, t0, c0, s0);
      term(o1, k, t1, c1, s1);
      ajh[k] = mad<F>(t1, c1, mad<F>(t0, c0, ajh[k]));
      if constexpr (sines) bjh[k] = mad<F>(t1, s1, mad<F>(t0, s0, bjh[k]));
    }
  }
  if (j < nops) {
    const OpFactors o(hr[j], htr[j]);
    BRTL_SF_INDEPENDENT
    for (int k = 0; k < n; ++k) {
      float t0, c0, s0;
      term(o, k, t0, c0, s0);
      ajh[k] = mad<F>(t0, c0, ajh[k]);
      if constexpr (sines) bjh[k] = mad<F>(t0, s0, bjh[k]);
    }
  }
}

// y[k] = exp(x[k]).
template <bool F>
inline void exps(int n, const float* __restrict x, float* __restrict y) {
  BRTL_SF_INDEPENDENT
  for (int k = 0; k < n; ++k) y[k] = vexp<F>(x[k]);
}

// occ[k] exp(-biso[k] s2).
template <bool F>
inline void thermal(int n, const float* __restrict occ, const float* __restrict biso, float s2,
                    float* __restrict oth) {
  BRTL_SF_INDEPENDENT
  for (int k = 0; k < n; ++k) oth[k] = occ[k] * vexp<F>(-biso[k] * s2);
}

// The two roads of each loop (the wide one is an ordinary copy where the
// processor family has no AVX2).
template <bool sines>
void sums_portable(int n, const float* x1, const float* x2, const float* x3, const float* const* b, const float* w,
                   const Vec3i* hr, const float* htr, int nops, float* ajh, float* bjh) {
  sums<sines, false>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
}
template <bool sines>
BRTL_WIDE_TARGET __attribute__((flatten)) void sums_wide(int n, const float* x1, const float* x2, const float* x3,
                                                         const float* const* b, const float* w, const Vec3i* hr,
                                                         const float* htr, int nops, float* ajh, float* bjh) {
  sums<sines, true>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
}
template <bool sines>
BRTL_WIDER_TARGET __attribute__((flatten)) void sums_wider(int n, const float* x1, const float* x2, const float* x3,
                                                           const float* const* b, const float* w, const Vec3i* hr,
                                                           const float* htr, int nops, float* ajh, float* bjh) {
  sums<sines, true>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
}

void thermal_portable(int n, const float* occ, const float* biso, float s2, float* oth) {
  thermal<false>(n, occ, biso, s2, oth);
}
BRTL_WIDE_TARGET __attribute__((flatten)) void thermal_wide(int n, const float* occ, const float* biso, float s2,
                                                            float* oth) {
  thermal<true>(n, occ, biso, s2, oth);
}
BRTL_WIDER_TARGET __attribute__((flatten)) void thermal_wider(int n, const float* occ, const float* biso, float s2,
                                                              float* oth) {
  thermal<true>(n, occ, biso, s2, oth);
}

// Both roads evaluate the exponentials without fused multiply-adds, so that
// they give the same values.
void exps_portable(int n, const float* x, float* y) { exps<false>(n, x, y); }
BRTL_WIDE_TARGET __attribute__((flatten)) void exps_wide(int n, const float* x, float* y) { exps<false>(n, x, y); }
BRTL_WIDER_TARGET __attribute__((flatten)) void exps_wider(int n, const float* x, float* y) { exps<false>(n, x, y); }

// The wider road runs its loops sixteen atoms at a time and the last atoms
// (fewer than sixteen) through the wide road, whose code for a short rest
// is quicker.  Both give each atom the same values.
constexpr int wider_lanes = 16;

template <bool sines>
void sums_wider_blocks(int n, const float* x1, const float* x2, const float* x3, const float* const* b,
                       const float* w, const Vec3i* hr, const float* htr, int nops, float* ajh, float* bjh) {
  const int whole = n - n % wider_lanes;
  if (whole > 0) sums_wider<sines>(whole, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
  if (whole == n) return;
  const float* br[6];
  for (int j = 0; j < 6; ++j) br[j] = b[j] + whole;
  sums_wide<sines>(n - whole, x1 + whole, x2 + whole, x3 + whole, br, w + whole, hr, htr, nops, ajh + whole,
                   bjh + whole);
}

void thermal_wider_blocks(int n, const float* occ, const float* biso, float s2, float* oth) {
  const int whole = n - n % wider_lanes;
  if (whole > 0) thermal_wider(whole, occ, biso, s2, oth);
  if (whole < n) thermal_wide(n - whole, occ + whole, biso + whole, s2, oth + whole);
}

#if BRTL_WIDE
// The AVX-512 intrinsics of g++ 12 take their passed-through lanes from a
// variable that is never set, which its -Wmaybe-uninitialized takes for a
// fault (no lane of it reaches a result here: every mask is full).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// r[i] lane j becomes r[j] lane i.
BRTL_WIDER_TARGET inline void transpose16(__m512* r) {
  __m512 t[16];
  for (int i = 0; i < 8; ++i) {
    t[2 * i] = _mm512_unpacklo_ps(r[2 * i], r[2 * i + 1]);
    t[2 * i + 1] = _mm512_unpackhi_ps(r[2 * i], r[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i) {
    r[4 * i] = _mm512_shuffle_ps(t[4 * i], t[4 * i + 2], _MM_SHUFFLE(1, 0, 1, 0));
    r[4 * i + 1] = _mm512_shuffle_ps(t[4 * i], t[4 * i + 2], _MM_SHUFFLE(3, 2, 3, 2));
    r[4 * i + 2] = _mm512_shuffle_ps(t[4 * i + 1], t[4 * i + 3], _MM_SHUFFLE(1, 0, 1, 0));
    r[4 * i + 3] = _mm512_shuffle_ps(t[4 * i + 1], t[4 * i + 3], _MM_SHUFFLE(3, 2, 3, 2));
  }
  for (int i = 0; i < 4; ++i) {
    t[i] = _mm512_shuffle_f32x4(r[i], r[i + 4], 0x88);
    t[i + 4] = _mm512_shuffle_f32x4(r[i], r[i + 4], 0xdd);
    t[i + 8] = _mm512_shuffle_f32x4(r[i + 8], r[i + 12], 0x88);
    t[i + 12] = _mm512_shuffle_f32x4(r[i + 8], r[i + 12], 0xdd);
  }
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm512_shuffle_f32x4(t[i], t[i + 8], 0x88);
    r[i + 4] = _mm512_shuffle_f32x4(t[i + 4], t[i + 12], 0x88);
    r[i + 8] = _mm512_shuffle_f32x4(t[i], t[i + 8], 0xdd);
    r[i + 12] = _mm512_shuffle_f32x4(t[i + 4], t[i + 12], 0xdd);
  }
}

// The terms of sixteen atoms k0.. of the sixteen reflections are computed
// along the atoms (one vector per reflection; the lanes beyond the n atoms
// are not loaded), turned round to one vector per atom, and added in atom
// order to the lanes of the reflections.
template <bool xray, bool sines>
BRTL_WIDER_TARGET void combine_16(const float* const* f0, const float* fk, const float* const* oth,
                                  const float* const* ajh, const float* const* bjh, int n, float* a_out,
                                  float* b_out) {
  __m512 a = _mm512_setzero_ps(), b = _mm512_setzero_ps();
  for (int k0 = 0; k0 < n; k0 += 16) {
    const int m = std::min(16, n - k0);
    const __mmask16 lanes = static_cast<__mmask16>(m == 16 ? 0xFFFFu : (1u << m) - 1u);
    const __m512 fa = _mm512_maskz_loadu_ps(lanes, fk + k0);  // afpp (X-rays) or afp (neutrons)
    __m512 pa[16], pb[16];
    for (int r = 0; r < 16; ++r) {
      const __m512 t = _mm512_maskz_loadu_ps(lanes, oth[r] + k0);
      const __m512 aj = _mm512_maskz_loadu_ps(lanes, ajh[r] + k0);
      if constexpr (xray) {
        const __m512 f = _mm512_mul_ps(_mm512_maskz_loadu_ps(lanes, f0[r] + k0), t);
        const __m512 g = _mm512_mul_ps(fa, t);
        if constexpr (sines) {
          const __m512 bj = _mm512_maskz_loadu_ps(lanes, bjh[r] + k0);
          pa[r] = _mm512_sub_ps(_mm512_mul_ps(f, aj), _mm512_mul_ps(g, bj));
          pb[r] = _mm512_add_ps(_mm512_mul_ps(f, bj), _mm512_mul_ps(g, aj));
        } else {
          pa[r] = _mm512_mul_ps(f, aj);
          pb[r] = _mm512_mul_ps(g, aj);
        }
      } else {
        const __m512 f = _mm512_mul_ps(fa, t);
        pa[r] = _mm512_mul_ps(f, aj);
        if constexpr (sines) pb[r] = _mm512_mul_ps(f, _mm512_maskz_loadu_ps(lanes, bjh[r] + k0));
      }
    }
    transpose16(pa);
    if (xray || sines) transpose16(pb);
    for (int k = 0; k < m; ++k) {
      a = _mm512_add_ps(a, pa[k]);
      if (xray || sines) b = _mm512_add_ps(b, pb[k]);
    }
  }
  _mm512_storeu_ps(a_out, a);
  _mm512_storeu_ps(b_out, b);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// r[i] lane j becomes r[j] lane i (eight vectors of eight lanes).
BRTL_WIDE_TARGET inline void transpose8(__m256* r) {
  __m256 t[8], u[8];
  for (int i = 0; i < 4; ++i) {
    t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
    t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
  }
  for (int i = 0; i < 2; ++i) {
    u[4 * i] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], _MM_SHUFFLE(1, 0, 1, 0));
    u[4 * i + 1] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], _MM_SHUFFLE(3, 2, 3, 2));
    u[4 * i + 2] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], _MM_SHUFFLE(1, 0, 1, 0));
    u[4 * i + 3] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], _MM_SHUFFLE(3, 2, 3, 2));
  }
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
  }
}

// The first m of eight floats at p (the others zero; none beyond them read).
BRTL_WIDE_TARGET inline __m256 load_first(const float* p, int m, __m256i lanes) {
  return m == 8 ? _mm256_loadu_ps(p) : _mm256_maskload_ps(p, lanes);
}

// combine_16 on the wide road: eight reflections in the lanes of an AVX2
// vector, the same operations in the same order, so each lane gets what the
// reflection's combination alone gives.
template <bool xray, bool sines>
BRTL_WIDE_TARGET void combine_8(const float* const* f0, const float* fk, const float* const* oth,
                                const float* const* ajh, const float* const* bjh, int n, float* a_out,
                                float* b_out) {
  __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
  const __m256i lane_index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int k0 = 0; k0 < n; k0 += 8) {
    const int m = std::min(8, n - k0);
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(m), lane_index);
    const __m256 fa = load_first(fk + k0, m, lanes);  // afpp (X-rays) or afp (neutrons)
    __m256 pa[8], pb[8];
    for (int r = 0; r < 8; ++r) {
      const __m256 t = load_first(oth[r] + k0, m, lanes);
      const __m256 aj = load_first(ajh[r] + k0, m, lanes);
      if constexpr (xray) {
        const __m256 f = _mm256_mul_ps(load_first(f0[r] + k0, m, lanes), t);
        const __m256 g = _mm256_mul_ps(fa, t);
        if constexpr (sines) {
          const __m256 bj = load_first(bjh[r] + k0, m, lanes);
          pa[r] = _mm256_sub_ps(_mm256_mul_ps(f, aj), _mm256_mul_ps(g, bj));
          pb[r] = _mm256_add_ps(_mm256_mul_ps(f, bj), _mm256_mul_ps(g, aj));
        } else {
          pa[r] = _mm256_mul_ps(f, aj);
          pb[r] = _mm256_mul_ps(g, aj);
        }
      } else {
        const __m256 f = _mm256_mul_ps(fa, t);
        pa[r] = _mm256_mul_ps(f, aj);
        if constexpr (sines) pb[r] = _mm256_mul_ps(f, load_first(bjh[r] + k0, m, lanes));
      }
    }
    transpose8(pa);
    if (xray || sines) transpose8(pb);
    for (int k = 0; k < m; ++k) {
      a = _mm256_add_ps(a, pa[k]);
      if (xray || sines) b = _mm256_add_ps(b, pb[k]);
    }
  }
  _mm256_storeu_ps(a_out, a);
  _mm256_storeu_ps(b_out, b);
}
#endif

}  // namespace

void operator_sums(int n, const float* x1, const float* x2, const float* x3, const float* const* b, const float* w,
                   const Vec3i* hr, const float* htr, int nops, bool sines, float* ajh, float* bjh) {
  if (brtl::wider_road()) {
    if (sines)
      sums_wider_blocks<true>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
    else
      sums_wider_blocks<false>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
  } else if (brtl::wide_road()) {
    if (sines)
      sums_wide<true>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
    else
      sums_wide<false>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
  } else if (sines) {
    sums_portable<true>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
  } else {
    sums_portable<false>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
  }
}

void occupancy_thermal(int n, const float* occ, const float* biso, float s2, float* oth) {
  if (brtl::wider_road())
    thermal_wider_blocks(n, occ, biso, s2, oth);
  else if (brtl::wide_road())
    thermal_wide(n, occ, biso, s2, oth);
  else
    thermal_portable(n, occ, biso, s2, oth);
}

void exp_many(int n, const float* x, float* y) {
  if (brtl::wider_road())
    exps_wider(n, x, y);
  else if (brtl::wide_road())
    exps_wide(n, x, y);
  else
    exps_portable(n, x, y);
}

int combined_side_by_side() {
#if BRTL_WIDE
  if (brtl::wider_road()) return 16;
  if (brtl::wide_road()) return 8;
#endif
  return 0;
}

void combine_sums_side_by_side(bool xray, bool sines, const float* const* af0, const float* fk,
                               const float* const* oth, const float* const* ajh, const float* const* bjh, int n,
                               float* a, float* b) {
#if BRTL_WIDE
  using Combine = void (*)(const float* const*, const float*, const float* const*, const float* const*,
                           const float* const*, int, float*, float*);
  static constexpr Combine wider[2][2] = {{combine_16<false, false>, combine_16<false, true>},
                                          {combine_16<true, false>, combine_16<true, true>}};
  static constexpr Combine wide[2][2] = {{combine_8<false, false>, combine_8<false, true>},
                                         {combine_8<true, false>, combine_8<true, true>}};
  (brtl::wider_road() ? wider : wide)[xray][sines](xray ? af0 : nullptr, fk, oth, ajh, bjh, n, a, b);
#else
  (void)xray, (void)sines, (void)af0, (void)fk, (void)oth, (void)ajh, (void)bjh, (void)n, (void)a, (void)b;
#endif
}

}  // namespace BRTL_Structure_Factors
