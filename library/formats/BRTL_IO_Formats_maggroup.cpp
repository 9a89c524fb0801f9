/*
 * Turns either a group number or symbol, or a block of text lines, into a filled magnetic space
 * group record. Read_Magnetic_Space_Group chooses the layout: the explicit layout is parsed and
 * expanded here, while the other two only extract a group name, a setting and parent data and pass
 * them to Set_Magnetic_Group_From_BNS. That function loads the data base, finds the sequence
 * number, builds the standard setting and, if another setting is asked for, transforms the result.
 * Both routes store the representative operators first and append the copies made by centring
 * after them. Failures are not thrown: they are written to the shared err_form state, which
 * callers have to test after the call.
 */
#include "BRTL_IO_Formats_maggroup.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_magsetting.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_seitz.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "BRTL_Math_General_metric.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace DB = BRTL_Magnetic_Group_Database;
using brtl::Mat3i;
using brtl::Vec3f;

namespace {

// Only records the message and does not leave the caller, so each use needs its own return (or
// false result) to stop the work.
void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

constexpr std::size_t work_length = 132;
// Compared character by character with the trimmed setting, so the same transformation spelt
// differently, for example with inner blanks, still goes through Setting_Change_MagGroup.
constexpr std::string_view standard_setting_text = "a,b,c;0,0,0";

// The first item of a text read as an integer in free format: leading
// blanks skipped, the item runs to a blank or a comma and must be an integer
// as a whole (62.448 and P2_1/c are not).
std::optional<int> read_int_item(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  s.remove_prefix(b);
  s = s.substr(0, s.find_first_of(" ,"));
  // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops quietly at the first character that does not fit, so the end pointer is what
  // rejects a partly numeric item; a value too large for int is reported through ec.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Blank-separated words of a text.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (true) {
    i = s.find_first_not_of(' ', i);
    if (i == std::string_view::npos) break;
    std::size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    w.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

std::string first_word(std::string_view s) {
  auto w = words_of(s);
  return w.empty() ? std::string() : w[0];
}

std::string no_blanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

// For a rotation part the sign tells proper (+1) from improper (-1) operations, which decides how
// a magnetic moment, an axial vector, transforms.
int det3(const Mat3i& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

Mat3i scaled(const Mat3i& a, int f) {
  Mat3i r = a;
  for (auto& row : r)
    for (int& x : row) x *= f;
  return r;
}

bool is_identity(const Mat3i& a) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a[i][j] != (i == j ? 1 : 0)) return false;
  return true;
}

Vec3f reduced(const Vec3f& t) { return BRTL_Math_General::modulo_lat(t); }

Vec3f plus(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// The two parts of an operator symbol: "(x,y,z;u,v,w)" or, in magnetic CIF
// form, "x,y,z mx,my,mz +1".
void split_symbol(const std::string& text, bool cif, std::string& spatial, std::string& moment) {
  if (cif) {
    // The third word, the time inversion, is dropped here; callers that need it take it from the
    // sign argument of symbol_text.
    auto w = words_of(text);
    spatial = w.size() > 0 ? w[0] : "";
    moment = w.size() > 1 ? w[1] : "";
    return;
  }
  const std::size_t semi = text.find(';');
  const std::size_t last = brtl::len_trim(text);
  if (semi == std::string::npos || last == 0) {
    spatial = moment = "";
    return;
  }
  spatial = text.substr(1, semi > 1 ? semi - 1 : 0);
  moment = semi + 1 < last - 1 ? text.substr(semi + 1, last - 1 - (semi + 1)) : "";
}

std::string symbol_text(const Mat3i& rot, const Mat3i& mrot, const Vec3f& tr, bool cif, int* sign = nullptr) {
  // The symbol is written into a blank buffer of fixed size, so the result may carry trailing
  // blanks. For the u,v,w form the option is passed as absent, not as false.
  std::string s(256, ' ');
  CS::get_shubnikov_operator_symbol(rot, mrot, tr, s, cif ? std::optional<bool>(true) : std::nullopt, sign);
  return s;
}

std::string crystal_system_of(int n) {
  // The ranges are sequence numbers of the data base, not space group numbers, and together they
  // cover 1 to 1651 without gaps.
  if (n >= 1 && n <= 7) return "Triclinic";
  if (n >= 8 && n <= 98) return "Monoclinic";
  if (n >= 99 && n <= 660) return "Orthorhombic";
  if (n >= 661 && n <= 1230) return "Tetragonal";
  if (n >= 1231 && n <= 1338) return "Trigonal";
  if (n >= 1339 && n <= 1502) return "Hexagonal";
  if (n >= 1503 && n <= 1651) return "Cubic";
  return "Unknown";
}

// Integer before the first "." of a data-base number text.
int number_head(std::string_view s) {
  // The zero-based index of the dot equals the number of characters before it, which is the
  // inclusive end column sub needs: in "62.448" the dot is at 2, so columns 1 to 2 give 62. Text
  // without a leading integer gives 0.
  auto v = read_int_item(brtl::sub(s, 1, s.find('.') == std::string_view::npos ? s.size() : s.find('.')));
  return v.value_or(0);
}

// Group n of the data base (loaded) in its standard setting.
void build_from_database(int n, std::optional<std::string_view> parent, std::optional<bool> mcif,
                         CS::MAGNETIC_SPACE_GROUP_TYPE& W) {
  // The caller must have loaded the data base and checked n against 1..MAG_GROUP_COUNT; neither is
  // tested again here.
  W = CS::MAGNETIC_SPACE_GROUP_TYPE{};
  const int type = DB::mag_type(n);
  W.Sh_Number = n;
  W.BNS_Number = DB::bns_number(n);
  W.OG_Number = DB::og_number(n);
  W.BNS_Symbol = DB::bns_symbol(n);
  W.OG_Symbol = DB::og_symbol(n);
  W.MagType = type;

  // Magnetic point group: glides read as mirrors, screw subscripts dropped.
  const std::string bns = DB::bns_symbol(n).str();
  if (type >= 1 && type <= 4) {
    const std::size_t last = brtl::len_trim(bns);
    std::string pg;
    // The lattice part is skipped first: three characters such as "P_a" for type 4, otherwise one.
    // "P2_1/c" then becomes "2", two blanks for the subscript, "/" and "m", which no_blanks closes
    // up to "2/m". Primes pass through unchanged.
    for (std::size_t i = type == 4 ? 3 : 1; i < last; ++i) {
      const char c = bns[i];
      if (std::string_view("abcdegn").find(c) != std::string_view::npos) pg += 'm';
      else if (c == '_') {
        pg += "  ";
        ++i;
      } else pg += c;
    }
    if (type == 4) pg += "1'";
    W.MPG_Symbol = no_blanks(pg);
  }

  W.Standard_Setting = true;
  W.mcif = mcif.value_or(false);
  W.m_cell = true;
  W.m_constr = false;
  W.Trn_From_Parent = "";
  W.Trn_To_Standard = standard_setting_text;
  W.Trn_From_Standard = standard_setting_text;

  if (parent) {
    // The parent text is split at blanks, so the symbol itself must contain none. "Pnma 62
    // a,b,c;0,0,0" gives the number 62 and the third word as transformation; in "Pnma a,b,c;0,0,0"
    // the second word is no integer, so the number is 0 and that word is the transformation.
    const std::string work = brtl::pad(brtl::adjustl(*parent), 256);
    const auto w = words_of(work);
    W.Parent_Symbol = w.size() > 0 ? w[0] : "";
    const std::string w1 = w.size() > 1 ? w[1] : "";
    if (auto v = read_int_item(w1)) {
      W.Parent_Num = *v;
      W.Trn_From_Parent = w.size() > 2 ? w[2] : "";
    } else {
      W.Parent_Num = 0;
      W.Trn_From_Parent = w1;
    }
  } else {
    std::string ps;
    // Without a parent text the parent is derived from the group's own symbol. Type 4 uses the OG
    // number and symbol, the other types the BNS ones.
    if (type == 4) {
      W.Parent_Num = number_head(DB::og_number(n).view());
      ps = DB::og_symbol(n).str().substr(0, 14);
      ps.resize(20, ' ');
      // The flag must be read before the next line blanks that position. It marks lattice symbols
      // that are one character longer: "P_2s-1" loses "_2s" and gives "P-1".
      const bool two = ps[2] == '2';
      ps[1] = ps[2] = ' ';
      if (two) ps[3] = ' ';
    } else {
      W.Parent_Num = number_head(DB::bns_number(n).view());
      ps = bns;
      ps.resize(20, ' ');
      // A type 2 symbol ends in 1', and these two characters are not part of the parent symbol:
      // "Pnma1'" gives "Pnma".
      if (type == 2) {
        const std::size_t l = brtl::len_trim(ps);
        for (std::size_t k = l >= 2 ? l - 2 : 0; k < l; ++k) ps[k] = ' ';
      }
    }
    std::replace(ps.begin(), ps.end(), '\'', ' ');
    W.Parent_Symbol = no_blanks(ps);
  }

  W.Crystal_System = crystal_system_of(n);
  W.Lattice_Type = bns.substr(0, type == 4 ? 3 : 1);
  W.Lattice_Symbol = W.Lattice_Type;

  // Lattice: the vectors after the three basis translations.
  W.Num_Lattice = std::max(1, DB::bns_lattice_count(n) - 2);
  W.Latt.assign(static_cast<std::size_t>(W.Num_Lattice), Vec3f{});
  for (int j = 2; j <= W.Num_Lattice; ++j) {
    const int den = DB::bns_lattice_den(j + 2, n);
    for (int i = 1; i <= 3; ++i)
      W.Latt[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)] =
          den != 0 ? static_cast<float>(DB::bns_lattice_num(i, j + 2, n)) / static_cast<float>(den) : 0.0f;
  }

  // Representatives: the positions of the general position of the BNS
  // description.  Their number times the centring count is the group's
  // multiplicity (the general multiplicity of the shared site table is the
  // OG one for a type-4 group).
  int r = 0;
  while (r < DB::MAX_SITE_POSITIONS && DB::bns_pos_offset_den(r + 1, 1, n) != 0) ++r;
  // The scan ended at the first position with a zero offset denominator, so den cannot be zero in
  // the loop below. With r = 4 and Num_Lattice = 2 there are 8 operators: indices 0 to 3 are the
  // representatives and 4 to 7 their centred copies.
  W.Multiplicity = r * W.Num_Lattice;
  const std::size_t m = static_cast<std::size_t>(W.Multiplicity);
  W.SymOp.assign(m, CS::SYM_OPER_TYPE{});
  W.MSymOp.assign(m, CS::MSYM_OPER_TYPE{});
  W.SymopSymb.assign(m, brtl::FString<40>());
  W.MSymopSymb.assign(m, brtl::FString<40>());
  for (int k = 1; k <= r; ++k) {
    auto& op = W.SymOp[static_cast<std::size_t>(k - 1)];
    auto& mop = W.MSymOp[static_cast<std::size_t>(k - 1)];
    const int den = DB::bns_pos_offset_den(k, 1, n);
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        op.Rot[i - 1][j - 1] = DB::bns_pos_coord(i, j, k, 1, n);
        mop.Rot[i - 1][j - 1] = DB::bns_pos_moment(i, j, k, 1, n);
      }
      op.Tr[i - 1] = static_cast<float>(DB::bns_pos_offset_num(i, k, 1, n)) / static_cast<float>(den);
    }
    // A moment transforms with det(R)·R, multiplied by -1 when time is reversed. For the
    // inversion, det is -1 and the product is the unit matrix, so a unit moment matrix means +1
    // and any other matrix means -1.
    mop.Time_Reversal = mop.Rot == scaled(op.Rot, det3(op.Rot) > 0 ? 1 : -1) ? 1.0f : -1.0f;
    std::string s, ms;
    split_symbol(symbol_text(op.Rot, mop.Rot, op.Tr, W.mcif), W.mcif, s, ms);
    W.SymopSymb[static_cast<std::size_t>(k - 1)] = s;
    W.MSymopSymb[static_cast<std::size_t>(k - 1)] = ms;
  }

  // Anti-translations are identity rotations combined with time reversal. Each one found among the
  // representatives reappears with every centring vector, hence the multiplication. Type 2 is left
  // out because there time reversal is a symmetry by itself, without a translation.
  int nanti = 0;
  if (type != 2) {
    for (int k = 0; k < r; ++k)
      if (is_identity(W.SymOp[static_cast<std::size_t>(k)].Rot) && W.MSymOp[static_cast<std::size_t>(k)].Time_Reversal < 0.0f)
        ++nanti;
    if (W.Num_Lattice > 1) nanti *= W.Num_Lattice;
  }

  for (int j = 2; j <= W.Num_Lattice; ++j) {
    for (int k = 1; k <= r; ++k) {
      const std::size_t src = static_cast<std::size_t>(k - 1);
      // Copies are stored block by block, r operators per lattice vector, so the first r entries
      // stay the representatives on which the later inversion search relies.
      const std::size_t dst = static_cast<std::size_t>(k - 1 + (j - 1) * r);
      W.SymOp[dst].Rot = W.SymOp[src].Rot;
      W.SymOp[dst].Tr = reduced(plus(W.SymOp[src].Tr, W.Latt[static_cast<std::size_t>(j - 1)]));
      W.MSymOp[dst] = W.MSymOp[src];
      // Centring changes only the translation, so the moment symbol is copied as it is and the ms
      // split off below is not used.
      W.MSymopSymb[dst] = W.MSymopSymb[src];
      std::string s, ms;
      split_symbol(symbol_text(W.SymOp[dst].Rot, W.MSymOp[dst].Rot, W.SymOp[dst].Tr, false), false, s, ms);
      W.SymopSymb[dst] = s;
    }
  }

  W.Num_ALattice = nanti;
  W.ALatt.clear();
  if (type != 2) {
    // Runs over all m operators, so the centring expansion has to be finished before this point.
    // The final resize keeps the length of ALatt equal to Num_ALattice.
    for (std::size_t k = 0; k < m && static_cast<int>(W.ALatt.size()) < nanti; ++k)
      if (is_identity(W.SymOp[k].Rot) && W.MSymOp[k].Time_Reversal < 0.0f) W.ALatt.push_back(W.SymOp[k].Tr);
  }
  W.ALatt.resize(static_cast<std::size_t>(nanti), Vec3f{});

  W.Centred = 0;
  W.Centre_Coord = {0.0f, 0.0f, 0.0f};
  int kc = 0;
  const Mat3i minus_one = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // An inversion away from the origin sets the code to 1 and the search goes on, because a later
  // representative may be an inversion at the origin, which has precedence and ends the loop with
  // code 2. Inversions combined with time reversal do not count.
  for (int k = 1; k <= r; ++k) {
    const auto& op = W.SymOp[static_cast<std::size_t>(k - 1)];
    if (op.Rot == minus_one && W.MSymOp[static_cast<std::size_t>(k - 1)].Time_Reversal > 0.0f) {
      W.Centred = 1;
      kc = k;
      if (std::abs(op.Tr[0]) + std::abs(op.Tr[1]) + std::abs(op.Tr[2]) < 0.001f) {
        W.Centred = 2;
        break;
      }
    }
  }
  W.Num_Ops = r;
  W.Centre_Info = "Non-Centrosymmetric";
  if (W.Centred == 1) {
    W.Centre_Info = "Centrosymmetric, -1 not @the origin ";
    const auto& t = W.SymOp[static_cast<std::size_t>(kc - 1)].Tr;
    // The operation -x + t leaves the point t/2 fixed: a translation of (0.5,0,0) puts the centre
    // at (0.25,0,0).
    W.Centre_Coord = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
  } else if (W.Centred == 2) {
    W.Centre_Info = "Centrosymmetric, -1@the origin ";
    // Only half the representatives are counted because the inversion supplies the rest. SymOp
    // still holds all r of them, and Multiplicity is unchanged.
    W.Num_Ops = r / 2;
  }
}

}  // namespace

void Set_Magnetic_Group_From_BNS(std::string_view spg_text, std::string_view setting,
                                 CS::MAGNETIC_SPACE_GROUP_TYPE& mgp, std::optional<std::string_view> parent,
                                 std::optional<bool> mcif, std::optional<bool> keep_database,
                                 std::optional<bool> setting_to_standard) {
  // The result is reset before anything can fail, so every early return leaves the default state
  // and no remains of an earlier group.
  mgp = CS::MAGNETIC_SPACE_GROUP_TYPE{};
  init_err_form();
  DB::Alloc_Magnetic_Data();
  DB::Read_Magnetic_Data();
  auto release = [&] {
    // Tests whether the option is present, not its value: an option holding false also keeps the
    // data loaded. Each return after loading must call release first.
    if (!keep_database) DB::Dealloc_Magnetic_Data();
  };
  if (DB::err_magdata) {
    fail(" => The magnetic data base cannot be read: " + DB::err_magdata_mess.tstr());
    release();
    return;
  }

  int n = 0;
  // An integer is taken as the sequence number. Anything else, including a number like 62.448, is
  // compared with the symbols.
  if (auto v = read_int_item(spg_text)) {
    n = *v;
    if (n < 1 || n > DB::MAG_GROUP_COUNT) {
      char num[32];
      std::snprintf(num, sizeof num, "%4d", n);
      fail(std::string(" => The number of the Shubnikov group: ") + num + " is illegal!");
      release();
      return;
    }
  } else {
    // Only trailing blanks are ignored, and case and spelling must match exactly. The lowest
    // sequence number whose BNS or OG symbol matches wins; blank text skips the search and ends in
    // the error below.
    const std::string_view t = brtl::trim_right(spg_text);
    for (int i = 1; i <= DB::MAG_GROUP_COUNT && n == 0 && !t.empty(); ++i)
      if (DB::bns_symbol(i).trimmed() == t || DB::og_symbol(i).trimmed() == t) n = i;
    if (n == 0) {
      fail(" => The BNS symbol: " + std::string(t) + " is illegal! ");
      release();
      return;
    }
  }

  // The standard setting is built in a separate record because Setting_Change_MagGroup reads one
  // group and writes another.
  CS::MAGNETIC_SPACE_GROUP_TYPE W;
  build_from_database(n, parent, mcif, W);
  const std::string_view st = brtl::trim(setting);
  if (!st.empty() && st != standard_setting_text) CS::Setting_Change_MagGroup(setting, W, mgp, setting_to_standard);
  else mgp = std::move(W);
  release();
}

namespace {

// Line i (1-based) of the range, left-adjusted and cut to 132 characters;
// blank outside the lines held.
std::string wline(std::span<const std::string> lines, int i) {
  // Returning blanks instead of failing lets callers look at following lines, such as n_ini + 3,
  // without checking the range themselves.
  if (i < 1 || i > static_cast<int>(lines.size())) return std::string(work_length, ' ');
  return brtl::pad(brtl::adjustl(lines[static_cast<std::size_t>(i - 1)]), work_length);
}

bool has(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }

// Text of `s` from column `from` (1-based) to just before `stop` (the end of
// the line when `stop` is absent, nothing when `need_stop`).
std::string cut(std::string_view s, std::size_t from, std::string_view stop, bool need_stop) {
  // index_of counts columns from 1 and returns 0 when nothing is found. In "ab<--" the arrow is at
  // column 3, so the cut from column 1 ends at column 2 and gives "ab".
  const std::size_t p = brtl::index_of(s, stop);
  if (p == 0) return need_stop ? std::string() : std::string(brtl::sub(s, from, s.size()));
  return std::string(brtl::sub(s, from, p - 1));
}

// Three numbers in free format.
bool read_vector(std::string_view s, Vec3f& v) {
  std::string t(s);
  std::replace(t.begin(), t.end(), ',', ' ');
  auto w = words_of(t);
  // Further words on the line are ignored. Components must be decimal numbers: 0.5 is read, while
  // 1/2 is refused because characters remain after the 1.
  if (w.size() < 3) return false;
  for (int i = 0; i < 3; ++i) {
    const std::string& x = w[static_cast<std::size_t>(i)];
    auto [p, ec] = std::from_chars(x.data() + (x[0] == '+' ? 1 : 0), x.data() + x.size(), v[static_cast<std::size_t>(i)]);
    if (ec != std::errc() || p != x.data() + x.size()) return false;
  }
  return true;
}

void read_explicit_block(std::span<const std::string> lines, int n_ini, int n_end, CS::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                         std::optional<std::string_view> moment_form) {
  // The block is read strictly downwards: title line, optional header lines, the N_Clat line with
  // the counts below it, the vector sections, then the operators. Storage is sized only after the
  // counts have been checked.
  const std::string l0 = wline(lines, n_ini);
  const std::size_t ms = brtl::index_of(l0, "Magnetic Space");
  if (ms == 0) {
    fail(" The Magnetic Space Group symbol is not provided in the PCR file! ");
    return;
  }
  const std::size_t nb = brtl::index_of(l0, "number:");
  mgp.BNS_Symbol = brtl::trim_right(brtl::sub(l0, 1, nb > 0 ? nb - 1 : 0));
  // The number runs from just after the 7 characters of "number:" to the fifth column before the
  // label, leaving out the four characters directly in front of it. The test ms > 4 keeps the
  // unsigned subtraction from wrapping round.
  if (nb > 0 && ms > 4) mgp.BNS_Number = brtl::adjustl(brtl::sub(l0, nb + 7, ms - 5));

  int counts_line = 0;
  for (int i = n_ini + 1; i <= n_end; ++i) {
    const std::string l = wline(lines, i);
    // The offsets added to p are the label lengths (22 here, 19 and 10 below), so the value starts
    // in the column right after the label.
    if (std::size_t p = brtl::index_of(l, "Transform to standard:"))
      mgp.Trn_To_Standard = brtl::adjustl(brtl::sub(l, p + 22, l.size()));
    if (std::size_t p = brtl::index_of(l, "Parent Space Group:")) {
      const std::size_t it = brtl::index_of(l, "IT_number:");
      mgp.Parent_Symbol = brtl::adjustl(brtl::sub(l, p + 19, it > 0 ? it - 1 : l.size()));
      mgp.Parent_Num = it > 0 ? read_int_item(brtl::sub(l, it + 10, l.size())).value_or(0) : 0;
    }
    if (std::size_t p = brtl::index_of(l, "Transform from Parent:"))
      mgp.Trn_From_Parent = brtl::adjustl(brtl::sub(l, p + 22, l.size()));
    // The counts stand on the line after this one. The search ends here, so header lines placed
    // further down are not read.
    if (has(l, "N_Clat")) {
      counts_line = i + 1;
      break;
    }
  }
  // In the order of the file: operators, centring code, centring vectors, anti-centring vectors. A
  // missing or non-integer entry counts as 0, which is an error only for the number of operators.
  int r = 0, c = 0, n = 0, a = 0;
  if (counts_line > 0 && counts_line <= n_end) {
    const auto w = words_of(wline(lines, counts_line));
    std::array<int*, 4> dst = {&r, &c, &n, &a};
    for (std::size_t k = 0; k < 4; ++k) *dst[k] = k < w.size() ? read_int_item(w[k]).value_or(0) : 0;
  }
  if (counts_line == 0 || r <= 0) {
    fail(" The number of symmetry operators is not provided in the PCR file! ");
    return;
  }
  if (c < 0 || c > 2) {
    fail(" Wrong centring code in the PCR file: " + std::to_string(c) + " (0, 1 or 2 expected) ");
    return;
  }
  // Counts beyond what the block's lines can hold are refused before any
  // storage is sized by them.
  const int room = n_end - counts_line;
  if (n < 0 || a < 0 || r > room || n > room || a > room) {
    fail(" Wrong numbers of operators or centring vectors in the PCR file: " + wline(lines, counts_line).substr(0, 60));
    return;
  }

  int next = counts_line + 1;
  std::vector<Vec3f> cvec, avec;
  auto read_vectors = [&](int count, std::string_view label, std::string_view missing, std::vector<Vec3f>& out) {
    int i = next;
    while (i <= n_end && !has(wline(lines, i), label)) ++i;
    if (i > n_end) {
      fail(std::string(missing));
      return false;
    }
    for (int k = 1; k <= count; ++k) {
      Vec3f v{};
      const std::string l = wline(lines, i + k);
      if (i + k > n_end || !read_vector(l, v)) {
        fail(" Error reading a centring vector in line: " + std::string(brtl::trim_right(l)));
        return false;
      }
      out.push_back(v);
    }
    next = i + count + 1;
    return true;
  };
  // The centring section has to come before the anti-centring one: next only moves forward, and
  // the text "Centring vectors" is also contained in "Anti-Centring vectors".
  if (n >= 1 &&
      !read_vectors(n, "Centring vectors", " 'Centring vectors' line is not provided in the PCR file! ", cvec))
    return;
  if (a >= 1 && !read_vectors(a, "Anti-Centring vectors",
                              " 'Anti-Centring vectors' line is not provided in the PCR file! ", avec))
    return;

  // The zero vector is not listed in the file but is counted, and it takes Latt[0].
  mgp.Num_Lattice = n + 1;
  mgp.Latt.assign(1, Vec3f{});
  mgp.Latt.insert(mgp.Latt.end(), cvec.begin(), cvec.end());
  if (a >= 1) {
    mgp.Num_ALattice = a;
    mgp.ALatt = avec;
    mgp.MagType = 4;
  }
  mgp.Num_Ops = r;
  // Centred is used as a factor on the next line, so code 0 is raised to 1. With r = 4, c = 2, n =
  // 1 and a = 1 the multiplicity is 4·2·3 = 24, exactly the number of entries the expansion at the
  // end writes.
  mgp.Centred = c <= 1 ? 1 : c;
  mgp.Multiplicity = r * mgp.Centred * (n + 1 + a);
  const std::size_t m = static_cast<std::size_t>(mgp.Multiplicity);
  mgp.SymOp.assign(m, CS::SYM_OPER_TYPE{});
  mgp.MSymOp.assign(m, CS::MSYM_OPER_TYPE{});
  mgp.SymopSymb.assign(m, brtl::FString<40>());
  mgp.MSymopSymb.assign(m, brtl::FString<40>());

  // Operator lines.
  int form = 0;
  enum class Notation { None, U, MX } notation = Notation::None;
  int k = 0;
  for (int i = next; i <= n_end && k < r; ++i) {
    const std::string raw = wline(lines, i);
    // wline has removed leading blanks, so an indented comment line is recognised too. Blank lines
    // are not skipped: they have too few words and end in an error.
    if (raw[0] == '!') continue;
    const std::string l(brtl::trim_right(raw.substr(0, raw.find('!'))));
    auto w = words_of(l);
    if (form == 0) {
      form = static_cast<int>(w.size());
      if (form < 2 || form > 4) {
        fail(" Error in Shubnikov operator: " + l);
        return;
      }
      if (l.find_first_of("uU") != std::string::npos) notation = Notation::U;
      else if (has(l, "mx") || has(l, "MX")) notation = Notation::MX;
    }
    if (static_cast<int>(w.size()) < form) {
      fail(" Error in Shubnikov operator: " + l);
      return;
    }
    auto& op = mgp.SymOp[static_cast<std::size_t>(k)];
    auto& mop = mgp.MSymOp[static_cast<std::size_t>(k)];
    std::string sym, msym;
    int t = 1;
    auto read_t = [&](const std::string& s) {
      auto v = read_int_item(s);
      if (!v) fail(" Error reading the time inversion in line: " + std::string(brtl::trim(lines[static_cast<std::size_t>(i - 1)])));
      else t = *v;
      return v.has_value();
    };
    if (form == 2) {
      // The last comma separates the time inversion: "-x,y+1/2,-z,-1" gives the symbol
      // "-x,y+1/2,-z" and t = -1. Without a comma the empty text makes read_t fail.
      const std::size_t comma = w[1].rfind(',');
      sym = comma == std::string::npos ? w[1] : w[1].substr(0, comma);
      if (!read_t(comma == std::string::npos ? std::string() : w[1].substr(comma + 1))) return;
    } else {
      sym = w[1];
      msym = w[2];
      if (form == 4 && !read_t(w[3])) return;
    }
    CS::read_xsym(sym, 1, op.Rot, &op.Tr);
    if (notation == Notation::U) {
      int iv = 0;
      CS::read_msymm(msym + ",0.0", mop.Rot, iv);
    } else if (notation == Notation::MX) {
      // Rewrites the moment in the u,v,w letters by dropping each m and renaming the axes:
      // "mx,-my,mz" becomes "u,-v,w".
      std::string u;
      for (char ch : msym) {
        if (ch == 'm' || ch == 'M') continue;
        const char lc = brtl::lower_ascii(ch);
        u += lc == 'x' ? 'u' : lc == 'y' ? 'v' : lc == 'z' ? 'w' : ch;
      }
      int iv = 0;
      CS::read_msymm(u + ",0.0", mop.Rot, iv);
    } else {
      // Only here does t take effect. With either moment notation the matrix comes from the moment
      // symbol, and the time reversal stored below is the sign found by symbol_text.
      mop.Rot = scaled(op.Rot, det3(op.Rot) * t);
    }
    const bool cif = notation == Notation::MX && !moment_form;
    int sign = 1;
    std::string s, ms;
    split_symbol(symbol_text(op.Rot, mop.Rot, op.Tr, cif, &sign), cif, s, ms);
    mop.Time_Reversal = static_cast<float>(sign);
    mgp.mcif = cif;
    mgp.MSymopSymb[static_cast<std::size_t>(k)] = ms;
    // The spatial symbol is kept as typed, while the moment symbol is regenerated from the
    // matrices. Appended operators get both symbols from set_symbols.
    mgp.SymopSymb[static_cast<std::size_t>(k)] = sym;
    ++k;
  }
  if (k < r) {
    fail(" The PCR file holds fewer Shubnikov operators than announced: " + std::to_string(k) + " of " +
         std::to_string(r) + " ");
    return;
  }

  // Expansion: inversion partners, centring vectors, anti-translations.
  auto set_symbols = [&](std::size_t j) {
    // The moment matrix has no translation, so it is written with a zero vector and then converted
    // to the notation chosen by mgp.mcif, which the operator loop must have set already.
    std::string s(40, ' ');
    CS::get_symsymbi(mgp.SymOp[j].Rot, mgp.SymOp[j].Tr, s);
    mgp.SymopSymb[j] = s;
    std::string ms(40, ' ');
    CS::get_symsymbi(mgp.MSymOp[j].Rot, Vec3f{}, ms);
    mgp.MSymopSymb[j] = CS::get_magmatsymb(ms, mgp.mcif);
  };
  // np is the size of the block being copied and next_op the next free place. For r = 4, c = 2, n
  // = 1, a = 1 the order is 0-3 read, 4-7 inverted, 8-15 centred, 16-23 anti-translated.
  std::size_t np = static_cast<std::size_t>(r);
  std::size_t next_op = np;
  if (c == 2) {
    for (std::size_t q = 0; q < np; ++q, ++next_op) {
      mgp.SymOp[next_op].Rot = scaled(mgp.SymOp[q].Rot, -1);
      const Vec3f& t = mgp.SymOp[q].Tr;
      mgp.SymOp[next_op].Tr = reduced({-t[0], -t[1], -t[2]});
      // Inversion leaves an axial moment unchanged: det and rotation both change sign, so det(R)·R
      // and the time reversal stay the same.
      mgp.MSymOp[next_op] = mgp.MSymOp[q];
      set_symbols(next_op);
    }
    // The block doubles only after the loop, so that centring and anti-centring vectors also act
    // on the inverted operators.
    np = 2 * np;
  }
  // Starts at 1 because Latt[0] is the zero vector, whose operators are already stored; ALatt has
  // no such entry and starts at 0.
  for (std::size_t j = 1; j < mgp.Latt.size(); ++j)
    for (std::size_t q = 0; q < np; ++q, ++next_op) {
      mgp.SymOp[next_op].Rot = mgp.SymOp[q].Rot;
      mgp.SymOp[next_op].Tr = reduced(plus(mgp.SymOp[q].Tr, mgp.Latt[j]));
      mgp.MSymOp[next_op] = mgp.MSymOp[q];
      set_symbols(next_op);
    }
  for (std::size_t j = 0; j < mgp.ALatt.size(); ++j)
    for (std::size_t q = 0; q < np; ++q, ++next_op) {
      mgp.SymOp[next_op].Rot = mgp.SymOp[q].Rot;
      mgp.SymOp[next_op].Tr = reduced(plus(mgp.SymOp[q].Tr, mgp.ALatt[j]));
      // An anti-translation reverses time, so the moment matrix and the time reversal both change
      // sign while the rotation stays as it is.
      mgp.MSymOp[next_op].Rot = scaled(mgp.MSymOp[q].Rot, -1);
      mgp.MSymOp[next_op].Time_Reversal = -mgp.MSymOp[q].Time_Reversal;
      set_symbols(next_op);
    }
}

}  // namespace

void Read_Magnetic_Space_Group(std::span<const std::string> lines, int n_ini, int n_end,
                               CS::MAGNETIC_SPACE_GROUP_TYPE& mgp, std::string_view mode,
                               std::optional<std::string_view> moment_form) {
  mgp = CS::MAGNETIC_SPACE_GROUP_TYPE{};
  CS::init_magnetic_space_group_type(mgp);
  n_end = std::min<int>(n_end, static_cast<int>(lines.size()));
  // The mode is compared without regard to case and only by its first 8 characters, the length of
  // "database". A word matching none of the three layouts leaves mgp in its reset state without a
  // message.
  std::string word = brtl::lower(brtl::adjustl(mode)).substr(0, 8);
  word = std::string(brtl::trim_right(word));

  if (word != "database") {
    bool to_standard = false, nonmagnetic = false;
    // The two markers may stand on different lines; the layout changes only once both have been
    // seen.
    for (int i = std::max(n_ini, 1); i <= n_end; ++i) {
      const std::string l = brtl::lower(wline(lines, i));
      to_standard = to_standard || has(l, "transform to standard:");
      nonmagnetic = nonmagnetic || has(l, "<--nonmagnetic");
      if (to_standard && nonmagnetic) {
        word = "database";
        break;
      }
    }
  }

  if (word == "pcr") {
    read_explicit_block(lines, n_ini, n_end, mgp, moment_form);
  } else if (word == "qbf") {
    int found = 0;
    for (int i = 1; i <= n_end && found == 0; ++i)
      if (has(brtl::lower(wline(lines, i)), "shubnikov")) found = i;
    if (found == 0) {
      fail(" Error reading the keyword SHUBNIKOV: the keyword is not found! ");
      return;
    }
    const std::string l = wline(lines, found);
    // Lower-casing keeps the length, so columns found in low are used on l, from which the group
    // and setting are taken with their case intact.
    const std::string low = brtl::lower(l);
    const std::size_t ks = brtl::index_of(low, "shubnikov");
    const std::size_t st = brtl::index_of(low, "setting:");
    std::string group, setting(standard_setting_text);
    if (st > 0) {
      group = brtl::pad(brtl::trim(brtl::sub(l, ks + 9, st - 1)), 40);
      const std::size_t bang = brtl::index_of(l, "!");
      // The setting is read only when a "!" closes it; otherwise the standard setting stays.
      // Without "setting:" the group text stays empty and the lookup reports an illegal symbol.
      if (bang > 0) setting = std::string(brtl::trim(brtl::sub(l, st + 8, bang - 1)));
    }
    const bool cif = moment_form && has(*moment_form, "mx");
    Set_Magnetic_Group_From_BNS(group, setting, mgp, std::nullopt, cif ? std::optional<bool>(true) : std::nullopt,
                                std::nullopt, true);
  } else if (word == "database") {
    // This layout goes by position: group on the first line, transformation to standard on the
    // second, parent on the third, transformation from the parent on the fourth. The first two are
    // required, the others optional.
    const std::string l0 = wline(lines, n_ini);
    if (!has(l0, "Magnetic Space")) {
      fail(" The Magnetic Space Group symbol is not provided in the PCR/QBF file! ");
      return;
    }
    const std::string group = brtl::pad(first_word(l0), 40);
    const std::string l1 = wline(lines, n_ini + 1);
    if (!has(l1, "Transform to standard:")) {
      fail(" The transformation to standard is needed even if it is: a,b,c;0,0,0 ");
      return;
    }
    // Column 23 follows the 22-character label, which starts in column 1 because wline
    // left-adjusts. Up to an arrow the text may contain blanks; without an arrow only its first
    // word is taken.
    std::string setting = has(l1, "<--") ? cut(l1, 23, "<--", true) : first_word(brtl::sub(l1, 23, l1.size()));
    setting = std::string(brtl::trim(setting));
    std::string parent;
    const std::string l2 = wline(lines, n_ini + 2);
    if (has(l2, "Parent space group:") && has(l2, "IT_number:")) {
      const std::size_t it = brtl::index_of(l2, "IT_number:");
      parent = brtl::adjustl(brtl::sub(l2, 20, it - 1));
      // Composes the text that build_from_database splits again, for example "Pnma 62" followed by
      // the transformation from the next line. The number and the transformation are each taken
      // only if "<--" closes them.
      parent = std::string(brtl::trim_right(parent)) + " " + cut(brtl::sub(l2, it + 10, l2.size()), 1, "<--", true);
    }
    const std::string l3 = wline(lines, n_ini + 3);
    if (has(l3, "Transform from Parent:"))
      parent = std::string(brtl::trim_right(parent)) + "  " + cut(l3, 23, "<--", true);
    // When no parent data were found the argument is left out, so that the parent is derived from
    // the data-base symbol instead of being set to blank.
    if (brtl::len_trim(parent) > 0)
      Set_Magnetic_Group_From_BNS(group, setting, mgp, std::string_view(parent), std::nullopt, std::nullopt, true);
    else
      Set_Magnetic_Group_From_BNS(group, setting, mgp, std::nullopt, std::nullopt, std::nullopt, true);
  }
}

}  // namespace BRTL_IO_Formats
