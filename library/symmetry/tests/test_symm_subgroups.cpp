// Translationengleiche subgroups, multiplication tables and intersections.
#include <gtest/gtest.h>
#include <omp.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_multab.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Crystallographic_Symmetry_subgroups.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

// Two optional arguments stay empty so that mode can be passed. A failed build is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then still
// gets g and goes on with it.
SPACE_GROUP_TYPE build(const std::string& symbol, const char* mode = "HAL") {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(symbol, g, std::nullopt, std::nullopt, mode);
  EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess.tstr();
  return g;
}

// Sorted codes of the rotation parts (see tools/make_tsubgroup_cases.py).
std::string fingerprint(const SPACE_GROUP_TYPE& g) {
  // The set sorts the codes and folds operators that share a rotation, so centring copies add
  // nothing and translations play no part.
  std::set<int> codes;
  for (int i = 0; i < g.Multiplicity; ++i) {
    int c = 0, p = 1;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        // Each element -1, 0 or 1 becomes a base-3 digit 0, 1 or 2, the first element being the
        // lowest digit. The identity gives 9841 + 1 + 81 + 6561 = 16484, the inversion 9841 - 6643
        // = 3198, so P -1 reads "3198.16484".
        c += (g.SymOp[static_cast<std::size_t>(i)].Rot[a][b] + 1) * p;
        p *= 3;
      }
    codes.insert(c);
  }
  std::string s;
  for (int c : codes) s += (s.empty() ? "" : ".") + std::to_string(c);
  return s;
}

struct Subgroups {
  std::vector<SPACE_GROUP_TYPE> sub;
  int n = 0;
};

// The vector is sized before the call because its length is the room the search has; only the
// first n entries are results.
Subgroups subgroups_of(const SPACE_GROUP_TYPE& g, std::size_t size = 256) {
  Subgroups r;
  r.sub.resize(size);
  Get_T_SubGroups(g, r.sub, r.n);
  return r;
}

}  // namespace

// Against the fixture from an independent implementation: the same set of
// subgroups (each fixed by its rotations), none twice.
TEST(TSubgroups, AgreeWithReferenceCases) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/tsubgroups_cases.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line holds Hall symbol, count and fingerprints, split by '|', the fingerprints by ';': for
    // -P 1 that would be "-P 1|2|16484;3198.16484". The codes within a fingerprint must ascend, as
    // the texts are compared whole.
    const std::size_t b1 = line.find('|'), b2 = line.find('|', b1 + 1);
    const std::string hall(brtl::trim(line.substr(0, b1)));
    const int count = std::stoi(line.substr(b1 + 1, b2 - b1 - 1));
    std::set<std::string> expect;
    std::stringstream ss(line.substr(b2 + 1));
    std::string f;
    while (std::getline(ss, f, ';')) expect.insert(std::string(brtl::trim(f)));
    // A fingerprint listed twice in the fixture would collapse in the set and fail here.
    ASSERT_EQ(static_cast<int>(expect.size()), count) << hall;

    const SPACE_GROUP_TYPE g = build(hall);
    const Subgroups s = subgroups_of(g);
    std::set<std::string> got;
    for (int i = 0; i < s.n; ++i) {
      const auto& h = s.sub[static_cast<std::size_t>(i)];
      // A translationengleiche subgroup keeps all lattice translations of its parent, hence the
      // same centring count.
      EXPECT_EQ(h.Num_Lattice, g.Num_Lattice) << hall << " subgroup " << i + 1;
      EXPECT_TRUE(got.insert(fingerprint(h)).second) << hall << ": subgroup " << i + 1 << " found twice";
    }
    std::string missing, extra;
    for (const auto& e : expect)
      if (!got.count(e)) missing += " [" + e + "]";
    for (const auto& e : got)
      if (!expect.count(e)) extra += " [" + e + "]";
    EXPECT_TRUE(missing.empty() && extra.empty()) << hall << " found " << s.n << " of " << count << "; missing:" << missing << "; not expected:" << extra;
    ++cases;
  }
  // Without a lower bound, a fixture with no case lines would pass unnoticed.
  EXPECT_GE(cases, 20);
}

TEST(TSubgroups, SmallCasesAndCapacity) {
  Subgroups s = subgroups_of(build("P 1"));
  ASSERT_EQ(s.n, 1);
  EXPECT_EQ(s.sub[0].Multiplicity, 1);

  s = subgroups_of(build("-P 1"));
  ASSERT_EQ(s.n, 2);
  EXPECT_EQ(s.sub[0].Multiplicity, 1);
  EXPECT_EQ(s.sub[1].Multiplicity, 2);
  EXPECT_EQ(s.sub[1].Hall_Symbol.tstr(), "-P 1");

  // The first subgroup of a C-centred parent holds the centring alone.
  s = subgroups_of(build("-C 2y"));
  ASSERT_GT(s.n, 0);
  EXPECT_EQ(s.sub[0].Multiplicity, 2);
  EXPECT_EQ(s.sub[0].Lattice_Type.tstr(), "C");

  // A single place: one subgroup, whatever the parent.
  for (const char* h : {"P 1", "-F 4 2 3"}) {
    s = subgroups_of(build(h), 1);
    EXPECT_EQ(s.n, 1) << h;
  }
}

// The membership table does not depend on the number of threads, and the
// lattice-only subgroup of C 2/m holds x,y,z and x+1/2,y+1/2,z.
TEST(TSubgroups, MembershipTableIndependentOfThreads) {
  const SPACE_GROUP_TYPE g = build("-C 2y");
  const int rows = g.Multiplicity;
  // More columns than the five subgroups of 2/m (1, 2, m, -1 and 2/m itself), so that unused
  // columns can be checked too.
  const int cols = 16;
  std::vector<std::unique_ptr<bool[]>> tables;
  for (int threads : {1, 4}) {
    omp_set_num_threads(threads);
    std::vector<SPACE_GROUP_TYPE> sub(static_cast<std::size_t>(cols));
    int n = 0;
    // make_unique sets every element to false. A std::vector<bool> would not do, as it packs its
    // bits and has no bool pointer to give to the view.
    auto store = std::make_unique<bool[]>(static_cast<std::size_t>(rows * cols));
    // Rows are the parent's operators, columns the subgroups in the order found. The view works on
    // memory that store owns.
    brtl::MatrixView<bool> pt(store.get(), rows, cols);
    Get_T_SubGroups(g, sub, n, &pt);
    ASSERT_EQ(n, 5);
    for (int k = 0; k < rows; ++k) {
      const bool expect = g.SymopSymb[static_cast<std::size_t>(k)] == "x,y,z" ||
                          g.SymopSymb[static_cast<std::size_t>(k)] == "x+1/2,y+1/2,z";
      EXPECT_EQ(pt(k, 0), expect) << k;
    }
    // The parent (last column found, all operators) is marked throughout.
    for (int i = 0; i < n; ++i)
      if (sub[static_cast<std::size_t>(i)].Multiplicity == rows) {
        for (int k = 0; k < rows; ++k) EXPECT_TRUE(pt(k, i));
      }
    for (int k = 0; k < rows; ++k)
      for (int i = n; i < cols; ++i) EXPECT_FALSE(pt(k, i));
    tables.push_back(std::move(store));
  }
  for (int e = 0; e < rows * cols; ++e) EXPECT_EQ(tables[0][static_cast<std::size_t>(e)], tables[1][static_cast<std::size_t>(e)]);
  // The thread count outlives the test, so it is set to the processor count for whatever runs
  // next.
  omp_set_num_threads(omp_get_num_procs());
}

TEST(MultTable, CentricAndAllOperators) {
  // Filled with -1, so the zeros expected outside the 2x2 block must have been written by the
  // call.
  brtl::Matrix<int> t(10, 10, -1);
  const SPACE_GROUP_TYPE p1b = build("-P 1");
  set_spg_mult_table(p1b, t);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(t(0, 0), 1);
  EXPECT_EQ(t(0, 1), 2);
  EXPECT_EQ(t(1, 0), 2);
  EXPECT_EQ(t(1, 1), 1);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      if (i >= 2 || j >= 2) {
        EXPECT_EQ(t(i, j), 0);
      }

  // C 2/m: 4 operators modulo the centring, 8 with it (lattice P).
  const SPACE_GROUP_TYPE c2m = build("-C 2y");
  for (bool all : {false, true}) {
    set_spg_mult_table(c2m, t, all);
    ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
    const int n = all ? 8 : 4;
    for (int i = 0; i < n; ++i) {
      std::set<int> row;
      for (int j = 0; j < n; ++j) {
        const int k = t(i, j);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, n);
        row.insert(k);
        // Table entries count operators from 1, hence k - 1. Only rotations are compared: without
        // the centring copies, a product may differ from the listed operator by a centring
        // translation.
        const SYM_OPER_TYPE p = sym_prod(c2m.SymOp[static_cast<std::size_t>(i)], c2m.SymOp[static_cast<std::size_t>(j)]);
        EXPECT_EQ(p.Rot, c2m.SymOp[static_cast<std::size_t>(k - 1)].Rot);
      }
      EXPECT_EQ(static_cast<int>(row.size()), n);  // a Latin square
    }
    // With all operators 4 % 8 = 4, and identity times the fifth operator is 5; otherwise 4 % 4 =
    // 0, and identity times itself is 1.
    EXPECT_EQ(t(0, 4 % n), all ? 5 : 1);
  }
}

TEST(MultTable, ProductNotFound) {
  // A translation moved off its place: the record is no longer closed.
  SPACE_GROUP_TYPE g = build("-C 2y");
  g.SymOp[1].Tr = {0.25f, 0.0f, 0.0f};
  brtl::Matrix<int> t(8, 8);
  set_spg_mult_table(g, t);
  EXPECT_TRUE(err_symm);
  // rfind with position 0 tests the start of the message only, leaving the text after the colon
  // open.
  EXPECT_EQ(err_symm_mess.tstr().rfind(" Problems constructing the multiplication Table of the space group: ", 0), 0u);
  // A table smaller than the operators is refused, not overrun.
  brtl::Matrix<int> small(2, 2);
  set_spg_mult_table(build("-C 2y"), small);
  EXPECT_TRUE(err_symm);
}

TEST(Intersection, SelfAndTrivial) {
  const SPACE_GROUP_TYPE a = build("-P 2 2");
  std::vector<SPACE_GROUP_TYPE> two{a, a};
  SPACE_GROUP_TYPE r;
  set_intersection_spg(two, r);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_TRUE(spgr_equal(r, a));

  two = {build("P 1"), a};
  set_intersection_spg(two, r);
  EXPECT_EQ(r.Multiplicity, 1);

  // P m m m and P 4/m: common 2/m along c.
  two = {a, build("-P 4")};
  set_intersection_spg(two, r);
  // The common operators are x,y,z, -x,-y,z, -x,-y,-z and x,y,-z; the two-folds along a and b are
  // missing from P 4/m, the four-folds from P m m m.
  EXPECT_EQ(r.Multiplicity, 4);
}
