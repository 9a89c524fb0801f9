// Refinement lines for magnetic structures: moments, phases, coefficients
// and domain populations.
#include <gtest/gtest.h>

#include "codes_test_util.h"

using namespace codestest;
using BRTL_Atom_TypeDef::MAGNETIC_ATOM_LIST_TYPE;

namespace {

// Checks how VARY, FIX and EQUAL lines become refinement codes for magnetic moments, phases,
// coefficients and domain populations. A test sends text through read() to
// Read_Magnetic_Codes_Line, then compares the code fields written into atoms and domains with the
// shared tables in P, where code n sits at index n - 1. Those tables outlive a single read, so
// numbering continues from one read to the next. SetUp empties them and rebuilds the records
// together; a test that starts again midway does the same, since old codes would no longer match
// the tables.
struct MagneticCodes : ::testing::Test {
  MAGNETIC_ATOM_LIST_TYPE atoms;
  P::MAGNETIC_DOMAINS_TYPE domains;
  void SetUp() override {
    reset_state();
    atoms = {};
    domains = {};
    atoms.Natoms = 3;
    atoms.Atom.resize(3);
    // The third label has nine characters. SegmentsAndErrors expects a line naming it to be
    // answered with a label error, while lines without labels still reach this atom.
    const char* labels[] = {"Fe1", "Fe2", "Mn1234567"};
    for (int i = 0; i < 3; ++i) {
      auto& a = atoms.Atom[static_cast<std::size_t>(i)];
      a.Lab = labels[i];
      a.Num_Kvectors = 2;
      for (int k = 0; k < 12; ++k) {
        a.Moment_Real[k] = {1.0f + i, 2.0f, 3.0f};
        // Spherical values are filled for the real part only, so Ith_Fe2 later registers 0.
        a.Moment_Real_Sph[k] = {4.0f, 45.0f, 90.0f};
        a.Moment_Imag[k] = {0.1f, 0.2f, 0.3f};
        a.Phase[k] = 0.25f;
        a.Coeff[k][2] = 0.7f;
      }
    }
    domains.Num_Domains = 2;
    domains.Population[0] = {0.6f, 0.0f};
    domains.Population[1] = {0.4f, 0.0f};
    domains.Domain_Label[0] = {"D1", "D1b"};
    domains.Domain_Label[1] = {"D2", "D2b"};
  }
  void read(const std::vector<std::string>& text) {
    const auto f = lines_of(text);
    P::Read_Magnetic_Codes_Line(f, 1, f.nlines, atoms, domains);
  }
  // Takes the 1-based atom number used in Refinable_Owners. There is no bounds check, so i must
  // lie between 1 and 3.
  BRTL_Atom_TypeDef::MAGNETIC_ATOM_TYPE& atom(int i) { return atoms.Atom[static_cast<std::size_t>(i - 1)]; }
};

TEST_F(MagneticCodes, MomentsForAPropagationVector) {
  // KV_2 closes the line but applies to both segments: Fe1 real gets codes 1 to 3 and Fe2
  // imaginary 4 to 6, both at array index 1.
  read({"VARY rxyz Fe1 ixyz Fe2 KV_2"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(atom(1).Moment_Real_Code[1], (brtl::Vec3i{1, 2, 3}));
  EXPECT_EQ(atom(2).Moment_Imag_Code[1], (brtl::Vec3i{4, 5, 6}));
  EXPECT_EQ(atom(1).Moment_Real_Code[0], (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(name(1), "Rx_Fe1");
  EXPECT_EQ(name(6), "Iz_Fe2");
  EXPECT_FLOAT_EQ(P::Refinable_Values[4], 0.2f);
  EXPECT_EQ(P::Refinable_Owners[4], 2);
  read({"vary rxyz Fe2 KV_", "vary rxyz Fe2"});  // no number: vector 1
  EXPECT_EQ(atom(2).Moment_Real_Code[0], (brtl::Vec3i{7, 8, 9}));
  // Six codes plus three: the second line asks for components that already have codes and adds
  // nothing.
  EXPECT_EQ(P::Num_Refinable, 9);
}

TEST_F(MagneticCodes, CodeNamesBoundsAndSharedSphericalCodes) {
  read({"VARY Rx_Fe1 Rz_Fe1 0.0 5.0 0.1 1", "vary MagPh_Fe1 C3_Fe1"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(P::Num_Refinable, 4);
  // The four numbers belong to the code-name just before them, Rz_Fe1, so Rx_Fe1 keeps zero bounds
  // and condition 0.
  EXPECT_EQ(P::Refinable_Bounds[0], (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(P::Refinable_Conditions[0], 0);
  EXPECT_FLOAT_EQ(P::Refinable_Bounds[1][1], 5.0f);
  EXPECT_FLOAT_EQ(P::Refinable_Bounds[1][2], 0.1f);
  EXPECT_EQ(P::Refinable_Conditions[1], 1);
  EXPECT_EQ(name(3), "MagPh_Fe1");
  EXPECT_EQ(name(4), "C3_Fe1");
  EXPECT_FLOAT_EQ(P::Refinable_Values[3], 0.7f);
  EXPECT_EQ(atom(1).Coeff_Code[0][2], 4);

  reset_state();
  SetUp();
  read({"vary rxyz Fe1", "vary Rm_Fe1", "vary Ith_Fe2"});
  EXPECT_EQ(P::Num_Refinable, 4);  // the modulus shares the code of the first component
  EXPECT_EQ(name(4), "Ith_Fe2");
  EXPECT_FLOAT_EQ(P::Refinable_Values[3], 0.0f);  // spherical value of the imaginary part
  read({"fix Rphi_Fe1"});
  // Rphi shares the slot of the second component. Releasing code 2 lowers the third component from
  // 3 to 2 and Ith_Fe2 from 4 to 3, which keeps the codes without gaps.
  EXPECT_EQ(atom(1).Moment_Real_Code[0], (brtl::Vec3i{1, 0, 2}));
  EXPECT_EQ(atom(2).Moment_Imag_Code[0][2], 3);
  EXPECT_EQ(P::Num_Refinable, 3);
}

TEST_F(MagneticCodes, SegmentsAndErrors) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"vary rxyz Mn1234567", " Atom label not found for Mn1234567"},
      {"FIX rxyz Fe1 rxyz Fe2", " Atom label not found for Fe1 rxyz Fe2"},
      {"vary rxyz 1 2 3 4 5", "Only numbers in 1 2 3 4 5"},
      {"VARY 0.0 2.0", "Option not defined"},
      {"vary Qx_Fe1", "Code-name not found for Qx_Fe1"},
      {"vary rxyz Fe1 KV_13", "Propagation vector number out of range (1 to 12): KV_13"},
      {"fix rxyz Fe1 KV_0", "Propagation vector number out of range (1 to 12): KV_0"},
  };
  for (const auto& c : cases) {
    reset_state();
    SetUp();
    read({c.line, "vary ixyz Fe2"});  // not read after a failing line
    EXPECT_TRUE(P::err_codes) << c.line;
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(atom(2).Moment_Imag_Code[0][0], 0) << c.line;
  }
  reset_state();
  SetUp();
  read({"VARY rxyz 0.0 2.0 0.1"});
  // With no label the segment covers 3 atoms times 3 components, and the bounds are copied to each
  // of the nine.
  EXPECT_EQ(P::Num_Refinable, 9);
  EXPECT_FLOAT_EQ(P::Refinable_Bounds[8][1], 2.0f);
  EXPECT_EQ(P::Refinable_Owners[8], 3);
  // Index checks of the code setter.
  P::Set_Magnetic_Codes(1, "var", 4, 0, 0, 0, 0, 0, 1, atoms);
  // Only three atoms exist, so number 4 is refused.
  EXPECT_EQ(message(), "Number of atom no defined");
  P::Set_Magnetic_Codes(0, "var", 1, 26, 0, 0, 0, 0, 1, atoms);
  EXPECT_EQ(message(), "Option Not defined by this type of variables");
}

TEST_F(MagneticCodes, EqualRelations) {
  read({"vary Rx_Fe1", "vary Rz_Fe2", "equal Rx_Fe1 C12_Fe2 0.5 Rz_Fe2", "equal Rx_Fe1 Rz_Fe2 -1"});
  ASSERT_FALSE(P::err_codes) << message();
  // Rx_Fe1 starts with code 1 and Rz_Fe2 with code 2. The relation gives C12_Fe2 and Rz_Fe2 code 1
  // and releases code 2, leaving one parameter. The last line only changes the factor of Rz_Fe2 to
  // -1, yet it raises the relation count from 2 to 3.
  EXPECT_EQ(atom(2).Coeff_Code[0][11], 1);
  EXPECT_EQ(atom(2).Coeff_Mult[0][11], 0.5f);
  EXPECT_EQ(atom(2).Moment_Real_Code[0][2], 1);
  EXPECT_EQ(atom(2).Moment_Real_Mult[0][2], -1.0f);
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(P::Num_Relations, 3);
  // A failing relation does not stop the lines after it.
  read({"equal Ry_Fe1 Rx_Fe2", "vary Ry_Fe1"});
  EXPECT_FALSE(P::err_codes);
  // Code 2 proves that the VARY line was read, unlike the line after a failing VARY in
  // SegmentsAndErrors.
  EXPECT_EQ(atom(1).Moment_Real_Code[0][1], 2);
  read({"equal Rx_Fe1 Rx_Fe9"});
  EXPECT_EQ(message(), " Atom label not found for Rx_Fe9");
  read({"equal Rx_Fe1 Rx_Fe2 KV_14"});
  EXPECT_EQ(message(), "Propagation vector number out of range (1 to 12): KV_14");
}

TEST_F(MagneticCodes, DomainPopulations) {
  read({"VARY magd D2 D1 nothing 0.3"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(name(1), "D1");  // in the order of the domains
  EXPECT_EQ(name(2), "D2");
  // The unknown word "nothing" is passed over without an error, and the 0.3 does not show up in
  // the bounds, which are 0, 1 and 0.01.
  EXPECT_EQ(P::Refinable_Bounds[0], (std::array<float, 3>{0.0f, 1.0f, 0.01f}));
  EXPECT_EQ(P::Refinable_Conditions[0], 1);
  EXPECT_FLOAT_EQ(P::Refinable_Values[0], 0.6f);
  EXPECT_EQ(P::Refinable_Owners[0], 0);
  read({"FIX magd"});
  EXPECT_EQ(P::Num_Refinable, 0);
  domains.Chirality = true;
  read({"vary magd"});
  // Chirality gives each domain a second population, so two domains yield four parameters, with
  // D1b directly after D1.
  EXPECT_EQ(P::Num_Refinable, 4);
  EXPECT_EQ(name(2), "D1b");
  EXPECT_EQ(P::Refinable_Bounds[1], (std::array<float, 3>{0, 0, 0}));

  P::Set_Domain_Codes(4, "var", 0, 1, 0, 0, 0, 0, domains);
  // Domain numbers are 1-based: with two domains both 0 and 3 are refused.
  EXPECT_EQ(message(), "Number of domains no defined");
  P::Set_Domain_Codes(4, "var", 3, 1, 0, 0, 0, 0, domains);
  EXPECT_EQ(message(), "Number of domains no defined");
  P::Set_Domain_Codes(2, "var", 1, 1, 0, 0, 0, 0, domains);
  EXPECT_EQ(message(), "Option not defined");
  domains.Num_Domains = 1000;  // a count beyond the record stays inside it
  read({"fix magd"});
  EXPECT_EQ(P::Num_Refinable, 0);
}

TEST_F(MagneticCodes, DomainRelations) {
  // EQUAL recognises a domain by a name starting with lower-case "dom"; D2 and Dom1 are both
  // turned down below, so the default labels would not work here.
  domains.Domain_Label[0] = {"dom1", "dom1b"};
  domains.Domain_Label[1] = {"dom2", "dom2b"};
  read({"vary magd dom1 dom2", "equal dom1 dom2 0.5"});
  ASSERT_FALSE(P::err_codes) << message();
  // dom2 gives up its own code 2 and follows code 1 of dom1 with factor 0.5.
  EXPECT_EQ(domains.Population_Code[1][0], 1);
  EXPECT_EQ(domains.Population_Mult[1][0], 0.5f);
  EXPECT_EQ(P::Num_Refinable, 1);
  read({"vary magd", "equal dom1 dom2 0.25"});  // repeated: the reference keeps its parameter
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(domains.Population_Mult[1][0], 0.25f);
  read({"vary magd", "equal dom1 D2"});
  EXPECT_EQ(message(), "No Brantle code-name was found for D2");
  read({"vary magd", "equal dom1 dom9"});
  EXPECT_EQ(message(), " Domain label not found for dom9");
  read({"vary magd", "equal Dom1 dom2"});
  EXPECT_EQ(message(), "The name Dom1 does not fit any known code-name of Brantle");
  // A reference that matches nothing fixes the others (here with the
  // parameter dom2 shared with dom1).
  read({"vary magd", "equal dom7 dom2"});
  // An unknown label in the reference position raises no error, whereas dom9 among the followers
  // did.
  EXPECT_FALSE(P::err_codes);
  EXPECT_EQ(domains.Population_Code[1][0], 0);
  EXPECT_EQ(domains.Population_Code[0][0], 0);
  EXPECT_EQ(P::Num_Refinable, 0);
}

}  // namespace
