// Powder numor readers: Read_Powder_Numor chooses the reader of the
// instrument named by the caller; each reader loads the file as 80-character
// lines, checks its block layout (BRTL_QNL_Instrm_Data_blocks.h) and copies
// header values and counts into a POWDER_NUMOR_TYPE.
//
// The first text of the first A-type block starts with the instrument field
// of instrument_field_width characters, followed by the user (10
// characters) and the date and time (18 characters).
//
// A header block holding fewer values than the reader takes from it, or a
// counts block whose size does not fit the frames, is refused with the
// module's message; nothing is read past a block or array end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

inline constexpr int instrument_field_width = 10;

// The header of a numor from the first text of its first A-type block: the
// user, three blanks, the date and time ("19-Dec-26 06:40:00").  A date and
// time whose day, year, hours, minutes or seconds are not digits (nor
// blank) is not a date: the module's error is set with `file` and the text,
// and the header is still returned.
std::string numor_header(const std::string& a1, std::string_view file);

inline std::string Instrument_Code;
inline brtl::FString<512> Numor_Folder;
inline brtl::FString<80> Numor_Name;

void Read_Powder_Numor(std::string_view filename, std::string_view instrument, POWDER_NUMOR_TYPE& Num,
                       std::optional<bool> header_only = std::nullopt);

void Read_Numor_Kestrel(std::string_view filename, POWDER_NUMOR_TYPE& Num);
void Read_Numor_Merlin(std::string_view filename, POWDER_NUMOR_TYPE& Num);
void Read_Numor_Osprey(std::string_view filename, POWDER_NUMOR_TYPE& Num);
void Read_Numor_Harrier(std::string_view filename, POWDER_NUMOR_TYPE& Num);
void Read_Numor_Peregrine(std::string_view filename, POWDER_NUMOR_TYPE& Num);

}  // namespace BRTL_QNL_Instrm_Data
