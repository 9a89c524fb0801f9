/*
 * Computes factorials, common divisors and multiples, and tests or strips common prime factors of
 * integer vectors. The two vector routines share a prime table built at compile time; each first
 * takes the largest component magnitude, which settles the trivial cases and helps bound how much
 * of the table is searched. The divisor and multiple routines work in 64 bits and narrow their
 * result on return.
 */
#include "BRTL_Math_General_integer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace BRTL_Math_General {

namespace {

// Trial division by the primes already found; a composite c has a prime factor no larger than its
// root, so the search can end there.
constexpr std::array<int, 1000> make_primes() {
  std::array<int, 1000> p{};
  int count = 0;
  for (int c = 2; count < 1000; ++c) {
    bool prime = true;
    for (int k = 0; k < count && p[k] * p[k] <= c; ++k)
      if (c % p[k] == 0) { prime = false; break; }
    if (prime) p[count++] = c;
  }
  return p;
}

// Widening comes first because the magnitude of INT_MIN, 2147483648, does not fit an int.
long long iabs64(int x) { return std::llabs(static_cast<long long>(x)); }

long long max_abs(std::span<const int> v) {
  long long m = 0;
  for (int x : v) m = std::max(m, iabs64(x));
  return m;
}

}  // namespace

constinit const std::array<int, 1000> primes_table = make_primes();
static_assert(make_primes()[999] == 7919);

int factorial(int n) {
  if (n > 12) {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    " factorial: n! does not fit a 32-bit integer for n > 12");
    return 0;
  }
  int f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// Exact through 13!, whose odd part 6081075 fits the 24-bit significand; from 14! on the product
// is rounded.
float factorial_sp(int n) {
  float f = 1.0f;
  for (int i = 2; i <= n; ++i) f *= static_cast<float>(i);
  return f;
}

double factorial_dp(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= static_cast<double>(i);
  return f;
}

int pgcd(int a, int b) {
  // 64-bit work values: the remainder of INT_MIN by -1 is not undefined here.
  long long u = std::max(a, b), v = std::min(a, b);
  if (v == 0) return static_cast<int>(u);
  if (u == 0) return static_cast<int>(v);
  for (;;) {
    long long r = u % v;
    u = v;
    v = r;
    if (r == 0) break;
  }
  return static_cast<int>(u);
}

int ppcm(int a, int b) {
  long long u = std::max(a, b), v = std::min(a, b);
  if (v <= 1) return static_cast<int>(u);
  const int lim = static_cast<int>(std::sqrt(static_cast<float>(u))) + 1;
  long long result = 1;
  auto overflow = [&]() {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    " ppcm: the least common multiple does not fit a 32-bit integer");
    return 0;
  };
  for (int i = 2; i <= lim; ++i) {
    // A factor shared by u and v enters result once but is removed from both. For 18 and 12,
    // result grows 2, 4, 12, 36 while both fall to 1.
    while (u % i == 0 || v % i == 0) {
      result *= i;
      if (result > INT_MAX) return overflow();
      if (u % i == 0) u /= i;
      if (v % i == 0) v /= i;
    }
  }
  if (u > 1) result *= u;
  if (result > INT_MAX) return overflow();
  // What is left of u or v is 1 or a prime above lim. For 21 and 14 both leave 7, which must count
  // once: 6 x 7 = 42.
  if (v > 1 && v != u) result *= v;
  if (result > INT_MAX) return overflow();
  return static_cast<int>(result);
}

bool co_prime(std::span<const int> v, std::optional<int> limit) {
  const long long m = max_abs(v);
  if (m == 1) return true;
  if (m == 0) return false;
  const long long L = limit ? *limit : m;
  int nprimes = 1000;
  // The first prime at or above L is tested too: (0, 7) has L = 7 and is divisible by 7 itself.
  if (L <= 7919) {
    nprimes = 1;
    for (int i = 0; i < 1000; ++i)
      if (primes_table[i] >= L) { nprimes = i + 1; break; }
  }
  for (int i = 0; i < nprimes; ++i) {
    const int p = primes_table[i];
    bool all = true;
    for (int x : v)
      if (x % p != 0) { all = false; break; }
    if (all) return false;
  }
  return true;
}

void co_prime_vector(std::span<const int> v, std::span<int> w, int* f) {
  const std::size_t n = std::min(v.size(), w.size());
  for (std::size_t i = 0; i < n; ++i) w[i] = v[i];
  long long fac = 1;
  if (f) *f = 1;
  const std::span<const int> wc(w.data(), n);
  const long long m = max_abs(wc);
  // An all-zero vector must leave here, since every prime divides it and the loop below would
  // never advance.
  if (m <= 1) return;
  int k = 1000;
  for (int i = 0; i < 1000; ++i)
    if (primes_table[i] > m) { k = i + 1; break; }
  int j = 1;
  while (j <= k) {
    const int p = primes_table[j - 1];
    bool all = true;
    for (std::size_t i = 0; i < n; ++i)
      if (w[i] % p != 0) { all = false; break; }
    // j stays on the same prime until it fails, so repeated factors go too: (4, 8, 12) becomes (2,
    // 4, 6), then (1, 2, 3), with fac = 4.
    if (all) {
      fac *= p;  // the product of removed primes divides m, so it fits
      for (std::size_t i = 0; i < n; ++i) w[i] /= p;
    } else {
      ++j;
    }
  }
  if (f) *f = static_cast<int>(fac);
}

}  // namespace BRTL_Math_General
