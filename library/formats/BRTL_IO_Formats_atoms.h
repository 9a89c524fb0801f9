// ATOM lines and anisotropic lines of QBF files.
//
//   ATOM label symbol x y z [Biso [Occ [Spin [Charge]]]] [Moment: mx my mz] [# text]
//   U_IJ u11 u22 u33 u12 u13 u23     (or B_IJ, or BETA), on the line after
//
// Every number may carry its standard deviation in parentheses.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// One ATOM line into `atom` (set to its defaults first).  On return `line`
// holds the numbers that followed the symbol.  The label keeps up to 20
// characters.  A charge of 0 is taken from the symbol: "Fe3+" 3, "O2-" -2,
// "O-2" -2, "K+" 1 (a sign without a digit is one charge).  Failures:
// " Error reading the ATOM keyword", " Error reading the magnetic form factor
// of ATOM: <label>", "Error reading parameters of atom:<label>", "Error
// reading Coordinates of atom:<label>", "Error reading magnetic moment
// components of atom:<label>", and "Error reading parameters of
// atom:<label>: '0.34abc' is no number" for a number with a word glued to it
// (the values after it are not taken as left out).  Numbers beyond the
// tenth are ignored.
void Read_QBF_Atom(std::string& line, BRTL_Atom_TypeDef::ATOM_TYPE& atom);

// One anisotropic line of kind "u_ij", "b_ij" or "beta": exactly six values.
// Aniso_Kind is set also when the line fails ("  Error reading the
// anisotropic thermal parameters of atom:<label>").
void Read_QBF_Aniso(std::string_view line, BRTL_Atom_TypeDef::ATOM_TYPE& atom, std::string_view kind);

// Every line of first..last whose columns 1-4 read "ATOM" (any case), with
// the anisotropic line that follows it (looked for also after `last`), into
// `atoms`, whose array must have room for them.  Bad lines are left out; the
// error state is the one of the last ATOM line read.  A line with a number
// that has a word glued to it ends the read with its line (glued_refusal).  Atom_Count becomes the
// number of atoms read.  A list without room for the next atom gives
// " Too many ATOM lines for the atom list: room for <n> atoms" and the atoms
// read so far.
void Read_QBF_Atoms(std::span<const std::string> lines, int first, int last, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);

namespace detail {
// Charge from a scattering symbol (first five characters).
float charge_from_symbol(std::string_view symbol);
// The word at which the numbers of the last ATOM line read stopped, when it
// is refused: a word in the place of the B or the occupancy ("nan",
// "abc"; not a keyword ending in ':'), and one that begins like a number
// and is none ("0.34abc") anywhere (Read_QBF_Atom then fails); empty
// otherwise.  The
// list readers end their read at such a line with glued_refusal, which
// names the value: " => file F, line N, atom O1, B: '0.34abc' is no number".
const std::string& atom_glued_word();
std::string glued_refusal(int line, const BRTL_Atom_TypeDef::ATOM_TYPE& atom);
}  // namespace detail

}  // namespace BRTL_IO_Formats
