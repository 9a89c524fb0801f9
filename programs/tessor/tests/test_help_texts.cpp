// The documentation's text stores: the layout of the 170 keyword help
// entries against the keyword list, the spellings of a help request, the
// title frame, the header, the argument help and the news selection.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "help/tessor_help.h"
#include "tessor_element_data.h"
#include "tessor_keyword_table.h"
#include "tessor_keywords.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_test_util.h"

using namespace tessor;
using namespace tessor::TEXT_MODULE;

namespace {

// TESSOR_INIT runs before and after each test, so what one test fills or changes does not reach
// the next. The member stop is constructed before SetUp and destroyed after TearDown, so it covers
// both calls.
struct TessorHelp : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  void SetUp() override { TESSOR_INIT(); }
  void TearDown() override { TESSOR_INIT(); }
};

// Both indexes count from 1: n runs to NB_HELP_MAX and j to count(n). The tests call
// DEF_KEYWORDS_LINES before they read the text or the counts through these helpers.
std::string L(int n, int j) { return KEYWORD_HELP_LINES[static_cast<std::size_t>(n)][static_cast<std::size_t>(j)].tstr(); }
int count(int n) { return KEYWORD_HELP_COUNT[static_cast<std::size_t>(n)]; }
std::string name(int n) { return HELP_KEYWORD_LIST[static_cast<std::size_t>(n)].tstr(); }

// The names of an entry's identical-keywords line and its continuation lines.
std::vector<std::string> synonyms(int n) {
  // Names start at offset 27, the width of "    . identical keywords:  ", and a continuation line
  // has 27 blanks in their place.
  std::vector<std::string> out;
  // Stays true to the end of the entry once the line is met. Before that, deeply indented lines
  // are passed over, such as the S11 S12 S13 line of SYMM, which would otherwise be read as names.
  bool in = false;
  for (int j = 4; j < count(n); ++j) {
    std::string l = L(n, j);
    if (l.find(". identical keyword") != std::string::npos) in = true;
    else if (!in || l.substr(0, 27) != std::string(27, ' ')) continue;
    std::string list = l.substr(27);
    std::size_t s = 0;
    for (;;) {
      // For ABSORPTION the first line gives ABSORPTION, ABSORPTION_CALC and "CALC_ABSORPTION,";
      // the continuation line gives MU, CALC_MU and MU_CALC, six names in all.
      std::size_t p = list.find(", ", s);
      std::string w = list.substr(s, p == std::string::npos ? std::string::npos : p - s);
      // A list that goes on to the next line ends in a comma with no blank after it, so the split
      // at ", " leaves that comma on the last name.
      if (!w.empty() && w.back() == ',') w.pop_back();
      if (!w.empty()) out.push_back(w);
      if (p == std::string::npos) break;
      s = p + 2;
    }
  }
  return out;
}

TEST_F(TessorHelp, EveryEntryKeepsTheLayoutAndTheCountsOfTheList) {
  DEF_KEYWORDS_LINES();
  int one_blank = 0, no_colon = 0, blank_colon = 0, no_syn = 0, no_type = 0, empty_type = 0;
  std::map<std::string, int> types;
  // The group captures the word before "keyword", INPUT for ZUNIT, and keeps its case, so OUTPUT
  // and output are tallied apart. The whole line must match, so text after "keyword" puts an entry
  // outside these types.
  const std::regex type_line(R"( {4,6}\. type: +(\S*) ?keyword)");
  for (int n = 1; n <= NB_HELP_MAX; ++n) {
    SCOPED_TRACE(name(n));
    ASSERT_GE(count(n), 8);
    ASSERT_LE(count(n), HELP_LINES_MAX);
    EXPECT_EQ(L(n, 1), "");
    EXPECT_EQ(L(n, 3), "");
    EXPECT_EQ(L(n, count(n)), "");
    const std::string h = L(n, 2);
    // Searching backwards from position 0 makes rfind a prefix test. A heading that passes has at
    // least three characters, which h[1] and h.back() below rely on.
    ASSERT_TRUE(h.rfind("  > ", 0) == 0 || h.rfind(" > ", 0) == 0);
    // The '>' is at index 1 after one blank and at index 2 after two, so this counts the headings
    // with the narrower indent.
    if (h[1] == '>') ++one_blank;
    if (h.back() != ':') ++no_colon;
    if (h.size() > 2 && h.substr(h.size() - 2) == " :") ++blank_colon;
    for (int j = 4; j < count(n); ++j) {
      EXPECT_LE(L(n, j).size(), 106u);
      // Blank lines are allowed inside an entry: SYMM has two, around its second form of the
      // arguments.
      if (!L(n, j).empty()) EXPECT_EQ(L(n, j).substr(0, 4), "    ") << j;
    }
    std::smatch m;
    const std::string l4 = L(n, 4);
    // Each entry takes exactly one of the three branches, so the tallies must add up to the number
    // of entries: 166 typed, 1 with an empty type and 3 without a type line make 170. An entry
    // that changes its type therefore changes two of the expected numbers.
    if (std::regex_match(l4, m, type_line)) {
      ++types[m[1]];
    } else if (std::regex_match(l4, std::regex(R"( {4}\. type:)"))) {
      ++empty_type;
    } else {
      ++no_type;
    }
    if (synonyms(n).empty()) ++no_syn;
  }
  EXPECT_EQ(one_blank, 20);
  EXPECT_EQ(no_colon, 33);
  EXPECT_EQ(blank_colon, 3);
  EXPECT_EQ(no_syn, 27);
  EXPECT_EQ(no_type, 3);
  EXPECT_EQ(empty_type, 1);
  const std::map<std::string, int> want = {{"OUTPUT", 86}, {"output", 7},       {"INPUT", 27},
                                           {"input", 13},  {"CALCULATION", 23}, {"calculation", 6},
                                           {"INPUT/OUTPUT", 3}, {"EXTERNAL", 1}};
  EXPECT_EQ(types, want);
  for (const char* k : {"HEADER", "LIST_EXTI", "SAVE_SETTINGS", "SETTING"})
    EXPECT_EQ(count(keyword_number(k)), 8) << k;
  int longest = 0;
  for (int n = 1; n <= NB_HELP_MAX; ++n) longest = std::max(longest, count(n));
  EXPECT_EQ(longest, 63);
  EXPECT_EQ(count(keyword_number("FIND_HKL_LIST")), 63);
  // Each heading names its list name, but for the entries shown under
  // another form of their keyword.
  const std::map<std::string, std::string> shown_as = {
      {"DIAG_MAT", "DIAG"},       {"EQUIV_HKL", "EQUIV"},   {"LIST_EXTI", "LIST_EXTI_RULE"},
      {"LIST_MATR", "LIST_MAT"},  {"NIGGLI", "NIGGLI_CELL"}, {"Q_HKL", "QHKL"},
      {"REDUCE_CELL", "REDUCE"},  {"REF_D8V_CU", "REF_D8V_Cu"}, {"REF_D8V_MO", "REF_D8V_Mo"},
      {"SEARCH_SPGR", "SEARCH_SPACE_GROUP"}, {"UB_MATRIX", "UB_MAT"}};
  for (int n = 1; n <= NB_HELP_MAX; ++n) {
    // Taking the text from two places after '>' works for either indent. The loop then drops the
    // colon and any blank before it, so "  > DIAG:" gives DIAG and a heading with no colon passes
    // through unchanged.
    std::string h = L(n, 2).substr(L(n, 2).find('>') + 2);
    while (!h.empty() && (h.back() == ':' || h.back() == ' ')) h.pop_back();
    auto it = shown_as.find(name(n));
    EXPECT_EQ(h, it == shown_as.end() ? name(n) : it->second) << n;
  }
  // The DIAG entry stands beside the list name DIAG_MAT; the five REF_
  // entries in their order, each with its own heading.
  EXPECT_EQ(L(35, 2), "  > DIAG:");
  // Here the positions themselves are fixed, so an entry inserted ahead of these moves the numbers
  // 18, 20, 35 and 98 to 102.
  EXPECT_EQ(name(35), "DIAG_MAT");
  const char* refs[] = {" > REF_D8V_Cu", " > REF_D8V_Mo", " > REF_APEX", " > REF_DENZO", " > REF_EVAL"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(L(98 + i, 2), refs[i]);
  EXPECT_EQ(L(18, 2), "  > CREATE_QBF");
  EXPECT_EQ(L(20, 2), "  > CREATE_QOD");
}

TEST_F(TessorHelp, TheEntriesQuotedWholeAreStoredLineByLine) {
  DEF_KEYWORDS_LINES();
  const std::vector<std::string> zunit = {"", "  > ZUNIT:", "", "    . type:                INPUT keyword",
                                          "    . arguments:           1 real", "    . meaning:             number of formula units",
                                          "    . example:             4", "    . identical keywords:  ZUNIT, Z, Z_UNIT", ""};
  const std::vector<std::string> absorption = {
      "", "  > ABSORPTION:", "", "    . type:                CALCULATION keyword",
      "    . arguments:           no argument", "    . meaning:             absorption coefficient calculation",
      "    . mandatory keywords:  CELL, WAVE, CONT / CHEM",
      "    . identical keywords:  ABSORPTION, ABSORPTION_CALC, CALC_ABSORPTION,",
      "                           MU, CALC_MU, MU_CALC", ""};
  const std::vector<std::string> symm = {
      "", "  > SYMM:", "", "    . type:                INPUT keyword", "    . arguments :          12 reals",
      "    . meaning:             symmetry operator in numeric form:",
      "                             S11 S12 S13  T1   S21 S22 S23 T2   S31 S32 S33 T3",
      "                               Sij: components of the rotational part of the",
      "                                    symmetry operator",
      "                               Ti:  components of the translationnal part of",
      "                                    the symmetry operator",
      "    . example:             SYMM   1  0  0   0.5    0 -1  0   0.5   0  0 -1  0.", "", "    or",
      "    . arguments :          string", "    . meaning:             symmetry operator in alphanumeric form",
      "    . example:             SYMM   x+1/2, -y+1/2, -z", "",
      "    . outputs:             apply the current symmetry operator to atomic",
      "                           coordinates (dependent keyword = ATOM)",
      "    . optional keyword:    APPLY_OP, SYM_OP",
      "    . identical keywords:  SYMM, SYM, SYMM_OP, SYM_OP, SYMMETRY_OPERATOR", ""};
  for (auto [k, lines] : {std::pair{"ZUNIT", zunit}, std::pair{"ABSORPTION", absorption}, std::pair{"SYMM", symm}}) {
    int n = keyword_number(k);
    // The sizes must agree before the loop, which indexes the expected lines by the stored count.
    // Stored line j is compared with element j - 1.
    ASSERT_EQ(count(n), static_cast<int>(lines.size())) << k;
    for (int j = 1; j <= count(n); ++j) EXPECT_EQ(L(n, j), lines[static_cast<std::size_t>(j - 1)]) << k << " " << j;
  }
  // A second filling gives the same store.
  auto saved = KEYWORD_HELP_LINES;
  auto counts = KEYWORD_HELP_COUNT;
  // Filling again has to overwrite the store: a filler that appended, or counted on from the old
  // value, would differ from what was saved.
  DEF_KEYWORDS_LINES();
  EXPECT_TRUE(saved == KEYWORD_HELP_LINES);
  EXPECT_TRUE(counts == KEYWORD_HELP_COUNT);
}

TEST_F(TessorHelp, RequestSpellingsFindTheirEntries) {
  // The sum is 461, so adding or removing one spelling changes this total.
  EXPECT_EQ(help_spellings().size(), 170u + 276u + 15u);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"CELL", "CELL"},          {"X", "EXIT"},
      {"TRANS", "TRANSLATION"},  {"DIST_+", "DIST_PLUS"},
      {"DIST_", "DIST_MULT"},    {"REF_D8V_CU", "REF_D8V_CU"},
      {"HEAD", "HEADER"},        {"SINTHETA/LAMBDA", "STL"},
      {"DIFF_HKL", "HKL_DIFF"},  {"DIFFERENCE_CALCULATION", "DIFF"},
      {"LIST_TRANSFORMATION_MATRIX", "LIST_MATR"}, {"APPLY_SYMMETRY_OPERATOR", "APPLY_OP"},
      {"CREATE_FILES_TO_SOLVE", "CREATE_SOLVE"},   {"CREATE_TIDY_INPUT_FILE", "CREATE_TIDY"},
      {"TWINNING_OBVERSE_REVERSE", "OBV_REV"},     {"SEARCH_MONOCLINIC_ANGLE", "SEARCH_MONO"},
      {"SEARCH_MONOCLINIC_AXIS", "SEARCH_MONO"},   {"SEARCH_TETRAGONAL_AXIS", "SEARCH_TETRA"},
      {"SPACE_GROUP_EXTINCTIONS", "SG_EXTI"},      {"LIST_SPACE_GROUP_INFO", "SG_INFO"},
      {"WRITE_CHEMICAL_FORMULA", "WRITE_CHEM"},    {"OUTPUT_DIFFRACTOMETER", "WRITE_DEVICE"},
      {"WRITE_SYMMETRY_OPERATORS", "WRITE_SYM_OP"}, {"READ_TIDY_OUTPUT_FILE", "READ_TIDY_OUT"},
  };
  // The expected number is looked up by name, so reordering the keyword list does not disturb
  // these cases.
  for (auto [s, k] : cases) EXPECT_EQ(help_number_of_spelling(s), keyword_number(k)) << s;
  // Zero means not found. The lookup takes neither lower case, nor a leading blank, nor a
  // shortened word: DIFFERENCE_CALCULATION is found above, its first 20 letters are not.
  for (const char* s : {"cell", "OPEN_CIF", "REF_D8V_Cu", "DIFFERENCE_CALCULATI", " CELL", ""})
    EXPECT_EQ(help_number_of_spelling(s), 0) << s;
  // The synonyms that the entries show are spellings of the calculator
  // (typed lines arrive upper-cased), but for five that the keyword parser
  // does not take.
  DEF_KEYWORDS_LINES();
  std::set<std::string> unknown;
  for (int n = 1; n <= NB_HELP_MAX; ++n)
    for (const std::string& s : synonyms(n)) {
      const std::string u = brtl::upper(s);
      // A name lands in the set when all four lookups turn it down. The set is compared for
      // equality below, so the test also fails when one of the five names becomes known.
      if (!is_calculator_keyword(u) && !is_library_keyword(u) && !is_qbf_keyword(u) && help_number_of_spelling(u) == 0)
        unknown.insert(u);
    }
  EXPECT_EQ(unknown, (std::set<std::string>{"READ_TIDY_OUTPUT", "REF_D8_VENTURE_CU", "REF_D8_VENTURE_MO", "WRITE_SPGR",
                                            "WRITE_SYMP"}));
}

TEST_F(TessorHelp, TheFrameOfCentredLines) {
  struct Case {
    std::size_t length;
    std::string want;  // as written (WRITE_INFO adds two blanks)
  };
  auto text = [](std::size_t n) { return std::string(n, 'a'); };
  // The inside of the frame is 63 wide. Text of 2 leaves 61 blanks, 31 before and 30 after; text
  // of 60 leaves 3, two before and one after. From 61 on there is no padding, so the right star
  // follows the text directly and the frame's width varies with it.
  const std::vector<Case> cases = {
      {0, "    *" + std::string(63, ' ') + "*"},
      {2, "    *" + std::string(31, ' ') + "aa" + std::string(30, ' ') + "*"},
      {60, "    *  " + text(60) + " *"},
      {61, "    *" + text(61) + "*"},
      {62, "    *" + text(62) + "*"},
      {63, "    *" + text(63) + "*"},
      {64, "    *" + text(64) + "*"},
  };
  for (const Case& c : cases) {
    tessor_test::Screen screen;
    // The three added blanks must not count as text: with them a length of 60 would be 63 and lose
    // its padding.
    CENTER_TXT_LINE(text(c.length) + "   ", '*');
    EXPECT_EQ(screen.text(), "  " + c.want + "\n") << c.length;
  }
  DEF_TITLE_LINES();
  tessor_test::Screen screen;
  CENTER_TXT_LINE(TITLE_LINES[2].view(), '*');
  // A stored line of 63 stars between the two frame stars gives 65, after the four blanks of the
  // frame and the two of WRITE_INFO.
  EXPECT_EQ(screen.text(), "      " + std::string(65, '*') + "\n");
}

TEST_F(TessorHelp, HeaderCifTitleAndBanners) {
  tessor_test::Screen screen;
  WRITE_HEADER();
  std::vector<std::string> lines = tessor_test::lines_of(screen.text());
  ASSERT_EQ(lines.size(), 66u);
  std::set<int> blanks;
  std::size_t longest = 0;
  for (int i = 0; i < 66; ++i) {
    if (lines[static_cast<std::size_t>(i)] == "   ") blanks.insert(i + 1);
    longest = std::max(longest, HEADER_LINES[static_cast<std::size_t>(i + 1)].len_trim());
  }
  EXPECT_EQ(blanks, (std::set<int>{1, 2, 9, 10, 34, 38, 45, 49, 60}));
  EXPECT_LE(longest, 83u);
  EXPECT_EQ(lines[10], "      Facilities implemented in TESSOR:");
  EXPECT_EQ(lines[60], "     Recommendations:");
  EXPECT_EQ(lines[39], "          .QBF");
  EXPECT_EQ(lines[32], "       ...");

  DEF_CIF_FILE_TITLE();
  EXPECT_EQ(CIF_FILE_TITLE_LINES[1].tstr(), std::string(59, '#'));
  EXPECT_EQ(CIF_FILE_TITLE_LINES[2].tstr(), "#                   CIF file created by TESSOR" + std::string(12, ' ') + "#");
  EXPECT_EQ(CIF_FILE_TITLE_LINES[4].tstr(), "#" + std::string(16, ' ') + TESSOR_web.tstr() + std::string(7, ' ') + "#");
  EXPECT_EQ(CIF_FILE_TITLE_LINES[6].tstr(), "");

  DEF_TITLE_LINES();
  // 63 is the inside width of the frame that CENTER_TXT_LINE draws; a longer title line would push
  // the right star outwards.
  for (std::size_t i = 1; i <= 26; ++i) EXPECT_LE(TITLE_LINES[i].len_trim(), 63u) << i;
  EXPECT_EQ(HTML_TITLE_LINES[23].tstr(),
            "<A HREF='http://" + TESSOR_web.tstr() + "'>" + TESSOR_web.tstr() + "</A>");
  EXPECT_EQ(HTML_TITLE_LINES[10].tstr(), TITLE_LINES[10].tstr());
  // In the stored text this line ends in two backslashes, the LaTeX line break.
  EXPECT_EQ(LTX_TITLE_LINES[2].tstr(), "\\vspace{0.2cm}  \\textbf{T E S S O R}\\\\");
  EXPECT_EQ(LTX_TITLE_LINES[12].tstr(), LTX_TITLE_LINES[1].tstr());
}

TEST_F(TessorHelp, ArgumentHelpEntriesAndTheirList) {
  DEF_COMMAND_LINE_ARGUMENTS();
  int total = 0;
  std::size_t longest = 0;
  for (std::size_t e = 1; e <= 20; ++e) {
    total += CMD_ARG_LINE_COUNT[e];
    const std::string h = CMD_ARG_LINES[e][1].str();
    EXPECT_EQ(h.substr(0, 5), "   > ") << e;
    EXPECT_EQ(brtl::trim_right(h).back(), ':') << e;
    for (int j = 1; j <= CMD_ARG_LINE_COUNT[e]; ++j) {
      longest = std::max(longest, CMD_ARG_LINES[e][static_cast<std::size_t>(j)].len_trim());
      // The first line of an entry is its heading, indented by three blanks; the lines under it
      // need at least seven.
      if (j > 1) EXPECT_EQ(CMD_ARG_LINES[e][static_cast<std::size_t>(j)].view().substr(0, 7), "       ") << e << " " << j;
    }
  }
  EXPECT_EQ(total, 117);
  EXPECT_LE(longest, 111u);
  EXPECT_EQ(CMD_ARG_LINE_COUNT[16], 21);
  for (std::size_t e : {2, 4, 13, 14}) EXPECT_EQ(CMD_ARG_LINE_COUNT[e], 3) << e;
  EXPECT_EQ(CMD_ARG_LINES[19][1].str().substr(0, 12), "   > DEBUG: ");
  EXPECT_EQ(CMD_ARG_LINES[1][4].tstr(), "       MAN, /MAN, -MAN, --MAN, /M, -M, HELP, /HELP, -HELP, --HELP, /H , -H, /?");
  EXPECT_EQ(CMD_ARG_LINES[16][19].tstr().substr(0, 16), "        [AUTHOR]");

  tessor_test::Screen screen;
  WRITE_TESSOR_CLA();
  std::string s = screen.text();
  // This is 20 more than the 117 stored lines, as many as there are entries, so a line added to an
  // entry raises both totals.
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 137);
  EXPECT_EQ(s.substr(s.size() - 4), "   \n");
}

}  // namespace
