// The enhanced-metafile writer: 32-bit records, little-endian, one logical
// unit per device pixel.

#include <QFontMetricsF>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "export/writers.h"

namespace hardcopy::detail {

namespace {

// Record types.
constexpr std::uint32_t EMR_HEADER = 1;
constexpr std::uint32_t EMR_EOF = 14;
constexpr std::uint32_t EMR_SETBKMODE = 18;
constexpr std::uint32_t EMR_SETPOLYFILLMODE = 19;
constexpr std::uint32_t EMR_SETTEXTALIGN = 22;
constexpr std::uint32_t EMR_SETTEXTCOLOR = 24;
constexpr std::uint32_t EMR_INTERSECTCLIPRECT = 30;
constexpr std::uint32_t EMR_SAVEDC = 33;
constexpr std::uint32_t EMR_RESTOREDC = 34;
constexpr std::uint32_t EMR_SELECTOBJECT = 37;
constexpr std::uint32_t EMR_CREATEPEN = 38;
constexpr std::uint32_t EMR_CREATEBRUSHINDIRECT = 39;
constexpr std::uint32_t EMR_DELETEOBJECT = 40;
constexpr std::uint32_t EMR_STRETCHDIBITS = 81;
constexpr std::uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr std::uint32_t EMR_EXTTEXTOUTW = 84;
constexpr std::uint32_t EMR_POLYGON16 = 86;
constexpr std::uint32_t EMR_POLYLINE16 = 87;

// The high bit marks a stock object, which is selected without being created. These values must
// never go to remove(), which would put them on the free list as if they were indices of this
// file.
constexpr std::uint32_t NULL_BRUSH = 0x80000005;
constexpr std::uint32_t NULL_PEN = 0x80000008;
constexpr std::uint32_t SYSTEM_FONT = 0x8000000D;

// A byte buffer that writes numbers low byte first by shifting, so the result does not depend on
// the byte order of the host.
class Bytes {
 public:
  void u32(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b_.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void u16(std::uint16_t v) {
    b_.push_back(static_cast<char>(v & 0xff));
    b_.push_back(static_cast<char>(v >> 8));
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u8(std::uint8_t v) { b_.push_back(static_cast<char>(v)); }
  void f32(float f) {
    std::uint32_t u;
    // Copies the bit pattern of the float: 1.0f becomes 0x3F800000.
    std::memcpy(&u, &f, 4);
    u32(u);
  }
  // Aligns the whole buffer, not the current record. The two agree because end() pads each record,
  // so the next one starts at a multiple of 4.
  void pad4() {
    while (b_.size() % 4) b_.push_back(0);
  }
  std::size_t size() const { return b_.size(); }
  void put_u32_at(std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b_[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
  }
  std::string& raw() { return b_; }

 private:
  std::string b_;
};

// Red goes in the lowest byte: (255, 128, 0) gives 0x000080FF, the reverse of the order in a QRgb.
std::uint32_t colorref(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Rounds first, then limits to the 16-bit range, so 40000 becomes 32767 instead of wrapping round
// to a negative coordinate.
std::int16_t clamp16(double v) {
  return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// One object makes one file: begin() first, then any drawing calls, then finish() once. Nothing
// clears the buffer or the counters between files.
class EmfWriter : public FormatWriter {
 public:
  void begin(int width, int height, const std::string&) override {
    w_ = width;
    h_ = height;
    // The header, completed in finish().
    start(EMR_HEADER);
    rect(0, 0, w_ - 1, h_ - 1);                      // bounds, device units
    // 2540 hundredths of a millimetre to the inch at 96 pixels per inch: a width of 960 pixels
    // gives a frame of 25400, and 254 in the millimetre field below.
    int fw = static_cast<int>(std::lround(w_ * 2540.0 / 96));
    int fh = static_cast<int>(std::lround(h_ * 2540.0 / 96));
    rect(0, 0, fw, fh);                              // frame, 0.01 mm
    b_.u32(0x464D4520);                              // " EMF"
    b_.u32(0x00010000);                              // version
    b_.u32(0);                                       // bytes: set at the end
    b_.u32(0);                                       // records: set at the end
    b_.u16(0);                                       // handles: set at the end
    b_.u16(0);
    b_.u32(0);                                       // no description
    b_.u32(0);
    b_.u32(0);                                       // palette entries
    b_.i32(w_);                                      // reference device, pixels
    b_.i32(h_);
    b_.i32(static_cast<int>(std::lround(w_ * 25.4 / 96)));  // and millimetres
    b_.i32(static_cast<int>(std::lround(h_ * 25.4 / 96)));
    end();
    // Both settings are made outside any saved state, so the restore in end_clip() leaves them in
    // force for the whole file.
    simple(EMR_SETBKMODE, 1);        // transparent text background
    simple(EMR_SETTEXTALIGN, 24);    // baseline, left
  }

  void path(const QPainterPath& p, const QPen* pen, const QColor* fill, bool odd_even,
            const std::optional<QRectF>& clip) override {
    // Leaves before begin_clip(), so that no save is written without its restore.
    if (p.isEmpty()) return;
    begin_clip(clip);
    const auto polys = p.toSubpathPolygons();
    if (fill) {
      std::uint32_t br = create_brush(*fill);
      select(br);
      // A polygon record also strokes its outline with the current pen; the null pen keeps the
      // fill from gaining a border.
      select(NULL_PEN);
      simple(EMR_SETPOLYFILLMODE, odd_even ? 1 : 2);  // alternate, winding
      for (const QPolygonF& poly : polys) points(EMR_POLYGON16, poly);
      // Puts a stock brush in place of the created one, so that the brush is no longer selected
      // when remove() deletes it.
      select(NULL_BRUSH);
      remove(br);
    }
    if (pen) {
      std::uint32_t pn = create_pen(*pen);
      select(pn);
      select(NULL_BRUSH);
      for (const QPolygonF& poly : polys) points(EMR_POLYLINE16, poly);
      select(NULL_PEN);
      remove(pn);
    }
    end_clip(clip);
  }

  void text(QPointF at, double dx, double dy, const QString& s, const QFont& f, const QColor& c,
            const std::optional<QRectF>& clip) override {
    if (s.isEmpty()) return;
    begin_clip(clip);
    // The font: height as the negative character height, escapement in
    // tenths of a degree anticlockwise.
    int esc = static_cast<int>(std::lround(std::atan2(-dy, dx) * 1800 / M_PI));
    std::uint32_t fh = next_handle();
    start(EMR_EXTCREATEFONTINDIRECTW);
    b_.u32(fh);
    int px = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(std::lround(f.pointSizeF()));
    b_.i32(-px);
    b_.i32(0);
    b_.i32(esc);
    b_.i32(esc);
    b_.i32(f.bold() ? 700 : 400);
    b_.u8(f.italic() ? 1 : 0);
    b_.u8(f.underline() ? 1 : 0);
    b_.u8(0);
    b_.u8(0);   // ANSI charset
    b_.u8(0);
    b_.u8(0);
    b_.u8(0);
    b_.u8(0);
    // At most 31 units of the name are kept, so the fixed field of 32 always ends in a zero;
    // shorter names are filled up with zeros.
    QString face = f.family().left(31);
    for (int k = 0; k < 32; ++k) b_.u16(k < face.size() ? face.at(k).unicode() : 0);
    end();
    select(fh);
    simple(EMR_SETTEXTCOLOR, colorref(c));
    // The string with the advance of each character.
    QFontMetricsF fm(f);
    // Counts UTF-16 units, not characters: a surrogate pair is two. The string and the advances
    // below both have one entry for each unit, as this count requires.
    const int nch = static_cast<int>(s.size());
    start(EMR_EXTTEXTOUTW);
    double tw = fm.horizontalAdvance(s);
    rect(static_cast<int>(at.x()), static_cast<int>(at.y() - fm.ascent()),
         static_cast<int>(at.x() + tw), static_cast<int>(at.y() + fm.descent()));
    b_.u32(1);          // compatible graphics mode
    b_.f32(1);
    b_.f32(1);
    b_.i32(static_cast<int>(std::lround(at.x())));
    b_.i32(static_cast<int>(std::lround(at.y())));
    b_.u32(static_cast<std::uint32_t>(nch));
    // The fixed part of the record takes 76 bytes, counted from its type field; adding or dropping
    // a field above the string changes this offset.
    const std::uint32_t off_string = 76;
    // The string is rounded up to 4 bytes: 3 units take 6 bytes, padded to 8, so the advances
    // start at 84. The pad4() after the string must match this.
    const std::uint32_t off_dx = off_string + static_cast<std::uint32_t>((2 * nch + 3) / 4 * 4);
    b_.u32(off_string);
    b_.u32(0);          // options
    // An empty rectangle, as the options ask for neither clipping nor an opaque background; its 16
    // bytes still count towards the offset of the string.
    rect(0, 0, -1, -1);
    b_.u32(off_dx);
    for (QChar ch : s) b_.u16(ch.unicode());
    b_.pad4();
    for (QChar ch : s) b_.i32(static_cast<int>(std::lround(fm.horizontalAdvance(ch))));
    end();
    select(SYSTEM_FONT);  // release the font from the context before deleting it
    remove(fh);
    end_clip(clip);
  }

  void image(const QRectF& r, const QImage& src, const std::optional<QRectF>& clip) override {
    // Gives four-byte pixels, which the QRgb cast below relies on. The bitmap written has three
    // bytes to a pixel, so alpha is not kept.
    QImage im = src.convertToFormat(QImage::Format_RGB32);
    if (im.isNull()) return;
    begin_clip(clip);
    const int iw = im.width(), ih = im.height();
    // Rows are padded to 4 bytes: 5 pixels take 15 bytes, stored as 16. The pad4() after each row
    // writes that padding.
    const std::uint32_t row = static_cast<std::uint32_t>((iw * 3 + 3) / 4 * 4);
    const std::uint32_t bits = row * static_cast<std::uint32_t>(ih);
    start(EMR_STRETCHDIBITS);
    QRect dr = r.toAlignedRect();
    rect(dr.left(), dr.top(), dr.right(), dr.bottom());
    b_.i32(dr.left());
    b_.i32(dr.top());
    b_.i32(0);
    b_.i32(0);
    b_.i32(iw);
    b_.i32(ih);
    // Offsets from the start of the record: 80 bytes of fields, then a header of 40, so the pixels
    // begin at 120.
    b_.u32(80);          // the bitmap header follows the record's fields
    b_.u32(40);
    b_.u32(120);
    b_.u32(bits);
    b_.u32(0);           // RGB colours
    b_.u32(0x00CC0020);  // source copy
    b_.i32(dr.width());
    b_.i32(dr.height());
    b_.u32(40);
    b_.i32(iw);
    b_.i32(ih);          // bottom-up rows
    b_.u16(1);
    b_.u16(24);
    b_.u32(0);
    b_.u32(bits);
    b_.i32(3780);
    b_.i32(3780);
    b_.u32(0);
    b_.u32(0);
    // A positive height in the bitmap header means that the bottom row comes first, so the image
    // is read from its last line up.
    for (int y = ih - 1; y >= 0; --y) {
      const auto* line = reinterpret_cast<const QRgb*>(im.constScanLine(y));
      for (int x = 0; x < iw; ++x) {
        b_.u8(static_cast<std::uint8_t>(qBlue(line[x])));
        b_.u8(static_cast<std::uint8_t>(qGreen(line[x])));
        b_.u8(static_cast<std::uint8_t>(qRed(line[x])));
      }
      b_.pad4();
    }
    end();
    end_clip(clip);
  }

  QByteArray finish() override {
    start(EMR_EOF);
    b_.u32(0);
    b_.u32(16);
    b_.u32(20);
    end();
    // Patched after the end record is closed, since both the file size and the record count
    // include it.
    b_.put_u32_at(48, static_cast<std::uint32_t>(b_.size()));
    b_.put_u32_at(52, records_);
    // Handles: the highest index used plus the reserved index 0.
    std::string& raw = b_.raw();
    std::uint16_t handles = static_cast<std::uint16_t>(max_handle_ + 1);
    raw[56] = static_cast<char>(handles & 0xff);
    raw[57] = static_cast<char>(handles >> 8);
    return QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
  }

 private:
  // Only one record can be open at a time, as rec_start_ holds a single position. Objects must
  // therefore be created and selected before the record that uses them is started.
  void start(std::uint32_t type) {
    rec_start_ = b_.size();
    b_.u32(type);
    b_.u32(0);
  }
  // The size covers type, size field, data and padding: a record from simple() is 12 bytes.
  void end() {
    b_.pad4();
    b_.put_u32_at(rec_start_ + 4, static_cast<std::uint32_t>(b_.size() - rec_start_));
    ++records_;
  }
  void simple(std::uint32_t type, std::uint32_t value) {
    start(type);
    b_.u32(value);
    end();
  }
  void rect(int l, int t, int r, int btm) {
    b_.i32(l);
    b_.i32(t);
    b_.i32(r);
    b_.i32(btm);
  }
  // Reuses the index freed last before raising the maximum. A path with fill and pen gives 1 to
  // the brush, gets it back from remove(), and gives 1 to the pen.
  std::uint32_t next_handle() {
    // Objects are deleted right after use: index 1 and 2 are enough, kept
    // apart so that a pen and a brush can both be selected.
    std::uint32_t h = free_.empty() ? ++max_handle_ : free_.back();
    if (!free_.empty()) free_.pop_back();
    return h;
  }
  std::uint32_t create_pen(const QPen& pen) {
    std::uint32_t h = next_handle();
    start(EMR_CREATEPEN);
    b_.u32(h);
    b_.u32(static_cast<std::uint32_t>(windows_pen_style(pen)));
    // A width that rounds to 0, such as 0.4, is written as 1.
    b_.i32(std::max(1, static_cast<int>(std::lround(pen.widthF()))));
    b_.i32(0);
    b_.u32(colorref(pen.color()));
    end();
    return h;
  }
  std::uint32_t create_brush(const QColor& c) {
    std::uint32_t h = next_handle();
    start(EMR_CREATEBRUSHINDIRECT);
    b_.u32(h);
    b_.u32(0);  // solid
    b_.u32(colorref(c));
    b_.u32(0);
    end();
    return h;
  }
  void select(std::uint32_t h) { simple(EMR_SELECTOBJECT, h); }
  // The index may be handed out again at once, so the object must be out of the context and not
  // used afterwards.
  void remove(std::uint32_t h) {
    simple(EMR_DELETEOBJECT, h);
    free_.push_back(h);
  }
  void points(std::uint32_t type, const QPolygonF& poly) {
    // Tested before start(), so that a subpath too short to draw leaves no half-written record.
    if (poly.size() < 2) return;
    start(type);
    QRect bb = poly.boundingRect().toAlignedRect();
    rect(bb.left(), bb.top(), bb.right(), bb.bottom());
    b_.u32(static_cast<std::uint32_t>(poly.size()));
    for (const QPointF& p : poly) {
      b_.i16(clamp16(p.x()));
      b_.i16(clamp16(p.y()));
    }
    end();
  }
  void begin_clip(const std::optional<QRectF>& clip) {
    if (!clip) return;
    start(EMR_SAVEDC);
    end();
    start(EMR_INTERSECTCLIPRECT);
    QRect r = clip->toAlignedRect();
    // QRect::right() and bottom() are the last pixel inside, while the clip record takes edges
    // that lie outside: x from 10 with width 30 gives right() 39, written as 40.
    rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    end();
  }
  void end_clip(const std::optional<QRectF>& clip) {
    if (!clip) return;
    start(EMR_RESTOREDC);
    // -1 restores the state saved last, the one from the matching begin_clip(); this also undoes
    // the text colour and fill mode set in between.
    b_.i32(-1);
    end();
  }

  Bytes b_;
  std::size_t rec_start_ = 0;
  std::uint32_t records_ = 0;
  // Only ever grows, so finish() can derive the size of the handle table from it even after the
  // objects are deleted.
  std::uint32_t max_handle_ = 0;
  std::vector<std::uint32_t> free_;
  int w_ = 0, h_ = 0;
};

}  // namespace

std::unique_ptr<FormatWriter> make_emf() { return std::make_unique<EmfWriter>(); }

}  // namespace hardcopy::detail
