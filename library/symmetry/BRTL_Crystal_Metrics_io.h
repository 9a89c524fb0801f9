// Cell listing and the binary cell record.
//
// Binary record (on an unformatted sequential unit one record of 298 bytes
// framed by its byte count, on a stream unit the 298 bytes alone): Cell, Ang, Cell_Std, Ang_Std, RCell, RAng (3 floats
// each), GD, GR, Cr_Orth_cel, Orth_Cr_cel, BL_M, BL_Minv (9 floats each,
// column by column), CellVol, RCellVol (1 float each), CarType (2
// characters); floats little-endian IEEE single precision.  Cell_Aux,
// Ang_Aux and Vol_Std are not part of it.
#pragma once

#include <optional>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

inline constexpr int cell_record_bytes = 298;

// Metric listing of the cell on `iunit` (standard output when absent).
void write_crystal_cell(const CRYSTAL_CELL_TYPE& celda, std::optional<int> iunit = std::nullopt);

// One binary cell record at the current position of `iunit`; write failures
// are not reported.
void write_bin_crystal_cell(const CRYSTAL_CELL_TYPE& celda, int iunit);

// Reads one binary cell record.  `ok` is false at end of file or for a
// record that is unreadable or shorter than 298 bytes; the fields that fitted
// before the failure keep their new values, the others (and Cell_Aux,
// Ang_Aux, Vol_Std always) are left as they were.
void read_bin_crystal_cell(CRYSTAL_CELL_TYPE& celda, int iunit, bool& ok);

}  // namespace BRTL_Crystal_Metrics
