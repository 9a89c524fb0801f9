#include "BRTL_FFT_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "brtl_wide.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace BRTL_FFT {
namespace {

// Quarter-wave sine table S(1..L4) and bit-reversal table B(1..L4), stored
// from index 1 as in their definition (index 0 unused).
struct Tables {
  int mt = 0;
  std::int64_t L4 = 0, Nt = 0;
  std::vector<float> S;
  std::vector<std::int64_t> B;

  void build(int max_exponent) {
    mt = std::max(max_exponent - 2, 2);
    L4 = std::int64_t{1} << mt;
    Nt = 4 * L4;
    S.assign(L4 + 1, 0.0f);
    S[L4 / 2] = 0.70710677f;
    double theta = M_PI / 4;
    for (std::int64_t h = L4 / 4, c = L4 / 2; h >= 1; c = h, h /= 2) {
      theta /= 2;
      float st = static_cast<float>(std::sin(theta)), ct = static_cast<float>(std::cos(theta));
      S[h] = st;
      S[L4 - h] = ct;
      for (std::int64_t a = c; a + h < L4; a += c)
        if (a + h != L4 - h) S[a + h] = ct * S[a] + st * S[L4 - a];
    }
    B.assign(L4 + 1, 0);
    B[1] = 0;
    B[2] = L4 / 2;
    std::int64_t step = L4 / 2, F = 1;
    for (int s = 0; s < mt - 1; ++s) {
      step /= 2;
      F *= 2;
      B[F + 1] = step;
      for (std::int64_t j = 1; j <= F - 1; ++j) B[F + 1 + j] = B[1 + j] + step;
    }
  }

  // cos and sin of 2*pi*x/Nt for 0 < x < 3*L4 (the multiples P, 2P, 3P).
  void cs(std::int64_t x, float& c, float& s) const {
    if (x < L4) {
      c = S[L4 - x];
      s = S[x];
    } else if (x == L4) {
      c = 0.0f;
      s = 1.0f;
    } else if (x < 2 * L4) {
      c = -S[x - L4];
      s = S[2 * L4 - x];
    } else if (x == 2 * L4) {
      c = -1.0f;
      s = 0.0f;
    } else {
      c = -S[3 * L4 - x];
      s = -S[x - 2 * L4];
    }
  }
};

// The radix-4 butterfly of one run: the second to fourth inputs, already
// multiplied by their twiddles (y1, y2, y3), give
// (x0 + y2) + (y1 + y3), (x0 + y2) - (y1 + y3), (x0 - y2) + i(y1 - y3) and
// (x0 - y2) - i(y1 - y3).
struct Rotated {
  float y1r, y1i, y2r, y2i, y3r, y3i;
};

// Writes the butterfly's outputs over its inputs.
inline void butterfly(float& x0r, float& x0i, float& x1r, float& x1i, float& x2r, float& x2i, float& x3r,
                      float& x3i, const Rotated& y) {
  const float ar = x0r + y.y2r, ai = x0i + y.y2i;
  const float cr = x0r - y.y2r, ci = x0i - y.y2i;
  const float br = y.y1r + y.y3r, bi = y.y1i + y.y3i;
  const float dr = y.y1r - y.y3r, di = y.y1i - y.y3i;
  x0r = ar + br;
  x0i = ai + bi;
  x1r = ar - br;
  x1i = ai - bi;
  x2r = cr - di;
  x2i = ci + dr;
  x3r = cr + di;
  x3i = ci - dr;
}

// Radix-4 kernel on w runs: the four inputs of each run at r0..r3 and i0..i3
// (real and imaginary parts); `rotate` gives the rotated inputs of run t.
template <class Rotate>
inline void kernel(float* __restrict r0, float* __restrict i0, float* __restrict r1, float* __restrict i1,
                   float* __restrict r2, float* __restrict i2, float* __restrict r3, float* __restrict i3,
                   std::size_t w, Rotate rotate) {
  for (std::size_t t = 0; t < w; ++t)
    butterfly(r0[t], i0[t], r1[t], i1[t], r2[t], i2[t], r3[t], i3[t],
              rotate(r1[t], i1[t], r2[t], i2[t], r3[t], i3[t]));
}

// Group 0: no twiddles.
inline Rotated plain(float x1r, float x1i, float x2r, float x2i, float x3r, float x3i) {
  return {x1r, x1i, x2r, x2i, x3r, x3i};
}

// Group 1: w1 = exp(i pi/4), w2 = i, w3 = exp(3i pi/4), without general
// complex products.
inline Rotated eighth(float x1r, float x1i, float x2r, float x2i, float x3r, float x3i) {
  const float rh = 1.4142135f;
  return {(x1r - x1i) / rh, (x1r + x1i) / rh, -x2i, x2r, -(x3r + x3i) / rh, (x3r - x3i) / rh};
}

// Any other group: the twiddles w1, w2, w3 as (cosine, sine) pairs.
struct Twiddles {
  float c1, s1, c2, s2, c3, s3;
  Rotated operator()(float x1r, float x1i, float x2r, float x2i, float x3r, float x3i) const {
    return {c1 * x1r - s1 * x1i, c1 * x1i + s1 * x1r, c2 * x2r - s2 * x2i,
            c2 * x2i + s2 * x2r, c3 * x3r - s3 * x3i, c3 * x3i + s3 * x3r};
  }
};

inline void kernel_radix2(float* __restrict r0, float* __restrict i0, float* __restrict r1,
                          float* __restrict i1, std::size_t w) {
  for (std::size_t t = 0; t < w; ++t) {
    float ar = r0[t], ai = i0[t], br = r1[t], bi = i1[t];
    r0[t] = ar + br;
    i0[t] = ai + bi;
    r1[t] = ar - br;
    i1[t] = ai - bi;
  }
}

// Twiddles of group g (the same in every stage): w_k = exp(i*k*theta_g),
// theta_g = 2*pi*B(g+1)/Nt, read from the sine table.
struct GroupTwiddles {
  std::vector<float> c1, s1, c2, s2, c3, s3;
  void make(int n, const Tables& T) {
    const std::size_t G = std::max(n / 4, 2);
    for (auto* v : {&c1, &s1, &c2, &s2, &c3, &s3}) v->assign(G, 0.0f);
    for (std::size_t g = 2; g < G; ++g) {
      std::int64_t P = T.B[g + 1];
      T.cs(P, c1[g], s1[g]);
      T.cs(2 * P, c2[g], s2[g]);
      T.cs(3 * P, c3[g], s3[g]);
    }
  }
};

// The stage of span 4 on single values: group g holds elements 4g..4g+3.
void last_stage(float* re, float* im, std::size_t G, const GroupTwiddles& W) {
  for (std::size_t g = 0; g < G; ++g) {
    float* r = re + 4 * g;
    float* i = im + 4 * g;
    const Rotated y = g == 0   ? plain(r[1], i[1], r[2], i[2], r[3], i[3])
                      : g == 1 ? eighth(r[1], i[1], r[2], i[2], r[3], i[3])
                               : Twiddles{W.c1[g], W.s1[g], W.c2[g], W.s2[g], W.c3[g], W.s3[g]}(
                                     r[1], i[1], r[2], i[2], r[3], i[3]);
    butterfly(r[0], i[0], r[1], i[1], r[2], i[2], r[3], i[3], y);
  }
}

// One axis of length n = 2^m on n rows of w runs (row i at i*w): radix-4
// stages, a radix-2 stage first for odd m.
// Compiled also for AVX2, the wide road taken where the processor has it
// (the same operations in wider registers: the results do not change).
__attribute__((always_inline)) inline void axis_passes_on(float* re, float* im, int n, int m, std::size_t w,
                                                          const GroupTwiddles& W) {
  std::size_t s = n, G = 1;
  if (m & 1) {
    const std::size_t h = n / 2;
    kernel_radix2(re, im, re + h * w, im + h * w, h * w);
    G = 2;
    s = h;
  }
  for (; s >= 4; s /= 4, G *= 4) {
    const std::size_t q = s / 4, qw = q * w;
    if (qw == 1) {
      // Last stage of a contiguous line: groups of four neighbours.
      last_stage(re, im, G, W);
      continue;
    }
    for (std::size_t g = 0; g < G; ++g) {
      // The q offsets of a group are contiguous rows: one kernel call covers
      // them all.
      float* r0 = re + g * s * w;
      float* i0 = im + g * s * w;
      float* r1 = r0 + qw;
      float* i1 = i0 + qw;
      float* r2 = r1 + qw;
      float* i2 = i1 + qw;
      float* r3 = r2 + qw;
      float* i3 = i2 + qw;
      if (g == 0)
        kernel(r0, i0, r1, i1, r2, i2, r3, i3, qw, plain);
      else if (g == 1)
        kernel(r0, i0, r1, i1, r2, i2, r3, i3, qw, eighth);
      else
        kernel(r0, i0, r1, i1, r2, i2, r3, i3, qw, Twiddles{W.c1[g], W.s1[g], W.c2[g], W.s2[g], W.c3[g], W.s3[g]});
    }
  }
}
BRTL_WIDE_TARGET __attribute__((flatten)) void axis_passes_wide(float* re, float* im, int n, int m, std::size_t w,
                                                                const GroupTwiddles& W) {
  axis_passes_on(re, im, n, m, w, W);
}
void axis_passes(float* re, float* im, int n, int m, std::size_t w, const GroupTwiddles& W) {
  if (brtl::wide_road())
    axis_passes_wide(re, im, n, m, w, W);
  else
    axis_passes_on(re, im, n, m, w, W);
}

std::vector<std::int64_t> bit_reversal(int m) {
  std::vector<std::int64_t> r(std::size_t{1} << m);
  for (std::size_t i = 0; i < r.size(); ++i) {
    std::int64_t x = 0;
    for (int b = 0; b < m; ++b)
      if (i & (std::size_t{1} << b)) x |= std::int64_t{1} << (m - 1 - b);
    r[i] = x;
  }
  return r;
}

int exponent_of(int n) {
  for (int m = 3; m <= 20; ++m)
    if (n == (1 << m)) return m;
  return 0;
}

// Runs of the third axis gathered into one tile.
constexpr std::size_t kTile = 64;

// Rows of a plane transformed together along the first axis: the block is
// turned so that the rows run side by side and the passes vectorise.
constexpr std::size_t kRows = 16;

// The vector helpers below are inlined only into functions compiled for one
// target, so the ABI of passing vectors never comes into play.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight floats in one register where the processor has them (two halves
// otherwise); used to turn 8x8 blocks and to split or join complex values.
typedef float v8 __attribute__((vector_size(32)));

// Vectors go in and out by reference: a 32-byte vector returned by value from
// a function without the AVX target changes the calling convention, which
// clang refuses inside the functions of the wide road.
__attribute__((always_inline)) inline void load8(v8& v, const float* p) { std::memcpy(&v, p, sizeof v); }

__attribute__((always_inline)) inline void store8(float* p, const v8& v) { std::memcpy(p, &v, sizeof v); }

// Transposes the 8x8 block whose rows are a[0..7].
__attribute__((always_inline)) inline void transpose8(v8 a[8]) {
  v8 t[8], u[8];
  for (int r = 0; r < 8; r += 2) {
    t[r] = __builtin_shufflevector(a[r], a[r + 1], 0, 8, 1, 9, 4, 12, 5, 13);
    t[r + 1] = __builtin_shufflevector(a[r], a[r + 1], 2, 10, 3, 11, 6, 14, 7, 15);
  }
  for (int r = 0; r < 8; r += 4)
    for (int h = 0; h < 2; ++h) {
      u[r + 2 * h] = __builtin_shufflevector(t[r + h], t[r + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
      u[r + 2 * h + 1] = __builtin_shufflevector(t[r + h], t[r + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
    }
  for (int c = 0; c < 4; ++c) {
    a[c] = __builtin_shufflevector(u[c], u[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
    a[c + 4] = __builtin_shufflevector(u[c], u[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
  }
}

// Splits eight complex values at z into real parts r and imaginary parts i.
__attribute__((always_inline)) inline void split8(const std::complex<float>* z, v8& r, v8& i) {
  const float* f = reinterpret_cast<const float*>(z);
  v8 lo, hi;
  load8(lo, f);
  load8(hi, f + 8);
  r = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
  i = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
}

// Joins real parts r and imaginary parts i into eight complex values at z.
__attribute__((always_inline)) inline void join8(std::complex<float>* z, const v8& r, const v8& i) {
  float* f = reinterpret_cast<float*>(z);
  store8(f, __builtin_shufflevector(r, i, 0, 8, 1, 9, 2, 10, 3, 11));
  store8(f + 8, __builtin_shufflevector(r, i, 4, 12, 5, 13, 6, 14, 7, 15));
}

// Turns rows 0..rows-1 of p (rows of nx) side by side into t:
// t[i*rows + r] = p[r*nx + i]; rows and nx are multiples of 8.
__attribute__((always_inline)) inline void turn_rows_on(const float* p, std::size_t nx, std::size_t rows, float* t) {
  for (std::size_t r0 = 0; r0 < rows; r0 += 8)
    for (std::size_t i0 = 0; i0 < nx; i0 += 8) {
      v8 a[8];
      for (std::size_t r = 0; r < 8; ++r) load8(a[r], p + (r0 + r) * nx + i0);
      transpose8(a);
      for (std::size_t b = 0; b < 8; ++b) store8(t + (i0 + b) * rows + r0, a[b]);
    }
}
BRTL_WIDE_TARGET __attribute__((flatten)) void turn_rows_wide(const float* p, std::size_t nx, std::size_t rows,
                                                              float* t) {
  turn_rows_on(p, nx, rows, t);
}
void turn_rows(const float* p, std::size_t nx, std::size_t rows, float* t) {
  if (brtl::wide_road())
    turn_rows_wide(p, nx, rows, t);
  else
    turn_rows_on(p, nx, rows, t);
}

// Copies plane rows of nx contiguous complex values (row j at src + j*sy)
// into split rows pr, pi of nx.
__attribute__((always_inline)) inline void split_rows_on(const std::complex<float>* src, std::ptrdiff_t sy,
                                                         std::size_t nx, std::size_t ny, float* pr, float* pi) {
  for (std::size_t j = 0; j < ny; ++j)
    for (std::size_t i = 0; i < nx; i += 8) {
      v8 r, m;
      split8(src + j * sy + i, r, m);
      store8(pr + j * nx + i, r);
      store8(pi + j * nx + i, m);
    }
}
BRTL_WIDE_TARGET __attribute__((flatten)) void split_rows_wide(const std::complex<float>* src, std::ptrdiff_t sy,
                                                               std::size_t nx, std::size_t ny, float* pr, float* pi) {
  split_rows_on(src, sy, nx, ny, pr, pi);
}
void split_rows(const std::complex<float>* src, std::ptrdiff_t sy, std::size_t nx, std::size_t ny, float* pr,
                float* pi) {
  if (brtl::wide_road())
    split_rows_wide(src, sy, nx, ny, pr, pi);
  else
    split_rows_on(src, sy, nx, ny, pr, pi);
}

// Writes the first-axis result of a block of rows back to contiguous grid
// rows: block row r goes to dst_row[r] (grid row at base + dst_row[r]*sy),
// element i of it is (tr, sgn*ti)[rx[i]*rows + r].
__attribute__((always_inline)) inline void put_rows_on(const float* tr, const float* ti, std::size_t nx,
                                                       std::size_t rows, const std::int64_t* rx,
                                                       const std::int64_t* dst_row, std::complex<float>* base,
                                                       std::ptrdiff_t sy, float sgn) {
  for (std::size_t r0 = 0; r0 < rows; r0 += 8)
    for (std::size_t i0 = 0; i0 < nx; i0 += 8) {
      v8 a[8], b[8];
      for (std::size_t q = 0; q < 8; ++q) {
        const std::size_t e = static_cast<std::size_t>(rx[i0 + q]) * rows + r0;
        load8(a[q], tr + e);
        load8(b[q], ti + e);
        b[q] *= sgn;
      }
      transpose8(a);
      transpose8(b);
      for (std::size_t r = 0; r < 8; ++r) join8(base + dst_row[r0 + r] * sy + i0, a[r], b[r]);
    }
}
BRTL_WIDE_TARGET __attribute__((flatten)) void put_rows_wide(const float* tr, const float* ti, std::size_t nx,
                                                             std::size_t rows, const std::int64_t* rx,
                                                             const std::int64_t* dst_row, std::complex<float>* base,
                                                             std::ptrdiff_t sy, float sgn) {
  put_rows_on(tr, ti, nx, rows, rx, dst_row, base, sy, sgn);
}
void put_rows(const float* tr, const float* ti, std::size_t nx, std::size_t rows, const std::int64_t* rx,
              const std::int64_t* dst_row, std::complex<float>* base, std::ptrdiff_t sy, float sgn) {
  if (brtl::wide_road())
    put_rows_wide(tr, ti, nx, rows, rx, dst_row, base, sy, sgn);
  else
    put_rows_on(tr, ti, nx, rows, rx, dst_row, base, sy, sgn);
}

// Copies a tile of w contiguous runs of all nz planes (plane k at
// src + k*sz) into split rows br, bi of w, conjugated and scaled for the
// negative transform; w is a multiple of 8. The tile at `next`, if any, is
// asked from memory meanwhile so that it arrives during the passes.
__attribute__((always_inline)) inline void tile_in_on(const std::complex<float>* src, std::ptrdiff_t sz, std::size_t nz,
                                                      std::size_t w, float* br, float* bi, bool negative, float scale,
                                                      const std::complex<float>* next) {
  for (std::size_t k = 0; k < nz; ++k) {
    const std::complex<float>* run = src + k * sz;
    float* dr = br + k * w;
    float* di = bi + k * w;
    if (next)
      for (std::size_t b = 0; b < w; b += 8) __builtin_prefetch(next + k * sz + b, 0, 3);
    for (std::size_t t = 0; t < w; t += 8) {
      v8 r, m;
      split8(run + t, r, m);
      if (negative) {
        r = r * scale;
        m = -m * scale;
      }
      store8(dr + t, r);
      store8(di + t, m);
    }
  }
}
BRTL_WIDE_TARGET __attribute__((flatten)) void tile_in_wide(const std::complex<float>* src, std::ptrdiff_t sz,
                                                            std::size_t nz, std::size_t w, float* br, float* bi,
                                                            bool negative, float scale,
                                                            const std::complex<float>* next) {
  tile_in_on(src, sz, nz, w, br, bi, negative, scale, next);
}
void tile_in(const std::complex<float>* src, std::ptrdiff_t sz, std::size_t nz, std::size_t w, float* br, float* bi,
             bool negative, float scale, const std::complex<float>* next) {
  if (brtl::wide_road())
    tile_in_wide(src, sz, nz, w, br, bi, negative, scale, next);
  else
    tile_in_on(src, sz, nz, w, br, bi, negative, scale, next);
}

// Puts a tile back: plane k gets row rz[k] of br, bi.
__attribute__((always_inline)) inline void tile_out_on(std::complex<float>* dst, std::ptrdiff_t sz, std::size_t nz,
                                                       std::size_t w, const float* br, const float* bi,
                                                       const std::int64_t* rz) {
  for (std::size_t k = 0; k < nz; ++k) {
    std::complex<float>* run = dst + k * sz;
    const float* sr = br + static_cast<std::size_t>(rz[k]) * w;
    const float* si = bi + static_cast<std::size_t>(rz[k]) * w;
    for (std::size_t t = 0; t < w; t += 8) {
      v8 r, i;
      load8(r, sr + t);
      load8(i, si + t);
      join8(run + t, r, i);
    }
  }
}
BRTL_WIDE_TARGET __attribute__((flatten)) void tile_out_wide(std::complex<float>* dst, std::ptrdiff_t sz,
                                                             std::size_t nz, std::size_t w, const float* br,
                                                             const float* bi, const std::int64_t* rz) {
  tile_out_on(dst, sz, nz, w, br, bi, rz);
}
void tile_out(std::complex<float>* dst, std::ptrdiff_t sz, std::size_t nz, std::size_t w, const float* br,
              const float* bi, const std::int64_t* rz) {
  if (brtl::wide_road())
    tile_out_wide(dst, sz, nz, w, br, bi, rz);
  else
    tile_out_on(dst, sz, nz, w, br, bi, rz);
}

#pragma GCC diagnostic pop

int thread_count() {
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

int thread_index() {
#ifdef _OPENMP
  return omp_get_thread_num();
#else
  return 0;
#endif
}

}  // namespace

GridView grid_view(std::complex<float>* data, int nx, int ny, int nz) {
  GridView g;
  g.data = data;
  g.n[0] = nx;
  g.n[1] = ny;
  g.n[2] = nz;
  g.stride[0] = 1;
  g.stride[1] = nx;
  g.stride[2] = static_cast<std::ptrdiff_t>(nx) * ny;
  return g;
}

void HFFT(const GridView& grid, int mode, int& status) {
  const int nx = grid.n[0], ny = grid.n[1], nz = grid.n[2];
  const int mx = exponent_of(nx), my = exponent_of(ny), mz = exponent_of(nz);
  if (mx == 0 || my == 0 || mz == 0) {
    status = 1;
    return;
  }
  status = 0;
  Tables T;
  T.build(std::max({mx, my, mz}));
  if (mode == 0) return;
  const bool negative = mode < 0;
  const std::size_t N = static_cast<std::size_t>(nx) * ny * nz;
  const std::ptrdiff_t sx = grid.stride[0], sy = grid.stride[1], sz = grid.stride[2];
  const std::size_t plane = static_cast<std::size_t>(nx) * ny;
  const std::size_t rows = std::min<std::size_t>(kRows, ny);
  // All work storage is taken before the grid is touched, so a failed
  // allocation leaves the grid as it was.
  GroupTwiddles Wx, Wy, Wz;
  Wx.make(nx, T);
  Wy.make(ny, T);
  Wz.make(nz, T);
  const std::vector<std::int64_t> rx = bit_reversal(mx), ry = bit_reversal(my), rz = bit_reversal(mz);
  std::vector<float> br(static_cast<std::size_t>(nz) * kTile), bi(br.size());
  std::vector<std::ptrdiff_t> at(kTile);
  const int threads = thread_count();
  const std::size_t per_thread = 2 * plane + 2 * rows * nx;
  std::unique_ptr<float[]> work(new float[per_thread * threads]);

  // The transform is done in place in two sweeps over the grid. The first
  // takes tiles of kTile runs along the third axis (conjugated and divided by
  // N for the negative transform), gives them their third-axis passes while
  // they are in the cache and puts them back with the third index
  // bit-reversed.
  {
    const float scale = 1.0f / static_cast<float>(N);  // a power of two: exact
    for (std::size_t t0 = 0; t0 < plane; t0 += kTile) {
      const std::size_t w = std::min(kTile, plane - t0);
      bool contiguous = true;
      for (std::size_t t = 0; t < w; ++t) {
        const std::size_t q = t0 + t;
        at[t] = static_cast<std::ptrdiff_t>(q % nx) * sx + static_cast<std::ptrdiff_t>(q / nx) * sy;
        contiguous = contiguous && at[t] == at[0] + static_cast<std::ptrdiff_t>(t);
      }
      if (contiguous) {
        const std::complex<float>* next = nullptr;
        if (t0 + 2 * w <= plane) {
          const std::size_t q = t0 + w;
          next = grid.data + static_cast<std::ptrdiff_t>(q % nx) * sx + static_cast<std::ptrdiff_t>(q / nx) * sy;
        }
        tile_in(grid.data + at[0], sz, nz, w, br.data(), bi.data(), negative, scale, next);
      } else {
        for (int k = 0; k < nz; ++k) {
          const std::complex<float>* src = grid.data + k * sz;
          float* dr = br.data() + k * w;
          float* di = bi.data() + k * w;
          for (std::size_t t = 0; t < w; ++t) {
            const std::complex<float> z = src[at[t]];
            dr[t] = negative ? z.real() * scale : z.real();
            di[t] = negative ? -z.imag() * scale : z.imag();
          }
        }
      }
      axis_passes(br.data(), bi.data(), nz, mz, w, Wz);
      if (contiguous) {
        tile_out(grid.data + at[0], sz, nz, w, br.data(), bi.data(), rz.data());
      } else {
        for (int k = 0; k < nz; ++k) {
          std::complex<float>* dst = grid.data + k * sz;
          const float* sr = br.data() + static_cast<std::size_t>(rz[k]) * w;
          const float* si = bi.data() + static_cast<std::size_t>(rz[k]) * w;
          for (std::size_t t = 0; t < w; ++t) dst[at[t]] = std::complex<float>(sr[t], si[t]);
        }
      }
    }
  }
  // The second sweep goes plane by plane in parallel: a plane is copied into
  // the thread's work storage and gets its second-axis passes (rows of nx);
  // then kRows rows at a time are turned side by side, so that the
  // first-axis passes vectorise too, and go back into the caller's grid with
  // the bit reversal of the first two indices undone.
  const float sgn = negative ? -1.0f : 1.0f;
  std::complex<float>* const out = grid.data;
  float* const work_base = work.get();
#pragma omp parallel for schedule(static)
  for (int k = 0; k < nz; ++k) {
    float* const pr = work_base + per_thread * thread_index();
    float* const pi = pr + plane;
    float* const tr = pi + plane;
    float* const ti = tr + rows * nx;
    std::complex<float>* const base = out + k * sz;
    if (sx == 1) {
      split_rows(base, sy, nx, ny, pr, pi);
    } else {
      for (int j = 0; j < ny; ++j) {
        const std::complex<float>* src = base + j * sy;
        float* dr = pr + static_cast<std::size_t>(j) * nx;
        float* di = pi + static_cast<std::size_t>(j) * nx;
        for (int i = 0; i < nx; ++i) {
          dr[i] = src[i * sx].real();
          di[i] = src[i * sx].imag();
        }
      }
    }
    axis_passes(pr, pi, ny, my, nx, Wy);
    for (std::size_t y0 = 0; y0 < static_cast<std::size_t>(ny); y0 += rows) {
      // The next plane is asked from memory a block at a time while this
      // one is worked on.
      if (sx == 1 && k + 1 < nz)
        for (std::size_t t = 0; t < rows; ++t)
          for (int i = 0; i < nx; i += 8) __builtin_prefetch(base + sz + (y0 + t) * sy + i, 0, 3);
      turn_rows(pr + y0 * nx, nx, rows, tr);
      turn_rows(pi + y0 * nx, nx, rows, ti);
      axis_passes(tr, ti, nx, mx, rows, Wx);
      if (sx == 1) {
        put_rows(tr, ti, nx, rows, rx.data(), ry.data() + y0, base, sy, sgn);
      } else {
        for (std::size_t t = 0; t < rows; ++t) {
          std::complex<float>* dst = base + ry[y0 + t] * sy;
          for (int i = 0; i < nx; ++i) {
            const std::size_t e = static_cast<std::size_t>(rx[i]) * rows + t;
            dst[i * sx] = std::complex<float>(tr[e], sgn * ti[e]);
          }
        }
      }
    }
  }
}

}  // namespace BRTL_FFT
