#include "kit_opengl.h"

#include <QMouseEvent>
#include <QPointer>

#include "gl_surface_qt.h"
#include "kit_core.h"
#include "kit_internal.h"

namespace kit::detail {

QWidget* make_opengl_field(int dialog, QWidget* parent) {
  auto* s = new glsurface::Surface(parent);
  s->setMinimumSize(64, 64);
  s->set_mouse([dialog](int kind, int button, int x, int y) {
    WIN_MESSAGE m;
    m.win = dialog;
    m.value1 = button;
    m.x = x;
    m.y = y;
    post(kind == 1 ? MouseButDown : kind == 2 ? MouseButUp : MouseMove, m);
  });
  return s;
}

}  // namespace kit::detail

namespace kit {

namespace {
QPointer<glsurface::Surface> g_current;
}

bool WglSelect(int dialog, int field, std::function<void()> paint) {
  auto* s = dynamic_cast<glsurface::Surface*>(detail::dialog_field_widget(dialog, field));
  if (!s) return false;
  s->set_paint(std::move(paint));
  g_current = s;
  return true;
}

void WglSwapBuffers() {
  if (g_current) g_current->repaint();
}

int WglWidth() { return g_current ? g_current->width() : 0; }
int WglHeight() { return g_current ? g_current->height() : 0; }

bool WglSavePicture(std::string_view file, int format) {
  if (!g_current) return false;
  return glsurface::save_picture(g_current->picture(), std::string(file), format);
}

std::vector<unsigned char> WglReadPicture(int& width, int& height) {
  width = height = 0;
  if (!g_current) return {};
  QImage p = g_current->picture().convertToFormat(QImage::Format_RGBA8888);
  width = p.width();
  height = p.height();
  std::vector<unsigned char> out;
  for (int y = 0; y < p.height(); ++y) {
    const uchar* row = p.constScanLine(y);
    out.insert(out.end(), row, row + 4 * p.width());
  }
  return out;
}

}  // namespace kit
