#include "jqx_dialogs.h"

#include "brtl_format.h"
#include "brtl_text.h"
#include "jqx_view.h"
#include "kit.h"

namespace jqx {

namespace {

constexpr int symbol_radio = 1009, generators_radio = 1010, symbol_label = 1007, symbol_field = 1008;
constexpr int generators_group = 1011, generators_grid = 1012;
constexpr int hm_field = 1061, hall_field = 1057, system_field = 1059;
constexpr std::array<int, 6> cell_fields{1029, 1031, 1033, 1035, 1037, 1039};

void register_tables() {
  using kit::Field;
  using kit::FieldKind;
  static bool done = false;
  if (done) return;
  done = true;

  kit::DialogResource sym{.id = symmetry_dialog, .title = "Symmetry..."};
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
  for (std::size_t i = 0; i < box_fields.size(); ++i)
    box.fields.push_back(
        Field{.id = box_fields[i], .kind = FieldKind::RealSpin, .text = box_names[i], .min = -50, .max = 50});
  box.fields.push_back(Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"});
  box.fields.push_back(Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"});
  kit::WDialogRegister(box);

  kit::DialogResource cell{.id = cell_dialog, .title = "Cell parameters..."};
  // The angle captions are the Greek letters the Symbol font shows for a, b, g.
  const char* cell_names[] = {"a", "b", "c", "\u03b1", "\u03b2", "\u03b3"};
  for (std::size_t i = 0; i < cell_fields.size(); ++i)
    cell.fields.push_back(Field{.id = cell_fields[i], .kind = FieldKind::Real, .text = cell_names[i]});
  cell.fields.push_back(Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"});
  cell.fields.push_back(Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"});
  kit::WDialogRegister(cell);
}

// Symbol mode: the symbol field on, the generators off; generator mode the reverse.
void symmetry_mode() {
  kit::WDialogSelect(symmetry_dialog);
  int n = 0;
  kit::WDialogGetRadioButton(symbol_radio, n);
  bool by_symbol = n != 2;
  for (int f : {symbol_label, symbol_field})
    kit::WDialogFieldState(f, by_symbol ? kit::FieldEnabled : kit::FieldDisabled);
  for (int f : {generators_group, generators_grid})
    kit::WDialogFieldState(f, by_symbol ? kit::FieldDisabled : kit::FieldEnabled);
}

void refresh_symmetry() {
  kit::WDialogSelect(symmetry_dialog);
  const auto& g = view().group;
  int count = g ? std::max(g->Multiplicity, 0) : 0;
  if (g && count > 0) {
    std::size_t n = std::min(static_cast<std::size_t>(count), g->SymopSymb.size());
    kit::WGridRows(generators_grid, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
      int row = static_cast<int>(i) + 1;
      kit::WGridLabelRow(generators_grid, row, brtl::fmt::format_line("(I3)", {row}));
      kit::WGridPutCellString(generators_grid, 1, row, g->SymopSymb[i].tstr());
    }
    kit::WDialogFieldState(generators_grid, kit::FieldDisabled);
    kit::WDialogPutRadioButton(symbol_radio);
    kit::WDialogPutString(symbol_field, g->HM_Symbol.trimmed().empty() ? g->Hall_Symbol.str() : g->HM_Symbol.str());
    kit::WDialogPutString(hm_field, g->HM_Symbol.str());
    kit::WDialogPutString(hall_field, g->Hall_Symbol.str());
    kit::WDialogPutString(system_field, g->Crystal_System.str());
  } else if (g) {
    kit::WDialogPutString(symbol_field, "--Non valid--");
    for (int f : {hm_field, hall_field, system_field}) kit::WDialogPutString(f, "-NA-");
    kit::WGridRows(generators_grid, 1);
    kit::WGridPutCellString(generators_grid, 1, 1, "X,Y,Z");
  } else {
    kit::WGridRows(generators_grid, 0);
  }
}

void read_cell_fields() {
  kit::WDialogSelect(cell_dialog);
  std::array<float, 6> v{};
  for (std::size_t i = 0; i < v.size(); ++i) kit::WDialogGetReal(cell_fields[i], v[i]);
  Set_Cell(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void panel_changed(int& mouse_mode, bool& continuous, const std::string& file_name) {
  kit::WDialogSelect(panel_dialog);
  int n = 0;
  kit::WDialogGetRadioButton(1002, n);
  if (n >= 1 && n <= 3) mouse_mode = n;
  int on = 0;
  kit::WDialogGetCheckBox(continuous_check, on);
  continuous = on != 0;
  if (continuous) {
    kit::WDialogPutString(status_field, "READ CONTINUOUS");
  } else {
    Show_File_Name(file_name);
  }
}

}  // namespace

void Load_Dialogs() {
  register_tables();
  for (int d : {symmetry_dialog, box_dialog, cell_dialog}) kit::WDialogLoad(d);
  kit::WDialogSelect(symmetry_dialog);
  kit::WDialogPutString(symbol_field, "P 1");
  kit::WDialogPutRadioButton(symbol_radio);
  kit::WDialogSelect(panel_dialog);
}

void Show_File_Name(const std::string& name) {
  kit::WDialogSelect(panel_dialog);
  kit::WDialogPutString(status_field, name);
}

void Refresh_All_Dialogs() {
  refresh_symmetry();
  const View_State& v = view();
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
  kit::WDialogSelect(panel_dialog);
}

void Apply_Box_Fields() {
  kit::WDialogSelect(box_dialog);
  std::array<float, 6> b{};
  for (std::size_t i = 0; i < b.size(); ++i) kit::WDialogGetReal(box_fields[i], b[i]);
  Set_Box_Limits(b[0], b[1], b[2], b[3], b[4], b[5]);
  kit::WDialogSelect(panel_dialog);
}

void Dialog_OK(int dialog, int& mouse_mode, bool& continuous, const std::string& file_name) {
  switch (dialog) {
    case panel_dialog: panel_changed(mouse_mode, continuous, file_name); break;
    case symmetry_dialog: {
      symmetry_mode();
      std::string symbol;
      kit::WDialogGetString(symbol_field, symbol);
      if (symbol.size() > 80) symbol.resize(80);
      if (!brtl::trim_right(symbol).empty()) {
        Set_Group(brtl::trim_right(symbol));
        refresh_symmetry();
      }
      break;
    }
    case box_dialog: Apply_Box_Fields(); break;
    case cell_dialog: read_cell_fields(); break;
    default: break;
  }
  kit::WDialogSelect(panel_dialog);
}

void Dialog_Field_Changed(int dialog, int field, int& mouse_mode, bool& continuous, const std::string& file_name) {
  (void)field;
  switch (dialog) {
    case panel_dialog: panel_changed(mouse_mode, continuous, file_name); break;
    case symmetry_dialog: symmetry_mode(); break;
    case box_dialog: Apply_Box_Fields(); break;
    default: break;
  }
  kit::WDialogSelect(panel_dialog);
}

}  // namespace jqx
