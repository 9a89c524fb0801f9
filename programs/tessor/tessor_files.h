// File, folder and system utilities of the calculator.
//
// File names typed by the user arrive upper-cased while the names on disk
// keep their case: input names are resolved by resolve_file_name, one
// case-insensitive look-up per folder level (an exact match first).  Both
// "\" and "/" separate folders in the names these routines take apart.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "brtl_system.h"

namespace tessor {

// Input names are resolved by the library's resolve_file_name.
using brtl::sys::resolve_file_name;

void TEST_FILE_EXIST(std::string_view file, bool& exists, std::string_view mode);
// The input a keyword names (a structure, reflection or crystal file): true
// when it is a regular file.  One that is not is told and the keyword reads
// nothing.  Outside the keyboard (the command line's list, a keyword file,
// a job) it is the run's input fault, as a file refused is: what follows is
// not run (no writer after it writes from the job held before, or from
// none, over an earlier result) and the run ends with status 1.  At the
// keyboard the prompt goes on.
bool NAMED_INPUT_FOUND(std::string_view file);
void GET_CURRENT_FOLDER(std::string& folder);
void GET_JOB_FROM_FILE_NAME(std::string_view path, std::string& job);
void TEST_WORK_FOLDER(std::string_view path, std::string& op, std::string& project);
void READ_WINGX_INI(std::string& name, std::string& folder);
void DATE_TIME_STRING(std::string& text);
std::string date_time_text(const std::tm& t);  // "dd-mm-yyyy at hh:mm:ss"
void GET_FILE_SIZE(std::string_view file, long long& size, int& step);
int progress_step(long long size);
void WRITE_PROGRESS_COUNT(char mark1, char mark2, int count, int step);
void WRITE_READ_ERROR_LINE(std::string_view line);
void WRITE_COUNTER_IN_PLACE(int n);
void WAIT_SECONDS(float seconds);

}  // namespace tessor
