// The state of the 2D-detector mode: the loaded single-crystal numors, the
// instrument and detector, the frame and view shown, the reciprocal-space
// grid and the picture array, and the mode's plot records.  One instance,
// `det2d()`, lives for the whole run, so a second visit of the mode finds
// the numors of the first.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "BRTL_Math_types.h"
#include "BRTL_QNL_Instrm_Data_records.h"

namespace vireo2006 {

// The coordinate frame of one drawing of the mode.
struct PlotRecord {
  std::array<float, 4> units{0, 1, 0, 1};  // graphics units: x min, x max, y min, y max
  std::array<float, 4> area{0, 1, 0, 1};   // presentation area: x left, x right, y lower, y upper
  std::array<float, 4> pres{0, 1, 0, 1};   // presentation units: x min, x max, y min, y max
  std::array<float, 2> zrange{0, 1};       // value range: z min, z max
};

struct Det2DState {
  // Instrument and detector.
  std::string Instrm_Name;  // blank until an instrument is chosen
  int Det_NX = 0, Det_NY = 0;
  int Pixels_Per_Frame = 0;
  bool Detector_Known = false;
  bool Use_Instrm_File = false;

  // Data folder listing.
  std::string Data_Directory;
  std::vector<std::string> Dir_File_List;
  std::vector<int> Dir_Numor_List;  // -1 for a name that is not a number
  int Dir_First = 0, Dir_Last = 0;  // the fields "Numor initial:" and "Numor final:"

  // Loaded numors.
  int Numor_First = 0, Numor_Last = 0;
  int N_Loaded_Numors = 0;
  std::vector<BRTL_QNL_Instrm_Data::SXTAL_NUMOR_TYPE> SX_Numors;
  int Current_Numor = 0;
  int Current_Numor_Index = 0;  // 1-based; 0: none
  bool Data_Loaded = false;

  // Frame and view.
  int Current_Frame = 1, N_Frames = 0;
  bool Recip_Mode = false;
  bool View_H = false, View_K = false, View_L = true;
  bool Projection_On = false;

  // The reciprocal-space grid (i_h fastest).
  int N_Grid_H = 0, N_Grid_K = 0, N_Grid_L = 0;
  std::vector<float> Grid_Counts;
  std::vector<float> Grid_H, Grid_K, Grid_L;
  brtl::Vec3f Grid_HKL_Min{}, Grid_HKL_Max{}, Grid_HKL_Range{}, Grid_Step{};
  std::array<int, 3> Grid_Div{};

  // UB matrix typed by the user, UB_User[row][column].
  brtl::Mat3f UB_User{};
  bool UB_User_Set = false;

  // The picture: Contour_Array(i, j) is element (j-1)*nx + i-1.
  int Contour_NX = 0, Contour_NY = 0;
  std::vector<float> Contour_Array, Contour_X, Contour_Y;
  float Contour_X_Min = 0, Contour_X_Max = 0, Contour_Y_Min = 0, Contour_Y_Max = 0;
  std::string Contour_Title;

  // Cross section and omega scan.
  std::array<std::array<float, 2>, 50> Section_Points{};
  std::array<float, 59> Section_Values{};
  std::vector<float> Scan_Profile;

  // Window and mode variables (handles -1 when closed).
  int Window_2D = -1, Image_Window = -1, Section_Window = -1, Surface_Window = -1;
  int Plot_Bitmap = 0;
  // The zoom window of the picture and the zone of the 3-D surface.
  float Zone_X1 = 0, Zone_X2 = 1, Zone_Y1 = 0, Zone_Y2 = 1;
  int Plot_Kind = 0, Child_Kind = 0, Intensity_Scale = 0, Select_Mode = 0;
  bool Plot_Done = false;
  std::array<PlotRecord, 4> Plot_Records{};

  float& contour(int i, int j) {
    return Contour_Array[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(Contour_NX) +
                         static_cast<std::size_t>(i - 1)];
  }
  float& grid(int ih, int ik, int il) {
    return Grid_Counts[(static_cast<std::size_t>(il - 1) * static_cast<std::size_t>(N_Grid_K) +
                        static_cast<std::size_t>(ik - 1)) *
                           static_cast<std::size_t>(N_Grid_H) +
                       static_cast<std::size_t>(ih - 1)];
  }
  const BRTL_QNL_Instrm_Data::SXTAL_NUMOR_TYPE* current_numor() const {
    if (Current_Numor_Index < 1 || Current_Numor_Index > static_cast<int>(SX_Numors.size())) return nullptr;
    return &SX_Numors[static_cast<std::size_t>(Current_Numor_Index - 1)];
  }
};

Det2DState& det2d();

// Clears record n (1..4) to 0 and 1 in every pair; other numbers do nothing.
void Reset_Plot_Record(int n);

}  // namespace vireo2006
