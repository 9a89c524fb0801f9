// Area-detector pixels and the scattering angles gamma (horizontal) and nu
// (elevation) they see; the scattering vector of a pixel.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_Geometry_SXTAL {

// The current area detector.  shape 1: curved in the vertical direction
// (cylinder with horizontal axis); 2: flat; 3: curved in the horizontal
// direction (cylinder with vertical axis).
struct DETECTOR_GEOMETRY_TYPE {
  float Offset_X = 0.0f;
  float Offset_Z = 0.0f;
  float Distance = 0.0f;
  float Offset_Y = 0.0f;
  float Horizontal_Pitch = 0.0f;
  float Vertical_Pitch = 0.0f;
  int Nh = 0;
  int Nv = 0;
  int Shape = 0;
};
inline DETECTOR_GEOMETRY_TYPE Detector_Geometry{};

// The flat time-of-flight detector (no setter: callers fill it).
struct TOF_DETECTOR_GEOMETRY_TYPE {
  float L1 = 0.0f;
  float L2 = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
  float Ox = 0.0f, Oy = 0.0f, Oz = 0.0f;
  float T0 = 0.0f;
  float K = 0.0f;  // wavelength = K time / path
  int Nh = 0;
  int Nv = 0;
};
inline TOF_DETECTOR_GEOMETRY_TYPE Tof_Detector_Geometry{};

// Sets the detector from the six values, the three offsets to 0.  When any
// of them is absent, every field comes from Current_Instrm instead: the
// offsets Det_Offsets, the distance Dist_Det, the pitches Cgap (horizontal)
// and Agap (vertical), the counts Np_Horiz and Np_Vert, the shape Ipsd.
void Set_Detector_Geometry(std::optional<float> distance = std::nullopt, std::optional<float> h_pitch = std::nullopt,
                           std::optional<float> v_pitch = std::nullopt, std::optional<int> nh = std::nullopt,
                           std::optional<int> nv = std::nullopt, std::optional<int> shape = std::nullopt);

// mode >= 0: pixel (px, pz) to (gamma, nu) with the arm at gamma_d, x and z
// the detector coordinates; mode < 0: angles to pixel.  Code 0 when the
// pixel lies strictly inside 0 < p < n - 1, else -1.
void Pixel_Angle_Conversion(int mode, float gamma_d, float& gamma, float& nu, float& x, float& z, float& px,
                            float& pz, int& ierr);
// The same for shape 1 in the older form: gamma comes in as the arm angle
// and is increased; the code is written only on failure.
void Pixel_Angles_Vertical_Arc(int mode, float& gamma, float& nu, float& px, float& pz, int& ierr);
// The phi-axis scattering vector of pixel (px, pz) of frame `frame` (column
// of the numor's TMC_Ang) of a single-crystal numor, at the wavelength of
// Current_Orient.  The numor's angles (phi, chi, omega, gamma_d) hold unless
// its scan type changes them: "omega" takes omega from row 4 of the frame,
// "phi" phi, "q-scan" gamma_d, omega, chi and phi from rows 4 to 7.  A frame
// outside the columns (or a table of fewer than 7 rows) changes nothing.
void Pixel_Frame_To_Angles(int px, int pz, int frame, const BRTL_QNL_Instrm_Data::SXTAL_NUMOR_TYPE& numor, Vec3f& z1);
// The phi-axis scattering vector of pixel (px, pz) with the arm at gamma_d
// and the crystal at (omega, chi, phi).
void Z1_From_Pixel_Angles(float wave, int px, int pz, float gamma_d, float omega, float chi, float phi, Vec3f& z1);
// mode >= 0: signed pixel (from the centre) and time to angles and
// wavelength; mode < 0 the reverse.  The code is written only on failure.
void Tof_Pixel_Angle_Conversion(int mode, float gamma_d, float& wave, float& nu, float& gamma, float& x, float& z,
                                float& px, float& time, float& pz, int& ierr);

namespace detail {

// The description of the current instrument's detector: offsets (x, y, z),
// sample-detector distance, the two gaps (horizontal, vertical pitch), the
// pixel counts (columns, rows) and the detector type (the shape).
void Set_Detector_Geometry(const Vec3f& offsets, float distance, float h_gap, float v_gap, int nh, int nv,
                           int type);

// The phi-axis scattering vector of pixel (px, pz) of frame `frame` (1-based
// column of `frame_vars`, each column at least 7 rows: rows 4 to 7 hold the
// frame's gamma_d, omega, chi, phi) of a numor with the scan type and the
// angles (phi, chi, omega, gamma_d), at the wavelength of the current
// orientation.  "omega" takes omega from row 4 of the frame, "phi" phi, and
// "q-scan" gamma_d, omega, chi, phi from rows 4 to 7; other scans change
// nothing.  A frame outside the columns changes nothing either.
void Pixel_Frame_To_Angles(int px, int pz, int frame, std::string_view scan_type, const std::array<float, 4>& angles,
                           brtl::MatrixView<const float> frame_vars, float wave, Vec3f& z1);

}  // namespace detail

}  // namespace BRTL_Geometry_SXTAL
