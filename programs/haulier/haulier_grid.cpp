// The reciprocal-space grid I(h,k,l) of single-crystal numors: every pixel
// of every frame mapped through the inverse orientation matrix, averaged in
// the cells of a grid whose limits and divisions are asked at the console.

#include <cmath>

#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "haulier.h"

namespace haulier {

namespace {

namespace ID = BRTL_QNL_Instrm_Data;
namespace GS = BRTL_Geometry_SXTAL;
namespace units = brtl::units;
using brtl::fmt::format_line;
using brtl::Mat3f;
using brtl::Vec3f;

constexpr double max_grid_bytes = 5.0e8;

// Matrix times column vector, row by row; with UBinv it takes the z1 of a pixel to its h, k, l.
Vec3f times(const Mat3f& m, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

// The prompt without line end and the answer; false at the end of input.
bool ask(std::string_view prompt, std::string& answer) {
  // The prompt has no line end, so it is flushed to be on the screen before the read starts to
  // wait.
  units::write_text(units::stdout_unit, prompt);
  units::flush(units::stdout_unit);
  if (units::read_line(units::stdin_unit, answer) != units::io_ok) {
    // Ends the line that the prompt left open, so that the message starts on its own line.
    screen("");
    screen(" => End of input: no limits and divisions for the grid, no grid file is written");
    return false;
  }
  return true;
}

std::string triple(std::string_view label, float a, float b, float c) {
  return format_line("(a,3(1x,g14.6))", {std::string(label), a, b, c});
}

}  // namespace

// The orientation and the detector geometry are read from module state, so Set_Orientation_UB and
// Set_Detector_Geometry must run first, as single_crystal_grid does. An empty list returns true
// without a file; a failed save returns false like an ended input, and the caller then marks the
// run as failed.
bool Write_HKL_Grid(const std::vector<SXTAL_NUMOR_TYPE>& numors, int n) {
  n = std::min<int>(n, static_cast<int>(numors.size()));
  if (n < 1) return true;
  const Mat3f& ub = ID::Current_Orient.UB;
  const Mat3f& ubinv = ID::Current_Orient.UBinv;
  std::array<float, 6> dcell{}, rcell{};
  // rcell is needed again below, for the steps in 1/angstr and for the head of the file.
  GS::Write_UB_Cell_Info(ub, std::nullopt, &dcell, &rcell);
  screen(format_line("(a,3f10.4,3f8.2)", {std::string(" => Cell parameters: "), dcell[0], dcell[1], dcell[2],
                                          dcell[3], dcell[4], dcell[5]}));
  const int ncol = GS::Detector_Geometry.Nh, nrow = GS::Detector_Geometry.Nv;

  // The box that the corners of every frame of every numor reach.
  Vec3f bmin{}, bmax{};
  // The box starts from the limits stored in the first numor and can only widen from there; the
  // other numors enter through their corners, not through their own HMin and HMax.
  for (int i = 0; i < 3; ++i) {
    bmin[i] = numors[0].HMin[static_cast<std::size_t>(i)];
    bmax[i] = numors[0].HMax[static_cast<std::size_t>(i)];
  }
  for (int m = 0; m < n; ++m) {
    const SXTAL_NUMOR_TYPE& nm = numors[static_cast<std::size_t>(m)];
    // Four corner pixels in the first and the last frame, eight points a numor. With one frame the
    // two coincide, and a numor of no frames still gives the corners of its frame 1.
    for (int col : {1, ncol})
      for (int row : {1, nrow})
        for (int f : {1, std::max(nm.NFrames, 1)}) {
          Vec3f z1{};
          GS::Pixel_Frame_To_Angles(col, row, f, nm, z1);
          const Vec3f h = times(ubinv, z1);
          for (int i = 0; i < 3; ++i) {
            bmin[i] = std::min(bmin[i], h[i]);
            bmax[i] = std::max(bmax[i], h[i]);
          }
        }
  }

  // Limits, asked until they lie in the box and increase.
  Vec3f hmin = bmin, hmax = bmax;
  std::string answer;
  for (;;) {
    screen("");
    screen(format_line("(a,3f8.3,a,3f8.3,a)", {std::string(" => HKL range, hmin=("), bmin[0], bmin[1], bmin[2],
                                               std::string(")   hmax=("), bmax[0], bmax[1], bmax[2],
                                               std::string(")")}));
    // The answers are read into copies, so a line that fails to read leaves the limit as it was,
    // at first the edge of the box.
    Vec3f a = hmin, b = hmax;
    // Three numbers a limit: a fourth one is said, not passed over.
    bool extra = false;
    if (!ask(" => Enter (h,k,l)min: ", answer)) return false;
    if (!brtl::bounds::numbers_after(answer, 3).empty()) extra = true;
    else if (brtl::fmt::read_list(answer, {a[0], a[1], a[2]}) == brtl::fmt::read_ok) hmin = a;
    if (!ask(" => Enter (h,k,l)max: ", answer)) return false;
    if (!brtl::bounds::numbers_after(answer, 3).empty()) extra = true;
    else if (brtl::fmt::read_list(answer, {b[0], b[1], b[2]}) == brtl::fmt::read_ok) hmax = b;
    if (extra) {
      screen(" => Warning! Three numbers are needed for (h,k,l)min and (h,k,l)max!");
      continue;
    }
    bool outside = false, order = false;
    for (int i = 0; i < 3; ++i) {
      if (hmin[i] < bmin[i] || hmin[i] > bmax[i] || hmax[i] < bmin[i] || hmax[i] > bmax[i]) outside = true;
      // Written as a negation so that equal limits and a NaN are refused too; equal limits would
      // make the step zero and the cell index below a division by zero.
      if (!(hmin[i] < hmax[i])) order = true;
    }
    if (outside) {
      screen(" => Warning! given hmin,hmax out of range!");
      continue;
    }
    if (order) {
      screen(" => Warning! All hmin components have to be lower than hmax components!");
      continue;
    }
    break;
  }

  // Divisions: three integers of at least 1, the grid within its memory bound.
  std::array<int, 3> nd{};
  for (;;) {
    if (!ask(" => Enter the number of divisions for h,k and l: ", answer)) return false;
    int got = 0;
    std::array<int, 3> v{};
    // A short answer is refused through got, since the divisions left out would otherwise stay 0.
    if (brtl::fmt::read_list(answer, {v[0], v[1], v[2]}, &got) != brtl::fmt::read_ok || got != 3 ||
        !brtl::bounds::numbers_after(answer, 3).empty()) {
      screen(" => Warning! Three integer numbers are needed for the divisions!");
      continue;
    }
    if (v[0] < 1 || v[1] < 1 || v[2] < 1) {
      screen(" => Warning! The number of divisions has to be at least 1!");
      continue;
    }
    // The leading 4.0 makes the whole product a double: 2000 x 2000 x 2000 cells would already
    // overflow an int.
    if (4.0 * v[0] * static_cast<double>(v[1]) * v[2] > max_grid_bytes) {
      screen(" => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ...");
      continue;
    }
    nd = v;
    break;
  }
  Vec3f d{};
  // Limits of -2 and 2 with 40 divisions give a step of 0.1.
  for (int i = 0; i < 3; ++i) d[i] = (hmax[i] - hmin[i]) / static_cast<float>(nd[static_cast<std::size_t>(i)]);
  screen(format_line("(a,3i8)", {std::string("    Number of divisions : "), nd[0], nd[1], nd[2]}));
  screen(triple("        h-steps(r.l.u.) : ", d[0], d[1], d[2]));
  screen(triple("      h-steps(1/angstr) : ", d[0] * rcell[0], d[1] * rcell[1], d[2] * rcell[2]));

  const std::size_t nh = static_cast<std::size_t>(nd[0]), nk = static_cast<std::size_t>(nd[1]),
                    nl = static_cast<std::size_t>(nd[2]);
  // S sums the counts of a cell and C the pixels that fell in it; both have to start at zero.
  std::vector<float> S(nh * nk * nl, 0.0f), C(S.size(), 0.0f);
  // h runs fastest, then k, then l, from 0, and the file keeps this order. With nh = 10 and nk = 5
  // the cell (2,1,3) is 2 + 10 * (1 + 5 * 3) = 162.
  auto at = [&](std::size_t ih, std::size_t ik, std::size_t il) { return ih + nh * (ik + nk * il); };
  for (int m = 0; m < n; ++m) {
    const SXTAL_NUMOR_TYPE& nm = numors[static_cast<std::size_t>(m)];
    for (int f = 1; f <= nm.NFrames; ++f) {
      if (!nm.Counts.contains(1, f)) continue;
      const float* cnt = nm.Counts.column(f);
      for (int row = 1; row <= nrow; ++row)
        for (int col = 1; col <= ncol; ++col) {
          // Pixel number from 1, columns fastest: with 32 columns, row 2 and column 1 give 33.
          // Pixels beyond the n1 values stored for a frame are passed over, so a geometry larger
          // than the data does not read past the column.
          const int p = (row - 1) * ncol + col;
          if (p > nm.Counts.n1) continue;
          const float value = static_cast<float>(brtl::int_trunc(cnt[p - 1]));
          Vec3f z1{};
          GS::Pixel_Frame_To_Angles(col, row, f, nm, z1);
          const Vec3f h = times(ubinv, z1);
          std::array<int, 3> idx{};
          bool inside = true;
          for (int i = 0; i < 3; ++i) {
            // Cell i, from 1, is centred on hmin + i * d: with hmin = -2 and d = 0.1, h = -1.5
            // falls in cell 5. A point less than half a step above hmin rounds to 0 and is left
            // out.
            idx[static_cast<std::size_t>(i)] = brtl::nint((h[i] - hmin[i]) / d[i]);
            if (idx[static_cast<std::size_t>(i)] < 1 || idx[static_cast<std::size_t>(i)] > nd[static_cast<std::size_t>(i)])
              inside = false;
          }
          if (!inside) continue;
          const std::size_t c = at(static_cast<std::size_t>(idx[0] - 1), static_cast<std::size_t>(idx[1] - 1),
                                   static_cast<std::size_t>(idx[2] - 1));
          C[c] += 1.0f;
          S[c] += value;
        }
    }
  }
  // Sum to mean; a cell that no pixel reached stays 0 and is not divided.
  for (std::size_t c = 0; c < S.size(); ++c)
    if (C[c] != 0.0f) S[c] /= C[c];
  // Only a cell with a neighbour on each of its six sides is filled, so a grid with fewer than
  // three divisions along an axis has none.
  if (nh >= 3 && nk >= 3 && nl >= 3) {
    // The means are taken from a copy, so a cell just filled does not feed the next one.
    const std::vector<float> T = S;
    for (std::size_t il = 1; il + 1 < nl; ++il)
      for (std::size_t ik = 1; ik + 1 < nk; ++ik)
        for (std::size_t ih = 1; ih + 1 < nh; ++ih) {
          // A measured cell whose mean is below 0.001 is filled like an empty one. Neighbours of
          // 6, 12 and four zeros give 3.
          if (!(T[at(ih, ik, il)] < 0.001f)) continue;
          S[at(ih, ik, il)] = (T[at(ih - 1, ik, il)] + T[at(ih + 1, ik, il)] + T[at(ih, ik - 1, il)] +
                               T[at(ih, ik + 1, il)] + T[at(ih, ik, il - 1)] + T[at(ih, ik, il + 1)]) /
                              6.0f;
        }
  }

  // The last numor is taken at n - 1, as the vector can be longer than the numors read into it.
  const std::string name = "Z_hkl_" + ID::numor_text(numors[0].Numor) + "_" +
                           ID::numor_text(numors[static_cast<std::size_t>(n - 1)].Numor) + ".bin";
  LittleEndianFile out;
  // The head takes 112 bytes: 80 of text, five reals and three integers of 4 bytes each. The cells
  // follow from there, so a field added to the head moves them.
  out.bytes.reserve(112 + 4 * S.size());
  out.put_text("Z_HKL Binary File", 80);
  out.put(100.0f * rcell[0]);
  out.put(100.0f * rcell[1]);
  out.put(100.0f * rcell[2]);
  out.put(rcell[3]);
  out.put(rcell[4]);
  out.put(static_cast<std::int32_t>(nd[0]));
  out.put(static_cast<std::int32_t>(nd[1]));
  out.put(static_cast<std::int32_t>(nd[2]));
  for (float v : S) out.put(v);
  if (!out.save(name)) {
    report_error("The grid file " + name + " could not be written");
    return false;
  }
  return true;
}

}  // namespace haulier
