// PDF patterns: allocation, the observed-G(r) readers, the result files
// and the fatal stop.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "BRTL_PDF_Calc.h"
#include "BRTL_PDF_Calc_text.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_numeric.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_stop.h"
#include "brtl_units.h"
#include "pdf_internal.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
using namespace detail;

void Wait_For_Enter() {
  fmt::write(6, "(a)", {" => Press <enter> to finish "});
  units::flush_all();
  std::string line;
  units::read_line(5, line);  // the end of input ends the wait as well
}

void Stop_Program(std::string_view message) {
  fmt::write(6, "(/,a)", {" => " + trimmed(message)});
  fmt::write(6, "(a,/)", {" => Program terminated! "});
  Wait_For_Enter();
  brtl::stop(1);
}

std::string open_failed(std::string_view message) {
  const std::string why = units::last_open_failure();
  return std::string(message) + (why.empty() ? "" : "\n => " + why);
}

void Allocate_PDF_Pattern(PDF_PATTERN_TYPE& pattern, std::optional<int> n) {
  if (n) pattern.Npts = *n;
  const int m = pattern.Npts;
  if (m <= 0) {
    fmt::write(6, "(t5,a)", {"Attempt to allocate PDF_Pattern with 0-dimension "});
    return;
  }
  pattern.X.assign(m, 0.0f);
  pattern.Y.assign(m, 0.0f);
  pattern.Ycalc.assign(m, 0.0f);
  pattern.Sigma.assign(m, 0.0f);
}

bool Set_Calculated_Grid(PDF_PATTERN_TYPE& pattern) {
  if (pattern.Xmax < 1.01f) pattern.Xmax = 20.0f;
  pattern.Xmin = std::max(pattern.Xmin, 0.1f);
  if (pattern.Step < 0.005f) pattern.Step = 0.01f;
  // The job reader bounds rmin and rmax by Max_R: with the step above, at
  // most some 200,000 points.
  const int count = brtl::nint((pattern.Xmax - pattern.Xmin) / pattern.Step) + 1;
  if (count < 1) return false;
  Allocate_PDF_Pattern(pattern, count);
  for (int i = 0; i < count; ++i) pattern.X[i] = pattern.Xmin + static_cast<float>(i) * pattern.Step;
  return true;
}

namespace {

// The points of a G(r) file end at a line that is not one; but a line that
// begins with a number and holds a word that is no number ("1.15 -1.29abc
// 0.05", read_list's `rc`) is a point that cannot be read, not the end of
// the points (those after it would be dropped without a word).
bool unreadable_point(std::string_view line, int rc) { return brtl::begins_like_number(line) && fmt::read_refused(rc); }

// A line that ends the points is refused with its place when it is a point
// spoilt: a word that begins like a number and is none, or a line of
// numbers but for a character pasted into one ("l.1300" for 1.1300, a
// no-break space before a number).  Empty when the line is no point.
std::string spoilt_point(std::string_view name, int line_no, std::string_view line, int rc) {
  const std::string place = brtl::bounds::at_line(name, line_no);
  if (const std::string pasted = brtl::bounds::pasted_in_number_line(line); !pasted.empty())
    return "The file " + std::string(name) + " holds a point that cannot be read: " + place + ": " + pasted;
  if (unreadable_point(line, rc)) return "The file " + std::string(name) + " holds a point that cannot be read: " + place;
  return {};
}

// The r values of a G(r) file are distances on a grid that goes up from
// line to line.  The points before or beyond the job's range are passed
// over, but every r of the file is checked: a damaged one (1e30, -1 among
// the points) is refused with its line, not taken for the end of the range
// with the points after it dropped without a word.
struct RValues {
  float last = 0.0f;
  int last_line = 0;
};

std::string r_refused(RValues& seen, std::string_view name, int line_no, float r) {
  if (!(r >= 0.0f && r <= Max_R))
    return "The file " + std::string(name) + " holds an r beyond 0-" + std::to_string(static_cast<int>(Max_R)) +
           " A: " + brtl::bounds::at_line(name, line_no);
  if (seen.last_line > 0 && !(r > seen.last))
    return "The r values of the file " + std::string(name) + " do not go up: " + brtl::bounds::at_line(name, line_no) +
           " follows line " + std::to_string(seen.last_line);
  seen.last = r;
  seen.last_line = line_no;
  return {};
}

constexpr float huge = std::numeric_limits<float>::max();

int open_old(std::string_view name) {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  units::OpenSpec sp;
  sp.status = units::Status::Old;
  sp.action = units::Action::Read;
  if (units::open(lun, trimmed(name), sp) != 0) {
    // A FIFO, a folder or a link that loops is told as what it is.
    const std::string why = units::input_refusal(trimmed(name));
    Stop_Program(why.empty() ? "Error opening the file: " + trimmed(name) : why);
  }
  return lun;
}

int open_new(std::string_view name, std::string_view extra = "") {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  units::OpenSpec sp;
  sp.status = units::Status::Replace;
  sp.action = units::Action::Write;
  if (units::open(lun, trimmed(name), sp) != 0) Stop_Program(open_failed("Error opening the file: " + trimmed(name) + std::string(extra)));
  return lun;
}

std::vector<std::string> all_lines(int lun, std::size_t width) {
  std::vector<std::string> lines;
  std::string l;
  while (units::read_line(lun, l) == 0) {
    if (l.size() > width) l.resize(width);
    lines.push_back(l);
  }
  // Blank lines after the last text are no lines of the file's content (an
  // editor leaves one): the count of lines told is that of the text.
  while (!lines.empty() && brtl::trim(lines.back()).empty()) lines.pop_back();
  // A file that is no text (a UTF-16 file, a NUL byte, a line without end)
  // is refused with its name, not read for a title and what follows.
  const std::string fault = units::read_fault(lun);
  units::close(lun);
  if (!fault.empty()) Stop_Program(fault);
  return lines;
}

// The summary fields of the observed values.
void summarise(PDF_PATTERN_TYPE& p, int n) {
  p.Ymin = huge;
  p.Ymax = -huge;
  p.Sum_Abs_Y = 0;
  for (int k = 0; k < n; ++k) {
    p.Ymin = std::min(p.Ymin, p.Y[k]);
    p.Ymax = std::max(p.Ymax, p.Y[k]);
    p.Sum_Abs_Y += std::abs(p.Y[k]);
  }
}

// The points into the pattern's arrays, with their summary fields.
void store_points(PDF_PATTERN_TYPE& p, std::vector<float>& x, std::vector<float>& y, std::vector<float>& s) {
  const int n = static_cast<int>(x.size());
  Allocate_PDF_Pattern(p, n);
  p.X = std::move(x);
  p.Y = std::move(y);
  p.Sigma = std::move(s);
  summarise(p, n);
}

bool refuse(const std::string& what, bool& ok) {
  screen(" => " + what);
  ok = false;
  return false;
}

}  // namespace

// The suite's calculated G(r) files show r with three decimals (the G field
// overwrites the last two of r's five): r cut there, 64.149 for 64.14999,
// lies up to 0.001 A below its grid point.  That much is allowed while it
// stays within a fifth of the step, so that a line lost or repeated (a
// whole step) still breaks the grid.
constexpr float r_digits_lost = 1.0e-3f;

int Off_Grid_Point(const std::vector<float>& x, int n, float x0, float step) {
  if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(x0)) return 0;
  const float cut = std::min(r_digits_lost, 0.2f * step);
  for (int k = 0; k < n; ++k)
    if (!(std::abs(x[k] - (x0 + static_cast<float>(k) * step)) <= 1.0e-3f * step + 1.0e-5f * std::abs(x[k]) + cut))
      return k;
  return -1;
}

std::string Points_Off_Their_Grid(const std::vector<float>& r, const std::vector<int>& line_of, std::string_view name) {
  const int n = static_cast<int>(r.size());
  if (n < 2) return {};
  const float step = (r.back() - r.front()) / static_cast<float>(n - 1);
  int off = Off_Grid_Point(r, n, r.front(), step);
  if (off < 0) return {};
  // The whole range decides the refusal; the line named is the first whose
  // distance to the one before is not the common step of the points (the
  // median distance), where a missing or damaged line shows.  When that is
  // the second point and the third follows it by the common step, the first
  // point is the one off.
  if (n >= 3) {
    std::vector<float> gaps(static_cast<std::size_t>(n - 1));
    for (int k = 1; k < n; ++k) gaps[static_cast<std::size_t>(k - 1)] = r[k] - r[k - 1];
    std::vector<float> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + (n - 1) / 2, sorted.end());
    const float common = sorted[static_cast<std::size_t>((n - 1) / 2)];
    auto fits = [&](int k) {
      return std::abs(gaps[static_cast<std::size_t>(k - 1)] - common) <= 2.0e-3f * std::abs(common) + 2.0e-5f * std::abs(r[k]);
    };
    for (int k = 1; k < n; ++k)
      if (!fits(k)) {
        off = k == 1 && fits(2) ? 0 : k;
        break;
      }
  }
  const std::string file = trimmed(name);
  return "The r values of the file " + file + " are not equally spaced: " +
         brtl::bounds::at_line(file, line_of[static_cast<std::size_t>(off)]) + " breaks the grid";
}

void Take_Grid_Of_Points(PDF_PATTERN_TYPE& pattern) {
  const std::size_t n = pattern.X.size();
  if (n < 2) return;
  pattern.Xmin = pattern.X.front();
  pattern.Xmax = pattern.X.back();
  pattern.Step = (pattern.Xmax - pattern.Xmin) / static_cast<float>(n - 1);
}

void Read_GR_Data(PDF_PATTERN_TYPE& pattern, float& rmin, float& rmax, bool& ok) {
  ok = false;
  const std::string name = trimmed(pattern.Filename.view());
  std::vector<std::string> lines = all_lines(open_old(name), 132);
  std::size_t first_data = 0;
  bool four = false, found = false;
  for (std::size_t h = 0; h < lines.size(); ++h) {
    if (lines[h].find("start data") != std::string::npos) {
      found = true;
      four = lines[h].size() > 1 && lines[h].find("#### start data", 1) != std::string::npos;
      first_data = h + 1;
      break;
    }
  }
  if (!found) {
    fmt::write(6, "(/,t5,a,/,t5,a,/)",
               {"Warning: There is no end in the header!!!", "Will try to read 2 columns format from file beginning!!!"});
    first_data = 0;
  }
  // Every data line to the end of the file is read (no count from the header).
  std::vector<float> r, g, s;
  std::vector<int> line_of;
  RValues seen;
  // The last line of data, and the numbers the rows before it hold: a last
  // row of fewer, that holds no more than the columns read, may be cut
  // inside its G ("1.3300 -1.424785 0.0 0.0" cut to "1.3300 -1"), and is
  // refused with its line; one cut after its G still gives the file's point.
  std::size_t last_data = lines.size();
  while (last_data > first_data && brtl::trim(lines[last_data - 1]).empty()) --last_data;
  const auto numbers_in = [](const std::string& l) {
    int count = 0;
    float x = 0;
    for (std::size_t at = 0; at < l.size();) {
      at = l.find_first_not_of(" \t,", at);
      if (at == std::string::npos) break;
      const std::size_t end = std::min(l.find_first_of(" \t,", at), l.size());
      if (fmt::read_list(l.substr(at, end - at), {x}) != fmt::read_ok) break;
      ++count;
      at = end;
    }
    return count;
  };
  int row_numbers = 0;
  for (std::size_t n = first_data; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (!l.empty() && l[0] == '#') continue;
    const int numbers = numbers_in(l);
    const int read = four ? 4 : 2;
    if (n + 1 == last_data && numbers >= 1 && numbers < row_numbers && numbers <= read) {
      refuse("The file " + name + " holds a last line of " + std::to_string(numbers) +
                 (numbers == 1 ? " number" : " numbers") + " where its rows hold " + std::to_string(row_numbers) +
                 " (the file may be cut short inside its last line): " +
                 brtl::bounds::at_line(name, static_cast<long long>(n) + 1),
             ok);
      return;
    }
    row_numbers = std::max(row_numbers, numbers);
    float v[4] = {};
    int got = 0;
    int st = four ? fmt::read_list(l, {v[0], v[1], v[2], v[3]}, &got) : fmt::read_list(l, {v[0], v[1]}, &got);
    if (st != fmt::read_ok || got < (four ? 4 : 2)) {
      if (const std::string spoilt = spoilt_point(name, static_cast<int>(n) + 1, l, st); !spoilt.empty()) {
        refuse(spoilt, ok);
        return;
      }
      break;
    }
    if (!std::isfinite(v[0]) || !(std::fabs(v[1]) < Max_Observed_G) || (four && !(std::fabs(v[3]) < Max_Observed_G))) {
      refuse("The file " + name + " holds a value that is not finite or a G(r) or sigma beyond +-10000: " +
                 brtl::bounds::at_line(name, static_cast<long long>(n) + 1),
             ok);
      return;
    }
    if (const std::string bad = r_refused(seen, name, static_cast<int>(n) + 1, v[0]); !bad.empty()) {
      refuse(bad, ok);
      return;
    }
    if (v[0] < rmin || v[0] > rmax) continue;
    r.push_back(v[0]);
    g.push_back(v[1]);
    s.push_back(four ? v[3] : 0.0f);
    line_of.push_back(static_cast<int>(n) + 1);
  }
  const int n = static_cast<int>(r.size());
  if (!four && n > 0) {
    const float gmin = *std::min_element(g.begin(), g.end()), gmax = *std::max_element(g.begin(), g.end());
    const float g0 = gmin - 0.01f * (gmax - gmin);
    for (int k = 0; k < n; ++k) s[k] = 0.05f * (g[k] - g0);
  }
  if (n < 2) {
    refuse("The file " + name + " holds fewer than two points in the range", ok);
    return;
  }
  if (const std::string off = Points_Off_Their_Grid(r, line_of, name); !off.empty()) {
    refuse(off, ok);
    return;
  }
  store_points(pattern, r, g, s);
  Take_Grid_Of_Points(pattern);
  rmin = pattern.Xmin;
  rmax = pattern.Xmax;
  ok = true;
}

// A line of a table that holds fewer of r, G and sigma than its points,
// told with its line (which of them is missing cannot be known).
static std::string short_point(const std::string& name, int line_no, int got, int cols, bool last) {
  return "The file " + name + " holds a line of " + std::to_string(got) + (got == 1 ? " number" : " numbers") +
         " where its points hold " + std::to_string(cols) + " (r, G and sigma" +
         (last ? "; the file may be cut short inside its last line" : "") + "): " + brtl::bounds::at_line(name, line_no);
}

void Read_GR_Xysigma(PDF_PATTERN_TYPE& pattern, bool& ok) {
  ok = false;
  const std::string name = trimmed(pattern.Filename.view());
  std::vector<std::string> lines = all_lines(open_old(name), 132);
  const int L = static_cast<int>(lines.size());
  fmt::write(6, "(a,i6)", {" => Numer of lines read in the file '" + name + "' :", L});
  int c = 0;
  while (c < L && !lines[c].empty() && (lines[c][0] == '!' || lines[c][0] == '#')) ++c;
  if (L - (c + 1) < 30) {
    // Too few lines for the format: told with what they hold.
    float v[3] = {};
    int got = 0;
    if (c == L)
      refuse("The file " + name + " holds fewer than two points: no line follows its headings", ok);
    else if (fmt::read_list(lines[c], {v[0], v[1], v[2]}, &got) != fmt::read_ok || got < 3)
      refuse("The file " + name + " holds fewer than two points (" + brtl::bounds::at_line(name, c + 1) + ", '" +
                 brtl::bounds::shown_word(brtl::trim(lines[c]).substr(0, 40)) +
                 "', is no point of r, G and sigma; only lines beginning with ! or # are headings here)",
             ok);
    else if (L - c < 2)
      refuse("The file " + name + " holds fewer than two points", ok);
    else
      refuse("The file " + name + " holds " + std::to_string(L - c) +
                 " lines after its headings, fewer than the 31 of an XYSIGMA file",
             ok);
    return;
  }
  std::vector<float> x, y, s;
  std::vector<int> line_of;
  RValues seen;
  int stop = -1;  // the line, not a point, that ended the points
  for (int n = c; n < L; ++n) {
    float v[3] = {};
    int got = 0;
    const int rc = fmt::read_list(lines[n], {v[0], v[1], v[2]}, &got);
    if (rc != fmt::read_ok || got < 3) {
      if (const std::string spoilt = spoilt_point(name, n + 1, lines[n], rc); !spoilt.empty()) {
        refuse(spoilt, ok);
        return;
      }
      // A point short of its sigma (a file cut inside its last line) ended
      // the points without a word.
      if (got >= 1 && n > c) {
        refuse(short_point(name, n + 1, got, 3, n == L - 1), ok);
        return;
      }
      stop = n;
      break;  // not a point
    }
    if (!std::isfinite(v[0]) || !(std::fabs(v[1]) < Max_Observed_G) || !(std::fabs(v[2]) < Max_Observed_G)) {
      refuse("The file " + name + " holds a value that is not finite or a G(r) or sigma beyond +-10000: " +
                 brtl::bounds::at_line(name, n + 1),
             ok);
      return;
    }
    // The points of the job's range, as on the other roads.
    if (const std::string bad = r_refused(seen, name, n + 1, v[0]); !bad.empty()) {
      refuse(bad, ok);
      return;
    }
    if (v[0] < pattern.Xmin || v[0] > pattern.Xmax) continue;
    x.push_back(v[0]);
    y.push_back(v[1]);
    s.push_back(v[2]);
    line_of.push_back(n + 1);
  }
  const int n = static_cast<int>(x.size());
  if (n < 2) {
    // Headings other than "!" and "#" lines (the XYDATA header of Parvel's
    // .xys) end the points before the first: the line is named.
    const std::string at = stop == c
                               ? " (" + brtl::bounds::at_line(name, stop + 1) + ", '" +
                                     brtl::bounds::shown_word(brtl::trim(lines[stop]).substr(0, 40)) +
                                     "', is no point: only lines beginning with ! or # are headings here)"
                               : std::string();
    refuse("The file " + name + " holds fewer than two points in the range" + at, ok);
    return;
  }
  // Each point is compared with the model at its own r: the grid is the
  // points' own (the job's rmin may lie before the first of them).
  if (const std::string off = Points_Off_Their_Grid(x, line_of, name); !off.empty()) {
    refuse(off, ok);
    return;
  }
  store_points(pattern, x, y, s);
  Take_Grid_Of_Points(pattern);
  ok = true;
}

void Read_GR_Formatted(std::string_view filename, std::vector<float>& table, std::optional<char> separator,
                       std::optional<char> comment, std::array<int, 2>& dims, bool* ok,
                       std::vector<int>* row_lines) {
  table.clear();
  if (row_lines) row_lines->clear();
  int line_no = 0;
  dims = {0, 0};
  if (ok) *ok = false;
  const char sep = separator.value_or(' ');
  std::string comments = "_;!#";
  if (comment) comments += *comment;
  const std::string name = trimmed(filename);
  std::vector<std::string> lines = all_lines(open_old(name), 100);
  std::vector<std::vector<float>> rows;
  int cols = 0;
  std::string passed_over;  // the first line passed over as text
  auto pass_over = [&](const std::string& l) {
    if (passed_over.empty())
      passed_over = brtl::bounds::at_line(name, line_no) + ", '" + brtl::bounds::shown_word(l.substr(0, 40)) + "'";
  };
  for (const auto& raw : lines) {
    ++line_no;
    std::string l = raw;
    Compact_Text(l);
    l = trimmed(l);
    std::string packed = l;
    Remove_Blanks(packed);
    if (brtl::len_trim(packed) == 0) continue;
    std::string t = l;
    if (sep != ' ') std::replace(t.begin(), t.end(), sep, ' ');
    // A row whose first number is written inf or nan begins with a letter
    // too: it is a row (which the caller refuses with its line), not a text
    // line passed over.
    const auto nonfinite_first = [&] {
      const std::string_view w = std::string_view(t).substr(0, t.find(' '));
      float x = 0.0f;
      return fmt::read_list(w, {x}) == fmt::read_ok && !std::isfinite(x);
    };
    if (comments.find(packed[0]) != std::string::npos) continue;  // a comment
    if (Is_Letter(packed[0]) && !nonfinite_first()) {
      // A row whose first number has a letter for a digit ("l.0000" for
      // 1.0000, "O.5" for 0.5) begins with a letter too: it is a point
      // spoilt, which was passed over as a text line without a word.
      if (const std::string spoilt = spoilt_point(name, line_no, t, fmt::read_ok); !spoilt.empty()) {
        bool refused = true;
        refuse(spoilt, refused);
        table.clear();
        if (row_lines) row_lines->clear();
        return;
      }
      pass_over(l);
      continue;  // a text line ahead of the numbers
    }
    std::vector<float> v(32, 0.0f);
    int got = 0;
    fmt::read_list(t, {std::span<float>(v)}, &got);
    // A number with a word glued to it ("1.0000abc", "0.0500abc") is a row
    // spoilt, not a text line passed over or a row one column short (which,
    // as the first row, set the columns of every row).
    if (const std::string w = brtl::bounds::glued_word(t, static_cast<int>(v.size())); !w.empty()) {
      bool refused = true;
      refuse("The file " + name + " holds a point that cannot be read ('" + w + "' is no number): " +
                 brtl::bounds::at_line(name, line_no),
             refused);
      table.clear();
      if (row_lines) row_lines->clear();
      return;
    }
    if (got < 1) {
      pass_over(l);
      continue;
    }
    v.resize(got);
    if (rows.empty()) cols = got;
    // A row short of one of the columns read (r, G, sigma) that the rows
    // before it give is refused with its line: a file cut inside its last
    // line gave that point a sigma of 0, refused as "not positive".
    if (got < std::min(cols, 3)) {
      bool refused = true;
      refuse(short_point(name, line_no, got, cols, &raw == &lines.back()),
             refused);
      table.clear();
      if (row_lines) row_lines->clear();
      return;
    }
    v.resize(cols, 0.0f);
    rows.push_back(v);
    if (row_lines) row_lines->push_back(line_no);
  }
  if (rows.empty()) {
    fmt::write(6, "(/,t3,a,/)", {"Warning: didn't read everything!!!"});
    screen(" => The file " + name + " holds fewer than two points" +
           (passed_over.empty() ? ": it holds no line of numbers"
                                : ": no line of it reads as numbers (" + passed_over + " is the first passed over)"));
    return;
  }
  dims = {static_cast<int>(rows.size()), cols};
  for (const auto& r : rows) table.insert(table.end(), r.begin(), r.end());
  fmt::write(6, "(t2,a)", {"=> Finished reading the file '" + name + "'"});
  if (ok) *ok = true;
}

// ------------------------------------------------------------ results

void Write_Pairs_List(int pattern_index, int phase_index, const std::vector<PAIRS_PDF_TYPE>& pairs,
                      std::optional<std::string_view> filename) {
  const auto& ph = PDF_Phases[phase_index - 1];
  const std::string name = filename ? trimmed(*filename) : trimmed(ph.Pairs_File.view());
  const int lun = open_new(name, " ... Check if the file is already opened in another process!");
  const auto& ps = pair_scattering(pattern_index, phase_index);
  fmt::write(lun, "(a)", {"# List of generated pairs for given compound of formula: " + ph.Formula.tstr()});
  fmt::write(lun, "(a,i5)", {"# Number of different kind of pairs: ", static_cast<int>(pairs.size())});
  fmt::write(lun, "(a)", {"# Number of distances for each kind: "});
  for (std::size_t k = 0; k < pairs.size(); ++k)
    fmt::write(lun, "(i8,6x,a)", {pairs[k].N_Dist, ps.Kind_Label[k].tstr()});
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    fmt::write(lun, "(a)", {"# Label      bi          bj           amp"});
    fmt::write(lun, "(t3,a20,t11,2f12.6,t36,f12.6)",
               {ps.Kind_Label[k], ps.Bij[k][0], ps.Bij[k][1], ps.Amp[k]});
    fmt::write(lun, "(a)", {"#   Num   Rij         fwhm        mult"});
    for (int d = 0; d < pairs[k].N_Dist; ++d)
      fmt::write(lun, "(i6,t7,2f12.6,t32,i5)", {d + 1, pairs[k].Rij[d], pairs[k].Fwhm[d], pairs[k].Pair_Mult[d]});
  }
  units::close(lun);
}

void Write_Calc_GR(const PDF_PATTERN_TYPE& pattern, std::string_view filename) {
  const int lun = open_new(filename);
  units::mark_data_file(lun);  // read back by the plotting programs
  fmt::write(lun, "(a)", {"XYDATA"});
  fmt::write(lun, "(a)", {"TITLE Calculated PDF(r) for ''"});
  fmt::write(lun, "(a)", {"Scattering variable: Distance"});
  fmt::write(lun, "(a)", {"# R           Gcalc(R)"});
  fmt::write(lun, "(a,i6)", {"NPOINTS: ", pattern.Npts});
  fmt::write(lun, "(a)", {"Legend_X    Distance"});
  fmt::write(lun, "(a)", {"Legend_Y      G(R)"});
  const int n = std::min<int>({pattern.Npts, static_cast<int>(pattern.X.size()), static_cast<int>(pattern.Ycalc.size()),
                               static_cast<int>(pattern.Sigma.size())});
  for (int i = 0; i < n; ++i)
    fmt::write(lun, "(t3,f12.5,t13,2f13.6)", {pattern.X[i], pattern.Ycalc[i], pattern.Sigma[i]});
  units::close(lun);
}

void Write_GR_Prf(const PDF_PATTERN_TYPE& pattern, std::string_view filename) {
  std::string name = trimmed(filename);
  if (name.find(".prf") == std::string::npos) name += ".prf";
  const int lun = open_new(name);
  units::mark_data_file(lun);  // read back by the plotting programs
  // Names and titles are free text from the job, not numbers.
  units::write_line_with_text(lun, "Title: Observed-Calculated PDF(r) for ", pattern.Filename.tstr());
  fmt::write(lun, "(a)", {"# R           Gobs(R)       Sigma(Gobs)    Gcalc(R)"});
  for (int f = 0; f < Num_Phases; ++f)
    units::write_line_with_text(lun, "Pairs file for phase ",
                                "'" + PDF_Phases[f].Title.tstr() + "' : " + PDF_Phases[f].Pairs_File.tstr());
  fmt::write(lun, "(a,i6)", {"NPOINTS: ", pattern.Npts});
  fmt::write(lun, "(a)", {"Legend_X    Distance(Angstroms)"});
  fmt::write(lun, "(a)", {"Legend_Y      G(R)"});
  const int n = std::min<int>({pattern.Npts, static_cast<int>(pattern.X.size()), static_cast<int>(pattern.Y.size()),
                               static_cast<int>(pattern.Sigma.size()), static_cast<int>(pattern.Ycalc.size())});
  for (int i = 0; i < n; ++i)
    fmt::write(lun, "(t3,f10.5,t12,3f12.6)", {pattern.X[i], pattern.Y[i], pattern.Sigma[i], pattern.Ycalc[i]});
  units::close(lun);
}

}  // namespace BRTL_PDF_Calc
