// The paint engine behind VectorDevice.

#include "export/vector_device.h"

#include <QPainter>
#include <QTextItem>
#include <cmath>

namespace hardcopy::detail {

// Receives Qt's drawing calls and passes them to a sink as paths, texts and images in device
// pixels. It keeps no drawing state: pen, brush, transform and clip are read from the active
// painter at each call. Shapes go through one common routine, which maps them to the device,
// scales the pen and decides between a solid fill, hatching and a bare outline. Qt's base class
// breaks lines, rectangles and ellipses down into the path and polygon calls handled here.
class VectorEngine : public QPaintEngine {
 public:
  // Claiming all features keeps QPainter from emulating any of them, so shapes arrive
  // untransformed and the methods below must apply the painter's transform themselves.
  explicit VectorEngine(VectorSink& sink)
      : QPaintEngine(QPaintEngine::AllFeatures), sink_(sink) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState&) override {}

  void drawPath(const QPainterPath& path) override { paint(path, true); }

  void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override {
    // A single point gives no line, and with n = 0 reading pts[0] would be out of bounds.
    if (n < 2) return;
    QPainterPath path;
    path.moveTo(pts[0]);
    for (int k = 1; k < n; ++k) path.lineTo(pts[k]);
    // A polyline stays open and ignores the brush, even if the painter has one set.
    if (mode == PolylineMode) {
      paint(path, false);
      return;
    }
    // Closing adds the edge from the last point back to the first, so that the outline is stroked
    // all the way round.
    path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    paint(path, true);
  }

  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
  }

  void drawImage(const QRectF& r, const QImage& im, const QRectF& sr,
                 Qt::ImageConversionFlags) override {
    // The sink takes an upright rectangle, so the bounds of the mapped one are passed. The source
    // is widened to whole pixels: x from 0.5 to 10.5 copies columns 0 to 10.
    QRectF dr = painter()->transform().mapRect(r);
    QImage part = im.copy(sr.toAlignedRect());
    sink_.image(dr, part, clip_rect());
  }

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    QPainter* p = painter();
    const QTransform& t = p->transform();
    QPointF o = t.map(at);
    // Mapping a step of one unit along the baseline gives its direction and scale together. With a
    // scale of 2 and a quarter turn, e is (0, 2): len is 2, the direction is (0, 1) and a 12-pixel
    // font becomes 24. A transform that collapses the step to nothing falls back to (1, 0).
    QPointF e = t.map(at + QPointF(1, 0)) - o;
    double len = std::hypot(e.x(), e.y());
    double dx = len > 0 ? e.x() / len : 1, dy = len > 0 ? e.y() / len : 0;
    QFont f = item.font();
    // The size on the device: the transform's scale applies to it too.
    if (f.pixelSize() > 0 && len > 0)
      f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * len))));
    sink_.text(o, dx, dy, item.text(), f, p->pen().color(), clip_rect());
  }

 private:
  void paint(const QPainterPath& path, bool use_brush) {
    QPainter* p = painter();
    QPainterPath dp = p->transform().map(path);
    QPen pen = p->pen();
    QBrush br = use_brush ? p->brush() : QBrush(Qt::NoBrush);
    std::optional<QRectF> clip = clip_rect();
    const bool stroke = pen.style() != Qt::NoPen;
    // A solid fill and its outline go out in one call, leaving the sink to paint both. The
    // pointers refer to locals, so they are valid only during that call.
    if (br.style() == Qt::SolidPattern) {
      QColor c = br.color();
      QPen scaled = scaled_pen(pen);
      sink_.path(dp, stroke ? &scaled : nullptr, &c, path.fillRule() == Qt::OddEvenFill, clip);
      return;
    }
    // Hatching goes before the outline so that the outline ends up on top.
    if (br.style() != Qt::NoBrush) hatch(dp, br, clip);
    if (stroke) {
      QPen scaled = scaled_pen(pen);
      sink_.path(dp, &scaled, nullptr, false, clip);
    }
  }

  std::optional<QRectF> clip_rect() const {
    QPainter* p = painter();
    if (!p->hasClipping()) return std::nullopt;
    // clipPath comes in logical coordinates, so it is mapped like the shapes; the sink knows only
    // rectangles and gets its bounds.
    return p->transform().map(p->clipPath()).boundingRect();
  }

  QPen scaled_pen(QPen pen) const {
    // The root of the determinant is the mean scale of the two axes: 3 by 3 has determinant 9 and
    // turns a pen of width 2 into 6, and 4 by 1 gives a factor of 2. A width of 0 stays 0, so any
    // minimum is up to the sink.
    double s = std::sqrt(std::abs(painter()->transform().determinant()));
    if (s > 0 && s != 1) pen.setWidthF(std::max(0.0, pen.widthF()) * s);
    return pen;
  }

  // Hatching as lines across the figure's bounds, clipped to the figure.
  void hatch(const QPainterPath& shape, const QBrush& br, const std::optional<QRectF>& clip) {
    QRectF b = shape.boundingRect();
    // The shape is already in device pixels, so lines stay 8 pixels apart whatever the painter's
    // scale.
    double step = 8;
    QPainterPath lines;
    auto add = [&](double x1, double y1, double x2, double y2) {
      lines.moveTo(x1, y1);
      lines.lineTo(x2, y2);
    };
    // A 45-degree line shifts sideways by the full height on its way down, so the diagonals must
    // cover width plus height. For 40 by 20 the span is 60, and d runs from 0 to 56 in 8 lines.
    double span = b.width() + b.height();
    switch (br.style()) {
      case Qt::HorPattern:
        for (double y = b.top(); y <= b.bottom(); y += step) add(b.left(), y, b.right(), y);
        break;
      case Qt::VerPattern:
        for (double x = b.left(); x <= b.right(); x += step) add(x, b.top(), x, b.bottom());
        break;
      case Qt::FDiagPattern:
        for (double d = 0; d <= span; d += step) add(b.left() + d - b.height(), b.top(), b.left() + d, b.bottom());
        break;
      case Qt::DiagCrossPattern:
        for (double d = 0; d <= span; d += step) {
          add(b.left() + d - b.height(), b.top(), b.left() + d, b.bottom());
          add(b.left() + d, b.top(), b.left() + d - b.height(), b.bottom());
        }
        break;
      // Any style without a case of its own gets the rising diagonals.
      default:
        for (double d = 0; d <= span; d += step) add(b.left() + d, b.top(), b.left() + d - b.height(), b.bottom());
        break;
    }
    // Keep the parts inside the shape: stroke the lines into thin areas and
    // intersect them with the shape.
    QPainterPathStroker st;
    st.setWidth(1);
    QPainterPath inside = st.createStroke(lines).intersected(shape);
    QColor c = br.color();
    sink_.path(inside, nullptr, &c, false, clip);
  }

  // Held by reference, so the sink must outlive the engine and the device that owns it.
  VectorSink& sink_;
};

VectorDevice::VectorDevice(int width, int height, VectorSink& sink)
    : w_(width), h_(height), engine_(std::make_unique<VectorEngine>(sink)) {}

// Defined here because the header only declares VectorEngine, and unique_ptr needs the complete
// type to delete it.
VectorDevice::~VectorDevice() = default;

QPaintEngine* VectorDevice::paintEngine() const { return engine_.get(); }

// A fixed 96 dots per inch keeps font sizes independent of the screen; 960 pixels are reported as
// 254 mm.
int VectorDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return w_;
    case PdmHeight: return h_;
    case PdmWidthMM: return static_cast<int>(std::lround(w_ * 25.4 / 96));
    case PdmHeightMM: return static_cast<int>(std::lround(h_ * 25.4 / 96));
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    // Qt expects this value in fixed point, so the bare scale factor stands for a ratio of 1.
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
  }
}

}  // namespace hardcopy::detail
