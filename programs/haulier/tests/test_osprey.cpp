// The Osprey image routine on its own (what it refuses) and the calibration
// image written by a run with -cal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "haulier.h"
#include "haulier_fixtures.h"
#include "haulier_test_util.h"

namespace {

using namespace haulier_test;
namespace ID = BRTL_QNL_Instrm_Data;

// An Osprey calibration: tube positions, active zones (cells 3 to 126 of
// every tube) and efficiencies 1 + 0.01 (t mod 7) + 0.0001 c.
float efficiency(int c, int t) { return 1.0f + 0.01f * static_cast<float>(t % 7) + 0.0001f * static_cast<float>(c); }
// Builds the file in its three sections: 128 tube angles, 64 zone lines and 128 x 128
// efficiencies, six numbers to a line.
std::string calibration_text() {
  std::string s = "angles\n";
  char b[64];
  for (int t = 1; t <= 128; ++t) {
    // The angles rise by 1.25 from -158.75 at tube 1 to 0 at tube 128.
    std::snprintf(b, sizeof b, "%10.4f", 1.25 * (t - 128));
    s += b;
    // 128 is not a multiple of six, so the last tube needs its own line end after a line of two.
    if (t % 6 == 0 || t == 128) s += "\n";
  }
  s += "zones\n";
  // One line serves two tubes: 131 to 254 is 3 to 126 moved on by 128, so 64 lines cover the 128
  // tubes.
  for (int z = 1; z <= 64; ++z) s += "3 126 131 254\n";
  s += "efficiencies\n";
  for (int t = 1; t <= 128; ++t) {
    // the file lists a tube's cells in the order of its counts: even tubes reversed
    for (int k = 1; k <= 128; ++k) {
      // In tube 2 the third value written belongs to cell 126; in tube 1 it belongs to cell 3.
      const int c = t % 2 == 1 ? k : 129 - k;
      std::snprintf(b, sizeof b, "%10.5f", static_cast<double>(efficiency(c, t)));
      s += b;
      if (k % 6 == 0 || k == 128) s += "\n";
    }
  }
  return s;
}

TEST(Osprey, CalibrationImageOfTheRun) {
  fs::create_directories("data");
  write_osprey("data");
  write_file("cal.txt", calibration_text());
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data", "-num", "4001", "-cod", "c", "-cal", "cal.txt"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" => Calibration file: cal.txt\n"), std::string::npos) << r.screen;
  const std::string bytes = read_file("calib_osprey.bin");
  // Two header integers and 128 x 128 cells, 16386 values of four bytes. The size is asserted
  // first because memcpy copies that many bytes into v.
  ASSERT_EQ(bytes.size(), 65544u);
  std::vector<std::int32_t> v(16386);
  std::memcpy(v.data(), bytes.data(), bytes.size());
  EXPECT_EQ(v[0], 128);
  EXPECT_EQ(v[1], 128);
  // The steps reach odd and even tubes, so both cell orders are tested, and cells 1 and 126,
  // outside and at the edge of the active zone.
  for (int t = 1; t <= 128; t += 9)
    for (int c = 1; c <= 128; c += 5) {
      // Cell 6 of tube 1 has efficiency 1.0106 and is stored as 1011; cell 1 is inactive and
      // stored as 0.
      const std::int32_t want = (c >= 3 && c <= 126) ? brtl::nint(efficiency(c, t) * 1000.0f) : 0;
      EXPECT_EQ(v[static_cast<std::size_t>(2 + (c - 1) + 128 * (t - 1))], want) << c << " " << t;
    }
  EXPECT_TRUE(fs::exists("osprey.bin"));
  EXPECT_TRUE(fs::exists("c_004001.xys"));
}

struct Image : ::testing::Test {
  std::vector<ID::POWDER_NUMOR_TYPE> numors;
  void SetUp() override {
    haulier::reset_osprey_tables();
    fs::create_directories("data");
    write_osprey("data");
    numors.resize(2);
    ID::Read_Powder_Numor("data/004001", "OSPREY", numors[0]);
    ID::Read_Powder_Numor("data/004002", "OSPREY", numors[1]);
    ASSERT_FALSE(ID::err_instrm) << ID::err_instrm_mess.tstr();
  }
  // Returns the routine's error text, or an empty string on success. It does not clear err_instrm,
  // so a success after a refusal also shows that the routine does.
  std::string run(const std::vector<bool>& active, const ID::CALIBRATION_DETECTOR_TYPE* cal = nullptr) {
    haulier::DIFFRACTION_PATTERN_TYPE p;
    // An image left by an earlier run would make the check for a refused run fail.
    fs::remove("osprey.bin");
    testing::internal::CaptureStdout();
    haulier::Adding_Numors_Osprey_Image(numors, static_cast<int>(numors.size()), active, {}, p, std::nullopt, 100.0f,
                                        cal);
    brtl::units::flush(brtl::units::stdout_unit);
    testing::internal::GetCapturedStdout();
    if (ID::err_instrm) {
      EXPECT_EQ(p.Npts, 0);
      EXPECT_FALSE(fs::exists("osprey.bin"));
    }
    return ID::err_instrm ? ID::err_instrm_mess.tstr() : std::string();
  }
};

TEST_F(Image, RefusedInput) {
  EXPECT_EQ(run({false, false}), " Number of active Numors in the List was zero!");
  ID::CALIBRATION_DETECTOR_TYPE empty;
  EXPECT_EQ(run({true, true}, &empty),
            " The calibration given for the numor 004001 does not hold the 128 x 128 cells of the detector!");
  // The change stays in numors, so the next run succeeds only because the second numor is
  // inactive.
  numors[1].TMC_Ang(2, 2) = -5.0f;
  EXPECT_EQ(run({true, true}), " The monitor of point 2 of the numor 004002 is zero or negative!");
  EXPECT_EQ(run({true, false}), "");  // the bad numor is not active
  numors.clear();
  EXPECT_EQ(run({}), " Number of Numors in the List is zero!");
}

TEST_F(Image, PatternHeaderAndSize) {
  haulier::DIFFRACTION_PATTERN_TYPE p;
  testing::internal::CaptureStdout();
  haulier::Adding_Numors_Osprey_Image(numors, 2, {true, false}, {}, p, 2000.0f, 0.5f, nullptr);
  brtl::units::flush(brtl::units::stdout_unit);
  const std::string screen = testing::internal::GetCapturedStdout();
  // 0.5 percent of 128 cells is less than one cell, yet the two central cells are still used.
  EXPECT_NE(screen.find(" => Vertical Integration between cells:   64  65\n"), std::string::npos) << screen;
  EXPECT_EQ(p.Npts, 128 * 3 - 1);
  EXPECT_FLOAT_EQ(p.X_Min, 0.05f);
  EXPECT_FLOAT_EQ(p.X_Max, 40.8f);
  EXPECT_FLOAT_EQ(p.Step, 0.107f);
  EXPECT_EQ(p.Title.tstr(), "Osprey title");
  EXPECT_EQ(p.Instrument.tstr(), "Osprey");
  // The pattern reports 5000, not the 2000 passed for normalisation.
  EXPECT_FLOAT_EQ(p.Monitor, 5000.0f);
  EXPECT_FLOAT_EQ(p.T_Sample, 10.2f);
  EXPECT_FLOAT_EQ(p.Wavelengths[0], 2.52f);
  // Eight header bytes, then 128 x 384 integers: one column more than the 383 points of the
  // pattern.
  EXPECT_EQ(read_file("osprey.bin").size(), 8u + 4u * 128u * 384u);
}

}  // namespace
