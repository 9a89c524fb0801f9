#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <thread>

#include "BRTL_FFT.h"
#include "brtl_stop.h"
#include "brtl_wide.h"
#include "fft_reference.h"

using namespace BRTL_FFT;
using namespace fft_test;

namespace {

std::vector<int> lengths_to_check() {
  std::vector<int> n;
  for (int i = 1; i <= 64; ++i) n.push_back(i);
  for (int v : {7, 11, 101, 1000, 1009, 4001, 2 * 2 * 3 * 5 * 7, 4 * 9 * 25, 8 * 27 * 5, 3 * 3 * 3 * 3 * 5 * 5,
                60 * 7 * 11, 121 * 4, 1024, 4096, 16 * 3 * 5, 32 * 5, 128 * 9, 16 * 125, 4000, 6144})
    n.push_back(v);
  return n;
}

}  // namespace

// Forward and inverse against the direct sum, for every length up to 64 and
// the telling ones (primes, squares, mixed 2^a 3^b 5^c, general odd factors).
TEST(MixedRadix, MatchesTheDirectSumForward) {
  for (int n : lengths_to_check()) {
    if (kSanitized && n > 1100) continue;
    auto x = random_vector(n, 100 + n);
    for (bool inv : {false, true}) {
      auto want = direct_dft(x, inv ? 1 : -1, 1.0L / std::sqrt(static_cast<long double>(n)));
      auto got = FFT(x, std::nullopt, inv);
      ASSERT_EQ(got.size(), x.size());
      EXPECT_LT(rel_error(got, want), 2e-6) << "n = " << n << (inv ? " inverse" : " forward");
    }
  }
}

// Every length of the table, both directions: no value is further from
// FFTW's double-precision transform than 3e-7 of its largest value.
TEST(MixedRadix, WithinRoundingOfTheLargestValueOfFftw) {
  for (int n : lengths_to_check()) {
    const auto x = random_vector(n, 300 + n);
    const long double scale = 1.0L / std::sqrt(static_cast<long double>(n));
    for (bool inv : {false, true}) {
      const auto ref = fftw_dft(x, {n}, inv ? 1 : -1);
      const auto got = FFT(x, std::nullopt, inv);
      long double largest = 0, worst = 0;
      for (int k = 0; k < n; ++k) {
        const std::complex<long double> want(ref[k].real() * scale, ref[k].imag() * scale);
        largest = std::max(largest, std::abs(want));
        worst = std::max(worst, std::abs(std::complex<long double>(got[k].real(), got[k].imag()) - want));
      }
      EXPECT_LE(static_cast<double>(worst), 3e-7 * static_cast<double>(largest))
          << "n = " << n << (inv ? " inverse" : " forward");
    }
  }
}

// The lengths made of 2, 3 and 5 take stages whose rotation factors are
// tabled in blocks of eight entries (a stage may have fewer entries than a
// block, or a number that is not a multiple of eight): every power of two
// from 2 to 2^14, 4000 and primes, both directions, against the direct sum,
// and the same lengths along the second dimension of an array of eight
// lines (side by side on either road), which must give each line's values
// bit for bit.
TEST(MixedRadix, PowersOfTwoAndOthersMatchTheDirectSumAlongEitherDimension) {
  std::vector<int> lengths;
  for (int n = 2; n <= (1 << 14); n *= 2) lengths.push_back(n);
  for (int n : {4000, 2, 3, 5, 7, 13, 61, 1009}) lengths.push_back(n);
  for (int n : lengths) {
    if (kSanitized && n > 1100) continue;
    const auto x = random_vector(n, 11 * n);
    for (bool inv : {false, true}) {
      const auto got = FFT(x, std::nullopt, inv);
      if (n <= 4096) {
        const auto want = direct_dft(x, inv ? 1 : -1, 1.0L / std::sqrt(static_cast<long double>(n)));
        EXPECT_LT(rel_error(got, want), 2e-6) << "n = " << n << (inv ? " inverse" : " forward");
      } else {  // the longest ones at 61 outputs spread over the whole transform
        std::vector<cf> some;
        std::vector<cl> want;
        const long double tau = 6.283185307179586476925286766559L, scale = 1.0L / std::sqrt((long double)n);
        for (int k = 0; k < n; k += n / 61 + 1) {
          cl acc = 0;
          for (int j = 0; j < n; ++j) {
            const long double a = (inv ? tau : -tau) * static_cast<long double>((std::int64_t{j} * k) % n) / n;
            acc += cl(x[j].real(), x[j].imag()) * cl(std::cos(a), std::sin(a));
          }
          want.push_back(acc * scale);
          some.push_back(got[k]);
        }
        EXPECT_LT(rel_error(some, want), 2e-6) << "n = " << n << (inv ? " inverse" : " forward");
      }
      const int lines = 8;
      std::vector<cf> across(static_cast<std::size_t>(lines) * n);
      for (int j = 0; j < n; ++j)
        for (int l = 0; l < lines; ++l) across[l + lines * j] = l == 3 ? x[j] : cf(float(l), float(j % 7));
      std::vector<int> d2 = {2};
      for (bool portable : {false, true}) {
        brtl::set_portable_road(portable);
        const auto a = FFT<2>(column_major_view<2>(across.data(), {lines, n}), std::span<const int>(d2), inv);
        brtl::set_portable_road(false);
        bool same = true;
        for (int j = 0; j < n; ++j) same = same && a.data[3 + lines * j] == got[j];
        EXPECT_TRUE(same) << "n = " << n << (inv ? " inverse" : " forward") << (portable ? " portable" : " wide");
      }
    }
  }
}

TEST(MixedRadix, LargeLengthsAgainstFftwAndRoundTrip) {
  // 1000003 is a prime whose chirp tables are too large to be kept.
  std::vector<int> ns = {1 << 20, 3 * 5 * 7 * 11 * 13 * 4, 65537, 2 * 4001, 1 << 17, 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3, 1000003};
  for (int n : ns) {
    if (kSanitized && n > (1 << 17)) continue;
    auto x = random_vector(n, n);
    auto ref = fftw_dft(x, {n}, -1);
    auto y = FFT(x);
    EXPECT_LT(rel_error(y, ref, 1.0L / std::sqrt(static_cast<long double>(n))), 5e-6) << n;
    auto back = FFT(y, std::nullopt, true);
    EXPECT_LT(rel_error(back, x), 5e-6) << n;
    // Parseval: the transform keeps the norm.
    long double e0 = 0, e1 = 0;
    for (int i = 0; i < n; ++i) {
      e0 += std::norm(std::complex<long double>(x[i].real(), x[i].imag()));
      e1 += std::norm(std::complex<long double>(y[i].real(), y[i].imag()));
    }
    EXPECT_NEAR(static_cast<double>(e1 / e0), 1.0, 1e-5) << n;
  }
}

// Prime factors of 61 and more go through a chirp convolution whose cyclic
// length is the smallest 2^a 3^b 5^c (a >= 2) of at least 2p - 1.  The
// primes pick lengths of every make: odd and even powers of two (128, 16384),
// with threes (144, 216, 8640) or fives (160, 8100) or both (180), lengths
// that are not a multiple of 16 (180, 216); and the factor alone, beside
// another one and in the second dimension.
TEST(MixedRadix, LargePrimeFactorsMatchTheDirectSum) {
  struct Case {
    std::vector<int> shape;
    int dim;
  };
  const std::vector<Case> cases = {{{61}, 1},   {{67}, 1},   {{73}, 1},     {{83}, 1},      {{101}, 1},
                                   {{4001}, 1}, {{4099}, 1}, {{8191}, 1},   {{3 * 83}, 1},  {{4 * 101}, 1},
                                   {{3, 73}, 2}, {{83, 2}, 1}, {{2, 4099}, 2}};
  for (const Case& c : cases) {
    const int n = c.shape[c.dim - 1];
    if (kSanitized && n > 1100) continue;
    int lines = 1;
    for (int e : c.shape) lines *= e;
    lines /= n;
    const std::int64_t jc = c.dim == 1 ? 1 : c.shape[0];
    auto x = random_vector(static_cast<std::size_t>(lines) * n, 7 * n + c.dim);
    for (bool inv : {false, true}) {
      auto y = x;
      std::vector<int> d = {c.dim};
      FFT_In_Place(y, c.shape, std::span<const int>(d), inv);
      for (int l = 0; l < lines; ++l) {
        // line l: elements l*n.. for dim 1, l, l+jc, .. for dim 2
        std::vector<cf> v(n), got(n);
        for (int j = 0; j < n; ++j) {
          const std::size_t at = c.dim == 1 ? static_cast<std::size_t>(l) * n + j : l + jc * j;
          v[j] = x[at];
          got[j] = y[at];
        }
        auto want = direct_dft(v, inv ? 1 : -1, 1.0L / std::sqrt(static_cast<long double>(n)));
        EXPECT_LT(rel_error(got, want), 2e-6) << "n = " << n << " line " << l << (inv ? " inverse" : " forward");
      }
    }
  }
}

// The tables of the chirp convolutions and of the lengths made of 2, 3 and
// 5 are kept for a few lengths and shared by every caller.  Threads
// transforming more lengths than are kept (so that tables are dropped while
// others may still use them) get the same values, bit for bit, as one
// thread alone.
TEST(MixedRadix, KeptTablesSharedBetweenThreads) {
  const std::vector<std::vector<int>> sets = {{61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109},
                                              {16, 32, 48, 64, 80, 96, 128, 144, 160, 192, 240, 256}};
  for (const std::vector<int>& lengths : sets) {
    std::vector<std::vector<cf>> x, want;
    for (int p : lengths) {
      x.push_back(random_vector(2 * p, p));
      want.push_back(FFT(x.back()));
    }
    const int threads = 4, rounds = kSanitized ? 3 : 20;
    std::vector<int> wrong(threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        for (int r = 0; r < rounds; ++r)
          for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::size_t k = (i + 5 * t) % lengths.size();
            std::vector<cf> y = x[k];
            std::array<int, 1> shape{static_cast<int>(y.size())};
            int stat = -1;
            FFT_In_Place(y, shape, std::nullopt, false, &stat);
            if (stat != fft_ok || y != want[k]) ++wrong[t];
          }
      });
    for (auto& th : pool) th.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t << ", lengths from " << lengths[0];
  }
}

// The AVX2 road and the portable road do the same operations in the same
// order: lengths through the mixed-radix passes and through the chirp
// convolution (with and without other factors), forward and backward, give
// the same values bit for bit on both.
TEST(MixedRadix, WideAndPortableRoadsAgreeBitForBit) {
  for (int n : {4096, 4000, 360, 61, 4001, 4099, 2 * 8191, 3 * 67, 48, 160, 3840, 1 << 14}) {
    const std::vector<cf> x = random_vector(n, n);
    for (bool inv : {false, true}) {
      brtl::set_portable_road(false);
      const std::vector<cf> wide = FFT(x, std::nullopt, inv);
      brtl::set_portable_road(true);
      const std::vector<cf> portable = FFT(x, std::nullopt, inv);
      brtl::set_portable_road(false);
      EXPECT_TRUE(wide == portable) << "length " << n << (inv ? " backward" : " forward");
    }
  }
}

TEST(MixedRadix, ImpulseAndSingleFrequency) {
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 64, 1000, 1009}) {
    std::vector<cf> d(n);
    d[0] = 1;
    for (bool inv : {false, true}) {
      auto y = FFT(d, std::nullopt, inv);
      for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(y[k].real(), 1.0 / std::sqrt(double(n)), 1e-6) << n;
        EXPECT_NEAR(y[k].imag(), 0.0, 1e-6) << n;
      }
    }
    std::vector<cf> e(n);
    for (int j = 0; j < n; ++j) {
      double a = 2 * std::numbers::pi * j / n;
      e[j] = cf(float(std::cos(a)), float(std::sin(a)));
    }
    auto f = FFT(e);
    auto b = FFT(e, std::nullopt, true);
    for (int k = 0; k < n; ++k) {
      double want = (k == 1 % n) ? std::sqrt(double(n)) : 0.0;
      EXPECT_NEAR(std::abs(f[k] - cf(float(want), 0)), 0.0, 2e-5 * std::sqrt(double(n))) << n << " " << k;
      double wantb = (k == n - 1) ? std::sqrt(double(n)) : 0.0;
      EXPECT_NEAR(std::abs(b[k] - cf(float(wantb), 0)), 0.0, 2e-5 * std::sqrt(double(n))) << n << " " << k;
    }
  }
}

// Ranks 1 to 3 with and without dim against FFTW over the same dimensions.
TEST(MixedRadix, RanksAndChosenDimensions) {
  std::array<int, 3> shape{6, 5, 8};
  const int nt = 6 * 5 * 8;
  auto x = random_vector(nt, 7);
  auto v3 = column_major_view<3>(x.data(), shape);
  auto all = FFT<3>(v3);
  auto ref = fftw_dft(x, {6, 5, 8}, -1);
  EXPECT_LT(rel_error(all.data, ref, 1.0L / std::sqrt(240.0L)), 2e-6);
  // Only the second dimension: each line along it is a 5-point transform.
  std::vector<int> d2 = {2};
  auto second = FFT<3>(v3, std::span<const int>(d2), false);
  std::vector<cf> want(nt);
  for (int k = 0; k < 8; ++k)
    for (int i = 0; i < 6; ++i) {
      std::vector<cf> line(5);
      for (int j = 0; j < 5; ++j) line[j] = x[i + 6 * (j + 5 * k)];
      auto t = direct_dft(line, -1, 1.0L / std::sqrt(5.0L));
      for (int j = 0; j < 5; ++j) want[i + 6 * (j + 5 * k)] = cf(float(t[j].real()), float(t[j].imag()));
    }
  EXPECT_LT(rel_error(second.data, want), 2e-6);
  // dim (3, 1) is the same as (1, 3); the two in turn give the whole
  // transform after the second dimension alone.
  std::vector<int> d31 = {3, 1};
  auto rest = FFT<3>(column_major_view<3>(second.data.data(), shape), std::span<const int>(d31), false);
  EXPECT_LT(rel_error(rest.data, all.data), 2e-6);
  // An empty dim list gives an unchanged copy.
  std::vector<int> none;
  auto same = FFT<3>(v3, std::span<const int>(none), false);
  EXPECT_EQ(same.data, x);
  // Rank 2 through a strided view (every second column of a wider array).
  std::vector<cf> wide(4 * 6);
  auto src = random_vector(4 * 6, 9);
  wide = src;
  CView<2> sv;
  sv.data = wide.data();
  sv.shape = {4, 3};
  sv.stride = {1, 8};
  auto s2 = FFT<2>(sv);
  std::vector<cf> packed;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) packed.push_back(wide[i + 8 * j]);
  auto r2 = fftw_dft(packed, {4, 3}, -1);
  EXPECT_LT(rel_error(s2.data, r2, 1.0L / std::sqrt(12.0L)), 2e-6);
  // A length-1 dimension is left alone but counts 1 in the scale.
  std::vector<cf> col = random_vector(7, 3);
  auto c1 = FFT<2>(column_major_view<2>(col.data(), {1, 7}));
  auto r1 = FFT(col);
  EXPECT_LT(rel_error(c1.data, r1), 1e-7);
}

// Lengths made of 2, 3 and 5 in several dimensions of one array, beside
// one of another make: each dimension takes its own tables, and the lines
// of the later dimensions (elements far apart) are transformed as well as
// the first.
TEST(MixedRadix, SeveralDimensionsOfDifferentMakes) {
  const std::vector<int> shape = {32, 3, 48};
  const int nt = 32 * 3 * 48;
  const auto x = random_vector(nt, 21);
  const auto ref = fftw_dft(x, shape, 1);
  auto y = x;
  FFT_In_Place(y, shape, std::nullopt, true);
  EXPECT_LT(rel_error(y, ref, 1.0L / std::sqrt(static_cast<long double>(nt))), 2e-6);
  // The third dimension alone, line by line against the direct sum.
  y = x;
  std::vector<int> d3 = {3};
  FFT_In_Place(y, shape, std::span<const int>(d3), false);
  double worst = 0;
  for (int l = 0; l < 32 * 3; ++l) {
    std::vector<cf> v(48), got(48);
    for (int j = 0; j < 48; ++j) {
      v[j] = x[l + 96 * j];
      got[j] = y[l + 96 * j];
    }
    worst = std::max(worst, rel_error(got, direct_dft(v, -1, 1.0L / std::sqrt(48.0L))));
  }
  EXPECT_LT(worst, 2e-6);
}

// A line gives the same transform, bit for bit, whether its elements are
// consecutive (one vector, or the first dimension of several lines) or lie
// jc apart (the second dimension): the sweeps over consecutive elements and
// the interleaved ones do the same operations.  The lengths mix every kind
// of pass, small and large spans, odd position counts and digit-reversal
// cycles of the square-free factors; eleven lines put eight side by side
// where the length allows.
TEST(MixedRadix, ConsecutiveAndInterleavedLinesAgreeBitForBit) {
  for (int n : {2, 3, 4, 5, 6, 8, 12, 16, 20, 30, 36, 48, 64, 100, 128, 210, 250, 360, 384, 1000, 1024, 2 * 61,
                3 * 3 * 7 * 11, 4000, 4096, 4 * 1009, 6144, 9000}) {
    if (kSanitized && n > 1100) continue;
    for (bool inv : {false, true})
      for (const int lines : {3, 11}) {  // 11: eight lines side by side and three alone
        auto x = random_vector(lines * n, 5 * n + inv);
        std::vector<cf> across(static_cast<std::size_t>(lines) * n), down(across.size());
        for (int l = 0; l < lines; ++l)
          for (int j = 0; j < n; ++j) {
            across[l + lines * j] = x[l * n + j];  // shape (lines, n): the line along dimension 2
            down[j + n * l] = x[l * n + j];        // shape (n, lines): the line along dimension 1
          }
        std::vector<int> d2 = {2}, d1 = {1};
        auto a = FFT<2>(column_major_view<2>(across.data(), {lines, n}), std::span<const int>(d2), inv);
        auto d = FFT<2>(column_major_view<2>(down.data(), {n, lines}), std::span<const int>(d1), inv);
        for (int l = 0; l < lines; ++l) {
          std::vector<cf> v(x.begin() + l * n, x.begin() + (l + 1) * n);
          auto y = FFT(v, std::nullopt, inv);
          for (int j = 0; j < n; ++j) {
            ASSERT_EQ(a.data[l + lines * j], y[j]) << "n = " << n << " line " << l << " element " << j;
            ASSERT_EQ(d.data[j + n * l], y[j]) << "n = " << n << " line " << l << " element " << j;
          }
        }
      }
  }
}

// Lines whose elements lie a page or more apart (the later dimensions of
// large arrays) are copied a few dozen at a time into a tile and transformed
// there; a count of lines that is no multiple of the tile leaves some for
// the lines side by side and a few alone.  Every line must still get the
// values it gets alone, bit for bit, on either road: scaled from a copy
// (FFT), scaled in place, and unscaled in place (Transform_Dimension).
TEST(MixedRadix, LinesFarApartAgreeBitForBitWithTheLineAlone) {
  struct Case {
    int n, lines;
  };
  // 555 = 17 tiles of 32, then 8 side by side and 3 alone; 539 = 33 tiles
  // of 16 (the tile of the longer lengths), 8 and 3; 1029 = 32 tiles and 5.
  for (const Case& k : {Case{16, 555}, Case{48, 1029}, Case{128, 555}, Case{4000, 555}, Case{6144, 539}}) {
    if (kSanitized && k.n > 1100) continue;
    const int n = k.n, lines = k.lines;
    const std::int64_t ntot = std::int64_t{lines} * n;
    const auto x = random_vector(static_cast<int>(ntot), 7 * n + lines);
    for (bool inv : {false, true}) {
      std::vector<std::vector<cf>> scaled(lines), unscaled(lines);
      for (int l = 0; l < lines; ++l) {
        std::vector<cf> v(n);
        for (int j = 0; j < n; ++j) v[j] = x[l + std::int64_t{lines} * j];
        scaled[l] = FFT(v, std::nullopt, inv);
        unscaled[l] = v;
        Transform_Dimension(unscaled[l], n, n, n, inv);
      }
      const std::vector<int> shape = {lines, n}, d2 = {2};
      for (bool portable : {false, true}) {
        brtl::set_portable_road(portable);
        const auto copied = FFT<2>(column_major_view<2>(x.data(), {lines, n}), std::span<const int>(d2), inv);
        auto in_place = x;
        FFT_In_Place(in_place, shape, std::span<const int>(d2), inv);
        auto plain = x;
        Transform_Dimension(plain, ntot, n, ntot, inv);
        brtl::set_portable_road(false);
        for (int l = 0; l < lines; ++l)
          for (int j = 0; j < n; ++j) {
            const std::int64_t at = l + std::int64_t{lines} * j;
            const char* road = portable ? " portable" : " wide";
            ASSERT_EQ(copied.data[at], scaled[l][j]) << "n = " << n << " line " << l << " element " << j << road;
            ASSERT_EQ(in_place[at], scaled[l][j]) << "n = " << n << " line " << l << " element " << j << road;
            ASSERT_EQ(plain[at], unscaled[l][j]) << "n = " << n << " line " << l << " element " << j << road;
          }
      }
    }
  }
}

TEST(MixedRadix, BadArgumentsAreRefusedWithTheArrayUnchanged) {
  std::vector<cf> x = random_vector(12, 1);
  const std::vector<cf> orig = x;
  std::array<int, 2> shape{3, 4};
  int stat = -7;
  for (std::vector<int> d : {std::vector<int>{3}, std::vector<int>{0}, std::vector<int>{1, -1}}) {
    stat = -7;
    FFT_In_Place(x, shape, std::span<const int>(d), false, &stat);
    EXPECT_EQ(stat, fft_bad_argument);
    EXPECT_EQ(x, orig);
  }
  std::array<int, 2> wrong{5, 4};
  FFT_In_Place(x, wrong, std::nullopt, false, &stat);
  EXPECT_EQ(stat, fft_bad_argument);
  EXPECT_EQ(x, orig);
  // The array forms report the same through FFT_Last_Status and stat, and
  // stop the program with a message when no stat is given.
  std::vector<int> d4 = {4};
  auto r = FFT(x, std::span<const int>(d4), false, &stat);
  EXPECT_EQ(stat, fft_bad_argument);
  EXPECT_EQ(r, x);  // the copy comes back untransformed
  EXPECT_EQ(FFT_Last_Status, fft_bad_argument);
  auto prev = brtl::set_stop_handler(brtl::throwing_stop_handler);
  EXPECT_THROW(FFT(x, std::span<const int>(d4)), brtl::StopRequested);
  brtl::set_stop_handler(prev);
  (void)FFT(x);
  EXPECT_EQ(FFT_Last_Status, fft_ok);
}

TEST(MixedRadix, TransformDimensionLeavesShortLinesAlone) {
  std::vector<cf> x = {cf(2, 3)};
  int stat = 55;
  Transform_Dimension(x, 1, 1, 1, false, &stat);
  EXPECT_EQ(x[0], cf(2, 3));
  EXPECT_EQ(stat, 55);  // not written for n < 2
  // Unscaled transform of one dimension.
  std::vector<cf> y = random_vector(10, 4);
  auto want = direct_dft(y, 1, 1);
  Transform_Dimension(y, 10, 10, 10, true, &stat);
  EXPECT_EQ(stat, 0);
  EXPECT_LT(rel_error(y, want), 2e-6);
}
