// Reflection files of every layout of the data-reduction reader (0 to 10).
// The first byte chooses the layout.
#include "brtl_units.h"
#include "fuzz_util.h"
#include "trimmel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string file = fuzz_util::input_file(data + 1, size - 1, "input.hkl");
  TRIMMEL::Run_State run;
  run.job.hkl_type = data[0] % 11;
  run.quiet = true;
  constexpr int unit = 77;
  namespace U = brtl::units;
  if (U::open(unit, file, {U::Status::Old, U::Action::Read}) != U::io_ok) return 0;
  try {
    TRIMMEL::Read_Reflections(run, unit);
    if (run.job.hkl_type != 10) TRIMMEL::Order_Reflections(run);
  } catch (const brtl::StopRequested&) {
  }
  U::close(unit);
  return 0;
}
