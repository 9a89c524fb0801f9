// JqxStudio, the structure viewer: its main routine and the command line.
#pragma once

#include <string>

namespace jqxstudio {

// The scene file named by argument 1: surrounding double quotes blanked,
// left-adjusted, ".qod" appended when neither ".QOD" nor ".QBF" occurs in it
// (upper-cased).  Blank without an argument.
std::string Scene_File_Argument(int argc, char** argv);

int jqxstudio_main(int argc, char** argv);

}  // namespace jqxstudio
