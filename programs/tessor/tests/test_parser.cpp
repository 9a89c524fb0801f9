// Keyword-line splitting, the parser and dispatcher heads and the argument
// helpers.
#include <gtest/gtest.h>

#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_fractions.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;

namespace {

// The parser works on blank-padded text, so inputs are padded before a call: 256 characters for a
// line, 64 for an argument, 32 for a keyword. T cuts the trailing blanks again so that a result
// can be compared with a plain literal.
std::string P(std::string_view s, std::size_t n = 256) { return brtl::pad(s, n); }
std::string T(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The keyword, its arguments and the flags are globals shared by all tests, so the state is set up
// before each test and again after it; unknown_keyword is also cleared by hand.
struct TessorParser : ::testing::Test {
  void SetUp() override {
    TESSOR_INIT();
    unknown_keyword = false;
  }
  void TearDown() override { TESSOR_INIT(); }
};

TEST_F(TessorParser, LinesAreCutIntoKeywordAndArguments) {
  struct Case {
    const char* line;
    const char* kw;
    const char* args;
    int n;
    std::vector<std::string> slots;
  } cases[] = {
      {"CELL 5 6 7", "CELL", "5 6 7", 3, {"5", "6", "7"}},
      {"CELL= 5 6", "CELL", "5 6", 2, {"5", "6"}},
      {"CELL = 5 6", "CELL", "5 6", 2, {"5", "6"}},
      {"CELL =5 6", "CELL", "5 6", 2, {"5", "6"}},
      {"READ_CIF A,B", "READ_CIF", "A,B", 1, {"A,B"}},
      {"READ_CIF 'MY.CIF' OUT", "READ_CIF", "MY.CIF OUT", 2, {"MY.CIF", "OUT"}},
      // A quote opens at an apostrophe that begins a word and closes at the
      // next one that ends a word; any other apostrophe is its word's.
      {"READ_CIF 'MY FILE.CIF' OUT", "READ_CIF", "MY FILE.CIF OUT", 3, {"MY", "FILE.CIF", "OUT"}},
      {"DIST C13' C14'", "DIST", "C13' C14'", 2, {"C13'", "C14'"}},
      {"DIST 'C13'' O1''", "DIST", "C13' O1''", 2, {"C13'", "O1''"}},
      {"DIST C1'A 'O1'", "DIST", "C1'A O1", 2, {"C1'A", "O1"}},
      {"FILE X.HKL FMT='(3I4,2F8.2)'", "FILE", "X.HKL FMT='(3I4,2F8.2)'", 2, {"X.HKL", "FMT='(3I4,2F8.2)'"}},
      {"TITL ONE \"TWO WORDS\" END", "TITL", "ONE \"TWO WORDS\" END", 2, {"ONE", "\"TWO"}},
      {"HKL/ 1 2", "HKL", "/ 1 2", 3, {"/", "1", "2"}},
      {"DIST", "DIST", "", 0, {}},
  };
  for (const Case& k : cases) {
    IDENTIFICATION_KEYWORDS(P(k.line));
    EXPECT_EQ(T(keyword), k.kw) << k.line;
    EXPECT_EQ(keyword.size(), 32u);
    EXPECT_EQ(T(arg_line), k.args) << k.line;
    EXPECT_EQ(nb_arg, k.n) << k.line;
    // The loop runs over every slot, not just the listed ones: a slot past the end of the list
    // must be blank, so "DIST" alone checks that all of them are.
    for (std::size_t i = 0; i < arg_string.size(); ++i)
      EXPECT_EQ(T(arg_string[i]), i < k.slots.size() ? k.slots[i] : "") << k.line << " slot " << i + 1;
  }
}

TEST_F(TessorParser, ArgumentsOfAnEarlierLineDoNotSurvive) {
  IDENTIFICATION_KEYWORDS(P("CELL 1 2 3 4 5 6"));
  // A value is planted by hand, so the zero expected below proves that the next line clears var as
  // well as the words.
  var[3] = 7.0f;
  IDENTIFICATION_KEYWORDS(P("SPGR P"));
  EXPECT_EQ(nb_arg, 1);
  EXPECT_EQ(T(arg_string[1]), "");
  EXPECT_EQ(var[3], 0.0f);
  // More than 20 words fill the 20 slots.
  std::string many = "DIST";
  // The words count from A1, so the last slot, index 19, holds A20, and A21 to A25 are not kept.
  for (int i = 1; i <= 25; ++i) many += " A" + std::to_string(i);
  IDENTIFICATION_KEYWORDS(P(many));
  EXPECT_EQ(nb_arg, 20);
  EXPECT_EQ(T(arg_string[19]), "A20");
}

TEST_F(TessorParser, UnknownKeywordsAreFlaggedAndKnownOnesAnsweredByTheDispatcher) {
  IDENTIFICATION_KEYWORDS(P("FOO 1"));
  EXPECT_TRUE(unknown_keyword);
  for (const char* k : {"HELP", "&DEBUG", "CONN", "2THETA", "END", "QUIT", "REM"}) {
    // FOO has just raised the flag; it is lowered before each keyword so that a result belongs to
    // that keyword alone.
    unknown_keyword = false;
    IDENTIFICATION_KEYWORDS(P(k));
    EXPECT_FALSE(unknown_keyword) << k;
  }
  tessor_test::Screen screen;
  // GEN_SAT is accepted without an action; END and unknown words run nothing.
  RUN_KEYWORD_INTERACTIVE(P("GEN_SAT", 32));
  RUN_KEYWORD_INTERACTIVE(P("END", 32));
  RUN_KEYWORD_INTERACTIVE(P("FOO", 32));
  EXPECT_EQ(screen.text(), "");
}

TEST_F(TessorParser, TheLibraryHeadTellsItsKeywordsAndRecordsKeyboardLines) {
  keyboard_input = true;
  create_OOL = true;
  open_keyword_records();
  for (const char* line : {"CELL 5 5 5", "WAVE= 1.54", "HELP CELL"}) {
    IDENTIFICATION_QBF_KEYWORDS(P(line));
    // Only HELP CELL is marked as outside the library, yet it is recorded in both files like the
    // others.
    EXPECT_EQ(not_library_keyword, std::string(line) == "HELP CELL") << line;
  }
  SHOW_DETAILS = false;
  // The same line is given twice: with no_details set, SHOW_DETAILS stays off; without it, the
  // line turns SHOW_DETAILS on.
  no_details = true;
  IDENTIFICATION_QBF_KEYWORDS(P("SPGR P 1"));
  EXPECT_FALSE(SHOW_DETAILS);
  no_details = false;
  IDENTIFICATION_QBF_KEYWORDS(P("SPGR P 1"));
  EXPECT_TRUE(SHOW_DETAILS);
  // The records are closed before they are read back, so that the comparison sees their whole
  // content. One has a line per keyword line, the other a single line with semicolons between the
  // entries; both keep "WAVE=" as typed.
  close_keyword_records();
  EXPECT_EQ(tessor_test::read_file("tessor.qbf"), "CELL 5 5 5\nWAVE= 1.54\nHELP CELL\nSPGR P 1\nSPGR P 1\n");
  EXPECT_EQ(tessor_test::read_file("tessor.ool"),
            "; CELL 5 5 5 ; WAVE= 1.54 ; HELP CELL ; SPGR P 1 ; SPGR P 1 ; ");
}

TEST_F(TessorParser, MissingArgumentWarnings) {
  tessor_test::Screen screen;
  // The first argument is text that selects the wording; "3" has no wording of its own here and is
  // put into the sentence as the count. The blanks after CELL are not printed.
  CHECK_ARG_NB("0", "CELL  ");
  CHECK_ARG_NB("-1", "DIST");
  CHECK_ARG_NB("9", "TRANS");
  CHECK_ARG_NB("unknown", "SORT");
  CHECK_ARG_NB("3", "ANG");
  EXPECT_EQ(screen.text(),
            "   \n    Warning: Argument(s) is(are) mandatory for CELL keyword ...\n   \n"
            "   \n    Warning: At least one argument is mandatory for DIST keyword ...\n   \n"
            "   \n    Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ...\n   \n"
            "   \n   Warning: Unknown argument for SORT ...\n   \n"
            "   \n    Warning: 3 arguments are mandatory for ANG keyword ...\n   \n");
}

TEST_F(TessorParser, CifRequestFromTheArguments) {
  std::vector<std::string> args{P("OUT", 64), P("CIF_FILE", 64)};
  CHECK_WRITE_CIF(2, args);
  EXPECT_TRUE(keyword_CIF);
  // With a count of 1 only OUT is looked at, so CIF_FILE in the second slot no longer counts and
  // the request made by the call before is withdrawn.
  CHECK_WRITE_CIF(1, args);
  EXPECT_FALSE(keyword_CIF);
  std::vector<std::string> short_ones{P("CI", 64), P("ACT", 64), P("ACTA", 64)};
  // CI and ACT are too short to ask for a CIF; the third word, ACTA, does so once the count
  // reaches it.
  CHECK_WRITE_CIF(2, short_ones);
  EXPECT_FALSE(keyword_CIF);
  CHECK_WRITE_CIF(3, short_ones);
  EXPECT_TRUE(keyword_CIF);
}

TEST_F(TessorParser, LabelsAndValueInEitherOrder) {
  for (std::vector<std::string> args : {std::vector<std::string>{"C1", "O2", "1.5"},
                                        std::vector<std::string>{"1.5", "C1", "O2"}}) {
    float x = 9.0f;
    std::string a, b;
    bool ok = false;
    GET_ARG_ABX(args, x, a, b, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(a, P("C1", 32));
    EXPECT_EQ(b, P("O2", 32));
  }
  // The 9.0 marks an untouched value: a "0" is accepted with ok true, but x keeps its 9.0. Three
  // labels with no number, or a single argument, give ok false.
  float x = 9.0f;
  std::string a, b;
  bool ok = false;
  GET_ARG_ABX(std::vector<std::string>{"C1", "O2", "0"}, x, a, b, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(x, 9.0f);
  GET_ARG_ABX(std::vector<std::string>{"C1", "O2", "O3"}, x, a, b, ok);
  EXPECT_FALSE(ok);
  GET_ARG_ABX(std::vector<std::string>{"C1"}, x, a, b, ok);
  EXPECT_FALSE(ok);
}

TEST_F(TessorParser, OptionWordsAreFoundAndRemoved) {
  std::vector<std::string> args{P("1.2", 64), P("SHAPE_C", 64), P("3.0", 64), P("", 64)};
  int n = 3;
  bool found = false;
  // SHAPE is found as the beginning of SHAPE_C. The word is taken out, the count drops from 3 to
  // 2, 3.0 moves up from the third slot to the second and the third becomes blank. The call also
  // sets CARTESIAN_FRAME to type C.
  TEST_ARG_STRING("SHAPE", args, n, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(T(args[1]), "3.0");
  EXPECT_EQ(T(args[2]), "");
  EXPECT_EQ(CARTESIAN_FRAME.TYPE.tstr(), "C");
  EXPECT_EQ(CARTESIAN_FRAME.STRING.tstr(), "c // x");

  std::vector<std::string> nobd{P("NO_BD", 64), P("2", 64)};
  n = 2;
  found = false;
  // NO_BD is reported as found but stays in its slot, and the count remains 2, unlike SHAPE_C
  // above and OUT below.
  TEST_ARG_STRING("NO_BD", nobd, n, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(T(nobd[0]), "NO_BD");

  std::vector<std::string> plain{P("OUT", 64), P("X", 64)};
  n = 2;
  found = false;
  TEST_ARG_STRING("OUT", plain, n, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(T(plain[0]), "X");
}

TEST_F(TessorParser, MatrixElementsFromNumbersAndFractions) {
  DEF_FRACTIONS();
  EXPECT_EQ(T(FRACTION_text[34]), "10/9");
  EXPECT_EQ(FRACTION_value_negative[2], -(2.0f / 3.0f));
  // The nine elements fill the matrix row by row: -10/9 is the sixth, so it lands in row 1, column
  // 2 (counted from 0). Signed numbers, an exponent and fractions are mixed on purpose.
  GET_MATRIX_COORD("1/2 -1/2 0 +1 2/3 -10/9 1.5e0 -2 10/9");
  // The matrices are compared for equality, so the expected fractions are divided in single
  // precision too; a double or a rounded decimal could differ in the last bit.
  const Mat3f want{{{0.5f, -0.5f, 0.0f}, {1.0f, 2.0f / 3.0f, -10.0f / 9.0f}, {1.5f, -2.0f, 10.0f / 9.0f}}};
  EXPECT_EQ(current_matrix, want);
  tessor_test::Screen screen;
  // The last element held 10/9 from the call before; a word that cannot be read leaves 0 there,
  // not the old value, and is named on the screen.
  GET_MATRIX_COORD("1 0 0 0 1 0 0 0 ABC");
  EXPECT_EQ(current_matrix[2][2], 0.0f);
  EXPECT_NE(screen.text().find("ABC is not a matrix element"), std::string::npos);
}

TEST_F(TessorParser, RepresentativeGroupsOfTheCrystalSystems) {
  struct Case {
    const char* name;
    char lattice;
    const char* symbol;
  } cases[] = {{"ORTHO", 'I', "I m m m"},   {"cubique", 'P', "P m -3"}, {"CUBIC", 'F', "F m -3"},
               {"mono", 'C', "C 2/m"},      {"MONOCLINIC", 'I', "P 2/m"}, {"trigonal", 'R', "R -3"},
               {"tetrag", 'I', "I 4/m"},    {"hexa", 'R', "P 6/m"},       {"what", 'P', "P -1"}};
  for (const Case& k : cases) {
    SPG_lattice = k.lattice;
    GET_SPG(k.name);
    EXPECT_EQ(SPG_SYMBOL.tstr(), k.symbol) << k.name;
  }
  // The letter is a global, so it is left at P whichever row ends the table.
  SPG_lattice = 'P';
}

}  // namespace
