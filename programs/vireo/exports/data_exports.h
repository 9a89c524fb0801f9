// Text exports of the plotting program: the picked point lists (peak
// search .APS/.PRN, background .BGR, selected points .PIC), the pattern
// files (XY, free-format INSTRM=0, SUP, single scans), the multicolumn
// files (XYN, XYY) and the older input file of the constant-wavelength
// fit, with the small dialogs they open.
//
// Every file is built whole in memory and then written; a file that cannot
// be created or written is reported with its name, nothing of it is left
// behind (a replaced file keeps its former contents, an appended one its
// former length), and no success message or log line follows.
#pragma once

#include <functional>
#include <span>

#include "brtl_units.h"

#include <string>
#include <string_view>
#include <vector>

namespace vireo::exports {

inline constexpr float epsilon = 1.0e-6f;

// The peak list is written as a .PRN file (rows only) while set.
inline bool prn_mode = false;
// The names last given to each kind of file (blank at start and after the
// reset): the default of its file dialog.
inline std::string aps_file_name, bgr_file_name, pic_file_name, sup_file_name, xyn_file_name, xyy_file_name;
// Name without folder of the last file chosen in an export's file dialog.
inline std::string short_file_name;
// Range, step and count of the last XY or INSTRM=0 export.
inline float x_export_min = 0, x_export_max = 0, x_export_step = 0;
inline int points_written = 0;
// The "Save esd's" choice last made in the XY dialog (kept for the run).
inline bool xy_save_esd = false;
// Whether the last dialog of this file was confirmed and its values taken.
inline bool dialog_ok = false;

// Blanks the remembered names and clears the mode (the reset).
void reset_export_state();

// Point lists.
void save_peak_search_results();
void save_background_points();
void save_selected_points();

// Pattern files.  `source` "CMD" for a command file (no dialog, no
// message), blank from the menu; `keyword` "SUBSTRACT" or blank.  False
// only when the file could not be created or written (already reported).
void get_yformat(float value, int& width, int& decimals);
bool save_as_xy_file(std::string_view source, std::string_view keyword, float multiplier);
bool save_as_instrm_0_file(std::string_view source);
void save_as_sup_file(int pattern);
void save_as_single_scans();

// The command-file keywords SAVE_AS_XY and SAVE_AS_INSTRM_0: the current
// pattern exported beside `data_file` (which becomes `data_file_name`), with
// the export range already set for the XY file; nothing when it is blank.
// False when the file could not be written.
bool command_save_as_xy(std::string_view data_file);
bool command_save_as_instrm_0(std::string_view data_file);

// Multicolumn files.
void save_as_multi_file();
void save_as_xyy_file();

// The start parameters of the constant-wavelength fit as
// "old_farrow_CWL.pik" in the current folder (the lines, and the file).
std::vector<std::string> farrow_cwl_lines();
void save_as_farrow_cwl_file();
// The time-of-flight set-up as "old_farrow_TOF.pik".
std::vector<std::string> farrow_tof_lines();
void save_as_farrow_tof_file();

// Dialogs; each sets dialog_ok.
void dialog_box_2theta_limits_xy(bool& write_header, bool& save_esd);
void dialog_box_2theta_limits(bool& write_header);
// One flag per pattern slot 1 .. pattern count (+1 with a result shown).
void save_colonnes_dialog_box(std::vector<bool>& save_x, std::vector<bool>& save_y, std::vector<bool>& save_sig);
void save_colonnes_yy_dialog_box(std::vector<bool>& save_y);

// The menu commands 117, 119-123, 403, 404, 407 and 409 (with their
// preconditions); false for another id.
bool export_command(int id);

namespace detail {

// Writes the lines (each ended by a line feed) into `file`, replacing it or
// appended to it; false, reported naming the file, when that fails.
// The parts in `free` (a title, a file's name: brtl::units::TextPart, lines
// counted from 1) are free text, not judged as numbers.
bool write_lines(const std::string& file, const std::vector<std::string>& lines, bool append,
                 std::span<const brtl::units::TextPart> free = {});
// The same for a file of many rows, replacing it: the lines `head`, then
// the rows `row(k, line)` makes for k = 1 .. rows, each written as it is
// made (a row it gives as false is left out), so that the text of a
// pattern's every point is never held at once (10^7 rows would take more
// than the pattern's own store).  The file is written beside its name and
// put in its place whole, as write_lines does.
bool write_rows(const std::string& file, const std::vector<std::string>& head,
                std::span<const brtl::units::TextPart> free, int rows,
                const std::function<bool(int, std::string&)>& row);
void log(std::string_view text);
// The name without folder, the full path and the format code of pattern p.
std::string bare_name(int p);
std::string full_path(int p);
// The folder of pattern p's data file (with its separator), blank if none.
std::string data_folder(int p);
// The part before the last dot (empty without a dot) and the part after it
// (the whole name without a dot).
std::string stem(std::string_view name);
std::string extension(std::string_view name);
// Point i of pattern p and its sigma; whether pattern p has sigmas; whether
// each pattern has a sigma column of its own.
float x(int i, int p);
float y(int i, int p);
float sig(int i, int p);
bool has_sigma(int p);
bool sigma_per_pattern();
int current();
// The pattern header block of the XY ("XY"), XYN ("XYN") and XYY ("XYY")
// files, with the XY file's remark and column heading where given.
std::vector<std::string> header_block(std::string_view kind, const std::string* remark = nullptr,
                                      const std::string* heading = nullptr);
// The free text of the lines of such a header or of a difference's (the
// data files' names, the legends; lines counted from 1): not judged as
// numbers.
std::vector<brtl::units::TextPart> header_texts(const std::vector<std::string>& lines);
std::string rule_line();
std::string right(std::string_view text, std::size_t width);

}  // namespace detail

}  // namespace vireo::exports
