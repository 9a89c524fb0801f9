/*
 * Works on the operators of finished space-group records: one routine tabulates their products,
 * the other finds the operators that several groups share. The table compares rotations and
 * translations as numbers, while the intersection compares operator texts and hands the matches to
 * Set_SpaceGroup.
 */
#include "BRTL_Crystallographic_Symmetry_multab.h"

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Math_General_predicates.h"

namespace BRTL_Crystallographic_Symmetry {

void set_spg_mult_table(const SPACE_GROUP_TYPE& SG, brtl::MatrixView<int> table, std::optional<bool> all) {
  for (int i = 0; i < table.rows(); ++i)
    for (int j = 0; j < table.cols(); ++j) table(i, j) = 0;
  // The reduced list is matched with the real lattice letter, so products may differ by a centring
  // translation. The full list holds centred copies as separate operators, and "P" keeps them
  // apart.
  const bool every = all && *all;
  const std::string lat = every ? std::string("P") : std::string(1, SG.Lattice_Type.view().empty() ? 'P' : SG.Lattice_Type.view()[0]);
  int n = every ? SG.Multiplicity : (SG.Centred == 1 ? SG.Num_Ops : 2 * SG.Num_Ops);
  if (n > static_cast<int>(SG.SymOp.size())) n = static_cast<int>(SG.SymOp.size());
  if (n <= 0) return;
  if (table.rows() < n || table.cols() < n) {
    brtl::set_error(err_symm, err_symm_mess, " The multiplication table is too small for the operators of: " +
                                                 std::string(brtl::trim_right(SG.HM_Symbol.view())));
    return;
  }
  for (int i = 0; i < n; ++i) {
    const SYM_OPER_TYPE& a = SG.SymOp[static_cast<std::size_t>(i)];
    for (int j = 0; j < n; ++j) {
      const SYM_OPER_TYPE& b = SG.SymOp[static_cast<std::size_t>(j)];
      Mat3i r{};
      Vec3f t{};
      // Applies b first, then a: r = Ra Rb and t = ta + Ra tb. With a = b = (-x,y+1/2,-z), r is
      // the identity and t = (0,1,0), a whole lattice translation away from x,y,z, so the entry is
      // that operator's 1-based number.
      for (int p = 0; p < 3; ++p) {
        float s = a.Tr[p];
        for (int q = 0; q < 3; ++q) {
          int v = 0;
          for (int k = 0; k < 3; ++k) v += a.Rot[p][k] * b.Rot[k][q];
          r[p][q] = v;
          s += static_cast<float>(a.Rot[p][q]) * b.Tr[q];
        }
        t[p] = s;
      }
      int found = 0;
      for (int k = 0; k < n && found == 0; ++k) {
        const SYM_OPER_TYPE& c = SG.SymOp[static_cast<std::size_t>(k)];
        if (c.Rot != r) continue;
        if (lattice_trans(Vec3f{t[0] - c.Tr[0], t[1] - c.Tr[1], t[2] - c.Tr[2]}, lat)) found = k + 1;
      }
      // The first product outside the list ends the work; entries already written stay and the
      // rest remain 0.
      if (found == 0) {
        brtl::set_error(err_symm, err_symm_mess,
                        " Problems constructing the multiplication Table of the space group: " +
                            std::string(brtl::trim_right(SG.HM_Symbol.view())));
        return;
      }
      table(i, j) = found;
    }
  }
}

// G is cleared before SG is read, so it must not be one of the input groups. A common operator has
// to occur in the smallest group too, so only that group's operators are tried.
void set_intersection_spg(std::span<const SPACE_GROUP_TYPE> SG, SPACE_GROUP_TYPE& G) {
  G = SPACE_GROUP_TYPE{};
  if (SG.empty()) return;
  std::vector<int> mult;
  for (const auto& g : SG) mult.push_back(g.Multiplicity);
  const int s = BRTL_Math_General::iminloc_i(mult) - 1;
  const SPACE_GROUP_TYPE& gs = SG[static_cast<std::size_t>(s < 0 ? 0 : s)];
  constexpr int max_gen = 192;
  std::vector<std::string> gen;
  gen.push_back(brtl::pad("x,y,z", 40));
  for (int i = 1; i < gs.Multiplicity && static_cast<int>(gen.size()) <= max_gen; ++i) {
    // Operators are matched by text alone, so the groups must share setting and spelling:
    // "x+1/2,y,z" and "1/2+x,y,z" count as different.
    const std::string text = brtl::pad(gs.SymopSymb[static_cast<std::size_t>(i)].view().substr(0, 40), 40);
    bool everywhere = true;
    for (std::size_t g = 0; g < SG.size() && everywhere; ++g) {
      if (static_cast<int>(g) == s) continue;
      const SPACE_GROUP_TYPE& o = SG[g];
      bool hit = false;
      if (o.Multiplicity >= 2)
        for (int k = 1; k < o.Multiplicity && !hit; ++k)
          if (brtl::eq_blank(o.SymopSymb[static_cast<std::size_t>(k)].view(), text)) hit = true;
      everywhere = hit;
    }
    if (everywhere) gen.push_back(text);
  }
  Set_SpaceGroup(" ", G, std::span<const std::string>(gen), static_cast<int>(gen.size()), "GEN");
}

}  // namespace BRTL_Crystallographic_Symmetry
