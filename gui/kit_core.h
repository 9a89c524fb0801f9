// The GUI kit of the windowed programs: start-up, windows and the message call.
//
// The kit is built on Qt 6 Widgets, but nothing of Qt shows through these
// headers.  Programs drive it by polling:
//
//     kit::WInitialise();
//     kit::WindowOpen({.width = 800, .height = 600, .title = "Program"});
//     for (;;) {
//       int itype; kit::WIN_MESSAGE msg;
//       kit::WMessage(itype, msg);          // waits for the next message
//       switch (itype) { ... }              // dispatch on msg.win
//     }
//
// Qt's own event handlers only queue kit messages; control never passes to a
// Qt event loop of its own.  Modal boxes and dialogs run nested loops inside
// the kit call that shows them.
//
// Windows are addressed by integer handles: 0 is the main (root) window,
// child windows get the lowest free handle from 1 upward.  The kit notices a
// child window that the user closed by its frame: the window is gone at
// once (WindowHandleOpen gives false) and a close-request message for its
// handle is queued.  That handle is not handed out again before the program
// has called WindowCloseChild on it.  A close request of the main window is only queued; the
// program decides whether to close it.
//
// Every window keeps an off-screen image of its drawing area; painting only
// copies that image to the screen, so drawing is immediate.
//
// Test mode: when Qt runs on its "offscreen" platform (QT_QPA_PLATFORM=
// offscreen) nothing blocks: boxes take queued answers and everything the
// user would have seen is kept in a transcript (kit_test.h).
#pragma once

#include <string>
#include <string_view>

namespace kit {

// A position or size left to the kit.
constexpr int UseDefault = -1;

// Message types.
constexpr int NoMessage = 0;
constexpr int MenuSelect = 2;     // value1: command id
constexpr int PushButton = 3;     // value1: control id
constexpr int MouseButDown = 4;   // value1: button (1 left, 2 middle, 3 right); value2: key
                                  // state; x, y; world_x, world_y
constexpr int MouseButUp = 5;     // as MouseButDown
constexpr int MouseMove = 6;      // value1: buttons held (as above, 0 none); as MouseButDown
constexpr int Expose = 7;         // x, y, width, height: the area to redraw
constexpr int Resize = 8;         // width, height: the new size of the drawing area
constexpr int CloseRequest = 9;   // the user asked to close window `win`
constexpr int FieldChanged = 10;  // value1: control, value2: the control that had the focus
constexpr int TimerExpired = 13;

// The record that the message call fills.
struct WIN_MESSAGE {
  int win = 0;     // window or dialog the message belongs to
  int value1 = 0;  // command, control or mouse button
  int value2 = 0;
  int x = 0;       // pointer position or exposed area, pixels of the drawing area
  int y = 0;
  int width = 0;
  int height = 0;
  // Mouse messages: the pointer in the world units of the window's picture
  // (the area and units of the last figure drawn into the window, or of the
  // bitmap last copied into it; gui/common/draw.h).
  float world_x = 0;
  float world_y = 0;
};

// Key state of the mouse messages (value2), a bit set.
constexpr int KeyCtrl = 1;
constexpr int KeyShift = 2;
constexpr int KeyLeftButton = 4;
constexpr int KeyMiddleButton = 8;
constexpr int KeyRightButton = 16;

// Starts the kit.  Every other call starts it when it has not been started.
void WInitialise();
bool WInitialised();

// True when the kit runs in test mode (offscreen platform).
bool WTestMode();

// Waits for the next message and returns it.  In test mode a call with no
// message queued is a test failure (kit::test::fail) and gives NoMessage.
void WMessage(int& itype, WIN_MESSAGE& msg);
// Takes the next message when one is waiting, else gives NoMessage; never
// waits (also in test mode).
void WMessagePeek(int& itype, WIN_MESSAGE& msg);
// True when a close request of window `handle` waits in the queue, not
// yet taken: the user closed the window while the program waited for a
// program it started (a close is kept through the wait).  A program that
// ran such a program then ends once the run is over and its files are
// whole, instead of showing the run's result to a user who has left.
bool WCloseRequested(int handle = 0);
// Waits at most `milliseconds` for the next message; NoMessage when none
// came.  In test mode it does not wait.
void WMessageWait(int milliseconds, int& itype, WIN_MESSAGE& msg);
// Waits `milliseconds` while the windows are drawn; the messages that come
// meanwhile stay queued for WMessage.  In test mode it does not wait.
void WTimedWait(int milliseconds);

// Switches the delivery of a message type on or off.  MouseButUp,
// MouseMove, FieldChanged and TimerExpired are off at start; MouseButDown is
// on at start and is delivered until a program switches it off; the others
// are always delivered.  A release that comes while releases are off but
// its press is still queued (a quick click, both in one burst of window
// events) is kept: switching releases on right after taking that press
// delivers it next.
void WMessageEnable(int itype, bool on);

// A repeating timer: every `milliseconds` a TimerExpired message with
// value1 = `id` (win 0) is queued, while TimerExpired is switched on.  A
// new call for the same id restarts it with the new interval; 0 (or less)
// stops it.  In test mode the timer never fires by itself:
// kit::test::tick_timer stands for one expiry.
void WMessageTimer(int milliseconds, int id = 1);

// Main window.
struct MainWindow {
  int flags = 0;
  int x = UseDefault;
  int y = UseDefault;
  int width = UseDefault;   // pixels; default: two thirds of the screen
  int height = UseDefault;
  std::string title{};
  int dialog = 0;           // a registered dialog (kit_dialog.h) shown as the window's whole content;
                            // it is loaded and selected; its push buttons send PushButton to it
};
void WindowOpen(const MainWindow& spec);
// Replaces the title of the current window (trailing blanks dropped), and
// the title a window shows (empty when the handle names no open window).
void WindowTitle(std::string_view title);
std::string WindowGetTitle(int handle);
// Closes the main window (handle 0).
void WindowClose();

// Child windows.
struct ChildWindow {
  int flags = 0;
  int x = UseDefault;
  int y = UseDefault;
  int width = UseDefault;   // pixels; default: half the screen width
  int height = UseDefault;  // pixels; default: half the screen height
  std::string title{};
  int dialog = 0;           // a registered dialog (kit_dialog.h) shown as a pane at the window's left,
                            // the drawing area taking the rest; it is loaded and selected, and its
                            // push buttons and field changes come with the dialog's number in `win`
};
// A window that cannot be made leaves handle at -1 and opens nothing.  A
// window placed at `x`, `y` whose frame would run past the right or bottom
// edge of the screen is moved back as far as its frame needs to end there.
void WindowOpenChild(int& handle, const ChildWindow& spec);
// Closes a child window; a handle that names no open window is ignored
// (a handle whose window the user closed is freed for reuse).
void WindowCloseChild(int handle);

// Whether the handle names an open window (0: whether the main window is open).
bool WindowHandleOpen(int handle);

// Makes a window the target of the following window and editor calls.
void WindowSelect(int handle);
// The handle of the current window.
int WindowCurrent();

// Screen query: item 1 width, 2 height of the screen in pixels; 0 otherwise.
constexpr int ScreenWidth = 1;
constexpr int ScreenHeight = 2;
int WInfoScreen(int item);

// Dialog query: ExitButtonCommon gives the button that closed the last
// message box or dialog (its position in the box's button set: 1 for OK or
// Yes, 2 for Cancel or No, 3 for the third button of a three-button set).
constexpr int ExitButtonCommon = 4;
int WInfoDialog(int item);

}  // namespace kit
