// OpenGL drawing in a field of a dialog (FieldKind::OpenGL).  The program
// draws with fixed-function OpenGL 1.1 and GLU in its paint routine, which
// the kit runs with the field's context current whenever the field is drawn.
#pragma once

#include <functional>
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
// Shows the new picture: the field is drawn again at once (the buffer swap).
void WglSwapBuffers();
// Size of the selected drawing area in pixels (0 without one).
int WglWidth();
int WglHeight();
// Picture formats of WglSavePicture.
constexpr int GlBmp = 0;
constexpr int GlJpeg = 1;
constexpr int GlPng = 2;
// Draws the selected area and saves its picture (quality 100, 600 dpi);
// false when there is no area or the file cannot be written.
bool WglSavePicture(std::string_view file, int format);
// Draws the selected area and gives its pixels, RGBA, top row first.
std::vector<unsigned char> WglReadPicture(int& width, int& height);

}  // namespace kit
