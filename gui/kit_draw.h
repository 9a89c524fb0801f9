// Drawing calls of the first GUI kit, by the names the programs use.
//
// Each call is a thin front of the recorded drawing of gui/common (draw.h,
// pg/pg.h, export/hardcopy.h), which both kits share; see there for units,
// state and the display list.  Programs may call draw::, pg:: and
// hardcopy:: directly as well.
#pragma once

#include <string>
#include <string_view>

#include "draw.h"
#include "export/hardcopy.h"

namespace kit {

// Target selection: kind 1 a window (handle 0: the main window), kind 2 an
// off-screen bitmap.  Other kinds, and a bitmap handle that names no
// bitmap, leave the selection unchanged.
constexpr int GrWindow = 1;
constexpr int GrBitmap = 2;
void IGrSelect(int kind, int handle = 0);

inline void IGrArea(float x1, float y1, float x2, float y2) { draw::set_area(x1, y1, x2, y2); }
inline void IGrUnits(float x1, float y1, float x2, float y2) { draw::set_units(x1, y1, x2, y2); }
// Colour model: only 24 (RGB numbers) exists; the call is accepted for
// every value and changes nothing.
inline void IGrColourModel(int) {}
inline void IGrColourN(int rgb) { draw::set_colour(rgb); }
// A named colour (draw::colour_by_name); an unknown name leaves the colour.
inline void IGrColour(std::string_view name) { draw::set_colour(name); }
inline void IGrBackgroundColourN(int rgb) { draw::set_background(rgb); }
inline void IGrAreaClear() { draw::clear(); }

inline void IGrLineType(int type) { draw::set_line_type(type); }
inline void IGrLineWidth(float width) { draw::set_line_width(width); }
inline void IGrFillPattern(int style, int density = 1, int angle = 1) {
  draw::set_fill(style, density, angle);
}
// 0 normal, 3 exclusive-or.
inline void IGrPlotMode(int mode) { draw::set_plot_mode(mode); }

inline void IGrMoveTo(float x, float y) { draw::move_to(x, y); }
inline void IGrLineTo(float x, float y) { draw::line_to(x, y); }
inline void IGrJoin(float x1, float y1, float x2, float y2) { draw::line(x1, y1, x2, y2); }
inline void IGrPolyLine(const float* x, const float* y, int n) { draw::polyline(x, y, n); }
inline void IGrPolygonComplex(const float* x, const float* y, int n) { draw::polygon(x, y, n); }
inline void IGrTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  draw::triangle(x1, y1, x2, y2, x3, y3);
}
inline void IGrRectangle(float x1, float y1, float x2, float y2) {
  draw::rectangle(x1, y1, x2, y2);
}
inline void IGrCircle(float x, float y, float r) { draw::circle(x, y, r); }
inline void IGrEllipse(float x, float y, float r, float ratio) { draw::ellipse(x, y, r, ratio); }
inline void IGrArc(float x, float y, float r, float a0, float da) { draw::arc(x, y, r, a0, da); }
inline void IGrMarker(float x, float y, int symbol) { draw::marker(x, y, symbol); }
inline void IGrArrow(float x1, float y1, float x2, float y2, int type = 1) {
  draw::arrow(x1, y1, x2, y2, type);
}

// Text: font family, style bits, character width and height (fractions of
// the drawing area); justification 0 left, 1 centred, 2 right; direction.
inline void WGrTextFont(int family, int style, float width, float height) {
  draw::set_font(family, style, width, height);
}
// The justification may also be given by letter, as a character or a text:
// 'L' left, 'C' centred, 'R' right (either case).
inline void IGrCharJustify(int just) {
  draw::set_justify(just == 'C' || just == 'c'   ? draw::JustCentre
                    : just == 'R' || just == 'r' ? draw::JustRight
                    : just == 'L' || just == 'l' ? draw::JustLeft
                                                 : just);
}
inline void IGrCharJustify(std::string_view just) { IGrCharJustify(just.empty() ? 'L' : just[0]); }
inline void IGrCharRotate(float degrees) { draw::set_text_angle(degrees); }
inline void IGrCharOut(float x, float y, std::string_view text) { draw::text(x, y, text); }
inline float IGrCharLength(std::string_view text) { return draw::text_width(text); }

// Pixel position (origin top-left of the selected target) to world units
// and back.
inline void IGrUnitsFromPixels(float px, float py, float& x, float& y) {
  draw::pixels_to_units(px, py, x, y);
}
inline void IGrUnitsToPixels(float x, float y, float& px, float& py) {
  draw::units_to_pixels(x, y, px, py);
}

// Off-screen bitmaps.  Create gives the new handle (0 on failure);
// Destroy sets the handle to 0; Put copies the bitmap into the selected
// target with its top-left corner at pixel (px, py); PutInto scales it into
// a rectangle of world units; Get takes the picture of the current window
// (kit::WindowCurrent) into a new bitmap; LoadResource loads a registered
// bitmap resource (draw::register_bitmap_resource; handle 0 when unknown).
inline void WBitmapCreate(int& handle, int width, int height) {
  handle = draw::bitmap_create(width, height);
}
inline void WBitmapDestroy(int& handle) {
  draw::bitmap_destroy(handle);
  handle = 0;
}
inline void WBitmapPut(int handle, int px = 0, int py = 0) { draw::put_bitmap(handle, px, py); }
inline void WBitmapPutInto(int handle, float x1, float y1, float x2, float y2) {
  draw::put_bitmap_into(handle, x1, y1, x2, y2);
}
void WBitmapGet(int& handle);
inline void WBitmapLoadResource(int id, int& handle) { handle = draw::bitmap_load_resource(id); }

// Hard copy: choose the device (option 1, device code 2 PostScript,
// 3 SVG, 6 PNG/BMP/PCX, 8 DXF, 9 CGM, 10 printer, 11 EMF) and the file, then start ("S"),
// draw, and end ("E"), which writes the file.  IGrHardCopyOptions: option 2
// the picture width, 3 its height (pixels; 0 the default), 5 the page (1
// portrait, 2 landscape, the start value), 6 the black-and-white exchange
// (1 on, 0 off, the start value; hardcopy::Options), 101 the characters per
// line of printed text files.  IGrHardCopyInfo: item 2 and 3 the picture
// width and height in force (1123 x 794 by default), 4 and 5 the printable
// width and height of the page in pixels at 96 dots per inch.  After the
// end, IGrHardCopyResult gives true or false and the message of a failure.
void IGrHardCopySelect(int option, int device);
void IGrHardCopyOptions(int option, int value);
int IGrHardCopyInfo(int item);
void IGrHardCopyFile(std::string_view file);
void IGrHardCopy(std::string_view mode);
bool IGrHardCopyResult(std::string& message);
// Prints a text file in a fixed font: IGrHardCopyOptions option 101 gives
// the characters per line (start 80), option 5 the orientation.  The output
// goes to the file named by IGrHardCopyFile as a PDF when the chosen device
// is the printer (10) and a file is named, else to the system printer.  The
// result is given by IGrHardCopyResult.
void IGrHardcopyTextFile(std::string_view file);

}  // namespace kit
