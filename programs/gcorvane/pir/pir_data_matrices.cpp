// Operators and irrep matrices decoded from the PIR tables: the matrix of any
// operator {R|t} of the group, the matrix of a pure translation, the integer
// helpers, the multiplication-table check and the unitary transformation.
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "pir_data.h"

namespace pir_data {

namespace {

constexpr double two_pi = 6.283185307179586;
// Leading dimension of the full-size work matrices here. Element (i, j) sits at i + j * L48 even
// when the irrep is smaller, so buffers passed with this stride need L48 * L48 places.
constexpr int L48 = max_nr;

// Irrep numbers count from 1; slot 0 of the per-irrep tables stays unused.
bool irnumber_ok(int ir) { return ir >= 1 && ir <= max_irreps; }

void set_fail(const std::string& m) {
  err_pir = true;
  err_pir_mess = m;
}

// Centring matrices L (primitive coordinates of a translation), in the order
// P, A, B, C, F, I, R.
using M3 = std::array<std::array<int, 3>, 3>;
constexpr char centring_letters[] = {'P', 'A', 'B', 'C', 'F', 'I', 'R'};
// A translation belongs to the lattice when its product with L is integral. For I, (1/2, 1/2, 1/2)
// gives (1, 1, 1) and passes, while (1/2, 0, 0) gives (0, 1/2, 1/2) and does not.
constexpr M3 centring_L[] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},   {{{1, 0, 0}, {0, 1, 1}, {0, -1, 1}}},
    {{{1, 0, 1}, {0, 1, 0}, {-1, 0, 1}}},  {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},
    {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}, {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}},
    {{{1, 0, 1}, {-1, 1, 1}, {0, -1, 1}}}};
// Primitive basis vectors (numerators, rows are the vectors) and their
// common denominator, same order.
struct Basis {
  M3 v;
  int d;
};
constexpr Basis centring_basis[] = {
    {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1},   {{{{2, 0, 0}, {0, 1, -1}, {0, 1, 1}}}, 2},
    {{{{1, 0, -1}, {0, 2, 0}, {1, 0, 1}}}, 2},  {{{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}}, 2},
    {{{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}, 2},   {{{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}, 2},
    {{{{2, 1, 1}, {-1, 1, 1}, {-1, -2, 1}}}, 3}};

// Index of the irrep's centring letter, -1 when none.
int centring_of(int ir) {
  // The first character of the space-group symbol is the centring letter. An irrep that was never
  // read has a blank symbol and so gives -1.
  const char c = tables().ir_sg_symbol[ir][0];
  for (int i = 0; i < 7; ++i)
    if (centring_letters[i] == c) return i;
  return -1;
}

// Component rule of the matrix routines: group-1 part, plus the parameter
// parts of groups with a non-zero denominator when k is not fixed.
std::array<double, 3> k_arm_for_matrix(int ir, int arm, const std::array<double, 3>& p) {
  const PIR_Tables& t = tables();
  // Each arm takes 16 codes: four groups of three numerators and a denominator. Group 0 is the
  // constant part of k, groups 1 to 3 are the coefficients of p[0] to p[2]. Codes 0 0 0 1, 1 0 0 2
  // give k = (p[0] / 2, 0, 0) if the other groups are zero.
  const std::int8_t* c = &t.pir_kcodes[t.ir_kstart[ir] + 16 * (arm - 1)];
  std::array<double, 3> k{};
  // A zero denominator in the constant group counts as 1, which avoids a division by zero.
  const double d0 = c[3] == 0 ? 1.0 : c[3];
  for (int i = 0; i < 3; ++i) {
    k[i] = c[i] / d0;
    if (!t.ir_kfixed[ir])
      for (int g = 1; g <= 3; ++g)
        if (c[4 * g + 3] != 0) k[i] += c[4 * g + i] * p[g - 1] / c[4 * g + 3];
  }
  return k;
}

// Expands one byte per element into the constant it stands for, code 4 giving 0.5. The codes are
// stored row by row but D is filled by columns with stride ld, so the two index formulas differ on
// purpose. Elements outside the nr by nr block are left untouched.
void unpack_codes(int ir, int op, double* D, int ld) {
  const PIR_Tables& t = tables();
  const int nr = t.ir_nr[ir];
  const std::uint8_t* m = &t.pir_matcodes[t.pir_matstart[ir][op - 1]];
  const auto& c = pir_constants();
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nr; ++j) {
      // Code 0 and codes past the table become 0.0, so the lookup stays inside the constants.
      const int code = m[i * nr + j];
      D[i + j * ld] = code >= 1 && code <= n_constants ? c[code - 1] : 0.0;
    }
}

// Call only after irnumber_ok, since ir is used as an index here. An irrep without data has no
// operators, so every op is refused.
bool op_ok(int ir, int op) { return op >= 1 && op <= tables().ir_nops[ir]; }

}  // namespace

// Unlike k_arm_for_matrix this adds the parameter groups without asking whether k is fixed, and
// takes a zero denominator as 1 in each group. An irrep or arm out of range gives a zero vector
// and sets no error.
std::array<double, 3> pir_k_vector(int ir, int arm, const std::array<double, 3>& p) {
  const PIR_Tables& t = tables();
  std::array<double, 3> k{};
  if (!irnumber_ok(ir) || arm < 1 || arm > t.ir_nk[ir]) return k;
  const std::int8_t* c = &t.pir_kcodes[t.ir_kstart[ir] + 16 * (arm - 1)];
  auto col = [&](int g, int i) { return static_cast<double>(c[4 * g + i]) / (c[4 * g + 3] == 0 ? 1 : c[4 * g + 3]); };
  for (int i = 0; i < 3; ++i) k[i] = col(0, i) + p[0] * col(1, i) + p[1] * col(2, i) + p[2] * col(3, i);
  return k;
}

// W is an integer matrix in homogeneous form: W[3][3] is the common denominator of the rotation
// and the translation in column 3. On a bad number W keeps its old content and only the error
// state tells the caller.
void pir_data_unpack_operatormatrix(int irnumber, int opnumber, Op4& W) {
  if (!irnumber_ok(irnumber)) return set_fail("Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
  if (!op_ok(irnumber, opnumber)) return set_fail("Error in pir_data_unpack_operatormatrix: invalid value of opnumber");
  const PIR_Tables& t = tables();
  // Operator numbers start at 1 but the start table is indexed from 0.
  const std::int8_t* c = &t.pir_opcodes[t.pir_opstart[irnumber][opnumber - 1]];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) W[i][j] = c[4 * i + j];
}

// P must have room for L48 * L48 values, because the matrix is stored with that stride.
void irr_data_unpack_irmatrix_pointoperator(int irnumber, int opnumber, double* P) {
  irr_data_unpack_irmatrix_pointoperator_nr(irnumber, opnumber, P, L48);
}

void irr_data_unpack_irmatrix_pointoperator_nr(int irnumber, int opnumber, double* D, int nr) {
  if (!irnumber_ok(irnumber))
    return set_fail("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of irnumber");
  if (!op_ok(irnumber, opnumber))
    return set_fail("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of opnumber");
  // A stride below the dimension would make the columns overlap.
  if (nr < tables().ir_nr[irnumber])
    return set_fail("Error in irr_data_unpack_irmatrix_pointoperator: invalid value of nr");
  unpack_codes(irnumber, opnumber, D, nr);
}

// Divides by the greatest common divisor of all n values, so (2, 4, 0, 6) becomes (1, 2, 0, 3).
// Signs are kept.
void pir_data_reduce_integers(int n, int* v) {
  // Starting from 0 works because gcd(0, x) is |x|. If all values are zero g stays 0 and the
  // division is skipped.
  int g = 0;
  for (int i = 0; i < n; ++i) g = std::gcd(g, std::abs(v[i]));
  if (g >= 2)
    for (int i = 0; i < n; ++i) v[i] /= g;
}

// Adds fractions over the product of the denominators, then reduces: (1, 0, 0, 2) plus (1, 0, 0,
// 3) gives (5, 0, 0, 6). The sum is built in r, so c may be the same object as a or b.
void pir_data_add_translations(const Trans4& a, const Trans4& b, Trans4& c) {
  Trans4 r{};
  for (int i = 0; i < 3; ++i) r[i] = a[i] * b[3] + b[i] * a[3];
  r[3] = a[3] * b[3];
  pir_data_reduce_integers(4, r.data());
  c = r;
}

void pir_data_subtract_translations(const Trans4& a, const Trans4& b, Trans4& c) {
  Trans4 r{};
  for (int i = 0; i < 3; ++i) r[i] = a[i] * b[3] - b[i] * a[3];
  r[3] = a[3] * b[3];
  // A zero difference also gets the smallest denominator: 1/2 minus 1/2 is (0, 0, 0, 4) at first
  // and (0, 0, 0, 1) here.
  pir_data_reduce_integers(4, r.data());
  c = r;
}

void pir_data_transform_translation(const std::array<std::array<int, 3>, 3>& M, const Trans4& v, Trans4& c) {
  Trans4 r{};
  for (int i = 0; i < 3; ++i) r[i] = M[i][0] * v[0] + M[i][1] * v[1] + M[i][2] * v[2];
  // M is integral, so the denominator carries over unchanged before the reduction.
  r[3] = v[3];
  pir_data_reduce_integers(4, r.data());
  c = r;
}

// The plain 4 by 4 product also multiplies the denominators in [3][3]. Squaring a shift of 1/2
// along the first axis, with diagonal 2 and [0][3] = 1, gives diagonal 4 and [0][3] = 4, which
// reduces to a shift of 1.
void pir_data_multiply_operators(const Op4& A, const Op4& B, Op4& C) {
  Op4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i][j] += A[i][k] * B[k][j];
  pir_data_reduce_integers(16, &r[0][0]);
  C = r;
}

void pir_data_matmul(const double* A, const double* B, double* C, int m, int k, int n, int lda, int ldb,
                     int ldc) {
  // The product is collected apart from C, so C may share storage with A or B even when the
  // strides differ. All matrices are stored by columns.
  std::vector<double> tmp(static_cast<std::size_t>(m) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int l = 0; l < k; ++l) {
      const double b = B[l + j * ldb];
      for (int i = 0; i < m; ++i) tmp[i + j * m] += A[i + l * lda] * b;
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) C[i + j * ldc] = tmp[i + j * m];
}

void pir_data_matmul_complex(const std::complex<double>* A, const std::complex<double>* B,
                             std::complex<double>* C, int m, int k, int n, int lda, int ldb, int ldc) {
  // pir_data_unitary_transform relies on this buffer: it passes U both as right factor and as
  // result.
  std::vector<std::complex<double>> tmp(static_cast<std::size_t>(m) * n);
  for (int j = 0; j < n; ++j)
    for (int l = 0; l < k; ++l) {
      const std::complex<double> b = B[l + j * ldb];
      for (int i = 0; i < m; ++i) tmp[i + j * m] += A[i + l * lda] * b;
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) C[i + j * ldc] = tmp[i + j * m];
}

// Builds a block-diagonal matrix with one block per arm of k. Each block holds cos(phi) on its
// diagonal and, between its two halves, +sin(phi) above and -sin(phi) below, phi being 2 pi k.t.
// The outcome is reported through ok and message, not through the shared error state.
void pir_data_get_irmatrix_translation(int irnumber, const std::array<double, 3>& kparam, const Trans4& tvector,
                                       double* D, int nr, bool& ok, std::string& message) {
  ok = false;
  if (!irnumber_ok(irnumber)) {
    message = "Error in pir_data_get_irmatrix_translation: invalid value of irnumber";
    return;
  }
  // The fourth component is the common denominator of the translation and is divided by below.
  if (tvector[3] == 0) {
    message = "Error in pir_data_get_irmatrix_translation: invalid value of tvector(4)";
    return;
  }
  const PIR_Tables& t = tables();
  const int dim = t.ir_nr[irnumber];
  if (nr < dim) {
    message = "Error in pir_data_get_irmatrix_translation: invalid value of nr";
    return;
  }
  // The whole nr by nr array is cleared, so D must hold that many values, not only the leading
  // block.
  for (int i = 0; i < nr * nr; ++i) D[i] = 0.0;
  const double tr[3] = {static_cast<double>(tvector[0]) / tvector[3], static_cast<double>(tvector[1]) / tvector[3],
                        static_cast<double>(tvector[2]) / tvector[3]};
  const int nk = t.ir_nk[irnumber];
  if (nk > 0) {
    const int b = dim / nk;
    // For a block of size 1 the half is 0 and only the cosine is written.
    const int h = b / 2;
    for (int a = 1; a <= nk; ++a) {
      const auto k = k_arm_for_matrix(irnumber, a, kparam);
      const double phi = two_pi * (k[0] * tr[0] + k[1] * tr[1] + k[2] * tr[2]);
      const double c = std::cos(phi), s = std::sin(phi);
      const int o = (a - 1) * b;
      for (int i = 0; i < b; ++i) D[(o + i) + (o + i) * nr] = c;
      // Leaves exact zeros where the sine is mere rounding noise: k.t = 1/2 gives cos = -1 and a
      // sine near 1e-16.
      if (std::fabs(s) > 1e-6)
        for (int i = 0; i < h; ++i) {
          D[(o + i) + (o + h + i) * nr] = s;
          D[(o + h + i) + (o + i) * nr] = -s;
        }
    }
  }
  ok = true;
}

// Splits W into a lattice translation times a tabulated operator with the same rotation, then
// multiplies the two irrep matrices. W may therefore differ from the table entry by any lattice
// translation, as products of operators do.
void pir_data_get_irmatrix(int irnumber, const std::array<double, 3>& kparam, const Op4& W, double* D, int nr,
                           bool& ok, std::string& message) {
  ok = false;
  if (!irnumber_ok(irnumber)) {
    message = "Error in pir_data_unpack_operatormatrix: invalid value of irnumber";
    return;
  }
  const PIR_Tables& t = tables();
  const int lat = centring_of(irnumber);
  if (lat < 0) {
    message = "Error in pir_data_get_irmatrix: centering type not found";
    return;
  }
  const int din = W[3][3];
  int found = 0;
  Op4 Wop{};
  if (din != 0)
    for (int op = 1; op <= t.ir_nops[irnumber] && !found; ++op) {
      pir_data_unpack_operatormatrix(irnumber, op, Wop);
      const int dop = Wop[3][3];
      if (dop == 0) continue;
      bool same = true;
      for (int i = 0; i < 3 && same; ++i)
        for (int j = 0; j < 3 && same; ++j) same = W[i][j] / din == Wop[i][j] / dop;
      if (same) found = op;
    }
  if (!found) {
    message = "Error in pir_data_get_irmatrix: operator not found";
    return;
  }
  const int dop = Wop[3][3];
  // Translation of W minus that of the tabulated operator, over the product of the denominators:
  // 3/2 minus 1/2 gives 3 * 2 - 1 * 2 = 4 over 4, reduced to 1.
  Trans4 u{W[0][3] * dop - Wop[0][3] * din, W[1][3] * dop - Wop[1][3] * din, W[2][3] * dop - Wop[2][3] * din,
           din * dop};
  pir_data_reduce_integers(4, u.data());
  Trans4 p{};
  const M3& L = centring_L[lat];
  for (int i = 0; i < 3; ++i) p[i] = L[i][0] * u[0] + L[i][1] * u[1] + L[i][2] * u[2];
  p[3] = u[3];
  pir_data_reduce_integers(4, p.data());
  // After the reduction a denominator of 1 means integral primitive coordinates. For P a leftover
  // of 1/2 keeps denominator 2 and is refused.
  if (p[3] != 1) {
    message = "Error in pir_data_get_irmatrix: translational part of operator is invalid";
    return;
  }
  // With a k that depends on parameters, the tabulated operator's extra translation joins u, so
  // that its phase enters through T. For fixed k the loader leaves this entry as four zeros;
  // adding it would turn the denominator into 0 and the translation would be refused.
  if (!t.ir_kfixed[irnumber]) {
    const Trans4& c = t.pir_optrans[irnumber][found - 1];
    for (int i = 0; i < 3; ++i) u[i] = u[i] * c[3] + c[i] * u[3];
    u[3] = u[3] * c[3];
    pir_data_reduce_integers(4, u.data());
  }
  // Work matrices kept from call to call. T is cleared by the translation routine and S is
  // rewritten over its dim by dim block, the only part the product reads.
  static std::vector<double> T(L48 * L48), S(L48 * L48);
  pir_data_get_irmatrix_translation(irnumber, kparam, u, T.data(), L48, ok, message);
  if (!ok) return;
  unpack_codes(irnumber, found, S.data(), L48);
  const int dim = t.ir_nr[irnumber];
  for (int i = 0; i < nr * nr; ++i) D[i] = 0.0;
  std::vector<double> P(static_cast<std::size_t>(dim) * dim);
  // The translation stands on the left because W = {1|u}{R|t}: the tabulated operator acts first.
  pir_data_matmul(T.data(), S.data(), P.data(), dim, dim, dim, L48, L48, dim);
  for (int j = 0; j < dim; ++j)
    for (int i = 0; i < dim; ++i) D[i + j * nr] = P[i + j * dim];
  ok = true;
}

// Takes the tabulated operators and three primitive translations as elements, and checks for every
// ordered pair that the product of the matrices equals the matrix of the product. It stops at the
// first mismatch or error.
void pir_data_test_multiplication_table(int irnumber, bool& ok, std::string& message) {
  ok = true;
  if (!irnumber_ok(irnumber)) {
    ok = false;
    message = "Error in pir_data_unpack_operatormatrix: invalid value of irnumber";
    return;
  }
  const PIR_Tables& t = tables();
  std::vector<Op4> el;
  for (int op = 1; op <= t.ir_nops[irnumber]; ++op) {
    Op4 W{};
    pir_data_unpack_operatormatrix(irnumber, op, W);
    el.push_back(W);
  }
  const int lat = centring_of(irnumber);
  if (lat < 0) {
    ok = false;
    message = "Error in pir_data_get_test_multiplication_table:centering type not found";
    return;
  }
  const Basis& bs = centring_basis[lat];
  for (int c = 0; c < 3; ++c) {
    Op4 W{};
    for (int i = 0; i < 3; ++i) {
      W[i][i] = bs.d;
      W[i][3] = bs.v[c][i];
    }
    W[3][3] = bs.d;
    pir_data_reduce_integers(16, &W[0][0]);
    el.push_back(W);
  }
  // Unequal values for the three k parameters, so that each parameter enters the phases with its
  // own weight; they have no effect when k is fixed.
  const std::array<double, 3> point{static_cast<double>(0.11f), static_cast<double>(0.12f),
                                    static_cast<double>(0.13f)};
  const int N = static_cast<int>(el.size());
  const int dim = t.ir_nr[irnumber];
  std::vector<std::vector<double>> Dm(N, std::vector<double>(L48 * L48));
  for (int e = 0; e < N; ++e) {
    pir_data_get_irmatrix(irnumber, point, el[e], Dm[e].data(), L48, ok, message);
    if (!ok) return;
  }
  std::vector<double> DP(L48 * L48), M(L48 * L48);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      Op4 P{};
      pir_data_multiply_operators(el[i], el[j], P);
      // The product can lie a lattice translation away from the tabulated operator;
      // pir_data_get_irmatrix takes that up.
      pir_data_get_irmatrix(irnumber, point, P, DP.data(), L48, ok, message);
      if (!ok) return;
      pir_data_matmul(Dm[i].data(), Dm[j].data(), M.data(), dim, dim, dim, L48, L48, L48);
      for (int c = 0; c < dim; ++c)
        for (int r = 0; r < dim; ++r)
          if (std::fabs(M[r + c * L48] - DP[r + c * L48]) > 1e-6) {
            ok = false;
            message =
                " Error in pir_data_test_multiplication_table: IR matrices do not have the same multiplication "
                "table as the operators";
            return;
          }
    }
}

// Fills U, stored by columns with stride N, and its conjugate transpose V. U starts as the
// identity or a permutation, is then multiplied from the left by a matrix that diagonalises the
// cosine and sine blocks, and may finally have its rows regrouped.
void pir_data_unitary_transform(int irnumber, std::complex<double>* U, std::complex<double>* V, int N) {
  if (!irnumber_ok(irnumber)) return set_fail("Error in pir_data_unitary_transform: invalid value of irnumber");
  const PIR_Tables& t = tables();
  const int dim = t.ir_nr[irnumber];
  const int g = t.ir_nk[irnumber];
  const int typ = t.ir_type[irnumber];
  const bool same_arms = t.ir_nk[irnumber] == t.ir_arms[irnumber];
  if (N < dim) return set_fail("Error in pir_data_unitary_transform: invalid value of N");
  for (int i = 0; i < N * N; ++i) U[i] = 0.0;
  const int n = g > 0 ? dim / g : dim;
  const int h = n / 2, q = n / 4;
  if (same_arms || typ == 1 || g == 0) {
    for (int i = 0; i < dim; ++i) U[i + i * N] = 1.0;
  } else {
    // Pairs of row quarter and column quarter within an arm's block: the second and fourth
    // quarters change places, the others stay. With n = 4 rows 1 and 3 are exchanged.
    static constexpr int perm[4][2] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}};
    for (int a = 0; a < g; ++a)
      for (const auto& pr : perm)
        for (int i = 0; i < q; ++i) {
          const int r = a * n + pr[0] * q + i, c = a * n + pr[1] * q + i;
          U[r + c * N] = 1.0;
        }
  }
  if (!(typ == 1 && same_arms) && g > 0) {
    std::vector<std::complex<double>> T(static_cast<std::size_t>(dim) * dim), W(static_cast<std::size_t>(dim) * dim);
    const double r2 = 1.0 / 1.4142135623730951;
    const std::complex<double> I(0.0, 1.0);
    // Rows (1, -i) and (1, i) over the square root of 2 turn the block (c, s; -s, c) into the
    // phases c + is for the first half and c - is for the second.
    for (int a = 0; a < g; ++a)
      for (int i = 0; i < h; ++i) {
        const int r1 = a * n + i, r2i = a * n + h + i;
        T[r1 + r1 * dim] = r2;
        T[r1 + r2i * dim] = -I * r2;
        T[r2i + r1 * dim] = r2;
        T[r2i + r2i * dim] = I * r2;
      }
    pir_data_matmul_complex(T.data(), U, U, dim, dim, dim, dim, N, N);
    if (typ != 1) {
      // Row half-block l of the result is row half-block s(l) of U.
      for (int j = 0; j < dim; ++j)
        for (int i = 0; i < dim; ++i) W[i + j * dim] = U[i + j * N];
      for (int l = 0; l < 2 * g; ++l) {
        // Puts the first halves of all arms before the second halves. With g = 2 the rows are
        // taken from half-blocks 0, 2, 1, 3. The copy W is needed because rows of U are
        // overwritten on the way.
        const int s = l < g ? 2 * l : 2 * (l - g) + 1;
        const int from = (s / 2) * n + (s % 2) * h, to = l * h;
        for (int i = 0; i < h; ++i)
          for (int j = 0; j < dim; ++j) U[(to + i) + j * N] = W[(from + i) + j * dim];
      }
    }
  }
  // Only the dim by dim block of V is written, whereas U was cleared over its full N by N size.
  for (int r = 0; r < dim; ++r)
    for (int c = 0; c < dim; ++c) V[r + c * N] = std::conj(U[c + r * N]);
}

}  // namespace pir_data
