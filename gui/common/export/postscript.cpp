// The PostScript writer.

#include <QFontInfo>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "export/writers.h"

namespace hardcopy::detail {

namespace {

// Builds a one-page PostScript document in which the picture is centred on A4 at the largest scale
// that fits inside the margins. begin has to run first, since it sets up the coordinate system
// that lets the later calls write device pixels unchanged, with y running down. Each drawing call
// appends its operators to one growing string, sets the colour, line or font state it needs and
// undoes the clip it opened. What later drawings do rely on is the set of fonts already
// re-encoded. finish closes the page and returns the bytes, and is meant to be called once.
constexpr double A4Short = 595;  // points
constexpr double A4Long = 842;
constexpr double Margin = 36;

// Formats a number with at most four decimals and no trailing zeros: 12.5 gives "12.5" and 100
// goes from "100.0000" through "100." to "100". The format always writes a point, so stripping
// zeros stops there and can't eat into the whole part.
std::string n(double v) {
  // Values that would round to zero leave here, or a tiny negative one would come out as "-0".
  if (std::abs(v) < 5e-5) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// One PostScript string of Latin-1 characters (the re-encoded fonts' codes).
std::string ps_string(std::u16string_view s) {
  std::string out = "(";
  for (char16_t u : s) {
    // Parentheses delimit a PostScript string and the backslash starts an escape, so all three
    // need a backslash of their own.
    if (u == '(' || u == ')' || u == '\\') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u < 32 || u > 126) {
      // The octal code always has three digits, so a digit that follows in the text can't be read
      // as part of it. For example, U+00E9 becomes \351.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(u & 0xFF));
      out += buf;
    } else {
      out += static_cast<char>(u);
    }
  }
  return out + ")";
}

// The letter of the Symbol font that draws a Greek character, or 0.
char symbol_letter(char16_t u) {
  // Alpha..Omega and alpha..omega in the order of the Unicode block; a blank
  // where the block has no letter (U+03A2) or the Symbol font none.
  static constexpr std::string_view upper = "ABGDEZHQIKLMNXOPR STUFCYW";
  static constexpr std::string_view lower = "abgdezhqiklmnxoprVstufcyw";
  // Both tables are indexed by the distance from the first letter. U+03A3 is 18 places after
  // U+0391 and gives 'S'; the blank at place 17 is turned into 0, so the caller goes on to the
  // glyph names.
  if (u >= 0x0391 && u <= 0x03A9) return upper[u - 0x0391] == ' ' ? 0 : upper[u - 0x0391];
  if (u >= 0x03B1 && u <= 0x03C9) return lower[u - 0x03B1];
  if (u == 0x03D1) return 'J';  // theta symbol
  if (u == 0x03D5) return 'j';  // phi symbol
  return 0;
}

// The standard glyph name of a character the Latin-1 encoding lacks (the
// upper half of the Windows-1252 page and a few signs of the plots), or null.
const char* glyph_name(char16_t u) {
  // Glyph names reach these characters without an encoding slot, which the 256 codes of the
  // re-encoded font don't offer them.
  static const std::pair<char16_t, const char*> names[] = {
      {0x20AC, "Euro"},         {0x201A, "quotesinglbase"}, {0x0192, "florin"},
      {0x201E, "quotedblbase"}, {0x2026, "ellipsis"},       {0x2020, "dagger"},
      {0x2021, "daggerdbl"},    {0x02C6, "circumflex"},     {0x2030, "perthousand"},
      {0x0160, "Scaron"},       {0x2039, "guilsinglleft"},  {0x0152, "OE"},
      {0x017D, "Zcaron"},       {0x2018, "quoteleft"},      {0x2019, "quoteright"},
      {0x201C, "quotedblleft"}, {0x201D, "quotedblright"},  {0x2022, "bullet"},
      {0x2013, "endash"},       {0x2014, "emdash"},         {0x02DC, "tilde"},
      {0x2122, "trademark"},    {0x0161, "scaron"},         {0x203A, "guilsinglright"},
      {0x0153, "oe"},           {0x017E, "zcaron"},         {0x0178, "Ydieresis"},
      {0x2212, "minus"},        {0x2032, "minute"},         {0x2033, "second"},
      {0x212B, "Aring"},        {0x2126, "Omega"}};
  for (const auto& [code, name] : names)
    if (code == u) return name;
  return nullptr;
}

// The PostScript that shows a text: Latin-1 runs in the re-encoded font,
// Greek letters in the Symbol font, other characters by their glyph names
// ("?" for one that has none).
std::string ps_show(const QString& text, const std::string& font, const std::string& size) {
  const std::u16string_view s(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<std::size_t>(text.size()));
  std::string out;
  std::u16string run;
  // The caller must already have selected `font` at `size`: this flag starts from that assumption,
  // and a font change is written only when it flips.
  bool in_symbol = font == "/Symbol";
  // Text collected so far belongs to the old font, so flush has to run before each call that may
  // change it.
  auto select = [&](bool symbol) {
    if (symbol == in_symbol) return;
    out += (symbol ? std::string("/Symbol") : font) + " " + size + " selectfont ";
    in_symbol = symbol;
  };
  auto flush = [&] {
    if (run.empty()) return;
    out += ps_string(run) + " show ";
    run.clear();
  };
  const bool base_symbol = font == "/Symbol";
  // As an example, "a", beta and an en dash in /Helvetica-Latin1 at size 12 give "(a) show /Symbol
  // 12 selectfont (b) show /Helvetica-Latin1 12 selectfont /endash glyphshow". Each show moves the
  // current point on by the width of its text, so the pieces follow one another without any
  // positioning.
  for (std::size_t k = 0; k < s.size(); ++k) {
    char16_t u = s[k];
    if (u <= 0xFF) {
      if (in_symbol != base_symbol) flush(), select(base_symbol);
      run += u;
      continue;
    }
    if (char letter = symbol_letter(u)) {
      if (!in_symbol) flush(), select(true);
      run += static_cast<char16_t>(letter);
      continue;
    }
    flush();
    select(base_symbol);
    const char* name = glyph_name(u);
    // A character outside the basic plane takes two UTF-16 units. Skipping the second one makes it
    // a single "?" instead of two.
    if (QChar::isHighSurrogate(u) && k + 1 < s.size()) ++k;
    out += name ? std::string("/") + name + " glyphshow " : std::string("(?) show ");
  }
  flush();
  return out;
}

// Maps a Qt font to one of the standard PostScript fonts, returned with its leading slash. The
// tests run in order, so a typewriter hint wins over a family named Times, and a serif hint wins
// over one named Symbol. Whatever matches nothing becomes Helvetica.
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
  // Times has its own naming: its slanted faces are called Italic and its plain face needs the
  // suffix Roman, while Courier and Helvetica use Oblique and no suffix.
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
    // The smaller of the two ratios fits both directions. A landscape picture of 770 by 400 gives
    // min(770/770, 523/400) = 1, hence ox = 36 and oy = 97.5. Width and height must be above zero
    // because they divide here.
    double s = std::min((pw - 2 * Margin) / width, (ph - 2 * Margin) / height);
    double ox = (pw - s * width) / 2;
    double oy = (ph - s * height) / 2;
    out_ += "%!PS-Adobe-3.0\n";
    out_ += "%%Creator: Ondrel Suite\n";
    if (!title.empty()) out_ += "%%Title: " + title + "\n";
    // The bounding box in the default (portrait) coordinates of the page.
    double bx1, by1, bx2, by2;
    // The landscape rotation takes (x, y) to (595 - y, x), so the axes swap. Because the picture
    // is centred, 595 minus its far edge equals oy again, and oy can serve as the left side. The
    // 770 by 400 example gives 97.5, 36, 497.5 and 806.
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
    // The comment takes whole numbers, so the box is rounded outwards to keep the edges of the
    // picture inside: 97 36 498 806 in the example.
    out_ += "%%BoundingBox: " + std::to_string(static_cast<int>(std::floor(bx1))) + " " +
            std::to_string(static_cast<int>(std::floor(by1))) + " " +
            std::to_string(static_cast<int>(std::ceil(bx2))) + " " +
            std::to_string(static_cast<int>(std::ceil(by2))) + "\n";
    out_ += std::string("%%Orientation: ") + (landscape_ ? "Landscape" : "Portrait") + "\n";
    out_ += "%%DocumentMedia: A4 595 842 0 () ()\n";
    out_ += "%%Pages: 1\n%%EndComments\n";
    out_ += "%%BeginProlog\n";
    // "/New /Base ReEncode": a copy of Base in ISO Latin-1, defined as New.
    out_ += "/ReEncode { findfont dup length dict begin { 1 index /FID ne { def } "
            "{ pop pop } ifelse } forall /Encoding ISOLatin1Encoding def currentdict end "
            "definefont pop } bind def\n";
    out_ += "%%EndProlog\n";
    out_ += "%%Page: 1 1\n";
    // This gsave stays open for the whole page and is closed by the first grestore in finish.
    out_ += "gsave\n";
    if (landscape_) out_ += "595 0 translate 90 rotate\n";
    // Device pixels, y downward from the top of the picture.
    out_ += n(ox) + " " + n(oy + s * height) + " translate " + n(s) + " " + n(-s) + " scale\n";
    // Round joins and butt caps hold for all strokes of the page, as the drawing calls don't
    // change them.
    out_ += "1 setlinejoin 0 setlinecap\n";
  }

  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool odd_even,
            const std::optional<QRectF>& clip) override {
    if (p.isEmpty()) return;
    begin_clip(clip);
    // The operators are kept in a string because fill and stroke each consume the current path, so
    // a figure with both has to build it twice. The fill comes first, leaving the outline on top.
    std::string d = path_ops(p);
    if (fill) {
      out_ += colour(*fill) + "newpath " + d + (odd_even ? "eofill\n" : "fill\n");
    }
    if (pen) {
      // Dashes are written for solid pens too, since the setting of an earlier stroke would
      // otherwise still apply. A width of 0 is let through and means the thinnest line the output
      // device can draw.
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
    // insert reports true only for a face not seen before, so each one is re-encoded once, ahead
    // of its first use. The definition outlasts the grestore of a clip, which restores graphics
    // state but not defined fonts. Symbol keeps its own encoding, on which the Greek letters
    // depend.
    if (font != "/Symbol" && defined_.insert(latin).second)
      out_ += latin + " " + font + " ReEncode\n";
    // pixelSize is -1 for a font that was set in points.
    double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    const std::string face = font == "/Symbol" ? font : latin;
    // The matrix turns the x axis to (dx, dy), so text running up the page has (0, -1). The page's
    // y axis points down, and "1 -1 scale" flips it back for the glyphs, which would otherwise
    // stand mirrored. The face selected here is the same one that ps_show is told about.
    out_ += colour(c) + "gsave " + n(at.x()) + " " + n(at.y()) + " translate [" + n(dx) + " " +
            n(dy) + " " + n(-dy) + " " + n(dx) + " 0 0] concat 1 -1 scale " +
            face + " " + n(size) + " selectfont 0 0 moveto " + ps_show(s, face, n(size)) +
            "grestore\n";
    end_clip(clip);
  }

  void image(const QRectF& r, const QImage& src, const std::optional<QRectF>& clip) override {
    // Format_RGB32 stores each pixel as one 32-bit QRgb, which the cast of the scan lines below
    // relies on.
    QImage im = src.convertToFormat(QImage::Format_RGB32);
    // Leaving before begin_clip keeps gsave and grestore paired.
    if (im.isNull()) return;
    begin_clip(clip);
    out_ += "gsave " + n(r.left()) + " " + n(r.top()) + " translate " + n(r.width()) + " " +
            n(r.height()) + " scale\n";
    out_ += "/row " + std::to_string(im.width() * 3) + " string def\n";
    // The scale above makes the target a unit square, and this matrix maps that square to the
    // image's columns and rows. It needs no flip because y already runs down, so row 0 lands at
    // the top. Each call of the procedure reads one scan line, three bytes per pixel, into `row`.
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
        // A break after 24 pixels keeps lines at 144 digits; readhexstring skips the line ends.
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
    // Dash lengths are multiples of the pen width, with at least 1 so that a zero-width pen still
    // gets visible gaps. A dashed pen of width 2 gives "[8 4] 0 setdash".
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
          // Qt stores a cubic curve as three successive elements: the first control point, the
          // second and the end point. They are read together here, and k moves past the two extra
          // ones.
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

  // Must be paired with end_clip for the same `clip`, as the gsave written here is undone there.
  // The rectangle is in device pixels, so it has to be written before a drawing moves the
  // coordinate system.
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
