// Header counts beyond the data that follows: the readers make up no point
// (no count of 0, no intensity of 1.0, no repeated count).  Rigaku ASC and
// the Brookhaven counts are refused as the other constant-step readers
// refuse; a GSAS bank keeps what the file holds and says how much of it.
#include <cstdio>
#include <string>

#include "readers/readers.h"
#include "readers/results.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

class HeaderCounts : public vireo_test::ReaderStore {
 protected:
  bool read(const std::string& name, const std::string& text, int code, int boxes = 0) {
    write(name, text);
    const bool ok = read_file(path(name), code, boxes);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    return ok;
  }
  std::vector<std::string> boxes() const { return lines_with("box "); }
  // Each file is refused with one box saying its text, and stores nothing.
  struct Refused {
    const char* name;
    int code;
    std::string text;
    std::string said;
  };
  void expect_refused(std::initializer_list<Refused> cases) {
    for (const Refused& c : cases) {
      SCOPED_TRACE(c.name);
      kit::test::clear_transcript();
      vp::pattern_count = rd::nb_files = 0;
      EXPECT_FALSE(read(c.name, c.text, c.code, 1));
      EXPECT_EQ(vp::pattern_count, 0);
      EXPECT_EQ(boxes().size(), 1u);
      if (!boxes().empty()) EXPECT_NE(boxes()[0].find(c.said), std::string::npos) << boxes()[0];
    }
  }
  // Each file is read with no box: its points, and its last count (the
  // timed layout, code 10, scales its counts: not compared).
  struct Read {
    const char* name;
    int code;
    std::string text;
    int points;
    float last_y;
  };
  void expect_read(std::initializer_list<Read> cases) {
    for (const Read& c : cases) {
      SCOPED_TRACE(c.name);
      kit::test::clear_transcript();
      vp::pattern_count = rd::nb_files = 0;
      ASSERT_TRUE(read(c.name, c.text, c.code));
      EXPECT_EQ(vp::nombre_de_points[0], c.points);
      if (c.code != 10) EXPECT_FLOAT_EQ(y(1, c.points), c.last_y);
      EXPECT_TRUE(boxes().empty()) << boxes()[0];
    }
  }
};

std::string counts_line(std::initializer_list<int> counts) {
  std::string t;
  for (int c : counts) {
    char f[16];
    std::snprintf(f, sizeof f, "%8d", c);
    t += f;
  }
  return t + "\n";
}

TEST_F(HeaderCounts, ConstantStepReadersRefuseACountBeyondTheirData) {
  expect_refused({
      {"short.asc", 15, "*START\t= 5.0\n*STEP\t= 0.1\n*COUNT\t= 6\n1, 2, 3, 4\n*END\n",
       "Error reading intensities: 4 of 6 values read"},
      {"short.bnl", 5, "10 0.5 12\n" + counts_line({100, 400, 900}) + counts_line({10, 20, 30}),
       "Error reading intensities at point 4 (line 2)"},
      // Kestrel: 12 points from 10 to 11.1, ten (cells, counts) pairs a line.
      {"short.kes", 3,
       "10 0.1 11.1\n 2   100 4   400 1     0 0   900 2   200 2   200 2   200 2   200 2   200 2   200\n 2   800\n",
       "Error reading intensities at point 12"},
      // JCAMP-DX: "## NPOINTS=" beyond the table, and a short last line.
      {"short.jcp", 13,
       "## DELTAX= 0.1\n## NPOINTS= 8\n## XYDATA= X++<Y..Y>\n   10.000         4.0         5.0         6.0"
       "         7.0         8.0\n   10.500         9.0\n## END=\n",
       "Error reading intensities: 6 of 8 values read"},
      {"long.jcp", 13,
       "## DELTAX= 0.1\n## NPOINTS= 8\n## XYDATA= X++<Y..Y>\n   10.000         4.0         5.0         6.0"
       "         7.0         8.0\n## END=\n",
       "Error reading intensities: 5 of 8 values read"},
      // Merlin: a count of 5 over three pairs.
      {"short.mer", 4,
       "ignored\n                                Merlin title\nignored\n0 0 10.0 0 0 0 0 0 0.1\n   5\n"
       " 4     100 4     400 4     900\n",
       "Error reading intensities at point 4"},
  });
  // Counts that fill the header's range read whole; a written 0 keeps the
  // reader's rule (the count before it).
  vp::pattern_count = rd::nb_files = 0;
  ASSERT_TRUE(read("full.bnl", "10 0.5 12\n" + counts_line({100, 400, 0, 900, 1600}) +
                                   counts_line({10, 20, 30, 30, 40}), 5));
  ASSERT_EQ(vp::nombre_de_points[0], 5);
  const float want[] = {100, 400, 400, 900, 1600};
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(y(1, i), want[i - 1]) << i;
}

// A range whose typed end lies on a half step before the last point (as
// instruments write it, 3 to 4.95 by 0.1) counts that point: single
// precision made the steps fall short of the half and left the file's last
// count unread, without a word (every constant-step reader takes its count
// so).
TEST_F(HeaderCounts, ARangeEndingOnAHalfStepCountsItsLastPoint) {
  std::string counts21;
  for (int i = 0; i < 21; ++i) counts21 += " " + std::to_string(200 + i);
  expect_read({
      {"half.dat", 2, "3.000 0.100 4.950\n" + counts21 + "\n", 21, 220},
      {"whole.dat", 2, "3.0 0.1 5.0\n" + counts21 + "\n", 21, 220},
      {"end.dat", 2, "10.0 0.03 10.5\n" + counts21 + "\n", 18, 217},
  });
}

// Count and header lines read by column: a tab written for a run of blanks
// moves the fields after it, which then read as other values (a full-width
// count cut, a sigma of 0 taken as the step) or run two numbers into one
// field (refused only as "Error reading intensities at point N", without
// the tab).  Such a line is refused with its line and the word holding the
// tab; a tab after the last column read, in a free-format line or in a
// title moves nothing and still reads.
TEST_F(HeaderCounts, AFixedColumnLineHoldingATabIsRefused) {
  const std::string tab_said = "' (a tab does not separate words here), the fields are read by column";
  const std::string merlin = "ignored\n                                Merlin title\nignored\n0 0 10.0 0 0 0 0 0 0.1\n   3\n";
  char gannet4[80];
  std::snprintf(gannet4, sizeof gannet4, "%6d %10.3f%10.3f%5d%10.1f%10.1f\n", 3, 0.0, 0.0, 1, 4.0, 2.0);
  const std::string gannet = std::string("Gannet title\nx\nx\n") + gannet4 + "10.0 0.5 11.0\n100 400 900\n";
  vp::command_line_mode = true;  // code 10 asks nothing
  expect_refused({
      // Kestrel: the pair after the tab ran into one field.
      {"tab.kes", 3, "10 0.1 10.2\n 2   100 4\t400 1   900\n", "line 2: a tab in '4<TAB>400" + tab_said},
      // Brookhaven: the second count was read as 20000.
      {"count.bnl", 5, "10 0.5 10.5\n  100000\t  200000\n     316     447\n",
       "line 2: a tab in '100000<TAB>" + tab_said},
      {"sigma.bnl", 5, "10 0.5 11\n  100000  200000  300000\n     316\t447     547\n",
       "line 3: a tab in '316<TAB>447" + tab_said},
      {"tab.mer", 4, merlin + " 4     100 4\t400 4     900\n", "line 6: a tab in '4<TAB>400" + tab_said},
      {"count.mer", 4, merlin.substr(0, merlin.size() - 5) + "\t  3\n 4     100 4     400 4     900\n",
       "line 5: a tab in '<TAB>" + tab_said},
      // Osprey: the step moved out of its columns read as a step of 0.
      {"step.osp", 7, "Osprey title\n\t0.050\n  10.000\n2000.0001000.000\n 4   400 4   400\n 0 -1000\n",
       "line 2: a tab in '<TAB>0.050" + tab_said},
      {"count.osp", 7, "Osprey title\n                   0.050\n  10.000\n2000.0001000.000\n 4   400 4\t400\n 0 -1000\n",
       "line 5: a tab in '4<TAB>400" + tab_said},
      {"line4.gan", 6, std::string("Gannet title\nx\nx\n     3\t0.000     0.000    1       4.0       2.0\n") +
                           "10.0 0.5 11.0\n100 400 900\n  10.00   20.00   30.00\n",
       "line 4: a tab in '3<TAB>0.000" + tab_said},
      {"sigma.gan", 6, gannet + "  100.00\t 2000.00 3000.00\n", "line 7: a tab in '100.00<TAB>" + tab_said},
      {"tab.tv", 10, "t\nl2\nl3\nl4\n10.0 0.5 11.0\n   2.0  100000\t2.0     200.0   4.0     300.0\n",
       "line 6: a tab in '100000<TAB>2.0" + tab_said},
      // The raw Gannet counts (I3,8F9.0).
      {"tab.00", 54, "Gannet sample\nl2\nl3\nl4\nl5\nl6\nl7\n  1\t1        2        3        4        5        6"
                     "        7        8\n",
       "line 8: a tab in '1<TAB>1" + tab_said},
  });
  // Tabs that move no column read as before: in free-format headers and
  // counts, after the last column read, in a title.
  expect_read({
      {"ok.kes", 3, "10\t0.1\t10.2\n 2   100 4   400 1   900\t\n", 3, 900.0f},
      {"ok.bnl", 5, "10\t0.5\t11\n  100000  200000  300000\tend\n     316     447     547\n", 3, 300000.0f},
      {"ok.mer", 4, "ignored\n                                Merlin\ttitle\nignored\n0\t0\t10.0 0 0 0 0 0 0.1\n   3\tpoints\n"
                    " 4     100 4     400 4     900\n", 3, 900.0f},
      {"ok.osp", 7, "Osprey\ttitle\n                   0.050\tstep\n  10.000\n2000.0001000.000\n 4   400 4   900\n 0 -1000\tend\n",
       2, 900.0f},
      {"ok.gan", 6, gannet + "  100.00 2000.00 3000.00\t\n", 3, 900.0f},
      {"free.gan", 6, std::string("Gannet title\nx\nx\n") + gannet4 + "10.0\t0.5\t11.0\n100\t400\t900\n" +
                          "  100.00 2000.00 3000.00\n", 3, 900.0f},
      {"ok.tv", 10, "t\nl2\nl3\nl4\n10.0 0.5 11.0\n   2.0     100.0   2.0     200.0   4.0     300.0\t\n", 3, 300.0f},
  });
  vp::command_line_mode = false;
}

// The first angle, step and last angle of a two-theta header: a step of
// 1e5 gave one point and left the counts after it unread, or points 1e5
// degrees apart, without a word.  A step is at most half a turn either way,
// the angles within the readers' X bound; the generic X of the free format
// and of the variable-time layout keep the generic step bound.
TEST_F(HeaderCounts, TwoThetaHeadersBoundTheirStep) {
  const std::string gannet = "Gannet title\nx\nx\n     3      0.000     0.000    0       4.0       2.0\n";
  expect_refused({
      {"one.bnl", 5, "10 100000 11\n     100     400     900\n      10      20      30\n",
       "line 1: the step 100000 is not a number from -180 to 180"},
      {"far.kes", 3, "10 100000 200000\n 2   100 4   400 1   900\n",
       "line 1: the step 100000 is not a number from -180 to 180"},
      {"far.gan", 6, gannet + "10 100000 200000\n100 400 900\n",
       "line 5: the step 100000 is not a number from -180 to 180"},
      {"far.psi", 8, "HRPT title\nignored\n10 -100000 -200000\n100 400 900\n1 2 3\n",
       "line 3: the step -100000 is not a number from -180 to 180"},
      {"first.bnl", 5, "1e8 0.5 1e8\n     100\n      10\n",
       "line 1: the first angle 1e+08 is not a number from -1e+07 to 1e+07"},
      {"last.psi", 8, "HRPT title\nignored\n10 0.5 2e7\n100 400 900\n1 2 3\n",
       "line 3: the last angle 2e+07 is not a number from -1e+07 to 1e+07"},
      // Merlin: a one-point scan took any step.
      {"one.mer", 4, "ignored\n                                Merlin title\nignored\n0 0 10.0 0 0 0 0 0 1e5\n   1\n 4     100\n",
       "line 4: the step 100000 is not a number from -180 to 180"},
      {"step.osp", 7, "Osprey title\n                1000.000\n  10.000\n2000.0001000.000\n 4   400 4   900\n 0 -1000\n",
       "line 2: the step 1000 is not a number above 0 and at most 180"},
  });
  // Steps within half a turn read; the generic layouts keep large steps.
  vp::command_line_mode = true;
  const struct {
    const char* name;
    int code;
    std::string text;
    int points;
    float last_x;
  } kept[] = {
      {"turn.bnl", 5, "0 180 180\n     100     400\n      10      20\n", 2, 180.0f},
      {"down.psi", 8, "HRPT title\nignored\n150 -60 30\n100 400 900\n1 2 3\n", 3, 30.0f},
      {"tof.dat", 2, "1000 5000 11000\n1 2 3\n", 3, 11000.0f},
      {"wide.tv", 10, "t\nl2\nl3\nl4\n1000 5000 11000\n   2.0     100.0   2.0     200.0   4.0     300.0\n", 3, 11000.0f},
  };
  for (const auto& c : kept) {
    SCOPED_TRACE(c.name);
    vp::pattern_count = rd::nb_files = 0;
    ASSERT_TRUE(read(c.name, c.text, c.code));
    EXPECT_EQ(vp::nombre_de_points[0], c.points);
    EXPECT_FLOAT_EQ(x(1, c.points), c.last_x);
  }
  vp::command_line_mode = false;
}

// Counts read free-format over lines: a line whose read stops at a word
// that numbers follow, or at a value spoilt by bytes before its digits,
// is refused (the next lines' counts took the place of those it left); a
// comment after the counts of a line leaves none and is read as before.
TEST_F(HeaderCounts, CountsOverLinesRefuseALineTheirReadStopsShortOf) {
  expect_refused({
      {"word.dat", 2, "10 0.5 12\n100 abc 400\n900 1600 2500 3600\n",
       "Error reading intensities: the value \\\"abc\\\" after 1 of 5 values is no number"},
      {"bytes.dat", 2, "10 0.5 12\n100 \xe9\xff" "400 900\n1600 2500 3600 4900\n",
       "Error reading intensities: the value \\\"<0xE9><0xFF>400\\\" after 1 of 5 values is no number"},
      {"word.psi", 8, "HRPT title\nignored\n5.0 0.5 6.5\n10 x 20\n30 40 50\n1 0 3\n4\n",
       "Error reading intensities"},
      {"word.gan", 6,
       "Gannet title\nx\nx\n     3      0.000     0.000    0       4.0       2.0\n10.0 0.5 11.0\n100 abc 400\n"
       "900 1600\n",
       "Error reading intensities at point 2"},
  });
  vp::pattern_count = rd::nb_files = 0;
  ASSERT_TRUE(read("comment.dat", "10 0.5 12\n100 400 900 ! the first three\n1600 2500\n", 2));
  ASSERT_EQ(vp::nombre_de_points[0], 5);
  EXPECT_FLOAT_EQ(y(1, 4), 1600.0f);
}

// A short last line of an Osprey file holds only its own points: the pairs
// beyond its text are no counts of 1.
TEST_F(HeaderCounts, AShortLastLineHoldsOnlyItsPoints) {
  ASSERT_TRUE(read("o.dat",
                   "Osprey title\n                   0.050\n  10.000\n2000.0001000.000\n"
                   " 4   400 4   400 4   400 4   400 4   400 4   400 4   400 4   400 4   400 4   400\n"
                   " 4   900 4   900 4   900\n 0 -1000\n",
                   7));
  EXPECT_EQ(vp::nombre_de_points[0], 13);
  EXPECT_FLOAT_EQ(y(1, 13), 900.0f);
}

// A profile file whose header counts more profile rows or reflections than
// it holds keeps what it holds and says how much of it.
TEST_F(HeaderCounts, AProfileKeepsTheRowsItHolds) {
  const std::string rows =
      "     20.0000      101       91       10       80\n     20.0500      102       92       10       80\n"
      "     20.1000      103       93       10       80\n";
  const std::string refl = "     20.0500                                          -50 (  1  1  1)   0  1\n";
  auto prf = [&](int points, const std::string& counts, const std::string& body) {
    return "PbSO4 test\n" + vireo_test::printf_line("%3d%7d", 1, points) +
           "     1.90900     1.90900     0.00000     0.00000     0.00000\n" + counts +
           "      20.10000      20.20000\n 2Theta Yobs Ycal Yobs-Ycal Backg Posr       h\n" + body;
  };
  struct Case {
    std::string text;
    int points, reflections;
    std::string said;
  } cases[] = {{prf(5, " 1 0 1\n", rows), 3, 0, " ! 3 of 5 points, 0 of 1 reflections read in "},
               {prf(3, " 4 0 1\n", rows + refl), 3, 1, " ! 1 of 4 reflections read in "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    write("r.prf", c.text);
    kit::test::queue_answer(kit::test::Answer::OK);
    vp::data_file_name = path("r.prf");
    vp::format_code = 101;
    rd::load_result_family();
    ASSERT_TRUE(rd::read_ok);
    EXPECT_EQ(vp::nombre_de_points[0], c.points);
    EXPECT_EQ(vp::nombre_de_points[3], c.reflections);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(c.said + path("r.prf") + " !"), std::string::npos) << boxes()[0];
  }
}

// GSAS: the points of the bank are kept, the box names the file and says
// how many of the header's count were read.
TEST_F(HeaderCounts, GsasBanksKeepThePointsTheFileHolds) {
  auto std_lines = [](int points) {
    std::string t;
    for (int i = 1; i <= points; ++i) {
      char f[16];
      std::snprintf(f, sizeof f, "%2d%6d", 1, 100 + i);
      t += f;
      if (i % 10 == 0 || i == points) t += "\n";
    }
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    int points;
    float last_y;
  } cases[] = {
      {"std.gsa", "t\nBANK 1 9999 60 CONST 1000.0 5.0 0 0 STD\n" + std_lines(600), 600, 700.0f},
      {"odd.gsa", "t\nBANK 1 30 3 CONST 1000.0 5.0 0 0 STD\n" + std_lines(25), 25, 125.0f},
      {"fxye.gsa", "t\nBANK 1 5 1 CONST 0 0 0 0 FXYE\n10.0 400 20 10.05 900 30\n10.1 16 4\n", 3, 16.0f},
      {"esd.gsa", "t\nBANK 1 8 2 CONST 500.0 2.0 0 0 ESD\n   100.0    10.0   200.0    14.0   300.0    17.3\n", 3,
       300.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    vireo::init_param();
    kit::test::queue_dialog(29900, {{1, "1"}}, 3);  // constant wavelength
    ASSERT_TRUE(read(c.name, c.text, 11, 1));
    ASSERT_EQ(vp::pattern_count, 1);
    EXPECT_EQ(vp::nombre_de_points[0], c.points);
    EXPECT_FLOAT_EQ(y(1, c.points), c.last_y);
    ASSERT_EQ(boxes().size(), 1u);
    const std::string header_count = std::string(c.text).substr(std::string(c.text).find("BANK 1 ") + 7);
    const std::string said = " ! BANK 1: " + std::to_string(c.points) + " of " +
                             header_count.substr(0, header_count.find(' ')) + " points read in " + path(c.name) + " !";
    EXPECT_NE(boxes()[0].find(said), std::string::npos) << boxes()[0];
  }
}

}  // namespace
