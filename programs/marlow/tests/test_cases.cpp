// Input errors, control cards, chained jobs, output places, background
// points and settings files, each through the program as a user runs it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "brtl_test_signal.h"
#include "marlow_test_util.h"

namespace fs = std::filesystem;
using namespace marlow_test;

namespace {

using MarlowCases = marlow_test::WithoutSuiteFolder;

// A small orthorhombic job (the first PbSO4 lines) with the given cards.
std::string job(const std::string& cards, bool header = true, int nlines = 22) {
  auto lines = lines_of(read_file(data_file("pbso4.dat")));
  std::string s;
  std::size_t first = header ? 0 : 3;
  for (std::size_t i = first; i < 4; ++i) s += lines[i] + "\n";
  for (int i = 0; i < nlines; ++i) s += lines[std::size_t(4 + i)] + "\n";
  return s + "\n" + cards + "\n";
}

const std::string card_error = " **ERROR** PROGRAM CONTROL CARD INVALID.\n PROBABLY MISSING COMMA OR DELIMITER KEYWORD\n OR UNIDENTIFIED KEYWORD.";

TEST_F(MarlowCases, BadInputStopsWithItsMessageAndNonZeroStatus) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  std::string many = "Title\n";
  for (int i = 1; i <= 101; ++i) many += std::to_string(5.0 + 0.3 * i) + "\n";
  many += "\nCHOICE=3,END*\n";
  const Case cases[] = {
      {"exponent", job("CHOICE=3,MERIT=1.5E3,END*"), card_error},
      {"lower case", job("CHOICE=3,merit=10,END*"), card_error},
      {"repeated", job("CHOICE=3,MERIT=10,MERIT=12,END*"), card_error},
      {"long name", job("CHOICE=3,ABCDEFGHIJK=1,END*"), card_error},
      {"long value", job("CHOICE=3,D1=0.0000000000000002,END*"), card_error},
      {"two commas", job("CHOICE=3,,MERIT=10,END*"), card_error},
      {"END with comma", job("CHOICE=3,END,"), card_error},
      {"no END", job("CHOICE=3,MERIT=10,"), " ! ERROR READING THE in.dat FILE AT LINE 29!"},
      {"bad wave line", "! x\n! INSTRM: 0\n! WAVE: 1.54 abc\nT\n", " ! ERROR READING THE in.dat FILE AT LINE  3!"},
      {"bad instrument", "! x\n! INSTRM: xx\nT\n", " ! ERROR READING THE in.dat FILE AT LINE  2!"},
      {"too many lines", many, " ! TOO MANY OBSERVED LINES: AT MOST 100 LINES ARE ALLOWED IN A JOB (FILE in.dat)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("in.dat", c.text);
    auto r = run_marlow({"in.dat"}, "n\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
  }
  fs::remove("Marlow90_Summary.sum");
  auto r = run_marlow({"missing.dat"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find("ERROR OPENING MARLOW INPUT FILE: missing.dat"), std::string::npos);
  EXPECT_FALSE(fs::exists("Marlow90_Summary.sum"));
}

TEST_F(MarlowCases, CardValuesAndTheParameterEcho) {
  struct Case {
    const char* cards;
    std::vector<std::string> echoed;
  };
  const Case cases[] = {
      {"CHOICE=3,MERIT=10.7,OMIT=1,END*", {" FIGURE OF MERIT REQUIRED=   10", " ORTHORHOMBIC SYMMETRY"}},
      {"CHOICE=3,D1=2,OMIT=1,MERIT=,END*", {" D1=  2.000000", " FIGURE OF MERIT REQUIRED=    0"}},
      {"CHOICE=3,\nVOL=-1500.,OMIT=1,MONO=-0,END*", {" MAX CELL VOLUME=    1500.0", " ** ORTHORHOMBIC TEST ************** MAX. VOLUME=  750."}},
      {"CHOICE=3,OMIT=1,DENS=6.3,MOLW=0,END*", {" MOLAR WEIGHT MOLW=0: THE DENSITY TEST IS SWITCHED OFF"}},
      {"CHOICE=3,OMIT=1,DENS=6.3,MOLW=1.,EDENS=6.2,END*", {" DENSITY TEST LIMITED TO 99 FORMULA UNITS PER CELL"}},
      {"CHOICE=3,OMIT=1,USE=10,END*", {" NUMBER OF TEST LINES=   10 IQ REQUIRED=    7"}},
      {"CHOICE=3,OMIT=1,USE=10,IQ=9,END*", {" NUMBER OF TEST LINES=   10 IQ REQUIRED=    9"}},
      // a card is read in 80 columns: MERIT=99 beyond them is not seen
      {"CHOICE=3,OMIT=1,                                                                MERIT=99,\nEND*",
       {" FIGURE OF MERIT REQUIRED=   10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    write_file("in.dat", job(c.cards));
    auto r = run_marlow({"in.dat"}, "n\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    std::string out = read_file("in.out");
    for (auto& e : c.echoed) EXPECT_NE(out.find(e), std::string::npos) << e;
  }
}

// Two chained jobs, the second without header lines: both are read from the
// current place in the file and the run ends.
TEST_F(MarlowCases, ChainedJobsWithoutHeaderOnTheSecondEnd) {
  std::string first = job("CHOICE=3,CONTINUE=1,END*");
  std::string second = job("CHOICE=3,OMIT=1,END*", false);
  write_file("two.dat", first + second);
  auto r = run_marlow({"two.dat"}, "y\n1\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  std::string out = read_file("two.out");
  std::size_t n = 0;
  for (std::size_t p = out.find("  VERSION JANUARY 1990"); p != std::string::npos; p = out.find("  VERSION JANUARY 1990", p + 1)) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_NE(out.find(" ORTHORHOMBIC SYMMETRY"), std::string::npos);
  EXPECT_TRUE(fs::exists("two_marlow.pcr"));
}

// Files named from the base name go to the input file's folder; the summary
// stays in the working folder; the base name is cut at the last ".".
TEST_F(MarlowCases, OutputFilesGoBesideTheInputFile) {
  fs::create_directory("sub");
  write_file("sub/ab.cd.dat", job("CHOICE=3,END*"));
  auto r = run_marlow({"sub/ab.cd.dat"}, "y\n1\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  for (const char* f : {"sub/ab.cd.out", "sub/ab.cd.cnd", "sub/ab.cd_marlow.pcr", "sub/ab.cd_marlow.cry",
                        "sub/ab.cd_marlow_cell.sum"})
    EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists("Marlow90_Summary.sum"));
  EXPECT_FALSE(fs::exists("ab.cd.out"));
  EXPECT_NE(read_file("Marlow90_Summary.sum").find("  ==> OUTPUT FILE:            sub/ab.cd.out"), std::string::npos);
  // a quoted name, as a launcher passes it: the quotes are not part of the names
  write_file("q.dat", job("CHOICE=3,END*"));
  r = run_marlow({"\"q.dat\""}, "n\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(fs::exists("q.out"));
  EXPECT_TRUE(fs::exists("q_marlow.cry"));
}

// The listing a user watches grow (tail -f) is written in place: a reader
// that holds the old .out open sees the new run's lines.  The condensed
// listing and the summary are replaced at the end, as the data files are:
// such a reader keeps the old text.
TEST_F(MarlowCases, TheListingIsWrittenInPlaceAsTheRunGoes) {
  write_file("w.dat", job("CHOICE=3,END*"));
  write_file("w.out", "the listing of the previous run\n");
  write_file("w.cnd", "the condensed listing of the previous run\n");
  std::ifstream out_watched("w.out", std::ios::binary), cnd_held("w.cnd", std::ios::binary);
  ASSERT_TRUE(out_watched && cnd_held);
  auto r = run_marlow({"w.dat"}, "n\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string seen{std::istreambuf_iterator<char>(out_watched), std::istreambuf_iterator<char>()};
  EXPECT_EQ(seen, read_file("w.out"));
  EXPECT_NE(seen.find(" ORTHORHOMBIC SYMMETRY"), std::string::npos);
  const std::string held{std::istreambuf_iterator<char>(cnd_held), std::istreambuf_iterator<char>()};
  EXPECT_EQ(held, "the condensed listing of the previous run\n");
  EXPECT_NE(read_file("w.cnd"), held);
}

// A run stopped by a signal (its question at the end waits for an answer
// that does not come) leaves the condensed listing and the summary whole,
// the previous run's or its own, and nothing of its own beside them.
TEST_F(MarlowCases, ASignalLeavesTheListingsItReplacesWhole) {
  write_file("w.dat", job("CHOICE=3,END*"));
  const std::string old_cnd = "the condensed listing of the previous run\n", old_sum = "the previous summary\n";
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    write_file("w.cnd", old_cnd);
    write_file("Marlow90_Summary.sum", old_sum);
    const int end = brtl_test::signal_when({MARLOW90_EXE, "w.dat"}, "", sig,
                                           [] { return brtl_test::file_beginning_with("Marlow90_Summary_sum-"); });
    EXPECT_EQ(end, sig);
    const std::string cnd = read_file("w.cnd"), sum = read_file("Marlow90_Summary.sum");
    EXPECT_TRUE(cnd == old_cnd || cnd.find(" ORTHORHOMBIC SYMMETRY") != std::string::npos) << cnd;
    EXPECT_EQ(sum, old_sum);
    EXPECT_FALSE(brtl_test::file_beginning_with("w_cnd-"));
    EXPECT_FALSE(brtl_test::file_beginning_with("Marlow90_Summary_sum-"));
  }
}

// Background points: comments passed over, a line without two numbers
// skipped with a warning naming it, at most 2000 points.
TEST_F(MarlowCases, BackgroundPointsFromTheBackgroundFile) {
  write_file("run.old.dat", job("CHOICE=3,END*"));
  std::string bg = "! background\n# x y\n";
  for (int i = 0; i < 15; ++i) bg += std::to_string(10 + i) + " " + std::to_string(100 + i) + "\n";
  bg += "20.5 oops\n";
  write_file("run.old_background.xy", bg);
  auto r = run_marlow({"run.old.dat"}, "y\n1\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("file run.old_background.xy, line 18: no finite position and intensity: the point is ignored"), std::string::npos)
      << r.screen;
  // Named from the whole stem, as the background file is found.
  auto pcr = lines_of(read_file("run.old_marlow.pcr"));
  ASSERT_GE(pcr.size(), 3u);
  EXPECT_EQ(pcr[2].substr(0, 16), "   0   5   1  15");

  std::string big;
  for (int i = 0; i < 2100; ++i) big += std::to_string(5 + i * 0.01) + " 50\n";
  write_file("run.old_background.xy", big);
  r = run_marlow({"run.old.dat"}, "1\n");  // the settings file written by the first run fixes the choice
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("only the first 2000 background points of run.old_background.xy are used"), std::string::npos);
  pcr = lines_of(read_file("run.old_marlow.pcr"));
  ASSERT_GE(pcr.size(), 3u);
  EXPECT_EQ(pcr[2].substr(0, 20), "   0   5   12000   2");

  // A line that cannot be read (a DOS end-of-file byte inside it) is named
  // by its own number, as the cause names it (it was the line before).
  write_file("run.old_background.xy", "10 100\n11\x1a 101\n12 102\n");
  r = run_marlow({"run.old.dat"}, "1\n");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" ! ERROR READING THE run.old_background.xy FILE AT LINE  2!"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("run.old_background.xy, line 2: a control byte <0x1A>"), std::string::npos) << r.screen;
}

// Background points and typed U, V, W too wide for the fields of the PCR
// file are written whole (it is read in free format), never as asterisks;
// every value that fits keeps its field.
TEST_F(MarlowCases, WideExportValuesAreWrittenWhole) {
  write_file("run.dat", job("CHOICE=3,END*"));
  write_file("run_background.xy", "10 100\n1e30 120.5\n30 -1e30\n");
  const auto r = run_marlow({"run.dat"}, "y\n3\n99999,-0.02,0.03\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string pcr = read_file("run_marlow.pcr");
  EXPECT_EQ(pcr.find("**"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("\n       10.000      100.000\n"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("\n 1000000015047466219876688855040.000      120.500\n"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("\n       30.000 -1000000015047466219876688855040.000\n"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("\n 99999.0000 -0.0200  0.0300  0.0000  0.0000   0.00000   0.00000   0\n"), std::string::npos)
      << pcr;
}

// Settings files: the Crysfire files switched off, and a resolution file whose
// JOBT word follows several blanks.
TEST_F(MarlowCases, SettingsFileAndResolutionFile) {
  write_file("in.dat", job("CHOICE=3,END*"));
  write_file("marlow90.ini", "[ONDREL]\ncreate_PCR_input_file=y\nIRF_file=inst.irf\n[CRYSFIRE]\ncreate_CRY_input_file=n\n");
  write_file("inst.irf", "title\nJOBT     neutrons\nWAVE 1.594 1.594 0.0\nPROF 7 0.1 0.2 0.3\n 0.1 -0.2 0.3 0.0 0.0 0.0\n");
  auto r = run_marlow({"in.dat"}, "");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists("in_marlow.cry"));
  EXPECT_FALSE(fs::exists("in_marlow_cell.sum"));
  auto pcr = lines_of(read_file("in_marlow.pcr"));
  ASSERT_GT(pcr.size(), 10u);
  EXPECT_EQ(pcr[2].substr(0, 8), "   1   7");   // neutrons, Npr 7
  EXPECT_EQ(pcr[8].substr(0, 18), " 1.594000 1.594000");
  EXPECT_NE(pcr[8].find(" 10.0000"), std::string::npos);  // Wdt for Npr 7
  std::string ini = read_file("marlow90.ini");
  EXPECT_NE(ini.find("create_CRY_input_file=n"), std::string::npos);
  EXPECT_NE(ini.find("IRF_file=inst.irf"), std::string::npos);
}

// Without the instrument line the run ends with the notice instead of the
// control file.
TEST_F(MarlowCases, InputWithoutInstrumentLineGetsTheNotice) {
  write_file("plain.dat", job("CHOICE=3,END*", false));
  auto r = run_marlow({"plain.dat"}, "");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  A solution has been found but PCR file for Ondrel"), std::string::npos);
  EXPECT_FALSE(fs::exists("plain_marlow.pcr"));
  EXPECT_TRUE(fs::exists("plain_marlow.cry"));
}

// The prompt for the file name when no argument is given.
TEST_F(MarlowCases, AsksForTheFileName) {
  write_file("in.dat", job("CHOICE=3,END*"));
  auto r = run_marlow({}, "in.dat\nn\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" => Please enter the name of the input file: "), std::string::npos);
  EXPECT_TRUE(fs::exists("in.cnd"));
}

}  // namespace

namespace {

// A negative VOL runs each system first with half and then with the whole
// volume; PbSO4 (319 A3) is found in the second orthorhombic pass.
TEST_F(MarlowCases, NegativeVolumeRunsEachSystemTwice) {
  write_file("in.dat", job("CHOICE=3,VOL=-600.,END*"));
  auto r = run_marlow({"in.dat"}, "n\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  std::string cnd = read_file("in.cnd");
  for (const char* sys : {"CUBIC", "TETRAGONAL", "HEXAGONAL", "ORTHORHOMBIC"}) {
    std::size_t half = cnd.find(std::string(" ** ") + sys);
    ASSERT_NE(half, std::string::npos) << sys;
    std::size_t full = cnd.find(std::string(" ** ") + sys, half + 1);
    ASSERT_NE(full, std::string::npos) << sys;
    EXPECT_NE(cnd.substr(half, 60).find("MAX. VOLUME=  300."), std::string::npos) << sys;
    EXPECT_NE(cnd.substr(full, 60).find("MAX. VOLUME=  600."), std::string::npos) << sys;
  }
  EXPECT_GT(cnd.find(" THIS MAY BE THE SOLUTION !!!"), cnd.rfind(" ** ORTHORHOMBIC"));
  EXPECT_NE(cnd.find(" END OF INDEXING CALCULATIONS"), std::string::npos);
}

}  // namespace

namespace {

// The EXPO file of a run whose settings ask for it: the Laue group on an
// empty answer, the typed cell content, the wavelength of the input header.
TEST_F(MarlowCases, ExpoInputFile) {
  write_file("in.dat", job("CHOICE=3,END*"));
  write_file("marlow90.ini", "create_PCR_input_file=y\ncreate_CRY_input_file=y\ncreate_EXPO_input_file=y\nstructure=pbso4\n");
  auto r = run_marlow({"in.dat"}, "1\n\nPb4 S4 O16\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  auto expo = lines_of(read_file("in_expo.in"));
  const std::vector<std::string> want = {"%struct  pbso4", "%job     pbso4", "%init", "%data", "   cont  Pb4 S4 O16",
                                         "   wave   1.540598", "", "   space P m m m", "   ref2  expo.hkl", "%continue"};
  ASSERT_EQ(expo.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (i == 6) continue;  // the cell, below
    EXPECT_EQ(expo[i], want[i]);
  }
  EXPECT_EQ(expo[6].substr(0, 9), "   cell  ");
  auto cell = numbers_after(expo[6], "cell");
  ASSERT_EQ(cell.size(), 6u);
  const double known[6] = {8.482, 6.959, 5.398, 90, 90, 90};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], known[i], 0.01);
  std::string ini = read_file("marlow90.ini");
  EXPECT_NE(ini.find("create_expo_input_file=y\nspace_group=P m m m\nstructure=pbso4\ncell_content=Pb4 S4 O16"),
            std::string::npos)
      << ini;
}

// The background file is named from a "." of the file part only: a dotted
// folder with a file name without "." gives no background file, so the
// lines' own intensities stand.
TEST_F(MarlowCases, BackgroundNameTakesTheDotOfTheFileName) {
  fs::create_directory("dir.v1");
  write_file("dir.v1/plain", job("CHOICE=3,END*"));
  write_file("dir_background.xy", "10 1\n20 2\n30 3\n");
  auto r = run_marlow({"dir.v1/plain"}, "y\n1\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  auto pcr = lines_of(read_file("dir.v1/plain_marlow.pcr"));
  EXPECT_EQ(pcr[2].substr(0, 16), "   0   5   1  22");
}

}  // namespace

namespace {

// No solution after the monoclinic stage: the difference table, worked out
// by hand for T = 1000, 2300, 3300 (x 1e-5): list 3300, 1000, 2300, 2300,
// 1300, 1000; each 1000 and 2300 has one partner, the others none; the column
// is the first c with (2/3)^c * 3300 <= D.
TEST_F(MarlowCases, DifferenceAnalysisWhenNothingIsAccepted) {
  write_file("d3.dat", "Differences\n0.0100\n0.0230\n0.0330\n\nCHOICE=0,IDIV=0,IQ=3,MERIT=9999,MONO=100,END*\n");
  auto r = run_marlow({"d3.dat"}, "n\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  auto out = lines_of(read_file("d3.out"));
  auto at = std::find(out.begin(), out.end(), "   NR MULT. DIFF.TABLE");
  ASSERT_NE(at, out.end());
  struct Row {
    int mult, column;
    const char* value;
  };
  const Row rows[] = {{1, 3, "0.010000"}, {1, 1, "0.023000"}, {1, 1, "0.023000"},
                      {1, 3, "0.010000"}, {0, 1, "0.033000"}, {0, 3, "0.013000"}};
  for (int i = 0; i < 6; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%5d%5d", i + 1, rows[i].mult);
    std::string want = std::string(head) + std::string(std::size_t(9 * (10 - rows[i].column)), ' ') + " " + rows[i].value;
    EXPECT_EQ(*(at + 1 + i), want);
  }
  EXPECT_EQ(*(at + 7), "  NO SOLUTION ACCEPTED.....THINK!");
  EXPECT_NE(r.screen.find("  NO SOLUTION ACCEPTED.....THINK!"), std::string::npos);
}

}  // namespace

namespace {

// Without a settings file the run writes one in the suite folder named by
// ONDREL; a settings file in the working folder is used before the suite's.
TEST_F(MarlowCases, SettingsFileInTheSuiteFolder) {
  fs::create_directory("suite");
  setenv("ONDREL", (fs::current_path() / "suite").c_str(), 1);
  write_file("in.dat", job("CHOICE=3,END*"));
  auto r = run_marlow({"in.dat"}, "y\n1\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists("marlow90.ini"));
  EXPECT_EQ(read_file("suite/marlow90.ini"),
            "! Setting file for MARLOW90 (Linux/Windows console)\n \n[ONDREL]\ncreate_PCR_input_file=y\n \n[CRYSFIRE]\n"
            "create_CRY_input_file=y\n[EXPO]\ncreate_expo_input_file=n\n!space_group=P 21 21 21\n!structure=struct\n"
            "!cell_content=C4 H9 O6 N1\n");
  // the working folder's file wins: no Crysfire file, and it is the one written back
  write_file("marlow90.ini", "create_PCR_input_file=n\ncreate_CRY_input_file=n\n");
  fs::remove("in_marlow.cry");
  r = run_marlow({"in.dat"}, "");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists("in_marlow.cry"));
  EXPECT_NE(read_file("marlow90.ini").find("create_CRY_input_file=n"), std::string::npos);
  EXPECT_NE(read_file("suite/marlow90.ini").find("create_CRY_input_file=y"), std::string::npos);
  unsetenv("ONDREL");
}

}  // namespace

namespace {

// With LIST the triclinic hits are listed in the run summary: the zone test's
// "K=" lines first, then the trials' "TRICL. K=" lines, each with a cell the
// conversion accepted.
TEST_F(MarlowCases, TriclinicZoneTestAndTrialsListTheirHits) {
  std::string text = read_file(data_file("triclinic.dat"));
  text.replace(text.find("TRIC=1,"), 7, "TRIC=1,LIST=1,");
  write_file("t.dat", text);
  auto r = run_marlow({"t.dat"}, "n\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  std::string sum = read_file("Marlow90_Summary.sum");
  std::size_t zone = sum.find(" TRICLINIC DOMINANT ZONE TEST");
  ASSERT_NE(zone, std::string::npos);
  std::size_t first_zone_hit = sum.find("\nK=", zone), first_trial = sum.find("\nTRICL. K=", zone);
  ASSERT_NE(first_zone_hit, std::string::npos);
  ASSERT_NE(first_trial, std::string::npos);
  EXPECT_LT(first_zone_hit, first_trial);
  auto v = numbers_after(sum.substr(first_trial), "VOLYM=");
  ASSERT_FALSE(v.empty());
  EXPECT_LE(v[0], 300.0);  // within VOL
  EXPECT_NE(read_file("t.cnd").find(" END OF INDEXING CALCULATIONS"), std::string::npos);
}

}  // namespace

namespace {

// With OMIT the tetragonal pattern is found as an orthorhombic form whose two
// equal parameters turn it tetragonal before the confirmation.  (The NaCl
// lines are too few for this: four test lines index a small orthorhombic
// subcell.)
TEST_F(MarlowCases, OrthorhombicFormTurnsTetragonal) {
  struct Case {
    const char* file;
    const char* message;
    const char* advice;
  };
  const Case cases[] = {{"rutile.dat", " TEST OF TETRAGONAL SYMMETRY", " SET KS=0 AND THS=0 TO CHECK THE SOLUTION...."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = read_file(data_file(c.file));
    text.replace(text.find("CHOICE=3,"), 9, "CHOICE=3,OMIT=1,");
    write_file("o.dat", text);
    auto r = run_marlow({"o.dat"}, "n\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    std::string out = read_file("o.out");
    std::size_t m = out.find(c.message);
    ASSERT_NE(m, std::string::npos);
    EXPECT_LT(m, out.find(" THIS MAY BE THE SOLUTION !!!"));
    EXPECT_NE(out.find(c.advice), std::string::npos);
  }
}

}  // namespace

// The NaCl job with lines changed as a mistyped or damaged file has them:
// the run stops at once with the line, a non-zero status and no result
// files; a wave line of zeros (other radiations) is still read.
TEST_F(MarlowCases, ValuesOutOfBoundsStopWithTheFileAndLine) {
  struct Case {
    std::vector<std::pair<int, std::string>> changes;
    int line;
    std::string message;
  };
  const std::string outside = " ! AN OBSERVED LINE LIES OUTSIDE 0-180 DEGREES 2THETA";
  const Case cases[] = {
      {{{13, "99999999"}, {15, "CHOICE=100000,END*"}}, 5, outside},  // Q units: line 5 is already beyond reach
      {{{13, "99999999"}}, 13, outside},
      {{{13, "190.0"}}, 13, outside},
      {{{13, "95.0"}, {15, "CHOICE=2,END*"}}, 13, outside},  // theta of 95 degrees

      {{{13, "inf"}}, 13, outside},
      {{{5, "0.00001"}, {15, "CHOICE=4,END*"}}, 5, outside},  // a d spacing beyond the wavelength's reach
      {{{3, "! WAVE: 1.54060 -2147483648 0.5"}}, 3, ""},
      {{{3, "! WAVE: nan 1.54060 0.5"}}, 3, ""},
      {{{3, "! WAVE: 1.54060 1.54060 inf"}}, 3, ""},
      {{{15, "CHOICE=3,WAVE=0.0,END*"}}, 15, " ! KEYWORD WAVE=0.0 IS OUT OF ITS RANGE !"},
      {{{15, "CHOICE=3,CEM=99999999.,END*"}}, 15, " ! KEYWORD CEM=99999999. IS OUT OF ITS RANGE !"},
      {{{15, "CHOICE=3,VOL=999999999,END*"}}, 15, " ! KEYWORD VOL=999999999 IS OUT OF ITS RANGE !"},
      {{{15, "CHOICE=3,USE=500,END*"}}, 15, " ! KEYWORD USE=500 IS OUT OF ITS RANGE !"},
      // intensities that the control file cannot hold
      {{{8, "   54.0771      0.10     inf"}}, 8, " ! AN OBSERVED INTENSITY IS NOT A NUMBER WITHIN +-1E7 !"},
      {{{8, "   54.0771      0.10     nan"}}, 8, " ! AN OBSERVED INTENSITY IS NOT A NUMBER WITHIN +-1E7 !"},
      {{{8, "   54.0771      0.10     1e30"}}, 8, " ! AN OBSERVED INTENSITY IS NOT A NUMBER WITHIN +-1E7 !"},
      {{{8, "   54.0771      0.10     1e39"}}, 8, " ! AN OBSERVED INTENSITY IS NOT A NUMBER WITHIN +-1E7 !"},
      // a position with a word glued to it, the last line or one before others
      {{{13, "   90.0000abc      0.10     100.0"}}, 13, " ! AN OBSERVED POSITION IS NOT A NUMBER !"},
      {{{8, "   54.0771abc"}}, 8, " ! AN OBSERVED POSITION IS NOT A NUMBER !"},
      // a character pasted into or beside a number: split at blanks, the
      // intensity or the error became the mark, or the list ended before
      // the line and the lines after it were lost
      {{{8, "   54.0771      0.10\xc2\xa0   100.0"}}, 8,
       " => file nacl.dat, line 8: a pasted character U+00A0 (no-break space) in the numbers '0.10<U+00A0>'"},
      {{{8, "   54.0771      0.10\xe2\x80\x89" "100.0"}}, 8,
       " => file nacl.dat, line 8: a pasted character U+2009 (thin space)"},
      {{{8, "   54.0771      0.10 \xc3\x85    100.0"}}, 8,
       " => file nacl.dat, line 8: a pasted character U+00C5 (letter A with ring) after the number '0.10'"},
      {{{13, "\xc2\xa0" "84.3619"}}, 13, " => file nacl.dat, line 13: a pasted character U+00A0 (no-break space)"},
      {{{8, "   54.0\xad" "771"}}, 8, " => file nacl.dat, line 8: a pasted character U+00AD (soft hyphen)"},
      {{{8, "   54.O771"}}, 8, " => file nacl.dat, line 8: a letter O for a zero in the number '54.O771'"},
  };
  copy_data("nacl.dat");
  const std::string base = read_file("nacl.dat");
  for (const Case& c : cases) {
    std::string text = base;
    for (const auto& [n, line] : c.changes) text = brtl_test::with_line(text, n, line);
    SCOPED_TRACE(text);
    write_file("nacl.dat", text);
    for (const char* f : {"nacl_marlow.cry", "nacl_marlow.pcr", "nacl.out"}) fs::remove(f);
    auto r = run_marlow({"nacl.dat"}, "n\n");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.status == 124, false) << "no end within the time limit";
    const std::string at = " ! ERROR READING THE nacl.dat FILE AT LINE " + std::string(c.line < 10 ? " " : "") +
                           std::to_string(c.line) + "!";
    EXPECT_NE(r.screen.find(at), std::string::npos) << r.screen;
    if (!c.message.empty()) { EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen; }
    EXPECT_FALSE(fs::exists("nacl_marlow.cry"));
    EXPECT_FALSE(fs::exists("nacl_marlow.pcr"));
    EXPECT_EQ(read_file("nacl.out").find("CUBIC"), std::string::npos);
  }
  write_file("nacl.dat", brtl_test::with_line(base, 3, "! WAVE: 0.0 0.0 0.0"));
  auto r = run_marlow({"nacl.dat"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.screen;
}

// Every bound at its edge, as the README gives it, is taken: the run ends
// with status 0 and no refusal (an intensity of 1e7, which fits the F13.3
// field, was refused as outside +-1E7).
TEST_F(MarlowCases, ValuesAtTheirBoundsAreTaken) {
  const std::vector<std::pair<int, std::string>> cases = {
      {8, "   54.0771      0.10     1e7"},
      {8, "   54.0771      0.10     -1e7"},
      {3, "! WAVE: 100 100 1000"},
      {3, "! WAVE: 0 0 0"},
      {15, "CHOICE=3,WAVE=100.,END*"},
      {15, "CHOICE=3,CEM=1000.,END*"},
      {15, "CHOICE=3,VOL=1000000.,END*"},
      {15, "CHOICE=3,VOL=-1000000.,END*"},
      {15, "CHOICE=3,USE=100,IQ=100,END*"},
      {15, "CHOICE=3,USE=-100,IQ=-100,END*"},
      // Integer keywords given as reals are cut toward zero, then judged:
      // USE=100.5 is USE=100 (it was refused as beyond 100).
      {15, "CHOICE=3,USE=100.5,IQ=-100.9,END*"},
  };
  copy_data("nacl.dat");
  const std::string base = read_file("nacl.dat");
  for (const auto& [n, line] : cases) {
    SCOPED_TRACE(line);
    write_file("nacl.dat", brtl_test::with_line(base, n, line));
    auto r = run_marlow({"nacl.dat"}, "y\n1\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find(" ! ERROR"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("OUT OF ITS RANGE"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos) << r.screen;
  }
}

// The index limits of the base lines (KH ... KS, THH ... THS, OH1 ... OS3,
// MH1 ... MS4) feed the trial loops, whose work grows as the cube of a
// limit: each is taken from 0 to 99, as the keyword takes it (a real cut
// toward zero), and listed with the trials of its system; a value past 99
// or below 0 stops the run at its card before any trial (KH=KK=KL=100000
// ran for minutes, and a value near 10^9 overflowed h+k+l and h^2).  The
// NaCl job stops at the cubic trials, the PbSO4 job goes through the
// uniaxial ones to the orthorhombic, the cimetidine job (without its (020)
// search and zone test) to the monoclinic base-line sets.
TEST_F(MarlowCases, IndexLimitsOfTheBaseLinesAreBoundedAndListed) {
  const std::string nacl = read_file(data_file("nacl.dat"));
  const std::string pbso4 = read_file(data_file("pbso4.dat"));
  std::string cime = read_file(data_file("cimetidine.dat"));
  cime.replace(cime.find("MONO=125,"), 9, "MONO=-125,SHORT=0,");
  struct Case {
    const std::string& job;
    std::string cards;   // put on cards of their own before the job's cards
    std::string shown;   // a listing line of an accepted run, or the refusal
  };
  const std::string one = " BASE LINE ONE.(HKL)-MAX=";
  const Case cases[] = {
      {nacl, "", one + "    4    4    4 MAX H+K+L=    6"},
      {nacl, "KH=99,KK=99,KL=99,KS=99", one + "   99   99   99 MAX H+K+L=   99"},
      {nacl, "KH=99.9,KS=0", one + "   99    4    4 MAX H+K+L=    0"},
      {nacl, "KH=100000,KK=100000,KL=100000", " ! KEYWORD KH=100000 IS OUT OF ITS RANGE !"},
      {nacl, "KS=100", " ! KEYWORD KS=100 IS OUT OF ITS RANGE !"},
      {nacl, "KK=999999999", " ! KEYWORD KK=999999999 IS OUT OF ITS RANGE !"},
      {nacl, "KL=-1", " ! KEYWORD KL=-1 IS OUT OF ITS RANGE !"},

      {pbso4, "",
       " ** TETRAGONAL TEST **************** MAX. VOLUME=  600.\n SELECTED BASE LINES (1,2) (1,3) (2,3)\n" + one +
           "    4    4    4 MAX H+K+L=    4"},
      {pbso4, "THH=99,THK=99,THL=99", one + "   99   99   99 MAX H+K+L=    4"},
      {pbso4, "THS=99", one + "    4    4    4 MAX H+K+L=   99"},
      {pbso4, "THK=100", " ! KEYWORD THK=100 IS OUT OF ITS RANGE !"},
      {pbso4, "THS=-1", " ! KEYWORD THS=-1 IS OUT OF ITS RANGE !"},

      {pbso4, "", " BASE LINE THREE.(HKL)-MAX=    2    2    2 MAX H+K+L=    4"},
      {pbso4, "OH1=99,OK1=99,OL1=99,OH2=99,OK2=99,OL2=99,\nOH3=99,OK3=99,OL3=99",
       " BASE LINE THREE.(HKL)-MAX=   99   99   99 MAX H+K+L=    4"},
      {pbso4, "OS1=99,OS2=99,OS3=99", " BASE LINE THREE.(HKL)-MAX=    2    2    2 MAX H+K+L=   99"},
      {pbso4, "OL3=100.", " ! KEYWORD OL3=100. IS OUT OF ITS RANGE !"},
      {pbso4, "OS1=-1", " ! KEYWORD OS1=-1 IS OUT OF ITS RANGE !"},

      {cime, "", " BASE LINE FOUR.(HKL)-MAX=    2    2    2 MAX H+K+L=    4"},
      {cime, "MH1=99,MK1=99,ML1=99,MH2=99,MK2=99,ML2=99,\nMH3=99,MK3=99,ML3=99,MH4=99,MK4=99,ML4=99",
       " BASE LINE FOUR.(HKL)-MAX=   99   99   99 MAX H+K+L=    4"},
      {cime, "MS1=99,MS2=99,MS3=99,MS4=99", " BASE LINE FOUR.(HKL)-MAX=    2    2    2 MAX H+K+L=   99"},
      {cime, "MK2=100", " ! KEYWORD MK2=100 IS OUT OF ITS RANGE !"},
      {cime, "MS4=-1", " ! KEYWORD MS4=-1 IS OUT OF ITS RANGE !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    std::string text = c.job;
    const std::size_t at = text.rfind("CHOICE=3,");
    if (!c.cards.empty()) text.insert(at, c.cards + ",\n");
    write_file("limits.dat", text);
    fs::remove("limits.out");
    auto r = run_marlow({"limits.dat"}, "n\n");
    ASSERT_NE(r.status, 124) << "no end within the time limit";
    if (c.shown.rfind(" ! KEYWORD", 0) == 0) {
      // the refused keyword is on the first card put in
      const auto card = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n');
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.screen.find(c.shown), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find(" ! ERROR READING THE limits.dat FILE AT LINE " + std::to_string(card) + "!"),
                std::string::npos)
          << r.screen;
      EXPECT_EQ(read_file("limits.out").find("TEST ****"), std::string::npos);
    } else {
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_EQ(r.screen.find("OUT OF ITS RANGE"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos) << r.screen;
      EXPECT_NE(read_file("limits.out").find(c.shown + "\n"), std::string::npos) << read_file("limits.out");
    }
  }
}

// Resolution values, background points and typed U, V, W that are not
// finite go into no control file: a resolution file's line is named and the
// run ends with status 1; a background line is skipped with its number; a
// typed answer is not taken (no control file, as for an unreadable one).
TEST_F(MarlowCases, ExportValuesThatAreNotFiniteAreRefused) {
  const std::string no_instrument = " => WARNING: no instrument was chosen: no PCR file is created\n";
  const std::string irf = "title\nJOBT xrays\nWAVE 1.5406 1.5444 0.5\nPROF 7 0.1 0.2 0.3\n 0.01 -0.01 0.01 0 0 0\n";
  struct Case {
    const char* what;
    std::string file, text;  // a file written beside the job
    std::string typed;
    int status;
    bool pcr;             // a control file is written
    std::string message;  // on the screen
  };
  const Case cases[] = {
      {"inf in the IRF's WAVE line", "inst.irf", brtl_test::with_line(irf, 3, "WAVE 1.5406 inf 0.5"),
       "y\n9\ninst.irf\n", 1, false, " ! ERROR READING THE inst.irf FILE AT LINE  3!"},
      {"nan in the IRF's resolution line", "inst.irf", brtl_test::with_line(irf, 5, " 0.01 nan 0.01 0 0 0"),
       "y\n9\ninst.irf\n", 1, false, " ! ERROR READING THE inst.irf FILE AT LINE  5!"},
      {"a word glued to the IRF's wavelength", "inst.irf", brtl_test::with_line(irf, 3, "WAVE 1.5406abc 1.5444 0.5"),
       "y\n9\ninst.irf\n", 1, false, " ! ERROR READING THE inst.irf FILE AT LINE  3!"},
      {"a word glued to the IRF's detector value", "inst.irf", brtl_test::with_line(irf, 2, "GEOM psd 0.5abc"),
       "y\n9\ninst.irf\n", 1, false, " ! ERROR READING THE inst.irf FILE AT LINE  2!"},
      // Beyond their meaning: a wavelength of 1e5 A, a diffraction angle
      // beyond 180 degrees.
      {"a wavelength beyond 100 A in the IRF", "inst.irf", brtl_test::with_line(irf, 3, "WAVE 1e5 1.5444 0.5"),
       "y\n9\ninst.irf\n", 1, false, " ! ERROR READING THE inst.irf FILE AT LINE  3!"},
      {"a two-theta range beyond 180 degrees", "inst.irf",
       brtl_test::with_line(irf, 3, "WAVE 1.5406 1.5444 0.5\nTHRG 10.0 0.02 1e30"), "y\n9\ninst.irf\n", 1, false,
       " ! ERROR READING THE inst.irf FILE AT LINE  4!"},
      // Values of no bound of their own are written whole in the control
      // file, which the refinement reads in free format.
      {"wide asymmetry, profile and detector values", "inst.irf",
       brtl_test::with_line(irf, 3, "WAVE 1.5406 1.5444 0.5\nGEOM psd 123456.5\nASYM 1000.0 -99999 30.0"),
       "y\n9\ninst.irf\n", 0, true, "in_marlow.pcr"},
      {"a wide profile number", "inst.irf", brtl_test::with_line(irf, 4, "PROF 99999 0.1 0.2 0.3"),
       "y\n9\ninst.irf\n", 0, true, "in_marlow.pcr"},
      {"nan in the background points", "in_background.xy", "10.0 120.5\n50.0 nan\n90.0 55.5\n", "y\n1\n", 0, true,
       " => WARNING: file in_background.xy, line 2: no finite position and intensity: the point is ignored"},
      // a character pasted from a document: the point was skipped without
      // the reason, in words that did not say a value was left out
      {"a no-break space in the background points", "in_background.xy", "10.0 120.5\n50.0\xC2\xA0" "80.25\n90.0 55.5\n",
       "y\n1\n", 0, true, " => WARNING: file in_background.xy, line 2: a pasted character U+00A0 (no-break space)"},
      {"a degree sign after a background position", "in_background.xy", "10.0 120.5\n50.0\xC2\xB0 80.25\n90.0 55.5\n",
       "y\n1\n", 0, true, " => WARNING: file in_background.xy, line 2: a pasted character U+00B0 (degree sign)"},
      // Answers that choose no instrument end the export, and say so.
      {"typed U, V, W", "", "", "y\n3\n0.01,inf,0.03\n", 0, false, no_instrument},
      {"typed U, V, W with a word glued", "", "", "y\n3\n0.01abc,-0.02,0.03\n", 0, false, no_instrument},
      {"an option with a word glued", "", "", "y\n3abc\n", 0, false, no_instrument},
      {"an option beyond the menu", "", "", "y\n12\n", 0, false, no_instrument},
      // One number an answer: "3 4" chose 3, a fourth number after U, V, W
      // was passed over, and a W cut at the 16th character read as 0.
      {"an option followed by a number", "", "", "y\n3 4\n", 0, false, no_instrument},
      {"four numbers for U, V, W", "", "", "y\n3\n0.1 0.2 0.3 0.4\n", 0, false, no_instrument},
      {"U, V, W past 16 characters", "", "", "y\n3\n0.0123 -0.0045 0.0067\n", 0, false, no_instrument},
      {"U, V, W within 16 characters", "", "", "y\n3\n0.01,-0.04,0.06\n", 0, true, "in_marlow.pcr"},
      {"an option and a comment", "", "", "y\n1 conventional\n", 0, true, "in_marlow.pcr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_file("in.dat", job("CHOICE=3,END*"));
    if (!c.file.empty()) write_file(c.file, c.text);
    auto r = run_marlow({"in.dat"}, c.typed);
    EXPECT_EQ(r.status, c.status) << r.screen;
    EXPECT_EQ(fs::exists("in_marlow.pcr"), c.pcr) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    if (c.pcr) { EXPECT_EQ(read_file("in_marlow.pcr").find("NaN"), std::string::npos); }
    if (c.pcr) { EXPECT_EQ(read_file("in_marlow.pcr").find("**"), std::string::npos) << read_file("in_marlow.pcr"); }
  }
}

// A settings file that names a resolution file without its resolution line
// writes no control file, and every run says so.
TEST_F(MarlowCases, ResolutionFileWithoutItsResolutionLineIsReportedAtEachRun) {
  write_file("in.dat", job("CHOICE=3,END*"));
  write_file("marlow90.ini", "[ONDREL]\ncreate_PCR_input_file=y\nIRF_file=inst.irf\n[CRYSFIRE]\ncreate_CRY_input_file=n\n");
  write_file("inst.irf", "title\nJOBT     neutrons\nWAVE 1.594 1.594 0.0\nPROF 7 0.1 0.2 0.3\n");
  for (int run = 0; run < 2; ++run) {
    auto r = run_marlow({"in.dat"}, "");
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" => WARNING: the IRF file inst.irf named in marlow90.ini has no resolution line: no PCR "
                            "file is created\n"),
              std::string::npos)
        << r.screen;
    EXPECT_FALSE(fs::exists("in_marlow.pcr"));
    EXPECT_NE(read_file("marlow90.ini").find("IRF_file=inst.irf"), std::string::npos);
  }
}

// An output that cannot be opened (a folder of its name) is named; one that
// takes no byte (a device, as a full disk) makes the status 1, also the
// listing and the refinement file that the run reads back (it read the
// device's zeros without end).
TEST_F(MarlowCases, OutputsThatCannotBeOpenedOrWritten) {
  // (the settings, the CRY file and the cell summary that could not be
  // created ended with status 0)
  for (const std::string out : {"nacl.out", "nacl.cnd", "marlow90.ini", "nacl_marlow.cry", "nacl_marlow_cell.sum"}) {
    SCOPED_TRACE(out);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_file("nacl.dat", job("CHOICE=3,END*"));
    fs::create_directory(out);
    brtl_test::RunOutput r = run_marlow({"nacl.dat"}, "n\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    // With the system's reason where the output could not be made (the
    // settings file in a folder's place is refused before any open).
    EXPECT_NE(r.screen.find(" ! ERROR OPENING THE " + out + " FILE" + (out == "marlow90.ini" ? "" : ": Is a directory") +
                            " !"),
              std::string::npos)
        << r.screen;
    fs::remove(out);
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    r = run_marlow({"nacl.dat"}, "n\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    // The run's last line with the reason: the device's, or the refusal of
    // a settings file that is no file (it named the file alone).
    const std::string reason = out == "marlow90.ini" ? brtl::units::input_refusal(out) : "No space left on device";
    EXPECT_NE(r.screen.find(" => Error writing file " + out + ": " + reason + "\n"), std::string::npos) << r.screen;
    EXPECT_TRUE(fs::is_character_file(out));
    // The settings file is written last: every result is in place then.
    const bool results_written = out == "marlow90.ini";
    EXPECT_EQ(r.screen.find(" => MARLOW90 ended in error: its results are not all written") == std::string::npos,
              results_written)
        << r.screen;
    EXPECT_EQ(r.screen.find(" => MARLOW90 ended in error: its results are written, its set-up is not remembered") !=
                  std::string::npos,
              results_written)
        << r.screen;
  }
}

// The files written after a refinement's choice of instrument (the PCR and
// EXPO files) and the CRY file and cell summary, on a full disk: the run's
// error at its end, and never "file has been created" before it (the CRY,
// EXPO and summary files were announced after a close that failed).
TEST_F(MarlowCases, AFileThatCouldNotBeWrittenIsNotAnnouncedAsCreated) {
  for (const std::string out : {"nacl_marlow.pcr", "nacl_expo.in", "nacl_marlow.cry", "nacl_marlow_cell.sum"}) {
    SCOPED_TRACE(out);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_file("nacl.dat", job("CHOICE=3,END*"));
    write_file("marlow90.ini", "create_PCR_input_file=y\ncreate_CRY_input_file=y\ncreate_EXPO_input_file=y\n");
    ASSERT_EQ(run_marlow({"nacl.dat"}, "1\n").status, 0);
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "nacl.dat" && e.path().filename() != "marlow90.ini") fs::remove_all(e.path());
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    const brtl_test::RunOutput r = run_marlow({"nacl.dat"}, "1\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => Error writing file " + out), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(" => " + out + " file has been created"), std::string::npos) << r.screen;
    // (the other files of the run are written and announced)
    for (const std::string other : {"nacl_marlow.pcr", "nacl_marlow.cry", "nacl_marlow_cell.sum"})
      if (other != out) EXPECT_NE(r.screen.find(" => " + other + " file has been created"), std::string::npos) << other;
    EXPECT_TRUE(fs::is_character_file(out));
  }
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST_F(MarlowCases, FilesThatCannotBeWrittenEndWithAnErrorStatus) {
  write_file("nacl.dat", job("CHOICE=3,END*"));
  ASSERT_EQ(run_marlow({"nacl.dat"}, "n\n").status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({MARLOW90_EXE, "nacl.dat"}, "n\n", 2048), 1);
}

// A FIFO in the place of the settings file is neither read nor written
// (either open would wait for the other end): said, and status 1.
TEST_F(MarlowCases, ASettingsFileThatIsAFifoIsRefusedWithoutWaiting) {
  write_file("nacl.dat", job("CHOICE=3,END*"));
  ASSERT_EQ(::mkfifo("marlow90.ini", 0600), 0);
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const brtl_test::RunOutput r = run_marlow({"nacl.dat"}, "n\n");
  brtl_test::run_time_limit_seconds = limit;
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" The file marlow90.ini is a FIFO, not a file\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(" ! ERROR OPENING THE marlow90.ini FILE !"), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::is_fifo("marlow90.ini"));
}

// An IRF file typed at the instrument menu that is no file to read is told
// as what it is; the run goes on without a control file and says so.
TEST_F(MarlowCases, ATypedResolutionFileThatIsNoFileIsToldAsWhatItIs) {
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  fs::create_symlink("gone/p.irf", "gone.irf");
  ASSERT_EQ(::mkfifo("pipe.irf", 0600), 0);
  for (const auto& [name, what] : {std::pair{"gone.irf", " is a link to a file that does not exist"},
                                   {"pipe.irf", " is a FIFO, not a file"}}) {
    SCOPED_TRACE(name);
    write_file("in.dat", job("CHOICE=3,END*"));
    write_file("marlow90.ini", "create_PCR_input_file=y\ncreate_CRY_input_file=n\n");
    const brtl_test::RunOutput r = run_marlow({"in.dat"}, std::string("9\n") + name + "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(std::string(" Error opening file: ") + name + " (The file " + name + what + ")\n"),
              std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find(" => WARNING: no instrument was chosen: no PCR file is created"), std::string::npos)
        << r.screen;
    EXPECT_FALSE(fs::exists("in_marlow.pcr"));
  }
  brtl_test::run_time_limit_seconds = limit;
}

// The job file given as a FIFO (nothing feeds it), a folder or a link that
// loops: refused before it is opened, told as what it is, status 1.
TEST_F(MarlowCases, AJobThatIsNoFileIsToldAsWhatItIs) {
  ASSERT_EQ(::mkfifo("pipe.dat", 0600), 0);
  fs::create_directory("folder.dat");
  fs::create_symlink("loop.dat", "loop.dat");
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  for (const auto& [name, what] : {std::pair{"pipe.dat", " is a FIFO, not a file"},
                                   {"folder.dat", " is a folder, not a file"},
                                   {"loop.dat", " is a link that loops"}}) {
    const brtl_test::RunOutput r = run_marlow({name}, "n\n");
    EXPECT_EQ(r.status, 1) << name << r.screen;
    EXPECT_NE(r.screen.find(std::string("ERROR OPENING MARLOW INPUT FILE: ") + name), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(std::string(" The file ") + name + what + "\n"), std::string::npos) << r.screen;
  }
  brtl_test::run_time_limit_seconds = limit;
}

namespace {

// Runs each case of a table in a folder of its own under the test's folder.
template <class F>
void in_folder_of_case(const std::string& name, F&& body) {
  const fs::path here = fs::current_path();
  const fs::path dir = here / name;
  fs::create_directories(dir);
  fs::current_path(dir);
  body();
  fs::current_path(here);
}

// A resolution file named in the settings that stands there but cannot be
// read (a link that leads nowhere or loops, a FIFO, a folder) is told as what
// it is, gives no control file and status 1; the settings keep naming it (the
// user may mend the link), and the other outputs still come.
TEST_F(MarlowCases, AResolutionFileThatCannotBeReadIsToldAndStaysInTheSettings) {
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const std::pair<const char*, const char*> kinds[] = {{"dangling", " is a link to a file that does not exist"},
                                                       {"loop", " is a link that loops"},
                                                       {"fifo", " is a FIFO, not a file"},
                                                       {"folder", " is a folder, not a file"}};
  for (const auto& entry : kinds) {
    // (plain names: a lambda of clang 14 takes no structured binding)
    const char* const kind = entry.first;
    const char* const what = entry.second;
    SCOPED_TRACE(kind);
    in_folder_of_case(std::string("irf_") + kind, [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini",
                 "[ONDREL]\ncreate_PCR_input_file=y\nIRF_file=inst.irf\n[CRYSFIRE]\ncreate_CRY_input_file=y\n");
      const std::string k = kind;
      if (k == "dangling") fs::create_symlink("gone/inst.irf", "inst.irf");
      else if (k == "loop") fs::create_symlink("inst.irf", "inst.irf");
      else if (k == "fifo") ASSERT_EQ(::mkfifo("inst.irf", 0600), 0);
      else fs::create_directory("inst.irf");
      const brtl_test::RunOutput r = run_marlow({"in.dat"}, "1\n");
      EXPECT_EQ(r.status, 1) << r.screen;
      EXPECT_NE(r.screen.find(std::string(" ! The file inst.irf") + what + ": it is not read, no PCR file is created !"),
                std::string::npos)
          << r.screen;
      EXPECT_FALSE(fs::exists("in_marlow.pcr"));
      EXPECT_TRUE(fs::exists("in_marlow.cry"));
      EXPECT_NE(read_file("marlow90.ini").find("IRF_file=inst.irf\n"), std::string::npos) << read_file("marlow90.ini");
    });
  }
  brtl_test::run_time_limit_seconds = limit;
}

// A settings file in the layout the program writes comes back byte for
// byte from a run that does not change it: values in capitals stay so (they
// came back as "p m m m" and "pb 4 s 4 o 16"), and an IRF file named in
// mixed case is found (its lower-cased name is no file here, so the menu was
// shown and the IRF line lost).
TEST_F(MarlowCases, SettingsFileValuesKeepTheirCase) {
  write_file("Inst.irf", "title\nJOBT     neutrons\nWAVE 1.594 1.594 0.0\nPROF 7 0.1 0.2 0.3\n 0.1 -0.2 0.3 0.0 0.0 0.0\n");
  const std::string ini =
      "! Setting file for MARLOW90 (Linux/Windows console)\n \n[ONDREL]\ncreate_PCR_input_file=y\n"
      "IRF_file=Inst.irf\n \n[CRYSFIRE]\ncreate_CRY_input_file=n\n[EXPO]\ncreate_expo_input_file=y\n"
      "space_group=P m m m\nstructure=PbSO4\ncell_content=Pb 4 S 4 O 16\n";
  write_file("in.dat", job("CHOICE=3,END*"));
  write_file("marlow90.ini", ini);
  const auto r = run_marlow({"in.dat"}, "\nPb 4 S 4 O 16\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("marlow90.ini"), ini);
  EXPECT_EQ(r.screen.find("Select the option"), std::string::npos) << r.screen;
  ASSERT_TRUE(fs::exists("in_marlow.pcr")) << r.screen;
  EXPECT_NE(read_file("in_marlow.pcr").find(" 1.594000 1.594000"), std::string::npos);
  EXPECT_NE(read_file("in_expo.in").find("%struct  PbSO4\n"), std::string::npos);
}

// A run that makes no EXPO file (its line says no, or is missing) writes
// back the space group, structure and cell content the settings gave: they
// were replaced by the commented examples, and the user's values were lost.
TEST_F(MarlowCases, SettingsOfTheExpoFileAreKeptWhenNoneIsMade) {
  const std::string values = "space_group=P n m a\nstructure=PbSO4\ncell_content=Pb 4 S 4 O 16\n";
  for (const auto& row :
       {std::tuple<std::string, std::string, std::string>{"no", "create_EXPO_input_file=n\n", "create_expo_input_file=n\n"},
        {"missing", "", "create_expo_input_file=n\n"}}) {
    const std::string& n = std::get<0>(row);  // the case
    const std::string& e = std::get<1>(row);  // its EXPO line
    const std::string& w = std::get<2>(row);  // the line written back
    in_folder_of_case(n, [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", "create_PCR_input_file=n\ncreate_CRY_input_file=n\n" + e + values);
      const auto r = run_marlow({"in.dat"}, "");
      ASSERT_EQ(r.status, 0) << n << "\n" << r.screen;
      EXPECT_FALSE(fs::exists("in_expo.in")) << n;
      const std::string ini = read_file("marlow90.ini");
      EXPECT_NE(ini.find("[EXPO]\n" + w + values), std::string::npos) << n << "\n" << ini;
    });
  }
}

// A settings file with a line that is no text (a NUL byte, before or after
// the keys) is refused with its line, and the run ends before it writes
// anything: it went on with the keys read before that line and rewrote the
// file without the others (the IRF file's name, the EXPO values).
TEST_F(MarlowCases, ASettingsFileThatIsNoTextEndsTheRunAndIsKept) {
  const std::string head = "[ONDREL]\ncreate_PCR_input_file=n\n";
  const std::string tail = "IRF_file=inst.irf\n[CRYSFIRE]\ncreate_CRY_input_file=y\n[EXPO]\n"
                           "create_EXPO_input_file=n\nspace_group=P n m a\n";
  for (const auto& row :
       {std::tuple<std::string, std::string, std::string>{"middle", head + std::string("x\0y\n", 4) + tail, "line 3"},
        {"last", head + tail + std::string("!\0\n", 3), "line 9"}}) {
    const std::string& name = std::get<0>(row);
    const std::string& ini = std::get<1>(row);
    const std::string& line = std::get<2>(row);
    in_folder_of_case(name, [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", ini);
      const auto r = run_marlow({"in.dat"}, "");
      EXPECT_EQ(r.status, 1) << name << "\n" << r.screen;
      EXPECT_NE(r.screen.find("marlow90.ini, " + line + ": a NUL byte"), std::string::npos) << name << "\n" << r.screen;
      EXPECT_EQ(r.screen.find("Normal end"), std::string::npos) << name << "\n" << r.screen;
      EXPECT_EQ(read_file("marlow90.ini"), ini) << name;
      EXPECT_FALSE(fs::exists("in.out")) << name;
      EXPECT_FALSE(fs::exists("in_marlow.cry")) << name;
    });
  }
}

// The EXPO file takes the IRF's wavelength: one of 100 A, which the IRF
// reader takes, filled the F9.6 field with asterisks, so that the run ended
// with status 1 and no EXPO file.  Shorter ones keep their columns.
TEST_F(MarlowCases, ExpoFileTakesTheIrfWavelengthsOfItsBounds) {
  for (const auto& [given, line] : {std::pair<std::string, std::string>{"1.594", "   wave   1.594000"},
                                    {"10", "   wave  10.000000"},
                                    {"100", "   wave   100.000000"}}) {
    fs::remove("in_expo.in");
    write_file("Inst.irf", "title\nJOBT     neutrons\nWAVE " + given + " " + given +
                               " 0.0\nPROF 7 0.1 0.2 0.3\n 0.1 -0.2 0.3 0.0 0.0 0.0\n");
    write_file("marlow90.ini", "create_PCR_input_file=y\nIRF_file=Inst.irf\ncreate_CRY_input_file=n\n"
                               "create_EXPO_input_file=y\nspace_group=P m m m\nstructure=PbSO4\n");
    write_file("in.dat", job("CHOICE=3,END*"));
    const auto r = run_marlow({"in.dat"}, "\nPb4 S4 O16\n");
    EXPECT_EQ(r.status, 0) << given << "\n" << r.screen;
    const auto expo = lines_of(read_file("in_expo.in"));
    ASSERT_GT(expo.size(), 5u) << given;
    EXPECT_EQ(expo[5], line);
  }
}

// The structure's name (one word of the settings) and the IRF file's name
// are text: a name that holds words read like numbers that are not finite
// ("NaN", "Fe at inf K NaN") goes into the EXPO file and
// the settings file as it was given, and the run ends with status 0 (it
// ended with status 1 and no EXPO file).
TEST_F(MarlowCases, NamesOfNonFiniteWordsAreWrittenAsText) {
  struct Case {
    const char* what;
    std::string settings;
    std::string answers;
    std::string irf;                      // the IRF file written for the run ("": none)
    std::vector<std::string> in_expo;     // lines of the EXPO file ({}: no file)
    std::vector<std::string> in_settings; // lines of the settings file written
  };
  const std::string irf = "title\nJOBT     neutrons\nWAVE 1.594 1.594 0.0\nPROF 7 0.1 0.2 0.3\n 0.1 -0.2 0.3 0.0 0.0 0.0\n";
  const Case cases[] = {
      {"structure's name from the settings",
       "create_PCR_input_file=y\ncreate_CRY_input_file=n\ncreate_EXPO_input_file=y\nstructure=NaN\n",
       "1\n\nPb4 S4 O16\n", "", {"%struct  NaN", "%job     NaN"}, {"structure=NaN"}},
      {"IRF file's name typed", "create_PCR_input_file=y\ncreate_CRY_input_file=n\ncreate_EXPO_input_file=n\n",
       "9\nFe at inf K NaN.irf\n", "Fe at inf K NaN.irf", {}, {"IRF_file=Fe at inf K NaN.irf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in_folder_of_case("free_text_" + std::to_string(&c - cases), [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", c.settings);
      if (!c.irf.empty()) write_file(c.irf, irf);
      const auto r = run_marlow({"in.dat"}, c.answers);
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_EQ(r.screen.find("not finite"), std::string::npos) << r.screen;
      EXPECT_TRUE(fs::exists("in_marlow.pcr")) << r.screen;
      if (!c.in_expo.empty()) {
        ASSERT_TRUE(fs::exists("in_expo.in")) << r.screen;
        const auto expo = lines_of(read_file("in_expo.in"));
        ASSERT_GE(expo.size(), c.in_expo.size());
        for (std::size_t i = 0; i < c.in_expo.size(); ++i) EXPECT_EQ(expo[i], c.in_expo[i]);
      }
      const auto ini = lines_of(read_file("marlow90.ini"));
      for (const std::string& l : c.in_settings)
        EXPECT_NE(std::find(ini.begin(), ini.end(), l), ini.end()) << l;
    });
  }
}

// A settings line whose key holds bytes that are no ASCII text (a Latin-1
// byte, a control byte) names no setting: it was read as a missing key, a
// "yes" became "no" and no .cry or EXPO file came, without a word.  Such a
// line is refused with its file and line before anything is written, the
// old file whole.  A yes/no value that is neither yes nor no is told with
// its file and line and read as no; bytes of another code page in a
// comment or a text value are the user's text and are kept.
TEST_F(MarlowCases, SettingsLinesThatNameNoSettingAreTold) {
  struct Case {
    const char* what;
    std::string ini;
    int status;
    std::string said;  // on the screen
    bool cry_written;
  };
  const std::string ending = "create_PCR_input_file=n\n";
  const Case cases[] = {
      {"a Latin-1 byte in a key", "create_CRY_\xE9input_file=y\n" + ending, 1,
       " ! ERROR READING THE marlow90.ini FILE AT LINE  1!\n", false},
      {"a control byte in a key, after a section line", "[CRYSFIRE]\n" + ending + "create_\x01" "CRY_input_file=y\n", 1,
       " ! ERROR READING THE marlow90.ini FILE AT LINE  3!\n", false},
      {"a yes/no value that is neither", "create_CRY_input_file=1\n" + ending, 0,
       " => WARNING: marlow90.ini, line 1: \"1\" is neither yes nor no: no is used\n", false},
      {"oui, in capitals, after a comment", "! mine\nCREATE_CRY_INPUT_FILE = OUI\n" + ending, 0,
       " => WARNING: marlow90.ini, line 2: \"OUI\" is neither yes nor no: no is used\n", false},
      {"yes and no are no fault", "create_CRY_input_file=Yes\nCREATE_PCR_INPUT_FILE=No\n", 0, "", true},
      {"a Latin-1 byte in a comment and in a text value",
       "! r\xE9glages\ncreate_CRY_input_file=y\ncreate_expo_input_file=n\nstructure=ferrit\xE9\n" + ending, 0, "", true},
      // a file the program wrote, cut in a line or before a section: its
      // output was switched off without a word
      {"a line cut short", "! Setting file for MARLOW90 (Linux/Windows console)\ncreate_CRY_i\n" + ending +
       "create_expo_input_file=n\n", 0,
       " => WARNING: marlow90.ini, line 2: \"create_CRY_i\" is no setting: it is passed over\n", false},
      {"cut before its sections", "! Setting file for MARLOW90 (Linux/Windows console)\n \n[ONDREL]\n" + ending, 0,
       " => WARNING: marlow90.ini has no line create_CRY_input_file: no CRY file is created\n", false},
      {"a mistyped key", "create_CRY_input_file=y\ncreate_PRC_input_file=n\n", 0,
       " => WARNING: marlow90.ini, line 2: \"create_PRC_input_file=n\" is no setting: it is passed over\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in_folder_of_case("settings_" + std::to_string(&c - cases), [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", c.ini);
      const auto r = run_marlow({"in.dat"}, "");
      EXPECT_EQ(r.status, c.status) << r.screen;
      if (!c.said.empty()) EXPECT_NE(r.screen.find(c.said), std::string::npos) << r.screen;
      else EXPECT_EQ(r.screen.find("WARNING"), std::string::npos) << r.screen;
      EXPECT_EQ(fs::exists("in_marlow.cry"), c.cry_written) << r.screen;
      if (c.status != 0) {
        EXPECT_EQ(read_file("marlow90.ini"), c.ini);
        EXPECT_FALSE(fs::exists("in.cnd"));
      }
    });
  }
}

// A typed space group that is no symbol of the tables, or a cell content
// whose count of atoms is no number above 0, was kept as typed ("F d nan m",
// "Pb nan S 4 O 16") in the EXPO file and the settings file.  It is told,
// no EXPO file is made, and the settings keep what they held; the answers
// that can be taken are.
TEST_F(MarlowCases, ExpoAnswersThatCannotGoIntoTheFileAreTold) {
  struct Case {
    const char* what;
    const char* typed;
    std::string said;
    const char* space_group;  // in the EXPO file; nullptr: no file
    const char* cell_content;
  };
  const Case cases[] = {
      {"nan in the symbol", "n\nF d nan m\nPb 4\n", "\"F d nan m\" is no space group symbol", nullptr, nullptr},
      {"inf in the symbol typed at the first question", "P -inf m m\nPb 4\n", "\"P -inf m m\" is no space group symbol",
       nullptr, nullptr},
      {"a word that is no symbol", "n\nLead sulphate\nPb 4\n", "\"Lead sulphate\" is no space group symbol", nullptr,
       nullptr},
      {"nan as a count", "\nPb nan S 4 O 16\n", "\"nan\" of the cell content is no count of atoms", nullptr, nullptr},
      {"inf as a count", "\nPb 4 S -inf O 16\n", "\"-inf\" of the cell content is no count of atoms", nullptr, nullptr},
      {"a count of 0", "\nPb 0\n", "\"0\" of the cell content is no count of atoms", nullptr, nullptr},
      {"a count beyond any cell", "\nPb 1e39\n", "\"1e39\" of the cell content is no count of atoms", nullptr, nullptr},
      {"counts glued to their elements", "\nPbnan S4 O1e39\n", "\"nan\" of the cell content is no count", nullptr, nullptr},
      {"a count glued to a one-letter element", "\nPb4 S4 O1e39\n", "\"1e39\" of the cell content is no count", nullptr,
       nullptr},
      // a count with a character pasted into it was taken as the count
      // of an element "l" or passed over as a formula
      {"a letter l for a one", "\nPb 4 S 4 O l6\n",
       "\"l6\" of the cell content is no count of atoms: a letter l for a one in the number 'l6'", nullptr, nullptr},
      {"a no-break space in a count", "\nPb 4 S 4 O 1\xc2\xa0" "6\n",
       "\"1<U+00A0>6\" of the cell content is no count of atoms: a pasted character U+00A0", nullptr, nullptr},
      {"a letter O for a zero", "\nPb 4 S 4 O 1O\n",
       "\"1O\" of the cell content is no count of atoms: a letter O for a zero", nullptr, nullptr},
      {"an angstrom sign after a count", "\nPb 4 \xc3\x85 S 4 O 16\n",
       "\"\xc3\x85\" of the cell content is no count of atoms: a pasted character U+00C5 (letter A with ring) after the "
       "number '4'", nullptr, nullptr},
      {"a formula of one word", "\nPb4 S4O16\n", "", "P m m m", "Pb4 S4O16"},
      {"a typed symbol and counts with commas", "P n m a\nPb 4, S 4, O 16\n", "", "P n m a", "Pb 4, S 4, O 16"},
      {"counts glued and fractional", "\nPb4 S4 O15.5\n", "", "P m m m", "Pb4 S4 O15.5"},
      {"empty answers", "n\n\n\n", "", "P 21 21 21", "C4 O6 H9 N1"},
      // a tab typed between words stands for a blank (it was kept in the
      // files, or refused the symbol)
      {"tabs in the typed symbol", "n\nF\td -3\tm\nPb 4\n", "", "F d -3 m", "Pb 4"},
      {"tabs in the symbol typed at the first question", "P\tn m a\nPb 4\n", "", "P n m a", "Pb 4"},
      {"tabs in the cell content", "\nPb\t4\tS 4 O 16\n", "", "P m m m", "Pb 4 S 4 O 16"},
  };
  // (the EXPO questions come after the PCR file's: option 1 of its menu)
  const std::string before = "create_PCR_input_file=y\ncreate_CRY_input_file=n\ncreate_EXPO_input_file=y\n"
                             "space_group=P 1\nstructure=PbSO4\ncell_content=C 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in_folder_of_case("expo_" + std::to_string(&c - cases), [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", before);
      const auto r = run_marlow({"in.dat"}, std::string("1\n") + c.typed);
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_TRUE(fs::exists("in_marlow.pcr"));
      const std::string ini = read_file("marlow90.ini");
      if (c.space_group == nullptr) {
        EXPECT_NE(r.screen.find(" => WARNING: " + c.said), std::string::npos) << r.screen;
        EXPECT_NE(r.screen.find(": no EXPO file is created\n"), std::string::npos) << r.screen;
        EXPECT_FALSE(fs::exists("in_expo.in"));
        EXPECT_EQ(r.screen.find("in_expo.in file has been created"), std::string::npos) << r.screen;
        EXPECT_NE(ini.find("space_group=P 1\nstructure=PbSO4\ncell_content=C 1\n"), std::string::npos) << ini;
      } else {
        EXPECT_EQ(r.screen.find("WARNING"), std::string::npos) << r.screen;
        const std::string expo = read_file("in_expo.in");
        EXPECT_NE(expo.find(std::string("   cont  ") + c.cell_content + "\n"), std::string::npos) << expo;
        EXPECT_NE(expo.find(std::string("   space ") + c.space_group + "\n"), std::string::npos) << expo;
        EXPECT_NE(ini.find(std::string("space_group=") + c.space_group + "\nstructure=PbSO4\ncell_content=" +
                           c.cell_content + "\n"),
                  std::string::npos)
            << ini;
      }
    });
  }
}

// An observed line is words: a tab between its position, mark and
// intensity reads as the blank it stands for, and the run is the run of the
// line with blanks (the position's tab made the intensity's first four
// characters its mark, and the intensity was lost).
TEST_F(MarlowCases, TabsBetweenTheWordsOfAnObservedLineReadAsBlanks) {
  const std::string ini = "create_PCR_input_file=y\ncreate_CRY_input_file=n\n";
  const auto run_with = [&](const std::string& line5, const std::string& folder) {
    std::string screen, pcr, out;
    in_folder_of_case(folder, [&] {
      write_file("in.dat", brtl_test::with_line(job("CHOICE=3,END*"), 5, line5));
      write_file("marlow90.ini", ini);
      const auto r = run_marlow({"in.dat"}, "1\n");
      EXPECT_EQ(r.status, 0) << r.screen;
      screen = r.screen;
      pcr = read_file("in_marlow.pcr");
      out = read_file("in.out");
    });
    return std::array<std::string, 3>{screen, pcr, out};
  };
  const auto plain = run_with("   16.4544      0.10      302.3", "tabs_plain");
  ASSERT_NE(plain[0].find("       16.454399\n"), std::string::npos) << plain[0];  // no mark
  ASSERT_NE(plain[1].find("302.3"), std::string::npos) << plain[1];
  const char* cases[] = {
      "   16.4544\t0.10      302.3",    // the first blanks a tab
      "   16.4544      0.10\t302.3",    // the second
      "\t16.4544\t0.10\t302.3",        // every one, the leading ones too
      "   16.4544 \t 0.10 \t\t 302.3\t",  // tabs among blanks, one at the end
  };
  for (const char* const& line : cases) {
    SCOPED_TRACE(line);
    const auto tabbed = run_with(line, "tabs_" + std::to_string(&line - cases));
    EXPECT_EQ(tabbed[0], plain[0]);
    EXPECT_EQ(tabbed[1], plain[1]);
    EXPECT_EQ(tabbed[2], plain[2]);
  }
}

// The two-theta range of the resolution file goes into the control file as
// it stands, from the negative side of the beam too (-180 to 180 degrees);
// a range past it is refused with its line.
TEST_F(MarlowCases, TwoThetaRangeOfTheResolutionFile) {
  const std::string irf = "title\nJOBT neutrons\nWAVE 1.594 1.594 0.0\nTHRG 5.0 0.05 160.0\nPROF 7 0.1 0.2 0.3\n"
                          " 0.1 -0.2 0.3 0.0 0.0 0.0\n";
  struct Case {
    const char* thrg;
    int status;
    const char* range;  // Thmin, Step, Thmax as the control file holds them
  };
  const Case cases[] = {
      {"THRG 5.0 0.05 160.0", 0, "    5.0000    0.0500  160.0000"},
      {"THRG -3.0 0.02 150.0", 0, "   -3.0000    0.0200  150.0000"},
      {"THRG -160.0 0.05 -5.0", 0, " -160.0000    0.0500   -5.0000"},
      {"THRG -180.0 0.05 180.0", 0, " -180.0000    0.0500  180.0000"},
      {"THRG -180.5 0.05 150.0", 1, nullptr},
      {"THRG 5.0 0.05 180.5", 1, nullptr},
      {"THRG 5.0 -0.05 150.0", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thrg);
    in_folder_of_case("thrg_" + std::to_string(&c - cases), [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", "create_PCR_input_file=y\nIRF_file=inst.irf\ncreate_CRY_input_file=n\n");
      write_file("inst.irf", brtl_test::with_line(irf, 4, c.thrg));
      const auto r = run_marlow({"in.dat"}, "");
      EXPECT_EQ(r.status, c.status) << r.screen;
      if (c.range == nullptr) {
        EXPECT_NE(r.screen.find(" ! ERROR READING THE inst.irf FILE AT LINE  4!"), std::string::npos) << r.screen;
        EXPECT_FALSE(fs::exists("in_marlow.pcr"));
        return;
      }
      EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos) << r.screen;
      const std::string pcr = read_file("in_marlow.pcr");
      EXPECT_NE(pcr.find(std::string(c.range) + "      "), std::string::npos) << pcr;
    });
  }
}

// A resolution file's lines are keywords, words and numbers: a tab reads
// as the blank it stands for ("GEOM<TAB>psd" lost the geometry and its
// value, "JOBT<TAB>neutrons" the radiation), and the control file is the one
// of the file with blanks.
TEST_F(MarlowCases, TabsInTheResolutionFileReadAsBlanks) {
  const std::string irf = "title\nJOBT neutrons\nWAVE 1.594 1.594 0.0\nGEOM psd 0.5\nPROF 7 0.1 0.2 0.3\n"
                          " 0.1 -0.2 0.3 0.0 0.0 0.0\n";
  const auto pcr_of = [&](const std::string& text, const std::string& folder) {
    std::string pcr;
    in_folder_of_case(folder, [&] {
      write_file("in.dat", job("CHOICE=3,END*"));
      write_file("marlow90.ini", "create_PCR_input_file=y\nIRF_file=inst.irf\ncreate_CRY_input_file=n\n");
      write_file("inst.irf", text);
      const auto r = run_marlow({"in.dat"}, "");
      EXPECT_EQ(r.status, 0) << r.screen;
      pcr = read_file("in_marlow.pcr");
    });
    return pcr;
  };
  const std::string plain = pcr_of(irf, "irf_plain");
  ASSERT_NE(plain, pcr_of(brtl_test::with_line(irf, 4, "! no geometry"), "irf_no_geom"));
  ASSERT_NE(plain, pcr_of(brtl_test::with_line(irf, 2, "JOBT xrays"), "irf_xrays"));
  const std::pair<int, const char*> cases[] = {
      {4, "GEOM\tpsd 0.5"}, {4, "GEOM psd\t0.5"}, {4, "\tGEOM\tpsd\t0.5\t"}, {2, "JOBT\tneutrons"},
      {3, "WAVE\t1.594\t1.594\t0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    EXPECT_EQ(pcr_of(brtl_test::with_line(irf, c.first, c.second), "irf_" + std::to_string(&c - cases)), plain);
  }
}

// The search takes its wavelength from the WAVE card (1.5405981 A without
// one), whatever the "! WAVE:" header names.  A header naming another one
// is said on the screen and in the listing, with both wavelengths: the
// cimetidine job without its WAVE=1.52904 card gave a cell scaled by 1.0075
// (V 1309.5 where 1280.3 is the cell) without a word.
TEST_F(MarlowCases, AHeaderWavelengthThatIsNotTheOneUsedIsSaid) {
  const std::string cards = "CHOICE=3,WAVE=1.52904,MONO=125,VOL=1500.,MERIT=10,NIX=2,OMIT=1,END*";
  const std::string without_card = "CHOICE=3,MONO=125,VOL=1500.,MERIT=10,NIX=2,OMIT=1,END*";
  const std::string note = " ! THE HEADER OF cimetidine.dat NAMES THE WAVELENGTH 1.52904 A; THE INDEXING USES WAVE=";
  const struct Case {
    const char* name;
    int line;  // of the fixture, replaced
    std::string text;
    std::string said;  // "" when nothing is
  } cases[] = {
      {"card left out", 31, without_card, note + "1.54060 A OF THE CARDS"},
      {"another card", 31, "CHOICE=3,WAVE=1.5406,MONO=125,VOL=1500.,MERIT=10,NIX=2,OMIT=1,END*",
       note + "1.54060 A OF THE CARDS"},
      {"the header's card", 31, cards, ""},
      {"a header of the default", 3, "! WAVE: 1.54060 1.54443 0.5", ""},
      {"a header of zeros", 3, "! WAVE: 0 0 0", ""},
  };
  const std::string base = read_file(data_file("cimetidine.dat"));
  ASSERT_NE(base.find(cards), std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in_folder_of_case("header_wave_" + std::to_string(&c - cases), [&] {
      std::string text = brtl_test::with_line(base, c.line, c.text);
      if (c.line == 3) text = text.replace(text.find(cards), cards.size(), without_card);
      write_file("cimetidine.dat", text);
      const auto r = run_marlow({"cimetidine.dat"}, "n\n");
      EXPECT_EQ(r.status, 0) << r.screen;
      const std::string out = read_file("cimetidine.out");
      if (c.said.empty()) {
        EXPECT_EQ(r.screen.find(" ! THE HEADER OF"), std::string::npos) << r.screen;
        EXPECT_EQ(out.find(" ! THE HEADER OF"), std::string::npos);
      } else {
        EXPECT_NE(r.screen.find(c.said), std::string::npos) << r.screen;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
      }
    });
  }
}

}  // namespace

// A control byte inside a line of the input (a DOS end-of-file byte) is
// refused with its line and its cause on the screen, standard output alone
// (the cause was on standard error only: the screen said the line).
TEST_F(MarlowCases, AControlByteInsideTheInputIsToldWithItsCauseOnTheScreen) {
  std::string text = read_file(data_file("pbso4.dat"));
  std::size_t at = 0;
  for (int k = 0; k < 5; ++k) at = text.find('\n', at) + 1;
  text.insert(at + 6, "\x1a");
  write_file("p1a.dat", text);
  write_file("answers.txt", "n\n");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int in = ::open("answers.txt", O_RDONLY), out = ::open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644),
              err = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    ::execl(MARLOW90_EXE, MARLOW90_EXE, "p1a.dat", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
  const std::string screen = read_file("screen.txt");
  EXPECT_NE(screen.find(" ! ERROR READING THE p1a.dat FILE AT LINE  6!\n => Error reading file p1a.dat, line 6: a "
                        "control byte <0x1A> (the DOS end of file) before the file's end\n"),
            std::string::npos)
      << screen;
}
