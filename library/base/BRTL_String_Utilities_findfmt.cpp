/*
 * Turns one line of free-format data into the fixed-width format that reads it; no value is
 * converted here. FindFMT obtains the line and walks the descriptor letter by letter: field_code
 * classifies the letter, numeric_field or char_field measures the field and advances the shared
 * position p, and build_descriptor appends the result. Helpers signal faults through findfmt_code,
 * which FindFMT tests after measuring a field and after extending the format. findfmt_line runs on
 * from call to call until init_findfmt sets it again, so files read in turn need a reset between
 * them.
 */
#include "BRTL_String_Utilities_findfmt.h"

#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_String_Utilities {

namespace {

// Indexed directly by findfmt_code, so the order is fixed: fail(12) must find "incomplete number"
// at index 12. The bound 12 is repeated in findfmt_message and findfmt_err and has to move with
// the table's size.
constexpr std::array<std::string_view, 13> messages = {
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
};

// Out of line: GCC sees the copy of a temporary into a fixed text as a
// possible overrun otherwise.
[[gnu::noinline]] void set_line(std::size_t i, const std::string& s) { findfmt_report.lines[i] = s; }

void add_report_line(std::string_view s) {
  // Lines beyond the fifth are dropped silently, which keeps the index inside the array.
  if (findfmt_report.line_count < 5) findfmt_report.lines[static_cast<std::size_t>(findfmt_report.line_count++)] = s;
}

// findfmt_err and the closing line.
void report(std::string_view aline, int p) {
  findfmt_err(aline, p);
  add_report_line(" => Please check your input file at line: " + brtl::fmt::edit_i(findfmt_line, 6) + " !");
}

// Character codes are laid out so that code - 48 is the maximum width: '9' is 57 and gives 9, and
// A to E continue at 58 to 62, so 'C' gives 12. Only upper case is recognised; 0 marks an invalid
// letter.
int field_code(char c) {
  if (c == 'I') return -1;
  if (c == 'F') return -2;
  if (c >= '1' && c <= '9') return c;
  if (c >= 'A' && c <= 'E') return 58 + (c - 'A');
  return 0;
}

bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exp(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Character field: returns the skip count; may change the code (width read).
int char_field(int& code, int& p, const std::string& line, int len) {
  if (p >= len) return 0;
  int s = 0;
  // From index 2 on, a blank or tab must separate this field from the previous one. A text longer
  // than its field therefore ends in code 10 when the next character field starts on the leftover
  // characters.
  if (p >= 2) {
    char c = line[static_cast<std::size_t>(p)];
    ++p;
    if (c != ' ' && c != '\t') {
      findfmt_code = 10;
      return 0;
    }
    ++s;
  }
  while (p < len && line[static_cast<std::size_t>(p)] == ' ') {
    ++p;
    ++s;
  }
  if (p >= len) return s;
  // The limit is a maximum; the field ends earlier at a blank or tab.
  int limit = code - 48, n = 0;
  while (n < limit && p < len && line[static_cast<std::size_t>(p)] != ' ' && line[static_cast<std::size_t>(p)] != '\t') {
    ++p;
    ++n;
  }
  if (n == 0) {
    ++p;  // the tab
    findfmt_code = 8;
    return 0;
  }
  // The width found replaces the width allowed: field 5 on "Fe1 12" becomes code 51, hence a3.
  code = 48 + n;
  return s;
}

// Numeric field: returns its width; sets findfmt_code on a fault.
int numeric_field(int code, int& p, std::string& line, int len) {
  const bool real = code == -2;
  const int start = p;
  int c = 0;
  bool sign = false, first = true;
  auto fail = [&](int k) {
    // Moves p past the character so that the position handed to report counts it.
    ++p;  // the offending character is consumed
    findfmt_code = k;
    return c;
  };
  while (true) {
    if (p >= len) return c;
    char ch = line[static_cast<std::size_t>(p)];
    if (ch == '\t') {
      if (first && p != 0) {
        // The tab is overwritten in the caller's line because it lies within the width being
        // counted, and the format built here will read that column as part of the number.
        line[static_cast<std::size_t>(p)] = ' ';
        ++p;
        ++c;
        first = false;
        continue;
      }
      if (sign) return fail(12);
      return c;
    }
    if (ch == ' ') {
      if (sign) return fail(12);
      ++p;
      ++c;
      first = false;
      continue;
    }
    if (is_sign(ch)) {
      ++p;
      ++c;
      sign = true;
      first = false;
      continue;
    }
    break;
  }
  // First significant character.
  char ch = line[static_cast<std::size_t>(p)];
  // `first` is still true only when no blank, tab or sign came before the digit or point. A sign
  // is enough to separate two numbers.
  if (start >= 2 && first) return fail(10);
  bool point = false;
  if (ch == '.') {
    if (!real) return fail(3);
    point = true;
  } else if (is_exp(ch)) {
    return fail(real ? 11 : 5);
  } else if (ch < '0' || ch > '9') {
    return fail(7);
  }
  ++p;
  ++c;
  char prev = ch;
  while (p < len) {
    ch = line[static_cast<std::size_t>(p)];
    if (ch == ' ' || ch == '\t') {
      if (is_sign(prev)) return fail(12);
      return c;
    }
    if (is_sign(ch)) {
      if (is_sign(prev)) return fail(4);
      // A sign inside a number is accepted only after an exponent letter of a real field.
      // Elsewhere it starts the next field: "12-5" read with II gives i2,i2.
      if (!(real && is_exp(prev))) return c;
    } else if (ch == '.') {
      if (point) return fail(4);
      if (!real) return fail(3);
      point = true;
    } else if (is_exp(ch)) {
      if (is_sign(prev)) return fail(11);
      if (prev == ch) return fail(4);
    } else if (ch < '0' || ch > '9') {
      return fail(7);
    }
    ++p;
    ++c;
    prev = ch;
  }
  return c;
}

}  // namespace

void init_findfmt(std::optional<int> nline) {
  findfmt_line = nline.value_or(0);
  findfmt_report.line_count = 0;
  for (auto& l : findfmt_report.lines) l.clear();
}

void inc_linenum(int n) { findfmt_line += n; }

std::string_view findfmt_message(int code) {
  if (code < 0 || code > 12) return {};
  return messages[static_cast<std::size_t>(code)];
}

void findfmt_err(std::string_view aline, int nc) {
  const int code = findfmt_code;
  if (code == 0 || code == -1) return;
  auto& r = findfmt_report;
  r.line_count = 1;
  if (code < -1) {
    // Undoes the encoding -100 - s: code -103 shows status 3.
    set_line(0, " FindFMT: data line QUOVANT read error nber:" + brtl::fmt::edit_i(-100 - code, 4));
  } else if (code <= 12) {
    set_line(0, " " + std::string(messages[static_cast<std::size_t>(code)]));
  } else {
    // Codes of 100 and more are written in full rather than as asterisks.
    std::string n = brtl::fmt::edit_i(code, 2);
    if (n[0] == '*') n = brtl::fmt::edit_i(code, 0);
    set_line(0, " FMT decode error number:" + n);
  }
  int n = static_cast<int>(brtl::len_trim(aline));
  if (n < 1) n = 1;
  r.line_count = 2;
  // Blank, two quotes and 129 characters fill the 132-character report line exactly; longer data
  // is shown without quotes.
  if (n <= 129) {
    set_line(1, " '" + std::string(aline.substr(0, static_cast<std::size_t>(n))) + "'");
  } else {
    set_line(1, " " + std::string(aline));
  }
  if (nc == 1) {
    r.line_count = 3;
    set_line(2, "   ^----");
  } else if (nc >= 2) {
    r.line_count = 3;
    set_line(2, " " + std::string(static_cast<std::size_t>(nc - 1), '-') + "^");  // cut at 132 characters
  }
}

namespace {

// buildfmt; with `grows` the text is lengthened instead of running out.
void build_descriptor(int fmt_code, int nc, int& ifmt, std::string& fmtstring, bool grows) {
  // `nc` is the total width for a number but the count of skipped characters for a text field:
  // code 51 with nc = 1 gives "tr1,a3,".
  std::string d;
  if (fmt_code == -1 || fmt_code == -2) {
    d = (fmt_code == -1 ? "i" : "f") + std::to_string(nc) + (fmt_code == -2 ? ".0" : "");
  } else {
    if (nc > 0) d = "tr" + std::to_string(nc) + ",";
    d += "a" + std::to_string(fmt_code - 48);
  }
  d += ",";
  for (char c : d) {
    // `ifmt` is the 1-based position of the last character written and so also the 0-based index
    // of the next one.
    if (static_cast<std::size_t>(ifmt) + 1 > fmtstring.size()) {
      if (!grows) {
        findfmt_code = 9;
        return;
      }
      fmtstring.resize(static_cast<std::size_t>(ifmt) + 1, ' ');
    }
    fmtstring[static_cast<std::size_t>(ifmt)] = c;
    ++ifmt;
  }
}

}  // namespace

void buildfmt(int fmt_code, int nc, int& ifmt, std::string& fmtstring) {
  // Growth is decided anew at each call, and a text that has grown is no longer empty. FindFMT
  // avoids this by fixing `grows` once, before it stores "()".
  build_descriptor(fmt_code, nc, ifmt, fmtstring, fmtstring.empty());
}

void FindFMT(int lun, std::string& aline, std::string_view fmtfields, std::string& fmtstring,
             std::optional<int> idebug, bool cmt) {
  // An empty text grows with the format (and ends as long as it); a text of
  // a declared length keeps it.
  const bool grows = fmtstring.empty();
  if (grows) fmtstring = "()";
  else brtl::assign(fmtstring, "()");
  // Keeps the opening parenthesis; the first descriptor overwrites the closing one.
  int ifmt = 1;
  findfmt_code = 0;
  // Counts the line about to be used; the read loop adds one more for each line it skips, so
  // reports name the line where the data stands.
  ++findfmt_line;

  if (brtl::len_trim(fmtfields) == 0) {
    findfmt_code = 1;
    report(aline, 0);
    return;
  }
  const std::string fields = brtl::upper(brtl::trim_right(fmtfields));

  int len = 0;
  if (lun < 1) {
    len = static_cast<int>(brtl::len_trim(aline));
  } else {
    while (true) {
      std::string rec;
      int st = brtl::units::read_line(lun, rec);
      if (st == brtl::units::io_eof) {
        findfmt_code = -1;
        add_report_line(" => Non FATAL End of file !,  logical unit: " + brtl::fmt::edit_i(lun, 4));
        return;
      }
      if (st != brtl::units::io_ok) {
        findfmt_code = -100 - st;
        report(aline, 0);
        return;
      }
      rec = brtl::adjustl(rec);
      // `fields` cannot be empty here, since a blank descriptor has already returned with code 1.
      // With a character field last, the marks stay in the line as possible data.
      if (cmt && (fields.back() == 'F' || fields.back() == 'I')) {
        for (char mark : {'#', '!'}) {
          std::size_t q = rec.find(mark);
          if (q != std::string::npos && q > 0) rec.resize(q);
        }
      }
      if (aline.empty()) aline.assign(brtl::trim_right(rec));
      else brtl::assign(aline, rec);
      len = static_cast<int>(brtl::len_trim(aline));
      if (idebug && *idebug > 0) brtl::units::write_line(*idebug, brtl::trim_right(aline));
      if (len > 0 && aline[0] != '!' && aline[0] != '#') break;
      ++findfmt_line;
    }
  }

  int p = 0;
  for (std::size_t j = 0; j < fields.size(); ++j) {
    int code = field_code(fields[j]);
    if (code == 0) {
      findfmt_code = 6;
      report(aline, p);
      return;
    }
    int count = 0;
    if (code < 0) {
      count = numeric_field(code, p, aline, len);
      if (findfmt_code == 0 && count == 0) {
        findfmt_code = 8;  // nothing in the field: no report
        return;
      }
    } else {
      count = char_field(code, p, aline, len);
    }
    if (findfmt_code != 0) {
      report(aline, p);
      return;
    }
    build_descriptor(code, count, ifmt, fmtstring, grows);
    if (findfmt_code != 0) {
      report(aline, p);
      return;
    }
    if (j + 1 >= fields.size()) break;
    if (p >= len) {
      // The line is exhausted: the remaining fields get a one-column read.
      for (std::size_t k = j + 1; k < fields.size(); ++k) {
        int c2 = field_code(fields[k]);
        if (c2 == 0) {
          findfmt_code = 6;
          report(aline, p);
          return;
        }
        // The 1 is a width for numbers but a skip for text: with fields II4 and the line "12", the
        // format becomes (i2,i1,tr1,a4).
        build_descriptor(c2, 1, ifmt, fmtstring, grows);
        if (findfmt_code != 0) {
          report(aline, p);
          return;
        }
      }
      break;
    }
  }
  // Replaces the comma after the last descriptor. Returns on a fault skip this step, so the format
  // is complete only when findfmt_code is 0.
  fmtstring[static_cast<std::size_t>(ifmt - 1)] = ')';
}

}  // namespace BRTL_String_Utilities
