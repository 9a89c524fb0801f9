// Transform of a large prime length p through a chirp convolution in double
// precision (internal to library/fft): with c(u) = exp(s*pi*i*u^2/p),
//   X(k) = c(k) * sum_u x(u) c(u) conj(c(k - u)),
// a linear convolution of length 2p - 1 computed as a cyclic one of a length
// m >= 2p - 1 made of the factors 2, 3 and 5 (a multiple of 4).  The
// convolution runs a decimation-in-frequency transform (its output left in
// digit-reversed order), the product with the kernel's transform (kept in the
// same order) and the matching decimation-in-time transform back, on split
// real and imaginary parts.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace BRTL_FFT::detail {

class ChirpPlan {
 public:
  // The tables of prime length p (>= 2); throws std::bad_alloc when their
  // storage cannot be had.
  explicit ChirpPlan(int p);
  int length() const { return p_; }
  // Bytes the plan's tables take.
  std::size_t bytes() const {
    return sizeof(double) * (tw_.size() + chirp_re_.size() + chirp_im_.size() + kern_re_.size() + kern_im_.size());
  }
  // Doubles of work storage run() needs.
  std::size_t work_size() const { return 2 * static_cast<std::size_t>(m_); }
  // Transforms e[0], e[st], ..., e[(p-1)*st] in place, unscaled: negative
  // exponent, positive when inv.  work holds work_size() doubles.
  void run(std::complex<float>* e, std::int64_t st, bool inv, double* work) const;
  // The length of the cyclic convolution for prime length p.
  static std::int64_t convolution_length(int p);

 private:
  struct Stage {
    int r;            // radix
    std::int64_t sp;  // positions of a group (span / r)
    std::size_t tw;   // rotation factors: (r-1)*sp real parts, then as many imaginary ones
  };
  void convolve(double* re, double* im) const;
  void convolve_wide(double* re, double* im) const;
  void forward(double* re, double* im, bool last) const;

  int p_;
  std::int64_t m_;
  std::vector<Stage> stages_;  // in the order of the forward transform; the last has r = 4, sp = 1
  std::vector<double> tw_;
  std::vector<double> chirp_re_, chirp_im_;  // c(u), negative exponent, u < p
  std::vector<double> kern_re_, kern_im_;    // transformed kernel / m, each 16-block transposed
};

// The plan of prime length p, shared: built on first use and kept for later
// transforms of the same length (the lengths used last, up to 8 of them and
// 64 MiB of tables).  Safe to call from several threads; throws
// std::bad_alloc when storage cannot be had.
std::shared_ptr<const ChirpPlan> chirp_plan(int p);

}  // namespace BRTL_FFT::detail
