// The main window of the second GUI kit: menus, toolbars and status items
// given as item arrays, the message loop that hands every command id to the
// program's control routine, message boxes, open and save dialogs, item-list
// dialogs, file copies and program starts.  Each call is a thin form over
// the kit of gui/ (one main window, handle 0; its test mode and transcript).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit_menu.h"

namespace realwin {

// Starts the kit (may be called again).
void initialize_realwin();

// Menu item states (added together): 0 enabled, 1 greyed, 8 checked,
// 2048 separator.
constexpr int item_enabled = 0;
constexpr int item_greyed = 1;
constexpr int item_checked = 8;
constexpr int item_separator = 2048;

// One menu item: a submenu when `items` is not empty, a separator with
// state 2048, else a command sending `id`.  `key` is given by
// create_main_window: the id of a command, a number of the kit's own for a
// submenu or separator; update_menu_item addresses the item by it.
struct MenuItem {
  std::string label;
  std::string hint;     // status-bar text while the item is highlighted
  int id = 0;
  int state = item_enabled;
  std::vector<MenuItem> items;
  int key = 0;
};
MenuItem set_menu_item(std::string_view label, std::string_view hint, int id, int state,
                       std::vector<MenuItem> items = {});

// Toolbar button states: 4 shown, 8 hidden.
constexpr int button_shown = 4;
constexpr int button_hidden = 8;
// One toolbar item: a separator (style 1), or a button showing a standard
// image (1-based index of the small standard set) or a named bitmap.
struct ToolItem {
  int standard_image = 0;
  std::string bitmap;
  int id = 0;
  int style = 0;
  int state = button_shown;
  std::string tooltip;
  // The picture of a named bitmap drawn by the program (no image file ships).
  kit::IconPainter picture{};
};

// Status-bar items: kind, width as a fraction of the window, text.
enum class StatusKind { text, time, date, num_lock, caps_lock };
struct StatusItem {
  StatusKind kind = StatusKind::text;
  float width = 0.0f;
  std::string text;
};

// The routines a program gives its main window and loop.  `paint` is
// called when the window needs its picture; `close` when the user asks to
// close the window: non-zero closes it and ends the loop.  `control` gets
// every command id; it answers 1 when it handled it, 0 when the kit is to
// act (see realwin_knows_command).
using PaintProc = std::function<int(int window)>;
using CloseProc = std::function<int(int window)>;
using ControlProc = std::function<int(int id)>;

// Opens the main window with its menu bar (item keys are filled in),
// status items and toolbar, placed by fractions of the screen (left, top,
// width, height).  Returns the handle (0).
int create_main_window(std::string_view title, std::vector<MenuItem>& menu, const std::vector<StatusItem>& status,
                       const std::vector<ToolItem>& toolbar, float left, float top, float width, float height,
                       PaintProc paint, CloseProc close);

// Runs until the main window is closed: every command goes to `control`.
void realwin_loop(const ControlProc& control);
// Whether the kit has an action of its own for a command id.
bool realwin_knows_command(int id);
// Closes the main window (the loop then returns).
void close_main_window();

// State changes: a menu item (0, 1 or 8; the separator bit is kept), a
// toolbar button (4 or 8, optionally a new tooltip).
void update_menu_item(const MenuItem& item, int state);
void update_toolbar_item(int id, int state, const std::string* tooltip = nullptr);
// Makes an item array the main window's toolbar; the same array (by
// `number`) keeps the states it had.
void set_toolbar(int number, const std::vector<ToolItem>& toolbar);
// The state (4 or 8) and tooltip of a button of the toolbar shown; 0 when
// it is not on that toolbar.
int toolbar_item_state(int id, std::string* tooltip = nullptr);
// Defines the status items anew and shows them.
void set_status_bar(const std::vector<StatusItem>& status);

// Drawing of a paint routine into the main window: start_autopaint
// clears it to a background colour; write_text puts a text centred at x, y
// (fractions of the width and of the height from the top) with a character
// height that is a fraction of the window's height.
void start_autopaint(int background);
void write_text(std::string_view text, float x, float y, float height, bool italic, int colour);

// Message boxes: style 0 plain, 48 exclamation (both an OK button; answer
// 1), 36 question with Yes and No (answer 6 or 7).
int message_box(std::string_view text, std::string_view title, int style);

// The file dialog: open (must exist) or save, starting in `folder`, with
// filters "Description|*.a;*.b|...".  On a choice: true, the full path in
// `file`, and the chosen folder becomes the process's current folder.
bool get_open_file_name(std::string& file, std::string_view title, std::string_view folder,
                        std::string_view filters, bool must_exist);
bool get_save_file_name(std::string& file, std::string_view title, std::string_view folder,
                        std::string_view filters);

// A scrolling text window (a child window with a read-only editor): its
// handle; lines are appended by write_scroll_line (realwin_text.h).
int create_text_window(std::string_view title);
// The same, placed by fractions of the screen (left, top, width, height).
int create_text_window(std::string_view title, float left, float top, float width, float height);
// The same with an input line under the text: read_scroll_line
// (realwin_text.h) waits there for a typed line.
int create_input_text_window(std::string_view title);
bool window_exists(int handle);
void destroy_window(int handle);

// Item-list dialogs: the items of one dialog, then dialog_box shows it
// modally and returns the button that ended it (its item value), the values
// typed back in the items.  Kinds: 1 push button, 2 text, 6 check box,
// 7 radio button, 11 edit text, 12 integer, 15 real, 16 list, 20 group box.
struct DialogItem {
  int kind = 0;
  std::string text;            // label, or the value of an edit item
  int value = 0;               // check box, radio, list position; a push button's result
  std::vector<std::string> list;
};
void set_dialog_item(std::vector<DialogItem>& items, int kind, std::string_view text, int value = 0,
                     std::vector<std::string> list = {});
int dialog_box(std::string_view title, std::vector<DialogItem>& items);

// Files and programs.  copy_file writes beside the target and puts the
// copy in its place once whole (brtl::sys::copy_file: a full disk leaves
// the old file); delete_file goes through the C++ library; spawn starts an argument vector without waiting (no shell), in
// `folder` when given; false when it could not start.
bool copy_file(std::string_view from, std::string_view to);
bool delete_file(std::string_view name);
bool spawn(const std::vector<std::string>& argv, std::string_view folder = {});
// The same, waiting for the program's end when `wait` is set; without
// `report` a program that cannot be started shows no box (the caller
// reports it).  False when it could not start.
bool spawn(const std::vector<std::string>& argv, std::string_view folder, bool wait, bool report = true);

}  // namespace realwin
