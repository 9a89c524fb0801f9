// CIF files read by the calculator: the file held once in memory with the
// index of its data names, the single-item lookup, and the structure reader
// (title, cell, space group, formula and atoms).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "brtl_text.h"
#include "BRTL_IO_Formats_cif_syntax.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_types.h"

namespace tessor {

// A CIF file as read once: its lines (line ends removed, cut to 256
// characters) and, for the item lookup, the first line of each data name
// written as the first word of a line (case-folded, "/" read as "_").
struct CIF_TEXT {
  std::string file;
  std::vector<std::string> lines;
  std::unordered_map<std::string, int> first_word_line;  // 0-based line
  // The lines (0-based) whose first word opens a quote that the whole line
  // does not close, outside the text fields (between lines that begin with
  // a semicolon, where any text is a value), judged before the lines are
  // cut; bad_line is the first of them that the text still holds.
  std::vector<int> open_quote_lines;
  int bad_line = -1;
  mutable bool bad_line_told = false;  // said once for the text, by the first lookup past it
  // The title of the file when the lines of one block are kept (a paper's
  // title stands in data_global); empty otherwise.
  std::string file_title;
  // The file was refused as it was loaded, and why was said (a file that
  // is no text, a data name joined to its value by a pasted space).
  bool refused = false;
};

// The text without the blank space at either end: in CIF a tab is blank
// space as a blank is, between a data name and its value as anywhere.
inline std::string_view CIF_TRIM(std::string_view s) { return BRTL_IO_Formats::detail::cif_syntax::strip(s); }
// True for the characters of CIF blank space (a blank or a tab).
inline bool CIF_BLANK(char c) { return BRTL_IO_Formats::detail::cif_syntax::blank(c); }

// Reads the file into `text`; false when it cannot be opened, or when it
// is refused with its fault said (`refused`, no lines kept).
bool LOAD_CIF_TEXT(std::string_view file_name, CIF_TEXT& text);
// A text of several data blocks keeps the lines of one: the first block
// other than data_global that holds a cell and atom sites (else the first
// with a cell, else the first); the others are blanked, so that every line
// keeps its number; the title of the whole file is kept in `file_title`.
// Says which block is read and that EXTRACT_CIF splits the file; false
// (nothing changed) for a text of one block.
bool CIF_STRUCTURE_BLOCK(CIF_TEXT& text);

// The value of a data name that stands first on its line, from the first
// such line: the rest of that line, or the next line when the name stands
// alone.  `value` is set whenever the name was found; `found` is true when
// the value is neither empty nor begins with "?".  A line before the match
// whose first word cannot be read is reported with the file and its line
// number and the lookup gives nothing; the first report of a text is kept
// as the process's input fault (the keyword run stops after its keyword,
// as for any file refused).
void GET_CHAMP_VALUE(const CIF_TEXT& text, std::string_view item, std::string& value, bool& found);

// The line (0-based) that GET_CHAMP_VALUE takes the item from; -1 when the
// file holds no such line.
int CIF_ITEM_LINE(const CIF_TEXT& text, std::string_view item);

// "  > <item> extracted from <file> [<value>]".
void WRITE_EXTRACTED_CIF_PARAMETER(std::string_view item, std::string_view file, std::string_view value);

// The structure of a CIF file into the job; option "NO_OUT" (title and cell,
// no listing), "CELL" (title and cell with the cell known) or anything else
// (everything, listed).
void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view option);
// The same on a file already read.
void READ_CIF_STRUCTURE(const CIF_TEXT& text, std::string_view option);

// The symmetry a CIF states: its Hermann-Mauguin symbol (setting suffix
// ":H" dropped, "::R" read ":R"), Hall symbol and listed operators, and the
// group they build (the symbol first, then the Hall symbol, then the
// operators; number 0 when none gives one).
struct CIF_SYMMETRY {
  std::string hm, hall;
  bool hm_line = false;  // an H-M item is there, whatever its value
  std::vector<std::string> operators;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
  // An operator loop the reader refused (an operator that does not read, a
  // row cut short): "file F, line N, <tag>: ...", and no operators.
  std::string fault;
};
// With the file's cell, a plain R symbol without operators takes the axes
// of the cell (the library's rule); a cell of neither axes is a fault.
CIF_SYMMETRY READ_CIF_SYMMETRY(const CIF_TEXT& text, const std::array<float, 6>* cell = nullptr);

// Smallest and largest Ueq of the atoms whose symbol begins with C, listed
// when `listing` (the caller's listing is on) and the screen output are on.
void GET_UEQ_C_MIN_MAX(bool listing = true);

// Experiment data of the CIF file of a reflection loop.
inline std::string CIF_job = "job";             // the sample name, blanks removed
inline brtl::FString<16> anti_cathode;          // anode of the tube, from the wavelength
inline brtl::FString<64> input_crystal_system;  // "Triclinic", ... "Cubic"
inline bool UB_matrix_read = false;

// The first wavelength above 0.01 of "_diffrn_radiation_wavelength" or
// "_cell_measurement_wavelength" (value on the line, or on the line after
// the name and its "_diffrn_radiation_wavelength_id"); unchanged when none.
bool GET_WAVELENGTH_FROM_CIF_FILE(const CIF_TEXT& text, float& wavelength);
// The six cell items written in column 1 with their values on the line;
// false, with a message and the cell unchanged in its missing parameters,
// when one of the six is absent.
bool GET_CELL_PARAMETERS_FROM_CIF_FILE(const CIF_TEXT& text, std::array<float, 6>& cell,
                                       std::array<float, 6>& cell_esd);
// 10.1234(12) gives 10.1234 and 0.0012; without parentheses the
// uncertainty stays.
// False, the value unchanged, when the text does not begin with a finite number.
bool GET_CELL_PARAM(std::string_view value_text, float& value, float& esd);
// The nine "_diffrn_orient_matrix_UB_ij" items written in column 1, up to UB_33.
void GET_UB_MATRIX_FROM_CIF_FILE(const CIF_TEXT& text, brtl::Mat3f& ub);
// "TRIC", "MONO", ... "CUB" from "_symmetry_cell_setting" or
// "_space_group_crystal_system"; unchanged for another word.
void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(const CIF_TEXT& text, std::string& code);
// The Hermann-Mauguin symbol without its quotes; "?" when none.
void GET_HM_FROM_CIF_FILE(const CIF_TEXT& text, std::string& symbol);
// Earlier forms of the two: the first line beginning with either data name,
// its value read as one free-format word (quotes dropped; unquoted, it ends
// at a blank, comma or slash); the system's name in lower case.
void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE_OLD(const CIF_TEXT& text, std::string& code);
void GET_H_M_FROM_CIF_FILE(const CIF_TEXT& text, std::string& symbol);
// The line (0-based) of the first data row of the loop holding
// "_refln_F_squared_sigma" (the number of lines when there is none) and
// whether that loop carries direction cosines.
void READ_LINES_BEFORE_HKL(const CIF_TEXT& text, int& first_row, bool& cos_dir);

inline bool echo_CIF_extraction = false;  // each item taken over is reported

// The experiment items of an import CIF written by a program: each item at
// the start of its line, case as written, its value on the line (formula,
// cell-measurement texts, radiation texts, crystal shape, colour and size).
// A bad value is reported and the line skipped.
void GET_CIF_PARAMETERS_FROM_IMPORT_CIF(const CIF_TEXT& text);

// The descriptive items of a structure CIF, after its structure: database
// code, mineral name, crystal description, colour and size, Z, formula,
// formula weight, wavelength, cell texts and the volume; while an archive is
// being built also the data-collection, data-reduction and refinement items,
// the hydrogen treatment and the absolute-structure text.
inline bool create_archive = false;
// The operators the refinement CIF of an archive lists, in its order and
// form; the archive's symmetry loop writes them in place of the group's.
inline std::vector<std::string> archive_operators;
void READ_CIF_INPUT_FILE_OWN(const CIF_TEXT& text);
// The items of a structure CIF read as the job's structure (READ_CIF): those
// of the structure CIF read before go first (FORGET_STRUCTURE_CIF_ITEMS),
// and what this file gives is remembered for the next structure read.
void READ_STRUCTURE_CIF_ITEMS(const CIF_TEXT& text);
// Each item the last structure CIF set that still holds its value goes back
// to what the job held before that file; any other structure read calls it.
void FORGET_STRUCTURE_CIF_ITEMS();
// "constr", or "mixed" when a hydrogen atom of the atom-site loop carries a
// calc flag not beginning with "c"; unchanged when the file has no atom-site
// loop.
void DETERMINE_H_TREATMENT(const CIF_TEXT& text, brtl::FString<256>& treatment);

// The experiment items of a further experiment CIF, looked up by name (the
// first source wins for the crystal texts, the cell-measurement counts and
// the temperature; the device and radiation texts take the file's value).
void GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2(const CIF_TEXT& text);
// The same on the named file, read into `text` for the caller's next reader;
// false, with a message naming the file, when it cannot be read.
bool GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2(std::string_view file_name, CIF_TEXT& text);

// The SQUEEZE listing beside a structure: the first of SQUEEZE_file,
// "platon_sqr.sqf", stem + ".sqf" and "sqz.sqf" that exists, read into
// SQUEEZE_lines (each reading starts them afresh, at most
// MAX_SQUEEZE_LINES kept) and handed to the CIF output.
inline bool SQUEEZE_used = false;
void READ_SQUEEZE_FILE(std::string_view stem);

// Minimum / maximum transmission of the absorption correction from the
// comment lines of import.cif; -999 while unknown.
inline float SADABS_ratio = -999.0f, SADABS_Tmin = -999.0f, SADABS_Tmax = -999.0f;
void GET_SADABS_RATIO();

// Columns of the loop of a data name, the loop being the data-name lines
// after a line beginning with "loop_"; a line holds a name when the name
// occurs anywhere in it.  Position of the name among the loop's names (from
// 1), 0 when the file does not hold it or no "loop_" line stands before it.
int GET_CIF_CHAMP_NUMOR(const CIF_TEXT& text, std::string_view name);
// The number of "_atom_site_" names of the loop holding the name and the
// line (from 1) of its "loop_"; both 0 when there is no such loop.
void GET_CIF_CHAMP_NB(const CIF_TEXT& text, std::string_view name, int& names, int& loop_line);
// The atom-site columns of the archive builder (entries 1 to 14).
inline std::array<int, 15> atom_site_columns{};
void GET_CIF_NUMORS(const CIF_TEXT& text);

// The structure and the descriptive items of a CIF file, listed; the file
// becomes the job's input CIF.
void READ_CIF_WITH_ITEMS(std::string_view file_name);

// READ_CIF, READ_CIF_FILE, CIF_FILE and OPEN_CIF; false for other keywords.
bool RUN_CIF_KEYWORD(std::string_view keyword);

// The SHELX files a refinement CIF carries, named after the CIF and each
// data block: SHELXL form (text fields of the instruction, reflection and
// FAB files; a CIF created by Olex2 goes on to the Olex2 form) and Olex2
// form (the instructions as a text field, the reflections as a loop, put
// into the reflection arrays).  Both read `archive_CIF_name`.
void EXTRACT_FROM_CIF();
void EXTRACT_FROM_CIF_OLEX();
// One CIF file per data block of `multi_CIF_name` (a global block adds its
// lines to the block before it).
void EXTRACT_CIFS_FROM_CIF();
// `archive_CIF_name` copied into `archive_HKL_name` with the reflection text
// fields of `HKL_CIF_name` in place of its marker line; ends the program.
[[noreturn]] void ADD_HKL_INTO_CIF();

// The edit descriptors that line up the values of one row on their decimal
// points (comma-separated, without parentheses): per value a piece of 10 to
// 13 columns chosen by its sign and size; mode 0 any sign, 100 positive
// values up to three integer digits (angles), -100 signed ones (torsion
// angles); any other mode adds nothing.
void GET_FMT(int count, std::span<const std::string> values, std::string& format, int mode);
// The bond ("BONDS"), angle ("ANGLES"), torsion-angle ("TORSION") or
// hydrogen-bond ("HTAB") loop of the CIF read, listed with its values lined
// up; a message when the CIF has no such loop.
void WRITE_CIF_OUTPUT(std::string_view kind);

// The names of the CIF files of the current folder, in name order, into
// the list file `CIF_list_name`, opened in the editor (no file when the
// folder holds no CIF).
void CREATE_CIF_BUFFER_FILE();
// The CIF files named in `CIF_list_name` joined into <list stem>_global.cif:
// a title block, a data_global block with the authors (authors_list.txt,
// else the user of the settings), then each file from its first data block
// on, framed as a numbered compound when there are several.
void CREATE_GLOBAL_CIF_FILE();

}  // namespace tessor
