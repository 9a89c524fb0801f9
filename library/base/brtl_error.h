// Module error pairs.
//
// Every library module that can fail owns a pair at namespace level: a flag
// and a message (brtl::Message: kept whole, read as a 150-character field), e.g.
//     inline bool err_mathgen = false;
//     inline brtl::Message err_mathgen_mess;
//     void init_err_mathgen();   // clears both
// A failing routine calls brtl::set_error(flag, mess, text) and returns with
// its outputs as far as they got; the caller tests the flag right after the
// call.  Tests reset a module between cases with its init_err_ routine.
//
// A module whose readers go on past something the user is to be told of
// (a file without its closing line, which may be cut short) also owns a
// list of notices beside the pair, e.g.
//     inline std::vector<std::string> form_notices;
// cleared by its init_err_ routine.  A reader appends a whole sentence that
// names the file and line; the caller shows each one after the read (the
// console on the screen, a windowed program in a warning box).
#pragma once

#include <string_view>

#include "brtl_text.h"

namespace brtl {

inline void set_error(bool& flag, Message& mess, std::string_view text) {
  flag = true;
  mess = text;  // kept whole, padded with blanks to 150 characters
}

inline void clear_error(bool& flag, Message& mess) {
  flag = false;
  mess.clear();
}

}  // namespace brtl
