// Space-group symbols: a number, a Hermann-Mauguin or Hall symbol with an
// optional ":" setting, read by the symbol's kind or by a mode the first
// byte chooses, and the Wyckoff orbit of the position on the second line.
#include <array>
#include <string>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "fuzz_util.h"

namespace CS = BRTL_Crystallographic_Symmetry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_util::work_folder();
  if (size < 1) return 0;
  static constexpr std::array<const char*, 4> modes = {nullptr, "HMS", "HAL", "ITC"};
  const char* mode = modes[data[0] % modes.size()];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nl = text.find('\n');
  const std::string symbol = text.substr(0, std::min<std::size_t>(nl, 80));
  const std::string pos = nl == std::string::npos ? std::string() : text.substr(nl + 1, 80);
  try {
    CS::init_err_symm();
    CS::SPACE_GROUP_TYPE spg{};
    if (mode) CS::Set_SpaceGroup(symbol, spg, std::nullopt, std::nullopt, mode);
    else CS::Set_SpaceGroup(symbol, spg);
    if (!CS::err_symm && spg.Multiplicity > 0 && !pos.empty()) {
      std::array<std::string, 192> orb;
      int n = 0;
      CS::wyckoff_orbit(spg, pos, n, orb);
    }
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
