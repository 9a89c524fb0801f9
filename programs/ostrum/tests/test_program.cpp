// Ostrum run as a user runs it: the command line or the two prompts, the
// keyword file, the .kup result file and the console.  The satellite files
// of tests/data were made by tools/ostrum_satellites.py from known vectors
// on COD parent cells; the vector found first must lie in the star of the
// known one (the library's k groups) with an R-factor close to 0.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Propagation_Vectors.h"
#include "brtl_format.h"
#include "brtl_test_run.h"

namespace fs = std::filesystem;
using brtl_test::read_file;
using brtl_test::RunOutput;
using brtl_test::write_file;

namespace {

// Each test runs in a folder of its own (the test main's).
class OstrumRun : public ::testing::Test {};

std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }
void copy_data(const std::string& name) { write_file(name, read_file(data_file(name))); }

RunOutput run(const std::vector<std::string>& args, const std::string& typed = "\n") {
  return brtl_test::run_with_input(OSTRUM_EXE, args, typed);
}

std::string masked(const std::string& text) {
  return std::regex_replace(text, std::regex("(CPU-(seconds|minutes|hours  ): ) *[0-9.]+"), "$1 t");
}

// The rows of the best-solutions list of a result file.
std::vector<std::array<float, 4>> best_rows(const std::string& kup) {
  std::vector<std::array<float, 4>> rows;
  std::istringstream in(kup.substr(kup.find("       Kx          Ky          Kz         R-factor ")));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && line.size() == 50) {
    std::array<float, 4> r{};
    std::istringstream v(line);
    v >> r[0] >> r[1] >> r[2] >> r[3];
    rows.push_back(r);
  }
  return rows;
}

bool in_star(const brtl::Vec3f& k, const brtl::Vec3f& known, const std::string& group) {
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(group, spg);
  BRTL_Propagation_Vectors::GROUP_K_TYPE gk;
  BRTL_Propagation_Vectors::Build_K_Group(known, spg, gk);
  const std::string lattice = group.substr(0, 1);
  const brtl::Vec3f minus{-k[0], -k[1], -k[2]};
  for (int a = 0; a < gk.Num_Arms; ++a)
    if (BRTL_Propagation_Vectors::Reciprocal_Lattice_Equal(k, gk.Star_Arms[a], lattice) ||
        BRTL_Propagation_Vectors::Reciprocal_Lattice_Equal(minus, gk.Star_Arms[a], lattice))
      return true;
  return false;
}

}  // namespace

TEST_F(OstrumRun, FindsTheKnownVectorsFirst) {
  struct Case {
    const char* job;
    brtl::Vec3f k;
    const char* group;
    bool special;  // found among the special vectors
  };
  const Case cases[] = {
      {"rutile_half", {0.5f, 0.0f, 0.5f}, "P 42/m n m", true},
      {"batio3_incommensurate", {0.13f, 0.0f, 0.0f}, "P 4 m m", false},
      {"nacl_centred", {1.0f, 0.0f, 0.0f}, "F m -3 m", true},
      {"si_tof", {0.5f, 0.5f, 0.5f}, "F d -3 m", true},
      {"bench_20", {0.135f, 0.0f, 0.27f}, "P 42/m n m", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    copy_data(std::string(c.job) + ".sat");
    const RunOutput r = run({c.job});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string kup = read_file(std::string(c.job) + ".kup");
    const auto rows = best_rows(kup);
    ASSERT_FALSE(rows.empty()) << kup;
    EXPECT_LT(rows[0][3], 0.01f);
    EXPECT_TRUE(in_star({rows[0][0], rows[0][1], rows[0][2]}, c.k, c.group))
        << rows[0][0] << " " << rows[0][1] << " " << rows[0][2];
    EXPECT_EQ(kup.find(" => A probable solution is the special kvector") != std::string::npos, c.special);
  }
  // On a primitive lattice (1,0,0) is the null vector and is never tried.
  const std::string nacl = read_file(data_file("nacl_centred.sat"));
  write_file("nacl_as_p.sat", std::regex_replace(nacl, std::regex("SPGR F m 3 m"), "SPGR P m 3 m"));
  const RunOutput r = run({"nacl_as_p"});
  EXPECT_EQ(read_file("nacl_as_p.kup").find("k =(  1.0000  0.0000  0.0000)"), std::string::npos);
}

// The whole result file of a commensurate search, CPU times masked.  The
// golden file follows the layouts; its 2theta values are those of the tool.
TEST_F(OstrumRun, ResultFileOfTheRutileJobMatchesTheGoldenFile) {
  copy_data("rutile_half.sat");
  const RunOutput r = run({"rutile_half"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(masked(read_file("rutile_half.kup")), read_file(data_file("rutile_half.kup.golden")));
  EXPECT_NE(r.screen.find(" => Press <enter> to finish "), std::string::npos);
}

TEST_F(OstrumRun, FileNamesFromTheArgumentOrThePrompts) {
  const std::string job = read_file(data_file("nacl_centred.sat"));
  struct Case {
    std::vector<std::string> args;
    const char* typed;
    const char* input;
    const char* result;
  };
  const Case cases[] = {{{"data"}, "\n", "data.sat", "data.kup"},
                        {{"data.txt"}, "\n", "data.txt", "data.kup"},
                        {{"run.1.sat"}, "\n", "run.1.sat", "run.1.kup"},
                        {{}, "\n\n\n", "ostrum.sat", "ostrum.kup"},
                        {{}, "mine.in\nmine.out\n\n", "mine.in", "mine.out"},
                        {{}, "", "ostrum.sat", "ostrum.kup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    write_file(c.input, job);
    const RunOutput r = run(c.args, c.typed);
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(read_file(c.result).find(" => List of the best 10 solutions"), std::string::npos);
    fs::remove(c.input);
    fs::remove(c.result);
  }
}

// Input errors: the message, " => Some errors have been found " unless
// the input layer stopped, the Enter wait, an error status, an empty result
// (none for a file that could not be read).
TEST_F(OstrumRun, InputErrorsAreReportedAndEndWithAnErrorStatus) {
  const std::string cell = "CELL 5 5 5 90 90 90\n";
  const std::string list = "2THETA_LIST 2\n20.0\n30.0\n";
  struct Case {
    std::string text;  // empty: no file at all
    const char* message;
    bool stopped;
  };
  const Case cases[] = {
      {"", " => Warning! ... File: job.sat, not found! ", false},
      {"\x01", " => The file job.sat contains nothing", false},
      {list, " => No unit cell parameters have been provided!", false},
      {"TITLE only\n", " => No unit cell parameters have been provided!", false},
      {cell, " => No list of satellite peak positions has been provided!", false},
      {"CELL5 5 5 90 90 90\n" + list, " => No unit cell parameters have been provided!", false},
      {"CELL 5 5 x 90 90 90\n" + list, " => Error reading the cell parameters in file job.sat, line 1", false},
      // a decimal comma read as two numbers shifted the cell ("4,593" gave
      // a = 4, b = 593, the last angle told as ignored)
      {"CELL 4,5930 4.5930 2.9590 90 90 90\n" + list,
       " => Error reading the cell parameters in file job.sat, line 1: 4,5930 is not a number here: it has a decimal "
       "comma (the decimal mark is a point, values are separated by blanks)",
       false},
      {cell + "HARMONIC two\n" + list, " => Error reading the HARMONIC value in file job.sat, line 2", false},
      {cell + "D_LIST many\n1.0\n", " => Error reading the number of observation in D_LIST in file job.sat, line 2", false},
      {cell + "K_RANGE 0 1 0 1\n" + list, " => Error reading the k-vectors range values in file job.sat, line 2", false},
      {cell + "K_DIV 10 10\n" + list, " => Error reading number of divisions of k-vector ranges in file job.sat, line 2",
       false},
      {cell + "2THETA_LIST 81\n" + std::string(81 * 5, ' '), " => The list 2THETA_LIST of file job.sat should hold 1 to 80 values, not 81", false},
      {cell + "2THETA_LIST 0\n", " => The list 2THETA_LIST of file job.sat should hold 1 to 80 values, not 0", false},
      {cell + "2THETA_LIST 3\n20.0\n30.0\n", " => The list 2THETA_LIST of file job.sat announces 3 values but only 2 lines follow", false},
      {cell + "NSOL 6001\n" + list, " => The number of solutions (NSOL) of file job.sat should be 1 to 6000, not 6001", false},
      // the line of the counts, as the other K_DIV refusals give it
      {cell + "K_DIV 10 0 10\n" + list,
       " => The number of divisions (K_DIV) of file job.sat should be at least 1 on every axis (line 2)", false},
      {cell + "K_DIV 10 10 10\nNSOL 5\nK_DIV -3 10 10\n" + list,
       " => The number of divisions (K_DIV) of file job.sat should be at least 1 on every axis (line 4)", false},
      {cell + "CWTOL x 0.1\n" + list, " => Read error in file job.sat, keyword CWTOL (line 2)", true},
      // a word glued to the tolerance or the count is no value left out
      {cell + "CWTOL 1.54 0.05abc\n" + list, " => Read error in file job.sat, keyword CWTOL (line 2)", true},
      {cell + "TOFTOL 6000 3abc\n" + list, " => Read error in file job.sat, keyword TOFTOL (line 2)", true},
      {cell + "NSOL 5abc\n" + list, " => Read error in file job.sat, keyword NSOL (line 2)", true},
      {cell + "2THETA_LIST 2\n20.0\nabc\n", " => Read error in file job.sat, keyword 2THETA_LIST (line 4)", true},
      // a no-break space pasted after a keyword made one unknown word of it
      // and its number: the line was passed over and the default taken
      {cell + "CWTOL\u00a01.5406 0.05\n" + list, " => file job.sat, line 2: the keyword 'CWTOL<0xC2><0xA0>1.5406' holds bytes that are no ASCII (no keyword has one)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove("job.sat");
    if (!c.text.empty()) write_file("job.sat", c.text == "\x01" ? "" : c.text);
    const RunOutput r = run({"job"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find(std::string(c.message) + "\n"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(" => Some errors have been found ") != std::string::npos, !c.stopped);
    EXPECT_NE(r.screen.find(" => Press <enter> to finish "), std::string::npos);
    // A file refused before its lines were read (none of the name, an empty
    // one) makes no result; one read and refused leaves an empty result.
    const bool read = !c.text.empty() && c.text != "\x01";
    EXPECT_EQ(fs::exists("job.kup"), read);
    if (read) EXPECT_EQ(read_file("job.kup"), "");
  }
  // The 81-value list above is refused before its lines are read.
  write_file("job.sat", cell + "2THETA_LIST 81\n");
  EXPECT_NE(run({"job"}, "").screen.find("not 81"), std::string::npos);
}

// Every bound at its edge, as the README gives it, is taken: the run ends
// with status 0 and no refusal (CWTOL 100 was refused as outside (0, 100],
// and so was TOFTOL 1e7; NSOL with a word that is no number takes 10 with
// no message).
TEST_F(OstrumRun, BoundsAtTheirEdgesAreTaken) {
  const std::string list = "K_COMMENSURATE\nD_LIST 2\n2.5\n1.6667\n";
  std::string eighty = "K_COMMENSURATE\nD_LIST 80\n";
  for (int i = 1; i <= 80; ++i) eighty += brtl::fmt::format_line("(f6.3)", {3.0f - 0.02f * i}) + "\n";
  struct Case {
    std::string text, echo;
  };
  const Case cases[] = {
      {"CELL 200 200 200 90 90 90\nCWTOL 100 0.05\nK_COMMENSURATE\nD_LIST 2\n100.0\n66.667\n",
       "     Wavelength= 100.00000"},
      {"CELL 5 5 5 90 90 90\nTOFTOL 1e7 20\n" + list, "     TOF = dtt1 * d,  dtt1=10000000.000"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 180\n" + list, " => Angular tolerance (degrees 2theta):180.0000"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 0\n" + list, " => Angular tolerance (degrees 2theta):  0.0000"},
      {"CELL 0.1 0.1 0.1 90 90 90\nCWTOL 0.05 0.05\nK_COMMENSURATE\nD_LIST 2\n0.2\n0.1\n",
       "              a=    0.1000    b=    0.1000      c=    0.1000"},
      {"CELL 10000 10000 10000 90 90 90\nCWTOL 1.54 0.05\nK_COMMENSURATE\nD_LIST 2\n5000\n3333\n",
       "              a=10000.0000    b=10000.0000      c=10000.0000"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 0.05\nK_RANGE -10 10 -10 10 -10 10\nK_DIV 2 2 2\nD_LIST 2\n2.5\n1.6667\n",
       "     (Kxmin, Kxmax) =  (-10.0000 10.0000)"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 0.05\nNSOL 6000\n" + list, " => Number of solutions to be retained: **"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 0.05\nNSOL 1\n" + list, " => Number of solutions to be retained:  1"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 0.05\nNSOL many\n" + list, " => Number of solutions to be retained: 10"},
      {"CELL 5 5 5 90 90 90\nCWTOL 1.54 0.05\n" + eighty, " => NO. of observations:   80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, c.text.find("\nK_COMM")));
    write_file("job.sat", c.text);
    const RunOutput r = run({"job"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find(" => In file"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("rror"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Warning"), std::string::npos) << r.screen;
    EXPECT_NE(read_file("job.kup").find(c.echo + "\n"), std::string::npos) << read_file("job.kup");
  }
}

// Keyword reading: case, indentation, fall-backs, list order and units.
TEST_F(OstrumRun, KeywordsAndEcho) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // expected in the result file
  };
  const std::string list = "2THETA_LIST 3\n40.0\n30.0\n20.0\n";
  const Case cases[] = {
      {"  cell 5 5 5 90 90 90\nspgr Fm-3m\ntitle low case\nK_COMMENSURATE\n" + list,
       {" => Title: LOW CASE", " => Lattice =  3 => Harmonic index =  0", " => F-Centered lattice"}},
      {"CELL 5 5 5 90 90 90\nSPGR I 4\nSPGR 225\nSPGR X\nK_COMMENSURATE\nNSOL 150\n" + list,
       {" => Lattice =  4", " => Number of solutions to be retained: **"}},
      {"CELL 5 5 5 90 90 90\nK_COMMENSURATE\nCWTOL 1.54\n" + list,
       {" => Angular tolerance (degrees 2theta):  0.3000", "     Wavelength= 1.54000",
        "      20.000     0.2255     0.0033    1", "      40.000     0.4442     0.0032    3"}},
      {"CELL 5 5 5 90 90 90\nK_COMMENSURATE\n" + list + "CWTOL 1.54 0.1\n",
       {" => Angular tolerance (degrees 2theta):  0.1000", "      20.000     0.3473     0.0052    1"}},
      // A tab separates as a blank does (the line was passed over).
      {"CELL\t5 5 5 90 90 90\nK_COMMENSURATE\n" + list + "CWTOL\t1.54\t0.1\n",
       {" => Angular tolerance (degrees 2theta):  0.1000", "      20.000     0.3473     0.0052    1"}},
      {"CELL 5 5 5 90 90 90\nK_COMMENSURATE\nTOFTOL 6000\nD_LIST 2\n1.5\n2.5\n",
       {" => TOF tolerance (micro-seconds):     20.0000", "     TOF = dtt1 * d,  dtt1=    6000.000",
        "        15000.000     0.4000     0.0005    1", "         9000.000     0.6667     0.0015    2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("job.sat", c.text);
    const RunOutput r = run({"job"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string kup = read_file("job.kup");
    for (const std::string& l : c.lines) EXPECT_NE(kup.find("\n" + l), std::string::npos) << l << "\n" << kup;
  }
}

TEST_F(OstrumRun, HarmonicWithTooManyParentsIsRefused) {
  write_file("job.sat", "CELL 40 40 40 90 90 90\nHARMONIC 2\nK_DIV 2 2 2\nD*_LIST 2\n0.5\n0.6\n");
  const RunOutput r = run({"job"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" => Too many parent reflections (50000) for a search with a harmonic: at most 25000"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(read_file("job.kup").find(" => Total number of generated parent reflections:    50000"), std::string::npos);
}

// Output modes of the grid: one console line per passing point, one per
// 100, or none.
TEST_F(OstrumRun, OutputModes) {
  const std::string job = "CELL 5 5 5 90 90 90\nCWTOL 1.54 0.5\nK_DIV 20 20 20\n2THETA_LIST 2\n20.0\n30.0\n";
  int lines[3] = {};
  const char* modes[] = {"LONG-OUTPUT", "SHORT-OUTPUT", "NO-OUTPUT"};
  for (int m = 0; m < 3; ++m) {
    write_file("job.sat", std::string(modes[m]) + "\n" + job);
    const RunOutput r = run({"job"});
    ASSERT_EQ(r.status, 0);
    std::istringstream in(r.screen);
    for (std::string l; std::getline(in, l);) lines[m] += l.find("%  S:") != std::string::npos;
  }
  EXPECT_GT(lines[0], 100);
  EXPECT_EQ(lines[1], lines[0] / 100);
  EXPECT_EQ(lines[2], 0);
}

// The BaTiO3 job with one line changed, as a mistyped or damaged file has
// it: refused with the keyword and line, status 1 and an empty result file.
TEST_F(OstrumRun, ValuesOutOfBoundsAreRefusedWithTheKeywordAndLine) {
  struct Case {
    int line;
    std::string text, message;
  };
  const std::string at = " => In file batio3_incommensurate.sat, keyword ";
  const Case cases[] = {
      {3, "CELL 3.9905 -1e30 4.0412 90 90 90", at + "CELL (line 3): the cell edge -1e+30 is not a length"},
      {3, "CELL 3.9905 3.9905 4.0412 90 nan 90", at + "CELL (line 3): the cell angle nan is not between 0 and 180"},
      {5, "CWTOL 0 0.05", at + "CWTOL (line 5): the wavelength must lie in (0, 100] A"},
      {5, "CWTOL 1.5406 inf", at + "CWTOL (line 5): the wavelength must lie in (0, 100] A"},
      {6, "K_DIV 100000 100000 100000", at + "K_DIV (line 6): more than 125000000 points of the k grid"},
      {8, "1e-30   100.0", at + "D_LIST (line 8): the value"},  // a d spacing of 1e-30 A
      {9, "inf   100.0", at + "D_LIST (line 9): the value"},
  };
  copy_data("batio3_incommensurate.sat");
  const std::string base = read_file("batio3_incommensurate.sat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("batio3_incommensurate.sat", brtl_test::with_line(base, c.line, c.text));
    const RunOutput r = run({"batio3_incommensurate"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("batio3_incommensurate.kup"), "");
  }
  // A K_RANGE line added before the list: finite values only.
  write_file("batio3_incommensurate.sat", brtl_test::with_line(base, 6, "K_RANGE 0 1 0 nan 0 1\nK_DIV 100 100 100"));
  const RunOutput r = run({"batio3_incommensurate"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(at + "K_RANGE (line 6): the k range must be finite"), std::string::npos) << r.screen;
}

TEST_F(OstrumRun, CellsThatDoNotCloseAndTwoThetaOutsideTheCircleAreRefused) {
  struct Case {
    int line;
    std::string text, message;
  };
  const std::string at = " => In file rutile_half.sat, keyword ";
  const Case cases[] = {
      {3, "CELL 4.5930 4.5930 2.9590 120 120 120", at + "CELL (line 3): the cell angles 120 120 120 do not close"},
      {3, "CELL 4.5930 4.5930 2.9590 90 1e-30 90", at + "CELL (line 3): the cell angles 90 1e-30 90 do not close"},
      {3, "CELL 4.5930 4.5930 2.9590 179.999 90 90",
       at + "CELL (line 3): the cell angles 179.999 90 90 do not close a cell in single precision"},
      {10, "200.0   100.0", at + "2THETA_LIST (line 10): the value 2.0000E+02 is not a 2theta between 0 and 180"},
      {10, "180.0   100.0", at + "2THETA_LIST (line 10): the value 1.8000E+02 is not a 2theta"},
      {8, "-5.0   100.0", at + "2THETA_LIST (line 8): the value -5.0000E+00 is not a 2theta"},
  };
  copy_data("rutile_half.sat");
  const std::string base = read_file("rutile_half.sat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("rutile_half.sat", brtl_test::with_line(base, c.line, c.text));
    const RunOutput r = run({"rutile_half"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("rutile_half.kup"), "");
  }
}

// A keyword line with more numbers than the keyword takes is read as
// always (the first ones) and the rest is told with the file, the line and
// the numbers ignored.  A comment after the values is not told.
TEST_F(OstrumRun, NumbersBeyondAKeywordsCountAreTold) {
  struct Case {
    int line;
    std::string text, told;  // told: "" when nothing is said
    bool same_result;
  };
  const std::string at = " => Warning! file rutile_half.sat, line ";
  const Case cases[] = {
      {3, "CELL 4.5930 4.5930 2.9590 90 90 90 1", at + "3: CELL takes 6 numbers; ignored: 1\n", true},
      {6, "CWTOL 1.5406 0.05 7 8", at + "6: CWTOL takes 2 numbers; ignored: 7 8\n", true},
      {7, "2THETA_LIST 12 100", at + "7: 2THETA_LIST takes 1 number; ignored: 100\n", true},
      {3, "CELL 4.5930 4.5930 2.9590 90 90 90 ! rutile", "", true},
  };
  copy_data("rutile_half.sat");
  const std::string base = read_file("rutile_half.sat");
  ASSERT_EQ(run({"rutile_half"}).status, 0);
  const std::string plain = read_file("rutile_half.kup");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("rutile_half.sat", brtl_test::with_line(base, c.line, c.text));
    const RunOutput r = run({"rutile_half"});
    EXPECT_EQ(r.status, 0);
    if (c.told.empty()) EXPECT_EQ(r.screen.find("Warning!"), std::string::npos) << r.screen;
    else EXPECT_NE(r.screen.find(c.told), std::string::npos) << r.screen;
    // (the CPU times of the closing block differ from run to run)
    const std::string kup = read_file("rutile_half.kup");
    const std::string head = kup.substr(0, kup.find("Total CPU-Time"));
    EXPECT_EQ(head == plain.substr(0, plain.find("Total CPU-Time")), c.same_result);
  }
}

// The result file that cannot be created (a folder of its name) is named;
// one that takes no byte (a device, as a full disk) ends with status 1.
TEST_F(OstrumRun, AResultFileThatCannotBeOpenedOrWritten) {
  copy_data("rutile_half.sat");
  fs::create_directory("rutile_half.kup");
  RunOutput r = run({"rutile_half"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" => The result file rutile_half.kup cannot be created: Is a directory!"), std::string::npos) << r.screen;
  fs::remove("rutile_half.kup");
  if (!brtl_test::make_full_device("rutile_half.kup")) GTEST_SKIP() << "mknod is not permitted here";
  r = run({"rutile_half"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" => Error writing file rutile_half.kup"), std::string::npos) << r.screen;
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST_F(OstrumRun, AResultFileThatCannotBeWrittenEndsWithAnErrorStatus) {
  copy_data("rutile_half.sat");
  EXPECT_EQ(run({"rutile_half"}).status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({OSTRUM_EXE, "rutile_half"}, "\n", 2048), 1);
}

// A job named by a FIFO, unfed or fed with a whole job (the bytes wait in
// it, its writer still open), a folder or a link that loops: refused before
// it is opened, as what it is, status 1, never waited on.
TEST_F(OstrumRun, AJobThatIsNoFileIsToldAsWhatItIs) {
  ASSERT_EQ(::mkfifo("pipe.sat", 0600), 0);
  ASSERT_EQ(::mkfifo("fed.sat", 0600), 0);
  const std::string job = read_file(data_file("si_tof.sat"));
  const int writer = ::open("fed.sat", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, job.data(), job.size()), static_cast<ssize_t>(job.size()));
  fs::create_directory("folder.sat");
  fs::create_symlink("loop.sat", "loop.sat");
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const std::pair<const char*, const char*> cases[] = {
      {"pipe", " => The file pipe.sat is a FIFO, not a file\n"},
      {"fed", " => The file fed.sat is a FIFO, not a file\n"},
      {"folder", " => The file folder.sat is a folder, not a file\n"},
      {"loop", " => The file loop.sat is a link that loops\n"},
  };
  for (const auto& [name, says] : cases) {
    SCOPED_TRACE(name);
    const RunOutput r = run({name});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(says), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Total CPU-Time"), std::string::npos) << r.screen;
  }
  brtl_test::run_time_limit_seconds = limit;
  ::close(writer);
}

namespace {

// A job file that is a folder, a FIFO no one writes into, or a file with a
// NUL byte after its cell line is refused with its name and status 1, and a
// FIFO is never waited for.
TEST_F(OstrumRun, AJobFileThatIsNoTextFileIsRefusedWithItsName) {
  const brtl_test::RunTimeLimit limit;
  for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
    SCOPED_TRACE(brtl_test::kind_name(k));
    ASSERT_TRUE(brtl_test::place_input(k, "job.sat", "CELL 5 5 5 90 90 90\n"));
    const RunOutput r = run({"job"}, "");
    EXPECT_EQ(r.status, 1) << r.screen;
    const bool told = r.screen.find("job.sat") != std::string::npos &&
                      r.screen.find(brtl_test::refusal_words(k)) != std::string::npos;
    EXPECT_TRUE(told) << r.screen;
  }
}

}  // namespace
