#include "BRTL_IO_Formats_cif.h"

#include "BRTL_IO_Formats_cif_syntax.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <deque>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_keys.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_system.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
namespace SU = BRTL_String_Utilities;
using brtl::Mat3i;
using brtl::Vec3f;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

constexpr float eight_pi2 = 78.95683f;

using namespace detail::cif_syntax;

// A block of lines first..last by the CIF syntax, its names in the older
// form whatever form the file writes them in (a loop of "_atom_site.label"
// is the atom-site loop).
template <class Line, class Keep>
Block structure_block(std::span<const Line> lines, int first, int last, Keep keep) {
  Block b = parse_block(lines, first, last, [&](const std::string& tag) { return keep(ddl1_name(tag)); });
  fold_ddlm_names(b);
  return b;
}



// The first CIF value of a text: a quoted value without its quotes, or an
// unquoted one; for an unquoted value the rest of the text up to a comment
// is taken, so that unquoted symbols written with blanks (P 21/c) are read.
std::string first_value(std::string_view text) {
  text = strip(text);
  if (text.empty()) return {};
  if (text[0] == '\'' || text[0] == '"') {
    const char q = text[0];
    std::size_t e = 1;
    while (e < text.size() && !(text[e] == q && (e + 1 == text.size() || blank(text[e + 1])))) ++e;
    return std::string(text.substr(1, std::min(e, text.size()) - 1));
  }
  // A comment begins at a "#" after blank space.
  std::size_t h = 1;
  while (h < text.size() && !(text[h] == '#' && blank(text[h - 1]))) ++h;
  return std::string(strip(text.substr(0, h)));
}

bool mark_text(std::string_view s) { return s == "?" || s == "." || s == "#"; }

void put_text(std::string& out, std::string_view v) {
  if (out.empty()) out = std::string(v);
  else brtl::assign(out, v);
}

// Where `line` holds `key` (lower case, not empty) first, in any case of
// its letters; npos when it does not.  An underscore of the key after its
// first character matches a dot too: a data name of the DDLm form
// ("_cell.length_a") is the same item as the older name.
std::size_t find_ci(std::string_view line, std::string_view key) {
  const char k0 = key[0], k0u = brtl::upper_ascii(k0);
  for (std::size_t p = 0; p + key.size() <= line.size(); ++p) {
    if (line[p] != k0 && line[p] != k0u) continue;
    std::size_t j = 1;
    while (j < key.size() && (brtl::lower_ascii(line[p + j]) == key[j] || (key[j] == '_' && line[p + j] == '.'))) ++j;
    if (j == key.size()) return p;
  }
  return std::string_view::npos;
}

bool holds_ci(std::string_view line, std::string_view key) { return find_ci(line, key) != std::string_view::npos; }

// The line (1-based) of first..last that the keyword search of the string
// utilities takes for `key` (lower case): the first one, left-adjusted, that
// is not blank, does not begin with "!" and holds the key.  0 when none.
// Found here without copying the lines, then read by that search alone.
int key_line(std::span<const std::string> lines, int first, int last, std::string_view key) {
  const int to = std::min<int>(last, static_cast<int>(lines.size()));
  for (int i = std::max(first, 1); i <= to; ++i) {
    const std::string_view l = lines[static_cast<std::size_t>(i - 1)];
    const std::size_t p = lead(l);
    if (p == std::string_view::npos || l[p] == '!') continue;
    if (holds_ci(l.substr(p), key)) return i;
  }
  return 0;
}

// The value of a data name found by the keyword search (empty when absent);
// `found` tells whether the name was found, its line goes to `first`.  A
// name on the first line itself counts as found even on a line the search
// passes over (a "!" line); its value is then blank.
std::string key_rest(std::span<const std::string> lines, int& first, int last, std::string_view name, bool& found) {
  const std::string key = brtl::lower(name);
  const int at = key.empty() ? 0 : key_line(lines, first, last, key);
  if (at == 0) {
    found = !key.empty() && first >= 1 && first <= static_cast<int>(lines.size()) &&
            holds_ci(lines[static_cast<std::size_t>(first - 1)], key);
    return {};
  }
  std::string rest(256, ' ');
  const std::string_view line = lines[static_cast<std::size_t>(at - 1)];
  const std::size_t k = find_ci(line, key), e = line.find_first_of(" \t", k);
  if (line.substr(k, key.size()).find('.') != std::string_view::npos) {
    // The DDLm form of the name: its value is the rest of its word's line.
    rest = std::string(line.substr(k + key.size(), 256));
  } else {
    int f = at;
    SU::read_key_str(lines, f, at, key, rest);
  }
  found = true;
  first = at;
  // In CIF a tab is blank space: the word of the data name ends at a tab
  // as at a blank (the keyword search ends a word at a blank only).
  if (e != std::string_view::npos && line[e] == '\t') rest = std::string(line.substr(e, 256));
  return std::string(strip(rest));
}

// The next line after `line` (left-adjusted, trimmed), or empty.
std::string next_line(std::span<const std::string> lines, int line, int last) {
  if (line + 1 > std::min<int>(last, static_cast<int>(lines.size()))) return {};
  return std::string(brtl::trim(lines[static_cast<std::size_t>(line)]));
}

// One number with its deviation: true when the text holds exactly one.
bool one_std(std::string_view text, float& v, float& s) {
  std::array<float, 2> a{}, b{};
  int n = 0;
  SU::getnum_std(text, a, b, n);
  const bool ok = !BRTL_String_Utilities::err_string && n == 1;
  SU::init_err_string();
  if (ok) {
    v = a[0];
    s = b[0];
  }
  return ok;
}

bool one_plain(std::string_view text, float& v, int& iv) {
  std::array<float, 2> a{};
  std::array<int, 2> b{};
  int n = 0;
  SU::GETNUM(text, a, b, n);
  const bool ok = !BRTL_String_Utilities::err_string && n == 1;
  SU::init_err_string();
  if (ok) {
    v = a[0];
    iv = b[0];
  }
  return ok;
}

// The suffix rules of a Hermann-Mauguin symbol: a trailing S, Z or R
// written without its colon becomes ":1" or ":R", a trailing H ":H".
std::string hm_suffix(std::string s) {
  s = std::string(brtl::trim(s));
  if (s.size() < 2) return s;
  const char l = brtl::upper_ascii(s.back());
  const char b = brtl::upper_ascii(s[s.size() - 2]);
  auto drop = [&](std::size_t k) { s.erase(s.size() - k); };
  if (l == '1') {
    if (b == 'S' || b == 'Z') {
      drop(2);
      s += ":1";
    }
  } else if (l == 'S' || l == 'Z') {
    if (b == 'H') drop(2);
    else if (b == 'R') {
      drop(2);
      s += ":R";
    } else drop(1);
  } else if (l == 'R') {
    if (b == 'H') drop(2);
    else if (b != ':') {
      drop(1);
      s += ":R";
    }
  } else if (l == 'H') {
    // The hexagonal axes the symbol names stay named: they are held
    // against the file's cell.
    drop(b == ':' ? 2 : 1);
    s += ":H";
  }
  return std::string(brtl::trim_right(s));
}

// A symbol item's value; of a text field its first line that holds text
// (the field's lines after its opening ';').
std::string symbol_of(const Value* v) {
  if (!v || is_mark(*v)) return {};
  std::string_view t = v->text();
  while (!t.empty()) {
    const std::size_t e = t.find('\n');
    const std::string_view line = strip(t.substr(0, e));
    if (!line.empty() || e == std::string_view::npos) return std::string(line);
    t = t.substr(e + 1);
  }
  return {};
}

// The rest of the line after an unquoted symbol value up to a comment, when
// the value is the first word of several ("P 21/c" unquoted: CIF reads "P"
// and then stray words); empty when the value stands alone.
template <class Line>
std::string unquoted_words_after(std::span<const Line> lines, const Value* v) {
  if (!v || v->quoted || v->line < 1 || v->line > static_cast<int>(lines.size())) return {};
  const std::string_view l(lines[static_cast<std::size_t>(v->line - 1)]);
  const auto at = reinterpret_cast<std::uintptr_t>(v->data), from = reinterpret_cast<std::uintptr_t>(l.data());
  if (at < from || at + v->size > from + l.size()) return {};
  std::string_view rest = strip(l.substr(static_cast<std::size_t>(at - from) + v->size));
  std::size_t h = 0;
  while (h < rest.size() && !(rest[h] == '#' && (h == 0 || blank(rest[h - 1])))) ++h;
  rest = strip(rest.substr(0, h));
  if (rest.empty() || rest[0] == '_') return {};
  return std::string(rest);
}

// ---------------------------------------------------------------------------
// Atom loops.

struct AtomColumns {
  int label = -1, type = -1, x = -1, y = -1, z = -1, occ = -1, uiso = -1, biso = -1;
};

// 10^k as a float, exact for k up to 10 (5^10 < 2^24); larger k by
// repeated products.
inline float pow10f(int k) {
  static constexpr float p10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (k >= 0 && k <= 10) return p10[k];
  float p = 1.0f;
  for (int i = 0; i < k; ++i) p *= 10.0f;
  return p;
}

// A number with an optional deviation in parentheses.  The plain forms of
// CIF files ([-+]digits[.digits][(digits)]) are read here directly, as
// getnum_std reads them; anything else goes through getnum_std.
bool read_std(const Value& v, float& x, float& s) {
  const std::string_view t = v.text();
  // One pass over sign, digits and a point, up to the first other
  // character, which must be the end or "(".
  const char* const t0 = t.data();
  const char* const t1 = t0 + t.size();
  const char* q = t0;
  const bool minus = q < t1 && *q == '-';
  if (q < t1 && (*q == '-' || *q == '+')) ++q;
  std::uint64_t mant = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; q < t1; ++q) {
    const char c = *q;
    if (c >= '0' && c <= '9') {
      mant = mant * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      decimals += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  const std::size_t len = static_cast<std::size_t>(q - t0);
  const bool plain = (q == t1 || *q == '(') && len >= 1 && len <= 12 && (len > 1 || (t0[0] >= '0' && t0[0] <= '9'));
  if (plain) {
    float value = 0.0f;
    bool ok = false;
    // Up to 2^24 as an integer over a power of ten up to 10^10: both are
    // exact floats, so their quotient, rounded once, is the correctly
    // rounded value from_chars gives, at a fraction of its cost.
    if (digits > 0 && mant <= (std::uint64_t{1} << 24) && decimals <= 10) {
      value = static_cast<float>(mant) / pow10f(decimals);
      if (minus) value = -value;
      ok = true;
    } else {
      const char* b = t0 + (t0[0] == '+' ? 1 : 0);
      const auto r = std::from_chars(b, q, value);
      ok = r.ec == std::errc() && r.ptr == q;
    }
    int sigma = 0;
    if (ok && q < t1) {
      const std::string_view d(q + 1, static_cast<std::size_t>(t1 - q - 1));
      ok = d.size() >= 2 && d.size() <= 10 && d.back() == ')';
      for (std::size_t i = 0; ok && i + 1 < d.size(); ++i) {
        ok = d[i] >= '0' && d[i] <= '9';
        sigma = sigma * 10 + (d[i] - '0');
      }
    }
    if (ok) {
      x = value;
      s = static_cast<float>(sigma);
      if (point) s /= pow10f(decimals);
      return true;
    }
  }
  std::array<float, 1> a{}, b{};
  int n = 0;
  SU::getnum_std(t, a, b, n);
  const bool ok = !BRTL_String_Utilities::err_string && n == 1;
  SU::init_err_string();
  if (ok) {
    x = a[0];
    s = b[0];
  }
  return ok;
}

void symbols_from(std::string_view w, ATOM_TYPE& a, bool scat) {
  std::string chem;
  if (!w.empty()) {
    chem += brtl::upper_ascii(w[0]);
    if (w.size() > 1 && std::string_view("1234567890+-").find(w[1]) == std::string_view::npos)
      chem += brtl::lower_ascii(w[1]);
  }
  a.Chem_Symbol = chem;
  if (scat) a.Scat_Symbol = w.substr(0, std::min<std::size_t>(4, w.size()));
  else a.Scat_Symbol = chem;
}

// The element of an atom the loop gives no type symbol: the leading
// letters of its label where they name one ("Fe1" iron, "OW" for a water
// oxygen O, "CA1" calcium); false when neither the first two letters nor
// the first one is an element ("X1", "Q3").
bool element_from_label(std::string_view label, ATOM_TYPE& a) {
  std::size_t n = 0;
  while (n < label.size() && n < 2 && std::isalpha(static_cast<unsigned char>(label[n]))) ++n;
  for (std::size_t k = n; k >= 1; --k) {
    std::string sym(2, ' ');
    std::int32_t z = 0;
    BRTL_Scattering_Chemical_Tables::Get_Chem_Symbol(label.substr(0, k), sym, &z);
    if (z <= 0) continue;
    a.Chem_Symbol = brtl::trim(sym);
    a.Scat_Symbol = a.Chem_Symbol.view();
    return true;
  }
  return false;
}

// A number of an atom that does not read: refused with its place, as a
// number beyond its bound is (below), and with what spoils it when it is a
// number but for a character pasted into it ("−0.23772").
bool bad_number(std::string_view what, const ATOM_TYPE& a, const Value& v) {
  const std::string word(v.text().substr(0, 30));
  const std::string pasted = brtl::bounds::pasted_in_number(word);
  fail(" Error reading atoms: " + std::string(what) + " of atom " + std::string(a.Label.trimmed()) +
       " is not a number: " + brtl::bounds::shown_word(word) + " (" + detail::where(v.line) + ")" +
       (pasted.empty() ? "" : ": " + pasted));
  return false;
}

// A number of an atom beyond what it can mean (a coordinate past +-1000, an
// occupancy or displacement past its bound): refused with its place.
bool out_of_bounds(std::string_view what, const ATOM_TYPE& a, const Value& v, double bound) {
  fail(" Error reading atoms: " + std::string(what) + " of atom " + std::string(a.Label.trimmed()) + " beyond +-" +
       brtl::short_number(bound) + ": " + std::string(v.text().substr(0, 30)) + " (" + detail::where(v.line) + ")");
  return false;
}

constexpr std::array<std::string_view, 6> cell_names{"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                                    "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

// The six cell items of a block and their deviations; the refusal (" => "
// and why) of items absent or marked, of a value that is no number and of
// a cell out of bounds, empty when the cell is read.
std::string cell_items_of_block(const Block& b, std::array<float, 6>& c, std::array<float, 6>& cs) {
  c = {1, 1, 1, 90, 90, 90};
  cs = {};
  std::array<int, 6> at{};
  std::array<bool, 6> given{};
  for (std::size_t k = 0; k < 6; ++k)
    if (const Value* v = b.item(cell_names[k])) {
      at[k] = v->line;
      float x = 0, s = 0;
      if (one_std(v->text(), x, s)) {
        c[k] = x;
        cs[k] = s;
        given[k] = true;
      } else if (!is_mark(*v)) {
        // A value that is there but is no number (1e39, nan): not 1 A or
        // 90 degrees in its place.
        const std::string word(v->text().substr(0, 40));
        const std::string pasted = brtl::bounds::pasted_in_number(word);
        return " => " + detail::where(v->line) + ", " + std::string(cell_names[k]) + ": not a number: " +
               brtl::bounds::shown_word(word) + (pasted.empty() ? "" : " (" + pasted + ")");
      }
    }
  if (const std::string missing = CIF_Cell_Missing(given); !missing.empty()) return " => " + missing;
  return detail::cell_refusal(c, cell_names, at);
}

// The cell of a block as a cell record (frame "A"); the refusal as above.
std::string cell_of_block(const Block& b, CM::CRYSTAL_CELL_TYPE& cell) {
  std::array<float, 6> c{}, cs{};
  if (std::string why = cell_items_of_block(b, c, cs); !why.empty()) return why;
  CM::set_crystal_cell(Vec3f{c[0], c[1], c[2]}, Vec3f{c[3], c[4], c[5]}, cell, "A");
  return {};
}

// What a structure read does to each site once the group is known: the
// site multiplicity, the occupancy scaled by it over the general
// multiplicity m, B from U, and anisotropic U turned into betas.  Done as a
// site is read, while its record is in the cache.
struct SiteFinish {
  const CS::SPACE_GROUP_TYPE& spg;
  const CM::CRYSTAL_CELL_TYPE& cell;
  float m;
  void isotropic(ATOM_TYPE& a) const {
    a.Site_Mult = CS::get_multip_pos_crys(a.Coords, spg);
    a.Occ = a.Occ * static_cast<float>(a.Site_Mult) / m;
    a.Occ_Std = a.Occ_Std * static_cast<float>(a.Site_Mult) / m;
    if (a.Occ < 1.0e-5f) a.Occ = static_cast<float>(a.Site_Mult) / m;
    a.Biso = eight_pi2 * a.Uequiv;
  }
  void anisotropic(ATOM_TYPE& a) const {
    a.Aniso = CM::convert_u_betas(a.Aniso, cell);
    a.Aniso_Std = CM::convert_u_betas(a.Aniso_Std, cell);
    a.Aniso_Kind = "beta";
  }
};

// The atom-site and anisotropic loops of a parsed block, finished by `fin`
// when given.  `out` is refilled in place, so that storage it already has
// is used again (released first when it is far larger than needed).
bool atoms_of_block(const Block& b, std::vector<ATOM_TYPE>& out, int& last_line, const SiteFinish* fin = nullptr,
                    double max_u = brtl::bounds::max_u_iso) {
  // The B of the U bound (max_b_iso for the library's own).
  const double max_b = 8.0 * std::numbers::pi * std::numbers::pi * max_u;
  const Loop* al = b.loop_with("_atom_site_fract_x");
  if (!al) al = b.loop_with("_atom_site_label");
  if (!al) {
    fail(" Error reading atoms");
    return false;
  }
  AtomColumns c;
  c.label = al->column("_atom_site_label");
  c.type = al->column("_atom_site_type_symbol");
  c.x = al->column("_atom_site_fract_x");
  c.y = al->column("_atom_site_fract_y");
  c.z = al->column("_atom_site_fract_z");
  c.occ = al->column("_atom_site_occupancy");
  c.uiso = al->column("_atom_site_u_iso_or_equiv");
  c.biso = al->column("_atom_site_b_iso_or_equiv");
  if (c.x < 0 || c.y < 0 || c.z < 0) {
    fail(" Error reading atoms");
    return false;
  }
  const std::size_t nc = al->tags.size();
  const std::size_t nr = al->rows();
  // A loop whose values stop inside a row has lost values somewhere: its
  // rows cannot be told apart, and the last one would be dropped unseen.
  if (al->values.size() % nc != 0) {
    fail(" Error reading atoms: the atom loop ending on line " + std::to_string(al->last_value_line) + " has " +
         std::to_string(al->values.size()) + " values, not whole rows of " + std::to_string(nc) + " items");
    return false;
  }
  out.clear();
  if (out.capacity() > 2 * nr + 64) std::vector<ATOM_TYPE>().swap(out);
  out.reserve(nr);
  brtl::sys::advise_large_pages(out.data(), out.capacity() * sizeof(ATOM_TYPE));
  // Each record a copy of one default record: one pass over its bytes,
  // where a new value-initialised record is zeroed and then filled.
  const ATOM_TYPE blank{};
  // The atoms whose isotropic displacement is marked, with its value.
  struct Marked {
    std::size_t atom;
    Value value;
  };
  std::vector<Marked> marked;
  // Refuses the first of them that no anisotropic row gave a displacement.
  auto all_displaced = [&] {
    for (const Marked& m : marked)
      if (out[m.atom].Thermal_Kind != "aniso") {
        const std::string item = c.uiso >= 0 ? "U_iso_or_equiv" : "B_iso_or_equiv";
        fail(" Error reading atoms: atom " + std::string(out[m.atom].Label.trimmed()) + " has no displacement: its " +
             item + " is " + std::string(m.value.text()) + " and no anisotropic row gives it (" +
             detail::where(m.value.line) + ")");
        return false;
      }
    return true;
  };
  for (std::size_t r = 0; r < nr; ++r) {
    const Value* row = &al->values[r * nc];
    ATOM_TYPE& a = out.emplace_back(blank);
    // A label longer than the record holds is refused, never cut (two
    // labels cut alike would name one atom).
    if (const Value* named = c.label >= 0 ? &row[c.label] : c.type >= 0 ? &row[c.type] : nullptr;
        named && named->text().size() > decltype(a.Label)::length) {
      fail(" Error reading atoms: the label " + std::string(named->text()) + " holds " +
           std::to_string(named->text().size()) + " characters, more than the " +
           std::to_string(decltype(a.Label)::length) + " of an atom's label (" + detail::where(named->line) + ")");
      return false;
    }
    if (c.label >= 0) a.Label = row[c.label].text();
    else if (c.type >= 0) a.Label = row[c.type].text();
    if (c.type >= 0 && !is_mark(row[c.type])) {
      symbols_from(row[c.type].text(), a, true);
    } else if (!element_from_label(brtl::trim(a.Label.view()), a)) {
      fail(" Error reading atoms: atom " + std::string(a.Label.trimmed()) +
           " has no type symbol and its label names no element (" + detail::where(row[c.x].line) + ")");
      return false;
    }
    const int cx[3] = {c.x, c.y, c.z};
    for (int k = 0; k < 3; ++k) {
      const char* what = k == 0 ? "x" : k == 1 ? "y" : "z";
      if (!read_std(row[cx[k]], a.Coords[static_cast<std::size_t>(k)], a.Coords_Std[static_cast<std::size_t>(k)]))
        return bad_number(what, a, row[cx[k]]);
      if (!brtl::bounds::coordinate_ok(a.Coords[static_cast<std::size_t>(k)]))
        return out_of_bounds(what, a, row[cx[k]], brtl::bounds::max_coordinate);
    }
    a.Occ = 1.0f;
    if (c.occ >= 0 && !is_mark(row[c.occ])) {
      if (!read_std(row[c.occ], a.Occ, a.Occ_Std)) return bad_number("the occupancy", a, row[c.occ]);
      if (!brtl::bounds::within(a.Occ, -detail::max_occupancy, detail::max_occupancy))
        return out_of_bounds("the occupancy", a, row[c.occ], detail::max_occupancy);
    }
    // A displacement given as unknown or inapplicable (? or .) is no 0: the
    // atom's anisotropic row must give it.
    if ((c.uiso >= 0 || c.biso >= 0) && (c.uiso < 0 || is_mark(row[c.uiso])) && (c.biso < 0 || is_mark(row[c.biso])))
      marked.push_back({out.size() - 1, row[c.uiso >= 0 ? c.uiso : c.biso]});
    if (c.uiso >= 0 && !is_mark(row[c.uiso])) {
      float u = 0, su = 0;
      if (!read_std(row[c.uiso], u, su)) return bad_number("U(iso)", a, row[c.uiso]);
      if (!brtl::bounds::within(u, -max_u, max_u)) return out_of_bounds("U(iso)", a, row[c.uiso], max_u);
      a.Uequiv = u;
      a.Biso = eight_pi2 * u;
      a.Biso_Std = eight_pi2 * su;
    } else if (c.biso >= 0 && !is_mark(row[c.biso])) {
      if (!read_std(row[c.biso], a.Biso, a.Biso_Std)) return bad_number("B(iso)", a, row[c.biso]);
      if (!brtl::bounds::within(a.Biso, -max_b, max_b)) return out_of_bounds("B(iso)", a, row[c.biso], max_b);
      a.Uequiv = a.Biso / eight_pi2;
    }
    a.Aniso_Kind = "u_ij";
    if (fin) fin->isotropic(a);
  }
  last_line = al->last_line;

  const Loop* ul = b.loop_with("_atom_site_aniso_label");
  if (!ul) return all_displaced();
  // A cut row is refused whatever columns the loop has.
  if (ul->values.size() % ul->tags.size() != 0) {
    fail(" Error reading atoms: the anisotropic loop ending on line " + std::to_string(ul->last_value_line) + " has " +
         std::to_string(ul->values.size()) + " values, not whole rows of " + std::to_string(ul->tags.size()) + " items");
    return false;
  }
  const int lc = ul->column("_atom_site_aniso_label");
  // The terms as U_ij, else as B_ij (U = B / 8 pi^2), else as beta_ij
  // (U_ij = beta_ij / (2 pi^2 a*_i a*_j), which needs the cell).
  enum class Terms { u, b, beta } terms = Terms::u;
  std::array<int, 6> uc{};
  bool complete = false;
  for (const auto& [prefix, kind] : {std::pair{"_atom_site_aniso_u_", Terms::u}, std::pair{"_atom_site_aniso_b_", Terms::b},
                                     std::pair{"_atom_site_aniso_beta_", Terms::beta}}) {
    static constexpr std::array<std::string_view, 6> ij{"11", "22", "33", "12", "13", "23"};
    complete = true;
    for (std::size_t k = 0; k < 6; ++k) {
      uc[k] = ul->column(std::string(prefix) + std::string(ij[k]));
      complete = complete && uc[k] >= 0;
    }
    if (complete) {
      terms = kind;
      break;
    }
  }
  if (!complete) return all_displaced();
  // The cell of the block, for the terms given as betas and for the
  // equivalent U of an atom whose isotropic value is marked.
  CM::CRYSTAL_CELL_TYPE own_cell;
  const CM::CRYSTAL_CELL_TYPE* cell = fin ? &fin->cell : nullptr;
  if (!cell && (terms == Terms::beta || !marked.empty())) {
    if (const std::string why = cell_of_block(b, own_cell); !why.empty()) {
      fail(why);
      return false;
    }
    cell = &own_cell;
  }
  std::vector<char> is_marked(out.size(), 0);
  for (const Marked& m : marked) is_marked[m.atom] = 1;
  const char* what = terms == Terms::u ? "U(aniso)" : terms == Terms::b ? "B(aniso)" : "beta(aniso)";
  // Atoms by label, in list order; each anisotropic row takes the first one
  // not yet anisotropic.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_label;
  by_label.reserve(out.size() * 2);
  for (std::size_t i = 0; i < out.size(); ++i) by_label[brtl::trim_right(out[i].Label.view())].push_back(i);
  std::unordered_map<std::string_view, std::size_t> used;
  const std::size_t unc = ul->tags.size();
  for (std::size_t r = 0; r < ul->rows(); ++r) {
    const Value* row = &ul->values[r * unc];
    const std::string_view lab = brtl::trim_right(row[lc].text().substr(0, 20));
    auto it = by_label.find(lab);
    if (it == by_label.end()) continue;
    std::size_t& k = used[lab];
    if (k >= it->second.size()) continue;
    const std::size_t atom = it->second[k++];
    ATOM_TYPE& a = out[atom];
    for (std::size_t j = 0; j < 6; ++j)
      if (!read_std(row[uc[j]], a.Aniso[j], a.Aniso_Std[j])) return bad_number(what, a, row[uc[j]]);
    if (terms == Terms::b) {
      a.Aniso = CM::convert_b_u(a.Aniso);
      a.Aniso_Std = CM::convert_b_u(a.Aniso_Std);
    } else if (terms == Terms::beta) {
      a.Aniso = CM::convert_betas_u(a.Aniso, *cell);
      a.Aniso_Std = CM::convert_betas_u(a.Aniso_Std, *cell);
    }
    // The bound of U (of B for B terms; betas as the U they give).
    for (std::size_t j = 0; j < 6; ++j) {
      if (brtl::bounds::within(a.Aniso[j], -max_u, max_u)) continue;
      if (terms != Terms::beta) return out_of_bounds(what, a, row[uc[j]], terms == Terms::b ? max_b : max_u);
      fail(" Error reading atoms: " + std::string(what) + " of atom " + std::string(a.Label.trimmed()) +
           " gives a U beyond +-" + brtl::short_number(max_u) + ": " + std::string(row[uc[j]].text().substr(0, 30)) +
           " (" + detail::where(row[uc[j]].line) + ")");
      return false;
    }
    a.Thermal_Kind = "aniso";
    if (is_marked[atom]) a.Uequiv = CM::u_equiv(*cell, a.Aniso);
    a.Biso = 0.0f;
    a.Biso_Std = 0.0f;
    if (fin) fin->anisotropic(a);
  }
  last_line = std::max(last_line, ul->last_line);
  return all_displaced();
}

bool keep_atom_loops(const std::string& tag) {
  return tag.rfind("_atom_site_", 0) == 0 || tag.rfind("_symmetry_equiv_pos", 0) == 0 ||
         tag.rfind("_space_group_symop", 0) == 0;
}

void to_list(std::vector<ATOM_TYPE>& work, ATOM_LIST_TYPE& atoms) {
  atoms = ATOM_LIST_TYPE{};
  atoms.Atom_Count = static_cast<int>(work.size());
  atoms.Atoms = std::move(work);
}

// The operators of a block's loop (or single item): texts as written.
// The refusal of a symmetry-operator loop whose values end inside a row
// (an operator lost, the rest out of step); empty when there is none.
std::string cut_operator_loop(const Block& b) {
  for (std::string_view tag : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"})
    if (const Loop* l = b.loop_with(tag); l && l->values.size() % l->tags.size() != 0)
      return " => The symmetry-operator loop ending on line " + std::to_string(l->last_value_line) + " has " +
             std::to_string(l->values.size()) + " values, not whole rows of " + std::to_string(l->tags.size()) +
             " items";
  return {};
}

std::vector<std::string> operators_of(const Block& b) {
  std::vector<std::string> ops;
  for (std::string_view tag : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
    if (const Loop* l = b.loop_with(tag)) {
      const int c = l->column(tag);
      for (std::size_t r = 0; r < l->rows(); ++r) {
        const Value& v = l->values[r * l->tags.size() + static_cast<std::size_t>(c)];
        if (!is_mark(v)) ops.emplace_back(brtl::trim(v.text()));
      }
    } else if (const Value* v = b.item(tag)) {
      if (!is_mark(*v)) ops.emplace_back(brtl::trim(v->text()));
    }
    if (!ops.empty()) break;
  }
  return ops;
}

// The refusal of the first listed operator that the symmetry reader does
// not read as an operator of a group (a translation that is no finite
// number of reasonable size, "z+nan", "z+1e30", or one off the twelfths the
// groups are built in, "z+1/5"), with its line (as the refusal of a cut loop: the same
// whether the lines were read from a named file or handed over); empty
// when all of them read.
std::string unreadable_operator(const Block& b) {
  auto refusal = [](std::string_view tag, const Value& v) -> std::string {
    if (is_mark(v)) return {};
    const std::string o(brtl::trim(v.text()));
    Mat3i rot{};
    Vec3f tr{};
    CS::read_group_operator(o, rot, tr);
    if (!CS::err_symm) return {};
    const std::string why(brtl::trim(CS::err_symm_mess.view()));
    CS::init_err_symm();
    return " => line " + std::to_string(v.line) + ", " + std::string(tag) + ": " + why;
  };
  for (std::string_view tag : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
    if (const Loop* l = b.loop_with(tag)) {
      const int c = l->column(tag);
      for (std::size_t r = 0; r < l->rows(); ++r)
        if (std::string why = refusal(tag, l->values[r * l->tags.size() + static_cast<std::size_t>(c)]); !why.empty())
          return why;
    } else if (const Value* v = b.item(tag)) {
      if (std::string why = refusal(tag, *v); !why.empty()) return why;
    }
  }
  return {};
}

// Whether every listed operator belongs to the group (translations mod 1).
bool group_holds(const CS::SPACE_GROUP_TYPE& g, const std::vector<std::string>& ops) {
  auto frac = [](float t) {
    float f = t - std::floor(t);
    return f > 0.999f ? 0.0f : f;
  };
  for (const auto& o : ops) {
    Mat3i rot{};
    Vec3f tr{};
    CS::read_xsym(o, 1, rot, &tr);
    if (CS::err_symm) {
      CS::init_err_symm();
      return false;
    }
    bool found = false;
    for (int k = 0; k < g.Multiplicity && !found && k < static_cast<int>(g.SymOp.size()); ++k) {
      const auto& s = g.SymOp[static_cast<std::size_t>(k)];
      if (s.Rot != rot) continue;
      for (int L = 0; L <= g.Num_Lattice && !found; ++L) {
        Vec3f lt{};
        if (L > 0 && L - 1 < static_cast<int>(g.Latt_trans.size())) lt = g.Latt_trans[static_cast<std::size_t>(L - 1)];
        else if (L > 0) break;
        bool same = true;
        for (std::size_t j = 0; j < 3; ++j) {
          float d = std::fabs(frac(s.Tr[j] + lt[j]) - frac(tr[j]));
          if (std::min(d, 1.0f - d) > 0.002f) same = false;
        }
        found = same;
      }
    }
    if (!found) return false;
  }
  return true;
}

// The axes of a rhombohedral group that a file names by its symbol
// ("R -3 c", "R-3c", "R -3 c:H") without operators: those of its cell.  A
// plain symbol takes ":R" on a rhombohedral cell (a = b = c, alpha = beta =
// gamma, a cubic metric too) and stays as given on a hexagonal one (a = b, 90 90
// 120); on another cell it is refused.  A symbol that names its axes (":H",
// ":R") is refused on a cell of the other axes.  Refusals go to the error
// state of the formats.  Any other symbol, one with another suffix, or a
// file with operators (they tell the axes) is left as it is.
bool rhombohedral_axes_of_cell(std::string& hm, const std::vector<std::string>& ops,
                               const std::array<float, 6>* cell, int line) {
  if (!cell || !ops.empty()) return true;
  const std::string why = CS::rhombohedral_symbol_on_cell(hm, *cell, true);
  if (why.empty()) return true;
  fail(" => " + (line > 0 ? "line " + std::to_string(line) + ", " : std::string()) + why);
  return false;
}

// The space group of a block: symbol, Hall symbol, operators.  False, with
// the refusal in the error state of the formats, for operators that close
// into no space group, and for a plain rhombohedral symbol without
// operators on a cell of neither of its axes.
bool build_group(std::string hm, const std::string& hall, const std::vector<std::string>& ops,
                 CS::SPACE_GROUP_TYPE& spg, const std::array<float, 6>* cell = nullptr, int symbol_line = 0) {
  if (!rhombohedral_axes_of_cell(hm, ops, cell, symbol_line)) {
    spg = CS::SPACE_GROUP_TYPE{};
    return false;
  }
  auto try_symbol = [&](const std::string& s) {
    if (s.empty()) return false;
    CS::init_err_symm();
    CS::SPACE_GROUP_TYPE g;
    CS::Set_SpaceGroup(s, g);
    if (CS::err_symm || g.Multiplicity < 1) return false;
    if (!ops.empty() && !group_holds(g, ops)) return false;
    spg = std::move(g);
    return true;
  };
  if (!hm.empty()) {
    if (try_symbol(hm)) return true;
    if (hm.find(':') == std::string::npos)
      for (const char* ch : {":2", ":1", ":H", ":R"})
        if (try_symbol(hm + ch)) return true;
  }
  if (try_symbol(hall)) return true;
  if (!ops.empty()) {
    CS::init_err_symm();
    std::vector<std::string> gen;
    gen.reserve(ops.size());
    for (const auto& o : ops) gen.push_back(brtl::pad(o, 60));
    CS::Set_SpaceGroup(" ", spg, std::span<const std::string>(gen), static_cast<int>(gen.size()), "GEN");
    // A file lists every operator of its group.  A list that is no group
    // (an operator of it altered) closes into a larger set, with lattice
    // points the file never gave (a cell halved, 384 operators for F m 3 m's
    // 192): that is no structure of the file, and its writers lost it.
    if (spg.Multiplicity > static_cast<int>(ops.size())) {
      fail(" => The symmetry operators of the file form no group: their products make " +
           std::to_string(spg.Multiplicity) + " operators, the file lists " + std::to_string(ops.size()));
      spg = CS::SPACE_GROUP_TYPE{};
      return false;
    }
    return true;
  }
  // A symbol the file's operators do not confirm and no operators to build
  // from: the symbol's own group, its failure in the symmetry error state.
  CS::init_err_symm();
  CS::Set_SpaceGroup(!hm.empty() ? hm : hall, spg);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Item readers.

std::string CIF_Data_Name(std::string_view name) { return ddl1_name(brtl::trim(name)); }

std::string CIF_Cell_Missing(const std::array<bool, 6>& given) {
  if (given[0] && given[1] && given[2]) return {};
  std::string missing;
  for (std::size_t k = 0; k < 6; ++k)
    if (!given[k]) missing += " " + std::string(cell_names[k]);
  return missing.empty() ? missing : "no value for" + missing + ": the cell cannot be read";
}

void Read_CIF_Cell(std::span<const std::string> lines, int& first, int last, std::array<float, 6>& cell,
                   std::array<float, 6>* cell_std) {
  cell = {1, 1, 1, 90, 90, 90};
  if (cell_std) cell_std->fill(0.0f);
  static constexpr std::array<std::string_view, 6> names{"_cell_length_a",    "_cell_length_b",
                                                         "_cell_length_c",    "_cell_angle_alpha",
                                                         "_cell_angle_beta",  "_cell_angle_gamma"};
  const int f0 = first;
  for (std::size_t k = 0; k < 6; ++k) {
    int f = f0;
    bool found = false;
    std::string v = key_rest(lines, f, last, names[k], found);
    if (!found) continue;
    first = f;
    // A value may stand alone on the line after its name, as CIF allows.
    if (v.empty()) v = next_line(lines, f, last);
    if (!v.empty() && (v[0] == '_' || starts_ci(v, "loop_") || starts_ci(v, "data_"))) v.clear();
    float x = 0, s = 0;
    if (one_std(first_value(v), x, s)) {
      cell[k] = x;
      if (cell_std) (*cell_std)[k] = s;
    }
  }
}

void Read_CIF_Chemical_Name(std::span<const std::string> lines, int& first, int last, std::string& name) {
  put_text(name, "");
  for (std::string_view key : {"_chemical_name_common", "_chemical_name_systematic"}) {
    int f = first;
    bool found = false;
    std::string v = key_rest(lines, f, last, key, found);
    if (!found) continue;
    first = f;
    if (v == "; ?" || mark_text(v)) continue;
    v = first_value(v);
    if (!v.empty()) {
      put_text(name, v);
      return;
    }
  }
}

void Read_CIF_Chemical_Formula(std::span<const std::string> lines, int& first, int last, int& n_elem,
                               std::span<std::string> elem, std::span<float>* counts) {
  n_elem = 0;
  for (auto& e : elem) put_text(e, "");
  if (counts) std::fill(counts->begin(), counts->end(), 0.0f);
  bool found = false;
  int f = first;
  std::string v = key_rest(lines, f, last, "_chemical_formula_sum", found);
  if (!found) return;
  first = f;
  if (v.empty()) v = next_line(lines, f, last);
  if (v.empty() || v[0] == '?') return;
  v = first_value(v);
  std::size_t p = 0;
  while (p < v.size() && n_elem < static_cast<int>(elem.size())) {
    while (p < v.size() && v[p] == ' ') ++p;
    if (p >= v.size()) break;
    std::size_t e = v.find(' ', p);
    if (e == std::string::npos) e = v.size();
    const std::string w = v.substr(p, e - p);
    p = e;
    std::string sym = w;
    float cnt = 1.0f;
    float x = 0;
    int ix = 0;
    if (w.size() >= 2 && std::isalpha(static_cast<unsigned char>(w[1]))) {
      sym = w.substr(0, 2);
      if (w.size() > 2 && one_plain(w.substr(2), x, ix)) cnt = x;
    } else if (w.size() >= 2) {
      sym = w.substr(0, 1);
      if (one_plain(w.substr(1), x, ix)) cnt = x;
    }
    put_text(elem[static_cast<std::size_t>(n_elem)], sym);
    if (counts && static_cast<std::size_t>(n_elem) < counts->size()) (*counts)[static_cast<std::size_t>(n_elem)] = cnt;
    ++n_elem;
  }
}

namespace {
// The symbol rule: the value of the data name, completed from the next line
// when the name stands alone; marks give blank (and set `marked`).
std::string symbol_item(std::span<const std::string> lines, int& first, int last, std::string_view key, bool& found,
                        bool next, bool* marked = nullptr) {
  int f = first;
  std::string v = key_rest(lines, f, last, key, found);
  if (!found) return {};
  first = f;
  if (v.empty() && next) v = next_line(lines, f, last);
  if (!v.empty() && v[0] == ';') {
    // A text field: its first line of text is the symbol.
    v = std::string(strip(std::string_view(v).substr(1)));
    for (int g = f + 1; v.empty() && g < last; ++g) {
      v = next_line(lines, g, last);
      if (!v.empty() && v[0] == ';') return {};
    }
    return v;
  }
  if (v.empty() || v[0] == '_') return {};
  if (!mark_text(v)) v = first_value(v);
  if (mark_text(v)) {
    if (marked) *marked = true;
    return {};
  }
  return v;
}
}  // namespace

void Read_CIF_Hall_Symbol(std::span<const std::string> lines, int& first, int last, std::string& hall) {
  put_text(hall, "");
  bool found = false;
  std::string v = symbol_item(lines, first, last, "_symmetry_space_group_name_Hall", found, true);
  if (v.empty()) v = symbol_item(lines, first, last, "_space_group_name_Hall", found, true);
  put_text(hall, v);
}

void Read_CIF_HM_Symbol(std::span<const std::string> lines, int& first, int last, std::string& hm, bool* marked) {
  put_text(hm, "");
  if (marked) *marked = false;
  bool found = false;
  const int f0 = first;
  std::string v = symbol_item(lines, first, last, "_symmetry_space_group_name_H-M", found, true, marked);
  if (v.empty()) {
    int f = f0;
    v = symbol_item(lines, f, last, "_space_group_name_H-M_alt", found, true, marked);
    if (found) first = f;
  }
  if (!v.empty()) put_text(hm, hm_suffix(v));
}

void Read_CIF_Wave(std::span<const std::string> lines, int& first, int last, float& wave) {
  wave = 0.71073f;
  bool found = false;
  int f = first;
  const std::string v = key_rest(lines, f, last, "_diffrn_radiation_wavelength", found);
  if (!found) return;
  first = f;
  float x = 0;
  int ix = 0;
  if (one_plain(first_value(v), x, ix)) wave = x;
}

void Read_CIF_Pressure(std::span<const std::string> lines, int& first, int last, float& p, float& sp) {
  p = 0.0f;
  sp = 1.0e-5f;
  bool found = false;
  int f = first;
  const std::string v = key_rest(lines, f, last, "_diffrn_ambient_pressure", found);
  if (!found) return;
  first = f;
  float x = 0, s = 0;
  if (one_std(first_value(v), x, s)) {
    p = x * 1.0e-6f;
    sp = s * 1.0e-6f;
  }
}

void Read_CIF_Temp(std::span<const std::string> lines, int& first, int last, float& t, float& st) {
  t = 298.0f;
  st = 1.0f;
  bool found = false;
  int f = first;
  const std::string v = key_rest(lines, f, last, "_diffrn_ambient_temperature", found);
  if (!found) return;
  first = f;
  float x = 0, s = 0;
  if (one_std(first_value(v), x, s)) {
    t = x;
    st = s;
  }
}

void Read_CIF_Symmetry_Operators(std::span<const std::string> lines, int& first, int last, int& n_op,
                                 std::span<std::string> ops) {
  n_op = 0;
  for (auto& o : ops) put_text(o, "");
  for (std::string_view key : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
    int f = first;
    bool found = false;
    key_rest(lines, f, last, key, found);
    if (!found) continue;
    // The loop holding the name: back over the tag lines to "loop_".
    int start = f;
    for (int i = f - 1; i >= first; --i) {
      const std::string w = brtl::lower(brtl::trim(lines[static_cast<std::size_t>(i - 1)]));
      if (w == "loop_") {
        start = i;
        break;
      }
      if (w.empty() || w[0] != '_') break;
    }
    const Block b = structure_block(lines, start, last, [](const std::string&) { return true; });
    if (const std::string cut = cut_operator_loop(b); !cut.empty()) {
      fail(cut);
      return;
    }
    if (const std::string bad = unreadable_operator(b); !bad.empty()) {
      fail(bad);
      return;
    }
    const std::vector<std::string> list = operators_of(b);
    for (const auto& o : list) {
      if (n_op >= static_cast<int>(ops.size())) break;
      put_text(ops[static_cast<std::size_t>(n_op++)], o);
    }
    int end = f;
    if (const Loop* l = b.loop_with(brtl::lower(key))) end = l->last_line;
    first = std::min<int>(end + 1, std::max(last, end));
    return;
  }
}

void Read_CIF_Title(std::span<const std::string> lines, int& first, int last, std::string& title) {
  put_text(title, "");
  bool found = false;
  int f = first;
  std::string v = key_rest(lines, f, last, "_publ_section_title", found);
  if (!found) return;
  first = f;
  int at = f;
  if (v.empty()) {
    v = next_line(lines, f, last);
    at = f + 1;
  }
  if (v == "; ?" || mark_text(v)) return;
  if (!v.empty() && v[0] == ';') {
    v = std::string(brtl::trim(v.substr(1)));
    if (v.empty()) v = next_line(lines, at, last);
  }
  put_text(title, first_value(v));
}

void Read_CIF_Z(std::span<const std::string> lines, int& first, int last, int& z) {
  z = 0;
  bool found = false;
  int f = first;
  const std::string v = key_rest(lines, f, last, "_cell_formula_units_Z", found);
  if (!found) return;
  first = f;
  float x = 0;
  int ix = 0;
  if (one_plain(first_value(v), x, ix)) z = ix;
}

// ---------------------------------------------------------------------------
// Atoms and structures.

void READ_CIF_atom(std::span<const std::string> lines, int& first, int last, int& n_atom, ATOM_LIST_TYPE& atoms,
                   double max_u) {
  n_atom = 0;
  atoms = ATOM_LIST_TYPE{};
  const Block b = structure_block(lines, first, last, keep_atom_loops);
  std::vector<ATOM_TYPE> work;
  int end = first;
  if (!atoms_of_block(b, work, end, nullptr, max_u)) return;
  first = end;
  n_atom = static_cast<int>(work.size());
  to_list(work, atoms);
}

void Build_CIF_Space_Group(const std::string& hm, const std::string& hall, const std::vector<std::string>& ops,
                           CS::SPACE_GROUP_TYPE& spg, const std::array<float, 6>* cell) {
  build_group(hm, hall, ops, spg, cell);
}

namespace {

template <class Line>
void read_structure(std::span<const Line> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell, CS::SPACE_GROUP_TYPE& spg,
                    ATOM_LIST_TYPE& atoms, std::optional<std::string_view> frame, std::optional<int> phase) {
  // The list's storage is kept for the new atoms: a large file read again
  // into the same list needs no fresh memory for its records.
  std::vector<ATOM_TYPE> work = std::move(atoms.Atoms);
  work.clear();
  atoms = ATOM_LIST_TYPE{};
  spg = CS::SPACE_GROUP_TYPE{};
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  lines = lines.first(static_cast<std::size_t>(nlines));

  // Data blocks.
  std::vector<int> starts;
  for (int i = 1; i <= nlines; ++i) {
    const std::string_view full(lines[static_cast<std::size_t>(i - 1)]);
    const std::size_t p0 = lead(full);
    if (p0 == std::string_view::npos || (full[p0] != 'd' && full[p0] != 'D')) continue;
    const std::string_view l = full.substr(p0);
    if (!starts_ci(l, "data_")) continue;
    if (starts.empty() && starts_ci(l, "data_global")) continue;
    if (static_cast<int>(starts.size()) >= max_cif_phases) {
      fail(" => Too many phases in this file ");
      return;
    }
    starts.push_back(i);
  }
  if (starts.empty()) starts.push_back(1);
  const int p = phase.value_or(1);
  int first = nlines, last = nlines;
  if (p >= 1 && p <= static_cast<int>(starts.size())) {
    first = starts[static_cast<std::size_t>(p - 1)];
    last = p < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(p)] : nlines;
  }

  const Block b = structure_block(lines, first, last, keep_atom_loops);

  // Cell: refused before it replaces the caller's.
  std::array<float, 6> c{}, cs{};
  if (const std::string why = cell_items_of_block(b, c, cs); !why.empty()) {
    fail(why);
    return;
  }
  const Vec3f len{c[0], c[1], c[2]}, ang{c[3], c[4], c[5]}, slen{cs[0], cs[1], cs[2]}, sang{cs[3], cs[4], cs[5]};
  CM::set_crystal_cell(len, ang, cell, frame.value_or("A"), &slen, &sang);

  // Space group.  It is built before the atoms are read so that each site
  // is finished as it is read; its errors still come after those of the
  // atoms, and a failed atom read leaves the symmetry error state as the
  // group's building found it.
  // A symbol item: the older name, else the newer one; the name given.
  struct Symbol_Item {
    const char* name = nullptr;
    const Value* item = nullptr;
    std::string text;
  };
  const auto symbol_item = [&](const char* name, const char* other) {
    Symbol_Item s{name, b.item(brtl::lower(name)), {}};
    s.text = symbol_of(s.item);
    if (s.text.empty()) s = {other, b.item(brtl::lower(other)), symbol_of(b.item(brtl::lower(other)))};
    if (s.text.size() > CS::max_symbol_length) s.text.clear();
    return s;
  };
  Symbol_Item hm_s = symbol_item("_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt");
  Symbol_Item hall_s = symbol_item("_symmetry_space_group_name_Hall", "_space_group_name_Hall");
  const Value* hm_item = hm_s.item;
  std::string& hm = hm_s.text;
  std::string& hall = hall_s.text;
  if (const std::string cut = cut_operator_loop(b); !cut.empty()) {
    fail(cut);
    return;
  }
  if (const std::string bad = unreadable_operator(b); !bad.empty()) {
    fail(bad);
    return;
  }
  const std::vector<std::string> ops = operators_of(b);
  // An unquoted symbol of several words is read by CIF as its first word,
  // which names another group ("P" for "P 21/c"): without operators the
  // file is refused with it named; with them the group is theirs.
  for (Symbol_Item* s : {&hm_s, &hall_s}) {
    const std::string more = unquoted_words_after(lines, s->item);
    if (more.empty() || s->text.empty()) continue;
    if (ops.empty()) {
      fail(" => No Space Group/No Symmetry information in this file: line " + std::to_string(s->item->line) + ", " +
           s->name + ": the symbol '" + s->text + " " + more +
           "' is not quoted (a symbol of several words must be quoted)");
      return;
    }
    s->text.clear();
  }
  if (!hm.empty()) hm = hm_suffix(hm);
  const bool too_many_ops = static_cast<int>(ops.size()) > max_cif_operators;
  const bool no_symmetry = hm.empty() && hall.empty() && ops.empty();
  const bool err_symm_before = CS::err_symm;
  const brtl::Message err_symm_mess_before = CS::err_symm_mess;
  CS::SPACE_GROUP_TYPE group;
  const bool have_group = !too_many_ops && !no_symmetry;
  if (have_group && !build_group(hm, hall, ops, group, &c, hm_item ? hm_item->line : 0)) return;
  const SiteFinish finish{group, cell, static_cast<float>(std::max(group.Multiplicity, 1))};

  // Atoms.
  int end = first;
  if (!atoms_of_block(b, work, end, have_group ? &finish : nullptr)) {
    CS::err_symm = err_symm_before;
    CS::err_symm_mess = err_symm_mess_before;
    return;
  }
  if (too_many_ops) {
    fail(" => Too many symmetry operators in this file: at most " + std::to_string(max_cif_operators));
    return;
  }
  if (no_symmetry) {
    fail(" => No Space Group/No Symmetry information in this file ");
    return;
  }
  spg = std::move(group);
  to_list(work, atoms);
}

}  // namespace

void Read_CIF_Structure(std::span<const std::string> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell,
                        CS::SPACE_GROUP_TYPE& spg, ATOM_LIST_TYPE& atoms, std::optional<std::string_view> frame,
                        std::optional<int> phase) {
  read_structure(lines, nlines, cell, spg, atoms, frame, phase);
}

namespace detail {
void read_cif_structure(std::span<const std::string_view> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell,
                        CS::SPACE_GROUP_TYPE& spg, ATOM_LIST_TYPE& atoms, std::optional<std::string_view> frame,
                        std::optional<int> phase) {
  read_structure(lines, nlines, cell, spg, atoms, frame, phase);
}
}  // namespace detail

}  // namespace BRTL_IO_Formats
