// Instrument description files.
#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "BRTL_QNL_Instrm_Data_records.h"
#include "fuzz_util.h"

// Writes the input to input.geom, resets the reader's error flag and parses the file as an
// instrument description; a library stop simply ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz_util::input_file(data, size, "input.geom");
  BRTL_QNL_Instrm_Data::err_instrm = false;
  try {
    BRTL_QNL_Instrm_Data::Read_Current_Instrm(file);
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
