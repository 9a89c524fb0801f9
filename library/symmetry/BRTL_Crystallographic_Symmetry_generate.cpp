#include "BRTL_Crystallographic_Symmetry_generate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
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

// Product of two Seitz matrices (last rows (0, 0, 0, 1)).
Seitz mul(const Seitz& a, const Seitz& b) {
  Seitz c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    c[i][3] = a[i][0] * b[0][3] + a[i][1] * b[1][3] + a[i][2] * b[2][3] + a[i][3];
  }
  c[3][3] = 1;
  return c;
}

// The rotation block of a Seitz matrix as one number, seven bits per
// element, so that rotations are compared in one step; rotation_uncoded
// when an element lies outside -64..63 (such rotations are compared
// element by element).
constexpr std::uint64_t rotation_uncoded = ~std::uint64_t{0};
std::uint64_t rotation_code(const Seitz& s) {
  std::uint64_t c = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int v = s[i][j];
      if (v < -64 || v > 63) return rotation_uncoded;
      c = (c << 7) | static_cast<std::uint64_t>(v + 64);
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
// lattice membership test (lattice 1 P .. 7 F, 8 Z).  Entries are kept
// distinct modulo the lattice: two products with the same rotation whose
// translations differ by a vector outside the lattice reveal a translation
// of the group that the lattice lacks; the closure then stops and reports
// it instead of storing a second copy of the rotation.
struct GroupTable {
  // Room for a full cubic point group (48) while the inversion has not yet
  // been split off; the reduced set itself is limited to 24.
  static constexpr int capacity = 48;
  std::array<Seitz, capacity> T{};
  std::array<std::uint64_t, capacity> code{};  // rotation_code of T, set by close and append
  int s = 0;
  int lattice = 1;
  std::vector<Vec3i> lat;  // lattice points, reduced twelfths, origin first
  bool found = false;      // a translation outside the lattice was met
  Vec3i found_t{};         // that translation, reduced twelfths
  int overflow = 0;        // 0, or 1 / 2 when the table passed 24 in the powers / the closure

  bool in_lattice(const Vec3i& d) const {
    const Vec3i r = red(d);
    return std::find(lat.begin(), lat.end(), r) != lat.end();
  }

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
      case 8: {
        // Smallest representative (in the order of the components) of the
        // translation modulo the lattice points.
        Vec3i best{t1, t2, t3};
        for (const Vec3i& l : lat) {
          const Vec3i c = red({t1 + l[0], t2 + l[1], t3 + l[2]});
          if (c < best) best = c;
        }
        t1 = best[0];
        t2 = best[1];
        t3 = best[2];
        return t1 == 0 && t2 == 0 && t3 == 0;
      }
      default: return false;
    }
  }

  // Whether X is an entry of the table modulo the lattice.  Sets `found`
  // when an entry has the rotation of X but a translation that differs from
  // that of X by a vector outside the lattice.
  bool known(const Seitz& X) {
    const std::uint64_t cx = rotation_code(X);
    const Mat3i rx = rot_of(X);
    for (int m = 0; m < s; ++m) {
      const std::uint64_t cm = code[static_cast<std::size_t>(m)];
      if (cx != rotation_uncoded && cm != rotation_uncoded && cx != cm) continue;
      const Seitz& Tm = T[static_cast<std::size_t>(m)];
      if (X == Tm) return true;
      if (rx != rot_of(Tm)) continue;
      const Vec3i d{X[0][3] - Tm[0][3], X[1][3] - Tm[1][3], X[2][3] - Tm[2][3]};
      if (in_lattice(d)) return true;
      found = true;
      found_t = red(d);
      return true;
    }
    return false;
  }

  void append(const Seitz& X, int stage) {
    if (s == max_gen_table && overflow == 0) overflow = stage;
    code[static_cast<std::size_t>(s)] = rotation_code(X);
    T[static_cast<std::size_t>(s++)] = X;
  }

  // Powers of the generator entries 2..ngen+1 and the closure.  Returns
  // false when the closure stopped: either `found` is set (a translation
  // outside the lattice), or the table would pass its capacity (`overflow`
  // set).  A table of more than 24 entries is left to the caller to judge.
  bool close(int ngen) {
    found = false;
    overflow = 0;
    for (int m = 0; m < s; ++m) code[static_cast<std::size_t>(m)] = rotation_code(T[static_cast<std::size_t>(m)]);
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
        if (known(X)) {
          if (found) return false;
          continue;
        }
        Seitz Y = X;
        if (reduce(Y)) continue;
        if (s >= capacity) { overflow = 1; return false; }
        append(Y, 1);
      }
    }
    if (s == 1) return true;
    // Passes over the products T(i)·T(l), l >= i, until one appends
    // nothing; then one pass over the products in the other order, after
    // which the passes resume when it appended anything.
    bool reverse = false;
    while (true) {
      bool appended = false;
      const int c = s;
      for (int i = 0; i < c; ++i) {
        const int l0 = reverse ? 0 : i;
        const int l1 = reverse ? i : c;
        for (int l = l0; l < l1; ++l) {
          Seitz X = mul(T[static_cast<std::size_t>(i)], T[static_cast<std::size_t>(l)]);
          reduce_col(X);
          (void)reduce(X);
          if (known(X)) {
            if (found) return false;
            continue;
          }
          if (s >= capacity) { overflow = 2; return false; }
          append(X, 2);
          appended = true;
        }
      }
      if (appended) {
        reverse = false;
      } else if (!reverse) {
        reverse = true;
      } else {
        break;
      }
    }
    return true;
  }

  // The message of a table that passed 24 entries.
  std::string overflow_message(bool count_in_mess_two) const {
    if (overflow == 1) return " Dimension of Table exceeded (I)";
    std::string m = " Dimension of Table exceeded (II)";
    if (count_in_mess_two) m += ": " + brtl::fmt::edit_i(max_gen_table + 1, 5);
    return m;
  }
};

// Lattice points of a conventional letter in reduced twelfths, origin first.
std::vector<Vec3i> conventional_points(int lattice_code) {
  switch (lattice_code) {
    case 2: return {{0, 0, 0}, {0, 6, 6}};
    case 3: return {{0, 0, 0}, {6, 0, 6}};
    case 4: return {{0, 0, 0}, {6, 6, 0}};
    case 5: return {{0, 0, 0}, {6, 6, 6}};
    case 6: return {{0, 0, 0}, {8, 4, 4}, {4, 8, 8}};
    case 7: return {{0, 0, 0}, {6, 6, 0}, {6, 0, 6}, {0, 6, 6}};
    default: return {{0, 0, 0}};
  }
}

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

namespace {

// Outcome of one closure of a generator list.
enum class Closure { done, failed, translation, generator };

// One closure of the n generators in rot/trans (spans of the working
// copy).  On `translation` the group holds the pure translation `extra`
// (reduced twelfths) that the lattice of the generators lacks; the caller
// adds it to the generators and starts again.
Closure close_generators(int& crystal_system_code, int& centre_code, int& lattice_code, int& num_ops,
                         std::span<Mat3i> rot, std::span<Vec3f> trans, std::string& lattice_symbol,
                         Vec3f& centre_coord, int& num_gen, std::string& lattice_text, int* num_centring,
                         std::vector<Vec3f>* centring, Vec3i& extra, int& written) {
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

  written = 0;
  const int n = std::max(num_ops, 0);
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

  // Pure translations.  A translation that is a whole cell, or that repeats
  // one already collected, adds no lattice point; the collected ones are
  // kept reduced into [0, 1) so that the lattice holds no point twice.
  bool fA = false, fB = false, fC = false, fI = false, fR = false, fother = false;
  std::vector<Vec3f>& ct = collected();
  int k = 0;
  for (int j = 0; j < n; ++j) {
    if (R(j) != identity_rot) continue;
    const Vec3i v = tw(Tt(j));
    const Vec3i r = red(v);
    bool repeated = r == Vec3i{0, 0, 0};
    for (int m = 0; m < k && !repeated; ++m) repeated = red(tw(ct[static_cast<std::size_t>(m)])) == r;
    if (!repeated) {
      if (k + 1 >= max_lattice_points) {
        brtl::set_error(err_symm, err_symm_mess, " Too many centring translations among the generators (max. 191)");
        return Closure::failed;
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
      ct[static_cast<std::size_t>(k++)] = {r[0] / 12.0f, r[1] / 12.0f, r[2] / 12.0f};
    }
    R(j) = Mat3i{};
  }

  // Lattice decision.
  // The body centring together with a face centring gives a lattice no
  // letter names (the points of both must stay): Z, as R with any other.
  const bool i_mixed = fI && (fA || fB || fC);
  bool fF = false;
  if (int(fA) + int(fB) + int(fC) >= 2) {
    fF = true;
    fA = fB = fC = fI = false;
  }
  if (fother || i_mixed || (fR && (fF || fI || fA || fB || fC))) {
    lattice_code = 8;
    max_conv_lattice_type(k, ct, lattice_text);
    // A conventional letter stands for the completed translations only when
    // its lattice points are exactly these; otherwise they are kept as Z.
    static const std::string_view letters = "PABCIRF";
    const std::size_t lp = letters.find(lattice_text.empty() ? ' ' : lattice_text[0]);
    bool same = lp != std::string_view::npos;
    if (same) {
      const std::vector<Vec3i> conv = conventional_points(static_cast<int>(lp) + 1);
      std::vector<Vec3i> got{{0, 0, 0}};
      for (int m = 0; m < k; ++m) {
        const Vec3i p = red(tw(ct[static_cast<std::size_t>(m)]));
        if (std::find(got.begin(), got.end(), p) == got.end()) got.push_back(p);
      }
      same = got.size() == conv.size() && std::is_permutation(got.begin(), got.end(), conv.begin());
    }
    if (!same) brtl::assign(lattice_text, "Z");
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
    return Closure::failed;
  }
  latsym(lattice_text, k, std::span<const Vec3f>(ct.data(), static_cast<std::size_t>(k)));
  if (err_symm) return Closure::failed;

  GroupTable& tab = table();
  tab.lattice = lattice_code;
  tab.lat.clear();
  for (int l = 0; l < lattice_ws.Count; ++l) {
    const Vec3i p = red(tw(lattice_ws.Trans[static_cast<std::size_t>(l)]));
    if (std::find(tab.lat.begin(), tab.lat.end(), p) == tab.lat.end()) tab.lat.push_back(p);
  }

  // Inversion.  Two inversions whose translations differ by a vector
  // outside the lattice imply that vector as a translation of the group.
  bool have_inv = false;
  Vec3i first_inv{};
  for (int i = 0; i < n; ++i) {
    if (R(i) != minus_identity) continue;
    const Vec3i ti = tw(Tt(i));
    if (!have_inv) {
      have_inv = true;
      first_inv = ti;
    } else if (!tab.in_lattice({ti[0] - first_inv[0], ti[1] - first_inv[1], ti[2] - first_inv[2]})) {
      extra = red({ti[0] - first_inv[0], ti[1] - first_inv[1], ti[2] - first_inv[2]});
      return Closure::translation;
    }
    if (ti == Vec3i{0, 0, 0}) {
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
  if (g + 1 > max_gen_table) {
    brtl::set_error(err_symm, err_symm_mess, " Dimension of Table exceeded (I)");
    return Closure::failed;
  }
  tab.T[0] = seitz(identity_rot, {0, 0, 0});
  for (int i = 0; i < g; ++i) {
    Seitz X = seitz(R(i), red(tw(Tt(i))));
    if (lattice_code == 8) (void)tab.reduce(X);
    tab.T[static_cast<std::size_t>(i + 1)] = X;
  }
  tab.s = g + 1;
  if (!tab.close(g)) {
    if (tab.found) {
      extra = tab.found_t;
      return Closure::translation;
    }
    brtl::set_error(err_symm, err_symm_mess, tab.overflow_message(true));
    return Closure::failed;
  }

  // Inversion in the table: the reduced set keeps, in the order of the
  // table, one operator of each pair related by the centre of symmetry.
  const int s = tab.s;
  int linv = -1;
  for (int l = 0; l < s && linv < 0; ++l)
    if (rot_of(tab.T[static_cast<std::size_t>(l)]) == minus_identity) linv = l;
  std::vector<int> order;
  if (linv >= 0) {
    const Seitz& Xi = tab.T[static_cast<std::size_t>(linv)];
    Vec3i t0{Xi[0][3], Xi[1][3], Xi[2][3]};
    if (centre_code != 1) {
      // The inversion of the generators and the one of the table differ by
      // a translation of the group.
      const Vec3i tg = red({brtl::nint(24.0f * centre_coord[0]), brtl::nint(24.0f * centre_coord[1]),
                            brtl::nint(24.0f * centre_coord[2])});
      const Vec3i d{t0[0] - tg[0], t0[1] - tg[1], t0[2] - tg[2]};
      if (!tab.in_lattice(d)) {
        extra = red(d);
        return Closure::translation;
      }
      t0 = tg;
    }
    std::vector<bool> partner_taken(static_cast<std::size_t>(s), false);
    std::vector<int> rest;
    for (int l = 0; l < s; ++l) {
      if (partner_taken[static_cast<std::size_t>(l)]) {
        rest.push_back(l);
        continue;
      }
      order.push_back(l);
      // Mark the partner (-1 | t0)·T(l) of the kept operator.
      const Seitz& X = tab.T[static_cast<std::size_t>(l)];
      const Seitz P = mul(seitz(minus_identity, t0), X);
      const Mat3i rp = rot_of(P);
      for (int m = l + 1; m < s; ++m) {
        const Seitz& Tm = tab.T[static_cast<std::size_t>(m)];
        if (rot_of(Tm) != rp) continue;
        if (tab.in_lattice({P[0][3] - Tm[0][3], P[1][3] - Tm[1][3], P[2][3] - Tm[2][3]}))
          partner_taken[static_cast<std::size_t>(m)] = true;
      }
    }
    const int kept = static_cast<int>(order.size());
    order.insert(order.end(), rest.begin(), rest.end());
    if (kept > max_gen_table) tab.overflow = tab.overflow == 0 ? 2 : tab.overflow;
    else tab.overflow = 0;
    num_ops = kept;
  } else {
    for (int l = 0; l < s; ++l) order.push_back(l);
    num_ops = s;
  }
  if (tab.overflow != 0) {
    brtl::set_error(err_symm, err_symm_mess, tab.overflow_message(true));
    return Closure::failed;
  }
  const std::size_t cap = capacity(rot, trans);
  written = static_cast<int>(std::min(order.size(), cap));
  for (std::size_t l = 0; l < order.size() && l < cap; ++l) {
    const Seitz& X = tab.T[static_cast<std::size_t>(order[l])];
    R(static_cast<int>(l)) = rot_of(X);
    Tt(static_cast<int>(l)) = {X[0][3] / 12.0f, X[1][3] / 12.0f, X[2][3] / 12.0f};
  }
  if (linv >= 0 && centre_code == 1) {
    const Seitz& X = tab.T[static_cast<std::size_t>(linv)];
    if (X[0][3] != 0 || X[1][3] != 0 || X[2][3] != 0) {
      centre_code = 0;
      centre_coord = {X[0][3] / 12.0f * 0.5f, X[1][3] / 12.0f * 0.5f, X[2][3] / 12.0f * 0.5f};
    } else {
      centre_code = 2;
    }
  }
  char letter = ' ';
  get_crystal_system_r_op(num_ops, std::span<const Mat3i>(rot.data(), rot.size()), crystal_system_code, letter);
  static const char lat[] = "PABCIRFZ";
  set_lattice_symbol(lattice_symbol, letter, lattice_code >= 1 && lattice_code <= 8 ? lat[lattice_code - 1] : ' ');
  return Closure::done;
}

// Check of a closed result: the reduced set, its partners under the centre
// and the lattice of the working set must form a group.  Returns
// `translation` with a lattice translation the result lacks, `generator`
// with an operator it lacks, `failed` (error set) when the result repeats
// an operator, `done` otherwise.
Closure check_group(int num_ops, std::span<const Mat3i> rot, std::span<const Vec3f> trans, int centre_code,
                    const Vec3f& centre_coord, std::span<const Mat3i> grot, std::span<const Vec3f> gtr,
                    Vec3i& extra_t, Seitz& extra_op) {
  // Lattice points, closed under addition.
  std::vector<Vec3i> L;
  for (int l = 0; l < lattice_ws.Count; ++l) {
    const Vec3i p = red(tw(lattice_ws.Trans[static_cast<std::size_t>(l)]));
    if (std::find(L.begin(), L.end(), p) != L.end()) {
      brtl::set_error(err_symm, err_symm_mess, " The lattice of the generated group repeats a lattice point");
      return Closure::failed;
    }
    L.push_back(p);
  }
  for (std::size_t a = 0; a < L.size(); ++a)
    for (std::size_t b = a; b < L.size(); ++b) {
      const Vec3i p = red({L[a][0] + L[b][0], L[a][1] + L[b][1], L[a][2] + L[b][2]});
      if (std::find(L.begin(), L.end(), p) == L.end()) {
        extra_t = p;
        return Closure::translation;
      }
    }
  auto canon = [&](const Vec3i& t) {
    Vec3i best = red(t);
    for (const Vec3i& l : L) best = std::min(best, red({t[0] + l[0], t[1] + l[1], t[2] + l[2]}));
    return best;
  };
  // The coset representatives: reduced set, then its partners.
  std::vector<Seitz> E;
  for (int i = 0; i < num_ops; ++i) {
    const Seitz X = seitz(rot[static_cast<std::size_t>(i)], tw(trans[static_cast<std::size_t>(i)]));
    E.push_back(X);
  }
  if (centre_code != 1) {
    const Vec3i t0 = centre_code == 2 ? Vec3i{0, 0, 0}
                                      : Vec3i{brtl::nint(24.0f * centre_coord[0]), brtl::nint(24.0f * centre_coord[1]),
                                              brtl::nint(24.0f * centre_coord[2])};
    const Seitz inv = seitz(minus_identity, t0);
    for (int i = 0; i < num_ops; ++i) E.push_back(mul(inv, E[static_cast<std::size_t>(i)]));
  }
  for (Seitz& X : E) {
    const Vec3i c = canon({X[0][3], X[1][3], X[2][3]});
    for (int q = 0; q < 3; ++q) X[q][3] = c[q];
  }
  // The lattice must be mapped onto itself by every rotation.
  for (const Seitz& X : E)
    for (const Vec3i& l : L) {
      Vec3i p{};
      for (int q = 0; q < 3; ++q) p[q] = X[q][0] * l[0] + X[q][1] * l[1] + X[q][2] * l[2];
      p = red(p);
      if (std::find(L.begin(), L.end(), p) == L.end()) {
        extra_t = p;
        return Closure::translation;
      }
    }
  // One operator per rotation.
  auto find_rot = [&](const Mat3i& r) -> int {
    for (std::size_t m = 0; m < E.size(); ++m)
      if (rot_of(E[m]) == r) return static_cast<int>(m);
    return -1;
  };
  for (std::size_t m = 0; m < E.size(); ++m) {
    const int f = find_rot(rot_of(E[m]));
    if (f == static_cast<int>(m)) continue;
    const Seitz& Y = E[static_cast<std::size_t>(f)];
    if (Y == E[m]) {
      brtl::set_error(err_symm, err_symm_mess, " The generated operators repeat an operator");
      return Closure::failed;
    }
    extra_t = red({E[m][0][3] - Y[0][3], E[m][1][3] - Y[1][3], E[m][2][3] - Y[2][3]});
    return Closure::translation;
  }
  // Every generator belongs to the group.
  for (std::size_t i = 0; i < grot.size(); ++i) {
    if (empty_rot(grot[i])) continue;
    const Vec3i c = canon(tw(gtr[i]));
    const int f = find_rot(grot[i]);
    if (f < 0) {
      extra_op = seitz(grot[i], c);
      return Closure::generator;
    }
    const Seitz& Y = E[static_cast<std::size_t>(f)];
    const Vec3i ty{Y[0][3], Y[1][3], Y[2][3]};
    if (ty != c) {
      extra_t = red({c[0] - ty[0], c[1] - ty[1], c[2] - ty[2]});
      return Closure::translation;
    }
  }
  // Closure under products.
  for (const Seitz& A : E)
    for (const Seitz& B : E) {
      Seitz P = mul(A, B);
      const Vec3i c = canon({P[0][3], P[1][3], P[2][3]});
      for (int q = 0; q < 3; ++q) P[q][3] = c[q];
      const int f = find_rot(rot_of(P));
      if (f < 0) {
        extra_op = P;
        return Closure::generator;
      }
      const Seitz& Y = E[static_cast<std::size_t>(f)];
      if (Y != P) {
        extra_t = red({P[0][3] - Y[0][3], P[1][3] - Y[1][3], P[2][3] - Y[2][3]});
        return Closure::translation;
      }
    }
  return Closure::done;
}

}  // namespace

void get_so_from_gener(int& crystal_system_code, int& centre_code, int& lattice_code, int& num_ops,
                       std::span<Mat3i> rot, std::span<Vec3f> trans, std::string& lattice_symbol,
                       Vec3f& centre_coord, int& num_gen, std::string& lattice_text, int* num_centring,
                       std::vector<Vec3f>* centring) {
  const int n = std::max(num_ops, 0);
  const std::size_t cap = capacity(rot, trans);
  auto refuse = [&](std::string_view why) {
    init_err_symm();
    crystal_system_code = 0;
    centre_code = 1;
    lattice_code = 0;
    centre_coord = {0.0f, 0.0f, 0.0f};
    brtl::assign(lattice_symbol, "");
    brtl::assign(lattice_text, "");
    brtl::set_error(err_symm, err_symm_mess, why);
  };
  if (static_cast<std::size_t>(n) > cap) {
    refuse(" The number of generators exceeds the operator arrays");
    return;
  }
  // Only crystallographic operators can be closed in the integer tables
  // below: a rotation of infinite order or a huge translation would
  // overflow them.  An all-zero rotation is an empty slot.
  std::vector<Mat3i> given;
  for (int k = 0; k < n; ++k) {
    const Mat3i& r = rot[static_cast<std::size_t>(k)];
    if (r != Mat3i{} && !crystallographic_rotation(r)) {
      refuse(" A generator has a rotation of no finite order (1, 2, 3, 4 or 6)");
      return;
    }
    if (r != Mat3i{}) given.push_back(r);
    for (float t : trans[static_cast<std::size_t>(k)])
      if (!(std::fabs(t) <= max_operator_translation)) {
        refuse(" A generator has a translation out of range");
        return;
      }
  }
  if (!crystallographic_point_group(given)) {
    refuse(" The rotations of the generators do not generate a crystallographic point group");
    return;
  }
  // The closure works on a copy of the generators.  When the result is not
  // a group, the translation or operator it lacks joins the generators and
  // the closure starts again; every new start enlarges the lattice or the
  // set of rotations, so the starts are few.
  std::vector<Mat3i> grot(rot.begin(), rot.begin() + n);
  std::vector<Vec3f> gtr(trans.begin(), trans.begin() + n);
  std::vector<Mat3i> wrot;
  std::vector<Vec3f> wtr;
  constexpr int max_starts = 100;
  for (int start = 0; start < max_starts; ++start) {
    const std::size_t w = std::max<std::size_t>({cap, grot.size(), 2 * static_cast<std::size_t>(GroupTable::capacity)});
    wrot.assign(w, Mat3i{});
    wtr.assign(w, Vec3f{});
    std::copy(grot.begin(), grot.end(), wrot.begin());
    std::copy(gtr.begin(), gtr.end(), wtr.begin());
    int m = static_cast<int>(grot.size());
    int written = 0;
    Vec3i extra_t{};
    Seitz extra_op{};
    Closure c = close_generators(crystal_system_code, centre_code, lattice_code, m, wrot, wtr, lattice_symbol,
                                 centre_coord, num_gen, lattice_text, num_centring, centring, extra_t, written);
    if (c == Closure::done) c = check_group(m, wrot, wtr, centre_code, centre_coord, grot, gtr, extra_t, extra_op);
    if (c == Closure::done && static_cast<std::size_t>(m) > cap) {
      brtl::set_error(err_symm, err_symm_mess, " The operator arrays are too small for the group");
      c = Closure::failed;
    }
    auto copy_back = [&] {
      const std::size_t upto = c == Closure::done ? std::min<std::size_t>(cap, written) : std::min<std::size_t>(cap, n);
      std::copy(wrot.begin(), wrot.begin() + static_cast<std::ptrdiff_t>(upto), rot.begin());
      std::copy(wtr.begin(), wtr.begin() + static_cast<std::ptrdiff_t>(upto), trans.begin());
    };
    switch (c) {
      case Closure::done:
        copy_back();
        num_ops = m;
        return;
      case Closure::failed:
        copy_back();
        crystal_system_code = 0;
        brtl::assign(lattice_symbol, "");
        return;
      case Closure::translation:
        grot.push_back(identity_rot);
        gtr.push_back({extra_t[0] / 12.0f, extra_t[1] / 12.0f, extra_t[2] / 12.0f});
        break;
      case Closure::generator:
        grot.push_back(rot_of(extra_op));
        gtr.push_back({extra_op[0][3] / 12.0f, extra_op[1][3] / 12.0f, extra_op[2][3] / 12.0f});
        break;
    }
  }
  crystal_system_code = 0;
  brtl::assign(lattice_symbol, "");
  brtl::set_error(err_symm, err_symm_mess, " The generators could not be closed into a group");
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

// An origin shift of a Hall symbol, the text between its parentheses
// (upper case): three whole numbers in twelfths ("0 0 3", "-3 0 0") or the
// change of origin written as coordinates ("X,Y,Z-1/4", "X+1/2,Y+1/4,Z+1/8",
// each in its own place, an offset a whole number or a fraction).  The
// shift V goes into `v` in 144ths; empty when it reads, else the reason.
std::string read_origin_shift(std::string_view inside, Vec3i& v) {
  v = {0, 0, 0};
  const std::string shown = "the origin shift '(" + std::string(inside) + ")'";
  // A signed whole number or fraction p/q, q a divisor of 144, into 144ths.
  auto fraction = [](std::string_view f, int& out) {
    int sign = 1;
    std::size_t c = 0;
    if (c < f.size() && (f[c] == '+' || f[c] == '-')) sign = f[c++] == '-' ? -1 : 1;
    auto digits = [&](int& n) {
      std::size_t d = 0;
      n = 0;
      while (c < f.size() && f[c] >= '0' && f[c] <= '9' && d < 4) { n = 10 * n + (f[c++] - '0'); ++d; }
      return d > 0 && (c >= f.size() || f[c] < '0' || f[c] > '9');
    };
    int p = 0, q = 1;
    if (!digits(p)) return false;
    if (c < f.size() && f[c] == '/') {
      ++c;
      if (!digits(q) || q == 0 || 144 % q != 0) return false;
    }
    if (c != f.size() || p > 144 * 12) return false;
    out = sign * p * (144 / q);
    return true;
  };
  if (inside.find(',') != std::string_view::npos) {
    std::string flat;
    for (const char c : inside)
      if (c != ' ') flat += c;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      const std::size_t e = i < 2 ? flat.find(',', start) : flat.size();
      if (e == std::string::npos || (i == 2 && flat.find(',', start) != std::string::npos))
        return shown + " does not give the three coordinates x, y and z";
      const std::string part = flat.substr(start, e - start);
      start = e + 1;
      const char letter = "XYZ"[i];
      int off = 0;
      bool ok = false;
      if (!part.empty() && part[0] == letter)
        ok = part.size() == 1 || ((part[1] == '+' || part[1] == '-') && fraction(std::string_view(part).substr(1), off));
      else if (part.size() > 2 && part.back() == letter && part[part.size() - 2] == '+')
        ok = fraction(std::string_view(part).substr(0, part.size() - 2), off);
      if (!ok)
        return shown + " holds '" + part + "' where " + std::string(1, brtl::lower_ascii(letter)) +
               " with a shift (a whole number or a fraction) must stand: only a change of origin is read";
      v[static_cast<std::size_t>(i)] = off;
    }
    return {};
  }
  int count = 0;
  std::size_t c = 0;
  while (c < inside.size()) {
    if (inside[c] == ' ') { ++c; continue; }
    const std::size_t b = c;
    if (inside[c] == '-') ++c;
    std::size_t digits = 0;
    int n = 0;
    while (c < inside.size() && inside[c] >= '0' && inside[c] <= '9') { n = 10 * n + (inside[c++] - '0'); ++digits; }
    if (digits == 0 || digits > 2 || (c < inside.size() && inside[c] != ' ') || count == 3)
      return shown + " is neither three whole numbers (twelfths) nor a change of origin 'x+a,y+b,z+c'";
    v[static_cast<std::size_t>(count++)] = (inside[b] == '-' ? -n : n) * 12;
  }
  if (count != 3) return shown + " is neither three whole numbers (twelfths) nor a change of origin 'x+a,y+b,z+c'";
  return {};
}

// What keeps a text from being a Hall symbol, read whole: a lattice letter
// (checked by the reader itself), a blank, terms of an optional '-', a
// rotation order, at most one screw digit right after it and below it, at
// most one axis symbol and each translation letter at most once, and an
// optional origin shift in parentheses at the end (read_origin_shift).
// Empty when the text has that form.  The reader passed over characters it
// did not know and took a second screw digit over the first, so "P 3121X"
// and "R-3CC2" were read as groups.
std::string hall_form_fault(std::string_view s) {
  auto shown = [](char c) { return std::string("'") + c + "'"; };
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  if (i >= s.size() || std::string_view("PABCIRF").find(s[i]) == std::string_view::npos) return {};
  ++i;
  if (i < s.size() && s[i] != ' ')
    return "the lattice letter is followed by " + shown(s[i]) + " where a blank must stand";
  while (i < s.size()) {
    if (s[i] == ' ') { ++i; continue; }
    if (s[i] == '(') {
      const std::size_t close = s.find(')', i);
      if (close == std::string_view::npos || brtl::len_trim(s.substr(close + 1)) != 0)
        return "the origin shift '" + std::string(s.substr(i)) + "' does not end the symbol with its closing parenthesis";
      Vec3i v;
      return read_origin_shift(s.substr(i + 1, close - i - 1), v);
    }
    std::size_t e = i;
    while (e < s.size() && s[e] != ' ') ++e;
    const std::string term(s.substr(i, e - i));
    std::size_t c = term[0] == '-' ? 1 : 0;
    if (c >= term.size() || std::string_view("12346").find(term[c]) == std::string_view::npos)
      return "the term '" + term + "' does not begin with a rotation order (1, 2, 3, 4 or 6)";
    const int order = term[c] - '0';
    ++c;
    if (c < term.size() && term[c] >= '0' && term[c] <= '9') {
      if (term[c] - '0' >= order || term[c] == '0')
        return "the screw digit of the term '" + term + "' does not fit its rotation order";
      ++c;
    }
    bool axis = false;
    std::string seen;
    for (; c < term.size(); ++c) {
      const char x = term[c];
      if (std::string_view("XYZ'\"*").find(x) != std::string_view::npos) {
        if (axis) return "the term '" + term + "' holds two axis symbols";
        axis = true;
      } else if (std::string_view("ABCNUVWD").find(x) != std::string_view::npos) {
        if (seen.find(x) != std::string::npos) return "the term '" + term + "' holds the translation " + shown(x) + " twice";
        seen += x;
      } else if (x >= '0' && x <= '9') {
        return "the term '" + term + "' holds a digit " + shown(x) + " after its rotation order and screw digit";
      } else {
        return "the term '" + term + "' holds " + shown(x) + ", which no Hall symbol holds";
      }
    }
    i = e;
  }
  return {};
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

  // A symbol is read whole or refused: one longer than the reader's 16
  // characters, or of another form, was read as far as it went.
  const std::string whole = brtl::upper(brtl::trim(hall_symbol));
  if (whole.size() > max_symbol_length) {
    fail(" the Hall symbol '" + whole + "' is longer than any symbol (" + std::to_string(max_symbol_length) +
         " characters)");
    return;
  }
  if (const std::string why = hall_form_fault(whole); !why.empty()) {
    fail(" " + why);
    return;
  }
  // The origin shift V (in 144ths) moves every operator the symbol
  // generates, the centre with them: (R, t) becomes (R, t + V - R.V).
  std::string text = whole;
  const std::size_t open = text.find('(');
  Vec3i shift{0, 0, 0};
  const bool shifted = open != std::string::npos;
  if (shifted) {
    read_origin_shift(std::string_view(text).substr(open + 1, text.find(')', open) - open - 1), shift);
    text = std::string(brtl::trim_right(text.substr(0, open)));
  }
  int n = static_cast<int>(brtl::len_trim(text));
  const int text_len = static_cast<int>(text.size());
  auto ch = [&](int pos) { return pos >= 1 && pos <= text_len ? text[static_cast<std::size_t>(pos - 1)] : ' '; };

  // Centre of symmetry.
  int lpos = 1;
  if (ch(1) == '-') {
    centre_code = 2;
    lpos = 2;
  } else {
    const std::string_view before = text;
    const std::size_t j0 = before.rfind("-1");
    if (j0 != std::string_view::npos) {
      const int j = static_cast<int>(j0) + 1;
      Vec3i t{0, 0, 0};
      // After the centre only its translation letters: a symbol that goes
      // on with other characters ("P -1E30 2 2", "P -1 2 2") is not one the
      // centre's term can stand for, and is refused rather than read as P -1.
      const int end = static_cast<int>(before.size());
      for (int p = j + 2; p <= end; ++p) {
        Vec3i v;
        if (translation_letter(ch(p), v)) {
          for (int q = 0; q < 3; ++q) t[static_cast<std::size_t>(q)] += v[static_cast<std::size_t>(q)];
        } else if (ch(p) != ' ' && p <= end) {
          fail("");
          return;
        }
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
  while (p <= n) {
    if (ch(p) == ' ') { ++p; continue; }
    int e = p;
    while (e + 1 <= n && ch(e + 1) != ' ') ++e;  // the term is p..e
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

  // The change of origin of the whole group.
  if (shifted) {
    for (int g = 0; g < k; ++g) {
      Gen& G = gens[static_cast<std::size_t>(g)];
      for (int i = 0; i < 3; ++i) {
        int d = shift[static_cast<std::size_t>(i)];
        for (int j = 0; j < 3; ++j) d -= G.r[i][j] * shift[static_cast<std::size_t>(j)];
        if (d % 12 != 0) {
          fail(" the origin shift of the Hall symbol '" + whole +
               "' moves an operator by a translation that is no multiple of 1/12");
          return;
        }
        G.t[static_cast<std::size_t>(i)] += d / 12;
      }
    }
    if (centre_code != 1) {
      // The inversion (-1, 2c) becomes (-1, 2c + 2V).
      Vec3i t{};
      for (std::size_t i = 0; i < 3; ++i) {
        const int d = brtl::nint(centre_coord[i] * 288.0f) + 2 * shift[i];
        if (d % 12 != 0) {
          fail(" the origin shift of the Hall symbol '" + whole +
               "' moves the centre by a translation that is no multiple of 1/24");
          return;
        }
        t[i] = d / 12;
      }
      t = red(t);
      centre_coord = {t[0] / 24.0f, t[1] / 24.0f, t[2] / 24.0f};
      centre_code = (t == Vec3i{0, 0, 0}) ? 2 : 0;
    }
  }

  num_gen = k;
  GroupTable& tab = table();
  tab.lattice = lattice_code;
  tab.lat = conventional_points(lattice_code);
  tab.T[0] = seitz(identity_rot, {0, 0, 0});
  tab.s = 1;
  int ng = k;
  if (k == 1 && gens[0].order == 1) ng = 0;
  for (int i = 0; i < ng; ++i) tab.T[static_cast<std::size_t>(tab.s++)] = seitz(gens[static_cast<std::size_t>(i)].r, red(gens[static_cast<std::size_t>(i)].t));
  if (!tab.close(ng) || tab.overflow != 0) {
    if (tab.found) fail(" The operators of the Hall symbol imply a translation outside its lattice");
    else fail(tab.overflow_message(false));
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
