// The plot saved as a graphics file through the root window: the format
// dialog, the file dialog, and every format read back with the stamp.
#include <QImage>

#include "graphics/export_plot.h"
#include "preferences/startup_config.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

using ExportPlotTest = vireo_test::OwnFolderTest;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool bluish(const QColor& c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; }
int regular_files(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

const std::string stamp = "Vireo-2006 Version: 0.50";

TEST_F(ExportPlotTest, EveryFormatCarriesThePlotAndTheStamp) {
  vireo_test::load_plot("neutron.dat");
  struct Case {
    int control;
    const char* name;
    const char* must_hold;  // beside the stamp (none for the picture files)
  } cases[] = {{1020, "plot.ps", "%!PS"},  {1021, "plot.svg", "<svg"},     {1023, "plot.dxf", "ENTITIES"},
               {1024, "plot.cgm", "BEGMF"}, {1022, "plot.png", nullptr}, {1022, "plot.bmp", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::queue_dialog(dialog_graphic_format, {{c.control, "1"}}, 1);
    kit::test::queue_file((folder_ / c.name).string());
    Run_Command(40044);
    ASSERT_TRUE(fs::exists(folder_ / c.name));
    if (c.must_hold) {
      const std::string body = slurp(folder_ / c.name);
      EXPECT_NE(body.find(c.must_hold), std::string::npos);
      EXPECT_NE(body.find(stamp), std::string::npos);
    } else {
      QImage im(QString::fromStdString((folder_ / c.name).string()));
      ASSERT_FALSE(im.isNull());
      EXPECT_EQ(im.width(), 1200);
      EXPECT_EQ(im.height(), 800);
      // The stamp: blue pixels just left of x 1188 above y 16 (from the
      // bottom), none right of it.
      int blue_left = 0, blue_right = 0;
      for (int y = 770; y < 790; ++y) {
        for (int x = 1100; x < 1188; ++x) blue_left += bluish(im.pixelColor(x, y));
        for (int x = 1190; x < 1200; ++x) blue_right += bluish(im.pixelColor(x, y));
      }
      EXPECT_GT(blue_left, 5);
      EXPECT_EQ(blue_right, 0);
    }
  }
  // The plot on screen carries no stamp.
  for (const auto& l : draw::dump_lines(draw::list_of_window(0)))
    EXPECT_EQ(l.find(stamp), std::string::npos);
  EXPECT_TRUE(command_built(40044));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(ExportPlotTest, CancelledFormatGoesOnCancelledFileStops) {
  vireo_test::load_plot("neutron.dat");
  // Cancel in the format dialog keeps the choice and goes to the file dialog.
  kit::test::queue_dialog(dialog_graphic_format, {{1021, "1"}}, 2);
  kit::test::queue_file((folder_ / "after_cancel.svg").string());
  Run_Command(40044);
  EXPECT_NE(slurp(folder_ / "after_cancel.svg").find("<svg"), std::string::npos);
  // A cancelled file dialog writes nothing and says nothing.
  kit::test::queue_dialog(dialog_graphic_format, {{1020, "1"}}, 1);
  kit::test::queue_file("");
  Run_Command(40044);
  EXPECT_EQ(regular_files(folder_), 1);
  // A folder that does not exist: the failure is shown.
  kit::test::queue_dialog(dialog_graphic_format, {{1020, "1"}}, 1);
  kit::test::queue_file((folder_ / "no" / "such" / "plot.ps").string());
  answer_boxes(1);
  Run_Command(40044);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Cannot write the file"), std::string::npos);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(ExportPlotTest, PrintWritesPostScriptOffWindows) {
  vireo_test::load_plot("neutron.dat");
  kit::test::queue_file((folder_ / "printed.ps").string());
  Run_Command(40122);
  const std::string body = slurp(folder_ / "printed.ps");
  EXPECT_EQ(body.rfind("%!PS", 0), 0u);
  EXPECT_NE(body.find(stamp), std::string::npos);
  EXPECT_TRUE(command_built(40122));
  // A cancelled dialog prints nothing; an unknown system tag is refused.
  kit::test::queue_file("");
  Run_Command(40122);
  config().OS_Tag = "AMIG";
  answer_boxes(1);
  Run_Command(40122);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Error detecting the Operating System"}));
  EXPECT_EQ(regular_files(folder_), 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
