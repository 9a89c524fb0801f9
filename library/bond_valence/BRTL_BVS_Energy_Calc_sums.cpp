/*
 * Computes a global instability index from the bond-valence sums of a configuration, together with
 * a sum over like-signed neighbours that serves as repulsion penalty or Coulomb energy. Both
 * public index routines run the same walk and differ in its flags. It reads Neighbour_Table, the
 * radii and the d0/B0 tables, which must be filled first, and writes the effective coordination
 * back into the atoms.
 */
#include <algorithm>
#include <cmath>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_Geometry_Calc.h"

namespace BRTL_BVS_Energy_Calc {

namespace {

float tolerance_factor(const ATOMS_CONF_LIST_TYPE& a) {
  const float t = a.Tolerance * 0.01f;
  return t <= 0.001f ? 0.2f : t;
}

// Shared walk over the neighbours: BVS and effective coordination of each
// atom, and the like-signed sum.  coulomb: q q'/d + ((Ri+Rj)/d)^18, else
// (0.8 (Ri+Rj)/d)^18 and atoms with Free_Values[4] > 0.01 skipped.
float walk(ATOMS_CONF_LIST_TYPE& a, bool coulomb, bool rms, float& like_sum) {
  const auto& tab = BRTL_Geometry_Calc::Neighbour_Table;
  const float t = tolerance_factor(a);
  like_sum = 0.0f;
  double sum_abs = 0.0, sum_sq = 0.0;
  const int n = std::min({a.Num_Atoms, static_cast<int>(a.Atom.size()), tab.Num_Atoms});
  for (int i = 0; i < n; ++i) {
    auto& at = a.Atom[static_cast<std::size_t>(i)];
    // A skipped atom keeps its old Free_Values[2] and adds nothing as a centre, but still counts
    // as a neighbour of others.
    if (!coulomb && at.Free_Values[4] > 0.01f) continue;
    const int sj = at.Indices[0] - 1;
    if (sj < 0 || sj >= a.Num_Species) continue;
    const bool pos = at.Charge >= 0.0f;
    float bvs = 0.0f, eff = 0.0f;
    const int nn = tab.Neigh_Num[static_cast<std::size_t>(i)];
    for (int k = 0; k < nn; ++k) {
      const int l = tab.Neigh_Atom(i, k) - 1;
      if (l < 0 || l >= n) continue;
      const auto& nb = a.Atom[static_cast<std::size_t>(l)];
      const int sm = nb.Indices[0] - 1;
      if (sm < 0 || sm >= a.Num_Species) continue;
      const float d = tab.Neigh_Dist(i, k);
      const float rr = a.Radius[static_cast<std::size_t>(sj)] + a.Radius[static_cast<std::size_t>(sm)];
      if (pos == (nb.Charge >= 0.0f)) {
        if (coulomb) {
          like_sum += at.Charge * nb.Charge / d + std::pow(rr / d, 18.0f);
        } else {
          // The steep power makes this a contact penalty: a pair at 0.8 times its radius sum adds
          // 1, and one at the full sum about 0.018.
          like_sum += std::pow(0.8f * rr / d, 18.0f);
        }
      } else if (d <= rr * (1.0f + t)) {
        const float w = nb.Free_Values[0];
        bvs += w * std::exp((Table_d0(sj, sm) - d) / Table_b(sj, sm));
        eff += w;
      }
    }
    at.Free_Values[2] = eff;
    const double r1 = bvs - std::fabs(at.Charge);
    const double wi = static_cast<double>(at.Site_Mult) * at.Free_Values[0];
    sum_abs += std::fabs(r1) * wi;
    sum_sq += r1 * r1 * wi;
  }
  // Tested after the loop, so like_sum and the coordinations are set even when the index is 0 for
  // lack of a cell count.
  if (a.N_Atoms_UCell <= 0.0f) return 0.0f;
  return static_cast<float>(rms ? 100.0 * std::sqrt(sum_sq / a.N_Atoms_UCell) : 100.0 * sum_abs / a.N_Atoms_UCell);
}

}  // namespace

// Gives one bond's valence and its error, without occupancy; b must not be 0.
void Bond_Valence(float d0, float b, float d, float sd, float& s, float& ss) {
  s = std::exp((d0 - d) / b);
  ss = s * sd / b;
}

// rep may be null when the penalty isn't wanted; rms picks the root-mean-square index over the
// mean absolute one.
void Calc_GII_Repulsion(ATOMS_CONF_LIST_TYPE& a, float& gii, float* rep, bool rms) {
  float r = 0.0f;
  gii = walk(a, false, rms, r);
  if (rep) *rep = r;
}

void Calc_GII_Coulomb(ATOMS_CONF_LIST_TYPE& a, float& gii, float& energy) { gii = walk(a, true, false, energy); }

}  // namespace BRTL_BVS_Energy_Calc
