// The extruded outline font of the OpenGL drawing: Qt gives the outlines of
// each character, GLU's tessellator fills them (holes by the non-zero rule).
#include <GL/glu.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cmath>
#include <string>

#include "kit_internal.h"
#include "kit_opengl.h"

namespace kit {

namespace {

using P3 = std::array<float, 3>;

P3 cross(const P3& a, const P3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

P3 minus(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Adds a triangle turned so that it runs counter-clockwise about `n`.
void add(OutlineGlyph& g, const P3& n, const P3& a, const P3& b, const P3& c) {
  P3 f = cross(minus(b, a), minus(c, a));
  if (f[0] * n[0] + f[1] * n[1] + f[2] * n[2] < 0.0f)
    g.triangles.push_back({n, {a, c, b}});
  else
    g.triangles.push_back({n, {a, b, c}});
}

// What the tessellator's callbacks fill: the front triangles.
struct Tess {
  std::vector<std::array<double, 3>> storage;  // combined vertices (stable)
  std::vector<const double*> pending;
  std::vector<std::array<P3, 3>> front;
  bool failed = false;
};

void GLAPIENTRY tess_begin(GLenum, void*) {}
void GLAPIENTRY tess_edge(GLboolean, void*) {}  // forces separate triangles
void GLAPIENTRY tess_end(void*) {}
void GLAPIENTRY tess_vertex(void* vertex, void* data) {
  auto* t = static_cast<Tess*>(data);
  if (!vertex) {
    t->failed = true;
    return;
  }
  t->pending.push_back(static_cast<const double*>(vertex));
  if (t->pending.size() == 3) {
    std::array<P3, 3> tri;
    for (int k = 0; k < 3; ++k)
      tri[k] = {static_cast<float>(t->pending[k][0]), static_cast<float>(t->pending[k][1]), 0.0f};
    t->front.push_back(tri);
    t->pending.clear();
  }
}
void GLAPIENTRY tess_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
  auto* t = static_cast<Tess*>(data);
  // the storage is reserved large enough not to move; beyond it the glyph fails
  if (t->storage.size() == t->storage.capacity()) {
    t->failed = true;
    *out = t->storage.empty() ? nullptr : t->storage.back().data();
    return;
  }
  t->storage.push_back({coords[0], coords[1], coords[2]});
  *out = t->storage.back().data();
}
void GLAPIENTRY tess_error(GLenum, void* data) { static_cast<Tess*>(data)->failed = true; }

using Callback = void(GLAPIENTRY*)();

OutlineGlyph glyph(const QFont& font, double unit, int code, float depth) {
  OutlineGlyph g;
  const QString text(QChar(static_cast<char16_t>(code)));
  g.advance = static_cast<float>(QFontMetricsF(font).horizontalAdvance(text) / unit);
  QPainterPath path;
  path.addText(0, 0, font, text);
  // Qt's y runs downward: turn it up and scale the em to one unit
  std::vector<std::vector<std::array<double, 3>>> outlines;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    std::vector<std::array<double, 3>> o;
    for (const QPointF& p : poly) {
      std::array<double, 3> v{p.x() / unit, -p.y() / unit, 0.0};
      if (o.empty() || std::hypot(v[0] - o.back()[0], v[1] - o.back()[1]) > 1e-6) o.push_back(v);
    }
    while (o.size() > 1 && std::hypot(o[0][0] - o.back()[0], o[0][1] - o.back()[1]) <= 1e-6) o.pop_back();
    if (o.size() >= 3) outlines.push_back(std::move(o));
  }
  g.contours = static_cast<int>(outlines.size());
  if (outlines.empty()) return g;

  Tess t;
  t.storage.reserve(4096);
  GLUtesselator* tess = gluNewTess();
  if (!tess) return g;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(tess_begin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(tess_edge));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(tess_vertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(tess_end));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(tess_combine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(tess_error));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &t);
  for (auto& o : outlines) {
    gluTessBeginContour(tess);
    for (auto& v : o) gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (t.failed) return OutlineGlyph{{}, g.contours, g.advance};

  const P3 up{0, 0, 1}, down{0, 0, -1};
  for (const auto& f : t.front) {
    add(g, up, f[0], f[1], f[2]);
    add(g, down, {f[0][0], f[0][1], -depth}, {f[1][0], f[1][1], -depth}, {f[2][0], f[2][1], -depth});
  }
  // The sides: the outward normal of an edge points away from the filled
  // area, which lies to the left of the outlines when their areas add up
  // positive (counter-clockwise outer outlines), else to the right.
  double area = 0.0;
  for (auto& o : outlines)
    for (std::size_t i = 0; i < o.size(); ++i) {
      const auto& p = o[i];
      const auto& q = o[(i + 1) % o.size()];
      area += p[0] * q[1] - q[0] * p[1];
    }
  const float turn = area >= 0.0 ? 1.0f : -1.0f;
  for (auto& o : outlines)
    for (std::size_t i = 0; i < o.size(); ++i) {
      const auto& p = o[i];
      const auto& q = o[(i + 1) % o.size()];
      float dx = static_cast<float>(q[0] - p[0]), dy = static_cast<float>(q[1] - p[1]);
      float l = std::hypot(dx, dy);
      P3 n{turn * dy / l, -turn * dx / l, 0.0f};
      P3 p0{static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f}, q0{static_cast<float>(q[0]), static_cast<float>(q[1]), 0.0f};
      P3 p1{p0[0], p0[1], -depth}, q1{q0[0], q0[1], -depth};
      add(g, n, p0, q0, q1);
      add(g, n, p0, q1, p1);
    }
  return g;
}

}  // namespace

std::vector<OutlineGlyph> WglTextFont(int family, int style, float depth, std::string_view name) {
  detail::ensure_started();  // fonts need the application
  QFont font;
  if (!name.empty()) {
    font.setFamily(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  } else {
    font.setStyleHint(family == 102 ? QFont::SansSerif : family == 101 ? QFont::Monospace : QFont::Serif);
    font.setFamily(family == 102 ? "Sans Serif" : family == 101 ? "Monospace" : "Serif");
  }
  font.setBold((style & 1) != 0);
  font.setItalic((style & 2) != 0);
  constexpr int pixels = 256;  // outlines fine enough for a letter filling the view
  font.setPixelSize(pixels);
  std::vector<OutlineGlyph> glyphs;
  glyphs.reserve(GlLastChar - GlFirstChar + 1);
  for (int code = GlFirstChar; code <= GlLastChar; ++code) glyphs.push_back(glyph(font, pixels, code, depth));
  return glyphs;
}

}  // namespace kit
