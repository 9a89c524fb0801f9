// Pelkin's pieces called directly: names and items, cell conversion and the
// reduced cell, the bounded candidate lists, the integer box test of the
// cubic search.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pelkin.h"

using namespace pelkin;

// The last dot counts only when it comes after the last slash or backslash: "my.data/lines" has no
// extension, so ".ord" is appended and the folder's dot stays. In "run.1.dic" only the last of the
// two dots cuts.
TEST(PelkinSteps, NamesAreCutInTheirFilePartOnly) {
  struct Case {
    const char* input;
    const char* base;
    const char* ord;
    const char* file;
    // The folder keeps its closing separator, so folder + file gives the input back in each row,
    // and both separators work.
    const char* folder;
  };
  const Case cases[] = {
      {"sample.dat", "sample", "sample.ord", "sample.dat", ""},
      {"../data/lines", "../data/lines", "../data/lines.ord", "lines", "../data/"},
      {"my.data/lines.dat", "my.data/lines", "my.data/lines.ord", "lines.dat", "my.data/"},
      {"C:\\data\\run1.dic", "C:\\data\\run1", "C:\\data\\run1.ord", "run1.dic", "C:\\data\\"},
      {"run.1.dic", "run.1", "run.1.ord", "run.1.dic", ""},
      {"data.dic06", "data", "data.ord06", "data.dic06", ""},
      {"noext", "noext", "noext.ord", "noext", ""},
      {"C:\\a\\", "C:\\a\\", "C:\\a\\.ord", "", "C:\\a\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(base_name_of(c.input), c.base);
    // Three characters after the dot are exchanged and the rest is kept: "data.dic06" becomes
    // "data.ord06", while the base name of the same input drops the whole ".dic06".
    EXPECT_EQ(replace_extension3(c.input, "ord"), c.ord);
    std::string file, folder;
    split_path(c.input, file, folder);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(folder, c.folder);
  }
}

// Commas and tabs do not separate, so "1.0,20.0" and "a\tb" are one item each. Runs of blanks
// count once, and leading or trailing blanks add nothing.
TEST(PelkinSteps, ItemsAreSeparatedByBlanksOnly) {
  const std::pair<const char*, int> cases[] = {
      {"   1.0    20.0     0  ", 3}, {"", 1}, {"1.0,20.0", 1}, {"0.03 10 ", 2}, {"1 2 3 4 5 6 7", 7}, {"a\tb", 1}};
  for (const auto& [text, n] : cases) {
    std::string t = text;
    EXPECT_EQ(count_items(t), n) << text;
  }
}

TEST(PelkinSteps, CellConversionRefusesImpossibleAnglesAndRoundTrips) {
  // Cell arrays are used from index 1: edges first, angles after them. Element 0 is only a filler.
  std::array<float, 8> out{};
  // Triclinic 60, 60, 130: 130 >= 60 + 60.
  EXPECT_FALSE(convert_cell(6, 6, {0, 5, 6, 7, 60, 60, 130}, out));
  // At 180 degrees the sine is zero and the cell has no volume, so there is no reciprocal cell to
  // return.
  EXPECT_FALSE(convert_cell(5, 4, {0, 5, 6, 7, 180}, out));
  ASSERT_TRUE(convert_cell(5, 4, {0, 5, 6, 7, 100}, out));
  // The reciprocal monoclinic angle is the supplement: 180 - 100 = 80.
  EXPECT_FLOAT_EQ(out[4], 80.0f);
  struct Case {
    int system, npar;
    std::array<float, 8> cell;
  };
  const Case cases[] = {{1, 1, {0, 5.43f}},
                        {3, 2, {0, 3.811f, 6.234f}},
                        {4, 3, {0, 8.48f, 5.40f, 6.96f}},
                        {5, 4, {0, 10.39f, 18.82f, 6.825f, 106.44f}},
                        {6, 6, {0, 5.1f, 6.2f, 7.3f, 90, 90, 90}},
                        {6, 6, {0, 5.1f, 6.2f, 7.3f, 81, 95, 104}}};
  // The conversion is its own inverse, so feeding the result back must restore the cell. The
  // tolerance is relative: about 0.001 for an edge of 5.43 and 0.018 degrees for an angle of 90.
  for (const Case& c : cases) {
    std::array<float, 8> rec{}, back{};
    ASSERT_TRUE(convert_cell(c.system, c.npar, c.cell, rec));
    ASSERT_TRUE(convert_cell(c.system, c.npar, rec, back));
    for (int k = 1; k <= c.npar; ++k) EXPECT_NEAR(back[k], c.cell[k], 2e-4f * std::fabs(c.cell[k])) << c.system;
  }
  // The hexagonal reciprocal edge carries the 2/sqrt(3) factor.
  ASSERT_TRUE(convert_cell(3, 2, {0, 3.811f, 6.234f}, out));
  // With a = 3.811 the squared edge is 4 / 43.571, about 0.0918.
  EXPECT_NEAR(out[1] * out[1], 4.0f / (3.0f * 3.811f * 3.811f), 1e-6f);
}

TEST(PelkinSteps, ReducedCellSettings) {
  struct Case {
    std::array<float, 6> in;
    std::array<float, 6> out;  // a b c alpha beta gamma
  };
  const Case cases[] = {
      // Monoclinic beta 95: the oblique angle stays beta, >= 90.
      {{5, 6, 7, 90, 95, 90}, {5, 6, 7, 90, 95, 90}},
      // beta below 90 is turned to its supplement.
      {{5, 6, 7, 90, 85, 90}, {5, 6, 7, 90, 95, 90}},
      // Cimetidine: the shortest vectors first, beta obtuse.
      {{10.394f, 18.819f, 6.825f, 90, 106.44f, 90}, {6.825f, 18.819f, 10.394f, 90, 106.44f, 90}},
      // Right angles with two equal edges: returned as found, A <= B <= C.
      {{4, 4, 6, 90, 90, 90}, {4, 4, 6, 90, 90, 90}},
  };
  for (const Case& c : cases) {
    float a = c.in[0], b = c.in[1], cc = c.in[2], al = c.in[3], be = c.in[4], ga = c.in[5];
    float ar, br, cr, alr, ber, gar, vol;
    reduce_cell(a, b, cc, al, be, ga, ar, br, cr, alr, ber, gar, vol);
    const std::array<float, 6> got{ar, br, cr, alr, ber, gar};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], c.out[k], 0.01f) << k << " of " << c.in[0] << " " << c.in[4];
    // This short volume formula holds because alpha and gamma are 90 in all rows; a row with
    // another oblique angle needs the full one. It uses the input cell, since reduction must keep
    // the volume: 5 * 6 * 7 * sin 95 is about 209.2.
    const float cb = std::cos(c.in[4] * deg_to_rad);
    EXPECT_NEAR(vol, c.in[0] * c.in[1] * c.in[2] * std::sqrt(1 - cb * cb), 0.05f);
  }
}

TEST(PelkinSteps, CandidateListsStopAtTheirBoundAndCountTheRest) {
  reset_run_state();
  Candidates& c = run_state().cands;
  // Each h is the running number of its append, which shows later which entries were kept: 0 to
  // max_cand - 1 stay, and the last seven are only counted.
  for (int e = 0; e < max_cand + 7; ++e) c.append(3, max_lines, Hkl{e, 0, 0});
  EXPECT_EQ(c.count[3][max_lines], max_cand);
  EXPECT_EQ(c.dropped, 7);
  EXPECT_EQ(c.at(3, max_lines, max_cand - 1).h, max_cand - 1);
  // The neighbouring list is untouched.
  EXPECT_EQ(c.count[4][1], 0);
  // The slot is read although its list is empty: an entry that ran over the bound would show here
  // with h of max_cand or more.
  EXPECT_EQ(c.at(4, 1, 0).h, 0);
}

namespace {
// A file that cannot be opened gives an empty string, so it shows up as a failed comparison in the
// caller.
std::string slurp(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// Cell files for more than 99 solutions keep their own names, also in a
// folder whose name holds a dot; the summary has one line per solution.
TEST(PelkinSteps, CellFilesOfManySolutionsInADottedFolder) {
  reset_run_state();
  // Set after the reset, which would otherwise be free to undo it.
  run_state().settings.create_cry = true;
  std::filesystem::create_directories("my.data");
  {
    // The inner block closes the stream, so the rows are on disk before the summary reads them.
    std::ofstream ucp("my.data/x.y.ucp");
    for (int i = 0; i < 7; ++i) ucp << " header line " << i << "\n";
    for (int i = 1; i <= 101; ++i)
      ucp << "  4.5930  4.5930  2.9590  90.000  90.000  90.000    Tetrag.       62.42       0.0000    " << i
          << ".0    100.0      15       0\n";
  }
  write_crysfire_summary("my.data/x.y");
  EXPECT_EQ(slurp("my.data/x.y_1.cry"),
            "Pelkin04 solution: 1 (Automatic generated CRY file)\nTETR\nP4/mmm\n    4.5930    4.5930    2.9590   "
            "90.0000   90.0000   90.0000\n");
  ASSERT_TRUE(std::filesystem::exists("my.data/x.y_100.cry"));
  ASSERT_TRUE(std::filesystem::exists("my.data/x.y_101.cry"));
  EXPECT_EQ(slurp("my.data/x.y_101.cry").substr(0, 21), "Pelkin04 solution: 1 ");
  const std::string sum = slurp("my.data/x.y_pelkin_cell.sum");
  // Each solution's line ends in a newline and there is no heading, so 101 solutions give exactly
  // 101.
  EXPECT_EQ(std::count(sum.begin(), sum.end(), '\n'), 101);
  EXPECT_EQ(sum.substr(0, 42), "15    1.00     62.420  1.00 P    PELKIN4C ");
}

TEST(PelkinSteps, DefaultSpaceGroupsOfTheSystemWords) {
  // Trailing blanks after the word are accepted, but case matters: "cubic" is not recognised and
  // leaves the group as it was.
  const std::pair<const char*, const char*> cases[] = {{"Cubic", "P m 3 m"},     {"Tetrag.  ", "P 4/m m m"},
                                                       {"Hexag.", "P 6/m m m"},  {"Orthorh.", "P m m m"},
                                                       {"Monocl.", "P 2/m"},     {"Tricl.", "P -1"},
                                                       {"cubic", "unchanged"}};
  for (const auto& [word, sg] : cases) {
    // Set afresh for each word, so a group left from the previous row cannot pass for a result.
    std::string g = "unchanged";
    default_space_group(word, g);
    EXPECT_EQ(g, sg) << word;
  }
}
