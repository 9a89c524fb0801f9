// A Qt paint device that hands what is painted on it to a vector writer as
// paths, texts and images in device pixels (origin top-left, y downward).
// The renderer of the display list paints on it as on any image, so every
// vector format replays the same list the same way.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

namespace hardcopy::detail {

// What a vector writer receives.  Clip is the rectangle (device pixels) the
// figure shows in, or none.
class VectorSink {
 public:
  virtual ~VectorSink() = default;
  // A path stroked with `pen` (when given) and filled with `fill` (when
  // given; odd-even when `odd_even`).
  virtual void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool odd_even,
                    const std::optional<QRectF>& clip) = 0;
  // A text whose baseline starts at `at`, running along (dx, dy) (a unit
  // vector in device pixels), with the font's pixel size.
  virtual void text(QPointF at, double dx, double dy, const QString& s, const QFont& f,
                    const QColor& c, const std::optional<QRectF>& clip) = 0;
  virtual void image(const QRectF& r, const QImage& im, const std::optional<QRectF>& clip) = 0;
};

class VectorEngine;

class VectorDevice : public QPaintDevice {
 public:
  VectorDevice(int width, int height, VectorSink& sink);
  ~VectorDevice() override;
  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  int w_, h_;
  std::unique_ptr<VectorEngine> engine_;
};

}  // namespace hardcopy::detail
