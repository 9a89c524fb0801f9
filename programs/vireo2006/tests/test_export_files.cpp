// Patterns, peak lists and background points written for other programs:
// the free-format export against scipy's spline and read back by the
// library, the XY export read back by the XYSIGMA reader, and the peak,
// satellite, indexing and background files against texts made from their
// layouts (the date from a fixed clock).
#include <algorithm>
#include <functional>
#include <cmath>
#include <sstream>

#include "BRTL_Diffraction_Patterns_files.h"
#include "data_io/buffer_files.h"
#include "data_io/data_files.h"
#include "data_io/export_files.h"
#include "graphics/graph_modes.h"
#include "data_io/peak_files.h"
#include "data_io/profile_store.h"
#include "data_io/xspace_all.h"
#include "graphics/plot_state.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "kit_test.h"
#include "own_folder.h"
#include "brtl_test_run.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;
namespace dp = BRTL_Diffraction_Patterns;
using vireo_test::OwnFolderTest;

class ExportTest : public OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    peak_file_clock() = [] {
      std::tm t{};
      t.tm_mday = 3, t.tm_mon = 4, t.tm_year = 107, t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 9;
      return t;
    };
  }
  // A small profile 1..n of the store.
  static DIFFRACTION_PATTERN_TYPE& add(std::vector<float> x, std::vector<float> y, std::vector<float> sigma = {}) {
    ProfileStore& s = store();
    const int i = ++s.num_profiles;
    auto& p = s.pattern(i);
    Clear_Profile_Record(p);
    Clear_Profile_Extra(s.info(i));
    p.Npts = static_cast<int>(x.size());
    p.X_Min = *std::min_element(x.begin(), x.end());
    p.X_Max = *std::max_element(x.begin(), x.end());
    p.X = std::move(x);
    p.Y = std::move(y);
    p.Sigma = std::move(sigma);
    p.Title = "small one";
    p.Scattering_Variable = "2theta";
    return p;
  }
  static void peaks(std::vector<std::array<float, 3>> v) {
    PKB_TYPE& p = lists().peak_list;
    p.np = static_cast<int>(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) p.x[k] = v[k][0], p.y[k] = v[k][1], p.w[k] = v[k][2];
  }
  static void profile1_names() {
    store().info(1).file_dir = "/data/runs";
    store().info(1).file_name = "pbso4.two.dat";
    store().pattern(1).Instrument = "FreeFormat";
  }
};

TEST_F(ExportTest, FreeFormatResamplesLikeScipyAndReadsBack) {
  vireo_test::format_answer = 9;
  Open_Data_Files(vireo_test::data("nacl01.dat"));
  ASSERT_EQ(store().num_profiles, 1);
  kit::test::queue_file((folder_ / "nacl").string());  // ".dat" appended
  answer_boxes(1);  // its points are not evenly spaced: the box says they were interpolated
  Export_Free_Format();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("nacl.dat: the pattern's points are not evenly spaced"), std::string::npos) << boxes()[0];
  const auto lines = read_lines(folder_ / "nacl.dat");
  std::ifstream oracle(vireo_test::data("export.oracle"));
  double xmin = 0, step = 0, xmax = 0;
  int n = 0;
  oracle >> xmin >> step >> xmax >> n;
  ASSERT_EQ(lines.size(), 1u + (n + 9) / 10);
  std::istringstream head(lines[0]);
  double a = 0, b = 0, c = 0;
  head >> a >> b >> c;
  EXPECT_NEAR(a, xmin, 1e-6);
  EXPECT_NEAR(b, step, 1e-6);
  // The last angle is the one the written step gives, where the readers
  // put the last point.
  EXPECT_NEAR(c, a + (n - 1) * b, 1e-6);
  EXPECT_NEAR(c, xmax, 0.01 * step);
  EXPECT_EQ(lines[0].substr(45, 2), "  ");  // 3(1x,f14.6),2x then the title
  // Largest value 66424: F8.1, ten to a line.
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(lines[1].substr(6, 1), ".");
  std::vector<double> want(static_cast<std::size_t>(n));
  for (double& v : want) oracle >> v;
  std::vector<double> got;
  for (std::size_t l = 1; l < lines.size(); ++l)
    for (std::size_t k = 0; k + 8 <= lines[l].size(); k += 8) got.push_back(std::stod(lines[l].substr(k, 8)));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 0.05 + 2e-6 * std::fabs(want[k])) << k;
  // The library's free-format reader takes the file back.
  DIFFRACTION_PATTERN_TYPE back;
  dp::Read_Pattern_File((folder_ / "nacl.dat").string(), back, "FreeFormat");
  ASSERT_EQ(back.Npts, n);
  EXPECT_NEAR(back.X[1] - back.X[0], step, 1e-5);
  EXPECT_NEAR(back.Y[n / 2], want[static_cast<std::size_t>(n / 2)], 0.05 + 1e-4);
}

TEST_F(ExportTest, FreeFormatFieldsEdgesAndRefusals) {
  struct Case {
    std::vector<float> y;
    const char* first_value;  // the first field of line 2
  };
  const Case cases[] = {{{99.4f, 1.0f}, " 99.4000"}, {{99.6f, 1.0f}, "  99.600"}, {{999.0f, 9999.4f}, "  999.00"},
                        {{-5.0f, -2.0f}, "    -5.0"}, {{12.0f, 10000.0f}, "    12.0"}};
  for (const Case& c : cases) {
    Empty_Store();
    add({10.0f, 11.0f}, c.y);
    kit::test::queue_file((folder_ / "two.dat").string());
    if (fs::exists(folder_ / "two.dat")) kit::test::queue_answer(kit::test::Answer::Yes);
    Export_Free_Format();
    const auto lines = read_lines(folder_ / "two.dat");
    ASSERT_EQ(lines.size(), 2u);  // two points: the header and one line
    EXPECT_EQ(lines[0], "      10.000000       1.000000      11.000000  small one");
    EXPECT_EQ(lines[1].substr(0, 8), c.first_value) << c.y[0];
  }
  // 99.6 rounds to 100: F8.3; 99.4 to 99: F8.4.
  Empty_Store();
  add({10.0f, 11.0f}, {99.6f, 1.0f});
  kit::test::queue_file((folder_ / "p.dat").string());
  Export_Free_Format();
  EXPECT_EQ(read_lines(folder_ / "p.dat")[1], "  99.600   1.000");

  // An existing file and No: untouched.  Another extension is kept.
  kit::test::queue_file((folder_ / "p.dat").string());
  kit::test::queue_answer(kit::test::Answer::No);
  store().pattern(1).Y = {5.0f, 6.0f};
  Export_Free_Format();
  EXPECT_EQ(read_lines(folder_ / "p.dat")[1], "  99.600   1.000");
  kit::test::queue_file((folder_ / "p.txt").string());
  Export_Free_Format();
  EXPECT_TRUE(fs::exists(folder_ / "p.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "p.txt.dat"));

  // One point, no step; nothing displayed: a message and no file.
  Empty_Store();
  add({10.0f}, {3.0f});
  kit::test::queue_file((folder_ / "one.dat").string());
  answer_boxes(2);
  Export_Free_Format();
  plot().Profile_Shown[0] = false;
  Export_Free_Format();
  EXPECT_FALSE(fs::exists(folder_ / "one.dat"));
  const auto b = boxes();
  ASSERT_GE(b.size(), 2u);
  EXPECT_EQ(b[b.size() - 2], "Number of Points to Save was Wrong!");
  EXPECT_EQ(b.back(), "No profile is displayed: there is nothing to export!");
}

// Counts of 100000 and more are written whole after a blank, and the export
// opens again in the program as the pattern it was: f8.1 alone ran them
// together ("108579.0153815.0" for the real cime.dat, refused by the
// reader), and filled those of 1000000 and more with asterisks, so that
// nothing was written, the box saying only "Unable to write ...".  A file
// that cannot be written says why in the box.
TEST_F(ExportTest, FreeFormatOfLargeCountsOpensAgain) {
  for (const float factor : {1.0f, 10.0f, 1000.0f}) {
    SCOPED_TRACE(factor);
    Empty_Store();
    vireo_test::format_answer = 1;
    Open_Data_Files(vireo_test::data("cime.dat"));
    ASSERT_EQ(store().num_profiles, 1);
    const std::vector<float> x = store().pattern(1).X;
    std::vector<float> y = store().pattern(1).Y;
    for (float& v : y) v *= factor;
    store().pattern(1).Y = y;
    ASSERT_GT(*std::max_element(y.begin(), y.end()), 167000.0f * factor);
    kit::test::clear_transcript();
    const fs::path out = folder_ / ("cime_" + std::to_string(static_cast<int>(factor)) + ".dat");
    kit::test::queue_file(out.string());
    Export_Free_Format();
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    Empty_Store();
    Open_Data_Files(out.string());
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    ASSERT_EQ(store().num_profiles, 1);
    const auto& back = store().pattern(1);
    ASSERT_EQ(back.Npts, static_cast<int>(y.size()));
    for (std::size_t k = 0; k < y.size(); ++k) {
      ASSERT_NEAR(back.X[k], x[k], 1e-4) << k;
      ASSERT_NEAR(back.Y[k], y[k], 0.05 + 1e-7 * y[k]) << k;
    }
  }
  // Onto a full device: the box gives the reason.
  ASSERT_TRUE(brtl_test::make_full_device((folder_ / "full.dat").string()));
  kit::test::clear_transcript();
  kit::test::queue_file((folder_ / "full.dat").string());
  kit::test::queue_answer(kit::test::Answer::Yes);
  answer_boxes(1);
  Export_Free_Format();
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "Unable to write Free Format Pattern File!\rError writing file " +
                                (folder_ / "full.dat").string() + ": No space left on device");
  // The run's last line gives the reason too (it named the file alone).
  const std::string reason = " => Error writing file " + (folder_ / "full.dat").string() + ": No space left on device\n";
  EXPECT_EQ(brtl_test::end_of_run_line(), reason);
  // So does the XYS export's, written line by line.
  kit::test::clear_transcript();
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  kit::test::queue_file((folder_ / "full.dat").string());
  kit::test::queue_answer(kit::test::Answer::Yes);
  answer_boxes(1);
  Export_XYS();
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "Unable to write XY Pattern File!\rError writing file " + (folder_ / "full.dat").string() +
                                ": No space left on device");
  EXPECT_EQ(brtl_test::end_of_run_line(), reason);
}

TEST_F(ExportTest, XysExportSubtractsTheLineAndReadsBackAsXysigma) {
  vireo_test::format_answer = 1;
  Open_Data_Files(vireo_test::data("neutron.dat"));
  ASSERT_EQ(store().num_profiles, 1);
  const auto& p = store().pattern(1);
  ASSERT_FALSE(p.Sigma.empty());
  kit::test::queue_dialog(dialog_export_xys, {{1674, "20"}, {1681, "30"}, {1685, "0.5"}, {1686, "-3"}}, 1);
  const std::string name = (folder_ / "n").string();
  kit::test::queue_file(name);
  Export_XYS();
  const auto lines = read_lines(name + ".xys");
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[0], "XYDATA");
  // (the title without the blank its reader kept after the range line)
  EXPECT_EQ(lines[1], "TITLE: " + std::string(brtl::trim(p.Title.tstr())));
  EXPECT_EQ(lines[2], "! File saved from Vireo-2006");
  EXPECT_EQ(lines[3], "! File name: " + name + ".xys");
  EXPECT_EQ(lines[4], "! Scattering variable: 2theta");
  EXPECT_EQ(lines[5], "! 2theta     Intensity");
  // 2theta 20..30 inclusive at step 0.05: 201 points.
  EXPECT_EQ(lines.size(), 6u + 201u);
  // x and y in f14.4, 2x, f16.4; the sigma in 16 columns or more, with
  // the decimals that hold it to six significant digits.
  EXPECT_GE(lines[6].size(), 14u + 2u + 32u);
  EXPECT_EQ(lines[6][14 + 2 + 16], ' ');
  DIFFRACTION_PATTERN_TYPE back;
  dp::Read_Pattern_File(name + ".xys", back, "XYSIGMA");
  ASSERT_EQ(back.Npts, 201);
  const std::size_t k0 = 200;  // 2theta 20 in the loaded pattern
  for (std::size_t k : {std::size_t{0}, std::size_t{100}, std::size_t{200}}) {
    const float x = p.X[k0 + k];
    EXPECT_NEAR(back.X[k], x, 1e-4);
    EXPECT_NEAR(back.Y[k], p.Y[k0 + k] - (0.5f * x - 3.0f), 1e-4);
    std::istringstream l(lines[6 + k]);
    double xx, yy, ss;
    l >> xx >> yy >> ss;
    EXPECT_NEAR(ss, std::sqrt(p.Sigma[k0 + k]), 1e-6 * std::sqrt(p.Sigma[k0 + k]));
  }

  // Xmin above Xmax: the header only; a profile without sigma writes the
  // counting sigma of each intensity (the square root of 4 counts).
  Empty_Store();
  add({1.0f, 2.0f}, {4.0f, 5.0f});
  kit::test::queue_dialog(dialog_export_xys, {{1674, "3"}, {1681, "0"}}, 1);
  kit::test::queue_file((folder_ / "h.xys").string());
  Export_XYS();
  EXPECT_EQ(read_lines(folder_ / "h.xys").size(), 6u);
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  kit::test::queue_file((folder_ / "s.xys").string());
  Export_XYS();
  const auto s = read_lines(folder_ / "s.xys");
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[6], "        1.0000            4.0000          2.0000");
  // Cancel in the dialog: no file dialog, nothing written.
  kit::test::queue_dialog(dialog_export_xys, {}, 2);
  Export_XYS();
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The sigmas of a G(r) (below 0.001, and some below the 4 decimals of the
// field) and of counts, and a G below the 4 decimals, are written so that
// they read back as the profile holds them: never 0, never the variance of
// 1 of a point without one.
TEST_F(ExportTest, XysExportKeepsSmallSigmas) {
  const std::vector<float> sigma = {0.059669f, 0.000043f, 0.0000043f, 1.234567e-14f, 7.745967f, 1234.5678f};
  std::vector<float> x, y, variance;
  for (std::size_t k = 0; k < sigma.size(); ++k) {
    x.push_back(1.0f + 0.01f * static_cast<float>(k));
    y.push_back(-0.000859f);
    variance.push_back(sigma[k] * sigma[k]);
  }
  add(x, y, variance);
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  const std::string name = (folder_ / "g.xys").string();
  kit::test::queue_file(name);
  Export_XYS();
  const auto lines = read_lines(name);
  ASSERT_EQ(lines.size(), 6u + sigma.size());
  EXPECT_EQ(lines[6], "        1.0000           -0.000859          0.059669");
  EXPECT_EQ(lines[7], "        1.0100           -0.000859          0.000043");
  EXPECT_EQ(lines[8], "        1.0200           -0.000859          0.0000043");
  EXPECT_EQ(lines[9], "        1.0300           -0.000859    1.234567e-14");
  EXPECT_EQ(lines[10], "        1.0400           -0.000859          7.74597");
  EXPECT_EQ(lines[11], "        1.0500           -0.000859       1234.5677");
  DIFFRACTION_PATTERN_TYPE back;
  dp::Read_Pattern_File(name, back, "XYSIGMA");
  ASSERT_EQ(back.Npts, static_cast<int>(sigma.size()));
  for (std::size_t k = 0; k < sigma.size(); ++k) {
    EXPECT_NEAR(std::sqrt(back.Sigma[k]), sigma[k], 1e-6f * sigma[k]) << lines[6 + k];
    EXPECT_NEAR(back.Y[k], y[k], 1e-6f * std::fabs(y[k])) << lines[6 + k];
  }
  // A variance beyond single precision is no sigma to write: the export is
  // refused, not written with "inf".
  Empty_Store();
  add({1.0f, 2.0f}, {4.0f, 5.0f}, {std::numeric_limits<float>::infinity(), 1.0f});
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  kit::test::queue_file((folder_ / "inf.xys").string());
  answer_boxes(1);
  Export_XYS();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "inf.xys"));
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().find("Unable to write XY Pattern File!"), std::string::npos) << boxes().back();
}

// After 2theta -> Q the file says the values are Q, and reads back so; the
// profile keeps 2theta as its variable of origin.
TEST_F(ExportTest, XysExportNamesTheSpaceTheValuesAreIn) {
  auto& p = add({20.0f, 40.0f, 60.0f}, {1.0f, 2.0f, 3.0f});
  p.Wavelengths[0] = p.Wavelengths[1] = 1.5406f;
  store().present_xspace = "2theta";
  bool failed = false;
  std::string message;
  Change_Xspace("q-space", failed, message);
  ASSERT_FALSE(failed) << message;
  ASSERT_EQ(store().present_xspace, "q-space");
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  const std::string name = (folder_ / "q.xys").string();
  kit::test::queue_file(name);
  Export_XYS();
  const auto lines = read_lines(name);
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[4], "! Scattering variable: q-space");
  EXPECT_EQ(lines[5], "! q-space     Intensity");
  EXPECT_EQ(store().pattern(1).Scattering_Variable, "2theta");
  DIFFRACTION_PATTERN_TYPE back;
  dp::Read_Pattern_File(name, back, "XYSIGMA");
  EXPECT_EQ(back.Scattering_Variable, "q-space");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A pattern exported in d, Q or s opens again through the opener: into the
// window it was written from (the same space) and into an empty window,
// whose space it then sets.
TEST_F(ExportTest, XysExportInDQOrSOpensAgain) {
  struct Case {
    const char* target;
    const char* written;
    const char* label;
  } cases[] = {{"d-space", "d-spacing", "d-spacing (\u00C5)"},
               {"q-space", "q-space", "Q (\u00C5-1)"},
               {"s-space", "s-space", "s (\u00C5-1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Empty_Store();
    Set_Plot_Mode_None();
    auto& p = add({20.0f, 40.0f, 60.0f}, {1.0f, 2.0f, 3.0f}, {1.0f, 4.0f, 9.0f});
    p.Wavelengths[0] = p.Wavelengths[1] = 1.5406f;
    store().present_xspace = "2theta";
    bool failed = false;
    std::string message;
    Change_Xspace(c.target, failed, message);
    ASSERT_FALSE(failed) << message;
    const std::vector<float> x = store().pattern(1).X, y = store().pattern(1).Y;
    kit::test::queue_dialog(dialog_export_xys, {}, 1);
    const std::string name = (folder_ / (std::string(c.target) + ".xys")).string();
    kit::test::queue_file(name);
    Export_XYS();
    const auto lines = read_lines(name);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[4], std::string("! Scattering variable: ") + c.written);
    // Into the window of the same space.
    Open_Data_Files(name);
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    ASSERT_EQ(store().num_profiles, 2);
    // The values as written, four decimals.
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(store().pattern(2).X[k], x[k], 5e-5f);
      EXPECT_EQ(store().pattern(2).Y[k], y[k]);
    }
    // Into an empty window, which takes the file's space.
    Empty_Store();
    Set_Plot_Mode_None();
    Open_Data_Files(name);
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    ASSERT_EQ(store().num_profiles, 1);
    EXPECT_EQ(store().present_xspace.trimmed(), c.written);
    EXPECT_EQ(store().x_axis_label.trimmed(), c.label);
    // And once more into the window it set.
    Open_Data_Files(name);
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_EQ(store().num_profiles, 2);
  }
}

TEST_F(ExportTest, BackgroundPointsFile) {
  bool error = false;
  std::string message;
  Save_Background_File(error, message);
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "No background points has been selected");
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  PKB_TYPE& b = lists().Background_Points;
  b.np = 2;
  b.x[0] = 12.5f, b.y[0] = 100.25f, b.x[1] = 2.5f, b.y[1] = -3.0f;  // not sorted
  kit::test::queue_file("");
  Save_Background_File(error, message);
  EXPECT_EQ(message, "Cancelled");
  const std::string name = (folder_ / "background.bgr").string();
  kit::test::queue_file(name);
  Save_Background_File(error, message);
  EXPECT_FALSE(error);
  EXPECT_EQ(message, name);
  EXPECT_EQ(read_lines(name), (std::vector<std::string>{"! Data file : /data/runs/pbso4.two.dat",
                                                        "! Format    : FreeFormat",
                                                        "! Position      Background_value",
                                                        "       12.50000      100.25000",
                                                        "        2.50000       -3.00000"}));
  // 400 points: 403 lines; an existing file and No keeps it.
  b.np = 400;
  kit::test::queue_file(name);
  kit::test::queue_answer(kit::test::Answer::Yes);
  Save_Background_File(error, message);
  EXPECT_EQ(read_lines(name).size(), 403u);
  kit::test::queue_file(name);
  kit::test::queue_answer(kit::test::Answer::No);
  b.np = 1;
  Save_Background_File(error, message);
  EXPECT_EQ(message, "Cancelled");
  EXPECT_EQ(read_lines(name).size(), 403u);
  const auto q = kit::test::transcript_lines();
  EXPECT_NE(std::find_if(q.begin(), q.end(),
                         [](const std::string& l) {
                           return l.find("title=\"Over Write this file?\" text=\"The file exist,\\rDo you want overwrite it?\"") !=
                                  std::string::npos;
                         }),
            q.end());
}

TEST_F(ExportTest, PeakFileAndOstrumInput) {
  std::string message, out = "x";
  bool error = false;
  for (const char* f : {"FreeFormat", "ostrumFormat", "PelkinFormat", "GarganeyFormat", "MarlowFormat"}) {
    Save_Peaks_File(f, error, message, &out);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, "No peaks has been selected");
    EXPECT_EQ(out, "");
  }
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  store().pattern(1).Wavelengths[0] = 1.5406f;
  peaks({{28.4f, 1500.5f, 20.0f}, {47.3f, 800.0f, 18.25f}});
  Save_Peaks_File("Unknown", error, message);
  EXPECT_EQ(message, "File format unknow!");

  kit::test::queue_file((folder_ / "peak.aps").string());
  Save_Peaks_File("FreeFormat", error, message, &out);
  EXPECT_FALSE(error);
  EXPECT_EQ(out, "");  // the free-format writer names no program input
  EXPECT_EQ(read_lines(folder_ / "peak.aps"),
            (std::vector<std::string>{"! Data file : /data/runs/pbso4.two.dat", "! Format    : FreeFormat",
                                      "! peak_position   peak_intensity    peak_background",
                                      "       28.40000     1500.50000       20.00000",
                                      "       47.30000      800.00000       18.25000"}));
  // A peak of 10^8 counts or more fills its f15.5 field: written whole
  // after a blank, not joined to the position before it.
  peaks({{28.4f, 123456792.0f, 20.0f}});
  kit::test::queue_file((folder_ / "strong.aps").string());
  Save_Peaks_File("FreeFormat", error, message, &out);
  EXPECT_FALSE(error);
  EXPECT_EQ(read_lines(folder_ / "strong.aps").back(), "       28.40000 123456792.00000       20.00000");
  peaks({{28.4f, 1500.5f, 20.0f}, {47.3f, 800.0f, 18.25f}});

  EXPECT_EQ(peak_file_date(), " 3/ 5/2007 at  7: 5: 9 " + std::string(7, ' '));  // 30 characters
  store().info(1).header_line = "Fe2O3 SPGR: R -3 c CELL: 5.03 5.03 13.74 90 90 120";
  store().present_xspace = "d-spacing";
  kit::test::queue_dialog(dialog_ostrum, {{1572, "1"}, {1574, "1"}}, 1);
  kit::test::queue_file((folder_ / "o.sat").string());
  Save_Peaks_File("ostrumFormat", error, message, &out);
  EXPECT_FALSE(error) << message;
  EXPECT_EQ(out, (folder_ / "o.sat").string());
  EXPECT_EQ(read_lines(folder_ / "o.sat"),
            (std::vector<std::string>{"! Input file for OSTRUM",
                                      "! created by Vireo-2006: 3/ 5/2007 at  7: 5: 9",
                                      "! Data file : /data/runs/pbso4.two.dat",
                                      "TITLE Fe2O3 SPGR: R -3 c",
                                      "SPGR     R -3 c CELL: 5.03 5.03 13.74 90 90 120",
                                      "CELL       5.03000   5.03000  13.74000   90.0000   90.0000  120.0000",
                                      "LONG-OUTPUT",
                                      "K_COMMENSURATE",
                                      "CWTOL        1.54060    0.300",  // both fields keep their leading blanks
                                      "K_RANGE    0.0  0.5    0.0  0.5    0.0  0.5",
                                      "K_DIV         100         100         100",
                                      "! peak_position  peak_intensity  peak_background",
                                      "D_LIST      2",
                                      "       28.40000     1500.50000       20.00000",
                                      "       47.30000      800.00000       18.25000"}));
  // The cell of the title as the form takes it: an edge of 1000 A or more
  // filled its f10.5 field and ran into the one before it (10000 gave
  // asterisks, written to the file as they stood); a cell that is none
  // keeps the default one.
  struct Cell {
    const char* title;
    const char* line;
  } cells[] = {
      {"x CELL: 5 1000 10000 90 90 90", "CELL       5.00000 1000.00000 10000.00000   90.0000   90.0000   90.0000"},
      {"x CELL: 5 5 1e30 90 90 90", "CELL       5.50000   5.50000   6.00000   90.0000   90.0000   90.0000"},
      {"x CELL: nan 5 5 90 90 90", "CELL       5.50000   5.50000   6.00000   90.0000   90.0000   90.0000"},
      {"x CELL: 5 5 5 90 90 180", "CELL       5.50000   5.50000   6.00000   90.0000   90.0000   90.0000"},
  };
  int n = 0;
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.title);
    store().info(1).header_line = c.title;
    const auto sat = folder_ / ("c" + std::to_string(++n) + ".sat");
    kit::test::queue_dialog(dialog_ostrum, {}, 1);
    kit::test::queue_file(sat.string());
    Save_Peaks_File("ostrumFormat", error, message, &out);
    EXPECT_FALSE(error) << message;
    const auto l = read_lines(sat);
    ASSERT_GT(l.size(), 5u);
    EXPECT_EQ(l[5], c.line);
  }
  // Another x-space: no list keyword, the peaks all the same.
  store().present_xspace = "Energy";
  kit::test::queue_dialog(dialog_ostrum, {}, 1);
  kit::test::queue_file((folder_ / "e.sat").string());
  Save_Peaks_File("ostrumFormat", error, message, &out);
  const auto e = read_lines(folder_ / "e.sat");
  ASSERT_EQ(e.size(), 13u);
  EXPECT_EQ(e[6], "SHORT-OUTPUT");
  EXPECT_EQ(e[10], "! peak_position  peak_intensity  peak_background");
  EXPECT_EQ(e[11], "       28.40000     1500.50000       20.00000");
  // Cancel in the dialog.
  kit::test::queue_dialog(dialog_ostrum, {}, 2);
  Save_Peaks_File("ostrumFormat", error, message, &out);
  EXPECT_EQ(message, "Cancelled");
  EXPECT_TRUE(error);
}

TEST_F(ExportTest, IndexingProgramInputs) {
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  store().pattern(1).Title = "PbSO4 run";
  std::vector<std::array<float, 3>> v;
  for (int k = 0; k < 25; ++k) v.push_back({10.0f + k, 100.0f + k, 5.0f});
  peaks(v);
  lists().radiation_choice = 4;
  bool error = false;
  std::string message, out;

  // Pelkin06: 25 peaks, 20 lines used.
  kit::test::queue_dialog(dialog_pelkin, {{1384, "20"}}, 1);
  kit::test::queue_file((folder_ / "pbso4.two.pelkin").string());
  Save_Peaks_File("PelkinFormat", error, message, &out);
  EXPECT_FALSE(error) << message;
  const auto p = read_lines(out);
  ASSERT_EQ(p.size(), 10u + 25u);
  EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 11),
            (std::vector<std::string>{
                "# Input file for WPELKIN06",
                "# created by Vireo-2006: 3/ 5/2007 at  7: 5: 9",
                "! DATA FILE: pbso4.two.dat",
                "! INSTRM: FreeFormat",
                "! WAVE:   1.78892  1.79285  0.50000",
                " PbSO4 run",
                "  20   2   1   1   1   1   0   0                      ! N,ITYPE,JC,JT,JH,JO,JM,JTR",
                "  25.0  25.0  25.0      0.0   2500.0  90.0 125.0      ! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX",
                "  1.78892    0.000    0.000    0.000                  ! WAVE,POIMOL,DENS,DELDEN",
                "    0.030   10.000   0   0   1   0   2                ! EPS,FOM, N_IMP, ZERO_search, "
                "ZERO_refinement, PELKIN06_OPTION, ISUP",
                "      10.00000         100.000           5.000"}));
  const auto starts = kit::test::transcript_lines();
  EXPECT_NE(std::find_if(starts.begin(), starts.end(),
                         [](const std::string& l) { return l.find("title=\"Pelkin06 Data File\"") != std::string::npos; }),
            starts.end());

  // Garganey15 with wavelength 0: "9", then the zero-shift line.
  kit::test::queue_dialog(dialog_garganey, {{1594, ""}, {1598, "0"}}, 1);
  kit::test::queue_file((folder_ / "g.garganey").string());
  Save_Peaks_File("GarganeyFormat", error, message, &out);
  auto g = read_lines(out);
  ASSERT_EQ(g.size(), 3u + 25u + 2u);
  EXPECT_EQ(g[0], "Garganey input parameters");
  EXPECT_EQ(g[1], "9");
  EXPECT_EQ(g[2], "   0.00000   4.00000  14.00000   0.00000");
  EXPECT_EQ(g[3], "  10.00000");
  EXPECT_EQ(g[28], "0.0 ");
  EXPECT_EQ(g[29], "END");
  EXPECT_EQ(kit::test::dialog_field(dialog_garganey, 1598), "");  // unloaded after use
  kit::test::queue_dialog(dialog_garganey, {}, 1);
  kit::test::queue_file((folder_ / "g2.garganey").string());
  Save_Peaks_File("GarganeyFormat", error, message, &out);
  g = read_lines(out);
  EXPECT_EQ(g[0], "PbSO4 run");
  EXPECT_EQ(g[1], "00 4 0 0 0 3.00 4.50   1.79278 000 3 6 6 6 0");

  // Marlow90: Beta_max and F.O.M. 0 leave their lines out; CEM 0 becomes 20.
  kit::test::queue_dialog(dialog_marlow, {{1609, "0"}, {1613, "0"}, {1607, "0"}, {1606, "1"}}, 1);
  kit::test::queue_file((folder_ / "m.inp").string());
  Save_Peaks_File("MarlowFormat", error, message, &out);
  const auto m = read_lines(out);
  ASSERT_EQ(m.size(), 4u + 25u + 6u);
  EXPECT_EQ(m[2], "! WAVE:   1.78892  1.79285  0.50000");
  EXPECT_EQ(m[3], "PbSO4 run");
  EXPECT_EQ(m[4], "      10.00000     100.00000       5.00000");
  EXPECT_EQ(std::vector<std::string>(m.end() - 6, m.end()),
            (std::vector<std::string>{" ", "  CHOICE=4,", "  WAVE= 1.78892,", "  VOL=  1500.,", "  CEM=  20.,", "  END*"}));
}

// Pelkin06 and Marlow90 index with the wavelength of the peaks: a pattern
// that holds none (an XY file) opened their dialogs with 0, and OK wrote
// "WAVE 0.00000" (Marlow90 refuses its file, Pelkin06 takes 1.5406 A in
// its place).  A wavelength that is none or beyond the bound is asked for
// again with a box that says why; the one typed then is written on both
// wavelength lines.  Cancel there writes nothing.
TEST_F(ExportTest, IndexingInputsAskForTheWavelengthAPatternLacks) {
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  peaks({{28.4f, 1500.5f, 20.0f}, {47.3f, 800.0f, 18.25f}});
  lists().radiation_choice = 1;  // the pattern's own: none
  struct Program {
    const char* format;
    int dialog, field;
    const char* name;
    const char* file;
    const char* wave;  // the line of the parameters that holds the wavelength
  };
  const Program programs[] = {
      {"PelkinFormat", dialog_pelkin, 1373, "Pelkin06", "w.pelkin",
       "  1.54060    0.000    0.000    0.000                  ! WAVE,POIMOL,DENS,DELDEN"},
      {"MarlowFormat", dialog_marlow, 1611, "Marlow90", "w.inp", "  WAVE= 1.54060,"}};
  struct Typed {
    const char* text;
    const char* why;
  };
  const Typed typed[] = {{"", "the pattern holds no wavelength"},
                         {"0", "the pattern holds no wavelength"},
                         {"-1.5406", "the wavelength -1.5406 A is none"},
                         {"1000", "the wavelength 1000 A is none"}};
  for (const Program& p : programs)
    for (const Typed& t : typed) {
      SCOPED_TRACE(std::string(p.name) + " \"" + t.text + "\"");
      kit::test::clear_transcript();
      const fs::path file = folder_ / p.file;
      fs::remove(file);
      std::vector<std::pair<int, std::string>> first;
      if (*t.text) first.push_back({p.field, t.text});
      kit::test::queue_dialog(p.dialog, first, 1);
      answer_boxes(1);
      kit::test::queue_dialog(p.dialog, {{p.field, "1.5406"}}, 1);
      kit::test::queue_file(file.string());
      bool error = true;
      std::string message, out;
      Save_Peaks_File(p.format, error, message, &out);
      EXPECT_FALSE(error) << message;
      EXPECT_EQ(boxes(), std::vector<std::string>{std::string(p.name) + " needs the wavelength of the peaks: " + t.why +
                                                  ". Type it (above 0, at most 100 A) or Cancel."});
      const auto l = read_lines(file);
      EXPECT_NE(std::find(l.begin(), l.end(), "! WAVE:   1.54060  1.54060  1.00000"), l.end());
      EXPECT_NE(std::find(l.begin(), l.end(), p.wave), l.end());
      EXPECT_EQ(kit::test::pending_answers(), 0u);
    }
  // Cancel when asked again: nothing is written.
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const fs::path file = folder_ / p.file;
    fs::remove(file);
    kit::test::queue_dialog(p.dialog, {}, 1);
    answer_boxes(1);
    kit::test::queue_dialog(p.dialog, {}, 2);
    bool error = false;
    std::string message, out;
    Save_Peaks_File(p.format, error, message, &out);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, "Cancelled");
    EXPECT_FALSE(fs::exists(file));
  }
  // A pattern's own wavelength opens the dialogs with it: nothing is asked.
  store().pattern(1).Wavelengths[0] = 2.4f;
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    kit::test::clear_transcript();
    kit::test::queue_dialog(p.dialog, {}, 1);
    kit::test::queue_file((folder_ / p.file).string());
    bool error = true;
    std::string message, out;
    Save_Peaks_File(p.format, error, message, &out);
    EXPECT_FALSE(error) << message;
    EXPECT_TRUE(boxes().empty());
    const auto l = read_lines(folder_ / p.file);
    EXPECT_NE(std::find(l.begin(), l.end(), "! WAVE:   2.40000  2.40000  1.00000"), l.end());
  }
}

// Values the indexing programs take that filled their fields: an edge limit
// of 1000 A (f6.1) and a volume limit of 10^6 A^3 (f9.1) ran into the field
// before them, a molar weight of 10^4 (f8.3), a wavelength of 100 A (f8.5,
// on the "! WAVE:" line and the parameter line) and a Marlow volume of 10^6 (f7.0) gave asterisks, and the file was not
// written.  They are written whole; the numbers of each line read in free
// format give them back.
TEST_F(ExportTest, IndexingProgramInputsWithWideValues) {
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  std::vector<std::array<float, 3>> v;
  for (int k = 0; k < 12; ++k) v.push_back({10.0f + k, 100.0f + k, 5.0f});
  peaks(v);
  store().pattern(1).Wavelengths[0] = 100.0f;  // the pattern's own wavelength
  lists().radiation_choice = 1;
  bool error = false;
  std::string message, out;
  auto numbers = [](const std::string& line) {
    std::istringstream in(line.substr(0, line.find('!')));
    std::vector<double> r;
    for (double x; in >> x;) r.push_back(x);
    return r;
  };
  kit::test::queue_dialog(dialog_pelkin, {{1384, "12"}, {1366, "1000"}, {1367, "1000"}, {1368, "25"}, {1369, "90"},
                                          {1370, "125"}, {1371, "-100000"}, {1372, "1000000"}, {1373, "100"},
                                          {1374, "20000"}, {1375, "1.5"}, {1376, "0.1"}},
                          1);
  kit::test::queue_file((folder_ / "wide.pelkin").string());
  Save_Peaks_File("PelkinFormat", error, message, &out);
  EXPECT_FALSE(error) << message;
  const auto p = read_lines(out);
  ASSERT_GE(p.size(), 9u);
  EXPECT_EQ(numbers(p[4].substr(8)), (std::vector<double>{100, 100, 1})) << p[4];
  EXPECT_EQ(numbers(p[7]), (std::vector<double>{1000, 1000, 25, -100000, 1000000, 90, 125})) << p[7];
  EXPECT_EQ(numbers(p[8]), (std::vector<double>{100, 20000, 1.5, 0.1})) << p[8];

  kit::test::queue_dialog(dialog_marlow, {{1608, "1000000"}, {1611, "100"}}, 1);
  kit::test::queue_file((folder_ / "wide.inp").string());
  Save_Peaks_File("MarlowFormat", error, message, &out);
  EXPECT_FALSE(error) << message;
  const auto m = read_lines(out);
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(numbers(m[2].substr(8)), (std::vector<double>{100, 100, 1})) << m[2];
  EXPECT_NE(std::find(m.begin(), m.end(), "  WAVE= 100.00000,"), m.end());
  EXPECT_NE(std::find(m.begin(), m.end(), "  VOL= 1000000.,"), m.end());

  // Peaks of 10^6 counts filled the f12.5 intensity of the Marlow file with
  // asterisks (Marlow takes intensities to 10^7), and of 10^8 ran the
  // intensity into the position in the f15.5 columns of the Ostrum file,
  // which reads the position alone.
  struct Peaks {
    const char* format;
    const char* file;
    float intensity;
  };
  for (const Peaks& c : {Peaks{"MarlowFormat", "strong.inp", 2.5e6f}, Peaks{"MarlowFormat", "strong2.inp", -9.5e6f},
                         Peaks{"ostrumFormat", "strong.sat", 2.5e8f}}) {
    std::vector<std::array<float, 3>> strong;
    for (int k = 0; k < 12; ++k) strong.push_back({10.0f + k, c.intensity + 16.0f * k, 5.0f});
    peaks(strong);
    kit::test::queue_dialog(std::string(c.format) == "MarlowFormat" ? dialog_marlow : dialog_ostrum, {}, 1);
    kit::test::queue_file((folder_ / c.file).string());
    error = false;
    Save_Peaks_File(c.format, error, message, &out);
    EXPECT_FALSE(error) << c.file << ": " << message;
    const auto l = read_lines(folder_ / c.file);
    std::vector<std::vector<double>> rows;
    for (const auto& line : l)
      if (numbers(line).size() == 3) rows.push_back(numbers(line));
    if (rows.size() != 12u) {
      ADD_FAILURE() << c.file << ": " << rows.size() << " peak lines";
      continue;
    }
    for (int k = 0; k < 12; ++k)
      EXPECT_EQ(rows[static_cast<std::size_t>(k)],
                (std::vector<double>{10.0 + k, static_cast<double>(c.intensity + 16.0f * k), 5.0}))
          << c.file << " " << k;
  }
}

// The data file's name and the titles of the peak files are text: a
// pattern read from "Fe at inf K NaN.dat" and titled "Fe at inf K" gives
// every peak file with them, the file in place and no fault of the run
// (each was refused: "Unable to write peaks data file!", status 1); a peak
// that is not finite beside them is still a fault and writes no file.
TEST_F(ExportTest, PeakFilesOfNonFiniteNamesAndTitles) {
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  store().info(1).file_name = "Fe at inf K NaN.dat";
  store().pattern(1).Title = "Fe at inf K";
  store().info(1).header_line = "Fe at inf K";
  struct Case {
    const char* format;
    int dialog;  // 0: none
    const char* file;
    std::vector<std::string> lines;  // lines of the file
    std::vector<std::pair<int, std::string>> typed = {};  // the wavelength the pattern lacks
  };
  const Case cases[] = {
      {"FreeFormat", 0, "a.aps", {"! Data file : /data/runs/Fe at inf K NaN.dat"}},
      {"ostrumFormat", dialog_ostrum, "o.sat", {"! Data file : /data/runs/Fe at inf K NaN.dat", "TITLE Fe at inf K"},
       {{1575, "1.5406"}}},
      {"PelkinFormat", dialog_pelkin, "p.pelkin", {"! DATA FILE: Fe at inf K NaN.dat", " Fe at inf K"}, {{1373, "1.5406"}}},
      {"GarganeyFormat", dialog_garganey, "g.garganey", {"Fe at inf K"}},
      {"MarlowFormat", dialog_marlow, "m.inp", {"! DATA FILE: Fe at inf K NaN.dat", "Fe at inf K"}, {{1611, "1.5406"}}},
  };
  for (const bool bad_peak : {false, true}) {
    peaks({{bad_peak ? std::nanf("") : 28.4f, 1500.5f, 20.0f}, {47.3f, 800.0f, 18.25f}});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.format) + (bad_peak ? ", a peak that is not finite" : ""));
      const fs::path file = folder_ / c.file;
      fs::remove(file);
      brtl::units::clear_write_fault();
      if (c.dialog != 0) kit::test::queue_dialog(c.dialog, c.typed, 1);
      kit::test::queue_file(file.string());
      bool error = true;
      std::string message, out;
      Save_Peaks_File(c.format, error, message, &out);
      EXPECT_EQ(error, bad_peak) << message;
      EXPECT_EQ(fs::exists(file), !bad_peak);
      EXPECT_EQ(brtl::units::write_fault_message().find("not finite") != std::string::npos, bad_peak)
          << brtl::units::write_fault_message();
      if (bad_peak || !fs::exists(file)) continue;
      const auto lines = read_lines(file);
      for (const std::string& l : c.lines) EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
    }
  }
  brtl::units::clear_write_fault();
}

// The names of the data files are text: a pattern read from "Fe at inf K
// NaN.dat" in the folder "/data/at inf K" is named in the background points
// file and the buffer file, each in place and no fault of the run (each was
// refused with status 1).
TEST_F(ExportTest, NamesOfNonFiniteWordsInTheListsAreWrittenAsText) {
  add({1.0f, 2.0f}, {1.0f, 1.0f});
  profile1_names();
  store().info(1).file_dir = "/data/at inf K";
  store().info(1).file_name = "Fe at inf K NaN.dat";
  store().info(1).file_kind = "DATA";
  PKB_TYPE& b = lists().Background_Points;
  b.np = 1;
  b.x[0] = 12.5f, b.y[0] = 100.25f;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> write;
    const char* file;
    std::string line;
  };
  const Case cases[] = {
      {"background points", [](const std::string& name) {
         kit::test::queue_file(name);
         bool error = true;
         std::string message;
         Save_Background_File(error, message);
         EXPECT_FALSE(error) << message;
       }, "texts.bgr", "! Data file : /data/at inf K/Fe at inf K NaN.dat"},
      {"buffer file", [](const std::string& name) {
         kit::test::queue_file(name);
         Save_Buffer_File();
       }, "texts.buf", "/data/at inf K/Fe at inf K NaN.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder_ / c.file;
    brtl::units::clear_write_fault();
    c.write(file.string());
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    EXPECT_TRUE(fs::exists(file));
    if (fs::exists(file)) EXPECT_EQ(read_lines(file).front(), c.line);
  }
  brtl::units::clear_write_fault();
}

}  // namespace
