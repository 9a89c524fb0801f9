// Opening powder-pattern files into the profile store through the
// library's pattern readers: format from the extension (or dialog 104),
// point checks, the extra record, the profile gate, the recent-file list.
#pragma once

#include <string>
#include <string_view>

namespace vireo2006 {

// The library's format keywords, index 1..15.
std::string_view pattern_format_name(int index);
// The format index an upper-cased extension (with its dot) selects; 0 when
// dialog 104 must be asked.
int format_for_extension(std::string_view ext_upper);

inline constexpr const char* data_files_title = "Select data files to open";
inline constexpr const char* data_files_filter =
    "Input Data File |*.dat;*.xy;*.xys;*.xye;*.gr;*.uxd;*.sub;*.udf;*.csv;*.xrdml;*.bac;*.gsa;*.gss;*.sim;*.mdi;*.cif|";

// Said after the reason when Free Format refuses a file: the format that
// reads files of numeric columns.
inline constexpr const char* columns_format_hint =
    "Files of two or three numeric columns (x, y, sigma) are read with the format \"XYSIGMA (Inst. 10)\"";

// An error box on a file: `first` (e.g. "ERROR in file: "), the file's name,
// then the reason on a line of its own.
void Show_File_Error(std::string_view first, std::string_view name, std::string_view reason);

// One path, or the folder and NUL-separated names of a file dialog; blank:
// the user picks the files.  Errors are shown in error boxes.
void Open_Data_Files(std::string_view file_list);

// The mode of the last call (1..15), and the mode chosen by another
// reader of pattern files (the buffer loader).
int data_reading_mode();
void set_data_reading_mode(int mode);

}  // namespace vireo2006
