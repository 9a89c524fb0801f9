#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_Math_General_spline.h"
#include "BRTL_String_Utilities_findfmt.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace u = brtl::units;
namespace su = BRTL_String_Utilities;
using text::fail;

const char* kHeaderMessage = " Error reading a profile DATA file of XYSigma format";

std::string line180(std::string s) {
  if (s.size() > 180) s.resize(180);
  return s;
}

void keywords(std::string_view line, DIFFRACTION_PATTERN_TYPE& p) {
  std::size_t k;
  if ((k = line.find("TITLE")) != std::string_view::npos) p.Title = text::left(line.substr(k + 5));
  if ((k = line.find("Scattering variable:")) != std::string_view::npos)
    p.Scattering_Variable = text::left(line.substr(k + 20));
  if ((k = line.find("Legend_X")) != std::string_view::npos) p.Legend_X = text::left(line.substr(k + 8));
  if ((k = line.find("Legend_Y")) != std::string_view::npos) p.Legend_Y = text::left(line.substr(k + 8));
}

void append(std::string& acc, std::string_view line) {
  acc.erase(acc.find_last_not_of(' ') + 1);
  acc += text::right_trim(line);
  acc += '\0';
}

// The fields of a data line.  Lines of plain numbers are converted here
// directly; any other line goes through the field reader, which gives the
// same values for plain numbers and the messages for everything else.
struct DataLine {
  int status = 0;  // 0 values read, -1 end of file, 1 reader error, 2 values unreadable
  float v[4] = {0, 0, 0, 0};
  int count = -1;  // the numbers of a line read on the fast path that holds no more; -1: not known
};

DataLine next_data_line(int unit, int nfields, std::string& raw, int& lines_read) {
  DataLine d;
  for (;;) {
    if (u::read_line(unit, raw) != u::io_ok) {
      d.status = -1;
      return d;
    }
    ++lines_read;
    std::string_view s = text::left(raw);
    if (s.empty() || s[0] == '!' || s[0] == '#') {
      su::inc_linenum(1);
      continue;
    }
    // Fast path: plain numbers, as many as wanted or fewer, separated by
    // blanks or by a tab with blanks after it (a tab ends a field as a blank
    // does; blanks and tabs before the first number are no field).  A tab
    // after another tab or after a blank leaves an empty field between them:
    // such lines go to the field reader.  One comma between two numbers,
    // with or without blanks around it, separates them too; a comma before
    // the first number, two commas or a comma beside a tab go to the field
    // reader as well.
    int got = 0;
    bool plain = true;
    std::size_t i = 0;
    while (got < nfields) {
      const std::size_t gap = i;
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
      if (i >= s.size()) break;
      const std::string_view between = s.substr(gap, i - gap);
      const auto commas = std::count(between.begin(), between.end(), ',');
      if (commas > 0) {
        if (got == 0 || commas > 1 || between.find('\t') != std::string_view::npos) {
          plain = false;
          break;
        }
      } else if (got > 0 && i - gap > 1 && s.substr(gap + 1, i - gap - 1).find('\t') != std::string_view::npos) {
        plain = false;
        break;
      }
      std::size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != ',') ++j;
      std::string_view tok = s.substr(i, j - i);
      float x = 0.0f;
      bool ok = text::short_decimal(tok, x);
      if (!ok) {
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), x);
        ok = r.ec == std::errc() && r.ptr == tok.data() + tok.size() && std::isfinite(x);
      }
      if (!ok) {
        plain = false;
        break;
      }
      d.v[got++] = x;
      i = j;
    }
    if (plain) {
      su::inc_linenum(1);
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
      if (i >= s.size()) d.count = got;
      return d;
    }
    // The general route: the field reader builds the format of this line.
    u::backspace(unit);
    std::string aline(180, ' '), fmts(200, ' ');
    su::FindFMT(unit, aline, nfields == 3 ? "fff" : "ffff", fmts);
    if (su::findfmt_code == -1) {
      d.status = -1;
      return d;
    }
    if (su::findfmt_code != 0) {
      d.status = 1;
      return d;
    }
    for (float& x : d.v) x = 0.0f;
    int st = nfields == 3 ? brtl::fmt::read(aline, fmts, {d.v[0], d.v[1], d.v[2]})
                          : brtl::fmt::read(aline, fmts, {d.v[0], d.v[1], d.v[2], d.v[3]});
    if (st != brtl::fmt::read_ok) d.status = 2;
    return d;
  }
}

// The count of numbers of a line that holds numbers and nothing else
// (separated by blanks, tabs or commas), each read as the data lines read it
// (a D exponent too); -1 for any other line.
int numbers_only(std::string_view s) {
  int count = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && text::is_sep(s[i])) ++i;
    if (i >= s.size()) return count;
    std::size_t j = i;
    while (j < s.size() && !text::is_sep(s[j])) ++j;
    float v = 0.0f;
    if (!text::to_real(s.substr(i, j - i), v) || !std::isfinite(v)) return -1;
    ++count;
    i = j;
  }
}

// The text of the numbers of a line after its first `k` (separators as
// numbers_only takes them).
std::string numbers_after(std::string_view s, int k) {
  std::size_t i = 0;
  for (int n = 0; n <= k; ++n) {
    while (i < s.size() && text::is_sep(s[i])) ++i;
    if (n == k) break;
    while (i < s.size() && !text::is_sep(s[i])) ++i;
  }
  return std::string(text::right_trim(s.substr(std::min(i, s.size()))));
}

// Why a line that begins as a number gives no point: its first word (up
// to a blank or a tab) is no number, told with what a spreadsheet's CSV
// file puts there.
std::string csv_line_told(std::string_view line) {
  const std::string word(line.substr(0, std::min(line.find_first_of(" \t"), line.size())));
  std::string told = brtl::bounds::no_number(word.substr(0, 40));
  const char* how = line[0] == '"' || line[0] == '\'' ? "quoted values"
                    : line.find(';') != std::string_view::npos ? "values separated by semicolons"
                                                                : nullptr;
  if (how)
    told += std::string(": ") + how +
            ", as a spreadsheet's CSV file writes them (the decimal mark is a point, values are separated by blanks)";
  return told;
}

}  // namespace

void Read_Pattern_XYSigma(int unit, DIFFRACTION_PATTERN_TYPE& p, bool gr_option, std::string* header) {
  init_err_diffpatt();
  warn_diffpatt_mess.clear();
  float xmul = 1.0f, ymul = 1.0f, istep = 0.0f;
  int icode = 0, line_counter = 1;
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  p.Scattering_Variable = "";
  std::string acc;
  auto give_header = [&]() {
    if (!header) return;
    if (header->empty()) {
      *header = acc;
    } else {
      std::string h = acc;
      h.resize(header->size(), ' ');
      *header = h;
    }
  };
  give_header();
  // The number of lines of the file (after the last "#L r(A)" line) bounds
  // the points.  The G(r) layout needs that line before its header, so its
  // lines are counted first; the other layouts count them while reading.
  std::string raw;
  int nprov = 0, L = 0, lines_read = 0;
  bool xydata = false;
  if (gr_option) {
    int count = 0;
    while (u::read_line(unit, raw) == u::io_ok) {
      ++count;
      if (raw.find("#L r(A)") != std::string::npos) {
        L = count;
        count = 0;
      }
    }
    nprov = count;
    if (nprov < 1) return fail(" Error in Intensity/Profile file, Number of points negative or zero!");
    u::rewind(unit);
  }
  // Counts the lines not read yet (to the end of the file).
  auto rest_of_file = [&]() {
    int k = 0;
    while (u::read_line(unit, raw) == u::io_ok) ++k;
    return k;
  };

  if (!gr_option) {
    if (u::read_line(unit, raw) != u::io_ok)
      return fail(" Error in Intensity/Profile file, Number of points negative or zero!");
    ++lines_read;
    raw = line180(raw);
    p.Title = raw;
    xydata = raw.substr(0, 6) == "XYDATA";
    // A line 1 of numbers but for a character pasted into one is no title:
    // the first point of a file without one, spoilt.
    if (const std::string why = brtl::bounds::pasted_in_number_line(text::left(raw)); !why.empty())
      return fail(" " + brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": " + why);
    if (xydata) {
      int plain_lines = 0;
      while (plain_lines < 5) {
        if (u::read_line(unit, raw) != u::io_ok) {
          give_header();
          return fail(kHeaderMessage);
        }
        raw = line180(raw);
        ++line_counter;
        ++lines_read;
        append(acc, raw);
        if (raw.empty() || raw[0] != '#') ++plain_lines;
        keywords(raw, p);
        if (raw.substr(0, 5) == "INTER") {
          u::backspace(unit);
          su::init_findfmt(line_counter - 2);
          std::string aline(180, ' '), fmts(200, ' ');
          su::FindFMT(unit, aline, "5ffif", fmts);
          brtl::FString<5> word;
          float a = 0, b = 0, c = 0;
          int code = 0;
          if (su::findfmt_code != 0 || brtl::fmt::read(aline, fmts, {word, a, b, code, c}) != brtl::fmt::read_ok) {
            give_header();
            return fail(" Error reading");
          }
          xmul = a > 0.0f ? a : 1.0f;
          ymul = b > 0.0f ? b : 1.0f;
          icode = code;
          istep = c;
        } else if (raw.substr(0, 4) == "TEMP") {
          float t = 0.0f;
          if (!su::detail::read_free_real(raw.size() > 4 ? std::string_view(raw).substr(4, 76) : "", t)) t = 0.0f;
          p.T_Sample = p.T_Setting = t;
        }
      }
      su::init_findfmt(line_counter);
    } else {
      std::vector<float> two;
      // The first line after the title that begins as a number (or a quoted
      // one) and gives no point: a spreadsheet's CSV file saved under this
      // name (semicolons and decimal commas, quoted fields) is refused with
      // it, its line and its cause, when no line gives a point.
      std::string spoilt;
      int spoilt_line = 0;
      for (;;) {
        if (u::read_line(unit, raw) != u::io_ok) {
          give_header();
          if (spoilt_line > 0) return fail(" " + brtl::bounds::at_line(p.File_Name.trimmed(), spoilt_line) + ": " +
                                           csv_line_told(spoilt));
          return fail(kHeaderMessage);
        }
        raw = line180(raw);
        std::string_view s = text::left(raw);
        append(acc, s);
        ++line_counter;
        ++lines_read;
        keywords(s, p);
        if (!s.empty() && s[0] != '!' && s[0] != '#' && text::reals(s, 2, two)) break;
        if (spoilt_line == 0 && !s.empty() && s[0] != '!' && s[0] != '#' &&
            (brtl::begins_like_number(s) ||
             ((s[0] == '"' || s[0] == '\'') && brtl::begins_like_number(s.substr(1))))) {
          spoilt = std::string(text::right_trim(s));
          spoilt_line = lines_read;
        }
        // A line of numbers but for a character pasted into one is no
        // heading: the first data line, spoilt.
        if (const std::string why = brtl::bounds::pasted_in_number_line(s); !why.empty()) {
          give_header();
          return fail(" " + brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": " + why);
        }
      }
      // The first data line was appended last: cut it off again.
      std::size_t end = acc.size() - 1;  // the NUL that ends the text
      std::size_t prev = end == 0 ? std::string::npos : acc.rfind('\0', end - 1);
      acc.erase(prev == std::string::npos ? 0 : prev + 1);
      // A file without a title: a line 1 of nothing but two to four
      // numbers, as many as the first data line after it, is a point, and
      // the file's name is the title.
      const int first = numbers_only(p.Title.view());
      if (first >= 2 && first <= 4 && numbers_only(text::left(raw)) == first) {
        p.Title = p.File_Name.trimmed();
        u::rewind(unit);
        lines_read = 0;
        su::init_findfmt(0);
      } else {
        u::backspace(unit);
        --lines_read;  // the first data line is read again with the data
        su::init_findfmt(line_counter - 1);
      }
    }
    if (icode == 0) p.Constant_Step = false;
    if (icode == 1 || icode == 2) p.Constant_Step = true;
  } else {
    const int lines = L > 0 ? L : 1;
    for (int i = 0; i < lines; ++i) {
      if (u::read_line(unit, raw) != u::io_ok) break;
      raw = line180(raw);
      append(acc, raw);
      std::size_t k = raw.find("title=");
      if (k != std::string::npos) p.Title = std::string_view(raw).substr(k + 6);
    }
    p.Legend_X = "Distance R(Angstroms)";
    p.Legend_Y = "G(R)x1000";
    p.Scattering_Variable = "Distance";
    su::init_findfmt(lines);
  }
  give_header();

  const int nfields = (!gr_option && text::right_trim(p.Scattering_Variable.view()) == "r.l.u.") ? 3 : 4;
  std::vector<float> vx, vy, vs, vc;
  // Room for the points at once, as many as the file's size holds lines of
  // the length of the line read last (the first data line): grown by
  // doubling, the points of a large file were copied over and over.  The
  // size is a guess only (a file extended with zeros, refused at its first
  // NUL, is as large as any): the room is held to 2^24 points, and where the
  // memory refuses it the points grow as they are read.
  {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(std::filesystem::path(u::file_name(unit)), ec);
    if (!ec) {
      const std::uintmax_t lines = bytes / std::max<std::uintmax_t>(raw.size() + 1, 8) + 16;
      const auto room = static_cast<std::size_t>(std::min<std::uintmax_t>(lines, std::uintmax_t{1} << 24));
      try {
        for (std::vector<float>* v : {&vx, &vy, &vs, &vc}) v->reserve(room);
      } catch (const std::bad_alloc&) {
        for (std::vector<float>* v : {&vx, &vy, &vs, &vc}) std::vector<float>().swap(*v);
      }
    }
  }
  int columns = 0;
  bool any_sigma = false;
  float stepsum = 0.0f;
  // Sizes the pattern for the lines of the file and stores the points read.
  auto store = [&]() {
    if (!gr_option) nprov = lines_read + rest_of_file();
    Allocate_Diffraction_Pattern(p, nprov);
    if (err_diffpatt) return false;
    std::copy(vx.begin(), vx.end(), p.X.begin());
    std::copy(vy.begin(), vy.end(), p.Y.begin());
    std::copy(vs.begin(), vs.end(), p.Sigma.begin());
    std::copy(vc.begin(), vc.end(), p.Y_Calc.begin());
    return true;
  };
  for (;;) {
    DataLine d = next_data_line(unit, nfields, raw, lines_read);
    if (d.status == -1) break;
    // A number spoilt by a character pasted into it (a line of plain
    // numbers is none): the line is refused, not read short or as zeros.
    if (d.count < 0) {
      if (const std::string why = brtl::bounds::pasted_in_number_line(text::left(raw)); !why.empty()) {
        const std::string message = " " + brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": " + why;
        store();
        return fail(message);
      }
    }
    if (d.status != 0) {
      // A line of text among the data or after them (a footer "END",
      // "Total counts: 12345", a word "10.50 abc") is told with its line
      // and the word that does not read.
      std::string message = d.status == 1 ? " Error reading X,Y, Sigma Ycalc in profile DATA file"
                                          : " Error in Intensity file, check your instr parameter!";
      if (d.status == 1)
        if (const std::string why = BRTL_String_Utilities::number_refusal(text::left(raw)); !why.empty())
          message = " Error reading X,Y, Sigma Ycalc in profile DATA " +
                    brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": " + why;
      store();
      return fail(message);
    }
    // A file without the XYDATA header has as many columns as its first
    // data line (two to four); a line with more numbers than the file's
    // columns or the reader's fields says so (the first such line) and its
    // extra numbers are ignored.
    // A number written with a decimal comma on a line of other numbers
    // ("19,9143 31") reads as two: the point would be (19, 9143), and on
    // the first line the file's columns one too many.
    // (a word with a decimal comma holds a comma: a line without one is
    // not searched)
    if (const std::string_view w = raw.find(',') == std::string::npos ? std::string_view()
                                                                      : brtl::bounds::decimal_comma_among(raw);
        !w.empty()) {
      // (the message first: the sizing reads the rest of the file over the line)
      const std::string message =
          " " + brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": " + brtl::bounds::decimal_comma_told(w);
      store();
      return fail(message);
    }
    if (const int count = d.count >= 0 ? d.count : numbers_only(text::left(raw)); count >= 2) {
      if (!gr_option && !xydata && columns == 0) columns = std::min(count, nfields);
      const int takes = !gr_option && !xydata ? columns : nfields;
      if (count > takes) {
        if (warn_diffpatt_mess.empty())
          warn_diffpatt_mess = brtl::bounds::extra_numbers(p.File_Name.trimmed(), lines_read, "a data line", takes,
                                                           numbers_after(text::left(raw), takes));
        for (int k = takes; k < 4; ++k) d.v[k] = 0.0f;
      }
    }
    const float x = d.v[0], y = d.v[1];
    // An abscissa beyond 10^12 in magnitude is none that a scattering
    // variable takes (2theta, d, Q, r, a channel, a time of flight in
    // nanoseconds): the line is refused, where the exports, whose range runs
    // from the first point to the last, wrote it or passed over it.
    if (!(std::fabs(x * xmul) <= 1.0e12f)) {
      const std::string_view line = text::left(raw);
      const std::string message = " " + brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": the abscissa " +
                                  brtl::bounds::shown_word(line.substr(0, line.find_first_of(" \t"))) +
                                  " lies beyond 10^12, which no scattering variable reaches";
      store();
      return fail(message);
    }
    const float sg = gr_option ? d.v[3] : d.v[2];
    const float yc = gr_option ? 0.0f : d.v[3];
    // A line of zeros after the first ten ends the data.
    if (vx.size() >= 10 && std::fabs(x) < 1.0e-6f && y < 1.0e-6f && sg < 1.0e-6f) break;
    vx.push_back(x * xmul);
    vy.push_back(y * ymul);
    vc.push_back(yc * ymul);
    // A sigma the file gives is its variance as given, however small: a
    // G(r)'s sigmas lie below 0.001, and a variance of 1 put in their place
    // was exported and weighted as a sigma of 1.  A point without one (a
    // sigma of 0, or one whose square single precision does not hold) is
    // weighted 1.
    const float s2 = (sg * ymul) * (sg * ymul);
    const bool given = s2 >= std::numeric_limits<float>::min();
    any_sigma = any_sigma || given;
    vs.push_back(given ? s2 : 1.0f);
    if (vx.size() >= 2) stepsum += vx[vx.size() - 1] - vx[vx.size() - 2];
    if (gr_option && static_cast<int>(vx.size()) >= nprov) break;
  }
  if (!store()) return;
  const int n = static_cast<int>(vx.size());
  // Every data line read is a point (a line of zeros that ends the data is
  // none); the step is the mean spacing of the points.
  const int m = n;
  const float mean_step = m > 1 ? stepsum / static_cast<float>(m - 1) : 0.0f;
  if (m >= 1) {
    p.X_Min = p.X[0];
    p.X_Max = p.X[static_cast<std::size_t>(m - 1)];
  }
  // (a file that gives no sigma at all: |Y|)
  if (!any_sigma && m >= 1)
    for (int k = 0; k < m; ++k) p.Sigma[static_cast<std::size_t>(k)] = std::fabs(p.Y[static_cast<std::size_t>(k)]);
  if (icode == 0 || icode == 2) {
    p.Step = mean_step;
    p.Npts = m;
  } else {
    const float span = (p.X_Max - p.X_Min) / istep + 1.05f;
    const bool usable = istep > 0.0f && std::isfinite(span) && span <= static_cast<float>(nprov);
    if (!usable || m < 2) {
      p.Step = mean_step;
      p.Npts = m;
    } else {
      const int N = static_cast<int>(span);
      p.Step = istep;
      p.Npts = N;
      std::vector<float> xs(p.X.begin(), p.X.begin() + m), ys(p.Y.begin(), p.Y.begin() + m),
          vs(p.Sigma.begin(), p.Sigma.begin() + m), d2(static_cast<std::size_t>(m));
      namespace mg = BRTL_Math_General;
      mg::spline(xs, ys, m, 9.9e32f, 9.9e32f, d2);
      for (int k = 0; k < N; ++k) {
        float y = 0.0f;
        mg::splint(xs, ys, d2, m, p.X_Min + static_cast<float>(k) * p.Step, y);
        p.Y[static_cast<std::size_t>(k)] = y;
      }
      mg::spline(xs, vs, m, 9.9e32f, 9.9e32f, d2);
      for (int k = 0; k < N; ++k) {
        float v = 0.0f;
        mg::splint(xs, vs, d2, m, p.X_Min + static_cast<float>(k) * p.Step, v);
        p.Sigma[static_cast<std::size_t>(k)] = std::fabs(v);
      }
      for (int k = 0; k < N; ++k) p.X[static_cast<std::size_t>(k)] = p.X_Min + static_cast<float>(k) * p.Step;
      p.X_Max = p.X_Min + static_cast<float>(N - 1) * p.Step;
    }
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
