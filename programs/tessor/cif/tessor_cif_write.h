// CIF files written by the calculator: the one CIF output stream, the item
// writer with its selectors, section headers and uncertainties, and the
// files built on them (the current structure, the PyMOL file, struct.cif,
// the PowderCell and CaRIne exports).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace tessor {

// ---------------------------------------------------------------------------
// The CIF output stream (unit 41).  Its opener owns it: ACTA on tessor.cif,
// each file builder on its own file (a builder's file stacks on an open
// tessor.cif and gives it back when it closes).  Lines are held in memory
// and the file is written when its opener closes it, or when the program
// ends (a stop after a failure message included): each data name then
// appears once per data block with the last value written, a loop row
// written apart from its loop joins the loop with its column count, a loop
// without rows is left out and a data name without a value gets "?".

// Opens the stream on `file` (created, or replaced); false, with a message
// naming the file, when it cannot be created.
bool OPEN_CIF_OUTPUT(std::string_view file);
// Opens the stream on `file` for appending: a missing file is created, an
// existing one keeps every line and gets the stream's lines after them when
// it is closed; false, with a message naming the file, when it cannot be
// opened for writing.
bool OPEN_CIF_OUTPUT_APPEND(std::string_view file);
// Writes and closes the file on top of the stream; false, with a message
// naming the file, when it cannot be written (a replaced file is then removed,
// an appended one keeps its earlier lines).
bool CLOSE_CIF_OUTPUT();
// Closes the file opened last with `tail` after its tidied lines, the whole
// written at once (a file completed by a later step of the run, such as the
// import CIF's reflections, takes the old file's place only when whole).
bool CLOSE_CIF_OUTPUT_WITH(const std::vector<std::string>& tail);
// Drops the file on top of the stream without writing its lines (the file
// created by the opener stays, empty, for the caller to remove).
void DISCARD_CIF_OUTPUT();
// Whether the stream is open, and the name of its file ("" when closed).
bool CIF_OUTPUT_IS_OPEN();
// Whether the file on top of the stream was opened for appending.
bool CIF_OUTPUT_APPENDS();
std::string CIF_OUTPUT_FILE();
// Whether the file on top of the stream is `file` (its name as opened).
bool CIF_OUTPUT_HOLDS(std::string_view file);
// Writes every open file of the stream (the program is ending).
void FLUSH_CIF_OUTPUTS();
// One line, trailing blanks removed; nothing when the stream is closed.
void CIF_OUT(std::string_view line);
// The lines of one CIF text as written from the held lines (above).
std::vector<std::string> TIDY_CIF_LINES(const std::vector<std::string>& lines);

// "data_" + the name, blanks written "_"; "data_" + fallback when blank.
std::string CIF_BLOCK_LINE(std::string_view name, std::string_view fallback = "tessor");
// A value as a CIF token: "?" when blank, as it is when it is one word or
// already quoted, else in single quotes (double quotes, then a text field,
// when it holds single quotes followed by a blank).  A text field gives
// several lines.
std::vector<std::string> CIF_VALUE_LINES(std::string_view value);

// `WRITE_CIF`: one line to the stream.  `WRITE_CIF_ADDRESS`: a text field of
// the addresses, pieces split at "\\" pairs, the second and third address
// only when not "?".
void WRITE_CIF(std::string_view text);
void WRITE_CIF_ADDRESS(std::string_view first, std::string_view second, std::string_view third);
// The accented letters of the text (Latin-1 byte or UTF-8 form) become
// their CIF forms; any other character outside ASCII becomes "?" and is
// reported once per text.
void VERIF_CIF_CHARACTER(std::string& text);

// The moiety formula of the structure ("?" while unknown).
inline std::string moiety_formula = "?";
// The data_global block of the contact author and the publication items,
// and the TEXT section of the publication texts, on the CIF stream.  A
// blank e-mail or ORCID identifier is written "?".  The author block is
// data_global unless the caller names another block.
void WRITE_CIF_AUTHOR(std::string_view block = "global");
void WRITE_CIF_TEXT();

// ---------------------------------------------------------------------------
// The item writer and its helpers.

// One group of CIF lines per selector, appended to the open stream; an
// unknown or empty selector gives an empty line.
void WRITE_CIF_FILE(std::string_view selector);
// The framed section title: empty line, separator, centred title,
// separator, a line of one blank.
void WRITE_CIF_SECTION(std::string_view title);
// Cell parameter i (1-6, 7 the volume) with its uncertainty in units of its
// last decimal.
void WRITE_CIF_CELL_PARAMETER(int i);
// Its value field: F10.d with the uncertainty in parentheses when it shows.
std::string CIF_CELL_VALUE(int i);
// b (and c for a cubic cell) read as the value of a without its uncertainty.
void CHECK_CELL_PARAM();
// The uncertainty text of cell parameter `index` (1-7) and the formats of the
// value with and without it; `esd_text` keeps its preset text when the
// uncertainty is 0 at the value's decimals or reaches 100.
void CREATE_ESD_STRING(int index, std::string& esd_text, std::string& format_esd, std::string& format_plain);
inline std::string value_format = "(F6.4)";

// The sample identifier from the first line of the CIF text holding "data_".
void GET_SAMPLE_ID(const std::vector<std::string>& lines);

// The flag of a cell read from a SHELX file named by the input-file keyword.
inline bool keyword_INS_file = false;

// ---------------------------------------------------------------------------
// Files.

// The CIF of the current structure: CIF_output_name, else named after the
// SHELX, PCR or CEL file read ("_ins.CIF", "_pcr.CIF", "_cel.CIF"), else
// "tessor_.cif"; the file becomes the job's CIF file.
inline std::string CIF_output_name;
inline bool INPUT_CEL = false;
inline std::string CEL_input_name;
void CREATE_CIF_FROM_STRUCT();
// The PyMOL CIF of the structure file just read: <stem>_<kind>_pml.CIF.
inline std::string PYMOL_CIF_name;
void CREATE_CIF_PYMOL_FILE(std::string_view file_name, std::string_view kind);
void CREATE_CIF_FILE_FOR_PYMOL();
// struct.cif for the structure-solution programs (the seven program texts
// are quoted in place).
void CREATE_STRUCT_CIF();
// The PowderCell .CEL and CaRIne .ACE files of the structure read (CIF,
// then SHELX, then PCR); FILE= names and the OUT echo of their keywords.
inline std::string CEL_output_name, ACE_output_name, CEL_file_name, ACE_file_name;
inline bool structure_file_echo = false;
void CREATE_CEL_FROM_CIF();
void CREATE_ACE_FROM_CIF();

// The experiment of a Bruker data collection, from the frame headers in the
// parent folder: texts "?" until read; per scan 1 to 50.
inline std::string experiment_date, experiment_temperature = "?", detector_temperature = "?";
inline std::string X_ray_voltage = "?", X_ray_current = "?", collection_software = "?", detector_type = "?";
inline std::array<bool, 51> scan_frame_found{}, fast_scan{};
inline std::array<std::string, 51> scan_axis;
inline std::array<float, 51> scan_time{}, scan_width{}, scan_DX{}, scan_theta{}, scan_omega{}, scan_phi{}, scan_chi{},
    scan_temperature{};
void GET_EXPERIMENT_FEATURES();
// import.cif: its header block up to "data_collect", left open.
void CREATE_IMPORT_CIF();
// Whether the text (trailing blanks aside, any case) is one of the
// institute's team codes.
bool TEST_NOLV(std::string_view text);
// The staff table from Nolv_effectif.txt in the folder named by TESSOR
// (name in columns 1-16, team in 40-50 from the first non-blank
// character; "!" and "#" lines are comments); kept when the file is absent.
inline constexpr int MAX_STAFF = 50;
inline std::string TESSOR_folder, staff_file_name = "?";
inline std::array<std::string, MAX_STAFF + 1> staff_name, staff_team;
inline int nb_staff = 0;
void NOLV_EFFECTIFS();
// The team of a person of the staff table (reloaded first); unchanged when
// the person is not found.
void GET_TEAM_NOLV(std::string_view name, std::string& team);
// P4P.cif ("P4P") or import.cif ("IMPORT") with the cell, crystal,
// absorption and diffractometer groups; the file is closed.  False when the
// file could not be created or written (told on the screen).
bool CREATE_CIF_P4P_IMPORT(std::string_view kind);

// ACTA / CIF (open tessor.cif with its title and data block) and ACTA_OFF /
// CIF_OFF; CREATE_CIF [name], CREATE_CEL, CREATE_ACE and CREATE_CIF_PYMOL;
// false for other keywords.
bool RUN_CIF_WRITER_KEYWORD(std::string_view keyword);

}  // namespace tessor
