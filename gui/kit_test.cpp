/*
 * Feeds the kit with answers and user actions in place of a person, and reports what the kit did.
 * The queue functions fill lists in the shared state(), from which the kit's dialogs and waits
 * take their answers; what happened comes back as transcript entries, turned into text lines here.
 * A queue file named in the environment goes through the same lists as direct calls do. Failures
 * pass through one replaceable hook. reset() closes the windows and empties these lists, so that
 * one test leaves nothing to the next.
 */
#include "kit_test.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "draw.h"
#include "draw_qt.h"
#include "kit_colour.h"
#include "kit_editor.h"
#include "kit_internal.h"
#include "pg/pg.h"

namespace kit::test {

using namespace detail;

namespace {

// The hook in force while state().hook is null. abort() runs no atexit handlers, so the transcript
// file is not written on this path; the lines are printed here instead.
void abort_hook(const std::string& what) {
  std::fprintf(stderr, "GUI kit test failure: %s\n", what.c_str());
  const auto lines = transcript_lines();
  if (!lines.empty()) {
    std::fprintf(stderr, "Transcript so far:\n");
    for (const auto& l : lines) std::fprintf(stderr, "  %s\n", l.c_str());
  }
  std::fflush(stderr);
  std::abort();
}

// Control characters shown as escapes, so that a line of the transcript
// stays one line.
std::string quoted(const std::string& s) {
  // The backslash is escaped too, so that a line break (shown as \n) and a typed backslash
  // followed by n (shown as \\n) stay apart. A zero byte must be escaped because the lines are
  // printed with %s, which would end at it.
  std::string r = "\"";
  for (char c : s) {
    if (c == '\r') r += "\\r";
    else if (c == '\n') r += "\\n";
    else if (c == '"') r += "\\\"";
    else if (c == '\\') r += "\\\\";
    else if (c == '\0') r += "\\0";
    else r += c;
  }
  return r + "\"";
}

// Null for an unknown window as well as for one without an editor; the callers below turn both
// into the same fallback value.
Editor* editor_of(int handle) {
  ensure_started();
  KitWindow* w = window(handle);
  return w ? w->editor() : nullptr;
}

}  // namespace

// Answers are taken from the front, in the order queued. IOsCommandWait takes one only when the
// front one is Cancel, else it leaves the list alone.
void queue_answer(Answer a) {
  ensure_started();
  state().answers.push_back(a);
}

// Typed lines and user actions are not counted, only answers to dialogs and boxes that nobody has
// taken yet.
std::size_t pending_answers() {
  return state().answers.size() + state().file_answers.size() + state().colour_answers.size() +
         state().printer_answers.size() +
         pending_dialog_answers();
}

void queue_printer(std::string_view printer) {
  ensure_started();
  state().printer_answers.emplace_back(std::string(printer));
}

// The empty optional stands for the cancel, which keeps it apart from a printer with an empty
// name. take_printer_answer() records it with state 0 and returns false.
void queue_printer_cancel() {
  ensure_started();
  state().printer_answers.emplace_back(std::nullopt);
}

void queue_line(std::string_view line) {
  ensure_started();
  state().typed_lines.emplace_back(line);
}

namespace {

// Built at the first call, which use_environment_queue() makes before it registers the exit
// handler; the name is therefore destroyed only after the handler has run. Empty means that no
// file is wanted.
std::string& transcript_file_name() {
  static std::string name;
  return name;
}

// Runs at a normal exit and writes the transcript as it stands then: entries dropped earlier by
// reset() or clear_transcript() are not in the file.
void write_transcript_file() {
  const std::string& name = transcript_file_name();
  if (name.empty()) return;
  // The test kit's own transcript, written in place by design (a test reads it after the run).
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  for (const auto& l : transcript_lines()) std::fprintf(f, "%s\n", l.c_str());
  std::fclose(f);
}

// A run driven by a queue file goes on when the queue is used up.
void quiet_hook(const std::string&) {}

}  // namespace

// An unset or empty BRTL_KIT_QUEUE leaves the failure hook as it is; "-" makes failures quiet with
// nothing queued; any other value is the name of a file whose lines are queued here, before the
// program acts on them.
void use_environment_queue() {
  const char* queue_env = std::getenv("BRTL_KIT_QUEUE");
  const char* transcript_env = std::getenv("BRTL_KIT_TRANSCRIPT");
  // Copied at once, since the setenv call below replaces the variable and may leave the pointer
  // from getenv invalid.
  const std::string queue = queue_env ? queue_env : "";
  // The state the handler reads is built first, so that it outlives the handler.
  if (transcript_env && *transcript_env) {
    (void)state();
    transcript_file_name() = transcript_env;
    std::atexit(write_transcript_file);
  }
  // The queue and the transcript are this run's: a program it starts takes
  // neither (it would play this run's answers and write over its
  // transcript); it runs on quietly with an empty queue ("-").
  ::unsetenv("BRTL_KIT_TRANSCRIPT");
  if (queue.empty()) return;
  ::setenv("BRTL_KIT_QUEUE", "-", 1);
  set_failure_hook(quiet_hook);
  if (queue == "-") return;
  std::FILE* f = std::fopen(queue.c_str(), "rb");
  if (!f) return;
  std::string line;
  // The second half of the condition lets a last line without a line feed through: at the end of
  // the file the text gathered so far is still handled, then the loop breaks. After a final line
  // feed the line is empty and the loop ends by itself.
  for (int ch; (ch = std::fgetc(f)) != EOF || !line.empty();) {
    if (ch != EOF && ch != '\n') {
      line += static_cast<char>(ch);
      continue;
    }
    // Only the first two blanks split; later ones belong to the rest. "type 2 a b" gives kind
    // "type", text "2 a b", sub "2" and rest "a b". A line without a blank is all kind, with the
    // other parts empty.
    const std::size_t blank = line.find(' ');
    const std::string kind = line.substr(0, blank);
    const std::string text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const std::size_t blank2 = text.find(' ');
    const std::string sub = text.substr(0, blank2);
    const std::string rest = blank2 == std::string::npos ? std::string() : text.substr(blank2 + 1);
    if (kind == "line") queue_line(text);
    else if (kind == "command") {
      // "command ID" a choice in the main window, "command ID W" in window W.
      WIN_MESSAGE m{};
      m.value1 = std::atoi(sub.c_str());
      m.win = rest.empty() ? 0 : std::atoi(rest.c_str());
      user_action(MenuSelect, m);
    }
    else if (kind == "close") {
      // "close W": the user closes window W through its frame, in order
      // with the other actions.
      close_by_frame_in_turn(std::atoi(text.c_str()));
    }
    else if (kind == "type" || kind == "keys") {
      // "type W TEXT": the user types TEXT (a "\n" in it is the Enter key)
      // into the editor of window W; "keys W Ctrl+S": presses the keys in
      // window W; in order with the other actions.
      std::string typed = rest;
      // Each backslash and n, two characters, becomes one line feed, and k steps past it. For
      // "keys" the condition is false at once and the text stays as it is.
      for (std::size_t k = 0; kind == "type" && (k = typed.find("\\n", k)) != std::string::npos;)
        typed.replace(k, 2, "\n"), ++k;
      if (kind == "type") type_into_editor(std::atoi(sub.c_str()), typed);
      else press_keys(std::atoi(sub.c_str()), rest);
    }
    else if (kind == "mouse") {
      // "mouse down B X Y [W]", "mouse up B X Y [W]", "mouse move B X Y [W]":
      // button B (1 left, 2 middle, 3 right; a move: the buttons held) at
      // pixel X, Y of the drawing area of window W (the main window when
      // none), in order with the other actions of the user.
      WIN_MESSAGE m{};
      std::istringstream words(rest);
      const bool read = static_cast<bool>(words >> m.value1 >> m.x >> m.y);
      // The window is optional, so failing to read it is no error and means the main window, 0.
      // "mouse down 1 40 50" is thus the same as "mouse down 1 40 50 0".
      if (read && !(words >> m.win)) m.win = 0;
      const int type = sub == "down" ? MouseButDown : sub == "up" ? MouseButUp : sub == "move" ? MouseMove : 0;
      // No screen has a pixel a million away.
      const bool on_screen = std::abs(m.x) < 1000000 && std::abs(m.y) < 1000000;
      // A bad line is reported and skipped, and the reading goes on. A good one is pushed directly
      // and not through user_action(), because its third member must be true here, where
      // user_action() gives false.
      if (type == 0 || !read || !on_screen || m.value1 < 0 || m.value1 > 7 || m.win < 0)
        std::fprintf(stderr, "GUI kit: queue line not understood: %s\n", line.c_str());
      else state().user_actions.push_back({type, m, true});
    }
    else if (kind == "file") queue_file(text);
    else if (kind == "answer" && (sub == "file" || sub == "dir")) queue_file(rest);
    else if (kind == "answer" && sub == "files") {
      std::vector<std::string> names;
      std::string folder, cur;
      bool first = true;
      // The added tab closes the last word, so it needs no handling after the loop. "/tmp", tab,
      // "a.txt", tab, "b.txt" gives the folder "/tmp" and the names "a.txt" and "b.txt".
      for (char c : rest + "\t") {
        if (c != '\t') {
          cur += c;
          continue;
        }
        if (first) folder = cur;
        else names.push_back(cur);
        first = false;
        cur.clear();
      }
      queue_files(folder, names);
    } else if (kind == "answer" && sub == "colour") {
      int r = 0, g = 0, b = 0;
      // A cancel is queued as -1; otherwise three numbers are needed, and with fewer nothing is
      // queued.
      if (rest == "cancel") queue_colour(-1);
      else if (std::sscanf(rest.c_str(), "%d %d %d", &r, &g, &b) == 3) queue_colour(WRGB(r, g, b));
    } else if (kind == "answer" && sub == "printer") {
      if (rest == "cancel") queue_printer_cancel();
      else queue_printer(rest);
    } else if (kind == "dialog") {
      if (!queue_dialog_action_line(text)) std::fprintf(stderr, "GUI kit: queue line not understood: %s\n", line.c_str());
    } else if (kind == "answer" && sub == "dialog") {
      if (!queue_dialog_line(rest)) std::fprintf(stderr, "GUI kit: queue line not understood: %s\n", line.c_str());
    } else if (kind == "answer") {
      // This branch takes every remaining "answer" line, so the more specific ones (file, files,
      // colour, printer, dialog) must stand before it. The whole text must equal a name, capitals
      // included.
      const std::pair<const char*, Answer> names[] = {{"OK", Answer::OK},       {"Yes", Answer::Yes},
                                                      {"No", Answer::No},       {"Cancel", Answer::Cancel},
                                                      {"Retry", Answer::Retry}, {"Abort", Answer::Abort},
                                                      {"Ignore", Answer::Ignore}};
      for (const auto& [n, a] : names)
        if (text == n) queue_answer(a);
    }
    line.clear();
    if (ch == EOF) break;
  }
  std::fclose(f);
}

void queue_file(std::string_view file) {
  ensure_started();
  state().file_answers.emplace_back(file);
}

// Hands the message straight to post(), whereas user_action() puts it in the separate list of
// things the user does, which keeps their order among themselves.
void post_message(int itype, const WIN_MESSAGE& msg) {
  ensure_started();
  post(itype, msg);
}

void user_action(int itype, const WIN_MESSAGE& msg) {
  ensure_started();
  state().user_actions.push_back({itype, msg, false});
}

// Acts at once and then pumps, so the effects are there on return. close_by_frame_in_turn() only
// queues the close behind the earlier user actions, and does not look at the handle yet.
void close_by_frame(int handle) {
  ensure_started();
  if (KitWindow* w = window(handle)) w->close();
  pump(false);
}

void close_by_frame_in_turn(int handle) {
  WIN_MESSAGE m{};
  m.win = handle;
  user_action(detail::CloseActionType, m);
}

// The text is copied into the action, so the caller's view need not outlive the call.
void type_into_editor(int handle, std::string_view text) {
  ensure_started();
  WIN_MESSAGE m{};
  m.win = handle;
  state().user_actions.push_back({detail::TypeActionType, m, false, std::string(text)});
}

void press_keys(int handle, std::string_view keys) {
  ensure_started();
  WIN_MESSAGE m{};
  m.win = handle;
  state().user_actions.push_back({detail::KeysActionType, m, false, std::string(keys)});
}

void resize_by_frame(int handle, int width, int height) {
  ensure_started();
  if (KitWindow* w = window(handle)) w->resize(width, height);
  pump(false);
}

void refuse_child_windows(int count) { state().refused_windows = count; }

void accept_unanswered_dialogs(int count) { state().accepted_unanswered = count; }

void set_screen_size(int width, int height) {
  state().screen_width = width;
  state().screen_height = height;
}

// This is the live list, not a copy: a new entry may move the others and reset() empties it, so
// keep no reference to an entry while the kit runs on.
const std::vector<Entry>& transcript() { return state().transcript; }

std::vector<std::string> box_texts() {
  std::vector<std::string> out;
  for (const Entry& e : state().transcript)
    if (e.kind == Entry::Kind::Box) out.push_back(e.text);
  return out;
}

// The members of an entry change meaning with its kind: `folder` is the PDF's path for Print but
// the proposed printer for Printer, and `value` holds a command's flags.
std::vector<std::string> transcript_lines() {
  std::vector<std::string> out;
  for (const Entry& e : state().transcript) {
    std::string l;
    // There is no default case: a kind without a case of its own would come out as an empty line.
    switch (e.kind) {
      case Entry::Kind::Box:
        l = "box buttons=" + std::to_string(e.buttons) + " icon=" + std::to_string(e.icon) +
            " default=" + std::to_string(e.default_button) + " answer=" + std::to_string(e.answer) +
            " title=" + quoted(e.title) + " text=" + quoted(e.text);
        break;
      case Entry::Kind::WindowOpened:
        l = "open window=" + std::to_string(e.window) + " title=" + quoted(e.title) +
            " size=" + std::to_string(e.width) + "x" + std::to_string(e.height);
        break;
      case Entry::Kind::WindowClosed:
        l = "close window=" + std::to_string(e.window) + " title=" + quoted(e.title) +
            (e.by_user ? " by=user" : " by=program");
        break;
      case Entry::Kind::EditText:
        l = "edit window=" + std::to_string(e.window) + " title=" + quoted(e.title) +
            " text=" + quoted(e.text);
        break;
      case Entry::Kind::TypedLine:
        l = "typed window=" + std::to_string(e.window) + " title=" + quoted(e.title) +
            " text=" + quoted(e.text);
        break;
      case Entry::Kind::FileDialog:
        l = "file title=" + quoted(e.title) + " folder=" + quoted(e.folder) + " filter=" +
            quoted(e.filter) + " chosen=" + quoted(e.text);
        break;
      case Entry::Kind::MenuState:
        // `value` tells which property changed and `state` what it became: value 2 with state 1
        // reads "checked=1".
        l = "menu window=" + std::to_string(e.window) + " id=" + std::to_string(e.id) +
            (e.value == 1 ? " enabled=" : e.value == 2 ? " checked=" : " shown=") + std::to_string(e.state);
        break;
      case Entry::Kind::MenuText:
        l = "menutext window=" + std::to_string(e.window) + " id=" + std::to_string(e.id) + " text=" + quoted(e.text);
        break;
      case Entry::Kind::StatusText:
        l = "status window=" + std::to_string(e.window) + " part=" + std::to_string(e.id) + " text=" + quoted(e.text);
        break;
      case Entry::Kind::DialogShown: {
        static const char* const kinds[] = {"modeless", "modal", "semimodeless"};
        // The range check guards the index into the three names; any other value shows as "?".
        l = "dialog " + std::to_string(e.id) + " title=" + quoted(e.title) +
            " show=" + (e.value >= 0 && e.value <= 2 ? kinds[e.value] : "?") + " fields: " + e.text;
        break;
      }
      case Entry::Kind::DialogAnswered:
        l = "answer dialog=" + std::to_string(e.id) + " press=" + std::to_string(e.value) + " fields: " + e.text;
        break;
      case Entry::Kind::Command: {
        l = "command argv=[";
        // The argument vector {"ls", "-l"} reads argv=["ls", "-l"], each word quoted alone, so
        // that a blank inside a word is not taken for a border between words.
        for (std::size_t i = 0; i < e.argv.size(); ++i) l += (i ? ", " : "") + quoted(e.argv[i]);
        l += "] flags=" + std::to_string(e.value) + " folder=" + quoted(e.folder) + " started=" + std::to_string(e.state);
        break;
      }
      case Entry::Kind::Document:
        l = "help file=" + quoted(e.text);
        break;
      case Entry::Kind::Print:
        l = "print file=" + quoted(e.text) + " pdf=" + quoted(e.folder);
        // WPrinterWithoutDialog sets the title, to "(default)" when no printer was chosen;
        // WPrintTextFile leaves it empty, and its line then names no printer.
        if (!e.title.empty()) l += " printer=" + quoted(e.title);
        break;
      case Entry::Kind::Colour:
        l = "colour start=" + std::to_string(e.value) + " chosen=" + std::to_string(e.state);
        break;
      case Entry::Kind::Printer:
        l = "printer default=" + quoted(e.folder) + (e.state ? " chosen=" + quoted(e.text) : std::string(" cancelled"));
        break;
      case Entry::Kind::Wait:
        // The entry is recorded as the wait begins, and IOsCommandWait sets its state to 1
        // afterwards if the wait was stopped.
        l = "wait text=" + quoted(e.text) + " stopped=" + std::to_string(e.state);
        break;
    }
    out.push_back(std::move(l));
  }
  return out;
}

void clear_transcript() { state().transcript.clear(); }

std::string editor_text(int handle) {
  Editor* e = editor_of(handle);
  return e ? e->text : std::string();
}

// Reads what the widget holds, where editor_text() gives the kit's own copy; show_unshown_text()
// must come first, so that the view has been brought up to date.
std::string editor_display_text(int handle) {
  Editor* e = editor_of(handle);
  if (e) window(handle)->show_unshown_text();
  return e ? draw::qt::bytes(e->view->toPlainText()) : std::string();
}

// -1 means no editor, which keeps it apart from an editor whose flags are 0.
int editor_flags(int handle) {
  Editor* e = editor_of(handle);
  return e ? e->flags : -1;
}

int editor_font(int handle) {
  Editor* e = editor_of(handle);
  return e ? e->font : -1;
}

// isHidden() looks at the line's own setting, so an input line counts even while the window around
// it is not on the screen; isVisible() would say no there.
bool editor_has_input_line(int handle) {
  Editor* e = editor_of(handle);
  return e && e->input && !e->input->isHidden();
}

bool editor_read_only(int handle) {
  Editor* e = editor_of(handle);
  return e && e->view->isReadOnly();
}

bool editor_wraps(int handle) {
  Editor* e = editor_of(handle);
  return e && e->view->lineWrapMode() != QPlainTextEdit::NoWrap;
}

// Gives back the hook that was in force, abort_hook if none was set, so that a caller can restore
// it. Passing null brings abort_hook back.
FailureHook set_failure_hook(FailureHook h) {
  FailureHook old = state().hook ? state().hook : abort_hook;
  state().hook = h;
  return old;
}

void throwing_failure_hook(const std::string& what) { throw Failure(what); }

// May return, as it does with the quiet hook, so callers need a way to go on:
// take_printer_answer() then treats the missing answer as a cancel.
void fail(const std::string& what) {
  FailureHook h = state().hook ? state().hook : abort_hook;
  h(what);
}

void reset() {
  ensure_started();
  State& s = state();
  std::vector<int> handles;
  // The handles are gathered first because closing a window may change s.windows, which must not
  // happen while it is being walked.
  for (auto& [h, w] : s.windows) handles.push_back(h);
  // A test's windows go without questions.
  s.closing_quietly = true;
  for (int h : handles) {
    if (h == 0)
      WindowClose();
    else
      WindowCloseChild(h);
  }
  s.closing_quietly = false;
  reset_dialogs();
  reset_files();
  stop_timers();
  // Pumped before the lists are cleared, so that whatever the closing still sets off lands in them
  // now and goes with them, not into the next test.
  pump(false);
  s.windows.clear();
  s.frame_closed.clear();
  s.queue.clear();
  s.held_release.reset();
  s.last_taken_press = false;
  s.user_actions.clear();
  s.answers.clear();
  s.typed_lines.clear();
  s.file_answers.clear();
  s.colour_answers.clear();
  s.printer_answers.clear();
  s.last_printer.clear();
  s.transcript.clear();
  s.current = 0;
  s.exit_button = 0;
  s.modal_exit_id = 0;
  s.error_code = 0;
  // Negative means no close is asked for; 0 would not do, being the main window's handle.
  s.close_in_wait = -1;
  s.screen_width = 0;
  s.screen_height = 0;
  s.refused_windows = 0;
  s.accepted_unanswered = 0;
  // Back to abort_hook: a test with a hook of its own must set it again after each reset.
  s.hook = nullptr;
  reset_disabled();
  // The recorded drawing and the graphics state belong to the windows just
  // closed: a test that starts afresh starts them afresh too.
  pg::reset();
  draw::reset();
}

}  // namespace kit::test
