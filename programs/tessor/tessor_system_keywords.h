// The keywords that look after the calculator itself: modes, debug trace,
// detail lines, keyword list, version, settings, reset, system commands,
// pause, web pages and update.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// The line being parsed as it was typed (left-adjusted, comment cut, case
// kept); the prompt sets it beside the upper-cased line.  Program paths,
// commands, folders and web addresses are taken from it.
inline std::string typed_input_line;

// Parser rows: stores the arguments of the keyword `k` of `line` (upper
// case) and raises its request; false when `k` is none of these keywords.
bool IDENTIFICATION_SYSTEM_KEYWORDS(const std::string& k, std::string_view line);
// Dispatcher rows: runs the action of `k`; false when `k` is none of these
// keywords.
bool RUN_SYSTEM_KEYWORD(const std::string& k);

}  // namespace tessor
