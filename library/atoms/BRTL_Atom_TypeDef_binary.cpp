/*
 * Turns an atom list into a binary block and back: a 4-byte count, lowest byte first, then one
 * fixed-size entry per atom. The writer encodes each record into a byte array and sends it to the
 * unit whole; the reader takes the count, sizes the list by what is left in the stream, then
 * decodes entry by entry. Both directions walk the fields through a cursor, so the order of calls
 * is the format. A failed write ends the run, while a failed read is reported through ok and the
 * module's error message.
 */
#include "BRTL_Atom_TypeDef_binary.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "brtl_stop.h"
#include "brtl_units.h"

namespace BRTL_Atom_TypeDef {

namespace U = brtl::units;

namespace {

using Entry = std::array<unsigned char, bin_atom_entry_bytes>;

// Fills an entry from its first byte on. The cursor moves on without a check, so the fields
// written must add up to no more than bin_atom_entry_bytes. The entry is held by reference and
// must outlive the writer.
class Writer {
 public:
  explicit Writer(Entry& e) : e_(e) {}
  void i32(std::int32_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    // Shifting an unsigned value makes the bytes the same on any host: 258 gives 2, 1, 0, 0.
    for (int b = 0; b < 4; ++b) e_[p_++] = static_cast<unsigned char>((u >> (8 * b)) & 0xffu);
  }
  void f32(float v) {
    std::uint32_t u;
    // The bit pattern is copied, not the value converted, so no digits are lost.
    std::memcpy(&u, &v, 4);
    i32(static_cast<std::int32_t>(u));
  }
  // True is stored with all 32 bits set, which the reader's test of the lowest bit takes as true.
  void logical(bool v) { i32(v ? -1 : 0); }
  template <std::size_t N>
  void text(const brtl::FString<N>& s) {
    // All N characters are written, with neither length nor terminator; the reader needs the same
    // N.
    for (std::size_t i = 0; i < N; ++i) e_[p_++] = static_cast<unsigned char>(s[i]);
  }
  template <std::size_t N>
  void f32s(const std::array<float, N>& a) {
    for (float v : a) f32(v);
  }
  template <std::size_t N>
  void i32s(const std::array<int, N>& a) {
    for (int v : a) i32(v);
  }
  std::size_t pos() const { return p_; }

 private:
  Entry& e_;
  std::size_t p_ = 0;
};

class Reader {
 public:
  explicit Reader(const Entry& e) : e_(e) {}
  std::int32_t i32() {
    std::uint32_t u = 0;
    for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(e_[p_++]) << (8 * b);
    return static_cast<std::int32_t>(u);
  }
  float f32() {
    const std::uint32_t u = static_cast<std::uint32_t>(i32());
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  // Only the lowest bit counts: -1 and 1 read as true, 0 and 2 as false.
  bool logical() { return (i32() & 1) != 0; }
  template <std::size_t N>
  void text(brtl::FString<N>& s) {
    for (std::size_t i = 0; i < N; ++i) s[i] = static_cast<char>(e_[p_++]);
  }
  template <std::size_t N>
  void f32s(std::array<float, N>& a) {
    for (float& v : a) v = f32();
  }
  template <std::size_t N>
  void i32s(std::array<int, N>& a) {
    for (int& v : a) v = i32();
  }
  std::size_t pos() const { return p_; }

 private:
  const Entry& e_;
  std::size_t p_ = 0;
};

[[noreturn]] void write_failed(const std::string& why) {
  U::write_line(U::stderr_unit, " Write_Bin_Atom_List: " + why);
  brtl::stop(1);
}

}  // namespace

// The entry starts zeroed, so bytes that no field covers are written as zeros. A change of order
// or width here must be made in decode_bin_atom too, or every later field shifts.
Entry encode_bin_atom(const ATOM_TYPE& a) {
  Entry e{};
  Writer w(e);
  w.text(a.Label);
  w.text(a.Chem_Symbol);
  w.text(a.Scat_Symbol);
  w.logical(a.Is_Active);
  w.i32(a.Atomic_Number);
  w.i32(a.Site_Mult);
  w.f32s(a.Coords);
  w.f32s(a.Coords_Std);
  w.f32s(a.Coords_Mul);
  w.i32s(a.Coords_Code);
  w.f32(a.Occ);
  w.f32(a.Occ_Std);
  w.f32(a.Occ_Mul);
  w.i32(a.Occ_Code);
  w.f32(a.Biso);
  w.f32(a.Biso_Std);
  w.f32(a.Biso_Mul);
  w.i32(a.Biso_Code);
  w.text(a.Aniso_Kind);
  w.text(a.Thermal_Kind);
  w.f32s(a.Aniso);
  w.f32s(a.Aniso_Std);
  w.f32(a.Uequiv);
  w.f32s(a.Aniso_Mul);
  w.i32s(a.Aniso_Code);
  w.f32(a.Charge);
  w.f32(a.Moment);
  w.i32s(a.Indices);
  w.i32(a.Free_Count);
  w.f32s(a.Free_Values);
  w.f32s(a.Free_Mul);
  w.i32s(a.Free_Code);
  w.text(a.Info);
  return e;
}

void decode_bin_atom(const Entry& e, ATOM_TYPE& a) {
  Reader r(e);
  r.text(a.Label);
  r.text(a.Chem_Symbol);
  r.text(a.Scat_Symbol);
  a.Is_Active = r.logical();
  a.Atomic_Number = r.i32();
  a.Site_Mult = r.i32();
  r.f32s(a.Coords);
  r.f32s(a.Coords_Std);
  r.f32s(a.Coords_Mul);
  r.i32s(a.Coords_Code);
  a.Occ = r.f32();
  a.Occ_Std = r.f32();
  a.Occ_Mul = r.f32();
  a.Occ_Code = r.i32();
  a.Biso = r.f32();
  a.Biso_Std = r.f32();
  a.Biso_Mul = r.f32();
  a.Biso_Code = r.i32();
  r.text(a.Aniso_Kind);
  r.text(a.Thermal_Kind);
  r.f32s(a.Aniso);
  r.f32s(a.Aniso_Std);
  a.Uequiv = r.f32();
  r.f32s(a.Aniso_Mul);
  r.i32s(a.Aniso_Code);
  a.Charge = r.f32();
  a.Moment = r.f32();
  r.i32s(a.Indices);
  a.Free_Count = r.i32();
  r.f32s(a.Free_Values);
  r.f32s(a.Free_Mul);
  r.i32s(a.Free_Code);
  r.text(a.Info);
}

void Write_Bin_Atom_List(const ATOM_LIST_TYPE& list, int unit) {
  // Checked before the first byte goes out, so a mismatch leaves no partial block. The test for a
  // positive count comes first because a negative one would turn huge in the cast; such a count is
  // written alone, without entries.
  if (list.Atom_Count > 0 && static_cast<std::size_t>(list.Atom_Count) > list.Atoms.size())
    write_failed("the atom list counts " + std::to_string(list.Atom_Count) + " atoms but holds " +
                 std::to_string(list.Atoms.size()));
  unsigned char c[4];
  const std::uint32_t u = static_cast<std::uint32_t>(list.Atom_Count);
  for (int b = 0; b < 4; ++b) c[b] = static_cast<unsigned char>((u >> (8 * b)) & 0xffu);
  int rc = U::write_stream(unit, c, 4);
  if (rc != U::io_ok) write_failed("cannot write on unit " + std::to_string(unit));
  for (int i = 0; i < list.Atom_Count; ++i) {
    const Entry e = encode_bin_atom(list.Atoms[static_cast<std::size_t>(i)]);
    rc = U::write_stream(unit, e.data(), e.size());
    if (rc != U::io_ok) write_failed("cannot write on unit " + std::to_string(unit));
  }
}

void Read_Bin_Atom_List(ATOM_LIST_TYPE& list, int unit, bool& ok) {
  ok = true;
  unsigned char c[4];
  if (U::read_stream(unit, c, 4) != U::io_ok) {
    ok = false;
    brtl::set_error(err_atom, err_atom_mess, "Read_Bin_Atom_List: the atom count cannot be read");
    return;
  }
  const std::int32_t n = static_cast<std::int32_t>(std::uint32_t(c[0]) | (std::uint32_t(c[1]) << 8) |
                                                   (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[3]) << 24));
  list.Atom_Count = n;
  // A zero count returns before the array is cleared, so records already in the list stay.
  if (n == 0) return;
  // Emptied first so that the resize below makes fresh records, and an entry that is not reached
  // shows no old data.
  list.Atoms = {};
  if (n < 0) return;
  // Records for at most the entries the rest of the file holds.
  const long long left = U::stream_bytes_left(unit);
  // Rounded up, so a cut last entry still gets a record. With 5 atoms announced and two and a half
  // entries left, held is 3 and the message reports 2 whole ones. An unknown length (negative)
  // counts as nothing held.
  const long long held =
      left < 0 ? 0 : left / static_cast<long long>(bin_atom_entry_bytes) +
                         (left % static_cast<long long>(bin_atom_entry_bytes) != 0 ? 1 : 0);
  int nrec = n;
  if (static_cast<long long>(n) > held) {
    nrec = static_cast<int>(held);
    ok = false;
    brtl::set_error(err_atom, err_atom_mess,
                    "Read_Bin_Atom_List: the block announces " + std::to_string(n) + " atoms, the file holds " +
                        std::to_string(left < 0 ? 0 : left / static_cast<long long>(bin_atom_entry_bytes)));
    list.Atom_Count = nrec;
  }
  try {
    list.Atoms.resize(static_cast<std::size_t>(nrec));
  } catch (const std::bad_alloc&) {
    list.Atoms = {};
    list.Atom_Count = 0;
    ok = false;
    brtl::set_error(err_atom, err_atom_mess, "Read_Bin_Atom_List: no storage for " + std::to_string(n) + " atoms");
    return;
  }
  for (int i = 0; i < nrec; ++i) {
    Entry e{};
    if (U::read_stream(unit, e.data(), e.size()) != U::io_ok) {
      // A shortfall found above keeps its own message. This one serves a block whose count passed
      // that test, such as 3 atoms with two and a half entries left. Atoms decoded so far stay in
      // the list, and Atom_Count is not lowered.
      if (ok)
        brtl::set_error(err_atom, err_atom_mess,
                        "Read_Bin_Atom_List: the block ends inside atom " + std::to_string(i + 1));
      ok = false;
      return;
    }
    decode_bin_atom(e, list.Atoms[static_cast<std::size_t>(i)]);
  }
}

}  // namespace BRTL_Atom_TypeDef
