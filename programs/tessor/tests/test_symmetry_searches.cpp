// The symmetry keywords of a reflection file run as a user types them: the
// crystal system that RINT, MERGE and FRIEDEL take, the criterion that
// SEARCH_SYMM keeps, and GSG in user and expert mode.  Rint values are
// cctbx's (reflections/thpp_cctbx_rint.txt) within 0.03.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

const std::string data_dir = std::string(BRTL_TEST_DATA) + "/reflections/";
const std::string thpp = "CELL 6.9196 14.5749 9.7248 90 90.637 90;WAVE 0.71073;FILE thpp.hkl;";

struct SymmetryKeywords : tessor_test::OwnFolder {
  SymmetryKeywords() : OwnFolder("symmetry_keywords_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    fs::copy_file(data_dir + "thpp.hkl", "thpp.hkl");
  }
};

// The text of the log from the echo of `instruction` to the next echo.
std::string after(const std::string& log, const std::string& instruction) {
  const std::string echo = "... TESSOR instruction: ";
  std::size_t p = log.find(echo + instruction + "\n");
  if (p == std::string::npos) return "";
  std::size_t e = log.find(echo, p + 1);
  return log.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

double value_after(const std::string& text, const std::string& label) {
  std::size_t p = text.find(label);
  return p == std::string::npos ? -1.0 : std::atof(text.c_str() + p + label.size());
}

}  // namespace

// Without SPGR, a crystal-system word gives the calculation its Laue group:
// RINT MONO is cctbx's Rint of P 1 2/m 1; MERGE TRIG merges in P -3; FRIEDEL
// TRIC works in P -1 (centric: no pairs).  Without the word RINT needs SPGR.
TEST_F(SymmetryKeywords, CrystalSystemWordsSetTheGroup) {
  std::string log = tessor_test::run_keywords(thpp + "RINT;RINT MONO;MERGE TRIG;FRIEDEL TRIC;MERGE CUBE;MERGE XYZ");
  EXPECT_NE(after(log, "RINT").find("  !! SPGR keyword mandatory for the Rint calculation procedure !!"),
            std::string::npos)
      << log;
  const std::string rint = after(log, "RINT MONO");
  EXPECT_NE(rint.find("... R_internal calculation in P 2/m ..."), std::string::npos) << rint;
  EXPECT_NEAR(value_after(rint, "    . R_int (%)     = "), 5.4401, 0.03) << rint;
  EXPECT_NE(after(log, "MERGE TRIG").find("... R_internal calculation in P -3 ..."), std::string::npos) << log;
  EXPECT_TRUE(fs::exists("thpp_merge.hkl"));
  EXPECT_NE(after(log, "FRIEDEL TRIC").find("can be calculated only for acentric space groups"), std::string::npos);
  // CUB... names the cubic system; an unknown word keeps the group in use.
  EXPECT_NE(after(log, "MERGE CUBE").find("... R_internal calculation in P m -3 ..."), std::string::npos) << log;
  EXPECT_NE(after(log, "MERGE XYZ").find("... R_internal calculation in P m -3 ..."), std::string::npos) << log;
}

// SEARCH_SYMM keeps the criterion of its last number for the next search.
TEST_F(SymmetryKeywords, LaueSearchKeepsItsCriterion) {
  std::string log = tessor_test::run_keywords(thpp + "SEARCH_SYMM 0.3;SEARCH_SYMM;SEARCH_SYMM X 0.4");
  for (const char* line : {"SEARCH_SYMM 0.3", "SEARCH_SYMM", "SEARCH_SYMM X 0.4"})
    EXPECT_NE(after(log, line).find(". ratio_Rint =  30.00 %"), std::string::npos) << line << "\n" << after(log, line);
}

// GSG without "&" is a user's unknown keyword and the group search of the
// expert.
TEST_F(SymmetryKeywords, PlainGsgIsForTheExpert) {
  std::string log = tessor_test::run_keywords(thpp + "GSG;EXPERT;GSG");
  const std::string user = after(log, "GSG");
  EXPECT_NE(user.find(" > Unknown GSG keyword !"), std::string::npos) << user;
  const std::size_t expert = log.find("... TESSOR instruction: GSG", log.find("instruction: EXPERT"));
  ASSERT_NE(expert, std::string::npos);
  const std::string run = log.substr(expert);
  EXPECT_EQ(run.find("Unknown GSG"), std::string::npos) << run;
  EXPECT_EQ(run.find("not available"), std::string::npos) << run;
  EXPECT_NE(run.find("GROSBEAK"), std::string::npos) << run;  // the search ran (and wants a crystal system)
}

// A keyword file chosen at the menu: the reflection file is read after the
// cell and the group whatever the line order, and RINT of thpp.hkl in its
// group is cctbx's (P 1 21/n 1 row of the oracle).
TEST_F(SymmetryKeywords, BatchRintOfThppIsCctbxs) {
  tessor_test::write_file("job.qbf", "RINT\nFILE thpp.hkl\nSPGR P 1 21/n 1\nWAVE 0.71073\n"
                                     "CELL 6.9196 14.5749 9.7248 90 90.637 90\n");
  auto r = tessor_test::run_tessor({}, "x\n2\njob\n");
  EXPECT_EQ(r.status, 0);
  const std::size_t ruler = r.screen.find(std::string(68, '%'));
  ASSERT_NE(ruler, std::string::npos) << r.screen;
  const std::string run = r.screen.substr(ruler);
  EXPECT_NEAR(value_after(run, "    . R_int (%)     = "), 5.4363, 0.03) << run;
  EXPECT_EQ(value_after(run, "    . Number of rejected (absences) reflections          : "), 294) << run;
}

// The group search lists its candidates only while the detail lines are on.
TEST_F(SymmetryKeywords, GroupSearchListsWithTheDetailLines) {
  const std::string heading = "LIST OF POSSIBLE SPACE GROUPS";
  EXPECT_NE(tessor_test::run_keywords(thpp + "SEARCH_SPGR MONO").find(heading), std::string::npos);
  EXPECT_EQ(tessor_test::run_keywords(thpp + "&NO_DETAILS;SEARCH_SPGR MONO").find(heading), std::string::npos);
}
