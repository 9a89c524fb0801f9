// Fennet's output: the listing, the peak search and peaks file, the binary
// density map, the closing of the files and the release of the arrays.

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Maps_Calculations.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "fennet.h"

namespace fennet {

namespace U = brtl::units;
namespace M = BRTL_IO_Messages;
namespace A = BRTL_Atom_TypeDef;
namespace F = brtl::fmt;

namespace {

void put(std::optional<int> unit, std::string_view line) { U::write_line(unit.value_or(U::stdout_unit), line); }

void frame(std::optional<int> unit, std::string_view title_line) {
  put(unit, " !----");
  put(unit, " !----  FENNET  PROGRAM " + std::string(job.Version_Text.view()));
  put(unit, title_line);
  put(unit, " !----  " + std::string(job.Short_Title.trimmed()));
  put(unit, " !----");
  put(unit, " ");
}

constexpr std::string_view type_labels[7] = {"Fourier Fo",     "Fourier Fc",     "Differ. (Fo-Fc)", "Patterson (Fo)",
                                              "Patterson (Fc)", "Fourier (A,B)", "Fourier (A,B)"};

void set_short_title() {
  const std::size_t L = std::min<std::size_t>(job.Title.trimmed().size(), 75);
  std::string s(job.Title.view().substr(0, L));
  s.resize(80, ' ');
  if (L > 72) s.replace(72, 8, "...     ");
  job.Short_Title = s;
}

// The peaks merged with the atoms (rows x, y, z and site occupancy of PEAKS
// for each peak).
A::ATOM_LIST_TYPE merged_atoms_and_peaks() {
  std::vector<float> p4;
  for (int i = 0; i < job.Npeaks_Found; ++i)
    for (int r = 0; r < 4; ++r) p4.push_back(job.PEAKS(r, i));
  A::ATOM_LIST_TYPE merged;
  A::Merge_Atoms_And_Peaks(job.Cell, job.Atoms, job.Npeaks_Found, p4, job.SpG, merged);
  return merged;
}

void structure_factor_list(int unit) {
  U::write_line(unit, "");
  put(unit, "  LIST OF HKL AND STRUCTURE FACTORS READ FROM " + std::string(job.Hkl_File.trimmed()));
  put(unit, "  " + std::string(69, '=') + " ");
  U::write_line(unit, "");
  put(unit, "        H   K   L     Obs-SFactor   Calc-SFactor      Phase    2sinTheta/Lambda");
  for (int n = 0; n < job.Reflections.NRef; ++n) {
    const auto& r = job.Reflections.Ref[static_cast<std::size_t>(n)];
    put(unit, "     " + F::whole_field_i(r.H[0], 4) + F::whole_field_i(r.H[1], 4) + F::whole_field_i(r.H[2], 4) + "   " +
                  F::whole_field(r.Fobs, 14, 5) + F::whole_field(r.Fcalc, 14, 5) + F::whole_field(r.Phase, 14, 3) +
                  F::whole_field(r.Stl, 16, 5));
  }
  for (int k = 0; k < 3; ++k) U::write_line(unit, "");
}

}  // namespace

void Write_FFT_Info(std::optional<int> unit) {
  const int u = unit.value_or(U::stdout_unit);
  const int t = std::clamp(job.Fourier_Type, 1, 7);
  brtl::FString<15> label;
  label = type_labels[t - 1];
  const auto& R = job.Reflections;
  const auto& g = job.Grid;
  auto inv = [](int n) { return n != 0 ? 1.0f / static_cast<float>(n) : 0.0f; };
  F::write(u, "(7x,'Type: ',a)", {label});
  put(u, " ");
  F::write(u, "(7x,'Grid Dimensions:    Nx = ',i4,t40,'Dx = ',f6.3)", {g[0], inv(g[0])});
  F::write(u, "(t28,'Ny = ',i4,t40,'Dy = ',f6.3)", {g[1], inv(g[1])});
  F::write(u, "(t28,'Nz = ',i4,t40,'Dz = ',f6.3)", {g[2], inv(g[2])});
  put(u, " ");
  put(u, "       Reflections used: " + F::whole_field_i(job.Nref_Used, 8));
  put(u, " ");
  const char* axis = "HKL";
  for (int a = 0; a < 3; ++a)
    put(u, std::string(27, ' ') + axis[a] + " max = " + F::whole_field_i(R.Hmax[a], 4) + "     " + axis[a] +
               " min = " + F::whole_field_i(R.Hmin[a], 4) + "     ");
  put(u, " ");
  // The values of a strong map or a large F000 are written whole (a maximum
  // of 6e10 filled f12.3 with asterisks); the second label keeps its column
  // while the first value fits before it.
  auto pair_line = [&](std::string_view first, double a, std::string_view second, double b, int w) {
    std::string line = "       " + std::string(first) + F::whole_field(a, w, 3);
    line.resize(std::max<std::size_t>(line.size() + (line.size() >= 37 ? 1 : 0), 37), ' ');
    put(u, line + std::string(second) + F::whole_field(b, w, 3));
  };
  pair_line("F000 = ", job.F000, "Scale = ", job.Scale, 10);
  put(u, " ");
  pair_line("Density Max: ", job.Rho_Max, "Density Min: ", job.Rho_Min, 12);
  // A mean that rounds to zero is written without a sign: the mean of a map
  // without F000 is zero, and a residue of its sum (-1e-9) wrote "-0.000".
  pair_line("Average Den: ", brtl::fmt::unsigned_zero(job.Rho_Ave, 3), "  Sigma Den: ", job.Rho_Sigma, 12);
}

void Write_Peaks_List(std::optional<int> unit) {
  const int u = unit.value_or(U::stdout_unit);
  F::write(u, "(7x,'Number of Peaks = ',i5)", {job.Npeaks_Found});
  put(u, " ");
  F::write(u, "(t8,'Peak',t16,'x/a',t26,'y/b',t36,'z/c',t45,'Occ',t54,'Density')");
  put(u, " ");
  for (int i = 0; i < job.Npeaks_Found; ++i) {
    std::string label = "Pk_" + std::to_string(i + 1);
    if (label.size() < 11) label.insert(0, 11 - label.size(), ' ');
    // The density of a strong map does not fit ten columns with a blank
    // before it (-3343.4502 touched the occupancy, 1e6 filled the field with
    // asterisks): it is written in the width it needs after one blank.
    put(u, F::format_line("(a11,4f10.4)", {label, job.PEAKS(0, i), job.PEAKS(1, i), job.PEAKS(2, i), job.PEAKS(3, i)}) +
               F::free_field(job.PEAKS(4, i), 10, 4));
  }
}

void Write_Listing(std::optional<int> unit) {
  const int u = unit.value_or(U::stdout_unit);
  set_short_title();
  frame(u, " !----     Files Information");
  auto file_line = [&](std::string_view label, const brtl::FString<150>& name) {
    put(u, "       " + std::string(label) + std::string(name.trimmed()));
  };
  if (U::file_exists(job.Input_File.view())) file_line("  Input Data:  ", job.Input_File);
  if (U::unit_of(job.Output_File.view()) >= 0) file_line(" Output Data:  ", job.Output_File);
  if (U::file_exists(job.Hkl_File.view())) file_line(" HKL- F Data:  ", job.Hkl_File);
  if (U::file_exists(job.Atom_File.view())) file_line("   Atom Data:  ", job.Atom_File);
  if (job.Bin_Given) file_line(" Binary Data:  ", job.Bin_File);
  if (job.Scan_Given) file_line("  Peaks Data:  ", job.Peaks_File);
  put(u, " ");
  frame(u, " !----     Cell parameters Information");
  BRTL_Crystal_Metrics::write_crystal_cell(job.Cell, u);
  put(u, " ");
  frame(u, " !----     Space Group Information");
  BRTL_Crystallographic_Symmetry::write_spacegroup(job.SpG, u);
  put(u, " ");
  frame(u, " !----     FFT Information");
  Write_FFT_Info(u);
  put(u, " ");
  if (job.Atoms.Atom_Count >= 1) {
    frame(u, " !----     Atoms Information");
    A::Print_Atom_List(job.Atoms, 0, u);
    put(u, " ");
  }
  if (job.Npeaks_Found >= 1) {
    frame(u, " !----     Scan Peaks Information");
    Write_Peaks_List(u);
    put(u, " ");
  }
  if ((job.List_Mode & 1) != 0 && job.Atoms.Atom_Count >= 1) {
    frame(u, " !----     Atoms List in the Unit Cell");
    A::ATOM_LIST_TYPE cell_atoms;
    A::Extend_Atom_List_To_Cell(job.SpG, job.Atoms, cell_atoms, true);
    A::Print_Atom_List(cell_atoms, 0, u);
    put(u, " ");
  }
  if (job.SF_List) {
    frame(u, " !----     Structure factors list in the reflections file");
    structure_factor_list(u);
  }
  if ((job.List_Mode & 2) != 0) {
    frame(u, " !----     List of Distance/Angles (Atoms - Peaks)");
    const A::ATOM_LIST_TYPE merged = merged_atoms_and_peaks();
    put(u, " ");
    put(u, "   In the following list <Chem> corresponds to the number of the peak that ");
    put(u, "   is close to a given atom, or to ** when no atom is close to the found peak");
    A::Print_Atom_List(merged, 0, u);
    put(u, " ");
    BRTL_Geometry_Calc::init_err_geom();
    BRTL_Geometry_Calc::Calc_Dist_Angle(job.Dist_Max, job.Dist_Third, job.Cell, job.SpG, merged, u);
    if (BRTL_Geometry_Calc::err_geom) {
      U::write_line(u, "");
      put(u, BRTL_Geometry_Calc::err_geom_mess.view());
      put(u, " WARNING: Further distance calculations suppressed! ");
    }
    put(u, " ");
  }
}

void Write_Peaks_File() {
  job.Err_Flag = false;
  job.PEAKS = brtl::Matrix<float>();
  if (job.Npeaks == 0) {
    step_error("Number of peaks to found is zero");
    return;
  }
  // A negative count asks for nothing; a map has no more maxima than points.
  int n = static_cast<int>(std::clamp<long long>(job.Npeaks, 0, static_cast<long long>(job.RHO.size())));
  job.PEAKS = brtl::Matrix<float>(5, n);
  BRTL_Maps_Calculations::Search_Peaks(
      BRTL_Maps_Calculations::Map_View(job.RHO.data(), job.Grid[0], job.Grid[1], job.Grid[2]), job.SpG, job.Cell,
      n, brtl::MatrixView<float>(job.PEAKS), true);
  job.Npeaks = n;
  job.Npeaks_Found = n;
  for (int i = 0; i < n; ++i) {
    job.PEAKS(4, i) = job.PEAKS(3, i);
    job.PEAKS(3, i) = BRTL_Crystallographic_Symmetry::get_occ_site({job.PEAKS(0, i), job.PEAKS(1, i), job.PEAKS(2, i)},
                                                                  job.SpG);
  }
  if (U::open(lun_peaks, job.Peaks_File.view(), {.status = U::Status::Replace, .action = U::Action::Write}) !=
      U::io_ok) {
    M::Show_Error_Message("Opening the Peaks Information File: " + std::string(job.Peaks_File.trimmed()));
    job.Err_Flag = true;
    return;
  }
  Write_Peaks_List(lun_peaks);
  U::close(lun_peaks);
}

namespace {

// Byte writer of the binary map: the first failing write is kept.
struct Bin_Out {
  int unit;
  int status = U::io_ok;
  std::uint64_t bytes = 0;
  void raw(const void* p, std::size_t n) {
    if (status == U::io_ok) status = U::write_stream(unit, p, n);
    bytes += n;
  }
  void i32(std::int32_t v) {
    unsigned char b[4];
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>((u >> (8 * k)) & 0xFFu);
    raw(b, 4);
  }
  void f32(float v) { i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
  template <std::size_t N>
  void text(const brtl::FString<N>& t) {
    raw(t.data(), N);
  }
  // The atom-list block, entries encoded by the library's atom encoder.
  void atoms(const A::ATOM_LIST_TYPE& l) {
    const int n = std::clamp(l.Atom_Count, 0, static_cast<int>(l.Atoms.size()));
    i32(n);
    for (int i = 0; i < n; ++i) {
      const auto e = A::encode_bin_atom(l.Atoms[static_cast<std::size_t>(i)]);
      raw(e.data(), e.size());
    }
  }
  void floats(std::span<const float> v) {
    if (std::endian::native == std::endian::little) {
      raw(v.data(), v.size() * sizeof(float));
    } else {
      for (float x : v) f32(x);
    }
  }
};

std::uint64_t spacegroup_block_bytes(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g) {
  std::uint64_t n = 4 + 20 + 16 + 12 + 5 + 5 + 5 + 90 + 4 + 1 + 2 + 4 + 12ull * static_cast<unsigned>(g.Num_Lattice) +
                    51 + 80 + 4 + 12 + 4 + 4 + 4 + 98ull * static_cast<unsigned>(g.Multiplicity) + 24 + 4;
  for (int j = 0; j < std::min(g.Wyckoff.Num_Orbits, 26); ++j)
    n += 44 + 40ull * static_cast<unsigned>(std::min(g.Wyckoff.Orbit[static_cast<std::size_t>(j)].Num_Points, 48));
  return n;
}

}  // namespace

void Write_Binary_Map() {
  job.Err_Flag = false;
  const std::string name(job.Bin_File.trimmed());
  // The unit writes the map beside its name and puts it in the old file's
  // place only when every byte went out, so that a reader never meets a cut
  // map; where no file can be made beside it (a folder that takes no new
  // file) it writes into the file with the old text held.
  if (U::open(lun_bin, name,
              {.status = U::Status::Replace, .action = U::Action::Write, .form = U::Form::Unformatted,
               .access = U::Access::Stream}) != U::io_ok) {
    const std::string why = U::write_failure_reason(name);
    step_error("Opening the Binary File: " + name + (why.empty() ? "" : ": " + why));
    return;
  }
  Bin_Out o{lun_bin};
  std::uint64_t expected = 0;
  o.text(job.Title);
  o.text(job.Release);
  BRTL_Crystal_Metrics::write_bin_crystal_cell(job.Cell, lun_bin);
  expected += BRTL_Crystal_Metrics::cell_record_bytes;
  const int sg_status = BRTL_Crystallographic_Symmetry::write_bin_spacegroup(job.SpG, lun_bin);
  expected += spacegroup_block_bytes(job.SpG);
  o.atoms(job.Atoms);
  o.text(job.Input_File);
  o.text(job.Bin_File);
  o.text(job.Hkl_File);
  o.text(job.Atom_File);
  for (int c : job.Columns) o.i32(c);
  o.i32(job.List_Mode);
  o.f32(job.Dist_Min);
  o.f32(job.Dist_Max);
  o.f32(job.Dist_Third);
  o.f32(job.F000);
  o.f32(job.Scale);
  o.i32(job.Fourier_Type);
  o.f32(job.Reflections.Smin);
  o.f32(job.Reflections.Smax);
  o.f32(job.Reflections.Sigma_Cut);
  o.i32(job.Npeaks);
  for (int g : job.Grid) o.i32(g);
  o.f32(job.Rho_Min);
  o.f32(job.Rho_Max);
  for (float x : job.Limits) o.f32(x);
  for (float x : job.Steps) o.f32(x);
  o.f32(job.Rho_Ave);
  o.f32(job.Rho_Sigma);
  o.floats(job.RHO);
  if (job.Npeaks_Found > 0) {
    o.atoms(merged_atoms_and_peaks());
  }
  expected += o.bytes;
  // Every block whole, or the old map (or none) stays.
  const bool whole = o.status == U::io_ok && sg_status == 0 &&
                     U::stream_position(lun_bin) == static_cast<long long>(expected);
  const int close_status = whole ? U::close(lun_bin) : U::discard(lun_bin);
  if (!whole || close_status != U::io_ok) {
    const std::string why = U::write_failure_reason(name);
    step_error("Writing the Binary File: " + name + (why.empty() ? "" : ": " + why));
  }
}

void Close_Files() {
  const brtl::FString<150>* names[] = {&job.Input_File, &job.Hkl_File,  &job.Atom_File,
                                       &job.Peaks_File, &job.Bin_File, &job.Output_File};
  for (const auto* n : names) {
    if (n->trimmed().empty() || !U::file_exists(n->view())) continue;
    const int unit = U::unit_of(n->view());
    if (unit >= 0) U::close(unit);
  }
  // Units of this run that lost their name (a file removed while open).
  for (int unit : {lun_input, lun_hkl, lun_atom, lun_peaks, lun_bin, lun_mem, lun_out}) U::close(unit);
}

void Release_Arrays() {
  // Releasing a vector cannot fail; the two arrays simply go.
  job.RHO = {};
  job.PEAKS = brtl::Matrix<float>();
}

}  // namespace fennet
