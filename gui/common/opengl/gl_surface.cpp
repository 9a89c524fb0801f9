#include "gl_surface_qt.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QSurfaceFormat>

#include "brtl_system.h"
#include "brtl_units.h"

namespace glsurface {

Surface::Surface(QWidget* parent) : QOpenGLWidget(parent) {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setDepthBufferSize(24);
  f.setAlphaBufferSize(8);
  setFormat(f);
  setMouseTracking(true);
}

QImage Surface::picture() { return grabFramebuffer(); }

void Surface::initializeGL() {}

void Surface::paintGL() {
  if (paint_) paint_();
}

void Surface::mousePressEvent(QMouseEvent* e) {
  if (mouse_) mouse_(1, e);
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
  if (mouse_) mouse_(2, e);
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
  if (mouse_) mouse_(3, e);
}

bool save_picture(const QImage& picture, const std::string& file, int format, std::string* why) {
  static const char* const formats[] = {"BMP", "JPEG", "PNG"};
  if (format < 0 || format > 2 || picture.isNull()) return false;
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  const int dots_per_metre = static_cast<int>(600 / 0.0254 + 0.5);
  out.setDotsPerMeterX(dots_per_metre);
  out.setDotsPerMeterY(dots_per_metre);
  // Encoded whole first, then written beside the file and put in its
  // place: a failed write (a full disk) leaves an earlier picture whole
  // and is the run's fault.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG at its best quality; PNG at Qt's default compression (a quality
  // of 100 would write it uncompressed, as large as the raw picture).
  if (!out.save(&buffer, formats[format], format == 2 ? -1 : 100)) return false;
  // `why`: the system's reason of a failed write ("No space left on device").
  std::string reason;
  if (brtl::sys::replace_file(brtl::sys::to_path(file), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                              brtl::sys::Written::Bytes, {}, &reason))
    return true;
  brtl::units::note_write_failure(file, reason);
  if (why) *why = reason;
  return false;
}

}  // namespace glsurface
