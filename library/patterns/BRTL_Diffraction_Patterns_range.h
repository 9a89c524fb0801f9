// The range line of a free-format pattern file: the first x, the step and
// the last x, the counts following.  The suite's readers count the points
// from that line (nint((last - first) / step + 1)) and place them at
// first + (i - 1) * step, so a step cut to six decimals (0.003342 for
// 0.0033423) makes a file that reads back with another count, or with its
// points moved along the scan.  Every writer of such a file takes its line
// from here.
#pragma once

#include <string>

namespace BRTL_Diffraction_Patterns {

struct Free_Range_Line {
  // The three numbers, each after a blank: 1x,f14.6 while six decimals
  // hold the grid, else as many decimals as it needs (a field widens when
  // a value does not fit).  Empty when no line holds the grid.
  std::string text;
  int decimals = 0;
  double step = 0.0, last = 0.0;  // the step and the last x as written
  std::string why;                // the reason when `text` is empty
};

// The line of `n` (at least 1) points on the grid x(k) = first + k * step (k = 0 .. n-1,
// in single precision, as the writers compute their points): the fewest
// decimals from six on with which both readers of the suite take the file
// back with its n points, each within a tenth of a step of the written one
// (the free-format reader of the library, whose GETNUM adds the digits in
// single precision, and the older plotter's INSTRM=0 reader, which reads
// the numbers whole and counts int((last - first) / step + 1.5)).  The last
// x written is first + (n - 1) * step of the written step.  A step below
// what single precision holds at the pattern's angles has no such line.
Free_Range_Line Format_Free_Range_Line(float first, float step, int n);

}  // namespace BRTL_Diffraction_Patterns
