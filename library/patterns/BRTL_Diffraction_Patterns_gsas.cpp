#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_unended_line.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace u = brtl::units;
using text::fail;

// One fixed-width field: blank reads as 0, a field without a point as a
// whole number.
bool field(std::string_view rec, std::size_t at, std::size_t w, float& v) {
  std::string_view f = at < rec.size() ? rec.substr(at, w) : std::string_view();
  std::string_view t = text::right_trim(text::left(f));
  if (t.empty()) {
    v = 0.0f;
    return true;
  }
  // Blanks inside a numeric field are ignored.
  std::string packed;
  for (char c : t)
    if (c != ' ') packed += c;
  return text::to_real(packed, v);
}

// Reads records of `widths` fields each (repeated across the record) until
// `need` values are read.  A record that cannot be read, or the end of the
// file, ends the data: the unit is stepped back one record and the values
// read so far are kept.
// The record, when the last `records` ended at one that begins like a
// number but does not read in its fields (a word glued to a count shifts
// them): a record spoilt, not the end of the data; empty otherwise.  Its
// line of the file in spoilt_line, the records read from after line `after`.
// A record holding a tab among its fields is spoilt too: a tab written for
// blanks moves every field after it (spoilt_tab: the word that holds it).
std::string spoilt_record;
std::string spoilt_tab;
long spoilt_line = 0;

std::vector<float> records(int unit, const std::vector<std::size_t>& widths, int groups, std::size_t need,
                           long after) {
  spoilt_record.clear();
  spoilt_tab.clear();
  std::size_t columns = 0;
  for (std::size_t w : widths) columns += w * static_cast<std::size_t>(groups);
  std::vector<float> out;
  out.reserve(std::min<std::size_t>(need, std::size_t{1} << 20));
  std::string rec;
  while (out.size() < need) {
    int st = u::read_line(unit, rec);
    if (st != u::io_ok) break;
    ++after;
    // (a record of words, the next BANK line, ends the data as before)
    if (const std::string_view tab = brtl::bounds::column_tab(rec, columns);
        !tab.empty() && brtl::begins_like_number(rec)) {
      spoilt_record = std::string(text::right_trim(rec));
      spoilt_tab = tab;
      spoilt_line = after;
      break;
    }
    std::vector<float> vals;
    bool ok = true;
    std::size_t at = 0;
    for (int g = 0; g < groups && ok; ++g)
      for (std::size_t w : widths) {
        float v = 0.0f;
        if (!field(rec, at, w, v)) {
          ok = false;
          break;
        }
        vals.push_back(v);
        at += w;
      }
    if (!ok) {
      // Values written in quotes by a spreadsheet ("1","400",...) begin like
      // numbers too: a record spoilt, not words that end the data (their
      // points were left at 0 without a word).
      const std::string_view t = brtl::trim(rec);
      const bool quoted = !t.empty() && (t[0] == '"' || t[0] == '\'') && brtl::begins_like_number(t.substr(1));
      if (brtl::begins_like_number(rec) || quoted) {
        spoilt_record = std::string(text::right_trim(rec));
        spoilt_line = after;
      }
      u::backspace(unit);
      break;
    }
    // A field past the record's text is no value (a line of two points
    // gave eight more of zero), and ends the data; on the file's last line,
    // unended, a field its end cuts ("      33" cut to "      3") is none
    // either.
    const std::size_t text_end = text::right_trim(rec).size();
    const bool unended = u::last_line_unended(unit);
    std::size_t start = 0, whole = 0;
    for (int g = 0; g < groups; ++g)
      for (std::size_t w : widths) {
        if (unended ? start + w <= text_end : start < text_end) ++whole;
        start += w;
      }
    const bool short_record = whole < vals.size();
    vals.resize(std::min(vals.size(), whole));
    for (float v : vals)
      if (out.size() < need) out.push_back(v);
    if (short_record) break;
  }
  return out;
}

// A bank whose records end before its NCHAN points (the file cut short):
// the whole points read are the bank's, said in the read's warning; a bank
// of none is refused.  False when refused.
bool points_read(int unit, std::size_t& n, std::size_t values, std::size_t per_point, int& npts) {
  const std::size_t read = std::min(n, values / per_point);
  if (read == n) return true;
  const std::string name(brtl::trim(u::file_name(unit)));
  if (read == 0) {
    fail(" => Error in the GSAS file " + name + ": the file ends before the first point of the bank (" +
         std::to_string(n) + " points of NCHAN): it is cut short");
    return false;
  }
  warn_diffpatt_mess = "the file " + name + " ends before the bank's NCHAN points, as a file cut short: " +
                       std::to_string(read) + " of " + std::to_string(n) + " points read";
  n = read;
  npts = static_cast<int>(read);
  return true;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

}  // namespace

void Read_Pattern_GSAS(int unit, DIFFRACTION_PATTERN_TYPE& p, std::optional<std::string_view> tof_tag) {
  init_err_diffpatt();
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  const bool tof = tof_tag.has_value();
  int wanted = 1;
  if (tof) {
    std::string tag(*tof_tag);
    tag.resize(4, ' ');
    if (tag[3] != ' ') {
      int b = 0;
      if (BRTL_String_Utilities::detail::read_free_int(std::string_view(tag).substr(3), b)) wanted = b;
    }
  }
  const float divisor = tof ? 1.0f : 100.0f;
  std::string line;
  bool found = false;
  long line_no = 0;  // of the last line read
  // The header may be of any length: the first line that begins with BANK
  // opens the first bank.
  for (int i = 1;; ++i) {
    if (u::read_line(unit, line) != u::io_ok) break;
    ++line_no;
    if (i == 1) p.Title = std::string_view(line).substr(0, std::min<std::size_t>(80, line.size()));
    if (line.substr(0, 4) == "BANK") {
      found = true;
      break;
    }
  }
  if (!found) return fail(" => Error in the input GSAS-file: BANK not found!");
  std::vector<std::string> w;
  for (;;) {
    std::string rest = line.size() > 4 ? line.substr(4, 76) : std::string();
    w.clear();
    std::size_t i = 0;
    while (i < rest.size()) {
      while (i < rest.size() && rest[i] == ' ') ++i;
      if (i >= rest.size()) break;
      std::size_t j = i;
      while (j < rest.size() && rest[j] != ' ') ++j;
      w.push_back(rest.substr(i, j - i));
      i = j;
    }
    int bank = 0;
    if (!w.empty() && BRTL_String_Utilities::detail::read_free_int(w[0], bank) && bank == wanted) break;
    bool next = false;
    while (u::read_line(unit, line) == u::io_ok)
      if (++line_no; line.substr(0, 4) == "BANK") {
        next = true;
        break;
      }
    if (!next)
      return fail(" Error in Intensity file, BANK number: " + brtl::fmt::edit_i(wanted, 2) + " not found!");
  }
  // NCHAN, NREC, BINTYP, BCOEF1..4, TYPE.
  int nchan = 0;
  if (w.size() < 2 || !BRTL_String_Utilities::detail::read_free_int(w[1], nchan) || nchan < 1)
    return fail(" Error in Intensity file, check your instr parameter!");
  const std::string bintyp = w.size() > 3 ? upper(w[3].substr(0, 8)) : std::string();
  float bcoef[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k)
    if (w.size() > static_cast<std::size_t>(4 + k)) text::to_real(w[4 + k], bcoef[k]);
  const std::string type = w.size() >= 9 ? upper(w[8].substr(0, 8)) : std::string("STD");
  std::size_t n = static_cast<std::size_t>(nchan);
  p.Npts = nchan;
  auto sized = [&]() {
    // The points after a spoilt record were left at 0 without a word.
    if (!spoilt_record.empty()) {
      fail(" => Error in the GSAS file: a data record cannot be read: " +
           (spoilt_tab.empty() ? spoilt_record.substr(0, 80)
                               : brtl::bounds::tab_in_word(spoilt_tab) + ", the fields are read by column") +
           " (line " + std::to_string(spoilt_line) + ")");
      return false;
    }
    Allocate_Diffraction_Pattern(p);
    return !err_diffpatt;
  };
  auto constant_range = [&]() {
    p.X_Min = bcoef[0] / divisor;
    p.Step = bcoef[1] / divisor;
    p.X_Max = p.X_Min + static_cast<float>(p.Npts - 1) * p.Step;
    for (std::size_t i = 0; i < n; ++i) p.X[i] = p.X_Min + static_cast<float>(i) * p.Step;
  };
  if (type == "STD") {
    p.Constant_Step = true;
    if (bintyp != "CONST") return fail(" => Only BINTYP=CONST is allowed for STD data");
    std::vector<float> v = tof ? records(unit, {8}, 10, n, line_no) : records(unit, {2, 6}, 10, 2 * n, line_no);
    if (spoilt_record.empty() && !points_read(unit, n, v.size(), tof ? 1 : 2, p.Npts)) return;
    if (!sized()) return;
    constant_range();
    for (std::size_t i = 0; i < n; ++i) {
      float counters = 1.0f, y = 0.0f;
      if (tof) {
        if (i < v.size()) y = v[i];
      } else if (2 * i + 1 < v.size()) {
        counters = v[2 * i];
        y = v[2 * i + 1];
      }
      if (counters == 0.0f) counters = 1.0f;
      p.Y[i] = y;
      p.Sigma[i] = std::fabs(y) / counters;
    }
  } else if (type == "ESD") {
    if (bintyp != "CONST") return fail(" => Only BINTYP=CONST is allowed for ESD data");
    p.Constant_Step = true;
    std::vector<float> v = records(unit, {8}, 10, 2 * n, line_no);
    if (spoilt_record.empty() && !points_read(unit, n, v.size(), 2, p.Npts)) return;
    if (!sized()) return;
    constant_range();
    for (std::size_t i = 0; i < n; ++i) {
      const float y = 2 * i < v.size() ? v[2 * i] : 0.0f;
      const float s = 2 * i + 1 < v.size() ? v[2 * i + 1] : 0.0f;
      p.Y[i] = y;
      p.Sigma[i] = s * s;
    }
  } else if (type == "ALT") {
    if (bintyp != "RALF" && bintyp != "CONST") {
      if (!sized()) return;
      fail(" =>  Only BINTYP=RALF or CONST is allowed for ALT data");
      set_y_limits(p);
      return;
    }
    std::vector<float> v = records(unit, {8, 7, 5}, 4, 3 * n, line_no);
    if (spoilt_record.empty() && !points_read(unit, n, v.size(), 3, p.Npts)) return;
    if (!sized()) return;
    for (std::size_t i = 0; i < n; ++i) {
      p.X[i] = (3 * i < v.size() ? v[3 * i] : 0.0f) * 0.03125f;
      p.Y[i] = 3 * i + 1 < v.size() ? v[3 * i + 1] : 0.0f;
      p.Sigma[i] = 3 * i + 2 < v.size() ? v[3 * i + 2] : 0.0f;
    }
    if (bintyp == "RALF") {
      p.Constant_Step = false;
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const float wbin = p.X[i + 1] - p.X[i];
        p.Y[i] = p.Y[i] * 1000.0f / wbin;
        const float s = p.Sigma[i] * 1000.0f / wbin;
        p.Sigma[i] = s * s;
      }
      p.Npts = static_cast<int>(n) - 1;
      p.X_Min = bcoef[0] / 32.0f;
      p.Step = bcoef[1] / 32.0f;
      p.X_Max = p.Npts >= 1 ? p.X[static_cast<std::size_t>(p.Npts - 1)] : 0.0f;
    } else {
      p.Constant_Step = true;
      for (std::size_t i = 0; i < n; ++i) p.Sigma[i] = p.Sigma[i] * p.Sigma[i];
      p.X_Min = bcoef[0];
      p.Step = bcoef[1];
      p.X_Max = p.X[n - 1];
    }
  } else {
    // No records of another type are read (FXY, FXYE, as GSAS-II writes a
    // bank): the bank is refused by its type, not as a pattern of zeros.
    return fail(" => The GSAS data type " + type + " is not one this reader takes (it reads STD, ESD and ALT)");
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
