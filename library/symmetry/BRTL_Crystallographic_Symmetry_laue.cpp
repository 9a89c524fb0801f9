/*
 * Names the Laue class and point group of a space group by counting its reduced operators by
 * rotation type. axes_rotation turns an integer matrix into a signed order, get_laue_pg tallies
 * those orders and branches on the tallies, and searchop is called where equal counts still leave
 * two or three orientations to tell apart. The constant tables supply the names, the printable
 * operator texts and the matrices that searchop compares with. Failures are reported through the
 * shared err_symm and err_symm_mess, which the functions other than axes_rotation clear on entry,
 * so a caller that needs an earlier error must save it first.
 */
#include "BRTL_Crystallographic_Symmetry_laue.h"

#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_3D_core.h"

namespace BRTL_Crystallographic_Symmetry {

// The position is the class number less one, so entries must not be reordered. Numbers 15 and 16
// are second spellings of 13 and 14. get_laue_pg writes its own literals and does not read this
// table, so a spelling changed here does not change there.
const std::array<brtl::FString<5>, 16> Laue_Class_Names{
    "-1", "2/m", "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3", "-3m1", "-31m", "6/m", "6/mmm", "m-3", "m-3m",
    "m3", "m3m"};

// Orientation variants have numbers of their own, such as 7 to 9 for mm2, m2m and 2mm. Numbers 40
// and 41 respell 36 and 39.
const std::array<brtl::FString<5>, 41> Point_Group_Names{
    "1",   "-1",   "2",   "m",    "2/m",  "222",  "mm2",  "m2m",   "2mm", "mmm", "4",   "-4",  "4/m",  "422",
    "4mm", "-42m", "-4m2", "4/mmm", "3",  "-3",   "32",   "3m",    "-3m", "312", "31m", "-31m", "6",   "-6",
    "6/m", "622",  "6mm", "-62m", "-6m2", "6/mmm", "23",  "m-3",   "432", "-43m", "m-3m", "m3", "m3m"};

// Model operator tables: text, element name, Kovalev symbol, moment text.
const std::array<Model_Operator, 48> Model_Cubic{{
    {"( x, y, z)", "  1           ", " h1", "( Mx, My, Mz)      "},
    {"(-x,-y, z)", "  2 ( 0, 0, z)", " h4", "(-Mx,-My, Mz)      "},
    {"(-x, y,-z)", "  2 ( 0, y, 0)", " h3", "(-Mx, My,-Mz)      "},
    {"( x,-y,-z)", "  2 ( x, 0, 0)", " h2", "( Mx,-My,-Mz)      "},
    {"( z, x, y)", " 3+ ( x, x, x)", " h9", "( Mz, Mx, My)      "},
    {"( z,-x,-y)", " 3+ (-x, x,-x)", "h10", "( Mz,-Mx,-My)      "},
    {"(-z,-x, y)", " 3+ ( x,-x,-x)", "h12", "(-Mz,-Mx, My)      "},
    {"(-z, x,-y)", " 3+ (-x,-x, x)", "h11", "(-Mz, Mx,-My)      "},
    {"( y, z, x)", " 3- ( x, x, x)", " h5", "( My, Mz, Mx)      "},
    {"(-y, z,-x)", " 3- ( x,-x,-x)", " h7", "(-My, Mz,-Mx)      "},
    {"( y,-z,-x)", " 3- (-x,-x, x)", " h6", "( My,-Mz,-Mx)      "},
    {"(-y,-z, x)", " 3- (-x, x,-x)", " h8", "(-My,-Mz, Mx)      "},
    {"( y, x,-z)", "  2 ( x, x, 0)", "h16", "( My, Mx,-Mz)      "},
    {"(-y,-x,-z)", "  2 ( x,-x, 0)", "h13", "(-My,-Mx,-Mz)      "},
    {"( y,-x, z)", " 4- ( 0, 0, z)", "h15", "( My,-Mx, Mz)      "},
    {"(-y, x, z)", " 4+ ( 0, 0, z)", "h14", "(-My, Mx, Mz)      "},
    {"( x, z,-y)", " 4- ( x, 0, 0)", "h20", "( Mx, Mz,-My)      "},
    {"(-x, z, y)", "  2 ( 0, y, y)", "h18", "(-Mx, Mz, My)      "},
    {"(-x,-z,-y)", "  2 ( 0, y,-y)", "h17", "(-Mx,-Mz,-My)      "},
    {"( x,-z, y)", " 4+ ( x, 0, 0)", "h19", "( Mx,-Mz, My)      "},
    {"( z, y,-x)", " 4+ ( 0, y, 0)", "h24", "( Mz, My,-Mx)      "},
    {"( z,-y, x)", "  2 ( x, 0, x)", "h23", "( Mz,-My, Mx)      "},
    {"(-z, y, x)", " 4- ( 0, y, 0)", "h22", "(-Mz, My, Mx)      "},
    {"(-z,-y,-x)", "  2 (-x, 0, x)", "h21", "(-Mz,-My,-Mx)      "},
    {"(-x,-y,-z)", " -1           ", "h25", "(-Mx,-My,-Mz)      "},
    {"( x, y,-z)", "  m ( x, y, 0)", "h28", "( Mx, My,-Mz)      "},
    {"( x,-y, z)", "  m ( x, 0, z)", "h27", "( Mx,-My, Mz)      "},
    {"(-x, y, z)", "  m ( 0, y, z)", "h26", "(-Mx, My, Mz)      "},
    {"(-z,-x,-y)", "-3+ ( x, x, x)", "h33", "(-Mz,-Mx,-My)      "},
    {"(-z, x, y)", "-3+ (-x, x,-x)", "h34", "(-Mz, Mx, My)      "},
    {"( z, x,-y)", "-3+ ( x,-x,-x)", "h36", "( Mz, Mx,-My)      "},
    {"( z,-x, y)", "-3+ (-x,-x, x)", "h35", "( Mz,-Mx, My)      "},
    {"(-y,-z,-x)", "-3- ( x, x, x)", "h29", "(-My,-Mz,-Mx)      "},
    {"( y,-z, x)", "-3- ( x,-x,-x)", "h31", "( My,-Mz, Mx)      "},
    {"(-y, z, x)", "-3- (-x,-x, x)", "h30", "(-My, Mz, Mx)      "},
    {"( y, z,-x)", "-3- (-x, x,-x)", "h32", "( My, Mz,-Mx)      "},
    {"(-y,-x, z)", "  m ( x,-x, z)", "h40", "(-My,-Mx, Mz)      "},
    {"( y, x, z)", "  m ( x, x, z)", "h37", "( My, Mx, Mz)      "},
    {"(-y, x,-z)", "-4- ( 0, 0, z)", "h39", "(-My, Mx,-Mz)      "},
    {"( y,-x,-z)", "-4+ ( 0, 0, z)", "h38", "( My,-Mx,-Mz)      "},
    {"(-x,-z, y)", "-4- ( x, 0, 0)", "h44", "(-Mx,-Mz, My)      "},
    {"( x,-z,-y)", "  m ( x, y,-y)", "h42", "( Mx,-Mz,-My)      "},
    {"( x, z, y)", "  m ( x, y, y)", "h41", "( Mx, Mz, My)      "},
    {"(-x, z,-y)", "-4+ ( x, 0, 0)", "h43", "(-Mx, Mz,-My)      "},
    {"(-z,-y, x)", "-4+ ( 0, y, 0)", "h48", "(-Mz,-My, Mx)      "},
    {"(-z, y,-x)", "  m (-x, y, x)", "h47", "(-Mz, My,-Mx)      "},
    {"( z,-y,-x)", "-4- ( 0, y, 0)", "h46", "( Mz,-My,-Mx)      "},
    {"( z, y, x)", "  m ( x, y, x)", "h45", "( Mz, My, Mx)      "},
}};
// Row n+12 is row n with all signs turned: row 2 is (-y, x-y, z) and row 14 is (y, -x+y, -z).
// Model_Cubic keeps the same rule with a step of 24. write_sym computes its row numbers from this,
// so the order of the rows is fixed.
const std::array<Model_Operator, 24> Model_Hexa{{
    {"( x  ,   y, z)", "  1           ", " h1", "( Mx   ,    My, Mz)"},
    {"(  -y, x-y, z)", " 3+ ( 0, 0, z)", " h3", "(   -My, Mx-My, Mz)"},
    {"(-x+y,-x  , z)", " 3- ( 0, 0, z)", " h5", "(-Mx+My,-Mx   , Mz)"},
    {"(-x  ,  -y, z)", "  2 ( 0, 0, z)", " h4", "(-Mx   ,   -My, Mz)"},
    {"(   y,-x+y, z)", " 6- ( 0, 0, z)", " h6", "(    My,-Mx+My, Mz)"},
    {"( x-y, x  , z)", " 6+ ( 0, 0, z)", " h2", "( Mx-My, Mx   , Mz)"},
    {"(   y, x  ,-z)", "  2 ( x, x, 0)", "h11", "(    My, Mx   ,-Mz)"},
    {"( x-y,  -y,-z)", "  2 ( x, 0, 0)", " h9", "( Mx-My,   -My,-Mz)"},
    {"(-x  ,-x+y,-z)", "  2 ( 0, y, 0)", " h7", "(-Mx   ,-Mx+My,-Mz)"},
    {"(  -y,-x  ,-z)", "  2 ( x,-x, 0)", " h8", "(   -My,-Mx   ,-Mz)"},
    {"(-x+y,   y,-z)", "  2 ( x,2x, 0)", "h12", "(-Mx+My,    My,-Mz)"},
    {"( x  , x-y,-z)", "  2 (2x, x, 0)", "h10", "( Mx   , Mx-My,-Mz)"},
    {"(-x  ,  -y,-z)", " -1           ", "h13", "(-Mx   ,   -My,-Mz)"},
    {"(   y,-x+y,-z)", "-3+ ( 0, 0, z)", "h15", "(    My,-Mx+My,-Mz)"},
    {"( x-y, x  ,-z)", "-3- ( 0, 0, z)", "h17", "( Mx-My, Mx   ,-Mz)"},
    {"( x  ,   y,-z)", "  m ( x, y, 0)", "h16", "( Mx   ,    My,-Mz)"},
    {"(  -y, x-y,-z)", "-6- ( 0, 0, z)", "h18", "(   -My, Mx-My,-Mz)"},
    {"(-x+y,-x  ,-z)", "-6+ ( 0, 0, z)", "h14", "(-Mx+My,-Mx   ,-Mz)"},
    {"(  -y,-x  , z)", "  m ( x,-x, z)", "h23", "(   -My,-Mx   , Mz)"},
    {"(-x+y,   y, z)", "  m ( x,2x, z)", "h21", "(-Mx+My,    My, Mz)"},
    {"( x  , x-y, z)", "  m (2x, x, z)", "h19", "( Mx   , Mx-My, Mz)"},
    {"(   y, x  , z)", "  m ( x, x, z)", "h20", "(    My, Mx   , Mz)"},
    {"( x-y,  -y, z)", "  m ( x, 0, z)", "h24", "( Mx-My,   -My, Mz)"},
    {"(-x  ,-x+y, z)", "  m ( 0, y, z)", "h22", "(-Mx   ,-Mx+My, Mz)"},
}};
// Each matrix row gives one output coordinate: number 5 has rows 001, 100, 010 and so stands for
// (z, x, y), the text in row 5 of Model_Cubic. Four rotations occur in both blocks (1 and 25, 2
// and 28, 13 and 31, 14 and 34), so the number found depends on the range that is searched.
const std::array<Mat3i, 36> Model_Rotations{{
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},  // 1
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},  // 2
    {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},  // 3
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},  // 4
    {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},  // 5
    {{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}},  // 6
    {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},  // 7
    {{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},  // 8
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},  // 9
    {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}},  // 10
    {{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}},  // 11
    {{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}},  // 12
    {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},  // 13
    {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},  // 14
    {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},  // 15
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},  // 16
    {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},  // 17
    {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},  // 18
    {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},  // 19
    {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},  // 20
    {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},  // 21
    {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},  // 22
    {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},  // 23
    {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}},  // 24
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},  // 25
    {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},  // 26
    {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},  // 27
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},  // 28
    {{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},  // 29
    {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}},  // 30
    {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},  // 31
    {{{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}},  // 32
    {{{-1, 0, 0}, {-1, 1, 0}, {0, 0, -1}}},  // 33
    {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},  // 34
    {{{-1, 1, 0}, {0, 1, 0}, {0, 0, -1}}},  // 35
    {{{1, 0, 0}, {1, -1, 0}, {0, 0, -1}}},  // 36
}};

// The text keeps the length it has on entry, so the caller sizes it beforehand. On a bad number it
// returns before the assignment, and the old text stays.
void get_laue_str(int num, std::string& text) {
  init_err_symm();
  if (num < 1 || num > 16) {
    brtl::set_error(err_symm, err_symm_mess, " Laue Number Incorrect");
    return;
  }
  brtl::assign(text, Laue_Class_Names[static_cast<std::size_t>(num - 1)].view());
}

void get_pointgroup_str(int num, std::string& text) {
  init_err_symm();
  // The bound 41 is the size of Point_Group_Names and has to follow it if names are added.
  if (num < 1 || num > 41) {
    brtl::set_error(err_symm, err_symm_mess, " Point Group Number Incorrect");
    return;
  }
  brtl::assign(text, Point_Group_Names[static_cast<std::size_t>(num - 1)].view());
}

// Determinant and trace do not depend on the choice of axes, so the order is found in a hexagonal
// cell as well as in a cubic one. A rotation by angle a has trace 1 + 2 cos a, which gives 3, 2,
// 1, 0 and -1 for orders 1, 6, 4, 3 and 2. For (-y, x-y, z) the determinant is 1 and the trace 0 -
// 1 + 1 = 0, hence 3.
int axes_rotation(const Mat3i& r) {
  const int d = BRTL_Math_3D::determ_a_i(r);
  const int t = BRTL_Math_General::trace_i(brtl::MatrixView<const int>(r));
  if (d == 1) {
    switch (t) {
      case 3: return 1;
      case 2: return 6;
      case 1: return 4;
      case 0: return 3;
      case -1: return 2;
      default: return 0;
    }
  }
  // An improper operator is minus a proper one, so the traces are those above with the sign
  // changed. The mirror (-x, y, z) has determinant -1 and trace 1, hence -2.
  if (d == -1) {
    switch (t) {
      case 1: return -2;
      case 0: return -3;
      case -1: return -4;
      case -2: return -6;
      case -3: return -1;
      default: return 0;
    }
  }
  return 0;
}

// Compares r element by element with the models, first as they stand and then negated. The models
// all have determinant +1 and their negatives -1, so a matrix cannot match under both signs; the
// sign of isl therefore also tells proper from improper. The mirror (-x, y, z) is minus rotation 4
// and gives -4.
void searchop(const Mat3i& r, int i1, int i2, int& isl) {
  init_err_symm();
  for (int s = 1; s >= -1; s -= 2) {
    // The range is cut to 1..36 to stay inside the table. The lowest matching number wins, so a
    // search over 1..36 reports a shared rotation by its cubic number.
    for (int k = std::max(i1, 1); k <= i2 && k <= 36; ++k) {
      const Mat3i& m = Model_Rotations[static_cast<std::size_t>(k - 1)];
      bool eq = true;
      for (int i = 0; i < 3 && eq; ++i)
        for (int j = 0; j < 3 && eq; ++j) eq = (s * m[i][j] == r[i][j]);
      if (eq) {
        isl = s * k;
        return;
      }
    }
  }
  isl = 0;
  // The message names the reference group of the range searched; a range other than the two
  // standard ones mentions both groups.
  std::string mess = " Try to re-write your S.O. using a rotational part";
  if (i1 == 1 && i2 == 24)
    mess += " identical to a S.O. of the space group P m -3 m";
  else if (i1 == 25 && i2 == 36)
    mess += " identical to a S.O. of the space group P 6/m m m";
  else
    mess += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
  brtl::set_error(err_symm, err_symm_mess, mess);
}

// Works from counts and looks at axes only to choose between settings. For 4mm the eight operators
// count as one identity, two fourfold, one twofold and four mirrors, so the branch with p4 + q4 ==
// 2 and N == 8 writes "4mm" and "4/mmm".
void get_laue_pg(const SPACE_GROUP_TYPE& sg, std::string& laue, std::string& point_group) {
  // Both names are blanked first, so the error returns below leave blanks rather than old names.
  // Counts that fit no branch also end in blanks, with err_symm clear.
  brtl::assign(laue, "");
  brtl::assign(point_group, "");
  init_err_symm();
  // The declared number of operators may exceed those stored, so the loops run over the smaller of
  // the two.
  const int nops = std::min<int>(sg.Num_Ops, static_cast<int>(sg.SymOp.size()));
  if (sg.Num_Ops <= 0 || nops <= 0) {
    brtl::set_error(err_symm, err_symm_mess, " No symmetry operators are given");
    return;
  }
  // The p counters take proper operators and the q counters improper ones, each by order.
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0, p6 = 0, q1 = 0, q2 = 0, q3 = 0, q4 = 0, q6 = 0;
  for (int i = 0; i < nops; ++i) {
    switch (axes_rotation(sg.SymOp[static_cast<std::size_t>(i)].Rot)) {
      case 1: ++p1; break;
      case 2: ++p2; break;
      case 3: ++p3; break;
      case 4: ++p4; break;
      case 6: ++p6; break;
      case -1: ++q1; break;
      case -2: ++q2; break;
      case -3: ++q3; break;
      case -4: ++q4; break;
      case -6: ++q6; break;
      default:
        brtl::set_error(err_symm, err_symm_mess, " Rotation Not Determined");
        return;
    }
  }
  // An undetermined operator has already returned, so N equals nops here.
  const int N = p1 + p2 + p3 + p4 + p6 + q1 + q2 + q3 + q4 + q6;
  // Any value other than 1 is treated as centrosymmetric, including 0, for which write_spacegroup
  // prints the position of the centre. The inversion is then implied, not counted: m-3 comes with
  // N = 12, just like 23.
  const bool acentric = sg.Centred == 1;
  auto L = [&](const char* s) { brtl::assign(laue, s); };
  auto P = [&](const char* s) { brtl::assign(point_group, s); };
  // The model number of the first operator with the given code, 0 when
  // none.  A rotation that is no model one (a setting whose axes are not
  // those of the models: a threefold axis along b, a sheared cell) names
  // the class by its counts alone, with the first of its orientations: the
  // operators form the group whatever its axes.
  auto orient = [&](int code, int i1, int i2, int& res) {
    for (int i = 0; i < nops; ++i) {
      const Mat3i& r = sg.SymOp[static_cast<std::size_t>(i)].Rot;
      if (axes_rotation(r) == code) {
        // Only the first operator with the code is looked up, so the order of SymOp decides which
        // one that is. A failed lookup is no failure of the whole call: the error is cleared and
        // the result is still true, with res 0, which sends the caller to the last alternative of
        // its choice.
        searchop(r, i1, i2, res);
        if (err_symm) {
          init_err_symm();
          res = 0;
        }
        return true;
      }
    }
    return false;
  };
  int res = 0;
  // The tests run from the richest axes down and their order matters. A cubic group such as 432
  // also has fourfold and twofold axes, group 6 also has two threefold operators, and group 4 has
  // one twofold operator, so a later test placed earlier would claim them.
  if (p3 + q3 == 8) {
    if (N == 12) {
      P(acentric ? "23" : "m-3");
      L("m-3");
    } else if (N == 24) {
      if (acentric) {
        // Both groups have 24 operators; six proper fourfold ones mean 432, six improper ones
        // -43m.
        if (p4 == 6) P("432");
        if (q4 == 6) P("-43m");
      } else {
        P("m-3m");
      }
      L("m-3m");
    }
  } else if (p6 + q6 == 2) {
    if (N == 6) {
      if (acentric) {
        if (p6 == 2) P("6");
        if (q6 == 2) P("-6");
      } else {
        P("6/m");
      }
      L("6/m");
    } else if (N == 12) {
      if (acentric) {
        // -62m and -6m2 have equal counts and differ in where the twofold axes lie. Rotation 31 is
        // (y, x, -z), with its axis along (x, x, 0), and selects -62m.
        if (q6 == 2 && orient(2, 25, 36, res)) P(res == 31 ? "-62m" : "-6m2");
        // The seven twofold operators of 622 are one along c and six across it; 6mm keeps the one
        // along c and has six mirrors.
        if (p6 == 2 && p2 == 7) P("622");
        if (p6 == 2 && q2 == 6) P("6mm");
      } else {
        P("6/mmm");
      }
      L("6/mmm");
    }
  } else if (p3 + q3 == 2) {
    if (N == 3) {
      P(acentric ? "3" : "-3");
      L("-3");
    } else if (N == 6 && sg.Hexa_Flag) {
      if (acentric) {
        // Rotation 34 is (-y, -x, -z), with its axis along (x, -x, 0). It marks 312 and Laue class
        // -31m; another result gives 32 and -3m.
        if (p2 == 3 && orient(2, 25, 36, res)) {
          if (res == 34) { P("312"); L("-31m"); } else { P("32"); L("-3m"); }
        }
        // The mirror numbered -34 is (y, x, z) and marks 31m in the same way.
        if (q2 == 3 && orient(-2, 25, 36, res)) {
          if (res == -34) { P("31m"); L("-31m"); } else { P("3m"); L("-3m"); }
        }
      } else {
        if (orient(-2, 25, 36, res)) {
          if (res == -34) { P("-31m"); L("-31m"); } else { P("-3m"); L("-3m"); }
        }
      }
    } else if (N == 6) {
      // Without Hexa_Flag the operators are not compared with the hexagonal models, so the split
      // into 312 or 31m is not made and the counts alone decide.
      if (acentric) {
        if (p2 == 3) P("32");
        if (q2 == 3) P("3m");
      } else {
        P("-3m");
      }
      L("-3m");
    }
  } else if (p4 + q4 == 2) {
    if (N == 4) {
      if (acentric) {
        if (p4 == 2) P("4");
        if (q4 == 2) P("-4");
      } else {
        P("4/m");
      }
      L("4/m");
    } else if (N == 8) {
      if (acentric) {
        // The mirror numbered -4 is (-x, y, z), perpendicular to a, and gives -4m2; otherwise the
        // name is -42m.
        if (q4 == 2 && orient(-2, 1, 24, res)) P(res == -4 ? "-4m2" : "-42m");
        if (p4 == 2 && p2 == 5) P("422");
        if (p4 == 2 && q2 == 4) P("4mm");
      } else {
        P("4/mmm");
      }
      L("4/mmm");
    }
  } else if (p2 + q2 == 3) {
    if (acentric) {
      if (p2 == 3) P("222");
      // The single twofold axis fixes the order of the letters: rotation 4 lies along x and gives
      // 2mm, rotation 3 along y gives m2m, and the rest become mm2.
      if (q2 == 2 && orient(2, 1, 24, res)) P(res == 4 ? "2mm" : res == 3 ? "m2m" : "mm2");
    } else {
      P("mmm");
    }
    L("mmm");
  } else if (p2 + q2 == 1) {
    if (acentric) {
      if (p2 == 1) P("2");
      if (q2 == 1) P("m");
    } else {
      P("2/m");
    }
    L("2/m");
  } else if (N == 1) {
    P(acentric ? "1" : "-1");
    L("-1");
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
