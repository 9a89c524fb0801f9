// SHELX .ins and .res files: the instruction readers, the crystal-structure
// reader and the starting instruction-file writer.
//
// An instruction is the first word of a line (any case), sought from
// `first` on; `first` is moved to the line found, so the usual order TITL,
// CELL, ZERR, LATT, SYMM, SFAC, UNIT, FVAR is expected when one reader
// follows another.  Text after "!" is a comment and a REM line is a remark:
// instruction names in them are no instructions.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <algorithm>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Capacities: species of the SFAC lines, free variables of FVAR kept by the
// structure reader, operator texts of a structure.
inline constexpr int max_shx_species = 15;
inline constexpr int max_shx_fvar = 15;
inline constexpr int max_shx_operators = 192;

// Item readers; a missing instruction or a wrong count of numbers leaves
// the defaults.  The one error: a CELL line whose values do not read as a
// wavelength and six cell parameters (" => The CELL line <n> does not read
// as a wavelength and six cell parameters: <line>"; the cell stays zero).  Texts are cut or padded to the
// size() of the caller's string (size 0: the value whole).
// "TITL": the rest of the line.
void Read_SHX_Titl(std::span<const std::string> lines, int& first, int last, std::string& title);
// "CELL" with 7 numbers (wavelength, a, b, c, alpha, beta, gamma), then
// "ZERR" with 7 (Z and the six deviations) sought from the CELL line.
void Read_SHX_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std = nullptr, float* wave = nullptr, int* z = nullptr);
// "LATT" with one number (default 1).
void Read_SHX_Latt(std::span<const std::string> lines, int& first, int last, int& latt);
// Every "SYMM" line from `first` on, as written; at most ops.size() stored,
// n_op counts the SYMM lines found.  `first` is left after the last one.
void Read_SHX_Symm(std::span<const std::string> lines, int& first, int last, int& n_op, std::span<std::string> ops);
// The species of the "SFAC" lines (short form: names; long form: the name
// before its coefficients) and, when given, the numbers of "UNIT" sought
// from the SFAC line.  At most species.size() names and counts->size()
// counts are stored; n_sp counts the names found.
void Read_SHX_Content(std::span<const std::string> lines, int& first, int last, int& n_sp,
                      std::span<std::string> species, std::span<float>* counts = nullptr);
// "FVAR": every FVAR instruction, each continued over its "=" lines, in
// order: the count of free variables they define and the first fvar.size()
// of them (elements after the last number 0); without FVAR 1 and every
// element 1.0.  `first` is left at the first FVAR line.
void Read_SHX_Fvar(std::span<const std::string> lines, int& first, int last, int& n_fvar, std::span<float> fvar);

// The atom lines of first..last: "=" continuations joined; lines whose first
// word is a SHELX instruction (REM, AFIX, PART, SUMP, DFIX, ...) are never
// atoms; the scan stops at END.  Forms: label sfac x y z [sof [U [peak]]] and
// label sfac x y z sof U11 U22 U33 U23 U13 U12 (on one line or continued).
// Fixed coordinates, occupancies and displacements (+10; a U_ij -10) and
// free variables (an occupancy or a U of 10m+p: p x fv(m); -(10m+p):
// p x (1 - fv(m))) are decoded; riding atoms (Uiso -0.5 to -5) get that
// multiple of the Ueq of the last non-hydrogen atom before them.  n_fvar is
// the count of free variables the file defines, fvar.size() the reader's
// bound: a code of a free variable past the bound or not defined, and a U
// decoded beyond +-10 A^2, are refused with the line.
// Failures: " Read_SHX_Atoms: atom <label> has the scattering-factor number
// <k>; the SFAC lines hold <n> species"; an item of an atom line that is no
// finite number (nan, inf, 1e39) or lies beyond its bound, named with the
// file, line and atom.
void Read_SHX_Atoms(std::span<const std::string> lines, int first, int last, int n_fvar, std::span<const float> fvar,
                    std::span<const std::string> species, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                    BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);

// Cell, space group (SYMM lines and LATT as generators) and atoms of lines
// 1..nlines.  Occupancies are kept as SHELX gives them (its sof already
// holds the site multiplicity over the general multiplicity); U terms become
// betas, every atom gets B = 8 pi^2 Ueq.  Failures: " => Too many SFAC
// species: at most 15", " => Too many symmetry operators: at most 192",
// that of a bad CELL line, those of Read_SHX_Atoms.  The error state is not cleared on entry.
// Lines without an HKLF or END instruction are read as they are, and
// form_notices gets "file <name>, line <n>: the file ends without its HKLF or
// END line: it may be cut short." (n the last line; "line <n>" alone when
// no file is being read).
void Read_SHX_Structure(std::span<const std::string> lines, int nlines, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                        std::optional<std::string_view> frame = std::nullopt);

// Writes a starting instruction file: TITL, CELL, ZERR, LATT, SYMM, SFAC
// and UNIT (the species of the atoms by chemical symbol in order of first
// appearance, and their numbers in the cell, occupancy x general
// multiplicity summed), the job cards of `code` (0 PATT, 1 TREF, 2 L.S. with
// the atoms), HKLF 4 and END; every number of CELL and ZERR has a blank
// before it.  A group whose inversion centre is off the origin ends the file
// with " ERROR: Origin not at -1 " after ZERR, more than 15 species with
// " ERROR: more than 15 species "; either sets err_form with that text and
// closes the file.  Otherwise the file is complete on disk on return and left
// open on its unit (61, or the unit that held it).
// A SHELX line holds 80 columns: the title written after a head of
// head_width columns (and before a tail of tail_width) is cut to fit.
inline std::string_view shelx_title(std::string_view title, std::size_t head_width = 5, std::size_t tail_width = 0) {
  const std::size_t room = 80 > head_width + tail_width ? 80 - head_width - tail_width : 0;
  return title.substr(0, std::min(title.size(), room));
}

// The names of atoms in a SHELX file, whose readers take a name of at most
// four characters (letters, digits and "'", beginning with a letter; case
// does not count): a label that is such a name, no instruction, and that
// no other atom holds is kept as it is; a longer one is cut to four where
// that cut is such a name and no other atom's label or cut; any other
// (a digit first, an underscore, two atoms of one label, "O1a" beside
// "O1A") becomes the element (the first letters of its type, or of the
// label) and a running number that no other atom holds ("Al1_10_1" and
// "Al1_10_2" become "Al1" and "Al2"; past "Cl99" the symbol, a letter and
// a letter or digit, then the symbol, a digit and a letter; past "O999"
// the letter, a letter and two digits).  `types` holds the type of each
// label (missing ones blank).
std::vector<std::string> shelx_atom_names(std::span<const std::string> labels, std::span<const std::string> types);

void Write_SHX_Template(std::string_view filename, int code, std::string_view title, float lambda, int z,
                        const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                        const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);

}  // namespace BRTL_IO_Formats
