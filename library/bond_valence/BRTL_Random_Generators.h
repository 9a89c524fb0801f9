// Random deviates of the common distributions.
//
// Every routine draws its uniforms U in [0, 1) from the module's own source,
// a xoshiro256** generator whose seed is 8 integers of 32 bits
// (set_random_seeds; at program start a fixed seed, so runs repeat).
//
// Routines taking `first`: true computes the set-up values for the given
// parameters, keeps them and draws; false reuses the kept values and ignores
// changed parameters.  Each family keeps one set (modal binomial, BTPE
// binomial, beta, gamma above 1, gamma below 1 - shared by the gamma and
// chi-square routines -, generalized inverse Gaussian, multivariate normal,
// von Mises); the Student t routine keys its set-up on the degrees of
// freedom.
//
// Routines that check their parameters clear the error pair first and set
// it on a bad parameter; no deviate is produced then (the result is 0).
// Module state is not locked: one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "brtl_error.h"

namespace BRTL_Random_Generators {

inline bool err_random = false;
inline brtl::Message err_random_mess;
void init_err_random();

// Number of 32-bit integers of the seed of the uniform source.
inline constexpr int random_seed_size = 8;

// One uniform deviate in [0, 1) (24 random bits).
float random_uniform();

// Seed dialogue: prompts on the console, reads random_seed_size integers
// (list-directed) from `lun_in` (default standard input), echoes them on
// `lun_out` (default standard output), seven to a line, and restarts the
// uniform source from them.  Input that holds too few valid integers leaves
// the source as it was and sets the error pair.
void set_random_seeds(int lun_in = 5, int lun_out = 6);

// Restarts the uniform source from the given seed words (the same words
// give the same sequence of deviates).
void seed_random_source(const std::array<int, random_seed_size>& seed);

// ---- integer deviates ----
// A Poisson count of mean `a`, a whole number held in a double: the counts
// of a strong pattern pass 2^31 (a 32-bit count stopped there), and a double
// holds every whole number up to 2^53.  A negative mean gives its
// truncation, one that is not a number 0.
double random_poisson_counts(float a);
int random_poisson_product(float a);
int random_poisson_normal_approx(float a, int method, int variant);
float binomial_probability(int n, float p, int r);
double log_gamma(double x);
int random_binomial_modal(int n, float p, bool first);
int random_binomial_btpe(int n, float p, bool first);
int random_negative_binomial_deviate(float sk, float p);
void random_permutation(std::span<int> list, int n);

// ---- continuous deviates ----
float random_normal_deviate();
float random_normal_by_method(int method);  // 2 Box-Muller, 3 ratio of uniforms; other: 0
// d: lower triangle packed by rows; f: Cholesky factor packed by columns
// (kept by the caller between calls); status 1 when d is not positive
// definite.  mean, x: n entries; d, f: n(n+1)/2.
void random_multinormal_deviate(int n, std::span<const float> mean, std::span<const float> d, std::span<float> f,
                                bool first, std::span<float> x, int& status);
float random_gamma_deviate(float s, bool first);
float random_gamma_above_one(float s, bool first);
float random_gamma_below_one(float s, bool first);
float random_chi_square_deviate(int ndf, bool first);
float random_exponential_deviate();
float random_weibull_deviate(float a);
float random_beta_deviate(float a, float b, bool first);
float random_student_t_deviate(int m);
float random_cauchy_deviate();
float random_gig_deviate(float h, float b, bool first);
float random_von_Mises(float k, bool first);
float von_mises_integral(float a, float b, float k);

}  // namespace BRTL_Random_Generators
