/*
 * Stores a space group as a sequence of binary blocks and rebuilds it from them. One helper
 * collects the bytes of a block and writes them in one go, the other walks through a block already
 * read. Nothing in the data names a field, so writer and reader must agree on order, widths and
 * block boundaries. The order is header, two blocks per operator, asymmetric unit, orbit count,
 * then for each orbit its point count, representative and points. The reader checks upper limits
 * of counts before using them and reports failure through a flag.
 */
#include "BRTL_Crystallographic_Symmetry_binary.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "brtl_units.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

// Buffer for one block. Fields are appended in call order, and flush ends the block.
class Out {
 public:
  void i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Shifting puts the lowest byte first whatever the byte order of the machine: 258 becomes 2,
    // 1, 0, 0.
    for (int k = 0; k < 4; ++k) b_.push_back(static_cast<unsigned char>((u >> (8 * k)) & 0xFFu));
  }
  void f32(float v) { i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
  // True is written as -1, that is with all bits set; the reader takes any nonzero value as true.
  void logical(bool v) { i32(v ? -1 : 0); }
  template <std::size_t N>
  void text(const brtl::FString<N>& t) {
    for (std::size_t k = 0; k < N; ++k) b_.push_back(static_cast<unsigned char>(t[k]));
  }
  // A symbol in a field of W characters of the record.  One longer than
  // the field is written blank, never cut (a reader would rebuild another
  // group from the cut text): the operators of the record carry the group.
  template <std::size_t W, std::size_t N>
  void text_in(const brtl::FString<N>& t) {
    const bool fits = t.len_trim() <= W;
    for (std::size_t k = 0; k < W; ++k) b_.push_back(static_cast<unsigned char>(fits && k < N ? t[k] : ' '));
  }
  int flush(int unit) {
    const int st = brtl::units::write_block(unit, b_.data(), b_.size());
    // Emptied even when the write failed, so that the next block never starts with old bytes.
    b_.clear();
    return st;
  }

 private:
  std::vector<unsigned char> b_;
};

// Cursor over a block owned by the caller, which must outlive this object and stay unchanged
// meanwhile. Reads are not checked against the end, so the block length has to be verified before
// the first read.
class In {
 public:
  explicit In(const std::vector<unsigned char>& b) : b_(b) {}
  std::int32_t i32() {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(b_[p_ + static_cast<std::size_t>(k)]) << (8 * k);
    p_ += 4;
    return static_cast<std::int32_t>(u);
  }
  float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(i32())); }
  bool logical() { return i32() != 0; }
  template <std::size_t N>
  void text(brtl::FString<N>& t) {
    for (std::size_t k = 0; k < N; ++k) t[k] = static_cast<char>(b_[p_ + k]);
    p_ += N;
  }
  template <std::size_t W, std::size_t N>
  void text_in(brtl::FString<N>& t) {
    // W is the width in the block and N the width in memory. Missing characters become blanks,
    // surplus ones are skipped, and the position moves by W in either case.
    for (std::size_t k = 0; k < N; ++k) t[k] = k < W ? static_cast<char>(b_[p_ + k]) : ' ';
    p_ += W;
  }

 private:
  const std::vector<unsigned char>& b_;
  std::size_t p_ = 0;
};

bool sane_translation(const Vec3f& t) {
  // Written as a negated comparison so that a NaN, for which every ordered comparison is false, is
  // rejected too.
  for (float x : t)
    if (!(std::fabs(x) <= max_operator_translation)) return false;
  return true;
}

}  // namespace

// Returns the first nonzero status. Writing goes on after a failure, and later errors do not
// replace the first one.
int write_bin_spacegroup(const SPACE_GROUP_TYPE& G, int unit) {
  int status = 0;
  auto done = [&](Out& o) {
    const int st = o.flush(unit);
    if (status == 0) status = st;
  };
  Out o;
  o.i32(G.Number);
  o.text_in<bin_hm_width>(G.HM_Symbol);
  o.text_in<bin_hall_width>(G.Hall_Symbol);
  o.text(G.Crystal_System);
  o.text(G.Laue_Class);
  o.text(G.Point_Group);
  o.text(G.Setting_Choice);
  o.text(G.Setting_Type);
  o.logical(G.Hexa_Flag);
  o.text(G.Lattice_Type);
  o.text(G.Lattice_Symbol);
  o.i32(G.Num_Lattice);
  for (int L = 0; L < G.Num_Lattice; ++L) {
    // A vector absent from the list is written as zeros, so the header length still matches the
    // count written just before.
    const Vec3f v = static_cast<std::size_t>(L) < G.Latt_trans.size() ? G.Latt_trans[static_cast<std::size_t>(L)] : Vec3f{};
    for (float x : v) o.f32(x);
  }
  o.text(G.Bravais);
  o.text(G.Centre_Info);
  o.i32(G.Centred);
  for (float x : G.Centre_Coord) o.f32(x);
  o.i32(G.Num_Ops);
  o.i32(G.Multiplicity);
  o.i32(G.Num_Generators);
  done(o);
  for (int i = 0; i < G.Multiplicity; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const SYM_OPER_TYPE op = k < G.SymOp.size() ? G.SymOp[k] : SYM_OPER_TYPE{};
    // The rotation goes out column by column, nine integers and three floats making the 48 bytes
    // that the reader asks for.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) o.i32(op.Rot[r][c]);
    for (float x : op.Tr) o.f32(x);
    done(o);
    o.text(k < G.SymopSymb.size() ? G.SymopSymb[k] : brtl::FString<50>());
    done(o);
  }
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 3; ++i) o.f32(G.Asym_Unit[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);
  done(o);
  o.i32(G.Wyckoff.Num_Orbits);
  done(o);
  for (int j = 0; j < std::min(G.Wyckoff.Num_Orbits, 26); ++j) {
    const auto& orb = G.Wyckoff.Orbit[static_cast<std::size_t>(j)];
    o.i32(orb.Num_Points);
    done(o);
    o.text(orb.Representative);
    done(o);
    for (int p = 0; p < std::min(orb.Num_Points, 48); ++p) {
      o.text(orb.Orbit[static_cast<std::size_t>(p)]);
      done(o);
    }
  }
  return status;
}

// G is reset first and filled as blocks arrive. After a failure it holds whatever was read up to
// that point, so callers must test ok before using it.
void read_bin_spacegroup(SPACE_GROUP_TYPE& G, int unit, bool& ok) {
  G = SPACE_GROUP_TYPE{};
  ok = true;
  std::vector<unsigned char> rec;
  // Fetches a block of exactly the given size into rec. It clears ok itself on failure, so callers
  // just return.
  auto next = [&](std::size_t size) {
    if (brtl::units::read_block(unit, rec, size, size) != brtl::units::io_ok || rec.size() != size) {
      ok = false;
      return false;
    }
    return true;
  };
  // Header: its size depends on Num_Lattice, so read it whole first.
  constexpr std::size_t fixed = 327;
  if (brtl::units::stream_bytes_left(unit) >= 0) {
    // A byte stream carries no record length: the header is read up to its
    // lattice count, which gives the length of the rest.
    constexpr std::size_t before_count = 164;
    std::vector<unsigned char> rest;
    if (brtl::units::read_block(unit, rec, before_count + 4, 0) != brtl::units::io_ok) {
      ok = false;
      return;
    }
    std::uint32_t u = 0;
    for (std::size_t k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(rec[before_count + k]) << (8 * k);
    const int nl = static_cast<std::int32_t>(u);
    // The count is limited before it enters the size of the second read, and a negative one is
    // taken as 0. For 4 vectors the rest is 327 - 164 - 4 + 48 = 207 bytes, 375 in total.
    if (nl > max_lattice_points ||
        brtl::units::read_block(unit, rest, fixed - before_count - 4 + 12u * static_cast<std::size_t>(std::max(nl, 0)), 0) !=
            brtl::units::io_ok) {
      ok = false;
      return;
    }
    // Joining the two parts lets streams and records share the parsing below.
    rec.insert(rec.end(), rest.begin(), rest.end());
  } else if (brtl::units::read_record(unit, rec, fixed + 12u * max_lattice_points) != brtl::units::io_ok ||
             rec.size() < fixed) {
    ok = false;
    return;
  }
  {
    In in(rec);
    G.Number = in.i32();
    in.text_in<bin_hm_width>(G.HM_Symbol);
    in.text_in<bin_hall_width>(G.Hall_Symbol);
    in.text(G.Crystal_System);
    in.text(G.Laue_Class);
    in.text(G.Point_Group);
    in.text(G.Setting_Choice);
    in.text(G.Setting_Type);
    G.Hexa_Flag = in.logical();
    in.text(G.Lattice_Type);
    in.text(G.Lattice_Symbol);
    const int nl = in.i32();
    // In the record case this is the first look at the count. The length must fit it exactly,
    // because the loop over the vectors trusts the block to be long enough.
    if (nl > max_lattice_points || rec.size() != fixed + 12u * static_cast<std::size_t>(std::max(nl, 0))) {
      ok = false;
      return;
    }
    G.Num_Lattice = nl;
    G.Latt_trans.assign(static_cast<std::size_t>(std::max(nl, 0)), Vec3f{});
    for (auto& v : G.Latt_trans) {
      for (float& x : v) x = in.f32();
      if (!sane_translation(v)) {
        v = Vec3f{};  // not kept
        ok = false;
        return;
      }
    }
    in.text(G.Bravais);
    in.text(G.Centre_Info);
    G.Centred = in.i32();
    for (float& x : G.Centre_Coord) x = in.f32();
    G.Num_Ops = in.i32();
    G.Multiplicity = in.i32();
    G.Num_Generators = in.i32();
  }
  // Checked before the lists are sized, so a corrupt count cannot cause a huge allocation.
  if (G.Multiplicity > max_bin_multiplicity) {
    ok = false;
    return;
  }
  const auto m = static_cast<std::size_t>(std::max(G.Multiplicity, 0));
  G.SymOp.assign(m, SYM_OPER_TYPE{});
  G.SymopSymb.assign(m, brtl::FString<50>());
  for (std::size_t i = 0; i < m; ++i) {
    if (!next(48)) return;
    In in(rec);
    // Same column-first order as the writer; swapping the loops would transpose each rotation.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) G.SymOp[i].Rot[r][c] = in.i32();
    for (float& x : G.SymOp[i].Tr) x = in.f32();
    // A rotation no crystallographic operation has, or a translation beyond
    // what an operator text may hold, would overflow the integer work of
    // the routines that use the group (multiplication table, Hall symbol).
    if (!crystallographic_rotation(G.SymOp[i].Rot) || !sane_translation(G.SymOp[i].Tr)) {
      G.SymOp[i] = SYM_OPER_TYPE{};  // not kept
      ok = false;
      return;
    }
    if (!next(50)) return;
    In t(rec);
    t.text(G.SymopSymb[i]);
  }
  if (!next(24)) return;
  {
    In in(rec);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 3; ++i) G.Asym_Unit[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] = in.f32();
  }
  if (!next(4)) return;
  const int norb = In(rec).i32();
  // No orbits is a valid end of the data: ok stays true and the orbit table keeps its reset state.
  if (norb <= 0) return;
  if (norb > 26) {
    ok = false;
    return;
  }
  G.Wyckoff.Num_Orbits = norb;
  for (int j = 0; j < norb; ++j) {
    auto& orb = G.Wyckoff.Orbit[static_cast<std::size_t>(j)];
    if (!next(4)) return;
    const int np = In(rec).i32();
    // Limited before it controls the loop that fills orb.Orbit. A count of zero is accepted, and
    // the representative is still read because the writer puts it out for each orbit.
    if (np > 48) {
      ok = false;
      return;
    }
    orb.Num_Points = np;
    if (!next(40)) return;
    In(rec).text(orb.Representative);
    for (int p = 0; p < np; ++p) {
      if (!next(40)) return;
      In(rec).text(orb.Orbit[static_cast<std::size_t>(p)]);
    }
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
