// The plot state of the root window: graph-mode word, data ranges, view
// window, drawn limits, tick rows, show flags, calculation kind, contour
// grid and 3D angles; and the working lists of peaks and background points
// that the plot draws and the calculations fill.  The profile counts, the
// x-space word and the axis captions are those of the profile store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "data_io/profile_store.h"

namespace vireo2006 {

inline constexpr int MAX_POINT_LIST = 400;
inline constexpr float highest_real = 3.4028235e38f;

// A counted list of points kept in ascending x: the peaks of the peak
// detection (x, height, width) or the background points (x, y).
struct PKB_TYPE {
  std::int32_t np = 0;
  std::array<float, MAX_POINT_LIST> x{};
  std::array<float, MAX_POINT_LIST> y{};
  std::array<float, MAX_POINT_LIST> w{};
};

struct PICKED_PEAK {
  brtl::FString<10> Label;
  float Peak_Position = 0.0f;
  float Peak_Intensity = 0.0f;
  float Shift_Alpha = 0.0f;
  float Shift_Beta = 0.0f;
  float Shift_Width = 0.0f;
  float Shift_Eta = 0.0f;
  std::int32_t Active = 0;
  std::array<std::int32_t, 6> Flags{};
  bool Marker_Shown = false;
  bool Half_Width_Shown = false;
};
struct PICKED_PEAKS_TYPE {
  std::int32_t count = 0;
  std::array<PICKED_PEAK, MAX_POINT_LIST> peaks{};
};
struct PEAK_MARK {
  float x = 0.0f, height = 0.0f, background = 0.0f;
};

// One generated reflection of the hkl-generation tool: its position in the
// plot's x space, the top of its mark (profile 1 there) and " h k l".
struct HKLGEN_REFL_TYPE {
  float position = 0.0f;
  float height = 0.0f;
  brtl::FString<30> label;
};

struct PeakLists {
  PKB_TYPE peak_list;          // peaks of the peak detection
  PKB_TYPE Background_Points;  // background points
  PICKED_PEAKS_TYPE Picked_Peaks;
  std::array<PEAK_MARK, MAX_POINT_LIST> Peak_Marks{};
  // The range ends, the cycles and the size of the profile-fitting job are
  // those of Fit_Job (calculations/fit_job.h); the peaks picked on the plot
  // are counted by Picked_Peaks.count alone.  Here: whether the two range
  // ends are set (the plot draws them), and whether a job is defined.
  bool Init_Set = false, Fin_Set = false;
  std::int32_t Nbac_Counter = 0;
  bool Fit_Overlay_Skip = false;
  bool Job_Defined = false;
  // Generated reflection lines: the count (NHKLGen_Refl) and the list
  // (HKLGen_Refl, entry i-1 is line i).
  std::int32_t NHKLGen_Lines = 0;
  std::vector<HKLGEN_REFL_TYPE> HKLGen_Refl;
  // Radiation of the peak search: 1 the pattern's wavelength, 2..4 the
  // built-in anodes (Cu, Mo, Co).
  std::int32_t radiation_choice = 1;
  // Set by the automatic peak searches, cleared by "Clear all".
  bool Peaks_Auto_Found = false;
};
PeakLists& lists();

struct PlotState {
  brtl::FString<20> Graph_Mode = "none";
  bool Mixed_Xspace = false;
  float Xdata_Min = 0, Xdata_Max = 0, Ydata_Min = 0, Ydata_Max = 0;
  float Xwin_Min = 0, Xwin_Max = 0, Ywin_Min = 0, Ywin_Max = 0;
  float Ywin_Min_Prf = 0;
  float Xdrawn_Min = 0, Xdrawn_Max = 0, Ydrawn_Min = 0, Ydrawn_Max = 0;
  float Tick_Zone_Height = 0, Tick_Base_Y = 0, Tick_Unit = 0;
  std::int32_t Prf_Phases = 0;
  std::array<float, 16> Tick_Top{}, Tick_Bottom{};
  std::int32_t Contour_First = 0, Contour_Last = 0, Contour_Drawn_First = 0, Contour_Drawn_Last = 0;
  std::vector<bool> Profile_Shown = std::vector<bool>(MAX_PROFILES, true);
  // The calculated and background curves drawn per profile are the
  // store's profile_has_calc and profile_from_cif (store_aliases.h).
  bool Show_Ycalc = true, Show_Ydif = true, Show_Bgr = false, Show_Reflections = true;
  bool Centre_Target = false;
  std::int32_t Calc_Kind = 0;
  std::vector<float> Contour_X, Contour_Y, Contour_Z;
  brtl::FString<30> Contour_Y_Label;
  float Rotation_3D = 0.0f, Elevation_3D = 22.0f;
  bool Graph_Log_Scale = false;  // the last graph command chose a log scale
  std::int32_t Move_Mode = 0;  // mouse operation of the root window
};
PlotState& plot();

// The trimmed mode word and the test of the 2D modes (first five
// characters "multi", or "single", "calculation").
std::string graph_mode();
bool is_multi_mode();
bool is_2d_mode();

}  // namespace vireo2006
