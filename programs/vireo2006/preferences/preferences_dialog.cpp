/*
 * Runs the preferences dialog on a working copy of the settings. The pages are registered and
 * filled from the program's record, and each message from the user is then handled until the
 * dialog is closed. Colours, line styles and pitches go into the working copy as they are chosen,
 * while titles, paths, sizes and marker kinds stay in their fields until Apply reads both sources
 * into the record. Field calls carry no dialog name, so the right page has to be selected before
 * its fields are read or written, and the functions here select the frame dialog again when they
 * are done.
 */
#include "preferences/preferences_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <tuple>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "graphics/style_tables.h"
#include "kit_boxes.h"
#include "kit_colour.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "preferences/startup_config.h"
#include "shell/resources.h"

namespace vireo2006 {

namespace {

using K = kit::FieldKind;
using Colour = std::int32_t Preferences::*;

// Taken afresh from the record by each Fill_Preference_Fields, which drops edits not yet applied.
// After an edit the members for titles, paths, marker kinds and sizes, contour levels and the
// excluded-region boxes still hold the values of the last fill, so read those from their fields
// instead.
Preferences g_work;

// ------------------------------------------------------------ field tables

constexpr std::array<int, 12> slot_line_button = {1187, 1191, 1195, 1196, 1197, 1198,
                                                  1139, 1143, 1152, 1161, 1170, 1179};
// In the twelve-entry tables the index is the slot number less one: slot 4 has its style menu at
// index 3, id 1122. The ids follow no regular step, so slot_of_field searches the table instead of
// calculating the slot. A new order in one table would tie a field to the wrong slot.
constexpr std::array<int, 12> slot_style_menu = {1108, 1205, 1206, 1122, 1207, 1208,
                                                 1135, 1144, 1153, 1162, 1171, 1180};
constexpr std::array<int, 12> slot_pitch_menu = {1109, 1209, 1210, 1123, 1211, 1212,
                                                 1136, 1145, 1154, 1163, 1172, 1181};
constexpr std::array<int, 12> slot_marker_button = {1199, 1200, 1201, 1202, 1203, 1204,
                                                    1140, 1147, 1156, 1165, 1174, 1183};
constexpr std::array<int, 12> slot_marker_menu = {1213, 1214, 1215, 1216, 1217, 1131,
                                                  1218, 1148, 1157, 1166, 1175, 1184};
constexpr std::array<int, 12> slot_size_spin = {1082, 1089, 1094, 1097, 1106, 1132,
                                                1138, 1149, 1158, 1167, 1176, 1185};
constexpr std::array<int, 12> slot_match_box = {1114, 1117, 1120, 1125, 1128, 1133,
                                                1141, 1150, 1159, 1168, 1177, 1186};
constexpr std::array<int, 12> slot_line_swatch = {1107, 1115, 1118, 1121, 1126, 1129,
                                                  1134, 1142, 1151, 1160, 1169, 1178};
constexpr std::array<int, 12> slot_marker_swatch = {1110, 1116, 1119, 1124, 1127, 1130,
                                                    1137, 1182, 1146, 1155, 1164, 1173};

// A colour button, its swatch and the working colour they show.
struct ColourField {
  int button, swatch;
  // A pointer to member, not to a value, so that one table serves both records: paint and
  // colour_button use it on the working copy, copy_colours on the working copy and the target.
  Colour colour;
};
// The swatches of a table must all lie on one page, because its paint function selects that page
// once for the whole table.
const std::array<ColourField, 7> colours_2d = {{{1059, 1057, &Preferences::Back_Colour_2D},
                                                 {1060, 1058, &Preferences::Fore_Colour_2D},
                                                 {1078, 1077, &Preferences::Title_Colour},
                                                 {1084, 1083, &Preferences::LabelX_Colour},
                                                 {1090, 1292, &Preferences::LabelY_Colour},
                                                 {1096, 1095, &Preferences::ScaleX_Colour},
                                                 {1102, 1101, &Preferences::ScaleY_Colour}}};
const std::array<ColourField, 1> colours_3d = {{{1074, 1073, &Preferences::Back_Colour_3D}}};
const std::array<ColourField, 4> colours_surface = {{{1065, 1061, &Preferences::Surface_Back_Colour},
                                                      {1066, 1062, &Preferences::Surface_Lattice_Colour},
                                                      {1067, 1063, &Preferences::Surface_Min_Colour},
                                                      {1068, 1064, &Preferences::Surface_Max_Colour}}};
const std::array<ColourField, 2> colours_quickview = {{{1071, 1069, &Preferences::QV_Back_Colour},
                                                        {1072, 1070, &Preferences::QV_Fore_Colour}}};
const std::array<ColourField, 4> colours_prf = {{{1255, 1251, &Preferences::Ycalc_Colour},
                                                  {1254, 1250, &Preferences::Ydif_Colour},
                                                  {1256, 1252, &Preferences::Refl_Colour},
                                                  {1398, 1399, &Preferences::Excl_Colour}}};
const std::array<ColourField, 4> colours_contour = {{{1277, 1273, &Preferences::Contour_Back_Colour},
                                                      {1278, 1274, &Preferences::Contour_Fore_Colour},
                                                      {1279, 1275, &Preferences::Contour_Min_Colour},
                                                      {1280, 1276, &Preferences::Contour_Max_Colour}}};
// Custom colour n has button 1463 + n and swatch 1443 + n, so both blocks of 20 ids must stay
// unbroken: 1464..1483 and 1444..1463. The next id, 1484, is already the spinner for the number of
// levels.
constexpr int custom_button_1 = 1464, custom_swatch_1 = 1444;
// Painted in place of a custom colour that the present granularity does not use; the stored colour
// itself is kept.
constexpr int grey = rgb(192, 192, 192);

// The Select buttons of the environment page.
struct SelectField {
  int button, field;
  // True opens the folder dialog, and `filter` is then not used; false opens the file dialog with
  // it.
  bool folder;
  const char* title;
  const char* filter;
  int flags;
};
constexpr const char* programs_filter = "Programs files|*.exe;*|";
constexpr const char* executable_filter = "Input executable Ondrel File |*.exe|";
constexpr std::array<SelectField, 8> select_fields = {{
    {1237, 1232, true, "Select Ondrel Directory", "", 8},
    {1238, 1233, false, "Select text editor program", programs_filter, 168},
    {1239, 1234, false, "Select web navigator program", programs_filter, 168},
    {1388, 1387, false, "Select web navigator program", programs_filter, 168},
    {1390, 1389, false, "Select web navigator program", programs_filter, 168},
    {1392, 1391, false, "Select web navigator program", programs_filter, 168},
    {1564, 1563, false, "Select Ondrel Executable file", executable_filter, 40},
    {1646, 1645, false, "Select Compression program", programs_filter, 168},
}};

// The width of the setting behind an environment text field.
std::size_t environment_width(int field) {
  // These widths repeat the FString sizes in Preferences and must be changed together with them:
  // 512 for Suite_Folder, 30 for Refinement_Exe and Console_Prefix, 200 for the other program
  // texts. A larger number here would let the field show more text than the setting can hold.
  switch (field) {
    case 1232: return 512;
    case 1563: case 1576: return 30;
    default: return 200;
  }
}

// ------------------------------------------------------------ resources

int g_caption_id = 0;

// Completes the basic field made by field() with its place and size; the other field helpers here
// build on it.
kit::Field at(int id, K kind, std::string text, int x, int y, int w, int h = 24) {
  kit::Field f = field(id, kind, std::move(text));
  f.x = x, f.y = y, f.width = w, f.height = h;
  return f;
}
// A static caption (its own id, not one of the dialog's settings).
kit::Field caption(std::string text, int x, int y, int w) { return at(++g_caption_id, K::Label, std::move(text), x, y, w); }
// The bounds are the range of the setting, such as 1..200 for text sizes and 3..50 for contour
// levels.
kit::Field spin(int id, int x, int y, int w, int lo, int hi) {
  kit::Field f = at(id, K::Spin, "", x, y, w);
  f.min = lo, f.max = hi;
  return f;
}
// An empty label, made visible by the background colour that the paint functions give it.
kit::Field swatch(int id, int x, int y) { return at(id, K::Label, "", x, y, 26, 20); }

// Sets the caption counter back, so the captions of each page count from 5001, well above the
// setting fields, whose ids go up to 1741. It therefore has to be called before the first caption
// of a page is made; otherwise the numbering would run on from the page before.
kit::DialogResource page(int id, std::string title, int w, int h) {
  g_caption_id = 5000;
  return kit::DialogResource{id, std::move(title), w, h, {}};
}

void register_environment() {
  auto d = page(page_environment, "Environment", 640, 340);
  d.fields.push_back(at(1235, K::CheckBox, "Always save context", 10, 10, 250));
  d.fields.push_back(at(1236, K::CheckBox, "Use internal text editor", 280, 10, 250));
  struct Row {
    const char* text;
    int field, button;
    const char* button_text;
  };
  // A row's button id must also stand in select_fields with the same field id, since that table
  // decides where the chosen name is put.
  const Row rows[] = {{"Path Ondrel", 1232, 1237, "Search..."}, {"Text editor", 1233, 1238, "Select..."},
                      {"Web navigator", 1234, 1239, "Select..."}, {"PDF reader", 1387, 1388, "Select..."},
                      {"CIF viewer", 1389, 1390, "Select..."},   {"PS viewer", 1391, 1392, "Select..."},
                      {"Compression", 1645, 1646, "Select..."},  {"Ondrel exe", 1563, 1564, "Select..."}};
  int y = 45;
  for (const Row& r : rows) {
    d.fields.push_back(caption(r.text, 10, y, 170));
    d.fields.push_back(at(r.field, K::String, "", 185, y, 330));
    d.fields.push_back(at(r.button, K::PushButton, r.button_text, 525, y, 90));
    y += 30;
  }
  // The eight rows above start at 45 and take 30 each, which puts this line at 45 + 8 * 30 = 285.
  // It has no select button, so its text can only be typed.
  d.fields.push_back(caption("Prefix command for invoking console programs", 10, y, 300));
  d.fields.push_back(at(1576, K::String, "", 320, y, 195));
  kit::WDialogRegister(d);
}

void register_graph2d() {
  auto d = page(page_graph2d, "Graphic 2D", 700, 330);
  d.fields.push_back(caption("Single", 10, 10, 60));
  d.fields.push_back(at(1301, K::String, "", 75, 10, 250));
  d.fields.push_back(caption("Multi", 340, 10, 50));
  d.fields.push_back(at(1283, K::String, "", 395, 10, 250));
  d.fields.push_back(at(1059, K::PushButton, "Background", 10, 45, 110));
  d.fields.push_back(swatch(1057, 125, 47));
  d.fields.push_back(at(1060, K::PushButton, "Foreground", 170, 45, 110));
  d.fields.push_back(swatch(1058, 285, 47));
  for (auto [text, x] : {std::pair{"Colour", 80}, {"Position", 170}, {"Font", 270}, {"Style", 415}, {"Size", 510}})
    d.fields.push_back(caption(text, x, 80, 90));
  struct Row {
    const char* text;
    int button, swatch_id, position, font, style, size;
  };
  const Row rows[] = {{"Title", 1078, 1077, 1080, 1079, 1081, 1088},   {"X label", 1084, 1083, 1085, 1086, 1087, 1296},
                      {"Y label", 1090, 1292, 1091, 1092, 1093, 1298}, {"Legend", 0, 0, 1302, 1303, 1295, 1297},
                      {"X scale", 1096, 1095, 1098, 1294, 1099, 1100}, {"Y scale", 1102, 1101, 1103, 1104, 1105, 1304}};
  int y = 105;
  for (const Row& r : rows) {
    d.fields.push_back(caption(r.text, 10, y, 70));
    // A button id of 0 marks a row without a colour. The legend is such a row, and it has no entry
    // in colours_2d either.
    if (r.button) {
      d.fields.push_back(at(r.button, K::PushButton, "Color", 80, y, 55));
      d.fields.push_back(swatch(r.swatch_id, 140, y + 2));
    }
    d.fields.push_back(at(r.position, K::Menu, "", 170, y, 95));
    d.fields.push_back(at(r.font, K::Menu, "", 270, y, 140));
    d.fields.push_back(at(r.style, K::Menu, "", 415, y, 90));
    d.fields.push_back(spin(r.size, 510, y, 60, 1, 200));
    y += 32;
  }
  kit::WDialogRegister(d);
}

void register_graph3d() {
  auto d = page(page_graph3d, "Graphic 3D", 640, 140);
  d.fields.push_back(caption("Title", 10, 10, 60));
  d.fields.push_back(at(1284, K::String, "", 75, 10, 500));
  d.fields.push_back(caption("Background", 10, 45, 100));
  d.fields.push_back(at(1074, K::PushButton, "Change", 115, 45, 80));
  d.fields.push_back(swatch(1073, 200, 47));
  d.fields.push_back(caption("Type", 10, 80, 100));
  d.fields.push_back(at(1223, K::Menu, "", 115, 80, 200));
  kit::WDialogRegister(d);
}

// The entries of `c` must come in the order of `names`, as the caption is taken by index. The four
// rows take 30 each, so from y = 45 they end at 165, just above the type menu that the surface
// page puts at 170.
void four_colours(kit::DialogResource& d, const std::array<ColourField, 4>& c, int y) {
  static const char* const names[4] = {"Background", "Foreground", "Minimun Z", "Maximum Z"};
  for (std::size_t i = 0; i < 4; ++i) {
    // The second surface colour belongs to the lattice, while on the contour page the second
    // colour is the foreground; the page id tells them apart.
    const char* name = d.id == page_surface && i == 1 ? "Lattice" : names[i];
    d.fields.push_back(caption(name, 10, y, 100));
    d.fields.push_back(at(c[i].button, K::PushButton, "Change", 115, y, 80));
    d.fields.push_back(swatch(c[i].swatch, 200, y + 2));
    y += 30;
  }
}

void register_surface() {
  auto d = page(page_surface, "Graphic 3D Surf", 640, 230);
  d.fields.push_back(caption("Title", 10, 10, 60));
  d.fields.push_back(at(1287, K::String, "", 75, 10, 500));
  four_colours(d, colours_surface, 45);
  d.fields.push_back(caption("Type graph", 10, 170, 100));
  d.fields.push_back(at(1222, K::Menu, "", 115, 170, 330));
  kit::WDialogRegister(d);
}

void register_profiles() {
  auto d = page(page_profiles, "Profiles Data", 640, 390);
  // Each caption as wide as the column under it, so that none lies over
  // the next one.
  for (auto [text, x, w] : {std::tuple{"Line", 55, 80}, {"Style", 140, 100}, {"Pitch", 245, 50}, {"Marker", 300, 80},
                            {"Kind", 385, 90}, {"Size", 480, 55}})
    d.fields.push_back(caption(text, x, 8, w));
  int y = 35;
  // Twelve rows of 26 from y = 35 end at 347, and the gap of 6 puts the row for all slots at 353.
  // One index k is used for all the tables, so the fields in a row belong to the same slot.
  for (std::size_t k = 0; k < 12; ++k) {
    d.fields.push_back(caption(std::to_string(k + 1), 10, y, 40));
    d.fields.push_back(at(slot_line_button[k], K::PushButton, "Color", 55, y, 50));
    d.fields.push_back(swatch(slot_line_swatch[k], 110, y + 2));
    d.fields.push_back(at(slot_style_menu[k], K::Menu, "", 140, y, 100));
    d.fields.push_back(at(slot_pitch_menu[k], K::Menu, "", 245, y, 50));
    d.fields.push_back(at(slot_marker_button[k], K::PushButton, "Color", 300, y, 50));
    d.fields.push_back(swatch(slot_marker_swatch[k], 355, y + 2));
    d.fields.push_back(at(slot_marker_menu[k], K::Menu, "", 385, y, 90));
    d.fields.push_back(spin(slot_size_spin[k], 480, y, 50, 1, 30));
    d.fields.push_back(at(slot_match_box[k], K::CheckBox, "Match", 540, y, 80));
    y += 26;
  }
  y += 6;
  d.fields.push_back(caption("All", 10, y, 35));
  d.fields.push_back(at(1188, K::PushButton, "Same color", 45, y, 90));
  // This menu and the two others in the row have an extra first entry that changes nothing. Their
  // positions are therefore one higher than those of the menus for single slots.
  d.fields.push_back(at(1189, K::Menu, "", 140, y, 100));
  d.fields.push_back(at(1190, K::Menu, "", 245, y, 50));
  d.fields.push_back(at(1192, K::PushButton, "Same color", 295, y, 85));
  d.fields.push_back(at(1193, K::Menu, "", 385, y, 90));
  kit::WDialogRegister(d);
}

void register_prf() {
  auto d = page(page_prf, "Profile PRF", 640, 330);
  d.fields.push_back(caption("File", 10, 10, 40));
  d.fields.push_back(at(1241, K::Label, "", 55, 10, 420));
  d.fields.push_back(caption("Slot", 480, 10, 40));
  d.fields.push_back(at(1240, K::Label, "", 525, 10, 100));
  struct Row {
    const char* text;
    int button, swatch_id, style, pitch, marker, size;
  };
  // An id of 0 leaves the field out: the reflexions have a colour and a pitch, but no style,
  // marker or size.
  const Row rows[] = {{"Ycalc", 1255, 1251, 1243, 1242, 1244, 1194},
                      {"Ydif", 1254, 1250, 1249, 1248, 1247, 1245},
                      {"Reflexions", 1256, 1252, 0, 1253, 0, 0}};
  int y = 45;
  for (const Row& r : rows) {
    d.fields.push_back(caption(r.text, 10, y, 80));
    d.fields.push_back(at(r.button, K::PushButton, "Color", 95, y, 55));
    d.fields.push_back(swatch(r.swatch_id, 155, y + 2));
    if (r.style) d.fields.push_back(at(r.style, K::Menu, "", 190, y, 100));
    d.fields.push_back(at(r.pitch, K::Menu, "", 295, y, 50));
    if (r.marker) d.fields.push_back(at(r.marker, K::Menu, "", 350, y, 90));
    if (r.size) d.fields.push_back(spin(r.size, 445, y, 50, 1, 30));
    y += 30;
  }
  d.fields.push_back(at(1260, K::CheckBox, "Enable Live mode  Reflexions", 10, y, 300));
  y += 35;
  d.fields.push_back(at(1394, K::CheckBox, "Show exclude regions", 10, y, 280));
  d.fields.push_back(at(1395, K::CheckBox, "Ignore exclude region at sides", 300, y, 300));
  y += 28;
  d.fields.push_back(at(1396, K::CheckBox, "Match color with foreground", 10, y, 280));
  d.fields.push_back(at(1397, K::CheckBox, "Hide negative values", 300, y, 300));
  y += 28;
  d.fields.push_back(caption("Excluded regions", 10, y, 120));
  d.fields.push_back(at(1398, K::PushButton, "Color", 135, y, 55));
  d.fields.push_back(swatch(1399, 195, y + 2));
  kit::WDialogRegister(d);
}

void register_quickview() {
  auto d = page(page_quickview, "QuickView PRF", 640, 100);
  d.fields.push_back(caption("Background", 10, 10, 100));
  d.fields.push_back(at(1071, K::PushButton, "Change", 115, 10, 80));
  d.fields.push_back(swatch(1069, 200, 12));
  d.fields.push_back(caption("Foreground", 10, 40, 100));
  d.fields.push_back(at(1072, K::PushButton, "Change", 115, 40, 80));
  d.fields.push_back(swatch(1070, 200, 42));
  kit::WDialogRegister(d);
}

void register_contour() {
  auto d = page(page_contour, "Graph 2D contour", 680, 380);
  d.fields.push_back(caption("Title", 10, 10, 60));
  d.fields.push_back(at(1286, K::String, "", 75, 10, 590));
  four_colours(d, colours_contour, 45);
  d.fields.push_back(caption("Type graph", 260, 45, 90));
  d.fields.push_back(at(1281, K::Menu, "", 355, 45, 240));
  d.fields.push_back(caption("Granularity", 260, 80, 90));
  d.fields.push_back(at(1442, K::Menu, "", 355, 80, 70));
  d.fields.push_back(caption("# Levels", 260, 115, 90));
  d.fields.push_back(spin(1484, 355, 115, 70, 3, 50));
  d.fields.push_back(at(1506, K::PushButton, "Palette A", 450, 80, 100));
  // Buttons and swatches are paired by the same i. With a step of 32 the last pair starts at 10 +
  // 32 * 19 = 618 and its button ends at 646, inside the page width of 680.
  for (int i = 0; i < 20; ++i) {
    d.fields.push_back(swatch(custom_swatch_1 + i, 10 + 32 * i, 180));
    d.fields.push_back(at(custom_button_1 + i, K::PushButton, "C", 10 + 32 * i, 204, 28));
  }
  d.fields.push_back(at(1740, K::CheckBox, "Apply Saturation Value", 10, 250, 250));
  d.fields.push_back(caption("Saturation Value (counts)", 10, 285, 180));
  d.fields.push_back(at(1741, K::Real, "", 195, 285, 140));
  kit::WDialogRegister(d);
}

// ------------------------------------------------------------ helpers

void paint(const auto& fields) {
  // Expects the page of these swatches to be selected already, and shows the working colours, not
  // those of the record.
  for (const ColourField& c : fields) kit::WDialogColour(c.swatch, g_work.*(c.colour), -1);
}

// Runs f with the page selected and then selects the frame dialog, not whatever was selected
// before. Calls therefore do not nest: after a paint function has returned, a page's fields can't
// be reached until the page is selected again. Code that does both must set its fields first and
// paint last.
template <class F>
void on_page(int page_id, F&& f) {
  kit::WDialogSelect(page_id);
  f();
  kit::WDialogSelect(dialog_preferences);
}

// A count of 0 takes the whole list; any other count takes at most that many entries from its
// start.
std::vector<std::string> items(const styles::List& l, std::size_t count = 0) {
  std::vector<std::string> r;
  for (std::string_view s : l.items) {
    if (count && r.size() == count) break;
    r.emplace_back(s);
  }
  return r;
}

// Positions count from 1. The start value 0 means that no entry is selected, the same meaning that
// position_in gives it when a menu is filled.
int menu_position(int field) {
  int p = 0;
  kit::WDialogGetMenu(field, p);
  return p;
}
bool ticked(int field) {
  int s = 0;
  kit::WDialogGetCheckBox(field, s);
  return s != 0;
}
std::string text_of(int field) {
  std::string s;
  kit::WDialogGetString(field, s);
  return s;
}
// The old value goes in as the start value, so it is kept if the kit call leaves the number
// unwritten.
int integer_of(int field, int old) {
  int v = old;
  kit::WDialogGetInteger(field, v);
  return v;
}
// The menu position of a working value within a list of `n` entries (0:
// none selected).
int position_in(int position, std::size_t n) { return position >= 1 && position <= static_cast<int>(n) ? position : 0; }

// Gives the index from 0, or -1 when the id is not in the table. Index 0 is a hit, so callers must
// test for >= 0 and not for a non-zero result.
int slot_of_field(const std::array<int, 12>& fields, int id) {
  auto it = std::find(fields.begin(), fields.end(), id);
  return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
}

void enable(int field, bool on) { kit::WDialogFieldState(field, on ? kit::FieldEnabled : kit::FieldDisabled); }

// The granularity forced into 4..20 and down to a multiple of 4.
int forced_granularity(int g) {
  // Limiting comes before rounding, so the result can't fall to 0: 3 becomes 4, 18 becomes 16 and
  // 25 becomes 20.
  g = std::clamp(g, 4, 20);
  return g - g % 4;
}

// The "C" buttons of custom colours 5..20 by blocks of four, as the
// granularity allows.
void custom_buttons_state() {
  // Block b holds colours 4b + 1 to 4b + 4 and is usable once the granularity reaches its first
  // colour. With 12, blocks 1 and 2 pass (12 >= 5 and 12 >= 9) and block 3 does not (12 < 13),
  // which leaves colours 1..12. The first four buttons are never switched off, so the loop starts
  // at 1. The contour page must be selected.
  for (int b = 1; b < 5; ++b)
    for (int i = 0; i < 4; ++i) enable(custom_button_1 + 4 * b + i, g_work.Contour_Granularity >= 4 * b + 1);
}

void fill_slot_styles() {
  const auto list = items(styles::slot_line_styles());
  for (std::size_t k = 0; k < 12; ++k) {
    const Profile_Slot& s = g_work.Slots[k];
    // The list starts with the entry for no line, so style -1 is position 1, solid (0) is 2 and
    // style 4 is 6. Preference_Field_Changed takes the same 2 off again.
    kit::WDialogPutMenu(slot_style_menu[k], list, position_in(s.Line_Style + 2, list.size()));
    // Without a line a pitch has no meaning, so its menu is locked; the stored pitch is kept for
    // when a style is chosen again.
    enable(slot_pitch_menu[k], s.Line_Style != -1);
  }
}
void fill_slot_pitches() {
  const auto list = items(styles::pitches());
  for (std::size_t k = 0; k < 12; ++k)
    kit::WDialogPutMenu(slot_pitch_menu[k], list, position_in(g_work.Slots[k].Line_Pitch, list.size()));
}
// The kinds come as an argument because the working copy does not follow the marker menus.
// Choosing one kind for all the slots changes just the menus, and apply reads the result from
// them.
void fill_slot_markers(const std::array<int, 12>& kinds) {
  const auto list = items(styles::markers());
  for (std::size_t k = 0; k < 12; ++k) kit::WDialogPutMenu(slot_marker_menu[k], list, position_in(kinds[k], list.size()));
}

void fill_environment() {
  const Preferences& p = g_work;
  kit::WDialogPutString(1232, p.Suite_Folder.trimmed());
  kit::WDialogPutString(1563, p.Refinement_Exe.trimmed());
  kit::WDialogPutString(1233, p.Text_Editor.trimmed());
  kit::WDialogPutString(1234, p.Web_Navigator.trimmed());
  kit::WDialogPutString(1387, p.PDF_Reader.trimmed());
  kit::WDialogPutString(1389, p.CIF_Viewer.trimmed());
  kit::WDialogPutString(1391, p.PS_Viewer.trimmed());
  kit::WDialogPutString(1645, p.Compression_Program.trimmed());
  kit::WDialogPutString(1576, p.Console_Prefix.trimmed());
  kit::WDialogPutCheckBox(1235, p.Always_Save_Context);
  kit::WDialogPutCheckBox(1236, p.Use_Internal_Editor);
  // The path of an outside editor and its select button can be used only while the internal editor
  // is off; Preference_Field_Changed repeats this rule when the box is clicked.
  enable(1233, !p.Use_Internal_Editor);
  enable(1238, !p.Use_Internal_Editor);
}

void fill_profiles() {
  fill_slot_styles();
  fill_slot_pitches();
  std::array<int, 12> kinds{};
  for (std::size_t k = 0; k < 12; ++k) kinds[k] = g_work.Slots[k].Marker_Kind;
  fill_slot_markers(kinds);
  for (std::size_t k = 0; k < 12; ++k) {
    Profile_Slot& s = g_work.Slots[k];
    kit::WDialogPutInteger(slot_size_spin[k], s.Marker_Size);
    kit::WDialogPutCheckBox(slot_match_box[k], s.Match_Colour);
    enable(slot_marker_button[k], !s.Match_Colour);
    // Brings a matching marker to the line colour in the working copy, whatever the record held.
    // The swatches show it because Fill_Preference_Fields paints after the filling.
    if (s.Match_Colour) s.Marker_Colour = s.Line_Colour;
  }
  // The first entry of the three menus for all slots is the resting position, which
  // Preference_Field_Changed ignores, so filling them changes no slot.
  kit::WDialogPutMenu(1189, items(styles::all_slots_line_styles()), 1);
  kit::WDialogPutMenu(1190, items(styles::all_slots_pitches()), 1);
  kit::WDialogPutMenu(1193, items(styles::all_slots_markers()), 1);
}

void fill_prf() {
  const Preferences& p = g_work;
  const ProfileStore& s = store();
  const int k = s.prf_profile_index;
  // A shown Rietveld profile always names a loaded profile; a state that
  // does not is shown as no file.
  if (s.prf_profile_shown && k >= 1 && k <= s.num_profiles) {
    kit::WDialogPutString(1241, s.info(k).file_name.trimmed());
    kit::WDialogPutString(1240, brtl::fmt::edit_i(slot_of_profile(k), 5));
    // For this kind of file the style and pitch menus of both curves are locked. The state is set
    // either way, so a refill with another kind of file loaded opens them again.
    const bool mono = s.info(k).file_kind == "MONO";
    for (int f : {1243, 1242, 1249, 1248}) enable(f, !mono);
  } else {
    kit::WDialogPutString(1241, "--- No file PRF loaded --");
    kit::WDialogPutString(1240, "---");
  }
  const auto styles4 = items(styles::prf_line_styles(), 4);
  // This list has no entry for a missing line, so the shift is 1 and not 2 as for the slots: style
  // 0 is position 1 and style 3 is position 4. A style of 4 would give 5, beyond the list, and
  // position_in then leaves nothing selected.
  kit::WDialogPutMenu(1243, styles4, position_in(p.Ycalc_Style + 1, 4));
  kit::WDialogPutMenu(1249, styles4, position_in(p.Ydif_Style + 1, 4));
  const auto pitches = items(styles::pitches());
  kit::WDialogPutMenu(1242, pitches, position_in(p.Ycalc_Pitch, 5));
  kit::WDialogPutMenu(1248, pitches, position_in(p.Ydif_Pitch, 5));
  kit::WDialogPutMenu(1253, pitches, position_in(p.Refl_Pitch, 5));
  const auto markers = items(styles::markers());
  kit::WDialogPutMenu(1244, markers, position_in(p.Ycalc_Marker, 8));
  kit::WDialogPutMenu(1247, markers, position_in(p.Ydif_Marker, 8));
  kit::WDialogPutInteger(1194, p.Ycalc_Marker_Size);
  kit::WDialogPutInteger(1245, p.Ydif_Marker_Size);
  kit::WDialogPutCheckBox(1260, p.Refl_Live_Mode);
  kit::WDialogPutCheckBox(1394, p.Show_Excl_Regions);
  kit::WDialogPutCheckBox(1396, p.Excl_Match_Fore);
  kit::WDialogPutCheckBox(1395, p.Ignore_Excl_Sides);
  kit::WDialogPutCheckBox(1397, p.Hide_Negative_Y);
  // While the excluded regions follow the foreground, their own colour button is locked.
  enable(1398, !p.Excl_Match_Fore);
}

void fill_contour() {
  Preferences& p = g_work;
  kit::WDialogPutString(1286, p.Title_Contour.trimmed());
  if (p.Saturation_On) {
    kit::WDialogPutCheckBox(1740, 1);
    kit::WDialogPutReal(1741, p.Saturation_Value);
  }
  kit::WDialogPutMenu(1281, items(styles::contour_kinds()), position_in(p.Contour_Kind, 5));
  // The same limits as the spinner on the page, so a value from the record can't lie outside what
  // the field accepts. The corrected number stands in the working copy, and the record gets one
  // only through Apply.
  p.Contour_Levels = std::clamp(p.Contour_Levels, 3, 50);
  kit::WDialogPutInteger(1484, p.Contour_Levels);
  // Must come before the next two steps. A multiple of 4 in 4..20 divided by 4 gives a menu
  // position from 1 to 5, for example 12 gives 3, and the button states rest on the same corrected
  // value.
  p.Contour_Granularity = forced_granularity(p.Contour_Granularity);
  kit::WDialogPutMenu(1442, items(styles::granularity()), p.Contour_Granularity / 4);
  custom_buttons_state();
}

void fill_graph2d() {
  const Preferences& p = g_work;
  kit::WDialogPutString(1301, p.Title_Single.trimmed());
  kit::WDialogPutString(1283, p.Title_Multi.trimmed());
  const auto positions = items(styles::title_positions());
  kit::WDialogPutMenu(1080, positions, position_in(p.Title_Position, 4));
  kit::WDialogPutMenu(1085, positions, position_in(p.LabelX_Position, 4));
  kit::WDialogPutMenu(1091, items(styles::y_label_positions()), position_in(p.LabelY_Position, 10));
  const auto fonts = items(styles::fonts());
  const std::pair<int, int> font_fields[] = {{1079, p.Title_Font},  {1086, p.LabelX_Font}, {1092, p.LabelY_Font},
                                             {1303, p.Legend_Font}, {1294, p.ScaleX_Font}, {1104, p.ScaleY_Font}};
  for (auto [f, v] : font_fields) kit::WDialogPutMenu(f, fonts, position_in(v, 4));
  const auto text_styles = items(styles::text_styles());
  const std::pair<int, int> style_fields[] = {{1081, p.Title_Style},  {1087, p.LabelX_Style}, {1093, p.LabelY_Style},
                                              {1295, p.Legend_Style}, {1099, p.ScaleX_Style}, {1105, p.ScaleY_Style}};
  for (auto [f, v] : style_fields) kit::WDialogPutMenu(f, text_styles, position_in(v, 9));
  kit::WDialogPutMenu(1302, items(styles::legend_positions()), position_in(p.Legend_Position, 4));
  const std::pair<int, int> size_fields[] = {{1088, p.Title_Size},  {1296, p.LabelX_Size}, {1298, p.LabelY_Size},
                                             {1297, p.Legend_Size}, {1100, p.ScaleX_Size}, {1304, p.ScaleY_Size}};
  for (auto [f, v] : size_fields) kit::WDialogPutInteger(f, v);
  // The scale rows have a menu in the position column too, but these two are neither filled nor
  // open to the user, and apply does not read them. ScaleX_Format and ScaleY_Format thus keep
  // their values.
  enable(1098, false);
  enable(1103, false);
}

// Each call selects its own page and ends on the frame dialog, so the order does not matter, but a
// page selected before the call is no longer selected after it.
void paint_all() {
  Paint_Swatches_2D();
  Paint_Swatch_3D();
  Paint_Swatches_Surface();
  Paint_Swatches_Profiles();
  Paint_Swatches_PRF();
  Paint_Swatches_QuickView();
  Paint_Swatches_Contour();
}

// The colour dialog on a working colour; true when a colour was taken.
bool choose(std::int32_t& colour) {
  // The kit works on a local copy, and the setting is changed only after the choice is confirmed;
  // a cancelled dialog leaves it untouched.
  int c = colour;
  if (!kit::WSelectColour(c)) return false;
  colour = c;
  return true;
}

// The result tells whether the button belongs to the table, not whether a colour was chosen: a
// cancelled choice also gives true, so the caller stops searching. The repaint is done only for a
// new colour.
template <std::size_t N>
bool colour_button(int button, const std::array<ColourField, N>& fields, void (*repaint)()) {
  for (const ColourField& c : fields)
    if (c.button == button) {
      if (choose(g_work.*(c.colour))) repaint();
      return true;
    }
  return false;
}

// Called after the foreground button. The tick is read from the page because Excl_Match_Fore in
// the working copy is not updated when the box is clicked.
void excluded_colour_follows_foreground() {
  kit::WDialogSelect(page_prf);
  const bool follow = ticked(1396);
  kit::WDialogSelect(dialog_preferences);
  if (!follow) return;
  g_work.Excl_Colour = g_work.Fore_Colour_2D;
  Paint_Swatches_PRF();
}

void palette_a() {
  static const std::array<std::int32_t, 4> p4 = {rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 0, 0)};
  static const std::array<std::int32_t, 8> p8 = {rgb(255, 255, 192), rgb(255, 255, 0), rgb(192, 255, 0),
                                                 rgb(0, 255, 0),     rgb(0, 128, 128), rgb(0, 0, 255),
                                                 rgb(128, 0, 128),   rgb(255, 0, 0)};
  static const std::array<std::int32_t, 12> p12 = {rgb(255, 255, 255), rgb(255, 255, 162), rgb(255, 255, 0),
                                                   rgb(212, 255, 0),   rgb(150, 255, 0),   rgb(0, 255, 0),
                                                   rgb(0, 192, 64),    rgb(0, 128, 128),   rgb(0, 0, 255),
                                                   rgb(64, 0, 192),    rgb(128, 0, 128),   rgb(255, 0, 0)};
  // Serves granularity 16 as well as 20. Entry 16 and entry 20 are both pure red, so either length
  // ends on the same colour as the shorter palettes do.
  static const std::array<std::int32_t, 20> p20 = {
      rgb(255, 255, 255), rgb(255, 255, 162), rgb(255, 255, 0), rgb(212, 255, 0), rgb(150, 255, 0),
      rgb(0, 255, 0),     rgb(0, 192, 64),    rgb(0, 128, 128), rgb(200, 193, 255), rgb(0, 169, 255),
      rgb(0, 0, 255),     rgb(100, 0, 115),   rgb(170, 0, 153), rgb(255, 0, 137), rgb(100, 0, 115),
      rgb(255, 0, 0),     rgb(170, 0, 153),   rgb(255, 0, 137), rgb(100, 0, 115), rgb(255, 0, 0)};
  const int n = g_work.Contour_Granularity;
  // Just the first n custom colours are replaced: with 12, colours 13..20 keep their values. The
  // source needs at least n entries, which holds for each case here. Another granularity, such as
  // the 0 left by a menu without a selection, gives no source, and the colours are only painted
  // again.
  const std::int32_t* src = n == 4 ? p4.data() : n == 8 ? p8.data() : n == 12 ? p12.data() : n == 16 || n == 20 ? p20.data() : nullptr;
  if (src) std::copy(src, src + n, g_work.Custom_Colours.begin());
  Paint_Swatches_Contour();
}

void select_environment_file(const SelectField& s) {
  kit::WDialogSelect(page_environment);
  // The dialog starts from the text now in the field, which may have been typed and not yet
  // applied, and not from the working copy.
  std::string name = text_of(s.field);
  if (name.size() > 180) name.resize(180);
  const bool ok = s.folder ? kit::WSelectDir(s.flags, name, s.title) : kit::WSelectFile(s.filter, s.flags, name, s.title);
  if (ok) {
    // The field holds the new value, cut to its setting's width; Apply
    // stores it.
    if (name.size() > environment_width(s.field)) name.resize(environment_width(s.field));
    kit::WDialogPutString(s.field, name);
  }
  kit::WDialogSelect(dialog_preferences);
}

// Reports a failure only; a successful save gives no message. It moves nothing from the fields or
// the working copy into the record, which is left to Apply.
void save_settings(const char* scope) {
  bool failed = false;
  std::string message;
  Write_Settings_File(failed, message, scope);
  if (failed) BRTL_IO_Messages::Show_Error_Message("Trouble saving preferences! Check file!\r" + message);
}

void load_local() {
  const std::string path = kit::IOsDirName() + config().Path_Sep + std::string(config().Settings_File_Name.trimmed());
  // With an error code the test does not throw. A path that can't be examined counts as not found,
  // just as a folder of that name does.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, "ERROR: Local preferences file not found",
                     "Loading preferences file");
    return;
  }
  bool failed = false;
  std::string message;
  Read_Settings_File(path, failed, message);
  // A read that breaks off can leave the record with some new and some old values, so the groups
  // with built-in defaults are set back to them after the message. The reason is cut to 180
  // characters, with trailing blanks removed before and after the cut.
  if (failed) {
    std::string reason(brtl::trim_right(message));
    if (reason.size() > 180) reason = std::string(brtl::trim_right(reason.substr(0, 180)));
    kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1,
                     "ERROR: Reading local preferences file." + std::string(1, '\r') + reason +
                         "The preferences default will be restore",
                     "Loading preferences file");
    Set_Default_Preferences();
  }
  // A load acts on the record at once, without Apply, so the working copy and the pages must be
  // filled from it again. Edits that were not applied are lost here, also when the read failed.
  Fill_Preference_Fields();
  Plot_Refresh();
}

// Touches no field, so it works whichever page is selected; apply copies the QuickView colours
// without selecting their page.
template <std::size_t N>
void copy_colours(Preferences& to, const std::array<ColourField, N>& fields) {
  for (const ColourField& c : fields) to.*(c.colour) = g_work.*(c.colour);
}

// Goes member by member instead of assigning the whole working copy, which lacks the typed text,
// the sizes and the marker kinds. Each group of fields is read after its page has been selected.
// Settings shown on no page, such as the window size, are left as the record has them.
void apply() {
  Preferences& p = prefs();
  // Profiles data.
  kit::WDialogSelect(page_profiles);
  for (std::size_t k = 0; k < 12; ++k) {
    Profile_Slot& s = p.Slots[k];
    const Profile_Slot& w = g_work.Slots[k];
    // Taken from the menu, as the working copy has only the kind of the last fill; the colours,
    // style and pitch below are kept up to date there.
    s.Marker_Kind = menu_position(slot_marker_menu[k]);
    s.Marker_Size = integer_of(slot_size_spin[k], s.Marker_Size);
    s.Line_Colour = w.Line_Colour, s.Line_Style = w.Line_Style, s.Line_Pitch = w.Line_Pitch;
    s.Marker_Colour = w.Marker_Colour, s.Match_Colour = w.Match_Colour;
  }
  // Graphic 2D.
  kit::WDialogSelect(page_graph2d);
  p.Title_Single = text_of(1301);
  p.Title_Multi = text_of(1283);
  p.Title_Position = menu_position(1080), p.Title_Font = menu_position(1079), p.Title_Style = menu_position(1081);
  p.Title_Size = integer_of(1088, p.Title_Size);
  p.LabelX_Position = menu_position(1085), p.LabelX_Font = menu_position(1086), p.LabelX_Style = menu_position(1087);
  p.LabelX_Size = integer_of(1296, p.LabelX_Size);
  p.LabelY_Position = menu_position(1091), p.LabelY_Font = menu_position(1092), p.LabelY_Style = menu_position(1093);
  p.LabelY_Size = integer_of(1298, p.LabelY_Size);
  p.Legend_Position = menu_position(1302), p.Legend_Font = menu_position(1303), p.Legend_Style = menu_position(1295);
  p.Legend_Size = integer_of(1297, p.Legend_Size);
  p.ScaleX_Font = menu_position(1294), p.ScaleX_Style = menu_position(1099), p.ScaleX_Size = integer_of(1100, p.ScaleX_Size);
  p.ScaleY_Font = menu_position(1104), p.ScaleY_Style = menu_position(1105), p.ScaleY_Size = integer_of(1304, p.ScaleY_Size);
  copy_colours(p, colours_2d);
  // Profile PRF.
  kit::WDialogSelect(page_prf);
  p.Ycalc_Marker = menu_position(1244), p.Ycalc_Marker_Size = integer_of(1194, p.Ycalc_Marker_Size);
  p.Ydif_Marker = menu_position(1247), p.Ydif_Marker_Size = integer_of(1245, p.Ydif_Marker_Size);
  copy_colours(p, colours_prf);
  p.Ycalc_Style = g_work.Ycalc_Style, p.Ycalc_Pitch = g_work.Ycalc_Pitch;
  p.Ydif_Style = g_work.Ydif_Style, p.Ydif_Pitch = g_work.Ydif_Pitch;
  p.Refl_Pitch = g_work.Refl_Pitch, p.Refl_Live_Mode = g_work.Refl_Live_Mode;
  p.Show_Excl_Regions = ticked(1394), p.Excl_Match_Fore = ticked(1396);
  p.Ignore_Excl_Sides = ticked(1395), p.Hide_Negative_Y = ticked(1397);
  // QuickView, Graphic 3D.
  copy_colours(p, colours_quickview);
  kit::WDialogSelect(page_graph3d);
  p.Title_3D = text_of(1284);
  copy_colours(p, colours_3d);
  // Graph 2D contour.
  kit::WDialogSelect(page_contour);
  std::string title = text_of(1286);
  if (ticked(1740)) {
    p.Saturation_On = true;
    // Starts from the record's value, which stays if the kit call writes no number, and the same
    // value is used in the title.
    float v = p.Saturation_Value;
    kit::WDialogGetReal(1741, v);
    p.Saturation_Value = v;
    title = Saturation_Title(title, true, v);
    // The field is given the title with its note, so the page shows what was stored. A second
    // Apply does not add another note, because Saturation_Title takes the old one off first.
    kit::WDialogPutString(1286, title);
  } else {
    p.Saturation_On = false;
    title = Saturation_Title(title, false, 0.0f);
  }
  p.Title_Contour = title;
  copy_colours(p, colours_contour);
  p.Contour_Kind = g_work.Contour_Kind, p.Contour_Granularity = g_work.Contour_Granularity;
  p.Custom_Colours = g_work.Custom_Colours;
  p.Contour_Levels = integer_of(1484, p.Contour_Levels);
  // Graphic 3D Surf.
  kit::WDialogSelect(page_surface);
  p.Title_Surface = text_of(1287);
  copy_colours(p, colours_surface);
  p.Surface_Kind = g_work.Surface_Kind;
  // Environment.
  kit::WDialogSelect(page_environment);
  // The two boxes of this page are not read here: Always_Save_Context and Use_Internal_Editor went
  // into the record when they were clicked.
  p.Suite_Folder = text_of(1232);
  p.Refinement_Exe = text_of(1563);
  p.Text_Editor = text_of(1233);
  p.Web_Navigator = text_of(1234);
  p.PDF_Reader = text_of(1387);
  p.CIF_Viewer = text_of(1389);
  p.PS_Viewer = text_of(1391);
  p.Compression_Program = text_of(1645);
  p.Console_Prefix = text_of(1576);
  kit::WDialogSelect(dialog_preferences);
  // An open Quick View PRF window is drawn again when the dialog closes.
  if (graph_mode() != "graph_2dcontour") {
    Set_Plot_X_Limits();
    Plot_Refresh();
  }
}

}  // namespace

// Needs the frame dialog selected, since the tabs are a field of the frame. A mode that is not
// listed leaves tab at 0, and the dialog keeps the tab it has. For the contour and 3D modes the
// two profile tabs are locked, as their settings concern the profile plots.
void Select_Preferences_Tab() {
  const std::string mode = graph_mode();
  int tab = 0;
  bool series = false;
  if (mode == "none") {
    tab = page_environment;
  } else if (mode == "single" || mode == "multi" || mode == "multi_log") {
    tab = store().prf_profile_shown ? page_prf : page_graph2d;
  } else if (mode == "graph2dcontour" || mode == "graph_2dcontour" || mode == "graph2dcontour_log") {
    tab = page_contour, series = true;
  } else if (mode == "graph3d") {
    tab = page_graph3d, series = true;
  } else if (mode == "graph3dsurf") {
    tab = page_surface, series = true;
  }
  if (tab) kit::WDialogSetTab(preferences_tabs, tab);
  if (series)
    for (int page_id : {page_profiles, page_prf}) kit::WDialogTabState(preferences_tabs, page_id, kit::FieldDisabled);
}

// Gives the working copy itself, not a duplicate: a colour changed through it shows at the next
// paint and is stored by Apply, but the next Fill_Preference_Fields overwrites it.
Preferences& preference_working_copies() { return g_work; }

std::string Saturation_Title(std::string_view title, bool on, float value) {
  // The width of Title_Contour, which receives the result.
  constexpr std::size_t width = 180;
  std::string t(brtl::trim_right(title));
  const std::size_t at_mark = t.find("(Saturation:");
  // Everything from the mark to the end is dropped, so text typed after an old note is lost with
  // it.
  std::string base = at_mark == std::string::npos ? t : t.substr(0, at_mark);
  if (!on) return std::string(brtl::trim_right(base));
  // A new note brings its own leading blank; when one is replaced, the blank before the old mark
  // is still in the base. If the number fills its 9 places, a new note has 1 + 12 + 9 + 2 = 24
  // characters.
  const std::string note =
      std::string(at_mark == std::string::npos ? " " : "") + "(Saturation:" + brtl::fmt::edit_f(value, 9, 1) + " )";
  // The title gives way and never the note, so the mark can be found again next time. With a note
  // of 24 characters a title is cut to 180 - 24 = 156.
  if (base.size() + note.size() > width) base.resize(width - note.size());
  return base + note;
}

void register_preferences_dialog() {
  register_environment();
  register_graph2d();
  register_graph3d();
  register_surface();
  register_profiles();
  register_prf();
  register_quickview();
  register_contour();
  kit::DialogResource d{dialog_preferences, "Preferences", 860, 500, {}};  // all eight tabs in view
  kit::Field tabs = field(preferences_tabs, K::Tabs);
  // The ids and the titles below are matched by position, so a page added to or moved in one list
  // needs the same change in the other.
  tabs.tabs = {page_environment, page_graph2d, page_graph3d, page_surface,
               page_profiles,    page_prf,     page_quickview, page_contour};
  tabs.tab_titles = {"Environment",   "Graphic 2D",  "Graphic 3D",    "Graphic 3D Surf",
                     "Profiles Data", "Profile PRF", "QuickView PRF", "Graph 2D contour"};
  // Button 2 is handled by the loop in Preferences_Dialog, which closes the dialog; the others go
  // on to Preference_Button.
  d.fields = {tabs,
              field(1, K::PushButton, "Apply"),
              field(2, K::PushButton, "Exit"),
              field(1076, K::PushButton, "Save global preferences"),
              field(1321, K::PushButton, "Save local pref."),
              field(1393, K::PushButton, "Load local pref.")};
  kit::WDialogRegister(d);
}

void Paint_Swatches_2D() { on_page(page_graph2d, [] { paint(colours_2d); }); }
void Paint_Swatch_3D() { on_page(page_graph3d, [] { paint(colours_3d); }); }
void Paint_Swatches_Surface() { on_page(page_surface, [] { paint(colours_surface); }); }
void Paint_Swatches_QuickView() { on_page(page_quickview, [] { paint(colours_quickview); }); }
void Paint_Swatches_PRF() { on_page(page_prf, [] { paint(colours_prf); }); }
void Paint_Swatches_Profiles() {
  on_page(page_profiles, [] {
    for (std::size_t k = 0; k < 12; ++k) {
      kit::WDialogColour(slot_line_swatch[k], g_work.Slots[k].Line_Colour, -1);
      kit::WDialogColour(slot_marker_swatch[k], g_work.Slots[k].Marker_Colour, -1);
    }
  });
}
void Paint_Swatches_Contour() {
  on_page(page_contour, [] {
    paint(colours_contour);
    for (int i = 0; i < 20; ++i) {
      // The same rule as in custom_buttons_state, so a grey swatch and a locked button go
      // together. Colour 10 has i = 9 and needs a granularity of at least 4 * 2 + 1 = 9, so it
      // shows from 12 on. The test i < 4 keeps the first four visible even at a granularity of 0.
      const bool shown = i < 4 || g_work.Contour_Granularity >= 4 * (i / 4) + 1;
      kit::WDialogColour(custom_swatch_1 + i, shown ? g_work.Custom_Colours[static_cast<std::size_t>(i)] : grey, -1);
    }
  });
}

// Filling also corrects the working copy: the marker colour of matching slots, the contour levels
// and the granularity. The painting comes last so that the swatches show the corrected values.
void Fill_Preference_Fields() {
  g_work = prefs();
  on_page(page_environment, fill_environment);
  on_page(page_profiles, fill_profiles);
  on_page(page_prf, fill_prf);
  on_page(page_contour, fill_contour);
  on_page(page_graph2d, fill_graph2d);
  on_page(page_graph3d, [] { kit::WDialogPutString(1284, g_work.Title_3D.trimmed()); });
  on_page(page_surface, [] {
    kit::WDialogPutString(1287, g_work.Title_Surface.trimmed());
    kit::WDialogPutMenu(1222, items(styles::surface_kinds()), position_in(g_work.Surface_Kind, 4));
  });
  on_page(page_graph3d, [] { enable(1223, false); });
  paint_all();
}

void Preference_Field_Changed(const kit::WIN_MESSAGE& msg) {
  // Only a field's own change: the field left is the field entered.
  if (msg.value1 != msg.value2) return;
  const int id = msg.value1;
  Preferences& w = g_work;
  // A message can name the frame instead of a page; the dialog that is selected at that moment is
  // then used.
  const int page_id = msg.win == dialog_preferences ? kit::WDialogSelected() : msg.win;
  kit::WDialogSelect(page_id);
  if (int k = slot_of_field(slot_style_menu, id); k >= 0) {
    // The reverse of fill_slot_styles: position 1 gives -1, no line, and position 2 gives 0,
    // solid.
    w.Slots[static_cast<std::size_t>(k)].Line_Style = menu_position(id) - 2;
    enable(slot_pitch_menu[static_cast<std::size_t>(k)], w.Slots[static_cast<std::size_t>(k)].Line_Style != -1);
  } else if (int k2 = slot_of_field(slot_pitch_menu, id); k2 >= 0) {
    w.Slots[static_cast<std::size_t>(k2)].Line_Pitch = menu_position(id);
  } else if (int k3 = slot_of_field(slot_match_box, id); k3 >= 0) {
    Profile_Slot& s = w.Slots[static_cast<std::size_t>(k3)];
    s.Match_Colour = ticked(id);
    // Comes before the painting, which leaves the frame selected; after it the button on this page
    // could no longer be reached.
    enable(slot_marker_button[static_cast<std::size_t>(k3)], !s.Match_Colour);
    if (s.Match_Colour) s.Marker_Colour = s.Line_Colour;
    Paint_Swatches_Profiles();
  } else {
    switch (id) {
      case 1189: {
        const int p = menu_position(id);
        if (p <= 1) break;
        // One more than in a slot's own menu because of the extra first entry: position 2 gives
        // -1, position 3 gives 0.
        for (Profile_Slot& s : w.Slots) s.Line_Style = p - 3;
        fill_slot_styles();
        // Returns the menu to its resting entry, so the same choice can be made again. Should that
        // cause another change message, the test for p <= 1 above ends it.
        kit::WDialogPutOption(1189, 1);
        for (int f : slot_pitch_menu) enable(f, p != 2);
        enable(1190, p != 2);
        break;
      }
      case 1190: {
        const int p = menu_position(id);
        if (p <= 1) break;
        // Position 2 stands for pitch 1, since position 1 is the entry without effect.
        for (Profile_Slot& s : w.Slots) s.Line_Pitch = p - 1;
        fill_slot_pitches();
        kit::WDialogPutOption(1190, 1);
        break;
      }
      case 1193: {
        const int p = menu_position(id);
        if (p <= 1) break;
        // The kinds go only into the twelve menus; the working copy is not changed, and Apply
        // takes them from there.
        std::array<int, 12> kinds;
        kinds.fill(p - 1);
        fill_slot_markers(kinds);
        kit::WDialogPutOption(1193, 1);
        break;
      }
      case 1222: w.Surface_Kind = menu_position(id); Paint_Swatches_Surface(); break;
      // This box and the next act without Apply. Record and working copy are set together so that
      // they agree, and leaving with Exit does not undo the click.
      case 1235: prefs().Always_Save_Context = w.Always_Save_Context = ticked(id); break;
      case 1236:
        prefs().Use_Internal_Editor = w.Use_Internal_Editor = ticked(id);
        enable(1233, !w.Use_Internal_Editor);
        enable(1238, !w.Use_Internal_Editor);
        break;
      case 1243: w.Ycalc_Style = menu_position(id) - 1; break;
      case 1249: w.Ydif_Style = menu_position(id) - 1; break;
      case 1242: w.Ycalc_Pitch = menu_position(id); break;
      case 1248: w.Ydif_Pitch = menu_position(id); break;
      case 1253: w.Refl_Pitch = menu_position(id); break;
      case 1260: w.Refl_Live_Mode = ticked(id); break;
      case 1396:
        if (ticked(id)) {
          enable(1398, false);
          w.Excl_Colour = w.Fore_Colour_2D;
          Paint_Swatches_PRF();
        } else {
          enable(1398, true);
        }
        break;
      case 1281: w.Contour_Kind = menu_position(id); break;
      case 1442:
        // Position 3 gives 12, the reverse of the division in fill_contour. The buttons are set
        // before the painting because that ends with the frame selected.
        w.Contour_Granularity = 4 * menu_position(id);
        custom_buttons_state();
        Paint_Swatches_Contour();
        break;
      default: break;
    }
  }
  kit::WDialogSelect(dialog_preferences);
}

// The button is looked up in one table after another, and the first that knows it ends the search.
// Ids in no table are handled by the switch, and an unknown id does nothing.
void Preference_Button(int button) {
  Preferences& w = g_work;
  if (colour_button(button, colours_2d, Paint_Swatches_2D)) {
    // Done even when the colour choice was cancelled; the unchanged foreground is then copied.
    if (button == 1060) excluded_colour_follows_foreground();
    return;
  }
  // Evaluation stops at the first table that owns the button, so at most one colour dialog opens
  // for a click.
  if (colour_button(button, colours_3d, Paint_Swatch_3D) || colour_button(button, colours_surface, Paint_Swatches_Surface) ||
      colour_button(button, colours_quickview, Paint_Swatches_QuickView) ||
      colour_button(button, colours_prf, Paint_Swatches_PRF) ||
      colour_button(button, colours_contour, Paint_Swatches_Contour))
    return;
  if (button >= custom_button_1 && button < custom_button_1 + 20) {
    if (choose(w.Custom_Colours[static_cast<std::size_t>(button - custom_button_1)])) Paint_Swatches_Contour();
    return;
  }
  if (int k = slot_of_field(slot_line_button, button); k >= 0) {
    Profile_Slot& s = w.Slots[static_cast<std::size_t>(k)];
    if (choose(s.Line_Colour)) {
      // Keeps the rule that a matching marker has the colour of its line. Each place that changes
      // a line colour has to do this, as the swatches are painted from the stored marker colour.
      if (s.Match_Colour) s.Marker_Colour = s.Line_Colour;
      Paint_Swatches_Profiles();
    }
    return;
  }
  if (int k = slot_of_field(slot_marker_button, button); k >= 0) {
    if (choose(w.Slots[static_cast<std::size_t>(k)].Marker_Colour)) Paint_Swatches_Profiles();
    return;
  }
  for (const SelectField& s : select_fields)
    if (s.button == button) {
      select_environment_file(s);
      return;
    }
  switch (button) {
    case 1188: {
      // The dialog opens with the line colour of slot 1. The choice goes into a local value, so
      // cancelling leaves all the slots as they were.
      std::int32_t c = w.Slots[0].Line_Colour;
      if (choose(c))
        for (Profile_Slot& s : w.Slots) {
          s.Line_Colour = c;
          if (s.Match_Colour) s.Marker_Colour = c;
        }
      Paint_Swatches_Profiles();
      break;
    }
    case 1192: {
      std::int32_t c = w.Slots[0].Marker_Colour;
      if (choose(c)) {
        w.Slots[0].Marker_Colour = c;
        for (std::size_t k = 1; k < 12; ++k)
          if (!w.Slots[k].Match_Colour) w.Slots[k].Marker_Colour = c;
      }
      Paint_Swatches_Profiles();
      break;
    }
    case 1506: palette_a(); break;
    case 1076: save_settings("global"); break;
    case 1321: save_settings("local"); break;
    case 1393: load_local(); break;
    // The dialog stays open after Apply and the working copy is kept, so editing can go on from
    // the same state.
    case 1: apply(); break;
    default: break;
  }
}

// The order matters: pages are registered before the dialog is loaded, fields are filled after it,
// and the frame is selected before the tab is set. Change messages are switched on only after the
// first filling and off again at the end. Returns when the dialog is closed.
void Preferences_Dialog() {
  register_preferences_dialog();
  kit::WDialogLoad(dialog_preferences);
  Fill_Preference_Fields();
  kit::WDialogSelect(dialog_preferences);
  Select_Preferences_Tab();
  // The QuickView PRF page is never the one shown first.
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (bool open = true; open;) {
    int itype = 0;
    kit::WIN_MESSAGE msg;
    kit::WDialogMessage(dialog_preferences, itype, msg);
    switch (itype) {
      case kit::PushButton:
        // Leaving, here or by a close request, applies nothing. Edits that are still waiting stay
        // in the working copy until the next opening fills it anew.
        if (msg.value1 == 2) open = false;
        else Preference_Button(msg.value1);
        break;
      case kit::FieldChanged: Preference_Field_Changed(msg); break;
      case kit::Expose:
        // When the window has to be drawn again, both the swatches and the plot are restored.
        paint_all();
        Redisplay_Plot();
        break;
      case kit::CloseRequest: open = false; break;
      default: break;
    }
    // Whatever the handler had selected, the next round starts with the frame; the test avoids
    // selecting a dialog that is no longer loaded.
    if (kit::WDialogLoaded(dialog_preferences)) kit::WDialogSelect(dialog_preferences);
  }
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(dialog_preferences);
}

}  // namespace vireo2006
