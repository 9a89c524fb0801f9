// Numbered dialogs and forms.
//
// A dialog is described once, as a resource table registered under its
// number (WDialogRegister): a title and fields, each with an id of its own.
// The program then loads it (WDialogLoad), which also selects it: the field
// calls below work on the selected dialog.  A dialog stays loaded, with its
// values, until WDialogUnload; showing and hiding do not change its values.
//
// How a dialog is shown (WDialogShow):
//  * Modal: the call returns when the user has pressed a push button; the
//    dialog is then hidden and WInfoDialog(ExitButton) gives that button's id
//    (ExitButtonCommon: 1 for the button of id 1, OK; 2 for id 2, Cancel;
//    otherwise the id).  Closing it by its frame counts as Cancel (2).
//  * Modeless (0) and SemiModeless (2): the call returns at once and push
//    buttons arrive as PushButton messages; the other windows keep taking
//    input.  A semi-modeless dialog is one whose program runs a loop of its
//    own until the dialog is left, handling its buttons and ignoring what it
//    does not want; for the kit the two differ only in the transcript.
// Messages of a dialog carry win = the dialog id.  PushButton: value1 the
// button id.  FieldChanged (only while enabled with WMessageEnable): value1
// the field whose value the user changed, value2 the field that had the
// focus before.  CloseRequest: the user closed a modeless dialog by its
// frame (the dialog is hidden, not unloaded).
//
// A dialog can also be the main window's content: MainWindow::dialog in
// kit_core.h.  It is then loaded and selected by WindowOpen, and shown as
// long as the main window is open.
//
// Fields keep their value as the kit's own text or number; Put and Get of a
// kind that does not fit the field are test failures and change nothing (a
// Get leaves its output as it was).  An id the selected dialog does not
// have is likewise a test failure.
//
// Test mode: a modal or semi-modeless dialog takes its queued answer
// (kit::test::queue_dialog) when shown: the answer's field values are put,
// then its button is pressed (modal: the call returns; otherwise the
// PushButton message is queued).  A modal dialog with no answer queued is a
// test failure and ends with Cancel.  The transcript keeps every showing and
// every answer with the dialog's fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit_core.h"

namespace kit {

enum class FieldKind {
  Label,        // static text (Put/GetString)
  String,       // one-line text entry (Put/GetString)
  Integer,      // integer entry (Put/GetInteger; Put/GetString give its text)
  Real,         // real entry (Put/GetReal; Put/GetString give its text)
  Spin,         // integer spin field within [min, max] (Put/GetInteger)
  RealSpin,     // real spin field within [min, max] (Put/GetReal)
  CheckBox,     // check box (Put/GetCheckBox: 1 checked, 0 not)
  Radio,        // radio button; see Field::group
  Menu,         // drop-down list of texts (PutMenu, PutOption, GetMenu)
  List,         // list box of texts, as Menu but always open
  Text,         // multi-line text, read-only unless `editable` (Put/GetString, lines end in "\n")
  PushButton,   // a button: pressing it sends PushButton (modal: ends the dialog)
  Grid,         // a table: see the grid calls below
  Trackbar,     // slider within [min, max] (Put/GetTrackbar)
  Progress,     // progress bar within [min, max] (PutInteger)
  Tabs,         // tab pages, each a registered dialog of its own (`tabs`)
  Group,        // a frame with a caption, for looks only
  OpenGL,       // an OpenGL drawing area (see kit_opengl.h)
  Tree,         // a tree of items, each with a text and an identifier (see the tree calls below)
};

// A grid column: the kind of its cells (String, Integer, Real or CheckBox),
// its title and width in pixels.
struct GridColumn {
  FieldKind kind = FieldKind::String;
  std::string title{};
  int width = 80;
};

struct Field {
  int id = 0;
  FieldKind kind = FieldKind::String;
  std::string text{};           // caption: a label's text, a button's, a check box's or radio button's text,
                              // a group's title; for entry fields a label shown before the field
  // Place in the dialog, pixels; width 0 puts the field on the next row of
  // the dialog's form (caption left, field right), one row per field.
  int x = 0, y = 0, width = 0, height = 0;
  int group = 0;              // radio: id of the first button of its group (0: the button itself)
  double min = 0, max = 100;  // spin, trackbar and progress limits
  bool editable = false;      // Text: the user may type into it
  std::vector<GridColumn> columns{};  // Grid
  int rows = 0;                     // Grid: initial number of rows
  std::vector<int> tabs{};            // Tabs: the dialogs shown as pages, in order
  std::vector<std::string> tab_titles{};
  // A field on a row of the form (width 0): the least room it gets, pixels
  // (0: as it needs), so that a grid or a text field keeps a useful size
  // without being placed.
  int min_width = 0, min_height = 0;
  // A push button of the form (width 0) that sits at the right of the row of
  // the field before it (a Browse beside its file field), not in the row of
  // buttons at the bottom.
  bool beside = false;
  // A push button on a row of the form (under the field before it) instead
  // of in the row of buttons at the dialog's foot.
  bool in_form = false;
  // A placed field (width > 0) that keeps its top-left corner and reaches
  // the right and bottom edges of its dialog as the dialog is sized (a
  // window's drawing area); its width and height are its least size.
  bool fill = false;
};

struct DialogResource {
  int id = 0;
  std::string title{};
  int width = 0, height = 0;  // pixels; 0: as the fields need
  std::vector<Field> fields{};
};

// Enter in a field of a dialog on its own presses its push button of id 1
// (OK), when it has an enabled one; a focused push button takes Enter itself.

// Registers a dialog table under its id, replacing an earlier one.
void WDialogRegister(const DialogResource& dialog);

// Loads a registered dialog and selects it.  Loading a dialog that is
// loaded already selects it and keeps its values.  Unknown id: a test
// failure.
void WDialogLoad(int id);
// Selects a loaded dialog (also a tab page of one) for the field calls.
void WDialogSelect(int id);
// The selected dialog (0: none).
int WDialogSelected();
// Whether a dialog is loaded, and whether it is on screen.
bool WDialogLoaded(int id);
bool WDialogShown(int id);

// Show types.
constexpr int Modeless = 0;
constexpr int Modal = 1;
constexpr int SemiModeless = 2;
// Shows the selected dialog at x, y (screen pixels; -1, -1 centres it)
// with the keyboard focus on field `focus` (0: the kit's choice).
void WDialogShow(int x, int y, int focus, int type);
// Hides the selected dialog; it stays loaded.
void WDialogHide();
// Unloads a dialog (0: the selected one); its values are lost.
void WDialogUnload(int id = 0);

// Dialog query: the id of the button that ended the last modal dialog.
constexpr int ExitButton = 3;

// Field states.
constexpr int FieldDisabled = 0;
constexpr int FieldEnabled = 1;
constexpr int FieldHidden = 2;
constexpr int FieldReadOnly = 3;
void WDialogFieldState(int field, int state);
int WDialogGetFieldState(int field);

// Typed field access on the selected dialog.  Text fields keep the text as
// given, trailing blanks dropped.  WDialogPutReal writes the value with the
// Fortran-style format `fmt` when given ("(f9.5)"), else in the shortest
// form that reads back to the same float.
void WDialogPutString(int field, std::string_view text);
// Shows the picture of bitmap `bitmap` (kit_draw.h) in Label field `field`
// in place of its text; a handle that names no bitmap clears the picture.
// The test kit reads such a field as "image <width>x<height>".
void WDialogPutImage(int field, int bitmap);
void WDialogGetString(int field, std::string& text);
void WDialogPutInteger(int field, int value);
// Reads an integer (an Integer, Spin, Trackbar or a text that holds one);
// a field whose text is not an integer leaves `value` unchanged and sets
// the kit's error code (WInfoError).
void WDialogGetInteger(int field, int& value);
void WDialogPutReal(int field, float value, std::string_view fmt = {});
void WDialogGetReal(int field, float& value);
void WDialogPutCheckBox(int field, int state);
void WDialogGetCheckBox(int field, int& state);
// Selects the radio button `field`; the others of its group go off.
void WDialogPutRadioButton(int field);
// The number of the selected button of the group that starts at `field`
// (1 for the first button, 0 when none is on).
void WDialogGetRadioButton(int field, int& number);
// Fills a Menu or List field with `choices` and selects entry `selected`
// (1-based; 0 none).
void WDialogPutMenu(int field, const std::vector<std::string>& choices, int selected);
// Selects entry `position` of a Menu or List field (1-based; 0 none).
void WDialogPutOption(int field, int position);
// The selected entry of a Menu or List field (1-based; 0 none).
void WDialogGetMenu(int field, int& position);
// The text of the selected entry (empty when none).
void WDialogGetMenuText(int field, std::string& text);
void WDialogPutTrackbar(int field, int value);
void WDialogGetTrackbar(int field, int& value);
// Steps of a spin field: one click, and a page key.
void WDialogSpinnerStep(int field, double small_step, double large_step);
// Limits of a spin field.
void WDialogRangeInteger(int field, int min, int max);
// Colours of a field (a swatch, usually a Label): background and text as
// colour numbers (red + 256 green + 65536 blue; -1 keeps the colour).
void WDialogColour(int field, int background, int foreground);
// The colours set by WDialogColour (-1: not set).
void WDialogGetColour(int field, int& background, int& foreground);
// Empties a field (text, number, list or grid rows).
void WDialogClearField(int field);
// Tabs field: shows page `page_dialog`; the page shown.
void WDialogSetTab(int field, int page_dialog);
void WDialogGetTab(int field, int& page_dialog);

// Grids of the selected dialog.  Columns and rows are 1-based.  A cell read
// past the rows leaves the output unchanged and is a test failure.
void WGridRows(int field, int rows);
int WInfoGridRows(int field);
// Grid query: item GridRowsCurrent the number of rows, GridColumns the
// number of columns (0 otherwise).
constexpr int GridRowsCurrent = 1;
constexpr int GridColumns = 2;
int WInfoGrid(int field, int item);
// The label shown at the head of a row.
void WGridLabelRow(int field, int row, std::string_view label);
// Deletes `count` rows from `row` on; the rows below move up with their
// labels, values and states.
void WGridDeleteRows(int field, int row, int count = 1);
void WGridPutCellString(int field, int column, int row, std::string_view text);
void WGridGetCellString(int field, int column, int row, std::string& text);
void WGridPutCellInteger(int field, int column, int row, int value);
void WGridGetCellInteger(int field, int column, int row, int& value);
void WGridPutCellReal(int field, int column, int row, float value, std::string_view fmt = {});
void WGridGetCellReal(int field, int column, int row, float& value);
void WGridPutCellCheckBox(int field, int column, int row, int state);
void WGridGetCellCheckBox(int field, int column, int row, int& state);
// A whole column at once, from row 1 (rows are added as needed).
void WGridPutString(int field, int column, const std::vector<std::string>& texts);
void WGridGetString(int field, int column, std::vector<std::string>& texts);
void WGridPutReal(int field, int column, const std::vector<float>& values, std::string_view fmt = {});
// Cells that hold no number read as 0 and set the kit's error code.
void WGridGetReal(int field, int column, std::vector<float>& values);
void WGridPutCheckBox(int field, int column, const std::vector<int>& states);
void WGridGetCheckBox(int field, int column, std::vector<int>& states);
// The state of one cell (FieldEnabled, FieldDisabled, FieldReadOnly) and of
// a whole column.
// The background colour of a grid cell (colour number; -1 none, the
// grid's own background), and the colour set (-1 when none).
void WGridColourCell(int field, int column, int row, int background);
int WGridGetColourCell(int field, int column, int row);
void WGridStateCell(int field, int column, int row, int state);
int WGridGetStateCell(int field, int column, int row);
void WGridState(int field, int column, int state);

// Tree fields of the selected dialog.  Every item has a text and an
// identifier of the program's choice, unique in the field (not 0); items
// hang under a parent item (0: the top level) in the order added.  In test
// answers and the transcript the field's value is the selected item's
// identifier ("0": none); the user choosing an item is a field change.
// WDialogClearField removes every item.  An unknown parent or a repeated
// identifier is a test failure.
void WDialogTreeAdd(int field, int parent, int item, std::string_view text);
// The identifier of the selected item (0: none); selecting 0 clears the
// selection.
void WDialogGetTreeSelected(int field, int& item);
void WDialogPutTreeSelected(int field, int item);
// The items in display order (each parent before its children).
struct TreeItem {
  int item = 0, parent = 0;
  std::string text{};
};
std::vector<TreeItem> WDialogGetTreeItems(int field);

// The grid cell whose text the last cell read (WGridGetCellReal) found not
// to be a number: true and its field, column and row; false when there is
// none.  The query forgets the cell.
bool WInfoGridBadCell(int& field, int& column, int& row);

// The polled loop of a shown semi-modeless or modeless dialog: takes
// messages until one of the dialog's push buttons is pressed and returns
// its id; other messages are dropped, closing the dialog by its frame
// returns 2 (Cancel).  In test mode, when no message is waiting, the
// dialog's next queued answer is applied and its button pressed (an answer
// without a button only types; a missing answer is a test failure and
// returns 2), so a test queues one answer per button the user presses.
int WDialogWaitButton(int dialog);
// The loop of a shown semi-modeless dialog that runs its own messages
// (field changes, timer, expose): as WMessage, every message of every window
// comes back.  In test mode, when no message is waiting, the dialog's next
// queued answer is what the user does now: its fields are set and its
// button is pressed (an answer without a button only types).  WDialogMessage
// reports a changed value as FieldChanged (the field as value1 and value2,
// when enabled); WDialogWaitMessage reports every typed field and cell, as
// typing would.  No answer left is a test failure and gives CloseRequest of
// the dialog, so the loop ends.  Both are one loop.
void WDialogMessage(int dialog, int& itype, WIN_MESSAGE& msg);
void WDialogWaitMessage(int dialog, int& itype, WIN_MESSAGE& msg);

// A page of a Tabs field: enabled (FieldEnabled) or greyed out with its tab
// (FieldDisabled); and the page's state.
void WDialogTabState(int field, int page_dialog, int state);
int WDialogGetTabState(int field, int page_dialog);

// The kit's last error code, cleared by the query (item 1); 0 none.
constexpr int ErrorNone = 0;
constexpr int ErrorBadNumber = 3;   // a field's text is not a number
constexpr int ErrorStartFailed = 13; // a program could not be started (kit_process.h)
int WInfoError(int item = 1);

}  // namespace kit
