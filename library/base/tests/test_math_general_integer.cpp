/*
 * Checks the integer helpers against known answers: a prime table, factorials, common divisors and
 * multiples, and the reduction of integer vectors. Overflow is read from the shared err_mathgen
 * flag, so a test that asserts on it calls init_err_mathgen first; otherwise an earlier failure
 * would pass for its own. Most cases sit in small tables walked by a loop.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "BRTL_Math_General_integer.h"

using namespace BRTL_Math_General;

TEST(IntegerArithmetic, PrimeTable) {
  EXPECT_EQ(primes_table[0], 2);
  EXPECT_EQ(primes_table[4], 11);
  EXPECT_EQ(primes_table[999], 7919);
  for (int i = 1; i < 1000; ++i) ASSERT_LT(primes_table[i - 1], primes_table[i]);
}

TEST(IntegerArithmetic, Factorials) {
  init_err_mathgen();
  // 12! is the largest factorial below INT_MAX (2147483647); 13! is 6227020800. Zero and negative
  // arguments give 1 without raising the flag.
  EXPECT_EQ(factorial(12), 479001600);
  EXPECT_EQ(factorial(0), 1);
  EXPECT_EQ(factorial(-3), 1);
  EXPECT_FALSE(err_mathgen);
  // 13! does not fit: the documented 0, and the overflow is reported.
  EXPECT_EQ(factorial(13), 0);
  EXPECT_TRUE(err_mathgen);
  init_err_mathgen();
  EXPECT_EQ(factorial_dp(20), 2432902008176640000.0);
  EXPECT_EQ(factorial_dp(-1), 1.0);
  EXPECT_EQ(factorial_sp(5), 120.0f);
  // The real versions go to infinity on overflow: 34! is about 2.95e38 and fits a float, whose
  // limit is 3.40e38, while 35! does not. For a double the last that fits is 170!.
  EXPECT_TRUE(std::isinf(factorial_sp(35)));
  EXPECT_FALSE(std::isinf(factorial_sp(34)));
  EXPECT_TRUE(std::isinf(factorial_dp(171)));
  EXPECT_FALSE(std::isinf(factorial_dp(170)));
}

TEST(IntegerArithmetic, GcdAndLcm) {
  struct Case { int a, b, gcd, lcm; };
  const Case cases[] = {
      {12, 18, 6, 36}, {7, 7, 7, 7}, {9, 28, 1, 252}, {4, 6, 2, 12},
      {2, 7, 1, 14},   {3, 3, 3, 3}, {1, 9, 1, 9},   {9, 1, 1, 9},
      {360, 84, 12, 2520}, {1024, 96, 32, 3072}, {30011, 30013, 1, 900720143},
  };
  init_err_mathgen();
  for (const auto& c : cases) {
    EXPECT_EQ(pgcd(c.a, c.b), c.gcd) << c.a << "," << c.b;
    EXPECT_EQ(ppcm(c.a, c.b), c.lcm) << c.a << "," << c.b;
  }
  EXPECT_FALSE(err_mathgen);
}

TEST(IntegerArithmetic, ZeroArgumentsDoNotDivideByZero) {
  EXPECT_EQ(pgcd(12, 0), 12);
  EXPECT_EQ(pgcd(0, 5), 5);
  EXPECT_EQ(pgcd(0, 0), 0);
  EXPECT_EQ(ppcm(0, 9), 9);  // the smaller argument is <= 1
  EXPECT_EQ(ppcm(0, 0), 0);
}

TEST(IntegerArithmetic, LcmOverflowIsReported) {
  init_err_mathgen();
  // Both numbers are prime, so their multiple is the product, 4295229443, which is beyond an int.
  EXPECT_EQ(ppcm(65537, 65539), 0);
  EXPECT_TRUE(err_mathgen);
  init_err_mathgen();
  EXPECT_EQ(ppcm(INT_MAX, 2), 0);
  EXPECT_TRUE(err_mathgen);
  init_err_mathgen();
}

TEST(IntegerArithmetic, CoPrime) {
  struct Case { std::vector<int> v; bool primitive; };
  const Case cases[] = {
      {{2, 4, 6}, false}, {{2, 3, 4}, true}, {{0, 0, 0}, false}, {{0, 1, 0}, true},
      {{0, 0, 6}, false}, {{-6, 9, 15}, false}, {{7919, 0}, false}, {{7919, 7918}, true},
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(co_prime(c.v, std::nullopt), c.primitive);
  const std::vector<int> v{6, 9};
  EXPECT_TRUE(co_prime(v, 2));   // only the prime 2 is tried
  EXPECT_FALSE(co_prime(v, 3));  // 3 is tried too
}

TEST(IntegerArithmetic, CoPrimeVector) {
  struct Case { std::vector<int> v, w; int f; };
  // The factor f is positive and the signs stay in w: -7 becomes 7 * -1. A zero vector has no
  // divisor to take out and gets f = 1.
  const Case cases[] = {
      {{4, -6, 8}, {2, -3, 4}, 2},
      {{0, 0, 6}, {0, 0, 1}, 6},
      {{1, 0, 0}, {1, 0, 0}, 1},
      {{9000, 18000}, {1, 2}, 9000},
      {{0, 0, 0}, {0, 0, 0}, 1},
      {{-7, 0, 14}, {-1, 0, 2}, 7},
  };
  for (const auto& c : cases) {
    // The fillers 99 and -1 appear in no expected result, so an output left unwritten fails the
    // comparison.
    std::vector<int> w(c.v.size(), 99);
    int f = -1;
    co_prime_vector(c.v, w, &f);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(f, c.f);
  }
  std::vector<int> w(2);
  co_prime_vector(std::vector<int>{10, 15}, w);  // f absent
  EXPECT_EQ(w, (std::vector<int>{2, 3}));
}
