#include "tessor_stubs.h"

#include <string>

#include "tessor_state.h"

namespace tessor {

void READ_CIF_INPUT_FILE(std::string_view, std::string_view) { FILE_READ_OK = false; }
void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(int, std::string&) {}
void GET_HM_FROM_CIF_FILE(int, std::string&) {}
void WRITE_CIF_FILE(std::string_view) {}
void WRITE_WAVE_FEATURES() {}
void GET_UEQ_C_MIN_MAX() {}

}  // namespace tessor
