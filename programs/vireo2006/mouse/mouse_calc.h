// Clicks of the mouse in the graph mode "calculation": the peaks of the peak
// detection, the background points, and the fitting range with its peaks.
// Positions are plot units; the lists are those of lists() (plot_state.h).
#pragma once

namespace vireo2006 {

// The insert and delete switches that the Insert/Delete commands set (each
// command sets its own switch and clears the other of its pair).  The
// profile fitting uses the two peak switches.
struct EditSwitches {
  bool peak_insert = false, peak_delete = false;
  bool background_insert = false, background_delete = false;
};
EditSwitches& edit_switches();

// Insert (insert on, delete off): a peak at (x, y) whose width comes from
// its neighbours; delete (the other way round): the first peak within 1%
// of the view's x range.  Both or neither on: nothing.
void Peak_Point_Edit(float x, float y, bool insert, bool del);
// As the peaks; a point is deleted only when close in x and in y.
void Background_Point_Edit(float x, float y, bool insert, bool del);
// The first two clicks set the lower and upper end of the fitting range,
// the later ones add or delete fit peaks inside it.  With tof no width is
// estimated.
void Fit_Range_Peak_Edit(float x, float y, bool insert, bool del, bool tof);

// The click action of the current calculation kind (no redraw).
void Calc_Click_Action(float x, float y);

}  // namespace vireo2006
