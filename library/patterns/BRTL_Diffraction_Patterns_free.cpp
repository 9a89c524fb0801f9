#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_range.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "brtl_bounds.h"
#include "brtl_shown.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace u = brtl::units;
using text::fail;

// Keywords of a comment line, applied in this order.
void comment_keywords(std::string_view line, DIFFRACTION_PATTERN_TYPE& p, bool& title_set) {
  std::size_t k;
  if ((k = line.find("Legend_X")) != std::string_view::npos) p.Legend_X = text::left(line.substr(k + 8));
  if ((k = line.find("Legend_Y")) != std::string_view::npos) p.Legend_Y = text::left(line.substr(k + 8));
  if ((k = line.find("Scattering variable:")) != std::string_view::npos)
    p.Scattering_Variable = text::left(line.substr(k + 20));
  if ((k = line.find("TSAMP")) != std::string_view::npos) {
    float t = 0.0f;
    if (!BRTL_String_Utilities::detail::read_free_real(line.substr(k + 5), t)) t = 0.0f;
    p.T_Sample = t;
  }
  if ((k = line.find("TITLE")) != std::string_view::npos) {
    p.Title = line.substr(k + 5);
    title_set = true;
  }
  if ((k = line.find("Title:")) != std::string_view::npos) {
    p.Title = line.substr(k + 6);
    title_set = true;
  }
}

void tsamp(std::string_view line, DIFFRACTION_PATTERN_TYPE& p) {
  std::size_t k = line.find("TSAMP");
  if (k == std::string_view::npos) return;
  float t = 0.0f;
  if (!BRTL_String_Utilities::detail::read_free_real(line.substr(k + 5), t)) t = 0.0f;
  p.T_Sample = t;
}

// Words of a line as getword cuts them, at most 10 words of 20 characters.
int words_of(std::string_view line, std::vector<std::string>& w) {
  w.assign(10, std::string());
  int nd = 0;
  BRTL_String_Utilities::getword(line, w, nd);
  for (auto& s : w)
    if (s.size() > 20) s.resize(20);
  return nd;
}

const char* kRangeMessage = " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !";

}  // namespace

void Read_Pattern_Free(int unit, DIFFRACTION_PATTERN_TYPE& p, std::optional<std::string_view> extension) {
  init_err_diffpatt();
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  p.X_Min = p.X_Max = p.Step = 0.0f;
  p.Scattering_Variable = "2theta";
  const bool mdi = extension && text::right_trim(*extension) == ".MDI";
  bool title_set = false;
  int header_lines = 0, mdi_lines = 0;
  std::vector<std::string> w;
  std::string raw;
  float x0 = 0.0f, step = 0.0f, x1 = 0.0f;
  bool bank = false;
  int lines_read = 0;  // for the place of a refused count
  for (;;) {
    if (u::read_line(unit, raw) != u::io_ok) return fail(" End of file *.dat");
    ++lines_read;
    if (raw.size() > 180) raw.resize(180);
    std::string_view line = text::left(raw);
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) {
      comment_keywords(line, p, title_set);
      continue;
    }
    if (line.substr(0, 4) == "BANK") {
      std::string_view a = line.size() > 4 ? line.substr(4, 37) : std::string_view();
      std::string_view b = line.size() > 46 ? line.substr(46, 44) : std::string_view();
      std::vector<float> reals;
      int ints[2] = {0, 0};
      if (!text::ints(a, 2, ints) || !text::reals(b, 2, reals)) return fail(kRangeMessage);
      p.Npts = ints[1];
      p.X_Min = reals[0];
      p.Step = reals[1];
      p.X_Max = p.X_Min + static_cast<float>(p.Npts - 1) * p.Step;
      bank = true;
      break;
    }
    if (mdi) {
      if (mdi_lines == 0) {
        if (!title_set) p.Title = line;
        title_set = true;
        ++mdi_lines;
        continue;
      }
      int nd = words_of(line, w);
      if (nd < 6) return fail(kRangeMessage);
      std::vector<float> v;
      if (!text::reals(w[0], 1, v)) return fail(kRangeMessage);
      x0 = v[0];
      if (!text::reals(w[1], 1, v)) return fail(kRangeMessage);
      step = v[0];
      if (!text::reals(w[5], 1, v)) return fail(kRangeMessage);
      x1 = v[0];
      break;
    }
    int nd = words_of(line, w);
    if (nd >= 3) {
      if (Free_Range_Numbers(w[0], w[1], w[2], x0, step, x1)) {
        std::size_t at = line.find(w[2]);
        if (!title_set && at != std::string_view::npos) {
          std::string_view rest = line.substr(at + w[2].size());
          if (!text::right_trim(rest).empty()) {
            p.Title = rest;
            title_set = true;
          }
        }
        break;
      }
    }
    if (++header_lines > 7)
      return fail(" Error on Intensity file, Number of Comment lines was exceeded ( > 7) !");
    if (!title_set) {
      p.Title = line;
      title_set = true;
    }
    if (nd >= 3) tsamp(line, p);
  }
  bool counted = true;  // the range gave a count of points
  if (!bank) {
    if (!mdi && step <= 1.0e-6f) return fail(" Error in Intensity file, Step value was zero!");
    p.X_Min = x0;
    p.Step = step;
    p.X_Max = x1;
    // A count that is no finite number (a step of 0 in the ".MDI" variant)
    // fails the range check below.
    counted = Free_Range_Count(x0, step, x1, p.Npts);
  }
  // A range of fewer than 11 points reads well but is too short a pattern:
  // the message says so, which the range's own words did not.
  if (counted && p.Npts >= 0 && p.Npts < 11 && !(p.X_Max < p.X_Min))
    return fail(std::string(kRangeMessage) + " The range gives " + std::to_string(p.Npts) +
                " point(s): a free-format pattern holds at least 11");
  if (p.Npts < 11 || p.X_Max < p.X_Min || p.Step > p.X_Max) return fail(kRangeMessage);
  // The intensities are read before the arrays are sized, so that a count
  // the file does not hold cannot take the memory.
  const std::size_t n = static_cast<std::size_t>(p.Npts);
  std::vector<float> y;
  y.reserve(std::min<std::size_t>(n, std::size_t{1} << 20));
  text::RealScanner sc(y, n);
  // A count written with a decimal comma ("2599,5") is read as two, which
  // moves the counts after it one point on, where the file holds more
  // numbers than the points: the file is refused.  Two counts a comma
  // separates ("1,2") in a file of as many numbers as points stay two.
  std::string comma;
  std::size_t numbers = 0;  // of the lines read, all of them
  auto count_numbers = [&numbers](std::string_view line) {
    std::vector<float> all;
    text::RealScanner every(all, std::string::npos);
    every.feed(line);
    numbers += all.size();
  };
  while (!sc.full() && !sc.ended()) {
    if (u::read_line(unit, raw) != u::io_ok) break;
    ++lines_read;
    if (comma.empty()) comma = brtl::bounds::decimal_comma_word(raw);
    count_numbers(raw);
    if (!sc.feed(raw)) {
      // A count spoilt (a word glued to it, a character pasted into it) is
      // named with its line: the counts ended there, too few for the points.
      if (const std::string w = sc.glued(); !w.empty())
        return fail(" " + brtl::bounds::at_line(p.File_Name.trimmed(), lines_read) + ": the count " +
                    brtl::bounds::no_number(w));
      break;
    }
  }
  if (!comma.empty() && y.size() >= n) {
    while (numbers <= n && u::read_line(unit, raw) == u::io_ok) count_numbers(raw);
    if (numbers > n) return fail(" Error in Intensity file: " + brtl::bounds::decimal_comma_told(comma));
  }
  if (y.size() < n) return fail(" Error in Intensity file, Number of intensities values is wrong!!");
  // Counts after the points of the range are not read: the file is read
  // to its end, so that their number is said.
  if (comma.empty()) {
    while (u::read_line(unit, raw) == u::io_ok) count_numbers(raw);
    if (numbers > n) {
      const auto shown = [](float v) { return brtl::short_number(brtl::as_given(v)); };
      const std::string range = bank ? std::string(" points its BANK line gives")
                                     : " points its range line gives (" + shown(p.X_Min) + " to " + shown(p.X_Max) +
                                           " by " + shown(p.Step) + ")";
      warn_diffpatt_mess = "the file " + std::string(p.File_Name.trimmed()) + " holds " +
                           std::to_string(numbers - n) + " count(s) after the " + std::to_string(n) + range +
                           ": they are not read";
    }
  }
  Allocate_Diffraction_Pattern(p);
  if (err_diffpatt) return;
  p.Y = std::move(y);
  for (std::size_t i = 0; i < n; ++i) {
    p.X[i] = Free_Range_Point(p.X_Min, p.Step, static_cast<int>(i));
    p.Sigma[i] = p.Y[i];
  }
  set_y_limits(p);
  if (text::right_trim(p.Scattering_Variable.view()) == "2theta" && p.X_Max > 180.0f) p.Scattering_Variable = "TOF";
}

}  // namespace BRTL_Diffraction_Patterns
