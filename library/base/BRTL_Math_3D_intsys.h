// 3-D mathematics: all solutions of small integer linear systems W x = t
// (W 1x2, 1x3, 2x2, 2x3 or 3x3 integers, t single precision).
//
// Each variable k (1 = x, 2 = y, 3 = z) comes back as
//     x_k = ts(k) + x1(k) * p(ix(k))
// with ix(k) = 0 for a fixed variable (value ts(k), whatever x1 holds) and
// otherwise the index of the free parameter it depends on (parameters are
// named after the variables; a free variable that is its own parameter has
// ts = 0, x1 = 1, ix = k).  Every solver starts from ts = 0, x1 = 1, ix = 0,
// clears the BRTL_Math_3D error pair and sets it on failure; zero and
// consistency tests on t use eps_math3d.  Arrays are indexed [k-1].
#pragma once

#include <array>

#include "BRTL_Math_3D_core.h"

namespace BRTL_Math_3D {

using Vec2i = std::array<int, 2>;
using Vec2f = std::array<float, 2>;
using Mat2i = std::array<Vec2i, 2>;     // 2x2: m[i-1][j-1]
using Mat23i = std::array<brtl::Vec3i, 2>;  // 2x3: two rows of three

// a x + b y = t, w = (a, b).
void resolv_sist_1x2(const Vec2i& w, float t, Vec2f& ts, Vec2f& x1, Vec2i& ix);
// a x + b y + c z = t.
void resolv_sist_1x3(const brtl::Vec3i& w, float t, brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix);
void resolv_sist_2x2(const Mat2i& w, const Vec2f& t, Vec2f& ts, Vec2f& x1, Vec2i& ix);
void resolv_sist_2x3(const Mat23i& w, const Vec2f& t, brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix);
void resolv_sist_3x3(const brtl::Mat3i& w, const brtl::Vec3f& t, brtl::Vec3f& ts, brtl::Vec3f& x1,
                     brtl::Vec3i& ix);

}  // namespace BRTL_Math_3D
