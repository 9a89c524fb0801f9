// Reduced and conventional cells of the current cell: the primitive and
// Niggli cells, the two-fold axes of the lattice, the conventional cell they
// give with its pseudo-symmetry levels, and the monoclinic cell of every
// two-fold axis taken alone.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Crystal_Metrics_niggli.h"
#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_transf.h"

namespace tessor {

namespace {

namespace cm = BRTL_Crystal_Metrics;
namespace m3 = BRTL_Math_3D;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;
using brtl::Mat3f;
using brtl::Mat3i;

// Three cell lengths in width w with d decimals, then three angles in width wa with da decimals,
// as one unbroken string for the caller to label.
std::string six(const cm::CRYSTAL_CELL_TYPE& c, int w, int d, int wa, int da) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += edit_f(c.Cell[i], w, d);
  for (int i = 0; i < 3; ++i) s += edit_f(c.Ang[i], wa, da);
  return s;
}

// The operand order matters: the right-hand matrix acts first, as in mul(N, M), where M makes the
// primitive cell and N then makes the Niggli cell.
Mat3f mul(const Mat3f& a, const Mat3f& b) { return mat_product(a, b); }
float det(const Mat3f& m) { return m3::determ_a_r(m); }

// Trailing blanks are cut here, so callers may pass padded text.
void out(const std::string& s) { WRITE_INFO(brtl::trim_right(s)); }

// Prints x on three lines, with middle holding the label of the second one. Keep middle at 36
// characters, the width of the 35 blanks plus the slash on the first line, or the second row of
// numbers slips out of column.
void matrix_block(const Mat3f& x, const std::string& middle, const std::string& note) {
  auto row = [&](int i) { return edit_f(x[i][0], 12, 6) + edit_f(x[i][1], 12, 6) + edit_f(x[i][2], 12, 6); };
  out(std::string(35, ' ') + "/" + row(0) + "\\");
  out(middle + row(1) + " |" + note);
  out(std::string(35, ' ') + "\\" + row(2) + "/");
}

const char* const axis_header = " =>       Direct       Reciprocal    Dot    Cross      Length ";

// Writes axis k, counted from zero, in the column order of axis_header; a change of widths here
// needs the same change there.
void axis_line(const cm::TWOFOLD_LIST_TYPE& t, int k) {
  std::string s(5, ' ');
  for (int i = 0; i < 3; ++i) s += edit_i(t.Direct_Axis[k][i], 4);
  s += "    ";
  for (int i = 0; i < 3; ++i) s += edit_i(t.Recip_Axis[k][i], 4);
  s += edit_i(t.Axis_Dot[k], 6) + edit_f(t.Axis_Angle[k], 10, 3) + edit_f(t.Axis_Length[k], 12, 5);
  out(s);
}

// Prints the cell and leaves Tr·F in ftr, which WRITE_NEW_MONOC_CELL then takes as its starting
// matrix, so this call comes first. The inverse is printed as well, which needs Tr and F to be
// non-singular.
void WRITE_NEW_CELL(const std::string& kind, const std::string& message, const Mat3i& tr, const Mat3f& F, Mat3f& ftr,
                    const cm::CRYSTAL_CELL_TYPE& cell) {
  Mat3f t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = static_cast<float>(tr[i][j]);
  // With (AN) = F (Aic) and (Acc) = Tr (AN), substitution gives (Acc) = Tr F (Aic), so Tr stands
  // on the left.
  ftr = mul(t, F);
  std::string dashes = " " + std::string(120, '-');
  WRITE_INFO("");
  WRITE_INFO(dashes);
  out(" => The new Cell is " + kind + std::string(brtl::trim_right(message)) +
      " and the transformation matrix from then Niggli cell is:");
  WRITE_INFO(dashes);
  WRITE_INFO("");
  auto row = [&](int i) { return edit_i(tr[i][0], 3) + edit_i(tr[i][1], 4) + edit_i(tr[i][2], 4); };
  out(std::string(25, ' ') + "/" + row(0) + " \\");
  out("  (Acc) = Tr (AN);  Tr: | " + row(1) + "  |   Determinant: " + edit_i(m3::determ_a_i(tr), 4));
  out(std::string(25, ' ') + "\\" + row(2) + " /");
  WRITE_INFO("");
  out("  Conventional Cell: " + six(cell, 10, 5, 9, 3));
  WRITE_INFO("");
  matrix_block(ftr, "     Final Tranformation Matrix:  | ", "   (Acc) = Ftr (Aic)");
  WRITE_INFO("");
  out("     Determinant: " + edit_f(det(ftr), 12, 6));
  WRITE_INFO("");
  matrix_block(m3::invert_sp(ftr), "   Inverse Tranformation Matrix:  | ", "   (Aic) = (Ftr)^(-1) (Acc)");
  WRITE_INFO("");
}

// Acts only when the trimmed message equals one of two exact texts and otherwise returns with ftr
// untouched. Rewording those messages where get_conventional_cell builds them would silently
// switch this step off. On entry ftr must hold the matrix from the input cell to cell; on return
// it leads to the new setting.
void WRITE_NEW_MONOC_CELL(Mat3f& ftr, const std::string& message, const cm::CRYSTAL_CELL_TYPE& cell) {
  std::string m(brtl::trim_right(message));
  bool a = m == "Monoclinic, A-centred cell", i = m == "Monoclinic, I-centred cell";
  if (!a && !i) return;
  Mat3f c = a ? Mat3f{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}} : Mat3f{{{1, 0, 0}, {0, 1, 0}, {1, 0, 1}}};
  cm::CRYSTAL_CELL_TYPE n{};
  cm::change_setting_cell(cell, c, n);
  // When the trial's second angle is below 80 degrees, the third row subtracts the first axis
  // instead of adding it. The setting is worked out again from cell, not from the rejected trial,
  // and is kept without a further test.
  if (i && n.Ang[1] < 80.0f) {
    c = Mat3f{{{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}}};
    cm::change_setting_cell(cell, c, n);
  }
  // This has to wait until c is settled, because c is applied on top of the matrix already in ftr.
  ftr = mul(c, ftr);
  out("  Equivalent C-centred Cell: " + six(n, 10, 5, 9, 3));
  WRITE_INFO("");
  matrix_block(ftr, "     Final Tranformation Matrix:  | ", "     (Acc) = Ftr (Aic)");
  WRITE_INFO("");
  out("     Determinant: " + edit_f(det(ftr), 12, 6));
  matrix_block(m3::invert_sp(ftr), "   Inverse Tranformation Matrix:  | ", "    (Aic) = (Ftr)^(-1) (Acc)");
}

// The conventional cell of a set of axes: for a pseudo-symmetry level
// written only when found, for a single axis whenever Tr is not singular.
bool conventional(const cm::TWOFOLD_LIST_TYPE& t, const std::string& kind, const Mat3f& F, bool level,
                  float told = 0.2f) {
  cm::CRYSTAL_CELL_TYPE cell{};
  // Starting from zero gives Tr a determinant of 0, so for a single axis nothing is written if the
  // call below leaves Tr unfilled.
  Mat3i tr{};
  std::string message(80, ' ');
  bool ok = false;
  cm::get_conventional_cell(t, cell, tr, message, ok, told);
  // A failed level prints nothing, and the false result tells the caller to leave out the axis
  // list as well.
  if (!ok && level) return false;
  if (level || m3::determ_a_i(tr) != 0) {
    Mat3f ftr{};
    WRITE_NEW_CELL(kind, message, tr, F, ftr, cell);
    WRITE_NEW_MONOC_CELL(ftr, message, cell);
  }
  return ok;
}

}  // namespace

// Goes from input cell to primitive cell to Niggli cell, then looks for two-fold axes and builds
// cells from them. It ends early when no cell is defined, when no axis is found, or after the main
// conventional cell if detailed output is off.
void REDUCE_CELL() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "reduce_cell");
  if (!cell_defined) {
    WRITE_INFO("");
    WRITE_INFO("  !! CELL keyword mandatory for the reduced cell procedure !!");
    WRITE_INFO("");
    return;
  }
  cm::set_crystal_cell(unit_cell.param, unit_cell.angle, crystal_cell);
  cm::CRYSTAL_CELL_TYPE prim{}, nig{};
  Mat3f M{}, N{};
  cm::get_primitive_cell(std::string(1, reduction_centring), crystal_cell, prim, M);
  cm::niggli_cell_type(prim, nullptr, &nig, &N);
  cm::TWOFOLD_LIST_TYPE main{};
  // The axes are sought on the Niggli cell with a tolerance of 3 degrees, so their indices and
  // every later Tr refer to that cell, not to the input cell.
  cm::get_twofold_axes(nig, 3.0f, main);
  std::string in;
  for (int i = 0; i < 3; ++i) in += edit_f(unit_cell.param[i], 10, 4);
  for (int i = 0; i < 3; ++i) in += edit_f(unit_cell.angle[i], 10, 4);
  out("             Input Cell (Aic): " + in + "  Centring: " + std::string(1, reduction_centring));
  out("   Primitive input Cell (Api): " + six(prim, 10, 4, 10, 4));
  out("            Niggli Cell  (AN): " + six(nig, 10, 4, 10, 4));
  WRITE_INFO("");
  WRITE_INFO("             (Aic) : formal column matrix containing the input cell vectors");
  WRITE_INFO("             (Api) : formal column matrix containing the primitive cell vectors");
  WRITE_INFO("              (AN) : formal column matrix containing the Niggli cell vectors");
  WRITE_INFO("             (Acc) : formal column matrix containing the conventional cell vectors");
  WRITE_INFO("");
  WRITE_INFO("                            (Api) = M (Aic)                          (AN) = N (Api)");
  for (int i = 0; i < 3; ++i)
    out("     TransF:    " + edit_f(M[i][0], 12, 6) + edit_f(M[i][1], 12, 6) + edit_f(M[i][2], 12, 6) + "     " +
        edit_f(N[i][0], 12, 6) + edit_f(N[i][1], 12, 6) + edit_f(N[i][2], 12, 6));
  // (AN) = N (Api) and (Api) = M (Aic), so F = N M leads straight from the input cell to the
  // Niggli cell.
  Mat3f F = mul(N, M);
  std::string kind = "    Pseudo-";
  const int n = main.Axis_Count;
  // Without a two-fold axis the Niggli cell itself is the result and F is its final matrix.
  if (n == 0) {
    WRITE_INFO("");
    out("  Cell (Triclinic, Niggli Cell): " + six(nig, 10, 5, 9, 3));
    WRITE_INFO("");
    matrix_block(F, "     Final Tranformation Matrix:  | ", "");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO(" => Two-fold axes (indices in the Niggli cell)");
  WRITE_INFO(axis_header);
  // Starts far below zero so that the first axis replaces it; n is at least 1 here.
  float worst = -100.0f;
  // The work arrays have 12 places, so n must not exceed 12.
  std::array<float, 12> disc{};
  for (int k = 0; k < n; ++k) {
    axis_line(main, k);
    worst = std::max(worst, main.Axis_Angle[k]);
    disc[static_cast<std::size_t>(k)] = main.Axis_Angle[k];
  }
  // The axes by decreasing discrepancy, each also as a record of its own.
  std::array<int, 12> order{};
  std::array<float, 12> key = disc;
  BRTL_Math_General::sort_r(std::span<const float>(key.data(), 12), n, std::span<int>(order.data(), 12));
  std::array<cm::TWOFOLD_LIST_TYPE, 12> single{};
  for (int j = 0; j < n; ++j) {
    // The sort gives 1-based positions in ascending order, so it is read from the end and lowered
    // by one. For discrepancies 0.0, 1.2, 0.5 order is 1, 3, 2; j = 0 reads order[2] = 2, so src =
    // 1, the axis with 1.2.
    int src = order[static_cast<std::size_t>(n - 1 - j)] - 1;
    disc[static_cast<std::size_t>(j)] = main.Axis_Angle[src];
    // The cell vectors are copied along with the axis, so that each record can be passed to
    // get_conventional_cell just like the full list.
    cm::TWOFOLD_LIST_TYPE& s = single[static_cast<std::size_t>(j)];
    s.Axis_Count = 1;
    s.Angle_Tol = 3.0f;
    s.Cart_Axis[0] = main.Cart_Axis[src];
    s.Direct_Axis[0] = main.Direct_Axis[src];
    s.Recip_Axis[0] = main.Recip_Axis[src];
    s.Axis_Dot[0] = main.Axis_Dot[src];
    s.Axis_Angle[0] = main.Axis_Angle[src];
    s.Axis_Length[0] = main.Axis_Length[src];
    s.Cart_A = main.Cart_A;
    s.Cart_B = main.Cart_B;
    s.Cart_C = main.Cart_C;
  }
  {
    cm::CRYSTAL_CELL_TYPE cell{};
    Mat3i tr{};
    std::string message(80, ' ');
    bool ok = false;
    cm::get_conventional_cell(main, cell, tr, message, ok, 0.2f);
    if (ok) {
      // One axis at 0.1 degrees or more is enough to make the whole cell a pseudo one.
      if (worst < 0.1f) kind = "Metrically ";
      if (m3::determ_a_i(tr) != 0) {
        Mat3f ftr{};
        WRITE_NEW_CELL(kind, message, tr, F, ftr, cell);
        WRITE_NEW_MONOC_CELL(ftr, message, cell);
      }
      // This return lies in the successful branch only; after an error the single-axis section
      // below is still written.
      if (!details_output_on) return;
      if (worst >= 0.1f) {
        // disc[0] is the largest discrepancy, and the 0.05 added below makes its limit 0.01 less
        // than the axis itself. The first level thus drops the worst axis, since the full set is
        // already printed. With 1.2, 0.5, 0.0 the limits are 1.19, 0.55 and 0.1: the first keeps
        // two axes, the second the same two and is skipped, the third keeps one.
        disc[0] -= 0.06f;
        int previous = 0;
        cm::TWOFOLD_LIST_TYPE current = main;
        for (int k = 0; k < n; ++k) {
          float t = disc[static_cast<std::size_t>(k)] + 0.05f;
          // Limits are never taken below 0.1, the same bound that separates metrical from
          // pseudo-symmetry elsewhere.
          if (t < 0.1f) {
            t = 0.1f;
            kind = "Metrically ";
          } else {
            kind = "    Pseudo-";
          }
          cm::TWOFOLD_LIST_TYPE sub{};
          sub.Angle_Tol = current.Angle_Tol;
          sub.Cart_A = current.Cart_A;
          sub.Cart_B = current.Cart_B;
          sub.Cart_C = current.Cart_C;
          for (int a = 0; a < current.Axis_Count; ++a) {
            // An axis exactly at the limit stays in; the survivors keep their relative order.
            if (current.Axis_Angle[a] > t) continue;
            int c = sub.Axis_Count++;
            sub.Cart_Axis[c] = current.Cart_Axis[a];
            sub.Direct_Axis[c] = current.Direct_Axis[a];
            sub.Recip_Axis[c] = current.Recip_Axis[a];
            sub.Axis_Dot[c] = current.Axis_Dot[a];
            sub.Axis_Angle[c] = current.Axis_Angle[a];
            sub.Axis_Length[c] = current.Axis_Length[a];
          }
          // Each level filters the axes left by the one before, so an equal count means the same
          // set and would only repeat its output. A first level that keeps no axis is skipped here
          // too.
          if (sub.Axis_Count == previous) continue;
          previous = sub.Axis_Count;
          if (sub.Axis_Count == 0) break;
          if (conventional(sub, kind, F, true)) {
            WRITE_INFO("");
            out(" => Two-fold axes:  " + edit_i(sub.Axis_Count, 3) + "  Angular Discrepancy (deg)" + edit_f(t, 10, 4));
            WRITE_INFO(axis_header);
            for (int a = 0; a < sub.Axis_Count; ++a) axis_line(sub, a);
          }
          // A single remaining axis cannot be thinned out further, and it gets its own cell in the
          // monoclinic section.
          if (sub.Axis_Count <= 1) break;
          current = sub;
        }
      }
    } else {
      out(" => An unexpected error has occurred: " + std::string(brtl::trim_right(message)));
      WRITE_INFO(" => Change the angular/distance tolerance to obtain proper two-fold axes.");
    }
  }
  WRITE_INFO("");
  out(" => There are " + edit_i(n, 3) + " two-fold axes");
  WRITE_INFO("");
  std::string stars = " " + std::string(120, '*');
  WRITE_INFO(stars);
  WRITE_INFO(" => MONOCLINIC CELLS: In this section each two-fold axis is considered as a unique b-axis of M-cells");
  WRITE_INFO("    The metrics of the monoclinic cells may be of higher symmetry, e.g. beta=90.0");
  WRITE_INFO(stars);
  for (int j = 0; j < n; ++j) {
    const cm::TWOFOLD_LIST_TYPE& s = single[static_cast<std::size_t>(j)];
    kind = s.Axis_Angle[0] < 0.1f ? "Metrically " : "    Pseudo-";
    // The result is ignored on purpose of the layout: the axis line below is written whether or
    // not a cell could be printed.
    conventional(s, kind, F, false);
    WRITE_INFO("");
    out(" => Two-fold axis along monoclinic b-axis,  Angular Discrepancy (deg)" + edit_f(s.Axis_Angle[0], 10, 4));
    WRITE_INFO(axis_header);
    axis_line(s, 0);
  }
}

}  // namespace tessor
