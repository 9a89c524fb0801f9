// The axis legend as the screen shows it: screenshots of the plot window
// (from the X server when run under Xvfb, else the window's own picture).
// The standard 2theta legend is drawn as the text "2θ (°)" (pixel for pixel
// the picture of that text as a legend), not the Symbol-font "2q"; the d
// legend shows "d (Å)", unlike "d (A)" and unlike the Latin-1 byte that a
// UTF-8 screen cannot show.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "draw.h"
#include "realwin_draw.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/shell.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;

QMainWindow* main_window() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

using VireoShellScreen = vireo_test::VireoShell;

class LegendScreen : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    vireo::readers::ensure_arrays();
    vireo_test::open_plot_window();
    std::vector<float> xs, ys;
    for (int i = 0; i <= 40; ++i) xs.push_back(20.0f + 0.5f * static_cast<float>(i)), ys.push_back(100.0f + (i % 7) * 30.0f);
    vireo_test::put_pattern(1, xs, ys);
    vireo::readers::longueur_d_onde[0] = 1.5406f;
    vp::plotted_count = 1;
    vp::selected_pattern = 1;
    pl::data_2theta = true;
    vireo::readers::x_legend = "2 Theta (deg.)";
  }
  // The plot window with this X legend, as a picture.
  static QImage shot(const std::string& legend) {
    vireo::readers::x_legend = legend;
    pl::dessin();
    QMainWindow* w = main_window();
    if (!w) return {};
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb") && w->windowHandle())
      return w->windowHandle()->screen()->grabWindow(w->winId()).toImage();
    return w->grab().toImage();
  }
};

TEST_F(LegendScreen, TwoThetaAndDLegendsShowThetaAndAngstrom) {
  const QImage standard = shot("2 Theta (deg.)");
  ASSERT_FALSE(standard.isNull());
  ASSERT_GT(standard.width(), 100);
  const QImage theta = shot("2\u03B8 (\u00B0)");
  const QImage q = shot("2q (\u00B0)");
  EXPECT_EQ(standard, theta);  // the legend reads 2θ (°)
  EXPECT_NE(standard, q);      // not the Latin letter of the Symbol font
  const QImage angstrom = shot("d (\u00C5)");
  const QImage plain_a = shot("d (A)");
  const QImage latin1 = shot("d (\xC5)");  // the byte shown before: a replacement mark
  EXPECT_NE(angstrom, plain_a);
  EXPECT_NE(angstrom, latin1);
  // The ring: ink above the capital A's top, in the part of the picture where
  // the two legends differ.
  int top_a = angstrom.height(), top_ring = angstrom.height();
  for (int y = 0; y < angstrom.height(); ++y)
    for (int x = 0; x < angstrom.width(); ++x)
      if (angstrom.pixel(x, y) != plain_a.pixel(x, y)) {
        top_ring = std::min(top_ring, y);
        top_a = y;  // the last row where they differ
      }
  EXPECT_LT(top_ring, top_a);
  // Converted to d, the program's own legend is that text.
  vireo::plotting::transf_x_space("2theta", "d");
  EXPECT_EQ(vireo::readers::x_legend, "d (\u00C5)");
}

// The program's own main window, found by the title the program gave it
// (a log window or a fixture's window may be open beside it).
QMainWindow* program_window() {
  const QString title = QString::fromStdString(kit::WindowGetTitle(0));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && m->windowTitle() == title) return m;
  return nullptr;
}

// The window at `size` (the display may take a moment).
bool resized(QMainWindow* w, QSize size) {
  w->resize(size);
  for (int i = 0; i < 200 && w->size() != size; ++i) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  QApplication::processEvents();
  return w->size() == size;
}

// The names list of a profile in the picture the program's window shows,
// painted with the display's fonts: the plot is drawn once and the window
// then given other sizes, as a user drags its frame, the recorded picture
// painted again at each with its texts measured at the first (in a font of
// whole pixels a text comes out up to a few per cent wider than it was
// measured).  At every size the widest line, "4. Bragg_position", ends
// clear of the frame's right line: a column of the plot's background at
// least between them.
TEST_F(VireoShellScreen, TheNamesListOfAProfileEndsClearOfTheFrame) {
  std::filesystem::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/pbso4_fix3.prf",
                             dir_ / "pbso4.prf");
  open_logging_window();
  vp::data_file_name = path("pbso4.prf");
  vp::format_code = 101;
  vireo::readers::load_result_family();
  ASSERT_TRUE(vireo::readers::read_ok);
  QMainWindow* w = program_window();
  ASSERT_NE(w, nullptr);
  // Drawn at a usual size, then made narrow and low: the font sizes, whole
  // pixels, are rounded differently at every height.
  const QSize first(1000, 700);
  std::vector<QSize> sizes;
  for (int x : {615, 914})
    for (int y = 250; y <= 500; y += 4) sizes.push_back(QSize(x, y));
  // The pictures without the list and with it, at each size.
  std::vector<draw::Image> shots[2];
  for (int names = 0; names < 2; ++names) {
    vp::settings.write_prf_filename = names != 0;
    ASSERT_TRUE(resized(w, first));
    pl::dessin();
    for (const QSize& size : sizes) {
      // The recorded picture painted again, as an expose of the window paints it.
      ASSERT_TRUE(resized(w, size)) << size.width() << "x" << size.height();
      ASSERT_TRUE(realwin::replay_recorded_picture());
      shots[names].push_back(draw::window_image(0));
    }
  }
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const draw::Image &without = shots[0][k], &with = shots[1][k];
    SCOPED_TRACE(std::to_string(with.width) + "x" + std::to_string(with.height));
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);
    // The list's ink: where the two pictures differ; the frame's right line:
    // its first column of ink in the middle row of the list.
    int right = -1, top = with.height, bottom = -1;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (with.at(x, y) != without.at(x, y)) right = std::max(right, x), top = std::min(top, y), bottom = y;
    ASSERT_GE(right, 0);
    const int row = (top + bottom) / 2, line = static_cast<int>(pl::frame_right * static_cast<float>(with.width));
    const draw::Rgb background = without.at(line - 20, row);
    int frame = line - 6;
    while (frame < std::min(line + 6, with.width - 1) && without.at(frame, row) == background) ++frame;
    ASSERT_NE(without.at(frame, row), background);
    EXPECT_LT(right + 1, frame);
  }
  vireo::reinitialisation();
  vp::loaded = {};
}

}  // namespace
