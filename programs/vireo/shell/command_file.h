// Command files: keyword lines that read, transform, fit and export
// patterns without dialogs, run when the program is started on a single
// ".cmd" argument.
#pragma once

#include <string>
#include <string_view>

namespace vireo {

// The run's state that the keyword actions share.
struct CommandFileState {
  bool file_read = false;  // a FILE or SUBSTRACT read succeeded
  bool refused = false;    // the reader refused the last code
  float data_xmin = 0, data_xmax = 0;  // x range written by SAVE_AS_XY
  float shift_x = 0, shift_y = 0, offset_x = 0, offset_y = 0;
  float multiply_x = 1, multiply_y = 1, substract_factor = 1;
  float mean_step = 0;
  bool window_built = false;  // the main window of the picture exports
  bool failed = false;  // the run ended on a failing line
  bool line_failed = false;  // a line failed (a file not read, an export
                             // without a pattern) and the run went on
  std::string failure;  // that line's message
};
inline CommandFileState command_file;
// Set when the program runs without a display (on the offscreen platform):
// PLOT then has no window to open.
inline bool command_file_without_display = false;

// The program's exit status after a command file: 1 when a line failed.
inline int command_file_status() { return command_file.failed || command_file.line_failed ? 1 : 0; }

// Runs the command file `name` (trailing blanks dropped).  False when the
// file is missing or a line failed: the run then ended at that line.
bool run_command_file(std::string_view name);

// a and b exchanged when a is larger than b.
void permut_real(float& a, float& b);

}  // namespace vireo
