#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_range.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace u = brtl::units;
namespace f = brtl::fmt;
using text::fail;

struct Range {
  int c = 1, n = 0;  // 1-based, inclusive
};

Range range_of(const DIFFRACTION_PATTERN_TYPE& p, std::optional<float> xmin, std::optional<float> xmax) {
  Range r;
  const int np = std::min<int>(p.Npts, static_cast<int>(p.X.size()));
  r.n = np;
  if (xmin)
    for (int i = 1; i <= np; ++i)
      if (p.X[static_cast<std::size_t>(i - 1)] >= *xmin) {
        r.c = i;
        break;
      }
  if (xmax)
    for (int i = np; i >= 1; --i)
      if (p.X[static_cast<std::size_t>(i - 1)] <= *xmax) {
        r.n = i;
        break;
      }
  return r;
}

int open_for_writing(std::string_view filename) {
  init_err_diffpatt();
  int unit = -1;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit < 0 || u::open(unit, filename, {.status = u::Status::Replace, .action = u::Action::Write}) != u::io_ok) {
    fail(" Error opening the file: " + std::string(text::right_trim(filename)) + " for writing!");
    return -1;
  }
  return unit;
}

bool is_excluded(const std::optional<std::span<const bool>>& ex, int i) {
  return ex && i >= 1 && static_cast<std::size_t>(i) <= ex->size() && (*ex)[static_cast<std::size_t>(i - 1)];
}

// The intensities to write: excluded points inside the range replaced by the
// mean of the nearest kept points before and after them.  The caller's
// record is not changed.
std::vector<float> intensities(const DIFFRACTION_PATTERN_TYPE& p, const std::optional<std::span<const bool>>& ex,
                               Range r) {
  std::vector<float> y(p.Y.begin(), p.Y.begin() + std::min<std::size_t>(p.Y.size(), static_cast<std::size_t>(r.n)));
  if (!ex) return y;
  for (int h = r.c + 1; h < r.n; ++h) {
    if (!is_excluded(ex, h)) continue;
    int before = 0, after = 0;
    for (int k = std::max(h - 1, r.c); k >= 1; --k)
      if (!is_excluded(ex, k)) {
        before = k;
        break;
      }
    for (int k = h + 1; k <= r.n; ++k)
      if (!is_excluded(ex, k)) {
        after = k;
        break;
      }
    if (before && after)
      y[static_cast<std::size_t>(h - 1)] =
          0.5f * (p.Y[static_cast<std::size_t>(before - 1)] + p.Y[static_cast<std::size_t>(after - 1)]);
  }
  return y;
}

float deviation(const DIFFRACTION_PATTERN_TYPE& p, int i) {
  const float s = static_cast<std::size_t>(i) <= p.Sigma.size() ? p.Sigma[static_cast<std::size_t>(i - 1)] : 0.0f;
  return p.Sigma_Is_Variance ? std::sqrt(s) : s;
}

// Values c..n in records of `per` fields of the edit descriptor, or, with
// an integer width, as whole counts in fields of that width.
void write_values(int unit, const std::vector<float>& v, int c, int n, int per, const char* desc, int int_width = 0) {
  std::string rec;
  int in_rec = 0;
  for (int i = c; i <= n; ++i) {
    const float x = v[static_cast<std::size_t>(i - 1)];
    // The integer counts are read in free format: one that fills its field
    // (10^7 and more in i8) is written whole after a blank.
    rec += int_width > 0 ? f::free_field_i(brtl::nint(x), int_width) : f::format_line(desc, {x});
    if (++in_rec == per) {
      u::write_line(unit, rec);
      rec.clear();
      in_rec = 0;
    }
  }
  if (in_rec) u::write_line(unit, rec);
}

// A point of the XY files, read in free format: f14.5 columns, a value that
// fills its column (a count of 10^7 or more) written whole after a blank.
std::string xy_line(float x, float y, float sigma) { return f::free_fields({x, y, sigma}, 14, 5); }

}  // namespace

void Write_Pattern_Free_Format(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& p,
                               std::optional<std::span<const bool>> excluded, std::optional<float> xmin,
                               std::optional<float> xmax) {
  const Range r = range_of(p, xmin, xmax);
  const bool points = r.n >= r.c && r.n >= 1;
  // The range line every free-format writer of the suite writes: the step
  // with the decimals the readers need to place the points where they are
  // written, the last x on that grid.  A grid no line holds is refused
  // before the file is opened: nothing is written.
  Free_Range_Line range;
  if (points) {
    range = Format_Free_Range_Line(p.X[static_cast<std::size_t>(r.c - 1)], p.Step, r.n - r.c + 1);
    if (range.text.empty()) {
      init_err_diffpatt();
      fail(" The file " + std::string(text::right_trim(filename)) + " cannot be written in free format: " +
           range.why);
      return;
    }
  }
  const int unit = open_for_writing(filename);
  if (unit < 0) return;
  if (points) {
    const std::vector<float> y = intensities(p, excluded, r);
    // The title is free text after the numbers.
    u::write_line_with_text(unit, range.text + "  ", Title_After_Range(p.Title.tstr()));
    write_values(unit, y, r.c, r.n, 10, nullptr, 8);
  }
  u::close(unit);
}

std::string Title_After_Keyword(std::string_view title) {
  std::string_view t = text::left(title);
  if (!t.empty() && t.front() == ':') t = text::left(t.substr(1));
  return std::string(t);
}

std::string Title_After_Range(std::string_view title) { return std::string(text::left(title)); }

void Write_Pattern_XYSigma(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& p,
                           std::optional<std::span<const bool>> excluded, std::optional<float> xmin,
                           std::optional<float> xmax) {
  const int unit = open_for_writing(filename);
  if (unit < 0) return;
  const Range r = range_of(p, xmin, xmax);
  u::write_line_with_text(unit, "! ", p.Title.tstr());
  if (r.n >= r.c && r.n >= 1) {
    const std::vector<float> y = intensities(p, excluded, r);
    for (int i = r.c; i <= r.n; ++i)
      u::write_line(unit, xy_line(p.X[static_cast<std::size_t>(i - 1)], y[static_cast<std::size_t>(i - 1)],
                                  deviation(p, i)));
  }
  u::close(unit);
}

void Write_Pattern_Instrument(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& p,
                              std::optional<std::span<const bool>> excluded, std::optional<float> xmin,
                              std::optional<float> xmax, bool sigma) {
  const int unit = open_for_writing(filename);
  if (unit < 0) return;
  const Range r = range_of(p, xmin, xmax);
  u::write_text_line(unit, p.Title.trimmed());
  u::write_line_with_text(unit, {}, p.Radiation_Kind.tstr() + " " + p.Scattering_Variable.tstr(),
                          f::format_line("(a,f10.5)", {", Wavelength (angstroms): ", p.Wavelengths[0]}));
  u::write_line(unit, "! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor");
  if (p.Y_Max > 1.0e9f) {
    u::write_line(unit, f::format_line("(a,1x,f16.1)",
                                       {std::string("!  Warning! Maximum number of counts above the allowed format"),
                                        p.Y_Max}));
    fail(" Too high counts ... format error in the file: " + std::string(text::right_trim(filename)) +
         " at writing!");
  }
  if (r.n >= r.c && r.n >= 1) {
    const std::vector<float> y = intensities(p, excluded, r);
    u::write_line(unit, f::format_line("(i6,1x,f10.3,f10.3,i5,f18.1,f18.1)",
                                       {r.n - r.c + 1, p.T_Sample, p.T_Setting, sigma ? 1 : 0, p.Norm_Monitor,
                                        p.Monitor}));
    u::write_line(unit, f::format_line("(3f12.5)", {p.X[static_cast<std::size_t>(r.c - 1)], p.Step,
                                                     p.X[static_cast<std::size_t>(r.n - 1)]}));
    write_values(unit, y, r.c, r.n, 8, "(f14.2)");
    if (sigma) {
      std::vector<float> s(static_cast<std::size_t>(r.n));
      for (int i = r.c; i <= r.n; ++i) s[static_cast<std::size_t>(i - 1)] = deviation(p, i);
      write_values(unit, s, r.c, r.n, 8, "(f14.2)");
    }
  }
  u::close(unit);
}

void Write_Pattern_XYData(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& p,
                          std::optional<std::span<const bool>> excluded, std::optional<float> xmin,
                          std::optional<float> xmax) {
  const int unit = open_for_writing(filename);
  if (unit < 0) return;
  const Range r = range_of(p, xmin, xmax);
  const std::string name(text::right_trim(filename));
  u::write_line(unit, "XYDATA");
  u::write_line_with_text(unit, "TITLE ", p.Title.tstr());
  u::write_line_with_text(unit, "COND: ",
                          p.Radiation_Kind.tstr() + "-" + p.Scattering_Variable.tstr() + "-" + p.Instrument.tstr());
  const std::string var = BRTL_String_Utilities::u_case(p.Scattering_Variable.view());
  if (var.find("THET") != std::string::npos)
    u::write_line_with_text(unit, "FILE: ", name,
                            "   Wavelengths: " +
                                f::free_fields({p.Wavelengths[0], p.Wavelengths[1], p.Wavelengths[2]}, 9, 5));
  else if (var.find("TOF") != std::string::npos)
    u::write_line_with_text(unit, "FILE: ", name,
                            "   TOF Dtt1, Dtt2: " + f::free_fields({p.Wavelengths[0], p.Wavelengths[1]}, 9, 5));
  else
    u::write_line_with_text(unit, "FILE: ", name);
  u::write_line(unit, f::format_line("(a,2f10.3)", {std::string("TEMP"), p.T_Sample, p.T_Setting}));
  // Values that fill their fields (a wavelength of 100 A, a Dtt1 of 1000 or
  // more, a step of 10 or more in the INTER line, which is read in free
  // format) are written whole after a blank.
  u::write_line(unit, f::format_line("(a,2f8.4,i3)", {std::string("INTER "), 1.0f, 1.0f, p.Constant_Step ? 2 : 0}) +
                          f::free_field(p.Constant_Step ? p.Step : 0.0f, 8, 5) +
                          " <- internal multipliers for X, Y-Sigma, Interpol, StepIn");
  int lines = 0;
  for (int i = r.c; i <= r.n; ++i)
    if (!is_excluded(excluded, i)) ++lines;
  u::write_line(unit, f::format_line("(a,f12.2,i8)", {std::string("! MONITOR & N POINTS "), p.Monitor, lines}));
  u::write_line(unit, "! Scatt. Var., Profile Intensity, Standard Deviation");
  if (excluded) {
    std::string list = "! Excluded points (absent in the file):";
    for (std::size_t i = 1; i <= excluded->size(); ++i)
      if ((*excluded)[i - 1]) list += f::format_line("(i6)", {static_cast<int>(i)});
    if (list.size() > 256) list.resize(256);
    u::write_line(unit, list);
  }
  std::string var10 = p.Scattering_Variable.str().substr(0, 10);
  u::write_line_with_text(unit, "!     ", var10, "        Y          Sigma");
  for (int i = r.c; i <= r.n; ++i) {
    if (is_excluded(excluded, i)) continue;
    u::write_line(unit, xy_line(p.X[static_cast<std::size_t>(i - 1)], p.Y[static_cast<std::size_t>(i - 1)],
                                deviation(p, i)));
  }
  u::close(unit);
}

}  // namespace BRTL_Diffraction_Patterns
