// The instrumental resolution file of the refinement program, read into one
// record for the fitting dialogs: keyword lines (JOBT, PROF, WAVE, ...) and
// the table lines of three, five or six numbers.  The same reader takes
// back the resolution table that the constant-wavelength fit writes
// ("_pf.irf").  No GUI call besides the library's message boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "brtl_text.h"

namespace vireo2006 {

// Presence flags, in record order.
enum IrfFlag : int {
  irf_jobt = 0, irf_prof, irf_geom, irf_thrg, irf_table6, irf_wave, irf_cthm, irf_rkk, irf_asym,
  irf_tofrg, irf_sigma, irf_d2tot, irf_alfbe, irf_alfbt, irf_twoth, irf_d2tof, irf_gamma, irf_nflags
};

inline constexpr int irf_table6_rows = 2;
inline constexpr int irf_table3_rows = 160;

struct IRF_INFO_TYPE {
  std::array<std::int32_t, irf_nflags> flags{};
  brtl::FString<150> title;
  std::int32_t ireso = 0;
  std::int32_t job_type = 0;
  std::int32_t profile_code = 0;
  std::int32_t geometry = 0;
  std::int32_t num_points = 0;
  std::int32_t table6_count = 0;
  float geometry_param = 0.0f;
  float cthm = 0.0f;
  float rkk = 0.0f;
  float twoth = 0.0f;
  std::array<float, 2> asym{};
  std::array<float, 2> d2tof{};
  std::array<float, 3> profile_params{};
  std::array<float, 3> x_range{};
  std::array<float, 3> wave{};
  std::array<float, 3> sigma_coeffs{};
  std::array<float, 3> gamma_coeffs{};
  std::array<float, 4> d2tot{};
  std::array<float, 4> alfbe{};
  std::array<float, 4> alfbt{};
  std::array<std::array<float, 6>, irf_table6_rows> table6{};  // [r-1] is row r
  std::array<std::array<float, 3>, irf_table3_rows> table3{};  // [i-1] is row i
};

inline IRF_INFO_TYPE irf_info;

// Reads the file `name` (".irf" appended when the name holds no ".") into
// irf_info; error true when the file cannot be opened or its first line
// read (an error box says which).  Table lines beyond the record's rows are
// ignored with one warning box per file.  A line with a value that is not
// a finite number, or one that the fitting dialogs take outside the bounds
// of the fitting job, is refused with an error box naming the file and
// line (the table lines: one box per file): its values are not stored and
// its flag stays 0.
void Read_Irf_File(const std::string& name, bool& error);

}  // namespace vireo2006
