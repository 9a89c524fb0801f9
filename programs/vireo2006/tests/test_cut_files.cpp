// Pattern files cut short, as a copy or a download broken off, opened in
// Vireo-2006: inside the last record (no line end after the cut), just
// after the last whole record, and before the first point.  The layouts
// here count their points (GSAS's NCHAN, a range) in fixed columns: the
// GSAS banks (STD pairs of I2,F6, ESD pairs of 2F8), DMC (10F8 counts, then
// their deviations) and the old Kestrel (I2,F6 pairs).  A cut file keeps
// the whole points read and says "k of n points read", or is refused with
// its line; a field cut inside its number ("      33" read as a sigma of 3)
// is never a value, and no missing point is a zero count.  (The XRDML and
// pdCIF readers read whole or refuse at every cut; the free format's
// counts say nothing of a cut in their width.)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data_io/data_files.h"
#include "data_io/store_aliases.h"
#include "vireo_test_support.h"
#include "brtl_cut_text.h"

namespace {

using namespace vireo2006;
using vireo_test::VireoTest;
namespace fs = std::filesystem;

using brtl_test::count_of;
using brtl_test::lines_of;
// The layouts' columns are real fields (F8.0 and the like): every value is
// given as a double.
std::string printed(const char* format, double a, double b = 0) { return brtl_test::printed(format, a, b); }
std::string less(const std::string& t, std::size_t bytes) { return t.substr(0, t.size() - bytes); }
std::string before_last_line(const std::string& t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); }

const std::string esd = "GSAS title\nBANK 1 20 4 CONST 1000.00 10.00 0 0 ESD\n" +
                        lines_of(20, 5, [](int i) { return printed("%8.0f%8.0f", count_of(i), 33); });
const std::string std_bank = "GSAS title\nBANK 1 20 2 CONST 1000.00 10.00 0 0 STD\n" +
                             lines_of(20, 10, [](int i) { return printed(" 1%6.0f", count_of(i)); });
const std::string dmc = "DMC title\nsecond line\n10.0 0.5 19.5\n" +
                        lines_of(20, 10, [](int i) { return printed("%8.1f", count_of(i)); });
const std::string dmc_sigmas = dmc + lines_of(20, 10, [](int) { return printed("%8.1f", 33); });
const std::string kestrel = "10.0 0.5 19.5\n" + lines_of(20, 10, [](int i) { return printed(" 1%6.0f", count_of(i)); });

using CutFiles = VireoTest;

TEST_F(CutFiles, ACutFileKeepsTheWholePointsReadAndSaysSoOrIsRefusedWithItsLine) {
  const struct Row {
    const char* what;
    int format;  // answer of dialog 104: 10 GSAS, 7 DMC, 6 the old Kestrel
    std::string text;
    int points;  // -1: refused
    std::string said;
    float last_y, last_variance;
  } rows[] = {
      {"esd in its last sigma", 10, less(esd, 2), 19,
       "c.dat ends before the bank's NCHAN points, as a file cut short: 19 of 20 points read", 1666, 33 * 33},
      {"esd in its last count", 10, less(esd, 11), 19, "19 of 20 points read", 1666, 33 * 33},
      {"esd at a line end", 10, before_last_line(esd), 15, "15 of 20 points read", 1518, 33 * 33},
      {"esd before its first point", 10, "GSAS title\nBANK 1 20 4 CONST 1000.00 10.00 0 0 ESD\n     100", -1,
       "the file ends before the first point of the bank", 0, 0},
      {"std in its last count", 10, less(std_bank, 3), 19, "19 of 20 points read", 1666, 1666},
      {"std at a line end", 10, before_last_line(std_bank), 10, "10 of 20 points read", 1333, 1333},
      {"dmc in its last count", 7, less(dmc, 4), 19, "c.dat ends at line 5, as a file cut short: 19 of 20 points read",
       1666, 1666},
      {"dmc at a line end", 7, before_last_line(dmc), 10, "10 of 20 points read", 1333, 1333},
      {"dmc in its last sigma", 7, less(dmc_sigmas, 4), 19, "19 of 20 points read", 1666, 33 * 33},
      {"old kestrel in its last count", 6, less(kestrel, 3), -1, "check your instr parameter! (line 3)", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Empty_Store();
    std::ofstream("c.dat", std::ios::binary) << r.text;
    vireo_test::format_answer = r.format;
    kit::test::clear_transcript();
    answer_boxes(2);
    Open_Data_Files((fs::current_path() / "c.dat").string());
    std::string shown;
    for (const auto& b : boxes()) shown += b + "\n";
    EXPECT_NE(shown.find(r.said), std::string::npos) << shown;
    if (r.points < 0) {
      EXPECT_EQ(store().num_profiles, 0);
      continue;
    }
    EXPECT_EQ(store().num_profiles, 1) << shown;
    if (store().num_profiles != 1) continue;
    const auto& p = store().pattern(1);
    EXPECT_EQ(p.Npts, r.points);
    if (p.Npts != r.points) continue;
    const auto last = static_cast<std::size_t>(r.points - 1);
    EXPECT_FLOAT_EQ(p.Y[last], r.last_y);
    EXPECT_FLOAT_EQ(p.Sigma[last], r.last_variance);
    EXPECT_FLOAT_EQ(p.X[last], 10.0f + 0.5f * static_cast<float>(last) * (r.format == 10 ? 0.2f : 1.0f));
  }
}

}  // namespace
