/*
 * Inverts symmetry operators and conjugates a group's operator list from one setting convention to
 * another. For each pair of conventions setting_change_conv builds a map and its inverse through
 * the International Tables setting, then sandwiches each operator between them. The arithmetic
 * runs in double precision on Affine values, because float translations and rounded inverses would
 * not survive centred-cell matrices. Failures travel through the shared err_symm state, which both
 * public functions reset on entry, so a caller must read it before calling either again.
 */
#include "BRTL_Crystallographic_Symmetry_setting.h"

#include <cmath>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

void inverse_symm(const Mat3i& rot, const Vec3f& tr, Mat3i& irot, Vec3f& itr) {
  init_err_symm();
  irot = Mat3i{};
  itr = {0.0f, 0.0f, 0.0f};
  // The inverse is taken in floating point; b keeps its unrounded entries because the translation
  // below is computed from them, not from the rounded irot.
  Mat3f a{}, b{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = static_cast<float>(rot[i][j]);
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(a, b, ifail);
  if (ifail != 0) {
    brtl::set_error(err_symm, err_symm_mess, "Inversion Matrix Failed");
    return;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) irot[i][j] = brtl::nint(b[i][j]);
  for (int i = 0; i < 3; ++i) itr[i] = -(b[i][0] * tr[0] + b[i][1] * tr[1] + b[i][2] * tr[2]);
}

namespace {

// An affine map x -> A x + b in double precision.
struct Affine {
  std::array<std::array<double, 3>, 3> A{};
  std::array<double, 3> b{};
};

// Starts from the zeroed matrix of Affine, so only the diagonal has to be set.
Affine identity_affine() {
  Affine r;
  for (int i = 0; i < 3; ++i) r.A[i][i] = 1.0;
  return r;
}

// p * q (q applied first).
Affine compose(const Affine& p, const Affine& q) {
  Affine r;
  for (int i = 0; i < 3; ++i) {
    // The translation is p.A * q.b + p.b. With p = x+1/4 and q = -x the product is -x+1/4; in the
    // other order it would be -x-1/4.
    double s = p.b[i];
    for (int j = 0; j < 3; ++j) {
      double a = 0.0;
      for (int k = 0; k < 3; ++k) a += p.A[i][k] * q.A[k][j];
      r.A[i][j] = a;
      s += p.A[i][j] * q.b[j];
    }
    r.b[i] = s;
  }
  return r;
}

// Translation component snapped to an exact multiple of 1/24 when it is
// one within the precision of a stored float.
double snap24(double v) {
  // The float nearest 1/3 becomes 8/24 in double precision, while 0.3 is returned unchanged
  // because its nearest multiple, 7/24, is about 0.008 away.
  const double s = std::nearbyint(v * 24.0) / 24.0;
  return std::fabs(s - v) < 1.0e-5 ? s : v;
}

Affine from_op(const Mat3i& rot, const Vec3f& tr) {
  Affine r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.A[i][j] = rot[i][j];
    r.b[i] = snap24(tr[i]);
  }
  return r;
}

// Exact inverse of an integer-rotation operator (adjugate over determinant).
Affine exact_inverse(const Mat3i& m, const Vec3f& t) {
  // The determinant must not be zero; read_convention makes sure of this by running inverse_symm
  // first.
  const double d = BRTL_Math_3D::determ_a_i(m);
  Affine r;
  // Indices wrap modulo 3, so the cyclic minors below already carry the cofactor signs. Writing to
  // A[j][i] does the transposition of the adjugate.
  auto c = [&](int i, int j) { return static_cast<double>(m[static_cast<std::size_t>(i % 3)][static_cast<std::size_t>(j % 3)]); };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.A[j][i] = (c(i + 1, j + 1) * c(i + 2, j + 2) - c(i + 1, j + 2) * c(i + 2, j + 1)) / d;
  for (int i = 0; i < 3; ++i)
    r.b[i] = -(r.A[i][0] * snap24(t[0]) + r.A[i][1] * snap24(t[1]) + r.A[i][2] * snap24(t[2]));
  return r;
}

// On a false return rot may already hold some converted entries, so callers must not use it as a
// result.
bool integral_rotation(const Affine& a, Mat3i& rot) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double v = std::nearbyint(a.A[i][j]);
      if (std::fabs(v - a.A[i][j]) > 1.0e-4) return false;
      rot[i][j] = static_cast<int>(v);
    }
  return true;
}

// Brings each component into [0,1): -1/4 becomes 3/4 and 1 becomes 0. Snapping comes before the
// floor, so that a value a hair below an integer reduces to 0 rather than to nearly 1.
Vec3f reduced_translation(const std::array<double, 3>& b) {
  Vec3f t{};
  for (int i = 0; i < 3; ++i) {
    double v = snap24(b[i]);
    v -= std::floor(v);
    if (v > 1.0 - 1.0e-7) v = 0.0;
    t[i] = static_cast<float>(v);
  }
  return t;
}

// Text of an affine map: integer form when the matrix is integral.
void affine_text(const Affine& a, std::string& text) {
  Mat3i ri{};
  Vec3f t{static_cast<float>(a.b[0]), static_cast<float>(a.b[1]), static_cast<float>(a.b[2])};
  if (integral_rotation(a, ri)) {
    get_symsymbi(ri, t, text);
  } else {
    Mat3f rf{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rf[i][j] = static_cast<float>(a.A[i][j]);
    get_symsymbr(rf, t, text);
  }
}

// Any code other than the first three yields the ZA text, so the caller has to reject unknown
// codes and handle "IT" beforehand.
std::string_view equiv_text(const BRTL_Symmetry_Tables::SYSTEM_EQUIV_TYPE& e, std::string_view code) {
  if (code == "ML") return e.ML_Transf.view();
  if (code == "KO") return e.KO_Transf.view();
  if (code == "BC") return e.BC_Transf.view();
  return e.ZA_Transf.view();
}

// Reads convention `code` of `e`: the forward map and its exact inverse.
// False (error state set) when the text cannot be read or is singular.
bool read_convention(const BRTL_Symmetry_Tables::SYSTEM_EQUIV_TYPE& e, std::string_view code, Affine& fwd,
                     Affine& inv) {
  Mat3i m{};
  Vec3f t{};
  read_xsym(equiv_text(e, code), 1, m, &t);
  // This check must come before inverse_symm, which resets the error state and would hide a failed
  // read.
  if (err_symm) return false;
  Mat3i im{};
  Vec3f it{};
  // Called only to detect a singular matrix; its rounded results are dropped in favour of
  // exact_inverse.
  inverse_symm(m, t, im, it);
  if (err_symm) return false;
  fwd = from_op(m, t);
  inv = exact_inverse(m, t);
  return true;
}

}  // namespace

void setting_change_conv(std::string_view from, std::string_view to, SPACE_GROUP_TYPE& sg, std::string& text1,
                         std::string& text2) {
  init_err_symm();
  BRTL_Symmetry_Tables::set_system_equiv();
  // Codes are cut or padded to two characters and upper-cased, so "it" matches "IT", while a
  // single letter is refused as unknown.
  const std::string src = brtl::upper(brtl::pad(from.substr(0, std::min<std::size_t>(2, from.size())), 2));
  const std::string tgt = brtl::upper(brtl::pad(to.substr(0, std::min<std::size_t>(2, to.size())), 2));
  brtl::assign(text1, "");
  brtl::assign(text2, "");
  if (brtl::len_trim(src) == 0 || brtl::len_trim(tgt) == 0) {
    brtl::set_error(err_symm, err_symm_mess, " Blank Option");
    return;
  }
  if (sg.Number < 1 || sg.Number > 230) {
    brtl::set_error(err_symm, err_symm_mess, " Space Group Not Defined...");
    return;
  }
  auto known = [](const std::string& c) { return c == "IT" || c == "ML" || c == "KO" || c == "BC" || c == "ZA"; };
  if (!known(src) || !known(tgt)) {
    brtl::set_error(err_symm, err_symm_mess, " Unknown Option: " + std::string(brtl::trim_right(known(src) ? tgt : src)));
    return;
  }
  sg.Setting_Type = "Changed from " + std::string(brtl::trim_right(src)) + " to " + std::string(brtl::trim_right(tgt));
  // With equal conventions only Setting_Type changes; the operators stay as they are and no table
  // text is read.
  if (src == tgt) return;

  // The range check on Number above keeps this index within 0 to 229.
  const BRTL_Symmetry_Tables::SYSTEM_EQUIV_TYPE& e =
      BRTL_Symmetry_Tables::System_Equiv[static_cast<std::size_t>(sg.Number - 1)];
  // Each operator W becomes left * W * right, and right must be the inverse of left in every
  // branch below.
  Affine left = identity_affine(), right = identity_affine();
  Affine applied = identity_affine();
  if (src == "IT") {
    brtl::assign(text1, equiv_text(e, tgt));
    Affine f, i;
    if (!read_convention(e, tgt, f, i)) return;
    left = f;
    right = i;
    applied.b = i.b;
  } else if (tgt == "IT") {
    brtl::assign(text1, equiv_text(e, src));
    Affine f, i;
    if (!read_convention(e, src, f, i)) return;
    left = i;
    right = f;
    applied.b = f.b;
  } else {
    brtl::assign(text1, equiv_text(e, src));
    Affine fx, ix;
    if (!read_convention(e, src, fx, ix)) return;
    brtl::assign(text1, equiv_text(e, tgt));
    Affine fy, iy;
    if (!read_convention(e, tgt, fy, iy)) return;
    // Goes from the source to the International Tables setting by ix, then on to the target by fy.
    // The inverse therefore runs backwards: iy first, then fx.
    left = compose(fy, ix);
    right = compose(fx, iy);
    applied = iy;
  }

  const int m = std::min<int>(sg.Multiplicity, static_cast<int>(sg.SymOp.size()));
  // Results are collected here first, so that a failure on a later operator leaves the whole list
  // in sg untouched.
  std::vector<SYM_OPER_TYPE> ops(static_cast<std::size_t>(std::max(m, 0)));
  for (int k = 0; k < m; ++k) {
    const SYM_OPER_TYPE& op = sg.SymOp[static_cast<std::size_t>(k)];
    // For a pure shift with left = x+1/4 and right = x-1/4, the operator -x becomes -(x-1/4)+1/4 =
    // -x+1/2.
    const Affine w = compose(left, compose(from_op(op.Rot, op.Tr), right));
    SYM_OPER_TYPE n;
    if (!integral_rotation(w, n.Rot)) {
      brtl::set_error(err_symm, err_symm_mess, " Non-integral rotation after the setting change");
      return;
    }
    n.Tr = reduced_translation(w.b);
    ops[static_cast<std::size_t>(k)] = n;
  }
  affine_text(applied, text2);
  // Reached only when every operator converted. The symbols are regenerated along with the
  // operators to keep both lists in step, as far as SymopSymb has room.
  for (int k = 0; k < m; ++k) {
    sg.SymOp[static_cast<std::size_t>(k)] = ops[static_cast<std::size_t>(k)];
    if (k < static_cast<int>(sg.SymopSymb.size())) {
      std::string s(50, ' ');
      get_symsymbi(ops[static_cast<std::size_t>(k)].Rot, ops[static_cast<std::size_t>(k)].Tr, s);
      sg.SymopSymb[static_cast<std::size_t>(k)] = s;
    }
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
