// Menus, toolbars, status bars and the cursor of the kit's windows.
//
// Menus and toolbars are described once, as resource tables that the program
// registers under a number (WMenuRegister, WToolbarRegister), and then put
// into a window by that number (WMenu, WMenuToolbar).  A command id names
// one command of a window: its menu item and its toolbar button share one
// enabled state and one checked state, so that greying a command greys both.
// States belong to the window (the current window, see WindowSelect) and
// survive a change of menu or toolbar: an id keeps its state when its menu
// is removed and put back.
//
// Choosing a menu item or pressing a toolbar button of an enabled command
// queues a MenuSelect message (win: the window, value1: the command id).  A
// disabled command queues nothing.
//
// In test mode every change of a state or a status text is kept in the
// transcript (kit_test.h), and the states are readable there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One entry of a menu table.  An entry with `items` is a submenu (its own
// id, if any, names the submenu's state); an entry with `separator` set is a
// separator line; any other entry is a command.
struct MenuItem {
  int id = 0;                    // command id (0: none)
  std::string text{};              // shown text; "&" marks the mnemonic letter
  std::string accelerator{};       // key sequence, for example "Ctrl+O" or "F7" (empty: none)
  std::string hint{};              // shown in the status bar while the pointer rests on the item
  std::vector<MenuItem> items{};   // a submenu's entries
  bool separator = false;
  bool checkable = false;        // kept for the tables; a menu item shows its check mark only while
                                 // its command is checked (no empty box on an unchecked item)
  bool checked = false;          // initial states
  bool enabled = true;
};

// A menu bar: its top-level entries are submenus ("&File", "&View", ...).
struct MenuResource {
  int id = 0;
  std::vector<MenuItem> items{};
};

// The pictures every toolbar may use by name: the platform's own where it
// has one (open, save, new, delete, help, undo, redo), else drawn by the kit
// (the others: print, preview, find, zoom, cut, copy, paste, ...).  The
// first fifteen are in the order of the small standard toolbar set.
enum class StandardIcon {
  None, Cut, Copy, Paste, Undo, Redo, Delete, New, Open, Save, PrintPreview, Properties, Help, Find,
  Replace, Print, ZoomIn, ZoomOut
};
// A picture drawn through the drawing routines (kit_draw.h) into a square
// bitmap selected for it: world units 0..1 across and up, white background
// (white stays see-through on the button).  The program's own selection
// and drawing state are restored after it.
using IconPainter = std::function<void()>;

// One button of a toolbar table.  Its picture: the image file when it
// reads, else the standard icon, else the drawn one; the label shows only
// when there is none of them.  The tooltip is the command's text.
struct ToolbarButton {
  int id = 0;                    // the command id it sends (0 with `separator`)
  std::string icon{};              // image file (PNG, BMP, XPM...); empty or unreadable: the label is shown
  std::string label{};             // short text shown when there is no image
  std::string tooltip{};           // shown when the pointer rests on the button
  bool separator = false;
  bool checkable = false;        // the button stays down while its command is checked
  bool hidden = false;           // starts hidden (see WToolbarButtonShow)
  StandardIcon standard = StandardIcon::None;
  IconPainter draw{};
};

// A toolbar: buttons of 32 x 32 pixels unless `button_size` says otherwise.
// A hidden button leaves no room, so that the buttons after it close up,
// unless `keep_slots` is set: then it leaves an empty place as wide as
// itself and every button stays where its table puts it.
struct ToolbarResource {
  int id = 0;
  std::vector<ToolbarButton> buttons{};
  int button_size = 32;
  bool keep_slots = false;
};

// Registers a table under its id, replacing an earlier one of that id.
void WMenuRegister(const MenuResource& menu);
void WToolbarRegister(const ToolbarResource& toolbar);

// Puts the registered menu `menu_id` into the current window as its menu
// bar; 0 removes the menu bar.  Item states already set for the window are
// kept; items not seen before start with the table's states.  An id that
// names no registered menu is a test failure and changes nothing.
void WMenu(int menu_id);

// Puts the registered toolbar `toolbar_id` into row `row` (1 or 2) of the
// current window, replacing the toolbar that row held; 0 removes the row's
// toolbar.  Switching row 2 between two tables is one call each time.
void WMenuToolbar(int toolbar_id, int row = 1);
// The toolbar shown in a row of the current window (0: none).
int WMenuToolbarShown(int row);
// The width in pixels that registered toolbar `toolbar_id` needs to show
// every button whole (a button without a picture is as wide as its label
// at the kit's default font); 0 for an id that names no toolbar.  A window
// narrower than its toolbar cuts the buttons at its right.
int WToolbarWidth(int toolbar_id);

// Item state kinds and values.
constexpr int ItemEnabled = 1;
constexpr int ItemChecked = 2;
constexpr int ButtonShown = 3;  // transcript kind of WToolbarButtonShow
constexpr int Disabled = 0;   // also "unchecked"
constexpr int Enabled = 1;    // also "checked"

// Sets the enabled (kind 1) or checked (kind 2) state of command `id` in
// the current window: value 1 on, 0 off.  It applies to the menu item and
// to the toolbar button of that id; an id that is in neither (yet) keeps
// the state for when it appears.
void WMenuSetState(int id, int kind, int value);
// The state of a command: 1 on, 0 off.  An id that was never set nor shown
// is enabled (1) and unchecked (0).
int WMenuGetState(int id, int kind);

// Shows (true) or hides the toolbar buttons of command `id` in the current
// window; its menu item stays as it is.  Like the states, this belongs to
// the window and outlives a change of toolbar; an id not seen before takes
// the `hidden` field of the first toolbar table that holds it.
void WToolbarButtonShow(int id, bool shown);
// Whether the buttons of an id are shown (true for an id never seen).
bool WToolbarButtonShown(int id);
// Replaces the tooltip of the toolbar buttons of command `id` in the
// current window (trailing blanks dropped); kept when the toolbar is put in
// again.  WToolbarButtonTooltip gives the tooltip shown (the table's when
// none was set; empty for an unknown id).
void WToolbarSetTooltip(int id, std::string_view tooltip);
std::string WToolbarButtonTooltip(int id);

// Replaces the shown text of a menu item of the current window (trailing
// blanks dropped).  The text is kept when the menu is put in again.
void WMenuSetString(int id, std::string_view text);
// The text shown by a menu item of the current window (empty: unknown id).
std::string WMenuGetString(int id);

// Status bar of the current window.  `widths` gives the parts from the
// left, in hundredths of a per cent of the window's width (10000 = whole
// width); -1 for a part takes the rest.  An empty list leaves one part.
// Texts of parts that remain are kept.  The widest part cuts a text longer
// than itself with an ellipsis inside it (and the text is its tooltip);
// every other part, and the part that takes the rest, is as wide as its
// text at least, in the font it is drawn in.  A window too narrow for every
// part takes the room from the widest part first, then from all alike:
// parts never lie over one another.
void WindowStatusBarParts(const std::vector<int>& widths);
// Writes a text into part `part` (1-based) of the current window's status
// bar (trailing blanks dropped; one blank clears the part).  A status bar
// is added with one part when the window has none; a part past the last
// one is ignored.
void WindowOutStatusBar(int part, std::string_view text);
// The text of a status part of the current window (empty when there is no
// such part).
std::string WindowStatusBarText(int part);

// Mouse cursor of the current window.
constexpr int CursorArrow = 0;
constexpr int CursorBusy = 1;
constexpr int CursorCross = 2;
void WCursorShape(int shape);

}  // namespace kit
