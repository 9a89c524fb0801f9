// The dialogs and the waiting box that the readers and the open commands
// use: format choice, X space, the pattern and detector selections.  Each
// reports through `dialog_confirmed` (1 confirmed, 0 cancelled) unless said
// otherwise.
#pragma once

#include <string>
#include <string_view>

namespace vireo::readers {

// Closes a waiting box that is open, then opens one saying "Vireo is
// reading the data" (mode "read") or "Processing data for plot. Please
// wait ..." (mode "process").  Never waited on.
void create_reading_data_box(std::string_view mode);
// Closes the waiting box when it is open.
void close_reading_data_box();
inline int reading_box = 0;

// The format choice of the pattern formats 1 to 16 (raw data: 51 to 58),
// the default code preselected.  OK: `format_code` and the default code
// become the choice, and `file_filter`/`file_description` hold that
// format's filter and description for the file dialog that follows (the
// filter goes into `name` when it is blank).  Cancel: `format_code` 0.
void dialog_box_format(std::string& name);
// The kind of a result file (codes 100 to 106, the default profile code
// marked): format_code, the file filter and the dialog-confirmed flag.
void select_rietveld_format();
std::string rietveld_file_filter(int code);
std::string rietveld_file_description(int code);
void dialog_box_format_raw_data(std::string& name);
inline std::string file_filter, file_description;
// Filter and description of raw format 51 to 58.
std::string raw_file_filter(int code);
std::string raw_file_description(int code);

// Whether the data are 2theta, time-of-flight or energy data: sets the
// three radiation flags.
void dialog_box_x_space();

// The pattern selections: one check box per pattern held, the plotted
// ones marked.  OK: `trace_pattern`, the plotted count (`nb_files` and the
// store's plotted count) and, with exactly one plotted, the selected
// pattern; Cancel changes nothing.  The detector selection does the same
// for the banks of a multi-bank file.
void dialob_box_select_files_nb_item();
void new_dialog_box_select_files();
void dialog_box_select_detecteurs();

}  // namespace vireo::readers
