/*
 * Describes the program's dialogs as data and hands them to the kit, one WDialogRegister call per
 * dialog. Small helpers turn dialog units into pixels and fill in Field and DialogResource
 * records, and Register_Dialogs combines them into complete layouts. Field ids are reused between
 * dialogs, sometimes for another kind of control: 1043 is a grid in one and a text entry in
 * another. A field is therefore identified only by its dialog and its id together.
 */
#include "resources/dialogs.h"

#include <cmath>
#include <string>

#include "kit_dialog.h"

namespace orrery {

namespace {

using kit::DialogResource;
using kit::Field;
using kit::FieldKind;

// Places are given in dialog units of the 8-point dialog font (a quarter of
// its mean character width across, an eighth of its height down), drawn
// at the size of those units in the kit's default font (lines 14 pixels).
constexpr double unit_x = 1.75, unit_y = 1.75;
// Rounds to the nearest pixel, halves away from zero. A button of 40 by 14 units becomes 70 by 25
// pixels. Position and size are rounded separately, so edges can shift by a pixel: x 2 and width 2
// end at 4 + 4 = 8, while px(4) is 7.
int px(double v) { return static_cast<int>(std::lround(v * unit_x)); }
int py(double v) { return static_cast<int>(std::lround(v * unit_y)); }

// Takes the place and size in dialog units and converts them here, so callers must not convert
// them first. Members without a parameter, such as editable, min, max, rows and columns, keep
// their defaults until the caller sets them.
Field field(int id, FieldKind kind, std::string text, int x, int y, int w, int h) {
  Field f;
  f.id = id;
  f.kind = kind;
  f.text = std::move(text);
  f.x = px(x);
  f.y = py(y);
  f.width = px(w);
  f.height = py(h);
  return f;
}
Field label(int id, std::string text, int x, int y, int w, int h) {
  return field(id, FieldKind::Label, std::move(text), x, y, w, h);
}
// The size is fixed at 40 by 14 units; a push button with a longer text, such as "Calculate Cell",
// calls field() directly with its own width.
Field button(int id, std::string text, int x, int y) { return field(id, FieldKind::PushButton, std::move(text), x, y, 40, 14); }

// Only the outer size is converted here, since the fields already hold pixels.
DialogResource dialog(int id, std::string title, int w, int h, std::vector<Field> fields) {
  DialogResource d;
  d.id = id;
  d.title = std::move(title);
  d.width = px(w);
  d.height = py(h);
  d.fields = std::move(fields);
  return d;
}

// Three labelled real fields with OK and Cancel at the right.
DialogResource three_reals(int id, std::string title, int w, int h, const int (&ids)[6], const std::string (&names)[3],
                           const int (&ys)[3]) {
  // The ids come in pairs, label first and then its entry field, so ids[2] and ids[3] belong to
  // the second row. The labels stand at 8, 26 and 43 units, the last moved up by one, while the
  // entry fields follow ys.
  std::vector<Field> f;
  for (int r = 0; r < 3; ++r) {
    f.push_back(label(ids[2 * r], names[r], 8, 8 + 18 * r - (r == 2 ? 1 : 0), 68, 10));
    f.push_back(field(ids[2 * r + 1], FieldKind::Real, "0.0000", 78, ys[r], 40, 14));
  }
  // The buttons reach 164 units across and 48 down, so w and h must be larger than that.
  f.push_back(button(1, "OK", 124, 18));
  f.push_back(button(2, "Cancel", 124, 34));
  return dialog(id, std::move(title), w, h, std::move(f));
}

}  // namespace

// The dialogs do not depend on one another. The inner braces only limit the scope of local names,
// so that grid and similar names can be used again.
void Register_Dialogs() {
  kit::WDialogRegister(dialog(DlgZoneAxis, "Zone Axis Direction", 291, 33,
                              {label(1215, "Direction [uvw]:", 8, 8, 56, 10),
                               [] {
                                 // The lambda is called on the spot: editable can only be set once
                                 // field() has returned, and the list needs a finished Field.
                                 Field f = field(1034, FieldKind::String, "", 66, 7, 93, 14);
                                 f.editable = true;
                                 return f;
                               }(),
                               button(1, "OK", 180, 8), button(2, "Cancel", 240, 8)}));
  kit::WDialogRegister(dialog(DlgSpaceGroup, "Space Group", 284, 36,
                              {label(1215, "Space Group Symbol or number", 8, 8, 66, 19),
                               field(1039, FieldKind::String, "", 82, 12, 93, 14), button(1, "OK", 186, 12),
                               button(2, "Cancel", 232, 12)}));
  {
    // The spin and the grid are copied into the dialog's field list, so they must be complete
    // before the call; later changes would not reach the dialog.
    Field spin = field(1049, FieldKind::Spin, "1", 219, 29, 32, 14);
    spin.min = 1;
    // This is the largest signed 32-bit integer, so the control itself sets no practical upper
    // limit on the plane number.
    spin.max = 2147483647.0;
    Field grid = field(1043, FieldKind::Grid, "", 8, 48, 438, 203);
    grid.rows = ed_grid_rows;
    // Column widths do not pass through field(), so they are converted here. Together they take
    // 402 of the grid's 438 units, which is the room to watch when a column is widened.
    grid.columns = {{FieldKind::String, "Label of the Reciprocal Plane", px(120)},
                    {FieldKind::String, "Basis Vectors", px(80)},
                    {FieldKind::CheckBox, "", px(12)},
                    {FieldKind::Real, "Angle", px(50)},
                    {FieldKind::String, "Indices of basis vectors", px(90)},
                    {FieldKind::String, "Zone Axis", px(50)}};
    kit::WDialogRegister(
        dialog(DlgEdAngles, "Angles between ED reciprocal planes", 478, 257,
               {label(1215, "Check box for visualize the plane. Change the angle at your will.", 4, 4, 130, 20),
                button(1037, "Exit", 177, 4), field(1047, FieldKind::CheckBox, "Check All", 61, 29, 46, 14),
                field(1048, FieldKind::CheckBox, "UnCheck all except plane #", 110, 29, 107, 14), spin,
                label(1216, "Calculate unit cell and index all the planes", 258, 13, 148, 11),
                field(1066, FieldKind::PushButton, "Calculate Cell", 288, 28, 68, 14), grid}));
  }
  {
    // The three cell entries differ only in id and place, so this sets their common width and
    // makes them editable.
    auto entry = [](int id, int x, int y) {
      Field f = field(id, FieldKind::String, "", x, y, 264, 14);
      f.editable = true;
      return f;
    };
    kit::WDialogRegister(dialog(
        DlgCells, "Unit Cell Parameters", 372, 122,
        {label(1215, "Cell Parameters (1)", 8, 12, 67, 11), entry(1042, 78, 12),
         label(1216, "Cell Parameters (2)", 8, 35, 67, 11), entry(1043, 78, 35),
         label(1004, "Cell Parameters (3)", 9, 62, 67, 11), entry(1045, 78, 62),
         field(1044, FieldKind::CheckBox,
               "Use multiple unit cells for 3d representations. If not checked only the first cell parameters are "
               "read.",
               8, 82, 356, 16),
         button(1, "OK", 270, 102), button(2, "Cancel", 322, 102)}));
    // The grid holds its header and the X, Y and Z rows whole (at 56 units
    // the Z row was half hidden).
    Field grid = field(1063, FieldKind::Grid, "", 12, 32, 134, 68);
    // One row each for X, Y and Z, with the minimum and the maximum as columns.
    grid.rows = 3;
    grid.columns = {{FieldKind::Real, "Minimum", px(50)}, {FieldKind::Real, "Maximum", px(50)}};
    kit::WDialogRegister(dialog(DlgXyzLimits, "XYZ Limits", 159, 128,
                                {label(1215,
                                       "Limits in reciprocal Angstroms along Cartesian XYZ axes." +
                                           std::string(16, ' ') + "Default values:( -1/dmin, +1/dmin)",
                                       8, 4, 140, 24),
                                 grid, field(1064, FieldKind::CheckBox, "Default Values", 5, 106, 62, 14),
                                 button(1, "OK", 70, 106), button(2, "Cancel", 114, 106)}));
  }
  {
    // One line of the dialog: the id and text of the name, the ids of the entry, the left label,
    // the trackbar, the right label and the fine box, then the top edge in dialog units.
    struct Row {
      int name_id;
      const char* name;
      int edit, left, bar, right, fine, top;
    };
    // The ids follow no single step from row to row, so each is listed and not computed. The rows
    // are 17 or 18 units apart.
    const Row rows[] = {{1012, "a :", 1051, 1513, 1057, 1524, 1507, 48},
                        {1026, "b :", 1052, 1514, 1058, 1523, 1508, 65},
                        {1017, "c :", 1053, 1516, 1059, 1522, 1510, 82},
                        {1028, "alpha :", 1054, 1515, 1060, 1521, 1509, 99},
                        {1027, "beta :", 1055, 1518, 1061, 1520, 1511, 117},
                        {1029, "gamma :", 1056, 1517, 1062, 1519, 1512, 134}};
    std::vector<Field> f = {label(1030, "Space group :", 4, 12, 60, 8),
                            [] {
                              Field e = field(1050, FieldKind::String, "", 69, 11, 74, 12);
                              e.editable = true;
                              return e;
                            }(),
                            field(1014, FieldKind::Group, "Cell parameters", 5, 31, 220, 124),
                            label(1018, "0%", 132, 39, 20, 8), label(1219, "Fine", 203, 40, 20, 8)};
    for (const Row& r : rows) {
      // The labels are 8 units high in rows of 14, so they start 3 or 4 units lower to sit near
      // the middle of the row.
      f.push_back(label(r.name_id, r.name, 9, r.top + 3, 31, 8));
      f.push_back(field(r.edit, FieldKind::Real, "", 41, r.top, 40, 14));
      f.push_back(label(r.left, "-40%", 83, r.top + 4, 23, 8));
      Field bar = field(r.bar, FieldKind::Trackbar, "0", 107, r.top, 70, 14);
      // These limits are trackbar positions. The percentages at its ends are fixed label texts and
      // do not change with them.
      bar.min = -50;
      bar.max = 50;
      f.push_back(bar);
      f.push_back(label(r.right, "+40%", 178, r.top + 4, 26, 8));
      f.push_back(field(r.fine, FieldKind::CheckBox, "", 206, r.top + 1, 15, 14));
    }
    // The Close button carries id 2, which is Cancel in the other dialogs here.
    f.push_back(button(2, "Close", 178, 156));
    kit::WDialogRegister(dialog(DlgCellChange, "Dynamic Change of Unit Cell", 229, 180, std::move(f)));
  }
  {
    // One check box per cell (columns 1 to 6), one row.
    auto boxes = [](int id, int x, int y) {
      // Used twice below, once for the cells to plot and once for those to move. Six columns of 15
      // units take 90 of the 98.
      Field g = field(id, FieldKind::Grid, "", x, y, 98, 40);
      g.rows = 1;
      for (int c = 1; c <= 6; ++c) g.columns.push_back({FieldKind::CheckBox, std::to_string(c), px(15)});
      return g;
    };
    // The rows go in pairs, minimum then maximum, for cells 1 to 3, so row 4 is the maximum of
    // cell 2. The Min and Max labels are separate fields placed beside the rows, about 12 units
    // apart, and have to be moved along with the grid.
    Field ranges = field(1046, FieldKind::Grid, "", 183, 14, 158, 92);
    ranges.rows = 6;
    ranges.columns = {{FieldKind::Integer, "X", px(45)}, {FieldKind::Integer, "Y", px(45)},
                      {FieldKind::Integer, "Z", px(45)}};
    kit::WDialogRegister(dialog(
        DlgCellSettings, "Reciprocal Cells Settings", 349, 131,
        {field(1006, FieldKind::Group, "Plotting Units Cells", 4, 8, 108, 56), boxes(1035, 9, 20),
         field(1007, FieldKind::Group, "Movement Selection", 4, 69, 108, 59), boxes(1036, 9, 84), ranges,
         label(1215, "Cell-1 (range)", 113, 38, 52, 11), label(1216, "Min", 166, 31, 16, 11),
         label(1004, "Max", 166, 43, 16, 11), label(1011, "Cell-2 (range)", 113, 60, 52, 11),
         label(1217, "Min", 166, 55, 16, 11), label(1005, "Max", 166, 67, 16, 11),
         label(1012, "Cell-3 (range)", 113, 86, 52, 11), label(1218, "Min", 166, 79, 16, 11),
         label(1008, "Max", 166, 90, 16, 11), button(1037, "Exit", 300, 112)}));
  }
  {
    Field grid = field(1009, FieldKind::Grid, "", 6, 27, 260, 76);
    grid.rows = 5;
    // Two equal halves side by side give 5 rows of 2, room for the ten circles that the plane
    // picture can draw. Counted from 1, D is column 3 in the first half and column 8 in the
    // second.
    for (int half = 0; half < 2; ++half)
      grid.columns.insert(grid.columns.end(), {{FieldKind::String, "N", px(20)},
                                               {FieldKind::CheckBox, "", px(15)},
                                               {FieldKind::Real, "D", px(40)},
                                               {FieldKind::String, "Color", px(30)},
                                               {FieldKind::CheckBox, "", px(15)}});
    kit::WDialogRegister(dialog(DlgCircles, "Resolution Circles Plot", 320, 110,
                                {label(1215, "Resolution d_min:", 8, 8, 62, 10),
                                 field(1005, FieldKind::Real, "0.00", 82, 8, 32, 14), grid,
                                 button(1, "OK", 271, 63), button(2, "Cancel", 271, 83)}));
  }
  kit::WDialogRegister(three_reals(DlgResolution, "Resolution and Wavelength", 176, 61,
                                   {1215, 1040, 1004, 1065, 1216, 1041},
                                   {"D_Min (Angstroms)", "D_Max (Angstroms)", "Wavelength"}, {8, 25, 41}));
  // Has its own layout because it holds two values and is only 115 units wide: the buttons stand
  // below the fields, not to their right.
  kit::WDialogRegister(dialog(DlgLevels, "Intensity Levels to Plot", 115, 71,
                              {label(1215, "Int_Min (%)", 8, 8, 48, 10),
                               field(1067, FieldKind::Real, "0.0000", 58, 8, 40, 14),
                               label(1004, "Int_Max (%)", 8, 26, 48, 10),
                               field(1068, FieldKind::Real, "0.0000", 58, 26, 40, 14), button(1, "OK", 8, 50),
                               button(2, "Cancel", 60, 50)}));
  kit::WDialogRegister(three_reals(DlgTolerances, "Tolerances for Indexing", 182, 69,
                                   {1069, 1070, 1004, 1073, 1071, 1072},
                                   {"Ang_Tol(degrees)", "D_Tol (Angstroms)", "Rec_Tol (r.l.u)"}, {8, 25, 41}));
}

}  // namespace orrery
