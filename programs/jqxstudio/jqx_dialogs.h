// The editing dialogs of the viewer: they are filled from the scene and
// every change goes at once to the view, which the main loop redraws.
#pragma once

#include <array>
#include <string>

namespace jqx {

// Dialog and field numbers used by the main loop.
constexpr int panel_dialog = 101;
constexpr int symmetry_dialog = 102;
constexpr int box_dialog = 103;
constexpr int cell_dialog = 105;
constexpr int atoms_dialog = 107;
constexpr int atom_general_tab = 109;
constexpr int atom_display_tab = 114;
constexpr int bonds_dialog = 112;
constexpr int bond_general_tab = 115;
constexpr int bond_display_tab = 116;
constexpr int graphics_dialog = 117;
constexpr int lamp_dialog = 118;
constexpr int splash_dialog = 119;
constexpr int moment_dialog = 120;
constexpr int about_dialog = 108;
constexpr int kvector_dialog = 110;
constexpr int operators_dialog = 111;
constexpr int axes_dialog = 106;
constexpr int status_field = 1006;
constexpr int continuous_check = 1208;
constexpr std::array<int, 6> box_fields{1015, 1017, 1019, 1021, 1023, 1025};

// Registers the dialog tables (once per run) and loads them.
void Load_Dialogs();
// Fills every dialog from the scene.
void Refresh_All_Dialogs();
// Field 1006 of the panel shows `name`.
void Show_File_Name(const std::string& name);
// The OK button (or Enter) of a dialog; `continuous` is the panel's
// check box, returned as read.
void Dialog_OK(int dialog, int& mouse_mode, bool& continuous, const std::string& file_name);
// A field of a dialog was changed by the user.
void Dialog_Field_Changed(int dialog, int field, int& mouse_mode, bool& continuous, const std::string& file_name);
// The atom list of dialog 107 ("-New atom-" last, the last atom selected)
// and the tabs of the selected atom.
void Refresh_Atom_List();
void Show_Atom_Tabs();
// The Insert and Delete buttons of dialog 107.
void Insert_Atom_Row();
void Delete_Atom_Row();
// The bond list of dialog 112 and the tabs of the selected bond; Insert
// adds a bond only when "-New bond-" is selected.
void Refresh_Bond_List();
void Show_Bond_Tabs();
void Insert_Bond_Row();
void Delete_Bond_Row();
// Dialog 110: the lattice letter and the list of propagation vectors
// ("-New k vector-" last and selected); Insert adds or changes, Delete removes.
void Refresh_Magnetic_Phase();
void Refresh_K_Vector_List();
void Insert_K_Vector_Row();
void Delete_K_Vector_Row();
// The six box spinners of dialog 103 read and applied as the box limits.
void Apply_Box_Fields();

}  // namespace jqx
