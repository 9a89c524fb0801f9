#include "BRTL_Crystallographic_Symmetry_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_generate.h"
#include "BRTL_Crystallographic_Symmetry_hallgen.h"
#include "BRTL_Crystallographic_Symmetry_hm.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_String_Utilities_words.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_bounds.h"
#include "brtl_format.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

namespace T = BRTL_Symmetry_Tables;

// Module working storage.
std::array<Mat3i, max_work_ops> work_rot;
std::array<Vec3f, max_work_ops> work_tr;

void fail(std::string_view m) { brtl::set_error(err_symm, err_symm_mess, m); }

bool read_int(std::string_view text, int& v) {
  int x = 0;
  if (brtl::fmt::read_list(text, {x}) != brtl::fmt::read_ok) return false;
  v = x;
  return true;
}

// a == b, the first characters compared first: a text whose first
// character is no blank can only equal one with the same first character.
template <std::size_t N>
bool same_text(const brtl::FString<N>& a, const brtl::FString<N>& b) {
  if (b[0] != ' ' && a[0] != b[0]) return false;
  return a == b;
}

bool has_colon(const brtl::FString<12>& s) { return s.view().find(':') != std::string_view::npos; }

int find_hm(std::string_view symbol) {
  const brtl::FString<12> key(symbol.substr(0, std::min<std::size_t>(12, symbol.size())));
  for (std::size_t i = 0; i < T::Spgr_Info.size(); ++i)
    if (same_text(T::Spgr_Info[i].Symbol_HM, key)) return static_cast<int>(i);
  return -1;
}

int find_hall(std::string_view symbol) {
  // A table Hall symbol holds at most 16 characters: a word that goes on
  // past them is none of them ("P 31 2c (0 0 1) 2").
  if (brtl::len_trim(symbol) > 16) return -1;
  const brtl::FString<16> key(symbol.substr(0, std::min<std::size_t>(16, symbol.size())));
  for (std::size_t i = 0; i < T::Spgr_Info.size(); ++i) {
    const auto& h = T::Spgr_Info[i].Symbol_Hall;
    std::size_t c = 0;
    while (c < 16 && brtl::upper_ascii(h[c]) == key[c]) ++c;
    if (c == 16) return static_cast<int>(i);
  }
  return -1;
}

int find_number(int num) {
  for (std::size_t i = 0; i < T::Spgr_Info.size(); ++i)
    if (T::Spgr_Info[i].Group_Number == num) return static_cast<int>(i);
  return -1;
}

// The setting suffix of a symbol or number: the text after its first
// colon, upper case and without blanks (blank when there is no colon).
std::string setting_suffix(std::string_view symbol) {
  const std::size_t k = symbol.find(':');
  if (k == std::string_view::npos) return {};
  return brtl::upper(brtl::trim(symbol.substr(k + 1)));
}

// Whether a Hermann-Mauguin symbol's setting suffix is one a group can
// have (none, ":1", ":2", ":H" or ":R"); otherwise the error names it: a
// suffix left out ("CMCE:3" read as C m c a) named a group the symbol does
// not.
bool setting_named(std::string_view symbol, std::string_view given) {
  if (symbol.find(':') == std::string_view::npos) return true;
  const std::string suffix = setting_suffix(symbol);
  if (suffix.empty() || suffix == "1" || suffix == "2" || suffix == "H" || suffix == "R") return true;
  fail(" Invalid space group symbol '" + brtl::bounds::shown_word(brtl::trim(given)) + "': its setting ':" +
       brtl::bounds::shown_word(suffix) + "' is not a setting of any space group (:1, :2, :H or :R)");
  return false;
}

// The entry of a Hermann-Mauguin symbol with its setting suffix honoured:
// "P N N N:1" and "R 3:R" are entries of their own; ":2" and ":H" name the
// entries the table writes without a suffix ("P N N N", "R 3").  A suffix
// the symbol's group does not have (":1" on P 21/C) gives the entry of the
// symbol before the colon.
int find_hm_setting(std::string_view symbol) {
  const std::size_t k = symbol.find(':');
  if (k == std::string_view::npos) return find_hm(symbol);
  const std::string base(brtl::trim(symbol.substr(0, k)));
  const std::string suffix = setting_suffix(symbol);
  if (suffix == "1" || suffix == "R") {
    const int i = find_hm(base + ":" + suffix);
    if (i >= 0) return i;
  }
  return find_hm(base);
}

// The entry of a number with the setting suffix honoured.  The first entry
// of a number with two origin choices is origin choice 1 (":1"), of a
// rhombohedral group the hexagonal axes ("H"); the second entry is origin
// choice 2 or rhombohedral axes (":R").  No suffix: origin choice 2,
// hexagonal axes.  ":1" and another number give the first entry; ":2" and a
// text that is not a number the second; ":R" the rhombohedral axes and
// ":H" the hexagonal ones.  -1 with the error set when the number has no
// such setting.
int find_number_setting(int num, std::string_view text) {
  const int i = find_number(num);
  const std::size_t ui = static_cast<std::size_t>(i);
  const bool next_same = ui + 1 < T::Spgr_Info.size() && T::Spgr_Info[ui + 1].Group_Number == num;
  const bool origins = next_same && has_colon(T::Spgr_Info[ui].Symbol_HM);
  const bool rhombohedral = next_same && !origins && has_colon(T::Spgr_Info[ui + 1].Symbol_HM);
  const std::string whole(brtl::trim(text));
  if (text.find(':') == std::string_view::npos) return origins ? i + 1 : i;
  const std::string suffix = setting_suffix(text);
  if (suffix == "R") {
    if (rhombohedral) return i + 1;
    fail(" The space group " + std::to_string(num) + " has no rhombohedral setting: " + whole);
    return -1;
  }
  if (suffix == "H") {
    if (!origins) return i;
    fail(" The space group " + std::to_string(num) + " has no hexagonal setting: " + whole);
    return -1;
  }
  int choice = 0;
  if (!read_int(suffix, choice)) choice = 0;
  if (choice != 0 && choice != 2) return i;
  if (origins || rhombohedral) return i + 1;
  fail(" The space group " + std::to_string(num) + " has no second setting choice: " + whole);
  return -1;
}

// Whether `word` is `table` with some of its blanks left out (none, or all
// of them: "P3121", "P 3121" and "P 31 2 1" for the table's "P 31 2 1").  A
// blank of the word must stand where the table has one, so a spaced Hall
// symbol ("P 4 2") is no short form of another symbol ("P 42").
bool blanks_dropped(std::string_view word, std::string_view table) {
  std::size_t w = 0;
  for (const char c : table) {
    if (w < word.size() && word[w] == c) ++w;
    else if (c != ' ') return false;
  }
  return w == word.size();
}

// The entry of a Hermann-Mauguin symbol written without some or all of the
// blanks of the table ("R-3C", "P21/C", "FM-3M"), the setting suffix
// honoured as by find_hm_setting; -1 when no table symbol has that form.
// A form two different table symbols share is refused naming both (-2,
// the error set).
int find_hm_compact(std::string_view symbol) {
  const std::size_t k = symbol.find(':');
  std::string word;
  for (const char c : brtl::trim(symbol.substr(0, k)))
    if (c != ' ' || (!word.empty() && word.back() != ' ')) word += c;
  if (word.empty()) return -1;
  std::string found;
  for (const auto& e : T::Spgr_Info) {
    std::string_view hm = brtl::trim(e.Symbol_HM.view());
    hm = hm.substr(0, hm.find(':'));
    if (hm == found || !blanks_dropped(word, hm)) continue;
    if (!found.empty()) {
      fail(" The space group symbol '" + word + "' is the short form of two symbols of the table, " + found +
           " and " + std::string(hm) + ": give it with its blanks");
      return -2;
    }
    found = hm;
  }
  if (found.empty()) return -1;
  return find_hm_setting(k == std::string_view::npos ? found : found + std::string(symbol.substr(k)));
}

// The spellings of the current tables and of other writers, upper case,
// each read as the symbol it stands for: a screw axis written with an
// underscore or in brackets ("P2_1/C", "P6(3)/MMC": "P21/C", "P63/MMC"),
// and "H" before a trigonal symbol for the R group on hexagonal axes
// ("H -3 M": "R -3 M:H").  `changed` says whether the text was written so.
std::string plain_spelling(std::string_view symbol, bool& changed) {
  changed = false;
  std::string t(brtl::trim(symbol));
  std::string out;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const char c = t[k];
    const bool after_digit = !out.empty() && out.back() >= '1' && out.back() <= '6';
    if (c == '_' && after_digit && k + 1 < t.size() && t[k + 1] >= '1' && t[k + 1] <= '5') {
      changed = true;
      continue;
    }
    if (c == '(' && after_digit && k + 2 < t.size() && t[k + 1] >= '1' && t[k + 1] <= '5' && t[k + 2] == ')') {
      out += t[k + 1];
      k += 2;
      changed = true;
      continue;
    }
    out += c;
  }
  if (out.size() >= 2 && out[0] == 'H' && (out[1] == ' ' || out[1] == '-' || out[1] == '3') &&
      out.find(':') == std::string::npos) {
    out[0] = 'R';
    out += ":H";
    changed = true;
  }
  return out;
}

// Whether table entry i is a group of the rhombohedral lattice.
bool rhombohedral_entry(int i) {
  const int n = T::Spgr_Info[static_cast<std::size_t>(i)].Group_Number;
  return n == 146 || n == 148 || n == 155 || n == 160 || n == 161 || n == 166 || n == 167;
}

// The e-glide symbols of the current tables, each setting of groups 39,
// 41, 64, 67 and 68 written with an e, and the symbol with the glide the e
// stands for in the tables the library's symbols come from.
constexpr std::array<std::array<std::string_view, 2>, 24> e_glide_symbols{{
    {"A E 2 A", "A C 2 A"}, {"A E 2 M", "A C 2 M"}, {"A E A 2", "A B A 2"}, {"A E A A", "A B A A"},
    {"A E A M", "A C A M"}, {"A E M 2", "A B M 2"}, {"A E M A", "A B M A"}, {"A E M M", "A B M M"},
    {"B 2 E B", "B 2 C B"}, {"B 2 E M", "B 2 C M"}, {"B B E 2", "B B A 2"}, {"B B E B", "B B C B"},
    {"B B E M", "B B C M"}, {"B M E 2", "B M A 2"}, {"B M E B", "B M A B"}, {"B M E M", "B M C M"},
    {"C 2 C E", "C 2 C B"}, {"C 2 M E", "C 2 M B"}, {"C C 2 E", "C C 2 A"}, {"C C C E", "C C C A"},
    {"C C M E", "C C M B"}, {"C M 2 E", "C M 2 A"}, {"C M C E", "C M C A"}, {"C M M E", "C M M A"},
}};

// The entry of a symbol written with an e-glide ("C M C E", "CCCE:1",
// "AEM2"), spaced or with some or all of its blanks left out: that of its
// glide symbol, the suffix honoured.  -1 when it is none of them; `changed`
// tells a symbol with an e after its lattice letter.
int find_e_glide(const std::string& symbol, bool& changed) {
  const std::size_t k = symbol.find(':');
  std::string word;
  for (const char c : brtl::trim(std::string_view(symbol).substr(0, k)))
    if (c != ' ' || (!word.empty() && word.back() != ' ')) word += c;
  changed = word.find('E', 1) != std::string::npos;
  if (!changed) return -1;
  for (const auto& [e, glide] : e_glide_symbols) {
    if (!blanks_dropped(word, e)) continue;
    const std::string suffix = k == std::string::npos ? std::string() : symbol.substr(k);
    return find_hm_setting(std::string(glide) + suffix);
  }
  return -1;
}

int generators_by_number(int n) {
  if (n <= 2) return 0;
  if (n <= 15) return 1;
  if (n <= 74) return 2;
  if (n <= 88) return 1;
  if (n <= 142) return 2;
  if (n <= 148) return 1;
  if (n <= 167) return 2;
  if (n <= 176) return 1;
  if (n <= 194) return 2;
  return 3;
}

// Settings always built from their tabulated Hall symbol in the automatic
// route.  The sixth orthorhombic one is the table's "B B M B".
bool always_from_hall(const brtl::FString<12>& hm) {
  static const char* const list[] = {"P N M 21", "P 21 N M", "P M 21 N", "B B M B",
                                     "C 4 2 21", "C -4 B 2", "F -4 D 2"};
  for (const char* s : list)
    if (hm == brtl::FString<12>(s)) return true;
  return false;
}

void fill_from_entry(SPACE_GROUP_TYPE& g, int i) {
  const auto& e = T::Spgr_Info[static_cast<std::size_t>(i)];
  g.Number = e.Group_Number;
  g.HM_Symbol = e.Symbol_HM.view();
  g.Hall_Symbol = e.Symbol_Hall.view();
  get_laue_str(e.Laue_Code, g.Laue_Class);
  get_pointgroup_str(e.Point_Group_Code, g.Point_Group);
  g.Setting_Choice = e.Setting_Code.view();
  for (std::size_t k = 0; k < 3; ++k) {
    g.Asym_Unit[k][0] = static_cast<float>(e.Asu_Limits[k]) / 24.0f;
    g.Asym_Unit[k][1] = static_cast<float>(e.Asu_Limits[k + 3]) / 24.0f;
  }
}

Vec3f frac10(const Vec3f& v) {
  Vec3f r{};
  for (std::size_t i = 0; i < 3; ++i) {
    const float x = v[i] + 10.0f;
    r[i] = x - std::floor(x);
  }
  return r;
}

std::string symsymbr40(const Mat3f& m, const Vec3f& t) {
  std::string s(40, ' ');
  get_symsymbr(m, t, s);
  return s;
}

// One point of an orbit as the operators leave it: the rotation part applied
// to the representative's matrix and the translation reduced into [0, 1).
struct Orbit_Point {
  Mat3f M;
  Vec3f q;
};

// Two points are the same when all twelve numbers agree.  The numbers are
// small rationals computed exactly or to a few units of the last place, so
// this says what comparing their "x,y,z" texts says, without writing them.
bool same_point(const Orbit_Point& a, const Mat3f& M, const Vec3f& q) {
  constexpr float tol = 1.0e-4f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(a.q[static_cast<std::size_t>(i)] - q[static_cast<std::size_t>(i)]) > tol) return false;
    for (int j = 0; j < 3; ++j)
      if (std::fabs(a.M[i][j] - M[i][j]) > tol) return false;
  }
  return true;
}

// The orbit triplets of one representative (shared by the Wyckoff positions
// of Set_SpaceGroup and wyckoff_orbit).  texts[0] must hold the
// representative, whose matrix and translation are P and p; returns the
// number of triplets.  A candidate is a repeat when it, or it moved by a
// centring translation, is a point already listed; only new points are
// written as text.
int orbit_texts(const SPACE_GROUP_TYPE& g, const Mat3i& P, const Vec3f& p, std::span<std::string> texts) {
  static thread_local std::vector<Orbit_Point> points;
  points.clear();
  Orbit_Point first{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) first.M[i][j] = static_cast<float>(P[i][j]);
  first.q = frac10(p);
  points.push_back(first);
  const int nl = std::max(g.Num_Lattice, 1);
  const int m = std::min<int>(g.Multiplicity / nl, static_cast<int>(g.SymOp.size()));
  const int nlt = std::min<int>(g.Num_Lattice, static_cast<int>(g.Latt_trans.size()));
  auto known = [&](const Mat3f& M, const Vec3f& q) {
    for (const Orbit_Point& a : points)
      if (same_point(a, M, q)) return true;
    return false;
  };
  for (int k = 2; k <= m; ++k) {
    const auto& op = g.SymOp[static_cast<std::size_t>(k - 1)];
    Mat3f M{};
    Vec3f q{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        float s = 0;
        for (int l = 0; l < 3; ++l) s += static_cast<float>(op.Rot[i][l] * P[l][j]);
        M[i][j] = s;
      }
      float s = op.Tr[static_cast<std::size_t>(i)];
      for (int l = 0; l < 3; ++l) s += static_cast<float>(op.Rot[i][l]) * p[static_cast<std::size_t>(l)];
      q[static_cast<std::size_t>(i)] = s;
    }
    q = frac10(q);
    bool repeat = known(M, q);
    for (int L = 2; L <= nlt && !repeat; ++L) {
      const Vec3f& lt = g.Latt_trans[static_cast<std::size_t>(L - 1)];
      repeat = known(M, frac10(Vec3f{q[0] + lt[0], q[1] + lt[1], q[2] + lt[2]}));
    }
    if (repeat) continue;
    if (points.size() >= texts.size()) break;
    texts[points.size()] = symsymbr40(M, q);
    points.push_back({M, q});
  }
  return static_cast<int>(points.size());
}

// Wyckoff entry of a settings row: by its symbol, else by another row of
// the same number and Hall symbol (the table lists each setting once).
int find_wyckoff(const SPACE_GROUP_TYPE& g) {
  auto by_symbol = [](std::string_view hm) {
    const brtl::FString<12> key(hm.substr(0, std::min<std::size_t>(12, hm.size())));
    for (std::size_t w = 0; w < T::Wyckoff_Info.size(); ++w)
      if (same_text(T::Wyckoff_Info[w].Symbol_HM, key)) return static_cast<int>(w);
    return -1;
  };
  int w = by_symbol(g.HM_Symbol.view());
  if (w >= 0 || g.Number <= 0 || g.Hall_Symbol.len_trim() == 0) return w;
  for (const auto& e : T::Spgr_Info) {
    if (e.Group_Number != g.Number || brtl::trim(e.Symbol_Hall.view()) != brtl::trim(g.Hall_Symbol.view())) continue;
    w = by_symbol(e.Symbol_HM.view());
    if (w >= 0) return w;
  }
  return -1;
}

void fill_wyckoff(SPACE_GROUP_TYPE& g) {
  const int w = find_wyckoff(g);
  if (w < 0) return;
  const auto& info = T::Wyckoff_Info[static_cast<std::size_t>(w)];
  const int K = std::min(info.Num_Orbits, 26);
  if (K <= 0) return;
  g.Wyckoff.Num_Orbits = K;
  std::vector<std::string> texts(48);
  for (int k = 0; k < K; ++k) {
    auto& orb = g.Wyckoff.Orbit[static_cast<std::size_t>(k)];
    for (auto& t : orb.Orbit) t = "";
    orb.Num_Points = 0;
    orb.Multiplicity = 0;
    const auto& rep = info.Representatives[static_cast<std::size_t>(k)];
    if (rep.len_trim() == 0) continue;
    Mat3i P{};
    Vec3f p{};
    read_xsym(rep.view(), 1, P, &p, false);
    for (auto& t : texts) t.assign(40, ' ');
    texts[0] = brtl::pad(rep.view(), 40);
    const int n = orbit_texts(g, P, p, texts);
    orb.Num_Points = n;
    for (int j = 0; j < n; ++j) orb.Orbit[static_cast<std::size_t>(j)] = texts[static_cast<std::size_t>(j)];
    orb.Multiplicity = n * g.Num_Lattice;
  }
}

}  // namespace

void wyckoff_orbit(const SPACE_GROUP_TYPE& SpaceGroup, std::string_view pos, int& n, std::span<std::string> orb) {
  for (auto& t : orb) t.assign(40, ' ');
  n = 0;
  if (brtl::len_trim(pos) == 0 || orb.empty()) return;
  n = 1;
  orb[0] = brtl::pad(brtl::adjustl(pos), 40);
  Mat3i P{};
  Vec3f p{};
  read_xsym(pos, 1, P, &p);
  err_symm = false;
  const int m = SpaceGroup.Multiplicity / std::max(SpaceGroup.Num_Lattice, 1);
  if (m < 2) return;
  n = orbit_texts(SpaceGroup, P, p, orb);
  for (int j = 1; j < n; ++j) orb[static_cast<std::size_t>(j)] = brtl::pad(brtl::adjustl(orb[static_cast<std::size_t>(j)]), 40);
}

void Set_SpaceGroup(std::string_view SpaceGen, SPACE_GROUP_TYPE& SpaceGroup,
                    std::optional<std::span<const std::string>> Gen, std::optional<int> NGen,
                    std::optional<std::string_view> Mode, std::optional<std::string_view> Use_Hall) {
  // Step 1: start.
  static const SPACE_GROUP_TYPE initial{};
  SpaceGroup = initial;
  init_err_symm();
  // The tables are filled once; a caller that released or cut them gets
  // them back whole.
  if (T::Spgr_Info.size() != static_cast<std::size_t>(T::num_spgr_info)) T::set_spgr_info();
  if (T::Wyckoff_Info.size() != static_cast<std::size_t>(T::num_wyckoff_info)) T::set_wyckoff_info();
  std::string route = "   ";
  const std::string given = brtl::pad(SpaceGen.substr(0, std::min(max_symbol_length, SpaceGen.size())), max_symbol_length);
  // No symbol (Hermann-Mauguin, Hall or a number) holds a character past
  // ASCII.  One pasted from a document (a no-break space, a minus sign
  // U+2212) missed the tables and was read as a Hall symbol, whose reader
  // passes over what it does not know: "P<U+00A0>-1" gave P -1 as group
  // number 0, "F m −3 m" a group of other operators.
  if (std::any_of(given.begin(), given.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    fail(" Invalid space group symbol '" + brtl::bounds::shown_word(brtl::trim(given)) +
         "': it holds a character that is no ASCII (no symbol has one)");
    return;
  }
  std::string symbol = brtl::upper(given);
  const std::string copy = symbol;
  if (Mode) route = brtl::upper(brtl::pad(Mode->substr(0, std::min<std::size_t>(3, Mode->size())), 3));
  bool colon_in_text = SpaceGen.find(':') != std::string_view::npos;
  // A symbol is read whole: one longer than the characters read here
  // was cut to them and read as the group of its beginning.
  const bool by_symbol = Mode ? (route == "HMS" || route == "HAL" || route == "ITC") : !Gen;
  if (by_symbol && brtl::trim(SpaceGen).size() > max_symbol_length) {
    fail(" Invalid space group symbol '" + brtl::bounds::shown_word(brtl::trim(SpaceGen)) +
         "': it is longer than any symbol (" + std::to_string(max_symbol_length) + " characters)");
    return;
  }

  // Step 2: the table entry.
  int i = -1;
  // The Hermann-Mauguin symbol the "HMS" route reads: the text given, or
  // the table's spelling of a symbol given without its blanks.
  std::string hm_text(SpaceGen);
  if (Mode) {
    if (route == "HMS") {
      if (!setting_named(symbol, given)) return;
      i = find_hm_setting(symbol);
    } else if (route == "ITC") {
      const std::size_t k = symbol.find(':');
      if (k != std::string::npos) symbol = brtl::pad(symbol.substr(0, k), max_symbol_length);
      int num = 0;
      if (!read_int(symbol, num)) {
        symbol = copy;
        if (!setting_named(symbol, given)) return;
        i = find_hm_setting(symbol);
        if (k != std::string::npos) symbol = brtl::pad(symbol.substr(0, k), max_symbol_length);
      } else if (num < 1 || num > 230) {
        fail(" The number of the space group should be in the interval [1,230]");
        return;
      } else {
        i = find_number_setting(num, copy);
        if (i < 0) return;
      }
    } else if (route == "HAL") {
      i = find_hall(symbol);
    }
  } else {
    const auto k = symbol.find(':');
    const std::string before = k != std::string::npos ? symbol.substr(0, k) : symbol;
    std::array<float, 20> vet{};
    std::array<int, 20> ivet{};
    int count = 0;
    BRTL_String_Utilities::GETNUM(before, vet, ivet, count);
    if (count == 1) {
      const int num = ivet[0];
      if (num <= 0 || num >= 231) {
        fail(" Number of Space Group out of limits");
        return;
      }
      i = find_number_setting(num, symbol);
      if (i < 0) return;
      symbol = brtl::pad(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_Hall.view(), max_symbol_length);
      route = "HAL";
    } else {
      if (!setting_named(symbol, given)) return;
      i = find_hm_setting(symbol);
      if (i < 0) {
        // The table's symbol without (some of) its blanks is that symbol.
        i = find_hm_compact(symbol);
        if (i == -2) return;
        if (i >= 0) hm_text = T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_HM.view();
      }
      if (i < 0) {
        // The spellings of other writers: a screw axis with an underscore
        // or in brackets, "H" for an R group on hexagonal axes, an e-glide.
        bool respelt = false, eglide = false;
        const std::string plain = plain_spelling(symbol, respelt);
        if (respelt) {
          i = find_hm_setting(plain);
          if (i < 0) i = find_hm_compact(plain);
          if (i == -2) return;
          if (i >= 0 && plain.ends_with(":H") && plain.find(':') + 2 == plain.size() && !rhombohedral_entry(i)) i = -1;
        }
        if (i < 0) i = find_e_glide(plain, eglide);
        if (i >= 0) {
          hm_text = T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_HM.view();
          // The entry found names the setting: the suffix was honoured.

          colon_in_text = has_colon(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_HM);
        } else if (respelt || eglide) {
          fail(" Invalid space group symbol '" + brtl::bounds::shown_word(brtl::trim(given)) + "': " +
               (respelt ? "read as '" + std::string(brtl::trim(plain)) + "'" : std::string("with its e-glide")) +
               " it is no Hermann-Mauguin symbol of the table" +
               (respelt && eglide ? std::string(", its e-glide read as either glide of its plane") : std::string()));
          return;
        }
      }
      if (k != std::string::npos) symbol = brtl::pad(before, max_symbol_length);
      if (i >= 0) {
        route = "HMS";
        if (Use_Hall) {
          route = "HAL";
          symbol = brtl::pad(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_Hall.view(), max_symbol_length);
        }
        if (route == "HMS" && always_from_hall(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_HM)) {
          route = "HAL";
          symbol = brtl::pad(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_Hall.view(), max_symbol_length);
        }
      } else {
        i = find_hall(symbol);
        if (i >= 0)
          route = "HAL";
        else
          route = Gen ? "GEN" : "HAL";
      }
    }
  }
  const bool tab = i >= 0;

  // Step 3: build by route.
  int csys = 0, centring = 1, lcode = 0, n = 0, ngen = 0;
  std::string lsym(2, ' ');
  Vec3f centre{};
  std::string ltext = symbol;
  const std::span<Mat3i> rot(work_rot);
  const std::span<Vec3f> tr(work_tr);
  for (auto& r : work_rot) r = Mat3i{};
  for (auto& t : work_tr) t = Vec3f{};

  auto check_list = [&](const char* missing) {
    if (!Gen || !NGen) {
      fail(missing);
      return false;
    }
    if (*NGen > max_work_ops || *NGen > static_cast<int>(Gen->size())) {
      fail(" Too many operators for Set_SpaceGroup (max. 384) or fewer texts than NGen");
      return false;
    }
    return true;
  };

  if (route == "FIX") {
    if (!check_list(" Generators should be provided if FIX option is Used")) return;
    const int ng = *NGen;
    // An operator the reader refuses ends the build with the reader's
    // message: taking it as far as it was read would build another group.
    for (int j = 0; j < ng; ++j) {
      read_xsym((*Gen)[static_cast<std::size_t>(j)], 1, work_rot[static_cast<std::size_t>(j)],
                &work_tr[static_cast<std::size_t>(j)]);
      if (err_symm) return;
    }
    const char letter = brtl::len_trim(SpaceGen) == 0 ? 'Z' : SpaceGen[0];
    get_so_from_fix(csys, centring, lcode, std::max(ng, 0), rot, tr, lsym, centre, ltext, &letter);
    n = std::max(ng, 0);
    SpaceGroup.Number = 0;
    SpaceGroup.HM_Symbol = "unknown";
    SpaceGroup.Hall_Symbol = "unknown";
    SpaceGroup.Setting_Choice = "Fixed";
    SpaceGroup.Setting_Type = "Non-Conventional (user-given operators)";
    SpaceGroup.Num_Generators = std::max(ng - 1, 0);
    i = -1;
  } else if (route == "GEN") {
    if (!check_list(" Generators should be provided in GEN calling Set_SpaceGroup")) return;
    const int ng = *NGen;
    for (int j = 0; j < ng; ++j) {
      bool ok = false;
      check_generator((*Gen)[static_cast<std::size_t>(j)], ok);
      if (!ok) return;
    }
    // A generator that does not read (a translation "z+nan", "z+1e30") is
    // refused with the reader's message, not taken with a translation of 0;
    // so is one whose translation is off the twelfths the closure works in
    // ("z+1/5" would close as z+1/6).  (A fixed list, above, keeps its
    // translations as given: nothing is closed or rounded there.)
    for (int j = 0; j < ng; ++j) {
      read_group_operator((*Gen)[static_cast<std::size_t>(j)], work_rot[static_cast<std::size_t>(j)],
                          work_tr[static_cast<std::size_t>(j)]);
      if (err_symm) return;
    }
    // An inversion is kept by its centre, which may be any point, where it
    // is the only rotation among the generators (a centre moved by the
    // similarity transformation); beside another rotation its products are
    // closed in twelfths too, and its translation must be one of them.
    const Mat3i inversion{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    int rotations = 0;
    for (int j = 0; j < ng; ++j) {
      const Mat3i& r = work_rot[static_cast<std::size_t>(j)];
      rotations += r != Mat3i{} && r != identity_rot;
    }
    for (int j = 0; j < ng && rotations > 1; ++j) {
      if (work_rot[static_cast<std::size_t>(j)] != inversion) continue;
      for (std::size_t k = 0; k < 3; ++k)
        if (!crystallographic_translation(work_tr[static_cast<std::size_t>(j)][k])) {
          fail(" The operator '" + std::string(brtl::trim((*Gen)[static_cast<std::size_t>(j)])) +
               "' has a translation along " + std::string(1, "xyz"[k]) +
               " that is no multiple of 1/12: the operators of a group are built in twelfths (its screws and"
               " glides are multiples of 1/2, 1/3, 1/4 or 1/6)");
          return;
        }
    }
    n = ng;
    get_so_from_gener(csys, centring, lcode, n, rot, tr, lsym, centre, ngen, ltext);
    SpaceGroup.HM_Symbol = "unknown";
    SpaceGroup.Setting_Type = "Non-Conventional (user-given operators)";
    SpaceGroup.Num_Generators = std::max(ngen, 0);
    i = -1;
  } else if (route == "HAL") {
    get_so_from_hall(csys, centring, lcode, n, rot, tr, lsym, centre, ngen, symbol);
    if (err_symm && !tab && !Mode) {
      // A word that is no symbol of the table and no Hall symbol either:
      // refused with it named.
      const std::string mess(brtl::trim(err_symm_mess.view()));
      const std::string why = mess == "IBRAVL is Equal Zero" || (mess.empty() && lcode == 0)
                                  ? std::string("its first letter is no lattice (P, A, B, C, I, R, F)")
                                  : mess;
      fail(" Invalid space group symbol '" + brtl::bounds::shown_word(brtl::trim(given)) +
           "': it is no Hermann-Mauguin symbol of the table and does not read as a Hall symbol" +
           (why.empty() ? std::string() : " (" + why + ")"));
      return;
    }
    if (tab)
      fill_from_entry(SpaceGroup, i);
    else
      SpaceGroup.Hall_Symbol = brtl::trim(SpaceGen);
    SpaceGroup.Setting_Type = "Generated from Hall symbol";
    SpaceGroup.Num_Generators = std::max(ngen, 0);
  } else if (route == "HMS") {
    if (colon_in_text && tab) {
      symbol = brtl::pad(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_Hall.view(), max_symbol_length);
      get_so_from_hall(csys, centring, lcode, n, rot, tr, lsym, centre, ngen, symbol);
      SpaceGroup.Setting_Type = "Generated from Hall symbol";
      SpaceGroup.Num_Generators = std::max(ngen, 0);
    } else {
      std::string_view text = hm_text;
      if (text.find(':') != std::string_view::npos) text = text.substr(0, text.find(':'));
      centre = Vec3f{};
      Get_SO_from_HMS(csys, centring, lcode, n, rot, tr, lsym, text);
      SpaceGroup.Setting_Type = "IT (Generated from Hermann-Mauguin symbol)";
      SpaceGroup.Num_Generators = tab ? generators_by_number(T::Spgr_Info[static_cast<std::size_t>(i)].Group_Number) : 0;
    }
    if (tab)
      fill_from_entry(SpaceGroup, i);
    else
      SpaceGroup.HM_Symbol = given;
  } else if (route == "ITC" && tab && has_colon(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_HM)) {
    // The tabulated generators are those of origin choice 2 and hexagonal
    // axes; origin choice 1 and rhombohedral axes come from the entry's
    // Hall symbol.
    symbol = brtl::pad(T::Spgr_Info[static_cast<std::size_t>(i)].Symbol_Hall.view(), max_symbol_length);
    get_so_from_hall(csys, centring, lcode, n, rot, tr, lsym, centre, ngen, symbol);
    fill_from_entry(SpaceGroup, i);
    SpaceGroup.Setting_Type = "Generated from Hall symbol";
    SpaceGroup.Num_Generators = std::max(ngen, 0);
  } else if (route == "ITC") {
    std::string gtext(130, ' ');
    T::get_generators(symbol, gtext);
    if (T::err_symtab) {
      fail(" Problems in SpaceGroup: " + std::string(brtl::trim_right(symbol)) +
           " => the HM symbol or the number is incorrect ");
      return;
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
      const std::size_t s = gtext.find(';', start);
      const std::string piece = gtext.substr(start, s == std::string::npos ? std::string::npos : s - start);
      pieces.push_back(brtl::pad(piece.substr(0, std::min<std::size_t>(20, piece.size())), 20));
      if (s == std::string::npos) break;
      start = s + 1;
    }
    const int ng = std::min<int>(static_cast<int>(pieces.size()), max_work_ops);
    for (int j = 0; j < ng; ++j)
      read_xsym(pieces[static_cast<std::size_t>(j)], 1, work_rot[static_cast<std::size_t>(j)],
                &work_tr[static_cast<std::size_t>(j)]);
    n = ng;
    get_so_from_gener(csys, centring, lcode, n, rot, tr, lsym, centre, ngen, ltext);
    if (tab) {
      fill_from_entry(SpaceGroup, i);
      SpaceGroup.Setting_Type = "Generated from explicit IT generators";
    } else {
      SpaceGroup.HM_Symbol = given;
    }
    SpaceGroup.Num_Generators = std::max(ngen, 0);
  } else {
    fail(" Problems in SpaceGroup");
    return;
  }

  // Fields common to every route.
  if (route != "FIX" && csys >= 1 && csys <= 7) SpaceGroup.Crystal_System = Crystal_System_Table[static_cast<std::size_t>(csys - 1)];
  SpaceGroup.Lattice_Type = std::string(1, lattice_ws.Letter);
  SpaceGroup.Lattice_Symbol = lsym;
  const int nl = std::clamp(lattice_ws.Count, 0, max_lattice_points);
  SpaceGroup.Num_Lattice = nl;
  SpaceGroup.Latt_trans.assign(lattice_ws.Trans.begin(), lattice_ws.Trans.begin() + nl);
  if (lcode >= 1 && lcode <= 8) SpaceGroup.Bravais = Lattice_Table[static_cast<std::size_t>(lcode - 1)];
  SpaceGroup.Centred = centring;
  if (centring >= 0 && centring <= 2) SpaceGroup.Centre_Info = Centro_Table[static_cast<std::size_t>(centring)];
  SpaceGroup.Centre_Coord = centre;
  SpaceGroup.Num_Ops = n;

  // Step 4: completion.
  if (err_symm) {
    if (err_symm_mess.len_trim() == 0) err_symm_mess = "Error in the provided symbol/number of the space group";
    return;
  }
  n = std::clamp(n, 0, max_work_ops);
  SpaceGroup.Hexa_Flag = is_hexa(n, std::span<const Mat3i>(work_rot.data(), static_cast<std::size_t>(n)));
  hexa_symm = SpaceGroup.Hexa_Flag;
  const bool centro = centring == 0 || centring == 2;
  const int nlat = std::max(nl, 1);
  const int mult = route == "FIX" ? n : (centro ? 2 : 1) * n * nlat;
  SpaceGroup.Multiplicity = mult;
  SpaceGroup.SymOp.assign(static_cast<std::size_t>(mult), SYM_OPER_TYPE{});
  SpaceGroup.SymopSymb.assign(static_cast<std::size_t>(mult), brtl::FString<50>());
  for (int j = 0; j < n; ++j) {
    SpaceGroup.SymOp[static_cast<std::size_t>(j)].Rot = work_rot[static_cast<std::size_t>(j)];
    SpaceGroup.SymOp[static_cast<std::size_t>(j)].Tr = work_tr[static_cast<std::size_t>(j)];
  }
  if (route != "FIX") {
    int m = n;
    if (centro) {
      for (int j = 0; j < n; ++j) {
        const auto& s = SpaceGroup.SymOp[static_cast<std::size_t>(j)];
        auto& d = SpaceGroup.SymOp[static_cast<std::size_t>(n + j)];
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) d.Rot[a][b] = -s.Rot[a][b];
        Vec3f t{};
        for (std::size_t a = 0; a < 3; ++a) t[a] = (centring == 0 ? 2.0f * centre[a] : 0.0f) - s.Tr[a];
        d.Tr = BRTL_Math_General::modulo_lat(t);
      }
      m = 2 * n;
    }
    for (int L = 2; L <= nl; ++L) {
      const Vec3f& lt = SpaceGroup.Latt_trans[static_cast<std::size_t>(L - 1)];
      for (int j = 0; j < m; ++j) {
        const auto& s = SpaceGroup.SymOp[static_cast<std::size_t>(j)];
        auto& d = SpaceGroup.SymOp[static_cast<std::size_t>((L - 1) * m + j)];
        d.Rot = s.Rot;
        d.Tr = BRTL_Math_General::modulo_lat(Vec3f{s.Tr[0] + lt[0], s.Tr[1] + lt[1], s.Tr[2] + lt[2]});
      }
    }
  }
  for (int j = 0; j < mult; ++j) {
    const auto& s = SpaceGroup.SymOp[static_cast<std::size_t>(j)];
    get_symsymbi(s.Rot, s.Tr, SpaceGroup.SymopSymb[static_cast<std::size_t>(j)]);
  }
  if (i < 0) get_laue_pg(SpaceGroup, SpaceGroup.Laue_Class, SpaceGroup.Point_Group);
  if (centring == 0) {
    // The inversion partner of the identity; a fixed list names its operator
    // with rotation -1, when it has one.
    std::string inv;
    if (route != "FIX" && n < mult) {
      inv = SpaceGroup.SymopSymb[static_cast<std::size_t>(n)].str();
    } else {
      const Mat3i mI{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
      for (int j = 0; j < mult && inv.empty(); ++j)
        if (SpaceGroup.SymOp[static_cast<std::size_t>(j)].Rot == mI) inv = SpaceGroup.SymopSymb[static_cast<std::size_t>(j)].str();
    }
    SpaceGroup.Centre_Info = std::string(brtl::trim_right(Centro_Table[0])) + "  Gen(-1):" + inv;
  }
  if (route == "GEN") {
    // A group the generators closed stands by its operators where no Hall
    // symbol is found for it (rotations about no axis of the Hall symbols,
    // as a cubic group on the axes of its primitive cell): its Hall symbol
    // is left blank, and the build is no failure.
    get_hallsymb_from_gener(SpaceGroup);
    if (err_symm) {
      init_err_symm();
      SpaceGroup.Hall_Symbol = "";
    }
  }
  // A Hall symbol the table does not spell so ("-C 2ac 2" for its
  // "-C 2bc 2") names a tabulated setting when the operators are those of
  // one: the group takes its entry.  A lattice word alone ("P", "R") is no
  // spelling of a row and stays as it was built.
  if (route == "HAL" && !tab && brtl::trim(symbol).find(' ') != std::string_view::npos) {
    const int k = tabulated_setting_of(SpaceGroup);
    if (k >= 0) fill_from_entry(SpaceGroup, k);
  }
  if (SpaceGroup.HM_Symbol.len_trim() == 0) return;
  // Errors of the Hall-symbol step stay set through the Wyckoff step.
  const bool keep_err = err_symm;
  const brtl::Message keep_mess = err_symm_mess;
  fill_wyckoff(SpaceGroup);
  err_symm = keep_err;
  err_symm_mess = keep_mess;
  std::string hm = SpaceGroup.HM_Symbol.str();
  for (std::size_t k = 1; k < hm.size(); ++k) hm[k] = brtl::lower_ascii(hm[k]);
  SpaceGroup.HM_Symbol = hm;
}

std::string Set_SpaceGroup_Aside(std::string_view SpaceGen, SPACE_GROUP_TYPE& SpaceGroup) {
  const bool hexa = hexa_symm, err = err_symm;
  const brtl::Message mess = err_symm_mess;
  Set_SpaceGroup(SpaceGen, SpaceGroup);
  std::string why;
  if (err_symm) {
    why = std::string(brtl::trim(err_symm_mess.view()));
    if (why.empty()) why = "it reads as no space group";
  }
  hexa_symm = hexa;
  err_symm = err;
  err_symm_mess = mess;
  return why;
}

std::string hall_symbol_in_notation_case(std::string_view hall) {
  std::string h(hall);
  const std::size_t at = h.find_first_not_of(' ');
  if (at == std::string::npos) return h;
  const std::size_t lattice = h[at] == '-' ? at + 1 : at;
  if (lattice + 1 >= h.size() || h[lattice + 1] != ' ' ||
      std::string_view("PABCIRF").find(brtl::upper_ascii(h[lattice])) == std::string_view::npos)
    return h;
  for (std::size_t i = 0; i < h.size(); ++i) h[i] = i == lattice ? brtl::upper_ascii(h[i]) : brtl::lower_ascii(h[i]);
  return h;
}

std::string rhombohedral_symbol_on_cell(std::string& hm, const std::array<float, 6>& cell, bool neither_refused) {
  const std::string_view t = brtl::trim(hm);
  if (t.empty() || brtl::upper_ascii(t[0]) != 'R') return {};
  const std::size_t colon = t.find(':');
  const std::string named = colon == std::string_view::npos ? std::string() : brtl::upper(brtl::trim(t.substr(colon + 1)));
  if (colon != std::string_view::npos && named != "H" && named != "R") return {};
  // The group of the symbol before its suffix: on hexagonal axes, its
  // lattice R.
  const bool err = err_symm;
  const brtl::Message mess = err_symm_mess;
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(brtl::trim(t.substr(0, colon)), g);
  const bool rhombohedral_group = !err_symm && g.Number >= 146 && g.Number <= 167 &&
                                  brtl::upper(g.Lattice_Type.tstr()) == "R";
  err_symm = err;
  err_symm_mess = mess;
  if (!rhombohedral_group) return {};
  const char axes = BRTL_Crystal_Metrics::rhombohedral_group_axes(cell);
  static constexpr std::string_view hexagonal = "hexagonal axes (a = b, alpha = beta = 90, gamma = 120)";
  static constexpr std::string_view rhombohedral = "rhombohedral axes (a = b = c, alpha = beta = gamma)";
  if (!named.empty()) {
    if ((named == "H" && axes != 'R') || (named == "R" && axes != 'H')) return {};
    return "the space group " + std::string(t) + " names " + std::string(named == "H" ? hexagonal : rhombohedral) +
           " but the cell is on " + std::string(named == "H" ? rhombohedral : hexagonal) +
           ": the symbol and the cell give two crystals";
  }
  if (axes == 'R') hm = std::string(t) + ":R";
  if (axes != ' ' || !neither_refused) return {};
  return "the space group " + std::string(t) + " is given without operators on a cell that is neither on " +
         std::string(hexagonal) + " nor on " + std::string(rhombohedral) + ": its axes cannot be told";
}

std::string rhombohedral_axes_symbol(const SPACE_GROUP_TYPE& G, const std::array<float, 6>& cell) {
  const std::string hm(brtl::trim(G.HM_Symbol.view()));
  if (hm.empty() || hm.find(':') != std::string::npos || brtl::upper(G.Lattice_Type.tstr()) != "R") return {};
  if (BRTL_Crystal_Metrics::rhombohedral_group_axes(cell) != 'R') return {};
  return hm + ":R";
}

}  // namespace BRTL_Crystallographic_Symmetry
