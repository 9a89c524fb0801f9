// Magnetic CIF files.
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_mcif.h"
#include "fuzz_util.h"

// Writes the input to input.mcif, clears the format error state and reads the file into a fresh
// cell, magnetic group and atom list, so that no result carries over to the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz_util::input_file(data, size, "input.mcif");
  BRTL_IO_Formats::init_err_form();
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell{};
  BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE mgp{};
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms{};
  try {
    BRTL_IO_Formats::Read_MCIF_File(file, cell, mgp, atoms);
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
