// Patterns whose points were counted for different times: every count is
// normalised to the mean counting time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_lines.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_format.h"

namespace BRTL_Diffraction_Patterns {

void Read_Pattern_Time_Variable(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  namespace f = brtl::fmt;
  const char* instr = " Error in  Intensity file, check your instr parameter!";
  init_err_diffpatt();
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  text::Lines in(unit);
  std::string line;
  if (!in.next(line)) return in.fail(instr);
  p.Title = line;
  for (int k = 0; k < 3; ++k)
    if (!in.next(line)) return in.fail(instr);
  // First x, step and last x in free form, over as many lines as they take.
  std::vector<float> v;
  text::RealScanner sc(v, 3);
  while (!sc.full()) {
    if (!in.next(line) || !sc.feed(line) || sc.ended()) return in.fail(instr);
  }
  p.X_Min = v[0];
  p.Step = v[1];
  p.X_Max = v[2];
  const double np = (static_cast<double>(p.X_Max) - p.X_Min) / p.Step + 1.5;
  if (!std::isfinite(np) || np < 1.0) return text::fail(instr);
  if (np > static_cast<double>(max_pattern_points)) return text::fail(" Error in Intensity file, too many points");
  const std::size_t n = static_cast<std::size_t>(np);
  // Five (time, count) pairs a line.
  std::vector<float> t, y;
  t.reserve(std::min<std::size_t>(n, std::size_t{1} << 20));
  y.reserve(t.capacity());
  float a[10];
  std::vector<f::In> items;
  for (float& x : a) items.emplace_back(x);
  while (y.size() < n) {
    std::fill(a, a + 10, 0.0f);
    // (a tab among the fields would move the fields after it)
    if (!in.next(line) || in.column_tab(line, 80) || f::read(line, "(5(f6.0,f10.0))", items) != f::read_ok)
      return in.fail(instr);
    for (int k = 0; k < 5 && y.size() < n; ++k) {
      t.push_back(a[2 * k]);
      y.push_back(a[2 * k + 1]);
    }
  }
  Allocate_Diffraction_Pattern(p, static_cast<std::int32_t>(n));
  if (err_diffpatt) return;
  p.Y = std::move(y);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (t[i] < 1.0e-6f) return text::fail(" Zero time in *.DAT");
    p.X[i] = static_cast<float>(i) * p.Step + p.X_Min;
    sum += t[i];
  }
  const float mean = static_cast<float>(sum / static_cast<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    p.Y[i] = p.Y[i] * mean / t[i];
    p.Sigma[i] = p.Y[i];
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
