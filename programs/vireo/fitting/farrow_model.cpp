// The pseudo-Voigt model of the constant-wavelength fit.

#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_PowderProfiles_Finger.h"
#include "brtl_format.h"
#include "fitting/farrow.h"

namespace vireo::cw_diffraction_pv {

namespace {

// Computes the pattern at one abscissa as an interpolated background plus one or two pseudo-Voigt
// lines per peak, with derivatives by the refined parameters. sum_pv_peaks rebuilds the full
// parameter vector and the per-peak tables at point 1, and later points reuse them.
// cwl_sub_profile draws single peaks from the same tables, so it needs such a pass first.
// Parameters are numbered from 1 while the vector p starts at 0: parameter m is p[m - 1], and for
// a peak with j = peak_index(k) the position is p[j - 1] and the intensity p[j].
constexpr float deg_rad = 0.017453292f;
// Turns theta in radians into 2theta in degrees, that is 2 * 180 / pi.
constexpr float rad_2theta = 114.59156f;
// Cut-offs count half widths from the centre: 80 reaches 40 FWHM to either side, 25 reaches 12.5.
constexpr float cut_model = 80.0f;
constexpr float cut_single = 25.0f;

std::size_t sz(int i) { return static_cast<std::size_t>(i); }

// Background of the vector p (1-based view through p[m - 1]) at x, with
// the interval found (1-based) and the share t of its upper point.
float background(const float* p, float x, int& interval, float& t) {
  interval = 1;
  t = 0;
  if (nbac <= 0) return 0;
  if (nbac == 1) return p[9];
  int found = 0;
  for (int i = 1; i <= nbac - 1; ++i)
    if (bac_pos[sz(i - 1)] <= x && x <= bac_pos[sz(i)]) {
      found = i;
      break;
    }
  float lo, span;
  if (found > 0) {
    interval = found;
    lo = bac_pos[sz(found - 1)];
    span = bac_pos[sz(found)] - lo;
  } else {
    lo = bac_pos[0];
    span = bac_pos[sz(nbac - 1)] - lo;
  }
  // Coinciding background points: the lower value holds.
  t = span != 0.0f ? (x - lo) / span : 0.0f;
  return p[8 + interval] + (p[9 + interval] - p[8 + interval]) * t;
}

// The Caglioti root of one component; a negative radicand gives 0 (the
// width then comes from Z and the shift alone, the U, V, W derivatives
// are 0).
float caglioti(float t, const float* p) {
  // W + V t + U t^2 in nested form, t being tan(theta). U = 0.02, V = -0.01, W = 0.01 at t = 0.5
  // give 0.01, hence a width of 0.1.
  const float r = p[5] + (p[4] + p[3] * t) * t;
  if (r < 0.0f) {
    ++negative_radicands;
    return 0.0f;
  }
  return std::sqrt(r);
}

// Tables of one pass from the vector p.
void peak_tables(const float* p) {
  const int np = std::min(npeak, max_pv_peaks);
  const bool doublet = jobt == 1 || jobt == 3;
  // Shares a peak's intensity between the lines so that their sum stays the fitted value: ratio
  // 0.5 and intensity 300 give 200 for Ka1 and 100 for Ka2.
  cnorm = 1.0f / (1.0f + p[0]);
  const float u = p[3], z = p[6], eta0 = p[7], xm = p[8];
  for (int k = 1; k <= np; ++k) {
    const int j = peak_index(k);
    const std::size_t q = sz(k - 1);
    const float pos = p[j - 1];
    const float th = 0.5f * pos * deg_rad;
    const float t = std::tan(th), c = std::cos(th);
    const float s = caglioti(t, p);
    caglioti_fwhm = s;
    pv_int1[q] = cnorm * p[j];
    pv_eta[q] = eta0 + xm * pos + p[j + 2];
    pv_fwhm[q] = z / c + s + p[j + 1];
    // The derivatives of the root divide by s, so they are set to 0 when it is nearly 0. At t =
    // 0.5 and s = 0.1 the one by U is 0.25 * 0.5 / 0.1 = 1.25.
    const bool ws = s > 1.0e-4f;
    dfwhm_du[q] = ws ? t * t * 0.5f / s : 0.0f;
    dfwhm_dv[q] = ws ? t * 0.5f / s : 0.0f;
    dfwhm_dw[q] = ws ? 0.5f / s : 0.0f;
    dfwhm_dz[q] = z > 1.0e-6f ? 1.0f / c : 0.0f;
    deta_dx[q] = pos;
    if (doublet) {
      // Bragg's law at the same d: sin(theta2) = rla * sin(theta1). A Ka1 line at 60 degrees with
      // rla = 1.0025 has its Ka2 line near 60.165, and dpos, the shift of Ka2 per degree of Ka1,
      // is about 1.0033.
      float sn = rla * std::sin(th);
      float th2, dpos;
      if (std::fabs(sn) >= 1.0f) {
        // Beyond 180 degrees: the line stays at 180 and does not follow
        // the Ka1 position.
        ++ka2_beyond_180;
        sn = sn > 0 ? 1.0f : -1.0f;
        th2 = std::asin(sn);
        dpos = 0.0f;
      } else {
        th2 = std::asin(sn);
        dpos = rla * c / std::sqrt(1.0f - sn * sn);
      }
      pv_pos2[q] = th2 * rad_2theta;
      const float t2 = std::tan(th2), c2 = std::cos(th2);
      pv_eta2[q] = eta0 + xm * pv_pos2[q] + p[j + 2];
      dpos2_dpos1[q] = dpos;
      pv_int2[q] = p[0] * pv_int1[q];
      const float r2 = p[5] + t2 * (p[4] + t2 * u);
      const float s2 = std::isfinite(r2) && r2 > 0.0f ? std::sqrt(r2) : 0.0f;
      if (r2 < 0.0f) ++negative_radicands;
      // At the 180 degree limit theta2 is 90 degrees and its cosine practically 0; the floor keeps
      // z / c2s and 1 / c2s finite.
      const float c2s = std::fabs(c2) > 1.0e-6f ? c2 : 1.0e-6f;
      pv_fwhm2[q] = std::isfinite(t2) ? z / c2s + s2 + p[j + 1] : 0.0f;
      const bool ws2 = s2 > 1.0e-4f && std::isfinite(t2);
      dfwhm2_du[q] = ws2 ? t2 * t2 * 0.5f / s2 : 0.0f;
      dfwhm2_dv[q] = ws2 ? t2 * 0.5f / s2 : 0.0f;
      dfwhm2_dw[q] = ws2 ? 0.5f / s2 : 0.0f;
      dfwhm2_dz[q] = z > 1.0e-6f ? 1.0f / c2s : 0.0f;
      deta2_dx[q] = pv_pos2[q];
    } else {
      // Neutral entries for a single line, so that nothing of an earlier doublet pass remains in
      // the tables.
      pv_pos2[q] = pos;
      pv_int2[q] = 0;
      dpos2_dpos1[q] = 1;
      pv_fwhm2[q] = 0;
      pv_eta2[q] = pv_eta[q];
      dfwhm2_du[q] = dfwhm2_dv[q] = dfwhm2_dw[q] = dfwhm2_dz[q] = deta2_dx[q] = 0;
    }
  }
}

// One profile component; false outside its cut-off or without a width.
struct Comp {
  float p, dt, dg, de, ds, dd;
};
// The negated tests also turn away a NaN width or distance. On false c is left as it was, so a
// caller may use it only after true. With h = 0.1, a point 0.2 from the centre has r = 4.
bool component(float x, float centre, float h, float eta, float sl, float dl, float cut, bool strict, Comp& c) {
  if (!(h > 0.0f)) return false;
  const float r = std::fabs(2.0f * (x - centre) / h);
  if (strict ? !(r < cut) : !(r <= cut)) return false;
  BRTL_PowderProfiles_Finger::prof_val(eta, h, sl, dl, x, centre, c.dt, c.dg, c.de, c.ds, c.dd, c.p, use_asym,
                                       use_hps);
  return true;
}

}  // namespace

// Follows the layout of the parameter vector: with nb = 2 the first peak takes slots 12 to 15 and
// the second 16 to 19. Names are cleared first so that those of removed peaks do not linger, and
// slots past max_params are skipped.
void set_nampar(int nb, int np) {
  for (auto& n : vs.Name) n = "";
  static const char* const globals[9] = {"Ka2/Ka1-ratio", "Asym-1(S_L)", "Asym-2(D_L)", "U-Caglioti", "V-Caglioti",
                                         "W-Caglioti",    "Z-parameter", "Eta0-PV",     "X-PV"};
  for (int m = 0; m < 9; ++m) vs.Name[sz(m)] = globals[m];
  for (int i = 1; i <= nb && 9 + i <= max_params; ++i) vs.Name[sz(8 + i)] = "background_" + std::to_string(i);
  static const char* const per[4] = {"Bragg_Pos_", "Intensity_", "Shf_Gamma_", "Shf_EtaPV_"};
  for (int k = 1; k <= np; ++k)
    for (int m = 0; m < 4; ++m) {
      const int slot = nb + 10 + 4 * (k - 1) + m;
      if (slot <= max_params) vs.Name[sz(slot - 1)] = std::string(per[m]) + std::to_string(k);
    }
}

void sum_pv_peaks(int i, float x, float& ycalc, std::span<const float> values, std::optional<std::span<float>> der) {
  const int np_all = std::min(vs.N_Params, max_params);
  // A pass must begin with i = 1: a new set of values has no effect on the tables until then.
  if (i == 1) {
    std::size_t v = 0;
    // The values hold the refined parameters alone, in slot order. Codes 1, 0, 1 take values[0],
    // vs_pv(2) and values[1]; slots left over when the values run out also fall back to vs_pv.
    for (int m = 1; m <= np_all; ++m)
      pv_all[sz(m - 1)] = vs_code(m) == 0 || v >= values.size() ? vs_pv(m) : values[v++];
    peak_tables(pv_all.data());
  }
  const float* p = pv_all.data();
  const bool want = der.has_value();
  if (want) std::fill_n(der_all.begin(), np_all, 0.0f);
  int iv;
  float t;
  float y = background(p, x, iv, t);
  if (want && nbac >= 2) {
    der_all[sz(8 + iv)] = 1.0f - t;
    der_all[sz(9 + iv)] += t;
  } else if (want && nbac == 1) {
    der_all[9] = 1.0f;
  }
  const bool doublet = jobt == 1 || jobt == 3;
  const float sl = p[1], dl = p[2];
  float d_r = 0, d_sl = 0, d_dl = 0, d_u = 0, d_v = 0, d_w = 0, d_z = 0, d_eta0 = 0, d_x = 0;
  const int np = std::min(npeak, max_pv_peaks);
  const float r1 = 1.0f + p[0];
  for (int k = 1; k <= np; ++k) {
    const int j = peak_index(k);
    const std::size_t q = sz(k - 1);
    const float pos = p[j - 1];
    Comp c{};
    float p1 = 0, p2 = 0;
    // One component's value and derivatives: intensity in, share of the
    // peak's intensity `share`, chain factor of its position, and its own
    // width and mixing derivatives by U, V, W, Z and X.
    auto add = [&](float in, float share, float dpos, float dx, float du, float dv, float dw, float dz) {
      y += in * c.p;
      if (!want) return;
      der_all[sz(j - 1)] += in * c.dt * dpos;
      der_all[sz(j)] += share * c.p;
      der_all[sz(j + 1)] += in * c.dg;
      der_all[sz(j + 2)] += in * c.de;
      d_sl += in * c.ds;
      d_dl += in * c.dd;
      d_eta0 += in * c.de;
      d_x += dx * in * c.de;
      d_u += du * in * c.dg;
      d_v += dv * in * c.dg;
      d_w += dw * in * c.dg;
      d_z += dz * in * c.dg;
    };
    if (component(x, pos, pv_fwhm[q], std::max(pv_eta[q], 1.0e-6f), sl, dl, cut_model, true, c)) {
      // Saved at once because the second component writes into the same c; both heights are needed
      // for the ratio derivative.
      p1 = c.p;
      add(pv_int1[q], cnorm, 1.0f, deta_dx[q], dfwhm_du[q], dfwhm_dv[q], dfwhm_dw[q], dfwhm_dz[q]);
    }
    if (doublet && component(x, pv_pos2[q], pv_fwhm2[q], pv_eta2[q], sl, dl, cut_model, false, c)) {
      p2 = c.p;
      add(pv_int2[q], p[0] * cnorm, dpos2_dpos1[q], deta2_dx[q], dfwhm2_du[q], dfwhm2_dv[q], dfwhm2_dw[q],
          dfwhm2_dz[q]);
    }
    // From I * (p1 + r * p2) / (1 + r), whose derivative by r is I * (p2 - p1) / (1 + r)^2. I =
    // 300, r = 0.5, p1 = 2 and p2 = 5 give 300 * 3 / 2.25 = 400.
    if (want && doublet) d_r += p[j] * (p2 - p1) / (r1 * r1);
  }
  ycalc = y;
  if (!want) return;
  const float globals[9] = {d_r, d_sl, d_dl, d_u, d_v, d_w, d_z, d_eta0, d_x};
  for (int m = 0; m < 9 && m < np_all; ++m) der_all[sz(m)] = globals[m];
  auto& d = *der;
  std::size_t v = 0;
  // Packs the derivatives in the order in which the values were unpacked, so entry v of both
  // belongs to the same parameter.
  for (int m = 1; m <= np_all && v < d.size(); ++m)
    if (vs_code(m) != 0) d[v++] = der_all[sz(m - 1)];
}

// Fills one row of n points per peak, each row being the background plus that peak's own lines;
// ysub must hold n values for every peak drawn. Widths, mixing, intensities and Ka2 positions come
// from the last table pass, while positions and background come from vs_pv.
void cwl_sub_profile(int n, std::span<const float> x, int npk, std::span<float> ysub) {
  const int np_all = std::min(vs.N_Params, max_params);
  for (int m = 1; m <= np_all; ++m) pv_all_sub[sz(m - 1)] = vs_pv(m);
  const float* p = pv_all_sub.data();
  cnorm = 1.0f / (1.0f + p[0]);
  const bool doublet = jobt == 1 || jobt == 3;
  // The division drops the remainder: 23 parameters with 2 backgrounds give 15 / 4 = 3 peaks. The
  // limit keeps the loop from reading peaks the vector does not hold.
  const int in_vector = std::max(0, (vs.N_Params - nbac - 6) / 4);
  const int last = std::min({npk, in_vector, max_pv_peaks});
  for (int k = 1; k <= last; ++k) {
    const int j = peak_index(k);
    const std::size_t q = sz(k - 1);
    for (int i = 0; i < n; ++i) {
      int iv;
      float t;
      float y = background(p, x[sz(i)], iv, t);
      Comp c{};
      if (component(x[sz(i)], p[j - 1], pv_fwhm[q], std::max(pv_eta[q], 1.0e-6f), p[1], p[2], cut_single, true, c))
        y += pv_int1[q] * c.p;
      if (doublet && component(x[sz(i)], pv_pos2[q], pv_fwhm2[q], pv_eta2[q], p[1], p[2], cut_single, true, c))
        y += pv_int2[q] * c.p;
      ysub[sz(k - 1) * sz(n) + sz(i)] = y;
    }
  }
}

float backa_cwl(float x) {
  std::array<float, max_bac + 9> p{};
  // background() reads nothing below p[9], but the nine globals are copied too so that its indexes
  // hold. nbac must not exceed max_bac, the size of this array.
  for (int m = 1; m <= std::min(nbac + 9, max_params); ++m) p[sz(m - 1)] = vs_pv(m);
  int iv;
  float t;
  return background(p.data(), x, iv, t);
}

// Returns the text of the first problem found, or an empty string when the job can run. The counts
// are tested before the loop because it uses npeak to index the parameters.
std::string check_cwl_job() {
  if (npeak > max_pv_peaks)
    return " ! Too many peaks in the job: " + std::to_string(npeak) + " (at most 100) !";
  if (npeak < 0) return " ! Negative number of peaks in the job !";
  if (nbac > max_bac) return " ! Too many background points in the job: " + std::to_string(nbac) + " (at most 100) !";
  if (nbac < 1) return " ! The job needs at least one background point !";
  const bool doublet = jobt == 1 || jobt == 3;
  for (int k = 1; k <= npeak; ++k) {
    const int j = peak_index(k);
    const float pos = vs_pv(j);
    const float th = 0.5f * pos * deg_rad, t = std::tan(th);
    const std::string at = brtl::fmt::format_line("(f0.4)", {pos});
    // The model would replace a negative radicand by width 0 and go on; here the job is refused at
    // its starting values instead.
    if (vs_pv(6) + (vs_pv(5) + vs_pv(4) * t) * t < 0.0f)
      return " ! Negative U tan^2 + V tan + W at the peak at " + at + " degrees !";
    if (doublet && std::fabs(rla * std::sin(th)) > 1.0f)
      return " ! The Ka2 line of the peak at " + at + " degrees lies beyond 180 degrees !";
    if (jobt == 3 || jobt == 4) {
      float h = 0;
      calcul_fwhm(pos, j, h);
      if (!(h > 0.0f)) return " ! The FWHM of the peak at " + at + " degrees is not positive !";
    }
  }
  return {};
}

}  // namespace vireo::cw_diffraction_pv
