// General mathematics: cubic splines over a table y(x) with increasing
// abscissas, spline values and first derivatives, piecewise-linear
// interpolation, and repeated weighted-window smoothing.  All single
// precision; tables are std::span with the count n passed explicitly (only
// the first n values are used).
//
// A table shorter than a routine needs (n below its minimum, or an array
// holding fewer than n values) is not read: the module error pair
// (err_mathgen) is set, the outputs are left untouched and the routine
// returns.  The pair is not cleared by a successful call.
#pragma once

#include <optional>
#include <span>

#include "BRTL_Math_General_core.h"

namespace BRTL_Math_General {

// Second derivatives y2(1..n) of the interpolating cubic spline with end
// slopes yp1 and ypn (a slope above 1.0E30 asks for a natural end).  n >= 2.
void spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
            std::span<float> y2);

// The same with each end slope equal to the slope of the end chord.  n >= 2.
void second_derivative(std::span<const float> x, std::span<const float> y, int n, std::span<float> y2);

// y = spline value at x (end cubics extended outside the table).  n >= 2.
void splint(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, int n,
            float x, float& y);

// d1y(1..n): centred difference of the spline over one table step at every
// point.  n >= 2.
void first_derivative(std::span<const float> x, std::span<const float> y, int n, std::span<const float> y2,
                      std::span<float> d1y);

// Piecewise-linear value at xi over the whole table (at least two
// ascending abscissas); the first segment is extended below x(1) and the
// last one at and beyond x(n).
void linear_interpolation(std::span<const float> x, std::span<const float> y, float xi, float& yi);

// niter passes of the window with weights 10, 5, 1 at distances 1, 2, 3
// (the point itself weighs 0).  Without ys the result replaces y; with ys, y
// is left unchanged and ys receives the result.  niter <= 0 writes nothing.
// n >= 6.
void smoothingvec(std::span<float> y, int n, int niter, std::optional<std::span<float>> ys = std::nullopt);

}  // namespace BRTL_Math_General
