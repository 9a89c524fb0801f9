// The tables of the structural report that are copied from the archive's
// loops (atoms, displacement parameters, bonds, angles, torsions and
// hydrogen bonds) and the crystal-data table, with the one scan of the
// archive's loops that they share.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// ---- The archive loop scan ------------------------------------------------

enum class LoopScan { ok, read_error, no_file };

// One pass over the archive `file`: every loop whose first data name is
// `key` (compared without case) gives its data rows, each moved to its first
// non-blank character, to `on_row`; `on_key` is told each time the key is
// met.  Further data names of the loop are skipped; a blank line, "loop_",
// a ";" line or a "#" line (skipped instead in the hydrogen-bond loop) ends
// a loop.  read_error when the first word of a line cannot be read; the line
// is then in `bad_line`.
// `on_row` also gets the loop's data names in lower case (only the key when
// the key stands outside a loop header).
using LoopRow = std::function<void(const std::string& row, const std::vector<std::string>& names)>;
LoopScan scan_archive_loop(const std::string& file, std::string_view key, bool hbond, const LoopRow& on_row,
                           const std::function<void()>& on_key = {}, std::string* bad_line = nullptr);

// Whether the archive was written by this program: the line "CIF file
// created and formatted by TESSOR" comes before any "data_" line.
bool written_by_tessor(const std::string& file);

// ---- Rows (pure builders) -------------------------------------------------

// The blank-separated words of a line as a free-format read takes them;
// `ok` false when the line cannot be read (an open quote).
std::vector<std::string> free_format_words(std::string_view line, bool* ok = nullptr);

// The items of a loop row named `wanted`, found by the loop's data names
// (`names`, lower case); without names, in the order of `wanted`.  An item
// the row lacks is "?".
std::vector<std::string> loop_items(std::string_view row, const std::vector<std::string>& names,
                                    const std::vector<std::string_view>& wanted);

// The atom row of Table 2 (without the 5 blanks the HTML and text kinds add):
// `own` for an archive of this program.
std::string atom_row(std::string_view line, bool own, const std::vector<std::string>& names);
// The anisotropic row of Table 3.
std::string aniso_row(std::string_view line, const std::vector<std::string>& names);

// An angle or torsion value as printed: the number in 7 columns with 2
// decimals and its parenthesised uncertainty in 12 columns; a value that is
// not a number is printed as it stands.
std::string angle_value(std::string_view text);

// Geometry table kinds and their rows.
enum class GeomTable { bonds = 0, angles = 1, torsions = 2, hbonds = 3 };

// The row of a geometry table from the items read and the texts of the
// coded atoms (label and symmetry suffix), in the order of the table.
std::string geometry_row(GeomTable t, const std::vector<std::string>& items,
                         const std::vector<std::string>& atom_text);

// The longest line the report builds; longer rows are cut there.
inline constexpr std::size_t report_line_max = 512;

// ---- Writers of the sections ----------------------------------------------

// Tables 2 and 3; false when an archive line could not be read (the report
// stops).
bool write_atom_tables();
// Tables 4 to 7 with their symmetry-transformation lists; false as above.
bool write_geometry_tables();
// Table 1 in the HTML, LaTeX and text kinds.
void write_crystal_data_table();

}  // namespace tessor
