/*
 * Runs the colour and font dialogs, keeps the table behind font handles, and carries one print job
 * from start_print to end_print. The state lives in function-local statics, created on first use
 * and kept for the rest of the run. In test mode a font choice comes from a queue instead of a
 * dialog, and the print goes to a path built in start_print. end_print takes the list of window 0
 * as it stands at that moment, so a picture recorded after start_print is still the one printed.
 */
#include "realwin_choosers.h"

#include <QApplication>
#include <QFont>
#include <QFontDialog>

#include <deque>
#include <filesystem>
#include <optional>

#include "export/hardcopy.h"
#include "draw.h"
#include "draw_qt.h"
#include "kit_colour.h"
#include "kit_core.h"
#include "kit_test.h"

namespace realwin {

namespace {

std::vector<std::string>& titles() {
  static std::vector<std::string> t;
  return t;
}
// An entry without a record is a cancel, which differs from an empty queue: that one fails the
// test.
std::deque<std::optional<FontRecord>>& font_answers() {
  static std::deque<std::optional<FontRecord>> q;
  return q;
}
std::vector<FontRecord>& fonts() {
  static std::vector<FontRecord> f;
  return f;
}
struct PrintJob {
  bool active = false;
  std::string title, file;
};
PrintJob& job() {
  static PrintJob j;
  return j;
}
std::string& last_file() {
  static std::string f;
  return f;
}

}  // namespace

int choose_color(std::string_view title, int start) {
  titles().emplace_back(title);
  int rgb = start;
  // The selector changes rgb in place. Black is 0 and a valid choice, so callers must compare with
  // -1, not with zero.
  return kit::WSelectColour(rgb) ? rgb : -1;
}

bool choose_font(int window, FontRecord& font, std::string_view title) {
  (void)window;
  titles().emplace_back(title);
  if (!kit::WInitialised()) kit::WInitialise();
  if (kit::WTestMode()) {
    if (font_answers().empty()) {
      kit::test::fail("font chooser without a queued answer: " + std::string(title));
      return false;
    }
    // Copied before the pop, which destroys the element that front() refers to.
    const std::optional<FontRecord> a = font_answers().front();
    font_answers().pop_front();
    if (!a) return false;
    font = *a;
    return true;
  }
  // A default record has size 0; the dialog then opens at 10 points.
  QFont start(draw::qt::text(font.face), font.size > 0 ? font.size : 10);
  start.setItalic(font.italic);
  start.setUnderline(font.underline);
  start.setStrikeOut(font.strikeout);
  start.setBold(font.bold);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, QApplication::activeWindow(), draw::qt::text(title));
  if (!ok) return false;
  font = {draw::qt::bytes(f.family()), f.pointSize(), f.italic(), f.underline(), f.strikeOut(), f.bold()};
  return true;
}

// A handle is the index plus one, and entries are not removed, so handles stay valid: the second
// distinct record gets 2, and asking again for the first still gives 1.
int new_font(const FontRecord& font) {
  auto& f = fonts();
  for (std::size_t i = 0; i < f.size(); ++i)
    if (f[i] == font) return static_cast<int>(i) + 1;
  f.push_back(font);
  return static_cast<int>(f.size());
}

// The pointer leads into the vector, so it holds only until new_font adds another record.
const FontRecord* font_of(int handle) {
  const auto& f = fonts();
  return handle >= 1 && handle <= static_cast<int>(f.size()) ? &f[static_cast<std::size_t>(handle - 1)] : nullptr;
}

bool start_print(std::string_view title, std::string& message) {
  message.clear();
  if (!kit::WInitialised()) kit::WInitialise();
  PrintJob& j = job();
  // Reset before the printer check, so a failed start leaves no job active and a new start drops
  // an open one.
  j = PrintJob{};
  j.title = std::string(title);
  if (kit::WTestMode()) {
    const std::string folder = kit::test::print_folder();
    std::error_code ec;
    const std::filesystem::path dir = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
    std::string name = j.title.empty() ? std::string("print") : j.title;
    // A slash in the title would name a folder: "a/b" becomes "a_b.pdf".
    for (char& c : name)
      if (c == '/' || c == '\\') c = '_';
    j.file = (dir / (name + ".pdf")).string();
  } else if (!hardcopy::system_printer_available()) {
    message = "No printer available";
    return false;
  }
  j.active = true;
  return true;
}

bool printing() { return job().active; }

bool end_print(std::string& message) {
  message.clear();
  PrintJob& j = job();
  if (!j.active) {
    message = "No print job started";
    return false;
  }
  // Cleared before writing, so a failed write also ends the job and a retry needs start_print
  // again.
  j.active = false;
  hardcopy::Options o;
  o.landscape = true;
  o.title = j.title;
  o.exchange_black_white = false;
  const bool ok = hardcopy::write(draw::list_of_window(0), hardcopy::Device::Printer, j.file, o, message);
  last_file() = ok ? j.file : std::string();
  return ok;
}

std::string last_print_file() { return last_file(); }

namespace test {
void queue_font(const FontRecord& font) { font_answers().push_back(font); }
void queue_font_cancel() { font_answers().push_back(std::nullopt); }
const std::vector<std::string>& chooser_titles() { return titles(); }
void clear_chooser_titles() { titles().clear(); }
}  // namespace test

}  // namespace realwin
