// Symmetry constraints of magnetic moments.
//
// The moments allowed at a site are the fixed vectors of the average P of
// the moment matrices of its stabiliser.  The free parameters are the
// eigenvectors of P for the eigenvalue 1.  With one parameter every
// component is a multiple of it (the eigenvector scaled so that its
// smallest non-zero component is +1).  With more, the space is written so
// that each parameter is one of the components (the first components that
// can serve) and each other component a multiple of one parameter.  Which
// components are free, tied or fixed thus depends only on the site, never
// on the values of the moment.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_EISPACK_real.h"
#include "BRTL_IO_Formats_mcif.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
using brtl::Vec3f;

namespace {

constexpr double tol = 1e-6;
constexpr int max_stabiliser = 48;

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

struct Constrained {
  int nfree = 0;
  std::vector<float> mult;   // multiplier of each component
  std::vector<int> param;    // parameter (1..nfree) of each component, 0 when fixed
  std::vector<float> value;  // the constrained vector
};

// Inverse of the k x k matrix a (row by row) by Gauss-Jordan elimination
// with partial pivoting; false when it is singular.
bool invert(std::vector<double> a, int k, std::vector<double>& inv) {
  inv.assign(static_cast<std::size_t>(k * k), 0.0);
  for (int i = 0; i < k; ++i) inv[static_cast<std::size_t>(i * k + i)] = 1.0;
  for (int c = 0; c < k; ++c) {
    int p = c;
    for (int r = c + 1; r < k; ++r)
      if (std::abs(a[static_cast<std::size_t>(r * k + c)]) > std::abs(a[static_cast<std::size_t>(p * k + c)])) p = r;
    if (std::abs(a[static_cast<std::size_t>(p * k + c)]) < 1e-9) return false;
    for (int j = 0; j < k; ++j) {
      std::swap(a[static_cast<std::size_t>(p * k + j)], a[static_cast<std::size_t>(c * k + j)]);
      std::swap(inv[static_cast<std::size_t>(p * k + j)], inv[static_cast<std::size_t>(c * k + j)]);
    }
    const double d = a[static_cast<std::size_t>(c * k + c)];
    for (int j = 0; j < k; ++j) {
      a[static_cast<std::size_t>(c * k + j)] /= d;
      inv[static_cast<std::size_t>(c * k + j)] /= d;
    }
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      const double f = a[static_cast<std::size_t>(r * k + c)];
      if (f == 0.0) continue;
      for (int j = 0; j < k; ++j) {
        a[static_cast<std::size_t>(r * k + j)] -= f * a[static_cast<std::size_t>(c * k + j)];
        inv[static_cast<std::size_t>(r * k + j)] -= f * inv[static_cast<std::size_t>(c * k + j)];
      }
    }
  }
  return true;
}

// The next subset of k of 0..n-1 in lexicographic order; false after the
// last.
bool next_subset(std::vector<int>& s, int n) {
  const int k = static_cast<int>(s.size());
  int i = k - 1;
  while (i >= 0 && s[static_cast<std::size_t>(i)] == n - k + i) --i;
  if (i < 0) return false;
  ++s[static_cast<std::size_t>(i)];
  for (int j = i + 1; j < k; ++j) s[static_cast<std::size_t>(j)] = s[static_cast<std::size_t>(j - 1)] + 1;
  return true;
}

// The constraints of v (n components) under proj (n x n, column by column;
// overwritten by the eigen-solver).
Constrained constrain(int n, std::span<const float> v, std::span<double> proj) {
  Constrained c;
  const std::size_t nn = static_cast<std::size_t>(n);
  c.mult.assign(nn, 0.0f);
  c.param.assign(nn, 0);
  c.value.assign(nn, 0.0f);
  std::vector<double> wr(nn), wi(nn), z(nn * nn);
  int ierr = 0;
  BRTL_EISPACK::RG_ORT(n, proj.data(), wr.data(), wi.data(), true, z.data(), ierr);
  std::vector<int> cols;
  for (int k = 0; k < n; ++k)
    if (std::abs(wr[static_cast<std::size_t>(k)] - 1.0) < tol && std::abs(wi[static_cast<std::size_t>(k)]) < tol)
      cols.push_back(k);
  c.nfree = static_cast<int>(cols.size());
  auto zc = [&](int row, int col) -> double& { return z[static_cast<std::size_t>(col) * nn + static_cast<std::size_t>(row)]; };

  if (c.nfree == 1) {
    const int col = cols[0];
    double smallest = 1e6;
    int at = -1;
    for (int i = 0; i < n; ++i) {
      const double a = std::abs(zc(i, col));
      if (a >= tol && a < smallest) {
        smallest = a;
        at = i;
      }
    }
    if (at < 0) return c;
    const double f = (zc(at, col) >= 0.0 ? 1.0 : -1.0) / smallest;
    const float value = v[static_cast<std::size_t>(at)];
    for (int i = 0; i < n; ++i) {
      const double e = zc(i, col) * f;
      if (std::abs(e) < tol) continue;
      c.mult[static_cast<std::size_t>(i)] = static_cast<float>(e);
      c.param[static_cast<std::size_t>(i)] = 1;
      c.value[static_cast<std::size_t>(i)] = static_cast<float>(value * e);
    }
    return c;
  }
  if (c.nfree < 2) return c;

  // Basis B (n x k) of the fixed vectors, rewritten as B inv(B_S) for a set
  // S of k components: the parameters are those components.  The first set
  // (in component order) where every other component depends on one
  // parameter at most is taken; failing that, the first regular set.
  const int k = c.nfree;
  std::vector<int> s(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) s[static_cast<std::size_t>(i)] = i;
  std::vector<double> best;  // n x k, row by row
  std::vector<int> best_s;
  do {
    std::vector<double> bs(static_cast<std::size_t>(k * k)), inv;
    for (int r = 0; r < k; ++r)
      for (int j = 0; j < k; ++j) bs[static_cast<std::size_t>(r * k + j)] = zc(s[static_cast<std::size_t>(r)], cols[static_cast<std::size_t>(j)]);
    if (!invert(bs, k, inv)) continue;
    std::vector<double> t(nn * static_cast<std::size_t>(k), 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < k; ++j) {
        double sum = 0.0;
        for (int l = 0; l < k; ++l) sum += zc(i, cols[static_cast<std::size_t>(l)]) * inv[static_cast<std::size_t>(l * k + j)];
        t[static_cast<std::size_t>(i * k + j)] = std::abs(sum) < tol ? 0.0 : sum;
      }
    bool single = true;
    for (int i = 0; i < n && single; ++i) {
      int nz = 0;
      for (int j = 0; j < k; ++j) nz += t[static_cast<std::size_t>(i * k + j)] != 0.0;
      single = nz <= 1;
    }
    if (best.empty() || single) {
      best = t;
      best_s = s;
    }
    if (single) break;
  } while (next_subset(s, n));
  if (best.empty()) return c;
  std::vector<float> pv(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j) pv[static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(best_s[static_cast<std::size_t>(j)])];
  for (int i = 0; i < n; ++i) {
    double val = 0.0;
    for (int j = 0; j < k; ++j) {
      const double e = best[static_cast<std::size_t>(i * k + j)];
      val += e * pv[static_cast<std::size_t>(j)];
      if (e != 0.0 && c.param[static_cast<std::size_t>(i)] == 0) {
        c.param[static_cast<std::size_t>(i)] = j + 1;
        c.mult[static_cast<std::size_t>(i)] = static_cast<float>(e);
      }
    }
    c.value[static_cast<std::size_t>(i)] = static_cast<float>(val);
  }
  return c;
}

char letter(int p) { return p >= 1 && p <= 26 ? static_cast<char>('a' + p - 1) : '0'; }

}  // namespace

void Get_Vector_Constraints(int n, std::span<const float> v, std::span<double> proj, int& nfree,
                            std::span<float> multipliers, std::span<std::string> symbols, std::span<float> v_out) {
  nfree = 0;
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 0));
  if (n < 1 || n > 26 || v.size() < nn || proj.size() < nn * nn || multipliers.size() < nn || symbols.size() < nn ||
      v_out.size() < nn)
    return;
  for (std::size_t i = 0; i < nn; ++i) {
    symbols[i] = symbols[i].empty() ? std::string("0") : brtl::pad("0", symbols[i].size());
    multipliers[i] = 0.0f;
    v_out[i] = 0.0f;
  }
  const Constrained c = constrain(n, v, proj);
  nfree = c.nfree;
  for (std::size_t i = 0; i < nn; ++i) {
    multipliers[i] = c.mult[i];
    v_out[i] = c.value[i];
    const std::string l(1, letter(c.param[i]));
    symbols[i] = symbols[i].empty() ? l : brtl::pad(l, symbols[i].size());
  }
}

void Get_Magnetic_Moment_Constraints(const Vec3f& x, Vec3f& moment_xyz, const CS::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                     int& ncode, Vec3f& codes, std::optional<int> order,
                                     std::optional<std::span<const int>> ptr,
                                     std::optional<std::span<const Vec3f>> atr, std::optional<int> lun) {
  if (std::abs(codes[0]) + std::abs(codes[1]) + std::abs(codes[2]) < tol) return;
  auto out = [&](const std::string& line) {
    if (lun) brtl::units::write_line(*lun, line);
  };
  const int nops = std::min<int>(mgp.Multiplicity, static_cast<int>(std::min(mgp.SymOp.size(), mgp.MSymOp.size())));

  // The stabiliser of the site.
  std::vector<int> stab;
  if (order && ptr && atr) {
    const int o = *order;
    if (o < 1 || o > max_stabiliser || static_cast<std::size_t>(o) > ptr->size() || static_cast<std::size_t>(o) > atr->size()) {
      fail(" Get_Magnetic_Moment_Constraints: a stabiliser of " + std::to_string(o) +
           " operators given (1 to 48, within its lists, expected)");
      return;
    }
    for (int j = 0; j < o; ++j) {
      const int p = (*ptr)[static_cast<std::size_t>(j)];
      if (p < 1 || p > nops) {
        fail(" Get_Magnetic_Moment_Constraints: the stabiliser names operator " + std::to_string(p) +
             ", which the group does not hold");
        return;
      }
      stab.push_back(p);
    }
  }
  out("");
  out(" => Calculation of symmetry constraints for magnetic moments ");
  if (stab.empty()) {
    // A stabiliser holds at most as many operators as the group.
    const std::size_t room = static_cast<std::size_t>(std::max(nops, 1));
    std::vector<int> p(room);
    std::vector<Vec3f> t(room);
    int o = 0;
    CS::get_stabilizerm(x, mgp, o, p, t);
    o = std::clamp(o, 0, static_cast<int>(room));
    stab.assign(p.begin(), p.begin() + o);
    out(" => Stabilizer without identity, order:" + brtl::fmt::edit_i(o, 3));
  }
  const int ord = static_cast<int>(stab.size());
  auto codes_line = [&](const char* head, const Vec3f& v) {
    out(brtl::fmt::format_line("(a,3f14.6)", {head, v[0], v[1], v[2]}));
  };

  if (ord <= 1) {
    for (int i = 0; i < 3; ++i) codes[static_cast<std::size_t>(i)] = static_cast<float>(10 * (ncode + i + 1) + 1);
    out(" General position, no constraints in moment ");
    out(" String with free parameters: ( a, b, c )");
    out(brtl::fmt::format_line("(a,3i6)", {" Resulting integer codes: ", ncode + 1, ncode + 2, ncode + 3}));
    codes_line(" Final codes: ", codes);
    codes_line(" Constrained moment: ", moment_xyz);
    ncode += 3;
    return;
  }

  // P: the average of the moment matrices of the stabiliser.
  double P[3][3] = {};
  for (int j = 0; j < ord; ++j) {
    const std::size_t k = static_cast<std::size_t>(stab[static_cast<std::size_t>(j)] - 1);
    const auto& m = mgp.MSymOp[k].Rot;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) P[a][b] += m[a][b];
    if (lun) {
      std::string line = "     Operator " + brtl::fmt::edit_i(j + 1, 2) + ": ";
      line = brtl::pad(line, 19) + std::string(k < mgp.SymopSymb.size() ? mgp.SymopSymb[k].trimmed() : "");
      line = brtl::pad(line, 54) + std::string(k < mgp.MSymopSymb.size() ? mgp.MSymopSymb[k].trimmed() : "");
      line = brtl::pad(line, 74);
      for (int b = 0; b < 3; ++b)
        for (int a = 0; a < 3; ++a) line += brtl::fmt::edit_f(P[a][b], 8, 4);
      out(line);
    }
  }
  float sum = 0.0f;
  for (auto& r : P)
    for (double& e : r) {
      e /= ord;
      sum += std::abs(static_cast<float>(e));
    }
  if (sum < 1e-6f || mgp.MagType == 2) {
    moment_xyz = {0, 0, 0};
    codes = {0, 0, 0};
    out(" Grey point group or symmetry paramagnetic site: the attached moment is zero ");
    codes_line(" Final codes: ", codes);
    codes_line(" Constrained moment: ", moment_xyz);
    return;
  }
  std::array<float, 3> cm{};
  for (int a = 0; a < 3; ++a) {
    double s = 0.0;
    for (int b = 0; b < 3; ++b) s += P[a][b] * moment_xyz[static_cast<std::size_t>(b)];
    cm[static_cast<std::size_t>(a)] = static_cast<float>(s);
  }
  std::array<double, 9> proj{};
  for (int b = 0; b < 3; ++b)
    for (int a = 0; a < 3; ++a) proj[static_cast<std::size_t>(b * 3 + a)] = P[a][b];
  const Constrained c = constrain(3, cm, proj);

  std::array<int, 3> pnum{};
  std::string symbols = "000";
  for (std::size_t i = 0; i < 3; ++i) {
    if (c.param[i] > 0) {
      pnum[i] = ncode + c.param[i];
      symbols[i] = letter(c.param[i]);
    }
    moment_xyz[i] = c.value[i];
    codes[i] = 0.0f;
    if (std::abs(c.mult[i]) > tol) {
      const float code = static_cast<float>(10 * std::abs(pnum[i])) + std::abs(c.mult[i]);
      codes[i] = c.mult[i] < 0.0f ? -code : code;
    }
  }
  ncode += c.nfree;
  out(brtl::fmt::format_line("(a,i4)", {" Number of free parameters: ", c.nfree}));
  out(brtl::fmt::format_line("(a,3f14.6)", {" Multipliers: ", c.mult[0], c.mult[1], c.mult[2]}));
  out(std::string(" String with free parameters: ( ") + symbols[0] + ", " + symbols[1] + ", " + symbols[2] + " )");
  out(brtl::fmt::format_line("(a,3i6)", {" Resulting integer codes: ", pnum[0], pnum[1], pnum[2]}));
  codes_line(" Final codes: ", codes);
  codes_line(" Constrained Moment: ", moment_xyz);
}

}  // namespace BRTL_IO_Formats
