// The settings files of the indexing programs (a "key=value" line per
// setting, "!" and "#" lines comments) and the EXPO answers they keep: the
// checks both programs make before a line is read as a setting or a typed
// answer goes into a settings file and an EXPO file.
#pragma once

#include <initializer_list>
#include <string>

namespace BRTL_IO_Formats {

// Whether a settings line is a key line whose key (the text before its
// "=") holds a control byte other than a tab or a byte past ASCII (a byte
// of another code page, a damaged file): such a key names no setting that
// could be told apart.  Blank, comment and "="-less lines are no key lines.
bool Damaged_Settings_Key(const std::string& line);

// Why a settings line names none of a program's `keys` (empty when it is
// blank, a comment, a section line "[EXPO]" or holds one of them, case
// ignored, as the programs find their keys): a line cut short
// ("create_CRY_i", of a file cut or half saved) or mistyped, which is
// passed over: "\"create_CRY_i\" is no setting: it is passed over".
std::string Settings_Line_Fault(const std::string& line, std::initializer_list<const char*> keys);

// Whether a settings file's first line is the one the programs write at
// its head ("! Setting file for ..."): such a file holds every key, so a
// key it lacks was cut away; a file of the user's own may leave keys out.
bool Written_Settings_File(const std::string& first_line);

// The text told when a file the program wrote holds no line of a key that
// makes an output (a file cut before its section): "marlow90.ini has no
// line create_CRY_input_file: no CRY file is created".
std::string Settings_Key_Missing(const std::string& file, const std::string& key, const std::string& output);

// Why a typed space-group symbol cannot go into an EXPO file (empty when it
// can): the symmetry tables must know it ("F d nan m" is no symbol).
std::string Space_Group_Fault(const std::string& typed);

// Why a typed cell content cannot go into an EXPO file (empty when it can):
// every count of atoms in it, a word of its own ("Si 8") or glued to its
// element ("C4"), is a number above 0 and at most 10^6 (far beyond the
// atoms of any cell the searches reach); nan and inf are no count.
std::string Cell_Content_Fault(const std::string& typed);

}  // namespace BRTL_IO_Formats
