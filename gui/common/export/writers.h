// The vector writers of the hard copy: each turns what the vector device
// receives into one file format, written into a byte string.
#pragma once

#include <QByteArray>
#include <memory>
#include <QString>
#include <string>

#include "brtl_codepage.h"
#include "export/vector_device.h"

namespace hardcopy::detail {

// The Windows pen style of a Qt pen (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot), shared by the metafile writers.
inline int windows_pen_style(const QPen& pen) {
  switch (pen.style()) {
    case Qt::DashLine: return 1;
    case Qt::DotLine: return 2;
    case Qt::DashDotLine: return 3;
    case Qt::DashDotDotLine: return 4;
    default: return 0;
  }
}

// The single-byte text of the Windows-1252 page that the metafile, DXF and
// CGM formats carry ("?" for a character the page lacks).
inline std::string windows_text(const QString& s) { return brtl::cp1252::from_utf8(s.toStdString()); }

class FormatWriter : public VectorSink {
 public:
  // Page set-up for a picture of width x height device pixels.
  virtual void begin(int width, int height, const std::string& title) = 0;
  virtual QByteArray finish() = 0;
};

// PostScript level 2, one page of A4, landscape or portrait; the picture
// fills the page inside margins of half an inch with its aspect kept.
std::unique_ptr<FormatWriter> make_postscript(bool landscape);
// Enhanced metafile, one logical unit per device pixel.
std::unique_ptr<FormatWriter> make_emf();
// Windows metafile (placeable), one logical unit per device pixel.
std::unique_ptr<FormatWriter> make_wmf();
// SVG 1.1, one user unit per device pixel.
std::unique_ptr<FormatWriter> make_svg();
// DXF R12 in ASCII (polylines and texts, y up, one unit per pixel) and a
// clear-text CGM (lines, filled polygons and texts in direct colour).
std::unique_ptr<FormatWriter> make_dxf();
std::unique_ptr<FormatWriter> make_cgm();

}  // namespace hardcopy::detail
