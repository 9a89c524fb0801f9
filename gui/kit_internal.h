// Inside of the GUI kit: the Qt widgets behind the kit's windows and the
// kit's process-wide state.  Only the kit's own sources include this header.
#pragma once

#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit_core.h"
#include "kit_menu.h"
#include "kit_test.h"

class QAction;
class QMouseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QToolBar;

namespace kit::detail {

// The drawing area of a window: it owns the off-screen image and only copies
// it to the screen when Qt asks for a repaint.
class Canvas : public QWidget {
 public:
  Canvas(int handle, QWidget* parent);
  QImage& image() { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  int handle_;
  QImage image_;
};

// The editor of a window: the kit's exact text and its view on screen.
struct Editor {
  QWidget* panel = nullptr;
  QPlainTextEdit* view = nullptr;
  QLineEdit* input = nullptr;  // only with EditCommandLine
  std::string text;            // exact text, carriage returns included
  // The end of `text` that the view does not show yet: lines a program
  // writes go to the view in one insertion when events are next handled
  // (one insertion and scroll per line made a run of 100,000 lines spend
  // most of its time in the view's layout).
  std::string unshown;
  int flags = 0;
  int font = 0;
  bool updating = false;       // the kit itself is changing the view
  std::string file;            // the file the text was loaded from or last saved into
  bool crlf = false;           // that file's lines end in CR LF
  bool modified = false;       // the user changed the text since it was loaded or saved
  bool has_menu = false;       // the kit gave the window the editor's File menu and tool bar
  bool unread = false;         // `file` exists but its text could not be shown (no text, unreadable)
  bool temporary = false;      // `file` is one the program made for the moment (deleted after it)
};

// Menu bar, toolbars and status bar of a window (kit_menu.cpp).  The
// command states live here, by command id, so that a menu item and a
// toolbar button of one id always agree.
struct Decor {
  struct Command {
    bool enabled = true;
    bool checked = false;
    bool text_set = false;   // the program replaced the item's text
    std::string text;
    bool button_known = false;  // a toolbar or the program has given the button's visibility
    bool button_hidden = false;
    bool tip_set = false;       // the program replaced the button's tooltip
    std::string tip;
  };
  std::map<int, Command> commands;
  std::map<int, std::vector<QPointer<QAction>>> actions;  // menu items and buttons of each id
  int menu = 0;
  int toolbar_ids[2] = {0, 0};
  QPointer<QToolBar> toolbars[2];
  std::vector<int> status_widths;
  std::vector<QPointer<QLabel>> status_parts;
  std::vector<std::string> status_texts;
};

// The screen's width or height in pixels (the size a test set, else the
// primary screen's).
int screen_size(bool height);

// A standard dialog the kit opens (file, folder, printer, colour) held to
// the screen's room each time it is shown or grows (the printer dialog's
// "Options >>"): never larger than the room, and placed so that its frame
// lies on the screen, so that its buttons are never past the screen's edge.
// The room is the screen a test set, else the primary screen's available
// geometry (less its panels).
void hold_on_screen(QWidget* dialog);

// A window the kit placed, moved as far as its frame needs to end on the
// screen again after its content made it grow (an editor's menu and tool
// bar given after it was opened); nothing for a handle of no window.
void keep_on_screen(int handle);

class KitWindow : public QMainWindow {
 public:
  KitWindow(int handle, const std::string& title);
  ~KitWindow() override;

  int handle() const { return handle_; }
  const std::string& title() const { return title_; }
  Canvas* canvas() { return canvas_; }
  Editor* editor() { return editor_.panel ? &editor_ : nullptr; }

  // Replaces the editor by a new one holding `text`.
  void load_editor(const std::string& text, int flags, int font);
  void insert_text(std::string_view text, std::size_t pos0);
  // Puts the editor's unshown end into the view (before events are
  // handled, and before anything reads the view).
  void show_unshown_text();

  // Shows `w` as the whole content of the window (a dialog of the main
  // window) in place of the drawing area and the editor.
  void set_content(QWidget* w);
  // Shows dialog `body` as the whole content of the window, scrolling
  // where the screen has no room for all of it.
  void set_dialog_content(QWidget* body);
  // A window just opened (`opening`), and a window showing a dialog at
  // every new layout: no larger than the screen, frame included (the
  // dialog scrolls inside it).
  void fit_screen(bool opening = false);
  // Shows `w` as a pane at the left of the window; the drawing area (and an
  // editor) keep the rest.
  void set_side_pane(QWidget* w);

  // Set before the program closes the window, so that the close is not
  // taken for the user's.
  bool closing_by_program = false;
  Decor decor;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void refresh_view();
  int handle_;
  std::string title_;
  QStackedWidget* stack_ = nullptr;
  Canvas* canvas_ = nullptr;
  QWidget* dialog_content_ = nullptr;
  bool fitting_ = false;
  Editor editor_;
};

// A dialog's window just shown (kit_window.cpp): no larger than the
// screen, frame included (a dialog larger than the screen scrolls in it,
// as a main window's dialog content does), and moved onto the screen.
void fit_frame_to_screen(QWidget* frame);

// Test: dialog `id` just shown in its window `frame`, checked as it stands
// on the screen when the test asked for it (kit_textfit.cpp).
void check_shown_dialog(int id, QWidget* frame);
// Test: registered dialog `id` shown in a window of its own, checked so,
// and put back as it was (loaded or not, shown or not); false for one
// that has no window of its own (a main window's content; kit_dialog.cpp).
bool show_dialog_for_check(int id);

// The user's later action (kit::test::user_action): a message type and its
// message; a mouse action of a queue file's line is given at a pixel, and
// takes the world units of the window's picture there when it is posted.
struct UserAction {
  int itype = 0;
  WIN_MESSAGE msg{};
  bool at_pixel = false;
  std::string text{};  // the text typed, or the keys pressed
};

struct State {
  bool test_mode = false;
  std::deque<std::pair<int, WIN_MESSAGE>> queue;
  // Test: the user's later actions, posted through the filter one at a time
  // when the program asks for a message and none is queued.
  std::deque<UserAction> user_actions;
  std::map<int, QPointer<KitWindow>> windows;
  int current = 0;
  std::chrono::steady_clock::time_point last_pump{};  // the end of the last pump
  int exit_button = 0;
  int modal_exit_id = 0;   // the button that ended the last modal dialog
  std::set<int> disabled;  // message types not delivered
  // A release that came while releases were off, in the same burst as its
  // still queued press (a click shorter than the program's turn): given to
  // the program when it switches releases on right after taking that press.
  std::optional<std::pair<int, WIN_MESSAGE>> held_release;
  bool last_taken_press = false;  // the last message taken was a press
  // Handles of child windows that the user closed through the frame and the
  // program has not yet closed: not handed out again until then, so that a
  // handle the program still holds never names another window.
  std::set<int> frame_closed;
  std::deque<test::Answer> answers;
  std::deque<std::string> typed_lines;
  std::deque<std::string> file_answers;
  std::deque<int> colour_answers;  // -1: cancelled
  std::deque<std::optional<std::string>> printer_answers;  // the printer chosen; none: cancelled
  std::string last_printer;  // the printer chosen last in the run (the printer dialog's default)
  int error_code = 0;      // WInfoError
  std::vector<test::Entry> transcript;
  int screen_width = 0;    // test overrides; 0: the real screen
  int screen_height = 0;
  int refused_windows = 0;  // test: child windows the platform cannot make
  int accepted_unanswered = 0;  // test: modal dialogs still to be ended by their first button
  int close_in_wait = -1;   // test: the window the user closes during the next wait
  bool closing_quietly = false;  // test::reset: windows close without a question
  test::FailureHook hook = nullptr;
};

State& state();
void ensure_started();
// Lets Qt handle its pending events; with `wait`, first waits for one.
void pump(bool wait);
// As pump(false), at most once in 40 ms: for calls that a program makes
// many times a second while it works (lines written to a window), which
// would otherwise spend its time painting lines scrolled away unseen.
// A call after a pause handles the events at once.
void pump_now_and_then();
// Queues a kit message unless its type is switched off.
void post(int itype, const WIN_MESSAGE& msg);
// Takes the first queued message (the queue must not be empty).
std::pair<int, WIN_MESSAGE> pop_message();
// Test: while no message is queued, posts the user's next later actions
// (test::user_action) until one passes the filter; false when none is left.
bool next_user_action();
// Stops every timer of WMessageTimer (kit_timer.cpp).
void stop_timers();

// Mouse buttons as the kit numbers them (1 left, 2 middle, 3 right; the
// first one held for a move, 0 none) and the message of a mouse event over
// window or dialog `handle`.
int button_code(Qt::MouseButton b);
int held_code(Qt::MouseButtons bs);
WIN_MESSAGE mouse_message(int handle, int button, const QMouseEvent* e);

// The widget of a field of a loaded dialog (nullptr: none).
QWidget* dialog_field_widget(int dialog, int field);
// An OpenGL field of `dialog` (kit_opengl.cpp); its mouse events are posted
// with the dialog's number in `win`.
QWidget* make_opengl_field(int dialog, QWidget* parent);
KitWindow* window(int handle);
void record(test::Entry e);
// Records a file or folder dialog in the transcript: its title, the folder it
// opened in, its patterns and the answer (empty: cancelled).
void record_file_dialog(std::string_view title, const std::string& folder, std::string_view filter,
                        const std::string& answer, const std::string& proposed = {});
// The display form of a kit text: CR LF and lone CR become line feeds.
QString display_text(std::string_view s);
// Forgets a window the user closed through its frame.
void user_closed(KitWindow* w);
void reset_disabled();
// Trailing blanks dropped; leading and trailing blanks dropped.
std::string trim_right(std::string_view s);
std::string trim_blanks(std::string_view s);
// Unloads every dialog and forgets the queued dialog answers (kit_dialog.cpp).
void reset_dialogs();
// Forgets the filters remembered by the file dialog and the test print
// folder (kit_files.cpp).
void reset_files();
const std::string& print_folder();
// The file or folder a dialog of Qt's chose, by its own bytes.  Qt shows a
// name that is no UTF-8 with U+FFFD for each byte that is none, and gives
// that name back: each part of the path that does not exist so is the entry
// of its folder that Qt shows alike (the first such), a part that matches
// none is kept as given (the new file of a save dialog).
std::string chosen_file(const QString& shown);
// Queues a dialog answer parsed from a queue-file line
// ("104 set 1=3 press 1"); false when the line is malformed.
bool queue_dialog_line(std::string_view text);
// The same as the user's action on a shown dialog (test::dialog_action,
// "dialog 165 set 1577=3 press 1584" in a queue file).
bool queue_dialog_action_line(std::string_view text);
// The kind of a user action that stands for test::dialog_action: never
// posted; when its turn comes, perform_dialog_action carries out the first
// one waiting (kit_dialog.cpp).
constexpr int DialogActionType = -1;
void perform_dialog_action();
// The kind of a user action that closes window `win` through its frame
// when its turn comes (test::close_by_frame, "close 1" in a queue file).
constexpr int CloseActionType = -2;
// The kinds of user actions that type a text into the editor of window
// `win`, or press keys in it (test::type_into_editor, test::press_keys;
// "type 1 TEXT", "keys 1 Ctrl+S" in a queue file), carried out by
// type_into and press_keys_in when their turn comes (kit_editor.cpp).
constexpr int TypeActionType = -3;
constexpr int KeysActionType = -4;
void type_into(int handle, const std::string& text);
void press_keys_in(int handle, const std::string& keys);
// The commands of an editor window's File menu and tool bar
// (kit_editor.cpp): true when `id` is one of them and window `handle` has
// an editor that shows them; the command is then carried out there.
bool editor_command(int handle, int id);
// Before window `w` closes: a writable editor whose text has changes not
// saved asks whether to save them (Yes, No and, when the user closes it,
// Cancel); false when the window stays open (Cancel, or a save that did
// not happen).  A window the program closes always closes.
bool editor_may_close(KitWindow* w, bool by_user);
// Builds the dialog of a main window (kit_dialog.cpp): loads `dialog`,
// shows it inside `w` and selects it.
void attach_dialog(KitWindow* w, int dialog);
// The same as a pane at the left of a child window beside its drawing area.
void attach_dialog_pane(KitWindow* w, int dialog);
std::size_t pending_dialog_answers();
// The fields of registered dialog `id` laid out as when shown, for the text
// check (kit_textfit.cpp); a dialog not loaded is loaded for it, with
// `loaded_here` set so that the caller unloads it again
// (unload_after_check).  The page of a tab gives the dialog holding it.
// nullptr: no such dialog.
QWidget* dialog_for_check(int id, bool& loaded_here);
void unload_after_check(int id);
// The registered dialogs that are no tab page of another, in order.
std::vector<int> dialogs_for_check();

// The picture of a toolbar button at the toolbar's icon size (kit_icons.cpp):
// null when the button has none and shows its label.
QIcon toolbar_icon(const ToolbarButton& b, int size);
// A picture drawn by `paint` into a square bitmap of `size` pixels.
QIcon drawn_icon(const IconPainter& paint, int size);

}  // namespace kit::detail
