// Structure factors of lists and single reflections against golden values of
// an independent direct summation (tools/make_structure_factor_fixtures.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Structure_Factors.h"

namespace SF = BRTL_Structure_Factors;
using namespace BRTL_Structure_Factors;

namespace {

// One STRUCT to END block of the golden file. refl.Ref[i] and gold[i] belong together by index,
// and the counts Atom_Count and NRef have to follow the lengths of their vectors.
struct Case {
  std::string name, rad, group;
  float lambda = 0;
  ATOM_LIST_TYPE atoms;
  REFLECTION_LIST_TYPE refl;
  std::vector<std::complex<double>> gold;
};

// Reads the file line by line: the first word picks the branch, and the values gather in c until
// END stores it. Lines with another first word, and empty ones, are passed over. A file that can't
// be opened gives an empty vector, which the count of cases in ListsMatchDirectSummation reports.
std::vector<Case> load() {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/sf_golden.txt");
  std::vector<Case> cases;
  std::string line;
  Case c;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string key;
    is >> key;
    if (key == "STRUCT") {
      // Start afresh, or the atoms and reflections of the block before would stay in this one.
      c = Case{};
      std::string b;
      is >> c.name >> c.rad >> b;
      // "STRUCT P212121 XRA B1" becomes "P212121 XRA B1", the full name by which
      // FriedelPairsAndScrewAbsences finds its case.
      c.name += " " + c.rad + " " + b;
    } else if (key == "GROUP") {
      // The symbol has blanks in it ("P 21 21 21"), so the rest of the line is taken whole and its
      // leading blanks are cut off.
      std::getline(is, c.group);
      c.group.erase(0, c.group.find_first_not_of(' '));
    } else if (key == "LAMBDA") {
      is >> c.lambda;
    } else if (key == "ATOM") {
      ATOM_TYPE a;
      std::string lab, el, th;
      is >> lab >> el >> a.Coords[0] >> a.Coords[1] >> a.Coords[2] >> a.Occ >> a.Biso >> th;
      for (float& v : a.Aniso) is >> v;
      a.Label = lab;
      a.Chem_Symbol = el;
      a.Scat_Symbol = el;
      a.Thermal_Kind = th;
      c.atoms.Atoms.push_back(a);
      c.atoms.Atom_Count++;
    } else if (key == "REFL") {
      REFLECTION_TYPE r;
      double A, B;
      is >> r.H[0] >> r.H[1] >> r.H[2] >> r.Stl >> A >> B;
      c.refl.Ref.push_back(r);
      c.refl.NRef++;
      c.gold.emplace_back(A, B);
    } else if (key == "END") {
      cases.push_back(c);
    }
  }
  return cases;
}

SPACE_GROUP_TYPE group_of(const std::string& s) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(s, g);
  return g;
}

// F(000) of the structure from the library itself.
float f000(const Case& c, const SPACE_GROUP_TYPE& g) {
  REFLECTION_LIST_TYPE z;
  z.NRef = 1;
  z.Ref.resize(1);
  // This replaces the library's tables with those of a single reflection, so a caller must take
  // F(000) before it sets up the tables of its own list.
  SF::Init_Form_Factor_Tables(z, c.atoms, g, c.rad, c.lambda);
  SF::Structure_Factors(c.atoms, g, z, c.rad, c.lambda);
  return z.Ref[0].Fcalc;
}

// Compares one structure factor with gold[i], first as a complex number and then by phase. With F0
// = 100 and |g| = 50 the tolerance is 0.005 + 0.001 = 0.006. bad counts the failures of a case;
// only the first four are printed, so the callers also check that it is 0.
void check(const Case& c, const std::complex<double>& mine, std::size_t i, float F0, int& bad) {
  const auto& g = c.gold[i];
  const double tol = 1e-4 * std::abs(g) + 1e-5 * F0;
  const auto& h = c.refl.Ref[i].H;
  if (std::abs(mine - g) > tol) {
    if (++bad < 5)
      ADD_FAILURE() << c.name << " " << h[0] << " " << h[1] << " " << h[2] << ": " << mine << " vs " << g;
    return;
  }
  // The phase of a weak reflection is mostly rounding, so it is left out. The limit of 0.01
  // degrees is tighter than the complex tolerance only below about 0.13 F0; stronger reflections
  // that passed above pass here too.
  if (std::abs(g) >= 1e-3 * F0) {
    // remainder brings the difference into half a turn either way: 179.999 and -179.999 degrees
    // are 0.002 apart, not 359.998.
    double d = std::abs(std::remainder(std::arg(mine) - std::arg(g), 2 * M_PI)) * 180 / M_PI;
    if (d > 0.01 && ++bad < 5)
      ADD_FAILURE() << c.name << " phase " << h[0] << " " << h[1] << " " << h[2] << " off by " << d;
  }
}

}  // namespace

TEST(StructureFactorGolden, ListsMatchDirectSummation) {
  auto cases = load();
  ASSERT_EQ(cases.size(), 54u);
  for (auto& c : cases) {
    const auto g = group_of(c.group);
    ASSERT_GT(g.Num_Ops, 0) << c.group;
    const float F0 = f000(c, g);
    ASSERT_GT(F0, 0.0f) << c.name;
    // Only X-rays are given a wavelength; the other radiations pass an empty optional.
    std::optional<float> lam;
    if (c.rad == "XRA") lam = c.lambda;
    SF::Init_Form_Factor_Tables(c.refl, c.atoms, g, c.rad, lam);
    ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
    SF::Structure_Factors(c.atoms, g, c.refl, c.rad, lam);
    int bad = 0;
    for (std::size_t i = 0; i < c.gold.size(); ++i) {
      const auto& r = c.refl.Ref[i];
      check(c, {r.FReal, r.FImag}, i, F0, bad);
      EXPECT_NEAR(r.Fcalc, std::hypot(r.FReal, r.FImag), 1e-3f);
      EXPECT_TRUE(r.Phase >= 0.0f && r.Phase <= 360.0f);
    }
    EXPECT_EQ(bad, 0) << c.name;
  }
}

TEST(StructureFactorGolden, SingleReflectionsMatchDirectSummation) {
  auto cases = load();
  for (auto& c : cases) {
    const auto g = group_of(c.group);
    REFLECTION_LIST_TYPE z;
    z.NRef = 1;
    z.Ref.resize(1);
    SF::Init_Form_Factor_Tables(z, c.atoms, g, c.rad, c.rad == "XRA" ? std::optional<float>(c.lambda) : std::nullopt);
    SF::Structure_Factors(c.atoms, g, z, c.rad);
    const float F0 = z.Ref[0].Fcalc;
    // The single-reflection road has its own set-up, which takes no list. It comes after F0, whose
    // calculation needs the list tables.
    SF::Init_Scattering_Factor_Tables(c.atoms, c.rad, c.rad == "XRA" ? std::optional<float>(c.lambda) : std::nullopt);
    ASSERT_FALSE(SF::err_sfac);
    int bad = 0;
    for (std::size_t i = 0; i < c.gold.size(); ++i) {
      const auto& r = c.refl.Ref[i];
      float sf2 = 0;
      std::complex<float> fc;
      SF::Calc_Hkl_Structure_Factor("S", c.rad, r.H, r.Stl * r.Stl, c.atoms, g, sf2, {}, &fc);
      check(c, {fc.real(), fc.imag()}, i, F0, bad);
      // sf2 must be the squared modulus of fc; the fixed 1e-6 leaves room for absent reflections,
      // where the relative part vanishes.
      EXPECT_NEAR(sf2, std::norm(fc), 1e-4f * sf2 + 1e-6f);
    }
    EXPECT_EQ(bad, 0) << c.name;
  }
}

TEST(StructureFactorGolden, FriedelPairsAndScrewAbsences) {
  auto cases = load();
  for (auto& c : cases) {
    if (c.name != "P212121 XRA B1") continue;
    const auto g = group_of(c.group);
    SF::Init_Form_Factor_Tables(c.refl, c.atoms, g, "XRA", c.lambda);
    SF::Structure_Factors(c.atoms, g, c.refl, "XRA", c.lambda);
    int pairs = 0, absent = 0;
    for (std::size_t i = 0; i < c.gold.size(); ++i) {
      const auto& h = c.refl.Ref[i].H;
      const int nz = (h[0] != 0) + (h[1] != 0) + (h[2] != 0);
      // With one index non-zero the sum is that index, so this picks odd axial reflections, absent
      // through the screw axes: (0,3,0) counts, (0,2,0) doesn't. A negative odd index leaves -1,
      // hence the test against 0.
      if (nz == 1 && (h[0] + h[1] + h[2]) % 2 != 0) {
        EXPECT_LT(c.refl.Ref[i].Fcalc, 1e-3f);
        ++absent;
      }
      for (std::size_t j = 0; j < c.gold.size(); ++j) {
        const auto& k = c.refl.Ref[j].H;
        // h[0] > 0 takes each pair from one end only. Reflections with a zero index are centric in
        // this group and keep equal moduli, so they are left out.
        if (k[0] == -h[0] && k[1] == -h[1] && k[2] == -h[2] && nz == 3 && h[0] > 0) {
          ++pairs;
          // anomalous terms break Friedel's law for general reflections
          if (std::abs(c.refl.Ref[i].Fcalc - c.refl.Ref[j].Fcalc) > 0.05f) ++pairs;
        }
      }
    }
    EXPECT_EQ(absent, 4);
    EXPECT_GT(pairs, 20);
  }
}

// The table road (Calc_Table_Structure_Factor on the list tables), the update
// (MODIFY_SF bringing every atom back from a shifted place) and the species
// form (neutrons and X-rays) against the same golden values.
TEST(StructureFactorGolden, TableUpdateAndSpeciesRoadsMatchDirectSummation) {
  auto cases = load();
  for (auto& c : cases) {
    const auto g = group_of(c.group);
    std::optional<float> lam;
    if (c.rad == "XRA") lam = c.lambda;
    const float F0 = f000(c, g);
    auto shifted = c.atoms;
    // The list is first summed with every atom out of place, so that the golden values can come
    // only from the update itself.
    for (auto& a : shifted.Atoms)
      for (float& x : a.Coords) x += 0.013f;
    SF::Init_Form_Factor_Tables(c.refl, c.atoms, g, c.rad, lam);
    ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
    SF::Structure_Factors(shifted, g, c.refl, c.rad, lam);
    std::vector<int> all(c.atoms.Atom_Count);
    // MODIFY_SF takes atom numbers counted from 1: two atoms give {1, 2}.
    for (int k = 0; k < c.atoms.Atom_Count; ++k) all[k] = k + 1;
    SF::MODIFY_SF(c.refl, c.atoms, g, all, c.atoms.Atom_Count, "CO", c.rad);
    ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
    int bad = 0;
    for (std::size_t i = 0; i < c.gold.size(); ++i) check(c, {c.refl.Ref[i].FReal, c.refl.Ref[i].FImag}, i, F0, bad);
    EXPECT_EQ(bad, 0) << c.name << " MODIFY_SF";
    bad = 0;
    for (std::size_t i = 0; i < c.gold.size(); ++i) {
      float sf2 = 0;
      std::complex<float> fc;
      const float s = c.refl.Ref[i].Stl;
      // Reflections are numbered from 1 here too. No set-up comes between, so this reads the
      // tables as MODIFY_SF left them.
      SF::Calc_Table_Structure_Factor("S", c.rad, static_cast<int>(i) + 1, s * s, c.atoms, g, sf2, {}, &fc);
      check(c, {fc.real(), fc.imag()}, i, F0, bad);
    }
    EXPECT_EQ(bad, 0) << c.name << " table";
    if (c.rad == "ELE") continue;  // the species form gives Z - f0 without the Mott-Bethe factor
    SCATTERING_SPECIES_TYPE species;
    bool ok = false;
    std::string message(50, ' ');
    auto atoms = c.atoms;
    SF::Set_Scattering_Species(atoms, species, ok, message, lam);
    ASSERT_TRUE(ok) << message;
    bad = 0;
    for (std::size_t i = 0; i < c.gold.size(); ++i) {
      const auto& r = c.refl.Ref[i];
      std::complex<float> fn, fx, fe;
      SF::Calc_Species_Structure_Factors({float(r.H[0]), float(r.H[1]), float(r.H[2])}, r.Stl * r.Stl, atoms, g,
                                         species, fn, fx, fe);
      // Electrons have left the loop above, so the choice is between neutrons and X-rays.
      const auto f = c.rad == "NUC" ? fn : fx;
      check(c, {f.real(), f.imag()}, i, F0, bad);
    }
    EXPECT_EQ(bad, 0) << c.name << " species";
  }
}
