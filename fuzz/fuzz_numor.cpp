// Numors of every instrument, powder and single crystal, with their headers
// and frames.  The first byte chooses the instrument.
#include <array>

#include "BRTL_QNL_Instrm_Data_powder.h"
#include "BRTL_QNL_Instrm_Data_records.h"
#include "BRTL_QNL_Instrm_Data_sxtal.h"
#include "fuzz_util.h"

namespace ID = BRTL_QNL_Instrm_Data;

// Feeds the bytes after the first to the powder or the single-crystal numor reader as a file named
// 000123, with a fresh record for each run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<const char*, 5> powder = {"KESTREL", "MERLIN", "OSPREY", "HARRIER", "PEREGRINE"};
  static constexpr std::array<const char*, 4> sxtal = {"LANNER", "SAKER", "HOBBY", "BUZZARD"};
  if (size < 1) return 0;
  // The remainder indexes both tables as one list of nine, and the top bit asks for the header
  // alone: 0x86 is 134, 134 % 9 is 8, so sxtal[3] is read with header_only set.
  const unsigned pick = data[0] % (powder.size() + sxtal.size());
  const bool header_only = data[0] & 0x80;
  const std::string file = fuzz_util::input_file(data + 1, size - 1, "000123");
  ID::err_instrm = false;
  try {
    if (pick < powder.size()) {
      ID::POWDER_NUMOR_TYPE n{};
      ID::Read_Powder_Numor(file, powder[pick], n, header_only);
    } else {
      ID::SXTAL_NUMOR_TYPE n{};
      ID::Read_SXTAL_Numor(file, sxtal[pick - powder.size()], n, header_only);
    }
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
