// Twin laws: the domains of a twinned crystal, read from keyword lines
// (TWIN_nam, TWIN_typ, TWIN_rot, TWIN_uma, TWIN_mat, TWIN_end) and reported
// with the final matrices acting on (hkl).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_IO_Formats_lines.h"
#include "brtl_text.h"

namespace BRTL_Geometry_SXTAL {

inline constexpr int Max_Twin_Domains = 48;

struct TWIN_LAW_TYPE {
  brtl::FString<80> Twin_Name = " No-name ";
  int Twin_Type = 0;  // 1..4, 0 when not given
  int N_Domains = 0;
  std::array<Mat3f, Max_Twin_Domains> Twin_Mat{};
  std::array<Mat3f, Max_Twin_Domains> Twin_Matinv{};
  std::array<Vec3f, Max_Twin_Domains> Twin_Axis{};
  std::array<float, Max_Twin_Domains> Twin_Ang{};
};

// Reads a twin law from the open unit, or else from the nlines lines of the
// list (each used up to 132 characters).  Failures set Geometry_Error and its message; a 49th
// domain item is refused (" => Too many domains in the TWIN law: at most
// 48!") and the reading stops there with ok false.
void Read_Twin_Law(TWIN_LAW_TYPE& twin, bool& ok, std::optional<int> unit = std::nullopt,
                   const BRTL_IO_Formats::FILE_LIST_TYPE* lines = nullptr);

// The report of the twin law to the unit; for types 1 to 3 the domain
// matrices are replaced by the final matrices acting on (hkl) and their
// inverses.  Type 3 needs the cell.
void Write_Twin_Law(TWIN_LAW_TYPE& twin, int unit, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr);

}  // namespace BRTL_Geometry_SXTAL
