// Starting programs, opening documents and printing text files.

#include "kit_process.h"

#include <QCoreApplication>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "brtl_system.h"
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

// Waits for a started program, repainting meanwhile; gives its exit status.
int wait_repainting(int pid) {
  State& s = state();
  const std::size_t before = s.queue.size();
  std::optional<int> status;
  while (!(status = brtl::sys::program_status(pid))) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Input held back during the wait arrives now and is dropped with what
  // was queued meanwhile.
  QCoreApplication::processEvents();
  std::deque<std::pair<int, WIN_MESSAGE>> kept(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(
                                                                                    std::min(before, s.queue.size())));
  for (std::size_t i = before; i < s.queue.size(); ++i)
    if (!is_input(s.queue[i].first)) kept.push_back(s.queue[i]);
  s.queue = std::move(kept);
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

namespace kit {

using namespace detail;

bool IOsCommand(const std::vector<std::string>& argv, int flags, std::string_view folder, int* exit_status) {
  ensure_started();
  if (argv.empty() || argv[0].empty()) return false;
  const brtl::sys::StartResult r =
      brtl::sys::start_program(argv, folder.empty() ? fs::path() : brtl::sys::to_path(folder));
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
  }
  return true;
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
  doc.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  test::Entry e;
  e.kind = test::Entry::Kind::Print;
  e.text = name;
  if (state().test_mode) {
    std::error_code ec;
    const fs::path folder = print_folder().empty() ? fs::current_path(ec) : fs::path(print_folder());
    const fs::path pdf = folder / (fs::path(name).filename().string() + ".pdf");
    {
      QPdfWriter writer(QString::fromStdString(pdf.string()));
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setTitle(QString::fromUtf8(name));
      doc.print(&writer);
    }
    e.folder = pdf.string();
    record(std::move(e));
    return fs::exists(pdf, ec);
  }
  QPrinter printer;
  printer.setDocName(QString::fromUtf8(name));
  if (!printer.isValid()) return false;
  doc.print(&printer);
  record(std::move(e));
  return true;
}

}  // namespace kit
