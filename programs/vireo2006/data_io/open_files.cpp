/*
 * Opens a file named by the caller, choosing the loader by extension, and handles the main
 * window's single PRF profile. A profile file is read into a new last slot of the shared store. If
 * a PRF profile is already shown, the new slot serves only as a staging place: its content
 * replaces the shown profile if the user agrees, and the slot is then given up.
 */
#include "data_io/open_files.h"

#include <filesystem>
#include <set>
#include <string>

#include "BRTL_IO_Messages.h"
#include "brtl_text.h"
#include "data_io/buffer_files.h"
#include "data_io/data_files.h"
#include "data_io/prf_reader.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "kit_boxes.h"
#include "kit_core.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

void Open_Prf_File(std::string_view name_in) {
  std::string name(brtl::trim_right(name_in));
  while (!name.empty() && name.back() == '\0') name.pop_back();  // the file dialog's closing NULs
  // With the closing NULs gone, a NUL inside the name can only separate several selected names.
  if (name.find('\0') != std::string::npos) {
    BRTL_IO_Messages::Show_Error_Message("Trying to select more than one file!");
    return;
  }
  ProfileStore& s = store();
  if (!can_append()) {
    BRTL_IO_Messages::Show_Error_Message(full_store_message);
    return;
  }
  const int n = ++s.num_profiles;
  // Starts as true, so a load counts as good only once the reader has cleared the flag.
  bool error = true;
  std::string message;
  Read_Prf_File(name, s.pattern(n), s.info(n), error, message);
  if (error) {
    Show_File_Error("ERROR in file: ", std::filesystem::path(name).filename().string(), message);
    Clear_Profile_Record(s.pattern(n));
    Clear_Profile_Extra(s.info(n));
    s.num_profiles = n - 1;
    return;
  }
  // Text without the error flag is a warning: the profile was read and is kept.
  if (!message.empty()) BRTL_IO_Messages::Show_Warning_Message(message);
  const DIFFRACTION_PATTERN_TYPE& p = s.pattern(n);
  const bool xb = !p.Legend_X.blank(), yb = !p.Legend_Y.blank();
  // The legends are passed by position, X before Y, so a Y legend is handed on only together with
  // an X legend.
  if (xb && yb)
    Set_Axis_Labels(p.Scattering_Variable.trimmed(), "PRF", p.Legend_X.trimmed(), p.Legend_Y.trimmed());
  else if (xb)
    Set_Axis_Labels(p.Scattering_Variable.trimmed(), "PRF", p.Legend_X.trimmed());
  else
    Set_Axis_Labels(p.Scattering_Variable.trimmed(), "PRF");
  if (s.prf_profile_shown) {
    const int shown = s.prf_profile_index;
    // The shown profile must lie before the new one: with n = 3 only 1 and 2 are valid, since 3 is
    // the slot just read.
    if (shown < 1 || shown >= n) {
      // An inconsistent store: no shown profile to name or replace; the
      // new one takes the place of the shown one.
      BRTL_IO_Messages::Show_Error_Message("Fault /dezev_io_files/Open_Prf_File/37");
    } else {
      kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1,
                       "The main window contain a PRF profile:\r\r" + s.info(shown).file_name.tstr() +
                           "\r\rDo you want overwrite this profile?",
                       "Warning");
      if (kit::WInfoDialog(kit::ExitButtonCommon) == 1) {
        // The hand-over must come before the clearing below, which empties the slot it takes the
        // data from.
        Init_Profile_Arrays(s.pattern(n), s.pattern(shown));
        Init_Profile_Records(s.info(n), s.info(shown));
      }
      // Done for either answer: after Yes the data has been handed over, after No it is discarded,
      // and the count returns to its former value.
      Clear_Profile_Record(s.pattern(n));
      Clear_Profile_Extra(s.info(n));
      s.num_profiles = n - 1;
    }
  }
  Add_Recent_File(name);
  Update_Recent_Files();
  s.prf_profile_shown = true;
}

void Open_File_By_Extension(std::string_view name_in) {
  const std::string name(brtl::trim_right(name_in));
  if (name.empty()) {
    BRTL_IO_Messages::Show_Error_Message("Bad name: len_trim=0");
    return;
  }
  // The last dot counts, so "run.1.XYE" is taken as ".xye".
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) {
    BRTL_IO_Messages::Show_Error_Message("Bad name: without extension");
    return;
  }
  // The cut to ten characters, dot included, cannot make a long extension match, as the longest
  // one known, ".xrdml", has six.
  const std::string ext = brtl::lower(name.substr(dot, 10));
  // Every extension the program itself opens, in any case.
  static const std::set<std::string> patterns = {".dat", ".xy",  ".xys", ".xye", ".gr",  ".uxd",
                                                 ".sub", ".udf", ".csv", ".xrdml", ".bac", ".gsa",
                                                 ".gss", ".sim", ".mdi", ".cif"};
  if (ext == ".buf")
    Load_Buffer_File(name);
  else if (ext == ".prf" || ext == ".qfw")
    Open_Prf_File(name);
  else if (patterns.count(ext))
    Open_Data_Files(name);
  else
    BRTL_IO_Messages::Show_Error_Message("Unknown file extension ");
}

}  // namespace vireo2006
