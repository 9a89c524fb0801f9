#include "BRTL_Crystallographic_Symmetry_magsetting.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_newcell.h"
#include "BRTL_Crystallographic_Symmetry_nonconv.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {






struct WorkOp {
  Mat3f R{};
  Vec3f t{};
  int theta = 1;
};

bool same_op(const WorkOp& a, const WorkOp& b) {
  return a.theta == b.theta && BRTL_Math_General::equal_matrix_r(a.R, b.R, 3) &&
         BRTL_Math_General::equal_vector_r(a.t, b.t, 3);
}

// The operators listed so far, indexed by time reversal, by their rotation
// and by the cell of a grid over the translations, so that "is an equal
// operator listed?" costs a look at the few operators with the same rotation
// and nearby translations instead of a scan of the whole list (or of every
// rotation sharing a translation).  The translation grid step is four times
// the tolerance of the equality tests: an equal operator lies in the query's
// cell or, along an axis where the query lies within the tolerance of a cell
// boundary, in the neighbour across it.  The rotation enters the key by its
// elements rounded to eighths; an operator with an element within twice the
// tolerance of a rounding boundary is filed under both roundings, so that a
// query within the tolerance finds it under its own.  Operators the key
// cannot hold (values not finite or huge, or too many boundary elements) are
// checked against every query, and such a query checks every operator, as
// the equality test itself would.
class OpIndex {
 public:
  explicit OpIndex(const std::vector<WorkOp>& ops) : ops_(ops) {
    const float e = BRTL_Math_General::epss;
    usable_ = e >= 1.0e-9f && e <= 1.0f;
    tol_ = usable_ ? static_cast<double>(e) : 1.0;
  }
  bool contains(const WorkOp& w) const {
    std::vector<Key> keys;
    if (!keys_of(w, false, keys)) {
      for (const auto& o : ops_)
        if (same_op(o, w)) return true;
      return false;
    }
    for (std::size_t i : odd_)
      if (same_op(ops_[i], w)) return true;
    // The translation cell and, along each axis, the neighbour on the side
    // whose boundary lies within the tolerance.
    const Key& k = keys.front();
    long long lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
      const double y = static_cast<double>(w.t[static_cast<std::size_t>(c)]) / (4.0 * tol_);
      const double f = y - static_cast<double>(k[static_cast<std::size_t>(c + 1)]);
      lo[c] = f < 0.25 ? -1 : 0;
      hi[c] = f > 0.75 ? 1 : 0;
    }
    for (long long a = lo[0]; a <= hi[0]; ++a)
      for (long long b = lo[1]; b <= hi[1]; ++b)
        for (long long c = lo[2]; c <= hi[2]; ++c) {
          const auto it = cells_.find(Key{k[0], k[1] + a, k[2] + b, k[3] + c, k[4]});
          if (it == cells_.end()) continue;
          for (std::size_t i : it->second)
            if (same_op(ops_[i], w)) return true;
        }
    return false;
  }
  // Records ops_.back().
  void added() {
    const std::size_t i = ops_.size() - 1;
    std::vector<Key> keys;
    if (!keys_of(ops_[i], true, keys)) {
      odd_.push_back(i);
      return;
    }
    for (const Key& k : keys) cells_[k].push_back(i);
  }

 private:
  using Key = std::array<long long, 5>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = 1469598103934665603ull;
      for (long long v : k) h = (h ^ static_cast<std::size_t>(v)) * 1099511628211ull;
      return h;
    }
  };
  // The key of w (first) and, with `both`, the keys of the other roundings
  // of its boundary elements.
  bool keys_of(const WorkOp& w, bool both, std::vector<Key>& keys) const {
    if (!usable_) return false;
    Key k{};
    k[0] = w.theta;
    for (int c = 0; c < 3; ++c) {
      const double q = std::floor(static_cast<double>(w.t[static_cast<std::size_t>(c)]) / (4.0 * tol_));
      if (!(std::fabs(q) < 1.0e15)) return false;
      k[static_cast<std::size_t>(c + 1)] = static_cast<long long>(q);
    }
    // The rounded elements are mixed into one code (wrapping unsigned
    // arithmetic; different rotations sharing a code only share a cell).
    std::vector<std::uint64_t> codes{0};
    auto mix = [](std::uint64_t c, long long q) { return c * 1000003u + static_cast<std::uint64_t>(q); };
    for (const auto& row : w.R)
      for (float x : row) {
        const double y = 8.0 * static_cast<double>(x) + 0.5;
        if (!(std::fabs(y) < 1.0e6)) return false;
        const double f = std::floor(y);
        const long long q = static_cast<long long>(f);
        long long other = q;
        if (y - f < 16.0 * tol_) other = q - 1;
        else if (f + 1.0 - y < 16.0 * tol_) other = q + 1;
        const std::size_t m = codes.size();
        if (both && other != q) {
          if (m > 4) return false;
          for (std::size_t j = 0; j < m; ++j) codes.push_back(mix(codes[j], other));
        }
        for (std::size_t j = 0; j < m; ++j) codes[j] = mix(codes[j], q);
      }
    for (std::uint64_t c : codes) {
      k[4] = static_cast<long long>(c);
      keys.push_back(k);
    }
    return true;
  }
  const std::vector<WorkOp>& ops_;
  bool usable_ = false;
  double tol_ = 1.0;
  std::unordered_map<Key, std::vector<std::size_t>, KeyHash> cells_;
  std::vector<std::size_t> odd_;
};

std::string with_det(std::string_view text, float value) {
  return std::string(brtl::trim_right(text)) + " -> det: " + brtl::fmt::edit_f(value, 8, 4);
}

}  // namespace

void Setting_Change_MagGroup(std::string_view setting, const MAGNETIC_SPACE_GROUP_TYPE& g,
                             MAGNETIC_SPACE_GROUP_TYPE& n, std::optional<bool> inverse) {
  n = MAGNETIC_SPACE_GROUP_TYPE{};
  init_err_symm();
  if (brtl::len_trim(setting) == 0) {
    brtl::set_error(err_symm, err_symm_mess, " => The string containing the setting change is empty!");
    return;
  }
  Mat3f M{};
  Vec3f p{};
  BRTL_String_Utilities::get_transf(setting, M, p);
  const float det = BRTL_Math_3D::determ_a_r(M);
  if (det < 0.0f) {
    brtl::set_error(err_symm, err_symm_mess, " => The transformation matrix should have a positive determinant!");
    return;
  }
  Mat3f P = brtl::transpose(M);
  Mat3f Pinv{}, Minv{};
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(P, Pinv, ifail);
  if (ifail != 0) {
    brtl::set_error(err_symm, err_symm_mess, " => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!");
    return;
  }
  BRTL_Math_3D::matrix_inverse(M, Minv, ifail);

  // Text of the inverse change.
  const Vec3f pback = brtl::matmul(Pinv, p);
  const Vec3f mp{-pback[0], -pback[1], -pback[2]};
  std::string inv_text(80, ' ');
  BRTL_String_Utilities::get_symb_from_mat(Minv, inv_text, "abc");
  std::string origin = BRTL_String_Utilities::frac_trans_2dig(mp);
  origin = std::string(brtl::trim_right(origin));
  if (origin.size() >= 2) origin = origin.substr(1, origin.size() - 2);
  inv_text = std::string(brtl::trim_right(inv_text)) + ";" + origin;

  if (!inverse) {
    n.Trn_To_Standard = with_det(inv_text, 1.0f / det);
  } else if (!*inverse) {
    n.Trn_To_Standard = with_det(inv_text, 1.0f / det);
    n.Trn_From_Standard = with_det(setting, det);
  } else {
    std::swap(P, Pinv);
    p = mp;
    n.Trn_From_Standard = with_det(inv_text, 1.0f / det);
    n.Trn_To_Standard = with_det(setting, det);
  }

  // Centring vectors of the new cell (the origin is implied).
  std::vector<Vec3f> cen;
  int nc = new_cell_centring(Pinv, det > 1.0f ? brtl::nint(det) : 0, g.Latt, g.Num_Lattice, cen);

  n.MPG_Symbol = g.MPG_Symbol.view();
  n.Multiplicity = brtl::nint(det * static_cast<float>(g.Multiplicity));

  std::string letter(1, ' ');
  if (!new_cell_lattice_type(nc, cen, letter)) {
    n = MAGNETIC_SPACE_GROUP_TYPE{};
    return;
  }
  latsym(letter, nc, std::span<const Vec3f>(cen.data(), static_cast<std::size_t>(std::max(nc, 0))));
  n.Lattice_Type = letter;
  n.Lattice_Symbol = letter.substr(0, 1) + "   ";
  n.Num_Lattice = nc + 1;
  n.Latt.assign(static_cast<std::size_t>(nc + 1), Vec3f{});
  for (int i = 0; i < nc; ++i) n.Latt[static_cast<std::size_t>(i + 1)] = cen[static_cast<std::size_t>(i)];

  // Transformed operators, time reversal included.  The list may grow past
  // the expected multiplicity; the count test below reports that case.
  const int gm = std::min<int>(g.Multiplicity, std::min<int>(static_cast<int>(g.SymOp.size()),
                                                             static_cast<int>(g.MSymOp.size())));
  const std::size_t limit = static_cast<std::size_t>(std::max(n.Multiplicity, 0)) * 2 + 2 * static_cast<std::size_t>(std::max(gm, 0)) + 8;
  std::vector<WorkOp> ops;
  OpIndex index(ops);
  auto add = [&](const WorkOp& w) {
    if (index.contains(w)) return;
    if (ops.size() < limit) {
      ops.push_back(w);
      index.added();
    }
  };
  for (int k = 0; k < gm; ++k) {
    const SYM_OPER_TYPE& op = g.SymOp[static_cast<std::size_t>(k)];
    WorkOp w;
    w.theta = brtl::nint(g.MSymOp[static_cast<std::size_t>(k)].Time_Reversal);
    Mat3f R{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) R[i][j] = static_cast<float>(op.Rot[i][j]);
    if (k == 0) {
      w.R = R;
      w.t = op.Tr;
      ops.push_back(w);
      index.added();
      continue;
    }
    w.R = brtl::matmul(Pinv, brtl::matmul(R, P));
    // A rotation that is not integral in the new cell maps the new lattice
    // onto another one: the group has no such setting, and rounding the
    // rotation would write an operator that is no symmetry of it.
    if (!BRTL_Math_General::zbelongm(w.R)) {
      n = MAGNETIC_SPACE_GROUP_TYPE{};
      brtl::set_error(err_symm, err_symm_mess,
                      " => Wrong setting! The rotations of the group are not integral in the new cell");
      return;
    }
    Vec3f s = op.Tr;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s[i] += (R[i][j] - (i == j ? 1.0f : 0.0f)) * p[j];
    w.t = BRTL_Math_General::modulo_lat(brtl::matmul(Pinv, s));
    add(w);
  }
  if (nc >= g.Num_Lattice) {
    const int nf = std::min<int>(gm, static_cast<int>(ops.size()));
    for (int L = std::max(g.Num_Lattice, 1); L <= nc; ++L) {
      const Vec3f& v = cen[static_cast<std::size_t>(L - 1)];
      for (int f = 0; f < nf; ++f) {
        WorkOp w = ops[static_cast<std::size_t>(f)];
        for (int i = 0; i < 3; ++i) w.t[i] += v[i];
        w.t = BRTL_Math_General::modulo_lat(w.t);
        add(w);
      }
    }
  }
  if (static_cast<int>(ops.size()) != n.Multiplicity) {
    brtl::set_error(err_symm, err_symm_mess, " => Error! The total multiplicity has not been recovered");
    return;
  }

  const std::size_t m = ops.size();
  n.SymOp.assign(m, SYM_OPER_TYPE{});
  n.SymopSymb.assign(m, brtl::FString<40>{});
  n.MSymOp.assign(m, MSYM_OPER_TYPE{});
  n.MSymopSymb.assign(m, brtl::FString<40>{});
  std::vector<Vec3f> anti;
  for (std::size_t i = 0; i < m; ++i) {
    SYM_OPER_TYPE& so = n.SymOp[i];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) so.Rot[a][b] = brtl::nint(ops[i].R[a][b]);
    so.Tr = ops[i].t;
    const int d = brtl::nint(BRTL_Math_3D::determ_a_r(ops[i].R));
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) n.MSymOp[i].Rot[a][b] = ops[i].theta * d * so.Rot[a][b];
    n.MSymOp[i].Time_Reversal = static_cast<float>(ops[i].theta);
    if (so.Rot == identity_rot && ops[i].theta == -1) anti.push_back(so.Tr);
  }
  n.Num_ALattice = static_cast<int>(anti.size());
  n.ALatt = anti;

  n.Sh_Number = g.Sh_Number;
  n.BNS_Number = g.BNS_Number.view();
  n.OG_Number = g.OG_Number.view();
  n.BNS_Symbol = g.BNS_Symbol.view();
  n.OG_Symbol = g.OG_Symbol.view();
  n.MagType = g.MagType;
  n.Parent_Num = g.Parent_Num;
  n.Parent_Symbol = g.Parent_Symbol.view();
  n.mcif = g.mcif;
  n.Crystal_System = g.Crystal_System.view();
  n.Standard_Setting = false;

  // Centre of symmetry.
  const Mat3i minus_i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  n.Centred = 0;
  int last = -1;
  for (std::size_t i = 0; i < m; ++i) {
    if (n.SymOp[i].Rot != minus_i || n.MSymOp[i].Time_Reversal <= 0.0f) continue;
    n.Centred = 1;
    last = static_cast<int>(i);
    const Vec3f& t = n.SymOp[i].Tr;
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) < 0.001f) {
      n.Centred = 2;
      break;
    }
  }
  n.Num_Ops = g.Num_Ops;
  if (n.Centred == 0) {
    n.Centre_Info = "Non-Centrosymmetric";
  } else if (n.Centred == 1) {
    n.Centre_Info = "Centrosymmetric, -1 not @the origin ";
    const Vec3f& t = n.SymOp[static_cast<std::size_t>(last)].Tr;
    n.Centre_Coord = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
  } else {
    n.Centre_Info = "Centrosymmetric, -1@the origin ";
  }

  // Operator texts.
  for (std::size_t i = 0; i < m; ++i) {
    std::string s(132, ' ');
    if (n.mcif) get_shubnikov_operator_symbol(n.SymOp[i].Rot, n.MSymOp[i].Rot, n.SymOp[i].Tr, s, true);
    else get_shubnikov_operator_symbol(n.SymOp[i].Rot, n.MSymOp[i].Rot, n.SymOp[i].Tr, s);
    if (n.mcif) {
      const std::string a = brtl::adjustl(s);
      const std::size_t b1 = a.find(' ');
      n.SymopSymb[i] = a.substr(0, b1);
      if (b1 != std::string::npos) {
        const std::string rest = brtl::adjustl(std::string_view(a).substr(b1));
        n.MSymopSymb[i] = rest.substr(0, rest.find(' '));
      }
    } else {
      const std::size_t o = s.find('('), sc = s.find(';'), c = s.find(')');
      if (o != std::string::npos && sc != std::string::npos && sc > o) n.SymopSymb[i] = s.substr(o + 1, sc - o - 1);
      if (sc != std::string::npos && c != std::string::npos && c > sc) n.MSymopSymb[i] = s.substr(sc + 1, c - sc - 1);
    }
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
