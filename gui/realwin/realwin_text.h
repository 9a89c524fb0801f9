// The text windows of the second GUI kit: one scrolling text window that
// serves a program as its console (lines appended, a typed line awaited)
// and the file-open dialog, as a thin layer over the kit in gui/.
//
// Test mode is the kit's: typed lines and dialog answers are queued with
// kit::test::queue_line and kit::test::queue_file, and the transcript holds
// every line written to the window, every line typed and every dialog.
#pragma once

#include <string>
#include <string_view>

namespace realwin {

// Font handles: a fixed-pitch face ("courier" and the like) or a
// proportional one.  The size is left to the kit.
constexpr int font_fixed = 1;
constexpr int font_proportional = 2;
int select_font(std::string_view face, int size);

// Opens the program's window with a scrolling text and an input line under
// it; position and size are fractions of the screen.  Returns its handle.
int create_main_window(std::string_view title, int font, float left, float top, float width, float height);

// Appends one line to the window's text.
void write_scroll_line(int window, std::string_view text);

// Waits for a typed line (possibly empty) ended by Enter.  False when no line
// can come any more (the window is gone; in test mode, none is queued).
bool read_scroll_line(int window, std::string& line);

// The file-open dialog, starting in `folder` (blank: the current folder),
// with one filter (description and patterns such as "*.sat; *.pic").  On a
// choice: 1, the full name in `file`, and the process's current folder set
// to the folder of that file.  Cancelled: 0, `file` empty.
int get_open_file_name(std::string_view title, std::string_view folder, std::string_view description,
                       std::string_view patterns, std::string& file);

}  // namespace realwin
