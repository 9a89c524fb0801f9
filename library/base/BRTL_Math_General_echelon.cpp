/*
 * Reduces integer matrices exactly with Euclid's algorithm applied to whole rows. The work is done
 * in echelon, which repeats its row operations on an optional second matrix; smithnormalform calls
 * it in turn on D and on the transpose of D until only the diagonal is left, collecting the
 * operations in P and Q. An entry that would leave the int range stops the work with the error
 * pair set.
 */
#include "BRTL_Math_General_echelon.h"

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace BRTL_Math_General {

namespace {

const char* const overflow_mess = " rowechelonform: integer overflow in a row operation";

bool fits(long long x) { return x >= INT_MIN && x <= INT_MAX; }

void swap_rows(brtl::MatrixView<int> a, int r, int s, std::vector<int>& buf) {
  const int nc = a.cols();
  buf.resize(static_cast<std::size_t>(nc));
  for (int j = 0; j < nc; ++j) buf[static_cast<std::size_t>(j)] = a(r, j);
  for (int j = 0; j < nc; ++j) a(r, j) = a(s, j);
  for (int j = 0; j < nc; ++j) a(s, j) = buf[static_cast<std::size_t>(j)];
}

// Negation of row r; false (nothing changed) when an entry is INT_MIN.
bool negate_row(brtl::MatrixView<int> a, int r) {
  for (int j = 0; j < a.cols(); ++j)
    if (a(r, j) == INT_MIN) return false;
  for (int j = 0; j < a.cols(); ++j) a(r, j) = -a(r, j);
  return true;
}

// Row k -= q * row r; false (nothing changed) when a result does not fit.
bool subtract_rows(brtl::MatrixView<int> a, int k, int r, long long q) {
  // q and the entries are at most 2**31 in size, so the product fits 64 bits. The whole row is
  // tested before anything is stored.
  for (int j = 0; j < a.cols(); ++j)
    if (!fits(static_cast<long long>(a(k, j)) - q * a(r, j))) return false;
  for (int j = 0; j < a.cols(); ++j) a(k, j) = static_cast<int>(static_cast<long long>(a(k, j)) - q * a(r, j));
  return true;
}

// Returns false after an overflow (error pair set).
bool echelon(brtl::MatrixView<int> m, brtl::MatrixView<int>* t) {
  const int nr = m.rows(), nc = m.cols();
  std::vector<int> bufm, buft;
  auto exch = [&](int r, int s) {
    swap_rows(m, r, s, bufm);
    if (t) swap_rows(*t, r, s, buft);
  };
  auto fail = [&]() {
    brtl::set_error(err_mathgen, err_mathgen_mess, overflow_mess);
    return false;
  };
  int r = 0, c = 0;
  while (r < nr && c < nc) {
    int p = r;
    while (p < nr && m(p, c) == 0) ++p;
    if (p == nr) {
      ++c;
      continue;
    }
    exch(r, p);
    // Brings the nonzero entry of least size to row r as pivot. Rows r + 1 to p hold zeros in this
    // column by now, so the scan starts at p + 1.
    for (int k = p + 1; k < nr; ++k)
      if (m(k, c) != 0 && std::llabs(m(k, c)) < std::llabs(m(r, c))) exch(r, k);
    if (m(r, c) < 0) {
      if (!negate_row(m, r) || (t && !negate_row(*t, r))) return fail();
    }
    if (r == nr - 1) {
      ++r;
      ++c;
      break;
    }
    bool left = false;
    for (int k = r + 1; k < nr; ++k) {
      // The quotient truncates, so what remains is smaller than the pivot. A column (6, 4) is
      // exchanged to (4, 6), becomes (4, 2), then (2, 4) and (2, 0): the pivot ends as the
      // greatest common divisor.
      const long long q = static_cast<long long>(m(k, c)) / m(r, c);
      if (q != 0) {
        if (!subtract_rows(m, k, r, q) || (t && !subtract_rows(*t, k, r, q))) return fail();
      }
      if (m(k, c) != 0) left = true;
    }
    if (!left) {
      ++r;
      ++c;
    }
  }
  return true;
}

bool off_diagonal_zero(brtl::MatrixView<int> d) {
  for (int i = 0; i < d.rows(); ++i)
    for (int j = 0; j < d.cols(); ++j)
      if (i != j && d(i, j) != 0) return false;
  return true;
}

}  // namespace

void rowechelonformm(brtl::MatrixView<int> m) { echelon(m, nullptr); }

void rowechelonformt(brtl::MatrixView<int> m, brtl::MatrixView<int> t) {
  if (t.rows() < m.rows()) return;
  echelon(m, &t);
}

void smithnormalform(brtl::MatrixView<const int> m, brtl::MatrixView<int> d, brtl::MatrixView<int> p,
                     brtl::MatrixView<int> q) {
  const int nr = m.rows(), nc = m.cols();
  if (d.rows() != nr || d.cols() != nc || p.rows() != nr || p.cols() != nr || q.rows() != nc || q.cols() != nc)
    return;
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nr; ++j) p(i, j) = i == j;
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nc; ++j) q(i, j) = i == j;
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) d(i, j) = m(i, j);
  brtl::Matrix<int> wm(nc, nr);
  brtl::MatrixView<int> w(wm);
  for (int k = 0;; ++k) {
    bool ok;
    if (k % 2 == 0) {
      ok = echelon(d, &p);
      for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) w(j, i) = d(i, j);
    } else {
      ok = echelon(w, &q);
      for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) d(i, j) = w(j, i);
    }
    if (!ok || off_diagonal_zero(d)) break;
  }
  // Q collected row operations on the transpose of D; transposed, it acts on the columns of M from
  // the right. M = (2 4) collects ((1, 0), (-2, 1)), hence Q = ((1, -2), (0, 1)) and M Q = (2 0).
  for (int i = 0; i < nc; ++i)
    for (int j = i + 1; j < nc; ++j) std::swap(q(i, j), q(j, i));
}

}  // namespace BRTL_Math_General
