// Storage of large tables that a parallel loop fills.
//
// std::vector<float>(n) writes n zeros on the calling thread before anything
// else runs: for a table of some tens of megabytes that is the first touch
// of every page, one page fault each, all on one thread, and for a table
// that stays zero (the sines of a centrosymmetric calculation, the unused
// patterns of a store sized by its limit) all of it is work for nothing.
// brtl::lazy_zero_vector<T> (a trivially copyable T) is a vector whose new
// entries are zero without being written: growth past its capacity takes a
// new block fresh from the system (zeroed_table_block), where every page
// reads as zero until it is first written.  The pages are then first
// touched by the threads that fill them, and a page never written is never
// made.  A block of 4 MB (two large pages) or more is a mapping of its own,
// aligned to the system's large pages and offered them: a fault on first
// touch then makes 2 MB at once, where small pages take one fault per 4 kB
// (in a virtual machine some microseconds each, which for the megabytes of
// a table outweighs the work of filling it).  Growth within the capacity (a vector shrunk and
// grown again) writes the zeros.  It has the part of std::vector's interface
// that tables use: sizes, element access, iterators (pointers), resize,
// assign, push_back, clear, swap, copies and comparison.
//
// brtl::thread_object<T>() is a T of the calling thread, made at its first
// call there, or null once the thread's objects are destroyed: at std::exit
// they go before the handlers a program registered and the destructors of
// its static objects, which may still format and write.  A cache or a list
// of notes kept per thread asks for it each time and does without it then.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace brtl {

// A block of `bytes` bytes that read as zero, none of its pages yet made: a
// small one (below 256 kB) from calloc, a larger one a mapping of its own,
// of small pages up to two large pages, from there aligned to the large
// pages and offered them (on Linux; under the address sanitizer every block
// is from calloc, which it watches).  Null when
// bytes is 0 or there is no memory.  Given back with release_table_block
// and the same size.
void* zeroed_table_block(std::size_t bytes);
void release_table_block(void* block, std::size_t bytes) noexcept;

// A block of `bytes` bytes that read as zero, whatever its size a mapping
// of its own of small pages, none yet made (on Linux; elsewhere and under
// the address sanitizer from calloc): for the parts of a block that the
// threads of a team write each their own, where calloc would write zeros
// over a block it reuses on the thread that allocates, one fault for each
// of its pages before any thread starts.  Null when bytes is 0 or there is
// no memory.  Given back with release_pages_block and the same size.
void* zeroed_pages_block(std::size_t bytes);
void release_pages_block(void* block, std::size_t bytes) noexcept;

template <class T>
class lazy_zero_vector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "the entries of a lazily zeroed table are of a trivial type");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  lazy_zero_vector() noexcept = default;
  explicit lazy_zero_vector(size_type n) { resize(n); }
  lazy_zero_vector(size_type n, const T& value) { assign(n, value); }
  lazy_zero_vector(const lazy_zero_vector& o) { copy_from(o); }
  lazy_zero_vector(lazy_zero_vector&& o) noexcept { swap(o); }
  lazy_zero_vector& operator=(const lazy_zero_vector& o) {
    if (this != &o) {
      lazy_zero_vector t(o);
      swap(t);
    }
    return *this;
  }
  lazy_zero_vector& operator=(lazy_zero_vector&& o) noexcept {
    if (this != &o) {
      lazy_zero_vector t(std::move(o));
      swap(t);
    }
    return *this;
  }
  ~lazy_zero_vector() { release_table_block(data_, capacity_ * sizeof(T)); }

  size_type size() const noexcept { return size_; }
  size_type capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  T& operator[](size_type i) noexcept { return data_[i]; }
  const T& operator[](size_type i) const noexcept { return data_[i]; }
  T& front() noexcept { return data_[0]; }
  const T& front() const noexcept { return data_[0]; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  const_iterator cbegin() const noexcept { return data_; }
  const_iterator cend() const noexcept { return data_ + size_; }

  // New entries are zero: a fresh block past the capacity, written within it.
  void resize(size_type n) {
    if (n > capacity_) {
      grow_to(n);
    } else if (n > size_) {
      std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
    }
    size_ = n;
  }
  void resize(size_type n, const T& value) {
    const size_type old = size_;
    resize(n);
    if (n > old) std::fill(data_ + old, data_ + n, value);
  }
  void assign(size_type n, const T& value) {
    clear();
    resize(n, value);
  }
  void reserve(size_type n) {
    if (n > capacity_) grow_to(n);
  }
  void push_back(const T& value) {
    if (size_ == capacity_) {
      const T v = value;  // value may lie in the storage that growth frees
      grow_to(std::max<size_type>(1, 2 * capacity_));
      data_[size_++] = v;
    } else {
      data_[size_++] = value;
    }
  }
  void clear() noexcept { size_ = 0; }
  void swap(lazy_zero_vector& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
  }

  friend bool operator==(const lazy_zero_vector& a, const lazy_zero_vector& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  // A new block of n entries, the entries kept copied into it.
  void grow_to(size_type n) {
    if (n > std::numeric_limits<size_type>::max() / sizeof(T)) throw std::bad_array_new_length();
    T* p = static_cast<T*>(zeroed_table_block(n * sizeof(T)));
    if (!p) throw std::bad_alloc();
    if (size_) std::memcpy(static_cast<void*>(p), static_cast<const void*>(data_), size_ * sizeof(T));
    release_table_block(data_, capacity_ * sizeof(T));
    data_ = p;
    capacity_ = n;
  }
  void copy_from(const lazy_zero_vector& o) {
    if (o.size_ == 0) return;
    grow_to(o.size_);
    std::memcpy(static_cast<void*>(data_), static_cast<const void*>(o.data_), o.size_ * sizeof(T));
    size_ = o.size_;
  }

  T* data_ = nullptr;
  size_type size_ = 0, capacity_ = 0;
};

template <class T>
T* thread_object() {
  // The flag is trivially destroyed: it lasts as long as the thread's storage.
  static thread_local bool gone = false;
  struct Holder {
    T value{};
    ~Holder() { gone = true; }
  };
  static thread_local Holder holder;
  return gone ? nullptr : &holder.value;
}

}  // namespace brtl
