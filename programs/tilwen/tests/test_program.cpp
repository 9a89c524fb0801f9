// Tilwen run as a user runs it, offscreen: typed lines and dialog answers
// from a queue file, the window's text from the kit's transcript, the .sup
// listing.  The input files of tests/data come from tools/tilwen_supercells.py
// (numpy, COD cells of python3-pyobjcryst): superstructure lines of a known
// 2a x 2b x c and a (a+b, b-a, c) supercell of rutile, satellites of
// k = (0.13, 0, 0) on BaTiO3.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"

namespace fs = std::filesystem;
using brtl_test::read_file;
using brtl_test::write_file;

namespace {

std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }
void copy_data(const std::string& name) { write_file(name, read_file(data_file(name))); }

struct Outcome {
  int status = -1;
  std::string window;  // the lines written to the window, one a line
  std::string transcript;
};

// Runs tilwen with the queued items ("line ..." or "file ...") and the text
// on standard input (the tolerance dialogue).
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& queue = {"line "},
        const std::string& stdin_text = "") {
  std::string q;
  for (const auto& l : queue) q += l + "\n";
  write_file("queue.txt", q);
  setenv("BRTL_KIT_QUEUE", fs::absolute("queue.txt").c_str(), 1);
  setenv("BRTL_KIT_TRANSCRIPT", fs::absolute("transcript.txt").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::remove("transcript.txt");
  Outcome r;
  r.status = brtl_test::run_with_input(TILWEN_EXE, args, stdin_text).status;
  r.transcript = read_file("transcript.txt");
  std::istringstream in(r.transcript);
  const std::regex edit("^edit window=0 title=\"Tilwen\" text=\"(.*)\\\\n\"$");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, edit)) r.window += m[1].str() + "\n";
  }
  return r;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class TilwenRun : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("ONDREL"); }
};

}  // namespace

TEST_F(TilwenRun, FindsTheKnownSupercells) {
  for (const char* job : {"rutile_2x2x1", "rutile_r2xr2x1"}) {
    SCOPED_TRACE(job);
    copy_data(std::string(job) + ".sat");
    const Outcome r = run({job});
    ASSERT_EQ(r.status, 0) << r.transcript;
    const std::string sup = read_file(std::string(job) + ".sup");
    EXPECT_NE(r.window.find(" => The best cell is: 2a x 2b x 1c   (F.O.M. = "), std::string::npos) << r.window;
    EXPECT_NE(r.window.find(" => The best cell is: 2a x 2b x 1c  (R_factor =   0.00"), std::string::npos);
    EXPECT_NE(sup.find(" => Best solution for  R_factor (This may be unreliable for big cells) =   0.00"),
              std::string::npos);
    // The F.O.M. ranking starts with the 2 x 2 x 1 cell.
    const std::size_t fom = sup.find(" => ORDERING by F.O.M.");
    ASSERT_NE(fom, std::string::npos);
    EXPECT_NE(sup.find("   1 (    2    2    1 )      0.00", fom), std::string::npos);
    EXPECT_NE(r.window.find(" ==> Results stored in the " + std::string(job) + ".sup file ... press <enter> to close"),
              std::string::npos);
  }
  // The lines of the (a+b, b-a, c) cell are indexed with h + k even only.
  const std::string sup = read_file("rutile_r2xr2x1.sup");
  std::istringstream in(sup.substr(sup.find(" => Best solution for  F.O.M")));
  std::string line;
  for (int i = 0; i < 6; ++i) std::getline(in, line);
  int rows = 0;
  for (int h, k, l; std::getline(in, line) && std::istringstream(line) >> h >> k >> l; ++rows)
    EXPECT_EQ((h + k) % 2, 0) << line;
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(read_file("rutile_2x2x1.sup"), read_file(data_file("rutile_2x2x1.sup.golden")));
  const Outcome again = run({"rutile_2x2x1"});
  EXPECT_EQ(std::regex_replace(again.window, std::regex("(CPU-(seconds|minutes|hours  ): ) *[0-9.]+"), "$1 t"),
            read_file(data_file("rutile_2x2x1.window.golden")));
}

TEST_F(TilwenRun, FindsTheKnownPropagationVector) {
  copy_data("bto_k013.sat");
  const Outcome r = run({"bto_k013"});
  ASSERT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.window.find(" => List of the best  5 solutions for  8 satellites\n     Kx        Ky        Kz       R-factor\n"
                          "    0.1300    0.0000    0.0000      0.000"),
            std::string::npos)
      << r.window;
  EXPECT_NE(read_file("bto_k013.sup").find("                                   k  = (  0.1300  0.0000  0.0000) "),
            std::string::npos);
}

// With the a edge made 1000 A (6777 parent reflections, some 250 times the
// job's) each grid point is matched against the parents within reach of
// each line: the solutions, their ranking and the indices of the closest
// satellites are those of the scan of every parent (the figures below were
// taken from it), with and without a harmonic.  The same holds with the
// parents' runs along b or c, for a centred lattice, and where the shells
// hold more than 24 parents a line (a tolerance of 0.2 degrees): the 24
// kept are the first in the table, and the listing gives the last of them.
TEST_F(TilwenRun, ALongEdgeGivesTheSolutionsOfTheWholeScan) {
  const std::string job = read_file(data_file("bto_k013.sat"));
  struct Case {
    const char* name;
    const char* cell;
    const char* tolerance;  // the line of the counts and the tolerance, or none to keep it
    const char* harmonic;
    const char* grid;
    const char* parents;
    int solutions;
    const char* best;
    const char* first_rows;
  };
  const char* long_a = "1000 3.9905 4.0412 90.0000 90.0000 90.0000 1.5406";
  const Case cases[] = {
      {"plain", long_a, nullptr, "1 0", "10 10 10", " 6777", 1135, "    0.3500    0.2500    0.1000      0.0146",
       "   108  1  0   1      0.2180      0.2180     19.3346     19.3360      0.0014"},
      {"harmonic", long_a, nullptr, "1 2", "6 6 6", " 6777", 336, "    0.4167    0.1667    0.4167      0.0217",
       "   198  0  1   2      0.2181      0.2180     19.3404     19.3360     -0.0044"},
      {"long b", "3.9905 1000 4.0412 90.0000 90.0000 90.0000 1.5406", nullptr, "1 0", "6 6 6", " 6777", 274,
       "    0.2500    0.1667    0.4167      0.0301\n"
       "    0.4167    0.0833    0.2500      0.0302\n"
       "    0.0833    0.0833    0.1667      0.0315\n"
       "    0.2500    0.2500    0.4167      0.0318\n"
       "    0.4167    0.2500    0.0833      0.0332",
       "     1 41  0   1      0.2182      0.2180     19.3545     19.3360     -0.0185\n"
       "     1128  0   1      0.2496      0.2496     22.1694     22.1690     -0.0004\n"
       "     1134  0   1      0.2527      0.2527     22.4506     22.4495     -0.0011\n"
       "     1185  0   1      0.2831      0.2832     25.1872     25.1982      0.0110\n"
       "    -1 11  0   1      0.3300      0.3298     29.4481     29.4334     -0.0147\n"
       "     1254  0   1      0.3322      0.3322     29.6571     29.6494     -0.0077\n"
       "     1263  1   1      0.3539      0.3537     31.6386     31.6192     -0.0194\n"
       "     1309  0   1      0.3759      0.3761     33.6666     33.6772      0.0106"},
      {"long c, harmonic", "3.9905 3.9905 90 90.0000 90.0000 90.0000 1.5406", nullptr, "1 2", "6 6 6", "  603", 6,
       "    0.4167    0.2500    0.4167      0.2108\n"
       "    0.2500    0.4167    0.4167      0.2108\n"
       "    0.1667    0.0833    0.1667      0.2663\n"
       "    0.0833    0.1667    0.1667      0.2663\n"
       "    0.1667    0.2500    0.0833      0.2708",
       "     1  0-13   1      0.2180      0.2180     19.3329     19.3360      0.0031\n"
       "     0  1 -4   2      0.2494      0.2496     22.1509     22.1690      0.0181\n"
       "     1  1  8   1      0.2526      0.2527     22.4375     22.4495      0.0120\n"
       "     0  1 17   1      0.2832      0.2832     25.1968     25.1982      0.0014\n"
       "     0  0 28   1      0.3298      0.3298     29.4326     29.4334      0.0008\n"
       "     0 -1 -3   1      0.3324      0.3322     29.6680     29.6494     -0.0186\n"
       "     1  0-28   1      0.3535      0.3537     31.6055     31.6192      0.0137\n"
       "    -1  0 10   1      0.3759      0.3761     33.6620     33.6772      0.0152"},
      {"over 24 a line, hexagonal", "150 90 4.0412 90.0000 90.0000 120.0000 1.5406", "8 0.2 5 1 3 1", "1 0", "6 6 6",
       "17169", 343,
       "    0.0000    0.5000    0.2500      0.0510\n"
       "    0.0000    0.0833    0.4167      0.0821\n"
       "    0.5000    0.0833    0.4167      0.0830\n"
       "    0.4167    0.4167    0.0000      0.0845\n"
       "    0.0000    0.3333    0.2500      0.0862",
       "   -17  3  1   1      0.2200      0.2180     19.5136     19.3360     -0.1776\n"
       "   -26 -5  0   1      0.2510      0.2496     22.2940     22.1690     -0.1250\n"
       "   -25  5  1   1      0.2524      0.2527     22.4215     22.4495      0.0280\n"
       "   -31  5  1   1      0.2845      0.2832     25.3193     25.1982     -0.1211\n"
       "   -40 16  1   1      0.3280      0.3298     29.2679     29.4334      0.1655\n"
       "   -41 27  0   1      0.3343      0.3322     29.8412     29.6494     -0.1918\n"
       "   -42  4  1   1      0.3556      0.3537     31.7981     31.6192     -0.1789\n"
       "   -42 26  1   1      0.3745      0.3761     33.5318     33.6772      0.1454"},
      {"over 24 a line, I-centred", "3.9905 90 80 90.0000 90.0000 90.0000 1.5406", "8 0.2 5 1 3 1", "4 0", "6 6 6",
       " 6131", 343,
       "    0.5000    0.2500    0.4167      0.0899\n"
       "    0.5000    0.0833    0.3333      0.0939\n"
       "    0.3333    0.2500    0.5000      0.0973\n"
       "    0.2500    0.5000    0.4167      0.0980\n"
       "    0.1667    0.4167    0.5000      0.0985",
       "     1-13 -8   1      0.2201      0.2180     19.5222     19.3360     -0.1862\n"
       "     0 15-11   1      0.2508      0.2496     22.2825     22.1690     -0.1135\n"
       "     0 18  8   1      0.2522      0.2527     22.4000     22.4495      0.0495\n"
       "     0 22 -6   1      0.2838      0.2832     25.2539     25.1982     -0.0557\n"
       "     0 15 21   1      0.3298      0.3298     29.4326     29.4334      0.0008\n"
       "     0 12-22   1      0.3336      0.3322     29.7771     29.6494     -0.1277\n"
       "     0 12-24   1      0.3548      0.3537     31.7235     31.6192     -0.1043\n"
       "     0-27 15   1      0.3750      0.3761     33.5772     33.6772      0.1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = brtl_test::with_line(job, 3, c.cell);
    if (c.tolerance) text = brtl_test::with_line(text, 2, c.tolerance);
    text = brtl_test::with_line(text, 12, c.harmonic);
    text = brtl_test::with_line(text, 15, c.grid);
    write_file("long.sat", text);
    const Outcome r = run({"long"});
    ASSERT_EQ(r.status, 0) << r.transcript;
    const std::string sup = read_file("long.sup");
    EXPECT_NE(sup.find(" => Total number of generated parent reflections: " + std::string(c.parents)),
              std::string::npos);
    EXPECT_EQ(count(sup, "  Solution: "), c.solutions);
    EXPECT_NE(sup.find("     Kx        Ky        Kz       R-factor \n" + std::string(c.best) + "\n"), std::string::npos)
        << sup.substr(sup.size() > 3000 ? sup.size() - 3000 : 0);
    EXPECT_NE(sup.find(std::string("------------------------------------------------------------------------- \n") +
                       c.first_rows + "\n"),
              std::string::npos)
        << sup.substr(sup.size() > 3000 ? sup.size() - 3000 : 0);
  }
}

// Counts and indices past their columns are written whole, never as
// asterisks: the c = 1000 A job accepts over 100,000 points of the grid
// (solution numbers of six digits) and its satellites have three-digit
// indices.
TEST_F(TilwenRun, CountsAndIndicesPastTheirColumnsAreWrittenWhole) {
  const std::string job = read_file(data_file("bto_k013.sat"));
  write_file("long.sat", brtl_test::with_line(job, 3, "3.9905 3.9905 1000 90.0000 90.0000 90.0000 1.5406"));
  const Outcome r = run({"long"});
  ASSERT_EQ(r.status, 0) << r.transcript;
  const std::string sup = read_file("long.sup");
  EXPECT_EQ(count(sup, "  Solution: "), 122227);
  EXPECT_NE(sup.find("  Solution:  122227   k =( 0.5000 0.5000 0.3100)    R-Factor:   0.3549\n"), std::string::npos);
  EXPECT_NE(sup.find("     1  0122   1      0.2496      0.2496     22.1713     22.1690     -0.0023\n"), std::string::npos);
  // Only the banner and the column heads hold asterisks.
  std::size_t from = 0, stars = 0;
  for (std::size_t at; (at = sup.find('*', from)) != std::string::npos; from = at + 1)
    if (sup.compare(sup.rfind('\n', at) + 1, 4, "   *") != 0 && sup.compare(at - 1, 8, "2*Theta ") != 0 &&
        sup.compare(at - 1, 3, "D*(") != 0)
      ++stars;
  EXPECT_EQ(stars, 0u);
}

// The tolerance dialogue reads standard input; its end, or a line without a
// number, keeps the tolerance and ends it.
TEST_F(TilwenRun, ToleranceDialogue) {
  std::string job = read_file(data_file("bto_k013.sat"));
  job = std::regex_replace(job, std::regex("0 0 0 0 0 0 0 1\n0 0.5 0 0.5 0 0.5\n50 50 50\n"), "1 0 0 0 0 0 0 0\n");
  write_file("job.sat", job);
  struct Case {
    const char* typed;
    int asked;
  };
  // Answers typed with a CR alone or CR LF at their ends are the same answers.
  for (const Case& c : {Case{"", 1}, Case{"n\n", 1}, Case{"y\n0.002\nn\n", 2}, Case{"Y\nabc\n", 1}, Case{"y\n", 1},
                        Case{"y\r0.002\rn\r", 2}, Case{"y\r\n0.002\r\nn\r\n", 2}}) {
    SCOPED_TRACE(c.typed);
    const Outcome r = run({"job"}, {"line "}, c.typed);
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(count(r.window, " => Do you want to chage the tolerance? (y/n):"), c.asked);
    EXPECT_NE(r.window.find(" ==> Results stored in the job.sup file"), std::string::npos);
  }
  const Outcome r = run({"job"}, {"line "}, "y\n0.002\nn\n");
  EXPECT_NE(r.window.find(" for tolerance 0.0020\n"), std::string::npos) << r.window;
}

// A typed tolerance is one finite number: one spoilt by a word glued to it
// or not finite keeps the tolerance with a word (nan gave a grid of no
// count, inf one of no point, both searched with status 0), and numbers
// after the first are said and left.
TEST_F(TilwenRun, ATypedToleranceIsOneFiniteNumber) {
  std::string job = read_file(data_file("bto_k013.sat"));
  job = std::regex_replace(job, std::regex("0 0 0 0 0 0 0 1\n0 0.5 0 0.5 0 0.5\n50 50 50\n"), "1 0 0 0 0 0 0 0\n");
  write_file("job.sat", job);
  struct Case {
    const char* typed;
    const char* said;
    int asked;
  };
  const Case cases[] = {
      {"y\nnan\n", " => The tolerance nan is not a finite number: the tolerance is kept\n", 1},
      {"y\ninf\n", " => The tolerance inf is not a finite number: the tolerance is kept\n", 1},
      {"y\n-inf\n", " => The tolerance -inf is not a finite number: the tolerance is kept\n", 1},
      {"y\n0,002\n", " => The tolerance '0,002' is no number: the tolerance is kept\n", 1},
      {"y\n0.002abc\n", " => The tolerance '0.002abc' is no number: the tolerance is kept\n", 1},
      {"y\n0.002 0.003\nn\n", " => Warning! The tolerance takes 1 number; ignored: 0.003\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Outcome r = run({"job"}, {"line "}, c.typed);
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.window.find(c.said), std::string::npos) << r.window;
    EXPECT_EQ(count(r.window, " => Do you want to chage the tolerance? (y/n):"), c.asked);
    EXPECT_NE(r.window.find(" ==> Results stored in the job.sup file"), std::string::npos);
    EXPECT_EQ(r.window.find(" for tolerance 0.0020\n") != std::string::npos, c.asked == 2) << r.window;
  }
}

// A search kind other than 0 (supercells) or 1 (a propagation vector) is
// said, nothing is searched and the status is 1.
TEST_F(TilwenRun, AnInvalidSearchKindEndsWithAnErrorStatus) {
  write_file("job.sat", brtl_test::with_line(read_file(data_file("rutile_2x2x1.sat")), 3, "8 0.02 5 1 3 -1"));
  const Outcome r = run({"job"});
  EXPECT_EQ(r.status, 1) << r.transcript;
  EXPECT_NE(r.window.find(" => Invalid KV parameter!\n"), std::string::npos) << r.window;
}

// Without k ranges or a direction the grid follows the tolerance: one of
// more than 125000000 points is refused (it would take minutes), a larger
// tolerance typed at the question is searched.
TEST_F(TilwenRun, GridFromTheToleranceHasTheBoundOfAGivenGrid) {
  std::string job = read_file(data_file("bto_k013.sat"));
  job = std::regex_replace(job, std::regex("0 0 0 0 0 0 0 1\n0 0.5 0 0.5 0 0.5\n50 50 50\n"), "0 0 0 0 0 0 0 0\n");
  write_file("job.sat", job);
  Outcome r = run({"job"}, {"line "}, "n\n");
  EXPECT_EQ(r.status, 1) << r.transcript;
  EXPECT_NE(r.window.find(" => More than 125000000 points of the k grid for tolerance 0.0002: give a larger tolerance "
                          "or the k ranges ... press <enter> to close\n"),
            std::string::npos)
      << r.window;
  r = run({"job"}, {"line "}, "y\n0.1\nn\n");
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.window.find(" ==> Results stored in the job.sup file"), std::string::npos);
  // A tolerance of 0, or one so small that the counts pass any integer,
  // given in the file or typed, is refused by the same bound (the counts
  // overflowed, the bound was passed and nothing was searched, status 0);
  // the dialogue shows such a count as asterisks.
  struct Small {
    const char* line2;
    const char* typed;
    const char* shown;
  };
  const Small small[] = {{"8 0 5 1 3 1", "n\n", "0.0000"},
                         {"8 1e-12 5 1 3 1", "n\n", "0.0000"},
                         {nullptr, "y\n1e-30\nn\n", "0.0000"}};
  for (const Small& c : small) {
    SCOPED_TRACE(c.line2 ? c.line2 : c.typed);
    write_file("job.sat", c.line2 ? brtl_test::with_line(job, 2, c.line2) : job);
    r = run({"job"}, {"line "}, c.typed);
    EXPECT_EQ(r.status, 1) << r.transcript;
    EXPECT_NE(r.window.find(" => The number of points is ********** for tolerance " + std::string(c.shown)),
              std::string::npos)
        << r.window;
    EXPECT_NE(r.window.find(" => More than 125000000 points of the k grid for tolerance " + std::string(c.shown) +
                            ": give a larger tolerance or the k ranges"),
              std::string::npos)
        << r.window;
  }
}

TEST_F(TilwenRun, FileNamesFromTheArguments) {
  const std::string job = read_file(data_file("rutile_2x2x1.sat"));
  const std::string long_name(90, 'n');
  struct Case {
    std::vector<std::string> args;
    std::string input, output;
  };
  const Case cases[] = {{{"data"}, "data.sat", "data.sup"},
                        {{"x.sat"}, "x.sat", "x.sup"},
                        {{"a.sat.b.sat"}, "a.sat.b.sat", "a.sat.b.sup"},
                        {{"my", "job"}, "my job.sat", "my job.sup"},
                        {{long_name}, long_name + ".sat", long_name + ".sup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    write_file(c.input, job);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_TRUE(fs::exists(c.output));
  }
  // A name ending in ".SAT" in another case: X.SAT.sat first, else X.SAT
  // itself, its results named as the file dialog names them (X.sup).
  write_file("X.SAT", job);
  const Outcome r = run({"X.SAT"});
  EXPECT_EQ(r.status, 0) << r.window;
  EXPECT_TRUE(fs::exists("X.sup"));
  EXPECT_FALSE(fs::exists("X.SAT.sup"));
  write_file("X.SAT.sat", job);
  EXPECT_EQ(run({"X.SAT"}).status, 0);
  EXPECT_TRUE(fs::exists("X.SAT.sup"));
  fs::remove("X.SAT.sat");
  fs::remove("X.SAT.sup");
  const Outcome none = run({"Y.SAT"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.window.find(" => Warning! ... File: Y.SAT.sat not found! ... press <enter> to close\n"), std::string::npos)
      << none.window;
}

// Without an argument the dialog opens in the launcher's last folder; the
// launcher's settings file is read, never written.
TEST_F(TilwenRun, FileDialogStartsInTheLaunchersFolder) {
  fs::create_directories("suite");
  fs::create_directories("jobs");
  copy_data("rutile_2x2x1.sat");
  fs::rename("rutile_2x2x1.sat", "jobs/run.1.sat");
  const std::string jobs = fs::absolute("jobs").string();
  const std::string settings = "[toolbar]\nLastDirectory =  " + jobs + "\nEditor=" + std::string(120, 'e') + "\n";
  write_file("suite/tjqx.set", settings);
  setenv("ONDREL", fs::absolute("suite").c_str(), 1);
  const Outcome r = run({}, {"file " + jobs + "/run.1.sat", "line "});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.transcript.find("file title=\"Select input Tilwen file:\" folder=\"" + jobs +
                              "/\" filter=\"*.sat; *.pic\" chosen=\"" + jobs + "/run.1.sat\""),
            std::string::npos)
      << r.transcript;
  // Named from the whole stem, as the command line names it.
  EXPECT_TRUE(fs::exists("jobs/run.1.sup"));
  EXPECT_EQ(read_file("suite/tjqx.set"), settings);
  // Cancelled: the input file is missing.
  const Outcome c = run({}, {"file ", "line "});
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.window.find(" => Warning! ... File:  not found! ... press <enter> to close"), std::string::npos);
}

// A job that is a FIFO (nothing feeds it), a folder or a link that loops,
// named on the command line or chosen in the dialog, is told as what it is
// and never waited on: status 1.
TEST_F(TilwenRun, AJobThatIsNoFileIsToldAsWhatItIs) {
  ASSERT_EQ(::mkfifo("pipe.sat", 0600), 0);
  ASSERT_EQ(::mkfifo("job.pic", 0600), 0);
  fs::create_directory("folder.sat");
  fs::create_symlink("loop.sat", "loop.sat");
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  struct Case {
    std::vector<std::string> args, queue;
    std::string told;
  };
  const Case cases[] = {
      {{"pipe"}, {"line "}, "The file pipe.sat is a FIFO, not a file"},
      {{"folder"}, {"line "}, "The file folder.sat is a folder, not a file"},
      {{"loop.sat"}, {"line "}, "The file loop.sat is a link that loops"},
      {{}, {"file " + fs::absolute("job.pic").string(), "line "}, "The file job.pic is a FIFO, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const Outcome r = run(c.args, c.queue);
    EXPECT_EQ(r.status, 1) << r.transcript;
    EXPECT_NE(r.window.find(" => " + c.told + " ... press <enter> to close\n"), std::string::npos) << r.window;
  }
  brtl_test::run_time_limit_seconds = limit;
}

TEST_F(TilwenRun, InputErrorsStopWithAMessage) {
  const std::string cell = "4.593 4.593 2.959 90 90 90 1.5406\n";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"title\n", " => Error reading NOBS, Nsol, Idat, Ind & Kvt ... press <enter> to close"},
      {"title\n41 0.02 5 1 3 0\n",
       " => Too many lines!, the maximum is: 40" + std::string(128 - 39, ' ') + "   ... press <enter> to close"},
      {"title\n2 0.02 5 3 3 0\n", " => Idat must be 1 (2theta) or 2 (d*), not 3 ... press <enter> to close"},
      {"title\n2 0.02 6001 1 3 0\n", " => Nsol must not exceed 6000 ... press <enter> to close"},
      {"title\n2 0.02 5 1 3 0\n", " => Error reading cell parameters & Wavelength... press <enter> to close"},
      {"title\n2 0.02 5 1 3 0\n" + cell + "20.0\n",
       " => Error reading list of input data (2theta/ d*)... press <enter> to close"},
      {"title\n2 0.02 5 1 3 0\n" + cell + "20.0\n! comment\n   ! indented comment\n",
       " => Error reading list of input data (2theta/ d*)... press <enter> to close"},
      {"title\n1 0.02 5 1 3 1\n" + cell + "20.0\n1 0\n0 0 0 0 0 0 0 1\n0 1 0 1 0 1\n10 0 10\n",
       " => The number of divisions of k-vector ranges must be at least 1... press <enter> to close"},
      {"title\n1 0.02 5 1 3 1\n" + cell + "20.0\n1 0\n", " => Error reading conditions on k-vector search... press <enter> to close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    write_file("job.sat", c.text);
    const Outcome r = run({"job"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.window.find(c.message + "\n"), std::string::npos) << r.window;
    EXPECT_EQ(r.window.find("Total CPU-Time"), std::string::npos);
  }
}

// The committed jobs with one line changed, as a mistyped or damaged file
// has it: the run stops with the file and line, status 1 and no search.
// So does a word that is no number where a value of a line is read (a
// number with a word glued to it, a real for an integer): taking the values
// before it and leaving the others as they were searched other k ranges,
// lattices and limits without a word.
TEST_F(TilwenRun, ValuesOutOfBoundsStopWithTheFileAndLine) {
  struct Case {
    std::string job;
    int line;
    std::string text, message;
  };
  const std::string enter = " ... press <enter> to close\n";
  const Case cases[] = {
      {"bto_k013", 2, "8 inf 5 1 3 1", " => The tolerance must be finite and within 0-180 in file bto_k013.sat, line 2"},
      {"bto_k013", 3, "3.9905 -1e30 4.0412 90 90 90 1.5406",
       " => The cell edge -1e+30 is not a length between 0.1 and 10000 A in file bto_k013.sat, line 3"},
      {"bto_k013", 3, "3.9905 3.9905 4.0412 90 90 90 0",
       " => The wavelength must lie in (0, 100] A in file bto_k013.sat, line 3"},
      {"bto_k013", 5, "nan", " => The observation nan is not a position of d above 0.1 A (2theta of 0-180 degrees) in file bto_k013.sat, line 5"},
      {"bto_k013", 5, "190", " => The observation 190 is not a position of d above 0.1 A (2theta of 0-180 degrees) in file bto_k013.sat, line 5"},
      {"bto_k013", 14, "0 0.5 0 inf 0 0.5", " => The k range must be finite and within +-10 in file bto_k013.sat, line 14"},
      {"bto_k013", 15, "100000 100000 100000",
       " => More than 125000000 points of the k grid (500 divisions an axis) in file bto_k013.sat, line 15"},
      {"bto_k013", 16, "nan", " => R-max must be finite in file bto_k013.sat, line 16"},
      {"rutile_2x2x1", 13, "3 2147483647 2", " => IaMax, IbMax and IcMax must not exceed 50 in file rutile_2x2x1.sat, line 13"},
      // Flat cells: the index ranges of such a cell do not fit an int.
      {"rutile_2x2x1", 4, "4.5930 4.5930 2.9590 90.0000 90.0000 1e-30 1.5406",
       " => The cell angles 90 90 1e-30 do not close a cell in file rutile_2x2x1.sat, line 4"},
      {"rutile_r2xr2x1", 4, "4.5930 4.5930 2.9590 90.0000 1e-30 90.0000 1.5406",
       " => The cell angles 90 1e-30 90 do not close a cell in file rutile_r2xr2x1.sat, line 4"},
      {"rutile_2x2x1", 4, "4.5930 4.5930 2.9590 179.999 90.0000 90.0000 1.5406",
       " => The cell angles 179.999 90 90 do not close a cell in single precision in file rutile_2x2x1.sat, line 4"},
      {"bto_k013", 2, "8 0.02abc 5 1 3 1", " => Error reading NOBS, Nsol, Idat, Ind & Kvt: a word that is no number in file bto_k013.sat, line 2"},
      {"bto_k013", 2, "8.5 0.02 5 1 3 1", " => Error reading NOBS, Nsol, Idat, Ind & Kvt: a word that is no number in file bto_k013.sat, line 2"},
      {"bto_k013", 3, "3.9905 3.9905abc 4.0412 90 90 90 1.5406", " => Error reading cell parameters & Wavelength: a word that is no number in file bto_k013.sat, line 3"},
      {"bto_k013", 5, "22.1690abc", " => Error reading list of input data (2theta/ d*): a word that is no number in file bto_k013.sat, line 5"},
      {"bto_k013", 12, "1abc 0", " => Error reading lattice and harmonic index: a word that is no number in file bto_k013.sat, line 12"},
      {"bto_k013", 13, "0 0 0 0 0 0 0 1abc", " => Error reading conditions on k-vector search: a word that is no number in file bto_k013.sat, line 13"},
      {"bto_k013", 14, "0 0.5abc 0 0.5 0 0.5", " => Error reading k-vector ranges: a word that is no number in file bto_k013.sat, line 14"},
      {"bto_k013", 15, "50 50abc 50", " => Error reading number of divisions of k-vector ranges: a word that is no number in file bto_k013.sat, line 15"},
      {"bto_k013", 16, "1.0abc", " => Error reading R-max to output solutions: a word that is no number in file bto_k013.sat, line 16"},
      {"rutile_2x2x1", 13, "2 2abc 1", " => Error reading IaMax, IbMax & IcMax: a word that is no number in file rutile_2x2x1.sat, line 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file(c.job + ".sat", brtl_test::with_line(read_file(data_file(c.job + ".sat")), c.line, c.text));
    const Outcome r = run({c.job});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.window.find(c.message + enter), std::string::npos) << r.window;
    EXPECT_EQ(r.window.find("Total CPU-Time"), std::string::npos);
  }
}

// Numbers after those a line takes are told and ignored, a comment after
// them is not, nor an intensity after a position (a decimal comma reads as
// two numbers).
// A job of random basic cells (NTRIALS 5) cut in its last line, the cell
// limits: inside the line (its last value lost, the line unended) or at the
// line end before it, the input cell alone is searched, as for a file
// without the line, and the window says that the file may be cut short
// (the answer changed without a word).  A whole file, and one of no trials
// that ends after its IaMax line, say nothing.
TEST_F(TilwenRun, AJobCutInItsLastLineSaysSo) {
  // The job to its IaMax line ("3 3 2"); the cases give the rest.
  const std::string whole = read_file(data_file("rutile_dstar.pic"));
  const std::string head = whole.substr(0, whole.find("3 3 2\n") + 6);
  ASSERT_EQ(head + "5 1\n0.01 0.01 0.01 0 0 0\n", whole);
  const struct {
    std::string tail;
    const char* said;  // in the window, or nullptr for no warning
  } cases[] = {
      {"5 1\n0.01 0.01 0.01 0 0 0\n", nullptr},
      {"5 1\n0.01 0.01 0.01 0 0 0", nullptr},
      {"1 1\n", nullptr},
      {"5 1\n0.01 0.01 0.01 0 0 ",
       " => Warning! file job.pic, line 15: the file ends inside the line of cell limits (5 of its 6 values), without "
       "its line end: it may be cut short\n => Warning! file job.pic, line 15: NTRIALS is 5 but the line holds fewer "
       "than six cell limits: the input cell alone is searched (NTRIALS 1)\n"},
      {"5 1\n0.01 0.0",
       " => Warning! file job.pic, line 15: the file ends inside the line of cell limits (2 of its 6 values), without "
       "its line end: it may be cut short\n"},
      {"5 1\n0.01 0.01 0.01 0 0\n",
       " => Warning! file job.pic, line 15: NTRIALS is 5 but the line holds fewer than six cell limits: the input cell "
       "alone is searched (NTRIALS 1)\n"},
      {"5 1\n",
       " => Warning! file job.pic, line 14: NTRIALS is 5 but the file ends before its six cell limits: it may be cut "
       "short;"
       " the input cell alone is searched (NTRIALS 1)\n"},
      {"", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tail);
    write_file("job.pic", head + k.tail);
    // (a .pic is chosen in the open dialog)
    const Outcome r = run({}, {"file " + fs::absolute("job.pic").string(), "line "});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.window.find("Total CPU-Time"), std::string::npos) << r.window;
    if (k.said) EXPECT_NE(r.window.find(k.said), std::string::npos) << r.window;
    else EXPECT_EQ(r.window.find("Warning!"), std::string::npos) << r.window;
  }
}

TEST_F(TilwenRun, NumbersAfterThoseALineTakesAreTold) {
  Outcome r;
  // The k ranges with decimal commas are no numbers (nine numbers, the
  // first six were taken: 0 0 5 0 0 5 for 0 0.5 0 0.5 0 0.5).
  write_file("bto_k013.sat", brtl_test::with_line(read_file(data_file("bto_k013.sat")), 14, "0 0,5 0 0,5 0 0,5"));
  r = run({"bto_k013"});
  EXPECT_NE(r.window.find(" => Error reading k-vector ranges: a word that is no number in file bto_k013.sat, line 14"),
            std::string::npos)
      << r.window;
  // More numbers than the line takes are told, the first six taken.
  write_file("bto_k013.sat", brtl_test::with_line(read_file(data_file("bto_k013.sat")), 14, "0 0.5 0 0.5 0 0.5 7 8"));
  r = run({"bto_k013"});
  EXPECT_NE(r.window.find(" => Warning! file bto_k013.sat, line 14: the line of k-vector ranges takes 6 numbers; "
                          "ignored: 7 8\n"),
            std::string::npos)
      << r.window;
  // A comment after the values is no extra number, nor an intensity after
  // a position.
  write_file("bto_k013.sat", brtl_test::with_line(brtl_test::with_line(read_file(data_file("bto_k013.sat")), 16,
                                                                       "1.0  ! R-max"),
                                                  5, "22.1690 1200"));
  r = run({"bto_k013"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.window.find("Warning!"), std::string::npos) << r.window;
  EXPECT_NE(r.window.find("Total CPU-Time"), std::string::npos) << r.window;
}

// Every bound at its edge, as the README gives it, is taken: the search
// runs (it may find no cell in such data) and the listing holds the value
// (a wavelength of 100 A filled its f8.5 field with asterisks).
TEST_F(TilwenRun, ValuesAtTheirBoundsAreTaken) {
  const std::string base = read_file(data_file("rutile_2x2x1.sat"));
  const struct {
    std::vector<std::pair<int, std::string>> lines;
    std::string listed;
  } cases[] = {
      {{{3, "8 180 5 1 3 0"}}, " => Angular tolerance (degrees 2theta):180.0000"},
      {{{3, "8 0 5 1 3 0"}}, " => Angular tolerance (degrees 2theta):  0.0000"},
      {{{4, "4.5930 4.5930 2.9590 90.0000 90.0000 90.0000 100"}, {5, "1.0"}, {6, "1.2"}, {7, "1.4"}, {8, "1.6"},
        {9, "1.8"}, {10, "2.0"}, {11, "2.2"}, {12, "2.4"}},
       "     Wavelength= 100.00000"},
      {{{4, "10000 4.5930 2.9590 90.0000 90.0000 90.0000 1.5406"}}, "              a=10000.0000    b=    4.5930      c=    2.9590"},
      {{{4, "0.1 4.5930 2.9590 90.0000 90.0000 90.0000 1.5406"}}, "              a=    0.1000    b=    4.5930      c=    2.9590"},
  };
  for (const auto& c : cases) {
    std::string text = base;
    for (const auto& [n, line] : c.lines) text = brtl_test::with_line(text, n, line);
    SCOPED_TRACE(text);
    write_file("rutile_2x2x1.sat", text);
    const Outcome r = run({"rutile_2x2x1"});
    EXPECT_TRUE(r.status == 0 || r.window.find(" => No solution ... press <enter> to close") != std::string::npos)
        << r.window;
    EXPECT_EQ(r.window.find(" in file rutile_2x2x1.sat, line"), std::string::npos) << r.window;
    EXPECT_NE(r.window.find(" => Writing partial results ..."), std::string::npos) << r.window;
    EXPECT_NE(read_file("rutile_2x2x1.sup").find(c.listed + "\n"), std::string::npos) << read_file("rutile_2x2x1.sup");
  }
}

// A position written with a decimal comma is no position: the line is
// refused with the file and line (as the README says).
TEST_F(TilwenRun, APositionWithADecimalCommaIsRefusedWithTheLine) {
  write_file("bto_k013.sat", brtl_test::with_line(read_file(data_file("bto_k013.sat")), 5, "22,1690"));
  const Outcome r = run({"bto_k013"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.window.find("file bto_k013.sat, line 5"), std::string::npos) << r.window;
  EXPECT_EQ(r.window.find("Total CPU-Time"), std::string::npos) << r.window;
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
// The listing that cannot be created (a folder of its name) is named in the
// window; one that takes no byte (a device, as a full disk) ends with
// status 1.
TEST_F(TilwenRun, AListingThatCannotBeOpenedOrWritten) {
  copy_data("rutile_2x2x1.sat");
  fs::create_directory("rutile_2x2x1.sup");
  Outcome r = run({"rutile_2x2x1"});
  EXPECT_EQ(r.status, 1) << r.window;
  EXPECT_NE(r.window.find("rutile_2x2x1.sup"), std::string::npos) << r.window;
  fs::remove("rutile_2x2x1.sup");
  if (!brtl_test::make_full_device("rutile_2x2x1.sup")) GTEST_SKIP() << "mknod is not permitted here";
  r = run({"rutile_2x2x1"});
  EXPECT_EQ(r.status, 1) << r.window;
  EXPECT_NE(read_file("stdout.txt").find(" => Error writing file rutile_2x2x1.sup"), std::string::npos);
}

// The listing that cannot be made is named with the system's reason.
TEST_F(TilwenRun, AListingThatCannotBeMadeSaysWhy) {
  brtl_test::ReadOnlyFolder read_only("ro", {{"rutile_2x2x1.sat", read_file(data_file("rutile_2x2x1.sat"))}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  copy_data("rutile_2x2x1.sat");
  fs::create_directory("rutile_2x2x1.sup");
  const struct {
    const char* job;
    std::string said;
  } rows[] = {
      {"rutile_2x2x1", "The file rutile_2x2x1.sup cannot be written (Is a directory)"},
      {"ro/rutile_2x2x1", "The file ro/rutile_2x2x1.sup cannot be written (Read-only file system)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.job);
    const Outcome o = run({r.job});
    EXPECT_EQ(o.status, 1) << o.window;
    EXPECT_NE(o.window.find(r.said), std::string::npos) << o.window;
  }
}

TEST_F(TilwenRun, AResultFileThatCannotBeWrittenEndsWithAnErrorStatus) {
  copy_data("rutile_2x2x1.sat");
  EXPECT_EQ(run({"rutile_2x2x1"}).status, 0);
  // run() left the queue of typed lines in the environment.
  EXPECT_EQ(brtl_test::status_under_file_size_limit({TILWEN_EXE, "rutile_2x2x1"}, "", 2048), 1);
}
