// The calculator's readers of a CIF reflection loop and of a PowderCELL
// .CEL structure.  The first byte chooses the reader.
#include "brtl_units.h"
#include "fuzz_util.h"
#include "reflections/hkl_cif.h"
#include "tessor_state.h"
#include "tessor_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool cel = data[0] & 1;
  const std::string file = fuzz_util::input_file(data + 1, size - 1, cel ? "input.cel" : "input.cif");
  namespace U = brtl::units;
  using namespace tessor;
  try {
    TESSOR_INIT();
    if (cel) {
      constexpr int unit = 78;
      if (U::open(unit, file, {U::Status::Old, U::Action::Read}) != U::io_ok) return 0;
      READ_CEL_INPUT_FILE(unit, file);
      if (U::is_connected(unit)) U::close(unit);
    } else {
      HKL_file_name = file;
      hkl_free_format = false;
      ALLOCATE_HKL_ARRAYS();
      int rescale = 0, domains = 0;
      READ_CIF_REFLECTIONS(rescale, domains);
    }
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
