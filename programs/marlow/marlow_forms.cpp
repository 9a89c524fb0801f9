// Quadratic-form routines: reflection enumeration, form to cell, the store
// of matched reflections and the normal equations.
#include <cmath>

#include "marlow.h"

namespace marlow {

// Count of leading coefficients of a Form that are in use. The value indexes the table directly,
// so system must lie in 0 to 6.
int parameter_count(int system) {
  static const int p[7] = {0, 1, 2, 3, 2, 4, 6};
  return p[system];
}

// The calculated value is linear in these terms, so their order fixes what each coefficient means:
// cell_from_form reads c[3] as the h*l term, c[4] as h*k and c[5] as k*l. For system 4, indices 2
// 1 3 give 4+2+1 = 7 and 9.
std::array<float, 6> form_terms(int system, int h, int k, int l) {
  float h2 = float(h * h), k2 = float(k * k), l2 = float(l * l);
  switch (system) {
    case 1: return {h2 + k2 + l2, 0, 0, 0, 0, 0};
    case 2: return {h2 + k2, l2, 0, 0, 0, 0};
    case 4: return {float(h * h + h * k + k * k), l2, 0, 0, 0, 0};
    case 3: return {h2, k2, l2, 0, 0, 0};
    case 5: return {h2, k2, l2, float(h * l), 0, 0};
    default: return {h2, k2, l2, float(h * l), float(h * k), float(k * l)};
  }
}

static float form_value(const Form& f, int system, int h, int k, int l) {
  auto t = form_terms(system, h, k, l);
  float q = 0;
  for (int i = 0; i < parameter_count(system); ++i) q += f[i] * t[i];
  return q;
}

// Steps the indices in place, h fastest, then k, then l. The triple passed in is not evaluated
// itself, so a start at 0 0 0 yields 1 0 0 first. At the end it returns false and leaves qc as it
// was.
bool next_reflection(const Form& f, int system, int hmax, int kmax, int lmax, int& h, int& k, int& l, float& qc) {
  switch (system) {
    case 1:
      // Keeps h >= k >= l, since permuted indices give the same value here. With all limits 2 and
      // l = 0 the order is 100, 200, 110, 210, 220.
      if (h < hmax) ++h;
      else if (k < kmax) { ++k; h = k; }
      else if (l < lmax) { ++l; h = k = l; }
      else return false;
      break;
    case 2:
    case 4:
      if (h < hmax) ++h;
      else if (k < kmax) { ++k; h = k; }
      else if (l < lmax) { ++l; h = k = 0; }
      else return false;
      break;
    case 3:
      if (h < hmax) ++h;
      else if (k < kmax) { h = 0; ++k; }
      else if (l < lmax) { h = k = 0; ++l; }
      else return false;
      break;
    case 5:
      // The sign of h matters only through h*l, so -h follows h just when l is not zero: 1 0 1, -1
      // 0 1, 2 0 1.
      if (h > 0 && l > 0) h = -h;
      else if (std::abs(h) < hmax) h = std::abs(h) + 1;
      else if (k < kmax) { h = 0; ++k; }
      else if (l < lmax) { h = k = 0; ++l; }
      else return false;
      break;
    default:
      if (h > 0 && (k != 0 || l != 0)) h = -h;
      else if (std::abs(h) < hmax) h = std::abs(h) + 1;
      else {
        h = 0;
        // k turns negative only for l > 0; with l = 0 the sign of h already covers both relative
        // signs.
        if (l > 0 && k > 0) k = -k;
        else if (std::abs(k) < kmax) k = std::abs(k) + 1;
        else if (l < lmax) { k = 0; ++l; }
        else return false;
      }
      break;
  }
  qc = form_value(f, system, h, k, l);
  return true;
}

// Coefficients are in sine-square-theta units, so a wavelength of 1.54 and a coefficient of
// 0.005929 give an edge of 10. Only the default branch applies max_edge and max_volume, sets the
// volume and can clear ok.
Cell cell_from_form(const Form& c, float lambda, int system, float max_edge, float max_volume) {
  Cell r;
  auto edge = [&](float x) { return lambda / (2.0f * std::sqrt(x)); };
  const float half_pi = 1.5707963f;
  r.al = r.be = r.ga = half_pi;
  switch (system) {
    case 1: r.a = r.b = r.c = edge(c[0]); break;
    case 2: r.a = r.b = edge(c[0]); r.c = edge(c[1]); break;
    case 3: r.a = edge(c[0]); r.b = edge(c[1]); r.c = edge(c[2]); break;
    case 4: r.a = r.b = lambda / std::sqrt(3.0f * c[0]); r.c = edge(c[1]); r.ga = 2.0943951f; break;
    case 5: {
      // x is the cosine of the reciprocal angle and the cell angle is its supplement: x = 0.5
      // gives 120 degrees.
      float x = c[3] / (2.0f * std::sqrt(c[0] * c[2]));
      float s = std::sqrt(std::max(0.0f, 1.0f - x * x));
      r.be = std::fabs(x) < 0.0005f ? half_pi : 3.14159265f - std::acos(std::max(-1.0f, std::min(1.0f, x)));
      r.a = lambda / (2.0f * std::sqrt(c[0]) * s);
      r.b = edge(c[1]);
      r.c = lambda / (2.0f * std::sqrt(c[2]) * s);
      break;
    }
    default: {
      float g = 4.0f / (lambda * lambda);
      // Written as a negation so that NaN coefficients are rejected too.
      if (!(c[0] > 0 && c[1] > 0 && c[2] > 0)) { r.ok = false; return r; }
      float ca = c[5] / (2.0f * std::sqrt(c[1] * c[2]));
      float cb = c[3] / (2.0f * std::sqrt(c[2] * c[0]));
      float cg = c[4] / (2.0f * std::sqrt(c[0] * c[1]));
      // cg needs no test here: beyond 1 in size it makes R negative, which is rejected next.
      if (std::fabs(ca) > 1 || std::fabs(cb) > 1) { r.ok = false; return r; }
      float R = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
      if (R < 0) { r.ok = false; return r; }
      float as = std::sqrt(g * c[0]), bs = std::sqrt(g * c[1]), cs = std::sqrt(g * c[2]);
      float vs = as * bs * cs * std::sqrt(R);
      if (!(vs > 0)) { r.ok = false; return r; }
      r.volume = 1.0f / vs;
      if (r.volume > max_volume) { r.ok = false; return r; }
      float sa = std::sqrt(std::max(0.0f, 1 - ca * ca)), sb = std::sqrt(std::max(0.0f, 1 - cb * cb)),
            sg = std::sqrt(std::max(0.0f, 1 - cg * cg));
      if (sa == 0 || sb == 0 || sg == 0) { r.ok = false; return r; }
      float cosa = (cb * cg - ca) / (sb * sg), cosb = (ca * cg - cb) / (sa * sg), cosg = (ca * cb - cg) / (sa * sb);
      auto ang = [&](float x) {
        if (std::fabs(x) < 0.0005f) return half_pi;
        return std::atan(std::sqrt(std::max(0.0f, 1 - x * x)) / x);
      };
      r.al = ang(cosa);
      r.be = ang(cosb);
      r.ga = ang(cosg);
      r.a = bs * cs * sa / vs;
      r.b = as * cs * sb / vs;
      r.c = as * bs * sg / vs;
      if (r.a > max_edge || r.b > max_edge || r.c > max_edge) r.ok = false;
      break;
    }
  }
  return r;
}

// Compares integer terms, so equality means the same calculated value whatever the coefficients.
// In system 1, 3 0 0 matches 2 2 1 (both 9); in system 5, 1 0 1 and -1 0 1 differ through h*l.
bool same_class(int system, int h1, int k1, int l1, int h2, int k2, int l2) {
  auto sq = [](int x) { return x * x; };
  switch (system) {
    case 1: return sq(h1) + sq(k1) + sq(l1) == sq(h2) + sq(k2) + sq(l2);
    case 2: return sq(h1) + sq(k1) == sq(h2) + sq(k2) && sq(l1) == sq(l2);
    case 4: return sq(h1) + h1 * k1 + sq(k1) == sq(h2) + h2 * k2 + sq(k2) && sq(l1) == sq(l2);
    case 3: return sq(h1) == sq(h2) && sq(k1) == sq(k2) && sq(l1) == sq(l2);
    case 5: return h1 * l1 == h2 * l2 && sq(h1) == sq(h2) && sq(k1) == sq(k2) && sq(l1) == sq(l2);
    default:
      return h1 * k1 == h2 * k2 && k1 * l1 == k2 * l2 && h1 * l1 == h2 * l2 && sq(h1) == sq(h2) &&
             sq(k1) == sq(k2) && sq(l1) == sq(l2);
  }
}

// Entries are keyed by exact float equality. A second, inequivalent triple for a stored value
// clears its single flag, and the first indices stay. True means a new entry was added.
bool store_indexed_line(Store& s, float value, int h, int k, int l, int system) {
  for (int i = 0; i < s.count; ++i)
    if (s.value[i] == value) {
      if (!same_class(system, s.h[i], s.k[i], s.l[i], h, k, l)) s.single[i] = 0;
      return false;
    }
  // Tested after the scan, so a full store can still mark an entry ambiguous.
  if (s.count >= max_store) return false;
  s.value[s.count] = value;
  s.h[s.count] = h;
  s.k[s.count] = k;
  s.l[s.count] = l;
  s.single[s.count] = 1;
  ++s.count;
  return true;
}

// Sums the least-squares equations for the coefficients; cells beyond the parameter count stay
// zero.
int build_normal_equations(const Store& s, int system, double m[6][6], double rhs[6]) {
  int p = parameter_count(system);
  for (int i = 0; i < 6; ++i) {
    rhs[i] = 0;
    for (int j = 0; j < 6; ++j) m[i][j] = 0;
  }
  int used = 0;
  for (int e = 0; e < s.count; ++e) {
    // An ambiguous line would tie its value to indices that may not be its own.
    if (s.single[e] != 1) continue;
    auto x = form_terms(system, s.h[e], s.k[e], s.l[e]);
    for (int i = 0; i < p; ++i) {
      rhs[i] += double(s.value[e]) * x[i];
      for (int j = 0; j < p; ++j) m[i][j] += double(x[i]) * x[j];
    }
    ++used;
  }
  // One line more than the parameter count, so the fit is overdetermined; with fewer, the result
  // is 0.
  static const int need[7] = {0, 2, 3, 4, 3, 5, 7};
  return used >= need[system] ? used : 0;
}

// Gauss-Jordan elimination with full pivoting: a becomes its inverse and b the solution, so a = 4,
// b = 8 ends as 0.25 and 2. On false both may be partly reduced.
bool invert_normal_matrix(double a[6][6], int n, double b[6]) {
  int ipiv[6] = {0}, indxr[6], indxc[6];
  for (int i = 0; i < n; ++i) {
    double big = 0;
    int irow = -1, icol = -1;
    for (int j = 0; j < n; ++j)
      if (ipiv[j] != 1)
        for (int k = 0; k < n; ++k)
          if (ipiv[k] == 0 && std::fabs(a[j][k]) > big) { big = std::fabs(a[j][k]); irow = j; icol = k; }
    if (irow < 0 || big == 0) return false;
    ++ipiv[icol];
    if (irow != icol) {
      for (int l = 0; l < n; ++l) std::swap(a[irow][l], a[icol][l]);
      std::swap(b[irow], b[icol]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    double pivinv = 1.0 / a[icol][icol];
    // Putting 1 in the pivot's place before scaling builds the inverse in the same storage.
    a[icol][icol] = 1.0;
    for (int l = 0; l < n; ++l) a[icol][l] *= pivinv;
    b[icol] *= pivinv;
    for (int ll = 0; ll < n; ++ll)
      if (ll != icol) {
        double dum = a[ll][icol];
        a[ll][icol] = 0;
        for (int l = 0; l < n; ++l) a[ll][l] -= a[icol][l] * dum;
        b[ll] -= b[icol] * dum;
      }
  }
  // Row swaps left the inverse's columns permuted; they are undone in reverse order. b is already
  // in order.
  for (int l = n - 1; l >= 0; --l)
    if (indxr[l] != indxc[l])
      for (int k = 0; k < n; ++k) std::swap(a[k][indxr[l]], a[k][indxc[l]]);
  return true;
}

}  // namespace marlow
