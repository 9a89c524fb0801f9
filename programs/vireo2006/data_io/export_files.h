// Files written for other programs: one profile as a free-format or XY
// pattern, the background points, and the common steps of every save
// (file-save dialog, overwrite question).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_units.h"
#include "preferences/replace_file.h"

namespace vireo2006 {

inline constexpr int dialog_export_xys = 183;

// The file-save dialog (`start`: the proposed name) and, for an existing
// file, the question titled `question_title` ("The file exist," / "Do you
// want overwrite it?").  `ext` (".dat") is appended to a name without a
// "."; empty: nothing appended.  Empty result: cancelled or not replaced.
std::string choose_output_file(std::string_view title, std::string_view filter, std::string_view start,
                               std::string_view question_title, std::string_view ext = {});

// Writes the lines of an export into `name` (replace_text_file).  Empty
// when written; else the reason, for the box that says the file could not
// be written: the fault the write made (a full disk, a number that is not
// finite), the refusal of an output that would replace an input of the
// run, or the system's reason.  A file not written is the run's fault.
// `names`: the lines that end in a file's name (replace_text_file).
std::string write_export(const std::string& name, const std::vector<std::string>& lines, LineBytes bytes,
                         std::span<const brtl::units::TextPart> free = {}, std::span<const int> names = {});

// The same for an export of many rows, written line by line: the lines
// `head`, then for k = 0 .. rows - 1 the row `row(k, line)` makes (a row it
// gives as false is left out), so that the text of a pattern's every point
// is never held at once.  The file is written beside its name and put in
// its place whole; a line judged a data fault, a failed write and no
// memory for a line leave the old file whole, and are the run's fault with
// their reason.
std::string write_export_rows(const std::string& name, const std::vector<std::string>& head, LineBytes bytes,
                              std::span<const brtl::units::TextPart> free, std::span<const int> names,
                              std::size_t rows, const std::function<bool(std::size_t, std::string&)>& row);

// The first profile ticked for display as a free-format (instrument 0)
// pattern resampled onto an equidistant grid, or as an XYDATA file.
void Export_Free_Format();
void Export_XYS();

// The background point list as a ".bgr" file; message: the reason, or the
// file written.
void Save_Background_File(bool& error, std::string& message);

// Registers dialog 183 with the kit.
void register_export_dialogs();

}  // namespace vireo2006
