/*
 * Turns a symmetry operation x -> W x + t into the text of its geometric element by solving for
 * the points it leaves fixed. axes_rotation picks the kind, the screw or glide part is split off
 * t, the rest goes through solve, and get_string_resolv prints the resulting point, line or plane.
 * Operator texts are parsed by read_xsym first and then take the same path. The generator search
 * runs that path over an operator list and compares the leading word of each symbol with the parts
 * of the Hermann-Mauguin symbol.
 */
#include "BRTL_Crystallographic_Symmetry_elements.h"

#include <cmath>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_intsys.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_symbols.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

constexpr float tol = 0.0002f;

// Trimmed fraction text with its sign kept: get_string_resolv tests for "+1" and appends "+1/2"
// directly after a letter, so the plus is dropped only where a coordinate starts.
std::string frac2(float v) {
  std::string t;
  BRTL_String_Utilities::get_fraction_2dig(v, t);
  return std::string(brtl::trim(t));
}

std::string drop_plus(std::string s) {
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  return s;
}

// The buffer is sized beforehand because get_string_resolv cuts or pads to the size it is given.
std::string resolv_text(const Vec3f& s, const Vec3f& c, const Vec3i& ix) {
  std::string t(80, ' ');
  get_string_resolv(s, c, ix, t);
  return std::string(brtl::trim(t));
}

// With zero coefficients each coordinate takes the constant branch, so a plain vector prints as
// three fractions.
std::string point_text(const Vec3f& p) { return resolv_text(p, Vec3f{0, 0, 0}, Vec3i{0, 0, 0}); }

Mat3i mat_mul(const Mat3i& a, const Mat3i& b) {
  Mat3i c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Vec3f mat_vec(const Mat3i& a, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += static_cast<float>(a[i][k]) * v[k];
  return r;
}

// Fixed points satisfy W x + t = x, that is (W - I) x = -t, which is why the callers pair this
// matrix with a negated translation.
Mat3i minus_identity(const Mat3i& w) {
  Mat3i m = w;
  for (int i = 0; i < 3; ++i) m[i][i] -= 1;
  return m;
}

// Coordinate i of the solution set is ts[i] + x1[i] * p(ix[i]); ix[i] = 0 marks a coordinate
// without a free parameter.
struct Solution {
  Vec3f ts{}, x1{};
  Vec3i ix{};
};

// Solution of m x = b.
Solution solve(const Mat3i& m, const Vec3f& b) {
  Solution s;
  BRTL_Math_3D::resolv_sist_3x3(m, b, s.ts, s.x1, s.ix);
  return s;
}

Vec3f neg(const Vec3f& v) { return Vec3f{-v[0], -v[1], -v[2]}; }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return Vec3f{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Sense of rotation from the axis solution; rotoinversions reverse it.
char sense(const Mat3i& w, const Vec3f& t, const Solution& axis, bool improper) {
  // p0 and p1 are two points of the axis, with the free parameter at 0 and at 1.
  Vec3f p0 = axis.ts, p1 = axis.ts;
  for (int i = 0; i < 3; ++i)
    if (axis.ix[i] != 0) p1[i] = axis.ts[i] + axis.x1[i];
  // The chosen coordinate becomes the divisor below, so it must not be zero; when p1 is the origin
  // k stays -1 and no division takes place.
  int k = -1;
  for (int i = 0; i < 3 && k < 0; ++i)
    if (p1[i] > 0.0f) k = i;
  for (int i = 0; i < 3 && k < 0; ++i)  // no positive coordinate: any non-zero one
    if (p1[i] != 0.0f) k = i;
  Vec3f q{};
  if (k == 0) {
    q = {-(0.7f * p1[1] * p1[1] + 0.5f * p1[2] * p1[2]) / p1[0], 0.7f * p1[1], 0.5f * p1[2]};
  } else if (k == 1) {
    q = {0.5f * p1[0], -(0.5f * p1[0] * p1[0] + 0.7f * p1[2] * p1[2]) / p1[1], 0.7f * p1[2]};
  } else if (k == 2) {
    q = {0.5f * p1[0], 0.7f * p1[1], -(0.5f * p1[0] * p1[0] + 0.7f * p1[1] * p1[1]) / p1[2]};
  }
  // Moves q off the axis wherever it coincides with p0, as the determinant would otherwise vanish.
  // For an axis 0,0,z, q starts at the origin and becomes (0.5, 1, 1.5).
  if (std::fabs(q[0] - p0[0]) <= tol) q[0] = q[0] * q[0] + 0.5f;
  if (std::fabs(q[1] - p0[1]) <= tol) q[1] = q[1] * q[1] + 1.0f;
  if (std::fabs(q[2] - p0[2]) <= tol) q[2] = q[2] * q[2] + 1.5f;
  Vec3f r = mat_vec(w, q);
  for (int i = 0; i < 3; ++i) r[i] += t[i];
  // The sign of the triple product of axis, q and its image r gives the sense. For -y,x,z the rows
  // are (0,0,1), (0.5,1,1.5) and (-1,0.5,1.5), the determinant is 1.25 and the sense '+'. A screw
  // part in t shifts r along the axis only and leaves the determinant unchanged.
  brtl::Mat3f d{sub(p1, p0), sub(q, p0), sub(r, p0)};
  const float det = BRTL_Math_3D::determ_a_r(d);
  if (!improper) return det > 0.0f ? '+' : '-';
  return det <= 0.0f ? '+' : '-';
}

bool near(const Vec3f& a, float x, float y, float z) {
  return std::fabs(a[0] - x) <= tol && std::fabs(a[1] - y) <= tol && std::fabs(a[2] - z) <= tol;
}

std::string glide_letter(const Vec3f& g) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) {
    // Brings the component into (-1/2, 1/2]; the 10 keeps the value positive so that trunc rounds
    // down. Both 3/4 and -1/4 end as -1/4, which the d patterns list.
    const float v = g[i] + 10.0f;
    r[i] = v - std::trunc(v);
    if (r[i] > 0.5f + tol) r[i] -= 1.0f;
  }
  std::string letter = "g";
  if (near(g, 0.5f, 0, 0)) letter = "a";
  if (near(g, 0, 0.5f, 0)) letter = "b";
  if (near(g, 0, 0, 0.5f)) letter = "c";
  constexpr float h = 0.5f, q = 0.25f;
  static const float n_pat[7][3] = {{h, h, 0}, {0, h, h}, {h, 0, h}, {h, h, h}, {-h, h, h}, {h, -h, h}, {h, h, -h}};
  for (const auto& p : n_pat)
    if (near(g, p[0], p[1], p[2])) letter = "n";
  static const float d_pat[][3] = {{q, q, 0},  {q, -q, 0},  {0, q, q},   {0, q, -q},  {q, 0, q},  {-q, 0, q},
                                   {q, q, q},  {q, q, -q},  {-q, q, q},  {q, -q, q},  {-q, q, -q}, {-q, -q, q},
                                   {q, -q, -q}};
  for (const auto& p : d_pat)
    if (near(r, p[0], p[1], p[2])) letter = "d";
  return letter;
}

}  // namespace

void get_string_resolv(const Vec3f& s, const Vec3f& c, const Vec3i& ix, std::string& text) {
  Vec3f cc = c;
  // The parameter is free, so a coefficient of 1/2 is removed by doubling all three: (1/2, 1, 0)
  // prints as "x,2x,0" when the parameter is x. Doubling only one would change the direction.
  bool half = false;
  for (int i = 0; i < 3; ++i)
    if (frac2(c[i]).find("1/2") != std::string::npos) half = true;
  if (half)
    for (float& v : cc) v *= 2.0f;
  static const char letters[4] = {' ', 'x', 'y', 'z'};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out += ", ";
    if (std::fabs(cc[i]) <= tol) {
      out += drop_plus(frac2(s[i]));
      continue;
    }
    std::string f = frac2(cc[i]);
    if (f == "+1")
      f.clear();
    else if (f == "-1")
      f = "-";
    else
      f = drop_plus(f);
    out += f;
    if (ix[i] >= 1 && ix[i] <= 3) out += letters[ix[i]];
    const std::string sv = frac2(s[i]);
    if (sv != "0") out += sv;
  }
  brtl::assign(text, BRTL_String_Utilities::pack_string(out));
}

void symmetry_symbol_str(const Mat3i& W, const Vec3f& t, std::string& text) {
  init_err_symm();
  const int n = axes_rotation(W);
  std::string out;
  const Mat3i wmi = minus_identity(W);
  switch (n) {
    case 1:
      if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) <= 0.0006f)
        out = "1";
      else
        out = "t (" + point_text(t) + ")";
      break;
    case -1:
      // The centre of x -> -x + t lies at t/2.
      out = "-1 " + point_text(Vec3f{t[0] / 2, t[1] / 2, t[2] / 2});
      break;
    case -2: {
      // W t + t is the translation of the operation applied twice, so it is zero for a mirror and
      // twice the glide vector otherwise.
      Vec3f w = mat_vec(W, t);
      for (int i = 0; i < 3; ++i) w[i] += t[i];
      const bool mirror = std::fabs(w[0]) <= tol && std::fabs(w[1]) <= tol && std::fabs(w[2]) <= tol;
      if (mirror) {
        const Solution p = solve(wmi, neg(t));
        out = "m " + resolv_text(p.ts, p.x1, p.ix);
      } else {
        const Vec3f g{w[0] / 2, w[1] / 2, w[2] / 2};
        // Only t - g locates the plane; with g left in, the system has no solution. For
        // x,-y+1/2,z+1/2, g is (0,0,1/2), the rest is (0,1/2,0) and the plane lies at y = 1/4.
        const Solution p = solve(wmi, neg(sub(t, g)));
        const std::string l = glide_letter(g);
        if (l == "a" || l == "b" || l == "c")
          out = l + " " + resolv_text(p.ts, p.x1, p.ix);
        else
          out = l + " (" + point_text(g) + ") " + resolv_text(p.ts, p.x1, p.ix);
      }
      break;
    }
    case 2:
    case 3:
    case 4:
    case 6: {
      // Sums t + W t + ... + W^(n-1) t, the translation of the n-th power; one n-th of it is the
      // screw part. For -x+1/2,-y,z+1/2 the sum is (0,0,1), the screw part (0,0,1/2), and the rest
      // (1/2,0,0) puts the axis at 1/4,0,z.
      Vec3f w = t;
      Mat3i wk = identity_rot;
      for (int k = 1; k < n; ++k) {
        wk = mat_mul(W, wk);
        const Vec3f v = mat_vec(wk, t);
        for (int i = 0; i < 3; ++i) w[i] += v[i];
      }
      const bool screw = std::fabs(w[0]) > tol || std::fabs(w[1]) > tol || std::fabs(w[2]) > tol;
      std::string head = std::to_string(n);
      if (screw) {
        const Vec3f s{w[0] / n, w[1] / n, w[2] / n};
        const Solution a = solve(wmi, neg(sub(t, s)));
        // A two-fold turn is the same in both directions and carries no sign.
        if (n != 2) head += sense(W, t, a, false);
        out = head + " (" + point_text(s) + ") " + resolv_text(a.ts, a.x1, a.ix);
      } else {
        const Solution a = solve(wmi, neg(t));
        if (n != 2) head += sense(W, t, a, false);
        out = head + " " + resolv_text(a.ts, a.x1, a.ix);
      }
      break;
    }
    case -3:
    case -4:
    case -6: {
      const Solution p = solve(wmi, neg(t));
      const Mat3i w2 = mat_mul(W, W);
      Vec3f b = mat_vec(W, t);
      for (int i = 0; i < 3; ++i) b[i] += t[i];
      const Solution a = solve(minus_identity(w2), neg(b));
      out = std::to_string(n) + sense(W, t, a, true) + " " + resolv_text(a.ts, a.x1, a.ix) + "; " +
            resolv_text(p.ts, p.x1, p.ix);
      break;
    }
    default:
      break;
  }
  brtl::assign(text, out);
}

void sym_prod_st(std::string_view a, std::string_view b, std::string& prod, std::optional<bool> ModLat) {
  Mat3i ra{}, rb{};
  Vec3f ta{}, tb{};
  // Both texts are parsed before prod is written, so prod may be the string that a or b views.
  read_xsym(a, 1, ra, &ta);
  read_xsym(b, 1, rb, &tb);
  Vec3f t = mat_vec(ra, tb);
  for (int i = 0; i < 3; ++i) t[i] += ta[i];
  if (!ModLat.has_value() || *ModLat) t = BRTL_Math_General::modulo_lat(t);
  const Mat3i r = mat_mul(ra, rb);
  std::string txt(a.size(), ' ');
  get_symsymbi(r, t, txt);
  if (prod.size() < a.size()) prod.resize(a.size(), ' ');
  prod.replace(0, a.size(), txt);
}

void symmetry_symbol_op(const SYM_OPER_TYPE& Op, std::string& Symb) { symmetry_symbol_str(Op.Rot, Op.Tr, Symb); }

void symmetry_symbol_xyz(std::string_view text, std::string& Symb) {
  Mat3i r{};
  Vec3f t{};
  read_xsym(text, 1, r, &t);
  symmetry_symbol_str(r, t, Symb);
}

void get_generators_from_spgsymbol(const SPACE_GROUP_TYPE& SpG, std::span<std::string> gen, std::span<int> idx,
                                   int& ngen) {
  // Entries of idx past ngen stay 0, while entries of gen past ngen are left as they were.
  for (int& v : idx) v = 0;
  std::string sym = SpG.HM_Symbol.str();
  // Drops the lattice letter, then any setting after a colon. At most three words remain, each
  // split once at '/', hence no more than six parts.
  sym = sym.size() > 1 ? brtl::adjustl(sym.substr(1)) : std::string();
  if (auto c = sym.find(':'); c != std::string::npos) sym.erase(c);
  std::vector<std::string> parts;
  std::size_t pos = 0;
  for (int w = 0; w < 3; ++w) {
    while (pos < sym.size() && sym[pos] == ' ') ++pos;
    if (pos >= sym.size()) break;
    std::size_t e = sym.find(' ', pos);
    if (e == std::string::npos) e = sym.size();
    const std::string word = sym.substr(pos, e - pos);
    pos = e;
    const std::size_t sl = word.find('/');
    if (sl == std::string::npos) {
      parts.push_back(word.substr(0, 6));
    } else {
      parts.push_back(word.substr(0, std::min<std::size_t>(sl, 6)));
      parts.push_back(word.substr(sl + 1, 6));
    }
  }
  // "P 1 21/c 1" gives the parts 1, 21, c, 1; the ones go here and the screw table turns 21 into
  // 2, leaving 2 and c.
  std::vector<std::string> sp;
  for (const auto& p : parts)
    if (!p.empty() && p[0] != '1') sp.push_back(p);
  static const char* screw[][2] = {{"21", "2"}, {"31", "3"}, {"32", "3"}, {"41", "4"}, {"42", "4"}, {"43", "4"},
                                   {"61", "6"}, {"62", "6"}, {"63", "6"}, {"64", "6"}, {"65", "6"}};
  for (auto& p : sp)
    for (const auto& s : screw)
      if (p == s[0]) p = s[1];
  ngen = static_cast<int>(sp.size());
  // Operator numbers count from 1, so 0 can mean that the part is still unmatched.
  std::vector<int> found(sp.size(), 0);
  const int mult = std::min<int>(SpG.Multiplicity, static_cast<int>(SpG.SymopSymb.size()));
  if (mult >= 2) {
    for (int i = 2; i <= mult; ++i) {
      Mat3i r{};
      Vec3f t{};
      read_xsym(SpG.SymopSymb[static_cast<std::size_t>(i - 1)].view(), 1, r, &t);
      std::string s(60, ' ');
      symmetry_symbol_str(r, t, s);
      const std::string e = s.substr(0, s.find(' '));
      for (std::size_t k = 0; k < sp.size(); ++k) {
        // Containment instead of equality lets "4" match "4+" and "4-".
        if (found[k] || e.find(sp[k]) == std::string::npos) continue;
        found[k] = i;
        // An operator serves one part only, so the repeated parts of "m m m" receive different
        // operators.
        break;
      }
      bool all = true;
      // With no parts left, as for "P 1", this holds at once and the scan ends with ngen 0.
      for (int f : found) all = all && f != 0;
      if (all) break;
    }
  }
  for (std::size_t k = 0; k < sp.size(); ++k) {
    if (k < idx.size()) idx[k] = found[k];
    if (k < gen.size())
      gen[k] = found[k] ? SpG.SymopSymb[static_cast<std::size_t>(found[k] - 1)].str() : std::string(50, ' ');
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
