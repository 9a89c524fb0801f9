// The hkl-generation tool: the modeless dialog 156 with the trial cell, its
// six trackbars and Fine boxes, and the modal dialog 157 that takes the
// space group and the wavelength or the TOF constants.  While generation
// runs every trackbar move recomputes the reflection marks over the visible
// x range (hkl_positions.h) and redraws the plot.
#pragma once

#include <array>
#include <string>

#include "brtl_text.h"
#include "kit_core.h"

namespace vireo2006 {

inline constexpr int dialog_hklgen = 156;
inline constexpr int dialog_hklgen_group = 157;

// The tool's state for the whole run.
struct HklGenState {
  brtl::FString<30> HKLGen_SpGr = "P b m n";
  brtl::FString<30> HKLGen_CrystalSys;
  std::array<float, 6> HKLGen_Cell{5, 5, 5, 90, 90, 90};
  std::array<float, 6> HKLGen_Cell_Ref{};
  std::array<float, 6> HKLGen_Scale{200, 200, 200, 200, 200, 200};
  bool HKLGen_Active = false;
  bool generating = false;  // between a successful Start and Stop or Close
};
HklGenState& hklgen();

// The texts of the trackbar ends: the relative change that the position
// -40 or +40 gives with the divisors 200 (coarse), 10000 (fine lengths) and
// 2000 (fine angles).
inline constexpr const char* hklgen_coarse_word = "20%";
inline constexpr const char* hklgen_fine_length_word = "0.4%";
inline constexpr const char* hklgen_fine_angle_word = "2%";

void register_hklgen_dialogs();

// Command 40154: dialog 157, then dialog 156 when it is not open yet.
void Open_HKLGen_Tool();
// The handler of dialog 156 (push buttons, close request, field changes).
void Ihand_DlgHKLGen(int itype, const kit::WIN_MESSAGE& msg);
// Dialog 157; failed true on a cancel or refusal, with the reason.
void HKLGen_Change_SpGr(bool& failed, std::string& message);
void HKLGen_Set_Fields();
void HKLGen_Put_Cell();
void HKLGen_Reset_Scales();
// The marks of the cell shown in dialog 156 over the current view window
// (into lists().HKLGen_Refl); failed with the reason when refused, the old
// marks then kept.
void HKLGen_Calc_Refl(bool& failed, std::string& message);
// The tool is gone with the profiles (Reset): closed, messages of field
// changes off.
void HKLGen_Forget();

}  // namespace vireo2006
