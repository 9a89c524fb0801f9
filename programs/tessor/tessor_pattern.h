// Simulated constant-wavelength powder patterns: the profile widths with
// size and strain broadening, the profile sum over a 2theta grid, counting
// noise, and the XY, PRF and pdpf files.
//
// The profile parameters are those of the current simulation profile
// (PATTERN_PROFILE_MODULE); widths are in degrees 2theta and all arithmetic
// is single precision.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace tessor {

// Gaussian and Lorentzian widths of a pseudo-Voigt of width H and of the
// Lorentzian fraction in PROFILE_ETA.
void CALCUL_HGHL(float H, float& HG, float& HL);
// Width and Lorentzian fraction of the Voigt of widths HG and HL.
void CALCUL_H_ETA(float HG, float HL, float& H, float& eta);
// PROFILE_H and PROFILE_ETA at 2theta (degrees) from the instrumental width
// H (PROFILE_ETA holding the instrumental eta), broadened by size and strain.
void CALCUL_NEW_PROFILE_PV(float H, float two_theta);
// The same from the instrumental Gaussian and Lorentzian widths.
void CALCUL_NEW_PROFILE_TCH(float HG, float HL, float two_theta);

// The grid of a simulation: NPTS points from two_theta_min by PATTERN_STEP
// (0 for a step that is not positive); -1 when the step makes more than
// max_pattern_points, which no pattern holds.
inline constexpr int max_pattern_points = 1000000;
int pattern_point_count(float two_theta_min, float two_theta_max);

// Width and Lorentzian fraction of the profile at every grid point, from the
// current simulation profile.  False when the settings give no width at
// some point (a negative squared width, or both widths zero); `bad` then
// holds that point's 2theta.
bool pattern_widths(float two_theta_min, int npts, std::vector<float>& H, std::vector<float>& eta, float& bad);

// Ycalc of every grid point: PATTERN_SCALE times the sum of the unit-area
// pseudo-Voigt profiles of the reflections within PATTERN_RANGE widths on
// either side, plus PATTERN_BACKGROUND.  Only the reflections inside each
// point's window are visited.
std::vector<float> pattern_profile_sum(float two_theta_min, const std::vector<float>& H,
                                       const std::vector<float>& eta, std::span<const float> two_theta,
                                       std::span<const float> intensity);

// Seeds the uniform source of the counting noise: a first word 0 takes a
// fresh seed from the clock.
void INIT_RANDOM(const std::array<int, 8>& seed);
// Poisson counts of the given means, as reals.
std::vector<float> poisson_counts(std::span<const float> mean);

// Turns a reflection list with its 2theta positions and intensities into a
// simulated pattern and writes its files.  beam: 'x' (X-ray set) or 'n'
// (neutron set).  pdpf_lines: the reflection list of the pdpf file (written
// when HKL_PDPF is set).  seed: the noise seed; none draws a fresh one.
void CREATE_DIFFRACTION_PATTERN(char beam, float wavelength, float two_theta_min, float two_theta_max,
                                const BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE& reflections,
                                std::span<const float> two_theta, std::span<const float> intensity,
                                const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                                const std::vector<std::string>& pdpf_lines,
                                std::optional<std::array<int, 8>> seed = std::nullopt);

}  // namespace tessor
