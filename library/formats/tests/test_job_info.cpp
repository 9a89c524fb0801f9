// The job description: fixed columns, pattern kinds and their ranges.
#include <cmath>
#include <limits>
#include <numbers>

#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_findfmt.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Math_General::sind_sp;

namespace {
JOB_INFO_TYPE job_of(const std::vector<std::string>& l) {
  JOB_INFO_TYPE j;
  const auto t = text(l);
  Read_Job_Info(t, 1, static_cast<int>(t.size()), j);
  return j;
}
// Q = 4 pi sin(theta)/lambda, with the product by 4 in float, the one by pi in double and a single
// rounding at the end. The tests compare Q exactly, so another order of these steps could miss by
// the last bit.
float q(float stl) { return static_cast<float>(static_cast<double>(4.0f * stl) * std::numbers::pi); }
}  // namespace

TEST(JobInfo, EmptyRangeGivesTheDefaultJob) {
  JOB_INFO_TYPE j;
  // A value left from earlier use, to show that the reading resets the record even when it has no
  // line to read.
  j.num_commands = 7;
  const auto t = text({"TITLE x"});
  Read_Job_Info(t, 2, 1, j);
  EXPECT_EQ(j.title, " General Job: Brantle");
  ASSERT_EQ(j.num_phases, 1);
  EXPECT_EQ(j.phase_name[0], " General Job: Brantle");
  ASSERT_EQ(j.num_patterns, 1);
  EXPECT_EQ(j.num_commands, 0);
  EXPECT_TRUE(j.command.empty());
  EXPECT_EQ(j.pattern_kind[0], "XRAY_2THE");
  EXPECT_EQ(j.lambda[0].low, 1.5405f);
  EXPECT_EQ(j.lambda[0].high, 1.5405f);
  EXPECT_EQ(j.range_2theta[0].high, 120.0f);
  // The default upper limit of 2theta is 120, so theta is 60 and sin(theta)/lambda is
  // 0.8660/1.5405 = 0.562.
  EXPECT_EQ(j.range_stl[0].high, sind_sp(60.0f) / 1.5405f);
  EXPECT_EQ(j.range_q[0].high, q(sind_sp(60.0f) / 1.5405f));
  // d = 0.5/stl turns the range round: the lowest d, about 0.889, comes from the highest stl.
  EXPECT_EQ(j.range_d[0].low, 0.5f / j.range_stl[0].high);
  EXPECT_TRUE(std::isinf(j.range_d[0].high));  // 0.5/0: no upper d limit
  EXPECT_EQ(j.ratio.size(), 1u);
  EXPECT_EQ(j.dtt2.size(), 1u);
}

TEST(JobInfo, TitleColumns) {
  // Keywords in any case after leading blanks; the title is columns 7-120, upper-cased.
  EXPECT_EQ(job_of({"   title my job"}).title, "MY JOB");
  EXPECT_EQ(job_of({"TITLE:my job"}).title, "MY JOB");  // column 6 is the separator
  // Column 6 is dropped whatever it holds, and the two further blanks belong to the title.
  EXPECT_EQ(job_of({"TITLE   indented"}).title, "  INDENTED");
  // The keyword and its separator fill 6 columns and the letters 114, so TAIL starts at column
  // 121.
  const std::string longer = "TITLE " + std::string(114, 'a') + "TAIL";
  EXPECT_EQ(job_of({longer}).title, std::string(114, 'A'));  // columns beyond 120 are not seen
}

TEST(JobInfo, CountsComeFromTheLines) {
  // The 3 of NPATT is not used: two PATT_ lines give two patterns, and the arrays of each pattern
  // get that size. With no PATT_ line at all there is still one default pattern.
  JOB_INFO_TYPE j = job_of({"NPATT 3", "PATT_1 XRAY_2THE 1.5406 1.5444 0.5 10 150", "PATT_2 NEUT_2THE 1.9 0 0 5 160"});
  EXPECT_EQ(j.num_patterns, 2);
  EXPECT_EQ(j.pattern_kind.size(), 2u);
  EXPECT_EQ(j.range_tof.size(), 2u);
  EXPECT_EQ(job_of({"NPATT x"}).num_patterns, 1);
}

TEST(JobInfo, TwoThetaPatterns) {
  JOB_INFO_TYPE j = job_of({"PATT_1 XRAY_2THE 1.5406 1.5444 0.5 10.0 150.0", "PATT_2 XRAY_SXTA 1.5406 0 0.5 150 10",
                            "PATT_3 NEUT_2THE 0 0 0 0 0"});
  ASSERT_EQ(j.num_patterns, 3);
  EXPECT_EQ(j.pattern_kind[0], "XRAY_2THE");
  EXPECT_FLOAT_EQ(j.lambda[0].low, 1.5406f);
  EXPECT_FLOAT_EQ(j.lambda[0].high, 1.5444f);
  EXPECT_EQ(j.ratio[0], 0.5f);
  EXPECT_EQ(j.range_2theta[0].low, 10.0f);
  EXPECT_EQ(j.range_2theta[0].high, 150.0f);
  // The lower limit takes the first wavelength and the upper one the second: sin(5)/1.5406 =
  // 0.0566 and sin(75)/1.5444 = 0.625.
  EXPECT_FLOAT_EQ(j.range_stl[0].low, sind_sp(5.0f) / 1.5406f);
  EXPECT_FLOAT_EQ(j.range_stl[0].high, sind_sp(75.0f) / 1.5444f);
  EXPECT_EQ(j.range_q[0].low, q(j.range_stl[0].low));
  EXPECT_EQ(j.range_d[0].low, 0.5f / j.range_stl[0].high);
  EXPECT_EQ(j.range_d[0].high, 0.5f / j.range_stl[0].low);
  EXPECT_EQ(j.dtt1[0], 0.0f);
  // lambda2 0: lambda1 and ratio 0; limits 150, 10: only the upper one is replaced.
  EXPECT_FLOAT_EQ(j.lambda[1].high, 1.5406f);
  EXPECT_EQ(j.ratio[1], 0.0f);
  EXPECT_EQ(j.range_2theta[1].low, 150.0f);
  EXPECT_EQ(j.range_2theta[1].high, 120.0f);
  // Zero wavelengths are replaced by the default pair, unlike a zero second wavelength beside a
  // given first one, which copies the first.
  EXPECT_EQ(j.lambda[2].low, 1.5405f);
  EXPECT_EQ(j.lambda[2].high, 1.5405f);
}

TEST(JobInfo, EnergyAndTimeOfFlight) {
  JOB_INFO_TYPE j = job_of({"PATT_1 XRAY_ENER 0.0 0.0 0.0 0.0 0.0", "PATT_2 NEUT_TOF 5000 0 1000 20000 0",
                            "PATT_3 NEUT_TOF 0 10 3000 1000 0", "PATT_4 SYNC_2THE 1 1 1 1 1"});
  EXPECT_EQ(j.dtt1[0], 12.4f);
  // The zero energies are kept as given, yet the d range below is finite, so the reader puts
  // limits of its own into the derived ranges.
  EXPECT_EQ(j.range_energy[0].low, 0.0f);
  EXPECT_EQ(j.range_energy[0].high, 0.0f);
  EXPECT_FLOAT_EQ(j.range_d[0].low, 6.2f);
  EXPECT_FLOAT_EQ(j.range_d[0].high, 1240.0f);
  // Again stl = 0.5/d with the ends exchanged: 0.5/1240 = 1/2480 and 0.5/6.2 = 1/12.4.
  EXPECT_FLOAT_EQ(j.range_stl[0].low, 1.0f / 2480.0f);
  EXPECT_FLOAT_EQ(j.range_stl[0].high, 1.0f / 12.4f);

  EXPECT_EQ(j.pattern_kind[1], "NEUT_TOF");
  EXPECT_EQ(j.dtt1[1], 5000.0f);
  EXPECT_EQ(j.range_tof[1].low, 1000.0f);
  EXPECT_EQ(j.range_tof[1].high, 20000.0f);
  // With dtt2 zero the relation is linear: 1000/5000 = 0.2 and 20000/5000 = 4, from which stl is
  // 0.5/4 = 0.125 and 0.5/0.2 = 2.5.
  EXPECT_FLOAT_EQ(j.range_d[1].low, 0.2f);
  EXPECT_FLOAT_EQ(j.range_d[1].high, 4.0f);
  EXPECT_FLOAT_EQ(j.range_stl[1].low, 0.125f);
  EXPECT_FLOAT_EQ(j.range_stl[1].high, 2.5f);
  // dtt1 0 gives 1000; limits 3000 >= 1000: upper 6000; TOF = dtt1 d + dtt2 d^2.
  EXPECT_EQ(j.dtt1[2], 1000.0f);
  EXPECT_EQ(j.dtt2[2], 10.0f);
  EXPECT_EQ(j.range_tof[2].high, 6000.0f);
  const float d = j.range_d[2].high;
  // The root of 10 d^2 + 1000 d = 6000 is about 5.678. Putting it back multiplies the rounding of
  // d by more than 1000, hence the tolerance.
  EXPECT_NEAR(1000.0f * d + 10.0f * d * d, 6000.0f, 0.05f);
  // An unknown kind keeps its word and zero numbers.
  EXPECT_EQ(j.pattern_kind[3], "SYNC_2THE");
  EXPECT_EQ(j.lambda[3].low, 0.0f);
  EXPECT_EQ(j.range_stl[3].high, 0.0f);
}

TEST(JobInfo, NumberedLinesBeyondNineAndNames) {
  std::vector<std::string> l;
  // Numbers 10 and 11 make the keyword one column longer, so the fields after it cannot be read at
  // fixed columns. The upper limit 100 + i tells which line filled which slot.
  for (int i = 1; i <= 11; ++i) {
    l.push_back("PATT_" + std::to_string(i) + " NEUT_2THE " + std::to_string(1 + i * 0.1) + " 0 0 5 " +
                std::to_string(100 + i));
    l.push_back("PHASE_" + std::to_string(i) + " Phase Name " + std::to_string(i));
  }
  l.push_back("CMDL_1 Dist 3.2");
  l.push_back("cmdl   Angle");
  JOB_INFO_TYPE j = job_of(l);
  ASSERT_EQ(j.num_patterns, 11);
  ASSERT_EQ(j.num_phases, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(j.pattern_kind[static_cast<std::size_t>(i)], "NEUT_2THE") << i;
    EXPECT_EQ(j.range_2theta[static_cast<std::size_t>(i)].high, 101.0f + static_cast<float>(i)) << i;
    // The name begins after the PHASE_n word, with the blank that separates it, in its own case.
    EXPECT_EQ(j.phase_name[static_cast<std::size_t>(i)], " Phase Name " + std::to_string(i + 1)) << i;
  }
  ASSERT_EQ(j.num_commands, 2);
  EXPECT_EQ(j.command[0], "Dist 3.2");  // columns 8-120
  // A command needs no number, but its text still starts at column 8: four letters and three
  // blanks come before Angle.
  EXPECT_EQ(j.command[1], "Angle");
}

TEST(JobInfo, BadPatternLineStopsTheReading) {
  // Clears the code of the format checker, where a bad pattern line is reported; err_form stays
  // false for it.
  BRTL_String_Utilities::init_findfmt();
  JOB_INFO_TYPE j = job_of({"TITLE t", "PATT_1 XRAY_2THE 1.5 1.5 0.5 10 100", "PHASE_1 A",
                            "PATT_2 XRAY_2THE_LONG 1 1 1 1 1", "PATT_3 NEUT_2THE abc 1 1 1 1"});
  EXPECT_NE(BRTL_String_Utilities::findfmt_code, 0);
  EXPECT_FALSE(err_form);
  // The lines are counted before their fields are read, so the arrays have all three slots
  // although the reading stops at the second pattern.
  ASSERT_EQ(j.num_patterns, 3);
  EXPECT_EQ(j.pattern_kind[0], "XRAY_2THE");
  EXPECT_EQ(j.range_2theta[0].high, 100.0f);
  EXPECT_EQ(j.pattern_kind[1], "");
  // PHASE_1 stands before the bad line, but patterns are read before phases, so the stop leaves
  // its name empty. The title is read earlier still and is kept.
  EXPECT_EQ(j.phase_name[0], "");  // never reached
  EXPECT_EQ(j.title, "T");
  // The checker counted its calls from the first line of the range.
  EXPECT_EQ(BRTL_String_Utilities::findfmt_line, 1 + 2);

  j = job_of({"PATT_1 NEUT_2THE abc 1 1 1 1"});
  EXPECT_NE(BRTL_String_Utilities::findfmt_code, 0);
  // Missing numbers read as blank fields (zero): the checker passes them.
  j = job_of({"PATT_1 XRAY_2THE 1.6"});
  // Nothing clears the code between these two calls, so a good reading has to leave it at zero
  // after a failed one.
  EXPECT_EQ(BRTL_String_Utilities::findfmt_code, 0);
  EXPECT_FLOAT_EQ(j.lambda[0].high, 1.6f);
  EXPECT_EQ(j.range_2theta[0].high, 120.0f);
}
