// The neighbour search shared by the distance routines.
#include "BRTL_Geometry_Calc_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "brtl_bounds.h"

namespace BRTL_Geometry_Calc::detail {

namespace {
// Integer division truncates towards zero, which would send bins just below the cell into the cell
// itself. For b > 0 this rounds down: -5 over 4 gives -((5 + 3) / 4) = -2.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cells of the lattice in the box of the sphere of radius dmax (the
// reciprocal cell known finite and positive).
double box_cells(const CRYSTAL_CELL_TYPE& cell, float dmax) {
  // A sphere of radius dmax spans 2 dmax RCell[m] cells along axis m, and 2 is added for the
  // partly covered ends. For dmax = 5 and RCell = 0.1 this is 3 per axis, 27 cells. The product is
  // in double, so a huge request cannot overflow an integer.
  double cells = 1.0;
  for (int m = 0; m < 3; ++m) cells *= 2.0 * static_cast<double>(dmax) * cell.RCell[m] + 2.0;
  return cells;
}
}  // namespace

// An empty string means the search may run. The order matters: the length, the cell and the
// reciprocal cell are checked before box_cells multiplies them.
std::string search_fault(const CRYSTAL_CELL_TYPE& cell, float dmax) {
  if (!std::isfinite(dmax) || dmax < 0.0f) return "the distance " + brtl::short_number(dmax) + " is not a finite length";
  if (std::string f = brtl::bounds::cell_fault(cell.Cell, cell.Ang); !f.empty()) return "the " + f;
  for (int m = 0; m < 3; ++m)
    if (!(std::isfinite(cell.RCell[m]) && cell.RCell[m] > 0.0f)) return "the reciprocal cell is not finite";
  const double cells = box_cells(cell, dmax);
  if (!brtl::count_within(cells, max_search_cells))
    return "about " + brtl::short_number(cells) + " cells of the lattice lie within " + brtl::short_number(dmax) +
           " A (at most " + brtl::short_number(max_search_cells) + ")";
  return {};
}

bool search_ok(const CRYSTAL_CELL_TYPE& cell, float dmax, const char* routine) {
  const std::string f = search_fault(cell, dmax);
  if (f.empty()) return true;
  brtl::set_error(err_geom, err_geom_mess, std::string(" ") + routine + ": " + f);
  return false;
}

bool ListingBudget::take(long long n) {
  // A refused request adds nothing, so the count never passes the limit through this call, and a
  // smaller request may still fit afterwards.
  if (lines + n > max_listing_lines) {
    brtl::set_error(err_geom, err_geom_mess,
                    " => The listing of distances and angles stops at " + std::to_string(max_listing_lines) +
                        " lines: ask for fewer atoms or shorter distances");
    return false;
  }
  lines += n;
  return true;
}

std::string search_fault(const CRYSTAL_CELL_TYPE& cell, float dmax, double images) {
  if (std::string f = search_fault(cell, dmax); !f.empty()) return f;
  // Fewer than one image is counted as one, so the estimate does not drop below the number of
  // cells.
  const double candidates = box_cells(cell, dmax) * std::max(images, 1.0);
  if (!brtl::count_within(candidates, max_search_candidates))
    return "about " + brtl::short_number(std::round(candidates)) + " images of the atoms lie in the box of " +
           brtl::short_number(dmax) + " A around an atom (at most " + brtl::short_number(max_search_candidates) +
           ")";
  return {};
}

bool search_ok(const CRYSTAL_CELL_TYPE& cell, float dmax, double images, const char* routine) {
  const std::string f = search_fault(cell, dmax, images);
  if (f.empty()) return true;
  brtl::set_error(err_geom, err_geom_mess, std::string(" ") + routine + ": " + f);
  return false;
}

namespace {
// Up to this many kept positions the test runs through them all; the grid
// step is twice the tolerance, so that a position within it lies in the
// same cell or a neighbouring one along each axis.
constexpr std::size_t linear_most = 32;
constexpr float same_position = 0.001f;
constexpr double grid_step = 0.002;

// The tolerance applies to the sum of the three absolute differences, so each single difference is
// within it too. The neighbour lookup in known relies on that.
bool same(const Vec3f& p, const Vec3f& x) {
  return std::abs(p[0] - x[0]) + std::abs(p[1] - x[1]) + std::abs(p[2] - x[2]) <= same_position;
}
}  // namespace

// Negative indices wrap to unsigned, which is well defined. The last shift folds the high bits
// into the low ones, on which bucket choice may depend.
std::size_t DistinctImages::KeyHash::operator()(const Key& k) const noexcept {
  std::uint64_t h = 1469598103934665603ULL;
  for (long long v : k) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ULL;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

DistinctImages::Key DistinctImages::key_of(const Vec3f& x) {
  // The coordinates of the search are bounded (the atoms within
  // +-max_coordinate, the translations within 2^20 cells).
  return {static_cast<long long>(std::floor(x[0] / grid_step)), static_cast<long long>(std::floor(x[1] / grid_step)),
          static_cast<long long>(std::floor(x[2] / grid_step))};
}

// Starts a new set holding one position and goes back to the linear test. The grid must be emptied
// as well, since it stores indices into kept_.
void DistinctImages::reset(const Vec3f& first) {
  kept_.assign(1, first);
  grid_.clear();
  gridded_ = false;
}

bool DistinctImages::known(const Vec3f& x) const {
  if (!gridded_) {
    for (const Vec3f& p : kept_)
      if (same(p, x)) return true;
    return false;
  }
  const Key k = key_of(x);
  for (long long a = -1; a <= 1; ++a)
    for (long long b = -1; b <= 1; ++b)
      for (long long c = -1; c <= 1; ++c) {
        // The 27 cells around x only narrow the choice; same still decides on the real
        // coordinates, so two positions in one cell can count as distinct.
        const auto it = grid_.find({k[0] + a, k[1] + b, k[2] + c});
        if (it == grid_.end()) continue;
        for (std::uint32_t i : it->second)
          if (same(kept_[i], x)) return true;
      }
  return false;
}

// The grid holds the index rather than the position, so kept_[i] must exist before this is called.
void DistinctImages::enter(std::uint32_t i) { grid_[key_of(kept_[i])].push_back(i); }

// No test for duplicates is made here; a caller that wants distinct positions asks known first.
// The 33rd position triggers the change to the grid, entering the earlier ones and itself, and
// later positions go in one by one.
void DistinctImages::add(const Vec3f& x) {
  kept_.push_back(x);
  if (gridded_) {
    enter(static_cast<std::uint32_t>(kept_.size() - 1));
  } else if (kept_.size() > linear_most) {
    for (std::uint32_t i = 0; i < kept_.size(); ++i) enter(i);
    gridded_ = true;
  }
}

void NeighbourSearch::build(std::vector<Image> images, const Vec3i& n, const CRYSTAL_CELL_TYPE& cell, float dmax,
                            int sub) {
  // The state is reset to an empty search before the checks, so an early return leaves no images
  // of a previous build and collect then returns nothing.
  n_ = n;
  dmax_ = dmax;
  bin_.clear();
  zx_.clear();
  zy_.clear();
  zz_.clear();
  start_.assign(1, 0);
  nb_ = {1, 1, 1};
  // A search the callers did not check finds nothing rather than converting
  // a number no int holds (they report search_fault and the coordinates).
  if (!search_fault(cell, dmax).empty()) return;
  for (int m = 0; m < 3; ++m)
    if (n_[m] < 0 || n_[m] > (1 << 20)) return;
  std::erase_if(images, [](const Image& im) {
    for (int m = 0; m < 3; ++m)
      if (!brtl::bounds::coordinate_ok(im.y[m]) || !brtl::bounds::coordinate_ok(im.lat[m])) return true;
    return false;
  });
  const int count = static_cast<int>(images.size());
  // Limits the bins per axis so that their total stays within about twice the number of images:
  // 600 images give cbrt(1200) = 10.6, so at most 10 per axis and 1000 in all.
  const int cap = std::max(1, static_cast<int>(std::cbrt(2.0 * std::max(count, 1))));
  sub = std::max(1, sub);
  for (int m = 0; m < 3; ++m) {
    // The inverse of a reciprocal length is the spacing of the lattice planes, so a fractional
    // difference times s_ is the distance measured across those planes, which cannot exceed the
    // true distance.
    s_[m] = 1.0f / cell.RCell[m];
    const double w = static_cast<double>(dmax) * cell.RCell[m];
    // Slightly widened so that rounding in the single-precision window test of collect does not
    // lose an image on the border.
    w_[m] = static_cast<float>(w * 1.0001 + 1.0e-4);
    // Makes a bin about w_/sub wide or wider. With w = 0.25 and sub = 1, w_ is 0.250125 and the
    // axis gets 3 bins. The limit of 1e6 keeps the conversion to int in range.
    const int b = w_[m] > 0 ? static_cast<int>(std::min(sub / static_cast<double>(w_[m]), 1.0e6)) : cap;
    nb_[m] = std::clamp(b, 1, cap);
  }
  std::vector<Vec3i> fl(images.size());
  std::vector<Vec3f> zr(images.size());
  std::vector<int> cellidx(images.size());
  const int ncell = nb_[0] * nb_[1] * nb_[2];
  start_.assign(static_cast<std::size_t>(ncell) + 1, 0);
  for (int q = 0; q < count; ++q) {
    Vec3i c{};
    for (int m = 0; m < 3; ++m) {
      // Splits the position into a whole cell and a remainder: -0.3 gives fl = -1 and zr = 0.7.
      // The bin index is clamped because rounding can bring a remainder up to 1.
      const double z = static_cast<double>(images[q].y[m]) + images[q].lat[m];
      const double f = std::floor(z);
      fl[q][m] = static_cast<int>(f);
      zr[q][m] = static_cast<float>(z - f);
      c[m] = std::min(nb_[m] - 1, std::max(0, static_cast<int>((z - f) * nb_[m])));
    }
    cellidx[q] = (c[0] * nb_[1] + c[1]) * nb_[2] + c[2];
    // Counts are stored one place ahead, so the running sum below turns them into offsets: bin c
    // occupies start_[c] up to, but not including, start_[c + 1].
    ++start_[cellidx[q] + 1];
  }
  for (int c = 0; c < ncell; ++c) start_[c + 1] += start_[c];
  int maxj = 1, maxl = 1;
  for (const auto& im : images) {
    maxj = std::max(maxj, im.j);
    maxl = std::max(maxl, im.L);
  }
  // These are the bases of the mixed-radix key made in collect. Each must exceed the largest digit
  // it holds; a translation from -n to n takes 2n + 1 values.
  mj_ = static_cast<unsigned long long>(maxj) + 1;
  ml_ = static_cast<unsigned long long>(maxl) + 1;
  for (int m = 0; m < 3; ++m) mt_[m] = 2ull * static_cast<unsigned long long>(std::max(n_[m], 0)) + 1;
  bin_.assign(images.size(), Binned{});
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int q = 0; q < count; ++q) bin_[fill[cellidx[q]]++] = Binned{images[q], fl[q], zr[q]};
  // The reduced coordinates are copied into separate arrays, in the order of bin_, so the coarse
  // test runs over plain floats without loading whole Binned records.
  zx_.resize(bin_.size());
  zy_.resize(bin_.size());
  zz_.resize(bin_.size());
  for (std::size_t q = 0; q < bin_.size(); ++q) {
    zx_[q] = bin_[q].zr[0];
    zy_[q] = bin_[q].zr[1];
    zz_[q] = bin_[q].zr[2];
  }
}

void NeighbourSearch::collect(const Vec3f& x0, std::vector<Candidate>& out) const {
  out.clear();
  if (bin_.empty()) return;
  for (int m = 0; m < 3; ++m)
    if (!brtl::bounds::coordinate_ok(x0[m])) return;
  // Cells of the window along each axis: wrapped index and cell shift.
  thread_local std::array<std::vector<int>, 3> cw_tls, sh_tls;
  auto& cw = cw_tls;
  auto& sh = sh_tls;
  for (int m = 0; m < 3; ++m) {
    cw[m].clear();
    sh[m].clear();
    const int lo = static_cast<int>(std::floor((static_cast<double>(x0[m]) - w_[m]) * nb_[m]));
    const int hi = static_cast<int>(std::floor((static_cast<double>(x0[m]) + w_[m]) * nb_[m]));
    for (int c = lo; c <= hi; ++c) {
      // The window may reach outside the cell. With 4 bins, x0 = 0.1 and w_ = 0.3 it covers bins
      // -1 to 1; bin -1 becomes bin 3 with shift -1. A window wider than the cell visits a bin
      // again under another shift.
      const int S = floor_div(c, nb_[m]);
      cw[m].push_back(c - S * nb_[m]);
      sh[m].push_back(S);
    }
  }
  for (std::size_t a1 = 0; a1 < cw[0].size(); ++a1) {
    const int S1 = sh[0][a1];
    const float d1 = static_cast<float>(S1) - x0[0];
    for (std::size_t a2 = 0; a2 < cw[1].size(); ++a2) {
      const int S2 = sh[1][a2];
      const float d2 = static_cast<float>(S2) - x0[1];
      const int base = (cw[0][a1] * nb_[1] + cw[1][a2]) * nb_[2];
      for (std::size_t a3 = 0; a3 < cw[2].size(); ++a3) {
        const int S3 = sh[2][a3];
        const float d3 = static_cast<float>(S3) - x0[2];
        const int cell = base + cw[2][a3];
        const int pe = start_[cell + 1];
        for (int p = start_[cell]; p < pe; ++p) {
          // Coarse window test on the reduced position (a superset of the
          // exact test below).
          if (std::abs(zx_[p] + d1) > w_[0] || std::abs(zy_[p] + d2) > w_[1] || std::abs(zz_[p] + d3) > w_[2])
            continue;
          const Binned& b = bin_[p];
          const Image& im = b.im;
          const Vec3i& f = b.f;
          // build removed the whole cell f from the position, so the translation to apply to the
          // original image is the bin shift minus f.
          const Vec3i t{S1 - f[0], S2 - f[1], S3 - f[2]};
          if (std::abs(t[0]) > n_[0] || std::abs(t[1]) > n_[1] || std::abs(t[2]) > n_[2]) continue;
          Candidate cd{0, im.k, im.j, im.L, t, {}, {}};
          bool keep = true;
          for (int m = 0; m < 3 && keep; ++m) {
            cd.T[m] = im.lat[m] + static_cast<float>(t[m]);
            cd.x[m] = im.y[m] + cd.T[m];
            // Tests each axis separately against the plane spacing, so this is a box around the
            // sphere: a candidate near a corner can lie farther away than dmax.
            if (std::abs(cd.x[m] - x0[m]) * s_[m] > dmax_) keep = false;
          }
          if (!keep) continue;
          // Orders by k, then j, then the three translations, then L. Adding n_ makes the
          // translation digits non-negative. Sorting on this key makes the output order
          // independent of how the images were binned.
          cd.key = ((((static_cast<unsigned long long>(im.k) * mj_ + im.j) * mt_[0] + (t[0] + n_[0])) * mt_[1] +
                     (t[1] + n_[1])) * mt_[2] + (t[2] + n_[2])) * ml_ + im.L;
          out.push_back(cd);
        }
      }
    }
  }
  if (out.size() > 1) {
    thread_local std::vector<std::pair<unsigned long long, int>> order_tls;
    thread_local std::vector<Candidate> tmp_tls;
    auto& order = order_tls;
    auto& tmp = tmp_tls;
    order.resize(out.size());
    // Small key and index pairs are sorted instead of whole candidates; equal keys fall back on
    // the index and so keep the order in which they were found.
    for (std::size_t q = 0; q < out.size(); ++q) order[q] = {out[q].key, static_cast<int>(q)};
    std::sort(order.begin(), order.end());
    tmp.assign(out.begin(), out.end());
    for (std::size_t q = 0; q < out.size(); ++q) out[q] = tmp[order[q].second];
  }
}

}  // namespace BRTL_Geometry_Calc::detail
