// The current instrument and orientation of BRTL_QNL_Instrm_Data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "BRTL_Math_types.h"
#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

struct DIFFRACTOMETER_TYPE {
  brtl::FString<80> Info = "Current_Instrument";
  brtl::FString<12> Name_Inst;
  brtl::FString<15> Geom = "Eulerian_4C";
  brtl::FString<6> BL_Frame = "z-up";
  brtl::FString<4> Dist_Units = "mm";
  brtl::FString<3> Rot_Order = "xyz";
  brtl::FString<4> Angl_Units = "deg";
  brtl::FString<30> Detector_Type;
  float Dist_Det = 0.0f;
  float Wave = 0.5f;
  float Wave_Min = 0.5f, Wave_Max = 0.5f;
  float Vert = 0.0f, Horiz = 0.0f;
  float Agap = 0.0f, Cgap = 0.0f;
  std::int32_t Np_Vert = 0, Np_Horiz = 0;
  bool Tilted = false;
  brtl::Mat3f Aux_Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  float Gamma_C = 0.0f, Nu_C = 0.0f;
  std::array<float, 3> Tilt_Angl{};
  std::int32_t Igeom = 0;
  std::int32_t Ipsd = 0;
  brtl::Mat3f Setting{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  bool Limits_Set = false;
  std::array<float, 2> Gamp_Limits{0.0f, 140.0f};
  std::array<float, 2> Gamn_Limits{0.0f, 0.0f};
  std::array<float, 2> Nu_Limits{-15.0f, 15.0f};
  float D_Min = 0.5f;
  std::array<float, 2> X_Limits{0.0f, 40.0f};
  std::array<float, 2> Z_Limits{0.0f, 40.0f};
  std::int32_t Num_Ang = 0;
  std::array<brtl::FString<12>, 15> Ang_Names{};
  std::array<std::array<float, 2>, 15> Ang_Limits{};
  std::array<float, 15> Ang_Offsets{};
  std::array<float, 15> Ang_Velocity{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::int32_t Num_Disp = 0;
  std::array<brtl::FString<12>, 10> Disp_Names{};
  std::array<std::array<float, 2>, 10> Disp_Limits{};
  std::array<float, 10> Disp_Offsets{};
  bool Aux_Flag = false;
  std::array<float, 3> Det_Offsets{};
  bool Range_Time_Set = false;
  std::vector<float> Range_Time;  // (2, 10, motors), first index fastest
  Array2<float> Alphas;           // (Np_Vert, Np_Horiz)
  bool Alphas_Set = false;
  brtl::FString<512> Alpha_File;
  bool Resol_Set = false;
  std::int32_t Res_Ncol = 0, Res_Nrow = 0;
  Array2<float> Resol_Surface;  // (Res_Nrow, Res_Ncol)
};

struct SXTAL_ORIENT_TYPE {
  bool Orient_Set = false;
  float Wave = 0.0f;
  brtl::Mat3f UB{};
  brtl::Mat3f UBinv{};
  brtl::Mat3f Conv{};
};

inline DIFFRACTOMETER_TYPE Current_Instrm = [] {
  DIFFRACTOMETER_TYPE d;
  d = DIFFRACTOMETER_TYPE{};
  // until the first read the record holds zeros and empty texts
  d.Info = "";
  d.Geom = "";
  d.BL_Frame = "";
  d.Dist_Units = "";
  d.Rot_Order = "";
  d.Angl_Units = "";
  d.Wave = d.Wave_Min = d.Wave_Max = 0.0f;
  d.Aux_Matrix = {};
  d.Setting = {};
  d.Gamp_Limits = {};
  d.Nu_Limits = {};
  d.D_Min = 0.0f;
  d.X_Limits = {};
  d.Z_Limits = {};
  d.Ang_Velocity = {};
  return d;
}();
inline SXTAL_ORIENT_TYPE Current_Orient;
inline bool Current_Instrm_Set = false;

// Orientation: UB (times R on the left when R is given), its inverse (zero
// when singular), the wavelength and Conv = R or the identity.
void Set_Orientation_UB(float wave, const brtl::Mat3f& UB, const brtl::Mat3f* R = nullptr);

}  // namespace BRTL_QNL_Instrm_Data

namespace BRTL_QNL_Instrm_Data {

// The most pixels a side of a 2-D detector that an instrument file may give
// (no real detector reaches it).
inline constexpr int kMaxDetectorPixels = 16384;

// Reads an instrument description file into Current_Instrm (and
// Current_Orient when it has "UBMAT").  Does not clear the error pair on
// entry.  A "GEOM" line whose text does not start with an integer, more
// than 15 angular or 10 displacement motors, and more than 10 range-time
// pairs of a motor are errors of the file ("Error in file: " + name + ",
// line N" + a suffix naming the fault, N the last line read); so are
// detector dimensions beyond kMaxDetectorPixels a side, a value that is not
// a finite number, a wavelength the one wavelength check refuses, and a
// distance to the detector or a detector size that is not a length between
// 0 and 1e6.  Without "WAVE" and "WAVE_LIMITS" the orientation takes the
// instrument's wavelength.
void Read_Current_Instrm(std::string_view filename);

}  // namespace BRTL_QNL_Instrm_Data

namespace BRTL_QNL_Instrm_Data {

// Current_Instrm and Current_Orient to a unit the caller opened (6 when
// none): the labelled listing, or with `keywords` the lines of the
// instrument file language.
void Write_Current_Instrm(std::optional<int> lun = std::nullopt, bool keywords = false);

}  // namespace BRTL_QNL_Instrm_Data
