// The settings files of the indexing programs (a "key=value" line per
// setting, "!" and "#" lines comments) and the EXPO answers they keep: the
// checks both programs make before a line is read as a setting or a typed
// answer goes into a settings file and an EXPO file.
#pragma once

#include <string>

namespace BRTL_IO_Formats {

// Whether a settings line is a key line whose key (the text before its
// "=") holds a control byte other than a tab or a byte past ASCII (a byte
// of another code page, a damaged file): such a key names no setting that
// could be told apart.  Blank, comment and "="-less lines are no key lines.
bool Damaged_Settings_Key(const std::string& line);

// Why a typed space-group symbol cannot go into an EXPO file (empty when it
// can): the symmetry tables must know it ("F d nan m" is no symbol).
std::string Space_Group_Fault(const std::string& typed);

// Why a typed cell content cannot go into an EXPO file (empty when it can):
// every count of atoms in it, a word of its own ("Si 8") or glued to its
// element ("C4"), is a number above 0 and at most 10^6 (far beyond the
// atoms of any cell the searches reach); nan and inf are no count.
std::string Cell_Content_Fault(const std::string& typed);

}  // namespace BRTL_IO_Formats
