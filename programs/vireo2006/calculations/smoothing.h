// Smoothing of the loaded profiles: the Fourier low-pass filter (command
// 40020) and the five-point quadratic formula (command 40090), in place on
// the first profile, on every profile, or on a new copy of the first one;
// dialog 140 asks which.  The Fourier filter can also write the ratio of
// raw to smoothed intensity as the efficiency file vireo-2006.eff.
#pragma once

#include <span>

namespace vireo2006 {

inline constexpr int dialog_smoothing = 140;

void register_smoothing_dialog();

void Smooth_Fourier();
void Smooth_Polynomial();

// One pass of (-3, 12, 17, 12, -3) / 35 over points 3..n-2 from the values
// before the pass; the two points at each end stay; fewer than 5 points:
// unchanged.
void Smooth_Five_Points(std::span<float> y);

// Low-pass filter of y(1..n) with a window of pts points: the data padded
// with at least pts zeros to a power of two, transformed, damped by
// 1 - (pts j / m)^2 and transformed back; the end points copy their
// neighbours.  Fewer than 3 points: unchanged.
void smooft(std::span<float> y, int n, float pts);

// In-place complex transform of nn complex values (nn a power of 2, real
// and imaginary parts alternating): direction +1 sums data(k) exp(+2 pi i j
// k / nn), -1 the inverse without normalisation.
void Complex_FFT(std::span<float> data, int nn, int direction);
// Real transform of n values (n a power of 2) packed as n/2 complex values:
// forward leaves the zero frequency in data(1) and the highest in data(2);
// the inverse gives n/2 times the input.
void realft(std::span<float> data, int n, int direction);

}  // namespace vireo2006
