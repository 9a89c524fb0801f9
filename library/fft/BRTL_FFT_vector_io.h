// Whole-vector reads and writes at any element's address, for the
// transforms' vector loops (GCC's vector extension; S the element type, V a
// vector of S or S itself).  GCC splits a copy through memcpy where it does
// not unroll the loop around it, and takes a vector type of lowered
// alignment for what it is; clang takes the copy whole (and keeps the full
// alignment of a vector type), so it copies.
#pragma once

#include <cstring>
#include <type_traits>

namespace BRTL_FFT::vector_io {

template <class S, class V>
inline void load(V& v, const S* p) {
  if constexpr (std::is_same_v<V, S>) {
    v = *p;
  } else {
#if defined(__clang__)
    std::memcpy(&v, p, sizeof v);
#else
    typedef S Unaligned __attribute__((vector_size(sizeof(V)), aligned(alignof(S)), may_alias));
    v = *reinterpret_cast<const Unaligned*>(p);
#endif
  }
}

template <class S, class V>
inline void store(S* p, const V& v) {
  if constexpr (std::is_same_v<V, S>) {
    *p = v;
  } else {
#if defined(__clang__)
    std::memcpy(p, &v, sizeof v);
#else
    typedef S Unaligned __attribute__((vector_size(sizeof(V)), aligned(alignof(S)), may_alias));
    *reinterpret_cast<Unaligned*>(p) = v;
#endif
  }
}

}  // namespace BRTL_FFT::vector_io
