// The recorder: targets, the current state, display lists and bitmaps.

#include "draw.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "brtl_system.h"
#include "brtl_text.h"
#include "draw_render.h"

namespace draw {

// Records figures into the display list of a selected window, bitmap or hard copy, and paints them
// at once where the target has pixels. The setters change only the one current state; record_op
// brings the list up to that state through sync_state, paints the figure, appends it and notifies
// the window. Lists are shared between surfaces and pictures and copied before a change, so a
// picture keeps what it showed when it was put. A finished list can be replayed at another size or
// dumped as text. All of this rests on the single Recorder behind rec().
bool Op::operator==(const Op& o) const {
  return kind == o.kind && v == o.v && i == o.i && text == o.text && image == o.image &&
         picture == o.picture;
}

namespace {

// The nominal size stands in where no target is selected, and in render when neither the caller
// nor the list gives a usable size.
constexpr int NominalWidth = 1200;
constexpr int NominalHeight = 800;
// Larger sides are refused with handle 0 by bitmap_create and bitmap_from_image.
constexpr int MaxBitmapSide = 16384;

// One drawing target.  The list is shared with the pictures that copied it
// (put_bitmap), so it is copied before a change while shared.
struct Surface {
  std::shared_ptr<List> list = std::make_shared<List>();
  // This must match the state operations in the list: whoever replaces or cuts the list has to set
  // it too, or sync_state leaves out settings that a replay needs.
  State recorded;        // the state as the list last recorded it
  QImage raster;         // bitmaps own theirs; windows paint into the kit's
  bool own_raster = false;
  int width = NominalWidth;
  int height = NominalHeight;
  // Area and units of the picture shown (for the mouse).
  float shown_area[4] = {0, 0, 1, 1};
  // Both arrays follow the last figure recorded, not the current state, so a mouse position is
  // converted with what is on the screen even after the state has moved on.
  float shown_units[4] = {0, 0, 1, 1};
  // Units fixed for the mouse (set_window_pointer_units).
  bool pointer_fixed = false;
  float pointer_units[4] = {0, 0, 1, 1};
  // Start of a direct drawing in the list (npos: none) and the state the
  // list had recorded there.
  std::size_t direct_from = static_cast<std::size_t>(-1);
  // end_direct puts this back when it cuts the list, because the state operations written after
  // the mark go with it.
  State direct_recorded;

  // Copy on write: while a picture or another surface holds the same list, this surface gets its
  // own copy and the other holders keep the old one. Every change of the operations has to come
  // through here or through restart, and a reference to the list taken earlier may then point to
  // the old copy.
  List& edit() {
    if (list.use_count() > 1) list = std::make_shared<List>(*list);
    return *list;
  }
};

struct Recorder {
  State st;
  // Only the kind and handle are kept, so the surface is looked up again for each figure and a
  // vanished bitmap is noticed rather than left dangling.
  Target sel;
  float cx = 0, cy = 0;  // current point of move_to / line_to
  std::map<int, Surface> windows;
  std::map<int, Surface> bitmaps;
  Surface hard;
  std::map<int, qt::WindowSink> sinks;
  // The undecoded bytes of image files by id; they are decoded anew at each bitmap_load_resource.
  std::map<int, std::string> resources;
  // A painter kept open on the bitmap drawn into last, so that many small
  // figures do not each start one (declared last: it ends first).
  QImage* painting = nullptr;
  std::unique_ptr<QPainter> painter;
};

Recorder& rec() {
  static Recorder r;
  return r;
}

// Ends the open painter; called before a bitmap's pixels are read, copied
// or dropped.
void flush() {
  rec().painter.reset();
  rec().painting = nullptr;
}

// The open painter is kept as long as the image address stays the same, so a run of figures into
// one bitmap shares it. The address is the only test, which is why a bitmap must be flushed before
// it is erased: a later image at the same address would be taken for the old one.
QPainter& painter_on(QImage* im) {
  Recorder& r = rec();
  if (r.painting != im) {
    flush();
    r.painter = std::make_unique<QPainter>(im);
    r.painting = im;
  }
  return *r.painter;
}

const List& empty_list() {
  static const List l;
  return l;
}

// Makes the surface at first use, so a window can be drawn into before its sink is bound.
// References stay valid while other windows are added, since a map does not move its entries.
Surface& window_surface(int handle) {
  auto [it, fresh] = rec().windows.try_emplace(handle);
  return it->second;
}

// The selected surface, or nullptr; updates a window's size from its sink.
Surface* current() {
  // A window is made here if it does not exist yet, while a bitmap that has gone gives nullptr.
  // The window's size is read from its sink at each call, so a resize takes effect with the next
  // figure.
  Recorder& r = rec();
  switch (r.sel.kind) {
    case TargetKind::Window: {
      Surface& s = window_surface(r.sel.handle);
      auto it = r.sinks.find(r.sel.handle);
      if (it != r.sinks.end() && it->second.image) {
        if (QImage* im = it->second.image()) {
          s.width = im->width();
          s.height = im->height();
        }
      }
      return &s;
    }
    case TargetKind::Bitmap: {
      auto it = r.bitmaps.find(r.sel.handle);
      return it == r.bitmaps.end() ? nullptr : &it->second;
    }
    case TargetKind::HardCopy: return &r.hard;
    default: return nullptr;
  }
}

// A bitmap gives its own pixels and a window those of its sink. The hard copy has none, nor has a
// window without a sink: their figures are recorded but not painted.
QImage* raster_of(Surface& s, Target t) {
  if (s.own_raster) return &s.raster;
  if (t.kind != TargetKind::Window) return nullptr;
  auto it = rec().sinks.find(t.handle);
  if (it == rec().sinks.end() || !it->second.image) return nullptr;
  return it->second.image();
}

void changed(Target t) {
  if (t.kind != TargetKind::Window) return;
  auto it = rec().sinks.find(t.handle);
  if (it != rec().sinks.end() && it->second.changed) it->second.changed();
}

Op make(OpKind k, std::vector<float> v = {}, int i = 0) {
  Op op;
  op.kind = k;
  op.v = std::move(v);
  op.i = i;
  return op;
}

bool same4(const float* a, const float* b) { return std::equal(a, a + 4, b); }

// Writes the state operations that bring the list's recorded state to the
// current one.  Returns whether any was written.
bool sync_state(Surface& s) {
  const State& c = rec().st;
  State& d = s.recorded;
  // Testing for equality first keeps a shared list from being copied when there is nothing to
  // write.
  if (c == d) return false;
  List& l = s.edit();
  auto put = [&](Op op) { l.ops.push_back(std::move(op)); };
  if (!same4(c.area, d.area)) put(make(OpKind::Area, {c.area, c.area + 4}));
  if (!same4(c.units, d.units)) put(make(OpKind::Units, {c.units, c.units + 4}));
  if (c.colour != d.colour) put(make(OpKind::Colour, {}, c.colour));
  if (c.background != d.background) put(make(OpKind::Background, {}, c.background));
  if (c.line_type != d.line_type) put(make(OpKind::LineType, {}, c.line_type));
  if (c.line_width != d.line_width) put(make(OpKind::LineWidth, {c.line_width}));
  // Style, density and angle travel in one operation, so a change of any one writes all three: the
  // style in i, the other two in v. The font below is handled the same way, with the family in i.
  if (c.fill != d.fill || c.fill_density != d.fill_density || c.fill_angle != d.fill_angle)
    put(make(OpKind::Fill,
             {static_cast<float>(c.fill_density), static_cast<float>(c.fill_angle)}, c.fill));
  if (c.mode != d.mode) put(make(OpKind::Mode, {}, c.mode));
  if (c.font_family != d.font_family || c.font_style != d.font_style ||
      c.font_width != d.font_width || c.font_height != d.font_height)
    put(make(OpKind::Font, {static_cast<float>(c.font_style), c.font_width, c.font_height},
             c.font_family));
  if (c.justify != d.justify) put(make(OpKind::Justify, {}, c.justify));
  if (c.text_angle != d.text_angle) put(make(OpKind::TextAngle, {c.text_angle}));
  // The rectangle counts only while clipping is on; switching it off is written once as ClipOff.
  if (c.clip != d.clip || (c.clip && !same4(c.clip_rect, d.clip_rect))) {
    if (c.clip)
      put(make(OpKind::Clip, {c.clip_rect, c.clip_rect + 4}));
    else
      put(make(OpKind::ClipOff));
  }
  d = c;
  return true;
}

// Records a figure into the selected target and paints it.  `raster` is
// the source picture of a Picture operation (painted directly).
void record_op(Op op, const QImage* source = nullptr, const Surface* shown = nullptr) {
  // With no target the figure is dropped. The check for finite values comes before sync_state, so
  // a refused figure leaves the list and its recorded state as they were.
  Recorder& r = rec();
  Surface* s = current();
  if (!s) return;
  // A figure at a place that is not a number cannot be drawn (nor written
  // to a file).
  for (float f : op.v)
    if (!std::isfinite(f)) return;
  // The state operations must go in ahead of the figure, because a replay draws each figure with
  // the settings met so far.
  bool wrote_state = sync_state(*s);
  List& l = s->edit();
  // The list remembers the size of its target at the last figure; render falls back on it when it
  // is given no size.
  l.width = s->width;
  l.height = s->height;
  // The source bitmap may still have the open painter on it, which has to end before its pixels
  // are read.
  if (source && r.painting == source) flush();
  if (s->own_raster) {
    detail::Renderer ren(painter_on(&s->raster), s->raster.width(), s->raster.height(), 1);
    // A renderer is made for each figure and knows nothing of earlier ones, so it is handed the
    // state that sync_state has just brought up to date.
    ren.s = s->recorded;
    ren.paint(op, source);
  } else if (QImage* im = raster_of(*s, r.sel)) {
    // A window's image may be replaced by its kit at any time: a painter of
    // its own for each figure.
    QPainter p(im);
    detail::Renderer ren(p, im->width(), im->height(), 1);
    ren.s = s->recorded;
    ren.paint(op, source);
  }
  // After a picture, the mouse is converted with the area and units of the bitmap's last figure;
  // after any other figure, with the current ones.
  if (shown) {
    std::copy(shown->shown_area, shown->shown_area + 4, s->shown_area);
    std::copy(shown->shown_units, shown->shown_units + 4, s->shown_units);
  } else {
    std::copy(r.st.area, r.st.area + 4, s->shown_area);
    std::copy(r.st.units, r.st.units + 4, s->shown_units);
  }
  // Exclusive-or: the same figure twice in a row takes the first away.
  if (r.st.mode == ModeXor && !wrote_state && !l.ops.empty() && l.ops.back() == op &&
      op.kind != OpKind::Clear) {
    // The second painting has already taken the figure off the pixels, so the list drops it as
    // well. Drawing one line three times leaves it recorded, removed, then recorded again. Only
    // the last operation is compared, so anything recorded in between keeps both figures.
    l.ops.pop_back();
  } else {
    l.ops.push_back(std::move(op));
  }
  // The sink is told last, when both the pixels and the list hold the figure.
  changed(r.sel);
}

detail::Mapping mapping_now(int w, int h) { return detail::Mapping(rec().st, w, h); }

// Nothing drawn before shows any more: the list starts afresh.
void restart(Surface& s) {
  // A list that a picture still holds is left to it and replaced by a new one; going through edit
  // would copy operations only to throw them away.
  if (s.list.use_count() > 1)
    s.list = std::make_shared<List>();
  else
    s.list->ops.clear();
  // The empty list has no state operations, so the recorded state returns to the defaults and the
  // next figure writes every setting that differs from them.
  s.recorded = State{};
  // A clearing inside a direct drawing is part of it.
  if (s.direct_from != static_cast<std::size_t>(-1)) s.direct_from = 0, s.direct_recorded = State{};
}

// Exact comparison is enough here, since set_area clamps to 0 and 1 themselves.
bool full_area(const State& s) {
  return s.area[0] == 0 && s.area[1] == 0 && s.area[2] == 1 && s.area[3] == 1 && !s.clip;
}

std::string trim_right(std::string_view s) { return std::string(brtl::trim_right(s)); }

// A point of world units of a state as fractions of the target.
float fraction_x(const State& s, float x) {
  // With an area from 0.1 to 0.9 and units from 0 to 10, x = 5 gives 0.1 + 0.5 * 0.8 = 0.5. The
  // divisor relies on set_units refusing equal ends; reversed units simply run the other way.
  return s.area[0] + (x - s.units[0]) / (s.units[2] - s.units[0]) * (s.area[2] - s.area[0]);
}
// These fractions count upwards from the bottom edge, while pixel rows count down from the top;
// put_bitmap turns them over.
float fraction_y(const State& s, float y) {
  return s.area[1] + (y - s.units[1]) / (s.units[3] - s.units[1]) * (s.area[3] - s.area[1]);
}

// Walks the ordered keys until one is missing: 1, 2, 4 gives 3, and an empty map gives 1. The
// result is never 0, which the bitmap functions use for failure.
int lowest_free(const std::map<int, Surface>& m) {
  int h = 1;
  for (const auto& [k, v] : m) {
    if (k != h) break;
    ++h;
  }
  return h;
}

// Takes over the raster and stores it under the lowest free handle, so the handle of a destroyed
// bitmap is used again. Given a list, the bitmap shares it with its other holders; given nullptr,
// it starts an empty one.
int new_bitmap(QImage raster, std::shared_ptr<List> list) {
  Recorder& r = rec();
  int h = lowest_free(r.bitmaps);
  Surface& s = r.bitmaps[h];
  s.raster = std::move(raster);
  s.own_raster = true;
  s.width = s.raster.width();
  s.height = s.raster.height();
  s.list = list ? std::move(list) : std::make_shared<List>();
  s.list->width = s.width;
  s.list->height = s.height;
  return h;
}

}  // namespace

// ---------------------------------------------------------------- colours

bool colour_by_name(std::string_view name, Rgb& out) {
  static const std::pair<const char*, Rgb> table[] = {
      {"black", rgb(0, 0, 0)},         {"white", rgb(255, 255, 255)},
      {"red", rgb(255, 0, 0)},         {"green", rgb(0, 255, 0)},
      {"blue", rgb(0, 0, 255)},        {"yellow", rgb(255, 255, 0)},
      {"cyan", rgb(0, 255, 255)},      {"magenta", rgb(255, 0, 255)},
      {"grey", rgb(128, 128, 128)},    {"gray", rgb(128, 128, 128)},
      {"lightgrey", rgb(192, 192, 192)}, {"lightgray", rgb(192, 192, 192)},
      {"darkgrey", rgb(64, 64, 64)},   {"darkgray", rgb(64, 64, 64)},
      {"orange", rgb(255, 165, 0)},    {"brown", rgb(165, 42, 42)},
      {"purple", rgb(128, 0, 128)},    {"pink", rgb(255, 192, 203)},
      {"darkblue", rgb(0, 0, 139)},    {"darkgreen", rgb(0, 100, 0)},
      {"darkred", rgb(139, 0, 0)},
  };
  // Trailing blanks and case do not matter, so "Red  " finds red. An unknown name leaves out
  // untouched.
  std::string n = trim_right(name);
  for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const auto& [key, c] : table) {
    if (n == key) {
      out = c;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- targets

void select_window(int handle) {
  // Any handle is accepted, and its surface is made at once if it is new.
  rec().sel = {TargetKind::Window, handle};
  window_surface(handle);
}

// A failed selection leaves the previous target selected.
bool select_bitmap(int handle) {
  if (!bitmap_exists(handle)) return false;
  rec().sel = {TargetKind::Bitmap, handle};
  return true;
}

void select_hardcopy(int width, int height) {
  Surface& s = rec().hard;
  // Each selection starts the hard copy afresh and drops the list of the one before. The current
  // state is not reset, so its settings are written into the new list with the first figure.
  s = Surface{};
  s.width = std::max(1, width);
  s.height = std::max(1, height);
  s.list->width = s.width;
  s.list->height = s.height;
  rec().sel = {TargetKind::HardCopy, 0};
}

void select_none() { rec().sel = {}; }

Target selected() { return rec().sel; }

int target_width() {
  Surface* s = current();
  return s ? s->width : 0;
}

int target_height() {
  Surface* s = current();
  return s ? s->height : 0;
}

// ---------------------------------------------------------------- state

bool set_area(float x1, float y1, float x2, float y2) {
  // Clamping comes before the test for an empty area: 1.2 and 1.5 both become 1 and are refused.
  // Reversed ends are accepted and kept in that order.
  float a[4] = {std::clamp(x1, 0.f, 1.f), std::clamp(y1, 0.f, 1.f), std::clamp(x2, 0.f, 1.f),
                std::clamp(y2, 0.f, 1.f)};
  // A NaN passes through the clamp and is unequal to everything, so the equality tests miss it and
  // it needs tests of its own.
  if (a[0] == a[2] || a[1] == a[3] || std::isnan(x1) || std::isnan(y1) || std::isnan(x2) ||
      std::isnan(y2))
    return false;
  std::copy(a, a + 4, rec().st.area);
  return true;
}

bool set_units(float x1, float y1, float x2, float y2) {
  // Equal ends would make fraction_x and fraction_y divide by zero. Reversed ends are allowed and
  // turn the axis round; on refusal the old units stay.
  if (!(x1 != x2) || !(y1 != y2) || !std::isfinite(x1) || !std::isfinite(x2) ||
      !std::isfinite(y1) || !std::isfinite(y2))
    return false;
  float u[4] = {x1, y1, x2, y2};
  std::copy(u, u + 4, rec().st.units);
  return true;
}

void set_colour(Rgb c) { rec().st.colour = c & 0xffffff; }

bool set_colour(std::string_view name) {
  Rgb c;
  if (!colour_by_name(name, c)) return false;
  rec().st.colour = c;
  return true;
}

void set_background(Rgb c) { rec().st.background = c & 0xffffff; }
void set_line_type(int type) { rec().st.line_type = (type >= 0 && type <= 4) ? type : 0; }
void set_line_width(float width) {
  // The finite test comes first because a clamp would let a NaN through; anything not finite gives
  // width 1.
  rec().st.line_width = std::isfinite(width) ? std::clamp(width, 1.f, 100.f) : 1.f;
}

void set_fill(int style, int density, int angle) {
  State& s = rec().st;
  s.fill = (style == FillSolid || style == FillHatched) ? style : FillOutline;
  // Density and angle matter only for hatching. Holding them at 1 for the other styles keeps a
  // change without effect from being recorded as a new Fill.
  s.fill_density = s.fill == FillHatched ? std::clamp(density, 1, 4) : 1;
  s.fill_angle = s.fill == FillHatched ? std::clamp(angle, 1, 5) : 1;
}

void set_plot_mode(int mode) { rec().st.mode = mode == ModeXor ? ModeXor : ModeNormal; }
int plot_mode() { return rec().st.mode; }

void set_font(int family, int style, float width, float height) {
  State& s = rec().st;
  s.font_family = family;
  // Only the four low bits of the style are kept. A width or height that is not finite and
  // positive is stored as 0.
  s.font_style = style & 15;
  s.font_width = std::isfinite(width) && width > 0 ? width : 0.f;
  s.font_height = std::isfinite(height) && height > 0 ? height : 0.f;
}

void set_justify(int just) {
  rec().st.justify = (just == JustCentre || just == JustRight) ? just : JustLeft;
}

void set_text_angle(float degrees) { rec().st.text_angle = std::isfinite(degrees) ? degrees : 0; }

void set_clip(float x1, float y1, float x2, float y2) {
  State& s = rec().st;
  // The corners become fractions of the target with the area and units in force now, so a later
  // set_units or set_area does not move the clip. If a corner is not finite, the earlier clipping
  // stays as it was.
  float a = fraction_x(s, x1), b = fraction_x(s, x2), c = fraction_y(s, y1), d = fraction_y(s, y2);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return;
  s.clip = true;
  // The corners are sorted because reversed units or swapped arguments can give them in either
  // order.
  s.clip_rect[0] = std::min(a, b);
  s.clip_rect[1] = std::min(c, d);
  s.clip_rect[2] = std::max(a, b);
  s.clip_rect[3] = std::max(c, d);
}

void clear_clip() { rec().st.clip = false; }

const State& state() { return rec().st; }
// The state is taken whole and without the setters' range checks, so it should come from state().
// Nothing is recorded until the next figure writes the difference.
void restore_state(const State& s) { rec().st = s; }

// ---------------------------------------------------------------- drawing

void clear() {
  Recorder& r = rec();
  Surface* s = current();
  if (!s) return;
  // Only a clearing of the whole target without clipping lets the list start afresh; after a
  // partial one the earlier figures still count. The restart has to come before the Clear is
  // recorded, or it would drop it.
  if (full_area(r.st)) restart(*s);
  record_op(make(OpKind::Clear));
}

void move_to(float x, float y) {
  rec().cx = x;
  rec().cy = y;
}

// The current point moves on even when the line itself is dropped, for want of a target or for a
// coordinate that is not finite.
void line_to(float x, float y) {
  line(rec().cx, rec().cy, x, y);
  move_to(x, y);
}

void line(float x1, float y1, float x2, float y2) { record_op(make(OpKind::Line, {x1, y1, x2, y2})); }

namespace {
// Gives x0 y0 x1 y1 and so on, the layout of the point operations. The callers make sure that n is
// positive and the pointers are set.
std::vector<float> interleave(const float* x, const float* y, int n) {
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(n) * 2);
  for (int k = 0; k < n; ++k) {
    v.push_back(x[k]);
    v.push_back(y[k]);
  }
  return v;
}
}  // namespace

void polyline(const float* x, const float* y, int n) {
  if (n < 2 || !x || !y) return;
  // Points that are not finite break the line.
  int start = 0;
  // The loop runs one step past the last point so that the final run is written as well. With six
  // points and a NaN at index 3, k = 3 writes points 0 to 2 and k = 6 writes points 4 and 5; a run
  // of a single point is dropped.
  for (int k = 0; k <= n; ++k) {
    if (k < n && std::isfinite(x[k]) && std::isfinite(y[k])) continue;
    if (k - start >= 2) record_op(make(OpKind::Polyline, interleave(x + start, y + start, k - start)));
    start = k + 1;
  }
}

void polygon(const float* x, const float* y, int n) {
  if (n < 3 || !x || !y) return;
  std::vector<float> v = interleave(x, y, n);
  // Corners that are not finite are left out.
  std::vector<float> kept;
  // One bad corner left in would make record_op drop the whole polygon.
  for (std::size_t k = 0; k + 1 < v.size(); k += 2)
    if (std::isfinite(v[k]) && std::isfinite(v[k + 1])) {
      kept.push_back(v[k]);
      kept.push_back(v[k + 1]);
    }
  // Six values are three corners, the least that encloses an area.
  if (kept.size() >= 6) record_op(make(OpKind::Polygon, std::move(kept)));
}

void triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  record_op(make(OpKind::Polygon, {x1, y1, x2, y2, x3, y3}));
}

void rectangle(float x1, float y1, float x2, float y2) {
  record_op(make(OpKind::Rectangle, {x1, y1, x2, y2}));
}

void circle(float x, float y, float r) { ellipse(x, y, r, 1); }
void ellipse(float x, float y, float r, float ratio) {
  record_op(make(OpKind::Ellipse, {x, y, r, ratio}));
}
void arc(float x, float y, float r, float a0, float da) {
  record_op(make(OpKind::Arc, {x, y, r, a0, da}));
}

void marker(float x, float y, int symbol) {
  if (symbol == 0) return;
  record_op(make(OpKind::Marker, {x, y}, symbol));
}

void markers(const float* x, const float* y, int n, int symbol) {
  if (symbol == 0 || n < 1 || !x || !y) return;
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(n) * 2);
  for (int k = 0; k < n; ++k) {
    // Bad points are skipped here for the same reason: record_op would refuse the whole set for
    // one of them.
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
    v.push_back(x[k]);
    v.push_back(y[k]);
  }
  // A single point is recorded as a Marker, so it equals what marker() records and the two can
  // cancel each other in exclusive-or mode.
  if (v.size() == 2)
    record_op(make(OpKind::Marker, std::move(v), symbol));
  else if (!v.empty())
    record_op(make(OpKind::Markers, std::move(v), symbol));
}

void arrow(float x1, float y1, float x2, float y2, int type) {
  record_op(make(OpKind::Arrow, {x1, y1, x2, y2}, (type >= 0 && type <= 2) ? type : 1));
}

void text(float x, float y, std::string_view s) {
  // Trailing blanks are cut, and a text of nothing but blanks records nothing.
  std::string t = trim_right(s);
  if (t.empty()) return;
  Op op = make(OpKind::Text, {x, y});
  op.text = std::move(t);
  record_op(std::move(op));
}

float text_width(std::string_view s) {
  Surface* sf = current();
  int w = sf ? sf->width : NominalWidth;
  int h = sf ? sf->height : NominalHeight;
  detail::Mapping m = mapping_now(w, h);
  // The font is sized from the area in pixels, so the same text can have another width on another
  // target; without a target the nominal size is used.
  QFont f = detail::make_font(rec().st, std::abs(m.ax2 - m.ax1), std::abs(m.ay_bot - m.ay_top),
                              nullptr);
  std::string t = trim_right(s);
  double px = QFontMetricsF(f).horizontalAdvance(
      QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
  // The advance in pixels is divided by the horizontal scale: 120 pixels at 60 per unit give 2.
  // The absolute value covers reversed units, whose scale is negative.
  return static_cast<float>(std::abs(px / m.sx()));
}

void note(std::string_view s) {
  Surface* sf = current();
  if (!sf) return;
  Op op = make(OpKind::Note);
  op.text = std::string(s);
  // The note goes straight into the list: no state is written, nothing is painted and the window
  // is not notified. Standing between two equal exclusive-or figures, it keeps the second from
  // removing the first in the list.
  sf->edit().ops.push_back(std::move(op));
}

// ---------------------------------------------------------------- conversion

void pixels_to_units(float px, float py, float& x, float& y) {
  Surface* s = current();
  // This conversion uses the current state; window_pixels_to_units below uses what the window last
  // showed.
  detail::Mapping m = mapping_now(s ? s->width : NominalWidth, s ? s->height : NominalHeight);
  double dx, dy;
  m.unmap(px, py, dx, dy);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
}

void units_to_pixels(float x, float y, float& px, float& py) {
  Surface* s = current();
  detail::Mapping m = mapping_now(s ? s->width : NominalWidth, s ? s->height : NominalHeight);
  QPointF p = m.map(x, y);
  px = static_cast<float>(p.x());
  py = static_cast<float>(p.y());
}

void window_pixels_to_units(int handle, float px, float py, float& x, float& y) {
  Surface& s = window_surface(handle);
  auto it = rec().sinks.find(handle);
  // The size of the live image is preferred, as the window may have been resized since its last
  // figure.
  int w = s.width, h = s.height;
  if (it != rec().sinks.end() && it->second.image) {
    if (QImage* im = it->second.image()) {
      w = im->width();
      h = im->height();
    }
  }
  State st;
  std::copy(s.shown_area, s.shown_area + 4, st.area);
  std::copy(s.shown_units, s.shown_units + 4, st.units);
  // Fixed units span the whole window and override those of the last figure. They hold until the
  // surface is dropped by unbind_window or reset.
  if (s.pointer_fixed) {
    const float whole[4] = {0, 0, 1, 1};
    std::copy(whole, whole + 4, st.area);
    std::copy(s.pointer_units, s.pointer_units + 4, st.units);
  }
  double dx, dy;
  detail::Mapping(st, w, h).unmap(px, py, dx, dy);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
}

void set_window_pointer_units(int handle, float x1, float y1, float x2, float y2) {
  if (!(x1 != x2) || !(y1 != y2) || !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) ||
      !std::isfinite(y2))
    return;
  Surface& s = window_surface(handle);
  s.pointer_fixed = true;
  const float u[4] = {x1, y1, x2, y2};
  std::copy(u, u + 4, s.pointer_units);
}

// ---------------------------------------------------------------- bitmaps

int bitmap_create(int width, int height) {
  // Sides below 1 are raised to 1, while sides that are too large or an image that cannot be
  // allocated give handle 0.
  width = std::max(1, width);
  height = std::max(1, height);
  if (width > MaxBitmapSide || height > MaxBitmapSide) return 0;
  QImage im(width, height, QImage::Format_RGB32);
  if (im.isNull()) return 0;
  im.fill(Qt::white);
  return new_bitmap(std::move(im), nullptr);
}

void bitmap_destroy(int handle) {
  // The open painter may be on this raster, so it has to end before the image goes. Pictures that
  // already show the bitmap keep its list through their shared pointer.
  flush();
  Recorder& r = rec();
  if (r.bitmaps.erase(handle) && r.sel == Target{TargetKind::Bitmap, handle}) r.sel = {};
}

bool bitmap_exists(int handle) { return rec().bitmaps.count(handle) != 0; }

int bitmap_width(int handle) {
  auto it = rec().bitmaps.find(handle);
  return it == rec().bitmaps.end() ? 0 : it->second.width;
}

int bitmap_height(int handle) {
  auto it = rec().bitmaps.find(handle);
  return it == rec().bitmaps.end() ? 0 : it->second.height;
}

int bitmap_from_window(int handle) {
  flush();
  Recorder& r = rec();
  auto w = r.windows.find(handle);
  if (w == r.windows.end()) return 0;
  Target t{TargetKind::Window, handle};
  QImage* im = raster_of(w->second, t);
  QImage copy;
  // The live pixels are copied if the window has any; otherwise the picture is built by replaying
  // its list at the recorded size.
  if (im) {
    copy = im->convertToFormat(QImage::Format_RGB32);
  } else {
    copy = qt::render(*w->second.list, w->second.width, w->second.height);
  }
  int h = new_bitmap(std::move(copy), w->second.list);
  Surface& b = r.bitmaps[h];
  // The shared list already holds the window's state operations, so the matching recorded state
  // must come along. With the defaults here, sync_state would compare against settings that the
  // list has long left behind.
  b.recorded = w->second.recorded;
  std::copy(w->second.shown_area, w->second.shown_area + 4, b.shown_area);
  std::copy(w->second.shown_units, w->second.shown_units + 4, b.shown_units);
  return h;
}

int bitmap_from_image(const Image& im) {
  // The pixel count must match the sides exactly, because the pixels are later read by row and
  // column without further checks.
  if (im.width < 1 || im.height < 1 || im.width > MaxBitmapSide || im.height > MaxBitmapSide ||
      im.pixels.size() != static_cast<std::size_t>(im.width) * im.height)
    return 0;
  auto list = std::make_shared<List>();
  Op op = make(OpKind::Image, {0, 0, 1, 1});
  // The list gets its own copy of the image, so it can be replayed after the caller's image has
  // gone.
  op.image = std::make_shared<const Image>(im);
  list->ops.push_back(std::move(op));
  return new_bitmap(qt::to_qimage(im), std::move(list));
}

void register_bitmap_resource(int id, std::string_view file_contents) {
  rec().resources[id] = std::string(file_contents);
}

bool register_bitmap_resource_file(int id, const std::string& path) {
  std::optional<std::string> b = brtl::sys::read_file(brtl::sys::to_path(path));  // the name's own bytes
  if (!b) return false;
  // An id registered before gets the new contents; bitmaps already loaded from it do not change.
  rec().resources[id] = std::move(*b);
  return true;
}

int bitmap_load_resource(int id) {
  auto it = rec().resources.find(id);
  if (it == rec().resources.end()) return 0;
  QImage q;
  const std::string& d = it->second;
  if (!q.loadFromData(reinterpret_cast<const uchar*>(d.data()), static_cast<int>(d.size())))
    return 0;
  // Each call makes a new bitmap, which lives until bitmap_destroy or reset. An unknown id or
  // bytes that do not decode give 0.
  return bitmap_from_image(qt::from_qimage(q));
}

Image bitmap_image(int handle) {
  auto it = rec().bitmaps.find(handle);
  if (it == rec().bitmaps.end()) return {};
  // Painting still in progress has to end before the pixels are read.
  flush();
  return qt::from_qimage(it->second.raster);
}

Image window_image(int handle) {
  auto it = rec().sinks.find(handle);
  if (it == rec().sinks.end() || !it->second.image) return {};
  QImage* im = it->second.image();
  return im ? qt::from_qimage(*im) : Image{};
}

bool repaint_window(int handle) {
  auto it = rec().sinks.find(handle);
  if (it == rec().sinks.end() || !it->second.image) return false;
  QImage* im = it->second.image();
  if (!im || im->isNull()) return false;
  flush();
  {
    // The inner block ends the painter before changed() is called, so the kit can use the image
    // straight away.
    QPainter p(im);
    qt::replay(list_of_window(handle), p, im->width(), im->height());
  }
  if (it->second.changed) it->second.changed();
  return true;
}

Image render_image(const List& l, int width, int height) {
  return qt::from_qimage(qt::render(l, width, height));
}

namespace {
bool put_picture(int handle, float fx1, float fy1, float fx2, float fy2) {
  Recorder& r = rec();
  // A bitmap is not put into itself: its raster would be read as the source while being painted
  // on.
  if (r.sel == Target{TargetKind::Bitmap, handle}) return false;
  auto it = r.bitmaps.find(handle);
  if (it == r.bitmaps.end() || !current()) return false;
  Surface& b = it->second;
  // A picture over the whole target hides all that was drawn before.
  if (fx1 <= 0 && fy1 <= 0 && fx2 >= 1 && fy2 >= 1 && r.st.mode == ModeNormal && !r.st.clip)
    restart(*current());
  Op op = make(OpKind::Picture, {fx1, fy1, fx2, fy2});
  op.picture = b.list;  // shared; the bitmap copies its list before a change
  // The raster serves for painting now, the shared list for later replays, and the surface lends
  // its area and units for the mouse.
  record_op(std::move(op), &b.raster, &b);
  return true;
}
}  // namespace

bool put_bitmap(int handle, int px, int py) {
  Surface* s = current();
  if (!s || !bitmap_exists(handle)) return false;
  const Surface& b = rec().bitmaps[handle];
  // The position is that of the top left corner in pixels from the top. On a target of 1200 by
  // 800, a bitmap of 300 by 200 put at 300, 200 covers x from 0.25 to 0.5 and y from 0.5 to 0.75.
  double W = s->width, H = s->height;
  return put_picture(handle, static_cast<float>(px / W), static_cast<float>(1 - (py + b.height) / H),
                     static_cast<float>((px + b.width) / W), static_cast<float>(1 - py / H));
}

bool put_bitmap_into(int handle, float x1, float y1, float x2, float y2) {
  const State& s = rec().st;
  float a = fraction_x(s, x1), b = fraction_x(s, x2), c = fraction_y(s, y1), d = fraction_y(s, y2);
  // The corners are sorted, so reversed units place the picture in the same rectangle but do not
  // mirror it.
  return put_picture(handle, std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d));
}

// ---------------------------------------------------------------- lists

const List& list_of(Target t) {
  // Looks up without creating, so an unknown handle gives the shared empty list. The reference is
  // good only until the target changes, since edit or restart may put another list in its place.
  Recorder& r = rec();
  switch (t.kind) {
    case TargetKind::Window: {
      auto it = r.windows.find(t.handle);
      return it == r.windows.end() ? empty_list() : *it->second.list;
    }
    case TargetKind::Bitmap: {
      auto it = r.bitmaps.find(t.handle);
      return it == r.bitmaps.end() ? empty_list() : *it->second.list;
    }
    case TargetKind::HardCopy: return *r.hard.list;
    default: return empty_list();
  }
}

const List& list_of_window(int handle) { return list_of({TargetKind::Window, handle}); }

void begin_direct() {
  Surface* s = current();
  // A second begin before the end is ignored and the first mark stands.
  if (!s || s->direct_from != static_cast<std::size_t>(-1)) return;
  // An index is kept rather than an iterator, as the list may be copied or grow before end_direct.
  s->direct_from = s->list->ops.size();
  s->direct_recorded = s->recorded;
}

List end_direct() {
  List out;
  Surface* s = current();
  if (!s || s->direct_from == static_cast<std::size_t>(-1)) return out;
  List& l = s->edit();
  // Exclusive-or drawing can remove an operation recorded before the mark: with the mark at 5 and
  // one removed the size is 4, and the cut is made at 4. After a restart the mark is 0 and the
  // whole list is taken.
  const std::size_t from = std::min(s->direct_from, l.ops.size());
  out.width = l.width, out.height = l.height;
  out.ops.assign(std::make_move_iterator(l.ops.begin() + static_cast<std::ptrdiff_t>(from)),
                 std::make_move_iterator(l.ops.end()));
  l.ops.resize(from);
  // The settings written since the mark have left the list, so the recorded state goes back with
  // them. The pixels already painted are not touched, and a new begin_direct is possible from
  // here.
  s->recorded = s->direct_recorded;
  s->direct_from = static_cast<std::size_t>(-1);
  return out;
}
const List& list_of_bitmap(int handle) { return list_of({TargetKind::Bitmap, handle}); }

namespace {

std::string num(float f) {
  if (f == 0) return "0";  // also -0
  char buf[32];
  // to_chars without a precision writes the shortest text that reads back as the same float,
  // whatever the locale: 0.1f gives 0.1. That text fits well within the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

std::string nums(const std::vector<float>& v, std::size_t from = 0) {
  std::string s;
  for (std::size_t k = from; k < v.size(); ++k) {
    if (!s.empty()) s += ' ';
    s += num(v[k]);
  }
  return s;
}

std::string colour_text(Rgb c) {
  return std::to_string(red_of(c)) + "," + std::to_string(green_of(c)) + "," +
         std::to_string(blue_of(c));
}

std::string quoted(const std::string& t) {
  std::string s = "\"";
  for (char ch : t) {
    // Quotes and backslashes get a backslash in front, so the closing quote can be told from one
    // inside the text.
    if (ch == '"' || ch == '\\') s += '\\';
    s += ch;
  }
  return s + '"';
}

// Writes one line for most operations and calls itself for the list inside a picture, two blanks
// further in. The recursion ends because a list held by a picture is copied before it grows, so no
// list can come to contain itself.
void dump_into(const List& l, const std::string& indent, std::vector<std::string>& out) {
  for (const Op& op : l.ops) {
    const auto& v = op.v;
    std::string s;
    switch (op.kind) {
      case OpKind::Area: s = "area " + nums(v); break;
      case OpKind::Units: s = "units " + nums(v); break;
      case OpKind::Colour: s = "colour " + colour_text(op.i); break;
      case OpKind::Background: s = "background " + colour_text(op.i); break;
      case OpKind::LineType: s = "linetype " + std::to_string(op.i); break;
      case OpKind::LineWidth: s = "linewidth " + num(v[0]); break;
      case OpKind::Fill: s = "fill " + std::to_string(op.i) + " " + nums(v); break;
      case OpKind::Mode: s = op.i == ModeXor ? "mode xor" : "mode normal"; break;
      case OpKind::Font: s = "font " + std::to_string(op.i) + " " + nums(v); break;
      case OpKind::Justify:
        s = op.i == JustCentre ? "justify centre" : op.i == JustRight ? "justify right"
                                                                      : "justify left";
        break;
      case OpKind::TextAngle: s = "angle " + num(v[0]); break;
      case OpKind::Clip: s = "clip " + nums(v); break;
      case OpKind::ClipOff: s = "clip off"; break;
      case OpKind::Clear: s = "clear"; break;
      case OpKind::Line: s = "line " + nums(v); break;
      case OpKind::Polyline: s = "polyline " + std::to_string(v.size() / 2) + " " + nums(v); break;
      case OpKind::Polygon: s = "polygon " + std::to_string(v.size() / 2) + " " + nums(v); break;
      case OpKind::Rectangle: s = "rectangle " + nums(v); break;
      case OpKind::Ellipse: s = "ellipse " + nums(v); break;
      case OpKind::Arc: s = "arc " + nums(v); break;
      case OpKind::Marker: s = "marker " + std::to_string(op.i) + " " + nums(v); break;
      case OpKind::Markers:
        // A set of markers is written as single marker lines, so it reads the same as separate
        // calls. For three points v has six values: the loop writes those at 0 and 2, and the
        // last, at 4, is left in s for the common line at the end.
        for (std::size_t k = 0; k + 3 < v.size(); k += 2)
          out.push_back(indent + "marker " + std::to_string(op.i) + " " + num(v[k]) + " " + num(v[k + 1]));
        s = "marker " + std::to_string(op.i) + " " + nums(v, v.size() - 2);
        break;
      case OpKind::Arrow: s = "arrow " + std::to_string(op.i) + " " + nums(v); break;
      case OpKind::Text: s = "text " + nums(v) + " " + quoted(op.text); break;
      case OpKind::Image:
        s = "image " + std::to_string(op.image ? op.image->width : 0) + "x" +
            std::to_string(op.image ? op.image->height : 0) + " " + nums(v);
        break;
      case OpKind::Picture:
        out.push_back(indent + "picture " + nums(v) + " {");
        // The heading and the nested lines are pushed here, and the closing brace takes the common
        // way out.
        if (op.picture) dump_into(*op.picture, indent + "  ", out);
        s = "}";
        break;
      case OpKind::Note: s = "# " + op.text; break;
    }
    out.push_back(indent + s);
  }
}

}  // namespace

std::vector<std::string> dump_lines(const List& l) {
  std::vector<std::string> out;
  dump_into(l, "", out);
  return out;
}

std::string dump(const List& l) {
  std::string s;
  for (const std::string& line : dump_lines(l)) s += line + '\n';
  return s;
}

void reset() {
  flush();
  Recorder& r = rec();
  // The sinks are moved out before everything else is replaced. Bitmaps, resources, state and
  // selection are lost, and window surfaces are made again when next used.
  auto sinks = std::move(r.sinks);
  r = Recorder{};
  r.sinks = std::move(sinks);  // windows stay bound to their kit
}

// ---------------------------------------------------------------- Qt side

namespace qt {

void bind_window(int handle, WindowSink sink) {
  // A new sink replaces the one before, and the list already recorded for the window stays.
  rec().sinks[handle] = std::move(sink);
  window_surface(handle);
}

void unbind_window(int handle, const void* owner) {
  Recorder& r = rec();
  auto it = r.sinks.find(handle);
  // Only the owner that bound the window may release it. If another has since bound the same
  // handle, the late call from the old one changes nothing.
  if (it == r.sinks.end() || it->second.owner != owner) return;
  r.sinks.erase(it);
  r.windows.erase(handle);
  if (r.sel == Target{TargetKind::Window, handle}) r.sel = {};
}

void replay(const List& l, QPainter& p, int width, int height, float line_unit,
            bool exchange_black_white) {
  detail::Renderer ren(p, width, height, line_unit, exchange_black_white);
  // One renderer goes through the whole list, so the settings of each state operation hold for the
  // figures after it.
  for (const Op& op : l.ops) ren.apply(op);
}

QImage render(const List& l, int width, int height, bool exchange_black_white) {
  // If either side is missing, both come from the list, so a width of 0 with a height of 500 does
  // not keep the 500.
  if (width <= 0 || height <= 0) {
    width = l.width > 0 ? l.width : NominalWidth;
    height = l.height > 0 ? l.height : NominalHeight;
  }
  QImage im(width, height, QImage::Format_RGB32);
  im.fill(Qt::white);
  QPainter p(&im);
  replay(l, p, width, height, 1, exchange_black_white);
  return im;
}

QImage to_qimage(const Image& im) {
  QImage q(im.width, im.height, QImage::Format_RGB32);
  for (int y = 0; y < im.height; ++y) {
    // Rows are addressed one by one through scanLine, and qRgb makes each pixel opaque.
    auto* row = reinterpret_cast<QRgb*>(q.scanLine(y));
    for (int x = 0; x < im.width; ++x) {
      Rgb c = im.at(x, y);
      row[x] = qRgb(red_of(c), green_of(c), blue_of(c));
    }
  }
  return q;
}

Image from_qimage(const QImage& src) {
  // Converting first means each pixel can be read as a 32-bit QRgb, whatever the format of the
  // source; transparency is not carried over.
  QImage q = src.convertToFormat(QImage::Format_RGB32);
  Image im;
  im.width = q.width();
  im.height = q.height();
  im.pixels.resize(static_cast<std::size_t>(im.width) * im.height);
  for (int y = 0; y < im.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < im.width; ++x)
      im.pixels[static_cast<std::size_t>(y) * im.width + x] =
          rgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
  }
  return im;
}

}  // namespace qt

}  // namespace draw
