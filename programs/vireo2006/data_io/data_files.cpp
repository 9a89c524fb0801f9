#include "data_io/data_files.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_IO_Messages.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "preferences/startup_config.h"
#include "shell/user_dialogs.h"

namespace vireo2006 {
namespace {

namespace dp = BRTL_Diffraction_Patterns;

const std::array<std::string_view, 15> format_names = {
    "FreeFormat", "Merlin", "NLS",  "Gannet",      "Kestrel",      "KestrelOLD", "DMC", "SOCABIM",
    "XYSIGMA",    "GSAS",   "GSASTOF", "PANALYTICAL", "TIMEVARIABLE", "ISIS",       "CIF"};

int g_mode = 1;
constexpr int isis_mode = 14;
constexpr int cif_mode = 15;
// The banks of a multi-pattern file read at once.
constexpr int max_banks = 7;



// Sum of the calculated values of points 2..10 that exist.
float calc_sum(const dp::DIFFRACTION_PATTERN_TYPE& p) {
  float sum = 0.0f;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(p.Npts, 0)), p.Y_Calc.size());
  for (std::size_t i = 1; i < std::min<std::size_t>(n, 10); ++i) sum += p.Y_Calc[i];
  return sum;
}

// Steps shared by both reading modes once a pattern sits in slot n: trim,
// extra record, kind, gate, recent files.  False when the gate refused it
// (the slot is then given back).
bool finish_profile(int n, std::string_view name, std::string_view folder, std::string_view path, bool test_calc) {
  ProfileStore& s = store();
  dp::DIFFRACTION_PATTERN_TYPE& p = s.pattern(n);
  PRF_INFO_ADD_TYPE& e = s.info(n);
  Decode_Profile_Texts(p);
  if (static_cast<std::size_t>(p.Npts) != p.X.size()) Copy_Profile_Arrays(p);
  Clear_Profile_Extra(e);
  e.file_name = name;
  e.file_dir = folder;
  const auto idx = static_cast<std::size_t>(n - 1);
  s.profile_has_calc[idx] = false;
  s.profile_from_cif[idx] = false;
  if (test_calc && n <= 20 && calc_sum(p) > 1.0e-4f) {
    e.file_kind = "RIETV";
    s.profile_has_calc[idx] = true;
    if (g_mode == cif_mode) s.profile_from_cif[idx] = true;
  } else {
    e.file_kind = "DATA";
  }
  e.file_format = format_names[static_cast<std::size_t>(g_mode - 1)];
  return Gate_Last_Profile(n, path);
}

// Whether a CIF names any powder-profile item ("_pd_..."): one of a
// structure (the calculator's CIF of a crystal) names none, and its read
// says so rather than which loop lacks the profile's items.
bool names_profile_items(const std::string& path) {
  brtl::units::InputFile in(brtl::sys::to_path(path));
  for (std::string line; std::getline(in, line);) {
    const std::string_view t = brtl::trim(line);
    if (t.size() > 4 && t[0] == '_' && brtl::lower(std::string(t.substr(0, 4))) == "_pd_") return true;
  }
  return false;
}

std::string join(std::string_view folder, std::string_view name) {
  return std::string(brtl::trim_right(folder)) + config().Path_Sep + std::string(brtl::trim_right(name));
}

}  // namespace

void Show_File_Error(std::string_view first, std::string_view name, std::string_view reason) {
  std::string why(brtl::trim_right(reason));
  // A reader's message is cut at its module's length; when it is the start
  // of the fault the file's reading kept (a NUL byte, a line without end,
  // told with the file's whole path), the box tells that fault whole.
  const std::string fault = brtl::units::input_fault_message();
  const std::string_view cut = brtl::trim(why);
  if (!cut.empty() && fault.size() > cut.size() && fault.compare(0, cut.size(), cut) == 0)
    why = why.substr(0, why.size() - cut.size()) + fault;
  BRTL_IO_Messages::Show_Error_Message(std::string(first) + std::string(name) + "\r" + why);
}

std::string Check_Profile_Points(const dp::DIFFRACTION_PATTERN_TYPE& p, bool isis) {
  // A value that is not a number passes every comparison below; the
  // x values are checked first, so that no such pattern is drawn.
  bool finite = std::isfinite(p.X_Min) && std::isfinite(p.X_Max);
  const std::size_t n = std::min(p.X.size(), static_cast<std::size_t>(std::max(p.Npts, 0)));
  for (std::size_t i = 0; finite && i < n; ++i) finite = std::isfinite(p.X[i]);
  if (!finite) return "ERROR Opening file: |x values that are not numbers (a damaged header or scan)";
  if (p.X_Min >= p.X_Max) return "ERROR Opening file: |xmin value >= xmax value";
  if (p.Npts < 1) return isis ? "ERROR in file: |npts<1" : "ERROR Opening file: |npts<1";
  if (p.X.size() < static_cast<std::size_t>(p.Npts) || p.X.front() >= p.X[static_cast<std::size_t>(p.Npts - 1)])
    return "ERROR Opening file: |x(1)>=x(npts)";
  return {};
}

void Show_Profile_Check(const std::string& check, std::string_view name) {
  const auto bar = check.find('|');
  Show_File_Error(check.substr(0, bar), name, check.substr(bar + 1));
}

std::string_view pattern_format_name(int index) {
  return index >= 1 && index <= 15 ? format_names[static_cast<std::size_t>(index - 1)] : std::string_view();
}

int format_for_extension(std::string_view e) {
  const std::string ext(brtl::trim_right(e));
  for (const char* x : {".CSV", ".UDF", ".JCP", ".XRDML"})
    if (ext == x) return 12;
  for (const char* x : {".XY", ".XYS", ".XYE"})
    if (ext == x) return 9;
  if (ext == ".UXD") return 8;
  if (ext == ".SIM" || ext == ".MDI") return 1;
  if (ext == ".CIF") return cif_mode;
  return 0;
}

int data_reading_mode() { return g_mode; }
void set_data_reading_mode(int mode) {
  if (mode >= 1 && mode <= 15) g_mode = mode;
}

void Open_Data_Files(std::string_view file_list) {
  ProfileStore& s = store();
  const int count_before = s.num_profiles;
  std::string list(brtl::trim_right(file_list));
  std::string folder;
  if (list.empty()) {
    list = ask::data_files(data_files_title, data_files_filter);
    list.erase(brtl::len_trim(list));
    if (list.empty()) return;
  }
  while (!list.empty() && list.back() == '\0') {
    list.pop_back();
    list.erase(brtl::len_trim(list));
  }
  const char sep = config().Path_Sep;
  if (auto nul = list.find('\0'); nul != std::string::npos) {
    folder = std::string(brtl::trim_right(list.substr(0, nul)));
    list = folder + sep + std::string(brtl::trim_right(list.substr(nul + 1)));
  }
  if (auto last = list.rfind(sep); last != std::string::npos) {
    folder = list.substr(0, last);
    list = list.substr(last + 1);
  } else {
    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
  }

  // One mode for every file of the call: the extension of the last name.
  std::string ext;
  if (auto dot = list.rfind('.'); dot != std::string::npos) {
    ext = brtl::upper(list.substr(dot));
    if (auto nul = ext.find('\0'); nul != std::string::npos) ext.resize(nul);
    if (ext.size() > 10) ext.resize(10);
  }
  int mode = format_for_extension(ext);
  if (mode == 0) {
    mode = ask::data_format();
    if (mode < 1 || mode > 15) return;
  }
  g_mode = mode;

  std::vector<std::string> names;
  for (std::size_t start = 0;;) {
    const auto nul = list.find('\0', start);
    names.emplace_back(brtl::trim_right(list.substr(start, nul == std::string::npos ? std::string::npos : nul - start)));
    if (nul == std::string::npos) break;
    start = nul + 1;
  }

  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const std::string& name = *it;
    if (name.empty()) continue;
    if (!can_append()) {
      BRTL_IO_Messages::Show_Error_Message(full_store_message);
      break;
    }
    const std::string path = join(folder, name);
    // A name that is no file (a FIFO, a folder, a link that loops) is told
    // whole: the pattern module's 150-character message, which the same
    // sentence fills in a deep folder, would cut what the name is.
    if (const std::string why = brtl::units::input_refusal(path); !why.empty()) {
      Show_File_Error("ERROR in file: ", name, " " + why);
      if (g_mode != isis_mode) return;
      continue;
    }
    if (g_mode != isis_mode) {
      const int n = ++s.num_profiles;
      dp::init_err_diffpatt();
      dp::Read_Pattern_File(path, s.pattern(n), format_names[static_cast<std::size_t>(g_mode - 1)]);
      if (dp::err_diffpatt) {
        // Free Format, the dialog's first choice, refuses files of plain
        // columns: the box says which format reads them.
        std::string reason(brtl::trim_right(dp::err_diffpatt_mess.view()));
        if (g_mode == 1) reason += std::string("\r") + columns_format_hint;
        if (g_mode == cif_mode && brtl::units::input_fault_message().empty() && !names_profile_items(path))
          reason = " No profile data included in the CIF file: it names no _pd_ item (a structure's CIF holds no "
                   "pattern)";
        Show_File_Error("ERROR in file: ", name, reason);
        --s.num_profiles;
        return;
      }
      if (auto bad = Check_Profile_Points(s.pattern(n), false); !bad.empty()) {
        Show_Profile_Check(bad, name);
        --s.num_profiles;
        return;
      }
      if (!dp::warn_diffpatt_mess.empty()) BRTL_IO_Messages::Show_Warning_Message(dp::warn_diffpatt_mess);
      finish_profile(n, name, folder, path, true);
      continue;
    }
    std::vector<dp::DIFFRACTION_PATTERN_TYPE> banks(max_banks);
    int nread = max_banks;
    dp::init_err_diffpatt();
    dp::Read_Pattern_Multiple(path, banks, nread, "ISIS");
    if (dp::err_diffpatt) {
      Show_File_Error("ERROR in file: ", name, dp::err_diffpatt_mess.view());
      continue;
    }
    for (int k = 1; k <= nread; ++k) {
      if (!can_append()) {
        // The store is full: the banks from here on are refused, the
        // others stay.
        BRTL_IO_Messages::Show_Error_Message(std::string(full_store_message) + "\r" + name + ": " +
                                             std::to_string(nread - k + 1) + " of " + std::to_string(nread) +
                                             " patterns not loaded");
        break;
      }
      const int n = ++s.num_profiles;
      Init_Profile_Arrays(banks[static_cast<std::size_t>(k - 1)], s.pattern(n));
      s.pattern(n).File_Name = name;
      if (auto bad = Check_Profile_Points(s.pattern(n), true); !bad.empty()) {
        Show_Profile_Check(bad, name);
        --s.num_profiles;
        continue;
      }
      finish_profile(n, name, folder, path, false);
    }
  }

  if (s.num_profiles >= 1)
    dp::Trim_Pattern_Arrays(s.pattern(s.num_profiles), s.num_profiles > 20 ? "DATA" : "RIETV");
  s.profiles_uniform = count_before == 0 && s.num_profiles > 1;
}

}  // namespace vireo2006
