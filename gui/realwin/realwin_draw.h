// Recorded drawing and mouse capture of the second kit's main window.
//
// Coordinates are window portions: 0 to 1 from the left and from the top of
// the client area.  A drawing between start_autopaint (realwin_window.h) or
// restart_autopaint and end_autopaint goes into the window's display list
// (gui/common/draw.h), which the kit replays at the window's current size
// on every repaint.  Filled figures (rectangles, circles, polygons) are
// filled with the brush and outlined with the pen, as with a pen and brush
// of a device context.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace realwin {

// Continues the recorded picture of the main window (no clearing).
void restart_autopaint();
// Closes the recording; the kit repaints from it.
void end_autopaint();
// Paints the recorded picture again at the window's size (what a repaint
// does once a picture was recorded); false when none was.
bool replay_recorded_picture();

// Direct drawing on the main window, outside the recorded picture: what
// is drawn between start_direct_draw and end_direct_draw shows at once and
// is gone at the next repaint from the record.  A recording that was open
// goes on after end_direct_draw.  direct_drawing_dump gives the figures of
// the last direct drawing as the readable lines of the recorder's dump.
void start_direct_draw();
void end_direct_draw();
std::vector<std::string> direct_drawing_dump();

// Pen: colour, style (0 solid, 1 dashed, 2 dotted), width in portions (a
// width of 0.001 is one normal line).  Brush: fill colour.
void new_pen(int colour, int style = 0, float width = 0.001f);
void new_brush(int colour);
void draw_line(float x1, float y1, float x2, float y2);
void draw_polyline(const std::vector<float>& x, const std::vector<float>& y);
void draw_rectangle(float x1, float y1, float x2, float y2);
void draw_circle(float x, float y, float radius);
void draw_polygon(const std::vector<float>& x, const std::vector<float>& y);
// Text at (x, y), its top-left corner there, in the font chosen by
// select_font; a text with a background colour covers what is below it.
// In a "Symbol" face Latin letters show as the Greek letters of that code
// page (q theta, l lambda, m mu, ...).
void select_font(std::string_view face, float height, bool italic = false, bool bold = false, float angle = 0.0f);
// The height (portions of the window's height) of the font in use.
float get_font_data();
void write_text(std::string_view text, float x, float y, int colour);
void write_text(std::string_view text, float x, float y, int colour, int background);
// Width of a text in the font in use, in portions of the window's width.
float get_text_extent(std::string_view text);

// Pixel point of the client area to portions.
void point_to_portion(int px, int py, float& x, float& y);
float x_pixel_to_portion(int px);
float y_pixel_to_portion(int py);

// Mouse events: the handler gets the event code, the point (portions) and,
// for the box event, the box (left, top, right, bottom, portions, ordered).
constexpr int mouse_left_click = 0x200;
constexpr int mouse_right_click = 0x800;
constexpr int mouse_move = 0x1000;
constexpr int mouse_box = 0x8000;
struct MouseEvent {
  int event = 0;
  float x = 0, y = 0;
  float left = 0, top = 0, right = 0, bottom = 0;
};
using MouseHandler = std::function<void(const MouseEvent&)>;
// The one handler of the main window and its event mask (bits above).  A
// left click that moved more than the drag threshold is a box when the
// mask asks for boxes; the kit draws the inverted rubber box meanwhile.
void capture_mouse_events(MouseHandler handler, int mask);
int mouse_event_mask();

// Standard cursors: 32512 arrow, 32515 cross-hair.
constexpr int cursor_arrow = 32512;
constexpr int cursor_cross = 32515;
void set_cursor(int cursor);
int current_cursor();

// Handles the messages waiting for the main window (commands to `control`,
// mouse messages to the handler) without waiting; the number handled.
int process_messages(const std::function<int(int)>& control);
// One mouse message of the kit (MouseButDown, MouseButUp, MouseMove).
void deliver_mouse(int itype, int button, int px, int py);

}  // namespace realwin
