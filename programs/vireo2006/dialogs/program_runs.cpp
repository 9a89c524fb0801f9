#include "dialogs/program_runs.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_write_reason.h"
#include "data_io/prf_reader.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "data_io/data_files.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "kit_process.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"
#include "shell/resources.h"
#include "brtl_units.h"

namespace vireo2006 {

namespace {

using K = kit::FieldKind;

std::string g_last_data_file;
std::string g_seq_script;

constexpr const char* pcr_filter = "Input PCR File|*.pcr;*.new|";
constexpr const char* data_filter =
    "Input DAT INT Files|*.dat; *.xy; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|";

bool exists_file(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(brtl::sys::to_path(name), ec);
}

// The name without its folder part (up to the last separator).
std::string without_folder(const std::string& name, std::string_view separators) {
  const auto p = name.find_last_of(separators);
  return p == std::string::npos ? name : name.substr(p + 1);
}

// Multi-pattern ("NPATT" in the first four lines) or calculation-only
// (|Job| 2 or 3 on the line after "!Job" within the first six) jobs need no
// data file.
bool needs_no_data_file(const std::string& pcr) {
  brtl::units::InputFile in(brtl::sys::to_path(pcr));
  std::vector<std::string> lines;
  for (std::string l; lines.size() < 6 && std::getline(in, l);) lines.push_back(l);
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
    if (lines[i].find("NPATT") != std::string::npos) return true;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("!Job") == std::string::npos) continue;
    std::istringstream s(lines[i + 1]);
    int job = 0;
    if (!(s >> job)) return false;
    return job == 2 || job == 3 || job == -2 || job == -3;
  }
  return false;
}

// Reads a profile file into a new last profile; false (with the message
// shown and the slot given back) on failure.
bool read_run_profile(const std::string& prf) {
  ProfileStore& s = store();
  if (!can_append()) {
    BRTL_IO_Messages::Show_Error_Message(full_store_message);
    return false;
  }
  const int n = ++s.num_profiles;
  bool error = true;
  std::string message;
  Read_Prf_File(prf, s.pattern(n), s.info(n), error, message);
  if (!error) {
    if (!message.empty()) BRTL_IO_Messages::Show_Warning_Message(message);
    return true;
  }
  Show_File_Error("ERROR in file: ", std::filesystem::path(prf).filename().string(),
                  message.rfind("ERROR 00", 0) == 0 ? "PRF File not found" : "Unknown PRF Format");
  Clear_Profile_Record(s.pattern(n));
  Clear_Profile_Extra(s.info(n));
  s.num_profiles = n - 1;
  return false;
}

}  // namespace

const std::string& seq_script_name() { return g_seq_script; }
const std::string& last_data_file() { return g_last_data_file; }
void reset_program_runs() {
  g_last_data_file.clear();
  g_seq_script.clear();
}

std::size_t console_words() { return brtl::sys::command_words(prefs().Console_Prefix.trimmed()).size(); }

std::vector<std::string> console_command(std::vector<std::string> program_and_arguments) {
  std::vector<std::string> argv = brtl::sys::command_words(prefs().Console_Prefix.trimmed());
  for (auto& w : program_and_arguments) argv.push_back(std::move(w));
  return argv;
}

std::string suite_program_path(std::string_view word) {
  const std::string exe = brtl::sys::suite_program_name(word);
  const std::string folder(prefs().Suite_Folder.trimmed());
  if (folder.empty()) return exe;
  return brtl::sys::with_separator(folder) + exe;
}

bool start_outside_program(const std::vector<std::string>& argv, bool wait, std::string_view folder,
                           std::size_t program_index) {
  if (argv.empty() || argv[0].empty()) return false;
  for (std::size_t k : {std::size_t{0}, program_index}) {
    if (k >= argv.size()) continue;
    const std::string& program = argv[k];
    const bool found = program.find('/') != std::string::npos ? exists_file(program) : command_available(program);
    if (!found) {
      BRTL_IO_Messages::Show_Error_Message("Program not found: " + program);
      return false;
    }
  }
  return kit::IOsCommand(argv, (wait ? kit::ProcBlocked : 0) | kit::ProcReportFailure, folder);
}

void register_program_run_dialogs() {
  kit::DialogResource d{dialog_seq_refinement, "Sequential mode of Ondrel:", 0, 0, {}};
  kit::Field first = field(1401, K::Spin, "Enter first number :");
  first.min = 0, first.max = 999999;
  kit::Field last = field(1402, K::Spin, "Enter last number :");
  last.min = 0, last.max = 999999;
  d.fields = {field(1326, K::String, "Enter PCR filename :"),
              field(1400, K::PushButton, "Select PCR file"),
              field(1407, K::String, "Data file code [.ext] :"),
              first,
              last,
              field(1403, K::CheckBox, "Save PRF files"),
              field(1404, K::CheckBox, "Save HKL files"),
              field(1405, K::CheckBox, "Save MIC/SIZ/STR files"),
              field(1406, K::CheckBox, "Save DIS files"),
              field(1710, K::CheckBox, "Generate CALC files"),
              field(1674, K::String, "File with temperatures (if needed)"),
              field(1711, K::PushButton, "Select Temperature file"),
              field(1736, K::CheckBox, "Generate Script for Jqx-Seq"),
              field(1, K::PushButton, "OK"),
              field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(d);
}

void Run_Refinement_Pcr(int& status) {
  status = -1;
  StartupConfig& c = config();
  std::string chosen(c.Last_Refinement_File.trimmed());
  if (!kit::WSelectFile(pcr_filter, kit::DirChange | kit::MustExist, chosen, "Ondrel Program")) return;
  const bool no_data = needs_no_data_file(chosen);
  const auto dot = chosen.rfind('.');
  const auto sep = chosen.rfind(c.Path_Sep);
  const bool has_ext = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  const std::string ext = has_ext ? chosen.substr(dot + 1) : std::string();
  const std::string base = has_ext ? chosen.substr(0, dot) : chosen;
  if (ext.find("new") != std::string::npos || ext.find("NEW") != std::string::npos) {
    if (!kit::IOsCopyFile(chosen, base + ".pcr")) {
      BRTL_IO_Messages::Show_Error_Message("Cannot copy " + chosen + " to " + base + ".pcr");
      return;
    }
  }
  std::string data;
  if (!no_data) {
    if (exists_file(base + ".dat")) {
      data = base;
      g_last_data_file = base + ".dat";
    } else if (exists_file(base + ".int")) {
      data = base;
      g_last_data_file = base + ".int";
    } else {
      std::string file = g_last_data_file;
      if (!kit::WSelectFile(data_filter, 0, file, "Ondrel Program")) return;
      data = file;
      g_last_data_file = file;
    }
  }
  const std::string sep_text(1, c.Path_Sep);
  const std::string base_arg = without_folder(base, sep_text);
  data = without_folder(data, sep_text);
  c.Last_Refinement_File = base + ".pcr";
  const std::string folder = sep == std::string::npos ? std::string() : chosen.substr(0, sep == 0 ? 1 : sep);

  const std::string exe(prefs().Refinement_Exe.trimmed());
  std::vector<std::string> args = {exe, base_arg};
  const std::size_t own_words = 2 + (data.empty() ? 0 : 1) + (!exe.empty() && exe[0] == 'w' ? 0 : 1);
  if (!data.empty()) args.push_back(data);
  std::vector<std::string> argv;
  if (!exe.empty() && exe[0] == 'w') {
    argv = std::move(args);
  } else {
    args.push_back("lprompt");
    argv = console_command(std::move(args));
  }
  start_outside_program(argv, true, folder, argv.size() - own_words);

  std::string prf = base + ".prf";
  if (!exists_file(prf)) prf = base + "_1.prf";
  if (read_run_profile(prf)) status = 0;
}

void Run_Pdf_Calculation(std::string& file, int& status) {
  status = -1;
  const StartupConfig& c = config();
  file = without_folder(std::string(brtl::trim(file)), std::string(1, c.Path_Sep));
  const auto dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    BRTL_IO_Messages::Show_Error_Message("The job file " + file + " has no extension: no profile file to read");
    return;
  }
  const std::string prf = file.substr(0, dot) + ".prf";
  start_outside_program(console_command({suite_program_path(c.Quenby_Exe.trimmed()), file, "calcp"}), true, {},
                        console_words());
  if (!read_run_profile(prf)) return;
  Set_Axis_Labels(store().pattern(store().num_profiles).Scattering_Variable.trimmed(), "PRF");
  status = 0;
}

void Prepare_Seq_Refinement(std::vector<std::string>& arguments, int& status, std::string& message) {
  arguments.clear();
  const StartupConfig& c = config();
  kit::WDialogLoad(dialog_seq_refinement);
  kit::WDialogPutInteger(1401, 1);
  kit::WDialogPutInteger(1402, 2);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_seq_refinement);
    kit::WDialogSelect(dialog_seq_refinement);
    if (b == 1400) {
      std::string file;
      if (!kit::WSelectFile("Input PCR File (*.pcr)|*.pcr|", kit::DirChange, file, "Select PCR file")) continue;
      const auto dot = file.rfind('.');
      const auto sep = file.rfind(c.Path_Sep);
      if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) file.resize(dot);
      // The script lies beside the PCR file, whatever the length of its path.
      g_seq_script = file + (std::string_view(c.OS_Tag.trimmed()) == "WIND" ? "_Jqxseq.bat" : "_Jqxseq.sh");
      kit::WDialogPutString(1326, file);
      continue;
    }
    if (b == 1711) {
      std::string file;
      if (!kit::WSelectFile("Input temp File |*.*|", 0, file, "Select Temperature file")) continue;
      kit::WDialogPutString(1674, without_folder(file, "/\\"));
      continue;
    }
    if (b == 2) {
      kit::WDialogUnload(dialog_seq_refinement);
      status = -1;
      message = "Cancelled";
      return;
    }
    if (b == 1) break;
  }
  std::string pcr, code, temps;
  int first = 1, last = 2;
  kit::WDialogGetString(1326, pcr);
  kit::WDialogGetString(1407, code);
  kit::WDialogGetInteger(1401, first);
  kit::WDialogGetInteger(1402, last);
  kit::WDialogGetString(1674, temps);
  // The arguments, each name one word as typed (trimmed; a blank field
  // gives none), and the script's line, where each name is quoted for the
  // command processor that reads it: single quotes for a POSIX shell, double
  // quotes for a Windows batch file (which cannot hold a double quote).
  const bool batch = std::string_view(c.OS_Tag.trimmed()) == "WIND";
  std::string line = "jqx2k seq";
  bool writable = true;
  arguments = {"seq"};
  const auto name = [&](std::string_view text) {
    const std::string n(brtl::trim(text));
    if (n.empty()) return;
    arguments.push_back(n);
    if (!batch) {
      line += " " + brtl::sys::shell_quoted(n);
      return;
    }
    writable = writable && n.find('"') == std::string::npos;
    std::string q = "\"";
    for (char ch : n) q += ch == '%' ? std::string("%%") : std::string(1, ch);
    line += " " + q + "\"";
  };
  const auto word = [&](const std::string& padded) {
    arguments.emplace_back(brtl::trim(padded));
    line += " " + padded;
  };
  name(pcr);
  name(code);
  word(brtl::fmt::edit_i(first, 6));
  word(brtl::fmt::edit_i(last, 6));
  for (int box : {1403, 1404, 1405, 1406, 1710}) {
    int ticked = 0;
    kit::WDialogGetCheckBox(box, ticked);
    word(ticked ? "Y" : "N");
  }
  if (!brtl::trim(temps).empty()) {
    word("-temp");
    name(temps);
  }
  int script = 0;
  kit::WDialogGetCheckBox(1736, script);
  kit::WDialogUnload(dialog_seq_refinement);
  if (script) {
    if (g_seq_script.empty()) {
      status = -1;
      message = "Select the PCR file with \"Select PCR file\" to name the script file";
      return;
    }
    if (!writable) {
      status = -1;
      message = "A name holding a double quote cannot be written into the batch file " + g_seq_script;
      return;
    }
    brtl::units::OutputFile out(brtl::sys::to_path(g_seq_script), std::ios::binary | std::ios::trunc);
    out << line << (batch ? "\r\n" : "\n");
    if (!out) {
      status = -1;
      const std::string why = brtl::units::write_failure_reason(g_seq_script);
      message = "Cannot write the script file " + g_seq_script + (why.empty() ? std::string() : ": " + why);
      return;
    }
  }
  status = 0;
  message = " ";
}

}  // namespace vireo2006
