// Plover started as a user starts it, offscreen: it opens its window with
// the job commands greyed and ends cleanly when its input ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

TEST(PloverProgram, OpensItsWindowAndEnds) {
  const brtl_test::Windowed_Run r = brtl_test::run_windowed(PLOVER_EXE, {});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.transcript.empty());
  EXPECT_EQ(r.transcript[0].rfind("open window=0 title=\"Powder Pattern Calculator\"", 0), 0u) << r.transcript[0];
  EXPECT_NE(std::find(r.transcript.begin(), r.transcript.end(), "menu window=0 id=40009 enabled=0"), r.transcript.end());
}

namespace {

// The job `source` of the repository copied into the test's folder as
// `name`, opened and calculated as a user does (the plotter a stand-in the
// caller made).
brtl_test::Windowed_Run open_and_calculate(const std::string& source, const std::string& name) {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / source, name, fs::copy_options::overwrite_existing);
  brtl_test::home_here();
  return brtl_test::run_windowed(PLOVER_EXE, {}, {"command 40002", "file " + fs::absolute(name).string(), "command 40009"});
}

// A pattern file: its title line, range and counts.
struct Pattern {
  std::string title;
  double start = 0, step = 0, end = 0;
  std::vector<double> counts;
};
Pattern pattern_of(const std::string& file) {
  Pattern p;
  std::istringstream in(brtl_test::read_file(file));
  std::getline(in, p.title);
  in >> p.start >> p.step >> p.end;
  for (double v = 0; in >> v;) p.counts.push_back(v);
  return p;
}

}  // namespace

// A clean run of real data (label correct-runs): the project's NaCl CIF
// opened and calculated as a user does, the plotter a recording stand-in;
// the listing holds the file's group and cell, and the pattern's strongest
// point lies at the 220 reflection of that cell for the default neutrons.
// The metric figures and the reflection limit a listing writes for a
// cubic cell of edge a, worked out by hand (a^3, 1/a, a^2, 1/a^2; the
// limit sin(min(90, (2theta_max + 10) / 2)) / lambda), each to its last
// written digit (the volume of an edge of 5.6393 is 179.33935, once
// written 179.3393 from the single-precision edge).
void expect_cubic_listing(const std::string& listing, double a, double lambda, double two_theta_max) {
  const double rad = std::numbers::pi / 180.0;
  struct Figure {
    const char* label;
    double value;
  };
  for (const Figure& f : {Figure{"         a =", a}, Figure{"Direct Cell Volume =", a * a * a},
                          Figure{"         a*=", 1.0 / a}, Figure{"Reciprocal Cell Volume =", 1.0 / (a * a * a)},
                          Figure{"                   GD                                       GR\n", a * a},
                          Figure{"Maximum sin(Theta)/Lambda (for generating reflections):",
                                 std::sin(std::min(90.0, (two_theta_max + 10.0) / 2.0) * rad) / lambda}})
    EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(listing, f.label), f.value)) << f.label;
  const std::size_t gd = listing.find("                   GD                                       GR\n");
  ASSERT_NE(gd, std::string::npos);
  std::istringstream row(listing.substr(gd + 64, 200));
  std::string g[6];
  for (std::string& w : g) row >> w;
  EXPECT_TRUE(brtl_test::written_as(g[3], 1.0 / (a * a))) << g[3];
}

TEST(CorrectRuns, PloverNaClCifPattern) {
  brtl_test::Stand_Ins plotter{{"vireo-2006"}};
  const brtl_test::Windowed_Run r = open_and_calculate("library/formats/tests/data/cod_NaCl.cif", "nacl.cif");
  brtl_test::expect_clean_files(r.status, {"nacl.cif", "kit_queue.txt"});
  const std::string listing = brtl_test::read_file("nacl.powder");
  EXPECT_NE(listing.find("Number of Space group: 225"), std::string::npos) << listing;
  expect_cubic_listing(listing, 5.6393, 1.56, 140.0);
  const Pattern p = pattern_of("nacl_plovet.dat");
  EXPECT_EQ(p.start, 1.0);
  EXPECT_EQ(p.step, 0.05);
  EXPECT_EQ(p.end, 140.0);
  ASSERT_EQ(p.counts.size(), 2781u);
  const auto top = std::max_element(p.counts.begin(), p.counts.end()) - p.counts.begin();
  const double d220 = 5.6393 / std::sqrt(8.0);
  // The profile is symmetric: its highest point is the point of the grid
  // nearest the reflection's Bragg angle.
  EXPECT_NEAR(p.start + p.step * static_cast<double>(top), 2 * std::asin(1.56 / (2 * d220)) * 180 / std::numbers::pi,
              0.5 * p.step);
  ASSERT_EQ(plotter.lines(1).size(), 1u);
  EXPECT_NE(plotter.lines(1)[0].find("[nacl_plovet.dat]"), std::string::npos) << plotter.lines(1)[0];
}

// The README's first run (label correct-runs): Plover's own example job,
// whose keywords are all Plover's, opened and calculated: an X-ray pattern
// at the job's wavelength, range and file name, with no word at Open, its
// strongest point at the 200 reflection.
TEST(CorrectRuns, PloverReadmeExampleJob) {
  brtl_test::Stand_Ins plotter{{"vireo-2006"}};
  const brtl_test::Windowed_Run r = open_and_calculate("programs/plover/tests/data/nacl_xray.qbf", "nacl_xray.qbf");
  brtl_test::expect_clean_files(r.status, {"nacl_xray.qbf", "kit_queue.txt"});
  for (const std::string& t : r.transcript) EXPECT_EQ(t.rfind("box", 0), std::string::npos) << t;
  const std::string listing = brtl_test::read_file("nacl_xray.powder");
  EXPECT_NE(listing.find("CALCULATION OF X-RAY POWDER DIFFRACTION PATTERN"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" => Lambda:    1.54056"), std::string::npos) << listing;
  const Pattern p = pattern_of("nacl_xray.dat");
  EXPECT_NE(p.title.find("NaCl with copper K-alpha 1 X-rays"), std::string::npos) << p.title;
  EXPECT_EQ(p.start, 10.0);
  EXPECT_EQ(p.step, 0.02);
  EXPECT_EQ(p.end, 120.0);
  ASSERT_EQ(p.counts.size(), 5501u);
  const auto top = std::max_element(p.counts.begin(), p.counts.end()) - p.counts.begin();
  const double d200 = 5.6402 / 2.0;
  EXPECT_NEAR(p.start + p.step * static_cast<double>(top),
              2 * std::asin(1.54056 / (2 * d200)) * 180 / std::numbers::pi, 0.5 * p.step);
  expect_cubic_listing(listing, 5.6402, 1.54056, 120.0);
  // Na and Cl on 4a and 4b of F m -3 m: 4 of the 192 positions.
  for (const char* atom : {"    Na         Na       0.0000    0.0000    0.0000    1.0000    0.0208        4",
                           "    Cl         Cl       0.5000    0.5000    0.5000    1.0000    0.0208        4"})
    EXPECT_NE(listing.find(atom), std::string::npos) << atom << "\n" << listing;
  ASSERT_EQ(plotter.lines(1).size(), 1u);
  EXPECT_NE(plotter.lines(1)[0].find("[nacl_xray.dat]"), std::string::npos) << plotter.lines(1)[0];
}
