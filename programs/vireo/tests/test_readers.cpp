// The pattern readers: the driver's counting, labels and refusals, the
// X,Y layouts and the free format, on real patterns (against numpy's
// reading of them) and on small made files.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <tuple>

#include "readers/readers.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

std::string real_data(const std::string& name) {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/" + name;
}

class Readers : public vireo_test::ReaderStore {
 protected:
  // Reads a file under a format code; the boxes it shows take OK.
  bool read(const std::string& file, int code, int boxes = 0) { return read_file(file, code, boxes); }
  // A file that is refused under a format code: nothing is stored, and the
  // one box shown says `said` and names the file.
  void refused(const std::string& name, const std::string& text, int code, const std::string& said) {
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    write(name, text);
    EXPECT_FALSE(read(path(name), code, 1));
    EXPECT_EQ(vp::pattern_count, 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(said), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(path(name)), std::string::npos) << boxes[0];
  }
};

struct Oracle {
  int npts;
  float x1, xn, ymin, ymax;
};

Oracle oracle(const std::string& name) {
  std::ifstream in(real_data("patterns.oracle"));
  std::string n;
  Oracle o{};
  while (in >> n >> o.npts >> o.x1 >> o.xn >> o.ymin >> o.ymax)
    if (n == name) return o;
  ADD_FAILURE() << "no oracle for " << name;
  return o;
}

TEST_F(Readers, RealPatternsMatchNumpy) {
  struct Case {
    const char* file;
    int code;
  } cases[] = {{"xray.dat", 2}, {"neutron.dat", 2}, {"cime.dat", 2}, {"nacl01.dat", 1}, {"SiC_Zn.dat", 1}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(read(real_data(c.file), c.code));
    ++n;
    ASSERT_EQ(vp::pattern_count, n);
    const Oracle o = oracle(c.file);
    const int np = vp::nombre_de_points[n - 1];
    ASSERT_EQ(np, o.npts);
    EXPECT_NEAR(x(n, 1), o.x1, 1e-4);
    EXPECT_NEAR(x(n, np), o.xn, 2e-3);
    float lo = 1e30f, hi = -1e30f;
    for (int i = 1; i <= np; ++i) {
      lo = std::min(lo, y(n, i));
      hi = std::max(hi, y(n, i));
    }
    EXPECT_FLOAT_EQ(lo, o.ymin);
    EXPECT_FLOAT_EQ(hi, o.ymax);
    EXPECT_EQ(vp::data_file[n - 1].title, c.file);
    EXPECT_EQ(vp::data_file[n - 1].code, c.code);
    EXPECT_EQ(vp::Jqx_format[n - 1], c.code == 1 ? 10 : 0);
    EXPECT_FLOAT_EQ(s(np), std::sqrt(std::fabs(y(n, np))));
  }
  EXPECT_TRUE(lines_with("box ").empty());
  // The first-pattern copy is xray.dat.
  EXPECT_EQ(rd::tmp_count, 6001);
  EXPECT_FLOAT_EQ(vp::tmp_Y[0], y(1, 1));
  EXPECT_EQ(rd::tmp_path, real_data("xray.dat"));
}

TEST_F(Readers, FreeFormatHeaderGivesPointsTitleAndSteps) {
  std::string text = "! wave = 1.2345\n10.0 0.05 100.0  A small scan\n";
  for (int i = 0; i < 1801; ++i) text += std::to_string(i % 7) + (i % 10 == 9 ? "\n" : " ");
  write("free.dat", text + "\n");
  ASSERT_TRUE(read(path("free.dat"), 2));
  EXPECT_EQ(vp::nombre_de_points[0], 1801);
  EXPECT_FLOAT_EQ(x(1, 1801), 100.0f);
  EXPECT_FLOAT_EQ(x(1, 2), 10.05f);
  EXPECT_EQ(rd::file_title, "A small scan");
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.2345f);
  EXPECT_FLOAT_EQ(s(1), 1.0f);  // a count of 0
  EXPECT_FLOAT_EQ(s(5), 2.0f);  // sqrt(4)
}

TEST_F(Readers, CellCountsAndSigmaLayouts) {
  // Old layout: pairs of cell count (2 columns) and counts (6 columns),
  // ten a line; zero cells count as 1, a zero count stays 0 (its sigma 1).
  write("kestrel.dat", "10 0.1 11.1\n"
                       " 2   100 4   400 1     0 0   900 2   200 2   200 2   200 2   200 2   200 2   200\n"
                       " 2   800 2   200\n");
  ASSERT_TRUE(read(path("kestrel.dat"), 3));
  EXPECT_EQ(vp::nombre_de_points[0], 12);
  EXPECT_FLOAT_EQ(y(1, 2), 400.0f);
  EXPECT_FLOAT_EQ(s(2), 10.0f);        // sqrt(400 / 4)
  EXPECT_FLOAT_EQ(y(1, 3), 0.0f);      // a zero count
  EXPECT_FLOAT_EQ(s(3), 1.0f);
  EXPECT_FLOAT_EQ(s(4), 30.0f);        // no cells: sqrt(900 / 1)
  EXPECT_FLOAT_EQ(y(1, 11), 800.0f);
  EXPECT_FLOAT_EQ(x(1, 12), 11.1f);
  EXPECT_FLOAT_EQ(vireo::readers::mean_counters, 2.0f);  // the empty cell counts as 1
  EXPECT_EQ(vp::Jqx_format[0], 1);
  EXPECT_TRUE(vireo::readers::raw_sigma[0]);

  // Counts and then their sigmas, free format.
  write("psi.dat", "HRPT title\nignored\n5.0 0.5 6.5\n10 20\n30 40\n1 0 3\n4\n");
  ASSERT_TRUE(read(path("psi.dat"), 8));
  EXPECT_EQ(vp::nombre_de_points[1], 4);
  EXPECT_FLOAT_EQ(y(2, 4), 40.0f);
  EXPECT_FLOAT_EQ(s(2), 1.0f);
  EXPECT_FLOAT_EQ(s(4), 4.0f);
  EXPECT_EQ(vireo::readers::file_title, "HRPT title");
  EXPECT_EQ(vp::Jqx_format[1], 8);

  // Synchrotron: ten counts (8 columns), then their ten sigmas (one implied
  // decimal); 12 points take exactly two line pairs, a third pair is left.
  std::string counts = "     100     400       0";
  for (int k = 3; k < 10; ++k) counts += "     900";
  write("sync.dat", "20.0 0.01 20.11\n" + counts + "\n" + "     100    20.0       0" +
                        std::string(7 * 8, ' ') + "\n" + "      25      36\n      50      60\n" +
                        "junk\njunk\n");
  ASSERT_TRUE(read(path("sync.dat"), 5));
  EXPECT_EQ(vp::nombre_de_points[2], 12);
  EXPECT_FLOAT_EQ(y(3, 3), 400.0f);  // a zero count repeats the one before
  EXPECT_FLOAT_EQ(s(1), 10.0f);
  EXPECT_FLOAT_EQ(s(2), 20.0f);
  EXPECT_FLOAT_EQ(s(3), 1.0f);
  EXPECT_FLOAT_EQ(y(3, 12), 36.0f);
  EXPECT_FLOAT_EQ(s(12), 6.0f);
  EXPECT_EQ(vp::Jqx_format[2], 4);

  // Osprey: title, step, first angle, monitors, then pairs up to -1000.
  std::string pairs;
  for (int k = 0; k < 10; ++k) pairs += " 4   400";
  write("osprey.dat", "Osprey title\n                   0.050\n  10.000\n2000.0001000.000\n" + pairs + "\n" + pairs +
                          "\n 0 -1000\n" + pairs + "\n");
  ASSERT_TRUE(read(path("osprey.dat"), 7));
  EXPECT_EQ(vp::nombre_de_points[3], 20);
  EXPECT_FLOAT_EQ(x(4, 20), 10.95f);
  EXPECT_FLOAT_EQ(s(1), std::sqrt(2.0f * 400.0f / 4.0f));
  EXPECT_FLOAT_EQ(vireo::readers::mean_counters, 4.0f);
  EXPECT_EQ(vp::Jqx_format[3], 6);

  // Sigmas missing: refused, the first pattern stays.
  write("psi_short.dat", "t\n\n5.0 0.5 6.5\n10 20 30 40\n1 2\n");
  EXPECT_FALSE(read(path("psi_short.dat"), 8, 1));
  EXPECT_EQ(vp::pattern_count, 4);
}

TEST_F(Readers, ColumnLayouts) {
  // Tabs, a duplicate X, zero sigmas, a single column, several Y columns.
  write("tabs.dat", "10.0\t4\n10.0\t9\n10.5\t16\n11.0\t0\n");
  ASSERT_TRUE(read(path("tabs.dat"), 1));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(y(1, 2), 16.0f);
  EXPECT_FLOAT_EQ(s(3), 1.0f);

  write("sig.dat", "# x y s\n20 100 0\n21 200 3.5\n");
  ASSERT_TRUE(read(path("sig.dat"), 1));
  EXPECT_EQ(vp::nombre_de_points[1], 2);
  EXPECT_FLOAT_EQ(s(1), 1.0f);
  EXPECT_FLOAT_EQ(s(2), 3.5f);
  EXPECT_TRUE(rd::raw_sigma[1]);

  std::string one;
  for (int i = 1; i <= 100; ++i) one += std::to_string(i * 2) + "\n";
  write("one.dat", one);
  ASSERT_TRUE(read(path("one.dat"), 1));
  EXPECT_EQ(vp::nombre_de_points[2], 100);
  EXPECT_FLOAT_EQ(x(3, 100), 100.0f);
  EXPECT_FLOAT_EQ(y(3, 100), 200.0f);

  std::string five;
  for (int i = 0; i < 10; ++i) five += std::to_string(5 + i) + " 1 2 3 " + std::to_string(i) + "\n";
  write("five.dat", five);
  // The file-selection dialog lists the seven patterns; the user leaves
  // out column 5 (item 7) and presses OK (item 8).
  kit::test::queue_dialog(29900, {{7, "0"}}, 8);
  ASSERT_TRUE(read(path("five.dat"), 1));
  EXPECT_EQ(vp::pattern_count, 7);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_TRUE(vp::trace_pattern[3]);
  EXPECT_FALSE(vp::trace_pattern[6]);
  for (int k = 4; k <= 7; ++k) {
    EXPECT_EQ(vp::nombre_de_points[k - 1], 10);
    EXPECT_FLOAT_EQ(x(k, 10), 14.0f);
  }
  EXPECT_FLOAT_EQ(y(7, 10), 9.0f);
  EXPECT_EQ(vp::data_file[3].title, "column  2");
  EXPECT_EQ(vp::data_file[6].title, "column  5");
  EXPECT_FALSE(rd::sigma[3]);
  // The patterns read before are untouched.
  EXPECT_FLOAT_EQ(y(1, 1), 4.0f);
  EXPECT_EQ(vp::data_file[0].title, "tabs.dat");
}

TEST_F(Readers, EqualXKeptOnlyWithTheSettingsMarker) {
  write("eq.dat", "10 1\n10 2\n11 3\n");
  rd::keep_equal_x = true;
  ASSERT_TRUE(read(path("eq.dat"), 1));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
}

TEST_F(Readers, PointLimitReadsExactlyMaxPoints) {
  vp::Max_Points = 5;
  vp::allocate_arrays();
  rd::ensure_arrays();
  write("five.dat", "1 1\n2 2\n3 3\n4 4\n5 5\n");
  write("six.dat", "1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n");
  ASSERT_TRUE(read(path("five.dat"), 1));
  EXPECT_EQ(vp::nombre_de_points[0], 5);
  EXPECT_FALSE(read(path("six.dat"), 1, 1));
  EXPECT_EQ(vp::pattern_count, 1);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("! NPTS = 6. Please increase MaxPoints in \\\"Vireo.set\\\" file !"), std::string::npos)
      << boxes[0];
  // A free-format header beyond the limit is refused the same way.
  write("big.dat", "10 0.01 20\n1 2 3\n");
  EXPECT_FALSE(read(path("big.dat"), 2, 1));
  EXPECT_EQ(vp::pattern_count, 1);
}

TEST_F(Readers, RefusedFilesAddNoPatternAndNameTheFile) {
  write("good.dat", "10 5\n11 6\n");
  ASSERT_TRUE(read(path("good.dat"), 1));
  write("comments.dat", "! only\n# comments\n\n");
  write("xyhead.dat", "XYDATA\ntitle\na\nb\nc\nd\n");
  write("order.dat", "20 0.1 10\n1 2 3\n");
  write("short.dat", "10 0.5 12\n1 2 3\n");
  write("noheader.dat", "abc\n");
  write("scan.txt", "1 2\n");
  write("tof.dat", "1000 5\n1010 6\n");
  write("sync_short.dat", "20.0 0.01 20.11\n     100     400\n");
  struct Case {
    std::string file;
    int code;
    std::string title, text;
  } cases[] = {
      {path("missing.dat"), 1, "Vireo message:", "! ERROR OPENING THE " + path("missing.dat") + " FILE !"},
      {path("comments.dat"), 1, "Vireo message:", path("comments.dat") + " file contains no data !!"},
      {path("xyhead.dat"), 1, "Vireo message:", path("xyhead.dat") + " file contains no data !!"},
      {path("order.dat"), 2, "Vireo message: " + path("order.dat"), "! THmin <= THmax !"},
      {path("short.dat"), 2, "Vireo message: ERROR in file " + path("short.dat"),
       "Error reading intensities: 3 of 5 values read"},
      {path("noheader.dat"), 2, "Vireo message: ERROR in file " + path("noheader.dat"),
       " Error reading the \\\"2Theta_min step 2Theta_max\\\" line"},
      {path("scan.txt"), 9, "Vireo warning:", "Extension and data file format not compatible"},
      {path("good.dat"), 15, "Vireo warning:", "Extension and data file format not compatible"},
      {path("sync_short.dat"), 5, "Vireo message: ERROR in file " + path("sync_short.dat"),
       "Error reading intensities at point 1: the file ends at line 2"},
      {path("tof.dat"), 1, "Vireo message: " + path("tof.dat"),
       "! Constant wavelength data cannot be mixed with time of flight data !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    EXPECT_FALSE(read(c.file, c.code, 1));
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_EQ(rd::nb_files, 1);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("title=\"" + c.title + "\" text=\"" + c.text + "\""), std::string::npos) << boxes[0];
    EXPECT_EQ(vp::nombre_de_points[0], 2);
    EXPECT_FLOAT_EQ(y(1, 2), 6.0f);
    EXPECT_EQ(vp::data_file[0].title, "good.dat");
  }
}

}  // namespace

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_record.h"

namespace {

// The library's free-format reader gives every point the same.
TEST_F(Readers, FreeFormatAgreesWithTheLibrary) {
  int n = 0;
  for (const char* file : {"xray.dat", "neutron.dat", "cime.dat"}) {
    SCOPED_TRACE(file);
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File(real_data(file), p);
    ASSERT_FALSE(BRTL_Diffraction_Patterns::err_diffpatt);
    ASSERT_TRUE(read(real_data(file), 2));
    ++n;
    ASSERT_EQ(vp::nombre_de_points[n - 1], p.Npts);
    for (int i = 1; i <= p.Npts; ++i) {
      ASSERT_NEAR(x(n, i), p.X[i - 1], 1e-4) << i;
      ASSERT_EQ(y(n, i), p.Y[i - 1]) << i;
    }
  }
}

}  // namespace

namespace {

// Pairs of a fixed layout: `width` columns each, the cell count in two.
std::string pair_lines(int count, int per_line, int width, int cells_of_first) {
  std::string t;
  for (int i = 1; i <= count; ++i) {
    char f[32];
    std::snprintf(f, sizeof f, "%2d%*d", i == 1 ? cells_of_first : 1, width - 2, i == 2 ? 0 : 100 * i);
    t += f;
    if (i % per_line == 0 || i == count) t += "\n";
  }
  return t;
}

TEST_F(Readers, MerlinLayoutReadsTheLinesOfItsPoints) {
  // 23 points: the third line holds the last three.
  const std::string head = "ignored\n" + std::string(32, ' ') + "Merlin title\nignored\n";
  write("m.dat", head + "0 0 10.0 0 0 0 0 0 0.1\n  23\n" + pair_lines(23, 10, 10, 4) + "trailing line\n");
  ASSERT_TRUE(read(path("m.dat"), 4));
  EXPECT_EQ(vp::nombre_de_points[0], 23);
  EXPECT_EQ(rd::file_title, "Merlin title");
  EXPECT_FLOAT_EQ(x(1, 23), 12.2f);
  EXPECT_FLOAT_EQ(y(1, 23), 2300.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 0.0f);  // a zero count kept, its sigma 1
  EXPECT_FLOAT_EQ(s(2), 1.0f);
  EXPECT_FLOAT_EQ(s(1), 5.0f);  // sqrt(100 / 4)
  EXPECT_EQ(vp::Jqx_format[0], 3);

  struct Case {
    std::string text, box;
  } cases[] = {
      {head + "0 0 200.0 0 0 0 0 0 0.1\n  2\n", "! Erroneous format: THmin > 180.00 !"},
      {head + "0 0 179.0 0 0 0 0 0 1.0\n   3\n" + pair_lines(3, 10, 10, 1), "! Erroneous format: THmax > 180.00 !"},
      {head + "0 0 10.0 0 0 0 0 0 0.1\n  30\n" + pair_lines(20, 10, 10, 1), "Error reading intensities at point 21"},
      // a count wider than its I4 field (read as its first four columns, 1)
      {head + "0 0 10.0 0 0 0 0 0 0.1\n   100000\n" + pair_lines(3, 10, 10, 1),
       "Error reading line 5: the number of points runs past its columns 1-4"},
      {head + "0 0 10.0 0 0 0 0 0 0.1\n   1.E5\n" + pair_lines(3, 10, 10, 1),
       "Error reading line 5: the number of points runs past its columns 1-4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    kit::test::clear_transcript();
    write("bad.dat", c.text);
    EXPECT_FALSE(read(path("bad.dat"), 4, 1));
    EXPECT_EQ(vp::pattern_count, 1);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
  }
}

TEST_F(Readers, GannetLayoutSigmasReadOrFromMonitors) {
  // Line 4: count, two values, the sigma switch, monitors m1 and m2.
  auto file = [](int switch_on, const char* sigmas, const char* range = "10.0 0.5 11.0") {
    char l4[80];
    std::snprintf(l4, sizeof l4, "%6d %10.3f%10.3f%5d%10.1f%10.1f", 3, 0.0, 0.0, switch_on, 4.0, 2.0);
    return std::string("Gannet title\nx\nx\n") + l4 + "\n" + range + "\n100 400\n900\n" + sigmas;
  };
  write("g1.dat", file(0, ""));
  ASSERT_TRUE(read(path("g1.dat"), 6));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_EQ(rd::file_title, "Gannet title");
  EXPECT_FLOAT_EQ(s(2), std::sqrt(4.0f * 400.0f));  // f = (4/2)^2
  EXPECT_FALSE(rd::raw_sigma[0]);
  write("g2.dat", file(1, "    1.50    2.50     350\n"));
  ASSERT_TRUE(read(path("g2.dat"), 6));
  EXPECT_TRUE(rd::raw_sigma[1]);
  EXPECT_FLOAT_EQ(y(2, 3), 900.0f);
  EXPECT_FLOAT_EQ(s(3), 3.5f);  // implied decimals

  kit::test::clear_transcript();
  write("g3.dat", file(0, "", "11.0 0.5 10.0"));
  EXPECT_FALSE(read(path("g3.dat"), 6, 1));
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("! THmin <= THmax !"), std::string::npos);
}

TEST_F(Readers, VariableTimeStepNormalisation) {
  const std::string file = "1\n2\n3\n4\n10.0 0.1 10.2\n     2       100     2       100     4       100\n";
  write("v.dat", file);
  kit::test::queue_dialog(29900, {{1, "1"}}, 3);
  ASSERT_TRUE(read(path("v.dat"), 10));
  EXPECT_NEAR(y(1, 1), 133.333f, 1e-3);
  EXPECT_NEAR(y(1, 2), 133.333f, 1e-3);
  EXPECT_NEAR(y(1, 3), 66.667f, 1e-3);
  EXPECT_NEAR(s(3), std::sqrt(66.667f), 1e-3);
  EXPECT_EQ(vp::Jqx_format[0], 11);

  // Raw counts; a cancelled question reads nothing and says nothing.
  kit::test::queue_dialog(29900, {{2, "1"}}, 3);
  ASSERT_TRUE(read(path("v.dat"), 10));
  EXPECT_FLOAT_EQ(y(2, 3), 100.0f);
  kit::test::clear_transcript();
  kit::test::queue_dialog(29900, {}, 4);
  EXPECT_FALSE(read(path("v.dat"), 10));
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_TRUE(lines_with("box ").empty());

  // A zero counting time stops the normalisation (from the command line, no question).
  vp::command_line_mode = true;
  write("z.dat", "1\n2\n3\n4\n10.0 0.1 10.2\n     2       100     0       100     4       100\n");
  EXPECT_FALSE(read(path("z.dat"), 10, 1));
  vp::command_line_mode = false;
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find(" ! Zero time at     2point !"), std::string::npos) << lines_with("box ")[0];
}

TEST_F(Readers, CpiHeaderAndScanData) {
  const std::string head = "CPI comment\n10.0\n10.2\n0.05\nCu\n1.5406\n";
  write("c.cpi", head + "some line\nSCANDATA\n100\n0\n400\n9\n16\n");
  ASSERT_TRUE(read(path("c.cpi"), 12));
  EXPECT_EQ(vp::nombre_de_points[0], 5);
  EXPECT_FLOAT_EQ(x(1, 5), 10.2f);
  EXPECT_FLOAT_EQ(y(1, 3), 400.0f);
  EXPECT_FLOAT_EQ(s(3), 20.0f);
  EXPECT_FLOAT_EQ(s(2), 1.0f);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.5406f);

  struct Case {
    std::string text, box;
  } cases[] = {
      {"c\n10.0\n9.0\n", "! THmin <= THmax !"},
      {"c\n10.0\n10.01\n0.05\n", "! Problem with THmin, step & THmax !"},
      {"c\n10.0\nten\n", ": line3 (2Theta_max"},
      {head, "file contains no data !!"},
      {head + "SCANDATA\n1\n2\n", "Error reading intensities: 2 of 5 values read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    kit::test::clear_transcript();
    write("bad.cpi", c.text);
    EXPECT_FALSE(read(path("bad.cpi"), 12, 1));
    EXPECT_EQ(vp::pattern_count, 1);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
  }
}

// A step, start or count that places no point where a scan lies is
// refused with the line that gives it, whatever the format; nothing is
// added to the store.
TEST_F(Readers, PlacingValuesOutsideTheirBoundsAreRefusedWithTheirLine) {
  const auto asc = [](const std::string& step, const std::string& count) {
    return "*SAMPLE\t= s\n*START\t= 20.0\n*STEP\t= " + step + "\n*COUNT\t= " + count + "\n1, 2, 3\n*END\n";
  };
  std::string pairs;
  for (int k = 0; k < 10; ++k) pairs += " 4   400";
  const std::string osprey = "Osprey title\n                   0.000\n  10.000\n2000.0001000.000\n" + pairs + "\n 0 -1000\n";
  const std::string merlin = "ignored\n" + std::string(32, ' ') + "t\nignored\n0 0 10.0 0 0 0 0 0 0.1\n1e30\n";
  struct Case {
    std::string name, text;
    int code;
    std::string said;
  } cases[] = {
      {"s0.asc", asc("0", "3"), 15, "line 3: *STEP 0 is not a number above 0"},
      {"sm.asc", asc("-1", "3"), 15, "line 3: *STEP -1 is not a number above 0"},
      {"sn.asc", asc("nan", "3"), 15, "Error readind the \\\"*STEP\\\" field (line 3)"},
      {"cn.asc", asc("0.01", "nan"), 15, "Error readind the \\\"*COUNT\\\" field (line 4)"},
      {"cb.asc", asc("0.01", "1e30"), 15, "line 4: *COUNT 1e+30 is not a whole number"},
      {"cm.asc", asc("0.01", "-1"), 15, "line 4: *COUNT -1 is not a whole number"},
      {"ci.asc", asc("0.01", "2147483648"), 15, "line 4: *COUNT 2.1474836e+09 is not a whole number"},
      {"osprey.dat", osprey, 7, "line 2: the step 0 is not a number above 0"},
      {"merlin.dat", merlin, 4, "line 5: the number of points 1e+30 is not a whole number"},
      {"big.chi", "t\nx\ny\n1e30\n10 1\n", 1, "line 4: the number of points 1e+30 is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    refused(c.name, c.text, c.code, c.said);
  }
}

// A header value or a count that takes one number and holds two ("10,5",
// "3 5") is refused with its line: the first number was taken without a
// word.  A word after the number (a unit) stays a correct file.
TEST_F(Readers, AHeaderValueOfOneNumberHoldingMoreIsRefused) {
  const std::string cpi = "CPI comment\n10.0\n10.2\n0.05\nCu\n1.5406\nSCANDATA\n100\n0\n400\n9\n16\n";
  const auto with = [](std::string text, const std::string& from, const std::string& to) {
    const auto p = text.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    return p == std::string::npos ? text : text.replace(p, from.size(), to);
  };
  const std::string asc = "*SAMPLE\t= s\n*START\t= 20.0\n*STEP\t= 0.01\n*WAVE_LENGTH1\t= 1.5406\n*COUNT\t= 3\n1, 2, 3\n*END\n";
  const std::string txt = "Start\t10\nStop\t11\nStep\t0.5\n10.0\t1\n10.5\t2\n11.0\t3\n";
  const std::string chi = "t\nx\ny\n3\n10 1\n11 2\n12 3\n";
  struct Case {
    std::string name, text;
    int code;
    std::string said;
  } cases[] = {
      {"a.cpi", with(cpi, "\n10.0\n", "\n10,5\n"), 12, ": line 2 (2Theta_min)"},
      {"b.cpi", with(cpi, "\n10.2\n", "\n10.2 5\n"), 12, ": line3 (2Theta_max"},
      {"c.cpi", with(cpi, "\n0.05\n", "\n0,05\n"), 12, ": line 4 (2theta_step)"},
      {"d.cpi", with(cpi, "\n1.5406\n", "\n1,5406\n"), 12, ": line 6 (wavelength)"},
      {"e.cpi", with(cpi, "\n400\n", "\n400 5\n"), 12, "Error reading intensities: 2 of 5 values read"},
      {"s.asc", with(asc, "= 20.0", "= 20,5"), 15, "Error readind the \\\"*START\\\" field (line 2)"},
      {"t.asc", with(asc, "= 0.01", "= 0.01 5"), 15, "Error readind the \\\"*STEP\\\" field (line 3)"},
      {"w.asc", with(asc, "= 1.5406", "= 1,5406"), 15, "Error readind the \\\"*WAVE_LENGTH1\\\" field (line 4)"},
      {"c.asc", with(asc, "= 3", "= 3,593"), 15, "Error readind the \\\"*COUNT\\\" field (line 5)"},
      {"s.txt", with(txt, "Start\t10", "Start\t10 11"), 15, "Error readind the \\\"Start\\\" field (line 1)"},
      {"p.txt", with(txt, "Step\t0.5", "Step\t0,5"), 15, "Error readind the \\\"Step\\\" field (line 3)"},
      {"n.chi", with(chi, "\n3\n", "\n3 5\n"), 1, " ! Error reading the number of points (line 4) !"},
      {"m.chi", with(chi, "\n3\n", "\n3,593\n"), 1, " ! Error reading the number of points (line 4) !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    refused(c.name, c.text, c.code, c.said);
  }
  const std::tuple<std::string, std::string, int> kept[] = {{"k.cpi", with(cpi, "\n1.5406\n", "\n1.5406 A\n"), 12},
                                                            {"k.asc", with(asc, "= 0.01", "= 0.01 deg"), 15},
                                                            {"k.chi", with(chi, "\n3\n", "\n3 points\n"), 1}};
  for (const auto& [name, text, code] : kept) {
    SCOPED_TRACE(name);
    vp::pattern_count = rd::nb_files = 0;
    write(name, text);
    ASSERT_TRUE(read(path(name), code));
    EXPECT_GE(vp::nombre_de_points[0], 3);
  }
}

// A free-format pattern ends at the first line that holds no point; a line
// that is not blank there is named, with the points kept before it.
TEST_F(Readers, AFreeFormatPatternSaysTheLineItStoppedAt) {
  // A sign after the plus sign is no number, as a lone sign is not.
  for (const std::string bad : {"23.7446 +-1", "23.7446 -", "23.7446 ++1"}) {
    SCOPED_TRACE(bad);
    kit::test::clear_transcript();
    vp::pattern_count = vireo::readers::nb_files = 0;
    std::ifstream in(real_data("nacl01.dat"));
    std::string text, line;
    for (int k = 1; std::getline(in, line); ++k) text += (k == 100 ? bad : line) + "\n";
    write("nan.dat", text);
    ASSERT_TRUE(read(path("nan.dat"), 1, 1));
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Reading stopped at line 100 (\\\"" + bad + "\\\"): it does not hold 2 numbers"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(vp::nombre_de_points[0], 99);
  }
  // A value that is not finite is no end of the points but a point
  // without a value: the file is refused with its line (the points before
  // it were kept and computed with, as a pattern cut short).
  for (const std::string word : {"nan", "-nan", "inf", "-Infinity", "1e999", "-1D999"}) {
    SCOPED_TRACE(word);
    kit::test::clear_transcript();
    vp::pattern_count = vireo::readers::nb_files = 0;
    std::ifstream in(real_data("nacl01.dat"));
    std::string text, line;
    for (int k = 1; std::getline(in, line); ++k) text += (k == 100 ? "23.7446 " + word : line) + "\n";
    write("nan.dat", text);
    EXPECT_FALSE(read(path("nan.dat"), 1, 1));
    EXPECT_EQ(vp::pattern_count, 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("line 100: " + word + " is not a finite number"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(path("nan.dat")), std::string::npos) << boxes[0];
  }
  // A value below the range of a double is no overflow: it ends the points
  // as a field that does not read.
  kit::test::clear_transcript();
  vp::pattern_count = vireo::readers::nb_files = 0;
  write("tiny.dat", "10 1\n10.5 1e-999\n11 3\n");
  ASSERT_TRUE(read(path("tiny.dat"), 1, 1));
  EXPECT_EQ(vp::nombre_de_points[0], 1);
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("Reading stopped at line 2"), std::string::npos);
  // A plus sign before the digits reads.
  vp::pattern_count = vireo::readers::nb_files = 0;
  write("plus.dat", "10 +1\n+10.5 +2.5\n");
  ASSERT_TRUE(read(path("plus.dat"), 1));
  EXPECT_FLOAT_EQ(y(1, 2), 2.5f);
  EXPECT_FLOAT_EQ(x(1, 2), 10.5f);
}

// A number with a word glued to it ("31abc") in a point or header value:
// where the layout reads values as they come it is refused or ends the
// points, with its line; where the layout passes over what does not read,
// that is told.  Before, each read on silently: a first line that gives a
// point one number short, the points ended without a word (losing the banks
// after them), the wavelength kept, the next line's numbers filling a point.
TEST_F(Readers, ANumberWithAWordGluedToItIsRefusedOrTold) {
  std::string tawny = "t\nsample  lambda : 1.2251abc\nl3\nl4\n";
  for (int k = 1; k <= 20; ++k) tawny += "0 ";
  tawny += "\nl6\nl7\nl8\nl9\nl10\nl11\nl12\n30";
  for (int k = 1; k <= 21; ++k) tawny += " " + std::to_string(k);
  struct Case {
    const char* name;
    std::string text;
    int code;
    bool read;
    std::string said;
    int points;  // of pattern 1, when read
  } cases[] = {
      {"xy.dat", "19.9143 31abc\n19.953 25\n19.9917 27\n", 1, false, "line 1: the value \\\"31abc\\\" is no number", 0},
      {"e.dat", "#1 2 3 4 5 6 7 8\n5 1 0.5 2 1 2 3 7 8\n5.5abc 1 0.5 2 101 102 103 7 8\n6 1 0.5 2 201 202 203 7 8\n", 51,
       true, "Reading stopped at line 3 (\\\"5.5abc 1 0.5 2 101 102 103 7 8\\\"): it does not hold 8 numbers; 1 points read",
       1},
      {"i.dat", "h\nBANK 1\n1000 0.5 0.01\n1010abc 0.6 0.02\nBANK 2\n2000 1.0 0.1\n", 14, true,
       "Reading stopped at line 4 (\\\"1010abc 0.6 0.02\\\"): it does not hold 3 numbers; 1 points read", 1},
      {"t.dat", tawny, 52, false, "line 2: the value \\\"1.2251abc\\\" is no number", 0},
      {"w.whp", "! a comment\n0.25 12.3abc 1 1 0\n0.5 14.1 2 0 0\n", 202, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    write(c.name, c.text);
    EXPECT_EQ(read(path(c.name), c.code, 1), c.read);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
    if (c.read) EXPECT_EQ(vp::nombre_de_points[0], c.points);
  }
  // The XYY layout passes over a line whose numbers do not read: told.
  kit::test::clear_transcript();
  write("g.xyy", "X\tA\tB\n1abc\t5\t7\n2\t6\t8\n3\t7\t9\n");
  vp::data_file_name = path("g.xyy");
  kit::test::queue_answer(kit::test::Answer::OK);
  rd::lecture_fichier_xyy();
  ASSERT_TRUE(rd::read_ok);
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("1 line(s) of " + path("g.xyy") + " without usable values left out (first at line 2)"),
            std::string::npos)
      << boxes[0];
}

TEST_F(Readers, RigakuTextAndAscFiles) {
  // Text: keywords, then tab, comma or blank separated points.
  write("r.txt", "Sample\tquartz\nStart\t10\nStep\t0.5\nAngle\tCounts\n10.0\t100\n10.5,400\n11.0   9\n");
  ASSERT_TRUE(read(path("r.txt"), 15));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_EQ(rd::file_title, "quartz");
  EXPECT_FLOAT_EQ(y(1, 2), 400.0f);
  EXPECT_FLOAT_EQ(s(2), 20.0f);
  EXPECT_FLOAT_EQ(rd::step_x, 0.5f);
  // Without keywords the abscissae and the step come from the data.
  write("plain.txt", "20.0 1\n20.2 2\n20.4 3\n");
  ASSERT_TRUE(read(path("plain.txt"), 15));
  EXPECT_FLOAT_EQ(rd::first_x, 20.0f);
  EXPECT_NEAR(rd::step_x, 0.2f, 1e-6);

  // ASC: "*COUNT" points, eight intensities a line, "*START" without a tab skipped.
  write("r.asc", "*SAMPLE\t= corundum\n*START   = 99\n*START\t= 5.0\n*STEP\t= 0.1\n*WAVE_LENGTH1\t= 1.5406\n"
                 "*COUNT\t= 10\n1, 2, 3, 4, 5, 6, 7, 8\n9, 16\n*END\n");
  ASSERT_TRUE(read(path("r.asc"), 15));
  const int n = vp::pattern_count;
  EXPECT_EQ(vp::nombre_de_points[n - 1], 10);
  EXPECT_FLOAT_EQ(x(n, 1), 5.0f);
  EXPECT_FLOAT_EQ(x(n, 10), 5.9f);
  EXPECT_FLOAT_EQ(y(n, 10), 16.0f);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[n - 1], 1.5406f);
  EXPECT_EQ(rd::file_title, "corundum");

  struct Case {
    const char* name;
    std::string text, box;
  } cases[] = {
      {"bad.txt", "1.0\tx\n", "Error reading Y data"},
      {"full.txt", "1 1\n2 2\n3 3\n", "! NPTS = 4. Please increase MaxPoints"},
      {"bad.asc", "*COUNT\t= 2\n1 two\n", "Error reading Y data"},
      {"big.asc", "*COUNT\t= 3\n1 2 3\n", "! NPTS = 3. Please increase MaxPoints"},
  };
  vp::Max_Points = 3;
  vp::allocate_arrays();
  rd::ensure_arrays();
  vp::pattern_count = rd::nb_files = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    write(c.name, c.text);
    EXPECT_FALSE(read(path(c.name), 15, 1));
    EXPECT_EQ(vp::pattern_count, 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
  }
}

}  // namespace
