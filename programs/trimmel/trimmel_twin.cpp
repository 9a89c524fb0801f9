// Trimmel's twin-law module (see trimmel_twin.h).
#include "trimmel_twin.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_bounds.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace Trimmel_Twin {

namespace {

namespace U = brtl::units;
namespace F = brtl::fmt;
namespace MG = BRTL_Math_General;

void error(std::string_view text) { BRTL_IO_Messages::Show_Error_Message(text); }

// A line whose values do not read: the law cannot be used (a domain it
// counted would keep a zero matrix).
void read_error(std::string_view key) {
  error(std::string(" => Error reading the TWIN law file, item: ") + std::string(key));
  Twin_Law.Fault = 2;
}

// Numbers of a line that are all read but not all finite: the law cannot
// be used.
bool finite_or_refused(std::string_view key, std::span<const float> v) {
  // The scan stops at the first value that is not finite, so one line gives one message. Callers
  // run it before they store anything, which keeps infinities and NaN out of the law.
  for (float x : v)
    if (!std::isfinite(x)) {
      error(std::string(" => Error reading the TWIN law file, item: ") + std::string(key) +
            " (a value that is not finite)");
      Twin_Law.Fault = 2;
      return false;
    }
  return true;
}

// A line of more numbers than its keyword takes: the first are taken and
// the others kept to be said.
void note_extra_numbers(std::string_view key, std::string_view args, int takes) {
  // Lines_Taken was raised before the line was handed on, so the number stored is the position of
  // this line in the block, counted from 1.
  if (std::string rest = brtl::bounds::numbers_after(args, takes); !rest.empty())
    Twin_Law.Extras.push_back({Twin_Law.Lines_Taken, std::string(key), takes, std::move(rest)});
}

// Nine numbers by rows; false when fewer could be read, one is not finite
// or, for an index matrix (`bounded`), one lies beyond max_law_element or
// the determinant is below min_law_determinant (the message is written).
bool read_matrix(std::string_view key, std::string_view args, Mat3f& m, bool bounded = false) {
  // The values go into a local array first. The matrix of the caller is written at the very end,
  // so a refused line leaves it as it was.
  float v[9] = {};
  if (F::read_list(args, {std::span<float>(v, 9)}) != F::read_ok) {
    read_error(key);
    return false;
  }
  if (!finite_or_refused(key, v)) return false;
  note_extra_numbers(key, args, 9);
  if (bounded)
    for (float x : v)
      if (!(std::fabs(x) <= max_law_element)) {
        error(std::string(" => Error reading the TWIN law file, item: ") + std::string(key) + " (an element beyond +-" +
              std::to_string(static_cast<int>(max_law_element)) + ")");
        Twin_Law.Fault = 2;
        return false;
      }
  // An index matrix that maps the lattice onto a plane or a line (a row of
  // zeros) gave every reflection of its domain the indices 0 0 0, the end
  // mark of the files written.
  if (bounded) {
    // The determinant is expanded along the first row, with v[0..2], v[3..5] and v[6..8] as the
    // rows. Products are formed in double so that float rounding does not decide a value near the
    // limit. For the rows 2 0 0, 0 1 0, 0 0 1 it is 2 * (1 * 1 - 0 * 0) = 2.
    const double det = static_cast<double>(v[0]) * (static_cast<double>(v[4]) * v[8] - static_cast<double>(v[5]) * v[7]) -
                       static_cast<double>(v[1]) * (static_cast<double>(v[3]) * v[8] - static_cast<double>(v[5]) * v[6]) +
                       static_cast<double>(v[2]) * (static_cast<double>(v[3]) * v[7] - static_cast<double>(v[4]) * v[6]);
    // The size is compared and not the sign, so a matrix that changes handedness (determinant -1,
    // say) is judged like its counterpart of +1.
    if (!(std::fabs(det) >= min_law_determinant)) {
      error(std::string(" => Error reading the TWIN law file, item: ") + std::string(key) + " (a matrix of determinant " +
            brtl::short_number(det) + ", which maps no lattice onto a lattice)");
      Twin_Law.Fault = 2;
      return false;
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = v[3 * i + j];
  return true;
}

// One line of the block; false when reading must stop.
bool take_line(std::string line) {
  // False is returned both at the normal end and on an error. The two are told apart by the state:
  // TWIN_end sets Law_Read, an error sets Fault to 2 and does not touch Law_Read.
  Twin_Law_Type& t = Twin_Law;
  // The cut to 132 columns comes before the shift to the left, so leading blanks count towards the
  // 132.
  if (line.size() > 132) line.resize(132);
  line = brtl::adjustl(line);
  if (line.empty() || line[0] == '!' || line[0] == '#') return true;
  // (a keyword spoilt by bytes past ASCII was passed over as an unknown one)
  if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(line); !spoilt.empty()) {
    error(" => Error reading the TWIN law file: " + brtl::bounds::spoilt_keyword_told(spoilt));
    t.Fault = 2;
    return false;
  }
  // Padding back to the full width makes the fixed column cuts below valid for a short line:
  // substr(8) would throw on a line of fewer than 8 characters.
  line.resize(132, ' ');
  // The keyword is exactly the first eight characters, compared with case. "TWIN_typ 4" gives the
  // key "TWIN_typ" and the arguments " 4". The arguments are a view into the line, which must not
  // be resized or reassigned while they are in use.
  const std::string key = line.substr(0, 8);
  const std::string_view args = std::string_view(line).substr(8);
  if (key == "TWIN_nam") {
    t.Twin_Name = line.substr(8, 80);
  } else if (key == "TWIN_typ") {
    int ty = 0;
    if (F::read_list(args, {ty}) != F::read_ok) {
      read_error(key);
      return false;
    }
    note_extra_numbers(key, args, 1);
    t.Twin_Type = ty;
    // Type 4 reserves slot 0 for the unrotated crystal, so the first TWIN_rot or TWIN_mat fills
    // slot 1. TWIN_typ must therefore stand before the domain lines: coming later, it would set
    // the count back to 1 and the next domain would take slot 1 again.
    if (ty == 4) t.N_Domains = 1;
    if (ty < 1 || ty > 4) {
      error(" => Illegal TWIN_typ: It should be 1, 2, 3 or 4!");
      t.Fault = 2;
      return false;
    }
  } else if (key == "TWIN_trf") {
    t.Trf_Given = true;
    if (!read_matrix(key, args, t.Trf, true)) return false;
  } else if (key == "TWIN_rot" || key == "TWIN_mat") {
    // The test precedes the increment, so the slot taken below stays within the arrays.
    if (t.N_Domains >= max_domains) {
      error(" => Too many twin domains in the TWIN law: at most 24 are allowed");
      t.Fault = 2;
      return false;
    }
    // Slots count from 0 while the listing prints m + 1: under type 4 the first TWIN_rot is slot 1
    // and is listed as domain 2.
    const int m = t.N_Domains++;
    t.By_Rotation[m] = key == "TWIN_rot";
    // The mark stays false until Write_Twin_Law has made the final matrices of the domain.
    // Twin_Domain_Indices leaves out a domain of types 2 to 4 that does not have it, the first one
    // excepted.
    t.Indexed[m] = false;
    if (key == "TWIN_rot") {
      float v[4] = {};
      if (F::read_list(args, {std::span<float>(v, 4)}) != F::read_ok) {
        read_error(key);
        return false;
      }
      if (!finite_or_refused(key, v)) return false;
      note_extra_numbers(key, args, 4);
      // An axis of no length gives no direction (the rotation was taken
      // about z without a word).
      if (!(std::hypot(v[0], v[1], v[2]) > 0.0f)) {
        error(" => Error reading the TWIN law file, item: TWIN_rot (the axis 0 0 0 gives no direction)");
        t.Fault = 2;
        return false;
      }
      t.Rot_Axis[m] = {v[0], v[1], v[2]};
      t.Rot_Angle[m] = v[3];
      // The matrix is kept apart from Domain_Mat because it acts on Cartesian vectors.
      // Write_Twin_Law turns it into a matrix acting on indices once the cell is known.
      t.Rot_Mat[m] = BRTL_Crystal_Metrics::rot_matrix(t.Rot_Axis[m], v[3]);
    } else if (!read_matrix(key, args, t.Domain_Mat[m], true)) {
      return false;
    }
  } else if (key == "TWIN_ubm") {
    t.UB_Given = true;
    // The limits for index matrices are not applied here. Bisecting_Angles multiplies the length
    // of UB h by the wavelength, so the elements are reciprocal lengths and a small determinant is
    // normal: a cubic cell of edge 10 gives 0.001.
    if (!read_matrix(key, args, t.UB)) return false;
  } else if (key == "TWIN_mac") {
    t.Mac_Code = line.substr(8, 6);
  } else if (key == "TWIN_spg") {
    t.Spg_Given = true;
    std::string s = brtl::adjustl(line.substr(8));
    s.resize(20, ' ');
    t.Spg_Symbol = s;
  } else if (key == "TWIN_end") {
    t.Law_Read = true;
    return false;
  }
  // A line whose keyword matches none of the above also arrives here and is passed over without a
  // message.
  return true;
}

void write(int unit, const std::string& line) { U::write_line(unit, line); }

void write_rows(int unit, const Mat3f& m) {
  for (int i = 0; i < 3; ++i) write(unit, F::format_line("(19x,3f10.5)", {m[i][0], m[i][1], m[i][2]}));
}

void domain_block(int unit, int m) {
  const Twin_Law_Type& t = Twin_Law;
  // Both matrices must be final before this is called: the direct one is printed on the left and
  // its inverse on the right, row by row.
  write(unit, F::format_line("(a,i3)", {" => Matrices for domain Number: ", m + 1}));
  for (int i = 0; i < 3; ++i)
    write(unit, F::format_line("(9x,3f10.5,5x,3f10.5)",
                               {t.Domain_Mat[m][i][0], t.Domain_Mat[m][i][1], t.Domain_Mat[m][i][2],
                                t.Domain_Inv[m][i][0], t.Domain_Inv[m][i][1], t.Domain_Inv[m][i][2]}));
}

// Each line is set to a fixed width behind nine blanks, and a longer text would be cut to it. A
// last_width above 0 replaces the width for the last line alone, as type 3 does with 76 after
// lines of 75.
void description(int unit, int width, std::initializer_list<const char*> lines, int last_width = 0) {
  int n = 0;
  const int count = static_cast<int>(lines.size());
  for (const char* l : lines) {
    ++n;
    std::string s(l);
    s.resize(static_cast<std::size_t>(n == count && last_width > 0 ? last_width : width), ' ');
    write(unit, std::string(9, ' ') + s);
  }
}

}  // namespace

// Read_Twin_Law clears only the domain count, the line count and the extras. Flags such as
// UB_Given, Trf_Given, Law_Read and Fault last from one law to the next unless this is called
// between them.
void Reset_Twin_Law() { Twin_Law = Twin_Law_Type{}; }

void Read_Twin_Law(int unit) {
  Twin_Law.N_Domains = 0;
  Twin_Law.Lines_Taken = 0;
  Twin_Law.Extras.clear();
  std::string line;
  for (;;) {
    // The end of the input, or a failed read, closes the block as TWIN_end would: the law counts
    // as read with the lines taken so far.
    if (U::read_line(unit, line) != U::io_ok) {
      Twin_Law.Law_Read = true;
      return;
    }
    ++Twin_Law.Lines_Taken;
    if (!take_line(line)) return;
  }
}

void Read_Twin_Law(const std::vector<std::string>& lines, std::size_t& pos) {
  Twin_Law.N_Domains = 0;
  Twin_Law.Lines_Taken = 0;
  Twin_Law.Extras.clear();
  for (;;) {
    if (pos >= lines.size()) {
      Twin_Law.Law_Read = true;
      return;
    }
    ++Twin_Law.Lines_Taken;
    // The position moves on before the line is judged, so on return it points past the last line
    // taken, be it TWIN_end or a refused one, and the caller can go on from there.
    if (!take_line(lines[pos++])) return;
  }
}

void Write_Twin_Law(int unit, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell) {
  // This does more than print: it derives the inverses, and for types 2, 3 and 4 replaces the
  // matrices read by those acting on (hkl). It belongs after Read_Twin_Law and before
  // Twin_Domain_Indices, and once per law, because a second call would start from matrices already
  // changed and multiply UB by Trf again.
  Twin_Law_Type& t = Twin_Law;
  // Without a law read to its end nothing is listed and nothing is derived, so the Indexed marks
  // stay as they were.
  if (!t.Law_Read) return;
  write(unit, "");
  write(unit, "    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS");
  write(unit, "    ------------------------------------------");
  write(unit, "");
  write(unit, std::string(" => Name of the twin-law: ") + std::string(brtl::trim_right(t.Twin_Name)));
  if (t.Twin_Type >= 1 && t.Twin_Type <= 4) {
    write(unit, " => Type of the twin-law:  TWIN_typ=" + std::to_string(t.Twin_Type) + " ");
    switch (t.Twin_Type) {
      case 1:
        description(unit, 70,
                    {"The domains contributing to an observation have indices",
                     "obtained from the input (h,k,l) by multiplying the vector",
                     "(hkl) by the matrix P, so (hkl)n = P (hkl) {n=1, ndomains}",
                     "The domains contributing to each observation are those that",
                     "give integer indices (hkl)n after applying the matrix P.", "The new indices are (hkl)n."});
        break;
      case 2:
        description(
            unit, 71,
            {"The input indices are given w.r.t. the super-lattice. It is",
             "supposed that a sub-lattice exist and the orientation of the",
             "superlattice could have different orientational domains.",
             "Each domain is entered as a matrix relating the superlattice", "direct cell to the parent sub-lattice."});
        break;
      case 3:
        description(unit, 75,
                    {"The input indices correspond to the first domain. The orientation",
                     "of the first domain with respect to a cartesian frame is given",
                     "by the user as well as for the other domains.",
                     "Each domain is given by the orientation in the Cartesian frame",
                     "of each cell parameter a, b, c. Only the direction is needed."},
                    76);
        break;
      default:
        description(unit, 81,
                    {"The input indices correspond to the first domain. The orientation",
                     "of the n-domain (n/=1) is obtained by a rotation matrix for which",
                     "only the direction in the Busing-Levy cartesian frame attached to the",
                     "crystal and the value of the angle are given. The program calculates",
                     "the Cartesian vectors  z1(n)= U R(n) B h for h indices corresponding to",
                     "all equivalent reflections plus those that have a close value of",
                     "d-spacing. If |z1(n)-z1(1)| < delta the corresponding indices may",
                     "contribute to the total intensity."});
        write(unit, std::string(10, ' '));
        break;
    }
  }
  // The tolerance is held by the library and outlasts this call. The value printed next is a
  // separate literal, so the two have to be changed together.
  BRTL_Math_3D::set_eps(0.001f);
  write(unit, F::format_line("(a,f6.3)", {" => Epsilon for real/integer comparisons set to: ", 0.001f}));
  write(unit, F::format_line("(a,i3)", {" => Number of matrices describing the twin-law: ", t.N_Domains}));
  if (t.Twin_Type == 4) {
    // Slot 0 is the reference crystal and has no axis or angle of its own, so the listing begins
    // with the second domain.
    for (int m = 1; m < t.N_Domains; ++m) {
      write(unit, "");
      write(unit, F::format_line("(a,i3)", {" => Input axis and angle for domain Number: ", m + 1}));
      write(unit, F::format_line("(a,3f10.5,a,f10.5)", {"            [uvw]=[", t.Rot_Axis[m][0], t.Rot_Axis[m][1],
                                                        t.Rot_Axis[m][2], "]   ang=", t.Rot_Angle[m]}));
      write(unit, "    Rotation matrix: ");
      write_rows(unit, t.Rot_Mat[m]);
    }
  } else {
    for (int m = 0; m < t.N_Domains; ++m) {
      write(unit, F::format_line("(a,i3)", {" => Input matrix for domain Number: ", m + 1}));
      write_rows(unit, t.Domain_Mat[m]);
    }
  }
  if (t.UB_Given) {
    write(unit, "");
    write(unit, "");
    write(unit, " => Input UB-Matrix:   ");
    write_rows(unit, t.UB);
    if (t.Trf_Given) {
      write(unit, " => Transformation Matrix:   ");
      write_rows(unit, t.Trf);
      // Trf stands on the right, so it acts on the indices first: the new UB times h equals the
      // old UB times (Trf h). The inverse below must follow this step, as it belongs to the
      // transformed matrix.
      t.UB = brtl::matmul(t.UB, t.Trf);
      write(unit, " => Transformed UB-Matrix:   ");
      write_rows(unit, t.UB);
    }
    t.UB_Inv = BRTL_Math_3D::invert_sp(t.UB);
    write(unit, " => Inverse of UB-Matrix:   ");
    write_rows(unit, t.UB_Inv);
  }
  const char* heading = " => Final direct and inverse matrices acting on (hkl): ";
  const int nd = std::min(t.N_Domains, max_domains);
  switch (t.Twin_Type) {
    case 1:
      write(unit, heading);
      for (int m = 0; m < nd; ++m) {
        // Type 1 matrices already act on (hkl) as they were read, so only the inverse is added.
        t.Domain_Inv[m] = BRTL_Math_3D::invert_sp(t.Domain_Mat[m]);
        t.Indexed[m] = true;
        domain_block(unit, m);
      }
      break;
    case 2: {
      // The inverse of the first matrix is taken before the loop, because the first pass
      // overwrites Domain_Mat[0].
      const Mat3f a = BRTL_Math_3D::invert_sp(t.Domain_Mat[0]);
      write(unit, heading);
      for (int m = 0; m < nd; ++m) {
        // Indices of the first domain are taken back to the sub-lattice and then on to domain m.
        // The first domain becomes the identity, within rounding. With diagonals 2 1 1 for the
        // first and 1 2 1 for the second, the second becomes 0.5 2 1: (2,1,0) goes to (1,2,0),
        // while (1,1,0) goes to the fractional (0.5,2,0).
        t.Domain_Mat[m] = brtl::matmul(t.Domain_Mat[m], a);
        t.Domain_Inv[m] = BRTL_Math_3D::invert_sp(t.Domain_Mat[m]);
        t.Indexed[m] = true;
        domain_block(unit, m);
      }
      break;
    }
    case 3: {
      if (cell == nullptr) {
        // (the domains keep the matrices read)
        error(" => Error: fow TWIN_typ=3, cell must be given!");
        for (int m = 0; m < nd; ++m) t.Indexed[m] = true;
        break;
      }
      write(unit, heading);
      Mat3f r{};
      for (int m = 0; m < t.N_Domains; ++m) {
        Mat3f w{};
        for (int i = 0; i < 3; ++i) {
          const Vec3f& row = t.Domain_Mat[m][i];
          // Only the direction of a row counts: it is brought to unit length and then scaled by
          // the cell edge. A row 0 3 4 with an edge of 10 has length 5 and becomes 0 6 8. A row of
          // zeros stays zero instead of dividing by zero.
          const float len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
          for (int j = 0; j < 3; ++j) w[i][j] = (len > 0.0f ? row[j] / len : 0.0f) * cell->Cell[i];
        }
        const Mat3f wi = BRTL_Math_3D::invert_sp(w);
        // This factor comes from the first domain alone and serves all the others, which ties
        // every domain to the indices of the first. The loop must therefore start at 0.
        if (m == 0) r = brtl::matmul(brtl::transpose(w), cell->GR);
        // The matrix read is overwritten here, after w has been taken from it. For the first
        // domain the inverse and the direct orientation cancel, leaving the product of GD and GR.
        t.Domain_Mat[m] = brtl::matmul(brtl::matmul(cell->GD, brtl::transpose(wi)), r);
        t.Domain_Inv[m] = BRTL_Math_3D::invert_sp(t.Domain_Mat[m]);
        t.Indexed[m] = true;
        domain_block(unit, m);
      }
      break;
    }
    case 4: {
      // A domain turned by R (about an axis of the Busing-Levy frame of the
      // crystal) sends its reciprocal vector B h' to R B h' = B h: its
      // indices are h' = B^-1 R^T B h.  Without the cell there is no B, and
      // the rotated domains index no reflection (they held zero matrices,
      // and every reflection was given to them as 0 0 0).
      bool rotated = false;
      for (int m = 1; m < nd; ++m) rotated = rotated || t.By_Rotation[m];
      if (rotated && cell == nullptr) {
        error(" => Error: for TWIN_typ=4, cell must be given: the domains given by TWIN_rot contribute to no "
              "reflection!");
        write(unit, " => The cell is not given: the domains given by TWIN_rot contribute to no reflection");
        // Domains given by TWIN_mat need no cell and are still made usable. The first domain needs
        // no mark, since Twin_Domain_Indices gives it the input indices directly.
        for (int m = 1; m < nd; ++m)
          if (!t.By_Rotation[m]) {
            t.Domain_Inv[m] = BRTL_Math_3D::invert_sp(t.Domain_Mat[m]);
            t.Indexed[m] = true;
          }
        break;
      }
      write(unit, heading);
      for (int m = 0; m < nd; ++m) {
        if (m == 0) {
          t.Domain_Mat[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        } else if (t.By_Rotation[m]) {
          // The transpose of a rotation is its inverse. With perpendicular cell axes B is
          // diagonal, so a turn of 180 degrees about z sends (1,2,3) to (-1,-2,3). A TWIN_mat
          // domain skips this branch and keeps its matrix as read.
          t.Domain_Mat[m] = brtl::matmul(brtl::matmul(cell->BL_Minv, brtl::transpose(t.Rot_Mat[m])), cell->BL_M);
        }
        t.Domain_Inv[m] = BRTL_Math_3D::invert_sp(t.Domain_Mat[m]);
        t.Indexed[m] = true;
        domain_block(unit, m);
      }
      break;
    }
    default:
      break;
  }
}

void Twin_Domain_Indices(const Vec3f& h, std::array<Vec3f, max_domains>& hd, std::array<int, max_domains>& flags,
                         const std::array<float, 4>* angles,
                         const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE* domain_group) {
  const Twin_Law_Type& t = Twin_Law;
  const int n = std::min(t.N_Domains, max_domains);
  // On return a flag of 1 means the domain contributes, 0 that it does not, and -1 that its
  // indices are absent in the domain group. All flags are cleared first, but entries of hd beyond
  // the domain count are left untouched.
  flags.fill(0);
  if (t.Twin_Type == 1) {
    for (int m = 0; m < n; ++m) {
      // Under type 1 the first domain passes through its matrix and the integer test like the
      // rest, and can itself be left out.
      hd[m] = brtl::matmul(t.Domain_Mat[m], h);
      if (MG::zbelongv(hd[m])) flags[m] = 1;
    }
  } else if (t.Twin_Type >= 2 && t.Twin_Type <= 4) {
    if (n >= 1) {
      // For types 2 to 4 the input indices are those of the first domain by definition, so they
      // are copied without a matrix or an integer test.
      hd[0] = h;
      flags[0] = 1;
    }
    for (int m = n - 1; m >= 1; --m) {
      hd[m] = brtl::matmul(t.Domain_Mat[m], h);
      if (!t.Indexed[m]) {
        hd[m] = {};
        continue;
      }
      if (MG::zbelongv(hd[m])) {
        flags[m] = 1;
      } else if (t.UB_Given && angles != nullptr) {
        // Indices that are not integers can still count if the nearest reflection of the domain
        // lies close in angle. (1.02, 0, 2.97) is rounded to (1,0,3), and the inverse matrix
        // brings that back to the indices of the first domain, the ones UB works on. The unrounded
        // values stay in hd.
        Vec3f r{};
        for (int i = 0; i < 3; ++i) r[i] = static_cast<float>(brtl::nint(hd[m][i]));
        const Vec3f b = brtl::matmul(t.Domain_Inv[m], r);
        std::array<float, 4> a{};
        Bisecting_Angles(t.UB, b, t.Wavelength, a[0], a[1], a[2], a[3], t.Setting);
        bool close = true;
        // All four angles, in the order 2theta, omega, chi, phi, must differ by less than 0.5
        // degrees. The negated comparison also refuses a NaN.
        for (int i = 0; i < 4; ++i)
          if (!(std::fabs((*angles)[i] - a[i]) < 0.5f)) close = false;
        if (close) flags[m] = 1;
      }
    }
  } else {
    return;
  }
  // Indices 0 0 0 are no reflection of the domain (a matrix of small
  // elements, or angles close by chance, gave them).
  for (int m = 0; m < n; ++m)
    if (flags[m] == 1 && brtl::nint(hd[m][0]) == 0 && brtl::nint(hd[m][1]) == 0 && brtl::nint(hd[m][2]) == 0)
      flags[m] = 0;
  // The test covers every domain of the law, even one whose flag is 0, so -1 can replace a 0 as
  // well as a 1. Contributing domains are those with a flag of exactly 1.
  if (domain_group != nullptr)
    for (int m = 0; m < n; ++m)
      if (BRTL_Reflections_Utilities::hkl_absentr(hd[m], *domain_group)) flags[m] = -1;
}

void Bisecting_Angles(const Mat3f& ub, const Vec3f& h, float wave, float& tth, float& om, float& ch, float& ph,
                      int setting) {
  Vec3f z = brtl::matmul(ub, h);
  // The angles are zeroed before the tests, so both early returns hand back four zeros: silently
  // for a vector too short to have a direction, with a message for one outside the sphere.
  tth = om = ch = ph = 0.0f;
  const float d = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  if (d < 1.0e-5f) return;
  for (float& c : z) c /= d;
  // Bragg's law, with d as the length of the reciprocal vector: the sine of theta is wave * d / 2.
  // A wavelength of 1 and a length of 1 give 0.5, hence theta 30 and 2theta 60. Above 1 no angle
  // exists, so that case must leave before the arcsine.
  const float s = wave * d / 2.0f;
  if (s > 1.0f) {
    error(" => Reciprocal vector outside resolution sphere!");
    return;
  }
  const float theta = MG::asind_sp(s);
  tth = 2.0f * theta;
  om = theta;
  // Phi is the direction of the vector within the plane of the first two components, and chi its
  // elevation above that plane. A vector along the third axis has chi 90.
  MG::rtan_sp(z[1], z[0], ph, "deg");
  MG::rtan_sp(z[2], std::sqrt(z[0] * z[0] + z[1] * z[1]), ch, "deg");
  if (setting == 2) {
    // The second setting reaches the same direction from the other side of the chi circle: chi 30,
    // phi 40 becomes chi 150, phi 220, and the folding below turns that phi into -140.
    ch = 180.0f - ch;
    ph = ph + 180.0f;
  }
  if (ph > 180.0f) ph -= 360.0f;
  if (ph < -180.0f) ph += 360.0f;
  if (ch > 180.0f) ch -= 360.0f;
  if (ch < -180.0f) ch += 360.0f;
  // Chi just past 180 is kept continuous: 195 was folded to -165 above and becomes 195 again,
  // while 210 stays at -150. The values returned run from -160 to 200.
  if (ch >= -180.0f && ch < -160.0f) ch += 360.0f;
}

void Z4_From_Gamma_Nu(float wave, float gamma, float nu, Vec3f& z) {
  // This is the diffracted beam direction minus the incident one, which lies along the second
  // axis, divided by the wavelength, which must not be zero. Both angles at 0 give the zero
  // vector; gamma 90, nu 0 and a wavelength of 1 give (1,-1,0).
  z = {MG::sind_sp(gamma) * MG::cosd_sp(nu) / wave, (MG::cosd_sp(gamma) * MG::cosd_sp(nu) - 1.0f) / wave,
       MG::sind_sp(nu) / wave};
}

void Z1_From_Gamma_Omega_Nu(float wave, float gamma, float omega, float nu, Vec3f& z) {
  Vec3f z4{};
  Z4_From_Gamma_Nu(wave, gamma, nu, z4);
  const float c = MG::cosd_sp(omega), s = MG::sind_sp(omega);
  // The vector is turned by omega about the third axis, so its length and third component do not
  // change. An omega of 90 takes (1,-1,0) to (1,1,0).
  z = {z4[0] * c - z4[1] * s, z4[0] * s + z4[1] * c, z4[2]};
}

void Phi_Matrix(float phi, Mat3f& m) {
  const float c = MG::cosd_sp(phi), s = MG::sind_sp(phi);
  // The sense is opposite to the omega turn in Z1_From_Gamma_Omega_Nu: for equal angles this is
  // the transpose of that rotation. A phi of 90 takes (1,0,0) to (0,-1,0).
  m = {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

}  // namespace Trimmel_Twin
