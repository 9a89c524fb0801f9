/*
 * Gets a typed line or a chosen file name from the user, and reads the keyboard's lock lights.
 * Both input calls empty their result first, then take the front of a queue in the shared state in
 * test mode, or otherwise keep Qt's events running until the user answers. Both ways lead to one
 * transcript record. The lock query uses neither queue nor transcript.
 */
#include "kit_input.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QObject>

#include "draw_qt.h"
#include "kit_internal.h"

namespace kit {

using namespace detail;

namespace {

std::string trimmed(std::string_view s) {
  // The text kept is [b, n): "  ab " gives b=2, n=4. For all blanks b reaches n, so the result is
  // empty; tabs stay.
  std::size_t b = 0, n = s.size();
  while (b < n && s[b] == ' ') ++b;
  while (n > b && s[n - 1] == ' ') --n;
  return std::string(s.substr(b, n - b));
}

}  // namespace

bool WEditReadInputLine(std::string& line) {
  ensure_started();
  line.clear();
  const int handle = state().current;
  KitWindow* w = window(handle);
  if (!w || !w->editor() || !w->editor()->input) return false;
  // Copied, since the window may be gone by the time the entry is recorded.
  const std::string title = w->title();
  State& s = state();
  if (s.test_mode) {
    if (s.typed_lines.empty()) {
      test::fail("a typed line is awaited and none is queued: window " + std::to_string(handle) + " title=\"" +
                 title + "\"");
      return false;
    }
    line = s.typed_lines.front();
    s.typed_lines.pop_front();
  } else {
    // Handling events can destroy the field; the guarded pointer then turns null and ends the
    // wait.
    QPointer<QLineEdit> input = w->editor()->input;
    bool entered = false;
    QMetaObject::Connection c = QObject::connect(input, &QLineEdit::returnPressed, input, [&] {
      line = draw::qt::bytes(input->text());
      input->clear();
      entered = true;
    });
    input->setFocus();
    while (!entered && input && window(handle)) pump(true);
    // The handler refers to locals of this call, so it must not outlive it; a destroyed field has
    // already dropped it.
    if (input) QObject::disconnect(c);
    if (!entered) return false;
  }
  test::Entry e;
  e.kind = test::Entry::Kind::TypedLine;
  e.window = handle;
  e.title = title;
  e.text = line;
  record(std::move(e));
  return true;
}

bool WSelectFileOpen(std::string_view title, std::string_view folder, std::string_view description,
                     std::string_view patterns, std::string& file) {
  ensure_started();
  file.clear();
  State& s = state();
  const std::string dir = trimmed(folder);
  if (s.test_mode) {
    if (s.file_answers.empty()) {
      test::fail("file dialog without a queued answer: title=\"" + trimmed(title) + "\"");
    } else {
      file = s.file_answers.front();
      s.file_answers.pop_front();
    }
  } else {
    QWidget* parent = window(s.current);
    if (!parent) parent = window(0);
    // Qt separates patterns by blanks: "Pictures" with "*.sat;*.pic" becomes "Pictures (*.sat
    // *.pic)".
    std::string filter = trimmed(description) + " (";
    for (char c : patterns) filter += c == ';' ? ' ' : c;
    filter += ")";
    QFileDialog dlg(parent, draw::qt::text(trimmed(title)), draw::qt::text(dir), draw::qt::text(filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    hold_on_screen(&dlg);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
      file = chosen_file(dlg.selectedFiles().front());
  }
  // A cancelled dialog is recorded too, with an empty answer.
  record_file_dialog(title, dir, patterns, file);
  return !file.empty();
}

}  // namespace kit

// Last: the X headers' macros (None, Bool, Status) would clash with Qt's.
#ifdef BRTL_KIT_X11
#include <X11/XKBlib.h>
#endif

namespace kit {

KeyboardLocks WKeyboardLocks() {
  ensure_started();
  KeyboardLocks locks;
#ifdef BRTL_KIT_X11
  // The X server's keyboard indicators, read by their names.
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    if (Display* d = x11->display()) {
      // A keyboard without an indicator of that name counts as off.
      auto on = [d](const char* name) {
        Bool lit = False;
        return XkbGetNamedIndicator(d, XInternAtom(d, name, False), nullptr, &lit, nullptr, nullptr) && lit;
      };
      locks.caps = on("Caps Lock");
      locks.num = on("Num Lock");
    }
#endif
  return locks;
}

}  // namespace kit
