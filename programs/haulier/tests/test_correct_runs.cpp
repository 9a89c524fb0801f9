// Clean runs of real data (label correct-runs): the README's first examples,
// the header of the instrument library's Osprey numor listed and the two
// Merlin numors of the sweep's fixtures added, with status 0 and no refusal
// on the screen or in the files; the listed line is the golden one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "haulier_test_util.h"

namespace {

using namespace haulier_test;

const std::string root = BRTL_SOURCE_ROOT;

TEST(CorrectRuns, HaulierReadmeOspreyInformation) {
  fs::create_directories("data");
  fs::copy_file(root + "/library/instruments/tests/data/osprey_000123.txt", "data/000123");
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data", "-num", "123", "-inf"});
  brtl_test::expect_clean_run(r, {"data/000123"});
  // The line of numor 123 of the golden information file, to its last
  // digit; its values checked by hand against the numor: the title, the
  // header's user and date, the first F block's time (1000 in ms, 1.00 s)
  // and monitor (5001), the set, regulated and sample temperatures (10.0,
  // 10.5, 10.2) and the wavelength (2.52) of the parameter block.
  const std::string golden_inf = golden("info_data_osprey.inf");
  const std::size_t at = golden_inf.find("     123  Osprey title");
  ASSERT_NE(at, std::string::npos);
  const std::string line = golden_inf.substr(at, golden_inf.find('\n', at) - at);
  EXPECT_NE(read_file("info_data_osprey.inf").find(line), std::string::npos) << read_file("info_data_osprey.inf");
}

// What a numor holds, for the sum: the values of its last F block (time,
// monitor, total, angle) and the counts of its last I block.
struct Numor {
  std::vector<double> last_f;
  std::vector<double> counts;
};

Numor numor_of(const std::string& text) {
  Numor n;
  const auto lines = lines_of(text);
  std::vector<double>* into = nullptr;
  std::size_t expected = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.size() >= 10 && l.find_first_not_of(l[0]) == std::string::npos && (l[0] == 'F' || l[0] == 'I')) {
      into = l[0] == 'F' ? &n.last_f : &n.counts;
      into->clear();
      expected = k + 1 < lines.size() ? std::stoul(lines[k + 1]) : 0;
      ++k;
      continue;
    }
    if (into == nullptr || into->size() >= expected) continue;
    std::istringstream in(l);
    for (double v; into->size() < expected && in >> v;) into->push_back(v);
  }
  return n;
}

// The README's Merlin sum: every written number of the pattern file is the
// one the two numors give (counts added, their square root the sigma, the
// monitors added, no normalisation asked), to its last written digit; the
// angles are the scan's, 10 degrees in steps of 0.2.
TEST(CorrectRuns, HaulierReadmeMerlinSum) {
  fs::create_directories("merlin");
  std::vector<Numor> numors;
  for (const char* n : {"001001", "001002"}) {
    fs::copy_file(root + "/tools/sweep/fixtures/haulier/" + n, std::string("merlin/") + n);
    numors.push_back(numor_of(read_file(std::string("merlin/") + n)));
    ASSERT_EQ(numors.back().counts.size(), 10u) << n;
    ASSERT_EQ(numors.back().last_f.size(), 4u) << n;
  }
  const RunOutput r = run_haulier({"-ins", "Merlin", "-dir", "merlin", "-num", "1001", "1002", "-add", "-cod", "mrl"});
  brtl_test::expect_clean_run(r, {"merlin/001001", "merlin/001002"});
  EXPECT_NE(r.screen.find(" => Program Haulier finished normally"), std::string::npos) << r.screen;
  const auto lines = lines_of(read_file("mrl_0001.xys"));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "XYDATA");
  EXPECT_EQ(lines[1], "TITLE Merlin title, Instr: Merlin, Header:user         19-Dec-26 06:40:00  "
                      "Numors added from    1001 to    1002");
  EXPECT_EQ(lines[2], "COND: neutrons_cw-2theta-Merlin");
  EXPECT_EQ(lines[3], "FILE: mrl_0001.xys   Wavelengths:   1.59400  0.00000  0.00000");
  EXPECT_EQ(lines[4], "TEMP     5.500     5.000");
  char monitor[64];
  std::snprintf(monitor, sizeof monitor, "! MONITOR & N POINTS %12.2f%8d", numors[0].last_f[1] + numors[1].last_f[1], 10);
  EXPECT_EQ(lines[6], monitor);
  for (std::size_t k = 0; k < 10; ++k) {
    const double y = numors[0].counts[k] + numors[1].counts[k];
    char point[64];
    std::snprintf(point, sizeof point, "%14.5f%14.5f%14.5f", 10.0 + 0.2 * static_cast<double>(k), y, std::sqrt(y));
    EXPECT_EQ(lines[10 + k], point) << "point " << k + 1;
  }
}

// A title that holds words read like numbers that are not finite is text:
// the Merlin numors added with the title "Fe at inf K" give their pattern
// in each format, with the title, and the run ends with status 0.
TEST(CorrectRuns, HaulierTitleOfNonFiniteWordsIsText) {
  fs::create_directories("merlin");
  for (const char* n : {"001001", "001002"}) {
    std::string numor = read_file(root + "/tools/sweep/fixtures/haulier/" + n);
    const std::size_t at = numor.find("Merlin title");
    ASSERT_NE(at, std::string::npos);
    numor.replace(at, 12, "Fe at inf K");
    write_file(std::string("merlin/") + n, numor);
  }
  struct Case {
    const char* format;
    const char* file;
    const char* title_line_start;  // the line that holds the title
    std::size_t line;
  };
  for (const Case& c : {Case{"1", "mrl2_0001.xys", "TITLE Fe at inf K", 1}, Case{"0", "mrl2_0001.dat", "! Fe at inf K", 0},
                        Case{"2", "mrl2_0001.dat", "Fe at inf K", 0}}) {
    SCOPED_TRACE(std::string("format ") + c.format);
    fs::remove(c.file);
    const RunOutput r = run_haulier(
        {"-ins", "Merlin", "-dir", "merlin", "-num", "1001", "1002", "-add", "-cod", "mrl2", "-fmt", c.format});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("not finite"), std::string::npos) << r.screen;
    ASSERT_TRUE(fs::exists(c.file)) << r.screen;
    const auto lines = lines_of(read_file(c.file));
    ASSERT_GT(lines.size(), c.line + 2);
    EXPECT_EQ(lines[c.line].rfind(c.title_line_start, 0), 0u) << lines[c.line];
  }
}

}  // namespace
