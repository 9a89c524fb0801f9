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
