// Folder check and date-time stamp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brtl {

// Whether the folder exists.  The name (trailing blanks removed, cut at 512
// characters) gets a closing backslash on a copy when it has none; a blank
// name gives false, and so does the name of a file.  Separators are mapped to
// the native form by brtl::units::native_path.
bool Directory_Exists(std::string_view dirname);

// The local date and time as "dd/mm/yyyy" and "hh:mm:ss.sss".  With a unit:
// an empty record and " => Date: <date>  Time: <time>" are written to it.
// With a text: "#   Date: <date>  Time: <time>" is assigned to it, cut or
// padded to its size() (an empty std::string receives it whole).
void Write_Date_Time(std::optional<int> lun = std::nullopt, std::string* dtim = nullptr);

// Today's local date as "dd/mm/yyyy".
std::string today();

// The two parts for a given clock reading (used by Write_Date_Time).
std::string date_part(int year, int month, int day);
std::string time_part(int hour, int minute, int second, int millisecond);

}  // namespace brtl
