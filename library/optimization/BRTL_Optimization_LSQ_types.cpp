/*
 * Provides the reset of the module's error pair, the reduced chi-square and the box limit on
 * parameter moves, which keeps the packed vectors and the module's New_Values, Shifts and
 * Free_Names in step.
 */
#include "BRTL_Optimization_LSQ_types.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace BRTL_Optimization_LSQ {

void init_err_lsq() { brtl::clear_error(err_lsq, err_lsq_mess); }

float fchisq(int f, int n, std::span<const float> y, std::span<const float> w, std::span<const float> yc) {
  float chisq = 0.0f;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const float d = y[k] - yc[k];
    chisq += w[k] * (d * d);
  }
  return chisq / static_cast<float>(f);
}

void box_constraints(std::span<float> a, std::span<float> s, bool& restored, const LSQ_CONTROL_TYPE& c,
                     const LSQ_PARAMS_TYPE& params) {
  restored = false;
  const float limit = c.Box_Percent * 0.01f;
  int j = 0;
  for (int i = 0; i < params.N_Params && i < lsq_max_params; ++i) {
    if (params.Code[static_cast<std::size_t>(i)] == 0) continue;
    const auto jj = static_cast<std::size_t>(j);
    // Advances for every refined parameter, even one skipped below as too small to test; otherwise
    // later parameters would be compared with the wrong element of a.
    ++j;
    const float v = params.Value[static_cast<std::size_t>(i)];
    if (std::fabs(v) <= 1.0e-7f) continue;
    // With Box_Percent 10 and a start value of 2.0, 2.3 is a relative move of 0.15 and goes back
    // to 2.0, while 2.1 stays.
    if (std::fabs(a[jj] - v) / std::fabs(v) > limit) {
      restored = true;
      a[jj] = v;
      if (jj < Free_Names.size())
        Free_Names[jj] = std::string(params.Name[static_cast<std::size_t>(i)].trimmed()) + "-*";
      s[jj] = 0.0f;
      New_Values[static_cast<std::size_t>(i)] = v;
      Shifts[static_cast<std::size_t>(i)] = 0.0f;
    }
  }
}

}  // namespace BRTL_Optimization_LSQ
