// The keyword-file reader and the small structure routines: crystal system,
// cell check, coordinates written with fractions, the anode lock, matrix
// check, chemical formulas and the cell record.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "brtl_bounds.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_fractions.h"
#include "tessor_interactive.h"
#include "tessor_io_console.h"
#include "tessor_keywords.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_system_keywords.h"

namespace tessor {

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Reads a whole word as a number: every character belongs to the value.
bool whole_number(std::string_view w, float& v) {
  if (w.empty() || w.find_first_of(",/") != std::string_view::npos) return false;
  return read_free_real(w, v);
}

bool read_word_value(std::string w, float& v, const std::string* table, const float* values, int count) {
  std::size_t p = w.find('(');
  if (p != std::string::npos && w.find(')') != std::string::npos) w = w.substr(0, p);
  for (int i = 0; i < count; ++i) {
    if (brtl::eq_blank(w, table[i])) {
      v = values[i];
      return true;
    }
    if (!w.empty() && w[0] == '-' && brtl::eq_blank(std::string_view(w).substr(1), table[i])) {
      v = -values[i];
      return true;
    }
  }
  return read_fraction_or_number(w, v);
}

}  // namespace

std::string next_word(std::string& text, std::size_t max) {
  text = brtl::adjustl(text);
  std::size_t k = text.find(' ');
  if (k == std::string::npos) k = text.size();
  std::string w = text.substr(0, std::min(k, max));
  text = text.substr(k);
  return w;
}

void split_operator(std::string_view text, std::array<brtl::FString<12>, 3>& xyz) {
  std::string t(text);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  std::replace(t.begin(), t.end(), ',', ' ');
  xyz = {};
  std::size_t f = t.find(' '), l = t.rfind(' ');
  if (f == std::string::npos) {
    xyz[0] = t;
    return;
  }
  xyz[0] = t.substr(0, f);
  xyz[1] = l > f ? t.substr(f + 1, l - f - 1) : std::string();
  xyz[2] = t.substr(l + 1);
}

bool group_has_operators() { return SPG.Multiplicity > 0 && !SPG.SymOp.empty(); }

bool group_known_by_operators_only() {
  return SPG.Number == 0 && group_has_operators() && brtl::trim(SPG.Hall_Symbol.view()).empty();
}

namespace {
void refuse_writer(const std::string& why, std::string_view kind, std::string_view holds) {
  requested_file_refused = true;
  WRITE_INFO("");
  WRITE_INFO("  " + why + ", and a");
  WRITE_INFO("  " + std::string(kind) + " file holds a " + std::string(holds) + " : CREATE_" + std::string(kind) +
             " can not be performed !");
  WRITE_INFO("");
}
}  // namespace

bool refused_for_unnamed_group(std::string_view kind) {
  if (!group_known_by_operators_only()) return false;
  refuse_writer("The space group is known by its operators only, in a setting no space-group symbol names", kind,
                "symbol");
  return true;
}

namespace {
namespace cs = BRTL_Crystallographic_Symmetry;

// An operator as integers: the rotation row by row and the translation in
// 24ths reduced into [0, 24) (every translation of a table setting, and of
// the change between two of them, is a multiple of 1/24).
using OpKey = std::array<int, 12>;
using IMat = std::array<std::array<int, 3>, 3>;

int in_24ths(int v) { return ((v % 24) + 24) % 24; }

IMat product(const IMat& a, const IMat& b) {
  IMat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

int determinant(const IMat& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The adjugate: m . adj(m) = det(m) . I.
IMat adjugate(const IMat& m) {
  IMat a{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      a[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    }
  return a;
}

struct IntOp {
  IMat r{};
  std::array<int, 3> t{};  // 24ths, not reduced
};

OpKey key_of(const IMat& r, const std::array<int, 3>& t) {
  OpKey k{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) k[static_cast<std::size_t>(3 * i + j)] = r[i][j];
    k[static_cast<std::size_t>(9 + i)] = in_24ths(t[static_cast<std::size_t>(i)]);
  }
  return k;
}

// The whole list of a record's operators (centring and lattice
// translations included); false when a translation is off the 1/24 grid.
bool integer_operators(const cs::SPACE_GROUP_TYPE& g, std::vector<IntOp>& ops) {
  ops.clear();
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(g.Multiplicity, 0)), g.SymOp.size());
  for (std::size_t k = 0; k < n; ++k) {
    IntOp op;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) op.r[i][j] = g.SymOp[k].Rot[i][j];
      const double v = 24.0 * g.SymOp[k].Tr[static_cast<std::size_t>(i)];
      op.t[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(v));
      if (std::fabs(v - op.t[static_cast<std::size_t>(i)]) > 0.01) return false;
    }
    ops.push_back(op);
  }
  return !ops.empty();
}

// The operators in the cell whose basis vectors are the rows of m (in the
// old basis): P = m^T, W' = P^-1 W P, w' = P^-1 (w + n) for the old lattice
// vectors n that fall in distinct translations of the new cell.  Empty when
// a rotation or translation does not come out whole.
std::vector<IntOp> in_new_cell(const std::vector<IntOp>& ops, const IMat& m, int det) {
  IMat p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p[i][j] = m[j][i];
  const IMat q = adjugate(p);  // det . P^-1
  std::vector<IntOp> out;
  for (const IntOp& op : ops) {
    IntOp turned;
    const IMat r = product(product(q, op.r), p);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (r[i][j] % det != 0) return {};
        turned.r[i][j] = r[i][j] / det;
      }
    // P Z^3 holds det . Z^3: the old lattice vectors of 0 .. det-1 give
    // every translation of the new cell.
    for (int a = 0; a < det; ++a)
      for (int b = 0; b < det; ++b)
        for (int c = 0; c < det; ++c) {
          const std::array<int, 3> w{op.t[0] + 24 * a, op.t[1] + 24 * b, op.t[2] + 24 * c};
          for (int i = 0; i < 3; ++i) {
            int s = 0;
            for (int j = 0; j < 3; ++j) s += q[i][j] * w[static_cast<std::size_t>(j)];
            if (s % det != 0) return {};
            turned.t[static_cast<std::size_t>(i)] = s / det;
          }
          out.push_back(turned);
        }
  }
  return out;
}

std::set<OpKey> keys_of(const std::vector<IntOp>& ops) {
  std::set<OpKey> k;
  for (const IntOp& op : ops) k.insert(key_of(op.r, op.t));
  return k;
}

std::set<IMat> rotations_of(const std::vector<IntOp>& ops) {
  std::set<IMat> r;
  for (const IntOp& op : ops) r.insert(op.r);
  return r;
}

// Every operator of `ops` with the origin moved to s (24ths, new cell),
// w + (W - I) s, is one of `want`.
bool same_with_origin(const std::vector<IntOp>& ops, const std::array<int, 3>& s, const std::set<OpKey>& want) {
  for (const IntOp& op : ops) {
    std::array<int, 3> t = op.t;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t[static_cast<std::size_t>(i)] += (op.r[i][j] - (i == j)) * s[static_cast<std::size_t>(j)];
    if (!want.count(key_of(op.r, t))) return false;
  }
  return true;
}

struct SettingChange {
  IMat m{};                  // rows: the new basis vectors
  std::array<int, 3> s{};    // the new origin in the new cell, 24ths
};

// The change from the group g to the group d of the same type: a matrix of
// elements -1, 0, 1 (the fewest non-zero elements, then the fewest negative
// ones, then the fewest off the diagonal, first) and an origin shift (none, then the shortest, first).
bool change_between(const cs::SPACE_GROUP_TYPE& g, const cs::SPACE_GROUP_TYPE& d, SettingChange& found) {
  std::vector<IntOp> from, to;
  if (!integer_operators(g, from) || !integer_operators(d, to)) return false;
  const std::set<OpKey> want = keys_of(to);
  const std::set<IMat> want_rot = rotations_of(to);
  const std::size_t order = keys_of(from).size();
  if (order == 0 || want.size() % order != 0) return false;
  const int det = static_cast<int>(want.size() / order);
  struct Candidate {
    int nonzero, negative, off_diagonal;
    IMat m;
    std::vector<IntOp> ops;
  };
  std::vector<Candidate> candidates;
  for (int code = 0; code < 19683; ++code) {
    IMat m{};
    int c = code, nonzero = 0, negative = 0, off_diagonal = 0;
    for (int e = 0; e < 9; ++e, c /= 3) {
      m[e / 3][e % 3] = c % 3 - 1;
      nonzero += c % 3 != 1;
      negative += c % 3 == 0;
      off_diagonal += c % 3 != 1 && e % 4 != 0;
    }
    if (determinant(m) != det) continue;
    std::vector<IntOp> ops = in_new_cell(from, m, det);
    if (ops.empty() || rotations_of(ops) != want_rot || keys_of(ops).size() != want.size()) continue;
    candidates.push_back({nonzero, negative, off_diagonal, m, std::move(ops)});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.nonzero, a.negative, a.off_diagonal) < std::tie(b.nonzero, b.negative, b.off_diagonal);
  });
  std::vector<std::array<int, 3>> shifts;
  for (int x = -11; x <= 12; ++x)
    for (int y = -11; y <= 12; ++y)
      for (int z = -11; z <= 12; ++z) shifts.push_back({x, y, z});
  auto size = [](const std::array<int, 3>& s) {
    return std::pair(std::abs(s[0]) + std::abs(s[1]) + std::abs(s[2]), (s[0] < 0) + (s[1] < 0) + (s[2] < 0));
  };
  std::stable_sort(shifts.begin(), shifts.end(), [&](const auto& a, const auto& b) { return size(a) < size(b); });
  for (const auto& s : shifts)
    for (const Candidate& c : candidates)
      if (same_with_origin(c.ops, s, want)) {
        found = {c.m, s};
        return true;
      }
  return false;
}

std::string fraction_24(int v) {
  if (v == 0) return "0";
  const int g = std::gcd(std::abs(v), 24);
  return std::to_string(v / g) + (24 / g == 1 ? std::string() : "/" + std::to_string(24 / g));
}

// The table's default setting of the group's number (`number`, SPG's by
// default): its symbol, and the change that turns the structure into it;
// false when the group is in that setting (the same operators).
bool not_in_default_setting(std::string& default_symbol, std::string& change, int number = SPG.Number) {
  auto d = std::make_unique<cs::SPACE_GROUP_TYPE>();
  // The default group is built aside: the job's group, its error flag and
  // the choice of operator names it made stay.
  if (!cs::Set_SpaceGroup_Aside(std::to_string(number), *d).empty() || d->Multiplicity <= 0) return false;
  std::vector<IntOp> mine, theirs;
  if (integer_operators(SPG, mine) && integer_operators(*d, theirs) && keys_of(mine) == keys_of(theirs)) return false;
  default_symbol = brtl::trim(d->HM_Symbol.view());
  SettingChange c;
  if (!change_between(SPG, *d, c)) {
    change.clear();
    return true;
  }
  // The keywords in the order they are typed: the MATRIX where the axes
  // change, the TRANSLATION that moves the atoms to the new origin, then
  // the group at that origin by its symbol.
  change.clear();
  if (c.m != IMat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    change = "MATRIX";
    for (const auto& row : c.m)
      for (int v : row) change += " " + std::to_string(v);
  }
  if (c.s != std::array<int, 3>{0, 0, 0}) {
    if (!change.empty()) change += ", then ";
    change += "TRANSLATION " + fraction_24(-c.s[0]) + " " + fraction_24(-c.s[1]) + " " + fraction_24(-c.s[2]) +
              ", then SPGR " + default_symbol;
  }
  return true;
}

// The number of a group the tables hold at another origin or on other
// axes, known by a Hall symbol with its change of basis ("-P 2ybc (0 0
// 3)"): the number of the symbol before the change; 0 for none.
int number_before_change_of_basis() {
  const std::string hall(brtl::trim(SPG.Hall_Symbol.view()));
  const std::size_t open = hall.find('(');
  if (open == std::string::npos || open == 0) return 0;
  auto g = std::make_unique<cs::SPACE_GROUP_TYPE>();
  if (!cs::Set_SpaceGroup_Aside(brtl::trim(std::string_view(hall).substr(0, open)), *g).empty()) return 0;
  return g->Number;
}
}  // namespace

bool refused_for_number_only_file(std::string_view kind) {
  if (!group_has_operators()) return false;
  if (SPG.Number == 0) {
    refuse_writer("The space group is known by its operators but has no number, in a setting no table holds", kind,
                  "number");
    // A group of the tables at another origin or on other axes: the keywords
    // that turn the structure into the setting its number names.
    std::string symbol, change;
    if (const int n = number_before_change_of_basis(); n > 0 && not_in_default_setting(symbol, change, n) &&
                                                         !change.empty()) {
      WRITE_INFO("  " + change + (change.find(", then ") == std::string::npos ? " turns" : " turn") +
                 " the structure into " + symbol + ".");
      WRITE_INFO("");
    }
    return true;
  }
  // The number names the table's default setting alone (origin choice 2,
  // hexagonal axes, the first cell choice): a file of another setting read
  // back would hold another crystal.
  std::string symbol, change;
  if (!not_in_default_setting(symbol, change)) return false;
  refuse_writer("The space group " + std::string(brtl::trim(SPG.HM_Symbol.view())) + " is in a setting other than " +
                    symbol + ", the one its number " + std::to_string(SPG.Number) + " names",
                kind, "number");
  if (change.empty())
    WRITE_INFO("  No matrix of elements -1, 0 and 1 turns the structure into " + symbol + " !");
  else
    WRITE_INFO("  " + change + (change.find(", then ") == std::string::npos ? " turns" : " turn") +
               " the structure into " + symbol + ".");
  WRITE_INFO("");
  return true;
}

namespace {
// What a change of setting left that is no longer the crystal in its cell:
// the group (and the atoms with it) kept in the old cell, the group and
// atoms of a cell whose axes are no lattice vectors, the group of the old
// origin after a translation; or, with no group, the atoms of a larger
// cell or of a cell of other axes.  Held with the cell it stands in, the
// group or the atoms as they stood then: the refusal ends when the cell or
// the group is given anew, or (with no group) none of the atoms is left.
struct GroupOfOldCell {
  bool held = false;
  bool group_kept = false;
  bool group_of_old_cell = false;  // the tables hold no setting of it in the new cell
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group{};
  std::string symbol;
  std::array<float, 6> cell{};
  std::string reason;
  std::vector<std::pair<std::string, brtl::Vec3f>> atoms;
  long given = 0;  // the groups given when it was noted
};
GroupOfOldCell group_of_old_cell;
// The groups given so far (SPGR, the readers): a refusal held by a group
// holds while no group is given after it.
long groups_given = 0;

std::vector<std::pair<std::string, brtl::Vec3f>> current_atoms() {
  std::vector<std::pair<std::string, brtl::Vec3f>> a;
  for (int i = 1; i <= std::min(ATOM_COUNT, MAX_ATOMS); ++i)
    a.emplace_back(ATOM_LABEL[static_cast<std::size_t>(i)].str(), ATOM_COORD[static_cast<std::size_t>(i)]);
  return a;
}

std::array<float, 6> current_cell() {
  return {UNIT_CELL.param[0], UNIT_CELL.param[1], UNIT_CELL.param[2],
          UNIT_CELL.angle[0], UNIT_CELL.angle[1], UNIT_CELL.angle[2]};
}

std::string held_symbol() {
  const std::string s(brtl::trim(SPG_SYMBOL.view()));
  return s.empty() || s == "???" ? std::string(brtl::trim(SPG.HM_Symbol.view())) : s;
}

// The structure held is the one noted: its cell, and its group or atoms.
bool noted_structure_held() {
  GroupOfOldCell& g = group_of_old_cell;
  if (!g.held) return false;
  // Atoms noted stay while any of them is held as it was noted.
  auto old_atoms_held = [&] {
    const auto now = current_atoms();
    return std::any_of(g.atoms.begin(), g.atoms.end(),
                       [&](const auto& a) { return std::find(now.begin(), now.end(), a) != now.end(); });
  };
  // A group rebuilt from the symbol held (the listing keywords) is no group
  // given: only SPGR and the readers give one.
  const bool given_since = g.cell != current_cell() ||
                           (g.group_kept && (!SPGR_KNOWN || g.given != groups_given)) ||
                           (!g.group_kept && !old_atoms_held());
  if (given_since) g = {};  // a group, a cell or atoms given since
  return g.held;
}

void note_refusal(std::string reason, bool group_of_old_cell_kept) {
  if (SPGR_KNOWN && group_has_operators())
    group_of_old_cell = {true, true, group_of_old_cell_kept, SPG, held_symbol(), current_cell(), std::move(reason), {},
                         groups_given};
  else
    group_of_old_cell = {true, false, false, {}, {}, current_cell(), std::move(reason), current_atoms(), groups_given};
}
}  // namespace

void note_group_of_old_cell() {
  note_refusal("The space group " + held_symbol() +
                     " was not turned with the cell (no setting of the tables holds it in the new cell)",
                 true);
}

void note_atoms_of_old_cell(float determinant) {
  note_refusal("The atoms were not turned with the cell (a cell of |determinant| " +
                     std::string(brtl::trim(brtl::fmt::free_field(std::fabs(determinant), 8, 3))) +
                     " holds the atoms of its added lattice points, which no space group gives here)",
                 false);
}

void note_structure_refusal(const std::string& reason) { note_refusal(reason, false); }

bool structure_refusal_held() { return noted_structure_held(); }

void note_group_given() { ++groups_given; }

void carry_structure_refusal() {
  if (!group_of_old_cell.held) return;
  const GroupOfOldCell was = group_of_old_cell;
  note_refusal(was.reason, was.group_of_old_cell);
}

bool uses_structure_in_cell(std::string_view k) {
  static const std::set<std::string, std::less<>> names = {
      "SG_INFO", "SP_INFO", "SPACE_GROUP_INFO", "LIST_SPACE_GROUP_INFO", "SG_EXTI", "SP_EXTI", "SG_EXTINCTIONS",
      "SPACE_GROUP_EXTI", "SPACE_GROUP_EXTINCTIONS", "SG_ALL", "SP_ALL", "SG_SUB", "SG_SUBGROUP", "WRITE_SG",
      "WRITE_SPACE_GROUP", "SITE_INFO", "LIST_SITE_INFO", "GEN_EQUIV_ATOMS", "WYCKOFF", "CONN", "CONNECT",
      "CONNECTIVITY", "GEN_HKL", "GENERATE_HKL", "GENERATE_HKL_LIST", "LIST_HKL_FC_MAX", "HKL_FC_MAX", "FC_MAX",
      "FCMAX", "MAX_FC", "MAXFC", "PDP", "PATTERN", "PAT", "PDP_CU", "PATTERN_CU", "&PDP", "&PATTERN", "&PAT",
      "&PDP_CU", "&PATTERN_CU", "SF_HKL", "SFAC_HKL"};
  return names.count(k) != 0;
}

bool refused_for_structure_of_old_cell(std::string_view k) {
  if (!noted_structure_held()) return false;
  WRITE_INFO("");
  WRITE_INFO("  " + group_of_old_cell.reason + ", and");
  WRITE_INFO("  " + std::string(k) + " works on the crystal in its cell : " + std::string(k) +
             " can not be performed !");
  WRITE_INFO("");
  return true;
}

std::string label_too_long(std::string_view label) {
  const std::string_view l = brtl::trim(label);
  const std::size_t bound = decltype(ATOM_LABEL)::value_type::length;
  if (l.size() <= bound) return {};
  return "holds " + std::to_string(l.size()) + " characters, more than the " + std::to_string(bound) +
         " of an atom's label";
}

bool refused_without_cell(std::string_view kind) {
  const auto& c = UNIT_CELL;
  if (!(c.param[0] == 0.0f && c.param[1] == 0.0f && c.param[2] == 0.0f)) return false;
  requested_file_refused = true;
  WRITE_INFO("");
  WRITE_INFO("  Cell parameters are missing : CREATE_" + std::string(kind) + " can not be performed !");
  WRITE_INFO("");
  return true;
}

bool refused_for_group_of_old_cell(std::string_view kind) {
  // A job whose group (its GENR lines) could not be made: a crystal written
  // without it would be another one (its atoms in P 1).
  if (!GIVEN_GROUP_UNKNOWN.empty()) {
    refuse_writer(GIVEN_GROUP_UNKNOWN, kind, "crystal of its space group");
    return true;
  }
  if (!noted_structure_held()) return false;
  const GroupOfOldCell& g = group_of_old_cell;
  refuse_writer(g.reason, kind, "structure in its cell");
  if (!g.group_of_old_cell) return true;
  // A rhombohedral group in a cell of rhombohedral axes other than those of
  // the tables' setting: the road to that setting is named.
  const std::string hm(brtl::trim(g.group.HM_Symbol.view()));
  const std::array<float, 6>& c = g.cell;
  auto near = [](float a, float b) { return std::fabs(a - b) < 1.0e-3f * std::max(1.0f, std::fabs(a)); };
  const bool rhombohedral_axes = near(c[0], c[1]) && near(c[1], c[2]) && near(c[3], c[4]) && near(c[4], c[5]) &&
                                 !near(c[3], 90.0f);
  if (!hm.empty() && hm[0] == 'R' && hm.find(':') == std::string::npos && rhombohedral_axes) {
    WRITE_INFO("  SPGR " + hm + " :R gives the group on the rhombohedral axes of the tables (those of HEX_RHOMB)");
    WRITE_INFO("");
  }
  return true;
}

int site_multiplicity(const brtl::Vec3f& x) {
  if (!group_has_operators()) return 1;
  return BRTL_Crystallographic_Symmetry::get_multip_pos_crys(x, SPG);
}

bool read_fraction_or_number(std::string_view word, float& value) {
  std::string w(brtl::trim(word));
  if (w.empty()) return false;
  std::size_t s = w.find('/');
  if (s == std::string::npos) return whole_number(w, value);
  std::string p = w.substr(0, s), q = w.substr(s + 1);
  if (!p.empty() && p[0] == '+') p.erase(0, 1);
  float a = 0.0f, b = 0.0f;
  if (!whole_number(p, a) || !whole_number(q, b) || b == 0.0f) return false;
  value = a / b;
  return true;
}

// ---------------------------------------------------------------------------
int READ_QBF_INPUT_FILE(int unit, bool keyword_file) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_QBF_INPUT_FILE");
  const KeywordSource old_source = keyword_source;
  const int old_unit = keyword_source_unit;
  const int old_line = keyword_source_line;
  const std::string old_name = keyword_source_name;
  keyword_source = KeywordSource::file;
  keyword_source_unit = unit;
  keyword_source_line = 0;
  // The messages of a refused line of a keyword file name the file and the
  // line; the lines of a structure file read as keywords are not named.
  keyword_source_name = keyword_file ? brtl::units::file_name(unit) : std::string();
  int keyword_lines = 0;
  // An OCC_TYPE line holds for the ATOM lines of its own file only.
  ATOM_LINE_OCC_TYPE = -1;
  for (;;) {
    std::string raw;
    if (brtl::units::read_line(unit, raw) != brtl::units::io_ok) break;
    ++keyword_source_line;
    if (raw.size() > 256) raw.resize(256);
    // A tab separates as a blank does (as on the typed and the command
    // roads): kept, it joined two values of a word.
    std::replace(raw.begin(), raw.end(), '\t', ' ');
    std::string typed = trimmed(brtl::adjustl(raw));
    std::string line = U_CASE_STRING(typed);
    if (line.empty() || line[0] == '!' || line[0] == '#') continue;
    ++keyword_lines;
    std::size_t bang = line.find('!');
    if (bang != std::string::npos) {
      line = line.substr(0, bang);
      typed = typed.substr(0, bang);
    }
    // A structure file's lines that are none of the calculator's keywords
    // (atoms, peaks, the other program's instructions) are its own: they
    // are passed over without a word, their numbers unchecked here (the
    // structure reader checked those it takes).
    if (!keyword_file) {
      std::string first = line.substr(0, line.find_first_of(" ,"));
      if (!first.empty() && first.back() == '=') first.pop_back();
      if (!is_calculator_keyword(first) && !is_library_keyword(first) && !is_qbf_keyword(first)) continue;
    }
    line = brtl::pad(line, 256);
    // Paths, commands and addresses are taken from the line as typed.
    typed_input_line = brtl::pad(typed, 256);
    not_library_keyword = false;
    unknown_keyword = false;
    if (SPOILT_KEYWORD_REFUSED(line)) continue;
    IDENTIFICATION_QBF_KEYWORDS(line);
    if (not_library_keyword) IDENTIFICATION_KEYWORDS(line);
    if (parsed_line_record && !KEYWORD_REFUSED && !(not_library_keyword && unknown_keyword))
      parsed_line_record->push_back({std::string(brtl::trim(loop_keyword(line))), keyword, arg_line, nb_arg,
                                     arg_string, var, typed_input_line, keyword_source_name, keyword_source_line});
    if (not_library_keyword && unknown_keyword) {
      WRITE_INFO("");
      WRITE_INFO("  Input: " + trimmed(line));
      WRITE_INFO("  Unknown TESSOR keyword !!");
      WRITE_INFO("");
      WHERE_IN_KEYWORD_FILE();
    }
  }
  ATOM_LINE_OCC_TYPE = -1;
  keyword_source = old_source;
  keyword_source_unit = old_unit;
  keyword_source_line = old_line;
  keyword_source_name = old_name;
  return keyword_lines;
}

// ---------------------------------------------------------------------------
void GET_CRYSTAL_SYSTEM(const std::array<float, 6>& c) {
  const float a = c[0], b = c[1], cc = c[2], al = c[3], be = c[4], ga = c[5];
  auto near = [](float x, float y) { return std::fabs(x - y) < 0.1f; };
  auto far = [](float x, float y) { return std::fabs(x - y) > 0.1f; };
  const char* s = "?";
  if (far(al, be) && far(al, ga))
    s = "triclinic";
  else if (near(al, 90.0f) && far(be, 90.0f) && near(ga, 90.0f))
    s = "monoclinic";
  else if (near(al, 90.0f) && near(be, 90.0f) && near(ga, 90.0f))
    s = near(a, b) && near(a, cc) ? "cubic" : (near(a, b) && far(a, cc) ? "tetragonal" : "orthorhombic");
  else if (near(al, be) && near(al, ga) && near(a, b) && near(a, cc))
    s = "rhomboedral";
  else if (near(al, 90.0f) && near(be, 90.0f) && near(ga, 120.0f) && near(a, b))
    s = "hexagonal";
  CELL_CRYSTAL_SYSTEM = s;
}

void GET_CRYSTAL_SYSTEM_FROM_SP(int n, std::string& name) {
  const char* s = nullptr;
  if (n >= 1 && n <= 2) s = "triclinic";
  else if (n >= 3 && n <= 15) s = "monoclinic";
  else if (n >= 16 && n <= 74) s = "orthorhombic";
  else if (n >= 75 && n <= 142) s = "tetragonal";
  else if (n >= 143 && n <= 167) s = "trigonal";
  else if (n >= 168 && n <= 194) s = "hexagonal";
  else if (n >= 195 && n <= 230) s = "cubic";
  if (s) name = brtl::pad(s, 16);
}

std::string cell_values_fault(const std::array<float, 6>& c) {
  // Every length must be a finite value of 0.1 to 10000 A, every angle lie
  // strictly between 0 and 180 degrees, and the three angles must close a
  // cell (the library's bounds), told in the CELL keyword's words.
  for (int i = 0; i < 3; ++i)
    if (!brtl::bounds::cell_edge_ok(c[static_cast<std::size_t>(i)])) return "Wrong cell parameters values";
  for (int i = 3; i < 6; ++i)
    if (!brtl::bounds::angle_ok(c[static_cast<std::size_t>(i)])) return "Wrong angles values";
  if (!brtl::bounds::angles_close_cell(c[3], c[4], c[5])) return "Wrong angles values";
  // The volume and the Cartesian matrices the cell's calculations take.
  if (!CELL_HAS_VOLUME({c[0], c[1], c[2]}, {c[3], c[4], c[5]})) return "Bad cell parameters: the cell has no volume";
  return std::string();
}

int cell_fault_item(const std::array<float, 6>& c) {
  for (int i = 0; i < 6; ++i) {
    std::array<float, 6> one{1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f};
    one[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i)];
    if (!cell_values_fault(one).empty()) return i;
  }
  return cell_values_fault(c).empty() ? -1 : 6;
}

double cell_volume_of(const std::array<float, 6>& c) {
  constexpr double rad = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(c[3] * rad), cb = std::cos(c[4] * rad), cg = std::cos(c[5] * rad);
  const double r = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  return r > 0.0 ? double(c[0]) * double(c[1]) * double(c[2]) * std::sqrt(r) : 0.0;
}

std::string wavelength_fault(float w) {
  // A job's wavelength is one (0 stands for none in the library's check).
  if (!(w > 0.0f) || !brtl::bounds::wavelength_ok(w)) return "Wrong wavelength value";
  return std::string();
}

std::array<float, 6> job_cell() {
  return {CELL_PARAM.param[0], CELL_PARAM.param[1], CELL_PARAM.param[2],
          CELL_PARAM.angle[0], CELL_PARAM.angle[1], CELL_PARAM.angle[2]};
}

void CHECK_CELL_VALUES(const std::array<float, 6>& c) {
  const std::string fault = cell_values_fault(c);
  if (!fault.empty()) {
    CELL_KNOWN = false;
    WRITE_INFO("");
    WRITE_INFO("  " + fault + " !!");
    WRITE_INFO("");
    return;
  }
  CELL_KNOWN = true;
}

bool GET_ATOM_COORD(std::string_view text) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_ATOM_COORD");
  static const std::string table[11] = {"1/2", "1/3", "2/3", "1/4", "3/4", "1/6", "5/6", "1/8", "3/8", "5/8", "7/8"};
  static const float values[11] = {0.5f,    0.33333f, 0.66667f, 0.25f,  0.75f, 0.16667f,
                                   0.83333f, 0.125f,  0.375f,   0.625f, 0.875f};
  const std::size_t k = static_cast<std::size_t>(ATOM_COUNT);
  std::string t(text);
  brtl::Vec3f x{};
  for (int c = 0; c < 3; ++c) {
    std::string w = next_word(t);
    float v = 0.0f;
    if (!read_word_value(w, v, table, values, 11)) {
      ATOM_COORD[k] = {0.0f, 0.0f, 0.0f};
      WRITE_INFO("");
      WRITE_INFO("  ! Wrong atomic coordinate: " + (w.empty() ? std::string("(missing)") : w) + " !");
      WRITE_INFO("");
      return false;
    }
    x[static_cast<std::size_t>(c)] = v;
  }
  ATOM_COORD[k] = x;
  std::string rest = brtl::adjustl(t).substr(0, 32);
  std::string r1 = next_word(rest), r2 = next_word(rest);
  float b = 0.0f, o = 0.0f;
  if (!r1.empty() && read_fraction_or_number(r1, b)) {
    ATOM_BISO[k] = b;
    ATOM_OCC_PERC[k] = 1.0f;
    if (!r2.empty() && read_fraction_or_number(r2, o)) ATOM_OCC_PERC[k] = o;
  }
  return true;
}

bool GET_QVEC_COORD(std::string_view text) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_QVEC_COORD");
  DEF_FRACTIONS();
  std::string table[35];
  for (int i = 0; i < 35; ++i) table[i] = FRACTION_text[static_cast<std::size_t>(i)];
  std::string t(text);
  brtl::Vec3f q{};
  for (int c = 0; c < 3; ++c) {
    std::string w = next_word(t);
    if (!w.empty() && w[0] == '+') w.erase(0, 1);
    float v = 0.0f;
    if (!read_word_value(w, v, table, FRACTION_value.data(), 35)) {
      WRITE_INFO("");
      WRITE_INFO("  ! Wrong QVEC component: " + (w.empty() ? std::string("(missing)") : w) + " !");
      WRITE_INFO("");
      return false;
    }
    q[static_cast<std::size_t>(c)] = v;
  }
  QVEC = q;
  return true;
}

void INCIDENT_BEAM() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "INCIDENT_BEAM");
  X_RAYS_BEAM = true;
  NEUTRONS_BEAM = false;
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) XRAY_ANODE[static_cast<std::size_t>(i)].selected = false;
  ANODE_KNOWN = false;
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
    XRAY_ANODE_TYPE& a = XRAY_ANODE[static_cast<std::size_t>(i)];
    if (std::fabs(WAVELENGTH - a.Ka1) < LOCK_WAVE_VALUE) {
      a.selected = true;
      WAVELENGTH = a.Ka1;
      ANODE_KNOWN = true;
      return;
    }
  }
}

void CHECK_MATRICE(const brtl::Mat3f& m) {
  if (DEBUG_mode) WRITE_DEBUG_LINE(" . routine : CHECK_MATRICE");
  bool integral = true;
  for (const auto& row : m)
    for (float x : row)
      if (std::fabs(x - std::floor(x + 0.5f)) >= 0.001f) integral = false;
  MATRIX_INTEGRAL = integral;
  MATRIX_DETERMINANT = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// ---------------------------------------------------------------------------
// Chemical formulas.

namespace {

bool number_class(char c) {
  bool alpha = false, numeric = false;
  CHECK_CHARACTER_TYPE(c, alpha, numeric);
  return numeric;
}
bool letter_class(char c) {
  bool alpha = false, numeric = false;
  CHECK_CHARACTER_TYPE(c, alpha, numeric);
  return alpha;
}

void wrong_formula() {
  WRITE_INFO("   ... WRONG CHEMICAL FORMULA ...");
  WRITE_INFO("");
}

}  // namespace

void INSERT_BLANK(std::string& text, int& n) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "INSERT_BLANK");
  const std::size_t last = brtl::len_trim(text);
  std::string copy = text;
  int b = 0, d = 0;
  for (std::size_t i = 0; i < last; ++i) {
    const char c = text[i];
    if (number_class(c)) {
      ++d;
      if (i == 0) {
        wrong_formula();
        return;
      }
    } else if (letter_class(c) && d > 0) {
      copy = copy.substr(0, i + static_cast<std::size_t>(b)) + " " + text.substr(i);
      ++b;
      d = 0;
    }
  }
  text = copy;
  n = b + 1;
}

void GET_CONTENT() {
  std::string f;
  for (int i = 1; i <= SPECIES_COUNT; ++i)
    f = trimmed(f) + brtl::fmt::format_line("(4A,F8.2)", {" ", SFAC_TYPES[static_cast<std::size_t>(i)].trimmed(), " ", "",
                                                           SFAC_UNITS[static_cast<std::size_t>(i)]});
  CHEM_FORMULA = f;
}

namespace {

// The species words of a formula that blanks separate, each a symbol and
// an optional count of atoms; empty when they read, else what is wrong.
struct FormulaWords {
  std::vector<std::string> types;
  std::vector<float> counts;
  std::string fault;
  bool begins_with_number = false, too_many = false;
};
FormulaWords formula_words(std::string rest, int n) {
  FormulaWords f;
  for (int i = 0; i < n; ++i) {
    std::string w = next_word(rest, 256);
    if (w.empty()) break;
    if (number_class(w[0])) {
      f.begins_with_number = true;
      f.fault = "the species " + w + " begins with a number";
      return f;
    }
    std::size_t j = 1;
    while (j < w.size() && !number_class(w[j])) ++j;
    // An element symbol is one capital and at most one small letter: "Onan"
    // is no O with a count that does not read ("NaCl", two symbols glued,
    // stays one species as it always was).
    const auto small = [](char ch) { return ch >= 'a' && ch <= 'z'; };
    if (j > 2 && small(w[1]) && small(w[2])) {
      f.fault = "the species " + w + " is not an element symbol with its count";
      return f;
    }
    float count = 1.0f;
    if (j < w.size()) {
      if (!whole_number(w.substr(j), count)) {
        f.fault = "the count of " + w + " is not a number";
        return f;
      }
      // A count of atoms in a formula unit: above 0, and within the
      // contents a cell holds.
      if (!brtl::bounds::within(count, 0.0, max_formula_count) || !(count > 0.0f)) {
        f.fault = "the count of " + w + " is not a number above 0 and up to " +
                  brtl::short_number(max_formula_count);
        return f;
      }
    }
    if (static_cast<int>(f.types.size()) >= MAX_SPECIES) {
      f.too_many = true;
      f.fault = "more than " + std::to_string(MAX_SPECIES) + " species";
      return f;
    }
    f.types.push_back(w.substr(0, std::min<std::size_t>(j, 6)));
    f.counts.push_back(count);
  }
  return f;
}

// A formula as the readers give it: quotes and "~" removed, left-adjusted.
std::string bare_formula(std::string_view text, std::size_t len) {
  std::string t(brtl::trim(text));
  if (t.size() >= 2 && ((t.front() == '"' && t.back() == '"') || (t.front() == '\'' && t.back() == '\'')))
    t = t.substr(1, t.size() - 2);
  t.erase(std::remove(t.begin(), t.end(), '~'), t.end());
  // The species of a formula are words: a tab between them is the blank it
  // stands for ('Na<TAB>Cl' of a CIF was one species "Na<TAB>Cl").
  std::replace(t.begin(), t.end(), '\t', ' ');
  return brtl::pad(brtl::adjustl(t), len);
}

}  // namespace

std::string FORMULA_FAULT(std::string_view text) {
  std::string t = bare_formula(text, std::max<std::size_t>(text.size(), 256));
  if (brtl::len_trim(t) == 0) return "";
  if (number_class(t[0])) return "the formula begins with a number";
  int n = COUNT_WORDS(t);
  if (n == 1) INSERT_BLANK(t, n);
  return formula_words(t, n).fault;
}

void DECODE_CHEM_STRING(std::string& text, int& n, bool typed) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "DECODE_CHEM_STRING");
  std::string t = bare_formula(text, std::max<std::size_t>(text.size(), 256));
  // The caller counted the words at blanks only; a formula whose species are
  // separated by tabs is counted again as read.
  if (text.find('\t') != std::string::npos) n = COUNT_WORDS(t);
  if (n == 1) INSERT_BLANK(t, n);
  text = t;
  const std::string formula = trimmed(t);
  FormulaWords words = formula_words(t, n);
  if (words.begins_with_number) {
    wrong_formula();
    return;
  }
  if (words.too_many) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many species in the formula (max = " + std::to_string(MAX_SPECIES) + ") !");
    WRITE_INFO("");
    return;
  }
  if (!words.fault.empty()) {
    WRITE_INFO("");
    WRITE_INFO(" Wrong molecular formula: " + formula + " !!");
    WRITE_INFO("   >> " + words.fault);
    SPECIES_IDENTIFIED = false;
    return;
  }
  std::vector<std::string>& types = words.types;
  std::vector<float>& counts = words.counts;
  SPECIES_COUNT = static_cast<int>(types.size());
  n = SPECIES_COUNT;
  for (int i = 1; i <= SPECIES_COUNT; ++i) {
    SFAC_TYPES[static_cast<std::size_t>(i)] = types[static_cast<std::size_t>(i - 1)];
    CHEM_CONTENT[static_cast<std::size_t>(i)] = counts[static_cast<std::size_t>(i - 1)];
  }
  SPECIES_IDENTIFIED = true;
  float z = 1.0f;
  if (Z_KNOWN) {
    z = Z_UNIT_REAL;
  } else {
    Z_UNIT_REAL = 1.0f;
    Z_UNIT = 1;
    Z_KNOWN = true;
    if (!typed) {
      WRITE_INFO("");
      WRITE_INFO("  > The file gives no Z: Z = 1 is used for the formula and the cell content.");
    }
  }
  for (int i = 1; i <= SPECIES_COUNT; ++i)
    SFAC_UNITS[static_cast<std::size_t>(i)] = z * CHEM_CONTENT[static_cast<std::size_t>(i)];
  GET_CONTENT();
  CHEM_KNOWN = true;
  CONT_KNOWN = SFAC_UNIT_KNOWN = false;
}

// ---------------------------------------------------------------------------
void CREATE_CELL_OBJECT() {
  BRTL_Crystal_Metrics::set_crystal_cell(CELL_PARAM.param, CELL_PARAM.angle, CURRENT_CELL,
                                         std::string_view(CARTESIAN_FRAME.TYPE.view()), &CELL_PARAM_ESD.param_ESD,
                                         &CELL_PARAM_ESD.angle_ESD);
}

void cell_without_deviations() {
  CELL_PARAM_ESD.param_ESD = {0.0f, 0.0f, 0.0f};
  CELL_PARAM_ESD.angle_ESD = {0.0f, 0.0f, 0.0f};
  CELL_PARAM_ESD.volume_ESD = 0.0f;
  CELL_ESD_KNOWN = false;
  CELL_PARAM.volume = static_cast<float>(cell_volume_of(job_cell()));
}

int cell_file_kind(std::string_view name) {
  std::string n(brtl::trim(name));
  const std::size_t dot = brtl::sys::extension_point(n);
  if (dot == std::string::npos) return 0;
  std::string ext = U_CASE_STRING(n.substr(dot + 1));
  if (ext == "P4P") return CELL_FILE_P4P;
  if (ext == "M50") return CELL_FILE_M50;
  if (ext == "CIF" || ext == "CIF_OD") return CELL_FILE_CIF;
  if (ext == "INS" || ext == "RES") return CELL_FILE_INS;
  if (ext == "PCR") return CELL_FILE_PCR;
  if (ext == "X") return CELL_FILE_X;
  if (ext == "RMAT") return CELL_FILE_RMAT;
  if (ext == "RED") return CELL_FILE_RED;
  if (ext == "SUM") return CELL_FILE_SUM;
  return 0;
}

}  // namespace tessor
