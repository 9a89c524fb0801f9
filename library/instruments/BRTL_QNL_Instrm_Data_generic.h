// A numor held as named parameter blocks, and its reader for Peregrine.
#pragma once

#include <string_view>
#include <vector>

#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

struct BASIC_NUMC_TYPE {
  std::int32_t Count = 0;
  std::vector<brtl::FString<40>> Names;  // empty: not allocated
  std::vector<brtl::FString<80>> Values;
};
struct BASIC_NUMI_TYPE {
  std::int32_t Count = 0;
  std::vector<brtl::FString<40>> Names;
  std::vector<std::int32_t> Values;
};
struct BASIC_NUMR_TYPE {
  std::int32_t Count = 0;
  std::vector<brtl::FString<40>> Names;
  std::vector<float> Values;
};

struct GENERIC_NUMOR_TYPE {
  std::int32_t Numor = 0;
  brtl::FString<12> Instrument;
  brtl::FString<10> Exp_Name;
  brtl::FString<20> Date;
  brtl::FString<80> Title;
  BASIC_NUMC_TYPE Sample_Info;
  BASIC_NUMR_TYPE Optics_Reactor;
  BASIC_NUMR_TYPE Mono_Motors;
  BASIC_NUMR_TYPE Diff_Motors;
  BASIC_NUMR_TYPE Detector_DAS;
  BASIC_NUMI_TYPE Acq_Flags;
  BASIC_NUMR_TYPE Acq_Params;
  BASIC_NUMR_TYPE Sample_Status;
  BASIC_NUMI_TYPE Count_Values;
  BASIC_NUMR_TYPE Count_Info;
};

// Name lines beyond the values a block declares are not stored.
void Read_Numor_Peregrine_Generic(std::string_view filename, GENERIC_NUMOR_TYPE& N);

}  // namespace BRTL_QNL_Instrm_Data
