/*
 * Finds the data, temporary and instrument folders and turns a numor number into the path of a
 * readable file. The folder settings and their existence flags are shared module variables, and
 * the numor search looks the folders up itself when the data root is not marked as existing. That
 * search tries a requested cycle, then the current data folders, then the cycle folders backwards
 * in time, expanding a compressed file into a temporary one when no plain file is there. The
 * shared Cycle_Year and Cycle_Number carry the position of the backward walk. A last pair of
 * routines counts the header and frame lines of an open or newly opened file.
 */
#include "BRTL_QNL_Instrm_Data_folders.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_datetime.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace fs = std::filesystem;
namespace sys = brtl::sys;
namespace units = brtl::units;

namespace {

// An unset variable and a blank one both come back as an empty string, so callers need just one
// test.
std::string env_text(std::string_view name) {
  auto v = brtl::env::get(name);
  return v ? std::string(brtl::trim_right(*v)) : std::string();
}

// The error-code form makes an unreachable path count as absent instead of throwing; a folder of
// that name does not count either.
bool file_there(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The word becomes a folder name and part of a temporary file's name, so separators, dots and
// blanks are refused; ".." could otherwise lead out of the data root. The explicit ranges keep the
// test independent of the locale.
bool word_is_safe(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Expects the word in lower case, as Uncompress_Numor passes it.
bool has_numbered_subfolder(std::string_view word) {
  for (std::string_view w : {"merlin", "peregrine", "lanner", "kite", "buzzard", "hobby"})
    if (word == w) return true;
  return false;
}

// Null means that no notice is given and, for the wait, that the command is run directly.
Wait_Notice decompression_notice = nullptr;
Decompression_Wait decompression_wait = nullptr;

// Runs the decompression command on `compressed` into a new file of the
// private temporary folder named after `stem`; returns its path, or an
// empty path with the error pair set.  The notice says first which command
// is waited for.
std::string expand(const fs::path& compressed, const std::string& stem) {
  if (Uncompress_Command.len_trim() == 0) Uncompress_Command = default_uncompress_command;
  // The command is split into words once, and the compressed file is added as a single last word,
  // so blanks in its path do not split it.
  std::vector<std::string> argv = sys::command_words(Uncompress_Command.trimmed());
  fs::path out = sys::unique_temp_file(stem);
  if (out.empty()) {
    const std::string why = sys::temp_dir_refusal();
    set_instrm_error(" Uncompress_Numor: no temporary file could be made for " + compressed.string() +
                     (why.empty() ? std::string() : ": " + why));
    return {};
  }
  argv.push_back(compressed.string());
  const std::string text = decompression_wait_text(argv);
  if (decompression_notice) decompression_notice(text);
  sys::RunResult r = decompression_wait ? decompression_wait(argv, out, text) : sys::run_program(argv, out);
  // Not started, stopped and a non-zero exit all count as failure. The output file exists before
  // the command runs, so it is removed here; a partial expansion would otherwise stay behind.
  if (!r.started || r.stopped || r.exit_status != 0) {
    std::error_code ec;
    fs::remove(out, ec);
    std::string why = !r.started ? r.error
                      : r.stopped ? "stopped by the user before it ended"
                                  : "exit status " + std::to_string(r.exit_status);
    set_instrm_error(" Uncompress_Numor: '" + std::string(Uncompress_Command.trimmed()) + "' failed (" + why +
                     ") on " + compressed.string());
    return {};
  }
  return out.string();
}

}  // namespace

// Words that are empty or hold blanks, tabs or quotes are shown quoted, so the text makes clear
// where each argument begins and ends.
std::string decompression_wait_text(const std::vector<std::string>& argv) {
  std::string t = "Waiting for the decompression program to end:";
  for (const std::string& w : argv)
    t += " " + (w.empty() || w.find_first_of(" \t'\"") != std::string::npos ? sys::shell_quoted(w) : w);
  return t;
}

void Set_Decompression_Notice(Wait_Notice notice) { decompression_notice = notice; }
void Set_Decompression_Wait(Decompression_Wait wait) { decompression_wait = wait; }

// The variables of the temporary folder in the order they are asked; then
// the system's own temporary folder.  The first set one is taken.
constexpr std::array<std::string_view, 4> temp_variables = {"TEMP", "TMP", "USERPROFILE", "TMPDIR"};

// The first variable with text wins even when it names a folder that does not exist; later ones
// are not tried then, and Temp_Folder_Exists becomes false.
void Init_Temp_Folder() {
  std::string t;
  for (std::string_view v : temp_variables)
    if (brtl::len_trim(t) == 0) t = env_text(v);
  if (brtl::len_trim(t) == 0) {
    std::error_code ec;
    const fs::path system = fs::temp_directory_path(ec);
    if (!ec) t = system.string();
  }
  Temp_Folder = sys::with_separator(t);
  Temp_Folder_Exists = brtl::Directory_Exists(Temp_Folder.view());
}

// Walks the variables in the same order as Init_Temp_Folder to explain its choice. With TEMP and
// TMP unset and USERPROFILE=/x missing, it gives "TEMP and TMP not set, USERPROFILE=/x (not a
// folder)". It reads the environment anew, so a variable changed since then shows its new value.
std::string Temp_Folder_Tried() {
  std::vector<std::string_view> unset;
  const auto not_set = [&] {
    std::string t;
    for (std::size_t k = 0; k < unset.size(); ++k)
      t += (k == 0 ? "" : k + 1 == unset.size() ? " and " : ", ") + std::string(unset[k]);
    return unset.empty() ? t : t + " not set, ";
  };
  for (std::string_view v : temp_variables) {
    const std::string t = env_text(v);
    if (brtl::len_trim(t) != 0)
      return not_set() + std::string(v) + "=" + t + (brtl::Directory_Exists(t) ? "" : " (not a folder)");
    unset.push_back(v);
  }
  std::error_code ec;
  const fs::path system = fs::temp_directory_path(ec);
  // Reached when no variable is set. The system folder is called "not a folder" without a test, so
  // the text fits only after the temporary folder was found missing.
  return not_set() +
         (ec ? "no temporary folder of the system" : "the system's temporary folder " + system.string() + " (not a folder)");
}

void Init_Data_Root() {
  std::string r = env_text("QNLDATA");
  if (brtl::len_trim(r) == 0) {
    const char s = sys::path_separator;
    // Without QNLDATA the root is a network share path: two separators, the server name, then the
    // qnldata folder.
    r = std::string(2, s) + std::string(Data_Server.trimmed()) + s + "qnldata";
  }
  Data_Root = sys::with_separator(r);
  Data_Root_Exists = brtl::Directory_Exists(Data_Root.view());
}

void Get_Instrm_Data_Directory() {
  Init_Data_Root();
  Init_Temp_Folder();
}

void Set_Data_Root(std::string_view folder) {
  Init_Err_Instrm_Data();
  // A blank folder is a valid choice: paths then start from the current directory, and the true
  // flag keeps Uncompress_Numor from replacing it with the default root.
  if (brtl::len_trim(folder) == 0) {
    Data_Root = "";
    Data_Root_Exists = true;
    return;
  }
  Data_Root = sys::with_separator(brtl::trim(folder));
  if (brtl::Directory_Exists(Data_Root.view())) {
    Data_Root_Exists = true;
  } else {
    set_instrm_error("The QNL directory: '" + Data_Root.tstr() + "' doesn't exist");
    // While this flag is false, the next Uncompress_Numor looks the root up again from the
    // environment or the server.
    Data_Root_Exists = false;
  }
}

void Set_Uncompress_Command(std::string_view command) { Uncompress_Command = command; }

// Keeps the last two digits of the year and the cycle digit: 2023 and 1 give "20231" and then
// "231", and year 5 with cycle 2 gives "052". Years of two and of four digits therefore name the
// same folder.
std::string cycle_folder_name(int year, int cycle) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d%1d", year, cycle);
  std::string s(b);
  return s.substr(s.size() - 3);
}

namespace {

// Years have two digits and seven cycles each, so cycle 1 of year 0 steps to cycle 7 of year 99.
void step_cycle_back() {
  if (Cycle_Number == 1) {
    Cycle_Number = 7;
    Cycle_Year = Cycle_Year == 0 ? 99 : Cycle_Year - 1;
  } else {
    Cycle_Number -= 1;
  }
}

}  // namespace

// Without `restart` it steps one cycle back and names that; true goes to cycle 7 of the current
// year, and false names the present cycle without moving.
void Cycle_Folder_Name(std::string& name, std::optional<bool> restart) {
  if (restart) {
    if (*restart) {
      Cycle_Year = sys::current_year() % 100;
      Cycle_Number = 7;
    }
  } else {
    step_cycle_back();
  }
  // Year 72 marks the end of the walk and gives an empty name, so the oldest folder named is
  // "731".
  name = Cycle_Year == 72 ? std::string() : cycle_folder_name(Cycle_Year, Cycle_Number);
}

// An empty `file` means that nothing was found, that a folder is missing or that an error was set.
// The error state is not cleared here, so a caller who must tell these apart clears it first.
void Uncompress_Numor(int N, std::string_view I, std::string& file, std::optional<int> Y, std::optional<int> C,
                      std::string* found) {
  file.clear();
  if (found) found->clear();
  if (!Data_Root_Exists) {
    Init_Data_Root();
    Init_Temp_Folder();
  }
  if (!Data_Root_Exists || !Temp_Folder_Exists) return;
  if (Uncompress_Command.len_trim() == 0) Uncompress_Command = default_uncompress_command;

  const std::string word = BRTL_String_Utilities::l_case(brtl::trim(I));
  if (N < 0 || N > 999999) {
    set_instrm_error(" Uncompress_Numor: the numor " + std::to_string(N) + " is outside 0 to 999999");
    return;
  }
  if (!word_is_safe(word)) {
    set_instrm_error(" Uncompress_Numor: the instrument name '" + std::string(brtl::trim(I)) +
                     "' may only hold letters, digits, '_' and '-'");
    return;
  }
  const std::string numtext = numor_text(N);
  std::string sub;
  // The subfolder number is the second character of the numor's text: for "012345" and lanner it
  // is "lanner_1".
  if (has_numbered_subfolder(word)) sub = word + "_" + numtext.substr(1, 1);
  const fs::path root = sys::to_path(Data_Root.trimmed());

  // Builds root / top / word / numor, with the numbered subfolder before the numor where the
  // instrument has one, such as 231/lanner/lanner_1/012345.
  auto in_folder = [&](const std::string& top) {
    fs::path p = root / top / word;
    if (!sub.empty()) p /= sub;
    return p / numtext;
  };
  // One cycle folder: the plain file, else the compressed one expanded.
  auto try_cycle = [&](const std::string& cycle, bool& failed) {
    // `file` and `found` are set even when this try misses; a later try overwrites them or the end
    // of the search clears them.
    fs::path plain = in_folder(cycle);
    file = plain.string();
    if (found) *found = file;
    if (file_there(plain)) return true;
    fs::path z = plain;
    // Appends to the whole name, giving 012345.Z.
    z += ".Z";
    if (!file_there(z)) return false;
    std::string out = expand(z, word + "_" + numtext);
    if (out.empty()) {
      // `failed` separates a file that is there but cannot be expanded from one that is absent.
      // The search stops on it, so the error stands and no older cycle is tried.
      failed = true;
      file.clear();
      if (found) found->clear();
      return false;
    }
    file = out;
    // `found` names the compressed original, while `file` names its expanded temporary copy.
    if (found) *found = z.string();
    return true;
  };

  bool failed = false;
  // Both year and cycle are needed for this first try; when it misses, the general search below
  // still runs.
  if (Y && C) {
    if (try_cycle(cycle_folder_name(*Y, *C), failed)) return;
    if (failed) return;
  }
  // In these two folders only the plain file is looked for, not a compressed one.
  for (const char* top : {"data", "data-1"}) {
    fs::path p = in_folder(top);
    file = p.string();
    if (found) *found = file;
    if (file_there(p)) return;
  }
  // The walk uses the shared cycle variables, so after a hit they stay on the cycle where the
  // numor was found.
  Cycle_Year = sys::current_year() % 100;
  Cycle_Number = 7;
  for (;;) {
    // Going back from year 25, the walk passes 25 to 0 and then 99 to 73 before it ends here.
    if (Cycle_Year == 72) break;
    if (try_cycle(cycle_folder_name(Cycle_Year, Cycle_Number), failed)) return;
    if (failed) return;
    step_cycle_back();
  }
  // The last miss left its path in both strings, so they must be emptied to report that nothing
  // was found.
  file.clear();
  if (found) found->clear();
}

void Uncompress_Numor_File(std::string_view compressed, std::string& file) {
  Init_Err_Instrm_Data();
  file.clear();
  const fs::path z = sys::to_path(compressed);
  if (!file_there(z)) {
    set_instrm_error(" Uncompress_Numor: the compressed numor " + z.string() + " doesn't exist");
    return;
  }
  // The stem drops the last extension, so 012345.Z expands into a temporary file named after
  // 012345. On failure `file` is empty and the error says why.
  file = expand(z, z.stem().string());
}

// A working directory takes precedence over an instrument name. Of the year and cycle, one alone
// is ignored and the "data" folder is used.
void Set_Instrm_Directory(std::optional<std::string_view> W, std::optional<std::string_view> I, std::optional<int> Y,
                          std::optional<int> C) {
  Init_Err_Instrm_Data();
  if (W) {
    std::string_view w = brtl::trim(*W);
    if (w.empty()) {
      Instrm_Directory = "";
      set_instrm_error("Provided working directory string is empty");
      return;
    }
    Instrm_Directory = sys::with_separator(w);
  } else if (I) {
    std::string_view i = brtl::trim(*I);
    if (i.empty()) {
      set_instrm_error("An instrument name must be at least provided");
      return;
    }
    const char s = sys::path_separator;
    std::string top = (Y && C) ? cycle_folder_name(*Y, *C) : std::string("data");
    // Data_Root is either empty or already went through with_separator, so no separator is put
    // before the cycle folder.
    Instrm_Directory = std::string(Data_Root.trimmed()) + top + s + std::string(i) + s;
  } else {
    set_instrm_error("A working directory or an instrument name must be at least provided.");
    return;
  }
  Instrm_Directory_Exists = brtl::Directory_Exists(Instrm_Directory.view());
  if (!Instrm_Directory_Exists) {
    set_instrm_error("The INSTRM directory: '" + Instrm_Directory.tstr() + "' doesn't exist");
    // Cleared after the message is built, since the message quotes the folder.
    Instrm_Directory = "";
  }
}

// No argument means the current directory and counts as existing. A missing folder also falls back
// to the current directory, but with the flag false and the error set.
void Set_Instrm_Geometry_Directory(std::optional<std::string_view> G) {
  if (!G) {
    Instrm_Geometry_Directory = "";
    Instrm_Geometry_Directory_Exists = true;
    return;
  }
  Instrm_Geometry_Directory = sys::with_separator(brtl::trim(*G));
  Init_Err_Instrm_Data();
  Instrm_Geometry_Directory_Exists = brtl::Directory_Exists(Instrm_Geometry_Directory.view());
  if (!Instrm_Geometry_Directory_Exists) {
    set_instrm_error("The INSTRM Geometry directory doesn't exist, current directory assumed");
    Instrm_Geometry_Directory = "";
  }
}

// H counts the lines before the first separator. L starts at 1 for that separator and grows by one
// for each line up to the next separator or the end: 30 header lines, a separator and 12 lines
// give H = 30 and L = 13.
void count_frame_lines_on(int lun, const std::string& name, int& H, int& L) {
  H = 0;
  L = 1;
  units::rewind(lun);
  // Comparing from position 0 is valid for short and empty lines too; they simply do not match.
  auto is_sep = [](const std::string& line) { return line.compare(0, 10, "SSSSSSSSSS") == 0; };
  std::string line;
  bool sep = false;
  for (;;) {
    int st = units::read_line(lun, line);
    if (st == units::io_eof) break;
    if (st == units::io_ok && is_sep(line)) {
      sep = true;
      break;
    }
    ++H;
  }
  if (H == 0) {
    set_instrm_error(" " + name + " has no header.");
    return;
  }
  if (sep) {
    for (;;) {
      int st = units::read_line(lun, line);
      if (st == units::io_eof) break;
      if (st == units::io_ok && is_sep(line)) break;
      ++L;
    }
  }
  // L still at 1 covers both a file without a separator and one whose first separator is followed
  // directly by another or by the end.
  if (L == 1) {
    set_instrm_error(" " + name + " has no frame.");
    return;
  }
  // Leaves the unit at the first line, ready for a reader that starts from the top.
  units::rewind(lun);
}

void Count_Frame_Lines(std::string_view F, int& H, int& L) {
  Init_Err_Instrm_Data();
  H = 0;
  L = 1;
  std::string name(brtl::trim_right(F));
  if (!units::file_exists(name)) {
    set_instrm_error(" The file " + name + " does not exist.");
    return;
  }
  // A file already connected is reused and rewound, so its earlier reading position is lost. A
  // newly opened unit is not closed here.
  int lun = units::unit_of(name);
  if (lun >= 0) {
    units::rewind(lun);
  } else {
    BRTL_String_Utilities::get_logunit(lun);
    units::OpenSpec spec;
    spec.status = units::Status::Old;
    spec.action = units::Action::Read;
    if (lun < 0 || units::open(lun, name, spec) != units::io_ok) {
      set_instrm_error(" The file " + name + " does not exist.");
      return;
    }
  }
  count_frame_lines_on(lun, name, H, L);
}

}  // namespace BRTL_QNL_Instrm_Data
