// Completion of a magnetic group whose operators were listed one by one.

#include <algorithm>
#include <array>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_IO_Formats_mcif.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
using brtl::Mat3i;
using brtl::Vec3f;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

// Keeps the spatial and the magnetic half of one operator together, so that every sort, swap and
// copy below moves both and SymOp and MSymOp stay in step when they are written back.
struct Op {
  CS::SYM_OPER_TYPE s;
  CS::MSYM_OPER_TYPE m;
};

constexpr Mat3i identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3i minus_identity{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// Takes its argument by value, so the caller's matrix is left as it was.
Mat3i negated(Mat3i a) {
  for (auto& r : a)
    for (int& x : r) x = -x;
  return a;
}

// Sum of the absolute components: (1/2, 1/2, 0) gives 1. It serves both as the sort key and as the
// test for zero, and nothing is reduced modulo 1 here, so (1, 0, 0) does not count as a zero
// translation.
float key_of(const Vec3f& t) { return std::abs(t[0]) + std::abs(t[1]) + std::abs(t[2]); }
bool zero_tr(const Vec3f& t) { return key_of(t) < 0.0001f; }
// The time inversion is stored as a float; rounding it to an integer allows the exact comparisons
// and products of signs below.
int sign_of(const Op& o) { return brtl::nint(o.m.Time_Reversal); }
Vec3f plus(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

std::string i_col(int v, int w) { return brtl::fmt::edit_i(v, w); }

// Whether the product of every two operators is in the list (translations
// taken modulo lattice translations, in 48ths); a list that is not a group
// is refused.
bool closed(const std::vector<Op>& ops) {
  // Packs an operator into 13 integers: nine for the rotation, three for the translation in 48ths
  // and one for the time inversion. Integer keys make translations equal that differ only by float
  // rounding.
  auto key = [](const Mat3i& r, const Vec3f& t, int tr) {
    std::array<int, 13> k{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) k[static_cast<std::size_t>(3 * i + j)] = r[i][j];
    for (std::size_t i = 0; i < 3; ++i) {
      const long v = std::lround(48.0 * static_cast<double>(t[i]));
      // The remainder of a negative number is negative in C++, hence the second modulo: -1/4 gives
      // -12, then 36, the same key as 3/4.
      k[9 + i] = static_cast<int>(((v % 48) + 48) % 48);
    }
    k[12] = tr;
    return k;
  };
  std::set<std::array<int, 13>> s;
  for (const Op& o : ops) s.insert(key(o.s.Rot, o.s.Tr, sign_of(o)));
  for (std::size_t a = 0; a < ops.size(); ++a)
    for (std::size_t b = 0; b < ops.size(); ++b) {
      const Op& p = ops[a];
      const Op& q = ops[b];
      Mat3i r{};
      // The product applies q first and then p, so its rotation is Rp Rq and its translation is tp
      // + Rp tq.
      Vec3f t = p.s.Tr;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          for (int k = 0; k < 3; ++k) r[i][j] += p.s.Rot[i][k] * q.s.Rot[k][j];
          t[static_cast<std::size_t>(i)] += static_cast<float>(p.s.Rot[i][j]) * q.s.Tr[static_cast<std::size_t>(j)];
        }
      if (!s.count(key(r, t, sign_of(p) * sign_of(q)))) {
        // The two numbers count from 1 in the list handed to this function, which complete has
        // sorted and rebuilt, so they are not row numbers of the file.
        fail(" The operators of the MCIF file do not form a group: the product of " +
             std::to_string(a + 1) + " and " + std::to_string(b + 1) + " is not among them");
        return false;
      }
    }
  return true;
}

// The reduced set, the lattice and anti-translations and the rebuilt list
// of ops (the operators without time inversion when grey).  n_total is the
// number of operators listed; a grey group lists twice as many as ops.
bool complete(std::vector<Op>& ops, int n_total, bool grey, CS::MAGNETIC_SPACE_GROUP_TYPE& g) {
  const int n = static_cast<int>(ops.size());
  g.MagType = 1;
  if (n == 0) {
    fail("The identity operator is not provided in the mCIF file");
    return false;
  }

  // Sort by the size of the translations.
  {
    std::vector<float> key(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) key[static_cast<std::size_t>(k)] = key_of(ops[static_cast<std::size_t>(k)].s.Tr);
    std::vector<int> index(static_cast<std::size_t>(n));
    // The index handed to the sort is 1-based; 1 is taken off again where the sorted list is
    // built.
    for (int k = 0; k < n; ++k) index[static_cast<std::size_t>(k)] = k + 1;
    BRTL_Math_General::sort_r(key, n, index);
    std::vector<Op> sorted;
    sorted.reserve(ops.size());
    for (int k = 0; k < n; ++k) sorted.push_back(ops[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)]);
    ops.swap(sorted);
  }
  // Operators are numbered from 1 here, as in the redundant flags. It refers to whatever ops holds
  // at the time of the call, so its numbers lose their meaning once ops is replaced by the reduced
  // set.
  auto op = [&](int k) -> Op& { return ops[static_cast<std::size_t>(k - 1)]; };

  // The identity first.
  if (!(op(1).s.Rot == identity && zero_tr(op(1).s.Tr))) {
    // Sorting alone does not put the identity in front, because every operator without a
    // translation, an inversion at the origin for instance, has the same key 0. The loops below
    // start at 2 and rely on operator 1 being the identity.
    int found = 0;
    for (int k = 2; k <= n && found == 0; ++k)
      if (op(k).s.Rot == identity && zero_tr(op(k).s.Tr)) found = k;
    if (found == 0) {
      fail("The identity operator is not provided in the mCIF file");
      return false;
    }
    std::swap(op(1), op(found));
    // Writing the exact form removes any small remainder that zero_tr let through in the
    // translation.
    op(1).s = {identity, {0, 0, 0}};
    op(1).m = {identity, 1.0f};
  }
  // The primed inversion at the origin second.
  if (n >= 2) {
    // At position 2 no earlier operator can mark it redundant in the pairwise pass below, so it
    // stays in the reduced set.
    for (int k = 2; k <= n; ++k)
      if (op(k).s.Rot == minus_identity && zero_tr(op(k).s.Tr) && op(k).m.Time_Reversal < 0.0f) {
        std::swap(op(2), op(k));
        op(2).s = {minus_identity, {0, 0, 0}};
        op(2).m = {minus_identity, -1.0f};
        break;
      }
  }

  // Pure translations and anti-translations.
  std::vector<char> redundant(static_cast<std::size_t>(n) + 1, 0);
  std::vector<Vec3f> latt, alatt;
  for (int k = 2; k <= n; ++k) {
    // The type is raised step by step: 1 by default, 3 with any time-inverted operator, 4 below
    // when there are anti-translations. The 2 of a grey group is set last and overrides these.
    if (sign_of(op(k)) < 0) g.MagType = 3;
    if (op(k).s.Rot == identity) {
      (sign_of(op(k)) == 1 ? latt : alatt).push_back(op(k).s.Tr);
      redundant[static_cast<std::size_t>(k)] = 1;
    }
  }
  // g.Latt starts with the null vector, whereas the local latt holds just the further
  // translations; the count of operators below therefore adds 1 to latt.size().
  g.Latt.assign(1, Vec3f{0, 0, 0});
  g.Latt.insert(g.Latt.end(), latt.begin(), latt.end());
  g.Num_Lattice = static_cast<int>(g.Latt.size());
  g.ALatt = alatt;
  g.Num_ALattice = static_cast<int>(alatt.size());
  if (!alatt.empty()) g.MagType = 4;

  auto lattice_vec = [&](const Vec3f& v) {
    int ic = 0;
    return CS::is_lattice_vec(v, latt, static_cast<int>(latt.size()), ic);
  };
  auto anti_vec = [&](const Vec3f& v) {
    int ic = 0;
    return !alatt.empty() && CS::is_lattice_vec(v, alatt, static_cast<int>(alatt.size()), ic) && ic > 0;
  };

  // Inversions.
  std::vector<int> list_a, list_b;
  for (int k = 2; k <= n; ++k)
    if (op(k).s.Rot == minus_identity) (sign_of(op(k)) == 1 ? list_a : list_b).push_back(k);
  // c is the number of an unprimed inversion, or 0 without one. Only a centre at the origin
  // doubles the count and is dropped from the reduced set; a centre elsewhere is kept as an
  // ordinary operator with factor 1.
  int centre_factor = 1, c = 0;
  bool at_origin = false;
  if (!list_a.empty()) {
    c = list_a.front();
    for (int k : list_a)
      if (zero_tr(op(k).s.Tr)) {
        c = k;
        redundant[static_cast<std::size_t>(k)] = 1;
        centre_factor = 2;
        at_origin = true;
        break;
      }
  }
  for (int k : list_b)
    if (!zero_tr(op(k).s.Tr) && (lattice_vec(op(k).s.Tr) || anti_vec(op(k).s.Tr)))
      redundant[static_cast<std::size_t>(k)] = 1;

  // Operators that are others combined with a translation or the centre.
  for (int i = 2; i <= n - 1; ++i)
    for (int j = i + 1; j <= n; ++j) {
      if (redundant[static_cast<std::size_t>(j)]) continue;
      const Vec3f d = minus(op(j).s.Tr, op(i).s.Tr);
      if (op(j).s.Rot == op(i).s.Rot && (lattice_vec(d) || anti_vec(d))) {
        redundant[static_cast<std::size_t>(j)] = 1;
        continue;
      }
      if (at_origin && op(j).s.Rot == negated(op(i).s.Rot)) {
        // The centre times operator i has the translation tc - ti, so j is its image when tc - ti
        // - tj is a lattice vector. With tc = 0 and ti = tj = (0, 1/2, 1/2) this gives (0, -1,
        // -1), whole cells. An image with the opposite time inversion must differ by an
        // anti-translation instead.
        const Vec3f v = minus(minus(op(c).s.Tr, op(j).s.Tr), op(i).s.Tr);
        if ((sign_of(op(j)) == sign_of(op(i)) && lattice_vec(v)) || (sign_of(op(j)) != sign_of(op(i)) && anti_vec(v)))
          redundant[static_cast<std::size_t>(j)] = 1;
      }
    }

  // The reduced set.
  std::vector<Op> reduced;
  for (int k = 1; k <= n; ++k)
    if (!redundant[static_cast<std::size_t>(k)]) reduced.push_back(op(k));
  const int r = static_cast<int>(reduced.size());
  // For example, listing 1, -1, 1' and -1' makes a grey group: ops holds 1 and -1, the reduced set
  // is the identity alone, and (0 + 0 + 1) * 2 * 1 * 2 = 4 matches the four operators listed.
  const long expected = static_cast<long>(alatt.size() + latt.size() + 1) * centre_factor * r * (grey ? 2 : 1);
  if (expected != n_total) {
    fail(" Warning! Multip=" + i_col(n_total, 4) + " Calculated Multip: " +
         i_col(static_cast<int>(std::min<long>(expected, 2147483647L)), 4));
    return false;
  }
  // Must be copied before ops is replaced, since c numbers the full sorted list.
  const Vec3f centre_tr = c > 0 ? op(c).s.Tr : Vec3f{0, 0, 0};
  ops = reduced;
  g.Num_Ops = r;

  if (at_origin) {
    g.Centre_Info = "Centric (-1 at origin)";
    for (int k = 0; k < r; ++k) {
      // A copy, not a reference, because push_back may move the elements. The moment matrix stays
      // unchanged: a moment is an axial vector, which the inversion leaves as it is.
      Op o = ops[static_cast<std::size_t>(k)];
      o.s.Rot = negated(o.s.Rot);
      o.s.Tr = BRTL_Math_General::modulo_lat(Vec3f{-o.s.Tr[0], -o.s.Tr[1], -o.s.Tr[2]});
      ops.push_back(o);
    }
  } else if (list_a.empty()) {
    g.Centre_Info = "Acentric";
  } else {
    g.Centre_Info = "Centric (-1 not at origin)";
    // The operator -x + t leaves the point t/2 fixed: t = (1/2, 0, 1/2) puts the centre at (1/4,
    // 0, 1/4).
    g.Centre_Coord = {0.5f * centre_tr[0], 0.5f * centre_tr[1], 0.5f * centre_tr[2]};
  }
  // Fixed before the blocks are added, so each translation is applied to the first m operators and
  // not to blocks already appended.
  const std::size_t m = ops.size();
  for (const Vec3f& a : alatt)
    for (std::size_t k = 0; k < m; ++k) {
      Op o = ops[k];
      o.s.Tr = BRTL_Math_General::modulo_lat(plus(o.s.Tr, a));
      // An anti-translation includes time inversion, which reverses moments, so the moment matrix
      // and the time sign change together.
      o.m.Rot = negated(o.m.Rot);
      o.m.Time_Reversal = -o.m.Time_Reversal;
      ops.push_back(o);
    }
  for (std::size_t j = 1; j < g.Latt.size(); ++j)
    for (std::size_t k = 0; k < m; ++k) {
      Op o = ops[k];
      o.s.Tr = BRTL_Math_General::modulo_lat(plus(o.s.Tr, g.Latt[j]));
      ops.push_back(o);
    }
  if (grey) g.MagType = 2;
  if (!closed(ops)) return false;
  const int rebuilt = static_cast<int>(ops.size()) * (grey ? 2 : 1);
  if (rebuilt != n_total) {
    fail(" => Problem! the multiplicity " + i_col(n_total, 3) + " has not been recovered, value of ng=" +
         i_col(rebuilt, 3));
    return false;
  }
  return true;
}

}  // namespace

// A failure leaves SymOp, MSymOp and the symbols as listed, but the centring, type and centre
// fields of g may already have changed.
void Complete_MCIF_Group(CS::MAGNETIC_SPACE_GROUP_TYPE& g) {
  int n = std::max(0, std::min<int>(g.Multiplicity, static_cast<int>(std::min(g.SymOp.size(), g.MSymOp.size()))));
  std::vector<Op> ops;
  ops.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) ops.push_back({g.SymOp[static_cast<std::size_t>(k)], g.MSymOp[static_cast<std::size_t>(k)]});
  g.Centre_Coord = {0, 0, 0};
  g.Num_ALattice = 0;
  g.ALatt.clear();

  // A grey group holds the pure time inversion: its operators are those of
  // the group without time inversion, once as they are and once combined
  // with it.  The list is completed from the first half.
  bool grey = false;
  for (int k = 0; k < n && !grey; ++k)
    grey = ops[static_cast<std::size_t>(k)].s.Rot == identity && zero_tr(ops[static_cast<std::size_t>(k)].s.Tr) &&
           sign_of(ops[static_cast<std::size_t>(k)]) < 0;
  if (grey) {
    std::vector<Op> plain;
    for (const Op& o : ops)
      if (sign_of(o) >= 0) plain.push_back(o);
    ops.swap(plain);
  }
  const bool ok = complete(ops, n, grey, g);
  if (!ok) return;
  // A grey group is held as the data base holds it: its spatial operators
  // only, each with a null moment matrix and time inversion -1.
  if (grey) {
    // This has to wait until complete has returned: its closure test multiplies the time signs,
    // and (-1)(-1) = +1 would not be found in a list holding only -1.
    for (Op& o : ops) o.m = {Mat3i{}, -1.0f};
    // Up to here n was the number of operators listed, which complete needs for its count; from
    // here it is half of that, and the arrays are cut to match.
    n = static_cast<int>(ops.size());
    g.Multiplicity = n;
    g.SymOp.resize(ops.size());
    g.MSymOp.resize(ops.size());
    g.SymopSymb.resize(ops.size());
    g.MSymopSymb.resize(ops.size());
  }
  const std::size_t nn = static_cast<std::size_t>(n);
  if (g.SymopSymb.size() < nn) g.SymopSymb.resize(nn);
  if (g.MSymopSymb.size() < nn) g.MSymopSymb.resize(nn);
  for (int k = 0; k < n; ++k) {
    const Op& o = ops[static_cast<std::size_t>(k)];
    g.SymOp[static_cast<std::size_t>(k)] = o.s;
    g.MSymOp[static_cast<std::size_t>(k)] = o.m;
    std::string text(80, ' ');
    CS::get_shubnikov_operator_symbol(o.s.Rot, o.m.Rot, o.s.Tr, text, true);
    const std::string t(brtl::trim(text));
    // The first word of the text becomes the operator symbol and the second the moment symbol;
    // anything after a further blank is dropped, and a text of one word leaves the moment symbol
    // empty.
    const std::size_t b = t.find(' ');
    g.SymopSymb[static_cast<std::size_t>(k)] = t.substr(0, b);
    std::string rest = b == std::string::npos ? std::string() : std::string(brtl::trim(std::string_view(t).substr(b)));
    g.MSymopSymb[static_cast<std::size_t>(k)] = rest.substr(0, rest.find(' '));
  }
}

}  // namespace BRTL_IO_Formats
