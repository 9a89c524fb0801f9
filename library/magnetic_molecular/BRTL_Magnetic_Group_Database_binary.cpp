// The binary cache magnetic_data.bin: a header (magic text, version, group
// count), then the tables as little-endian int32 values and fixed-length
// texts in the order of the text data base.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "BRTL_Magnetic_Group_Database_store.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_system.h"
#include "brtl_units.h"

namespace BRTL_Magnetic_Group_Database {

namespace {

using namespace detail;

// Builds the cache image in memory, so that Write_Magnetic_Binary can hand the whole file over in
// one write. The put functions append fields in exactly the order in which the get functions read
// them back through In. Nothing in the image names a field, so a change of order or width on one
// side needs the same change on the other.
class Out {
 public:
  // Shifting out the low byte first makes the bytes independent of the machine's own order: 258
  // becomes 02 01 00 00 and -2 becomes FE FF FF FF.
  void i(int v) {
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    buf.append(reinterpret_cast<const char*>(b), 4);
  }
  template <std::size_t N>
  void ia(const std::array<int, N>& a) {
    for (int v : a) i(v);
  }
  void t(std::string_view s) { buf.append(s); }
  std::string buf;
};

// Reads the image with a failure that sticks: fail() clears ok_ and moves p_ to the end, so each
// later read fails too and gives 0 or a blank text. Callers can therefore read a run of fields and
// test ok() afterwards. It holds bare pointers, so the buffer must outlive it.
class In {
 public:
  In(const unsigned char* p, std::size_t n) : p_(p), end_(p + n) {}
  bool ok() const { return ok_; }
  bool at_end() const { return p_ == end_; }
  int i() {
    if (end_ - p_ < 4) return fail();
    // The top byte is made unsigned before its shift, since a byte of 128 or more moved up 24 bits
    // does not fit a signed int.
    const std::uint32_t u = p_[0] | (p_[1] << 8) | (p_[2] << 16) | (static_cast<std::uint32_t>(p_[3]) << 24);
    p_ += 4;
    return static_cast<int>(u);
  }
  template <std::size_t N>
  void ia(std::array<int, N>& a) {
    for (int& v : a) v = i();
  }
  template <std::size_t N>
  brtl::FString<N> t() {
    if (static_cast<std::size_t>(end_ - p_) < N) return fail(), brtl::FString<N>();
    brtl::FString<N> s(std::string_view(reinterpret_cast<const char*>(p_), N));
    p_ += N;
    return s;
  }
  // A count below 0 or above the limit fails the read and comes back as 0, so a damaged count
  // never drives a loop. With limit 96, 96 passes and 97 fails.
  int count(int limit) {
    const int v = i();
    if (v < 0 || v > limit) return fail();
    return v;
  }
  int fail() {
    ok_ = false;
    p_ = end_;
    return 0;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  bool ok_ = true;
};

// The first indices (op_first, lat_first, site_first, pos_first) are offsets into vectors shared
// by the groups. They are not written: get_desc finds them anew from the vector sizes as it
// appends.
void put_desc(Out& o, const Store& st, const Desc& d) {
  o.i(d.op_count);
  for (int j = 0; j < d.op_count; ++j) {
    const Op& x = st.ops[d.op_first + j];
    o.i(x.point);
    o.ia(x.t);
    o.i(x.den);
    o.i(x.tinv);
  }
  o.i(d.lat_count);
  for (int k = 0; k < d.lat_count; ++k) {
    const Lat& l = st.lats[d.lat_first + k];
    o.ia(l.v);
    o.i(l.den);
  }
  o.i(d.site_count);
  for (int s = 0; s < d.site_count; ++s) {
    const Site& S = st.sites[d.site_first + s];
    o.i(S.pos_count);
    o.i(S.mult);
    o.t(std::string_view(&S.letter, 1));
    for (int p = 0; p < S.pos_count; ++p) {
      const Pos& q = st.pos[S.pos_first + p];
      o.ia(q.off);
      o.i(q.den);
      o.ia(q.coord);
      o.ia(q.moment);
    }
  }
}

// Each first index is taken before the items are appended, so a description's entries form one
// unbroken run: with 192 operators already stored and op_count 8, op_first is 192 and the run ends
// at 199.
void get_desc(In& in, Store& st, Desc& d) {
  d.op_count = in.count(MAX_MAG_OPERATORS);
  d.op_first = static_cast<std::uint32_t>(st.ops.size());
  for (int j = 0; j < d.op_count && in.ok(); ++j) {
    Op x;
    x.point = in.i();
    in.ia(x.t);
    x.den = in.i();
    x.tinv = in.i();
    st.ops.push_back(x);
  }
  d.lat_count = in.count(MAX_MAG_LATTICE);
  d.lat_first = static_cast<std::uint32_t>(st.lats.size());
  for (int k = 0; k < d.lat_count && in.ok(); ++k) {
    Lat l;
    in.ia(l.v);
    l.den = in.i();
    st.lats.push_back(l);
  }
  d.site_count = in.count(MAX_MAG_SITES);
  d.site_first = static_cast<std::uint32_t>(st.sites.size());
  for (int s = 0; s < d.site_count && in.ok(); ++s) {
    Site S;
    S.pos_count = in.count(MAX_SITE_POSITIONS);
    S.mult = in.i();
    S.letter = in.t<1>().view()[0];
    S.pos_first = static_cast<std::uint32_t>(st.pos.size());
    // S is copied into the vector, so its count, letter and pos_first must be set by now.
    st.sites.push_back(S);
    for (int p = 0; p < S.pos_count && in.ok(); ++p) {
      Pos q;
      in.ia(q.off);
      q.den = in.i();
      in.ia(q.coord);
      in.ia(q.moment);
      st.pos.push_back(q);
    }
  }
}

void put_point_ops(Out& o, const PointOp* t, int n) {
  for (int k = 1; k <= n; ++k) {
    o.i(k);
    o.t(t[k - 1].name.view());
    o.t(t[k - 1].xyz.view());
    o.ia(t[k - 1].m);
  }
}

void get_point_ops(In& in, PointOp* t, int n) {
  for (int k = 1; k <= n && in.ok(); ++k) {
    in.i();  // the sequence number
    t[k - 1].name = in.t<8>();
    t[k - 1].xyz = in.t<10>();
    in.ia(t[k - 1].m);
  }
}

std::shared_ptr<Store> decode(const unsigned char* data, std::size_t n) {
  In in(data, n);
  // Testing the length first keeps memcmp inside the buffer. The 16 bytes are the header: 8 of
  // magic text and two int32 values.
  if (n < 16 || std::memcmp(data, mag_binary_magic, 8) != 0) return nullptr;
  in.t<8>();
  if (in.i() != mag_binary_version || in.i() != MAG_GROUP_COUNT) return nullptr;
  auto st = std::make_shared<Store>();
  st->ops.reserve(60000);
  st->lats.reserve(8000);
  st->sites.reserve(20000);
  st->pos.reserve(150000);
  get_point_ops(in, st->nonhex.data(), 48);
  get_point_ops(in, st->hex.data(), 24);
  for (int g = 0; g < MAG_GROUP_COUNT && in.ok(); ++g) {
    Group& G = st->groups[g];
    in.ia(G.bns_parts);
    G.bns_number = in.t<12>();
    G.bns_symbol = in.t<14>();
    in.ia(G.og_parts);
    G.og_number = in.t<12>();
    G.og_symbol = in.t<14>();
    G.type = in.i();
    // The type decides whether a transformation and a second description follow, so a value
    // outside 1 to 4 ends the read here.
    if (G.type < 1 || G.type > 4) in.fail();
    if (G.type == 4) {
      in.ia(G.trf);
      in.ia(G.trf_origin);
      G.trf_den = in.i();
    }
    get_desc(in, *st, G.bns);
    if (G.type == 4) get_desc(in, *st, G.og);
  }
  // Both tests are needed: a failed read also leaves the reader at the end, and a read that
  // succeeds with bytes left over means that the image has another layout.
  if (!in.ok() || !in.at_end()) return nullptr;
  st->ops.shrink_to_fit();
  st->lats.shrink_to_fit();
  st->sites.shrink_to_fit();
  st->pos.shrink_to_fit();
  return st;
}

}  // namespace

bool Write_Magnetic_Binary() {
  namespace fs = std::filesystem;
  if (!g_tables) return false;
  const Store& st = *g_tables;
  Out o;
  // Only a size hint: 16 bytes of header, 4176 for the 72 point operators (58 each: number 4, name
  // 8, xyz 10, matrix 36), then room for the groups.
  o.buf.reserve(16 + 4176 + 14000000);
  o.t(std::string_view(mag_binary_magic, 8));
  o.i(mag_binary_version);
  o.i(MAG_GROUP_COUNT);
  put_point_ops(o, st.nonhex.data(), 48);
  put_point_ops(o, st.hex.data(), 24);
  for (const Group& G : st.groups) {
    o.ia(G.bns_parts);
    o.t(G.bns_number.view());
    o.t(G.bns_symbol.view());
    o.ia(G.og_parts);
    o.t(G.og_number.view());
    o.t(G.og_symbol.view());
    o.i(G.type);
    if (G.type == 4) {
      o.ia(G.trf);
      o.ia(G.trf_origin);
      o.i(G.trf_den);
    }
    put_desc(o, st, G.bns);
    if (G.type == 4) put_desc(o, st, G.og);
  }
  // Written under a temporary name and renamed into place, so that a reader
  // never meets a half-written cache; where the folder cannot be written the
  // cache is simply not made.
  const std::string tmp = std::string(mag_binary_file) + "." + std::to_string(::getpid()) + ".tmp";
  // A folder that cannot be written is not asked (a file that cannot be made
  // would be a fault of the run).
  {
    const fs::path dir = fs::path(tmp).has_parent_path() ? fs::path(tmp).parent_path() : fs::path(".");
    if (::access(dir.c_str(), W_OK) != 0) return false;
  }
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  if (lun < 0) return false;
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.action = brtl::units::Action::Write;
  spec.form = brtl::units::Form::Unformatted;
  spec.access = brtl::units::Access::Stream;
  if (brtl::units::open(lun, tmp, spec) != brtl::units::io_ok) return false;
  const int rc = brtl::units::write_stream(lun, o.buf.data(), o.buf.size());
  brtl::units::close(lun, rc != brtl::units::io_ok);
  if (rc != brtl::units::io_ok) return false;
  return brtl::sys::commit_replacement(tmp, mag_binary_file);
}

bool Read_Magnetic_Binary() {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  std::shared_ptr<Store> st;
  if (lun >= 0) {
    brtl::units::OpenSpec spec;
    spec.status = brtl::units::Status::Old;
    spec.action = brtl::units::Action::Read;
    spec.form = brtl::units::Form::Unformatted;
    spec.access = brtl::units::Access::Stream;
    if (brtl::units::open(lun, mag_binary_file, spec) == brtl::units::io_ok) {
      const long long n = brtl::units::stream_bytes_left(lun);
      // An empty file, or one of 1 GiB or more, is not loaded; st then stays null and the text
      // data base is read.
      if (n > 0 && n < (1LL << 30)) {
        std::string data(static_cast<std::size_t>(n), '\0');
        std::size_t got = 0;
        if (brtl::units::read_stream(lun, data.data(), data.size(), &got) == brtl::units::io_ok &&
            got == data.size())
          st = decode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
      }
      brtl::units::close(lun);
    }
  }
  if (!st) {
    // Not this cache: the tables come from the text data base.
    Read_Magnetic_Data();
    return false;
  }
  if (!mag_tables_allocated) Alloc_Magnetic_Data();
  // Set after Alloc_Magnetic_Data, so that the decoded store is what the tables end up with.
  // decode fills a store of its own, so a refused cache never leaves g_tables half filled.
  g_tables = st;
  return true;
}

}  // namespace BRTL_Magnetic_Group_Database
