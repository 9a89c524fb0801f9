#include "brtl_units.h"
#include "brtl_unended_line.h"
#include "brtl_windowed_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brtl_storage.h"
#include "brtl_system.h"
#include "brtl_text.h"

namespace brtl::units {

namespace {

struct Unit {
  std::FILE* fp = nullptr;
  std::string name;      // as given by the caller (trimmed)
  std::string path;      // native path
  OpenSpec spec;
  bool scratch = false;
  bool standard = false;  // 0, 5, 6: never closed here
  bool truncate_on_write = false;  // the next write cuts the file at that point
  std::vector<long> record_starts;  // for backspace: start of the last records read
  long pos = -1;  // offset of the next read as far as read_line knows it; -1 unknown
  std::unique_ptr<char[]> buffer{};  // the stream's buffer when the caller sized it; freed after fclose
  long long records = 0;  // records written since the unit was opened (the line of a data fault)
  long long lines_read = 0;  // lines read since the unit was opened or rewound (the line of a read fault)
  std::string read_fault{};  // why the last read_line refused the file
  // A data file is written beside its name and put in its place at close
  // (sys::commit_replacement), so that a run that fails or is stopped
  // leaves the old file whole: `work` is that file, empty while the unit
  // writes into `path` itself (a watched listing, an append, a device or FIFO, a
  // file not written yet).
  std::string work{};
  std::string target{};   // the absolute name `work` replaces (a change of folder on the way changes nothing)
  // A data file written into itself from its start, as no new file could be
  // made beside it: its old text, put back when the new one is not written
  // whole (a failed write, a refused line, a run that ends on an error).
  std::optional<std::string> old_text{};
  bool made = false;      // nothing of that name was there: the file is this run's
  bool created = false;   // made or cut when opened: its contents are the run's
  bool writable = false;  // opened for writing in place (a file that may be written beside)
  bool unended = false;     // the last line read_line gave ended at the file's end, without a line end
  bool lf_pending = false;  // typed input: the last line ended at a CR, whose LF may come first in the next read
  // A line of this data file held a value that is not finite or did not
  // fit its field (the process's write fault): the file is not put in
  // place at close, as replace_file does not write such a text.
  bool judged_bad = false;
  std::uint64_t held = 0;      // the entry of the file among the run's inputs and replaced files (0: none)
  bool held_beside = false;    // a watched listing written beside until the run's inputs are named
};

// The first fault of the files written, with its own lock: it is recorded
// while the table's lock is held.
struct FaultRecord {
  std::mutex m;
  std::optional<WriteFault> fault;
  bool reported = false;
};
FaultRecord& faults() {
  static auto* f = new FaultRecord;
  return *f;
}

void record_fault(WriteFault f) {
  FaultRecord& r = faults();
  std::lock_guard<std::mutex> lock(r.m);
  if (!r.fault) r.fault = std::move(f);
}

void record_failure(const std::string& file) {
  WriteFault f{file.empty() ? "(scratch)" : file, 0, 0, {}};
  f.err = errno;  // of the write, flush or close that failed
  record_fault(std::move(f));
}

// The files of the run that an output must not replace: each input the
// run has read (a unit to read, an InputFile, a text read whole), open now
// or closed since, and each existing file that an output open will replace,
// by device and inode, with the name the caller gave.  An input closed stays
// one for the rest of the run, unless it is a file the run wrote itself or
// its reader said it is none (not_an_input), or the run is at its windows
// (run_at_windows) and the file is none of the data the run computes from
// (data_input): there only the data read and the inputs open now count.
// Its own lock, taken with the table's held or not (never the other way).
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> regular_file_id(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}
struct HeldFile {
  std::uint64_t token = 0;
  FileId id;
  std::string name;
  bool output = false;
  bool given_up = false;  // an input of the run turned out to be this output's file
  bool read = false;      // an input closed: still an input of the run
  bool passed = false;    // its reader said it is no input of the run: dropped at its close
  bool data = false;      // read as data of the run's outputs: an input at its windows too
  std::string where;      // the file's absolute name when it was entered
};
// A file by its identity and the absolute name it had then: an identity
// whose name no longer leads to it (the file replaced or removed since) may
// be another file's now, and is none of these.
struct NamedId {
  FileId id;
  std::string where;
};
bool listed(const std::vector<NamedId>& files, const FileId& id);
struct HeldFiles {
  std::mutex m;
  std::vector<HeldFile> list;
  std::vector<NamedId> made;  // the files the run has written (made or put in place)
  std::vector<NamedId> kept;  // the files the run keeps up to date (not_an_input)
  std::uint64_t next = 1;
};
HeldFiles& held_files() {
  static auto* h = new HeldFiles;
  return *h;
}
std::atomic<bool> windowed_run{false};
std::atomic<bool> command_file_run{false};
// The windowed rule holds: the main window is open and no command file
// drives the run.
bool windowed() { return windowed_run && !command_file_run; }

std::string over_input(const std::string& output, const std::string& input) {
  return "The output file " + output + " would replace the input file " + input;
}

std::string absolute_name(const std::string& path);

// Enters a file open as an input, or the existing file an output replaces;
// 0 when the name is no regular file.
std::uint64_t hold_file(const std::string& name, const std::string& path, bool output) {
  const std::optional<FileId> id = regular_file_id(path);
  if (!id) return 0;
  const std::string where = absolute_name(path);
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  h.list.push_back({h.next, *id, name, output, false, false, false, false, where});
  return h.next++;
}

// Withdraws the entry of a file closed; true when its output was given up.
// An input stays entered as one read, once.
bool release_file(std::uint64_t token) {
  if (token == 0) return false;
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  for (auto it = h.list.begin(); it != h.list.end(); ++it)
    if (it->token == token) {
      const bool given_up = it->given_up;
      const FileId id = it->id;
      const bool own = listed(h.made, id);
      const bool again = std::any_of(h.list.begin(), h.list.end(), [&](const HeldFile& e) {
        return e.read && e.id == id;
      });
      if (it->output || it->passed || own || again || (windowed() && !it->data)) h.list.erase(it);
      else it->read = true;
      return given_up;
    }
  return false;
}

bool given_up(std::uint64_t token) {
  if (token == 0) return false;
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  for (const HeldFile& e : h.list)
    if (e.token == token) return e.given_up;
  return false;
}

// The run has written the file of that name (made it, or put a new one in
// its place): read back, it is none of the inputs it was given.
void note_made(const std::string& path) {
  const std::optional<FileId> id = regular_file_id(path);
  if (!id) return;
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  std::erase_if(h.made, [&](const NamedId& m) { return m.id == *id; });
  h.made.push_back({*id, absolute_name(path)});
}

// The refusal of an output `name` about to replace `path`: an input of the
// run is that file.  An input closed whose name no longer leads to it (it
// was removed or replaced since, its inode may be another file's now) is
// forgotten.
std::string output_over_input(const std::string& name, const std::string& path) {
  const std::optional<FileId> id = regular_file_id(path);
  if (!id) return {};
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  std::erase_if(h.list, [&](const HeldFile& e) { return e.read && e.id == *id && regular_file_id(e.where) != e.id; });
  for (const HeldFile& e : h.list)
    if (!e.output && e.id == *id) return over_input(name, e.name);
  return {};
}

// The refusal of an input `name` about to be opened: an output open now
// replaces that file.  With `give_up` that output is given up.
std::string input_under_output(const std::string& name, const std::string& path, bool give_up) {
  const std::optional<FileId> id = regular_file_id(path);
  if (!id) return {};
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  for (HeldFile& e : h.list)
    // An old file no longer at its name (removed since) is not this one.
    if (e.output && e.id == *id && regular_file_id(e.where) == e.id) {
      if (give_up) e.given_up = true;
      return over_input(e.name, name);
    }
  return {};
}

// The output that could not be opened last, with the system's reason.
struct LastOpenFailure {
  std::mutex m;
  std::string text;
};
LastOpenFailure& last_open() {
  static auto* l = new LastOpenFailure;
  return *l;
}
void note_open_reason(const std::string& name, int err) {
  std::string text = "Error opening file " + name + " for writing";
  if (err != 0) text += ": " + std::string(std::strerror(err));
  LastOpenFailure& l = last_open();
  std::lock_guard<std::mutex> lock(l.m);
  l.text = std::move(text);
}

// An output refused for the input it would replace: the run's fault.
void refuse_output(const std::string& name, const std::string& why) {
  {
    LastOpenFailure& l = last_open();
    std::lock_guard<std::mutex> lock(l.m);
    l.text = why;
  }
  WriteFault f{name, 0, 0, {}, true};
  f.why = why;
  record_fault(std::move(f));
}

// Numeric fields the formatter filled with asterisks (their widths) or
// wrote as non-finite on this thread since the last line written.
struct BadFields {
  static constexpr int room = 16;
  int widths[room] = {};
  int count = 0;     // fields noted (the widths of the first `room` kept)
  void clear() { count = 0; }
  // A non-finite number noted (width 0).
  bool nonfinite() const {
    for (int k = 0; k < count && k < room; ++k)
      if (widths[k] == 0) return true;
    return false;
  }
  // Fields of n asterisks noted.
  int fields_of(std::size_t n) const {
    int m = 0;
    for (int k = 0; k < count && k < room; ++k) m += widths[k] > 0 && static_cast<std::size_t>(widths[k]) == n;
    return m;
  }
};
thread_local BadFields bad_fields;

// The records a format made with such fields, kept with their widths
// until a line that holds the record is written: a writer may format
// several lines before it writes the first.  A record of asterisks and
// blanks alone says nothing of where it goes and stays with the loose
// fields above.  The oldest beyond `held_room` are forgotten, and so is
// every record formatted before one that is written.
struct HeldRecord {
  std::string text;
  std::vector<int> widths;
};
// Once the thread's list is gone (lines written at the end of the program,
// brtl_storage.h) a record is judged with the loose fields.
constexpr std::size_t held_room = 64;
struct HeldRecords {
  std::vector<HeldRecord> list;
};
std::vector<HeldRecord>* held_records() {
  HeldRecords* h = brtl::thread_object<HeldRecords>();
  return h ? &h->list : nullptr;
}

// The non-finite text the formatter writes ("NaN", "Inf", "Infinity", a
// sign before the last two) inside the word w, glued to the field before
// it: its start and length within [lo, hi) of the line (w starting at
// column i), or npos.
std::size_t glued_nonfinite(std::string_view w, std::size_t i, std::size_t lo, std::size_t hi, std::size_t& len) {
  for (std::size_t a = 1; a < w.size(); ++a) {
    std::size_t n = w.compare(a, 3, "NaN") == 0 ? 3 : w.compare(a, 8, "Infinity") == 0 ? 8
                                                 : w.compare(a, 3, "Inf") == 0        ? 3
                                                                                      : 0;
    if (n == 0) continue;
    std::size_t b = a;
    if (n != 3 || w[a] == 'I')
      if (w[b - 1] == '-' || w[b - 1] == '+') --b;
    if (b == 0 || i + b < lo || i + a + n > hi) continue;
    len = a + n - b;
    return b;
  }
  return std::string_view::npos;
}

// The first word of a line written into a data file that is a non-finite
// number, or holds a run of asterisks as wide as a field the formatter
// filled with them (so that asterisks a writer puts on purpose, a "****"
// block or a flag, are not taken for one), or, when the formatter wrote a
// non-finite number for it, holds that number glued to the field before
// (an F8.4 "Infinity" fills its field: "0.0080Infinity"): its number
// (1-based, blank-separated words) and the bad text; 0 when none.
// Only runs of asterisks and glued numbers within the columns [lo, hi) are
// judged.
int bad_word(std::string_view t, const BadFields& pending, std::string& word, std::size_t lo = 0,
             std::size_t hi = std::string_view::npos) {
  int n = 0;
  std::size_t i = 0;
  const bool stars = pending.count > 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i >= t.size()) break;
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t') ++j;
    ++n;
    const std::string_view w = t.substr(i, j - i);
    if (brtl::not_finite_word(w)) {
      word = std::string(w);
      return n;
    }
    if (std::size_t len = 0, g = pending.nonfinite() ? glued_nonfinite(w, i, lo, hi, len) : std::string_view::npos;
        g != std::string_view::npos) {
      word = std::string(w.substr(g, len));
      return n;
    }
    // A field of asterisks may touch the field before or after it.
    for (std::size_t a = stars ? w.find('*') : std::string_view::npos; a != std::string_view::npos;) {
      std::size_t b = w.find_first_not_of('*', a);
      if (b == std::string_view::npos) b = w.size();
      // A run of asterisks is one such field, or several of one width that
      // touch.
      bool hit = false;
      if (i + a < lo || i + b > hi) {
        a = w.find('*', b);
        continue;
      }
      for (std::size_t len = b - a; len > 0 && !hit; --len)
        hit = (b - a) % len == 0 && static_cast<std::size_t>(pending.fields_of(len)) >= (b - a) / len;
      if (hit || pending.count > BadFields::room) {
        word = std::string(w.substr(a, b - a));
        return n;
      }
      a = w.find('*', b);
    }
    i = j;
  }
  return 0;
}

// A formatted line just written into a file: a data fault when it holds one.
// A line written anywhere (a listing and the screen too) takes the fields
// noted for it: the loose ones and the held records it holds.
// Whether a line may hold a non-finite word: every one begins, after its
// sign, with N or I in either case.
// Sixteen or eight characters at a time: a block with no n or i (either
// case) is passed over at once.
bool may_hold_nonfinite(std::string_view text) {
  const auto word_start = [&](std::size_t i) {
    const char l = static_cast<char>(text[i] | 0x20);
    if (l != 'n' && l != 'i') return false;
    // At the start of a word, or after the sign that starts one.
    std::size_t b = i;
    if (b > 0 && (text[b - 1] == '-' || text[b - 1] == '+')) --b;
    return b == 0 || text[b - 1] == ' ' || text[b - 1] == '\t';
  };
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const auto has_byte = [](std::uint64_t x, std::uint64_t b) {
    const std::uint64_t v = x ^ (b * ones);
    return ((v - ones) & ~v & highs) != 0;  // never misses a byte equal to b
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen at a time with the processor's compares where it has them.
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i x = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)), _mm_set1_epi8(0x20));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('n')), _mm_cmpeq_epi8(x, _mm_set1_epi8('i')))) == 0)
      continue;
    for (std::size_t k = i; k < i + 16; ++k)
      if (word_start(k)) return true;
  }
#endif
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    x |= 0x20 * ones;
    if (!has_byte(x, 'n') && !has_byte(x, 'i')) continue;
    for (std::size_t k = i; k < i + 8; ++k)
      if (word_start(k)) return true;
  }
  for (; i < text.size(); ++i)
    if (word_start(i)) return true;
  return false;
}

// The line as it is judged: the characters of its free text (the columns
// of `free`) other than blanks and tabs made into letters, so that no word
// of a title is taken for a number while the words keep their places (the
// items told after it stay those of the line written).
std::string_view without_free_text(std::string_view text, std::span<const TextSpan> free, std::string& room) {
  if (free.empty()) return text;
  room.assign(text);
  for (const TextSpan& s : free)
    for (std::size_t k = s.from; k < s.to && k < room.size(); ++k)
      if (room[k] != ' ' && room[k] != '\t') room[k] = 'x';
  return room;
}

// A line written into a file (line `line` of it): true when it is a data
// file's line that holds a fault, which is recorded.  The columns of `free`
// are free text (a title, a name, a comment copied from the input): they
// are not judged, and the rest of the line is.
bool check_line(const std::string& file, long long line, bool listing, std::string_view text,
                std::span<const TextSpan> free = {}) {
  std::string room;
  // The usual line: no field noted and no record held.  A listing then
  // takes nothing, a data file is judged for the non-finite words a writer
  // put in by hand.
  if (bad_fields.count == 0) {
    const std::vector<HeldRecord>* held = held_records();
    if (!held || held->empty()) {
      if (listing || !may_hold_nonfinite(text)) return false;
      const std::string_view judged = without_free_text(text, free, room);
      std::string word;
      const int item = bad_word(judged, BadFields{}, word);
      if (item > 0) record_fault(WriteFault{file.empty() ? "(scratch)" : file, line, item, std::move(word)});
      return item > 0;
    }
  }
  const BadFields pending = bad_fields;
  bad_fields.clear();
  std::vector<std::pair<std::size_t, HeldRecord>> found;
  if (std::vector<HeldRecord>* held = held_records(); held && !held->empty()) {
    std::size_t last = 0;
    for (std::size_t k = 0; k < held->size(); ++k)
      if (const auto at = text.find((*held)[k].text); at != std::string_view::npos) {
        found.emplace_back(at, std::move((*held)[k]));
        last = k + 1;
      }
    if (last > 0) held->erase(held->begin(), held->begin() + static_cast<std::ptrdiff_t>(last));
  }
  if (listing) return false;
  // The records held are found in the line as written, their fields judged
  // where they lie outside its free text.
  const std::string_view judged = without_free_text(text, free, room);
  std::string word;
  int item = bad_word(judged, pending, word);
  for (const auto& [at, rec] : found) {
    BadFields f;
    for (const int w : rec.widths) {
      if (f.count < BadFields::room) f.widths[f.count] = w;
      ++f.count;
    }
    std::string w2;
    const int k = bad_word(judged, f, w2, at, at + rec.text.size());
    if (k > 0 && (item == 0 || k < item)) {
      item = k;
      word = std::move(w2);
    }
  }
  if (item > 0) record_fault(WriteFault{file.empty() ? "(scratch)" : file, line, item, std::move(word)});
  return item > 0;
}

void check_data_line(Unit& u, std::string_view text, std::span<const TextSpan> free = {}) {
  if (check_line(u.name, u.records, u.spec.listing, text, free)) u.judged_bad = true;
}

// A stream that lost a write: the failure recorded, io_error returned.  A
// file written that failed is the process's write fault; so is standard
// output (a screen sent into a file on a full disk loses what the run said),
// but not standard error, which tells the fault.
int failed(const Unit& u) {
  if (!u.standard || u.fp == stdout) record_failure(u.name);
  return io_error;
}

// The table and its lock are made on first use and never destroyed: a unit
// held by an object with static storage (an open frame file of a numor
// record, say) is closed by that object's destructor at program end, which
// may run after the destructors of this file's statics.
std::mutex& units_mutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::map<int, Unit>& table() {
  static auto* t = new std::map<int, Unit>([] {
    std::map<int, Unit> m;
    m[stderr_unit] = Unit{stderr, "stderr", "", {}, false, true, false, {}};
    m[stdin_unit] = Unit{stdin, "stdin", "", {Status::Old, Action::Read}, false, true, false, {}};
    m[stdout_unit] = Unit{stdout, "stdout", "", {Status::Unknown, Action::Write}, false, true, false, {}};
    return m;
  }());
  return *t;
}

// The unit found last (a run writes many lines in a row into one file):
// kept with the table's lock, and forgotten when that unit leaves the table
// (the table's entries stay where they are while others come and go).
struct Last_Found {
  int unit = 0;
  Unit* u = nullptr;
};
Last_Found last_found;

Unit* find(int unit) {
  if (last_found.u != nullptr && last_found.unit == unit) return last_found.u;
  auto& t = table();
  auto it = t.find(unit);
  if (it == t.end()) return nullptr;
  last_found = {unit, &it->second};
  return &it->second;
}

std::string canonical_of(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  return ec ? path : p.string();
}

// `discard`: the new contents written beside the name are dropped and the
// old file (or none) stays as it was.
int close_locked(int unit, bool remove, bool discard = false) {
  auto& t = table();
  auto it = t.find(unit);
  if (it == t.end()) return io_ok;
  Unit& u = it->second;
  if (u.standard) {
    std::fflush(u.fp);
    return io_ok;
  }
  const bool lost = std::ferror(u.fp) != 0;
  int rc = std::fclose(u.fp) == 0 && !lost ? io_ok : io_error;
  if (rc != io_ok && u.spec.action != Action::Read) record_failure(u.name);
  // An output given up for an input of the same file leaves that file whole.
  const bool gave_up = release_file(u.held);
  if (!u.work.empty()) {
    // The new file takes the old one's place only when it is whole.
    if (rc == io_ok && !remove && !discard && !u.scratch && !u.judged_bad && !gave_up) {
      if (!sys::commit_replacement(u.work, u.target)) {
        record_failure(u.name);
        rc = io_error;
      }
    } else {
      sys::remove_regular_file(u.work);
    }
  }
  // A file written into itself that did not get its new text whole gets
  // its old one back.
  if (u.old_text && !remove && (rc != io_ok || discard || u.judged_bad || gave_up)) {
    if (std::FILE* back = std::fopen(u.path.c_str(), "wb")) {
      std::fwrite(u.old_text->data(), 1, u.old_text->size(), back);
      std::fclose(back);
    }
  }
  // A text refused (a line judged a data fault, recorded as the run's fault
  // when it was written) or given up for an input is no file written.
  if (rc == io_ok && !remove && !discard && !u.scratch && u.spec.action != Action::Read && (u.judged_bad || gave_up))
    rc = io_error;
  // Only a file is removed: a device or FIFO the unit wrote into (a name
  // the user gave for the output) stays what it was.
  if ((remove || u.scratch) && !u.path.empty()) sys::remove_regular_file(u.path);
  // A file written in place from its start is the run's (one put in place
  // was noted when it was).
  else if (u.created && u.work.empty() && u.spec.action != Action::Read) note_made(u.target.empty() ? u.path : u.target);
  if (last_found.u == &u) last_found = {};
  t.erase(it);
  return rc;
}

// A file beside the unit's target for the new contents (the target a
// regular file or nothing), with the mode of the file it replaces; empty
// when the target is something else or no file can be made there.
std::string work_file_for(const std::string& path) {
  const sys::OutputKind kind = sys::output_kind(path);
  if (kind != sys::OutputKind::Absent && kind != sys::OutputKind::Regular) return {};
  const std::filesystem::path real = sys::replacement_target(path);
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::absolute(real.has_parent_path() ? real.parent_path() : std::filesystem::path("."), ec);
  if (ec) return {};
  const std::filesystem::path work = sys::unique_file_in(folder, real.filename().string());
  if (work.empty()) return {};
  struct stat st {};
  if (kind == sys::OutputKind::Regular && ::stat(path.c_str(), &st) == 0) ::chmod(work.c_str(), st.st_mode & 07777);
  return work.string();
}

// Opens the work file `work_file_for` made (new and empty) for writing, and
// reading when `read_too`, as fopen's "w+b" and "wb" do but without their
// truncation: on ext4 cutting a file to nothing marks it to be written out
// at close (for a program that rewrites a file in place), so that the close
// of a listing of a megabyte waited about 0.2 ms, of 30 MB some 3 ms.
std::FILE* open_work_file(const std::string& work, bool read_too) {
  const int fd = ::open(work.c_str(), read_too ? O_RDWR : O_WRONLY);
  if (fd < 0) return nullptr;
  std::FILE* fp = ::fdopen(fd, read_too ? "r+b" : "wb");
  if (!fp) ::close(fd);
  return fp;
}

bool listed(const std::vector<NamedId>& files, const FileId& id) {
  return std::any_of(files.begin(), files.end(),
                     [&](const NamedId& f) { return f.id == id && regular_file_id(f.where) == f.id; });
}

// The absolute form of a name (the name itself when it has none).
std::string absolute_name(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

// Gives the unit's stream buffer (when the caller sized it) to a stream
// just opened.
void size_buffer(Unit& u, std::FILE* fp) {
  if (u.spec.buffer == 0) return;
  auto buf = std::make_unique_for_overwrite<char[]>(u.spec.buffer);
  if (std::setvbuf(fp, buf.get(), _IOFBF, u.spec.buffer) == 0) u.buffer = std::move(buf);
}

// The first write into a data file opened in place (an existing file
// opened to be read and written): from here the unit writes a copy beside
// it that starts with the file's first `pos` bytes, and which takes the
// file's place at close.  False (the unit goes on in place) when the copy
// cannot be made.
bool begin_beside(Unit& u, long pos) {
  if (!u.work.empty() || !u.writable || u.spec.watched || u.spec.append || pos < 0) return false;
  if (sys::output_kind(u.path) != sys::OutputKind::Regular) return false;
  const std::string work = work_file_for(u.path);
  if (work.empty()) return false;
  std::FILE* fp = open_work_file(work, true);
  bool ok = fp != nullptr && std::fseek(u.fp, 0, SEEK_SET) == 0;
  std::unique_ptr<char[]> old_buffer;
  if (ok) {
    old_buffer = std::move(u.buffer);
    size_buffer(u, fp);
    char chunk[1 << 14];
    for (long left = pos; ok && left > 0;) {
      const std::size_t want = static_cast<std::size_t>(std::min<long>(left, sizeof chunk));
      const std::size_t got = std::fread(chunk, 1, want, u.fp);
      ok = got == want && std::fwrite(chunk, 1, got, fp) == got;
      left -= static_cast<long>(got);
    }
  }
  if (!ok) {
    if (fp) std::fclose(fp);
    sys::remove_regular_file(work);
    if (old_buffer) u.buffer = std::move(old_buffer);
    std::fseek(u.fp, pos, SEEK_SET);
    return false;
  }
  std::fclose(u.fp);
  u.fp = fp;
  u.work = work;
  return true;
}

// A listing written in place whose writes go to the file's end (at_end):
// the descriptor is set to append, which the system does at each write.
void writes_at_end(Unit& u) {
  if (!u.spec.at_end || !u.work.empty() || !u.fp) return;
  const int fd = fileno(u.fp);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_APPEND);
}

// A unit made a watched listing before anything was written into it
// writes its file in place, so that a user can watch it grow.
void write_in_place(Unit& u) {
  if (u.work.empty() || std::ftell(u.fp) != 0) return;
  std::FILE* fp = std::fopen(u.target.c_str(), "w+b");
  if (!fp) return;
  std::fclose(u.fp);
  sys::remove_regular_file(u.work);
  u.work.clear();
  u.buffer.reset();
  size_buffer(u, fp);
  u.fp = fp;
  writes_at_end(u);
}

void cut_here(Unit& u) {
  if (!u.truncate_on_write || u.standard) return;
  u.truncate_on_write = false;
  long pos = std::ftell(u.fp);
  std::fflush(u.fp);
  if (begin_beside(u, pos)) return;
  if (pos >= 0) {
    if (ftruncate(fileno(u.fp), pos) != 0) { /* keep going: the write itself reports errors */ }
    std::fseek(u.fp, pos, SEEK_SET);
  }
}

}  // namespace

namespace {
// The fault of a text file whose end holds NUL bytes (see tail_fault below);
// empty when its end is text.
std::string tail_fault(int fd, const std::string& name, std::size_t bound);
// Reads `n` bytes at `at`; the bytes read (below).
ssize_t pread_full(int fd, char* b, std::size_t n, off_t at);
}  // namespace

std::string native_path(std::string_view file) {
  std::string s(trim(file));
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

int open(int unit, std::string_view file, const OpenSpec& spec) {
  std::lock_guard<std::mutex> lock(units_mutex());
  if (unit == stderr_unit || unit == stdin_unit || unit == stdout_unit || unit < 0) return io_bad_unit;
  close_locked(unit, false);
  Unit u;
  u.spec = spec;
  u.spec.listing = spec.listing || spec.watched;
  u.name = std::string(trim(file));
  std::error_code ec;
  if (spec.status == Status::Scratch) {
    std::FILE* fp = std::tmpfile();
    if (!fp) return io_open_failed;
    u.fp = fp;
    u.scratch = false;  // tmpfile removes itself
    u.name.clear();
    table()[unit] = std::move(u);
    return io_ok;
  }
  u.path = native_path(file);
  // An output that cannot be made is a fault of the run, as a failed write
  // is; a read, and the caller's own tests of Old and New, are not.
  const bool output = spec.action == Action::Write || (spec.action == Action::ReadWrite && spec.status != Status::Old);
  auto cannot_open = [&](int err) {
    if (output) {
      note_open_failure(u.name.empty() ? std::string("(blank name)") : u.name, err);
      note_open_reason(u.name.empty() ? std::string("(blank name)") : u.name, err);
    }
    return io_open_failed;
  };
  if (u.path.empty()) return cannot_open(0);
  // An input that is not a file is never opened: a FIFO would wait for a
  // writer, a device give bytes without end, a link that loops nothing.
  const bool input = spec.action == Action::Read || (spec.action == Action::ReadWrite && spec.status == Status::Old);
  if (input) {
    const InputKind kind = input_kind(u.path);
    if (kind != InputKind::Regular && kind != InputKind::Missing) return io_open_failed;
  }
  // An input that an output of the run replaces, an output that would
  // replace an input of the run: refused before anything is written.
  if (input) {
    if (const std::string why = input_under_output(u.name, u.path, true); !why.empty()) {
      note_input_fault(why);
      return io_open_failed;
    }
  } else if (output && !spec.append) {
    if (const std::string why = output_over_input(u.name, u.path); !why.empty()) {
      refuse_output(u.name, why);
      return io_open_failed;
    }
  }
  bool exists = std::filesystem::exists(u.path, ec);
  if (exists && std::filesystem::is_directory(u.path, ec)) return cannot_open(EISDIR);
  const char* mode = nullptr;
  switch (spec.status) {
    case Status::Old:
      if (!exists) return io_open_failed;
      break;
    case Status::New:
      if (exists) return io_open_failed;
      break;
    default:
      break;
  }
  bool create = spec.status == Status::Replace || spec.status == Status::New || !exists;
  if (spec.action == Action::Read) {
    if (!exists) return io_open_failed;
    mode = "rb";
  } else if (create) {
    mode = "w+b";
  } else if (spec.append) {
    mode = "a+b";
  } else {
    mode = "r+b";
  }
  // A new data file is written beside its name (see Unit::work); so is a
  // watched listing over an existing file until the run's inputs are named.
  const bool held_beside = create && spec.watched && spec.inputs_follow && exists;
  if (create && (!spec.watched || held_beside)) u.work = work_file_for(u.path);
  u.held_beside = held_beside && !u.work.empty();
  u.target = absolute_name(u.path);
  u.made = !exists;
  u.created = create;
  // Where no file can be made beside it, a data file that stands there is
  // written into from its start with its old text held.
  const auto in_place = [&] {
    if (create && (!spec.watched || held_beside) && exists && std::string_view(mode) == "w+b" &&
        sys::output_kind(u.path) == sys::OutputKind::Regular && ::access(u.path.c_str(), W_OK) == 0)
      u.old_text = sys::read_file(u.path);
    return std::fopen(u.path.c_str(), mode);
  };
  std::FILE* fp = u.work.empty()                   ? in_place()
                   : std::string_view(mode) == "w+b" ? open_work_file(u.work, true)
                                                     : std::fopen(u.work.c_str(), mode);
  if (!fp && !u.work.empty()) {
    sys::remove_regular_file(u.work);
    u.work.clear();
    fp = in_place();
  }
  if (!fp) u.old_text.reset();
  u.writable = fp != nullptr && std::string_view(mode) == "r+b";
  const int open_errno = errno;
  if (!fp && spec.action == Action::ReadWrite && exists) fp = std::fopen(u.path.c_str(), "rb");
  if (!fp) return cannot_open(open_errno);
  size_buffer(u, fp);
  u.fp = fp;
  writes_at_end(u);
  if (spec.action == Action::Read) u.held = hold_file(u.name, u.path, false);
  else if (output && exists && !spec.append) u.held = hold_file(u.name, u.path, true);
  u.truncate_on_write = !create && !spec.append && spec.action != Action::Read;
  // A text file read whose end holds NUL bytes is refused when opened: a
  // reader that stops at its last record never reaches them.  The reads go
  // on up to the first NUL as in any file.
  if (spec.form == Form::Formatted && !create && !spec.append)
    tail_fault(fileno(fp), u.name, u.spec.max_line > 0 ? u.spec.max_line : max_text_line);
  table()[unit] = std::move(u);
  return io_ok;
}

int close(int unit, bool remove) {
  std::lock_guard<std::mutex> lock(units_mutex());
  return close_locked(unit, remove);
}

void inputs_named() {
  std::lock_guard<std::mutex> lock(units_mutex());
  for (auto& [n, u] : table()) {
    if (!u.held_beside || u.work.empty() || given_up(u.held)) continue;
    // What was written so far goes into the old file itself, which the unit
    // goes on writing in place: a reader that holds it open (tail -f) sees
    // the run's lines.  Where that cannot be done the listing stays beside
    // and takes the old file's place at its close.
    if (std::fflush(u.fp) != 0 || std::ferror(u.fp) || sys::output_kind(u.target) != sys::OutputKind::Regular) continue;
    std::FILE* fp = std::fopen(u.target.c_str(), "w+b");
    if (!fp) continue;
    bool copied = true;
    char block[1 << 16];
    for (off_t at = 0;;) {
      const ssize_t k = pread_full(fileno(u.fp), block, sizeof block, at);
      if (k <= 0) break;
      if (std::fwrite(block, 1, static_cast<std::size_t>(k), fp) != static_cast<std::size_t>(k)) copied = false;
      at += k;
    }
    if (std::fflush(fp) != 0 || std::ferror(fp)) copied = false;
    if (!copied) {
      std::fclose(fp);
      continue;
    }
    std::fclose(u.fp);
    sys::remove_regular_file(u.work);
    u.work.clear();
    u.buffer.reset();
    size_buffer(u, fp);
    u.fp = fp;
    u.held_beside = false;
    writes_at_end(u);
  }
}

void not_an_input(std::string_view file) {
  const std::string path = native_path(file);
  const std::optional<FileId> id = regular_file_id(path);
  if (!id) return;
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  std::erase_if(h.list, [&](const HeldFile& e) { return e.read && e.id == *id; });
  for (HeldFile& e : h.list)
    if (!e.output && e.id == *id) e.passed = true;
  // Said once for the run: a data reader that reads the file later (a job
  // read again through the structure reader) does not make it an input.
  std::erase_if(h.kept, [&](const NamedId& k) { return k.id == *id; });
  h.kept.push_back({*id, absolute_name(path)});
}

void data_input(std::string_view file) {
  const std::string path = native_path(trim(file));
  const std::optional<FileId> id = regular_file_id(path);
  if (!id) return;
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  // A file the run wrote itself, or one its program keeps up to date, is
  // none of its inputs.
  if (listed(h.made, *id) || listed(h.kept, *id)) return;
  bool entered = false;
  for (HeldFile& e : h.list)
    if (!e.output && e.id == *id && !e.passed) e.data = entered = true;
  // Read and closed already (at the windows its entry went at the close).
  if (!entered && std::none_of(h.list.begin(), h.list.end(), [&](const HeldFile& e) { return !e.output && e.id == *id; }))
    h.list.push_back({h.next++, *id, std::string(trim(file)), false, false, true, false, true, absolute_name(path)});
}

void note_written(std::string_view file) { note_made(native_path(file)); }

void run_at_windows() {
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  windowed_run = true;
  if (windowed()) std::erase_if(h.list, [](const HeldFile& e) { return e.read && !e.data; });
}

void run_by_command_file() { command_file_run = true; }

bool at_windows() { return windowed(); }

void forget_inputs() {
  HeldFiles& h = held_files();
  std::lock_guard<std::mutex> lock(h.m);
  std::erase_if(h.list, [](const HeldFile& e) { return e.read; });
  h.made.clear();
  h.kept.clear();
}

std::string replaces_input(std::string_view output) {
  const std::string name(trim(output));
  return output_over_input(name, native_path(name));
}

std::string last_open_failure() {
  LastOpenFailure& l = last_open();
  std::lock_guard<std::mutex> lock(l.m);
  return l.text;
}

bool output_refused(std::string_view output) {
  const std::string name(trim(output));
  const std::string why = output_over_input(name, native_path(name));
  if (!why.empty()) refuse_output(name, why);
  return !why.empty();
}

std::string replaced_by_output(std::string_view input) {
  const std::string name(trim(input));
  return input_under_output(name, native_path(name), false);
}

int discard(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  return close_locked(unit, false, true);
}

bool is_connected(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  return find(unit) != nullptr;
}

int unit_of(std::string_view file) {
  std::lock_guard<std::mutex> lock(units_mutex());
  std::string want = canonical_of(native_path(file));
  for (auto& [n, u] : table()) {
    if (u.standard || u.path.empty()) continue;
    if (canonical_of(u.path) == want) return n;
  }
  return -1;
}

bool file_exists(std::string_view file) {
  std::error_code ec;
  std::string p = native_path(file);
  if (p.empty()) return false;
  return std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec);
}

bool regular_file(std::string_view file) {
  std::error_code ec;
  const std::string p = native_path(file);
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::string file_name(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  return u ? u->name : std::string();
}

bool last_line_unended(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  return u && u->unended;
}

namespace {
// The end of a line's text: the line less its trailing blanks and tabs.
std::size_t text_end(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
  return n;
}
// The field of `field_ends` inside which a text ending at `end` stops (its
// last column), 0 for none.
std::size_t field_cut_at(std::size_t end, std::initializer_list<std::size_t> field_ends) {
  std::size_t from = 0;
  for (std::size_t e : field_ends) {
    if (end > from && end < e) return e;
    if (end <= from) return 0;
    from = e;
  }
  return 0;
}
}  // namespace

std::size_t cut_record_end(std::string_view line, std::initializer_list<std::size_t> field_ends, std::size_t filled) {
  const std::size_t end = text_end(line);
  if (field_cut_at(end, field_ends) != 0 || end < filled) return end == 0 ? 1 : end;
  return 0;
}

std::string cut_record_told(std::string_view line, std::initializer_list<std::size_t> field_ends, std::size_t filled) {
  const std::size_t end = text_end(line);
  const std::size_t field = field_cut_at(end, field_ends);
  return "the last line ends at column " + std::to_string(end) +
         (field != 0 ? ", inside a field that ends at column " + std::to_string(field)
                     : ", short of the " + std::to_string(filled) + " columns the lines before it fill") +
         ", as a file cut short; it is not read";
}

namespace {

enum class LineEnd { Line, Eof, Error, Nul, TooLong, DosEof };

// What follows a CR that ended a line: a LF right after it is part of that
// line end (CR LF), any other byte begins the next line.  Where the stream
// holds no byte after the CR yet, it is asked for only when `peek` (a file,
// whose read never waits); otherwise `cr_last` tells the caller that a LF
// coming first in the next read still belongs to this line end (typed
// input: a CR and nothing more yet must not wait for the next line).
void after_cr(std::FILE* fp, bool peek, std::size_t& consumed, bool& cr_last) {
#if defined(__GLIBC__)
  if (fp->_IO_read_ptr < fp->_IO_read_end) {
    if (*fp->_IO_read_ptr == '\n') {
      ++fp->_IO_read_ptr;
      ++consumed;
    }
    return;
  }
#endif
  if (!peek) {
    cr_last = true;
    return;
  }
  const int c = getc_unlocked(fp);
  if (c == '\n') ++consumed;
  else if (c != EOF) std::ungetc(c, fp);
}

// The first of the n bytes at p that ends or stops a line (a LF, a CR or a
// NUL), or null: sixteen bytes at a time with the processor's compares
// where it has them, else the nearest of the three the C library finds.
const char* line_stop(const char* p, std::size_t n) {
#if defined(__SSE2__)
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit)); m != 0) return p + i + std::countr_zero(m);
  }
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r' || p[i] == '\0') return p + i;
  return nullptr;
#else
  const char* stop = nullptr;
  for (const int c : {'\n', '\r', '\0'})
    if (const char* q = static_cast<const char*>(std::memchr(p, c, stop ? static_cast<std::size_t>(stop - p) : n))) stop = q;
  return stop;
#endif
}

// One line of `fp` into `out` (without its line end), of at most `bound`
// characters; `consumed` counts the bytes taken from the stream.  A line
// ends at a LF, at a CR LF pair and at a CR alone (the line ends of old
// Macintosh files); for a CR see after_cr.  A NUL byte or a line past the
// bound stops the read (Nul, TooLong).  On glibc the stream's buffer is
// searched in place, as getline does.
LineEnd bounded_line(std::FILE* fp, std::string& out, std::size_t bound, std::size_t& consumed, bool peek,
                     bool& cr_last) {
  consumed = 0;
  cr_last = false;
  bool any = false;
  for (;;) {
#if defined(__GLIBC__)
    if (fp->_IO_read_ptr < fp->_IO_read_end) {
      char* p = fp->_IO_read_ptr;
      const std::size_t n = static_cast<std::size_t>(fp->_IO_read_end - p);
      // The line's end (LF or CR) or a NUL before it: whichever comes first.
      const char* stop = line_stop(p, n);
      const std::size_t take = stop ? static_cast<std::size_t>(stop - p) : n;
      if (stop && *stop == '\0') {
        out.append(p, take);
        return LineEnd::Nul;
      }
      const char* nl = stop && *stop == '\n' ? stop : nullptr;
      const char* cr = stop && *stop == '\r' ? stop : nullptr;
      if (out.size() + take > bound) return LineEnd::TooLong;
      out.append(p, take);
      any = true;
      if (cr) {
        consumed += take + 1;
        fp->_IO_read_ptr = const_cast<char*>(cr) + 1;
        after_cr(fp, peek, consumed, cr_last);
        return LineEnd::Line;
      }
      consumed += take + (nl ? 1 : 0);
      fp->_IO_read_ptr = nl ? const_cast<char*>(nl) + 1 : fp->_IO_read_end;
      if (nl) return LineEnd::Line;
      continue;
    }
#endif
    const int c = getc_unlocked(fp);
    if (c == EOF) return std::ferror(fp) ? LineEnd::Error : any ? LineEnd::Line : LineEnd::Eof;
    any = true;
    ++consumed;
    if (c == '\n') return LineEnd::Line;
    if (c == '\r') {
      after_cr(fp, peek, consumed, cr_last);
      return LineEnd::Line;
    }
    if (c == 0) return LineEnd::Nul;
    if (out.size() >= bound) return LineEnd::TooLong;
    out.push_back(static_cast<char>(c));
  }
}

// The line ends among `n` bytes: a LF, a CR LF pair and a CR alone each
// end one line.  `cr` carries over whether the bytes before ended in a CR
// (a LF first here then closes that line end and is not counted again).
long long line_ends(const char* b, std::size_t n, bool& cr) {
  if (n == 0) return 0;
  long long k = 0;
  if (!std::memchr(b, '\r', n)) {
    for (const char* p = b; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(b + n - p))));
         ++p)
      ++k;
    if (cr && b[0] == '\n') --k;
    cr = false;
    return k;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char c = b[i];
    if (c == '\r') ++k;
    else if (c == '\n' && !cr) ++k;
    cr = c == '\r';
  }
  return k;
}

// Old systems filled the last block of a text file with zeros, and old
// programs wrote a record they never filled as a line of zeros: a tail of
// fewer than 512 bytes of zeros and line ends alone, from the start of a
// line on, that fills the file up to a whole number of the records of 128
// bytes of those systems or ends as a line ends, is the file's end, not a
// fault (data followed by more zeros than that are refused).  Zeros that
// end otherwise are neither: a NUL a writer put after the last line end (a
// string's terminator written with the text), a file of one NUL byte, are
// refused as a NUL anywhere else is.
constexpr std::size_t padding_tail = 512;
constexpr unsigned long long padding_record = 128;
bool padding_only(std::string_view tail, unsigned long long file_size) {
  if (tail.size() >= padding_tail) return false;
  if (file_size % padding_record != 0 && !tail.ends_with('\n') && !tail.ends_with('\r')) return false;
  for (const char c : tail)
    if (c != 0 && c != '\n' && c != '\r' && c != '\x1a') return false;
  return true;
}
// The same of the file open on `fd` from `at` to its end; with `zeros`, a
// tail that holds a zero (DOS end-of-file bytes at a line's start are
// padding only among zeros).
bool padding_from(int fd, long long at, bool zeros = false) {
  struct stat st {};
  if (fd < 0 || at < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < at ||
      static_cast<unsigned long long>(st.st_size - at) >= padding_tail)
    return false;
  char tail[padding_tail];
  const ssize_t n = ::pread(fd, tail, static_cast<std::size_t>(st.st_size - at), static_cast<off_t>(at));
  return n == st.st_size - at &&
         padding_only(std::string_view(tail, static_cast<std::size_t>(n)), static_cast<unsigned long long>(st.st_size)) &&
         (!zeros || std::memchr(tail, 0, static_cast<std::size_t>(n)));
}

// The UTF-8 byte-order mark that editors write at the start of a text
// file: dropped once, where a file's first line is read (read_line,
// InputFile, read_text_file), so that it never reaches a keyword, a title
// or a field; anywhere else it is text as any other bytes.
constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

// The end-of-file byte (Ctrl-Z) that DOS copies of a text file write as
// its last byte, after its last line end or in place of it: no text, it is
// dropped where the file's last line is read (read_line, InputFile,
// read_text_file), so that it never reaches a value or a name.  Anywhere
// else it is a control byte that no text holds: the file is refused at its
// line, as at a NUL byte.
constexpr char dos_eof = '\x1a';

struct InputFaultRecord {
  std::mutex m;
  std::string message;
  bool reported = false;
  std::atomic<bool> any{false};  // a message is kept (read without the lock by every screen line)
  std::size_t count = 0;         // every refusal, the first and the later ones
};
InputFaultRecord& input_faults() {
  static auto* f = new InputFaultRecord;
  return *f;
}

// Whether the text before the first NUL byte of a file begins a UTF-16 text:
// a byte-order mark, or one character before the NUL of its second byte.
bool utf16_head(std::string_view head) {
  if (head.size() >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF')))
    return true;
  return head.size() == 1 && static_cast<unsigned char>(head[0]) >= 0x20 && static_cast<unsigned char>(head[0]) < 0x7f;
}

// The message of a text file refused at line `line`; kept as the process's
// first input fault.
std::string refuse_text(const std::string& file, long long line, LineEnd why, std::string_view head,
                        std::size_t bound) {
  const std::string name = file.empty() ? std::string("(scratch)") : file;
  std::string m;
  if (why == LineEnd::Nul && line <= 0)
    m = "Error reading file " + name + ": NUL bytes at its end (not a text file)";
  else if (why == LineEnd::Nul && line == 1 && utf16_head(head))
    m = "Error reading file " + name + ": UTF-16 text (the file is read as text of single bytes)";
  else if (why == LineEnd::Nul)
    m = "Error reading file " + name + ", line " + std::to_string(line) + ": a NUL byte (not a text file)";
  else if (why == LineEnd::DosEof)
    m = "Error reading file " + name + ", line " + std::to_string(line) +
        ": a control byte <0x1A> (the DOS end of file) before the file's end";
  else
    m = "Error reading file " + name + ", line " + std::to_string(line) + ": a line longer than " +
        std::to_string(bound) + " characters";
  InputFaultRecord& r = input_faults();
  std::lock_guard<std::mutex> lock(r.m);
  if (r.message.empty()) r.message = m;
  r.any = true;
  ++r.count;
  return m;
}

// Reads `n` bytes at `at`; the bytes read.
ssize_t pread_full(int fd, char* b, std::size_t n, off_t at) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t k = ::pread(fd, b + got, n - got, at + static_cast<off_t>(got));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    got += static_cast<std::size_t>(k);
  }
  return static_cast<ssize_t>(got);
}

// A byte of the zeros that fill a file's end: a zero, or a line end among
// them (padding_only).
bool padding_byte(char c) { return c == 0 || c == '\n' || c == '\r' || c == '\x1a'; }

// The first zero from `at` on, in a run of zeros and line ends: the byte
// at which a reader of the file's lines meets the first NUL of its end.
off_t first_zero_from(int fd, off_t at) {
  char b[4096];
  for (;;) {
    const ssize_t n = pread_full(fd, b, sizeof b, at);
    if (n <= 0) return at;
    if (const void* z = std::memchr(b, 0, static_cast<std::size_t>(n))) return at + (static_cast<const char*>(z) - b);
    at += n;
  }
}

// Where the zeros that hold the byte at `zero` begin, as a reader of the
// file's lines meets them: the first zero after the file's last byte that
// is neither a zero nor a line end, looked for backwards over the bytes
// the file stores (the holes of a sparse file are zeros the system gives
// without reading), so that a line of zeros before the last ones is the
// line told, as the reader tells it; -1 when more than `reach` stored
// bytes of zeros are met first.
off_t start_of_zeros(int fd, off_t zero) {
  constexpr off_t reach = off_t{16} << 20;
  // The stored parts of the file before `zero`, as far as the system tells them.
  std::vector<std::pair<off_t, off_t>> parts;
  for (off_t at = 0; at < zero && parts.size() < 4096;) {
    const off_t d = ::lseek(fd, at, SEEK_DATA);
    if (d < 0) {
      if (errno != ENXIO) parts.assign(1, {0, zero});  // not told: every byte is stored
      break;
    }
    if (d >= zero) break;
    off_t h = ::lseek(fd, d, SEEK_HOLE);
    if (h < 0) {
      parts.assign(1, {0, zero});
      break;
    }
    h = std::min(h, zero);
    parts.emplace_back(d, h);
    at = h;
  }
  if (parts.size() >= 4096) parts.assign(1, {0, zero});
  off_t scanned = 0;
  char b[1 << 16];
  for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
    for (off_t end = p->second; end > p->first;) {
      const off_t from = std::max(p->first, end - static_cast<off_t>(sizeof b));
      const ssize_t n = pread_full(fd, b, static_cast<std::size_t>(end - from), from);
      if (n != end - from) return -1;
      for (ssize_t k = n; k-- > 0;)
        if (!padding_byte(b[k])) return first_zero_from(fd, from + k + 1);
      scanned += n;
      if (scanned > reach) return -1;
      end = from;
    }
  }
  return first_zero_from(fd, 0);
}

// The line of the byte at `at` (1 + the line ends before it), and the first
// bytes of the file when it is on the first line.
long long line_of(int fd, off_t at, std::string& head) {
  long long line = 1;
  bool cr = false;
  char b[1 << 16];
  for (off_t from = 0; from < at;) {
    const ssize_t n = pread_full(fd, b, static_cast<std::size_t>(std::min<off_t>(sizeof b, at - from)), from);
    if (n <= 0) break;
    line += line_ends(b, static_cast<std::size_t>(n), cr);
    if (from == 0) head.assign(b, static_cast<std::size_t>(std::min<ssize_t>(n, 2)));
    from += n;
  }
  if (line > 1) head.clear();
  return line;
}

// Data followed by NUL bytes (a file extended with zeros, a copy cut short
// on a full disk): a reader that stops at its last record never reaches
// them, so a text file is judged by its last block when it is opened, as
// read_line would judge it at its first NUL there (the zeros of the last
// block, fewer than padding_tail from the start of a line, are its end).
// The fault names the line where the zeros begin, found without reading
// what the system does not store; when more stored zeros than a bound are
// met first, it names none.  Kept as the process's input fault.
std::string tail_fault(int fd, const std::string& name, std::size_t bound) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return {};
  constexpr off_t window = 4096;
  static_assert(window > static_cast<off_t>(padding_tail));
  const off_t from = st.st_size > window ? st.st_size - window : 0;
  char w[window];
  const ssize_t n = pread_full(fd, w, static_cast<std::size_t>(st.st_size - from), from);
  if (n != st.st_size - from) return {};
  const char* z = static_cast<const char*>(std::memchr(w, 0, static_cast<std::size_t>(n)));
  if (!z) return {};
  // A UTF-16 text holds its NULs from its start: told as its first read
  // tells it, not by a NUL of its last lines.
  if (from > 0) {
    char h[4];  // a mark of two bytes, its first character and the NUL after it
    const ssize_t hn = pread_full(fd, h, sizeof h, 0);
    const char* hz = hn > 0 ? static_cast<const char*>(std::memchr(h, 0, static_cast<std::size_t>(hn))) : nullptr;
    if (hz && utf16_head(std::string_view(h, static_cast<std::size_t>(hz - h))))
      return refuse_text(name, 1, LineEnd::Nul, std::string(h, static_cast<std::size_t>(hz - h)), bound);
  }
  off_t first = from + (z - w);
  if (z > w || from == 0) {
    // DOS end-of-file bytes right before the zeros are among them.
    const char* pad = z;
    while (pad > w && pad[-1] == dos_eof) --pad;
    const bool line_start = from + (pad - w) == 0 || pad[-1] == '\n' || pad[-1] == '\r';
    if (line_start && padding_only(std::string_view(pad, static_cast<std::size_t>(w + n - pad)),
                                   static_cast<unsigned long long>(st.st_size)))
      return {};
  } else {
    // The system is asked where the file stores bytes by seeks, which move
    // the file's offset: it is put back.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    first = start_of_zeros(fd, from);
    if (at >= 0) ::lseek(fd, at, SEEK_SET);
  }
  std::string head;
  const long long line = first < 0 ? 0 : line_of(fd, first, head);
  return refuse_text(name, line, LineEnd::Nul, head, bound);
}

}  // namespace

int read_line(int unit, std::string& line) {
  std::lock_guard<std::mutex> lock(units_mutex());
  line.clear();
  Unit* u = find(unit);
  if (!u) return io_not_open;
  if (u->spec.form != Form::Formatted) return io_wrong_form;
  if (u->spec.action == Action::Write && !u->standard) return io_error;
  // A file refused stays refused: what follows its fault is not read, and
  // a read after the one that told the fault finds the file's end (a loop
  // that reads to the end ends; the fault stays kept and told).
  if (!u->read_fault.empty()) return io_eof;
  // The start of each record is kept for backspace; the offset is counted
  // here instead of being asked of the file for every line.
  if (!u->standard && u->pos < 0) u->pos = std::ftell(u->fp);
  const long start = u->standard ? -1 : u->pos;
  const std::size_t bound = u->spec.max_line > 0 ? u->spec.max_line : max_text_line;
  if (u->lf_pending) {
    // The LF of a CR LF pair typed at a prompt, after the line the CR ended.
    u->lf_pending = false;
    const int c = getc_unlocked(u->fp);
    if (c != '\n' && c != EOF) std::ungetc(c, u->fp);
  }
  std::size_t n = 0;
  bool cr_last = false;
  // The first line of a file, or of the standard input, may begin with the
  // byte-order mark an editor writes: it is no text of the line.
  const bool first = u->standard ? u->lines_read == 0 : start == 0;
  LineEnd end = bounded_line(u->fp, line, first ? bound + utf8_mark.size() : bound, n, !u->standard, cr_last);
  u->lf_pending = cr_last;
  u->unended = end == LineEnd::Line && n == line.size() && !line.empty();
  // A line that ends at the file's end (no line end consumed) on the DOS
  // end-of-file byte: the byte is none of its text, and alone it is no line.
  if (end == LineEnd::Line && n == line.size() && line.ends_with(dos_eof)) {
    line.pop_back();
    --n;
    if (line.empty()) end = LineEnd::Eof;
  }
  if (end == LineEnd::Line && line.find(dos_eof) != std::string::npos) end = LineEnd::DosEof;
  if (first && line.starts_with(utf8_mark)) {
    line.erase(0, utf8_mark.size());
    // A file of the mark alone is empty.
    if (end == LineEnd::Line && line.empty() && n == utf8_mark.size()) end = LineEnd::Eof;
  } else if (first && end == LineEnd::Line && line.size() > bound) {
    end = LineEnd::TooLong;
  }
  if (end == LineEnd::Eof) {
    std::clearerr(u->fp);
    return io_eof;
  }
  if (end == LineEnd::Error) {
    std::clearerr(u->fp);
    u->pos = -1;
    line.clear();
    return io_error;
  }
  if ((end == LineEnd::Nul || end == LineEnd::DosEof) && line.find_first_not_of(dos_eof) == std::string::npos &&
      start >= 0 && padding_from(fileno(u->fp), start, true)) {
    // The zeros of the file's last block: its end.
    std::fseek(u->fp, 0, SEEK_END);
    u->pos = -1;
    return io_eof;
  }
  ++u->lines_read;
  if (end == LineEnd::Nul || end == LineEnd::TooLong || end == LineEnd::DosEof) {
    // The file is refused here; what follows is not read.
    u->read_fault = refuse_text(u->name, u->lines_read, end, line, bound);
    u->pos = -1;
    line.clear();
    return io_not_text;
  }
  if (start >= 0) u->pos = start + static_cast<long>(n);
  if (start >= 0) {
    u->record_starts.push_back(start);
    if (u->record_starts.size() > 128)
      u->record_starts.erase(u->record_starts.begin(), u->record_starts.begin() + 64);
  }
  if (!u->standard && u->spec.action != Action::Read) u->truncate_on_write = true;
  return io_ok;
}

void set_max_line(int unit, std::size_t max_line) {
  std::lock_guard<std::mutex> lock(units_mutex());
  if (Unit* u = find(unit)) u->spec.max_line = max_line;
}

std::string read_fault(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  return u ? u->read_fault : std::string();
}

std::string input_fault_message() {
  InputFaultRecord& r = input_faults();
  std::lock_guard<std::mutex> lock(r.m);
  return r.message;
}

std::size_t input_fault_count() {
  InputFaultRecord& r = input_faults();
  std::lock_guard<std::mutex> lock(r.m);
  return r.count;
}

namespace {

// text_fault of a text read from a file of `file_size` bytes (its
// byte-order mark, dropped before, among them).
std::string text_fault_of(std::string_view file, std::string_view text, std::size_t max_line,
                          unsigned long long file_size, std::size_t* text_size = nullptr) {
  const std::size_t bound = max_line > 0 ? max_line : max_text_line;
  const std::size_t nul = text.find('\0');
  long long line = 1;
  // The zeros that fill its last block (DOS end-of-file bytes among them),
  // from the first line's start where read_line would meet them: the
  // text's end.
  bool padded = false;
  std::size_t text_end = std::min(nul, text.size());
  if (nul != std::string_view::npos) {
    std::size_t p = text.size();
    while (p > 0 && text.size() - p < padding_tail && padding_byte(text[p - 1])) --p;
    for (; p <= nul && !padded; ++p)
      if ((p == 0 || text[p - 1] == '\n' || text[p - 1] == '\r') && (text[p] == 0 || text[p] == dos_eof) &&
          padding_only(text.substr(p), file_size)) {
        padded = true;
        text_end = p;
      }
  }
  // A line ends at a LF, a CR LF pair or a CR alone (looked for only in a
  // text that holds a CR).
  const bool any_cr = text.substr(0, text_end).find('\r') != std::string_view::npos;
  const std::size_t ctrl_z = text.substr(0, text_end).find(dos_eof);
  if (text_size) *text_size = text_end;
  for (std::size_t from = 0, end = text_end;;) {
    std::size_t stop = std::min(text.find('\n', from), end);
    if (any_cr) stop = std::min(stop, text.substr(0, stop).find('\r', from));
    if (ctrl_z >= from && ctrl_z < stop)
      return refuse_text(std::string(trim(file)), line, LineEnd::DosEof, {}, bound);
    if (stop - from > bound) return refuse_text(std::string(trim(file)), line, LineEnd::TooLong, {}, bound);
    if (stop >= end) break;
    from = stop + (text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n' ? 2 : 1);
    ++line;
  }
  if (nul == std::string_view::npos || padded) return {};
  const std::string_view head = line == 1 ? text.substr(0, nul) : std::string_view();
  return refuse_text(std::string(trim(file)), line, LineEnd::Nul, head, bound);
}

}  // namespace

std::string text_fault(std::string_view file, std::string_view text, std::size_t max_line) {
  const std::size_t size = text.size();
  if (text.ends_with(dos_eof)) text.remove_suffix(1);
  return text_fault_of(file, text, max_line, size);
}

std::optional<std::string> read_text_file(const std::string& file, std::size_t max_line, std::string* fault) {
  if (fault) fault->clear();
  const std::string path = native_path(file);
  if (path.empty() || input_kind(path) != InputKind::Regular) return std::nullopt;
  if (const std::string why = input_under_output(std::string(trim(file)), path, true); !why.empty()) {
    note_input_fault(why);
    if (fault) *fault = why;
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Read whole and closed: an input of the run from here.
    release_file(hold_file(std::string(trim(file)), path, false));
    const std::string why = tail_fault(fd, std::string(trim(file)), max_line > 0 ? max_line : max_text_line);
    if (!why.empty()) {
      if (fault) *fault = why;
    } else {
      try {
        std::string t;
        t.reserve(static_cast<std::size_t>(st.st_size));
        sys::advise_large_pages(t.data(), static_cast<std::size_t>(st.st_size));
        t.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t n = pread_full(fd, t.data(), t.size(), 0);
        if (n >= 0) {
          t.resize(static_cast<std::size_t>(n));
          if (std::string_view(t).ends_with(dos_eof)) t.pop_back();
          if (std::string_view(t).starts_with(utf8_mark)) t.erase(0, utf8_mark.size());
          std::size_t size = t.size();
          const std::string bad = text_fault_of(file, t, max_line, static_cast<unsigned long long>(n), &size);
          t.resize(std::min(size, t.size()));  // without the zeros that fill its last block
          if (fault) *fault = bad;
          if (bad.empty()) {
            // A CR alone ends a line as a LF does (the line ends of old
            // Macintosh files): given as a LF, for readers that split at
            // LFs; a CR LF pair stays as it is.
            for (std::size_t k = t.find('\r'); k != std::string::npos; k = t.find('\r', k + 1))
              if (k + 1 == t.size() || t[k + 1] != '\n') t[k] = '\n';
            text = std::move(t);
          }
        }
      } catch (const std::bad_alloc&) {
        // More than the process may hold: not read.
      }
    }
  }
  ::close(fd);
  return text;
}

void clear_input_fault() {
  InputFaultRecord& r = input_faults();
  std::lock_guard<std::mutex> lock(r.m);
  r.message.clear();
  r.reported = false;
  r.any = false;
  r.count = 0;
}

void note_input_fault(std::string_view message) {
  InputFaultRecord& r = input_faults();
  std::lock_guard<std::mutex> lock(r.m);
  if (r.message.empty()) r.message = std::string(message);
  r.any = true;
  ++r.count;
}

void note_input_fault_told(std::string_view text) {
  InputFaultRecord& r = input_faults();
  if (!r.any.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(r.m);
  if (!r.message.empty() && text.find(r.message) != std::string_view::npos) r.reported = true;
}

InputKind input_kind(std::string_view file) {
  const std::string p = native_path(file);
  if (p.empty()) return InputKind::Missing;
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return InputKind::Regular;
    if (S_ISDIR(st.st_mode)) return InputKind::Folder;
    if (S_ISFIFO(st.st_mode)) return InputKind::Fifo;
    if (S_ISSOCK(st.st_mode)) return InputKind::Socket;
    return InputKind::Device;
  }
  const int e = errno;
  if (e == ELOOP) return InputKind::LinkLoop;
  if (e == EACCES) return InputKind::NoAccess;
  struct stat ls {};
  if (e == ENOENT && ::lstat(p.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) return InputKind::DanglingLink;
  return InputKind::Missing;
}

std::string input_refusal(std::string_view file) {
  const std::string name(trim(file));
  const char* what = nullptr;
  switch (input_kind(file)) {
    case InputKind::Regular:
    case InputKind::Missing: return {};
    case InputKind::Folder: what = " is a folder, not a file"; break;
    case InputKind::Fifo: what = " is a FIFO, not a file"; break;
    case InputKind::Device: what = " is a device, not a file"; break;
    case InputKind::Socket: what = " is a socket, not a file"; break;
    case InputKind::LinkLoop: what = " is a link that loops"; break;
    case InputKind::DanglingLink: what = " is a link to a file that does not exist"; break;
    case InputKind::NoAccess: what = " cannot be reached (a folder on its path cannot be searched)"; break;
  }
  return "The file " + name + what;
}

namespace {

// One formatted write: the text, the record end when asked, a flush when asked.
int write_chars(int unit, std::string_view text, bool end_record, bool flush_now,
                std::span<const TextSpan> free = {}) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  if (!u) return io_not_open;
  if (u->spec.form != Form::Formatted) return io_wrong_form;
  if (u->spec.action == Action::Read) return io_error;
  cut_here(*u);
  u->pos = -1;
  // The unit's lock is held; a file of the table is written by this layer
  // alone, so its stream needs no lock of its own (the standard streams
  // keep theirs).
  if (u->standard) {
    check_line(u->name, 0, true, text);
    note_input_fault_told(text);
    if (std::fwrite(text.data(), 1, text.size(), u->fp) != text.size()) return failed(*u);
    if (end_record && std::fputc('\n', u->fp) == EOF) return failed(*u);
  } else {
    if (end_record) ++u->records;
    check_data_line(*u, text, free);
    if (fwrite_unlocked(text.data(), 1, text.size(), u->fp) != text.size()) return failed(*u);
    if (end_record && putc_unlocked('\n', u->fp) == EOF) return failed(*u);
  }
  if (flush_now && std::fflush(u->fp) != 0) return failed(*u);
  u->record_starts.clear();
  return io_ok;
}

}  // namespace

int write_line(int unit, std::string_view line) { return write_chars(unit, line, true, false); }

int write_text(int unit, std::string_view text) { return write_chars(unit, text, false, true); }

int write_text_line(int unit, std::string_view text) {
  const TextSpan all[] = {{0, text.size()}};
  return write_chars(unit, text, true, false, all);
}

int write_line_with_text(int unit, std::string_view head, std::string_view text, std::string_view tail) {
  std::string line;
  line.reserve(head.size() + text.size() + tail.size());
  line.append(head).append(text).append(tail);
  const TextSpan free[] = {{head.size(), head.size() + text.size()}};
  return write_chars(unit, line, true, false, free);
}

int write_line_with_texts(int unit, std::string_view line, std::span<const TextSpan> free) {
  return write_chars(unit, line, true, false, free);
}

int write_lines(int unit, const std::vector<std::string>& lines) {
  for (const auto& l : lines) {
    int rc = write_line(unit, l);
    if (rc != io_ok) return rc;
  }
  return io_ok;
}

int write_block(int unit, const void* data, std::size_t nbytes) {
  bool stream = false;
  {
    std::lock_guard<std::mutex> lock(units_mutex());
    Unit* u = find(unit);
    if (!u) return io_not_open;
    stream = u->spec.form == Form::Unformatted && u->spec.access == Access::Stream;
  }
  return stream ? write_stream(unit, data, nbytes) : write_record(unit, data, nbytes);
}

int write_record(int unit, const void* data, std::size_t nbytes) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  if (!u) return io_not_open;
  if (u->standard || u->spec.form != Form::Unformatted || u->spec.access != Access::Sequential)
    return io_wrong_form;
  if (u->spec.action == Action::Read) return io_error;
  if (nbytes > 0x7fffffffu) return io_error;
  cut_here(*u);
  u->pos = -1;
  std::uint32_t n = static_cast<std::uint32_t>(nbytes);
  unsigned char m[4] = {static_cast<unsigned char>(n & 0xff), static_cast<unsigned char>((n >> 8) & 0xff),
                        static_cast<unsigned char>((n >> 16) & 0xff), static_cast<unsigned char>((n >> 24) & 0xff)};
  if (std::fwrite(m, 1, 4, u->fp) != 4) return failed(*u);
  if (nbytes && std::fwrite(data, 1, nbytes, u->fp) != nbytes) return failed(*u);
  if (std::fwrite(m, 1, 4, u->fp) != 4) return failed(*u);
  return io_ok;
}

int read_record(int unit, std::vector<unsigned char>& data, std::size_t max_bytes) {
  std::lock_guard<std::mutex> lock(units_mutex());
  data.clear();
  Unit* u = find(unit);
  if (!u) return io_not_open;
  if (u->standard || u->spec.form != Form::Unformatted || u->spec.access != Access::Sequential)
    return io_wrong_form;
  u->pos = -1;
  unsigned char m[4];
  std::size_t got = std::fread(m, 1, 4, u->fp);
  if (got == 0) { std::clearerr(u->fp); return io_eof; }
  if (got != 4) return io_error;
  std::uint32_t n = std::uint32_t(m[0]) | (std::uint32_t(m[1]) << 8) | (std::uint32_t(m[2]) << 16) |
                    (std::uint32_t(m[3]) << 24);
  if (n > max_bytes || n > 0x7fffffffu) return io_error;
  // Check that the file holds the whole record before allocating.
  long here = std::ftell(u->fp);
  if (here >= 0 && std::fseek(u->fp, 0, SEEK_END) == 0) {
    long end = std::ftell(u->fp);
    std::fseek(u->fp, here, SEEK_SET);
    if (end - here < static_cast<long>(n) + 4) return io_error;
  }
  data.resize(n);
  if (n && std::fread(data.data(), 1, n, u->fp) != n) { data.clear(); return io_error; }
  unsigned char e[4];
  if (std::fread(e, 1, 4, u->fp) != 4 || e[0] != m[0] || e[1] != m[1] || e[2] != m[2] || e[3] != m[3]) {
    data.clear();
    return io_error;
  }
  return io_ok;
}

namespace {
Unit* stream_unit(int unit, int& rc) {
  Unit* u = find(unit);
  rc = io_ok;
  if (!u) rc = io_not_open;
  else if (u->standard || u->spec.form != Form::Unformatted || u->spec.access != Access::Stream)
    rc = io_wrong_form;
  return rc == io_ok ? u : nullptr;
}
}  // namespace

int write_stream(int unit, const void* data, std::size_t nbytes) {
  std::lock_guard<std::mutex> lock(units_mutex());
  int rc;
  Unit* u = stream_unit(unit, rc);
  if (!u) return rc;
  if (u->spec.action == Action::Read) return io_error;
  cut_here(*u);
  u->pos = -1;
  if (nbytes && std::fwrite(data, 1, nbytes, u->fp) != nbytes) return failed(*u);
  return io_ok;
}

int read_stream(int unit, void* data, std::size_t nbytes, std::size_t* got) {
  std::lock_guard<std::mutex> lock(units_mutex());
  if (got) *got = 0;
  int rc;
  Unit* u = stream_unit(unit, rc);
  if (!u) return rc;
  if (u->spec.action == Action::Write) return io_error;
  u->pos = -1;
  const std::size_t n = nbytes ? std::fread(data, 1, nbytes, u->fp) : 0;
  if (got) *got = n;
  if (n == nbytes) return io_ok;
  const bool err = std::ferror(u->fp) != 0;
  std::clearerr(u->fp);
  return err ? io_error : io_eof;
}

int read_block(int unit, std::vector<unsigned char>& data, std::size_t stream_bytes, std::size_t max_bytes) {
  if (stream_bytes_left(unit) < 0) return read_record(unit, data, max_bytes);
  data.assign(stream_bytes, 0);
  std::size_t got = 0;
  const int rc = read_stream(unit, data.data(), stream_bytes, &got);
  data.resize(got);
  return rc;
}

long long stream_bytes_left(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  int rc;
  Unit* u = stream_unit(unit, rc);
  if (!u) return -1;
  const long here = std::ftell(u->fp);
  if (here < 0 || std::fseek(u->fp, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(u->fp);
  std::fseek(u->fp, here, SEEK_SET);
  return end < here ? 0 : static_cast<long long>(end - here);
}

long long stream_position(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  int rc;
  Unit* u = stream_unit(unit, rc);
  if (!u) return -1;
  const long here = std::ftell(u->fp);
  return here < 0 ? -1 : static_cast<long long>(here);
}

int rewind(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  if (!u) return io_not_open;
  if (u->standard) return io_ok;
  std::fflush(u->fp);
  std::rewind(u->fp);
  u->pos = -1;
  u->lines_read = 0;
  u->read_fault.clear();
  u->record_starts.clear();
  u->truncate_on_write = u->spec.action != Action::Read;
  return io_ok;
}

int backspace(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  if (!u) return io_not_open;
  if (u->standard || u->record_starts.empty()) return io_ok;
  long pos = u->record_starts.back();
  u->record_starts.pop_back();
  if (u->lines_read > 0) --u->lines_read;
  std::fseek(u->fp, pos, SEEK_SET);
  u->pos = pos;
  return io_ok;
}

void flush(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  Unit* u = find(unit);
  if (u && std::fflush(u->fp) != 0) failed(*u);
}

void flush_all() {
  std::lock_guard<std::mutex> lock(units_mutex());
  for (auto& [n, u] : table())
    if ((std::fflush(u.fp) != 0 || (!u.standard && u.spec.action != Action::Read && std::ferror(u.fp))))
      failed(u);
}

void close_all() {
  std::lock_guard<std::mutex> lock(units_mutex());
  std::vector<int> nums;
  for (auto& [n, u] : table())
    if (!u.standard) nums.push_back(n);
  for (int n : nums) close_locked(n, false);
}

void close_at_end(int status) {
  std::lock_guard<std::mutex> lock(units_mutex());
  std::vector<int> nums;
  for (auto& [n, u] : table())
    if (!u.standard) nums.push_back(n);
  for (const int n : nums) {
    Unit& u = table()[n];
    // A run that ends on an error leaves no empty file it made, and a data
    // file it was still writing (beside its name) does not take the old
    // one's place: the old file, or none, stays.  Listings keep what the
    // run wrote, which tells why it ended; one it left empty keeps the old.
    const bool empty = std::ftell(u.fp) == 0;
    const bool empty_of_run = status != 0 && u.made && u.spec.action != Action::Read && empty;
    const bool unfinished = status != 0 && (!u.spec.listing || empty) && u.spec.action != Action::Read;
    close_locked(n, empty_of_run, unfinished);
  }
}

void mark_listing_file(int unit, bool listing) {
  std::lock_guard<std::mutex> lock(units_mutex());
  if (Unit* u = find(unit); u && !u->standard) u->spec.listing = listing;
}

void mark_watched_file(int unit) {
  std::lock_guard<std::mutex> lock(units_mutex());
  if (Unit* u = find(unit); u && !u->standard) {
    u->spec.listing = u->spec.watched = true;
    write_in_place(*u);
  }
}

void mark_data_file(int unit, bool data) { mark_listing_file(unit, !data); }

bool judge_written_text(const std::string& file, std::string_view text, bool listing,
                        std::span<const TextPart> free) {
  // The free text in line order, so that each line takes its own parts.
  std::vector<TextPart> parts(free.begin(), free.end());
  std::stable_sort(parts.begin(), parts.end(), [](const TextPart& a, const TextPart& b) { return a.line < b.line; });
  std::size_t next = 0;
  std::vector<TextSpan> spans;
  bool whole = true;
  long long line = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    ++line;
    spans.clear();
    while (next < parts.size() && parts[next].line < line) ++next;
    for (; next < parts.size() && parts[next].line == line; ++next) spans.push_back({parts[next].from, parts[next].to});
    // Every line is judged, so that each takes the fields noted for it.
    if (check_line(file, line, listing, l, spans)) whole = false;
    at = end + 1;
  }
  return whole;
}

std::optional<WriteFault> write_fault() {
  FaultRecord& r = faults();
  std::lock_guard<std::mutex> lock(r.m);
  return r.fault;
}

std::string write_fault_message() {
  const std::optional<WriteFault> f = write_fault();
  if (!f) return {};
  if (!f->why.empty()) return f->why;
  if (f->open)
    return "Error opening file " + f->file + " for writing" + (f->err != 0 ? ": " + std::string(std::strerror(f->err)) : "");
  std::string m = "Error writing file " + f->file;
  if (f->line > 0) {
    const bool stars = f->field.find('*') != std::string::npos;
    m += ", line " + std::to_string(f->line) + ", item " + std::to_string(f->item) +
         (stars ? ": a number too wide for its field (" : ": a number that is not finite (") + f->field + ")";
  }
  return m;
}

namespace {
// The message of the fault with the system's reason of a failed write (and
// of a failed open with `opens`); `told` marks it told, so that the end of
// the run does not tell it again.
std::string fault_with_reason(bool told, bool opens = true) {
  std::string m = write_fault_message();
  FaultRecord& r = faults();
  std::lock_guard<std::mutex> lock(r.m);
  if (!r.fault) return {};
  if (r.fault->why.empty() && !r.fault->open && r.fault->line == 0) {
    if (r.fault->err != 0)
      m += ": " + std::string(std::strerror(r.fault->err));
    else if (!r.fault->reason.empty())
      m += ": " + r.fault->reason;
  }
  if (told) r.reported = true;
  if (opens && r.fault->why.empty() && r.fault->open) {
    // The reason the open was refused, told with the last one.
    LastOpenFailure& l = last_open();
    std::lock_guard<std::mutex> hold(l.m);
    if (l.text.starts_with(m + ": ")) m = l.text;
  }
  return m;
}
}  // namespace

std::string write_fault_told() { return fault_with_reason(true); }

void note_write_failure(std::string_view file, int err) {
  const std::string name(trim(file));
  WriteFault f{name.empty() ? "(scratch)" : name, 0, 0, {}};
  f.err = err;
  record_fault(std::move(f));
}

void note_write_failure(std::string_view file, std::string_view reason) {
  const std::string name(trim(file));
  WriteFault f{name.empty() ? "(scratch)" : name, 0, 0, {}};
  f.reason = std::string(trim(reason));
  record_fault(std::move(f));
}

void note_open_failure(std::string_view file) { note_open_failure(file, errno); }

void note_open_failure(std::string_view file, int err) {
  WriteFault f{std::string(trim(file)), 0, 0, {}, true};
  f.err = err;
  record_fault(std::move(f));
}

void note_kept_text(std::string_view file, std::string_view work, int err) {
  WriteFault f{std::string(trim(file)), 0, 0, {}};
  f.err = err;
  f.why = "Error writing file " + f.file + (err != 0 ? ": " + std::string(std::strerror(err)) : std::string()) +
          "; its new text is kept in " + std::string(work);
  record_fault(std::move(f));
}

void clear_write_fault() {
  FaultRecord& r = faults();
  std::lock_guard<std::mutex> lock(r.m);
  r.fault.reset();
  r.reported = false;
  bad_fields.clear();
  if (std::vector<HeldRecord>* held = held_records()) held->clear();
  LastOpenFailure& l = last_open();
  std::lock_guard<std::mutex> hold(l.m);
  l.text.clear();
}

namespace {
// A text file refused (a NUL byte, a line without end) ends the run with a
// status other than 0, its message told once on standard error.
int input_end_status(int status) {
  InputFaultRecord& r = input_faults();
  std::string m;
  {
    std::lock_guard<std::mutex> lock(r.m);
    if (r.message.empty()) return status;
    if (!r.reported) m = r.message;
    r.reported = true;
  }
  if (!m.empty()) {
    std::fprintf(stderr, " => %s\n", m.c_str());
    std::fflush(stderr);
  }
  return status != 0 ? status : 1;
}
}  // namespace

int end_status(int status) {
  status = input_end_status(status);
  flush_all();
  // A failed write is told with the system's reason ("Error writing file
  // f_SX.hkl: No space left on device"); a failed open keeps its message,
  // which holds its reason already.
  const std::string m = fault_with_reason(false, false);
  if (m.empty()) return status;
  bool tell = false;
  {
    FaultRecord& r = faults();
    std::lock_guard<std::mutex> lock(r.m);
    tell = !r.reported;
    r.reported = true;
  }
  if (tell) {
    std::fprintf(stderr, " => %s\n", m.c_str());
    std::fflush(stderr);
  }
  return status != 0 ? status : 1;
}

namespace detail {
void note_bad_field(int width) {
  BadFields& b = bad_fields;
  if (b.count < BadFields::room) b.widths[b.count] = width;
  ++b.count;
}

int bad_field_mark() { return bad_fields.count; }

void hold_bad_fields(std::string_view record, int from) {
  BadFields& b = bad_fields;
  std::vector<HeldRecord>* held = held_records();
  if (b.count <= from || from < 0 || !held) return;
  if (record.find_first_not_of("* ") == std::string_view::npos) return;
  HeldRecord h{std::string(record), {}};
  for (int k = from; k < b.count; ++k) h.widths.push_back(k < BadFields::room ? b.widths[k] : 0);
  // Fields past the room of the loose notes are not known by width: any
  // run of asterisks in the record is one.
  if (b.count > BadFields::room) h.widths.resize(BadFields::room + 1, 0);
  b.count = from;
  if (held->size() >= held_room) held->erase(held->begin());
  held->push_back(std::move(h));
}
}  // namespace detail

// The buffer of an OutputFile: characters are gathered in a block, each
// line judged as it ends, and the block handed to the file when it is full.
class OutputFile::Buffer : public std::streambuf {
 public:
  bool open(const std::string& file, std::ios::openmode mode) {
    close();
    name_ = file;
    binary_ = (mode & std::ios::binary) != 0;
    const bool app = (mode & std::ios::app) != 0;
    const char* how = app ? (binary_ ? "ab" : "a") : (binary_ ? "wb" : "w");
    lines_ = 0;
    failed_ = false;
    judged_bad_ = false;
    refused_ = false;
    text_.clear();
    free_.clear();
    line_start_ = written_ = 0;
    // Written beside its name and put in its place at close (a file
    // appended to, a device and a FIFO are written in place); a folder, a
    // block device or a socket in its place is refused.
    work_.clear();
    const std::string path = native_path(file);
    std::string over;
    if (!app && !file.empty()) over = output_over_input(file, path);
    if (!over.empty()) {
      refuse_output(file, over);
      return false;
    }
    if (!file.empty() && sys::output_kind(path) == sys::OutputKind::Refused) {
      fp_ = nullptr;
      std::error_code ec;
      errno = std::filesystem::is_directory(path, ec) ? EISDIR : 0;
    } else {
      if (!app && !file.empty()) work_ = work_file_for(path);
      target_ = absolute_name(path);
      fp_ = work_.empty() ? std::fopen(file.c_str(), how) : open_work_file(work_, false);
      if (!fp_ && !work_.empty()) {
        sys::remove_regular_file(work_);
        work_.clear();
        fp_ = std::fopen(file.c_str(), how);
      }
    }
    if (!fp_) {
      const int err = errno;
      note_open_reason(file.empty() ? std::string("(blank name)") : file, err);
      note_open_failure(file.empty() ? std::string("(blank name)") : file, err);
    }
    else enter_open(this);
    if (fp_ && !app) held_ = hold_file(file, path, true);
    in_place_ = fp_ && !app && work_.empty();
    return fp_ != nullptr;
  }
  bool is_open() const { return fp_ != nullptr; }
  // `discard`: a data file is not put in place (the old one, or none, stays).
  // False when anything failed, and when the text was refused: a line judged
  // a data fault, or the output given up for an input of its file (the run's
  // fault either way; the old file, or none, stays).
  bool close(bool discard = false) {
    if (!fp_) return !failed_ && !refused_;
    discard = discard && !listing_;
    bool ok = discard || hand_over(true);
    if (std::fflush(fp_) != 0 || std::ferror(fp_)) ok = false;
    if (std::fclose(fp_) != 0) ok = false;
    fp_ = nullptr;
    leave_open(this);
    // Given up for an input of the same file: the old file stays whole.
    const bool gave_up = release_file(held_);
    held_ = 0;
    if (!work_.empty()) {
      // The old file stays whole unless the new one is.
      if (ok && !failed_ && !discard && !judged_bad_ && !gave_up) ok = sys::commit_replacement(work_, target_);
      else sys::remove_regular_file(work_);
      work_.clear();
    } else if (in_place_) {
      note_made(target_);
    }
    if (!ok) lost();
    // A file that holds a bad number (the run's fault, kept when its line
    // was written), or one given up for an input of its file, is not put
    // in place: no success either (a close asked to discard is none).
    refused_ = (judged_bad_ && !discard) || gave_up;
    return !failed_ && !refused_;
  }
  void set_listing(bool listing) { listing_ = listing; }
  // Free text put into the line being written (a line end within it ends
  // that line, and the text goes on as free text on the next).
  void put_text(std::string_view s) {
    if (!fp_) return;
    for (std::size_t at = 0;;) {
      std::size_t end = s.find('\n', at);
      if (end == std::string_view::npos) end = s.size();
      const std::size_t col = text_.size() - line_start_;
      if (end > at) {
        if (!binary_) free_.push_back({col, col + (end - at)});
        text_.append(s.data() + at, end - at);
      }
      if (end == s.size()) break;
      text_.push_back('\n');
      line_ended();
      at = end + 1;
    }
    drop_written();
  }
  // Closes the files still open at the end of the program (an object that
  // std::exit never destroys), so that each takes its place; at the end of
  // a run that ends on an error a data file does not.
  static void close_all_open(bool failed_run) {
    for (;;) {
      Buffer* b = nullptr;
      {
        std::lock_guard<std::mutex> hold(open_lock());
        if (open_list().empty()) return;
        b = open_list().back();
      }
      b->close(failed_run);
    }
  }
  const std::string& name() const { return name_; }
  bool failed() const { return failed_; }
  ~Buffer() override { close(); }

 protected:
  int_type overflow(int_type c) override {
    if (!fp_) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    text_.push_back(ch);
    if (ch == '\n') line_ended();
    drop_written();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (!fp_) return 0;
    const std::size_t from = text_.size();
    text_.append(s, static_cast<std::size_t>(n));
    for (std::size_t k = from; k < text_.size(); ++k)
      if (text_[k] == '\n') line_ended(k);
    drop_written();
    return n;
  }
  int sync() override {
    if (!fp_) return -1;
    return hand_over(true) && std::fflush(fp_) == 0 ? 0 : (lost(), -1);
  }

 private:
  static constexpr std::size_t block = 1u << 16;

  void line_ended(std::size_t at = std::string::npos) {
    if (at == std::string::npos) at = text_.size() - 1;
    ++lines_;
    if (!binary_) {
      std::string_view line(text_.data() + line_start_, at - line_start_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (check_line(name_, lines_, listing_, line, free_)) judged_bad_ = true;
      free_.clear();
    }
    line_start_ = at + 1;
    if (line_start_ - written_ >= block) hand_over(false);
  }
  // Writes the complete lines gathered (all of it with `all`) that are not
  // written yet.  A large text given at once is handed over block by block
  // as its lines are judged; what was written leaves the front of the text
  // once the whole text was gathered (drop_written), so that the rest is
  // not moved again for every block.
  bool hand_over(bool all) {
    const std::size_t n = all ? text_.size() : line_start_;
    if (n <= written_) return true;
    const bool ok = std::fwrite(text_.data() + written_, 1, n - written_, fp_) == n - written_;
    written_ = n;
    if (all) drop_written();
    if (!ok) lost();
    return ok;
  }
  void drop_written() {
    if (written_ == 0) return;
    text_.erase(0, written_);
    line_start_ = line_start_ >= written_ ? line_start_ - written_ : 0;
    written_ = 0;
  }
  void lost() {
    // With the system's error of the write, flush or close that failed
    // ("No space left on device"), as a unit's failed write keeps it.
    if (!failed_) record_failure(std::string(trim(name_.empty() ? std::string_view("(blank name)") : name_)));
    failed_ = true;
  }

  static std::mutex& open_lock() {
    static auto* m = new std::mutex;
    return *m;
  }
  static std::vector<Buffer*>& open_list() {
    static auto* l = new std::vector<Buffer*>;
    return *l;
  }
  static void enter_open(Buffer* b) {
    std::lock_guard<std::mutex> hold(open_lock());
    open_list().push_back(b);
  }
  static void leave_open(Buffer* b) {
    std::lock_guard<std::mutex> hold(open_lock());
    auto& l = open_list();
    l.erase(std::remove(l.begin(), l.end(), b), l.end());
  }

  std::FILE* fp_ = nullptr;
  std::string name_;
  std::string work_;    // the file written beside name_, empty when written in place
  std::string target_;  // the absolute name work_ replaces
  bool in_place_ = false;  // a file made or cut in place by this output (not one appended to)
  std::string text_;
  std::vector<TextSpan> free_;  // the free text of the line being written
  std::size_t line_start_ = 0;
  std::size_t written_ = 0;  // characters at the front of text_ already written
  long long lines_ = 0;
  bool binary_ = false;
  bool listing_ = false;
  bool failed_ = false;
  bool judged_bad_ = false;  // a line judged as a data file's failed: not put in place at close
  bool refused_ = false;     // the last file closed was refused (judged bad or given up)
  std::uint64_t held_ = 0;   // the file replaced, among the run's (0: none)
};

OutputFile::OutputFile() : std::ostream(nullptr), buf_(std::make_unique<Buffer>()) { rdbuf(buf_.get()); }

OutputFile::OutputFile(const std::string& file, std::ios::openmode mode) : OutputFile() { open(file, mode); }

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& file, std::ios::openmode mode) {
  const bool ok = buf_->open(file, mode);
  clear(ok ? std::ios::goodbit : std::ios::failbit);
  return ok;
}

bool OutputFile::is_open() const { return buf_->is_open(); }

bool OutputFile::close() {
  if (!buf_->is_open()) return !fail();
  const bool ok = buf_->close() && !bad();
  if (!ok) setstate(std::ios::badbit);
  return ok;
}

void OutputFile::discard() {
  if (buf_->is_open()) buf_->close(true);
  setstate(std::ios::badbit);
}

void OutputFile::mark_listing(bool listing) { buf_->set_listing(listing); }

OutputFile& OutputFile::text(std::string_view s) {
  if (good()) buf_->put_text(s);
  return *this;
}

OutputFile& OutputFile::write_marked(std::string_view whole, std::span<const TextPart> free) {
  // Line by line, each line's free parts (in column order) given as text.
  std::vector<TextPart> parts(free.begin(), free.end());
  std::stable_sort(parts.begin(), parts.end(), [](const TextPart& a, const TextPart& b) {
    return a.line != b.line ? a.line < b.line : a.from < b.from;
  });
  std::size_t next = 0;
  long long line = 0;
  for (std::size_t at = 0; at < whole.size();) {
    std::size_t end = whole.find('\n', at);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = whole.size();
    const std::string_view l = whole.substr(at, end - at);
    ++line;
    while (next < parts.size() && parts[next].line < line) ++next;
    std::size_t col = 0;
    for (; next < parts.size() && parts[next].line == line; ++next) {
      const TextPart& t = parts[next];
      if (t.from < col || t.from >= l.size()) continue;
      const std::size_t to = std::min(t.to, l.size());
      *this << l.substr(col, t.from - col);
      text(l.substr(t.from, to - t.from));
      col = to;
    }
    *this << l.substr(col);
    if (ended) *this << '\n';
    at = end + 1;
  }
  return *this;
}

MarkedText& MarkedText::add(std::string_view s) {
  for (std::size_t k = s.find('\n'); k != std::string_view::npos; k = s.find('\n', k + 1)) {
    ++line_;
    line_start_ = text_.size() + k + 1;
  }
  text_.append(s);
  return *this;
}

MarkedText& MarkedText::add_text(std::string_view s) {
  for (std::size_t at = 0;;) {
    std::size_t end = s.find('\n', at);
    if (end == std::string_view::npos) end = s.size();
    const std::size_t col = text_.size() - line_start_;
    if (end > at) parts_.push_back({line_, col, col + (end - at)});
    text_.append(s.substr(at, end - at));
    if (end == s.size()) break;
    add("\n");
    at = end + 1;
  }
  return *this;
}

std::ostream& operator<<(std::ostream& os, FreeText t) {
  if (auto* f = dynamic_cast<OutputFile*>(&os)) return f->text(t.text);
  return os << t.text;
}

const std::string& OutputFile::name() const { return buf_->name(); }

// The buffer of an InputFile: blocks read from the file, each searched for
// a NUL byte and a line past the bound before the stream is given it.
class InputFile::Buffer : public std::streambuf {
 public:
  bool open(const std::string& file, std::size_t max_line) {
    close();
    name_ = file;
    refusal_.clear();
    fault_.clear();
    bound_ = max_line > 0 ? max_line : max_text_line;
    const std::string path = native_path(file);
    if (path.empty()) return false;
    refusal_ = input_refusal(path);
    if (!refusal_.empty()) {
      refusal_ = input_refusal(file);
      return false;
    }
    refusal_ = input_under_output(std::string(trim(file)), path, true);
    if (!refusal_.empty()) {
      note_input_fault(refusal_);
      return false;
    }
    // Opened without waiting, and asked again what it is: a FIFO put in
    // the file's place since is refused too.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      refusal_ = "The file " + std::string(trim(file)) + " is not a file";
      return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    held_ = hold_file(std::string(trim(file)), path, false);
    // Zeros at the file's end, which a reader that stops at its last
    // record never reaches, are told when it is opened.
    if (bound_ != InputFile::binary) tail_fault(fd_, name_, bound_);
    block_.resize(block_size);
    setg(block_.data(), block_.data(), block_.data());
    start_ = mark_ = 0;
    since_line_ = 0;
    cut_ = padded_ = false;
    return true;
  }
  bool is_open() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    release_file(held_);
    held_ = 0;
    setg(nullptr, nullptr, nullptr);
  }
  void set_bound(std::size_t max_line) { bound_ = max_line > 0 ? max_line : max_text_line; }
  const std::string& refusal() const { return refusal_; }
  const std::string& fault() const { return fault_; }
  const std::string& name() const { return name_; }
  ~Buffer() override { close(); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Past the fault the stream fails (the istream sets its badbit), so
    // that the line that holds it is not taken as the file's last line.
    if (cut_) throw std::ios_base::failure(fault_);
    if (fd_ < 0 || padded_) return traits_type::eof();
    start_ += egptr() - eback();
    ssize_t n = 0;
    do n = ::read(fd_, block_.data(), block_.size());
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      setg(block_.data(), block_.data(), block_.data());
      return traits_type::eof();
    }
    std::size_t keep = static_cast<std::size_t>(n);
    // The DOS end-of-file byte as the file's last byte: the stream ends
    // before it.
    char past = 0;
    if (bound_ != InputFile::binary && block_[keep - 1] == dos_eof &&
        ::pread(fd_, &past, 1, start_ + static_cast<off_t>(keep)) == 0)
      --keep;
    // The byte-order mark of the file's start is no text: the stream begins
    // after it (its offsets stay the file's).
    const std::size_t from = start_ == 0 && bound_ != InputFile::binary && keep >= utf8_mark.size() &&
                                     std::string_view(block_.data(), utf8_mark.size()) == utf8_mark
                                 ? utf8_mark.size()
                                 : 0;
    if (from > 0) mark_ = static_cast<off_t>(from);
    for (std::size_t k = from; bound_ != InputFile::binary && k < keep; ++k) {
      const char c = block_[k];
      if (c == '\n') {
        since_line_ = 0;
      } else if (c == '\r') {
        // A CR alone ends a line as a LF does (the line ends of old
        // Macintosh files): the stream gives it as a LF, so that a reader's
        // getline ends the line there.  A CR LF pair stays as it is; the
        // byte after a CR at the block's end is read where it lies.
        since_line_ = 0;
        char next = 0;
        const bool lf = k + 1 < keep ? block_[k + 1] == '\n'
                                     : ::pread(fd_, &next, 1, start_ + static_cast<off_t>(keep)) == 1 && next == '\n';
        if (!lf) block_[k] = '\n';
      } else if ((c == 0 || c == dos_eof) && since_line_ == 0 &&
                 padding_from(fd_, start_ + static_cast<off_t>(k), true)) {
        // The zeros of the file's last block: its end.
        padded_ = true;
        keep = k;
      } else if (c == 0 || c == dos_eof || ++since_line_ > bound_) {
        refuse(start_ + static_cast<off_t>(k),
               c == 0 ? LineEnd::Nul : c == dos_eof ? LineEnd::DosEof : LineEnd::TooLong);
        keep = k;
      }
    }
    setg(block_.data(), block_.data() + std::min(from, keep), block_.data() + keep);
    if (keep <= from && cut_) throw std::ios_base::failure(fault_);
    if (keep <= from) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
  }
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
    if (fd_ < 0) return pos_type(off_type(-1));
    off_type target = off;
    if (dir == std::ios::cur) target += start_ + (gptr() - eback());
    if (dir == std::ios::end) {
      const off_t end = ::lseek(fd_, 0, SEEK_END);
      if (end < 0) return pos_type(off_type(-1));
      target += end;
      // The file's position is the block's end again until the seek below.
      ::lseek(fd_, start_ + (egptr() - eback()), SEEK_SET);
    }
    return seekpos(pos_type(target), std::ios::in);
  }
  pos_type seekpos(pos_type pos, std::ios::openmode) override {
    if (fd_ < 0 || off_type(pos) < 0) return pos_type(off_type(-1));
    // The file's start is the text's: after its byte-order mark.
    const off_type target = std::max<off_type>(off_type(pos), mark_);
    pos = pos_type(target);
    if (target >= start_ && target <= start_ + (egptr() - eback())) {
      setg(eback(), eback() + (target - start_), egptr());
      return pos;
    }
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) return pos_type(off_type(-1));
    start_ = static_cast<off_t>(target);
    setg(block_.data(), block_.data(), block_.data());
    since_line_ = 0;
    cut_ = padded_ = false;
    return pos;
  }

 private:
  static constexpr std::size_t block_size = 1u << 16;

  // The stream ends at `at`: the message with the line of that byte.
  void refuse(off_t at, LineEnd why) {
    cut_ = true;
    long long line = 1;
    bool cr = false;
    std::string head;
    char b[1 << 14];
    for (off_t from = 0; from < at;) {
      const ssize_t n = ::pread(fd_, b, static_cast<std::size_t>(std::min<off_t>(sizeof b, at - from)), from);
      if (n <= 0) break;
      line += line_ends(b, static_cast<std::size_t>(n), cr);
      if (from == 0) head.assign(b, static_cast<std::size_t>(std::min<ssize_t>(n, 2)));
      from += n;
    }
    if (line > 1) head.clear();
    fault_ = refuse_text(name_, line, why, head, bound_);
  }

  int fd_ = -1;
  std::vector<char> block_;
  off_t start_ = 0;  // the file's offset of the block's first byte
  off_t mark_ = 0;   // the bytes of the byte-order mark at the file's start
  std::size_t since_line_ = 0;
  std::size_t bound_ = max_text_line;
  bool cut_ = false;
  bool padded_ = false;  // the zeros of the last block reached: the end
  std::uint64_t held_ = 0;  // the file among the run's inputs
  std::string name_, refusal_, fault_;
};

InputFile::InputFile() : std::istream(nullptr), buf_(std::make_unique<Buffer>()) { rdbuf(buf_.get()); }

InputFile::InputFile(const std::string& file, std::ios::openmode mode, std::size_t max_line) : InputFile() {
  open(file, mode, max_line);
}

InputFile::InputFile(const std::filesystem::path& file, std::ios::openmode mode, std::size_t max_line)
    : InputFile() {
  open(file.string(), mode, max_line);
}

InputFile::InputFile(const char* file, std::ios::openmode mode, std::size_t max_line) : InputFile() {
  open(std::string(file ? file : ""), mode, max_line);
}

InputFile::~InputFile() = default;

bool InputFile::open(const std::string& file, std::ios::openmode mode, std::size_t max_line) {
  const bool ok = buf_->open(file, max_line);
  clear(ok ? std::ios::goodbit : std::ios::failbit);
  if (ok && (mode & std::ios::ate)) seekg(0, std::ios::end);
  return ok;
}

bool InputFile::open(const std::filesystem::path& file, std::ios::openmode mode, std::size_t max_line) {
  return open(file.string(), mode, max_line);
}

bool InputFile::open(const char* file, std::ios::openmode mode, std::size_t max_line) {
  return open(std::string(file ? file : ""), mode, max_line);
}

bool InputFile::is_open() const { return buf_->is_open(); }

void InputFile::close() { buf_->close(); }

void InputFile::set_max_line(std::size_t max_line) { buf_->set_bound(max_line); }

const std::string& InputFile::refusal() const { return buf_->refusal(); }

const std::string& InputFile::fault() const { return buf_->fault(); }

const std::string& InputFile::name() const { return buf_->name(); }

namespace {

void close_open_outputs(bool failed_run) { OutputFile::Buffer::close_all_open(failed_run); }

// A program that returns from main or calls std::exit with status 0 after a
// fault ends with status 1.  The check is registered before any static
// object is made, so it runs after their destructors (which may close
// units) and after every other handler registered later.
#if defined(__GLIBC__)
void at_process_end(int status, void*) {
  sys::hold_end_while_stopping();
  const int ending = status != 0 || write_fault() ? (status != 0 ? status : 1) : 0;
  close_at_end(ending);
  close_open_outputs(ending != 0);
  const int s = end_status(status);
  if (s != status) {
    std::fflush(nullptr);
    std::_Exit(s);
  }
}
__attribute__((constructor(101))) void install_end_check() { on_exit(at_process_end, nullptr); }
#endif

}  // namespace

}  // namespace brtl::units
