// Large patterns: the picture of a 10,000-point pattern exported as a PNG
// stays that of the plain drawing (every marker and every segment drawn),
// up to the pixels where markers and line strokes meet.
#include <QImage>
#include <cmath>
#include <cstdio>

#include "draw.h"
#include "graphics/export_plot.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

using LargePatternTest = vireo_test::OwnFolderTest;

// A three-column .xy of n points: 2theta from 5 with a step of 0.008, ten
// peaks on a sloping background, and a deterministic noise of a few counts.
void write_pattern(const fs::path& file, int n) {
  std::FILE* f = std::fopen(file.string().c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "Large synthetic pattern\n");
  unsigned seed = 12345;
  for (int i = 0; i < n; ++i) {
    const double x = 5.0 + 80.0 * i / n;
    double y = 200.0 - 1.2 * x;
    for (int k = 0; k < 10; ++k) {
      const double c = 10.0 + 7.3 * k, w = 0.05 + 0.01 * k;
      y += (3000.0 - 200.0 * k) * std::exp(-0.5 * (x - c) * (x - c) / (w * w));
    }
    seed = seed * 1103515245u + 12345u;
    y += static_cast<double>((seed >> 16) % 41) - 20.0;
    std::fprintf(f, "%.5f %.3f %.3f\n", x, y, std::sqrt(std::fabs(y)));
  }
  std::fclose(f);
}

// The share of pixels of two pictures of one size that differ.
double differing_share(const QImage& a, const QImage& b) {
  const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
  long differ = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) differ += p.pixel(x, y) != q.pixel(x, y);
  return static_cast<double>(differ) / (static_cast<double>(p.width()) * p.height());
}

// The reference picture (tests/data/large_10000.png) was exported by this
// test from the drawing that painted every point (see the data README).
TEST_F(LargePatternTest, PictureOfTenThousandPointsKeepsItsLook) {
  write_pattern(folder_ / "large.xy", 10000);
  Set_Plot_Mode_None();
  Open_Data_Files((folder_ / "large.xy").string());
  ASSERT_EQ(store().num_profiles, 1);
  ASSERT_EQ(store().pattern(1).Npts, 10000);
  Plot_ReMake();
  kit::test::queue_dialog(dialog_graphic_format, {{1022, "1"}}, 1);
  kit::test::queue_file((folder_ / "large.png").string());
  Run_Command(40044);
  const QImage drawn(QString::fromStdString((folder_ / "large.png").string()));
  const QImage reference(QString::fromStdString(vireo_test::data("large_10000.png")));
  ASSERT_FALSE(drawn.isNull());
  ASSERT_FALSE(reference.isNull());
  ASSERT_EQ(drawn.size(), reference.size());
  const double share = differing_share(drawn, reference);
  std::printf("pixels that differ from the reference: %.3f %%\n", 100 * share);
  EXPECT_LE(share, 0.005);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
