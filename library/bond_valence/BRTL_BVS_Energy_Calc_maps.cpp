// Maps over the unit cell for a test ion: the bond-valence sum it would
// have at each grid point (Make_BVS_Map) and its bond-valence energy
// (Make_BVEL_Map), with their reports and periodic grid files.
//
// Both maps sum over every image of every atom of the cell within the
// cut-off of a grid point.  The sums are gathered plane by plane along c:
// each image within reach of a plane adds its terms to the points of that
// plane inside its sphere (the rows of the sphere solved exactly), so the
// work is that of the terms that count, not of all atoms at all points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Export_VTK.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_BVS_Energy_Calc {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

// Fixed-length strings are padded with blanks, which have to go before comparing names or building
// file names.
std::string rtrim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Returns false so that a caller can record the message and leave in one statement.
bool fail(const std::string& m) {
  brtl::set_error(err_conf, err_conf_mess, m);
  return false;
}

// ---- set-up shared by both maps --------------------------------------------

struct TestIon {
  std::string key;       // as stored in Species (4 characters)
  // Used as the first index into the parameter tables, with the other ion second. For an anion as
  // test ion, the tables therefore need their entries in anion-cation order too.
  int index = -1;        // 0-based species index
  int sign = 1;
  float charge = 0.0f;
  float radius = 0.0f;
};

// Turns the 1-based index written by SPECIES_ON_LIST into a 0-based one: 3 becomes 2, while 0 or a
// number beyond the table becomes -1. SPECIES_ON_LIST must therefore have run before a map is
// made.
int species_index(const ATOMS_CONF_LIST_TYPE& a, const ATOM_TYPE& at) {
  const int s = at.Indices[0] - 1;
  return s >= 0 && s < a.Num_Species && s < static_cast<int>(a.Species.size()) ? s : -1;
}

// The working list with the atoms of the test species inactive, the test
// ion, and the cell list of the other atoms.  False (error set) when the
// species is not there or an image has no species.
bool prepare_atoms(const ATOMS_CONF_LIST_TYPE& a, const SPACE_GROUP_TYPE& spg, std::string_view species,
                   TestIon& ion, ATOM_LIST_TYPE& cell_list) {
  // A copy is needed because atoms are switched off below while the caller's list is const.
  ATOM_LIST_TYPE work;
  const int n = std::min(a.Num_Atoms, static_cast<int>(a.Atom.size()));
  BRTL_Atom_TypeDef::Allocate_Atom_List(n, work);
  for (int i = 0; i < n; ++i) work.Atoms[static_cast<std::size_t>(i)] = a.Atom[static_cast<std::size_t>(i)];
  // The name is cut to four characters and put in upper case like the stored species, so "na+1"
  // finds "NA+1".
  const std::string test = rtrim(brtl::FString<4>(BRTL_String_Utilities::u_case(species)).view());
  bool found = false;
  for (ATOM_TYPE& at : work.Atoms) {
    const int s = species_index(a, at);
    // An atom without a species is passed over here; if it reaches the expanded list, the check at
    // the end reports it.
    if (s < 0) continue;
    if (rtrim(BRTL_String_Utilities::u_case(a.Species[static_cast<std::size_t>(s)].view())) != test) continue;
    found = true;
    // When several atoms belong to the test species, the values of the last one stay. The charge
    // is taken from the atom as given, not from the rounded one in the species name.
    ion.index = s;
    ion.sign = at.Charge < 0.0f ? -1 : 1;
    ion.charge = at.Charge;
    ion.radius = a.Radius[static_cast<std::size_t>(s)];
    ion.key = std::string(a.Species[static_cast<std::size_t>(s)].view());
    at.Is_Active = false;
  }
  if (!found) return fail("The point atom " + std::string(species) + " is not in the Species Table");
  BRTL_Atom_TypeDef::Extend_Atom_List_To_Cell(spg, work, cell_list, true);
  // Checking the expanded list here lets both maps use the result of species_index directly as an
  // array index.
  for (int i = 0; i < cell_list.Atom_Count; ++i) {
    const ATOM_TYPE& at = cell_list.Atoms[static_cast<std::size_t>(i)];
    if (species_index(a, at) < 0) return fail("The atom " + rtrim(at.Label.view()) + " is not in the Species Table");
  }
  return true;
}

// ---- the plane-by-plane gathering ------------------------------------------

struct Image {
  double y[3];  // fractional position of the image
  int site;     // index in the cell list
  // First and last grid plane that the image may touch, clipped to the grid.
  int kmin, kmax;
};

// Most images of the cell's atoms that a map takes on (a cut-off of a
// hundred cell lengths would otherwise ask for millions per atom).
constexpr double max_map_images = 1.0e8;

// Calls term(site, d, ij) for every grid point ij (i + nx j) of plane k and
// every image of a site within rcut of it (d raised to 0.0001), then
// done(k), for k = 0 ... nz-1.  Grid point (i, j, k) is at (i/nx, j/ny, k/nz)
// in single precision, as the report lists it.  False (nothing done) when
// the cut-off is not a finite number or asks for more than max_map_images.
template <class Term, class Done>
bool gather(const CRYSTAL_CELL_TYPE& cell, int nx, int ny, int nz, float rcut, const ATOM_LIST_TYPE& sites,
            Term&& term, Done&& done) {
  // The columns of m are the Cartesian basis vectors. The work runs in fractional coordinates to
  // choose images and index ranges, and in Cartesian ones to measure distances.
  double m[3][3], reach[3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = cell.Cr_Orth_cel[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  // Fractional half-width of a sphere of radius rcut along each axis:
  // rcut |a*_i| (rows of the inverse of the Cartesian basis).
  for (int r = 0; r < 3; ++r) {
    double s = 0;
    for (int c = 0; c < 3; ++c) {
      const double v = cell.Orth_Cr_cel[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      s += v * v;
    }
    // In a right-angled cell with an axis of 10, a cut-off of 6 gives 0.6. The tiny margins keep
    // rounding from losing an image that just touches the cell, and a negative cut-off counts as
    // zero.
    reach[r] = std::max(0.0, static_cast<double>(rcut)) * std::sqrt(s) * (1.0 + 1e-9) + 1e-9;
  }
  // Both refusals have to come before the conversions to int below, which are undefined for values
  // that do not fit.
  if (!std::isfinite(rcut)) return false;
  double wanted = 0;
  for (int s = 0; s < sites.Atom_Count; ++s) {
    double n = 1;
    // The translations lie in an interval of length 2*reach + 1, which holds at most 2*reach + 2
    // integers, so the product is an upper bound per atom. It is kept in double so that a huge
    // cut-off cannot overflow it. A reach of 0.6 on three axes gives 3.2^3, about 33.
    for (int r = 0; r < 3; ++r) n *= 2.0 * reach[r] + 2.0;
    wanted += n;
  }
  if (wanted > max_map_images) return false;
  const float step[3] = {1.0f / static_cast<float>(nx), 1.0f / static_cast<float>(ny), 1.0f / static_cast<float>(nz)};
  std::vector<Image> images;
  for (int s = 0; s < sites.Atom_Count; ++s) {
    const auto& x = sites.Atoms[static_cast<std::size_t>(s)].Coords;
    int lo[3], hi[3];
    for (int r = 0; r < 3; ++r) {
      // Keeps the translations that put the atom between -reach and 1 + reach. For x = 0.25 and a
      // reach of 0.6 they run from 0 to 1, giving images at 0.25 and 1.25; the one at -0.75 would
      // end at -0.15, outside the cell.
      lo[r] = static_cast<int>(std::ceil(-reach[r] - x[static_cast<std::size_t>(r)]));
      hi[r] = static_cast<int>(std::floor(1.0 + reach[r] - x[static_cast<std::size_t>(r)]));
    }
    for (int tz = lo[2]; tz <= hi[2]; ++tz)
      for (int ty = lo[1]; ty <= hi[1]; ++ty)
        for (int tx = lo[0]; tx <= hi[0]; ++tx) {
          Image im{{static_cast<double>(x[0]) + tx, static_cast<double>(x[1]) + ty, static_cast<double>(x[2]) + tz},
                   s, 0, 0};
          // One plane is added on either side because grid positions are rounded to single
          // precision; the distance test further down decides. For y = 0.25, a reach of 0.6 and 24
          // planes the range is 0 to 22.
          im.kmin = std::max(0, static_cast<int>(std::floor((im.y[2] - reach[2]) * nz)) - 1);
          im.kmax = std::min(nz - 1, static_cast<int>(std::ceil((im.y[2] + reach[2]) * nz)) + 1);
          if (im.kmin <= im.kmax) images.push_back(im);
        }
  }
  const double r2 = static_cast<double>(rcut) * rcut;
  const double a2 = m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0];
  for (int k = 0; k < nz; ++k) {
    // The product is formed in float, as in the reports, and then widened, so the distances belong
    // to the very positions that are printed.
    const double pz = static_cast<float>(k) * step[2];
    for (const Image& im : images) {
      // The images are not sorted by plane, so the whole list is scanned for each plane and most
      // of the cost saved lies in this early skip.
      if (k < im.kmin || k > im.kmax) continue;
      const double fz = pz - im.y[2];
      const int jlo = std::max(0, static_cast<int>(std::floor((im.y[1] - reach[1]) * ny)) - 1);
      const int jhi = std::min(ny - 1, static_cast<int>(std::ceil((im.y[1] + reach[1]) * ny)) + 1);
      for (int j = jlo; j <= jhi; ++j) {
        const double fy = static_cast<double>(static_cast<float>(j) * step[1]) - im.y[1];
        // Cartesian vector from the image to the point of this row where fx is zero; moving along
        // the row adds multiples of the first basis vector.
        const double c0 = m[0][1] * fy + m[0][2] * fz, c1 = m[1][1] * fy + m[1][2] * fz,
                     c2 = m[2][1] * fy + m[2][2] * fz;
        // |c + fx a|^2 <= rcut^2, a the first basis vector: a range of fx.
        const double ca = c0 * m[0][0] + c1 * m[1][0] + c2 * m[2][0];
        // Discriminant, divided by four, of a2*fx^2 + 2*ca*fx + |c|^2 - r2 = 0. A negative value
        // means that the row misses the sphere. With an axis of 10, a row 3 away and a cut-off of
        // 5, it is 100*(25 - 9) = 1600, so w is 40/100 = 0.4, or 4 in length.
        const double disc = ca * ca - a2 * (c0 * c0 + c1 * c1 + c2 * c2 - r2);
        if (disc < 0) continue;
        const double w = std::sqrt(disc) / a2, f0 = -ca / a2;
        // Fractions become grid indices, again one wider at both ends and clipped to the row. An
        // image at 0.5 with w = 0.4 and 24 points covers 1 to 23.
        const int ilo = std::max(0, static_cast<int>(std::floor((im.y[0] + f0 - w) * nx)) - 1);
        const int ihi = std::min(nx - 1, static_cast<int>(std::ceil((im.y[0] + f0 + w) * nx)) + 1);
        const std::size_t row = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx);
        for (int i = ilo; i <= ihi; ++i) {
          const double fx = static_cast<double>(static_cast<float>(i) * step[0]) - im.y[0];
          const double v0 = c0 + fx * m[0][0], v1 = c1 + fx * m[1][0], v2 = c2 + fx * m[2][0];
          double d = std::sqrt(v0 * v0 + v1 * v1 + v2 * v2);
          // Both maps divide by d, so a grid point on top of an atom needs a small distance
          // instead of zero.
          if (d < 0.0001) d = 0.0001;
          // The exact test, which drops the extra points let in by the widened ranges. A point may
          // be reached by several images of one site, and each is a separate term.
          if (d <= rcut) term(im.site, d, row + static_cast<std::size_t>(i));
        }
      }
    }
    // Called even for a plane that no image reaches, because the caller stores the plane and
    // clears its sums here.
    done(k);
  }
  return true;
}

// To be called after gather has refused; testing the cut-off again tells its two reasons apart.
bool cutoff_refused(float drmax) {
  return fail(std::isfinite(drmax) ? " => The distance cutoff " + fmt::format_line("(g0)", {drmax}) +
                                         " A reaches too many images of the atoms of the cell"
                                   : std::string(" => The distance cutoff is not a number"));
}

// ---- report pieces shared by both maps --------------------------------------

int open_replace(const std::string& name) {
  // Gives -1 both when no unit is free and when the file cannot be opened. An existing file of
  // that name is replaced.
  int u = -1;
  BRTL_String_Utilities::get_logunit(u);
  if (u < 0 || units::open(u, name, {units::Status::Replace}) != units::io_ok) return -1;
  return u;
}

void cell_lines(int u, const SPACE_GROUP_TYPE& spg, const CRYSTAL_CELL_TYPE& cell, float drmax) {
  fmt::write(u, "(a,3f12.4,3x,3f8.3)",
             {"CELL ", cell.Cell[0], cell.Cell[1], cell.Cell[2], cell.Ang[0], cell.Ang[1], cell.Ang[2]});
  units::write_line(u, "SPGR  " + rtrim(spg.HM_Symbol.view()));
  fmt::write(u, "(a,f10.4,a)", {" => Global distance cutoff:", drmax, " angstroms"});
}

// A pair outside the table, or a reference number outside the list, gives an empty text, so the
// report line is still written.
std::string reference_text(const brtl::Matrix<std::int32_t>& ref, int i, int j) {
  if (i >= ref.rows || j >= ref.cols) return "";
  const int r = ref(i, j);
  if (r < 0 || r >= BRTL_BVS_Tables::bv_references_n) return "";
  return rtrim(BRTL_BVS_Tables::BV_Reference_List[static_cast<std::size_t>(r)].view());
}

// Lets the maps and reports run when a table is smaller than the species list; such a pair then
// counts as having zero parameters.
float at_or_zero(const brtl::Matrix<float>& t, int i, int j) { return i < t.rows && j < t.cols ? t(i, j) : 0.0f; }

void radius_line(int u, const ATOMS_CONF_LIST_TYPE& a, int i, int j) {
  const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
  fmt::write(u, "(2(a,a,a,f6.3,a))",
             {"   Cation (Eff. radius): ", a.Species[ui], "(", a.Radius[ui], ")   ", "   Anion  (Eff. radius): ",
              a.Species[uj], "(", a.Radius[uj], ")"});
}

void grid_lines(int u, int nx, int ny, int nz) {
  units::write_line(u, "! Grid values: ndimx,ndimy,ndimz [0,ndimx-1] [0,ndimy-1] [0,ndimz-1]  ");
  fmt::write(u, "(a,9i6)", {"GRID ", nx, ny, nz, 0, nx - 1, 0, ny - 1, 0, nz - 1});
}

// All values, ten per line, each g14.5.
void density_values(int u, const std::vector<float>& map) {
  units::write_line(u, "DENSITY_MAP");
  // The chunk must stay a multiple of ten. Each write starts a new line, so another size would
  // leave short lines in the middle of the values. 25003 values go out as 10000, 10000 and 5003,
  // and just the last line is short.
  constexpr std::size_t chunk = 10000;
  for (std::size_t s = 0; s < map.size(); s += chunk) {
    const std::size_t n = std::min(chunk, map.size() - s);
    fmt::write(u, "(10g14.5)", {std::span<const float>(map.data() + s, n)});
  }
}

// Volume of the cell from its lengths and its angles in degrees. For right angles the root is 1
// and the plain product remains; fabs keeps a rounding error in a nearly flat cell from putting a
// negative number under the root.
double cell_volume_factor(const CRYSTAL_CELL_TYPE& cell) {
  using BRTL_Math_General::cosd_sp;
  const float ca = cosd_sp(cell.Ang[0]), cb = cosd_sp(cell.Ang[1]), cg = cosd_sp(cell.Ang[2]);
  return static_cast<double>(cell.Cell[0]) * cell.Cell[1] * cell.Cell[2] *
         std::sqrt(std::fabs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg));
}

// Valence of a test key: the number after its first "+", else after its
// first "-".  False when there is neither or the rest is no number.
bool key_valence(const std::string& key, float& v) {
  // The sign is dropped: "NA+1" gives 1 and "O-2" gives 2. The bond-valence sum is compared with
  // this magnitude, since its exponential terms are positive for cations and anions alike.
  std::size_t p = key.find('+');
  if (p == std::string::npos) p = key.find('-');
  if (p == std::string::npos) return false;
  const std::string rest = rtrim(key.substr(p + 1));
  if (rest.empty()) return false;
  return fmt::read_list(rest, {v}) == fmt::read_ok && std::isfinite(v);
}

}  // namespace

// ---- bond-valence-sum map -----------------------------------------------------

void Make_BVS_Map(const ATOMS_CONF_LIST_TYPE& a, const SPACE_GROUP_TYPE& spg, const CRYSTAL_CELL_TYPE& cell,
                  std::string_view file_code, int ndimx, int ndimy, int ndimz, std::string_view species, float drmax,
                  std::optional<float> delta, float* vol) {
  // The map has two modes. Without delta it stores the sum at every point and lists favourable
  // positions; with delta it keeps just the points close to the expected valence and can measure
  // their volume. An empty list or grid returns at once, with no error set and no file written.
  if (a.Num_Atoms < 1 || ndimx < 1 || ndimy < 1 || ndimz < 1) return;
  TestIon ion;
  ATOM_LIST_TYPE cl;
  if (!prepare_atoms(a, spg, species, ion, cl)) return;
  float v = 0.0f;
  if (!key_valence(ion.key, v)) {
    fail("No valence can be read from the species " + rtrim(ion.key));
    return;
  }
  const int ns = a.Num_Species;
  const std::size_t nxy = static_cast<std::size_t>(ndimx) * static_cast<std::size_t>(ndimy);
  std::vector<float> map(nxy * static_cast<std::size_t>(ndimz), 0.0f);

  // Per site: sign, weight and the parameters of its pair with the test ion.
  struct Site {
    // True for a site whose charge has the sign of the test ion. Such a site adds nothing to the
    // valence sum but can rule out a grid point by its closeness.
    bool like;
    double occ, d0, b, rmin;
  };
  std::vector<Site> site(static_cast<std::size_t>(cl.Atom_Count));
  for (int s = 0; s < cl.Atom_Count; ++s) {
    const ATOM_TYPE& at = cl.Atoms[static_cast<std::size_t>(s)];
    const int sp = species_index(a, at);
    const int sign = at.Charge < 0.0f ? -1 : 1;
    // The order follows the members of Site. The occupancy is the scaled one from SPECIES_ON_LIST.
    // Radii of 1.0 and 1.4 give an rmin of 0.99*2.4 = 2.376.
    site[static_cast<std::size_t>(s)] = {sign == ion.sign, at.Free_Values[0], at_or_zero(Table_d0, ion.index, sp),
                                         at_or_zero(Table_b, ion.index, sp),
                                         0.99 * (static_cast<double>(ion.radius) + a.Radius[static_cast<std::size_t>(sp)])};
  }
  (void)ns;

  struct Candidate {
    brtl::Vec3f x;
    float sum, dev;
  };
  std::vector<Candidate> cand;
  const bool counting = delta.has_value();
  // Wide enough for the product of three grid dimensions, which may exceed an int.
  long long counter = 0;
  // Both hold a single plane and are reused, so the memory for them does not grow with ndimz.
  std::vector<double> sum(nxy), rep(nxy);
  const float step[3] = {1.0f / static_cast<float>(ndimx), 1.0f / static_cast<float>(ndimy),
                         1.0f / static_cast<float>(ndimz)};
  const bool gathered = gather(
      cell, ndimx, ndimy, ndimz, drmax, cl,
      [&](int s, double d, std::size_t ij) {
        const Site& st = site[static_cast<std::size_t>(s)];
        if (st.like) {
          // Builds the 18th power of rmin/d in a few products. The term is 1 at d = rmin and falls
          // to 0.01 at about 1.29*rmin, which is how close one like ion may come before the point
          // is rejected below.
          const double x = st.rmin / d, x2 = x * x, x6 = x2 * x2 * x2;
          rep[ij] += x6 * x6 * x6;
        } else {
          // With d0 = 1.80, b = 0.37 and d = 2.17 a full site adds exp(-1), about 0.368. A pair
          // whose parameters are both zero adds nothing, because -d/0 is minus infinity and its
          // exponential is 0.
          sum[ij] += st.occ * std::exp((st.d0 - d) / st.b);
        }
      },
      [&](int k) {
        for (int j = 0; j < ndimy; ++j)
          for (int i = 0; i < ndimx; ++i) {
            const std::size_t ij = static_cast<std::size_t>(j) * ndimx + i;
            const float s = static_cast<float>(sum[ij]);
            const float dev = std::fabs(s - v);
            float& out = map[static_cast<std::size_t>(k) * nxy + ij];
            if (counting) {
              // A point counts when its valence is within delta of the expected one and no like
              // ion is too near. The others keep the zero with which the map was filled.
              if (dev <= *delta && rep[ij] <= 0.01) {
                ++counter;
                out = s;
              }
              continue;
            }
            out = s;
            // Candidates deviate by less than 0.15. Once the list has ndimx entries it is frozen,
            // so later points neither join nor replace one. The points arrive with i fastest, then
            // j, then k.
            if (dev >= 0.15f || static_cast<int>(cand.size()) >= ndimx) continue;
            const brtl::Vec3f p = {static_cast<float>(i) * step[0], static_cast<float>(j) * step[1],
                                   static_cast<float>(k) * step[2]};
            // Neighbouring grid points around one site are merged: the first candidate nearer than
            // 0.8 is replaced if the new point fits better. A stored deviation of 0.10 gives way
            // to 0.04, while an equal one stays.
            auto near = std::find_if(cand.begin(), cand.end(), [&](const Candidate& c) {
              return BRTL_Geometry_Calc::Distance_In_Cell(p, c.x, cell) < 0.8f;
            });
            if (near == cand.end())
              cand.push_back({p, s, dev});
            else if (std::fabs(v - near->sum) > dev)
              *near = {p, s, dev};
          }
        // Without this reset the terms of one plane would leak into the next.
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(rep.begin(), rep.end(), 0.0);
      });
  if (!gathered) {
    cutoff_refused(drmax);
    return;
  }

  std::vector<int> order(cand.size());
  // The positions handed to sort_r start at 1, and the candidates themselves stay in place; the
  // report subtracts one again when it reads them.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i) + 1;
  if (!cand.empty()) {
    std::vector<float> devs(cand.size());
    for (std::size_t i = 0; i < cand.size(); ++i) devs[i] = cand[i].dev;
    BRTL_Math_General::sort_r(devs, static_cast<int>(devs.size()), order);
  }
  float volume = 0.0f;
  if (counting && vol) {
    // The share of accepted points times the cell volume: 400 of 20*20*20 = 8000 points in a cell
    // of 1000 make 50.
    volume = static_cast<float>(static_cast<double>(counter) * cell_volume_factor(cell) /
                                (static_cast<double>(ndimx) * ndimy * ndimz));
    *vol = volume;
  }

  const std::string code = rtrim(file_code);
  // Opened after the sums are finished, so a refused species or cut-off leaves an earlier report
  // untouched.
  const int u = open_replace(code + ".map");
  if (u < 0) {
    fail("The file " + code + ".map cannot be opened");
    return;
  }
  units::write_line(u, "BVS Map Calculations using Vantle Program");
  units::write_line(u, "BVS Map for species " + rtrim(ion.key));
  cell_lines(u, spg, cell, drmax);
  units::write_line(u, "");
  units::write_line(u, " Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}");
  units::write_line(u, "   (data read from internal table or provided by the user)");
  units::write_line(u, "");
  // Relies on the cations standing first in Species. The type numbers are printed from 1, so the
  // first anion follows the last cation.
  for (int i = 0; i < a.Num_Cations; ++i)
    for (int j = a.Num_Cations; j < a.Num_Cations + a.Num_Anions; ++j) {
      fmt::write(u, "(2(a,i3,a,a4),2(a,f6.3),a)",
                 {"   Type", i + 1, ": ", a.Species[static_cast<std::size_t>(i)], " with type", j + 1, ": ",
                  a.Species[static_cast<std::size_t>(j)], " d0=", at_or_zero(Table_d0, i, j),
                  "    B0=", at_or_zero(Table_b, i, j), "   => Reference: " + reference_text(Table_Ref, i, j)});
      radius_line(u, a, i, j);
      units::write_line(u, "");
    }
  units::write_line(u, "! List ot atoms  ");
  for (int i = 0; i < std::min(a.Num_Atoms, static_cast<int>(a.Atom.size())); ++i) {
    const ATOM_TYPE& at = a.Atom[static_cast<std::size_t>(i)];
    const std::string label = rtrim(at.Label.view());
    std::string head = "Atom " + label + "  " + std::string(at.Scat_Symbol.view());
    // Pads or cuts the name part to 19 characters so that the numbers start in the same column
    // whatever the length of the label.
    head.resize(19, ' ');
    // The label is free text.
    const units::TextSpan text[] = {{5, 5 + label.size()}};
    units::write_line_with_texts(u, head + fmt::format_line("(5f12.5)", {at.Coords[0], at.Coords[1], at.Coords[2],
                                                                          at.Biso, at.Occ}),
                                 text);
  }
  if (!counting) {
    units::write_line(u, "! List ot favourable positions for inserting the species " + rtrim(ion.key));
    for (std::size_t n = 0; n < order.size(); ++n) {
      const Candidate& c = cand[static_cast<std::size_t>(order[n] - 1)];
      fmt::write(u, "(a,i4,a,3f10.5,a,f8.3)",
                 {"#", static_cast<int>(n) + 1, "  Position: (", c.x[0], c.x[1], c.x[2], ")  Valence: ", c.sum});
    }
  } else if (vol) {
    units::write_line(u, "");
    fmt::write(u, "(a,f10.4,a)", {"Value of delta for volumen calculation:", *delta, " eV"});
    fmt::write(u, "(a,f10.4,a)", {"Available volume for ion mobility in the unit cell:", volume, " angstroms^3"});
    fmt::write(u, "(a,f10.4,a)",
               {"Volume  fraction for ion mobility in the unit cell:", 100.0f * volume / cell.CellVol, "%"});
  }
  grid_lines(u, ndimx, ndimy, ndimz);
  density_values(u, map);
  units::close(u);

  // The grid file takes the same values as the report, so with delta given it also holds zeros
  // outside the window.
  BRTL_Export_VTK::Write_Grid_File(map, ndimx, ndimy, ndimz, cell, "Bond Valence Map", code + "_bvs", "P");
}

// ---- bond-valence energy landscape map -----------------------------------------

void Make_BVEL_Map(const ATOMS_CONF_LIST_TYPE& a, const SPACE_GROUP_TYPE& spg, const CRYSTAL_CELL_TYPE& cell,
                   std::string_view file_code, int ndimx, int ndimy, int ndimz, std::string_view species,
                   float drmax, std::optional<float> delta, float* vol, float* emin, int* npix,
                   std::optional<bool> report, BRTL_Maps_Calculations::Map_Array<float>* energy_map) {
  // Cleared first, so that after an early return the caller finds an empty map and not the result
  // of a previous call. The energy is a Morse attraction to ions of opposite sign plus a screened
  // Coulomb repulsion from ions of the same sign.
  if (energy_map) *energy_map = BRTL_Maps_Calculations::Map_Array<float>();
  if (a.Num_Atoms < 1 || ndimx < 1 || ndimy < 1 || ndimz < 1) return;
  TestIon ion;
  ATOM_LIST_TYPE cl;
  if (!prepare_atoms(a, spg, species, ion, cl)) return;

  // Principal quantum numbers of the species and of the test ion.
  if (BRTL_BVS_Tables::Ion_Data_Table.empty()) BRTL_BVS_Tables::Set_Ion_Data_Table();
  const int ns = a.Num_Species;
  // A species missing from the ion table keeps 0, which is the mark tested below before the
  // Coulomb factor is formed.
  std::vector<float> nq(static_cast<std::size_t>(ns), 0.0f);
  float nq_t = 0.0f;
  const std::string test = std::string(brtl::FString<4>(BRTL_String_Utilities::u_case(species)).view());
  for (int i = 0; i < ns; ++i) {
    const std::string key = BRTL_String_Utilities::u_case(a.Species[static_cast<std::size_t>(i)].view());
    for (const auto& e : BRTL_BVS_Tables::Ion_Data_Table)
      if (std::string(e.Species.view()) == key) {
        nq[static_cast<std::size_t>(i)] = static_cast<float>(e.N_Quantum);
        if (key == test) nq_t = nq[static_cast<std::size_t>(i)];
      }
  }

  // Per site: sign and the parameters of its pair with the test ion.  The
  // Coulomb factor divides by sqrt(n_T n); an ion without a principal
  // quantum number would make it infinite, so such a map is refused.
  struct Site {
    bool like;
    double rho, w, rmin, alpha, p, shift;
  };
  std::vector<Site> site(static_cast<std::size_t>(cl.Atom_Count));
  for (int s = 0; s < cl.Atom_Count; ++s) {
    const ATOM_TYPE& at = cl.Atoms[static_cast<std::size_t>(s)];
    const int sp = species_index(a, at);
    const bool like = (at.Charge < 0.0f ? -1 : 1) == ion.sign;
    const double nn = static_cast<double>(nq_t) * nq[static_cast<std::size_t>(sp)];
    // Refused for like charges alone, as the Morse term for opposite charges does not use the
    // quantum numbers.
    if (like && !(nn > 0)) {
      // Names the test ion when its own number is missing, otherwise the species of the site.
      const std::string which = nq_t > 0 ? rtrim(a.Species[static_cast<std::size_t>(sp)].view()) : rtrim(ion.key);
      fail("No principal quantum number for the species " + which +
           ": the Coulomb term of the energy map is undefined");
      return;
    }
    // Length that sets how fast the Coulomb term is screened, as a fraction of the sum of the
    // radii: 1.0 and 0.9 give 0.74*1.9 = 1.406.
    const double rho = 0.74 * (static_cast<double>(ion.radius) + a.Radius[static_cast<std::size_t>(sp)]);
    const double o = at.Free_Values[0];
    // Occupancy is folded into w and p here, so the terms need no further weight. Charges +1 and
    // +2, occupancy 0.5 and quantum numbers 3 and 4 give p = 1/sqrt(12), about 0.289. The shift is
    // the value of the screened term at the cut-off.
    site[static_cast<std::size_t>(s)] = {like,
                                         rho,
                                         o * at_or_zero(Table_D0, ion.index, sp),
                                         at_or_zero(Table_Rmin, ion.index, sp),
                                         at_or_zero(Table_Alpha, ion.index, sp),
                                         nn > 0 ? static_cast<double>(at.Charge) * ion.charge * o / std::sqrt(nn) : 0.0,
                                         std::erfc(drmax / rho) / drmax};
  }

  const std::size_t nxy = static_cast<std::size_t>(ndimx) * static_cast<std::size_t>(ndimy);
  const std::size_t npts = nxy * static_cast<std::size_t>(ndimz);
  std::vector<float> map(npts, 0.0f);
  // Contributions per point; 32 bits, as a large cut-off over a small cell
  // gives more than 32767 of them.
  std::vector<std::int32_t> count(npts, 0);
  // The Coulomb part is summed apart because it still lacks its energy constant, which is applied
  // once per point when the plane is stored.
  std::vector<double> attr(nxy, 0.0), coul(nxy, 0.0);
  std::vector<std::int32_t> cnt(nxy, 0);
  const bool gathered = gather(
      cell, ndimx, ndimy, ndimz, drmax, cl,
      [&](int s, double d, std::size_t ij) {
        const Site& st = site[static_cast<std::size_t>(s)];
        ++cnt[ij];
        if (st.like) {
          // Subtracting the shift brings the repulsion to zero at drmax, so the map has no step
          // where an ion leaves the sphere.
          coul[ij] += (std::erfc(d / st.rho) / d - st.shift) * st.p;
        } else {
          // At d = rmin e is 0 and the term is -w, its lowest value. Far away e tends to -1 and
          // the term to 0; at short distance it turns positive and grows quickly.
          const double e = std::exp(st.alpha * (st.rmin - d)) - 1.0;
          attr[ij] += st.w * (e * e - 1.0);
        }
      },
      [&](int k) {
        const std::size_t base = static_cast<std::size_t>(k) * nxy;
        for (std::size_t ij = 0; ij < nxy; ++ij) {
          // 14.399645 is the Coulomb constant in eV angstrom, which brings the repulsion to the eV
          // of the report.
          map[base + ij] = static_cast<float>(attr[ij] + 14.399645 * coul[ij]);
          count[base + ij] = cnt[ij];
        }
        std::fill(attr.begin(), attr.end(), 0.0);
        std::fill(coul.begin(), coul.end(), 0.0);
        std::fill(cnt.begin(), cnt.end(), 0);
      });
  if (!gathered) {
    cutoff_refused(drmax);
    return;
  }

  // The three results are computed together or not at all: leaving out delta or one of the
  // pointers leaves the others unwritten.
  const bool window = delta && vol && emin && npix;
  float e_min = 0.0f, volume = 0.0f;
  int n_pix = 0;
  if (window) {
    // The minimum must be known before the points can be counted. It falls inside its own window
    // for a delta of zero or more, so at least one point is then counted.
    e_min = *std::min_element(map.begin(), map.end());
    for (const float e : map)
      if (e <= e_min + *delta) ++n_pix;
    volume = static_cast<float>(n_pix * cell_volume_factor(cell) / (static_cast<double>(ndimx) * ndimy * ndimz));
    *emin = e_min;
    *npix = n_pix;
    *vol = volume;
  }

  const std::string code = rtrim(file_code);
  // Tests whether report was given, not its value. Absent means no report, true writes the
  // energies as a density block, and false writes one line per grid point.
  if (report) {
    const int u = open_replace(code + ".map");
    if (u < 0) {
      // This return comes before the energy map and the grid file are produced, although the
      // window results may already have been set.
      fail("The file " + code + ".map cannot be opened");
      return;
    }
    units::write_line(u, "BVEL Map Calculations using Vantle Program");
    units::write_line(u, "BVEL Map for species " + rtrim(ion.key));
    cell_lines(u, spg, cell, drmax);
    units::write_line(u, " Bond-Valence Energy parameters (D0,Rmin,alpha) for Morse Potential:  "
                         "D0*[{exp(alpha(dmin-d))-1}^2-1]");
    units::write_line(u, "   (data read from internal table or provided by the user)");
    units::write_line(u, "");
    for (int i = 0; i < a.Num_Cations; ++i)
      for (int j = a.Num_Cations; j < a.Num_Cations + a.Num_Anions; ++j) {
        fmt::write(u, "(2(a,i3,a,a4))",
                   {"   Type", i + 1, ": ", a.Species[static_cast<std::size_t>(i)], " with type", j + 1, ": ",
                    a.Species[static_cast<std::size_t>(j)]});
        fmt::write(u, "(3(a,f9.5))",
                   {"    D0  =", at_or_zero(Table_D0, i, j), "       Rmin =", at_or_zero(Table_Rmin, i, j),
                    "  Alpha =", at_or_zero(Table_Alpha, i, j)});
        fmt::write(u, "(3(a,f9.5),a)",
                   {"  Av. Coord.=", at_or_zero(Table_Nc, i, j), "    R0  =", at_or_zero(Table_R0, i, j),
                    "   R-cutoff =", at_or_zero(Table_Cutoff, i, j),
                    "   => Reference: " + reference_text(Table_Ref, i, j)});
        radius_line(u, a, i, j);
        units::write_line(u, "");
      }
    fmt::write(u, "(a,i3,a)",
               {"   Principal Quantum Number (test ion): ", brtl::nint(nq_t), " for species: " + rtrim(species)});
    for (int i = 0; i < ns; ++i)
      fmt::write(u, "(a,i3,a,a4)",
                 {"   Principal Quantum Number: ", brtl::nint(nq[static_cast<std::size_t>(i)]), " for species: ",
                  a.Species[static_cast<std::size_t>(i)]});
    units::write_line(u, " List of atoms  ");
    units::write_line(u, "      Label  Species       X           Y           Z         Biso     OccFactor    Occupancy ");
    for (int i = 0; i < std::min(a.Num_Atoms, static_cast<int>(a.Atom.size())); ++i) {
      const ATOM_TYPE& at = a.Atom[static_cast<std::size_t>(i)];
      // Atoms of the test species took no part in the sums and are left out of the list.
      if (species_index(a, at) == ion.index) continue;
      // The label (columns 6-11) is free text.
      const units::TextSpan text[] = {{5, 11}};
      units::write_line_with_texts(u, fmt::format_line("(a,a6,1x,a6,t20,6f12.5)",
                                                       {"Atom ", rtrim(at.Label.view()), rtrim(at.Scat_Symbol.view()),
                                                        at.Coords[0], at.Coords[1], at.Coords[2], at.Biso, at.Occ,
                                                        at.Free_Values[0]}),
                                   text);
    }
    units::write_line(u, "");
    units::write_line(u, " Expanded List of atoms  ");
    units::write_line(u, "    #      Label  Species     X           Y           Z         Biso     OccFactor    Occupancy ");
    // These are the sites whose images gather went through, with the scaled occupancy in the last
    // column.
    for (int i = 0; i < cl.Atom_Count; ++i) {
      const ATOM_TYPE& at = cl.Atoms[static_cast<std::size_t>(i)];
      // The label (columns 12-17) is free text.
      const units::TextSpan text[] = {{11, 17}};
      units::write_line_with_texts(u, fmt::format_line("(i5,a,a6,1x,a6,t23,6f12.5)",
                                                       {i + 1, " Atom ", rtrim(at.Label.view()),
                                                        rtrim(at.Scat_Symbol.view()), at.Coords[0], at.Coords[1],
                                                        at.Coords[2], at.Biso, at.Occ, at.Free_Values[0]}),
                                   text);
    }
    if (window) {
      units::write_line(u, "");
      fmt::write(u, "(a,f10.4,a)", {"Value of delta for volumen calculation:", *delta, " eV"});
      fmt::write(u, "(a,f10.4,a)", {"Available volume for ion mobility in the unit cell:", volume, " angstroms^3"});
      fmt::write(u, "(a,f10.4,a)",
                 {"Volume  fraction for ion mobility in the unit cell:", 100.0f * volume / cell.CellVol, "%"});
      fmt::write(u, "(a,f10.4,a,i8)",
                 {"Minum Energy (in eV):", e_min, "  Number of pixels with Emin < Energy < Emin+Delta: ", n_pix});
    }
    grid_lines(u, ndimx, ndimy, ndimz);
    if (*report) {
      density_values(u, map);
    } else {
      units::write_line(u, "    X         Y         Z        Energy(eV)   #Contr.Terms");
      const float sx = 1.0f / static_cast<float>(ndimx), sy = 1.0f / static_cast<float>(ndimy),
                  sz = 1.0f / static_cast<float>(ndimz);
      // Runs through the points in storage order, i fastest, which matches k*nx*ny + j*nx + i;
      // swapping the loops would pair energies with wrong positions.
      std::size_t n = 0;
      for (int k = 0; k < ndimz; ++k)
        for (int j = 0; j < ndimy; ++j)
          for (int i = 0; i < ndimx; ++i, ++n)
            fmt::write(u, "(3f10.5,f14.6,i12)",
                       {static_cast<float>(i) * sx, static_cast<float>(j) * sy, static_cast<float>(k) * sz, map[n],
                        count[n]});
    }
    units::close(u);
  }
  // Independent of the report, so a caller can take the map in memory without the text file.
  if (energy_map) {
    *energy_map = BRTL_Maps_Calculations::Map_Array<float>(ndimx, ndimy, ndimz);
    energy_map->v = map;
  }
  // Written whether or not a report was asked for, so file_code is needed in both cases.
  BRTL_Export_VTK::Write_Grid_File(map, ndimx, ndimy, ndimz, cell, "Bond Valence Energy Landscape", code + "_bvel",
                                   "P");
}

}  // namespace BRTL_BVS_Energy_Calc
