// OpenGL drawing in a field of a dialog (FieldKind::OpenGL).  The program
// draws with fixed-function OpenGL 1.1 and GLU in its paint routine, which
// the kit runs with the field's context current whenever the field is drawn.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Selects OpenGL drawing into field `field` of the loaded dialog `dialog`
// (on a platform without OpenGL, such as the offscreen one of the tests,
// the field is an empty area: it is selected, but nothing is drawn)
// with the paint routine; false when that field is not an OpenGL field.
// Mouse presses, releases and moves over the field arrive as MouseButDown,
// MouseButUp and MouseMove with the dialog's number in `win`.
bool WglSelect(int dialog, int field, std::function<void()> paint);
// Makes the drawing area of the open window `handle` an OpenGL surface
// drawn by `paint` and selects it (on a platform without OpenGL an empty
// area, as above); false when no such window is open.  Mouse messages over
// it arrive with `win` = handle and the pointer in pixels (x, y).
bool WglSelectWindow(int handle, std::function<void()> paint);
// Shows the new picture: the field is drawn again at once (the buffer swap).
void WglSwapBuffers();
// Size of the selected drawing area in pixels (0 without one): the
// window's pixels, in which mouse messages come; OpenGL's viewport counts
// the device's, WglPixelRatio of them to one (2 on a screen Qt scales
// twice; 1 without an area).
int WglWidth();
int WglHeight();
double WglPixelRatio();
// Picture formats of WglSavePicture.
constexpr int GlBmp = 0;
constexpr int GlJpeg = 1;
constexpr int GlPng = 2;
// Draws the selected area and saves its picture (quality 100, 600 dpi);
// false when there is no area or the file cannot be written, with the
// system's reason in `why` where the write gave one ("Read-only file
// system").
bool WglSavePicture(std::string_view file, int format, std::string* why = nullptr);
// Draws the selected area and gives its pixels, RGBA, top row first.
std::vector<unsigned char> WglReadPicture(int& width, int& height);

}  // namespace kit

namespace kit {

// One character of the outline font of WglTextFont: a solid glyph about one
// unit high whose front face lies in z = 0 and whose back face lies in
// z = -depth, as triangles with one normal each (counter-clockwise seen from
// the side the normal points to).  The baseline is y = 0, the glyph starts
// at x = 0 and the next character starts at x = advance.
struct GlyphTriangle {
  std::array<float, 3> normal;
  std::array<std::array<float, 3>, 3> corner;
};
struct OutlineGlyph {
  std::vector<GlyphTriangle> triangles;
  int contours = 0;  // closed outlines of the character (holes included)
  float advance = 0.0f;
};
// The first and last character code of the outline font.
constexpr int GlFirstChar = 32;
constexpr int GlLastChar = 255;
// Builds the outline font of characters 32 to 255 (font family code 102 is
// the sans-serif family; other codes the fixed-pitch one when 101, else
// serif), style bit 1 bold, bit 2 italic, extruded `depth`; a non-empty
// `name` chooses the typeface by name.  The glyphs of code c are
// glyphs[c - GlFirstChar]; the program compiles one display list of each.
std::vector<OutlineGlyph> WglTextFont(int family, int style, float depth, std::string_view name = {});

}  // namespace kit
