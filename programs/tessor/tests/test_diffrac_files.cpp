// Files of diffractometers and data-reduction programs: the P4P file, the
// cell files of indexing programs, standardisation listings, face files,
// charge-flipping inputs, final.y files, the absorption and integration
// listings, and the reflections written as SHELX files or appended to
// import.cif.  The fixtures of data/diffrac are described in its README;
// the reflection files written are compared with what cctbx and gemmi read
// from them (tools/make_tessor_diffrac_fixtures.py wrote data/diffrac/oracle.txt).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string_view>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_stop.h"
#include "brtl_test_run.h"
#include "brtl_test_signal.h"
#include "brtl_text.h"
#include "tessor_cif_write.h"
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
    reset();
    keyword_source = KeywordSource::none;
  }
  void TearDown() override {
    reset();
    fs::current_path(old_dir);
  }
  // The job state and the file names of the command line.
  static void reset() {
    TESSOR_INIT();
    ABS_FILE_NAME = "";
    RAW_FILE_NAME = "";
    HKL_FILE_NAME = "";
    TWINABS_MODE = false;
    TWIN_HKLF4 = false;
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
      // The sample is the text after the last ":" of FILEID (its first
      // letter was lost, "bc", where no TITLE named the sample).
      {"FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\n",
       [] { EXPECT_EQ(SAMPLE_ID.tstr(), "abc"); }},
      {"FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 :x1\n", [] { EXPECT_EQ(SAMPLE_ID.tstr(), "x1"); }},
      // A tab between the title's words is a blank (the sample was not taken).
      {"FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\nTITLE  Integration\tof sample1 from abc\n",
       [] { EXPECT_EQ(SAMPLE_ID.tstr(), "sample1"); }},
      // So is a tab after the keyword.
      {"FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\nTITLE\tIntegration of sample1 from abc\n",
       [] { EXPECT_EQ(SAMPLE_ID.tstr(), "sample1"); }},
      {"DATA\nCELL 9 9 9 90 90 90\n", [] {
         EXPECT_FLOAT_EQ(CELL_PARAM.param[0], 1.0f);
         EXPECT_TRUE(FILE_READ_OK);  // read to its end
       }},
      // A tab is the blank it stands for (the words were counted at blanks:
      // the volume and the lattice were left unread, the date lost).
      {"CELL\t5.4310   5.4310   5.4310  90.000  90.000  90.000   160.19\n", [] {
         EXPECT_FLOAT_EQ(CELL_PARAM.volume, 160.19f);
         EXPECT_TRUE(FILE_READ_OK);
       }},
      {"BRAVAIS Hexagonal\tRO\n", [] {
         EXPECT_EQ(LATTICE_SYMBOL.tstr(), "RO");
         EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "trigonal");
       }},
      {"FILEID\tSAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\n", [] {
         EXPECT_EQ(SAINT_DATE.tstr(), "25/10/2018");
         EXPECT_EQ(SAMPLE_ID.tstr(), "abc");
       }},
      // The date stands in columns from 47: a tab that has moved it refuses
      // the file with its word, the job kept.
      {"FILEID SAINT\tV8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\nCELL 3 4 5 90 90 90\n", [] {
         EXPECT_FALSE(FILE_READ_OK);
         EXPECT_FLOAT_EQ(CELL_PARAM.param[0], 1.0f);
       }},
      {"FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 :\tabc\n", [] {
         EXPECT_EQ(SAINT_DATE.tstr(), "25/10/2018");
         EXPECT_TRUE(FILE_READ_OK);
       }},
  };
  for (const Case& c : cases) {
    TESSOR_INIT();
    // A cell known before, which the files without a CELL line leave.
    CELL_PARAM.param = {1, 1, 1};
    CELL_PARAM.volume = 7.0f;
    CELL_KNOWN = true;
    DEVICE_radiation = "keep";
    tessor_test::write_file("t.p4p", c.lines);
    tessor_test::Screen s;
    READ_P4P_FILE("t.p4p");
    SCOPED_TRACE(c.lines);
    c.check();
    if (c.lines.starts_with("FILEID SAINT\t")) {
      EXPECT_TRUE(has(s.text(), "    !! t.p4p, line 1: FILEID: a tab in 'SAINT<TAB>V8.38A' (a tab does not separate words "
                                "here); the file is not read !!"))
          << s.text();
    }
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
  std::string faces = "CELL 3 4 5 90 90 90\n";
  for (int i = 0; i < 101; ++i) faces += "FACE 1 0 0 0.0" + std::to_string(i % 10) + "\n";
  tessor_test::write_file("faces.p4p", faces);
  tessor_test::Screen s;
  READ_P4P_FILE("faces.p4p");
  EXPECT_EQ(FACE_COUNT, 100);
  EXPECT_TRUE(has(s.text(), "  !! faces.p4p: more than 100 FACE lines; the further faces are not kept !!"));
}

// A file that gives no cell where none is known is not read: it made the
// cell of zeros known, and P4P.cif and import.cif were written with it.  A
// CELL line with fewer than six values gives no cell either, and is told.
TEST_F(Diffrac, P4pWithoutACell) {
  const std::string fileid = "FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\n";
  struct Case {
    std::string lines;
    bool known;  // a cell known before
    bool read;
    std::string told;
  };
  const Case cases[] = {
      {fileid, false, false, "    !! t.p4p: no CELL line gives the cell and no cell is known; the file is not read !!"},
      {fileid + "ORT1 1 0 0\nORT2 0 1 0\nORT3 0 0 1\nREF05\nCELL 3 4 5 90 90 90\n", false, false,
       "    !! t.p4p: no CELL line gives the cell and no cell is known"},
      {fileid, true, true, ""},
      {fileid + "CELL 3 4 5\n", false, false, "    !! t.p4p, line 2: CELL: fewer than the six values of the cell"},
      {fileid + "CELL 3 4 5 90 90\n", true, false, "    !! t.p4p, line 2: CELL: fewer than the six values of the cell"},
      {"CELL\n", true, false, "    !! t.p4p, line 1: CELL: fewer than the six values of the cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    TESSOR_INIT();
    CELL_PARAM.param = {1, 1, 1};
    CELL_KNOWN = c.known;
    tessor_test::write_file("t.p4p", c.lines);
    tessor_test::Screen s;
    READ_P4P("t.p4p");
    EXPECT_EQ(FILE_READ_OK, c.read);
    EXPECT_EQ(CELL_KNOWN, c.known);
    EXPECT_FLOAT_EQ(CELL_PARAM.param[0], 1.0f);  // no cell read: the cell as it was
    if (c.read) {
      EXPECT_EQ(SAMPLE_ID.tstr(), "abc");
      EXPECT_FALSE(has(s.text(), "!!")) << s.text();
    } else {
      EXPECT_EQ(SAMPLE_ID.tstr(), "?");  // the job kept
      EXPECT_TRUE(has(s.text(), c.told)) << s.text();
      EXPECT_TRUE(has(s.text(), " !! Problem reading .P4P file !!")) << s.text();
    }
  }
}

TEST_F(Diffrac, CellKeywordReadsTheP4pFile) {
  fixture("abc_0m.p4p", "abc_0m.p4p");
  tessor_test::Screen s;
  kw("CELL abc_0m.p4p");
  EXPECT_TRUE(CELL_KNOWN);
  EXPECT_EQ(CELL_CRYSTAL_SYSTEM.tstr(), "trigonal");
  kw("CELL missing.p4p");
  EXPECT_TRUE(has(s.text(), "   \n   >>> MISSING.P4P does not exist !\n   \n   \n     >>> Problem reading P4P file <<<\n"));
  // A P4P file without a cell gives no cell where none is known.
  TESSOR_INIT();
  tessor_test::write_file("nocell.p4p", "FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\n");
  tessor_test::Screen t;
  kw("CELL nocell.p4p");
  EXPECT_FALSE(CELL_KNOWN);
  EXPECT_TRUE(has(t.text(), "    !! NOCELL.P4P: no CELL line gives the cell and no cell is known; the file is not read !!\n"
                            "   \n   \n     >>> Problem reading P4P file <<<\n"))
      << t.text();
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
    if (c.wave > 0) {
      EXPECT_FLOAT_EQ(WAVELENGTH, c.wave);
    }
    EXPECT_EQ(WAVE_KNOWN, c.wave > 0);
    EXPECT_EQ(CELL_ESD_KNOWN, c.esd_a > 0);
    if (c.esd_a > 0) {
      EXPECT_FLOAT_EQ(CELL_PARAM_ESD.param_ESD[0], c.esd_a);
    }
    EXPECT_TRUE(has(s.text(), "    > CELL PARAMETERS: "));
  }
  // A .red SPGR line passes the rest of its line whole (as Trimmel reads
  // it), or the quoted symbol.
  for (const auto& [line, number] : {std::pair<std::string, int>{"SPGR P 21 3", 198}, {"SPGR 'P 21 3'", 198}}) {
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

// A value read from any of these files gets the check the keyword of the
// same value makes; a refused value is named with its file and line and the
// job keeps everything it held (cell, wavelength, group, faces, atoms).
TEST_F(Diffrac, FileValuesGetTheChecksOfTheKeywords) {
  struct Case {
    std::string keyword, file, text, message;
  };
  const std::string monoclinic = "7.1234 9.8765 11.2233 90 104.567 90";
  const Case cases[] = {
      {"CELL b.red", "b.red", "WAVE 1.54\nSPGR P21/c\nCELL 7.1234 9.8765 11.2 90.0 190 90.0\n",
       "    !! B.RED, line 3: CELL: Wrong angles values; the file is not read !!"},
      {"CELL b.red", "b.red", "CELL " + monoclinic + "\nWAVE nan\n", "    !! B.RED, line 2: WAVE: Wrong wavelength value"},
      {"CELL b.red", "b.red", "CELL " + monoclinic + "\nWAVE 1e30\n", "    !! B.RED, line 2: WAVE: Wrong wavelength value"},
      {"CELL p.p4p", "p.p4p", "SOURCE MO 0.71073\nCELL 7.1234 9.8765 11.2233 90 194.567 90 764.2\n",
       "    !! P.P4P, line 2: CELL: Wrong angles values"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + " -1\n", "    !! P.P4P, line 1: CELL: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCELLSD 0.001 0.001 -0.001 0 0.01 0 0.2\n",
       "    !! P.P4P, line 2: CELLSD: a value is negative or not finite"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCELLSD 0.001 0.001 inf 0 0.01 0 0.2\n",
       "    !! P.P4P, line 2: CELLSD: a value is negative or not finite"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nSOURCE MO inf\n", "    !! P.P4P, line 2: SOURCE: Wrong wavelength value"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nFACE 0 0 0 0.1\n", "    !! P.P4P, line 2: FACE: the indices 0 0 0 name no face"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nFACE 1 0 0 -0.1\n", "    !! P.P4P, line 2: FACE: the distance is negative"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT1 nan 0 0\n", "    !! P.P4P, line 2: ORT1: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT2 0 inf 0\n", "    !! P.P4P, line 2: ORT2: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT3 0 0 1e30\n", "    !! P.P4P, line 2: ORT3: a value is out of range"},
      // (a row with a word glued to a number was passed over: no matrix)
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT1 -0.1234abc 0.0567 0.0120\n",
       "    !! P.P4P, line 2: a value of ORT1 cannot be read as a number; the file is not read !!"},
      // Characters pasted from a document into a row or a wavelength: each
      // is told, where the row or the wavelength was read as 0.
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT1 \u22120.1234 0.0567 0.0120\n",
       "    !! P.P4P, line 2: a value of ORT1 cannot be read as a number: a pasted character U+2212 (minus sign) in the "
       "number '\u22120.1234'; the file is not read !!"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT2 0.0567 O.1234 0.0120\n",
       "    !! P.P4P, line 2: a value of ORT2 cannot be read as a number: a letter O for a zero in the number 'O.1234'"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT3 0.0567\u00A00.1234 0.0120\n",
       "    !! P.P4P, line 2: a value of ORT3 cannot be read as a number: a pasted character U+00A0 (no-break space)"},
      // (a no-break or thin space for the blank after the keyword named no
      // keyword: the row, the deviations, the mosaic spread passed over;
      // a unit after a number of the first line shifted its date)
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT3\u00A00.0456  0.0333 -0.1500\n",
       "    !! P.P4P, line 2: a value of ORT3 cannot be read as a number: a pasted character U+00A0 (no-break space)"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nORT2\u20090.0345 -0.1111  0.0222\n",
       "    !! P.P4P, line 2: a value of ORT2 cannot be read as a number: a pasted character U+2009 (thin space)"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCELLSD\u20090.0010 0.0010 0.0010 0 0 0 0.05\n",
       "    !! P.P4P, line 2: a value of CELLSD cannot be read as a number: a pasted character U+2009 (thin space)"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nMOSAIC\u00A00.45 0.52\n",
       "    !! P.P4P, line 2: a value of MOSAIC cannot be read as a number: a pasted character U+00A0 (no-break space)"},
      {"CELL p.p4p", "p.p4p", "FILEID SAINT  V8.38A   abc_0m   2018 \u00C5 10:11:12 10/25/18 : abc\nCELL " + monoclinic + "\n",
       "    !! P.P4P, line 1: a value of FILEID cannot be read as a number: a pasted character U+00C5 (letter A with ring) "
       "after the number '2018'"},
      {"CELL c.x", "c.x", "unit cell " + monoclinic + "\nwavelength \u22120.9795\n",
       "    !! C.X, line 2: a value of wavelength cannot be read as a number: a pasted character U+2212 (minus sign)"},
      {"CELL c.x", "c.x", "unit cell " + monoclinic + "\nwavelength O.9795\n",
       "    !! C.X, line 2: a value of wavelength cannot be read as a number: a letter O for a zero in the number 'O.9795'"},
      {"CELL c.x", "c.x", "unit cell " + monoclinic + "\nwavelength \xAD" "0.9795\n",
       "    !! C.X, line 2: a value of wavelength cannot be read as a number: a pasted character U+00AD (soft hyphen)"},
      // (a no-break or thin space for the blank after the keyword named no
      // keyword: the wavelength and the deviations were passed over, an
      // .m50 file read on past its esdcell line)
      {"CELL c.x", "c.x", "unit cell " + monoclinic + "\nwavelength\u00A00.9795\n",
       "    !! C.X, line 2: a value of wavelength cannot be read as a number: a pasted character U+00A0 (no-break space) "
       "in the numbers '<U+00A0>0.9795'; the file is not read !!"},
      {"CELL c.x", "c.x", "unit cell " + monoclinic + "\nwavelength\u20090.9795\n",
       "    !! C.X, line 2: a value of wavelength cannot be read as a number: a pasted character U+2009 (thin space)"},
      {"CELL b.red", "b.red", "CELL " + monoclinic + "\nWAVE\u00A01.54178\n",
       "    !! B.RED, line 2: a value of WAVE cannot be read as a number: a pasted character U+00A0 (no-break space)"},
      {"CELL b.red", "b.red", "CELL " + monoclinic + "\nwave\u20091.54178\n",
       "    !! B.RED, line 2: a value of WAVE cannot be read as a number: a pasted character U+2009 (thin space)"},
      {"CELL a.m50", "a.m50", "cell " + monoclinic + "\nesdcell\u00A00.001 0.002 0.003 0 0.01 0\nlambda 1.54056\n",
       "    !! A.M50, line 2: a value of esdcell cannot be read as a number: a pasted character U+00A0 (no-break space)"},
      {"CELL a.m50", "a.m50", "cell\u20097.1234 9.8765 11.2233 90 104.567 90\nlambda 1.54056\n",
       "    !! A.M50, line 1: a value of cell cannot be read as a number: a pasted character U+2009 (thin space)"},
      {"CELL a.m50", "a.m50", "cell " + monoclinic + "\nlambda\u00A01.54056\n",
       "    !! A.M50, line 2: a value of lambda cannot be read as a number: a pasted character U+00A0 (no-break space)"},
      // (the wavelength and the theta range are words of the line, which a
      // comma ended: "1,5418" was the wavelength 1, "2,50 27,50" the range
      // 2 to 50)
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nSOURCE MO 1,5418 0.70930\n",
       "    !! P.P4P, line 2: SOURCE: 1,5418 is not a number here: it has a decimal comma"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nSAINGL 9999 2,50 27,50\n",
       "    !! P.P4P, line 2: SAINGL: 2,50 is not a number here: it has a decimal comma"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nSAINGL 99,99 2.50 27.50\n",
       "    !! P.P4P, line 2: SAINGL: 99,99 is not a number here: it has a decimal comma"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCSIZE 1e30 0.2 0.3\n", "    !! P.P4P, line 2: CSIZE: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCSIZE 0.1 inf 0.3\n", "    !! P.P4P, line 2: CSIZE: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCSIZE 0.1 0.2 -90\n", "    !! P.P4P, line 2: CSIZE: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCSIZE nan 0.2 0.3\n", "    !! P.P4P, line 2: CSIZE: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nSAINGL nan 2.5 27.5\n", "    !! P.P4P, line 2: SAINGL: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nSAINGL 999 2.5 1e30\n", "    !! P.P4P, line 2: SAINGL: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + " 99999999\n", "    !! P.P4P, line 1: CELL: the volume is not the volume of the cell"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nCELLSD 0.001 0.001 0.001 0 0.01 0 1e30\n",
       "    !! P.P4P, line 2: CELLSD: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "\n  \n", "    !! P.P4P: the file is empty; nothing is read !!"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nMOSAIC nan 0.5\n", "    !! P.P4P, line 2: MOSAIC: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nMOSAIC 0.5 inf\n", "    !! P.P4P, line 2: MOSAIC: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nMOSAIC -90 0.5\n", "    !! P.P4P, line 2: MOSAIC: a value is out of range"},
      {"CELL p.p4p", "p.p4p", "CELL " + monoclinic + "\nMOSAIC 0.5 1e30\n", "    !! P.P4P, line 2: MOSAIC: a value is out of range"},
      {"CELL a.m50", "a.m50", "cell " + monoclinic + "\nesdcell 0.001 0.002 1e30 0 0.01 0\n",
       "    !! A.M50, line 2: esdcell: a value is out of range"},
      {"CELL a.m50", "a.m50", "lambda 1.5\ncell nan 9.8765 11.2233 90 104.567 90\n",
       "    !! A.M50, line 2: cell: Wrong cell parameters values"},
      {"CELL a.m50", "a.m50", "cell " + monoclinic + "\nesdcell 0.001 -0.002 0.003 0 0.01 0\n",
       "    !! A.M50, line 2: esdcell: a value is negative or not finite"},
      {"CELL a.m50", "a.m50", "cell " + monoclinic + "\nlambda 0\n", "    !! A.M50, line 2: lambda: Wrong wavelength value"},
      {"CELL c.x", "c.x", "wavelength 0.9\nunit cell 1e30 9.8765 11.2233 90 104.567 90\n",
       "    !! C.X, line 2: unit: Wrong cell parameters values"},
      {"CELL c.x", "c.x", "unit cell " + monoclinic + "\nwavelength -1\n", "    !! C.X, line 2: wavelength: Wrong wavelength value"},
      {"CELL d.rmat", "d.rmat", "CELL 7.1234 9.8765 11.2233 90 104.567 -90\n", "    !! D.RMAT, line 1: CELL: Wrong angles values"},
      {"CELL e_red.sum", "e_red.sum",
       "wavelength (ang): a1    0.71073\nUB - MATRIX:\n 1\n 2\n 3\n 4\n" + sum_line(-1, 0.001, 9.8765, 0.002, 11.2233, 0.003) +
           sum_line(90, 0, 104.567, 0.01, 90, 0),
       "    !! E_RED.SUM, line 7: UB - MATRIX: Wrong cell parameters values"},
      {"CELL e_red.sum", "e_red.sum",
       "UB - MATRIX:\n 1\n 2\n 3\n 4\n" + sum_line(7.1234, 0.001, 9.8765, 0.002, 11.2233, 0.003) +
           sum_line(90, 0, 104.567, -0.01, 90, 0),
       "    !! E_RED.SUM, line 7: UB - MATRIX: a value is negative or not finite"},
      {"CELL e_red.sum", "e_red.sum", "wavelength (ang): a1    inf\n", "    !! E_RED.SUM, line 1: WAVELENGTH: Wrong wavelength value"},
      // (the cell block stands in fixed columns, which a tab moves)
      {"CELL e_red.sum", "e_red.sum",
       "UB - MATRIX:\n 1\n 2\n 3\n 4\n" + sum_line(7.1234, 0.001, 9.8765, 0.002, 11.2233, 0.003) + "  \t" +
           sum_line(90, 0, 104.567, 0.01, 90, 0).substr(6),
       "    !! E_RED.SUM, line 7: UB - MATRIX: a tab in '<TAB>90.0000' (a tab does not separate words here)"},
      {"READ_SPF s.in", "s.in", "cell 5 6 inf 90 90 90\n", "    !! S.IN, line 1: CELL: Wrong cell parameters values"},
      {"READ_SPF s.in", "s.in", "cell 5 6 7 90 90 90\nlambda 1e30\n", "    !! S.IN, line 2: LAMBDA: Wrong wavelength value"},
      {"READ_TIDY_OUT t.out", "t.out", "(a) P 21/C  - x\nCELL 5 6 -1 100\n", "    !! T.OUT, line 2: CELL: Wrong cell parameters values"},
      {"READ_TIDY_OUT t.out", "t.out", "(a) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (4) nan 0 0 abcd\n",
       "    !! T.OUT, line 3: ATOM: a coordinate is out of range"},
      {"READ_TIDY_OUT t.out", "t.out", "(a) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (4) 1e30 0 0 abcd\n",
       "    !! T.OUT, line 3: ATOM: a coordinate is out of range"},
      {"READ_TIDY_OUT t.out", "t.out", "(a) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (-1) 0 0 0 abcd\n",
       "    !! T.OUT, line 3: ATOM: a value is out of range"},
      {"READ_FACES f.ins", "f.ins", "FACE 1 0 0 0.1\nCELL 5 6 7 90 200 90\n", "    !! F.INS, line 2: CELL: Wrong angles values"},
      {"READ_FACES f.ins", "f.ins", "FACE 1 0 0 0.1\nFACE 0 0 0 0.1\n", "    !! F.INS, line 2: FACE: the indices 0 0 0 name no face"},
      {"READ_FACES f.ins", "f.ins", "FACE 1 0 0 nan\n", "    !! F.INS, line 1: FACE: the distance is negative"},
      // (a face or cell with a word glued to a number was passed over)
      {"READ_FACES f.ins", "f.ins", "FACE 1 0 0 0.1\nFACE 1abc 0 0 0.12\n",
       "    !! F.INS, line 2: a value of FACE cannot be read as a number; the file is not read !!"},
      {"READ_FACES f.ins", "f.ins", "CELL 5 6 7abc 90 100 90\n",
       "    !! F.INS, line 1: a value of CELL cannot be read as a number; the file is not read !!"},
      {"READ_FACES f.ins", "f.ins", "FACE 1 0 0 -0.2\n", "    !! F.INS, line 1: FACE: the distance is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset();
    kw("CELL 2 3 4 90 90 90");
    kw("WAVE 1.2");
    CELL_ESD_KNOWN = false;
    FACE_COUNT = 1;
    FACE_DIST[1] = 0.5f;
    SPACE_GROUP_SYMBOL = "P 1";
    tessor_test::write_file(c.file, c.text);
    tessor_test::Screen s;
    if (c.keyword.substr(0, 5) == "CELL ")
      kw(c.keyword);
    else
      run_kw(c.keyword);
    EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    EXPECT_FALSE(has(s.text(), "Bad cell parameters")) << s.text();
    EXPECT_TRUE(CELL_KNOWN);
    expect_cell({2, 3, 4, 90, 90, 90}, c.file.c_str());
    EXPECT_FALSE(CELL_ESD_KNOWN);
    EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
    EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "P 1");
    EXPECT_FALSE(SPGR_KNOWN);
    EXPECT_EQ(FACE_COUNT, 1);
    EXPECT_FLOAT_EQ(FACE_DIST[1], 0.5f);
    EXPECT_EQ(ATOM_COUNT, 0);
  }
}

// A keyword line of a cell file with more numbers than its keyword takes
// is read and says what it leaves (the numbers past them were passed over
// without a word); the lines that carry more on purpose (the volume of a
// P4P cell, the further wavelengths of its SOURCE) say nothing.
TEST_F(Diffrac, NumbersPastThoseAKeywordTakesAreSaid) {
  struct Case {
    std::string keyword, file, text, message;
  };
  const std::string cell = "7.1234 9.8765 11.2233 90 104.567 90";
  const Case cases[] = {
      {"CELL p.p4p", "p.p4p", "CELL " + cell + " 764.2 3\n", "    ! file P.P4P, line 1: CELL takes 7 numbers; ignored: 3 !\n"},
      {"CELL p.p4p", "p.p4p", "CELL " + cell + " 764.2\nCELLSD 0.001 0.001 0.001 0 0.01 0 0.2 5\n",
       "    ! file P.P4P, line 2: CELLSD takes 7 numbers; ignored: 5 !\n"},
      {"CELL p.p4p", "p.p4p", "CELL " + cell + " 764.2\nORT1 0.1 0 0 0.2\n",
       "    ! file P.P4P, line 2: ORT1 takes 3 numbers; ignored: 0.2 !\n"},
      {"CELL a.m50", "a.m50", "cell " + cell + " 764.2\n", "    ! file A.M50, line 1: cell takes 6 numbers; ignored: 764.2 !\n"},
      {"CELL a.m50", "a.m50", "cell " + cell + "\nesdcell 0.001 0.002 0.003 0 0.01 0 0.2\n",
       "    ! file A.M50, line 2: esdcell takes 6 numbers; ignored: 0.2 !\n"},
      {"CELL b.red", "b.red", "CELL " + cell + "\nWAVE 1.54178 1.5\n", "    ! file B.RED, line 2: WAVE takes 1 number; ignored: 1.5 !\n"},
      {"CELL b.red", "b.red", "CELL " + cell + " 0 0\n", "    ! file B.RED, line 1: CELL takes 6 numbers; ignored: 0 0 !\n"},
      {"CELL c.x", "c.x", "unit cell " + cell + " 1\n", "    ! file C.X, line 1: unit takes 6 numbers; ignored: 1 !\n"},
      {"CELL c.x", "c.x", "unit cell " + cell + "\nwavelength 0.9795 2\n",
       "    ! file C.X, line 2: wavelength takes 1 number; ignored: 2 !\n"},
      {"READ_SPF s.in", "s.in", "cell " + cell + " 9\n", "    ! file S.IN, line 1: CELL takes 6 numbers; ignored: 9 !\n"},
      {"READ_SPF s.in", "s.in", "cell " + cell + "\nlambda 0.71073 1\n",
       "    ! file S.IN, line 2: LAMBDA takes 1 number; ignored: 1 !\n"},
      // Words after the values are no numbers; the P4P volume and SOURCE
      // lines carry their further values as written.
      {"CELL b.red", "b.red", "CELL " + cell + " ! the cell\n", ""},
      {"CELL p.p4p", "p.p4p", "CELL " + cell + " 764.2\nSOURCE MO 0.71073 0.70930 0.71359 0.63229 1.0 50.0 30.0\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset();
    tessor_test::write_file(c.file, c.text);
    tessor_test::Screen s;
    if (c.keyword.substr(0, 5) == "CELL ")
      kw(c.keyword);
    else
      run_kw(c.keyword);
    if (c.message.empty()) {
      EXPECT_FALSE(has(s.text(), " takes ")) << s.text();
    } else {
      EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    }
    EXPECT_TRUE(CELL_KNOWN);
    expect_cell({7.1234f, 9.8765f, 11.2233f, 90, 104.567f, 90}, c.file.c_str());
  }
}

// The WAVE keyword, the seven-value CELL and BEAM's wavelength refuse what
// the files are refused; the values held stay.
TEST_F(Diffrac, KeywordWavelengthsNotPositiveOrNotFiniteAreRefused) {
  for (const char* line : {"WAVE 0", "WAVE -1", "WAVE NAN", "WAVE INF", "WAVE 1E30", "CELL 0 5 6 7 90 90 90",
                           "BEAM NEUTRONS -2.4"}) {
    SCOPED_TRACE(line);
    reset();
    kw("WAVE 1.2");
    tessor_test::Screen s;
    kw(line);
    // A value that is not a number is refused at the parser's entry, for
    // every keyword alike; the others by the wavelength check.
    const bool not_a_number = std::string_view(line).find("NAN") != std::string_view::npos ||
                              std::string_view(line).find("INF") != std::string_view::npos;
    if (not_a_number)
      EXPECT_TRUE(has(s.text(), "is not a finite number: the keyword is not taken !")) << s.text();
    else
      EXPECT_TRUE(has(s.text(), "   \n    Wrong wavelength value !!\n   \n")) << s.text();
    EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
    EXPECT_TRUE(WAVE_KNOWN);
  }
}

// The crystal system listed with a cell just read from a file is the one of
// that cell, not the one of the cell held before.
TEST_F(Diffrac, CellFileListsTheSystemOfItsCell) {
  const std::string monoclinic = "7.1234 9.8765 11.2233 90 104.567 90";
  const std::pair<std::string, std::string> files[] = {
      {"a.m50", "cell " + monoclinic + "\n"}, {"b.red", "CELL " + monoclinic + "\n"},
      {"c.x", "unit cell " + monoclinic + "\n"}, {"d.rmat", "CELL " + monoclinic + "\n"},
      {"p.p4p", "CELL " + monoclinic + "\n"}};
  for (const auto& [file, text] : files) {
    SCOPED_TRACE(file);
    reset();
    kw("CELL 5 6 7 90 90 90");
    tessor_test::write_file(file, text);
    kw("CELL " + file);
    EXPECT_EQ(CELL_CRYSTAL_SYSTEM.tstr(), "monoclinic");
    EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "monoclinic");
  }
  for (const auto& [keyword, file, text] :
       {std::tuple<std::string, std::string, std::string>{"READ_SPF s.in", "s.in", "cell " + monoclinic + "\n"},
        {"READ_FACES f.ins", "f.ins", "CELL " + monoclinic + "\n"}}) {
    SCOPED_TRACE(file);
    reset();
    kw("CELL 5 6 7 90 90 90");
    tessor_test::write_file(file, text);
    SHOW_DETAILS = true;
    tessor_test::Screen s;
    run_kw(keyword);
    EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "monoclinic");
    if (file == "s.in") {
      EXPECT_TRUE(has(s.text(), ">>> Crystal system:  monoclinic")) << s.text();
    }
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
  // A symbol with a minus sign is cut there: "R" is no group, so it is
  // reported as erroneous and no group stays known.
  tessor_test::write_file("t.out", "(x) R -3 M (hex)\n");
  tessor_test::Screen s2;
  run_kw("READ_TIDY_OUT t.out");
  EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "");
  EXPECT_FALSE(SPGR_KNOWN);
  EXPECT_TRUE(has(s2.text(), " >>> Erroneous space group !!!\n"));
}

TEST_F(Diffrac, TrigonalTidyCellOnHexagonalAxes) {
  tessor_test::write_file("t.out", "(x) R 3 M  - rest\nCELL 5.0 14.0\n");
  tessor_test::Screen s;
  run_kw("READ_TIDY_OUT t.out");
  EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "R 3 M");
  expect_cell({5, 5, 14, 90, 90, 120}, "trigonal");
}

// The CELL line of a STIDY listing gives the parameters its crystal system
// leaves free; numbers past them are said with the file and line, and the
// cell is taken from those it gives.
TEST_F(Diffrac, TidyCellNumbersPastThoseOfItsSystemAreSaid) {
  struct Case {
    const char* text;
    std::array<float, 6> cell;
    const char* message;  // "": none
  } cases[] = {
      {"(x) P N M A  - x\nCELL 5 6 7 90 90 90\n", {5, 6, 7, 90, 90, 90},
       "   \n    ! file T.OUT, line 2: CELL takes 3 numbers; ignored: 90 90 90 !\n   \n"},
      {"(x) P 21/C  - x\nCELL 5 6 7 100 1.5\n", {5, 6, 7, 90, 100, 90}, "CELL takes 4 numbers; ignored: 1.5 !"},
      {"(x) P 1  - x\nCELL 5 6 7 80 85 95 3\n", {5, 6, 7, 80, 85, 95}, "CELL takes 6 numbers; ignored: 3 !"},
      {"(x) P 2 3  - x\nCELL 5.43 5.43\n", {5.43f, 5.43f, 5.43f, 90, 90, 90}, "CELL takes 1 number; ignored: 5.43 !"},
      {"(x) P 21/C  - x\nCELL 5 6 7 100\n", {5, 6, 7, 90, 100, 90}, ""},
      {"(x) R 3 M  - x\nCELL 5.0 14.0\n", {5, 5, 14, 90, 90, 120}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tessor_test::write_file("t.out", c.text);
    tessor_test::Screen s;
    run_kw("READ_TIDY_OUT t.out");
    expect_cell(c.cell, c.text);
    if (*c.message) EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    else EXPECT_FALSE(has(s.text(), "takes")) << s.text();
  }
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

// The input this program writes for a job without a wavelength says
// "lambda 0.00000": read back, it gives its cell and group and leaves the
// job's wavelength as it was.
TEST_F(Diffrac, ChargeFlippingInputWrittenWithoutAWavelengthReadsBack) {
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "writers" / "spf_p21c.in", "sf.in");
  for (const bool wave_held : {false, true}) {
    SCOPED_TRACE(wave_held);
    reset();
    if (wave_held) kw("WAVE 1.2");
    tessor_test::Screen s;
    run_kw("READ_SPF sf.in");
    EXPECT_FALSE(has(s.text(), "Wrong wavelength")) << s.text();
    expect_cell({5, 6, 7, 90, 95, 90}, "spf cell");
    EXPECT_TRUE(CELL_KNOWN);
    EXPECT_EQ(CURRENT_SPACE_GROUP.Number, 14);
    EXPECT_EQ(WAVE_KNOWN, wave_held);
    if (wave_held) {
      EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
    }
  }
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
    if (!c.message.empty()) {
      EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    }
  }
  tessor_test::Screen s;
  run_kw("READ_SPF");
  EXPECT_TRUE(has(s.text(), "  Warning: Argument(s) is(are) mandatory for READ_SPF keyword ..."));
  // A file named that is not there stops a run of keywords.
  EXPECT_THROW(run_kw("READ_SPF nothing.here"), brtl::StopRequested);
  EXPECT_TRUE(has(s.text(), " >>> NOTHING.HERE does not exist !"));
  EXPECT_TRUE(has(s.text(), "!! READ_SPF: a file named is not there; what follows is not run !!"));
}

TEST_F(Diffrac, TidyAndChargeFlippingBadNumbersKeepTheJob) {
  struct Case {
    std::string keyword, file, text, message;
  };
  const Case cases[] = {
      {"READ_TIDY_OUT t.out", "t.out", "(a) P 21/C  - x\nCELL 5 6 x 100\n",
       "    !! T.OUT, line 2: a value of CELL cannot be read as a number; the file is not read !!"},
      {"READ_TIDY_OUT t.out", "t.out", "(a) P 21/C  - x\nATOM C1 (4) 0 0 0 abcd\nATOM C2 (x) 0 0 0 abcd\n",
       "    !! T.OUT, line 3: a value of ATOM cannot be read"},
      {"READ_SPF s.in", "s.in", "cell 5 6 7 90 90 90\nlambda 0.7a\n",
       "    !! S.IN, line 2: a value of LAMBDA cannot be read as a number"},
      {"READ_SPF s.in", "s.in", "cell 5 6 7 90 90 90\nsymmetry\nx y\nendsymmetry\n",
       "    !! S.IN, line 3: a value of SYMMETRY cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset();
    CELL_PARAM.param = {2, 2, 2};
    SPACE_GROUP_SYMBOL = "P 1";
    tessor_test::write_file(c.file, c.text);
    tessor_test::Screen s;
    run_kw(c.keyword);
    EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    EXPECT_FLOAT_EQ(CELL_PARAM.param[0], 2.0f);
    EXPECT_EQ(SPACE_GROUP_SYMBOL.tstr(), "P 1");
    EXPECT_EQ(ATOM_COUNT, 0);
    EXPECT_FALSE(WAVE_KNOWN);
  }
}

// ---------------------------------------------------------------------------
// final.y files.

// What the oracle read from a reflection file: h k l F2 sigma per row.
std::vector<std::array<double, 5>> oracle_rows(const std::string& file) {
  std::istringstream in(tessor_test::read_file((data_dir / "oracle.txt").string()));
  std::vector<std::array<double, 5>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string f;
    std::array<double, 5> r{};
    if (ls >> f >> r[0] >> r[1] >> r[2] >> r[3] >> r[4] && f == file) rows.push_back(r);
  }
  return rows;
}

TEST_F(Diffrac, FinalYReflectionsAsTheIndependentReaderSays) {
  fixture("final_plain.y", "final.y");
  tessor_test::Screen s;
  ASSERT_TRUE(CONVERT_FINAL_Y_FILE("FINAL.Y"));
  EXPECT_FLOAT_EQ(WAVELENGTH, XRAY_ANODE[2].Ka1);  // Mo
  expect_cell({7.1234f, 8.5f, 9.75f, 90, 101.25f, 90}, "final.y cell");
  EXPECT_TRUE(CELL_KNOWN && WAVE_KNOWN);
  const std::string written = tessor_test::read_file("final_y.HKL");
  EXPECT_EQ(written, tessor_test::read_file((data_dir / "final_y_golden.HKL").string()));
  // The numbers an independent reader takes from the golden file.
  auto rows = oracle_rows("final_y_golden.HKL");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], -2);
  EXPECT_DOUBLE_EQ(rows[2][3], 5000.0);
  EXPECT_DOUBLE_EQ(rows[0][4], 12.34);
}

// A final.y value that no SHELX reflection file can hold, or a cell the CELL
// keyword refuses, is named with its line; no file is written and the job
// keeps its wavelength and cell.
TEST_F(Diffrac, FinalYValuesRefusedWithTheirLine) {
  const std::string plain = tessor_test::read_file((data_dir / "final_plain.y").string());
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"A=\"7.1234\"", "A=\"nan\"", "    !! final.y, line 5: DIMENSIONS: Wrong cell parameters values; the file is not read !!"},
      {"BETA=\"101.250\"", "BETA=\"190\"", "    !! final.y, line 5: DIMENSIONS: Wrong angles values"},
      {"I=\"98.70\"", "I=\"1e30\"", "    !! final.y, line 13: INTENSITY: an intensity or sigma that a SHELX reflection file"},
      {"SIGMA=\"1.50\"", "SIGMA=\"nan\"", "    !! final.y, line 13: INTENSITY:"},
      {"SIGMA=\"1.50\"", "SIGMA=\"-1.5\"", "    !! final.y, line 13: INTENSITY:"},
      {"H=\"-2\"", "H=\"99999\"", "    !! final.y, line 12: INDEX: an index is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    reset();
    kw("CELL 2 3 4 90 90 90");
    kw("WAVE 1.2");
    std::string text = plain;
    text.replace(text.find(c.from), c.from.size(), c.to);
    tessor_test::write_file("final.y", text);
    fs::remove("final_y.HKL");
    tessor_test::Screen s;
    EXPECT_FALSE(CONVERT_FINAL_Y_FILE("final.y"));
    EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    EXPECT_FALSE(fs::exists("final_y.HKL"));
    expect_cell({2, 3, 4, 90, 90, 90}, "kept");
    EXPECT_TRUE(CELL_KNOWN);
    EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
  }
}

// A modulation index of a final.y is checked before it is scaled by the
// number of its vector, so that no product overflows; the crystal system
// is that of the file's cell.
TEST_F(Diffrac, FinalYModulationIndexAndCrystalSystem) {
  std::string text = tessor_test::read_file((data_dir / "final.y").string());
  text.replace(text.find("M2=\"-1\""), 7, "M2=\"-2147483648\"");
  tessor_test::write_file("final.y", text);
  kw("CELL 5 6 7 90 90 90");
  {
    tessor_test::Screen s;
    EXPECT_FALSE(CONVERT_FINAL_Y_FILE("final.y"));
    EXPECT_TRUE(has(s.text(), "    !! final.y, line 10: INDEX: an index is out of range; the file is not read !!")) << s.text();
  }
  EXPECT_FALSE(fs::exists("final_y_mod.HKL"));
  EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "orthorhombic");
  fs::copy_file(data_dir / "final_plain.y", "final.y", fs::copy_options::overwrite_existing);
  EXPECT_TRUE(CONVERT_FINAL_Y_FILE("final.y"));
  EXPECT_EQ(CELL_CRYSTAL_SYSTEM.tstr(), "monoclinic");
  EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "monoclinic");
}

TEST_F(Diffrac, FinalYModulatedStructure) {
  fixture("final.y", "final.y");
  tessor_test::Screen s;
  ASSERT_TRUE(CONVERT_FINAL_Y_FILE("final.y"));
  EXPECT_EQ(MOD_VECTOR_COUNT, 2);
  EXPECT_TRUE(has(s.text(), "   \n   . Modulation vector #1   :   0.1250  0.0000  0.3333\n"
                            "   . Modulation vector #2   :   0.0000  0.5000  0.0000\n   \n"));
  EXPECT_EQ(tessor_test::read_file("final_y_mod.HKL"), tessor_test::read_file((data_dir / "final_y_mod_golden.HKL").string()));
}

// A tab between an element and its attributes, or between two attributes,
// is the blank it stands for: the same vectors and reflections (a QVEC line
// so written was passed over and the satellites' indices shifted, status 0).
TEST_F(Diffrac, FinalYTakesATabAsABlank) {
  const std::string text = tessor_test::read_file((data_dir / "final.y").string());
  tessor_test::write_file("final.y", std::regex_replace(text, std::regex(" "), "\t"));
  tessor_test::Screen s;
  ASSERT_TRUE(CONVERT_FINAL_Y_FILE("final.y"));
  EXPECT_EQ(MOD_VECTOR_COUNT, 2);
  EXPECT_TRUE(has(s.text(), "   . Modulation vector #1   :   0.1250  0.0000  0.3333\n"
                            "   . Modulation vector #2   :   0.0000  0.5000  0.0000\n"))
      << s.text();
  EXPECT_EQ(tessor_test::read_file("final_y_mod.HKL"), tessor_test::read_file((data_dir / "final_y_mod_golden.HKL").string()));
}

// A final.y whose closing cell line or a reflection's opening line is
// spoilt (a Latin-1 byte in its tag) or missing: the cell search ran to the
// end of the file and wrote no reflection, the modulated reader passed over
// the reflection for the next one. The first reflection ends the cell and an
// index opens its reflection, so the whole file is written, as a user runs
// it.
TEST_F(Diffrac, FinalYWithASpoiltElementLineKeepsEveryReflection) {
  const std::string good = tessor_test::read_file((data_dir / "final.y").string());
  const std::string golden = tessor_test::read_file((data_dir / "final_y_mod_golden.HKL").string());
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"</CELL>\n", "</C\xe9\xff" "ELL>\n"},
      {"</CELL>\n", ""},
      {"<REFLECTION>\n<INDEX H=\"-2\"", "<REFL\xe9\xff" "ECTION>\n<INDEX H=\"-2\""},
      {"<REFLECTION>\n<INDEX H=\"1\"", "<INDEX H=\"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = good;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    tessor_test::write_file("final.y", text);
    fs::remove("final_y_mod.HKL");
    auto r = tessor_test::run_tessor({";FILE final.y;WRITE_CELL;"}, "");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" >> final_y_mod.HKL file (SHELX format) has been created: 3 reflections."),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(tessor_test::read_file("final_y_mod.HKL"), golden);
  }
}

// An attribute of a final.y element is one number: one of two numbers (or
// of a number and a word) took its first without a word, the cell "7.1234
// 3" as 7.1234 and the index "-2 5" as -2.  Such an element is told as any
// element whose attributes are not numbers.
TEST_F(Diffrac, FinalYAttributeOfMoreThanOneNumberIsNone) {
  const std::string good = tessor_test::read_file((data_dir / "final.y").string());
  struct Case {
    std::string from, to, message;
    int reflections;  // those written; -1: none, the file refused
  };
  const Case cases[] = {
      {"A=\"7.1234\"", "A=\"7.1234 3\"", "!! final.y, line 5: the attributes of DIMENSIONS are missing", -1},
      {"GAMMA=\"90.000\"", "GAMMA=\"90.000,5\"", "!! final.y, line 5: the attributes of DIMENSIONS are missing", -1},
      {"DL=\"0.3333\"", "DL=\"0.3333 1\"", "!! final.y, line 6: the attributes of QVEC are missing", 3},
      {"H=\"-2\"", "H=\"-2 5\"", "!! final.y, line 14: the attributes of INDEX are missing", 2},
      {"H=\"-2\"", "H=\"-2 x\"", "!! final.y, line 14: the attributes of INDEX are missing", 2},
      {"I=\"98.70\"", "I=\"98.70 1\"", "!! final.y, line 15: the attributes of INTENSITY are missing", 2},
      {"SIGMA=\"1.50\"", "SIGMA=\"1.50 0.5\"", "!! final.y, line 15: the attributes of INTENSITY are missing", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = good;
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    tessor_test::write_file("final.y", text);
    fs::remove("final_y_mod.HKL");
    auto r = tessor_test::run_tessor({";FILE final.y;"}, "");
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    if (c.reflections < 0) {
      EXPECT_FALSE(fs::exists("final_y_mod.HKL"));
    } else {
      EXPECT_NE(r.screen.find(" >> final_y_mod.HKL file (SHELX format) has been created: " + std::to_string(c.reflections) +
                              " reflections."),
                std::string::npos)
          << r.screen;
    }
  }
}

// A modulation vector is checked as the QVEC keyword's vectors are: a
// component that is not a number within +-10 refuses the file, which leaves
// the job's cell and vectors and writes no reflection file.
TEST_F(Diffrac, FinalYModulationVectorsBeyondTheirBoundRefuseTheFile) {
  const std::string good = tessor_test::read_file((data_dir / "final.y").string());
  for (const char* bad : {"nan", "1e30", "-2147483648", "-10.5"}) {
    SCOPED_TRACE(bad);
    reset();
    kw("CELL 2 3 4 90 90 90");
    std::string text = good;
    text.replace(text.find("DK=\"0.0000\""), 12, std::string("DK=\"") + bad + "\"");
    tessor_test::write_file("final.y", text);
    fs::remove("final_y_mod.HKL");
    tessor_test::Screen s;
    EXPECT_FALSE(CONVERT_FINAL_Y_FILE("final.y"));
    EXPECT_TRUE(has(s.text(), "    !! final.y, line 6: QVEC: a component is not a number within +-10; the file is not read !!"))
        << s.text();
    EXPECT_FALSE(has(s.text(), "Modulation vector #1")) << s.text();
    EXPECT_FALSE(fs::exists("final_y_mod.HKL"));
    EXPECT_EQ(MOD_VECTOR_COUNT, 0);
    expect_cell({2, 3, 4, 90, 90, 90}, "kept");
  }
}

TEST_F(Diffrac, FinalYAttributesAndStops) {
  std::string line = "H=\"3\" K=\"-4\" L=\"5\"";
  int v = 0;
  EXPECT_TRUE(GET_INTEGER_VALUE_FROM_FINAL_Y("H=\"", v, line));
  EXPECT_EQ(v, 3);
  EXPECT_EQ(brtl::trim_right(line), "K=\"-4\" L=\"5\"");
  EXPECT_FALSE(GET_INTEGER_VALUE_FROM_FINAL_Y("L=\"", v, line));  // out of order: nothing cut
  EXPECT_EQ(v, 3);
  std::string bad = "I=\"abc\" SIGMA=\"1\"";
  float f = 7.0f;
  EXPECT_FALSE(GET_REAL_VALUE_FROM_FINAL_Y("I=\"", f, bad));
  EXPECT_FLOAT_EQ(f, 7.0f);
  // More than three modulation vectors: one message, three kept; attributes
  // out of order are reported and the vector is not counted.
  std::string text = "<CELL>\n";
  for (int i = 0; i < 4; ++i) text += "<QVEC TYPE=\"MODULATED\" DH=\"0.1\" DK=\"0.2\" DL=\"0.3\" />\n";
  text += "<QVEC TYPE=\"MODULATED\" DK=\"0.2\" DH=\"0.1\" DL=\"0.3\" />\n</CELL>\n";
  tessor_test::write_file("q.y", text);
  FinalYFile fy;
  ASSERT_TRUE(fy.open("q.y"));
  bool found = false;
  int count = 0;
  tessor_test::Screen s;
  GET_MODULATION_VECT(fy, found, count);
  EXPECT_TRUE(found);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(has(s.text(), "  !! q.y, line 5: more than 3 modulation vectors; the further vectors are not kept !!"));
  // A reflection with a bad intensity is reported and skipped.
  tessor_test::write_file("r.y", "<INDEX H=\"1\" K=\"2\" L=\"3\" />\n<INTENSITY I=\"x\" SIGMA=\"1\" />\n"
                                 "<INDEX H=\"4\" K=\"5\" L=\"6\" />\n<INTENSITY I=\"10\" SIGMA=\"1\" />\n");
  FinalYFile fr;
  ASSERT_TRUE(fr.open("r.y"));
  int h = 0, k = 0, l = 0;
  float I = 0, sig = 0;
  bool ok = false;
  READ_REFLECTION_FROM_FINAL_Y(fr, h, k, l, I, sig, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(h, 4);
  EXPECT_FLOAT_EQ(I, 10.0f);
  READ_REFLECTION_FROM_FINAL_Y(fr, h, k, l, I, sig, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(h, 4);
  // A source without a known anode stops the program after its message.
  tessor_test::write_file("w.y", "<SOURCE TYPE=\"X-RAY\" TARGET=\"W\" />\n");
  FinalYFile fw;
  ASSERT_TRUE(fw.open("w.y"));
  float w = 0;
  EXPECT_THROW(GET_WAVELENGTH_FROM_FINAL_Y_FILE(fw, w), brtl::StopRequested);
  EXPECT_TRUE(has(s.text(), " ... No available wavelength  in the final.y file !!"));
}

// ---------------------------------------------------------------------------
// Absorption-correction and integration listings.

TEST_F(Diffrac, SadabsListing) {
  fixture("abc.abs", "abc.abs");
  P4P_FILE_NAME = "abc_0m.p4p";
  CIF_HM_SYMBOL = "P 2/m";
  tessor_test::Screen s;
  READ_SADABS_FILE();
  EXPECT_EQ(ABS_FILE_NAME.tstr(), "abc.abs");
  EXPECT_EQ(ABS_VERSION.tstr(), "2016/2");
  EXPECT_EQ(SCAN_COUNT, 2);
  EXPECT_TRUE(SCAN_USED[1] && SCAN_USED[2] && !SCAN_USED[3]);
  EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "P2/m");
  EXPECT_EQ(ABS_MU_TEXT.tstr(), " 1.234");
  EXPECT_EQ(ABS_RATIO_LINE.tstr(), "Ratio of minimum to maximum apparent transmission: 0.877548");
  EXPECT_EQ(ABS_TRANSMISSION_LINE.tstr(), "Estimated minimum and maximum transmission: 0.6543 0.7456");
  EXPECT_EQ(s.text(),
            "    . ABS file: abc.abs\n   \n"
            "    . SADABS output file: abc.abs\n"
            "       . input .raw file                : abc_01.raw\n"
            "       . input .raw file                : abc_02.raw\n"
            "       . Point group                           :  2/m\n"
            "       . Initial reflections : \n"
            "         . Total                               :     8000\n"
            "         . Unique                              :     2000\n"
            "       . wR2(int) parameter refinement : \n"
            "         . initial                             :   0.0812\n"
            "         . final                               :   0.0456\n"
            "       . Reflections after outlier rejection   : \n"
            "         . Total                               :     7900\n"
            "         . Percent rejected (%)                :     1.25\n"
            "         . Unique                              :     1990\n"
            "         . Percent rejected (%)                :     0.50\n"
            "       . HKL transmission data : \n"
            "         . Number of corrected reflections     :     7890\n"
            "         . Number of replaced reflections      :        0\n"
            "         ... No fast scan measurement ?\n"
            "         . Estimated minimum transmission      :   0.6543\n"
            "         . Estimated maximum transmission      :   0.7456\n"
            "         . Ratio of Min/Max transmission       :   0.8775\n");
}

// The absorption listing's values get their checks; what a listing does not
// give is said to be absent and leaves the job's group; the absorption
// coefficient read reaches the CIF written.
TEST_F(Diffrac, SadabsCheckedAbsentAndWrittenValues) {
  const std::string full = tessor_test::read_file((data_dir / "abc.abs").string());
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = full;
    const std::size_t p = t.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    return t.replace(p, from.size(), to);
  };
  struct Case {
    std::string text, message;
  };
  const Case refused[] = {
      {with("transmission: 0.6543 0.7456", "transmission: nan 0.7456"),
       "    !! abc.abs, line 10: transmission: a value is out of range; the file is not read !!"},
      {with("transmission: 0.6543 0.7456", "transmission: 0.6543 1e30"), "    !! abc.abs, line 10: transmission:"},
      {with("set to 1.234 mm-1", "set to -1 mm-1"), "    !! abc.abs, line 4: Linear absorption coefficient: a value is out"},
      {with("transmission: 0.6543 0.7456", "transmission: 0.8 0.7"),
       "    !! abc.abs, line 10: transmission: the minimum is above the maximum; the file is not read !!"},
      {with("      8000 total and", "        -1 total and"), "    !! abc.abs, line 6: total and: a value is out of range"},
      // (a count within a thousandth of a whole number was taken rounded)
      {with("      8000 total and", " 8000.0004 total and"),
       "    !! abc.abs, line 6: a value of total and cannot be read as a number; the file is not read !!"},
      {with("     1990 unique reflections left", "  1990.001 unique reflections left"),
       "    !! abc.abs, line 9: a value of unique reflections cannot be read as a number"},
      {with("wR2(int) = 0.0812", "wR2(int) = 99999999"), "    !! abc.abs, line 7: wR2(int): a value is out of range"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.message);
    reset();
    P4P_FILE_NAME = "abc_0m.p4p";
    ABS_T_MIN = 0.5f;
    CIF_HM_SYMBOL = "P 2/m";
    tessor_test::write_file("abc.abs", c.text);
    tessor_test::Screen s;
    READ_SADABS_FILE();
    EXPECT_TRUE(has(s.text(), c.message)) << s.text();
    EXPECT_TRUE(ABS_FILE_REFUSED);
    EXPECT_FALSE(has(s.text(), "SADABS output file")) << s.text();
    EXPECT_FLOAT_EQ(ABS_T_MIN, 0.5f);
    EXPECT_EQ(ABS_MU_TEXT.tstr(), "?");
  }
  // No point-group line and no transmission: the group held stays, the
  // transmissions are absent.
  reset();
  P4P_FILE_NAME = "abc_0m.p4p";
  CIF_HM_SYMBOL = "P 2/m";
  tessor_test::write_file("abc.abs", "SADABS-2016/2 - Bruker\n");
  {
    tessor_test::Screen s;
    READ_SADABS_FILE();
    EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "P 2/m");
    EXPECT_TRUE(has(s.text(), "         . Estimated minimum transmission      : absent from the listing\n"
                              "         . Estimated maximum transmission      : absent from the listing\n"
                              "         . Ratio of Min/Max transmission       : absent from the listing\n"))
        << s.text();
    EXPECT_FALSE(has(s.text(), "*")) << s.text();
  }
  // A TWINABS listing without its fraction table.
  reset();
  P4P_FILE_NAME = "twin.p4p";
  TWINABS_MODE = true;
  const std::string twin = tessor_test::read_file((data_dir / "twin.abs").string());
  tessor_test::write_file("twin.abs", twin.substr(0, twin.find("Cycle")) + twin.substr(twin.find("Minimum and")));
  {
    tessor_test::Screen s;
    READ_SADABS_FILE();
    EXPECT_TRUE(has(s.text(), "       . Twin fraction of component #1         : absent from the listing\n"
                              "       . Twin fraction of component #2         : absent from the listing\n"))
        << s.text();
  }
  // A point group that is none of the 32 (a value varied, a character
  // pasted into it) refuses the listing, the group held kept: it went into
  // the space-group symbol as "R-inf(H)" or "R -3(H)".
  for (const char* pg : {"-inf(H)", "\xC2\xA0-3(H)", "-3\xE2\x80\x89(H)", "-7"}) {
    reset();
    P4P_FILE_NAME = "twin.p4p";
    TWINABS_MODE = true;
    std::string varied = twin;
    const std::size_t at = varied.find("-3(H)");
    varied.replace(at, 5, pg);
    tessor_test::write_file("twin.abs", varied);
    const std::string held = CIF_HM_SYMBOL.tstr();
    tessor_test::Screen s;
    READ_SADABS_FILE();
    EXPECT_TRUE(has(s.text(), "twin.abs, line 5: point group: '")) << pg << s.text();
    EXPECT_TRUE(has(s.text(), "' is none of the 32 point groups; the file is not read !!")) << pg << s.text();
    EXPECT_EQ(CIF_HM_SYMBOL.tstr(), held) << pg;
  }
  // With the R lattice of the cell the point group makes the symbol of
  // import.cif: a trigonal setting is written as readers take it (":H",
  // ":R"; "R-3m(H)" read back as no group); a setting after a group that is
  // not trigonal ("-1(H)": import.cif held 'R-1(H)', which tessor refused
  // to read) refuses the listing, and a point group that makes no group
  // with the lattice ("2/m": 'R2/m') leaves the group held, with a word.
  const struct {
    const char* pg;
    const char* symbol;  // nullptr: refused with `why`
    const char* why;
  } on_r[] = {{"-3(H)", "R 3", ""},
              {"-3m(H)", "R-3m:H", ""},
              {"32(R)", "R32:R", ""},
              {"3", "R3", ""},
              {"-1", "R-1", ""},
              {"-1(H)", nullptr, "' is no trigonal point group, which alone has the setting (H)"},
              {"2/m", "R -3", "twin.abs, line 5: point group 2/m makes no space group with the lattice R of the cell "
                              "(Invalid space group symbol 'R2/m'"},
              {"4/mmm", "R -3", "twin.abs, line 5: point group 4/mmm makes no space group with the lattice R of the cell "
                                "(Invalid space group symbol 'R4/mmm'"}};
  for (const auto& c : on_r) {
    reset();
    P4P_FILE_NAME = "twin.p4p";
    TWINABS_MODE = true;
    CIF_HM_SYMBOL = "R -3";
    std::string varied = twin;
    varied.replace(varied.find("-3(H)"), 5, c.pg);
    tessor_test::write_file("twin.abs", varied);
    tessor_test::Screen s;
    READ_SADABS_FILE();
    if (c.symbol) {
      EXPECT_FALSE(ABS_FILE_REFUSED) << c.pg << s.text();
      EXPECT_EQ(CIF_HM_SYMBOL.tstr(), c.symbol) << c.pg;
      if (*c.why) EXPECT_TRUE(has(s.text(), std::string(c.why) + ": it is no Hermann-Mauguin symbol")) << s.text();
      if (*c.why) EXPECT_TRUE(has(s.text(), "); the space group stays R -3 !!")) << s.text();
      if (!*c.why) EXPECT_FALSE(has(s.text(), "!!")) << s.text();
    } else {
      EXPECT_TRUE(has(s.text(), std::string("twin.abs, line 5: point group: '") + c.pg + c.why))
          << c.pg << s.text();
      EXPECT_TRUE(ABS_FILE_REFUSED) << c.pg;
      EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "R -3") << c.pg;
    }
  }
  // A sign pasted into the heading of the fraction table ("N(1 \xC3\x85)")
  // hid the table, and the fractions went missing from the listing without
  // a word: the heading is refused with its line.
  for (const char* heading : {"N(1 \xC3\x85) Rint(1)", "N(1) Rint(1\xC2\xB0)", "N(1)\xC2\xA0Rint(1)"}) {
    reset();
    P4P_FILE_NAME = "twin.p4p";
    TWINABS_MODE = true;
    std::string varied = twin;
    const std::size_t at = varied.find("N(1) Rint(1)");
    varied.replace(at, 12, heading);
    tessor_test::write_file("twin.abs", varied);
    tessor_test::Screen s;
    READ_SADABS_FILE();
    EXPECT_TRUE(has(s.text(), "    !! twin.abs, line 8: Twin fractions: the heading of the fraction table does not read as "
                              "\"Cycle N(1) Rint(1) N(all) Rint(all) Twin fractions\"; the file is not read !!\n"))
        << heading << s.text();
    EXPECT_FALSE(has(s.text(), "Twin fraction of component")) << heading << s.text();
  }
  // The coefficient of the listing in P4P.cif.
  reset();
  P4P_FILE_NAME = "abc_0m.p4p";
  tessor_test::write_file("abc.abs", full);
  tessor_test::Screen s;
  READ_SADABS_FILE();
  CREATE_CIF_P4P_IMPORT("P4P");
  EXPECT_TRUE(has(tessor_test::read_file("P4P.cif"), "_exptl_absorpt_coefficient_mu                         1.234\n"))
      << tessor_test::read_file("P4P.cif");
}

TEST_F(Diffrac, SadabsScansAndNames) {
  // Reading-file lines: the merged set marks every scan; numbers outside
  // 1 to 50 and a 51st line are refused with one message each.
  std::string text = "SADABS-2016/2 - x\nReading file abc_0m.raw\n";
  tessor_test::write_file("abc.abs", text);
  P4P_FILE_NAME = "abc.p4p";
  SCAN_COUNT = 7;
  {
    tessor_test::Screen s;
    READ_SADABS_FILE();
  }
  EXPECT_TRUE(SCAN_0M && SCAN_USED[50]);
  EXPECT_EQ(SCAN_COUNT, 7);
  reset();
  text = "Reading file abc_77.raw\nReading file abc_3x.raw\n";
  for (int i = 0; i < 50; ++i) text += "Reading file abc_01.raw\n";
  tessor_test::write_file("abc.abs", text);
  P4P_FILE_NAME = "abc.p4p";
  tessor_test::Screen s;
  READ_SADABS_FILE();
  EXPECT_EQ(SCAN_COUNT, 50);
  EXPECT_TRUE(SCAN_USED[1] && SCAN_USED[3]);
  EXPECT_TRUE(has(s.text(), "    !! abc.abs: scan number 77 outside 1 to 50 is not kept !!"));
  EXPECT_TRUE(has(s.text(), "    !! Problem detecting scan numor from abc_3x.raw file name !!"));
  EXPECT_TRUE(has(s.text(), "    !! abc.abs: more than 50 \"Reading file\" lines; the further files are not kept !!"));
  // A listing named beforehand and missing: its own stem is tried, and the
  // names tried are reported.
  reset();
  ABS_FILE_NAME = "run_0m.abs";
  tessor_test::Screen s2;
  READ_SADABS_FILE();
  EXPECT_EQ(s2.text(), "   \n   >>> No absorption listing found (tried run_0m.abs, run.abs) !\n   \n");
  tessor_test::write_file("run.abs", "SADABS-2014/5 - x\n");
  READ_SADABS_FILE();
  EXPECT_EQ(ABS_FILE_NAME.tstr(), "run.abs");
  EXPECT_EQ(ABS_VERSION.tstr(), "2014/5");
  // A number that cannot be read: the message, and the state kept.
  reset();
  tessor_test::write_file("abc.abs", "Reading file abc_01.raw\n      80x0 total and     2000 unique reflections\n");
  P4P_FILE_NAME = "abc.p4p";
  tessor_test::Screen s3;
  READ_SADABS_FILE();
  EXPECT_TRUE(has(s3.text(), "    !! abc.abs, line 2: a value of total and cannot be read as a number; the file is not read !!"));
  EXPECT_FALSE(SCAN_USED[1]);
  EXPECT_EQ(ABS_TOTAL_INITIAL, 0);
}

TEST_F(Diffrac, TwinabsListing) {
  fixture("twin.abs", "twin.abs");
  P4P_FILE_NAME = "twin.p4p";
  TWINABS_MODE = true;
  TWIN_HKLF4 = false;
  CIF_HM_SYMBOL = "R -3";
  tessor_test::Screen s;
  READ_SADABS_FILE();
  EXPECT_EQ(ABS_VERSION.tstr(), "Version 2012/1");
  EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), "trigonal");
  EXPECT_EQ(CIF_HM_SYMBOL.tstr(), "R 3");
  EXPECT_FLOAT_EQ(ABS_T_MIN, 0.61f);  // HKLF 5: the second transmission line
  EXPECT_EQ(ABS_TRANSMISSION_LINE.tstr(), "Minimum and maximum apparent transmission: 0.610000 0.760000");
  EXPECT_EQ(s.text(),
            "    . ABS file: twin.abs\n   \n"
            "    . TWINABS output file: twin.abs\n"
            "       . Point group                           : -3(H)\n"
            "       . Number of twin components             :  2\n"
            "       . Involving domain #1 only .....................\n"
            "         . Number of data                      :   5000\n"
            "         . Number of unique data               :   1200\n"
            "         . mean I/sig                          :  12.50\n"
            "       . Involving domain #2 only .....................\n"
            "         . Number of data                      :   4000\n"
            "         . Number of unique data               :   1100\n"
            "         . mean I/sig                          :   9.75\n"
            "       . Twin fraction of component #1         :   0.6500\n"
            "       . Twin fraction of component #2         :   0.3500\n"
            "       . HKLF5 file : \n"
            "         . Number of corrected reflections     :    12000\n"
            "         . Minimum apparent transmission       :   0.6100\n"
            "         . Maximum apparent transmission       :   0.7600\n"
            "         . Additionnal spherical absorption correction\n"
            "           with mu*R of equivalent sphere      :   0.2000\n");
}

TEST_F(Diffrac, TwinabsHklf4Listing) {
  fixture("twin.abs", "twin.abs");
  P4P_FILE_NAME = "twin_0m.p4p";
  TWINABS_MODE = true;
  TWIN_HKLF4 = true;
  tessor_test::Screen s;
  READ_SADABS_FILE();
  EXPECT_FLOAT_EQ(ABS_T_MIN, 0.6f);  // HKLF 4: the first transmission line
  EXPECT_TRUE(SCAN_USED[1] && SCAN_USED[50]);
  EXPECT_EQ(ABS_N_OBS, 4500);
  EXPECT_EQ(ABS_N_OBS_3S, 3000);
  EXPECT_FLOAT_EQ(ABS_RINT, 0.0512f);
  EXPECT_FLOAT_EQ(ABS_RINT_3S, 0.04f);
  EXPECT_EQ(ABS_N_CORRECTED, 9000);  // the count of the HKLF 4 file
  const std::string text = s.text();
  EXPECT_TRUE(has(text, "       . Number of observations                :     4500\n"
                        "       . Number of observations (> 3s)         :     3000\n"
                        "       . Rint                                  :   0.0512\n"
                        "       . Rint (for I_obs > 3s)                 :   0.0400\n"
                        "       . HKLF4 file : \n"
                        "         . Number of corrected reflections     :     9000\n"
                        "         . Minimum apparent transmission       :   0.6000\n"))
      << text;
}

// An absorption listing whose blank runs are tabs reads as the listing
// written with blanks: the phrases are found (a phrase of words lined up in
// columns too), and the values, counts and fractions are the same.  Each
// tab stood for its blank run (the twin fractions, the transmissions, the
// point group and the counts were absent from the listing, status 0).
TEST_F(Diffrac, AbsorptionListingsTakeATabAsABlank) {
  struct Case {
    const char* file;
    const char* p4p;
    bool twin, hklf4;
  };
  const Case cases[] = {{"abc.abs", "abc_0m.p4p", false, false},
                        {"twin.abs", "twin.p4p", true, false},
                        {"twin.abs", "twin_0m.p4p", true, true}};
  const std::regex blanks(" +");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.hklf4 ? " HKLF 4" : ""));
    const std::string text = tessor_test::read_file((data_dir / c.file).string());
    std::vector<std::string> screens;
    std::vector<std::vector<float>> values;
    for (const std::string& t : {text, std::regex_replace(text, blanks, "\t")}) {
      reset();
      tessor_test::write_file(c.file, t);
      P4P_FILE_NAME = c.p4p;
      TWINABS_MODE = c.twin;
      TWIN_HKLF4 = c.hklf4;
      CIF_HM_SYMBOL = c.twin ? "R -3" : "P 2/m";
      tessor_test::Screen s;
      READ_SADABS_FILE();
      EXPECT_FALSE(ABS_FILE_REFUSED);
      screens.push_back(s.text());
      values.push_back({ABS_T_MIN, ABS_T_MAX, ABS_MU_R, static_cast<float>(ABS_N_CORRECTED),
                        static_cast<float>(SCAN_COUNT), ABS_RINT, static_cast<float>(ABS_N_OBS)});
    }
    EXPECT_EQ(screens[1], screens[0]);
    EXPECT_EQ(values[1], values[0]);
    EXPECT_TRUE(has(screens[0], c.twin ? "Twin fraction of component #2         :   0.3500"
                                       : "Estimated minimum transmission      :   0.6543"))
        << screens[0];
  }
}

TEST_F(Diffrac, IntegrationListings) {
  for (int n = 1; n <= 12; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, n < 10 ? "abc_0%d._ls" : "abc_%d._ls", n);
    std::string text = "header\n";
    if (n == 1) text += "/NFRAMES=\"360,360,180\"\nShutterless data: yes\nOld XYZ spot size:  0.61  0.62  0.63\n";
    if (n == 3) text += "  LS x /NFRAMES = 240 / rest\n";
    text += "New XYZ spot size:  0.7" + std::to_string(n % 10) + "  0.72  0.73\n";
    tessor_test::write_file(name, text);
  }
  P4P_FILE_NAME = "ABC_0M.P4P";
  CIF_PARAMETER.RADIATION_type = "MoK\\a";
  CIF_PARAMETER.RADIATION_wavelength = "   0.71073";
  SCAN_USED.fill(true);
  SCAN_USED[2] = false;
  RAW_FILE_NAME = "abc.raw";
  Expert_mode = true;
  tessor_test::Screen s;
  READ_LS_FILES();
  EXPECT_EQ(LS_COUNT, 12);
  EXPECT_EQ(SCAN_COUNT, 12);
  EXPECT_EQ(SCAN_NFRAMES[1], 360);
  EXPECT_EQ(SCAN_NFRAMES[2], 360);
  EXPECT_EQ(SCAN_NFRAMES[3], 240);
  EXPECT_TRUE(SHUTTERLESS);
  EXPECT_EQ(SPOT_SIZE_INITIAL[0].tstr(), "0.61");
  EXPECT_EQ(SPOT_SIZE_REFINED[0].tstr(), "0.72");
  std::string expected = "   \n    . LS files: \n       . ABC_01._ls\n";
  for (int n = 3; n <= 12; ++n) expected += std::string("       . ABC_") + (n < 10 ? "0" : "") + std::to_string(n) + "._ls\n";
  expected += "   \n    . XYZ spot size: \n"
              "       . initial values:   0.61        0.62        0.63\n"
              "       . refined values:   0.72        0.72        0.73\n"
              "   \n    . Incident X-ray radiation: MoK\\a (0.71073 A)\n   \n"
              "    . Number of scans: 12 (Shutterless data)\n";
  EXPECT_EQ(s.text(), expected);
  // A gap ends the count; no listing at all gives the message.
  fs::remove("abc_02._ls");
  READ_LS_FILES();
  EXPECT_EQ(LS_COUNT, 1);
  P4P_FILE_NAME = "xyz.p4p";
  tessor_test::Screen s2;
  READ_LS_FILES();
  EXPECT_EQ(s2.text(), "   \n      !! No xyz_*._ls file in the current folder : Scan features will not be extracted !!\n   \n");
}

// A frame count that is negative or past a million is refused with its line.
TEST_F(Diffrac, IntegrationListingFrameCountsAreChecked) {
  for (const std::string& line : {std::string("  LS x /NFRAMES= -5 / rest\n"), std::string("/NFRAMES=\"360,-5\"\n"),
                                  std::string("/NFRAMES=\"2000000\"\n")}) {
    SCOPED_TRACE(line);
    reset();
    tessor_test::write_file("abc_01._ls", "header\n" + line);
    P4P_FILE_NAME = "ABC_0M.P4P";
    SCAN_USED.fill(true);
    tessor_test::Screen s;
    READ_LS_FILES();
    EXPECT_TRUE(has(s.text(), "    !! ABC_01._ls, line 2: /NFRAMES: a value is out of range")) << s.text();
    EXPECT_EQ(SCAN_NFRAMES[1], 0);
    EXPECT_EQ(SCAN_NFRAMES[2], 0);
  }
}

TEST_F(Diffrac, ListingLimitsRefuseFurtherEntries) {
  // A 13th twin domain and an 11th twin fraction in a twin listing.
  std::string text = "TWINABS - x - V1\n    11 twin components present\n"
                     "  5000 data (  1200 unique ) involve domain 13 only,  mean I/sigma   12.5\n"
                     "Cycle   N(1) Rint(1)  N(all) Rint(all) Twin fractions\n";
  for (int i = 1; i < 20; ++i) text += " line\n";
  text += "   20  4500  0.0512  9000  0.0634";
  for (int j = 1; j <= 11; ++j) text += "  0.0" + std::to_string(j % 10);
  text += "\n";
  tessor_test::write_file("t.abs", text);
  P4P_FILE_NAME = "t.p4p";
  TWINABS_MODE = true;
  {
    tessor_test::Screen s;
    READ_SADABS_FILE();
    EXPECT_TRUE(has(s.text(), "    !! t.abs: more than 12 twin domains; the further domains are not kept !!")) << s.text();
    EXPECT_TRUE(has(s.text(), "    !! t.abs: more than 10 twin fractions; the further fractions are not kept !!"));
    EXPECT_TRUE(has(s.text(), "       . Twin fraction of component #9         :   0.0900\n"));
    EXPECT_FALSE(has(s.text(), "Involving domain"));
  }
  // An /NFRAMES list of 51 counts keeps 50.
  std::string counts;
  for (int i = 1; i <= 51; ++i) counts += (i > 1 ? "," : "") + std::to_string(i);
  tessor_test::write_file("x_01._ls", "/NFRAMES=\"" + counts + "\"\n");
  reset();
  P4P_FILE_NAME = "x.p4p";
  SCAN_USED[1] = true;
  tessor_test::Screen s;
  READ_LS_FILES();
  EXPECT_EQ(SCAN_NFRAMES[50], 50);
  EXPECT_TRUE(has(s.text(), "    !! x_01._ls: more than 50 frame counts; the further counts are not kept !!")) << s.text();
}

TEST_F(Diffrac, MergedIntegrationStatistics) {
  tessor_test::write_file("abc_0m._ls", "junk\n  Total spots predicted:   1200\n  Good spots written:  1100 *\n"
                                        "% which spanned more than 1 frame:  40\nGlobal Sums for Filtering Based on Spot Shape\n"
                                        "Number written:   1000\nother\n");
  P4P_FILE_NAME = "abc_0M.p4p";
  tessor_test::Screen s;
  READ_0M_LS_FILE();
  EXPECT_EQ(s.text(),
            "   \n    . Global Integration Statistics for all runs (extracted from abc_0m._ls)\n   \n"
            "       . Total spots predicted:   1200\n       . Good spots written:  1100 *\n"
            "       . % which spanned more than 1 frame:  40\n   \n   \n"
            "       . Global Sums for Filtering Based on Spot Shape\n       . Number written:   1000\n"
            "   \n         * : excluded from output\n   \n");
}

// ---------------------------------------------------------------------------
// Reflections of the data set.

TEST_F(Diffrac, ReflectionFileNames) {
  struct Case {
    std::string p4p;
    std::vector<std::string> present;
    std::string used;  // blank: the program stops naming `missing`
    std::string missing;
  };
  const Case cases[] = {
      {"abc_0m.p4p", {"abc_0m.HKL", "abc.HKL"}, "abc_0m.HKL", ""},
      {"abc_0m.p4p", {"abc.HKL"}, "abc.HKL", ""},
      {"abc_0m.p4p", {}, "", "abc.HKL"},
      {"abc.P4P", {"abc_0M.HKL"}, "abc_0M.HKL", ""},
      {"abc.P4P", {}, "", "abc_0M.HKL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p4p + " " + c.used);
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    for (const auto& f : c.present) fixture("plain.HKL", f);
    TESSOR_INIT();
    P4P_FILE_NAME = c.p4p;
    tessor_test::Screen s;
    if (c.used.empty()) {
      EXPECT_THROW(READ_SHELX_HKL("cos"), brtl::StopRequested);
      EXPECT_EQ(s.text(), "   \n    !! " + c.missing + " does not exist. Program is stopped !!\n   \n");
      continue;
    }
    EXPECT_TRUE(READ_SHELX_HKL("cos"));
    EXPECT_EQ(s.text(), "    . HKL file: " + c.used + "\n");
    // The plain layout: the format gains batch and cosines, read as zero.
    EXPECT_EQ(HKL_FORMAT.tstr(), "(3I4,2F8.2,I4,6F8.5)");
    EXPECT_FALSE(HKL_DIRECTION_COSINES);
  }
  // A first line whose first cosine is negative and the others zero.
  TESSOR_INIT();
  tessor_test::write_file("neg.hkl", "   1   0   0 1234.56   12.34   1-0.50000 0.00000 0.00000 0.00000 0.00000 0.00000\n");
  HKL_FILE_NAME = "neg.hkl";
  tessor_test::Screen s;
  EXPECT_TRUE(READ_SHELX_HKL("cos"));
  EXPECT_FALSE(HKL_DIRECTION_COSINES);
  tessor_test::write_file("bad.hkl", "   1   0   0 12x4.56   12.34\n");
  HKL_FILE_NAME = "bad.hkl";
  EXPECT_THROW(READ_SHELX_HKL("cos"), brtl::StopRequested);
  EXPECT_TRUE(has(s.text(), "   \n    ! Error reading .hkl file. Wrong format (3I4,2F8.2,I4,6F8.5) ?\n   \n"));
}

TEST_F(Diffrac, ReflectionLoopAppendedToImportCif) {
  fixture("abc_0m.HKL", "abc_0m.HKL");
  fixture("import_head.cif", "import.cif");
  P4P_FILE_NAME = "abc_0m.p4p";
  tessor_test::Screen s;
  ASSERT_TRUE(READ_SHELX_HKL("cos"));
  EXPECT_TRUE(HKL_DIRECTION_COSINES);
  ASSERT_TRUE(READ_SHELX_HKL("data"));
  const std::string cif = tessor_test::read_file("import.cif");
  EXPECT_EQ(cif, tessor_test::read_file((data_dir / "import_golden.cif").string()));
  auto rows = oracle_rows("import_golden.cif");
  ASSERT_EQ(rows.size(), 4u);  // the terminating line of zeros included
  EXPECT_EQ(rows[2][0], -1);
  EXPECT_DOUBLE_EQ(rows[0][3], 1234.56);
  EXPECT_DOUBLE_EQ(rows[2][4], 0.25);
  // A line that cannot be decoded: import.cif is left as it was.
  tessor_test::write_file("abc_0m.HKL", "   1   0   0 1234.56   12.34\n   1   0   0 12x4.56   12.34\n");
  EXPECT_FALSE(READ_SHELX_HKL("data"));
  EXPECT_EQ(tessor_test::read_file("import.cif"), cif);
  EXPECT_TRUE(has(s.text(), "    !! abc_0m.HKL, line 2: a value of reflection cannot be read as a number; the file is not read !!"));
  // A tab in the columns shifts the fields after it (the scan and the
  // cosines were read shifted into import.cif): refused, import.cif kept.
  std::string hkl = tessor_test::read_file((data_dir / "abc_0m.HKL").string());
  hkl.replace(hkl.find("   0   2"), 8, "   0\t2");
  tessor_test::write_file("abc_0m.HKL", hkl);
  EXPECT_FALSE(READ_SHELX_HKL("data"));
  EXPECT_EQ(tessor_test::read_file("import.cif"), cif);
  EXPECT_TRUE(has(s.text(), "    !! file abc_0m.HKL, line 2: a tab in '0<TAB>2' (a tab does not separate words here); "
                            "no reflection is written !!"))
      << s.text();
}

TEST_F(Diffrac, RawFileAsTheIndependentReaderSays) {
  fixture("abc.raw", "abc.raw");
  RAW_FILE_NAME = "ABC.RAW";
  ALLOCATE_HKL_ARRAYS();
  tessor_test::Screen s;
  READ_RAW_FILE("1");
  EXPECT_EQ(s.text(), "   \n   >> abc_raw.HKL file (SHELX format) has been created.\n"
                      "   >> F2 and sigmas have been divided by 10** 1\n   \n");
  EXPECT_EQ(tessor_test::read_file("abc_raw.HKL"), tessor_test::read_file((data_dir / "abc_raw_golden.HKL").string()));
  auto rows = oracle_rows("abc_raw_golden.HKL");
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(n_ref, 4);
  for (int i = 1; i <= 4; ++i) {
    const auto& r = rows[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(h(i), r[0]);
    EXPECT_EQ(k(i), r[1]);
    EXPECT_EQ(l(i), r[2]);
    EXPECT_NEAR(F2(i), r[3], 0.006);
    EXPECT_NEAR(sig_F2(i), r[4], 0.006);
  }
  EXPECT_EQ(code(4), 2);
  EXPECT_FLOAT_EQ(cos_dir(1, 2), -0.5f);
  // Mode 2: the loop with cosines in import.cif.
  fixture("import_head.cif", "import.cif");
  READ_RAW_FILE("2");
  const std::string cif = tessor_test::read_file("import.cif");
  EXPECT_TRUE(has(cif, "\n#----------------------------------------------------------------------------#\n"
                       "#                   HKL DATA from SAINT                                      #\n"));
  EXPECT_TRUE(has(cif, "_refln_nonius_diffracted_cos_cstar\n   1    0    0 12345.67   123.45    1\n"
                       " 0.12345 -0.50000  0.33333  0.90000 -0.10000  0.05000\n"));
}

TEST_F(Diffrac, RawFileEdges) {
  struct Case {
    std::string text;
    int max_ref;
    std::string message;  // blank: written
  };
  const Case cases[] = {
      {"   1   0   0  99999.99  1.00   1\n", 100, ""},
      {"   1   0   0     inf    1.00   1\n", 100, "    !! r.raw, line 1: F2 or sigma is not a finite number; no reflection is written !!"},
      {"   1   0   0    10.0    1.00   1\n   1   0   0       x    1.00   1\n", 100,
       "    !! r.raw, line 2: a value of reflection cannot be read as a number; the file is not read !!"},
      {"   1   0   0    10.0    1.00   1\n   2   0   0    10.0    1.00   1\n", 1,
       "    !! r.raw holds 2 reflections, more than the 1 allowed (setting hkl_reflections): no reflection is written !!"},
      // A tab in its columns shifts the fields after it (the F2 was read as
      // the index l, the scan as F2); one after the last field shifts none.
      {"   1   0   0    10.0    1.00   1\n   1\t0   0    10.0    1.00   1\n", 100,
       "    !! file r.raw, line 2: a tab in '1<TAB>0' (a tab does not separate words here); no reflection is written !!"},
      {"   1   0   0    10.0    1.00   1\t\n", 100, ""},
      {"", 100, ""},
      // Direction cosines within -1 to 1; an F2 that still does not fit
      // once the largest one does.
      {"   1   0   0     10.0   1.00   1     nan 0.00000 0.00000 0.00000 0.00000 0.00000\n", 100,
       "    !! r.raw, line 1: a direction cosine is not between -1 and 1; no reflection is written !!"},
      {"   1   0   0     10.0   1.00   1 0.00000     inf 0.00000 0.00000 0.00000 0.00000\n", 100, "line 1: a direction cosine"},
      {"   1   0   0     10.0   1.00   1 0.00000 0.00000 9.00000 0.00000 0.00000 0.00000\n", 100, "line 1: a direction cosine"},
      // (a cosine of implied decimals glued to the one before it: the tail
      // of a number written wider than its field)
      {"   1   0   0     10.0   1.00   1 0.00000 0.00000 0.00000 0.00000 0.00000-2147483\n", 100,
       "line 1: a value of reflection cannot be read as a number"},
      {"   1   0   0    10.0    1.00   1\n\n   2   0   0   -1e30    1.00   1\n", 100,
       "    !! r.raw, line 3: F2 or sigma is out of scale with the other reflections; no reflection is written !!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove("r_raw.HKL");
    tessor_test::write_file("r.raw", c.text);
    RAW_FILE_NAME = "r.raw";
    Max_ref = c.max_ref;
    ALLOCATE_HKL_ARRAYS();
    tessor_test::Screen s;
    READ_RAW_FILE("1");
    if (c.message.empty()) {
      EXPECT_TRUE(fs::exists("r_raw.HKL"));
      EXPECT_FALSE(has(s.text(), "divided"));  // 99999.99 is not divided
    } else {
      EXPECT_TRUE(has(s.text(), c.message)) << s.text();
      EXPECT_FALSE(fs::exists("r_raw.HKL"));
    }
  }
  EXPECT_EQ(tessor_test::read_file("r_raw.HKL"), "");
}

// The fields of a .raw line keep their columns: F2 and sigma are the two
// numbers of columns 13-28, the code and the cosines fixed fields after
// them.  A field left blank or a value moved out of its columns is refused
// with its line (a blank F2 took sigma as F2 and the code as sigma); F2
// and sigma of any width within their columns, and a line that ends after
// its code, are read.
TEST_F(Diffrac, RawLineFieldsKeepTheirColumns) {
  const std::string cos = " 0.12345-0.50000 0.33333 0.90000-0.10000 0.05000";
  const std::string good = "   1   0   0  123.45   12.34   1" + cos + "\n";
  struct Case {
    std::string line;     // the second line of the file
    std::string message;  // blank: written, with `written` as its copy
    std::string written;
  };
  const Case cases[] = {
      {"   2   0   0           12.34   1" + cos, "line 2: columns 13-28 do not hold the two numbers F2 and sigma", ""},
      {"   2   0   0   12.34           1" + cos, "line 2: columns 13-28 do not hold the two numbers F2 and sigma", ""},
      {"   2   0   0           12.34   1", "line 2: columns 13-28 do not hold the two numbers F2 and sigma", ""},
      {"   2   0   0  10.0  1.00   1", "line 2: columns 13-28 do not hold the two numbers F2 and sigma", ""},
      {"   2   0   0  12.34  1.00  5   1" + cos, "line 2: columns 13-28 do not hold the two numbers F2 and sigma", ""},
      {"   2       0   12.34    1.00   1" + cos, "line 2: the index field (columns 5-8) is blank", ""},
      {"   2   0   0   12.34    1.00    " + cos, "line 2: the batch code field (columns 29-32) is blank", ""},
      {"   2   0   0   12.34    1.00   1 0.12345-0.50000         0.90000-0.10000 0.05000",
       "line 2: the direction cosine field (columns 49-56) is blank", ""},
      {"   2   0   0   12.34    1.00   1 0.12345-0.50000", "line 2: the direction cosine field (columns 49-56) is blank",
       ""},
      {"   2   0   0   12.34    1.00   1" + cos, "", "   2   0   0   12.34    1.00   1" + cos},
      {"   2   0   0 1234.5 12.3       3" + cos, "", "   2   0   0 1234.50   12.30   3" + cos},
      {"   2   0   0 12.34,1.00        7", "", "   2   0   0   12.34    1.00   7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove("r_raw.HKL");
    tessor_test::write_file("r.raw", good + c.line + "\n");
    RAW_FILE_NAME = "r.raw";
    Max_ref = 100;
    ALLOCATE_HKL_ARRAYS();
    tessor_test::Screen s;
    READ_RAW_FILE("1");
    if (c.message.empty()) {
      EXPECT_FALSE(has(s.text(), "!!")) << s.text();
      const std::string copy = tessor_test::read_file("r_raw.HKL");
      EXPECT_TRUE(has(copy, "   1   0   0  123.45   12.34   1" + cos + "\n")) << copy;
      EXPECT_TRUE(has(copy, c.written)) << copy;
    } else {
      EXPECT_TRUE(has(s.text(), "    !! r.raw, " + c.message + "; no reflection is written !!")) << s.text();
      EXPECT_FALSE(fs::exists("r_raw.HKL"));
    }
  }
}

// ---------------------------------------------------------------------------
// The program as a user runs it.

struct DiffracRun : tessor_test::OwnFolder {
  DiffracRun() : OwnFolder("diffrac_run_") {}
};

TEST_F(DiffracRun, P4pFileChosenInTheFolder) {
  // No file, one file, several files with a choice, and the end of input
  // at the prompt.
  auto r = tessor_test::run_tessor({}, "READ_P4P\nEND\n");
  EXPECT_TRUE(has(r.screen, "   \n    !! No .P4P file in the current folder !!\n   \n")) << r.screen;
  fs::copy_file(data_dir / "abc_0m.p4p", "B.P4P");
  r = tessor_test::run_tessor({}, "READ_P4P\nEND\n");
  EXPECT_TRUE(has(r.screen, "   \n    . P4P file: B.P4P\n    . P4P file: B.P4P\n")) << r.screen;
  fs::copy_file(data_dir / "abc_0m.p4p", "a.p4p");
  r = tessor_test::run_tessor({}, "READ_P4P\n9\nx\n2\nEND\n");
  EXPECT_TRUE(has(r.screen, "   List of .P4P files in the current folder:\n   \n      1: B.P4P\n      2: a.p4p\n   \n"))
      << r.screen;
  EXPECT_TRUE(has(r.screen, "    . P4P file: a.p4p\n")) << r.screen;
  // An answer of two numbers or of a number and a word chooses none (the
  // first number chose the file): the prompt comes again.
  for (const char* answers : {"READ_P4P\n2 1\n1\nEND\n", "READ_P4P\n2 x\n1\nEND\n", "READ_P4P\n2,1\n1\nEND\n"}) {
    SCOPED_TRACE(answers);
    r = tessor_test::run_tessor({}, answers);
    EXPECT_TRUE(has(r.screen, "    . P4P file: B.P4P\n")) << r.screen;
    EXPECT_FALSE(has(r.screen, "    . P4P file: a.p4p\n")) << r.screen;
  }
  r = tessor_test::run_tessor({}, "READ_P4P\nx\n");
  EXPECT_TRUE(has(r.screen, "    !! End of input: no .P4P file selected !!")) << r.screen;
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(fs::exists("P4P.lst"));
}

// A P4P file with its orientation matrix: the matrix is listed as read, the
// cell read stays the job's cell, and P4P.cif writes what the file gave
// (cell setting, wavelength, shape, colour, size) under an uncut title box.
TEST_F(DiffracRun, P4pMatrixAndItsCifFile) {
  tessor_test::write_file("m.p4p",
                          "CELL     7.1234   9.8765  11.2233  90.000 104.567  90.000   764.22\n"
                          "CELLSD   0.0010   0.0010   0.0010   0.000   0.010   0.000     0.05\n"
                          "ORT1  -0.1234  0.0567  0.0120\nORT2   0.0345 -0.1111  0.0222\nORT3   0.0456  0.0333 -0.0800\n"
                          "SOURCE MO 0.71073\nCSIZE 0.10 0.30 0.20\nMORPH prism\nCCOLOR yellow\n"
                          "BRAVAIS Hexagonal     RO\n");
  auto r = tessor_test::run_tessor({";READ_P4P m.p4p;WRITE_CELL;"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, "    UB_matrix 11 12 13:    -0.12340    0.05670    0.01200\n"
                            "    UB_matrix 21 22 23:     0.03450   -0.11110    0.02220\n"
                            "    UB_matrix 31 32 33:     0.04560    0.03330   -0.08000\n"))
      << r.screen;
  EXPECT_FALSE(has(r.screen, "NaN")) << r.screen;
  EXPECT_FALSE(has(r.screen, "Bad cell parameters")) << r.screen;
  EXPECT_TRUE(has(r.screen, "7.1234")) << r.screen;
  const std::string cif = tessor_test::read_file("P4P.cif");
  for (const char* line : {"_symmetry_cell_setting                  'Trigonal'\n",
                           "_cell_measurement_wavelength            0.71073\n",
                           "_exptl_crystal_description             prism\n", "_exptl_crystal_colour                  yellow\n",
                           "_exptl_crystal_size_max                 0.300\n", "_exptl_crystal_size_mid                 0.200\n",
                           "_exptl_crystal_size_min                 0.100\n", "_cell_length_a                          7.1234(10)\n"})
    EXPECT_TRUE(has(cif, line)) << line << cif;
  // Every line of the title box closes in column 59.
  std::istringstream in(cif);
  std::string l;
  for (int i = 0; i < 3 && std::getline(in, l); ++i) EXPECT_EQ(l.size(), 59u) << l;
  EXPECT_TRUE(has(cif, "#                   CIF file created by TESSOR            #\n"));
}

// The atoms of a STIDY listing are fully occupied sites whose occupancy as
// written is their multiplicity over the general one; the SHELX file written
// from the job carries the Z the listing gave.
TEST_F(DiffracRun, TidyAtomsListedAndWrittenAsRead) {
  tessor_test::write_file("stidy.out", "(a) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (4) 0.1 0.2 0.3 abcd\n"
                                       "ATOM O1 (2) 0 0 0 abcd\n");
  auto r = tessor_test::run_tessor({";READ_TIDY_OUT;LIST_ATOMS;WRITE_Z;CREATE_INS;"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, "       1   C1                0.10000   0.20000   0.30000   0.00000   1.00000    1.0000      4\n"
                            "       2   O1                0.00000   0.00000   0.00000   0.00000   0.50000    1.0000      2\n"))
      << r.screen;
  EXPECT_TRUE(has(r.screen, "number of molecular unit) =   4")) << r.screen;
  EXPECT_TRUE(has(tessor_test::read_file("tessor.ins"), "\nZERR     4.00 "));
}

// FILE names a final.y: it is converted into final_y.HKL, whose values are
// those of the file, and that SHELX file is read as the job's reflections.
TEST_F(DiffracRun, FileKeywordReadsAFinalY) {
  fs::copy_file(data_dir / "final_plain.y", "final.y");
  auto r = tessor_test::run_tessor({";FILE final.y;"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(has(r.screen, "Unknown extension")) << r.screen;
  EXPECT_TRUE(has(r.screen, ">> final_y.HKL file (SHELX format) has been created: 3 reflections.")) << r.screen;
  EXPECT_TRUE(has(r.screen, "    >> Total number of reflections:                 3\n")) << r.screen;
  EXPECT_EQ(tessor_test::read_file("final_y.HKL"), tessor_test::read_file((data_dir / "final_y_golden.HKL").string()));
}

TEST_F(DiffracRun, RawFileOnTheCommandLine) {
  fs::copy_file(data_dir / "abc.raw", "abc.raw");
  auto r = tessor_test::run_tessor({"ABC.RAW"});
  EXPECT_TRUE(has(r.screen, "   >> abc_raw.HKL file (SHELX format) has been created.\n")) << r.screen;
  EXPECT_EQ(tessor_test::read_file("abc_raw.HKL"), tessor_test::read_file((data_dir / "abc_raw_golden.HKL").string()));
  EXPECT_EQ(r.status, 0);
}

// The P4P file of a data set with its reflections and absorption listing.
void copy_import_files() {
  fs::copy_file(data_dir / "abc_0m.p4p", "abc_0m.p4p");
  fs::copy_file(data_dir / "plain.HKL", "abc_0m.HKL");
  fs::copy_file(data_dir / "abc.abs", "abc.abs");
}

TEST_F(DiffracRun, P4pImportReadsTheListings) {
  copy_import_files();
  tessor_test::write_file("abc_01._ls", "/NFRAMES = 100 /\n");
  auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  for (const char* part : {"    . P4P file: abc_0m.p4p\n", "    . HKL file: abc_0m.HKL\n", "    . SADABS output file: abc.abs\n",
                           "       . abc_01._ls\n", "    . Number of scans:  2\n",
                           "    >>> import.cif file has been created.\n"})
    EXPECT_TRUE(has(r.screen, part)) << part << r.screen;
  // The header block, the experiment groups and the reflection loop after them.
  const std::string cif = tessor_test::read_file("import.cif");
  const std::size_t block = cif.find("\ndata_collect\n"), cell = cif.find("_cell_length_a"),
                    loop = cif.find("_refln_index_h");
  EXPECT_NE(block, std::string::npos) << cif;
  EXPECT_LT(block, cell);
  EXPECT_NE(loop, std::string::npos) << cif;
  EXPECT_LT(cell, loop);
  // A formula that cannot be decoded stops the import.
  tessor_test::write_file("bad_0m.p4p", "CELL 5 5 5 90 90 90\nCHEM 6C H\n");
  r = tessor_test::run_tessor({"bad_0m.p4p"});
  EXPECT_TRUE(has(r.screen, "   Problem decoding molecule formula in .P4P file !\n   TESSOR will be stopped.\n")) << r.screen;
  EXPECT_FALSE(has(r.screen, "HKL file"));
  r = tessor_test::run_tessor({"P4P=missing.p4p"});
  EXPECT_TRUE(has(r.screen, "   \n   Problem reading .P4P file !\n   TESSOR will be stopped.\n")) << r.screen;
}

// The folder "run" of an import (its P4P, SHELX and absorption files and
// one integration listing) below the folder of its frames, and a frame
// header there: 80-character keyword records without line ends.
void make_import_run() {
  fs::create_directories("run");
  fs::copy_file(data_dir / "abc_0m.p4p", "run/abc_0m.p4p");
  fs::copy_file(data_dir / "abc_0m.HKL", "run/abc_0m.HKL");
  fs::copy_file(data_dir / "abc.abs", "run/abc.abs");
  tessor_test::write_file("run/abc_01._ls", "header\n/NFRAMES=\"100\"\n");
}
std::string frame_header(const std::vector<std::string>& records) {
  std::string h;
  for (const std::string& r : records) h += brtl::pad(r, 80);
  return h;
}

// The frame header in the folder above an import: only its header is read.
// A frame file with no HDRBLKS is all header, and zeros after its keyword
// records (2 GB of them, a sparse tail) refuse it with its name and
// status 1, without reading or holding them; a header that gives its
// length is read up to it, whatever image follows.
TEST_F(DiffracRun, FrameHeaderFollowedByZeros) {
  make_import_run();
  auto frame = [](const std::vector<std::string>& records) {
    const std::string h = frame_header(records);
    tessor_test::write_file("sample1_01_0001.sfrm", h);
    fs::resize_file("sample1_01_0001.sfrm", h.size() + (std::uintmax_t{2} << 30));
  };
  frame({"FORMAT :86", "CREATED:03/14/19 10:11:12", "TARGET :Mo", "DETTYPE:CMOS-PHOTON100"});
  fs::current_path("run");
  auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  fs::current_path("..");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(has(r.screen, "sample1_01_0001.sfrm: a NUL byte in its header (not a frame file)")) << r.screen;
  EXPECT_FALSE(has(tessor_test::read_file("run/import.cif"), "14/03/2019"));
  frame({"FORMAT :86", "HDRBLKS:5", "CREATED:03/14/19 10:11:12", "TARGET :Mo", "DETTYPE:CMOS-PHOTON100"});
  fs::current_path("run");
  r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  fs::current_path("..");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(tessor_test::read_file("run/import.cif"), "Date of experiment     : 14/03/2019"));
  // (a count that is no whole number, or has a word glued to it, was read
  // as its integer part)
  for (const char* blocks : {"HDRBLKS:0", "HDRBLKS:5.5", "HDRBLKS:5abc"}) {
    SCOPED_TRACE(blocks);
    frame({"FORMAT :86", blocks, "CREATED:03/14/19 10:11:12", "TARGET :Mo", "DETTYPE:CMOS-PHOTON100"});
    fs::current_path("run");
    r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
    fs::current_path("..");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, "sample1_01_0001.sfrm: HDRBLKS is not a header of 1 to 4096 blocks")) << r.screen;
  }
}

// A number of the first frame's header that its meaning or the field of
// import.cif that shows it cannot hold (a temperature of 4294967297/100 C,
// written as asterisks in the CIF) refuses the frame with the keyword and
// its text: status 1, and nothing of that header in import.cif.  A current
// above 99.99 mA, which real sources give, is written in a wider field.
TEST_F(DiffracRun, FrameHeaderValuesOutsideTheirBoundsAreRefused) {
  make_import_run();
  const std::vector<std::string> good = {"FORMAT :86",  "CREATED:03/14/19 10:11:12", "LOWTEMP:1 -17315 -4500",
                                         "TARGET :Mo",  "SOURCEK:50.0", "SOURCEM:1.4", "AXIS   :2",
                                         "CUMULAT:10.0", "RANGE  :0.5", "ANGLES :-20.0 10.0 0.0 54.74",
                                         "DISTANC:0.0 4.0", "DETTYPE:CMOS-PHOTON100"};
  auto run_with = [&](const std::string& key, const std::string& record) {
    std::vector<std::string> records = good;
    for (std::string& r : records)
      if (r.compare(0, 8, key) == 0) r = record;
    tessor_test::write_file("sample1_01_0001.sfrm", frame_header(records));
    fs::remove("run/import.cif");
    fs::current_path("run");
    auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
    fs::current_path("..");
    return r;
  };
  const struct {
    std::string key, record, told;
  } refused[] = {
      {"LOWTEMP:", "LOWTEMP:1 4294967297 -4500", "LOWTEMP \"1 4294967297 -4500\": not a temperature from 0 to 9999.99 K"},
      {"LOWTEMP:", "LOWTEMP:1 -30000 -4500", "LOWTEMP \"1 -30000 -4500\": not a temperature from 0 to 9999.99 K"},
      {"LOWTEMP:", "LOWTEMP:1 -17315 1e30",
       "LOWTEMP \"1 -17315 1e30\": not a detector temperature from -273.15 to 9999.99 C"},
      {"LOWTEMP:", "LOWTEMP:1 inf -4500", "LOWTEMP \"1 inf -4500\": not 3 numbers"},
      {"SOURCEK:", "SOURCEK:500", "SOURCEK \"500\": not a voltage from 0 to 99.99 kV"},
      {"SOURCEM:", "SOURCEM:nan", "SOURCEM \"nan\": not 1 number"},
      // A word glued to a value, or a decimal comma, ended its read: the
      // number before it was taken.
      {"SOURCEK:", "SOURCEK:50,5", "SOURCEK \"50,5\": not 1 number"},
      {"SOURCEM:", "SOURCEM:1.4mA", "SOURCEM \"1.4mA\": not 1 number"},
      {"LOWTEMP:", "LOWTEMP:1 -17315 -4500abc", "LOWTEMP \"1 -17315 -4500abc\": not 3 numbers"},
  };
  for (const auto& c : refused) {
    const auto r = run_with(c.key, c.record);
    EXPECT_EQ(r.status, 1) << c.record << "\n" << r.screen;
    EXPECT_TRUE(has(r.screen, "sample1_01_0001.sfrm: " + c.told + "; scan features can not be extracted !!!"))
        << c.record << "\n" << r.screen;
    // import.cif is written, without what the refused header held.
    ASSERT_TRUE(fs::exists("run/import.cif")) << c.record;
    const std::string cif = tessor_test::read_file("run/import.cif");
    EXPECT_FALSE(has(cif, "*****")) << c.record << "\n" << cif;
    // Nothing of the refused header, the date before it neither.
    EXPECT_FALSE(has(cif, "14/03/2019")) << c.record << "\n" << cif;
  }
  const auto r = run_with("SOURCEM:", "SOURCEM:150.0");
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string cif = tessor_test::read_file("run/import.cif");
  EXPECT_TRUE(has(cif, "X-ray current          : 150.00 mA")) << cif;
  EXPECT_TRUE(has(cif, "Experiment temperature : 100.00 K")) << cif;
}

// An absorption listing followed by zeros is refused once, with its line,
// and nothing of it is listed as read.
TEST_F(DiffracRun, AbsorptionListingFollowedByZeros) {
  copy_import_files();
  tessor_test::write_file("abc_01._ls", "/NFRAMES = 100 /\n");
  fs::resize_file("abc.abs", fs::file_size("abc.abs") + (std::uintmax_t{2} << 30));
  auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_EQ(r.status, 1);
  const std::string told = "    !! Error reading file abc.abs, line 14: a NUL byte (not a text file); the file is not read !!";
  const std::size_t first = r.screen.find(told);
  EXPECT_NE(first, std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find(told, first + 1), std::string::npos) << r.screen;
  EXPECT_FALSE(has(r.screen, "SADABS output file: abc.abs")) << r.screen;
}

// An import that stops on a missing or refused file ends with a non-zero
// status: the reflection file missing, an empty P4P file, an absorption or
// integration listing refused (import.cif is written without it).
// The reflections of an import end at their line of h = k = l = 0: a file
// cut before it went into import.cif as the reflections before the cut,
// without a word.  It is said with the file; the import goes on.
TEST_F(DiffracRun, AnImportWhoseReflectionsEndWithoutTheirEndLineSaysSo) {
  const std::string whole = tessor_test::read_file((data_dir / "abc_0m.HKL").string());
  const std::string two = whole.substr(0, whole.find('\n', whole.find('\n') + 1) + 1);
  const std::string said = "    >> abc_0m.HKL, line 2: the file ends without its end line (h = k = l = 0): it may be cut short\n";
  fs::copy_file(data_dir / "abc_0m.p4p", "abc_0m.p4p");
  for (const auto& [hkl, cut] : {std::pair{whole, false}, std::pair{two, true}}) {
    tessor_test::write_file("abc_0m.HKL", hkl);
    const auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(has(r.screen, "    >>> import.cif file has been created.\n")) << r.screen;
    EXPECT_EQ(has(r.screen, said), cut) << r.screen;
  }
}

TEST_F(DiffracRun, ARefusedOrMissingFileOfAnImportEndsWithAnError) {
  fs::copy_file(data_dir / "abc_0m.p4p", "abc_0m.p4p");
  auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_TRUE(has(r.screen, "does not exist. Program is stopped !!")) << r.screen;
  EXPECT_NE(r.status, 0);
  tessor_test::write_file("empty.p4p", "");
  r = tessor_test::run_tessor({"P4P=empty.p4p"});
  EXPECT_TRUE(has(r.screen, "    !! empty.p4p: the file is empty; nothing is read !!")) << r.screen;
  EXPECT_NE(r.status, 0);
  // A P4P file without a cell (import.cif was written with a cell and an
  // orientation of zeros, and the run ended with status 0).
  tessor_test::write_file("nocell.p4p", "FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 10/25/18 : abc\n");
  r = tessor_test::run_tessor({"P4P=nocell.p4p"});
  EXPECT_TRUE(has(r.screen, "    !! nocell.p4p: no CELL line gives the cell and no cell is known; the file is not read !!\n"
                            "   \n   \n   !! Problem reading .P4P file !!\n   \n   \n   Problem reading .P4P file !\n"
                            "   TESSOR will be stopped.\n"))
      << r.screen;
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists("import.cif"));
  // A P4P file in UTF-16 is told as such, not as an empty file (the cause
  // was told after the run, on standard error).
  std::string utf16 = "\xFF\xFE";
  for (const char ch : tessor_test::read_file((data_dir / "abc_0m.p4p").string())) utf16 += std::string{ch, '\0'};
  tessor_test::write_file("utf.p4p", utf16);
  r = tessor_test::run_tessor({"P4P=utf.p4p"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has(r.screen, "    !! Error reading file utf.p4p: UTF-16 text (the file is read as text of single bytes); "
                            "the file is not read !!"))
      << r.screen;
  EXPECT_FALSE(has(r.screen, "the file is empty")) << r.screen;
  fs::copy_file(data_dir / "plain.HKL", "abc_0m.HKL");
  const std::string abs = tessor_test::read_file((data_dir / "abc.abs").string());
  std::string bad = abs;
  bad.replace(bad.find("0.6543 0.7456"), 13, "0.8 0.7");
  tessor_test::write_file("abc.abs", bad);
  r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_TRUE(has(r.screen, "abc.abs, line 10: transmission: the minimum is above the maximum")) << r.screen;
  EXPECT_FALSE(has(tessor_test::read_file("import.cif"), "1.1429"));
  EXPECT_NE(r.status, 0);
  tessor_test::write_file("abc.abs", abs);
  tessor_test::write_file("abc_01._ls", "/NFRAMES = -1 /\n");
  r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_TRUE(has(r.screen, "abc_01._ls, line 1: /NFRAMES: a value is out of range")) << r.screen;
  EXPECT_NE(r.status, 0);
  tessor_test::write_file("abc_01._ls", "/NFRAMES = 100 /\n");
  r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_EQ(r.status, 0) << r.screen;
}

// The import CIF is written with its reflections in one piece: a disk that
// fills after its header (a file-size limit between the header's end and
// the whole file's) fails the run and leaves the import.cif of an earlier
// run whole, where the header took its place and the reflections were cut.
TEST_F(DiffracRun, AnImportCifThatFillsTheDiskAfterItsHeaderLeavesTheOldOneWhole) {
  copy_import_files();
  tessor_test::write_file("abc_01._ls", "/NFRAMES = 100 /\n");
  auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string whole = tessor_test::read_file("import.cif");
  const std::size_t loop = whole.find("_refln_index_h");
  ASSERT_NE(loop, std::string::npos);
  ASSERT_LT(tessor_test::read_file("tessor.log").size(), loop);
  const std::string old = "data_earlier\n_cell_length_a 5.0\n";
  tessor_test::write_file("import.cif", old);
  const rlim_t limit = (loop + whole.size()) / 2;
  EXPECT_NE(brtl_test::status_under_file_size_limit({TESSOR_EXE, "P4P=abc_0m.p4p"}, "", limit), 0);
  EXPECT_EQ(tessor_test::read_file("import.cif"), old);
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find("import_cif-"), std::string::npos) << e.path();
}

// A data-set import stopped by a signal (SIGINT, SIGTERM, SIGHUP) at any
// moment leaves the import.cif of the run before, or the new one whole with
// its reflections, and no file beside it.
TEST_F(DiffracRun, ASignalDuringAnImportLeavesTheOldImportCifOrTheNewOneWhole) {
  copy_import_files();
  tessor_test::write_file("abc_01._ls", "/NFRAMES = 100 /\n");
  const auto undated = [](const std::string& t) {
    return std::regex_replace(t, std::regex(R"(\d\d-\d\d-\d{4} at \d\d:\d\d:\d\d)"), "DATE");
  };
  ASSERT_EQ(tessor_test::run_tessor({"P4P=abc_0m.p4p"}).status, 0);
  const std::string whole = undated(tessor_test::read_file("import.cif"));
  ASSERT_NE(whole.find("END OF CIF FILE"), std::string::npos);
  const std::string old = "data_earlier\n_cell_length_a 5.0\n";
  int stopped = 0;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int delay_us = 0; delay_us <= 12000; delay_us += 1000) {
      SCOPED_TRACE(std::to_string(sig) + " after " + std::to_string(delay_us) + " us");
      tessor_test::write_file("import.cif", old);
      const int end = brtl_test::signal_when({TESSOR_EXE, "P4P=abc_0m.p4p"}, "", sig, [delay_us] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        return true;
      });
      if (end == sig) ++stopped;
      const std::string now = undated(tessor_test::read_file("import.cif"));
      EXPECT_TRUE(now == old || now == whole) << now.size() << " bytes of " << whole.size();
      EXPECT_FALSE(brtl_test::file_beginning_with("import_cif-"));
    }
  }
  EXPECT_GT(stopped, 0);
}

// An import.cif that cannot be written (its name a full device) ends the
// run with an error: no reflections are appended to it, it is not said to
// be made, and the device stays a device.
TEST_F(DiffracRun, AnImportCifThatCannotBeWrittenEndsWithAnErrorAndKeepsTheDevice) {
  copy_import_files();
  if (!brtl_test::make_full_device("import.cif")) GTEST_SKIP() << "no device node can be made here";
  auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has(r.screen, "    ! The CIF file import.cif cannot be written !\n")) << r.screen;
  EXPECT_FALSE(has(r.screen, "import.cif file has been created")) << r.screen;
  struct stat st {};
  ASSERT_EQ(::lstat("import.cif", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The reflections of an import that cannot go into the import.cif loop as
// they are (a line that does not decode, an F2 or sigma that is no finite
// number or does not fit the loop's columns, a direction cosine outside -1
// to 1) are refused with their file and line before import.cif is written:
// the import.cif of an earlier import stays whole and the run ends with an
// error.
TEST_F(DiffracRun, AnImportWhoseReflectionsAreRefusedEndsWithAnError) {
  const std::string good = tessor_test::read_file((data_dir / "abc_0m.HKL").string());
  // Line 2 of the fixture: "   0   2   0   54.32    1.20   1 0.20000 ..."
  auto line2 = [&](std::size_t column, const std::string& field) {
    std::string t = good;
    const std::size_t at = t.find('\n') + 1 + column;
    return t.replace(at, field.size(), field);
  };
  struct Case {
    std::string hkl, message;
  };
  const Case cases[] = {
      {"   1   0   0 12x4.56   12.34\n", "Wrong format"},  // the first line is the format's test
      {line2(12, "   54x32"), "abc_0m.HKL, line 2: a value of reflection cannot be read as a number"},
      {line2(20, "     nan"), "abc_0m.HKL, line 2: F2 or sigma is not a finite number within the loop's columns"},
      {line2(12, "    1e30"), "abc_0m.HKL, line 2: F2 or sigma is not a finite number within the loop's columns"},
      {line2(12, "   -inf "), "abc_0m.HKL, line 2: F2 or sigma is not a finite number within the loop's columns"},
      {line2(32, "-9.00000"), "abc_0m.HKL, line 2: a direction cosine is not between -1 and 1"},
      {line2(72, "     nan"), "abc_0m.HKL, line 2: a direction cosine is not between -1 and 1"},
  };
  fs::copy_file(data_dir / "abc_0m.p4p", "abc_0m.p4p");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hkl);
    tessor_test::write_file("import.cif", "# an earlier import\n");
    tessor_test::write_file("abc_0m.HKL", c.hkl);
    const auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
    EXPECT_TRUE(has(r.screen, c.message)) << r.screen;
    EXPECT_NE(r.status, 0) << r.screen;
    EXPECT_EQ(tessor_test::read_file("import.cif"), "# an earlier import\n");
  }
  // The fixture itself: the loop written, status 0.
  tessor_test::write_file("abc_0m.HKL", good);
  const auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(tessor_test::read_file("import.cif"), "_refln_index_h"));
}

// A .raw file refused, or its SHELX copy not written, ends the run with an
// error: on its own on the command line and as the reflections of a P4P
// import (import.cif is then left without its loop).
TEST_F(DiffracRun, ARefusedRawFileOrItsCopyNotWrittenEndsWithAnError) {
  const std::string good = tessor_test::read_file((data_dir / "abc.raw").string());
  std::string bad_cosine = good;
  bad_cosine.replace(32, 8, "     nan");
  fs::copy_file(data_dir / "abc_0m.p4p", "abc_0m.p4p");
  struct Case {
    std::vector<std::string> args;
    std::string raw, message;
    bool copy_blocked;
  };
  const Case cases[] = {
      {{"abc.raw"}, bad_cosine, "abc.raw, line 1: a direction cosine is not between -1 and 1", false},
      {{"abc.raw"}, good, "abc_raw.HKL could not be written", true},
      {{"P4P=abc_0m.p4p", "RAW=abc.raw"}, bad_cosine, "abc.raw, line 1: a direction cosine is not between -1 and 1",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.message);
    fs::remove_all("abc_raw.HKL");
    fs::remove("import.cif");
    if (c.copy_blocked) fs::create_directory("abc_raw.HKL");
    tessor_test::write_file("abc.raw", c.raw);
    const auto r = tessor_test::run_tessor(c.args);
    EXPECT_TRUE(has(r.screen, c.message)) << r.screen;
    EXPECT_NE(r.status, 0) << r.screen;
    if (fs::exists("import.cif")) {
      EXPECT_FALSE(has(tessor_test::read_file("import.cif"), "_refln_index_h"));
    }
  }
  fs::remove_all("abc_raw.HKL");
  tessor_test::write_file("abc.raw", good);
  const auto r = tessor_test::run_tessor({"P4P=abc_0m.p4p", "RAW=abc.raw"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(tessor_test::read_file("import.cif"), "_refln_index_h"));
}

TEST_F(DiffracRun, AnImportSetsItsLogAsideWithoutAShell) {
  copy_import_files();
  // The user's files of those names are never touched by the import.
  tessor_test::write_file("toto", "kept\n");
  auto r = tessor_test::run_tessor({"abc_0m.p4p"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.screen, "    >>> import.cif file has been created.\n")) << r.screen;
  EXPECT_FALSE(fs::exists("tessor.log"));
  EXPECT_FALSE(fs::exists("tessor_import_cif.log"));
  // In expert mode the log is kept as tessor_import_cif.log, whole.
  tessor_test::write_file("tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  r = tessor_test::run_tessor({"abc_0m.p4p"});
  EXPECT_FALSE(fs::exists("tessor.log"));
  ASSERT_TRUE(fs::exists("tessor_import_cif.log"));
  const std::string log = tessor_test::read_file("tessor_import_cif.log");
  EXPECT_NE(log.find("import.cif file has been created."), std::string::npos) << log;
  EXPECT_EQ(r.screen.find("import.cif file has been created."), r.screen.rfind("import.cif file has been created."));
  EXPECT_EQ(tessor_test::read_file("toto"), "kept\n");
  // A failed import keeps its log.
  r = tessor_test::run_tessor({"P4P=missing.p4p"});
  EXPECT_TRUE(fs::exists("tessor.log"));
}

TEST_F(DiffracRun, FileKeywordsAtThePrompt) {
  tessor_test::write_file("absorb.ins", "FACE 1 0 0 0.1\n");
  tessor_test::write_file("stidy.out", "(a) P 21/C  - x\nCELL 5 6 7 100\n");
  auto r = tessor_test::run_tessor({}, "faces\nread_tidy_out\nread_spf no.file\nEND\n");
  EXPECT_TRUE(has(r.screen, "       FACE 1 0 0 0.1\n")) << r.screen;
  EXPECT_TRUE(has(r.screen, "    . TIDY output file: stidy.out\n")) << r.screen;
  EXPECT_TRUE(has(r.screen, "   >>> no.file does not exist !\n")) << r.screen;
  EXPECT_FALSE(has(r.screen, "not available in this build.\n   \n   \n   > Enter keyword: \n   \n      >> Input command: READ_TIDY"));
}

}  // namespace
