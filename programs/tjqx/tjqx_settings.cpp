// The settings of the toolbar: defaults, the file tjqx.set and dialog 108.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sstream>

#include "BRTL_IO_Messages.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_remembered.h"
#include "brtl_units.h"
#include "brtl_text.h"
#include "kit.h"
#include "tjqx.h"

namespace tjqx {

namespace {

namespace fs = std::filesystem;

std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }
std::string left(std::string_view s) { return std::string(brtl::trim(s)); }
std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return trim(s);
}

struct Flag {
  const char* key;
  const char* comment;
  bool Toolbar_State::*field;
};
const Flag flags[] = {
    {"r_fennet", "Run Fennet after Ondrel", &Toolbar_State::run_fennet_after},
    {"r_qod", "Run Jqx_Studio after Ondrel", &Toolbar_State::run_viewer_after},
    {"r_win", "Run Vireo after Ondrel", &Toolbar_State::run_vireo_after},
    {"r_w2006", "Run Vireo -2006 after Ondrel", &Toolbar_State::run_vireo_2006_after},
    {"r_vesta", "Run VESTA after Ondrel", &Toolbar_State::run_vesta_after},
    {"r_jqx2k", "Run jqx2k (Ondrel console) instead of wjqx2k", &Toolbar_State::use_console_refinement},
};

// Whether a program of that name can be found on PATH.
bool on_path(const std::string& name) { return !brtl::sys::find_program(name).empty(); }

std::string home_settings_file(const Toolbar_State& s) {
  const std::string home = brtl::env::get("HOME").value_or("");
  return home + s.path_separator + ".qxz" + s.path_separator + "tjqx.set";
}

}  // namespace

Toolbar_State& state() {
  static Toolbar_State s;
  return s;
}

void init_settings() {
  Toolbar_State& s = state();
  s.os_word = "LINU";
  s.path_separator = brtl::sys::path_separator;
  s.suite_folder = trim(brtl::env::get("ONDREL").value_or(""));
  if (!s.suite_folder.empty() && s.suite_folder.back() != s.path_separator) s.suite_folder += s.path_separator;
  s.dimension_file = s.suite_folder + "ondrel.dim";
  for (const Flag& f : flags) s.*f.field = false;
  s.tool_count = 0;
  s.external_tools = {};
  s.behaviour = "Expose";
  s.refinement_program = "wjqx2k";
  s.keep_open_prefix = "cmd /t:0e /k";
  s.editor.clear();
  s.pdf_viewer.clear();
  s.ps_viewer.clear();
  s.vesta_program.clear();
  s.dysnomia_program.clear();
  // Linux: documents and the file manager through xdg-open; the console of
  // a console program is xterm, or the system's terminal where xterm is
  // missing.
  s.settings_file = home_settings_file(s);
  {
    std::error_code ec;
    s.start_folder = fs::current_path(ec).string();
  }
  s.browser = "xdg-open";
  s.file_manager = "xdg-open";
  if (on_path("xterm")) {
    s.console_prefix = "xterm -geometry 140 -bg black -fg green -e";
    s.terminal_program = "xterm";
  } else {
    s.console_prefix = "x-terminal-emulator -e";
    s.terminal_program = "x-terminal-emulator";
  }
  // What is no file in the settings' place (a FIFO that would wait for its
  // writer, a link that loops, a folder) is neither read nor written over:
  // said once the window is open.  A link to a file not yet made is said
  // and written through at the end, as a missing file is made.
  using Kind = brtl::units::InputKind;
  if (const Kind k = brtl::units::input_kind(s.settings_file); k == Kind::DanglingLink) {
    s.settings_unread = brtl::units::input_refusal(s.settings_file) + ": the settings are not read";
  } else if (k != Kind::Regular && k != Kind::Missing) {
    s.settings_refused = brtl::units::input_refusal(s.settings_file);
    s.settings_unread = s.settings_refused + ": the settings are not read, and not saved";
  } else if (const auto text = brtl::units::read_text_file(s.settings_file)) {
    // The program's own settings, saved again at the end (a save at the
    // window replaces them).
    std::error_code ec;
    read_settings_text(*text, s);
    if (!s.last_directory.empty()) fs::current_path(brtl::sys::to_path(s.last_directory), ec);
  }
  s.help_folder = s.suite_folder + (s.os_word == "WIND" ? "Help" : "Html") + s.path_separator;
  s.docs_folder = s.suite_folder + "Docs" + s.path_separator;
}

void read_settings_text(std::string_view text, Toolbar_State& s) {
  std::stringstream in{std::string(text)};
  static const char* const keys[] = {"r_fennet", "r_w2006",  "r_win",   "r_qod",     "r_vesta",   "r_jqx2k",
                                     "Prefix",   "Behaviour", "Editor", "VESTA",     "Dysnomia",  "Browser",
                                     "PDFViewer", "PSViewer", "LastDirectory", "Tools"};
  for (std::string raw; std::getline(in, raw);) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.size() > 250) raw.resize(250);
    const std::string line = left(raw);
    if (line.empty() || line[0] == '!') continue;
    std::string key;
    for (const char* k : keys)
      if (line.compare(0, 5, std::string(k).substr(0, 5)) == 0 && line.size() >= 5) {
        key = k;
        break;
      }
    if (key.empty()) continue;
    const std::size_t eq = line.find('=');
    const std::string value = eq == std::string::npos ? line : left(line.substr(eq + 1));
    bool done = false;
    for (const Flag& f : flags)
      if (key == f.key) {
        s.*f.field = true;
        if (key == "r_jqx2k") s.refinement_program = "jqx2k";
        done = true;
      }
    if (done) continue;
    if (key == "Prefix") {
      if (!value.empty()) s.console_prefix = value;
    } else if (key == "Browser") {
      if (!value.empty()) s.browser = value;
    } else if (key == "Behaviour") {
      if (!value.empty()) s.behaviour = cut(value, 10);
    } else if (key == "Editor") {
      s.editor = value;
    } else if (key == "VESTA") {
      s.vesta_program = value;
    } else if (key == "Dysnomia") {
      s.dysnomia_program = value;
    } else if (key == "PDFViewer") {
      s.pdf_viewer = value;
    } else if (key == "PSViewer") {
      s.ps_viewer = value;
    } else if (key == "LastDirectory") {
      if (value.empty()) continue;
      std::string d = value;
      if (d.back() != s.path_separator) d += s.path_separator;
      s.last_directory = d;
      s.working_folder = d;
    } else if (key == "Tools") {
      if (s.tool_count == 3 || eq == std::string::npos) continue;
      External_Tool& t = s.external_tools[s.tool_count++];
      const std::string rest = line.substr(eq + 1);
      const std::size_t tx = rest.find("Text=");
      if (tx != std::string::npos) {
        t.path = cut(left(rest.substr(0, tx)), 80);
        t.label = cut(left(rest.substr(tx + 5)), 20);
      } else {
        t.path = cut(left(rest), 80);
        t.label = cut(left(rest), 20);
      }
    }
  }
}

std::string settings_text(const Toolbar_State& s) { return settings_marked(s).str(); }

brtl::units::MarkedText settings_marked(const Toolbar_State& s) {
  brtl::units::MarkedText t;
  t.add("! Behaviour of programs after running Ondrel from the Toolbar\n");
  for (const Flag& f : flags)
    if (s.*f.field) {
      std::string k = f.key;
      k.resize(14, ' ');
      t.add(k + "!" + f.comment + "\n");
    }
  t.add(" \n");
  // The values are names (of programs, a folder), free text.
  auto block = [&](const char* comment, const char* key, const std::string& value) {
    t.add(std::string(comment) + "\n  " + key + " = ").add_text(trim(value)).add("\n \n");
  };
  block("! External ASCII Editor for the Toolbar", "Editor", s.editor);
  block("! Executable VESTA program", "VESTA", s.vesta_program);
  block("! Executable Dysnomia program", "Dysnomia", s.dysnomia_program);
  block("! Browser program version", "Browser", s.browser);
  block("! PDF Viewer program", "PDFViewer", s.pdf_viewer);
  block("! PS Viewer program version", "PSViewer", s.ps_viewer);
  block("! Behaviour of the toolbar (Always on Top - onTop, or Expose)", "Behaviour", s.behaviour);
  block("! Prefix for launching console programs", "Prefix", s.console_prefix);
  if (s.tool_count >= 1) {
    t.add("! External Programs\n");
    for (int i = 0; i < s.tool_count && i < 3; ++i)
      t.add("  Tools Defined = ")
          .add_text(trim(s.external_tools[i].path))
          .add(" Text= ")
          .add_text(trim(s.external_tools[i].label))
          .add("\n");
    t.add(" \n");
  }
  block("! Last Working Directory", "LastDirectory", s.last_directory);
  return t;
}

bool write_tjqx_set(std::string_view mode) {
  Toolbar_State& s = state();
  std::error_code ec, made;
  if (s.os_word != "WIND") {
    const std::string home = brtl::env::get("HOME").value_or("");
    fs::create_directories(brtl::sys::to_path(home + s.path_separator + ".qxz"), made);
    s.settings_file = home_settings_file(s);
  }
  s.last_directory = fs::current_path(ec).string();
  const bool asked = mode.size() >= 10 && mode.substr(0, 10) == "dialog_box";
  if (!s.settings_refused.empty()) {
    // Told at the start; the file the user asked to save is a fault of the run.
    if (asked) {
      BRTL_IO_Messages::Show_Error_Message(s.settings_refused + ": the settings are not saved");
      brtl::units::note_write_failure(s.settings_file, s.settings_refused);
    }
    return false;
  }
  // At the end a settings folder that cannot be written (read-only)
  // remembers nothing: said, the run's status kept.
  if (!asked)
    if (const std::string passed = brtl::sys::not_remembered(brtl::sys::to_path(s.settings_file), "the last working folder");
        !passed.empty()) {
      BRTL_IO_Messages::Show_Warning_Message(passed);
      return false;
    }
  const brtl::units::MarkedText text = settings_marked(s);
  std::string why;
  const bool ok = brtl::sys::replace_file(brtl::sys::to_path(s.settings_file), text.str(), brtl::sys::Written::Data,
                                          text.parts(), &why);
  // A settings file that cannot be written is the run's write fault (a
  // folder that could not be made: why it could not).
  if (!ok && made) why = made.message();
  if (!ok) brtl::units::note_write_failure(s.settings_file, why);
  // The failure is said in a box, with the system's reason, also at the
  // end of the run (a full disk there ended the run with status 1 and no
  // word in the window).
  if (asked && ok)
    BRTL_IO_Messages::Show_Info_Message(" Preferences have been saved in " + s.settings_file + " setting file");
  else if (!ok)
    BRTL_IO_Messages::Show_Error_Message("The settings file " + s.settings_file + " cannot be written (" + why + ")!");
  return ok;
}

namespace {

constexpr int settings_id = 108;

void register_settings_dialog() {
  using kit::Field;
  using kit::FieldKind;
  auto str = [](int id, const char* cap) { return Field{.id = id, .kind = FieldKind::String, .text = cap}; };
  auto btn = [](int id, const char* cap) {
    // A Browse button sits beside the field it fills.
    Field f{.id = id, .kind = FieldKind::PushButton, .text = cap};
    f.beside = std::string_view(cap) == "Browse";
    return f;
  };
  auto chk = [](int id, const char* cap) { return Field{.id = id, .kind = FieldKind::CheckBox, .text = cap}; };
  kit::WDialogRegister(
      {settings_id,
       "Settings for Ondrel Suite Toolbar",
       0,
       0,
       {Field{.id = 1006, .kind = FieldKind::Group,
              .text = "Ondrel Suite Programs: control the automatic run of a program after running Ondrel"},
        chk(1011, "Run automatically Fennet"), chk(1029, "Run automatically Jqx_Studio"),
        chk(1028, "Run automatically Vireo"), chk(1012, "Run automatically Vireo-2006"),
        chk(1031, "Run automatically VESTA"), chk(1030, "Run Ondrel Console (jqx2k) intead of wjqx2k"),
        Field{.id = 1002, .kind = FieldKind::Group, .text = "General Programs"}, str(1014, "Editor:"),
        btn(1040, "Browse"), str(1015, "Browser:"), btn(1041, "Browse"), str(1001, "PDF Viewer:"),
        btn(1042, "Browse"), str(1003, "PS Viewer:"), btn(1043, "Browse"), str(1053, "VESTA"), btn(1054, "Browse"),
        str(1037, "Dysnomia"), btn(1038, "Browse"), Field{.id = 1004, .kind = FieldKind::Group, .text = "External Programs"},
        str(1005, "Program 1:"), btn(1034, "Browse"), str(1019, "Label Program:"), str(1020, "Program 2:"),
        btn(1035, "Browse"), str(1023, "Label Program:"), str(1024, "Program 3:"), btn(1036, "Browse"),
        str(1027, "Label Program:"), chk(1032, "Toolbar always on TOP"), str(1045, "Prefix for console programs"),
        btn(1033, "Save settings"), btn(1, "OK"), btn(2, "Cancel")}});
}

struct Browse {
  int button;
  const char* title;
  std::string Toolbar_State::*setting;  // null: a tool path
  int tool;
  int field;
};

}  // namespace

void update_external_programs_menu();

void settings_dialog() {
  Toolbar_State& s = state();
  register_settings_dialog();
  kit::WDialogLoad(settings_id);
  kit::WDialogPutString(1014, s.editor);
  kit::WDialogPutString(1015, s.browser);
  kit::WDialogPutString(1053, s.vesta_program);
  kit::WDialogPutString(1037, s.dysnomia_program);
  if (s.os_word == "WIND")
    kit::WDialogFieldState(1001, kit::FieldDisabled);
  else
    kit::WDialogPutString(1001, s.pdf_viewer);
  kit::WDialogPutString(1003, s.ps_viewer);
  const int path_fields[] = {1005, 1020, 1024}, label_fields[] = {1019, 1023, 1027};
  for (int i = 0; i < 3; ++i) {
    kit::WDialogPutString(path_fields[i], s.external_tools[i].path);
    kit::WDialogPutString(label_fields[i], s.external_tools[i].path.empty() && s.external_tools[i].label.empty()
                                               ? std::string("---- Not Defined ----")
                                               : s.external_tools[i].label);
  }
  kit::WDialogPutCheckBox(1032, s.behaviour == "onTop" ? 1 : 0);
  const std::pair<int, bool Toolbar_State::*> boxes[] = {
      {1011, &Toolbar_State::run_fennet_after},     {1029, &Toolbar_State::run_viewer_after},
      {1028, &Toolbar_State::run_vireo_after},      {1012, &Toolbar_State::run_vireo_2006_after},
      {1031, &Toolbar_State::run_vesta_after},      {1030, &Toolbar_State::use_console_refinement}};
  for (auto [id, f] : boxes) kit::WDialogPutCheckBox(id, s.*f ? 1 : 0);
  kit::WDialogPutString(1045, s.console_prefix);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  const Browse browses[] = {{1040, "Select editor program", &Toolbar_State::editor, 0, 1014},
                            {1041, "Select browser program", &Toolbar_State::browser, 0, 1015},
                            {1042, "Select PDF viewer program", &Toolbar_State::pdf_viewer, 0, 1001},
                            {1043, "Select PostScript viewer program", &Toolbar_State::ps_viewer, 0, 1003},
                            {1054, "Select VESTA program", &Toolbar_State::vesta_program, 0, 1053},
                            {1038, "Select Dysnomia program", &Toolbar_State::dysnomia_program, 0, 1037},
                            {1034, "Select external program #1", nullptr, 0, 1005},
                            {1035, "Select external program #2", nullptr, 1, 1020},
                            {1036, "Select external program #3", nullptr, 2, 1024}};
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    if (itype == kit::CloseRequest && m.win == settings_id) break;
    if (itype != kit::PushButton || m.win != settings_id) continue;
    kit::WDialogSelect(settings_id);
    if (m.value1 == 2) break;
    if (m.value1 == 1 || m.value1 == 1033) {
      auto get = [](int id) {
        std::string t;
        kit::WDialogGetString(id, t);
        return trim(t);
      };
      s.editor = get(1014);
      s.browser = get(1015);
      s.vesta_program = get(1053);
      s.dysnomia_program = get(1037);
      s.pdf_viewer = s.os_word == "WIND" ? std::string() : get(1001);
      s.ps_viewer = get(1003);
      s.tool_count = 0;
      std::array<External_Tool, 3> tools{};
      for (int i = 0; i < 3; ++i) {
        const std::string p = get(path_fields[i]);
        if (p.empty()) continue;
        tools[s.tool_count++] = {cut(get(label_fields[i]), 20), cut(p, 80)};
      }
      s.external_tools = tools;
      update_external_programs_menu();
      kit::WDialogSelect(settings_id);
      s.console_prefix = get(1045);
      int c = 0;
      kit::WDialogGetCheckBox(1032, c);
      s.behaviour = c == 1 ? "onTop" : "Expose";
      for (auto [id, f] : boxes) {
        kit::WDialogGetCheckBox(id, c);
        s.*f = c == 1;
      }
      s.refinement_program = s.use_console_refinement ? "jqx2k" : "wjqx2k";
      if (m.value1 == 1) break;
      write_tjqx_set("dialog_box");
      continue;
    }
    for (const Browse& b : browses) {
      if (m.value1 != b.button) continue;
      if (b.button == 1042 && s.os_word == "WIND") break;
      std::string file = b.setting ? s.*b.setting : s.external_tools[b.tool].path;
      if (kit::WSelectFile("Programs files|*.exe;*|", 0, file, b.title)) {
        if (b.setting)
          s.*b.setting = file;
        else
          s.external_tools[b.tool].path = cut(file, 80);
        kit::WDialogSelect(settings_id);
        kit::WDialogPutString(b.field, file);
      }
    }
  }
  kit::WDialogUnload(settings_id);
}

}  // namespace tjqx
