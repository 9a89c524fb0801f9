// Recorded drawing and mouse capture of the second kit's main window, over
// the recorder of gui/common and the messages of the first kit.

#include "realwin_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw.h"
#include "kit.h"
#include "realwin_internal.h"
#include "realwin_window.h"

namespace realwin {

namespace {

// Settings are only stored here; use_pen, use_brush and set_text_font hand them to the recorder
// just before each figure or text.
struct DrawState {
  int pen_colour = 0, pen_style = 0;
  float pen_width = 0.001f;
  int brush = 0xFFFFFF;
  int font_family = 103, font_style = 0;
  float font_height = 0.025f, font_angle = 0.0f;
};
DrawState& ds() {
  static DrawState s;
  return s;
}

// (x0, y0) is where the left button went down and (bx, by) the opposite corner of the box last
// drawn, which is needed to erase it. All four are portions, not pixels.
struct MouseState {
  MouseHandler handler;
  int mask = 0;
  int cursor = cursor_arrow;
  bool left_down = false, box_shown = false;
  float x0 = 0, y0 = 0, bx = 0, by = 0;
};
MouseState& ms() {
  static MouseState s;
  return s;
}

// Portions of the main window, y from the top.
void select_portions() {
  draw::select_window(0);
  draw::set_area(0, 0, 1, 1);
  draw::set_units(0, 1, 1, 0);
  draw::set_plot_mode(draw::ModeNormal);
}

// Selects no target: the figure goes to whatever is selected, so a recording or direct drawing
// must be open first. The units are set on each call, so portions hold even if they were changed
// in between.
void use_pen() {
  const DrawState& s = ds();
  draw::set_units(0, 1, 1, 0);
  draw::set_colour(s.pen_colour);
  // Dashed and dotted swap numbers on the way to the recorder: style 1 becomes line type 2, and
  // style 2 becomes 1.
  draw::set_line_type(s.pen_style == 1 ? 2 : s.pen_style == 2 ? 1 : 0);
  // A width of 0.003 gives 3, and anything thinner than 0.001 is raised to 1.
  draw::set_line_width(std::max(1.0f, s.pen_width * 1000.0f));
  draw::set_fill(draw::FillOutline);
}
void use_brush() {
  draw::set_units(0, 1, 1, 0);
  draw::set_colour(ds().brush);
  draw::set_fill(draw::FillSolid);
}

// Measuring needs window 0 selected, so the caller's target and state are noted first. The target
// goes back before the state, so that the state lands on the target it was read from. Sizes are at
// least 1, because the pixel conversions divide by them.
void window_size(int& w, int& h) {
  const draw::State keep = draw::state();
  const draw::Target t = draw::selected();
  draw::select_window(0);
  w = std::max(1, draw::target_width());
  h = std::max(1, draw::target_height());
  if (t.kind == draw::TargetKind::Bitmap) draw::select_bitmap(t.handle);
  else if (t.kind == draw::TargetKind::Window) draw::select_window(t.handle);
  draw::restore_state(keep);
}

// Exclusive-or with white flips the colour bits under the outline, so drawing the same box a
// second time restores the picture. deliver_mouse relies on this to erase. Window 0 stays selected
// afterwards, in normal mode.
void rubber_box(float x1, float y1, float x2, float y2) {
  select_portions();
  draw::set_plot_mode(draw::ModeXor);
  draw::set_colour(0xFFFFFF);
  draw::set_line_type(0);
  draw::set_line_width(1);
  draw::set_fill(draw::FillOutline);
  draw::rectangle(x1, y1, x2, y2);
  draw::set_plot_mode(draw::ModeNormal);
}

constexpr int drag_threshold = 4;  // pixels

// A picture was recorded (end_autopaint after start_autopaint).
bool& recorded() {
  static bool r = false;
  return r;
}

}  // namespace

void restart_autopaint() { select_portions(); }
void end_autopaint() {
  draw::select_none();
  recorded() = true;
}
void detail::forget_recorded_picture() { recorded() = false; }
// Without a finished recording the repaint is not even tried.
bool replay_recorded_picture() { return recorded() && draw::repaint_window(0); }

namespace {
// `kept` is the target to return to, and `last` outlives the drawing so that its dump can be read
// later.
struct Direct {
  draw::Target kept;
  bool open = false;
  std::vector<std::string> last;
};
Direct& direct() {
  static Direct d;
  return d;
}
}  // namespace

void start_direct_draw() {
  Direct& d = direct();
  // A nested start is ignored; otherwise `kept` would be overwritten with window 0 and the
  // caller's target lost.
  if (d.open) return;
  d.kept = draw::selected();
  d.open = true;
  select_portions();
  draw::begin_direct();
}

void end_direct_draw() {
  Direct& d = direct();
  if (!d.open) return;
  // The drawing may have selected another target, so window 0 is chosen again before its direct
  // drawing is closed.
  draw::select_window(0);
  d.last = draw::dump_lines(draw::end_direct());
  d.open = false;
  if (d.kept.kind == draw::TargetKind::Window) draw::select_window(d.kept.handle);
  else if (d.kept.kind == draw::TargetKind::Bitmap) draw::select_bitmap(d.kept.handle);
  else draw::select_none();
}

std::vector<std::string> direct_drawing_dump() { return direct().last; }

void new_pen(int colour, int style, float width) { ds().pen_colour = colour, ds().pen_style = style, ds().pen_width = width; }
void new_brush(int colour) { ds().brush = colour; }

void draw_line(float x1, float y1, float x2, float y2) {
  use_pen();
  draw::line(x1, y1, x2, y2);
}
void draw_polyline(const std::vector<float>& x, const std::vector<float>& y) {
  use_pen();
  // The shorter vector sets the number of points, so neither is read past its end.
  draw::polyline(x.data(), y.data(), static_cast<int>(std::min(x.size(), y.size())));
}
// The fill comes first and the outline second, since a later fill would cover the outline. Circles
// and polygons keep the same order.
void draw_rectangle(float x1, float y1, float x2, float y2) {
  use_brush();
  draw::rectangle(x1, y1, x2, y2);
  use_pen();
  draw::rectangle(x1, y1, x2, y2);
}
void draw_circle(float x, float y, float r) {
  use_brush();
  draw::circle(x, y, r);
  use_pen();
  draw::circle(x, y, r);
}
void draw_polygon(const std::vector<float>& x, const std::vector<float>& y) {
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  use_brush();
  draw::polygon(x.data(), y.data(), n);
  use_pen();
  draw::polygon(x.data(), y.data(), n);
}

// Finds the family by a piece of the name, ignoring case: "Courier New" gives 101, "Times New
// Roman" 103, and a face with none of the three words 102. The style is a bit sum, so bold and
// italic together give 3.
void select_font(std::string_view face, float height, bool italic, bool bold, float angle) {
  std::string f(face);
  for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ds().font_family = f.find("courier") != std::string::npos ? 101 : f.find("symbol") != std::string::npos ? 104
                     : f.find("times") != std::string::npos ? 103 : 102;
  ds().font_style = (bold ? 1 : 0) | (italic ? 2 : 0);
  ds().font_height = height;
  ds().font_angle = angle;
}
float get_font_data() { return ds().font_height; }

namespace {
// Characters are 0.45 times as wide as the font is high: a height of 0.025 gives a width of
// 0.01125. `extra_style` is added to the bold and italic bits; write_text passes 8 when the text
// has a background.
void set_text_font(int extra_style) {
  const DrawState& s = ds();
  draw::set_units(0, 1, 1, 0);
  draw::set_font(s.font_family, s.font_style | extra_style, s.font_height * 0.45f, s.font_height);
  draw::set_justify(draw::JustLeft);
  draw::set_text_angle(s.font_angle);
}
}  // namespace

namespace {
// A symbol face shows the Latin letters of its code page as Greek ones.
std::string symbol_text(std::string_view text) {
  // Indexed by the letter's distance from 'a', in the order of the symbol face and not of the
  // Greek alphabet: 'q' is entry 16, theta.
  static const char* lower[26] = {"\u03B1", "\u03B2", "\u03C7", "\u03B4", "\u03B5", "\u03C6", "\u03B3",
                                  "\u03B7", "\u03B9", "\u03D5", "\u03BA", "\u03BB", "\u03BC", "\u03BD",
                                  "\u03BF", "\u03C0", "\u03B8", "\u03C1", "\u03C3", "\u03C4", "\u03C5",
                                  "\u03D6", "\u03C9", "\u03BE", "\u03C8", "\u03B6"};
  static const char* upper[26] = {"\u0391", "\u0392", "\u03A7", "\u0394", "\u0395", "\u03A6", "\u0393",
                                  "\u0397", "\u0399", "\u03D1", "\u039A", "\u039B", "\u039C", "\u039D",
                                  "\u039F", "\u03A0", "\u0398", "\u03A1", "\u03A3", "\u03A4", "\u03A5",
                                  "\u03C2", "\u03A9", "\u039E", "\u03A8", "\u0396"};
  std::string out;
  // Digits, blanks and other bytes pass unchanged. A replaced letter takes more than one byte, so
  // the result can be longer than the input.
  for (char c : text) {
    if (c >= 'a' && c <= 'z') out += lower[c - 'a'];
    else if (c >= 'A' && c <= 'Z') out += upper[c - 'A'];
    else out += c;
  }
  return out;
}
// Both writing and measuring go through here, so a width is that of the characters really drawn.
std::string shown(std::string_view text) {
  return ds().font_family == 104 ? symbol_text(text) : std::string(text);
}
}  // namespace

// The caller's y is the top of the text: with y 0.1 and height 0.025 the recorder gets 0.1125.
void write_text(std::string_view raw, float x, float y, int colour) {
  const std::string text = shown(raw);
  set_text_font(0);
  draw::set_colour(colour);
  // The kit places a text by the middle of its characters.
  draw::text(x, y + 0.5f * ds().font_height, text);
}
void write_text(std::string_view raw, float x, float y, int colour, int background) {
  const std::string text = shown(raw);
  set_text_font(8);
  draw::set_background(background);
  draw::set_colour(colour);
  draw::text(x, y + 0.5f * ds().font_height, text);
}
// The state is put back after measuring, so a call in the middle of a drawing does not disturb it.
float get_text_extent(std::string_view raw) {
  const std::string text = shown(raw);
  const draw::State keep = draw::state();
  set_text_font(0);
  const float w = draw::text_width(text);
  draw::restore_state(keep);
  return std::fabs(w);
}

void point_to_portion(int px, int py, float& x, float& y) {
  x = x_pixel_to_portion(px);
  y = y_pixel_to_portion(py);
}
// The result is not clamped: in a window 800 pixels wide, pixel 200 gives 0.25, and a point
// outside gives a value below 0 or above 1.
float x_pixel_to_portion(int px) {
  int w = 0, h = 0;
  window_size(w, h);
  return static_cast<float>(px) / static_cast<float>(w);
}
float y_pixel_to_portion(int py) {
  int w = 0, h = 0;
  window_size(w, h);
  return static_cast<float>(py) / static_cast<float>(h);
}

// Replaces the earlier handler and mask and forgets a half-done drag, so a left release is ignored
// until the next press.
void capture_mouse_events(MouseHandler handler, int mask) {
  MouseState& m = ms();
  m.handler = std::move(handler);
  m.mask = mask;
  m.left_down = m.box_shown = false;
  kit::WMessageEnable(kit::MouseButDown, true);
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::WMessageEnable(kit::MouseMove, true);
}
int mouse_event_mask() { return ms().mask; }

// The choice is stored even while the window is closed, so current_cursor still answers it. Values
// other than cursor_cross show the arrow.
void set_cursor(int cursor) {
  ms().cursor = cursor;
  if (!kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  kit::WCursorShape(cursor == cursor_cross ? kit::CursorCross : kit::CursorArrow);
}
int current_cursor() { return ms().cursor; }

// A left press only notes its corner; the release decides between click and box. Moves in between
// redraw the rubber box if the mask asks for boxes.
void deliver_mouse(int itype, int button, int px, int py) {
  MouseState& m = ms();
  MouseEvent e;
  point_to_portion(px, py, e.x, e.y);
  // Events outside the mask, or without a handler, are dropped here, so the branches below need
  // not check.
  auto send = [&](int code) {
    if ((m.mask & code) == 0 || !m.handler) return;
    e.event = code;
    const MouseHandler h = m.handler;  // the handler may register another
    h(e);
  };
  int w = 0, h = 0;
  window_size(w, h);
  if (itype == kit::MouseButDown && button == 1) {
    m.left_down = true;
    m.box_shown = false;
    m.x0 = e.x, m.y0 = e.y;
  } else if (itype == kit::MouseMove) {
    if (m.left_down && (m.mask & mouse_box) != 0) {
      // The old box must be erased with its old corner before that corner is overwritten, or it
      // would stay on the screen.
      if (m.box_shown) rubber_box(m.x0, m.y0, m.bx, m.by);
      m.bx = e.x, m.by = e.y;
      rubber_box(m.x0, m.y0, m.bx, m.by);
      m.box_shown = true;
    }
    send(mouse_move);
  } else if (itype == kit::MouseButUp && button == 1 && m.left_down) {
    m.left_down = false;
    // Erased before the handler runs, so whatever the handler draws does not mix with the inverted
    // outline.
    if (m.box_shown) rubber_box(m.x0, m.y0, m.bx, m.by);
    m.box_shown = false;
    // Portions are turned back into pixels for the threshold: at a width of 800, a press at pixel
    // 400 and a release at 406 differ by 0.0075, which is 6 pixels and a drag. Either direction is
    // enough.
    const bool dragged = std::abs((e.x - m.x0) * w) > drag_threshold || std::abs((e.y - m.y0) * h) > drag_threshold;
    if (dragged && (m.mask & mouse_box) != 0) {
      // Ordered because a drag may run up or to the left.
      e.left = std::min(m.x0, e.x), e.right = std::max(m.x0, e.x);
      e.top = std::min(m.y0, e.y), e.bottom = std::max(m.y0, e.y);
      send(mouse_box);
    } else {
      // A click reports the point of the press, not of the release. A long drag also ends here
      // when the mask has no box bit.
      e.x = m.x0, e.y = m.y0;
      send(mouse_left_click);
    }
  } else if (itype == kit::MouseButUp && button == 3) {
    send(mouse_right_click);
  }
}

// Loops until the queue is empty, so messages that arrive while a handler runs are taken in the
// same call.
int process_messages(const std::function<int(int)>& control) {
  int handled = 0;
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessagePeek(itype, msg);
    if (itype == kit::NoMessage) return handled;
    ++handled;
    // Messages of other windows are removed and counted but not passed on.
    if (msg.win != 0) continue;
    if (itype == kit::MenuSelect && control) control(msg.value1);
    if (itype == kit::MouseButDown || itype == kit::MouseButUp || itype == kit::MouseMove)
      deliver_mouse(itype, msg.value1, msg.x, msg.y);
  }
}

}  // namespace realwin
