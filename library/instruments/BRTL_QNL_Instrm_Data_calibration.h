// The detector calibration record of BRTL_QNL_Instrm_Data and the cell order
// of the last Peregrine calibration.
#pragma once

#include <cstdint>
#include <string_view>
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

namespace BRTL_QNL_Instrm_Data {

// Reads the calibration file of Kestrel, Osprey, Harrier or Peregrine into
// `cal` (reset first).  Surplus values that would not fit the record (more
// than 128 Osprey positions or cells, Harrier detector or cell numbers
// outside 1..9 and 1..64, a Kestrel file of fewer than three lines) reject
// the file with the section's message.
void Read_Calibration_File(std::string_view filename, std::string_view instrument, CALIBRATION_DETECTOR_TYPE& cal);
void Read_Calibration_Kestrel(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal);
void Read_Calibration_Osprey(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal);
void Read_Calibration_Harrier(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal);
void Read_Calibration_Peregrine(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal);

}  // namespace BRTL_QNL_Instrm_Data
