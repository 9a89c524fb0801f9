// Hard copy: every writer replays the same list; the files are read back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#ifdef BRTL_HAVE_QT_SVG
#include <QPainter>
#include <QSvgRenderer>
#endif
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "draw.h"
#include "font_cache_suppression.h"
#include "draw_qt.h"
#include "export/hardcopy.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

namespace fs = std::filesystem;

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    draw::reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("brtl_export_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    draw::reset();
    if (!std::getenv("BRTL_KEEP")) fs::remove_all(dir);
  }
  std::string file(const std::string& name) const { return (dir / name).string(); }

  // A small picture: white background, a red line across, a solid blue
  // rectangle in the lower left quarter, a dashed polyline, a text.
  static const draw::List& picture() {
    int b = draw::bitmap_create(400, 200);
    draw::select_bitmap(b);
    draw::set_units(0, 0, 400, 200);
    draw::clear();
    draw::set_colour(draw::rgb(255, 0, 0));
    draw::line(0, 150, 400, 150);
    draw::set_colour(draw::rgb(0, 0, 255));
    draw::set_fill(draw::FillSolid);
    draw::rectangle(20, 20, 180, 80);
    draw::set_line_type(2);
    float x[] = {200, 300, 380}, y[] = {20, 90, 20};
    draw::polyline(x, y, 3);
    draw::set_colour(0);
    draw::set_font(102, 0, 0.02f, 0.1f);
    draw::text(250, 120, "Ondrel (1)");
    return draw::list_of_bitmap(b);
  }

  static std::string read(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
};

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return v;
}

}  // namespace

// PostScript: one landscape A4 page whose bounding box keeps the picture's
// aspect; colours, dashes and texts are there; the graphics states balance.
TEST_F(Export, PostScriptLandscapeReadsBack) {
  std::string msg;
  const draw::List& l = picture();
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::PostScript, file("plot.ps"), {}, msg)) << msg;
  std::string ps = read(file("plot.ps"));
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(ps.find("%%Orientation: Landscape\n"), std::string::npos);
  EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
  EXPECT_NE(ps.find("595 0 translate 90 rotate"), std::string::npos);
  EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(ps, m, std::regex("%%BoundingBox: (\\d+) (\\d+) (\\d+) (\\d+)")));
  int x1 = std::stoi(m[1]), y1 = std::stoi(m[2]), x2 = std::stoi(m[3]), y2 = std::stoi(m[4]);
  EXPECT_GE(x1, 0);
  EXPECT_GE(y1, 0);
  EXPECT_LE(x2, 595);
  EXPECT_LE(y2, 842);
  // Turned a quarter: the picture's width runs up the portrait page.
  EXPECT_NEAR(static_cast<double>(y2 - y1) / (x2 - x1), 2.0, 0.02);
  EXPECT_NE(ps.find("1 0 0 setrgbcolor"), std::string::npos);  // the red line
  EXPECT_NE(ps.find("0 0 1 setrgbcolor"), std::string::npos);  // the blue ones
  EXPECT_NE(ps.find("] 0 setdash"), std::string::npos);
  EXPECT_NE(ps.find("(Ondrel \\(1\\)) show"), std::string::npos);
  EXPECT_NE(ps.find("/Helvetica"), std::string::npos);
  EXPECT_EQ(count(ps, "gsave"), count(ps, "grestore"));
  EXPECT_EQ(count(ps, "fill\n"), 2u);  // the background and the rectangle

  hardcopy::Options portrait;
  portrait.landscape = false;
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::PostScript, file("p.ps"), portrait, msg));
  std::string pp = read(file("p.ps"));
  EXPECT_NE(pp.find("%%Orientation: Portrait\n"), std::string::npos);
  EXPECT_EQ(pp.find("90 rotate"), std::string::npos);
}

// EMF: a chain of records from the header to the end-of-file record whose
// sizes add up to the header's byte count; the red pen, the polylines and
// the text in UTF-16.
TEST_F(Export, EmfRecordsAreConsistent) {
  std::string msg;
  ASSERT_TRUE(hardcopy::write(picture(), hardcopy::Device::Emf, file("plot.emf"), {}, msg)) << msg;
  std::string b = read(file("plot.emf"));
  ASSERT_GE(b.size(), 108u);
  EXPECT_EQ(u32(b, 0), 1u);             // header
  EXPECT_EQ(u32(b, 40), 0x464D4520u);   // " EMF"
  EXPECT_EQ(u32(b, 48), b.size());
  EXPECT_EQ(u32(b, 72), 400u);          // reference device in pixels
  EXPECT_EQ(u32(b, 76), 200u);
  std::size_t at = 0, records = 0, last = 0;
  int pens_red = 0, polylines = 0, polygons = 0, texts = 0;
  while (at < b.size()) {
    std::uint32_t type = u32(b, at), size = u32(b, at + 4);
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    ASSERT_LE(at + size, b.size());
    if (type == 38 && u32(b, at + 24) == 0x0000ffu) ++pens_red;  // colour of a pen
    if (type == 87) ++polylines;
    if (type == 86) ++polygons;
    if (type == 84) {
      ++texts;
      std::uint32_t nch = u32(b, at + 44), off = u32(b, at + 48);
      std::u16string s;
      for (std::uint32_t k = 0; k < nch; ++k)
        s += static_cast<char16_t>(static_cast<unsigned char>(b[at + off + 2 * k]) |
                                   (static_cast<unsigned char>(b[at + off + 2 * k + 1]) << 8));
      EXPECT_EQ(s, u"Ondrel (1)");
    }
    last = type;
    ++records;
    at += size;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(records, u32(b, 52));
  EXPECT_EQ(last, 14u);  // end of file
  EXPECT_EQ(pens_red, 1);
  EXPECT_GE(polylines, 2);
  EXPECT_GE(polygons, 2);  // background and rectangle
  EXPECT_EQ(texts, 1);
}

// SVG: well-formed, with the red line, the dashed polyline and the text.
TEST_F(Export, SvgIsWellFormed) {
  std::string msg;
  ASSERT_TRUE(hardcopy::write(picture(), hardcopy::Device::Svg, file("plot.svg"), {}, msg)) << msg;
  QFile f(QString::fromStdString(file("plot.svg")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  int paths = 0, dashed = 0, red = 0;
  QString text;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("svg")) {
      EXPECT_EQ(xml.attributes().value("width"), QLatin1String("400"));
    }
    if (xml.name() == QLatin1String("path")) {
      ++paths;
      dashed += xml.attributes().hasAttribute("stroke-dasharray");
      red += xml.attributes().value("stroke") == QLatin1String("#ff0000");
    }
    if (xml.name() == QLatin1String("text")) text = xml.readElementText();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GE(paths, 4);
  EXPECT_EQ(dashed, 1);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(text, QLatin1String("Ondrel (1)"));
}

// Texts of the SVG file drawn by Qt's SVG renderer end where the layer
// put them, in their font narrowed to the character width asked for: a
// right-justified text of each family ends at its point.
TEST_F(Export, SvgTextsKeepTheirPlaceInQtsRenderer) {
#ifndef BRTL_HAVE_QT_SVG
  GTEST_SKIP() << "Qt's SVG module (qt6-svg-dev) is not installed";
#else
  int b = draw::bitmap_create(600, 300);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 600, 300);
  draw::clear();
  draw::set_colour(draw::rgb(0, 0, 255));
  draw::set_justify(draw::JustRight);
  const int families[] = {101, 102, 103};
  for (int i = 0; i < 3; ++i) {
    draw::set_font(families[i], 0, 0.012f, 0.05f);
    draw::text(500, 60.0f + 80.0f * static_cast<float>(i), "Vireo-2006 Version: 0.50");
  }
  std::string msg;
  ASSERT_TRUE(hardcopy::write(draw::list_of_bitmap(b), hardcopy::Device::Svg, file("t.svg"), {}, msg)) << msg;
  QSvgRenderer r(QString::fromStdString(file("t.svg")));
  ASSERT_TRUE(r.isValid());
  QImage im(600, 300, QImage::Format_RGB32);
  im.fill(Qt::white);
  QPainter painter(&im);
  r.render(&painter);
  painter.end();
  for (int i = 0; i < 3; ++i) {
    // Rows of text i: y (from the top) around 300 - (60 + 80 i).
    const int mid = 300 - (60 + 80 * i);
    int right = -1, left = 600;
    for (int y = mid - 25; y < mid + 10; ++y)
      for (int x = 0; x < 600; ++x)
        if (qBlue(im.pixel(x, y)) > 150 && qRed(im.pixel(x, y)) < 120) right = std::max(right, x), left = std::min(left, x);
    ASSERT_GT(right, 0) << families[i];
    EXPECT_NEAR(right, 500, 6) << "family " << families[i];
    EXPECT_LT(left, 400) << "family " << families[i];
  }
#endif
}

// PNG and BMP: the list's own size or the size asked for; pixels as drawn.
TEST_F(Export, PictureFilesByExtension) {
  std::string msg;
  const draw::List& l = picture();
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Bitmap, file("a.png"), {}, msg)) << msg;
  hardcopy::Options big;
  big.width = 800;
  big.height = 400;
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Bitmap, file("b.BMP"), big, msg)) << msg;
  QImage a(QString::fromStdString(file("a.png")), "PNG");
  QImage b(QString::fromStdString(file("b.BMP")), "BMP");
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(a.size(), QSize(400, 200));
  EXPECT_EQ(b.size(), QSize(800, 400));
  EXPECT_EQ(a.pixel(100, 150), qRgb(0, 0, 255));   // inside the rectangle
  EXPECT_EQ(b.pixel(200, 300), qRgb(0, 0, 255));
  EXPECT_EQ(a.pixel(100, 50), qRgb(255, 0, 0));    // the line at y = 150
  EXPECT_EQ(read(file("b.BMP")).substr(0, 2), "BM");
}

// A picture export onto a full device fails with the file's name and is
// the run's write fault (a batch run ends with status 1); the device is
// written into, never replaced by a file, whether it is named or reached
// through a link.  A folder is refused; a link to a file replaces the file
// it leads to.
TEST_F(Export, ExportsOntoADeviceSayWhenItIsFullAndLeaveIt) {
  std::string msg;
  const draw::List& l = picture();
  const struct {
    hardcopy::Device device;
    const char* link;
  } cases[] = {
      {hardcopy::Device::Bitmap, "plot.png"}, {hardcopy::Device::Bitmap, "plot.bmp"},
      {hardcopy::Device::PostScript, "plot.ps"}, {hardcopy::Device::Svg, "plot.svg"},
      {hardcopy::Device::Dxf, "plot.dxf"},      {hardcopy::Device::Cgm, "plot.cgm"},
      {hardcopy::Device::Wmf, "plot.wmf"},      {hardcopy::Device::Emf, "plot.emf"},
      {hardcopy::Device::Printer, "plot.pdf"},
  };
  const std::string full = file("full");
  if (!brtl_test::make_full_device(full)) GTEST_SKIP() << "no device node can be made here";
  for (const auto& c : cases) {
    fs::create_symlink("full", dir / c.link);
    for (const std::string& target : {full, file(c.link)}) {
      SCOPED_TRACE(target);
      brtl::units::clear_write_fault();
      EXPECT_FALSE(hardcopy::write(l, c.device, target, {}, msg));
      EXPECT_EQ(msg, "Cannot write the file " + target + ": No space left on device");
      EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file " + target);
      // (the run's last line with the reason: it named the file alone)
      EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file " + target + ": No space left on device\n");
      EXPECT_TRUE(fs::is_character_file(full));
      EXPECT_TRUE(fs::is_symlink(file(c.link)));
    }
  }
  // The device and the links, no work file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}),
            static_cast<std::ptrdiff_t>(std::size(cases) + 1));

  brtl::units::clear_write_fault();
  fs::create_directories(dir / "taken.svg");
  EXPECT_FALSE(hardcopy::write(l, hardcopy::Device::Svg, file("taken.svg"), {}, msg));
  EXPECT_EQ(msg, "Cannot write the file " + file("taken.svg") + ": Is a directory");
  EXPECT_EQ(brtl::units::write_fault_message(), "Error opening file " + file("taken.svg") + " for writing: Is a directory");
  // A name under a file: the lookup's reason.
  brtl::units::clear_write_fault();
  std::ofstream(file("plain")) << "a file\n";
  EXPECT_FALSE(hardcopy::write(l, hardcopy::Device::Svg, file("plain/x.svg"), {}, msg));
  EXPECT_EQ(msg, "Cannot write the file " + file("plain/x.svg") + ": Not a directory");
  fs::remove(file("plain"));

  brtl::units::clear_write_fault();
  std::ofstream(file("real.svg")) << "old";
  fs::create_symlink("real.svg", dir / "link.svg");
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Svg, file("link.svg"), {}, msg)) << msg;
  EXPECT_TRUE(fs::is_symlink(file("link.svg")));
  EXPECT_NE(read(file("real.svg")).find("<svg"), std::string::npos);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
}

// On a full disk (a file-size limit fails the writes as one does) every
// export leaves the earlier file of its name whole and no part of the new
// one, and is the run's write fault.
TEST_F(Export, ExportsOnAFullDiskLeaveTheEarlierFileWhole) {
  std::string msg;
  const draw::List& l = picture();
  const struct {
    hardcopy::Device device;
    const char* name;
  } cases[] = {
      {hardcopy::Device::Bitmap, "plot.png"}, {hardcopy::Device::PostScript, "plot.ps"},
      {hardcopy::Device::Svg, "plot.svg"},    {hardcopy::Device::Wmf, "plot.wmf"},
      {hardcopy::Device::Emf, "plot.emf"},    {hardcopy::Device::Printer, "plot.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file(c.name)) << "earlier";
    brtl::units::clear_write_fault();
    bool written = true;
    ASSERT_TRUE(brtl_test::under_file_size_limit(64, [&] { written = hardcopy::write(l, c.device, file(c.name), {}, msg); }));
    EXPECT_FALSE(written);
    EXPECT_EQ(read(file(c.name)), "earlier");
    EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file " + file(c.name));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}),
            static_cast<std::ptrdiff_t>(std::size(cases)));
  brtl::units::clear_write_fault();
}

// The printer under test: a PDF of one landscape A4 page with the title.
TEST_F(Export, PrinterToPdfFile) {
  std::string msg;
  hardcopy::Options o;
  o.title = "Reciprocal plane";
  ASSERT_TRUE(hardcopy::write(picture(), hardcopy::Device::Printer, file("print.pdf"), o, msg)) << msg;
  std::string pdf = read(file("print.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")));
  EXPECT_NEAR(std::stod(m[1]), 842, 1);  // landscape: the long side across
  EXPECT_NEAR(std::stod(m[2]), 595, 1);
  EXPECT_EQ(count(pdf, "/Type /Page\n") + count(pdf, "/Type /Page\r") + count(pdf, "/Type /Page "),
            1u);
  // The title, in UTF-16 after its byte-order mark.
  std::string utf16 = "\xfe\xff";
  for (char ch : std::string("Reciprocal plane")) utf16 += std::string(1, '\0') + ch;
  EXPECT_NE(pdf.find(utf16), std::string::npos);
}

// Recording into a hard copy between begin and end, then the earlier target
// is selected again; failures are reported with the file's name.
TEST_F(Export, BeginEndRecordsAndRestoresTheSelection) {
  int b = draw::bitmap_create(50, 50);
  draw::select_bitmap(b);
  hardcopy::begin(hardcopy::Device::PostScript, file("hc.ps"));
  EXPECT_TRUE(hardcopy::active());
  EXPECT_EQ(draw::target_width(), 1123);
  draw::set_colour("Red");
  draw::line(0, 0, 1, 1);
  EXPECT_EQ(draw::dump_lines(hardcopy::recorded()),
            (std::vector<std::string>{"colour 255,0,0", "line 0 0 1 1"}));
  EXPECT_TRUE(draw::list_of_bitmap(b).ops.empty());
  std::string msg;
  ASSERT_TRUE(hardcopy::end(msg)) << msg;
  EXPECT_FALSE(hardcopy::active());
  EXPECT_EQ(draw::selected(), (draw::Target{draw::TargetKind::Bitmap, b}));
  EXPECT_TRUE(fs::exists(file("hc.ps")));
  EXPECT_FALSE(hardcopy::end(msg));
  EXPECT_EQ(msg, "No hard copy was started");

  const std::string missing = file("no/such/folder/x.ps");
  for (auto dev : {hardcopy::Device::PostScript, hardcopy::Device::Emf, hardcopy::Device::Svg,
                   hardcopy::Device::Bitmap, hardcopy::Device::Printer, hardcopy::Device::Dxf,
                   hardcopy::Device::Cgm}) {
    EXPECT_FALSE(hardcopy::write(draw::list_of_bitmap(b), dev, missing, {}, msg));
    EXPECT_EQ(msg, "Cannot write the file " + missing + ": No such file or directory");
  }
  EXPECT_FALSE(hardcopy::write(draw::list_of_bitmap(b), hardcopy::Device::Svg, "", {}, msg));
  // Under test no page goes to a real printer.
  EXPECT_FALSE(hardcopy::write(draw::list_of_bitmap(b), hardcopy::Device::Printer, "", {}, msg));
  EXPECT_EQ(msg, "No printer available");
  hardcopy::Device d;
  EXPECT_FALSE(hardcopy::device_of_code(7, d));
  EXPECT_TRUE(hardcopy::device_of_code(8, d));
  EXPECT_EQ(d, hardcopy::Device::Dxf);
  EXPECT_TRUE(hardcopy::device_of_code(9, d));
  EXPECT_EQ(d, hardcopy::Device::Cgm);
  EXPECT_TRUE(hardcopy::device_of_code(11, d));
  EXPECT_EQ(d, hardcopy::Device::Emf);
}

// A text file printed into a PDF: one page per screenful of lines, a form
// feed starting a page, an unreadable file reported by name.
TEST_F(Export, TextFilePrintsIntoPages) {
  std::string text;
  for (int k = 1; k <= 120; ++k) text += "line " + std::to_string(k) + "\tend\r\n";
  text += "\fafter the form feed\n";
  {
    std::ofstream(file("job.txt"), std::ios::binary) << text;
  }
  std::string msg;
  hardcopy::Options portrait;
  portrait.landscape = false;
  ASSERT_TRUE(hardcopy::print_text_file(file("job.txt"), file("out.pdf"), portrait, 85, msg)) << msg;
  std::string pdf = read(file("out.pdf"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Type /Pages\\s+/Kids\\s*\\[[^\\]]*\\]\\s+/Count (\\d+)")));
  int pages = std::stoi(m[1]);
  // 85 characters across a portrait page give lines of about 4 mm, some 66
  // lines a page: 120 lines take two pages and the form feed a third.
  EXPECT_EQ(pages, 3);
  EXPECT_FALSE(hardcopy::print_text_file(file("none.txt"), file("x.pdf"), {}, 80, msg));
  EXPECT_EQ(msg, "Cannot read the file " + file("none.txt"));
  EXPECT_FALSE(fs::exists(file("x.pdf")));
}

// The PostScript of the picture against an independent interpreter: the
// committed file equals what the writer gives now, and the colours that
// ghostscript painted at sample points of it (tools/make_postscript_samples.py,
// run once on that file) are those of the picture replayed into an image.
TEST_F(Export, PostScriptAgreesWithGhostscript) {
  std::string msg;
  const draw::List& l = picture();
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::PostScript, file("plot.ps"), {}, msg)) << msg;
  const std::string data = BRTL_TEST_DATA;
  if (const char* out = std::getenv("BRTL_POSTSCRIPT_FIXTURE_OUT"))
    fs::copy_file(file("plot.ps"), out, fs::copy_options::overwrite_existing);
  // Text lines are placed with the metrics of the installed fonts: compared
  // without their numbers.
  auto masked = [](const std::string& ps) {
    std::istringstream in(ps);
    std::string out, line;
    while (std::getline(in, line))
      out += (line.find(" show grestore") != std::string::npos ? line.substr(line.find("/")) : line) + "\n";
    return out;
  };
  EXPECT_EQ(masked(read(file("plot.ps"))), masked(read(data + "/picture.ps")))
      << "the writer changed: remake the fixture with tools/make_postscript_samples.py";
  std::ifstream samples(data + "/picture_gs_samples.txt");
  ASSERT_TRUE(samples.good());
  QImage im = draw::qt::render(l);
  int n = 0;
  std::string line;
  while (std::getline(samples, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int px, py, r, g, b;
    ASSERT_TRUE(in >> px >> py >> r >> g >> b) << line;
    EXPECT_EQ(im.pixel(px, py), qRgb(r, g, b)) << "at " << px << "," << py;
    ++n;
  }
  EXPECT_GE(n, 6);
}

// The re-encoded fonts of the prolog are what the texts use: ghostscript,
// asked for the Latin-1 copy of each family after the page, finds Å (197),
// µ (181) and ° (176) where ISO Latin-1 has them, and the copy is defined
// under its own name, the base font left with the standard encoding.
TEST_F(Export, PostScriptLatinFontsCarryTheLatinGlyphs) {
  const std::filesystem::path gs = brtl::sys::find_program("gs");
  if (gs.empty()) GTEST_SKIP() << "no ghostscript";
  int b = draw::bitmap_create(400, 200);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 400, 200);
  draw::clear();
  draw::set_colour(0);
  for (int family : {101, 102, 103}) {
    draw::set_font(family, 0, 0.02f, 0.1f);
    draw::text(20, 40.0f * static_cast<float>(family - 100), "d-spacing (\u00c5) 5 \u00b5m 90\u00b0");
  }
  std::string msg;
  ASSERT_TRUE(hardcopy::write(draw::list_of_bitmap(b), hardcopy::Device::PostScript, file("latin.ps"), {}, msg)) << msg;
  const std::string ps = read(file("latin.ps"));
  struct Row {
    const char* font;
    const char* base;
  };
  const Row rows[] = {{"/Courier-Latin1", "/Courier"}, {"/Helvetica-Latin1", "/Helvetica"},
                      {"/Times-Roman-Latin1", "/Times-Roman"}};
  std::string query = ps + "\n";
  for (const Row& r : rows) {
    ASSERT_NE(ps.find(std::string(r.font) + " " + r.base + " ReEncode"), std::string::npos) << r.font;
    query += std::string(r.font) + " findfont /Encoding get dup 197 get == dup 181 get == 176 get ==\n";
    query += std::string(r.base) + " findfont /Encoding get 197 get ==\n";
  }
  {
    std::ofstream q(file("query.ps"), std::ios::binary);
    q << query;
  }
  const brtl::sys::RunResult run = brtl::sys::run_program(
      {gs.string(), "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", file("query.ps")}, file("gs.txt"));
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exit_status, 0);
  const std::string answer = read(file("gs.txt"));
  std::string want;
  for (int k = 0; k < 3; ++k) want += "/Aring\n/mu\n/degree\n/macron\n";
  EXPECT_EQ(answer, want);
}

// A window showing a bitmap holds the bitmap's list as a picture: its
// exports draw the bitmap's figures, where the bitmap put them.
TEST_F(Export, WindowPictureExportsTheBitmapsFigures) {
  const draw::List& bl = picture();
  const draw::Image bitmap = draw::render_image(bl);
  draw::select_window(3);  // no kit: a nominal 1200 x 800 window
  int b = 1;               // the bitmap of picture()
  ASSERT_TRUE(draw::put_bitmap(b, 400, 300));
  const draw::List& wl = draw::list_of_window(3);
  const auto d = draw::dump_lines(wl);
  EXPECT_NE(std::find(d.begin(), d.end(), "picture 0.33333334 0.375 0.6666667 0.625 {"), d.end());
  std::string msg;
  ASSERT_TRUE(hardcopy::write(wl, hardcopy::Device::Bitmap, file("w.png"), {}, msg)) << msg;
  QImage w(QString::fromStdString(file("w.png")));
  ASSERT_EQ(w.size(), QSize(1200, 800));
  for (auto [x, y] : {std::pair{100, 150}, std::pair{100, 50}, std::pair{100, 100}, std::pair{390, 100}})
    EXPECT_EQ(w.pixel(400 + x, 300 + y), draw::qt::to_qimage(bitmap).pixel(x, y)) << x << "," << y;
  EXPECT_EQ(w.pixel(200, 200), qRgb(255, 255, 255));
  ASSERT_TRUE(hardcopy::write(wl, hardcopy::Device::Svg, file("w.svg"), {}, msg)) << msg;
  std::string svg = read(file("w.svg"));
  EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos);
  EXPECT_NE(svg.find("M400 350L800 350"), std::string::npos);  // the red line, moved with the bitmap
  EXPECT_NE(svg.find(">Ondrel (1)</text>"), std::string::npos);
}

// The picture size scales every format; the black-and-white exchange turns
// a white-on-black picture into black on white and keeps the other colours.
TEST_F(Export, PictureSizeAndBlackWhiteExchange) {
  int b = draw::bitmap_create(400, 200);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 400, 200);
  draw::set_background(draw::rgb(0, 0, 0));
  draw::clear();
  draw::set_colour(draw::rgb(250, 250, 250));  // near white
  draw::line(0, 100, 400, 100);
  draw::set_colour(draw::rgb(255, 0, 0));
  draw::line(200, 0, 200, 200);
  const draw::List& l = draw::list_of_bitmap(b);
  hardcopy::Options o;
  o.width = 800;
  o.height = 400;
  o.exchange_black_white = true;
  std::string msg;
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Bitmap, file("x.png"), o, msg)) << msg;
  QImage im(QString::fromStdString(file("x.png")));
  ASSERT_EQ(im.size(), QSize(800, 400));
  EXPECT_EQ(im.pixel(100, 50), qRgb(255, 255, 255));  // the background
  int row = -1;
  for (int y = 198; y <= 202; ++y)
    if (im.pixel(100, y) != qRgb(255, 255, 255)) row = y;
  ASSERT_NE(row, -1);
  EXPECT_EQ(im.pixel(100, row), qRgb(5, 5, 5));  // the near-white line
  int col = -1;
  for (int x = 398; x <= 402; ++x)
    if (im.pixel(x, 50) == qRgb(255, 0, 0)) col = x;
  EXPECT_NE(col, -1);                            // red stays red
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Svg, file("x.svg"), o, msg)) << msg;
  std::string svg = read(file("x.svg"));
  EXPECT_NE(svg.find("width=\"800\" height=\"400\""), std::string::npos);
  EXPECT_NE(svg.find("M0 200L800 200"), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#050505\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ffffff\""), std::string::npos);
  o.exchange_black_white = false;
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Svg, file("y.svg"), o, msg)) << msg;
  EXPECT_NE(read(file("y.svg")).find("fill=\"#000000\""), std::string::npos);
}

namespace {

// The group-code pairs of a DXF file.
std::vector<std::pair<int, std::string>> dxf_pairs(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) out.emplace_back(std::stoi(code), value);
  return out;
}

// The statements of a clear-text CGM file, without their semicolons.
std::vector<std::string> cgm_statements(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char ch : text) {
    if (ch == '\'') quoted = !quoted;
    if (ch == ';' && !quoted) {
      const auto b = cur.find_first_not_of(" \n");
      out.push_back(b == std::string::npos ? std::string() : cur.substr(b));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  return out;
}

}  // namespace

// DXF: the line, the outline of the rectangle and the polyline as
// polylines (y up, as drawn), the rectangle's fill closed, colours by
// index, the text with its height.
TEST_F(Export, DxfHoldsPolylinesAndTexts) {
  std::string msg;
  ASSERT_TRUE(hardcopy::write(picture(), hardcopy::Device::Dxf, file("plot.dxf"), {}, msg)) << msg;
  const auto pairs = dxf_pairs(read(file("plot.dxf")));
  ASSERT_GE(pairs.size(), 8u);
  EXPECT_EQ(pairs.front(), (std::pair<int, std::string>{0, "SECTION"}));
  EXPECT_EQ(pairs.back(), (std::pair<int, std::string>{0, "EOF"}));
  int polylines = 0, red = 0, blue_closed = 0, texts = 0;
  float ymin = 1e9f, ymax = -1e9f;
  std::string text;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i] == std::pair<int, std::string>{0, "POLYLINE"}) {
      ++polylines;
      int colour = 0, closed = 0;
      for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j) {
        if (pairs[j].first == 62) colour = std::stoi(pairs[j].second);
        if (pairs[j].first == 70) closed = std::stoi(pairs[j].second);
      }
      red += colour == 1;
      if (colour == 5 && closed == 1) {
        ++blue_closed;
        for (std::size_t j = i + 1; j < pairs.size() && pairs[j].second != "SEQEND"; ++j)
          if (pairs[j].first == 20) ymin = std::min(ymin, std::stof(pairs[j].second)), ymax = std::max(ymax, std::stof(pairs[j].second));
      }
    }
    if (pairs[i] == std::pair<int, std::string>{0, "TEXT"}) {
      ++texts;
      for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j)
        if (pairs[j].first == 1) text = pairs[j].second;
    }
  }
  EXPECT_GE(polylines, 3);
  EXPECT_GE(red, 1);
  EXPECT_GE(blue_closed, 1);
  EXPECT_NEAR(ymin, 20.0f, 1.5f);
  EXPECT_NEAR(ymax, 80.0f, 1.5f);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(text, "Ondrel (1)");
}

// CGM: a metafile of one picture; the blue rectangle a filled polygon, the
// red line a line, the text quoted.
TEST_F(Export, CgmClearTextParses) {
  std::string msg;
  hardcopy::Options o;
  o.title = "It's a plot";
  ASSERT_TRUE(hardcopy::write(picture(), hardcopy::Device::Cgm, file("plot.cgm"), o, msg)) << msg;
  const auto st = cgm_statements(read(file("plot.cgm")));
  ASSERT_GE(st.size(), 6u);
  EXPECT_EQ(st.front(), "BEGMF 'It''s a plot'");
  EXPECT_EQ(st.back(), "ENDMF");
  EXPECT_NE(std::find(st.begin(), st.end(), "VDCEXT (0,0) (400.000,200.000)"), st.end());
  int polygons_blue = 0, lines_red = 0;
  std::string fill, line, text;
  for (const std::string& s : st) {
    if (s.rfind("FILLCOLR ", 0) == 0) fill = s.substr(9);
    if (s.rfind("LINECOLR ", 0) == 0) line = s.substr(9);
    if (s.rfind("POLYGON ", 0) == 0 && fill == "0 0 255") ++polygons_blue;
    if (s.rfind("LINE ", 0) == 0 && line == "255 0 0") ++lines_red;
    if (s.rfind("TEXT ", 0) == 0) text = s;
  }
  EXPECT_GE(polygons_blue, 1);
  EXPECT_GE(lines_red, 1);
  EXPECT_NE(text.find("FINAL 'Ondrel (1)'"), std::string::npos) << text;
}

// PCX: the header of a 24-bit picture, and the decoded planes give the
// same pixels as the PNG of the same list.
TEST_F(Export, PcxDecodesToThePicture) {
  std::string msg;
  const draw::List& l = picture();
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Bitmap, file("a.pcx"), {}, msg)) << msg;
  ASSERT_TRUE(hardcopy::write(l, hardcopy::Device::Bitmap, file("a.png"), {}, msg)) << msg;
  const std::string b = read(file("a.pcx"));
  ASSERT_GT(b.size(), 128u);
  auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8); };
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[1], 5);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 8);
  EXPECT_EQ(b[65], 3);
  const int w = u16(8) + 1, h = u16(10) + 1, line = u16(66);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(line % 2, 0);
  std::vector<unsigned char> raw;
  for (std::size_t i = 128; i < b.size();) {
    unsigned char c = static_cast<unsigned char>(b[i++]);
    int n = 1;
    if ((c & 0xC0) == 0xC0) {
      n = c & 0x3F;
      ASSERT_LT(i, b.size());
      c = static_cast<unsigned char>(b[i++]);
    }
    raw.insert(raw.end(), static_cast<std::size_t>(n), c);
  }
  ASSERT_EQ(raw.size(), static_cast<std::size_t>(3 * line * h));
  QImage png(QString::fromStdString(file("a.png")));
  ASSERT_FALSE(png.isNull());
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QColor c = png.pixelColor(x, y);
      const std::size_t at = static_cast<std::size_t>(3 * line * y);
      differ += raw[at + x] != c.red() || raw[at + line + x] != c.green() || raw[at + 2 * line + x] != c.blue();
    }
  EXPECT_EQ(differ, 0);
}

// WMF: a placeable header with its checksum, a standard header whose size
// counts every word, and records chained to the end record; the red pen,
// lines, areas and the text.
TEST_F(Export, WmfRecordsAreConsistent) {
  std::string msg;
  ASSERT_TRUE(hardcopy::write(picture(), hardcopy::Device::Wmf, file("plot.wmf"), {}, msg)) << msg;
  std::string b = read(file("plot.wmf"));
  ASSERT_GE(b.size(), 40u);
  auto u16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
  };
  EXPECT_EQ(u32(b, 0), 0x9AC6CDD7u);
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < 20; k += 2) sum ^= u16(k);
  EXPECT_EQ(u16(20), sum);
  EXPECT_EQ(u16(10), 400u);  // bounds: the picture in pixels
  EXPECT_EQ(u16(12), 200u);
  const std::size_t h = 22;
  EXPECT_EQ(u16(h), 1u);
  EXPECT_EQ(u16(h + 2), 9u);
  EXPECT_EQ(u32(b, h + 6) * 2, b.size() - h);
  std::size_t at = h + 18;
  int pens_red = 0, polylines = 0, polygons = 0, texts = 0, last = -1;
  std::uint32_t largest = 0;
  while (at < b.size()) {
    const std::uint32_t words = u32(b, at);
    const std::uint32_t fn = u16(at + 4);
    ASSERT_GE(words, 3u);
    ASSERT_LE(at + 2 * words, b.size());
    largest = std::max(largest, words);
    if (fn == 0x02FA && u32(b, at + 12) == 0x0000ffu) ++pens_red;
    if (fn == 0x0325) ++polylines;
    if (fn == 0x0324) ++polygons;
    if (fn == 0x0521) {
      ++texts;
      EXPECT_EQ(b.substr(at + 8, u16(at + 6)), "Ondrel (1)");
    }
    last = static_cast<int>(fn);
    at += 2 * words;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(last, 0);
  EXPECT_EQ(largest, u32(b, h + 12));
  EXPECT_EQ(pens_red, 1);
  EXPECT_GE(polylines, 2);
  EXPECT_GE(polygons, 2);
  EXPECT_EQ(texts, 1);
}

// Texts are UTF-8 in the drawing; each format gets them in its own encoding:
// PostScript the ISO Latin-1 re-encoded font's codes, the Symbol font for a
// Greek letter and glyph names for the rest of the Windows-1252 page; the
// metafile, DXF and CGM texts Windows-1252 bytes; SVG UTF-8; EMF UTF-16.
// (Qt hands a text over in runs of one font each: the Greek letter comes
// from a font of its own.)
TEST_F(Export, TextsLeaveEveryFormatInItsEncoding) {
  int b = draw::bitmap_create(400, 200);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 400, 200);
  draw::clear();
  draw::set_colour(0);
  draw::set_font(102, 0, 0.02f, 0.1f);
  draw::text(50, 120, "d (\u00C5) \u00B5s 2\u03B8 \u20AC");
  const draw::List& l = draw::list_of_bitmap(b);
  std::string msg;
  struct Case {
    hardcopy::Device device;
    const char* name;
    std::vector<std::string> must_hold;
  } cases[] = {
      {hardcopy::Device::PostScript, "t.ps",
       {"(d \\(\\305\\) \\265s 2) show", "/Symbol 20 selectfont (q) show", "/Euro glyphshow"}},
      {hardcopy::Device::Dxf, "t.dxf", {"\n1\nd (\xC5) \xB5s 2", "? \x80\n", "$DWGCODEPAGE\n3\nANSI_1252\n"}},
      {hardcopy::Device::Cgm, "t.cgm", {"FINAL 'd (\xC5) \xB5s 2", "? \x80'"}},
      {hardcopy::Device::Wmf, "t.wmf", {"d (\xC5) \xB5s 2", "? \x80"}},
      {hardcopy::Device::Svg, "t.svg", {">d (\u00C5) \u00B5s 2", "\u03B8 \u20AC</text>"}},
      {hardcopy::Device::Emf, "t.emf",
       {std::string("(\0\xC5\0)\0 \0\xB5\0s\0", 12), std::string("\xB8\x03 \0\xAC\x20", 6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hardcopy::write(l, c.device, file(c.name), {}, msg)) << msg;
    const std::string body = read(file(c.name));
    for (const std::string& piece : c.must_hold) EXPECT_NE(body.find(piece), std::string::npos) << piece;
    EXPECT_EQ(body.find("\xEF\xBF\xBD"), std::string::npos);  // no replacement character
    EXPECT_EQ(body.find("(?) show"), std::string::npos);
  }
}
