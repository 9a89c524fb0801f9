/*
 * Prints a cell as a text listing and moves it to and from a flat binary record. Writer and reader
 * both walk the field table built by layout, so the order of the floats is fixed in a single
 * place, with the two CarType characters handled after it. The writer gathers the record in a
 * buffer and hands it over as one block. The reader fetches a block first, then unpacks it field
 * by field and stops at the first field that does not fit.
 */
#include "BRTL_Crystal_Metrics_io.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <vector>

#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_Crystal_Metrics {

namespace {

// Takes the bit pattern apart by shifts, low byte first, so the bytes do not depend on the byte
// order of the host: 1.0f (0x3F800000) goes out as 00 00 80 3F.
void put_float(std::vector<unsigned char>& buf, float v) {
  std::uint32_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  for (int k = 0; k < 4; ++k) buf.push_back(static_cast<unsigned char>((u >> (8 * k)) & 0xFFu));
}

// Inverse of put_float. Four bytes must be readable at p; the reader makes sure of that with its
// fits test.
float get_float(const unsigned char* p) {
  std::uint32_t u = 0;
  // The cast comes before the shift because an unsigned char would be promoted to a signed int,
  // and a high byte moved up by 24 places could run into its sign bit.
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(p[k]) << (8 * k);
  float v = 0.0f;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// Field pointers in record order: vectors, matrices (column by column), scalars.
template <class Cell>
auto layout(Cell& c) {
  // The arrays hold pointers into c, so the result is usable only while c lives. A const cell
  // gives pointers to const, which lets both directions share this template. Any reordering here
  // changes the record format: 6 x 12 + 6 x 36 + 2 x 4 = 296 bytes, and CarType brings it to 298.
  return std::make_tuple(std::array{&c.Cell, &c.Ang, &c.Cell_Std, &c.Ang_Std, &c.RCell, &c.RAng},
                         std::array{&c.GD, &c.GR, &c.Cr_Orth_cel, &c.Orth_Cr_cel, &c.BL_M, &c.BL_Minv},
                         std::array{&c.CellVol, &c.RCellVol});
}

}  // namespace

void write_crystal_cell(const CRYSTAL_CELL_TYPE& celda, std::optional<int> iunit) {
  namespace f = brtl::fmt;
  const int u = iunit ? *iunit : brtl::units::stdout_unit;
  const auto& c = celda;
  auto line = [u](std::string_view text) { f::write(u, "(a)", {text}); };
  line("");
  line("        Metric information:");
  line("        -------------------");
  line("");
  line(" => Direct cell parameters:");
  line("");
  f::write(u, "(a,f12.4,a,f12.4,a,f12.4)",
           {"         a = ", c.Cell[0], "      b = ", c.Cell[1], "      c = ", c.Cell[2]});
  f::write(u, "(a,f12.3,a,f12.3,a,f12.3)",
           {"     alpha = ", c.Ang[0], "   beta = ", c.Ang[1], "  gamma = ", c.Ang[2]});
  f::write(u, "(a,f12.4)", {"                        Direct Cell Volume = ", c.CellVol});
  line("");
  line(" => Reciprocal cell parameters:");
  line("");
  f::write(u, "(a,f12.6,a,f12.6,a,f12.6)",
           {"         a*= ", c.RCell[0], "      b*= ", c.RCell[1], "      c*= ", c.RCell[2]});
  f::write(u, "(a,f12.3,a,f12.3,a,f12.3)",
           {"     alpha*= ", c.RAng[0], "   beta*= ", c.RAng[1], "  gamma*= ", c.RAng[2]});
  f::write(u, "(a,f12.8)", {"                    Reciprocal Cell Volume = ", c.RCellVol});
  line("");
  line(" => Direct and Reciprocal Metric Tensors:");
  line("");
  line("                   GD                                       GR");
  for (int i = 0; i < 3; ++i)
    f::write(u, "(3f12.4,6x,3f12.6)",
             {c.GD[i][0], c.GD[i][1], c.GD[i][2], c.GR[i][0], c.GR[i][1], c.GR[i][2]});
  line("");
  // A CarType other than these three codes is listed with the z // c frame.
  if (c.CarType == "BA")
    line(" =>  Cartesian frame: y // b; z is in the bc-plane; x is y ^ z = a*   ");
  else if (c.CarType == "BC")
    line(" =>  Cartesian frame: y // b; x is in the ab-plane; z is x ^ y = c*   ");
  else if (c.CarType == "AB")
    line(" =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y = c*   ");
  else
    line(" =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z = a*  ");
  line("");
  line("     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
  line("              Cr_Orth_cel                               Orth_Cr_cel  ");
  for (int i = 0; i < 3; ++i)
    f::write(u, "(3f12.4,6x,3f12.6)",
             {c.Cr_Orth_cel[i][0], c.Cr_Orth_cel[i][1], c.Cr_Orth_cel[i][2], c.Orth_Cr_cel[i][0],
              c.Orth_Cr_cel[i][1], c.Orth_Cr_cel[i][2]});
  line("");
  line("     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
  line("                BL_M                                      BL_Minv  ");
  for (int i = 0; i < 3; ++i)
    f::write(u, "(3f12.6,6x,3f12.4)",
             {c.BL_M[i][0], c.BL_M[i][1], c.BL_M[i][2], c.BL_Minv[i][0], c.BL_Minv[i][1], c.BL_Minv[i][2]});
}

void write_bin_crystal_cell(const CRYSTAL_CELL_TYPE& celda, int iunit) {
  std::vector<unsigned char> buf;
  buf.reserve(cell_record_bytes);
  const auto [vecs, mats, scalars] = layout(celda);
  for (const Vec3f* v : vecs)
    for (float x : *v) put_float(buf, x);
  // The row index runs fastest, which gives the column order of the record; the reader has to nest
  // its loops in the same way.
  for (const Mat3f* m : mats)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) put_float(buf, (*m)[i][j]);
  for (const float* s : scalars) put_float(buf, *s);
  buf.push_back(static_cast<unsigned char>(celda.CarType[0]));
  buf.push_back(static_cast<unsigned char>(celda.CarType[1]));
  // A single call for the whole buffer makes it one framed record on a sequential unit.
  brtl::units::write_block(iunit, buf.data(), buf.size());
}

void read_bin_crystal_cell(CRYSTAL_CELL_TYPE& celda, int iunit, bool& ok) {
  // Set first, so that each early return below reports failure.
  ok = false;
  std::vector<unsigned char> buf;
  // A cell record never exceeds a few hundred bytes; anything far larger is
  // not one and is refused before it is read into memory.
  if (brtl::units::read_block(iunit, buf, cell_record_bytes, 1u << 16) != brtl::units::io_ok) return;
  std::size_t pos = 0;
  // Asked once per field, before any of its floats is stored: 12 bytes for a vector, 36 for a
  // matrix. A field is therefore replaced whole or not at all.
  auto fits = [&buf, &pos](std::size_t n) { return pos + n <= buf.size(); };
  const auto [vecs, mats, scalars] = layout(celda);
  for (Vec3f* v : vecs) {
    if (!fits(12)) return;
    for (float& x : *v) {
      x = get_float(buf.data() + pos);
      pos += 4;
    }
  }
  for (Mat3f* m : mats) {
    if (!fits(36)) return;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        (*m)[i][j] = get_float(buf.data() + pos);
        pos += 4;
      }
  }
  for (float* s : scalars) {
    if (!fits(4)) return;
    *s = get_float(buf.data() + pos);
    pos += 4;
  }
  // A record of 297 bytes fails here, since 296 + 2 is more than 297, after all the floats have
  // been taken over.
  if (!fits(2)) return;
  const char t[2] = {static_cast<char>(buf[pos]), static_cast<char>(buf[pos + 1])};
  celda.CarType = std::string_view(t, 2);
  ok = true;
}

}  // namespace BRTL_Crystal_Metrics
