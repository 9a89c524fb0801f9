// The plot settings dialogs: each shows its dialog modally with the current
// values and, when accepted, stores what was typed.  The routines with a
// flag return true when the dialog was cancelled.
#pragma once

namespace orrery {

// Dialog 110: d_min, d_max and the wavelength.  A d_min that is not
// positive is refused with a message and the previous one kept.
bool Edit_Resolution_Limits();
// Dialog 119: the angle, length and reciprocal tolerances.
bool Edit_Indexing_Tolerances();
// Dialog 118: the intensity window in percent.
bool Edit_Intensity_Levels();
// Dialog 105: -1 cancelled or fewer than three numbers, 1 no basis for the
// axis, 0 a new zone axis with its basis (view direction 4).
int Ask_Zone_Axis();
// Dialog 109: the space group; a bad symbol keeps the previous group.
bool Edit_Space_Group();

// Dialog 111: up to three cells; bad parameters keep the previous cell.
bool Edit_Unit_Cells();
// Dialog 116: the XYZ window of the spots, or the default +-1/d_min.
bool Edit_XYZ_Limits();

// Dialog 103: d_min and up to ten resolution circles, each with its use
// box, d and colour; the used ones become circles 1.. in grid order.  The
// dialog runs a message loop of its own until OK or Cancel.
void Edit_Resolution_Circles();

// Dialog 106, modeless: which cells are drawn and which follow the mouse,
// and the index ranges of their grids.
void Show_Cell_Settings();
// The index ranges back from dialog 106 (a number the kit cannot read
// keeps its value).
void Read_Cell_Ranges();
// Dialog 106's check boxes of grid 1035 (shown) or 1036 (moved).
void Read_Cell_Flags(int grid);

// Dialog 112, modeless: one grid row per electron-diffraction plane.
void Show_ED_Plane_Angles();
// The planes' check boxes and angles back from dialog 112 (an angle the kit
// cannot read keeps its value), then the spots again.
void Read_ED_Plane_Angles();
// The basis indices and zone axes of the planes into the grid of dialog 112.
void Show_ED_Plane_Indices();

}  // namespace orrery
