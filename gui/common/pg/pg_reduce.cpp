// Curves and markers reduced to what the target's pixels show, with the
// last reductions kept for the redraws that ask for them again.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "draw.h"
#include "pixel_columns.h"
#include "pg/pg_internal.h"

namespace pg::detail {

namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

// World units of the current drawing state to pixels of the selected
// target (as the recorder maps them): px = ax + bx x, py = ay + by y.
struct PixelMap {
  double ax, bx, ay, by;
  double left, right, top, bottom;  // the visible pixel box (clip or target)
};

PixelMap pixel_map(double margin) {
  const draw::State& s = draw::state();
  const double W = std::max(1, draw::target_width()), H = std::max(1, draw::target_height());
  const double ax1 = s.area[0] * W, ax2 = s.area[2] * W;
  const double ay_top = (1.0 - s.area[3]) * H, ay_bot = (1.0 - s.area[1]) * H;
  PixelMap m;
  m.bx = (ax2 - ax1) / (static_cast<double>(s.units[2]) - s.units[0]);
  m.ax = ax1 - s.units[0] * m.bx;
  m.by = -(ay_bot - ay_top) / (static_cast<double>(s.units[3]) - s.units[1]);
  m.ay = ay_bot - s.units[1] * m.by;
  m.left = 0, m.right = W, m.top = 0, m.bottom = H;
  if (s.clip) {
    m.left = std::max(m.left, s.clip_rect[0] * W);
    m.right = std::min(m.right, s.clip_rect[2] * W);
    m.top = std::max(m.top, (1.0 - s.clip_rect[3]) * H);
    m.bottom = std::min(m.bottom, (1.0 - s.clip_rect[1]) * H);
  }
  m.left -= margin, m.right += margin, m.top -= margin, m.bottom += margin;
  return m;
}

// The margin around the visible box within which a figure's pen still
// reaches into it: the marker radius (half the character height, as the
// renderer draws it), the pen width and a pixel of rounding.
double reach(bool marker) {
  const draw::State& s = draw::state();
  const double H = std::max(1, draw::target_height());
  double r = std::max(1.0f, s.line_width) + 2.0;
  if (marker) r += std::max(2.0, s.font_height * std::abs(s.area[3] - s.area[1]) * H) / 2;
  return std::min(r, 4096.0);
}

// A fingerprint of the values and of everything their pixels depend on.
struct Key {
  std::uint64_t values = 0;
  std::array<float, 20> frame{};
  bool operator==(const Key&) const = default;
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t fingerprint(const float* a, int n, std::uint64_t h) {
  // Four lanes of 32-bit words multiplied in, folded at the end.
  std::uint64_t l[4] = {h, h ^ 0x51ed27ull, h ^ 0xa2c2a5ull, h ^ 0x7f4a7cull};
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    std::uint32_t w[4];
    std::memcpy(w, a + k, sizeof w);
    for (int j = 0; j < 4; ++j) l[j] = (l[j] ^ w[j]) * 0x100000001b3ull;
  }
  for (; k < n; ++k) {
    std::uint32_t w;
    std::memcpy(&w, a + k, sizeof w);
    l[0] = (l[0] ^ w) * 0x100000001b3ull;
  }
  for (std::uint64_t v : l) h = mix(h, v);
  return mix(h, static_cast<std::uint64_t>(n));
}

Key key_of(int what, const float* x, const float* y, int n, int symbol, const float* plot_units,
           bool xlog, bool ylog) {
  const draw::State& s = draw::state();
  Key k;
  k.values = fingerprint(y, n, fingerprint(x, n, static_cast<std::uint64_t>(what)));
  float* f = k.frame.data();
  std::copy(s.area, s.area + 4, f);
  std::copy(s.units, s.units + 4, f + 4);
  std::copy(s.clip_rect, s.clip_rect + 4, f + 8);
  std::copy(plot_units, plot_units + 4, f + 12);
  f[16] = static_cast<float>(draw::target_width()) + 65536.0f * static_cast<float>(draw::target_height());
  f[17] = s.font_height;
  f[18] = s.line_width;
  f[19] = static_cast<float>(symbol + (s.clip ? 1 << 12 : 0) + (xlog ? 1 << 13 : 0) + (ylog ? 1 << 14 : 0));
  return k;
}

struct Entry {
  Key key;
  Points points;
};

// The last reductions, the oldest replaced first.
struct Cache {
  static constexpr std::size_t size = 8;
  std::array<Entry, size> entries;
  std::array<bool, size> used{};
  std::size_t next = 0;
  const Entry* find(const Key& k) const {
    for (std::size_t i = 0; i < size; ++i)
      if (used[i] && entries[i].key == k) return &entries[i];
    return nullptr;
  }
  Entry& add(const Key& k) {
    Entry& e = entries[next];
    used[next] = true;
    next = (next + 1) % size;
    e.key = k;
    e.points = {};
    return e;
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

void reduce_line(const float* x, const float* y, int n, std::vector<float>& ox, std::vector<float>& oy) {
  ox.clear();
  oy.clear();
  const PixelMap m = pixel_map(reach(false));
  constexpr long left_of_view = std::numeric_limits<long>::min(), right_of_view = std::numeric_limits<long>::max();
  draw::PixelColumn c;
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
      // The line breaks here (once for a run of such points).
      c.close(ox, oy);
      if (!ox.empty() && !std::isnan(ox.back())) ox.push_back(nan_f), oy.push_back(nan_f);
      continue;
    }
    const double px = m.ax + m.bx * x[k];
    // Beyond the visible box across x a curve shows nothing: all such
    // points in a row make one column, which keeps the joins into the box.
    c.add(px < m.left ? left_of_view : px > m.right ? right_of_view : static_cast<long>(std::floor(px)), x[k], y[k],
          ox, oy);
  }
  c.close(ox, oy);
}

void reduce_markers(const float* x, const float* y, int n, std::vector<float>& ox, std::vector<float>& oy) {
  ox.clear();
  oy.clear();
  const PixelMap m = pixel_map(reach(true));
  const double w = std::ceil(m.right) - std::floor(m.left) + 1, h = std::ceil(m.bottom) - std::floor(m.top) + 1;
  if (!(w > 0) || !(h > 0)) return;
  const long x0 = static_cast<long>(std::floor(m.left)), y0 = static_cast<long>(std::floor(m.top));
  const long wi = static_cast<long>(w);
  // Pixels taken: a bit each while that stays small, else a set.
  const bool grid = w * h <= 64.0 * 1024 * 1024;
  std::vector<std::uint64_t> bits(grid ? static_cast<std::size_t>(w * h) / 64 + 1 : 0);
  std::unordered_set<long long> taken;
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
    const double px = m.ax + m.bx * x[k], py = m.ay + m.by * y[k];
    // A marker farther out than its reach shows nothing.
    if (!(px >= m.left && px <= m.right && py >= m.top && py <= m.bottom)) continue;
    const long ix = std::lround(px) - x0, iy = std::lround(py) - y0;
    const long long at = static_cast<long long>(iy) * wi + ix;
    if (grid) {
      std::uint64_t& word = bits[static_cast<std::size_t>(at) / 64];
      const std::uint64_t bit = std::uint64_t{1} << (static_cast<std::size_t>(at) % 64);
      if (word & bit) continue;
      word |= bit;
    } else if (!taken.insert(at).second) {
      continue;
    }
    ox.push_back(x[k]);
    oy.push_back(y[k]);
  }
}

const Points& reduced(int what, const float* x, const float* y, int n, int symbol, bool xlog, bool ylog,
                      const std::function<void(Points&)>& make) {
  const Key k = key_of(what, x, y, n, symbol, plot_units(), xlog, ylog);
  Cache& c = cache();
  if (const Entry* e = c.find(k)) return e->points;
  Entry& e = c.add(k);
  make(e.points);
  return e.points;
}

void forget_reductions() { cache() = Cache{}; }

}  // namespace pg::detail
