// |F| of one structure in 30 space groups for four radiations (X-rays at
// Cu and Mo K-alpha, neutrons, electrons) against the committed values of
// the list calculation (tests/data/sf_group_table.txt).  The reflections run
// to moderate indices and include a few far ones, where the phase
// h.x + h.t is large and its reduction to one turn matters.  The committed
// values were written by this test itself (BRTL_SF_TABLE_WRITE=<file>
// writes the table instead of comparing); they hold the calculation fixed
// to within 1e-5 of |F| (plus 1e-6 of F(000)) while the kernel of the sums
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_env.h"
#include "brtl_wide.h"

namespace SF = BRTL_Structure_Factors;
using namespace BRTL_Structure_Factors;

namespace {

struct Group {
  const char* symbol;
  Vec3f cell, angles;
};

constexpr Vec3f tric{7.1f, 8.3f, 9.2f}, tric_a{81.0f, 77.0f, 69.0f};
constexpr Vec3f mono_a{90.0f, 103.0f, 90.0f}, right{90.0f, 90.0f, 90.0f}, hexa{90.0f, 90.0f, 120.0f};
constexpr Vec3f tetr{7.1f, 7.1f, 9.2f}, cub{8.3f, 8.3f, 8.3f};

const Group groups[] = {
    {"P 1", tric, tric_a},          {"P -1", tric, tric_a},         {"P 21", tric, mono_a},
    {"C 2", tric, mono_a},          {"P c", tric, mono_a},          {"P 21/c", tric, mono_a},
    {"C 2/c", tric, mono_a},        {"P 21 21 21", tric, right},    {"P n a 21", tric, right},
    {"P b c a", tric, right},       {"P n m a", tric, right},       {"C m c m", tric, right},
    {"F d d d", tric, right},       {"I b a m", tric, right},       {"P 41", tetr, right},
    {"I 41/a", tetr, right},        {"P 42/m n m", tetr, right},    {"P 4/n b m", tetr, right},
    {"I 41/a m d", tetr, right},    {"P -4 21 c", tetr, right},     {"R 3", tetr, hexa},
    {"R -3 c", tetr, hexa},         {"P 31 2 1", tetr, hexa},       {"P 61 2 2", tetr, hexa},
    {"P 63/m m c", tetr, hexa},     {"P 21 3", cub, right},         {"P a -3", cub, right},
    {"F m -3 m", cub, right},       {"F d -3 m", cub, right},       {"I a -3 d", cub, right},
};

struct Radiation {
  const char* name;
  const char* mode;
  float lambda;
};
const Radiation radiations[] = {
    {"XRA-Cu", "XRA", 1.5406f}, {"XRA-Mo", "XRA", 0.7107f}, {"NUC", "NUC", 1.5406f}, {"ELE", "ELE", 0.0251f}};

ATOM_TYPE atom(const char* el, Vec3f x, float occ, float b) {
  ATOM_TYPE a;
  a.Label = el;
  a.Chem_Symbol = el;
  a.Scat_Symbol = el;
  a.Coords = x;
  a.Occ = occ;
  a.Biso = b;
  return a;
}

ATOM_LIST_TYPE structure() {
  ATOM_LIST_TYPE l;
  auto fe = atom("Fe", {0.1234f, 0.2345f, 0.3456f}, 1.0f, 0.0f);
  fe.Thermal_Kind = "aniso";
  fe.Aniso = {0.004f, 0.003f, 0.0025f, 0.0004f, 0.0006f, -0.0003f};
  auto c = atom("C", {0.8712f, 0.4113f, 0.0377f}, 1.0f, 0.0f);
  c.Thermal_Kind = "aniso";
  c.Aniso = {0.006f, 0.005f, 0.004f, -0.0005f, 0.0003f, 0.0002f};
  l.Atoms = {fe, atom("Si", {0.4321f, 0.0567f, 0.7891f}, 0.8f, 0.9f), atom("O", {0.2217f, 0.6803f, 0.1109f}, 1.0f, 1.4f),
             c, atom("Na", {0.6531f, 0.9127f, 0.5549f}, 0.5f, 2.1f)};
  l.Atom_Count = static_cast<int>(l.Atoms.size());
  return l;
}

// h in -4..4, k and l in 0..4 (not 000), then far reflections.
REFLECTION_LIST_TYPE reflections(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell) {
  std::vector<Vec3i> hs;
  for (int h = -4; h <= 4; ++h)
    for (int k = 0; k <= 4; ++k)
      for (int l = 0; l <= 4; ++l)
        if (h != 0 || k != 0 || l != 0) hs.push_back({h, k, l});
  for (Vec3i h : {Vec3i{17, -11, 23}, Vec3i{-29, 31, 7}, Vec3i{40, 50, 60}, Vec3i{-37, 23, -51}, Vec3i{63, 1, -2},
                  Vec3i{5, 77, 19}})
    hs.push_back(h);
  REFLECTION_LIST_TYPE r;
  for (const Vec3i& h : hs) {
    REFLECTION_TYPE x;
    x.H = h;
    float s2 = 0.0f;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s2 += static_cast<float>(h[i]) * cell.GR[i][j] * static_cast<float>(h[j]);
    x.Stl = 0.5f * std::sqrt(s2);
    r.Ref.push_back(x);
  }
  r.NRef = static_cast<int>(r.Ref.size());
  return r;
}

// n atoms: the five of the structure in turn, each shifted a little more.
ATOM_LIST_TYPE more_atoms(int n) {
  const ATOM_LIST_TYPE base = structure();
  ATOM_LIST_TYPE atoms;
  for (int k = 0; k < n; ++k) {
    ATOM_TYPE a = base.Atoms[static_cast<std::size_t>(k % 5)];
    for (int c = 0; c < 3; ++c) a.Coords[c] += 0.0173f * static_cast<float>(k / 5 + c);
    atoms.Atoms.push_back(a);
  }
  atoms.Atom_Count = n;
  return atoms;
}

std::string case_name(const Group& g, const Radiation& r) {
  std::string s = g.symbol;
  std::replace(s.begin(), s.end(), ' ', '_');
  return s + " " + r.name;
}

// F(000) and |F| of every reflection of one case.
struct Result {
  float f000 = 0.0f;
  std::vector<float> F;
  SF::ListTable ajh, bjh;  // the operator sums of the list
  SF::ListTable oth;
};

Result compute(const Group& gr, const Radiation& rad, const ATOM_LIST_TYPE& atoms = structure()) {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell(gr.cell, gr.angles, cell);
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(gr.symbol, g);
  EXPECT_GT(g.Num_Ops, 0) << gr.symbol;
  Result res;
  REFLECTION_LIST_TYPE zero;
  zero.NRef = 1;
  zero.Ref.resize(1);
  SF::Init_Form_Factor_Tables(zero, atoms, g, rad.mode, rad.lambda);
  SF::Structure_Factors(atoms, g, zero, rad.mode, rad.lambda);
  res.f000 = zero.Ref[0].Fcalc;
  REFLECTION_LIST_TYPE refl = reflections(cell);
  SF::Init_Form_Factor_Tables(refl, atoms, g, rad.mode, rad.lambda);
  EXPECT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
  SF::Structure_Factors(atoms, g, refl, rad.mode, rad.lambda);
  for (int i = 0; i < refl.NRef; ++i) res.F.push_back(refl.Ref[i].Fcalc);
  SF::settle_tables(true, true, true);
  res.ajh = SF::AJH;
  res.bjh = SF::BJH;
  res.oth = SF::OTH;
  return res;
}

std::map<std::string, std::vector<float>> committed() {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/sf_group_table.txt");
  std::map<std::string, std::vector<float>> t;
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    if (line.rfind("CASE ", 0) == 0) {
      std::string key, sym, rad;
      is >> key >> sym >> rad;
      name = sym + " " + rad;
      t[name];
      continue;
    }
    for (float v; is >> v;) t[name].push_back(v);
  }
  return t;
}

}  // namespace

TEST(GroupTable, ModulusWithin1e5OfCommittedValues) {
  if (auto out = brtl::env::get("BRTL_SF_TABLE_WRITE")) {
    std::FILE* f = std::fopen(out->c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "# |F| of the list calculation: tests/test_group_table.cpp (BRTL_SF_TABLE_WRITE)\n");
    for (const Group& g : groups)
      for (const Radiation& r : radiations) {
        const Result res = compute(g, r);
        std::fprintf(f, "CASE %s\n", case_name(g, r).c_str());
        for (std::size_t i = 0; i < res.F.size(); ++i)
          std::fprintf(f, "%.8e%c", res.F[i], (i % 8 == 7 || i + 1 == res.F.size()) ? '\n' : ' ');
      }
    std::fclose(f);
    GTEST_SKIP() << "table written to " << *out;
  }
  const auto table = committed();
  ASSERT_EQ(table.size(), std::size(groups) * std::size(radiations));
  double worst = 0.0;
  std::string worst_at;
  for (const Group& g : groups)
    for (const Radiation& r : radiations) {
      const std::string name = case_name(g, r);
      const auto it = table.find(name);
      ASSERT_NE(it, table.end()) << name;
      const Result res = compute(g, r);
      ASSERT_EQ(res.F.size(), it->second.size()) << name;
      int bad = 0;
      for (std::size_t i = 0; i < res.F.size(); ++i) {
        const double want = it->second[i], got = res.F[i];
        // 1e-5 of |F|, and 1e-6 of F(000) besides: the phase of a term is
        // only as exact as its single-precision bracket h.x + h.t (an error
        // of up to some 1e-5 turns at these indices), which weak and absent
        // reflections show in their last digits.
        const double tol = 1e-5 * want + 1e-6 * static_cast<double>(res.f000);
        const double rel = std::abs(got - want) / tol;
        if (rel > worst) worst = rel, worst_at = name + " #" + std::to_string(i);
        if (rel > 1.0 && ++bad <= 3) ADD_FAILURE() << name << " reflection " << i << ": " << got << " vs " << want;
      }
    }
  std::printf("largest change of |F| in units of its tolerance: %.3g (%s)\n", worst, worst_at.c_str());
}

// The operator sums run on the wide road (AVX2 with fused multiply-adds)
// where the processor has it and on the portable road otherwise.  The two
// round differently, so they agree within the rounding of single-precision
// sums: an operator sum of an atom within a few units in the last place of
// the sum of its terms' sizes (at most 1 each, so at most the number of
// operators summed), |F| within as much of F(000) (the sum of the sizes of
// its terms, the scattering lengths and factors of this structure being
// positive).  The tests above hold on either road.
TEST(GroupTable, WideAndPortableRoadsAgreeWithinRounding) {
  std::printf("wide road available: %s\n", brtl::wide_road() ? "yes" : "no");
  constexpr double ulp = 1.0 / (1 << 23), units = 4.0;
  double worst_sum = 0.0, worst_f = 0.0;
  for (const Group& g : groups)
    for (const Radiation& r : radiations) {
      const std::string name = case_name(g, r);
      const Result wide = compute(g, r);
      const double nops = SF::tab_nops;
      brtl::set_portable_road(true);
      const Result portable = compute(g, r);
      brtl::set_portable_road(false);
      ASSERT_EQ(wide.F.size(), portable.F.size()) << name;
      ASSERT_EQ(wide.ajh.size(), portable.ajh.size()) << name;
      ASSERT_EQ(wide.bjh.size(), portable.bjh.size()) << name;
      int bad = 0;
      for (std::size_t i = 0; i < wide.ajh.size(); ++i) {
        const double d = std::max(std::abs(wide.ajh[i] - portable.ajh[i]), std::abs(wide.bjh[i] - portable.bjh[i])) /
                         (nops * ulp);
        worst_sum = std::max(worst_sum, d);
        if (d > units && ++bad <= 3)
          ADD_FAILURE() << name << " operator sum " << i << ": " << wide.ajh[i] << ", " << wide.bjh[i] << " vs "
                        << portable.ajh[i] << ", " << portable.bjh[i];
      }
      for (std::size_t i = 0; i < wide.F.size(); ++i) {
        const double d = std::abs(wide.F[i] - portable.F[i]) / (static_cast<double>(wide.f000) * ulp);
        worst_f = std::max(worst_f, d);
        if (d > units && ++bad <= 6)
          ADD_FAILURE() << name << " reflection " << i << ": " << wide.F[i] << " vs " << portable.F[i];
      }
    }
  std::printf("largest difference of the roads in units in the last place of the sums of sizes: operator sums %.3g, "
              "|F| %.3g\n", worst_sum, worst_f);
}

// Where the processor has AVX-512 the sums and the thermal factors run
// sixteen atoms at a time and the last atoms on the wide road, and sixteen
// reflections are combined side by side: every value is that of the wide
// road alone, bit for bit, for lists of fewer than sixteen atoms and of
// sixteen and a rest, with and without sines (a centre off the origin, at
// it, none) and for every radiation.
TEST(GroupTable, WiderRoadGivesTheValuesOfTheWideRoad) {
  if (!brtl::wider_road()) GTEST_SKIP() << "the processor has no AVX-512: there is no wider road to compare";
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  };
  const char* some[] = {"P 1", "P 21/c", "P 4/n b m", "F d -3 m"};
  for (int natoms : {5, 37}) {
    const ATOM_LIST_TYPE atoms = more_atoms(natoms);
    for (const Group& g : groups)
      for (const Radiation& r : radiations) {
        if (std::find_if(std::begin(some), std::end(some), [&](const char* x) { return std::string_view(x) == g.symbol; }) ==
            std::end(some))
          continue;
        const std::string name = case_name(g, r) + " " + std::to_string(natoms) + " atoms";
        const Result wider = compute(g, r, atoms);
        brtl::set_wider_road(false);
        const Result wide = compute(g, r, atoms);
        brtl::set_wider_road(true);
        EXPECT_TRUE(same(wider.F, wide.F)) << name;
        EXPECT_TRUE(same(wider.ajh, wide.ajh) && same(wider.bjh, wide.bjh)) << name;
        EXPECT_TRUE(same(wider.oth, wide.oth)) << name;
      }
  }
}

// The list calculation combines several reflections side by side in the
// lanes of a vector (sixteen with AVX-512, eight with AVX2): each gets, bit
// for bit, what the combination routines give it alone from the same tables
// (one reflection after the other), for 5 and 37 atoms (a block of eight or
// sixteen and a rest), a list whose length leaves a rest of reflections,
// with and without sines, for every radiation and on every road.
TEST(GroupTable, SideBySideCombinationGivesEachReflectionItsOwnResult) {
  const char* some[] = {"P 1", "P 21/c", "C 2/c", "P 4/n b m", "F d -3 m"};
  struct Road {
    const char* name;
    bool portable, wider;
  };
  for (const Road road : {Road{"wider", false, true}, Road{"wide", false, false}, Road{"portable", true, false}}) {
    if (road.wider && !brtl::wider_road()) continue;
    brtl::set_portable_road(road.portable);
    brtl::set_wider_road(road.wider);
    for (int natoms : {5, 37}) {
      const ATOM_LIST_TYPE atoms = more_atoms(natoms);
      for (const char* symbol : some) {
        const Group& gr = *std::find_if(std::begin(groups), std::end(groups),
                                        [&](const Group& x) { return std::string_view(x.symbol) == symbol; });
        BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
        BRTL_Crystal_Metrics::set_crystal_cell(gr.cell, gr.angles, cell);
        SPACE_GROUP_TYPE g;
        BRTL_Crystallographic_Symmetry::Set_SpaceGroup(gr.symbol, g);
        for (const Radiation& rad : radiations) {
          const std::string name = std::string(road.name) + " road, " + case_name(gr, rad) + ", " +
                                   std::to_string(natoms) + " atoms";
          REFLECTION_LIST_TYPE refl = reflections(cell);
          ASSERT_NE(refl.NRef % 16, 0) << "the list is to leave a rest";
          SF::Init_Form_Factor_Tables(refl, atoms, g, rad.mode, rad.lambda);
          SF::Structure_Factors(atoms, g, refl, rad.mode, rad.lambda);
          ASSERT_FALSE(SF::err_sfac) << name << ": " << SF::err_sfac_mess.tstr();
          REFLECTION_LIST_TYPE alone = refl;
          for (auto& r : alone.Ref) r.Fcalc = r.FReal = r.FImag = r.Phase = -1.0f;
          if (std::string_view(rad.mode) == "NUC")
            SF::Combine_Neutron_Sums(alone, atoms, g.Centred);
          else
            SF::Combine_Xray_Sums(alone, atoms, g.Centred);
          int bad = 0;
          for (int i = 0; i < refl.NRef; ++i) {
            const REFLECTION_TYPE &x = refl.Ref[i], &y = alone.Ref[i];
            const float got[] = {x.Fcalc, x.FReal, x.FImag, x.Phase}, want[] = {y.Fcalc, y.FReal, y.FImag, y.Phase};
            if (std::memcmp(got, want, sizeof got) != 0 && ++bad <= 3)
              ADD_FAILURE() << name << ", reflection " << i << ": " << x.FReal << " " << x.FImag << " against "
                            << y.FReal << " " << y.FImag;
          }
        }
      }
    }
  }
  brtl::set_portable_road(false);
  brtl::set_wider_road(true);
}

// The form factors of the atoms (AF0) are the same on every road, bit for
// bit, whether the species' values are picked by a permutation (at most
// eight species on the wide road, sixteen on the wider) or gathered (more),
// for a list of atoms that leaves a rest after the blocks of eight.
TEST(GroupTable, FormFactorColumnsAreTheSameOnEveryRoad) {
  const char* elements[] = {"Fe", "Si", "O", "C", "Na", "Mg", "Al", "K", "Ca", "Ti", "Mn", "Zn", "Ba",
                            "Sr", "Cu", "Ni", "Co", "Cl", "S", "P"};
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 21/c", g);
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell(tric, mono_a, cell);
  for (int nspecies : {3, 8, 11, 20})
    for (int natoms : {5, 37}) {
      ATOM_LIST_TYPE atoms;
      for (int k = 0; k < natoms; ++k)
        atoms.Atoms.push_back(atom(elements[k % nspecies], {0.01f * static_cast<float>(k), 0.3f, 0.7f}, 1.0f, 0.5f));
      atoms.Atom_Count = natoms;
      std::vector<SF::ListTable> af0;
      // the widest road the processor has, the AVX2 road, the portable one
      for (int road : {0, 1, 2}) {
        brtl::set_wider_road(road == 0);
        brtl::set_portable_road(road == 2);
        REFLECTION_LIST_TYPE refl = reflections(cell);
        SF::Init_Form_Factor_Tables(refl, atoms, g, "XRA", 1.5406f);
        SF::Structure_Factors(atoms, g, refl, "XRA", 1.5406f);
        ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
        SF::settle_tables(true, true, true);
        af0.push_back(SF::AF0);
      }
      brtl::set_portable_road(false);
      brtl::set_wider_road(true);
      for (int road : {0, 1}) {
        ASSERT_EQ(af0[road].size(), af0[2].size());
        EXPECT_EQ(std::memcmp(af0[road].data(), af0[2].data(), af0[2].size() * sizeof(float)), 0)
            << (road == 0 ? "widest" : "AVX2") << " road, " << nspecies << " species, " << natoms << " atoms";
      }
    }
}

// A list in which no atom has a Biso takes its occupancies as the thermal
// column: the same values as the exponentials of zero on every road.
TEST(GroupTable, ThermalColumnWithoutBisoIsTheOccupancies) {
  ATOM_LIST_TYPE atoms = structure();
  for (auto& a : atoms.Atoms) a.Biso = 0.0f;
  const Group& g = groups[5];  // P 21/c
  for (bool portable : {false, true}) {
    brtl::set_portable_road(portable);
    const Result res = compute(g, radiations[0], atoms);
    const std::size_t nat = atoms.Atoms.size();
    std::vector<float> occ(nat), biso(nat, 0.0f), want(nat);
    for (std::size_t k = 0; k < nat; ++k) occ[k] = atoms.Atoms[k].Occ;
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    BRTL_Crystal_Metrics::set_crystal_cell(g.cell, g.angles, cell);
    const REFLECTION_LIST_TYPE refl = reflections(cell);
    ASSERT_EQ(res.oth.size(), nat * static_cast<std::size_t>(refl.NRef));
    for (int i = 0; i < refl.NRef; ++i) {
      SF::thermal_column(static_cast<int>(nat), occ.data(), biso.data(), refl.Ref[i].Stl, want.data());
      ASSERT_EQ(std::memcmp(want.data(), res.oth.data() + i * nat, nat * sizeof(float)), 0) << "reflection " << i;
    }
  }
  brtl::set_portable_road(false);
}
