#include "BRTL_String_Utilities_keys.h"

#include <algorithm>

#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_String_Utilities {

namespace {

// Opens the file for reading on a free unit, or rewinds the unit it is
// already open on.  Returns the unit (-1 when none) and whether it was open.
int connect(std::string_view filename, bool& was_open) {
  filename = brtl::trim_right(filename);
  int u = brtl::units::unit_of(filename);
  was_open = u >= 0;
  if (was_open) {
    brtl::units::rewind(u);
    return u;
  }
  get_logunit(u);
  if (u < 0) return -1;
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Old;
  spec.action = brtl::units::Action::Read;
  if (brtl::units::open(u, filename, spec) != brtl::units::io_ok) return -1;
  return u;
}

// Out of line: GCC takes the copy of a temporary into the message for a
// possible overrun otherwise.
[[gnu::noinline]] void fail(const std::string& m) { brtl::set_error(err_string, err_string_mess, m); }

void put(std::string& out, std::string_view v) {
  if (out.empty()) out.assign(brtl::trim_right(v));
  else brtl::assign(out, v);
}

// The common search: the 0-based index of the first matching line and the
// rest after the keyword's word, taken from the line as it was (lower =
// false) or from its lower-case copy.  -1 when no line matches.
long search(std::span<const std::string> filevar, int nline_ini, int nline_end, std::string_view keyword,
            const std::optional<std::string_view>& comment, bool lower, std::string& rest) {
  const std::string key = brtl::lower(brtl::adjustl(keyword));
  const char mark = comment && !comment->empty() ? (*comment)[0] : ' ';
  const long first = std::max(nline_ini, 1);
  const long last = std::min<long>(nline_end, static_cast<long>(filevar.size()));
  for (long i = first; i <= last; ++i) {
    std::string line = brtl::adjustl(filevar[static_cast<std::size_t>(i - 1)]);
    if (brtl::len_trim(line) == 0 || line[0] == '!' || (mark != ' ' && line[0] == mark)) continue;
    std::string low = brtl::lower(line);
    std::size_t k = low.find(key);
    if (k == std::string::npos) continue;
    rest = (lower ? low : line).substr(k);
    cutst(rest);
    return i - 1;
  }
  return -1;
}

}  // namespace

void number_lines(std::string_view filename, int& n, std::optional<std::string_view> input_string) {
  n = 0;
  if (!brtl::units::file_exists(brtl::trim_right(filename))) return;
  bool was_open = false;
  int u = connect(filename, was_open);
  if (u < 0) return;
  const bool test = input_string.has_value();
  const std::string start = test ? brtl::upper(brtl::trim_right(*input_string)) : std::string();
  const std::size_t nl = std::min<std::size_t>(start.size(), 256);
  std::string rec;
  int rc = brtl::units::io_ok;
  while ((rc = brtl::units::read_line(u, rec)) == brtl::units::io_ok) {
    std::string buf = brtl::adjustl(brtl::pad(rec, 256));
    if (test && brtl::upper(std::string_view(buf).substr(0, nl)) == std::string_view(start).substr(0, nl)) break;
    ++n;
  }
  // A file that is no text (a NUL byte, a line without end) is refused
  // with its line: the error pair says so, and no line of it counts.
  if (rc == brtl::units::io_not_text) {
    fail(brtl::units::read_fault(u));
    n = 0;
  }
  if (was_open) brtl::units::rewind(u);
  else brtl::units::close(u);
}

void reading_lines(std::string_view filename, int nlines, std::span<std::string> lines) {
  init_err_string();
  std::string_view name = brtl::trim_right(filename);
  if (!brtl::units::file_exists(name)) {
    fail("The file" + std::string(name) + " does not exist ");
    return;
  }
  bool was_open = false;
  int u = connect(filename, was_open);
  if (u < 0) {
    fail("The file" + std::string(name) + " cannot be opened ");
    return;
  }
  const std::size_t n = std::min<std::size_t>(nlines > 0 ? static_cast<std::size_t>(nlines) : 0, lines.size());
  std::string rec;
  for (std::size_t i = 0; i < n; ++i) {
    if (const int rc = brtl::units::read_line(u, rec); rc != brtl::units::io_ok) {
      // A file that is no text is refused with its line.
      if (rc == brtl::units::io_not_text) fail(brtl::units::read_fault(u));
      break;
    }
    if (lines[i].empty()) lines[i] = rec;
    else brtl::assign(lines[i], rec);
  }
  if (!was_open) brtl::units::close(u);
}

void read_key_str(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                  std::string& string, std::optional<std::string_view> comment) {
  put(string, "");
  std::string rest;
  long i = search(filevar, nline_ini, nline_end, keyword, comment, false, rest);
  if (i < 0) return;
  put(string, rest);
  nline_ini = static_cast<int>(i + 1);
}

void read_key_strval(std::span<const std::string> filevar, int& nline_ini, int nline_end,
                     std::string_view keyword, std::string& string, std::optional<std::span<float>> vet,
                     std::optional<std::span<int>> ivet, int* iv, std::optional<std::string_view> comment) {
  const bool nums = vet && ivet && iv;
  if (nums) {
    std::fill(vet->begin(), vet->end(), 0.0f);
    std::fill(ivet->begin(), ivet->end(), 0);
    *iv = 0;
  }
  put(string, "");
  std::string rest;
  long i = search(filevar, nline_ini, nline_end, keyword, comment, false, rest);
  if (i < 0) return;
  put(string, rest);
  nline_ini = static_cast<int>(i + 1);
  if (nums && brtl::len_trim(rest) > 0) {
    GETNUM(brtl::pad(rest, filevar[static_cast<std::size_t>(i)].size()), *vet, *ivet, *iv);
    if (*iv <= 0) {
      std::fill(vet->begin(), vet->end(), 0.0f);
      std::fill(ivet->begin(), ivet->end(), 0);
    }
  }
}

void read_key_value(std::span<const std::string> filevar, int& nline_ini, int nline_end, std::string_view keyword,
                    std::span<float> vet, std::span<int> ivet, int& iv, std::optional<std::string_view> comment,
                    std::string* line_key) {
  iv = 0;
  std::fill(vet.begin(), vet.end(), 0.0f);
  std::fill(ivet.begin(), ivet.end(), 0);
  std::string rest;
  long i = search(filevar, nline_ini, nline_end, keyword, comment, true, rest);
  if (i < 0) return;
  GETNUM(rest, vet, ivet, iv);
  if (line_key) put(*line_key, rest);
  if (!err_string) nline_ini = static_cast<int>(i + 1);
}

void read_key_valuestd(std::span<const std::string> filevar, int& nline_ini, int nline_end,
                       std::string_view keyword, std::span<float> vet1, std::span<float> vet2, int& iv,
                       std::optional<std::string_view> comment) {
  iv = 0;
  std::fill(vet1.begin(), vet1.end(), 0.0f);
  std::fill(vet2.begin(), vet2.end(), 0.0f);
  std::string rest;
  long i = search(filevar, nline_ini, nline_end, keyword, comment, true, rest);
  if (i < 0) return;
  getnum_std(rest, vet1, vet2, iv);
  if (!err_string) nline_ini = static_cast<int>(i + 1);
}

}  // namespace BRTL_String_Utilities
