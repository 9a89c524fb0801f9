// Large patterns: the picture of a 10,000-point pattern exported as a PNG
// stays that of the plain drawing (every marker and every segment drawn),
// up to the pixels where markers and line strokes meet.
#include <QImage>
#include <cstdio>

#include "draw.h"
#include "graphics/export_plot.h"
#include "own_folder.h"
#include "shell/root_window.h"
#include "synthetic_pattern.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

using LargePatternTest = vireo_test::OwnFolderTest;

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
  ASSERT_TRUE(vireo_test::write_synthetic_pattern((folder_ / "large.xy").string(), 10000));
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
