// Numeric routines of the plotting program's calculations: cubic spline,
// first derivative, fixed-weight smoothing, sort with companion arrays and
// one-call interpolation.  Arrays hold n points; inputs the routines cannot
// serve (too few points) leave the outputs unchanged.
#pragma once

#include <string>
#include <vector>

namespace vireo::math {

void derivee_seconde(const float* x, const float* y, int n, float* y2);
void splint(const float* x, const float* y, int n, const float* y2, float x0, float& y0);
void derivee_premiere(const float* x, const float* y, int n, float* dydx, const float* y2);
void smoothing_proc(float* y, int n, int passes);
void classement_par_ordre_croissant(float* x, int* y, int n, std::string* names = nullptr, int* a = nullptr,
                                    int* b = nullptr);
void interpolation_cubic_spline(const float* x, const float* y, int n, float x0, float& y0);

}  // namespace vireo::math
