// The spellings of the calculator's keywords.  Library keywords are the
// structure and job data of keyword files (CELL, SPGR, ATOM, WAVE ...); the
// calculator keywords are all the others.  A keyword whose action is not part
// of this build is still recognised, and its line is answered with a
// "not available in this build" message.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tessor {

const std::set<std::string, std::less<>>& library_keyword_names();
const std::set<std::string, std::less<>>& calculator_keyword_names();
bool is_library_keyword(std::string_view keyword);
bool is_calculator_keyword(std::string_view keyword);

}  // namespace tessor
