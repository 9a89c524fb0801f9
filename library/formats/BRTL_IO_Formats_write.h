// QBF writers: a structure as a QBF keyword file that the QBF readers read
// back.  Lines are appended to an open unit (standard output, unit 6, when
// absent); the unit is never opened, rewound or closed here.  Values with
// standard deviations are written as value(sigma) texts.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_IO_Formats {

// Header (optional "TITLE" line, comment, "Cell" and "Spgr" lines) and the
// atom block.
void Write_QBF(int lun, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
               const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
               const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, std::optional<std::string_view> title = std::nullopt);

// The atom block: a column header, one "Atom" line per atom and, for
// anisotropic atoms of kind "beta" or "u_ij", the anisotropic line with a
// comment line giving the other kind; "!  No atoms ..." for an empty list.
// The cell converts between betas and U (needed only for anisotropic atoms;
// without it no conversion line is written).
void Write_QBF_Atoms(const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, std::optional<int> lun = std::nullopt,
                     const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr);

namespace detail {
// The header lines of Write_QBF (TITLE when given, comment, Cell, Spgr).
void write_qbf_header(int lun, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                      const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                      std::optional<std::string_view> title);
}  // namespace detail

}  // namespace BRTL_IO_Formats
