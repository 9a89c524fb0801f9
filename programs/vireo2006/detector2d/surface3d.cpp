#include "detector2d/surface3d.h"

#include <algorithm>
#include <limits>

#include "brtl_numeric.h"
#include "detector2d/det2d_state.h"

namespace vireo2006 {

bool Build_Zone_Surface(ZoneSurface& out) {
  Det2DState& s = det2d();
  out = ZoneSurface{};
  const int nxmax = std::min(s.Det_NX, s.Contour_NX), nymax = std::min(s.Det_NY, s.Contour_NY);
  out.i1 = std::max(1, brtl::nint(s.Zone_X1)), out.j1 = std::max(1, brtl::nint(s.Zone_Y1));
  out.i2 = std::min(brtl::nint(s.Zone_X2), nxmax), out.j2 = std::min(brtl::nint(s.Zone_Y2), nymax);
  const int nx = out.i2 - out.i1 + 1, ny = out.j2 - out.j1 + 1;
  if (nx <= 2 || ny <= 2) return false;
  for (int j = out.j1; j <= out.j2; ++j)
    for (int i = out.i1; i <= out.i2; ++i) {
      out.x.push_back(static_cast<float>(i));
      out.y.push_back(static_cast<float>(j));
      out.z.push_back(s.contour(i, j));
    }
  for (int r = 1; r <= ny - 1; ++r)
    for (int c = 1; c <= nx - 1; ++c) {
      const int k = (r - 1) * nx + c;
      out.facets.push_back({k, k + 1, k + nx + 1, k + nx});
    }
  float top = -std::numeric_limits<float>::max();
  for (float v : s.Contour_Array) top = std::max(top, v);
  out.distance = 3.0f * top;
  return true;
}

float Wheel_Distance(float d, int code) {
  if (code == 4) return d - 5.0f <= 10.0f ? 10.0f : d - 5.0f;
  if (code == 5) return d + 5.0f >= 500.0f ? 500.0f : d + 5.0f;
  return d;
}

}  // namespace vireo2006
