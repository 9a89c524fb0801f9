// Folder settings of BRTL_QNL_Instrm_Data, finding a numor in the data tree,
// expanding a compressed numor, and probing a frame numor file.
//
// Folder texts end in the platform separator (brtl::sys::path_separator)
// once set by these routines; callers may still give folders with Windows
// separators.  The environment is read through brtl::env::get and the
// current year through brtl::sys::current_year.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "BRTL_QNL_Instrm_Data_records.h"
#include "brtl_system.h"
#include "brtl_text.h"

namespace BRTL_QNL_Instrm_Data {

inline brtl::FString<512> Data_Root;
inline bool Data_Root_Exists = false;
inline brtl::FString<512> Temp_Folder;
inline bool Temp_Folder_Exists = false;
// The decompression command: its blank-separated words are the program and
// its first arguments; the compressed file is added as the last argument and
// the program must write the expanded numor to its standard output.
inline brtl::FString<512> Uncompress_Command;
inline brtl::FString<512> Instrm_Directory;
inline bool Instrm_Directory_Exists = false;
inline brtl::FString<512> Instrm_Geometry_Directory;
inline bool Instrm_Geometry_Directory_Exists = false;
inline int Cycle_Year = 0;
inline int Cycle_Number = 0;
// Server of the "qnldata" share used as the data root when QNLDATA is unset.
inline brtl::FString<64> Data_Server = "qnlfiles";

// Default of Uncompress_Command, filled in at the first search when blank.
inline constexpr std::string_view default_uncompress_command = "7z e -y -so";

// Temp_Folder from the first of TEMP, TMP, USERPROFILE and TMPDIR that is
// set, else the system's temporary folder (/tmp); Temp_Folder_Exists says
// whether it is a folder.
void Init_Temp_Folder();
// What the search of Init_Temp_Folder tried, in its order, for a message
// that finds no temporary folder: "TEMP, TMP and USERPROFILE not set,
// TMPDIR=/x/none (not a folder)", or "..., the system's temporary folder
// /tmp (not a folder)" when it came to it.
std::string Temp_Folder_Tried();
void Init_Data_Root();
void Get_Instrm_Data_Directory();
void Set_Data_Root(std::string_view folder);
void Set_Uncompress_Command(std::string_view command);

// Finds numor N of instrument I; file receives the path to read (the
// expanded copy for a compressed numor), found the path where it was found.
// Both blank when the numor is not found.  Numbers outside 0..999999 and
// instrument words with characters outside [A-Za-z0-9_-] are refused (error
// pair set, blank outputs); a decompression that cannot start or ends with a
// non-zero status sets the error pair and gives blank outputs.  The expanded
// copy is a new file in the process's private temporary folder, named after
// the instrument word and the numor.
void Uncompress_Numor(int N, std::string_view I, std::string& file, std::optional<int> Y = std::nullopt,
                      std::optional<int> C = std::nullopt, std::string* found = nullptr);

// Expands the compressed numor file `compressed` (a path, Windows separators
// allowed) with Uncompress_Command (its default when blank) into a new file
// of the private temporary folder named after the file's stem; `file`
// receives that path.  The compressed file itself is left as it is.  A
// missing file or a decompression that cannot start or ends with a non-zero
// status sets the error pair and leaves `file` blank.
void Uncompress_Numor_File(std::string_view compressed, std::string& file);

// The decompression of a compressed numor waits for its program to end.
// Before the wait the text of decompression_wait_text ("Waiting for the
// decompression program to end: 7z e -y -so /data/000123.Z", a word with
// blanks or quotes in single quotes) goes to the notice set here (none by
// default): Haulier writes it on the screen, Vireo-2006 in its window.
std::string decompression_wait_text(const std::vector<std::string>& argv);
using Wait_Notice = void (*)(const std::string& text);
void Set_Decompression_Notice(Wait_Notice notice);
// The wait itself: by default brtl::sys::run_program into `out`, after the
// notice.  A windowed program sets a wait of its own that shows `text` (the
// wait text above) in its window and lets the user stop the program; a
// result with `stopped` set (or a non-zero status) gives the error pair,
// the expanded copy removed.  nullptr restores the default.
using Decompression_Wait = brtl::sys::RunResult (*)(const std::vector<std::string>& argv,
                                                    const std::filesystem::path& out, const std::string& text);
void Set_Decompression_Wait(Decompression_Wait wait);

// The cycle folder name of year (two digits) and cycle: "134" for 2013 (or 13), 4.
std::string cycle_folder_name(int year, int cycle);
void Cycle_Folder_Name(std::string& name, std::optional<bool> restart = std::nullopt);

void Set_Instrm_Directory(std::optional<std::string_view> W = std::nullopt,
                          std::optional<std::string_view> I = std::nullopt, std::optional<int> Y = std::nullopt,
                          std::optional<int> C = std::nullopt);
void Set_Instrm_Geometry_Directory(std::optional<std::string_view> G = std::nullopt);

// Lines before the first "SSSSSSSSSS" line (H) and lines of the first frame,
// its separator included (L).  The file is left open on a unit.
void Count_Frame_Lines(std::string_view F, int& H, int& L);
// The same on a unit where the file `name` is open (the frame reader's own).
void count_frame_lines_on(int lun, const std::string& name, int& H, int& L);

}  // namespace BRTL_QNL_Instrm_Data
