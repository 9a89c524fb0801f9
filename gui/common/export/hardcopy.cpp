// Hard copy: the list replayed into the writer of a device.

#include "export/hardcopy.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>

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

void list_size(const draw::List& l, int& w, int& h) {
  w = l.width > 0 ? l.width : NominalWidth;
  h = l.height > 0 ? l.height : NominalHeight;
}

bool fail(std::string& message, const std::string& text) {
  message = text;
  return false;
}

std::string cannot_write(const std::string& file) { return "Cannot write the file " + file; }

// Writes bytes through a file saved beside the target and renamed over it,
// so that a failed write leaves any earlier file as it was.
bool save_bytes(const std::string& file, const QByteArray& bytes, std::string& message) {
  QSaveFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::WriteOnly)) return fail(message, cannot_write(file));
  if (f.write(bytes) != bytes.size() || !f.commit()) return fail(message, cannot_write(file));
  return true;
}

// Replays the list into a page rectangle with its aspect kept, centred.
void paint_on_page(const draw::List& l, QPainter& p, const QRectF& page) {
  int w, h;
  list_size(l, w, h);
  double s = std::min(page.width() / w, page.height() / h);
  double dw = s * w, dh = s * h;
  p.save();
  p.translate(page.left() + (page.width() - dw) / 2, page.top() + (page.height() - dh) / 2);
  p.setClipRect(QRectF(0, 0, dw, dh));
  draw::qt::replay(l, p, static_cast<int>(std::lround(dw)), static_cast<int>(std::lround(dh)),
                   static_cast<float>(std::max(1.0, s)));
  p.restore();
}

bool write_vector(const draw::List& l, Device device, const std::string& file,
                  const Options& o, std::string& message) {
  int w, h;
  list_size(l, w, h);
  std::unique_ptr<detail::FormatWriter> writer;
  switch (device) {
    case Device::PostScript: writer = detail::make_postscript(o.landscape); break;
    case Device::Emf: writer = detail::make_emf(); break;
    case Device::Wmf: writer = detail::make_wmf(); break;
    default: writer = detail::make_svg(); break;
  }
  writer->begin(w, h, o.title);
  {
    detail::VectorDevice dev(w, h, *writer);
    QPainter p(&dev);
    draw::qt::replay(l, p, w, h, 1);
  }
  return save_bytes(file, writer->finish(), message);
}

bool write_bitmap(const draw::List& l, const std::string& file, const Options& o,
                  std::string& message) {
  QImage im = draw::qt::render(l, o.width, o.height);
  std::string ext = QFileInfo(QString::fromStdString(file)).suffix().toLower().toStdString();
  const char* format = ext == "bmp" ? "BMP" : "PNG";
  QSaveFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::WriteOnly) || !im.save(&f, format) || !f.commit())
    return fail(message, cannot_write(file));
  return true;
}

QPageLayout a4(bool landscape) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
}

bool write_pdf(const draw::List& l, const std::string& file, const Options& o,
               std::string& message) {
  QSaveFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::WriteOnly)) return fail(message, cannot_write(file));
  {
    QPdfWriter pdf(&f);
    pdf.setResolution(300);
    pdf.setPageLayout(a4(o.landscape));
    if (!o.title.empty()) pdf.setTitle(QString::fromStdString(o.title));
    pdf.setCreator(QStringLiteral("Ondrel Suite"));
    QPainter p(&pdf);
    if (!p.isActive()) return fail(message, cannot_write(file));
    paint_on_page(l, p, QRectF(0, 0, pdf.width(), pdf.height()));
  }
  if (!f.commit()) return fail(message, cannot_write(file));
  return true;
}

bool print(const draw::List& l, const Options& o, std::string& message) {
  if (QPrinterInfo::availablePrinters().isEmpty()) return fail(message, "No printer available");
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  printer.setPageLayout(a4(o.landscape));
  if (!o.title.empty()) printer.setDocName(QString::fromStdString(o.title));
  QPainter p(&printer);
  if (!p.isActive()) return fail(message, "The printer could not be started");
  paint_on_page(l, p, QRectF(0, 0, printer.width(), printer.height()));
  return true;
}

}  // namespace

bool device_of_code(int code, Device& out) {
  switch (code) {
    case 2: out = Device::PostScript; return true;
    case 3: out = Device::Svg; return true;
    case 6: out = Device::Bitmap; return true;
    case 10: out = Device::Printer; return true;
    case 11: out = Device::Emf; return true;
    case 12: out = Device::Wmf; return true;
    default: return false;
  }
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
  draw::select_hardcopy(portrait ? 794 : 1123, portrait ? 1123 : 794);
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
