// Smoothing of profiles: the five-point formula and the Fourier low-pass
// filter against numpy (calc.oracle), and dialog 140 as the user answers it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

#include "calc_support.h"
#include "calculations/calc_common.h"
#include "calculations/smoothing.h"
#include "graphics/plot_engine.h"

namespace {

using namespace vireo2006;
using vireo_test::add_profile;
using vireo_test::oracle_case;

// Fixture for tests that go through the menu commands and dialog 140. The root window has to be
// open first, because open_root_window also registers the resources and installs the dialogs that
// Run_Command brings up.
class SmoothingTest : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    Set_Plot_Mode_None();
  }
  // Serves as X values: ramp(12) runs from 10.0 to 15.5 in steps of 0.5.
  static std::vector<float> ramp(int n, float a = 10.0f) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(a + 0.5f * static_cast<float>(i));
    return v;
  }
  // A sine with a period of about 7 points, kept between 60 and 140. Smoothing changes it clearly,
  // while the values stay positive, so a zero or negative value in a test is one the test put
  // there.
  static std::vector<float> bumpy(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(100.0f + 40.0f * std::sin(0.9f * static_cast<float>(i)));
    return v;
  }
};

// Compares y with the numpy points stored under `name`. Oracle indices count from 1, so index 1
// reads y[first]. The size check keeps an empty or cut oracle from passing with nothing compared.
void expect_oracle(const std::string& name, const std::vector<float>& y, std::size_t first = 0) {
  const auto points = oracle_case(name);
  ASSERT_GT(points.size(), 20u) << name;
  for (const auto& p : points) {
    const float got = y.at(first + static_cast<std::size_t>(p.index - 1));
    // The tolerance is relative for values above 1 and absolute below: 5000 may be off by 1.0, but
    // 0.1 by only 0.0002.
    EXPECT_NEAR(got, p.y, 2e-4f * std::max(1.0f, std::fabs(p.y))) << name << " point " << p.index;
  }
}

TEST_F(SmoothingTest, FivePointsAndFourierAgreeWithNumpyOnRealPatterns) {
  const int x = vireo_test::load_profile("xray.dat");
  const int nt = vireo_test::load_profile("neutron.dat");
  ASSERT_EQ(nt, 2);
  // A copy, since both smoothing functions overwrite the vector they get; each filter below must
  // start again from the unsmoothed data.
  const std::vector<float> raw = store().pattern(x).Y;
  std::vector<float> y = raw;
  Smooth_Five_Points(y);
  expect_oracle("five_xray", y);
  y = raw;
  smooft(y, static_cast<int>(y.size()), 5.0f);
  expect_oracle("fourier5_xray", y);
  std::vector<float> head(raw.begin(), raw.begin() + 100);
  smooft(head, 100, 1.0f);  // pads to 128: almost every frequency kept
  expect_oracle("fourier1_x100", head);
  // Exact equality, not a tolerance: after the filter each end point holds the same value as its
  // inner neighbour.
  EXPECT_EQ(head[0], head[1]);
  EXPECT_EQ(head[99], head[98]);
  y = store().pattern(nt).Y;
  smooft(y, static_cast<int>(y.size()), 25.0f);
  expect_oracle("fourier25_neut", y);
}

TEST_F(SmoothingTest, ShortArraysStayAsTheyAre) {
  for (int n : {0, 1, 2, 4}) {
    const std::vector<float> raw = bumpy(n);
    std::vector<float> y = raw;
    Smooth_Five_Points(y);
    EXPECT_EQ(y, raw) << n;
    // The two functions have different lower limits. Four points are too few for the five-point
    // formula, but the Fourier filter is only expected to leave fewer than three alone, so n = 4
    // is not tried on it.
    if (n < 3) {
      smooft(y, n, 5.0f);
      EXPECT_EQ(y, raw) << n;
    }
  }
  std::vector<float> y = bumpy(5);
  Smooth_Five_Points(y);
  // With five points only y[2] has two neighbours on each side. The weights -3, 12, 17, 12, -3 add
  // up to 35, so a flat profile would keep its height; here the result is about 137.04 in place of
  // 138.95. The inputs are made afresh because y is already overwritten.
  EXPECT_NEAR(y[2], (-3 * 100.0f + 12 * bumpy(5)[1] + 17 * bumpy(5)[2] + 12 * bumpy(5)[3] - 3 * bumpy(5)[4]) / 35.0f,
              1e-3f);
}

TEST_F(SmoothingTest, NewFourierProfileWithEfficiencyFile) {
  std::vector<float> y = bumpy(40);
  y[20] = -5.0f;  // the smoothed value there stays at or below 0 only when all around it is
  std::fill(y.begin() + 30, y.end(), 0.0f);
  add_profile("raw.dat", ramp(40), y);
  // The 3 typed into control 1282 is the filter width, which is why the expected values below come
  // from smooft with 3.0. The last argument is the button pressed: 1 accepts, 2 cancels.
  kit::test::queue_dialog(dialog_smoothing, {{1282, "3"}, {1330, "1"}, {1647, "1"}}, 1);
  Run_Command(40020);
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(store().pattern(1).Y, y);  // the source keeps its data
  EXPECT_EQ(store().info(2).file_kind.trimmed(), "SMOO");
  EXPECT_EQ(store().info(2).file_name.trimmed(), "<smoothing>");
  EXPECT_EQ(store().pattern(2).Title.trimmed(), "Smoothing Fourier of raw.dat");
  std::vector<float> expected = y;
  smooft(expected, 40, 3.0f);
  // Can be exact because both sides come from smooft; whether smooft itself is right is settled by
  // the oracle test.
  EXPECT_EQ(store().pattern(2).Y, expected);
  const auto lines = read_lines(efficiency_file_name);
  ASSERT_EQ(lines.size(), 40u);
  for (int i = 1; i <= 40; ++i) {
    const float s = expected[static_cast<std::size_t>(i - 1)];
    // The efficiency is original over smoothed, so 100 over 80 gives 1.25. Where the smoothed
    // value is 0 or less the file must hold 1, which also avoids a division by zero.
    const float e = s > 0.0f ? y[static_cast<std::size_t>(i - 1)] / s : 1.0f;
    EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)], efficiency_line(i, 0.0f, e));
  }
  // Fixed columns: 5 characters for the number and 14 for each of the two values, 33 in all. The
  // efficiency therefore starts at offset 19.
  EXPECT_EQ(lines[0].size(), 33u);
  EXPECT_EQ(lines[0].substr(0, 19), "    1       0.00000");
  const bool some_one = std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.substr(19) == "       1.00000"; });
  EXPECT_TRUE(some_one);
}

TEST_F(SmoothingTest, PolynomialOverAllProfilesPassesOverTheRietveldOne) {
  add_profile("a.dat", ramp(12), bumpy(12));
  add_profile("b.prf", ramp(12), bumpy(12), "PRF");
  add_profile("c.dat", ramp(12), bumpy(12), "SMOO");
  // Answers the box about b.prf. Only the PRF profile is passed over; one of kind SMOO is smoothed
  // again like plain data.
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(dialog_smoothing, {{1021, "1"}}, 1);
  Run_Command(40090);
  std::vector<float> smoothed = bumpy(12);
  Smooth_Five_Points(smoothed);
  EXPECT_EQ(store().num_profiles, 3);
  EXPECT_EQ(store().pattern(1).Y, smoothed);
  EXPECT_EQ(store().pattern(2).Y, bumpy(12));
  EXPECT_EQ(store().pattern(3).Y, smoothed);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Profile b.prf\ris of PRF type. It will be ignored"}));
}

TEST_F(SmoothingTest, RefusalsChangeNothing) {
  struct Case {
    int command;
    const char* kind;
    const char* window;
    const char* box;
  };
  const Case cases[] = {
      {40020, "DATA", "0", "Incorrect value of parameter "},
      {40020, "DATA", "251", "Incorrect value of parameter "},
      {40090, "DATA", "21", "Incorrect value of parameter "},
      {40020, "PRF", "5", "Operation not permitted over this profile type"},
      {40090, "MONO", "5", "Operation not permitted over this profile type"},
  };
  for (const auto& c : cases) {
    Empty_Store();
    // boxes() reads the whole transcript, so without this reset the boxes of earlier cases would
    // be counted in the later ones.
    kit::test::reset();
    add_profile("a.dat", ramp(12), bumpy(12), c.kind);
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(dialog_smoothing, {{1282, c.window}}, 1);
    Run_Command(c.command);
    EXPECT_EQ(store().num_profiles, 1);
    EXPECT_EQ(store().pattern(1).Y, bumpy(12)) << c.box;
    // The table keeps the trailing blank of the message, but the box shows the text without it,
    // hence the trim.
    EXPECT_EQ(boxes(), (std::vector<std::string>{std::string(brtl::trim_right(c.box))})) << c.command << " " << c.window;
  }
  // Cancel
  Empty_Store();
  add_profile("a.dat", ramp(12), bumpy(12));
  kit::test::queue_dialog(dialog_smoothing, {{1330, "1"}}, 2);
  Run_Command(40020);
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().pattern(1).Y, bumpy(12));
}

// An efficiency file that cannot be written (a folder in its place, the
// working folder read-only or full) is said with the system's reason, is the
// run's write fault, and leaves an earlier file whole (the box named the
// file alone).
TEST_F(SmoothingTest, AnEfficiencyFileThatCannotBeWrittenIsSaid) {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  fs::create_directories("in_the_way/" + std::string(efficiency_file_name));  // a folder in its place
  brtl_test::ReadOnlyFolder read_only(here / "ro", {{efficiency_file_name, "earlier\n"}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  brtl_test::SmallFileSystem small((here / "small").string(), 64 * 1024);
  if (!small.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  // Written before the fill below, while there is still room; afterwards the failed write can be
  // checked against these contents.
  std::ofstream(here / "small" / efficiency_file_name) << "earlier\n";
  small.fill("filler");
  const struct {
    const char* folder;
    const char* reason;
  } cases[] = {{"in_the_way", "Is a directory"}, {"ro", "Read-only file system"}, {"small", "No space left on device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    Empty_Store();
    // The write fault is state of the whole run. Unless it is cleared for each case, the end
    // status of 1 checked below could come from the case before.
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    // The efficiency file goes to the working folder, so entering each folder picks the failure.
    // `here` was saved beforehand to get back.
    fs::current_path(here / c.folder);
    add_profile("a.dat", ramp(12), bumpy(12));
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(dialog_smoothing, {{1330, "1"}, {1647, "1"}}, 1);
    Run_Command(40020);
    fs::current_path(here);
    EXPECT_EQ(store().num_profiles, 2);  // the smoothing itself is done
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: the file vireo-2006.eff cannot be written\rError writing file "
                                                 "vireo-2006.eff: " + std::string(c.reason)}));
    EXPECT_EQ(brtl::units::end_status(0), 1);
    // In the first case the name belongs to a folder, so there are no earlier contents to read.
    // Making a std::string compares the text, not the pointers.
    if (c.folder != std::string("in_the_way")) {
      std::ifstream in(here / c.folder / efficiency_file_name);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier\n");
    }
  }
  brtl::units::clear_write_fault();
}

TEST_F(SmoothingTest, FullStoreRefusesTheNewProfile) {
  add_profile("a.dat", ramp(8), bumpy(8));
  // Only the count is raised; the slots after the first stay unfilled, as the refusal depends on
  // the number alone.
  store().num_profiles = MAX_PROFILES;
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(dialog_smoothing, {{1330, "1"}}, 1);
  Run_Command(40090);
  EXPECT_EQ(store().num_profiles, MAX_PROFILES);
  EXPECT_EQ(store().pattern(1).Y, bumpy(8));
  EXPECT_EQ(boxes(), (std::vector<std::string>{full_store_message}));
}

}  // namespace
