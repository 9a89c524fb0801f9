// The buffer file: a text file that lists data files, read one after the
// other as patterns 1, 2, ...
#pragma once

#include <string>
#include <vector>

namespace vireo::readers {

// Reads the list named by `data_file_name`: its header ("!", "#" or "-"
// lines; "COMMENT" and "TITLE" lines give the plot's main title) and its
// names, each taken after `data_directory`.  Sets `nb_files`,
// `buffer_mode` and `read_ok`.
void lecture_fichier_tampon();
inline std::vector<std::string> buffer_files;
inline std::string main_title;
// Set while the files of a list are read.
inline bool file_list = false;

// Reads every listed file under `format_code` as patterns 1, 2, ...: true
// when all were read; the first failure leaves no pattern.  The list's
// flags are cleared afterwards; `log_names` logs "file name: " and the
// name of each.
bool read_buffer_files(bool log_names);

}  // namespace vireo::readers
