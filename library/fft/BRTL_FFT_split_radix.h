// Split-radix complex transform of power-of-two length (2 to 1048576) and
// the convolutions of sampled functions built on it.
//
//   forward: X(k) = sum_j x(j) exp(-2 pi i jk/n), unscaled;
//   inverse (mode "INV"): X(k) = (1/n) sum_j x(j) exp(+2 pi i jk/n).
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace BRTL_FFT {

// An equidistant grid of N_Points abscissae from X_First to X_Last.
struct SAMPLING_INTERVAL_TYPE {
  std::int32_t N_Points = 0;
  float X_First = 0.0f;
  float X_Last = 0.0f;
};

// A sampled function: value at the abscissa x for the parameter vector.
using Sampled_Function = float (*)(float x, std::span<const float> params);

// In place.  status (optional): 1 for a length of 1 or one that is not a
// power of two up to 2^20, the vector left as it was; 0 otherwise.  Without
// status such a length stops the program with a message.
void Split_Radix_FFT(std::span<std::complex<float>> x, std::optional<std::string_view> mode = std::nullopt,
                     int* status = nullptr);

// Copying form: the transform as a new vector; a length that is not a power
// of two from 2 to 2^20 stops the program with a message.
std::vector<std::complex<float>> Split_Radix_FFT(const std::vector<std::complex<float>>& x,
                                                 std::optional<std::string_view> mode = std::nullopt);

// Convolution of f and g sampled on the grid (N_Points a power of two from 2
// to 2^20), normalised to unit area.
std::vector<float> Convolve_Functions(Sampled_Function f, std::span<const float> f_params,
                                      Sampled_Function g, std::span<const float> g_params,
                                      const SAMPLING_INTERVAL_TYPE& grid);

// Convolution of f and g on a power-of-two grid symmetric about 0 of
// half-width f_params(1)*width_factor, resampled to n_out points.  An empty
// f_params, a half-width that is not a positive finite number or n_out < 1
// stops the program with a message.
std::vector<float> Convolve_Peak_Functions(Sampled_Function f, std::span<const float> f_params,
                                           Sampled_Function g, std::span<const float> g_params,
                                           float width_factor, int n_out);

}  // namespace BRTL_FFT
