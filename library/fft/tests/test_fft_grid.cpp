/*
 * Checks HFFT, an in-place transform of three-dimensional grids, against impulses with known
 * answers and against FFTW in double precision. The tests expect a positive mode to use the
 * exponent sign +1 without scaling, and a negative one the sign -1 with a factor of 1 over the
 * number of points. Grids are stored with x fastest, as the FFTW helper expects. Sections of
 * larger arrays are packed into a plain vector for the reference, and the elements around them are
 * compared with a saved copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BRTL_FFT.h"
#include "fft_reference.h"

using namespace BRTL_FFT;
using namespace fft_test;

TEST(GridTransform, ImpulsesAtTheOriginAndNextToIt) {
  std::vector<cf> g(512);
  g[0] = 1;
  int status = -1;
  HFFT(grid_view(g.data(), 8, 8, 8), 1, status);
  EXPECT_EQ(status, 0);
  // An impulse at the origin transforms to 1 everywhere, exactly, so this compares without a
  // tolerance.
  for (auto z : g) EXPECT_EQ(z, cf(1, 0));
  std::fill(g.begin(), g.end(), cf(0, 0));
  g[0] = 1;
  HFFT(grid_view(g.data(), 8, 8, 8), -1, status);
  for (auto z : g) {
    EXPECT_FLOAT_EQ(z.real(), 1.0f / 512);
    EXPECT_FLOAT_EQ(z.imag(), 0.0f);
  }
  std::fill(g.begin(), g.end(), cf(0, 0));
  g[1] = 1;  // index (1,0,0)
  HFFT(grid_view(g.data(), 8, 8, 8), -1, status);
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        // One step along x gives a phase that depends on i alone: i = 2 expects (0, -1/512) for
        // every j and k. A wrong sign or mixed-up axes would show here. The bound 1e-8 is about
        // 5e-6 of the size 1/512.
        double a = -2 * std::numbers::pi * i / 8;
        cf want(float(std::cos(a) / 512), float(std::sin(a) / 512));
        EXPECT_LT(std::abs(g[i + 8 * (j + 8 * k)] - want), 1e-8);
      }
}

TEST(GridTransform, MixedLengthsAgainstFftw) {
  struct Case {
    int nx, ny, nz;
  };
  // The first three cases put 8, 16 and 32 once on each axis, so an exchange of lengths or strides
  // between axes cannot cancel out.
  for (Case c : {Case{8, 16, 32}, Case{32, 8, 16}, Case{16, 32, 8}, Case{64, 8, 128}, Case{8, 8, 8}}) {
    const int n = c.nx * c.ny * c.nz;
    auto x = random_vector(n, n + c.nx);
    // 5 and -3 must act like 1 and -1: only the sign of the mode counts.
    for (int mode : {1, -1, 5, -3}) {
      auto g = x;
      int status = -1;
      HFFT(grid_view(g.data(), c.nx, c.ny, c.nz), mode, status);
      ASSERT_EQ(status, 0);
      auto ref = fftw_dft(x, {c.nx, c.ny, c.nz}, mode > 0 ? 1 : -1);
      EXPECT_LT(rel_error(g, ref, mode > 0 ? 1.0L : 1.0L / n), 2e-6) << c.nx << "x" << c.ny << "x" << c.nz;
    }
    auto g = x;
    int status = 0;
    // Unscaled one way and divided by n the other, the pair must return the input with no factor
    // left over.
    HFFT(grid_view(g.data(), c.nx, c.ny, c.nz), 1, status);
    HFFT(grid_view(g.data(), c.nx, c.ny, c.nz), -1, status);
    EXPECT_LT(rel_error(g, x), 2e-6);
  }
}

TEST(GridTransform, LargeGridAgainstFftw) {
  // 128 cubed is 2097152 values; the sanitized build takes 32768.
  const int n = fft_test::kSanitized ? 32 : 128;
  auto x = random_vector(std::size_t(n) * n * n, 11);
  auto g = x;
  int status = -1;
  HFFT(grid_view(g.data(), n, n, n), -1, status);
  auto ref = fftw_dft(x, {n, n, n}, -1);
  EXPECT_LT(rel_error(g, ref, 1.0L / (double(n) * n * n)), 3e-6);
}

TEST(GridTransform, ModeZeroAndBadLengthsLeaveTheGridAlone) {
  auto x = random_vector(512, 2);
  auto g = x;
  int status = -1;
  HFFT(grid_view(g.data(), 8, 8, 8), 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g, x);
  // 4 is a power of two but still refused, 12 is not a power of two, and 0 and -8 are not lengths
  // at all. The buffer size uses at least 1 in place of the bad length, so it stays positive.
  for (int bad : {4, 12, 0, -8}) {
    status = -1;
    std::vector<cf> h(8 * 8 * std::max(bad, 1));
    auto before = h;
    HFFT(grid_view(h.data(), 8, bad, 8), -1, status);
    EXPECT_EQ(status, 1) << bad;
    EXPECT_EQ(h, before);
  }
  GridView huge;  // 2^21 along x: refused before anything is read
  huge.n[0] = 1 << 21;
  huge.n[1] = 8;
  huge.n[2] = 8;
  HFFT(huge, -1, status);
  EXPECT_EQ(status, 1);
}

TEST(GridTransform, StridedSectionOfALargerArray) {
  // An 8x16x8 section, every other element along x of a 16x16x9 array.
  std::vector<cf> big = random_vector(16 * 16 * 9, 5);
  const auto orig = big;
  GridView v;
  // Planes 1 to 8 fill the array to its end: the last element of the section is 2302 of 2304.
  // Plane 0 and the odd x positions must stay as they were.
  v.data = big.data() + 16 * 16;  // start at plane 1
  v.n[0] = 8;
  v.n[1] = 16;
  v.n[2] = 8;
  v.stride[0] = 2;
  v.stride[1] = 16;
  v.stride[2] = 256;
  std::vector<cf> packed;
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 8; ++i) packed.push_back(v.data[i * 2 + j * 16 + k * 256]);
  int status = -1;
  HFFT(v, -1, status);
  ASSERT_EQ(status, 0);
  auto ref = fftw_dft(packed, {8, 16, 8}, -1);
  std::vector<cf> got;
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 8; ++i) got.push_back(v.data[i * 2 + j * 16 + k * 256]);
  EXPECT_LT(rel_error(got, ref, 1.0L / 1024), 2e-6);
  // Elements outside the section are untouched.
  for (std::size_t e = 0; e < big.size(); ++e) {
    // Offset from the start of the section: element 258 has rel = 2 and is inside, 259 is outside.
    // Elements before 256 get 0 and are ruled out by the test on e.
    std::size_t rel = e >= 256 ? e - 256 : 0;
    bool inside = e >= 256 && rel < 8 * 256 && (rel % 16) % 2 == 0;
    if (!inside) {
      EXPECT_EQ(big[e], orig[e]) << e;
    }
  }
}

// Rows contiguous but apart (a 64x8x16 section of a 70x9x17 array): the
// tiles of whole runs and the rows of a plane are taken and put back where
// they lie, and nothing outside the section changes.
TEST(GridTransform, SectionWithContiguousRowsApart) {
  const int NX = 70, NY = 9, NZ = 17, nx = 64, ny = 8, nz = 16;
  std::vector<cf> big = random_vector(std::size_t(NX) * NY * NZ, 9);
  const auto orig = big;
  GridView v;
  // 3 + 70 * 10 = 703. Each row has three foreign elements before it and three after it, so a
  // write past either end of a row is seen.
  v.data = big.data() + 3 + NX * (1 + NY);  // starts at (3, 1, 1)
  v.n[0] = nx;
  v.n[1] = ny;
  v.n[2] = nz;
  v.stride[0] = 1;
  v.stride[1] = NX;
  v.stride[2] = NX * NY;
  // Finds elements from the shape of the whole array, not from the strides of v, so a wrong stride
  // would not go unnoticed.
  auto at = [&](int i, int j, int k) { return std::size_t(3 + i) + NX * (std::size_t(1 + j) + NY * std::size_t(1 + k)); };
  std::vector<cf> packed;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) packed.push_back(big[at(i, j, k)]);
  for (int mode : {-1, 1}) {
    // Each mode starts from the same data, so packed stays the right input for both references.
    big = orig;
    int status = -1;
    HFFT(v, mode, status);
    ASSERT_EQ(status, 0);
    auto ref = fftw_dft(packed, {nx, ny, nz}, mode);
    std::vector<cf> got;
    // Marks the 8192 elements of the section among the 10710 of the array; the rest must be equal
    // to orig bit for bit.
    std::vector<bool> inside(big.size(), false);
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          got.push_back(big[at(i, j, k)]);
          inside[at(i, j, k)] = true;
        }
    EXPECT_LT(rel_error(got, ref, mode < 0 ? 1.0L / (nx * ny * nz) : 1.0L), 2e-6) << mode;
    for (std::size_t e = 0; e < big.size(); ++e)
      if (!inside[e]) {
        ASSERT_EQ(big[e], orig[e]) << e;
      }
  }
}
