// Starting programs, opening documents and printing text files.

#include "kit_process.h"

#include <QBuffer>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QCoreApplication>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTextDocument>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "brtl_system.h"
#include "draw_qt.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "brtl_text.h"
#include "kit_internal.h"
#include "brtl_units.h"

namespace kit::detail {

namespace {

namespace fs = std::filesystem;

// Messages that are the user's input, dropped when they came during a wait.
bool is_input(int itype) {
  return itype == MenuSelect || itype == PushButton || itype == MouseButDown || itype == MouseButUp ||
         itype == MouseMove || itype == FieldChanged;
}

// Drops the user's input that came during a wait (queued after `before`
// messages), keeping the rest.
void drop_input_since(std::size_t before) {
  State& s = state();
  QCoreApplication::processEvents();
  std::deque<std::pair<int, WIN_MESSAGE>> kept(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(
                                                                                    std::min(before, s.queue.size())));
  for (std::size_t i = before; i < s.queue.size(); ++i)
    if (!is_input(s.queue[i].first)) kept.push_back(s.queue[i]);
  s.queue = std::move(kept);
}

// Test: the user's close of close_during_next_wait, at the start of a wait.
void close_as_asked() {
  State& s = state();
  if (s.close_in_wait < 0) return;
  if (KitWindow* w = window(s.close_in_wait)) w->close();
  s.close_in_wait = -1;
}

// The user's input during a wait is dropped as it comes, but for the
// window `open` (the wait's own box, which takes its Stop) and what lies
// in it.  Everything else, a close asked by the window system among it,
// is handled at once.  (Held back with ExcludeUserInputEvents instead, the
// X platform keeps a window's close with the input, and gives both only at
// the next event of the display after the wait: a close during the run was
// then seen too late, and a click of the wait arrived after it as a new
// command.)
class InputDropped : public QObject {
 public:
  explicit InputDropped(QWidget* open = nullptr) : open_(open) { QCoreApplication::instance()->installEventFilter(this); }
  ~InputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputDropped(const InputDropped&) = delete;
  InputDropped& operator=(const InputDropped&) = delete;

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (!is_user_input(e->type())) return false;
    if (open_) {
      QObject* o = target;
      if (auto* w = qobject_cast<QWindow*>(target)) o = open_->windowHandle() == w ? open_ : nullptr;
      for (; o; o = o->parent())
        if (o == open_) return false;
    }
    return true;
  }

 private:
  static bool is_user_input(QEvent::Type t) {
    switch (t) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::TabletMove:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::InputMethod:
        return true;
      default:
        return false;
    }
  }
  QWidget* open_;
};

// Waits for a started program, repainting meanwhile; gives its exit status.
// The user's input of the wait is dropped, with what was queued meanwhile.
int wait_repainting(int pid) {
  const std::size_t before = state().queue.size();
  close_as_asked();
  std::optional<int> status;
  {
    const InputDropped dropped;
    while (!(status = brtl::sys::program_status(pid))) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  drop_input_since(before);
  return *status;
}

void record_command(const std::vector<std::string>& argv, int flags, std::string_view folder, bool started) {
  test::Entry e;
  e.kind = test::Entry::Kind::Command;
  e.argv = argv;
  e.value = flags;
  e.folder = std::string(folder);
  e.state = started ? 1 : 0;
  record(std::move(e));
}

}  // namespace

}  // namespace kit::detail

namespace kit::test {

void close_during_next_wait(int handle) { detail::state().close_in_wait = handle; }

}  // namespace kit::test

namespace kit {

using namespace detail;

bool IOsCommand(const std::vector<std::string>& argv, int flags, std::string_view folder, int* exit_status,
                std::string* errors) {
  ensure_started();
  if (errors) errors->clear();
  if (argv.empty() || argv[0].empty()) return false;
  const fs::path where = folder.empty() ? fs::path() : brtl::sys::to_path(folder);
  std::optional<brtl::sys::ErrorCapture> capture;
  if (errors && (flags & ProcBlocked)) capture.emplace();
  const brtl::sys::StartResult r =
      capture ? brtl::sys::start_program(argv, where, *capture) : brtl::sys::start_program(argv, where);
  record_command(argv, flags, folder, r.started);
  if (!r.started) {
    state().error_code = ErrorStartFailed;
    if (flags & ProcReportFailure)
      WMessageBox(OKOnly, StopIcon, 1, "Cannot start the program " + argv[0] + "\n" + r.error, "Error");
    return false;
  }
  if (flags & ProcBlocked) {
    const int status = wait_repainting(r.pid);
    if (exit_status) *exit_status = status;
    if (capture) *errors = capture->finish();
  }
  return true;
}

CommandWait IOsCommandWait(const std::vector<std::string>& argv, const std::string& output, std::string_view wait_text,
                           std::string_view folder, std::string* errors) {
  ensure_started();
  if (errors) errors->clear();
  CommandWait result;
  if (argv.empty() || argv[0].empty()) {
    result.error = "no program given";
    return result;
  }
  const fs::path out = brtl::sys::to_path(output), where = folder.empty() ? fs::path() : brtl::sys::to_path(folder);
  std::optional<brtl::sys::ErrorCapture> capture;
  if (errors) capture.emplace();
  const brtl::sys::StartResult r = capture ? brtl::sys::start_program_to_file(argv, out, where, *capture)
                                           : brtl::sys::start_program_to_file(argv, out, where);
  record_command(argv, ProcBlocked, folder, r.started);
  if (!r.started) {
    state().error_code = ErrorStartFailed;
    result.error = r.error;
    return result;
  }
  result.started = true;
  State& s = state();
  const std::size_t before = s.queue.size();
  const std::string text = trim_blanks(wait_text);
  bool stop = false;
  std::unique_ptr<QProgressDialog> box;
  if (!text.empty()) {
    test::Entry e;
    e.kind = test::Entry::Kind::Wait;
    e.text = text;
    record(std::move(e));
    if (s.test_mode) {
      // The user's Stop: a queued Cancel.
      if (!s.answers.empty() && s.answers.front() == test::Answer::Cancel) {
        s.answers.pop_front();
        stop = true;
      }
    } else {
      QWidget* parent = window(state().current) ? static_cast<QWidget*>(window(state().current)) : window(0);
      box = std::make_unique<QProgressDialog>(display_text(text), QStringLiteral("Stop"), 0, 0, parent);
      box->setWindowTitle(QStringLiteral("Waiting"));
      box->setWindowModality(Qt::ApplicationModal);
      box->setMinimumDuration(0);
      box->show();
    }
  }
  close_as_asked();
  std::optional<int> status;
  // A user presses Stop once the box has been read: in test mode a moment
  // into the wait.
  const auto shown = std::chrono::steady_clock::now();
  std::optional<InputDropped> dropped;
  dropped.emplace(box.get());
  while (!(status = brtl::sys::program_status(r.pid))) {
    if (box) stop |= box->wasCanceled();
    if (stop && (box || std::chrono::steady_clock::now() - shown >= std::chrono::milliseconds(100))) {
      brtl::sys::stop_program(r.pid);
      result.stopped = true;
      while (!(status = brtl::sys::program_status(r.pid))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      break;
    }
    // The box takes the user's click; the other windows, behind it, none.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  dropped.reset();
  if (result.stopped && !s.transcript.empty())
    for (auto it = s.transcript.rbegin(); it != s.transcript.rend(); ++it)
      if (it->kind == test::Entry::Kind::Wait) {
        it->state = 1;
        break;
      }
  box.reset();
  drop_input_since(before);
  result.exit_status = *status;
  if (capture) *errors = capture->finish();
  return result;
}

bool WHelpFile(std::string_view file) {
  ensure_started();
  const std::string name = trim_blanks(file);
  if (name.empty()) return false;
  test::Entry e;
  e.kind = test::Entry::Kind::Document;
  e.text = name;
  record(std::move(e));
  if (state().test_mode) return true;
  return brtl::sys::start_program({"xdg-open", name}).started;
}

namespace {

// The dialog of the test road: the next queued printer answer, recorded
// with the printer proposed.
bool take_printer_answer(std::string& printer) {
  State& s = state();
  test::Entry e;
  e.kind = test::Entry::Kind::Printer;
  e.folder = s.last_printer;
  std::optional<std::string> answer;
  if (s.printer_answers.empty()) {
    test::fail("printer dialog without a queued answer");
  } else {
    answer = s.printer_answers.front();
    s.printer_answers.pop_front();
  }
  e.state = answer ? 1 : 0;
  e.text = answer.value_or("");
  record(std::move(e));
  if (!answer) return false;
  printer = *answer;
  s.last_printer = *answer;
  return true;
}

// The kit's printer dialog on `printer`, the printer chosen last in the run
// (else the system's default) proposed first; false when cancelled.
bool choose_printer(QPrinter& printer) {
  State& s = state();
  if (!s.last_printer.empty()) {
    const QPrinterInfo last = QPrinterInfo::printerInfo(QString::fromStdString(s.last_printer));
    if (!last.isNull()) printer.setPrinterName(last.printerName());
  }
  QWidget* parent = window(s.current);
  QPrintDialog dialog(&printer, parent ? parent : window(0));
  hold_on_screen(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  s.last_printer = printer.printerName().toStdString();
  return true;
}

}  // namespace

bool WPrintTextFile(std::string_view file) {
  ensure_started();
  const std::string name = trim_blanks(file);
  brtl::units::InputFile in(brtl::sys::to_path(name), std::ios::binary);
  if (name.empty() || !in) return false;
  std::ostringstream read;
  read << in.rdbuf();
  if (!in.fault().empty()) return false;
  std::string text = read.str();
  std::erase(text, '\r');
  QTextDocument doc;
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSize(9);
  doc.setDefaultFont(f);
  doc.setPlainText(draw::qt::text(text));
  test::Entry e;
  e.kind = test::Entry::Kind::Print;
  e.text = name;
  if (state().test_mode) {
    std::string printer;
    if (!take_printer_answer(printer)) return false;
    std::error_code ec;
    const fs::path folder = print_folder().empty() ? fs::current_path(ec) : fs::path(print_folder());
    const fs::path pdf = folder / (fs::path(name).filename().string() + ".pdf");
    {
      // Made in memory and written under the name's own bytes.
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(draw::qt::text(name));
        doc.print(&writer);
      }
      brtl::sys::replace_file(pdf, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    e.folder = pdf.string();
    record(std::move(e));
    return fs::exists(pdf, ec);
  }
  QPrinter printer;
  if (!choose_printer(printer)) return false;
  printer.setDocName(draw::qt::text(name));
  if (!printer.isValid()) return false;
  doc.print(&printer);
  record(std::move(e));
  return true;
}

bool WSelectPrinter(std::string& printer) {
  ensure_started();
  if (state().test_mode) return take_printer_answer(printer);
  QPrinter chosen;
  if (!choose_printer(chosen)) return false;
  printer = chosen.printerName().toStdString();
  return true;
}

std::string WLastPrinter() {
  ensure_started();
  return state().last_printer;
}

std::string WPrinterWithoutDialog(std::string_view name, std::string& pdf) {
  ensure_started();
  pdf.clear();
  const std::string printer = state().last_printer;
  if (state().test_mode) {
    std::error_code ec;
    const fs::path folder = print_folder().empty() ? fs::current_path(ec) : fs::path(print_folder());
    pdf = (folder / (fs::path(trim_blanks(name)).filename().string() + ".pdf")).string();
    test::Entry e;
    e.kind = test::Entry::Kind::Print;
    e.text = trim_blanks(name);
    e.folder = pdf;
    e.title = printer.empty() ? "(default)" : printer;
    record(std::move(e));
  }
  return printer;
}

}  // namespace kit
