// The SVG writer.

#include <QBuffer>
#include <QFontInfo>
#include <cmath>
#include <cstdio>

#include "export/writers.h"

namespace hardcopy::detail {

namespace {

// Builds an SVG document whose user units are the picture's device pixels, so coordinates go out
// as they come in. Each drawing call appends one element to the body, wrapped in a group when it
// has a clip. The clip rectangles collect in a second string and are written by finish, after the
// drawings that refer to them, which SVG permits. begin has to come first and finish last, once,
// because they write the opening and closing tags. Numbers are shortened to three decimals, and
// values that round to zero become a plain "0".
std::string n(double v) {
  if (std::abs(v) < 5e-4) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The buffer holds exactly the hash sign, six digits and the closing zero; QColor's components lie
// between 0 and 255, so two digits are enough for each.
std::string hex(const QColor& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red(), c.green(), c.blue());
  return buf;
}

// Works on UTF-8 bytes, which is sound because bytes of a multi-byte character are all above 127
// and can't match the ASCII cases. The apostrophe needs no escape as the attributes written here
// use double quotes.
std::string escaped(const QString& s) {
  std::string out;
  for (char ch : s.toStdString()) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

class SvgWriter : public FormatWriter {
 public:
  void begin(int width, int height, const std::string& title) override {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
            std::to_string(width) + " " + std::to_string(height) + "\">\n";
    if (!title.empty()) out_ += "<title>" + escaped(QString::fromStdString(title)) + "</title>\n";
  }

  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool odd_even,
            const std::optional<QRectF>& clip) override {
    if (p.isEmpty()) return;
    std::string d;
    for (int k = 0; k < p.elementCount(); ++k) {
      QPainterPath::Element e = p.elementAt(k);
      switch (e.type) {
        case QPainterPath::MoveToElement: d += "M" + n(e.x) + " " + n(e.y); break;
        case QPainterPath::LineToElement: d += "L" + n(e.x) + " " + n(e.y); break;
        case QPainterPath::CurveToElement: {
          // The two elements after a CurveToElement hold the second control point and the end
          // point, so one "C" command uses up three elements.
          QPainterPath::Element c2 = p.elementAt(k + 1), end = p.elementAt(k + 2);
          d += "C" + n(e.x) + " " + n(e.y) + " " + n(c2.x) + " " + n(c2.y) + " " + n(end.x) + " " +
               n(end.y);
          k += 2;
          break;
        }
        default: break;
      }
    }
    std::string a = "<path d=\"" + d + "\"";
    // SVG fills a path with black when no fill is given, so an unfilled one has to say "none".
    a += fill ? " fill=\"" + hex(*fill) + "\"" : std::string(" fill=\"none\"");
    // SVG's default rule is nonzero winding; only the other rule needs the attribute.
    if (fill && odd_even) a += " fill-rule=\"evenodd\"";
    if (pen) {
      // Qt uses width 0 for its thinnest pen, but SVG draws nothing for a stroke of width 0, hence
      // the minimum of 1. The dash lengths below scale with the same width: 2 gives "8 4" for a
      // dashed line.
      double w = std::max(1.0, pen->widthF());
      a += " stroke=\"" + hex(pen->color()) + "\" stroke-width=\"" + n(w) + "\"";
      switch (pen->style()) {
        case Qt::DotLine: a += " stroke-dasharray=\"" + n(w) + " " + n(2 * w) + "\""; break;
        case Qt::DashLine: a += " stroke-dasharray=\"" + n(4 * w) + " " + n(2 * w) + "\""; break;
        case Qt::DashDotLine:
          a += " stroke-dasharray=\"" + n(4 * w) + " " + n(2 * w) + " " + n(w) + " " + n(2 * w) + "\"";
          break;
        case Qt::DashDotDotLine:
          a += " stroke-dasharray=\"" + n(4 * w) + " " + n(2 * w) + " " + n(w) + " " + n(2 * w) +
               " " + n(w) + " " + n(2 * w) + "\"";
          break;
        default: break;
      }
    }
    out_ += open_clip(clip) + a + "/>" + close_clip(clip) + "\n";
  }

  void text(QPointF at, double dx, double dy, const QString& s, const QFont& f, const QColor& c,
            const std::optional<QRectF>& clip) override {
    if (s.isEmpty()) return;
    // Both y axes run down, so the angle needs no change of sign: text going up the page has (dx,
    // dy) = (0, -1) and gives -90, which SVG turns anticlockwise.
    double angle = std::atan2(dy, dx) * 180 / M_PI;
    // One family, the one the text was placed with: a list of families is
    // taken whole as one unknown name by some renderers (Qt's among them),
    // which then draw another font and move right- and centre-justified texts.
    // That is the family Qt resolved the font to (the machine's stand-in
    // for the name asked for), without a foundry in brackets; the name
    // asked for only when none was resolved.
    QString resolved = QFontInfo(f).family();
    // Cuts "Name [Foundry]" to "Name". An index of 0 is left alone, since cutting there would
    // leave no name.
    if (const qsizetype br = resolved.indexOf(QLatin1String(" [")); br > 0) resolved.truncate(br);
    std::string fam = !resolved.isEmpty() ? escaped(resolved)
                      : f.family().contains(QLatin1String("Courier")) ? "Courier New"
                      : f.family().contains(QLatin1String("Times"))   ? "Times New Roman"
                                                                      : "Arial";
    // The layer narrows or widens a font to its character width (the
    // font's stretch): SVG has no stretch of its own, so a scale along the
    // text carries it.
    const double sx = f.stretch() > 0 && f.stretch() != 100 ? f.stretch() / 100.0 : 1.0;
    const bool turned = std::abs(angle) > 1e-6;
    // With a stretch, the position moves from x and y into the transform, because the scale would
    // multiply it too: x = 200 at a stretch of 80 would land at 160. For a text at (100, 50)
    // turned by -90 the transform reads "translate(100 50) rotate(-90) scale(0.8 1)". It works
    // from right to left, so the text is scaled along its own baseline before it is turned and
    // moved.
    std::string t = "<text x=\"" + (sx != 1.0 ? std::string("0") : n(at.x())) + "\" y=\"" +
                    (sx != 1.0 ? std::string("0") : n(at.y())) + "\" font-family=\"" + fam +
                    "\" font-size=\"" + n(f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF()) +
                    "\" fill=\"" + hex(c) + "\"";
    if (f.bold()) t += " font-weight=\"bold\"";
    if (f.italic()) t += " font-style=\"italic\"";
    if (f.underline()) t += " text-decoration=\"underline\"";
    if (sx != 1.0)
      t += " transform=\"translate(" + n(at.x()) + " " + n(at.y()) + ")" +
           (turned ? " rotate(" + n(angle) + ")" : std::string()) + " scale(" + n(sx) + " 1)\"";
    else if (turned)
      t += " transform=\"rotate(" + n(angle) + " " + n(at.x()) + " " + n(at.y()) + ")\"";
    // Without xml:space, leading spaces and runs of spaces would be collapsed and the text would
    // shift.
    t += " xml:space=\"preserve\">" + escaped(s) + "</text>";
    out_ += open_clip(clip) + t + close_clip(clip) + "\n";
  }

  void image(const QRectF& r, const QImage& im, const std::optional<QRectF>& clip) override {
    // The picture is encoded in memory and embedded as base64, so the SVG needs no second file.
    // The buffer writes straight into `png` and must be open before save.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    im.save(&buf, "PNG");
    // preserveAspectRatio="none" lets the picture fill `r` exactly even when its proportions
    // differ.
    out_ += open_clip(clip) + "<image x=\"" + n(r.left()) + "\" y=\"" + n(r.top()) +
            "\" width=\"" + n(r.width()) + "\" height=\"" + n(r.height()) +
            "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," +
            png.toBase64().toStdString() + "\"/>" + close_clip(clip) + "\n";
  }

  QByteArray finish() override {
    out_ += defs_.empty() ? "" : "<defs>\n" + defs_ + "</defs>\n";
    out_ += "</svg>\n";
    return QByteArray(out_.data(), static_cast<qsizetype>(out_.size()));
  }

 private:
  // Returns the opening tag of a clipped group, adding a definition when the rectangle differs
  // from the last one used. Only that last one is remembered: the sequence A, A, B, A defines c1
  // for the first two, then c2 and c3.
  std::string open_clip(const std::optional<QRectF>& clip) {
    if (!clip) return "";
    std::string key = n(clip->left()) + " " + n(clip->top()) + " " + n(clip->width()) + " " +
                      n(clip->height());
    // The comparison uses the formatted numbers, so rectangles that agree to three decimals share
    // a definition.
    if (key != last_clip_) {
      ++clips_;
      last_clip_ = key;
      defs_ += "<clipPath id=\"c" + std::to_string(clips_) + "\"><rect x=\"" + n(clip->left()) +
               "\" y=\"" + n(clip->top()) + "\" width=\"" + n(clip->width()) + "\" height=\"" +
               n(clip->height()) + "\"/></clipPath>\n";
    }
    // The clip sits on a surrounding group because a text's own transform would otherwise move and
    // turn the clip rectangle as well.
    return "<g clip-path=\"url(#c" + std::to_string(clips_) + ")\">";
  }
  static std::string close_clip(const std::optional<QRectF>& clip) { return clip ? "</g>" : ""; }

  std::string out_;
  std::string defs_;
  std::string last_clip_;
  int clips_ = 0;
};

}  // namespace

std::unique_ptr<FormatWriter> make_svg() { return std::make_unique<SvgWriter>(); }

}  // namespace hardcopy::detail
