// Point lists in a new cell, orbit tags, and a structure in a new setting.
#include <algorithm>
#include <cmath>
#include <new>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Geometry_Calc {

using BRTL_Crystallographic_Symmetry::applyso;
using BRTL_Crystallographic_Symmetry::lattice_trans;
using BRTL_Math_General::modulo_lat;
namespace fmt = brtl::fmt;
namespace units = brtl::units;

namespace {

// Name of generated point n: the old name packed, "_" and n; an old name
// too long for the number is shortened so that "_n" always survives.
brtl::FString<20> point_name(const brtl::FString<20>& old, int n) {
  std::string base = BRTL_String_Utilities::pack_string(old.tstr());
  while (!base.empty() && base.back() == ' ') base.pop_back();
  const std::string num = "_" + std::to_string(n);
  // The number has priority in the 20 characters: with n = 12 the suffix "_12" takes three, so a
  // name of 20 is cut to 17.
  if (base.size() + num.size() > 20) base.resize(20 > num.size() ? 20 - num.size() : 0);
  return brtl::FString<20>(base + num);
}

// Numbers the symmetry orbits 1, 2, ... in the order in which their first points appear. Each
// untagged point opens an orbit, and every untagged point that an operator maps it onto receives
// the same tag. Change_Setting_SG depends on this order: a tag higher than all earlier ones marks
// a new orbit.
void tag_orbits(const SPACE_GROUP_TYPE& spg, int npoints, std::vector<Vec3f>& pos, std::vector<int>& tag) {
  std::fill(tag.begin(), tag.end(), 0);
  const int nops = std::max(0, std::min(spg.Multiplicity, static_cast<int>(spg.SymOp.size())));
  const std::string_view lat = spg.Lattice_Type.view();
  int c = 0;
  for (int i = 0; i < npoints; ++i) {
    if (tag[i] != 0) continue;
    tag[i] = ++c;
    const Vec3f x = pos[i];
    for (int s = 0; s < nops; ++s) {
      const Vec3f y = modulo_lat(applyso(spg.SymOp[s], x));
      for (int j = 0; j < npoints; ++j) {
        if (tag[j] != 0) continue;
        const Vec3f d{pos[j][0] - y[0], pos[j][1] - y[1], pos[j][2] - y[2]};
        // Compared modulo the lattice of the group, so points that differ by a translation of that
        // lattice type, not only by whole cells, fall into one orbit.
        if (lattice_trans(d, lat)) tag[j] = c;
      }
    }
  }
}

}  // namespace

// Expresses the points in the cell whose axes are the rows of m, adding the translated copies
// needed to fill it and dropping repeats. ierr is 1 for a matrix that cannot be inverted and 2
// when a list is too short. The two lists must be different objects, because output is written
// while input is still being read.
void Transform_Point_List(const Mat3f& m, const Vec3f& origin, const POINT_LIST_TYPE& points,
                          POINT_LIST_TYPE& new_points, int& ierr) {
  ierr = 0;
  Mat3f minv{};
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(m, minv, ifail);
  if (ifail != 0) {
    ierr = 1;
    return;
  }
  Vec3i lo{}, hi{};
  for (int a = 0; a < 3; ++a) {
    // Component a of the seven corners of the new cell other than its origin, whose zero enters
    // through the min below. For a doubled first axis the corners reach 2, so t1 runs from 0 to 2:
    // x = 0.25 gives 0.125, 0.625 and 1.125, the last a repeat of the first, which leaves two
    // points.
    const float cr[7] = {m[0][a], m[1][a], m[2][a], m[0][a] + m[1][a], m[0][a] + m[2][a], m[1][a] + m[2][a],
                         m[0][a] + m[1][a] + m[2][a]};
    const float cmin = *std::min_element(cr, cr + 7), cmax = *std::max_element(cr, cr + 7);
    lo[a] = brtl::nint(std::min(0.0f, cmin));
    hi[a] = brtl::nint(std::max(1.0f, cmax));
  }
  const int cap = static_cast<int>(
      std::min({new_points.Point_Pos.size(), new_points.Point_Name.size(), new_points.Point_Tag.size()}));
  const int held = static_cast<int>(std::min(points.Point_Pos.size(), points.Point_Name.size()));
  if (points.Num_Points > held) {
    ierr = 2;
    brtl::set_error(err_geom, err_geom_mess,
                    " Transform_Point_List: the input list holds " + std::to_string(held) + " points, not " +
                        std::to_string(points.Num_Points));
    return;
  }
  const int nin = std::max(0, points.Num_Points);
  int n = 0;
  for (int i = 0; i < nin; ++i) {
    const Vec3f& x = points.Point_Pos[i];
    for (int t1 = lo[0]; t1 <= hi[0]; ++t1)
      for (int t2 = lo[1]; t2 <= hi[1]; ++t2)
        for (int t3 = lo[2]; t3 <= hi[2]; ++t3) {
          const float v[3] = {x[0] + t1 - origin[0], x[1] + t2 - origin[1], x[2] + t3 - origin[2]};
          Vec3f xp{};
          // Multiplies by the transposed inverse, since the new axes are the rows of m while the
          // coordinates form a column.
          for (int k = 0; k < 3; ++k) xp[k] = minv[0][k] * v[0] + minv[1][k] * v[1] + minv[2][k] * v[2];
          xp = modulo_lat(xp);
          bool dup = false;
          // Compares with all points kept so far, including those from other input points, so two
          // inputs that coincide in the new cell leave one point, named after the earlier input.
          for (int q = n - 1; q >= 0 && !dup; --q) {
            const Vec3f d{new_points.Point_Pos[q][0] - xp[0], new_points.Point_Pos[q][1] - xp[1],
                          new_points.Point_Pos[q][2] - xp[2]};
            dup = lattice_trans(d, "P");
          }
          if (dup) continue;
          if (n >= cap) {
            // On overflow the points already stored remain valid, and Num_Points says how many
            // there are.
            new_points.Num_Points = n;
            ierr = 2;
            brtl::set_error(err_geom, err_geom_mess,
                            " Transform_Point_List: the output list has room for " + std::to_string(cap) +
                                " points only; more are generated");
            return;
          }
          new_points.Point_Pos[n] = xp;
          new_points.Point_Name[n] = point_name(points.Point_Name[i], n + 1);
          ++n;
        }
  }
  new_points.Num_Points = n;
}

void Set_Point_Orbits(const SPACE_GROUP_TYPE& spg, POINT_LIST_TYPE& points) {
  const int held = static_cast<int>(std::min(points.Point_Pos.size(), points.Point_Tag.size()));
  // Clears the whole array before the size test, so entries beyond Num_Points, and all of them
  // when the test fails, read as 0, meaning no orbit.
  std::fill(points.Point_Tag.begin(), points.Point_Tag.end(), 0);
  if (points.Num_Points > held) {
    brtl::set_error(err_geom, err_geom_mess,
                    " Set_Point_Orbits: the point list holds " + std::to_string(held) + " points, not " +
                        std::to_string(points.Num_Points));
    return;
  }
  const int n = std::max(0, points.Num_Points);
  tag_orbits(spg, n, points.Point_Pos, points.Point_Tag);
}

// Rewrites the atoms in a new cell and splits each old atom into one atom for every orbit its
// positions form under spg. The output list is emptied first, so a failure on the way returns an
// empty list instead of the former contents.
void Change_Setting_SG(const SPACE_GROUP_TYPE& spg, const ATOM_EQUIV_LIST_TYPE& atoms, const Mat3f& matrix,
                       const Vec3f& origin, ATOM_LIST_TYPE& atoms_out, std::optional<std::string_view> convention,
                       bool debug) {
  BRTL_Atom_TypeDef::Deallocate_Atom_List(atoms_out);
  atoms_out.Atom_Count = 0;
  // With "it" or "IT" the matrix is used as given, with the new axes in its columns; otherwise it
  // is transposed to reach that form. Mixed case such as "It" does not match and is transposed.
  const bool it = convention && convention->size() >= 2 &&
                  (((*convention)[0] == 'i' && (*convention)[1] == 't') ||
                   ((*convention)[0] == 'I' && (*convention)[1] == 'T'));
  Mat3f p{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) p[r][c] = it ? matrix[r][c] : matrix[c][r];
  Mat3f q{};
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(p, q, ifail);
  if (ifail != 0) {
    brtl::set_error(err_geom, err_geom_mess, "Inversion Matrix Failed on: Change_Setting_SG");
    return;
  }
  constexpr int dbg = 93;
  if (debug) {
    units::OpenSpec sp;
    sp.status = units::Status::Replace;
    sp.action = units::Action::Write;
    sp.listing = true;
    if (units::open(dbg, "similar_debug.lis", sp) != units::io_ok) debug = false;
    if (debug) {
      units::write_line(dbg, "  Debugging SIMILAR calculations  ");
      units::write_line(dbg, "  ============================== ");
      units::write_line(dbg, "");
    }
  }
  const float det = std::abs(BRTL_Math_3D::determ_a_r(p));
  std::vector<Vec3f> trans;
  // Extra translations are needed only when the new cell is larger than the old one; the margin
  // absorbs rounding in a determinant of 1. For a doubled first axis l becomes 1, 1, 1 and seven
  // non-zero translations result. The zero one is left out because the first pass below covers it.
  if (det > 1.0001f) {
    Vec3i l{};
    for (int j = 0; j < 3; ++j) {
      l[j] = brtl::nint(std::max({std::abs(p[0][j]), std::abs(p[1][j]), std::abs(p[2][j])})) - 1;
      if (l[j] <= 0) l[j] = 1;
    }
    for (int u = 0; u <= l[0]; ++u)
      for (int v = 0; v <= l[1]; ++v)
        for (int w = 0; w <= l[2]; ++w)
          if (u || v || w) trans.push_back({float(u), float(v), float(w)});
  }
  const int na = std::max(0, std::min(atoms.Equiv_Atom_Count, static_cast<int>(atoms.Equiv_Atoms.size())));
  int e = 0;
  for (const auto& a : atoms.Equiv_Atoms) e = std::max(e, a.Equiv_Count);
  // Room per old atom: twice its positions scaled by the volume ratio, and
  // never less than the positions themselves (a smaller new cell).
  const float npf = 2.0f * static_cast<float>(e) * det;
  int npmax = npf < 2.0e9f ? static_cast<int>(npf) : 2000000000;
  npmax = std::max(npmax, e);
  const long long nlong = static_cast<long long>(na) * npmax;
  auto fail_pl = [&]() {
    brtl::set_error(err_geom, err_geom_mess, " Error allocating PL for " + fmt::edit_i(npmax, 8) + " values");
    if (debug) units::close(dbg);
  };
  // The product is formed in 64 bits, so the test itself cannot overflow. An empty atom list or
  // atoms without positions give 0 and end here as an error too.
  if (nlong < 1 || nlong > 100000000LL) {
    fail_pl();
    return;
  }
  const int ntot = static_cast<int>(nlong);
  std::vector<Vec3f> pos;
  std::vector<int> tag;
  std::vector<std::pair<brtl::FString<20>, Vec3f>> temp;
  try {
    pos.assign(static_cast<std::size_t>(npmax), Vec3f{});
    tag.assign(static_cast<std::size_t>(npmax), 0);
    temp.reserve(static_cast<std::size_t>(std::min(ntot, 1 << 20)));
  } catch (const std::bad_alloc&) {
    fail_pl();
    return;
  }
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
  // New coordinates are q times (x + t - origin), with q the inverse of the matrix whose columns
  // are the new axes.
  auto newc = [&](const Vec3f& x, const Vec3f& t) {
    Vec3f r{};
    for (int k = 0; k < 3; ++k) {
      r[k] = 0;
      for (int j = 0; j < 3; ++j) r[k] += q[k][j] * (x[j] + t[j] - origin[j]);
    }
    return r;
  };
  auto debug_line = [&](int num, const std::string& root, const Vec3f& xo, const Vec3f& xn) {
    std::string r = root;
    r.resize(20, ' ');
    fmt::write(dbg, "(i4,a,3f8.4,a,3f8.4,a)",
               {num, "  Atom: " + r + " at (", xo[0], xo[1], xo[2], ") trasform to (", xn[0], xn[1], xn[2], ")"});
  };
  for (int i = 0; i < na; ++i) {
    const auto& ea = atoms.Equiv_Atoms[i];
    const int m = std::max(0, std::min({ea.Equiv_Count, static_cast<int>(ea.Equiv_Coords.size())}));
    std::string root = ea.Equiv_Labels.empty() ? std::string(20, ' ') : std::string(ea.Equiv_Labels[0].view());
    // The part before the first underscore is the atom's own name, so "Fe1_3" becomes "Fe1".
    if (const auto us = root.find('_'); us != std::string::npos) root = root.substr(0, us);
    std::string rtrim = root;
    while (!rtrim.empty() && rtrim.back() == ' ') rtrim.pop_back();
    std::fill(pos.begin(), pos.end(), Vec3f{});
    std::fill(tag.begin(), tag.end(), 0);
    int n = 0;
    // First pass: the positions without translation, stored with no comparison between them.
    // pos[0] is therefore the first listed position, which later represents the atom in the
    // output.
    for (int j = 0; j < m && n < npmax; ++j) {
      const Vec3f pn = newc(ea.Equiv_Coords[j], Vec3f{});
      if (debug) debug_line(j + 1, root, ea.Equiv_Coords[j], pn);
      pos[n++] = modulo_lat(pn);
    }
    bool full = n >= npmax;
    for (int j = 0; j < m && !full; ++j)
      for (std::size_t t = 0; t < trans.size() && !full; ++t) {
        const Vec3f pn = modulo_lat(newc(ea.Equiv_Coords[j], trans[t]));
        // Differences of the three coordinates are summed, so 0.0005 in each (0.0015 in all)
        // counts as the same position and 0.001 in each does not.
        bool dup = false;
        for (int k = 0; k < n && !dup; ++k)
          dup = std::abs(pn[0] - pos[k][0]) + std::abs(pn[1] - pos[k][1]) + std::abs(pn[2] - pos[k][2]) < 0.002f;
        if (dup) continue;
        pos[n++] = pn;
        if (debug) debug_line(n, root, ea.Equiv_Coords[j], pn);
        if (n >= npmax) full = true;
      }
    if (n == 0) continue;
    temp.emplace_back(brtl::FString<20>(root), pos[0]);
    tag_orbits(spg, n, pos, tag);
    int c = 1, kl = 0;
    for (int k = 1; k < n; ++k) {
      // Tags rise in order of appearance, so a tag above c marks the first point of a further
      // orbit. Tags 1, 1, 2, 1, 3 for "O1" give O1, O1a and O1b; after z the letters start again
      // at a.
      if (tag[k] > c) {
        temp.emplace_back(brtl::FString<20>(rtrim + letters[kl]), pos[k]);
        ++c;
        kl = (kl + 1) % 26;
      }
    }
  }
  const int natoms = static_cast<int>(temp.size());
  int status = 0;
  BRTL_Atom_TypeDef::Allocate_Atom_List(natoms, atoms_out, &status);
  if (status != 0) {
    atoms_out.Atom_Count = 0;
    if (debug) fmt::write(dbg, "(a,i4,a)", {"  Error on Allocate_Atom_List for ", natoms, " atoms"});
  }
  std::vector<Vec3f> orb(192);
  // Runs to the count in the list rather than to natoms, so after a failed allocation, where that
  // count was set to 0, nothing is written.
  for (int k = 0; k < atoms_out.Atom_Count; ++k) {
    auto& a = atoms_out.Atoms[k];
    a.Label = temp[k].first;
    a.Coords = temp[k].second;
    int mk = 0;
    BRTL_Crystallographic_Symmetry::get_orbit(a.Coords, spg, mk, orb);
    a.Site_Mult = mk;
    // Occupancy as the share of the general multiplicity: an orbit of 4 in a group of multiplicity
    // 8 gives 0.5. A multiplicity of zero gives 0 instead of a division by zero.
    a.Occ = spg.Multiplicity > 0 ? static_cast<float>(mk) / static_cast<float>(spg.Multiplicity) : 0.0f;
  }
  if (debug) units::close(dbg);
}

}  // namespace BRTL_Geometry_Calc
