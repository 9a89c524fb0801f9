/*
 * Turns a click, given in plot units, into an edit of one of three point lists: detected peaks,
 * background points, or the peaks of a fitting range. Calc_Click_Action picks the editor from
 * plot().Calc_Kind and hands it the insert and delete switches. The first two lists are put back
 * into ascending x after an insertion, because the width of a new peak is taken from its
 * neighbours in the list. The range editor needs two accepted clicks for its ends before it edits
 * peaks, and it keeps the picked peaks and their marks in step, index by index.
 */
#include "mouse/mouse_calc.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "BRTL_Diffraction_Patterns_utilities.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_text.h"
#include "calculations/fit_job.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "shell/menu_states.h"

namespace vireo2006 {

namespace {

using BRTL_IO_Messages::Show_Error_Message;

// The index must not be negative: the cast would turn -1 into a huge unsigned value.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Sorts the first np entries into ascending x, carrying y and width; equal
// x keep their order.
void sort_points(PKB_TYPE& l) {
  // The clamp keeps a stray count from indexing past the fixed arrays.
  const int n = std::clamp(l.np, 0, MAX_POINT_LIST);
  std::vector<int> order(at(n));
  // An index list is sorted instead of the data, so that the three parallel arrays can be moved
  // alike: x of {3, 1, 2} gives the order {1, 2, 0}.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return l.x[at(a)] < l.x[at(b)]; });
  // The copy is needed because the loop overwrites l in place and would otherwise read entries it
  // has already replaced.
  const PKB_TYPE old = l;
  for (int i = 0; i < n; ++i) {
    l.x[at(i)] = old.x[at(order[at(i)])];
    l.y[at(i)] = old.y[at(order[at(i)])];
    l.w[at(i)] = old.w[at(order[at(i)])];
  }
}

// Removes entry i (0-based) of the first np; the later ones move down.
void remove_point(PKB_TYPE& l, int i) {
  // Needs 0 <= i < np. Shifting keeps the ascending order, so no new sort is needed: with np 4 and
  // i 1, entries 2 and 3 move to 1 and 2.
  for (int k = i; k + 1 < l.np; ++k) {
    l.x[at(k)] = l.x[at(k + 1)];
    l.y[at(k)] = l.y[at(k + 1)];
    l.w[at(k)] = l.w[at(k + 1)];
  }
  --l.np;
}

// This is the width of the current view, not of the data, so the catch distance for deleting
// shrinks as the user zooms in.
float view_width() { return plot().Xwin_Max - plot().Xwin_Min; }

}  // namespace

EditSwitches& edit_switches() {
  static EditSwitches s;
  return s;
}

void Peak_Point_Edit(float x, float y, bool insert, bool del) {
  PKB_TYPE& l = lists().peak_list;
  if (insert && !del) {
    if (l.np >= MAX_POINT_LIST) {
      Show_Error_Message("The limit number of peaks has been attained!");
      return;
    }
    const int n = l.np;
    // The width of the neighbours: the mean of the two around x, the last
    // one's right of the last; an empty list has no neighbour (width 0).
    float w = 0.0f;
    if (n > 0) {
      // r is used as a 1-based position, so r - 1 and r are the 0-based neighbours. For x values
      // {10, 20, 30} and a click at 24, r is 2 and the widths at 1 and 2 are averaged.
      const int r = BRTL_Math_General::locate_r(l.x, n, x);
      w = r < n ? 0.5f * (l.w[at(r - 1)] + l.w[at(r)]) : l.w[at(n - 1)];
    }
    l.x[at(n)] = x, l.y[at(n)] = y, l.w[at(n)] = w;
    // The count must rise before the sort, which looks at the first np entries and would otherwise
    // leave the new one at the end.
    l.np = n + 1;
    sort_points(l);
  } else if (del && !insert) {
    // A view from 10 to 110 gives t = 1, so a click at 50 catches peaks strictly between 49 and
    // 51. The leftmost match goes, even if another is nearer.
    const float t = 0.01f * view_width();
    for (int i = 0; i < l.np; ++i)
      if (l.x[at(i)] > x - t && l.x[at(i)] < x + t) {
        remove_point(l, i);
        return;
      }
    Show_Error_Message("No peaks found in this position for removing");
  }
}

void Background_Point_Edit(float x, float y, bool insert, bool del) {
  PKB_TYPE& l = lists().Background_Points;
  if (insert && !del) {
    if (l.np >= MAX_POINT_LIST) {
      Show_Error_Message("The limit number of background points has been attained!");
      return;
    }
    l.x[at(l.np)] = x, l.y[at(l.np)] = y, l.w[at(l.np)] = 0.0f;
    ++l.np;
    sort_points(l);
  } else if (del && !insert) {
    const PlotState& p = plot();
    // Each axis has its own tolerance, since x and y have unrelated scales.
    const float tx = 0.01f * view_width(), ty = 0.01f * (p.Ywin_Max - p.Ywin_Min);
    for (int i = 0; i < l.np; ++i)
      if (l.x[at(i)] > x - tx && l.x[at(i)] < x + tx && l.y[at(i)] > y - ty && l.y[at(i)] < y + ty) {
        remove_point(l, i);
        return;
      }
    Show_Error_Message("No background point found in this position for removing");
  }
}

void Fit_Range_Peak_Edit(float x, float y, bool insert, bool del, bool tof) {
  PeakLists& l = lists();
  FIT_JOB_TYPE& j = Fit_Job;
  if (!l.Init_Set) {
    j.X_Init = x, j.Y_Init = y, l.Init_Set = true;
    menu::set_status(1, "Select now the upper limit on background points");
    return;
  }
  if (!l.Fin_Set) {
    j.X_Fin = x, j.Y_Fin = y, l.Fin_Set = true;
    // The negated test also refuses equal ends, which keeps the division below away from zero. The
    // lower end stays set, and the next click tries the upper end again.
    if (!(j.X_Fin > j.X_Init)) {
      Show_Error_Message("ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value");
      l.Fin_Set = false;
    } else {
      menu::set_status(1, "From now, you only need add/delete peaks into the range defined previously");
    }
    return;
  }
  auto& peaks = l.Picked_Peaks.peaks;
  // A reference, so assigning to count below changes the stored number of picked peaks.
  std::int32_t& count = Picked_Count();
  if (insert && count >= MAX_POINT_LIST) {
    BRTL_IO_Messages::Show_Info_Message("The maximum number of peaks to fit was reached!");
    return;
  }
  if (x < j.X_Init || x > j.X_Fin) return;
  // Background at x on the straight line through the two range clicks: with ends (10, 100) and
  // (20, 200), a click at x = 15 gives 150.
  const float b = j.Y_Init + (x - j.X_Init) / (j.X_Fin - j.X_Init) * (j.Y_Fin - j.Y_Init);
  float w = 0.0f;
  if (!tof) {
    if (store().num_profiles < 1) return;
    w = BRTL_Diffraction_Patterns::Measure_Peak_FWHM(store().pattern(1), x, y, b);
    if (w < 0.0f) return;
  }
  const int n = std::clamp(count, 0, MAX_POINT_LIST);
  if (del) {
    // The tolerance follows the fitting range, not the view: a range from 10 to 20 gives 0.01.
    const float t = 0.001f * (j.X_Fin - j.X_Init);
    for (int i = 0; i < n; ++i)
      if (std::fabs(peaks[at(i)].Peak_Position - x) <= t) {
        for (int k = i; k + 1 < n; ++k) {
          peaks[at(k)] = peaks[at(k + 1)];
          l.Peak_Marks[at(k)] = l.Peak_Marks[at(k + 1)];
        }
        // The freed slot goes back to a fresh record, so the overlay, which
        // draws up to the first unused slot, stops at the new count.
        peaks[at(n - 1)] = PICKED_PEAK{};
        peaks[at(n - 1)].Active = 1;
        peaks[at(n - 1)].Flags = {1, 1, 1, 0, 0, 0};
        l.Peak_Marks[at(n - 1)] = PEAK_MARK{};
        count = n - 1;
        menu::set_status(1, "A peak has been deleted");
        return;
      }
  }
  if (insert) {
    // The mark (position, height, background under it) is what the start
    // of the fit rebuilds the record from.
    l.Peak_Marks[at(n)] = PEAK_MARK{x, y, b};
    PICKED_PEAK& pk = peaks[at(n)];
    pk.Peak_Position = x;
    pk.Peak_Intensity = y;
    pk.Marker_Shown = true;
    // For x = 15, w = 0.4, y = 300 and b = 100 the left point is 14.8 and the level 200.
    if (!tof) {
      pk.Shift_Alpha = x - 0.5f * w;    // left half-maximum point
      pk.Shift_Beta = b + 0.5f * (y - b);  // half-maximum level
      pk.Shift_Width = w;
      pk.Half_Width_Shown = true;
    }
    count = n + 1;
    menu::set_status(1, "A peak has been added");
  }
}

void Calc_Click_Action(float x, float y) {
  const EditSwitches& s = edit_switches();
  switch (plot().Calc_Kind) {
    case 1: {
      if (store().num_profiles < 1) return;
      // Trimming and lower case let spellings such as "2Theta " match; a variable other than these
      // two leaves the click without effect.
      const std::string word = brtl::lower(brtl::trim(store().pattern(1).Scattering_Variable.view()));
      if (word == "2theta") Fit_Range_Peak_Edit(x, y, s.peak_insert, s.peak_delete, false);
      else if (word == "tof") Fit_Range_Peak_Edit(x, y, s.peak_insert, s.peak_delete, true);
      break;
    }
    case 2: Peak_Point_Edit(x, y, s.peak_insert, s.peak_delete); break;
    case 3: Background_Point_Edit(x, y, s.background_insert, s.background_delete); break;
    default: break;
  }
}

}  // namespace vireo2006
