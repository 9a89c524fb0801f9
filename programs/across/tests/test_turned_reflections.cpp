// The calculator's reflection file in a new cell (a MATRIX after FILE), read
// again as a user reads it next: by the calculator itself (at once, and by
// FILE in another run) and by Trimmel.  Each file it writes in the SHELX
// layout (the turned file and, for a matrix that is not integral, the
// input's reflections of integral and of fractional new indices) ends with
// its end line (h = k = l = 0), as the input did: a reader takes a file
// without one for a file cut short, and says so.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "across_run.h"

namespace {

namespace fs = std::filesystem;
using across_test::Start;
using across_test::console;

constexpr const char* end_line = "   0   0   0    0.00    0.00   0";
constexpr const char* cut_word = "cut short";


// The run's screen, and the files of `folder` it leaves (all of them kept).
across_test::Outcome run(const fs::path& folder, const Start& s) {
  return across_test::run_in(folder, s, [](const std::string&, const fs::path&) { return true; });
}

// The reflections a file holds: its lines but the end line.
int reflections_of(const std::vector<std::string>& lines) {
  return static_cast<int>(lines.size()) - (!lines.empty() && lines.back() == end_line ? 1 : 0);
}

struct Case {
  const char* matrix;
  std::vector<std::string> files;  // the files of the SHELX layout it writes
};

TEST(TurnedReflections, EachFileEndsWithItsEndLineAndReadsBackWhole) {
  // thpp in P 21/n: 14,205 reflections and the end line.
  const std::string ins = across_test::source("library/formats/tests/data/thpp.ins");
  const std::string hkl = across_test::source("programs/tessor/tests/data/reflections/thpp.hkl");
  const int held = static_cast<int>(across_test::lines_of(hkl).size()) - 1;
  const Case cases[] = {
      {"MATRIX 1 0 0 0 1 0 1 0 1", {"thpp_trans.HKL"}},
      {"MATRIX 1/2 0 0 0 1 0 0 0 1", {"thpp_trans.HKL", "thpp_ini_1.HKL", "thpp_ini_2.HKL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matrix);
    const fs::path folder = across_test::fresh_run_folder();
    brtl_test::write_file((folder / "thpp.ins").string(), ins);
    brtl_test::write_file((folder / "thpp.hkl").string(), hkl);
    const across_test::Outcome turned =
        run(folder, console("bin/tessor", {";READ_INS thpp.ins;FILE thpp.hkl;" + std::string(c.matrix) + ";"}, ""));
    const std::string& screen = turned.texts.at("<screen>");
    EXPECT_EQ(turned.status, 0) << screen;
    // The calculator reads the turned file at once.
    EXPECT_EQ(screen.find(cut_word), std::string::npos) << screen;
    int trans = 0, odd = 0;
    for (const std::string& name : c.files) {
      SCOPED_TRACE(name);
      ASSERT_EQ(turned.texts.count(name), 1u) << screen;
      const std::vector<std::string> lines = across_test::lines_of(turned.texts.at(name));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), end_line);
      const int n = reflections_of(lines);
      if (name == "thpp_trans.HKL") trans = n;
      if (name == "thpp_ini_2.HKL") odd = n;
      // Read again by the calculator, and by Trimmel: whole, with no word of a cut.
      const across_test::Outcome again = run(folder, console("bin/tessor", {";FILE " + name + ";"}, ""));
      const std::string& read = again.texts.at("<screen>");
      EXPECT_EQ(read.find(cut_word), std::string::npos) << read;
      EXPECT_TRUE(std::regex_search(read, std::regex(">> Total number of reflections: +" + std::to_string(n) + "\n")))
          << read;
      brtl_test::write_file((folder / "road.red").string(), " SHELX layout\nINPFIL" + name +
                                                                "\nOUTFILroad\nCELL 6.9196 14.5749 9.7248 90 90.637 90"
                                                                "\nWAVE 0.71073\nSPGR P 21/n\nHKL_T 0\n");
      const across_test::Outcome trimmel = run(folder, console("bin/trimmel", {"road"}, "\n"));
      const std::string& told = trimmel.texts.at("<screen>");
      EXPECT_EQ(trimmel.status, 0) << told;
      EXPECT_EQ(told.find(cut_word), std::string::npos) << told;
      EXPECT_TRUE(std::regex_search(told, std::regex("=> Total number of reflections read: +" + std::to_string(n) + "\n")))
          << told;
    }
    // Every reflection held is in the turned file or, with fractional new
    // indices, in the file of the odd ones.
    EXPECT_EQ(trans + odd, held);
  }
}

}  // namespace
