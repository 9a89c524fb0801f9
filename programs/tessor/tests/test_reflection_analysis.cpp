// The analysis of the reflections held: FIND_HKL and the intensity
// searches, the extinction rules and their survey, EQUIV, RINT, MERGE,
// FRIEDEL and the allowed-reflection count after FILE.  thpp.hkl is
// compared with cctbx (thpp_cctbx_rint.txt and pm3m_equiv.txt, written by
// tools/make_tessor_rint_oracles.py); the small files are made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "search_hkl.h"
#include "tessor_parser.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
using tessor_test::read_file;
using tessor_test::run_keywords;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

const std::string data_dir = std::string(BRTL_TEST_DATA) + "/reflections/";
const std::string thpp_cell = "CELL 0.71073 6.9196 14.5749 9.7248 90 90.637 90";

bool has_line(const std::string& log, const std::string& text) { return tessor_test::has_log_line(log, text); }

// A match line of FIND_HKL: n, i, h, k, l, F2, sigma, F2/sigma, code.
std::string match(int n, int i, int h, int k, int l, double F, double s, int c = 1) {
  char b[128];
  std::snprintf(b, sizeof b, " %8d%8d  %4d%4d%4d  %8.2f%8.2f%10.3f  %6d", n, i, h, k, l, F, s, F / s, c);
  return b;
}

int count_of(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
  return n;
}

// The log from the keyword line `from` on.
std::string after(const std::string& log, const std::string& from) {
  std::size_t p = log.find("   ... TESSOR instruction: " + from);
  return p == std::string::npos ? "" : log.substr(p);
}

// The number that follows `label` on its line in the log.
double value_after(const std::string& log, const std::string& label) {
  std::size_t p = log.find(label);
  if (p == std::string::npos) return -999;
  return std::atof(log.c_str() + p + label.size());
}

// A reflection line of a SHELX file.
std::string line(int h, int k, int l, double F, double s, int c = 1) {
  char b[64];
  std::snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, F, s, c);
  return b;
}

// Reflections put in the store of this process (theta left at 0).
struct Store {
  tessor_test::Screen screen;
  explicit Store(const std::vector<std::array<float, 5>>& rows) {
    TESSOR_INIT();
    DEALLOCATE_HKL_ARRAYS();
    ALLOCATE_HKL_ARRAYS();
    GROW_HKL_ARRAYS(static_cast<int>(rows.size()));
    n_ref = 0;
    for (const auto& r : rows) {
      ++n_ref;
      h(n_ref) = static_cast<int>(r[0]);
      k(n_ref) = static_cast<int>(r[1]);
      l(n_ref) = static_cast<int>(r[2]);
      F2(n_ref) = r[3];
      sig_F2(n_ref) = r[4];
      code(n_ref) = 1;
      Theta_hkl(n_ref) = 0;
    }
    HKL_search_ok.allocate(n_ref);
    hkl_file_read = true;
    hkl_sorted_theta = false;
  }
};

void set_group(const char* symbol) { BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, space_group); }

}  // namespace

// ---------------------------------------------------------------- searches

TEST(ReflectionSearch, FindByIndicesWildcardsFriedelAndEquivalents) {
  write_file("s.hkl", line(1, 2, 3, 100, 2) + line(-1, -2, -3, 120, 2) + line(1, 0, 0, 0, 1) + line(2, 0, 0, 50, 2) +
                          line(1, 5, 7, 10, 1) + line(3, 4, 0, 20, 4) + line(0, 0, 1, 30, 3) + line(2, 1, 3, 40, 1));
  std::string log = run_keywords("CELL 0.71073 5 6 7 90 90 90;FILE s.hkl;FIND_HKL 1 2 3;FIND_HKL 1 2 3 FRIEDEL;"
                                 "FIND_HKL H K 0;FIND_HKL 1 K L;FIND_HKL 1 2 3 EQUIV;SPGR P 21 21 21;"
                                 "FIND_HKL 0 0 1;FIND_HKL 1 2 3 EQUIV FRIEDEL;FIND_HKL 5 5 5");
  struct Case {
    std::string from;
    std::vector<std::string> rows;  // the match lines, in order
  } cases[] = {
      {"FIND_HKL 1 2 3\n", {match(1, 1, 1, 2, 3, 100.00, 2.00)}},
      {"FIND_HKL 1 2 3 FRIEDEL",
       {match(1, 1, 1, 2, 3, 100.00, 2.00),
        match(2, 2, -1, -2, -3, 120.00, 2.00)}},
      {"FIND_HKL H K 0",
       {match(1, 3, 1, 0, 0, 0.00, 1.00),
        match(2, 4, 2, 0, 0, 50.00, 2.00),
        match(3, 6, 3, 4, 0, 20.00, 4.00)}},
      {"FIND_HKL 1 K L",
       {match(1, 1, 1, 2, 3, 100.00, 2.00),
        match(2, 3, 1, 0, 0, 0.00, 1.00),
        match(3, 5, 1, 5, 7, 10.00, 1.00)}},
      // In P 2 2 2 (the group of P 21 21 21) 1 2 3 has no measured equivalent
      // but itself; with Friedel mates -1 -2 -3 joins.
      {"FIND_HKL 1 2 3 EQUIV FRIEDEL",
       {match(1, 1, 1, 2, 3, 100.00, 2.00),
        match(2, 2, -1, -2, -3, 120.00, 2.00)}},
  };
  for (const Case& c : cases) {
    std::string part = after(log, c.from);
    part = part.substr(0, part.find("TESSOR instruction", 30));
    int rows = 0;
    for (const std::string& r : c.rows) {
      EXPECT_TRUE(has_line(part, r)) << c.from << "\n" << part;
      ++rows;
    }
    EXPECT_EQ(rows, static_cast<int>(c.rows.size()));
  }
  // Two matches 100 and 120: Rint 9.09; one match prints no Rint line.
  std::string two = after(log, "FIND_HKL 1 2 3 FRIEDEL");
  EXPECT_EQ(value_after(two, "    . Rint     = "), 9.09);
  std::string one = after(log, "FIND_HKL 1 2 3\n");
  EXPECT_GT(one.find("Rint"), one.find("FIND_HKL 1 2 3 FRIEDEL")) << "no Rint line for one match";
  EXPECT_TRUE(has_line(after(log, "FIND_HKL 1 2 3 EQUIV\n"),
                       "  !! SPGR keyword mandatory for the search equivalent reflections procedure !!"));
  EXPECT_TRUE(has_line(log, "  ... Search for reflections:    0   0   1 (forbidden reflection)"));
  EXPECT_TRUE(has_line(log, match(1, 7, 0, 0, 1, 30.00, 3.00)));
  EXPECT_TRUE(has_line(after(log, "FIND_HKL 5 5 5"), "   >> No reflection founded !"));
}

TEST(ReflectionSearch, FindWithoutFileOrWithBadIndicesIsRefused) {
  std::string log = run_keywords("FIND_HKL 1 2 3;HKL_POS;SEARCH_EXTI;RINT;MERGE");
  EXPECT_TRUE(has_line(log, "  !! FILE keyword mandatory for the search reflections procedure !!"));
  EXPECT_EQ(count_of(log, "  !! FILE keyword mandatory for the search extinctions procedure !!"), 2);
  EXPECT_EQ(count_of(log, "  !! SPGR keyword mandatory for the Rint calculation procedure !!"), 2);
  write_file("s.hkl", line(1, 2, 3, 100, 2));
  log = run_keywords("FILE s.hkl;FIND_HKL H X 0;FIND_HKL HH K 0;FIND_HKL 1 2");
  EXPECT_EQ(count_of(log, "  !! Wrong h k l arguments for the FIND_HKL keyword !!"), 2);
  EXPECT_TRUE(has_line(after(log, "FIND_HKL 1 2"), "  Warning: 3 arguments are mandatory for FIND_HKL keyword ..."))
      << log;
}

// HKL_POS, HKL_NEG and ABSENT_HKL: the filter F2 >= 0.01 and F2 >= I_sig_min
// sigma, zero intensities among the negative ones, absences of the group,
// the written files named after the stem with the folder kept.
TEST(ReflectionSearch, IntensitySearchesAndTheirFiles) {
  fs::create_directories("d");
  write_file("d/run.2.hkl", line(1, 0, 0, 0.005, 0.001) + line(2, 0, 0, 0, 1) + line(3, 0, 0, -5, 1) +
                                line(0, 0, 1, 30, 10) + line(0, 0, 3, 29.99, 10) + line(1, 1, 1, 100, 5));
  std::string log = run_keywords("CELL 0.71073 5 6 7 90 90 90;SPGR P 21 21 21;FILE d/run.2.hkl;HKL_POS OUT WRITE;"
                                 "HKL_NEG WRITE;ABSENT_HKL OUT WRITE;ABSENT_HKL ALL");
  std::string pos = after(log, "HKL_POS");
  EXPECT_EQ(value_after(pos, "   . Number of positive intensity reflections: "), 2);  // 0 0 1 (F2 = 3 sig) and 1 1 1
  EXPECT_EQ(value_after(after(log, "HKL_NEG"), "   . Number of negative intensity reflections: "), 2);
  std::string abs = after(log, "ABSENT_HKL OUT");
  EXPECT_EQ(value_after(abs, "   . Number of systematic absence violations: "), 1);
  EXPECT_EQ(value_after(abs, "   . Number of authorized reflections:        "), 5);
  EXPECT_TRUE(has_line(abs, "        1       4     0   0   1   30.00   10.00"));
  std::string all = after(log, "ABSENT_HKL ALL");
  EXPECT_EQ(value_after(all, "   . Number of systematic absence violations: "), 4);  // 0 0 3 and 3 0 0 join
  EXPECT_TRUE(has_line(all, "     Criteria: no"));
  EXPECT_EQ(read_file("d/run.2_POS.hkl"), line(0, 0, 1, 30, 10) + line(1, 1, 1, 100, 5));
  EXPECT_EQ(read_file("d/run.2_NEG.hkl"), line(2, 0, 0, 0, 1) + line(3, 0, 0, -5, 1));
  EXPECT_EQ(read_file("d/run.2_ABSENT.hkl"), line(0, 0, 1, 30, 10));
  EXPECT_TRUE(has_line(log, "  > The d/run.2_POS.hkl file has been created."));
  EXPECT_FALSE(fs::exists("run_POS.hkl"));
}

// ---------------------------------------------------------------- extinction rules

// The split of each kind of rule: class, obeying and violating groups, and
// the marks that the sign of the rule number selects.
TEST(ExtinctionRules, SplitOfEachKindOfRule) {
  Store s({{{2, 0, 0, 100, 0.1f}},
           {{3, 0, 0, 1, 0.1f}},
           {{-3, 0, 0, 2, 0.1f}},
           {{-4, 0, 0, 90, 0.1f}},
           {{0, 0, 0, 50, 0.1f}},
           {{0, 1, 2, 40, 0.1f}},
           {{1, 0, 1, 30, 0.1f}},
           {{1, 1, 2, 20, 0.1f}},
           {{2, 2, 2, 60, 0.1f}},
           {{1, 3, 5, 10, 0.1f}},
           {{0, 0, 1, -10, 0.1f}}});
  struct Case {
    int rule, n_even, n_odd;
    std::set<int> marked;
  } cases[] = {
      {1, 3, 2, {2, 3}},          // h00 with 000; -3 odd, -4 even; the negative F2 is not observed
      {-1, 3, 2, {1, 4, 5}},      // the obeying group marked
      {21, 1, 3, {1, 2, 3}},      // h00 without 000, -4 a multiple of 4
      {17, 3, 1, {8}},            // h and l both non-zero
      {16, 7, 3, {6, 7, 8}},      // every reflection: k+l odd
      {31, 2, 8, {8, 10}},        // h and k both odd form the first group, which is marked
      {-31, 4, 6, {1, 4, 5, 9}},  // h and k both even
      {34, 5, 5, {1, 4, 8, 9, 10}},
      {36, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SEARCH_HKL_EXTI(c.rule);
    EXPECT_EQ(n_even, c.n_even) << c.rule;
    EXPECT_EQ(n_odd, c.n_odd) << c.rule;
    std::set<int> marked;
    for (int i = 1; i <= n_ref; ++i)
      if (HKL_search_ok(i)) marked.insert(i);
    EXPECT_EQ(marked, c.marked) << c.rule;
  }
  // With ALL the negative intensity enters rule 3.
  exti_all_reflections = true;
  SEARCH_HKL_EXTI(3);
  EXPECT_EQ(n_even, 1);
  EXPECT_EQ(n_odd, 1);
  EXPECT_EQ(sum_I_odd, -10.0f);
}

// The survey's lines: the "<<<" marker under 3 % and not at exactly 3 %,
// the "???" line of an empty second group, the line of an empty class.
TEST(ExtinctionRules, SurveyLinesAndMarkers) {
  write_file("e.hkl", line(0, 1, 0, 3, 0.5) + line(0, 2, 0, 100, 1) + line(0, 0, 1, 2.99, 0.5) + line(0, 0, 2, 100, 1) +
                          line(4, 0, 0, 100, 1));
  std::string log = after(run_keywords("CELL 0.71073 5 6 7 90 90 90;FILE e.hkl;SEARCH_EXTI;LIST_EXTI"), "SEARCH_EXTI");
  EXPECT_TRUE(has_line(log, "  1  h00     h=2n+1  21 .  .              1       0                  100.00                     ???"));
  EXPECT_TRUE(has_line(log, "  2  0k0     k=2n+1  . 21  .              2       1        3.00      100.00             0.030"));
  EXPECT_TRUE(has_line(log, "  3  00l     l=2n+1  .  . 21              2       1        2.99      100.00             0.030   <<<"));
  EXPECT_TRUE(has_line(log, " 24  0kl   k+l/=4n  d  .  .               0"));
  EXPECT_TRUE(has_line(log, " 23  00l     l/=4n  .  . 41               2       2       51.49"));
  EXPECT_TRUE(has_line(log, "       . criteria for <I_odd>/<I_even>:   0.030"));
  EXPECT_TRUE(has_line(log, "  #9  h0l   h+l=2n+1  .  n  ."));
  EXPECT_TRUE(has_line(log, " #35  hkl    h-k+l/=3n (Rrev)"));
}

// ---------------------------------------------------------------- equivalents

TEST(Equivalents, ListsOfOneReflection) {
  std::string log = run_keywords("SPGR P -1;EQUIV 1 2 3;SPGR P 1;EQUIV 1 2 3;EQUIV 1 2 3 FRIEDEL;SPGR P 21 21 21;"
                                 "EQUIV 0 0 1;SPGR P m -3 m;EQUIV 1 2 3");
  auto rows = [&](const std::string& from, const std::string& to) {
    std::string part = after(log, from);
    part = part.substr(0, part.find("TESSOR instruction: " + to));
    std::vector<std::string> v;
    std::istringstream in(part);
    std::string l;
    while (std::getline(in, l))
      if (l.size() == 21 && l.substr(0, 3) == "   ") v.push_back(l.substr(9));
    return v;
  };
  EXPECT_EQ(rows("EQUIV 1 2 3", "SPGR P 1"), (std::vector<std::string>{"   1   2   3", "  -1  -2  -3"}));
  EXPECT_TRUE(has_line(log, "   Warning: Requested reflection IS a SYSTEMATIC absence in the current space group !"));
  std::string cubic = after(log, "SPGR P M -3 M");
  std::set<std::string> got, want;
  std::istringstream in(cubic);
  for (std::string l; std::getline(in, l);) {
    int n = 0, a = 0, b = 0, c = 0;
    if (std::sscanf(l.c_str(), " %d %d %d %d", &n, &a, &b, &c) == 4 && l.size() == 21)
      got.insert(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  }
  std::istringstream o(read_file(data_dir + "pm3m_equiv.txt"));
  for (std::string l; std::getline(o, l);) want.insert(l);
  EXPECT_EQ(want.size(), 48u);
  EXPECT_EQ(got, want);
}

// EQUIV keeps the list read before; P 1 gives 1 2 3 alone, FRIEDEL adds its mate.
TEST(Equivalents, KeepTheLoadedListAndFollowFriedel) {
  write_file("s.hkl", line(1, 2, 3, 100, 2) + line(-1, -2, -3, 120, 2));
  std::string log = run_keywords("CELL 0.71073 5 6 7 90 90 90;SPGR P 1;FILE s.hkl;EQUIV 1 2 3;EQUIV 1 2 3 FRIEDEL;"
                                 "FIND_HKL 1 2 3 FRIEDEL");
  std::string p1 = after(log, "EQUIV 1 2 3\n");
  p1 = p1.substr(0, p1.find("EQUIV 1 2 3 FRIEDEL"));
  EXPECT_EQ(count_of(p1, "\n      1     1   2   3\n"), 1);
  EXPECT_EQ(count_of(p1, "-1  -2  -3"), 0);
  EXPECT_TRUE(has_line(after(log, "EQUIV 1 2 3 FRIEDEL"), "    2    -1  -2  -3"));
  EXPECT_EQ(value_after(after(log, "FIND_HKL"), "    . Rint     = "), 9.09);
}

// ---------------------------------------------------------------- agreement

// thpp.hkl in the groups of the oracle file: the absences, Rint (the
// single-precision result of the weighted means, within 0.03 of cctbx's
// double-precision r_int), the independent reflections and, for the
// centrosymmetric groups, the expected reflections of the theta range.
TEST(InternalAgreement, ThppAgreesWithCctbx) {
  fs::copy_file(data_dir + "thpp.hkl", "thpp.hkl", fs::copy_options::overwrite_existing);
  std::istringstream in(read_file(data_dir + "thpp_cctbx_rint.txt"));
  int groups = 0;
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> f;
    std::istringstream r(row);
    for (std::string x; std::getline(r, x, '|');) f.push_back(std::string(brtl::trim(x)));
    ASSERT_EQ(f.size(), 5u) << row;
    const std::string& g = f[0];
    std::string log = run_keywords(thpp_cell + ";SPGR " + g + ";FILE thpp.hkl;RINT");
    std::string rint = after(log, "RINT");
    EXPECT_EQ(value_after(log, "  >> Systematic absence violations:        "), std::stoi(f[1])) << g;
    EXPECT_EQ(value_after(rint, "    . Number of rejected (absences) reflections          : "), std::stoi(f[1])) << g;
    EXPECT_NEAR(value_after(rint, "    . R_int (%)     = "), std::stod(f[2]), 0.03) << g;
    EXPECT_EQ(value_after(rint, "    . Number of valid independent reflections            : "), std::stoi(f[3])) << g;
    bool centric = g.find('-') != std::string::npos || g.find('/') != std::string::npos;
    if (centric && g != "P m m m") {  // the orthorhombic group does not fit the monoclinic cell's metric
      EXPECT_EQ(value_after(rint, "    . Number of expected independent reflections         : "), std::stoi(f[4])) << g;
    }
    ++groups;
  }
  EXPECT_EQ(groups, 5);
}

// The groups found through the class keys are those of the pairwise test
// of the library, in P 1 21/n 1, P 1 21 1 (Friedel mates apart) and P 4/m m m
// (the monoclinic cell's reflections in a wrong, higher Laue class).
TEST(InternalAgreement, GroupsMatchThePairwiseEquivalenceTest) {
  std::vector<std::array<float, 5>> rows;
  std::istringstream in(read_file(data_dir + "thpp.hkl"));
  for (std::string l; std::getline(in, l) && rows.size() < 1500;) {
    int a = std::stoi(l.substr(0, 4)), b = std::stoi(l.substr(4, 4)), c = std::stoi(l.substr(8, 4));
    if (a == 0 && b == 0 && c == 0) break;
    rows.push_back({{float(a), float(b), float(c), std::stof(l.substr(12, 8)), std::stof(l.substr(20, 8))}});
  }
  for (const char* g : {"P 1 21/n 1", "P 1 21 1", "P 4/m m m", "R -3 m"}) {
    for (bool friedel : {false, true}) {
      Store s(rows);
      set_group(g);
      int n = 0, n2 = 0;
      GET_N_OK(n, n2, friedel);
      // The scan of every later reflection, as the pairwise test sees it.
      std::vector<char> mark(rows.size() + 1, 0);
      int want = 0, want2 = 0;
      for (int i = 1; i <= n_ref; ++i) {
        if (mark[i]) continue;
        brtl::Vec3i a{h(i), k(i), l(i)};
        if (BRTL_Reflections_Utilities::hkl_absenti(a, space_group)) continue;
        ++want;
        if (F2(i) > 2 * sig_F2(i)) ++want2;
        for (int t = i + 1; t <= n_ref; ++t)
          if (BRTL_Reflections_Utilities::hkl_equivi({h(t), k(t), l(t)}, a, space_group, friedel)) mark[t] = 1;
      }
      EXPECT_EQ(n, want) << g << " " << friedel;
      EXPECT_EQ(n2, want2) << g << " " << friedel;
    }
  }
}

// The example of two equivalents (100, sig 10 and 200, sig 20 give 120.00
// and 8.94), a reflection without equivalent left out and counted, the
// merged file named after the stem with its folder kept.
TEST(InternalAgreement, MergeWritesTheWeightedMeansAndCountsTheLeftOut) {
  fs::create_directories("d");
  write_file("d/run.2.hkl", line(1, 2, 3, 100, 10) + line(-1, 2, -3, 200, 20) + line(0, 0, 4, 50, 5) +
                                line(2, 0, 0, 30, 3) + line(-2, 0, 0, 30, 3) + line(0, 0, 1, 5, 1));
  std::string log = run_keywords("CELL 0.71073 5 6 7 90 90 90;SPGR P 1 21 1;FILE d/run.2.hkl;MERGE");
  std::string merged = read_file("d/run.2_merge.hkl");
  ASSERT_EQ(merged.size(), 2u * 29);
  EXPECT_EQ(merged.substr(12, 17), "   30.00    2.12\n");
  EXPECT_EQ(merged.substr(29 + 12), "  120.00    8.94\n");
  std::string first = merged.substr(29, 12);  // either member of the pair, as the theta sort left them
  EXPECT_TRUE(first == "   1   2   3" || first == "  -1   2  -3") << first;
  std::string m = after(log, "MERGE");
  EXPECT_TRUE(has_line(m, "  >>> merged HKL file: d/run.2_merge.hkl"));
  EXPECT_TRUE(has_line(m, "  . Reflections without a measured equivalent, not written:        2"));  // 0 0 4 and 0 0 1
  EXPECT_TRUE(has_line(m, "  . Number of valid independent reflections           :        4"));
  // |100 - 120| + |200 - 120| + 0 + 0 over 360: 27.78 %; above 25 % the warning follows.
  EXPECT_EQ(value_after(m, "    . R_int (%)     = "), 27.78);
  EXPECT_TRUE(has_line(m, "    Rint for current data set is very high !! Please verify following points :"));
  EXPECT_FALSE(fs::exists("run_merge.hkl"));
}

// The refusals come once, in order, and leave the last Rint as it was.
TEST(InternalAgreement, RefusalsChangeNothing) {
  write_file("s.hkl", line(1, 2, 3, 100, 10) + line(-1, 2, -3, 200, 20));
  struct Case {
    std::string keywords, message;
  } cases[] = {
      {"CELL 0.71073 5 6 7 90 90 90;FILE s.hkl;RINT", "!! SPGR keyword mandatory for the Rint calculation procedure !!"},
      {"SPGR P 2;RINT", "!! FILE keyword mandatory for the Rint calculation procedure !!"},
      {"SPGR P 2;FILE s.hkl;MERGE", "!! CELL keyword mandatory for the Rint calculation procedure !!"},
      {"CELL 5 6 7 90 90 90;SPGR P 2;FILE s.hkl;FRIEDEL", "!! WAVE keyword mandatory for the Rint calculation procedure !!"},
      {"CELL 0.71073 5 6 7 90 90 90;SPGR P 1 2/m 1;FILE s.hkl;FRIEDEL",
       "!! Number of Friedel pairs can be calculated only for acentric space groups !!"},
  };
  for (const Case& c : cases) {
    std::string log = run_keywords(c.keywords);
    EXPECT_EQ(count_of(log, c.message), 1) << c.keywords;
    EXPECT_EQ(count_of(log, "R_internal calculation"), 0) << c.keywords;
    EXPECT_FALSE(fs::exists("s_merge.hkl")) << c.keywords;
  }
}

// A reflection of sigma 0 (placed in the store, the readers raise such
// sigmas) is counted and left out of the sums: no inf or NaN anywhere.
TEST(InternalAgreement, ZeroSigmaIsCountedAndLeftOut) {
  Store s({{{1, 2, 3, 100, 10}}, {{-1, 2, -3, 200, 20}}, {{1, 2, 3, 150, 0}}, {{0, 0, 2, 40, 4}}});
  set_group("P 1 21 1");
  UNIT_CELL.param = {5, 6, 7};
  UNIT_CELL.angle = {90, 90, 90};
  keyword_CELL = keyword_WAVE = true;
  WAVELENGTH = 0.71073f;
  Rint = -1;
  CALCUL_GLOBAL_RINT("", "out", "");
  EXPECT_NEAR(Rint, 100.0f * 100 / 300, 0.01f);
  EXPECT_EQ(n_ref_rint_zero_sig, 1);
  std::string out = s.screen.text();
  EXPECT_NE(out.find("Reflections with sig = 0, left out of the calculation:        1"), std::string::npos);
  EXPECT_EQ(out.find("nan"), std::string::npos);
  EXPECT_EQ(out.find("inf"), std::string::npos);
  search_hkl_text = {"H", "2", "L"};
  search_hkl = {0, 2, 0};
  search_hkl_wildcard = true;
  SEARCH_HKL();
  EXPECT_EQ(n_ref_zero_sig, 1);
  EXPECT_FLOAT_EQ(mean_F2, 150.0f);
  EXPECT_TRUE(std::isfinite(mean_F2_weighted) && std::isfinite(mean_sig) && std::isfinite(mean_F2_sig));
  EXPECT_NEAR(mean_F2_sig, (10.0f + 10.0f) / 2, 1e-4f);
}

// The count after FILE: F2 exactly 2 sigma counts among I/sig > 2; a list
// that the group forbids entirely stops after the total.
TEST(InternalAgreement, AllowedReflectionsAfterFile) {
  write_file("a.hkl", line(1, 1, 1, 20, 10) + line(0, 0, 1, 50, 1) + line(2, 2, 2, 31, 10));
  write_file("f.hkl", line(0, 0, 1, 50, 1) + line(0, 1, 0, 50, 1));
  std::string log = run_keywords("CELL 0.71073 5 6 7 90 90 90;SPGR P 21 21 21;FILE a.hkl;FILE f.hkl");
  std::string a = after(log, "FILE A.HKL");
  EXPECT_TRUE(has_line(a, "  Reflections in agreement with P 21 21 21 space group:"));
  EXPECT_TRUE(has_line(a, "  >> Systematic absence violations:               1"));
  EXPECT_TRUE(has_line(a, "  >> Total number of reflections:                 2"));
  EXPECT_TRUE(has_line(a, "  >> Number of reflections with I/sig > 2.:        2"));
  EXPECT_TRUE(has_line(a, "  >> Number of reflections with I/sig > 3.:        1"));
  std::string f = after(log, "FILE F.HKL");
  EXPECT_TRUE(has_line(f, "  >> Total number of reflections:                 0"));
  EXPECT_EQ(f.find("I/sig > 2.", f.find("Reflections in agreement")), std::string::npos);
}

// Friedel pairs: hkl and -h-k-l once each make one pair; an absence counts
// in no pair.
TEST(InternalAgreement, FriedelPairs) {
  write_file("p.hkl", line(1, 2, 3, 100, 10) + line(-1, -2, -3, 100, 10) + line(2, 1, 1, 50, 5) + line(0, 0, 1, 9, 1) +
                          line(0, 0, -1, 9, 1));
  std::string log = after(run_keywords("CELL 0.71073 5 6 7 90 90 90;SPGR P 21 21 21;FILE p.hkl;FRIEDEL"), "FRIEDEL");
  EXPECT_TRUE(has_line(log, "   ... Get Friedel pairs number in P 21 21 21 ..."));
  EXPECT_EQ(value_after(log, "  . Number of valid Friedel pairs            : "), 1);
  EXPECT_EQ(value_after(log, "  . Number of valid Friedel pairs with I>2sig: "), 1);
}

// ---------------------------------------------------------------- space-group search

// thpp.hkl: P 1 21/n 1 first with cctbx's count of its absences, eight
// primitive monoclinic numbers possible, and GET makes it the job's group.
TEST(SpaceGroupSearch, ThppMonoclinicGetsP21n) {
  fs::copy_file(data_dir + "thpp.hkl", "thpp.hkl", fs::copy_options::overwrite_existing);
  std::string log = after(run_keywords(thpp_cell + ";FILE thpp.hkl;SEARCH_SPGR MONO GET;FIND_HKL 0 1 0"), "SEARCH_SPGR");
  std::istringstream o(read_file(data_dir + "thpp_cctbx_rint.txt"));
  int cctbx_absences = -1;
  for (std::string row; std::getline(o, row);)
    if (row.rfind("P 1 21/n 1 |", 0) == 0) cctbx_absences = std::stoi(row.substr(12));
  ASSERT_EQ(cctbx_absences, 294);
  char first[128];
  std::snprintf(first, sizeof first, "%3d.%6d%19s%-12s%10s%-15s%8d%8sY", 1, 14, "", "P 1 21/n 1", "", "-P 2yn",
                cctbx_absences, "");
  EXPECT_TRUE(has_line(log, first)) << log;
  EXPECT_TRUE(has_line(log, " => LIST OF POSSIBLE SPACE GROUPS, a total of   8 groups are possible"));
  EXPECT_TRUE(has_line(log, "    Number of Space Group tested: 148"));
  EXPECT_TRUE(has_line(log, "   => MOST PROBABLE SPACE GROUP: P 1 21/n 1"));
  EXPECT_TRUE(has_line(log, "  ... Search for reflections:    0   1   0 (forbidden reflection)"));
}

TEST(SpaceGroupSearch, RefusalsAndTheGoodReflectionLimit) {
  std::string five;
  for (int i = 1; i <= 5; ++i) five += line(i, 1, 1, 100, 1);
  write_file("five.hkl", five);
  write_file("four.hkl", five.substr(0, 4 * 32));
  struct Case {
    std::string keywords, message;
    bool runs;
  } cases[] = {
      {"SEARCH_SPGR MONO", "  !! FILE keyword mandatory for the search group procedure !!", false},
      {"FILE five.hkl;SEARCH_SPGR TRICLINIC", "  > triclinic case: only P1 and P-1 space groups available !", false},
      {"FILE five.hkl;SEARCH_SPGR", "  > Unknown crystal system. GROSBEAK can not be executed !", false},
      {"FILE four.hkl;SEARCH_SPGR CUBIC GET", "Too few GOOD reflections! Humm..., re-measure your crystal or another one!",
       false},
      {"FILE five.hkl;SEARCH_SPGR CUBIC GET", "    Crystal system tested       : Cubic", true},
  };
  for (const Case& c : cases) {
    std::string log = after(run_keywords("CELL 0.71073 5 5 5 90 90 90;" + c.keywords), "SEARCH_SPGR");
    EXPECT_TRUE(has_line(log, c.message)) << c.keywords << "\n" << log;
    EXPECT_EQ(log.find("MOST PROBABLE") != std::string::npos, c.runs) << c.keywords;
  }
}

// ---------------------------------------------------------------- lists by rule

TEST(ReflectionLists, SelectionByRuleFilesAndSteps) {
  std::string all;
  for (int i = 1; i <= 12; ++i) all += line(0, i % 4, i, 10.0 + i, 1);  // 0kl reflections
  all += line(1, 1, 0, 0.5, 1) + line(2, 0, 1, 40, 2);                // an unobserved one, another class
  write_file("r.hkl", all);
  std::string log =
      run_keywords("CELL 0.71073 5 6 7 90 90 90;FILE r.hkl;FIND_HKL_LIST #-5 WRITE SUPPRESS OUT_2;FIND_HKL_LIST A;"
                   "FIND_HKL_LIST 36;FIND_HKL_LIST 1 SUPPRESS");
  std::string m5 = after(log, "FIND_HKL_LIST #-5");
  EXPECT_TRUE(has_line(m5, "  ... Search for reflections:   0kl     l=2n  [# -5]"));
  EXPECT_EQ(value_after(m5, "         . number of reflections: "), 6);
  // Every second selected reflection listed: numbers 2, 4 and 6.
  EXPECT_TRUE(has_line(m5, "       2        4     0   0   4     14.00      1.00     14.00"));
  EXPECT_FALSE(has_line(m5, "       1        2     0   2   2     12.00      1.00     12.00"));
  std::string sel = read_file("r_exti_m5.hkl"), rest = read_file("r_suppress_exti_-5.hkl");
  EXPECT_EQ(count_of(sel, "\n"), 6);
  EXPECT_EQ(count_of(rest, "\n"), 8);  // the odd l, the unobserved and the h0l reflections
  std::multiset<std::string> both, input;
  for (const std::string* t : {&sel, &rest}) {
    std::istringstream in(*t);
    for (std::string l; std::getline(in, l);) both.insert(l);
  }
  std::istringstream in(all);
  for (std::string l; std::getline(in, l);) input.insert(l);
  EXPECT_EQ(both, input);
  // A gives rule 16: observed reflections with k + l odd (2 0 1 alone; 1 1 0 is not observed).
  std::string a = after(log, "FIND_HKL_LIST A");
  EXPECT_TRUE(has_line(a, "  ... Search for reflections:   hkl   k+l=2n+1  (A)  [#16]"));
  EXPECT_EQ(value_after(a, "         . number of reflections: "), 1);
  EXPECT_EQ(a.substr(0, a.find("FIND_HKL_LIST 36")).find("Rint"), std::string::npos);
  EXPECT_TRUE(has_line(after(log, "FIND_HKL_LIST 36"), "  ... Wrong selection rule number ..."));
  // Nothing selected: the counts stop at 0, the suppress file is still written and announced.
  std::string one = after(log, "FIND_HKL_LIST 1 SUPPRESS");
  EXPECT_EQ(value_after(one, "         . number of reflections: "), 0);
  EXPECT_TRUE(has_line(one, "  > The r_suppress_exti_1.hkl file has been created."));
  EXPECT_EQ(read_file("r_suppress_exti_1.hkl"), all);
}

// ---------------------------------------------------------------- symmetry searches

// thpp.hkl: beta is the monoclinic angle, with cctbx's Rint of the Laue
// class 2/m; the job's group is back afterwards.  With beta = 105.3 the
// other two candidates are skipped and beta is reported.
TEST(SymmetrySearches, MonoclinicAngleOfThpp) {
  fs::copy_file(data_dir + "thpp.hkl", "thpp.hkl", fs::copy_options::overwrite_existing);
  std::string log = after(run_keywords(thpp_cell + ";SPGR P 21 21 21;FILE thpp.hkl;SEARCH_MONO;FIND_HKL 0 0 1"),
                          "SEARCH_MONO");
  EXPECT_TRUE(has_line(log, "   >> Probable monoclinic angle : beta (no transformation)"));
  EXPECT_NEAR(value_after(log, "\n        Rint : "), 5.1724, 0.03);  // cctbx, P 1 21 1 row of thpp_cctbx_rint.txt
  EXPECT_EQ(count_of(log, "\n           Rint : "), 3);
  EXPECT_TRUE(has_line(log, "  ... Search for reflections:    0   0   1 (forbidden reflection)"));
  log = after(run_keywords("CELL 0.71073 6.9196 14.5749 9.7248 90 105.3 90;FILE thpp.hkl;SEARCH_MONO"), "SEARCH_MONO");
  EXPECT_EQ(count_of(log, "\n           Rint : "), 1);
  EXPECT_EQ(count_of(log, "too far from 90.0 deg."), 2);
  EXPECT_TRUE(has_line(log, "   >> Probable monoclinic angle : beta (no transformation)"));
}

// Without details and with two angles off every candidate is skipped: the
// search says so instead of naming a winner; a missing cell is refused once.
TEST(SymmetrySearches, NoCandidateComputedAndRefusals) {
  Store s({{{1, 2, 3, 100, 10}}, {{-1, 2, -3, 200, 20}}});
  set_group("P 1");
  UNIT_CELL.param = {5, 6, 7};
  UNIT_CELL.angle = {98, 100, 90};
  keyword_CELL = keyword_WAVE = true;
  WAVELENGTH = 0.71073f;
  details_output_on = false;
  Rint = 7;
  SEARCH_MONOCLINIC_ANGLE();
  details_output_on = true;
  std::string out = s.screen.text();
  EXPECT_NE(out.find("No monoclinic setting could be computed"), std::string::npos) << out;
  EXPECT_EQ(out.find("Probable monoclinic angle"), std::string::npos);
  EXPECT_EQ(std::string(space_group.HM_Symbol.view()).substr(0, 3), "P 1");
  keyword_CELL = false;
  SEARCH_P3P6_SYMMETRY();
  out = s.screen.text();
  EXPECT_NE(out.find("!! Crystal system has to be hexagonal or trigonal for SEARCH_P3P6 routine !!"), std::string::npos);
  crystal_system = "Trigonal";
  SEARCH_P3P6_SYMMETRY();
  out = s.screen.text();
  EXPECT_EQ(count_of(out, "!! CELL keyword mandatory for the Rint calculation procedure !!"), 1);
  EXPECT_EQ(out.find("Rint : "), std::string::npos);
}

// The Laue class of thpp.hkl: inside the monoclinic system no setting is
// within the margin of 2/m (b unique); with ALL, -1 and 2/m are, the more
// symmetric one marked.  The Rint values are cctbx's within 0.03, and the
// job's group is back afterwards.  Without a cell the search refuses once.
TEST(SymmetrySearches, LaueClassOfThpp) {
  fs::copy_file(data_dir + "thpp.hkl", "thpp.hkl", fs::copy_options::overwrite_existing);
  std::string log = run_keywords(thpp_cell + ";SPGR P 1 21/n 1;FILE thpp.hkl;SEARCH_SYMM;SEARCH_SYMM ALL;FIND_HKL 0 1 0");
  std::string own = after(log, "SEARCH_SYMM\n");
  EXPECT_NEAR(value_after(own, "... R_internal calculation in P 1 2/m 1 ...  Rint : "), 5.4401, 0.03);
  EXPECT_TRUE(has_line(own, "   >> No obvious Laue group deduced from Rint calculations !! [criteria :   0.50]"));
  std::string all = after(log, "SEARCH_SYMM ALL");
  EXPECT_EQ(count_of(all, "R_internal calculation in "), 14);
  EXPECT_NEAR(value_after(all, "P m m m ...\n  Rint : "), 44.5402, 0.03);
  EXPECT_TRUE(has_line(all, "      . triclinic      :    Laue group: P -1          (Rint=  5.09)"));
  EXPECT_TRUE(has_line(all, "      . monoclinic     :    Laue group: P 1 2/m 1     (Rint=  5.44) <<<<"));
  EXPECT_TRUE(has_line(all, "  ... Search for reflections:    0   1   0 (forbidden reflection)"));
  log = run_keywords("SPGR P 1 21/n 1;FILE thpp.hkl;SEARCH_SYMM");
  EXPECT_EQ(count_of(log, "!! CELL keyword mandatory for the Rint calculation procedure !!"), 1);
  EXPECT_EQ(count_of(log, "Rint : "), 0);
}

// ---------------------------------------------------------------- golden log

// A whole run on a small hand-made file (analysis.hkl), from FILE on: the
// allowed count, FIND_HKL with equivalents (Rint 33.33, <F2> 120.00, <sig>
// 8.94), EQUIV, RINT (27.78, wR 30.77, <sig> 11.20 by hand), MERGE and
// FRIEDEL against golden_analysis.log.  The reflection of highest theta is
// alone there, so that the log does not hang on the order of equal angles.
TEST(AnalysisLog, SmallFileRunIsTheGoldenOne) {
  fs::copy_file(data_dir + "analysis.hkl", "g.hkl", fs::copy_options::overwrite_existing);
  std::string log = run_keywords("CELL 0.71073 5 6 7 90 90 90;SPGR P 1 21 1;FILE g.hkl NO_STAT;FIND_HKL 1 2 3 EQUIV;"
                                 "EQUIV 1 2 3;RINT;MERGE;FRIEDEL");
  EXPECT_EQ(after(log, "FILE"), read_file(data_dir + "golden_analysis.log"));
  std::string merged = read_file("g_merge.hkl");
  ASSERT_EQ(merged.size(), 2u * 29);
  EXPECT_EQ(merged.substr(12, 17), "   30.00    2.12\n");
  EXPECT_EQ(merged.substr(29 + 12), "  120.00    8.94\n");  // indices of either member, as the theta sort left them
}
