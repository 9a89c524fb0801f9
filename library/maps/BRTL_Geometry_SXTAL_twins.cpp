/*
 * Turns keyword lines into a filled twin law, and later prints that law and works out the matrices
 * that act on (hkl). Reading numbers the domains in order of appearance and stores a matrix with
 * its inverse for each accepted item. Writing echoes the matrices as read and then, for types 1 to
 * 3, overwrites them in the same structure with the final ones, so the reading has to come first.
 * Failures in both routines go through one helper to the error pair of the module.
 */
#include <algorithm>
#include <cmath>
#include <string_view>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Geometry_SXTAL.h"
#include "BRTL_Math_3D_core.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_Geometry_SXTAL {

namespace {

constexpr Mat3f Identity{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};

void fail(std::string_view text) { brtl::set_error(Geometry_Error, Geometry_Error_Message, text); }

// Indexed by Twin_Type - 1, so the order of the blocks has to follow the type numbers.
const std::vector<std::vector<std::string_view>> Type_Texts = {
    {" => Type of the twin-law:  TWIN_typ=1 ",
     "         The domains contributing to an observation have indices      ",
     "         obtained from the input (h,k,l) by multiplying the vector    ",
     "         (hkl) by the matrix P, so (hkl)n = P (hkl) {n=1, ndomains}   ",
     "         The domains contributing to each observation are those that  ",
     "         give integer indices (hkl)n after applying the matrix P.     ",
     "         The new indices are (hkl)n.                                  "},
    {" => Type of the twin-law:  TWIN_typ=2 ",
     "         The input indices are given w.r.t. the super-lattice. It is   ",
     "         supposed that a sub-lattice exist and the orientation of the  ",
     "         superlattice could have different orientational domains.      ",
     "         Each domain is entered as a matrix relating the superlattice  ",
     "         direct cell to the parent sub-lattice.                        "},
    {" => Type of the twin-law:  TWIN_typ=3 ",
     "         The input indices correspond to the first domain. The orientation ",
     "         of the first domain with respect to a cartesian frame is given    ",
     "         by the user as well as for the other domains.                     ",
     "         Each domain is given by the orientation in the Cartesian frame    ",
     "         of each cell parameter a, b, c. Only the direction is needed.      "},
    {" => Type of the twin-law:  TWIN_typ=4 ",
     "         The input indices correspond to the first domain. The orientation       ",
     "         of the n-domain (n/=1) is obtained by a rotation matrix for which       ",
     "         only the direction in the Busing-Levy cartesian frame attached to the   ",
     "         crystal and the value of the angle are given. The program calculates    ",
     "         the Cartesian vectors  z1(n)= U R(n) B h for h indices corresponding to ",
     "         all equivalent reflections plus those that have a close value of        ",
     "         d-spacing. If |z1(n)-z1(1)| < delta the corresponding indices may       ",
     "         contribute to the total intensity.                                      "},

};

// n must not be negative: the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

void Read_Twin_Law(TWIN_LAW_TYPE& twin, bool& ok, std::optional<int> unit, const BRTL_IO_Formats::FILE_LIST_TYPE* lines) {
  ok = false;
  twin.Twin_Name = " No-name ";
  twin.Twin_Type = 0;
  // Type 4 relies on this: its domain 1 has no item of its own and keeps the identity set here.
  for (Mat3f& m : twin.Twin_Mat) m = Identity;
  int nd = 0, nline = 0;
  std::size_t next = 0;
  std::string rec;
  while (true) {
    if (unit) {
      const int st = brtl::units::read_line(*unit, rec);
      if (st == -1) break;
      ++nline;
      if (st != 0) {
        fail(" => Error reading in the input file, at line: " + brtl::fmt::edit_i(nline, 5));
        break;
      }
    } else {
      // The count is held between 0 and the number of lines really stored. With neither unit nor
      // list it is 0, and the loop ends at once with no domains.
      const std::size_t nl = lines ? std::min(static_cast<std::size_t>(std::max(lines->nlines, 0)), lines->line.size()) : 0;
      if (next >= nl) break;
      rec = lines->line[next++];
    }
    // Cut before parsing, so values beyond column 132 are ignored even when they belong to a valid
    // item.
    if (rec.size() > 132) rec.resize(132);
    if (rec.empty() || rec[0] == '!' || rec[0] == '#') continue;
    // A keyword fills exactly the first 8 characters, with no leading blanks and in this case of
    // letters. Shorter lines and unknown keywords are passed over without an error.
    if (rec.size() < 8) continue;
    const std::string key = rec.substr(0, 8);
    const std::string rest = rec.size() > 8 ? rec.substr(8) : std::string();
    // Called only after the values of an item have been read, so a malformed item never counts as
    // a domain. On refusal nd stays at 48.
    auto new_domain = [&]() {
      if (nd >= Max_Twin_Domains) {
        fail(" => Too many domains in the TWIN law: at most 48!");
        return false;
      }
      ++nd;
      return true;
    };
    if (key == "TWIN_nam") {
      twin.Twin_Name = rest;
    } else if (key == "TWIN_typ") {
      int t = 0;
      if (brtl::fmt::read_list(rest, {t}) != brtl::fmt::read_ok) {
        fail(" => Error reading the TWIN law file, item: TWIN_typ");
        return;
      }
      if (t < 1 || t > 4) {
        fail(" => Illegal TWIN_typ: It should be 1, 2, 3 or 4!");
        return;
      }
      twin.Twin_Type = t;
      // Domain 1 is the reference, so the first item that follows becomes domain 2. This
      // assignment restarts the count, which is why TWIN_typ has to precede the domain items for
      // type 4.
      if (t == 4) nd = 1;
    } else if (key == "TWIN_rot") {
      Vec3f ax{};
      float ang = 0.0f;
      if (brtl::fmt::read_list(rest, {std::span<float>(ax), ang}) != brtl::fmt::read_ok) {
        fail(" => Error reading the TWIN law file, item: TWIN_rot");
        return;
      }
      if (!new_domain()) {
        // The domains accepted so far are still counted in the structure, although ok stays false.
        twin.N_Domains = nd;
        return;
      }
      const std::size_t d = static_cast<std::size_t>(nd - 1);
      twin.Twin_Axis[d] = ax;
      twin.Twin_Ang[d] = ang;
      twin.Twin_Mat[d] = BRTL_Crystal_Metrics::rot_matrix(ax, ang);
      // The inverse of a rotation is its transpose, so no general inversion is needed here.
      twin.Twin_Matinv[d] = brtl::transpose(twin.Twin_Mat[d]);
    } else if (key == "TWIN_mat") {
      std::array<float, 9> v{};
      if (brtl::fmt::read_list(rest, {std::span<float>(v)}) != brtl::fmt::read_ok) {
        fail(" => Error reading the TWIN law file, item: TWIN_mat");
        return;
      }
      if (!new_domain()) {
        twin.N_Domains = nd;
        return;
      }
      const std::size_t d = static_cast<std::size_t>(nd - 1);
      // The nine values are taken row by row: 1 to 3 form the first row, and value 6 (r = 1, c =
      // 2) ends the second.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          twin.Twin_Mat[d][static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
              v[static_cast<std::size_t>(3 * r + c)];
      // These matrices need not be rotations, so a transpose would not do as the inverse.
      twin.Twin_Matinv[d] = BRTL_Math_3D::invert_sp(twin.Twin_Mat[d]);
    } else if (key == "TWIN_uma") {
      Vec3f ang{};
      if (brtl::fmt::read_list(rest, {std::span<float>(ang)}) != brtl::fmt::read_ok) {
        fail(" => Error reading the TWIN law file, item: TWIN_uma");
        return;
      }
      if (!new_domain()) {
        twin.N_Domains = nd;
        return;
      }
      const std::size_t d = static_cast<std::size_t>(nd - 1);
      twin.Twin_Mat[d] = BRTL_Geometry_Calc::Matrix_From_PhiTheChi(ang);
      twin.Twin_Matinv[d] = brtl::transpose(twin.Twin_Mat[d]);
      // Axis and angle are recovered from the matrix because the type 4 report prints them, not
      // only the matrix.
      BRTL_Geometry_Calc::Get_Angle_Axis_From_Rotation(twin.Twin_Mat[d], twin.Twin_Axis[d], twin.Twin_Ang[d]);
    } else if (key == "TWIN_end") {
      break;
    }
  }
  twin.N_Domains = nd;
  // A missing type is accepted with fewer than two domains, where there is no twinning to
  // interpret: a list with only TWIN_nam gives ok true.
  if (twin.Twin_Type != 0 || nd < 2) {
    ok = true;
  } else {
    fail(" => Error: The type of twin is unknown! TWIN_typ not given!");
  }
}

// Type 4 returns early with its matrices untouched. For type 3 call this once per reading: a
// second call would take the final matrices for axis directions.
void Write_Twin_Law(TWIN_LAW_TYPE& twin, int unit, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell) {
  using brtl::fmt::write;
  const int u = unit;
  write(u, "(a)", {""});
  write(u, "(a)", {"    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS"});
  write(u, "(a)", {"    ------------------------------------------"});
  write(u, "(a)", {""});
  write(u, "(a,a)", {" => Name of the twin-law: ", twin.Twin_Name.tstr()});
  const int t = twin.Twin_Type;
  if (t >= 1 && t <= 4) {
    for (std::string_view l : Type_Texts[static_cast<std::size_t>(t - 1)]) write(u, "(a)", {l});
    if (t == 4) write(u, "(a)", {blanks(10)});
  }
  // The loops use this bounded count to stay inside the arrays, while the report line prints
  // N_Domains as stored.
  const int nd = std::min(std::max(twin.N_Domains, 0), Max_Twin_Domains);
  write(u, "(a,i3)", {" => Number of matrices describing the twin-law: ", twin.N_Domains});
  auto rows = [&](const Mat3f& m) {
    for (int r = 0; r < 3; ++r) write(u, "(a,3f10.5)", {blanks(19), std::span<const float>(m[static_cast<std::size_t>(r)])});
  };
  if (t == 4) {
    // Starts at 2 because domain 1 is the unrotated reference.
    for (int n = 2; n <= nd; ++n) {
      const std::size_t d = static_cast<std::size_t>(n - 1);
      write(u, "(a)", {""});
      write(u, "(a,i3)", {" => Input axis and angle for domain Number: ", n});
      write(u, "(a,3f10.5,a,f10.5)", {"            [uvw]=[", std::span<const float>(twin.Twin_Axis[d]), "]   ang=",
                                      twin.Twin_Ang[d]});
      write(u, "(a)", {"    Rotation matrix: "});
      rows(twin.Twin_Mat[d]);
    }
    return;
  }
  for (int n = 1; n <= nd; ++n) {
    write(u, "(a,i3)", {" => Input matrix for domain Number: ", n});
    rows(twin.Twin_Mat[static_cast<std::size_t>(n - 1)]);
  }
  if (t < 1 || t > 3) return;
  // Tested after the echo and before any matrix is replaced, so a refused call leaves the twin law
  // as read. The code below may then use cell without a further test.
  if (t == 3 && !cell) {
    fail(" => Error: fow TWIN_typ=3, cell must be given!");
    return;
  }
  // the final matrices of all domains from the matrices as read
  std::array<Mat3f, Max_Twin_Domains> fin{};
  if (t == 1) {
    for (int n = 0; n < nd; ++n) fin[static_cast<std::size_t>(n)] = twin.Twin_Mat[static_cast<std::size_t>(n)];
  } else if (t == 2) {
    // Multiplying by the inverse of the first matrix refers each domain to domain 1, which itself
    // becomes the identity up to rounding. With M1 = diag(2, 1, 1) and M2 = diag(1, 2, 1), domain
    // 2 gets diag(0.5, 2, 1), so (2, 0, 0) goes to (1, 0, 0). The first matrix must therefore be
    // invertible.
    const Mat3f m1inv = BRTL_Math_3D::invert_sp(twin.Twin_Mat[0]);
    for (int n = 0; n < nd; ++n)
      fin[static_cast<std::size_t>(n)] = brtl::matmul(twin.Twin_Mat[static_cast<std::size_t>(n)], m1inv);
  } else {
    // Rows are the directions of a, b and c; each is scaled to the length of its cell edge. With
    // an edge of 10, the row (1, 1, 0) becomes about (7.071, 7.071, 0). A zero row stays zero
    // instead of being divided by its length.
    auto axes = [&](const Mat3f& m) {
      Mat3f a{};
      for (int j = 0; j < 3; ++j) {
        const Vec3f& r = m[static_cast<std::size_t>(j)];
        const float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        for (int c = 0; c < 3; ++c)
          a[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] =
              len > 0.0f ? cell->Cell[static_cast<std::size_t>(j)] * r[static_cast<std::size_t>(c)] / len : 0.0f;
      }
      return a;
    };
    const Mat3f a1t = brtl::transpose(axes(twin.Twin_Mat[0]));
    for (int n = 0; n < nd; ++n) {
      const Mat3f an = axes(twin.Twin_Mat[static_cast<std::size_t>(n)]);
      // With An the axes of domain n as rows, GD = An.An^T and GR its inverse, the product reduces
      // to An.A1^-1: A1^-1 takes the indices of domain 1 to a Cartesian vector, and An reads that
      // vector as indices of domain n. Domain 1 then gets the identity.
      fin[static_cast<std::size_t>(n)] = brtl::matmul(
          brtl::matmul(brtl::matmul(cell->GD, brtl::transpose(BRTL_Math_3D::invert_sp(an))), a1t), cell->GR);
    }
  }
  write(u, "(a)", {" => Final direct and inverse matrices acting on (hkl): "});
  for (int n = 1; n <= nd; ++n) {
    const std::size_t d = static_cast<std::size_t>(n - 1);
    twin.Twin_Mat[d] = fin[d];
    // Inverted again from the final matrix, since the inverse stored while reading belongs to the
    // matrix as read.
    twin.Twin_Matinv[d] = BRTL_Math_3D::invert_sp(fin[d]);
    write(u, "(a,i3)", {" => Matrices for domain Number: ", n});
    for (int r = 0; r < 3; ++r)
      write(u, "(a,3f10.5,a,3f10.5)", {blanks(9), std::span<const float>(twin.Twin_Mat[d][static_cast<std::size_t>(r)]),
                                       blanks(5), std::span<const float>(twin.Twin_Matinv[d][static_cast<std::size_t>(r)])});
  }
}

}  // namespace BRTL_Geometry_SXTAL
