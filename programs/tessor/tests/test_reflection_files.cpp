// Reflection files: thpp.hkl read with the cell of thpp.ins against an
// independent single-precision re-implementation (thpp_numpy.txt) and
// cctbx's d spacings (thpp_cctbx_d.txt), both written by
// tools/make_tessor_hkl_oracles.py; the small files of every layout; SORT,
// SHELL, READ_HKLF5, LIST_HKL_MAX and HKL_DIFF run as a user runs them,
// with golden logs; and the faults of the reading, the sort and the twin
// reader that must not come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "brtl_stop.h"
#include "tessor_file_names.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

const std::string data_dir = std::string(BRTL_TEST_DATA) + "/reflections/";
const std::string thpp_cell = "CELL 0.71073 6.9196 14.5749 9.7248 90 90.637 90";

void copy_in(const std::string& name, const std::string& as = "") {
  fs::copy_file(data_dir + name, as.empty() ? name : as, fs::copy_options::overwrite_existing);
}

tessor_test::RunOutput run_keywords(const std::string& list, const std::string& input = "") {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  return run_tessor({";" + list + ";"}, input);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

bool has_line(const std::string& screen, const std::string& line) {
  return ("\n" + screen).find("\n" + line + "\n") != std::string::npos;
}

// The lines of the oracle file, comments left out.
std::vector<std::string> oracle_lines() {
  std::vector<std::string> v;
  for (const std::string& l : lines_of(read_file(data_dir + "thpp_numpy.txt")))
    if (!l.empty() && l[0] != '#') v.push_back(l);
  return v;
}

std::vector<double> numbers_of(const std::string& s) {
  std::vector<double> v;
  std::string t = s;
  for (char& c : t)
    if (c == '(' || c == ')' || c == '%') c = ' ';
  std::istringstream in(t);
  std::string w;
  while (in >> w) {
    if (w == "--") continue;
    v.push_back(std::atof(w.c_str()));
  }
  return v;
}

// d of every reflection of thpp.hkl according to cctbx.
std::map<std::tuple<int, int, int>, double> cctbx_spacings() {
  std::map<std::tuple<int, int, int>, double> cctbx;
  for (const std::string& l : lines_of(read_file(data_dir + "thpp_cctbx_d.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream in(l);
    int h, k, l_;
    double d;
    in >> h >> k >> l_ >> d;
    cctbx[{h, k, l_}] = d;
  }
  return cctbx;
}

// Runs one keyword line in this process as the dispatcher runs it.
void run_line(const std::string& line) {
  std::string u = line;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string l = brtl::pad(u, 256);
  IDENTIFICATION_KEYWORDS(l);
  RUN_KEYWORD_INTERACTIVE(u.substr(0, u.find(' ')));
}

// CELL and WAVE of thpp.ins in the job state.
void thpp_cell_state() {
  UNIT_CELL.param = {6.9196f, 14.5749f, 9.7248f};
  UNIT_CELL.angle = {90.0f, 90.637f, 90.0f};
  keyword_CELL = true;
  WAVELENGTH = 0.71073f;
  keyword_WAVE = true;
}

// A fresh job state in this process, with the screen kept.
struct InProcess {
  tessor_test::Screen screen;
  InProcess() {
    TESSOR_INIT();
    DEALLOCATE_HKL_ARRAYS();
    ALLOCATE_HKL_ARRAYS();
  }
};

}  // namespace

// ---------------------------------------------------------------- thpp.hkl

TEST(ReflectionFiles, ThppSummaryAndStatisticsAgreeWithTheSinglePrecisionOracle) {
  copy_in("thpp.hkl");
  auto r = run_keywords(thpp_cell + ";FILE thpp.hkl;SORT d", "0 0\n");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> expected = oracle_lines();
  // The d ranges of equal widths are the last block of the oracle; their
  // means may differ in the last digit with the order of equal d values.
  std::size_t d_block = expected.size();
  while (d_block > 0 && expected[d_block - 1].find(" -- ") == 13) --d_block;
  ASSERT_LT(d_block, expected.size());
  for (std::size_t i = 0; i < d_block; ++i) EXPECT_TRUE(has_line(r.screen, "  " + expected[i])) << expected[i];
  std::vector<std::string> got;
  for (const std::string& l : lines_of(r.screen.substr(r.screen.find("---- Number of reflections in d_hkl ranges"))))
    if (l.find(" -- ") == 15 && l.find('%') != std::string::npos) got.push_back(l);
  ASSERT_EQ(got.size(), expected.size() - d_block);
  for (std::size_t i = 0; i < got.size(); ++i) {
    std::vector<double> a = numbers_of(got[i]), b = numbers_of(expected[d_block + i]);
    ASSERT_EQ(a.size(), b.size()) << got[i];
    for (std::size_t j = 0; j < a.size(); ++j) EXPECT_NEAR(a[j], b[j], 0.0101) << got[i];
  }
  // A plain SHELX file read in fixed format is not copied.
  EXPECT_EQ(r.screen.find("file has been created (SHELX format)"), std::string::npos);
  EXPECT_FALSE(fs::exists("thpp_SX.hkl"));
}

TEST(ReflectionFiles, ThppSortedByDistanceWithTheSpacingsOfCctbx) {
  copy_in("thpp.hkl");
  std::map<std::tuple<int, int, int>, double> cctbx = cctbx_spacings();
  // WAVE is not needed for d.
  auto r = run_keywords("CELL 6.9196 14.5749 9.7248 90 90.637 90;FILE thpp.hkl;SORT d OUT_20000", "0 0\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("wavelength is a mandatory"), std::string::npos);
  int listed = 0;
  double last = 0;
  std::size_t head = r.screen.find("      h   k   l      F2     sig          d (A)\n");
  ASSERT_NE(head, std::string::npos);
  std::vector<std::string> listing = lines_of(r.screen.substr(head));
  for (std::size_t i = 2; i < listing.size() && listing[i].size() == 46; ++i) {
    const std::string& l = listing[i];
    int h = std::atoi(l.substr(3, 4).c_str()), k = std::atoi(l.substr(7, 4).c_str()),
        l_ = std::atoi(l.substr(11, 4).c_str());
    double d = std::atof(l.substr(31).c_str());
    auto it = cctbx.find({h, k, l_});
    ASSERT_NE(it, cctbx.end()) << l;
    EXPECT_NEAR(d, it->second, 2e-5 + 2e-6 * d) << l;
    EXPECT_GE(d, last) << l;
    last = d;
    ++listed;
  }
  EXPECT_EQ(listed, 14205);
  // The sorted file holds every reflection in the SHELX layout with its batch.
  std::vector<std::string> in = lines_of(read_file("thpp.hkl")), out = lines_of(read_file("thpp_sort_d.hkl"));
  ASSERT_EQ(out.size(), 14205u);
  in.pop_back();  // the end line
  for (std::string& l : in) l += "   0";
  std::sort(in.begin(), in.end());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(in, out);
  EXPECT_TRUE(has_line(r.screen, "       . number of excluded reflections :        0 (  0.000%)"));
}

// The whole log of a run against its golden text: the load with its
// statistics and the sort on d; a shell on I/sig; a twin file with its
// clusters, component files and analysis.
TEST(ReflectionFiles, LogsOfLoadSortShellAndTwinFileAreTheGoldenOnes) {
  struct Case {
    std::string keywords, input, golden;
  } cases[] = {
      {thpp_cell + ";FILE thpp.hkl;SORT d", "0 0\n", "golden_thpp_sort_d.log"},
      {thpp_cell + ";FILE thpp.hkl NO_STAT;SHELL isig 3 1000", "", "golden_thpp_shell_isig.log"},
      {"READ_HKLF5 twin.hkl OUT NOR ANA", "", "golden_twin.log"},
  };
  copy_in("thpp.hkl");
  copy_in("twin.hkl");
  for (const Case& c : cases) {
    auto r = run_keywords(c.keywords, c.input);
    EXPECT_EQ(r.status, 0);
    // From the first reflection-file keyword on (the cell's listing is another area's).
    std::string log = read_file("tessor.log");
    std::size_t from = std::min(log.find("   ... TESSOR instruction: FILE"), log.find("   ... TESSOR instruction: READ_HKLF5"));
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(log.substr(from), read_file(data_dir + c.golden)) << c.golden;
  }
  EXPECT_EQ(read_file("twin_NOR.hkl"), "   1   0   0  100.00    2.00   1\n   0   1   0   50.00    5.00   2\n");
  EXPECT_EQ(read_file("twin_NOR_t2.hkl"), "   0   1   0   50.00    5.00   2\n");
  // SHELL isig 3 1000 keeps F2/sig from 3 to 1000, both ends included.
  int kept = 0;
  for (const std::string& l : lines_of(read_file("thpp_shell_isig.hkl"))) {
    float F = std::stof(l.substr(12, 8)), s = std::stof(l.substr(20, 8));
    EXPECT_GE(F / std::max(s, 0.01f), 2.99f) << l;
    ++kept;
  }
  EXPECT_GT(kept, 9000);
}

// ---------------------------------------------------------------- layouts

TEST(ReflectionFiles, EveryLayoutIsReadAndCopiedInTheShelxLayout) {
  struct Case {
    std::string file, options, copy, copy_text;
    std::vector<std::string> screen;
  } cases[] = {
      // 6 columns read with the settings format become (3I4,2F8.4,I4); a
      // decimal point in the field overrides the four decimals.
      {"six.hkl", "FMT=3I4,2F8.2", "", "",
       {"       Reading format : (3I4,2F8.4,I4)", "                           . Max. of intensity:          123.45",
        "                                  scan # 2:      2"}},
      {"twelve.hkl", "", "", "", {"                           . <F2>             :           86.72"}},
      // Free format: a reflection continued on the next line, commas; one
      // division by 10 for the largest intensity.
      {"free.hkl", "FREE", "free_SX.hkl",
       "   1   0   012345.68    2.05   0 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   0   1   0    5.00    0.10   0 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "  -1   2   3    0.75    0.05   0 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   0   0   0    0.00    0.00   0 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n",
       {"    ==> free_SX.hkl file has been created (SHELX format).", "   >> F2 and sigmas have been divided by 10."}},
      {"data.raw", "", "data_raw.hkl",
       "   1   0   025000.00   10.00   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
       "   0   1   0  150.00    3.00   2 0.11000 0.21000 0.31000 0.41000 0.51000 0.61000\n"
       "   0   0   1    7.55    0.55   1 0.12000 0.22000 0.32000 0.42000 0.52000 0.62000\n",
       {"   >> F2 and sigmas have been divided by 10.", "                                  scan # 1:      2"}},
      // 999 ends the data; the copy holds F2 / 10.
      {"data.m91", "", "data_m91.hkl", "   1   0   0  123.45    1.23\n   0   2   0   45.67    0.45\n",
       {"  >> Total number of reflections:                 2"}},
      // A record without its second line is not stored.
      {"data.m95", "", "data_m95.hkl", "   1   0   0   34.56    0.34\n   0   1   0    3.45    0.12\n",
       {"        Reading format: (I6, 3I4, 4F7.2, 2E15.6, F10.3, 2I2)"}},
      {"data.int", "", "data_int.hkl", "   1   0   0  100.00    5.00\n   0   1   0   20.00    2.00\n",
       {"        Reading format: (3I4,2F8.2,I4,4F8.2)"}},
      {"data.col", "", "data_col.hkl", "   1   0   0  300.00   10.00\n   0   1   0   30.00    3.00\n",
       {"                           . <F2>             :          165.00"}},
  };
  for (const Case& c : cases) {
    copy_in(c.file);
    auto r = run_keywords("FILE " + c.file + (c.options.empty() ? "" : " " + c.options));
    EXPECT_EQ(r.status, 0) << c.file;
    for (const std::string& l : c.screen) EXPECT_TRUE(has_line(r.screen, "  " + l)) << c.file << ": " << l;
    if (!c.copy.empty()) EXPECT_EQ(read_file(c.copy), c.copy_text) << c.file;
  }
  // The .m95 head block and both record lines come back in a sorted file.
  auto r = run_keywords("CELL 5 6 7 90 90 90;FILE data.m95;SORT int", "0 0\n");
  std::string sorted = read_file("data_sort_i.m95");
  EXPECT_EQ(sorted.substr(0, 20), "import_report_begin\n");
  EXPECT_NE(sorted.find("report line 8\n     1   1   0   0   0.10   0.20   0.30   0.40   0.345600E+03   0.340000E+01    "
                        "12.500 1 2\nsecond line one\n"),
            std::string::npos)
      << sorted;
}

// Reflection files saved with the line ends of old Macintosh files (a CR
// alone) or of Windows (CR LF) hold the same reflections as with LFs: the
// same count, copy and sorted file.
TEST(ReflectionFiles, FilesWithCarriageReturnLineEndsHoldTheSameReflections) {
  for (const std::string ext : {"m91", "m95"}) {
    SCOPED_TRACE(ext);
    const std::string file = "data." + ext, lf = read_file(data_dir + file);
    const std::string run = "CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;FILE " + file + ";SORT d";
    write_file(file, lf);
    auto want = run_keywords(run, "0 0\n");
    ASSERT_EQ(want.status, 0);
    const std::string copy = read_file("data_" + ext + ".hkl"), sorted = read_file("data_sort_d." + ext);
    ASSERT_FALSE(copy.empty());
    ASSERT_FALSE(sorted.empty());
    for (const char* end : {"\r", "\r\n"}) {
      SCOPED_TRACE(end == std::string("\r") ? "CR" : "CR LF");
      std::string other;
      for (const char c : lf) other += c == '\n' ? std::string(end) : std::string(1, c);
      write_file(file, other);
      fs::remove("data_" + ext + ".hkl");
      fs::remove("data_sort_d." + ext);
      auto r = run_keywords(run, "0 0\n");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.screen, want.screen);
      EXPECT_EQ(read_file("data_" + ext + ".hkl"), copy);
      // The sorted file keeps the lines the file held, with LFs.
      EXPECT_EQ(read_file("data_sort_d." + ext), sorted);
    }
  }
}

// A sorted file is read again as a file of its kind: the same reflections
// (the SHELX-layout copy of each reading, in any order) and the same count.
// An .int file was sorted without its three head lines and a .col file in
// the SHELX layout: FILE refused both.  The .int file keeps its title,
// format and wavelength, and each line of both kinds is written as read.
TEST(ReflectionFiles, SortedFilesAreReadAgainAsFilesOfTheirKind) {
  struct Case {
    const char* ext;
    const char* sorted;   // the sorted file
    const char* options;  // of the second FILE
  } cases[] = {
      {"int", "data_sort_d.int", ""}, {"int", "data_sort_d.int", " SHELX"}, {"col", "data_sort_d.col", ""},
      {"m91", "data_sort_d.m91", ""}, {"m95", "data_sort_d.m95", ""},
  };
  const std::string cell = "CELL 5 6 7 90 90 90;WAVE 1.54180;";
  auto count = [](const std::string& screen) {
    const std::size_t p = screen.find(">> Total number of reflections:");
    return p == std::string::npos ? std::string() : screen.substr(p, screen.find('\n', p) - p);
  };
  auto sorted_lines = [](const std::string& file) {
    std::vector<std::string> v = lines_of(read_file(file));
    std::sort(v.begin(), v.end());
    return v;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sorted) + c.options);
    const std::string file = std::string("data.") + c.ext, copy = std::string("data_") + c.ext + ".hkl";
    copy_in(file);
    fs::remove(c.sorted);
    const auto first = run_keywords(cell + "FILE " + file + ";SORT d", "0 0\n");
    ASSERT_EQ(first.status, 0) << first.screen;
    ASSERT_TRUE(fs::exists(c.sorted)) << first.screen;
    const std::vector<std::string> want = sorted_lines(copy);
    const std::string stem = std::string(c.sorted).substr(0, std::string(c.sorted).find('.'));
    const auto again = run_keywords(cell + "FILE " + c.sorted + c.options);
    EXPECT_EQ(again.status, 0) << again.screen;
    EXPECT_FALSE(count(again.screen).empty()) << again.screen;
    EXPECT_EQ(count(again.screen), count(first.screen));
    EXPECT_EQ(sorted_lines(stem + "_" + c.ext + ".hkl"), want);
  }
  // The .int file: its head lines, then its lines as read in the order of d.
  EXPECT_EQ(read_file("data_sort_d.int"),
            "title of the file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n"
            "   1   0   0  100.00    5.00   1    1.00    2.00    3.00    4.00\n"
            "   0   1   0   20.00    2.00   1    1.00    2.00    3.00    4.00\n");
}

// ---------------------------------------------------------------- faults

// The in-place rescaling reaches the intensity copy, so SORT int gives the
// rescaled intensities back and no overflowing fields.
TEST(ReflectionFiles, IntensitySortKeepsTheRescaledIntensities) {
  copy_in("free.hkl");
  auto r = run_keywords("FILE free.hkl FREE;SORT int", "0 0\n");
  EXPECT_EQ(read_file("free_sort_i.hkl"), "   1   0   012345.68    2.05   0\n   0   1   0    5.00    0.10   0\n"
                                          "  -1   2   3    0.75    0.05   0\n");
}

struct ReflectionFaults : tessor_test::OwnFolder {
  ReflectionFaults() : OwnFolder("reflection_faults_") {}
};

// An intensity or a sigma that is not a finite number (inf, nan, or 1e39
// read in single precision) stops the reading at its line, in a plain, a
// free-format and a CIF-loop file; the run goes on to the next keyword.
TEST_F(ReflectionFaults, NonFiniteIntensityStopsTheReadingAtItsLine) {
  const std::string cif_head =
      "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
      "_refln_F_squared_sigma\n";
  struct Case {
    const char* file;
    std::string text;
    const char* options;
    const char* message;
  } cases[] = {
      {"inf.hkl", "   1   0   0  100.00    2.00\n   0   1   0     inf    1.00\n   0   0   1   25.00    1.00\n", "",
       "    !! inf.hkl, line 2: the intensity or its sigma is not a finite number. Program will stop reading file. !!"},
      // A value beyond single precision is a read error of its line.
      {"big.hkl", "   1   0   0  100.00    2.00\n   0   1   0  1.0e39    1.00\n", "", "        (big.hkl, line 2)"},
      // An exponent without a point keeps the implied decimals (1e37): a
      // number, but none the listings hold.
      {"huge.hkl", "   1   0   0  100.00    2.00\n   0   1   0  100.00    1e39\n", "",
       "    !! huge.hkl, line 2: the intensity or its sigma is not a number below 1e12. Program will stop reading file. !!"},
      {"nan.hkl", "1 0 0 100 2\n0 1 0 5 nan\n", " FREE",
       "    !! nan.hkl, line 2: the intensity or its sigma is not a finite number. Program will stop reading file. !!"},
      // A CIF loop takes numbers only: inf is no value there.
      {"loop.cif", cif_head + "1 0 0 100.0 2.0\n0 1 0 inf 1.0\n", " FREE",
       "   !! Problem reading h,k,l,F2,sig from .CIF file. Is format correct ?"},
      // A word glued to a number: taken as the number by its data names, the
      // end of the rows in the fixed columns with cosines (none were read).
      {"glued.cif", cif_head + "1 0 0 100.0 2.0\n0abc 1 0 5.0 1.0\n", " FREE",
       "   !! Problem reading h,k,l,F2,sig from .CIF file. Is format correct ?"},
      {"cos.cif", cif_head + "_refln_scale_group_code\n_refln_nonius_incident_cos_astar\n"
                  "_refln_nonius_diffracted_cos_astar\n_refln_nonius_incident_cos_bstar\n"
                  "_refln_nonius_diffracted_cos_bstar\n_refln_nonius_incident_cos_cstar\n"
                  "_refln_nonius_diffracted_cos_cstar\n   1abc    0    0   100.00     2.00    1\n"
                  " 0.10000  0.20000  0.30000  0.40000  0.50000  0.60000\n",
       "", "   !! Problem reading h,k,l,F2,sig from .CIF file. Is format correct ?"},
  };
  for (const Case& c : cases) {
    write_file(c.file, c.text);
    auto r = run_keywords("CELL 5 6 7 90 90 90;FILE " + std::string(c.file) + c.options + ";WAVE 1.5");
    EXPECT_TRUE(has_line(r.screen, c.message)) << c.file << "\n" << r.screen;
    EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos) << c.file;
  }
}

// A free-format reflection CIF whose intensities must be rescaled goes into
// the file of the rescaled name; the file named first had been opened and
// left empty beside it (import.hkl of 0 lines with status 0).
TEST_F(ReflectionFaults, ARescaledCifLeavesNoEmptyFileOfTheFirstName) {
  const std::string head = "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                           "_refln_F_squared_sigma\n";
  write_file("big.cif", head + "1 0 0 100.0 2.0\n0 1 0 2147483648 2.0\n0 0 1 50.0 1.0\n");
  fs::remove("import.hkl");
  auto r = run_keywords("CELL 5 6 7 90 90 90;FILE big.cif FREE;WAVE 1.5");
  EXPECT_TRUE(has_line(r.screen, "      ==> big_SX.hkl file has been created (SHELX format).")) << r.screen;
  EXPECT_FALSE(fs::exists("import.hkl")) << r.screen;
  EXPECT_EQ(lines_of(read_file("big_SX.hkl")).size(), 4u);
  // without rescaling, the rows go into import.hkl as before
  write_file("small.cif", head + "1 0 0 100.0 2.0\n0 1 0 20.0 2.0\n");
  r = run_keywords("CELL 5 6 7 90 90 90;FILE small.cif FREE;WAVE 1.5");
  EXPECT_EQ(lines_of(read_file("import.hkl")).size(), 3u) << r.screen;
}

// A reflection CIF whose loop has no _refln_F_squared_sigma (a misspelt or
// damaged name), or no rows after it, is said and read as no list at all,
// not as a list of none; the run goes on to the next keyword.
TEST_F(ReflectionFaults, ACifWithoutItsReflectionRowsIsSaid) {
  const std::string head = "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n";
  for (const std::string& text : {head + "_refln_F_sq\xe9\xffuared_sigma\n1 0 0 100.0 2.0\n0 1 1 50.0 2.0\n",
                                  head + "_refln_F_squared_sigma\n"}) {
    SCOPED_TRACE(text);
    write_file("rows.cif", text);
    auto r = run_keywords("CELL 5 6 7 90 90 90;FILE rows.cif FREE;WAVE 1.5");
    EXPECT_TRUE(has_line(r.screen, "   !! The file rows.cif is refused: it has no loop of _refln_F_squared_sigma "
                                   "with rows after it (no reflection is read)"))
        << r.screen;
    EXPECT_EQ(r.screen.find("Total number of reflections"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos);
  }
}

// A SHELX file whose end line (h = k = l = 0) comes before reflection lines
// (an index lost to 0, two files joined) is refused with the line: the
// reflections after it were left out without a word, all of them for an
// end line first ("Total number of reflections: 0").  An end line last, or
// followed by lines that are no reflections, reads as before.
TEST_F(ReflectionFaults, AnEndLineBeforeReflectionLinesRefusesTheFile) {
  const std::string a = "   1   0   0   10.00    1.00\n", b = "   0   1   0   20.00    1.00\n";
  const std::string end = "   0   0   0    0.00    0.00\n";
  const struct {
    const char* options;
    std::string text;
    const char* said;
  } cases[] = {
      {"", "   0   0   0   10.00    1.00\n" + b + a,
       "    !! e.hkl, line 1: the end line (h = k = l = 0) comes before 2 more reflection lines; the file is not read !!"},
      {"", a + end + b + end,
       "    !! e.hkl, line 2: the end line (h = k = l = 0) comes before 1 more reflection line; the file is not read !!"},
      {" FREE", "1 0 0 10 1\n0 0 0 20 1\n0 0 1 30 1\n",
       "    !! e.hkl, line 2: the end line (h = k = l = 0) comes before 1 more reflection line; the file is not read !!"},
      {"", a + b + end, "    >> Total number of reflections:                 2"},
      {"", a + b + end + "end of the data\n\n", "    >> Total number of reflections:                 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("e.hkl", c.text);
    const auto r = run_keywords(std::string("CELL 5 6 7 90 90 90;FILE e.hkl") + c.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has_line(r.screen, c.said)) << r.screen;
  }
}

// The same for a reflection CIF, whose rows end at a zero row as the
// calculator writes them: a row whose indices were lost to 0 before more
// rows left them all out without a word ("Total number of reflections: 0").
TEST_F(ReflectionFaults, AZeroRowBeforeReflectionRowsOfACifRefusesTheFile) {
  const std::string head = "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                           "_refln_F_squared_sigma\n_refln_scale_group_code\n";
  const std::string a = "   1    0    0   100.00     2.00    1\n", b = "   0    1    0    50.50     1.50    1\n";
  const std::string zero = "   0    0    0   100.00     2.00    1\n", end = "   0    0    0     0.00     0.00    0\n";
  const struct {
    const char* options;
    std::string rows;
    const char* said;
  } cases[] = {
      {"", zero + b + a + end,
       "    !! z.cif, line 9: the zero row (h = k = l = 0) comes before 2 more reflection rows; the file is not read !!"},
      {" FREE", a + zero + b + end,
       "    !! z.cif, line 10: the zero row (h = k = l = 0) comes before 1 more reflection row; the file is not read !!"},
      {"", a + b + end, "    >> Total number of reflections:                 2"},
      {" FREE", a + b + end, "    >> Total number of reflections:                 2"},
      // a last zero row with an intensity ends the rows, and is said
      {" FREE", a + b + zero + end,
       "    >> z.cif, line 11: the zero row (h = k = l = 0) holds an intensity of 100 and a sigma of 2; the "
       "reflections end at it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + c.rows);
    write_file("z.cif", head + c.rows);
    const auto r = run_keywords(std::string("CELL 5 6 7 90 90 90;FILE z.cif") + c.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has_line(r.screen, c.said)) << r.screen;
  }
  // the rows after it are read by their index columns where the loop names
  // them, not as their first three words (an intensity first read as no index)
  write_file("z.cif", "data_x\nloop_\n_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_index_h\n"
                      "_refln_index_k\n_refln_index_l\n100.00 2.00 1 0 0\n100.00 2.00 0 0 0\n50.50 1.50 0 1 0\n");
  const auto r = run_keywords("CELL 5 6 7 90 90 90;FILE z.cif FREE");
  EXPECT_TRUE(has_line(
      r.screen, "    !! z.cif, line 9: the zero row (h = k = l = 0) comes before 1 more reflection row; the file is not read !!"))
      << r.screen;
}

// An end line (h = k = l = 0) that holds an intensity or a sigma (the last
// reflection with its indices lost to 0) still ends the reflections, and
// it is said with the file and line: one reflection fewer was read without
// a word.  An end line of zeros is not spoken of.
TEST_F(ReflectionFaults, AnEndLineHoldingAnIntensityIsSaid) {
  const std::string a = "   1   0   0  123.45    2.10   1\n", b = "   0   1   0   50.00    1.00   2\n";
  const struct {
    const char* options;
    std::string text;
    const char* said;  // nullptr: no such line
  } cases[] = {
      {" FMT=(3I4,2F8.2)", a + b + "   0   0   0    5.00    0.50   2\n   0   0   0    0.00    0.00   0\n",
       "    >> e.hkl, line 3: the end line (h = k = l = 0) holds an intensity of 5 and a sigma of 0.5; the "
       "reflections end at it"},
      {"", a + b + "   0   0   0    0.00    0.50\n",
       "    >> e.hkl, line 3: the end line (h = k = l = 0) holds an intensity of 0 and a sigma of 0.5; the "
       "reflections end at it"},
      {" FREE", "1 0 0 10 1\n0 1 0 20 1\n0 0 0 30 0\n",
       "    >> e.hkl, line 3: the end line (h = k = l = 0) holds an intensity of 30 and a sigma of 0; the "
       "reflections end at it"},
      {"", a + b + "   0   0   0    0.00    0.00\n", nullptr},
      {" FREE", "1 0 0 10 1\n0 1 0 20 1\n0 0 0 0 0\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("e.hkl", c.text);
    const auto r = run_keywords(std::string("CELL 5 6 7 90 90 90;FILE e.hkl") + c.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:                 2")) << r.screen;
    if (c.said)
      EXPECT_TRUE(has_line(r.screen, c.said)) << r.screen;
    else
      EXPECT_EQ(r.screen.find("the end line"), std::string::npos) << r.screen;
  }
}

// A file of SHELX columns ends at its line of h = k = l = 0, a .m91 file at
// its line of h = 999: one that ends without it (cut short at a line end)
// was read as a file of fewer reflections without a word.  It is said with
// the file and its last line; the free format declares no end.
TEST_F(ReflectionFaults, AFileEndingWithoutItsEndLineIsSaid) {
  const std::string a = "   1   0   0   10.00    1.00\n", b = "   0   1   0   20.00    1.00\n";
  const std::string m = "   1   0   0   1234.5     12.3 rest one\n   0   2   0    456.7      4.5 rest two\n";
  const struct {
    const char* file;
    const char* options;
    std::string text;
    const char* said;  // nullptr: no such line
  } cases[] = {
      {"e.hkl", "", a + b,
       "    >> e.hkl, line 2: the file ends without its end line (h = k = l = 0): it may be cut short"},
      {"e.hkl", " FMT=(3I4,2F8.2)", a + b,
       "    >> e.hkl, line 2: the file ends without its end line (h = k = l = 0): it may be cut short"},
      {"e.hkl", "", a + b + "   0   0   0    0.00    0.00\n", nullptr},
      {"e.hkl", " FREE", "1 0 0 10 1\n0 1 0 20 1\n", nullptr},
      {"e.m91", "", m, "    >> e.m91, line 2: the file ends without its end line (h = 999): it may be cut short"},
      {"e.m91", "", m + " 999   0   0      0.0      0.0\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file(c.file, c.text);
    const auto r = run_keywords(std::string("CELL 5 6 7 90 90 90;FILE ") + c.file + c.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:                 2")) << r.screen;
    if (c.said)
      EXPECT_TRUE(has_line(r.screen, c.said)) << r.screen;
    else
      EXPECT_EQ(r.screen.find("without its end line"), std::string::npos) << r.screen;
  }
}

// The other layouts (.int, .m91, .m95, .raw, .col) stop at an intensity,
// a sigma, a direction cosine or an angle that is not a finite number (or
// one beyond the fields of their copies) as a SHELX file does: no copy,
// sorted file or listing holds Inf, NaN or a field of asterisks.
TEST_F(ReflectionFaults, OtherLayoutsStopAtANonFiniteValueOfTheirLine) {
  const std::string m95_head = "     1   1   0   0   0.10   0.20   0.30   0.40   3.456000E+02   3.400000E+00    12.500 1 2\n"
                               "second line one\n";
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  } cases[] = {
      {"data.int", "title\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n   1   0   0  100.00    5.00   1    1.00    2.00    3.00    4.00\n"
                   "   0   1   0     inf    2.00   1    1.00    2.00    3.00    4.00\n",
       "    !! data.int, line 5: the intensity or its sigma is not a finite number. Program will stop reading file. !!"},
      {"data.m91", "   1   0   0   1234.5     12.3 rest one\n   0   2   0    456.7 Infinity rest two\n",
       "    !! data.m91, line 2: the intensity or its sigma is not a finite number. Program will stop reading file. !!"},
      {"data.m95", m95_head + "     2   0   1   0   0.10    Inf   0.30   0.40   3.450000E+01   1.200000E+00    12.500 1 2\n"
                              "second line two\n",
       "    !! data.m95, line 3: an angle is not a finite number from -999.99 to 9999.99. Program will stop "
       "reading file. !!"},
      // (the angles at the ends of F7.2 are taken as the file writes them;
      // a negative angle of four digits does not fit the F7.2 of the copy)
      {"data.m95", m95_head + "     2   0   1   0   0.10-999.99   0.309999.99   3.450000E+01   1.200000E+00    12.500 1 2\n"
                              "second line two\n",
       "    >> Total number of reflections:                 2"},
      {"data.m95", m95_head + "     2   0   1   0   0.10-1000.0   0.30   0.40   3.450000E+01   1.200000E+00    12.500 1 2\n"
                              "second line two\n",
       "    !! data.m95, line 3: an angle is not a finite number from -999.99 to 9999.99. Program will stop "
       "reading file. !!"},
      // (a number written wider than its F10.3 field, whose "8" the I2
      // after it read)
      {"data.m95", m95_head + "     2   0   1   0   0.10   0.20   0.30   0.40   3.450000E+01   1.200000E+00 1.0000E308 1 2\n"
                              "second line two\n",
       "        (data.m95, line 3: the number '1.0000E308' runs past its columns 77-86)"},
      {"data.raw", "   1   0   0250000.0   100.0   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
                   "   0   1   0  1500.0    30.0   2 0.11000 0.21000 0.31000 0.41000 0.51000     nan\n",
       "    !! data.raw, line 2: a direction cosine is not a finite number from -1 to 1. Program will stop "
       "reading file. !!"},
      // a line whose columns moved: " -1 0.52" read as -10.52, which the
      // copy wrote as asterisks (a number now running past its field)
      {"data.raw", "   1   0   0250000.0   100.0   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
                   "   0   0   1    75.5     5.5   1 0.12000 0.22000 0.32000 -1 0.52000 0.62000\n",
       "    >> Error reading file data.raw, line 2: the batch code or a direction cosine (columns 29-80) is not a number"},
      {"data.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n"
                   "     2   0   1   0      -inf      3.00    1.00    2.00    3.00    4.00\n",
       "    !! data.col, line 2: the intensity or its sigma is not a finite number. Program will stop reading file. !!"},
      // a first value written as nan or inf read as a closing text: the
      // last reflection dropped without a word
      {"data.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n"
                   "     inf   0   1   0     30.00      3.00    1.00    2.00    3.00    4.00\n",
       "        (data.col, line 2)"},
      {"data.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n"
                   "     NaN   0   1   0     30.00      3.00    1.00    2.00    3.00    4.00\n",
       "        (data.col, line 2)"},
      {"data.m91", "   1   0   0   1234.5     12.3 rest one\n nan   2   0    456.7      4.5 rest two\n",
       "        (data.m91, line 2)"},
  };
  for (const Case& c : cases) {
    write_file(c.file, c.text);
    auto r = run_keywords("CELL 5 6 7 90 90 90;SPGR P m m m;FILE " + std::string(c.file) + ";SORT d;WAVE 1.5");
    EXPECT_TRUE(has_line(r.screen, c.message)) << c.file << "\n" << r.screen;
    // (a file refused as a whole stops the instructions after it)
    if (r.screen.find("!! FILE: a file is refused") == std::string::npos)
      EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos) << c.file;
    std::vector<std::string> written;  // the copies and sorted files, not the screen
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.is_regular_file() && e.path().filename().string().rfind("data_", 0) == 0)
        written.push_back(e.path().filename().string());
    for (const std::string& name : written) {
      const std::string text = read_file(name);
      for (const char* bad : {"Inf", "inf", "NaN", "nan", "****"})
        EXPECT_EQ(text.find(bad), std::string::npos) << c.file << ": " << name << " holds " << bad << "\n" << text;
      std::filesystem::remove(name);
    }
  }
}

// A line of the diffractometer layouts that does not read (a head or report
// line spoilt, a report line doubled, a text line among the records) ended
// the reflections without a word, none of them read and status 0: when
// reflections follow it, the file is refused with that line, nothing is
// copied and the run ends with status 1 before the keywords after it. A
// closing text after the last record still ends the reflections quietly.
TEST_F(ReflectionFaults, ASpoiltLineBeforeReflectionsRefusesTheFile) {
  std::string m95 = read_file(data_dir + "data.m95");
  const std::string rec = "     1   1   0   0   0.10   0.20   0.30   0.40   3.456000E+02   3.400000E+00    12.500 1 2\n";
  std::string latin1 = m95, doubled = m95;
  latin1.replace(0, 19, "import_re\xe9\xffport_begin");
  doubled.insert(doubled.find("report line 3\n"), "report line 3\n");
  struct Case {
    const char* file;
    std::string text;
    int line;  // the line refused; 0: read whole
    int reflections;
  } cases[] = {
      {"latin1.m95", latin1, 1, 0},
      {"doubled.m95", doubled, 10, 0},
      {"text.m95", rec + "second line one\nnot a record\n" + rec + "second line two\n", 3, 0},
      {"text.m91", "   1   0   0   1234.5     12.3 rest one\nnot a record\n   0   2   0    456.7      4.5 rest two\n", 2, 0},
      {"text.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\nnot a record\n"
                   "     2   0   1   0     30.00      3.00    1.00    2.00    3.00    4.00\n", 2, 0},
      {"closing.m95", m95 + "end of the data\n", 0, 3},
      {"closing.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\nend of the data\n\n", 0, 1},
      {"info.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\nINFO: end of the data\n", 0, 1},
      {"info.m91", "   1   0   0   1234.5     12.3 rest one\nInformation about the data\n", 0, 1},
  };
  for (const Case& c : cases) {
    write_file(c.file, c.text);
    auto r = run_keywords("CELL 5 6 7 90 90 90;FILE " + std::string(c.file) + ";WAVE 1.5");
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const std::string copy = stem + "_" + std::string(c.file).substr(stem.size() + 1) + ".hkl";
    if (c.line > 0) {
      EXPECT_NE(r.status, 0) << c.file;
      EXPECT_TRUE(has_line(r.screen, "    >> Error reading file " + std::string(c.file) + ", line " +
                                         std::to_string(c.line) + ": not a line of the layout, and reflections follow it"))
          << c.file << "\n" << r.screen;
      EXPECT_EQ(r.screen.find("> WAVELENGTH (A):"), std::string::npos) << c.file;
      EXPECT_FALSE(std::filesystem::exists(copy)) << c.file;
    } else {
      EXPECT_EQ(r.status, 0) << c.file << "\n" << r.screen;
      EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:          " +
                                         std::string(8 - std::to_string(c.reflections).size(), ' ') +
                                         std::to_string(c.reflections)))
          << c.file << "\n" << r.screen;
      EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos) << c.file;
    }
  }
}

// A tab in the columns of a fixed-column reflection line (a SHELX file, one
// read with FMT=, a .raw, .m95, .m91 or .col file) shifts the fields after
// it: the file is refused with its line and the tab's word, nothing is
// copied and the run ends with status 1 (the fields were read shifted,
// status 0).  A tab after the last field, and the second line of a .m95
// record (a text), are read as before.
TEST_F(ReflectionFaults, ATabInTheColumnsOfAReflectionLineRefusesTheFile) {
  const std::string m95_rec = "     1   1   0   0   0.10   0.20   0.30   0.40   3.456000E+02   3.400000E+00    12.500 1 2\n";
  struct Case {
    const char* file;
    const char* options;
    std::string text;
    int line;  // the line refused; 0: read whole
    const char* word;
  } cases[] = {
      {"a.hkl", "", "   1   0   0  100.00    1.00\n   0\t2   0   54.32    1.20\n", 2, "0<TAB>2"},
      {"b.hkl", " FMT=(3I4,2F8.2)", "\t1   0   0  100.00    1.00\n", 1, "<TAB>1"},
      {"c.raw", "", "   1   0   0  100.00    1.00   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
                    "   0   2   0   54.32    1.20   1 0.20000 0.30000-0.40000\t0.50000 0.60000-0.70000\n", 2,
       "0.30000-0.40000<TAB>0.50000"},
      {"d.m95", "", m95_rec + "second line\n" + "     2   0   1   0   0.10   0.20\t0.30   0.40   3.450000E+01   1.200000E+00    12.500 1 2\nsecond\n",
       3, "0.20<TAB>0.30"},
      {"e.m91", "", "   1   0   0   1234.5\t12.3 rest one\n", 1, "1234.5<TAB>12.3"},
      {"f.col", "", "     1   1   0   0    300.00\t10.00    1.00    2.00    3.00    4.00\n", 1, "300.00<TAB>10.00"},
      {"g.hkl", "", "   1   0   0  100.00    1.00\t\n   0   2   0   54.32    1.20 \t \n", 0, ""},
      {"h.m95", "", m95_rec + "second\tline one\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(c.file, c.text);
    auto r = run_keywords("CELL 5 6 7 90 90 90;FILE " + std::string(c.file) + c.options + ";WAVE 1.5");
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
    if (c.line > 0) {
      EXPECT_NE(r.status, 0) << r.screen;
      EXPECT_TRUE(has_line(r.screen, "    >> Error reading file " + std::string(c.file) + ", line " +
                                         std::to_string(c.line) + ": a tab in '" + c.word +
                                         "' (a tab does not separate words here)"))
          << r.screen;
      EXPECT_EQ(r.screen.find("> WAVELENGTH (A):"), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists(stem + "_" + std::string(c.file).substr(stem.size() + 1) + ".hkl"));
    } else {
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_EQ(r.screen.find("a tab in"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos) << r.screen;
    }
  }
}

// A .raw line whose F2 field is blank (sigma would be read as F2 and the
// code as sigma), or whose index, code or cosine field is blank, or whose
// columns 13-28 hold a third number, is refused with its line: no copy,
// and the run ends with status 1.
TEST_F(ReflectionFaults, ABlankOrMovedFieldOfARawLineRefusesTheFile) {
  const std::string cos = " 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000";
  const std::string first = "   1   0   0  100.00    1.00   1" + cos + "\n";
  struct Case {
    std::string line;
    const char* fault;  // "": read whole
  } cases[] = {
      {"   0   2   0            1.20   1" + cos, "columns 13-28 do not hold the two numbers F2 and sigma"},
      {"   0   2   0  54.32  1.20  1    " + cos, "columns 13-28 do not hold the two numbers F2 and sigma"},
      {"       2   0   54.32    1.20   1" + cos, "the index field (columns 1-4) is blank"},
      {"   0   2   0   54.32    1.20    " + cos, "the batch code field (columns 29-32) is blank"},
      {"   0   2   0   54.32    1.20   1 0.10000         0.30000 0.40000 0.50000 0.60000",
       "the direction cosine field (columns 41-48) is blank"},
      {"   0   2   0   54.32    1.20   1" + cos, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove("c_raw.hkl");
    write_file("c.raw", first + c.line + "\n");
    auto r = run_keywords("CELL 5 6 7 90 90 90;FILE c.raw;WAVE 1.5");
    if (*c.fault) {
      EXPECT_NE(r.status, 0) << r.screen;
      EXPECT_TRUE(has_line(r.screen, "    >> Error reading file c.raw, line 2: " + std::string(c.fault))) << r.screen;
      EXPECT_EQ(r.screen.find("> WAVELENGTH (A):"), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists("c_raw.hkl"));
    } else {
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos) << r.screen;
      EXPECT_NE(read_file("c_raw.hkl").find("   0   2   0   54.32    1.20   1"), std::string::npos);
    }
  }
}

// A sigma (or an F2 of another layout) too wide for the F8.2 field of the
// SHELX copy once the largest F2 fits is divided by 10 until it fits, as
// the largest F2 of a .raw file is, and the run says so: no asterisks.
TEST_F(ReflectionFaults, EveryCopyHoldsItsValuesOnceDivided) {
  struct Case {
    const char* file;
    std::string text;
    const char* copy;
    std::string copy_text;
  } cases[] = {
      {"big.m95", "     1   1   0   0   0.10   0.20   0.30   0.40   3.456000E+02   9.999912E+06    12.500 1 2\nsecond\n",
       "big_m95.hkl", "   1   0   0    3.4699999.12\n"},
      {"big.m91", "   1   0   01234567.8     12.3 rest one\n", "big_m91.hkl", "   1   0   012345.68    0.12\n"},
      {"big.col", "     1   1   0   0 300000.00     10.00    1.00    2.00    3.00    4.00\n", "big_col.hkl",
       "   1   0   030000.00    1.00\n"},
      {"big.raw", "   1   0   0  2500.0 300000.   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n", "big_raw.hkl",
       "   1   0   0  250.0030000.00   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"},
  };
  for (const Case& c : cases) {
    write_file(c.file, c.text);
    auto r = run_keywords("FILE " + std::string(c.file));
    EXPECT_EQ(r.status, 0) << c.file << "\n" << r.screen;
    EXPECT_TRUE(has_line(r.screen, "     >> F2 and sigmas have been divided by 10.")) << c.file << "\n" << r.screen;
    EXPECT_EQ(read_file(c.copy), c.copy_text) << c.file;
  }
  // A SHELX file: its copy in the SHELX layout with the 12 columns.
  write_file("big.hkl", "   1   0   0  100.00200000.0\n   0   1   0  500.00    5.00\n   0   0   0    0.00    0.00\n");
  auto r = run_keywords("FILE big.hkl");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(read_file("big_SX.hkl").find("   1   0   0   10.0020000.00"), std::string::npos) << read_file("big_SX.hkl");
}

// A reflection file with a UTF-8 byte-order mark in front of its first
// line (an editor's) reads as the file without it: the mark is no text of
// the line (it was taken for a file without reflections, then refused at
// that line), and the SHELX copy is the same.
TEST_F(ReflectionFaults, AByteOrderMarkIsNoTextOfTheFirstLine) {
  const std::string col =
      "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n"
      "     2   0   1   0     30.00      3.00    1.00    2.00    3.00    4.00\n";
  write_file("data.col", col);
  ASSERT_EQ(run_keywords("FILE data.col").status, 0);
  const std::string copy = read_file("data_col.hkl");
  ASSERT_EQ(copy, "   1   0   0  300.00   10.00\n   0   1   0   30.00    3.00\n");
  std::filesystem::remove("data_col.hkl");
  write_file("data.col", "\xEF\xBB\xBF" + col);
  const auto r = run_keywords("FILE data.col");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(has_line(r.screen, "        (data.col, line 1)")) << r.screen;
  EXPECT_EQ(read_file("data_col.hkl"), copy);
}

// A blank line after the last line of a reflection file (one or more, of
// spaces too) reads as the file without it: its fields were read as zeros,
// a reflection 0 0 0 more (d infinite) for .col and .int files, and the
// .m95 record without its second line stored with a blank one.  A blank
// line with reflections after it refuses the file with its line.
TEST_F(ReflectionFaults, ATrailingBlankLineReadsAsThePlainFile) {
  const std::string run = "CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;FILE ";
  for (const std::string ext : {"col", "int", "m91", "m95", "raw", "hkl"}) {
    const std::string file = ext == "hkl" ? "six.hkl" : "data." + ext;
    const std::string stem = file.substr(0, file.find('.'));
    const std::string sorted_name = stem + "_sort_d." + (ext == "raw" ? "hkl" : ext);
    const std::string plain = read_file(data_dir + file);
    write_file(file, plain);
    const auto want = run_keywords(run + file + ";SORT d", "0 0\n");
    ASSERT_EQ(want.status, 0) << file;
    const std::string sorted = read_file(sorted_name);
    ASSERT_FALSE(sorted.empty()) << file;
    for (const char* end : {"\n", "\n\n", "   \n"}) {
      SCOPED_TRACE(file + " + '" + end + "'");
      write_file(file, plain + end);
      fs::remove(sorted_name);
      const auto r = run_keywords(run + file + ";SORT d", "0 0\n");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.screen, want.screen);
      EXPECT_EQ(read_file(sorted_name), sorted);
    }
  }
  const std::string a = "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n";
  const std::string b = "     2   0   1   0     30.00      3.00    1.00    2.00    3.00    4.00\n";
  for (const std::string& text : {a + "\n" + b, a + "   \n\n" + b + "\n"}) {
    SCOPED_TRACE(text);
    write_file("mid.col", text);
    const auto r = run_keywords(run + "mid.col");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(has_line(r.screen, "    >> Error reading file mid.col, line 2: a blank line, and reflections follow it"))
        << r.screen;
    EXPECT_FALSE(fs::exists("mid_col.hkl"));
  }
}

// A reflection file that holds no reflection (empty, only its head lines,
// or its end line first) was read as a list of none with status 0: the
// keywords after it worked from nothing and SORT left its file unwritten
// without a word.  It is refused with its name, no copy is written and the
// run ends with status 1 before the keywords after it.  An .m95 file that
// ends inside its report block is refused with the line it ends at.
TEST_F(ReflectionFaults, AFileWithoutReflectionsIsRefusedWithItsName) {
  const std::string m95 = read_file(data_dir + "data.m95");
  const std::string report = m95.substr(0, m95.find("     1   1"));
  struct Case {
    const char* file;
    std::string text;
    const char* said;  // after "Error reading file <file>"
  } cases[] = {
      {"e.col", "", ": it holds no reflection"},
      {"e.int", "", ": it holds no reflection"},
      {"e.m91", "", ": it holds no reflection"},
      {"e.m95", "", ": it holds no reflection"},
      {"e.raw", "", ": it holds no reflection"},
      {"e.hkl", "", ": it holds no reflection"},
      {"b.col", "\n\n", ": it holds no reflection"},
      {"head.int", "title of the file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n", ": it holds no reflection"},
      {"end.m91", " 999   0   0      0.0      0.0\n   0   0   3     99.9      9.9 after the end\n",
       ": it holds no reflection"},
      {"report.m95", report, ": it holds no reflection"},
      {"end.hkl", "   0   0   0    0.00    0.00\n", ": it holds no reflection"},
      {"cut.m95", m95.substr(0, m95.find("report line 4") + 6),
       ": the file ends at line 5, inside the import report block (eight lines after import_report_begin)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(c.file, c.text);
    const auto r = run_keywords("CELL 5 6 7 90 90 90;SPGR P m m m;FILE " + std::string(c.file) + ";SORT d;WAVE 1.5",
                                "0 0\n");
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const std::string ext = std::string(c.file).substr(stem.size() + 1);
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has_line(r.screen, "    >> Error reading file " + std::string(c.file) + c.said)) << r.screen;
    EXPECT_EQ(r.screen.find("Total number of reflections"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("> WAVELENGTH (A):"), std::string::npos) << r.screen;
    EXPECT_FALSE(fs::exists(stem + "_" + ext + ".hkl"));
    EXPECT_FALSE(fs::exists(stem + "_sort_d." + ext));
  }
}

// The last line of a reflection file cut inside the fields up to its sigma
// (a broken download) gave a reflection of what was left of its fields,
// blanks read as zeros (F2 0, the sigma "fixed"), without a word; an .m95
// record whose second line is missing at the end was left out without one.
// Such a last line is left out and said with its line; a last line cut
// after its sigma field, or without its line end, is read whole.
TEST_F(ReflectionFaults, ACutLastLineIsLeftOutWithItsLine) {
  const std::string col = "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n";
  const std::string m91 = "   1   0   0   1234.5     12.3 rest one\n";
  const std::string int_head = "title of the file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n";
  const std::string intl = "   1   0   0  100.00    5.00   1    1.00    2.00    3.00    4.00\n";
  const std::string m95 = read_file(data_dir + "data.m95");
  const std::string rec2 = "     2   0   1   0   0.10   0.20   0.30   0.40   3.450000E+01   1.200000E+00    12.500 1 2\n";
  const std::string m95_two = m95.substr(0, m95.find(rec2));
  struct Case {
    const char* file;
    std::string text;
    int reflections;
    const char* said;  // "": no word
  } cases[] = {
      {"c.col", col + "     2   0   1", 1,
       "c.col, line 2: the last line ends at column 14, before the end of its sigma field (column 38), as a file cut "
       "short; it is not read"},
      {"c2.col", col + "     2   0   1   0     30.00      3.", 1,
       "c2.col, line 2: the last line ends at column 36, before the end of its sigma field (column 38), as a file cut "
       "short; it is not read"},
      {"c.m91", m91 + "   0  ", 1,
       "c.m91, line 2: the last line ends at column 6, before the end of its sigma field (column 30), as a file cut "
       "short; it is not read"},
      {"c.int", int_head + intl + "   0   1   0   20.0", 1,
       "c.int, line 5: the last line ends at column 19, before the end of its sigma field (column 28), as a file cut "
       "short; it is not read"},
      {"c.m95", m95_two + rec2.substr(0, 50), 1,
       "c.m95, line 12: the record has no second line (the file ends); it is not read"},
      {"data.m95", m95, 2, "data.m95, line 14: the record has no second line (the file ends); it is not read"},
      {"whole.col", col + "     2   0   1   0     30.00      3.00", 2, ""},
      {"whole.m91", m91 + "   0   2   0    456.7      4.5", 2, ""},
      {"whole.int", int_head + intl + "   0   1   0   20.00    2.00", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(c.file, c.text);
    const auto r = run_keywords("CELL 5 6 7 90 90 90;SPGR P m m m;FILE " + std::string(c.file) + ";WAVE 1.5");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:                 " +
                                       std::to_string(c.reflections)))
        << r.screen;
    EXPECT_EQ(r.screen.find("strange sigma"), std::string::npos) << r.screen;
    if (*c.said) {
      EXPECT_TRUE(has_line(r.screen, std::string("    >> ") + c.said)) << r.screen;
    } else {
      EXPECT_EQ(r.screen.find("it is not read"), std::string::npos) << r.screen;
    }
    EXPECT_NE(r.screen.find("> WAVELENGTH (A):   1.50000"), std::string::npos);
  }
}

// A reflection file cut inside its last record, as a copy or a download
// broken off (its last line without a line end), read by FILE: the SHELX
// columns, the reflection CIF read FREE and the .int; and a .CEL file cut
// in its rgnr line, read by READ_CEL.  A cut inside a field read is never a
// value: the SHELX line is left out with its line (a sigma "2.00" cut to
// "2" read 0.02; the fragment "  " of a line was read as the end line), an
// end line is one whose index fields are whole, a CIF row short of the
// loop's values refuses the file with its line, and a cut at a line end
// (after the last whole record, before the end line) is said.
TEST_F(ReflectionFaults, AFileCutInsideItsLastRecordGivesNoValueItDoesNotHold) {
  const std::string shelx = "   1   0   0  100.00    5.00\n   0   1   0   20.00    2.00\n   0   0  11   12.00    2.00\n"
                            "   0   0   0    0.00    0.00\n";
  const std::string cif_head =
      "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_calc\n"
      "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_observed_status\n";
  const std::string cif = cif_head + "1 0 0 3000.0 3601.75 49.50 o\n0 1 0 2000.0 2001.50 30.25 o\n"
                                     "3 4 7 3500.0 3601.75 49.50 o\n";
  const std::string int_head = "title of the file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n";
  const std::string intl = "   1   0   0  100.00    5.00   1    1.00    2.00    3.00    4.00\n";
  const std::string cel = "CELL 5 6 7 90 90 90\nNATOM 1\nFe1 26 0 0 0\nrgnr 47\n";
  const std::string ins = "TITL x\nCELL 0.71073 5 6 7 90 90 90\nZERR 4 0 0 0 0 0 0\nLATT 1\nSFAC FE\nUNIT 4\n"
                          "FE1 1 0 0 0 11 0.01\nHKLF 4\n";
  const auto less = [](const std::string& t, std::size_t n) { return t.substr(0, t.size() - n); };
  const auto before_last_line = [](const std::string& t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); };
  struct Row {
    const char* what;
    const char* file;
    std::string text;
    std::string keywords;
    int reflections;    // -1: the file refused
    const char* said;   // a line of the screen
  } rows[] = {
      {"shelx in the sigma", "c.hkl", less(before_last_line(shelx), 4), "FILE c.hkl", 2,
       "c.hkl, line 3: the last line ends at column 25, inside a field that ends at column 28, as a file cut short; it "
       "is not read"},
      {"shelx in the index", "c.hkl", less(before_last_line(shelx), 18), "FILE c.hkl", 2,
       "c.hkl, line 3: the last line ends at column 11, inside a field that ends at column 12, as a file cut short; it "
       "is not read"},
      {"shelx a fragment", "c.hkl", before_last_line(shelx) + "  ", "FILE c.hkl", 3,
       "c.hkl, line 4: the last line ends at column 0, short of the 12 columns the lines before it fill, as a file "
       "cut short; it is not read"},
      {"shelx in the end line", "c.hkl", less(shelx, 21), "FILE c.hkl", 3,
       "c.hkl, line 4: the last line ends at column 8, short of the 12 columns the lines before it fill, as a file "
       "cut short; it is not read"},
      {"shelx before the end line", "c.hkl", before_last_line(shelx), "FILE c.hkl", 3,
       "c.hkl, line 3: the file ends without its end line (h = k = l = 0): it may be cut short"},
      {"shelx whole, unended", "c.hkl", less(shelx, 1), "FILE c.hkl", 3, ""},
      {"cif in its last row", "c.cif", less(cif, 7), "FILE c.cif FREE", -1,
       "!! The file c.cif, line 18: the loop's last row holds 6 of its 7 values and the file ends there without a "
       "line end, as a file cut short: the loop's values are not a whole number of rows; the file is refused (no "
       "reflection is read)"},
      {"cif whole, unended", "c.cif", less(cif, 1), "FILE c.cif FREE", 3, ""},
      {"int in the sigma", "c.int", int_head + intl + "   0   1   0   20.00    2", "FILE c.int", 1,
       "c.int, line 5: the last line ends at column 25, before the end of its sigma field (column 28), as a file cut "
       "short; it is not read"},
      {"cel in rgnr", "a.cel", less(cel, 5), "READ_CEL a.cel", -1,
       "Error reading a.cel (rgnr): the file ends at line 4 without its space group (its rgnr line): it may be cut "
       "short."},
      {"cel before rgnr", "a.cel", before_last_line(cel), "READ_CEL a.cel", -1,
       "Error reading a.cel (rgnr): the file ends at line 3 without its space group (its rgnr line): it may be cut "
       "short."},
      // (rgnr 4 of rgnr 47, or the whole number: which, no file can tell;
      // 47 is the start of no group's number, and is whole)
      {"cel in the group's number", "a.cel", less(cel, 2), "READ_CEL a.cel", -1,
       "a.cel, line 4: the file ends without a line end after its space group (rgnr 4), which may be the first "
       "digits of another number: it may be cut short."},
      {"cel whole, unended", "a.cel", less(cel, 1), "READ_CEL a.cel", -1, ""},
      {"cel of group 12, unended", "a.cel", less(cel, 3) + "12", "READ_CEL a.cel", -1,
       "a.cel, line 4: the file ends without a line end after its space group (rgnr 12), which may be the first "
       "digits of another number: it may be cut short."},
      {"cel whole", "a.cel", cel, "READ_CEL a.cel", -1, ""},
      {"ins in its HKLF line", "a.ins", less(ins, 2), "READ_INS a.ins", -1,
       "a.ins, line 8: the file ends inside its HKLF line, before its number: it may be cut short."},
      {"ins whole, unended", "a.ins", less(ins, 1), "READ_INS a.ins", -1, ""},
  };
  for (const Row& c : rows) {
    SCOPED_TRACE(c.what);
    write_file(c.file, c.text);
    const auto r = run_keywords(c.keywords.starts_with("FILE") ? "CELL 5 6 7 90 90 90;SPGR P m m m;" + c.keywords + ";WAVE 1.5"
                                                               : c.keywords);
    if (*c.said) {
      EXPECT_NE(r.screen.find(c.said), std::string::npos) << r.screen;
    } else {
      EXPECT_EQ(r.screen.find("cut short"), std::string::npos) << r.screen;
    }
    if (c.reflections >= 0)
      EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:                 " +
                                         std::to_string(c.reflections)))
          << r.screen;
  }
}

// A reflection file of another layout in UTF-16 (or with a NUL byte) is
// refused, not read as an empty file: its copy is not written (an earlier
// one stays whole) and the run ends with status 1.
TEST_F(ReflectionFaults, TextThatIsNotSingleBytesRefusesTheFileAndKeepsTheEarlierCopy) {
  const std::string col =
      "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n"
      "     2   0   1   0     30.00      3.00    1.00    2.00    3.00    4.00\n";
  write_file("data.col", col);
  ASSERT_EQ(run_keywords("FILE data.col").status, 0);
  const std::string copy = read_file("data_col.hkl");
  std::string utf16 = "\xFF\xFE";
  for (const char ch : col) utf16 += std::string{ch, '\0'};
  for (const std::string& bad : {utf16, col + std::string(1, '\0') + col}) {
    write_file("data.col", bad);
    const auto r = tessor_test::run_tessor({";FILE data.col;"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" >>> Error reading file data.col"), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("data_col.hkl"), copy);
  }
}

// A twin file in UTF-16 is refused as such: its files of non-overlapping
// reflections made by an earlier run stay whole, and the status is 1.
TEST_F(ReflectionFaults, TwinFileNotTextKeepsTheEarlierNonOverlappingFiles) {
  const std::string twin = read_file(data_dir + "twin.hkl");
  write_file("twin.hkl", twin);
  const std::string run = ";CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;READ_HKLF5 twin.hkl OUT NOR;";
  ASSERT_EQ(tessor_test::run_tessor({run}).status, 0);
  const std::string nor = read_file("twin_NOR.hkl");
  ASSERT_FALSE(nor.empty());
  std::string utf16 = "\xFF\xFE";
  for (const char ch : twin) utf16 += std::string{ch, '\0'};
  write_file("twin.hkl", utf16);
  const auto r = tessor_test::run_tessor({run});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("  >> Error reading file twin.hkl: UTF-16 text"), std::string::npos) << r.screen;
  EXPECT_EQ(read_file("twin_NOR.hkl"), nor);
}

// Answers to the range prompt: an inverted range, an unreadable answer and
// the end of the input, for criteria with and without a cell.
TEST(ReflectionFiles, RangeAnswersNeverStopTheProgram) {
  copy_in("thpp.hkl");
  struct Case {
    std::string sort, answer, message, file;
    int kept;
  } cases[] = {
      {"d", "2 1\n", "   !!! Min_value > Max_value !!!", "thpp_sort_d.hkl", 0},
      {"theta", "40 10\n", "   !!! Min_value > Max_value !!!", "thpp_sort_theta.hkl", 0},
      {"d", "1.0 2.0\n", "", "thpp_sort_d.hkl", -1},
      {"d", "one\n", "    !! Two numbers were expected (one): no reflection is written. !!", "thpp_sort_d.hkl", 0},
      {"stl", "", "    >> End of input: the whole range is kept.", "thpp_sort_stl.hkl", 14205},
      {"isig", "5 1\n", "  !!! Min_value > Max_value !!!", "thpp_sort_isig.hkl", 0},
  };
  for (const Case& c : cases) {
    auto r = run_keywords(thpp_cell + ";FILE thpp.hkl NO_STAT;SORT " + c.sort + ";LIST_HKL_MAX 1", c.answer);
    EXPECT_EQ(r.status, 0) << c.sort << " " << c.answer;
    if (!c.message.empty()) EXPECT_TRUE(has_line(r.screen, c.message)) << c.sort << " " << c.answer;
    // The later keyword still runs.
    EXPECT_NE(r.screen.find("   List of most intensive reflections:"), std::string::npos);
    std::vector<std::string> out = lines_of(read_file(c.file));
    if (c.kept >= 0) {
      EXPECT_EQ(static_cast<int>(out.size()), c.kept) << c.sort << " " << c.answer;
    } else {
      EXPECT_GT(out.size(), 0u);
      for (const std::string& l : out) {
        float F = std::stof(l.substr(12, 8));
        (void)F;
      }
    }
  }
}

// Each SHELL request keeps its own limits; FILE forgets them; SORT runs the
// sort list and SHELL the shell list.
TEST(ReflectionFiles, ShellRequestsKeepTheirOwnLimits) {
  copy_in("thpp.hkl");
  tessor_test::ThrowOnStop stop;
  InProcess p;
  keyboard_input = false;  // requests add up as in an input file
  thpp_cell_state();
  run_line("FILE thpp.hkl NO_STAT");
  run_line("SHELL d 1 2");
  run_line("SHELL int 100 200");
  keyboard_input = true;
  std::string screen = p.screen.text();
  EXPECT_NE(screen.find("  >> Expected d_hkl min. and max. values:    1.00000   2.00000"), std::string::npos);
  EXPECT_NE(screen.find("  >>  Expected Intensity cut-off min. and max. values:  100.00000 200.00000"),
            std::string::npos);
  for (const std::string& l : lines_of(read_file("thpp_shell_i.hkl"))) {
    float F = std::stof(l.substr(12, 8));
    EXPECT_TRUE(F >= 100.0f && F <= 200.0f) << l;
  }
  // Without a cell an intensity shell applies its limits too.
  keyword_CELL = false;
  keyboard_input = true;
  run_line("FILE thpp.hkl NO_STAT");
  EXPECT_FALSE(shell_limits);
  run_line("SHELL int 100 200");
  int n = 0;
  for (const std::string& l : lines_of(read_file("thpp_shell_i.hkl"))) {
    float F = std::stof(l.substr(12, 8));
    EXPECT_TRUE(F >= 100.0f && F <= 200.0f) << l;
    ++n;
  }
  EXPECT_GT(n, 0);
  // A SORT after the SHELL sorts (and prompts) under the sort names.
  tessor_test::Keyboard answers("0 0\n");
  run_line("SORT int");
  EXPECT_EQ(lines_of(read_file("thpp_sort_i.hkl")).size(), 14205u);
}

// A twin file without its end line and a failed twin read leave the load of
// the reflection file usable; components above 5, a component of 0 (a line
// whose fields have moved: a lone "-" for 50.00 took the sigma and the
// component's columns, and the reflection was counted as overlapping) and
// long groups are refused with the file and line.
TEST(ReflectionFiles, TwinFileFaultsAreReportedAndLeaveTheLoadAlone) {
  copy_in("thpp.hkl");
  write_file("noend.hkl", "   1   0   0  100.00    2.00   1\n");
  write_file("six_comp.hkl", "   1   0   0  100.00    2.00   1\n   0   1   0   10.00    2.00   6\n");
  write_file("moved.hkl", "   1   0   0  100.00    2.00   1\n   0   1   0   -    5.00   2\n"
                         "   0   0   1   30.00    3.00   1\n   0   0   0    0.00    0.00   0\n");
  std::string group;
  for (int i = 0; i < 13; ++i) group += "   1   1   0   10.00    2.00  -1\n";
  write_file("long.hkl", group + "   1   1   0   10.00    2.00   1\n");
  auto r = run_keywords(thpp_cell + ";FILE thpp.hkl NO_STAT;READ_HKLF5 noend.hkl;READ_HKLF5 six_comp.hkl;"
                                    "READ_HKLF5 long.hkl;READ_HKLF5 moved.hkl;SORT int",
                        "0 0\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has_line(r.screen, "    !! moved.hkl, line 2: invalid component 0 (1 to 5, negative inside an overlap group) !!"))
      << r.screen;
  EXPECT_TRUE(has_line(r.screen, "    !! six_comp.hkl, line 2: component 6 (at most 5 are read) !!"));
  EXPECT_TRUE(has_line(r.screen, "    !! long.hkl, line 13: a group of more than 12 lines !!"));
  // The twin reader names the file of later passes (one name field) but
  // leaves the reflections held and their read status alone.
  EXPECT_TRUE(has_line(r.screen, "       . number of reflections          :    14205"));
}

// An intensity or sigma of a twin file that its field cannot show again
// (inf, nan, a number written with a large exponent) is refused with the
// file and line, and the files of non-overlapping reflections hold only the
// lines before it (an inf sigma was copied there as "Infinity").
TEST(ReflectionFiles, TwinFileValuesTheFieldCannotShowAreRefusedWithTheLine) {
  const std::string first = "   1   0   0  100.00    2.00   1\n";
  const std::string message =
      "    !! twin.hkl, line 2: an intensity or its sigma is not a finite number from -999999 to 9999999. Program "
      "will stop reading file. !!";
  for (const std::string& bad : {std::string("   0   1   0   50.00    inf   2"), std::string("   0   1   0     nan    5.00   2"),
                                 std::string("   0   1   0-1.0E+20    5.00   2"), std::string("   0   1   0   50.00 1.0E+30   2")}) {
    write_file("twin.hkl", first + bad + "\n   0   0   1   30.00    3.00   1\n   0   0   0    0.00    0.00   0\n");
    std::filesystem::remove("twin_NOR.hkl");
    std::filesystem::remove("twin_NOR_t2.hkl");
    const auto r = run_keywords("CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;READ_HKLF5 twin.hkl OUT NOR");
    EXPECT_TRUE(has_line(r.screen, message)) << bad << "\n" << r.screen;
    EXPECT_EQ(read_file("twin_NOR.hkl"), first) << bad;
    EXPECT_FALSE(std::filesystem::exists("twin_NOR_t2.hkl")) << bad;
  }
}

// A component whose number runs past its columns 29-32 ("1e308", "2147483648")
// is refused with the file and line: the I4 field read its first digit as
// the component, and the reflection was counted in another domain without
// a word (its domain's file of non-overlapping reflections not written).
// A direction cosine after the field, signed or after a blank, is no such
// number.
TEST(ReflectionFiles, TwinComponentRunningPastItsColumnsIsRefusedWithTheLine) {
  const std::string first = "   1   0   0  100.00    2.00   1\n";
  const std::string last = "\n   0   0   1   30.00    3.00   1\n   0   0   0    0.00    0.00   0\n";
  const struct {
    const char* line;
    const char* message;  // "" when the line reads
  } cases[] = {
      {"   0   1   0   50.00    5.00   1e308", "    !! twin.hkl, line 2: invalid component '1e308' (it runs past its columns 29-32) !!"},
      {"   0   1   0   50.00    5.00   1e39", "    !! twin.hkl, line 2: invalid component '1e39' (it runs past its columns 29-32) !!"},
      {"   0   1   0   50.00    5.00   1.5", "    !! twin.hkl, line 2: invalid component '1.5' (it runs past its columns 29-32) !!"},
      {"   0   1   0   50.00    5.00   2147483648",
       "    !! twin.hkl, line 2: invalid component '2147483648' (it runs past its columns 29-32) !!"},
      {"   0   1   0   50.00    5.00   2-0.12345 0.12345", ""},
      {"   0   1   0   50.00    5.00   2 0.12345", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write_file("twin.hkl", first + c.line + last);
    std::filesystem::remove("twin_NOR.hkl");
    std::filesystem::remove("twin_NOR_t2.hkl");
    const auto r = run_keywords("CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;READ_HKLF5 twin.hkl OUT NOR");
    if (*c.message) {
      EXPECT_TRUE(has_line(r.screen, c.message)) << r.screen;
      EXPECT_EQ(read_file("twin_NOR.hkl"), first);
    } else {
      EXPECT_EQ(r.screen.find("!! twin.hkl, line"), std::string::npos) << r.screen;
      EXPECT_EQ(read_file("twin_NOR_t2.hkl"), "   0   1   0   50.00    5.00   2\n");
    }
  }
}

// How a twin file ends: its end line (h = k = l = 0) before reflection
// lines, an intensity or sigma whose exponent runs past its columns, an
// empty file, no end line, and an overlap group cut by the end line or the
// end of the file.  Each was passed over without a word: the counts and
// files of non-overlapping reflections left lines out (an empty
// twin_NOR.hkl for a file of no reflection, "component 8" for the last digit
// of a sigma 1e308).  The file and line are said, and a file of no
// reflection gives no statistics and no file.
TEST(ReflectionFiles, TwinFileEndsAndValuesRunningOnAreSaidWithTheLine) {
  const std::string first = "   1   0   0  100.00    2.00   1\n";
  const std::string end = "   0   0   0    0.00    0.00   0\n";
  const struct {
    std::string file;
    std::vector<std::string> said;  // screen lines, in order
    const char* nor;                // twin_NOR.hkl, nullptr: not written
  } cases[] = {
      {"   0   0   0  100.00    2.00   1\n   0   1   0   50.00    5.00   2\n   0   0   1   30.00    3.00   1\n" + end,
       {"    !! twin.hkl, line 1: the end line (h = k = l = 0) comes before 2 more reflection lines !!",
        "    This line and those after it are not read.",
        "    >> twin.hkl: no reflection is read; no statistics are given, and the files of non-overlapping "
        "reflections are not written."},
       nullptr},
      {first + "   0   0   0   50.00    5.00   2\n   0   0   1   30.00    3.00   1\n" + end,
       {"    !! twin.hkl, line 2: the end line (h = k = l = 0) comes before 1 more reflection line !!",
        "    This line and those after it are not read: the statistics hold the 1 line before it.",
        "     . Total number of reflections                         =      1"},
       "   1   0   0  100.00    2.00   1\n"},
      {"   1   0   0  100.00    1e308   1\n" + end,
       {"    !! twin.hkl, line 1: the sigma '1e308' runs past its columns 21-28 (no number its field holds) !!",
        "    >> twin.hkl: no reflection is read; no statistics are given, and the files of non-overlapping "
        "reflections are not written."},
       nullptr},
      {first + "   0   1   0    1e308   5.00   2\n" + end,
       {"    !! twin.hkl, line 2: the intensity '1e308' runs past its columns 13-20 (no number its field holds) !!",
        "    This line and those after it are not read: the statistics hold the 1 line before it."},
       "   1   0   0  100.00    2.00   1\n"},
      {"",
       {"    >> twin.hkl: no reflection is read; no statistics are given, and the files of non-overlapping "
        "reflections are not written."},
       nullptr},
      {end, {"    >> twin.hkl: no reflection is read; no statistics are given, and the files of non-overlapping "
             "reflections are not written."},
       nullptr},
      {first, {"    >> twin.hkl, line 1: the file ends without its end line (h = k = l = 0): it may be cut short.",
               "     . Total number of reflections                         =      1"},
       "   1   0   0  100.00    2.00   1\n"},
      {first + "   0   0   1   30.00    3.00  -2\n" + end,
       {"    >> twin.hkl, line 3: the end line (h = k = l = 0) cuts the overlap group of line 2: the group is not "
        "counted.",
        "     . Number of overlapping reflections                   =      0"},
       "   1   0   0  100.00    2.00   1\n"},
      {first + "   0   0   1   30.00    3.00  -2\n",
       {"    >> twin.hkl, line 2: the file ends inside the overlap group of line 2: the group is not counted.",
        "    >> twin.hkl, line 2: the file ends without its end line (h = k = l = 0): it may be cut short."},
       "   1   0   0  100.00    2.00   1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_file("twin.hkl", c.file);
    std::filesystem::remove("twin_NOR.hkl");
    std::filesystem::remove("twin_NOR_t1.hkl");
    const auto r = run_keywords("CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;READ_HKLF5 twin.hkl OUT NOR");
    EXPECT_EQ(r.status, 0);
    std::size_t at = 0;
    for (const std::string& line : c.said) {
      const std::size_t found = ("\n" + r.screen).find("\n" + line + "\n", at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << r.screen;
      if (found != std::string::npos) at = found + 1;
    }
    // An empty range is never shown as asterisks.
    EXPECT_EQ(r.screen.find("<= ****"), std::string::npos) << r.screen;
    if (c.nor) {
      EXPECT_EQ(read_file("twin_NOR.hkl"), c.nor);
    } else {
      EXPECT_FALSE(std::filesystem::exists("twin_NOR.hkl"));
      EXPECT_FALSE(std::filesystem::exists("twin_NOR_t1.hkl"));
    }
  }
}

// Strong and negative intensities that F8.2 cannot show but their 8 columns
// hold (a SHELX reader takes the decimal point where it stands) are read as
// the FILE road reads them: every line counted, and the files of
// non-overlapping reflections copy them in those 8 columns.
TEST(ReflectionFiles, TwinFileValuesWiderThanF82AreReadAndCopiedInTheirColumns) {
  write_file("twin.hkl",
             "   1   0   0123456.7  1234.5   1\n"
             "   0   1   0-12345.6  5432.1   1\n"
             "   0   0   11234567.  100.00   1\n"
             "   1   1   0   20.00    2.00   1\n"
             "   0   0   0    0.00    0.00   0\n");
  std::filesystem::remove("twin_NOR.hkl");
  const auto r = run_keywords("CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;READ_HKLF5 twin.hkl OUT NOR");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("!! twin.hkl, line"), std::string::npos) << r.screen;
  EXPECT_TRUE(has_line(r.screen, "     . Total number of reflections                         =      4")) << r.screen;
  EXPECT_EQ(read_file("twin_NOR.hkl"),
            "   1   0   0123456.7 1234.50   1\n"
            "   0   1   0-12345.6 5432.10   1\n"
            "   0   0   11234567.  100.00   1\n"
            "   1   1   0   20.00    2.00   1\n");
}

// A file of an integration program's layout, its header lines first, is
// refused at its first line with the cause: a header that the HKL layouts
// do not hold (the line alone was named).  A bad line after reflections
// names no header.
TEST(ReflectionFiles, AHeaderOfAnotherLayoutIsSaidAsTheCause) {
  write_file("INTEGRATE.HKL",
             "!OUTPUT_FILE=INTEGRATE.HKL    DATE=12-Jan-2020\n!END_OF_HEADER\n"
             "     1     0     0 1.234E+03 1.000E+01   100.0   200.0    10.0\n!END_OF_DATA\n");
  auto r = run_keywords("CELL 5 5 5 90 90 90;SPGR P 1;FILE INTEGRATE.HKL");
  EXPECT_TRUE(has_line(r.screen, "        Error reading line 1 ! Program will stop reading file.")) << r.screen;
  EXPECT_TRUE(has_line(r.screen, "        (INTEGRATE.HKL, line 1: a header line (\"!OUTPUT_FILE=INTEGRATE.HKL    "
                                 "DATE=12-Ja...\"), which the HKL layouts do not hold: the file is of another "
                                 "layout)"))
      << r.screen;
  write_file("late.hkl", "   1   0   0   10.00    1.00\nno reflection here\n");
  r = run_keywords("CELL 5 5 5 90 90 90;SPGR P 1;FILE late.hkl");
  EXPECT_TRUE(has_line(r.screen, "        (late.hkl, line 2)")) << r.screen;
}

// The FILE listing writes a count of a million reflections of one scan
// whole (it filled I6 with asterisks).
TEST(ReflectionFiles, TheCountsOfAMillionReflectionsAreWrittenWhole) {
  std::string text;
  text.reserve(33u * 1000000u);
  char line[64];
  for (int h = 1; h <= 100; ++h)
    for (int k = 0; k < 100; ++k)
      for (int l = 0; l < 100; ++l) {
        std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, 10.0, 1.0, 1);
        text += line;
      }
  write_file("m.hkl", text);
  const auto r = run_keywords("CELL 50 50 50 90 90 90;SPGR P 1;FILE m.hkl");
  EXPECT_NE(r.screen.find("scan # 1:  1000000\n"), std::string::npos) << r.screen;
  EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:           1000000")) << r.screen;
  EXPECT_EQ(r.screen.find(": ******"), std::string::npos);
}

// Reading faults: a bad line names the file and line and keeps what was
// read; a sigma of 0 leaves no inf or NaN; a scan code above the setting
// stops with a non-zero status and the log closed.
TEST(ReflectionFiles, BadLinesZeroSigmasAndTooManyScans) {
  write_file("bad.hkl", "   1   0   0   10.00    1.00\n   0   1   0   20.00    1.00\n   0   0   1    abc    1.00\n"
                        "   1   1   1   30.00    1.00\n");
  auto r = run_keywords("FILE bad.hkl;LIST_HKL_MAX 5");
  EXPECT_TRUE(has_line(r.screen, "        Error reading line 3 ! Program will stop reading file."));
  EXPECT_TRUE(has_line(r.screen, "        (bad.hkl, line 3)"));
  EXPECT_TRUE(has_line(r.screen, "       1     2   0   1   0   20.00    1.00"));

  // The diffractometer and refinement layouts: a reflection line that does
  // not read in its layout (a word glued to an index shifts the fixed
  // columns) is refused with its line; it ended the reflections without a
  // word, after none of them for the first line.  So is a .int wavelength
  // with a word glued to it (it was passed over).
  const struct {
    const char* file;
    std::string text;
    int line;
  } glued[] = {
      {"g.m91", "   1   0   0   1234.5     12.3 rest one\n   0abc   2   0    456.7      4.5 rest two\n", 2},
      {"g.raw", "   1abc   0   0250000.0   100.0   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n", 1},
      {"g.col", "     1   1   0   0    300.00     10.00    1.00    2.00    3.00    4.00\n"
                "     2   0   1   0abc     30.00      3.00    1.00    2.00    3.00    4.00\n", 2},
      {"g.int", "title of the file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n   1abc   0   0  100.00    5.00   1    1.00    2.00\n", 4},
      {"w.int", "title of the file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180abc\n   1   0   0  100.00    5.00   1    1.00    2.00\n", 3},
  };
  for (const auto& g : glued) {
    write_file(g.file, g.text);
    r = run_keywords(std::string("FILE ") + g.file + ";LIST_HKL_MAX 5");
    // (the place, with the reason of a word that runs past its field)
    const std::string place = std::string("        (") + g.file + ", line " + std::to_string(g.line);
    EXPECT_TRUE(has_line(r.screen, place + ")") || r.screen.find("\n" + place + ": the number ") != std::string::npos)
        << g.file << "\n" << r.screen;
  }

  // A .int wavelength with a character pasted from a document after it or
  // into it is refused with its line (" \xC3\x85" after it was read as
  // 1.5418 without a word, and the sorted file copied the line).
  for (const char* wave : {"  1.54180 \xC3\x85", "  1.54\xAD""180"}) {
    write_file("p.int", std::string("title of the file\n(3I4,2F8.2,I4,4F8.2)\n") + wave +
                            "\n   1   0   0  100.00    5.00   1    1.00    2.00\n");
    r = run_keywords("FILE p.int;LIST_HKL_MAX 5");
    EXPECT_NE(r.screen.find("  !! p.int, line 3: "), std::string::npos) << wave << "\n" << r.screen;
    EXPECT_NE(r.screen.find("; the file is not read !!"), std::string::npos) << r.screen;
  }

  write_file("zero.hkl", "   1   0   0   50.00    0.00\n   0   1   0   20.00    1.00\n   0   0   0\n");
  r = run_keywords("CELL 5 6 7 90 90 90;FILE zero.hkl;SORT isig OUT_5", "0 0\n");
  EXPECT_TRUE(has_line(r.screen, "       !! (   1   0   0) : strange sigma (      0.00 fixed to 0.01) !!"));
  EXPECT_EQ(r.screen.find("Inf"), std::string::npos);
  EXPECT_EQ(r.screen.find("NaN"), std::string::npos);
  EXPECT_TRUE(has_line(r.screen, "    Experimental (I/sig) shell:              20.00 5000.00"));

  write_file("scans.hkl", "   1   0   0   10.00    1.00   1\n   0   1   0   20.00    1.001001\n");
  r = run_keywords("FILE scans.hkl;LIST_HKL_MAX 5");
  EXPECT_NE(r.status, 0);
  std::string log = read_file("tessor.log");
  EXPECT_NE(log.find("    >> Number of scans larger than array dimension.\n"
                     "       Change the \"nb_scans\" value in the tessor.ini setting file\n"
                     "       if lower than     1000 or contact the author of TESSOR\n"),
            std::string::npos);
  EXPECT_NE(log.find("       Program will be stopped.\n"), std::string::npos);
  EXPECT_EQ(log.find("List of most intensive"), std::string::npos);
}

TEST(ReflectionFiles, LimitCheckOfEveryFamily) {
  tessor_test::ThrowOnStop stop;
  InProcess p;
  Max_ref = 10;
  MAX_scans = 50;
  MAX_geom = 7;
  struct Case {
    int count;
    const char* what;
    bool stops;
  } cases[] = {{10, "nref", false}, {11, "nref", true}, {51, "scans", true}, {-3, "scans", false},
               {8, "dist", true},   {8, "htab", true},  {999, "none", false}, {50, "SCAN", false}};
  for (const Case& c : cases) {
    bool stopped = false;
    try {
      CHECK_MAX(c.count, c.what);
    } catch (const brtl::StopRequested&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, c.stops) << c.what << " " << c.count;
  }
  EXPECT_NE(p.screen.text().find("    if lower than       50 or contact the author of TESSOR"), std::string::npos);
}

// A cell that gives no spacing stores the reflection with none; (0 0 0) has
// an infinite d and theta 0; the wavelength turns theta to 90 beyond reach.
TEST(ReflectionFiles, StoredQuantitiesOfSingularCases) {
  InProcess p;
  keyword_CELL = keyword_WAVE = true;
  WAVELENGTH = 0.71073f;
  std::array<float, 6> dir{};
  struct Case {
    std::array<float, 6> cell;
    float wave;
    int h, k, l;
    float stl, d, theta;
  } cases[] = {
      {{10, 10, 10, 90, 90, 90}, 0.71073f, 1, 0, 0, 0.05f, 10.0f, 2.0365f},
      {{10, 10, 10, 60, 60, 170}, 0.71073f, 1, 1, 1, 0.0f, 0.0f, 0.0f},
      {{10, 10, 10, 90, 90, 90}, 0.71073f, 0, 0, 0, 0.0f, INFINITY, 0.0f},
      {{0.9f, 10, 10, 90, 90, 90}, 2.0f, 1, 0, 0, 1.0f / 1.8f, 0.9f, 90.0f},
  };
  int n = 0;
  for (const Case& c : cases) {
    UNIT_CELL.param = {c.cell[0], c.cell[1], c.cell[2]};
    UNIT_CELL.angle = {c.cell[3], c.cell[4], c.cell[5]};
    WAVELENGTH = c.wave;
    n_ref = 0;
    float F = 10, s = 1;
    bool ok = false;
    ++n;
    // A new reading (no kind set: only its state is reset), so the store
    // makes the metric of this cell.
    READ_DATA_FILE(ok, "no_out");
    CHECK_HKL(c.h, c.k, c.l, F, s, 0, dir);
    EXPECT_EQ(n_ref, 1);
    EXPECT_EQ(h(1), c.h);
    EXPECT_EQ(F2(1), 10.0f);
    EXPECT_NEAR(sinTheta_lambda(1), c.stl, 1e-5f) << n;
    if (std::isinf(c.d))
      EXPECT_TRUE(std::isinf(d_hkl(1)));
    else
      EXPECT_NEAR(d_hkl(1), c.d, 1e-4f) << n;
    EXPECT_NEAR(Theta_hkl(1), c.theta, 1e-4f) << n;
  }
}

// Negative intensities and small sigmas, with and without GEN.
TEST(ReflectionFiles, NegativeIntensitiesAndSmallSigmas) {
  InProcess p;
  std::array<float, 6> dir{};
  struct Case {
    bool keep;
    float F, s;
    float stored_F, stored_s, ratio;
    int neg, two;
  } cases[] = {
      {true, -5, 2, -5, 2, -2.5f, 1, 0},
      {false, -5, 2, 0.0001f, 2, 0.00005f, 0, 0},
      {false, 0, 0, 0.0001f, 0.01f, 0.01f, 0, 0},
      {true, 50, 0.005f, 50, 0.01f, 10000, 0, 1},
  };
  for (const Case& c : cases) {
    keep_neg_F2 = c.keep;
    bool ok = false;
    READ_DATA_FILE(ok, "no_out");
    float F = c.F, s = c.s;
    CHECK_HKL(1, 2, 3, F, s, 0, dir);
    EXPECT_FLOAT_EQ(F2(1), c.stored_F);
    EXPECT_FLOAT_EQ(sig_F2(1), c.stored_s);
    EXPECT_FLOAT_EQ(I_sigma(1), c.ratio);
    EXPECT_EQ(n_ref_neg, c.neg);
    EXPECT_EQ(n_ref_2, c.two);
  }
}

// Derived names cut the file name, not a folder, at its last full stop.
TEST(ReflectionFiles, DerivedNamesKeepTheFolder) {
  EXPECT_EQ(derived_file_name("C:\\data\\x1.hkl", "_sort_d.hkl"), "C:\\data\\x1_sort_d.hkl");
  EXPECT_EQ(derived_file_name("run.2/x.y.hkl", "_SX.hkl"), "run.2/x.y_SX.hkl");
  EXPECT_EQ(derived_file_name("run.2/x", "_SX.hkl"), "run.2/x_SX.hkl");
  EXPECT_EQ(derived_file_name("run.2.hkl", "_sort_theta.hkl"), "run.2_sort_theta.hkl");
  EXPECT_EQ(file_stem("twin.hkl") + "_NOR" + file_stem_rest("twin.hkl"), "twin_NOR.hkl");
  fs::create_directory("run.2");
  copy_in("free.hkl", "run.2/free.hkl");
  auto r = run_keywords("FILE run.2/free.hkl FREE");
  EXPECT_TRUE(fs::exists("run.2/free_SX.hkl"));
  EXPECT_FALSE(fs::exists("run_SX.hkl"));
}

// Plots go through the plotting program's launcher: without it the warning
// and the plot file.
TEST(ReflectionFiles, PlotsWithoutThePlottingProgram) {
  copy_in("thpp.hkl");
  auto r = run_keywords(thpp_cell + ";FILE thpp.hkl NO_STAT PLOT;SORT d PLOT", "0 0\n");
  EXPECT_TRUE(fs::exists("F2_versus_sintheta_lambda.pgf"));
  EXPECT_TRUE(fs::exists("F2_versus_d_hkl.pgf"));
  std::size_t first = r.screen.find("   Warning: Vireo is not installed \n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.screen.find("   Warning: Vireo is not installed \n", first + 1), std::string::npos);
}

// A difference its field cannot hold (F8.2 of HKLF 4): the file is refused
// with the line and item, the old HKL_diff.hkl stays, the screen says it
// cannot be written and never that it was created, and the run ends with
// status 1.
TEST(ReflectionFiles, ADifferenceTooWideForItsFieldIsNotSaidCreated) {
  write_file("a.hkl", "   1   0   099999.99    1.00\n   0   0   0\n");
  write_file("b.hkl", "   1   0   0-9999.99    1.00\n   0   0   0\n");
  write_file("HKL_diff.hkl", "old\n");
  auto r = run_keywords("HKL_DIFF a.hkl b.hkl");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file("HKL_diff.hkl"), "old\n");
  EXPECT_EQ(r.screen.find("HKL_diff.hkl file has been created"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("   !! HKL_diff.hkl file cannot be written !\n"), std::string::npos) << r.screen;
  // Why, on the run's last line.
  EXPECT_NE(r.screen.find(" => Error writing file HKL_diff.hkl, line 1, item 3: a number too wide for its field "
                          "(********)"),
            std::string::npos)
      << r.screen;
}

// The strongest reflections and the difference of two files (the second
// indexed once: its first occurrence counts).
TEST(ReflectionFiles, StrongestReflectionsAndFileDifference) {
  write_file("a.hkl", "   1   0   0   10.00    1.00\n   0   1   0   30.00    3.00\n   0   0   1   20.00    2.00\n"
                      "   1   0   0   11.00    1.00\n   5   5   5    1.00    1.00\n   0   0   0\n");
  write_file("b.hkl", "   0   1   0    3.00    4.00\n   1   0   0    4.00    1.00\n   1   0   0    9.00    1.00\n"
                      "   0   0   0\n");
  auto r = run_keywords("FILE a.hkl OUT_2 MAX_2;LIST_HKL_MAX 3;HKL_DIFF a.hkl b.hkl;HKL_DIFF a.hkl");
  // Every second reflection read is listed, and the two strongest after the summary.
  EXPECT_NE(r.screen.find("\n              2     0   1   0       30.00000        3.00000   0\n"
                          "              4     1   0   0       11.00000        1.00000   0\n"),
            std::string::npos);
  EXPECT_NE(r.screen.find("    List of most intensive reflections:\n   \n"
                          "       1     2   0   1   0   30.00    3.00\n"
                          "       2     3   0   0   1   20.00    2.00\n"),
            std::string::npos);
  EXPECT_NE(r.screen.find("     List of most intensive reflections:\n   \n"
                          "       1     2   0   1   0   30.00    3.00\n"
                          "       2     3   0   0   1   20.00    2.00\n"
                          "       3     4   1   0   0   11.00    1.00\n"),
            std::string::npos);
  EXPECT_EQ(read_file("HKL_diff.hkl"), "   1   0   0    6.00    1.41\n   0   1   0   27.00    5.00\n"
                                       "   1   0   0    7.00    1.41\n");
  EXPECT_TRUE(has_line(r.screen, "    Warning: Argument(s) is(are) mandatory for HKL_DIFF keyword ..."));
}

// The statistics tables at their boundaries, and the reordering.
TEST(ReflectionFiles, StatisticsBoundariesAndReordering) {
  InProcess p;
  keep_neg_F2 = true;
  bool ok = false;
  READ_DATA_FILE(ok, "no_out");
  std::array<float, 6> dir{};
  // F2/sig exactly 3, q exactly 0.9, F2 = 0.
  struct R {
    float F, s;
  } rs[] = {{100, 1}, {90, 30}, {0, 1}, {50, 5}};
  for (const R& x : rs) {
    float F = x.F, s = x.s;
    CHECK_HKL(1, 0, 0, F, s, 0, dir);
  }
  TEST_RATIO_I_SIG();
  std::string t = p.screen.text();
  EXPECT_NE(t.find("           . F2/sig >=  3.:        3  ( 75.000 %)\n"
                   "           . F2/sig >=  2.:        3  ( 75.000 %)\n"),
            std::string::npos);
  EXPECT_NE(t.find("           .     F2  <  0.:        1  ( 25.000 %)\n"), std::string::npos);
  EXPECT_NE(t.find("           . 1.0 >=  F2/F2_max > 0.9:        1 ( 25.000 %)\n"
                   "           . 0.9 >=  F2/F2_max > 0.8:        1 ( 25.000 %)\n"),
            std::string::npos);
  EXPECT_NE(t.find("           . 0.0 <=  F2/F2_max      :        1 ( 25.000 %)\n"), std::string::npos);
  // 2500 reflections: progress at 1000, 2000 and 2500; a decreasing order.
  READ_DATA_FILE(ok, "no_out");
  for (int i = 1; i <= 2500; ++i) {
    float F = static_cast<float>((i * 7919) % 2500), s = 1;
    CHECK_HKL(i % 50, i / 50, 0, F, s, 0, dir);
  }
  std::vector<float> v(2500);
  std::vector<int> idx(2500);
  for (int i = 1; i <= 2500; ++i) v[static_cast<std::size_t>(i - 1)] = I_(i);
  for (int i = 0; i < 2500; ++i) idx[static_cast<std::size_t>(i)] = i + 1;
  std::sort(idx.begin(), idx.end(), [&](int a, int b) { return v[static_cast<std::size_t>(a - 1)] < v[static_cast<std::size_t>(b - 1)]; });
  tessor_test::Screen s2;
  SORT_ARRAYS("sort_int", "-", idx.data(), I_, "out");
  std::vector<std::string> prog = lines_of(s2.text());
  ASSERT_EQ(prog.size(), 3u);
  EXPECT_EQ(prog[0].substr(0, 43), "     ...  1000 ...   Intensity = 1500.00000");
  EXPECT_EQ(prog[1].substr(0, 43), "     ...  2000 ...   Intensity =  500.00000");
  EXPECT_EQ(prog[2].substr(0, 43), "     ...  2500 ...   Intensity =    0.00000");
  for (int i = 2; i <= 2500; ++i) ASSERT_GE(I_(i - 1), I_(i));
  for (int i = 1; i <= 2500; ++i) ASSERT_EQ(F2(i), I_(i));
}

// A shell with OUT lists the reflections it leaves out; &SD7 is the d shell
// from 0.77 to 7 angstrom, and a plain SD7 is refused outside expert mode.
TEST(ReflectionFiles, ShellListingAndShortShells) {
  copy_in("thpp.hkl");
  auto r = run_keywords(thpp_cell + ";FILE thpp.hkl NO_STAT;SHELL d 14 15 OUT;&SD7;SD7");
  EXPECT_EQ(r.status, 0);
  std::size_t excl = r.screen.find("    List of excluded reflections:\n      h   k   l      F2  sig_F2          d_hkl\n   \n");
  ASSERT_NE(excl, std::string::npos);
  EXPECT_TRUE(has_line(r.screen, "       . number of reflections          :        4"));
  EXPECT_TRUE(has_line(r.screen, "       . number of excluded reflections :    14201 ( 99.972%)"));
  EXPECT_TRUE(has_line(r.screen, "    >> Expected d_hkl min. and max. values:    0.77000   7.00000"));
  EXPECT_TRUE(has_line(r.screen, "   > Unknown SD7 keyword !"));
  // The last shell kept the reflections whose cctbx spacing lies in 0.77 - 7.
  auto cctbx = cctbx_spacings();
  std::size_t inside = 0;
  for (const std::string& l : lines_of(read_file("thpp.hkl"))) {
    double d = cctbx[{std::stoi(l.substr(0, 4)), std::stoi(l.substr(4, 4)), std::stoi(l.substr(8, 4))}];
    if (d >= 0.77 && d <= 7.0) ++inside;
  }
  EXPECT_EQ(lines_of(read_file("thpp_shell_d.hkl")).size(), inside);
}

// ---------------------------------------------------------------- routines no command runs

TEST(ReflectionRoutines, EStatistics) {
  struct Case {
    std::vector<float> F2;
    std::vector<std::string> lines;
  } cases[] = {
      {{5, 5, 5, 5},
       {"    <ABS(E)**2>:   1.000           1.000           1.000", "    <ABS(E2-1)>:   0.968           0.736           0.000",
        "       <ABS(E)>:   0.798           0.886           1.000", "    %ABS(E)>1.0:  31.70           36.80            0.00",
        "    %ABS(E)>3.0:   0.30            0.01            0.00"}},
      // A negative F2: E2 = -1 in the first two means, E = 0.01 afterwards.
      {{-1, 3},
       {"    <ABS(E)**2>:   1.000           1.000           1.000", "    <ABS(E2-1)>:   0.968           0.736           2.000",
        "       <ABS(E)>:   0.798           0.886           0.871", "    %ABS(E)>1.0:  31.70           36.80           50.00"}},
  };
  for (const Case& c : cases) {
    InProcess p;
    bool ok = false;
    READ_DATA_FILE(ok, "no_out");
    std::array<float, 6> dir{};
    keep_neg_F2 = true;
    for (float x : c.F2) {
      float F = x, s = 1;
      CHECK_HKL(1, 0, 0, F, s, 0, dir);
    }
    STATISTICS_ON_E2();
    std::string t = p.screen.text();
    EXPECT_NE(t.find("---- E and E2 statistics: \n   \n                  centro      non-centro            exp.\n"),
              std::string::npos)
        << t;
    for (const std::string& l : c.lines) EXPECT_TRUE(has_line(t, l)) << l << "\n" << t;
  }
}

TEST(ReflectionRoutines, ExchangeSortsReorderingsAndSmallStores) {
  InProcess p;
  std::vector<float> key = {3, 1, 2};
  std::vector<int> hh = {30, 10, 20}, kk = {3, 1, 2}, ll = {0, 0, 0}, extra = {300, 100, 200};
  CLASSEMENT_PAR_ORDRE_CROISSANT("stl", 3, key, hh, kk, ll, {extra});
  EXPECT_EQ(key, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(hh, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(extra, (std::vector<int>{100, 200, 300}));
  CLASSEMENT_PAR_ORDRE_DECROISSANT("int", 3, key, hh, kk, ll);
  EXPECT_EQ(hh, (std::vector<int>{30, 20, 10}));
  EXPECT_EQ(lines_of(p.screen.text()),
            (std::vector<std::string>{"     ...     3 ...   Sintheta/lambda =    3.00000  (  30   3   0)",
                                      "     ...     3 ...   Intensity =    1.00000  (  10   1   0)"}));
  std::vector<float> a = {10, 20, 30};
  std::vector<int> b = {1, 2, 3};
  const std::vector<int> index = {2, 3, 1};
  ORDERED_REAL_ARRAY(3, a, index, "+");
  ORDERED_INT_ARRAY(3, b, index, "-");
  EXPECT_EQ(a, (std::vector<float>{20, 30, 10}));
  EXPECT_EQ(b, (std::vector<int>{1, 3, 2}));

  struct F2Case {
    float F, s, F_out, s_out;
  } f2_cases[] = {{-3, 0, 0.0001f, 0.01f}, {5, 0, 5, std::sqrt(5.0f)}, {5, 1, 5, 1}, {0.00005f, 1, 0.0001f, 1}};
  for (const F2Case& c : f2_cases) {
    float F = c.F, s = c.s;
    CHECK_F2(F, s);
    EXPECT_FLOAT_EQ(F, c.F_out);
    EXPECT_FLOAT_EQ(s, c.s_out);
  }
  struct Anode {
    float wave;
    const char* before;
    const char* after;
  } anodes[] = {{1.5406f, "?", "Cu"}, {0.71073f, "?", "Mo"}, {2.2909f, "?", "Cr"}, {0.5594f, "?", "Ag"},
                {1.0f, "W", "W"}};
  for (const Anode& x : anodes) {
    std::string s = x.before;
    GET_TARGET(x.wave, s);
    EXPECT_EQ(std::string(brtl::trim_right(s)), x.after) << x.wave;
  }

  // A satellite (1 0 0) of order 1 with q = (0.5 0 0) in a cubic cell of 10 A.
  bool ok = false;
  READ_DATA_FILE(ok, "no_out");
  keyword_CELL = true;
  keyword_WAVE = false;
  UNIT_CELL.param = {10.0f, 10.0f, 10.0f};
  UNIT_CELL.angle = {90.0f, 90.0f, 90.0f};
  QVEC = {0.5f, 0.0f, 0.0f};
  keep_neg_F2 = false;
  float F = -2, s = 0;
  std::array<float, 6> dir{};
  CHECK_HKLM(1, 0, 0, 1, F, s, 3, dir);
  EXPECT_EQ(n_ref, 1);
  EXPECT_EQ(n_ref_neg, 1);
  EXPECT_NEAR(d_hkl(1), 10.0f / 1.5f, 1e-5f);
  EXPECT_FLOAT_EQ(F2(1), 0.0001f);
  EXPECT_EQ(HKL_string(1).tstr(), "(   1   0   0   1)");
  EXPECT_EQ(code(1), 3);
}

// The earlier analysis of a twin file counts a repeat only for the same
// component sign.
TEST(ReflectionRoutines, TwinAnalysesWithAndWithoutTheSign) {
  copy_in("twin.hkl");
  InProcess p;
  HKL_file_name = "twin.hkl";
  HKLF5_n_lines = 9;
  ANALYSE_HKLF5_2();
  ANALYSE_HKLF5();
  std::string t = p.screen.text();
  EXPECT_NE(t.find("     ... Analysis of hklf5 file ... (can be very slow)\n   \n"
                   "        >>> 1 reflections are appearing several times. Has HKLF5 file really been merged ?\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("     ... Analysis of hklf5 file ... (can be really slow)\n   \n"
                   "        >>> HKLF5 file seems to be correct (no redondant reflections in the merged file).\n"),
            std::string::npos)
      << t;
}

// FMT= takes off quotes and one enclosing pair of parentheses only: inner
// groups keep their meaning, and the file reads the same either way.
// OUT_0 is refused with a message, the reading going on without a listing.
TEST(ReflectionFiles, FormatWordsKeepInnerGroupsAndListingStepsStartAtOne) {
  write_file("grp.hkl", "   1   0   0  123.45    1.23\n   0   2   0   45.67    0.45\n");
  struct Case {
    std::string options;
    std::vector<std::string> screen;
  } cases[] = {
      {"FMT=(3I4,2(F8.2))", {"Reading format : (3I4,2(F8.2))", ". Max. of intensity:          123.45"}},
      {"FMT='(3I4,2F8.2)'", {"Reading format : (3I4,2F8.2)", ". Max. of intensity:          123.45"}},
      {"FMT=((3I4),2(F8.2))", {"Reading format : ((3I4),2(F8.2))", ". Max. of intensity:          123.45"}},
      {"FMT=(3I4),(2F8.2)", {"Reading format : ((3I4),(2F8.2))"}},
      {"OUT_0", {"  !! The listing step of OUT_n must be at least 1: OUT_0 is ignored. !!",
                 ". Max. of intensity:          123.45"}},
      {"OUT_-3", {"  !! The listing step of OUT_n must be at least 1: OUT_-3 is ignored. !!"}},
  };
  for (const Case& c : cases) {
    auto r = run_keywords("CELL 5 6 7 90 90 90;FILE grp.hkl " + c.options);
    EXPECT_EQ(r.status, 0) << c.options;
    for (const std::string& l : c.screen) EXPECT_NE(r.screen.find(l), std::string::npos) << c.options << ": " << l;
  }
}

// A full table of SHELL or SORT requests refuses the next one with a
// message and keeps the hundred it holds.
TEST(ReflectionFiles, TheHundredAndFirstRequestIsRefused) {
  write_file("few.hkl", "   1   0   0  123.45    1.23\n   0   2   0   45.67    0.45\n");
  tessor_test::ThrowOnStop stop;
  InProcess p;
  thpp_cell_state();
  run_line("FILE few.hkl NO_STAT");
  keyboard_input = false;  // requests add up as in an input file
  for (int i = 1; i <= MAX_SORT_REQUESTS; ++i) {
    const std::size_t e = static_cast<std::size_t>(i);
    shell_type[e] = sort_type[e] = "d";
    shell_min[e] = 1.0f;
    shell_max[e] = 9.0f;
    shell_limits_given[e] = true;
    shell_plot[e] = sort_plot[e] = sort_out[e] = false;
  }
  nb_shell = nb_sort = MAX_SORT_REQUESTS;
  run_line("SHELL d 1 9");
  EXPECT_EQ(nb_shell, MAX_SORT_REQUESTS);
  std::string answers;
  for (int i = 0; i <= MAX_SORT_REQUESTS; ++i) answers += "0 0\n";
  tessor_test::Keyboard keys(answers);
  run_line("SORT d");
  EXPECT_EQ(nb_sort, MAX_SORT_REQUESTS);
  keyboard_input = true;
  const std::string screen = p.screen.text();
  const std::string refusal = "  !! At most 100 requests are kept: this one is ignored. !!";
  const std::size_t first = screen.find(refusal);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(screen.find(refusal, first + 1), std::string::npos);
}

namespace {

// The reflection files of a data-set import, read by their fixed names.
TEST(ReflectionFiles, DataSetImportFilesAreReadAsFileReadsThem) {
  struct Case {
    const char* keyword;
    const char* file;
  } cases[] = {{"&FSD", "import_shell_d.hkl"}, {"&QOD", "import_shell_theta.hkl"}, {"&FIT", "import_trans.hkl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    copy_in("thpp.hkl", c.file);
    auto r = run_keywords(c.keyword);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(has_line(r.screen, std::string("    >> HKL file name   : ") + c.file)) << r.screen;
    EXPECT_TRUE(has_line(r.screen, "    >> Total number of reflections:             14205")) << r.screen;
    fs::remove(c.file);
  }
  // The plain spellings are the expert's; a missing file reads nothing.
  copy_in("thpp.hkl", "import_shell_d.hkl");
  auto r = run_keywords("FSD;&FIC");
  EXPECT_TRUE(has_line(r.screen, "   > Unknown FSD keyword !")) << r.screen;
  EXPECT_EQ(r.screen.find("Total number of reflections"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("import.cif"), std::string::npos) << r.screen;
}

// INSIDE folds each coordinate once; GEN_SAT and STRUCT have no action.
TEST(ReflectionFiles, InsideAndTheKeywordsWithoutAction) {
  auto r = run_keywords("ATOM C1 C -0.2 0.5 1.3;ATOM O2 O -1.5 0 1;INSIDE;GEN_SAT;STRUCT 1;STRUCT");
  ASSERT_EQ(r.status, 0);
  for (const char* l : {"   > List of atoms with atomic coordinates inside the unit cell",
                        "    ATOM   C1    C     0.800000  0.500000  0.300000",
                        "    ATOM   O2    O    -0.500000  0.000000  1.000000",
                        "            3atoms were outside the unit cell !",
                        "    Warning: Argument(s) is(are) mandatory for STRUCTURE_FACTOR keyword ..."})
    EXPECT_TRUE(has_line(r.screen, l)) << l << "\n" << r.screen;
  EXPECT_EQ(r.screen.find("not available"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Unknown"), std::string::npos) << r.screen;
}

}  // namespace

namespace {

// A reflection CIF that names its crystal system gives the group of it, and
// the reflections it allows are counted.
TEST(ReflectionFiles, ReflectionCifWithItsCrystalSystemSetsTheGroup) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/diffrac/import_golden.cif");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.insert(text.find("\n") + 1, "_space_group_crystal_system 'cubic'\n");
  write_file("cubic.cif", text);
  auto r = run_keywords("FILE cubic.cif;WRITE_SG");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("P m -3"), std::string::npos) << r.screen;
}

}  // namespace
