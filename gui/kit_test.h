// Test API of the GUI kit.
//
// In test mode (offscreen platform, or an X server with
// BRTL_KIT_TEST_DISPLAY=1) no box blocks: each box takes the next
// queued answer.  A box with no queued answer, or with an answer that its
// button set does not offer, is a test failure: the failure hook receives a
// text naming the box's title and text; the default hook writes it to
// standard error and aborts.  The transcript records what the user would
// have seen: every box, every text put into an editor and every window
// opened or closed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "draw.h"
#include "kit_core.h"

namespace kit::test {

enum class Answer { OK, Yes, No, Cancel, Retry, Abort, Ignore };

// Queues the answer for the next box (first in, first out).
void queue_answer(Answer a);

// Queues a line as if the user had typed it into a window's input field and
// pressed Enter (taken by WEditReadInputLine, first in, first out).
void queue_line(std::string_view line);
// A program run by a test: in test mode the kit takes its queued input from
// the file named by BRTL_KIT_QUEUE (one item a line: "line TEXT" a typed
// line, "file NAME" or "answer file NAME" a file or folder dialog answer,
// "answer files FOLDER<TAB>NAME<TAB>NAME..." several files chosen at once,
// "command ID" the user's choice of menu or toolbar command ID, in order
// with the other actions of the user ("command ID W": in window W),
// "mouse down 1 120 84" a press of button 1 at pixel 120, 84 of the main
// window's drawing area ("mouse up ...", "mouse move ...", a last number:
// in window W), in order with the other actions, with the world units of
// the window's picture at that pixel when it is posted,
// "dialog 165 set 1577=3 press 1584" the user's action on a dialog shown
// or a window's pane (dialog_action), in order with the other actions,
// "answer OK|Yes|No|Cancel|Retry|Abort|Ignore" a box answer, "answer dialog
// 104 set 1001=3 set 1002="two words" press 1" a dialog answer, with "grid
// [FIELD] col=C row=R TEXT" typing into a grid cell, "answer
// colour R G B" or "answer colour cancel" a colour chooser's answer,
// "answer printer NAME" or "answer printer cancel" a printer dialog's) and, at the end of the process, writes the
// transcript lines to the file named by BRTL_KIT_TRANSCRIPT.  A missing
// queue item then ends the input instead of aborting the run.  Called once
// by the kit at start-up.
void use_environment_queue();

// Queues the answer of the next file or folder dialog (WSelectFileOpen,
// WSelectFile, WSelectDir; one queue, first in, first out): the file or
// folder chosen, or an empty text for a cancelled dialog.
void queue_file(std::string_view file);
// Queues the answer of the next colour chooser: a colour number (red +
// 256 green + 65536 blue), or -1 for a cancelled chooser.
void queue_colour(int rgb);
// Queues the answer of the next printer dialog (kit::WSelectPrinter, the
// kit's text printing): the printer chosen, or a cancelled dialog.
void queue_printer(std::string_view printer);
void queue_printer_cancel();

// Queues the answer of a dialog that lets several files be chosen: the
// folder and the names in it.
void queue_files(std::string_view folder, const std::vector<std::string>& names);

// Queues the answer of the next showing of dialog `dialog`: the fields are
// set in order as the user would type them (the text of a String, Integer,
// Real, Spin or Text field; "0"/"1" for a check box; "1" selects a radio
// button; a Menu or List takes the 1-based position of the entry), then
// button `press` is pressed.  Answers of different dialogs are kept apart;
// each dialog takes its own answers first in, first out.
// `cells` are typed into grid cells after the fields (field 0: the
// dialog's first grid); in a queue file: "grid [FIELD] col=C row=R TEXT".
struct GridCellAnswer {
  int field = 0;
  int column = 0, row = 0;
  std::string text{};
};
void queue_dialog(int dialog, const std::vector<std::pair<int, std::string>>& set, int press,
                  const std::vector<GridCellAnswer>& cells = {});

// Answers queued and not yet taken (boxes, file and dialog answers).
std::size_t pending_answers();

// Queues a message as if the user had caused it (through the filter of
// message types as it is switched now).
void post_message(int itype, const WIN_MESSAGE& msg);
// The user's action while the program runs: kept in order, and posted
// through the filter of message types, as switched at that moment, when the
// program asks for a message and none is queued (a type switched off then
// is dropped, as in a window).  Actions posted so let a test queue a whole
// session ahead of the run: menu choices by `user_action(MenuSelect, ...)`
// come after the mouse actions queued before them.
void user_action(int itype, const WIN_MESSAGE& msg);

// Chooses a command as the user does from the menu or toolbar of a
// window: queues MenuSelect when the window shows the command enabled, and
// returns false (queuing nothing) when it is disabled or in neither.
bool choose_command(int id, int window = 0);

// The user's action, in turn with the other actions of user_action, on a
// dialog shown (modeless, or a window's pane), when the program asks for a
// message and none is waiting: the enabled fields of `set` are set in order
// as the user types them (each value that changes comes as FieldChanged,
// when switched on), the grid cells after them, then button `press` is
// pressed (PushButton; 0: none).  As for the user, a dialog not shown
// takes nothing, and a disabled field or button nothing of it.
void dialog_action(int dialog, const std::vector<std::pair<int, std::string>>& set, int press,
                   const std::vector<GridCellAnswer>& cells = {});

// Presses a push button of a shown dialog as the user does: queues
// PushButton (false, nothing queued, when the dialog is not shown or the
// button is disabled or missing).
bool press_button(int dialog, int button);

// Menu states, texts and status texts of a window as the user sees them.
int menu_state(int window, int id, int kind);
std::string menu_text(int window, int id);
std::string status_text(int window, int part);
int toolbar_shown(int window, int row);
// A button of the toolbar shown in a row, as the user sees it: its picture
// over the toolbar's background colour (empty when it shows its text
// instead), the text shown on it (empty when it shows a picture) and its
// tooltip, and its left edge in the toolbar in pixels (-1 while hidden;
// an empty place kept for it is not the button).  `found` false: no such
// button.
struct ToolbarButtonView {
  bool found = false;
  int left = -1;
  draw::Image picture;
  draw::Rgb background = 0;
  std::string text;
  std::string tooltip;
};
ToolbarButtonView toolbar_button(int window, int row, int id);
// The value of a dialog field as text (see the transcript's dialog lines);
// empty when the dialog is not loaded.
std::string dialog_field(int dialog, int field);

// Folder in which WPrintTextFile writes its PDF pages in test mode (empty:
// the current folder).
void set_print_folder(std::string_view folder);
// The folder set by set_print_folder (empty: the current folder); a program
// that prints a picture of its own writes its test PDF there.
std::string print_folder();

// One expiry of the running timer `id` (WMessageTimer): queues its
// TimerExpired message; false (nothing queued) when that timer is stopped.
bool tick_timer(int id = 1);
// The interval of timer `id` in milliseconds, 0 when it is stopped.
int timer_interval(int id = 1);

// Closes a window as the user does through its frame.
void close_by_frame(int handle);
// The user closes window `handle` through its frame in turn with the other
// actions of user_action ("close W" in a queue file): a window the program
// opens while it runs.
void close_by_frame_in_turn(int handle);
// The user closes window `handle` through its frame while the program
// waits for the next program it starts and waits for (IOsCommand with
// ProcBlocked, IOsCommandWait): the close comes during that wait.
void close_during_next_wait(int handle = 0);
// The user types `text` into the editor of window `handle`, at the end of
// its text, key by key (a line feed is the Enter key), in turn with the
// other actions of user_action ("type 1 D_MIN 1.0\n" in a queue file, "\n"
// the Enter key).
void type_into_editor(int handle, std::string_view text);
// The user presses a combination of keys ("Ctrl+S") in window `handle`, in
// turn with the other actions ("keys 1 Ctrl+S" in a queue file): a shortcut
// of the window's menus takes it first, as from the keyboard.
void press_keys(int handle, std::string_view keys);
// Resizes a window as the user does through its frame (a screen of that
// width, a window made narrower): its toolbars and status parts are laid
// out again.
void resize_by_frame(int handle, int width, int height);

// The next `count` child windows cannot be made (WindowOpenChild gives -1).
void refuse_child_windows(int count);

// The next `count` modal dialogs shown without a queued answer are ended
// by their first push button with the values the program put into them,
// as a user accepts what a dialog proposes (a dialog without a push button
// is cancelled as before); past them a missing answer is a failure again.
// A test that opens every dialog of a program so reaches the dialogs that
// come after another's OK.
void accept_unanswered_dialogs(int count);

// Replaces the screen size reported by WInfoScreen (0 restores the real one).
void set_screen_size(int width, int height);

struct Entry {
  enum class Kind {
    Box, WindowOpened, WindowClosed, EditText, TypedLine, FileDialog,
    MenuState, MenuText, StatusText, DialogShown, DialogAnswered, Command, Document, Print, Colour, Wait, Printer
  };
  Kind kind = Kind::Box;
  int window = 0;          // handle of the window (boxes: 0)
  std::string title;       // box or window title, trailing blanks dropped
  std::string text;        // box text (trailing blanks dropped), inserted or typed text,
                           // file chosen in a dialog (empty: cancelled)
  std::string folder;      // file dialog: the folder it opened in
  std::string proposed;    // file dialog: the name proposed in its name field
  std::string filter;      // file dialog: its file patterns
  int buttons = 0;         // box: button set, icon, default button, answer given
  int icon = 0;
  int default_button = 0;
  int answer = 0;
  int width = 0;           // window opened: size of its drawing area
  int height = 0;
  bool by_user = false;    // window closed through its frame
  int id = 0;              // menu: command id; status: part; dialog: dialog id
  int value = 0;           // menu: item kind (1 enabled, 2 checked); dialog answer: button pressed;
                           // command: flags; colour: the colour it started on
  int state = 0;           // menu: new state; command: 1 started; colour: chosen (-1 cancelled);
                           // wait: 1 the user stopped it
  std::vector<std::string> argv;  // command: the argument vector
};

// The transcript is kept in test mode only.
const std::vector<Entry>& transcript();
// The texts of the message boxes shown so far, in the order they came.
std::vector<std::string> box_texts();
// One readable line per entry, for assertions and failure output:
//   box buttons=3 icon=2 default=1 answer=1 title="Question" text="Go on?"
//   open window=1 title="Info Window" size=400x300
//   close window=1 title="Info Window" by=program|user
//   edit window=1 title="Info Window" text="line\r\n"
//   typed window=1 title="Info Window" text="answer"
//   file title="Select" folder="/data" filter="*.sat" chosen="/data/a.sat"
//   menu window=0 id=40001 enabled=0          (or checked=1, or shown=0 for a toolbar button)
//   menutext window=0 id=40031 text="1. a.dat"
//   status window=0 part=5 text="Mode"
//   dialog 104 title="Cell" show=modal fields: 1001="3" 1002="abc"
//   answer dialog=104 press=1 fields: 1001="3" 1002="abc"
//   wait text="Waiting for ..." stopped=1     (the box of IOsCommandWait)
//   command argv=["prog", "a b"] flags=2 folder="" started=1
//   help file="/x/manual.html"
//   print file="/x/a.out" pdf="/y/a.out.pdf"
//   colour start=255 chosen=65280        (chosen=-1: cancelled)
//   printer default="" chosen="office"   (the printer proposed; "cancelled" in place of chosen=)
// Dialog fields: their values in id order, check boxes and radio buttons
// as 0 or 1, menus as the selected position, grids as rows of cells
// separated by "|" and rows by "/".
std::vector<std::string> transcript_lines();
void clear_transcript();

// The editor text of a window, exactly as kept by the kit, and as shown on
// screen.  Empty when the window has no editor.
std::string editor_text(int handle);
std::string editor_display_text(int handle);
// Edit flags and font code of a window's editor (-1 without an editor), and
// whether its one-line input field is shown.
int editor_flags(int handle);
int editor_font(int handle);
bool editor_has_input_line(int handle);
bool editor_read_only(int handle);
bool editor_wraps(int handle);

// Failure hook.  A hook that returns lets the kit go on (a box then counts as
// closed with its default button).
using FailureHook = void (*)(const std::string& what);
FailureHook set_failure_hook(FailureHook h);
void fail(const std::string& what);

// A hook for GoogleTest-style tests: throws Failure, so a test can expect a
// kit failure (EXPECT_THROW) instead of the process aborting.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void throwing_failure_hook(const std::string& what);

// Closes every window, empties the message and answer queues and the
// transcript, stops the timers, restores the screen size and the default hook, and clears the
// recorded drawing and the graphics state (draw::reset, pg::reset).
void reset();

}  // namespace kit::test
