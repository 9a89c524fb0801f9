// The menu commands of the searches, the background subtraction, the
// integration, the resolution tools, the linear fit, the crystallinity rate
// and the crystallographic tools, as the dispatcher hands them over.
#include "calculations/search_commands.h"

#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/hkl.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"

namespace vireo::calculations {

using namespace detail;
namespace pl = vireo::plotting;

namespace {

// The pattern a previous search added is dropped before a new search.
void drop_previous_search() {
  if ((pl::auto_search_on || background_search_on) && vp::nb_patterns > 0) --vp::nb_patterns;
  pl::auto_search_on = false;
  background_search_on = false;
}

void after_search() {
  modification_menus();
  pl::dessin();
}

void start_integration() {
  register_calculation_hooks();
  pl::mode_background = pl::mode_selected_points = pl::mode_profile_fit = false;
  pl::mode_integration = true;
  pl::nb_selected_points = 0;
  pl::dessin();
}

int drawn_patterns() {
  int n = 0;
  for (int p = 1; p <= vp::nb_patterns; ++p) n += vp::trace_pattern[p - 1] ? 1 : 0;
  return n;
}

}  // namespace

bool search_command(int id) {
  ensure_state();
  switch (id) {
    case 401:
    case 402:
      if (vp::nb_patterns < 1) return pl::warning_no_file(), true;
      drop_previous_search();
      dialog_box_peak_thresholds();
      if (!dialog_ok) return true;
      pl::auto_search_on = true;
      automatic_search();
      after_search();
      return true;
    case 405:
      if (vp::nb_patterns < 1) return pl::warning_no_file(), true;
      drop_previous_search();
      dialog_box_background_threshold();
      if (!dialog_ok) return true;
      background_search_on = true;
      auto_background = true;
      automatic_search();
      after_search();
      return true;
    case 611:
      if (vp::nb_patterns < 1) return pl::warning_no_file(), true;
      start_integration();
      return true;
    case 621: background_points_selection(); return true;
    case 622:
      if (vp::nb_patterns < 1) return pl::warning_no_file(), true;
      remove_background_contribution();
      return true;
    case 623: fwhm_calculation(); return true;
    case 624:
      ireso = 1;
      irf_calculation();
      return true;
    case 625: select_irf_file("calc"); return true;
    case 626: linear_fit(); return true;
    case 627:
      if (drawn_patterns() != 1) return true;
      register_calculation_hooks();
      crystallinity_procedure();
      return true;
    case 1004: get_spg_info("PCR"); return true;
    case 1005: get_spg_info(""); return true;
    case 1006: hkl_generation(); return true;
    case 1007: uc_volume(); return true;
    default: return false;
  }
}

}  // namespace vireo::calculations
