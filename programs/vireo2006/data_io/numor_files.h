// Numors of the institute's powder diffractometers as profiles: a range of
// numors of one instrument (dialog 182, which can also write the option file
// of the retrieval program), picked numor files with the instrument taken
// from their folder names or chosen in dialog 180, and the header viewer.
//
// Compressed numors (".Z") are expanded by the instrument module into the
// process's private temporary folder with the compression preference as its
// command (an argument vector: the preference's words, then the file); the
// expanded copy is deleted once read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_instrument = 180;
inline constexpr int dialog_numors = 182;
inline constexpr const char* numor_files_title = "Select Numors to open";
inline constexpr const char* numor_files_filter = "Numor Data File |*.*;*.Z|";
inline constexpr const char* no_temp_folder_message = "No temporary directory was found in your system";
// The message with the variables and folders the search tried.
std::string no_temp_folder_text();
inline constexpr const char* no_numors_message = "No Numors for allocating are present!!!";

// Command 40211: instrument, folder and numor range from dialog 182.
void Open_Instrument_Numors();
// Command 40212: numor files picked in the file dialog.
void Open_Numor_File();
// Command 40210: the headers of picked numors in a viewer window.
void View_Numor_Header();

// The header of each numor `names` of `folder` written on `lun` (powder
// and single-crystal instruments with header listings); headers_unsupported
// after the box for another instrument, headers_failed when a read failed
// (the instrument module's error pair says why).
inline constexpr int headers_written = 0, headers_unsupported = 1, headers_failed = 2;
int Write_Numor_Headers(const std::string& folder, const std::vector<std::string>& names,
                        const std::string& instrument, int lun);

// Dialog 180: the chosen instrument name; blank when cancelled.
void Select_Instrument(std::string& name);

// The instrument named by a data path: the part that follows a "data" or
// "data-1" folder or a three-digit cycle folder; blank when none.
std::string instrument_from_path(std::string_view path);

// The numor files picked in the file dialog, their folder and the
// instrument (from the folder names, else dialog 180); false when cancelled
// or no instrument was chosen.
bool pick_numor_files(std::string& folder, std::vector<std::string>& names, std::string& instrument);

// Expands a compressed numor into the private temporary folder with the
// compression preference; the expanded copy's path, empty (the instrument
// module's error pair set) when that failed.
std::string expand_numor(const std::string& path);
// The library's decompressions wait in the window (the command waited for
// in a box with a Stop button); expand_numor sets it, the numor search of
// the 2-D detector window too.
void wait_for_decompression_in_window();

// The choices of dialog 182.
struct HaulierOptions {
  std::string instrument, data_folder;
  std::int32_t first = 0, last = 0;
  float monitor = 10000.0f;
  int format = 1;  // 1 "X,Y, Sigma", 2 "Inst=5 Format"
  bool code_file_on = false;
  std::string code_file;
  bool temperature_label = false;
  int adding = 1;  // 1 each, 2 blocks of block_size, 3 all into one, 4 within +/- delta_t
  int block_size = 0;
  float delta_t = 0.5f;
};
// The one-line option text of the retrieval program.
std::string haulier_option_text(const HaulierOptions& o);

// Dialog 182 (see the header comment).  `instrument` is blank when the
// dialog was cancelled.
void Write_Haulier_Input(std::string& instrument, std::string& data_folder, std::int32_t& first,
                         std::int32_t& last, bool& compressed, bool& save_only);

// The compression preference as the instrument module's command; the
// single word "gzip" (which does not expand to standard output) becomes
// "gzip -dc".
std::string numor_uncompress_command(std::string_view preference);

void register_numor_dialogs();

}  // namespace vireo2006
