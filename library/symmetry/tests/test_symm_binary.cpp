// Binary space-group record: layout, round trip, and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_units.h"

using namespace BRTL_Crystallographic_Symmetry;
namespace U = brtl::units;

namespace {

// Leaves access and action at the defaults of OpenSpec; stream() near the end starts from this
// spec and overrides both.
U::OpenSpec unformatted(U::Status st) {
  U::OpenSpec s;
  s.status = st;
  s.form = U::Form::Unformatted;
  return s;
}

// ASSERT_EQ needs a void function and leaves just this helper: after a failed open the calling
// test goes on to its next line.
void write_file(const std::string& f, const SPACE_GROUP_TYPE& g) {
  ASSERT_EQ(U::open(41, f, unformatted(U::Status::Replace)), 0);
  EXPECT_EQ(write_bin_spacegroup(g, 41), 0);
  U::close(41);
}

// Returns a value, so the open is checked with EXPECT_EQ. The result is true just when the reader
// itself sets ok, which starts as false.
bool read_file(const std::string& f, SPACE_GROUP_TYPE& g) {
  EXPECT_EQ(U::open(42, f, unformatted(U::Status::Old)), 0);
  bool ok = false;
  read_bin_spacegroup(g, 42, ok);
  U::close(42);
  return ok;
}

// The records of a file as byte vectors (framing checked).
std::vector<std::vector<unsigned char>> records(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  std::vector<unsigned char> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<unsigned char>> out;
  std::size_t p = 0;
  // Builds the value from bytes, low byte first, so the result doesn't depend on the byte order of
  // the host.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(all[at]) | static_cast<std::uint32_t>(all[at + 1]) << 8 |
           static_cast<std::uint32_t>(all[at + 2]) << 16 | static_cast<std::uint32_t>(all[at + 3]) << 24;
  };
  // A record is its length n, n bytes of payload, then n again. With n = 48 at p = 0 the payload
  // is bytes 4 to 51, the closing marker starts at 52 and the next record at 56.
  while (p + 4 <= all.size()) {
    const std::uint32_t n = u32(p);
    out.emplace_back(all.begin() + static_cast<long>(p + 4), all.begin() + static_cast<long>(p + 4 + n));
    EXPECT_EQ(u32(p + 4 + n), n);
    p += 8 + n;
  }
  return out;
}

// Inverse of records(). Both markers are computed from the size of each vector, so a shortened
// record still has consistent framing. An empty list leaves an empty file.
void write_records(const std::string& f, const std::vector<std::vector<unsigned char>>& recs) {
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  for (const auto& r : recs) {
    const auto n = static_cast<std::uint32_t>(r.size());
    const unsigned char m[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    out.write(reinterpret_cast<const char*>(m), 4);
    out.write(reinterpret_cast<const char*>(r.data()), static_cast<long>(r.size()));
    out.write(reinterpret_cast<const char*>(m), 4);
  }
}

// Overwrites four bytes in place, low byte first; at + 3 must lie inside r. 100000 is 0x000186A0
// and is stored as A0 86 01 00.
void put_i32(std::vector<unsigned char>& r, std::size_t at, std::int32_t v) {
  for (int k = 0; k < 4; ++k) r[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * k));
}

// Compares the fields that must survive the file. Generalized_Hall and the Multiplicity of an
// orbit are left out, since the tests expect them not to be stored.
void expect_same(const SPACE_GROUP_TYPE& a, const SPACE_GROUP_TYPE& b) {
  EXPECT_EQ(a.Number, b.Number);
  EXPECT_EQ(a.HM_Symbol, b.HM_Symbol);
  EXPECT_EQ(a.Hall_Symbol, b.Hall_Symbol);
  EXPECT_EQ(a.Setting_Type, b.Setting_Type);
  EXPECT_EQ(a.Hexa_Flag, b.Hexa_Flag);
  EXPECT_EQ(a.Lattice_Symbol, b.Lattice_Symbol);
  EXPECT_EQ(a.Latt_trans, b.Latt_trans);
  EXPECT_EQ(a.Bravais, b.Bravais);
  EXPECT_EQ(a.Centre_Info, b.Centre_Info);
  EXPECT_EQ(a.Centred, b.Centred);
  EXPECT_EQ(a.Centre_Coord, b.Centre_Coord);
  EXPECT_EQ(a.Num_Ops, b.Num_Ops);
  EXPECT_EQ(a.Multiplicity, b.Multiplicity);
  EXPECT_EQ(a.Num_Generators, b.Num_Generators);
  // The sizes must agree before the loop indexes b with the range of a. The operator texts are
  // read over the same range.
  ASSERT_EQ(a.SymOp.size(), b.SymOp.size());
  for (std::size_t i = 0; i < a.SymOp.size(); ++i) {
    EXPECT_EQ(a.SymOp[i].Rot, b.SymOp[i].Rot);
    EXPECT_EQ(a.SymOp[i].Tr, b.SymOp[i].Tr);
    EXPECT_EQ(a.SymopSymb[i], b.SymopSymb[i]);
  }
  EXPECT_EQ(a.Asym_Unit, b.Asym_Unit);
  // Just the first Num_Orbits orbits and their first Num_Points points are compared; whatever lies
  // in later slots has no influence.
  ASSERT_EQ(a.Wyckoff.Num_Orbits, b.Wyckoff.Num_Orbits);
  for (int j = 0; j < a.Wyckoff.Num_Orbits; ++j) {
    const auto& p = a.Wyckoff.Orbit[static_cast<std::size_t>(j)];
    const auto& q = b.Wyckoff.Orbit[static_cast<std::size_t>(j)];
    ASSERT_EQ(p.Num_Points, q.Num_Points);
    for (int k = 0; k < p.Num_Points; ++k) EXPECT_EQ(p.Orbit[static_cast<std::size_t>(k)], q.Orbit[static_cast<std::size_t>(k)]);
  }
}

}  // namespace

TEST(BinarySpaceGroup, LayoutOfTriclinicRecord) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P 1", g);
  g.Generalized_Hall = "not stored";
  write_file("sg_p1.bin", g);
  const auto r = records("sg_p1.bin");
  // With one operator: the header, a 48-byte operator (nine integers and three reals of 4 bytes),
  // its 50-character text, a 24-byte record, and the orbit count, here zero.
  ASSERT_EQ(r.size(), 5u);
  // 327 fixed bytes plus 12 for the single lattice vector of a P cell.
  EXPECT_EQ(r[0].size(), 339u);
  EXPECT_EQ(r[1].size(), 48u);
  EXPECT_EQ(r[2].size(), 50u);
  EXPECT_EQ(r[3].size(), 24u);
  EXPECT_EQ(r[4], (std::vector<unsigned char>{0, 0, 0, 0}));
  // The symbol follows the 4-byte number and is padded with blanks to 20 characters.
  EXPECT_EQ(std::string(r[0].begin() + 4, r[0].begin() + 24), "P 1                 ");
  EXPECT_EQ(r[0][157], 0u);  // Hexa_Flag false
  EXPECT_EQ(r[0][161], 'P');
  // Rotation stored column by column: the identity, then the null translation.
  EXPECT_EQ(r[1][0], 1u);
  EXPECT_EQ(r[1][16], 1u);
  EXPECT_EQ(r[1][32], 1u);
  SPACE_GROUP_TYPE b;
  EXPECT_TRUE(read_file("sg_p1.bin", b));
  expect_same(g, b);
  EXPECT_TRUE(b.Generalized_Hall.blank());
}

TEST(BinarySpaceGroup, RoundTripOfCentredGroupsWithOrbits) {
  for (const char* s : {"F m -3 m", "P 63/m m c", "R 3 c", "P N N N:1"}) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(s, g, std::nullopt, std::nullopt, "HMS");
    ASSERT_FALSE(err_symm) << s;
    write_file("sg_rt.bin", g);
    const auto r = records("sg_rt.bin");
    // The header grows by three 4-byte reals per lattice vector: four vectors for F give 327 + 48
    // = 375 bytes.
    EXPECT_EQ(r[0].size(), 327u + 12u * static_cast<std::size_t>(g.Num_Lattice)) << s;
    SPACE_GROUP_TYPE b;
    EXPECT_TRUE(read_file("sg_rt.bin", b)) << s;
    expect_same(g, b);
    EXPECT_EQ(b.Wyckoff.Orbit[0].Multiplicity, 0);  // not stored
  }
}

TEST(BinarySpaceGroup, DamagedFilesAreRefused) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P m m m", g);
  write_file("sg_ok.bin", g);
  const auto good = records("sg_ok.bin");
  // One object serves all the damaged files, so each read has to replace what the previous one
  // left in it.
  SPACE_GROUP_TYPE b;

  // Ends after the header: header fields kept, no operators read.
  write_records("sg_bad.bin", {good[0]});
  EXPECT_FALSE(read_file("sg_bad.bin", b));
  EXPECT_EQ(b.Number, 47);
  EXPECT_EQ(b.Multiplicity, 8);

  // Counts beyond the record's limits.
  struct Patch {
    std::size_t record, offset;
    std::int32_t value;
  };
  // The lattice vectors sit inside the header and push later fields back. The multiplicity is at
  // 319 plus 12 bytes per vector, hence 331 for this P group.
  const std::size_t nl_at = 164, mult_at = 319 + 12;
  // Record 0 is the header, 1 to 16 are the eight pairs of operator and text, 17 is the 24-byte
  // record, so 18 holds the orbit count and 19 begins the first orbit.
  const std::size_t orbits_record = 1 + 2 * 8 + 1;
  // 27 and 49 lie one above the limits of 26 orbits and 48 points. A lattice count of 2 is within
  // its limit, but would need a header of 351 bytes instead of 339.
  const Patch patches[] = {
      {0, nl_at, 100000},           // lattice count larger than the record
      {0, nl_at, 2},                // lattice count that does not match the record size
      {0, mult_at, 2000000000},     // operator count
      {orbits_record, 0, 27},       // orbit count
      {orbits_record + 1, 0, 49},   // point count of the first orbit
      {orbits_record + 1, 0, 4000}, // point count running past the file
  };
  for (const auto& p : patches) {
    // A fresh copy for each patch, so that damages don't add up and each refusal is due to one
    // value.
    auto recs = good;
    put_i32(recs[p.record], p.offset, p.value);
    write_records("sg_bad.bin", recs);
    EXPECT_FALSE(read_file("sg_bad.bin", b)) << p.record << " " << p.value;
    // A refused read must still leave counts within their limits, because callers may loop over
    // the object afterwards.
    EXPECT_LE(b.Num_Lattice, max_lattice_points);
    EXPECT_LE(b.SymOp.size(), static_cast<std::size_t>(max_bin_multiplicity));
    EXPECT_LE(b.Wyckoff.Num_Orbits, 26);
    for (const auto& o : b.Wyckoff.Orbit) EXPECT_LE(o.Num_Points, 48);
  }
  // A short operator record and a wrong record frame.
  auto recs = good;
  // The operator record shrinks from 48 to 40 bytes, and its markers say 40 as well.
  recs[1].resize(40);
  write_records("sg_bad.bin", recs);
  EXPECT_FALSE(read_file("sg_bad.bin", b));
  write_records("sg_bad.bin", {});
  EXPECT_FALSE(read_file("sg_bad.bin", b));
  // The object was filled by earlier reads, so zero here shows that the reader clears it even when
  // no header can be read.
  EXPECT_EQ(b.Multiplicity, 0);
}

namespace {
// Same form as unformatted(), but with stream access. An existing file is opened for reading
// alone; for other statuses the default action stays.
U::OpenSpec stream(U::Status st) {
  U::OpenSpec s = unformatted(st);
  s.access = U::Access::Stream;
  if (st == U::Status::Old) s.action = U::Action::Read;
  return s;
}
}  // namespace

// On a byte stream (the binary density map) the records carry no markers:
// the reader takes the lattice count from the header to know its length.
TEST(BinarySpaceGroup, RoundTripOnAByteStream) {
  for (const char* symbol : {"P 1", "F m -3 m", "I a -3 d"}) {
    SCOPED_TRACE(symbol);
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(symbol, g, std::nullopt, std::nullopt, "HMS");
    // A group can differ from itself just through a value such as NaN. Ruling that out first means
    // that a later mismatch comes from the round trip.
    expect_same(g, g);
    ASSERT_EQ(U::open(43, "stream.bin", stream(U::Status::Replace)), 0);
    EXPECT_EQ(write_bin_spacegroup(g, 43), 0);
    // Written directly behind the group: a reader that takes too few or too many bytes would pick
    // up something else than 12345.
    const int tail = 12345;
    U::write_stream(43, &tail, 4);
    U::close(43);
    ASSERT_EQ(U::open(44, "stream.bin", stream(U::Status::Old)), 0);
    SPACE_GROUP_TYPE h;
    bool ok = false;
    read_bin_spacegroup(h, 44, ok);
    EXPECT_TRUE(ok);
    expect_same(g, h);
    int after = 0;
    EXPECT_EQ(U::read_stream(44, &after, 4), 0);
    EXPECT_EQ(after, tail);  // the reader stopped at the end of the group
    U::close(44);
    // Cut inside the operators: refused.
    std::ifstream in("stream.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The temporary stream closes the file at the end of this statement, before unit 45 opens it.
    // For F m -3 m the header takes 375 bytes, so 400 ends 25 bytes into the first operator.
    std::ofstream("cut.bin", std::ios::binary) << bytes.substr(0, 400);
    ASSERT_EQ(U::open(45, "cut.bin", stream(U::Status::Old)), 0);
    // ok is still true from the complete file, so the reader has to set it to false itself.
    read_bin_spacegroup(h, 45, ok);
    EXPECT_FALSE(ok);
    U::close(45);
  }
}
