// Bond-valence-sum and energy-landscape maps: every grid value against a
// plain sum over all images within the cut-off (an oblique cell included,
// where the reach along an axis exceeds cut-off / length), the report and
// grid files, the favourable positions and the counting mode, the window
// results, the error cases, term counts beyond 16 bits and the refusal of
// a Coulomb term without principal quantum numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "bv_test_util.h"

using namespace BRTL_BVS_Energy_Calc;
using BRTL_Maps_Calculations::Map_Array;

namespace {

struct AtomSpec {
  const char* label;
  const char* el;
  float q;
  brtl::Vec3f x;
  float occ = 1.0f;
};

ATOMS_CONF_LIST_TYPE config(const std::vector<AtomSpec>& atoms) {
  ATOMS_CONF_LIST_TYPE a;
  Allocate_Atoms_Conf_List(static_cast<int>(atoms.size()), a);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    auto& at = a.Atom[i];
    at.Label = atoms[i].label;
    at.Chem_Symbol = atoms[i].el;
    at.Scat_Symbol = atoms[i].el;
    at.Charge = atoms[i].q;
    at.Site_Mult = 1;
    at.Occ = atoms[i].occ;
    at.Coords = atoms[i].x;
  }
  SPECIES_ON_LIST(a);
  return a;
}

int species_of(const ATOMS_CONF_LIST_TYPE& a, const char* key) {
  for (int i = 0; i < a.Num_Species; ++i)
    if (a.Species[static_cast<std::size_t>(i)].tstr() == key) return i;
  return -1;
}

// Plain sum over the images (translations -4..4) of the P1 atoms other than
// the test species, within rcut of p.
double brute(const bv_test::CRYSTAL_CELL_TYPE& cell, const ATOMS_CONF_LIST_TYPE& a, int test, const brtl::Vec3f& p,
             float rcut, const std::function<double(int, double)>& term, int* count = nullptr) {
  double s = 0;
  int n = 0;
  for (const auto& at : a.Atom) {
    const int sp = at.Indices[0] - 1;
    if (sp == test) continue;
    for (int tx = -4; tx <= 4; ++tx)
      for (int ty = -4; ty <= 4; ++ty)
        for (int tz = -4; tz <= 4; ++tz) {
          const double f[3] = {at.Coords[0] + tx - static_cast<double>(p[0]),
                               at.Coords[1] + ty - static_cast<double>(p[1]),
                               at.Coords[2] + tz - static_cast<double>(p[2])};
          double d2 = 0;
          for (int r = 0; r < 3; ++r) {
            double v = 0;
            for (int c = 0; c < 3; ++c) v += cell.Cr_Orth_cel[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] * f[c];
            d2 += v * v;
          }
          const double d = std::max(std::sqrt(d2), 1e-4);
          if (d > rcut) continue;
          s += term(sp, d);
          ++n;
        }
  }
  if (count) *count = n;
  return s;
}

// Distance from (0.1, 0, 0) to the image (1.01, 0, 0.455) of O1.
double Distance_check(const bv_test::CRYSTAL_CELL_TYPE& cell) {
  const double f[3] = {0.91, 0.0, 0.455};
  double d2 = 0;
  for (int r = 0; r < 3; ++r) {
    double v = 0;
    for (int c = 0; c < 3; ++c) v += cell.Cr_Orth_cel[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] * f[c];
    d2 += v * v;
  }
  return std::sqrt(d2);
}

brtl::Vec3f point(int i, int j, int k, int nx, int ny, int nz) {
  return {static_cast<float>(i) * (1.0f / nx), static_cast<float>(j) * (1.0f / ny), static_cast<float>(k) * (1.0f / nz)};
}

// The map of a pgrid file: the values after the header, x fastest.
std::vector<std::string> lines_of(const std::string& f) { return bv_test::text_lines(f); }

bool has(const std::vector<std::string>& v, const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); }

// DENSITY_MAP values of a report.
std::vector<float> density(const std::vector<std::string>& rep) {
  std::vector<float> out;
  auto it = std::find(rep.begin(), rep.end(), "DENSITY_MAP");
  if (it == rep.end()) return out;
  for (++it; it != rep.end(); ++it)
    for (float v : bv_test::numbers<float>(*it)) out.push_back(v);
  return out;
}

}  // namespace

// Rock salt seen by a sodium ion: the sum at the sodium site, on a chlorine
// site (d raised to 0.0001), the favourable positions and the report.
TEST(BvsMaps, BondValenceSumMapOfRockSalt) {
  init_err_conf();
  const auto cell = bv_test::make_cell(5.64f, 5.64f, 5.64f);
  const auto spg = bv_test::hall_group("-F 4 2 3");
  ATOMS_CONF_LIST_TYPE a = config({{"Na1", "Na", 1, {0, 0, 0}}, {"Cl1", "Cl", -1, {0.5f, 0.5f, 0.5f}}});
  for (auto& at : a.Atom) at.Site_Mult = 4;
  SET_TABLE_D0_B(a);
  ASSERT_FALSE(err_conf);
  const int n = 8;
  Make_BVS_Map(a, spg, cell, "nacl", n, n, n, "na+1", 4.0f);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  const auto rep = lines_of("nacl.map");
  ASSERT_GT(rep.size(), 20u);
  EXPECT_EQ(rep[0], "BVS Map Calculations using Vantle Program");
  EXPECT_EQ(rep[1], "BVS Map for species NA+1");
  EXPECT_EQ(rep[2], "CELL       5.6400      5.6400      5.6400     90.000  90.000  90.000");
  EXPECT_EQ(rep[3], "SPGR  " + spg.HM_Symbol.tstr());
  EXPECT_EQ(rep[4], " => Global distance cutoff:    4.0000 angstroms");
  EXPECT_TRUE(has(rep, "! List ot atoms  "));
  EXPECT_TRUE(has(rep, "Atom Na1  Na            0.00000     0.00000     0.00000     0.00000     1.00000"));
  EXPECT_TRUE(has(rep, "GRID      8     8     8     0     7     0     7     0     7"));
  const auto map = density(rep);
  ASSERT_EQ(map.size(), static_cast<std::size_t>(n * n * n));
  const double s6 = 6 * std::exp((2.15 - 2.82) / 0.37), s12 = 12 * std::exp((2.15 - 5.64 / std::sqrt(2.0)) / 0.37);
  EXPECT_NEAR(map[0], s6, 5e-4);  // 6 Cl at 2.82 A; the next shell is beyond 4 A
  const std::size_t on_cl = 4 + n * (4 + n * 4);
  EXPECT_NEAR(map[on_cl] / (std::exp(2.1499 / 0.37) + s12), 1.0, 1e-4);
  // The four sodium sites are the best positions (one per 0.8 A).
  auto it = std::find(rep.begin(), rep.end(), "! List ot favourable positions for inserting the species NA+1");
  ASSERT_NE(it, rep.end());
  const std::string val = brtl::fmt::format_line("(f8.3)", {static_cast<float>(s6)});
  for (const char* pos : {"   0.00000   0.00000   0.00000", "   0.50000   0.50000   0.00000",
                          "   0.50000   0.00000   0.50000", "   0.00000   0.50000   0.50000"}) {
    bool found = false;
    for (int r = 1; r <= 4; ++r) found = found || it[r].find(std::string("Position: (") + pos + ")  Valence: " + val) != std::string::npos;
    EXPECT_TRUE(found) << pos;
  }
  EXPECT_TRUE(std::filesystem::exists("nacl_bvs.pgrid"));

  // Counting mode: points away from the valence stay 0; the volume counts
  // the points kept.
  float vol = -1;
  Make_BVS_Map(a, spg, cell, "count", n, n, n, "NA+1", 4.0f, 0.05f, &vol);
  const auto rep2 = lines_of("count.map");
  const auto map2 = density(rep2);
  ASSERT_EQ(map2.size(), map.size());
  int kept = 0;
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (map2[i] != 0.0f) {
      ++kept;
      EXPECT_EQ(map2[i], map[i]);
      EXPECT_LE(std::fabs(map[i] - 1.0f), 0.05f + 1e-4f);
    }
  }
  EXPECT_EQ(kept, 4);
  EXPECT_NEAR(vol, 4 * cell.CellVol / (n * n * n), 1e-3);
  EXPECT_TRUE(has(rep2, brtl::fmt::format_line("(a,f10.4,a)", {"Available volume for ion mobility in the unit cell:",
                                                               vol, " angstroms^3"})));
  EXPECT_TRUE(std::find(rep2.begin(), rep2.end(), "! List ot favourable positions for inserting the species NA+1") ==
              rep2.end());
  // Delta without vol: no volume lines.
  Make_BVS_Map(a, spg, cell, "novol", 2, 2, 2, "NA+1", 4.0f, 0.05f);
  for (const auto& l : lines_of("novol.map")) EXPECT_EQ(l.find("Available volume"), std::string::npos);

  // A 1 x 1 x 1 grid evaluates the origin only.
  Make_BVS_Map(a, spg, cell, "one", 1, 1, 1, "NA+1", 4.0f);
  const auto rep3 = lines_of("one.map");
  EXPECT_TRUE(has(rep3, "GRID      1     1     1     0     0     0     0     0     0"));
  ASSERT_EQ(density(rep3).size(), 1u);
  EXPECT_EQ(density(rep3)[0], map[0]);
}

// Every point of a map of an oblique cell against the plain sum; with
// beta = 120 degrees an image 3.94 A from point (0.1, 0, 0) lies 0.91 of a
// cell away along a, beyond cut-off / a = 0.8.
TEST(BvsMaps, MapsAgreeWithPlainSumsInAnObliqueCell) {
  init_err_conf();
  const auto cell = bv_test::make_cell(5, 5, 5, 90, 120, 90);
  const auto spg = bv_test::hall_group("P 1");
  ATOMS_CONF_LIST_TYPE a = config({{"Li1", "Li", 1, {0.5f, 0.5f, 0.5f}},
                                   {"Mg1", "Mg", 2, {0.3f, 0.7f, 0.1f}},
                                   {"O1", "O", -2, {0.01f, 0.0f, 0.455f}},
                                   {"O2", "O", -2, {0.6f, 0.2f, 0.8f}, 0.5f}});
  SET_TABLE_D0_B(a);
  Set_Table_BVEL_Params(a);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  const int li = species_of(a, "LI+1");
  const int nx = 10, ny = 3, nz = 4;
  const float rc = 4.0f;

  Make_BVS_Map(a, spg, cell, "obl", nx, ny, nz, "LI+1", rc);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  const auto bvs = density(lines_of("obl.map"));
  ASSERT_EQ(bvs.size(), static_cast<std::size_t>(nx * ny * nz));
  auto bvs_term = [&](int sp, double d) { return std::exp((Table_d0(li, sp) - d) / Table_b(li, sp)); };
  std::size_t n = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i, ++n) {
        const auto p = point(i, j, k, nx, ny, nz);
        double want = 0;
        for (const auto& x : a.Atom) {
          if (x.Indices[0] - 1 < a.Num_Cations) continue;  // like ions: repulsion only
          ATOMS_CONF_LIST_TYPE one = a;
          one.Atom = {x};
          want += x.Free_Values[0] * brute(cell, one, li, p, rc, bvs_term);
        }
        EXPECT_NEAR(bvs[n], want, 1e-4 * std::max(1.0, want)) << i << " " << j << " " << k;
      }
  // The image that a reach of cut-off / a would miss.
  EXPECT_LT(Distance_check(cell), rc);

  // Energy landscape over the same grid, every point and term count.
  std::vector<float> nq(static_cast<std::size_t>(a.Num_Species));
  for (int s = 0; s < a.Num_Species; ++s)
    for (const auto& e : BRTL_BVS_Tables::Ion_Data_Table)
      if (e.Species == a.Species[static_cast<std::size_t>(s)]) nq[static_cast<std::size_t>(s)] = e.N_Quantum;
  Map_Array<float> em(2, 2, 2, 7.0f);
  Make_BVEL_Map(a, spg, cell, "obl", nx, ny, nz, "LI+1", rc, std::nullopt, nullptr, nullptr, nullptr, false, &em);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  ASSERT_EQ(em.na, nx);
  ASSERT_EQ(em.nc, nz);
  const auto rep = lines_of("obl.map");
  auto it = std::find(rep.begin(), rep.end(), "    X         Y         Z        Energy(eV)   #Contr.Terms");
  ASSERT_NE(it, rep.end());
  ASSERT_EQ(rep.end() - it, 1 + nx * ny * nz);
  const float qt = 1.0f;
  n = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i, ++n) {
        const auto p = point(i, j, k, nx, ny, nz);
        double want = 0;
        int count = 0;
        for (std::size_t at = 0; at < a.Atom.size(); ++at) {
          const auto& x = a.Atom[at];
          const int sp = x.Indices[0] - 1;
          if (sp == li) continue;
          ATOMS_CONF_LIST_TYPE one = a;
          one.Atom = {x};
          const double o = x.Free_Values[0];
          const double rho = 0.74 * (a.Radius[static_cast<std::size_t>(li)] + a.Radius[static_cast<std::size_t>(sp)]);
          int c = 0;
          want += brute(
              cell, one, li, p, rc,
              [&](int, double d) {
                if (x.Charge > 0) {
                  const double pp = x.Charge * qt * o / std::sqrt(nq[static_cast<std::size_t>(li)] * nq[static_cast<std::size_t>(sp)]);
                  return 14.399645 * (std::erfc(d / rho) / d - std::erfc(rc / rho) / rc) * pp;
                }
                const double e = std::exp(Table_Alpha(li, sp) * (Table_Rmin(li, sp) - d)) - 1;
                return o * Table_D0(li, sp) * (e * e - 1);
              },
              &c);
          count += c;
        }
        EXPECT_NEAR(em.v[n], want, 1e-4 * std::max(1.0, std::fabs(want))) << i << " " << j << " " << k;
        const auto f = bv_test::numbers<double>(it[static_cast<std::ptrdiff_t>(n) + 1]);
        ASSERT_EQ(f.size(), 5u);
        EXPECT_NEAR(f[0], p[0], 1e-5);
        EXPECT_EQ(static_cast<int>(f[4]), count);
      }
}

// Energy landscape of a sodium ion in rock salt: the window results, the
// compact report, an ion at exactly the cut-off.
TEST(BvsMaps, EnergyLandscapeWindowAndReport) {
  init_err_conf();
  const auto cell = bv_test::make_cell(4.0f, 4.0f, 4.0f);
  const auto spg = bv_test::hall_group("P 1");
  // Li test ion; Mg at 2 A of the origin, which is the cut-off; O at 1 A.
  ATOMS_CONF_LIST_TYPE a =
      config({{"Li1", "Li", 1, {0.5f, 0.5f, 0.5f}}, {"Mg1", "Mg", 2, {0.5f, 0, 0}}, {"O1", "O", -2, {0, 0.25f, 0}}});
  Set_Table_BVEL_Params(a);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  float vol = -1, emin = 1, e2 = 0;
  int npix = -1;
  Map_Array<float> em;
  Make_BVEL_Map(a, spg, cell, "w", 4, 4, 4, "LI+1", 2.0f, 0.0f, &vol, &emin, &npix, true, &em);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  EXPECT_EQ(emin, *std::min_element(em.v.begin(), em.v.end()));
  EXPECT_GE(npix, 1);
  EXPECT_NEAR(vol, npix * cell.CellVol / 64, 1e-4);
  const auto rep = lines_of("w.map");
  EXPECT_EQ(rep[0], "BVEL Map Calculations using Vantle Program");
  EXPECT_EQ(rep[1], "BVEL Map for species LI+1");
  EXPECT_TRUE(has(rep, brtl::fmt::format_line("(a,f10.4,a,i8)", {"Minum Energy (in eV):", emin,
                                                                 "  Number of pixels with Emin < Energy < Emin+Delta: ",
                                                                 npix})));
  const auto map = density(rep);
  ASSERT_EQ(map.size(), 64u);
  for (std::size_t i = 0; i < 64; ++i) EXPECT_NEAR(map[i], em.v[i], 1e-4 * std::max(1.0f, std::fabs(em.v[i])));
  // The origin sees Mg at exactly 2 A (a zero Coulomb term) and O at 1 A
  // (plus its image at 3 A, beyond the cut-off).
  const int li = species_of(a, "LI+1"), o = species_of(a, "O-2");
  const double e = std::exp(Table_Alpha(li, o) * (Table_Rmin(li, o) - 1.0)) - 1;
  EXPECT_NEAR(em.v[0], Table_D0(li, o) * (e * e - 1), 1e-5);
  // Omitting one of the window arguments leaves the others untouched.
  Make_BVEL_Map(a, spg, cell, "w2", 4, 4, 4, "LI+1", 2.0f, 0.0f, &vol, &e2, nullptr, true);
  EXPECT_EQ(e2, 0.0f);
  for (const auto& l : lines_of("w2.map")) EXPECT_EQ(l.find("Minum Energy"), std::string::npos);
  // No report without the flag; the grid file always.
  std::filesystem::remove("w3.map");
  Make_BVEL_Map(a, spg, cell, "w3", 2, 2, 2, "LI+1", 2.0f);
  EXPECT_FALSE(std::filesystem::exists("w3.map"));
  EXPECT_TRUE(std::filesystem::exists("w3_bvel.pgrid"));
}

// More than 32767 terms at a point: a 2 A cell and a 40 A cut-off.
TEST(BvsMaps, TermCountsBeyondSixteenBits) {
  init_err_conf();
  const auto cell = bv_test::make_cell(2, 2, 2);
  ATOMS_CONF_LIST_TYPE a = config({{"Li1", "Li", 1, {0, 0, 0}}, {"O1", "O", -2, {0.5f, 0.5f, 0.5f}}});
  Set_Table_BVEL_Params(a);
  ASSERT_FALSE(err_conf);
  Make_BVEL_Map(a, bv_test::hall_group("P 1"), cell, "big", 1, 1, 1, "LI+1", 40.0f, std::nullopt, nullptr, nullptr,
                nullptr, false);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  const auto rep = lines_of("big.map");
  const auto f = bv_test::numbers<double>(rep.back());
  ASSERT_EQ(f.size(), 5u);
  // Images (1, 1, 1) + 2 (u, v, w) A within 40 A: (2u+1)^2 + ... <= 1600.
  long want = 0;
  for (int u = -21; u <= 21; ++u)
    for (int v = -21; v <= 21; ++v)
      for (int w = -21; w <= 21; ++w)
        if ((2 * u + 1) * (2 * u + 1) + (2 * v + 1) * (2 * v + 1) + (2 * w + 1) * (2 * w + 1) <= 1600) ++want;
  EXPECT_GT(want, 32767);
  EXPECT_EQ(static_cast<long>(f[4]), want);
}

TEST(BvsMaps, Errors) {
  const auto cell = bv_test::make_cell(4, 4, 4);
  const auto spg = bv_test::hall_group("P 1");
  ATOMS_CONF_LIST_TYPE a = config({{"Li1", "Li", 1, {0, 0, 0}}, {"O1", "O", -2, {0.5f, 0, 0}}});
  SET_TABLE_D0_B(a);
  Set_Table_BVEL_Params(a);
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string mess;
  };
  const std::string far = " => The distance cutoff " + brtl::fmt::format_line("(g0)", {1.0e6f}) +
                          " A reaches too many images of the atoms of the cell";
  ATOMS_CONF_LIST_TYPE unindexed = a;
  unindexed.Atom[1].Indices[0] = 0;
  ATOMS_CONF_LIST_TYPE unsigned_key = a;
  unsigned_key.Species[0] = "LI";
  const std::vector<Case> cases = {
      {"bvs unknown species", [&] { Make_BVS_Map(a, spg, cell, "e1", 2, 2, 2, "Na+1 ", 3.0f); },
       "The point atom Na+1  is not in the Species Table"},
      {"bvel unknown species", [&] { Make_BVEL_Map(a, spg, cell, "e1", 2, 2, 2, "K+1", 3.0f); },
       "The point atom K+1 is not in the Species Table"},
      {"bvs image without species", [&] { Make_BVS_Map(unindexed, spg, cell, "e1", 2, 2, 2, "LI+1", 3.0f); },
       "The atom O1 is not in the Species Table"},
      {"bvel image without species", [&] { Make_BVEL_Map(unindexed, spg, cell, "e1", 2, 2, 2, "LI+1", 3.0f); },
       "The atom O1 is not in the Species Table"},
      {"bvs cut-off far beyond the cell", [&] { Make_BVS_Map(a, spg, cell, "e1", 2, 2, 2, "LI+1", 1.0e6f); }, far},
      {"bvel cut-off far beyond the cell", [&] { Make_BVEL_Map(a, spg, cell, "e1", 2, 2, 2, "LI+1", 1.0e6f); }, far},
      {"bvel cut-off not a number", [&] { Make_BVEL_Map(a, spg, cell, "e1", 2, 2, 2, "LI+1", std::nanf("")); },
       " => The distance cutoff is not a number"},
      {"bvs key without a sign", [&] { Make_BVS_Map(unsigned_key, spg, cell, "e1", 2, 2, 2, "li", 3.0f); },
       "No valence can be read from the species LI"},
  };
  for (const Case& c : cases) {
    init_err_conf();
    std::filesystem::remove("e1.map");
    c.run();
    EXPECT_TRUE(err_conf) << c.what;
    EXPECT_EQ(err_conf_mess.tstr(), c.mess) << c.what;
    EXPECT_FALSE(std::filesystem::exists("e1.map")) << c.what;
  }
  // No atoms or an empty grid: nothing, no error; a map passed in is released.
  init_err_conf();
  Map_Array<float> em(2, 2, 2);
  Make_BVEL_Map(a, spg, cell, "e2", 0, 2, 2, "LI+1", 3.0f, std::nullopt, nullptr, nullptr, nullptr, true, &em);
  Make_BVS_Map(a, spg, cell, "e2", 2, 2, 0, "LI+1", 3.0f);
  EXPECT_FALSE(err_conf);
  EXPECT_EQ(em.size(), 0u);
  EXPECT_FALSE(std::filesystem::exists("e2.map"));
}

// A like ion without a principal quantum number (AU+2 has no record in the
// ion table) would make the Coulomb factor 1/sqrt(n_T n) infinite.
TEST(BvsMaps, CoulombTermWithoutQuantumNumberIsRefused) {
  init_err_conf();
  const auto cell = bv_test::make_cell(4, 4, 4);
  ATOMS_CONF_LIST_TYPE a =
      config({{"Li1", "Li", 1, {0, 0, 0}}, {"Au1", "Au", 2, {0.5f, 0.5f, 0}}, {"O1", "O", -2, {0.5f, 0, 0}}});
  const std::vector<std::string> lines = {"AU+2 O-2 6 2.0 8.0 1.0 2.1 1.9"};
  Set_Table_BVEL_Params(a, 1, lines);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  std::filesystem::remove("au_bvel.pgrid");
  Make_BVEL_Map(a, bv_test::hall_group("P 1"), cell, "au", 2, 2, 2, "LI+1", 3.0f);
  EXPECT_TRUE(err_conf);
  EXPECT_EQ(err_conf_mess.tstr(), "No principal quantum number for the species AU+2: the Coulomb term of the energy "
                                  "map is undefined");
  EXPECT_FALSE(std::filesystem::exists("au_bvel.pgrid"));
  // The attraction alone needs none: the oxide ion as test species is fine.
  init_err_conf();
  Make_BVEL_Map(a, bv_test::hall_group("P 1"), cell, "au", 2, 2, 2, "O-2", 3.0f);
  EXPECT_FALSE(err_conf) << err_conf_mess.tstr();
}

// The atoms' labels are text: atoms labelled "inf" and "NaN" are listed in
// both reports with their labels, the reports in place and no fault of the
// run (each was refused with status 1); a value that is not finite beside a
// label is still a fault.
TEST(BvsMaps, LabelsOfNonFiniteWordsAreWrittenAsText) {
  const auto cell = bv_test::make_cell(4.0f, 4.0f, 4.0f);
  const auto spg = bv_test::hall_group("P 1");
  struct Case {
    const char* what;
    std::function<void(ATOMS_CONF_LIST_TYPE&)> map;
    const char* file;
    std::vector<std::string> starts;  // starts of lines of the report
  };
  const Case cases[] = {
      {"bond-valence sums", [&](ATOMS_CONF_LIST_TYPE& a) {
         SET_TABLE_D0_B(a);
         Make_BVS_Map(a, spg, cell, "labels", 2, 2, 2, "LI+1", 3.0f);
       }, "labels.map", {"Atom inf  Mg", "Atom NaN  O"}},
      {"bond-valence energies", [&](ATOMS_CONF_LIST_TYPE& a) {
         Set_Table_BVEL_Params(a);
         Make_BVEL_Map(a, spg, cell, "labels_e", 2, 2, 2, "LI+1", 2.0f, 0.0f, nullptr, nullptr, nullptr, true);
       }, "labels_e.map", {"Atom    inf     Mg", "Atom    NaN      O", "    1 Atom    inf", "    2 Atom    NaN"}},
  };
  for (const bool bad_value : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (bad_value ? ", a value that is not finite" : ""));
      init_err_conf();
      brtl::units::clear_write_fault();
      ATOMS_CONF_LIST_TYPE a =
          config({{"Li1", "Li", 1, {0.5f, 0.5f, 0.5f}}, {"inf", "Mg", 2, {0.5f, 0, 0}}, {"NaN", "O", -2, {0, 0.25f, 0}}});
      if (bad_value) a.Atom[1].Biso = std::nanf("");
      std::filesystem::remove(c.file);
      c.map(a);
      EXPECT_FALSE(err_conf) << err_conf_mess.tstr();
      EXPECT_EQ(brtl::units::write_fault_message().find("not finite") != std::string::npos, bad_value)
          << brtl::units::write_fault_message();
      EXPECT_EQ(std::filesystem::exists(c.file), !bad_value);
      if (bad_value) continue;
      const auto rep = lines_of(c.file);
      for (const std::string& s : c.starts)
        EXPECT_TRUE(std::any_of(rep.begin(), rep.end(), [&](const std::string& l) { return l.rfind(s, 0) == 0; }))
            << s << "\n" << ::testing::PrintToString(rep);
    }
  }
  brtl::units::clear_write_fault();
}
