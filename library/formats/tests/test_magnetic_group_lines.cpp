// Magnetic groups from QBF and PCR lines (the SHUBNIKOV line, the data-base
// block and the explicit block of a PCR file) and the QBF magnetic-structure
// reader.
#include <gtest/gtest.h>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "formats_test_util.h"
#include "mag_group_test_util.h"

using namespace maggroup_test;
using namespace BRTL_IO_Formats;
using formats_test::msg;
using formats_test::text;

namespace {

// SetUp runs before each test and TearDown releases the magnetic tables after it, so no test
// depends on tables left by the one before.
class MagneticGroupLines : public ::testing::Test {
 protected:
  void SetUp() override { use_shipped_data(); }
  void TearDown() override { DB::Dealloc_Magnetic_Data(); }

  // Returns the record by value and leaves the outcome in the global error state, so a caller must
  // check err_form and the message before its next read(). That call clears both.
  CS::MAGNETIC_SPACE_GROUP_TYPE read(const std::vector<std::string>& l, std::string_view mode, int n_ini = 1,
                                     std::optional<std::string_view> moment_form = std::nullopt) {
    CS::MAGNETIC_SPACE_GROUP_TYPE g;
    // A nonzero start makes the reset visible: the unknown-mode case expects 0, which could not
    // come from this assignment.
    g.Sh_Number = 99;  // reset on entry
    lines = text(l);
    // The form and symmetry errors are separate global states. Both are cleared, or a case that
    // expects success could see the failure of the case before it.
    init_err_form();
    CS::init_err_symm();
    Read_Magnetic_Space_Group(lines, n_ini, static_cast<int>(lines.size()), g, mode, moment_form);
    return g;
  }
  // Holds the text of the latest read(); each call replaces it.
  std::vector<std::string> lines;
};

// The explicit block: two representatives, the inversion added, one
// centring vector and one anti-translation.
std::vector<std::string> explicit_block(const std::vector<std::string>& ops, const std::string& counts = "  2  2  1  1",
                                        bool vectors = true) {
  // The error tests edit this block by index: 0 is the symbol line, 4 the heading of the counts, 5
  // the counts, 6 to 9 the vectors with their headings. Adding or moving a line here means
  // changing those indexes and the erase below.
  std::vector<std::string> b = {
      "P_a2_1/m number: 11.55   <-- Magnetic Space Group (BNS symbol and number)",
      "Transform to standard:  a,b,c;0,0,0",
      "Parent Space Group: P2_1/m  IT_number:   11",
      "Transform from Parent:  2a,b,c;0,0,0",
      "!  Nsym  Cen  N_Clat  N_Anticlat",
      counts,
      "Centring vectors",
      " 0.5 0.5 0.0",
      "Anti-Centring vectors",
      " 0.5 0.0 0.0",
      "! the representatives",
  };
  // The end of the range is exclusive, so indexes 6 to 9 go and the remark at 10 stays. Callers
  // pass false together with zero vector counts.
  if (!vectors) b.erase(b.begin() + 6, b.begin() + 10);
  b.insert(b.end(), ops.begin(), ops.end());
  return b;
}

const brtl::Mat3i I3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// The twofold rotation about y. Its determinant is (-1)(1)(-1) = +1, so in the checks below the
// sign of the moment matrix comes from time reversal alone.
const brtl::Mat3i two_y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};

}  // namespace

TEST_F(MagneticGroupLines, QbfShubnikovLine) {
  // Setting before the "!": the change is read as the one back to the
  // standard setting.
  auto g = read({"title x", "  Shubnikov  Pn'ma'  setting: a,b,c;1/4,0,0 ! shifted"}, "QBF");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FALSE(CS::err_symm) << CS::err_symm_mess.tstr();
  EXPECT_EQ(g.BNS_Symbol.tstr(), "Pn'ma'");
  EXPECT_FALSE(g.Standard_Setting);
  // rfind with start 0 matches at the beginning only, so this is a prefix test and text after the
  // setting is allowed.
  EXPECT_EQ(g.Trn_To_Standard.tstr().rfind("a,b,c;1/4,0,0", 0), 0u) << g.Trn_To_Standard.tstr();

  // Without the "!" the standard setting is used.
  g = read({"SHUBNIKOV 62 setting: a,2b,c;0,0,0"}, "qbf");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(g.Sh_Number, 62);
  // The line names a doubled b axis, so a true flag shows that this text was not applied.
  EXPECT_TRUE(g.Standard_Setting);
  EXPECT_EQ(g.Multiplicity, 8);
  EXPECT_FALSE(g.mcif);

  // Magnetic CIF symbols on request.
  g = read({"shubnikov P2/c' setting: ! none"}, "qbf", 1, "mx,my,mz");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_TRUE(g.mcif);
  // The twofold axis of P2/c' carries no prime, so the moment turns with the plain rotation: x and
  // z change sign, y does not.
  EXPECT_EQ(g.MSymopSymb[1].tstr(), "-mx,my,-mz");

  // No "setting:": an empty group text; no keyword at all.
  read({"shubnikov Pn'ma'"}, "qbf");
  EXPECT_TRUE(err_form);
  // The two blanks after the colon are where the symbol would stand; it is empty here.
  EXPECT_EQ(msg(), " => The BNS symbol:  is illegal!");
  read({"spgr P n m a", "cell 1 2 3 90 90 90"}, "qbf");
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Error reading the keyword SHUBNIKOV: the keyword is not found!");
  // A block start before the first line is a blank header.
  read({"Pn'ma' <-- Magnetic Space Group"}, "pcr", -2000000000);
  EXPECT_EQ(msg(), " The Magnetic Space Group symbol is not provided in the PCR file!");
  // An unknown mode leaves the reset record.
  g = read({"SHUBNIKOV 62 setting: a,b,c;0,0,0 !"}, "cif");
  // An unknown mode raises no error, so a caller can recognise it only from the reset fields, such
  // as the zero number.
  EXPECT_FALSE(err_form);
  EXPECT_EQ(g.Sh_Number, 0);
  EXPECT_TRUE(g.mcif);
  // The reset done by this reader clears m_cell, whereas a structure read that fails on its group
  // symbol leaves it true, as a later test expects.
  EXPECT_FALSE(g.m_cell);
}

// The failing cases each start from a fresh copy of the good block and change one line, so the
// message can be tied to that line.
TEST_F(MagneticGroupLines, PcrDatabaseBlock) {
  const std::vector<std::string> block = {
      "Pn'ma'                  <-- Magnetic Space Group Symbol (BNS symbol)",
      "Transform to standard:  a,b,c;0,0,0            <--Nonmagnetic",
      "Parent space group: Pnma  IT_number:   62  <-- Lattice of the parent",
      "Transform from Parent: a,b,2c;0,0,0  <-- basis of the magnetic cell",
  };
  // Read as a data-base block whatever the mode says.
  for (std::string_view mode : {"database", "pcr", "qbf", "PCR"}) {
    // The explicit block of the next tests is read with "pcr" as well, so the content of the
    // block, not the mode, tells the two layouts apart.
    auto g = read(block, mode);
    ASSERT_FALSE(err_form) << mode << msg();
    EXPECT_EQ(g.BNS_Symbol.tstr(), "Pn'ma'");
    EXPECT_TRUE(g.Standard_Setting);
    EXPECT_EQ(g.Parent_Symbol.tstr(), "Pnma");
    EXPECT_EQ(g.Parent_Num, 62);
    EXPECT_EQ(g.Trn_From_Parent.tstr(), "a,b,2c;0,0,0");
  }
  // The setting ends at "<--" or, without it, after its first word.
  auto shifted = block;
  shifted[1] = "Transform to standard:  a,b,c;1/4,0,0 comment";
  auto g = read(shifted, "database");
  ASSERT_FALSE(err_form) << msg();
  // The axes are unchanged; the origin shift of 1/4 alone is enough to make the setting
  // non-standard.
  EXPECT_FALSE(g.Standard_Setting);
  EXPECT_EQ(g.Trn_To_Standard.tstr().rfind("a,b,c;1/4,0,0", 0), 0u) << g.Trn_To_Standard.tstr();

  auto bad = block;
  bad[0] = "Pn'ma'  <-- the group";
  read(bad, "database");
  EXPECT_TRUE(err_form);
  // This wording says PCR/QBF, while the explicit block reports the same problem with PCR only, so
  // the message also shows which layout was being read.
  EXPECT_EQ(msg(), " The Magnetic Space Group symbol is not provided in the PCR/QBF file!");
  bad = block;
  bad[1] = "Transform: a,b,c;0,0,0 <--Nonmagnetic";
  read(bad, "database");
  EXPECT_EQ(msg(), " The transformation to standard is needed even if it is: a,b,c;0,0,0");
  bad = block;
  bad[0] = "Pn'mq                  <-- Magnetic Space Group Symbol";
  read(bad, "database");
  // The heading is accepted here and the lookup of the symbol fails. The message quotes the symbol
  // without the blanks and the "<--" remark that follow it.
  EXPECT_EQ(msg(), " => The BNS symbol: Pn'mq is illegal!");
}

// The counts 2 2 1 1 mean two operators, an added inversion, one centring vector and one
// anti-translation. The expected order is 0-1 representatives, 2-3 inversion partners, 4-7 centred
// copies and 8-11 anti-translated copies; the index arithmetic below relies on it.
TEST_F(MagneticGroupLines, PcrExplicitBlockWithInversionCentringAndAntiTranslation) {
  auto g = read(explicit_block({"SYMM_1 x,y,z,+1", "SYMM_2 -x,y+1/2,-z,-1  ! the 2_1 axis, primed"}), "pcr");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(g.BNS_Symbol.tstr(), "P_a2_1/m");
  EXPECT_EQ(g.BNS_Number.tstr(), "11.55");
  EXPECT_EQ(g.Trn_To_Standard.tstr(), "a,b,c;0,0,0");
  EXPECT_EQ(g.Parent_Symbol.tstr(), "P2_1/m");
  EXPECT_EQ(g.Parent_Num, 11);
  EXPECT_EQ(g.Trn_From_Parent.tstr(), "2a,b,c;0,0,0");
  EXPECT_EQ(g.MagType, 4);
  // The zero translation counts as a lattice point, so one vector read gives 2. The
  // anti-translations have no such extra entry and stay at 1.
  EXPECT_EQ(g.Num_Lattice, 2);
  EXPECT_EQ(g.Num_ALattice, 1);
  EXPECT_EQ(g.Centred, 2);
  EXPECT_EQ(g.Num_Ops, 2);
  // Fatal on purpose: the checks below index up to 11 and would run past the end of a shorter
  // list.
  ASSERT_EQ(g.Multiplicity, 12);  // 2r x 3
  ASSERT_EQ(g.SymOp.size(), 12u);
  // Representatives, inversion partners, centred copies, anti-translated
  // copies with the moment part negated.
  EXPECT_EQ(g.MSymOp[0].Rot, I3);
  EXPECT_EQ(g.MSymOp[0].Time_Reversal, 1.0f);
  // The moment matrix is time reversal times det R times R. For this operator that is -1 x 1 x
  // diag(-1,1,-1) = diag(1,-1,1), written u,-v,w.
  EXPECT_EQ(g.MSymOp[1].Rot, scaled(two_y, -1));  // x,y,z,-1: minus det R times R
  EXPECT_EQ(g.MSymOp[1].Time_Reversal, -1.0f);
  EXPECT_EQ(g.SymopSymb[1].tstr(), "-x,y+1/2,-z");
  EXPECT_EQ(g.MSymopSymb[1].tstr(), "u,-v,w");
  EXPECT_EQ(g.SymOp[3].Rot, scaled(two_y, -1));
  // Inverting y+1/2 gives -y-1/2, which is -y+1/2 within the cell; 1/2 is 12 in units of 1/24.
  EXPECT_EQ(in24(g.SymOp[3].Tr), (std::array<int, 3>{0, 12, 0}));
  // The inversion changes the sign of both R and det R, so their product, and with it the moment
  // matrix, is the same as for the representative.
  EXPECT_EQ(g.MSymOp[3].Rot, g.MSymOp[1].Rot);
  EXPECT_EQ(g.SymopSymb[3].tstr(), "x,-y+1/2,z");
  // k runs over the four operators built before any translation is added; 4 + k adds (1/2,1/2,0)
  // and 8 + k adds (1/2,0,0). in24 turns the translations into integers, so they are not compared
  // as floats.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g.SymOp[4 + k].Rot, g.SymOp[k].Rot);
    EXPECT_EQ(in24(g.SymOp[4 + k].Tr), in24(brtl::Vec3f{g.SymOp[k].Tr[0] + 0.5f, g.SymOp[k].Tr[1] + 0.5f, g.SymOp[k].Tr[2]}));
    EXPECT_EQ(g.MSymOp[4 + k].Rot, g.MSymOp[k].Rot);
    EXPECT_EQ(g.SymOp[8 + k].Rot, g.SymOp[k].Rot);
    EXPECT_EQ(in24(g.SymOp[8 + k].Tr), in24(brtl::Vec3f{g.SymOp[k].Tr[0] + 0.5f, g.SymOp[k].Tr[1], g.SymOp[k].Tr[2]}));
    EXPECT_EQ(g.MSymOp[8 + k].Rot, scaled(g.MSymOp[k].Rot, -1));
    // The anti-translation brings its own time reversal, so a primed operator becomes unprimed:
    // for k = 1, -1 turns into +1.
    EXPECT_EQ(g.MSymOp[8 + k].Time_Reversal, -g.MSymOp[k].Time_Reversal);
  }
  // Operator 8 is the identity combined with the anti-translation, so it shows that vector and the
  // reversed moment directly.
  EXPECT_EQ(g.SymopSymb[8].tstr(), "x+1/2,y,z");
  EXPECT_EQ(g.MSymopSymb[8].tstr(), "-u,-v,-w");
  for (const auto& m : g.MSymOp) EXPECT_TRUE(m.Time_Reversal == 1.0f || m.Time_Reversal == -1.0f);
  EXPECT_FALSE(g.m_cell);
  EXPECT_TRUE(g.OG_Symbol.blank());
}

TEST_F(MagneticGroupLines, PcrExplicitOperatorForms) {
  // One row per way of writing the moment part. mcif is true when the symbols are expected as
  // mx,my,mz and false for u,v,w.
  struct Case {
    std::vector<std::string> ops;
    std::optional<std::string_view> moment_form;
    bool mcif;
    std::string moment_symbol;
  };
  // The rows cover a moment symbol without a sign, with +1, in mixed case with a "!" line between
  // the operators, and mx,my,mz input turned into u,v,w because the caller asks for "uvw".
  const std::vector<Case> cases = {
      {{"S1 x,y,z u,v,w", "S2 -x,y+1/2,-z -u,v,-w"}, std::nullopt, false, "-u,v,-w"},
      {{"S1 x,y,z u,v,w +1", "S2 -x,y+1/2,-z -u,v,-w +1"}, std::nullopt, false, "-u,v,-w"},
      {{"S1 x,y,z mx,my,mz +1", "!", "S2 -x,y+1/2,-z Mx,-My,Mz -1"}, std::nullopt, true, "mx,-my,mz"},
      {{"S1 x,y,z mx,my,mz +1", "S2 -x,y+1/2,-z mx,-my,mz -1"}, "uvw", false, "u,-v,w"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its last operator line, which differs in every row.
    SCOPED_TRACE(c.ops.back());
    auto g = read(explicit_block(c.ops, "  2  0  0  0", false), "pcr", 1, c.moment_form);
    ASSERT_FALSE(err_form) << msg();
    EXPECT_EQ(g.Multiplicity, 2);
    // A centring code of 0 in the file is stored as 1, so the multiplicity is 2 x 1 x 1 = 2.
    EXPECT_EQ(g.Centred, 1);
    // No anti-translation is given, and MagType stays 0 even in the rows with a primed operator;
    // the block with one gives 4.
    EXPECT_EQ(g.MagType, 0);
    EXPECT_EQ(g.mcif, c.mcif);
    EXPECT_EQ(g.MSymopSymb[1].tstr(), c.moment_symbol);
    EXPECT_EQ(g.SymopSymb[1].tstr(), "-x,y+1/2,-z");
  }
}

TEST_F(MagneticGroupLines, PcrExplicitBlockErrors) {
  const std::vector<std::string> ops = {"SYMM_1 x,y,z,+1", "SYMM_2 -x,y+1/2,-z,-1"};
  auto b = explicit_block(ops);
  b[0] = "P_a2_1/m number: 11.55   <-- the group";
  read(b, "pcr");
  EXPECT_EQ(msg(), " The Magnetic Space Group symbol is not provided in the PCR file!");

  b = explicit_block(ops);
  // The counts themselves are still on the next line, but without the full heading they are not
  // found.
  b[4] = "! Nsym Cen";
  read(b, "pcr");
  EXPECT_EQ(msg(), " The number of symmetry operators is not provided in the PCR file!");
  // An operator count of zero is reported like a missing one.
  read(explicit_block(ops, " 0 1 0 0"), "pcr");
  EXPECT_EQ(msg(), " The number of symmetry operators is not provided in the PCR file!");

  b = explicit_block(ops);
  // Both headings are damaged, yet only the centring one is reported: the reader stops at the
  // first that is missing.
  b[6] = "Centring";
  b[8] = "Anti";
  read(b, "pcr");
  EXPECT_EQ(msg(), " 'Centring vectors' line is not provided in the PCR file!");
  b = explicit_block(ops);
  b[8] = "Anti";
  read(b, "pcr");
  EXPECT_EQ(msg(), " 'Anti-Centring vectors' line is not provided in the PCR file!");

  // A name, an operator, a moment symbol and a sign are the most a line may hold; a fifth word is
  // an error, and so is the name alone in the next case.
  read(explicit_block({"SYMM_1 x,y,z u,v,w +1 extra", "SYMM_2 -x,y+1/2,-z,-1"}), "pcr");
  EXPECT_EQ(msg(), " Error in Shubnikov operator: SYMM_1 x,y,z u,v,w +1 extra");
  read(explicit_block({"SYMM_1"}), "pcr");
  EXPECT_EQ(msg(), " Error in Shubnikov operator: SYMM_1");
  read(explicit_block({"SYMM_1 x,y,z,+1", "SYMM_2 -x,y+1/2,-z,one"}), "pcr");
  EXPECT_EQ(msg(), " Error reading the time inversion in line: SYMM_2 -x,y+1/2,-z,one");
  read(explicit_block({"SYMM_1 x,y,z u,v,w +1", "SYMM_2 -x,y+1/2,-z -u,v,-w p"}), "pcr");
  EXPECT_EQ(msg(), " Error reading the time inversion in line: SYMM_2 -x,y+1/2,-z -u,v,-w p");

  // Left open by the layout: fewer operator lines than announced, and a
  // centring code that adds nothing.
  auto g = read(explicit_block({"SYMM_1 x,y,z,+1", "! only one"}), "pcr");
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " The PCR file holds fewer Shubnikov operators than announced: 1 of 2");
  // The message needs the offending code, 3; the codes 0 and 2 are accepted in the tests above.
  read(explicit_block(ops, "  2  3  1  1"), "pcr");
  EXPECT_EQ(msg(), " Wrong centring code in the PCR file: 3 (0, 1 or 2 expected)");
  // Counts no block could hold are refused before anything is sized.
  read(explicit_block(ops, "  2  1  -1  0"), "pcr");
  EXPECT_TRUE(err_form);
  EXPECT_NE(msg().find("Wrong numbers of operators or centring vectors"), std::string::npos);
  // This count fits a 32-bit int, but doubling it for the inversion gives 4000000000, beyond the
  // limit of 2147483647. The check has to come before that product.
  read(explicit_block(ops, "  2000000000  2  1  1"), "pcr");
  EXPECT_NE(msg().find("Wrong numbers of operators or centring vectors"), std::string::npos);
  // A vector line that is not three numbers.
  b = explicit_block(ops);
  b[7] = " 0.5 half 0";
  read(b, "pcr");
  EXPECT_EQ(msg(), " Error reading a centring vector in line: 0.5 half 0");
}

// ---------------------------------------------------------------------------
// QBF magnetic structures.

namespace {

// Gathers the outputs of one structure read, so that a test can also look at what was filled
// before an error.
struct MagRead {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  CS::MAGNETIC_SPACE_GROUP_TYPE mgp;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  JOB_INFO_TYPE job;
};

// Without a phase number the first phase is read, as the tests on the two-phase text show. Errors
// stay in the global state for the caller to check.
MagRead read_mag(const std::vector<std::string>& l, std::optional<int> phase = std::nullopt) {
  MagRead r;
  const auto t = text(l);
  init_err_form();
  Read_QBF_Magnetic_Structure(t, static_cast<int>(t.size()), r.cell, r.mgp, r.atoms, std::nullopt, phase, &r.job);
  return r;
}

// The keywords vary in case on purpose to match any spelling. Mn1 and O1 end in 0.0 where the
// occupancy stands, and the tests expect it to be worked out from the site multiplicity.
const std::vector<std::string> two_magnetic_phases = {
    "TITLE magnetic phases",
    "Phase_1 manganite",
    "Cell 5.5 7.7 5.4(1) 90 90 90",
    "Spgr Pn'ma' {a,b,c;0,0,0}",
    "ATOM Mn1 MN3 0 0 0.5 0.3 0.0 Moment: 3.5 0 0",
    "ATOM O1 O 0.49 0.03 0.06 0.5 0.0",
    "u_ij 0.01 0.01 0.01 0 0 0",
    "Phase_2 shifted",
    "cell 5 5 5 90 90 90",
    "shub Pn'ma' {a,b,c;1/4,0,0}",
    "atom Fe1 Fe 0.1 0.2 0.3",
};

}  // namespace

TEST_F(MagneticGroupLines, QbfMagneticStructure) {
  MagRead r = read_mag(two_magnetic_phases);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(r.cell.Cell[2], 5.4f);
  // The digit in brackets applies to the last decimal place, so 5.4(1) is 5.4 with a deviation of
  // 0.1.
  EXPECT_FLOAT_EQ(r.cell.Cell_Std[2], 0.1f);
  EXPECT_EQ(r.mgp.BNS_Symbol.tstr(), "Pn'ma'");
  EXPECT_TRUE(r.mgp.Standard_Setting);
  EXPECT_EQ(r.mgp.Multiplicity, 8);
  ASSERT_EQ(r.atoms.Atom_Count, 2);
  const auto& mn = r.atoms.Atoms[0];
  EXPECT_EQ(mn.Site_Mult, 4);
  EXPECT_FLOAT_EQ(mn.Occ, 0.5f);  // 4 over 8
  EXPECT_FLOAT_EQ(mn.Moment_Comps[0], 3.5f);
  const auto& o = r.atoms.Atoms[1];
  // O1 lies on a general position, so all 8 operators give distinct sites and the occupancy is 8
  // over 8.
  EXPECT_EQ(o.Site_Mult, 8);
  EXPECT_FLOAT_EQ(o.Occ, 1.0f);
  EXPECT_EQ(o.Aniso_Kind.tstr(), "beta");
  // The file gives u_ij values but the atom stores betas, which depend on the cell; the expected
  // value is therefore computed with the cell just read.
  EXPECT_FLOAT_EQ(o.Aniso[0], BRTL_Crystal_Metrics::convert_u_betas({0.01f, 0.01f, 0.01f, 0, 0, 0}, r.cell)[0]);
  ASSERT_GE(r.job.num_phases, 1);

  // Phase 2: a setting in braces.
  r = read_mag(two_magnetic_phases, 2);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FALSE(r.mgp.Standard_Setting);
  EXPECT_EQ(r.mgp.BNS_Symbol.tstr(), "Pn'ma'");
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_EQ(r.atoms.Atoms[0].Site_Mult, 8);

  // A file without phase lines and without atoms.
  r = read_mag({"cell 4 4 4 90 90 90", "SPGR 1651"});
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.mgp.BNS_Symbol.tstr(), "Ia'-3'd'");
  // A structure without atoms is not an error.
  EXPECT_EQ(r.atoms.Atom_Count, 0);
}

TEST_F(MagneticGroupLines, QbfMagneticStructureErrors) {
  MagRead r = read_mag({"cell 4 4 4 90 90", "spgr 14"});
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Bad Cell Parameters...");
  // Five cell values are one too few, and the group line after them leaves no number in the
  // record.
  EXPECT_EQ(r.mgp.Sh_Number, 0);

  r = read_mag({"cell 4 4 4 90 90 90", "atom Fe1 Fe 0 0 0"});
  EXPECT_EQ(msg(), " Problems reading the Space Group symbol/number");
  // The cell is read before the group, so it keeps its values when the group is missing.
  EXPECT_FLOAT_EQ(r.cell.Cell[0], 4.0f);

  r = read_mag({"cell 4 4 4 90 90 90", "spgr P n m a", "atom Fe1 Fe 0 0 0"});
  EXPECT_EQ(msg(), " => The BNS symbol: P n m a is illegal!");
  EXPECT_EQ(r.atoms.Atom_Count, 0);
  EXPECT_TRUE(r.mgp.m_cell);  // the default state

  r = read_mag({"cell 4 4 4 90 90 90", "spgr 1700"});
  // There are 1651 magnetic space groups, so 1651 above is the last number accepted and 1700 is
  // out of range.
  EXPECT_EQ(msg(), " => The number of the Shubnikov group: 1700 is illegal!");

  // A cell above the only phase line is not part of the phase.
  r = read_mag({"cell 4 4 4 90 90 90", "phase_1", "spgr 14"});
  EXPECT_EQ(msg(), " Bad Cell Parameters...");
  r = read_mag(two_magnetic_phases, 21);
  EXPECT_TRUE(err_form);
  r = read_mag(two_magnetic_phases, 3);
  // The text has no third phase, and the request surfaces as the cell error.
  EXPECT_EQ(msg(), " Bad Cell Parameters...");
}
