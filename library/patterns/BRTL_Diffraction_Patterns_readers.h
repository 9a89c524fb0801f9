// The pattern file readers of the module BRTL_Diffraction_Patterns.
//
// Each reader takes a formatted unit opened on the file at its start (the
// dispatcher Read_Pattern_File opens and closes it), fills the record and
// reports failure through err_diffpatt / err_diffpatt_mess, cleared on
// entry.  Sigma holds variances unless a reader says otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Diffraction_Patterns_record.h"

namespace BRTL_Diffraction_Patterns {

// Free format: header lines, a range line "first step last" (or a BANK
// line with the number of points, first x and step), then the intensities
// in free form.  extension ".MDI": title first, range line words 1, 2, 6.
void Read_Pattern_Free(int unit, DIFFRACTION_PATTERN_TYPE& pattern,
                       std::optional<std::string_view> extension = std::nullopt);

// Columns x, y, sigma (and a calculated intensity): the plain XYSigma file,
// the XYDATA file of the XYDATA writer and, with gr_option, a G(r) file.
// header (when given) receives the header lines, each ended by a NUL.
void Read_Pattern_XYSigma(int unit, DIFFRACTION_PATTERN_TYPE& pattern, bool gr_option = false,
                          std::string* header = nullptr);

// One bank of a GSAS data file: STD, ESD or ALT records, CONST or RALF
// binning.  tof_tag absent: constant wavelength, bank 1; "TOF " or "TOF<n>":
// time of flight, bank n.
void Read_Pattern_GSAS(int unit, DIFFRACTION_PATTERN_TYPE& pattern,
                       std::optional<std::string_view> tof_tag = std::nullopt);

// The powder profile loop of a CIF file (Sigma: standard uncertainties).
void Read_Pattern_CIF(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

}  // namespace BRTL_Diffraction_Patterns
