// The recorded drawing shared by both GUI kits.
//
// Every drawing call appends an operation to the display list of the
// selected target (a window, an off-screen bitmap or a hard copy) and, for
// windows and bitmaps, paints it at once into the target's raster.  A list
// can be replayed later into a window, an image file or an export writer
// (export/hardcopy.h) and dumped as readable text for tests.
//
// Coordinates.  The drawing area is a rectangle of the target given in
// fractions of its width and height, (0, 0) the bottom-left corner and
// (1, 1) the top-right one (set_area).  World units map the area's left,
// bottom, right and top edges to x1, y1, x2, y2 (set_units; x2 < x1 or
// y2 < y1 turn the axis round).  The start state is the whole target with
// units 0..1 in both directions.  Font sizes are fractions of the drawing
// area, line widths multiples of the normal width (one pixel on screen).
//
// State.  Colour, fill, line, font, area and units are one current state,
// kept when another target is selected.  A target's list holds a state
// operation only where the state differs from what that list last
// recorded, written just before the next drawing operation; so a dump shows
// exactly the state each figure is drawn with.  Clearing the whole area of
// a target (area 0..1 by 0..1, no clipping), or copying a bitmap over all of
// it in normal mode, starts its list afresh, so redrawing a window again and
// again keeps its list small.
//
// Exclusive-or mode (set_plot_mode(ModeXor)): a figure drawn twice in a row
// leaves the raster as it was; the second drawing also removes the first
// from the list, so a rubber box dragged across a window leaves at most one
// figure in the list.
//
// Colours are RGB numbers: red + 256 green + 65536 blue, each 0..255.
//
// No Qt shows through this header; the Qt side is draw_qt.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// ---------------------------------------------------------------- colours

using Rgb = int;
constexpr Rgb rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr int red_of(Rgb c) { return c & 0xff; }
constexpr int green_of(Rgb c) { return (c >> 8) & 0xff; }
constexpr int blue_of(Rgb c) { return (c >> 16) & 0xff; }

// The named colours: "Black", "White", "Red", "Green", "Blue", "Yellow",
// "Cyan", "Magenta", "Grey" (also "Gray"), "LightGrey", "DarkGrey",
// "Orange", "Brown", "Purple", "Pink", "DarkBlue", "DarkGreen", "DarkRed".
// Case and trailing blanks are ignored.  False for an unknown name.
bool colour_by_name(std::string_view name, Rgb& out);

// ---------------------------------------------------------------- targets

enum class TargetKind { None, Window, Bitmap, HardCopy };
struct Target {
  TargetKind kind = TargetKind::None;
  int handle = 0;
  bool operator==(const Target&) const = default;
};

// Selects the window with this handle (of whichever kit bound it, see
// draw_qt.h) for the following drawing.  A window that no kit has bound
// still gets a list (so recording works without a screen); it then has the
// nominal size 1200 x 800 pixels.
void select_window(int handle);
// Selects an off-screen bitmap (bitmap_create); false when the handle names
// no bitmap (the selection is then unchanged).
bool select_bitmap(int handle);
// Selects a fresh hard-copy target of width x height pixels (used by
// export/hardcopy.h); its list is list_of({HardCopy, 0}).
void select_hardcopy(int width, int height);
// Selects nothing: drawing goes nowhere until the next selection.
void select_none();
Target selected();

// Pixel size of the selected target.
int target_width();
int target_height();

// ---------------------------------------------------------------- state

// Drawing area in fractions of the target (see above).  Values are clamped
// to 0..1; an empty area (x1 == x2 or y1 == y2) is refused (false).
bool set_area(float x1, float y1, float x2, float y2);
// World units of the area; refused (false) when x1 == x2 or y1 == y2.
bool set_units(float x1, float y1, float x2, float y2);

void set_colour(Rgb c);
// By name (see colour_by_name); false and no change for an unknown name.
bool set_colour(std::string_view name);
// Colour used by clear().  Start: white.
void set_background(Rgb c);

// Line type: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot.
// Other values draw solid.
void set_line_type(int type);
// Line width in multiples of the normal width (values below 1 draw 1).
void set_line_width(float width);

// Fill style of rectangles, circles, polygons and triangles: 0 outline,
// 4 solid, 2 hatched (density 1..4, angle 1 "/", 2 "\", 3 "|", 4 "-",
// 5 crossed).  Other styles draw as outline.
constexpr int FillOutline = 0;
constexpr int FillHatched = 2;
constexpr int FillSolid = 4;
void set_fill(int style, int density = 1, int angle = 1);

// Plot mode: 0 normal, 3 exclusive-or (see above).  Other values: normal.
constexpr int ModeNormal = 0;
constexpr int ModeXor = 3;
void set_plot_mode(int mode);
int plot_mode();

// Text font: family code (101 Courier, 102 Helvetica/Arial, 103 Times,
// 104 Symbol; others Helvetica), style bits (1 bold, 2 italic,
// 4 underline, 8 opaque background), character width and height as
// fractions of the drawing area's width and height.  Start: 102, 0,
// 0.01, 0.025.
void set_font(int family, int style, float width, float height);
// Text justification: 0 left, 1 centred, 2 right.  The text's y is the
// vertical middle of its characters.
constexpr int JustLeft = 0;
constexpr int JustCentre = 1;
constexpr int JustRight = 2;
void set_justify(int just);
// Text direction in degrees anticlockwise (start 0).
void set_text_angle(float degrees);

// Clipping to a rectangle given in world units of the current state (the
// figures drawn afterwards show only inside it; the rectangle is kept in
// fractions of the target, so later changes of units do not move it), and
// back to none.  A rectangle that is not finite changes nothing.
void set_clip(float x1, float y1, float x2, float y2);
void clear_clip();

// The current state, for the presentation graphics and tests.
struct State {
  float area[4] = {0, 0, 1, 1};
  float units[4] = {0, 0, 1, 1};
  Rgb colour = 0;
  Rgb background = rgb(255, 255, 255);
  int line_type = 0;
  float line_width = 1;
  int fill = FillOutline;
  int fill_density = 1;
  int fill_angle = 1;
  int mode = ModeNormal;
  int font_family = 102;
  int font_style = 0;
  float font_width = 0.01f;
  float font_height = 0.025f;
  int justify = JustLeft;
  float text_angle = 0;
  bool clip = false;
  float clip_rect[4] = {0, 0, 0, 0};  // fractions of the target
  bool operator==(const State&) const = default;
};
const State& state();
// Puts the state back as it was (area, units, colour, fill, ...).
void restore_state(const State& s);

// ---------------------------------------------------------------- drawing
//
// A figure with a number that is not finite (a coordinate, a radius) is
// not drawn; a polyline breaks at such points, a polygon leaves them out.

// Fills the drawing area with the background colour.
void clear();

void move_to(float x, float y);
// A line from the current point to (x, y), which becomes the current point.
void line_to(float x, float y);
void line(float x1, float y1, float x2, float y2);
// An open polyline of n points (n < 2 draws nothing).
void polyline(const float* x, const float* y, int n);
// A closed polygon of n points (n < 3 draws nothing), by the fill style.
void polygon(const float* x, const float* y, int n);
void triangle(float x1, float y1, float x2, float y2, float x3, float y3);
// A rectangle with the corners (x1, y1) and (x2, y2), by the fill style.
void rectangle(float x1, float y1, float x2, float y2);
// A circle of radius r in x units (its height is the same length on the
// target), by the fill style; ellipse: height = ratio x width.
void circle(float x, float y, float r);
void ellipse(float x, float y, float r, float ratio);
// An arc of the circle from angle a0 through the sweep da (degrees,
// anticlockwise from the +x direction).
void arc(float x, float y, float r, float a0, float da);

// Marker symbols at (x, y).  The size is the current character height.
// Numbers: 0 none; 1 dot; 2 plus; 3 cross; 4, 14 circle (outline, solid);
// 5, 15 square; 6, 16 triangle; 7, 17 diamond; 8 star; 221 circle,
// 222 square, 223 triangle, 224 diamond, 225 plus, 226 cross, 227 star
// (the 22x markers are solid).  Others draw a plus.
void marker(float x, float y, int symbol);
// The same marker at n points, kept as one record (a curve's markers):
// painted, replayed and dumped as the n single markers would be.  Points
// that are not finite are left out.
void markers(const float* x, const float* y, int n, int symbol);

// An arrow from (x1, y1) to (x2, y2): type 0 open head, 1 solid head,
// 2 heads at both ends.  The head is the current character height long.
void arrow(float x1, float y1, float x2, float y2, int type = 1);

// A text at (x, y) with the current font, justification and direction.
// Trailing blanks are dropped.  Texts are UTF-8.
void text(float x, float y, std::string_view s);
// The width of a text in world x units with the current font.
float text_width(std::string_view s);

// ---------------------------------------------------------------- conversion

// Pixel (origin top-left of the selected target) to world units of the
// current state, and back.
void pixels_to_units(float px, float py, float& x, float& y);
void units_to_pixels(float x, float y, float& px, float& py);
// World units of the window's picture: a pixel of window `handle` converted
// with the area and units of the last figure drawn into it (or of the
// bitmap last put into it).  Used for the world coordinates of mouse
// messages.
void window_pixels_to_units(int handle, float px, float py, float& x, float& y);
// Fixes the world units of window `handle`'s mouse messages to x1..x2 by
// y1..y2 over the whole window, whatever is drawn into it afterwards (a
// program whose mouse code works in one page frame).
void set_window_pointer_units(int handle, float x1, float y1, float x2, float y2);

// ---------------------------------------------------------------- images

// A plain picture: width x height pixels, row by row from the top, each an
// RGB number.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// ---------------------------------------------------------------- bitmaps

// Off-screen bitmaps.  Handles are 1, 2, ... (the lowest free one).
// Create: a white bitmap of width x height pixels (each at least 1);
// returns its handle (0 on failure: sizes above 16384).
int bitmap_create(int width, int height);
// Destroys a bitmap; a handle that names none is ignored.  Destroying the
// selected bitmap leaves no target selected (drawing goes nowhere).
void bitmap_destroy(int handle);
bool bitmap_exists(int handle);
int bitmap_width(int handle);
int bitmap_height(int handle);
// A bitmap holding the picture of window `handle` (its list and raster at
// this moment); 0 when nothing is known of that window.
int bitmap_from_window(int handle);
// A bitmap holding a picture.
int bitmap_from_image(const Image& im);
// Bitmap resources of a program: registered once by id (PNG, BMP or XPM
// file contents, or a file name), loaded by id.  Load gives 0 for an
// unknown id or unreadable data.
void register_bitmap_resource(int id, std::string_view file_contents);
bool register_bitmap_resource_file(int id, const std::string& path);
int bitmap_load_resource(int id);
// The bitmap's picture.
Image bitmap_image(int handle);
// The picture a window shows now (its kit's image; empty when no kit bound
// the window).
Image window_image(int handle);
// Paints the window's list again into its kit's image at the image's
// current size (after a resize); the list is unchanged.  False when no kit
// bound the window.
bool repaint_window(int handle);

// Copies a bitmap into the selected target: at its pixel size with its
// top-left corner at pixel (px, py) of the target (put_bitmap), or scaled
// into the rectangle (x1, y1)-(x2, y2) of world units (put_bitmap_into).
// The list of the target records the bitmap's list (a picture) or, for
// resource images, the image itself.  False when the handle names no
// bitmap or the bitmap is the selected target.
bool put_bitmap(int handle, int px = 0, int py = 0);
bool put_bitmap_into(int handle, float x1, float y1, float x2, float y2);

// ---------------------------------------------------------------- the list

enum class OpKind {
  // state
  Area, Units, Colour, Background, LineType, LineWidth, Fill, Mode, Font, Justify,
  TextAngle, Clip, ClipOff,
  // figures
  Clear, Line, Polyline, Polygon, Rectangle, Ellipse, Arc, Marker, Markers, Arrow, Text,
  Image, Picture, Note
};

struct List;

struct Op {
  OpKind kind = OpKind::Note;
  std::vector<float> v;  // numbers: coordinates, sizes, state values
  int i = 0;             // integer argument: marker symbol, arrow type, ...
  std::string text;      // text of Text and Note
  std::shared_ptr<const Image> image;   // Image
  std::shared_ptr<const List> picture;  // Picture: a bitmap's list as put
  bool operator==(const Op& o) const;
};

struct List {
  std::vector<Op> ops;
  int width = 0;   // pixel size of the target the list was recorded for
  int height = 0;
};

// The list of a target (empty for an unknown target).
const List& list_of(Target t);
const List& list_of_window(int handle);
const List& list_of_bitmap(int handle);
// A comment in the list of the selected target: replays as nothing, shows
// in the dump (the presentation graphics mark their data sets so).
void note(std::string_view s);

// Drawing straight onto the selected target outside its list: figures
// drawn between begin_direct() and end_direct() are painted at once, and
// end_direct() takes them out of the list again and returns them, so the
// next repaint from the list no longer shows them.  A second begin_direct()
// before end_direct() keeps the first start.
void begin_direct();
List end_direct();

// The readable dump: one line per operation, numbers in their shortest
// exact form, nested pictures indented by two blanks:
//   area 0.15 0.15 0.85 0.85        units 0 0 1200 800
//   colour 255,0,0                  background 255,255,255
//   linetype 2   linewidth 2   fill 4 1 1   mode xor   justify centre
//   font 101 0 0.02 0.04            angle 90       clip 0 0 1 1   clip off
//   clear                           line 0 0 1 1
//   polyline 3 0 0 1 1 2 0          polygon 3 ...   rectangle 0 0 1 1
//   ellipse 0.5 0.5 0.1 1           arc 0.5 0.5 0.1 0 90
//   marker 221 0.5 0.5              arrow 1 0 0 1 1
//   (a record of many markers: one "marker" line per point)
//   text 0.5 0.5 "Title"            image 48x48 0 0 1 1
//   picture 0 0 1 1 {  ...  }       # a note
std::vector<std::string> dump_lines(const List& l);
std::string dump(const List& l);

// A list replayed into a new picture of width x height pixels (the list's
// own size when either is 0), white where nothing is drawn.
Image render_image(const List& l, int width = 0, int height = 0);

// Clears every list, bitmap, resource and the state (tests).
void reset();

}  // namespace draw
