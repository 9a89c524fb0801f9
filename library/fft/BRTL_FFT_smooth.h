// Transform of a length made of the factors 2, 3 and 5 and divisible by 16,
// up to 2^22 (internal to library/fft): self-sorting stages of radix 8 (then one of 4
// or 2; radix 4 and one 2 beside threes and fives), then 3s and 5s,
// between two split real/imaginary work lines, with the
// rotation factors of the length tabled once and kept.  Stage i, of radix p
// on sub-transforms of length p*m interleaved s apart, takes
//   y[k + s*(p*j + r)] = w^(j*r) * sum_q x[k + s*(j + q*m)] * exp(-+2 pi i q r/p),
// w = exp(-+2 pi i/(p*m)), for k < s, j < m; the last stage leaves the
// transform in natural order.
#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace BRTL_FFT::detail {

class SmoothPlan {
 public:
  // The tables of length n (smooth_length(n) must hold); throws
  // std::bad_alloc when their storage cannot be had.
  explicit SmoothPlan(int n);
  int length() const { return n_; }
  // Bytes the plan's tables take.
  std::size_t bytes() const { return sizeof(float) * (twr_.size() + twi_.size()); }
  // Floats of work storage run() needs, and run_lines() for lines jc
  // apart when jc > 1.
  std::size_t work_size(std::int64_t jc = 1) const {
    const std::size_t one = 4 * static_cast<std::size_t>(n_ + kPad);
    if (jc <= 1 || n_ > kLinesMax) return one;
    std::size_t lines = lanes_size();
    if (jc >= kTileStride) lines += 2 * static_cast<std::size_t>(tile_lines(n_)) * static_cast<std::size_t>(n_);
    return std::max(one, lines);
  }
  // Floats between the four parts of the work lines (per lane when lines
  // go side by side), so that values at the same place of each part do not
  // share a set of the cache.
  static constexpr int kPad = 272, kLanesPad = 16;
  // Lines whose elements lie kTileStride or more apart (a page of the
  // system's memory) are copied a tile of tile_lines(n) lines at a time
  // into the work storage and transformed there.
  static constexpr std::int64_t kTileStride = 512;
  static constexpr int tile_lines(std::int64_t n) { return n <= 4096 ? 32 : 16; }
  // Copies of each rotation factor of a stage whose sub-transforms lie 8 or
  // more apart, one per lane of the widest road.
  static constexpr int kTabledLanes = 8;
  // Longest length run_lines() takes.
  static constexpr int kLinesMax = 1 << 14;
  // The transform of the n consecutive values at in, each multiplied by
  // scale first, into the n values at e (in may be e): negative exponent,
  // positive when inv; on the wide road (256-bit vectors) when wide, which
  // gives the same values bit for bit.  work holds work_size() floats.
  void run(std::complex<float>* e, const std::complex<float>* in, float scale, bool inv, bool wide,
           float* work) const;
  // Transforms, as run() does, the lines in + l, l < count, whose elements
  // lie jc apart (count <= jc), into the lines e + l laid out alike, several
  // side by side (8 on the wide road, 4 otherwise), which gives each the
  // values run() gives it; returns the number of lines done, the first ones
  // (count rounded down to a multiple of 8 or 4).  Lines kTileStride or
  // more apart go through tiles of tile_lines(n) lines first.  work holds
  // work_size(jc) floats; n <= kLinesMax.
  std::int64_t run_lines(std::complex<float>* e, const std::complex<float>* in, float scale, std::int64_t jc,
                         std::int64_t count, bool inv, bool wide, float* work) const;
  // True for the lengths this road takes: made of 2, 3 and 5, divisible by
  // 16 and at most kSmoothMax (the tables take about 16 bytes a point and
  // the work lines 16, beside the array's 8; longer lengths keep to the
  // passes that need neither).
  static bool smooth_length(int n);
  static constexpr int kSmoothMax = 1 << 22;

  struct Stage {
    int p;                // radix
    std::int64_t s, m;    // sub-transforms s apart, m positions each
    std::int64_t tlen;    // rotation factors per power r = 1..p-1
    std::int64_t tstep;   // table entries from position j to j+1
    std::size_t tw;       // first factor in the tables
  };

 private:
  // Floats of the work lines of run_lines() (four parts of eight lanes).
  std::size_t lanes_size() const { return 4 * 8 * static_cast<std::size_t>(n_ + kLanesPad); }
  int n_;
  std::vector<Stage> stages_;
  std::vector<float> twr_, twi_;  // rotation factors, negative exponent
};

// The plan of length n, shared: built on first use and kept for later
// transforms of the same length (as the chirp plans are).
std::shared_ptr<const SmoothPlan> smooth_plan(int n);

}  // namespace BRTL_FFT::detail
