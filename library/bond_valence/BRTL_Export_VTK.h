// Density grids and structures for outside visualisation programs: VTK XML
// structured grids (".vts"), PDB files (".pdb") and binary grid files
// (".pgrid" periodic, ".ggrid" general).
//
// A grid is the caller's array of nx*ny*nz values, x index fastest, then y,
// then z; a negative extent counts as 0.  File names are the root without
// trailing blanks and the extension; an existing file is replaced.  The
// routines return no status: a file that cannot be opened (or a grid array
// shorter than its extents) sets err_export / err_export_mess, which only
// init_err_export clears.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"

namespace BRTL_Export_VTK {

using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

inline bool err_export = false;
inline brtl::FString<132> err_export_mess;
void init_err_export();

// The four 32-bit integers that open a binary grid file.
inline constexpr std::int32_t grid_file_header[4] = {3, 0, 0, 0};

// Largest number of points whose byte counts (12 per point) fit the 32-bit
// block headers of a VTK file; larger grids are written with 64-bit headers
// (header_type="UInt64" on the VTKFile element).
inline constexpr long long vts_max_points_uint32 = 357913941;

void Write_VTS_Grid(std::span<const float> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell, float xmin,
                    float xmax, float ymin, float ymax, float zmin, float zmax, std::string_view filename);

void Write_PDB_File(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms,
                    std::string_view filename);

// gtype "P" or "p": ".pgrid" (periodic flag 1); anything else ".ggrid" (0).
// The title is padded or cut to 79 characters.
void Write_Grid_File(std::span<const float> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell,
                     std::string_view title, std::string_view filename, std::string_view gtype);
void Write_Grid_File(std::span<const double> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell,
                     std::string_view title, std::string_view filename, std::string_view gtype);

namespace detail {

// The text before the appended data of a VTK file for the given extents,
// and the byte counts of its two blocks.
struct VtsLayout {
  bool wide = false;               // 64-bit block headers
  std::uint64_t points_bytes = 0;  // 12 N
  std::uint64_t values_bytes = 0;  // 4 N
  std::uint64_t density_offset = 0;
  std::vector<std::string> lines;  // lines 1 to 13, without line feeds
};
VtsLayout vts_layout(int nx, int ny, int nz);

}  // namespace detail

}  // namespace BRTL_Export_VTK
