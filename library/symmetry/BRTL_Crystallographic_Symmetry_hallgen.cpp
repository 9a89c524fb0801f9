/*
 * Spells the Hall symbol of a reduced operator set and finds the matching row of the settings
 * table. Operators are matched against a table of proper rotations, a few are chosen as generators
 * by the highest rotation order present, and these are ordered and written with letters and screw
 * digits for their translations. If no row has that spelling, the complete operator set is coded
 * as sorted integers and compared with sets built from the tabulated symbols. Those sets live in a
 * static cache, and the global lattice and error state is saved and restored around building them.
 */
#include "BRTL_Crystallographic_Symmetry_hallgen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_generate.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

struct Hall_Rotation {
  Mat3i rot;
  int order;
  char axis;   // x, y, z, '*', '\'' or '"'
  char normal; // principal axis of a face-diagonal two-fold, else blank
};

// The rows have determinant +1, so an operator or its negative matches at most one of them. Of a
// rotation of order 3, 4 or 6 and its inverse one is listed: the four-fold about z has -y, x but
// not y, -x, which the search passes over. The identity is the last row, outside the 19 rows
// searched.
const std::array<Hall_Rotation, 20> hall_rotations{{
    {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 3, '*', ' '},
    {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, 2, '"', 'z'},
    {{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}, 2, '"', 'y'},
    {{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, 2, '"', 'x'},
    {{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, 2, '\'', 'z'},
    {{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, 2, '\'', 'y'},
    {{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, 2, '\'', 'x'},
    {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 6, 'z', ' '},
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, 6, 'y', ' '},
    {{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, 6, 'x', ' '},
    {{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 4, 'z', ' '},
    {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 4, 'y', ' '},
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, 4, 'x', ' '},
    {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 3, 'z', ' '},
    {{{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 3, 'y', ' '},
    {{{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}}, 3, 'x', ' '},
    {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 2, 'z', ' '},
    {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 2, 'y', ' '},
    {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, 2, 'x', ' '},
    {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1, 'z', ' '},
}};

struct Letter {
  char c;
  Vec3i v;
};
// Translations in twelfths of the cell edges. The order matters to the greedy split: n comes
// before a, b and c, so (6, 6, 6) becomes n and not abc.
constexpr std::array<Letter, 8> letters{{{'n', {6, 6, 6}},
                                         {'a', {6, 0, 0}},
                                         {'b', {0, 6, 0}},
                                         {'c', {0, 0, 6}},
                                         {'d', {3, 3, 3}},
                                         {'u', {3, 0, 0}},
                                         {'v', {0, 3, 0}},
                                         {'w', {0, 0, 3}}}};

// Nonzero centring translations in twelfths. P and unknown letters give an empty list, so the
// loops over it need no special case.
std::vector<Vec3i> centring_of(char l) {
  switch (l) {
    case 'A': return {{0, 6, 6}};
    case 'B': return {{6, 0, 6}};
    case 'C': return {{6, 6, 0}};
    case 'I': return {{6, 6, 6}};
    case 'R': return {{8, 4, 4}, {4, 8, 8}};
    case 'F': return {{6, 6, 0}, {6, 0, 6}, {0, 6, 6}};
    default: return {};
  }
}

int mod12(int v) { return ((v % 12) + 12) % 12; }

// Reduction by the lattice: the candidate of smallest component sum.
Vec3i reduce_lattice(const Vec3i& t, char l) {
  Vec3i best = t;
  int sum = t[0] + t[1] + t[2];
  for (const Vec3i& c : centring_of(l)) {
    const Vec3i cand{mod12(t[0] - c[0] + 48), mod12(t[1] - c[1] + 48), mod12(t[2] - c[2] + 48)};
    const int s = cand[0] + cand[1] + cand[2];
    // The strict comparison keeps the earlier candidate on a tie: for C, (6, 0, 0) and (0, 6, 0)
    // both add up to 6 and (6, 0, 0) stays, while (6, 6, 0) becomes (0, 0, 0).
    if (s < sum) {
      sum = s;
      best = cand;
    }
  }
  return best;
}

// Greedy split into at most three letters, for components in 0 to 11: (0, 6, 6) gives bc, and (9,
// 3, 3) gives a and then d. A remainder that no letter fits is dropped, so the text can stand for
// less than the translation.
std::string decompose(Vec3i t) {
  std::string out;
  for (int k = 0; k < 3; ++k) {
    if (t == Vec3i{0, 0, 0}) break;
    bool fit = false;
    for (const auto& l : letters) {
      const Vec3i r{t[0] - l.v[0], t[1] - l.v[1], t[2] - l.v[2]};
      if (r[0] >= 0 && r[1] >= 0 && r[2] >= 0) {
        t = r;
        out += l.c;
        fit = true;
        break;
      }
    }
    if (!fit) break;
  }
  return out;
}

struct Record {
  int order = 0;  // signed
  char axis = ' ';
  char normal = ' ';
  std::string trans;
};

Mat3i negated(const Mat3i& r) {
  Mat3i m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = -r[i][j];
  return m;
}

bool face_diagonal(char a) { return a == '\'' || a == '"'; }

// Identification by the operator set, for groups whose Hall symbol comes out
// spelled otherwise than the table's (a centring translation taken on the
// other side of a tie, an origin shift that the symbol cannot carry, the
// primitive rhombohedral settings).  An operator is coded as its nine
// rotation elements (each -1, 0 or 1) and its translation reduced into
// [0, 1) in 1440ths of the cell edges.
using Op_Code = std::uint64_t;
constexpr int trans_steps = 1440;

// Packs nine base-3 digits and three base-1440 digits into one integer; 3^9 * 1440^3 is about
// 5.9e13, well inside 64 bits. Thirds and eighths are whole steps (1/3 is 480, 1/8 is 180), and
// rounding absorbs float noise. A translation of -1/4 becomes step -360 and then 1080, the code of
// 3/4. When the result is false, code is untouched.
bool op_code(const Mat3i& r, const Vec3f& t, Op_Code& code) {
  Op_Code c = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (r[i][j] < -1 || r[i][j] > 1) return false;
      c = c * 3 + static_cast<Op_Code>(r[i][j] + 1);
    }
  for (int i = 0; i < 3; ++i) {
    const float v = t[static_cast<std::size_t>(i)];
    if (!std::isfinite(v) || std::fabs(v) > 1.0e6f) return false;
    const long long k = std::llround(static_cast<double>(v) * trans_steps);
    c = c * trans_steps + static_cast<Op_Code>(((k % trans_steps) + trans_steps) % trans_steps);
  }
  code = c;
  return true;
}

std::vector<Vec3f> centring_translations(char l) {
  std::vector<Vec3f> v{{0.0f, 0.0f, 0.0f}};
  for (const Vec3i& c : centring_of(l)) v.push_back({c[0] / 12.0f, c[1] / 12.0f, c[2] / 12.0f});
  return v;
}

// Every operator of the group of a reduced set: the set, its inversion
// partners (the inversion at centre when centred is 0, at the origin when
// it is 2) and the copies by the centring translations of a conventional
// lattice letter.  Sorted codes; empty when an operator cannot be coded or
// the letter is none of P, A, B, C, I, R, F.
std::vector<Op_Code> full_set(int n, std::span<const SYM_OPER_TYPE> ops, int centred, const Vec3f& centre, char lattice) {
  std::vector<Op_Code> out;
  if (std::string_view("PABCIRF").find(lattice) == std::string_view::npos || lattice == ' ') return out;
  n = std::min<int>(n, static_cast<int>(ops.size()));
  const std::vector<Vec3f> lat = centring_translations(lattice);
  const bool centro = centred == 0 || centred == 2;
  out.reserve(static_cast<std::size_t>(n) * (centro ? 2 : 1) * lat.size());
  for (int j = 0; j < n; ++j) {
    const SYM_OPER_TYPE& o = ops[static_cast<std::size_t>(j)];
    for (int half = 0; half < (centro ? 2 : 1); ++half) {
      Mat3i r = o.Rot;
      Vec3f t = o.Tr;
      if (half == 1) {
        r = negated(o.Rot);
        // The partner is the inversion x -> 2c - x applied after the operator, giving -R and 2c -
        // t: with the centre at (1/4, 0, 0), t = (1/2, 0, 0) yields (0, 0, 0). For a centre at the
        // origin it is -t.
        for (std::size_t a = 0; a < 3; ++a) t[a] = (centred == 0 ? 2.0f * centre[a] : 0.0f) - o.Tr[a];
      }
      for (const Vec3f& l : lat) {
        Op_Code c = 0;
        if (!op_code(r, Vec3f{t[0] + l[0], t[1] + l[1], t[2] + l[2]}, c)) return {};
        out.push_back(c);
      }
    }
  }
  // Sorted and free of duplicates, the list no longer depends on operator order or on whether a
  // set already holds both partners, so two groups can be compared with ==.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Operator sets of the tabulated settings, built once from their Hall
// symbols (and again for a row whose Hall symbol was changed).  Building
// them leaves the lattice working set and the error state as it found them.
struct Tabulated_Set {
  brtl::FString<16> hall;
  std::vector<Op_Code> ops;
};

// One entry per table row, in table order, so an index into the cache is also a row number. A
// changed table size or Hall symbol triggers a rebuild, which alters the content behind references
// returned earlier.
const std::vector<Tabulated_Set>& tabulated_sets() {
  static std::vector<Tabulated_Set> sets;
  const auto& info = BRTL_Symmetry_Tables::Spgr_Info;
  bool stale = sets.size() != info.size();
  for (std::size_t i = 0; i < info.size() && !stale; ++i) stale = !(sets[i].hall == info[i].Symbol_Hall);
  if (!stale) return sets;
  const LATTICE_WORKING_SET keep_ws = lattice_ws;
  const bool keep_err = err_symm;
  const brtl::Message keep_mess = err_symm_mess;
  sets.resize(info.size());
  std::vector<Mat3i> rot(max_gen_table);
  std::vector<Vec3f> tr(max_gen_table);
  std::vector<SYM_OPER_TYPE> ops;
  for (std::size_t i = 0; i < info.size(); ++i) {
    if (sets[i].hall == info[i].Symbol_Hall && !sets[i].ops.empty()) continue;
    sets[i].hall = info[i].Symbol_Hall;
    int cs = 0, cc = 0, lc = 0, n = 0, ng = 0;
    std::string ls(2, ' ');
    Vec3f c{};
    get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, info[i].Symbol_Hall.view());
    ops.clear();
    if (!err_symm)
      for (int j = 0; j < n; ++j) ops.push_back({rot[static_cast<std::size_t>(j)], tr[static_cast<std::size_t>(j)]});
    // ls[1] is the centring letter. A symbol that failed is stored as an empty set, which makes
    // the next rebuild try that row again.
    sets[i].ops = err_symm ? std::vector<Op_Code>{} : full_set(n, ops, cc, c, ls[1]);
  }
  lattice_ws = keep_ws;
  err_symm = keep_err;
  err_symm_mess = keep_mess;
  return sets;
}

}  // namespace

int tabulated_setting_of(const SPACE_GROUP_TYPE& SpaceGroup) {
  const char lat = SpaceGroup.Lattice_Type.view().empty() ? ' ' : SpaceGroup.Lattice_Type[0];
  const int n = std::min<int>(SpaceGroup.Num_Ops, static_cast<int>(SpaceGroup.SymOp.size()));
  if (n <= 0) return -1;
  const std::vector<Op_Code> mine =
      full_set(n, std::span<const SYM_OPER_TYPE>(SpaceGroup.SymOp.data(), static_cast<std::size_t>(n)),
               SpaceGroup.Centred, SpaceGroup.Centre_Coord, lat);
  // This exit also protects the comparison below: rows that could not be built hold empty sets and
  // would equal an empty list.
  if (mine.empty()) return -1;
  if (BRTL_Symmetry_Tables::Spgr_Info.size() != static_cast<std::size_t>(BRTL_Symmetry_Tables::num_spgr_info))
    BRTL_Symmetry_Tables::set_spgr_info();
  const auto& sets = tabulated_sets();
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (sets[i].ops == mine) return static_cast<int>(i);
  return -1;
}

// Selects generators, orders them and writes the symbol before it touches SpaceGroup, so the error
// exit leaves the record alone. For the single operator -x, y+1/2, -z+1/2 with lattice P and
// Centred 2, the row found is the two-fold along y, the translation (0, 6, 6) becomes bc, and the
// symbol is -P 2ybc.
void get_hallsymb_from_gener(SPACE_GROUP_TYPE& SpaceGroup, std::string* hall) {
  const char lat = SpaceGroup.Lattice_Type.view().empty() ? ' ' : SpaceGroup.Lattice_Type[0];
  std::string symbol;
  if (SpaceGroup.Centred == 2) symbol = "-";
  symbol += lat;
  std::vector<Record> rec;

  if (SpaceGroup.Centred == 0) {
    Vec3i v{};
    // The inversion at centre c has the translation 2c, which is 24c in twelfths: a centre at 1/4
    // gives 6.
    for (int i = 0; i < 3; ++i) v[i] = mod12(brtl::nint(24.0f * SpaceGroup.Centre_Coord[static_cast<std::size_t>(i)]));
    rec.push_back({-1, 'z', ' ', decompose(reduce_lattice(v, lat))});
  }

  // Operators of the table, by decreasing absolute order.
  struct Retained {
    int order;
    int row;
    Vec3f tr;
  };
  std::vector<Retained> kept;
  const int n = std::min<int>(SpaceGroup.Num_Ops, static_cast<int>(SpaceGroup.SymOp.size()));
  // In a centrosymmetric group an operator and its inversion partner stand
  // for the same coset; the symbol names the proper one, as Hall symbols
  // write the rotations of such groups.
  const bool centro = SpaceGroup.Centred == 0 || SpaceGroup.Centred == 2;
  const Mat3i minus_i = negated(identity_rot);
  for (int i = 0; i < n; ++i) {
    SYM_OPER_TYPE op = SpaceGroup.SymOp[static_cast<std::size_t>(i)];
    if (centro && op.Rot != minus_i && BRTL_Math_3D::determ_a_i(op.Rot) == -1) {
      op.Rot = negated(op.Rot);
      for (std::size_t a = 0; a < 3; ++a)
        op.Tr[a] = (SpaceGroup.Centred == 0 ? 2.0f * SpaceGroup.Centre_Coord[a] : 0.0f) - op.Tr[a];
      op.Tr = BRTL_Math_General::modulo_lat(op.Tr);
    }
    const Mat3i neg = negated(op.Rot);
    for (int k = 0; k < 19; ++k) {
      const Mat3i& m = hall_rotations[static_cast<std::size_t>(k)].rot;
      if (op.Rot == m || neg == m) {
        kept.push_back({axes_rotation(op.Rot), k, op.Tr});
        break;
      }
    }
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Retained& a, const Retained& b) { return std::abs(a.order) > std::abs(b.order); });
  int count[7] = {0, 0, 0, 0, 0, 0, 0};
  for (const auto& k : kept) count[std::min(std::abs(k.order), 6)]++;
  if (count[6] > 0) count[3] = 0;

  if (kept.empty()) rec.push_back({1, 'z', ' ', ""});
  for (const auto& k : kept) {
    const Hall_Rotation& h = hall_rotations[static_cast<std::size_t>(k.row)];
    const int m = std::abs(k.order);
    Vec3i t{};
    for (int i = 0; i < 3; ++i) t[i] = mod12(brtl::nint(12.0f * k.tr[static_cast<std::size_t>(i)]) + 48);
    t = reduce_lattice(t, lat);
    std::string screw;
    const int ax = h.axis == 'x' ? 0 : h.axis == 'y' ? 1 : h.axis == 'z' ? 2 : -1;
    // Screw digits cover shifts that letters cannot spell: a six-fold with 2 twelfths along its
    // axis gets the digit 1. A shift of 6 twelfths falls through to decompose, so 63 is written
    // 6c, and four-folds need no digit, as 3 twelfths along z is w. A three-fold gets a digit when
    // nothing is left across its axis.
    if (ax >= 0) {
      bool across_zero = true;
      for (int i = 0; i < 3; ++i)
        if (i != ax && t[i] != 0) across_zero = false;
      if (m == 3 && across_zero) {
        if (t[ax] == 4) screw = "1";
        if (t[ax] == 8) screw = "2";
        if (!screw.empty()) t[ax] = 0;
      } else if (m == 6) {
        switch (t[ax]) {
          case 2: screw = "1"; break;
          case 4: screw = "2"; break;
          case 8: screw = "4"; break;
          case 10: screw = "5"; break;
          default: break;
        }
        if (!screw.empty()) t[ax] = 0;
      }
    }
    const Record r{k.order, h.axis, h.normal, screw + decompose(t)};
    bool take = false;
    // A lone operator is taken whatever its axis; the choices below would reject, say, a two-fold
    // along y.
    if (kept.size() == 1) {
      take = true;
    } else if (count[6] > 0) {
      take = (m == 6 && h.axis == 'z') || (m == 2 && face_diagonal(h.axis) && h.normal == 'z');
    } else if (count[4] > 0) {
      // Cubic groups with a four-fold also pass here, through the three-fold on the body diagonal;
      // in tetragonal groups that row does not occur.
      take = (m == 4 && h.axis == 'z') || (m == 3 && h.axis == '*') || (m == 2 && h.axis == 'x');
    } else if (count[3] > 0) {
      take = (m == 3 && (h.axis == 'z' || h.axis == '*')) ||
             (m == 2 && (h.axis == 'z' || h.axis == 'x' || face_diagonal(h.axis)));
    } else {
      // Two-folds along z and x suffice, since their product is the one along y.
      take = m == 2 && (h.axis == 'z' || h.axis == 'x');
    }
    if (!take) continue;
    // The symbol takes at most four records, counting the one for an off-origin centre.
    if (rec.size() >= 4) {
      brtl::set_error(err_symm, err_symm_mess, " Error in generators");
      return;
    }
    rec.push_back(r);
  }

  // A prime axis perpendicular to z makes a double-prime one redundant.
  {
    bool prime_z = false, dprime = false;
    for (const auto& r : rec) {
      if (r.axis == '\'' && r.normal == 'z') prime_z = true;
      if (r.axis == '"') dprime = true;
    }
    if (prime_z && dprime)
      rec.erase(std::remove_if(rec.begin(), rec.end(), [](const Record& r) { return r.axis == '"'; }), rec.end());
  }

  auto absord = [](const Record& r) { return std::abs(r.order); };
  if (rec.size() == 3) {
    // The sort puts a three-fold ahead of the two-folds, but the symbol wants it last: 3*, 2z, 2x
    // is rotated to 2z, 2x, 3* and later written 2 2 3. An inversion record, pushed first, moves
    // to the back in the same way.
    if (absord(rec[0]) == 1 || absord(rec[0]) == 3) std::rotate(rec.begin(), rec.begin() + 1, rec.end());
    if (absord(rec[1]) == 1 || absord(rec[1]) == 3) std::swap(rec[1], rec[2]);
  } else if (rec.size() == 4) {
    // The passes leave the main axis and two-folds first, then three-folds, then records of order
    // 1; stability keeps the order inside each class.
    std::stable_partition(rec.begin(), rec.end(), [&](const Record& r) { return absord(r) != 1; });
    std::stable_partition(rec.begin(), rec.end(), [&](const Record& r) { return absord(r) != 3 && absord(r) != 1; });
    // Records of order 1 stay at the very end.
    std::stable_partition(rec.begin(), rec.end(), [&](const Record& r) { return absord(r) != 1; });
  }
  // With equal orders the z axis goes first, because a leading z and a two-fold along x after it
  // are the axes the symbol leaves out.
  if (rec.size() >= 2 &&
      (absord(rec[1]) > absord(rec[0]) || (absord(rec[1]) == absord(rec[0]) && rec[1].axis == 'z')))
    std::swap(rec[0], rec[1]);

  for (std::size_t k = 0; k < rec.size(); ++k) {
    const Record& r = rec[k];
    symbol += ' ';
    symbol += std::to_string(r.order);
    // An axis is left out where its position implies it: z in front, x for a two-fold after order
    // 2 or 4, the prime after 3 or 6, and the axis of a three-fold in third place.
    bool show = true;
    const int m = absord(r);
    if (k == 0) {
      show = r.axis != 'z';
    } else if (k == 1) {
      const int m0 = absord(rec[0]);
      if (m == 2)
        show = !((r.axis == 'x' && (m0 == 2 || m0 == 4)) || (r.axis == '\'' && (m0 == 3 || m0 == 6)));
      else if (m == 1)
        show = false;
    } else if (k == 2) {
      show = !(m == 3 || m == 1);
    } else {
      show = false;
    }
    if (show) symbol += r.axis;
    symbol += r.trans;
  }
  // A centrosymmetric symbol ("-" lattice part) does not need a second
  // minus sign; in an acentric one every sign names a different operator.
  if (symbol[0] == '-' && std::count(symbol.begin(), symbol.end(), '-') > 1) symbol.erase(symbol.rfind('-'), 1);

  // Identification among the tabulated settings.
  if (BRTL_Symmetry_Tables::Spgr_Info.size() != static_cast<std::size_t>(BRTL_Symmetry_Tables::num_spgr_info))
    BRTL_Symmetry_Tables::set_spgr_info();
  const brtl::FString<16> key(symbol);
  int found = -1;
  for (std::size_t i = 0; i < BRTL_Symmetry_Tables::Spgr_Info.size(); ++i) {
    const auto& e = BRTL_Symmetry_Tables::Spgr_Info[i];
    if (!(e.Symbol_Hall == key)) continue;
    const int num = e.Group_Number;
    // The symbol names selected operators, so an incomplete list can spell the same text as the
    // full group. Comparing Num_Ops with the size of the reduced set rules that out; above group
    // 148 need stays 0 and the spelling alone decides.
    int need = 0;
    if (num <= 2) need = 1;
    else if (num <= 15) need = 2;
    else if (num <= 88) need = 4;
    else if (num <= 142) need = 8;
    else if (num <= 148) need = 3;
    if (need != 0 && SpaceGroup.Num_Ops != need) continue;
    found = static_cast<int>(i);
    break;
  }
  // Not found by its spelling: the first setting with the same operators.
  bool by_set = false;
  if (found < 0) {
    found = tabulated_setting_of(SpaceGroup);
    by_set = found >= 0;
  }
  if (found >= 0) {
    const auto& e = BRTL_Symmetry_Tables::Spgr_Info[static_cast<std::size_t>(found)];
    SpaceGroup.Number = e.Group_Number;
    SpaceGroup.HM_Symbol = e.Symbol_HM.view();
    SpaceGroup.Hall_Symbol = e.Symbol_Hall.view();
    SpaceGroup.Setting_Choice = e.Setting_Code.view();
    for (int i = 0; i < 3; ++i) {
      // The table holds three lower limits and then three upper ones in 24ths of the cell edge, so
      // 12 stands for 0.5.
      SpaceGroup.Asym_Unit[static_cast<std::size_t>(i)][0] = static_cast<float>(e.Asu_Limits[static_cast<std::size_t>(i)]) / 24.0f;
      SpaceGroup.Asym_Unit[static_cast<std::size_t>(i)][1] =
          static_cast<float>(e.Asu_Limits[static_cast<std::size_t>(i + 3)]) / 24.0f;
    }
    get_laue_str(e.Laue_Code, SpaceGroup.Laue_Class);
    get_pointgroup_str(e.Point_Group_Code, SpaceGroup.Point_Group);
    SpaceGroup.Setting_Type = "Tabulated Setting";
  } else {
    SpaceGroup.HM_Symbol = "Unknown";
    SpaceGroup.Setting_Choice = "Gen.";
    SpaceGroup.Setting_Type = "Non-standard Setting";
  }
  // A setting found by its operators is named by its tabulated symbol.
  if (by_set) symbol = BRTL_Symmetry_Tables::Spgr_Info[static_cast<std::size_t>(found)].Symbol_Hall.tstr();
  if (hall) *hall = brtl::pad(symbol[0] == '-' ? symbol : " " + symbol, 40).substr(0, 40);
}

}  // namespace BRTL_Crystallographic_Symmetry
