// The resolution-file reader: keyword lines, table lines, the title's
// option number, the file name rule and the failures.
#include <fstream>

#include "data_io/irf_file.h"
#include "own_folder.h"

namespace {

using vireo2006::irf_info;
using vireo2006::Read_Irf_File;

class IrfFile : public vireo_test::OwnFolderTest {
 protected:
  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  bool read(const std::string& name) {
    bool error = true;
    answer_boxes(3);
    Read_Irf_File(name, error);
    return error;
  }
};

TEST_F(IrfFile, KeywordLinesCaseAndColumns) {
  write("inst.irf",
        "  D1B instrument file\n"
        "! a comment\n"
        "# another\n"
        "\n"
        "jobt neutron\n"
        "Prof 7  0.1 0.2, 0.3\n"
        "GEOM SYNC 0.95\n"
        "WAVE 1.5405 1.5443 0.5\n"
        "CTHM 0.79\n"
        "RKK 0.25\n"
        "ASYM 0.02 0.03\n"
        "THRG 10 90 0.05\n"
        "TOFRG 1000 20000 5\n"
        "D2TOF 7000.5 -2.5\n"
        "TWOTH 145.0\n"
        "SIGMA 1 2 3\n"
        "GAMMA 4 5 6\n"
        "D2TOT 1 2 3 4\n"
        "ALFBE 0 0.1 0.2 0.3\n"
        "ALFBT 0 0.4 0.5\n"     // too few: flag stays 0
        "1.0 2.0 3.0 4.0 5.0 6.0\n"
        "412\n"
        "1 2 3\n"
        "3 4\n");
  ASSERT_FALSE(read("inst.irf"));
  const auto& r = irf_info;
  EXPECT_EQ(brtl::trim(r.title.view()), "D1B instrument file");
  EXPECT_EQ(r.job_type, 3);
  EXPECT_EQ(r.profile_code, 7);
  EXPECT_FLOAT_EQ(r.profile_params[2], 0.3f);
  EXPECT_EQ(r.geometry, 3);
  EXPECT_FLOAT_EQ(r.geometry_param, 0.95f);
  EXPECT_FLOAT_EQ(r.wave[1], 1.5443f);
  EXPECT_FLOAT_EQ(r.cthm, 0.79f);
  EXPECT_FLOAT_EQ(r.rkk, 0.25f);
  EXPECT_FLOAT_EQ(r.asym[1], 0.03f);
  EXPECT_FLOAT_EQ(r.x_range[0], 1000.0f);  // the later of THRG and TOFRG
  EXPECT_FLOAT_EQ(r.d2tof[0], 7000.5f);
  EXPECT_FLOAT_EQ(r.d2tof[1], 0.0f);  // two values only with ireso 6
  EXPECT_FLOAT_EQ(r.twoth, 145.0f);
  EXPECT_FLOAT_EQ(r.alfbe[3], 0.3f);
  EXPECT_EQ(r.table6_count, 1);
  EXPECT_FLOAT_EQ(r.table6[0][5], 6.0f);
  EXPECT_EQ(r.num_points, 412);
  EXPECT_FLOAT_EQ(r.table3[0][2], 3.0f);
  EXPECT_FLOAT_EQ(r.table3[1][0], 0.0f);  // the two-number line is ignored
  using namespace vireo2006;
  for (int f : {irf_jobt, irf_prof, irf_geom, irf_thrg, irf_table6, irf_wave, irf_cthm, irf_rkk, irf_asym, irf_tofrg,
                irf_sigma, irf_d2tot, irf_alfbe, irf_twoth, irf_d2tof, irf_gamma})
    EXPECT_EQ(r.flags[static_cast<std::size_t>(f)], 1) << f;
  EXPECT_EQ(r.flags[irf_alfbt], 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(IrfFile, TitleOptionJobWordsAndFiveNumberTable) {
  write("six.irf", "Title ireso 6\nJOBT X-rays\nD2TOF 7000 -2\n");
  ASSERT_FALSE(read("six.irf"));
  EXPECT_EQ(irf_info.ireso, 6);
  EXPECT_EQ(irf_info.job_type, 0);
  EXPECT_EQ(irf_info.flags[vireo2006::irf_jobt], 0);
  EXPECT_FLOAT_EQ(irf_info.d2tof[1], -2.0f);

  write("upper.irf", "IRESO 6\nJOBT TOFC\n");  // the option word only in lower case
  ASSERT_FALSE(read("upper.irf"));
  EXPECT_EQ(irf_info.ireso, 0);
  EXPECT_EQ(irf_info.job_type, 6);

  // The resolution table a fit writes: five-number lines set option 8 and
  // take the asymmetry from the first of them.
  write("fit_pf.irf", "Resolution table\n 2theta FWHM eta S_L D_L\n10.0 0.1 0.2 0.01 0.02\n20.0 0.2 0.3 0.05 0.06\n");
  ASSERT_FALSE(read("fit_pf.irf"));
  EXPECT_EQ(irf_info.ireso, 8);
  EXPECT_FLOAT_EQ(irf_info.asym[0], 0.01f);
  EXPECT_FLOAT_EQ(irf_info.asym[1], 0.02f);
  EXPECT_FLOAT_EQ(irf_info.table3[1][1], 0.2f);
}

TEST_F(IrfFile, NameRuleAndFailures) {
  write("plain.irf", "plain\nWAVE 1 2 3\n");
  ASSERT_FALSE(read("plain"));  // ".irf" appended
  EXPECT_FLOAT_EQ(irf_info.wave[2], 3.0f);

  std::filesystem::create_directories("a.dir");
  write("a.dir/noext", "x\nWAVE 4 5 6\n");
  ASSERT_FALSE(read("a.dir/noext"));  // a dot anywhere: the name as it is
  EXPECT_FLOAT_EQ(irf_info.wave[0], 4.0f);

  EXPECT_TRUE(read("missing"));
  EXPECT_EQ(irf_info.flags[vireo2006::irf_wave], 0);  // reset to the initial record
  write("empty.irf", "");
  EXPECT_TRUE(read("empty.irf"));
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[0].find("Error when openning the IRF File: missing.irf"), std::string::npos);
  EXPECT_NE(b[1].find("Error reading IRF File: empty.irf"), std::string::npos);
}

TEST_F(IrfFile, TablesBeyondTheirRowsAreIgnoredWithOneWarning) {
  std::string text = "big\n";
  for (int i = 0; i < 3; ++i) text += "1 2 3 4 5 " + std::to_string(i + 6) + "\n";
  for (int i = 0; i < 165; ++i) text += std::to_string(i + 1) + " 0.1 0.2\n";
  write("big.irf", text);
  ASSERT_FALSE(read("big.irf"));
  EXPECT_EQ(irf_info.table6_count, 2);
  EXPECT_FLOAT_EQ(irf_info.table6[1][5], 7.0f);
  EXPECT_FLOAT_EQ(irf_info.table3[159][0], 160.0f);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("big.irf, line 4"), std::string::npos);
}

// A value that is not a finite number, or one the fitting dialogs take that
// lies outside the bounds of the job it goes into, refuses its line: the
// record keeps what it had, the flag stays 0 and one box names the file and
// line.  The bounds' own values pass.
TEST_F(IrfFile, ValuesNotFiniteOrOutOfTheirBoundsRefuseTheirLine) {
  using namespace vireo2006;
  struct Case {
    const char* line;
    int flag;
    const char* told;  // empty: the line is taken
  } cases[] = {
      {"WAVE nan 1.54439 0.5", irf_wave, "WAVE line ignored: bad.irf, line 2: the value nan is not a finite number"},
      {"WAVE 1.5406 inf 0.5", irf_wave, "the value inf is not a finite number"},
      {"WAVE 1000 1.54439 0.5", irf_wave, "wavelength 1000 is not 0 or between 0.01 and 100 A"},
      {"WAVE 0.001 0 0", irf_wave, "wavelength 0.001"},
      {"WAVE 1.5406 1.5444 -0.5", irf_wave, "the Ka2/Ka1 ratio -0.5 is not between 0 and 10"},
      {"WAVE 1.5406 1.5444 11", irf_wave, "ratio 11"},
      {"WAVE 100 0.01 10", irf_wave, ""},
      {"WAVE 1.594 0 0", irf_wave, ""},
      {"ASYM 0.02 nan", irf_asym, "ASYM line ignored: bad.irf, line 2: the value nan is not a finite number"},
      {"ASYM 5 0.02", irf_asym, "S_L 5 is not between -1 and 1"},
      {"ASYM -1 1 30.0", irf_asym, ""},
      {"D2TOF -inf", irf_d2tof, "the value -inf is not a finite number"},
      {"D2TOF -7000", irf_d2tof, "the d-to-TOF coefficient -7000 is not between 0 and 999999"},
      {"D2TOF 7476.91 -3.52", irf_d2tof, ""},
      {"SIGMA 1 nan 3", irf_sigma, "SIGMA line ignored"},
      {"SIGMA 0 2e6 0", irf_sigma, "sig-1 2e+06 is not between -1e+06 and 1e+06"},
      {"ALFBE 0 1e9 0.5 0", irf_alfbe, "beta 1e+09 is not between -1000 and 1000"},
      {"ALFBE nan 0.03 0.58 0", irf_alfbe, "the value nan"},
      {"ALFBT 0 0.1 -2000 0", irf_alfbt, "alpha -2000"},
      {"ALFBT 0 7.3 23.2 0", irf_alfbt, ""},
      {"PROF 7 nan 0.2 0.3", irf_prof, "PROF line ignored"},
      {"THRG 10 inf 0.05", irf_thrg, "THRG line ignored"},
      {"TOFRG nan 1 2", irf_tofrg, "TOFRG line ignored"},
      {"CTHM nan", irf_cthm, "CTHM line ignored"},
      {"RKK inf", irf_rkk, "RKK line ignored"},
      {"TWOTH nan", irf_twoth, "TWOTH line ignored"},
      {"D2TOT 1 2 nan 4", irf_d2tot, "D2TOT line ignored"},
      {"GAMMA nan 0 0", irf_gamma, "GAMMA line ignored"},
      {"GEOM SYNC nan", irf_geom, "GEOM line ignored"},
      // The six numbers U, V, W, X, Eta0, Z of a table line.
      {"1 2 3 50 0.5 0", irf_table6, "Values of a table line ignored: bad.irf, line 2: X 50 is not between -10 and 10"},
      {"1 2 2e4 0 0.5 0", irf_table6, "W 20000"},
      {"1e4 -1e4 3 -10 10 0", irf_table6, ""},
      // The asymmetry of the first five-number line.
      {"10.0 0.1 0.2 5 0.02", irf_asym, "Values of a table line ignored: bad.irf, line 2: S_L 5"},
  };
  for (const Case& c : cases) {
    write("bad.irf", std::string("title\n") + c.line + "\n");
    const std::size_t before = boxes().size();
    ASSERT_FALSE(read("bad.irf")) << c.line;
    auto b = boxes();
    b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(before));
    if (*c.told == '\0') {
      EXPECT_EQ(irf_info.flags[static_cast<std::size_t>(c.flag)], 1) << c.line;
      EXPECT_TRUE(b.empty()) << c.line;
      continue;
    }
    EXPECT_EQ(irf_info.flags[static_cast<std::size_t>(c.flag)], 0) << c.line;
    if (b.size() != 1u) {
      ADD_FAILURE() << c.line << ": " << b.size() << " boxes";
      continue;
    }
    EXPECT_NE(b[0].find(c.told), std::string::npos) << c.line << ": " << b[0];
    EXPECT_NE(b[0].find("bad.irf, line 2: "), std::string::npos) << b[0];
    for (float v : irf_info.wave) EXPECT_EQ(v, 0.0f) << c.line;  // nothing of a refused line is kept
    for (float v : irf_info.asym) EXPECT_EQ(v, 0.0f) << c.line;
    EXPECT_EQ(irf_info.d2tof[0], 0.0f) << c.line;
    EXPECT_EQ(irf_info.table6_count, 0) << c.line;
    EXPECT_EQ(irf_info.geometry, 0) << c.line;
  }
}

// A refused line leaves what an earlier line of the key gave; the rows of
// refused table lines are told once per file, the first named, and the row
// of a five-number line is kept without its asymmetry.
TEST_F(IrfFile, RefusedLinesKeepEarlierValuesAndTableLinesAreToldOnce) {
  write("mixed.irf",
        "title\n"
        "WAVE 1.5406 1.5444 0.5\n"
        "WAVE nan 1 0.5\n"
        "1 2 3 50 0 0\n"
        "1 2 3 0 0.5 0\n"
        "1 2 3 0 20 0\n"
        "10.0 0.1 0.2 3 0.02\n"
        "20.0 0.2 0.3 0.01 0.02\n");
  ASSERT_FALSE(read("mixed.irf"));
  EXPECT_EQ(irf_info.flags[vireo2006::irf_wave], 1);
  EXPECT_FLOAT_EQ(irf_info.wave[0], 1.5406f);
  EXPECT_EQ(irf_info.table6_count, 1);
  EXPECT_FLOAT_EQ(irf_info.table6[0][4], 0.5f);
  EXPECT_EQ(irf_info.ireso, 8);
  EXPECT_EQ(irf_info.flags[vireo2006::irf_asym], 0);
  EXPECT_FLOAT_EQ(irf_info.table3[0][0], 10.0f);
  EXPECT_FLOAT_EQ(irf_info.table3[1][0], 20.0f);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[0].find("WAVE line ignored: mixed.irf, line 3: the value nan"), std::string::npos) << b[0];
  EXPECT_NE(b[1].find("Values of a table line ignored: mixed.irf, line 4: X 50"), std::string::npos) << b[1];
}

// A tab is no blank of the keyword lines nor of the table lines: such a
// line was dropped without a word.  It is ignored with one box a file,
// naming the first; a tab inside a comment line says nothing.
TEST_F(IrfFile, LinesWithATabAreIgnoredWithOneBox) {
  write("tabs.irf",
        "title\n"
        "! comment\twith a tab\n"
        "WAVE 1.5406 1.5444 0.5\n"
        "WAVE\t0.7 0.7 0.5\n"
        "THRG 10.0\t0.02 130.0\n"
        "0.008\t-0.008 0.009 0.0 0.01 0.0\n"
        "CTHM 0.79\n");
  ASSERT_FALSE(read("tabs.irf"));
  EXPECT_FLOAT_EQ(irf_info.wave[0], 1.5406f);
  EXPECT_EQ(irf_info.flags[vireo2006::irf_thrg], 0);
  EXPECT_EQ(irf_info.table6_count, 0);
  EXPECT_EQ(irf_info.flags[vireo2006::irf_cthm], 1);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("Line ignored: tabs.irf, line 4: a tab in 'WAVE<TAB>0.7'"), std::string::npos) << b[0];
}

// The instrument files the suite's sweeps read are taken whole and silent.
TEST_F(IrfFile, LaboratoryInstrumentFilesReadWithoutABox) {
  write("lab.irf",
        "! resolution of a laboratory X-ray diffractometer\n"
        "JOBT xrays\n"
        "WAVE 1.540598 1.544390 0.5\n"
        "THRG 10.0 0.02 130.0\n"
        "CTHM 0.79\n"
        "RKK 0.0\n"
        "GEOM psd 0.5\n"
        "PROF 7 0.1 0.2 0.3\n"
        "ASYM 0.01 0.02 30.0\n"
        "0.008 -0.008 0.009 0.0 0.01 0.0\n");
  ASSERT_FALSE(read("lab.irf"));
  using namespace vireo2006;
  for (int f : {irf_thrg, irf_table6, irf_wave, irf_cthm, irf_rkk, irf_asym, irf_prof, irf_geom})
    EXPECT_EQ(irf_info.flags[static_cast<std::size_t>(f)], 1) << f;
  EXPECT_FLOAT_EQ(irf_info.asym[1], 0.02f);
  EXPECT_FLOAT_EQ(irf_info.table6[0][4], 0.01f);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
