// Trimmel's merging and absences against python3-cctbx (values committed by
// tools/make_trimmel_fixtures.py), the arms of the star against the
// library's k groups, and the stores that grow with what is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Propagation_Vectors.h"
#include "trimmel_test_util.h"

namespace {

using namespace trimmel_test;
namespace CS = BRTL_Crystallographic_Symmetry;
using Key = std::tuple<int, int, int>;

// The greatest equivalent of h under the rotations of the group, Friedel
// mates included when asked or when the group is centric (the same key the
// oracle script writes).
Key orbit_key(const CS::SPACE_GROUP_TYPE& g, int h, int k, int l, bool friedel) {
  Key best{-1000000, 0, 0};
  const bool pm = friedel || g.Centred != 1;
  for (int i = 0; i < g.Multiplicity; ++i) {
    const auto& r = g.SymOp[static_cast<std::size_t>(i)].Rot;
    int v[3];
    for (int j = 0; j < 3; ++j) v[j] = h * r[0][j] + k * r[1][j] + l * r[2][j];
    best = std::max(best, Key{v[0], v[1], v[2]});
    if (pm) best = std::max(best, Key{-v[0], -v[1], -v[2]});
  }
  return best;
}

struct Merged {
  std::map<Key, double> intensity;
  int unique = 0, rejected = 0;
  double r_internal = 0;
};

// Data lines of a plain .int file (after its three head lines) and the
// summary of the listing.
Merged read_run(const std::string& code, const CS::SPACE_GROUP_TYPE& g, bool friedel) {
  Merged m;
  const auto lines = lines_of(read_file(code + ".int"));
  for (std::size_t i = 3; i < lines.size(); ++i) {
    int h, k, l;
    double in, sg;
    if (std::sscanf(lines[i].c_str(), "%d %d %d %lf %lf", &h, &k, &l, &in, &sg) != 5) continue;
    const Key key = orbit_key(g, h, k, l, friedel);
    EXPECT_EQ(m.intensity.count(key), 0u) << "twice: " << lines[i];
    m.intensity[key] = in;
  }
  for (const auto& l : lines_of(read_file(code + ".out"))) {
    if (l.starts_with(" => Number of valid independent   reflections:")) m.unique = std::stoi(l.substr(47));
    if (l.starts_with(" => Number of rejected (absences) reflections:")) m.rejected = std::stoi(l.substr(47));
    if (l.starts_with(" => R-internal for equivalent reflections (%):")) m.r_internal = std::stod(l.substr(47));
  }
  return m;
}

CS::SPACE_GROUP_TYPE group(const std::string& s) {
  CS::SPACE_GROUP_TYPE g;
  CS::init_err_symm();
  CS::Set_SpaceGroup(s, g);
  EXPECT_FALSE(CS::err_symm) << s;
  return g;
}

struct OracleCase {
  const char* name;
  const char* hkl;
  const char* oracle;
  std::string keywords;
  const char* group;
  bool friedel;
};

class CctbxMerge : public ::testing::TestWithParam<OracleCase> {};

// Equal counts of unique reflections and absences, every merged intensity
// within 1e-4 relative, and R-internal equal to cctbx's R-merge: both are
// sum |I - <I>| / sum I over the observations of groups of two or more, with
// <I> the mean weighted by 1/sigma^2.
TEST_P(CctbxMerge, SameMergedIntensities) {
  const OracleCase& c = GetParam();
  fs::copy_file(data_dir / c.hkl, c.hkl);
  write_file("job.red", std::string(" oracle\nINPFIL") + c.hkl + "\nOUTFILjob\n" + c.keywords);
  const RunOutput r = run_trimmel({"job"}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto g = group(c.group);
  const Merged got = read_run("job", g, c.friedel);
  const auto want_lines = lines_of(read_file(data_dir / c.oracle));
  int unique = 0, absent = 0;
  double r_merge = 0;
  ASSERT_EQ(std::sscanf(want_lines[0].c_str(), "%d %d %lf", &unique, &absent, &r_merge), 3);
  EXPECT_EQ(got.unique, unique);
  EXPECT_EQ(got.rejected, absent);
  EXPECT_EQ(static_cast<int>(got.intensity.size()), unique);
  EXPECT_NEAR(got.r_internal, 100.0 * r_merge, 0.0051);
  int compared = 0;
  for (std::size_t i = 1; i < want_lines.size(); ++i) {
    int h, k, l;
    double v;
    ASSERT_EQ(std::sscanf(want_lines[i].c_str(), "%d %d %d %lf", &h, &k, &l, &v), 4);
    const auto it = got.intensity.find(Key{h, k, l});
    ASSERT_NE(it, got.intensity.end()) << want_lines[i];
    // The .int file holds 4 decimals: weak reflections are compared to that.
    EXPECT_NEAR(it->second, v, std::max(1e-4 * std::fabs(v), 5.1e-5)) << want_lines[i];
    ++compared;
  }
  EXPECT_EQ(compared, unique);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CctbxMerge,
    ::testing::Values(OracleCase{"ThppType0", "thpp.hkl", "merge_oracle_thpp.txt",
                                 "CELL 6.9196 14.5749 9.7248 90 90.637 90\nWAVE 0.71073\nSPGR P 1 21/n 1\nHKL_T 0\n",
                                 "P 1 21/n 1", true},
                      OracleCase{"Cu3182FreeFormat", "cu3182.hkl", "merge_oracle_cu3182.txt",
                                 "CELL 7.2057 11.0792 41.2346 90 90 90\nWAVE 0.71073\nSPGR P 21 21 21\n", "P 21 21 21",
                                 true},
                      OracleCase{"Cu3182WithoutFriedel", "cu3182.hkl", "merge_oracle_cu3182_nfrdl.txt",
                                 "CELL 7.2057 11.0792 41.2346 90 90 90\nWAVE 0.71073\nSPGR P 21 21 21\nNFRDL\n",
                                 "P 21 21 21", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Systematic absences of every centring and of screw axes and glide planes
// over a box of indices: the rejected file holds exactly the reflections
// cctbx's sys_absent_flags marks.
TEST(Absences, EveryGroupOfTheTableAgreesWithCctbx) {
  fs::copy_file(data_dir / "absences_box.hkl", "box.hkl");
  int groups = 0;
  for (const auto& line : lines_of(read_file(data_dir / "absences_oracle.txt"))) {
    const auto p1 = line.find('|'), p2 = line.find('|', p1 + 1);
    const std::string symbol = line.substr(0, p1), cell = line.substr(p1 + 1, p2 - p1 - 1);
    std::multiset<Key> want;
    std::string rest = line.substr(p2 + 1);
    for (std::size_t a = 0; a < rest.size();) {
      std::size_t b = rest.find(';', a);
      if (b == std::string::npos) b = rest.size();
      int h, k, l;
      if (std::sscanf(rest.substr(a, b - a).c_str(), "%d %d %d", &h, &k, &l) == 3) want.insert({h, k, l});
      a = b + 1;
    }
    write_file("abs.red", " absences\nINPFILbox.hkl\nOUTFILabs\nCELL " + cell + "\nWAVE 0.3\nSPGR " + symbol + "\n");
    const RunOutput r = run_trimmel({"abs"}, "\n");
    ASSERT_EQ(r.status, 0) << symbol << r.screen;
    std::multiset<Key> got;
    for (const auto& l : lines_of(read_file("abs.rej"))) {
      int h, k, ll;
      if (std::sscanf(l.c_str(), "%d %d %d", &h, &k, &ll) == 3) got.insert({h, k, ll});
    }
    EXPECT_EQ(got, want) << symbol;
    ++groups;
  }
  EXPECT_EQ(groups, 16);
}

// The arms written in the merged-intensity file are the star of the
// library's group of k, in its order.
TEST(PropagationVectors, ArmsAreTheLibraryStar) {
  struct Case {
    const char* code;
    float k[3];
  };
  for (const Case& c : {Case{"kvec", {0.5f, 0, 0}}, Case{"kinc", {0.3f, 0, 0}}}) {
    copy_in({std::string(c.code) + ".red", std::string(c.code) + ".hkl"});
    // Without domain averaging every arm is listed.
    std::string red = read_file(std::string(c.code) + ".red");
    const auto pos = red.find("DOMAI");
    if (pos != std::string::npos) red.erase(pos);
    write_file("arms.red", red.replace(red.find("OUTFIL"), std::string("OUTFIL").size() + std::string(c.code).size(),
                                       "OUTFILarms"));
    ASSERT_EQ(run_trimmel({"arms"}, "\n").status, 0);
    const auto g = group("P 4/m");
    BRTL_Propagation_Vectors::GROUP_K_TYPE gk;
    BRTL_Propagation_Vectors::Build_K_Group({c.k[0], c.k[1], c.k[2]}, g, gk);
    const auto lines = lines_of(read_file("arms.int"));
    ASSERT_GT(lines.size(), 4u + gk.Num_Arms);
    EXPECT_EQ(std::stoi(lines[3].substr(0, 6)), gk.Num_Arms) << c.code;
    for (int a = 0; a < gk.Num_Arms; ++a) {
      int i;
      float x, y, z;
      ASSERT_EQ(std::sscanf(lines[4 + static_cast<std::size_t>(a)].c_str(), "%d %f %f %f", &i, &x, &y, &z), 4);
      EXPECT_EQ(i, a + 1);
      EXPECT_NEAR(x, gk.Star_Arms[static_cast<std::size_t>(a)][0], 1e-4);
      EXPECT_NEAR(y, gk.Star_Arms[static_cast<std::size_t>(a)][1], 1e-4);
      EXPECT_NEAR(z, gk.Star_Arms[static_cast<std::size_t>(a)][2], 1e-4);
    }
  }
}

// More reflections than the 400,000 the layouts were once given, and one
// group of more than 256 members: the stores grow with what is read.
TEST(Capacity, StoresGrowWithTheFile) {
  std::string text;
  text.reserve(400'301 * 30);
  char b[64];
  for (int i = 0; i < 300; ++i) text += "   1   0   0  100.00   10.00\n";
  int n = 300;
  // (indices stay within the +-999 of the i4 fields the outputs write)
  for (int l = 1; n < 400'301; ++l)
    for (int h = 2; h <= 999 && n < 400'301; ++h)
      for (int k = 0; k < 400 && n < 400'301; ++k, ++n) {
        std::snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f\n", h, k, l, 50.0, 5.0);
        text += b;
      }
  write_file("big.hkl", text);
  write_file("big.red", " big\nINPFILbig.hkl\nOUTFILbig\nCELL 60 60 60 90 90 90\nWAVE 0.2\nSPGR P 1\nHKL_T 0\n");
  const RunOutput r = run_trimmel({"big"}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen.substr(0, 2000);
  EXPECT_NE(r.screen.find(" => Total number of reflections read: 400301"), std::string::npos);
  EXPECT_NE(r.screen.find(" => Number of valid independent   reflections:     400002"), std::string::npos);
  EXPECT_NE(read_file("big.out").find("   =>      1   0   0 300      1    300     100.000      10.000"),
            std::string::npos);
}

// A run in which every reflection is absent has no group: the two averages
// are 0.00 and the eight summary lines keep their layout.
TEST(Summary, NoGroupGivesZeroAverages) {
  write_file("r.hkl", "0 1 0 10 1\n0 3 0 20 2\n1 0 1 30 3\n");
  write_file("none.red", " none\nINPFILr.hkl\nOUTFILnone\nCELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P 21/c\n");
  const RunOutput r = run_trimmel({"none"}, "\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("\n\n => Number of reflections read               :          3\n"
                          " => Number of valid independent   reflections:          0\n"
                          " => Number of obs. with equival.  reflections:          0\n"
                          " => Number of rejected (absences) reflections:          3\n"
                          " => R-internal for equivalent reflections (%):       0.00\n"
                          " => R-weighted for equivalent reflections (%):       0.00\n"
                          " => Average Intensity of reflections         :       0.00\n"
                          " => Average sigma for equivalent reflections :       0.00\n"),
            std::string::npos)
      << r.screen;
}

}  // namespace
