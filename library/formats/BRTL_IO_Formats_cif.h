// CIF files: the item readers, the crystal-structure reader and its atom
// loops.
//
// Data names, "loop_" and "data_" are matched without regard to case, as CIF
// is case-insensitive; values keep their case.  A value may be quoted ('...'
// or "...", closed by the quote followed by a blank) or unquoted; "?" and "."
// are the marks of an unknown or inapplicable value.  Loops are read by the
// CIF syntax: a loop's rows may run over several lines and end at the next
// data name, "loop_" or "data_".
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"
#include "brtl_bounds.h"

namespace BRTL_IO_Formats {

// Capacities of the CIF structure reader: data blocks of a file and
// symmetry operators of a block.
inline constexpr int max_cif_phases = 249;
inline constexpr int max_cif_operators = 192;

// Data names are read in either form of the dictionaries: the DDLm form
// ("_cell.length_a", "_atom_site.fract_x") is the same item as the older
// one ("_cell_length_a").  CIF_Data_Name gives a name in lower case and
// the older form, as every CIF reader of the suite looks names up.
std::string CIF_Data_Name(std::string_view name);

// The refusal of a cell whose lengths are not all given (an item absent,
// or ? or .): "no value for _cell_length_b _cell_angle_alpha: the cell
// cannot be read", naming every item without a value; empty when the three
// lengths are given (an angle alone absent is the dictionaries' default of
// 90 degrees).  A structure reader refuses such a file with it, and never
// computes with a cell of 1 A.
std::string CIF_Cell_Missing(const std::array<bool, 6>& given);

// Item readers.  Each takes lines first..last (clipped), sets its outputs to
// their defaults and fills them from the first line holding the data name;
// `first` is moved to that line (unchanged when the name is absent).  Texts
// are cut or padded to the size() of the caller's string (a string of size 0
// receives the value whole).  No error is reported: a missing or unreadable
// item leaves the default.

// a, b, c, alpha, beta, gamma (default 1, 1, 1, 90, 90, 90) and their
// standard deviations (default 0); a value may stand on the line after its
// name.
void Read_CIF_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std = nullptr);
// "_chemical_name_common", else "_chemical_name_systematic"; blank default.
void Read_CIF_Chemical_Name(std::span<const std::string> lines, int& first, int last, std::string& name);
// "_chemical_formula_sum": element symbols and, when given, their counts.
// At most elem.size() elements are read (and counts->size() counts).
void Read_CIF_Chemical_Formula(std::span<const std::string> lines, int& first, int last, int& n_elem,
                               std::span<std::string> elem, std::span<float>* counts = nullptr);
// "_symmetry_space_group_name_Hall", else "_space_group_name_Hall".
void Read_CIF_Hall_Symbol(std::span<const std::string> lines, int& first, int last, std::string& hall);
// "_symmetry_space_group_name_H-M", else "_space_group_name_H-M_alt", with
// the suffixes S, Z, H, R, 1 turned into the library's choices (":1", ":R",
// none for the hexagonal axes).  `marked`, when given, tells whether the
// item holds the unknown or inapplicable mark (? or ., quoted or not, on
// its line or the next): a symbol the file says it does not give, not one
// that failed to read.
void Read_CIF_HM_Symbol(std::span<const std::string> lines, int& first, int last, std::string& hm,
                        bool* marked = nullptr);
// "_diffrn_radiation_wavelength" (default 0.71073).
void Read_CIF_Wave(std::span<const std::string> lines, int& first, int last, float& wave);
// "_diffrn_ambient_pressure" in GPa (the file's kPa times 1.0E-6); default 0
// and 1.0E-5.
void Read_CIF_Pressure(std::span<const std::string> lines, int& first, int last, float& p, float& sp);
// "_diffrn_ambient_temperature" (default 298 and 1).
void Read_CIF_Temp(std::span<const std::string> lines, int& first, int last, float& t, float& st);
// "_symmetry_equiv_pos_as_xyz", else "_space_group_symop_operation_xyz": the
// operators of the loop (or of the single item), quoted or not, as written.
// At most ops.size() are stored; n_op counts those stored.  `first` is left
// on the first line after the loop.  Failures (nothing stored): a loop cut
// inside a row, " => <place>, <tag>: <why>" for an operator the symmetry
// reader refuses (why: its error text, such as "Invalid translation... z+nan
// in operator string ..."), its place "line N" (the caller names the
// file).  Read_CIF_Structure refuses them alike.
void Read_CIF_Symmetry_Operators(std::span<const std::string> lines, int& first, int last, int& n_op,
                                 std::span<std::string> ops);
// "_publ_section_title" (quoted, unquoted, or a text field).
void Read_CIF_Title(std::span<const std::string> lines, int& first, int last, std::string& title);
// "_cell_formula_units_Z" (default 0).
void Read_CIF_Z(std::span<const std::string> lines, int& first, int last, int& z);

// The atom-site loop and the anisotropic loop of lines first..last into
// atoms (reset first; n_atom atoms).  Coordinates, occupancies and
// displacements are kept as written (occupancy 1 when there is no column);
// atoms of the anisotropic loop get thermal type "aniso" with their U terms
// (given as U_ij, or as B_ij or beta_ij and turned into U, betas over the
// block's cell); an atom whose U or B (iso or equiv) is "?" or "." takes
// the Ueq of its anisotropic row; an atom without a type symbol takes the
// element of its label's leading letters.
// `first` is set to the last line of the later of the two loops.
// Failures: " Error reading atoms" (no atom loop, or no x, y or z column),
// " Error reading atoms: atom <label> has no displacement: its
// U_iso_or_equiv is . and no anisotropic row gives it (line N)", " Error
// reading atoms: atom <label> has no type symbol and its label names no
// element (line N)", the refusal of the block's cell when betas need it,
// " Error reading atoms: <what> of atom <label> is not a number: <word>",
// " Error reading atoms: <what> of atom <label> beyond +-<bound>: <word>
// (line N)".  A U (isotropic or a term of the anisotropic loop) is bounded
// by `max_u`, a B by 8 pi^2 max_u: a program whose structure files have a
// tighter bound than the library's gives it here, so that the one check
// names the line of the value.
void READ_CIF_atom(std::span<const std::string> lines, int& first, int last, int& n_atom,
                   BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, double max_u = brtl::bounds::max_u_iso);

// The space group of a structure: the Hermann-Mauguin symbol, else the Hall
// symbol, else the operators as generators.  When operators are listed a
// symbol's group must hold them all; a bare symbol then tries its other
// setting choices before the operators decide.  With the file's cell (a b
// c alpha beta gamma), a plain R symbol without operators takes the axes of
// the cell (":R" on a rhombohedral cell); on a cell of neither axes it is
// refused in the error state of the formats.  Failures of the symmetry
// routines stay in their error state.
void Build_CIF_Space_Group(const std::string& hm, const std::string& hall, const std::vector<std::string>& ops,
                           BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                           const std::array<float, 6>* cell = nullptr);

// One data block of lines 1..nlines (phase 1, the first block that is not
// "data_global", when absent) into cell, spg and atoms.  The group comes from
// the Hermann-Mauguin symbol, else the Hall symbol, else the operators as
// generators; when the file lists operators that the group of a symbol does
// not hold (an origin choice under a bare symbol), the other setting choices
// of the symbol are tried, then the operators.  Occupancies become
// occupancy x site multiplicity / general multiplicity; U terms become betas
// and isotropic atoms get B = 8 pi^2 Ueq.  Failures: " => Too many phases in
// this file ", that of CIF_Cell_Missing after " => ", a cell item that is
// no number or a cell out of bounds (with its line),
// " => No Space Group/No Symmetry information in this file ",
// " => Too many symmetry operators in this file: at most 192", those of
// READ_CIF_atom.  The error state is not cleared on entry.
void Read_CIF_Structure(std::span<const std::string> lines, int nlines, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                        std::optional<std::string_view> frame = std::nullopt, std::optional<int> phase = std::nullopt);

namespace detail {
// Read_CIF_Structure on lines held as views (of a file read whole), for
// the structure-file reader.
void read_cif_structure(std::span<const std::string_view> lines, int nlines,
                        BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                        std::optional<std::string_view> frame = std::nullopt, std::optional<int> phase = std::nullopt);
}  // namespace detail

}  // namespace BRTL_IO_Formats
