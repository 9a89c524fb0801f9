#include "BRTL_Crystallographic_Symmetry_newcell.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_set>

#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_error.h"
#include "brtl_numeric.h"
#include "brtl_text.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

float comp_sum(const brtl::Vec3f& v) { return v[0] + v[1] + v[2]; }

bool same_vector(const brtl::Vec3f& a, const brtl::Vec3f& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 2.0e-4f;
}

// True when the n vectors and the origin form a group under addition
// modulo 1.  A group of order N = n + 1 has N v = 0 for each of its
// elements, so every component is a multiple of 1/N: the vectors are coded
// as integer triples modulo N, exactly, and the closure is tested on the
// codes.  A vector whose components are no such multiples, a null or a
// repeated vector, or a sum outside the set gives false.
bool closed_group(int n, const std::vector<brtl::Vec3f>& cen) {
  const long long N = n + 1;
  std::vector<long long> code(static_cast<std::size_t>(n));
  std::unordered_set<long long> set;
  set.reserve(static_cast<std::size_t>(2 * N));
  for (int i = 0; i < n; ++i) {
    long long c[3];
    for (int k = 0; k < 3; ++k) {
      const double x = static_cast<double>(cen[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]) * N;
      const double r = std::nearbyint(x);
      if (!(std::fabs(x - r) < 1.0e-3) || r < 0.0 || r >= static_cast<double>(N)) return false;
      c[k] = static_cast<long long>(r);
    }
    code[static_cast<std::size_t>(i)] = (c[0] * N + c[1]) * N + c[2];
    if (code[static_cast<std::size_t>(i)] == 0 || !set.insert(code[static_cast<std::size_t>(i)]).second) return false;
  }
  auto part = [N](long long v, int k) { return (k == 0 ? v / (N * N) : k == 1 ? v / N : v) % N; };
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      const long long a = code[static_cast<std::size_t>(i)], b = code[static_cast<std::size_t>(j)];
      long long sum = 0;
      for (int k = 0; k < 3; ++k) sum = sum * N + (part(a, k) + part(b, k)) % N;
      if (sum != 0 && set.count(sum) == 0) return false;
    }
  return true;
}

}  // namespace

bool new_cell_lattice_type(int& n, std::vector<brtl::Vec3f>& cen, std::string& letter) {
  if (n >= max_lattice_points) {
    brtl::set_error(err_symm, err_symm_mess, too_many_centring_vectors);
    return false;
  }
  if (n >= 4 && closed_group(n, cen)) {
    brtl::assign(letter, "Z");
    return true;
  }
  max_conv_lattice_type(n, std::span<brtl::Vec3f>(cen.data(), cen.size()), letter);
  if (n >= max_lattice_points) {
    brtl::set_error(err_symm, err_symm_mess, too_many_centring_vectors);
    return false;
  }
  return true;
}

int new_cell_centring(const brtl::Mat3f& Pinv, int nd, const std::vector<brtl::Vec3f>& latt,
                      int num_lattice, std::vector<brtl::Vec3f>& cen) {
  using brtl::Vec3f;
  cen.assign(static_cast<std::size_t>(max_new_centring), Vec3f{});
  int n = 0;
  auto append = [&](const Vec3f& v) {
    if (n < max_new_centring) cen[static_cast<std::size_t>(n++)] = v;
  };
  for (int k = 1; k < num_lattice && k < static_cast<int>(latt.size()); ++k) {
    const Vec3f v = BRTL_Math_General::modulo_lat(brtl::matmul(Pinv, latt[static_cast<std::size_t>(k)]));
    if (comp_sum(v) >= 2.0e-4f) append(v);
  }
  for (int j = 0; j < 3; ++j) {
    const Vec3f v = BRTL_Math_General::modulo_lat(Vec3f{Pinv[0][j], Pinv[1][j], Pinv[2][j]});
    if (comp_sum(v) >= 2.0e-4f) append(v);
  }
  if (nd > 1) {
    // The points P^-1 (I, J, K) mod 1 form a group under addition: with c1,
    // c2, c3 the columns of P^-1, the values of row (I, J) repeat with
    // period p3 in K (the first K with K c3 = 0 mod 1), the rows repeat in J
    // once J c2 falls into the multiples of c3 (period q2), and the slabs
    // repeat in I once I c1 falls into the values of slab I = 0.  Beyond a
    // period every value was met earlier in the same scan order, so the
    // first occurrences, which alone can be appended, come in the same
    // order from the box of the periods; the periods are found on the way.
    // The work is then of the order of the number of centring vectors
    // instead of nd^3.
    const long long target = static_cast<long long>(n) + nd - 1;
    auto value = [&](int i, int j, int k) {
      return BRTL_Math_General::modulo_lat(
          brtl::matmul(Pinv, Vec3f{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
    };
    // Equal modulo 1 within the rounding of the reduction (a few units of
    // the last place of numbers near 10): much finer than the duplicate
    // test, so that a small step of a very long cell is never taken for a
    // period.  A period missed through rounding only costs time.
    auto same_mod1 = [](const Vec3f& a, const Vec3f& b) {
      float d = 0.0f;
      for (int c = 0; c < 3; ++c) {
        const float x = std::fabs(a[static_cast<std::size_t>(c)] - b[static_cast<std::size_t>(c)]);
        d += std::min(x, 1.0f - x);
      }
      return d < 4.0e-6f;
    };
    auto member = [&](const Vec3f& v, const std::vector<Vec3f>& set) {
      for (const Vec3f& w : set)
        if (same_mod1(v, w)) return true;
      return false;
    };
    int p3 = nd, q2 = nd;
    bool p3_known = false, q2_known = false;
    std::vector<Vec3f> multiples_c3;  // K c3 for K < p3
    std::vector<Vec3f> slab0;         // the values of slab I = 0
    bool done = n >= target;
    for (int i = 0; i < nd && !done; ++i) {
      if (i > 0 && q2_known && member(value(i, 0, 0), slab0)) break;
      for (int j = 0; j < (i == 0 ? nd : q2) && !done; ++j) {
        if (i == 0 && j > 0 && p3_known && member(value(0, j, 0), multiples_c3)) {
          q2 = j;
          q2_known = true;
          break;
        }
        for (int k = 0; k < (i == 0 && j == 0 ? nd : p3) && !done; ++k) {
          const Vec3f v = value(i, j, k);
          if (i == 0 && j == 0) {
            if (k > 0 && same_mod1(v, Vec3f{})) {
              p3 = k;
              p3_known = true;
              break;
            }
            multiples_c3.push_back(v);
          }
          if (i == 0) slab0.push_back(v);
          if (i == 0 && j == 0 && k == 0) continue;
          if (comp_sum(v) < 2.0e-4f) continue;
          bool is_new = true;
          for (int q = 0; q < n && is_new; ++q)
            if (same_vector(v, cen[static_cast<std::size_t>(q)])) is_new = false;
          if (!is_new) continue;
          append(v);
          if (n >= target || n >= max_new_centring) done = true;
        }
        // No repeat before nd: the period is nd itself when nd c3 is a
        // lattice vector (always so for an integral P, nd being its
        // determinant).  Knowing it lets the rows and slabs stop at their
        // periods instead of running through the whole nd^3 box.
        if (i == 0 && j == 0 && !done && !p3_known && same_mod1(value(0, 0, nd), Vec3f{})) p3_known = true;
      }
      if (i == 0 && !done && p3_known && !q2_known && member(value(0, nd, 0), multiples_c3)) q2_known = true;
    }
  }
  return n;
}

}  // namespace BRTL_Crystallographic_Symmetry
