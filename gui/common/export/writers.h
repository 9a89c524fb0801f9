// The vector writers of the hard copy: each turns what the vector device
// receives into one file format, written into a byte string.
#pragma once

#include <QByteArray>
#include <memory>
#include <string>

#include "export/vector_device.h"

namespace hardcopy::detail {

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
// SVG 1.1, one user unit per device pixel.
std::unique_ptr<FormatWriter> make_svg();
// DXF R12 in ASCII (polylines and texts, y up, one unit per pixel) and a
// clear-text CGM (lines, filled polygons and texts in direct colour).
std::unique_ptr<FormatWriter> make_dxf();
std::unique_ptr<FormatWriter> make_cgm();

}  // namespace hardcopy::detail
