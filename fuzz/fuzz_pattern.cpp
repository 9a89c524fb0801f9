// Pattern files in every mode of the reader, and the multi-bank reader.  The
// first byte chooses the mode (and the file's extension where the mode goes
// by it).
#include <array>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "fuzz_util.h"

namespace DP = BRTL_Diffraction_Patterns;

namespace {
// Pairs each reader mode with a file name and a flag for the multi-bank reader. The entry function
// picks a pair by the first byte, writes the remaining bytes under that name, clears the pattern
// error state and calls the matching reader on fresh patterns.
struct Mode {
  const char* mode;  // nullptr: the default (free format)
  const char* name;
  bool multiple;
};
constexpr std::array<Mode, 20> modes = {{
    {nullptr, "input.dat", false},       {"CIF", "input.cif", false},
    {"XYSIGMA", "input.xys", false},     {"GSAS", "input.gsa", false},
    {"GSASTOF", "input.gsa", false},     {"PANALYTICAL", "input.CSV", false},
    {"PANALYTICAL", "input.UDF", false}, {"PANALYTICAL", "input.JCP", false},
    {"PANALYTICAL", "input.XRDML", false}, {"Merlin", "input.dat", false},
    {"NLS", "input.dat", false},         {"Gannet", "input.dat", false},
    {"Kestrel", "input.dat", false},     {"KestrelOLD", "input.dat", false},
    {"DMC", "input.dat", false},         {"SOCABIM", "input.uxd", false},
    {"TIMEVARIABLE", "input.dat", false}, {"ISIS", "input.his", true},
    {"POL", "input.dat", false},         {"INT", "input.dat", false},
}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Mode& m = modes[data[0] % modes.size()];
  const std::string file = fuzz_util::input_file(data + 1, size - 1, m.name);
  DP::init_err_diffpatt();
  try {
    if (m.multiple) {
      std::vector<DP::DIFFRACTION_PATTERN_TYPE> p(4);
      // The count goes in as the number of patterns the vector has room for.
      int n = static_cast<int>(p.size());
      DP::Read_Pattern_Multiple(file, p, n, m.mode);
    } else {
      DP::DIFFRACTION_PATTERN_TYPE p{};
      // The top bit of the same byte is passed as the last argument, so it also shifts the choice
      // of mode: 0x83 is 131, 131 % 20 is 11, the Gannet entry with the flag true.
      if (m.mode) DP::Read_Pattern_File(file, p, m.mode, nullptr, data[0] & 0x80);
      else DP::Read_Pattern_File(file, p);
    }
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
