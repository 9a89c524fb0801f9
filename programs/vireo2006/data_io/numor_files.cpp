/*
 * Turns diffractometer numors into profiles of the shared store. Both commands follow one path:
 * the user's choice gives folder, numors and instrument, the store is emptied, and load_numor
 * fills the next slot and tells the loop whether to go on. Compressed numors first go through
 * expand_numor, and load_numor deletes the copy after the read. A series that runs to its end or
 * fills the store is closed by finish_series, while a module error leaves the command at once.
 */
#include "data_io/numor_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_QNL_Instrm_Data_adding.h"
#include "BRTL_QNL_Instrm_Data_folders.h"
#include "BRTL_QNL_Instrm_Data_powder.h"
#include "data_io/data_files.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "kit_files.h"
#include "kit_process.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace fs = std::filesystem;
namespace qnl = BRTL_QNL_Instrm_Data;
namespace dp = BRTL_Diffraction_Patterns;

std::string no_temp_folder_text() {
  return std::string(no_temp_folder_message) + " (" + qnl::Temp_Folder_Tried() + ")";
}

// A blank preference gets the same default as the bare word "gzip"; a preference with its own
// options, such as "gzip -d -c", passes through with only its outer blanks removed.
std::string numor_uncompress_command(std::string_view preference) {
  const std::string_view p = brtl::trim(preference);
  if (p.empty() || p == "gzip") return "gzip -dc";
  return std::string(p);
}

// Text before the first separator is dropped, so a drive such as "C:" is no folder, and parts are
// collected for the first 30 separators only. The first matching folder decides:
// "/users/data/d20/012345" gives the parts users, data, d20, 012345, and "data" at index 1 returns
// "d20".
std::string instrument_from_path(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  int separators = 0;
  bool after_separator = false;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (after_separator) parts.push_back(part);
      part.clear();
      after_separator = ++separators <= 30;
      continue;
    }
    part += c;
  }
  // A path that does not end in a separator still holds its last part here; a multiple selection
  // passes just the folder, whose last part may be the instrument.
  if (after_separator) parts.push_back(part);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string p(brtl::trim_right(parts[k]));
    const std::string six = p.substr(0, 6);
    bool cycle = false;
    // The digit test comes before stoi, which would throw on a part such as "abc". "000" is not
    // taken as a cycle.
    if (p.size() == 3 && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
      cycle = std::stoi(p) > 0;
    if (six == "data" || six == "data-1" || cycle)
      return k + 1 < parts.size() ? std::string(brtl::trim(parts[k + 1])) : std::string();
  }
  return {};
}

namespace {

// Loaded and Skipped let the caller's loop go on, Full ends it but still closes the series, and
// Stop returns from the command without finish_series.
enum class LoadResult { Loaded, Skipped, Full, Stop };

}  // namespace

namespace {

// The wait for the decompression program in the window: its command in a
// box whose Stop button ends the program.
brtl::sys::RunResult wait_in_window(const std::vector<std::string>& argv, const fs::path& out, const std::string& text) {
  const kit::CommandWait w = kit::IOsCommandWait(argv, out.string(), text);
  brtl::sys::RunResult r;
  r.started = w.started;
  r.stopped = w.stopped;
  r.exit_status = w.exit_status;
  r.error = w.error;
  return r;
}

}  // namespace

void wait_for_decompression_in_window() { qnl::Set_Decompression_Wait(wait_in_window); }

// The wait and the command are set again on each call, so a changed compression preference applies
// from the next numor on.
std::string expand_numor(const std::string& path) {
  wait_for_decompression_in_window();
  qnl::Set_Uncompress_Command(numor_uncompress_command(prefs().Compression_Program.view()));
  std::string file;
  qnl::Uncompress_Numor_File(path, file);
  return file;
}

namespace {

void show_module_error() { BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(qnl::err_instrm_mess.view())); }

// An empty name means the numor was read in place, so there is no copy to delete. The error_code
// form of remove keeps a failed deletion from throwing and ending the series.
void remove_copy(const std::string& copy) {
  if (copy.empty()) return;
  std::error_code ec;
  fs::remove(fs::path(copy), ec);
}

// Reads the numor at `path` into the next slot of the store and hands it to
// the gate; `expanded` (when not empty) is deleted after the read.
LoadResult load_numor(const std::string& path, const std::string& instrument, const std::string& file_name,
                      const std::string& recent, const std::string& expanded) {
  qnl::POWDER_NUMOR_TYPE num;
  qnl::Read_Powder_Numor(path, instrument, num);
  // Deleted before the error test so that a failed read leaves no copy behind either.
  remove_copy(expanded);
  if (qnl::err_instrm) {
    show_module_error();
    return LoadResult::Stop;
  }
  ProfileStore& s = store();
  if (!can_append()) {
    BRTL_IO_Messages::Show_Info_Message(full_store_message);
    return LoadResult::Full;
  }
  // The slot is claimed before it is filled; the two failures below must give it back by lowering
  // the count, or an unusable record would stay as the last profile.
  const int n = ++s.num_profiles;
  dp::DIFFRACTION_PATTERN_TYPE& p = s.pattern(n);
  Clear_Profile_Record(p);
  // The adder works on lists; a list of one active numor makes one profile per numor.
  qnl::Add_Active_Numors({num}, 1, {true}, p);
  if (qnl::err_instrm) {
    // The adder's refusals (counts of an unexpected shape) end the command
    // as a read error does.
    show_module_error();
    --s.num_profiles;
    return LoadResult::Stop;
  }
  if (const std::string bad = Check_Profile_Points(p, true); !bad.empty()) {
    Show_Profile_Check(bad, path);
    --s.num_profiles;
    return LoadResult::Skipped;
  }
  if (static_cast<std::size_t>(p.Npts) != p.X.size()) Copy_Profile_Arrays(p);
  PRF_INFO_ADD_TYPE& e = s.info(n);
  Clear_Profile_Extra(e);
  e.file_name = file_name;
  e.file_dir = "";
  e.file_kind = "DATA";
  e.file_format = num.Instrument.trimmed();
  // Patterns and infos are counted from 1, these flag arrays from 0: profile 3 has its flags at
  // index 2.
  const auto idx = static_cast<std::size_t>(n - 1);
  s.profile_has_calc[idx] = false;
  s.profile_from_cif[idx] = false;
  return Gate_Last_Profile(n, recent) ? LoadResult::Loaded : LoadResult::Skipped;
}

void finish_series() {
  ProfileStore& s = store();
  // The count can be 0 here, when the range was empty or no numor was kept, and then there is no
  // last pattern to trim.
  if (s.num_profiles >= 1)
    dp::Trim_Pattern_Arrays(s.pattern(s.num_profiles), s.num_profiles > 20 ? "DATA" : "RIETV");
  s.profiles_uniform = true;
}

std::string join(std::string_view folder, std::string_view name) {
  return std::string(brtl::trim_right(folder)) + config().Path_Sep + std::string(brtl::trim_right(name));
}

bool temp_folder_blank() { return brtl::len_trim(qnl::Temp_Folder.view()) == 0 || !qnl::Temp_Folder_Exists; }

}  // namespace

void Open_Instrument_Numors() {
  qnl::Get_Instrm_Data_Directory();
  std::string instrument, folder;
  std::int32_t first = 0, last = 0;
  bool compressed = false, save_only = false;
  Write_Haulier_Input(instrument, folder, first, last, compressed, save_only);
  // Leaving before Empty_Store keeps the profiles already loaded when the dialog is cancelled or
  // only the option file was wanted.
  if (brtl::len_trim(instrument) == 0 || save_only) return;
  Empty_Store();
  if (last >= first) {
    // The counter is wider than the 32-bit limits, so a range ending at the largest 32-bit value
    // still ends instead of overflowing at the increment.
    for (std::int64_t k = first; k <= last; ++k) {
      // Numor files are named with six digits, zeros in front: 1234 becomes "001234", and
      // "001234.Z" when compressed.
      std::string name = brtl::fmt::edit_i(k, 6, 6);
      if (compressed) name += ".Z";
      std::string path = join(folder, name), expanded;
      if (compressed) {
        if (temp_folder_blank()) BRTL_IO_Messages::Show_Info_Message(no_temp_folder_text());
        expanded = expand_numor(path);
        if (expanded.empty()) return show_module_error();
        path = expanded;
      }
      const LoadResult r = load_numor(path, instrument, path, path, expanded);
      if (r == LoadResult::Stop) return;
      if (r == LoadResult::Full) break;
    }
  }
  finish_series();
}

bool pick_numor_files(std::string& folder, std::vector<std::string>& names, std::string& instrument) {
  std::string list;
  if (!kit::WSelectFile(numor_files_filter, kit::MultiFile | kit::MustExist, list, numor_files_title)) return false;
  while (!list.empty() && (list.back() == '\0' || list.back() == ' ')) list.pop_back();
  if (list.empty()) return false;
  // After the closing NULs are stripped, a NUL left in the list marks a multiple selection:
  // folder, NUL, name, NUL, name. Without one the list is a single full path.
  const auto nul = list.find('\0');
  instrument = instrument_from_path(nul == std::string::npos ? list : list.substr(0, nul));
  if (instrument.empty()) Select_Instrument(instrument);
  if (brtl::len_trim(instrument) == 0) return false;
  names.clear();
  if (nul != std::string::npos) {
    folder = list.substr(0, nul);
    for (std::size_t start = nul + 1;;) {
      const auto next = list.find('\0', start);
      // The last name has no NUL after it, so npos is passed on as the length and takes the rest
      // of the list; empty names are dropped.
      const std::string name(brtl::trim_right(list.substr(start, next == std::string::npos ? next : next - start)));
      if (!name.empty()) names.push_back(name);
      if (next == std::string::npos) break;
      start = next + 1;
    }
  } else {
    const auto sep = list.find_last_of("/\\");
    folder = sep == std::string::npos ? std::string() : list.substr(0, sep);
    names.push_back(sep == std::string::npos ? list : list.substr(sep + 1));
  }
  return true;
}

void Open_Numor_File() {
  qnl::Get_Instrm_Data_Directory();
  std::string folder, instrument;
  std::vector<std::string> names;
  if (!pick_numor_files(folder, names, instrument)) return;
  Empty_Store();
  for (const std::string& name : names) {
    std::string path = folder.empty() ? name : join(folder, name), expanded;
    std::string file_name = name;
    if (path.find(".Z") != std::string::npos) {
      if (temp_folder_blank()) {
        BRTL_IO_Messages::Show_Info_Message(no_temp_folder_text());
        // Only this numor is passed over; uncompressed ones in the same selection are still
        // loaded.
        continue;
      }
      expanded = expand_numor(path);
      if (expanded.empty()) return show_module_error();
      // The profile is named after the numor, not after its temporary copy: "012345.Z" becomes
      // "012345".
      if (const auto z = file_name.rfind(".Z"); z != std::string::npos) file_name.erase(z);
      path = expanded;
    }
    const LoadResult r = load_numor(path, instrument, file_name, file_name, expanded);
    if (r == LoadResult::Stop) return;
    if (r == LoadResult::Full) break;
  }
  finish_series();
}

}  // namespace vireo2006
