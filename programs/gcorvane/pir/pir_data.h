// The data base of physically irreducible representations (irreps) of the
// 230 space groups, held in memory as byte codes, and the routines that
// decode it: operators, irrep matrices of any operator of the group, the
// multiplication-table check, the unitary transformation to a complex basis,
// the readable listing and the irreps block of a corvane job file.
//
// Numbering follows the data base: irrep numbers 1..10294, operator numbers
// 1..ir_nops, matrix indices 1..nr.  Matrices passed in and out are
// column-major (element (i, j) of a matrix with leading dimension ld is
// a[(i-1) + (j-1)*ld]); 4 x 4 integer operators are row-major W[i-1][j-1].
//
// Failures never end the program: a routine that cannot go on sets the
// module's error pair (err_pir, err_pir_mess) with the message given for it
// and returns; the routines with an ok flag and a message report through
// those as well.  The module is single-threaded (shared working storage).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace pir_data {

inline constexpr int max_irreps = 10294;
inline constexpr int max_ops = 48;
inline constexpr int max_nr = 48;
inline constexpr int max_kcodes = 350000;
inline constexpr int max_opcodes = 2000000;
inline constexpr int max_matcodes = 9000000;
inline constexpr int max_matching = 48;  // irreps kept by the job-file writer
inline constexpr int max_arms = 24;      // k records evaluated for one irrep
inline constexpr int n_constants = 17;

// Error pair of the module.
inline bool err_pir = false;
inline std::string err_pir_mess;
void init_err_pir();

using Op4 = std::array<std::array<int, 4>, 4>;
using Trans4 = std::array<int, 4>;

// The PIR tables.  Every per-irrep vector has max_irreps + 1 entries, entry
// 0 unused; per-operator tables are indexed [irnumber][opnumber - 1].
// Positions into the code arrays are 1-based as in the data base.
struct PIR_Tables {
  std::vector<int> ir_aux, ir_nr, ir_type, ir_arms, ir_nk, ir_nops, ir_kstart;
  std::vector<std::string> ir_sg_symbol;  // 10 characters
  std::vector<std::string> ir_label;      // 8 characters
  std::vector<char> ir_kfixed;
  std::vector<std::int8_t> pir_kcodes;
  std::vector<std::int8_t> pir_opcodes;
  std::vector<std::uint8_t> pir_matcodes;
  std::vector<std::array<int, max_ops>> pir_opstart, pir_matstart;
  std::vector<std::array<Trans4, max_ops>> pir_optrans;
  int n_kcodes = 0, n_opcodes = 0, n_matcodes = 0;  // codes in use
};
// The tables of the module (empty until cleared or read).
PIR_Tables& tables();
// Sets every table to its cleared state (zeros, blanks, k fixed).
void clear_tables();

// The 17 constants in code order (single-precision values widened).
const std::array<double, n_constants>& pir_constants();

// One row of the built-in index of the space groups.
struct SG_Index_Row {
  std::string symbol;  // data-base notation, e.g. "P2_1/c"
  int first = 0;       // first and last irnumber of the group
  int last = 0;
};
// Row n (1..230) of the index; row 0 is empty.
const SG_Index_Row& pir_sg_index(int n);

// Fills the tables from `folder` + "PIR_data.txt" (the folder ends with a
// separator; empty: the current folder).  Sets err_pir on an unreadable or
// damaged file, a value that is none of the constants, or a table that
// would overflow; the tables then hold what was read before.
void pir_data_read(std::string_view folder = {});
// The same on a text already in memory (the contents of the file); `name`
// is the file named in messages.
void pir_data_read_text(std::string_view text, std::string_view name);

// mode 1: x becomes the constant of `code`; other modes: `code` becomes the
// first code whose constant is within 1.0E-4 of x (err_pir when none is).
void pir_data_constant(int mode, std::uint8_t& code, double& x);

// W of operator `opnumber` of irrep `irnumber` (err_pir on bad numbers).
void pir_data_unpack_operatormatrix(int irnumber, int opnumber, Op4& W);
// The stored matrix of an operator into P (column-major, leading dimension
// 48); elements outside nr x nr untouched.
void irr_data_unpack_irmatrix_pointoperator(int irnumber, int opnumber, double* P);
// The same into a matrix of leading dimension nr.
void irr_data_unpack_irmatrix_pointoperator_nr(int irnumber, int opnumber, double* D, int nr);

// The matrix of operator W in the irrep (D: nr x nr, column-major).
void pir_data_get_irmatrix(int irnumber, const std::array<double, 3>& kparam, const Op4& W, double* D,
                           int nr, bool& ok, std::string& message);
// The matrix of the pure translation tvector(1..3) / tvector(4).
void pir_data_get_irmatrix_translation(int irnumber, const std::array<double, 3>& kparam,
                                       const Trans4& tvector, double* D, int nr, bool& ok,
                                       std::string& message);

// Integer helpers (results reduced by the greatest common divisor).
void pir_data_reduce_integers(int n, int* v);
void pir_data_add_translations(const Trans4& a, const Trans4& b, Trans4& c);
void pir_data_subtract_translations(const Trans4& a, const Trans4& b, Trans4& c);
void pir_data_transform_translation(const std::array<std::array<int, 3>, 3>& M, const Trans4& v,
                                    Trans4& c);
void pir_data_multiply_operators(const Op4& A, const Op4& B, Op4& C);
// C(m x n) = A(m x k) B(k x n); column-major with leading dimensions; C may
// be A or B.
void pir_data_matmul(const double* A, const double* B, double* C, int m, int k, int n, int lda,
                     int ldb, int ldc);
void pir_data_matmul_complex(const std::complex<double>* A, const std::complex<double>* B,
                             std::complex<double>* C, int m, int k, int n, int lda, int ldb,
                             int ldc);

// Checks that the irrep's matrices multiply like its operators and the three
// primitive lattice translations.
void pir_data_test_multiplication_table(int irnumber, bool& ok, std::string& message);

// U (zeroed over N x N) and V = U^H of the irrep (column-major, leading
// dimension N).
void pir_data_unitary_transform(int irnumber, std::complex<double>* U, std::complex<double>* V, int N);

// Writes "PIR_data2.txt" in the current folder (err_pir when it cannot).
void pir_data_write_listing();

// The data-base notation of a Hermann-Mauguin symbol ("P 21/c" -> "P2_1/c").
std::string pir_data_sg_symbol(std::string_view symbol);

// The k vector of k record `arm` (1-based) of irrep `ir` for the parameters
// p; a column with denominator 0 counts as 1.
std::array<double, 3> pir_k_vector(int ir, int arm, const std::array<double, 3>& p);

// Appends the irreps block of `symbol` and k to `out` (see the job file of
// gcorvane).  Reads the data base from `folder` when `loaded` is false (and
// sets it).  ok false: nothing written, or the block line replaced by blanks
// when an irrep matrix failed, or the data base failed; `message` is then
// set for a matrix or data-base failure.
void pir_data_write_irreps(std::string& out, std::string_view folder, std::string_view symbol,
                           const std::array<float, 3>& k, bool& loaded, bool& ok, std::string& message,
                           bool extended = false);

// The console dialogue of the data base (standard input and output given).
void pir_data_irreps_dialogue(std::istream& in, std::ostream& out);

}  // namespace pir_data
