/*
 * Finds subgroups of a space group that keep its lattice translations, by generating candidate
 * groups from operator texts. Get_T_SubGroups tries the lattice alone, then the lattice with one
 * further operator, then with two, and repeats an accepted candidate with the inversion added when
 * the group has one. A candidate is built in place in the next free element of SubG and normally
 * stays there only if it is consistent and new. The optional table then marks which operators of
 * the parent occur in each subgroup.
 */
#include "BRTL_Crystallographic_Symmetry_subgroups.h"

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_hallgen.h"
#include "BRTL_Crystallographic_Symmetry_set.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

constexpr std::size_t max_subgroup_gen = 192;

// True when every rotation of g occurs exactly Num_Lattice times among its
// Multiplicity operators: a closed group with that lattice.  A generation
// that did not close is not taken as a subgroup.
bool consistent(const SPACE_GROUP_TYPE& g) {
  if (g.Multiplicity <= 0 || g.Num_Lattice <= 0 || static_cast<int>(g.SymOp.size()) < g.Multiplicity) return false;
  std::vector<Mat3i> rots;
  std::vector<int> count;
  for (int i = 0; i < g.Multiplicity; ++i) {
    const Mat3i& r = g.SymOp[static_cast<std::size_t>(i)].Rot;
    std::size_t k = 0;
    while (k < rots.size() && rots[k] != r) ++k;
    if (k == rots.size()) {
      rots.push_back(r);
      count.push_back(0);
    }
    ++count[k];
  }
  // A group with Multiplicity 8 and Num_Lattice 2 must show four distinct rotations, each counted
  // twice.
  for (int c : count)
    if (c != g.Num_Lattice) return false;
  return true;
}

std::string gen_text(const SPACE_GROUP_TYPE& g, int index0) {
  return brtl::pad(g.SymopSymb[static_cast<std::size_t>(index0)].view().substr(0, 40), 40);
}

}  // namespace

void Get_T_SubGroups(const SPACE_GROUP_TYPE& SpG, std::span<SPACE_GROUP_TYPE> SubG, int& nsg,
                     brtl::MatrixView<bool>* point) {
  for (auto& g : SubG) g = SPACE_GROUP_TYPE{};
  nsg = 0;
  const int cap = static_cast<int>(SubG.size());
  const int n = SpG.Num_Ops;
  // v is the number of operators per lattice translation, centre included, so the block of
  // translation j starts at index (j - 1) * v. With n = 4 and a centre, v = 8 and the second
  // translation is at index 8.
  const int v = SpG.Centred == 1 ? n : 2 * n;
  const int nsymb = static_cast<int>(SpG.SymopSymb.size());
  const bool centric = SpG.Centred != 1 && n < nsymb;

  std::vector<std::string> lattice;
  for (int j = 2; j <= SpG.Num_Lattice; ++j) {
    const int idx = (j - 1) * v;
    if (idx < nsymb) lattice.push_back(gen_text(SpG, idx));
  }

  std::vector<std::string> gen;
  bool full = false;
  // Builds a candidate from `gen` into the next free element; true when it
  // passes the stage's test and is new (then it is identified and counted).
  auto attempt = [&](int stage) -> bool {
    // full is raised only when a further candidate arrives after the last element was filled; it
    // then ends the search loops.
    if (nsg >= cap) {
      full = true;
      return false;
    }
    SPACE_GROUP_TYPE& c = SubG[static_cast<std::size_t>(nsg)];
    Set_SpaceGroup(" ", c, std::span<const std::string>(gen), static_cast<int>(gen.size()), "gen");
    bool ok = true;
    if (stage >= 2 && c.Multiplicity == 0) ok = false;
    if (ok && c.Multiplicity != 0 && !consistent(c)) ok = false;
    // The order of a subgroup divides that of the group: with v = 8, a candidate with Num_Ops = 3
    // is refused.
    if (ok && stage == 3 && (c.Num_Ops == 0 || v % c.Num_Ops != 0)) ok = false;
    for (int k = 0; ok && k < nsg; ++k)
      if (spgr_equal(c, SubG[static_cast<std::size_t>(k)])) ok = false;
    if (stage == 1 && gen.size() == lattice.size()) ok = true;  // the lattice alone is always kept
    if (!ok) {
      c = SPACE_GROUP_TYPE{};
      return false;
    }
    get_hallsymb_from_gener(c);
    ++nsg;
    return true;
  };
  auto candidate = [&](int stage) {
    if (full) return;
    // The inversion is tried only on top of an accepted candidate. gen is extended here, so the
    // loops refill it before each call.
    if (!attempt(stage)) return;
    if (!centric || gen.size() >= max_subgroup_gen) return;
    gen.push_back(gen_text(SpG, n));
    attempt(stage);
  };

  gen = lattice;
  candidate(1);
  for (int j = 2; j <= v && !full; ++j) {
    if (j - 1 >= nsymb) break;
    gen = lattice;
    gen.push_back(gen_text(SpG, j - 1));
    candidate(2);
  }
  for (int j = 2; j <= v - 1 && !full; ++j)
    for (int k = j + 1; k <= v && !full; ++k) {
      if (k - 1 >= nsymb) break;
      gen = lattice;
      gen.push_back(gen_text(SpG, j - 1));
      gen.push_back(gen_text(SpG, k - 1));
      candidate(3);
    }
  if (full) nsg = cap;

  if (point == nullptr) return;
  brtl::MatrixView<bool>& pt = *point;
  for (int r = 0; r < pt.rows(); ++r)
    for (int c = 0; c < pt.cols(); ++c) pt(r, c) = false;
  const int rows = std::min(SpG.Multiplicity, std::min(pt.rows(), nsymb));
  const int cols = std::min(nsg, pt.cols());
  // Each iteration writes only its own column of the table.
#pragma omp parallel for schedule(static)
  for (int i = 0; i < cols; ++i) {
    const SPACE_GROUP_TYPE& s = SubG[static_cast<std::size_t>(i)];
    const int sm = std::min(s.Multiplicity, static_cast<int>(s.SymopSymb.size()));
    int u = 0;
    // u moves only forward past the last match, so the scan relies on the subgroup listing shared
    // operators in the parent's order.
    for (int k = 0; k < rows && u < sm; ++k) {
      for (int w = u; w < sm; ++w)
        if (s.SymopSymb[static_cast<std::size_t>(w)] == SpG.SymopSymb[static_cast<std::size_t>(k)]) {
          pt(k, i) = true;
          u = w + 1;
          break;
        }
    }
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
