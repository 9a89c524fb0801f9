// Files made of several scans or columns: the constant-time normalisation
// of multi-scan files (the written file, its window, the reload) and the
// XYY multi-column tables, read as the menu commands and the readers do.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_format.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "shell/shell.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace fs = std::filesystem;

class ScanTables : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    rd::several_scans = rd::legend_fixed = false;
    vp::settings.data_cps = false;
    vp::settings.data_cps_given = true;
    vp::error_bars = false;
  }
  bool read(const std::string& name, const std::string& text, int code, int boxes = 0) {
    write(name, text);
    return read_file(path(name), code, boxes);
  }
  static std::vector<std::string> boxes() { return lines_with("box "); }
  // The data lines of a written file: three numbers each.
  static std::vector<std::array<double, 3>> data_of(const std::string& file) {
    std::vector<std::array<double, 3>> r;
    for (const auto& l : read_lines(file)) {
      if (l.empty() || l[0] == '!') continue;
      std::array<double, 3> p{};
      std::istringstream(l) >> p[0] >> p[1] >> p[2];
      r.push_back(p);
    }
    return r;
  }
};

// A UXD scan of `count` points from `start` in steps of 0.5, `time` s a
// step; point `at` counts `value`, the others 10.
std::string uxd_scan(float start, float time, int count, int at, int value, const std::string& end = ";\n") {
  char head[256];
  std::snprintf(head, sizeof head,
                "_DRIVE = COUPLED\n_DATEMEASURED = 12-Mar-2004 10:00\n_SAMPLE= Corundum\n_START = %g\n"
                "_STEPSIZE = 0.5\n_STEPTIME = %g\n_WL1 = 1.5406\n_WL2 = 1.5444\n_WLRATIO = 0.5\n_COUNTS\n",
                start, time);
  std::string t = head;
  for (int i = 1; i <= count; ++i) t += std::to_string(i == at ? value : (i == count ? 0 : 10)) + "\n";
  return t + end;
}

TEST_F(ScanTables, NormalisationScalesMergesAndWritesBesideTheData) {
  // 0.5 s and 2 s a step, 100 points each; the scans meet at 59.5.
  const std::string two = uxd_scan(10, 0.5f, 100, 1, 40) + uxd_scan(59.5f, 2.0f, 100, 2, 40, "");
  ASSERT_TRUE(read("two.uxd", two, 56));
  ASSERT_EQ(vp::pattern_count, 2);
  rd::constant_time_normalization("CMD");
  const std::string out = path("two_INSTRM10.dat");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_FALSE(fs::exists(fs::current_path() / "two_INSTRM10.dat"));
  EXPECT_EQ(vp::pattern_count, 2);  // a command file keeps the scans
  EXPECT_TRUE(boxes().empty());

  const auto lines = read_lines(out);
  ASSERT_GE(lines.size(), 16u);
  const std::vector<std::string> golden = {
      "! file created from: two.uxd",
      "! ",
      "! DATE:              12-Mar-2004 10:00",
      "! SAMPLE:            Corundum",
      "! DIFFRACTOMETER:    ",
      "! WAVE (A):               1.54060     1.54440     0.50000",
      "! ",
      "!   Scan number       2Theta_min       2Theta_max             Step        time(sec)    npts      total_time (min)",
      "!     #  1              10.00000         59.50000          0.50000          0.50000     100                1.",
      "!     #  2              59.50000        109.00000          0.50000          2.00000     100                3.",
      "!",
      "! data are normalised to a constant acquisition time:         1.25000 sec.",
      "! total number of points     :      200",
      "! total counting time (hours):      0.1",
      "!",
      "!" + std::string(120, '-'),
  };
  for (std::size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(lines[i], golden[i]) << i;

  const auto d = data_of(out);
  ASSERT_EQ(d.size(), 199u);  // the shared angle is one point
  EXPECT_NEAR(d[0][1], 100.0, 1e-5);  // 40 * 1.25 / 0.5
  EXPECT_NEAR(d[0][2], 15.81139, 1e-5);
  EXPECT_NEAR(d[1][1], 25.0, 1e-5);  // 10 * 2.5
  EXPECT_NEAR(d[99][0], 59.5, 1e-6);
  EXPECT_NEAR(d[99][1], (0.0 + 10 * 0.625) / 2, 1e-5);  // scan 1's zero and scan 2's 10
  EXPECT_NEAR(d[99][2], (0.0 + std::sqrt(10.0) * 0.625) / 2, 1e-5);
  EXPECT_NEAR(d[100][1], 25.0, 1e-5);  // 40 * 1.25 / 2
  EXPECT_NEAR(d[100][2], 3.95285, 1e-5);
  EXPECT_NEAR(d[198][0], 109.0, 1e-6);
  EXPECT_EQ(d[198][1], 0.0);  // a zero count has a zero deviation
  EXPECT_EQ(d[198][2], 0.0);
  for (std::size_t i = 1; i < d.size(); ++i) ASSERT_GT(d[i][0], d[i - 1][0]) << i;
  // The window lists the scans.
  bool listed = false;
  for (const auto& l : kit::test::transcript_lines())
    if (l.find("      #  2              59.50000") != std::string::npos) listed = true;
  EXPECT_TRUE(listed);
}

TEST_F(ScanTables, NormalisationReloadsTheMergedPattern) {
  // Three scans of one point, 2 s, 2 s and 4 s: the mean time is 8/3 s.
  std::string scans;
  for (int k = 0; k < 3; ++k) {
    char b[512];
    std::snprintf(b, sizeof b,
                  "<scan>\n<startPosition>%d</startPosition>\n<endPosition>%d</endPosition>\n"
                  "<commonCountingTime unit=\"seconds\">%d</commonCountingTime>\n"
                  "<intensities unit=\"counts\">100</intensities>\n</scan>\n",
                  10 + k, 10 + k, k == 2 ? 4 : 2);
    scans += b;
  }
  ASSERT_TRUE(read("three.xrdml", "<xrdMeasurements>\n" + scans + "</xrdMeasurements>\n", 58));
  ASSERT_EQ(vp::pattern_count, 3);
  kit::test::queue_answer(Answer::OK);
  rd::constant_time_normalization("");
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("text=\" >> The three_INSTRM10.dat file has been created.\""), std::string::npos) << b[0];
  ASSERT_TRUE(rd::read_ok);
  ASSERT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::format_code, 1);
  EXPECT_EQ(vp::data_file_name, path("three_INSTRM10.dat"));
  ASSERT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_NEAR(y(1, 1), 133.333f, 1e-3);
  EXPECT_NEAR(y(1, 2), 133.333f, 1e-3);
  EXPECT_NEAR(y(1, 3), 66.667f, 1e-3);
  EXPECT_FLOAT_EQ(x(1, 3), 12.0f);
  EXPECT_NEAR(s(1, 1), 13.33333f, 1e-4);  // the file's sigma column
  EXPECT_EQ(read_lines(path("three_INSTRM10.dat"))[0], "! file created from: three.xrdml");
}

TEST_F(ScanTables, NormalisationOfTheXrdmlFixtureAgreesWithTheOracle) {
  const std::string src = std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/";
  fs::copy_file(src + "pbso4.xrdml", path("pbso4.xrdml"));
  ASSERT_TRUE(read_file(path("pbso4.xrdml"), 58));
  rd::constant_time_normalization("CMD");
  const auto d = data_of(path("pbso4_INSTRM10.dat"));
  std::ifstream oracle(src + "pbso4.xrdml.oracle");
  std::string word;
  int n = 0;
  double mean = 0;
  while (oracle >> word && word != "normalised") oracle.ignore(1 << 20, '\n');
  oracle >> n >> mean;
  ASSERT_EQ(d.size(), static_cast<std::size_t>(n));
  for (const auto& p : d) {
    std::array<double, 3> o{};
    oracle >> o[0] >> o[1] >> o[2];
    ASSERT_NEAR(p[0], o[0], 2e-4);
    ASSERT_NEAR(p[1], o[1], 2e-4 * std::max(1.0, o[1]));
    ASSERT_NEAR(p[2], o[2], 2e-4 * std::max(1.0, o[2]));
  }
  bool mean_line = false;
  for (const auto& l : read_lines(path("pbso4_INSTRM10.dat")))
    if (l == brtl::fmt::format_line("(a,f15.5,a)", {"! data are normalised to a constant acquisition time: ", mean,
                                                    " sec."}))
      mean_line = true;
  EXPECT_TRUE(mean_line);
}

TEST_F(ScanTables, NormalisationRefusals) {
  // Not a multi-scan file: only the message.
  ASSERT_TRUE(read("one.dat", "10 1 12\n5 6 7\n", 2));
  kit::test::queue_answer(Answer::OK);
  rd::constant_time_normalization("");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("title=\"Vireo message: constant time normalization\" text=\"This routine is adapted "
                            "for multiscans data files !\""),
            std::string::npos);
  EXPECT_EQ(vp::pattern_count, 1);

  // The output cannot be created: reported, nothing loaded.
  ASSERT_TRUE(read("two.uxd", uxd_scan(10, 1, 3, 1, 4) + uxd_scan(20, 2, 3, 1, 4, ""), 56));
  fs::create_directory(path("two_INSTRM10.dat"));
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  rd::constant_time_normalization("");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("text=\"! ERROR CREATING THE " + path("two_INSTRM10.dat") + " FILE: Is a directory !\""),
            std::string::npos)
      << boxes()[0];
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_EQ(vp::format_code, 56);

  // A scan without counting time cannot be scaled.
  rd::moniteur[1] = 0.0f;
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  rd::constant_time_normalization("CMD");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("scan #  2 is zero"), std::string::npos) << boxes()[0];

  // A name without a dot gives "_INSTRM10.dat" alone.
  ASSERT_TRUE(read("SCANS", uxd_scan(10, 1, 3, 1, 4) + uxd_scan(20, 2, 3, 1, 4, ""), 56));
  rd::constant_time_normalization("CMD");
  EXPECT_EQ(read_lines(path("_INSTRM10.dat"))[0], "! file created from: .uxd");
}

// -------------------------------------------------------------- XYY files

TEST_F(ScanTables, XyyColumnsBecomePatternsWithTheirSigmas) {
  std::string t = "Written by the XYY export\n!X\tA\tsig(A)\tB\tSIG(B)\tC\tSig(C)\n";
  for (int i = 0; i < 3; ++i) t += std::to_string(10 + i) + "\t" + std::to_string(100 + i) + "\t" + std::to_string(i + 1) + "\t\t\t\t\n";
  t += "12.5\t\t\t\t\t\t\n";  // no value: the line is skipped, the column kept
  t += "13\t103\t4\t\t\t\t\n";
  for (int i = 0; i < 2; ++i) t += std::to_string(10 + i) + "\t\t\t" + std::to_string(200 + i) + "\t0.5\t\t\n";
  t += "10\t\t\t\t\t123456789012345678\t7\n";  // cut to 16 characters
  t += "11\t\t\t\t\tx\t7\n";                    // a number that does not read
  t += "12\t\t\t\t\t300\t8";                    // no end of line
  write("t.xyy", t);
  vp::data_file_name = path("t.xyy");
  kit::test::queue_answer(kit::test::Answer::OK);
  rd::lecture_fichier_xyy();
  ASSERT_TRUE(rd::read_ok);
  // The number that does not read is told; the line without a value is not.
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("1 line(s) of " + path("t.xyy") + " without usable values left out (first at line 11)"),
            std::string::npos)
      << boxes[0];
  EXPECT_EQ(vp::Max_Patterns, 1000);
  EXPECT_EQ(vp::Max_Points, 1000);
  ASSERT_EQ(vp::pattern_count, 3);
  const int points[] = {4, 2, 2};
  const char* labels[] = {"A", "B", "C"};
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(vp::nombre_de_points[p - 1], points[p - 1]) << p;
    EXPECT_EQ(vp::data_file[p - 1].title, labels[p - 1]);
    EXPECT_TRUE(rd::sigma[p - 1]);
  }
  EXPECT_FLOAT_EQ(x(1, 4), 13.0f);
  EXPECT_FLOAT_EQ(y(1, 4), 103.0f);
  EXPECT_FLOAT_EQ(s(1, 4), 4.0f);
  EXPECT_FLOAT_EQ(y(2, 2), 201.0f);
  EXPECT_FLOAT_EQ(s(2, 1), 0.5f);
  EXPECT_FLOAT_EQ(y(3, 1), 1234567890123456.0f);
  EXPECT_FLOAT_EQ(x(3, 2), 12.0f);
  EXPECT_FLOAT_EQ(s(3, 2), 8.0f);
  EXPECT_EQ(rd::x_legend, "X");
  EXPECT_TRUE(rd::legend_fixed);
  EXPECT_TRUE(vp::error_bars);
  EXPECT_TRUE(rd::sigma_arays);
}

TEST_F(ScanTables, XyyOneColumnEmptyTitleAndLimits) {
  // One TAB: every line is pattern 1; "!" and a TAB give an empty X title.
  write("one.xyy", "!\tY\n1\t5\n2\t6\n3\t7\n");
  vp::data_file_name = path("one.xyy");
  rd::lecture_fichier_xyy();
  ASSERT_TRUE(rd::read_ok);
  ASSERT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_EQ(rd::x_legend, "");
  EXPECT_FALSE(rd::sigma[0]);

  // Points and patterns stop at the store's limits, with the reports.
  std::string many = "X\tA\n";
  for (int i = 0; i < 1001; ++i) many += std::to_string(i) + "\t1\n";
  write("many.xyy", many);
  vp::data_file_name = path("many.xyy");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  rd::lecture_fichier_xyy();
  EXPECT_TRUE(rd::read_ok);
  EXPECT_EQ(vp::nombre_de_points[0], 1000);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("line 1002: the XYY table's limit of 1000 points a pattern is reached: 1000 of the 1001 "
                            "points of pattern 1 are kept !"),
            std::string::npos)
      << boxes()[0];

  std::string wide = "X\tA\tB\n";
  for (int i = 0; i < 1001; ++i) wide += std::to_string(i) + (i % 2 ? "\t\t2\n" : "\t1\t\n");
  write("wide.xyy", wide);
  vp::data_file_name = path("wide.xyy");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  rd::lecture_fichier_xyy();
  EXPECT_EQ(vp::pattern_count, 1000);
  EXPECT_EQ(vp::data_file[999].title, "B");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("!! Max_Patterns = 1000 in Vireo.set !!"), std::string::npos) << boxes()[0];
}

TEST_F(ScanTables, XyyRefusalsLeaveTheStore) {
  ASSERT_TRUE(read("first.dat", "10 1 12\n5 6 7\n", 2));
  struct Case {
    const char* name;
    const char* text;
    std::string message;
  } cases[] = {
      {"notab.xyy", "X A\n1 2\n", path("notab.xyy") + " file contains no data !!"},
      {"gone.xyy", nullptr, " ERROR OPENING THE " + path("gone.xyy") + " FILE !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text) write(c.name, c.text);
    kit::test::clear_transcript();
    kit::test::queue_answer(Answer::OK);
    vp::data_file_name = path(c.name);
    rd::lecture_fichier_xyy();
    EXPECT_FALSE(rd::read_ok);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("text=\"" + c.message + "\""), std::string::npos) << boxes()[0];
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_EQ(vp::Max_Patterns, 15);
    EXPECT_FLOAT_EQ(y(1, 3), 7.0f);
  }
}

TEST_F(ScanTables, MenuCommandsOpenXyyAndNormalise) {
  write("menu.xyy", "X\tA\n1\t2\n");
  kit::test::queue_file(path("menu.xyy"));
  EXPECT_EQ(vireo::rw_control(109), 1);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::data_file[0].title, "A");
  // The store holds no multi-scan file.
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(609), 1);
  EXPECT_EQ(boxes().size(), 1u);
}

// The file's name, the date and the sample are text: scans read from "Fe
// at inf K.uxd" of the sample "Corundum at nan" measured on "Infinity" are
// normalised into a file that names them, in place and no fault of the run
// (the file was refused with status 1).
TEST_F(ScanTables, NormalisationWritesNamesOfNonFiniteWordsAsText) {
  std::string two = uxd_scan(10, 0.5f, 100, 1, 40) + uxd_scan(59.5f, 2.0f, 100, 2, 40, "");
  for (const auto& [from, to] : {std::pair{"12-Mar-2004 10:00", "Infinity"}, std::pair{"= Corundum", "= Corundum at nan"}})
    for (std::size_t at = two.find(from); at != std::string::npos; at = two.find(from, at + 1))
      two.replace(at, std::string(from).size(), to);
  ASSERT_TRUE(read("Fe at inf K.uxd", two, 56));
  brtl::units::clear_write_fault();
  rd::constant_time_normalization("CMD");
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const std::string out = path("Fe at inf K_INSTRM10.dat");
  ASSERT_TRUE(fs::exists(out));
  const auto lines = read_lines(out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "! file created from: Fe at inf K.uxd");
  EXPECT_EQ(lines[2], "! DATE:              Infinity");
  EXPECT_EQ(lines[3], "! SAMPLE:            Corundum at nan");
  brtl::units::clear_write_fault();
}

}  // namespace
