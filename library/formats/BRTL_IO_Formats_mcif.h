// Magnetic CIF files: the reader (group, cell, atoms with moments), the
// completion of a group read from such a file, the symmetry constraints of
// magnetic moments and the magnetic CIF writer.
//
// The reader splits the file by the CIF syntax (see BRTL_IO_Formats_cif.h)
// and reads the first data block.  Both the older underscore names and the
// newer dotted names of the items are read; where a file gives one item
// under several names, the name written later in the file wins.  Rows of the
// operator, centring, moment and moment-constraint loops are read one line
// each; the other loops by their columns.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Capacities of the magnetic CIF reader: rows of the operator, centring,
// atom-site, moment and moment-constraint loops; rows of the loops of
// propagation vectors, irreducible representations and atom types.  A loop
// with more rows fails with " Too many rows in the loop <first item> of the
// MCIF file: at most <n>".
inline constexpr int max_mcif_rows = 384;
inline constexpr int max_mcif_small_rows = 48;

// Reads a magnetic CIF file into mgp (reset first), atoms (emptied first)
// and, when the file gives the cell length a, cell.  The group is completed
// by Complete_MCIF_Group.  Failures set err_form (cleared on entry); the
// records then hold what was read so far.  Messages: "The file <name>
// contains nothing", " Error reading the number of the parent space
// group", " Error reading the magnetic unit cell parameter 'a' -> <why>"
// (b, c, alpha, beta, gamma), the header errors of the loops
// (" Error reading the propagation vector loop" and others), " Error
// reading the asymmetric unit of magnetic atoms" (an atom-site loop
// without x, y or z), " No symmetry operators have been provided in the
// MCIF file <name>", " Error reading the time inversion in line: <row>",
// " Error reading the symmetry operator in line: <row>", " Error reading
// magnetic moment #   n -> 4-5 items expected in this line: 'Label mx my
// mz', read: <row>", the capacity error above and those of the completion.
void Read_MCIF_File(std::string_view filename, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                    BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                    BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);

// Puts a group whose Multiplicity operators were listed in any order into
// canonical form: the identity first, the primed inversion at the origin
// second (when there is one and the group is not grey), the reduced set,
// its inversion images (with -1 at the origin), one block per
// anti-translation and one per further lattice translation; Latt, ALatt,
// Num_Ops (the reduced set), Centre_Info, Centre_Coord and MagType are set
// and every symbol is written anew (magnetic CIF form).  A grey group
// (holding the pure time inversion) gets MagType 2 and no anti-translations
// and is held as the data base holds grey groups: its operators without
// time inversion (half of those listed), each with a null moment matrix
// and time inversion -1.  Failures (err_form): "The identity operator
// is not provided in the mCIF file", " Warning! Multip=   n Calculated
// Multip:    m" (the operators are not a group of the translations found),
// " => Problem! the multiplicity   n has not been recovered, value of
// ng=  m".
void Complete_MCIF_Group(BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp);

// Replaces the moment of an atom at x by its symmetry-allowed form under
// the stabiliser of x in mgp and sets the refinement codes of its three
// components (0 fixed; else sign(m) (10 p + |m|) for parameter p and
// multiplier m); ncode, the last parameter number in use, is advanced by
// the number of free parameters.  Nothing happens when every entry code is
// 0.  The stabiliser (order, operator numbers ptr, translations atr) is
// used when all three are given, else it is computed.  Which components
// are free, tied or fixed follows from the site symmetry alone, not from
// the values of the moment.  With lun every step is listed on that unit.
// A given stabiliser that is larger than its lists, than 48 operators, or
// that names an operator the group does not hold fails with err_form set
// and nothing changed.
void Get_Magnetic_Moment_Constraints(const brtl::Vec3f& x, brtl::Vec3f& moment_xyz,
                                     const BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                     int& ncode, brtl::Vec3f& codes, std::optional<int> order = std::nullopt,
                                     std::optional<std::span<const int>> ptr = std::nullopt,
                                     std::optional<std::span<const brtl::Vec3f>> atr = std::nullopt,
                                     std::optional<int> lun = std::nullopt);

// The constraint of Get_Magnetic_Moment_Constraints with its listing: the
// moment is replaced by its form under the site symmetry (zero at a grey
// point group or a paramagnetic site) and the codes of its free components
// are set; every step is written on the printing unit lun, and with no
// unit nothing is written.
inline void Write_Magnetic_Moment_Constraints(const brtl::Vec3f& x, brtl::Vec3f& moment_xyz,
                                              const BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                              int& ncode, brtl::Vec3f& codes, std::optional<int> lun = std::nullopt,
                                              std::optional<int> order = std::nullopt,
                                              std::optional<std::span<const int>> ptr = std::nullopt,
                                              std::optional<std::span<const brtl::Vec3f>> atr = std::nullopt) {
  Get_Magnetic_Moment_Constraints(x, moment_xyz, mgp, ncode, codes, order, ptr, atr, lun);
}

// The same constraint rules for a vector of n components under the
// projection matrix proj (n x n, column by column; overwritten): nfree free
// parameters, the multiplier and the symbol ("0" or the parameter's
// letter; blank-padded to the size() of each text, whole in an empty one)
// of each component, and the constrained vector.  The spans hold
// at least n elements (proj n*n); n must lie in 1..26.
void Get_Vector_Constraints(int n, std::span<const float> v, std::span<double> proj, int& nfree,
                            std::span<float> multipliers, std::span<std::string> symbols, std::span<float> v_out);

// The web address written in the header of magnetic CIF files.
inline std::string mcif_source_address = "https://ondrel.example.org/brantle";

// Writes the magnetic structure as a magnetic CIF data block on the open
// unit lun (appended; the unit is not closed).  The cell written is cell
// when mgp.m_cell is true, else alt_cell when given, else none.  The
// operators of a grey group are written once without and once with time
// inversion, as the file lists them.  Every file
// written reads back through Read_MCIF_File.
void Write_MCIF_File(int lun, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                     const BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                     const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                     const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* alt_cell = nullptr);

}  // namespace BRTL_IO_Formats
