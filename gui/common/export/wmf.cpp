// The Windows-metafile writer: 16-bit records after a placeable header, one
// logical unit per device pixel at 96 units per inch.

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "export/writers.h"

namespace hardcopy::detail {

namespace {

// Collects metafile records as 16-bit words in memory and puts the two headers in front only at
// the end, because they hold the total size, the largest record and the object count. Pens,
// brushes and fonts are created, selected and deleted around each drawing, while a slot table here
// predicts the number a player will give each object. begin must run first and finish last, once,
// since it appends the closing record. Arguments are stored in the reverse of the usual call
// order, so y comes before x and height before width.
constexpr std::uint16_t META_EOF = 0x0000;
constexpr std::uint16_t META_SAVEDC = 0x001E;
constexpr std::uint16_t META_SETBKMODE = 0x0102;
constexpr std::uint16_t META_SETPOLYFILLMODE = 0x0106;
constexpr std::uint16_t META_RESTOREDC = 0x0127;
constexpr std::uint16_t META_SELECTOBJECT = 0x012D;
constexpr std::uint16_t META_DELETEOBJECT = 0x01F0;
constexpr std::uint16_t META_SETTEXTCOLOR = 0x0209;
constexpr std::uint16_t META_SETWINDOWORG = 0x020B;
constexpr std::uint16_t META_SETWINDOWEXT = 0x020C;
constexpr std::uint16_t META_CREATEPENINDIRECT = 0x02FA;
constexpr std::uint16_t META_CREATEFONTINDIRECT = 0x02FB;
constexpr std::uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr std::uint16_t META_POLYGON = 0x0324;
constexpr std::uint16_t META_POLYLINE = 0x0325;
constexpr std::uint16_t META_INTERSECTCLIPRECT = 0x0416;
constexpr std::uint16_t META_TEXTOUT = 0x0521;

// Rounds to a whole unit and saturates instead of wrapping: 40000 becomes 32767, where a bare cast
// would give a negative coordinate.
std::int16_t clamp16(double v) { return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

class WmfWriter : public FormatWriter {
 public:
  void begin(int width, int height, const std::string&) override {
    w_ = width;
    h_ = height;
    record(META_SETWINDOWORG, {0, 0});
    record(META_SETWINDOWEXT, {clamp16(h_), clamp16(w_)});
    // Mode 1 is TRANSPARENT: text and the gaps of dashed lines leave the ground behind them
    // visible.
    record(META_SETBKMODE, {1});
  }

  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool odd_even,
            const std::optional<QRectF>& clip) override {
    if (p.isEmpty()) return;
    begin_clip(clip);
    // The records written here know only straight segments, so Qt flattens the curves and returns
    // one polygon per subpath.
    const auto polys = p.toSubpathPolygons();
    if (fill) {
      const int brush = create({0, lo(colorref(*fill)), hi(colorref(*fill)), 0}, META_CREATEBRUSHINDIRECT);
      const int none = create({5, 0, 0}, META_CREATEPENINDIRECT);  // PS_NULL
      select(brush);
      select(none);
      // 1 is the alternate (odd-even) rule and 2 the winding rule.
      record(META_SETPOLYFILLMODE, {static_cast<std::int16_t>(odd_even ? 1 : 2)});
      for (const QPolygonF& poly : polys) points(META_POLYGON, poly);
      // Deleting at once frees both slots for the pen and hollow brush below and for the next
      // drawing, so the object table never needs more than two entries.
      remove(none);
      remove(brush);
    }
    if (pen) {
      const auto style = static_cast<std::int16_t>(windows_pen_style(*pen));
      const std::uint32_t c = colorref(pen->color());
      // The arguments are the style, the width as an x and y pair of which x counts, and the
      // colour as two words.
      const int pn = create({style, clamp16(std::max(1.0, pen->widthF())), 0, lo(c), hi(c)}, META_CREATEPENINDIRECT);
      const int hollow = create({1, 0, 0, 0}, META_CREATEBRUSHINDIRECT);  // BS_NULL
      select(pn);
      select(hollow);
      for (const QPolygonF& poly : polys) points(META_POLYLINE, poly);
      remove(hollow);
      remove(pn);
    }
    end_clip(clip);
  }

  void text(QPointF at, double dx, double dy, const QString& s, const QFont& f, const QColor& c,
            const std::optional<QRectF>& clip) override {
    if (s.isEmpty()) return;
    begin_clip(clip);
    // Angles are in tenths of a degree, anticlockwise, while dy grows downwards, hence the minus
    // sign. Text running up the page has (0, -1) and gives 900. The value serves both the line of
    // text and the single characters.
    const std::int16_t esc = clamp16(std::atan2(-dy, dx) * 1800 / M_PI);
    const int px = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(std::lround(f.pointSizeF()));
    // A negative height asks for the size of the characters themselves; a positive one would mean
    // the cell including its internal leading. Italic and underline share a word as its low and
    // high byte.
    std::vector<std::int16_t> font = {clamp16(-px), 0, esc, esc, static_cast<std::int16_t>(f.bold() ? 700 : 400),
                                      static_cast<std::int16_t>((f.italic() ? 1 : 0) | ((f.underline() ? 1 : 0) << 8)),
                                      0, 0, 0};
    // The face name has a fixed field of 32 bytes, and the cut at 31 characters leaves room for
    // its closing zero.
    const std::string face = windows_text(f.family().left(31));
    for (int k = 0; k < 32; k += 2) {
      const auto b0 = static_cast<unsigned char>(k < static_cast<int>(face.size()) ? face[k] : 0);
      const auto b1 = static_cast<unsigned char>(k + 1 < static_cast<int>(face.size()) ? face[k + 1] : 0);
      // Two characters go into one word, the first in the low byte, so "Ar" is stored as 0x7241.
      // Past the end of the name the field is filled with zeros.
      font.push_back(static_cast<std::int16_t>(b0 | (b1 << 8)));
    }
    const int fh = create(font, META_CREATEFONTINDIRECT);
    select(fh);
    const std::uint32_t cr = colorref(c);
    record(META_SETTEXTCOLOR, {lo(cr), hi(cr)});
    // TEXTOUT places the top of the characters at y.
    QFontMetricsF fm(f);
    const std::string bytes = windows_text(s);
    // The count is the number of bytes without padding: three bytes are stored as a count of 3 and
    // two words, the last with an empty high byte.
    std::vector<std::int16_t> args = {static_cast<std::int16_t>(bytes.size())};
    for (std::size_t k = 0; k < bytes.size(); k += 2) {
      const auto b0 = static_cast<unsigned char>(bytes[k]);
      const auto b1 = static_cast<unsigned char>(k + 1 < bytes.size() ? bytes[k + 1] : 0);
      args.push_back(static_cast<std::int16_t>(b0 | (b1 << 8)));
    }
    args.push_back(clamp16(at.y() - fm.ascent()));
    args.push_back(clamp16(at.x()));
    record(META_TEXTOUT, args);
    remove(fh);
    end_clip(clip);
  }

  // Pictures are left out of metafiles: the drawings written here are lines,
  // areas and texts.
  void image(const QRectF&, const QImage&, const std::optional<QRectF>&) override {}

  QByteArray finish() override {
    // The end record has to be added before the header is written, because the sizes below must
    // include it.
    record(META_EOF, {});
    std::string out;
    // Writing the low byte first by hand gives the file's little-endian order on any machine.
    auto u16 = [&](std::uint16_t v) {
      out.push_back(static_cast<char>(v & 0xff));
      out.push_back(static_cast<char>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(static_cast<std::uint16_t>(v & 0xffff));
      u16(static_cast<std::uint16_t>(v >> 16));
    };
    // Placeable header with its checksum (XOR of its first ten words).
    const std::uint16_t head[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(clamp16(w_)),
                                    static_cast<std::uint16_t>(clamp16(h_)), 96, 0, 0};
    std::uint16_t sum = 0;
    for (std::uint16_t v : head) {
      u16(v);
      sum ^= v;
    }
    u16(sum);
    u16(1);   // in memory
    u16(9);   // header words
    u16(0x0300);
    // Sizes are counted in words. The total covers this 9-word header and all records, but not the
    // placeable header in front.
    u32(static_cast<std::uint32_t>(9 + words_.size()));
    // The slot table never shrinks, so its size is the largest number of objects that existed at
    // the same time.
    u16(static_cast<std::uint16_t>(slots_.size()));
    u32(max_record_);
    u16(0);
    for (std::uint16_t v : words_) u16(v);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
  }

 private:
  // Packs a colour with red in the lowest byte: (255, 128, 0) becomes 0x000080FF, which lo and hi
  // split into 0x80FF and 0.
  static std::uint32_t colorref(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
  }
  static std::int16_t lo(std::uint32_t v) { return static_cast<std::int16_t>(v & 0xffff); }
  static std::int16_t hi(std::uint32_t v) { return static_cast<std::int16_t>(v >> 16); }

  void record(std::uint16_t function, const std::vector<std::int16_t>& args) {
    // A record's size includes its own three leading words, two for the size and one for the
    // function, so two arguments make 5.
    const auto size = static_cast<std::uint32_t>(3 + args.size());
    words_.push_back(static_cast<std::uint16_t>(size & 0xffff));
    words_.push_back(static_cast<std::uint16_t>(size >> 16));
    words_.push_back(function);
    for (std::int16_t a : args) words_.push_back(static_cast<std::uint16_t>(a));
    max_record_ = std::max(max_record_, size);
  }
  // An object takes the lowest free slot of the object table.
  int create(const std::vector<std::int16_t>& args, std::uint16_t function) {
    record(function, args);
    // A player numbers objects by the same rule when it meets the create record, so this table
    // must follow every create and delete, or later selections would pick the wrong object.
    auto it = std::find(slots_.begin(), slots_.end(), false);
    if (it == slots_.end()) {
      slots_.push_back(true);
      return static_cast<int>(slots_.size()) - 1;
    }
    *it = true;
    return static_cast<int>(it - slots_.begin());
  }
  void select(int slot) { record(META_SELECTOBJECT, {static_cast<std::int16_t>(slot)}); }
  void remove(int slot) {
    record(META_DELETEOBJECT, {static_cast<std::int16_t>(slot)});
    slots_[static_cast<std::size_t>(slot)] = false;
  }
  void points(std::uint16_t function, const QPolygonF& poly) {
    if (poly.size() < 2) return;
    // The limit keeps the count within a signed 16-bit word; points after the first 16000 are
    // dropped, in step with the loop below.
    std::vector<std::int16_t> args = {static_cast<std::int16_t>(std::min<qsizetype>(poly.size(), 16000))};
    for (qsizetype k = 0; k < poly.size() && k < 16000; ++k) {
      args.push_back(clamp16(poly[k].x()));
      args.push_back(clamp16(poly[k].y()));
    }
    record(function, args);
  }
  void begin_clip(const std::optional<QRectF>& clip) {
    if (!clip) return;
    record(META_SAVEDC, {});
    const QRect r = clip->toAlignedRect();
    // Right and bottom are exclusive in the record, while QRect's are the last pixel inside, hence
    // the + 1. A clip at (10, 10) of 100 by 50 gives 60, 110, 10, 10.
    record(META_INTERSECTCLIPRECT, {clamp16(r.bottom() + 1), clamp16(r.right() + 1), clamp16(r.top()), clamp16(r.left())});
  }
  void end_clip(const std::optional<QRectF>& clip) {
    // -1 restores the most recently saved state, the one begin_clip stored.
    if (clip) record(META_RESTOREDC, {-1});
  }

  std::vector<std::uint16_t> words_;
  std::vector<bool> slots_;
  // Starts at 3, the size of a record without arguments and so the smallest possible.
  std::uint32_t max_record_ = 3;
  int w_ = 0, h_ = 0;
};

}  // namespace

std::unique_ptr<FormatWriter> make_wmf() { return std::make_unique<WmfWriter>(); }

}  // namespace hardcopy::detail
