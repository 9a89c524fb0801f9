/*
 * Reads magnetic operator texts into matrices, turns matrices back into texts, and lists a whole
 * magnetic group record. The listing does not use the reader: it builds each operator text from
 * the stored matrices and takes the geometric symbol from the stored text. Failures go to the
 * shared err_symm state, which the listing has to carry across a call that clears it. Counts in
 * the record drive the listing, and the vector sizes limit it where data are read.
 */
#include "BRTL_Crystallographic_Symmetry_magnetic.h"

#include <algorithm>
#include <array>

#include "BRTL_Crystallographic_Symmetry_elements.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

void fail(std::string_view m) { brtl::set_error(err_symm, err_symm_mess, m); }

// Completes empty components of an operator text ("0" before a leading
// comma, after a trailing one, and between the first two adjacent commas),
// then removes the blanks.
std::string complete_part(std::string s) {
  s = std::string(brtl::trim_right(s));
  if (!s.empty() && s[0] == ',') s.insert(0, "0");
  const std::size_t lc = s.rfind(',');
  if (lc != std::string::npos && lc + 1 == brtl::len_trim(s)) s += "0";
  // With both ends filled, three components leave at most one empty place, so one insertion is
  // enough: "x,," becomes "x,,0" and then "x,0,0".
  if (const std::size_t dc = s.find(",,"); dc != std::string::npos) s.insert(dc + 1, "0");
  return BRTL_String_Utilities::pack_string(s);
}

}  // namespace

// Scans one field per matrix row, with `start` carried past each comma. An error returns at once:
// rot then holds what was read so far and zeros elsewhere, and ival is already set, so test
// err_symm before using either.
void read_msymm(std::string_view text, Mat3i& rot, int& ival, std::optional<bool> check) {
  init_err_symm();
  const std::size_t lpos = text.rfind(',');
  const int L = (lpos == std::string_view::npos) ? 0 : static_cast<int>(lpos) + 1;  // 1-based, 0 none
  ival = 0;
  {
    int v = 0;
    const std::string_view rest = (L > 0) ? text.substr(static_cast<std::size_t>(L)) : text;
    if (brtl::fmt::read_list(rest, {v}) == brtl::fmt::read_ok) ival = v;
  }
  rot = Mat3i{};
  const std::string work = brtl::adjustl(brtl::lower(text));
  int start = 1;
  if (work.compare(0, 4, "msym") == 0 || work.compare(0, 4, "dsym") == 0) start = 6;
  auto blank_field = [&]() { fail(" Blank operator field " + std::string(text)); };
  // The comma before k lies outside the scan, so the third row ends by running out of text. In
  // "u,-v,w,1" that comma is position 7 and the scan stops at 6: the rows are (1,0,0), (0,-1,0),
  // (0,0,1) and ival is 1. Without a comma nothing is scanned and the first row fails as blank.
  const int last = L - 1;  // last position scanned
  for (int i = 0; i < 3; ++i) {
    int s = 1;
    bool found = false;
    bool ended = false;
    for (int p = start; p <= last; ++p) {
      const char c = p <= static_cast<int>(work.size()) ? work[static_cast<std::size_t>(p - 1)] : ' ';
      const char o = p <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(p - 1)] : ' ';
      if (c == ' ') continue;
      if (c == ',' || o == '*') {
        if (!found) {
          blank_field();
          return;
        }
        start = p + 1;
        ended = true;
        break;
      }
      found = true;
      // A sign applies to the next letter alone and falls back to plus after it. Elements are
      // assigned, not summed, so "u+u" gives 1. A digit is an invalid character, while a lone "+"
      // passes and leaves a zero row.
      switch (c) {
        case 'u': rot[i][0] = s; s = 1; break;
        case 'v': rot[i][1] = s; s = 1; break;
        case 'w': rot[i][2] = s; s = 1; break;
        case '+': s = 1; break;
        case '-': s = -1; break;
        default:
          fail(std::string(" Invalid character... ") + c + " in Sym. Op.");
          return;
      }
    }
    if (!ended && !found) {
      blank_field();
      return;
    }
    // A row that ran to the end: the next row starts again at its start.
  }
  // A text without the final number gets through the scan: in "u,v,w" the last comma is position
  // 4, w is taken as the tail, the third row rereads v and the determinant is 0. Only `check`
  // reports this.
  if (check.value_or(false) && BRTL_Math_3D::determ_a_i(rot) == 0)
    fail(" The above operator is wrong " + std::string(text));
}

// Both matrices go through the same formatter, which writes x, y, z, so the letters of the moment
// part are changed to u, v, w afterwards. The moment part gets a zero translation because a shift
// does not act on a moment.
void get_shubnikov_operator_symbol(const Mat3i& rot, const Mat3i& mrot, const Vec3f& tr, std::string& symbol,
                                   std::optional<bool> mcif, int* time_reversal) {
  std::string xyz(40, ' '), uvw(40, ' ');
  get_symsymbi(rot, tr, xyz);
  get_symsymbi(mrot, Vec3f{0.0f, 0.0f, 0.0f}, uvw);
  const std::size_t n = brtl::len_trim(uvw);
  for (std::size_t i = 0; i < n; ++i) {
    if (uvw[i] == 'x') uvw[i] = 'u';
    else if (uvw[i] == 'y') uvw[i] = 'v';
    else if (uvw[i] == 'z') uvw[i] = 'w';
  }
  xyz = complete_part(xyz);
  uvw = complete_part(uvw);
  const int d = BRTL_Math_3D::determ_a_i(rot);
  // A moment is an axial vector: its matrix is det times rot, with the sign flipped by time
  // reversal. For the mirror diag(1,1,-1) det is -1, so mrot diag(-1,-1,1) gives +1 and
  // diag(1,1,-1) gives -1. Any other mismatch also yields -1; consistency is not tested.
  bool same = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) same = same && mrot[i][j] == d * rot[i][j];
  const int tr_code = same ? 1 : -1;
  std::string out;
  if (mcif.has_value()) {
    std::string m;
    for (char c : uvw) {
      if (c == 'u') m += "mx";
      else if (c == 'v') m += "my";
      else if (c == 'w') m += "mz";
      else m += c;
    }
    out = xyz + " " + m + " " + (same ? "+1" : "-1");
  } else {
    out = "(" + xyz + ";" + uvw + ")";
  }
  brtl::assign(symbol, out);
  if (time_reversal) *time_reversal = tr_code;
}

// Differs from assigning a fresh record, where m_cell is true and mcif false. Multiplicity and
// n_kv drop to 0 while the vectors keep their contents, so a reader has to refill counts and
// vectors together.
void init_magnetic_space_group_type(MAGNETIC_SPACE_GROUP_TYPE& M) {
  M.Sh_Number = 0;
  M.MagType = 0;
  M.Parent_Num = 0;
  M.Multiplicity = 0;
  M.n_wyck = 0;
  M.n_kv = 0;
  M.BNS_Number = "";
  M.OG_Number = "";
  M.BNS_Symbol = "";
  M.OG_Symbol = "";
  M.Parent_Symbol = "";
  M.Trn_To_Parent = "";
  M.Trn_From_Parent = "";
  M.Trn_To_Standard = "";
  M.Trn_From_Standard = "";
  M.Standard_Setting = false;
  M.mcif = true;
  M.m_cell = false;
  M.m_constr = false;
}

namespace {

// Fields of translations, two per 100-character line; a closing empty line
// when their number is even.
void write_translations(int unit, std::string_view title_fmt, std::string_view title, int count,
                        std::string_view field, const std::vector<Vec3f>& v, int first) {
  brtl::fmt::write(unit, title_fmt, {title, count});
  std::vector<std::string> lines(1, std::string(100, ' '));
  for (int i = 1; i <= count; ++i) {
    // `first` is 1 for Latt, whose entry 0 is the null translation, and 0 for ALatt. When the
    // count exceeds the vector, the missing entries print as "(0,0,0)" instead of being read past
    // its end.
    const std::size_t k = static_cast<std::size_t>(first + i - 1);
    const std::string t = k < v.size() ? BRTL_String_Utilities::frac_trans_1dig(v[k]) : std::string("(0,0,0)");
    const std::string f = brtl::fmt::format_line("(a,i2,a,a)", {field, i, "): ", std::string(brtl::trim_right(t))});
    const std::string f50 = brtl::pad(f, 50);
    // Odd entries fill the left half, even ones the right half and then open a new line, so three
    // entries give two lines. The reference must not be used after emplace_back, which may move
    // the strings.
    std::string& line = lines.back();
    line.replace((i % 2 == 1) ? 0 : 50, 50, f50);
    if (i % 2 == 0) lines.emplace_back(100, ' ');
  }
  for (const auto& l : lines) brtl::fmt::write(unit, "(a)", {l});
}

}  // namespace

void write_magnetic_space_group(const MAGNETIC_SPACE_GROUP_TYPE& M, std::optional<int> unit, std::optional<bool> full) {
  const int u = unit.value_or(6);
  namespace F = brtl::fmt;
  auto tr = [](const auto& s) { return std::string(s.trimmed()); };
  F::write(u, "(/,/,a)", {"        Information on Magnetic Space Group: "});
  F::write(u, "(a,/)", {"        ------------------------------------ "});
  F::write(u, "(a,i4)", {" =>              Shubnikov Number: ", M.Sh_Number});
  F::write(u, "(a,a)", {" =>                    BNS Number: ", tr(M.BNS_Number)});
  F::write(u, "(a,a)", {" =>                     OG Number: ", tr(M.OG_Number)});
  F::write(u, "(a,a)", {" =>                    BNS Symbol: ", tr(M.BNS_Symbol)});
  F::write(u, "(a,a)", {" =>                     OG Symbol: ", tr(M.OG_Symbol)});
  F::write(u, "(a,i3)", {" =>        Type of Magnetic group: ", M.MagType});
  F::write(u, "(a,i3)", {" =>           Parent group number: ", M.Parent_Num});
  F::write(u, "(a,a)", {" =>           Parent group Symbol: ", tr(M.Parent_Symbol)});
  F::write(u, "(a,a)", {" =>   Magnetic point group Symbol: ", tr(M.MPG_Symbol)});
  F::write(u, "(a,a)", {" =>    Transformation   to parent: ", tr(M.Trn_To_Parent)});
  F::write(u, "(a,a)", {" =>    Transformation from parent: ", tr(M.Trn_From_Parent)});
  F::write(u, "(a,a)", {" =>    Transformation to standard: ", tr(M.Trn_To_Standard)});
  F::write(u, "(a,a)", {" =>  Transformation from standard: ", tr(M.Trn_From_Standard)});
  F::write(u, "(a,a)", {" =>                Crystal system: ", M.Crystal_System});
  F::write(u, "(a,a)", {" =>                  Lattice type: ", M.Lattice_Type});
  F::write(u, "(a,a)", {" =>           Lattice type Symbol: ", M.Lattice_Symbol});
  F::write(u, "(a,i3)", {" =>    Number of centring vectors: ", std::max(M.Num_Lattice - 1, 0)});
  F::write(u, "(a,i3)", {" =>   Number of anti-translations: ", M.Num_ALattice});
  F::write(u, "(a,i3)", {" => Number of reduced set of S.O.: ", M.Num_Ops});
  F::write(u, "(a,i3)", {" =>         General Multiplicitiy: ", M.Multiplicity});
  F::write(u, "(a,i3)", {" =>                       Centred: ", M.Centred});
  if (M.Centred == 1) {
    const std::string c = BRTL_String_Utilities::frac_trans_1dig(M.Centre_Coord);
    F::write(u, "(a,a)", {" =>                     Centre at: ", std::string(brtl::trim_right(c))});
  }
  F::write(u, "(a,a)", {" =>                Centrosymmetry: ", M.Centre_Info});
  F::write(u, "(a,i3)", {" =>        Generators (exc. -1&L): ", M.Num_Generators});
  if (M.MagType == 2)
    F::write(u, "(/,a)",
             {" =>  This is a Paramagnetic Space Group: the number of cosets should be doubled with TimeReversal = +1"});
  if (M.Num_Lattice > 1)
    write_translations(u, "(a,i3)", " => Centring vectors:", M.Num_Lattice - 1, " => Latt(", M.Latt, 1);
  if (M.Num_ALattice > 0)
    write_translations(u, "(/,a,i3)", " => Anti-Centring vectors:", M.Num_ALattice, " => aLatt(", M.ALatt, 0);

  const int n = full.value_or(false) ? M.Multiplicity : M.Num_Ops;
  F::write(u, "(/,a,/)",
           {n == M.Multiplicity ? " => List of all Symmetry Operators and Symmetry Symbols"
                                : " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols"});
  // The three lists are read with one index, so the shortest bounds the loop when the record's
  // counts promise more.
  const int avail = static_cast<int>(std::min({M.SymopSymb.size(), M.SymOp.size(), M.MSymOp.size()}));
  for (int i = 1; i <= std::min(n, avail); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    Mat3i r{};
    Vec3f t{};
    // The symbol is derived from the stored text, not from SymOp, so the two must describe the
    // same operator or the line contradicts itself.
    read_xsym(M.SymopSymb[k].view(), 1, r, &t);
    // Keep the parse's error state: the symbol routine clears it.
    const bool e = err_symm;
    const brtl::Message em = err_symm_mess;
    std::string elem(100, ' ');
    symmetry_symbol_str(r, t, elem);
    err_symm = e;
    err_symm_mess = em;
    std::string op(80, ' ');
    get_shubnikov_operator_symbol(M.SymOp[k].Rot, M.MSymOp[k].Rot, M.SymOp[k].Tr, op, true);
    // A time-reversed operator gets a prime on the first word of its symbol: "m x,y,0" becomes "m'
    // x,y,0". Left adjustment comes first, or the first blank found could be a leading one.
    if (M.MSymOp[k].Time_Reversal < 0.0f) {
      elem = brtl::adjustl(elem);
      const std::size_t p = elem.find(' ');
      if (p != std::string::npos) elem = brtl::pad(elem.substr(0, p) + "' " + elem.substr(p + 1), 100);
    }
    F::write(u, "(a,i3,2a,t60,2a)",
             {" => SYMM(", i, "): ", std::string(brtl::trim_right(op)), "Symbol: ", std::string(brtl::trim_right(elem))});
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
