// Fennet's maximum-entropy density input: a map read from a text file,
// completed by the space-group symmetry when it covers a part of the cell.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_Maps_Calculations.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "fennet.h"

namespace fennet {

namespace U = brtl::units;
namespace M = BRTL_IO_Messages;
namespace F = brtl::fmt;

namespace {

// Reads the MEM file line by line, counting lines for the messages.
struct Mem_Reader {
  int line_no = 0;
  bool got = false;  // the last line asked for was read
  int status = U::io_ok;  // of that read
  bool next(std::string& line) {
    ++line_no;
    status = U::read_line(lun_mem, line);
    got = status == U::io_ok;
    return got;
  }
  // The header and the values are read by column: a tab among the columns
  // read would move the fields after it, so the line is refused.
  bool tab_free(const std::string& line, std::size_t columns) {
    const std::string_view w = brtl::bounds::column_tab(line, columns);
    if (w.empty()) return true;
    step_error(brtl::bounds::tab_refusal(job.MEM_File.trimmed(), line_no, w));
    return false;
  }
  // A line its fields do not read, with the reader's reason ("the number
  // '1e308' runs past its columns 9-12": a number written wider than its
  // field, whose first digit the field read).
  void bad() {
    std::string why;
    if (const F::Read_Refusal& r = F::last_read_refusal(); got && r.why != F::Read_Refusal::Why::none)
      why = ": " + r.text();
    step_error("Reading the Maximum Entropy Density File: " + std::string(job.MEM_File.trimmed()) + ", line " +
               std::to_string(line_no) + why);
  }
};

// A density of the file's F10.3 fields: within what such a field holds.
constexpr float max_density = 1.0e6f;

// A refused header of the MEM file: the fault, then its lines.
void header_error(std::string_view message, std::string_view lines) {
  step_error(message);
  step_place("In file " + std::string(job.MEM_File.trimmed()) + ", " + std::string(lines));
}

// Whether the non-zero pattern of the matrix has exactly one entry in each
// row and each column.
bool is_permutation(const std::array<std::array<int, 3>, 3>& P) {
  for (int r = 0; r < 3; ++r) {
    int row = 0, col = 0;
    for (int c = 0; c < 3; ++c) {
      row += P[r][c];
      col += P[c][r];
    }
    if (row != 1 || col != 1) return false;
  }
  return true;
}

}  // namespace

void Read_MEM_Density() {
  job.Err_Flag = false;
  const std::string name(job.MEM_File.trimmed());
  if (U::open(lun_mem, name, {.status = U::Status::Old, .action = U::Action::Read}) != U::io_ok)
    return step_error("Opening the Maximum Entropy Density File: " + name);
  Mem_Reader in;
  std::string line;
  std::array<int, 3> counts{};
  std::array<std::array<float, 2>, 3> lim{};
  std::array<std::array<float, 3>, 3> Mx{};
  bool ok = in.next(line);  // title
  bool tabbed = false;
  auto tab_free = [&](std::size_t columns) {
    if (in.tab_free(line, columns)) return true;
    tabbed = true;  // told with its line
    return false;
  };
  ok = ok && in.next(line) && tab_free(12) &&
       F::read(line, "(3i4)", {counts[0], counts[1], counts[2]}) == F::read_ok;
  for (int L = 0; ok && L < 3; ++L)
    ok = in.next(line) && tab_free(32) &&
         F::read(line, "(2f6.3,2x,3f6.3)", {lim[L][0], lim[L][1], Mx[L][0], Mx[L][1], Mx[L][2]}) == F::read_ok;
  if (!ok) {
    if (!tabbed) in.bad();
    U::close(lun_mem);
    return;
  }
  // Limits and axis matrix: fractions of the cell and 0 or 1, never nan or
  // inf (a nan of the matrix summed to no permutation, read as the identity).
  for (int L = 0; L < 3; ++L) {
    const bool finite = std::all_of(lim[L].begin(), lim[L].end(), [](float x) { return std::isfinite(x); }) &&
                        std::all_of(Mx[L].begin(), Mx[L].end(), [](float x) { return std::isfinite(x); });
    if (!finite) {
      U::close(lun_mem);
      return header_error("A limit or axis value of the Maximum Entropy Density File is not finite",
                          "line " + std::to_string(3 + L));
    }
  }
  if (std::any_of(counts.begin(), counts.end(), [](int n) { return n < 1 || n > max_grid_axis; })) {
    U::close(lun_mem);
    return header_error("Grid counts of the Maximum Entropy Density File are wrong: " + std::to_string(counts[0]) +
                            " " + std::to_string(counts[1]) + " " + std::to_string(counts[2]),
                        "line 2");
  }
  // Eight values a line: a file whose counts need more lines than it has
  // bytes left is refused before its arrays are sized (a header of a few
  // bytes claiming 1000 x 1000 x 1000 values made arrays of 9 GB).
  {
    const unsigned long long values = static_cast<unsigned long long>(counts[0]) * counts[1] * counts[2];
    std::error_code ec;
    const auto size = std::filesystem::file_size(name, ec);
    if (ec || (values + 7) / 8 > static_cast<unsigned long long>(size)) {
      U::close(lun_mem);
      return step_error("The Maximum Entropy Density File holds fewer lines than its grid counts need: " +
                        std::to_string(counts[0]) + " x " + std::to_string(counts[1]) + " x " +
                        std::to_string(counts[2]) + " values: " + name);
    }
  }
  // Axis of each axis line and the pattern of the matrix.
  std::array<std::array<int, 3>, 3> P{};
  std::array<int, 3> u{0, 1, 2};
  float sum = 0.0f;
  for (const auto& row : Mx)
    for (float x : row) sum += std::fabs(x);
  if (sum > 1.5f) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) P[r][c] = Mx[r][c] != 0.0f ? 1 : 0;
    if (!is_permutation(P)) {
      U::close(lun_mem);
      return header_error("The axis matrix of the Maximum Entropy Density File is not a permutation of the axes",
                          "lines 3 to 5");
    }
    for (int L = 0; L < 3; ++L)
      u[L] = static_cast<int>(std::max_element(Mx[L].begin(), Mx[L].end()) - Mx[L].begin());
    for (int L = 0; L < 3; ++L)
      if (counts[L] != counts[u[L]]) {
        U::close(lun_mem);
        return header_error("The grid counts of the Maximum Entropy Density File disagree with its axis order",
                            "lines 2 to 5");
      }
  } else {
    for (int r = 0; r < 3; ++r) P[r][r] = 1;
  }
  std::array<int, 3> grid{};
  for (int L = 0; L < 3; ++L) {
    job.Limits[2 * u[L]] = lim[L][0];
    job.Limits[2 * u[L] + 1] = lim[L][1];
    grid[u[L]] = counts[u[L]];
  }
  // Expansion factors of a part of the cell.
  std::array<int, 3> f{1, 1, 1};
  const bool expand = job.Limits[1] < 1.0f || job.Limits[3] < 1.0f || job.Limits[5] < 1.0f;
  if (expand) {
    for (int a = 0; a < 3; ++a) {
      const float upper = job.Limits[2 * a + 1];
      if (!(upper > 0.0f)) {
        U::close(lun_mem);
        return header_error("Upper limit of an axis of the Maximum Entropy Density File is not above 0",
                            "lines 3 to 5");
      }
      // A part of 1/n of the axis is completed to n times its points; a part
      // smaller than one point of the largest grid makes more than it holds.
      const float inverse = 1.0f / upper;
      f[a] = inverse <= static_cast<float>(max_grid_axis) ? std::max(1, brtl::nint(inverse)) : max_grid_axis + 1;
      job.Limits[2 * a + 1] = 1.0f;
    }
  }
  std::array<long long, 3> wide{};
  for (int a = 0; a < 3; ++a) wide[a] = static_cast<long long>(grid[a]) * f[a];
  // Each axis within its bound first: their product then stays within 2^60.
  if (wide[0] > max_grid_axis || wide[1] > max_grid_axis || wide[2] > max_grid_axis ||
      wide[0] * wide[1] * wide[2] > max_grid_points) {
    U::close(lun_mem);
    return step_error("Grid of the Maximum Entropy Density File too large: " + std::to_string(wide[0]) + " x " +
                std::to_string(wide[1]) + " x " + std::to_string(wide[2]));
  }
  const std::array<int, 3> full{static_cast<int>(wide[0]), static_cast<int>(wide[1]), static_cast<int>(wide[2])};
  const long long points = wide[0] * wide[1] * wide[2];
  for (int a = 0; a < 3; ++a) job.Steps[a] = 1.0f / static_cast<float>(full[a]);
  warn_large_grid(full);
  job.RHO = {};
  std::vector<float> rhor;
  std::vector<unsigned char> mark;
  try {
    rhor.assign(static_cast<std::size_t>(counts[0]) * static_cast<std::size_t>(counts[1]) *
                    static_cast<std::size_t>(counts[2]),
                0.0f);
  } catch (const std::bad_alloc&) {
    U::close(lun_mem);
    return step_error("Allocating memory for RHOr array");
  }
  try {
    job.RHO.assign(static_cast<std::size_t>(points), 0.0f);
    mark.assign(static_cast<std::size_t>(points), 0);
  } catch (const std::bad_alloc&) {
    job.RHO = {};
    U::close(lun_mem);
    return step_error("Allocating memory for RHO array");
  }
  // Line 6, then eight values of ten columns per line.
  if (!in.next(line)) {
    in.bad();
    U::close(lun_mem);
    job.RHO = {};
    return;
  }
  std::size_t got = 0;
  // A file that ends before the values its grid counts (a copy cut inside
  // its last line or before it): refused with the values it holds.
  auto ends_short = [&](std::size_t held) {
    step_error("Reading the Maximum Entropy Density File: " + name + ", line " + std::to_string(in.line_no) +
               ": the file ends after " + std::to_string(held) + " of the " + std::to_string(rhor.size()) +
               " values of its grid " + std::to_string(counts[0]) + " x " + std::to_string(counts[1]) + " x " +
               std::to_string(counts[2]));
    U::close(lun_mem);
    job.RHO = {};
  };
  while (got < rhor.size()) {
    if (!in.next(line)) {
      if (in.status == U::io_eof) return ends_short(got);
      in.bad();
      U::close(lun_mem);
      job.RHO = {};
      return;
    }
    const std::size_t take = std::min<std::size_t>(8, rhor.size() - got);
    std::vector<F::In> items;
    for (std::size_t k = 0; k < take; ++k) items.emplace_back(rhor[got + k]);
    if (!in.tab_free(line, 10 * take)) {
      U::close(lun_mem);
      job.RHO = {};
      return;
    }
    // The fields are read by column: a line that ends before the last of
    // its fields (a blank field reads as 0) holds only the whole fields
    // before its end.
    if (line.size() < 10 * take) return ends_short(got + line.size() / 10);
    if (F::read(line, "(8f10.3)", items) != F::read_ok) {
      in.bad();
      U::close(lun_mem);
      job.RHO = {};
      return;
    }
    for (std::size_t k = 0; k < take; ++k)
      if (!(std::fabs(rhor[got + k]) <= max_density)) {
        U::close(lun_mem);
        job.RHO = {};
        return header_error("A density value of the Maximum Entropy Density File is not finite or beyond +-10^6",
                            "line " + std::to_string(in.line_no));
      }
    got += take;
  }
  U::close(lun_mem);
  auto at = [&](int i, int j, int k) {  // 0-based index into the full grid
    return static_cast<std::size_t>(i) +
           static_cast<std::size_t>(full[0]) *
               (static_cast<std::size_t>(j) + static_cast<std::size_t>(full[1]) * static_cast<std::size_t>(k));
  };
  // The region of the file: file index r runs along the axis of axis line r.
  for (int k = 0; k < grid[2]; ++k)
    for (int j = 0; j < grid[1]; ++j)
      for (int i = 0; i < grid[0]; ++i) {
        const std::array<int, 3> p{i, j, k};
        std::array<int, 3> q{};
        for (int r = 0; r < 3; ++r) q[r] = P[r][0] * p[0] + P[r][1] * p[1] + P[r][2] * p[2];
        const std::size_t src = static_cast<std::size_t>(q[0]) +
                                static_cast<std::size_t>(counts[0]) *
                                    (static_cast<std::size_t>(q[1]) +
                                     static_cast<std::size_t>(counts[1]) * static_cast<std::size_t>(q[2]));
        job.RHO[at(i, j, k)] = rhor[src];
        mark[at(i, j, k)] = 1;
      }
  if (expand) {
    std::vector<brtl::Vec3f> orb(192);
    for (int k = 0; k < grid[2]; ++k)
      for (int j = 0; j < grid[1]; ++j)
        for (int i = 0; i < grid[0]; ++i) {
          const brtl::Vec3f x{static_cast<float>(i) * job.Steps[0], static_cast<float>(j) * job.Steps[1],
                              static_cast<float>(k) * job.Steps[2]};
          int mult = 0;
          BRTL_Crystallographic_Symmetry::get_orbit(x, job.SpG, mult, orb);
          const float v = job.RHO[at(i, j, k)];
          for (int m = 1; m < std::min(mult, 192); ++m) {
            std::array<int, 3> g{};
            for (int a = 0; a < 3; ++a) {
              // Images are taken into the cell, so that a point on the far
              // face lands on the first layer.
              const float y = brtl::modulo(orb[static_cast<std::size_t>(m)][a], 1.0f);
              g[a] = brtl::imodulo(brtl::nint(y / job.Steps[a]), full[a]);
            }
            const std::size_t t = at(g[0], g[1], g[2]);
            if (mark[t] == 0) {
              job.RHO[t] = v;
              mark[t] = 1;
            }
          }
        }
  }
  job.Grid = full;
  BRTL_Maps_Calculations::Map_Statistics(BRTL_Maps_Calculations::Map_View(job.RHO.data(), full[0], full[1], full[2]),
                                         job.Rho_Max, job.Rho_Min, job.Rho_Ave, job.Rho_Sigma);
}

}  // namespace fennet
