// Module BRTL_Maps_Calculations: density maps sampled on a periodic grid over
// the unit cell.
//
// A map is na x nb x nc single-precision values, first index along a and
// fastest in memory (column-major), each index counted from 1: grid point
// (i, j, k) lies at ((i-1)/na, (j-1)/nb, (k-1)/nc).  The grid is periodic:
// index 0 stands for n, n + 1 for 1.
//
// Routines take a map as a `Map_View` (a read-only window over the caller's
// values) and write maps into a `Map_Array` (owning, the same layout).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Maps_Calculations {

// Module error pair: set by Iso_Surface_Mesh (point limit), Map_Statistics
// (empty map) and the checked refusals of the section, extended-map and
// peak routines; cleared by init_err_maps.
inline bool err_maps = false;
inline brtl::Message err_maps_mess;
void init_err_maps();

// Owning 3-D array, column-major, 1-based element access.
template <class T>
struct Map_Array {
  int na = 0, nb = 0, nc = 0;
  std::vector<T> v;
  Map_Array() = default;
  Map_Array(int a, int b, int c, T fill = T{})
      : na(a < 0 ? 0 : a), nb(b < 0 ? 0 : b), nc(c < 0 ? 0 : c),
        v(static_cast<std::size_t>(na) * static_cast<std::size_t>(nb) * static_cast<std::size_t>(nc), fill) {}
  std::size_t index(int i, int j, int k) const {
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(na) * (static_cast<std::size_t>(j - 1) +
                                           static_cast<std::size_t>(nb) * static_cast<std::size_t>(k - 1));
  }
  T& operator()(int i, int j, int k) { return v[index(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return v[index(i, j, k)]; }
  std::size_t size() const { return v.size(); }
};

// Read-only window over na x nb x nc values (column-major).
struct Map_View {
  const float* data = nullptr;
  int na = 0, nb = 0, nc = 0;
  Map_View() = default;
  Map_View(const float* p, int a, int b, int c) : data(p), na(a), nb(b), nc(c) {}
  Map_View(const Map_Array<float>& m) : data(m.v.data()), na(m.na), nb(m.nb), nc(m.nc) {}
  std::size_t count() const {
    if (na <= 0 || nb <= 0 || nc <= 0) return 0;
    return static_cast<std::size_t>(na) * static_cast<std::size_t>(nb) * static_cast<std::size_t>(nc);
  }
  // 1-based, no wrap.
  float operator()(int i, int j, int k) const {
    return data[static_cast<std::size_t>(i - 1) +
                static_cast<std::size_t>(na) *
                    (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(nb) * static_cast<std::size_t>(k - 1))];
  }
};

// Periodic index: any i stands for ((i - 1) mod n) + 1.
inline int wrap_index(int i, int n) {
  int m = (i - 1) % n;
  if (m < 0) m += n;
  return m + 1;
}

// Reduction of a fractional coordinate into the cell: add 10 and subtract
// the integer part of the sum, in single precision.
inline float reduce_coordinate(float t) {
  float s = t + 10.0f;
  return s - static_cast<float>(static_cast<long long>(s));
}

}  // namespace BRTL_Maps_Calculations

#include "BRTL_Maps_Calculations_helpers.h"
#include "BRTL_Maps_Calculations_mcubes.h"
#include "BRTL_Maps_Calculations_sections.h"
#include "BRTL_Maps_Calculations_extended.h"
#include "BRTL_Maps_Calculations_peaks.h"
