// The UXD text export of SOCABIM diffractometer software.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_lines.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_numeric.h"
#include "brtl_bounds.h"

namespace BRTL_Diffraction_Patterns {

namespace {

const char* kModeMessage = " Error on Socabim UXD Intensity file, check your mode parameter!";
const char* kInstrMessage = " Error on Socabim UXD Intensity file, check your instr parameter!";

enum class Kind { None, Counts, Cps, ThetaCounts, ThetaCps };

// The reader must ask this before it tests for "_2THETA": that shorter prefix also fits
// "_2THETACOUNTS" and "_2THETACPS", which would then be taken for a start angle.
Kind data_kind(std::string_view l) {
  if (l.starts_with("_COUNTS")) return Kind::Counts;
  if (l.starts_with("_CPS")) return Kind::Cps;
  if (l.starts_with("_2THETACOUNTS")) return Kind::ThetaCounts;
  if (l.starts_with("_2THETACPS")) return Kind::ThetaCps;
  return Kind::None;
}

bool has_eq(std::string_view l) { return l.find('=') != std::string_view::npos; }

// The number after the first "=" of a keyword line; false when there is
// none (a blank or unreadable value changes nothing).
bool value_after_eq(std::string_view l, float& v) {
  std::size_t e = l.find('=');
  if (e == std::string_view::npos) return false;
  std::string_view rest = text::right_trim(text::left(l.substr(e + 1)));
  if (rest.empty()) return false;
  return BRTL_String_Utilities::detail::read_free_real(rest, v);
}

}  // namespace

// Reads keyword lines until one names the kind of data, settles how many counts to accept, gathers
// them in a local vector and only then sizes the record. Positions are not taken from the file: X
// is rebuilt from the start and the step.
void Read_Pattern_Socabim(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  text::Lines in(unit);
  std::string line;
  Kind kind = Kind::None;
  float step_time = 0.0f;
  int npts = 0;
  // Header: keyword lines up to the line naming the kind of data.
  for (;;) {
    if (!in.next_nonblank(line)) return in.fail(kModeMessage);
    kind = data_kind(line);
    if (kind != Kind::None) {
      // With an "=" on the kind line, the line after it takes its place in `line`, and the later
      // has_eq test looks at that one.
      if (has_eq(line) && !in.next(line)) return in.fail(kModeMessage);
      break;
    }
    float v = 0.0f;
    if (line.starts_with("_2THETA") || line.starts_with("_START")) {
      if (value_after_eq(line, v)) p.X_Min = v;
    } else if (line.starts_with("_STEPSIZE")) {
      if (value_after_eq(line, v)) p.Step = v;
    } else if (line.starts_with("_STEPTIME")) {
      if (value_after_eq(line, v)) step_time = v;
    } else if (line.starts_with("_STEPCOUNT")) {
      std::size_t e = line.find('=');
      int n = 0;
      if (e != std::string::npos && BRTL_String_Utilities::detail::read_free_int(text::left(line.substr(e + 1)), n))
        npts = n;
    } else if (line.starts_with("_WL1")) {
      if (value_after_eq(line, v)) p.Wavelengths[0] = v;
    } else if (line.starts_with("_WL2")) {
      if (value_after_eq(line, v)) p.Wavelengths[1] = v;
    } else if (line.starts_with("_WLRATIO")) {
      if (value_after_eq(line, v)) p.Wavelengths[2] = v;
    }
  }
  if (npts < 1) {
    // Without a usable step count the number of points is derived from the step, so a step near
    // zero has to be refused before the division. A start of 10 with step 0.02 gives 150 / 0.02 +
    // 1 = 7501.
    if (p.Step <= 1.0e-6f) return text::fail(" Error in Intensity file, Number of points negative or zero!");
    // Room for a scan up to 160 degrees.
    const double n = (160.0 - static_cast<double>(p.X_Min)) / static_cast<double>(p.Step) + 1.0;
    npts = brtl::nint(n);
  }
  // A start beyond 160 ends here too: 170 with step 0.05 gives -199 points.
  if (npts < 1) return text::fail(" Error in Intensity file, Number of points negative or zero!");
  const bool theta = kind == Kind::ThetaCounts || kind == Kind::ThetaCps;
  const bool cps = kind == Kind::Cps || kind == Kind::ThetaCps;
  if (kind != Kind::Cps && has_eq(line)) {
    if (!in.next_nonblank(line)) return in.fail(kInstrMessage);
  }
  // The first data line decides the separator.
  if (!in.next_nonblank(line)) return in.fail(kInstrMessage);
  char sep = ' ';
  if (line.find('\t') != std::string::npos)
    sep = '\t';
  else if (line.find(';') != std::string::npos)
    sep = ';';
  else if (line.find(',') != std::string::npos)
    sep = ',';
  // The separators of the first data line fix how many fields later lines may give, nsep + 1 at
  // most.
  const std::size_t nsep = sep == ' ' ? 0 : static_cast<std::size_t>(std::count(line.begin(), line.end(), sep));
  // The line was read only to look at its separator; handing it back lets the loop below take its
  // counts.
  in.back();
  // The values are gathered first: the count of the header only bounds them.
  const std::size_t cap = static_cast<std::size_t>(npts);
  std::vector<float> y;
  // The reservation stops at 2^20 values, so a huge count in the header takes no memory before the
  // data bear it out.
  y.reserve(std::min<std::size_t>(cap, std::size_t{1} << 20));
  std::vector<float> v;
  bool more = true;
  while (more && in.next_nonblank(line)) {
    if (sep == ' ') {
      v.clear();
      // The scanner splits at commas as well, so "12,5" would pass as the two counts 12 and 5.
      if (const std::string_view w = brtl::bounds::decimal_comma_among(line); !w.empty())
        return in.fail(" Error in Intensity file: " + brtl::bounds::decimal_comma_told(w));
      // The scanner gets no limit of its own; the cap is applied when the values are copied to y.
      text::RealScanner sc(v, std::string::npos);
      // Numbers standing before a word are already in v and are still used; the false result only
      // ends the loop after this line.
      more = sc.feed(line);
      // A count with a word glued to it ended the counts there, fewer than
      // the header gives, without a word.
      if (const std::string w = sc.glued(); !w.empty())
        return in.fail(" Error in Intensity file: the count " + brtl::bounds::no_number(w));
      // In the two theta kinds the first value of a line is its angle, which is skipped.
      std::size_t first = theta ? 1 : 0;
      for (std::size_t k = first; k < v.size(); ++k)
        if (y.size() < cap) y.push_back(v[k]);
    } else {
      // Fields between separators, as many as the first data line has.
      std::vector<std::string_view> fields;
      std::size_t at = 0;
      // A first line "12;15;9;" has three separators, hence four fields, the last of them empty
      // and dropped below. Text past the allowed fields of a line is ignored.
      while (fields.size() <= nsep) {
        std::size_t e = line.find(sep, at);
        fields.push_back(std::string_view(line).substr(at, e == std::string::npos ? e : e - at));
        if (e == std::string::npos) break;
        at = e + 1;
      }
      // An empty field after a closing separator is no value.
      if (fields.size() > 1 && text::right_trim(fields.back()).empty()) fields.pop_back();
      for (std::size_t k = theta ? 1 : 0; k < fields.size(); ++k) {
        float x = 0.0f;
        const std::string_view f = text::right_trim(text::left(fields[k]));
        if (!text::to_real(f, x)) {
          if (brtl::bounds::spoilt_number(f))
            return in.fail(" Error in Intensity file: the count " + brtl::bounds::no_number(f));
          more = false;
          break;
        }
        if (y.size() < cap) y.push_back(x);
      }
    }
  }
  if (y.empty()) return in.fail(kInstrMessage);
  // Sized by the counts found, not by the header. Y can be moved in only afterwards, because
  // allocation fills it with zeros; its length then still equals Npts.
  Allocate_Diffraction_Pattern(p, static_cast<std::int32_t>(y.size()));
  if (err_diffpatt) return;
  p.Y = std::move(y);
  p.X_Max = p.X_Min + static_cast<float>(p.Npts - 1) * p.Step;
  const float st = step_time > 0.0f ? step_time : 1.0f;
  for (std::size_t i = 0; i < p.Y.size(); ++i) {
    // Sigma holds variances. A count is its own variance; a rate y over time st stands for y * st
    // counts, so its variance is y / st. For 25 counts per second over 4 seconds that is 6.25.
    p.Sigma[i] = cps ? std::fabs(p.Y[i]) / st : p.Y[i];
    p.X[i] = p.X_Min + static_cast<float>(i) * p.Step;
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
