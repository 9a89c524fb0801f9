// The member search of the merging: the index keys give exactly the groups
// the comparison of every candidate gives, on real data and with Friedel's
// law on and off; groups never span more than the two-theta window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>

#include "BRTL_Math_General_core.h"
#include "BRTL_Reflections_Utilities.h"
#include "trimmel.h"
#include "trimmel_test_util.h"

namespace {

using namespace trimmel_test;
namespace T = TRIMMEL;

T::Run_State load(const std::string& file, bool shelx, brtl::Vec3f len, brtl::Vec3f ang, const char* group,
                  bool friedel) {
  T::Run_State run;
  run.quiet = true;
  BRTL_Crystal_Metrics::set_crystal_cell(len, ang, run.job.cell);
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(group, run.spg);
  BRTL_Math_General::set_epsg_sp(0.01f);
  run.job.friedel = friedel;
  run.job.cell_given = true;
  for (const auto& l : lines_of(read_file(data_dir / file))) {
    int h, k, ll;
    float in, sg;
    if (shelx) {
      if (l.size() < 28) continue;
      h = std::stoi(l.substr(0, 4));
      k = std::stoi(l.substr(4, 4));
      ll = std::stoi(l.substr(8, 4));
      in = std::stof(l.substr(12, 8));
      sg = std::stof(l.substr(20, 8));
      if (h == 0 && k == 0 && ll == 0) break;
    } else if (std::sscanf(l.c_str(), "%d %d %d %f %f", &h, &k, &ll, &in, &sg) != 5) {
      continue;
    }
    run.store.add_one();
    const auto e = static_cast<std::size_t>(run.store.n++);
    run.store.h[e] = {static_cast<float>(h), static_cast<float>(k), static_cast<float>(ll)};
    run.store.inten[e] = std::max(in, 0.0001f);
    run.store.sigma[e] = sg < 0.00001f ? std::sqrt(run.store.inten[e]) : sg;
    run.store.tth[e] =
        2.0f * BRTL_Math_General::asind_sp(0.71073f * BRTL_Reflections_Utilities::hs_r(run.store.h[e], run.job.cell));
  }
  T::Order_Reflections(run);
  return run;
}

void expect_same_groups(T::Run_State run) {
  T::Run_State scan = run;
  T::Merge_Reflections(run);
  scan.force_scan = true;
  T::Merge_Reflections(scan);
  ASSERT_GT(run.groups.G, 0);
  EXPECT_EQ(run.groups.G, scan.groups.G);
  EXPECT_EQ(run.groups.first, scan.groups.first);
  EXPECT_EQ(run.groups.last, scan.groups.last);
  EXPECT_EQ(run.groups.count, scan.groups.count);
  EXPECT_EQ(run.groups.average, scan.groups.average);
  EXPECT_EQ(run.groups.sigma, scan.groups.sigma);
  EXPECT_EQ(run.groups.dubious, scan.groups.dubious);
  EXPECT_EQ(run.store.owner, scan.store.owner);
  EXPECT_EQ(run.rejected, scan.rejected);
  EXPECT_EQ(run.r_num, scan.r_num);
  EXPECT_EQ(run.w_num, scan.w_num);
}

TEST(MemberSearch, KeysGiveTheGroupsOfTheFullComparison) {
  expect_same_groups(load("thpp.hkl", true, {6.9196f, 14.5749f, 9.7248f}, {90, 90.637f, 90}, "P 1 21/n 1", true));
  for (bool friedel : {true, false})
    expect_same_groups(load("cu3182.hkl", false, {7.2057f, 11.0792f, 41.2346f}, {90, 90, 90}, "P 21 21 21", friedel));
  // A high-symmetry group with a centring, on the same indices.
  expect_same_groups(load("absences_box.hkl", false, {6, 6, 6}, {90, 90, 90}, "F d -3 m", true));
}

// The keys take every candidate as an equivalent without comparing it:
// their groups are those of the comparison in every crystal family, with
// and without a centre of symmetry, a centring or Friedel's law.
TEST(MemberSearch, KeysGiveTheGroupsInEveryCrystalFamily) {
  struct Case {
    const char* group;
    brtl::Vec3f len, ang;
  };
  const Case cases[] = {
      {"P 1", {5, 6, 7}, {80, 85, 95}},          {"P -1", {5, 6, 7}, {80, 85, 95}},
      {"C 1 2/c 1", {9, 6, 7}, {90, 105, 90}},   {"P 1 21 1", {5, 6, 7}, {90, 99, 90}},
      {"P m m 2", {5, 6, 7}, {90, 90, 90}},      {"I b c a", {5, 6, 7}, {90, 90, 90}},
      {"P 43 21 2", {5, 5, 7}, {90, 90, 90}},    {"I 41/a", {5, 5, 7}, {90, 90, 90}},
      {"P 31 2 1", {5, 5, 7}, {90, 90, 120}},    {"R -3 c", {5, 5, 13}, {90, 90, 120}},
      {"P 63/m m c", {5, 5, 7}, {90, 90, 120}},  {"P -6 2 m", {5, 5, 7}, {90, 90, 120}},
      {"P 21 3", {6, 6, 6}, {90, 90, 90}},       {"I a -3 d", {6, 6, 6}, {90, 90, 90}},
  };
  for (const Case& c : cases)
    for (bool friedel : {true, false}) {
      SCOPED_TRACE(std::string(c.group) + (friedel ? " with Friedel's law" : " without Friedel's law"));
      expect_same_groups(load("absences_box.hkl", false, c.len, c.ang, c.group, friedel));
    }
}

// Equivalents more than 0.2 degrees apart in two-theta stay apart.
TEST(MemberSearch, TwoThetaWindow) {
  T::Run_State run;
  run.quiet = true;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P -1", run.spg);
  for (float t : {10.0f, 10.15f, 10.36f}) {
    run.store.add_one();
    const auto e = static_cast<std::size_t>(run.store.n++);
    run.store.h[e] = {1, 2, 3};
    run.store.inten[e] = 100;
    run.store.sigma[e] = 10;
    run.store.tth[e] = t;
  }
  for (bool scan : {false, true}) {
    T::Run_State r = run;
    r.force_scan = scan;
    T::Merge_Reflections(r);
    ASSERT_EQ(r.groups.G, 2);
    EXPECT_EQ(r.groups.count[0], 2);
    EXPECT_EQ(r.groups.count[1], 1);
  }
}

// The nearest indices of a vector, as reals and as integers, are the
// integers of the double road (std::round) of each of its values, over a
// sweep of bit patterns (the library's float rounding is formed in place
// below 2**23).
TEST(MemberSearch, IndexRoundingIsTheLibrarys) {
  const auto reference = [](float x) { return brtl::nint(static_cast<double>(x)); };
  std::uint32_t bits = 12345u;
  for (int k = 0; k < 2000000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    float x = 0;
    std::memcpy(&x, &bits, sizeof x);
    const brtl::Vec3f v{x, -x, x * 0.5f};
    const brtl::Vec3i n = T::Nearest_Int(v);
    const brtl::Vec3f r = T::Nearest(v);
    for (int j = 0; j < 3; ++j) {
      ASSERT_EQ(n[static_cast<std::size_t>(j)], reference(v[static_cast<std::size_t>(j)]));
      ASSERT_EQ(r[static_cast<std::size_t>(j)], static_cast<float>(reference(v[static_cast<std::size_t>(j)])));
    }
  }
}

}  // namespace
