/*
 * Gives a pattern record its storage, releases the arrays a kind of pattern does without, and
 * finds the range of its counts. Each change to a vector here goes with a change of its Allocated
 * and Use flags where it has them, so the two stay in step. Allocation zeroes the counts, so the
 * limits are worth taking only once Y has been filled.
 */
#include "BRTL_Diffraction_Patterns_record.h"

#include <algorithm>
#include <limits>

#include "BRTL_String_Utilities_case.h"
#include "brtl_error.h"

namespace BRTL_Diffraction_Patterns {

void init_err_diffpatt() { brtl::clear_error(err_diffpatt, err_diffpatt_mess); }

void Allocate_Diffraction_Pattern(DIFFRACTION_PATTERN_TYPE& p, const std::int32_t* npts) {
  if (npts) p.Npts = *npts;
  if (p.Npts < 1) {
    brtl::set_error(err_diffpatt, err_diffpatt_mess, " Attempt to allocate Diffraction_Pattern with 0-dimension");
    return;
  }
  if (p.Npts > max_pattern_points) {
    brtl::set_error(err_diffpatt, err_diffpatt_mess, " Attempt to allocate Diffraction_Pattern with too many points");
    return;
  }
  const std::size_t n = static_cast<std::size_t>(p.Npts);
  p.Y.assign(n, 0.0f);
  p.Use_Y = p.Y_Allocated = true;
  p.Y_Calc.assign(n, 0.0f);
  p.Use_Calc = p.Calc_Allocated = true;
  p.Background.assign(n, 0.0f);
  p.Use_Background = p.Background_Allocated = true;
  p.X.assign(n, 0.0f);
  p.X_Allocated = true;
  p.Sigma.assign(n, 0.0f);
  p.Use_Sigma = p.Sigma_Allocated = true;
  p.Point_Status.assign(n, 1);
  p.Status_Allocated = true;
  p.Contributions.assign(n, 0);
}

namespace {
template <class T>
void drop(std::vector<T>& v) {
  // Swapping with an empty temporary gives the memory back, while clear() would keep the capacity.
  std::vector<T>().swap(v);
}
}  // namespace

void Trim_Pattern_Arrays(DIFFRACTION_PATTERN_TYPE& p, std::string_view kind) {
  std::string k = BRTL_String_Utilities::u_case(kind);
  // For a blank kind find_last_not_of returns npos, and npos + 1 wraps to 0: k becomes empty and
  // matches no kind.
  k.erase(k.find_last_not_of(' ') + 1);
  const bool data = k == "DATA", datas = k == "DATAS", rietv = k == "RIETV", graph = k == "GRAPH";
  if (data || datas || graph) {
    drop(p.Y_Calc);
    p.Calc_Allocated = p.Use_Calc = false;
    drop(p.Background);
    p.Background_Allocated = p.Use_Background = false;
  }
  if (data) {
    drop(p.Sigma);
    p.Sigma_Allocated = p.Use_Sigma = false;
  }
  if (data || datas || rietv) {
    drop(p.Point_Status);
    p.Status_Allocated = false;
  }
}

void set_y_limits(DIFFRACTION_PATTERN_TYPE& p) {
  if (p.Npts < 1 || p.Y.empty()) {
    p.Y_Min = std::numeric_limits<float>::max();
    p.Y_Max = -std::numeric_limits<float>::max();
    return;
  }
  if (p.Npts > max_pattern_points) {
    brtl::set_error(err_diffpatt, err_diffpatt_mess, " Attempt to allocate Diffraction_Pattern with too many points");
    return;
  }
  // Npts may exceed the counts really held, so the smaller number bounds the scan. It is at least
  // 1 here, which makes lo and hi valid to dereference.
  const std::size_t n = std::min(p.Y.size(), static_cast<std::size_t>(p.Npts));
  auto [lo, hi] = std::minmax_element(p.Y.begin(), p.Y.begin() + static_cast<std::ptrdiff_t>(n));
  p.Y_Min = *lo;
  p.Y_Max = *hi;
}

}  // namespace BRTL_Diffraction_Patterns
