/*
 * Checks index sorts, text sorting, a counting sort and swaps against small hand-worked answers
 * and large generated inputs. The index sorts leave the keys in place and fill an array of 1-based
 * positions. One helper accepts any valid ordering of such positions, whatever the order of ties;
 * the other builds the one exact order, ties included, that the last test demands. The error flag
 * is shared between calls, so a test gives it a known value before the call it judges. The random
 * generators have fixed seeds, so a failing input comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BRTL_Math_General_sort.h"

using namespace BRTL_Math_General;

namespace {

// index must be a permutation of 1..n that orders key(1..n).
template <class K>
void expect_sorted_permutation(const std::vector<K>& key, int n, const std::vector<int>& index) {
  // Slot 0 stays unused because positions count from 1. The range checks below come before the
  // count, since a position outside 1..n would index outside this vector.
  std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 0; k < n; ++k) {
    ASSERT_GE(index[k], 1);
    ASSERT_LE(index[k], n);
    ++seen[static_cast<std::size_t>(index[k])];
  }
  for (int p = 1; p <= n; ++p) ASSERT_EQ(seen[static_cast<std::size_t>(p)], 1) << p;
  for (int k = 1; k < n; ++k) ASSERT_LE(key[index[k - 1] - 1], key[index[k] - 1]) << k;
}

// The partition exchange the sorts are defined by, one comparison at a
// time: the order of equal keys is the one it gives.
template <class K>
std::vector<int> reference_order(const std::vector<K>& key) {
  const int n = static_cast<int>(key.size());
  std::vector<int> ix(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) ix[static_cast<std::size_t>(k)] = k + 1;
  // The key now at place p. With keys {3, 1, 2} and ix {2, 3, 1}, kx(1) looks up position 2 and
  // gives 1. Only ix is rearranged, never the keys.
  const auto kx = [&](int p) { return key[static_cast<std::size_t>(ix[static_cast<std::size_t>(p - 1)] - 1)]; };
  const auto exch = [&](int p, int q) { std::swap(ix[static_cast<std::size_t>(p - 1)], ix[static_cast<std::size_t>(q - 1)]); };
  std::vector<std::pair<int, int>> work;
  int l = 1, r = n;
  for (;;) {
    // Segments of up to seven entries are finished by insertion, so eight keys are the fewest that
    // get partitioned.
    if (r - l < 7) {
      for (int j = l + 1; j <= r; ++j) {
        const int t = ix[static_cast<std::size_t>(j - 1)];
        int i = j - 1;
        // The bound is 1 and not l, yet the scan stops at the segment's edge: earlier partitions
        // left nothing greater to its left. The strict comparison also stops at an equal key, so
        // insertion keeps ties in their present order.
        for (; i >= 1 && kx(i) > key[static_cast<std::size_t>(t - 1)]; --i)
          ix[static_cast<std::size_t>(i)] = ix[static_cast<std::size_t>(i - 1)];
        ix[static_cast<std::size_t>(i)] = t;
      }
      if (work.empty()) return ix;
      std::tie(l, r) = work.back();
      work.pop_back();
      continue;
    }
    // Middle, first and last key are arranged so that kx(l + 1) <= kx(l) <= kx(r). The median at l
    // becomes the pivot, and the two others stop the scans below, which have no bounds check of
    // their own.
    exch((l + r) / 2, l + 1);
    if (kx(l + 1) > kx(r)) exch(l + 1, r);
    if (kx(l) > kx(r)) exch(l, r);
    if (kx(l + 1) > kx(l)) exch(l, l + 1);
    const int t = ix[static_cast<std::size_t>(l - 1)];
    const K a = key[static_cast<std::size_t>(t - 1)];
    int i = l + 1, j = r;
    for (;;) {
      // Both scans step first, so they begin at l + 2 and r - 1. They stop at keys equal to the
      // pivot, and those are exchanged too; this is what moves ties out of input order.
      do ++i; while (kx(i) < a);
      do --j; while (kx(j) > a);
      if (j < i) break;
      exch(i, j);
    }
    // The pivot goes to place j, its final one, leaving l..j-1 and i..r to be ordered.
    ix[static_cast<std::size_t>(l - 1)] = ix[static_cast<std::size_t>(j - 1)];
    ix[static_cast<std::size_t>(j - 1)] = t;
    // The longer part is put aside and the shorter one done next, which keeps the list of waiting
    // segments to about log2(n) entries.
    if (r - i + 1 >= j - l) {
      work.emplace_back(i, r);
      r = j - 1;
    } else {
      work.emplace_back(l, j - 1);
      l = i;
    }
  }
}

}  // namespace

TEST(IndexSort, SmallCasesAndUntouchedKeys) {
  const std::vector<int> key{3, 1, 2};
  std::vector<int> index(3, 0);
  sort_i(key, 3, index);
  // The smallest key, 1, is at position 2, then 2 at position 3 and 3 at position 1.
  EXPECT_EQ(index, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(key, (std::vector<int>{3, 1, 2}));

  std::vector<int> one{-7};
  sort_r(std::vector<float>{4.0f}, 1, one);
  EXPECT_EQ(one, (std::vector<int>{1}));

  // n <= 0: index untouched, the error flag cleared.
  err_mathgen = true;
  std::vector<int> keep{9, 9};
  sort_r(std::vector<float>{2.0f, 1.0f}, 0, keep);
  EXPECT_EQ(keep, (std::vector<int>{9, 9}));
  EXPECT_FALSE(err_mathgen);
  sort_i(key, -3, keep);
  EXPECT_EQ(keep, (std::vector<int>{9, 9}));

  // Up to 7 keys: insertion only, so equal keys keep their input order.
  std::vector<int> idx(7);
  sort_r(std::vector<float>{2, 1, 2, 1, 0, 2, 1}, 7, idx);
  // The 0 is at position 5, the ones at 2, 4 and 7, the twos at 1, 3 and 6.
  EXPECT_EQ(idx, (std::vector<int>{5, 2, 4, 7, 1, 3, 6}));
  // Only the first n keys take part.
  std::vector<int> idx3(3);
  // The vector is longer than n: had -100 been read, position 4 would come first.
  sort_i(std::vector<int>{5, 4, 3, -100}, 3, idx3);
  EXPECT_EQ(idx3, (std::vector<int>{3, 2, 1}));
}

TEST(IndexSort, LargeArraysWithPartitioning) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> u(-100.0f, 100.0f);
  std::uniform_int_distribution<int> ui(0, 20);  // many equal keys
  for (int n : {8, 9, 50, 1001, 20000}) {
    std::vector<float> kr(static_cast<std::size_t>(n));
    std::vector<int> ki(static_cast<std::size_t>(n));
    for (auto& x : kr) x = u(gen);
    for (auto& x : ki) x = ui(gen);
    std::vector<int> ir(kr.size()), ii(ki.size());
    sort_r(kr, n, ir);
    sort_i(ki, n, ii);
    // This accepts ties in any order; their exact places are tested separately at the end.
    expect_sorted_permutation(kr, n, ir);
    expect_sorted_permutation(ki, n, ii);
  }
  // Already ordered, reversed and constant inputs.
  std::vector<int> asc(5000), desc(5000), flat(1000, 4);
  for (int k = 0; k < 5000; ++k) { asc[k] = k; desc[k] = -k; }
  for (auto* key : {&asc, &desc, &flat}) {
    std::vector<int> index(key->size());
    init_err_mathgen();
    sort_i(*key, static_cast<int>(key->size()), index);
    expect_sorted_permutation(*key, static_cast<int>(key->size()), index);
    EXPECT_FALSE(err_mathgen);
  }
}

TEST(TextSort, ByteOrderWithBlankPadding) {
  std::vector<std::string> t{"b  ", "AB ", "ABC", "Zn "};
  sort_strings(t);
  // A blank (32) sorts before "C" (67), and capitals sort before small letters, so "b" is last.
  EXPECT_EQ(t, (std::vector<std::string>{"AB ", "ABC", "Zn ", "b  "}));

  std::vector<std::string> empty;
  sort_strings(empty);
  // A long presorted array (quadratic, deep partitioning) and a random one.
  std::vector<std::string> many;
  // All the numbers have six digits, so their text order is their numeric order, and being
  // distinct they have just one sorted order to compare the shuffled copy with.
  for (int k = 0; k < 3000; ++k) many.push_back(std::to_string(100000 + k));
  std::vector<std::string> shuffled = many;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  sort_strings(many);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
  sort_strings(shuffled);
  EXPECT_EQ(shuffled, many);
  // Bytes above 127 sort after ASCII.
  std::vector<std::string> hi{"\xC3x", "zz"};
  sort_strings(hi);
  // 0xC3 is 195 as an unsigned byte, above "z" at 122; compared as signed char it would be
  // negative and come first.
  EXPECT_EQ(hi[0], "zz");
}

TEST(TextSort, PartitionMarker) {
  std::vector<std::string> one{"Q"};
  int m = 0;
  partition(one, m);
  // The marker is the 1-based start of the upper part, so for a single text it lies one past the
  // end.
  EXPECT_EQ(m, 2);
  std::vector<std::string> two{"A ", "A"};  // equal as fixed-length texts
  partition(two, m);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(two[0], "A");  // exchanged
  std::vector<std::string> v{"M", "Z", "A", "Q", "B"};
  partition(v, m);
  // Places 1..m-1 hold texts up to the first one, "M", and places m..5 those from it on; a text
  // equal to it may be on either side. With m between 2 and 5 neither part is empty.
  for (int k = 0; k < m - 1; ++k) EXPECT_LE(v[k], "M");
  for (int k = m - 1; k < 5; ++k) EXPECT_GE(v[k], "M");
  EXPECT_GE(m, 2);
  EXPECT_LE(m, 5);
}

TEST(CountingSort, StableByKey) {
  const std::vector<int> key{30, 10, 20, 10};
  std::vector<int> out(4, 0);
  in_sort(key, 4, std::vector<int>{1, 2, 3, 4}, out);
  EXPECT_EQ(out, (std::vector<int>{2, 4, 3, 1}));
  in_sort(key, 4, std::vector<int>{4, 3, 2, 1}, out);
  // The third argument gives the order to start from, and ties follow it: positions 2 and 4 both
  // have key 10, and 4 now comes first because it was listed first.
  EXPECT_EQ(out, (std::vector<int>{4, 2, 3, 1}));

  std::vector<int> two(2, 0);
  in_sort(std::vector<int>{-5, 3}, 2, std::vector<int>{2, 1}, two);
  EXPECT_EQ(two, (std::vector<int>{1, 2}));
  std::vector<int> dup(3, 0);
  in_sort(key, 3, std::vector<int>{3, 1, 3}, dup);  // a position named twice
  // The starting order need not be a permutation: position 3 (key 20) appears twice, ahead of
  // position 1 (key 30).
  EXPECT_EQ(dup, (std::vector<int>{3, 3, 1}));
  std::vector<int> untouched{7, 7};
  in_sort(key, 0, std::vector<int>{}, untouched);
  EXPECT_EQ(untouched, (std::vector<int>{7, 7}));
}

TEST(CountingSort, HugeKeyRangeIsRefused) {
  init_err_mathgen();
  std::vector<int> out{0, 0};
  // The keys span 4000000000, more than a 32-bit int can hold. The call must set the flag and
  // leave out as it was.
  in_sort(std::vector<int>{-2000000000, 2000000000}, 2, std::vector<int>{2, 1}, out);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(out, (std::vector<int>{0, 0}));
  init_err_mathgen();
}

TEST(Swaps, AllAndMasked) {
  double a = 0.1, b = 2.0;
  swap_dp(a, b);
  EXPECT_EQ(a, 2.0);
  EXPECT_EQ(b, 0.1);
  std::complex<float> c1(1, 2), c2(3, 4);
  swap(c1, c2);
  EXPECT_EQ(c1, std::complex<float>(3, 4));
  std::vector<int> u{1, 2, 3}, v{4, 5, 6};
  swap_iv(u, v);
  EXPECT_EQ(u, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
  brtl::Mat3f m1{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, m2{};
  swap_spm(m1, m2);
  EXPECT_EQ(m1, brtl::Mat3f{});
  EXPECT_EQ(m2[2][2], 1.0f);

  std::vector<float> x{1, 2}, y{3, 4};
  const std::array<bool, 2> none{false, false}, first{true, false};
  masked_swap_rv(x, y, none);
  EXPECT_EQ(x, (std::vector<float>{1, 2}));
  masked_swap_rv(x, y, first);
  EXPECT_EQ(x, (std::vector<float>{3, 2}));
  EXPECT_EQ(y, (std::vector<float>{1, 4}));
  float p = 1, q = 2;
  masked_swap_r(p, q, false);
  EXPECT_EQ(p, 1.0f);
  brtl::Matrix<float> ma{{1, 2}, {3, 4}}, mb{{5, 6}, {7, 8}};
  const std::array<std::array<bool, 2>, 2> diag{{{true, false}, {false, true}}};
  masked_swap_rm(ma, mb, diag);
  // Only the places marked true change sides: 1 with 5 and 4 with 8.
  EXPECT_EQ(ma, (brtl::Matrix<float>{{5, 2}, {3, 8}}));
  EXPECT_EQ(mb, (brtl::Matrix<float>{{1, 6}, {7, 4}}));
}

// The places of equal keys are those of the one-at-a-time partition, for
// every mix of distinct and equal keys (few values, runs, organ pipes, two
// zeros of either sign) and sizes about the segment size where the
// partition works a block at a time.
TEST(IndexSort, EqualKeysInTheOrderOfThePartition) {
  std::mt19937 gen(2024);
  const auto check = [](const std::vector<float>& kr, const char* what) {
    const int n = static_cast<int>(kr.size());
    std::vector<int> ki(kr.size()), ir(kr.size()), ii(kr.size());
    // The random keys are multiples of 0.25, so times 4 they are exact integers with the same
    // order and the same ties. Both zeros become the integer 0.
    for (std::size_t k = 0; k < kr.size(); ++k) ki[k] = static_cast<int>(kr[k] * 4.0f);
    sort_r(kr, n, ir);
    sort_i(ki, n, ii);
    EXPECT_EQ(ir, reference_order(kr)) << what << " n=" << n;
    EXPECT_EQ(ii, reference_order(ki)) << what << " n=" << n;
  };
  for (int n : {8, 39, 40, 41, 42, 47, 64, 65, 66, 127, 128, 129, 200, 1000, 14205}) {
    // One value makes all keys equal, while a million leaves few ties even at the largest size.
    for (int values : {1, 2, 3, 7, 50, 1000000}) {
      std::uniform_int_distribution<int> u(0, values - 1);
      std::vector<float> k(static_cast<std::size_t>(n));
      for (auto& x : k) x = static_cast<float>(u(gen)) * 0.25f;
      check(k, "random");
      std::sort(k.begin(), k.end());
      check(k, "ascending");
      std::reverse(k.begin(), k.end());
      check(k, "descending");
    }
    std::vector<float> pipe(static_cast<std::size_t>(n)), zeros(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
      // For n = 8 this gives 0 1 2 3 3 2 1 0; the remainder by 17 repeats the values in longer
      // arrays.
      pipe[static_cast<std::size_t>(p)] = static_cast<float>(std::min(p, n - 1 - p) % 17);
      // The pattern is -0, 1, +0, repeated. The two zeros compare equal, so a sort that ordered
      // them by their bits would differ from the reference.
      zeros[static_cast<std::size_t>(p)] = (p * 7919) % 3 == 0 ? -0.0f : ((p * 7919) % 3 == 1 ? 0.0f : 1.0f);
    }
    check(pipe, "organ pipe");
    check(zeros, "signed zeros");
  }
}
