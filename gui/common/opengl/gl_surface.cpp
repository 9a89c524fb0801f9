#include "gl_surface_qt.h"

#include <QMouseEvent>
#include <QSurfaceFormat>

namespace glsurface {

namespace {
int button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
  }
}

int held_of(Qt::MouseButtons b) {
  if (b & Qt::LeftButton) return 1;
  if (b & Qt::MiddleButton) return 2;
  if (b & Qt::RightButton) return 3;
  return 0;
}
}  // namespace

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
  if (mouse_) mouse_(1, button_of(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
  if (mouse_) mouse_(2, button_of(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
  if (mouse_) mouse_(3, held_of(e->buttons()), e->position().toPoint().x(), e->position().toPoint().y());
}

bool save_picture(const QImage& picture, const std::string& file, int format) {
  static const char* const formats[] = {"BMP", "JPEG", "PNG"};
  if (format < 0 || format > 2 || picture.isNull()) return false;
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  const int dots_per_metre = static_cast<int>(600 / 0.0254 + 0.5);
  out.setDotsPerMeterX(dots_per_metre);
  out.setDotsPerMeterY(dots_per_metre);
  return out.save(QString::fromStdString(file), formats[format], 100);
}

}  // namespace glsurface
