// The menu and toolbar commands of the calculations, as the dispatcher
// hands them over.
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/tables.h"
#include "plotting/plotting.h"

namespace vireo::calculations {

using namespace detail;

namespace {

// A new result curve is shown with the patterns it comes from.
void show_result() {
  if (!vp::calculation_result) return;
  const int r = result_slot();
  if (r <= static_cast<int>(vp::trace_pattern.size())) vp::trace_pattern[r - 1] = true;
  modification_menus();
  plotting::dessin();
}

}  // namespace

bool calculation_command(int id) {
  ensure_state();
  switch (id) {
    case 601: addition(); break;
    case 602: soustraction(""); break;
    case 603: moyenne(); break;
    case 604: multiply_patterns(); break;
    case 605: calcul_derivative(); break;
    case 606: calcul_smoothing(); break;
    case 607: calcul_fourier_filtering(); break;
    case 608:
      data_normalization();
      if (dialog_ok) plotting::dessin();
      return true;
    case 1008: molecular_weight(); return true;
    case 610:
      last_centroid = calcul_centroide();
      if (last_centroid.ok) plotting::dessin();
      return true;
    case 512:
      change_wave_length();
      if (dialog_ok) {
        modification_menus();
        plotting::dessin();
      }
      return true;
    default: return false;
  }
  show_result();
  return true;
}

}  // namespace vireo::calculations
