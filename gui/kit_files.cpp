// File and folder dialogs, and counting the files of a folder.

#include "kit_files.h"

#include <fnmatch.h>

#include <QFileDialog>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "brtl_env.h"
#include "brtl_system.h"
#include "draw_qt.h"
#include "brtl_text.h"
#include "kit_internal.h"

namespace kit::detail {

namespace fs = std::filesystem;

namespace {

// Runs the file and folder dialogs and lists, makes, enters and copies files and folders. The two
// dialog functions share one path: a start place is worked out, an answer comes from a Qt dialog
// or, in test mode, from the queue in the shared state, and the same checks then run on either. An
// answer travels as one string, a full path or a folder and names joined by NUL characters, and an
// empty one means cancelled. Each run is recorded before the outcome goes to the caller and into
// exit_button. Remembered filters and the print folder outlive a call until reset_files clears
// them.
struct FilterEntry {
  std::string description;
  std::vector<std::string> patterns;
};

// "Desc|*.a;*.b|Desc2|*.c|" as pairs.
std::vector<FilterEntry> parse_filter(std::string_view filter) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : filter) {
    // Empty parts between bars are kept, so descriptions and patterns stay paired by even and odd
    // position.
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Text after the last bar counts only when it is not blank: "A|*.a" gives two parts, and so does
  // "A|*.a|".
  if (!trim_blanks(cur).empty()) parts.push_back(cur);
  std::vector<FilterEntry> r;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    FilterEntry e;
    e.description = trim_blanks(parts[i]);
    if (i + 1 < parts.size()) {
      std::string p;
      // The added ";" closes the last pattern, so "*.dat;*.xy" gives both without a special case
      // after the loop.
      for (char c : parts[i + 1] + ";") {
        if (c == ';') {
          if (!trim_blanks(p).empty()) e.patterns.push_back(trim_blanks(p));
          p.clear();
        } else {
          p += c;
        }
      }
    }
    // A trailing text of patterns alone ("Files (*.hkl)|*.hkl|*.int|") is
    // its own entry.
    if (e.patterns.empty() && e.description.find_first_of("*?") != std::string::npos)
      for (const std::string& p : parse_filter(e.description + "|" + e.description + "|")[0].patterns) e.patterns.push_back(p);
    r.push_back(std::move(e));
  }
  return r;
}

// Qt reads the patterns from the parentheses, separated by blanks: "Pattern files (*.dat *.xy)".
QString qt_filter(const FilterEntry& e) {
  std::string s = e.description + " (";
  for (std::size_t i = 0; i < e.patterns.size(); ++i) s += (i ? " " : "") + e.patterns[i];
  return draw::qt::text(s + ")");
}

// The extension a pattern gives a saved name (".dat" of "*.dat"; none of "*.*").
std::string pattern_extension(const std::string& pattern) {
  // At least one character must follow "*.", and a wildcard there gives no extension: "*.tar.gz"
  // gives ".tar.gz", "*.d?" gives nothing.
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
  std::string ext = pattern.substr(1);
  if (ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

// Filters remembered for AppendExt, by filter text.
std::map<std::string, int>& remembered_filters() {
  static std::map<std::string, int> m;
  return m;
}

std::string g_print_folder;


// Takes answers in the order they were queued. An empty queue fails the test and returns an empty
// answer, which the callers treat as cancelled, so the program runs on.
std::string take_file_answer(std::string_view title) {
  State& s = state();
  if (s.file_answers.empty()) {
    test::fail("file dialog without a queued answer: title=\"" + trim_right(title) + "\"");
    return {};
  }
  std::string a = std::move(s.file_answers.front());
  s.file_answers.pop_front();
  return a;
}

// The files an answer names: one full path, or a folder and NUL-separated names.
std::vector<fs::path> answer_files(const std::string& answer) {
  std::vector<fs::path> r;
  const std::size_t nul = answer.find('\0');
  if (nul == std::string::npos) {
    r.emplace_back(answer);
    return r;
  }
  const fs::path folder = answer.substr(0, nul);
  // Each turn takes the text up to the next NUL or the end. For "/d", NUL, "a", NUL, "b" (6
  // characters) b starts at 3 and takes "a", then at 5 takes "b", and 7 ends the loop. Empty names
  // are skipped.
  std::size_t b = nul + 1;
  while (b <= answer.size()) {
    std::size_t e = answer.find('\0', b);
    if (e == std::string::npos) e = answer.size();
    if (e > b) r.push_back(folder / answer.substr(b, e - b));
    b = e + 1;
  }
  return r;
}

// A folder that cannot be entered leaves the current folder as it was; the error is dropped and
// the dialog's answer still stands.
void change_folder(const fs::path& folder) {
  std::error_code ec;
  if (!folder.empty()) fs::current_path(folder, ec);
}

// With neither window present the parent is null, and Qt then shows the dialog as a window of its
// own.
QWidget* dialog_parent() {
  QWidget* parent = window(state().current);
  return parent ? parent : window(0);
}

}  // namespace

// Called for confirmed and cancelled dialogs alike; a cancelled one has an empty text.
void record_file_dialog(std::string_view title, const std::string& folder, std::string_view filter, const std::string& answer,
                        const std::string& proposed) {
  test::Entry e;
  e.kind = test::Entry::Kind::FileDialog;
  e.title = trim_right(title);
  e.folder = folder;
  e.proposed = proposed;
  e.filter = std::string(filter);
  e.text = answer;
  record(std::move(e));
}

void reset_files() {
  remembered_filters().clear();
  g_print_folder.clear();
}

const std::string& print_folder() { return g_print_folder; }

// Turns the name Qt shows back into the bytes on disk. A file name that is not valid UTF-8 is
// changed by decoding, so the shown name may not exist as such. The path is then walked part by
// part, and a missing part is looked up among the folder's entries by comparing decoded names.
std::string chosen_file(const QString& shown) {
  const std::string name = draw::qt::bytes(shown);
  std::error_code ec;
  // symlink_status does not follow the link, so a link whose target is gone still counts as an
  // existing name.
  if (name.empty() || fs::exists(fs::symlink_status(name, ec))) return name;
  fs::path found;
  for (const fs::path& part : fs::path(name)) {
    fs::path next = found / part;
    if (!fs::exists(fs::symlink_status(next, ec))) {
      const QString want = QString::fromUtf8(part.string());
      for (const fs::directory_entry& e : fs::directory_iterator(found.empty() ? fs::path(".") : found, ec))
        if (QString::fromUtf8(e.path().filename().string()) == want) {
          next = found / e.path().filename();
          break;
        }
    }
    // A part with no match stays as it was shown, which is what a new file's name in a save dialog
    // needs.
    found = std::move(next);
  }
  return found.string();
}

}  // namespace kit::detail

namespace kit {

using namespace detail;

bool WSelectFile(std::string_view filter, int flags, std::string& file, std::string_view title) {
  ensure_started();
  State& s = state();
  const bool save = (flags & SaveDialog) != 0;
  const bool multi = !save && (flags & MultiFile) != 0;
  // An open dialog without PromptOn needs an existing file too: flags 0 requires one, PromptOn
  // alone does not, PromptOn + MustExist does, and a save dialog never does.
  const bool must_exist = !save && ((flags & MustExist) != 0 || (flags & PromptOn) == 0);
  const std::vector<FilterEntry> filters = parse_filter(filter);
  const std::string filter_key(filter);

  // Start folder and proposed name.
  const std::string proposed = trim_blanks(file);
  fs::path start_dir, start_name;
  // "/d/a.dat" splits into folder "/d" and name "a.dat"; "/d/" is a folder alone, and "a.dat"
  // leaves the start folder empty.
  if (!proposed.empty()) {
    if (proposed.back() == '/' || proposed.back() == '\\')
      start_dir = brtl::sys::to_path(proposed);
    else {
      const fs::path p = brtl::sys::to_path(proposed);
      start_dir = p.parent_path();
      start_name = p.filename();
    }
  }
  int chosen_filter = 0;
  if (flags & AppendExt) {
    // The key is the whole filter text, so dialogs share a remembered choice only when their
    // filters are the same to the letter.
    auto it = remembered_filters().find(filter_key);
    if (it != remembered_filters().end() && it->second < static_cast<int>(filters.size())) chosen_filter = it->second;
  }

  std::string answer;
  if (s.test_mode) {
    answer = take_file_answer(title);
  } else {
    QFileDialog dlg(dialog_parent(), draw::qt::text(trim_right(title)), draw::qt::text(start_dir.string()));
    QStringList names;
    // The names keep the order of filters, so an index into one serves for the other.
    for (const FilterEntry& e : filters) names << qt_filter(e);
    if (!names.isEmpty()) {
      dlg.setNameFilters(names);
      dlg.selectNameFilter(names[chosen_filter]);
    }
    if (!start_name.empty()) dlg.selectFile(draw::qt::text(start_name.string()));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile
                         : multi ? QFileDialog::ExistingFiles
                                 : must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before replacing a file unless told not to, so the option is set when PromptOn is
    // missing.
    if (save && !(flags & PromptOn)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    hold_on_screen(&dlg);
    if (dlg.exec() == QDialog::Accepted) {
      const QStringList sel = dlg.selectedFiles();
      // indexOf gives -1 when the dialog had no filters; max turns that into 0.
      chosen_filter = std::max(0, static_cast<int>(names.indexOf(dlg.selectedNameFilter())));
      if (sel.size() == 1) {
        answer = chosen_file(sel[0]);
      } else if (sel.size() > 1) {
        // Builds the form that answer_files takes apart: the folder of the first file, then a NUL
        // before each name.
        answer = fs::path(chosen_file(sel[0])).parent_path().string();
        for (const QString& q : sel) {
          answer += '\0';
          answer += fs::path(chosen_file(q)).filename().string();
        }
      }
    }
  }

  // What the dialog itself refuses.
  std::vector<fs::path> chosen = answer.empty() ? std::vector<fs::path>{} : answer_files(answer);
  // From here on queued answers meet the same rules as those of the real dialog. Several files are
  // refused as a whole when only one was allowed.
  if (!multi && chosen.size() > 1) chosen.clear();
  // One name that is no regular file cancels the whole choice, not just that name.
  if (must_exist)
    for (const fs::path& p : chosen) {
      std::error_code ec;
      if (!fs::is_regular_file(p, ec)) {
        chosen.clear();
        break;
      }
    }
  if (chosen.empty()) answer.clear();
  if (!answer.empty() && chosen.size() == 1) {
    fs::path p = chosen[0];
    if (std::error_code cwd; p.is_relative()) p = fs::current_path(cwd) / p;
    // With "*.dat;*.xy" chosen, "/d/out" becomes "/d/out.dat" and "/d/out.txt" stays. A first
    // pattern of "*.*" adds nothing.
    if (save && (flags & AppendExt) && !p.has_extension() && chosen_filter < static_cast<int>(filters.size()) &&
        !filters[chosen_filter].patterns.empty())
      p += pattern_extension(filters[chosen_filter].patterns[0]);
    answer = p.lexically_normal().string();
    chosen[0] = answer;
  } else if (chosen.size() > 1) {
    // Several files: the folder as a full path, then the names.
    fs::path folder = answer.substr(0, answer.find('\0'));
    if (std::error_code cwd; folder.is_relative()) folder = fs::current_path(cwd) / folder;
    answer = folder.lexically_normal().string();
    while (answer.size() > 1 && answer.back() == '/') answer.pop_back();
    for (const fs::path& p : chosen) answer += '\0' + p.filename().string();
  }
  // Recorded after the checks, so the entry shows the answer as the caller gets it, or an empty
  // one when it was refused.
  record_file_dialog(title, start_dir.string(), filter, answer, start_name.string());
  if (answer.empty()) {
    s.exit_button = 2;
    return false;
  }
  // Reached only on confirmation; a cancelled dialog leaves the remembered filter alone.
  if (flags & AppendExt) remembered_filters()[filter_key] = chosen_filter;
  // Comes after relative answers were completed, since they refer to the current folder that this
  // changes.
  if (flags & DirChange) change_folder(chosen.size() == 1 ? fs::path(answer).parent_path() : chosen[0].parent_path());
  file = answer;
  s.exit_button = 1;
  return true;
}

bool WSelectDir(int flags, std::string& folder, std::string_view title) {
  ensure_started();
  State& s = state();
  const std::string start = trim_blanks(folder);
  std::string answer;
  if (s.test_mode) {
    answer = take_file_answer(title);
  } else {
    QFileDialog dlg(dialog_parent(), draw::qt::text(trim_right(title)),
                    draw::qt::text(brtl::sys::to_path(start).string()));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's ReadOnly option takes away the means to make a new folder.
    if (!(flags & DirCreate)) dlg.setOption(QFileDialog::ReadOnly, true);
    hold_on_screen(&dlg);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
      answer = chosen_file(dlg.selectedFiles().front());
  }
  std::error_code ec;
  // Applies to queued answers too: one that names no existing folder counts as cancelled.
  if (!answer.empty() && !fs::is_directory(answer, ec)) answer.clear();
  if (!answer.empty()) {
    fs::path p(answer);
    if (std::error_code cwd; p.is_relative()) p = fs::current_path(cwd) / p;
    // Normalising keeps a closing separator, which the loop then removes: "/d/e/" becomes "/d/e",
    // while "/" alone stays.
    answer = p.lexically_normal().string();
    while (answer.size() > 1 && answer.back() == '/') answer.pop_back();
  }
  record_file_dialog(title, start, "", answer);
  if (answer.empty()) {
    s.exit_button = 2;
    return false;
  }
  if (flags & DirChangeCurrent) change_folder(answer);
  folder = answer;
  s.exit_button = 1;
  return true;
}

int IOsDirCount(std::string_view folder, std::string_view pattern) {
  return static_cast<int>(IOsDirList(folder, pattern).size());
}

std::vector<std::string> IOsDirList(std::string_view folder, std::string_view pattern) {
  const std::string dir = trim_blanks(folder);
  const std::string pat = trim_blanks(pattern);
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : brtl::sys::to_path(dir), ec);
  if (ec) return names;
  // FNM_PERIOD means a leading dot must be matched by a dot in the pattern, so "*" leaves out
  // ".hidden".
  for (const fs::directory_entry& e : it) {
    std::error_code ec2;
    // Links are followed, so a link to a folder is left out as well.
    if (e.is_directory(ec2)) continue;
    // In either case, as the file dialogs filter: the calculator names its
    // files nacl_CIF.PCR, which a list of "*.pcr" left out.
    if (fnmatch(pat.c_str(), e.path().filename().c_str(), FNM_PERIOD | FNM_CASEFOLD) == 0)
      names.push_back(e.path().filename().string());
  }
  // A folder is read in no set order. The sort compares bytes, so "B.prf" comes before "a.prf".
  std::sort(names.begin(), names.end());
  return names;
}

std::string IOsDirName() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

// Only trailing blanks are dropped; leading ones belong to the name.
bool IOsDirChange(std::string_view folder) {
  const std::string dir = trim_right(folder);
  if (dir.empty()) return false;
  std::error_code ec;
  fs::current_path(brtl::sys::to_path(dir), ec);
  return !ec;
}

bool IOsDirMake(std::string_view folder) {
  const std::string dir = trim_right(folder);
  if (dir.empty()) return false;
  std::error_code ec;
  fs::create_directories(brtl::sys::to_path(dir), ec);
  // The test is on the result, because create_directories returns false for a folder that was
  // already there.
  return fs::is_directory(brtl::sys::to_path(dir), ec);
}

bool IOsCopyFile(std::string_view from, std::string_view to) {
  return brtl::sys::copy_file(brtl::sys::to_path(trim_right(from)), brtl::sys::to_path(trim_right(to)));
}

// A variable that is undefined and one that is set but empty give the same answer.
std::string IOsVariable(std::string_view name) { return brtl::env::get(trim_right(name)).value_or(""); }

}  // namespace kit

namespace kit::test {

// Joins the pieces into the form answer_files reads: "/d/" with "a" and "b" becomes "/d", NUL,
// "a", NUL, "b". Without names the folder alone is queued, as for a folder dialog.
void queue_files(std::string_view folder, const std::vector<std::string>& names) {
  std::string a(folder);
  while (a.size() > 1 && a.back() == '/') a.pop_back();
  for (const std::string& n : names) {
    a += '\0';
    a += n;
  }
  queue_file(a);
}

void set_print_folder(std::string_view folder) { detail::g_print_folder = std::string(folder); }

std::string print_folder() { return detail::print_folder(); }

}  // namespace kit::test
