// Files of diffractometers and data-reduction programs: the P4P file, the
// cell files of indexing programs, standardisation listings, face files,
// charge-flipping inputs, final.y files, the absorption and integration
// listings, and the reflections written as SHELX files or appended to
// import.cif.  The fixtures of data/diffrac are described in its README;
// the reflection files written are compared with what cctbx and gemmi read
// from them (tools/make_tessor_diffrac_fixtures.py wrote data/diffrac/oracle.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_test_util.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

const fs::path data_dir = fs::path(BRTL_TEST_DATA) / "diffrac";

// Each test works in a folder of its own, with the job state reset.
struct Diffrac : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  fs::path old_dir, dir;
  void SetUp() override {
    old_dir = fs::current_path();
    dir = old_dir / (std::string("diffrac_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    TESSOR_INIT();
    keyword_source = KeywordSource::none;
  }
  void TearDown() override {
    TESSOR_INIT();
    fs::current_path(old_dir);
  }
  // A fixture copied into the folder under the name given.
  static void fixture(const std::string& name, const std::string& as) { fs::copy_file(data_dir / name, as); }
  // A keyword line as a user types it: upper-cased, to the structure keywords.
  static void kw(const std::string& line) {
    not_library_keyword = false;
    IDENTIFICATION_QBF_KEYWORDS(brtl::pad(U_CASE_STRING(line), 256));
  }
  // A general keyword line typed at the prompt, then its action.
  static void run_kw(const std::string& line) {
    std::string l = brtl::pad(U_CASE_STRING(line), 256);
    IDENTIFICATION_KEYWORDS(l);
    RUN_KEYWORD_INTERACTIVE(keyword);
  }
};

std::array<float, 6> cell6() {
  return {CELL_PARAM.param[0], CELL_PARAM.param[1], CELL_PARAM.param[2],
          CELL_PARAM.angle[0], CELL_PARAM.angle[1], CELL_PARAM.angle[2]};
}

void expect_cell(const std::array<float, 6>& want, const char* what) {
  auto c = cell6();
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-4) << what << " " << i;
}

// A line of the fixed-column cell block of a _red.SUM file: three values in
// columns 3-13, 30-40 and 57-67, their deviations in 16-26, 43-53, 70-80.
std::string sum_line(double a, double ea, double b, double eb, double c, double ec) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "  %11.4f (%11.4f)  %11.4f (%11.4f)  %11.4f (%11.4f)\n", a, ea, b, eb, c, ec);
  return buf;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------
// P4P file.

TEST_F(Diffrac, P4pHeaderFillsTheJob) {
  fixture("abc_0m.p4p", "abc_0m.p4p");
  CELL_PARAM.volume = 1.0f;
  tessor_test::Screen s;
  READ_P4P_FILE("ABC_0M.P4P");  // names arrive upper-cased
  EXPECT_TRUE(FILE_READ_OK);
  EXPECT_EQ(s.text(), "    . P4P file: ABC_0M.P4P\n");
  expect_cell({5.431f, 5.431f, 5.431f, 90, 90, 90}, "cell");
  EXPECT_NEAR(CELL_PARAM.volume, 160.19f, 1e-3);
  EXPECT_NEAR(CELL_PARAM_ESD.param_ESD[0], 0.001f, 1e-6);
  EXPECT_NEAR(CELL_PARAM_ESD.volume_ESD, 0.05f, 1e-6);
  EXPECT_TRUE(CELL_ESD_KNOWN);
  EXPECT_TRUE(UB_KNOWN);
  EXPECT_FLOAT_EQ(UB_MATRIX[1][1], -0.1111f);
  EXPECT_FLOAT_EQ(UB_MATRIX[2][2], -0.15f);
  EXPECT_EQ(SAINT_VERSION.tstr(), "V8.38A");
  EXPECT_EQ(SAINT_DATE.tstr(), "25/10/2018");
  EXPECT_EQ(DEVICE_radiation.tstr(), "X_Mo");
  EXPECT_EQ(CIF_PARAMETER.RADIATION_type.tstr(), "MoK\\a");
  EXPECT_EQ(CIF_PARAMETER.RADIATION_probe.tstr(), "x-ray");
  EXPECT_EQ(CIF_PARAMETER.RADIATION_wavelength.tstr(), "   0.71073");
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.71073f);
  EXPECT_TRUE(WAVE_KNOWN && X_RAYS_BEAM && BEAM_KNOWN);
  EXPECT_TRUE(SIZE_KNOWN);
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[2], 0.3f);
  EXPECT_FLOAT_EQ(MOSAICITY[1], 0.52f);
  ASSERT_EQ(FACE_COUNT, 2);
  EXPECT_FLOAT_EQ(FACE_HKL[2][0], -1.0f);
  EXPECT_FLOAT_EQ(FACE_DIST[2], 0.05f);
  EXPECT_EQ(FACE_LINE[1].tstr(), "  1  0  0  0.0500");
  EXPECT_EQ(CIF_cell_measurement_reflns_used.tstr(), "9999");
  EXPECT_EQ(CIF_cell_measurement_theta_max.tstr(), "27.50");
  EXPECT_EQ(CRYSTAL_MORPHOLOGY.tstr(), "block");
  EXPECT_EQ(CRYSTAL_COLOUR.tstr(), "colourless");
  EXPECT_EQ(CHEMICAL_FORMULA_SUM.tstr(), "?");
  EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "trigonal");
  EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "R -3");
  EXPECT_EQ(CHEMICAL_NAME_COMMON.tstr(), "sample1");
  EXPECT_EQ(SAMPLE_ID.tstr(), "sample1");
  // The CELL line after REF05 is not read; faces of a second file add up.
  READ_P4P_FILE("abc_0m.p4p");
  EXPECT_EQ(FACE_COUNT, 4);
  EXPECT_NEAR(CELL_PARAM.param[0], 5.431f, 1e-4);
}

TEST_F(Diffrac, P4pLineRules) {
  struct Case {
    std::string lines;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"BRAVAIS Monoclinic P\n", [] {
         EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "monoclinic");
         EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "P 2/m");
       }},
      {"BRAVAIS Orthorhombic C (centred)\n", [] {
         EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "orthorhombic");
         EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "C m m m");
       }},
      {"CELL 3 4 5 90 90 90\n", [] {
         EXPECT_FLOAT_EQ(CELL_PARAM.param[2], 5.0f);
         EXPECT_FLOAT_EQ(CELL_PARAM.volume, 7.0f);  // six values: the volume kept
       }},
      {"CSIZE ? ? ?\n", [] { EXPECT_FALSE(SIZE_KNOWN); }},
      {"SOURCE AG 0.56087\n", [] {
         EXPECT_EQ(DEVICE_radiation.tstr(), "keep");
         EXPECT_FLOAT_EQ(WAVELENGTH, 0.56087f);
         EXPECT_TRUE(X_RAYS_BEAM && WAVE_KNOWN);
       }},
      {"ORT1 1 0 0\nORT3 0 0 1\n", [] { EXPECT_FALSE(UB_KNOWN); }},
      {"ORT1 1 0 0\nORT2 0 1\nORT3 0 0 1\n", [] { EXPECT_FALSE(UB_KNOWN); }},
      {"CHEM  C6 H6\n", [] { EXPECT_EQ(CHEMICAL_FORMULA_SUM.tstr(), "C6 H6"); }},
      {"DATA\nCELL 9 9 9 90 90 90\n", [] {
         EXPECT_FLOAT_EQ(CELL_PARAM.param[0], 1.0f);
         EXPECT_TRUE(FILE_READ_OK);  // read to its end
       }},
  };
  for (const Case& c : cases) {
    TESSOR_INIT();
    CELL_PARAM.param = {1, 1, 1};
    CELL_PARAM.volume = 7.0f;
    DEVICE_radiation = "keep";
    tessor_test::write_file("t.p4p", c.lines);
    tessor_test::Screen s;
    READ_P4P_FILE("t.p4p");
    SCOPED_TRACE(c.lines);
    c.check();
  }
}

TEST_F(Diffrac, P4pBadValuesAndTooManyFaces) {
  tessor_test::write_file("bad.p4p", "CELL 3 4 5 90 90 90 60\nCSIZE 0.1 0.2 0.3\nCELLSD 0.1 x 0.1 0 0 0 1\n");
  CELL_PARAM.param = {7, 7, 7};
  {
    tessor_test::Screen s;
    READ_P4P("BAD.P4P");
    EXPECT_EQ(s.text(),
              "    . P4P file: BAD.P4P\n   \n"
              "    !! BAD.P4P, line 3: a value of CELLSD cannot be read as a number; the file is not read !!\n   \n"
              "   \n   !! Problem reading .P4P file !!\n   \n");
  }
  EXPECT_FALSE(FILE_READ_OK);
  EXPECT_FALSE(CELL_KNOWN);
  EXPECT_FLOAT_EQ(CELL_PARAM.param[0], 7.0f);  // the job keeps what it held
  EXPECT_FALSE(SIZE_KNOWN);
  // 101 FACE lines: one message, 100 faces kept.
  std::string faces;
  for (int i = 0; i < 101; ++i) faces += "FACE 1 0 0 0.0" + std::to_string(i % 10) + "\n";
  tessor_test::write_file("faces.p4p", faces);
  tessor_test::Screen s;
  READ_P4P_FILE("faces.p4p");
  EXPECT_EQ(FACE_COUNT, 100);
  EXPECT_TRUE(has(s.text(), "  !! faces.p4p: more than 100 FACE lines; the further faces are not kept !!"));
}

TEST_F(Diffrac, CellKeywordReadsTheP4pFile) {
  fixture("abc_0m.p4p", "abc_0m.p4p");
  tessor_test::Screen s;
  kw("CELL abc_0m.p4p");
  EXPECT_TRUE(CELL_KNOWN);
  EXPECT_EQ(CELL_CRYSTAL_SYSTEM.tstr(), "trigonal");
  kw("CELL missing.p4p");
  EXPECT_TRUE(has(s.text(), "   \n   >>> MISSING.P4P does not exist !\n   \n   \n     >>> Problem reading P4P file <<<\n"));
}

// ---------------------------------------------------------------------------
// Cell files of indexing and data-reduction programs.

TEST_F(Diffrac, CellFiles) {
  struct Case {
    std::string file, text;
    std::array<float, 6> cell;
    float wave;              // 0: not given
    float esd_a;             // 0: none
  };
  const Case cases[] = {
      {"a.m50", "Version Jana2006\ntitle x\ncell 4.1 5.2 6.3 90 95.5 90\nesdcell 0.001 0.002 0.003 0 0.01 0\n"
                "lambda 1.54056\nCELL 9 9 9 90 90 90\n",
       {4.1f, 5.2f, 6.3f, 90, 95.5f, 90}, 0.0f, 0.001f},
      {"b.red", "cell 3.1 3.1 5.5 90 90 120\nWAVE 1.54178\nSPGR P\n",
       {3.1f, 3.1f, 5.5f, 90, 90, 120}, 1.54178f, 0.0f},
      {"c.x", "UNIT CELL 1 1 1 90 90 90\nunit cell  10.01 11.02 12.03 90.0 90.0 90.0\nwavelength 0.9795\n",
       {10.01f, 11.02f, 12.03f, 90, 90, 90}, 0.9795f, 0.0f},
      {"d.rmat", "RMAT\n0.1 0 0\nCELL 6.5 6.6 6.7 89 91 92\n", {6.5f, 6.6f, 6.7f, 89, 91, 92}, 0.0f, 0.0f},
      {"e_red.sum",
       "Header\nwavelength (ang): a1    0.71073\nUB - MATRIX:\n  0.1  0.2  0.3\n  0.1  0.2  0.3\n  0.1  0.2  0.3\n"
       "  other\n" + sum_line(12.3456, 0.0012, 13.4567, 0.0023, 14.5678, 0.0034) +
           sum_line(90.123, 0.01, 91.234, 0.02, 92.345, 0.03),
       {12.3456f, 13.4567f, 14.5678f, 90.123f, 91.234f, 92.345f}, 0.71073f, 0.0012f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TESSOR_INIT();
    tessor_test::write_file(c.file, c.text);
    tessor_test::Screen s;
    kw("CELL " + c.file);
    expect_cell(c.cell, c.file.c_str());
    EXPECT_TRUE(CELL_KNOWN);
    EXPECT_TRUE(FILE_READ_OK);
    if (c.wave > 0) EXPECT_FLOAT_EQ(WAVELENGTH, c.wave);
    EXPECT_EQ(WAVE_KNOWN, c.wave > 0);
    EXPECT_EQ(CELL_ESD_KNOWN, c.esd_a > 0);
    if (c.esd_a > 0) EXPECT_FLOAT_EQ(CELL_PARAM_ESD.param_ESD[0], c.esd_a);
    EXPECT_TRUE(has(s.text(), "    > CELL PARAMETERS: "));
  }
  // A .red SPGR line passes its first word, or the quoted symbol.
  for (const auto& [line, number] : {std::pair<std::string, int>{"SPGR P 21 3", 0}, {"SPGR 'P 21 3'", 198}}) {
    TESSOR_INIT();
    tessor_test::write_file("g.red", "CELL 5 5 5 90 90 90\n" + line + "\n");
    tessor_test::Screen s;
    kw("CELL g.red");
    EXPECT_TRUE(SPGR_KNOWN);
    EXPECT_EQ(CURRENT_SPACE_GROUP.Number, number) << line;
  }
}

TEST_F(Diffrac, CellFileFailuresKeepTheCell) {
  struct Case {
    std::string file, text, message;
  };
  const Case cases[] = {
      {"a.m50", "cell 4 5 x 90 90 90\n", "    !! A.M50, line 1: a value of cell cannot be read as a number; the file is not read !!\n"
                                          "   \n   \n     >>> Problem reading M50 file <<<\n"},
      {"b.x", "wavelength 1.0\n", "     >>> Problem reading DENZO .x file\n"},
      {"c.rmat", "cell 1 2 3 90 90 90\n", "     >>> Problem reading DIRAX .rmat file\n"},
      {"d.red", "WAVE 1.5\nCELL 3 3\n", "    !! D.RED, line 2: a value of CELL cannot be read as a number"},
      {"e_red.sum", "UB - MATRIX:\n 1\n 2\n", "    !! E_RED.SUM, line 3: a value of UB - MATRIX cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TESSOR_INIT();
    CELL_PARAM.param = {2, 2, 2};
    CELL_PARAM.angle = {90, 90, 90};
    tessor_test::write_file(c.file, c.text);
    tessor_test::Screen s;
    kw("CELL " + c.file);
    EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    EXPECT_FALSE(FILE_READ_OK);
    expect_cell({2, 2, 2, 90, 90, 90}, c.file.c_str());
  }
}

// ---------------------------------------------------------------------------
// Standardisation listing, faces and charge-flipping input.

TEST_F(Diffrac, TidyListing) {
  tessor_test::write_file("stidy.out",
                          "  STIDY listing\n"
                          "(stand.) I 41/A M D  - origin choice 2\n"
                          "CELL 6.5 9.8\n"
                          "ATOM  Zr1 (4) 0 1/4 3/8  abcd\n"
                          "ATOM  O1 (16) 0 0.067 0.2   abcd\n"
                          "ATOM  X9 0 0 0\n"
                          "TRANS\n"
                          "ATOM  Y1 (4) 0 0 0 abcd\n");
  tessor_test::Screen s;
  run_kw("READ_TIDY_OUT");
  EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "I 41/A M D");
  EXPECT_EQ(MAIN_TITLE.tstr(), " TIDY output in I 41/A M D");
  EXPECT_TRUE(SPGR_KNOWN && Z_KNOWN && CELL_KNOWN);
  EXPECT_EQ(Z_UNIT, 32);
  expect_cell({6.5f, 6.5f, 9.8f, 90, 90, 90}, "tetragonal");
  ASSERT_EQ(ATOM_COUNT, 2);
  EXPECT_EQ(ATOM_LABEL[1].tstr(), "ZR1");
  EXPECT_FLOAT_EQ(ATOM_COORD[1][1], 0.25f);
  EXPECT_FLOAT_EQ(ATOM_COORD[1][2], 0.375f);
  EXPECT_FLOAT_EQ(ATOM_OCC[1], 0.125f);
  EXPECT_FLOAT_EQ(ATOM_OCC[2], 0.5f);
  EXPECT_FLOAT_EQ(ATOM_COORD[2][1], 0.067f);
  EXPECT_TRUE(has(s.text(), "   \n    . TIDY output file: stidy.out\n   \n"));
  EXPECT_TRUE(has(s.text(), "    !! stidy.out, line 6: an ATOM line without its site multiplicity is skipped !!\n"));
  // A symbol with a minus sign is cut there; a hexagonal-axes trigonal cell gets gamma 120.
  tessor_test::write_file("t.out", "(x) R -3 M (hex)\nCELL 5.0 14.0\n");
  run_kw("READ_TIDY_OUT t.out");
  EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "R");
}

TEST_F(Diffrac, TrigonalTidyCellOnHexagonalAxes) {
  tessor_test::write_file("t.out", "(x) R 3 M  - rest\nCELL 5.0 14.0\n");
  tessor_test::Screen s;
  run_kw("READ_TIDY_OUT t.out");
  EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "R 3 M");
  expect_cell({5, 5, 14, 90, 90, 120}, "trigonal");
}

TEST_F(Diffrac, FacesFile) {
  std::string text = "# faces of the crystal\nCELL 5 6 7 90 100 90\nFACE 1 0 0 0.12\nface 0 1 0 0.2\n"
                     "  FACE  0 -1  0   0.13\nFACE 1.5 0 0 0.12\nFACE 0 0 1\n";
  for (int i = 0; i < 4; ++i) text += "FACE 0 0 -1 0.1" + std::to_string(i) + "\n";
  tessor_test::write_file("absorb.ins", text);
  tessor_test::Screen s;
  run_kw("FACES");
  EXPECT_EQ(FACE_COUNT, 6);
  EXPECT_TRUE(CELL_KNOWN);
  expect_cell({5, 6, 7, 90, 100, 90}, "faces cell");
  EXPECT_FLOAT_EQ(FACE_HKL[1][0], 1.0f);
  EXPECT_FLOAT_EQ(FACE_DIST[1], 0.12f);
  EXPECT_FLOAT_EQ(FACE_HKL[2][1], -1.0f);
  EXPECT_EQ(s.text(),
            "   \n       FACE 1 0 0 0.12\n       FACE  0 -1  0   0.13\n       FACE 1.5 0 0 0.12\n       FACE 0 0 1\n"
            "       FACE 0 0 -1 0.10\n       FACE 0 0 -1 0.11\n       FACE 0 0 -1 0.12\n       FACE 0 0 -1 0.13\n");
  // 101 faces: 100 kept and one message.
  std::string many;
  for (int i = 0; i < 101; ++i) many += "FACE 1 1 1 0.1\n";
  tessor_test::write_file("many.ins", many);
  tessor_test::Screen s2;
  run_kw("READ_FACES many");
  EXPECT_EQ(FACE_COUNT, 100);
  EXPECT_TRUE(has(s2.text(), "  !! MANY.INS: more than 100 faces; the further faces are not kept !!"));
}

TEST_F(Diffrac, ChargeFlippingInput) {
  tessor_test::write_file("sf.inflip",
                          "# input\ncell 5.1 6.2 7.3 90 90 90\nlambda 0.71073\nsymmetry\nx y z\n-x -y z\nx -y -z\n"
                          "-x y -z\nendsymmetry\ncenters\n0 0 0\n1/2 1/2 1/2\nendcenters\n");
  tessor_test::Screen s;
  run_kw("READ_SPF sf.inflip");
  expect_cell({5.1f, 6.2f, 7.3f, 90, 90, 90}, "spf cell");
  EXPECT_TRUE(CELL_KNOWN && WAVE_KNOWN);
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.71073f);
  EXPECT_EQ(CURRENT_SPACE_GROUP.Number, 23);
  EXPECT_FALSE(SPGR_KNOWN);
  EXPECT_TRUE(has(s.text(), "       >> Wavelength :    0.71073 A\n"));
  EXPECT_TRUE(has(s.text(), "   \n       >> Symmetry operators list:\n          x y z\n          -x -y z\n          x -y -z\n"
                            "          -x y -z\n   \n       >> Lattice translations:\n          1/2 1/2 1/2\n   \n"));
  EXPECT_TRUE(has(s.text(), "       >> Space group deduced from symmetry operators list and lattice translations: I 2 2 2"));
}

TEST_F(Diffrac, ChargeFlippingCentringLines) {
  // Decimal translations become the fractions they stand for; a vector that
  // is no centring translation is reported and left out.
  struct Case {
    std::string centres;
    int number;
    std::string message;
  };
  const Case cases[] = {
      {"0.5 0.5 0.0\n", 21, ""},                         // C 2 2 2
      {"0 1/2 1/2\n1/2 0 1/2\n1/2 1/2 0\n", 22, ""},      // F 2 2 2
      {"0.25 0 0\n", 16, "0.25 0 0 is not a centring translation"},
      {"", 16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centres);
    tessor_test::write_file("sf.inflip", "symmetry\nx y z\n-x -y z\nx -y -z\n-x y -z\nendsymmetry\ncenters\n" + c.centres +
                                             "endcenters\n");
    tessor_test::Screen s;
    run_kw("READ_SUPERFLIP sf.inflip");
    EXPECT_EQ(CURRENT_SPACE_GROUP.Number, c.number);
    if (!c.message.empty()) EXPECT_TRUE(has(s.text(), c.message)) << s.text();
  }
  tessor_test::Screen s;
  run_kw("READ_SPF");
  EXPECT_TRUE(has(s.text(), "  Warning: Argument(s) is(are) mandatory for READ_SPF keyword ..."));
  run_kw("READ_SPF nothing.here");
  EXPECT_TRUE(has(s.text(), " >>> NOTHING.HERE does not exist !"));
}

}  // namespace
