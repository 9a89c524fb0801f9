#include "BRTL_Math_General_sort.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace BRTL_Math_General {

namespace {

constexpr int stack_size = 50;

// Segments of at least this many entries past the first are partitioned a
// block at a time.
constexpr int block_from = 40;

// The exchanges of the partition below, with the comparisons of its scans
// made a block of entries at a time, without a branch on their outcome (a
// scan that stops at random places mispredicts about every other step):
//
//   i = l + 1, j = r
//   loop: do ++i while E[i] < a; do --j while E[j] > a; if j < i stop;
//         exchange E[i], E[j]
//
// with E[l + 1] <= a <= E[r] and a = E[l].  Until the scans cross, the
// entries between the last exchanged pair are those of the input: the
// up-scan stops at the next entry of the input not below a (L, listed in
// order by the blocks) or else at the last exchanged upper place, which now
// holds such an entry; the down-scan alike (R).  So the exchanges, and with
// them the order of equal keys, are those of the scans one entry at a time.
// Places are 1-based (place p is base[p - 1]); gives the places i and j
// where the scans stopped last.
template <class Entry, class K>
void block_partition(Entry* base, int l, int r, K a, int& i_end, int& j_end) {
  const auto E = [base](int p) -> Entry& { return base[p - 1]; };
  constexpr int block = 64;
  int offL[block], offR[block];
  int nL = 0, cL = 0, nR = 0, cR = 0;
  int lp = l + 2, rp = r - 1;  // next places the blocks classify
  // The next entry of the input not below a from the left (r + 1: none).
  const auto next_left = [&]() -> int {
    while (cL == nL) {
      if (lp > r) return r + 1;
      const int m = std::min(block, r - lp + 1);
      nL = cL = 0;
      for (int q = 0; q < m; ++q) {
        offL[nL] = lp + q;
        nL += !(E(lp + q).k < a);
      }
      lp += m;
    }
    return offL[cL++];
  };
  // The next entry of the input not above a from the right (l: none).
  const auto next_right = [&]() -> int {
    while (cR == nR) {
      if (rp < l + 1) return l;
      const int m = std::min(block, rp - l);
      nR = cR = 0;
      for (int q = 0; q < m; ++q) {
        offR[nR] = rp - q;
        nR += !(E(rp - q).k > a);
      }
      rp -= m;
    }
    return offR[cR++];
  };
  int lastL = -1, lastR = -1;  // the last exchanged pair (-1: none yet)
  for (;;) {
    const int Lk = next_left(), Rk = next_right();
    const int i = lastR >= 0 && !(Lk < lastR) ? lastR : Lk;
    const int j = lastL >= 0 && !(Rk > lastL) ? lastL : Rk;
    if (j < i) {
      i_end = i;
      j_end = j;
      return;
    }
    if (i == j) {
      // Both scans stop on one entry equal to a; exchanging it with itself
      // leaves it, and each scan stops next on the neighbour the other one
      // has passed.
      i_end = i + 1;
      j_end = j - 1;
      return;
    }
    std::swap(E(i), E(j));
    lastL = i;
    lastR = j;
  }
}

template <class K>
void index_sort(std::span<const K> key, int n, std::span<int> index) {
  init_err_mathgen();
  if (n <= 0) return;
  // The keys travel with their positions (1-based), so that the comparisons
  // read neighbouring memory instead of the key of each position; the
  // decisions, and so the order of equal keys, are those of the keys looked
  // up through the positions.
  struct Entry {
    K k;
    int i;
  };
  std::vector<Entry> e(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) e[static_cast<std::size_t>(k - 1)] = {key[static_cast<std::size_t>(k - 1)], k};
  auto at = [&](int p) -> Entry& { return e[static_cast<std::size_t>(p - 1)]; };
  auto kx = [&](int p) -> K { return at(p).k; };
  auto exch = [&](int p, int q) { std::swap(at(p), at(q)); };
  const auto done = [&] {
    for (int k = 1; k <= n; ++k) index[static_cast<std::size_t>(k - 1)] = at(k).i;
  };

  int stack[stack_size];
  int jstack = 0;
  int l = 1, r = n;
  for (;;) {
    if (r - l < 7) {
      for (int j = l + 1; j <= r; ++j) {
        const Entry t = at(j);
        const K a = t.k;
        int i = j - 1;
        for (; i >= 1; --i) {
          if (kx(i) <= a) break;
          at(i + 1) = at(i);
        }
        at(i + 1) = t;  // i = 0 when no key <= a was found
      }
      if (jstack == 0) {
        done();
        return;
      }
      r = stack[jstack - 1];
      l = stack[jstack - 2];
      jstack -= 2;
    } else {
      const int k = (l + r) / 2;
      exch(k, l + 1);
      if (kx(l + 1) > kx(r)) exch(l + 1, r);
      if (kx(l) > kx(r)) exch(l, r);
      if (kx(l + 1) > kx(l)) exch(l, l + 1);
      const Entry t = at(l);
      const K a = t.k;
      int i = l + 1, j = r;
      if (r - l >= block_from) {
        block_partition(e.data(), l, r, a, i, j);
      } else {
        for (;;) {
          do ++i; while (kx(i) < a);
          do --j; while (kx(j) > a);
          if (j < i) break;
          exch(i, j);
        }
      }
      at(l) = at(j);
      at(j) = t;
      jstack += 2;
      if (jstack > stack_size) {
        done();
        brtl::set_error(err_mathgen, err_mathgen_mess, " NSTACK too small in SORT");
        return;
      }
      if (r - i + 1 >= j - l) {
        stack[jstack - 1] = r;
        stack[jstack - 2] = i;
        r = j - 1;
      } else {
        stack[jstack - 1] = j - 1;
        stack[jstack - 2] = l;
        l = i;
      }
    }
  }
}

// Fixed-length comparison: unsigned bytes, the shorter text padded with
// blanks.  Returns <0, 0, >0.
int text_compare(const std::string& a, const std::string& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char ca = k < a.size() ? static_cast<unsigned char>(a[k]) : ' ';
    const unsigned char cb = k < b.size() ? static_cast<unsigned char>(b[k]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

template <class T>
void swap_views(brtl::MatrixView<T> a, brtl::MatrixView<T> b) {
  brtl::Matrix<T> tmp(a.rows(), a.cols());
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j) tmp(i, j) = a(i, j);
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j) a(i, j) = b(i, j);
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j) b(i, j) = tmp(i, j);
}

template <class T>
void swap_spans(std::span<T> a, std::span<T> b) {
  const std::vector<T> tmp(a.begin(), a.end());
  std::copy_n(b.begin(), a.size(), a.begin());
  std::copy(tmp.begin(), tmp.end(), b.begin());
}

}  // namespace

void sort_i(std::span<const int> key, int n, std::span<int> index) { index_sort<int>(key, n, index); }
void sort_r(std::span<const float> key, int n, std::span<int> index) { index_sort<float>(key, n, index); }

void partition(std::span<std::string> arr, int& marker) {
  const int n = static_cast<int>(arr.size());
  const std::string x = arr[0];
  int i = 0, j = n + 1;
  auto el = [&](int p) -> std::string& { return arr[static_cast<std::size_t>(p - 1)]; };
  for (;;) {
    do --j; while (text_compare(el(j), x) > 0);
    do ++i; while (text_compare(el(i), x) < 0);
    if (i < j) {
      std::swap(el(i), el(j));
    } else {
      marker = (i == j) ? i + 1 : i;
      return;
    }
  }
}

void sort_strings(std::span<std::string> arr) {
  // Segments still to sort, as (first, count) in zero-based positions.  The
  // order in which disjoint segments are sorted does not change the result.
  std::vector<std::pair<std::size_t, std::size_t>> work{{0, arr.size()}};
  while (!work.empty()) {
    const auto [first, count] = work.back();
    work.pop_back();
    if (count <= 1) continue;
    const auto seg = arr.subspan(first, count);
    int m = 0;
    partition(seg, m);
    const std::size_t lower = static_cast<std::size_t>(m - 1);
    work.emplace_back(first + lower, count - lower);
    work.emplace_back(first, lower);
  }
}

void in_sort(std::span<const int> key, int n, std::span<const int> input, std::span<int> output) {
  if (n <= 0 || key.empty()) return;
  const auto [lo, hi] = std::minmax_element(key.begin(), key.end());
  const long long kmin = *lo;
  const long long range = static_cast<long long>(*hi) - kmin + 1;
  if (range > in_sort_max_range) {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    " Key range too large for the counter table in IN_SORT");
    return;
  }
  std::vector<int> count(static_cast<std::size_t>(range), 0);
  auto slot = [&](int pos) -> int& {
    return count[static_cast<std::size_t>(key[static_cast<std::size_t>(pos - 1)] - kmin)];
  };
  for (int i = 0; i < n; ++i) ++slot(input[static_cast<std::size_t>(i)]);
  int sum = 0;
  for (int& c : count) {
    const int here = c;
    c = sum;
    sum += here;
  }
  for (int i = 0; i < n; ++i) {
    const int pos = input[static_cast<std::size_t>(i)];
    const int c = ++slot(pos);
    output[static_cast<std::size_t>(c - 1)] = pos;
  }
}

void swap_i(int& a, int& b) { std::swap(a, b); }
void swap_iv(std::span<int> a, std::span<int> b) { swap_spans(a, b); }
void swap_im(brtl::MatrixView<int> a, brtl::MatrixView<int> b) { swap_views(a, b); }
void swap_sp(float& a, float& b) { std::swap(a, b); }
void swap_spv(std::span<float> a, std::span<float> b) { swap_spans(a, b); }
void swap_spm(brtl::MatrixView<float> a, brtl::MatrixView<float> b) { swap_views(a, b); }
void swap_dp(double& a, double& b) { std::swap(a, b); }
void swap_dpv(std::span<double> a, std::span<double> b) { swap_spans(a, b); }
void swap_dpm(brtl::MatrixView<double> a, brtl::MatrixView<double> b) { swap_views(a, b); }
void swap_c(std::complex<float>& a, std::complex<float>& b) { std::swap(a, b); }
void swap_cv(std::span<std::complex<float>> a, std::span<std::complex<float>> b) { swap_spans(a, b); }
void swap_cm(brtl::MatrixView<std::complex<float>> a, brtl::MatrixView<std::complex<float>> b) {
  swap_views(a, b);
}

void masked_swap_r(float& a, float& b, bool mask) {
  if (mask) std::swap(a, b);
}

void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
  for (std::size_t k = 0; k < mask.size(); ++k)
    if (mask[k]) std::swap(a[k], b[k]);
}

void masked_swap_rm(brtl::MatrixView<float> a, brtl::MatrixView<float> b, brtl::MatrixView<const bool> mask) {
  for (int i = 0; i < mask.rows(); ++i)
    for (int j = 0; j < mask.cols(); ++j)
      if (mask(i, j)) std::swap(a(i, j), b(i, j));
}

}  // namespace BRTL_Math_General
