// General mathematics: integer arithmetic (factorials, greatest common
// divisor, least common multiple, primitive integer vectors).
#pragma once

#include <array>
#include <optional>
#include <span>

#include "BRTL_Math_General_core.h"

namespace BRTL_Math_General {

// The first 1000 prime numbers, 2 .. 7919, increasing; positions 1-based
// through prime_at(i) = primes_table[i-1].
extern const std::array<int, 1000> primes_table;

// n! for 1 <= n <= 12; 1 for n <= 0.  For n > 12 the value does not fit a
// 32-bit integer: the result is 0 and the module error pair is set.
int factorial(int n);
// n! as the plain product 1 x 2 x ... x n (1 for n <= 0); overflows to
// infinity from n = 35 (single) and n = 171 (double) on.
float factorial_sp(int n);
double factorial_dp(int n);

// Greatest common divisor by Euclid's algorithm (positive arguments).  A zero
// argument gives the other argument (pgcd(0, 0) = 0) instead of a division
// by zero.
int pgcd(int a, int b);

// Least common multiple (positive arguments); the larger argument when the
// smaller is 1 or less.  A result beyond the 32-bit range is not formed: the
// module error pair is set and the result is 0.
int ppcm(int a, int b);

// True when v is primitive: no prime of the table up to the limit (default:
// the largest absolute component) divides every component.  An all-zero or
// empty v is not primitive.
bool co_prime(std::span<const int> v, std::optional<int> limit = std::nullopt);

// w = v with all common prime factors divided out; f (when given) = their
// product.  w must have the size of v.
void co_prime_vector(std::span<const int> v, std::span<int> w, int* f = nullptr);

}  // namespace BRTL_Math_General
