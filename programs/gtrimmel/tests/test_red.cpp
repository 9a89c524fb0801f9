// The .red job file: the writer against a golden text made from its layout,
// the reader's rules, and writing and reading again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "brtl_units.h"
#include "gtrimmel.h"
#include "kit.h"
#include "kit_test.h"

namespace {

using namespace gtrimmel;

REDUCTION_JOB_TYPE full_job() {
  REDUCTION_JOB_TYPE j;
  j.title = "Fe2O3 at 10 K";
  j.reflection_file = "data/fe.hkl";
  j.output_name = "old";
  j.cell_lengths = {5.034f, 5.034f, 13.752f};
  j.cell_angles = {90, 90, 120};
  j.has_cell = true;
  j.space_group = "R -3 c";
  j.wavelength = 0.84f;
  j.has_wavelength = true;
  j.format = 3;
  j.transf = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  j.has_transf = true;
  j.friedel = false;
  j.scale = 0.01f;
  j.has_scale = true;
  j.powder = true;
  j.epsilon = 0.25f;
  j.has_epsilon = true;
  j.kvec = {0.5f, 0, -0.25f};
  j.has_kvec = true;
  j.average_domains = true;
  j.has_twin = true;
  TWIN_LAW_TYPE& w = j.twin;
  w.name = "twin by merohedry";
  w.diffractometer = "D19";
  w.type = 2;
  w.space_group = "P -3";
  w.has_space_group = true;
  w.ub = {{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.05f}}};
  w.has_ub = true;
  w.ub_transf = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  w.has_ub_transf = true;
  w.n_domains = 2;
  w.domains[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  w.domains[1] = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  return j;
}

const char* const golden =
    "TITLE Fe2O3 at 10 K\n"
    "INPFIL data/fe.hkl\n"
    "OUTFIL fe\n"
    "CELL     5.034000    5.034000   13.752000     90.0000     90.0000    120.0000\n"
    "SPGR R -3 c\n"
    "WAVE      0.84000\n"
    "HKL_T    3\n"
    "TRANSF       0.0000      1.0000      0.0000      1.0000      0.0000      0.0000      0.0000      0.0000     -1.0000\n"
    "NFRDL \n"
    "SCALE   0.1000E-01\n"
    "POWDER \n"
    "EPSIL       0.2500\n"
    "KVEC       0.5000      0.0000     -0.2500\n"
    "DOMAIN \n"
    "TWIN \n"
    "TWIN_nam twin by merohedry\n"
    "TWIN_typ    2\n"
    "TWIN_trf       1.0000      0.0000      0.0000      0.0000      1.0000      0.0000      0.0000      0.0000      1.0000\n"
    "TWIN_mat       1.0000      0.0000      0.0000      0.0000      1.0000      0.0000      0.0000      0.0000      1.0000\n"
    "TWIN_mat       0.0000      1.0000      0.0000      1.0000      0.0000      0.0000      0.0000      0.0000     -1.0000\n"
    "TWIN_ubm       0.1000      0.0000      0.0000      0.0000      0.1000      0.0000      0.0000      0.0000      0.0500\n"
    "TWIN_mac D19\n"
    "TWIN_spg P -3\n"
    "TWIN_end \n";

TEST(RedFile, WriterFollowsTheLayout) {
  EXPECT_EQ(red_file_text(full_job(), "fe"), golden);
  // A new job: the always-written lines only, HKL_T with format 0.
  EXPECT_EQ(red_file_text(REDUCTION_JOB_TYPE{}, ""), "TITLE \nINPFIL \nOUTFIL \nHKL_T    0\n");
  // G12.4 in fixed form for magnitudes from 0.1 on; a cell too wide for its
  // field is written whole after a blank (it was a field of asterisks).
  REDUCTION_JOB_TYPE j;
  j.scale = 2.5f;
  j.has_scale = true;
  j.has_cell = true;
  j.cell_lengths = {100000, 1, 1};
  const std::string t = red_file_text(j, "x");
  EXPECT_NE(t.find("SCALE    2.500\n"), std::string::npos) << t;
  EXPECT_NE(t.find("CELL  100000.000000    1.000000"), std::string::npos) << t;
}

// Values that fill or pass their fixed field (a cell edge of 10000 A fills
// f12.6 and joined the edge before it: "5.00000010000.000000") are written
// apart from their neighbours and read back as they were.
TEST(RedFile, ValuesWiderThanTheirFieldsAreWrittenApartAndReadBack) {
  struct Case {
    const char* what;
    void (*set)(REDUCTION_JOB_TYPE&);
    const char* line;
  } cases[] = {
      {"cell edges of 10000 A",
       [](REDUCTION_JOB_TYPE& j) {
         j.cell_lengths = {5, 10000, 10000};
         j.cell_angles = {90, 90, 90};
         j.has_cell = true;
       },
       "CELL     5.000000 10000.000000 10000.000000     90.0000     90.0000     90.0000\n"},
      {"the largest wavelength",
       [](REDUCTION_JOB_TYPE& j) {
         j.wavelength = 100;
         j.has_wavelength = true;
       },
       "WAVE    100.00000\n"},
      {"k components at the bound",
       [](REDUCTION_JOB_TYPE& j) {
         j.kvec = {-10, 10, 0.5f};
         j.has_kvec = true;
       },
       "KVEC     -10.0000     10.0000      0.5000\n"},
      {"a matrix element wider than f12.4",
       [](REDUCTION_JOB_TYPE& j) {
         j.transf = {{{1, 0, 0}, {0, -12345678, 0}, {0, 0, 1}}};
         j.has_transf = true;
       },
       "TRANSF       1.0000      0.0000      0.0000      0.0000 -12345678.0000      0.0000      0.0000      0.0000      1.0000\n"},
      {"twin matrices with elements that fill f12.4",
       [](REDUCTION_JOB_TYPE& j) {
         j.has_twin = true;
         j.twin.type = 1;
         j.twin.n_domains = 1;
         j.twin.domains[0] = {{{-1234567, 1234567, 0}, {0, 1, 0}, {0, 0, 1}}};
       },
       "TWIN_mat  -1234567.0000 1234567.0000      0.0000      0.0000      1.0000      0.0000      0.0000      0.0000      1.0000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    REDUCTION_JOB_TYPE w;
    c.set(w);
    const std::string t = red_file_text(w, "big");
    EXPECT_NE(t.find(c.line), std::string::npos) << t;
    REDUCTION_JOB_TYPE r;
    std::string m, notes;
    ASSERT_EQ(parse_red_text(t, r, m, notes), 0) << m << "\n" << t;
    EXPECT_EQ(notes, "");
    EXPECT_EQ(r.cell_lengths, w.cell_lengths);
    EXPECT_EQ(r.cell_angles, w.cell_angles);
    EXPECT_EQ(r.wavelength, w.wavelength);
    EXPECT_EQ(r.kvec, w.kvec);
    EXPECT_EQ(r.transf, w.transf);
    EXPECT_EQ(r.twin.domains[0], w.twin.domains[0]);
    EXPECT_EQ(red_file_text(r, "big"), t);
  }
}

TEST(RedFile, WrittenJobReadsBackEqual) {
  const REDUCTION_JOB_TYPE w = full_job();
  REDUCTION_JOB_TYPE r;
  std::string m, notes;
  ASSERT_EQ(parse_red_text(red_file_text(w, "fe"), r, m, notes), 0) << m;
  EXPECT_EQ(r.title, w.title);
  EXPECT_EQ(r.output_name, "fe");
  EXPECT_EQ(r.cell_lengths, w.cell_lengths);
  EXPECT_EQ(r.transf, w.transf);
  EXPECT_FALSE(r.friedel);
  EXPECT_EQ(r.scale, w.scale);
  EXPECT_EQ(r.kvec, w.kvec);
  EXPECT_TRUE(r.average_domains && r.powder && r.has_twin);
  // The name and the diffractometer come back without a blank added.
  EXPECT_EQ(r.twin.name.str(), w.twin.name.str());
  EXPECT_EQ(r.twin.diffractometer.str(), w.twin.diffractometer.str());
  EXPECT_EQ(r.twin.n_domains, 2);
  EXPECT_EQ(r.twin.domains[1], w.twin.domains[1]);
  EXPECT_EQ(r.twin.ub, w.twin.ub);
  EXPECT_EQ(r.twin.space_group, "P -3");
  // Written and read a second time: the same text.
  EXPECT_EQ(red_file_text(r, "fe"), golden);
}

// A title is held whole up to Trimmel's own bound (it was cut to 80
// characters without a word), and the job's values keep the digits they
// were read with (a UB element of 0.009876 was written 0.0099).
TEST(RedFile, TitleWholeAndValuesWithTheirDigits) {
  const std::string title = "Fe2O3 " + std::string(250, 't');
  const std::string text = "TITLE " + title + "\nINPFIL fe.hkl\nOUTFIL fe\nHKL_T    3\n"
                           "TRANSF 0.333333 0 0 0 1 0 0 0 1\nKVEC 0.123456 0 0\n"
                           "TWIN\nTWIN_typ 1\nTWIN_ubm 0.009876 0 0 0 0.1 0 0 0 0.05\nTWIN_end\n";
  REDUCTION_JOB_TYPE j;
  std::string m, notes;
  ASSERT_EQ(parse_red_text(text, j, m, notes), 0) << m;
  EXPECT_EQ(j.title.trimmed(), title);
  const std::string written = red_file_text(j, "fe");
  EXPECT_NE(written.find("TITLE " + title + "\n"), std::string::npos) << written;
  for (const char* value : {" 0.333333 ", " 0.123456 ", " 0.009876 "})
    EXPECT_NE(written.find(value), std::string::npos) << value << "\n" << written;
}

TEST(RedFile, ReaderRules) {
  struct Case {
    const char* text;
    void (*check)(const REDUCTION_JOB_TYPE&);
  } cases[] = {
      {"  title My job\n", [](const REDUCTION_JOB_TYPE& j) { EXPECT_EQ(j.title, "My job"); }},
      {"KVEC0.5 0 0\n", [](const REDUCTION_JOB_TYPE& j) { EXPECT_FALSE(j.has_kvec); }},
      {"kvec 0.5 0 0.5\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_TRUE(j.has_kvec);
         EXPECT_EQ(j.kvec[2], 0.5f);
       }},
      // A missing number keeps the value held.
      {"CELL 1 2 3 90 95 100\nCELL 5 6\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_TRUE(j.has_cell);
         EXPECT_EQ(j.cell_lengths[1], 6.0f);
         EXPECT_EQ(j.cell_lengths[2], 3.0f);
         EXPECT_EQ(j.cell_angles[0], 90.0f);
       }},
      {"TRANSFORM 1 0 0 0 1 0 0 0 1\n", [](const REDUCTION_JOB_TYPE& j) { EXPECT_EQ(j.transf[2][2], 1.0f); }},
      {"! NFRDL\n\nHKL_T 7\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_TRUE(j.friedel);
         EXPECT_EQ(j.format, 7);
       }},
      // Trimmel's own layout: line 1 is the title whatever it holds when
      // line 2 names the reflection file; the names follow their six-letter
      // key with or without a blank, as Trimmel reads them.
      {"Powder run at 10 K\nINPFILfe.hkl\noutfilfe\nCELL 5 5 5 90 90 90\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_EQ(j.title, "Powder run at 10 K");
         EXPECT_FALSE(j.powder);
         EXPECT_EQ(j.reflection_file, "fe.hkl");
         EXPECT_EQ(j.output_name, "fe");
         EXPECT_TRUE(j.has_cell);
       }},
      {"\nINPFIL  fe.hkl\n", [](const REDUCTION_JOB_TYPE& j) { EXPECT_EQ(j.reflection_file, "fe.hkl"); }},
      {"INPFI fe.hkl\nOUTFILE fe\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_EQ(j.title, "");
         EXPECT_EQ(j.reflection_file, "fe.hkl");  // a five-letter key: the name after the blank
         EXPECT_EQ(j.output_name, "E fe");        // Trimmel's columns 7 on
       }},
      {"INPFIL\nOUTFIL   dir/out name\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_EQ(j.reflection_file, "");
         EXPECT_EQ(j.output_name, "dir/out name");
       }},
      {"TWIN\nTWIN_typ 1 ! comment\n  TWIN_mat 1 0 0 0 1 0 0 0 1\n# x\nTWIN_spg   P 1\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_TRUE(j.has_twin);  // no TWIN_end: the block runs to the end
         EXPECT_EQ(j.twin.type, 1);
         EXPECT_EQ(j.twin.n_domains, 1);
         EXPECT_EQ(j.twin.space_group, "P 1");
       }},
      {"WAVE 1.54 junk\nWARN  3\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_EQ(j.wavelength, 1.54f);
         EXPECT_EQ(j.warn, 3.0f);
       }},
      // A tab separates as a blank does (the lines were passed over).
      {"WAVE\t0.71073\nTRANSF\t0 1 0\t1 0 0 0 0 1\nTITLE\tIron\n",
       [](const REDUCTION_JOB_TYPE& j) {
         EXPECT_EQ(j.wavelength, 0.71073f);
         EXPECT_EQ(j.title, "Iron");
         EXPECT_TRUE(j.has_transf);
       }},
  };
  for (const Case& c : cases) {
    REDUCTION_JOB_TYPE j;
    std::string m, notes;
    EXPECT_EQ(parse_red_text(c.text, j, m, notes), 0) << c.text << m;
    c.check(j);
  }
}

// CELL, WAVE and KVEC within the bounds Trimmel reads them with: the
// bounds themselves (as floats, which 0.1 and 0.01 are not exactly) are
// taken and written back so, a value past them is refused with the line,
// and the value held stays.
TEST(RedFile, CellWavelengthAndKVectorWithinTrimmelsBounds) {
  struct Case {
    const char* line;
    const char* says;  // the refusal, or the line written back when taken
  } cases[] = {
      {"CELL 0.1 10000 10000 90 90 90",
       "CELL     0.100000 10000.000000 10000.000000     90.0000     90.0000     90.0000"},
      {"CELL 5 5 5 90 90 179.99", "CELL     5.000000    5.000000    5.000000     90.0000     90.0000    179.9900"},
      {"CELL 10000.0001 5 5 90 90 90",  // the float of 10000
       "CELL  10000.000000    5.000000    5.000000     90.0000     90.0000     90.0000"},
      {"CELL 5 10000.01 5 90 90 90", "Illegal CELL: the cell edge 10000.01 is not a length between 0.1 and 10000 A!"},
      {"CELL 5 5 1e5 90 90 90", "Illegal CELL: the cell edge 100000 is not a length between 0.1 and 10000 A!"},
      {"CELL 5 5 1e30 90 90 90", "Illegal CELL: the cell edge 1e+30 is not a length between 0.1 and 10000 A!"},
      {"CELL 0.09 5 5 90 90 90", "Illegal CELL: the cell edge 0.09 is not a length between 0.1 and 10000 A!"},
      {"CELL 5 -5 5 90 90 90", "Illegal CELL: the cell edge -5 is not a length between 0.1 and 10000 A!"},
      {"CELL 5 5 5 90 90 180", "Illegal CELL: the cell angle 180 is not between 0 and 180 degrees!"},
      {"CELL 5 5 5 30 30 90", "Illegal CELL: the cell angles 30 30 90 do not close a cell!"},
      {"CELL 5 5 5 90 90 nan", "Illegal CELL: the cell angle nan is not between 0 and 180 degrees!"},
      {"CELL inf 5 5 90 90 90", "Illegal CELL: the cell edge inf is not a length between 0.1 and 10000 A!"},
      {"WAVE 0.01", "WAVE      0.01000"},
      {"WAVE 100", "WAVE    100.00000"},
      {"WAVE 0.0099", "Illegal WAVE: the wavelength 0.0099 should be a number from 0.01 to 100 A!"},
      {"WAVE 0", "Illegal WAVE: the wavelength 0 should be a number from 0.01 to 100 A!"},
      {"WAVE -0.7", "Illegal WAVE: the wavelength -0.7 should be a number from 0.01 to 100 A!"},
      {"WAVE 100.001", "Illegal WAVE: the wavelength 100.001 should be a number from 0.01 to 100 A!"},
      {"WAVE 1e30", "Illegal WAVE: the wavelength 1e+30 should be a number from 0.01 to 100 A!"},
      {"KVEC -10 10 0", "KVEC     -10.0000     10.0000      0.0000"},
      {"KVEC 0.5 0 -10.0000001", "KVEC       0.5000      0.0000    -10.0000"},  // the float of -10
      {"KVEC 0 10.001 0",
       "Illegal KVEC: the propagation vector component 10.001 should be a number from -10 to 10!"},
      {"KVEC -11 0 0", "Illegal KVEC: the propagation vector component -11 should be a number from -10 to 10!"},
      {"KVEC 0 0 1e30", "Illegal KVEC: the propagation vector component 1e+30 should be a number from -10 to 10!"},
      {"KVEC nan 0 0", "Illegal KVEC: the propagation vector component nan should be a number from -10 to 10!"},
      {"WAVE inf", "Illegal WAVE: the wavelength inf should be a number from 0.01 to 100 A!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    REDUCTION_JOB_TYPE held;
    held.cell_lengths = {4, 4, 4};
    held.cell_angles = {90, 90, 90};
    held.wavelength = 1.5f;
    held.kvec = {0.5f, 0.5f, 0.5f};
    REDUCTION_JOB_TYPE j = held;
    std::string m, notes;
    int line = 0;
    const std::string text = std::string("TITLE t\n") + c.line + "\nSPGR P 1\n";
    if (std::string_view(c.says).rfind("Illegal ", 0) != 0) {
      ASSERT_EQ(parse_red_text(text, j, m, notes, &line), 0) << m;
      EXPECT_EQ(j.space_group, "P 1");
      const std::string written = red_file_text(j, "t");
      EXPECT_NE(written.find(std::string("\n") + c.says + "\n"), std::string::npos) << written;
      REDUCTION_JOB_TYPE r;
      ASSERT_EQ(parse_red_text(written, r, m, notes), 0) << m << "\n" << written;
      EXPECT_EQ(red_file_text(r, "t"), written);
      continue;
    }
    EXPECT_EQ(parse_red_text(text, j, m, notes, &line), -1);
    EXPECT_EQ(m, c.says);
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(j.has_cell || j.has_wavelength || j.has_kvec);
    EXPECT_EQ(j.cell_lengths, held.cell_lengths);
    EXPECT_EQ(j.cell_angles, held.cell_angles);
    EXPECT_EQ(j.wavelength, held.wavelength);
    EXPECT_EQ(j.kvec, held.kvec);
  }
}

TEST(RedFile, ReaderErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"TITLE a\nKVEC 0.5 0\n", "Error reading the propagation vector!"},
      {"TWIN\nTWIN_typ x\n", "Error reading the TWIN law file, item: TWIN_typ"},
      {"TWIN\nTWIN_typ 5\n", "Illegal TWIN_typ: It should be 1, 2, 3 or 4!"},
      {"TWIN\nTWIN_trf 1 0 0\n", "Error reading the TWIN law file, item: TWIN_trf"},
      {"TWIN\nTWIN_mat 1 0 0 0 1 0 0 0 x\n", "Error reading the TWIN law file, item: TWIN_mat"},
      {"TWIN\nTWIN_ubm 1\n", "Error reading the TWIN law file, item: TWIN_ubm"},
      {"HKL_T 2147483647\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T 99\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T 11\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T -5\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T -2147483648\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T nan\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T inf\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T 1e30\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T abc\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"HKL_T 2.7\n", "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!"},
      {"EPSIL 2147483648\n", "Illegal EPSIL: the tolerance of integer/real comparisons should be a number from 0 to 1!"},
      {"EPSIL -0.5\n", "Illegal EPSIL: the tolerance of integer/real comparisons should be a number from 0 to 1!"},
      {"EPSIL nan\n", "Illegal EPSIL: the tolerance of integer/real comparisons should be a number from 0 to 1!"},
      {"EPSIL inf\n", "Illegal EPSIL: the tolerance of integer/real comparisons should be a number from 0 to 1!"},
      // A word that is no number where numbers are read: the values are not
      // taken (they were zeros, or the prefix, and were written back so).
      {"CELL 5.0abc 6 7 90 90 90\n", "Error reading the cell parameters: a word that is no number!"},
      {"CELL ************    1.000000\n", "Error reading the cell parameters: a word that is no number!"},
      {"SCALE 2.5abc\n", "Error reading the scale factor: a word that is no number!"},
      {"EPSIL 0.05x\n", "Error reading EPSIL: a word that is no number!"},
      {"TRANSF 1 0 0 0 1x 0 0 0 1\n", "Error reading the transformation matrix: a word that is no number!"},
      // A value that is not finite, which Trimmel refuses, was taken and
      // written back as "NaN" (a data file then refused to be written).
      {"TRANSF 1 0 0 0 nan 0 0 0 1\n", "Illegal TRANSF: the transformation matrix holds a value that is not finite!"},
      {"TRANSF 1 0 0 0 1 0 0 0 -inf\n", "Illegal TRANSF: the transformation matrix holds a value that is not finite!"},
      {"SCALE inf\n", "Illegal SCALE: the value inf is not finite!"},
      {"WARN  nan\n", "Illegal WARN: the value nan is not finite!"},  // its number from column 7
      {"TWIN\nTWIN_mat 1 0 0 0 1 0 0 0 nan\n", "Error reading the TWIN law file, item: TWIN_mat"},
      {"TWIN\nTWIN_ubm 1 0 0 0 inf 0 0 0 1\n", "Error reading the TWIN law file, item: TWIN_ubm"},
      // A keyword spoilt by bytes past ASCII was passed over (the twin law
      // left out of the job without a word).
      {"TITLE a\nTW\xe9\xffIN\nTWIN_typ 1\nTWIN_end\n",
       "Error reading the job: the keyword 'TW<0xE9><0xFF>IN' holds bytes that are no ASCII (no keyword has one)!"},
      {"TITLE a\n  KV\xc3\xa9" "C 0.5 0 0\n",
       "Error reading the job: the keyword 'KV<0xC3><0xA9>C' holds bytes that are no ASCII (no keyword has one)!"},
  };
  for (auto [text, says] : cases) {
    REDUCTION_JOB_TYPE j;
    std::string m, notes;
    EXPECT_EQ(parse_red_text(text, j, m, notes), -1) << text;
    EXPECT_EQ(m, says);
  }
  // A number with a decimal comma is no number (the wavelength was 1 of
  // "1,54", told); more numbers than a line takes are told, the first taken.
  {
    REDUCTION_JOB_TYPE k;
    std::string m, notes;
    EXPECT_EQ(parse_red_text("TITLE t\nWAVE 1,54\n", k, m, notes), -1);
    EXPECT_EQ(m, "Error reading the wavelength: a word that is no number!");
    EXPECT_EQ(parse_red_text("TITLE t\nWAVE 1.54 2\nCELL 5 6 7 90 90 90 1\nSCALE 2.5 ! by hand\n", k, m, notes), 0);
    EXPECT_EQ(notes,
              "Line 2: more than 1 number: the first one is taken\n"
              "Line 3: more than 6 numbers: the first 6 are taken");
    EXPECT_EQ(k.wavelength, 1.54f);
    EXPECT_EQ(k.scale, 2.5f);
  }
  // So for every line of numbers: the vector, the matrices, the format and
  // the twin type were taken from their first numbers without a word.
  {
    const struct {
      std::string line, note;
    } cases[] = {
        {"KVEC 0 0 0.5 0.25", "Line 2: more than 3 numbers: the first 3 are taken"},
        {"TRANSF 1 0 0 0 1 0 0 0 1 2", "Line 2: more than 9 numbers: the first 9 are taken"},
        {"HKL_T 1 2", "Line 2: more than 1 number: the first one is taken"},
        {"TWIN\nTWIN_typ 1 2\nTWIN_end", "Line 3: more than 1 number: the first one is taken"},
        {"TWIN\nTWIN_mat 1 0 0 0 1 0 0 0 1 0.5\nTWIN_end", "Line 3: more than 9 numbers: the first 9 are taken"},
        {"TWIN\nTWIN_ubm 1 0 0 0 1 0 0 0 1 0.5\nTWIN_end", "Line 3: more than 9 numbers: the first 9 are taken"},
        {"TWIN\nTWIN_trf 1 0 0 0 1 0 0 0 1 0.5\nTWIN_end", "Line 3: more than 9 numbers: the first 9 are taken"},
        {"HKL_T 1 ! format 2", ""},
        {"KVEC 0 0 0.5", ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      REDUCTION_JOB_TYPE k;
      std::string m, notes;
      EXPECT_EQ(parse_red_text("TITLE t\n" + c.line + "\n", k, m, notes), 0) << m;
      EXPECT_EQ(notes, c.note);
    }
  }
  // Such bytes in a title are its text; the spoilt keyword's line is named.
  {
    REDUCTION_JOB_TYPE k;
    std::string m, notes;
    int line = 0;
    EXPECT_EQ(parse_red_text("TITLE Fe \xe0 300 K\nWAVE 0.71073\n", k, m, notes, &line), 0) << m;
    EXPECT_EQ(k.title, "Fe \xe0 300 K");
    EXPECT_EQ(parse_red_text("TITLE t\n\nTW\xe9IN\n", k, m, notes, &line), -1);
    EXPECT_EQ(line, 3);
  }
  // The title read before the failing line stays; the line is named.
  REDUCTION_JOB_TYPE j;
  std::string m, notes;
  int line = 0;
  parse_red_text("TITLE kept\n\nKVEC 1\n", j, m, notes, &line);
  EXPECT_EQ(j.title, "kept");
  EXPECT_EQ(line, 3);
  // A refused format keeps the one held; the limits themselves are read.
  j.format = 4;
  EXPECT_EQ(parse_red_text("TITLE t\nHKL_T 99\n", j, m, notes, &line), -1);
  EXPECT_EQ(j.format, 4);
  EXPECT_EQ(line, 2);
  for (int f : {0, 10}) {
    EXPECT_EQ(parse_red_text("HKL_T " + std::to_string(f) + "\n", j, m, notes), 0);
    EXPECT_EQ(j.format, f);
  }
  // More than 24 domain matrices: 24 kept, the rest refused with a note.
  std::string many = "TWIN\n";
  for (int i = 0; i < 26; ++i) many += "TWIN_mat 1 0 0 0 1 0 0 0 " + std::to_string(i + 1) + "\n";
  many += "TWIN_end\n";
  REDUCTION_JOB_TYPE k;
  EXPECT_EQ(parse_red_text(many, k, m, notes), 0);
  EXPECT_EQ(k.twin.n_domains, 24);
  EXPECT_EQ(k.twin.domains[23][2][2], 24.0f);
  EXPECT_NE(notes.find("More than 24 TWIN_mat lines"), std::string::npos);
}



// The job's title, the files' names and the twin law's names are text: a
// job whose title or names hold words read like numbers that are not finite
// is saved, the file in place and no fault of the run; a number that is not
// finite beside them is still a fault and the old file is kept.
TEST(RedFile, TitlesAndNamesOfNonFiniteWordsAreSavedAsText) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(REDUCTION_JOB_TYPE&)> edit;
    bool fault;
  };
  const Case cases[] = {
      {"title", [](REDUCTION_JOB_TYPE& j) { j.title = "Fe at inf K NaN"; }, false},
      {"reflection file", [](REDUCTION_JOB_TYPE& j) { j.reflection_file = "nan"; }, false},
      {"twin law's and diffractometer's names", [](REDUCTION_JOB_TYPE& j) { j.twin.name = "Infinity"; j.twin.diffractometer = "INF"; }, false},
      {"a wavelength that is not finite", [](REDUCTION_JOB_TYPE& j) {
         j.title = "Fe at inf K";
         j.wavelength = std::numeric_limits<float>::infinity();
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brtl::units::clear_write_fault();
    fs::remove("free.red");
    job() = full_job();
    c.edit(job());
    gui().job_file = "free.red";
    gui().job_code = "inf";
    gui().status = 0;
    if (c.fault) kit::test::queue_answer(kit::test::Answer::OK);  // the box that tells the failed save
    write_red_file();
    EXPECT_EQ(fs::exists("free.red"), !c.fault);
    EXPECT_EQ(brtl::units::write_fault_message().empty(), !c.fault) << brtl::units::write_fault_message();
    if (!c.fault) {
      EXPECT_EQ(gui().status, 0);
      std::ifstream in("free.red");
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, red_file_text(job(), "old"));  // the job's own OUTFIL
    }
  }
  brtl::units::clear_write_fault();
}

}  // namespace
