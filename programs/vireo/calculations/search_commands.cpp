// The menu commands of the searches, the background subtraction, the
// integration, the resolution tools, the linear fit, the crystallinity rate
// and the crystallographic tools, as the dispatcher hands them over.
#include "calculations/search_commands.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "brtl_system.h"
#include "brtl_text.h"

#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/hkl.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"
#include "brtl_system.h"
#include "brtl_units.h"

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

// After a search: the redraw once the search's pattern joins the one
// searched, and the entries that edit the points.
void after_search(int patterns_then) {
  if (vp::nb_patterns == patterns_then) pl::dessin();
  for (int id : {417, 418, 419}) set_item_state(id, realwin::item_enabled);
}

// The integration results file: the current pattern's file name less its
// extension (up to the last "." of its last part, the outputs' one rule:
// NaCl_2.5GPa.dat and NaCl_2.8GPa.dat shared NaCl_2_INT), then "_INT";
// "qvz_integration.int" without one.
std::string integration_file_name() {
  const int c = std::clamp(pl::current_pattern, 1, std::max(vp::nb_patterns, 1));
  const std::string name(brtl::trim(vp::data_file[c - 1].name));
  const std::size_t dot = brtl::sys::extension_point(name);
  return dot == std::string::npos ? std::string("qvz_integration.int") : name.substr(0, dot) + "_INT";
}

void start_integration() {
  register_calculation_hooks();
  pl::mode_background = pl::mode_selected_points = pl::mode_profile_fit = false;
  pl::mode_add_peaks = pl::mode_remove_peaks = false;
  pl::nb_selected_points = 0;
  pl::general_status_layout();
  pl::mode_integration = true;
  integration_results_file = integration_file_name();
  brtl::units::OutputFile out(integration_results_file, std::ios::trunc);
  out.mark_listing();  // a table of results
  out << "        Xlow       Xhigh    centroid     left BG  right BG   Integr. int.      pos. part      neg. part \n";
  integration_results_open = static_cast<bool>(out);
  vp::global_io_status = integration_results_open ? 0 : 1;
  pl::dessin();
}

int drawn_patterns() {
  int n = 0;
  for (int p = 1; p <= vp::nb_patterns; ++p) n += vp::trace_pattern[p - 1] ? 1 : 0;
  return n;
}

bool one_on_screen() { return drawn_patterns() == 1; }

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
      pl::peaks_from_search = true;
      automatic_search();
      if (pl::auto_search_on) after_search(id == 401 ? 2 : 5);
      return true;
    case 405:
      if (vp::nb_patterns < 1) return pl::warning_no_file(), true;
      drop_previous_search();
      dialog_box_background_threshold();
      if (!dialog_ok) return true;
      background_search_on = true;
      auto_background = true;
      automatic_search();
      after_search(2);
      return true;
    case 611:
      if (vp::nb_patterns < 1) return pl::warning_no_file(), true;
      start_integration();
      return true;
    case 621:
      if (one_on_screen()) background_points_selection();
      return true;
    case 622:
      if (one_on_screen()) remove_background_contribution();
      return true;
    case 623: fwhm_calculation(); return true;
    case 624:
      ireso = 1;
      irf_calculation();
      return true;
    case 625: select_irf_file("calc"); return true;
    case 626:
      if (one_on_screen()) linear_fit();
      return true;
    case 627:
      if (!one_on_screen()) return true;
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
