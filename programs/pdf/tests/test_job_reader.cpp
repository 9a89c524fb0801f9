// The job reader: blocks, keywords, defaults, normalisation and refusals.
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

const std::string nickel = "cell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n";

bool read_text(const std::string& text) {
  write("job.qbf", text);
  return read_job("job");
}

TEST_F(PdfTest, BlocksWeightsAndConcentrations) {
  ASSERT_TRUE(read_text(nickel));
  EXPECT_EQ(pdf::Num_Patterns, 1);
  EXPECT_EQ(pdf::Num_Phases, 1);
  EXPECT_EQ(pdf::PDF_Phases[0].Supcel, (std::array<int, 3>{1, 1, 1}));
  EXPECT_FLOAT_EQ(pdf::PDF_Phases[0].Mass_Density, -1.0f);
  EXPECT_EQ(pdf::PDF_Phases[0].Num_Pair_Kinds, 1);

  ASSERT_TRUE(read_text("PATTERN_1\nPATTERN_2 3\nPHASE_1 1\n" + nickel + "PHASE_2 1\n" + nickel + "PHASE_3 2\n" +
                        nickel + "DEBUG\n"));
  EXPECT_EQ(pdf::Num_Patterns, 2);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Weight, 0.25f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[1].Weight, 0.75f);
  ASSERT_EQ(pdf::Num_Phases, 3);
  EXPECT_FLOAT_EQ(pdf::PDF_Phases[0].Concentration, 0.25f);
  EXPECT_FLOAT_EQ(pdf::PDF_Phases[1].Concentration, 0.25f);
  EXPECT_FLOAT_EQ(pdf::PDF_Phases[2].Concentration, 0.5f);
  EXPECT_TRUE(pdf::PDF_Phases[2].Debug);  // the last line belongs to the last phase
  EXPECT_EQ(pdf::PDF_Phases[2].Mean_Scattering.size(), 2u);
}

TEST_F(PdfTest, PatternKeywords) {
  struct Case {
    std::string line;
    float xmin, step, xmax;
    int npts;
    bool qcut;
  };
  const std::vector<Case> cases = {
      {"PDF_RANGE 0.5 0.02", 0.1f, 0.01f, 20.0f, 1991, false},
      {"PDF_RANGE 1.0 0.02 30.0", 1.0f, 0.02f, 30.0f, 1451, false},
      // A step of 0 or one too small, or an rmax below rmin, is the
      // programs' to correct: taken as given, without a count.
      {"PDF_RANGE 1 0 10", 1.0f, 0.0f, 10.0f, 0, false},
      {"PDF_RANGE 1 1e-30 12", 1.0f, 1e-30f, 12.0f, 0, false},
      {"PDF_RANGE 10 0.01 1", 10.0f, 0.01f, 1.0f, 0, false},
      {"QMAX 3.0", 0.0f, 0.0f, 0.0f, 0, false},
      {"QMAX 3.01", 0.0f, 0.0f, 0.0f, 0, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(read_text("PATTERN_1\n" + c.line + "\nPHASE_1 1\n" + nickel)) << c.line;
    const auto& p = pdf::PDF_Patterns[0];
    EXPECT_FLOAT_EQ(p.Xmin, c.xmin) << c.line;
    EXPECT_FLOAT_EQ(p.Step, c.step) << c.line;
    EXPECT_FLOAT_EQ(p.Xmax, c.xmax) << c.line;
    EXPECT_EQ(p.Npts, c.npts) << c.line;
    EXPECT_EQ(p.Qmax_Cut, c.qcut) << c.line;
  }
  ASSERT_TRUE(read_text("PATTERN_1\nRADIATION xray\nSCALE_FACTOR 0.345(12)\nPDFGETFILE  obs.gr ! comment\n"
                        "PDFFORMAT\nPATT_NOACTIVE\nPHASE_1 1\n" + nickel));
  const auto& p = pdf::PDF_Patterns[0];
  EXPECT_EQ(p.Radiation, 0);
  EXPECT_FLOAT_EQ(p.Scale, 0.345f);
  EXPECT_FLOAT_EQ(p.Sig_Scale, 0.012f);
  EXPECT_EQ(p.Filename.tstr(), "obs.gr");
  EXPECT_EQ(p.Format.tstr(), "pdfgui");
  EXPECT_FALSE(pdf::Pattern_Active[0]);
}

TEST_F(PdfTest, PhaseKeywords) {
  ASSERT_TRUE(read_text("PHASE_1 1\nSUPCEL 2 2 2\n" + nickel));
  EXPECT_EQ(pdf::PDF_Phases[0].Supcel, (std::array<int, 3>{1, 1, 1}));  // no fourth item: ignored
  EXPECT_FLOAT_EQ(pdf::Phase_Cell[0].Cell[0], 3.52f);

  ASSERT_TRUE(read_text("PHASE_1 1\nSUPCEL 2 2 2 y\nSPHSIZE 1 50\nMODEL_SHARPF exp all_dist more\n"
                        "DELTAS 0.5(1)\nNOREST_DIST\nQOD_CMD   view  A\n" + nickel));
  const auto& ph = pdf::PDF_Phases[0];
  EXPECT_EQ(ph.Supcel, (std::array<int, 3>{2, 2, 2}));
  EXPECT_TRUE(pdf::Write_Supcel_Atoms);
  EXPECT_FLOAT_EQ(pdf::Phase_Cell[0].Cell[0], 7.04f);
  EXPECT_EQ(pdf::Supcel_Atoms[0].Atom_Count, 32);
  EXPECT_EQ(ph.Size_Model_N, 5);
  EXPECT_FLOAT_EQ(ph.Diameter, 50.0f);
  EXPECT_EQ(pdf::Sharpen_Model[1].tstr(), "Factor");
  EXPECT_EQ(pdf::Sharpen_Distances[1], 3);
  EXPECT_TRUE(pdf::Write_Sharp_Distances);
  EXPECT_FLOAT_EQ(ph.Delta1, 0.5f);
  EXPECT_FLOAT_EQ(ph.Delta1_Sigma, 0.1f);
  EXPECT_FLOAT_EQ(ph.Delta2, 0.0f);
  EXPECT_FLOAT_EQ(ph.Rcut, 0.0f);  // Rmax_All of a job without PDF_RANGE
  EXPECT_TRUE(pdf::No_Distance_Restraints[1]);
  EXPECT_EQ(pdf::Num_QOD_Commands, 1);
  EXPECT_EQ(pdf::QOD_Commands[0].tstr(), "view  A");
}

// Set-up of the atoms: occupancy scale, Biso 0, formula, densities.
TEST_F(PdfTest, PhaseSetUp) {
  ASSERT_TRUE(read_text("cell 4.593 4.593 2.959 90 90 90\nspgr P 42/m n m\natom Ti Ti 0 0 0 0.0 0.25\n"
                        "atom O O 0.3051 0.3051 0 0.6 0.5\n"));
  const auto& a = pdf::Phase_Atoms[0].Atoms;
  EXPECT_FLOAT_EQ(a[0].Occ, 2.0f / 16.0f);  // first atom to Mult / G, the others keep the ratio
  EXPECT_FLOAT_EQ(a[1].Occ, 0.25f);
  EXPECT_FLOAT_EQ(a[0].Biso, 0.1f);  // Biso 0 replaced
  EXPECT_EQ(a[0].Aniso_Kind.tstr(), "u_ij");
  EXPECT_NEAR(a[0].Aniso[0], 0.1f / (8 * 3.14159265f * 3.14159265f), 1e-7);
  EXPECT_EQ(pdf::PDF_Phases[0].Formula.tstr(), "Ti2.000O4.000");
  EXPECT_NEAR(pdf::PDF_Phases[0].Number_Density, 6.0f / (4.593f * 4.593f * 2.959f), 1e-6);
  EXPECT_NEAR(pdf::PDF_Phases[0].Mean_Scattering[0], (22.0f * 2 + 8.0f * 4) / 6.0f, 1e-5);

  ASSERT_TRUE(read_text("DNS 5.0\nCHEM_FORM Ni\n" + nickel));
  float m = 0;
  BRTL_Scattering_Chemical_Tables::Get_Atomic_Mass("Ni", m);
  EXPECT_NEAR(pdf::PDF_Phases[0].Number_Density, 5.0f * 6.0221f / (m * 10.0f), 1e-6);
}

TEST_F(PdfTest, RefusedJobs) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"RADIATION electrons\n" + nickel, "Unknown radiation type: electron"},
      {"PHASE_1 1\nCHEM_FORM NiO\n" + nickel,
       "Error: There is a discrepancy in the number of different chemical species.       I've found  2 in chemical "
       "formula and  1 on the list in the qbf file."},
      {"PHASE_1 1\nCHEM_FORM Ni..\n" + nickel, "cannot be read"},
      {"PHASE_1 0\n" + nickel, "the concentrations of the phases sum to zero"},
      {"PATTERN_1 0\nPHASE_1 1\n" + nickel, "the weights of the patterns sum to zero"},
      {"PHASE_1 1\nSUPCEL 0 1 1 n\n" + nickel, "SUPCEL multipliers"},
      {"PDF_RANGE 1 -0.01 10\n" + nickel, " => A value of PDF_RANGE is beyond its bound"},
      // A word glued to a value is no value left out (which takes the
      // keyword's default without a word).
      {"PDF_RANGE 1 0.02 15abc\n" + nickel, " => A value of PDF_RANGE is no number"},
      {"PATTERN_1 1.0abc\nPHASE_1 1\n" + nickel, " => A value of PATTERN_ is no number"},
      {"QMAX 25abc\n" + nickel, " => A value of QMAX is no number"},
      {"PHASE_1 1\nDNS 2.1abc\n" + nickel, " => A value of DNS is no number"},
      {"PHASE_1 1\nRCUT 3abc\n" + nickel, " => A value of RCUT is no number"},
      {"PHASE_1 1\nSUPCEL 2 2abc 2 n\n" + nickel, " => A value of SUPCEL is no number"},
      // A PATTERN_ line lost (a line cut, mistyped): the keywords of its
      // pattern were passed over before the first PATTERN_ line, and after
      // another they replaced that pattern's own (its data file among
      // them); the refinement went on with one pattern fewer.
      {"PATTER\nTITLE first\nPDFGETFILE a.gr\nPATTERN_2 1\nTITLE second\nPDFGETFILE b.gr\nPHASE_1 1\n" + nickel,
       " => The pattern keyword TITLE comes before the first PATTERN_ line"},
      {"PATTERN_1 1\nTITLE first\nPDFGETFILE a.gr\nPATTER\nTITLE second\nPDFGETFILE b.gr\nPHASE_1 1\n" + nickel,
       " => The keyword TITLE is given twice for pattern 1 (first at line 2)"},
      {"PATTERN_1 1\nJOBTYPE X-rays\nRADIATION neutrons\nPHASE_1 1\n" + nickel,
       " => The keyword RADIATION is given twice for pattern 1 (first at line 2)"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(read_text(c.text)) << c.text;
    EXPECT_NE(BRTL_IO_Formats::err_form_mess.tstr().find(c.message), std::string::npos)
        << BRTL_IO_Formats::err_form_mess.tstr();
  }
  // A value left out, or a word that does not begin like a number, still
  // takes the default.
  EXPECT_TRUE(read_text("PDF_RANGE auto\n" + nickel));
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Xmin, 0.1f);
  std::string many;
  for (int k = 0; k < 21; ++k) many += "PHASE_ 1\n" + nickel;
  EXPECT_FALSE(read_text(many));
  EXPECT_EQ(BRTL_IO_Formats::err_form_mess.tstr(), " => Too many phases in this file");
  // A phase line without a number stops the program.
  write("job.qbf", "PHASE_1\n" + nickel);
  pdf::Reset_PDF_State();
  bool ok = true;
  EXPECT_THROW(pdf::Read_PDF_Job("job", "QBF", ok), brtl::StopRequested);
}

// Super-cell atoms: labels, order, operators and parents; labels longer
// than the label fields still find their parent by index.
TEST_F(PdfTest, SuperCellAtoms) {
  ASSERT_TRUE(read_text("PHASE_1 1\nSUPCEL 2 2 2 n\ncell 4.1 4.1 4.1 90 90 90\nspgr P m -3 m\n"
                        "atom Cs_long_label Cs 0 0 0 1 1\natom Cl Cl 0.5 0.5 0.5 1 1\n"));
  const auto& s = pdf::Supcel_Atoms[0];
  ASSERT_EQ(s.Atom_Count, 16);
  EXPECT_EQ(s.Atoms[1].Label.tstr(), "Cl_001_000000");
  EXPECT_EQ(s.Atoms[15].Label.tstr(), "Cl_001_010101");
  EXPECT_FLOAT_EQ(s.Atoms[15].Coords[0], 0.75f);
  EXPECT_FLOAT_EQ(s.Atoms[0].Occ, 1.0f);
  EXPECT_EQ(pdf::Supcel_Parent[0][14], 1);
  EXPECT_EQ(pdf::Supcel_Parent[0][15], 2);
  EXPECT_EQ(pdf::Supcel_Operator[0][15], 1);
}

}  // namespace

namespace {

// Replication of ready-made cell contents: order, labels, positions, and
// the operator columns of the other phases kept.
TEST_F(PdfTest, ReplicatedCellContents) {
  ASSERT_TRUE(read_text("PHASE_1 1\n" + nickel + "PHASE_2 1\n" + nickel));
  const std::vector<int> other = pdf::Supcel_Operator[0];
  pdf::SupcelEntries in;
  in.labels = {"Xx_label_long"};
  in.chem = {"Fe"};
  in.scat = {"FE3+"};
  in.thermal = {"isotr"};
  in.occ = {0.5f};
  in.x = {{0.5f, 0.25f, 0.0f}};
  in.biso = {0.7f};
  in.u = {{1, 2, 3, 4, 5, 6}};
  in.op = {3};
  pdf::PDF_PHASE_TYPE rec;
  rec.Supcel = {2, 1, 1};
  pdf::ATOM_LIST_TYPE out;
  pdf::Replicate_Supcel_Atoms(2, in, rec, out);
  ASSERT_EQ(out.Atom_Count, 2);
  EXPECT_EQ(out.Atoms[0].Label.tstr(), "Xx_label_long_000000");
  EXPECT_EQ(out.Atoms[1].Label.tstr(), "Xx_label_long_010000");
  EXPECT_FLOAT_EQ(out.Atoms[0].Coords[0], 0.25f);
  EXPECT_FLOAT_EQ(out.Atoms[1].Coords[0], 0.75f);
  EXPECT_FLOAT_EQ(out.Atoms[1].Occ, 0.5f);
  EXPECT_EQ(out.Atoms[1].Site_Mult, 1);
  EXPECT_EQ(pdf::Supcel_Operator[1], (std::vector<int>{3, 3}));
  EXPECT_EQ(pdf::Supcel_Parent[1], (std::vector<int>{0, 0}));  // no atom of phase 2 has that label
  EXPECT_EQ(pdf::Supcel_Operator[0], other);
}

}  // namespace
