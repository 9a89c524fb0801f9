/*
 * Formats titled vectors and matrices, and a date-time line, with the Fortran-style edit functions
 * and sends each finished line through out() to one output unit. PRINT_MATRIX is PRINT_SUBMATRIX
 * over the full index range, and TIMESTAMP feeds the local clock into timestamp_line, which does
 * no output itself. Matrix rows are assembled in the static cell_buffer, so matrix printing must
 * not run in two threads at once.
 */
#include "BRTL_EISPACK_print.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_EISPACK {

namespace {

using brtl::fmt::edit_f;
using brtl::fmt::edit_g;
using brtl::fmt::edit_i;

constexpr int stdout_unit = 6;

void out(std::string_view line) { brtl::units::write_line(stdout_unit, line); }

// Cuts trailing blanks only; an all-blank title becomes empty. The result is a view into the
// caller's characters.
std::string_view trim(std::string_view t) {
  std::size_t e = t.size();
  while (e > 0 && t[e - 1] == ' ') --e;
  return t.substr(0, e);
}

// The five 14-character cells of a matrix row, shared by the two printers.
char cell_buffer[5][14];

bool int32_valued(double v) {
  // Negated so that a NaN fails too. The test must come before the cast, which is undefined for
  // values outside int.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;
  return static_cast<double>(static_cast<int>(v)) == v;
}

// Whole numbers take 8 columns plus six blanks, others 14, so both forms fill one cell; c must be
// 0 to 4.
void put_cell(int c, double v) {
  std::string s = int32_valued(v) ? edit_f(v, 8, 0) + std::string(6, ' ') : edit_g(v, 14, 6);
  s.resize(14, ' ');
  std::copy(s.begin(), s.end(), cell_buffer[c]);
}

}  // namespace

void PRINT_INT_VECTOR(int n, const int* a, std::string_view title) {
  const std::string_view t = trim(title);
  if (!t.empty()) {
    out(" ");
    out(t);
  }
  out(" ");
  for (int i = 1; i <= n; ++i)
    out("  " + edit_i(i, 8) + ":" + "  " + edit_i(a[i - 1], 12));
}

void PRINT_REAL_VECTOR(int n, const double* x, std::string_view title) {
  out("");
  out(trim(title));
  out("");
  for (int i = 1; i <= n; ++i) out("  " + edit_i(i, 8) + "  " + edit_g(x[i - 1], 16, 8));
}

void PRINT_VECTOR_PAIR(int n, const double* x, const double* y, std::string_view title) {
  out("");
  out(trim(title));
  out("");
  if (n <= 0) return;
  // One value decides for the whole table: a single fraction ends the integer form, a single
  // magnitude of 1000000 or more ends the fixed one, and a NaN ends both.
  bool integer = true, fixed = true;
  for (int i = 0; i < n; ++i) {
    if (x[i] != std::trunc(x[i]) || y[i] != std::trunc(y[i])) integer = false;
    if (!(std::fabs(x[i]) < 1000000.0 && std::fabs(y[i]) < 1000000.0)) fixed = false;
  }
  auto as_int = [](double v) -> std::string {
    // Whole values can exceed int: 3e9 or an infinity passes the trunc test and is shown as eight
    // asterisks instead of being cast.
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return std::string(8, '*');
    return edit_i(static_cast<int>(v), 8);
  };
  for (int i = 1; i <= n; ++i) {
    const double a = x[i - 1], b = y[i - 1];
    if (integer)
      out(edit_i(i, 8) + as_int(a) + as_int(b));
    else if (fixed)
      out(edit_i(i, 8) + edit_f(a, 14, 6) + edit_f(b, 14, 6));
    else
      out(edit_i(i, 8) + edit_g(a, 14, 6) + edit_g(b, 14, 6));
  }
}

void PRINT_SUBMATRIX(int m, int n, const double* a, int row1, int col1, int row2, int col2,
                     std::string_view title) {
  out("");
  out(trim(title));
  const int clast = std::min(col2, n);
  const int rfirst = std::max(row1, 1), rlast = std::min(row2, m);
  // With the range clipped to the matrix, columns 1 to 7 give the blocks 1-5 and 6-7.
  for (int c0 = std::max(col1, 1); c0 <= clast; c0 += 5) {
    const int c1 = std::min({c0 + 4, n, col2});
    out("");
    std::string head = "  Col   ";
    for (int j = c0; j <= c1; ++j) head += edit_i(j, 8) + std::string(6, ' ');
    out(head);
    out("  Row");
    out("");
    for (int i = rfirst; i <= rlast; ++i) {
      for (int j = c0; j <= c1; ++j)
        put_cell(j - c0, a[static_cast<std::ptrdiff_t>(j - 1) * m + (i - 1)]);
      std::string line = edit_i(i, 5) + " ";
      for (int j = c0; j <= c1; ++j) line.append(cell_buffer[j - c0], 14);
      out(line);
    }
  }
}

void PRINT_MATRIX(int m, int n, const double* a, std::string_view title) {
  PRINT_SUBMATRIX(m, n, a, 1, 1, m, n, title);
}

void RANDOM_MATRIX(int m, int n, int& seed, double* r) {
  if (m <= 0 || n <= 0) return;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      // Schrage's split, 2147483647 = 16807 * 127773 + 2836, keeps the products within int. Seed
      // 2147483646 gives k = 16807, difference -16807 and, with the modulus added, 2147466840. The
      // seed must lie in 1..2147483646, since 0 reproduces itself.
      const int k = seed / 127773;
      seed = 16807 * (seed - k * 127773) - k * 2836;
      if (seed < 0) seed += 2147483647;
      r[static_cast<std::ptrdiff_t>(j) * m + i] = static_cast<double>(seed) * 4.656612875e-10;
    }
}

void SET_IDENTITY(int n, double* a) { detail::set_identity(n, a); }

std::string timestamp_line(int year, int month, int day, int hour, int minute, int second, int msec) {
  static const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  std::string ampm;
  int h = hour;
  if (hour < 12) {
    ampm = "AM";
  } else if (hour == 12) {
    // Milliseconds are ignored here: 12:00:00.500 is Noon, 12:00:01 is PM.
    ampm = (minute == 0 && second == 0) ? "Noon" : "PM";
  } else {
    ampm = "PM";
    h = hour - 12;
  }
  const char* mname = (month >= 1 && month <= 12) ? months[month - 1] : "";
  return edit_i(day, 2) + " " + mname + " " + edit_i(year, 4) + "  " + edit_i(h, 2) + ":" +
         edit_i(minute, 2, 2) + ":" + edit_i(second, 2, 2) + "." + edit_i(msec, 3, 3) + " " + ampm;
}

void TIMESTAMP() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t tt = system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&tt, &lt);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  out(timestamp_line(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, ms));
}

}  // namespace BRTL_EISPACK
