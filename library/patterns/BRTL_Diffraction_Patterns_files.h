// Reading and writing pattern files as a whole: the reader dispatcher, the
// multiple-pattern reader, the background file reader and the writers of
// the module BRTL_Diffraction_Patterns.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Diffraction_Patterns_record.h"

namespace BRTL_Diffraction_Patterns {

// Reads one pattern: checks the file, opens it, records its name and
// folder ("\" or "/" separate folders), runs the reader of the mode (case-
// blind; absent: free format), sets the kind and axis texts of the mode and
// closes the file.  header goes to the XYSigma reader; with sig the
// variances are turned into standard deviations.
void Read_Pattern_File(std::string_view filename, DIFFRACTION_PATTERN_TYPE& pattern,
                       std::optional<std::string_view> mode = std::nullopt, std::string* header = nullptr,
                       bool sig = false);

// The banks of an ISIS multi-bank profile file (mode "ISIS"; "XYSIGMA" and
// "GSAS" read nothing).  n: in, the places the caller has (at most the size
// of patterns); out, the banks read.
void Read_Pattern_Multiple(std::string_view filename, std::span<DIFFRACTION_PATTERN_TYPE> patterns, int& n,
                           std::optional<std::string_view> mode = std::nullopt);
void Read_Isis_Banks(int unit, std::span<DIFFRACTION_PATTERN_TYPE> patterns, int& n);

// Fills Background from a file of polynomial coefficients (mode "POL") or
// background points (mode "INT").
void READ_BACKGROUND_FILE(std::string_view filename, std::string_view mode, DIFFRACTION_PATTERN_TYPE& pattern);

// A title as a writer puts it back after the keyword its reader took it
// from, so that a file saved over itself keeps its title: the XYSigma
// reader keeps the rest of the line after "TITLE" (": in.xy" for
// "TITLE: in.xy"), and a writer of "TITLE: " gives the title without the
// blanks and the one ':' that lead it; the free-format reader keeps the
// blanks between a range line's last number and its title, and a writer
// of the range line gives the title without its leading blanks.
std::string Title_After_Keyword(std::string_view title);
std::string Title_After_Range(std::string_view title);

// Writers: the points from the first with X >= xmin to the last with
// X <= xmax (all when absent).  excluded (one flag per point) replaces an
// excluded point by the mean of its neighbours in the free-format and
// instrument files and leaves it out of the XYDATA file; the caller's
// record is never changed.  sigma (instrument file): write the standard
// deviations too.  The free-format range line is Format_Free_Range_Line's
// (BRTL_Diffraction_Patterns_range.h): a grid it cannot hold is refused
// (err_diffpatt, with the file and the cause) and nothing is written.
void Write_Pattern_Free_Format(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& pattern,
                               std::optional<std::span<const bool>> excluded = std::nullopt,
                               std::optional<float> xmin = std::nullopt, std::optional<float> xmax = std::nullopt);
// The title as a "!" line, then one line of x, y and the standard deviation
// per point.
void Write_Pattern_XYSigma(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& pattern,
                           std::optional<std::span<const bool>> excluded = std::nullopt,
                           std::optional<float> xmin = std::nullopt, std::optional<float> xmax = std::nullopt);
void Write_Pattern_Instrument(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& pattern,
                              std::optional<std::span<const bool>> excluded = std::nullopt,
                              std::optional<float> xmin = std::nullopt, std::optional<float> xmax = std::nullopt,
                              bool sigma = false);
void Write_Pattern_XYData(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& pattern,
                          std::optional<std::span<const bool>> excluded = std::nullopt,
                          std::optional<float> xmin = std::nullopt, std::optional<float> xmax = std::nullopt);

}  // namespace BRTL_Diffraction_Patterns
