// The range line of a free-format pattern file: the first x, the step and
// the last x, the counts following.  The suite's readers count the points
// from that line (nint((last - first) / step + 1)) and place them at
// first + (i - 1) * step, so a step cut to six decimals (0.003342 for
// 0.0033423) makes a file that reads back with another count, or with its
// points moved along the scan.  Every writer of such a file takes its line
// from here.
#pragma once

#include <span>
#include <string>

namespace BRTL_Diffraction_Patterns {

struct Free_Range_Line {
  // The three numbers, each after a blank: 1x,f14.6 while six decimals
  // hold the grid, else as many decimals as it needs (a field widens when
  // a value does not fit).  Empty when no line holds the grid.
  std::string text;
  int decimals = 0;
  double first = 0.0, step = 0.0, last = 0.0;  // the numbers as written
  std::string why;                             // the reason when `text` is empty
  // The abscissa the file declares for its point k (from 0): first + k
  // step of the written numbers, in single precision (where both readers
  // put it, within two units of single precision).  A writer that
  // interpolates its counts does so here, not on the grid it was asked for:
  // a step cut to six decimals moves the declared points along a long scan
  // (0.012362 for 0.01236184 is 3e-4 degrees at the 2000th point).
  float x(int k) const { return static_cast<float>(first + static_cast<double>(k) * step); }
  int points = 0;  // the number of points the line declares
};

// The line of `n` (at least 1) points on the grid x(k) = first + k * step (k = 0 .. n-1,
// in single precision, as the writers compute their points): the fewest
// decimals from six on with which both readers of the suite take the file
// back, tried on their own routines below (the free-format reader of the
// library and the older plotter's INSTRM=0 reader): each reads n points,
// each within a tenth of a step of the written one or within two units of
// single precision at its abscissa, whichever is more (a single-precision
// reader holds no closer at fine steps: 0.00015 at 150 degrees is a step of
// ten units).  The last x written is first + (n - 1) * step of the written
// step.  A step below what single precision holds at the pattern's angles
// has no such line.
//
// Given the measured abscissae of the points (`measured`, n of them), the
// line is the one of the fewest decimals (six to twelve) whose declared grid
// holds them (On_Declared_Grid), so that a writer writes the measured counts
// rather than counts interpolated at angles a step cut to six decimals
// moved (0.016711 for 0.0167113 is 0.0015 degrees at the 5087th point);
// where no such line exists (the points are not evenly spaced), the line
// of the fewest decimals both readers take back.
Free_Range_Line Format_Free_Range_Line(float first, float step, int n, std::span<const float> measured = {});

// The measured abscissae lie on the grid the line declares: each point k
// within 16 units of single precision at its declared abscissa x(k) (the
// rounding of single-precision sums: a free-format file opened again, an
// X,Y file of the grid's angles).  A writer whose points pass writes their
// counts as measured; it interpolates the counts of any other pattern at
// the declared abscissae.  False for a count of points other than the
// line's.
bool On_Declared_Grid(const Free_Range_Line& line, std::span<const float> measured);

// How the library's free-format reader takes a range line: the three
// numbers of its first three words (getword's words, cut at 20
// characters) as GETNUM adds their digits in single precision; false when
// it reads fewer.
bool Free_Range_Numbers(const std::string& a, const std::string& b, const std::string& c, float& first, float& step,
                        float& last);
// The steps from first to last of a range read in single precision:
// (last - first) / step of the decimals given (brtl::as_given), in double
// precision, a quotient within a part in 10^9 of a half or a whole taken
// as that (3 to 4.95 by 0.1: 19.5 steps, where the quotient of the floats,
// or of the decimals in double, falls short of it).  0 for a step of 0; it
// may be no finite number.
double Range_Steps(float first, float step, float last);
// Its count: nint((last - first) / step + 1), halves away from zero, of
// Range_Steps (3.000 0.100 4.950 counts the 21 points of the file, where
// single precision made 20 and left the last count unread); false when
// that is no finite count (n is then 0).
bool Free_Range_Count(float first, float step, float last, int& n);
// Its point k (from 0), in single precision.
inline float Free_Range_Point(float first, float step, int k) { return first + static_cast<float>(k) * step; }

// How the older plotter's constant-step readers (INSTRM=0 and its kin)
// take first, step and last, read whole and kept in single precision: the
// count is int of (last - first) / step + 1.5 worked out in double, of
// Range_Steps (this value, 0 for a step of 0; it may be no finite number),
// point k (from 0) first + k step in double, kept in single precision.
inline double Constant_Step_Steps(float first, float step, float last) {
  return step != 0.0f ? Range_Steps(first, step, last) + 1.5 : 0.0;
}
inline float Constant_Step_Point(float first, float step, int k) {
  return static_cast<float>(first + static_cast<double>(k) * step);
}

}  // namespace BRTL_Diffraction_Patterns
