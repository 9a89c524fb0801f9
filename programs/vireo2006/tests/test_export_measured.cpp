// The Free Format export (40208) of evenly spaced patterns writes the
// counts as measured, on a range line whose step keeps the decimals that
// put the declared angles on the measured ones; an unevenly spaced pattern
// is interpolated, and the export says so.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "data_io/export_files.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

class MeasuredExportTest : public vireo_test::OwnFolderTest {
 protected:
  static void open(const fs::path& file, int format) {
    Empty_Store();
    Set_Plot_Mode_None();
    vireo_test::format_answer = format;
    Open_Data_Files(file.string());
    Plot_ReMake();
  }
  // An X,Y file of n points at x(k), counts that jump from point to point
  // (a spline through them passes far from a count between its points).
  fs::path xy_file(const std::string& name, int n, double (*x)(int)) {
    const fs::path file = folder_ / name;
    std::FILE* f = std::fopen(file.string().c_str(), "w");
    for (int k = 0; k < n; ++k) std::fprintf(f, "%.7f %d\n", x(k), count(k));
    std::fclose(f);
    return file;
  }
  static int count(int k) { return 300 + (k * 7919) % 9400; }
  // The numbers of a free-format file: its range line and its counts.
  static void read_free(const fs::path& file, std::vector<double>& head, std::vector<double>& counts) {
    const std::vector<std::string> lines = read_lines(file);
    head.clear();
    counts.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::istringstream in(lines[i]);
      for (double v; in >> v;) (i == 0 ? head : counts).push_back(v);
    }
  }
};

double x_0167113(int k) { return 5.0 + 0.0167113 * k; }
double x_0262606(int k) { return 5.0 + 0.0262606 * k; }
double x_0200655(int k) { return 10.0 + 0.0200655 * k; }
// Points 0.0123 apart, moved by up to 0.0012: no even grid.
double x_uneven(int k) { return 10.0 + 0.0123 * k + 0.0003 * ((k * 7) % 5); }

// Steps of strip detectors that six decimals cut (0.016711 for 0.0167113):
// the range line declared angles up to 0.0015 degrees off the measured
// ones, and the export replaced hundreds of counts by the spline there
// (by up to 43 % of a local count), without a word.  Each count is now
// written as measured, on a range line of seven decimals, and no box is
// shown; the unevenly spaced pattern is interpolated and the box says so.
TEST_F(MeasuredExportTest, FreeFormatOfAnEvenGridKeepsEveryCount) {
  struct Case {
    const char* what;
    double (*x)(int);
    int n;
    bool even;
    const char* step;  // as the range line writes it
  };
  const Case cases[] = {{"0.0167113", x_0167113, 5087, true, "0.0167113"},
                        {"0.0262606", x_0262606, 3240, true, "0.0262606"},
                        {"0.0200655", x_0200655, 4000, true, "0.0200655"},
                        {"uneven", x_uneven, 2000, false, "0.012"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::test::clear_transcript();
    open(xy_file("p.xy", c.n, c.x), 0);
    ASSERT_EQ(store().num_profiles, 1);
    const fs::path out = folder_ / "p.dat";
    fs::remove(out);
    kit::test::queue_file(out.string());
    if (!c.even) answer_boxes(1);
    Run_Command(40208);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    ASSERT_TRUE(fs::exists(out));
    std::vector<double> head, counts;
    read_free(out, head, counts);
    ASSERT_GE(head.size(), 3u);
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(c.n));
    std::ostringstream step;
    step.precision(10);
    step << head[1];
    EXPECT_EQ(step.str().rfind(c.step, 0), 0u) << step.str();
    if (c.even) {
      EXPECT_TRUE(boxes().empty()) << boxes().front();
      int changed = 0;
      for (int k = 0; k < c.n; ++k) changed += counts[static_cast<std::size_t>(k)] != count(k);
      EXPECT_EQ(changed, 0);
      // Every declared angle is the measured one, to the X,Y file's digits.
      for (int k = 0; k < c.n; k += 97)
        EXPECT_NEAR(head[0] + head[1] * k, c.x(k), 2e-5) << k;
    } else {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0], out.string() +
                                ": the pattern's points are not evenly spaced (on a grid its range line holds); its "
                                "counts were interpolated at the angles the range line declares, from 10.000000 "
                                "by 0.012300 to 34.587700");
    }
  }
}

// The "! File name:" line of an XYS export was written in Latin-1 (a name
// holding "ü" as the byte \xfc), which no UTF-8 system names the file by:
// it keeps the name's own bytes, those of the file system, while the rest
// of the file keeps its code page.
TEST_F(MeasuredExportTest, XysFileNameKeepsTheBytesOfTheName) {
  open(xy_file("p.xy", 50, x_0167113), 0);
  ASSERT_EQ(store().num_profiles, 1);
  const fs::path out = folder_ / "M\xc3\xbcller.xys";
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  kit::test::queue_file(out.string());
  Run_Command(40209);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  ASSERT_TRUE(fs::exists(out));
  const std::vector<std::string> lines = read_lines(out);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[3], "! File name: " + out.string());
}

}  // namespace
