// X-space conversions of one profile (pattern and extra record, in place):
// points, their order, the limits, the reflection markers and the excluded
// regions.  2theta and TOF always pass through d.
#pragma once

#include "data_io/profile_store.h"

namespace vireo2006 {

void Convert_2theta_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_TOF_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_D_To_2theta(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_D_To_TOF(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_D_To_Q(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_Q_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_D_To_S(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_S_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_S_To_Q(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);
void Convert_Q_To_S(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e);

// Reverses the first Npts elements of every per-point array the pattern
// holds (x, y, sigma, y_calc, background, point status, contributions), so
// that they stay on their points.
void Reverse_Profile_Points(DIFFRACTION_PATTERN_TYPE& p);

// d from a time of flight with TOF = dtt1 d + dtt2 d^2.
float tof_to_d(float t, float dtt1, float dtt2);

}  // namespace vireo2006
