// Reading magnetic_data.txt, allocation and release of the tables, and the
// table accessors.
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "BRTL_Magnetic_Group_Database_store.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_env.h"
#include "brtl_error.h"
#include "brtl_units.h"

namespace BRTL_Magnetic_Group_Database {

namespace detail {

// Loads the magnetic group tables from a text data base and answers lookups in them by 1-based
// indices. Read_Magnetic_Data finds the file through ONDREL, parses it into a new Store and points
// g_tables at the result only after the whole text was accepted, so a failed parse leaves the
// former tables in force. The groups hold offsets and counts into flat vectors shared by all
// groups, and the accessors check each index before following them. A lookup that finds nothing,
// or a null g_tables, gives 0 or a default string.
std::shared_ptr<const Store> g_tables;

// One instance serves every call. Its groups have type 0 and zero counts, so the accessors find no
// operators, lattice vectors or sites in it.
std::shared_ptr<const Store> empty_store() {
  static const std::shared_ptr<const Store> empty = std::make_shared<Store>();
  return empty;
}

namespace {

// Entry-wise free-format reader: every entry starts on a new line, takes as
// many lines as its values need, and the rest of its last line is skipped.
class EntryReader {
 public:
  // Only pointers into the text are kept, so the string must outlive the reader and stay
  // unmodified while it is used.
  explicit EntryReader(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Failure is sticky: once an error is set, integer() gives 0 and text() a default string without
  // moving on. Callers can therefore read a whole entry and test afterwards.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  int line() const { return line_; }

  // Clearing had_value_ makes a comma before the entry's first value an empty value. The kind
  // pointer is stored, not its text, so it must stay valid until the next begin().
  void begin(const char* kind, int group = 0) {
    kind_ = kind;
    group_ = group;
    had_value_ = false;
  }

  // Skips what is left of the entry's last line.
  void end() {
    // An entry that read no values still uses up a line here; a list with count 0 thus needs its
    // own line in the file.
    if (failed()) return;
    while (p_ < end_ && *p_ != '\n') ++p_;
    if (p_ < end_) {
      ++p_;
      ++line_;
    } else if (!at_eof_) {
      // A last line without a newline may close one entry. A second end() at the same place means
      // that entries are lacking, and fails.
      at_eof_ = true;
    } else {
      fail("the file ends early");
    }
  }

  int integer() {
    if (!next_value()) return 0;
    const char* s = p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    const char* e = p_;
    // The value must stop at a separator: "12.5" halts at the point and is refused instead of
    // being read as 12.
    if (!is_sep_or_end()) return bad("an integer", s);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over. A sign
    // alone leaves no digits and is refused below.
    const char* digits = (*s == '+') ? s + 1 : s;
    int v = 0;
    auto r = std::from_chars(digits, e, v);
    if (r.ec == std::errc::result_out_of_range) {
      fail("integer out of range in " + what());
      return 0;
    }
    if (r.ec != std::errc() || r.ptr != e) return bad("an integer", s);
    return v;
  }

  template <std::size_t N>
  brtl::FString<N> text() {
    if (!next_value()) return {};
    std::string v;
    // next_value() returned true, so p_ stands on a real character and may be read. Quotes let a
    // text hold blanks and commas; a doubled quote stands for one, so 'a''b' gives a'b.
    if (*p_ == '"' || *p_ == '\'') {
      const char q = *p_++;
      for (;;) {
        if (p_ >= end_ || *p_ == '\n' || *p_ == '\r') {
          fail("unclosed quoted text in " + what());
          return {};
        }
        if (*p_ == q) {
          if (p_ + 1 < end_ && p_[1] == q) {
            v += q;
            p_ += 2;
            continue;
          }
          ++p_;
          break;
        }
        v += *p_++;
      }
      // A closing quote must be followed by a separator or the end, otherwise 'ab'cd would
      // silently split into two values.
      if (!is_sep_or_end()) {
        fail("unexpected character after a quoted text in " + what());
        return {};
      }
    } else {
      while (!is_sep_or_end()) v += *p_++;
    }
    return brtl::FString<N>(v);
  }

  // A count read from the file, checked against its limit before use.
  int count(int limit, const char* name) {
    const int v = integer();
    // After a failed read the count is 0, so the caller's loop over that many items does not run.
    if (failed()) return 0;
    if (v < 0 || v > limit) {
      fail(std::string(name) + " " + std::to_string(v) + " outside 0.." + std::to_string(limit));
      return 0;
    }
    return v;
  }

  void fail(const std::string& what) {
    // The first message wins, since later failures are mere consequences. parse_text cuts this
    // prefix off at the first ": ", so no earlier ": " may be put into it.
    if (error_.empty()) error_ = "magnetic_data.txt, line " + std::to_string(line_) + ": " + what;
  }

 private:
  // Carriage return counts as a blank, which lets files with CR LF line ends read like those with
  // LF alone.
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  bool is_sep_or_end() const { return p_ >= end_ || is_blank(*p_) || *p_ == ',' || *p_ == '\n'; }

  // Moves to the start of the next value, across line ends.
  bool next_value() {
    if (failed()) return false;
    // The flag lives across line ends, so one comma may separate two values even when a newline
    // lies between them. In "1,,2" the second comma finds it set and is reported as an empty
    // value.
    bool comma = false;
    for (;;) {
      while (p_ < end_ && is_blank(*p_)) ++p_;
      if (p_ >= end_) {
        fail("the file ends early, in " + what());
        return false;
      }
      if (*p_ == '\n') {
        ++p_;
        ++line_;
        continue;
      }
      if (*p_ == ',') {
        if (comma || !had_value_) {
          fail("empty value in " + what());
          return false;
        }
        comma = true;
        ++p_;
        continue;
      }
      break;
    }
    had_value_ = true;
    return true;
  }

  int bad(const char* expected, const char* start) {
    // The quoted sample stops at a separator or after 20 characters, which keeps the message short
    // when the file holds a long run of other data.
    const char* e = start;
    while (e < end_ && !is_blank(*e) && *e != ',' && *e != '\n' && e - start < 20) ++e;
    fail(std::string("expected ") + expected + " in " + what() + ", found \"" + std::string(start, e) + "\"");
    return 0;
  }

  const char* p_;
  const char* end_;
  int line_ = 1;
  bool at_eof_ = false;
  bool had_value_ = false;
  std::string what() const {
    // Group 0 stands for entries outside the groups, such as the point operators, and leaves the
    // group number out of the message.
    return group_ ? std::string(kind_) + " of group " + std::to_string(group_) : std::string(kind_);
  }

  const char* kind_ = "";
  int group_ = 0;
  std::string error_;
};

// Each entry carries its own sequence number, which must equal its 1-based place in the table
// because the index is the position in the array.
void read_point_ops(EntryReader& r, PointOp* t, int n, const char* numbering_error, bool& numbering) {
  for (int k = 1; k <= n && !r.failed(); ++k) {
    r.begin("a point operator");
    const int seq = r.integer();
    t[k - 1].name = r.text<8>();
    t[k - 1].xyz = r.text<10>();
    for (int& x : t[k - 1].m) x = r.integer();
    r.end();
    // The number is compared only after a sound read. A failed one may have left seq at 0, and
    // would otherwise be flagged as a numbering error and lose its line number in parse_text.
    if (!r.failed() && seq != k) {
      numbering = true;
      r.fail(numbering_error);
    }
  }
}

// Appends one description to the vectors common to all groups and records in d where its part
// starts. Offsets are stored because the vectors may move their elements when they grow.
void read_description(EntryReader& r, Store& st, Desc& d, int g) {
  r.begin("the operator count", g);
  d.op_count = r.count(MAX_MAG_OPERATORS, "operator count");
  r.end();
  d.op_first = static_cast<std::uint32_t>(st.ops.size());
  r.begin("the operators", g);
  // All operators of the group form a single entry and may run over several lines, so begin() and
  // end() stand outside the loop. On failure a half-filled one may be added, but parse_text then
  // drops the whole store.
  for (int j = 0; j < d.op_count && !r.failed(); ++j) {
    Op o;
    o.point = r.integer();
    for (int& x : o.t) x = r.integer();
    o.den = r.integer();
    o.tinv = r.integer();
    st.ops.push_back(o);
  }
  r.end();
  r.begin("the lattice-vector count", g);
  d.lat_count = r.count(MAX_MAG_LATTICE, "lattice-vector count");
  r.end();
  d.lat_first = static_cast<std::uint32_t>(st.lats.size());
  r.begin("the lattice vectors", g);
  for (int k = 0; k < d.lat_count && !r.failed(); ++k) {
    Lat l;
    for (int& x : l.v) x = r.integer();
    l.den = r.integer();
    st.lats.push_back(l);
  }
  r.end();
  r.begin("the site count", g);
  d.site_count = r.count(MAX_MAG_SITES, "site count");
  r.end();
  d.site_first = static_cast<std::uint32_t>(st.sites.size());
  for (int s = 0; s < d.site_count && !r.failed(); ++s) {
    Site site;
    r.begin("a Wyckoff site", g);
    site.pos_count = r.count(MAX_SITE_POSITIONS, "position count");
    site.mult = r.integer();
    site.letter = r.text<1>().view()[0];
    r.end();
    // Both the position count and this offset must be set before push_back, which stores a copy;
    // the positions that follow are appended from this index on.
    site.pos_first = static_cast<std::uint32_t>(st.pos.size());
    st.sites.push_back(site);
    for (int p = 0; p < site.pos_count && !r.failed(); ++p) {
      Pos q;
      // Unlike operators and lattice vectors, each position is an entry of its own and has to
      // start on a new line.
      r.begin("a Wyckoff position", g);
      for (int& x : q.off) x = r.integer();
      q.den = r.integer();
      for (int& x : q.coord) x = r.integer();
      for (int& x : q.moment) x = r.integer();
      r.end();
      st.pos.push_back(q);
    }
  }
}

}  // namespace

// Builds a fresh store and hands it over only when everything was read. The sequence is fixed: 48
// nonhexagonal operators, 24 hexagonal ones, then the groups in order, so one misplaced entry
// shifts all that follow.
std::shared_ptr<Store> parse_text(const std::string& text, std::string& message) {
  ++text_parse_count;
  auto st = std::make_shared<Store>();
  // The reserved sizes only spare reallocations; they are not limits, and the excess is offered
  // back by shrink_to_fit after the last group.
  st->ops.reserve(60000);
  st->lats.reserve(8000);
  st->sites.reserve(20000);
  st->pos.reserve(150000);
  EntryReader r(text);
  bool numbering = false;
  read_point_ops(r, st->nonhex.data(), 48, "Error in numbering of nonhexagonal point operators", numbering);
  if (!r.failed()) read_point_ops(r, st->hex.data(), 24, "Error in numbering of hexagonal point operators", numbering);
  for (int g = 1; g <= MAG_GROUP_COUNT && !r.failed(); ++g) {
    Group& G = st->groups[g - 1];
        r.begin("the identification", g);
    for (int& x : G.bns_parts) x = r.integer();
    G.bns_number = r.text<12>();
    G.bns_symbol = r.text<14>();
    for (int& x : G.og_parts) x = r.integer();
    G.og_number = r.text<12>();
    G.og_symbol = r.text<14>();
    r.end();
    r.begin("the type", g);
    G.type = r.integer();
    // The type decides which entries come next, so a wrong one must stop the reading here. Type 4
    // adds a transformation and a second description; types 1 to 3 go straight to the single BNS
    // description.
    if (!r.failed() && (G.type < 1 || G.type > 4))
      r.fail("magnetic group type " + std::to_string(G.type) + " outside 1..4");
    r.end();
    if (G.type == 4) {
      r.begin("the OG-BNS transformation", g);
      for (int& x : G.trf) x = r.integer();
      for (int& x : G.trf_origin) x = r.integer();
      G.trf_den = r.integer();
      r.end();
    }
    read_description(r, *st, G.bns, g);
    if (G.type == 4) read_description(r, *st, G.og, g);
  }
  if (r.failed()) {
    // The numbering messages are the reader's own; all others name the line.
    message = numbering ? r.error().substr(r.error().find(": ") + 2) : r.error();
    return nullptr;
  }
  st->ops.shrink_to_fit();
  st->lats.shrink_to_fit();
  st->sites.shrink_to_fit();
  st->pos.shrink_to_fit();
  return st;
}

namespace {

// The parsed file of this process, reused while the file is unchanged.
struct Parsed {
  std::string path;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type mtime{};
  std::shared_ptr<const Store> store;
};

Parsed& parsed() {
  static Parsed p;
  return p;
}

}  // namespace

}  // namespace detail

using detail::g_tables;

void Alloc_Magnetic_Data() {
  // A repeated call leaves loaded tables alone instead of replacing them with the empty store.
  if (mag_tables_allocated) return;
  if (!g_tables) g_tables = detail::empty_store();
  mag_tables_allocated = true;
}

void Dealloc_Magnetic_Data() {
  if (!mag_tables_allocated) return;
  // Only this reference is dropped. The parsed copy keeps its own, so a later Read_Magnetic_Data
  // can restore the tables without parsing while the file is unchanged.
  g_tables.reset();
  mag_tables_allocated = false;
}

void Read_Magnetic_Data() {
  namespace fs = std::filesystem;
  err_magdata = false;
  err_magdata_mess = "";
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  const std::optional<std::string> env = brtl::env::get("ONDREL");
  suite_folder = env ? *env : std::string();
  // A value of blanks only counts as undefined. Passing this test also means that env holds a
  // value and that the trimmed folder has a last character, on which the lines below rely.
  if (suite_folder.len_trim() == 0) {
    err_magdata = true;
    err_magdata_mess = std::string(" => The ONDREL environment variable is not defined! ") + "\r\n" +
                       "    This is needed for localizing the data base: magnetic_data.txt" + "\r\n" +
                       "    that should be within the %ONDREL%/Databases directory";
    return;
  }
  // The folder value is kept whole (a name may be longer than 512 characters
  // only through the environment; it is used as given).
  std::string dir = env->substr(0, brtl::len_trim(*env));
  const char sep = static_cast<char>(fs::path::preferred_separator);
  // A separator is added only when none is there: "/data" and "/data/" both lead to
  // "/data/Databases/magnetic_data.txt" where the preferred separator is a slash.
  if (dir.back() != sep && dir.back() != '/' && dir.back() != '\\') dir += sep;
  const std::string file = dir + "Databases" + sep + "magnetic_data.txt";
  mag_database_file = file;

  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Old;
  spec.action = brtl::units::Action::Read;
  spec.form = brtl::units::Form::Unformatted;
  spec.access = brtl::units::Access::Stream;
  // The unit serves to find out whether the file can be opened. It is closed again on both paths
  // below, and the content is read by name through read_text_file.
  if (lun < 0 || brtl::units::open(lun, file, spec) != brtl::units::io_ok) {
    err_magdata = true;
    // A FIFO, a folder or a link that loops in its place is told as such.
    const std::string why = brtl::units::input_refusal(file);
    err_magdata_mess = why.empty() ? "     Error opening the data base: " + file : "     " + why;
    return;
  }
  // From here on the tables count as allocated even if reading fails; with nothing loaded before,
  // the accessors then see the empty store.
  if (!mag_tables_allocated) Alloc_Magnetic_Data();

  std::error_code ec;
  const std::string native = brtl::units::native_path(file);
  const auto size = fs::file_size(native, ec);
  const auto mtime = fs::last_write_time(native, ec);
  detail::Parsed& P = detail::parsed();
  // The cached store is reused only if path, size and time all agree with those of the last
  // successful parse, and text_parse_count then stays as it was.
  if (P.store && !ec && P.path == native && P.size == size && P.mtime == mtime) {
    brtl::units::close(lun);
    g_tables = P.store;
    return;
  }
  brtl::units::close(lun);
  // Read as the text it is: a NUL byte or zeros at its end refuse it
  // (gigabytes of zeros after the tables are not read).
  std::string fault;
  const std::optional<std::string> text = brtl::units::read_text_file(file, 0, &fault);
  if (!text) {
    err_magdata = true;
    err_magdata_mess = "     " + (fault.empty() ? "Error reading the data base: " + file : fault);
    return;
  }
  std::string message;
  std::shared_ptr<detail::Store> st = detail::parse_text(*text, message);
  // Neither g_tables nor the cached parse has been touched yet, so both keep their former content
  // after an error.
  if (!st) {
    err_magdata = true;
    err_magdata_mess = message;
    return;
  }
  P.path = native;
  P.size = ec ? 0 : size;
  P.mtime = mtime;
  // With no usable file status the store is not cached, so the next call parses again; g_tables
  // receives it all the same.
  P.store = ec ? nullptr : st;
  g_tables = st;
}

// Counts vector capacities, not sizes. The empty store is not 0 bytes either, as its group vector
// has full length.
std::size_t mag_tables_bytes() { return g_tables ? g_tables->bytes() : 0; }

// ---------------------------------------------------------------------------
// Accessors.

namespace {

using detail::Desc;
using detail::Group;

const detail::PointOp* point_op(bool hex, int k) {
  if (!g_tables) return nullptr;
  if (hex) return (k >= 1 && k <= 24) ? &g_tables->hex[k - 1] : nullptr;
  return (k >= 1 && k <= 48) ? &g_tables->nonhex[k - 1] : nullptr;
}

// Matrices are stored by columns: element (2, 3) is at (3 - 1) * 3 + (2 - 1) = 7. Indices outside
// 1..3 give 0.
int elem(const std::array<int, 9>& m, int i, int j) {
  return (i >= 1 && i <= 3 && j >= 1 && j <= 3) ? m[(j - 1) * 3 + (i - 1)] : 0;
}

int comp(const std::array<int, 3>& v, int i) { return (i >= 1 && i <= 3) ? v[i - 1] : 0; }

const Group* grp(int g) {
  if (!g_tables || g < 1 || g > MAG_GROUP_COUNT) return nullptr;
  return &g_tables->groups[g - 1];
}

// Only type 4 groups have an OG description of their own. For the others the OG request gives
// null, and the og_ accessors built on it return 0.
const Desc* desc(int g, bool og) {
  const Group* G = grp(g);
  if (!G) return nullptr;
  if (og) return G->type == 4 ? &G->og : nullptr;
  return &G->bns;
}

// Picks the OG description for type 4 and the BNS one otherwise. The operator and site counts,
// multiplicities and letters come from here, whereas the bns_ accessors check their indices
// against the BNS description itself.
const Desc* shared_desc(int g) {
  const Group* G = grp(g);
  if (!G) return nullptr;
  return G->type == 4 ? &G->og : &G->bns;
}

const detail::Op* op(int j, int g, bool og) {
  const Desc* d = desc(g, og);
  if (!d || j < 1 || j > d->op_count) return nullptr;
  // j is checked against this group's own count first, since the vector goes on with the data of
  // other descriptions. With op_first 100, operator 3 is ops[102].
  return &g_tables->ops[d->op_first + j - 1];
}

const detail::Lat* lat(int k, int g, bool og) {
  const Desc* d = desc(g, og);
  if (!d || k < 1 || k > d->lat_count) return nullptr;
  return &g_tables->lats[d->lat_first + k - 1];
}

const detail::Site* site(int s, const Desc* d) {
  if (!d || s < 1 || s > d->site_count) return nullptr;
  return &g_tables->sites[d->site_first + s - 1];
}

// Resolves group, description, site and position in turn; a null from any step passes through to
// the caller.
const detail::Pos* pos(int p, int s, int g, bool og) {
  const detail::Site* S = site(s, desc(g, og));
  if (!S || p < 1 || p > S->pos_count) return nullptr;
  return &g_tables->pos[S->pos_first + p - 1];
}

}  // namespace

brtl::FString<8> nonhex_op_name(int k) { auto* o = point_op(false, k); return o ? o->name : brtl::FString<8>(); }
brtl::FString<10> nonhex_op_xyz(int k) { auto* o = point_op(false, k); return o ? o->xyz : brtl::FString<10>(); }
int nonhex_op_matrix(int i, int j, int k) { auto* o = point_op(false, k); return o ? elem(o->m, i, j) : 0; }
brtl::FString<8> hex_op_name(int k) { auto* o = point_op(true, k); return o ? o->name : brtl::FString<8>(); }
brtl::FString<10> hex_op_xyz(int k) { auto* o = point_op(true, k); return o ? o->xyz : brtl::FString<10>(); }
int hex_op_matrix(int i, int j, int k) { auto* o = point_op(true, k); return o ? elem(o->m, i, j) : 0; }

// bns_parts has two elements, so the range is tested here; comp() would admit an index of 3.
int bns_number_parts(int i, int g) { auto* G = grp(g); return (G && i >= 1 && i <= 2) ? G->bns_parts[i - 1] : 0; }
brtl::FString<12> bns_number(int g) { auto* G = grp(g); return G ? G->bns_number : brtl::FString<12>(); }
brtl::FString<14> bns_symbol(int g) { auto* G = grp(g); return G ? G->bns_symbol : brtl::FString<14>(); }
int og_number_parts(int i, int g) { auto* G = grp(g); return G ? comp(G->og_parts, i) : 0; }
brtl::FString<12> og_number(int g) { auto* G = grp(g); return G ? G->og_number : brtl::FString<12>(); }
brtl::FString<14> og_symbol(int g) { auto* G = grp(g); return G ? G->og_symbol : brtl::FString<14>(); }
int mag_type(int g) { auto* G = grp(g); return G ? G->type : 0; }
int bns_og_matrix(int i, int j, int g) { auto* G = grp(g); return G ? elem(G->trf, i, j) : 0; }
int bns_og_origin(int i, int g) { auto* G = grp(g); return G ? comp(G->trf_origin, i) : 0; }
// The transformation is read for type 4 only, so this denominator is 0 for other types. Check
// mag_type before dividing by it.
int bns_og_origin_den(int g) { auto* G = grp(g); return G ? G->trf_den : 0; }

int op_count(int g) { auto* d = shared_desc(g); return d ? d->op_count : 0; }
int bns_op_point(int j, int g) { auto* o = op(j, g, false); return o ? o->point : 0; }
int bns_op_trans_num(int i, int j, int g) { auto* o = op(j, g, false); return o ? comp(o->t, i) : 0; }
int bns_op_trans_den(int j, int g) { auto* o = op(j, g, false); return o ? o->den : 0; }
int bns_op_time_inv(int j, int g) { auto* o = op(j, g, false); return o ? o->tinv : 0; }
// Takes the BNS description for every type, unlike op_count and site_count, which switch to OG for
// type 4.
int bns_lattice_count(int g) { auto* d = desc(g, false); return d ? d->lat_count : 0; }
int bns_lattice_num(int i, int k, int g) { auto* l = lat(k, g, false); return l ? comp(l->v, i) : 0; }
int bns_lattice_den(int k, int g) { auto* l = lat(k, g, false); return l ? l->den : 0; }

int site_count(int g) { auto* d = shared_desc(g); return d ? d->site_count : 0; }
int site_position_count(int s, int g) { auto* S = site(s, shared_desc(g)); return S ? S->pos_count : 0; }
int site_multiplicity(int s, int g) { auto* S = site(s, shared_desc(g)); return S ? S->mult : 0; }
brtl::FString<1> site_letter(int s, int g) {
  auto* S = site(s, shared_desc(g));
  return S ? brtl::FString<1>(std::string(1, S->letter)) : brtl::FString<1>();
}
int bns_pos_offset_num(int i, int p, int s, int g) { auto* q = pos(p, s, g, false); return q ? comp(q->off, i) : 0; }
int bns_pos_offset_den(int p, int s, int g) { auto* q = pos(p, s, g, false); return q ? q->den : 0; }
int bns_pos_coord(int i, int j, int p, int s, int g) { auto* q = pos(p, s, g, false); return q ? elem(q->coord, i, j) : 0; }
int bns_pos_moment(int i, int j, int p, int s, int g) { auto* q = pos(p, s, g, false); return q ? elem(q->moment, i, j) : 0; }

// The og_ accessors mirror the bns_ ones with the OG description selected, so they give data for
// type 4 groups only. For types 1 to 3 a 0 means that no separate description exists.
int og_op_point(int j, int g) { auto* o = op(j, g, true); return o ? o->point : 0; }
int og_op_trans_num(int i, int j, int g) { auto* o = op(j, g, true); return o ? comp(o->t, i) : 0; }
int og_op_trans_den(int j, int g) { auto* o = op(j, g, true); return o ? o->den : 0; }
int og_op_time_inv(int j, int g) { auto* o = op(j, g, true); return o ? o->tinv : 0; }
int og_lattice_count(int g) { auto* d = desc(g, true); return d ? d->lat_count : 0; }
int og_lattice_num(int i, int k, int g) { auto* l = lat(k, g, true); return l ? comp(l->v, i) : 0; }
int og_lattice_den(int k, int g) { auto* l = lat(k, g, true); return l ? l->den : 0; }
int og_pos_offset_num(int i, int p, int s, int g) { auto* q = pos(p, s, g, true); return q ? comp(q->off, i) : 0; }
int og_pos_offset_den(int p, int s, int g) { auto* q = pos(p, s, g, true); return q ? q->den : 0; }
int og_pos_coord(int i, int j, int p, int s, int g) { auto* q = pos(p, s, g, true); return q ? elem(q->coord, i, j) : 0; }
int og_pos_moment(int i, int j, int p, int s, int g) { auto* q = pos(p, s, g, true); return q ? elem(q->moment, i, j) : 0; }

}  // namespace BRTL_Magnetic_Group_Database
