// Inside of the recorded drawing: the Qt renderer of display-list
// operations.  Only the sources of gui/common include this header.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <optional>

#include "draw_qt.h"

namespace draw::detail {

// World units of a state to device pixels of a target width x height.
struct Mapping {
  Mapping(const State& s, double w, double h);
  QPointF map(double x, double y) const;
  void unmap(double px, double py, double& x, double& y) const;
  double sx() const;  // pixels per x unit (signed)
  double ax1, ax2, ay_top, ay_bot;
  double u0, u1, u2, u3;
};

// The font of a state for an area of the given pixel size.
QFont make_font(const State& s, double area_w, double area_h, double* cell_w);

// Applies operations to a painter: state operations change `s`, figures
// are painted with it.
class Renderer {
 public:
  // With `exchange_black_white`, colours near black (every component below
  // 10) and near white (every component above 245) are drawn as 255 minus
  // each component.
  Renderer(QPainter& p, double width, double height, double line_unit,
           bool exchange_black_white = false);
  void apply(const Op& op);
  // Paints a figure with the state `s`; a Picture is painted from `raster`
  // when given, else from its list.
  void paint(const Op& op, const QImage* raster);
  State s;

 private:
  QColor col(Rgb c) const;
  QPen pen() const;
  QBrush brush() const;
  void begin_figure();
  void end_figure();
  template <class F>
  void fill_or_outline(F&& f);
  double char_height_px(const Mapping& m) const;
  // The pen and brush of a marker symbol, then one marker of radius r
  // pixels at c with them.
  void marker_pen(int symbol);
  void paint_marker(QPointF c, int symbol, double r);
  static void paint_marker(QPainter& p, QPointF c, int symbol, double r);
  // Many markers of one symbol on a raster target: the marker drawn once and
  // its picture put at each place, rounded to the nearest pixel corner (as
  // a plot keeps one marker a pixel); false where they are drawn one by one.
  bool stamp_markers(const std::vector<float>& v, int symbol, double r, const Mapping& m);
  void paint_arrow(QPointF a, QPointF b, int type, const Mapping& m);
  void paint_text(QPointF at, const std::string& text, const Mapping& m);
  QPainter& p_;
  double w_, h_, unit_;
  bool exchange_;
  std::optional<QRectF> bounds_;  // a nested picture's rectangle: figures stay inside
};

}  // namespace draw::detail
