// The connectivity report of CONN: the library's distance and angle listing,
// the bond-length distributions by pair of species and the bond-valence
// sums are written on one scratch unit, read back and printed filtered and
// re-laid-out; bond and angle lines become rows of the CIF geometry loops.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_dist.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

namespace {

namespace bu = brtl::units;

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }
std::string upper(std::string_view s) { return U_CASE_STRING(s); }
// An empty p matches every text, so callers that treat an empty filter as switched off must test
// for that first, as LigandFilter::keeps does.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The text after its leading blanks begins with p.
bool opens_with(std::string_view s, std::string_view p) { return begins(brtl::trim(s), p); }
bool contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }
// Columns a..b (1-based) of a line, blank when the line is shorter.
std::string cols(std::string_view s, std::size_t a, std::size_t b) {
  // The result has b - a + 1 characters whatever the length of the line, so fields can be compared
  // with fixed texts and printed in columns. Columns start at 1: cols("abc", 2, 5) gives "bc" and
  // two blanks.
  std::string t(b - a + 1, ' ');
  for (std::size_t i = a; i <= b && i <= s.size(); ++i) t[i - a] = s[i - 1];
  return t;
}
// Reading past the end gives a blank, so the line tests below need no length check of their own.
char col(std::string_view s, std::size_t c) { return c <= s.size() ? s[c - 1] : ' '; }
void blank() { WRITE_INFO(""); }
void debug3(std::string_view name) {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, name);
}

// One free-format word of a text, "" when there is none.
std::string first_word(std::string_view text, std::size_t len = 256) {
  std::string v;
  return read_free_text(text, len, v) ? trimmed(v) : std::string();
}
bool read_int(std::string_view text, int& v) {
  return brtl::fmt::read_list(text, {std::span<int>(&v, 1)}) == brtl::fmt::read_ok;
}

// The rotation text of one matrix row: "x", "-y", "x-y", ...
std::string rotation_row(const brtl::Mat3f& r, int i) {
  static const char* const letters[3] = {"x", "y", "z"};
  std::string t;
  for (int j = 0; j < 3; ++j) {
    // The cast drops decimals, and an entry other than 1 or -1 adds nothing. No plus sign is
    // written between terms: the row (1,-1,0) gives "x-y", but (-1,1,0) gives "-xy", which
    // GET_SYM_OP_LIGAND turns into "-x+y" at its end.
    const int v = static_cast<int>(r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    if (v == 1) t += letters[j];
    if (v == -1) t += std::string("-") + letters[j];
  }
  return t;
}

void too_many_distances() {
  blank();
  WRITE_INFO(" !! Number of calculated distances too large (max=1000).");
  WRITE_INFO("    Try remove H atoms in the distances calculation (\"no_H\" argument) ?");
  blank();
}

// Shared by the neighbour blocks and the bond distributions. The message of too_many_distances
// spells out the same number, so the two must change together.
constexpr std::size_t max_block_distances = 1000;

}  // namespace

// ----------------------------------------------------------------- species and charges

int GET_CHARGE_FROM_SPECIE(std::string_view type) {
  // A plus is looked for first and a minus only when there is no usable plus. A sign in first
  // place counts as none, since no element symbol stands before it.
  std::size_t p = type.find('+');
  char sign = '+';
  if (p == std::string_view::npos || p == 0) {
    p = type.find('-');
    sign = '-';
  }
  if (p == std::string_view::npos || p == 0) return 0;
  auto digit = [&](std::size_t c) {  // 1-based character, blank or other: 0
    const char ch = col(type, c);
    return ch >= '0' && ch <= '9' ? ch - '0' : 0;
  };
  auto is_digit = [&](std::size_t c) { return col(type, c) >= '0' && col(type, c) <= '9'; };
  int q = 0;
  // p counts from 0, so p + 1 is the sign's column. "O-2" has it in column 2 and the digit in 3;
  // "O2-" in column 3 with the digit before it; "Ca+2" also in column 3, but column 2 is a letter,
  // so the digit is read from column 4; "Fe3+" in column 4 with the digit in 3. A sign further on
  // gives 0.
  switch (p + 1) {
    case 2: q = digit(3); break;
    case 3: q = is_digit(2) ? digit(2) : digit(4); break;
    case 4: q = digit(3); break;
    default: q = 0;
  }
  return sign == '+' ? q : -q;
}

// ----------------------------------------------------------------- bond distributions

void CALC_PDB(const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atom_list, float d_max, int unit) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calc_PDB");
  // Takes the smaller of the stated count and the real size, so neither a short array nor a list
  // allocated larger than its content is overrun.
  const int n = std::min(atom_list.Atom_Count, static_cast<int>(atom_list.Atoms.size()));
  if (n <= 0) return;
  const std::string dashes = "  ---------------------------------------------";
  bu::write_line(unit, "");
  bu::write_line(unit, dashes);
  bu::write_line(unit, "  {--- BONDS DISTRIBUTIONS (UP TO " + edit_f(d_max, 6, 3) + " ) ---}");
  bu::write_line(unit, dashes);
  constexpr int max_species = 20;
  constexpr std::size_t max_pair_distances = 8000;
  std::vector<std::string> species;
  std::vector<int> index(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Padding to two characters keeps the titles in fixed columns: distribution_section later
    // reads the second species from columns 18 to 20 of the "Bond type:" line.
    const std::string s = brtl::pad(upper(trimmed(atom_list.Atoms[static_cast<std::size_t>(i)].Chem_Symbol.view())), 2);
    auto it = std::find(species.begin(), species.end(), s);
    if (it == species.end()) {
      if (static_cast<int>(species.size()) == max_species) {
        bu::write_line(unit, "");
        bu::write_line(unit, "Overflow the number of different species the program can use");
        return;
      }
      species.push_back(s);
      it = species.end() - 1;
    }
    // Each atom keeps the position of its species in the list, so the pair tables below can be
    // flat arrays of m x m cells addressed as row * m + column.
    index[static_cast<std::size_t>(i)] = static_cast<int>(it - species.begin());
  }
  const auto& tab = BRTL_Geometry_Calc::Neighbour_Table;
  const int m = static_cast<int>(species.size());
  // The neighbour table comes from the distance listing run before this call. Its row count may
  // differ from the atom list, so the smaller of the two is used.
  const int rows = std::min(n, tab.Num_Atoms);
  auto neighbours = [&](int i) { return i < static_cast<int>(tab.Neigh_Num.size()) ? tab.Neigh_Num[static_cast<std::size_t>(i)] : 0; };
  std::vector<int> count(static_cast<std::size_t>(m * m), 0);
  // the distances of each pair of species, atoms in order, neighbours in table order
  std::vector<std::vector<float>> pair_d(static_cast<std::size_t>(m * m));
  for (int i = 0; i < rows; ++i) {
    const int si = index[static_cast<std::size_t>(i)];
    for (int c = 0; c < neighbours(i); ++c) {
      // The table numbers its atoms from 1, the vectors here from 0. A neighbour outside the list
      // has no species index and is passed over.
      const int k = tab.Neigh_Atom(i, c) - 1;
      if (k < 0 || k >= n) continue;
      const int sk = index[static_cast<std::size_t>(k)];
      // The count is raised for both orders of the pair, but the distance is stored only under
      // centre then neighbour. The count serves just as a test that the pair occurs; the number
      // printed in the title is that of the stored distances.
      ++count[static_cast<std::size_t>(si * m + sk)];
      ++count[static_cast<std::size_t>(sk * m + si)];
      pair_d[static_cast<std::size_t>(si * m + sk)].push_back(tab.Neigh_Dist(i, c));
    }
  }
  for (int p = 0; p < m; ++p)
    for (int q = 0; q < m; ++q) {
      if (count[static_cast<std::size_t>(p * m + q)] == 0) continue;
      std::vector<float>& d = pair_d[static_cast<std::size_t>(p * m + q)];
      // This limit ends the whole section, so the pairs after the overflowing one are not written
      // either.
      if (d.size() > max_pair_distances) {
        bu::write_line(unit, "Overflow the number of distances the program can handle: " +
                                 edit_i(static_cast<int>(max_pair_distances), 6));
        bu::write_line(unit, "");
        return;
      }
      // The grouping below compares each distance with the first of its run, which works only on
      // ascending values.
      std::stable_sort(d.begin(), d.end());
      bu::write_line(unit, "");
      bu::write_line(unit, " Bond type: " + species[static_cast<std::size_t>(p)] + " - " +
                               species[static_cast<std::size_t>(q)] + "      Num: " + edit_i(static_cast<int>(d.size()), 4));
      bu::write_line(unit, "  Num. Bonds         Distance");
      for (std::size_t g = 0; g < d.size();) {
        // A group is measured from its first distance, not from the one before, so it never spans
        // more than 0.001. The sorted values 2.0000, 2.0008 and 2.0015 give a group of two shown
        // as 2.0000, then a group of one, since 2.0015 lies 0.0015 from the first. The shortest
        // distance stands for the group.
        std::size_t e = g + 1;
        while (e < d.size() && d[e] - d[g] <= 0.001f) ++e;
        bu::write_line(unit, "   " + edit_i(static_cast<int>(e - g), 3) + std::string(12, ' ') + edit_f(d[g], 12, 4));
        g = e;
      }
    }
}

// ----------------------------------------------------------------- CIF rows and operator texts

std::string GET_SYM_OP_LIGAND(std::string_view text) {
  // the lattice translation between the first "(" and ")"
  std::array<int, 3> L{};
  const std::size_t open = text.find('('), close = text.find(')');
  // Without a well-formed pair of parentheses the translation stays (0,0,0).
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    int got = 0;
    brtl::fmt::read_list(text.substr(open + 1, close - open - 1), {std::span<int>(L.data(), 3)}, &got);
  }
  std::array<std::string, 3> comp;
  if (close != std::string_view::npos) {
    // the operator's components, separated by commas, end at a blank
    std::string op(brtl::trim(text.substr(close + 1)));
    op = op.substr(0, op.find(' '));
    std::size_t a = 0;
    for (int i = 0; i < 3; ++i) {
      // When no comma is left the component runs to the end of the text and a moves past it. The
      // test on a then leaves the remaining components empty, where substr would throw: "x,y"
      // gives "x", "y" and "".
      const std::size_t b = std::min(op.find(',', a), op.size());
      if (a <= op.size()) comp[static_cast<std::size_t>(i)] = op.substr(a, b - a);
      a = b + 1;
    }
  }
  brtl::Mat3f r{};
  brtl::Vec3f t{};
  GET_OP_ROT_TRANS(comp, r, t);
  std::string result = "(";
  for (int i = 0; i < 3; ++i) {
    // The operator's own translation and the lattice shift are added into one number. For "(1,0,0)
    // -x+1/2,y,-z" the first component has 0.5 + 1 = 1.5 and becomes "1.50-x", which the table
    // below turns into "3/2-x".
    const float T = t[static_cast<std::size_t>(i)] + static_cast<float>(L[static_cast<std::size_t>(i)]);
    const std::string rot = rotation_row(r, i);
    std::string c = rot;
    // The limit of 0.1 drops a zero translation with its rounding noise and lies below 0.17, the
    // smallest fraction of the table. A plus is added unless the rotation text brings its own
    // minus sign.
    if (std::fabs(T) > 0.1f) c = edit_f(T, 5, 2) + (begins(rot, "-") ? "" : "+") + rot;
    result += trimmed(c) + (i < 2 ? "," : ")");
  }
  for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
           {"1.00", "1"}, {"2.00", "2"}, {"0.33", "1/3"}, {"0.67", "2/3"}, {"1.33", "4/3"}, {"0.50", "1/2"},
           {"1.50", "3/2"}, {"0.25", "1/4"}, {"0.75", "3/4"}, {"1.25", "5/4"}, {"0.17", "1/6"}, {"0.83", "5/6"},
           {"1.17", "7/6"}, {"-xy", "-x+y"}})
    result = replace_all(result, from, to);
  // The replacements work on the text, so a negative shift is covered as well: "-0.50+x" becomes
  // "-1/2+x". A value that is not in the table stays decimal.
  return result;
}

void GET_SYM_OP_NB(std::string_view text, int& number) {
  // The symbols are compared as whole texts after trimming, so the case, the inner blanks and the
  // way a fraction is written must agree with the group's own symbols.
  const std::string want = trimmed(text);
  // Bounded by both the table size and the multiplicity, so entries beyond the group's operators
  // are not matched.
  for (std::size_t i = 0; i < SPG.SymopSymb.size() && static_cast<int>(i) < SPG.Multiplicity; ++i)
    if (trimmed(SPG.SymopSymb[i].view()) == want) {
      number = static_cast<int>(i) + 1;
      return;
    }
}

void GET_OPR(const std::array<std::string, 3>& in, const brtl::Mat3f& m, std::array<std::string, 3>& out,
             std::string_view mode) {
  for (int i = 0; i < 3; ++i) {
    auto& o = out[static_cast<std::size_t>(i)];
    // The filter removes every plus, digit of the list and slash but keeps minus signs and
    // letters, so "-x+y" becomes "-xy", the same form that rotation_row writes.
    if (mode == "s") {
      o.clear();
      for (char c : in[static_cast<std::size_t>(i)])
        if (std::string_view("+1/23456").find(c) == std::string_view::npos) o += c;
      o = trimmed(o);
    } else {
      // The rotation text is appended to what the component already holds, so a caller who wants
      // the rotation alone must pass empty strings.
      o = trimmed(o) + rotation_row(m, i);
    }
  }
}

std::string DIST_CIF_ROW(std::string_view line) {
  // label 1 and label 2: the first two parenthesised groups
  const std::size_t o1 = line.find('(');
  const std::size_t c1 = line.find(')', o1 == std::string_view::npos ? 0 : o1);
  // Every malformed line ends in an empty row, which WRITE_DIST_CIF takes as nothing to add.
  // Callers can therefore pass a line without checking it first.
  if (o1 == std::string_view::npos || c1 == std::string_view::npos) return {};
  const std::size_t o2 = line.find('(', c1);
  const std::size_t c2 = o2 == std::string_view::npos ? o2 : line.find(')', o2);
  if (o2 == std::string_view::npos || c2 == std::string_view::npos) return {};
  const std::string l1 = first_word(line.substr(o1 + 1, c1 - o1 - 1), 8);
  const std::string l2 = first_word(line.substr(o2 + 1, c2 - o2 - 1), 8);
  // The distance field starts two characters after the second closing parenthesis, past the
  // separator. A line that ends before that holds no distance.
  if (c2 + 2 > line.size()) return {};
  const std::string_view rest = line.substr(c2 + 2);
  const std::string token = first_word(rest.substr(0, std::min<std::size_t>(16, rest.size())), 16);
  float d = 0.0f;
  // The token may carry a deviation, as in "1.987(3)". It is cut at the parenthesis before the
  // number is read, and the deviation does not go into the row.
  if (!read_free_real(token.substr(0, token.find('(')), d)) return {};
  // the translation group: the last "(" before the first comma after the distance
  const std::size_t after = rest.find(token) + token.size();
  const std::size_t comma = rest.find(',', after);
  if (comma == std::string_view::npos) return {};
  const std::size_t ot = rest.rfind('(', comma);
  const std::size_t ct = rest.find(')', comma);
  if (ot == std::string_view::npos || ot < after || ct == std::string_view::npos) return {};
  std::array<int, 3> t{};
  int got = 0;
  // All three integers must be there; a partly read group would give a wrong symmetry code.
  if (brtl::fmt::read_list(rest.substr(ot + 1, ct - ot - 1), {std::span<int>(t.data(), 3)}, &got) != brtl::fmt::read_ok ||
      got != 3)
    return {};
  const std::string op = trimmed(line.substr(line.rfind(')') + 1));
  int n = 0;
  // The identity is recognised by its beginning, without a look in the group's table, so text
  // behind "x,y,z" does not matter. Any other operator has to match a symbol as a whole.
  if (begins(op, "x,y,z"))
    n = 1;
  else
    GET_SYM_OP_NB(op, n);
  // An atom under the identity and without shift needs no symmetry code and gets a dot. The labels
  // are cut and padded to four characters to keep the columns.
  if (n == 1 && t == std::array<int, 3>{0, 0, 0})
    return brtl::pad(l1.substr(0, 4), 4) + "  " + brtl::pad(l2.substr(0, 4), 4) + "  " + edit_f(d, 10, 5) + "       . ?";
  return CIF_BOND_ROW(l1, l2, d, n, t);
}

std::string ANG_CIF_ROW(std::string_view line) {
  std::array<std::string, 3> label;
  std::size_t from = 0;
  for (auto& l : label) {
    const std::size_t o = line.find('(', from);
    const std::size_t c = o == std::string_view::npos ? o : line.find(')', o);
    if (c == std::string_view::npos) return {};
    l = trimmed(line.substr(o + 1, c - o - 1));
    // Each search starts behind the group just read, so the three labels come out in line order.
    // The colon is also looked for only behind the third label.
    from = c + 1;
  }
  const std::size_t colon = line.find(':', from);
  if (colon == std::string_view::npos) return {};
  // colon counts from 0 and cols from 1, so colon + 2 is the character right after the colon. The
  // angle keeps its deviation here, because the field is copied as text and not read as a number.
  const std::string angle = trimmed(cols(line, colon + 2, colon + 17));
  std::string row;
  for (const auto& l : label) row += brtl::pad(l.substr(0, std::min<std::size_t>(4, l.size())), 4) + "  ";
  return row + brtl::pad(angle.substr(0, std::min<std::size_t>(12, angle.size())), 12) + "  .       .       ?";
}

void WRITE_DIST_CIF(std::string_view line) {
  const std::string row = DIST_CIF_ROW(line);
  // The row is only collected here. It reaches the CIF file when CifLoops::flush hands over the
  // vector, so a loop must have been opened before its first row.
  if (!row.empty()) conn_lines.emplace_back(row);
}

void WRITE_ANG_CIF(std::string_view line) {
  const std::string row = ANG_CIF_ROW(line);
  if (!row.empty()) conn_angle_lines.emplace_back(row);
}

// ----------------------------------------------------------------- the connectivity report

namespace {

// The CIF loops of the listing: a new loop header passes the rows of the
// loop before it to the CIF writer first.
struct CifLoops {
  // Each flag tells that a loop header was written and its rows are still to be handed over.
  // Flushing lowers both, so a second flush writes nothing.
  bool bonds_open = false, angles_open = false;
  void open(bool bonds) {
    // With CIF output off the flags stay down, which makes flush harmless, and callers need no
    // test of their own around open and flush.
    if (!cif_output_on) return;
    // This must come before the vector is emptied, or the rows of the loop before would be lost.
    flush();
    (bonds ? conn_lines : conn_angle_lines).clear();
    (bonds ? bonds_open : angles_open) = true;
    WRITE_CIF_FILE(bonds ? "DIST" : "ANG");
  }
  void flush() {
    // A loop that received no rows passes no values to the writer.
    if (bonds_open && !conn_lines.empty()) WRITE_CIF_FILE("DIST_values");
    if (angles_open && !conn_angle_lines.empty()) WRITE_CIF_FILE("ANG_values");
    bonds_open = angles_open = false;
  }
};

// The lines of the work listing, read in order and rewound as a file is.
struct Listing {
  std::vector<std::string> lines;
  // Index of the next unread line. Loops that read one line too far step it back by one, so that
  // the line is seen again by the loop around them.
  std::size_t next = 0;
  bool read(std::string& l) {
    // At the end l keeps its old content, so only the return value tells whether a line was read.
    if (next >= lines.size()) return false;
    l = lines[next++];
    return true;
  }
  void rewind() { next = 0; }
  // Moves past the first line that satisfies `stop`; false at the end.
  template <class P>
  bool skip_to(P stop, std::string* found = nullptr) {
    std::string l;
    while (read(l))
      if (stop(l)) {
        // The matching line is already consumed, so reading goes on behind it. After a failed
        // search everything is consumed, and a further search needs rewind first.
        if (found) *found = l;
        return true;
      }
    return false;
  }
};

// The filters of a ligand label (columns 26-31 of a bond line).
struct LigandFilter {
  // An empty text means that this filter is off. only and ligand are compared in capitals,
  // excluded as it was given.
  std::string excluded, only, ligand;
  // Raised by the first bond that passes the ligand test. CALCUL_CONNECTIVITY_ATOM reads it after
  // the listing to report an unknown ligand, so that listing must work on the caller's filter and
  // not on a copy.
  bool ligand_seen = false;
  LigandFilter() {
    if (conn_exclude_on) excluded = trimmed(conn_excluded.view());
    if (conn_only_species) only = upper(trimmed(conn_species.view()));
    if (conn_ligand_on) ligand = upper(trimmed(conn_ligand.view()));
  }
  bool keeps(std::string_view bond_line) {
    const std::string label = trimmed(cols(bond_line, 26, 31));
    // The filters match the beginning of a label, so that "O" covers O1, O2 and so on. For the
    // same reason "C" also covers Cl1 and Cu1.
    if (!excluded.empty() && begins(label, excluded)) return false;
    if (!only.empty() && !begins(upper(label), only)) return false;
    if (!ligand.empty()) {
      if (!begins(upper(label), ligand)) return false;
      ligand_seen = true;
    }
    return true;
  }
};

// Both label fields of a bond line are six columns wide: the centre in 17 to 22 and the ligand in
// 26 to 31.
bool identical_labels(std::string_view bond_line) { return trimmed(cols(bond_line, 17, 22)) == trimmed(cols(bond_line, 26, 31)); }
bool is_ligand_line(std::string_view l) { return col(l, 16) == '('; }
// The three parentheses open the label fields in columns 6, 15 and 24, which atom_listing reads.
// Testing all three keeps headers and bond lines out.
bool is_angle_line(std::string_view l) { return col(l, 5) == '(' && col(l, 14) == '(' && col(l, 23) == '('; }
bool is_dashes(std::string_view l) { return opens_with(l, "----------"); }
std::string label_after_colon(std::string_view l) {
  const std::size_t p = l.find(':');
  return p == std::string_view::npos ? std::string() : first_word(l.substr(p + 1), 20);
}
// The operator text of a bond line, made from its columns 72 on.
std::string ligand_operator(std::string_view l) { return trimmed(GET_SYM_OP_LIGAND(cols(l, 72, 256))); }

// Distance and standard deviation of a bond line: the number after the
// colon, its deviation in parentheses inside the distance field (0 when the
// distance has none).
bool bond_values(std::string_view l, float& d, int& sd) {
  const std::size_t colon = l.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string field = cols(l, colon + 2, 45);
  const std::size_t open = field.find('(');
  // When there is no parenthesis, find gives npos and substr takes the whole field. With
  // "1.9876(12)" the distance is 1.9876 and the deviation 12, counted in units of the last digit.
  if (!read_free_real(field.substr(0, open), d)) return false;
  sd = 0;
  if (open == std::string::npos) return true;
  const std::size_t close = field.find(')', open);
  // A parenthesis that is not closed, or that holds no integer, makes the whole line fail, so the
  // caller drops the bond.
  return close != std::string::npos && read_int(field.substr(open + 1, close - open - 1), sd);
}

void block_statistics(const std::vector<float>& d, const std::vector<int>& sd) {
  // The divisions need at least one distance and sd must be as long as d. The caller adds to both
  // vectors together and asks for two or more bonds.
  const float n = static_cast<float>(d.size());
  float mean = 0.0f, sigma = 0.0f;
  for (std::size_t i = 0; i < d.size(); ++i) {
    mean += d[i];
    sigma += static_cast<float>(sd[i]);
  }
  mean /= n;
  float distortion = 0.0f;
  // The distortion is the mean of the squared relative deviations from the mean distance. For 1.9
  // and 2.1 the mean is 2.0, each term is 0.05 squared, and the result is 0.0025.
  for (float v : d) distortion += ((v - mean) / mean) * ((v - mean) / mean);
  distortion /= n;
  // the mean deviation, to the nearest unit of the last digit
  const int s = brtl::nint(sigma / n);
  blank();
  // Deviations of 3, 3 and 4 average 3.33 and are shown as "(3)". A rounded value of 0 is left out
  // with its parentheses.
  WRITE_INFO("    Mean distance        = " + edit_f(mean, 8, 4) + (s == 0 ? std::string() : "(" + std::to_string(s) + ")"));
  WRITE_INFO("    Number of ligands    = " + edit_i(static_cast<int>(d.size()), 3));
  WRITE_INFO("    Polyedron distorsion = " + edit_f(distortion, 8, 4));
  blank();
}

// Step 5 of the report: the whole listing of every atom.
void full_listing(Listing& f) {
  LigandFilter filter;
  // Starts with a text that is not blank, so that a rule on the very first line does not count as
  // one that follows an empty line.
  std::string l, previous = "x";
  while (f.read(l)) {
    const std::string prev = previous;
    // Stored before the blank lines are skipped, because the spacing rule below needs to know that
    // the line before was blank.
    previous = l;
    if (brtl::trim(l).empty()) continue;
    if (is_ligand_line(l) && contains(cols(l, 32, 33), "):") && !filter.keeps(l)) continue;
    const bool header = contains(l, "Orig. extr. p.equiv.");
    // The blank lines of the listing are dropped and new ones are set at chosen places. A dashed
    // rule gets one only when it followed a blank line, so the rule that opens a title is set off
    // and the one that closes it is not.
    if (header || contains(l, "Bond type:") || (contains(l, std::string(15, '-')) && brtl::trim(prev).empty())) blank();
    WRITE_INFO(trimmed(l));
    if (header) blank();
  }
}

// The title of the bond or angle part of the condensed listing, which opens
// its CIF loop.
bool section_title(std::string_view title, CifLoops& cif, bool bonds) {
  blank();
  WRITE_INFO(title);
  blank();
  cif.open(bonds);
  // The fixed result lets the caller write the title and raise its titled flag in one statement,
  // so the title and the CIF loop come once per pass.
  return true;
}

// Step 6: one line per bond and the first angle of each group.
void condensed_listing(Listing& f, CifLoops& cif) {
  LigandFilter filter;
  std::string l;
  bool titled = false;
  while (f.read(l) && !contains(l, "{--- BONDS DISTRIBUTIONS")) {
    if (!titled && opens_with(l, "Distances less than")) titled = section_title("    ..... Interatomic distances .....", cif, true);
    // The closing parenthesis and colon in columns 32 and 33 mark a bond line. They are tested
    // first, so the filter sees real ligand labels only.
    if (cols(l, 32, 33) != "):" || !filter.keeps(l)) continue;
    WRITE_INFO("    " + cols(l, 16, 45));
    if (cif_output_on) WRITE_DIST_CIF(l);
  }
  // The first pass has read past the angle blocks, which stand among the distance blocks, so the
  // second pass starts again from the top.
  f.rewind();
  titled = false;
  bool first_of_group = false;
  while (f.read(l)) {
    if (!titled && opens_with(l, "-  Angles around atom:")) titled = section_title("    ..... Interatomic angles .....", cif, false);
    // The header of a group arms the flag and the first angle line behind it lowers it, so the
    // other angles of the group are passed over until the next header.
    if (opens_with(l, "Atm-1")) first_of_group = true;
    if (!is_angle_line(l) || !first_of_group) continue;
    first_of_group = false;
    WRITE_INFO(l);
    if (cif_output_on) WRITE_ANG_CIF(l);
  }
}

// Sections of the listing after the neighbour blocks of one atom.
bool distribution_section(Listing& f) {
  f.rewind();
  std::string l;
  // A missing section is no failure, and the caller may still look for the bond valences. False is
  // kept for the distance limit.
  if (!f.skip_to([](std::string_view s) { return contains(s, "{--- BONDS DISTRIBUTIONS"); }, &l)) return true;
  blank();
  WRITE_INFO(l);
  blank();
  const std::string excluded = conn_exclude_on ? trimmed(conn_excluded.view()) : std::string();
  const std::string centre = upper(trimmed(conn_atom_species.view()));
  while (f.read(l) && !contains(l, "{--- BOND-VALENCE")) {
    if (!contains(l, "Bond type:")) continue;
    // These positions rest on the title that CALC_PDB writes: " Bond type: " fills 12 columns, the
    // first species 13 and 14, the dash with its blanks 15 to 17, and the second species starts in
    // 18.
    const std::string s1 = upper(label_after_colon(l)), s2 = trimmed(cols(l, 18, 20));
    if ((!excluded.empty() && begins(s2, excluded)) || s1 != centre || (conn_self && s1 != upper(s2))) continue;
    WRITE_INFO(l);
    // Copies the column heading that follows the title, so the loop below starts at the first
    // distance line.
    if (f.read(l)) WRITE_INFO(l);
    std::vector<float> kept;
    while (f.read(l)) {
      // a count and a distance; a blank line ends the bond type
      std::array<float, 2> v{};
      int got = 0;
      if (brtl::trim(l).empty() || brtl::fmt::read_list(l, {std::span<float>(v.data(), 2)}, &got) != brtl::fmt::read_ok ||
          got != 2) {
        if (!brtl::trim(l).empty()) --f.next;  // not a distance line: the next section begins here
        break;
      }
      const float d = v[1];
      if (d <= conn_dmin) continue;
      if (kept.size() == max_block_distances) {
        too_many_distances();
        return false;
      }
      // One entry is kept per printed line. The bond count in v[0] does not enter the sums, so
      // n_eff is the number of distinct distances above the minimum.
      kept.push_back(d);
      WRITE_INFO(l);
    }
    blank();
    if (kept.empty()) {
      WRITE_INFO("  >> No atomic distance between " + edit_f(conn_dmin, 6, 2) + " and " + edit_f(conn_dmax, 6, 2) + " A !");
    } else {
      float inv3 = 0.0f, sum = 0.0f;
      for (float d : kept) {
        // r_eff is the cube root of n over the sum of 1/d^3, so short distances weigh more than in
        // the plain mean. For 1.0 and 2.0 the sum is 1.125 and r_eff is about 1.2114, while <r> is
        // 1.5.
        inv3 += 1.0f / (d * d * d);
        sum += d;
      }
      const float n = static_cast<float>(kept.size());
      WRITE_INFO("  >> n_eff = " + edit_i(static_cast<int>(kept.size()), 4));
      WRITE_INFO("  >> r_eff = " + edit_f(std::cbrt(n / inv3), 15, 5));
      WRITE_INFO("  >> <r>   = " + edit_f(sum / n, 15, 5));
    }
    blank();
  }
  return true;
}

void bond_valence_section(Listing& f) {
  f.rewind();
  std::string l;
  // Without bond-valence sums in the listing this heading is absent and the section ends without
  // output.
  if (!f.skip_to([](std::string_view s) { return contains(s, "{--- BOND-VALENCE"); }, &l)) return;
  WRITE_INFO(l);
  blank();
  const std::string centre = upper(trimmed(conn_atom_label.view()));
  while (f.skip_to([](std::string_view s) { return contains(s, "=> Bond-valence and coordination of atom:"); }, &l)) {
    // The text is cut at "atom:" first, so the label is taken behind that colon even if another
    // one stands earlier in the line.
    if (upper(label_after_colon(l.substr(l.find("atom:")))) != centre) continue;
    WRITE_INFO(l);
    while (f.read(l)) {
      WRITE_INFO(l);
      // This text marks the last line of an atom's block; the first block of the centre ends the
      // section.
      if (contains(l, "{r2=<sij-<sij>>rms}")) return;
    }
    return;
  }
}

// Step 7: the blocks of the centre, of the atoms of one type, or of one
// species.  False when a limit ended the report.
bool atom_listing(Listing& f, CifLoops& cif, LigandFilter& filter) {
  const std::string centre = upper(trimmed(conn_atom_label.view()));
  const std::string only = upper(trimmed(conn_species.view()));
  // block is used as an atom index. This holds because connectivity_atoms hands over the atoms in
  // job order, and the headings are counted in the same order.
  auto selected = [&](int block) {
    return conn_all_species && block >= 1 && block <= nb_atoms && atom_selected[static_cast<std::size_t>(block)];
  };
  int block = 0, angle_number = 0;
  std::string l;
  while (f.read(l)) {
    if (contains(l, "Distances less than") && contains(l, "to atom:")) {
      const std::string label = upper(label_after_colon(l.substr(l.find("to atom:"))));
      // Counted before any heading is skipped, or the number would no longer agree with the atom
      // index that selected needs.
      ++block;
      if (conn_only_species && !begins(label, only)) continue;
      if (!(label == centre || selected(block) || conn_only_species)) continue;
      WRITE_INFO(l);
      // The line under the title is read here on purpose: if it is a dashed rule, the loop below
      // would take it for the end of the block.
      if (f.read(l)) WRITE_INFO(l);
      if (conn_condensed) blank();
      std::vector<float> d;
      std::vector<int> sd;
      int identical = 0;
      bool first_line = true, cif_opened = false;
      while (f.read(l)) {
        if (is_dashes(l)) {
          blank();
          --f.next;  // the dashes may open the next block
          break;
        }
        // The full layout opens its CIF loop at the first line of the block. The condensed layout
        // waits for the first bond that is listed, so a block without one opens no loop.
        if (first_line && !conn_condensed) cif.open(true);
        first_line = false;
        const bool header = contains(l, "Orig. extr. p.equiv.");
        if (is_ligand_line(l)) {
          float v = 0.0f;
          int s = 0;
          // The minimum distance is tested before the filter, so a ligand that occurs only below
          // it does not count as seen.
          if (!bond_values(l, v, s) || v < conn_dmin || !filter.keeps(l)) continue;
          if (d.size() == max_block_distances) {
            too_many_distances();
            return false;
          }
          // Stored before the test for identical labels. The number printed in the condensed
          // layout is therefore the place among all kept bonds and may jump when only identical
          // labels are listed.
          d.push_back(v);
          sd.push_back(s);
          const std::string op = ligand_operator(l);
          if (conn_condensed) {
            if (conn_self && !identical_labels(l)) continue;
            if (!cif_opened) cif.open(true);
            cif_opened = true;
            WRITE_INFO("     " + edit_i(static_cast<int>(d.size()), 3) + ". " + cols(l, 16, 45) + "     " + op);
          } else if (conn_self) {
            if (identical_labels(l)) {
              ++identical;
              WRITE_INFO(cols(l, 1, 108) + op);
            }
          } else {
            // The first 108 columns are padded to full width, so the operator texts stand one
            // below the other even after short lines.
            WRITE_INFO(cols(l, 1, 108) + op);
          }
          if (cif_output_on) WRITE_DIST_CIF(l);
          continue;
        }
        if (conn_condensed) continue;
        if (conn_self) {
          if (header) {
            blank();
            WRITE_INFO(l);
          }
          continue;
        }
        if (brtl::trim(l).empty()) continue;
        if (header) blank();
        WRITE_INFO(l);
        if (header) blank();
      }
      // One bond has no spread to report. The restricted listings get no statistics either, as
      // their blocks do not show the full surroundings of the centre.
      if (d.size() >= 2 && identical == 0 && !conn_self && !conn_only_species) block_statistics(d, sd);
      continue;
    }
    if (conn_angles && contains(l, "Angles around atom")) {
      const std::string label = upper(label_after_colon(l));
      // block still holds the number of the last distance heading, so an atom's angles must follow
      // its own distances in the listing, before the next heading.
      const bool listed = label == centre || selected(block) || (conn_only_species && begins(label, only));
      if (!listed) continue;
      blank();
      WRITE_INFO(l);
      if (f.read(l)) WRITE_INFO(l);
      if (conn_condensed) {
        blank();
        cif.open(false);
      }
      bool first_line = true, first_of_group = false;
      while (f.read(l)) {
        if (is_dashes(l)) {
          // The rule is given back, so the outer loop goes on from it and finds the heading of the
          // next block.
          --f.next;
          break;
        }
        if (first_line && !conn_condensed) cif.open(false);
        first_line = false;
        if (conn_condensed) {
          if (brtl::trim(l).empty()) continue;
          if (opens_with(l, "Atm")) first_of_group = true;
          if (!opens_with(l, "(") || !first_of_group) continue;
          first_of_group = false;
          // angle_number is set outside the outer loop, so the numbering runs on over the blocks
          // of several atoms.
          WRITE_INFO("     " + edit_i(++angle_number, 3) + ". " + trimmed(l));
          if (cif_output_on) WRITE_ANG_CIF(l);
          continue;
        }
        if (opens_with(l, "Atm")) {
          // a group whose first distance is below dmin loses its header
          const std::string field = cols(l, 44, 50);
          float d12 = 0.0f;
          if (!read_free_real(field.substr(0, field.find('(')), d12) || d12 < conn_dmin) continue;
          WRITE_INFO(l);
          continue;
        }
        // With identical labels asked for, an angle stays only when its two outer atoms, in
        // columns 6 to 11 and 24 to 29, carry the same label.
        if (conn_self && is_angle_line(l) && trimmed(cols(l, 6, 11)) != trimmed(cols(l, 24, 29))) continue;
        if (conn_self && !is_angle_line(l)) continue;
        WRITE_INFO(l);
        // The middle label must be the atom of the heading for the angle to enter the CIF loop.
        if (cif_output_on && is_angle_line(l) && upper(trimmed(cols(l, 15, 20))) == label) WRITE_ANG_CIF(l);
      }
    }
  }
  return true;
}

// The atoms of the job as the library list of the calculation.
BRTL_Atom_TypeDef::ATOM_LIST_TYPE connectivity_atoms() {
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
  BRTL_Atom_TypeDef::Allocate_Atom_List(nb_atoms, list);
  // At least 1, so that the division for Occ below holds even when the group has no multiplicity
  // set.
  const float general = static_cast<float>(std::max(SPG.Multiplicity, 1));
  for (int i = 1; i <= nb_atoms && i <= static_cast<int>(list.Atoms.size()); ++i) {
    const auto ix = static_cast<std::size_t>(i);
    // The job arrays count from 1 and the library list from 0.
    auto& a = list.Atoms[ix - 1];
    a.Label = atom_label[ix].tstr();
    a.Chem_Symbol = GET_SPECIE_FROM_TYPE(atom_type[ix].view());
    a.Coords = atom_coord[ix];
    a.Coords_Std = ATOM_COORD_ESD[ix];  // the deviations of the distances and angles
    a.Biso = atom_biso[ix];
    // A multiplicity not yet known is worked out from the position and written back to the job
    // state, so it stays set after the report.
    if (atom_mult[ix] < 1) atom_mult[ix] = BRTL_Crystallographic_Symmetry::get_multip_pos_crys(atom_coord[ix], SPG);
    a.Site_Mult = atom_mult[ix];
    // The occupancy follows from the site alone: a multiplicity of 4 in a group of 8 operators
    // gives 0.5.
    a.Occ = static_cast<float>(atom_mult[ix]) / general;
    a.Coords_Mul = {};
    a.Charge = static_cast<float>(GET_CHARGE_FROM_SPECIE(atom_type[ix].view()));
    a.Info = "";
  }
  return list;
}

// The three listings on the scratch unit `unit`; false (with the message
// printed) when the bond-valence tables could not be made.
bool write_listings(int unit, const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms) {
  namespace bv = BRTL_BVS_Energy_Calc;
  debug3("Atom connectivity");
  // This call must come first: besides writing the listing it leaves the neighbour table that
  // CALC_PDB reads. The angle limit is 0 when no angles are asked for.
  BRTL_Geometry_Calc::Calc_Dist_Angle_Sigma(conn_dmax, conn_angles ? conn_dmax : 0.0f, CRYSTAL_CELL, SPG, atoms, unit);
  if (BRTL_Geometry_Calc::err_geom) {
    blank();
    WRITE_INFO("   " + trimmed(BRTL_Geometry_Calc::err_geom_mess.view()));
    blank();
    return false;
  }
  debug3("bond distributions");
  CALC_PDB(atoms, conn_dmax, unit);
  if (!conn_bvs) return true;
  debug3("calcul BVS (BRTL)");
  bv::ATOMS_CONF_LIST_TYPE conf;
  bv::Allocate_Atoms_Conf_List(atoms.Atom_Count, conf);
  conf.Tolerance = 20.0f;
  // The bond-valence routines work on their own list, so the atoms are copied one by one into a
  // list allocated for the same count.
  for (int i = 0; i < atoms.Atom_Count; ++i) conf.Atom[static_cast<std::size_t>(i)] = atoms.Atoms[static_cast<std::size_t>(i)];
  std::vector<std::string> lines;
  // The parameter lines are stored from 1 on and are collected once, for both the table set-up and
  // the sums.
  for (int i = 1; i <= nb_bvpar; ++i) lines.push_back(bvpar_lines[static_cast<std::size_t>(i)].tstr());
  // Reads the library's error flag and prints its message, so it has to be called after each step
  // that can raise the flag and before the next step uses the result.
  auto failed = [&]() {
    if (!bv::err_conf) return false;
    blank();
    WRITE_INFO("   Species on list: " + trimmed(bv::err_conf_mess.view()));
    WRITE_INFO("    ==> PROGRAM VANTLE finished in error!");
    blank();
    return true;
  };
  // Clears the flag, so that an error of an earlier run is not taken for one of this run.
  bv::init_err_conf();
  bv::SPECIES_ON_LIST(conf, SPG.Multiplicity, 20.0f);
  if (failed()) return false;
  if (nb_bvpar > 0)
    bv::SET_TABLE_D0_B(conf, nb_bvpar, lines);
  else
    bv::SET_TABLE_D0_B(conf);
  if (failed()) return false;
  debug3("bond valence");
  // the summary file of the sums is of no use here: it goes to the private temporary folder
  const std::string code = (brtl::sys::private_temp_dir() / "vantle").string();
  if (nb_bvpar > 0)
    bv::CALC_BVS(conf, unit, nb_bvpar, std::span<const std::string>(lines), code);
  else
    bv::CALC_BVS(conf, unit, std::nullopt, std::nullopt, code);
  std::error_code ec;
  // The form with an error code does not throw, so a summary file that is missing or cannot be
  // removed does not stop the report.
  std::filesystem::remove(code + "_sum.bvs", ec);
  bv::Deallocate_Atoms_Conf_List(conf);
  return true;
}

// With keep_work_files the listing stays in the current folder as vantle.out.
void keep_listing(const std::vector<std::string>& lines) {
  if (!keep_work_files) return;
  int unit = -1;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit < 0 || bu::open(unit, "vantle.out", {.status = bu::Status::Replace, .action = bu::Action::Write, .listing = true}) !=
                       bu::io_ok) {
    // A file that cannot be written costs only this message; the report goes on from the lines in
    // memory.
    WRITE_INFO("  !! vantle.out cannot be written !!");
    return;
  }
  for (const auto& l : lines) bu::write_line(unit, l);
  bu::close(unit);
}

void polyhedra() {
  if (!conn_shape && !conn_volume) return;
  // With a single centre the label is already set and one call is enough. Otherwise the loop below
  // runs CALCUL_CONNECT atom by atom.
  if (!conn_all && !conn_all_species) return CALCUL_CONNECT();
  const std::string type = trimmed(conn_species.view());
  for (int i = 1; i <= nb_atoms; ++i) {
    const auto ix = static_cast<std::size_t>(i);
    if (conn_all_species) {
      if (trimmed(atom_type[ix].view()) != type) continue;
      atom_selected[ix] = true;
    }
    // CALCUL_CONNECT finds its centre through conn_atom_label, so the label is overwritten in each
    // turn and afterwards holds that of the last atom treated.
    conn_atom_label = atom_label[ix].str();
    CALCUL_CONNECT();
  }
}

// Step 2: the centre (or, with ALL_x, every atom of the type); false when
// no atom matched.
bool find_centre() {
  // These two modes pick their blocks without a centre, so no label has to be resolved.
  if (conn_all || conn_only_species) return true;
  if (!conn_all_species) {
    // One atom by its whole label: a label that several atoms hold names none.
    std::string why;
    const int ix = ATOM_OF_LABEL(conn_atom_label.view(), why);
    if (ix > 0) {
      // distribution_section compares this species with the first one of each bond type, so it
      // must be set before the listing is read.
      conn_atom_species = GET_SPECIE_FROM_TYPE(atom_type[static_cast<std::size_t>(ix)].view());
      CONN_CENTRE_LABEL = trimmed(atom_label[static_cast<std::size_t>(ix)].view());
      return true;
    }
    blank();
    WRITE_INFO(why.empty() ? std::string(" Wrong atom for connectivity calculations !")
                           : " Wrong atom for connectivity calculations: " + trimmed(conn_atom_label.view()) + " " + why + " !");
    blank();
    return false;
  }
  const std::string type = upper(trimmed(conn_species.view()));
  bool matched = false;
  for (int i = 1; i <= nb_atoms; ++i) {
    const auto ix = static_cast<std::size_t>(i);
    if (conn_all_species) {
      if (upper(trimmed(atom_type[ix].view())) != type) continue;
      conn_atom_label = atom_label[ix].str();
      // The mark is what atom_listing tests by block number, so every atom of the type gets its
      // block, also where labels repeat.
      atom_selected[ix] = true;
    }
    if (upper(trimmed(conn_atom_label.view())) != upper(trimmed(atom_label[ix].view()))) continue;
    conn_atom_species = GET_SPECIE_FROM_TYPE(atom_type[ix].view());
    // With several atoms of the type, the centre label and species end up as those of the last
    // one.
    CONN_CENTRE_LABEL = trimmed(atom_label[ix].view());
    matched = true;
    if (!conn_all_species) break;
  }
  if (matched) return true;
  blank();
  WRITE_INFO(" Wrong atom for connectivity calculations !");
  blank();
  return false;
}

void report_header() {
  blank();
  blank();
  WRITE_INFO("   >> Atomic connectivity calculation (Wendle Vantle routine) : ");
  blank();
  if (conn_exclude_on) {
    WRITE_INFO("    !! " + trimmed(conn_excluded.view()) + " atoms are excluded from listing !!");
    blank();
  }
  if (conn_self) {
    WRITE_INFO("    !! Only distances between identical labels are output !!");
    blank();
  }
  if (conn_only_species) {
    WRITE_INFO("    !! Only distances between identical species are output !!");
    blank();
  }
  if (conn_ligand_on) {
    WRITE_INFO("    !! Only distances with ligand L are output !!");
    blank();
  }
  WRITE_INFO("    Min. distance (A) : " + edit_f(conn_dmin, 8, 3));
  WRITE_INFO("    Max. distance (A) : " + edit_f(conn_dmax, 8, 3));
  blank();
}

}  // namespace

void CALCUL_CONNECTIVITY_ATOM() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_connectivity_atom");
  polyhedra();
  // Ends before any cell, group or scratch file is touched when the centre cannot be resolved.
  if (!find_centre()) return;
  debug3("construct SPG");
  CREATE_CELL_OBJECT();
  const std::string symbol = trimmed(space_group_symbol.view());
  // A group known by its operators only ("???") has no symbol to build it
  // from: it stays as held.
  if (!symbol.empty() && symbol != "???") BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, SPG);
  debug3("construct Atm_list");
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms = connectivity_atoms();
  Listing f;
  const int unit = open_scratch_unit();
  if (unit < 0) {
    blank();
    WRITE_INFO("  !! No scratch file for the connectivity listing !!");
    blank();
    return;
  }
  const bool written = write_listings(unit, atoms);
  // The lines are read back even after a failure, so that keep_listing can still save what was
  // written up to the error.
  f.lines = read_scratch_unit(unit);
  BRTL_Atom_TypeDef::Deallocate_Atom_List(atoms);
  keep_listing(f.lines);
  if (!written) return;

  report_header();
  // Passes over the preamble. The first rule is consumed here, and the listings start with the
  // line behind it.
  f.skip_to(is_dashes);
  CifLoops cif;
  if (conn_all) {
    if (conn_condensed)
      condensed_listing(f, cif);
    else
      full_listing(f);
    // The last loop has no following header to push its rows out, so they are handed over here.
    cif.flush();
    return;
  }
  LigandFilter filter;
  const bool complete = atom_listing(f, cif, filter);
  // Also done when the distance limit cut the report short, so the rows collected up to then still
  // reach the CIF file.
  cif.flush();
  // The sections below concern the full report on chosen atoms; the condensed and restricted forms
  // end here.
  if (!complete || conn_condensed || conn_self || conn_only_species) return;
  if (conn_ligand_on && !filter.ligand_seen) {
    blank();
    WRITE_INFO("    !! " + trimmed(conn_ligand.view()) + " ligand is unknown in the structure !!");
    blank();
    return;
  }
  if (!conn_bond_distributions) return;
  // Both sections rewind the listing themselves. The bond valences are left out when the distance
  // limit ended the distributions.
  if (distribution_section(f)) bond_valence_section(f);
}

}  // namespace tessor
