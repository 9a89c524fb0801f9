/*
 * Evaluates peak shapes of powder diffraction and their analytic derivatives in single precision,
 * one distance x at a time or over a run of points. Each _Der function first refuses parameters
 * that give no peak, then sets the value and hands its derivatives to put, which drops those the
 * caller has no room for. The symmetric shapes mix the gaussian and lorentzian helpers; the
 * Thompson-Cox-Hastings form turns its two widths into H and eta, calls the pseudo-Voigt and
 * applies the chain rule. The value-only functions come from a macro at the end that calls the
 * _Der forms without dpar. Nothing is kept between calls, and par is indexed without a length
 * check, so the caller must supply every parameter of the shape.
 */
#include "plover_peaks.h"

#include <algorithm>
#include <cmath>

namespace plover::peak_shapes {

namespace {

// Fills dpar with zeros (when given) and gives 0: the value of a shape whose
// parameters describe no peak.
float no_peak(float& value, std::span<float> dpar) {
  value = 0.0f;
  std::fill(dpar.begin(), dpar.end(), 0.0f);
  return 0.0f;
}

void put(std::span<float> dpar, std::size_t k, float v) {
  // An empty dpar makes this a no-op and a short one receives only its leading derivatives, so
  // callers need no length test.
  if (k < dpar.size()) dpar[k] = v;
}

// Gaussian and Lorentzian of width H with their derivatives by x and H.
struct Part {
  // The order v, dx, dh matters: gaussian and lorentzian fill the struct by position.
  float v = 0.0f, dx = 0.0f, dh = 0.0f;
};

// The factors of the Gaussian and the Lorentzian that depend on H alone,
// computed once for all the points of a peak.
struct Width {
  // Members are initialised in the order declared here, so H2 must stay ahead of ah, which divides
  // by it. H must be positive.
  float H2, ah, cg, cl;  // H^2, 4 ln 2 / H^2, cG / H, cL / H
  explicit Width(float H) : H2(H * H), ah(a_G / H2), cg(cG / H), cl(cL / H) {}
};

// exp(-ah x^2) is exactly 0 in single precision below this exponent: its
// call is saved in the far tails of a peak.
constexpr float exp_zero_below = -105.0f;

inline float gaussian_value(float x, const Width& w) {
  // For H = 1 the cutoff is reached at about |x| = 6.15, since 2.7725887 * 6.15^2 is close to 105.
  const float e = -w.ah * x * x;
  return e < exp_zero_below ? 0.0f : w.cg * std::exp(e);
}

// The Lorentzian value and u = 4 x^2 / H^2.
inline float lorentzian_value(float x, const Width& w, float& u) {
  // At x = H/2, u is 1 and the value is half of cL / H, which makes H the full width at half
  // maximum.
  u = 4.0f * x * x / w.H2;
  return w.cl / (1.0f + u);
}

Part gaussian(float x, float H) {
  const Width w(H);
  const float g = gaussian_value(x, w);
  // H acts on both the height cG / H and the exponent: the -1 comes from the height, the 2 ah x^2
  // from the exponent. At the centre only the first is left, so widening lowers the peak.
  return {g, -2.0f * w.ah * x * g, (2.0f * w.ah * x * x - 1.0f) * g / H};
}

Part lorentzian(float x, float H) {
  const Width w(H);
  float u = 0.0f;
  const float l = lorentzian_value(x, w, u);
  const float c = w.cl;
  // l / c equals 1 / (1 + u), so both derivatives reuse l. At x = H/2 the derivative by H is 2 * 1
  // * 0.5 - 1 = 0.
  return {l, -2.0f * (4.0f / w.H2) * x * l * l / c, (2.0f * u * l / c - 1.0f) * l / H};
}

}  // namespace

void TCH_Fwhm_Eta(float HG, float HL, float& H, float& eta) {
  const float hg2 = HG * HG, hl2 = HL * HL;
  const float sum = hg2 * hg2 * HG + 2.69269f * hg2 * hg2 * HL + 2.42843f * hg2 * HG * hl2 +
                    4.47163f * hg2 * hl2 * HL + 0.07842f * HG * hl2 * hl2 + hl2 * hl2 * HL;
  // The sum is the fifth power of H. Negative input widths can make it negative, and pow of a
  // negative base with a fractional exponent would be NaN, hence the abs.
  H = std::pow(std::abs(sum), 0.2f);
  const float q = H > 0.0f ? HL / H : 0.0f;
  // HL = 0 gives q = 0 and so the floor; HG = 0 gives q = 1 and 1.36603 - 0.47719 + 0.11116 = 1, a
  // pure Lorentzian.
  eta = std::max(1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q, eta_floor);
}

namespace {

// A shape of one width: its value and derivatives by x and H.
void one_width(Part (*shape)(float, float), float x, std::span<const float> par, float& value,
               std::span<float> dpar) {
  const float H = par[0];
  // Written as a negation so that a NaN width is refused too; H <= 0 would let it through.
  if (!(H > 0.0f)) return (void)no_peak(value, dpar);
  const Part p = shape(x, H);
  value = p.v;
  put(dpar, 0, p.dx);
  put(dpar, 1, p.dh);
}

}  // namespace

void Peak_Gaussian_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  one_width(gaussian, x, par, value, dpar);
}

void Peak_Lorentzian_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  one_width(lorentzian, x, par, value, dpar);
}

void Peak_Pseudo_Voigt_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float H = par[0], eta = par[1];
  if (!(H > 0.0f)) return (void)no_peak(value, dpar);
  const Part g = gaussian(x, H), l = lorentzian(x, H);
  value = (1.0f - eta) * g.v + eta * l.v;
  put(dpar, 0, (1.0f - eta) * g.dx + eta * l.dx);
  put(dpar, 1, (1.0f - eta) * g.dh + eta * l.dh);
  // The value is linear in eta, so this derivative does not depend on eta. Eta itself is not
  // clamped to 0..1.
  put(dpar, 2, l.v - g.v);
}

void Pseudo_Voigt_Values(std::span<const float> x, float centre, float H, float eta, std::span<float> values) {
  // Elements of values past the shorter length are left untouched.
  const std::size_t n = std::min(x.size(), values.size());
  if (!(H > 0.0f)) {
    std::fill_n(values.begin(), n, 0.0f);
    return;
  }
  const Width w(H);
  const float ge = 1.0f - eta;
  for (std::size_t k = 0; k < n; ++k) {
    const float d = x[k] - centre;
    float u = 0.0f;
    values[k] = ge * gaussian_value(d, w) + eta * lorentzian_value(d, w, u);
  }
}

void Peak_Exponential_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float alpha = par[0];
  if (x < 0.0f) return (void)no_peak(value, dpar);
  value = alpha * std::exp(-alpha * x);
  put(dpar, 0, -alpha * value);
  // The second form is the same derivative without the division by alpha; at alpha = 0 it gives 1.
  put(dpar, 1, alpha != 0.0f ? value * (1.0f / alpha - x) : std::exp(-alpha * x) * (1.0f - alpha * x));
}

void Peak_Hat_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float H = par[0];
  if (!(H > 0.0f)) return (void)no_peak(value, dpar);
  const bool inside = x >= -0.5f * H && x <= 0.5f * H;
  value = inside ? 1.0f / H : 0.0f;
  // The jumps at the two edges have no finite slope, so 0 is given there as well.
  put(dpar, 0, 0.0f);
  put(dpar, 1, inside ? -1.0f / (H * H) : 0.0f);
}

void Peak_Back_To_Back_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float alpha = par[0], beta = par[1];
  if (alpha + beta == 0.0f) return (void)no_peak(value, dpar);
  // Both sides equal N at x = 0, and their areas N / alpha and N / beta add up to 1. With alpha =
  // 2 and beta = 3, N = 1.2 and la = 1.2 / 4 = 0.3.
  const float N = alpha * beta / (alpha + beta);
  // d ln N / d alpha = N / alpha^2 and d ln N / d beta = N / beta^2.
  const float la = alpha != 0.0f ? N / (alpha * alpha) : 0.0f;
  // With a rate of 0, N is 0 as well, and the division would give NaN.
  const float lb = beta != 0.0f ? N / (beta * beta) : 0.0f;
  if (x < 0.0f) {
    value = N * std::exp(alpha * x);
    put(dpar, 0, alpha * value);
    // Only the rate of the side x lies on stands in the exponent and adds the term in x; the other
    // rate acts through N alone.
    put(dpar, 1, value * (la + x));
    put(dpar, 2, value * lb);
  } else {
    value = N * std::exp(-beta * x);
    put(dpar, 0, -beta * value);
    put(dpar, 1, value * la);
    put(dpar, 2, value * (lb - x));
  }
}

void Peak_Ikeda_Carpenter_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float alpha = par[0], beta = par[1], R = par[2];
  const float d = alpha - beta;
  if (d == 0.0f || x < 0.0f) return (void)no_peak(value, dpar);
  const float K = 0.5f * alpha * alpha * alpha;
  const float ea = std::exp(-alpha * x), eb = std::exp(-beta * x);
  const float x2 = x * x;
  const float poly = 1.0f + d * x + 0.5f * d * d * x2;  // 1 + d x + d^2 x^2 / 2
  const float c = 2.0f * R * beta / (d * d * d);
  // Since eb = ea * exp(d x) and poly holds the first three terms of that exponential, T starts at
  // order (d x)^3, which balances the d^3 in the denominator of c.
  const float T = eb - ea * poly;
  const float B = (1.0f - R) * x2 * ea + c * T;
  value = K * B;
  if (dpar.empty()) return;
  // Derivatives of the pieces.
  const float dpoly_dx = d + d * d * x;
  const float dpoly_dd = x + d * x2;
  const float dT_dx = -beta * eb + alpha * ea * poly - ea * dpoly_dx;
  // Alpha enters T through ea and through d; beta enters through eb and through d with the
  // opposite sign.
  const float dT_dalpha = x * ea * poly - ea * dpoly_dd;  // d = alpha - beta
  const float dT_dbeta = -x * eb + ea * dpoly_dd;
  const float dc_dalpha = -3.0f * c / d;
  const float dc_dbeta = 2.0f * R / (d * d * d) + 3.0f * c / d;
  // Written out rather than as c / R, so that R = 0 is no special case.
  const float dc_dR = 2.0f * beta / (d * d * d);
  const float dB_dx = (1.0f - R) * (2.0f * x * ea - alpha * x2 * ea) + c * dT_dx;
  const float dB_dalpha = -(1.0f - R) * x2 * x * ea + dc_dalpha * T + c * dT_dalpha;
  const float dB_dbeta = dc_dbeta * T + c * dT_dbeta;
  const float dB_dR = -x2 * ea + dc_dR * T;
  put(dpar, 0, K * dB_dx);
  // K goes as alpha^3, so its own derivative contributes 3 K B / alpha; beta and R do not occur in
  // K.
  put(dpar, 1, 3.0f * value / alpha + K * dB_dalpha);
  put(dpar, 2, K * dB_dbeta);
  put(dpar, 3, K * dB_dR);
}

void Peak_Split_Pseudo_Voigt_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float H1 = par[0], H2 = par[1], eta1 = par[2], eta2 = par[3];
  if (!(H1 > 0.0f) || !(H2 > 0.0f)) return (void)no_peak(value, dpar);
  // The area of both halves at unit height. For H1 = H2 = 1 and both eta 0 it is 1.064467, whose
  // inverse is cG.
  const float D = 0.25f * (H1 * (s0 + s1 * eta1) + H2 * (s0 + s1 * eta2));
  if (D == 0.0f) return (void)no_peak(value, dpar);
  const bool left = x < 0.0f;
  const float H = left ? H1 : H2, eta = left ? eta1 : eta2;
  const float Ho = left ? H2 : H1, etao = left ? eta2 : eta1;
  // At x = H/2, w is 0.25 and both e and r are 0.5, so U is half its top value for any eta. U is 1
  // at x = 0 on either side, which joins the halves without a step.
  const float w = x * x / (H * H);
  const float e = std::exp(-a_G * w);
  const float r = 1.0f / (1.0f + 4.0f * w);
  const float U = (1.0f - eta) * e + eta * r;
  value = U / D;
  if (dpar.empty()) return;
  const float dU_dx = (1.0f - eta) * e * (-2.0f * a_G * x / (H * H)) + eta * (-8.0f * x / (H * H)) * r * r;
  const float dU_dH = (1.0f - eta) * e * (2.0f * a_G * w / H) + eta * r * r * (8.0f * w / H);
  const float dU_deta = r - e;
  // A literal, so it has to change together with s1.
  const float q = 0.25316465f;  // 0.25 s1
  // Quotient rule on U / D. The other side's width and eta do not occur in U, so dHo and detao
  // keep only the term from D.
  const float dH = (dU_dH - value * 0.25f * (s0 + s1 * eta)) / D;
  const float deta = (dU_deta - value * q * H) / D;
  const float dHo = -value * 0.25f * (s0 + s1 * etao) / D;
  const float detao = -value * q * Ho / D;
  put(dpar, 0, dU_dx / D);
  // Own and other side go back to the fixed order H1, H2, eta1, eta2.
  put(dpar, 1, left ? dH : dHo);
  put(dpar, 2, left ? dHo : dH);
  put(dpar, 3, left ? deta : detao);
  put(dpar, 4, left ? detao : deta);
}

void Peak_TCH_Pseudo_Voigt_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
  const float HG = par[0], HL = par[1];
  float H = 0.0f, eta = 0.0f;
  TCH_Fwhm_Eta(HG, HL, H, eta);
  if (!(H > 0.0f)) return (void)no_peak(value, dpar);
  const float pv[2] = {H, eta};
  float d[3] = {};
  Peak_Pseudo_Voigt_Der(x, pv, value, dpar.empty() ? std::span<float>{} : std::span<float>(d));
  if (dpar.empty()) return;
  const float hg2 = HG * HG, hl2 = HL * HL;
  const float h4 = H * H * H * H;
  // From H^5 = sum, dH = d sum / (5 H^4). The factors are those of TCH_Fwhm_Eta times the powers,
  // such as 4 * 2.69269 = 10.77076, and must follow any change there.
  const float dH_dHG = 0.2f / h4 *
                       (5.0f * hg2 * hg2 + 10.77076f * hg2 * HG * HL + 7.28529f * hg2 * hl2 +
                        8.94326f * HG * hl2 * HL + 0.07842f * hl2 * hl2);
  const float dH_dHL = 0.2f / h4 *
                       (2.69269f * hg2 * hg2 + 4.85686f * hg2 * HG * HL + 13.41489f * hg2 * hl2 +
                        0.31368f * HG * hl2 * HL + 5.0f * hl2 * hl2);
  const float q = HL / H;
  // HG moves q only through H, while HL also stands in its numerator.
  const float dq_dHG = -(q / H) * dH_dHG;
  const float dq_dHL = (1.0f - q * dH_dHL) / H;
  const float deta_dq = 1.36603f - 0.95438f * q + 0.33348f * q * q;
  put(dpar, 0, d[0]);
  put(dpar, 1, d[1] * dH_dHG + d[2] * deta_dq * dq_dHG);
  put(dpar, 2, d[1] * dH_dHL + d[2] * deta_dq * dq_dHL);
}

// The omitted dpar defaults to an empty span, so the derivative work is skipped or dropped.
#define PLOVER_VALUE_OF(name)                              \
  float name(float x, std::span<const float> par) {        \
    float v = 0.0f;                                        \
    name##_Der(x, par, v);                                 \
    return v;                                              \
  }

PLOVER_VALUE_OF(Peak_Back_To_Back)
PLOVER_VALUE_OF(Peak_Exponential)
PLOVER_VALUE_OF(Peak_Gaussian)
PLOVER_VALUE_OF(Peak_Hat)
PLOVER_VALUE_OF(Peak_Ikeda_Carpenter)
PLOVER_VALUE_OF(Peak_Lorentzian)
PLOVER_VALUE_OF(Peak_Pseudo_Voigt)
PLOVER_VALUE_OF(Peak_Split_Pseudo_Voigt)
PLOVER_VALUE_OF(Peak_TCH_Pseudo_Voigt)

#undef PLOVER_VALUE_OF

}  // namespace plover::peak_shapes
