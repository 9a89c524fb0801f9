// The PostScript writer.

#include <QFontInfo>
#include <cmath>
#include <cstdio>
#include <set>

#include "export/writers.h"

namespace hardcopy::detail {

namespace {

constexpr double A4Short = 595;  // points
constexpr double A4Long = 842;
constexpr double Margin = 36;

std::string n(double v) {
  if (std::abs(v) < 5e-5) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string ps_string(const QString& s) {
  std::string out = "(";
  for (QChar qc : s) {
    unsigned u = qc.unicode();
    if (u > 255) u = '?';
    if (u == '(' || u == ')' || u == '\\') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u < 32 || u > 126) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    } else {
      out += static_cast<char>(u);
    }
  }
  return out + ")";
}

std::string ps_font(const QFont& f) {
  std::string fam = QFontInfo(f).family().toStdString();
  QFont::StyleHint hint = f.styleHint();
  std::string base;
  if (f.family().contains(QLatin1String("Courier")) || hint == QFont::TypeWriter ||
      fam.find("Mono") != std::string::npos)
    base = "Courier";
  else if (f.family().contains(QLatin1String("Times")) || hint == QFont::Serif)
    base = "Times";
  else if (f.family().contains(QLatin1String("Symbol")))
    return "/Symbol";
  else
    base = "Helvetica";
  bool b = f.bold(), i = f.italic();
  if (base == "Times") {
    if (b && i) return "/Times-BoldItalic";
    if (b) return "/Times-Bold";
    if (i) return "/Times-Italic";
    return "/Times-Roman";
  }
  std::string slant = base == "Courier" ? "Oblique" : "Oblique";
  if (b && i) return "/" + base + "-Bold" + slant;
  if (b) return "/" + base + "-Bold";
  if (i) return "/" + base + "-" + slant;
  return "/" + base;
}

class PostScriptWriter : public FormatWriter {
 public:
  explicit PostScriptWriter(bool landscape) : landscape_(landscape) {}

  void begin(int width, int height, const std::string& title) override {
    double pw = landscape_ ? A4Long : A4Short;   // page extent along the picture's x
    double ph = landscape_ ? A4Short : A4Long;
    double s = std::min((pw - 2 * Margin) / width, (ph - 2 * Margin) / height);
    double ox = (pw - s * width) / 2;
    double oy = (ph - s * height) / 2;
    out_ += "%!PS-Adobe-3.0\n";
    out_ += "%%Creator: Ondrel Suite\n";
    if (!title.empty()) out_ += "%%Title: " + title + "\n";
    // The bounding box in the default (portrait) coordinates of the page.
    double bx1, by1, bx2, by2;
    if (landscape_) {
      bx1 = oy;
      by1 = ox;
      bx2 = oy + s * height;
      by2 = ox + s * width;
    } else {
      bx1 = ox;
      by1 = oy;
      bx2 = ox + s * width;
      by2 = oy + s * height;
    }
    out_ += "%%BoundingBox: " + std::to_string(static_cast<int>(std::floor(bx1))) + " " +
            std::to_string(static_cast<int>(std::floor(by1))) + " " +
            std::to_string(static_cast<int>(std::ceil(bx2))) + " " +
            std::to_string(static_cast<int>(std::ceil(by2))) + "\n";
    out_ += std::string("%%Orientation: ") + (landscape_ ? "Landscape" : "Portrait") + "\n";
    out_ += "%%DocumentMedia: A4 595 842 0 () ()\n";
    out_ += "%%Pages: 1\n%%EndComments\n";
    out_ += "%%BeginProlog\n";
    out_ += "/ReEncode { exch findfont dup length dict begin { 1 index /FID ne { def } "
            "{ pop pop } ifelse } forall /Encoding ISOLatin1Encoding def currentdict end "
            "definefont pop } bind def\n";
    out_ += "%%EndProlog\n";
    out_ += "%%Page: 1 1\n";
    out_ += "gsave\n";
    if (landscape_) out_ += "595 0 translate 90 rotate\n";
    // Device pixels, y downward from the top of the picture.
    out_ += n(ox) + " " + n(oy + s * height) + " translate " + n(s) + " " + n(-s) + " scale\n";
    out_ += "1 setlinejoin 0 setlinecap\n";
  }

  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool odd_even,
            const std::optional<QRectF>& clip) override {
    if (p.isEmpty()) return;
    begin_clip(clip);
    std::string d = path_ops(p);
    if (fill) {
      out_ += colour(*fill) + "newpath " + d + (odd_even ? "eofill\n" : "fill\n");
    }
    if (pen) {
      out_ += colour(pen->color()) + n(std::max(0.0, pen->widthF())) + " setlinewidth " +
              dash(*pen) + "newpath " + d + "stroke\n";
    }
    end_clip(clip);
  }

  void text(QPointF at, double dx, double dy, const QString& s, const QFont& f, const QColor& c,
            const std::optional<QRectF>& clip) override {
    if (s.isEmpty()) return;
    begin_clip(clip);
    std::string font = ps_font(f);
    std::string latin = font + "-Latin1";
    if (font != "/Symbol" && defined_.insert(latin).second)
      out_ += latin + " " + font + " ReEncode\n";
    double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    out_ += colour(c) + "gsave " + n(at.x()) + " " + n(at.y()) + " translate [" + n(dx) + " " +
            n(dy) + " " + n(-dy) + " " + n(dx) + " 0 0] concat 1 -1 scale " +
            (font == "/Symbol" ? font : latin) + " " + n(size) + " selectfont 0 0 moveto " +
            ps_string(s) + " show grestore\n";
    end_clip(clip);
  }

  void image(const QRectF& r, const QImage& src, const std::optional<QRectF>& clip) override {
    QImage im = src.convertToFormat(QImage::Format_RGB32);
    if (im.isNull()) return;
    begin_clip(clip);
    out_ += "gsave " + n(r.left()) + " " + n(r.top()) + " translate " + n(r.width()) + " " +
            n(r.height()) + " scale\n";
    out_ += "/row " + std::to_string(im.width() * 3) + " string def\n";
    out_ += std::to_string(im.width()) + " " + std::to_string(im.height()) + " 8 [" +
            std::to_string(im.width()) + " 0 0 " + std::to_string(im.height()) +
            " 0 0] { currentfile row readhexstring pop } false 3 colorimage\n";
    static const char* hex = "0123456789abcdef";
    for (int y = 0; y < im.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(im.constScanLine(y));
      int col = 0;
      for (int x = 0; x < im.width(); ++x) {
        for (int v : {qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) {
          out_ += hex[v >> 4];
          out_ += hex[v & 15];
        }
        if (++col == 24) {
          out_ += '\n';
          col = 0;
        }
      }
      out_ += '\n';
    }
    out_ += "grestore\n";
    end_clip(clip);
  }

  QByteArray finish() override {
    out_ += "grestore\nshowpage\n%%Trailer\n%%EOF\n";
    return QByteArray(out_.data(), static_cast<qsizetype>(out_.size()));
  }

 private:
  static std::string colour(const QColor& c) {
    return n(c.redF()) + " " + n(c.greenF()) + " " + n(c.blueF()) + " setrgbcolor ";
  }

  static std::string dash(const QPen& pen) {
    double w = std::max(1.0, pen.widthF());
    switch (pen.style()) {
      case Qt::DotLine: return "[" + n(w) + " " + n(2 * w) + "] 0 setdash ";
      case Qt::DashLine: return "[" + n(4 * w) + " " + n(2 * w) + "] 0 setdash ";
      case Qt::DashDotLine:
        return "[" + n(4 * w) + " " + n(2 * w) + " " + n(w) + " " + n(2 * w) + "] 0 setdash ";
      case Qt::DashDotDotLine:
        return "[" + n(4 * w) + " " + n(2 * w) + " " + n(w) + " " + n(2 * w) + " " + n(w) + " " +
               n(2 * w) + "] 0 setdash ";
      default: return "[] 0 setdash ";
    }
  }

  static std::string path_ops(const QPainterPath& p) {
    std::string d;
    for (int k = 0; k < p.elementCount(); ++k) {
      QPainterPath::Element e = p.elementAt(k);
      switch (e.type) {
        case QPainterPath::MoveToElement: d += n(e.x) + " " + n(e.y) + " moveto "; break;
        case QPainterPath::LineToElement: d += n(e.x) + " " + n(e.y) + " lineto "; break;
        case QPainterPath::CurveToElement: {
          QPainterPath::Element c2 = p.elementAt(k + 1), end = p.elementAt(k + 2);
          d += n(e.x) + " " + n(e.y) + " " + n(c2.x) + " " + n(c2.y) + " " + n(end.x) + " " +
               n(end.y) + " curveto ";
          k += 2;
          break;
        }
        default: break;
      }
      if (d.size() > 0 && (k % 8) == 7) d += '\n';
    }
    // A closed polygon ends where it started: close it for the joins.
    if (p.elementCount() > 2) {
      QPainterPath::Element a = p.elementAt(0), b = p.elementAt(p.elementCount() - 1);
      if (a.x == b.x && a.y == b.y) d += "closepath ";
    }
    return d;
  }

  void begin_clip(const std::optional<QRectF>& clip) {
    if (!clip) return;
    out_ += "gsave newpath " + n(clip->left()) + " " + n(clip->top()) + " " + n(clip->width()) +
            " " + n(clip->height()) + " rectclip\n";
  }
  void end_clip(const std::optional<QRectF>& clip) {
    if (clip) out_ += "grestore\n";
  }

  bool landscape_;
  std::string out_;
  std::set<std::string> defined_;
};

}  // namespace

std::unique_ptr<FormatWriter> make_postscript(bool landscape) {
  return std::make_unique<PostScriptWriter>(landscape);
}

}  // namespace hardcopy::detail
