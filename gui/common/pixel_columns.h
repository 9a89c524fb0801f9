// The points of a curve that a pixel column shows.  Within one pixel
// column a curve strokes the same pixels through its first, lowest, highest
// and last point, in their order, as through all of its points there, so a
// curve of many more points than columns is drawn through those alone.
// Shared by the presentation graphics and the programs that draw their own
// curves.
#pragma once

#include <algorithm>
#include <vector>

namespace draw {

// Points are given in their order with the pixel column they fall in; the
// kept ones are appended to the caller's x and y lists: the first point of
// a column at once, the others of the column when it closes (the next
// column starts, or close()).
class PixelColumn {
 public:
  void add(long column, float x, float y, std::vector<float>& ox, std::vector<float>& oy) {
    if (count_ > 0 && column == column_) {
      if (y < lo_.y) lo_ = {count_, x, y};
      if (y > hi_.y) hi_ = {count_, x, y};
      last_ = {count_, x, y};
      ++count_;
      return;
    }
    close(ox, oy);
    column_ = column;
    count_ = 1;
    lo_ = hi_ = last_ = {0, x, y};
    ox.push_back(x);
    oy.push_back(y);
  }
  // The rest of the open column (lowest, highest and last, each once).
  void close(std::vector<float>& ox, std::vector<float>& oy) {
    if (count_ > 1) {
      Point ps[3] = {lo_, hi_, last_};
      std::sort(ps, ps + 3, [](const Point& a, const Point& b) { return a.at < b.at; });
      int previous = 0;
      for (const Point& q : ps) {
        if (q.at == previous) continue;
        previous = q.at;
        ox.push_back(q.x);
        oy.push_back(q.y);
      }
    }
    count_ = 0;
  }

 private:
  struct Point {
    int at = 0;  // place in the column
    float x = 0, y = 0;
  };
  long column_ = 0;
  int count_ = 0;
  Point lo_, hi_, last_;
};

}  // namespace draw
