// The detector calibration record of BRTL_QNL_Instrm_Data and the cell order
// of the last Peregrine calibration.
#pragma once

#include <cstdint>
#include <vector>

#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

struct CALIBRATION_DETECTOR_TYPE {
  brtl::FString<12> Instrument;
  std::int32_t Num_Det = 0;
  std::int32_t Num_Cells = 0;
  std::vector<float> Det_Position;  // (Num_Det); empty: not allocated
  Array2<float> Cell_Effic;         // (Num_Cells, Num_Det)
  Array2<std::int32_t> Cell_Active;  // (Num_Cells, Num_Det), non-zero: true
};

// Ascending index order of the Peregrine cell positions (1-based indices).
inline std::vector<std::int32_t> Cell_Order;

}  // namespace BRTL_QNL_Instrm_Data
