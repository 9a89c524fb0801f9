// The CIF output stream: lines held per file in memory, tidied into one
// parsable block structure and written when the file's opener closes it or
// the program ends; the line, address and character writers.
#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <map>

#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_cif_write.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_tables.h"

namespace tessor {

namespace {

struct Stream {
  std::string file;
  std::vector<std::string> lines;
  bool append = false;  // the lines go after what the file held before
};

std::vector<Stream>& streams() {
  static std::vector<Stream> s;
  return s;
}

void report(const std::string& text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

// The line of a CIF file that cannot be made or written, and the file of
// the run's it would replace (a structure read from that file).
void report_refused(const std::string& line, const std::string& file) {
  const std::string why = brtl::units::replaces_input(file);
  if (why.empty()) return report(line);
  WRITE_INFO("");
  WRITE_INFO(line);
  WRITE_INFO("  ! " + why + " !");
  WRITE_INFO("");
}

// The text of a CIF line (a title, a name, an address the user gave):
// its quoted strings, a comment from its "#", and every line of a text
// field (from a line beginning with ";" to the next).  A CIF number is
// never quoted, so what is left is judged as every line of a data file
// is.  `field` carries the text field from line to line.
std::vector<brtl::units::TextSpan> cif_text(std::string_view l, bool& field) {
  std::vector<brtl::units::TextSpan> spans;
  if (!l.empty() && l[0] == ';') field = !field;
  if (field || (!l.empty() && l[0] == ';')) {
    spans.push_back({0, l.size()});
    return spans;
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (i > 0 && !blank(l[i - 1])) continue;
    if (l[i] == '#') {
      spans.push_back({i, l.size()});
      break;
    }
    if (l[i] != '\'' && l[i] != '"') continue;
    // A quote closes where it is followed by a blank or the line's end.
    std::size_t close = i + 1;
    while (close < l.size() && !(l[close] == l[i] && (close + 1 == l.size() || blank(l[close + 1])))) ++close;
    spans.push_back({i, std::min(close + 1, l.size())});
    i = close;
  }
  return spans;
}

bool write_file(const std::string& file, const std::vector<std::string>& lines, bool append = false) {
  namespace u = brtl::units;
  u::close(cif_output_unit);
  u::OpenSpec how{append ? u::Status::Unknown : u::Status::Replace, u::Action::Write};
  how.append = append;
  if (u::open(cif_output_unit, file, how) != u::io_ok) return false;
  bool field = false;
  for (const std::string& l : lines)
    if (u::write_line_with_texts(cif_output_unit, l, cif_text(l, field)) != u::io_ok) {
      u::close(cif_output_unit, !append);  // an appended file keeps what it held
      return false;
    }
  return u::close(cif_output_unit) == u::io_ok;
}

// Whether a file can be made under that name, tried without touching a
// file of that name: the old file stays whole until the new one is (a run
// stopped before leaves it as it was).  A name that cannot be used (a
// folder, a missing folder, one without write access) is the run's fault.
bool can_be_made(const std::string& file) {
  namespace fs = std::filesystem;
  // A file the run has read is never replaced (the run's fault).
  if (brtl::units::output_refused(file)) return false;
  const fs::path target = brtl::sys::to_path(file);
  bool ok = false;
  int err = 0;  // the system's reason of the refusal
  switch (brtl::sys::output_kind(target)) {
    case brtl::sys::OutputKind::Refused: {
      std::error_code ec;
      err = fs::is_directory(target, ec) ? EISDIR : 0;
      break;
    }
    case brtl::sys::OutputKind::Direct: return write_file(file, {}, true);
    default: {
      const fs::path real = brtl::sys::replacement_target(target);
      const fs::path probe =
          brtl::sys::unique_file_in(real.has_parent_path() ? real.parent_path() : fs::path("."), real.filename().string());
      ok = !probe.empty();
      err = ok ? 0 : errno;  // of the file that could not be made
      if (ok) brtl::sys::remove_regular_file(probe);
    }
  }
  if (!ok) brtl::units::note_open_failure(file.empty() ? std::string("(blank name)") : file, err);
  return ok;
}

void flush_at_exit() { FLUSH_CIF_OUTPUTS(); }

std::string lower(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

bool starts(std::string_view t, std::string_view p) { return lower(t.substr(0, p.size())) == p; }

std::string first_word(std::string_view t) { return std::string(t.substr(0, t.find_first_of(" \t"))); }

// The number of CIF values of a row: blank-separated, a quoted value up to
// its closing quote followed by a blank.
int value_count(std::string_view t) {
  int n = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i >= t.size()) break;
    ++n;
    if (t[i] == '\'' || t[i] == '"') {
      const char q = t[i];
      std::size_t j = i + 1;
      while (j < t.size() && !(t[j] == q && (j + 1 == t.size() || t[j + 1] == ' ' || t[j + 1] == '\t'))) ++j;
      i = j + 1;
    } else {
      while (i < t.size() && t[i] != ' ' && t[i] != '\t') ++i;
    }
  }
  return n;
}

// A line that ends the rows of a loop or the value of a data name.
bool structural(std::string_view t) {
  return t.empty() || t[0] == '_' || t[0] == '#' || starts(t, "loop_") || starts(t, "data_");
}

struct Entry {
  enum Kind { Free, Block, Item, Loop } kind = Free;
  std::string key;                 // data name or first loop name, lower case
  std::vector<std::string> lines;  // Free, Block, Item: the lines; Loop: "loop_" and the names
  std::vector<std::string> rows;   // Loop: the row lines
  int columns = 0;
  bool dropped = false;
};

}  // namespace

std::vector<std::string> TIDY_CIF_LINES(const std::vector<std::string>& in) {
  std::vector<Entry> entries;
  std::map<std::string, std::size_t> items, loops;  // of the current block
  const std::size_t n = in.size();
  std::size_t i = 0;
  auto add_or_replace = [&](Entry e, std::map<std::string, std::size_t>& seen) {
    auto it = seen.find(e.key);
    if (it == seen.end()) {
      seen[e.key] = entries.size();
      entries.push_back(std::move(e));
    } else {
      Entry& old = entries[it->second];
      old.lines = std::move(e.lines);
      old.rows = std::move(e.rows);
      old.columns = e.columns;
    }
  };
  while (i < n) {
    const std::string& line = in[i];
    const std::string_view t = brtl::trim(line);
    if (t.empty() || t[0] == '#') {
      entries.push_back({Entry::Free, "", {line}, {}, 0, false});
      ++i;
    } else if (starts(t, "data_")) {
      entries.push_back({Entry::Block, "", {line}, {}, 0, false});
      items.clear();
      loops.clear();
      ++i;
    } else if (starts(t, "loop_")) {
      Entry e{Entry::Loop, "", {line}, {}, 0, false};
      ++i;
      while (i < n && !brtl::trim(in[i]).empty() && brtl::trim(in[i])[0] == '_') {
        e.lines.push_back(in[i]);
        ++e.columns;
        ++i;
      }
      // A text field among the rows (";" in column 1) runs to its closing
      // ";" whatever its lines hold.
      while (i < n && !structural(brtl::trim(in[i]))) {
        const bool field = in[i][0] == ';';
        e.rows.push_back(in[i++]);
        if (!field) continue;
        bool closed = false;
        while (i < n && !closed) {
          closed = !in[i].empty() && in[i][0] == ';';
          e.rows.push_back(in[i++]);
        }
        if (!closed) e.rows.push_back(";");
      }
      if (e.columns == 0) {
        // "loop_" without names: kept as a comment.
        entries.push_back({Entry::Free, "", {"# " + std::string(t)}, {}, 0, false});
        for (const std::string& r : e.rows) entries.push_back({Entry::Free, "", {"# " + r}, {}, 0, false});
        continue;
      }
      e.key = lower(first_word(brtl::trim(e.lines[1])));
      add_or_replace(std::move(e), loops);
    } else if (t[0] == '_') {
      Entry e{Entry::Item, lower(first_word(t)), {line}, {}, 0, false};
      const bool has_value = brtl::trim(t.substr(first_word(t).size())).size() > 0;
      ++i;
      if (!has_value) {
        if (i < n && !in[i].empty() && in[i][0] == ';') {
          e.lines.push_back(in[i++]);
          bool closed = false;
          while (i < n && !closed) {
            closed = !in[i].empty() && in[i][0] == ';';
            e.lines.push_back(in[i++]);
          }
          if (!closed) e.lines.push_back(";");
        } else if (i < n && !structural(brtl::trim(in[i]))) {
          e.lines.push_back(in[i++]);
        } else {
          e.lines[0] = std::string(brtl::trim_right(line)) + " ?";
        }
      }
      add_or_replace(std::move(e), items);
    } else {
      // A row written apart from its loop joins the latest loop of the block
      // with as many columns; otherwise it stays as a comment.
      const int c = value_count(t);
      Entry* home = nullptr;
      for (std::size_t j = entries.size(); j-- > 0 && entries[j].kind != Entry::Block;)
        if (entries[j].kind == Entry::Loop && entries[j].columns == c) {
          home = &entries[j];
          break;
        }
      if (home)
        home->rows.push_back(line);
      else
        entries.push_back({Entry::Free, "", {"# " + line}, {}, 0, false});
      ++i;
    }
  }
  // A section header met again in the same block (its items went to their
  // first place) is written once.
  std::vector<std::string> titles;
  for (std::size_t j = 0; j + 2 < entries.size(); ++j) {
    if (entries[j].kind == Entry::Block) titles.clear();
    const auto frame = [&](std::size_t a) {
      return entries[a].kind == Entry::Free && entries[a].lines[0].size() == 80 &&
             entries[a].lines[0].find_first_not_of('-', 1) == 79;
    };
    if (!frame(j) || !frame(j + 2) || entries[j + 1].kind != Entry::Free) continue;
    const std::string& title = entries[j + 1].lines[0];
    if (std::find(titles.begin(), titles.end(), title) == titles.end()) {
      titles.push_back(title);
      continue;
    }
    for (std::size_t a = j; a <= j + 2; ++a) entries[a].dropped = true;
    // The empty line before the frame and the blank line after it go too.
    if (j > 0 && entries[j - 1].kind == Entry::Free && brtl::trim(entries[j - 1].lines[0]).empty())
      entries[j - 1].dropped = true;
    if (j + 3 < entries.size() && entries[j + 3].kind == Entry::Free && brtl::trim(entries[j + 3].lines[0]).empty())
      entries[j + 3].dropped = true;
  }
  std::vector<std::string> out;
  for (const Entry& e : entries) {
    if (e.dropped) continue;
    if (e.kind == Entry::Loop && e.rows.empty()) continue;  // a loop must hold values
    out.insert(out.end(), e.lines.begin(), e.lines.end());
    out.insert(out.end(), e.rows.begin(), e.rows.end());
  }
  return out;
}

namespace {

// The held lines are written when the program ends, whatever road it takes.
// What the handler uses is built before it is registered, so that it is
// destroyed after the handler has run (statics go in the reverse order of
// their construction and of the handlers' registration).
void flush_when_ending() {
  static const bool registered = [] {
    brtl::units::is_connected(cif_output_unit);  // the unit table
    (void)streams();                             // the held lines
    return std::atexit(flush_at_exit) == 0;
  }();
  (void)registered;
}

}  // namespace

bool OPEN_CIF_OUTPUT(std::string_view file_in) {
  flush_when_ending();
  const std::string file(brtl::trim(file_in));
  // The name is tried now, so that one that cannot be used is told at
  // once; the file and its lines come when it is closed.
  if (!can_be_made(file)) {
    report_refused("  ! The CIF file " + file + " cannot be created !", file);
    return false;
  }
  streams().push_back({file, {}, false});
  return true;
}

bool OPEN_CIF_OUTPUT_APPEND(std::string_view file_in) {
  flush_when_ending();
  const std::string file(brtl::trim(file_in));
  // Opened for appending now, so that a file that cannot be written is told
  // at once; a missing one is created and an existing one keeps every line.
  if (!write_file(file, {}, true)) {
    report("  ! The CIF file " + file + " cannot be opened for appending !");
    return false;
  }
  streams().push_back({file, {}, true});
  return true;
}

bool CLOSE_CIF_OUTPUT() { return streams().empty() || CLOSE_CIF_OUTPUT_WITH({}); }

bool CLOSE_CIF_OUTPUT_WITH(const std::vector<std::string>& tail) {
  if (streams().empty()) return false;
  Stream s = std::move(streams().back());
  streams().pop_back();
  // Appended lines follow a file this run does not own: they are written as
  // they came, never merged with (or into) what the file held.
  std::vector<std::string> lines = s.append ? std::move(s.lines) : TIDY_CIF_LINES(s.lines);
  lines.insert(lines.end(), tail.begin(), tail.end());
  if (write_file(s.file, lines, s.append)) return true;
  report_refused("  ! The CIF file " + s.file + " cannot be written !", s.file);
  return false;
}

void DISCARD_CIF_OUTPUT() {
  if (!streams().empty()) streams().pop_back();
}

bool CIF_OUTPUT_IS_OPEN() { return !streams().empty(); }
bool CIF_OUTPUT_APPENDS() { return !streams().empty() && streams().back().append; }
std::string CIF_OUTPUT_FILE() { return streams().empty() ? std::string() : streams().back().file; }
bool CIF_OUTPUT_HOLDS(std::string_view file) { return !streams().empty() && brtl::trim(streams().back().file) == file; }

void FLUSH_CIF_OUTPUTS() {
  while (!streams().empty()) CLOSE_CIF_OUTPUT();
}

void CIF_OUT(std::string_view line) {
  if (streams().empty()) return;
  // A line of blanks is written as one blank, an empty line as empty.
  const std::string_view t = brtl::trim_right(line);
  streams().back().lines.emplace_back(t.empty() && !line.empty() ? std::string_view(" ") : t);
}

std::string CIF_BLOCK_LINE(std::string_view name, std::string_view fallback) {
  std::string t(brtl::trim(name));
  if (t.empty() || t == "?") t = std::string(fallback);
  for (char& c : t)
    if (c == ' ' || c == '\t') c = '_';
  return "data_" + t;
}

std::vector<std::string> CIF_VALUE_LINES(std::string_view value) {
  const std::string t(brtl::trim(value));
  if (t.empty()) return {"?"};
  // A quote followed by a blank would end a quoted value early.
  const auto closes = [&](char q, std::size_t last) {
    for (std::size_t p = 0; p + 1 < last; ++p)
      if (t[p] == q && (t[p + 1] == ' ' || t[p + 1] == '\t')) return true;
    return false;
  };
  const bool quoted = t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front() &&
                      !closes(t.front(), t.size() - 1);
  if (quoted || t.find_first_of(" \t") == std::string::npos) {
    if (quoted || (t[0] != '_' && t[0] != '#' && t[0] != '\'' && t[0] != '"' && t[0] != '$' && t[0] != ';' &&
                   t[0] != '[' && t[0] != ']'))
      return {t};
  }
  if (!closes('\'', t.size()) && t.back() != '\'') return {"'" + t + "'"};
  if (!closes('"', t.size()) && t.back() != '"') return {"\"" + t + "\""};
  return {";" + t, ";"};
}

void WRITE_CIF(std::string_view text) { CIF_OUT(text); }

void WRITE_CIF_ADDRESS(std::string_view first, std::string_view second, std::string_view third) {
  CIF_OUT(";");
  auto pieces = [](std::string_view a) {
    std::string s(brtl::trim_right(a));
    for (std::size_t p; (p = s.find("\\\\")) != std::string::npos;) {
      CIF_OUT("   " + std::string(brtl::trim(s.substr(0, p))));
      s = s.substr(p + 2);
    }
    CIF_OUT("   " + std::string(brtl::trim(s)));
  };
  pieces(first);
  for (std::string_view a : {second, third}) {
    if (!a.empty() && a[0] == '?') continue;
    CIF_OUT("");
    pieces(a);
  }
  CIF_OUT(";");
}

void VERIF_CIF_CHARACTER(std::string& text) {
  // The accented letters: Latin-1 byte, CIF form; their UTF-8 forms are the
  // two bytes C3 and (Latin-1 byte - 0x40).
  if (ACCENT_count == 0) DEF_ACCENTS();
  std::string out;
  bool other = false;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += text[i];
      continue;
    }
    unsigned char latin = 0;
    std::size_t len = 1;
    if (c == 0xC3 && i + 1 < n && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      latin = static_cast<unsigned char>(static_cast<unsigned char>(text[i + 1]) + 0x40);
      len = 2;
    } else {
      // Another UTF-8 sequence is one character, however many bytes; a byte
      // that starts none is a Latin-1 letter.
      const std::size_t want = c >= 0xC0 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF8 ? 4 : 1;
      bool utf8 = want > 1 && i + want <= n;
      for (std::size_t j = 1; utf8 && j < want; ++j)
        utf8 = (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80;
      if (utf8)
        len = want;
      else
        latin = c;
    }
    bool done = false;
    for (int k = 1; k <= ACCENT_count && latin != 0 && !done; ++k) {
      const auto& a = ACCENT[static_cast<std::size_t>(k)];
      if (static_cast<unsigned char>(a.letter.view()[0]) == latin) {
        out += std::string(brtl::trim(a.markup.view()));
        done = true;
      }
    }
    if (!done) {
      out += '?';
      other = true;
    }
    i += len - 1;
  }
  if (other)
    report("  ! Characters outside ASCII in \"" + std::string(brtl::trim(text)) + "\" are written \"?\" in the CIF file");
  text = out;
}

}  // namespace tessor
