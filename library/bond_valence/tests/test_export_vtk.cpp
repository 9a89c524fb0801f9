// VTK structured grids parsed back, PDB files against gemmi's symmetry
// expansion (and a file gemmi read), binary grid files byte by byte.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Export_VTK.h"
#include "brtl_units.h"
#include "bv_test_util.h"

using brtl::Vec3f;

using namespace BRTL_Export_VTK;
using namespace bv_test;

namespace {

// Reads a T from any byte offset in host byte order. Going through memcpy means the offset need
// not be aligned for T. The bytes off to off + sizeof(T) must lie inside s, because nothing is
// checked here.
template <typename T>
T at(const std::string& s, std::size_t off) {
  T v;
  std::memcpy(&v, s.data() + off, sizeof(T));
  return v;
}

// A minimal reader of the files written here: the XML lines before the
// appended data, their elements and attributes, and the raw blocks.
struct VtsFile {
  std::vector<std::string> lines;
  std::map<std::string, std::string> attr;  // "element.attribute" (last one wins), DataArray by Name
  std::string data;                         // bytes after the underscore
  std::string tail;
};

// Splits a file at the marker that opens the appended data: text lines and attributes come from
// before it, raw bytes from after it. If the marker is missing, the running test gets a failure
// and an empty record, so a later attr.at() throws.
VtsFile parse_vts(const std::string& file) {
  VtsFile v;
  const std::string s = slurp(file);
  const std::string mark = "<AppendedData encoding=\"raw\">\n_";
  const std::size_t p = s.find(mark);
  EXPECT_NE(p, std::string::npos);
  if (p == std::string::npos) return v;
  // The marker ends in a newline and an underscore. Leaving those two characters off makes the
  // AppendedData element the last line of the header.
  std::stringstream head(s.substr(0, p + mark.size() - 2));
  for (std::string l; std::getline(head, l);) v.lines.push_back(l);
  for (const std::string& l : v.lines) {
    EXPECT_EQ(l.front(), '<') << l;
    EXPECT_EQ(l.back(), '>') << l;
    // The search starts at 1 to pass the opening bracket. A closing tag such as </Piece> has its
    // slash there, so its element name is empty, and having no '=' it stores nothing.
    const std::size_t e = l.find_first_of(" >/", 1);
    const std::string elem = l.substr(1, e - 1);
    std::map<std::string, std::string> a;
    // Each '=' marks one attribute: the key runs back to the preceding blank, the value lies
    // between the quotes. Jumping to the closing quote afterwards keeps an '=' inside a value from
    // being taken for another attribute.
    for (std::size_t q = l.find('=', e); q != std::string::npos; q = l.find('=', q + 1)) {
      const std::size_t ks = l.rfind(' ', q) + 1;
      const std::size_t vs = q + 2, ve = l.find('"', vs);
      EXPECT_EQ(l[q + 1], '"');
      a[l.substr(ks, q - ks)] = l.substr(vs, ve - vs);
      q = ve;
    }
    // Both arrays are DataArray elements, so keying them by element would let the second overwrite
    // the first. With the Name as key they stay apart as "points.offset" and "density.offset".
    const std::string key = elem == "DataArray" ? a["Name"] : elem;
    for (const auto& [k, val] : a) v.attr[key + "." + k] = val;
  }
  v.data = s.substr(p + mark.size());
  return v;
}

// No angle is 90 degrees, so the conversion to Cartesian coordinates needs off-diagonal matrix
// elements. With an orthogonal cell a transposed matrix would give the same points.
CRYSTAL_CELL_TYPE tri_cell() { return make_cell(5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 105.0f); }

}  // namespace

TEST(ExportVTK, StructuredGridReadsBack) {
  const CRYSTAL_CELL_TYPE cell = tri_cell();
  const int nx = 3, ny = 2, nz = 4;
  std::vector<float> grid(nx * ny * nz);
  // Multiples of one half are exact in a float, so the values can be compared with EXPECT_EQ. All
  // 24 differ, from -3 to 8.5, which makes a wrong storage order show up.
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = 0.5f * static_cast<float>(i) - 3.0f;
  init_err_export();
  // The name carries trailing blanks, yet the file is read back as map1.vts: the writer trims the
  // name before adding the extension.
  Write_VTS_Grid(grid, nx, ny, nz, cell, 0.0f, 1.0f, -0.5f, 0.5f, 0.25f, 1.25f, "map1   ");
  EXPECT_FALSE(err_export);
  const VtsFile v = parse_vts("map1.vts");
  // An ASSERT, because the checks below index into the lines.
  ASSERT_EQ(v.lines.size(), 13u);
  EXPECT_EQ(v.lines[0], "<?xml version=\"1.0\"?>");
  EXPECT_EQ(v.lines[1], "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">");
  EXPECT_EQ(v.lines[5], "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float32\" Name=\"points\" "
                        "format=\"appended\"/>");
  // Extents are inclusive point indices from 0 to n - 1, so 3, 2 and 4 points give "0 2 0 1 0 3".
  EXPECT_EQ(v.attr.at("StructuredGrid.WholeExtent"), "0 2 0 1 0 3");
  EXPECT_EQ(v.attr.at("Piece.Extent"), "0 2 0 1 0 3");
  EXPECT_EQ(v.attr.at("PointData.scalars"), "density");
  EXPECT_EQ(v.attr.at("density.type"), "Float32");
  EXPECT_EQ(v.attr.at("density.NumberOfComponents"), "1");
  const long long n = nx * ny * nz;
  const std::size_t off = std::stoul(v.attr.at("density.offset"));
  // The points block comes first: a 4-byte length and three floats per point. For 24 points the
  // density block therefore starts at 4 + 288 = 292.
  EXPECT_EQ(off, static_cast<std::size_t>(12 * n + 4));
  ASSERT_EQ(v.data.size(), static_cast<std::size_t>(4 + 12 * n + 4 + 4 * n) + std::string("\n</AppendedData>\n</VTKFile>\n").size());
  // The length in front of a block counts its data only, not the length field itself: 288 bytes
  // for the points and 96 for the values.
  EXPECT_EQ(at<std::uint32_t>(v.data, 0), 12u * n);
  EXPECT_EQ(at<std::uint32_t>(v.data, off), 4u * n);
  EXPECT_EQ(v.data.substr(off + 4 + 4 * n), "\n</AppendedData>\n</VTKFile>\n");
  std::size_t p = 4, idx = 0;
  // x runs fastest and z slowest, the same order as the input vector, so one running index serves
  // both the points and the grid values.
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i, ++idx) {
        // The step is the range divided by the number of points, not by one less, so the upper
        // limit is not itself a point. For x the fractions are 0, 1/3 and 2/3; for z they start at
        // 0.25 and advance by 1/4.
        const double f[3] = {i / 3.0, -0.5 + j / 2.0, 0.25 + k / 4.0};
        for (int r = 0; r < 3; ++r) {
          double c = 0;
          for (int q = 0; q < 3; ++q) c += cell.Cr_Orth_cel[r][q] * f[q];
          EXPECT_NEAR(at<float>(v.data, p), c, 1e-5) << i << j << k << r;
          p += 4;
        }
        EXPECT_EQ(at<float>(v.data, off + 4 + 4 * idx), grid[idx]);
      }
}

TEST(ExportVTK, EmptyAndTwoPointGrids) {
  const CRYSTAL_CELL_TYPE cell = make_cell(4, 4, 4);
  Write_VTS_Grid({}, 0, 3, 3, cell, 0, 1, 0, 1, 0, 1, "empty");
  const VtsFile e = parse_vts("empty.vts");
  // With no points along x the inclusive upper index becomes 0 - 1 = -1. The file is still
  // written, with two empty blocks.
  EXPECT_EQ(e.attr.at("StructuredGrid.WholeExtent"), "0 -1 0 2 0 2");
  // The points block has shrunk to its 4-byte length, so the density block begins right after it
  // and the closing tags follow at byte 8.
  EXPECT_EQ(e.attr.at("density.offset"), "4");
  EXPECT_EQ(at<std::uint32_t>(e.data, 0), 0u);
  EXPECT_EQ(at<std::uint32_t>(e.data, 4), 0u);
  EXPECT_EQ(e.data.substr(8), "\n</AppendedData>\n</VTKFile>\n");

  const std::vector<float> two{1.0f, 2.0f};
  Write_VTS_Grid(two, 2, 1, 1, cell, 0, 1, 0, 1, 0, 1, "two");
  const VtsFile t = parse_vts("two.vts");
  // Byte 4 is x of the first point, and byte 16 is x of the second, past the 4-byte length and one
  // 12-byte point.
  EXPECT_FLOAT_EQ(at<float>(t.data, 4), 0.0f);
  EXPECT_FLOAT_EQ(at<float>(t.data, 16), 2.0f);  // x = 0.5 of a 4 A cell
}

TEST(ExportVTK, LargeGridsUse64BitBlockHeaders) {
  // 12 N no longer fits 32 bits above 357913941 points.
  struct Case {
    // The cases sit on both sides of the limit: 12 * 357913941 = 4294967292 still fits 32 bits,
    // one point more gives 4294967304. In the last case even the point count, 4294976562, exceeds
    // 32 bits; a 32-bit product would wrap to 9266 and look small.
    int nx, ny, nz;
    bool wide;
  } cases[] = {{710, 710, 710, false}, {711, 711, 711, true}, {1, 1, 357913941, false}, {1, 1, 357913942, true},
               {46341, 46341, 2, true}};
  for (const Case& c : cases) {
    // The layout is worked out from the extents alone, so grids of several gigabytes can be
    // checked without allocating or writing them.
    const detail::VtsLayout l = detail::vts_layout(c.nx, c.ny, c.nz);
    // Casting the first factor makes the whole product 64-bit; the int product would overflow for
    // the last case.
    const std::uint64_t n = static_cast<std::uint64_t>(c.nx) * c.ny * c.nz;
    EXPECT_EQ(l.wide, c.wide) << n;
    EXPECT_EQ(l.points_bytes, 12 * n);
    EXPECT_EQ(l.values_bytes, 4 * n);
    EXPECT_EQ(l.density_offset, 12 * n + (c.wide ? 8 : 4));
    EXPECT_EQ(l.lines[1].find("header_type=\"UInt64\"") != std::string::npos, c.wide);
    EXPECT_NE(l.lines[8].find("offset=\"" + std::to_string(12 * n + (c.wide ? 8 : 4)) + "\""), std::string::npos);
  }
}

TEST(ExportVTK, UnopenableFileSetsTheErrorOnly) {
  init_err_export();
  const std::vector<float> g(8, 1.0f);
  Write_VTS_Grid(g, 2, 2, 2, tri_cell(), 0, 1, 0, 1, 0, 1, "no_such_dir/map ");
  // The three writers share one error flag and message. The message quotes the file name with
  // trailing blanks removed and the extension added.
  EXPECT_TRUE(err_export);
  EXPECT_EQ(err_export_mess.trimmed(), "Error opening the file: no_such_dir/map.vts");
  Write_Grid_File(g, 2, 2, 2, tri_cell(), "t", "no_such_dir/map", "x");
  EXPECT_EQ(err_export_mess.trimmed(), "Error opening the file: no_such_dir/map.ggrid");
  Write_PDB_File(tri_cell(), hall_group("P 1"), BRTL_Atom_TypeDef::ATOM_LIST_TYPE{}, "no_such_dir/s");
  EXPECT_EQ(err_export_mess.trimmed(), "Error opening the file: no_such_dir/s.pdb");
  // Nothing clears it but init_err_export.
  Write_Grid_File(g, 2, 2, 2, tri_cell(), "t", "ok", "P");
  EXPECT_TRUE(err_export);
  init_err_export();
  EXPECT_FALSE(err_export);
  // A grid array shorter than its extents is refused.
  Write_Grid_File(g, 3, 2, 2, tri_cell(), "t", "short", "P");
  // The extents ask for 12 values and the vector holds 8. The refusal comes before the file is
  // created, so no partial file is left.
  EXPECT_TRUE(err_export);
  EXPECT_FALSE(brtl::units::file_exists("short.pgrid"));
}

TEST(ExportVTK, BinaryGridFiles) {
  const CRYSTAL_CELL_TYPE cell = tri_cell();
  const std::vector<float> gf{1.5f, -2.0f, 3.25f, 4.0f, 5.0f, 6.0f};
  const std::vector<double> gd{1.5, -2.0, 3.25, 4.0, 5.0, 6.0};
  init_err_export();
  // The last argument picks the extension and the flag at byte 96: "P" or "p" gives .pgrid and 1,
  // while the blank gives .ggrid and 0.
  Write_Grid_File(gf, 3, 2, 1, cell, "Density of a test", "g", "P");
  Write_Grid_File(gd, 3, 2, 1, cell, std::string(100, 'T'), "gd", "p");
  Write_Grid_File(gf, 3, 2, 1, cell, "x", "gg", " ");
  EXPECT_FALSE(err_export);
  const std::string s = slurp("g.pgrid"), d = slurp("gd.pgrid"), g = slurp("gg.ggrid");
  // The header takes 152 bytes: 16 of leading integers, 80 of title, 32 of integers from byte 96
  // and 24 of cell lengths and angles. The values follow in their own type, 4 bytes each for float
  // and 8 for double.
  ASSERT_EQ(s.size(), 152u + 4 * 6);
  ASSERT_EQ(d.size(), 152u + 8 * 6);
  ASSERT_EQ(g.size(), 152u + 4 * 6);
  const std::int32_t head[4] = {3, 0, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(at<std::int32_t>(s, 4 * i), head[i]);
  // The title field is 79 characters plus a newline. A short title is padded with blanks, and the
  // 100-character one is cut to 79.
  EXPECT_EQ(s.substr(16, 80), brtl::pad("Density of a test", 79) + "\n");
  EXPECT_EQ(d.substr(16, 80), std::string(79, 'T') + "\n");
  EXPECT_EQ(at<std::int32_t>(s, 96), 1);
  EXPECT_EQ(at<std::int32_t>(d, 96), 1);
  EXPECT_EQ(at<std::int32_t>(g, 96), 0);
  // The entries for bytes 112 to 120 are the extents 3, 2 and 1, and the one for byte 124 is their
  // product, 6. The array has one spare element, which the loop does not reach.
  const std::int32_t fixed[8] = {0, 1, 3, 3, 2, 1, 6};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(at<std::int32_t>(s, 100 + 4 * i), fixed[i]) << i;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at<float>(s, 128 + 4 * i), cell.Cell[i]);
    EXPECT_EQ(at<float>(s, 140 + 4 * i), cell.Ang[i]);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(at<float>(s, 152 + 4 * i), gf[i]);
    EXPECT_EQ(at<double>(d, 152 + 8 * i), gd[i]);
  }
  // One zero extent makes the point count 0 whatever the other two are, so the file ends after its
  // header.
  Write_Grid_File(std::span<const float>{}, 0, 5, 5, cell, "", "e", "P");
  const std::string e = slurp("e.pgrid");
  EXPECT_EQ(e.size(), 152u);
  // Byte 95 is the last of the title field, 16 + 79, so the newline is there even for an empty
  // title.
  EXPECT_EQ(e[95], '\n');
  EXPECT_EQ(at<std::int32_t>(e, 124), 0);
  // A negative extent counts as 0.
  Write_Grid_File(std::span<const float>{}, 2, -3, 1, cell, "", "neg", "P");
  // The middle extent, stored at byte 116, was given as -3. Counting it as 0 also keeps the
  // product at byte 124 from going negative.
  const std::string ng = slurp("neg.pgrid");
  EXPECT_EQ(ng.size(), 152u);
  EXPECT_EQ(at<std::int32_t>(ng, 116), 0);
  EXPECT_EQ(at<std::int32_t>(ng, 124), 0);
}

namespace {

// Builds an atom list from symbols and fractional coordinates. The list has to be allocated to its
// final size before its elements are assigned; the other atom fields stay as the allocation left
// them.
BRTL_Atom_TypeDef::ATOM_LIST_TYPE pdb_atoms(const std::vector<std::pair<std::string, Vec3f>>& in) {
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
  BRTL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(in.size()), list);
  for (std::size_t i = 0; i < in.size(); ++i) {
    list.Atoms[i].Chem_Symbol = in[i].first;
    list.Atoms[i].Coords = in[i].second;
  }
  return list;
}

}  // namespace

// A cell of more atoms than the five digits of the serial field count: the
// serials go on with their last five digits, and no field of the file is
// filled with asterisks.
TEST(ExportVTK, PdbSerialsPastFiveDigitsKeepTheirField) {
  // In P 1 each atom yields exactly one record, so 100001 atoms give 100001 serials after the
  // eight leading records.
  std::vector<std::pair<std::string, Vec3f>> in(100001, {"C", {0.1f, 0.2f, 0.3f}});
  Write_PDB_File(make_cell(10, 10, 10, 90, 90, 90), hall_group("P 1"), pdb_atoms(in), "many");
  const auto out = text_lines("many.pdb");
  ASSERT_EQ(out.size(), 8u + in.size());
  EXPECT_EQ(out[8].substr(6, 5), "    1");
  // Serials start at 1, so record index 99998 has serial 99999. The next one, 100000, keeps only
  // its last five digits and prints as 0, and 100001 prints as 1.
  EXPECT_EQ(out[8 + 99998].substr(6, 5), "99999");
  EXPECT_EQ(out[8 + 99999].substr(6, 5), "    0");
  EXPECT_EQ(out[8 + 100000].substr(6, 5), "    1");
  EXPECT_EQ(slurp("many.pdb").find('*'), std::string::npos);
}

TEST(ExportVTK, PdbAtomsMatchGemmiExpansion) {
  const auto lines = fixture_lines("pdb_atoms.txt");
  ASSERT_GE(lines.size(), 2u);
  // The first fixture line holds the cell and the Hall symbol. Each further line holds the symbol
  // of an atom, its number of images and three fractional coordinates per image.
  const auto head = split(lines[0]);
  const auto c = numbers<float>(head[0]);
  const CRYSTAL_CELL_TYPE cell = make_cell(c[0], c[1], c[2], c[3], c[4], c[5]);
  const SPACE_GROUP_TYPE g = hall_group(head[1]);
  // The last atom lies outside the unit cell. The comparison below does not reduce modulo 1, so
  // the writer must choose the same lattice translates as the fixture.
  std::vector<std::pair<std::string, Vec3f>> in{{"Fe", {0, 0, 0}}, {"O", {0.3f, 0.3f, 0}}, {"Ti", {0.5f, 0.5f, 0.5f}},
                                                {"C", {0.11f, 0.23f, 0.37f}}, {"O", {1.25f, -0.5f, 0}}};
  Write_PDB_File(cell, g, pdb_atoms(in), "struct");
  const auto out = text_lines("struct.pdb");
  // The same bytes as the file that gemmi read when the fixture was made.
  EXPECT_EQ(slurp("struct.pdb"), slurp(std::string(BRTL_TEST_DATA) + "/export_sample.pdb"));
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[0], "TITLE     pdb (protein data bank) file generated by BRANTLE");
  EXPECT_EQ(out[1].substr(0, 55), "CRYST1    5.100    5.100    7.300  90.00  90.00  90.00 ");
  EXPECT_EQ(out[1].size(), 70u);
  EXPECT_EQ(out[1].substr(66), "  16");
  EXPECT_EQ(out[2], "ORIGX1      1.000000  0.000000  0.000000        0.00000");
  EXPECT_EQ(out[5].substr(0, 10), "SCALE1    ");
  EXPECT_EQ(out[5].substr(40), "        0.00000");  // columns 41-45 blank, then f10.5
  // Records 0 to 7 come before the atoms. row and serial run on across all atoms, so the fixture
  // lines must be in the same order as the input atoms.
  std::size_t row = 8, serial = 1;
  for (std::size_t a = 1; a < lines.size(); ++a) {
    const auto f = split(lines[a]);
    const int n = std::stoi(f[1]);
    const auto want = numbers<double>(f[2]);
    // Each fixture image can be claimed once. Writing one image twice and leaving out another
    // would otherwise pass.
    std::vector<bool> used(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i, ++row, ++serial) {
      ASSERT_LT(row, out.size());
      const std::string& l = out[row];
      ASSERT_EQ(l.size(), 78u) << l;
      EXPECT_EQ(l.substr(0, 6), "ATOM  ");
      EXPECT_EQ(std::stoul(l.substr(6, 5)), serial);
      EXPECT_EQ(brtl::trim(l.substr(11, 5)), f[0]);
      EXPECT_EQ(l.substr(16, 14), std::string(14, ' '));
      EXPECT_EQ(l.substr(54, 12), "  1.00  0.00");
      EXPECT_EQ(brtl::trim(l.substr(76, 2)), f[0]);
      const double x[3] = {std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)), std::stod(l.substr(46, 8))};
      // Cartesian (tetragonal cell) back to fractional, matched to an image.
      const double fr[3] = {x[0] / c[0], x[1] / c[1], x[2] / c[2]};
      bool found = false;
      for (int j = 0; j < n && !found; ++j) {
        if (used[static_cast<std::size_t>(j)]) continue;
        double d = 0;
        for (int q = 0; q < 3; ++q) d += std::fabs(fr[q] - want[static_cast<std::size_t>(3 * j + q)]);
        // Coordinates in a PDB file have three decimals, so rounding costs up to 0.0005 A, about
        // 0.0001 of a 5.1 A axis. The three errors together stay below 0.0003, well inside the
        // limit.
        if (d < 1e-3) found = used[static_cast<std::size_t>(j)] = true;
      }
      EXPECT_TRUE(found) << l;
    }
  }
  // The file ends with its last atom record; nothing follows it.
  EXPECT_EQ(row, out.size());
}

TEST(ExportVTK, PdbRecordsWithoutAtomsAndLongSymbols) {
  SPACE_GROUP_TYPE g = hall_group("P 1");
  g.HM_Symbol = "P 1 2/m 1 (long text)";
  Write_PDB_File(make_cell(3, 4, 5), g, BRTL_Atom_TypeDef::ATOM_LIST_TYPE{}, "none");
  const auto out = text_lines("none.pdb");
  ASSERT_EQ(out.size(), 8u);
  // The symbol field is 11 characters wide, so a longer text is cut and the number in the last
  // four columns keeps its place.
  EXPECT_EQ(out[1].substr(55, 11), "P 1 2/m 1 (");
  EXPECT_EQ(out[1].substr(66), "   1");
  g.HM_Symbol = "P 1";
  Write_PDB_File(make_cell(3, 4, 5), g, BRTL_Atom_TypeDef::ATOM_LIST_TYPE{}, "none");
  // The second call replaced the file of the same name. A short symbol is right-aligned in its 11
  // columns, after one separating blank.
  EXPECT_EQ(text_lines("none.pdb")[1].substr(54), "         P 1   1");
  // This row belongs to the third axis: its diagonal element is the reciprocal of the length, 1/5
  // = 0.2.
  EXPECT_EQ(text_lines("none.pdb")[7].substr(30), "  0.200000        0.00000");
}
