// The Qt side of the recorded drawing: for the kits' own sources and the
// export writers only (programs include draw.h).
#pragma once

#include <QImage>
#include <QPainter>
#include <functional>

#include "draw.h"

namespace draw::qt {

// A kit binds each window's drawing area: `image` gives the window's
// off-screen image (the kit may replace it on a resize), `changed` asks the
// kit to show the image again.  Drawing into the window then paints into
// that image at once.
struct WindowSink {
  std::function<QImage*()> image;
  std::function<void()> changed;
  const void* owner = nullptr;  // the kit's object behind the window
};
void bind_window(int handle, WindowSink sink);
// Forgets the binding and the window's list (the window was closed), when
// the binding is still that of `owner` (a window closed late must not undo
// the binding of a newer window with the same handle).
void unbind_window(int handle, const void* owner);

// Replays a list into a painter over the rectangle (0, 0, width, height)
// of its device.  `line_unit` is the width of a normal line in device
// pixels (1 on screen; more for print resolutions).  With
// `exchange_black_white`, near-black and near-white colours are exchanged
// (each component c drawn as 255 - c), other colours kept.
void replay(const List& l, QPainter& p, int width, int height, float line_unit = 1,
            bool exchange_black_white = false);
// A list rendered into a new image of the given size (the list's own size
// when width or height is 0).
QImage render(const List& l, int width = 0, int height = 0, bool exchange_black_white = false);

// Text needs a Qt application object.  The drawing starts one when text is
// drawn or measured and none exists: through the starter a kit registers
// (so that the kit's own application is the one made), else a plain
// QGuiApplication.
void set_app_starter(void (*starter)());
void ensure_app();

// A Qt application, once made, has set the C library's locale from the
// user's environment: under a German locale printf and strtod would then
// write and read "1,5", and month names and the system's messages would
// follow it too.  Every place that makes the application calls this at
// once: the numbers, dates and messages of the programs go back to the C
// conventions (those of the suite's files and of its programs without
// windows), and Qt's own number texts (QLocale) to the same; only the
// character type stays the user's (Qt reads typed text and file names
// through it).
void restore_c_locale();

// The programs' texts are bytes: UTF-8 where they are text, and on Linux a
// file name is any bytes.  A QString made by `text` keeps every byte that
// starts no valid UTF-8 sequence as the lone surrogate U+DC80 + (byte -
// 0x80) (shown as a replacement mark), and `bytes` gives that byte back, so
// that a name put into a field and read from it again is still the same
// file.  Every other character is UTF-8 both ways (a lone surrogate of no
// byte becomes U+FFFD).
QString text(std::string_view bytes);
std::string bytes(const QString& text);

QImage to_qimage(const Image& im);
Image from_qimage(const QImage& q);

}  // namespace draw::qt
