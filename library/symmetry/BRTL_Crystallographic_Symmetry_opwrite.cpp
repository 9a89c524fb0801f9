/*
 * Writes rotations and translations as "x,y,z" style texts and decides whether given operators can
 * belong to a crystallographic group. The writers go row by row, take their fraction texts from
 * one cached formatter and hand the finished text to the caller's string in a last step. On the
 * checking side, the group test relies on the single-rotation test for its input and for each new
 * product; the generator check parses the coefficients itself, applies that same rotation test and
 * leaves the translation to read_xsym. The two checks that read text report through the shared
 * err_symm pair, while the bool predicates just return false.
 */
#include "BRTL_Crystallographic_Symmetry_optext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

// The text depends on v and the module tolerance epss only, and the few
// values of a group's translations come back for every operator: the last
// texts are kept in a small table (one per thread) indexed by the bits of v.
std::string fraction_2dig(float v) {
  struct Entry {
    bool used = false;
    std::uint32_t v = 0;
    std::uint32_t eps = 0;
    std::string text;
  };
  static thread_local std::array<Entry, 64> kept;
  // Keys are compared as bits, not as numbers: 0.0 and -0.0 stay apart, and a NaN can find its own
  // entry again.
  const std::uint32_t vb = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t eb = std::bit_cast<std::uint32_t>(BRTL_Math_General::epss);
  // The shifts bring the upper bits into the index, because simple binary fractions differ only
  // there: 0.5 gets slot 62 and 0.25 slot 61, both from vb >> 23. Values that share a slot replace
  // each other, which costs a new formatting but not a wrong text, since the full key is compared.
  Entry& e = kept[(vb ^ (vb >> 11) ^ (vb >> 23)) & 63u];
  if (e.used && e.v == vb && e.eps == eb) return e.text;
  std::string f(20, ' ');
  BRTL_String_Utilities::get_fraction_2dig(v, f);
  e.used = true;
  e.v = vb;
  e.eps = eb;
  e.text = std::string(brtl::trim(f));
  return e.text;
}

std::string no_blanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

}  // namespace

// Within a row, `first` tells whether a term has been written yet: the leading term drops its
// plus, later ones need it as separator.
void get_symsymbr(const Mat3f& rot, const Vec3f& tr, std::string& text) {
  static const char letter[3] = {'x', 'y', 'z'};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    bool first = true;
    for (int j = 0; j < 3; ++j) {
      const float a = rot[i][j];
      if (a == 0.0f) continue;
      std::string term;
      // The tolerance keeps noise in a real matrix out of the text: 0.9999 is written as the bare
      // letter.
      if (std::fabs(std::fabs(a) - 1.0f) <= 0.0002f) {
        term = first ? (a < 0.0f ? "-" : "") : (a < 0.0f ? "-" : "+");
        term += letter[j];
      } else {
        std::string f = fraction_2dig(a);
        if (first && !f.empty() && f[0] == '+') f.erase(0, 1);
        const std::size_t sl = f.find('/');
        if (sl != std::string::npos) {
          if (sl > 0 && f[sl - 1] == '1') f[sl - 1] = letter[j];
          else f.insert(sl, 1, letter[j]);
        } else {
          // A text without a slash takes the letter at its end, so "+2" becomes "+2x".
          f += letter[j];
        }
        term = f;
      }
      out += term;
      first = false;
    }
    const float t = tr[static_cast<std::size_t>(i)];
    // A negligible translation is left out only when the row already has a term; a row of zeros
    // writes its translation even if that is 0, so the component is not empty. The negated form
    // also lets a NaN through to the text.
    if (!(std::fabs(t) <= 0.0002f && !first)) {
      std::string f = fraction_2dig(t);
      const float s = std::fabs(rot[i][0]) + std::fabs(rot[i][1]) + std::fabs(rot[i][2]);
      // With no real coefficient before it, the translation opens the component and loses its
      // plus.
      if (s <= 0.0006f && !f.empty() && f[0] == '+') f.erase(0, 1);
      out += f;
    }
    if (i < 2) out += ',';
  }
  brtl::assign(text, no_blanks(out));
}

bool crystallographic_rotation(const Mat3i& rot) {
  using Wide = std::array<std::array<long long, 3>, 3>;
  Wide p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The bound is tested before any product is formed, as the overflow limit below counts on
      // factors of at most 100.
      if (rot[i][j] > max_rotation_element || rot[i][j] < -max_rotation_element) return false;
      p[i][j] = rot[i][j];
    }
  auto is_identity = [](const Wide& a) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (a[i][j] != (i == j ? 1 : 0)) return false;
    return true;
  };
  // Powers rot^1 .. rot^6; their elements stay far inside 64 bits because
  // each power is checked before the next product.
  constexpr long long big = 1LL << 40;
  for (int n = 1; n <= 6; ++n) {
    // The fifth power is not accepted as an end, since five is no crystallographic order, but it
    // is still computed on the way to the sixth.
    if (n != 5 && is_identity(p)) return true;
    if (n == 6) break;
    Wide q{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        long long s = 0;
        for (int k = 0; k < 3; ++k) s += p[i][k] * rot[k][j];
        // With elements up to 2^40 and factors up to 100, a sum of three products stays below
        // 3.4e14, far from the 64-bit limit.
        if (s > big || s < -big) return false;
        q[i][j] = s;
      }
    p = q;
  }
  // Matrices of infinite order that stay small end here: the rotation part of "x+y,y,z" has n in
  // its corner after n steps and does not return to the identity.
  return false;
}

bool crystallographic_point_group(std::span<const Mat3i> rots) {
  for (const Mat3i& r : rots)
    if (!crystallographic_rotation(r)) return false;
  // Closure by right multiplication with the generators; every element met
  // must itself be crystallographic, which keeps the products small.
  std::vector<Mat3i> group{identity_rot};
  // The list grows while it is walked, so size() is read again on each pass and elements are
  // reached by index, not by a reference that push_back could invalidate. Multiplying by the
  // generators alone is enough: in a finite group the inverses are powers. An empty span leaves
  // just the identity and gives true.
  for (std::size_t e = 0; e < group.size(); ++e)
    for (const Mat3i& r : rots) {
      Mat3i p{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k) p[i][j] += group[e][i][k] * r[k][j];
      if (std::find(group.begin(), group.end(), p) != group.end()) continue;
      // A new product found when 48 are already held would be the 49th, more than the largest
      // crystallographic point group has.
      if (group.size() == 48 || !crystallographic_rotation(p)) return false;
      group.push_back(p);
    }
  return true;
}

bool crystallographic_translation(float t) {
  if (!std::isfinite(t)) return false;
  const double twelfths = 12.0 * static_cast<double>(t);
  // The limit is 1e-3 scaled by 12. For t = 0.3333 the product is 3.9996, off by 0.0004 and
  // accepted; for t = 0.2 it is 2.4, off by 0.4 and refused.
  return std::fabs(twelfths - std::round(twelfths)) <= 12.0e-3;
}

void read_group_operator(std::string_view text, Mat3i& rot, Vec3f& tr) {
  read_xsym(text, 1, rot, &tr);
  // The reader's own error stands as it is; the values in rot and tr are not examined after a
  // failure.
  if (err_symm) return;
  // The builders close operators in twelfths: a translation off them would
  // be rounded into another operator.  An inversion is kept by its centre,
  // which may be any point.
  const Mat3i inversion{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  if (rot == inversion) return;
  for (std::size_t a = 0; a < 3; ++a)
    if (!crystallographic_translation(tr[a])) {
      brtl::set_error(err_symm, err_symm_mess,
                      " The operator '" + std::string(brtl::trim(text)) + "' has a translation along " +
                          std::string(1, "xyz"[a]) +
                          " that is no multiple of 1/12: the operators of a group are built in twelfths (its screws"
                          " and glides are multiples of 1/2, 1/3, 1/4 or 1/6)");
      return;
    }
}

void check_generator(std::string_view generator, bool& ok, std::string* symbol) {
  init_err_symm();
  ok = false;
  // Splitting at the first and last comma puts whatever lies between them into the second
  // component. Missing components stay empty.
  const std::size_t c1 = generator.find(',');
  const std::size_t c2 = generator.rfind(',');
  std::string comp[3];
  if (c1 == std::string_view::npos) {
    comp[0] = std::string(generator);
  } else {
    comp[0] = std::string(generator.substr(0, c1));
    if (c2 > c1) {
      comp[1] = std::string(generator.substr(c1 + 1, c2 - c1 - 1));
      comp[2] = std::string(generator.substr(c2 + 1));
    } else {
      comp[1] = std::string(generator.substr(c1 + 1));
    }
  }
  auto has_xyz = [](std::string_view s) { return s.find_first_of("xyz") != std::string_view::npos; };
  Mat3f m{};
  for (int i = 0; i < 3; ++i) {
    const std::size_t len0 = comp[i].size();
    std::string c = BRTL_String_Utilities::l_case(BRTL_String_Utilities::pack_string(comp[i]));
    c = std::string(brtl::trim_right(c));
    const std::size_t L = c.size();
    // Cuts the translation off so that only coefficients are parsed. If no letter follows the last
    // sign, the tail goes: "x+1/2" becomes "x". If no letter precedes the first sign, the head
    // goes: "1/2-x+y" becomes "-x+y". Where both sides hold letters, as in "x-y", nothing is cut.
    for (char sg : {'+', '-'}) {
      // A changed length means the translation is already gone, so the second sign is not tried.
      if (c.size() != L) break;
      const std::size_t p = c.rfind(sg);
      if (p == std::string::npos) continue;
      const std::string_view after = std::string_view(c).substr(p + 1);
      if (has_xyz(after)) {
        const std::size_t q = c.find(sg);
        if (q > 0 && !has_xyz(std::string_view(c).substr(0, q))) c = c.substr(q);
      } else {
        c = c.substr(0, p);
      }
    }
    c.resize(std::max(len0, c.size()), ' ');
    Vec3f v{0.0f, 0.0f, 0.0f};
    BRTL_String_Utilities::get_num_string(c, v, "xyz");
    m[i] = v;
  }
  // A coefficient over a zero denominator (x/0, 0/0) or beyond the bound of
  // a rotation element is refused before anything is computed from it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(m[i][j]) <= static_cast<float>(max_rotation_element))) {
        // NaN arrives here too, because the test is written as a negated "within bounds".
        brtl::set_error(err_symm, err_symm_mess,
                        " Invalid rotation... " + std::string(brtl::trim(generator)) +
                            " in operator string: a coefficient is not a number within +-" +
                            std::to_string(max_rotation_element));
        return;
      }
  Mat3f nm{};
  float dev = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      nm[i][j] = static_cast<float>(brtl::nint(m[i][j]));
      dev += std::fabs(nm[i][j] - m[i][j]);
    }
  // Taken from the matrix as read, not from the rounded one, so that the later test on +-1 still
  // sees a deviation.
  const float d = BRTL_Math_3D::determ_a_r(m);
  const int nd = brtl::nint(d);
  // The symbol is written before the remaining tests, so a caller may receive one for a generator
  // that is then refused; `ok` alone tells whether it was accepted.
  if (symbol) {
    const int t = brtl::nint(m[0][0] + m[1][1] + m[2][2]);
    const char* name = nullptr;
    if (nd == 1) {
      // A proper rotation by an angle has trace 1 + 2cos(angle): 2 for 60 degrees, 1 for 90, 0 for
      // 120, -1 for 180. "-x,-y,z+1/2" has determinant 1 and trace -1, hence "2 or 21".
      switch (t) {
        case 3: name = "1"; break;
        case 2: name = "6 or 61,62,..."; break;
        case 1: name = "4 or 41,42..."; break;
        case 0: name = "3 or 31/32"; break;
        case -1: name = "2 or 21"; break;
        default: break;
      }
    } else if (nd == -1) {
      // An improper operation is minus a proper one, so the traces change sign: a mirror, minus a
      // twofold axis, has trace 1.
      switch (t) {
        case 1: name = "m or g"; break;
        case 0: name = "-3"; break;
        case -1: name = "-4"; break;
        case -2: name = "-6"; break;
        case -3: name = "-1"; break;
        default: break;
      }
    }
    // With no matching pair of determinant and trace, the text the caller passed in is kept and
    // only the suffix is added.
    std::string s = name ? std::string(name) : std::string(brtl::trim_right(*symbol));
    brtl::assign(*symbol, s + "  [undet. loc.]");
  }
  if (dev > 0.0002f) {
    brtl::set_error(err_symm, err_symm_mess, "The matrix corresponding to a generator has non-integer values!");
    return;
  }
  if (std::fabs(std::fabs(d) - 1.0f) > 0.0002f) {
    brtl::set_error(err_symm, err_symm_mess,
                    "The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
    return;
  }
  Mat3i rot{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot[i][j] = brtl::nint(nm[i][j]);
  // Needed besides the determinant: "x+y,y,z" has determinant 1 but infinite order.
  if (!crystallographic_rotation(rot)) {
    brtl::set_error(err_symm, err_symm_mess,
                    "The matrix corresponding to a generator has no finite order (1, 2, 3, 4 or 6)!");
    return;
  }
  // The translation must be one the operator reader accepts; its other
  // complaints are left to the reader's own callers.
  Mat3i r{};
  Vec3f t{};
  read_xsym(generator, 1, r, &t, false);
  // The match depends on the exact start of read_xsym's message; if that wording changes, this
  // test must change with it. `ok` is still false here.
  if (err_symm && err_symm_mess.view().starts_with(" Invalid translation")) return;
  // Drops any other complaint of the reader, so that success leaves no error set.
  init_err_symm();
  ok = true;
}

void get_symsymbi(const Mat3i& rot, const Vec3f& tr, std::string& text) {
  static const char letter[3] = {'x', 'y', 'z'};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    std::string c;
    for (int j = 0; j < 3; ++j) {
      const int d = rot[i][j];
      if (d == 1) {
        c += '+';
        c += letter[j];
      } else if (d == -1) {
        c += '-';
        c += letter[j];
      } else if (d != 0) {
        std::string w = no_blanks(brtl::fmt::edit_i(d, 3)) + letter[j];
        if (d > 0) w = "+" + w;
        c += w;
      }
    }
    if (std::fabs(tr[static_cast<std::size_t>(i)]) > 0.0002f) c += fraction_2dig(tr[static_cast<std::size_t>(i)]);
    c = std::string(brtl::trim(c));
    // Each positive term was given a plus, so the row (1,-1,0) reads "+x-y" by now; blanking the
    // leading sign and then packing gives "x-y".
    if (!c.empty() && c[0] == '+') c[0] = ' ';
    c = no_blanks(c);
    out += c;
    if (i < 2) out += ',';
  }
  brtl::assign(text, out);
}

void get_transl_symbol(const Vec3f& tr, std::string& text) {
  std::string w;
  for (int i = 0; i < 3; ++i) w += fraction_2dig(tr[static_cast<std::size_t>(i)]) + ",";
  // Every component was followed by a comma; the last one goes before the bracket is closed.
  w.pop_back();
  for (char& c : w)
    if (c == '+') c = ' ';
  brtl::assign(text, "(" + std::string(brtl::trim_right(w)) + ")");
}

void get_trasfm_symbol(const Mat3i& mat, const Vec3f& origin, std::string& text, std::optional<bool> axes_first) {
  // get_symsymbi fills the string within its present size, so the room is set aside here and the
  // blanks are trimmed later.
  std::string axes(40, ' ');
  get_symsymbi(mat, Vec3f{0.0f, 0.0f, 0.0f}, axes);
  for (char& c : axes) {
    if (c == 'x') c = 'a';
    else if (c == 'y') c = 'b';
    else if (c == 'z') c = 'c';
  }
  std::string o;
  for (int i = 0; i < 3; ++i) o += fraction_2dig(origin[static_cast<std::size_t>(i)]) + ",";
  // The comma after the third component becomes the separator between origin and axes.
  o.back() = ';';
  o = brtl::pad(o, 40);
  for (std::size_t i = 0; i + 2 < o.size(); ++i)
    if (o[i] == '+') o[i] = ' ';
  o = no_blanks(o);
  const std::string ax(brtl::trim_right(axes));
  if (!axes_first.has_value()) {
    brtl::assign(text, "(" + o + " " + ax + ")");
  } else {
    // With the axes first, the separator is written after them instead, so the origin gives up its
    // own.
    o.pop_back();
    brtl::assign(text, "(" + ax + "; " + o + ")");
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
