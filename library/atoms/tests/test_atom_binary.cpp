// The binary atom-list block: layout to the byte, round trip, and damaged or
// hostile blocks.
#include "atom_test_util.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "brtl_stop.h"

using namespace atom_test;
namespace U = brtl::units;

namespace {

U::OpenSpec stream(U::Status st, U::Action ac = U::Action::ReadWrite) {
  U::OpenSpec s;
  s.status = st;
  s.action = ac;
  s.form = U::Form::Unformatted;
  s.access = U::Access::Stream;
  return s;
}

// ASSERT_EQ returns from this helper only, so after a failed open the calling test continues
// without a freshly written file.
void write_file(const std::string& f, const ATOM_LIST_TYPE& l) {
  ASSERT_EQ(U::open(41, f, stream(U::Status::Replace)), 0);
  Write_Bin_Atom_List(l, 41);
  U::close(41);
}

// The open is checked with EXPECT_EQ because the ASSERT macros need a function returning void. The
// result is the reader's own ok flag.
bool read_file(const std::string& f, ATOM_LIST_TYPE& l) {
  EXPECT_EQ(U::open(42, f, stream(U::Status::Old, U::Action::Read)), 0);
  bool ok = false;
  Read_Bin_Atom_List(l, 42, ok);
  U::close(42);
  return ok;
}

// Stream-buffer iterators take the bytes as they are, whereas formatted extraction would skip
// white-space values.
std::vector<unsigned char> bytes_of(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_bytes(const std::string& f, const std::vector<unsigned char>& b) {
  std::ofstream out(f, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The value is built from the lowest byte upwards, so the tests fix a little-endian layout on any
// host. Bytes are widened to unsigned before the shift, which keeps the top byte out of a signed
// overflow. FE FF FF FF gives -2. The caller ensures that p + 3 is inside b.
std::int32_t i32_at(const std::vector<unsigned char>& b, std::size_t p) {
  return static_cast<std::int32_t>(std::uint32_t(b[p]) | std::uint32_t(b[p + 1]) << 8 | std::uint32_t(b[p + 2]) << 16 |
                                   std::uint32_t(b[p + 3]) << 24);
}
// The bits are copied with memcpy, as p need not be a multiple of four and a pointer cast would
// break the aliasing rules.
float f32_at(const std::vector<unsigned char>& b, std::size_t p) {
  const std::uint32_t u = static_cast<std::uint32_t>(i32_at(b, p));
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}
std::string text_at(const std::vector<unsigned char>& b, std::size_t p, std::size_t n) {
  return std::string(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + n));
}

// An atom with every field of the block set to a value of its own.
ATOM_TYPE full_atom(int k) {
  ATOM_TYPE a;
  static const char* const labels[] = {"Fe0_label_of_twenty", "Fe1_label_of_twenty", "Fe2_label_of_twenty",
                                       "Fe3_label_of_twenty"};
  a.Label = labels[k % 4];
  a.Chem_Symbol = "Fe";
  a.Scat_Symbol = "FE3+";
  // Even k gives an active atom and odd k an inactive one; the layout test uses 1 and 2 to see
  // both logical values.
  a.Is_Active = k % 2 == 0;
  a.Atomic_Number = 26;
  a.Site_Mult = 4 + k;
  float f = 0.5f + static_cast<float>(k);
  // Each call adds 1/32, which a float holds exactly at this size, so values can be compared with
  // == and no two fields filled this way in one atom are equal. A swapped pair of fields thus
  // shows up. For k = 1 the first value is 1.53125.
  auto next = [&f] { return f += 0.03125f; };
  for (auto* v : {&a.Coords, &a.Coords_Std, &a.Coords_Mul})
    for (float& x : *v) x = next();
  a.Coords_Code = {1 + k, -2, 3};
  a.Occ = next();
  a.Occ_Std = next();
  a.Occ_Mul = next();
  a.Occ_Code = 11;
  a.Biso = next();
  a.Biso_Std = next();
  a.Biso_Mul = next();
  a.Biso_Code = -12;
  a.Aniso_Kind = "beta";
  a.Thermal_Kind = "aniso";
  for (auto* v : {&a.Aniso, &a.Aniso_Std, &a.Aniso_Mul})
    for (float& x : *v) x = next();
  a.Uequiv = next();
  // The last code is the largest 32-bit integer, which shows that the full width is stored.
  a.Aniso_Code = {21, 22, 23, 24, 25, 2147483647};
  a.Charge = -3.5f;
  a.Moment = 4.75f;
  a.Indices = {1, 2, 3, 4, -5};
  a.Free_Count = 25;
  for (float& x : a.Free_Values) x = next();
  for (float& x : a.Free_Mul) x = next();
  for (std::size_t i = 0; i < 25; ++i) a.Free_Code[i] = static_cast<int>(100 + i);
  a.Info = "comment of the input line";
  // From here on the fields are not part of the block; they get non-default values so that the
  // round trip can show that they are not carried over.
  a.Wyckoff_Letter = "b";
  a.Moment_Comps = {1, 2, 3};
  a.Moment_Comps_Std = {4, 5, 6};
  a.Moment_Comps_Mul = {7, 8, 9};
  a.Moment_Comps_Code = {10, 11, 12};
  a.Mag_Form_Index = 17;
  return a;
}

}  // namespace

TEST(BinaryBlock, OneEntryByteByByte) {
  const ATOM_TYPE a = full_atom(1);
  write_file("one.bin", list_of({a}));
  const auto b = bytes_of("one.bin");
  // Four bytes hold the atom count; one atom ends with 40 characters at offset 559, which makes
  // 599 bytes.
  ASSERT_EQ(b.size(), 4u + 599u);
  EXPECT_EQ(i32_at(b, 0), 1);
  const std::size_t o = 4;
  // The label has 19 characters, so the 20-character field ends in one blank.
  EXPECT_EQ(text_at(b, o + 0, 20), "Fe1_label_of_twenty ");
  EXPECT_EQ(text_at(b, o + 20, 2), "Fe");
  EXPECT_EQ(text_at(b, o + 22, 4), "FE3+");
  EXPECT_EQ(i32_at(b, o + 26), 0);  // false
  EXPECT_EQ(i32_at(b, o + 30), 26);
  EXPECT_EQ(i32_at(b, o + 34), 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f32_at(b, o + 38 + 4 * i), a.Coords[i]);
    EXPECT_EQ(f32_at(b, o + 50 + 4 * i), a.Coords_Std[i]);
    EXPECT_EQ(f32_at(b, o + 62 + 4 * i), a.Coords_Mul[i]);
    EXPECT_EQ(i32_at(b, o + 74 + 4 * i), a.Coords_Code[i]);
  }
  EXPECT_EQ(f32_at(b, o + 86), a.Occ);
  EXPECT_EQ(f32_at(b, o + 90), a.Occ_Std);
  EXPECT_EQ(f32_at(b, o + 94), a.Occ_Mul);
  EXPECT_EQ(i32_at(b, o + 98), 11);
  EXPECT_EQ(f32_at(b, o + 102), a.Biso);
  EXPECT_EQ(f32_at(b, o + 106), a.Biso_Std);
  EXPECT_EQ(f32_at(b, o + 110), a.Biso_Mul);
  EXPECT_EQ(i32_at(b, o + 114), -12);
  EXPECT_EQ(text_at(b, o + 118, 4), "beta");
  EXPECT_EQ(text_at(b, o + 122, 5), "aniso");
  // The five characters at offset 122 end at 127, and the numbers follow at once: fields are
  // packed without alignment padding.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(f32_at(b, o + 127 + 4 * i), a.Aniso[i]);
    EXPECT_EQ(f32_at(b, o + 151 + 4 * i), a.Aniso_Std[i]);
    EXPECT_EQ(f32_at(b, o + 179 + 4 * i), a.Aniso_Mul[i]);
    EXPECT_EQ(i32_at(b, o + 203 + 4 * i), a.Aniso_Code[i]);
  }
  // Uequiv lies between two arrays: Aniso_Std ends at 151 + 24 = 175, and Aniso_Mul starts at 179.
  EXPECT_EQ(f32_at(b, o + 175), a.Uequiv);
  EXPECT_EQ(f32_at(b, o + 227), -3.5f);
  EXPECT_EQ(f32_at(b, o + 231), 4.75f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i32_at(b, o + 235 + 4 * i), a.Indices[i]);
  EXPECT_EQ(i32_at(b, o + 255), 25);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(f32_at(b, o + 259 + 4 * i), a.Free_Values[i]);
    EXPECT_EQ(f32_at(b, o + 359 + 4 * i), a.Free_Mul[i]);
    EXPECT_EQ(i32_at(b, o + 459 + 4 * i), a.Free_Code[i]);
  }
  EXPECT_EQ(text_at(b, o + 559, 40), "comment of the input line               ");
  // A true logical is written as -1; any odd value reads as true.
  write_file("two.bin", list_of({full_atom(2)}));
  auto b2 = bytes_of("two.bin");
  EXPECT_EQ(i32_at(b2, 4 + 26), -1);
  b2[4 + 26] = 3;
  // The other three bytes are 0xFF from the stored -1 and must be cleared to make the value 3.
  b2[4 + 27] = b2[4 + 28] = b2[4 + 29] = 0;
  put_bytes("two.bin", b2);
  ATOM_LIST_TYPE l;
  ASSERT_TRUE(read_file("two.bin", l));
  EXPECT_TRUE(l.Atoms[0].Is_Active);
}

TEST(BinaryBlock, RoundTripRestoresTheBlockFields) {
  const ATOM_LIST_TYPE src = list_of({full_atom(1), full_atom(2), full_atom(3)});
  write_file("three.bin", src);
  // 4 + 3 * 599 = 1801 bytes.
  EXPECT_EQ(std::filesystem::file_size("three.bin"), 1801u);
  ATOM_LIST_TYPE l;
  ASSERT_TRUE(read_file("three.bin", l));
  ASSERT_EQ(l.Atom_Count, 3);
  for (int i = 0; i < 3; ++i) {
    ATOM_TYPE want = src.Atoms[static_cast<std::size_t>(i)];
    // Outside the block: defaults.
    want.Wyckoff_Letter = ".";
    want.Moment_Comps = want.Moment_Comps_Std = want.Moment_Comps_Mul = {};
    want.Moment_Comps_Code = {};
    want.Mag_Form_Index = 0;
    // Comparing the encoded forms covers all fields of the block at once; fields outside it do not
    // appear there and are checked separately below.
    EXPECT_EQ(encode_bin_atom(l.Atoms[static_cast<std::size_t>(i)]), encode_bin_atom(want));
    EXPECT_EQ(l.Atoms[static_cast<std::size_t>(i)].Wyckoff_Letter, ".");
    EXPECT_EQ(l.Atoms[static_cast<std::size_t>(i)].Moment_Comps, (Vec3f{0, 0, 0}));
    EXPECT_EQ(l.Atoms[static_cast<std::size_t>(i)].Mag_Form_Index, 0);
  }
  // The block sits among other data at the unit's position.
  ASSERT_EQ(U::open(43, "framed.bin", stream(U::Status::Replace)), 0);
  // Three bytes in front put the block at an odd position, and three behind it show whether the
  // reader stops exactly at its end.
  const unsigned char head[3] = {9, 8, 7};
  U::write_stream(43, head, 3);
  Write_Bin_Atom_List(src, 43);
  U::write_stream(43, head, 3);
  U::rewind(43);
  unsigned char got[3];
  // Reading the three leading bytes moves the unit to the start of the block.
  U::read_stream(43, got, 3);
  bool ok = false;
  Read_Bin_Atom_List(l, 43, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(U::stream_bytes_left(43), 3);
  U::close(43);
}

TEST(BinaryBlock, EmptyAndNegativeCounts) {
  write_file("empty.bin", ATOM_LIST_TYPE{});
  EXPECT_EQ(bytes_of("empty.bin"), (std::vector<unsigned char>{0, 0, 0, 0}));
  // The list starts with one atom so that the test can tell a reset count from a cleared array: a
  // count of zero changes only Atom_Count.
  ATOM_LIST_TYPE l = list_of({atom("Kept", {})});
  ASSERT_TRUE(read_file("empty.bin", l));
  EXPECT_EQ(l.Atom_Count, 0);
  ASSERT_EQ(l.Atoms.size(), 1u);  // the array stays as it was
  EXPECT_EQ(l.Atoms[0].Label, "Kept");
  // These bytes are -2 in little-endian order. A negative count is accepted and stored as read,
  // but unlike zero it empties the array.
  put_bytes("neg.bin", {0xfe, 0xff, 0xff, 0xff});
  EXPECT_TRUE(read_file("neg.bin", l));
  EXPECT_EQ(l.Atom_Count, -2);
  EXPECT_TRUE(l.Atoms.empty());
}

TEST(BinaryBlock, FileCutInsideTheThirdAtom) {
  init_err_atom();
  write_file("cut.bin", list_of({full_atom(1), full_atom(2), full_atom(3)}));
  // 4 + 2 * 599 + 100 = 1302 bytes: two whole atoms and the first 100 bytes of the third.
  std::filesystem::resize_file("cut.bin", 4 + 2 * 599 + 100);
  ATOM_LIST_TYPE l;
  EXPECT_FALSE(read_file("cut.bin", l));
  // The announced count stays, and the array has an element for the incomplete atom, which keeps
  // its default values.
  ASSERT_EQ(l.Atom_Count, 3);
  ASSERT_EQ(l.Atoms.size(), 3u);
  EXPECT_EQ(l.Atoms[1].Label, full_atom(2).Label);
  EXPECT_TRUE(l.Atoms[2].Label.blank());  // at its defaults
  EXPECT_EQ(l.Atoms[2].Info, "None");
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(err_atom_mess, "Read_Bin_Atom_List: the block ends inside atom 3");
  init_err_atom();
  // Cut inside the count.
  put_bytes("short.bin", {1, 0});
  l = list_of({atom("Kept", {})});
  // Two bytes cannot hold the four-byte count, so the read fails before the list is touched.
  EXPECT_FALSE(read_file("short.bin", l));
  EXPECT_EQ(l.Atom_Count, 1);
  EXPECT_EQ(l.Atoms[0].Label, "Kept");
  init_err_atom();
}

TEST(BinaryBlock, HostileCountAllocatesOnlyWhatTheFileHolds) {
  init_err_atom();
  write_file("two.bin", list_of({full_atom(1), full_atom(2)}));
  auto b = bytes_of("two.bin");
  b[0] = b[1] = b[2] = 0xff;
  b[3] = 0x7f;  // 2147483647 atoms announced
  put_bytes("hostile.bin", b);
  ATOM_LIST_TYPE l;
  EXPECT_FALSE(read_file("hostile.bin", l));
  // The count is lowered to the two atoms present, in contrast to the cut file above, where the
  // announced three remain.
  EXPECT_EQ(l.Atom_Count, 2);
  ASSERT_EQ(l.Atoms.size(), 2u);
  EXPECT_EQ(l.Atoms[1].Label, full_atom(2).Label);
  EXPECT_EQ(err_atom_mess, "Read_Bin_Atom_List: the block announces 2147483647 atoms, the file holds 2");
  init_err_atom();
  // The count is 0x40000000, or 1073741824, with no atom data behind it, so the list ends up
  // empty.
  put_bytes("bare.bin", {0x00, 0x00, 0x00, 0x40});
  EXPECT_FALSE(read_file("bare.bin", l));
  EXPECT_EQ(l.Atom_Count, 0);
  EXPECT_TRUE(l.Atoms.empty());
  init_err_atom();
}

TEST(BinaryBlock, InconsistentListStopsTheWriter) {
  // The throwing handler turns a stop into an exception that the test can expect; the previous
  // handler is kept and put back at the end.
  brtl::StopHandler old = brtl::set_stop_handler(brtl::throwing_stop_handler);
  ATOM_LIST_TYPE l = list_of({atom("A", {})});
  // The count says four while the array holds one atom, a list the writer refuses.
  l.Atom_Count = 4;
  ASSERT_EQ(U::open(44, "bad.bin", stream(U::Status::Replace)), 0);
  EXPECT_THROW(Write_Bin_Atom_List(l, 44), brtl::StopRequested);
  U::close(44);
  EXPECT_EQ(std::filesystem::file_size("bad.bin"), 0u);  // nothing half written
  // An empty file is created first because the read-only open below uses Status::Old, which needs
  // an existing file.
  ASSERT_EQ(U::open(44, "ro.bin", stream(U::Status::Replace)), 0);
  U::close(44);
  ASSERT_EQ(U::open(44, "ro.bin", stream(U::Status::Old, U::Action::Read)), 0);
  // The list is consistent again, so the second stop comes from writing to a read-only unit and
  // not from the count.
  l.Atom_Count = 1;
  EXPECT_THROW(Write_Bin_Atom_List(l, 44), brtl::StopRequested);  // a failing write
  U::close(44);
  brtl::set_stop_handler(old);
}
