/*
 * Writes density grids and crystal structures to files for viewers: a VTK structured grid with raw
 * appended data, a binary grid file and a PDB file. The grid writers check the grid size before
 * opening the file, then collect little-endian bytes in a buffer that is flushed in pieces and
 * once more before closing. Failures are reported through err_export and err_export_mess, which
 * the writers set but don't clear, so a caller resets them with init_err_export before a call it
 * wants to test.
 */
#include "BRTL_Export_VTK.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BRTL_Math_General_metric.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_Export_VTK {

namespace {

using brtl::Vec3f;

// Little-endian bytes of a value appended to a buffer.
template <typename T>
void put_le(std::vector<unsigned char>& buf, T v) {
  // Goes through memcpy, so T must be a plain numeric type. The bytes are reversed on big-endian
  // hosts, so the file comes out the same on either kind.
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
  buf.insert(buf.end(), b, b + sizeof(T));
}

// Negative extents count as 0. The cast comes first so that the products are 64-bit: 2000 x 2000 x
// 2000 is 8000000000, beyond a 32-bit int.
long long count_of(int nx, int ny, int nz) {
  return static_cast<long long>(std::max(nx, 0)) * std::max(ny, 0) * std::max(nz, 0);
}

std::string full_name(std::string_view root, std::string_view ext) {
  return std::string(brtl::trim_right(root)) + std::string(ext);
}

// Opens `name` on a free unit; -1 (and the error pair set) on failure.
int open_unit(const std::string& name, brtl::units::Form form) {
  int lun = -1;
  BRTL_String_Utilities::get_logunit(lun);
  // An existing file of that name is replaced. Binary output is sent with write_stream and
  // therefore needs stream access, while the PDB text is written line by line.
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.action = brtl::units::Action::Write;
  spec.form = form;
  spec.access = form == brtl::units::Form::Unformatted ? brtl::units::Access::Stream : brtl::units::Access::Sequential;
  if (lun < 0 || brtl::units::open(lun, name, spec) != 0) {
    err_export = true;
    err_export_mess = "Error opening the file: " + name;
    return -1;
  }
  return lun;
}

// Called before the file is opened, so a grid that is too short leaves an existing file untouched.
// Surplus values are allowed and aren't written.
bool grid_short(std::size_t size, long long n) {
  if (static_cast<long long>(size) >= n) return false;
  err_export = true;
  err_export_mess = "The grid holds fewer values than its extents give";
  return true;
}

// Buffers bytes and writes them to the unit in large pieces.
struct StreamOut {
  int lun;
  std::vector<unsigned char> buf;
  // There is no destructor to do this, so a writer must call flush before it closes the unit or
  // the last bytes are lost.
  void flush() {
    if (!buf.empty()) brtl::units::write_stream(lun, buf.data(), buf.size());
    buf.clear();
  }
  void check() {
    // Bounds memory use: once the buffer reaches 1048576 bytes it is written out and emptied.
    if (buf.size() >= (1u << 20)) flush();
  }
};

// T sets the width of the stored values, 4 bytes for float and 8 for double; the cell is written
// as float in both cases. The order of the puts is the file layout, so moving one changes the
// format.
template <typename T>
void write_grid_file(std::span<const T> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell,
                     std::string_view title, std::string_view filename, std::string_view gtype) {
  const long long n = count_of(nx, ny, nz);
  if (grid_short(grid.size(), n)) return;
  // A one-letter P in either case selects the periodic form, which changes both the extension and
  // the flag written after the title. Other texts give the general form.
  const bool periodic = gtype == "P" || gtype == "p";
  const std::string name = full_name(filename, periodic ? ".pgrid" : ".ggrid");
  const int lun = open_unit(name, brtl::units::Form::Unformatted);
  if (lun < 0) return;
  StreamOut out{lun, {}};
  for (std::int32_t h : grid_file_header) put_le(out.buf, h);
  // The title is cut or padded to 79 characters and closed by a newline, so it takes 80 bytes and
  // the fields after it keep fixed positions.
  const std::string t = brtl::pad(title.substr(0, std::min<std::size_t>(title.size(), 79)), 79) + "\n";
  out.buf.insert(out.buf.end(), t.begin(), t.end());
  put_le<std::int32_t>(out.buf, periodic ? 1 : 0);
  put_le<std::int32_t>(out.buf, 0);
  put_le<std::int32_t>(out.buf, 1);
  put_le<std::int32_t>(out.buf, 3);
  put_le<std::int32_t>(out.buf, std::max(nx, 0));
  put_le<std::int32_t>(out.buf, std::max(ny, 0));
  put_le<std::int32_t>(out.buf, std::max(nz, 0));
  // N as the 32-bit count of the format (nx ny nz themselves are 32-bit).
  put_le<std::int32_t>(out.buf, static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
  for (int i = 0; i < 3; ++i) put_le<float>(out.buf, cell.Cell[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) put_le<float>(out.buf, cell.Ang[static_cast<std::size_t>(i)]);
  // Values go out in the order the caller stored them, without reordering.
  for (long long i = 0; i < n; ++i) {
    put_le<T>(out.buf, grid[static_cast<std::size_t>(i)]);
    out.check();
  }
  out.flush();
  brtl::units::close(lun);
}

}  // namespace

void init_err_export() {
  err_export = false;
  err_export_mess = "";
}

namespace detail {

// Works out the XML head and the block sizes before anything is written. For a 2 x 2 x 2 grid n =
// 8, so the points take 96 bytes, the values 32 and the density offset is 100.
VtsLayout vts_layout(int nx, int ny, int nz) {
  VtsLayout v;
  const long long n = count_of(nx, ny, nz);
  // Above this limit the byte counts are stored in 64 bits, and header_type in the XML must say
  // so.
  v.wide = n > vts_max_points_uint32;
  v.points_bytes = 12ULL * static_cast<std::uint64_t>(n);
  v.values_bytes = 4ULL * static_cast<std::uint64_t>(n);
  // Offsets count from the byte after the underscore marker. The density block follows the points
  // and the count in front of them, 4 or 8 bytes wide.
  v.density_offset = v.points_bytes + (v.wide ? 8 : 4);
  // Extents name the first and last point index, hence the minus 1: four points give "0 3".
  const std::string ext = "0 " + std::to_string(std::max(nx, 0) - 1) + " 0 " + std::to_string(std::max(ny, 0) - 1) +
                          " 0 " + std::to_string(std::max(nz, 0) - 1);
  const std::string type = "Float" + std::to_string(32);
  v.lines = {
      "<?xml version=\"1.0\"?>",
      std::string("<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\"") +
          (v.wide ? " header_type=\"UInt64\">" : ">"),
      "<StructuredGrid WholeExtent=\"" + ext + "\">",
      "<Piece Extent=\"" + ext + "\">",
      "<Points>",
      "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"" + type +
          "\" Name=\"points\" format=\"appended\"/>",
      "</Points>",
      "<PointData scalars=\"density\">",
      "<DataArray NumberOfComponents=\"1\" offset=\"" + std::to_string(v.density_offset) + "\" type=\"" + type +
          "\" Name=\"density\" format=\"appended\"/>",
      "</PointData>",
      "</Piece>",
      "</StructuredGrid>",
      "<AppendedData encoding=\"raw\">"};
  return v;
}

}  // namespace detail

// The byte stream must match vts_layout exactly: head, underscore, point count and points, value
// count and values, closing tags. An extra byte before the density block would make its offset
// wrong.
void Write_VTS_Grid(std::span<const float> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell, float xmin,
                    float xmax, float ymin, float ymax, float zmin, float zmax, std::string_view filename) {
  const long long n = count_of(nx, ny, nz);
  if (grid_short(grid.size(), n)) return;
  const std::string name = full_name(filename, ".vts");
  const int lun = open_unit(name, brtl::units::Form::Unformatted);
  if (lun < 0) return;
  const detail::VtsLayout lay = detail::vts_layout(nx, ny, nz);
  StreamOut out{lun, {}};
  for (const std::string& l : lay.lines) {
    out.buf.insert(out.buf.end(), l.begin(), l.end());
    out.buf.push_back('\n');
  }
  // VTK takes the underscore as the start of the raw data; it isn't part of the data and isn't
  // counted in the offsets.
  out.buf.push_back('_');
  // The width of the count has to follow lay.wide, as the header type and the density offset do.
  auto put_count = [&](std::uint64_t c) {
    if (lay.wide) put_le<std::uint64_t>(out.buf, c);
    else put_le<std::uint32_t>(out.buf, static_cast<std::uint32_t>(c));
  };
  put_count(lay.points_bytes);
  const float wx = xmax - xmin, wy = ymax - ymin, wz = zmax - zmin;
  const float fx = static_cast<float>(nx), fy = static_cast<float>(ny), fz = static_cast<float>(nz);
  // x runs fastest and z slowest, the point order of VTK. The grid must be stored the same way,
  // since its values are copied straight through below.
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        // The step is the range over nx, not nx - 1, so the upper limit itself isn't a point: 0 to
        // 1 with nx = 4 gives 0, 0.25, 0.5 and 0.75.
        const Vec3f f{xmin + static_cast<float>(i) * wx / fx, ymin + static_cast<float>(j) * wy / fy,
                      zmin + static_cast<float>(k) * wz / fz};
        // Turns cell fractions into Cartesian coordinates, so the grid takes the shape of the
        // cell.
        const Vec3f c = brtl::matmul(cell.Cr_Orth_cel, f);
        for (float x : c) put_le<float>(out.buf, x);
        out.check();
      }
  put_count(lay.values_bytes);
  for (long long i = 0; i < n; ++i) {
    put_le<float>(out.buf, grid[static_cast<std::size_t>(i)]);
    out.check();
  }
  const std::string tail = "\n</AppendedData>\n</VTKFile>\n";
  out.buf.insert(out.buf.end(), tail.begin(), tail.end());
  out.flush();
  brtl::units::close(lun);
}

// Expands the listed atoms by the symmetry operators into one cell, drops coinciding copies and
// writes the rest in Cartesian coordinates. PDB records are read by column, so the format widths
// and paddings must stay as they are.
void Write_PDB_File(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms,
                    std::string_view filename) {
  using brtl::fmt::format_line;
  const std::string name = full_name(filename, ".pdb");
  const int lun = open_unit(name, brtl::units::Form::Formatted);
  if (lun < 0) return;
  auto out = [lun](const std::string& s) { brtl::units::write_line(lun, s); };
  out("TITLE     pdb (protein data bank) file generated by BRANTLE");
  std::string hm(brtl::trim_right(spg.HM_Symbol.view()));
  if (hm.size() > 11) hm.resize(11);
  // Right-justifies the symbol in its 11 columns; the cut above keeps the subtraction from
  // wrapping.
  hm = std::string(11 - hm.size(), ' ') + hm;
  out(format_line("(a6,3f9.3,3f7.2,1x,a11,i4)", {"CRYST1", cell.Cell[0], cell.Cell[1], cell.Cell[2], cell.Ang[0],
                                                 cell.Ang[1], cell.Ang[2], hm, spg.Multiplicity}));
  out("ORIGX1      1.000000  0.000000  0.000000        0.00000");
  out("ORIGX2      0.000000  1.000000  0.000000        0.00000");
  out("ORIGX3      0.000000  0.000000  1.000000        0.00000");
  // The SCALE records carry the Cartesian-to-fractional matrix, with zero shifts because the cell
  // and the coordinates share an origin.
  for (int r = 0; r < 3; ++r) {
    const auto& row = cell.Orth_Cr_cel[static_cast<std::size_t>(r)];
    out(format_line("(a6,4x,3f10.6,5x,f10.5)", {"SCALE" + std::to_string(r + 1), row[0], row[1], row[2], 0.0f}));
  }
  // Keeps the operator count between 1 and the number stored, so a wrong multiplicity can't index
  // past SymOp; with no operators just the listed position is written.
  const int mult = std::min(std::max(spg.Multiplicity, 1), static_cast<int>(std::max<std::size_t>(spg.SymOp.size(), 1)));
  std::vector<Vec3f> kept;
  kept.reserve(static_cast<std::size_t>(mult));
  int serial = 0;
  const int nat = std::min(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size()));
  for (int a = 0; a < nat; ++a) {
    const auto& at = atoms.Atoms[static_cast<std::size_t>(a)];
    kept.clear();
    // Reduced by lattice translations first, so that images differing by whole cells can be
    // recognised as equal.
    const Vec3f x0 = BRTL_Math_General::modulo_lat(at.Coords);
    kept.push_back(x0);
    // Starts at the second operator because x0 already stands for the first, which must therefore
    // be the identity.
    for (int op = 2; op <= mult && op <= static_cast<int>(spg.SymOp.size()); ++op) {
      const Vec3f x =
          BRTL_Math_General::modulo_lat(BRTL_Crystallographic_Symmetry::applyso(spg.SymOp[static_cast<std::size_t>(op - 1)], x0));
      // An atom on a symmetry element is mapped onto itself by some operators. Comparing with the
      // positions kept so far leaves one record per distinct site; an atom on an inversion centre
      // at the origin isn't written twice.
      bool dup = false;
      for (const Vec3f& y : kept)
        if (std::fabs(x[0] - y[0]) + std::fabs(x[1] - y[1]) + std::fabs(x[2] - y[2]) < 1.0e-6f) {
          dup = true;
          break;
        }
      if (!dup) kept.push_back(x);
    }
    std::string sym(brtl::trim_right(at.Chem_Symbol.view()));
    // Right-justifies the symbol in five columns, "Fe" becoming three blanks and Fe. The min keeps
    // the blank count from going below 0 for longer symbols.
    const std::string sym5 = std::string(5 - std::min<std::size_t>(sym.size(), 5), ' ') + sym;
    for (const Vec3f& x : kept) {
      const Vec3f c = brtl::matmul(cell.Cr_Orth_cel, x);
      // The serial field holds five digits: past 99999 atoms it gives the
      // last five (no record of the file refers to an atom by its serial).
      serial = serial == 99999 ? 0 : serial + 1;
      // The constants 1.0 and 0.0 fill the occupancy and temperature-factor columns; the atom's
      // own values aren't used.
      out(format_line("(a6,i5,a5,14x,3f8.3,2f6.2,10x,a2)",
                      {"ATOM  ", serial, sym5, c[0], c[1], c[2], 1.0f, 0.0f, at.Chem_Symbol}));
    }
  }
  brtl::units::close(lun);
}

// The two overloads differ in the element type alone, and with it in the width of the values in
// the file.
void Write_Grid_File(std::span<const float> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell,
                     std::string_view title, std::string_view filename, std::string_view gtype) {
  write_grid_file(grid, nx, ny, nz, cell, title, filename, gtype);
}

void Write_Grid_File(std::span<const double> grid, int nx, int ny, int nz, const CRYSTAL_CELL_TYPE& cell,
                     std::string_view title, std::string_view filename, std::string_view gtype) {
  write_grid_file(grid, nx, ny, nz, cell, title, filename, gtype);
}

}  // namespace BRTL_Export_VTK
