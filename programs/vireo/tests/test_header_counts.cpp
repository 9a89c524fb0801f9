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
    const char* said;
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
    const char* said;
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
