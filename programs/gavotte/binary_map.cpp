// The binary density map: the byte stream fennet writes (and the conversion
// of MAP files writes), read group by group into the control data and the
// map, and the display grid built from it.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "BRTL_Atom_TypeDef_binary.h"
#include "BRTL_Crystal_Metrics_io.h"
#include "BRTL_Crystallographic_Symmetry_binary.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_bounds.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "gavotte.h"

namespace gavotte {

namespace U = brtl::units;

namespace {


// Little-endian items of the stream; the first failure sticks.
struct Bin_In {
  int unit;
  bool ok = true;
  std::string text(std::size_t n) {
    std::string s(n, ' ');
    if (ok) ok = U::read_stream(unit, s.data(), n) == U::io_ok;
    return s;
  }
  std::int32_t i32() {
    unsigned char b[4] = {};
    if (ok) ok = U::read_stream(unit, b, 4) == U::io_ok;
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
  }
  float f32() { return std::bit_cast<float>(i32()); }
};

struct Bin_Out {
  int unit;
  bool ok = true;
  int err = 0;  // the system's error of the failed write
  void raw(const void* p, std::size_t n) {
    if (!ok) return;
    errno = 0;
    ok = U::write_stream(unit, p, n) == U::io_ok;
    if (!ok) err = errno;
  }
  void text(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(s.size(), n)));
    t.resize(n, ' ');
    raw(t.data(), n);
  }
  void i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    raw(b, 4);
  }
  void f32(float v) { i32(std::bit_cast<std::int32_t>(v)); }
};

void fail(const std::string& message, const std::string& file) {
  if (!message.empty()) BRTL_IO_Messages::Show_Error_Message(message + ": " + file);
  shell.error_mark = true;
}

int free_unit() {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  return lun;
}

// What is wrong with the map limits and steps of group 8, which the map
// view works from (empty when accepted): limits in fractions of the cell
// within +-max_coordinate, steps from 0 to the widest range.
std::string grid_fault(const std::array<float, 6>& limits, const std::array<float, 3>& steps) {
  namespace B = brtl::bounds;
  for (const float l : limits)
    if (!B::coordinate_ok(l)) return "a map limit is not a fraction of the cell within +-1000";
  for (const float s : steps)
    if (!B::within(s, 0.0, 2.0 * B::max_coordinate)) return "a grid step is not between 0 and 2000";
  return {};
}

}  // namespace

bool Read_Binary_Map(const std::string& file) {
  const int unit = free_unit();
  if (unit <= 0 || U::open(unit, file, {.status = U::Status::Old, .action = U::Action::Read,
                                        .form = U::Form::Unformatted, .access = U::Access::Stream}) != U::io_ok) {
    fail("Error opening the binary file", file);
    return false;
  }
  Reset_Map_View();
  Bin_In in{unit};
  auto stop = [&](const char* message) {
    U::close(unit);
    fail(message, file);
    return false;
  };
  const std::string title = in.text(80);
  if (!in.ok) return stop("Error reading the binary file...(Title)");
  shell.title = trim(title);
  map.version = in.text(5);
  if (!in.ok) return stop("Version of Fennet-Gavotte NOT FOUND in the binary file");
  bool ok = false;
  BRTL_Crystal_Metrics::read_bin_crystal_cell(input.cell, unit, ok);
  if (!ok) return stop("Error reading the binary file...(Cell...)");
  if (const std::string fault = brtl::bounds::cell_fault(input.cell.Cell, input.cell.Ang); !fault.empty()) {
    const std::string message = "The cell of the binary map is refused: " + fault;
    return stop(message.c_str());
  }
  BRTL_Crystallographic_Symmetry::read_bin_spacegroup(map.spg, unit, ok);
  if (!ok) return stop("Error reading the binary file...(Symmetry...)");
  // The control data take the map's group: Save writes it on the Spgr line.
  // A group no table names has a blank H-M field: the job's own symbol
  // stays where one was read, else the map's Hall symbol is taken.
  if (const std::string hm = strip(map.spg.HM_Symbol.view()); !hm.empty())
    input.spgr_symbol = hm;
  else if (strip(input.spgr_symbol).empty())
    input.spgr_symbol = strip(map.spg.Hall_Symbol.view());
  BRTL_Atom_TypeDef::Read_Bin_Atom_List(input.atoms, unit, ok);
  if (!ok) return stop("Error reading the binary file...(Number of Atoms ...)");
  // Group 6.
  const std::string names[4] = {in.text(150), in.text(150), in.text(150), in.text(150)};
  std::array<int, 9> columns{};
  for (int& c : columns) c = in.i32();
  const int list_option = in.i32();
  std::array<float, 3> dist{};
  for (float& d : dist) d = in.f32();
  if (!in.ok) return stop("Error reading the binary file...(Files...)");
  shell.control_name = trim(names[0]);
  shell.binary_name = trim(names[1]);
  shell.reflection_file = trim(names[2]);
  shell.atom_file = trim(names[3]);
  input.columns = columns;
  input.list_option = list_option;
  input.dist = dist;
  // Group 7.
  const float f000 = in.f32(), scale = in.f32();
  const int kind = in.i32();
  const float smin = in.f32(), smax = in.f32(), scut = in.f32();
  const int npeaks = in.i32();
  if (!in.ok) return stop("Error reading the binary file...(Variables...)");
  input.f000 = f000;
  input.scale = scale;
  input.fourier_kind = kind;
  // The limits of the map are the data's own; those typed stay as typed.
  if (!input.smin_typed) input.smin = smin;
  if (!input.smax_typed) input.smax = smax;
  input.sigma_cut = scut;
  input.peak_count = npeaks;
  // Group 8.
  std::array<int, 3> grid{};
  for (int& g : grid) g = in.i32();
  const float rmin = in.f32(), rmax = in.f32();
  std::array<float, 6> limits{};
  for (float& l : limits) l = in.f32();
  std::array<float, 3> steps{};
  for (float& s : steps) s = in.f32();
  if (!in.ok) return stop("Error reading the binary file...(Grid size of FFT...)");
  if (const std::string fault = grid_fault(limits, steps); !fault.empty()) {
    const std::string message = "The grid of the binary map is refused: " + fault;
    return stop(message.c_str());
  }
  for (int& g : grid) g = std::max(g, 0);
  input.grid = grid;
  map.rho_min = rmin;
  map.rho_max = rmax;
  map.limits = limits;
  map.steps = steps;
  // Group 9.
  const float mean = in.f32(), sigma = in.f32();
  if (!in.ok) return stop("");
  if (!brtl::bounds::within(mean, -max_density, max_density) || !brtl::bounds::within(sigma, 0.0, max_density))
    return stop("The density statistics of the binary map are refused: the mean or the standard deviation is not a "
                "density within +-1e15");
  map.mean = mean;
  map.sigma = sigma;
  // Group 10: the counts must fit in what the file still holds before any
  // array is given their size.
  const unsigned long long n = static_cast<unsigned long long>(grid[0]) * static_cast<unsigned long long>(grid[1]) *
                               static_cast<unsigned long long>(grid[2]);
  const long long left = U::stream_bytes_left(unit);
  if (left < 0 || n > static_cast<unsigned long long>(left) / 4) return stop("Error reading the binary file...(Density Map...)");
  if (map.density_shape != grid || map.density.size() != n) {
    map.density.assign(static_cast<std::size_t>(n), 0.0f);
    map.density_shape = grid;
  }
  if (n > 0 && U::read_stream(unit, map.density.data(), static_cast<std::size_t>(n) * 4) != U::io_ok)
    return stop("Error reading the binary file...(Density Map...)");
  if constexpr (std::endian::native == std::endian::big) {
    for (float& x : map.density) {
      const auto u = std::bit_cast<std::uint32_t>(x);
      x = std::bit_cast<float>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
    }
  }
  // A value that is no density leaves nothing to show: the node is named
  // (x fastest, from 1), the value only when it is a number.
  for (std::size_t p = 0; p < map.density.size(); ++p) {
    const float x = map.density[p];
    if (brtl::bounds::within(x, -max_density, max_density)) continue;
    const auto g0 = static_cast<std::size_t>(grid[0]), g1 = static_cast<std::size_t>(grid[1]);
    const std::string node = "(" + std::to_string(p % g0 + 1) + ", " + std::to_string(p / g0 % g1 + 1) + ", " +
                             std::to_string(p / g0 / g1 + 1) + ")";
    const std::string message =
        "The density of the binary map is refused: the value at node " + node +
        (std::isfinite(x) ? " (" + brtl::short_number(x) + ") is beyond +-1e15" : " is not a finite number");
    map.density.clear();
    map.density_shape = {};
    return stop(message.c_str());
  }
  Build_Display_Grid();
  // Group 11.
  if (npeaks > 0) {
    BRTL_Atom_TypeDef::Read_Bin_Atom_List(input.atoms, unit, ok);
    if (!ok) return stop("Error reading the binary file...( Peaks data...)");
  }
  // The map ends with its last group: bytes after it (data followed by
  // zeros, two files run together) are no part of a map.
  if (const long long after = U::stream_bytes_left(unit); after != 0) {
    map.density.clear();
    map.density_shape = {};
    map.display.clear();
    map.display_shape = {};
    const std::string message = "The binary map is refused: " +
                                (after > 0 ? std::to_string(after) : std::string("some")) +
                                " bytes follow its last group";
    // A file refused as an input ends the run with status 1.
    U::note_input_fault(message + ": " + file);
    return stop(message.c_str());
  }
  U::close(unit);
  return true;
}

bool Write_Binary_Map(const std::string& file) {
  // The unit writes beside the target and puts the map in its place when it
  // is closed whole (a device or FIFO in its place is written into); a
  // failed write leaves the old map and no part of the new one.
  const int unit = free_unit();
  if (unit <= 0 || U::open(unit, file, {.status = U::Status::Replace, .action = U::Action::Write,
                                        .form = U::Form::Unformatted, .access = U::Access::Stream}) != U::io_ok) {
    brtl::units::note_open_failure(file);  // the run's write fault (the first one is kept)
    fail("Opening the Binary File", file);
    return false;
  }
  Bin_Out o{unit};
  o.text(shell.title, 80);
  o.text(Version, 5);
  BRTL_Crystal_Metrics::write_bin_crystal_cell(input.cell, unit);
  o.ok = o.ok && BRTL_Crystallographic_Symmetry::write_bin_spacegroup(map.spg, unit) == 0;
  // The atom block's writer stops the program on a failed write (a full
  // disk): here that is the map's failure, said in the box below, as a
  // windowed run that ends in error says why.
  {
    const brtl::StopHandler previous = brtl::set_stop_handler(brtl::throwing_stop_handler);
    try {
      if (o.ok) BRTL_Atom_TypeDef::Write_Bin_Atom_List(input.atoms, unit);
    } catch (const brtl::StopRequested&) {
      o.ok = false;
    }
    brtl::set_stop_handler(previous);
  }
  o.text(shell.control_name, 150);
  o.text(shell.binary_name, 150);
  o.text(shell.reflection_file, 150);
  o.text(shell.atom_file, 150);
  for (int c : input.columns) o.i32(c);
  o.i32(input.list_option);
  for (float d : input.dist) o.f32(d);
  o.f32(input.f000);
  o.f32(input.scale);
  o.i32(input.fourier_kind);
  o.f32(input.smin);
  o.f32(input.smax);
  o.f32(input.sigma_cut);
  o.i32(0);
  for (int g : input.grid) o.i32(g);
  o.f32(map.rho_min);
  o.f32(map.rho_max);
  for (float l : map.limits) o.f32(l);
  for (float s : map.steps) o.f32(s);
  o.f32(map.mean);
  o.f32(map.sigma);
  for (float x : map.density) o.f32(x);
  // After a failed write the close removes the work file (the old map stays).
  errno = 0;
  const bool closed = U::close(unit) == U::io_ok;
  if (!o.ok || !closed) {
    brtl::units::note_write_failure(file, o.ok ? errno : o.err);
    fail("Writing the Binary File", file);
    return false;
  }
  return true;
}

namespace {
float fold(float u) {
  if (std::fabs(u) <= 1.0e-4f) return 0.0f;
  if (std::fabs(u - 1.0f) <= 1.0e-4f) return 1.0f;
  if (u < 0.0f) u += 1.0f;
  if (u > 1.0f) u -= 1.0f;
  return u;
}
}  // namespace

float Trilinear(float x, float y, float z) {
  const auto& s = map.density_shape;
  if (s[0] < 1 || s[1] < 1 || s[2] < 1) return 0.0f;
  int lo[3], hi[3];
  float t[3];
  const float f[3] = {x, y, z};
  for (int d = 0; d < 3; ++d) {
    const double u = static_cast<double>(f[d]) * s[d];
    const double fl = std::floor(u);
    float w = static_cast<float>(u - fl);
    if (w <= 1.0e-4f) w = 0.0f;
    long long m = static_cast<long long>(fl) % s[d];
    if (m < 0) m += s[d];
    lo[d] = static_cast<int>(m) + 1;
    hi[d] = lo[d] % s[d] + 1;
    t[d] = w;
  }
  auto r = [&](int a, int b, int c) { return map.rho(a ? hi[0] : lo[0], b ? hi[1] : lo[1], c ? hi[2] : lo[2]); };
  const float tx = t[0], ty = t[1], tz = t[2];
  return ((r(0, 0, 0) * (1 - tz) + r(0, 0, 1) * tz) * (1 - ty) + (r(0, 1, 0) * (1 - tz) + r(0, 1, 1) * tz) * ty) * (1 - tx) +
         ((r(1, 0, 0) * (1 - tz) + r(1, 0, 1) * tz) * (1 - ty) + (r(1, 1, 0) * (1 - tz) + r(1, 1, 1) * tz) * ty) * tx;
}

void Build_Display_Grid() {
  const auto& n = input.grid;
  const std::array<int, 3> shape{n[0] + 1, n[1] + 1, n[2] + 1};
  const std::size_t count = static_cast<std::size_t>(shape[0]) * shape[1] * shape[2];
  if (map.display_shape != shape || map.display.size() != count) {
    map.display.assign(count, 0.0f);
    map.display_shape = shape;
  }
  const auto& L = map.limits;
  const bool whole = std::fabs(L[0]) <= 1e-4f && std::fabs(L[1] - 1) <= 1e-4f && std::fabs(L[2]) <= 1e-4f &&
                     std::fabs(L[3] - 1) <= 1e-4f && std::fabs(L[4]) <= 1e-4f && std::fabs(L[5] - 1) <= 1e-4f;
  const bool have = map.density_shape == n && n[0] > 0 && n[1] > 0 && n[2] > 0;
  std::size_t p = 0;
  for (int k = 1; k <= shape[2]; ++k)
    for (int j = 1; j <= shape[1]; ++j)
      for (int i = 1; i <= shape[0]; ++i, ++p) {
        if (!have) {
          map.display[p] = 0.0f;
        } else if (whole) {
          map.display[p] = map.rho(i <= n[0] ? i : 1, j <= n[1] ? j : 1, k <= n[2] ? k : 1);
        } else {
          map.display[p] = Trilinear(fold(L[0] + (i - 1) * map.steps[0]), fold(L[2] + (j - 1) * map.steps[1]),
                                     fold(L[4] + (k - 1) * map.steps[2]));
        }
      }
  map.rho_min = std::numeric_limits<float>::max();
  map.rho_max = -std::numeric_limits<float>::max();
  if (have) {
    for (float v : map.display) {
      map.rho_min = std::min(map.rho_min, v);
      map.rho_max = std::max(map.rho_max, v);
    }
  }
  const auto& ang = input.cell.Ang;
  if (std::fabs(ang[2] - 90.0f) > 1.0e-4f) map.oblique[0] = 1;
  if (std::fabs(ang[0] - 90.0f) > 1.0e-4f) map.oblique[1] = 1;
  if (std::fabs(ang[1] - 90.0f) > 1.0e-4f) map.oblique[2] = 1;
}

}  // namespace gavotte
