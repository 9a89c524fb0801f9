/*
 * Writes cells through a numbered unit and checks what lands on disk, both as a text listing and
 * as an unformatted record. The listing tests read the file back as lines and compare them by
 * position, so a line added to the layout shifts their indices. The binary tests go the other way
 * too: they read back a record just written, or bytes put together by hand, and check which fields
 * of the cell changed. All tests use the same unit and work in the current directory, so each file
 * has to be closed before the next is opened.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_units.h"
#include "cell_test_util.h"

using namespace cell_test;
namespace units = brtl::units;

namespace {

// Shared by every test here.
constexpr int unit = 31;

// Unformatted files hold records framed by length markers; the status chooses between creating a
// file and requiring an existing one.
units::OpenSpec binary(units::Status st) { return {st, units::Action::ReadWrite, units::Form::Unformatted}; }

// Returns the listing split into lines without their line ends. Replace drops the text of an
// earlier call, and the unit is closed before the file is read, so that buffered output has
// reached it.
std::vector<std::string> listing_of(const CRYSTAL_CELL_TYPE& c) {
  const char* file = "cell_listing.txt";
  units::OpenSpec spec{units::Status::Replace, units::Action::Write};
  spec.listing = true;  // the cell's listing, which keeps its asterisks
  EXPECT_EQ(units::open(unit, file, spec), units::io_ok);
  write_crystal_cell(c, unit);
  units::close(unit);
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Binary mode keeps bytes such as 0x0A from being translated on platforms that do so.
void write_raw(const char* file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds one record: n data bytes equal to fill, between two 4-byte little-endian copies of n. For
// n = 298 each marker is 2A 01 00 00, and the whole takes 306 bytes.
std::vector<unsigned char> framed(std::size_t n, unsigned char fill) {
  std::vector<unsigned char> b(n + 8, fill);
  for (int k = 0; k < 4; ++k) b[k] = b[n + 4 + k] = static_cast<unsigned char>((n >> (8 * k)) & 0xFF);
  return b;
}

}  // namespace

TEST(CellListing, OrthorhombicCell) {
  const std::vector<std::string> l = listing_of(make_cell({5, 6, 7}, {90, 90, 90}));
  // Stops the test here if lines are missing, since the fixed indices below would run past the
  // end.
  ASSERT_EQ(l.size(), 36u);
  const char* head[] = {"",
                        "        Metric information:",
                        "        -------------------",
                        "",
                        " => Direct cell parameters:",
                        "",
                        "         a =       5.0000      b =       6.0000      c =       7.0000",
                        "     alpha =       90.000   beta =       90.000  gamma =       90.000",
                        "                        Direct Cell Volume =     210.0000",
                        "",
                        " => Reciprocal cell parameters:",
                        "",
                        "         a*=     0.200000      b*=     0.166667      c*=     0.142857",
                        "     alpha*=       90.000   beta*=       90.000  gamma*=       90.000",
                        "                    Reciprocal Cell Volume =   0.00476190",
                        "",
                        " => Direct and Reciprocal Metric Tensors:",
                        "",
                        "                   GD                                       GR",
                        "     25.0000      0.0000      0.0000          0.040000    0.000000    0.000000",
                        "      0.0000     36.0000      0.0000          0.000000    0.027778    0.000000",
                        "      0.0000      0.0000     49.0000          0.000000    0.000000    0.020408",
                        "",
                        " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z = a*  ",
                        "",
                        "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix",
                        "              Cr_Orth_cel                               Orth_Cr_cel  "};
  for (std::size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(l[i], head[i]) << "line " << i + 1;
  // The 27 lines above are compared whole, so index 27 is the first matrix row. Three fields of 12
  // characters make up the left matrix.
  EXPECT_EQ(l[27].substr(0, 36), "      5.0000      0.0000      0.0000");
  EXPECT_EQ(l[31], "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
  EXPECT_EQ(l[32], "                BL_M                                      BL_Minv  ");
  // The right matrix starts at column 42, after 36 characters and a gap of 6. This is the third
  // row of BL_Minv, which is c = 7 along z.
  EXPECT_EQ(l[35].substr(42), "      0.0000      0.0000      7.0000");
}

TEST(CellListing, FrameLines) {
  const std::pair<const char*, const char*> frames[] = {
      {"BA", " =>  Cartesian frame: y // b; z is in the bc-plane; x is y ^ z = a*   "},
      {"BC", " =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   "},
      {"AB", " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y = c*   "}};
  for (auto [code, line] : frames) EXPECT_EQ(listing_of(make_cell({5, 6, 7}, {80, 95, 100}, code))[23], line);
  // a number that does not fit its field
  const std::vector<std::string> big = listing_of(make_cell({5e7f, 6, 7}, {90, 90, 90}));
  // With four decimals 5e7 needs 13 characters, 50000000.0000, one more than the field has, so it
  // is filled with asterisks.
  EXPECT_EQ(big[6].substr(13, 12), "************");
}

TEST(CellBinary, RoundTripBitForBit) {
  Vec3f sl{0.01f, 0.02f, 0.03f}, sa{0.1f, 0.2f, 0.3f};
  CRYSTAL_CELL_TYPE c;
  set_crystal_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111}, c, "BA", &sl, &sa);
  ASSERT_EQ(units::open(unit, "cell.bin", binary(units::Status::Replace)), units::io_ok);
  write_bin_crystal_cell(c, unit);
  units::close(unit);
  // 74 floats (six vectors, six matrices, two volumes) take 296 bytes, the frame code 2 and the
  // markers 8.
  EXPECT_EQ(std::filesystem::file_size("cell.bin"), 306u);

  ASSERT_EQ(units::open(unit, "cell.bin", binary(units::Status::Old)), units::io_ok);
  CRYSTAL_CELL_TYPE r;
  // These two fields are not part of the record, so the values set here must survive the read.
  r.Cell_Aux = {7, 8, 9};
  r.Vol_Std = -1.0f;
  bool ok = false;
  read_bin_crystal_cell(r, unit, ok);
  EXPECT_TRUE(ok);
  // Compares bytes, not values: 0 and -0 would differ, and a NaN would match itself.
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  EXPECT_TRUE(same(r.Cell, c.Cell) && same(r.Ang, c.Ang) && same(r.Cell_Std, c.Cell_Std) && same(r.Ang_Std, c.Ang_Std));
  EXPECT_TRUE(same(r.RCell, c.RCell) && same(r.RAng, c.RAng) && same(r.GD, c.GD) && same(r.GR, c.GR));
  EXPECT_TRUE(same(r.Cr_Orth_cel, c.Cr_Orth_cel) && same(r.Orth_Cr_cel, c.Orth_Cr_cel));
  EXPECT_TRUE(same(r.BL_M, c.BL_M) && same(r.BL_Minv, c.BL_Minv));
  EXPECT_TRUE(same(r.CellVol, c.CellVol) && same(r.RCellVol, c.RCellVol));
  EXPECT_EQ(r.CarType, "BA");
  EXPECT_EQ(r.Cell_Aux, (Vec3i{7, 8, 9}));
  EXPECT_EQ(r.Vol_Std, -1.0f);

  // at the end of the file: false, nothing changed
  const CRYSTAL_CELL_TYPE before = r;
  // The only record has been consumed, so this read meets the end of the file.
  read_bin_crystal_cell(r, unit, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(r.GD, before.GD);
  units::close(unit);

  // little-endian layout: a at offset 0, CarType in the last two data bytes
  std::ifstream in("cell.bin", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes[0], 0x2A);  // 298 = 0x012A
  EXPECT_EQ(bytes[1], 0x01);
  float a = 0;
  // The first data byte follows the 4-byte marker. The top byte is widened to unsigned before the
  // shift, as shifting it as an int could reach the sign bit.
  std::uint32_t u = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
  std::memcpy(&a, &u, 4);
  EXPECT_EQ(a, 5.1f);
  EXPECT_EQ(bytes[4 + 296], 'B');
  EXPECT_EQ(bytes[4 + 297], 'A');
}

// Records that are not whole cell records give the false status and never
// read beyond what the record holds.
TEST(CellBinary, BadRecords) {
  // a short record: the first two vectors fit, the rest keep their values
  write_raw("short.bin", framed(30, 0));
  // 30 bytes hold Cell and Ang (24 bytes) but only half of Cell_Std, and a vector that does not
  // fit whole is not touched.
  ASSERT_EQ(units::open(unit, "short.bin", binary(units::Status::Old)), units::io_ok);
  CRYSTAL_CELL_TYPE c = make_cell({5, 6, 7}, {90, 90, 90});
  bool ok = true;
  read_bin_crystal_cell(c, unit, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(c.Cell, (Vec3f{0, 0, 0}));
  EXPECT_EQ(c.Ang, (Vec3f{0, 0, 0}));
  EXPECT_EQ(c.Cell_Std, (Vec3f{0, 0, 0}));  // as set_crystal_cell left it
  // 1/5 from the cell as built: fields beyond the short record are kept.
  EXPECT_EQ(c.RCell[0], 0.2f);
  units::close(unit);

  // a file cut inside the record, a record with disagreeing markers, and a
  // marker announcing a huge record
  std::vector<unsigned char> cut = framed(298, 0);
  // The leading marker still announces 298 bytes, but only 146 follow it.
  cut.resize(150);
  std::vector<unsigned char> wrong = framed(298, 0);
  // Byte 302 is the low byte of the closing marker, which now reads 0x017F = 383 against 298 in
  // front.
  wrong[302] = 0x7F;
  std::vector<unsigned char> huge = framed(8, 0);
  // The leading marker becomes 0x7FFFFFFF, about 2 GB, with 8 data bytes behind it.
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  for (const auto& bytes : {cut, wrong, huge}) {
    write_raw("bad.bin", bytes);
    ASSERT_EQ(units::open(unit, "bad.bin", binary(units::Status::Old)), units::io_ok);
    CRYSTAL_CELL_TYPE d = make_cell({5, 6, 7}, {90, 90, 90});
    read_bin_crystal_cell(d, unit, ok);
    EXPECT_FALSE(ok);
    // Unlike the short but well-framed record, broken framing must leave the cell untouched; the
    // zeros in the data would show here.
    EXPECT_EQ(d.Cell, (Vec3f{5, 6, 7}));
    units::close(unit);
  }
}
