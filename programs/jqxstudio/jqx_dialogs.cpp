/*
 * Defines the program's dialogs in the kit and moves values between their fields and the model,
 * the view, the glyphs and the magnetic description. Load_Dialogs registers and loads them, the
 * Refresh and Show routines fill fields from the stored state, and Dialog_OK and
 * Dialog_Field_Changed send a user's edit to the routine that reads the fields and applies it. The
 * kit's selected dialog is shared state: get and put calls act on the dialog selected last, so a
 * routine selects its own dialog first and many select the panel again at the end. List entries
 * count from 1, and the entry after the last stored atom, bond or k-vector stands for a new one.
 */
#include "jqx_dialogs.h"

#include <algorithm>
#include <cstring>

#include "BRTL_Math_General_metric.h"

#include "brtl_format.h"
#include "brtl_text.h"
#include "jqx_elements.h"
#include "jqx_glyphs.h"
#include "jqx_magnetic.h"
#include "jqx_model.h"
#include "jqx_scene.h"
#include "jqx_view.h"
#include "kit.h"

namespace jqx {

namespace {

constexpr int symbol_radio = 1009, generators_radio = 1010, symbol_label = 1007, symbol_field = 1008;
constexpr int generators_group = 1011, generators_grid = 1012;
constexpr int hm_field = 1061, hall_field = 1057, system_field = 1059;
// In the order a, b, c, alpha, beta, gamma. read_cell_fields and Refresh_All_Dialogs rely on it:
// indices 0 to 2 are lengths and 3 to 5 are angles.
constexpr std::array<int, 6> cell_fields{1029, 1031, 1033, 1035, 1037, 1039};
constexpr int atom_list = 1069, atom_insert = 1070, atom_delete = 1071, atom_tabs = 1072, thermal_tab = 113;
constexpr int label_field = 1080, element_field = 1081, multiplicity_field = 1085;
constexpr std::array<int, 3> position_fields{1082, 1083, 1084};
constexpr int show_atom = 1101, radius_field = 1103, from_table = 1107, user_defined = 1108;
// The index of a bar is also the index of the colour component it edits, so reordering these would
// swap colours in the stored atoms.
constexpr std::array<int, 4> colour_bars{1124, 1125, 1126, 1105};  // red, green, blue, transparency
// The four captions come first, then the four bars, so that a colour group is switched on or off
// as a whole.
constexpr std::array<int, 8> colour_controls{1121, 1122, 1123, 1104, 1124, 1125, 1126, 1105};
constexpr int bond_list = 1139, bond_delete = 1140, bond_tabs = 1141, bond_insert = 1142;
constexpr int by_symbol = 1144, by_label = 1145, name1_field = 1168, name2_field = 1169;
constexpr int dmin_field = 1149, dmax_field = 1150;
constexpr int show_bond = 1154, bond_radius = 1156, from_atoms = 1157, bond_user = 1158;
constexpr std::array<int, 4> bond_bars{1163, 1164, 1165, 1166};
constexpr int lattice_choice = 1110, k_delete = 1112, k_list = 1113, k_insert = 1120;
constexpr std::array<int, 3> k_fields{1117, 1118, 1119};
// The order of the letters is the order of the lattice menu: Load_Dialogs builds the menu from
// this string and Refresh_Magnetic_Phase turns a letter's place in it into an entry number.
constexpr const char* lattice_letters = "PABCIRF";
constexpr int quality_bar = 1171, shininess_bar = 1175;
constexpr std::array<int, 3> specular_bars{1181, 1182, 1183};
constexpr std::array<int, 3> lamp_fields{1189, 1190, 1191};
constexpr std::array<int, 3> lamp_bars{1196, 1197, 1198};
constexpr int arrow_length_bar = 1202, arrow_width_bar = 1203, moment_radius_bar = 1207;
// Captions first, then bars, as in colour_controls. register_tables takes the captions from the
// first four entries, and colour_controls_state needs both arrays to have the same length.
constexpr std::array<int, 8> bond_colour_controls{1159, 1160, 1161, 1162, 1163, 1164, 1165, 1166};

// Builds one table of fields per dialog or tab page and hands it to the kit. The ids given here
// are the ones the routines below use to read and write fields, so the two must change together.
void register_tables() {
  using kit::Field;
  using kit::FieldKind;
  // The static flag makes a second call return at once, so no table is registered twice.
  static bool done = false;
  if (done) return;
  done = true;

  kit::DialogResource sym{.id = symmetry_dialog, .title = "Symmetry..."};
  // The group member ties the second radio button to the first. A query on symbol_radio then gives
  // the place of the pressed button: 1 for Symbol, 2 for Generators.
  sym.fields = {
      Field{.id = symbol_radio, .kind = FieldKind::Radio, .text = "Symbol"},
      Field{.id = generators_radio, .kind = FieldKind::Radio, .text = "Generators", .group = symbol_radio},
      Field{.id = symbol_label, .kind = FieldKind::Label, .text = "Space group symbol"},
      Field{.id = symbol_field, .kind = FieldKind::String},
      Field{.id = generators_group, .kind = FieldKind::Group, .text = " Generators"},
      Field{.id = generators_grid, .kind = FieldKind::Grid, .columns = {{FieldKind::String, "Operator", 192}}},
      Field{.id = hm_field, .kind = FieldKind::Label, .text = "Hermann-Mauguin"},
      Field{.id = hall_field, .kind = FieldKind::Label, .text = "Hall"},
      Field{.id = system_field, .kind = FieldKind::Label, .text = "Crystal system"},
      Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
      Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"},
  };
  kit::WDialogRegister(sym);

  kit::DialogResource box{.id = box_dialog, .title = "Box limits..."};
  const char* box_names[] = {"Xmin", "Xmax", "Ymin", "Ymax", "Zmin", "Zmax"};
  // The captions are matched to box_fields by index, lower limit before upper for each axis.
  // Apply_Box_Fields passes the values on in this same order.
  for (std::size_t i = 0; i < box_fields.size(); ++i)
    box.fields.push_back(
        Field{.id = box_fields[i], .kind = FieldKind::RealSpin, .text = box_names[i], .min = -50, .max = 50});
  box.fields.push_back(Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"});
  box.fields.push_back(Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"});
  kit::WDialogRegister(box);

  kit::DialogResource atoms{.id = atoms_dialog, .title = "Atoms..."};
  // The tab field only names its pages by id; the pages are dialogs of their own, registered
  // below, and must be selected by those ids before their fields can be read or written.
  atoms.fields = {
      Field{.id = atom_list, .kind = FieldKind::List},
      Field{.id = atom_delete, .kind = FieldKind::PushButton, .text = "Delete"},
      Field{.id = atom_insert, .kind = FieldKind::PushButton, .text = "Insert"},
      Field{.id = atom_tabs, .kind = FieldKind::Tabs, .tabs = {atom_general_tab, atom_display_tab, thermal_tab},
            .tab_titles = {"General", "Display", "Thermal par."}},
      Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"},
  };
  kit::WDialogRegister(atoms);
  kit::DialogResource general{.id = atom_general_tab, .title = "General"};
  general.fields = {
      Field{.id = label_field, .kind = FieldKind::String, .text = "Label"},
      Field{.id = element_field, .kind = FieldKind::String, .text = "Symbol"},
      Field{.id = position_fields[0], .kind = FieldKind::Real, .text = "x"},
      Field{.id = position_fields[1], .kind = FieldKind::Real, .text = "y"},
      Field{.id = position_fields[2], .kind = FieldKind::Real, .text = "z"},
      Field{.id = multiplicity_field, .kind = FieldKind::Label, .text = "Multiplicity :"},
  };
  kit::WDialogRegister(general);
  kit::DialogResource display{.id = atom_display_tab, .title = "Display"};
  // The upper limit of the radius lies just under the largest single precision number, so in
  // practice only the lower limit of 0 binds.
  display.fields = {
      Field{.id = show_atom, .kind = FieldKind::CheckBox, .text = "Show atom"},
      Field{.id = radius_field, .kind = FieldKind::RealSpin, .text = "Radius", .min = 0, .max = 3.4028e38},
      Field{.id = from_table, .kind = FieldKind::Radio, .text = "From table"},
      Field{.id = user_defined, .kind = FieldKind::Radio, .text = "User defined", .group = from_table},
  };
  const char* bar_names[] = {"Red", "Green", "Blue", "Transparency"};
  const int bar_labels[] = {1121, 1122, 1123, 1104};
  // Bars run in whole hundredths: a position of 35 stands for a colour component of 0.35. The
  // caption ids used here are the first four of colour_controls.
  for (std::size_t i = 0; i < colour_bars.size(); ++i) {
    display.fields.push_back(Field{.id = bar_labels[i], .kind = FieldKind::Label, .text = bar_names[i]});
    display.fields.push_back(Field{.id = colour_bars[i], .kind = FieldKind::Trackbar, .min = 0, .max = 100});
  }
  kit::WDialogRegister(display);
  // Thermal parameters are shown only; nothing in the scene reads them.
  kit::DialogResource thermal{.id = thermal_tab, .title = "Thermal par."};
  thermal.fields = {Field{.id = 1086, .kind = FieldKind::Radio, .text = "Isotropic"},
                    Field{.id = 1087, .kind = FieldKind::Radio, .text = "Anisotropic", .group = 1086}};
  const char* u_names[] = {"U11", "U22", "U33", "U12", "U13", "U23"};
  // The ids run on from 1088 in the order of u_names, so U11 is 1088 and U23 is 1093.
  for (int i = 0; i < 6; ++i)
    thermal.fields.push_back(Field{.id = 1088 + i, .kind = FieldKind::Real, .text = u_names[i]});
  kit::WDialogRegister(thermal);

  kit::DialogResource bonds{.id = bonds_dialog, .title = "Bonds..."};
  bonds.fields = {
      Field{.id = bond_list, .kind = FieldKind::List},
      Field{.id = bond_delete, .kind = FieldKind::PushButton, .text = "Delete"},
      Field{.id = bond_insert, .kind = FieldKind::PushButton, .text = "Insert"},
      Field{.id = bond_tabs, .kind = FieldKind::Tabs, .tabs = {bond_general_tab, bond_display_tab},
            .tab_titles = {"General", "Display"}},
      Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"},
  };
  kit::WDialogRegister(bonds);
  kit::DialogResource bgeneral{.id = bond_general_tab, .title = "General"};
  // As by_symbol heads its radio group, a query on it gives 1 when the two names are meant as
  // element symbols and 2 when they are meant as atom labels.
  bgeneral.fields = {
      Field{.id = by_symbol, .kind = FieldKind::Radio, .text = "Symbol"},
      Field{.id = by_label, .kind = FieldKind::Radio, .text = "Label", .group = by_symbol},
      Field{.id = name1_field, .kind = FieldKind::String, .text = "Atom 1"},
      Field{.id = name2_field, .kind = FieldKind::String, .text = "Atom 2"},
      Field{.id = dmin_field, .kind = FieldKind::RealSpin, .text = "Min distance", .min = 0, .max = 20},
      Field{.id = dmax_field, .kind = FieldKind::RealSpin, .text = "Max distance", .min = 0, .max = 20},
  };
  kit::WDialogRegister(bgeneral);
  kit::DialogResource bdisplay{.id = bond_display_tab, .title = "Display"};
  bdisplay.fields = {
      Field{.id = show_bond, .kind = FieldKind::CheckBox, .text = "Show bond"},
      Field{.id = bond_radius, .kind = FieldKind::RealSpin, .text = "Radius", .min = 0, .max = 3.4028e38},
      Field{.id = from_atoms, .kind = FieldKind::Radio, .text = "From atoms"},
      Field{.id = bond_user, .kind = FieldKind::Radio, .text = "User defined", .group = from_atoms},
  };
  // Uses the captions of the atom page again. Entries 0 to 3 of bond_colour_controls are the
  // caption ids; the bars' own ids follow from entry 4 on.
  for (std::size_t i = 0; i < bond_bars.size(); ++i) {
    bdisplay.fields.push_back(Field{.id = bond_colour_controls[i], .kind = FieldKind::Label, .text = bar_names[i]});
    bdisplay.fields.push_back(Field{.id = bond_bars[i], .kind = FieldKind::Trackbar, .min = 0, .max = 100});
  }
  kit::WDialogRegister(bdisplay);

  // Makes a trackbar from 0 to max. The default of 100 suits the values that are stored as
  // fractions and shown in hundredths; quality and shininess pass a maximum of their own because
  // they are used as whole numbers.
  auto bar = [](int id, const char* text, int max = 100) {
    return Field{.id = id, .kind = FieldKind::Trackbar, .text = text, .min = 0, .max = static_cast<double>(max)};
  };
  kit::DialogResource graphics{.id = graphics_dialog, .title = "Graphics..."};
  graphics.fields = {bar(quality_bar, "Graphic quality", 60), bar(shininess_bar, "Shininess", 128),
                     bar(specular_bars[0], "Red"),         bar(specular_bars[1], "Green"),
                     bar(specular_bars[2], "Blue"),         Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"}};
  kit::WDialogRegister(graphics);
  kit::DialogResource lamp{.id = lamp_dialog, .title = "Lamp..."};
  const char* xyz[] = {"X", "Y", "Z"};
  for (std::size_t i = 0; i < 3; ++i)
    lamp.fields.push_back(
        Field{.id = lamp_fields[i], .kind = FieldKind::RealSpin, .text = xyz[i], .min = -1000, .max = 1000});
  lamp.fields.insert(lamp.fields.end(), {bar(lamp_bars[0], "Red"), bar(lamp_bars[1], "Green"),
                                         bar(lamp_bars[2], "Blue"),
                                         Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
                                         Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"}});
  kit::WDialogRegister(lamp);
  kit::DialogResource moment{.id = moment_dialog, .title = "Magnetic moment..."};
  moment.fields = {bar(arrow_length_bar, "Arrow length"), bar(arrow_width_bar, "Arrow width"),
                   bar(moment_radius_bar, "Moment radius"),
                   Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"}};
  kit::WDialogRegister(moment);

  kit::DialogResource kdialog{.id = kvector_dialog, .title = "Magnetic phase..."};
  kdialog.fields = {Field{.id = lattice_choice, .kind = FieldKind::Menu, .text = "Lattice type"},
                    Field{.id = k_list, .kind = FieldKind::List},
                    Field{.id = k_delete, .kind = FieldKind::PushButton, .text = "Delete"},
                    Field{.id = k_fields[0], .kind = FieldKind::Real, .text = "kx"},
                    Field{.id = k_fields[1], .kind = FieldKind::Real, .text = "ky"},
                    Field{.id = k_fields[2], .kind = FieldKind::Real, .text = "kz"},
                    Field{.id = k_insert, .kind = FieldKind::PushButton, .text = "Insert"},
                    Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"}};
  kit::WDialogRegister(kdialog);

  // Shown for reading: nothing in the scene is changed from these two.
  kit::DialogResource ops{.id = operators_dialog, .title = "Magnetic symmetry operators ..."};
  ops.fields = {Field{.id = 1127, .kind = FieldKind::List, .text = "SYMM"},
                Field{.id = 1130, .kind = FieldKind::String},
                Field{.id = 1131, .kind = FieldKind::PushButton, .text = "Insert"},
                Field{.id = 1132, .kind = FieldKind::PushButton, .text = "Delete"},
                Field{.id = 1134, .kind = FieldKind::List, .text = "MSYM"},
                Field{.id = 1136, .kind = FieldKind::String},
                Field{.id = 1137, .kind = FieldKind::PushButton, .text = "Insert"},
                Field{.id = 1138, .kind = FieldKind::PushButton, .text = "Delete"},
                Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"}};
  kit::WDialogRegister(ops);
  kit::DialogResource axes{.id = axes_dialog, .title = "Axes..."};
  axes.fields = {Field{.id = 1041, .kind = FieldKind::RealSpin, .text = "x", .min = -50, .max = 50},
                 Field{.id = 1043, .kind = FieldKind::RealSpin, .text = "y", .min = -50, .max = 50},
                 Field{.id = 1062, .kind = FieldKind::RealSpin, .text = "z", .min = -50, .max = 50},
                 Field{.id = 1064, .kind = FieldKind::CheckBox, .text = "Show labels"},
                 Field{.id = 1066, .kind = FieldKind::Radio, .text = "RGB"},
                 Field{.id = 1067, .kind = FieldKind::Radio, .text = "Single", .group = 1066},
                 Field{.id = 1068, .kind = FieldKind::PushButton, .text = "Change"},
                 Field{.id = 2, .kind = FieldKind::PushButton, .text = "Close"}};
  kit::WDialogRegister(axes);

  kit::DialogResource about{.id = about_dialog, .title = "About..."};
  about.fields = {Field{.id = 1054, .kind = FieldKind::Label, .text = "JqxStudio Ver-2.0"},
                  Field{.id = 1055, .kind = FieldKind::Label,
                        .text = "Structure viewer of the Ondrel Suite, on the Brantle crystallographic library"},
                  Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"}};
  kit::WDialogRegister(about);

  // The splash picture of the start: the program's name and what it is.
  kit::DialogResource splash{.id = splash_dialog, .title = "JqxStudio"};
  splash.fields = {Field{.id = 1199, .kind = FieldKind::Label,
                         .text = "JqxStudio Ver-2.0\n\nStructure viewer of the Ondrel Suite"}};
  kit::WDialogRegister(splash);

  kit::DialogResource cell{.id = cell_dialog, .title = "Cell parameters..."};
  // The angle captions are the Greek letters the Symbol font shows for a, b, g.
  const char* cell_names[] = {"a", "b", "c", "\u03b1", "\u03b2", "\u03b3"};
  // Captions and ids are paired by index, so cell_names has to keep the order of cell_fields.
  for (std::size_t i = 0; i < cell_fields.size(); ++i)
    cell.fields.push_back(Field{.id = cell_fields[i], .kind = FieldKind::Real, .text = cell_names[i]});
  cell.fields.push_back(Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"});
  cell.fields.push_back(Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"});
  kit::WDialogRegister(cell);
}

// Symbol mode: the symbol field on, the generators off; generator mode the reverse.
void symmetry_mode() {
  // Leaves the symmetry dialog selected. Dialog_OK counts on this when it reads the symbol field
  // straight after the call.
  kit::WDialogSelect(symmetry_dialog);
  int n = 0;
  kit::WDialogGetRadioButton(symbol_radio, n);
  // Anything but 2 counts as symbol mode, so an answer of 0 also leaves the symbol field enabled.
  bool by_symbol = n != 2;
  for (int f : {symbol_label, symbol_field})
    kit::WDialogFieldState(f, by_symbol ? kit::FieldEnabled : kit::FieldDisabled);
  for (int f : {generators_group, generators_grid})
    kit::WDialogFieldState(f, by_symbol ? kit::FieldDisabled : kit::FieldEnabled);
}

// Shows the current group in one of three ways. A group with operators fills the grid and the
// texts, a group without any is marked as not valid, and with no group the grid is emptied while
// the text fields keep what they show.
void refresh_symmetry() {
  kit::WDialogSelect(symmetry_dialog);
  const auto& g = view().group;
  // A negative multiplicity is taken as 0 and so falls into the branch for a group that is not
  // valid.
  int count = g ? std::max(g->Multiplicity, 0) : 0;
  if (g && count > 0) {
    // The smaller of the stated multiplicity and the stored operator texts sets the row count.
    // With a multiplicity of 8 and 6 texts, 6 rows are shown and no text past the end is read.
    std::size_t n = std::min(static_cast<std::size_t>(count), g->SymopSymb.size());
    kit::WGridRows(generators_grid, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
      // Grid rows count from 1, the operator texts from 0.
      int row = static_cast<int>(i) + 1;
      kit::WGridLabelRow(generators_grid, row, brtl::fmt::format_line("(I3)", {row}));
      kit::WGridPutCellString(generators_grid, 1, row, g->SymopSymb[i].tstr());
    }
    // The operators listed here come from the group and are for reading, so the grid is disabled
    // and the radio button goes back to Symbol to match.
    kit::WDialogFieldState(generators_grid, kit::FieldDisabled);
    kit::WDialogPutRadioButton(symbol_radio);
    // A group that has no Hermann-Mauguin symbol is shown by its Hall symbol, so the field does
    // not turn blank for a valid group.
    kit::WDialogPutString(symbol_field, g->HM_Symbol.trimmed().empty() ? g->Hall_Symbol.str() : g->HM_Symbol.str());
    kit::WDialogPutString(hm_field, g->HM_Symbol.str());
    kit::WDialogPutString(hall_field, g->Hall_Symbol.str());
    kit::WDialogPutString(system_field, g->Crystal_System.str());
  } else if (g) {
    // The symbol the user typed is overwritten by this mark, and the grid falls back to the
    // identity operator alone.
    kit::WDialogPutString(symbol_field, "--Non valid--");
    for (int f : {hm_field, hall_field, system_field}) kit::WDialogPutString(f, "-NA-");
    kit::WGridRows(generators_grid, 1);
    kit::WGridPutCellString(generators_grid, 1, 1, "X,Y,Z");
  } else {
    kit::WGridRows(generators_grid, 0);
  }
}

// The selected entry of the atom list: an atom number, 0 for none or "-New atom-".
int selected_atom() {
  // The selection stays on the atoms dialog afterwards, so a caller that wants a field of a tab
  // page has to select that page after this call, not before.
  kit::WDialogSelect(atoms_dialog);
  int n = 0;
  kit::WDialogGetMenu(atom_list, n);
  // With 3 atoms, entries 1 to 3 are returned as they are and entry 4, the new atom, gives 0. A
  // result above 0 is therefore a valid atom number, and the atom's index is one less.
  return n >= 1 && n <= static_cast<int>(model().atoms.size()) ? n : 0;
}

// Enables or greys the captions and bars of one display page, and leaves that page selected.
void colour_controls_state(bool on, int tab = atom_display_tab) {
  kit::WDialogSelect(tab);
  // Both arms must have the same type, which for these arrays includes the length of 8. A control
  // added to one array needs a partner in the other. Any tab other than the atom page is treated
  // as the bond page.
  for (int f : tab == atom_display_tab ? colour_controls : bond_colour_controls)
    kit::WDialogFieldState(f, on ? kit::FieldEnabled : kit::FieldDisabled);
}

// The selected entry of the bond list: a bond number, 0 for none or "-New bond-".
int selected_bond() {
  kit::WDialogSelect(bonds_dialog);
  int n = 0;
  kit::WDialogGetMenu(bond_list, n);
  // Entry 3 of a list with 2 bonds is the new bond and gives 0, just as no selection does. Where
  // the two cases must be told apart, new_bond_selected is used instead.
  return n >= 1 && n <= static_cast<int>(model().bonds.size()) ? n : 0;
}

// "-New bond-" is the last entry of the list.
bool new_bond_selected() {
  kit::WDialogSelect(bonds_dialog);
  int n = 0;
  kit::WDialogGetMenu(bond_list, n);
  // With 2 bonds this is true for entry 3 alone. An empty selection gives 0, which never equals
  // the count plus one, so it does not pass for a new bond.
  return n == static_cast<int>(model().bonds.size()) + 1;
}

// Atom n redrawn after a change of its values.
void recompile_atom(Atom_Node& a) {
  // The master list calls the lists of the single atoms, so the atom's own list is made first and
  // the master list after it.
  Compile_Atom(a);
  Compile_Atom_Master_List();
}

// Applies a change on the atom display page to the selected atom at once. Branches that change a
// value end in recompile_atom, as the picture is drawn from compiled lists and would otherwise
// keep the old look.
void display_tab_changed(int field) {
  int n = selected_atom();
  // Choosing a user colour just frees the bars. The atom keeps its colour and its table flag until
  // a bar is moved, so this needs no atom and no recompiling.
  if (field == user_defined) return colour_controls_state(true);
  // While the new atom is selected there is nothing stored to change; the fields hold their values
  // until Insert_Atom_Row reads them.
  if (n == 0) return;
  Atom_Node& a = model().atoms[static_cast<std::size_t>(n - 1)];
  // Needed because selected_atom left the atoms dialog selected, and the fields read below belong
  // to the display page.
  kit::WDialogSelect(atom_display_tab);
  if (field == show_atom) {
    int on = 0;
    kit::WDialogGetCheckBox(show_atom, on);
    a.hidden = on == 0;
  } else if (field == radius_field) {
    kit::WDialogGetReal(radius_field, a.radius);
  } else if (field == from_table) {
    // Drops the user's colour for that of the element. Show_Atom_Tabs then runs so that the bars
    // move to the table colour.
    a.colour = Element_Colour(a.element.view());
    a.default_colour = true;
    colour_controls_state(false);
    recompile_atom(a);
    return Show_Atom_Tabs();
  } else if (std::find(colour_bars.begin(), colour_bars.end(), field) != colour_bars.end()) {
    // All four bars are read whichever one moved, so the stored colour matches the whole set on
    // show. A bar at 50 gives 0.5.
    for (std::size_t i = 0; i < colour_bars.size(); ++i) {
      int v = 0;
      kit::WDialogGetTrackbar(colour_bars[i], v);
      a.colour[i] = static_cast<float>(v) / 100.0f;
    }
    // Marks the colour as the user's own, so Show_Atom_Tabs will select User defined and keep the
    // bars enabled.
    a.default_colour = false;
  } else {
    // Other fields of the page change nothing in the atom, so the recompiling below is skipped.
    return;
  }
  recompile_atom(a);
}

template <std::size_t N>
int index_of(const std::array<int, N>& fields, int field) {
  auto it = std::find(fields.begin(), fields.end(), field);
  return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
}

// Applies a moved bar of the graphics dialog at once. Quality goes to the glyphs, shininess and
// the specular colour to the view.
void graphics_changed(int field) {
  kit::WDialogSelect(graphics_dialog);
  int value = 0;
  // The value is fetched for known bars alone, since the dialog also holds a push button, which
  // has no bar position to read.
  if (field == quality_bar || field == shininess_bar || index_of(specular_bars, field) >= 0)
    kit::WDialogGetTrackbar(field, value);
  if (field == quality_bar) Set_Glyph_Quality(value);
  if (field == shininess_bar) view().shininess = value;
  // Hundredths become a fraction: with the green bar at 40, specular[1] becomes 0.4.
  if (int i = index_of(specular_bars, field); i >= 0) view().specular[static_cast<std::size_t>(i)] = value / 100.0f;
}

// Takes all three coordinates when the dialog is confirmed. The colour bars are not read here
// because lamp_changed has already stored them as they moved.
void read_lamp_position() {
  kit::WDialogSelect(lamp_dialog);
  for (std::size_t i = 0; i < 3; ++i) kit::WDialogGetReal(lamp_fields[i], view().light_position[i]);
}

// Handles one changed field: a coordinate is stored as typed, a bar as a fraction from 0 to 1. An
// id in neither array changes nothing.
void lamp_changed(int field) {
  kit::WDialogSelect(lamp_dialog);
  if (int i = index_of(lamp_fields, field); i >= 0)
    kit::WDialogGetReal(field, view().light_position[static_cast<std::size_t>(i)]);
  if (int i = index_of(lamp_bars, field); i >= 0) {
    int value = 0;
    kit::WDialogGetTrackbar(field, value);
    view().light_diffuse[static_cast<std::size_t>(i)] = value / 100.0f;
  }
}

// Reads the six cell values and either sets the cell or refuses it with a message. Nothing is
// stored before all six have passed both the number check and Cell_Problem, so a refused entry
// leaves the drawn cell as it was.
void read_cell_fields() {
  kit::WDialogSelect(cell_dialog);
  std::array<float, 6> v{};
  // A text that is not a number ("5,6") is refused as typed, not as the
  // zero the field would read.
  std::string problem;
  int at = 0;
  // The result is dropped on purpose: asking once here takes away an error left by an earlier
  // call, which would otherwise be blamed on the first field.
  kit::WInfoError();
  for (std::size_t i = 0; i < v.size(); ++i) {
    kit::WDialogGetReal(cell_fields[i], v[i]);
    // Once a problem is found the later fields are still read but no longer checked, so the
    // message names the first bad field. The text \"5,6\" in the second field is reported as a
    // cell edge that is not a number, with at set to 1, which is field b.
    if (problem.empty() && kit::WInfoError() != kit::ErrorNone) {
      std::string typed;
      kit::WDialogGetString(cell_fields[i], typed);
      problem = std::string(i < 3 ? "cell edge" : "cell angle") + " \"" + std::string(brtl::trim(typed)) +
                "\" is not a number";
      at = static_cast<int>(i);
    }
  }
  // A cell that cannot be drawn is refused naming its field; the drawn cell
  // stays and the fields show it again.
  if (problem.empty()) problem = Cell_Problem(v, &at);
  if (!problem.empty()) {
    static const char* names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
    kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1,
                     "The cell is refused: " + problem + "\n(field " + names[at] + " of the cell parameters)",
                     "Error Message");
    // Puts the lengths back into fields 0 to 2 and the angles into 3 to 5. If no cell has been set
    // yet there is nothing to restore and the typed texts stay.
    if (const auto& cell = view().cell) {
      kit::WDialogSelect(cell_dialog);
      for (std::size_t i = 0; i < 3; ++i) {
        kit::WDialogPutReal(cell_fields[i], cell->lengths[i]);
        kit::WDialogPutReal(cell_fields[i + 3], cell->angles[i]);
      }
    }
    return;
  }
  Set_Cell(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Takes the mouse mode and the continuous reading switch from the panel into the caller's
// variables, then updates the status line to match.
void panel_changed(int& mouse_mode, bool& continuous, const std::string& file_name) {
  kit::WDialogSelect(panel_dialog);
  int n = 0;
  kit::WDialogGetRadioButton(1002, n);
  // An answer outside 1 to 3 leaves the caller's mode as it was.
  if (n >= 1 && n <= 3) mouse_mode = n;
  int on = 0;
  kit::WDialogGetCheckBox(continuous_check, on);
  continuous = on != 0;
  // One status field serves two purposes: it tells of continuous reading while that is on, and
  // goes back to the file name when it is switched off.
  if (continuous) {
    kit::WDialogPutString(status_field, "READ CONTINUOUS");
  } else {
    Show_File_Name(file_name);
  }
}

}  // namespace

void Refresh_Atom_List() {
  // the model's list ends with "-New atom-"
  std::vector<std::string> names = Atom_Name_List();
  // The count of atoms is also the entry number of the last one, so that atom is selected after a
  // refresh. In an empty model this is 0, and the tabs then show the values of a fresh atom.
  int last = static_cast<int>(model().atoms.size());
  kit::WDialogSelect(atoms_dialog);
  kit::WDialogPutMenu(atom_list, names, last);
  Show_Atom_Tabs();
}

// Copies the selected atom into the fields of both pages and ends with the panel selected.
void Show_Atom_Tabs() {
  int n = selected_atom();
  // With no stored atom selected this default node is shown as it is, which gives the starting
  // values for a new atom.
  Atom_Node a;
  if (n > 0) a = model().atoms[static_cast<std::size_t>(n - 1)];
  kit::WDialogSelect(atom_general_tab);
  kit::WDialogPutString(label_field, a.label.str());
  kit::WDialogPutString(element_field, a.element.str());
  for (std::size_t i = 0; i < 3; ++i) kit::WDialogPutReal(position_fields[i], a.position[i]);
  // Counted from the positions that were built for the atom, so Build_Positions has to run before
  // this after a move.
  kit::WDialogPutString(multiplicity_field, std::to_string(a.positions.size()));
  kit::WDialogSelect(atom_display_tab);
  kit::WDialogPutCheckBox(show_atom, a.hidden ? 0 : 1);
  kit::WDialogPutReal(radius_field, a.radius);
  for (std::size_t i = 0; i < colour_bars.size(); ++i)
    kit::WDialogPutTrackbar(colour_bars[i], static_cast<int>(a.colour[i] * 100.0f));
  kit::WDialogPutRadioButton(a.default_colour ? from_table : user_defined);
  // The bars can be moved only for a user colour; an atom coloured from the element table shows
  // them greyed.
  colour_controls_state(!a.default_colour);
  kit::WDialogSelect(panel_dialog);
}

// Stores the fields of both pages: as a new atom when none is selected, otherwise over the
// selected atom. The list is filled again in both cases, which also selects its last atom.
void Insert_Atom_Row() {
  // Asked first because it moves the selection to the atoms dialog; the pages are selected after
  // it.
  int n = selected_atom();
  std::string label, element;
  V3 p{};
  float radius = 1.0f;
  int shown = 1, table = 0;
  kit::WDialogSelect(atom_general_tab);
  kit::WDialogGetString(label_field, label);
  kit::WDialogGetString(element_field, element);
  // Longer entries are cut before they are stored: 10 characters for the label, 2 for the element
  // symbol.
  if (label.size() > 10) label.resize(10);
  if (element.size() > 2) element.resize(2);
  for (std::size_t i = 0; i < 3; ++i) kit::WDialogGetReal(position_fields[i], p[i]);
  kit::WDialogSelect(atom_display_tab);
  kit::WDialogGetReal(radius_field, radius);
  kit::WDialogGetCheckBox(show_atom, shown);
  kit::WDialogGetRadioButton(from_table, table);
  if (n == 0) {
    Add_Atom(label, element, p, radius, shown == 0);
  } else {
    Atom_Node& a = model().atoms[static_cast<std::size_t>(n - 1)];
    a.label = label;
    a.element = element;
    // A crystal position is reduced by lattice translations, whereas a position in a molecule has
    // no lattice and is kept as typed.
    a.position = scene().molecule_mode ? p : BRTL_Math_General::modulo_lat(p);
    a.radius = radius;
    // The first button of the group, From table, answers 1. The colour is looked up again because
    // the element may just have changed; with a user colour the stored one is kept.
    if (table == 1) {
      a.colour = Element_Colour(a.element.view());
      a.default_colour = true;
    }
    // The equivalent positions depend on the position set above, so they are built again before
    // the atom is compiled for drawing.
    Build_Positions(a);
    recompile_atom(a);
  }
  Refresh_Atom_List();
}

void Delete_Atom_Row() {
  // With the new atom selected this is 0: nothing is deleted and the list is merely filled again.
  int n = selected_atom();
  if (n > 0) {
    Delete_Atom(n);
    // the master list must no longer call the deleted atom's list
    Compile_Atom_Master_List();
  }
  Refresh_Atom_List();
}

void Refresh_Bond_List() {
  // the model's list ends with "-New bond-"
  std::vector<std::string> names = Bond_Name_List();
  kit::WDialogSelect(bonds_dialog);
  // Selects the last stored bond, not the entry for a new one. In a model without bonds it passes
  // 0.
  kit::WDialogPutMenu(bond_list, names, static_cast<int>(model().bonds.size()));
  Show_Bond_Tabs();
}

// Fills both bond pages from the selected bond and ends with the panel selected.
void Show_Bond_Tabs() {
  int n = selected_bond();
  Bond_Node b;
  // Starting values offered for a new bond: atoms given by element symbol and a greatest distance
  // of 2. A stored bond replaces the whole node two lines below.
  b.dmax = 2.0f;
  b.by_element = true;
  if (n > 0) b = model().bonds[static_cast<std::size_t>(n - 1)];
  kit::WDialogSelect(bond_general_tab);
  kit::WDialogPutRadioButton(b.by_element ? by_symbol : by_label);
  kit::WDialogPutString(name1_field, b.name1.str());
  kit::WDialogPutString(name2_field, b.name2.str());
  kit::WDialogPutReal(dmin_field, b.dmin);
  kit::WDialogPutReal(dmax_field, b.dmax);
  kit::WDialogSelect(bond_display_tab);
  kit::WDialogPutCheckBox(show_bond, b.hidden ? 0 : 1);
  kit::WDialogPutReal(bond_radius, b.radius);
  // A bond may hold several sets; the first colour of the first set stands for all of them on the
  // bars. A bond without sets shows the default colour, which avoids reading the front of an empty
  // list.
  RGBA c = b.sets.empty() ? RGBA{} : b.sets.front().colour1;
  for (std::size_t i = 0; i < bond_bars.size(); ++i)
    kit::WDialogPutTrackbar(bond_bars[i], static_cast<int>(c[i] * 100.0f));
  kit::WDialogPutRadioButton(b.colour_given ? bond_user : from_atoms);
  // The bars are enabled only when the bond has a colour of its own instead of taking it from its
  // atoms.
  colour_controls_state(b.colour_given, bond_display_tab);
  kit::WDialogSelect(panel_dialog);
}

void Insert_Bond_Row() {
  // an existing bond is never changed here
  if (!new_bond_selected()) return;
  // Reached with the new bond selected. The refresh at the end selects the last stored bond, so
  // pressing Insert again adds nothing until the new entry is chosen again.
  std::string n1, n2;
  float dmin = 0, dmax = 0, radius = 0;
  int shown = 1, symbol = 0;
  kit::WDialogSelect(bond_display_tab);
  kit::WDialogGetReal(bond_radius, radius);
  kit::WDialogGetCheckBox(show_bond, shown);
  kit::WDialogSelect(bond_general_tab);
  kit::WDialogGetString(name1_field, n1);
  kit::WDialogGetString(name2_field, n2);
  kit::WDialogGetReal(dmin_field, dmin);
  kit::WDialogGetReal(dmax_field, dmax);
  kit::WDialogGetRadioButton(by_symbol, symbol);
  // The choice decides how the two names are read: 1 means element symbols and goes to
  // Add_Connection, anything else means atom labels and goes to Add_Bond.
  if (symbol == 1)
    Add_Connection(n1, n2, dmin, dmax, radius, shown == 0);
  else
    Add_Bond(n1, n2, dmin, dmax, radius, shown == 0);
  Refresh_Bond_List();
}

void Delete_Bond_Row() {
  int n = selected_bond();
  if (n > 0) {
    Delete_Bond(n);
    // As with the atoms, the master list is compiled again after the deletion so that the picture
    // follows the model.
    Compile_Bond_Master_List();
  }
  Refresh_Bond_List();
}

// Shows the magnetic description: lattice letter, k-vectors and operator texts. Without a lattice
// letter the menu keeps its present entry.
void Refresh_Magnetic_Phase() {
  const auto& d = magnetic().description;
  if (d.lattice) {
    const char* at = std::strchr(lattice_letters, *d.lattice);
    // The search also matches the zero that ends the string, so a zero character would be found
    // there; the second test rejects it.
    if (at && *at) {
      kit::WDialogSelect(kvector_dialog);
      // Menu entries count from 1: the letter C stands at place 3 of the string and is entry 4.
      kit::WDialogPutOption(lattice_choice, static_cast<int>(at - lattice_letters) + 1);
    }
  }
  Refresh_K_Vector_List();
  // the operators of the magnetic block, for reading
  std::vector<std::string> symm, msym;
  for (const auto& t : d.symm_texts) symm.push_back(std::string(brtl::trim_right(t)));
  // The lists of magnetic operators are joined into one menu, keeping their order.
  for (const auto& list : d.msym_texts)
    for (const auto& t : list) msym.push_back(std::string(brtl::trim_right(t)));
  kit::WDialogSelect(operators_dialog);
  kit::WDialogPutMenu(1127, symm, symm.empty() ? 0 : 1);
  kit::WDialogPutMenu(1134, msym, msym.empty() ? 0 : 1);
  kit::WDialogSelect(panel_dialog);
}

void Refresh_K_Vector_List() {
  std::vector<std::string> entries;
  const auto& ks = magnetic().description.k_vectors;
  // Numbers are shown from 1, as selected_k_vector returns them. The first vector (0.5, 0, 0) is
  // listed with number 1 and then 0.500, 0.000 and 0.000.
  for (std::size_t i = 0; i < ks.size(); ++i)
    entries.push_back(brtl::fmt::format_line("(I2,A,3F7.3)", {static_cast<int>(i) + 1, "- ", ks[i][0], ks[i][1],
                                                               ks[i][2]}));
  entries.emplace_back("-New k vector-");
  kit::WDialogSelect(kvector_dialog);
  // Unlike the atom and bond lists, this one selects its last entry, the new vector. The next
  // Insert therefore adds a vector unless the user first picks a stored one.
  kit::WDialogPutMenu(k_list, entries, static_cast<int>(entries.size()));
  kit::WDialogSelect(panel_dialog);
}

namespace {

// The selected k-vector: its number, 0 for none or "-New k vector-".
int selected_k_vector() {
  kit::WDialogSelect(kvector_dialog);
  int n = 0;
  kit::WDialogGetMenu(k_list, n);
  // With 2 vectors, entry 3 gives 0. Callers subtract 1 from a positive result to index the
  // vectors, which this range check makes valid.
  return n >= 1 && n <= static_cast<int>(magnetic().description.k_vectors.size()) ? n : 0;
}

}  // namespace

void Insert_K_Vector_Row() {
  int n = selected_k_vector();
  kit::WDialogSelect(kvector_dialog);
  V3 k{};
  for (std::size_t i = 0; i < 3; ++i) kit::WDialogGetReal(k_fields[i], k[i]);
  // A stored vector is replaced under its own number; with none selected the typed one is added.
  if (n == 0)
    Add_K_Vector(k);
  else
    Set_K_Vector(n, k);
  Refresh_K_Vector_List();
}

void Delete_K_Vector_Row() {
  // A number of 0 is not passed on, so deleting with the new entry selected changes nothing.
  if (int n = selected_k_vector(); n > 0) Delete_K_Vector(n);
  Refresh_K_Vector_List();
}

// Prepares the dialogs at the start: registers the tables, loads the dialogs and sets the first
// contents that do not come from a structure. It must run before the Refresh routines, which write
// into these fields.
void Load_Dialogs() {
  // Has to come before the loading, which refers to the dialogs by the ids registered here.
  register_tables();
  for (int d : {symmetry_dialog, box_dialog, cell_dialog, atoms_dialog, bonds_dialog, graphics_dialog, lamp_dialog,
                moment_dialog, about_dialog, kvector_dialog, operators_dialog, axes_dialog, splash_dialog})
    kit::WDialogLoad(d);
  kit::WDialogSelect(kvector_dialog);
  std::vector<std::string> letters;
  // One menu entry per letter, in the order of the string; entry 1 is P, which is also the first
  // choice.
  for (const char* c = lattice_letters; *c; ++c) letters.emplace_back(1, *c);
  kit::WDialogPutMenu(lattice_choice, letters, 1);
  kit::WDialogSelect(axes_dialog);
  for (int f : {1041, 1043, 1062}) kit::WDialogPutReal(f, -0.30f, "(F8.2)");
  kit::WDialogPutRadioButton(1066);
  // The Insert and Delete buttons of the operator lists are greyed because those lists are for
  // reading.
  for (int b : {1131, 1132, 1137, 1138}) {
    kit::WDialogSelect(operators_dialog);
    kit::WDialogFieldState(b, kit::FieldDisabled);
  }
  kit::WDialogSelect(symmetry_dialog);
  kit::WDialogPutString(symbol_field, "P 1");
  kit::WDialogPutRadioButton(symbol_radio);
  kit::WDialogSelect(panel_dialog);
}

// Leaves the panel selected, which panel_changed and other callers can build on.
void Show_File_Name(const std::string& name) {
  kit::WDialogSelect(panel_dialog);
  kit::WDialogPutString(status_field, name);
}

// Fills the dialogs from the current state, for use after that state has changed as a whole.
// Values flow one way here: the fields are written and the model, view and glyphs are left alone.
void Refresh_All_Dialogs() {
  refresh_symmetry();
  Refresh_Atom_List();
  Refresh_Bond_List();
  Refresh_Magnetic_Phase();
  const View_State& v = view();
  // Cell and box are optional. When one is missing its fields keep their present contents.
  if (v.cell) {
    kit::WDialogSelect(cell_dialog);
    std::array<float, 6> c{v.cell->lengths[0], v.cell->lengths[1], v.cell->lengths[2],
                           v.cell->angles[0],  v.cell->angles[1],  v.cell->angles[2]};
    for (std::size_t i = 0; i < c.size(); ++i) kit::WDialogPutReal(cell_fields[i], c[i]);
  }
  if (v.box) {
    kit::WDialogSelect(box_dialog);
    for (std::size_t i = 0; i < box_fields.size(); ++i) kit::WDialogPutReal(box_fields[i], (*v.box)[i], "(F7.2)");
  }
  const Glyph_Set& g = glyphs();
  // single precision, as the values are stored: 0.9 shows as 90
  auto hundredths = [](double x) { return static_cast<int>(static_cast<float>(x) * 100.0f); };
  kit::WDialogSelect(graphics_dialog);
  // The quality bar shows the number of slices of the sphere glyph itself, not a percentage.
  kit::WDialogPutTrackbar(quality_bar, g.sphere_slices);
  kit::WDialogPutTrackbar(shininess_bar, v.shininess);
  for (std::size_t i = 0; i < 3; ++i) kit::WDialogPutTrackbar(specular_bars[i], hundredths(v.specular[i]));
  kit::WDialogSelect(lamp_dialog);
  for (std::size_t i = 0; i < 3; ++i) {
    kit::WDialogPutReal(lamp_fields[i], v.light_position[i]);
    kit::WDialogPutTrackbar(lamp_bars[i], hundredths(v.light_diffuse[i]));
  }
  kit::WDialogSelect(moment_dialog);
  kit::WDialogPutTrackbar(arrow_width_bar, hundredths(g.head_radius));
  // The bar shows the length of the head, which is what the shaft leaves of a total of 1. A shaft
  // length of 0.75 puts the bar at 25.
  kit::WDialogPutTrackbar(arrow_length_bar, hundredths(1.0 - g.shaft_length));
  kit::WDialogPutTrackbar(moment_radius_bar, hundredths(g.shaft_radius));
  kit::WDialogSelect(panel_dialog);
}

// Reads all six limits and offers them together, whether one field changed or the dialog was
// confirmed. On a refusal the typed limits stay in the fields and Box_Problem supplies the text of
// the message.
void Apply_Box_Fields() {
  kit::WDialogSelect(box_dialog);
  std::array<float, 6> b{};
  for (std::size_t i = 0; i < b.size(); ++i) kit::WDialogGetReal(box_fields[i], b[i]);
  // A box that cannot be drawn is refused and the picture keeps its box.
  if (!Set_Box_Limits(b[0], b[1], b[2], b[3], b[4], b[5]))
    kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1, Box_Problem(b), "Error Message");
  kit::WDialogSelect(panel_dialog);
}

// Applies a dialog when its OK is pressed. Dialogs without a case here take effect elsewhere, as
// their fields change or through their Insert and Delete buttons, and pass through to the final
// selection of the panel.
void Dialog_OK(int dialog, int& mouse_mode, bool& continuous, const std::string& file_name) {
  switch (dialog) {
    case panel_dialog: panel_changed(mouse_mode, continuous, file_name); break;
    case symmetry_dialog: {
      // Besides setting which fields are enabled, this selects the symmetry dialog, which the next
      // read depends on.
      symmetry_mode();
      std::string symbol;
      kit::WDialogGetString(symbol_field, symbol);
      if (symbol.size() > 80) symbol.resize(80);
      // A blank symbol leaves the group as it is. For any other, refresh_symmetry afterwards shows
      // what Set_Group made of it, either the operators or the mark for a symbol that is not
      // valid.
      if (!brtl::trim_right(symbol).empty()) {
        Set_Group(brtl::trim_right(symbol));
        refresh_symmetry();
      }
      break;
    }
    case box_dialog: Apply_Box_Fields(); break;
    case cell_dialog: read_cell_fields(); break;
    case lamp_dialog: read_lamp_position(); break;
    default: break;
  }
  kit::WDialogSelect(panel_dialog);
}

// Sends a changed field to the routine for its dialog or tab page. The mouse mode and continuous
// switch belong to the caller and are written by the panel case alone. The cell dialog has no
// case, so its values are taken when OK is pressed and not while they are being typed.
void Dialog_Field_Changed(int dialog, int field, int& mouse_mode, bool& continuous, const std::string& file_name) {
  switch (dialog) {
    case panel_dialog: panel_changed(mouse_mode, continuous, file_name); break;
    case symmetry_dialog: symmetry_mode(); break;
    case box_dialog: Apply_Box_Fields(); break;
    case atoms_dialog:
      // Other fields of this dialog need no action here; a new choice in the list brings the pages
      // in line with it.
      if (field == atom_list) Show_Atom_Tabs();
      break;
    case atom_display_tab: display_tab_changed(field); break;
    case bonds_dialog:
      if (field == bond_list) Show_Bond_Tabs();
      break;
    case kvector_dialog:
      // The list is asked only when it is the field that changed. For the new entry n is 0, and
      // the three numbers stay as they are, so a vector picked before can serve as the start of a
      // new one.
      if (int n = field == k_list ? selected_k_vector() : 0; n > 0) {
        const V3& k = magnetic().description.k_vectors[static_cast<std::size_t>(n - 1)];
        kit::WDialogSelect(kvector_dialog);
        for (std::size_t i = 0; i < 3; ++i) kit::WDialogPutReal(k_fields[i], k[i]);
      }
      break;
    case graphics_dialog: graphics_changed(field); break;
    case lamp_dialog: lamp_changed(field); break;
    case moment_dialog: {
      kit::WDialogSelect(moment_dialog);
      int value = 0;
      kit::WDialogGetTrackbar(field, value);
      // The setters receive the bar position as a whole number, without the division by 100 that
      // the lamp and graphics colours go through.
      if (field == arrow_length_bar) Set_Arrow_Head_Length(value);
      if (field == arrow_width_bar) Set_Arrow_Head_Radius(value);
      if (field == moment_radius_bar) Set_Arrow_Shaft_Radius(value);
      break;
    }
    default: break;
  }
  kit::WDialogSelect(panel_dialog);
}

}  // namespace jqx
