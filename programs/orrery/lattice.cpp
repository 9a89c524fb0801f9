/*
 * Turns cells, plane settings and diffractometer angles into reciprocal-space points for display
 * and into reflection lists with calculated intensities. Functions work on the shared state from
 * S(): the generators first estimate in floating point how many points a d_min would give, refuse
 * with an error box and input_error if that is too many, and only then size their integer loops.
 * Plane_Frame_Matrix supplies the matrix from indices to Cartesian coordinates that the lattice
 * generators and the axes use. Set_Reciprocal_Axes has to run before Update_Reference_Basis, which
 * needs the stored inverse. Each spot producer fills the spots, applies the optional rotation and
 * sets spot_count last.
 */
#include "lattice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Reflections_Utilities_generate.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace orrery {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

float det3(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
         c[0] * (a[1] * b[2] - a[2] * b[1]);
}

// Puts the vectors down the columns, so the matrix times (1,0,0) gives a, times (0,1,0) gives b
// and times (0,0,1) gives c.
Mat3f columns(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  Mat3f m{};
  for (int i = 0; i < 3; ++i) {
    m[i][0] = a[i];
    m[i][1] = b[i];
    m[i][2] = c[i];
  }
  return m;
}

float length(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// xyz_limits holds the three lower bounds first and the three upper bounds after them; a point
// exactly on a bound counts as inside.
bool inside_limits(const Vec3f& v) {
  const auto& lim = S().xyz_limits;
  for (int i = 0; i < 3; ++i)
    if (v[i] < lim[i] || v[i] > lim[i + 3]) return false;
  return true;
}

// Returns false so that a generator can report, set input_error and leave in one return statement.
bool refuse_count() {
  BRTL_IO_Messages::Show_Error_Message("Number of estimated reflections was zero!");
  S().input_error = true;
  return false;
}

// Rows -n .. n of a lattice direction of reciprocal length `len` reached by
// 1/d_min, in floating point: nint(s / len) + 1 (nan for a length that is
// not a positive number).
double rows(double inv, double len) { return len > 0.0 ? std::round(inv / len) + 1.0 : std::nan(""); }
// Number of rows from -n to n with the zero row: n = 11 gives 23.
double span(double n) { return 2.0 * n + 1.0; }

// An estimate past the bound: the error box names the value that makes it
// too large, and `input_error` is set.
bool refuse_too_many(const Count_Estimate& e) {
  BRTL_IO_Messages::Show_Error_Message(e.message());
  S().input_error = true;
  return false;
}

// Turns x, y and z of every row held, so it has to run after the rows are filled. Columns 3 and 4
// (value and d) stay as they are, because a rotation does not change lengths.
void rotate_spots(const std::optional<Mat3f>& rotation) {
  if (!rotation) return;
  for (SpotRow& r : S().spots.spot_xyz) {
    const Vec3f v = mat_vec(*rotation, {r[0], r[1], r[2]});
    r[0] = v[0];
    r[1] = v[1];
    r[2] = v[2];
  }
}

}  // namespace

int nint(float x) { return brtl::nint(x); }

bool Count_Estimate::fits() const { return brtl::count_within(count, brtl::max_reflection_count); }

std::string Count_Estimate::message() const {
  return brtl::too_many_reflections(count, cause_is_d_min ? "D_MIN " + brtl::short_number(d_min) : cause);
}

namespace {
// The cause of a count past the bound: d_min when the same road at d_min
// 1 angstrom (the program's default) stays within the bound, else `other`
// (the cell or the planes).
Count_Estimate estimate_of(const std::function<double(double)>& count_at, float d_min, std::string other) {
  // count_at takes 1/d_min, so each caller supplies only its own formula. A d_min that is zero,
  // negative or not finite gives a nan count instead of a division by zero.
  Count_Estimate e;
  e.d_min = d_min;
  e.count = d_min > 0.0f && std::isfinite(d_min) ? count_at(1.0 / d_min) : std::nan("");
  // At d_min of 1 or more the cause is always the other one; the second count is made only below
  // 1.
  e.cause_is_d_min = d_min < 1.0f && brtl::count_within(count_at(1.0), brtl::max_reflection_count);
  e.cause = std::move(other);
  return e;
}

std::string cell_text(const CRYSTAL_CELL_TYPE& c) {
  return brtl::cell_cause({c.Cell[0], c.Cell[1], c.Cell[2]}, {c.Ang[0], c.Ang[1], c.Ang[2]});
}
}  // namespace

// Counts the whole index parallelogram, with the origin and the corners beyond 1/d_min, so it is a
// size for storage and not the number of points kept. With d_min 1 and both lengths 0.1, each
// direction has round(10) + 1 = 11 rows either side, and the estimate is 23 * 23 = 529.
Count_Estimate Estimate_Plane_Count(const Vec3f& u1, const Vec3f& u2, float d_min) {
  const CRYSTAL_CELL_TYPE& c = S().cells[0];
  const double l1 = norm_r(u1, c), l2 = norm_r(u2, c);
  return estimate_of([&](double inv) { return span(rows(inv, l1)) * span(rows(inv, l2)); }, d_min, cell_text(c));
}

Count_Estimate Estimate_Lattice_Count(float d_min) {
  const CRYSTAL_CELL_TYPE& c = S().cells[0];
  return estimate_of(
      [&](double inv) {
        return span(rows(inv, c.RCell[0])) * span(rows(inv, c.RCell[1])) * span(rows(inv, c.RCell[2]));
      },
      d_min, cell_text(c));
}

Count_Estimate Estimate_Intensity_Count(float d_min) {
  const State& s = S();
  // The leading 2.0 makes this a floating-point division, and the lower bound of 1 keeps an unset
  // multiplicity from dividing by zero. Multiplicity 8, Centred 2 and Num_Ops 4 give 2 / 8 * 2 * 4
  // = 2.
  const double per_set = 2.0 / std::max(s.space_group.Multiplicity, 1) * std::max(s.space_group.Centred, 1) *
                         std::max(s.space_group.Num_Ops, 1);
  // The list is sized as the library sizes it (5 % of room), for the limit
  // 1/d_min taken as sin(theta)/lambda: a sphere of radius 2/d_min.
  return estimate_of([&](double inv) { return 1.05 * brtl::lattice_points_within(2.0 * inv, s.cells[0].CellVol) * per_set; },
                     d_min, cell_text(s.cells[0]));
}

Count_Estimate Estimate_ED_Count(const std::array<ED_PLANE, 40>& planes, int plane_count, float d_min) {
  // The array has 40 planes, so a larger plane_count must not reach the loop. Inactive planes add
  // nothing, and with none active the estimate is 0.
  const int count = std::clamp(plane_count, 0, 40);
  return estimate_of(
      [&](double inv) {
        double e = 0.0;
        for (int k = 0; k < count; ++k)
          if (planes[k].active)
            e += span(rows(inv, planes[k].u1_length)) * span(rows(inv, planes[k].u2_length));
        return e;
      },
      d_min, "the reciprocal lengths of the planes");
}

// Product of two index vectors through the reciprocal metric tensor GR, so it holds for oblique
// cells where a plain sum of products would not.
float scalar_r(const Vec3f& a, const Vec3f& b, const CRYSTAL_CELL_TYPE& cell) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += a[i] * cell.GR[i][j] * b[j];
  return s;
}

// The floor at zero keeps a slightly negative rounding result out of the square root. It also
// turns a nan product into 0, which the callers' tests for a positive length then reject.
float norm_r(const Vec3f& a, const CRYSTAL_CELL_TYPE& cell) { return std::sqrt(std::max(0.0f, scalar_r(a, a, cell))); }

Vec3f mat_vec(const Mat3f& m, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

Mat3f mat_mul(const Mat3f& a, const Mat3f& b) {
  Mat3f r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// Builds the matrix m that takes index vectors to Cartesian ones, with h1 along x and h2 in the xy
// plane on the positive y side. Returns false for a vector of zero length or for parallel vectors,
// and then leaves both m and spot_size untouched.
bool Plane_Frame_Matrix(const Vec3f& h1, const Vec3f& h2, const CRYSTAL_CELL_TYPE& cell, Mat3f& m) {
  const float m1 = norm_r(h1, cell), m2 = norm_r(h2, cell);
  if (!(m1 > 0.0f) || !(m2 > 0.0f)) return false;
  const float cg = scalar_r(h1, h2, cell) / (m1 * m2);
  // Rounding can push cg * cg just above 1 for parallel vectors; the cap makes sg 0, and the next
  // test refuses them.
  const float sg = std::sqrt(1.0f - std::min(1.0f, cg * cg));
  if (!(sg > 1.0e-6f)) return false;
  const Vec3f e1{m1, 0.0f, 0.0f}, e2{m2 * cg, m2 * sg, 0.0f};
  // A side effect on shared state: each successful call resets the spot size to 0.7 of the length
  // of its own h1, so the last call decides.
  S().spot_size = 0.7f * m1;
  // Candidates for a third vector outside the plane of h1 and h2. For integer vectors that are not
  // parallel one of the first three always fits, because the determinant is then a component of
  // their cross product.
  static const Vec3f dirs[16] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},  {1, 1, 0},   {1, 0, 1},  {0, 1, 1},
                                 {-1, 1, 0}, {-1, 0, 1}, {0, -1, 1}, {1, 1, 1},   {-1, 1, 1}, {1, -1, 1},
                                 {1, 1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  Vec3f h3 = dirs[15];
  for (const Vec3f& d : dirs) {
    // The determinant is 0 for a direction lying in the plane. For h1 = 100 and h2 = 010, the
    // candidates 100 and 010 give 0 and 001 gives 1, so h3 is 001. A negative value means a
    // left-handed set, and the direction is reversed.
    const float det = det3(h1, h2, d);
    if (det > 0.1f) {
      h3 = d;
      break;
    }
    if (det < -0.1f) {
      h3 = {-d[0], -d[1], -d[2]};
      break;
    }
  }
  const float m3 = norm_r(h3, cell);
  // The square root of the determinant of GR is the volume of the reciprocal cell.
  const float vstar = std::sqrt(std::max(0.0f, cell.GR[0][0] * (cell.GR[1][1] * cell.GR[2][2] - cell.GR[1][2] * cell.GR[2][1]) -
                                                   cell.GR[0][1] * (cell.GR[1][0] * cell.GR[2][2] - cell.GR[1][2] * cell.GR[2][0]) +
                                                   cell.GR[0][2] * (cell.GR[1][0] * cell.GR[2][1] - cell.GR[1][1] * cell.GR[2][0])));
  const float ca3 = scalar_r(h1, h3, cell) / (m1 * m3);
  // Volume spanned by h1, h2 and h3, divided by the area of the h1, h2 base and by the length of
  // h3: the share of h3 that stands upright on the plane.
  const float cb3 = std::fabs(det3(h1, h2, h3)) * vstar / (sg * m1 * m2 * m3);
  const Vec3f e3{m3 * ca3, m3 * std::sqrt(std::max(0.0f, 1.0f - ca3 * ca3 - cb3 * cb3)), m3 * cb3};
  // m has to satisfy m * (h1 h2 h3) = (e1 e2 e3), hence the product with the inverse. The inverse
  // exists because the search above took a direction with a determinant clearly away from zero.
  m = mat_mul(columns(e1, e2, e3), BRTL_Math_3D::invert_sp(columns(h1, h2, h3)));
  return true;
}

// Fills lattice_reflections and lattice_xyz with the points i * u1 + j * u2 whose d is at least
// d_min. Entry n of one list belongs to entry n of the other. The lists are not touched when the
// input is refused.
bool Generate_Plane_Reflections(const Vec3f& u1, const Vec3f& u2, float d_min) {
  State& s = S();
  Mat3f m{};
  if (!(d_min > 0.0f) || !std::isfinite(d_min) || !Plane_Frame_Matrix(u1, u2, s.cells[0], m)) return refuse_count();
  // The estimate has to come before the integer ranges below, which a very small d_min could
  // overflow.
  const Count_Estimate e = Estimate_Plane_Count(u1, u2, d_min);
  if (!e.fits()) return refuse_too_many(e);
  // Written as a negated comparison so that a nan count is refused as well as zero.
  if (!(e.count > 0.0)) return refuse_count();
  const float inv = 1.0f / d_min;
  const int n1 = nint(inv / norm_r(u1, s.cells[0])) + 1, n2 = nint(inv / norm_r(u2, s.cells[0])) + 1;
  // The cast comes before the multiplication, so the product is formed in 64 bits.
  const long long est = static_cast<long long>(2 * n2 + 1) * (2 * n1 + 1);
  BRTL_Reflections_Utilities::init_reflist(s.lattice_reflections, static_cast<int>(est));
  s.lattice_xyz.assign(static_cast<std::size_t>(est), Vec3f{});
  int n = 0;
  for (int i = -n1; i <= n1; ++i) {
    for (int j = -n2; j <= n2; ++j) {
      // The origin has no finite d; skipping it also avoids a division by zero.
      if (i == 0 && j == 0) continue;
      const Vec3f q{i * u1[0] + j * u2[0], i * u1[1] + j * u2[1], i * u1[2] + j * u2[2]};
      const float len = norm_r(q, s.cells[0]);
      if (!(len > 0.0f)) continue;
      const float d = 1.0f / len;
      if (d < d_min) continue;
      auto& r = s.lattice_reflections.Ref[n];
      r.H = {nint(q[0]), nint(q[1]), nint(q[2])};
      // Stl holds the spacing d in this list, not sin(theta)/lambda as in obs_reflections. Code
      // that handles both lists must not mix the two.
      r.Stl = d;
      s.lattice_xyz[n] = mat_vec(m, q);
      ++n;
    }
  }
  // The lists were sized for the full parallelogram; count and both sizes are cut together to the
  // points kept.
  s.lattice_reflections.NRef = n;
  s.lattice_reflections.Ref.resize(n);
  s.lattice_xyz.resize(n);
  return true;
}

// Generates the full lattice of the first cell down to d_min, then makes one spot for each
// observed reflection with the same matrix. The rotation applies to the spots only; lattice_xyz
// stays unrotated.
bool Generate_Lattice_3D(const std::optional<Mat3f>& rotation) {
  State& s = S();
  Mat3f m{};
  if (!(s.d_min > 0.0f) || !std::isfinite(s.d_min) || !Plane_Frame_Matrix({1, 0, 0}, {0, 1, 0}, s.cells[0], m))
    return refuse_count();
  const Count_Estimate e = Estimate_Lattice_Count(s.d_min);
  if (!e.fits()) return refuse_too_many(e);
  if (!(e.count > 0.0)) return refuse_count();
  const float inv = 1.0f / s.d_min;
  const CRYSTAL_CELL_TYPE& c = s.cells[0];
  const int na = nint(inv / c.RCell[0]) + 1, nb = nint(inv / c.RCell[1]) + 1, nc = nint(inv / c.RCell[2]) + 1;
  const long long est = static_cast<long long>(2 * nb + 1) * (2 * na + 1) * (2 * nc + 1);
  BRTL_Reflections_Utilities::init_reflist(s.lattice_reflections, static_cast<int>(est));
  s.lattice_xyz.assign(static_cast<std::size_t>(est), Vec3f{});
  int n = 0;
  for (int h = -na; h <= na; ++h)
    for (int k = -nb; k <= nb; ++k)
      for (int l = -nc; l <= nc; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const Vec3f q{float(h), float(k), float(l)};
        const float len = norm_r(q, c);
        if (!(len > 0.0f) || 1.0f / len < s.d_min) continue;
        s.lattice_reflections.Ref[n].H = {h, k, l};
        s.lattice_reflections.Ref[n].Stl = 1.0f / len;
        s.lattice_xyz[n] = mat_vec(m, q);
        ++n;
      }
  s.lattice_reflections.NRef = n;
  s.lattice_reflections.Ref.resize(n);
  s.lattice_xyz.resize(n);
  // The spots stand for the observed reflections (never past the records held).
  const int nobs = std::min<int>(s.obs_reflections.NRef, static_cast<int>(s.obs_reflections.Ref.size()));
  // Without observed reflections the lattice alone is a success, and the earlier spots stay in
  // place.
  if (nobs <= 0) return true;
  s.spots.allocate(nobs);
  for (int i = 0; i < nobs; ++i) {
    auto& r = s.obs_reflections.Ref[i];
    const Vec3f v = mat_vec(m, {float(r.H[0]), float(r.H[1]), float(r.H[2])});
    const float value = s.intensity_kind == 0 ? r.Fobs : s.intensity_kind == 1 ? r.Fcalc : r.Aux2;
    // Here Stl is sin(theta)/lambda, so d = 1 / (2 * Stl): 0.25 gives 2. A zero Stl gives an
    // infinite d instead of a division by zero.
    const float d = r.Stl > 0.0f ? 1.0f / (2.0f * r.Stl) : std::numeric_limits<float>::infinity();
    s.spots.spot_xyz[i] = {v[0], v[1], v[2], value, d};
    s.spots.spot_selected[i] = 1;
    s.spots.spot_hkl[i] = r.H;
  }
  rotate_spots(rotation);
  s.spots.spot_count = nobs;
  return true;
}

void Find_Index_Ranges() {
  State& s = S();
  s.hkl_min = {};
  s.hkl_max = {};
  s.layer_index = {};
  // NRef can differ from the number of records, since Generate_ED_Spots and Angles_To_Spots set it
  // without resizing Ref; the smaller of the two bounds the loop.
  const int n = std::min<int>(s.obs_reflections.NRef, static_cast<int>(s.obs_reflections.Ref.size()));
  if (s.obs_reflections.NRef <= 0 || n <= 0) return;
  // The extreme start values are set only once at least one record is certain; an empty list
  // leaves all ranges at zero.
  for (int i = 0; i < 3; ++i) {
    s.hkl_min[i] = std::numeric_limits<int>::max();
    s.hkl_max[i] = std::numeric_limits<int>::min();
  }
  for (int r = 0; r < n; ++r)
    for (int i = 0; i < 3; ++i) {
      s.hkl_min[i] = std::min(s.hkl_min[i], s.obs_reflections.Ref[r].H[i]);
      s.hkl_max[i] = std::max(s.hkl_max[i], s.obs_reflections.Ref[r].H[i]);
    }
  // Starts at layer 0 unless all the indices lie above it: a minimum of 2 gives 2, a minimum of -3
  // gives 0.
  for (int i = 0; i < 3; ++i) s.layer_index[i] = s.hkl_min[i] > 0 ? s.hkl_min[i] : 0;
}

// Stores the Cartesian reciprocal axes of up to three cells, each as an origin followed by the
// images of 100, 010 and 001. A cell without a valid frame keeps its former axes.
void Set_Reciprocal_Axes() {
  State& s = S();
  Mat3f m1 = identity3();
  for (int c = 0; c < s.cell_count && c < 3; ++c) {
    Mat3f m{};
    if (!Plane_Frame_Matrix({1, 0, 0}, {0, 1, 0}, s.cells[c], m)) continue;
    s.reference_axes[c] = {Vec3f{0, 0, 0}, mat_vec(m, {1, 0, 0}), mat_vec(m, {0, 1, 0}), mat_vec(m, {0, 0, 1})};
    if (c == 0) m1 = m;
  }
  // Taken from the first cell alone; it is the identity when that cell has no valid frame.
  s.axes_inverse = BRTL_Math_3D::invert_sp(m1);
  s.display_axes = s.reference_axes;
}

// Finds the matrix that takes the first cell's axes, as Set_Reciprocal_Axes left them, to where
// reference_axes has them now. Straight after that call the result is the identity, apart from
// rounding.
void Update_Reference_Basis() {
  State& s = S();
  const CellAxes& a = s.reference_axes[0];
  s.rotated_reference = mat_mul(columns(a[1], a[2], a[3]), s.axes_inverse);
}

// Lays out the net of each active plane and tilts it about x, the u1 direction that all the planes
// share. All nets go one after another into the same spot list.
bool Generate_ED_Spots(std::array<ED_PLANE, 40>& planes, int plane_count, float d_min,
                       const std::optional<Mat3f>& rotation) {
  State& s = S();
  const int count = std::clamp(plane_count, 0, 40);
  const Count_Estimate e = Estimate_ED_Count(planes, count, d_min);
  if (!e.fits()) return refuse_too_many(e);
  for (ED_PLANE& p : planes) p.spot_u1 = p.spot_u2 = 0;
  const float inv = 1.0f / d_min;
  long long cap = 0;
  // Has to give the same ranges in the sizing pass and in the filling pass, or cap would not match
  // the loops.
  auto ranges = [&](const ED_PLANE& p, int& n1, int& n2) {
    n1 = nint(inv / p.u1_length) + 1;
    n2 = nint(inv / p.u2_length) + 1;
  };
  for (int k = 0; k < count; ++k) {
    if (!planes[k].active) continue;
    int n1 = 0, n2 = 0;
    ranges(planes[k], n1, n2);
    cap += static_cast<long long>(2 * n1 + 1) * (2 * n2 + 1);
  }
  s.spots.allocate(static_cast<int>(cap));
  int m = 0;
  for (int k = 0; k < count; ++k) {
    ED_PLANE& p = planes[k];
    if (!p.active) continue;
    int n1 = 0, n2 = 0;
    ranges(p, n1, n2);
    const Vec3f e1{p.u1_length, 0, 0};
    // u1 lies along x and u2 at the plane's angle to it, so an angle of 90 puts u2 on y.
    const Vec3f e2{p.u2_length * std::cos(p.angle * kDeg), p.u2_length * std::sin(p.angle * kDeg), 0};
    const float ca = std::cos(p.ref_angle * kDeg), sa = std::sin(p.ref_angle * kDeg);
    for (int i = -n1; i <= n1; ++i)
      for (int j = -n2; j <= n2; ++j) {
        if (i == 0 && j == 0) continue;
        const Vec3f v{i * e1[0] + j * e2[0], i * e1[1] + j * e2[1], 0.0f};
        const float len = length(v);
        // A length above 1/d_min means a d below d_min. The test against cap keeps the writes
        // inside the allocated rows.
        if (!(len > 0.0f) || len > inv || m >= cap) continue;
        const Vec3f r{v[0], ca * v[1] - sa * v[2], sa * v[1] + ca * v[2]};
        // The value column marks the plane: the first gets 10, the second 20, the third 30.
        s.spots.spot_xyz[m] = {r[0], r[1], r[2], 10.0f * (k + 1), 1.0f / len};
        // Tested on the tilted point before the optional rotation, so the limits refer to
        // unrotated coordinates.
        s.spots.spot_selected[m] = inside_limits(r) ? 1 : 0;
        ++m;
        // Taken after the increment, so these positions count from 1, and 0 means that the basis
        // spot itself lies beyond 1/d_min.
        if (i == 1 && j == 0) p.spot_u1 = m;
        if (i == 0 && j == 1) p.spot_u2 = m;
      }
  }
  rotate_spots(rotation);
  s.spots.spot_count = m;
  s.obs_reflections.NRef = static_cast<int>(cap);
  std::fputs((" => D_min=" + brtl::fmt::edit_f(d_min, 8, 3) + "   N_refobs=" + brtl::fmt::edit_i(m, 6) + "\n").c_str(),
             stdout);
  std::fflush(stdout);
  return true;
}

// Computes a scattering vector z for every angle record by the rule of the current geometry, then
// makes one spot per record, in the same order.
void Angles_To_Spots(const std::optional<Mat3f>& rotation) {
  State& s = S();
  const float lambda = s.wavelength;
  const Vec3f beam{0, 1, 0};
  // Takes the unit vector from sample to detector point, turns it with the detector, subtracts the
  // beam along y and divides by the wavelength. With x = y = 0 and no rotation the two directions
  // cancel and the vector is zero.
  auto detector_vector = [&](const ANGLE_RECORD& a, const Mat3f& rot) {
    Vec3f p{a.x, s.detector_distance, a.y};
    const float lp = length(p);
    if (lp > 0.0f) p = {p[0] / lp, p[1] / lp, p[2] / lp};
    const Vec3f q = mat_vec(rot, p);
    return Vec3f{(q[0] - beam[0]) / lambda, (q[1] - beam[1]) / lambda, (q[2] - beam[2]) / lambda};
  };
  using BRTL_Geometry_Calc::Rotation_Matrix_Y;
  using BRTL_Geometry_Calc::Rotation_Matrix_Z;
  for (ANGLE_RECORD& a : s.angle_list) {
    switch (s.geometry_code) {
      case 0:
        // This geometry uses no separate gamma: the detector angle is twice omega.
        BRTL_Geometry_SXTAL::Z1_From_Gamma_Omega_Chi_Phi(lambda, 2.0f * a.omega, a.omega, a.chi, a.phi, a.z);
        break;
      case 1:
        BRTL_Geometry_SXTAL::Z1_From_Gamma_Omega_Chi_Phi(lambda, a.gamma, a.omega, a.chi, a.phi, a.z);
        break;
      case 3:
        BRTL_Geometry_SXTAL::Z_From_Gamma_Omega_Nu(lambda, a.gamma, a.omega, a.nu, a.z);
        break;
      case 2: {
        const Vec3f v = detector_vector(a, Rotation_Matrix_Z(a.gamma, 'D'));
        const Mat3f r = mat_mul(mat_mul(Rotation_Matrix_Z(a.omega, 'D'), Rotation_Matrix_Y(a.chi, 'D')),
                                Rotation_Matrix_Z(a.phi, 'D'));
        // The transpose of a rotation is its inverse, so this takes the vector back through omega,
        // chi and phi into the crystal's frame.
        Mat3f t{};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) t[i][j] = r[j][i];
        a.z = mat_vec(t, v);
        break;
      }
      case 4:
      case 5:
        // Only the detector angles gamma and nu enter here; omega, chi and phi are not undone.
        a.z = detector_vector(a, mat_mul(Rotation_Matrix_Z(a.gamma, 'D'), Rotation_Matrix_Z(a.nu, 'D')));
        break;
      default:
        break;
    }
  }
  const int n = static_cast<int>(s.angle_list.size());
  s.spots.allocate(n);
  for (int l = 0; l < n; ++l) {
    const ANGLE_RECORD& a = s.angle_list[l];
    const float len = length(a.z);
    s.spots.spot_xyz[l] = {a.z[0], a.z[1], a.z[2], a.intensity,
                           len > 0.0f ? 1.0f / len : std::numeric_limits<float>::infinity()};
    // Both intensity bounds are inclusive, and the position is tested before the optional
    // rotation.
    s.spots.spot_selected[l] =
        a.intensity >= s.int_min_percent && a.intensity <= s.int_max_percent && inside_limits(a.z) ? 1 : 0;
  }
  rotate_spots(rotation);
  s.spots.spot_count = n;
  s.obs_reflections.NRef = n;
}

// Works in one of two ways. If lines were read and the last had five numbers, it fills Fcalc of
// the reflections already held; otherwise it generates a list down to d_min and replaces
// obs_reflections with it. Without atoms nothing changes.
void Calculate_Intensities(int lines_read, int last_line_numbers) {
  State& s = S();
  if (s.atom_list.Atom_Count <= 0) return;
  std::string lower = s.radiation_text;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The match is on part of the lower-cased text, so "Neutrons" selects NUC; text with neither
  // word, empty text included, means X-rays.
  const std::string code = lower.find("neu") != std::string::npos    ? "NUC"
                           : lower.find("elec") != std::string::npos ? "ELE"
                                                                     : "XRA";
  // The wavelength is passed on for X-rays only.
  const std::optional<float> lambda = code == "XRA" ? std::optional<float>(s.wavelength) : std::nullopt;
  namespace SF = BRTL_Structure_Factors;
  if (lines_read > 0 && last_line_numbers == 5) {
    SF::Init_Scattering_Factor_Tables(s.atom_list, code, lambda);
    const int n = std::min<int>(s.obs_reflections.NRef, static_cast<int>(s.obs_reflections.Ref.size()));
    for (int i = 0; i < n; ++i) {
      auto& r = s.obs_reflections.Ref[i];
      float sf2 = 0.0f;
      // The square of Stl is passed, not Stl itself.
      SF::Calc_Hkl_Structure_Factor("S", code, r.H, r.Stl * r.Stl, s.atom_list, s.space_group, sf2);
      r.Fcalc = sf2;
    }
    return;
  }
  if (!(s.d_min > 0.0f)) return;
  const Count_Estimate e = Estimate_Intensity_Count(s.d_min);
  if (!e.fits()) {
    refuse_too_many(e);
    return;
  }
  const float stlmax = 1.0f / s.d_min;
  const int maxref = BRTL_Reflections_Utilities::get_maxnumref(stlmax, s.cells[0].CellVol, std::nullopt,
                                                               s.space_group.Multiplicity) *
                     std::max(s.space_group.Centred, 1) * std::max(s.space_group.Num_Ops, 1);
  REFLECTION_LIST_TYPE list;
  BRTL_Reflections_Utilities::init_reflist(list, std::max(maxref, 1));
  int num = 0;
  BRTL_Reflections_Utilities::hkl_gen_sxtal_list(s.cells[0], s.space_group, 0.0001f, stlmax, num, list);
  list.NRef = num;
  // Cuts the list from its estimated size to the reflections generated, so that NRef and the
  // records agree.
  list.Ref.resize(static_cast<std::size_t>(std::max(num, 0)));
  if (num > 0) {
    SF::Init_Form_Factor_Tables(list, s.atom_list, s.space_group, code, lambda);
    SF::Structure_Factors(s.atom_list, s.space_group, list, code, lambda);
  }
  // Replaced only at the end, so a refused d_min leaves the previous reflections intact.
  s.obs_reflections = std::move(list);
}

}  // namespace orrery
