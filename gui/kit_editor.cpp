#include "kit_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "brtl_system.h"
#include "brtl_units.h"
#include "draw_qt.h"
#include "kit_boxes.h"
#include "kit_files.h"
#include "kit_internal.h"
#include "kit_menu.h"

// Qt's own road of a key press to the shortcuts of the active window (the
// one its test library takes): true when a shortcut took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace kit {

using namespace detail;

namespace {

std::string read_file(std::string_view file) {
  brtl::units::InputFile in{std::string(file), std::ios::binary};
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  // A file that is no text (a NUL byte, a line without end) is not shown.
  return in.fault().empty() ? text.str() : std::string();
}

// The tables of an editor window's File menu and tool bar: writable, and
// read-only (no Save).
constexpr int WritableMenu = 70000, ReadOnlyMenu = 70010;

void register_editor_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  const MenuItem save{.id = EditSaveCommand, .text = "&Save", .accelerator = "Ctrl+S", .hint = "Save the text"};
  const MenuItem save_as{.id = EditSaveAsCommand, .text = "Save &As...", .hint = "Save the text in another file"};
  const MenuItem close{.id = EditCloseCommand, .text = "&Close", .hint = "Close the window"};
  MenuItem sep;
  sep.separator = true;
  WMenuRegister({.id = WritableMenu, .items = {{.text = "&File", .items = {save, save_as, sep, close}}}});
  WMenuRegister({.id = ReadOnlyMenu, .items = {{.text = "&File", .items = {save_as, sep, close}}}});
  const ToolbarButton save_b{.id = EditSaveCommand, .label = "Save", .tooltip = "Save", .standard = StandardIcon::Save};
  const ToolbarButton save_as_b{.id = EditSaveAsCommand, .label = "Save As", .tooltip = "Save As"};
  WToolbarRegister({.id = WritableMenu, .buttons = {save_b, save_as_b}, .button_size = 24});
  WToolbarRegister({.id = ReadOnlyMenu, .buttons = {save_as_b}, .button_size = 24});
}

bool writable(const Editor* e) { return e && (e->flags & EditViewOnly) == 0; }

// The text as it goes into a file: a file whose lines ended in CR LF keeps
// them for the lines the user typed (the view gives line feeds alone).
std::string file_text(const Editor& e) {
  if (!e.crlf) return e.text;
  std::string out;
  out.reserve(e.text.size() + e.text.size() / 16);
  for (std::size_t i = 0; i < e.text.size(); ++i) {
    if (e.text[i] == '\n' && (i == 0 || e.text[i - 1] != '\r')) out += '\r';
    out += e.text[i];
  }
  return out;
}

// A dialog or box about the editor's text is shown over the editor's own
// window, which stays in sight above the others while it is open.
template <class Show>
void over_editor(KitWindow* w, Show show) {
  const int was = state().current;
  state().current = w->handle();
  show();
  state().current = window(was) ? was : 0;
}

// Writes the editor's text into `file` through the library's commit (beside
// it, then in its place); a failure is said in a box and is the run's fault.
bool write_editor(KitWindow* w, const std::string& file) {
  Editor* e = w->editor();
  w->show_unshown_text();
  std::string why;
  if (!brtl::sys::replace_file(brtl::sys::to_path(file), file_text(*e), brtl::sys::Written::Bytes, {}, &why)) {
    brtl::units::note_write_failure(file, why);
    over_editor(w, [&] {
      WMessageBox(OKOnly, ExclamationIcon, 1,
                  "The file " + file + " cannot be saved" + (why.empty() ? std::string() : ": " + why), "Save");
    });
    return false;
  }
  e = w->editor();
  if (!e) return true;
  e->file = file;
  e->modified = false;
  e->temporary = false;
  return true;
}

// Save As: a file chosen in a save dialog that asks before it replaces one.
bool save_as(KitWindow* w) {
  Editor* e = w->editor();
  // A file made for the moment is not proposed (the text would go where
  // the close deletes it).
  std::string name = e->temporary ? std::string() : e->file;
  bool chosen = false;
  over_editor(w, [&] { chosen = WSelectFile("All files|*.*|", SaveDialog | PromptOn, name, "Save As"); });
  if (!chosen || trim_right(name).empty() || !window(w->handle()) || !w->editor()) return false;
  return write_editor(w, trim_right(name));
}

// Save: into the file the text came from (the user's own edit of it, so
// that file is no input of the run that an output may not replace).  A
// file whose text could not be shown (a NUL byte, a file it may not read)
// is never replaced by the empty view's text, and a file the program made
// for the moment (a listing in its private folder, deleted when the window
// closes) keeps nothing: the save goes to a file the user chooses.
bool save(KitWindow* w) {
  Editor* e = w->editor();
  if (e->file.empty() || e->unread || e->temporary) return save_as(w);
  brtl::units::not_an_input(e->file);
  return write_editor(w, e->file);
}

}  // namespace

bool detail::editor_command(int handle, int id) {
  if (id != EditSaveCommand && id != EditSaveAsCommand && id != EditCloseCommand) return false;
  KitWindow* w = window(handle);
  Editor* e = w ? w->editor() : nullptr;
  if (!e || !e->has_menu) return false;
  if (id == EditSaveCommand && writable(e)) save(w);
  if (id == EditSaveAsCommand) save_as(w);
  // The same close as through the frame (the question first).
  if (id == EditCloseCommand) w->close();
  return true;
}

bool detail::editor_may_close(KitWindow* w, bool by_user) {
  Editor* e = w->editor();
  if (state().closing_quietly || !writable(e) || !e->modified) return true;
  // A file made for the moment is not named: the text goes where the user
  // chooses.
  const std::string name = e->file.empty() || e->temporary ? std::string() : " to " + e->file;
  over_editor(w, [&] {
    WMessageBox(by_user ? YesNoCancel : YesNo, QuestionIcon, 1, "Save the changes" + name + "?", w->title());
  });
  const int answer = state().exit_button;
  if (answer == 1) return (window(w->handle()) && w->editor() && save(w)) || !by_user;
  return answer == 2 || !by_user;
}

void detail::type_into(int handle, const std::string& text) {
  KitWindow* w = window(handle);
  Editor* e = w ? w->editor() : nullptr;
  if (!e) return;
  w->show_unshown_text();
  w->activateWindow();
  e->view->setFocus();
  e->view->moveCursor(QTextCursor::End);
  const QString typed = draw::qt::text(text);
  for (QChar c : typed) {
    const bool enter = c == QLatin1Char('\n');
    const int key = enter ? Qt::Key_Return : Qt::Key_unknown;
    const QString t = enter ? QStringLiteral("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QApplication::sendEvent(e->view, &press);
    QApplication::sendEvent(e->view, &release);
  }
  pump(false);
}

void detail::press_keys_in(int handle, const std::string& keys) {
  KitWindow* w = window(handle);
  if (!w) return;
  w->activateWindow();
  pump(false);
  const QKeySequence seq(draw::qt::text(keys));
  if (seq.isEmpty()) return;
  const QKeyCombination k = seq[0];
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  // As from the keyboard: a shortcut of the window takes the key first.
  if (!qt_sendShortcutOverrideEvent(target, 0, k.key(), k.keyboardModifiers())) {
    QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  pump(false);
}

void WEditFile(std::string_view file, int flags, int font) {
  ensure_started();
  const int handle = state().current;
  KitWindow* w = window(handle);
  if (!w) return;
  std::size_t n = file.size();
  while (n > 0 && file[n - 1] == ' ') --n;
  file = file.substr(0, n);
  const bool had_menu = w->editor() && w->editor()->has_menu;
  w->load_editor(file.empty() ? std::string() : read_file(file), flags, font);
  Editor* e = w->editor();
  e->file = std::string(file);
  e->crlf = e->text.find("\r\n") != std::string::npos;
  e->temporary = !file.empty() && brtl::sys::is_private_temp_file(brtl::sys::to_path(e->file));
  std::error_code ec;
  e->unread = !file.empty() && e->text.empty() && std::filesystem::exists(brtl::sys::to_path(e->file), ec) &&
              !(std::filesystem::is_regular_file(brtl::sys::to_path(e->file), ec) &&
                std::filesystem::file_size(brtl::sys::to_path(e->file), ec) == 0);
  // The editor's File menu and tool bar, from the kit's own tables.
  if (!(flags & EditNoMenu)) {
    register_editor_tables();
    const int table = writable(e) ? WritableMenu : ReadOnlyMenu;
    WMenu(table);
    WMenuToolbar(table, 1);
    e->has_menu = true;
  } else if (had_menu) {
    WMenu(0);
    WMenuToolbar(0, 1);
  }
  pump(false);
  // The menu, the tool bar and the text may have made the window taller
  // than the place it was given: it stays whole on the screen.
  keep_on_screen(handle);
}

void WEditPutTextPart(std::string_view text, int position) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w || !w->editor()) return;
  std::size_t pos0 = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
  w->insert_text(text, pos0);
  test::Entry e;
  e.kind = test::Entry::Kind::EditText;
  e.window = w->handle();
  e.title = w->title();
  e.text = std::string(text);
  record(std::move(e));
  pump_now_and_then();  // the line shows while the program goes on working
}

int WInfoEditor(int item) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (item != EditTextLength || !w || !w->editor()) return 0;
  return static_cast<int>(w->editor()->text.size());
}

}  // namespace kit
