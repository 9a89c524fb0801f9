// QBF keyword readers: cell, wavelengths, sin(theta)/lambda range, space-group
// text and setting transformation.
//
// A keyword is found as the string utilities' finders find it (any case,
// anywhere in the line, so "unit-cell" holds "cell" and "spacegroup" holds
// "spaceg"; blank lines and "!" lines passed over), with one further rule: a
// line whose first word is a QBF keyword of another kind (a TITLE line, an
// ATOM line, a "spgr" line when the cell is sought, ...) is never taken.
// first and last are passed by value: the caller's range never changes.
// Every reader clears the error state first.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Math_types.h"

namespace BRTL_IO_Formats {

// One line "CELL a b c alpha beta gamma": its first word is removed from
// `line` (size kept).  Failures: " Error reading the CELL keyword",
// " Error reading the Cell Parameters" (not exactly six numbers).
void Read_QBF_Cell_Line(std::string& line, std::array<float, 6>& cellp);

// The six plain numbers after "cell".  Failure: " Bad Cell Parameters...".
void Read_QBF_Cell_Values(std::span<const std::string> lines, int first, int last, std::array<float, 6>& cellp);

// The cell from the six numbers (with standard deviations) after "cell",
// built in the frame `frame` ("A" when absent); the standard deviations are
// stored after the record is built.  Failure: " Bad Cell Parameters..."
// (cell unchanged).
void Read_QBF_Cell(std::span<const std::string> lines, int first, int last,
                   BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                   std::optional<std::string_view> frame = std::nullopt);

// Read_QBF_Cell in the frame "A".
void Read_QBF_Cell_A_Frame(std::span<const std::string> lines, int first, int last,
                           BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell);

// "wave lambda1 [lambda2 [ratio]]"; defaults 1.54056, 1.54056, 0 (two
// wavelengths without a ratio: 0.5).  Never fails; numbers beyond the third
// are ignored.
void Read_QBF_Wave(std::span<const std::string> lines, int first, int last, float& lambda1, float& lambda2,
                   float& ratio);

// "rngsl [low] high"; defaults 0 and 1.  Never fails; numbers beyond the
// second are ignored.
void Read_QBF_Rngsl(std::span<const std::string> lines, int first, int last, float& stlmin, float& stlmax);

// The text after "spgr" ("subg" when `subg` is set), else "spaceg", else
// "shub", in the file's case, cut to symbol.size() (an empty symbol takes the
// whole text).  Failure: " Problems reading the Space Group symbol/number".
void Read_QBF_Spg_Symbol(std::span<const std::string> lines, int first, int last, std::string& symbol,
                         bool subg = false);

// "trans" with twelve numbers (matrix row by row, origin) or a setting text
// such as a+b,-a+b,c;1/2,0,0; "#" lines are comments.  Failures:
// " Bad matrix/origin setting...", " Bad matrix/origin setting in string: "
// text " -> " the setting parser's message.
void Read_QBF_Transf(std::span<const std::string> lines, int first, int last, brtl::Mat3f& mat, brtl::Vec3f& orig);

namespace detail {
// The space-group text of a range, or blank (the searches of
// Read_QBF_Spg_Symbol without the error).
std::string spg_text(std::span<const std::string> lines, int first, int last, std::size_t length, bool subg);
}  // namespace detail

}  // namespace BRTL_IO_Formats
