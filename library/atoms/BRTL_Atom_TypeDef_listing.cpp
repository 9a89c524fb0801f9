/*
 * Writes a list of atoms as text: a table with one row per atom, then a section for the
 * anisotropic ones. Print_Atom_List makes two passes over the list, the first printing rows and
 * noting whether an anisotropic atom occurs, the second printing tensors only if one did. Each
 * tensor is printed in its own convention and then converted. With a cell it also goes, as beta,
 * to principal_axes, which prints eigenvalues and equivalent isotropic factors.
 */
#include "BRTL_Atom_TypeDef_listing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Math_3D_eigen.h"
#include "brtl_format.h"

namespace BRTL_Atom_TypeDef {

namespace CM = BRTL_Crystal_Metrics;

namespace {

// Turns beta into a Cartesian U tensor and diagonalises it. Dividing by 2 pi**2 and multiplying by
// the cell matrix on the left and its transpose on the right gives U in A**2. For an orthogonal
// axis of 10 A and U11 = 0.01, beta11 is about 0.001974; the division gives 0.0001, and 10 *
// 0.0001 * 10 restores 0.01.
void principal_axes(int u, const std::array<float, 6>& beta, const CM::CRYSTAL_CELL_TYPE& cell) {
  const double pi = 3.141592653589793;
  const double tpi2 = 2.0 * pi * pi;
  Mat3f m{};
  m[0][0] = static_cast<float>(beta[0] / tpi2);
  m[1][1] = static_cast<float>(beta[1] / tpi2);
  m[2][2] = static_cast<float>(beta[2] / tpi2);
  m[0][1] = m[1][0] = static_cast<float>(beta[3] / tpi2);
  m[0][2] = m[2][0] = static_cast<float>(beta[4] / tpi2);
  m[1][2] = m[2][1] = static_cast<float>(beta[5] / tpi2);
  const Mat3f& a = cell.Cr_Orth_cel;
  Mat3f am{}, uc{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) am[i][j] += a[i][k] * m[k][j];
  // The indices a[j][k] take the transpose of the cell matrix. Both products accumulate, so am and
  // uc must start at zero.
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) uc[i][j] += am[i][k] * a[j][k];
  Vec3f lam{};
  Mat3f vec{};
  BRTL_Math_3D::matrix_diageigen(uc, lam, vec);
  brtl::fmt::write(u, "(a)",
                   {"               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)"});
  for (std::size_t k = 0; k < 3; ++k) {
    // A negative eigenvalue has no real root, so that row carries a warning in place of the R.M.S.
    // displacement. The eigenvector of value k is column k of vec.
    if (lam[k] >= 0.0f)
      brtl::fmt::write(u, "(t16,f10.5,a,3(1x,f10.5),a,f14.5)",
                       {lam[k], "          ---(", vec[0][k], vec[1][k], vec[2][k], ")", std::sqrt(lam[k])});
    else
      brtl::fmt::write(u, "(t16,f10.5,a,3(1x,f10.5),a)",
                       {lam[k], "          --- ", vec[0][k], vec[1][k], vec[2][k],
                        "   -> Matrix U non-positive definite!"});
  }
  // The sum of the eigenvalues equals the trace of U, so the mean is Uequiv whatever the
  // orientation of the axes.
  const float ueq = (lam[0] + lam[1] + lam[2]) / 3.0f;
  brtl::fmt::write(u, "(a,f8.4)", {"               Isotropic temperature factor Uequiv(A**2):", ueq});
  // B is 8 pi**2 times U; a Uequiv of 0.01 prints as 0.7896.
  brtl::fmt::write(u, "(a,f8.4,/)",
                   {"               Isotropic temperature factor Bequiv(A**2):",
                    static_cast<float>(8.0 * 9.869604401089358 * ueq)});
}

void tensor_line(int u, const char* name, const std::array<float, 6>& t) {
  brtl::fmt::write(u, "(t16,a,6f12.6)", {name, t[0], t[1], t[2], t[3], t[4], t[5]});
}

}  // namespace

void Print_Atom_List(const ATOM_LIST_TYPE& list, std::optional<int> level, std::optional<int> unit,
                     const CM::CRYSTAL_CELL_TYPE* cell) {
  const int u = unit.value_or(6);
  const int lev = level.value_or(0);
  // Tested before the count is checked, so an empty list gets its own message. A negative count
  // passes this test and yields headings without rows.
  if (list.Atom_Count == 0) {
    brtl::fmt::write(u, "(/,a,/)", {"  => No atoms provided!"});
    return;
  }
  const int n = usable_atom_count(list, "Print_Atom_List");
  if (n < 0) return;
  brtl::fmt::write(u, "(/,a)", {"        Atoms information:"});
  brtl::fmt::write(u, "(a,/)", {"        ------------------"});
  switch (lev) {
    case 0:
      brtl::fmt::write(u, "(t5,a)", {"Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult"});
      brtl::fmt::write(u, "(t5,a)", {std::string(75, '=')});
      break;
    case 1:
      brtl::fmt::write(u, "(t5,a)",
                       {"Atom      Chem        x/a       y/b       z/c       Biso      Occ     Moment    Charge   "
                        "Active   Mult"});
      brtl::fmt::write(u, "(t5,a)", {std::string(102, '=')});
      break;
    case 2:
      brtl::fmt::write(u, "(t5,a)",
                       {"Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult      Mx       "
                        "My       Mz    Active"});
      brtl::fmt::write(u, "(t5,a)", {std::string(111, '=')});
      break;
    // Any other level prints neither column headings nor atom rows, but the loop below still looks
    // for anisotropic atoms and their tensors are listed.
    default:
      break;
  }
  bool aniso = false;
  for (int i = 0; i < n; ++i) {
    const ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(i)];
    const std::string mark = a.Is_Active ? " " : "-";
    const std::string info = "  " + a.Info.tstr();
    const auto& x = a.Coords;
    // The label from column 5 and the symbol from column 16, the numbers
    // from 21; a label or symbol too long for its columns is written whole
    // with one blank after it (the symbol was written over a label of 12
    // characters), the columns after it moving on.
    std::string head = "    " + a.Label.tstr();
    // The line is padded to 15 characters, or by one blank if it is already that long. A label of
    // 3 characters puts the symbol in column 16; one of 12 fills columns 5 to 16, and the symbol
    // moves to column 18.
    head.resize(std::max<std::size_t>(head.size() + 1, 15), ' ');
    head += a.Chem_Symbol.tstr();
    head.resize(std::max<std::size_t>(head.size() + 1, 20), ' ');
    switch (lev) {
      case 0:
        brtl::fmt::write(u, "(a,5f10.4,i9,a)", {head, x[0], x[1], x[2], a.Biso, a.Occ, a.Site_Mult, info});
        break;
      case 1:
        brtl::fmt::write(u, "(a,7f10.4,5x,a,i9,a)",
                         {head, x[0], x[1], x[2], a.Biso, a.Occ, a.Moment, a.Charge, mark, a.Site_Mult, info});
        break;
      case 2:
        brtl::fmt::write(u, "(a,5f10.4,i9,3f10.4,1x,a,a)",
                         {head, x[0], x[1], x[2], a.Biso, a.Occ, a.Site_Mult, a.Moment_Comps[0], a.Moment_Comps[1],
                          a.Moment_Comps[2], mark, info});
        break;
      default:
        break;
    }
    if (a.Thermal_Kind == "aniso") aniso = true;
  }
  if (!aniso) return;
  brtl::fmt::write(u, "(/,/,t5,a)",
                   {"Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23"});
  brtl::fmt::write(u, "(t5,a)", {std::string(85, '=')});
  for (int i = 0; i < n; ++i) {
    const ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(i)];
    if (!(a.Thermal_Kind == "aniso")) continue;
    const auto& t = a.Aniso;
    // Called only inside the branches for known kinds, which is why an unknown kind leaves no row
    // at all.
    auto head = [&] {
      brtl::fmt::write(u, "(t5,a,t16,a,6f12.6)", {a.Label, a.Aniso_Kind, t[0], t[1], t[2], t[3], t[4], t[5]});
    };
    if (a.Aniso_Kind == "beta") {
      head();
      // Beta depends on the cell lengths, so neither U nor B can be derived from it without a
      // cell. U and B differ only by a constant factor, so the branches below convert between them
      // in any case.
      if (cell) {
        tensor_line(u, "U_ij", CM::convert_betas_u(t, *cell));
        tensor_line(u, "B_ij", CM::convert_betas_b(t, *cell));
        principal_axes(u, t, *cell);
      }
    } else if (a.Aniso_Kind == "u_ij") {
      head();
      tensor_line(u, "B_ij", CM::convert_u_b(t));
      if (cell) {
        // principal_axes takes beta, so a U tensor is converted first; the same values supply the
        // Beta row.
        const auto beta = CM::convert_u_betas(t, *cell);
        tensor_line(u, "Beta", beta);
        principal_axes(u, beta, *cell);
      }
    } else if (a.Aniso_Kind == "b_ij") {
      head();
      tensor_line(u, "U_ij", CM::convert_b_u(t));
      if (cell) {
        const auto beta = CM::convert_b_betas(t, *cell);
        tensor_line(u, "Beta", beta);
        principal_axes(u, beta, *cell);
      }
    }
  }
}

}  // namespace BRTL_Atom_TypeDef
