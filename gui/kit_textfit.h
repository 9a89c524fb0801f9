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
// the window itself within the screen, frame included (no wider or taller,
// and not past an edge: "window 0" needs the pixels to its frame's far
// edge, has the screen's), each field of the
// dialogs shown in it that lies past the window's edge where nothing
// scrolls to it ("dialog 102 field 1044 (beyond the window's edge)"), and
// the texts of those dialogs, of the toolbars and of the status parts as
// the checks above find them.
std::vector<TextOverflow> window_text_overflows(int window = 0);

// From now on each dialog shown in a window of its own (WDialogShow:
// modal, semi-modeless or modeless) is checked as it stands on the screen
// when it appears, as window_text_overflows checks a main window: its
// window within the screen ("dialog 104 window"), each field within reach,
// its texts whole, and the main window behind it as window_text_overflows
// finds it then (each finding once).  A test opens every dialog as the
// user does, with its queued answers, and then takes what was found (which
// ends the checking).
struct ShownDialogChecks {
  std::vector<int> dialogs;             // the dialogs checked, in the order shown
  std::vector<TextOverflow> overflows;  // what did not fit
};
void check_dialogs_when_shown(bool on = true);
ShownDialogChecks take_shown_dialog_checks();

// Each registered dialog that has a window of its own (no tab page, no
// main window's content, none of `skip`), shown there in turn (loaded and
// unloaded again where it was not loaded, hidden again where it was not
// shown) and checked as check_dialogs_when_shown checks it: the dialogs of
// a program with the fields their tables give them, for those a test does
// not open through the program.
ShownDialogChecks show_each_dialog(const std::vector<int>& skip = {});

// Whether status part `part` (1-based) of window `window` shows its text
// cut with an ellipsis now.  The widest part may cut a long text (the
// status check passes over it); a part whose text the user must read whole
// is checked with this.
bool status_part_cut(int window, int part);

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
