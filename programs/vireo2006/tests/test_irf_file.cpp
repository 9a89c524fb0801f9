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

}  // namespace
