/*
 * Builds the widget that OpenGL draws into, or a plain one where the platform has no OpenGL, and
 * keeps one selected area for the whole program. Both kinds carry the property kit_opengl, by
 * which WglSelect recognises a field. WglSelect and WglSelectWindow set g_current; the swap, size
 * and picture calls act on it, so a selection must come first.
 */
#include "kit_opengl.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPointer>

#include "gl_surface_qt.h"
#include "kit_core.h"
#include "kit_internal.h"

namespace kit::detail {

namespace {
// Whether the platform draws with OpenGL (the offscreen platform of the
// tests does not, and a window holding an OpenGL widget fails there).
bool opengl_available() {
  // -1 means not yet tested; the probe context is created at most once and its answer kept for
  // later calls.
  static int available = -1;
  if (available < 0) {
    QOpenGLContext probe;
    available = QGuiApplication::platformName() != QLatin1String("offscreen") && probe.create() ? 1 : 0;
  }
  return available == 1;
}
}  // namespace

QWidget* make_opengl_field(int dialog, QWidget* parent) {
  if (!opengl_available()) {
    // An empty area in its place: nothing is drawn, no picture is made.
    auto* w = new QWidget(parent);
    w->setProperty("kit_opengl", true);
    w->setMinimumSize(64, 64);
    return w;
  }
  auto* s = new glsurface::Surface(parent);
  s->setProperty("kit_opengl", true);
  s->setMinimumSize(64, 64);
  s->set_mouse([dialog](int kind, const QMouseEvent* e) {
    // A move event has no button of its own, so kind 3 reports the buttons held; the other kinds
    // report the button that changed.
    if (kind == 3)
      post(MouseMove, mouse_message(dialog, held_code(e->buttons()), e));
    else
      post(kind == 1 ? MouseButDown : MouseButUp, mouse_message(dialog, button_code(e->button()), e));
  });
  return s;
}

}  // namespace kit::detail

namespace kit {

namespace {
// Becomes null by itself when the widget is destroyed, so later calls see no selection.
QPointer<QWidget> g_current;  // the selected field

glsurface::Surface* surface() { return dynamic_cast<glsurface::Surface*>(g_current.data()); }
}  // namespace

bool WglSelect(int dialog, int field, std::function<void()> paint) {
  QWidget* w = detail::dialog_field_widget(dialog, field);
  // A refused field leaves the earlier selection in place.
  if (!w || !w->property("kit_opengl").toBool()) return false;
  g_current = w;
  if (glsurface::Surface* s = surface()) s->set_paint(std::move(paint));
  return true;
}

bool WglSelectWindow(int handle, std::function<void()> paint) {
  detail::KitWindow* w = detail::window(handle);
  if (!w) return false;
  QWidget* area = detail::make_opengl_field(handle, w);
  w->set_content(area);
  g_current = area;
  if (glsurface::Surface* s = surface()) s->set_paint(std::move(paint));
  return true;
}

void WglSwapBuffers() {
  if (glsurface::Surface* s = surface()) s->repaint();
}

int WglWidth() { return g_current ? g_current->width() : 0; }
int WglHeight() { return g_current ? g_current->height() : 0; }
double WglPixelRatio() { return g_current ? g_current->devicePixelRatioF() : 1.0; }

bool WglSavePicture(std::string_view file, int format, std::string* why) {
  if (why) why->clear();
  glsurface::Surface* s = surface();
  if (!s) return false;
  return glsurface::save_picture(s->picture(), std::string(file), format, why);
}

std::vector<unsigned char> WglReadPicture(int& width, int& height) {
  width = height = 0;
  glsurface::Surface* s = surface();
  if (!s) return {};
  QImage p = s->picture().convertToFormat(QImage::Format_RGBA8888);
  width = p.width();
  height = p.height();
  std::vector<unsigned char> out;
  for (int y = 0; y < p.height(); ++y) {
    const uchar* row = p.constScanLine(y);
    // Four bytes a pixel: a 3 x 2 picture gives 24 bytes, without any row padding.
    out.insert(out.end(), row, row + 4 * p.width());
  }
  return out;
}

}  // namespace kit
