// The graphics files of "Save Graphic into file..." read back by readers
// that are not ours: PostScript painted by ghostscript, SVG by Qt's SVG
// renderer, PNG, BMP and PCX decoded by python3-pil, DXF read by
// python3-ezdxf; the clear-text CGM by a small parser of its own here.  On
// every page the blue program stamp ends at x 1188 near the bottom and the
// black plot frame stands at 0.15 and 0.85 of the page.
#include <QImage>
#include <QPainter>
#include <fstream>
#include <set>
#include <sstream>

#ifdef BRTL_HAVE_QT_SVG
#include <QSvgRenderer>
#endif

#include "brtl_system.h"
#include "graphics/export_plot.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

using ReadBackTest = vireo_test::OwnFolderTest;

const std::string stamp = "Vireo-2006 Version: 0.50";
const std::string reader = std::string(BRTL_SOURCE_ROOT) + "/tools/vireo2006_read_back.py";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The plot of neutron.dat exported in the format of radio button `control`.
fs::path export_plot(const fs::path& folder, int control, const std::string& name) {
  kit::test::queue_dialog(dialog_graphic_format, {{control, "1"}}, 1);
  kit::test::queue_file((folder / name).string());
  Run_Command(40044);
  return folder / name;
}

bool bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120; }
bool blackish(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70; }
bool page_green(QRgb c) {  // the window's background, RGB(150, 200, 150)
  return std::abs(qRed(c) - 150) < 12 && std::abs(qGreen(c) - 200) < 12 && std::abs(qBlue(c) - 150) < 12;
}

// Checks a picture of the page, whatever its scale, placement and
// orientation: the page is where the background colour is; the stamp and
// the frame are found in it by colour.
void check_page(const QImage& im) {
  ASSERT_FALSE(im.isNull());
  int left = im.width(), right = -1, top = im.height(), bottom = -1;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      if (page_green(im.pixel(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 200) << "no page found";
  const double w = right - left + 1, h = bottom - top + 1;
  EXPECT_NEAR(w / h, 1.5, 0.02);  // 1200 by 800
  const double unit = w / 1200.0;
  auto px = [&](double X) { return left + X * unit; };
  auto py = [&](double Y) { return bottom + 1 - Y * unit; };
  const double slack = std::max(2.0, 3.0 * unit);

  // The stamp: blue near the bottom, its right end at 1188.
  int blue_right = -1, blue_left = im.width(), blue_n = 0;
  double blue_low = 1e9, blue_high = -1e9;
  for (int y = static_cast<int>(py(60)); y <= bottom; ++y)
    for (int x = static_cast<int>(px(900)); x <= right; ++x)
      if (bluish(im.pixel(x, y))) {
        ++blue_n;
        blue_right = std::max(blue_right, x), blue_left = std::min(blue_left, x);
        const double Y = (bottom + 1 - y) / unit;
        blue_low = std::min(blue_low, Y), blue_high = std::max(blue_high, Y);
      }
  ASSERT_GT(blue_n, 20) << "no stamp";
  EXPECT_NEAR((blue_right - left) / unit, 1188.0, 6.0);
  EXPECT_NEAR((blue_right - blue_left) / unit, 172.0, 15.0);  // 24 characters of 0.006 of the width
  EXPECT_GT(blue_low, 5.0);
  EXPECT_LT(blue_high, 30.0);

  // The frame: black at x 180 and 1020 across the middle row, at y 120 and
  // 680 down the middle column.
  auto black_near = [&](double X, double Y, bool along_x) {
    for (double d = -slack; d <= slack; d += 0.5) {
      const int x = static_cast<int>(std::lround(along_x ? px(X) + d : px(X)));
      const int y = static_cast<int>(std::lround(along_x ? py(Y) : py(Y) + d));
      if (x >= 0 && y >= 0 && x < im.width() && y < im.height() && blackish(im.pixel(x, y))) return true;
    }
    return false;
  };
  for (double Y : {300.0, 400.0, 500.0}) {
    EXPECT_TRUE(black_near(180, Y, true)) << "left side at y " << Y;
    EXPECT_TRUE(black_near(1020, Y, true)) << "right side at y " << Y;
  }
  for (double X : {300.0, 900.0}) {
    EXPECT_TRUE(black_near(X, 120, false)) << "bottom at x " << X;
    EXPECT_TRUE(black_near(X, 680, false)) << "top at x " << X;
  }
  // Outside the frame on its left the page keeps its colour.
  EXPECT_TRUE(page_green(im.pixel(static_cast<int>(px(150)), static_cast<int>(py(700)))));
}

TEST_F(ReadBackTest, PostScriptPaintedByGhostscript) {
  vireo_test::load_plot("neutron.dat");
  const fs::path ps = export_plot(folder_, 1020, "plot.ps");
  const fs::path png = folder_ / "gs.png";
  const auto run = brtl::sys::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r100",
                                           "-sOutputFile=" + png.string(), ps.string()},
                                          folder_ / "gs.txt");
  if (!run.started) GTEST_SKIP() << "ghostscript is not installed";
  ASSERT_EQ(run.exit_status, 0) << slurp(folder_ / "gs.txt");
  QImage im(QString::fromStdString(png.string()));
  // The page is printed in landscape: turned upright for the check.
  if (im.height() > im.width()) im = im.transformed(QTransform().rotate(90));
  check_page(im.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ReadBackTest, SvgDrawnByQtsRenderer) {
#ifndef BRTL_HAVE_QT_SVG
  GTEST_SKIP() << "Qt's SVG module (qt6-svg-dev) is not installed";
#else
  vireo_test::load_plot("neutron.dat");
  const fs::path svg = export_plot(folder_, 1021, "plot.svg");
  QSvgRenderer r(QString::fromStdString(svg.string()));
  ASSERT_TRUE(r.isValid());
  EXPECT_EQ(r.defaultSize(), QSize(1200, 800));
  QImage im(1200, 800, QImage::Format_RGB32);
  im.fill(Qt::white);
  QPainter painter(&im);
  r.render(&painter);
  painter.end();
  check_page(im);
#endif
}

TEST_F(ReadBackTest, PicturesDecodedByPil) {
  vireo_test::load_plot("neutron.dat");
  for (const char* name : {"plot.png", "plot.bmp", "plot.pcx"}) {
    SCOPED_TRACE(name);
    const fs::path file = export_plot(folder_, 1022, name);
    const fs::path ppm = folder_ / (std::string(name) + ".ppm");
    const auto run = brtl::sys::run_program({"/usr/bin/python3", reader, "picture", file.string(), ppm.string()},
                                            folder_ / "pil.txt");
    ASSERT_TRUE(run.started);
    if (run.exit_status == 2) GTEST_SKIP() << "python3-pil is not installed";
    ASSERT_EQ(run.exit_status, 0) << slurp(folder_ / "pil.txt");
    std::string format;
    int w = 0, h = 0;
    std::istringstream(slurp(folder_ / "pil.txt")) >> format >> w >> h;
    const std::string ext = fs::path(name).extension().string().substr(1);
    EXPECT_EQ(brtl::lower(format), ext);  // the kind the extension asked for
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 800);
    check_page(QImage(QString::fromStdString(ppm.string())).convertToFormat(QImage::Format_RGB32));
  }
}

TEST_F(ReadBackTest, DxfReadByEzdxf) {
  vireo_test::load_plot("neutron.dat");
  const fs::path dxf = export_plot(folder_, 1023, "plot.dxf");
  const auto run = brtl::sys::run_program({"/usr/bin/python3", reader, "dxf", dxf.string()}, folder_ / "dxf.txt");
  ASSERT_TRUE(run.started);
  if (run.exit_status == 2) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(run.exit_status, 0) << slurp(folder_ / "dxf.txt");
  std::istringstream in(slurp(folder_ / "dxf.txt"));
  int polylines = 0, frames = 0, stamps = 0;
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string kind;
    w >> kind;
    if (kind == "count") {
      std::string what;
      int n = 0;
      w >> what >> n;
      if (what == "POLYLINE" || what == "LWPOLYLINE" || what == "LINE") polylines += n;
    } else if (kind == "rect") {
      double x1, y1, x2, y2;
      w >> x1 >> y1 >> x2 >> y2;
      frames += x1 == 180 && y1 == 120 && x2 == 1020 && y2 == 680;
    } else if (kind == "text") {
      double x, y, height;
      int colour;
      w >> x >> y >> height >> colour;
      std::string text;
      std::getline(w, text);
      text = std::string(brtl::trim(text));
      texts.push_back(text);
      if (text == stamp) {
        ++stamps;
        EXPECT_NEAR(x, 1188.0 - 24 * 0.006 * 1200, 1.0);  // right-aligned at 1188
        EXPECT_GT(y, 5.0);
        EXPECT_LT(y, 20.0);
        EXPECT_EQ(colour, 5);  // blue
      }
    }
  }
  EXPECT_GT(polylines, 100);
  EXPECT_GE(frames, 1);
  EXPECT_EQ(stamps, 1);
  for (const char* t : {"2theta (deg)", "Intensity (arb. units)", "neutron.dat"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
}

// ------------------------------------------------------------ clear-text CGM

struct CgmElement {
  std::string name;
  std::vector<std::pair<double, double>> points;
  std::vector<double> numbers;  // the other numbers, in order
  std::string text;             // a quoted string
};

// Splits the clear-text encoding into its elements: a name, then points
// "(x,y)", numbers and quoted strings ('' inside a string is one quote), up
// to the ";" outside a string.  False when the text does not parse.
bool parse_cgm(const std::string& s, std::vector<CgmElement>& out, std::string& why) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  };
  auto number = [&](double& v) {
    const char* b = s.c_str() + i;
    char* e = nullptr;
    v = std::strtod(b, &e);
    if (e == b) return false;
    i += static_cast<std::size_t>(e - b);
    return true;
  };
  while (true) {
    skip();
    if (i >= s.size()) return true;
    CgmElement el;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) el.name += s[i++];
    if (el.name.empty()) return why = "no element name at " + std::to_string(i), false;
    for (skip(); i < s.size() && s[i] != ';'; skip()) {
      if (s[i] == '(') {
        ++i;
        double x, y;
        skip();
        if (!number(x)) return why = "bad point in " + el.name, false;
        skip();
        if (i >= s.size() || s[i++] != ',') return why = "bad point in " + el.name, false;
        skip();
        if (!number(y)) return why = "bad point in " + el.name, false;
        skip();
        if (i >= s.size() || s[i++] != ')') return why = "bad point in " + el.name, false;
        el.points.emplace_back(x, y);
      } else if (s[i] == '\'') {
        ++i;
        while (true) {
          if (i >= s.size()) return why = "open string in " + el.name, false;
          if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') {
              el.text += '\'';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          el.text += s[i++];
        }
      } else if (std::isalpha(static_cast<unsigned char>(s[i]))) {
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;  // a keyword (FINAL, SOLID, ...)
      } else {
        double v;
        if (!number(v)) return why = "unexpected '" + std::string(1, s[i]) + "' in " + el.name, false;
        el.numbers.push_back(v);
      }
    }
    if (i >= s.size()) return why = "element " + el.name + " not ended", false;
    ++i;
    out.push_back(std::move(el));
  }
}

TEST_F(ReadBackTest, CgmParsedElementByElement) {
  vireo_test::load_plot("neutron.dat");
  const fs::path cgm = export_plot(folder_, 1024, "plot.cgm");
  std::vector<CgmElement> els;
  std::string why;
  ASSERT_TRUE(parse_cgm(slurp(cgm), els, why)) << why;
  ASSERT_GT(els.size(), 10u);
  EXPECT_EQ(els.front().name, "BEGMF");
  EXPECT_EQ(els.back().name, "ENDMF");
  int pictures = 0, bodies = 0, lines = 0, frames = 0, stamps = 0;
  std::vector<double> line_colour{0, 0, 0}, text_colour{0, 0, 0};
  double line_width = 1;
  for (const CgmElement& e : els) {
    if (e.name == "BEGPIC") ++pictures;
    if (e.name == "ENDPIC") --pictures;
    if (e.name == "BEGPICBODY") ++bodies;
    if (e.name == "VDCEXT") {
      ASSERT_EQ(e.points.size(), 2u);
      EXPECT_EQ(e.points[0], (std::pair<double, double>{0, 0}));
      EXPECT_EQ(e.points[1], (std::pair<double, double>{1200, 800}));
    }
    if (e.name == "LINECOLR") line_colour = e.numbers;
    if (e.name == "TEXTCOLR") text_colour = e.numbers;
    if (e.name == "LINEWIDTH" && !e.numbers.empty()) line_width = e.numbers[0];
    if (e.name == "LINE") {
      ++lines;
      std::set<std::pair<double, double>> corners(e.points.begin(), e.points.end());
      if (corners == std::set<std::pair<double, double>>{{180, 120}, {1020, 120}, {1020, 680}, {180, 680}} &&
          line_colour == std::vector<double>{0, 0, 0} && line_width >= 2)
        ++frames;
    }
    if (e.name == "TEXT" && e.text == stamp) {
      ++stamps;
      ASSERT_EQ(e.points.size(), 1u);
      EXPECT_NEAR(e.points[0].first, 1188.0 - 24 * 0.006 * 1200, 1.0);
      EXPECT_GT(e.points[0].second, 5.0);
      EXPECT_LT(e.points[0].second, 20.0);
      EXPECT_EQ(text_colour, (std::vector<double>{0, 0, 255}));
    }
  }
  EXPECT_EQ(pictures, 0);  // every picture ended
  EXPECT_EQ(bodies, 1);
  EXPECT_GT(lines, 100);
  EXPECT_GE(frames, 1);
  EXPECT_EQ(stamps, 1);

  // The parser refuses what is not the encoding.
  std::vector<CgmElement> bad;
  EXPECT_FALSE(parse_cgm("BEGMF 'open;", bad, why));
  EXPECT_FALSE(parse_cgm("LINE (1,2) (3;", bad, why));
  EXPECT_FALSE(parse_cgm("ENDMF", bad, why));
}

}  // namespace
