// Contour lines, filled contours and surfaces of a grid, on the presentation
// graphics.

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "draw.h"
#include "pg/pg.h"
#include "pg/pg_internal.h"

namespace pg {

namespace {

// Borrows the caller's values, stored row by row with i running fastest. x() and y() take
// fractional indices, so a crossing between two nodes is placed by the same formula as a node.
struct Grid {
  const float* z;
  int nx, ny;
  double x0, y0, dx, dy;  // node (i, j) at (x0 + i dx, y0 + j dy), scaled plot units
  float at(int i, int j) const { return z[static_cast<std::size_t>(j) * nx + i]; }
  double x(double i) const { return x0 + i * dx; }
  double y(double j) const { return y0 + j * dy; }
};

// The limits are scaled before the steps are worked out, so nodes are evenly spaced in the units
// being drawn in. Needs nx and ny of at least 2, which the contour functions check first, as it
// divides by nx - 1 and ny - 1.
Grid grid_of(const float* z, int nx, int ny) {
  const float* u = detail::plot_units();
  double x0 = detail::scaled_x(u[0]), x1 = detail::scaled_x(u[2]);
  double y0 = detail::scaled_y(u[1]), y1 = detail::scaled_y(u[3]);
  return {z, nx, ny, x0, y0, (x1 - x0) / (nx - 1), (y1 - y0) / (ny - 1)};
}

// A crossing point of a level on a grid edge, the edge named by its lower
// node and direction.
struct Crossing {
  long long edge;  // 2 (j nx + i) + (0 along x, 1 along y)
  float x, y;
};

// Places the level by linear interpolation between the two nodes of the edge: values 2 and 6 with
// level 3 give t = 0.25. Both cells beside an edge pass the same node and direction, so they get
// identical coordinates and the same edge number.
Crossing crossing(const Grid& g, int i, int j, int dir, float level) {
  int i2 = dir == 0 ? i + 1 : i, j2 = dir == 0 ? j : j + 1;
  float a = g.at(i, j), b = g.at(i2, j2);
  double t = (a == b) ? 0.5 : (level - a) / static_cast<double>(b - a);
  double fi = i + (dir == 0 ? t : 0), fj = j + (dir == 1 ? t : 0);
  // With nx 10, node (3, 2) is number 23, so its edge along x is 46 and its edge along y is 47.
  return {2LL * (static_cast<long long>(j) * g.nx + i) + dir, static_cast<float>(g.x(fi)),
          static_cast<float>(g.y(fj))};
}

// The segments of one level, marching squares; saddles resolved by the
// mean of the four corners.
std::vector<std::pair<Crossing, Crossing>> segments(const Grid& g, float level) {
  std::vector<std::pair<Crossing, Crossing>> out;
  for (int j = 0; j + 1 < g.ny; ++j) {
    for (int i = 0; i + 1 < g.nx; ++i) {
      float v[4] = {g.at(i, j), g.at(i + 1, j), g.at(i + 1, j + 1), g.at(i, j + 1)};
      if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) ||
          !std::isfinite(v[3]))
        continue;
      // One bit per corner at or above the level, anticlockwise from the lower left. Corners 5, 1,
      // 1, 1 with level 3 give code 1, and the segment from the left edge to the bottom edge cuts
      // off that corner.
      int code = (v[0] >= level) | ((v[1] >= level) << 1) | ((v[2] >= level) << 2) |
                 ((v[3] >= level) << 3);
      if (code == 0 || code == 15) continue;
      // Edges: 0 bottom, 1 right, 2 top, 3 left.
      auto edge = [&](int e) {
        // The right and top edges are named by the neighbouring node they start from, which is
        // what lets the next cell arrive at the same edge number.
        switch (e) {
          case 0: return crossing(g, i, j, 0, level);
          case 1: return crossing(g, i + 1, j, 1, level);
          case 2: return crossing(g, i, j + 1, 0, level);
          default: return crossing(g, i, j, 1, level);
        }
      };
      auto seg = [&](int a, int b) { out.emplace_back(edge(a), edge(b)); };
      bool centre_high = (v[0] + v[1] + v[2] + v[3]) / 4 >= level;
      // Codes that are complements of each other share a segment, since the line is the same
      // whichever side is high.
      switch (code) {
        case 1: case 14: seg(3, 0); break;
        case 2: case 13: seg(0, 1); break;
        case 3: case 12: seg(3, 1); break;
        case 4: case 11: seg(1, 2); break;
        case 6: case 9: seg(0, 2); break;
        case 7: case 8: seg(3, 2); break;
        case 5:
          // Corners 0 and 2 are high. With a high centre they are connected, so the segments cut
          // off the low corners 3 and 1; otherwise they cut off 0 and 2 themselves.
          if (centre_high) { seg(3, 2); seg(0, 1); } else { seg(3, 0); seg(1, 2); }
          break;
        case 10:
          if (centre_high) { seg(3, 0); seg(1, 2); } else { seg(3, 2); seg(0, 1); }
          break;
        default: break;
      }
    }
  }
  return out;
}

// Joins segments that share crossing points into polylines and draws them.
void draw_chains(const std::vector<std::pair<Crossing, Crossing>>& segs) {
  // An edge belongs to at most two cells and ends at most one segment in each, so a key holds one
  // or two segments and a chain never branches.
  std::unordered_multimap<long long, std::size_t> by_edge;
  for (std::size_t k = 0; k < segs.size(); ++k) {
    by_edge.emplace(segs[k].first.edge, k);
    by_edge.emplace(segs[k].second.edge, k);
  }
  std::vector<bool> used(segs.size(), false);
  auto next_of = [&](long long edge, std::size_t from) -> long long {
    auto range = by_edge.equal_range(edge);
    for (auto it = range.first; it != range.second; ++it)
      if (!used[it->second] && it->second != from) return static_cast<long long>(it->second);
    return -1;
  };
  // Counts used segments too. A count of 1 marks the end of a line, at the border of the grid or
  // beside a cell that was left out.
  auto degree = [&](long long edge) {
    auto range = by_edge.equal_range(edge);
    return std::distance(range.first, range.second);
  };
  // Follows the line from one end of the start segment, marking segments as used, until no unused
  // one shares the last edge. A closed line of 4 segments gives 5 points, the last equal to the
  // first, so the polyline closes itself.
  auto walk = [&](std::size_t start, bool from_first) {
    std::vector<float> xs, ys;
    const Crossing* a = from_first ? &segs[start].first : &segs[start].second;
    const Crossing* b = from_first ? &segs[start].second : &segs[start].first;
    xs.push_back(a->x);
    ys.push_back(a->y);
    used[start] = true;
    std::size_t cur = start;
    for (;;) {
      xs.push_back(b->x);
      ys.push_back(b->y);
      long long n = next_of(b->edge, cur);
      if (n < 0) break;
      cur = static_cast<std::size_t>(n);
      used[cur] = true;
      // The far end of the new segment is the one not on the shared edge; segments are stored in
      // either direction.
      const Crossing* nb = segs[cur].first.edge == b->edge ? &segs[cur].second : &segs[cur].first;
      b = nb;
    }
    draw::polyline(xs.data(), ys.data(), static_cast<int>(xs.size()));
  };
  // Open chains first (from an end), then the closed ones.
  for (std::size_t k = 0; k < segs.size(); ++k) {
    // Beginning an open line at an inner segment would draw it in two pieces, so ends are looked
    // for first. What remains afterwards is closed and can start anywhere.
    if (used[k]) continue;
    if (degree(segs[k].first.edge) == 1) walk(k, true);
    else if (degree(segs[k].second.edge) == 1) walk(k, false);
  }
  for (std::size_t k = 0; k < segs.size(); ++k)
    if (!used[k]) walk(k, true);
}

// The part of a triangle where lo <= z < hi (hi infinite for the last band).
struct V {
  double x, y, z;
};

// Cuts the polygon twice, first dropping what lies below lo, then what lies at or above hi. The
// half-open range gives a value equal to a level to the upper band alone. The result may have
// fewer than three vertices, which the caller must check.
std::vector<V> clip_band(std::vector<V> poly, double lo, double hi) {
  auto clip = [](const std::vector<V>& in, double level, bool keep_above) {
    std::vector<V> out;
    for (std::size_t k = 0; k < in.size(); ++k) {
      const V& a = in[k];
      const V& b = in[(k + 1) % in.size()];
      bool ia = keep_above ? a.z >= level : a.z < level;
      bool ib = keep_above ? b.z >= level : b.z < level;
      if (ia) out.push_back(a);
      if (ia != ib) {
        // The ends lie on different sides of the level, so their values differ and the division is
        // defined. The new vertex gets exactly the level as its z.
        double t = (level - a.z) / (b.z - a.z);
        out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level});
      }
    }
    return out;
  };
  poly = clip(poly, lo, true);
  if (poly.size() >= 3 && std::isfinite(hi)) poly = clip(poly, hi, false);
  return poly;
}

}  // namespace

void contour_lines(const float* z, int nx, int ny, const float* levels, int nlevels) {
  if (!z || !levels || nx < 2 || ny < 2 || nlevels < 1) return;
  draw::note("pg contour lines " + std::to_string(nx) + "x" + std::to_string(ny) + " levels " +
             std::to_string(nlevels));
  detail::in_plot_units([&] {
    Grid g = grid_of(z, nx, ny);
    for (int k = 0; k < nlevels; ++k) {
      const SetStyle st = style(k + 1);
      // A line type of -1 in the set's style hides this level.
      if (st.line_type < 0) continue;
      draw::set_colour(st.line_colour);
      draw::set_line_type(st.line_type);
      draw_chains(segments(g, levels[k]));
    }
  });
}

void contour_fill(const float* z, int nx, int ny, const float* levels, int nlevels) {
  if (!z || !levels || nx < 2 || ny < 2 || nlevels < 1) return;
  draw::note("pg contour fill " + std::to_string(nx) + "x" + std::to_string(ny) + " levels " +
             std::to_string(nlevels));
  detail::in_plot_units([&] {
    Grid g = grid_of(z, nx, ny);
    draw::set_fill(draw::FillSolid);
    draw::set_line_type(0);
    std::vector<float> px, py;
    for (int j = 0; j + 1 < g.ny; ++j) {
      for (int i = 0; i + 1 < g.nx; ++i) {
        V c[4] = {{g.x(i), g.y(j), g.at(i, j)},
                  {g.x(i + 1), g.y(j), g.at(i + 1, j)},
                  {g.x(i + 1), g.y(j + 1), g.at(i + 1, j + 1)},
                  {g.x(i), g.y(j + 1), g.at(i, j + 1)}};
        bool finite = true;
        for (const V& v : c) finite = finite && std::isfinite(v.z);
        if (!finite) continue;
        // Over a triangle z is linear, so the band limits are straight lines and clipping a
        // polygon is enough; four corners need not lie in one plane.
        for (const std::vector<V>& tri : {std::vector<V>{c[0], c[1], c[2]}, std::vector<V>{c[0], c[2], c[3]}}) {
          double zmin = std::min({tri[0].z, tri[1].z, tri[2].z});
          double zmax = std::max({tri[0].z, tri[1].z, tri[2].z});
          for (int k = 0; k < nlevels; ++k) {
            double lo = levels[k];
            double hi = k + 1 < nlevels ? levels[k + 1] : std::numeric_limits<double>::infinity();
            // The comparisons differ so that a flat triangle is filled once: at z 2 with levels 1,
            // 2, 3 it is skipped for the first band and kept for the second.
            if (zmax < lo || zmin >= hi) continue;
            std::vector<V> part = clip_band(tri, lo, hi);
            if (part.size() < 3) continue;
            px.clear();
            py.clear();
            for (const V& v : part) {
              px.push_back(static_cast<float>(v.x));
              py.push_back(static_cast<float>(v.y));
            }
            draw::set_colour(style(k + 1).line_colour);
            draw::polygon(px.data(), py.data(), static_cast<int>(px.size()));
          }
        }
      }
    }
  });
}

}  // namespace pg

namespace pg {

void surface(const float* z, int nx, int ny, float zmin, float zmax, float elevation,
             float azimuth, const float* levels, int nlevels) {
  // Written as a negation so that limits that are not numbers are refused too.
  if (!z || nx < 2 || ny < 2 || !(zmax > zmin)) return;
  draw::note("pg surface " + std::to_string(nx) + "x" + std::to_string(ny));
  const double e = elevation * M_PI / 180, a = azimuth * M_PI / 180;
  const double ce = std::cos(e), se = std::sin(e), ca = std::cos(a), sa = std::sin(a);
  struct P {
    double x, y, depth;
  };
  // Turns the base by the azimuth, then tilts it by the elevation. At 90 degrees y is the turned
  // base coordinate and depth is -w, so higher points are nearer; at 0 degrees y is the height. A
  // larger depth is farther away.
  auto project = [&](double u, double v, double w) {
    double xr = u * ca - v * sa, yr = u * sa + v * ca;
    return P{xr, yr * se + w * ce, yr * ce - w * se};
  };
  auto node = [&](int i, int j) {
    // Height runs from 0 at zmin to 0.5 at zmax over a base of side 1: z 15 between 10 and 20
    // gives 0.25.
    double w = (z[static_cast<std::size_t>(j) * nx + i] - zmin) / (zmax - zmin) * 0.5;
    return project(static_cast<double>(i) / (nx - 1) - 0.5, static_cast<double>(j) / (ny - 1) - 0.5, w);
  };
  // The frame of the projection: the corners of the box round the surface.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  // Taken from the box instead of the nodes, so the scale depends on the two angles and not on the
  // data.
  for (double u : {-0.5, 0.5})
    for (double v : {-0.5, 0.5})
      for (double w : {0.0, 0.5}) {
        P p = project(u, v, w);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
  struct Cell {
    double depth;
    float x[4], y[4];
    double mean;
  };
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(nx - 1) * (ny - 1));
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
      Cell c{0, {}, {}, 0};
      bool finite = true;
      for (int k = 0; k < 4; ++k) {
        float v = z[static_cast<std::size_t>(cj[k]) * nx + ci[k]];
        finite = finite && std::isfinite(v);
        P p = node(ci[k], cj[k]);
        c.x[k] = static_cast<float>(p.x);
        c.y[k] = static_cast<float>(p.y);
        c.depth += p.depth / 4;
        c.mean += v / 4.0;
      }
      // Besides leaving a gap in the surface, this keeps depths that are not numbers out of the
      // sort, whose comparison needs a consistent order.
      if (finite) cells.push_back(c);
    }
  // Farthest first, so nearer cells paint over those behind them. Fill and outline are drawn
  // together for each cell below, which lets a near cell hide the outlines of far ones as well.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Cell& p, const Cell& q) { return p.depth > q.depth; });
  const draw::Rgb outline = draw::state().colour;
  detail::in_plot_area(x0, y0, x1, y1, true, [&] {
    draw::set_line_type(0);
    for (const Cell& c : cells) {
      draw::Rgb fill = draw::rgb(255, 255, 255);
      // Searches from the highest level down, so the first match is the band: levels 0, 10, 20 and
      // a mean of 14 give set 2. A cell takes one colour from the mean of its corners and is not
      // split at the levels.
      for (int k = nlevels - 1; levels && k >= 0; --k)
        if (c.mean >= levels[k]) {
          fill = style(k + 1).line_colour;
          break;
        }
      draw::set_fill(draw::FillSolid);
      draw::set_colour(fill);
      draw::polygon(c.x, c.y, 4);
      draw::set_fill(draw::FillOutline);
      draw::set_colour(outline);
      draw::polygon(c.x, c.y, 4);
    }
  });
}

}  // namespace pg
