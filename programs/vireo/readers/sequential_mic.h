// Sequential microstructure results: the apparent size or the maximum
// strain of one reflection against the data-file number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo::readers::sequential {

inline std::string seq_file_name;
inline std::vector<std::string> H_ref;  // the reflection labels "(   h   k   l)"
inline int selected_reflection = 0;     // 1-based; 0 none
inline std::string quantity = "Size";   // "Size" or "Max_strain", padded to 16
inline bool seq_mic = false;            // a sequential plot is shown
inline bool x_file_order = false;       // X replaced by the file order
inline std::string main_legend;
inline bool dialog_ok = false;

// The store of a first sequential plot: 1000 patterns of 1000 points, the
// settings read again and the parameters at their start values.
void new_sequential_store();

// `phase`: "?" or a text whose second character is the phase number.
void lecture_seq_mic(std::string_view phase);
void mic_hkl_list_dialog_box(std::string_view phase);
void read_jqxseq_mic_file();
// The next (+1) or previous (-1) reflection: false when no sequential plot
// is shown.
bool step_reflection(int step);

}  // namespace vireo::readers::sequential
