#include "jqxstudio.h"

#include <chrono>
#include <filesystem>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_env.h"
#include "brtl_remembered.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "jqx_dialogs.h"
#include "jqx_glyphs.h"
#include "jqx_magnetic.h"
#include "jqx_model.h"
#include "jqx_render.h"
#include "jqx_scene.h"
#include "jqx_view.h"
#include "jqx_watch.h"
#include "kit.h"

namespace jqxstudio {

namespace {

constexpr int panel = 101;
constexpr int drawing_field = 1001;
constexpr int file_field = 1006;
constexpr int continuous_box = 1208;
constexpr int main_menu = 30001;

struct Viewer_State {
  std::string file_name;
  jqx::Quat view_quaternion{1, 0, 0, 0};
  int mouse_mode = 1;  // 1 rotate, 2 zoom, 3 pan
  bool dragging = false;
  jqx::V3 trackball_start{};
  int last_x = 0, last_y = 0;
  bool initialised = false;
  bool continuous = false;
  jqx::File_Watch watch;
  // The moment listing: a temporary file shown in a child window, deleted
  // when that window closes.
  int listing_window = 0;
  std::filesystem::path listing_file;
  // The scene as the scene grammar writes it, taken when the file was read
  // or saved: a Close finds by it whether anything changed.
  std::string scene_as_read;
};

Viewer_State state;

void register_panel() {
  kit::DialogResource d;
  d.id = panel;
  d.title = "JqxStudio";
  d.fields = {
      {.id = 1002, .kind = kit::FieldKind::Radio, .text = "Rotate", .x = 8, .y = 8, .width = 80, .height = 24},
      {.id = 1003, .kind = kit::FieldKind::Radio, .text = "Zoom", .x = 96, .y = 8, .width = 80, .height = 24,
       .group = 1002},
      {.id = 1004, .kind = kit::FieldKind::Radio, .text = "Pan", .x = 184, .y = 8, .width = 80, .height = 24,
       .group = 1002},
      {.id = 1005, .kind = kit::FieldKind::PushButton, .text = "Reset pan", .x = 272, .y = 8, .width = 100,
       .height = 24},
      {.id = continuous_box, .kind = kit::FieldKind::CheckBox, .text = "Continuous", .x = 380, .y = 8,
       .width = 100, .height = 24},
      {.id = file_field, .kind = kit::FieldKind::Label, .x = 488, .y = 8, .width = 254, .height = 24},
      {.id = drawing_field, .kind = kit::FieldKind::OpenGL, .x = 0, .y = 40, .width = 742, .height = 504,
       .fill = true},
  };
  kit::WDialogRegister(d);
}

void register_menu() {
  using kit::MenuItem;
  auto item = [](int id, const char* text) { return MenuItem{.id = id, .text = text}; };
  kit::MenuResource m;
  m.id = main_menu;
  m.items = {
      {.text = "&File",
       .items = {item(40002, "&New"), item(40003, "&Open"), item(40118, "Reload File"), item(40004, "&Save"),
                 item(40005, "S&ave as"), item(40006, "&Close"), item(40028, "Export Graphics"),
                 item(40007, "E&xit")}},
      {.text = "&Display",
       .items = {item(40108, "Background color"), item(40101, "Change cell color"),
                 item(40104, "Display single cell"), item(40102, "Display multiple cells"),
                 item(40103, "Hide Cell"), item(40105, "Display axes"), item(40107, "Hide axes"),
                 item(40110, "Display atoms"), item(40106, "Hide atoms"), item(40116, "Display H atoms"),
                 item(40111, "Hide H atoms"), item(40112, "Display bonds"), item(40109, "Hide bonds"),
                 item(40113, "Display moments"), item(40114, "Hide moments")}},
      {.text = "&Structure", .items = {item(40013, "Symmetry"), item(40021, "Lattice parameters"), item(40015, "Atoms"), item(40016, "Bonds")}},
      {.text = "&Options",
       .items = {item(40029, "Graphics"), item(40026, "Lamp"), item(40025, "Box limits"), item(40023, "Axes"),
                 item(40014, "Magnetic moment")}},
      {.text = "&Magnetic", .items = {item(40012, "Lattice and K vectors"), item(40019, "Magnetic Operators"),
                 item(40020, "Magnetic atoms"), item(40017, "List magnetic moments")}},
      {.text = "&Polyhedra", .items = {item(40018, "Polyhedra")}},
      {.text = "&Help", .items = {item(40024, "Manual"), item(40121, "Edit *.qod file"), item(40009, "&About")}},
  };
  kit::WMenuRegister(m);
}

// The file toolbar and the display switches, 16 x 16 buttons labelled
// with their tips.
void register_toolbars() {
  auto tip = [](int id) -> const char* {
    switch (id) {
      case 40101: return "Change cell color";
      case 40102: return "Display multiple cells";
      case 40103: return "Hide Cell";
      case 40104: return "Display single cell";
      case 40105: return "Display axes";
      case 40106: return "Hide atoms";
      case 40107: return "Hide axes";
      case 40108: return "Background color";
      case 40109: return "Hide bonds";
      case 40110: return "Display atoms";
      case 40111: return "Hide H atoms";
      case 40112: return "Display bonds";
      case 40113: return "Display moments";
      case 40114: return "Hide moments";
      case 40115: return "New File";
      case 40116: return "Display H atoms";
      case 40117: return "Open File";
      case 40118: return "Reload File";
      case 40119: return "Save File";
      case 40120: return "Save as ...";
      case 40121: return "Edit *.qod file";
      default: return "";
    }
  };
  // without icons the 16-pixel buttons show a short label; the tip holds the full text
  auto label = [&](int id) -> std::string {
    switch (id) {
      case 40101: return "CellC";
      case 40102: return "Cells";
      case 40103: return "-Cell";
      case 40104: return "Cell";
      case 40105: return "Axes";
      case 40106: return "-At";
      case 40107: return "-Axes";
      case 40108: return "Bg";
      case 40109: return "-Bd";
      case 40110: return "At";
      case 40111: return "-H";
      case 40112: return "Bd";
      case 40113: return "Mom";
      case 40114: return "-Mom";
      case 40116: return "H";
      default: return tip(id);
    }
  };
  auto bar = [&](int id, std::initializer_list<int> ids) {
    kit::ToolbarResource t{.id = id, .button_size = 16};
    for (int b : ids)
      t.buttons.push_back(b == 0 ? kit::ToolbarButton{.separator = true}
                                 : kit::ToolbarButton{.id = b, .label = label(b), .tooltip = tip(b)});
    kit::WToolbarRegister(t);
  };
  bar(30101, {40108, 0, 40103, 40104, 40102, 40101, 0, 40107, 40105, 0, 40106, 40110, 40116, 40111, 0, 40109,
              40112, 0, 40114, 40113});
  bar(30102, {40115, 40117, 40118, 40119, 40120, 40121});
}

// The file named on the command line or chosen in Open: one that cannot be
// opened is said in a box (the window has no status bar), so that an empty
// drawing is not taken for an empty structure.
// A refused file has said why in its own box.
// The scene on screen as it would be saved (empty when that cannot be
// had): written into a private file, read and removed.
std::string scene_text() {
  const std::filesystem::path f = brtl::sys::unique_temp_file("jqx_scene");
  if (f.empty()) return {};
  // The copy is no output of the run: a failure to make it (a full disk)
  // is not the run's fault, and the scene is then taken as changed.
  const bool faulted = brtl::units::write_fault().has_value();
  std::string text;
  if (jqx::Write_Scene_File(f.string(), state.view_quaternion)) text = brtl::sys::read_file(f).value_or("");
  if (!faulted && brtl::units::write_fault()) {
    brtl::units::clear_write_fault();
    text.clear();
  }
  std::error_code ec;
  std::filesystem::remove(f, ec);
  return text;
}

void remember_scene() { state.scene_as_read = scene_text(); }

jqx::Scene_Read read_named_file() {
  const jqx::Scene_Read read = jqx::Read_Scene_File(state.file_name, &state.view_quaternion);
  if (read == jqx::Scene_Read::read) remember_scene();
  if (read == jqx::Scene_Read::not_opened) {
    const std::string why = brtl::units::input_refusal(state.file_name);
    BRTL_IO_Messages::Show_Error_Message(
        why.empty() ? "The scene file " + std::string(brtl::trim_right(state.file_name)) + " cannot be opened" : why);
  }
  return read;
}

void show_name() {
  if (state.continuous) {
    kit::WDialogSelect(panel);
    kit::WDialogPutString(file_field, "READ CONTINUOUS");
  } else {
    jqx::Show_File_Name(state.file_name);
  }
}

// A dialog of the structure or the options shown without waiting.
void show_modeless(int dialog) {
  kit::WDialogSelect(dialog);
  if (dialog == jqx::box_dialog)
    for (int f : jqx::box_fields) kit::WDialogSpinnerStep(f, 0.1, 0.5);
  if (dialog == jqx::bonds_dialog) {
    kit::WDialogSelect(jqx::bond_display_tab);
    kit::WDialogSpinnerStep(1156, 0.1, 0.3);
    kit::WDialogSelect(dialog);
  }
  if (dialog == jqx::atoms_dialog) {
    kit::WDialogSelect(jqx::atom_display_tab);
    kit::WDialogSpinnerStep(1103, 0.1, 0.5);
    kit::WDialogSelect(dialog);
  }
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  kit::WDialogSelect(panel);
}

void error_box(const std::string& text) { kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1, text, "Error Message"); }

void save_as();

// The file a save of the scene named `name` writes: a .qbf file that exists
// is a job of the calculator, Orrery and Plover, whose own lines (TITL,
// ZUNIT, SIZE, OCC_TYPE, the B and occupancy columns) the scene grammar
// does not hold, so the scene goes to the .qod of the same name beside it
// and the job stays as it is.  Any other name is written itself.
std::string scene_file_of(const std::string& name) {
  const std::string trimmed(brtl::trim_right(name));
  const std::size_t slash = trimmed.find_last_of("/\\");
  const std::size_t dot = trimmed.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  if (BRTL_String_Utilities::u_case(trimmed.substr(dot)) != ".QBF") return name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(brtl::sys::to_path(trimmed), ec)) return name;
  return trimmed.substr(0, dot) + ".qod";
}

std::string bare_name(const std::string& name) {
  return brtl::sys::to_path(std::string(brtl::trim_right(name))).filename().string();
}

// The question of a save that goes beside a job: which file it writes.
std::string beside_job(const std::string& job, const std::string& scene) {
  return "The scene is saved to " + bare_name(scene) + " beside " + bare_name(job) + ", which stays as it is.";
}

bool answered_yes() { return kit::WInfoDialog(kit::ExitButtonCommon) == 1; }

// Writes the scene (Save, Save as, Close's Yes).  A save beside a job asks
// first, naming the .qod, unless `asked` (Close's question named it), and
// asks again before it replaces an existing .qod.
void save_scene(bool asked) {
  if (state.file_name.empty()) return save_as();
  const std::string target = scene_file_of(state.file_name);
  const bool beside = target != state.file_name;
  if (beside) {
    if (!asked) {
      kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1, beside_job(state.file_name, target) + " Save it ?", "Save");
      if (!answered_yes()) return;
    }
    std::error_code ec;
    if (std::filesystem::exists(brtl::sys::to_path(target), ec)) {
      kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 2,
                       bare_name(target) + " already exists. Do you want to replace it ?", "Save");
      if (!answered_yes()) return;
    }
  }
  if (!jqx::Write_Scene_File(target, state.view_quaternion)) {
    error_box(jqx::writer_status().write_message);
    return;
  }
  if (beside) {
    // The scene is the .qod's from now on: Save and Reload act on it.
    state.file_name = target;
    show_name();
  }
  remember_scene();
}

void save() { save_scene(false); }

void save_as() {
  std::string f = state.file_name;
  if (!kit::WSelectFile("JqxStudio Input File|*.qod;*.qbf|", kit::SaveDialog | kit::PromptOn | kit::DirChange |
                                                                   kit::AppendExt,
                        f, "Save JqxStudio files"))
    return;
  state.file_name = f;
  save();
  show_name();
}

void open_file() {
  std::string f = state.file_name;
  if (!kit::WSelectFile("JqxStudio Input File (*.qod or *.qbf))|*.qod;*.qbf|", kit::MustExist | kit::DirChange, f,
                        "Open JqxStudio files"))
    return;
  const std::string before = state.file_name;
  state.file_name = f;
  if (read_named_file() == jqx::Scene_Read::refused) {
    // The scene on screen stays, under its own name.
    state.file_name = before;
    return;
  }
  jqx::view().rotation = jqx::Quaternion_To_Matrix(state.view_quaternion);
  jqx::Refresh_All_Dialogs();
  show_name();
}

void close_scene() {
  if (state.file_name.empty()) return;
  const std::string target = scene_file_of(state.file_name);
  kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1,
                   "Do you want to save the changes ?" +
                       (target == state.file_name ? std::string() : "\n" + beside_job(state.file_name, target)),
                   "Save");
  // A scene nothing changed is left as it was, byte for byte (a file of
  // another program keeps its own grammar, titles and comments).
  if (answered_yes() && (state.scene_as_read.empty() || scene_text() != state.scene_as_read)) save_scene(true);
  state.scene_as_read.clear();
  jqx::Set_Default_Box();
  jqx::Set_Group_P1();
  jqx::Free_Atoms();
  jqx::Free_Bonds();
  jqx::Free_Magnetic_Atoms();
}

// The chosen colour as red, green, blue / 256; nothing when the user cancels.
bool choose_colour(std::array<float, 4>& c) {
  int rgb = kit::WRGB(static_cast<int>(c[0] * 256), static_cast<int>(c[1] * 256), static_cast<int>(c[2] * 256));
  if (!kit::WSelectColour(rgb)) return false;
  int r = 0, g = 0, b = 0;
  kit::WRGBSplit(rgb, r, g, b);
  c = {r / 256.0f, g / 256.0f, b / 256.0f, c[3]};
  return true;
}

// The name of an exported picture: ".bmp", ".jpg" and ".png" stay, any other
// extension becomes ".jpg", and a name without one gets ".jpg" (a point in
// a folder's name is no extension).
std::string picture_name(std::string name, int& format) {
  name = std::string(brtl::trim_right(name));
  const std::size_t dot = brtl::sys::extension_point(name);
  std::string ext = dot == std::string::npos ? std::string() : BRTL_String_Utilities::u_case(name.substr(dot + 1, 3));
  if (ext != "BMP" && ext != "JPG" && ext != "PNG") {
    name = brtl::sys::with_extension(name, "jpg");
    ext = "JPG";
  }
  format = ext == "BMP" ? kit::GlBmp : ext == "PNG" ? kit::GlPng : kit::GlJpeg;
  return name;
}

void export_graphics() {
  // The scene's own name with the picture's extension: the scene file is
  // never proposed for the picture to replace.
  std::string f;
  if (const std::string scene(brtl::trim_right(state.file_name)); !scene.empty())
    f = brtl::sys::to_path(scene).replace_extension(".jpg").string();
  if (!kit::WSelectFile("OpenGL Graphics export|*.bmp;*.jpg;*.png|", kit::SaveDialog | kit::PromptOn, f,
                        "Save Graphic Plot"))
    return;
  int format = 0;
  std::string name = picture_name(f, format);
  std::string why;
  if (!kit::WglSavePicture(name, format, &why))
    error_box(" Error writing the file " + name + (why.empty() ? std::string() : ": " + why));
}

void close_listing() {
  if (state.listing_window) kit::WindowCloseChild(state.listing_window);
  state.listing_window = 0;
  if (!state.listing_file.empty()) {
    std::error_code ec;
    std::filesystem::remove(state.listing_file, ec);
    state.listing_file.clear();
  }
}

void list_moments() {
  close_listing();
  // Said with the system's reason: of the private folder that takes no
  // file, or of the listing's open.
  std::filesystem::path file = brtl::sys::unique_temp_file("jqx_moments");
  if (file.empty()) {
    const std::filesystem::path folder = brtl::sys::private_temp_dir();
    const std::string why =
        folder.empty() ? brtl::sys::temp_dir_refusal() : brtl::sys::folder_refusal(folder / "jqx_moments");
    return error_box(" The moment listing cannot be written" + (why.empty() ? std::string() : ": " + why));
  }
  int unit = 2;
  // A listing for the eye, shown in a window and read by no program.
  if (brtl::units::open(unit, file.string(), {.status = brtl::units::Status::Replace, .listing = true}) != 0) {
    const std::string why = brtl::units::write_failure_reason(file.string());
    return error_box(" The moment listing cannot be written" + (why.empty() ? std::string() : ": " + why));
  }
  jqx::Write_Moment_List(unit);
  brtl::units::close(unit);
  state.listing_file = file;
  kit::WindowOpenChild(state.listing_window, {.title = "Jqx-Studio Magnetic list"});
  kit::WEditFile(file.string(), 0, 0);
  kit::WindowSelect(0);
}

// The HTML help under the suite folder; nothing without the folder.
void help() {
  std::optional<std::string> suite = brtl::env::get("ONDREL");
  if (!suite || brtl::trim_right(*suite).empty()) return;
  std::filesystem::path f = std::filesystem::path(std::string(brtl::trim_right(*suite))) / "Html" / "jqxstudio.html";
  kit::WHelpFile(f.string());
}

// The scene file in an editor window.
void edit_scene() {
  if (state.file_name.empty()) return;
  int handle = 0;
  kit::WindowOpenChild(handle, {.title = state.file_name});
  kit::WEditFile(state.file_name, 0, 0);
  kit::WindowSelect(0);
}

void cell_and_axes(int id) {
  jqx::View_State& v = jqx::view();
  if (v.cell) {
    if (id == 40102) v.cell->hidden = false, v.cell->multiple = true;
    if (id == 40103) v.cell->hidden = true;
    if (id == 40104) v.cell->hidden = false, v.cell->multiple = false;
  }
  if (v.axes) {
    if (id == 40105) v.axes->hidden = false;
    if (id == 40107) v.axes->hidden = true;
  }
}

// False when the program ends.
bool command(int id) {
  switch (id) {
    case 40003: case 40117: open_file(); break;
    case 40004: case 40119: save(); break;
    case 40005: case 40120: save_as(); break;
    case 40006: close_scene(); break;
    case 40007: return false;
    case 40028: export_graphics(); break;
    case 40017: list_moments(); break;
    case 40024: help(); break;
    case 40121: edit_scene(); break;
    case 40101:
      if (jqx::view().cell) choose_colour(jqx::view().cell->colour);
      break;
    case 40108: choose_colour(jqx::view().clear_colour); break;
    case 40102: case 40103: case 40104: case 40105: case 40107: cell_and_axes(id); break;
    case 40106: jqx::Set_Atoms_Display(true), jqx::Show_Atom_Tabs(); break;
    case 40110: jqx::Set_Atoms_Display(false), jqx::Show_Atom_Tabs(); break;
    case 40111: jqx::Set_Hydrogen_Display(true), jqx::Show_Atom_Tabs(); break;
    case 40116: jqx::Set_Hydrogen_Display(false), jqx::Show_Atom_Tabs(); break;
    case 40109: jqx::Set_Bonds_Display(true), jqx::Show_Bond_Tabs(); break;
    case 40112: jqx::Set_Bonds_Display(false), jqx::Show_Bond_Tabs(); break;
    case 40114: jqx::Set_Magnetic_Atoms_Display(true); break;
    case 40113: jqx::Set_Magnetic_Atoms_Display(false); break;
    case 40118:
      if (!state.file_name.empty()) {
        if (jqx::Read_Scene_File(state.file_name) == jqx::Scene_Read::read) remember_scene();
        jqx::Refresh_All_Dialogs();
      }
      break;
    case 40013: show_modeless(jqx::symmetry_dialog); break;
    case 40021: show_modeless(jqx::cell_dialog); break;
    case 40025: show_modeless(jqx::box_dialog); break;
    case 40015: show_modeless(jqx::atoms_dialog); break;
    case 40016: show_modeless(jqx::bonds_dialog); break;
    case 40012: show_modeless(jqx::kvector_dialog); break;
    case 40019: show_modeless(jqx::operators_dialog); break;
    case 40023: show_modeless(jqx::axes_dialog); break;
    case 40029: show_modeless(jqx::graphics_dialog); break;
    case 40026: show_modeless(jqx::lamp_dialog); break;
    case 40014: show_modeless(jqx::moment_dialog); break;
    case 40009:
      kit::WDialogSelect(jqx::about_dialog);
      kit::WDialogShow(-1, -1, 0, kit::Modal);
      kit::WDialogSelect(panel);
      break;
    default: break;
  }
  return true;
}

void paint() {
  jqx::View_State& v = jqx::view();
  v.width = kit::WglWidth();
  v.height = kit::WglHeight();
  v.pixel_ratio = kit::WglPixelRatio();
  if (!state.initialised) {
    jqx::Init_Scene();
    state.initialised = true;
  }
  jqx::Draw_Scene(state.view_quaternion);
}

void mouse(int itype, const kit::WIN_MESSAGE& m) {
  // The field's present size: the last paint may not have come yet.
  jqx::View_State& v = jqx::view();
  v.width = kit::WglWidth();
  v.height = kit::WglHeight();
  if (itype == kit::MouseButDown) {
    jqx::Glyphs_Coarse();
    state.trackball_start = jqx::Trackball_Point(m.x, m.y, v.width, v.height);
    state.last_x = m.x;
    state.last_y = m.y;
    state.dragging = true;
  } else if (itype == kit::MouseButUp) {
    state.dragging = false;
    jqx::Glyphs_Fine();
  } else if (state.dragging) {
    if (state.mouse_mode == 1) {
      jqx::V3 p = jqx::Trackball_Point(m.x, m.y, v.width, v.height);
      state.view_quaternion =
          jqx::Quaternion_Product(jqx::Trackball_Rotation(state.trackball_start, p), state.view_quaternion);
      jqx::view().rotation = jqx::Quaternion_To_Matrix(state.view_quaternion);
      state.trackball_start = p;
    } else if (state.mouse_mode == 2) {
      jqx::view().zoom *= m.y > state.last_y ? 1.05f : 0.95f;
      state.last_y = m.y;
    } else {
      jqx::Pan_View(state.last_x, state.last_y, m.x, m.y);
      state.last_x = m.x;
      state.last_y = m.y;
    }
  }
  kit::WglSwapBuffers();
}

}  // namespace

std::string Scene_File_Argument(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return "";
  std::string name = argv[1];
  if (!name.empty() && name[0] == '"') name[0] = ' ';
  std::size_t last = name.find_last_not_of(' ');
  if (last != std::string::npos && name[last] == '"') name[last] = ' ';
  name = std::string(brtl::trim_right(brtl::adjustl(name)));
  if (name.empty()) return name;
  std::string up = BRTL_String_Utilities::u_case(name);
  if (up.find(".QOD") == std::string::npos && up.find(".QBF") == std::string::npos) name += ".qod";
  return name;
}

int jqxstudio_main(int argc, char** argv) {
  state = Viewer_State{};
  state.file_name = Scene_File_Argument(argc, argv);
  kit::WInitialise();
  register_panel();
  register_menu();
  register_toolbars();
  kit::WindowOpen({.title = "JqxStudio Ver-2.0", .dialog = panel});
  kit::WindowSelect(0);
  kit::WMenu(main_menu);
  kit::WMenuToolbar(30102, 1);
  kit::WMenuToolbar(30101, 2);
  // Commands without an action stay greyed.
  for (int id : {40002, 40018, 40020, 40115}) kit::WMenuSetState(id, kit::ItemEnabled, 0);
  jqx::Load_Dialogs();
  jqx::Refresh_All_Dialogs();
  // The splash picture, two seconds in the middle of the screen.
  kit::WDialogSelect(jqx::splash_dialog);
  kit::WDialogShow((kit::WInfoScreen(kit::ScreenWidth) - 483) / 2, (kit::WInfoScreen(kit::ScreenHeight) - 427) / 2 + 42,
                   0, kit::Modeless);
  kit::WTimedWait(2000);
  kit::WDialogHide();
  kit::WDialogSelect(panel);
  kit::WDialogPutRadioButton(1002);
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::WMessageEnable(kit::MouseMove, true);
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WglSelect(panel, drawing_field, paint);
  jqx::Set_Default_Box();
  if (!state.file_name.empty()) {
    read_named_file();
    jqx::view().rotation = jqx::Quaternion_To_Matrix(state.view_quaternion);
    jqx::Refresh_All_Dialogs();
    jqx::Show_File_Name(state.file_name);
  }
  kit::WglSwapBuffers();
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    if (state.continuous) {
      kit::WMessageWait(static_cast<int>(jqx::watch_interval.count()), itype, m);
      if (itype == kit::NoMessage) {
        if (jqx::Continuous_Pass(state.watch, std::chrono::steady_clock::now())) {
          // the box of the dialog holds over the file's
          jqx::Apply_Box_Fields();
          remember_scene();
          kit::WglSwapBuffers();
        }
        continue;
      }
    } else {
      kit::WMessage(itype, m);
    }
    switch (itype) {
      case kit::CloseRequest:
        if (state.listing_window && m.win == state.listing_window) {
          close_listing();
          break;
        }
        // A child window (the editor of the scene file) closes alone.
        if (m.win != 0) {
          kit::WindowCloseChild(m.win);
          break;
        }
        close_listing();
        kit::WindowClose();
        return 0;
      case kit::MenuSelect:
        if (!command(m.value1)) {
          close_listing();
          kit::WindowClose();
          return 0;
        }
        kit::WglSwapBuffers();
        break;
      case kit::MouseButDown:
      case kit::MouseButUp:
      case kit::MouseMove: mouse(itype, m); break;
      case kit::FieldChanged: {
        bool was = state.continuous;
        jqx::Dialog_Field_Changed(m.win, m.value1, state.mouse_mode, state.continuous, state.file_name);
        if (state.continuous != was) state.watch = jqx::File_Watch{state.file_name};
        kit::WglSwapBuffers();
        break;
      }
      case kit::PushButton:
        if (m.value1 == 1) {
          bool was = state.continuous;
          jqx::Dialog_OK(m.win, state.mouse_mode, state.continuous, state.file_name);
          if (state.continuous != was) state.watch = jqx::File_Watch{state.file_name};
        } else if (m.value1 == 2) {
          kit::WDialogSelect(m.win);
          kit::WDialogHide();
          kit::WDialogSelect(panel);
        } else if (m.win == jqx::atoms_dialog && m.value1 == 1070) {
          jqx::Insert_Atom_Row();
        } else if (m.win == jqx::atoms_dialog && m.value1 == 1071) {
          jqx::Delete_Atom_Row();
        } else if (m.win == jqx::bonds_dialog && m.value1 == 1142) {
          jqx::Insert_Bond_Row();
        } else if (m.win == jqx::bonds_dialog && m.value1 == 1140) {
          jqx::Delete_Bond_Row();
        } else if (m.win == jqx::kvector_dialog && m.value1 == 1120) {
          jqx::Insert_K_Vector_Row();
        } else if (m.win == jqx::kvector_dialog && m.value1 == 1112) {
          jqx::Delete_K_Vector_Row();
        } else if (m.value1 == 1005) {
          jqx::view().pan = {0, 0};
        }
        kit::WglSwapBuffers();
        break;
      case kit::Resize:
      case kit::Expose: kit::WglSwapBuffers(); break;
      default: break;
    }
  }
}

}  // namespace jqxstudio
