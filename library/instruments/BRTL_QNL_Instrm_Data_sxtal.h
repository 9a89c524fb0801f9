// Single-crystal numor readers and the frame reader of the banana-detector
// instrument.
//
// Header blocks shorter than the positions read are refused; a missing frame
// block is an empty block.  The frame reader keeps the numor's file open on
// a unit owned by the record (closed when the record is reset, reads another
// file, or goes away) and reaches each selected frame by whole frames of
// lines; a frame past the end of the file is the frame-values error, and a
// selection longer than NFrames is cut to NFrames entries.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

void Read_SXTAL_Numor(std::string_view filename, std::string_view instrument, SXTAL_NUMOR_TYPE& Num,
                      std::optional<bool> header_only = std::nullopt,
                      std::optional<std::span<const int>> frames = std::nullopt);

void Read_Numor_Lanner(std::string_view filename, SXTAL_NUMOR_TYPE& Num);
void Read_Numor_Saker(std::string_view filename, SXTAL_NUMOR_TYPE& Num);
void Read_Numor_Hobby(std::string_view filename, SXTAL_NUMOR_TYPE& Num);
void Read_Numor_Buzzard(std::string_view filename, SXTAL_NUMOR_TYPE& Num,
                        std::optional<std::span<const int>> frames = std::nullopt);

}  // namespace BRTL_QNL_Instrm_Data
