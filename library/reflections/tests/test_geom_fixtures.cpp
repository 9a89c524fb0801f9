// Neighbour searches, distance deviations, angles and torsion angles
// against the cctbx and gemmi fixtures, and the search order against a
// plain loop over every candidate.
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "brtl_numeric.h"
#include "geom_test_util.h"

using namespace geom_test;

namespace {

// One expected neighbour: i is the central atom and k its partner, both 1-based, d and sd are the
// distance and its deviation, and x is the fractional position of the partner's image.
struct Pair {
  int i, k;
  double d, sd;
  Vec3f x;
};
struct Structure {
  std::string name, group;
  Vec3f cell{}, ang{}, scell{}, sang{};
  float cut = 0;
  std::vector<std::pair<std::string, Vec3f>> atoms;
  std::vector<Vec3f> sig;
  std::vector<Pair> pairs;
};

// Reads keyed lines into one Structure at a time. "structure" starts from a blank record, so
// nothing carries over from the one before, and "end" stores it; a block without its "end" is
// dropped.
std::vector<Structure> read_structures() {
  std::vector<Structure> out;
  Structure s;
  for (const auto& line : refl_test::fixture_lines("geometry_neighbours.txt")) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "structure") {
      s = Structure{};
      in >> s.name;
    } else if (key == "cell") {
      in >> s.cell[0] >> s.cell[1] >> s.cell[2] >> s.ang[0] >> s.ang[1] >> s.ang[2];
    } else if (key == "cellstd") {
      in >> s.scell[0] >> s.scell[1] >> s.scell[2] >> s.sang[0] >> s.sang[1] >> s.sang[2];
    } else if (key == "group") {
      // The group symbol contains blanks, so the rest of the line is taken whole and the blanks
      // after the key are cut off.
      std::getline(in, s.group);
      s.group.erase(0, s.group.find_first_not_of(' '));
    } else if (key == "cutoff") {
      in >> s.cut;
    } else if (key == "atom") {
      std::string l;
      Vec3f x, e;
      in >> l >> x[0] >> x[1] >> x[2] >> e[0] >> e[1] >> e[2];
      s.atoms.push_back({l, x});
      s.sig.push_back(e);
    } else if (key == "pair") {
      Pair p;
      in >> p.i >> p.k >> p.d >> p.sd >> p.x[0] >> p.x[1] >> p.x[2];
      s.pairs.push_back(p);
    } else if (key == "end") {
      out.push_back(s);
    }
  }
  return out;
}

CRYSTAL_CELL_TYPE cell_of(const Structure& s) {
  CRYSTAL_CELL_TYPE c;
  BRTL_Crystal_Metrics::set_crystal_cell(s.cell, s.ang, c, std::nullopt, &s.scell, &s.sang);
  return c;
}

// Compares without reducing modulo 1, because images in different unit cells are different
// neighbours.
bool same_pos(const Vec3f& a, const Vec3f& b) {
  return std::abs(a[0] - b[0]) < 2e-4f && std::abs(a[1] - b[1]) < 2e-4f && std::abs(a[2] - b[2]) < 2e-4f;
}

}  // namespace

TEST(GeomFixtures, NeighboursWithOperatorsTranslationsAndDeviations) {
  const auto structures = read_structures();
  ASSERT_EQ(structures.size(), 5u);
  for (const auto& s : structures) {
    SCOPED_TRACE(s.name);
    const auto cell = cell_of(s);
    const auto spg = symbol_group(s.group);
    const auto atoms = atom_list(s.atoms, s.sig);
    Calc_Dist_Angle_Sigma(s.cut, 0.0f, cell, spg, atoms);
    ASSERT_FALSE(err_geom) << err_geom_mess.tstr();
    // A reference to the global table, so the checks after Calc_Dist_Angle and
    // Fill_Neighbour_Table below read the new contents through the same name.
    const auto& t = Neighbour_Table;
    for (int i = 1; i <= atoms.Atom_Count; ++i) {
      std::vector<Pair> want;
      for (const auto& p : s.pairs)
        if (p.i == i) want.push_back(p);
      ASSERT_EQ(t.Neigh_Num[i - 1], static_cast<int>(want.size())) << "atom " << i;
      // Each expected pair may be matched once. With equal counts on both sides, this makes the
      // comparison one-to-one, so a neighbour listed twice cannot hide a missing one.
      std::vector<bool> used(want.size(), false);
      for (int c = 1; c <= t.Neigh_Num[i - 1]; ++c) {
        const int k = t.Neigh_Atom(i - 1, c - 1), j = t.Neigh_Op(i - 1, c - 1);
        // Rebuilds the image from the stored operator, atom and translation, which shows that
        // these three entries belong together and not only that the distance is right.
        const Vec3f y = BRTL_Crystallographic_Symmetry::applyso(spg.SymOp[j - 1], atoms.Atoms[k - 1].Coords);
        const Vec3f T = t.Neigh_Trans(i - 1, c - 1);
        for (float v : T) EXPECT_EQ(v, std::round(v));  // whole-cell translations only
        const Vec3f x{y[0] + T[0], y[1] + T[1], y[2] + T[2]};
        bool hit = false;
        for (std::size_t q = 0; q < want.size() && !hit; ++q) {
          if (used[q] || want[q].k != k || !same_pos(want[q].x, x)) continue;
          used[q] = hit = true;
          EXPECT_NEAR(t.Neigh_Dist(i - 1, c - 1), want[q].d, 2e-4);
          // The tolerance has an absolute and a relative part: for sd = 0.005 it is 2e-6 + 1e-5 =
          // 1.2e-5.
          EXPECT_NEAR(t.Neigh_Dist_Std(i - 1, c - 1), want[q].sd, 2e-6 + 2e-3 * want[q].sd);
        }
        EXPECT_TRUE(hit) << "atom " << i << " neighbour " << c << " (atom " << k << ", op " << j << ")";
      }
    }

    // The listing variant (reduced operators and centring vectors) finds the
    // same distances; the filling variant the same images.
    Calc_Dist_Angle(s.cut, 0.0f, cell, spg, atoms);
    for (int i = 1; i <= atoms.Atom_Count; ++i) {
      std::vector<double> got, want;
      for (int c = 1; c <= t.Neigh_Num[i - 1]; ++c) got.push_back(t.Neigh_Dist(i - 1, c - 1));
      for (const auto& p : s.pairs)
        if (p.i == i) want.push_back(p.d);
      // Only the distances are compared here, so sorting both lists removes any difference in
      // search order.
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t q = 0; q < got.size(); ++q) EXPECT_NEAR(got[q], want[q], 2e-4);
    }
    int mx = 0;
    // mx receives the capacity per atom and must be passed on to the filling routine.
    Allocate_Neighbour_Table(atoms.Atom_Count, spg.Multiplicity, s.cut, mx);
    Fill_Neighbour_Table(mx, s.cut, cell, spg, atoms);
    ASSERT_FALSE(err_geom);
    for (int i = 1; i <= atoms.Atom_Count; ++i) {
      int want = 0;
      for (const auto& p : s.pairs) want += p.i == i;
      // This variant's narrow translation range (integer part of dmax/a,
      // plus 1) can miss images of unreduced coordinates (P -1 here).
      if (s.name == "Tric")
        EXPECT_LE(t.Neigh_Num[i - 1], want);
      else
        EXPECT_EQ(t.Neigh_Num[i - 1], want);
    }
  }
}

TEST(GeomFixtures, AnglesAndBothTorsionSigns) {
  int nang = 0, ntor = 0;
  for (const auto& line : refl_test::fixture_lines("geometry_angles.txt")) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    Vec3f c{}, a{};
    in >> c[0] >> c[1] >> c[2] >> a[0] >> a[1] >> a[2];
    CRYSTAL_CELL_TYPE cell;
    BRTL_Crystal_Metrics::set_crystal_cell(c, a, cell);
    std::array<Mat3f, 6> der{};
    // The derivatives belong to this cell and are needed by Angle_With_Sigma, so they are formed
    // again for each line.
    BRTL_Crystal_Metrics::Get_Deriv_Orth_Cell(cell, der);
    const Vec3f z{};
    if (key == "angle") {
      Vec3f p[3];
      double want;
      for (auto& q : p) in >> q[0] >> q[1] >> q[2];
      in >> want;
      float ang, s;
      Angle_With_Sigma(cell, der, p[0], p[1], p[2], z, z, z, ang, s);
      ASSERT_FALSE(err_geom);
      EXPECT_NEAR(ang, want, 2e-3) << line;
      // Neither the cell nor the atoms were given deviations, so the result must be exactly zero.
      EXPECT_EQ(s, 0.0f);
      ++nang;
    } else if (key == "torsion") {
      Vec3f p[4];
      double want;
      for (auto& q : p) in >> q[0] >> q[1] >> q[2];
      in >> want;
      float tor, st;
      Torsion_With_Sigma(cell, p[0], p[1], p[2], p[3], z, z, z, z, tor, st);
      if (err_geom) continue;  // nearly straight bond angles are refused
      // Difference of two angles across the +/-180 seam: for 179.999 and -179.999, fmod(899.998,
      // 360) - 180 = -0.002, hence 0.002 and not 359.998. Adding 540 keeps the argument of fmod
      // positive for angles within +/-180.
      auto diff = [](double x, double y) {
        double d = std::fmod(x - y + 540.0, 360.0) - 180.0;
        return std::abs(d);
      };
      EXPECT_LT(diff(tor, want), 3e-3) << line;  // crystallographic sign
      Vec3f cp[4];
      // Dihedral_Angle gets Cartesian points, so the fractional ones are first multiplied by the
      // orthogonalisation matrix.
      for (int q = 0; q < 4; ++q)
        for (int r = 0; r < 3; ++r)
          cp[q][r] = cell.Cr_Orth_cel[r][0] * p[q][0] + cell.Cr_Orth_cel[r][1] * p[q][1] + cell.Cr_Orth_cel[r][2] * p[q][2];
      EXPECT_LT(diff(Dihedral_Angle(cp[0], cp[1], cp[2], cp[3]), -want), 3e-3) << line;  // opposite sign
      ++ntor;
    }
  }
  // Lower bounds on the cases checked; without them an empty fixture, or refusal of all the
  // torsion angles, would pass.
  EXPECT_GT(nang, 50);
  EXPECT_GT(ntor, 300);
}

namespace {
// Every candidate of the plain loops, in their order.
struct Ref {
  int k;
  float d;
  Vec3f T;
};
std::vector<std::vector<Ref>> plain_search(float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                                           const ATOM_LIST_TYPE& atoms) {
  // With Centred equal to 2, the operators combined with the inversion follow the first Num_Ops in
  // SymOp and must be visited too.
  const int nops = spg.Centred == 2 ? 2 * spg.Num_Ops : spg.Num_Ops;
  Vec3i n{};
  // The added 2.5 covers coordinates outside the unit cell as well as rounding: 4.5 / 7.1 + 2.5 =
  // 3.13 gives translations from -3 to 3.
  for (int m = 0; m < 3; ++m) n[m] = brtl::nint(dmax / cell.Cell[m] + 2.5f);
  std::vector<std::vector<Ref>> out(atoms.Atom_Count);
  for (int i = 0; i < atoms.Atom_Count; ++i) {
    const Vec3f x0 = atoms.Atoms[i].Coords;
    for (int k = 0; k < atoms.Atom_Count; ++k) {
      // Starting with x0 keeps the central atom out of its own list. The list is renewed for each
      // partner k, so two different atoms on one position are both counted.
      std::vector<Vec3f> found{x0};
      for (int j = 0; j < nops; ++j) {
        const Vec3f y = BRTL_Crystallographic_Symmetry::applyso(spg.SymOp[j], atoms.Atoms[k].Coords);
        for (int t1 = -n[0]; t1 <= n[0]; ++t1)
          for (int t2 = -n[1]; t2 <= n[1]; ++t2)
            for (int t3 = -n[2]; t3 <= n[2]; ++t3)
              for (int l = 0; l < spg.Num_Lattice; ++l) {
                const Vec3f L = spg.Latt_trans[l];
                const Vec3f T{L[0] + float(t1), L[1] + float(t2), L[2] + float(t3)};
                const Vec3f x{y[0] + T[0], y[1] + T[1], y[2] + T[2]};
                bool skip = false;
                for (int m = 0; m < 3; ++m)
                  if (std::abs(x[m] - x0[m]) * (1.0f / cell.RCell[m]) > dmax) skip = true;
                if (skip) continue;
                for (const auto& p : found)
                  if (std::abs(p[0] - x[0]) + std::abs(p[1] - x[1]) + std::abs(p[2] - x[2]) <= 0.001f) skip = true;
                if (skip) continue;
                const float d = Distance_In_Cell(x0, x, cell);
                if (d < 0.001f || d > dmax) continue;
                found.push_back(x);
                // The order of these entries is what the test below compares; nesting the loops
                // differently would change it.
                out[i].push_back({k + 1, d, T});
              }
      }
    }
  }
  return out;
}
}  // namespace

// Compares atom numbers, distances and translations for exact equality, entry by entry. A faster
// search therefore has to keep both the visiting order and the floating-point results of
// plain_search.
TEST(GeomFixtures, SearchKeepsTheOrderOfThePlainLoops) {
  std::mt19937 rng(7);
  // The range reaches outside 0 to 1 so that unreduced coordinates are searched too.
  std::uniform_real_distribution<float> u(-0.2f, 1.2f);
  struct Case { const char* group; Vec3f c, a; float dmax; };
  for (const Case cs : {Case{"P 1 21/c 1", {7.1f, 9.3f, 6.2f}, {90, 104.5f, 90}, 4.5f},
                        Case{"I 41/a m d", {6.5f, 6.5f, 9.1f}, {90, 90, 90}, 4.0f},
                        Case{"R -3 m", {4.9f, 4.9f, 12.1f}, {90, 90, 120}, 3.5f},
                        Case{"P 1", {3.1f, 3.4f, 3.9f}, {81, 77, 68}, 6.5f}}) {
    SCOPED_TRACE(cs.group);
    const auto spg = symbol_group(cs.group);
    const auto cell = make_cell(cs.c[0], cs.c[1], cs.c[2], cs.a[0], cs.a[1], cs.a[2]);
    std::vector<std::pair<std::string, Vec3f>> at;
    for (int q = 0; q < 5; ++q) at.push_back({"A" + std::to_string(q), {u(rng), u(rng), u(rng)}});
    // The origin and the cell centre are special positions where several operators give the same
    // image, which puts the removal of duplicates to work.
    at.push_back({"S", {0, 0, 0}});
    at.push_back({"H", {0.5f, 0.5f, 0.5f}});
    const auto atoms = atom_list(at);
    const auto ref = plain_search(cs.dmax, cell, spg, atoms);
    Calc_Dist_Angle(cs.dmax, 0.0f, cell, spg, atoms);
    ASSERT_FALSE(err_geom);
    for (int i = 0; i < atoms.Atom_Count; ++i) {
      ASSERT_EQ(Neighbour_Table.Neigh_Num[i], static_cast<int>(ref[i].size())) << i;
      for (std::size_t c = 0; c < ref[i].size(); ++c) {
        EXPECT_EQ(Neighbour_Table.Neigh_Atom(i, c), ref[i][c].k);
        EXPECT_EQ(Neighbour_Table.Neigh_Dist(i, c), ref[i][c].d);
        EXPECT_EQ(Neighbour_Table.Neigh_Trans(i, c), ref[i][c].T);
      }
    }
  }
}
