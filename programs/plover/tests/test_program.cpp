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
TEST(CorrectRuns, PloverNaClCifPattern) {
  brtl_test::Stand_Ins plotter{{"vireo-2006"}};
  const brtl_test::Windowed_Run r = open_and_calculate("library/formats/tests/data/cod_NaCl.cif", "nacl.cif");
  brtl_test::expect_clean_files(r.status, {"nacl.cif", "kit_queue.txt"});
  const std::string listing = brtl_test::read_file("nacl.powder");
  EXPECT_NE(listing.find("Number of Space group: 225"), std::string::npos) << listing;
  EXPECT_NE(listing.find("a =       5.6393"), std::string::npos) << listing;
  const Pattern p = pattern_of("nacl_plovet.dat");
  EXPECT_EQ(p.start, 1.0);
  EXPECT_EQ(p.step, 0.05);
  EXPECT_EQ(p.end, 140.0);
  ASSERT_EQ(p.counts.size(), 2781u);
  const auto top = std::max_element(p.counts.begin(), p.counts.end()) - p.counts.begin();
  const double d220 = 5.6393 / std::sqrt(8.0);
  EXPECT_NEAR(p.start + p.step * static_cast<double>(top), 2 * std::asin(1.56 / (2 * d220)) * 180 / std::numbers::pi,
              0.1);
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
              2 * std::asin(1.54056 / (2 * d200)) * 180 / std::numbers::pi, 0.1);
  ASSERT_EQ(plotter.lines(1).size(), 1u);
  EXPECT_NE(plotter.lines(1)[0].find("[nacl_xray.dat]"), std::string::npos) << plotter.lines(1)[0];
}
