// The operator sums of many atoms at one reflection, written so that the
// compiler can run the atom loop in vector registers: the cosine, sine and
// exponential are evaluated by polynomials of single-precision accuracy
// (within 2 units in the last place of the library functions over the range
// met here) instead of calls that break vectorisation.
#include <cstdint>
#include <cstring>

#include "BRTL_Structure_Factors.h"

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

// exp(x) for x <= 88; arguments below -87.3 give at most 2^-126.
inline float vexp(float x) {
  x = x < -87.3f ? -87.3f : x;
  x = x > 88.0f ? 88.0f : x;
  const float n = (x * 1.44269504088896341f + round_magic) - round_magic;
  const float r = (x - n * 0.693359375f) - n * -2.12194440e-4f;
  const float z = r * r;
  float p = 1.9875691500e-4f;
  p = p * r + 1.3981999507e-3f;
  p = p * r + 8.3334519073e-3f;
  p = p * r + 4.1665795894e-2f;
  p = p * r + 1.6666665459e-1f;
  p = p * r + 5.0000001201e-1f;
  const float y = p * z + r + 1.0f;
  return as_float(as_int(y) + (static_cast<std::int32_t>(n) << 23));
}

// cos and sin of an angle |phi| < 8192 (radians; the caller passes |phi| <= pi).
inline void vsincos(float phi, float& c, float& s) {
  const float q = (phi * 0.636619772367581343f + round_magic) - round_magic;
  const std::int32_t iq = static_cast<std::int32_t>(q);
  const float r = ((phi - q * 1.5703125f) - q * 4.837512969970703125e-4f) - q * 7.54978995489188216e-8f;
  const float z = r * r;
  const float sp = r + r * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
  const float cp = (1.0f - 0.5f * z) + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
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
// when sine sums are wanted), phi_j = 2 pi (h'_j . x_k + htr_j) with the
// bracket in single precision and the product by 2 pi in double precision,
// T_j the anisotropic factor where w[k] = 1 (w[k] = 0: T_j = 1).
// x1..x3 and b[0..5] are per-atom arrays (b in the order 11 22 33 12 13 23).
namespace {
template <bool sines>
void sums(int n, const float* __restrict x1, const float* __restrict x2, const float* __restrict x3,
          const float* const* b, const float* __restrict w, const Vec3i* hr, const float* htr, int nops,
          float* __restrict ajh, float* __restrict bjh) {
  for (int j = 0; j < nops; ++j) {
    const float h1 = static_cast<float>(hr[j][0]), h2 = static_cast<float>(hr[j][1]), h3 = static_cast<float>(hr[j][2]);
    const float p11 = h1 * h1, p22 = h2 * h2, p33 = h3 * h3;
    const float p12 = 2.0f * h1 * h2, p13 = 2.0f * h1 * h3, p23 = 2.0f * h2 * h3;
    const float t = htr[j];
    const float* __restrict b11 = b[0];
    const float* __restrict b22 = b[1];
    const float* __restrict b33 = b[2];
    const float* __restrict b12 = b[3];
    const float* __restrict b13 = b[4];
    const float* __restrict b23 = b[5];
    for (int k = 0; k < n; ++k) {
      const float q = b11[k] * p11 + b22[k] * p22 + b33[k] * p33 + b12[k] * p12 + b13[k] * p13 + b23[k] * p23;
      const float tf = vexp(-q * w[k]);
      const float br = h1 * x1[k] + h2 * x2[k] + h3 * x3[k] + t;
      const float phi = static_cast<float>(6.283185307179586 * static_cast<double>(br));
      // phi less the nearest multiple of 2 pi, in double precision: any size of phi
      const double m = (static_cast<double>(phi) * 0.15915494309189535 + 6755399441055744.0) - 6755399441055744.0;
      const float r = static_cast<float>(static_cast<double>(phi) - m * 6.283185307179586);
      float c, s;
      vsincos(r, c, s);
      ajh[k] += tf * c;
      if constexpr (sines) bjh[k] += tf * s;
    }
  }
}
}  // namespace

void operator_sums(int n, const float* x1, const float* x2, const float* x3, const float* const* b, const float* w,
                   const Vec3i* hr, const float* htr, int nops, bool sines, float* ajh, float* bjh) {
  if (sines)
    sums<true>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
  else
    sums<false>(n, x1, x2, x3, b, w, hr, htr, nops, ajh, bjh);
}

}  // namespace BRTL_Structure_Factors
