#include "BRTL_Crystallographic_Symmetry_hallgen.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_laue.h"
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
constexpr std::array<Letter, 8> letters{{{'n', {6, 6, 6}},
                                         {'a', {6, 0, 0}},
                                         {'b', {0, 6, 0}},
                                         {'c', {0, 0, 6}},
                                         {'d', {3, 3, 3}},
                                         {'u', {3, 0, 0}},
                                         {'v', {0, 3, 0}},
                                         {'w', {0, 0, 3}}}};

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
    if (s < sum) {
      sum = s;
      best = cand;
    }
  }
  return best;
}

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

}  // namespace

void get_hallsymb_from_gener(SPACE_GROUP_TYPE& SpaceGroup, std::string* hall) {
  const char lat = SpaceGroup.Lattice_Type.view().empty() ? ' ' : SpaceGroup.Lattice_Type[0];
  std::string symbol;
  if (SpaceGroup.Centred == 2) symbol = "-";
  symbol += lat;
  std::vector<Record> rec;

  if (SpaceGroup.Centred == 0) {
    Vec3i v{};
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
  for (int i = 0; i < n; ++i) {
    const auto& op = SpaceGroup.SymOp[static_cast<std::size_t>(i)];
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
    if (kept.size() == 1) {
      take = true;
    } else if (count[6] > 0) {
      take = (m == 6 && h.axis == 'z') || (m == 2 && face_diagonal(h.axis) && h.normal == 'z');
    } else if (count[4] > 0) {
      take = (m == 4 && h.axis == 'z') || (m == 3 && h.axis == '*') || (m == 2 && h.axis == 'x');
    } else if (count[3] > 0) {
      take = (m == 3 && (h.axis == 'z' || h.axis == '*')) ||
             (m == 2 && (h.axis == 'z' || h.axis == 'x' || face_diagonal(h.axis)));
    } else {
      take = m == 2 && (h.axis == 'z' || h.axis == 'x');
    }
    if (!take) continue;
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
    if (absord(rec[0]) == 1 || absord(rec[0]) == 3) std::rotate(rec.begin(), rec.begin() + 1, rec.end());
    if (absord(rec[1]) == 1 || absord(rec[1]) == 3) std::swap(rec[1], rec[2]);
  } else if (rec.size() == 4) {
    std::stable_partition(rec.begin(), rec.end(), [&](const Record& r) { return absord(r) != 1; });
    std::stable_partition(rec.begin(), rec.end(), [&](const Record& r) { return absord(r) != 3 && absord(r) != 1; });
    // Records of order 1 stay at the very end.
    std::stable_partition(rec.begin(), rec.end(), [&](const Record& r) { return absord(r) != 1; });
  }
  if (rec.size() >= 2 &&
      (absord(rec[1]) > absord(rec[0]) || (absord(rec[1]) == absord(rec[0]) && rec[1].axis == 'z')))
    std::swap(rec[0], rec[1]);

  for (std::size_t k = 0; k < rec.size(); ++k) {
    const Record& r = rec[k];
    symbol += ' ';
    symbol += std::to_string(r.order);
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
  BRTL_Symmetry_Tables::set_spgr_info();
  const brtl::FString<16> key(symbol);
  int found = -1;
  for (std::size_t i = 0; i < BRTL_Symmetry_Tables::Spgr_Info.size(); ++i) {
    const auto& e = BRTL_Symmetry_Tables::Spgr_Info[i];
    if (!(e.Symbol_Hall == key)) continue;
    const int num = e.Group_Number;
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
  if (found >= 0) {
    const auto& e = BRTL_Symmetry_Tables::Spgr_Info[static_cast<std::size_t>(found)];
    SpaceGroup.Number = e.Group_Number;
    SpaceGroup.HM_Symbol = e.Symbol_HM.view();
    SpaceGroup.Hall_Symbol = e.Symbol_Hall.view();
    SpaceGroup.Setting_Choice = e.Setting_Code.view();
    for (int i = 0; i < 3; ++i) {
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
  if (hall) *hall = brtl::pad(symbol[0] == '-' ? symbol : " " + symbol, 40).substr(0, 40);
}

}  // namespace BRTL_Crystallographic_Symmetry
