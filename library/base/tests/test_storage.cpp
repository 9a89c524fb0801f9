#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_storage.h"
#include "brtl_test_run.h"

namespace {

bool all_zero(const brtl::lazy_zero_vector<float>& v, std::size_t from = 0) {
  return std::all_of(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), [](float x) {
    unsigned bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits == 0u;
  });
}

// The flags of the mapping of this process that holds address p ("" when
// none does): "hg" among them where the pages were asked to be large.
std::string mapping_flags(const void* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = a >= from && a < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8);
    }
  }
  return "";
}

}  // namespace

// Every entry a lazily zeroed vector makes without a value reads as zero:
// fresh storage (large, from the system, and small, from the heap), storage
// kept when it is shrunk and grown again, growth past the capacity (the old
// entries moved, the new ones zero), and two vectors made in turn.
TEST(LazyZeroVector, NewEntriesAreZeroOnEveryRoad) {
  for (std::size_t n : {std::size_t{7}, std::size_t{1} << 10, std::size_t{12} << 20}) {
    brtl::lazy_zero_vector<float> v;
    v.resize(n);
    ASSERT_EQ(v.size(), n);
    EXPECT_TRUE(all_zero(v)) << n;
    std::fill(v.begin(), v.end(), 3.5f);
    v.resize(n / 2);
    v.resize(n);  // within the capacity: the storage held 3.5
    EXPECT_TRUE(std::all_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n / 2), [](float x) { return x == 3.5f; }));
    EXPECT_TRUE(all_zero(v, n / 2)) << n;
    v.resize(2 * n + 1);  // a new block: the entries kept are moved
    EXPECT_EQ(v[0], 3.5f);
    EXPECT_TRUE(all_zero(v, n)) << n;
    v.clear();
    v.resize(n);
    EXPECT_TRUE(all_zero(v)) << n;
  }
  // Two vectors growing in turn.
  brtl::lazy_zero_vector<float> a, b;
  a.resize(100);
  std::fill(a.begin(), a.end(), 1.0f);
  a.resize(10);
  b.resize(100);
  a.resize(100);
  EXPECT_TRUE(all_zero(a, 10));
  EXPECT_TRUE(all_zero(b));
}

TEST(LazyZeroVector, ValuesGivenAreWrittenAndCopiesAreWhole) {
  brtl::lazy_zero_vector<float> v(5, 2.0f);
  v.push_back(4.0f);
  v.push_back(v[0]);  // an entry of its own storage, which the growth replaces
  v.resize(8);
  brtl::lazy_zero_vector<float> w = v;
  ASSERT_EQ(w.size(), 8u);
  EXPECT_EQ(w[0], 2.0f);
  EXPECT_EQ(w[5], 4.0f);
  EXPECT_EQ(w[6], 2.0f);
  EXPECT_EQ(w[7], 0.0f);
  EXPECT_TRUE(w == v);
  w.assign(3, 7.0f);
  EXPECT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2], 7.0f);
  w = v;
  EXPECT_TRUE(w == v);
  brtl::lazy_zero_vector<float> m = std::move(w);
  EXPECT_TRUE(m == v);
  EXPECT_TRUE(w.empty());
  brtl::lazy_zero_vector<float>().swap(m);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.data(), nullptr);
}

namespace {

// The pages wholly inside [p, p + bytes) that are in memory.
std::size_t resident_pages(const void* p, std::size_t bytes) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
  const std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
  if (e <= a) return 0;
  std::vector<unsigned char> in((e - a) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(a), e - a, in.data()), 0);
  return static_cast<std::size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; }));
}

// Called through a pointer that the compiler cannot see through, so that
// the blocks below are really taken and written.
void* (*volatile heap_block)(std::size_t) = std::malloc;
void* (*volatile fill_block)(void*, int, std::size_t) = std::memset;

}  // namespace

// A table of 256 kB up to 4 MB has none of its pages made either before
// its first write, wherever the heap stands: once the allocator's
// threshold for mappings has grown (the release of a larger block raises
// it) and the heap holds memory it used before, calloc would hand that out
// and write zeros over it, the first touch of its pages on the thread that
// allocates instead of the threads that fill the table.
TEST(LazyZeroVector, TablesOfAQuarterMegabyteOrMoreHaveNoPageMadeBeforeTheirFirstWrite) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "under the address sanitizer every table is on the heap";
  void* larger = heap_block(std::size_t{16} << 20);
  ASSERT_NE(larger, nullptr);
  fill_block(larger, 1, std::size_t{16} << 20);
  std::free(larger);
  for (std::size_t bytes : {std::size_t{256} << 10, std::size_t{1} << 20, (std::size_t{4} << 20) - 4096}) {
    void* used = heap_block(bytes);
    ASSERT_NE(used, nullptr);
    fill_block(used, 1, bytes);
    std::free(used);
    void* t = brtl::zeroed_table_block(bytes);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(resident_pages(t, bytes), 0u) << bytes;
    EXPECT_EQ(static_cast<unsigned char*>(t)[bytes - 1], 0) << bytes;
    brtl::release_table_block(t, bytes);
  }
}

// A block of the team's own parts has no page made before its first write
// whatever its size, where the heap would hand out memory it used before
// and write zeros over it; it reads as zero.
TEST(ZeroedPagesBlock, NoPageIsMadeBeforeItsFirstWriteAtAnySize) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "under the address sanitizer every block is on the heap";
  for (std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{100} << 10, std::size_t{3} << 20}) {
    void* used = heap_block(bytes);
    ASSERT_NE(used, nullptr);
    fill_block(used, 1, bytes);
    std::free(used);
    void* b = brtl::zeroed_pages_block(bytes);
    ASSERT_NE(b, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 4096, 0u) << bytes;
    EXPECT_EQ(resident_pages(b, bytes), 0u) << bytes;
    EXPECT_EQ(static_cast<unsigned char*>(b)[bytes - 1], 0) << bytes;
    brtl::release_pages_block(b, bytes);
  }
  EXPECT_EQ(brtl::zeroed_pages_block(0), nullptr);
  brtl::release_pages_block(nullptr, 0);
}

// A table of 4 MB or more lies on the large pages' boundaries, in a mapping
// of its own that asks for them (where the system has them), and reads as
// zero on every road of growth; a smaller one (up to two large pages, which
// the threads of a loop would all wait to be made) asks for none.
TEST(LazyZeroVector, LargeTablesStartOnALargePageAndAskForLargePages) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "under the address sanitizer every table is on the heap";
  constexpr std::uintptr_t large = std::uintptr_t{1} << 21;
  for (std::size_t n : {std::size_t{1} << 20, (std::size_t{3} << 20) + 5}) {  // 4 MB and 12 MB of floats
    brtl::lazy_zero_vector<float> v(n);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % large, 0u) << n;
    EXPECT_TRUE(all_zero(v)) << n;
    v.back() = 1.0f;  // the last entry lies within the block
    v.resize(2 * n);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % large, 0u) << n;
    EXPECT_EQ(v[n - 1], 1.0f);
    EXPECT_TRUE(all_zero(v, n));
    if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
      EXPECT_NE(mapping_flags(v.data()).find(" hg"), std::string::npos) << mapping_flags(v.data());
  }
  for (std::size_t n : {std::size_t{1} << 18, (std::size_t{1} << 20) - 1}) {  // 1 MB and just under 4 MB of floats
    brtl::lazy_zero_vector<float> v(n);
    EXPECT_TRUE(all_zero(v)) << n;
    EXPECT_EQ(mapping_flags(v.data()).find(" hg"), std::string::npos) << n << ": " << mapping_flags(v.data());
  }
  void* small = brtl::zeroed_table_block(1000);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(small)[999], 0);
  brtl::release_table_block(small, 1000);
  EXPECT_EQ(brtl::zeroed_table_block(0), nullptr);
  brtl::release_table_block(nullptr, 0);
}
