// Structure files: CIF (cell, symmetry loops, atoms), SHELX, PCR and QBF,
// through the reader by kind.  The first byte chooses the kind.
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_structure.h"
#include "fuzz_util.h"

#ifndef FUZZ_STRUCTURE_KIND
#define FUZZ_STRUCTURE_KIND "cif"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz_util::input_file(data, size, "input." FUZZ_STRUCTURE_KIND);
  BRTL_IO_Formats::init_err_form();
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell{};
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg{};
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms{};
  try {
    BRTL_IO_Formats::Read_Structure_File(file, cell, spg, atoms, FUZZ_STRUCTURE_KIND);
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
