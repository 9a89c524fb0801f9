// Hard copy: the list replayed into the writer of a device.

#include "brtl_codepage.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "export/hardcopy.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <functional>
#include <vector>

#include "draw_qt.h"
#include "export/writers.h"

namespace hardcopy {

namespace {

constexpr int NominalWidth = 1200;
constexpr int NominalHeight = 800;

struct Session {
  bool active = false;
  Device device = Device::PostScript;
  std::string file;
  Options options;
  draw::Target previous;
};

Session& session() {
  static Session s;
  return s;
}

// The picture size of a list under the options.
void picture_size(const draw::List& l, const Options& o, int& w, int& h) {
  w = o.width > 0 ? o.width : l.width > 0 ? l.width : NominalWidth;
  h = o.height > 0 ? o.height : l.height > 0 ? l.height : NominalHeight;
}

bool fail(std::string& message, const std::string& text) {
  message = text;
  return false;
}

// "Cannot write the file NAME: REASON", the reason in the system's words
// ("Permission denied", "No space left on device") where one is known.
std::string cannot_write(const std::string& file, const std::string& why) {
  return "Cannot write the file " + file + (why.empty() ? std::string() : ": " + why);
}

// A file that could not be written: told to the caller with `why` and kept
// as the run's write fault, so that a batch run ends with a status other
// than 0.
// `err`: the system's error of a failed open (0 when it gave none).
bool lost(std::string& message, const std::string& file, const std::string& why, bool opening = false, int err = 0) {
  if (opening)
    brtl::units::note_open_failure(file, err);
  else
    brtl::units::note_write_failure(file, why);
  return fail(message, cannot_write(file, why));
}

std::string system_reason(int err) { return err != 0 ? std::generic_category().message(err) : std::string(); }

// The reason replace_file gives, said after the file's name: its refusal of
// an output over an input of the run names the output again, which the
// message already does ("would replace the input file IN").
std::string replacement_reason(const std::string& file, const std::string& why) {
  const std::string named = "The output file " + file + " ";
  return why.starts_with(named) ? why.substr(named.size()) : why;
}

// Writes a file through `fill`.  A regular file (or none) is written beside
// the target and renamed over it, so that a failed write leaves any earlier
// file as it was; a link is followed and the file it leads to replaced.  A
// character device or a FIFO is written into as it stands, never renamed
// over; a folder, a block device or a socket is refused.
bool save_with(const std::string& file, std::string& message, const std::function<bool(QIODevice&)>& fill) {
  namespace sys = brtl::sys;
  const std::filesystem::path path(file);
  switch (sys::output_kind(path)) {
    case sys::OutputKind::Refused: {
      // What stands there, or why the name cannot be looked up ("Not a
      // directory" for a name under a file).
      struct stat st {};
      const int err = ::stat(path.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
      return lost(message, file, system_reason(err), true, err);
    }
    case sys::OutputKind::Direct: {
      // Opened by the name's own bytes (Qt would open the name made UTF-8);
      // a device or FIFO is written into as it stands by design.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) {
        const int err = errno;
        return lost(message, file, system_reason(err), true, err);
      }
      QFile f;
      if (!f.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const std::string why = f.errorString().toStdString();
        ::close(fd);
        return lost(message, file, why, true);
      }
      bool ok = fill(f) && f.error() == QFileDevice::NoError;  // a writer may not say it
      // The first failed write keeps its reason (the system's words).
      std::string why = f.error() != QFileDevice::NoError ? f.errorString().toStdString() : std::string();
      f.close();
      if (why.empty() && f.error() != QFileDevice::NoError) why = f.errorString().toStdString();
      ok = ok && f.error() == QFileDevice::NoError;
      if (!ok) return lost(message, file, why);
      return true;
    }
    default: {
      // Made whole in memory, then written beside the file and put in its
      // place by the suite's replacement, which sees every short write (a
      // full disk gave Qt's saved file a cut picture in the old one's place).
      const std::filesystem::path real = sys::replacement_target(path);
      const std::filesystem::path folder = real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
      if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int err = errno;
        return lost(message, file, system_reason(err), true, err);
      }
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!fill(buffer)) return lost(message, file, {});
      buffer.close();
      std::string why;
      if (!sys::replace_file(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             sys::Written::Bytes, {}, &why))
        return lost(message, file, replacement_reason(file, why));
      return true;
    }
  }
}

bool save_bytes(const std::string& file, const QByteArray& bytes, std::string& message) {
  return save_with(file, message, [&](QIODevice& d) { return d.write(bytes) == bytes.size(); });
}

// Replays the list into a page rectangle with its aspect kept, centred.
void paint_on_page(const draw::List& l, const Options& o, QPainter& p, const QRectF& page) {
  int w, h;
  picture_size(l, o, w, h);
  double s = std::min(page.width() / w, page.height() / h);
  double dw = s * w, dh = s * h;
  p.save();
  p.translate(page.left() + (page.width() - dw) / 2, page.top() + (page.height() - dh) / 2);
  p.setClipRect(QRectF(0, 0, dw, dh));
  draw::qt::replay(l, p, static_cast<int>(std::lround(dw)), static_cast<int>(std::lround(dh)),
                   static_cast<float>(std::max(1.0, s)), o.exchange_black_white);
  p.restore();
}

bool write_vector(const draw::List& l, Device device, const std::string& file,
                  const Options& o, std::string& message) {
  int w, h;
  picture_size(l, o, w, h);
  std::unique_ptr<detail::FormatWriter> writer;
  switch (device) {
    case Device::PostScript: writer = detail::make_postscript(o.landscape); break;
    case Device::Emf: writer = detail::make_emf(); break;
    case Device::Dxf: writer = detail::make_dxf(); break;
    case Device::Cgm: writer = detail::make_cgm(); break;
    case Device::Wmf: writer = detail::make_wmf(); break;
    default: writer = detail::make_svg(); break;
  }
  writer->begin(w, h, o.title);
  {
    detail::VectorDevice dev(w, h, *writer);
    QPainter p(&dev);
    draw::qt::replay(l, p, w, h, 1, o.exchange_black_white);
  }
  return save_bytes(file, writer->finish(), message);
}

// A 24-bit PCX picture (version 5, three planes of run-length coded
// lines): a run of up to 63 equal bytes is a count byte 0xC0 + n before the
// byte; a single byte below 0xC0 stands for itself.
QByteArray pcx_bytes(const QImage& source) {
  const QImage im = source.convertToFormat(QImage::Format_RGB888);
  const int w = im.width(), h = im.height();
  const int line = w + (w & 1);
  QByteArray out(128, '\0');
  auto u16 = [&](int at, int v) {
    out[at] = static_cast<char>(v & 255);
    out[at + 1] = static_cast<char>((v >> 8) & 255);
  };
  out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 8;
  u16(4, 0), u16(6, 0), u16(8, w - 1), u16(10, h - 1), u16(12, 96), u16(14, 96);
  out[65] = 3;
  u16(66, line), u16(68, 1);
  std::vector<unsigned char> plane(static_cast<std::size_t>(line));
  for (int y = 0; y < h; ++y) {
    const uchar* row = im.constScanLine(y);
    for (int c = 0; c < 3; ++c) {
      for (int x = 0; x < line; ++x) plane[static_cast<std::size_t>(x)] = x < w ? row[3 * x + c] : 0;
      for (int x = 0; x < line;) {
        const unsigned char v = plane[static_cast<std::size_t>(x)];
        int n = 1;
        while (x + n < line && n < 63 && plane[static_cast<std::size_t>(x + n)] == v) ++n;
        if (n > 1 || v >= 0xC0) out.append(static_cast<char>(0xC0 | n));
        out.append(static_cast<char>(v));
        x += n;
      }
    }
  }
  return out;
}

bool write_bitmap(const draw::List& l, const std::string& file, const Options& o,
                  std::string& message) {
  int w, h;
  picture_size(l, o, w, h);
  QImage im = draw::qt::render(l, w, h, o.exchange_black_white);
  std::string ext = QFileInfo(QString::fromStdString(file)).suffix().toLower().toStdString();
  if (ext == "pcx") return save_bytes(file, pcx_bytes(im), message);
  const char* format = ext == "bmp" ? "BMP" : "PNG";
  return save_with(file, message, [&](QIODevice& d) { return im.save(&d, format); });
}

QPageLayout a4(bool landscape) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
}

bool write_pdf(const draw::List& l, const std::string& file, const Options& o,
               std::string& message) {
  return save_with(file, message, [&](QIODevice& d) {
    QPdfWriter pdf(&d);
    pdf.setResolution(300);
    pdf.setPageLayout(a4(o.landscape));
    if (!o.title.empty()) pdf.setTitle(QString::fromStdString(o.title));
    pdf.setCreator(QStringLiteral("Ondrel Suite"));
    QPainter p(&pdf);
    if (!p.isActive()) return false;
    paint_on_page(l, o, p, QRectF(0, 0, pdf.width(), pdf.height()));
    return p.end();
  });
}

// Whether a system printer may be used: never on the offscreen platform of
// the tests, where a forgotten printer file must not send pages anywhere.
bool printer_available() {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
  return !QPrinterInfo::availablePrinters().isEmpty();
}

// The printer the user chose, else the system's default.
QPrinterInfo printer_of(const Options& o) {
  if (!o.printer.empty()) {
    const QPrinterInfo chosen = QPrinterInfo::printerInfo(QString::fromStdString(o.printer));
    if (!chosen.isNull()) return chosen;
  }
  return QPrinterInfo::defaultPrinter();
}

bool print(const draw::List& l, const Options& o, std::string& message) {
  if (!printer_available()) return fail(message, "No printer available");
  QPrinter printer(printer_of(o), QPrinter::HighResolution);
  printer.setPageLayout(a4(o.landscape));
  if (!o.title.empty()) printer.setDocName(QString::fromStdString(o.title));
  QPainter p(&printer);
  if (!p.isActive()) return fail(message, "The printer could not be started");
  paint_on_page(l, o, p, QRectF(0, 0, printer.width(), printer.height()));
  return true;
}

// The lines of a text file as printed: tabs expanded, long lines wrapped;
// a form feed is kept as a line of its own ("\f") that starts a page.
std::vector<std::string> print_lines(const std::string& text, int width) {
  std::vector<std::string> out;
  std::string line;
  auto push = [&] {
    if (line.empty()) {
      out.push_back(line);
      return;
    }
    for (std::size_t at = 0; at < line.size(); at += static_cast<std::size_t>(width))
      out.push_back(line.substr(at, static_cast<std::size_t>(width)));
    line.clear();
  };
  for (std::size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\n') {
      push();
    } else if (c == '\r') {
      if (k + 1 < text.size() && text[k + 1] == '\n') continue;
      push();
    } else if (c == '\f') {
      if (!line.empty()) push();
      out.push_back("\f");
    } else if (c == '\t') {
      do line += ' '; while (line.size() % 8 != 0);
    } else {
      line += c;
    }
  }
  if (!line.empty()) push();
  return out;
}

void paint_text_pages(const std::vector<std::string>& lines, QPagedPaintDevice& dev,
                      QPainter& p, int chars_per_line) {
  const double w = dev.width(), h = dev.height();
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPixelSize(100);
  double adv = QFontMetricsF(f, &dev).horizontalAdvance(QLatin1Char('M'));
  int px = std::max(1, static_cast<int>(100 * w / (chars_per_line * std::max(1.0, adv))));
  f.setPixelSize(px);
  p.setFont(f);
  QFontMetricsF fm(f, &dev);
  const double step = fm.lineSpacing();
  double y = fm.ascent();
  const double top = fm.ascent();
  for (const std::string& l : lines) {
    if (l == "\f" && y == top) continue;  // the page is still empty
    if (l == "\f" || y + fm.descent() > h) {
      dev.newPage();
      y = top;
      if (l == "\f") continue;
    }
    p.drawText(QPointF(0, y), QString::fromStdString(brtl::cp1252::to_utf8(l)));
    y += step;
  }
}

}  // namespace

bool print_text_file(const std::string& file, const std::string& printer_file,
                     const Options& options, int chars_per_line, std::string& message) {
  message.clear();
  draw::qt::ensure_app();
  // Read as every text is (a byte-order mark at its start is no text).
  const std::optional<std::string> bytes = brtl::units::read_text_file(file);
  if (!bytes) return fail(message, "Cannot read the file " + file);
  const int width = std::clamp(chars_per_line > 0 ? chars_per_line : 80, 20, 400);
  std::vector<std::string> lines = print_lines(*bytes, width);
  if (printer_file.empty()) {
    if (!printer_available()) return fail(message, "No printer available");
    QPrinter printer(printer_of(options), QPrinter::HighResolution);
    printer.setPageLayout(a4(options.landscape));
    printer.setDocName(QString::fromStdString(options.title.empty() ? file : options.title));
    QPainter p(&printer);
    if (!p.isActive()) return fail(message, "The printer could not be started");
    paint_text_pages(lines, printer, p, width);
    return true;
  }
  return save_with(printer_file, message, [&](QIODevice& d) {
    QPdfWriter pdf(&d);
    pdf.setResolution(300);
    pdf.setPageLayout(a4(options.landscape));
    pdf.setTitle(QString::fromStdString(options.title.empty() ? file : options.title));
    pdf.setCreator(QStringLiteral("Ondrel Suite"));
    QPainter p(&pdf);
    if (!p.isActive()) return false;
    paint_text_pages(lines, pdf, p, width);
    return p.end();
  });
}

bool device_of_code(int code, Device& out) {
  switch (code) {
    case 2: out = Device::PostScript; return true;
    case 3: out = Device::Svg; return true;
    case 6: out = Device::Bitmap; return true;
    case 8: out = Device::Dxf; return true;
    case 9: out = Device::Cgm; return true;
    case 10: out = Device::Printer; return true;
    case 11: out = Device::Emf; return true;
    case 12: out = Device::Wmf; return true;
    default: return false;
  }
}

bool system_printer_available() {
  draw::qt::ensure_app();
  return printer_available();
}

bool write(const draw::List& list, Device device, const std::string& file,
           const Options& options, std::string& message) {
  message.clear();
  draw::qt::ensure_app();
  if (device == Device::Printer) {
    if (file.empty()) return print(list, options, message);
    return write_pdf(list, file, options, message);
  }
  if (file.empty()) return fail(message, "No file name given for the hard copy");
  if (device == Device::Bitmap) return write_bitmap(list, file, options, message);
  return write_vector(list, device, file, options, message);
}

void begin(Device device, const std::string& file, const Options& options) {
  Session& s = session();
  if (!s.active) s.previous = draw::selected();
  s.active = true;
  s.device = device;
  s.file = file;
  s.options = options;
  const bool page = device == Device::PostScript || device == Device::Printer;
  const bool portrait = page && !options.landscape;
  int w = options.width > 0 ? options.width : portrait ? 794 : 1123;
  int h = options.height > 0 ? options.height : portrait ? 1123 : 794;
  draw::select_hardcopy(w, h);
}

bool active() { return session().active; }

namespace {
void reselect_previous() {
  const draw::Target prev = session().previous;
  if (prev.kind == draw::TargetKind::Window)
    draw::select_window(prev.handle);
  else if (prev.kind != draw::TargetKind::Bitmap || !draw::select_bitmap(prev.handle))
    draw::select_none();
}
}  // namespace

bool end(std::string& message) {
  Session& s = session();
  if (!s.active) return fail(message, "No hard copy was started");
  s.active = false;
  bool ok = write(recorded(), s.device, s.file, s.options, message);
  reselect_previous();
  return ok;
}

void cancel() {
  if (!session().active) return;
  session().active = false;
  reselect_previous();
}

const draw::List& recorded() { return draw::list_of({draw::TargetKind::HardCopy, 0}); }

}  // namespace hardcopy
