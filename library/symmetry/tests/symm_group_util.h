// Test helper: a complete SPACE_GROUP_TYPE of a Hall symbol, built from the
// reduced operator set of get_so_from_hall (reduced set, centre products,
// then lattice translations, as the constructor orders them).
#pragma once

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_General_metric.h"

namespace symm_test {

using namespace BRTL_Crystallographic_Symmetry;

inline SPACE_GROUP_TYPE group_from_hall(const std::string& hall, int number = 0, const std::string& hm = "") {
  // Room for 48 reduced operators; n tells how many of them are used.
  std::vector<Mat3i> rot(48);
  std::vector<Vec3f> tr(48);
  int cs = 0, cc = 0, lc = 0, n = 0, ng = 0;
  std::string ls(2, ' ');
  Vec3f c{};
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, hall);
  SPACE_GROUP_TYPE g;
  g.Number = number;
  g.HM_Symbol = hm;
  g.Hall_Symbol = hall;
  g.Crystal_System = cs >= 1 && cs <= 7 ? Crystal_System_Table[static_cast<std::size_t>(cs - 1)] : "";
  g.Lattice_Type = std::string(1, ls[1]);
  g.Lattice_Symbol = ls;
  g.Centred = cc;
  g.Centre_Coord = c;
  g.Num_Ops = n;
  // The lattice translations are taken from the shared lattice_ws, so they are copied before
  // another call can change it.
  g.Num_Lattice = lattice_ws.Count;
  g.Latt_trans.assign(lattice_ws.Trans.begin(), lattice_ws.Trans.begin() + lattice_ws.Count);
  for (int i = 0; i < n; ++i) g.SymOp.push_back({rot[static_cast<std::size_t>(i)], tr[static_cast<std::size_t>(i)]});
  if (cc != 1)
    for (int i = 0; i < n; ++i) {
      SYM_OPER_TYPE o;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) o.Rot[a][b] = -rot[static_cast<std::size_t>(i)][a][b];
      // Inversion through c sends x to 2c - x, so R x + t becomes -R x + 2c - t. With c = 1/4 and
      // t = 0 the new component is 1/2.
      for (int a = 0; a < 3; ++a) o.Tr[a] = 2.0f * c[a] - tr[static_cast<std::size_t>(i)][a];
      o.Tr = BRTL_Math_General::modulo_lat(o.Tr);
      g.SymOp.push_back(o);
    }
  const std::size_t m = g.SymOp.size();
  // Starts at 1 because translation 0 is the null vector, whose block already exists. With n = 4,
  // a centre and two translations the group ends with 4 * 2 * 2 = 16 operators.
  for (int L = 1; L < g.Num_Lattice; ++L)
    for (std::size_t j = 0; j < m; ++j) {
      // A copy, not a reference, since push_back may move the storage of SymOp.
      SYM_OPER_TYPE o = g.SymOp[j];
      for (int a = 0; a < 3; ++a) o.Tr[a] += g.Latt_trans[static_cast<std::size_t>(L)][a];
      o.Tr = BRTL_Math_General::modulo_lat(o.Tr);
      g.SymOp.push_back(o);
    }
  g.Multiplicity = static_cast<int>(g.SymOp.size());
  for (const auto& o : g.SymOp) {
    std::string s(50, ' ');
    get_symsymbi(o.Rot, o.Tr, s);
    g.SymopSymb.emplace_back(s);
  }
  return g;
}

}  // namespace symm_test
