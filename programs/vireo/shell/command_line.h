// The command line of the plotting program and the format codes of file
// extensions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo {

// Format code of a name's extension (999: not in the table); unchanged
// when the name holds no ".".
void get_numero_format(std::string_view name, int& code);
// Format code of an instrument number of the refinement program (-999
// when it has none).
int instrument_code(int instrm);
// Whether a code names something the program reads.
bool test_format(int code);
// Reads `data_file_name` under a code without dialogs; the result is the
// global success flag.  `refused` becomes true for a code out of range.
void lecture_fichier_cmd(int code, bool& refused);
// Opens the main window on the data read and runs the loop (ok), or
// clears the command-line mode flag.
void plot_from_cmd(bool ok);
// Whether the arguments start a command file: one word whose last four
// characters, lower-cased, equal the settings' command-file extension.
bool command_file_argument(const std::vector<std::string>& words);
// Takes the program's arguments (each one word).  True when the program
// is to stop (a command file was given); the command-line mode flag tells
// whether the interactive run already took place.
bool ligne_commande(const std::vector<std::string>& words);

}  // namespace vireo
