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
// A file whose lines begin as numbers but give no point (a spreadsheet's
// CSV file: semicolons and decimal commas, quoted fields) is refused with
// the first such line and its cause.
void Read_Pattern_XYSigma(int unit, DIFFRACTION_PATTERN_TYPE& pattern, bool gr_option = false,
                          std::string* header = nullptr);

// One bank of a GSAS data file: STD, ESD or ALT records, CONST or RALF
// binning; a bank of another type (FXY, FXYE) is refused by its type.
// tof_tag absent: constant wavelength, bank 1; "TOF " or "TOF<n>": time of
// flight, bank n.
void Read_Pattern_GSAS(int unit, DIFFRACTION_PATTERN_TYPE& pattern,
                       std::optional<std::string_view> tof_tag = std::nullopt);

// The powder profile loop of a CIF file: Sigma the variance of the standard
// uncertainty written (200(14): 196), as every reader of the module holds it.
void Read_Pattern_CIF(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

}  // namespace BRTL_Diffraction_Patterns

namespace BRTL_Diffraction_Patterns {

// The readers of instrument and diffractometer-software formats.  A file
// cut short, or a line that cannot be read, is reported with the number of
// the line (" ... (line 12)", " ... (the file ends after line 12)").

// SOCABIM UXD export: keyword header, a "_COUNTS", "_CPS", "_2THETACOUNTS"
// or "_2THETACPS" line, then values separated by tabs, ";", "," or blanks.
void Read_Pattern_Socabim(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

// PANalytical exports: CSV ("[Scan points]"), UDF ("RawScan", eight fixed
// fields a line) and JCAMP-DX ("## XYDATA= X++<Y..Y>" up to "## END=").
void Read_Pattern_Panalytical_Csv(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_Panalytical_Udf(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_Panalytical_Jcp(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

// PANalytical XRDML measurement file, read as text: wavelengths, the
// 2Theta start and end positions and the counts of every scan, added.
void Read_Pattern_Panalytical_Xrdml(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

// Fixed-column neutron and X-ray formats on an equidistant 2theta grid.
// A line read by column (multi-counter, old Kestrel, NLS, Merlin and
// Peregrine, DMC and HRPT, time-variable, as GSAS records and PANalytical's
// UDF and JCAMP-DX data lines) that holds a tab among its fields is
// refused, " Error in Intensity file: a tab in '500.0<TAB>501.0' (a tab does
// not separate words here), the fields are read by column (line N)": the
// tab stands for blanks and moves every field after it.  A tab after the
// last field moves nothing and is taken.
void Read_Pattern_Multicounter(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_Old_Kestrel(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_Nls(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_Merlin_Peregrine(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_Gannet(int unit, DIFFRACTION_PATTERN_TYPE& pattern);
void Read_Pattern_DMC(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

// Points counted for different times, normalised to the mean time.
void Read_Pattern_Time_Variable(int unit, DIFFRACTION_PATTERN_TYPE& pattern);

}  // namespace BRTL_Diffraction_Patterns
