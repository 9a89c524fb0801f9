// The reader of Rietveld profile files (".prf"): observed, calculated and
// background profiles, the reflections of every phase with their tick
// rows, propagation vectors and excluded regions.
#pragma once

#include <string>
#include <string_view>

#include "data_io/profile_store.h"

namespace vireo2006 {

inline constexpr int MAX_PRF_PHASES = 16;

// Reads one profile file into the two records (cleared first).  error
// true: message says why and the records are to be discarded; error false:
// message is empty, or a note for the user on a file read in part (a
// pair-distribution list that ends before the count of points it gives).
void Read_Prf_File(std::string_view file_name, DIFFRACTION_PATTERN_TYPE& pattern, PRF_INFO_ADD_TYPE& prf_info,
                   bool& error, std::string& message);

// The zero and sample-displacement correction of a position:
// glb1 + glb8 cos(x/2) + glb9 sin(x/2) (degrees), or glb1 alone for
// time-of-flight files.
float Prf_Zero_Shift(float x, float glb1, float glb8, float glb9, bool tof = false);

// The number of blank-separated words of the left-adjusted text minus one.
int Count_Line_Columns(std::string_view text);

// The packed reflection code of h, k, l, the wavelength field w and the
// phase (phases 9..16 give a negative phase field), and back.
std::int32_t pack_reflection_code(int h, int k, int l, int w, int phase);
struct ReflectionCode {
  int h, k, l, w, phase;
};
ReflectionCode unpack_reflection_code(std::int32_t code);

}  // namespace vireo2006
