// Pattern files cut short, as a copy or a download broken off: inside the
// last record (no line end after the cut), just after the last whole
// record, and inside the first record of the points.  Every layout below
// counts its points (a range, a count, NCHAN, NPOINTS, a scan's header, the
// detector's size) or ends them with an end line, and all but the free
// rows of the result files (the G(r) and Jana profiles, whose rows are
// written in columns of one width) read fixed columns.  A cut file is
// refused with its line, or keeps the whole points before the cut and says
// the cut; a field cut inside its number ("1703" read as 17) is never a
// point.  The free layouts of codes 2, 8, 9 (the UXD step count is the
// points read) and 12 read counts whose width says nothing, and are not
// rows here.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "readers/readers.h"
#include "readers/microstructure.h"
#include "readers/results.h"
#include "brtl_cut_text.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace mic = vireo::readers::microstructure;

using brtl_test::count_of;
using brtl_test::lines_of;
using brtl_test::printed;

std::string source_text(const std::string& relative) {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file less its last `bytes` bytes.
std::string less(const std::string& t, std::size_t bytes) { return t.substr(0, t.size() - bytes); }
// The file up to the line end before its last line.
std::string before_last_line(const std::string& t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); }
// The file up to `columns` columns into its line `line` (from 1), unended.
std::string into_line(const std::string& t, int line, std::size_t columns) {
  std::size_t at = 0;
  for (int k = 1; k < line; ++k) at = t.find('\n', at) + 1;
  return t.substr(0, at + columns);
}

const std::string kestrel = "10.0 0.1 11.9\n" + lines_of(20, 10, [](int i) { return printed("%2d%6d", 1, count_of(i)); });
const std::string merlin = "ignored\n                                Merlin title\nignored\n0 0 10.0 0 0 0 0 0 0.1\n  20\n" +
                           lines_of(20, 10, [](int i) { return printed("%2d%8d", 1, count_of(i)); });
std::string brookhaven() {
  std::string t = "10 0.5 19.5\n";
  for (int from : {0, 10}) {
    for (int i = from; i < from + 10; ++i) t += printed("%8d", count_of(i));
    t += "\n";
    for (int i = from; i < from + 10; ++i) t += printed("%8d", 33);
    t += "\n";
  }
  return t;
}
const std::string osprey_points = "Osprey title\n                   0.050\n  10.000\n2000.0001000.000\n" +
                                  lines_of(20, 10, [](int i) { return printed("%2d%6d", 1, count_of(i)); });
const std::string osprey = osprey_points + " 0 -1000\n";
const std::string timed = "t\nl2\nl3\nl4\n10.0 0.5 19.5\n" +
                          lines_of(20, 5, [](int i) { return printed("   2.0%10d", count_of(i)); });
const std::string gsas_std = "t\nBANK 1 20 2 CONST 1000 10 0 0 STD\n" +
                             lines_of(20, 10, [](int i) { return printed("%2d%6d", 1, count_of(i)); });
const std::string gsas_esd = "t\nBANK 1 20 4 CONST 1000 10 0 0 ESD\n" +
                             lines_of(20, 5, [](int i) { return printed("%8d%8d", count_of(i), 33); });
const std::string udf = "SampleIdent,s,/\nLabdaAlpha1,1.5406,/\nDataAngleRange,10.0,11.9,/\nScanStepSize,0.1,/\nRawScan\n" +
                        lines_of(20, 8, [](int i) { return printed(i % 8 == 7 || i == 19 ? "%8d" : "%8d,", count_of(i)); });
std::string snowy(int mode) {
  return "FILE s1\nskipped\n3\nskipped\nscan mode : " + std::to_string(mode) + "\nskipped\nskipped\n0 0 0 0 1 0 2\n" +
         lines_of(3, 1, [](int i) { return printed("%8d%8d       0       0", 1000 + 10 * i, 500 + 10 * i) +
                                           printed("%8d", i == 2 ? 1548 : count_of(i)); });
}
const std::string qfw =
    "Fit of a test pattern\nfile: test.dat\nformat: 1\nwavelength: 1.5406\nNumber of points: 3\nNumber of peaks: 2\n"
    "   2theta   Yobs   Ycalc   Diff   Back   Pos  Int  Shape\n"
    "   10.0000    101.00     96.00      5.00     50.00   13.0000   1000.00       0.50  0.1000  0.0100\n"
    "   10.0200    102.00     97.00      5.00     50.00   14.0000   2000.00       1.00  0.2000  0.0200\n"
    "   10.0400    103.00     98.00      5.00     50.00\n";
const std::string prf =
    "PbSO4 test CELL: 8.48 5.39 6.96 90 90 90 SPGR: P n m a\n  2      6     1.90900     1.90900     0.00000     0.00000"
    "     0.00000\n 2 1 0 0 1\n      20.10000      20.20000\n 2Theta Yobs Ycal Yobs-Ycal Backg Posr       h\n"
    "     20.0000      101       91       10       80\n     20.0500      102       92       10       80\n"
    "     20.1000      103       93       10       80\n     20.1500      104       94       10       80\n"
    "     20.2000      105       95       10       80\n     20.2500      106       96       10       80\n"
    "     20.0500                                          -50 (  1  1  1)   0  1\n"
    "     20.1500                                          -50 (  2  0  0)   0  1\n"
    "     20.1000                                         -100 (  0  1  1)   0  1\n";
const std::string gr = "Title: G(r) fit\n# R  Gobs  Sigma  Gcalc\nPairs file for phase 'Ni' : \nNPOINTS:     4\n"
                       "Legend_X    r\nLegend_Y      G(R)\n"
                       "     1.0000   -1.011490    0.050000   -1.037653\n"
                       "     1.0100   -1.034328    0.050000   -1.048025\n"
                       "     1.0200   -1.086521    0.050000   -1.058397\n"
                       "     1.0300   -1.122113    0.050000   -1.068768\n";
const std::string jana = "   2   0   0   2   3   4\n   1   0   2   0    1   1   25.1234    0.0000\n"
                         "   1   1   1   1    1   2   26.5000    0.0000\n 999\n"
                         "20.000 101 100 3.50 20.000 1\n20.050 102 101 3.50 20.050 1\n20.100 103 102 3.50 20.100 1\n"
                         "20.150 104 103 3.50 20.150 1\n20.200 105 104 3.50 20.200 1\n20.250 106 105 3.50 20.250 1\n999.\n";

class CutFiles : public vireo_test::ReaderStore {};

TEST_F(CutFiles, ACutFileIsRefusedWithItsLineOrKeepsTheWholePointsAndSaysSo) {
  const std::string gannet = source_text("tools/sweep/fixtures/vireo/code54.00");
  const std::string mic = source_text("tools/sweep/fixtures/vireo/code201.mic");
  struct Row {
    const char* what;
    const char* name;
    int code;
    std::string text;
    int points;  // of pattern 1; -1: refused
    std::string said;
    float last_y;  // of the last point kept
  } rows[] = {
      // Kestrel, ten (cells, count) pairs of I2,I6 a line: 1703 cut to 17,
      // or to the cells alone; the first line cut; the last line gone.
      {"kestrel in its last count", "k.dat", 3, less(kestrel, 3), 19, "at line 3 inside a record, as a file cut short: 19 of 20 points read", 1666},
      {"kestrel after the cells", "k.dat", 3, less(kestrel, 7), 19, "19 of 20 points read", 1666},
      {"kestrel in its first record", "k.dat", 3, into_line(kestrel, 2, 20), -1, "line 2: the file ends inside the first record of its points", 0},
      {"kestrel at a line end", "k.dat", 3, before_last_line(kestrel), -1, "Error reading intensities at point 11: the file ends at line 2", 0},
      {"merlin in its last count", "m.dat", 4, less(merlin, 3), 19, "at line 7 inside a record, as a file cut short: 19 of 20 points read", 1666},
      {"merlin at a line end", "m.dat", 4, before_last_line(merlin), -1, "at point 11: the file ends at line 6", 0},
      // Brookhaven: the last line is the sigmas' (10F8 of a count line's points).
      {"brookhaven in its last sigma", "b.dat", 5, less(brookhaven(), 2), 19, "19 of 20 points read", 1666},
      {"brookhaven at a line end", "b.dat", 5, before_last_line(brookhaven()), -1, "at point 11: the file ends at line 4", 0},
      // Osprey: the points end at a count of -1000.
      {"osprey in its end line", "o.dat", 7, less(osprey, 3), 20, "at line 7 inside a record, as a file cut short: 20 points read", 1703},
      {"osprey before its end line", "o.dat", 7, before_last_line(osprey), 20, "without its end line (a count of -1000), as a file cut short: 20 points read", 1703},
      {"osprey in its last count", "o.dat", 7, less(osprey_points, 3), 19, "19 points read", 1666},
      {"timed in its last count", "v.dat", 10, less(timed, 3), 19, "19 of 20 points read", 1666},
      {"timed at a line end", "v.dat", 10, before_last_line(timed), -1, "at point 16: the file ends at line 8", 0},
      {"gsas std in its last count", "s.gsa", 11, less(gsas_std, 3), 19, "at line 4 inside a record, as a file cut short: 19 of 20 points read", 1666},
      {"gsas std at a line end", "s.gsa", 11, before_last_line(gsas_std), 10, "BANK 1: 10 of 20 points read", count_of(9)},
      // ESD: "      33" cut to "      3" (sigma 3) is no sigma of the file.
      {"gsas esd in its last sigma", "s.gsa", 11, less(gsas_esd, 2), 19, "19 of 20 points read", 1666},
      {"gsas esd at a line end", "s.gsa", 11, before_last_line(gsas_esd), 15, "15 of 20 points read", count_of(14)},
      {"udf in its last count", "q.udf", 13, less(udf, 3), 19, "at line 8 inside a record, as a file cut short: 19 of 20 points read", 1666},
      {"udf in its first record", "q.udf", 13, into_line(udf, 6, 30), -1, "line 6: the file ends inside the first record", 0},
      {"udf at a line end", "q.udf", 13, before_last_line(udf), -1, "Error reading the counts at point 17 of 20: the file ends at line 7", 0},
      // Gannet, I3,8F9.0, 400 points: the last count cut.
      {"gannet in its last count", "g.00", 54, less(gannet, 3), 399, "399 of 400 points read", 399},
      {"gannet at a line end", "g.00", 54, before_last_line(gannet), -1, "not a Gannet (400 points)", 0},
      // Snowy 2theta and omega scans: the count 1548 cut to 154, the line
      // narrower than the point lines before it.
      {"snowy 2theta in its last count", "s.scn", 57, less(snowy(1), 2), -1, "the file ends at line 11 after 2 of the 3 points scan 1 declares", 0},
      {"snowy omega in its last count", "s.scn", 57, less(snowy(2), 2), -1, "the file ends at line 11 after 2 of the 3 points scan 1 declares", 0},
      {"snowy 2theta at a line end", "s.scn", 57, before_last_line(snowy(1)), -1, "the file ends at line 10 after 2 of the 3 points", 0},
      // Result files: the row cut before the last column read is dropped.
      {"qfw in its last row", "r.qfw", 100, less(qfw, 3), 2, "2 of 3 points read", 102},
      {"qfw at a line end", "r.qfw", 100, before_last_line(qfw), 2, "2 of 3 points read", 102},
      {"prf in its last reflection", "r.prf", 101, less(prf, 2), 6, "2 of 3 reflections read", 106},
      {"g(r) in its last row", "g.prf", 101, less(gr, 3), 3, "3 of 4 points read", -1086.521f},
      {"g(r) at a line end", "g.prf", 101, before_last_line(gr), 3, "3 of 4 points read", -1086.521f},
      // (its last number, the flag, is one digit: the row cut is short of it)
      {"jana in its last row", "j.prf", 102, less(before_last_line(jana), 2), -1, "X Yobs Ycalc\\\" line ! (line 10)", 0},
      {"jana before its end line", "j.prf", 102, before_last_line(jana), 6, "without its end line (999.), as a file cut short: 6 points read", 106},
      // .MIC: h, k, l end at column 128; a row ending before is dropped.
      {"mic in its last row", "s.mic", 201, mic.substr(0, 2 * 185 - 70), 1, "1 row(s) of", NAN},
  };
  vp::command_line_mode = true;     // code 10 asks nothing
  vp::command_file_running = true;  // nor the GSAS type
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    write(r.name, r.text);
    bool ok = false;
    if (r.code < 100) {
      ok = read_file(path(r.name), r.code, 3);
    } else {
      for (int i = 0; i < 3; ++i) kit::test::queue_answer(kit::test::Answer::OK);
      vp::data_file_name = path(r.name);
      vp::format_code = r.code;
      if (r.code == 201) {
        vp::trace_pattern.assign(static_cast<std::size_t>(vp::Max_Patterns), false);
        mic::lecture_mic_file();
      } else {
        rd::lecture_rietveld_file();
      }
      ok = rd::read_ok;
    }
    std::string boxes;
    for (const auto& l : lines_with("box ")) boxes += l + "\n";
    EXPECT_NE(boxes.find(r.said), std::string::npos) << boxes;
    if (r.points < 0) {
      EXPECT_FALSE(ok);
      continue;
    }
    EXPECT_TRUE(ok) << boxes;
    EXPECT_EQ(vp::nombre_de_points[0], r.points);
    if (!ok || vp::nombre_de_points[0] != r.points) continue;
    if (!std::isnan(r.last_y)) EXPECT_FLOAT_EQ(y(1, r.points), r.last_y);
  }
  vp::command_line_mode = vp::command_file_running = false;
}

}  // namespace
