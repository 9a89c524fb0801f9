// String utilities: file names and free unit numbers.
//
// File names are blank-padded texts; the folder separator of these routines
// is the backslash (a forward slash is an ordinary character here; mapping to
// the native form is left to brtl::units::native_path).  Results go into the
// caller's std::string, cut or blank-filled to its size() (its declared
// length); an empty std::string receives the result without padding.
// None of these routines touches the error pair.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace BRTL_String_Utilities {

// The smallest unit number from 7 to 499 not connected to a file of the unit
// table (brtl_units.h), or -1 when all are in use.  The number is free only
// until something opens it.
void get_logunit(int& lun);

// The part of `filename` after the last occurrence of the trimmed separator;
// the whole name when the separator does not occur (a separator of several
// characters leaves its tail at the head of the result; a blank separator
// gives a blank result, as the last occurrence of an empty text is past the
// end).
void get_basename(std::string_view filename, std::string_view sepchr, std::string& basename);

// The part before the last backslash; the whole name when it holds none.
void get_dirname(std::string_view filename, std::string& directory);

// The part from the last point of the whole name (so C:\my.dir\run1 gives
// .dir\run1), with the point unless `dotincluded` is given as false; blank
// when the name holds no point.
void get_extension(std::string_view filename, std::string& extension,
                   std::optional<bool> dotincluded = std::nullopt);

}  // namespace BRTL_String_Utilities
