// Vector and matrix types shared by the whole library.
//
// 3-vectors and 3x3 matrices are plain std::array values:
//     Vec3f v;   v[i-1]       is component i (1 = x, 2 = y, 3 = z)
//     Mat3f m;   m[i-1][j-1]  is element (i, j): row i, column j
// with int (i), float (f), double (d), complex float (c) and complex
// double (z) versions.
//
// General matrices of any shape are Matrix<T>: rows x cols elements stored
// row by row.  m(i-1, j-1) is element (i, j), the same zero-based mapping as
// the nested arrays.
//
// Routines that read or write a general matrix take a MatrixView<T> (or
// MatrixView<const T> for input only): a non-owning window of given rows
// and columns over row-major storage.  A view converts implicitly from a
// Matrix<T> and from any std::array<std::array<T, C>, R> (Mat3f included),
// so the same routine serves 3x3 arrays and general matrices.  A routine
// that works on "the leading n x n block" reads rows and columns 1..n of
// the view.  Vectors are passed as std::span, which converts from Vec3*,
// std::vector and C arrays.
#pragma once

#include <array>
#include <cassert>
#include <complex>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace brtl {

using Vec3i = std::array<int, 3>;
using Vec3f = std::array<float, 3>;
using Vec3d = std::array<double, 3>;
using Vec3c = std::array<std::complex<float>, 3>;
using Vec3z = std::array<std::complex<double>, 3>;

using Mat3i = std::array<Vec3i, 3>;
using Mat3f = std::array<Vec3f, 3>;
using Mat3d = std::array<Vec3d, 3>;
using Mat3c = std::array<Vec3c, 3>;
using Mat3z = std::array<Vec3z, 3>;

// Owning rows x cols matrix, row-major.  m(i, j) is zero-based.
template <class T>
struct Matrix {
  int rows = 0;
  int cols = 0;
  std::vector<T> elems;  // rows * cols elements, row by row

  Matrix() = default;
  Matrix(int r, int c, T fill = T{})
      : rows(r < 0 ? 0 : r), cols(c < 0 ? 0 : c),
        elems(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill) {}
  // Matrix<float>{{1, 2}, {3, 4}}: rows given in order (all of equal length).
  Matrix(std::initializer_list<std::initializer_list<T>> init) {
    rows = static_cast<int>(init.size());
    cols = rows > 0 ? static_cast<int>(init.begin()->size()) : 0;
    elems.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (const auto& r : init) {
      assert(static_cast<int>(r.size()) == cols);
      elems.insert(elems.end(), r.begin(), r.end());
    }
  }
  template <std::size_t R, std::size_t C>
  explicit Matrix(const std::array<std::array<T, C>, R>& a)
      : rows(static_cast<int>(R)), cols(static_cast<int>(C)) {
    elems.reserve(R * C);
    for (const auto& r : a) elems.insert(elems.end(), r.begin(), r.end());
  }

  T& operator()(int i, int j) {
    assert(i >= 0 && i < rows && j >= 0 && j < cols);
    return elems[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(j)];
  }
  const T& operator()(int i, int j) const {
    assert(i >= 0 && i < rows && j >= 0 && j < cols);
    return elems[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(j)];
  }
  bool operator==(const Matrix&) const = default;
};

// Non-owning row-major window: rows x cols elements, row i starting at
// p + i * stride.  T may be const-qualified for read-only access.
template <class T>
class MatrixView {
 public:
  using value_type = std::remove_const_t<T>;

  MatrixView() = default;
  MatrixView(T* p, int rows, int cols, int stride)
      : p_(p), rows_(rows), cols_(cols), stride_(stride) {}
  MatrixView(T* p, int rows, int cols) : MatrixView(p, rows, cols, cols) {}

  // From an owning matrix (const matrices give read-only views only).
  MatrixView(Matrix<value_type>& m) : MatrixView(m.elems.data(), m.rows, m.cols) {}
  MatrixView(const Matrix<value_type>& m)
    requires std::is_const_v<T>
      : MatrixView(m.elems.data(), m.rows, m.cols) {}

  // From nested std::array (R rows of C elements).
  template <std::size_t R, std::size_t C>
  MatrixView(std::array<std::array<value_type, C>, R>& a)
      : MatrixView(R ? a[0].data() : nullptr, static_cast<int>(R), static_cast<int>(C)) {
    static_assert(sizeof(std::array<value_type, C>) == C * sizeof(value_type));
  }
  template <std::size_t R, std::size_t C>
    requires std::is_const_v<T>
  MatrixView(const std::array<std::array<value_type, C>, R>& a)
      : MatrixView(R ? a[0].data() : nullptr, static_cast<int>(R), static_cast<int>(C)) {
    static_assert(sizeof(std::array<value_type, C>) == C * sizeof(value_type));
  }
  // A writable view is also a read-only one.
  template <class U>
    requires(std::is_const_v<T> && std::is_same_v<U, value_type>)
  MatrixView(MatrixView<U> v) : MatrixView(v.data(), v.rows(), v.cols(), v.stride()) {}

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int stride() const { return stride_; }
  T* data() const { return p_; }
  bool empty() const { return rows_ <= 0 || cols_ <= 0; }

  // Zero-based: v(i-1, j-1) is element (i, j).
  T& operator()(int i, int j) const {
    assert(i >= 0 && i < rows_ && j >= 0 && j < cols_);
    return p_[static_cast<std::ptrdiff_t>(i) * stride_ + j];
  }

 private:
  T* p_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  int stride_ = 0;
};

// Products and transposes of 3x3 matrices and 3-vectors (the matrix
// intrinsics of the array notation).  Sums run over k = 1..3 in order and
// accumulate in the element type.
template <class T>
std::array<std::array<T, 3>, 3> matmul(const std::array<std::array<T, 3>, 3>& a,
                                       const std::array<std::array<T, 3>, 3>& b) {
  std::array<std::array<T, 3>, 3> c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      T s{};
      for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
      c[i][j] = s;
    }
  return c;
}

template <class T>
std::array<T, 3> matmul(const std::array<std::array<T, 3>, 3>& a, const std::array<T, 3>& v) {
  std::array<T, 3> r{};
  for (int i = 0; i < 3; ++i) {
    T s{};
    for (int k = 0; k < 3; ++k) s += a[i][k] * v[k];
    r[i] = s;
  }
  return r;
}

template <class T>
std::array<std::array<T, 3>, 3> transpose(const std::array<std::array<T, 3>, 3>& a) {
  std::array<std::array<T, 3>, 3> t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

// Adjugate of a 3x3 matrix (transposed cofactors): a . adjugate(a) = det(a) I,
// and det(a) = a[0][0]*b[0][0] + a[0][1]*b[1][0] + a[0][2]*b[2][0].
template <class T>
std::array<std::array<T, 3>, 3> adjugate(const std::array<std::array<T, 3>, 3>& a) {
  std::array<std::array<T, 3>, 3> b{};
  b[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  b[1][0] = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]);
  b[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  b[0][1] = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
  b[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  b[2][1] = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]);
  b[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  b[1][2] = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]);
  b[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return b;
}

}  // namespace brtl
