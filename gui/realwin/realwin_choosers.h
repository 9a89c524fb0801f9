// Colour and font choosers and printing of the second kit.
//
// The colour chooser answers a colour number (red + 256 green + 65536
// blue) or -1; in test mode it takes kit::test::queue_colour's answers.
// The font chooser answers a font record; in test mode it takes the
// records (or cancels) queued by test::queue_font.  Printing sends the main
// window's recorded picture (what the last drawing left, realwin_draw.h) to
// the default printer as one page; in test mode the page is a PDF file in
// kit::test::print_folder().  Every chooser shown leaves its title in
// test::chooser_titles().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace realwin {

// The colour chooser titled `title`, opened on `start`: the chosen colour,
// or -1 when the user cancelled.
int choose_color(std::string_view title, int start = 0);

// A text font: typeface, size in points and its switches.
struct FontRecord {
  std::string face;
  int size = 0;
  bool italic = false, underline = false, strikeout = false, bold = false;
  bool operator==(const FontRecord&) const = default;
};
// The font chooser of `window` titled `title`, opened on `font`: true with
// the choice in `font`; false, `font` unchanged, when cancelled.
bool choose_font(int window, FontRecord& font, std::string_view title);
// A handle for a font record (1, 2, ... in order of creation; the same
// record gives the same handle), and the record of a handle (null when it
// names none).
int new_font(const FontRecord& font);
const FontRecord* font_of(int handle);

// Starts a print job titled `title`: false, with `message` "No printer
// available", when there is no printer (nothing then waits).  In test mode
// the job always starts, into "<title>.pdf" of kit::test::print_folder()
// (the current folder when none is set).
bool start_print(std::string_view title, std::string& message);
// Whether a print job was started and not ended.
bool printing();
// Ends the job: the main window's recorded picture printed as one
// landscape page.  False with `message` naming the failure.
bool end_print(std::string& message);
// The PDF file of the last print job of the test mode (empty otherwise).
std::string last_print_file();

namespace test {
// The answer of the next font chooser: a record, or a cancel.
void queue_font(const FontRecord& font);
void queue_font_cancel();
// The titles of the choosers shown since the last clear, in order.
const std::vector<std::string>& chooser_titles();
void clear_chooser_titles();
}  // namespace test

}  // namespace realwin
