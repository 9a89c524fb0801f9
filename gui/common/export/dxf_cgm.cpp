// The DXF (R12 ASCII) and clear-text CGM writers.  Both take what the
// vector device gives as polylines (curves flattened), filled polygons and
// texts, in a y-up frame of the picture's pixels.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/writers.h"

namespace hardcopy::detail {

namespace {

// Builds DXF and CGM files as text in memory, one writer class for each format. A caller runs
// begin first, since it sets the height and starts the output afresh, then path and text in
// drawing order, and finish last to close the sections and get the bytes. Incoming y values run
// downwards and are subtracted from the height wherever a point is written. Numbers go through
// num, which writes three decimals, turns values that would print as -0.000 into 0.000 and relies
// on the C numeric locale for the decimal point.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f", std::abs(v) < 5e-4 ? 0.0 : v);
  return buf;
}

// The nearest of the 255 DXF colours that are plain red, green, blue and
// their mixtures; black and white are colour 7 (drawn in the contrast of
// the viewer's background).
int aci(const QColor& c) {
  struct Entry { int index, r, g, b; };
  static const Entry table[] = {{1, 255, 0, 0},   {2, 255, 255, 0}, {3, 0, 255, 0},  {4, 0, 255, 255},
                                {5, 0, 0, 255},   {6, 255, 0, 255}, {7, 0, 0, 0},    {7, 255, 255, 255},
                                {8, 128, 128, 128}, {9, 192, 192, 192}};
  int best = 7;
  long dist = -1;
  for (const Entry& e : table) {
    // Squared distance in RGB; on a tie the earlier entry stays. For (200, 0, 0) red is at 3025
    // and grey 128 at 37952, so the result is 1.
    const long d = (c.red() - e.r) * (c.red() - e.r) + (c.green() - e.g) * (c.green() - e.g) +
                   (c.blue() - e.b) * (c.blue() - e.b);
    if (dist < 0 || d < dist) dist = d, best = e.index;
  }
  return best;
}

std::string clean_text(const QString& s) {
  std::string out;
  // DXF pairs each group code with the value on the next line, so a line break inside a text would
  // shift all pairs after it.
  for (char ch : windows_text(s)) out += (ch == '\n' || ch == '\r') ? ' ' : ch;
  return out;
}

class DxfWriter : public FormatWriter {
 public:
  void begin(int width, int height, const std::string&) override {
    h_ = height;
    // The code page named here has to agree with the bytes that clean_text puts into the TEXT
    // entities.
    out_ = "0\nSECTION\n2\nHEADER\n9\n$DWGCODEPAGE\n3\nANSI_1252\n9\n$EXTMIN\n10\n0.0\n20\n0.0\n9\n$EXTMAX\n10\n" + num(width) + "\n20\n" +
           num(height) + "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  }
  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool, const std::optional<QRectF>&) override {
    // One colour serves the whole path: the pen's when there is a pen, else the filling's, else
    // black.
    const QColor c = pen ? pen->color() : fill ? *fill : QColor(Qt::black);
    for (const QPolygonF& poly : p.toSubpathPolygons()) {
      if (poly.size() < 2) continue;
      // A filled path is written as its closed outline. Flag 70 closes the polyline, 66 announces
      // the vertices, and SEQEND has to end them.
      const bool closed = fill != nullptr || poly.isClosed();
      out_ += "0\nPOLYLINE\n8\n0\n62\n" + std::to_string(aci(c)) + "\n66\n1\n70\n" + (closed ? "1" : "0") + "\n";
      for (const QPointF& q : poly)
        out_ += "0\nVERTEX\n8\n0\n10\n" + num(q.x()) + "\n20\n" + num(h_ - q.y()) + "\n";
      out_ += "0\nSEQEND\n8\n0\n";
    }
  }
  void text(QPointF at, double dx, double dy, const QString& s, const QFont& f, const QColor& c,
            const std::optional<QRectF>&) override {
    // Qt reports a pixel size of -1 for a font set in points; the point size then stands in.
    const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    // The text height is 0.7 of the font size, so 20 gives 14.000. The direction (dx, dy) has y
    // downwards, so dy is negated: (0, -1) gives 90 degrees.
    out_ += "0\nTEXT\n8\n0\n62\n" + std::to_string(aci(c)) + "\n10\n" + num(at.x()) + "\n20\n" + num(h_ - at.y()) +
            "\n40\n" + num(0.7 * size) + "\n1\n" + clean_text(s) + "\n50\n" +
            num(std::atan2(-dy, dx) * 180.0 / 3.14159265358979) + "\n";
  }
  void image(const QRectF&, const QImage&, const std::optional<QRectF>&) override {}
  QByteArray finish() override {
    out_ += "0\nENDSEC\n0\nEOF\n";
    return QByteArray::fromStdString(out_);
  }

 private:
  int h_ = 0;
  std::string out_;
};

std::string cgm_quoted(const QString& s) {
  std::string out = "'";
  for (char ch : clean_text(s)) {
    // A quote inside a CGM string is written twice, otherwise it would end the string: O'Neil
    // becomes 'O''Neil'.
    if (ch == '\'') out += '\'';
    out += ch;
  }
  return out + "'";
}

class CgmWriter : public FormatWriter {
 public:
  void begin(int width, int height, const std::string& title) override {
    h_ = height;
    out_ = "BEGMF " + cgm_quoted(QString::fromStdString(title)) + ";\nMFVERSION 1;\nMFELEMLIST 'DRAWINGPLUS';\n"
           "VDCTYPE REAL;\nCOLRMODE DIRECT;\nBEGPIC 'picture';\nVDCEXT (0,0) (" + num(width) + "," + num(height) +
           ");\nBEGPICBODY;\n";
  }
  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool, const std::optional<QRectF>&) override {
    for (const QPolygonF& poly : p.toSubpathPolygons()) {
      if (poly.size() < 2) continue;
      // The filling goes out before the line, so that the outline lies on top. Each subpath
      // becomes a polygon of its own and sets its attributes again.
      if (fill) {
        out_ += "INTSTYLE SOLID;\nFILLCOLR " + rgb(*fill) + ";\nPOLYGON" + points(poly) + ";\n";
      }
      if (pen && pen->style() != Qt::NoPen) {
        out_ += "LINECOLR " + rgb(pen->color()) + ";\nLINEWIDTH " + num(std::max(1.0, pen->widthF())) + ";\nLINE" +
                points(poly) + ";\n";
      }
    }
  }
  void text(QPointF at, double, double, const QString& s, const QFont& f, const QColor& c,
            const std::optional<QRectF>&) override {
    const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    out_ += "TEXTCOLR " + rgb(c) + ";\nCHARHEIGHT " + num(0.7 * size) + ";\nTEXT (" + num(at.x()) + "," +
            num(h_ - at.y()) + ") FINAL " + cgm_quoted(s) + ";\n";
  }
  void image(const QRectF&, const QImage&, const std::optional<QRectF>&) override {}
  QByteArray finish() override {
    out_ += "ENDPIC;\nENDMF;\n";
    return QByteArray::fromStdString(out_);
  }

 private:
  // Three plain components fit the COLRMODE DIRECT that begin declares.
  std::string rgb(const QColor& c) const {
    return std::to_string(c.red()) + " " + std::to_string(c.green()) + " " + std::to_string(c.blue());
  }
  std::string points(const QPolygonF& poly) const {
    std::string s;
    // With a height of 600, a point at y = 150 is written as 450.000.
    for (const QPointF& q : poly) s += " (" + num(q.x()) + "," + num(h_ - q.y()) + ")";
    return s;
  }
  int h_ = 0;
  std::string out_;
};

}  // namespace

std::unique_ptr<FormatWriter> make_dxf() { return std::make_unique<DxfWriter>(); }
std::unique_ptr<FormatWriter> make_cgm() { return std::make_unique<CgmWriter>(); }

}  // namespace hardcopy::detail
