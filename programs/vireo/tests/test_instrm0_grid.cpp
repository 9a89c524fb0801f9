// The INSTRM=0 file of a command file (`FILE p.dat 1`, `SAVE_AS_INSTRM_0`)
// on the fine steps of high-resolution scans, read back by the program as
// format 2 and by the library's free-format reader (the other plotter's):
// as many points as counts written, each within a tenth of a step of the
// grid it was written on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"
#include "vireo_command_run.h"

namespace {

using brtl_test::read_file;
using brtl_test::write_file;

using vireo_test::VireoRun;
using vireo_test::xy_points;

// `vireo run.cmd` on the command file `text` in the current folder.
VireoRun run_vireo(const std::string& text) { return vireo_test::run_command_file(text); }

// An X,Y file of n points at x(k) in the format `row` (an X and a count),
// counts that vary from point to point.
template <class X>
std::string points_file(int n, X x, const char* row) {
  std::string data;
  char line[64];
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, row, x(k), 100 + (k * 37) % 500);
    data += line;
  }
  return data;
}

// The step cut to six decimals made the readers count from 0.004003 where
// the grid has 0.0040033: 12,000 points at 0.004 wrote 11,990 counts that
// both readers refused ("11990 of 11991 values read", "Number of
// intensities values is wrong!!"), 14,000 at 0.002 the same, 11,111 at
// 0.003 read all points on 0.003003 (the last count dropped, 1.1 steps off
// at the end), 9,000 at 0.005 lost the last.  Steps of seven decimals
// need them on the range line.
TEST(Instrm0Grid, FineStepsReadBackWithTheirCountsOnTheirGrid) {
  struct Case {
    const char* name;
    int n;
    double step;
  };
  const Case cases[] = {{"p004", 12000, 0.004},       {"p002", 14000, 0.002},       {"p003", 11111, 0.003},
                        {"p005", 9000, 0.005},        {"p0040033", 12000, 0.0040033}, {"p0033423", 5000, 0.0033423}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    write_file("p.dat", points_file(c.n, [&](int k) { return 10.0 + c.step * k; }, "%.7f %d\n"));
    const VireoRun w = run_vireo("FILE p.dat 1\nSAVE_AS_INSTRM_0\n");
    ASSERT_EQ(w.status, 0) << w.said;
    // The writer's grid: N - 1 steps from the first abscissa to the last.
    const float first = 10.0f, last = static_cast<float>(10.0 + c.step * (c.n - 1));
    const float step = (last - first) / static_cast<float>(c.n - 1);
    std::istringstream file(read_file("p_INSTRM0.dat"));
    std::vector<double> counts;
    for (std::string l; std::getline(file, l);)
      if (!l.empty() && l[0] != '!' && l.find_first_not_of(' ') != std::string::npos) {
        double v;
        for (std::istringstream s(l); s >> v;) counts.push_back(v);
      }
    ASSERT_GT(counts.size(), 3u);
    counts.erase(counts.begin(), counts.begin() + 3);  // the range line
    const std::size_t written = counts.size();
    ASSERT_EQ(written, static_cast<std::size_t>(c.n));

    // This program, format 2.
    const VireoRun r = run_vireo("FILE p_INSTRM0.dat 2\nSAVE_AS_XY\n");
    ASSERT_EQ(r.status, 0) << r.said;
    const auto back = xy_points("p_INSTRM0_dat.XY");
    ASSERT_EQ(back.size(), written);
    for (std::size_t k = 0; k < written; ++k) {
      ASSERT_NEAR(back[k].first, first + static_cast<float>(k) * step, 0.1 * step) << k;
      ASSERT_EQ(back[k].second, counts[k]) << k;
    }
    // The library's free-format reader.
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File("p_INSTRM0.dat", p, "FreeFormat");
    ASSERT_FALSE(BRTL_Diffraction_Patterns::err_diffpatt) << BRTL_Diffraction_Patterns::err_diffpatt_mess.str();
    ASSERT_EQ(p.Npts, static_cast<int>(written));
    for (std::size_t k = 0; k < written; ++k)
      ASSERT_NEAR(p.X[k], first + static_cast<float>(k) * step, 0.1 * step) << k;
    EXPECT_EQ(p.Y.back(), static_cast<float>(counts.back()));
  }
}

// 200 points at 0.0123 from 10, the last one and a half steps after the
// one before, give 199 steps of 0.01233090..., written 0.012331: the
// points lie on no even grid, and each count is the pattern's at the
// abscissa the range line declares, where the readers put it (they were
// interpolated at the unwritten step, counts off at the end of this steep
// ramp, which a cubic spline keeps between its points).
TEST(Instrm0Grid, CountsAreThePatternsAtTheDeclaredAbscissae) {
  brtl_test::RunFolder folder("declared");
  const int n = 200;
  const double start = 10.0, step = 0.0123, slope = 4000.0;  // counts a point
  std::string data;
  char line[64];
  for (int k = 0; k < n; ++k) {
    const double at = k < n - 1 ? k : k + 0.5;  // in steps from the start
    std::snprintf(line, sizeof line, "%.5f %.0f\n", start + step * at, 1000.0 + slope * at);
    data += line;
  }
  write_file("p.dat", data);
  const VireoRun w = run_vireo("FILE p.dat 1\nSAVE_AS_INSTRM_0\n");
  ASSERT_EQ(w.status, 0) << w.said;
  // The range line, then the counts.
  std::istringstream file(read_file("p_INSTRM0.dat"));
  std::vector<std::vector<double>> rows;
  for (std::string l; std::getline(file, l);) {
    if (l.empty() || l[0] == '!' || l.find_first_not_of(' ') == std::string::npos) continue;
    std::vector<double> r;
    double x;
    for (std::istringstream s(l); s >> x;) r.push_back(x);
    rows.push_back(r);
  }
  ASSERT_GT(rows.size(), 1u);
  ASSERT_GE(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][1], 0.012331);
  std::vector<double> counts;
  for (std::size_t r = 1; r < rows.size(); ++r) counts.insert(counts.end(), rows[r].begin(), rows[r].end());
  ASSERT_EQ(counts.size(), static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const double x = rows[0][0] + rows[0][1] * static_cast<double>(k);
    const double want = 1000.0 + slope * (x - start) / step;
    // Half a count, and the ramp over two units of single precision at x.
    EXPECT_NEAR(counts[k], want, 0.5 + 2.0 * slope / step * std::fabs(x) * 1.2e-7) << "count " << k + 1;
  }
}

// The INSTRM_0 export says when it interpolates: a file whose X are
// rounded off the even grid, or a scan with a gap, was interpolated at the
// grid's abscissae without a word.  A falling scan is refused as falling
// (it was told "no step from its first abscissa to its last").
TEST(Instrm0Grid, TheExportSaysWhenItInterpolatesOrTheXFall) {
  struct Case {
    const char* name;
    int n;
    double (*x)(int);
    int status;
    const char* said;  // nullptr: no word
  };
  const Case cases[] = {
      {"even", 200, [](int k) { return 10.0 + 0.02 * k; }, 0, nullptr},
      {"rounded", 200, [](int k) { return std::round((10.0 + 0.0123 * k) * 100.0) / 100.0; }, 0,
       "p_INSTRM0.dat: the pattern's points are not evenly spaced (on a grid its range line holds); its counts were "
       "interpolated at the abscissae the range line declares, from 10.000000 by "},
      {"gap", 200, [](int k) { return 10.0 + 0.02 * (k < 100 ? k : k + 5); }, 0,
       "p_INSTRM0.dat: the pattern's points are not evenly spaced"},
      {"falling", 200, [](int k) { return 20.0 - 0.02 * k; }, 1,
       "The pattern's abscissae fall, from 20 (point 1) to 16.02 (point 200): an INSTRM_0 file holds rising ones, no "
       "INSTRM_0 file has been saved !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    write_file("p.dat", points_file(c.n, c.x, "%.5f %d\n"));
    const VireoRun w = run_vireo("FILE p.dat 1\nSAVE_AS_INSTRM_0\n");
    EXPECT_EQ(w.status, c.status) << w.said;
    if (c.said) {
      EXPECT_NE(w.said.find(c.said), std::string::npos) << w.said;
    } else {
      EXPECT_EQ(w.said.find("not evenly spaced"), std::string::npos) << w.said;
    }
    EXPECT_EQ(std::filesystem::exists("p_INSTRM0.dat"), c.status == 0);
  }
}

}  // namespace
