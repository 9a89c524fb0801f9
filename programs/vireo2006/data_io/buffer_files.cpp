/*
 * Exchanges lists of data file paths with the profile store. Saving writes one path per line for
 * the profiles of kind DATA; loading reads such a list, asks once for the data format and appends
 * the named files one by one, each passing through the pattern reader and then
 * Add_Profile_Checked. Header lines at the top of the list may set the multi-profile title. The
 * profile count is raised before a slot is filled and put back when the file fails or is refused.
 */
#include "data_io/buffer_files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "BRTL_IO_Messages.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_text.h"
#include "data_io/data_files.h"
#include "data_io/export_files.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "kit_boxes.h"
#include "kit_core.h"
#include "kit_files.h"
#include "preferences/preferences.h"
#include "preferences/replace_file.h"
#include "preferences/startup_config.h"
#include "shell/user_dialogs.h"

namespace vireo2006 {

namespace dp = BRTL_Diffraction_Patterns;

void Save_Buffer_File() {
  const std::string name =
      choose_output_file("Save Buffer Data File", buffer_filter, "", "Over Write BUF file?", ".buf");
  if (name.empty()) return;
  const ProfileStore& s = store();
  std::vector<std::string> lines;
  std::vector<brtl::units::TextPart> names;  // every line a file's name: free text
  for (int i = 1; i <= s.num_profiles; ++i)
    if (s.info(i).file_kind == "DATA") {
      lines.push_back(s.info(i).file_dir.tstr() + config().Path_Sep + s.info(i).file_name.tstr());
      // Taken after the push, so lines.size() is the 1-based number of the line just added.
      names.push_back({static_cast<long long>(lines.size()), 0});
    }
  if (const std::string why = write_export(name, lines, LineBytes::AsGiven, names); !why.empty())
    BRTL_IO_Messages::Show_Error_Message("Unable to write buffer file!\r" + why);
}

namespace {

std::string left(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

// A header line: true, and the multi-profile graph title taken from it.
bool header_line(const std::string& line) {
  const std::string l = left(line);
  if (l.empty()) return false;
  if (l[0] == '!' || l[0] == '#') return true;
  // The start is the keyword's length plus one separator, so "COMMENT Run 7" gives "Run 7". A
  // keyword with nothing after it empties the title, while lines with "!" or "#" leave it alone.
  std::size_t from = 0;
  if (l.rfind("COMMENT", 0) == 0)
    from = 8;
  else if (l.rfind("TITLE", 0) == 0)
    from = 6;
  else
    return false;
  std::string t = l.size() > from ? l.substr(from, 248) : std::string();
  prefs().Title_Multi = t.substr(0, std::min<std::size_t>(t.size(), 50));
  return true;
}

}  // namespace

void Load_Buffer_File(std::string_view name_in) {
  std::string name(brtl::trim_right(name_in.substr(0, std::min<std::size_t>(name_in.size(), 256))));
  if (name.empty()) {
    if (!kit::WSelectFile(buffer_filter, 0, name, "Load Buffer Data File")) return;
    name = std::string(brtl::trim_right(name));
    if (name.empty()) return;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) {
    kit::WMessageBox(kit::OKCancel, kit::ExclamationIcon, 1, "File doesn't exist...", "File doesn't exist");
    if (kit::WInfoDialog(kit::ExitButtonCommon) != 1) return;
  }
  Add_Recent_File(name);
  Update_Recent_Files();
  const int mode = ask::data_format();
  if (mode < 1 || mode > 15) return;
  set_data_reading_mode(mode);
  const char sep = config().Path_Sep;
  const auto last = name.rfind(sep);
  const std::string folder = last == std::string::npos ? std::string() : name.substr(0, last);

  std::string fault;
  const auto text = brtl::units::read_text_file(name, 0, &fault);
  if (!text) {
    BRTL_IO_Messages::Show_Error_Message(fault.empty() ? "Unable to read buffer file " : fault);
    return;
  }
  const std::vector<std::string> lines = brtl::text_lines(*text, 256);
  ProfileStore& s = store();
  const int before = s.num_profiles;
  // Both loops share k: header lines count only ahead of the first path, and a blank line ends the
  // list, so nothing after it is loaded.
  std::size_t k = 0;
  while (k < lines.size() && !brtl::trim(lines[k]).empty() && header_line(lines[k])) ++k;
  for (; k < lines.size() && !brtl::trim(lines[k]).empty(); ++k) {
    if (!can_append()) {
      BRTL_IO_Messages::Show_Error_Message(full_store_message);
      return;
    }
    const std::string& line = lines[k];
    const auto cut = line.rfind(sep);
    const std::string dir = cut == std::string::npos ? std::string() : line.substr(0, cut);
    const std::string file = std::string(brtl::trim_right(left(cut == std::string::npos ? line : line.substr(cut + 1))));
    // A bare name is looked for beside the buffer file: with "/" as separator, "a.dat" in a list
    // under /data/run1 becomes /data/run1/a.dat. A line that names a folder is used as it stands.
    const std::string path = brtl::trim(dir).empty() ? folder + sep + file : std::string(brtl::trim_right(line));
    const int n = ++s.num_profiles;
    // Resets the error state first, so that an earlier failure is not taken for one of this file.
    dp::init_err_diffpatt();
    dp::Read_Pattern_File(path, s.pattern(n), pattern_format_name(mode));
    if (dp::err_diffpatt) {
      BRTL_IO_Messages::Show_Error_Message("ERROR Opening file: " + file + "\r" +
                                           std::string(brtl::trim_right(dp::err_diffpatt_mess.view())));
      // A read error empties the slot, gives it back and ends the list; the profiles loaded before
      // it stay.
      Clear_Profile_Record(s.pattern(n));
      s.num_profiles = n - 1;
      break;
    }
    DIFFRACTION_PATTERN_TYPE& p = s.pattern(n);
    Decode_Profile_Texts(p);
    // Drops everything up to and including "COMM" and the blanks after it, so "COMM  Sample A"
    // becomes "Sample A".
    if (const auto c = p.Title.view().find("COMM"); c != std::string_view::npos)
      p.Title = left(p.Title.view().substr(c + 4));
    dp::Trim_Pattern_Arrays(p, "DATA");
    PRF_INFO_ADD_TYPE& e = s.info(n);
    Clear_Profile_Extra(e);
    e.file_name = file;
    e.file_dir = dir;
    e.file_kind = "DATA";
    bool refused = true;
    std::string message;
    Add_Profile_Checked(p, e, refused, message);
    if (refused) {
      BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
      // Unlike a read error, a refusal does not end the list: the slot is given back and the next
      // line uses it.
      s.num_profiles = n - 1;
    }
  }
  // Set only when the store was empty before and now holds more than one profile, so that all of
  // them came from this list in the same format.
  s.profiles_uniform = before == 0 && s.num_profiles > 1;
}

}  // namespace vireo2006
