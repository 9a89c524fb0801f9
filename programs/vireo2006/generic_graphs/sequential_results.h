// The results file of a sequential refinement (.seq) turned into curves of
// the generic graph record through dialog 175: one quantity for x, up to
// 40 for y, one point per refinement block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_seq_plots = 175;

void register_seq_plot_dialog();

// read_file true reads the file and builds the quantity list anew; false
// shows the dialog again on the data of the last read.  status 0 when a
// chart was set up, 1 on an error (shown, naming the file) or Cancel.
void Read_Sequential_Results_File(std::string_view file, bool read_file, int& status);

// The quantity names of the last read (tests).
const std::vector<std::string>& seq_quantity_names();
int seq_block_count();
// Forgets the data of the last read (commands "Close" and "Exit").
void release_sequential_data();

}  // namespace vireo2006
