// Every setting of the built-in table: the Hall reader must give exactly the
// operators of the reference fixture, the Hermann-Mauguin reader a group of
// the same order, lattice, centre and point-group rotations; both must agree
// with the table's Laue class and point group.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"
#include "symm_hall_golden.h"
#include "brtl_numeric.h"

using namespace BRTL_Crystallographic_Symmetry;
namespace T = BRTL_Symmetry_Tables;

namespace {

using symm_test::Golden;
using symm_test::Key;
using symm_test::key;
using symm_test::load_golden;





// The whole group from a reduced set, in the order the space-group record
// uses: reduced set, inversion partners, centring copies.
std::vector<SYM_OPER_TYPE> expand(int n, const std::vector<Mat3i>& rot, const std::vector<Vec3f>& tr, int centred,
                                  const Vec3f& c) {
  std::vector<SYM_OPER_TYPE> ops;
  for (int j = 0; j < n; ++j) ops.push_back({rot[static_cast<std::size_t>(j)], tr[static_cast<std::size_t>(j)]});
  if (centred != 1) {
    for (int j = 0; j < n; ++j) {
      SYM_OPER_TYPE o;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) o.Rot[a][b] = -rot[static_cast<std::size_t>(j)][a][b];
      for (std::size_t a = 0; a < 3; ++a) {
        const float t = tr[static_cast<std::size_t>(j)][a];
        o.Tr[a] = centred == 0 ? 2.0f * c[a] - t : -t;
      }
      ops.push_back(o);
    }
  }
  const std::size_t m = ops.size();
  for (int L = 1; L < lattice_ws.Count; ++L)
    for (std::size_t j = 0; j < m; ++j) {
      SYM_OPER_TYPE o = ops[j];
      for (std::size_t a = 0; a < 3; ++a) o.Tr[a] += lattice_ws.Trans[static_cast<std::size_t>(L)][a];
      ops.push_back(o);
    }
  return ops;
}

std::set<Key> keys(const std::vector<SYM_OPER_TYPE>& ops) {
  std::set<Key> s;
  for (const auto& o : ops) s.insert(key(o.Rot, o.Tr));
  return s;
}

std::set<Key> rotations(const std::set<Key>& ops) {
  std::set<Key> s;
  for (Key k : ops) {
    k[9] = k[10] = k[11] = 0;
    s.insert(k);
  }
  return s;
}

// Laue class and point group of a reduced set, checked against the table's
// numbers.  "-3m" (not a Laue-class name) stands for -3m1 or -3m R, "-3"
// for -3 or -3 R.
void check_laue_pg(int n, const std::vector<Mat3i>& rot, const std::vector<Vec3f>& tr, int centred, int laue_code,
                   int pg_code, const std::string& what) {
  SPACE_GROUP_TYPE sg;
  sg.Num_Ops = n;
  sg.Centred = centred;
  for (int j = 0; j < n; ++j) sg.SymOp.push_back({rot[static_cast<std::size_t>(j)], tr[static_cast<std::size_t>(j)]});
  sg.Hexa_Flag = is_hexa(n, rot);
  brtl::FString<5> laue, pg;
  get_laue_pg(sg, laue, pg);
  const int ln = get_laue_num(laue.view());
  if (centred != 1 && laue.blank() && (laue_code == 9 || laue_code == 10)) {
    // unclassified centric trigonal set without a mirror (see below)
  } else if (laue == "-3m") {
    EXPECT_TRUE(laue_code == 7 || laue_code == 9) << what << " laue " << laue_code;
  } else if (laue == "-3") {
    EXPECT_TRUE(laue_code == 6 || laue_code == 8) << what << " laue " << laue_code;
  } else {
    EXPECT_EQ(ln, laue_code) << what << " laue '" << laue.tstr() << "'";
  }
  // The orientation tests name the point group after the first two-fold or
  // mirror of the list, so a setting whose list starts with another member
  // of the same class gets the partner name; a centric trigonal set holding
  // no mirror stays unclassified.
  const int pn = get_pointgroup_num(pg.view());
  static const std::vector<std::set<int>> partners{{7, 8, 9}, {16, 17}, {21, 24}, {22, 25}, {32, 33}};
  bool ok = pn == pg_code;
  for (const auto& p : partners) ok = ok || (p.count(pn) && p.count(pg_code));
  if (centred != 1 && pg.blank()) ok = pg_code == 23 || pg_code == 26;
  EXPECT_TRUE(ok) << what << " pg '" << pg.tstr() << "' table " << pg_code;
}

}  // namespace

class Settings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    T::set_spgr_info();
    golden = load_golden();
  }
  static std::vector<Golden> golden;
};
std::vector<Golden> Settings::golden;

TEST_F(Settings, HallSymbolsGiveTheReferenceGroups) {
  ASSERT_EQ(golden.size(), 612u);
  ASSERT_EQ(T::Spgr_Info.size(), 612u);
  for (const Golden& g : golden) {
    const auto& e = T::Spgr_Info[static_cast<std::size_t>(g.row - 1)];
    ASSERT_EQ(e.Symbol_Hall.tstr(), g.hall);
    std::vector<Mat3i> rot(24);
    std::vector<Vec3f> tr(24);
    int cs = 0, cc = 0, lc = 0, n = 0, ng = 0;
    std::string ls(2, ' ');
    Vec3f c{};
    get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, e.Symbol_Hall.view());
    ASSERT_FALSE(err_symm) << g.hall << ": " << err_symm_mess.tstr();
    if (cc == 0 && g.centre == 2) {
      // -1 given off the origin by a centring translation: still a centre.
      const Vec3f c2{2 * c[0], 2 * c[1], 2 * c[2]};
      EXPECT_TRUE(lattice_trans(c2, std::string(1, g.lattice))) << g.hall;
    } else {
      EXPECT_EQ(cc, g.centre) << g.hall;
    }
    EXPECT_EQ(lattice_ws.Letter, g.lattice) << g.hall;
    EXPECT_EQ(ls[1], g.lattice) << g.hall;
    const auto all = expand(n, rot, tr, cc, c);
    EXPECT_EQ(static_cast<int>(all.size()), g.order) << g.hall;
    EXPECT_EQ(keys(all), g.ops) << g.hall;
    for (int j = 0; j < n; ++j)
      for (float t : tr[static_cast<std::size_t>(j)]) {
        EXPECT_GE(t, 0.0f) << g.hall;
        EXPECT_LT(t, 1.0f) << g.hall;
      }
    check_laue_pg(n, rot, tr, cc, e.Laue_Code, e.Point_Group_Code, g.hall);
  }
}

TEST_F(Settings, HermannMauguinSymbolsGiveGroupsOfTheRightKind) {
  int tested = 0;
  for (const Golden& g : golden) {
    const auto& e = T::Spgr_Info[static_cast<std::size_t>(g.row - 1)];
    const std::string hm = e.Symbol_HM.tstr();
    if (hm.find(':') != std::string::npos) continue;  // built from the Hall symbol
    // Settings that the construction always builds from their Hall symbol.
    static const std::set<std::string> by_hall{"P N M 21", "P 21 N M", "P M 21 N", "B A M B",
                                               "C 4 2 21", "C -4 B 2", "F -4 D 2"};
    if (by_hall.count(hm)) continue;
    ++tested;
    std::vector<Mat3i> rot(24);
    std::vector<Vec3f> tr(24);
    int cs = 0, cc = 0, lc = 0, n = 0;
    std::string bravais(2, ' ');
    Get_SO_from_HMS(cs, cc, lc, n, rot, tr, bravais, brtl::pad(hm, 20));
    ASSERT_FALSE(err_symm) << hm << ": " << err_symm_mess.tstr();
    EXPECT_EQ(lattice_ws.Letter, g.lattice) << hm;
    EXPECT_EQ(bravais[1], cs == 6 ? 'P' : g.lattice) << hm;
    EXPECT_EQ(cc, g.centre == 1 ? 1 : 2) << hm;
    const auto all = expand(n, rot, tr, cc, Vec3f{});
    EXPECT_EQ(static_cast<int>(all.size()), g.order) << hm;
    const std::set<Key> mine = keys(all);
    EXPECT_EQ(rotations(mine), rotations(g.ops)) << hm;
    // Closed under products: a group, not just a list of the right length.
    for (const auto& a : all)
      for (const auto& b : all) {
        const SYM_OPER_TYPE p = sym_prod(a, b);
        if (mine.count(key(p.Rot, p.Tr)) == 0) {
          ADD_FAILURE() << hm << " not closed";
          goto next;
        }
      }
    check_laue_pg(n, rot, tr, cc, e.Laue_Code, e.Point_Group_Code, hm);
  next:;
  }
  EXPECT_GT(tested, 400);
}

TEST_F(Settings, DoublingDoesNotDependOnTheThreadCount) {
  for (const char* s : {"P 41 3 2", "F d -3 m", "I a -3 d", "P 63/m m c", "P 42/n b c", "R -3 c"}) {
    std::vector<Mat3i> r1(24), r4(24);
    std::vector<Vec3f> t1(24), t4(24);
    int cs, cc, lc, n1, n4;
    std::string b(2, ' ');
    omp_set_num_threads(1);
    Get_SO_from_HMS(cs, cc, lc, n1, r1, t1, b, s);
    omp_set_num_threads(4);
    Get_SO_from_HMS(cs, cc, lc, n4, r4, t4, b, s);
    EXPECT_EQ(n1, n4);
    EXPECT_EQ(r1, r4) << s;
    EXPECT_EQ(t1, t4) << s;
  }
}
