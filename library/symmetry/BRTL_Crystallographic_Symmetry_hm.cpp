/*
 * Builds the reduced operator set of a space group from its Hermann-Mauguin symbol. The symbol is
 * split into a lattice letter and up to three direction words, the crystal system is read from
 * their digits, and check_symbol_hm screens the words. A branch per system then writes a first
 * block of rotations and translations from the letters and screw digits; for tetragonal, trigonal,
 * hexagonal and cubic symbols with further directions, that block is doubled by multiplying it
 * with one completing operator. A centre is not written as an operator but carried in flag to
 * mod_trans, which runs last.
 */
#include "BRTL_Crystallographic_Symmetry_hm.h"

#include <cmath>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_String_Utilities_words.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {
// Kept out of line: the message texts are built in temporaries.
void hm_error(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {}) {
  std::string m;
  m.reserve(200);
  m.append(a).append(b).append(c).append(d);
  brtl::set_error(err_symm, err_symm_mess, m);
}
}  // namespace

// Stops at the first rule broken, with err_symm set. Capital letters are expected, so the case
// must be converted before the call.
void check_symbol_hm(const HM_Directions& C) {
  init_err_symm();
  static const std::string_view allowed = "123456ABCDMNP/- ";
  auto s1 = [](const char& c) { return std::string_view(&c, 1); };
  for (int d = 0; d < 3; ++d)
    for (int p = 0; p < 4; ++p) {
      const char c = C[d][p];
      if (allowed.find(c) == std::string_view::npos) {
        hm_error(" The symbol: ", s1(c), " is not allowed");
        return;
      }
      // A 5 is refused as the first character but allowed later, where it is the screw digit of
      // 65.
      if (c == '5' && p == 0) {
        hm_error(" The fivefold axis is not allowed");
        return;
      }
    }
  for (int d = 0; d < 3; ++d)
    for (int p = 0; p < 3; ++p) {
      const char c = C[d][p];
      if (c == ' ') continue;
      for (int q = p + 1; q < 4; ++q)
        if (C[d][q] == c) {
          hm_error(" The symbol: ", s1(c), " has been repeated within the same symmetry direction");
          return;
        }
      const char nx = C[d][p + 1];
      if (is_axis(s1(c)) && is_plane(s1(nx))) {
        hm_error(" A rotation axis cannot be immediately followed by a plane", "\r",
                 " within the same symmetry direction");
        return;
      }
      if (is_plane(s1(c)) && is_axis(s1(nx))) {
        hm_error(" A mirror plane cannot be immediately followed by a rotation axis", "\r",
                 " within the same symmetry direction");
        return;
      }
    }
  for (int d = 0; d < 3; ++d) {
    int np = 0;
    for (int p = 0; p < 4; ++p) np += is_plane(s1(C[d][p])) ? 1 : 0;
    if (np > 1) {
      hm_error(" There is more than one plane within the same symmetry direction");
      return;
    }
  }
  for (int d = 0; d < 3; ++d) {
    int na = 0;
    for (int p = 0; p < 4; ++p) na += is_axis(s1(C[d][p])) ? 1 : 0;
    // Two axis digits must fall from first to second: 63 passes, 23 fails. Equal digits were
    // caught by the repetition test.
    if (na > 1 && C[d][0] < C[d][1]) {
      hm_error(" Screw axis: ", s1(C[d][0]), " ", std::string(s1(C[d][1])) + " not allowed");
      return;
    }
  }
}

namespace {

constexpr float tol = 2.0e-4f;

// Below this many operators the doubling runs in the calling thread: waking
// the thread pool costs far more than the products themselves (a few
// nanoseconds each), so the parallel loop only pays for very long lists.
constexpr int min_parallel_doubling = 4096;

Mat3i diag(int a, int b, int c) { return Mat3i{{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }

Mat3i mmul(const Mat3i& a, const Mat3i& b) {
  Mat3i c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Vec3f mvec(const Mat3i& a, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) s += static_cast<float>(a[i][j]) * v[static_cast<std::size_t>(j)];
    r[static_cast<std::size_t>(i)] = s;
  }
  return r;
}

Vec3f vadd(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

}  // namespace

// Fills operators 1 to num_ops, the first being the identity. flag starts at 1 and becomes 0 once
// the symbol shows a centre. centring gets its value in the closing mod_trans call, so an early
// return with an error leaves it as the caller passed it.
void Get_SO_from_HMS(int& crystal_system, int& centring, int& lattice_code, int& num_ops, std::span<Mat3i> rot,
                     std::span<Vec3f> trans, std::string& bravais, std::string_view symbol) {
  init_err_symm();
  num_ops = 1;
  lattice_code = 0;
  if (rot.size() < 24 || trans.size() < 24) {
    brtl::set_error(err_symm, err_symm_mess, " The operator arrays must hold 24 operators");
    return;
  }
  auto reset_ops = [&]() {
    for (int i = 0; i < 24; ++i) {
      rot[static_cast<std::size_t>(i)] = Mat3i{};
      trans[static_cast<std::size_t>(i)] = {0.0f, 0.0f, 0.0f};
    }
    rot[0] = identity_rot;
  };
  reset_ops();
  HM_Directions C;
  for (auto& d : C) d.fill(' ');
  Mat3i M{};
  Vec3f tM{0.0f, 0.0f, 0.0f};
  Vec3f shift{0.25f, 0.25f, 0.25f};
  int flag = 1;
  std::string sym = brtl::pad(symbol, 20);
  BRTL_String_Utilities::ucase(sym);

  // Reading.
  const int last = static_cast<int>(brtl::len_trim(sym));
  char lattice = ' ';
  int ndir = 0, pos = 0;
  bool new_word = false;
  for (int i = 0; i < last; ++i) {
    const char c = sym[static_cast<std::size_t>(i)];
    if (c == ' ') {
      new_word = true;
      continue;
    }
    if (lattice == ' ') {
      static const std::string_view letters = "PABCFIR";
      if (letters.find(c) == std::string_view::npos) {
        brtl::set_error(err_symm, err_symm_mess, std::string(" Wrong space-group symbol: ") + std::string(symbol));
        return;
      }
      lattice = c;
      static const std::string_view order = "PABCIRF";
      lattice_code = static_cast<int>(order.find(c)) + 1;
      // Ending a word after the lattice letter lets P21/C read like P 21/C.
      new_word = true;
      continue;
    }
    if (new_word) {
      // Both indices are capped, so long input stays inside the 3 by 4 table.
      ndir = std::min(ndir + 1, 3);
      pos = 0;
      new_word = false;
    }
    C[static_cast<std::size_t>(ndir - 1)][static_cast<std::size_t>(std::min(pos, 3))] = c;
    ++pos;
    if (c == '/') flag = 0;
  }
  if (lattice == ' ') {
    brtl::set_error(err_symm, err_symm_mess, std::string(" Wrong space-group symbol: ") + std::string(symbol));
    lattice_code = 0;
    return;
  }
  auto c = [&](int d, int p) { return C[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(p - 1)]; };

  // Crystal system.
  int sys = 0;
  // A 3 opening the second word marks a cubic group and is tested first, since P 4 3 2 would
  // otherwise count as tetragonal.
  if (c(2, 1) == '3') {
    sys = 7;
  } else {
    // Going position by position lets the main axis digit decide before its screw digit: 63 is
    // hexagonal through the 6, and the 3 is not reached. In M -3 M the cubic 3 is found as the
    // second character of the second word.
    for (int j = 1; j <= 4 && sys == 0; ++j) {
      if (c(1, j) == '3') sys = 5;
      else if (c(1, j) == '6') sys = 6;
      else if (c(1, j) == '4') sys = 4;
      else if (j < 4 && c(2, j + 1) == '3') sys = 7;
    }
  }
  if (sys == 0) {
    if (ndir < 2) {
      if (c(1, 1) == '1' || c(1, 1) == '-') {
        sys = 1;
      } else {
        // A one-word symbol such as P 21/C takes b as the unique axis, so it is rewritten as P 1
        // 21/C 1, the form the monoclinic branch reads.
        sys = 2;
        for (int j = 0; j < 4; ++j) C[1][static_cast<std::size_t>(j)] = C[0][static_cast<std::size_t>(j)];
        C[0] = {'1', ' ', ' ', ' '};
        C[2][0] = '1';
      }
    } else {
      sys = (c(1, 1) == '1' || c(2, 1) == '1') ? 2 : 3;
    }
  }
  static const char family_letter[8] = {' ', 'a', 'm', 'o', 't', 'h', 'h', 'c'};
  crystal_system = sys;
  brtl::assign(bravais, sys == 6 ? std::string("hP") : std::string{family_letter[sys], lattice});

  // Check.
  check_symbol_hm(C);
  if (err_symm) return;

  latsym(std::string(1, lattice));
  if (err_symm) return;

  auto R = [&](int k) -> Mat3i& { return rot[static_cast<std::size_t>(k - 1)]; };
  auto T = [&](int k) -> Vec3f& { return trans[static_cast<std::size_t>(k - 1)]; };
  // A letter of direction d acting on operator k.
  auto letter = [&](char l, int d, int k) {
    // A, B and C shift by half along one edge, N along the two edges other than d. Values are
    // assigned, not added, and other characters do nothing, so the cells of a word can be passed
    // in without sorting them first.
    switch (l) {
      case 'A': T(k)[0] = 0.5f; break;
      case 'B': T(k)[1] = 0.5f; break;
      case 'C': T(k)[2] = 0.5f; break;
      case 'N':
        for (int i = 1; i <= 3; ++i)
          if (i != d) T(k)[static_cast<std::size_t>(i - 1)] = 0.5f;
        break;
      default: break;
    }
  };
  int u = 0;  // operators built before the doubling (0: no doubling)

  switch (sys) {
    case 1:
      if (c(1, 1) == '-') flag = 0;
      num_ops = 1;
      break;

    case 2: {
      num_ops = 2;
      int un = 0;
      // un is the direction whose word is not 1. For P 1 21/C 1, un is 2 and R(2) is diag(-1, 1,
      // -1); the screw sets T(2)[1] to 1/2 and the C sets T(2)[2] to 1/2, giving -x, y+1/2,
      // -z+1/2. The slash has already set flag to 0.
      if (c(3, 1) != '1') un = 3;
      else if (c(2, 1) != '1') un = 2;
      else if (c(1, 1) != '1') un = 1;
      if (un == 0) {
        R(2) = identity_rot;
        break;
      }
      if (c(un, 1) == '2') R(2) = diag(un == 1 ? 1 : -1, un == 2 ? 1 : -1, un == 3 ? 1 : -1);
      else R(2) = diag(un == 1 ? -1 : 1, un == 2 ? -1 : 1, un == 3 ? -1 : 1);
      for (int d = 1; d <= 3; ++d) {
        if (c(d, 1) != '2') letter(c(d, 1), d, 2);
        if (c(d, 1) == '2' && c(d, 2) == '1') T(2)[static_cast<std::size_t>(d - 1)] = 0.5f;
        for (int p = 2; p <= 4; ++p) letter(c(d, p), d, 2);
      }
      break;
    }

    case 3: {
      num_ops = 4;
      // Without a 2 in the symbol, three perpendicular planes imply a centre, so their two-fold
      // partners are stored instead of the mirrors and flag goes to 0. Otherwise the first
      // character of a word decides between two-fold and mirror.
      bool any2 = c(1, 1) == '2' || c(2, 1) == '2' || c(3, 1) == '2';
      for (int d = 1; d <= 3; ++d) {
        const bool two = !any2 || c(d, 1) == '2';
        if (two) R(d + 1) = diag(d == 1 ? 1 : -1, d == 2 ? 1 : -1, d == 3 ? 1 : -1);
        else R(d + 1) = diag(d == 1 ? -1 : 1, d == 2 ? -1 : 1, d == 3 ? -1 : 1);
      }
      if (!any2) flag = 0;
      const bool acentric2 = any2 && flag == 1;
      for (int d = 1; d <= 3; ++d)
        if (c(d, 1) == '2' && c(d, 2) == '1') T(d + 1)[static_cast<std::size_t>(d - 1)] = 0.5f;
      bool dglide = false;
      for (int d = 1; d <= 3; ++d)
        for (int p = 1; p <= 4; ++p) {
          const char l = c(d, p);
          if (l == 'D') {
            dglide = true;
            // A d glide shifts by 1/4 along all three edges in an acentric group, otherwise along
            // the two edges in its plane.
            for (int i = 1; i <= 3; ++i)
              if (acentric2 || i != d) T(d + 1)[static_cast<std::size_t>(i - 1)] = 0.25f;
          } else {
            letter(l, d, d + 1);
          }
        }
      auto dprod = [&](int k) { return R(k)[0][0] * R(k)[1][1] * R(k)[2][2]; };
      bool reflection = false;
      for (int k = 2; k <= 4; ++k) reflection = reflection || dprod(k) == -1;
      if (dglide) {
        // nothing more
      } else if (acentric2 && reflection) {
        int kk = 0;
        for (int k = 2; k <= 4; ++k)
          if (dprod(k) == 1) kk = k;
        const bool mn = (c(1, 1) == 'M' && c(2, 1) == 'N') || (c(2, 1) == 'M' && c(3, 1) == 'N') ||
                        (c(3, 1) == 'M' && c(1, 1) == 'N');
        // The three operators multiply to the identity up to a lattice translation, so the halves
        // along an axis must add up to 0 or 1. P C A 21 starts with x parts 0, 1/2, 0; both
        // mirrors then get 1/2, giving -x+1/2, y, z+1/2 and x+1/2, -y, z. When M is followed
        // cyclically by N, one operator picked by the axis takes the missing half instead.
        for (int i = 0; i < 3; ++i) {
          const float s = T(2)[static_cast<std::size_t>(i)] + T(3)[static_cast<std::size_t>(i)] + T(4)[static_cast<std::size_t>(i)];
          if (std::fabs(s) <= tol || std::fabs(s - 1.0f) <= tol) continue;
          if (mn) {
            const int g = i == 0 ? 4 : i == 1 ? 2 : 3;
            T(g)[static_cast<std::size_t>(i)] = 0.5f;
          } else {
            for (int k = 2; k <= 4; ++k)
              if (k != kk && std::fabs(T(k)[static_cast<std::size_t>(i)] - 0.5f) > tol) T(k)[static_cast<std::size_t>(i)] = 0.5f;
          }
        }
      } else if (acentric2) {
        // sg holds the screw part of each axis, so a sum of 0.5, 1 or 1.5 means one, two or three
        // screw axes. Halves across the axes are then added to make the products close: P 21 21 2
        // and P 21 21 21 both get x+1/2, -y+1/2, -z as their second operator.
        float sg[3];
        for (int d = 0; d < 3; ++d) sg[d] = T(d + 2)[static_cast<std::size_t>(d)];
        const float S = sg[0] + sg[1] + sg[2];
        auto prv = [](int d) { return (d + 2) % 3; };
        auto nxt = [](int d) { return (d + 1) % 3; };
        if (std::fabs(S) < tol) {
        } else if (S <= 0.5f) {
          for (int d = 0; d < 3; ++d)
            if (std::fabs(sg[d]) > tol) T(prv(d) + 2)[static_cast<std::size_t>(d)] = 0.5f;
        } else if (S <= 1.0f) {
          for (int d = 0; d < 3; ++d)
            if (std::fabs(sg[d]) < 1.0e-6f) {
              T(nxt(d) + 2)[static_cast<std::size_t>(prv(d))] = 0.5f;
              T(prv(d) + 2)[static_cast<std::size_t>(nxt(d))] = 0.5f;
            }
        } else {
          for (int d = 0; d < 3; ++d) T(d + 2)[static_cast<std::size_t>(nxt(d))] = 0.5f;
        }
      } else {
        auto one0 = [](float v) { return std::fabs(v - 1.0f) <= tol ? 0.0f : v; };
        // Each two-fold takes the part along its own axis from the other two operators. For P N M
        // A, T(2) = (0, 1/2, 1/2), T(3) = 0 and T(4) = (1/2, 0, 0) become (1/2, 1/2, 1/2), (0,
        // 1/2, 0) and (1/2, 0, 1/2).
        T(2)[0] = one0(T(3)[0] + T(4)[0]);
        T(3)[1] = one0(T(2)[1] + T(4)[1]);
        T(4)[2] = one0(T(2)[2] + T(3)[2]);
        if (lattice != 'P' && lattice != 'F') {
          bool mark[3];
          int m = 0;
          for (int d = 1; d <= 3; ++d) {
            mark[d - 1] = false;
            for (int p = 1; p <= 4; ++p) mark[d - 1] = mark[d - 1] || c(d, p) == 'M';
            m += mark[d - 1] ? 1 : 0;
          }
          bool do_shift = false;
          if (lattice == 'I') {
            do_shift = m == 2;
          } else if (lattice == 'A' || lattice == 'B' || lattice == 'C') {
            const int named = lattice - 'A';
            if (!(m == 0 || m == 3 || mark[named])) {
              shift[static_cast<std::size_t>(named)] = 0.0f;
              do_shift = true;
            }
          } else if (lattice == 'R') {
            do_shift = m == 1 || m == 2;
          }
          if (do_shift) {
            for (int k = 2; k <= 4; ++k) {
              // Moving the origin turns t into t + s - Rs: diag(1, -1, -1) with s = (1/4, 1/4,
              // 1/4) adds (0, 1/2, 1/2).
              const Vec3f rv = mvec(R(k), shift);
              for (int i = 0; i < 3; ++i) {
                float v = T(k)[static_cast<std::size_t>(i)] + shift[static_cast<std::size_t>(i)] - rv[static_cast<std::size_t>(i)];
                if (v > 1.0f) v -= 1.0f;
                else if (v < 0.0f) v += 1.0f;
                T(k)[static_cast<std::size_t>(i)] = v;
              }
            }
          }
        }
      }
      break;
    }

    case 4: {
      num_ops = ndir == 3 ? 8 : 4;
      Vec3f t{0.0f, 0.0f, 0.0f};
      if (c(1, 1) == '-') {
        R(2) = Mat3i{{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}};
      } else {
        R(2) = Mat3i{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        if (c(1, 2) == '1') t[2] = 0.25f;
        else if (c(1, 2) == '2') t[2] = 0.5f;
        else if (c(1, 2) == '3') t[2] = 0.75f;
        if (c(1, 3) == 'N') t[0] = 0.5f;
        if (c(1, 4) == 'N') {
          if (ndir == 3) t[0] = 0.5f;
          else if (ndir == 1) t[1] = 0.5f;
        }
        bool skip3 = false;
        if (c(1, 2) == '1' && lattice == 'I') {
          if (flag == 1) {
            t[1] = 0.5f;
          } else {
            if (ndir == 1) { t[0] = 0.75f; t[1] = 0.25f; }
            else { t[0] = 0.25f; t[1] = 0.75f; }
          }
          skip3 = true;
        }
        if (!skip3) {
          if (c(2, 2) == '1') {
            t[0] = t[1] = 0.5f;
          } else if (c(1, 4) != 'N' && c(2, 1) == 'N' && c(3, 1) == 'M') {
            t[0] = t[1] = 0.5f;
          }
        }
      }
      T(2) = t;
      R(3) = diag(-1, -1, 1);
      // Operators 3 and 4 are the square and cube of operator 2, translations included: 41 gives
      // 1/4, 1/2 and 3/4 along z.
      T(3) = vadd(mvec(R(2), T(2)), T(2));
      if (lattice == 'I' && std::fabs(T(3)[0] - 0.5f) <= tol && std::fabs(T(3)[1] - 0.5f) <= tol &&
          std::fabs(T(3)[2] - 0.5f) <= tol)
        T(3) = {0.0f, 0.0f, 0.0f};
      R(4) = mmul(R(2), R(3));
      T(4) = vadd(mvec(R(2), T(3)), T(2));
      if (ndir == 1) break;
      u = 4;
      auto tm_from_21 = [&]() {
        if (c(2, 1) == 'C') tM = {0.0f, 0.0f, 0.5f};
        else if (c(2, 1) == 'N') tM = {0.5f, 0.5f, 0.5f};
        else if (c(2, 1) == 'B') tM = {0.5f, 0.5f, 0.0f};
      };
      if (flag == 0) {
        M = diag(-1, 1, 1);
        tm_from_21();
        // Must follow tm_from_21, which overwrites the vector; an n plane across the main axis
        // adds its half along x.
        if (c(1, 3) == 'N' || c(1, 4) == 'N') tM[0] += 0.5f;
      } else if (c(2, 1) == '2' && c(3, 1) == '2') {
        M = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
        if (c(2, 2) == ' ' && lattice != 'I' && c(1, 2) != ' ') {
          // The shift complements the screw: 41 needs 3/4, and the product with operator 2 then
          // has 3/4 - 1/4 = 1/2 along z.
          if (c(1, 2) == '1') tM[2] = 0.75f;
          else if (c(1, 2) == '2') tM[2] = 0.5f;
          else if (c(1, 2) == '3') tM[2] = 0.25f;
        }
      } else if (c(2, 1) == '2') {
        M = diag(1, -1, -1);
        if (c(3, 1) == 'C') tM[2] = 0.5f;
        else if (c(3, 1) == 'D') { tM[2] = 0.25f; tM[1] = 0.5f; }
        if (c(2, 2) == '1') tM[0] = tM[1] = 0.5f;
      } else {
        M = diag(-1, 1, 1);
        tm_from_21();
      }
      break;
    }

    case 5:
    case 6: {
      int n = 6;
      // A plain -6 meets none of these tests, so it keeps n = 6 with three set: a three-fold block
      // followed by its copies with z reversed.
      bool three = true;
      if (c(1, 1) == '3') n = 3;
      else if (c(1, 1) == '-' && c(1, 2) == '3') { n = 3; flag = 0; }
      else if (c(1, 1) == '6') three = false;
      if (three) {
        R(2) = Mat3i{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
        if (c(1, 2) == '1') T(2)[2] = 1.0f / 3.0f;
        else if (c(1, 2) == '2') T(2)[2] = 2.0f / 3.0f;
        R(3) = Mat3i{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
        // Squaring the screw doubles its shift: 32 gives 4/3, brought back to 1/3.
        T(3)[2] = 2.0f * T(2)[2];
        if (T(3)[2] >= 1.0f) T(3)[2] -= 1.0f;
        if (c(1, 2) == '6') {
          for (int k = 1; k <= 3; ++k) {
            R(k + 3) = R(k);
            for (int j = 0; j < 3; ++j) R(k + 3)[2][j] = -R(k)[2][j];
            T(k + 3) = T(k);
          }
        }
      } else {
        R(2) = Mat3i{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        static const float sc[5] = {1.0f / 6.0f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 5.0f / 6.0f};
        if (c(1, 2) >= '1' && c(1, 2) <= '5') T(2)[2] = sc[c(1, 2) - '1'];
        for (int k = 3; k <= 6; ++k) {
          R(k) = mmul(R(2), R(k - 1));
          T(k) = vadd(mvec(R(2), T(k - 1)), T(2));
          for (auto& v : T(k))
            if (v > 1.0f) v -= 1.0f;
        }
      }
      num_ops = n;
      if (ndir == 1) break;
      // With a c glide the mirror of -6 lies at z = 1/4, so z goes to -z + 1/2.
      if (c(1, 2) == '6' && (c(2, 1) == 'C' || c(3, 1) == 'C'))
        for (int k = 4; k <= 6; ++k) T(k)[2] = 0.5f;
      num_ops = 2 * n;
      const float t2 = T(2)[2];
      // A 1 in the second word hands the decision to the third, which is how 3 1 2 gets other
      // two-folds than 3 2 1.
      if (c(2, 1) != '1' && c(2, 1) != '2') {
        M = Mat3i{{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};
        if (c(2, 1) == 'C') tM[2] = 0.5f;
      } else if (c(2, 1) == '2') {
        M = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
        tM[2] = 2.0f * t2;
        if (c(1, 1) == '3' && (c(1, 2) == '1' || c(1, 2) == '2')) tM[2] = 0.0f;
      } else if (c(3, 1) != '2') {
        M = Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
        if (c(3, 1) == 'C') tM[2] = 0.5f;
      } else {
        M = Mat3i{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
        tM[2] = 2.0f * t2;
        if (tM[2] > 1.0f) tM[2] -= 1.0f;
      }
      u = n;
      break;
    }

    case 7: {
      num_ops = ndir == 3 ? 24 : 12;
      // Types 23, 432 and -43M have no centre; a first word that starts with a plane letter
      // implies one.
      if (!(c(1, 1) == '2' || c(1, 1) == '4' || c(1, 1) == '-')) flag = 0;
      R(2) = diag(1, -1, -1);
      R(3) = diag(-1, 1, -1);
      R(4) = diag(-1, -1, 1);
      if (c(1, 1) == 'N' || c(1, 1) == 'D') {
        const float h = c(1, 1) == 'N' ? 0.5f : 0.25f;
        T(2) = {0.0f, h, h};
        T(3) = {h, 0.0f, h};
        T(4) = {h, h, 0.0f};
      }
      // Gives the two-folds the screw pattern of P 21 21 21: x+1/2, -y+1/2, -z and its two cyclic
      // mates.
      if (lattice != 'F' && (c(1, 1) == 'A' || c(3, 1) == 'D' || c(1, 2) == '1' || c(1, 2) == '3')) {
        T(2)[0] = T(2)[1] = 0.5f;
        T(3)[1] = T(3)[2] = 0.5f;
        T(4)[2] = T(4)[0] = 0.5f;
      }
      // Rotating the rows multiplies by the three-fold on the body diagonal: from x, y, z come y,
      // z, x as operator 5 and z, x, y as operator 9. The translations turn along with their rows.
      for (int k = 1; k <= 4; ++k) {
        for (int i = 0; i < 3; ++i) {
          const int r1 = (i + 1) % 3, r2 = (i + 2) % 3;
          R(4 + k)[static_cast<std::size_t>(i)] = R(k)[static_cast<std::size_t>(r1)];
          T(4 + k)[static_cast<std::size_t>(i)] = T(k)[static_cast<std::size_t>(r1)];
          R(8 + k)[static_cast<std::size_t>(i)] = R(k)[static_cast<std::size_t>(r2)];
          T(8 + k)[static_cast<std::size_t>(i)] = T(k)[static_cast<std::size_t>(r2)];
        }
      }
      if (ndir < 3) break;
      M = c(3, 1) == '2' ? Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}} : Mat3i{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
      const bool n2 = c(3, 1) == 'N' || c(1, 2) == '2';
      const bool d13 = c(3, 1) == 'D' || c(1, 2) == '1' || c(1, 2) == '3';
      if (c(3, 1) == 'C') tM[2] = 0.5f;
      if (n2) tM[0] = tM[1] = 0.5f;
      if (d13) tM[0] = tM[1] = 0.25f;
      if (n2) tM[2] = 0.5f;
      // Adjusts the 1/4 vector set just above, so it has to come after it: P 41 3 2 ends with
      // (3/4, 1/4, 1/4).
      if (d13) {
        tM[2] = 0.25f;
        if (c(1, 2) == '1' && lattice == 'P') tM[0] = 0.75f;
        if (c(1, 2) == '1' && lattice == 'I') tM[1] = tM[2] = 0.75f;
        if (c(1, 2) == '3' && lattice == 'P') tM[1] = tM[2] = 0.75f;
      }
      u = 12;
      break;
    }
    default: break;
  }

  // Doubling: operator u+i = completing operator times operator i.
  if (u > 0) {
    Mat3i* rp = rot.data();
    Vec3f* tp = trans.data();
#pragma omp parallel for schedule(static) if (u >= min_parallel_doubling)
    // Reads stay below u and writes start at u, so the iterations do not depend on each other. The
    // first operator is the identity, so the first new one is M with tM itself.
    for (int i = 0; i < u; ++i) {
      rp[u + i] = mmul(M, rp[i]);
      tp[u + i] = vadd(mvec(M, tp[i]), tM);
    }
  }

  mod_trans(num_ops, flag, trans, &centring);
}

}  // namespace BRTL_Crystallographic_Symmetry
