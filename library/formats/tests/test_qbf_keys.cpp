// Text files as lines, the error state and the QBF keyword readers.
#include <cmath>

#include "formats_test_util.h"

using namespace formats_test;

// The error flag is cleared once, at the start, so the order matters: every read that must succeed
// comes before the failing ones, because File_To_Lines does not clear an earlier error.
TEST(FileToLines, ReadsLinesAndReportsEmptyFiles) {
  write_file("three.txt", {"first", "", "third line"});
  FILE_LIST_TYPE fl;
  init_err_form();
  // Trailing blanks are not part of the name: this opens three.txt.
  File_To_Lines("three.txt   ", fl);
  EXPECT_FALSE(err_form);
  ASSERT_EQ(fl.nlines, 3);
  ASSERT_EQ(fl.line.size(), 3u);
  // A stored line has a fixed width of 256 characters, so the comparison needs the padded text.
  EXPECT_EQ(fl.line[0], brtl::pad("first", 256));
  EXPECT_EQ(brtl::len_trim(fl.line[1]), 0u);
  EXPECT_EQ(brtl::trim_right(fl.line[2]), "third line");

  // One blank line still counts as a line; only a file without lines is reported as empty.
  write_file("blank.txt", {""});
  File_To_Lines("blank.txt", fl);
  ASSERT_EQ(fl.nlines, 1);
  EXPECT_EQ(brtl::len_trim(fl.line[0]), 0u);

  write_file("long.txt", {std::string(300, 'x')});
  File_To_Lines("long.txt", fl);
  EXPECT_EQ(fl.line[0], std::string(256, 'x'));

  write_file("empty.txt", {});
  for (const char* name : {"empty.txt", "missing.txt  "}) {
    // The list still holds the 300-character case here, so the zero count and empty vector below
    // show that a failed read clears old contents.
    File_To_Lines(name, fl);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), "The file " + std::string(brtl::trim_right(name)) + " contains nothing");
    EXPECT_EQ(fl.nlines, 0);
    EXPECT_TRUE(fl.line.empty());
  }
  // A successful call leaves an earlier failure in place.
  File_To_Lines("three.txt", fl);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The file missing.txt contains nothing");
  EXPECT_EQ(fl.nlines, 3);
}

TEST(QbfCell, FoundInsideWordsWithSigmasAndComments) {
  const auto l = text({"! cell 1 1 1 90 90 90", "TITLE my new cell", "unit-cell 5.4307(2) 5.4307(2) 5.4307(12) 90 90 90 ! cubic",
                       "spgr F d -3 m"});
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c;
  Read_QBF_Cell(l, 1, 4, c);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(c.Cell[0], 5.4307f);
  // The bracketed sigma counts in units of the last written decimal: 5.4307(2) gives 0.0002 and
  // 5.4307(12) gives 0.0012.
  EXPECT_FLOAT_EQ(c.Cell_Std[0], 0.0002f);
  EXPECT_FLOAT_EQ(c.Cell_Std[2], 0.0012f);
  EXPECT_FLOAT_EQ(c.Ang[1], 90.0f);
  EXPECT_EQ(c.Ang_Std, (brtl::Vec3f{0, 0, 0}));
  EXPECT_EQ(c.Vol_Std, 0.0f);
  EXPECT_NEAR(c.CellVol, 5.4307 * 5.4307 * 5.4307, 1e-2);
  EXPECT_EQ(c.CarType, "AB");  // frame "A"

  // The plain reader takes no sigmas: the word 5.4307(2) ends its numbers.
  std::array<float, 6> v{};
  Read_QBF_Cell_Values(l, 1, 4, v);
  EXPECT_TRUE(err_form);
}

TEST(QbfCell, PlainNumbersAndFailures) {
  std::array<float, 6> v{};
  Read_QBF_Cell_Values(text({"Cell 5 6 7 90 100 120 ! mono"}), 1, 1, v);
  ASSERT_FALSE(err_form);
  EXPECT_EQ(v, (std::array<float, 6>{5, 6, 7, 90, 100, 120}));

  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c;
  // The 9s are markers: a failed read must leave the cell as it was, which the check on Cell[0] in
  // the loop relies on.
  c.Cell = {9, 9, 9};
  // Five numbers, seven numbers and no cell line at all end in the same message, so exactly six
  // are required.
  for (const char* bad : {"cell 5 5 5 90 90", "cell 5 5 5 90 90 90 90", "wave 1.54"}) {
    Read_QBF_Cell(text({bad}), 1, 1, c, "CA");
    EXPECT_TRUE(err_form) << bad;
    EXPECT_EQ(msg(), " Bad Cell Parameters...");
    EXPECT_EQ(c.Cell[0], 9.0f);
    Read_QBF_Cell_Values(text({bad}), 1, 1, v);
    EXPECT_EQ(msg(), " Bad Cell Parameters...");
  }
  // Only the title holds "cell": never taken as the cell line.
  Read_QBF_Cell_Values(text({"TITLE cell 1 2 3 90 90 90"}), 1, 1, v);
  EXPECT_TRUE(err_form);
  // A frame code is handed on.
  Read_QBF_Cell(text({"cell 3 4 5 90 90 90"}), 1, 1, c, "BA");
  EXPECT_EQ(c.CarType, "BA");

  std::string line = brtl::pad("Cells 1 2 3 90 90 90", 80);
  Read_QBF_Cell_Line(line, v);
  // No init_err_form stands between the failed title read and this check, so the readers called
  // since have cleared the flag themselves, unlike File_To_Lines.
  EXPECT_FALSE(err_form);
  EXPECT_EQ(v[2], 3.0f);
  EXPECT_EQ(line.size(), 80u);
  // The keyword is tested before the numbers: "Cells" passes because it begins with "cell", "CEL"
  // does not. The five-number line further down passes the keyword and fails on the parameters.
  line = brtl::pad("CEL 1 2 3 90 90 90", 80);
  Read_QBF_Cell_Line(line, v);
  EXPECT_EQ(msg(), " Error reading the CELL keyword");
  line = "cell 1 2 3 90 90";
  Read_QBF_Cell_Line(line, v);
  EXPECT_EQ(msg(), " Error reading the Cell Parameters");
}

TEST(QbfWaveRange, DefaultsAndCounts) {
  // Starting at -1 shows that the defaults are really written when no keyword is found, not just
  // left over.
  float l1 = -1, l2 = -1, r = -1;
  Read_QBF_Wave(text({"cell 1 1 1 90 90 90"}), 1, 1, l1, l2, r);
  EXPECT_EQ(l1, 1.54056f);
  EXPECT_EQ(l2, 1.54056f);
  EXPECT_EQ(r, 0.0f);
  Read_QBF_Wave(text({"wave 1.5406 1.5444"}), 1, 1, l1, l2, r);
  EXPECT_FLOAT_EQ(l1, 1.5406f);
  EXPECT_FLOAT_EQ(l2, 1.5444f);
  // Two wavelengths without a ratio get 0.5; a single one, as below, fills both wavelengths.
  EXPECT_EQ(r, 0.5f);
  Read_QBF_Wave(text({"Wavelength 0.7"}), 1, 1, l1, l2, r);
  EXPECT_EQ(l1, 0.7f);
  EXPECT_EQ(l2, 0.7f);
  // Title and atom lines are never searched for the keyword, so the defaults come back instead of
  // 0.5 or the atom's numbers.
  Read_QBF_Wave(text({"TITLE wave 0.5", "ATOM wave1 C 0.1 0.2 0.3"}), 1, 2, l1, l2, r);
  EXPECT_EQ(l1, 1.54056f);
  EXPECT_EQ(l2, 1.54056f);
  Read_QBF_Wave(text({"wave 1 2 0.3 4"}), 1, 1, l1, l2, r);  // the surplus is ignored
  EXPECT_EQ(r, 0.3f);
  EXPECT_FALSE(err_form);

  float lo = -1, hi = -1;
  Read_QBF_Rngsl(text({"x"}), 1, 1, lo, hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 1.0f);
  // A single number is the upper limit, and the lower one stays 0.
  Read_QBF_Rngsl(text({"rngsl 0.6"}), 1, 1, lo, hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 0.6f);
  Read_QBF_Rngsl(text({"RNGSL 0.1 0.9"}), 1, 1, lo, hi);
  EXPECT_EQ(lo, 0.1f);
  EXPECT_FLOAT_EQ(hi, 0.9f);
}

TEST(QbfSpaceGroup, KeywordsInOrderAndSharedStart) {
  struct Case {
    std::vector<std::string> lines;
    std::string symbol;
  };
  // A keyword without a symbol does not end the search: in the second case the bare "spgr" is
  // passed over and "spacegroup 14" supplies the symbol.
  const std::vector<Case> cases = {
      {{"SPGR  P 21/c"}, "P 21/c"},
      {{"spgr", "cell 1 1 1 90 90 90", "spacegroup 14"}, "14"},
      {{"SHUBNIKOV P_c 2/c"}, "P_c 2/c"},
      {{"TITLE spgr P 1", "spaceg I a -3 d"}, "I a -3 d"},
      {{"spacegroup Fm-3m", "spgr P 1"}, "P 1"},  // "spgr" is asked first
      {{"ATOM Spgr1 C 0 0 0", "PHASE_1 spgr", "Spgr P -1"}, "P -1"},
  };
  for (const auto& c : cases) {
    std::string s(20, ' ');
    // The range end of 10 lies beyond the one to three lines of a case, and the read must still
    // succeed.
    Read_QBF_Spg_Symbol(text(c.lines), 1, 10, s);
    EXPECT_FALSE(err_form);
    EXPECT_EQ(brtl::trim_right(s), c.symbol);
  }
  std::string s;
  // With the last argument true the "subg" line is accepted and taken before the "spgr" line.
  Read_QBF_Spg_Symbol(text({"subg P 2", "spgr P 4"}), 1, 2, s, true);
  EXPECT_EQ(s, "P 2");
  s.clear();
  Read_QBF_Spg_Symbol(text({"TITLE spgr 14", "spgr"}), 1, 2, s);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Problems reading the Space Group symbol/number");
  EXPECT_EQ(s, "");
}

TEST(QbfTransf, NumbersOrSettingText) {
  brtl::Mat3f m{};
  brtl::Vec3f o{};
  // The twelve numbers are nine for the matrix, then three for the origin. The commented line
  // would give a diagonal of 2 if it were read.
  Read_QBF_Transf(text({"# trans 2 0 0 0 2 0 0 0 2 0 0 0", "trans 1 0 0 0 1 0 0 0 1 0.5 0 0"}), 1, 2, m, o);
  ASSERT_FALSE(err_form);
  EXPECT_EQ(m, (brtl::Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(o, (brtl::Vec3f{0.5f, 0, 0}));

  Read_QBF_Transf(text({"Trans a+b,-a+b,c;1/2,0,0"}), 1, 1, m, o);
  ASSERT_FALSE(err_form) << msg();
  // Each comma-separated part fills one row: "-a+b" becomes {-1, 1, 0}. The text after the
  // semicolon is the origin, with 1/2 read as 0.5.
  EXPECT_EQ(m, (brtl::Mat3f{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(o, (brtl::Vec3f{0.5f, 0, 0}));

  Read_QBF_Transf(text({"cell 1 1 1 90 90 90"}), 1, 1, m, o);
  EXPECT_EQ(msg(), " Bad matrix/origin setting...");
  Read_QBF_Transf(text({"trans"}), 1, 1, m, o);
  EXPECT_EQ(msg(), " Bad matrix/origin setting...");
  Read_QBF_Transf(text({"trans a+b,-a+b,c"}), 1, 1, m, o);
  EXPECT_TRUE(err_form);
  // rfind with position 0 tests only the start of the message; the reason after the arrow is left
  // open. A setting without an origin part is refused.
  EXPECT_EQ(msg().rfind(" Bad matrix/origin setting in string: a+b,-a+b,c -> ", 0), 0u) << msg();
  EXPECT_EQ(m, (brtl::Mat3f{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}));  // unchanged
}

TEST(QbfLineKinds, FirstWordDecides) {
  using detail::KeyKind;
  using detail::qbf_line_kind;
  EXPECT_EQ(qbf_line_kind("  TITLE my new cell"), KeyKind::Job);
  EXPECT_EQ(qbf_line_kind("unit-cell 5 5 5 90 90 90"), KeyKind::None);
  EXPECT_EQ(qbf_line_kind("Phase_12 x"), KeyKind::Phase);
  EXPECT_EQ(qbf_line_kind("Atoms"), KeyKind::Atom);
  EXPECT_EQ(qbf_line_kind("gen -x,y,z"), KeyKind::Generator);
  EXPECT_EQ(qbf_line_kind("GENR -x,y,z"), KeyKind::Generator);
  // Generator and operator words must match whole, as "gen" or "genr"; a prefix match would turn
  // this remark into a generator. "Phase_12" and "Atoms" show that other kinds accept a longer
  // word.
  EXPECT_EQ(qbf_line_kind("general remarks on the cell"), KeyKind::None);
  EXPECT_EQ(qbf_line_kind("symm -x,y,z"), KeyKind::Operator);
  EXPECT_EQ(qbf_line_kind("symmetry of the cell"), KeyKind::None);
  EXPECT_EQ(qbf_line_kind("spacegroup 14"), KeyKind::SpaceGroup);
}
