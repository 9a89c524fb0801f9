#include "brtl_storage.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Under the address sanitizer every block comes from the heap, where the
// sanitizer watches its ends: a mapping of its own has none.
#if defined(__SANITIZE_ADDRESS__)
#define BRTL_TABLES_ON_THE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRTL_TABLES_ON_THE_HEAP 1
#endif
#endif

namespace brtl {

namespace {

constexpr std::size_t large_page = std::size_t{1} << 21;  // the x86-64 and arm64 large page

// A block of two large pages or more has a mapping of its own.  A smaller
// one, which a parallel loop writes in parts that all lie in one or two
// large pages, has small pages: its threads' first touches of one large
// page all wait for the fault that makes it, and in a virtual machine that
// fault alone takes some milliseconds at times (the first parallel loop of
// a fresh process, which starts four threads and copies 1.2 MB, took
// 1.1-1.6 ms on small pages; on a large page as long, or 3 ms longer in
// half the runs), where its 300 small faults shared by the threads cost a
// fraction of a millisecond.
bool own_mapping(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(BRTL_TABLES_ON_THE_HEAP)
  return bytes >= 2 * large_page;
#else
  (void)bytes;
  return false;
#endif
}

std::size_t mapped_length(std::size_t bytes) { return (bytes + large_page - 1) & ~(large_page - 1); }

// A smaller block of 256 kB or more has a mapping of its own too, of small
// pages: calloc takes it from the heap once the allocator's threshold for
// mappings has grown past it (it does at the first release of a larger
// block), and then writes zeros over the part the heap had used before,
// the first touch of those pages on the thread that allocates, one fault
// each.
bool small_mapping(std::size_t bytes) {
#if defined(__linux__) && !defined(BRTL_TABLES_ON_THE_HEAP)
  return bytes >= (std::size_t{256} << 10) && !own_mapping(bytes);
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace

void* zeroed_table_block(std::size_t bytes) {
  if (bytes == 0) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (own_mapping(bytes)) {
    if (bytes > SIZE_MAX - 2 * large_page) return nullptr;
    const std::size_t len = mapped_length(bytes);
    // The system may place a mapping of whole large pages on a large page
    // by itself (Linux does since 6.7); where it has not, a mapping of one
    // large page more follows, so that an aligned start lies in it, and the
    // parts before and after are given back.
    void* m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(m);
    if ((a & (large_page - 1)) != 0) {
      ::munmap(m, len);
      m = ::mmap(nullptr, len + large_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m == MAP_FAILED) return nullptr;
      const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(m);
      a = (b + large_page - 1) & ~static_cast<std::uintptr_t>(large_page - 1);
      if (a > b) ::munmap(m, a - b);
      const std::uintptr_t end = b + len + large_page;
      if (end > a + len) ::munmap(reinterpret_cast<void*>(a + len), end - (a + len));
    }
    // A hint only: where the system gives no large pages the block has small ones.
    ::madvise(reinterpret_cast<void*>(a), len, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(a);
  }
#endif
#if defined(__linux__)
  if (small_mapping(bytes)) {
    void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return m == MAP_FAILED ? nullptr : m;
  }
#endif
  return std::calloc(bytes, 1);
}

void release_table_block(void* block, std::size_t bytes) noexcept {
  if (!block) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (own_mapping(bytes)) {
    ::munmap(block, mapped_length(bytes));
    return;
  }
#endif
#if defined(__linux__)
  if (small_mapping(bytes)) {
    ::munmap(block, bytes);
    return;
  }
#endif
  std::free(block);
}

void* zeroed_pages_block(std::size_t bytes) {
  if (bytes == 0) return nullptr;
#if defined(__linux__) && !defined(BRTL_TABLES_ON_THE_HEAP)
  void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return m == MAP_FAILED ? nullptr : m;
#else
  return std::calloc(bytes, 1);
#endif
}

void release_pages_block(void* block, std::size_t bytes) noexcept {
  if (!block) return;
#if defined(__linux__) && !defined(BRTL_TABLES_ON_THE_HEAP)
  ::munmap(block, bytes);
#else
  (void)bytes;
  std::free(block);
#endif
}

}  // namespace brtl
