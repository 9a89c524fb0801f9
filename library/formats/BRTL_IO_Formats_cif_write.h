// CIF writers: the structure-report template (three kinds of form) and the
// powder-profile block.
//
// Both take a file name and write the whole file on a free unit of the unit
// table, which they close again; units the caller holds are never touched.
// A file that the program already holds open is not written: the call
// reports it through err_form.  err_form is cleared on entry and set when
// the file cannot be written.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Diffraction_Patterns_record.h"

namespace BRTL_IO_Formats {

// The CIF template of a structure report.  template_kind 0: single-crystal
// submission form (publication sections in the block "data_global", then
// the structure's block); 1: powder submission form; 2: structural data
// only (crystal data and atom sites).  block_code names the structure's
// data block ("data_?" when blank).  Filled from the records: the two
// space-group symbols, the operators, the cell with its standard
// deviations, the volume, the atom sites (U_iso, or U_eq of anisotropic
// atoms with its propagated standard deviation; occupancies normalised to
// the first site) and the anisotropic U loop; every other item is "?".
void Write_CIF_Template(std::string_view file_name, int template_kind, std::string_view block_code,
                        const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                        const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);

// One powder pattern as the block "data_profile": instrument and specimen
// items as "?", the radiation probe (and the wavelength of a "2theta"
// pattern), the agreement factors Rp, Rwp, Rexp and chi-square when given,
// and the loop of the points whose status is not zero (point number, x as
// 2theta, d-spacing (tof, x / Wavelengths(1)) or energy in eV (energy,
// x * 1000), observed intensity(sigma), calculated intensity, background).
// Sigma is read as a variance or a standard deviation by Sigma_Is_Variance.
// A pattern whose arrays hold fewer than Npts points is refused.
void Write_CIF_Powder_Profile(std::string_view filename,
                              const BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern,
                              std::optional<std::array<float, 4>> r_factors = std::nullopt);

namespace detail {

// The value as a CIF value: "?" when blank; quoted when it holds blanks or
// starts with a character that cannot begin a bare value.
std::string cif_value(std::string_view text);

// Opens the file for writing on a free unit (the file replaced).  Returns
// the unit, or -1 with err_form set when the file is already open in the
// program, no unit is free or the file cannot be opened.
int open_cif_output(std::string_view file_name);

}  // namespace detail

}  // namespace BRTL_IO_Formats
