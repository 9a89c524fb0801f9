#include "BRTL_Crystallographic_Symmetry_generate.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_system.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

// 4x4 integer Seitz matrix: rotation in the upper 3x3 block, translation in
// twelfths in column 4, last row (0, 0, 0, 1).
using Seitz = std::array<std::array<int, 4>, 4>;

Seitz seitz(const Mat3i& r, const Vec3i& t) {
  Seitz s{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s[i][j] = r[i][j];
    s[i][3] = t[static_cast<std::size_t>(i)];
  }
  s[3][3] = 1;
  return s;
}

Seitz mul(const Seitz& a, const Seitz& b) {
  Seitz c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      int s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      c[i][j] = s;
    }
  return c;
}

Mat3i rot_of(const Seitz& s) {
  Mat3i r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = s[i][j];
  return r;
}

Vec3i tw(const Vec3f& t) { return {brtl::nint(12.0f * t[0]), brtl::nint(12.0f * t[1]), brtl::nint(12.0f * t[2])}; }
Vec3i red(const Vec3i& v) { return {brtl::imodulo(v[0], 12), brtl::imodulo(v[1], 12), brtl::imodulo(v[2], 12)}; }
void reduce_col(Seitz& s) {
  for (int i = 0; i < 3; ++i) s[i][3] = brtl::imodulo(s[i][3], 12);
}

const Mat3i minus_identity{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
bool empty_rot(const Mat3i& r) { return r == Mat3i{}; }

// Operator table of the group builders with the lattice reduction and the
// null test of the lattice (1 P .. 7 F, 8 Z with moduli).
struct GroupTable {
  std::array<Seitz, max_gen_table> T{};
  int s = 0;
  int lattice = 1;
  std::vector<int> moduli;  // Z: one per centring translation; <= 0 never used

  // Lattice reduction of the translation column; returns true when X is to
  // be dropped (only meaningful for the powers).
  bool reduce(Seitz& X) const {
    int& t1 = X[0][3];
    int& t2 = X[1][3];
    int& t3 = X[2][3];
    switch (lattice) {
      case 2: if (t2 >= 6 && t3 >= 6) { t2 -= 6; t3 -= 6; } return t2 == 0 && t3 == 0;
      case 3: if (t1 >= 6 && t3 >= 6) { t1 -= 6; t3 -= 6; } return t1 == 0 && t3 == 0;
      case 4: if (t1 >= 6 && t2 >= 6) { t1 -= 6; t2 -= 6; } return t1 == 0 && t2 == 0;
      case 5:
        if (t1 >= 6 && t2 >= 6 && t3 >= 6) { t1 -= 6; t2 -= 6; t3 -= 6; }
        return t1 == 0 && t2 == 0 && t3 == 0;
      case 6:
        if (t1 >= 8 && t2 >= 4 && t3 >= 4) { t1 -= 8; t2 -= 4; t3 -= 4; }
        else if (t1 >= 4 && t1 < 8 && t2 >= 8 && t3 >= 8) { t1 -= 4; t2 -= 8; t3 -= 8; }
        return t1 == 0 && t2 == 0 && t3 == 0;
      case 7:
        if (t2 >= 6 && t3 >= 6) { t2 -= 6; t3 -= 6; }
        else if (t2 >= 6 && t1 >= 6) { t1 -= 6; t2 -= 6; }
        else if (t2 < 6 && t1 >= 6 && t3 >= 6) { t1 -= 6; t3 -= 6; }
        return t1 == 0 && t2 == 0 && t3 == 0;
      case 8:
        for (int M : moduli) {
          if (M <= 0) continue;  // a translation without a positive twelfth takes no part
          if (t1 >= M && t2 >= M && t3 >= M) { t1 %= M; t2 %= M; t3 %= M; }
          if (t1 == 0 && t2 == 0 && t3 == 0) return true;
        }
        return false;
      default: return false;
    }
  }

  bool null_test(int s1, int s2, int s3) const {
    switch (lattice) {
      case 2: return (s2 == 0 && s3 == 0) || (s2 == 6 && s3 == 6);
      case 3: return (s1 == 0 && s3 == 0) || (s1 == 6 && s3 == 6);
      case 4: return (s1 == 0 && s2 == 0) || (s1 == 6 && s2 == 6);
      case 5: return (s1 == 0 && s2 == 0 && s3 == 0) || (s1 == 6 && s2 == 6 && s3 == 6);
      case 6:
        return (s1 == 0 && s2 == 0 && s3 == 0) || (s1 == 8 && s2 == 4 && s3 == 4) || (s1 == 4 && s2 == 8 && s3 == 8);
      case 7:
        return (int(s1 == 0) + int(s2 == 0) + int(s3 == 0) >= 2) || (int(s1 == 6) + int(s2 == 6) + int(s3 == 6) >= 2);
      case 8:
        if (s1 == 0 && s2 == 0 && s3 == 0) return true;
        for (int M : moduli)
          if (M > 0 && s1 == M && s2 == M && s3 == M) return true;
        return false;
      default: return false;
    }
  }

  // Powers of the generator entries 2..ngen+1 and the closure.  Returns
  // false with the error set when the table overflows.
  bool close(int ngen, std::string_view mess_one, bool count_in_mess_two) {
    for (int e = 1; e <= ngen; ++e) {
      const Seitz W = T[static_cast<std::size_t>(e)];
      int order = axes_rotation(rot_of(W));
      if (order == -1) order = 2;
      else if (order == -3) order = 6;
      else order = std::abs(order);
      Seitz X = W;
      for (int p = 2; p <= order; ++p) {
        X = mul(X, W);
        reduce_col(X);
        bool exists = false;
        for (int m = 0; m < s && !exists; ++m) exists = (X == T[static_cast<std::size_t>(m)]);
        if (exists) continue;
        Seitz Y = X;
        if (reduce(Y)) continue;
        if (s + 1 > max_gen_table) {
          brtl::set_error(err_symm, err_symm_mess, mess_one);
          return false;
        }
        T[static_cast<std::size_t>(s++)] = Y;
      }
    }
    if (s == 1) return true;
    bool appended = true;
    while (appended) {
      appended = false;
      const int c = s;
      for (int i = 0; i < c; ++i) {
        for (int l = i; l < c; ++l) {
          Seitz X = mul(T[static_cast<std::size_t>(i)], T[static_cast<std::size_t>(l)]);
          reduce_col(X);
          (void)reduce(X);
          const Mat3i rx = rot_of(X);
          bool old = false;
          for (int m = 0; m < s && !old; ++m) {
            const Seitz& Tm = T[static_cast<std::size_t>(m)];
            if (X == Tm) { old = true; break; }
            if (rx != rot_of(Tm)) continue;
            int a[3], d[3];
            for (int q = 0; q < 3; ++q) {
              a[q] = (X[q][3] + Tm[q][3]) % 12;
              d[q] = (X[q][3] - Tm[q][3] + 48) % 12;
            }
            old = null_test(a[0], a[1], a[2]) || null_test(d[0], d[1], d[2]);
          }
          if (old) continue;
          if (s + 1 > max_gen_table) {
            std::string m = " Dimension of Table exceeded (II)";
            if (count_in_mess_two) m += ": " + brtl::fmt::edit_i(s + 1, 5);
            brtl::set_error(err_symm, err_symm_mess, m);
            return false;
          }
          T[static_cast<std::size_t>(s++)] = X;
          appended = true;
        }
      }
    }
    return true;
  }
};

GroupTable& table() {
  static GroupTable t;
  return t;
}

// Collected pure translations of the builders.
std::vector<Vec3f>& collected() {
  static std::vector<Vec3f> c(static_cast<std::size_t>(max_lattice_points));
  return c;
}

std::size_t capacity(std::span<Mat3i> rot, std::span<Vec3f> trans) { return std::min(rot.size(), trans.size()); }

const Vec3i centring_refs[6] = {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}};

void set_lattice_symbol(std::string& ls, char c1, char c2) { brtl::assign(ls, std::string{c1, c2}); }

}  // namespace

void get_so_from_gener(int& crystal_system_code, int& centre_code, int& lattice_code, int& num_ops,
                       std::span<Mat3i> rot, std::span<Vec3f> trans, std::string& lattice_symbol,
                       Vec3f& centre_coord, int& num_gen, std::string& lattice_text, int* num_centring,
                       std::vector<Vec3f>* centring) {
  crystal_system_code = 0;
  centre_code = 1;
  lattice_code = 0;
  centre_coord = {0.0f, 0.0f, 0.0f};
  brtl::assign(lattice_symbol, "");
  brtl::assign(lattice_text, "");
  const bool want_centring = num_centring != nullptr && centring != nullptr;
  if (centring) centring->clear();
  lattice_ws.Count = 0;
  for (auto& t : lattice_ws.Trans) t = {0.0f, 0.0f, 0.0f};
  init_err_symm();

  const int n = std::max(num_ops, 0);
  if (static_cast<std::size_t>(n) > capacity(rot, trans)) {
    brtl::set_error(err_symm, err_symm_mess, " The number of generators exceeds the operator arrays");
    return;
  }
  auto R = [&](int i) -> Mat3i& { return rot[static_cast<std::size_t>(i)]; };
  auto Tt = [&](int i) -> Vec3f& { return trans[static_cast<std::size_t>(i)]; };

  // Pairs of generators with equal or opposite rotations.
  auto plain = [&](int i) { return !empty_rot(R(i)) && R(i) != identity_rot && R(i) != minus_identity; };
  for (int i = 0; i + 1 < n; ++i) {
    if (!plain(i)) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!plain(j)) continue;
      Mat3i neg{};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) neg[a][b] = -R(i)[a][b];
      if (R(j) == R(i)) {
        if (red(tw(Tt(i))) == red(tw(Tt(j)))) {
          R(j) = Mat3i{};
        } else {
          const Vec3i d = red(tw({Tt(i)[0] - Tt(j)[0], Tt(i)[1] - Tt(j)[1], Tt(i)[2] - Tt(j)[2]}));
          R(j) = identity_rot;
          Tt(j) = {d[0] / 12.0f, d[1] / 12.0f, d[2] / 12.0f};
        }
      } else if (R(j) == neg) {
        const Vec3i d = red(tw({Tt(i)[0] + Tt(j)[0], Tt(i)[1] + Tt(j)[1], Tt(i)[2] + Tt(j)[2]}));
        R(j) = minus_identity;
        Tt(j) = {d[0] / 12.0f, d[1] / 12.0f, d[2] / 12.0f};
      }
    }
  }

  // Pure translations.
  bool fA = false, fB = false, fC = false, fI = false, fR = false, fother = false;
  std::vector<Vec3f>& ct = collected();
  int k = 0;
  for (int j = 0; j < n; ++j) {
    if (R(j) != identity_rot) continue;
    const Vec3i v = tw(Tt(j));
    if (v != Vec3i{0, 0, 0}) {
      if (k + 1 >= max_lattice_points) {
        brtl::set_error(err_symm, err_symm_mess, " Too many centring translations among the generators (max. 191)");
        return;
      }
      int hit = -1;
      for (int e = 0; e < 6 && hit < 0; ++e)
        if (v == centring_refs[e]) hit = e;
      switch (hit) {
        case 0: fA = true; break;
        case 1: fB = true; break;
        case 2: fC = true; break;
        case 3: fI = true; break;
        case 4: case 5: fR = true; break;
        default: fother = true; break;
      }
      ct[static_cast<std::size_t>(k++)] = Tt(j);
    }
    R(j) = Mat3i{};
  }

  // Lattice decision.
  bool fF = false;
  if (int(fA) + int(fB) + int(fC) >= 2) {
    fF = true;
    fA = fB = fC = fI = false;
  }
  std::vector<int> moduli;
  if (fother || (fR && (fF || fI || fA || fB || fC))) {
    lattice_code = 8;
    max_conv_lattice_type(k, ct, lattice_text);
    for (int m = 0; m < k; ++m) {
      const Vec3i t = tw(ct[static_cast<std::size_t>(m)]);
      moduli.push_back(std::max({t[0], t[1], t[2]}));
    }
  } else {
    char letter = 'P';
    lattice_code = 1;
    k = 0;
    if (fA) { letter = 'A'; lattice_code = 2; }
    if (fB) { letter = 'B'; lattice_code = 3; }
    if (fC) { letter = 'C'; lattice_code = 4; }
    if (fI) { letter = 'I'; lattice_code = 5; }
    if (fR) { letter = 'R'; lattice_code = 6; }
    if (fF) { letter = 'F'; lattice_code = 7; }
    const float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
    switch (letter) {
      case 'A': ct[0] = {0, h, h}; k = 1; break;
      case 'B': ct[0] = {h, 0, h}; k = 1; break;
      case 'C': ct[0] = {h, h, 0}; k = 1; break;
      case 'I': ct[0] = {h, h, h}; k = 1; break;
      case 'R': ct[0] = {t2, t1, t1}; ct[1] = {t1, t2, t2}; k = 2; break;
      case 'F': ct[0] = {h, h, 0}; ct[1] = {h, 0, h}; ct[2] = {0, h, h}; k = 3; break;
      default: break;
    }
    brtl::assign(lattice_text, std::string(1, letter));
  }
  if (want_centring) {
    *num_centring = k;
    centring->assign(ct.begin(), ct.begin() + k);
  }
  if (brtl::len_trim(lattice_text) == 0) {
    brtl::set_error(err_symm, err_symm_mess, " Lattice Type couldn't be determined");
    return;
  }
  latsym(lattice_text, k, std::span<const Vec3f>(ct.data(), static_cast<std::size_t>(k)));
  if (err_symm) return;

  // Inversion.
  for (int i = 0; i < n; ++i) {
    if (R(i) != minus_identity) continue;
    if (tw(Tt(i)) == Vec3i{0, 0, 0}) {
      centre_code = 2;
    } else if (centre_code != 2) {
      centre_code = 0;
      centre_coord = {Tt(i)[0] / 2.0f, Tt(i)[1] / 2.0f, Tt(i)[2] / 2.0f};
    }
    R(i) = Mat3i{};
  }

  // Compaction and the operator table.
  int g = 0;
  for (int i = 0; i < n; ++i) {
    if (empty_rot(R(i))) continue;
    if (g != i) {
      R(g) = R(i);
      Tt(g) = Tt(i);
    }
    ++g;
  }
  num_gen = g;
  GroupTable& tab = table();
  tab.lattice = lattice_code;
  tab.moduli = moduli;
  if (g + 1 > max_gen_table) {
    brtl::set_error(err_symm, err_symm_mess, " Dimension of Table exceeded (I)");
    return;
  }
  tab.T[0] = seitz(identity_rot, {0, 0, 0});
  for (int i = 0; i < g; ++i) tab.T[static_cast<std::size_t>(i + 1)] = seitz(R(i), red(tw(Tt(i))));
  tab.s = g + 1;
  if (!tab.close(g, " Dimension of Table exceeded (I)", true)) return;

  const int s = tab.s;
  if (static_cast<std::size_t>(s) > capacity(rot, trans)) {
    brtl::set_error(err_symm, err_symm_mess, " The operator arrays are too small for the group");
    return;
  }
  int linv = -1;
  for (int l = 0; l < s; ++l) {
    const Seitz& X = tab.T[static_cast<std::size_t>(l)];
    R(l) = rot_of(X);
    Tt(l) = {X[0][3] / 12.0f, X[1][3] / 12.0f, X[2][3] / 12.0f};
    if (linv < 0 && R(l) == minus_identity) linv = l;
  }
  num_ops = s;
  if (linv >= 0) {
    num_ops = s / 2;
    if (centre_code == 1) {
      const Seitz& X = tab.T[static_cast<std::size_t>(linv)];
      if (X[0][3] != 0 || X[1][3] != 0 || X[2][3] != 0) {
        centre_code = 0;
        centre_coord = {Tt(linv)[0] * 0.5f, Tt(linv)[1] * 0.5f, Tt(linv)[2] * 0.5f};
      } else {
        centre_code = 2;
      }
    }
  }
  char letter = ' ';
  get_crystal_system_r_op(num_ops, std::span<const Mat3i>(rot.data(), rot.size()), crystal_system_code, letter);
  static const char lat[] = "PABCIRFZ";
  set_lattice_symbol(lattice_symbol, letter, lattice_code >= 1 && lattice_code <= 8 ? lat[lattice_code - 1] : ' ');
}

void get_so_from_fix(int& crystal_system_code, int& centre_code, int& lattice_code, int num_ops,
                     std::span<const Mat3i> rot, std::span<const Vec3f> trans, std::string& lattice_symbol,
                     Vec3f& centre_coord, std::string& lattice_text, const char* lattice_letter) {
  crystal_system_code = 0;
  centre_code = 1;
  lattice_code = 0;
  centre_coord = {0.0f, 0.0f, 0.0f};
  brtl::assign(lattice_symbol, "");
  if (lattice_text.empty()) lattice_text = " ";
  lattice_text[0] = lattice_letter ? *lattice_letter : ' ';
  const int n = std::min<int>(num_ops, static_cast<int>(std::min(rot.size(), trans.size())));
  std::vector<Vec3f>& ct = collected();
  int k = 0;
  auto collect = [&](const Vec3f& t) {
    if (k + 1 >= max_lattice_points) {
      brtl::set_error(err_symm, err_symm_mess, " Too many centring translations in the operator list (max. 191)");
      return false;
    }
    ct[static_cast<std::size_t>(k++)] = t;
    return true;
  };
  char letter;
  if (lattice_text[0] != ' ') {
    lattice_code = 1;
    if (n >= 2) {
      for (int i = 1; i < n; ++i)
        if (rot[static_cast<std::size_t>(i)] == identity_rot && !collect(trans[static_cast<std::size_t>(i)])) return;
      if (k > 0) lattice_code = 8;
    }
  } else {
    bool f[7] = {false, false, false, false, false, false, false};  // A B C I R F other
    for (int i = 0; i < n; ++i) {
      if (rot[static_cast<std::size_t>(i)] != identity_rot) continue;
      const Vec3i v = tw(trans[static_cast<std::size_t>(i)]);
      if (v == Vec3i{0, 0, 0}) continue;
      if (!collect(trans[static_cast<std::size_t>(i)])) return;
      int hit = -1;
      for (int e = 0; e < 6 && hit < 0; ++e)
        if (v == centring_refs[e]) hit = e;
      f[hit < 0 ? 6 : (hit >= 4 ? 4 : hit)] = true;
    }
    lattice_code = 1;
    if (int(f[0]) + int(f[1]) + int(f[2]) >= 2) {
      f[5] = true;
      f[0] = f[1] = f[2] = f[3] = false;
    }
    static const int codes[7] = {2, 3, 4, 5, 6, 7, 8};
    for (int e = 0; e < 7; ++e)
      if (f[e]) lattice_code = codes[e];
  }
  static const char lat[] = "PABCIRFZ";
  letter = lat[lattice_code - 1];
  lattice_text[0] = letter;
  if (lattice_text[0] == ' ') {
    brtl::set_error(err_symm, err_symm_mess, " Lattice Type couldn't be determined");
    return;
  }
  latsym(std::string(1, letter), k, std::span<const Vec3f>(ct.data(), static_cast<std::size_t>(k)));
  if (err_symm) return;
  for (int i = 0; i < n; ++i) {
    if (rot[static_cast<std::size_t>(i)] != minus_identity) continue;
    const Vec3f& t = trans[static_cast<std::size_t>(i)];
    if (tw(t) != Vec3i{0, 0, 0}) {
      centre_code = 0;
      centre_coord = {t[0] / 2.0f, t[1] / 2.0f, t[2] / 2.0f};
    } else {
      centre_code = 2;
    }
  }
  char cl = ' ';
  get_crystal_system_r_op(n, rot, crystal_system_code, cl);
  set_lattice_symbol(lattice_symbol, cl, letter);
}

// ---------------------------------------------------------------------------
// Hall symbols.

namespace {

enum Axis { ax_none = 0, ax_x, ax_y, ax_z, ax_p, ax_pp, ax_d };

// Rotation of Hall's notation for an order and an axis; `first` is the axis
// of the first rotation term (for the primed two-folds).  False when the
// combination has no matrix.
bool hall_rotation(int order, int axis, int first, Mat3i& m) {
  static const Mat3i R2[3] = {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
                              {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
                              {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}};
  static const Mat3i R3[3] = {{{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}},
                              {{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
                              {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}};
  static const Mat3i R4[3] = {{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
                              {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
                              {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}};
  static const Mat3i R6[3] = {{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}},
                              {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}},
                              {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}};
  static const Mat3i P1[3] = {{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},
                              {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}},
                              {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}};
  static const Mat3i P2[3] = {{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
                              {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},
                              {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}};
  static const Mat3i D3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  const bool xyz = axis >= ax_x && axis <= ax_z;
  switch (order) {
    case 1:
      if (!xyz) return false;
      m = identity_rot;
      return true;
    case 2:
      if (xyz) { m = R2[axis - 1]; return true; }
      if (axis == ax_p) {
        if (first == ax_p || first == ax_pp) return false;
        m = P1[first == ax_x ? 0 : first == ax_y ? 1 : 2];
        return true;
      }
      if (axis == ax_pp) {
        if (!(first >= ax_x && first <= ax_z)) return false;
        m = P2[first - 1];
        return true;
      }
      return false;
    case 3:
      if (xyz) { m = R3[axis - 1]; return true; }
      if (axis == ax_d) { m = D3; return true; }
      return false;
    case 4:
      if (!xyz) return false;
      m = R4[axis - 1];
      return true;
    case 6:
      if (!xyz) return false;
      m = R6[axis - 1];
      return true;
    default: return false;
  }
}

bool translation_letter(char c, Vec3i& v) {
  switch (c) {
    case 'A': v = {6, 0, 0}; return true;
    case 'B': v = {0, 6, 0}; return true;
    case 'C': v = {0, 0, 6}; return true;
    case 'N': v = {6, 6, 6}; return true;
    case 'U': v = {3, 0, 0}; return true;
    case 'V': v = {0, 3, 0}; return true;
    case 'W': v = {0, 0, 3}; return true;
    case 'D': v = {3, 3, 3}; return true;
    default: return false;
  }
}

}  // namespace

void get_so_from_hall(int& crystal_system_code, int& centre_code, int& lattice_code, int& num_ops,
                      std::span<Mat3i> rot, std::span<Vec3f> trans, std::string& lattice_symbol,
                      Vec3f& centre_coord, int& num_gen, std::string_view hall_symbol) {
  for (auto& r : rot) r = Mat3i{};
  for (auto& t : trans) t = {0.0f, 0.0f, 0.0f};
  crystal_system_code = 0;
  lattice_code = 0;
  num_ops = 0;
  centre_code = 1;
  centre_coord = {0.0f, 0.0f, 0.0f};
  brtl::assign(lattice_symbol, "");
  num_gen = 1;
  init_err_symm();
  auto fail = [&](std::string_view mess) {
    for (auto& r : rot) r = Mat3i{};
    for (auto& t : trans) t = {0.0f, 0.0f, 0.0f};
    num_ops = 0;
    brtl::assign(lattice_symbol, "");
    brtl::set_error(err_symm, err_symm_mess, mess);
  };

  const std::string text = brtl::adjustl(brtl::upper(brtl::pad(hall_symbol, 16)));
  int n = static_cast<int>(brtl::len_trim(text));
  auto ch = [&](int pos) { return pos >= 1 && pos <= 16 ? text[static_cast<std::size_t>(pos - 1)] : ' '; };

  // Centre of symmetry.
  int lpos = 1;
  if (ch(1) == '-') {
    centre_code = 2;
    lpos = 2;
  } else {
    const std::size_t paren = text.find('(');
    const std::string_view before = std::string_view(text).substr(0, paren == std::string::npos ? text.size() : paren);
    const std::size_t j0 = before.rfind("-1");
    if (j0 != std::string_view::npos) {
      const int j = static_cast<int>(j0) + 1;
      Vec3i t{0, 0, 0};
      for (int p = j + 2; p <= n; ++p) {
        Vec3i v;
        if (translation_letter(ch(p), v))
          for (int q = 0; q < 3; ++q) t[static_cast<std::size_t>(q)] += v[static_cast<std::size_t>(q)];
      }
      t = red(t);
      centre_coord = {t[0] / 12.0f * 0.5f, t[1] / 12.0f * 0.5f, t[2] / 12.0f * 0.5f};
      centre_code = (t == Vec3i{0, 0, 0}) ? 2 : 0;
      n = j - 2;
    }
  }

  // Lattice.
  static const std::string_view letters = "PABCIRF";
  const std::size_t lp = letters.find(ch(lpos));
  if (lp == std::string_view::npos || ch(lpos) == ' ') {
    lattice_code = 0;
    fail(" IBRAVL is Equal Zero");
    return;
  }
  lattice_code = static_cast<int>(lp) + 1;

  // Rotation terms.
  struct Gen { Mat3i r; Vec3i t; int order; int axis; };
  std::array<Gen, 4> gens{};
  int k = 0;
  int first_axis = ax_z, first_order = 0;
  int p = lpos + 2;
  bool shift = false;
  int shift_pos = 0;
  while (p <= n) {
    if (ch(p) == ' ') { ++p; continue; }
    int e = p;
    while (e + 1 <= n && ch(e + 1) != ' ') ++e;  // the term is p..e
    if (ch(p) == '(') {
      shift = true;
      shift_pos = p;
      break;
    }
    if (k == 4) {
      fail(" More than four rotation terms in the Hall symbol");
      return;
    }
    int q = p;
    bool improper = false;
    if (ch(q) == '-') { improper = true; ++q; }
    const char od = ch(q);
    if (q > e || std::string_view("12346").find(od) == std::string_view::npos) { fail(""); return; }
    const int order = od - '0';
    const int term = k + 1;
    int axis = term == 1 ? ax_z : ax_none;
    Vec3i t{0, 0, 0};
    const int from = q < e ? q + 1 : q;
    for (int c = from; c <= e; ++c) {
      const char x = ch(c);
      switch (x) {
        case 'X': axis = ax_x; break;
        case 'Y': axis = ax_y; break;
        case 'Z': axis = ax_z; break;
        case '\'': axis = ax_p; break;
        case '"': axis = ax_pp; break;
        case '*': axis = ax_d; break;
        default: break;
      }
      if (axis == ax_none) {
        if (term == 2) axis = (order == 2 && (first_order == 3 || first_order == 6)) ? ax_p : ax_x;
        else if (term == 3) axis = order == 3 ? ax_d : ax_x;
        else axis = ax_x;
      }
      if (c == q) continue;  // the digit itself
      Vec3i v;
      if (translation_letter(x, v)) {
        for (int r = 0; r < 3; ++r) t[static_cast<std::size_t>(r)] += v[static_cast<std::size_t>(r)];
      } else if (x >= '1' && x <= '5') {
        if (order != 3 && order != 4 && order != 6) { fail(""); return; }
        if (axis < ax_x || axis > ax_z) { fail(""); return; }
        const int d = x - '0';
        t = {0, 0, 0};
        t[static_cast<std::size_t>(axis - 1)] = order == 6 ? 2 * d : 12 * d / order;
      } else if (!(x == 'X' || x == 'Y' || x == 'Z' || x == '\'' || x == '"' || x == '*')) {
        fail("");
        return;
      }
    }
    Mat3i m;
    if (!hall_rotation(order, axis, term == 1 ? axis : first_axis, m)) { fail(""); return; }
    if (improper)
      for (auto& row : m)
        for (auto& v : row) v = -v;
    if (term == 1) { first_axis = axis; first_order = order; }
    gens[static_cast<std::size_t>(k++)] = Gen{m, t, order, axis};
    p = e + 1;
  }

  // Origin shift of the last generator.
  if (shift && k > 0) {
    Vec3i V{0, 0, 0};
    int comp = 0, sign = 1;
    for (int c = shift_pos + 1; c <= n; ++c) {
      const char x = ch(c);
      if (x == ' ') continue;
      if (x == '-') { sign = -1; continue; }
      const int val = (x >= '1' && x <= '5') ? sign * (x - '0') : 0;
      if (comp < 3) V[static_cast<std::size_t>(comp)] = val;
      ++comp;
      sign = 1;
    }
    Gen& G = gens[static_cast<std::size_t>(k - 1)];
    for (int i = 0; i < 3; ++i) {
      int rv = 0;
      for (int j = 0; j < 3; ++j) rv += G.r[i][j] * V[static_cast<std::size_t>(j)];
      G.t[static_cast<std::size_t>(i)] += V[static_cast<std::size_t>(i)] - rv;
    }
  }

  num_gen = k;
  GroupTable& tab = table();
  tab.lattice = lattice_code;
  tab.moduli.clear();
  tab.T[0] = seitz(identity_rot, {0, 0, 0});
  tab.s = 1;
  int ng = k;
  if (k == 1 && gens[0].order == 1) ng = 0;
  for (int i = 0; i < ng; ++i) tab.T[static_cast<std::size_t>(tab.s++)] = seitz(gens[static_cast<std::size_t>(i)].r, red(gens[static_cast<std::size_t>(i)].t));
  if (!tab.close(ng, " Dimension of Table exceeded (I)", false)) {
    const std::string m = err_symm_mess.str();
    fail(m);
    return;
  }
  if (static_cast<std::size_t>(tab.s) > capacity(rot, trans)) {
    fail(" The operator arrays are too small for the group");
    return;
  }
  num_ops = tab.s;
  for (int l = 0; l < tab.s; ++l) {
    const Seitz& X = tab.T[static_cast<std::size_t>(l)];
    rot[static_cast<std::size_t>(l)] = rot_of(X);
    trans[static_cast<std::size_t>(l)] = {X[0][3] / 12.0f, X[1][3] / 12.0f, X[2][3] / 12.0f};
  }
  char letter = ' ';
  get_crystal_system_r_op(num_ops, std::span<const Mat3i>(rot.data(), rot.size()), crystal_system_code, letter);
  set_lattice_symbol(lattice_symbol, letter, letters[static_cast<std::size_t>(lattice_code - 1)]);
  latsym(std::string(1, letters[static_cast<std::size_t>(lattice_code - 1)]));
}

}  // namespace BRTL_Crystallographic_Symmetry
