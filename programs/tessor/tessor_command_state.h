// State of the command interpreter: the command line and its options, the
// switches of the first-argument actions, the modes of the keyword loop and
// the state that the keyword parser keeps between lines.  The job state
// proper lives in tessor_state.h.
#pragma once

#include <array>
#include <string>

#include "BRTL_Math_types.h"
#include "brtl_text.h"

namespace tessor {

// The command line as the main routine holds it.
inline std::string command_line;             // arguments joined by single blanks, beginning with one blank
inline int nb_cmd_arg = 0;
inline std::array<std::string, 101> cmd_arg{};  // 1 to 100
inline int total_arg_length = 0;             // 0: no argument
inline bool keyword_list_flag = false;
inline std::string new_command_line;
inline std::string first_arg;
inline std::string input_file_name;
inline bool action_recognised = false;

// Switches and file names set by the command-line options.
inline bool CIF_author = false;              // author name and address in the archive CIF
inline bool ACTA_archive = false;            // ACTA switch of the archive change
inline bool PYMOL_flag = false;
inline bool include_squeeze = true;
inline bool pattern_after_input = false;     // simulate the pattern after reading the input file
inline bool RAW_import = false, P4P_import = false, OOL_switch = false;
inline brtl::FString<256> RAW_file_name, ABS_file_name, HKL_file_name, P4P_file_name;
inline bool twinned_data = false, HKLF4_twin = false;
inline brtl::FString<16> absorption_program;
inline bool archive_change = false;          // first argument ARCHIVE.CIF
// CIF files of the command-line modes: the archive (EXTRACT, EXTRACT_OLEX,
// ADD_HKL), the CIF of several structures to split (EXTRACT_CIF), the CIF
// carrying the reflection file and the completed archive (ADD_HKL).
inline brtl::FString<256> archive_CIF_name, multi_CIF_name, HKL_CIF_name, archive_HKL_name;
// The list of CIF files of a global deposition CIF (CREATE_CIF_BUFFER, CREATE_GLOBAL_CIF).
inline brtl::FString<256> CIF_list_name;

// Modes of the keyword loop and the parser.
inline bool keyboard_input_saved = false;
inline bool keyword_typed = true;            // the keyword file was named by the caller
inline bool no_details = false;              // detail lines switched off for the run
inline bool HTML_REPORT = false, LATEX_REPORT = false;

// The current transformation matrix and the lattice letter of the current
// space group.
inline brtl::Mat3f current_matrix{};
inline char SPG_lattice = 'P';

}  // namespace tessor
