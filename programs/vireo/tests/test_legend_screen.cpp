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

#include "readers/readers.h"
#include "readers/scans.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;

QMainWindow* main_window() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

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

}  // namespace
