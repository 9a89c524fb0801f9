// Routines of the console build of the messages module that the windowed
// build does not have.  Show_Info_Message and Show_Error_Message are
// declared in BRTL_IO_Messages.h, common to both builds.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_IO_Messages.h"

namespace BRTL_IO_Messages {

// One line on the console: two blanks for a blank text; the trimmed text as
// it stands when its first or second character is "="; otherwise " =>"
// followed directly by the trimmed text.
void Write_Info_Text(std::string_view text);

// A line holding one blank, then the text (when given) without ending the
// line, then one line read from the keyboard (the end of input ends the
// wait as well).
void Pause_Message(std::optional<std::string_view> text = std::nullopt);

// The trimmed text as one line on the console.
void Write_Text_Line(std::string_view text);

}  // namespace BRTL_IO_Messages
