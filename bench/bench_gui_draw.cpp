// The recorded drawing against plain painting: a profile of 4000 points as
// markers and a line into a 1200 x 800 bitmap, its replay and its export.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "draw.h"
#include "draw_qt.h"
#include "export/hardcopy.h"
#include "pg/pg.h"

namespace {

constexpr int N = 4000;

// Ten identical Gaussian peaks on a level of 100: x runs from 10 to 89.98, and each block of 400
// points has its top of 1000 at i % 400 = 200, the first at x = 14. At the block edges the
// exponent is -100, so the blocks join without a visible step.
struct Profile {
  std::vector<float> x, y;
  Profile() {
    for (int i = 0; i < N; ++i) {
      x.push_back(10 + 0.02f * i);
      y.push_back(100 + 900 * std::exp(-std::pow((i % 400 - 200) / 20.0f, 2)));
    }
  }
};

const Profile& profile() {
  static Profile p;
  return p;
}

// Leaves its result in window 0, whose list the replay and export benchmarks read after calling
// this once.
void plot_recorded() {
  const Profile& p = profile();
  int b = draw::bitmap_create(1200, 800);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 1200, 800);
  draw::clear();
  // The fractions 0.15 to 0.85 of 1200 x 800 give the pixels 180 to 1020 and 120 to 680, the same
  // frame that the plain painter clips to.
  pg::set_area(0.15f, 0.15f, 0.85f, 0.85f);
  pg::set_units(10, 0, 90, 1100);
  pg::set_style(1, 0, 0, 0, draw::rgb(0, 0, 255), draw::rgb(255, 0, 0));
  pg::set_marker(1, 4);
  pg::scatter_plot(p.x.data(), p.y.data(), N);
  pg::line_plot(p.x.data(), p.y.data(), N);
  // The window has to be the target again before the bitmap is put, since the bitmap was selected
  // for the plotting. The bitmap is destroyed last because put_bitmap still needs its handle.
  draw::select_window(0);
  draw::put_bitmap(b);
  draw::bitmap_destroy(b);
}

void BM_PlotRecorded(benchmark::State& st) {
  // Must come before the application object exists, as Qt chooses its platform plugin then. The
  // final 0 keeps a value already set by the user.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  draw::qt::ensure_app();
  draw::reset();
  for (auto _ : st) plot_recorded();
}
BENCHMARK(BM_PlotRecorded)->Unit(benchmark::kMillisecond);

// The peer: the same markers and line painted straight into an image with
// one painter, nothing recorded.
void BM_PlotPlainPainter(benchmark::State& st) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  draw::qt::ensure_app();
  const Profile& p = profile();
  for (auto _ : st) {
    QImage im(1200, 800, QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter q(&im);
    q.setClipRect(QRectF(180, 120, 840, 560));
    auto map = [&](int i) {
      // Maps x 10..90 to 180..1020 and y 0..1100 to 680..120, upside down because image rows count
      // downwards: y = 1000 lands near row 171.
      return QPointF(180 + (p.x[i] - 10) / 80 * 840, 680 - p.y[i] / 1100 * 560);
    };
    q.setPen(QColor(255, 0, 0));
    for (int i = 0; i < N; ++i) q.drawEllipse(map(i), 5, 5);
    QPolygonF poly;
    for (int i = 0; i < N; ++i) poly << map(i);
    q.setPen(QColor(0, 0, 255));
    q.drawPolyline(poly);
    q.end();
    // The copy into a second image is the counterpart of putting the bitmap into the window.
    QImage out(1200, 800, QImage::Format_RGB32);
    QPainter w(&out);
    w.drawImage(0, 0, im);
    benchmark::DoNotOptimize(out.bits());
  }
}
BENCHMARK(BM_PlotPlainPainter)->Unit(benchmark::kMillisecond);

void BM_ReplayIntoImage(benchmark::State& st) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  draw::qt::ensure_app();
  draw::reset();
  plot_recorded();
  // Recorded once before the loop, so the time is that of rendering alone.
  const draw::List& l = draw::list_of_window(0);
  for (auto _ : st) {
    QImage im = draw::qt::render(l, 1200, 800);
    benchmark::DoNotOptimize(im.bits());
  }
}
BENCHMARK(BM_ReplayIntoImage)->Unit(benchmark::kMillisecond);

void BM_ExportPostScript(benchmark::State& st) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  draw::qt::ensure_app();
  draw::reset();
  plot_recorded();
  namespace fs = std::filesystem;
  // The process id keeps the folders of simultaneous runs apart. Each iteration writes the same
  // file, and the folder goes after the loop.
  fs::path dir = fs::temp_directory_path() / ("brtl_bench_draw_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string f = (dir / "plot.ps").string(), msg;
  for (auto _ : st)
    benchmark::DoNotOptimize(
        hardcopy::write(draw::list_of_window(0), hardcopy::Device::PostScript, f, {}, msg));
  fs::remove_all(dir);
}
BENCHMARK(BM_ExportPostScript)->Unit(benchmark::kMillisecond);

}  // namespace
