// Single-crystal scans: the Snowy scan files (format code 57), the scan on
// screen, and stepping through the scans (previous, next, a chosen
// reflection, the HKLrama animation).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shell/vireo_params.h"

namespace vireo::readers {

// The scan on screen (the store's selected pattern).
inline int& current_pattern = vireo_params::selected_pattern;
// True while the patterns are the scans of one multi-scan file.
inline bool multi_scan_file = false;
// The "FILE" line of each scan pattern (its further text).
inline std::vector<std::string> scan_line;
// Axis legends and the X space the scans set.
inline std::string y_legend;  // x_legend is the readers' (readers.h)
inline bool colour_changed = false;

using Vector3 = std::array<float, 3>;
// Reads the points of one scan (mode 0 Q, 1 2theta, 2 omega) into pattern
// `pattern_count`; `points` the declared count, set to the points read.
void read_snowy_scan(int mode, int& points, Vector3& position, const Vector3& centre, Vector3& difference);
// Makes pattern `current_pattern` the pattern on screen.
void get_num_file_on_screen_features();

// Moves `step` scans; `end` 1 when a series of single-scan files has no
// file for the target scan.
void plot_another_hkl(int step, int& end);
void select_hkl_reflexion();
void select_hkl_dialog_box(int& number);
// "rewind", "stop" or "forward".
void hklrama(std::string_view command);
int proc_stop_hklrama();
inline int hklrama_step = 0;
inline bool hklrama_stop = false;
inline int hklrama_window = 0;
// Scans shown by the animation (for the status and the tests).
inline int hklrama_frames = 0;

}  // namespace vireo::readers
