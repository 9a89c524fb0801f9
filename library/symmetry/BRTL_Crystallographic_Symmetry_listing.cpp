/*
 * Writes Wyckoff positions, space-group data and single symmetry operators as fixed-column text to
 * a numbered output unit. write_spacegroup packs short entries two to a line through Work_Area, or
 * in the long listing prints one operator per line with its symbol and ends with write_wyckoff.
 * write_sym instead finds its operator among the model rotations and takes the texts from the
 * matching table, chosen by the shared flag hexa_symm. The long listing restores the shared error
 * state, whereas write_sym resets it.
 */
#include "BRTL_Crystallographic_Symmetry_listing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_elements.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_seitz.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"

namespace BRTL_Crystallographic_Symmetry {

namespace F = brtl::fmt;

namespace {

// With two fields to a line this holds 384 fields. put does not check the limit, so its callers
// must stop while current is still at most 192.
constexpr int work_lines = 192;

std::string tr(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Places 50-character fields two per 100-character line.
struct Work_Area {
  // Lines start as 100 blanks, so the right half can be replaced at once and stays blank after an
  // odd number of fields.
  std::vector<std::string> line = std::vector<std::string>(work_lines, std::string(100, ' '));
  int current = 1;
  int placed = 0;
  void put(const std::string& field) {
    // The field is made exactly 50 characters long; any other length would shift the other half of
    // the line.
    const std::string f = brtl::pad(field, 50).substr(0, 50);
    ++placed;
    line[static_cast<std::size_t>(current - 1)].replace(placed % 2 == 1 ? 0 : 50, 50, f);
    if (placed % 2 == 0) ++current;
  }
};

}  // namespace

void write_wyckoff(const WYCKOFF_TYPE& W, std::string_view symbol, std::optional<int> unit, std::optional<bool> sort) {
  const int u = unit.value_or(6);
  // There is one letter for each orbit, hence the limit of 26. With no orbits not even the title
  // is written.
  const int m = std::clamp(W.Num_Orbits, 0, 26);
  if (m == 0) return;
  std::array<int, 26> index{};
  for (int k = 0; k < m; ++k) index[static_cast<std::size_t>(k)] = k + 1;
  if (sort.value_or(false)) {
    std::array<int, 26> mult{};
    for (int k = 0; k < m; ++k) mult[static_cast<std::size_t>(k)] = W.Orbit[static_cast<std::size_t>(k)].Multiplicity;
    // The orbits themselves stay in place; only index, which holds 1-based orbit numbers, is
    // handed over for reordering.
    BRTL_Math_General::sort_i(mult, m, index);
  }
  F::write(u, "(/,a)", {" => Special Wyckoff Positions for " + tr(symbol)});
  F::write(u, "(a)", {" "});
  F::write(u, "(a)", {"    Multp     Site        Representative Coordinates (centring translations excluded)"});
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
  // Runs downwards, so the letter a comes last. The letter follows the rank k and not the stored
  // orbit number: three orbits are listed as c, b, a.
  for (int k = m; k >= 1; --k) {
    const int o = std::clamp(index[static_cast<std::size_t>(k - 1)], 1, 26);
    const WYCKOFF_ORBIT_TYPE& orb = W.Orbit[static_cast<std::size_t>(o - 1)];
    const int np = std::clamp(orb.Num_Points, 0, 48);
    std::string mult = F::edit_i(orb.Multiplicity, 3);
    std::string site = brtl::pad(std::string(1, letters[k - 1]), 12);
    auto coord = [&](int j) {
      // Entries beyond the orbit are written as blanks.
      if (j >= np) return std::string(40, ' ');
      std::string t(orb.Orbit[static_cast<std::size_t>(j)].view());
      for (char& c : t)
        if (c == '\0') c = ' ';
      return t;
    };
    // Three coordinates fit on a line. Four points give a full line and a second one with one
    // coordinate and two blanks; multiplicity and site are blanked after the first line so that
    // they appear once.
    for (int j = 0; j < np; j += 3) {
      F::write(u, "(a,a,t15,a,t30,a,t50,a,t70,a)", {"    ", mult, site, coord(j), coord(j + 1), coord(j + 2)});
      mult = "   ";
      site = std::string(12, ' ');
    }
    F::write(u, "(a)", {" "});
  }
}

void write_spacegroup(const SPACE_GROUP_TYPE& G, std::optional<int> unit, std::optional<bool> full) {
  const int u = unit.value_or(6);
  // The presence of the argument selects the long listing, not its value, so passing false selects
  // it too.
  const bool all = full.has_value();
  F::write(u, "(/,/,a)", {"        Information on Space Group: "});
  F::write(u, "(a,/)", {"        --------------------------- "});
  F::write(u, "(a,i3)", {" =>   Number of Space group: ", G.Number});
  F::write(u, "(a,a)", {" =>  Hermann-Mauguin Symbol: ", tr(G.HM_Symbol.view())});
  F::write(u, "(a,a)", {" =>             Hall Symbol: ", tr(G.Hall_Symbol.view())});
  if (G.Generalized_Hall.trimmed().size() > 1)
    F::write(u, "(a,a)", {" => Generalized Hall Symbol: ", tr(G.Generalized_Hall.view())});
  // A choice of a single character is not printed.
  if (G.Setting_Choice.trimmed().size() > 1)
    F::write(u, "(a,a)", {" =>    Table Setting Choice: ", tr(G.Setting_Choice.view())});
  F::write(u, "(a,a)", {" =>            Setting Type: ", tr(G.Setting_Type.view())});
  F::write(u, "(a,a)", {" =>          Crystal System: ", tr(G.Crystal_System.view())});
  F::write(u, "(a,a)", {" =>              Laue Class: ", tr(G.Laue_Class.view())});
  F::write(u, "(a,a)", {" =>             Point Group: ", tr(G.Point_Group.view())});
  F::write(u, "(a,a)", {" =>         Bravais Lattice: ", tr(G.Lattice_Type.view())});
  F::write(u, "(a,a)", {" =>          Lattice Symbol: ", tr(G.Lattice_Symbol.view())});
  F::write(u, "(a,i3)", {" =>  Reduced Number of S.O.: ", G.Num_Ops});
  F::write(u, "(a,i3)", {" =>    General multiplicity: ", G.Multiplicity});
  F::write(u, "(a,a)", {" =>          Centrosymmetry: ", tr(G.Centre_Info.view())});
  F::write(u, "(a,i3)", {" =>  Generators (exc. -1&L): ", G.Num_Generators});
  F::write(u, "(a,f6.3,a,f6.3)", {" =>         Asymmetric unit: ", G.Asym_Unit[0][0], " <= x <= ", G.Asym_Unit[0][1]});
  F::write(u, "(a,f6.3,a,f6.3)", {std::string(29, ' '), G.Asym_Unit[1][0], " <= y <= ", G.Asym_Unit[1][1]});
  F::write(u, "(a,f6.3,a,f6.3)", {std::string(29, ' '), G.Asym_Unit[2][0], " <= z <= ", G.Asym_Unit[2][1]});
  if (G.Centred == 0)
    F::write(u, "(a,a)", {" =>               Centre at: ", tr(BRTL_String_Utilities::frac_trans_1dig(G.Centre_Coord))});

  const bool z = G.Lattice_Type == "Z";
  if (z || all) {
    if (z)
      F::write(u, "(a,i3)", {" => Non-conventional Centring vectors:", G.Num_Lattice});
    else
      F::write(u, "(a,i3)", {" => Centring vectors:", G.Num_Lattice - 1});
    Work_Area w;
    const int nv = std::min<int>(G.Num_Lattice, static_cast<int>(G.Latt_trans.size()));
    // Entry 0 is skipped: with Num_Lattice 4 the fields are Latt(1) to Latt(3).
    for (int i = 1; i <= nv - 1 && w.current <= work_lines; ++i) {
      const std::string t = BRTL_String_Utilities::frac_trans_1dig(G.Latt_trans[static_cast<std::size_t>(i)]);
      w.put(F::format_line("(a,i2,a,a)", {" => Latt(", i, "): ", tr(t)}));
    }
    // After an even number of fields current already points to an unused line, so a blank line
    // closes the block. The bound also covers a full area, where current has become 193.
    for (int l = 1; l <= std::min(w.current, work_lines); ++l) F::write(u, "(a)", {w.line[static_cast<std::size_t>(l - 1)]});
  }

  if (!all) {
    F::write(u, "(/,a)", {" => List of S.O. without inversion and lattice centring translations"});
    Work_Area w;
    const int n = std::min<int>(G.Num_Ops, static_cast<int>(G.SymopSymb.size()));
    for (int i = 1; i <= n; ++i) {
      if (w.current >= work_lines) {
        std::string& last = w.line[static_cast<std::size_t>(work_lines - 1)];
        last = tr(last) + "   <= Maximum number of lines exhausted!";
        break;
      }
      w.put(F::format_line("(a,i3,a,a)", {" => SYMM(", i, "): ", tr(G.SymopSymb[static_cast<std::size_t>(i - 1)].view())}));
    }
    for (int l = 1; l <= std::min(w.current, work_lines); ++l) F::write(u, "(a)", {tr(w.line[static_cast<std::size_t>(l - 1)])});
    return;
  }

  F::write(u, "(/,a,/)", {" => List of all Symmetry Operators and Symmetry Symbols"});
  const int m = std::min<int>(G.Multiplicity, static_cast<int>(G.SymopSymb.size()));
  // Reading the texts back and writing their symbols would clear the
  // caller's error state; the listing leaves it as it was.
  const bool keep_err = err_symm;
  const brtl::Message keep_mess = err_symm_mess;
  for (int i = 1; i <= m; ++i) {
    const auto& s = G.SymopSymb[static_cast<std::size_t>(i - 1)];
    // Matrix and translation start from zero for each operator, so nothing carries over from the
    // text before.
    Mat3i r{};
    Vec3f t{};
    read_xsym(s.view(), 1, r, &t);
    std::string symbol(100, ' ');
    symmetry_symbol_str(r, t, symbol);
    F::write(u, "(a,i3,2a,t50,2a)", {" => SYMM(", i, "): ", tr(s.view()), "Symbol: ", tr(symbol)});
  }
  err_symm = keep_err;
  err_symm_mess = keep_mess;
  write_wyckoff(G.Wyckoff, tr(G.HM_Symbol.view()), u);
}

// Writes nothing when the rotation is not among the models of the current system; the error set by
// searchop then stays for the caller to test.
void write_sym(int unit, int num, const Mat3i& rot, const Vec3f& trn, float phase, bool mag) {
  init_err_symm();
  int s = 0;
  if (hexa_symm)
    searchop(rot, 25, 36, s);
  else
    searchop(rot, 1, 24, s);
  if (s == 0) return;
  std::string xyz(35, ' ');
  get_symsymbi(rot, trn, xyz);
  const Model_Operator* m = nullptr;
  std::string optext;
  if (hexa_symm) {
    // Hexagonal models are numbered from 25, and negated ones fill rows 13 to 24: s = 26 gives row
    // 2 and s = -26 gives row 14.
    const int n = s > 0 ? s - 24 : -s - 12;
    m = &Model_Hexa[static_cast<std::size_t>(n - 1)];
    optext = std::string(m->Text.substr(1, 12));
  } else {
    // Negated cubic rotations follow the 24 proper ones, so s = -5 gives row 29, (-z, -x, -y).
    const int n = s > 0 ? s : -s + 24;
    m = &Model_Cubic[static_cast<std::size_t>(n - 1)];
    // Drops the parentheses of the 10-character text, since the braces of the Seitz symbol take
    // their place.
    optext = std::string(m->Text.substr(1, 8));
  }
  const std::string seitz = "{" + optext + "|" + detail::seitz_translation(trn) + "}";
  F::write(unit, "(i4,4(a,a))",
           {num, " :: ", tr(m->Element), " :: ", tr(m->Kovalev), " :: ", tr(xyz), " :: ", tr(seitz)});
  if (mag) {
    // The hexagonal moment text fills its 19 characters; the cubic one has 13 and then padding,
    // which the narrower field leaves out.
    if (hexa_symm)
      F::write(unit, "(a,i2,a,a19,a,f12.4)", {"      (", num, "): ", m->Moment, " MPhas: ", phase});
    else
      F::write(unit, "(a,i2,a,a13,a,f12.4)", {"      (", num, "): ", m->Moment, " MPhas: ", phase});
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
