// The preference settings of the plotting program (one record for the
// run), their built-in defaults, the style tables of the preferences
// dialog and the preferences setting file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"
#include "brtl_units.h"

namespace vireo2006 {

// A colour: red + 256 green + 65536 blue.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct Profile_Slot {
  std::int32_t Line_Colour = 0;
  std::int32_t Line_Style = 0;   // -1 none, 0 solid .. 4 dot-dot-dash
  std::int32_t Line_Pitch = 1;
  std::int32_t Marker_Colour = 0;
  std::int32_t Marker_Kind = 2;  // 1 none, 2 circle, 3..8 custom
  std::int32_t Marker_Size = 5;
  bool Match_Colour = true;
};

struct Preferences {
  // Main window.
  std::int32_t Win_Width = 800, Win_Height = 500;
  std::int32_t Window_Back_Colour = rgb(130, 200, 130), Window_Draw_Colour = rgb(0, 0, 255);
  bool Save_Recent_Files = true;
  // Environment.
  bool Always_Save_Context = false, Use_Internal_Editor = true;
  brtl::FString<512> Suite_Folder;
  brtl::FString<200> Text_Editor, Web_Navigator, PDF_Reader, CIF_Viewer, PS_Viewer, Compression_Program;
  brtl::FString<30> Refinement_Exe, Console_Prefix;
  // Profiles.
  std::array<Profile_Slot, 12> Slots{};
  // Graph 2D.
  brtl::FString<50> Title_Single, Title_Multi;
  std::int32_t Back_Colour_2D = 0, Fore_Colour_2D = 0;
  std::int32_t Title_Colour = 0, Title_Position = 3, Title_Font = 1, Title_Style = 1, Title_Size = 20;
  std::int32_t LabelX_Colour = 0, LabelX_Position = 3, LabelX_Font = 1, LabelX_Style = 1, LabelX_Size = 15;
  std::int32_t LabelY_Colour = 0, LabelY_Position = 7, LabelY_Font = 1, LabelY_Style = 1, LabelY_Size = 15;
  std::int32_t Legend_Position = 3, Legend_Font = 1, Legend_Style = 1, Legend_Size = 10;
  std::int32_t ScaleX_Colour = 0, ScaleX_Format = 0, ScaleX_Font = 1, ScaleX_Style = 1, ScaleX_Size = 12;
  std::int32_t ScaleY_Colour = 0, ScaleY_Format = 0, ScaleY_Font = 1, ScaleY_Style = 1, ScaleY_Size = 12;
  // PRF.
  std::int32_t Ycalc_Colour = 0, Ycalc_Style = 0, Ycalc_Pitch = 1, Ycalc_Marker = 2, Ycalc_Marker_Size = 5;
  std::int32_t Ydif_Colour = 0, Ydif_Style = 0, Ydif_Pitch = 1, Ydif_Marker = 2, Ydif_Marker_Size = 5;
  std::int32_t Refl_Colour = 0, Refl_Pitch = 1;
  bool Refl_Live_Mode = false, Show_Excl_Regions = true, Ignore_Excl_Sides = false, Excl_Match_Fore = true,
       Hide_Negative_Y = true;
  std::int32_t Excl_Colour = 0;
  // Graph 2D contour.
  brtl::FString<180> Title_Contour;
  std::int32_t Contour_Back_Colour = 0, Contour_Fore_Colour = 0, Contour_Min_Colour = 0, Contour_Max_Colour = 0;
  std::int32_t Contour_Kind = 1;
  std::int32_t Contour_Granularity = 20;  // a multiple of 4, 4..20
  std::int32_t Contour_Levels = 30;       // 3..50
  std::array<std::int32_t, 20> Custom_Colours{};
  bool Saturation_On = false;
  float Saturation_Value = 1000000.0f;
  // Graph 3D.
  brtl::FString<150> Title_3D;
  std::int32_t Back_Colour_3D = 0;
  // Graph 3D surface.
  brtl::FString<150> Title_Surface;
  std::int32_t Surface_Back_Colour = 0, Surface_Lattice_Colour = 0, Surface_Min_Colour = 0, Surface_Max_Colour = 0;
  std::int32_t Surface_Kind = 1;
  // QuickView PRF.
  std::int32_t QV_Back_Colour = 0, QV_Fore_Colour = 0;
  bool QV_Area_Flag = true;
  std::int32_t QV_Pen_Colour = 0;

  bool operator==(const Preferences&) const = default;
};
bool operator==(const Profile_Slot&, const Profile_Slot&);

Preferences& prefs();

// Every group but the main window and the program texts of the
// environment (and the saturation values) back to its default.
void Set_Default_Preferences();

// Slot of loaded profile k (1-based): ((k - 1) mod 12) + 1.
inline int slot_of_profile(int k) { return ((k - 1) % 12) + 1; }
inline const Profile_Slot& profile_slot(int k) { return prefs().Slots[static_cast<std::size_t>(slot_of_profile(k) - 1)]; }

// The preferences file of a scope ("local": current folder; any other: the
// suite folder, else the start folder; Linux: HOME/.qxz for both).
std::string settings_file_path(std::string_view mode);
// Its folder is made when missing.  status false on success; "Unable to
// write setting file" otherwise (the old file then stays as it was).
void Write_Settings_File(bool& status, std::string& message, std::string_view mode);
// status false when the whole file was read; the reason otherwise (the
// values read before the failure keep their new values).
void Read_Settings_File(std::string_view path, bool& status, std::string& message);
// The lines Write_Settings_File writes; with `texts`, the lines of free
// text among them (the folders, the programs, the graphs' titles; counted
// from 1), which are not judged as numbers.
std::vector<std::string> settings_file_lines(std::vector<brtl::units::TextPart>* texts = nullptr);
// The file the start-up reads: the present name in HOME/.qxz, else the
// older name there; empty when neither exists.
std::string startup_settings_file();

}  // namespace vireo2006
