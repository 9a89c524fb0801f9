// The powder-pattern record of the module BRTL_Diffraction_Patterns, the
// module's error pair, and the routines that size and trim its arrays.
//
// Point arrays are 1-based in the file formats and listings; here point i
// is element [i - 1] of each std::vector.  A record owns its arrays (copying
// a record copies them).  Every routine of the module that can fail clears
// err_diffpatt / err_diffpatt_mess on entry (unless its header says
// otherwise), sets them on failure and returns with its outputs as far as
// they got; callers test err_diffpatt after the call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace BRTL_Diffraction_Patterns {

inline bool err_diffpatt = false;
inline brtl::Message err_diffpatt_mess;
// A warning of the last read that succeeded all the same (a data line with
// more numbers than its columns take), empty when none; cleared by the
// pattern-file readers when they start.
inline std::string warn_diffpatt_mess;

void init_err_diffpatt();

struct DIFFRACTION_PATTERN_TYPE {
  brtl::FString<180> Title;
  brtl::FString<20> Radiation_Kind;       // "neutrons_cw", "xrays_cw", "neutrons_tof", ...
  brtl::FString<20> Scattering_Variable;  // "2theta", "TOF", ...
  brtl::FString<40> Legend_X;
  brtl::FString<40> Legend_Y;
  brtl::FString<20> Instrument;           // format number and mode keyword
  brtl::FString<512> File_Name;           // without its folder
  brtl::FString<512> File_Path;           // folder, ending in a separator
  float X_Min = 0.0f;
  float X_Max = 0.0f;
  float Y_Min = 0.0f;
  float Y_Max = 0.0f;
  float Scale_Factor = 0.0f;
  float Monitor = 0.0f;
  float Norm_Monitor = 0.0f;
  float Counting_Time = 0.0f;
  float Step = 0.0f;
  float T_Sample = 0.0f;
  float T_Setting = 0.0f;
  std::int32_t Npts = 0;
  bool Constant_Step = false;
  bool Use_Y = false;
  bool Use_Calc = false;
  bool Use_Background = false;
  bool Use_Sigma = false;
  bool Sigma_Is_Variance = true;  // Sigma holds variances
  bool X_Allocated = false;
  bool Y_Allocated = false;
  bool Calc_Allocated = false;
  bool Background_Allocated = false;
  bool Sigma_Allocated = false;
  bool Status_Allocated = false;
  // K-alpha1, K-alpha2, ratio K-alpha2/K-alpha1, K-beta, spare.
  std::array<float, 5> Wavelengths{};
  std::vector<float> X;
  std::vector<float> Y;
  std::vector<float> Sigma;
  std::vector<std::int32_t> Point_Status;
  std::vector<float> Y_Calc;
  std::vector<float> Background;
  std::vector<std::int32_t> Contributions;
};

// The most points a pattern may have: a count read from a file beyond it is
// refused instead of taking the memory.
inline constexpr std::int32_t max_pattern_points = 1 << 26;

// Sizes all seven arrays to npts (when given; else to the Npts of the
// record) and zeroes them (Point_Status 1).  Npts < 1: " Attempt to
// allocate Diffraction_Pattern with 0-dimension"; Npts above
// max_pattern_points: " Attempt to allocate Diffraction_Pattern with too
// many points"; the arrays are then unchanged.  Does not clear the error
// pair on entry.
void Allocate_Diffraction_Pattern(DIFFRACTION_PATTERN_TYPE& pattern, const std::int32_t* npts = nullptr);
inline void Allocate_Diffraction_Pattern(DIFFRACTION_PATTERN_TYPE& pattern, std::int32_t npts) {
  Allocate_Diffraction_Pattern(pattern, &npts);
}

// Releases the arrays a kind of pattern does not use: "DATA", "DATAS",
// "RIETV" or "GRAPH" (case-blind); any other kind releases nothing.
void Trim_Pattern_Arrays(DIFFRACTION_PATTERN_TYPE& pattern, std::string_view kind);

// Y_Min and Y_Max over points 1..Npts (the largest real and its negative
// when there is none).
void set_y_limits(DIFFRACTION_PATTERN_TYPE& pattern);

}  // namespace BRTL_Diffraction_Patterns
