#include "detector2d/recip_grid.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "detector2d/det2d_state.h"

namespace vireo2006 {

namespace {

using brtl::Vec3f;

Vec3f times(const brtl::Mat3f& m, const Vec3f& z) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * z[0] + m[i][1] * z[1] + m[i][2] * z[2];
  return r;
}

}  // namespace

std::string Build_Recip_Grid(std::ostream& report) {
  namespace geo = BRTL_Geometry_SXTAL;
  Det2DState& s = det2d();
  const auto* num = s.current_numor();
  if (!num) return "No numor is loaded";
  const int NX = geo::Detector_Geometry.Nh, NY = geo::Detector_Geometry.Nv, NF = num->NFrames;
  if (NX < 1 || NY < 1 || NF < 1) return "The numor has no frames or the detector no pixels";
  const brtl::Mat3f& UBinv = BRTL_QNL_Instrm_Data::Current_Orient.UBinv;
  const brtl::Mat3f& UB = BRTL_QNL_Instrm_Data::Current_Orient.UB;
  auto zvec = [&](int x, int y, int f) {
    Vec3f z{};
    geo::Pixel_Frame_To_Angles(x, y, f, *num, z);
    return z;
  };
  auto hkl = [&](int x, int y, int f) { return times(UBinv, zvec(x, y, f)); };

  // The header's start and end hkl, as written there.
  auto header_text = [&] {
    std::ostringstream o;
    o << "h-min " << num->HMin[0] << " " << num->HMin[1] << " " << num->HMin[2] << ", h-max " << num->HMax[0] << " "
      << num->HMax[1] << " " << num->HMax[2];
    return o.str();
  };
  for (int c = 0; c < 3; ++c)
    if (!std::isfinite(num->HMin[c]) || !std::isfinite(num->HMax[c]))
      return "Numor " + std::to_string(num->Numor) + ": the hkl range of its header is not a number (" +
             header_text() + "): the reciprocal-space grid is not built";

  // Range: the recorded start and end hkl widened by the eight corners.
  Vec3f mn{num->HMin[0], num->HMin[1], num->HMin[2]}, mx{num->HMax[0], num->HMax[1], num->HMax[2]};
  Vec3f corner_mn{INFINITY, INFINITY, INFINITY}, corner_mx{-INFINITY, -INFINITY, -INFINITY};
  bool corners_finite = true;
  for (int f : {1, NF})
    for (int x : {1, NX})
      for (int y : {1, NY}) {
        const Vec3f h = hkl(x, y, f);
        for (int c = 0; c < 3; ++c) {
          corners_finite = corners_finite && std::isfinite(h[c]);
          corner_mn[c] = std::min(corner_mn[c], h[c]), corner_mx[c] = std::max(corner_mx[c], h[c]);
          mn[c] = std::min(mn[c], h[c]), mx[c] = std::max(mx[c], h[c]);
        }
      }
  // What a refusal of the grid's size blames: along the axis that makes
  // the count (the most steps across its range; the steps come from the
  // inverse orientation matrix), the header's hkl range when it spans more
  // there than the scan's corners, else the orientation and the wavelength
  // that turned the pixels into hkl.
  Vec3f step{};
  auto too_large = [&](const std::string& what) {
    int wide = 0;
    double most = -1.0;
    for (int c = 0; c < 3; ++c) {
      const double n = double(mx[c] - mn[c]) / double(step[c]);
      const double count = std::isfinite(n) ? n : INFINITY;
      if (count > most) most = count, wide = c;
    }
    const float header_span = std::fabs(num->HMax[wide] - num->HMin[wide]);
    const float corner_span = corner_mx[wide] - corner_mn[wide];
    std::ostringstream o;
    o << "Numor " << num->Numor << ": ";
    if (corners_finite && header_span >= corner_span) {
      o << "the hkl range of its header (" << header_text() << ")";
    } else {
      o << "its orientation matrix and wavelength (" << BRTL_QNL_Instrm_Data::Current_Orient.Wave
        << " angstrom) put the corners of the scan at hkl from " << corner_mn[0] << " " << corner_mn[1] << " "
        << corner_mn[2] << " to " << corner_mx[0] << " " << corner_mx[1] << " " << corner_mx[2] << ", which";
    }
    o << " gives a reciprocal-space grid of " << what << ": it is not built";
    return o.str();
  };

  // Steps: the largest change of one pixel or one frame at the centre.  The
  // centre is kept inside the scan (a one-frame numor or a one-pixel-wide
  // detector has its centre at 1), and a step that leaves the scan is none.
  const int cx = std::max(NX / 2, 1), cy = std::max(NY / 2, 1), cf = std::max(NF / 2, 1);
  const Vec3f z0 = zvec(cx, cy, cf);
  auto widen = [&](bool inside, int x, int y, int f) {
    if (!inside) return;
    const Vec3f z = zvec(x, y, f);
    const Vec3f d = times(UBinv, {z[0] - z0[0], z[1] - z0[1], z[2] - z0[2]});
    for (int c = 0; c < 3; ++c) step[c] = std::max(step[c], std::fabs(d[c]));
  };
  widen(cx + 1 <= NX, cx + 1, cy, cf);
  widen(cy + 1 <= NY, cx, cy + 1, cf);
  widen(cf + 1 <= NF, cx, cy, cf + 1);
  for (int c = 0; c < 3; ++c)
    if (!(step[c] > 0.0f)) return "The reciprocal-space grid has a step of zero along h, k or l: it cannot be built";

  Vec3f range{};
  std::array<int, 3> div{};
  for (int c = 0; c < 3; ++c) {
    range[c] = mx[c] - mn[c];
    div[c] = brtl::nint(range[c] / step[c]);
  }
  Vec3f inv_len{};
  for (int j = 0; j < 3; ++j)
    inv_len[j] = step[j] * std::sqrt(UB[0][j] * UB[0][j] + UB[1][j] * UB[1][j] + UB[2][j] * UB[2][j]);
  auto line3 = [&](const char* label, const Vec3f& v) {
    report << brtl::fmt::format_line("(a,3g15.7)", {label, v[0], v[1], v[2]}) << '\n';
  };
  line3("       h-min(r.l.u.) : ", mn);
  line3("       h-max(r.l.u.) : ", mx);
  line3("     h-range(r.l.u.) : ", range);
  report << brtl::fmt::format_line("(a,3i10)", {"   Initial divisions : ", div[0], div[1], div[2]}) << '\n';
  line3("     h-steps(r.l.u.) : ", step);
  line3("   h-steps(1/angstr) : ", inv_len);

  // Rescaled to about one cell per pixel of the scan.
  const double P = double(NF) * NY * NX, C = double(div[0]) * div[1] * div[2];
  const float sfac = static_cast<float>(std::cbrt(C / P));
  // The size is checked, in floating point, before anything is kept or
  // allocated: a damaged header range must not size the grid or its axes.
  double cells = 1.0;
  Vec3f new_step = step;
  for (int c = 0; c < 3; ++c) {
    new_step[c] *= sfac;
    if (!(new_step[c] > 0.0f))
      return "The reciprocal-space grid has a step of zero along h, k or l: it cannot be built";
    const double d = std::fabs(std::round(double(range[c]) / new_step[c]));
    if (!std::isfinite(d) || d > double(kMaxGridCells)) cells = INFINITY;
    else cells *= std::max(d, 1.0);
  }
  if (!(cells <= double(kMaxGridCells)))
    return too_large("more than " + std::to_string(kMaxGridCells) + " cells");
  std::array<int, 3> new_div{};
  for (int c = 0; c < 3; ++c) {
    new_div[c] = brtl::nint(range[c] / new_step[c]);
    // An axis whose range is small beside the others has no cell: such a
    // grid holds nothing to show.  And no axis is longer than the bound.
    if (new_div[c] > kMaxGridAxisCells)
      return too_large("more than " + std::to_string(kMaxGridAxisCells) + " cells along " + "hkl"[c]);
  }
  for (int c = 0; c < 3; ++c)
    if (new_div[c] < 1) {
      std::ostringstream o;
      o << new_div[0] << " x " << new_div[1] << " x " << new_div[2] << " cells, none along " << "hkl"[c];
      return too_large(o.str());
    }
  // A grid of sound size can still reach indices that no reflection has
  // (a nearly singular orientation matrix throws the corners far out).
  for (int c = 0; c < 3; ++c)
    if (!(std::fabs(mn[c]) <= kMaxGridIndex && std::fabs(mx[c]) <= kMaxGridIndex)) {
      std::ostringstream o;
      o << "indices beyond " << kMaxGridIndex;
      return too_large(o.str());
    }
  for (int c = 0; c < 3; ++c) step[c] = new_step[c], div[c] = new_div[c];
  s.Grid_HKL_Min = mn, s.Grid_HKL_Max = mx, s.Grid_HKL_Range = range, s.Grid_Step = step, s.Grid_Div = div;
  s.N_Grid_H = std::max(div[0], 0), s.N_Grid_K = std::max(div[1], 0), s.N_Grid_L = std::max(div[2], 0);
  auto axis = [&](std::vector<float>& a, int n, int c) {
    a.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 1; i <= n; ++i) a[static_cast<std::size_t>(i - 1)] = mn[c] + static_cast<float>(i - 1) * step[c];
  };
  axis(s.Grid_H, s.N_Grid_H, 0);
  axis(s.Grid_K, s.N_Grid_K, 1);
  axis(s.Grid_L, s.N_Grid_L, 2);
  const std::size_t ncell = static_cast<std::size_t>(s.N_Grid_H) * s.N_Grid_K * s.N_Grid_L;
  s.Grid_Counts.assign(ncell, 0.0f);
  std::vector<float> hits(ncell, 0.0f);

  // Binning.  In an omega or phi scan the detector arm stays, so the frames
  // differ by one rotation of the crystal: every pixel's scattering vector
  // of frame f is T_f times its vector of frame 1.  The geometry gives the
  // vectors of frame 1 once per pixel and, for each frame, those of three
  // independent directions, from which T_f follows.  A q-scan moves the
  // arm and takes the geometry once per pixel and frame.
  const int npix = std::min(NX * NY, num->Counts.n1);
  const std::string scan(num->Scan_Type.trimmed());
  const bool rotation_scan = scan != "q-scan";
  std::vector<Vec3f> z_first;
  if (rotation_scan) {
    z_first.resize(static_cast<std::size_t>(NX) * NY);
    for (int y = 1; y <= NY; ++y)
      for (int x = 1; x <= NX; ++x) z_first[static_cast<std::size_t>(y - 1) * NX + (x - 1)] = zvec(x, y, 1);
  }
  const auto& tab = num->TMC_Ang;
  // The frame's angles by the geometry's own rule (a table of fewer than
  // seven rows leaves the numor's angles).
  auto frame_angles = [&](int f, float& ph, float& ch, float& om, float& gd) {
    ph = num->Angles[0], ch = num->Angles[1], om = num->Angles[2], gd = num->Angles[3];
    if (!tab.allocated || f < 1 || f > tab.n2 || tab.n1 < 7) return;
    if (scan == "omega") om = tab(4, f);
    else if (scan == "phi") ph = tab(4, f);
  };
  const float wave = BRTL_QNL_Instrm_Data::Current_Orient.Wave;
  auto basis = [&](int f) {
    float ph, ch, om, gd;
    frame_angles(f, ph, ch, om, gd);
    const float g[3] = {90.0f, -90.0f, 0.0f}, n[3] = {0.0f, 0.0f, 90.0f};
    brtl::Mat3d b{};
    for (int i = 0; i < 3; ++i) {
      Vec3f w{};
      geo::Z1_From_Gamma_Omega_Nu_Chi_Phi(wave, ch, ph, g[i], om, n[i], w);
      for (int r = 0; r < 3; ++r) b[r][i] = w[r];
    }
    return b;
  };
  const brtl::Mat3d b1_inv = rotation_scan ? BRTL_Math_3D::invert(basis(1)) : brtl::Mat3d{};
  for (int f = 1; f <= NF && f <= num->Counts.n2; ++f) {
    const float* cnt = num->Counts.column(f);
    brtl::Mat3f H{};  // hkl = H z_first for this frame
    if (rotation_scan) {
      const brtl::Mat3d bf = basis(f);
      brtl::Mat3d T{};
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          T[r][c] = bf[r][0] * b1_inv[0][c] + bf[r][1] * b1_inv[1][c] + bf[r][2] * b1_inv[2][c];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          H[r][c] = static_cast<float>(double(UBinv[r][0]) * T[0][c] + double(UBinv[r][1]) * T[1][c] +
                                       double(UBinv[r][2]) * T[2][c]);
    }
    for (int y = 1; y <= NY; ++y)
      for (int x = 1; x <= NX; ++x) {
        const int p = (y - 1) * NX + x;
        if (p > npix) continue;
        const float c = static_cast<float>(brtl::int_trunc(cnt[p - 1]));
        const Vec3f v = rotation_scan ? times(H, z_first[static_cast<std::size_t>(p - 1)]) : hkl(x, y, f);
        long long idx[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          idx[k] = static_cast<long long>(brtl::nint((v[k] - mn[k]) / step[k])) + 1;
          inside = inside && idx[k] >= 1;
        }
        if (!inside || idx[0] > s.N_Grid_H || idx[1] > s.N_Grid_K || idx[2] > s.N_Grid_L) continue;
        const std::size_t cell =
            (static_cast<std::size_t>(idx[2] - 1) * s.N_Grid_K + static_cast<std::size_t>(idx[1] - 1)) * s.N_Grid_H +
            static_cast<std::size_t>(idx[0] - 1);
        hits[cell] += 1.0f;
        s.Grid_Counts[cell] += c;
      }
  }
  for (std::size_t i = 0; i < ncell; ++i)
    if (hits[i] != 0.0f) s.Grid_Counts[i] /= hits[i];

  // Gap filling from the copy, interior cells only.
  const std::vector<float> copy = s.Grid_Counts;
  const std::size_t sh = 1, sk = static_cast<std::size_t>(s.N_Grid_H),
                    sl = static_cast<std::size_t>(s.N_Grid_H) * s.N_Grid_K;
  for (int il = 2; il <= s.N_Grid_L - 1; ++il)
    for (int ik = 2; ik <= s.N_Grid_K - 1; ++ik)
      for (int ih = 2; ih <= s.N_Grid_H - 1; ++ih) {
        const std::size_t c = (il - 1) * sl + (ik - 1) * sk + (ih - 1);
        if (copy[c] < 0.001f)
          s.Grid_Counts[c] =
              (copy[c - sh] + copy[c + sh] + copy[c - sk] + copy[c + sk] + copy[c - sl] + copy[c + sl]) / 6.0f;
      }
  return {};
}

}  // namespace vireo2006
