// Painting of display-list operations with Qt: one renderer serves the
// immediate painting into window and bitmap rasters and the replay of whole
// lists into images and export devices.

#include "draw_render.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainterPath>
#include <QPolygonF>
#include <clocale>
#include <cmath>
#include <string>

namespace draw::detail {

namespace {

// Turns display-list operations into QPainter calls. State operations given to Renderer::apply
// only change the state `s`, while figures go on to paint, which draws them with the state as it
// stands, so the order of a list decides how each figure looks. World coordinates pass through a
// Mapping built anew for each figure; clip rectangles and pictures are instead fractions of the
// whole target, with y upwards. A nested picture is replayed by a second Renderer that has its own
// state but shares the painter. Fonts need a Qt application, so make_font first calls ensure_app.
void (*g_starter)() = nullptr;

Qt::PenStyle pen_style(int type) {
  switch (type) {
    case 1: return Qt::DotLine;
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle hatch(int angle) {
  switch (angle) {
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::HorPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::BDiagPattern;
  }
}

QString family_name(int family) {
  switch (family) {
    case 101: return QStringLiteral("Courier New");
    case 103: return QStringLiteral("Times New Roman");
    case 104: return QStringLiteral("Symbol");
    default: return QStringLiteral("Arial");
  }
}

QFont::StyleHint family_hint(int family) {
  switch (family) {
    case 101: return QFont::TypeWriter;
    case 103: return QFont::Serif;
    default: return QFont::SansSerif;
  }
}

}  // namespace

}  // namespace draw::detail

namespace draw::qt {

void set_app_starter(void (*starter)()) { detail::g_starter = starter; }

// The instance is checked again after the starter has run, because a starter may return without
// having made an application; the plain one is then made here.
void ensure_app() {
  if (QCoreApplication::instance()) return;
  if (detail::g_starter) {
    detail::g_starter();
    if (QCoreApplication::instance()) return;
  }
  // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
  // and not locals of this call.
  static int argc = 1;
  static char name[] = "brtl";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  // Reached only for the application made here. A starter that makes one returns above, so it has
  // to call this itself.
  restore_c_locale();
}

void restore_c_locale() {
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  // The text returned by setlocale may be overwritten by the next call, so it is copied before
  // LC_ALL is changed. LC_CTYPE has to be put back after that, since LC_ALL resets it as well.
  const std::string kept = ctype ? ctype : "C";
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_CTYPE, kept.c_str());
  QLocale::setDefault(QLocale::c());
}

}  // namespace draw::qt

namespace draw::detail {

// The area is given in fractions with y upwards, device pixels run downwards, so the upper edge
// area[3] gives the smaller ay_top. Area (0.1, 0.2, 0.9, 0.8) on 1000 x 500 pixels gives ax1 =
// 100, ax2 = 900, ay_top = 100 and ay_bot = 400.
Mapping::Mapping(const State& s, double w, double h) {
  ax1 = s.area[0] * w;
  ax2 = s.area[2] * w;
  ay_top = (1.0 - s.area[3]) * h;
  ay_bot = (1.0 - s.area[1]) * h;
  u0 = s.units[0];
  u1 = s.units[1];
  u2 = s.units[2];
  u3 = s.units[3];
}

// Both unit ranges must have a span other than zero, as they are divisors. With that area and
// units 0 to 10 both ways, (5, 2.5) maps to (500, 325). Points outside the units are not clamped;
// they land outside the area.
QPointF Mapping::map(double x, double y) const {
  return {ax1 + (x - u0) / (u2 - u0) * (ax2 - ax1),
          ay_bot - (y - u1) / (u3 - u1) * (ay_bot - ay_top)};
}

// The inverse of map: (500, 325) gives (5, 2.5) again. Here the divisor is the area's pixel size,
// so the area must not be empty.
void Mapping::unmap(double px, double py, double& x, double& y) const {
  x = u0 + (px - ax1) / (ax2 - ax1) * (u2 - u0);
  y = u1 + (ay_bot - py) / (ay_bot - ay_top) * (u3 - u1);
}

// Negative when the x units run from high to low, which is why the radii in paint take the
// absolute value.
double Mapping::sx() const { return (ax2 - ax1) / (u2 - u0); }

QFont make_font(const State& s, double area_w, double area_h, double* cell_w) {
  qt::ensure_app();
  QFont f(family_name(s.font_family));
  f.setStyleHint(family_hint(s.font_family));
  // The height is a fraction of the area: 0.04 of 300 pixels gives a 12 pixel font. The lower
  // limit of 1 matters because Qt refuses a pixel size of 0.
  double px = std::max(1.0, static_cast<double>(s.font_height) * area_h);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  // Style bits add up: 1 bold, 2 italic, 4 underlined, so 5 is bold and underlined. Bit 8 is not a
  // font property; paint_text handles it.
  f.setBold((s.font_style & 1) != 0);
  f.setItalic((s.font_style & 2) != 0);
  f.setUnderline((s.font_style & 4) != 0);
  double want = static_cast<double>(s.font_width) * area_w;
  QFontMetricsF fm(f);
  double avg = fm.averageCharWidth();
  // The average width must be measured before the stretch is set, as the stretch is relative to
  // the natural font. A wanted width of 9 pixels against an average of 6 gives 150 per cent. A
  // width of 0 keeps the natural proportions.
  if (want > 0 && avg > 0) {
    int stretch = static_cast<int>(std::lround(100.0 * want / avg));
    f.setStretch(std::clamp(stretch, 1, 4000));
  }
  if (cell_w) *cell_w = want;
  return f;
}

Renderer::Renderer(QPainter& p, double width, double height, double line_unit,
                   bool exchange_black_white)
    : p_(p), w_(width), h_(height), unit_(line_unit), exchange_(exchange_black_white) {}

QColor Renderer::col(Rgb c) const {
  int r = red_of(c), g = green_of(c), b = blue_of(c);
  if (exchange_ && ((r < 10 && g < 10 && b < 10) || (r > 245 && g > 245 && b > 245))) {
    r = 255 - r;
    g = 255 - g;
    b = 255 - b;
  }
  return QColor(r, g, b);
}

// An operation has to carry the values its kind reads from `v`: four for Area, Units and Clip,
// three for Font, two for Fill. A state operation returns from the switch; only figures reach
// paint.
void Renderer::apply(const Op& op) {
  const auto& v = op.v;
  switch (op.kind) {
    case OpKind::Area: std::copy(v.begin(), v.begin() + 4, s.area); return;
    case OpKind::Units: std::copy(v.begin(), v.begin() + 4, s.units); return;
    case OpKind::Colour: s.colour = op.i; return;
    case OpKind::Background: s.background = op.i; return;
    case OpKind::LineType: s.line_type = op.i; return;
    case OpKind::LineWidth: s.line_width = v[0]; return;
    case OpKind::Fill:
      s.fill = op.i;
      s.fill_density = static_cast<int>(v[0]);
      s.fill_angle = static_cast<int>(v[1]);
      return;
    case OpKind::Mode: s.mode = op.i; return;
    case OpKind::Font:
      s.font_family = op.i;
      s.font_style = static_cast<int>(v[0]);
      s.font_width = v[1];
      s.font_height = v[2];
      return;
    case OpKind::Justify: s.justify = op.i; return;
    case OpKind::TextAngle: s.text_angle = v[0]; return;
    case OpKind::Clip:
      // Only remembered here. begin_figure hands it to the painter before each figure, until
      // ClipOff.
      s.clip = true;
      std::copy(v.begin(), v.begin() + 4, s.clip_rect);
      return;
    case OpKind::ClipOff: s.clip = false; return;
    case OpKind::Note: return;
    default: break;
  }
  paint(op, nullptr);
}

QPen Renderer::pen() const {
  QPen pen(col(s.colour));
  // Widths below 1 count as 1, then scale with the device: 0.5 at a unit of 4 still gives 4
  // pixels.
  pen.setWidthF(std::max(1.0f, s.line_width) * unit_);
  pen.setStyle(pen_style(s.line_type));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush Renderer::brush() const {
  if (s.fill == FillSolid) return QBrush(col(s.colour));
  if (s.fill == FillHatched) return QBrush(col(s.colour), hatch(s.fill_angle));
  return Qt::NoBrush;
}

void Renderer::begin_figure() {
  // Every figure sets what it uses: no saving of the painter's state, which
  // costs more than the figure for small ones.
  p_.setRenderHint(QPainter::Antialiasing, false);
  // In XOR mode, painting the same figure a second time brings the old pixels back.
  p_.setCompositionMode(s.mode == ModeXor ? QPainter::RasterOp_SourceXorDestination
                                          : QPainter::CompositionMode_SourceOver);
  if (s.clip) {
    QRectF r(QPointF(s.clip_rect[0] * w_, (1 - s.clip_rect[3]) * h_),
             QPointF(s.clip_rect[2] * w_, (1 - s.clip_rect[1]) * h_));
    // Inside a nested picture the clip is cut down to the picture's bounds, so a list cannot widen
    // it beyond its rectangle.
    p_.setClipRect(bounds_ ? r.normalized().intersected(*bounds_) : r.normalized());
  } else if (bounds_) {
    p_.setClipRect(*bounds_);
  } else {
    // Needed because the painter still holds the clip of an earlier figure.
    p_.setClipping(false);
  }
}

void Renderer::end_figure() {}

void Renderer::paint(const Op& op, const QImage* raster) {
  const auto& v = op.v;
  Mapping m(s, w_, h_);
  begin_figure();
  switch (op.kind) {
    case OpKind::Clear: {
      // The corners of the units map to the corners of the area, so this fills the area and not
      // the whole target.
      QRectF r(m.map(s.units[0], s.units[3]), m.map(s.units[2], s.units[1]));
      p_.fillRect(r.normalized(), col(s.background));
      break;
    }
    case OpKind::Line:
      p_.setPen(pen());
      p_.drawLine(m.map(v[0], v[1]), m.map(v[2], v[3]));
      break;
    case OpKind::Polyline:
    case OpKind::Polygon: {
      QPolygonF poly;
      poly.reserve(static_cast<qsizetype>(v.size() / 2));
      // A single coordinate left over at the end is ignored.
      for (std::size_t k = 0; k + 1 < v.size(); k += 2) poly << m.map(v[k], v[k + 1]);
      if (op.kind == OpKind::Polyline) {
        p_.setPen(pen());
        p_.drawPolyline(poly);
      } else {
        fill_or_outline([&] { p_.drawPolygon(poly); });
      }
      break;
    }
    case OpKind::Rectangle: {
      QRectF r(m.map(v[0], v[1]), m.map(v[2], v[3]));
      fill_or_outline([&] { p_.drawRect(r.normalized()); });
      break;
    }
    case OpKind::Ellipse: {
      QPointF c = m.map(v[0], v[1]);
      double rx = std::abs(v[2] * m.sx());
      // The vertical radius comes from the horizontal one in pixels, not from the y units. At 80
      // pixels per x unit, v[2] = 2 and v[3] = 0.5 give radii of 160 and 80.
      double ry = rx * v[3];
      fill_or_outline([&] { p_.drawEllipse(c, rx, ry); });
      break;
    }
    case OpKind::Arc: {
      QPointF c = m.map(v[0], v[1]);
      double r = std::abs(v[2] * m.sx());
      QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
      p_.setPen(pen());
      // Qt counts arc angles in sixteenths of a degree, so 90 becomes 1440. The first value is the
      // start, the second the span.
      p_.drawArc(box, static_cast<int>(std::lround(v[3] * 16)),
                 static_cast<int>(std::lround(v[4] * 16)));
      break;
    }
    case OpKind::Marker:
      marker_pen(op.i);
      paint_marker(m.map(v[0], v[1]), op.i, char_height_px(m) / 2);
      break;
    case OpKind::Markers: {
      marker_pen(op.i);
      const double r = char_height_px(m) / 2;
      // stamp_markers returns false before it has painted anything, so the loop below never
      // doubles a marker.
      if (stamp_markers(v, op.i, r, m)) break;
      for (std::size_t k = 0; k + 1 < v.size(); k += 2) paint_marker(m.map(v[k], v[k + 1]), op.i, r);
      break;
    }
    case OpKind::Arrow: paint_arrow(m.map(v[0], v[1]), m.map(v[2], v[3]), op.i, m); break;
    case OpKind::Text: paint_text(m.map(v[0], v[1]), op.text, m); break;
    case OpKind::Image:
    case OpKind::Picture: {
      QRectF r(QPointF(v[0] * w_, (1 - v[3]) * h_), QPointF(v[2] * w_, (1 - v[1]) * h_));
      r = r.normalized();
      if (op.kind == OpKind::Image && op.image) {
        p_.drawImage(r, qt::to_qimage(*op.image));
      } else if (raster) {
        p_.drawImage(r, *raster);
      } else if (op.picture) {
        // The picture's own list, scaled into the rectangle and kept inside it.
        p_.save();
        p_.translate(r.topLeft());
        QRectF inside(0, 0, r.width(), r.height());
        // The bounds are in the outer coordinates and must follow the shift to the picture's
        // corner. With the corner at (100, 50), outer bounds starting at (0, 0) start at (-100,
        // -50) for the inner list.
        if (bounds_) inside = inside.intersected(bounds_->translated(-r.topLeft()));
        Renderer inner(p_, r.width(), r.height(), unit_, exchange_);
        inner.bounds_ = inside;
        for (const Op& o : op.picture->ops) inner.apply(o);
        p_.restore();
      }
      break;
    }
    default: break;
  }
  end_figure();
}

template <class F>
void Renderer::fill_or_outline(F&& f) {
  if (s.fill == FillSolid) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(brush());
    f();
    // The outline too, so that thin solid figures do not vanish.
    p_.setBrush(Qt::NoBrush);
    QPen pn(col(s.colour));
    pn.setWidthF(unit_);
    p_.setPen(pn);
    // A second pass in XOR mode would flip the edge pixels it shares with the filling back again.
    if (s.mode != ModeXor) f();
  } else if (s.fill == FillHatched) {
    p_.setPen(pen());
    p_.setBrush(brush());
    f();
  } else {
    p_.setPen(pen());
    p_.setBrush(Qt::NoBrush);
    f();
  }
}

double Renderer::char_height_px(const Mapping& m) const {
  return std::max(2.0, static_cast<double>(s.font_height) * std::abs(m.ay_bot - m.ay_top));
}

void Renderer::marker_pen(int symbol) {
  // Made without pen_style, so markers have solid lines even when the state's line type is dashed.
  QPen pn(col(s.colour));
  pn.setWidthF(std::max(1.0f, s.line_width) * unit_);
  p_.setPen(pn);
  p_.setBrush(Qt::NoBrush);
  bool solid = (symbol >= 14 && symbol <= 17) || (symbol >= 221 && symbol <= 224);
  if (solid) p_.setBrush(col(s.colour));
}

bool Renderer::stamp_markers(const std::vector<float>& v, int symbol, double r, const Mapping& m) {
  // Worth it for many markers, on a raster target without scaling,
  // antialiasing or a picture's bounds (a vector export keeps its figures).
  if (v.size() < 2 * 64 || symbol == 0 || bounds_) return false;
  QPaintDevice* d = p_.device();
  if (!d || (d->devType() != QInternal::Image && d->devType() != QInternal::Pixmap)) return false;
  const QTransform t = p_.transform();
  // Only shifts by whole pixels pass; with others the stamp would not fall on the pixel grid.
  if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())) return false;
  if (p_.testRenderHint(QPainter::Antialiasing) || !(r >= 0) || r > 256) return false;
  // The marker drawn once, centred on a pixel corner of its picture.
  const int half = static_cast<int>(std::ceil(r + std::max(1.0, p_.pen().widthF()))) + 2;
  QImage stamp(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  {
    QPainter sp(&stamp);
    sp.setRenderHint(QPainter::Antialiasing, false);
    sp.setPen(p_.pen());
    sp.setBrush(p_.brush());
    paint_marker(sp, QPointF(half, half), symbol, r);
  }
  for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
    const QPointF c = m.map(v[k], v[k + 1]);
    // Tested before the conversion to int, which has no usable result for infinite, NaN or huge
    // values.
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || std::fabs(c.x()) > 1e6 || std::fabs(c.y()) > 1e6) continue;
    // A point at (100.4, 50.6) rounds to (100, 51); with half = 9 the stamp's corner goes to (91,
    // 42).
    p_.drawImage(QPoint(static_cast<int>(std::lround(c.x())) - half, static_cast<int>(std::lround(c.y())) - half), stamp);
  }
  return true;
}

void Renderer::paint_marker(QPointF c, int symbol, double r) { paint_marker(p_, c, symbol, r); }

void Renderer::paint_marker(QPainter& p, QPointF c, int symbol, double r) {
  if (symbol == 0) return;
  int shape = symbol;
  // The filled symbols 14 to 17 share the outlines of 4 to 7; marker_pen has already chosen the
  // brush that fills them.
  if (symbol >= 14 && symbol <= 17) shape = symbol - 10;
  switch (symbol) {
    case 221: shape = 4; break;
    case 222: shape = 5; break;
    case 223: shape = 6; break;
    case 224: shape = 7; break;
    case 225: shape = 2; break;
    case 226: shape = 3; break;
    case 227: shape = 8; break;
    default: break;
  }
  auto plus = [&] {
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
  };
  auto cross = [&] {
    double d = r * 0.7071;
    p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
    p.drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
  };
  switch (shape) {
    case 1: p.drawPoint(c); break;
    case 2: plus(); break;
    case 3: cross(); break;
    case 4: p.drawEllipse(c, r, r); break;
    case 5: p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
    case 6: {
      QPolygonF t;
      t << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y() + r * 0.7)
        << QPointF(c.x() - r, c.y() + r * 0.7);
      p.drawPolygon(t);
      break;
    }
    case 7: {
      QPolygonF d;
      d << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y()) << QPointF(c.x(), c.y() + r)
        << QPointF(c.x() - r, c.y());
      p.drawPolygon(d);
      break;
    }
    case 8: plus(); cross(); break;
    default: plus(); break;
  }
}

void Renderer::paint_arrow(QPointF a, QPointF b, int type, const Mapping& m) {
  p_.setPen(pen());
  p_.drawLine(a, b);
  double len = std::hypot(b.x() - a.x(), b.y() - a.y());
  // The heads divide by the length, so an arrow without length ends here.
  if (len <= 0) return;
  double head = std::min(char_height_px(m), len);
  auto draw_head = [&](QPointF tip, QPointF from) {
    // (ux, uy) is the unit vector towards the tip, and the corners lie 0.4 of the head to either
    // side of the base. For a tip at (100, 0), a start at (0, 0) and a head of 10, they are (90,
    // 4) and (90, -4).
    double ux = (tip.x() - from.x()) / len;
    double uy = (tip.y() - from.y()) / len;
    QPointF base(tip.x() - ux * head, tip.y() - uy * head);
    QPointF l(base.x() - uy * head * 0.4, base.y() + ux * head * 0.4);
    QPointF r(base.x() + uy * head * 0.4, base.y() - ux * head * 0.4);
    QPen pn(col(s.colour));
    pn.setWidthF(std::max(1.0f, s.line_width) * unit_);
    p_.setPen(pn);
    if (type == 0) {
      p_.drawLine(tip, l);
      p_.drawLine(tip, r);
    } else {
      QPolygonF t;
      t << tip << l << r;
      p_.setBrush(col(s.colour));
      p_.drawPolygon(t);
    }
  };
  draw_head(b, a);
  if (type == 2) draw_head(a, b);
}

void Renderer::paint_text(QPointF at, const std::string& text, const Mapping& m) {
  QFont f = make_font(s, std::abs(m.ax2 - m.ax1), std::abs(m.ay_bot - m.ay_top), nullptr);
  p_.setFont(f);
  QFontMetricsF fm(f);
  QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  double tw = fm.horizontalAdvance(t);
  double dx = s.justify == JustCentre ? -tw / 2 : s.justify == JustRight ? -tw : 0;
  // Centres the line vertically on the point: with ascent 12 and descent 4 the baseline lies 4
  // pixels below it, and the text reaches from -8 to 8.
  double dy = (fm.ascent() - fm.descent()) / 2;
  const QTransform keep = p_.transform();
  p_.translate(at);
  // Rotating after the shift turns the text about its anchor point. Qt turns clockwise for
  // positive angles, hence the minus for anticlockwise ones.
  if (s.text_angle != 0) p_.rotate(-s.text_angle);
  if (s.font_style & 8) p_.fillRect(QRectF(dx, -fm.height() / 2, tw, fm.height()), col(s.background));
  p_.setPen(col(s.colour));
  p_.drawText(QPointF(dx, dy), t);
  p_.setTransform(keep);
}

}  // namespace draw::detail
