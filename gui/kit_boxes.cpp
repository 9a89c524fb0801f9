/*
 * Shows message boxes and turns the button chosen into a number, its 1-based position in the box's
 * button set. A call picks the set, checks the default button and trims the strings. The answer
 * then comes from a queue in test mode, or from a modal Qt box otherwise. Both ways leave a
 * transcript entry and store the number in the shared state's exit_button, which is how the caller
 * learns the result. The allocation guard builds on this to report a command that ran out of
 * memory.
 */
#include "kit_boxes.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "brtl_units.h"
#include "draw_qt.h"
#include "kit_internal.h"

namespace kit {

using namespace detail;
using test::Answer;

namespace {

// The buttons of a set, in their order on the box.
std::vector<Answer> button_set(int buttons) {
  switch (buttons) {
    case OKCancel: return {Answer::OK, Answer::Cancel};
    case RetryCancel: return {Answer::Retry, Answer::Cancel};
    case YesNo: return {Answer::Yes, Answer::No};
    case YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    // Any other code, OKOnly included, gives a single OK button, so a set is never empty and
    // position 1 always exists.
    default: return {Answer::OK};
  }
}

QMessageBox::StandardButton standard(Answer a) {
  switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon qt_icon(int icon) {
  switch (icon) {
    case StopIcon: return QMessageBox::Critical;
    case QuestionIcon: return QMessageBox::Question;
    case ExclamationIcon: return QMessageBox::Warning;
    case InformationIcon: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

const char* answer_name(Answer a) {
  switch (a) {
    case Answer::OK: return "OK";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Cancel: return "Cancel";
    case Answer::Retry: return "Retry";
    case Answer::Abort: return "Abort";
    case Answer::Ignore: return "Ignore";
  }
  return "?";
}

// Strips trailing spaces only; leading blanks and tabs stay, and a string of nothing but spaces
// becomes empty.
std::string trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string describe(const std::string& title, const std::string& text) {
  return "title=\"" + title + "\" text=\"" + text + "\"";
}

// Test mode: the next queued answer, as a position in the set.
int answer_from_queue(const std::vector<Answer>& set, int def, const std::string& title,
                      const std::string& text) {
  State& s = state();
  if (s.answers.empty()) {
    test::fail("message box without a queued answer: " + describe(title, text));
    return def;
  }
  Answer a = s.answers.front();
  // The answer is used up even if it turns out not to be in the set, so the next box takes the one
  // after it.
  s.answers.pop_front();
  // With Yes, No, Cancel and a queued Cancel, the match is at i = 2 and the result is 3.
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i] == a) return static_cast<int>(i) + 1;
  test::fail(std::string("queued answer ") + answer_name(a) +
             " is not a button of the message box: " + describe(title, text));
  return def;
}

// Real mode: a modal box, run by a nested loop until it is closed.
int answer_from_user(const std::vector<Answer>& set, int def, int icon, const std::string& title,
                     const std::string& text) {
  // The box belongs to the current window, else to window 0, else it has no parent.
  QWidget* parent = nullptr;
  if (KitWindow* w = window(state().current)) parent = w;
  else if (KitWindow* root = window(0)) parent = root;
  QMessageBox box(qt_icon(icon), draw::qt::text(title), display_text(text),
                  QMessageBox::NoButton, parent);
  std::vector<QPushButton*> buttons;
  for (Answer a : set) buttons.push_back(box.addButton(standard(a)));
  // Needs def within 1 to the size of the set; WMessageBox ensures this before the call.
  box.setDefaultButton(buttons[static_cast<std::size_t>(def - 1)]);
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  while (box.isVisible()) pump(true);
  QAbstractButton* clicked = box.clickedButton();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == clicked) return static_cast<int>(i) + 1;
  // Closed without a button: count it as the escape button (Cancel or No).
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i] == Answer::Cancel || set[i] == Answer::No) return static_cast<int>(i) + 1;
  return 1;
}

}  // namespace

void WMessageBox(int buttons, int icon, int default_button, std::string_view text,
                 std::string_view title) {
  ensure_started();
  std::vector<Answer> set = button_set(buttons);
  // A default outside the set falls back to the first button: 3 on a Yes/No box becomes 1. The
  // transcript entry still keeps the number as passed.
  int def = default_button >= 1 && default_button <= static_cast<int>(set.size()) ? default_button : 1;
  std::string t = trimmed(title);
  std::string x = trimmed(text);
  // A box that tells a refused input file is its telling.
  brtl::units::note_input_fault_told(x);
  test::Entry e;
  e.kind = test::Entry::Kind::Box;
  e.title = t;
  e.text = x;
  e.buttons = buttons;
  e.icon = icon;
  e.default_button = default_button;
  int answer;
  if (state().test_mode) {
    // The box is in the transcript before a failure is reported.
    record(e);
    answer = answer_from_queue(set, def, t, x);
    // Fills in the entry recorded above, so nothing else may be added to the transcript between
    // the two steps.
    state().transcript.back().answer = answer;
  } else {
    answer = answer_from_user(set, def, icon, t, x);
    e.answer = answer;
    record(std::move(e));
  }
  state().exit_button = answer;
}

}  // namespace kit

namespace kit {

// Runs the command and returns true if it finishes. Exhausted memory, or a container asked to
// exceed its maximum size, gives a box and false; other exceptions pass through. Whatever the
// command changed before failing is not undone here.
bool WGuardAllocation(std::string_view what, const std::function<void()>& command) {
  std::string text;
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
    text = "Not enough memory to " + std::string(what) + ".";
  } catch (const std::length_error&) {
    text = "Not enough memory to " + std::string(what) + ".";
  }
  // Shown after the handlers end, when the command's locals are already unwound. The box also sets
  // exit_button to 1, replacing the previous answer.
  WMessageBox(OKOnly, StopIcon, 1, text, "Error Message");
  return false;
}

}  // namespace kit
