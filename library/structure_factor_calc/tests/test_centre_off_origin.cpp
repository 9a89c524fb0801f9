// Groups whose centre of symmetry lies off the origin: the inverted images
// are summed on every road (list, single reflection, table, update, species
// form), F(000) included.
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_IO_Formats.h"
#include "BRTL_Structure_Factors.h"

namespace SF = BRTL_Structure_Factors;
using namespace BRTL_Structure_Factors;

namespace {

SPACE_GROUP_TYPE group_of(const char* s) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(s, g);
  return g;
}

REFLECTION_LIST_TYPE list_of(const std::vector<Vec3i>& hs, float a, float b, float c) {
  REFLECTION_LIST_TYPE r;
  for (const auto& h : hs) {
    REFLECTION_TYPE x;
    x.H = h;
    x.Stl = 0.5f * std::sqrt(h[0] * h[0] / (a * a) + h[1] * h[1] / (b * b) + h[2] * h[2] / (c * c));
    r.Ref.push_back(x);
  }
  r.NRef = static_cast<int>(r.Ref.size());
  return r;
}

// One carbon at (0.1, 0.2, 0.3), occupancy 1, B 0, in P n n n, origin
// choice 1 (centre at 1/4 1/4 1/4), cell 6 7 8.
struct Pnnn1 {
  SPACE_GROUP_TYPE g = group_of("P 2 2 -1n");
  ATOM_LIST_TYPE atoms;
  REFLECTION_LIST_TYPE refl = list_of({{1, 2, 3}, {2, 1, 0}, {0, 0, 0}}, 6, 7, 8);
  Pnnn1() {
    ATOM_TYPE a;
    a.Label = "C1";
    a.Chem_Symbol = "C";
    a.Scat_Symbol = "C";
    a.Coords = {0.1f, 0.2f, 0.3f};
    a.Occ = 1.0f;
    atoms.Atoms = {a};
    atoms.Atom_Count = 1;
  }
};

}  // namespace

// Neutrons: F(1,2,3) = -2.81529, F(2,1,0) = 0 and F(000) = 8 b on the list,
// single-reflection, table and update roads and in the species form.
TEST(CentreOffOrigin, PnnnOriginOneOnEveryRoad) {
  Pnnn1 p;
  ASSERT_EQ(p.g.Centred, 0);
  ASSERT_EQ(p.g.Num_Ops, 4);
  ASSERT_EQ(p.g.Multiplicity, 8);
  const float b = 0.6646f;  // Fermi length of C in the library's table
  const std::complex<float> want[3] = {{-2.81529f, 0.0f}, {0.0f, 0.0f}, {8.0f * b, 0.0f}};
  auto near = [](std::complex<float> got, std::complex<float> w, const char* road, int i) {
    EXPECT_NEAR(got.real(), w.real(), 2e-5f) << road << " reflection " << i;
    EXPECT_NEAR(got.imag(), w.imag(), 2e-5f) << road << " reflection " << i;
  };

  SF::Init_Form_Factor_Tables(p.refl, p.atoms, p.g, "NUC");
  ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
  EXPECT_EQ(SF::tab_nops, 8);
  SF::Structure_Factors(p.atoms, p.g, p.refl, "NUC");
  for (int i = 0; i < 3; ++i) near({p.refl.Ref[i].FReal, p.refl.Ref[i].FImag}, want[i], "list", i);
  EXPECT_NEAR(p.refl.Ref[0].Phase, 180.0f, 1e-3f);

  // Table road: the tables of the list set-up.
  for (int i = 0; i < 3; ++i) {
    float sf2 = 0;
    std::complex<float> fc;
    SF::Calc_Table_Structure_Factor("S", "NUC", i + 1, p.refl.Ref[i].Stl * p.refl.Ref[i].Stl, p.atoms, p.g, sf2, {},
                                    &fc);
    near(fc, want[i], "table", i);
  }
  // The table fillers on their own give the same sums.
  SF::Calc_Table_HR(p.refl, p.g);
  SF::Calc_Table_AB(p.refl.NRef, p.atoms, p.g);
  SF::Combine_Neutron_Sums(p.refl, p.atoms, p.g.Centred);
  for (int i = 0; i < 3; ++i) near({p.refl.Ref[i].FReal, p.refl.Ref[i].FImag}, want[i], "table fillers", i);

  // Update: from a moved atom back to its place.
  auto moved = p.atoms;
  moved.Atoms[0].Coords = {0.31f, 0.05f, 0.42f};
  SF::Structure_Factors(moved, p.g, p.refl, "NUC");
  const int one[1] = {1};
  SF::MODIFY_SF(p.refl, p.atoms, p.g, one, 1, "CO", "NUC");
  ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
  for (int i = 0; i < 3; ++i) near({p.refl.Ref[i].FReal, p.refl.Ref[i].FImag}, want[i], "MODIFY_SF", i);

  // Single reflections.
  SF::Init_Scattering_Factor_Tables(p.atoms, "NUC");
  ASSERT_FALSE(SF::err_sfac);
  for (int i = 0; i < 3; ++i) {
    float sf2 = 0;
    std::complex<float> fc;
    SF::Calc_Hkl_Structure_Factor("S", "NUC", p.refl.Ref[i].H, p.refl.Ref[i].Stl * p.refl.Ref[i].Stl, p.atoms, p.g,
                                  sf2, {}, &fc);
    near(fc, want[i], "single", i);
    EXPECT_NEAR(sf2, std::norm(want[i]), 1e-4f);
  }

  // Species form.
  SCATTERING_SPECIES_TYPE species;
  bool ok = false;
  std::string message(50, ' ');
  SF::Set_Scattering_Species(p.atoms, species, ok, message);
  ASSERT_TRUE(ok) << message;
  for (int i = 0; i < 3; ++i) {
    std::complex<float> fn, fx, fe;
    const auto& h = p.refl.Ref[i].H;
    SF::Calc_Species_Structure_Factors({float(h[0]), float(h[1]), float(h[2])}, 0.0f, p.atoms, p.g, species, fn,
                                       fx, fe);
    near(fn, want[i], "species", i);
  }
}

// The same silicon from two published files, in origin choices 1 and 2:
// the same moduli for neutrons and X-rays (B = 0, one cell edge for both);
// neutrons |F(111)| = 4 sqrt(2) b, F(222) = 0, F(000) = 8 b.
TEST(CentreOffOrigin, SiliconInBothOriginChoices) {
  const std::string dir = std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/";
  const float a = 5.43f;
  const auto hkl = list_of({{1, 1, 1}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}, {0, 0, 0}}, a, a, a);
  std::vector<float> fc[2][2];  // [file][radiation]
  int centred[2];
  int n = 0;
  for (const char* file : {"cod_Si.cif", "cod_Si_setting2.cif"}) {
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    SPACE_GROUP_TYPE g;
    ATOM_LIST_TYPE atoms;
    BRTL_IO_Formats::init_err_form();
    BRTL_IO_Formats::Read_Structure_File(dir + file, cell, g, atoms, "cif");
    ASSERT_FALSE(BRTL_IO_Formats::err_form) << file;
    ASSERT_EQ(atoms.Atom_Count, 1) << file;
    atoms.Atoms[0].Biso = 0.0f;
    centred[n] = g.Centred;
    for (int r = 0; r < 2; ++r) {
      const char* rad = r == 0 ? "NUC" : "XRA";
      auto refl = hkl;
      SF::Init_Form_Factor_Tables(refl, atoms, g, rad, 1.5406f);
      ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
      SF::Structure_Factors(atoms, g, refl, rad, 1.5406f);
      for (const auto& x : refl.Ref) fc[n][r].push_back(x.Fcalc);
    }
    ++n;
  }
  EXPECT_EQ(centred[0], 0);
  EXPECT_EQ(centred[1], 2);
  for (int r = 0; r < 2; ++r)
    for (std::size_t i = 0; i < hkl.Ref.size(); ++i)
      EXPECT_NEAR(fc[0][r][i], fc[1][r][i], 1e-5f * fc[1][r][4]) << "radiation " << r << " reflection " << i;
  for (int f = 0; f < 2; ++f) {
    EXPECT_NEAR(fc[f][0][0], 2.3471f, 2e-4f) << f;
    EXPECT_NEAR(fc[f][0][3], 0.0f, 2e-5f) << f;
    EXPECT_NEAR(fc[f][0][4], 8.0f * 0.4149f, 1e-3f) << f;
    EXPECT_NEAR(fc[f][1][3], 0.0f, 1e-4f) << f;
  }
}

// A group built from a fixed list of all its operators (Multiplicity =
// Num_Ops) already holds the inversion partners and the centred copies: no
// factor stands for them, and every road gives the structure factors of the
// same group built from its symbol.
TEST(CentreOffOrigin, FixedOperatorListsCountEachOperatorOnce) {
  ATOM_LIST_TYPE atoms;
  for (auto [el, x] : {std::pair{"Fe", Vec3f{0.11f, 0.23f, 0.37f}}, std::pair{"O", Vec3f{0.41f, 0.07f, 0.62f}}}) {
    ATOM_TYPE a;
    a.Chem_Symbol = el;
    a.Scat_Symbol = el;
    a.Coords = x;
    a.Occ = 1.0f;
    a.Biso = 0.5f;
    atoms.Atoms.push_back(a);
  }
  atoms.Atom_Count = 2;
  // reflections that the C and I lattices allow (the library lists only those)
  auto refl = list_of({{0, 0, 0}, {1, 1, 0}, {2, 0, 2}, {1, 3, 2}, {-2, 2, 4}}, 6, 7, 8);
  for (const char* sg : {"P 21/c", "C 2/c", "P 2 2 -1n", "I 2 2 2"}) {
    const auto g = group_of(sg);
    std::vector<std::string> ops;
    for (int j = 0; j < g.Multiplicity; ++j) ops.push_back(std::string(g.SymopSymb[j].trimmed()));
    SPACE_GROUP_TYPE fix;
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup(" ", fix, ops, g.Multiplicity, "FIX");
    ASSERT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << sg;
    ASSERT_EQ(fix.Num_Ops, fix.Multiplicity) << sg;
    for (const char* rad : {"XRA", "NUC"}) {
      auto a = refl, b = refl;
      SF::Init_Form_Factor_Tables(a, atoms, g, rad, 1.5406f);
      SF::Structure_Factors(atoms, g, a, rad, 1.5406f);
      SF::Init_Form_Factor_Tables(b, atoms, fix, rad, 1.5406f);
      SF::Structure_Factors(atoms, fix, b, rad, 1.5406f);
      SF::Init_Scattering_Factor_Tables(atoms, rad, 1.5406f);
      for (int i = 0; i < refl.NRef; ++i) {
        const float tol = 2e-5f * a.Ref[0].Fcalc;
        EXPECT_NEAR(b.Ref[i].FReal, a.Ref[i].FReal, tol) << sg << " " << rad << " list " << i;
        EXPECT_NEAR(b.Ref[i].FImag, a.Ref[i].FImag, tol) << sg << " " << rad << " list " << i;
        float sf2;
        std::complex<float> fc;
        const float s = refl.Ref[i].Stl;
        SF::Calc_Hkl_Structure_Factor("S", rad, refl.Ref[i].H, s * s, atoms, fix, sf2, {}, &fc);
        EXPECT_NEAR(fc.real(), a.Ref[i].FReal, tol) << sg << " " << rad << " single " << i;
        EXPECT_NEAR(fc.imag(), a.Ref[i].FImag, tol) << sg << " " << rad << " single " << i;
      }
    }
  }
}
