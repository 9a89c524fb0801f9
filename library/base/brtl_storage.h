// Storage of large tables that a parallel loop fills.
//
// std::vector<float>(n) writes n zeros on the calling thread before anything
// else runs: for a table of some tens of megabytes that is the first touch
// of every page, one page fault each, all on one thread, and for a table
// that stays zero (the sines of a centrosymmetric calculation) all of it is
// work for nothing.  brtl::lazy_zero_vector<T> is a vector of a trivial type
// whose new entries are zero without being written: its storage comes from
// calloc, which takes a large block fresh from the system, where every page
// reads as zero until it is first written, so the pages are first touched by
// the threads that fill them (and a page never written is never made).
// Everything else (copies, assign, resize with a value, clear) behaves as
// for std::vector, and every new entry reads as zero as there: an entry made
// again in storage that held one before (a vector shrunk and grown within
// its capacity) is written with zero.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace brtl {

namespace detail {
// The block the last allocation of this thread took fresh from calloc, and
// how far entries have been made in it: below `made` an entry may have held
// a value, from it on the storage still holds calloc's zeros.
struct FreshBlock {
  std::uintptr_t begin = 0, made = 0, end = 0;
};
inline thread_local FreshBlock fresh_block;
inline void note_made(const void* p, std::size_t size) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  FreshBlock& f = fresh_block;
  if (a >= f.begin && a < f.end && a + size > f.made) f.made = a + size;
}
}  // namespace detail

template <class T>
struct lazy_zero_allocator {
  static_assert(std::is_trivial_v<T>, "the entries of a lazily zeroed table are of a trivial type");
  using value_type = T;
  lazy_zero_allocator() noexcept = default;
  template <class U>
  lazy_zero_allocator(const lazy_zero_allocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    void* p = std::calloc(n ? n : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    detail::fresh_block = {a, a, a + n * sizeof(T)};
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept {
    if (reinterpret_cast<std::uintptr_t>(p) == detail::fresh_block.begin) detail::fresh_block = {};
    std::free(p);
  }

  // An entry made without a value where the fresh block still holds
  // calloc's zeros is left as it is; anywhere else it is written with zero.
  template <class U>
  void construct(U* p) noexcept {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const detail::FreshBlock& f = detail::fresh_block;
    if (!(a >= f.made && a < f.end)) ::new (static_cast<void*>(p)) U();
    detail::note_made(p, sizeof(U));
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    detail::note_made(p, sizeof(U));
  }
};

template <class T, class U>
bool operator==(const lazy_zero_allocator<T>&, const lazy_zero_allocator<U>&) noexcept {
  return true;
}

template <class T>
using lazy_zero_vector = std::vector<T, lazy_zero_allocator<T>>;

}  // namespace brtl
