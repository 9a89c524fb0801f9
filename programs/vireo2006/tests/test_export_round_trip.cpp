// Patterns exported from the menu ("Save Data as...": Free Format 40208,
// XY / XYS 40209) and opened again: the file holds every point, reads back
// on the grid it was written on, and its XYS export holds every point; an
// export the program cannot make says why in its box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "BRTL_Diffraction_Patterns_range.h"
#include "brtl_read_only_folder.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "data_io/export_files.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "own_folder.h"
#include "shell/root_window.h"
#include "synthetic_pattern.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

class RoundTripTest : public vireo_test::OwnFolderTest {
 protected:
  // Opens one pattern into an empty window (format: the dialog's answer
  // for a name the extension does not settle).
  static void open(const fs::path& file, int format) {
    Empty_Store();
    Set_Plot_Mode_None();
    vireo_test::format_answer = format;
    Open_Data_Files(file.string());
    Plot_ReMake();
  }
  // 40209 with the dialog's limits as loaded (the profile's); the rows
  // written.
  std::size_t export_xys(const std::string& name) {
    const fs::path out = folder_ / name;
    kit::test::queue_dialog(dialog_export_xys, {}, 1);
    kit::test::queue_file(out.string());
    if (fs::exists(out)) kit::test::queue_answer(kit::test::Answer::Yes);
    Run_Command(40209);
    const auto lines = read_lines(out);
    return lines.size() < 6 ? 0 : lines.size() - 6;
  }
  // (interpolated: the box that says so is answered)
  fs::path export_free(const std::string& name, bool interpolated = false) {
    const fs::path out = folder_ / name;
    kit::test::queue_file(out.string());
    if (fs::exists(out)) kit::test::queue_answer(kit::test::Answer::Yes);
    if (interpolated) answer_boxes(1);
    Run_Command(40208);
    return out;
  }
  // A two-column pattern of n points at first + k * step.
  fs::path grid_file(const std::string& name, int n, double first, double step) {
    const fs::path file = folder_ / name;
    std::FILE* f = std::fopen(file.string().c_str(), "w");
    for (int k = 0; k < n; ++k) std::fprintf(f, "%.7f %d\n", first + step * k, 200 + (k * 53) % 900);
    std::fclose(f);
    return file;
  }
  // An INSTRM=0 file as the older plotter wrote it before its step kept
  // the decimals it needs: neutron.dat's 2,920 points on 2,910 counts, the
  // range line in 3(1x,f14.6).
  fs::path older_instrm0() {
    const float first = 10.0f, step = (155.95f - 10.0f) / 2909.0f;
    const int n = 2910;
    const fs::path file = folder_ / "neutron_INSTRM0.dat";
    std::ofstream out(file);
    out << "! INSTRM_0 file created by Vireo:\n!  Initial file:   neutron.dat\n! \n! \n"
        << brtl::fmt::free_fields({first, step, first + static_cast<float>(n - 1) * step}, 15, 6) << "  PbSO4\n";
    for (int k = 0; k < n; ++k) out << brtl::fmt::free_field_i(200 + (k * 31) % 700, 8) << (k % 10 == 9 ? "\n" : "");
    out << "\n";
    return file;
  }
};

// A Free Format export opened again as Free Format and exported as XYS
// lost its last point (2,919 of neutron.dat's 2,920, 839 of nacl01's 840,
// the last of a 10^6-point pattern and of the older plotter's INSTRM=0
// file): the range line's last angle reads a little below the last point
// in single precision, and the export kept x <= Xmax only.  A step of
// 0.0033423 written as 0.003342 was refused when opened again, one of
// 0.0083556 opened as 11,999 points shifted up to 0.57 of a step.
TEST_F(RoundTripTest, FreeFormatOpenedAgainHoldsEveryPointOnItsGrid) {
  ASSERT_TRUE(vireo_test::write_synthetic_pattern((folder_ / "million.xy").string(), 1000000));
  struct Case {
    const char* what;
    fs::path file;
    int format;
    int points;
  };
  const Case cases[] = {
      {"neutron.dat", vireo_test::data("neutron.dat"), 1, 2920},
      {"nacl01.dat", vireo_test::data("nacl01.dat"), 9, 840},
      {"10^6 points", folder_ / "million.xy", 0, 1000000},
      {"step 0.0033423", grid_file("fine.xy", 9000, 5.0, 0.0033423), 0, 9000},
      {"step 0.0083556", grid_file("usual.xy", 12000, 5.0, 0.0083556), 0, 12000},
      {"the older plotter's INSTRM=0", older_instrm0(), 1, 2910},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::test::clear_transcript();
    open(c.file, c.format);
    ASSERT_EQ(store().num_profiles, 1);
    const DIFFRACTION_PATTERN_TYPE first = store().pattern(1);
    ASSERT_EQ(first.Npts, c.points);
    EXPECT_EQ(export_xys("first.xys"), static_cast<std::size_t>(c.points));
    // The grid the export writes on: n points from the first x to the last.
    const float step = (first.X_Max - first.X_Min) / static_cast<float>(c.points - 1);
    // nacl01's points are not evenly spaced: a box says its counts were
    // interpolated.
    const fs::path free = export_free("again.dat", c.format == 9);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    kit::test::clear_transcript();
    open(free, 1);
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    ASSERT_EQ(store().num_profiles, 1);
    const DIFFRACTION_PATTERN_TYPE& back = store().pattern(1);
    ASSERT_EQ(back.Npts, c.points);
    // Each point within a tenth of a step of its place, or within two units
    // of single precision at its angle where that is more (10^6 points at
    // 8e-5 degrees: a tenth of a step is half a unit at 64 degrees).
    for (int k = 0; k < c.points; ++k) {
      const float want = first.X_Min + static_cast<float>(k) * step;
      const double unit = std::nextafter(std::fabs(want), 1e30f) - std::fabs(want);
      ASSERT_NEAR(back.X[static_cast<std::size_t>(k)], want, std::max(0.1 * step, 2 * unit)) << k;
    }
    EXPECT_EQ(export_xys("again.xys"), static_cast<std::size_t>(c.points));
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// The limits typed into the export's dialog keep their meaning: a point a
// fraction of a step past Xmax or before Xmin is left out.
TEST_F(RoundTripTest, XysLimitsTypedLeaveOutThePointsPastThem) {
  open(vireo_test::data("neutron.dat"), 1);
  struct Case {
    const char* lo;
    const char* hi;
    std::size_t rows;
  };
  // 2theta 20..30 at 0.05: 201 points; 20.01..29.99: 199; 19.99..30.01: 201.
  for (const Case& c : {Case{"20", "30", 201}, Case{"20.01", "29.99", 199}, Case{"19.99", "30.01", 201}}) {
    SCOPED_TRACE(std::string(c.lo) + " " + c.hi);
    const fs::path out = folder_ / "part.xys";
    kit::test::queue_dialog(dialog_export_xys, {{1674, c.lo}, {1681, c.hi}}, 1);
    kit::test::queue_file(out.string());
    if (fs::exists(out)) kit::test::queue_answer(kit::test::Answer::Yes);
    Run_Command(40209);
    EXPECT_EQ(read_lines(out).size(), 6 + c.rows);
  }
}

// A step below what single precision holds at the pattern's angles (points
// that fall on one abscissa): the refusal said "a number that is not
// finite (NaN)" (the spline through them), not the cause.
TEST_F(RoundTripTest, FreeFormatOfAStepSinglePrecisionCannotHoldSaysSo) {
  open(grid_file("dense.xy", 2000, 150.0, 1.0e-5), 0);
  ASSERT_EQ(store().num_profiles, 1);
  const fs::path out = folder_ / "dense.dat";
  kit::test::queue_file(out.string());
  answer_boxes(1);
  Run_Command(40208);
  EXPECT_FALSE(fs::exists(out));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("Unable to write Free Format Pattern File!\r" + out.string() +
                                 " cannot be written in free format: points 2 and 3 lie at one abscissa, 150.000015",
                             0),
            0u)
      << boxes()[0];
  EXPECT_NE(boxes()[0].find("a step below what single precision holds at that angle"), std::string::npos);
  EXPECT_EQ(boxes()[0].find("NaN"), std::string::npos);
  // A refusal the box tells, as the one of too few points: no write fault
  // (the data guard's refusal of the NaN was one).
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  brtl::units::clear_write_fault();
}

// A Free Format file of fewer than 11 points: the message says so.
TEST_F(RoundTripTest, AFreeFormatFileOfFewerThanElevenPointsSaysSo) {
  std::ofstream(folder_ / "short.dat") << "10.0 0.05 10.45 ten points\n1 2 3 4 5 6 7 8 9 10\n";
  answer_boxes(1);
  open(folder_ / "short.dat", 1);
  EXPECT_EQ(store().num_profiles, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("The range gives 10 point(s): a free-format pattern holds at least 11"), std::string::npos)
      << boxes()[0];
}

// Every export whose file cannot be made says why in its box (it said only
// "Unable to write XY Pattern File!" while the reason went to the standard
// output), and fails the run: a read-only folder, and the pattern the run
// read, which the buffer, background-points and peaks files and the XY
// export (another layout than the Free Format file read) do not replace at
// the program's window either, though the user says Yes to overwriting it
// (the pattern stays whole).  The Free Format export over the Free Format
// file read, confirmed, replaces it (it was refused after the question).
TEST_F(RoundTripTest, AnExportOverTheInputSaysWhyInItsBox) {
  kit::WindowOpen({.width = 600, .height = 400, .title = "Vireo-2006"});  // the program's window
  fs::copy_file(vireo_test::data("neutron.dat"), folder_ / "in.dat");
  const std::string in = (folder_ / "in.dat").string();
  const std::string why = "The output file " + in + " would replace the input file " + in;
  brtl_test::ReadOnlyFolder read_only(folder_ / "ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const std::string refused = (folder_ / "ro" / "out.dat").string();
  struct Case {
    int command;
    const char* box;
    int dialog;          // 0: none before the file dialog
    bool replaces_input; // the user's Yes replaces the file read
  };
  const Case cases[] = {{40208, "Unable to write Free Format Pattern File!\r", 0, true},
                        {40209, "Unable to write XY Pattern File!\r", dialog_export_xys, false},
                        {40009, "Unable to write buffer file!\r", 0, false},
                        {40002, "Unable to write background points data file!\r", 0, false},
                        {40010, "Unable to write peaks data file!\r", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case a run of its own: the file the last one wrote is none of
    // this one's.
    brtl::units::forget_inputs();
    fs::remove(in);
    fs::copy_file(vireo_test::data("neutron.dat"), in);
    const auto run = [&](const std::string& target) {
      open(in, 1);
      ASSERT_EQ(store().num_profiles, 1);
      lists().Background_Points.np = 1;
      lists().Background_Points.x[0] = 20.0f, lists().Background_Points.y[0] = 100.0f;
      lists().peak_list.np = 1;
      lists().peak_list.x[0] = 20.0f, lists().peak_list.y[0] = 300.0f, lists().peak_list.w[0] = 100.0f;
      kit::test::clear_transcript();
      if (c.dialog) kit::test::queue_dialog(c.dialog, {}, 1);
      kit::test::queue_file(target);
      if (fs::exists(target)) kit::test::queue_answer(kit::test::Answer::Yes);  // the file exists
      if (target == refused || !c.replaces_input) answer_boxes(1);
      Run_Command(c.command);
    };
    // The box, then the reason (the system's words, or the input named).
    for (const auto& [target, reason] :
         {std::pair{refused, std::string("Read-only file system")}, std::pair{in, std::string(c.box) + why}}) {
      SCOPED_TRACE(target);
      run(target);
      std::vector<std::string> said = boxes();
      std::erase(said, "The file exist,\rDo you want overwrite it?");
      if (target == in && c.replaces_input) {
        EXPECT_TRUE(said.empty()) << said[0];
        EXPECT_EQ(brtl::units::end_status(0), 0);
      } else {
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind(c.box, 0), 0u) << said[0];
        EXPECT_NE(said[0].find(reason), std::string::npos) << said[0];
        EXPECT_EQ(brtl::units::end_status(0), 1);
      }
      EXPECT_EQ(kit::test::pending_answers(), 0u);
      brtl::units::clear_write_fault();
      brtl::units::clear_input_fault();
    }
    EXPECT_FALSE(fs::exists(refused));
    if (c.replaces_input) {
      // The export in its place: it opens again with the pattern's points.
      open(in, 1);
      ASSERT_EQ(store().num_profiles, 1);
      EXPECT_EQ(store().pattern(1).Npts, 2920);
    } else {
      EXPECT_EQ(read_lines(in), read_lines(vireo_test::data("neutron.dat")));  // neutron.dat whole
    }
  }
}

// A point of an XYS file out of order (4294967297 pasted over an x) lies
// outside the range from the first point to the last that the export
// proposes: it is passed over, and a box says so, naming the file.  Limits
// the user narrows pass over points as asked, without a word.
TEST_F(RoundTripTest, XysExportSaysThePointsOutOfOrderItPassesOver) {
  const fs::path in = folder_ / "order.xy";
  { std::ofstream(in) << "T\n1.00 5 1\n1.01 6 1\n4294967297 7 1\n1.03 8 1\n1.04 9 1\n"; }
  open(in, 0);
  ASSERT_EQ(store().num_profiles, 1);
  kit::test::clear_transcript();
  answer_boxes(1);
  EXPECT_EQ(export_xys("order.xys"), 4u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("1 of the 5 points of the profile lie out of the range of its first and last points, from 1 to 1.04"),
            std::string::npos) << boxes()[0];
  EXPECT_NE(boxes()[0].find("order.xys"), std::string::npos) << boxes()[0];
  kit::test::clear_transcript();
  const fs::path out = folder_ / "narrow.xys";
  kit::test::queue_dialog(dialog_export_xys, {{1674, "1.005"}}, 1);
  kit::test::queue_file(out.string());
  Run_Command(40209);
  EXPECT_EQ(read_lines(out).size(), 6u + 3u);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
}

// A Free Format file keeps as X_Max the last angle its range line typed,
// and its last point lies on the grid past it where the typed end falls
// before a grid point: the XYS export proposed X_Max and left that
// measured count out, saying it was out of order.  It proposes the first
// and last points where they lie outside the typed range, and writes every
// point, without a word, whether the typed end lies before, on or after a
// grid point.
TEST_F(RoundTripTest, XysExportAtItsProposedLimitsWritesEveryPointOfAFreeFormatFile) {
  struct Case {
    const char* range;
    int points;
    double first, step;
  };
  const Case cases[] = {
      {"3.000 0.100 157.950", 1551, 3.0, 0.1},      // before a grid point: the last at 158.0
      {"5.0 0.013 100.0", 7309, 5.0, 0.013},        // before: 100.004
      {"10 0.03 80.01", 2335, 10.0, 0.03},          // before: 80.02
      {"5 0.0007 75.00035", 100002, 5.0, 0.0007},   // half a step before: 75.0007
      {"2.0 0.5 150.0", 297, 2.0, 0.5},             // on the last point
      {"2.0 0.5 150.2", 297, 2.0, 0.5},             // after it: 150.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const fs::path in = folder_ / "typed.dat";
    {
      std::ofstream out(in);
      out << c.range << " typed end\n";
      for (int k = 0; k < c.points; ++k) out << std::setw(8) << 100 + (k * 37) % 5000 << (k % 10 == 9 ? "\n" : "");
      out << "\n";
    }
    open(in, 1);
    ASSERT_EQ(store().num_profiles, 1);
    ASSERT_EQ(store().pattern(1).Npts, c.points);
    const double last = c.first + c.step * (c.points - 1);
    kit::test::clear_transcript();
    fs::remove(folder_ / "typed.xys");
    EXPECT_EQ(export_xys("typed.xys"), static_cast<std::size_t>(c.points));
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_EQ(brtl::units::end_status(0), 0);
    const auto lines = read_lines(folder_ / "typed.xys");
    ASSERT_EQ(lines.size(), 6u + static_cast<std::size_t>(c.points));
    for (std::size_t k : {std::size_t{0}, static_cast<std::size_t>(c.points - 1)}) {
      std::istringstream row(lines[6 + k]);
      double x = 0, y = 0;
      row >> x >> y;
      EXPECT_NEAR(x, k == 0 ? c.first : last, 1e-4) << lines[6 + k];
      EXPECT_EQ(y, 100 + (static_cast<int>(k) * 37) % 5000) << lines[6 + k];
    }
  }
}

// A profile regridded from frames (a numor's) may end on a filler past its
// typed end that no frame covers (intensity 0, variance 1, no
// contribution): at the proposed limits it is left out and the box says
// what it is (it said the point was out of order); limits the user types
// around it write it.
TEST_F(RoundTripTest, XysExportLeavesOutARegriddingFillerAndSaysWhatItIs) {
  Empty_Store();
  store().num_profiles = 1;
  DIFFRACTION_PATTERN_TYPE& p = store().pattern(1);
  Clear_Profile_Record(p);
  Clear_Profile_Extra(store().info(1));
  const int n = 203;
  p.Npts = n;
  p.X.clear(), p.Y.clear(), p.Sigma.clear(), p.Contributions.clear();
  for (int k = 0; k < n; ++k) {
    p.X.push_back(10.0f + 0.05f * static_cast<float>(k));
    p.Y.push_back(k + 1 < n ? 500.0f + static_cast<float>(k) : 0.0f);
    p.Sigma.push_back(k + 1 < n ? 500.0f : 1.0f);
    p.Contributions.push_back(k + 1 < n ? 2 : 0);
  }
  p.X_Min = 10.0f;
  p.X_Max = 20.03f;  // the typed end: the last frame's; the filler lies at 20.1
  p.Title = "regridded";
  p.Scattering_Variable = "2theta";
  plot().Profile_Shown[0] = true;
  kit::test::clear_transcript();
  answer_boxes(1);
  EXPECT_EQ(export_xys("regrid.xys"), static_cast<std::size_t>(n - 1));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0],
            "1 of the 203 points of the profile lie past the ends of the range its file typed, 10 to 20.03 (at 20.1), "
            "where the regridding found no frame: fillers of intensity 0 and variance 1 that hold no measured count, "
            "not written to " + (folder_ / "regrid.xys").string());
  EXPECT_EQ(brtl::units::end_status(0), 0);
  kit::test::clear_transcript();
  const fs::path out = folder_ / "wide.xys";
  kit::test::queue_dialog(dialog_export_xys, {{1681, "21"}}, 1);
  kit::test::queue_file(out.string());
  Run_Command(40209);
  EXPECT_EQ(read_lines(out).size(), 6u + n);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
}

// Counts the reader takes that f16.4 cannot hold (10^11 and more, a spike
// of a detector's sum) and an abscissa f14.4 cannot (TOF in ns, 10^9 and
// more): the XYS export filled their fields with asterisks, and its data
// guard refused the file.  Each is written whole after a blank and opens
// again with the value it had.
TEST_F(RoundTripTest, XysExportOfValuesTooWideForItsFieldsOpensAgainWithThem) {
  struct Case {
    const char* what;
    double first, step, spike;
  };
  const Case cases[] = {{"a count of 2.5e11", 10.0, 0.05, 2.5e11},
                        {"a count of 3e13", 10.0, 0.05, 3.0e13},
                        {"abscissae of 2e9", 2.0e9, 1024.0, 500.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path in = folder_ / "wide.xy";
    {
      std::ofstream out(in);
      for (int k = 0; k < 30; ++k) out << brtl::fmt::format_line("(f16.4,f20.1)", {c.first + c.step * k, k == 7 ? c.spike : 100.0 + k}) << "\n";
    }
    open(in, 0);
    ASSERT_EQ(store().num_profiles, 1);
    const DIFFRACTION_PATTERN_TYPE first = store().pattern(1);
    fs::remove(folder_ / "wide.xys");
    kit::test::clear_transcript();
    ASSERT_EQ(export_xys("wide.xys"), 30u);
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    open(folder_ / "wide.xys", 0);
    ASSERT_EQ(store().num_profiles, 1);
    const DIFFRACTION_PATTERN_TYPE& back = store().pattern(1);
    ASSERT_EQ(back.Npts, 30);
    for (std::size_t k = 0; k < 30; ++k) {
      EXPECT_FLOAT_EQ(back.X[k], first.X[k]) << k;
      EXPECT_FLOAT_EQ(back.Y[k], first.Y[k]) << k;
    }
    brtl::units::clear_write_fault();
  }
}

// A limit or background typed in the export's dialog that does not read
// (a decimal comma, a minus sign pasted from a document, a word) is refused
// with the field and its text, and nothing is written: the limit kept the
// profile's value, the background none, and the export went on silently.
TEST_F(RoundTripTest, XysDialogFieldThatDoesNotReadIsRefusedWithItsText) {
  open(vireo_test::data("neutron.dat"), 1);
  ASSERT_EQ(store().num_profiles, 1);
  struct Case {
    int field;
    const char* typed;
    const char* said;
  };
  const Case cases[] = {{1674, "20,5", "Xmin: '20,5' does not read"},
                        {1681, "30\xe2\x80\x89" "5", "Xmax: '30"},
                        {1685, "\xe2\x88\x92" "0.5", "A: '"},
                        {1686, "abc", "B: 'abc' is not one number"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path out = folder_ / "typed.xys";
    kit::test::clear_transcript();
    kit::test::queue_dialog(dialog_export_xys, {{c.field, c.typed}}, 1);
    answer_boxes(1);
    Run_Command(40209);
    EXPECT_FALSE(fs::exists(out));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind(std::string("Unable to write XY Pattern File!\r") + c.said, 0), 0u) << boxes()[0];
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
  // Blank background fields are no background: the export is written.
  kit::test::clear_transcript();
  EXPECT_EQ(export_xys("blank.xys"), 2920u);
  EXPECT_TRUE(boxes().empty());
}

// A Free Format file keeps as its last angle the one its range line types
// (90.0 for 2425 points from 10 by 0.033, whose last lies at 89.992), and
// the Free Format export took its step from that angle: 0.033003, 1618 of
// the counts replaced by the spline at angles none of them was measured at,
// and a box saying the points were "not evenly spaced".  The grid is the
// points' own, every count is written as measured, and no box is shown,
// whatever end the range line types.
TEST_F(RoundTripTest, FreeFormatExportKeepsTheGridOfThePointsNotTheTypedEnd) {
  struct Case {
    const char* range;  // as typed
    int n;
    const char* step;  // as the export writes it
  };
  const Case cases[] = {{"10.0 0.033 90.0", 2425, "0.033000"},
                        {"10.0 0.033 89.992", 2425, "0.033000"},
                        // a DMC range: the reader counts nint(1550.5) points
                        {"3.000 0.100 157.950", 1551, "0.100000"}};
  const auto count = [](int k) { return 300 + (k * 7919) % 9400; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    kit::test::clear_transcript();
    const fs::path in = folder_ / "typed.dat";
    {
      std::ofstream f(in);
      f << c.range << "  typed end\n";
      for (int k = 0; k < c.n; ++k) f << brtl::fmt::free_field_i(count(k), 8) << (k % 10 == 9 || k + 1 == c.n ? "\n" : "");
    }
    open(in, 1);
    ASSERT_EQ(store().num_profiles, 1);
    ASSERT_EQ(store().pattern(1).Npts, c.n);
    fs::remove(folder_ / "out.dat");
    const fs::path out = export_free("out.dat");
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    const std::vector<std::string> lines = read_lines(out);
    ASSERT_FALSE(lines.empty());
    std::istringstream head(lines[0]);
    std::string first, step;
    head >> first >> step;
    EXPECT_EQ(step, c.step) << lines[0];
    std::vector<int> counts;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::istringstream l(lines[i]);
      for (double v; l >> v;) counts.push_back(static_cast<int>(std::lround(v)));
    }
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(c.n));
    int changed = 0;
    for (int k = 0; k < c.n; ++k) changed += counts[static_cast<std::size_t>(k)] != count(k);
    EXPECT_EQ(changed, 0);
  }
}

// A save over the file opened keeps its title: the XYSIGMA reader keeps
// the rest of the line after TITLE (": in.xy") and the XYS export wrote
// "TITLE: " before it ("TITLE: : in.xy", one ": " more at each save); the
// Free Format reader keeps the blanks before a range line's title, and the
// export wrote two more at each save.  Three saves over each file.
TEST_F(RoundTripTest, ASaveOverTheFileOpenedKeepsItsTitle) {
  kit::WindowOpen({.width = 600, .height = 400, .title = "Vireo-2006"});  // the program's window
  struct Case {
    const char* name;
    int format, command;
    std::string text;
    std::size_t title_line;  // (from 0)
  };
  std::string xys = "XYDATA\nTITLE: in.xy\n! heading\n! x y s\n";
  std::string free = "10.0 0.033 10.99  PbSO4 at 300K\n";
  for (int k = 0; k < 31; ++k) {
    xys += brtl::fmt::free_field(10.0 + 0.033 * k, 10, 3) + "  " + std::to_string(200 + k) + "  14.1\n";
    free += brtl::fmt::free_field_i(200 + k, 8) + (k % 10 == 9 || k == 30 ? "\n" : "");
  }
  const Case cases[] = {{"a.xys", 0, 40209, xys, 1}, {"a.dat", 1, 40208, free, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = folder_ / c.name;
    {
      std::ofstream f(in);
      f << c.text;
    }
    const std::string before = read_lines(in)[c.title_line];
    for (int save = 1; save <= 3; ++save) {
      SCOPED_TRACE(save);
      brtl::units::forget_inputs();
      kit::test::clear_transcript();
      open(in, c.format);
      ASSERT_EQ(store().num_profiles, 1);
      if (c.command == 40209) kit::test::queue_dialog(dialog_export_xys, {}, 1);
      kit::test::queue_file(in.string());
      kit::test::queue_answer(kit::test::Answer::Yes);  // the file exists
      Run_Command(c.command);
      EXPECT_EQ(kit::test::pending_answers(), 0u);
      std::vector<std::string> said = boxes();
      std::erase(said, "The file exist,\rDo you want overwrite it?");
      EXPECT_TRUE(said.empty()) << said[0];
      const std::vector<std::string> lines = read_lines(in);
      ASSERT_GT(lines.size(), c.title_line);
      if (c.command == 40209) {
        EXPECT_EQ(lines[c.title_line], before);
      } else {
        // The range line is the export's own; its title follows the last
        // number after two blanks, no more.
        const std::size_t at = lines[0].find("PbSO4 at 300K");
        ASSERT_TRUE(at != std::string::npos && at >= 3) << lines[0];
        EXPECT_EQ(lines[0].substr(at - 2), "  PbSO4 at 300K");
        EXPECT_NE(lines[0][at - 3], ' ') << lines[0];
      }
    }
  }
}

}  // namespace
