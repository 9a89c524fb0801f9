// Starting programs: the argument vector of every start, the refinement run
// and the starters that look for a program's files of the current code.
#include <filesystem>
#include <fstream>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"
#include "tjqx.h"
#include "brtl_units.h"

namespace tjqx {

namespace {

namespace fs = std::filesystem;

std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }

bool exists(const std::string& name) { return !code_file(name).empty(); }

std::string code() { return trim(state().code_name); }

// The first of the names whose file exists, as it is named there, or "".
std::string first_existing(const std::vector<std::string>& names) {
  for (const auto& n : names)
    if (std::string f = code_file(n); !f.empty()) return f;
  return {};
}

// Starts `program` on the first candidate that exists; with none, `always`
// starts it alone (after the message, when there is one).
void start_first(const std::string& program, const std::vector<std::string>& candidates, bool always,
                 const char* missing = nullptr) {
  const std::string f = first_existing(candidates);
  if (!f.empty()) return launch_program(program, 0, {f});
  if (!always) return;
  if (missing) BRTL_IO_Messages::Show_Error_Message(missing);
  launch_program(program, 0);
}

// The part of the code before its first "_new", or "" when it has none.
std::string before_new(const std::string& c) {
  const std::size_t p = c.find("_new");
  return p == std::string::npos ? std::string() : c.substr(0, p);
}

}  // namespace

std::string code_file(const std::string& name) {
  std::error_code ec;
  if (fs::is_regular_file(brtl::sys::to_path(name), ec)) return name;
  const std::string found = brtl::sys::resolve_file_name(name);
  return fs::is_regular_file(brtl::sys::to_path(found), ec) ? found : std::string();
}

std::vector<std::string> launch_argv(std::string_view program, const std::vector<std::string>& args, bool console) {
  const Toolbar_State& s = state();
  const std::string prog = trim(brtl::trim(program));
  if (prog.empty()) return {};
  std::vector<std::string> argv;
  if (console) argv = brtl::sys::command_words(brtl::trim_right(s.console_prefix));
  const std::string text = (console ? s.suite_folder : std::string()) + prog;
  const std::size_t at = argv.size();
  if (prog.find('"') != std::string::npos) {
    for (auto& w : brtl::sys::command_words(text)) argv.push_back(w);
  } else {
    argv.push_back(text);
  }
  // The terminal does not search as the process layer does: the program is
  // handed to it as the layer finds it (another case of its name, "Quenby"
  // for the suite's "quenby"); a program not found goes as it is named.
  if (console && at < argv.size()) {
    const std::filesystem::path found = brtl::sys::find_program(argv[at]);
    if (!found.empty()) argv[at] = found.string();
  }
  for (const auto& a : args) argv.push_back(a);
  return argv;
}

void start_command(const std::vector<std::string>& argv, int flags) {
  if (argv.empty() || argv[0].empty()) return;
  if (kit::IOsCommand(argv, flags)) return;
  // A program that is not there would start nothing at all: the status bar
  // says which one.
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(2, "Cannot start the program " + argv[0]);
}

void launch_program(std::string_view program, int flags, const std::vector<std::string>& args, bool console) {
  const std::vector<std::string> argv = launch_argv(program, args, console);
  if (argv.empty()) return;
  // The terminal would start, and show nothing, for a console program that
  // is not there (missing from the suite folder): the status bar names it.
  if (console) {
    const std::size_t at = brtl::sys::command_words(brtl::trim_right(state().console_prefix)).size();
    if (at < argv.size() && brtl::sys::find_program(argv[at]).empty()) {
      kit::WindowSelect(0);
      kit::WindowOutStatusBar(2, "Cannot start the program " + argv[at]);
      return;
    }
  }
  int kit_flags = 0;
  if (flags & 1) kit_flags |= kit::ProcHidden;
  if (flags & 2) kit_flags |= kit::ProcBlocked;
  start_command(argv, kit_flags);
}

void run_vireo(bool always) {
  const std::string c = code();
  start_first("vireo", {c + ".prf", c + "_1.prf", c + ".dat"}, always, "Sorry, good file for Vireo not found!");
}

void run_vireo_2006(bool always) {
  const std::string c = code();
  std::vector<std::string> cand = {c + ".prf", c + "_1.prf", c + ".dat", c + ".xys", c + ".xy", c + "1.prf"};
  if (c.find("_new") != std::string::npos) {
    const std::string b = before_new(c);
    cand.push_back(b + ".prf");
    cand.push_back(b + "_NP01.prf");
  } else {
    cand.push_back(c + "_NP01.prf");
  }
  start_first("vireo-2006", cand, always, "Sorry, good file for Vireo-2006 not found!");
}

void run_jqx_studio(bool always) {
  const std::string c = code();
  start_first("jqx_studio", {c + ".qod", c + "1.qod", c + ".qbf"}, always);
}

void run_gavotte(bool always) {
  const std::string c = code();
  start_first("gavotte", {c + ".inp", c + ".bin"}, always);
}

void run_vesta(bool always) {
  const std::string c = code();
  const std::string vesta = trim(state().vesta_program);
  if (c.find("_new") != std::string::npos) {
    const std::string b = before_new(c);
    if (exists(b + ".vesta"))
      return launch_program(vesta, 0, {exists(b + ".cif") ? code_file(b + ".vesta") : c + ".vesta"});
  } else if (exists(c + ".vesta")) {
    return launch_program(vesta, 0, {code_file(c + ".vesta")});
  }
  start_first(vesta, {c + ".cif", c + ".pgrid", c + "1.mcif", c + "2.mcif", c + "3.mcif"}, always);
}

void run_fennet_series() {
  const std::string c = code();
  if (exists(c + ".inp")) return launch_program("fennet", 3, {code_file(c + ".inp")});
  for (int i = 1; i <= 9; ++i) {
    const std::string f = code_file(c + "_" + std::to_string(i) + ".inp");
    if (f.empty()) return;
    launch_program("fennet", 3, {f});
  }
}

void run_dysnomia(std::string_view name, bool use_prf) {
  const Toolbar_State& s = state();
  std::vector<std::string> argv =
      brtl::sys::command_words(brtl::trim_right(s.os_word == "WIND" ? s.keep_open_prefix : s.console_prefix));
  const std::string prog = trim(brtl::trim(s.dysnomia_program));
  if (prog.empty()) return;
  if (prog.find('"') != std::string::npos)
    for (auto& w : brtl::sys::command_words(prog)) argv.push_back(w);
  else
    argv.push_back(prog);
  const std::string n = trim(name);
  if (!n.empty() && use_prf && exists(n + ".prf") && exists(n + ".mem")) argv.push_back(code_file(n + ".prf"));
  start_command(argv, 0);
}

void run_refinement() {
  Toolbar_State& s = state();
  const std::string c = code();
  const std::string prog = trim(s.refinement_program);
  const bool windowed = !prog.empty() && (prog[0] == 'w' || prog[0] == 'W');
  auto call = [&](const std::vector<std::string>& windowed_args, const std::vector<std::string>& console_args) {
    if (windowed)
      launch_program(prog, 2, windowed_args);
    else
      launch_program(prog, 2, console_args, true);
  };
  if (c.empty()) {
    launch_program(prog, 0, {}, !windowed);
  } else if (!exists(c + ".pcr")) {
    // No control file of the code in either case of its extension.
    s.code_name.clear();
    launch_program(prog, 0);
  } else if (!first_existing({c + ".dat", c + ".xys", c + ".uxd", c + ".udf", c + ".csv", c + ".xrdml", c + ".int"})
                  .empty()) {
    call({c}, {c, c, "lprompt"});
  } else {
    // Several patterns in the control file?
    bool several = false;
    {
      brtl::units::InputFile f(brtl::sys::to_path(code_file(c + ".pcr")));
      std::string l;
      for (int n = 0; n < 5 && std::getline(f, l); ++n) {
        const std::string head = l.substr(0, std::min<std::size_t>(20, l.size()));
        if (head.find("NPATT") != std::string::npos) {
          several = true;
          break;
        }
        if (head.find("!Job") != std::string::npos) {
          std::string next;
          if (!std::getline(f, next)) break;
          int v = 0;
          if (brtl::fmt::read_list(next, {v}) != brtl::fmt::read_ok) break;
          // Compared without std::abs, which has no value for the
          // smallest int the line may hold.
          if (v >= 2 || v <= -2) {
            several = true;
            break;
          }
        }
      }
    }
    if (several) {
      call({c}, {c, c, "lprompt"});
    } else {
      std::string file;
      if (!kit::WSelectFile("Data files|*.dat; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|",
                            kit::MustExist + kit::DirChange, file, "Select data file"))
        return;
      const std::size_t sep = file.rfind(s.path_separator);
      s.data_file = sep == std::string::npos ? file : file.substr(sep + 1);
      call({c, s.data_file}, {c, s.data_file, "lprompt"});
    }
  }
  if (!code().empty()) {
    if (s.run_fennet_after) run_fennet_series();
    if (s.run_vireo_2006_after) run_vireo_2006(false);
    if (s.run_vireo_after) run_vireo(false);
    if (s.run_viewer_after) run_jqx_studio(false);
    if (s.run_vesta_after) run_vesta(false);
  }
  update_file_kind_menu();
}

}  // namespace tjqx
