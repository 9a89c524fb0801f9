// The text-fit check of the test kit: lays out a dialog, the toolbars or
// the status bar of a window offscreen at the kit's default font (the
// application font every field is drawn in) and lists every text that the
// user would see cut: a label, an entry field's caption, a check box, radio
// button, push button or group title whose text is wider (or taller) than
// the room its field gives it, a value put into an entry field that is wider
// than the field, a grid's column title wider than its column
// (and, in a dialog on screen, a column beyond the grid's edge), and every
// text field that another field of the dialog overlaps.
//
//     EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(104)), "");
//
// The check reads the widgets as laid out; it changes no value.  A dialog
// that is not loaded is loaded for the check and unloaded after it.
#pragma once

#include <string>
#include <vector>

namespace kit::test {

struct TextOverflow {
  std::string where;    // "dialog 104 field 1001", "dialog 104 caption of 1003",
                        // "window 0 toolbar 1 button 40001", "window 0 status part 2"
  std::string text;     // the text as shown (mnemonic marks dropped)
  int needed = 0;       // pixels the text needs (width; an overlap: the width covered)
  int room = 0;         // pixels its field gives it
  bool height = false;  // the text is cut at its height, not its width
  std::string overlap;  // the field that covers it ("dialog 104 field 1002"), else empty
};

// The texts of registered dialog `dialog` (with the fields of its tab
// pages) that do not fit.
std::vector<TextOverflow> dialog_text_overflows(int dialog);
// The dialogs registered now, in order, without those that are tab pages
// of another (their fields are checked with the dialog that holds them):
// the list a test loops over to check every dialog of a program.
std::vector<int> registered_dialogs();
// The button texts of the toolbars shown in window `window`.
std::vector<TextOverflow> toolbar_text_overflows(int window = 0);
// The texts of the status-bar parts of window `window`, as the window is
// now wide.
std::vector<TextOverflow> status_text_overflows(int window = 0);

// Everything the user reads in window `window` as it stands on the screen:
// the window itself no wider or taller than the screen (frame included;
// "window 0" needs the frame's pixels, has the screen's), each field of the
// dialogs shown in it that lies past the window's edge where nothing
// scrolls to it ("dialog 102 field 1044 (beyond the window's edge)"), and
// the texts of those dialogs, of the toolbars and of the status parts as
// the checks above find them.
std::vector<TextOverflow> window_text_overflows(int window = 0);

// The screen of a window check: offscreen, one of 1024 x 768 (what
// WInfoScreen and the check report then); on a display the display's own
// (CTest's *_window_on_1024 and *_window_font_120 tests: 1024 x 768, the
// second with the larger font of QT_FONT_DPI=120).  Called before the
// program opens its window.
void use_small_screen();

// One line per overflow ("dialog 104 field 1001 \"Wavelength\" needs 74 px, has 60"),
// empty for none: a test compares it with "" and so prints every one.
std::string describe(const std::vector<TextOverflow>& overflows);

}  // namespace kit::test
