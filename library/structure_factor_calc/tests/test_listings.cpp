// Listings of structure factors, scattering tables and Fermi lengths, and
// the magnetic structure-factor list.
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_units.h"

namespace SF = BRTL_Structure_Factors;
using namespace BRTL_Structure_Factors;

namespace {

// getline drops the newline, so a blank line comes back as an empty string and keeps its index. A
// file that cannot be opened gives an empty vector.
std::vector<std::string> lines_of(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> v;
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

// Every call rewrites the same file through unit 41, yet the lines are returned by value, so a
// test can hold several listings at once.
template <class F>
std::vector<std::string> listing(F&& write) {
  brtl::units::open(41, "listing.txt", {brtl::units::Status::Replace});
  write(41);
  // The unit has to be closed before the file is read back, or buffered lines could be absent from
  // the result.
  brtl::units::close(41);
  return lines_of("listing.txt");
}

ATOM_TYPE atom(const char* el, const char* sfac = nullptr) {
  ATOM_TYPE a;
  a.Chem_Symbol = el;
  a.Scat_Symbol = sfac ? sfac : el;
  a.Occ = 1.0f;
  return a;
}

}  // namespace

TEST(Listings, StructureFactorTableTitlesAndRows) {
  REFLECTION_LIST_TYPE r;
  r.NRef = 1;
  r.Ref.resize(1);
  r.Ref[0].H = {1, -2, 3};
  r.Ref[0].Mult = 4;
  // The d-spacing column follows from this value: 1 / (2 * 0.25) = 2.00000. Likewise the |Fc|^2
  // column is 12.5 * 12.5 = 156.250.
  r.Ref[0].Stl = 0.25f;
  r.Ref[0].Fcalc = 12.5f;
  r.Ref[0].Phase = 180.0f;
  r.Ref[0].FReal = -12.5f;
  auto l = listing([&](int u) { SF::Write_Structure_Factors(u, r, "nuc"); });
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
  // The underline is as long as the neutron title without its indent, 51 characters.
  EXPECT_EQ(l[3], "    " + std::string(51, '='));
  EXPECT_EQ(l[7], "   1  -2   3    4       0.25000       2.00000      12.50000     180.00000     -12.50000       "
                  "0.00000       156.250       1");
  // For this title "NEU" counts as X-rays, although the calculation routines treat it as "NUC".
  auto x = listing([&](int u) { SF::Write_Structure_Factors(u, r, "NEU"); });
  EXPECT_EQ(x[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
  // With no mode given, the title is the first line instead of the third.
  auto n = listing([&](int u) { SF::Write_Structure_Factors(u, r); });
  EXPECT_EQ(n[0], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
  // Indices of -1000 and below (a large cell) and an |Fc|^2 past its field
  // are written whole after a blank (they were asterisks).
  r.Ref[0].H = {-1000, 10000, -3};
  // The square, 1e10, is exact in single precision, so the expected digits carry no rounding.
  r.Ref[0].Fcalc = 1.0e5f;
  auto w = listing([&](int u) { SF::Write_Structure_Factors(u, r, "nuc"); });
  EXPECT_EQ(w[7], " -1000 10000  -3    4       0.25000       2.00000  100000.00000     180.00000     -12.50000       "
                  "0.00000 10000000000.000       1");
}

TEST(Listings, XrayCoefficientsAndFermiLengths) {
  ATOM_LIST_TYPE atoms;
  // "Fe" and "FE" differ only in case and count as one species, hence 2 species from 3 atoms.
  atoms.Atoms = {atom("Fe"), atom("FE", "FE"), atom("O")};
  atoms.Atom_Count = 3;
  // Leaving out the wavelength is what brings up the two message lines checked below.
  auto l = listing([&](int u) { SF::Init_Scattering_Factor_Tables(atoms, "XRA", std::nullopt, u); });
  ASSERT_FALSE(SF::err_sfac);
  std::vector<std::string> want{"  Missed lambda, anomalous dipersion corrections not applied   ",
                                "  The default wavelength is that of Cu-Kalpha1 spectral line  "};
  EXPECT_NE(std::search(l.begin(), l.end(), want.begin(), want.end()), l.end());
  auto it = std::find(l.begin(), l.end(), "   Number of chemically different species:   2");
  ASSERT_NE(it, l.end());
  EXPECT_EQ(*(it + 3), "     Fe 11.76950  4.76110  7.35730  0.30720  3.52220 15.35350  2.30450 76.88050  1.03690  "
                       "0.00000  0.00000");
  auto f = listing([&](int u) { SF::Init_Scattering_Factor_Tables(atoms, "NUC", std::nullopt, u); });
  auto jt = std::find(f.begin(), f.end(), "   Atom     Fermi Length [10^(-12) cm]");
  ASSERT_NE(jt, f.end());
  // The species is printed in upper case here, whereas the X-ray table keeps "Fe".
  EXPECT_EQ(*(jt + 1), "     FE         0.945000");
  EXPECT_EQ(*(jt - 2), "   Number of chemically different species:   2");
}

TEST(MagneticList, ListOfReflectionsAndMissingLength) {
  CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 5}, {90, 90, 90}, cell);
  MAGNETIC_SPACE_GROUP_TYPE g;
  g.Multiplicity = g.Num_Ops = 1;
  g.Centred = 1;
  g.Num_Lattice = 1;
  g.Latt.assign(1, Vec3f{});
  g.SymOp.resize(1);
  g.SymOp[0].Rot = BRTL_Crystallographic_Symmetry::identity_rot;
  g.MSymOp.resize(1);
  g.MSymOp[0].Rot = BRTL_Crystallographic_Symmetry::identity_rot;
  ATOM_LIST_TYPE atoms;
  // The element symbol serves the nuclear scattering length, and "MFE3" selects the magnetic form
  // factor.
  atoms.Atoms = {atom("Fe", "MFE3")};
  atoms.Atoms[0].Moment_Comps = {0, 0, 3};
  atoms.Atom_Count = 1;
  REFLECT_LIST_TYPE refl;
  STRF_LIST_TYPE strf;
  SF::Calc_Magnetic_StrFactor_List(cell, atoms, g, 0.25f, refl, strf);
  ASSERT_GT(refl.NRef, 0);
  ASSERT_EQ(strf.NRef, refl.NRef);
  int along_c = 0;
  for (int i = 0; i < refl.NRef; ++i) {
    const auto& h = refl.Ref[i].H;
    // Only the moment component perpendicular to the scattering vector contributes. With the
    // moment on c in a cubic cell, (0,0,l) reflections must therefore give zero.
    if (refl.Ref[i].Kind != 0 && h[0] == 0 && h[1] == 0) {  // moment along the scattering vector
      EXPECT_NEAR(strf.Strf[i].sqMiV, 0.0f, 1e-6f);
      ++along_c;
    }
  }
  // Without this check the loop could pass without having tested a single reflection.
  EXPECT_GT(along_c, 0);
  auto l = listing([&](int u) { SF::Write_Magnetic_Structure_Factors(u, refl, strf, true); });
  EXPECT_EQ(l[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NUCLEAR and MAGNETIC)");
  EXPECT_EQ(l[5], "   H   K   L Mult SinTh/Lda d-spacing  ref-type       sqNuc       sqMiV  NumRef");
  ASSERT_EQ(refl.Ref[0].Kind, 2);
  // The columns before ref-type take 3 * 4 + 5 + 10 + 10 = 37 characters, so the label starts at
  // offset 37.
  EXPECT_EQ(l[7].substr(37, 10), "   Nuc+Mag");

  ATOM_LIST_TYPE bad;
  bad.Atoms = {atom("Xx")};
  bad.Atom_Count = 1;
  // The missing species is reported on standard output, so it is captured around the call.
  testing::internal::CaptureStdout();
  SF::Calc_Magnetic_StrFactor_List(cell, bad, g, 0.25f, refl, strf);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " => The Fermi Length of Species XX   was not found\n");
  // A failed species look-up still leaves a reflection list, beginning with (0,0,0).
  ASSERT_GT(refl.NRef, 0);
  EXPECT_EQ(refl.Ref[0].H, (Vec3i{0, 0, 0}));
}
