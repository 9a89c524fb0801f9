#include "tessor_stubs.h"

#include <string>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_text.h"
#include "tessor_state.h"
#include "tessor_structure.h"

namespace tessor {

void CALCUL_THETA() {}
void DENSITY_CALCULATION() {}
void MOLECULAR_WEIGHT() {}

void ATOMIC_IDENTIFICATION(std::string_view) {
  namespace ct = BRTL_Scattering_Chemical_Tables;
  if (ct::Chemical_Table.empty()) ct::Set_Chemical_Table();
  bool all = SPECIES_COUNT > 0;
  for (int i = 1; i <= SPECIES_COUNT && all; ++i) {
    std::string s = brtl::upper(brtl::trim(SFAC_TYPES[static_cast<std::size_t>(i)].view()));
    bool found = false;
    for (const auto& e : ct::Chemical_Table)
      if (!s.empty() && s.size() <= 2 && e.Symbol == s) found = true;
    all = found;
  }
  SPECIES_IDENTIFIED = all;
}

void WRITE_CIF_FILE(std::string_view) {}
void WRITE_WAVE_FEATURES() {}
void GET_CRYSTAL_SIZE_MIN_MAX() {}
void CRYSTAL_VOLUME_CALCULATION(std::string_view) {}

}  // namespace tessor
