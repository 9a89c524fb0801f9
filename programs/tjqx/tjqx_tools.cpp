// The dialogs of the Tools menu: running a script, the job of the CIF-to-PCR
// tool Cifstitch, and buffer files listing the files of a folder.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"
#include "tjqx.h"

namespace tjqx {

namespace {

namespace fs = std::filesystem;
using kit::Field;
using kit::FieldKind;

std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }

// "*" and "?" patterns, case-sensitive.
bool matches(std::string_view name, std::string_view pat) {
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || pat[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

Field str(int id, const char* cap) { return Field{.id = id, .kind = FieldKind::String, .text = cap}; }
Field btn(int id, const char* cap) { return Field{.id = id, .kind = FieldKind::PushButton, .text = cap}; }

std::string get(int id) {
  std::string t;
  kit::WDialogGetString(id, t);
  return trim(t);
}

// Waits for the next push button of `dialog`; 0 when the dialog was closed
// by its frame or a test run has no more input.
int next_button(int dialog) {
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) return 0;
    if (itype == kit::CloseRequest && m.win == dialog) return 0;
    if (itype == kit::PushButton && m.win == dialog) {
      kit::WDialogSelect(dialog);
      return m.value1;
    }
  }
}

void info_box(const std::string& text) { kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, text, "Info about Buffer File"); }

// " (REASON)" of a file replace_file could not write, in the system's
// words ("Read-only file system"), for the box that names it.
std::string reason(const std::string& why) { return why.empty() ? std::string() : " (" + why + ")"; }

}  // namespace

Cifstitch_Job& cifstitch_job() {
  static Cifstitch_Job j;
  return j;
}

std::string pewit_name(std::string_view buffer) {
  const std::string b = trim(buffer);
  const std::size_t dot = b.rfind('.');
  return dot == std::string::npos ? std::string("pewit") : b.substr(0, dot + 1) + "pewit";
}

std::string pewit_text(const Cifstitch_Job& j) { return pewit_marked(j).str(); }

brtl::units::MarkedText pewit_marked(const Cifstitch_Job& j) {
  int n = 0;
  for (const auto& p : j.pattern) n += trim(p).empty() ? 0 : 1;
  n = std::max(n, 1);
  using brtl::fmt::edit_i;
  // The files' names are free text; the numbers after them are judged.
  brtl::units::MarkedText t;
  t.add_text(trim(j.buffer)).add("\nNPATT " + edit_i(n, 2) + "\n");
  for (int k = 0; k < n; ++k) {
    const int job_type = j.radiation[k] == 2 ? 1 : j.radiation[k] == 3 ? -1 : 0;
    const int integ = j.kind[k] == 2 ? 1 : 0;
    t.add("!                        IRF-Type    JobType\n");
    t.add("IRF_FILE: ").add_text(trim(j.irf[k])).add(edit_i(j.irf_type[k], 6) + edit_i(job_type, 6) + "\n");
    t.add("!                        Instrm     Integ. Int.\n");
    t.add("DAT_FILE: ").add_text(trim(j.pattern[k])).add(edit_i(j.instrument[k], 6) + edit_i(integ, 6) + "\n");
  }
  return t;
}

std::vector<std::string> buffer_lines(const std::string& folder, const std::vector<std::string>& patterns,
                                      bool full_path) {
  std::vector<std::string> names;
  std::error_code ec;
  std::error_code walk;
  for (fs::directory_iterator at_(brtl::sys::to_path(folder.empty() ? "." : folder), walk), end_; !walk && at_ != end_;
       at_.increment(walk)) {
    const auto& e = *at_;
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string dir = folder;
  if (!dir.empty() && dir.back() != state().path_separator) dir += state().path_separator;
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < patterns.size() && p < 10; ++p) {
    const std::string pat = patterns[p].substr(0, 20);
    int taken = 0;
    for (const auto& n : names)
      if (matches(n, pat) && taken < 500) {
        lines.push_back(full_path ? dir + n : n);
        ++taken;
      }
  }
  return lines;
}

void run_script_dialog() {
  kit::WDialogRegister({103,
                        "Running a Script File or a Program",
                        0,
                        0,
                        {str(1046, "Name of the Program/Script:"), btn(1047, "Browse"), btn(1, "OK"), btn(2, "Cancel")}});
  kit::WDialogLoad(103);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (int b; (b = next_button(103)) != 0;) {
    if (b == 2) break;
    if (b == 1047) {
      std::string file;
      if (kit::WSelectFile("Programs/Scripts files|*.exe;*;*.bat|", 0, file, "Select Script/Program")) {
        kit::WDialogSelect(103);
        kit::WDialogPutString(1046, file);
      }
    } else if (b == 1) {
      // The prefix's words, then the words of the field.
      std::vector<std::string> argv = brtl::sys::command_words(brtl::trim_right(state().console_prefix));
      for (auto& w : brtl::sys::command_words(get(1046))) argv.push_back(w);
      start_command(argv, 0);
      break;
    }
  }
  kit::WDialogUnload(103);
}

void cifstitch_dialog() {
  Cifstitch_Job& j = cifstitch_job();
  const int pattern_f[] = {1058, 1067, 1077, 1087, 1097}, irf_f[] = {1063, 1068, 1078, 1088, 1098};
  const int type_f[] = {1039, 1076, 1086, 1091, 1101}, instr_f[] = {1109, 1110, 1112, 1114, 1116};
  const int rad_f[] = {1060, 1071, 1081, 1092, 1102}, kind_f[] = {1065, 1074, 1084, 1095, 1105};
  const int pat_b[] = {1059, 1069, 1079, 1089, 1099}, irf_b[] = {1064, 1070, 1080, 1090, 1100};
  std::vector<Field> f = {str(1056, "Buffer File (or single CIF, PCR, QBF, RES file)"), btn(1055, "Browse")};
  for (int k = 0; k < 5; ++k) {
    f.push_back(str(pattern_f[k], "Pattern file"));
    f.push_back(btn(pat_b[k], "Browse"));
    f.push_back(str(irf_f[k], "IRF file"));
    f.push_back(btn(irf_b[k], "Browse"));
    f.push_back(Field{.id = type_f[k], .kind = FieldKind::Spin, .text = "IRF type", .min = -100, .max = 100});
    f.push_back(Field{.id = instr_f[k], .kind = FieldKind::Spin, .text = "Instrument", .min = -100, .max = 100});
    const char* rad[] = {"X-rays", "Neutrons CW", "Neutrons TOF"};
    for (int r = 0; r < 3; ++r)
      f.push_back(Field{.id = rad_f[k] + r, .kind = FieldKind::Radio, .text = rad[r], .group = rad_f[k]});
    f.push_back(Field{.id = kind_f[k], .kind = FieldKind::Radio, .text = "Profile", .group = kind_f[k]});
    f.push_back(Field{.id = kind_f[k] + 1, .kind = FieldKind::Radio, .text = "Int. Intensities", .group = kind_f[k]});
  }
  f.push_back(Field{.id = 1122, .kind = FieldKind::Radio, .text = "Include Path", .group = 1122});
  f.push_back(Field{.id = 1123, .kind = FieldKind::Radio, .text = "No Path", .group = 1122});
  for (auto [id, t] : {std::pair{1, "Run Cifstitch"}, {1108, "Save File PEWIT"}, {1057, "Edit Buffer File"},
                       {1124, "Edit Final PCR File"}, {2, "Cancel / Exit"}})
    f.push_back(btn(id, t));
  kit::WDialogRegister({104, "Program Cifstitch", 0, 0, f});
  kit::WDialogLoad(104);
  kit::WDialogPutString(1056, j.buffer);
  for (int k = 0; k < 5; ++k) {
    kit::WDialogPutString(pattern_f[k], j.pattern[k]);
    kit::WDialogPutString(irf_f[k], j.irf[k]);
    kit::WDialogPutInteger(type_f[k], j.irf_type[k]);
    kit::WDialogPutInteger(instr_f[k], j.instrument[k]);
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (int b; (b = next_button(104)) != 0;) {
    int opt = 0;
    kit::WDialogGetRadioButton(1122, opt);
    j.path_option = opt == 2 ? 2 : 1;
    if (b == 2) break;
    if (b == 1 || b == 1108) {
      j.buffer = get(1056);
      for (int k = 0; k < 5; ++k) {
        j.pattern[k] = get(pattern_f[k]);
        j.irf[k] = get(irf_f[k]);
        kit::WDialogGetInteger(type_f[k], j.irf_type[k]);
        kit::WDialogGetInteger(instr_f[k], j.instrument[k]);
        kit::WDialogGetRadioButton(rad_f[k], j.radiation[k]);
        kit::WDialogGetRadioButton(kind_f[k], j.kind[k]);
      }
      const std::string name = pewit_name(j.buffer);
      const brtl::units::MarkedText text = pewit_marked(j);
      std::string why;
      if (!brtl::sys::replace_file(brtl::sys::to_path(name), text.str(), brtl::sys::Written::Data, text.parts(), &why)) {
        kit::WMessageBox(kit::OKOnly, kit::ExclamationIcon, 1, "The file " + name + " cannot be written" + reason(why) + "!",
                         "Cifstitch");
        continue;
      }
      std::error_code ec;
      if (b == 1 && fs::is_regular_file(brtl::sys::to_path(name), ec))
        launch_program("Cifstitch", 0, {"-file", name}, true);
      continue;
    }
    if (b == 1057) {
      const std::string buf = get(1056);
      if (!buf.empty()) edit_file(buf);
      continue;
    }
    if (b == 1124) {
      const std::string buf = get(1056);
      const std::size_t dot = buf.rfind('.');
      if (dot == std::string::npos) continue;
      edit_file(buf.substr(dot + 1) == "pcr" ? buf.substr(0, dot) + "_new.pcr" : buf.substr(0, dot + 1) + "pcr");
      continue;
    }
    // Browse buttons.
    auto browse = [&](std::string& value, int field, const char* filter, const char* title) {
      std::string file = value;
      if (!kit::WSelectFile(filter, 0, file, title)) return;
      if (j.path_option == 2) {
        const std::size_t sep = file.rfind(state().path_separator);
        if (sep != std::string::npos) file = file.substr(sep + 1);
      }
      value = file;
      kit::WDialogSelect(104);
      kit::WDialogPutString(field, file);
    };
    if (b == 1055)
      browse(j.buffer, 1056, "Files|*.buf*;*.cif;*.qbf;*.res;*.pcr|", "Select Buffer File or any other containing atoms");
    for (int k = 0; k < 5; ++k) {
      if (b == pat_b[k]) browse(j.pattern[k], pattern_f[k], "Files|*.dat*;*.xy*;*.int;*.xr*;*.mdi;*.sim|", "Select Data File");
      if (b == irf_b[k]) browse(j.irf[k], irf_f[k], "Files|*.irf|", "Select IRF File");
    }
  }
  kit::WDialogUnload(104);
}

void buffer_file_dialog() {
  kit::WDialogRegister(
      {106,
       "Creating a Buffer File",
       0,
       0,
       {str(1119, "Enter extensions as: *.ext1    *.ext2    *.ext3 ..."), str(1120, "Name of the buffer file"),
        Field{.id = 1121, .kind = FieldKind::Radio, .text = "Include Full Path", .group = 1121},
        Field{.id = 1061, .kind = FieldKind::Radio, .text = "no Path", .group = 1121}, btn(1118, "Change Directory"),
        btn(1125, "Edit Buffer"), btn(1126, "Create Buffer"), btn(1127, "Exit")}});
  kit::WDialogLoad(106);
  kit::WDialogPutString(1120, "data_buffer_file.buf");
  kit::WDialogPutRadioButton(1121);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  std::string folder = state().working_folder;
  auto change = [&](bool tell) {
    kit::WSelectDir(0, folder, "Searching Directory for Buffer File");
    if (tell) info_box("Selected PATH: " + folder);
  };
  for (int b; (b = next_button(106)) != 0;) {
    if (b == 1127) break;
    if (b == 1118) change(true);
    if (b == 1125) edit_file(get(1120));
    if (b != 1126) continue;
    if (trim(folder).empty()) change(false);
    kit::WDialogSelect(106);
    std::string name = get(1120);
    if (name.empty()) name = "data_buffer_file.buf";
    int opt = 0;
    kit::WDialogGetRadioButton(1121, opt);
    std::vector<std::string> words(10);
    int nw = 0;
    BRTL_String_Utilities::getword(get(1119), words, nw);
    words.resize(static_cast<std::size_t>(std::clamp(nw, 0, 10)));
    const std::vector<std::string> lines = buffer_lines(folder, words, opt == 1);
    // Each line a file's name: free text.
    brtl::units::MarkedText text;
    for (const auto& l : lines) text.add_text(l).add("\n");
    std::string why;
    if (!brtl::sys::replace_file(brtl::sys::to_path(name), text.str(), brtl::sys::Written::Data, text.parts(), &why)) {
      info_box("The file: " + name + " cannot be written" + reason(why) + "!");
      continue;
    }
    info_box("The file: " + name + " has been created with " + brtl::fmt::edit_i(static_cast<long long>(lines.size()), 4) +
             " items");
  }
  kit::WDialogUnload(106);
}

}  // namespace tjqx
