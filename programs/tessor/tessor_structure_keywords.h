// The keywords that read a structure file (READ_INS, READ_PCR, READ_CEL and
// their spellings), and the reader they share with batch mode.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// Reads the SHELX ("ins", "res"), PCR ("pcr") or PowderCELL ("cel") file
// `name`, found whatever the case of its name.  Wrong SFAC/UNIT lines of a
// SHELX file end the program with `stop_on_error`, else only the reading;
// false when nothing was read.
bool READ_STRUCTURE_FILE(const std::string& name, const std::string& ext, bool stop_on_error);

// The name of a file argument: the first word after the keyword on the line
// as typed (case kept, quotes removed), ended by a blank or a comma only, so
// that a folder stays part of it.
std::string file_argument();

bool IDENTIFICATION_STRUCTURE_FILE_KEYWORDS(const std::string& k);
bool RUN_STRUCTURE_FILE_KEYWORD(const std::string& k);

}  // namespace tessor
