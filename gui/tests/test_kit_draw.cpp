// Drawing into kit windows: the window's image, bitmaps copied onto it, and
// mouse messages with key state and world coordinates.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "kit.h"
#include "kit_draw.h"
#include "kit_internal.h"
#include "kit_test.h"

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class KitDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    draw::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    kit::WindowOpen({.width = 600, .height = 400, .title = "Plot"});
    kit::detail::pump(false);
  }
  void TearDown() override {
    kit::test::reset();
    draw::reset();
  }
  static QImage& image() { return kit::detail::window(0)->canvas()->image(); }
  static void press(Qt::MouseButton b, Qt::KeyboardModifiers mods, QPointF at,
                    QEvent::Type type = QEvent::MouseButtonPress) {
    QWidget* c = kit::detail::window(0)->canvas();
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, at, c->mapToGlobal(at), b, held, mods);
    QCoreApplication::sendEvent(c, &e);
  }
};

}  // namespace

// Drawing into the main window paints its image at once; the list holds the
// figures in world units.
TEST_F(KitDraw, WindowDrawingPaintsTheWindowImage) {
  kit::IGrSelect(kit::GrWindow, 0);
  int w = image().width(), h = image().height();
  ASSERT_GT(w, 10);
  EXPECT_EQ(draw::target_width(), w);
  kit::IGrUnits(0, 0, 1200, 800);
  kit::IGrColourN(draw::rgb(0, 0, 255));
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrRectangle(0, 0, 600, 400);  // bottom-left quarter
  EXPECT_EQ(image().pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255));
  EXPECT_EQ(image().pixel(3 * w / 4, h / 4), qRgb(255, 255, 255));
  draw::Image shown = draw::window_image(0);
  ASSERT_EQ(shown.width, w);
  EXPECT_EQ(shown.at(w / 4, 3 * h / 4), draw::rgb(0, 0, 255));
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)).back(), "rectangle 0 0 600 400");
  // Justification by code, character or text.
  struct Case {
    int code;
    const char* text;
    int want;
  };
  for (const Case& c : {Case{1, nullptr, draw::JustCentre}, Case{'R', nullptr, draw::JustRight},
                        Case{0, "C", draw::JustCentre}, Case{0, "l", draw::JustLeft},
                        Case{2, nullptr, draw::JustRight}, Case{0, "", draw::JustLeft}}) {
    if (c.text) {
      kit::IGrCharJustify(std::string_view(c.text));
    } else {
      kit::IGrCharJustify(c.code);
    }
    EXPECT_EQ(draw::state().justify, c.want) << c.code << " " << (c.text ? c.text : "");
  }
}

// The plot road: draw into a bitmap of the window's size, copy it onto the
// window; the mouse then reports world units of the plot, the button and the
// key state.
TEST_F(KitDraw, MouseMessagesCarryWorldUnitsOfThePictureAndKeys) {
  kit::IGrSelect(kit::GrWindow, 0);
  int w = draw::target_width(), h = draw::target_height();
  int bm = 0;
  kit::WBitmapCreate(bm, w, h);
  ASSERT_NE(bm, 0);
  kit::IGrSelect(kit::GrBitmap, bm);
  kit::IGrUnits(0, 0, 1200, 800);
  kit::IGrColour("Red");
  kit::IGrJoin(0, 400, 1200, 400);
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrUnits(0, 0, 1, 1);  // the window's own state does not matter
  kit::WBitmapPut(bm);
  EXPECT_EQ(image().pixel(w / 3, h / 2), qRgb(255, 0, 0));

  kit::detail::pump(false);
  kit::detail::state().queue.clear();  // resize and expose of the opening
  kit::WMessageEnable(kit::MouseButDown, true);
  kit::WMessageEnable(kit::MouseButUp, true);
  press(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPointF(w / 4.0, h / 4.0));
  press(Qt::RightButton, Qt::NoModifier, QPointF(w / 2.0, h / 2.0), QEvent::MouseButtonRelease);
  int type;
  kit::WIN_MESSAGE m;
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MouseButDown);
  EXPECT_EQ(m.value1, 1);
  EXPECT_EQ(m.value2, kit::KeyCtrl | kit::KeyShift | kit::KeyLeftButton);
  EXPECT_NEAR(m.world_x, 300, 1200.0 / w);
  EXPECT_NEAR(m.world_y, 600, 800.0 / h);
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MouseButUp);
  EXPECT_EQ(m.value1, 3);
  EXPECT_EQ(m.value2, 0);
  EXPECT_NEAR(m.world_x, 600, 1200.0 / w);

  // WBitmapGet takes the window's picture as it is now.
  int copy = 0;
  kit::WBitmapGet(copy);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(draw::bitmap_image(copy).at(w / 3, h / 2), draw::rgb(255, 0, 0));
  kit::WBitmapDestroy(copy);
  EXPECT_EQ(copy, 0);
}

// A child window closed by the user and reopened under the same handle keeps
// its drawing binding: the old window's late destruction does not undo it.
// A run driven by a queue file: its "mouse" lines come as the user's
// presses, releases and moves, one at a time when the program asks, through
// the filter as switched then (the release is off at first, so the first
// one is dropped), with the world units of the picture at their pixels.
TEST_F(KitDraw, QueueFileMouseLinesComeAsTheUsersPresses) {
  kit::IGrSelect(kit::GrWindow, 0);
  const int w = draw::target_width(), h = draw::target_height();
  kit::IGrUnits(0, 0, 1200, 800);
  kit::IGrJoin(0, 0, 1200, 800);
  kit::detail::pump(false);
  kit::detail::state().queue.clear();  // resize and expose of the opening
  std::ofstream("mouse_queue.txt") << "mouse up 1 10 10\nmouse down 1 " << w / 4 << " " << h / 4
                                   << "\nmouse up 3 " << w / 2 << " " << h / 2 << "\nmouse move 0 5 6 2\nmouse over 1 2 3\nmouse down 1 99999999999 2\nmouse down 1 x 2\n";
  setenv("BRTL_KIT_QUEUE", "mouse_queue.txt", 1);
  kit::test::use_environment_queue();
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  int type = 0;
  kit::WIN_MESSAGE m;
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MouseButDown);
  EXPECT_EQ(m.value1, 1);
  EXPECT_EQ(m.x, w / 4);
  EXPECT_EQ(m.y, h / 4);
  EXPECT_EQ(m.win, 0);
  EXPECT_NEAR(m.world_x, 300, 1200.0 / w);
  EXPECT_NEAR(m.world_y, 600, 800.0 / h);
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::WMessageEnable(kit::MouseMove, true);
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MouseButUp);
  EXPECT_EQ(m.value1, 3);
  EXPECT_NEAR(m.world_x, 600, 1200.0 / w);
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MouseMove);
  EXPECT_EQ(m.win, 2);
  EXPECT_EQ(m.x, 5);
  kit::WMessagePeek(type, m);
  EXPECT_EQ(type, kit::NoMessage);  // the lines not understood are no action
}

TEST_F(KitDraw, ReopenedChildWindowStaysBound) {
  int h1 = 0;
  kit::WindowOpenChild(h1, {.width = 200, .height = 100, .title = "Child"});
  kit::test::close_by_frame(h1);
  kit::WindowCloseChild(h1);
  int h2 = 0;
  kit::WindowOpenChild(h2, {.width = 200, .height = 100, .title = "Child"});
  ASSERT_EQ(h1, h2);
  kit::detail::pump(false);  // the first window's widgets are deleted now
  kit::IGrSelect(kit::GrWindow, h2);
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrRectangle(0, 0, 1, 1);
  QImage& im = kit::detail::window(h2)->canvas()->image();
  EXPECT_EQ(im.pixel(im.width() / 2, im.height() / 2), qRgb(0, 0, 0));
}

// The hard copy by the kit's calls: device, file, start, drawing, end.
TEST_F(KitDraw, HardCopyWritesTheChosenDevice) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("brtl_kit_hardcopy_" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    int device;
    const char* name;
    const char* magic;
  };
  for (const Case& c : {Case{2, "a.ps", "%!PS"}, Case{11, "a.emf", "\x01"}, Case{3, "a.svg", "<?xml"},
                        Case{10, "a.pdf", "%PDF"}, Case{6, "a.png", "\x89PNG"}}) {
    std::string f = (dir / c.name).string();
    kit::IGrSelect(kit::GrWindow, 0);
    kit::IGrHardCopySelect(1, c.device);
    kit::IGrHardCopyOptions(5, 2);
    kit::IGrHardCopyFile(f + "   ");
    kit::IGrHardCopy("S");
    kit::IGrColour("Blue");
    kit::IGrJoin(0, 0, 1, 1);
    kit::IGrHardCopy("E");
    std::string msg;
    EXPECT_TRUE(kit::IGrHardCopyResult(msg)) << c.device << " " << msg;
    std::ifstream in(f, std::ios::binary);
    std::string head(std::strlen(c.magic), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.magic) << c.device;
    EXPECT_EQ(draw::selected(), (draw::Target{draw::TargetKind::Window, 0}));
  }
  // A device without a writer fails at the end, says so and writes nothing.
  fs::remove(dir / "a.png");
  kit::IGrHardCopySelect(1, 7);
  kit::IGrHardCopy("S");
  kit::IGrJoin(0, 0, 1, 1);
  kit::IGrHardCopy("E");
  std::string msg;
  EXPECT_FALSE(kit::IGrHardCopyResult(msg));
  EXPECT_EQ(msg, "No writer for the chosen hard-copy device");
  EXPECT_FALSE(fs::exists(dir / "a.png"));
  EXPECT_EQ(draw::selected(), (draw::Target{draw::TargetKind::Window, 0}));
  // The picture size and the black-and-white exchange.
  EXPECT_EQ(kit::IGrHardCopyInfo(2), 1123);
  EXPECT_EQ(kit::IGrHardCopyInfo(4), 1027);
  kit::IGrHardCopySelect(1, 6);
  kit::IGrHardCopyOptions(2, 300);
  kit::IGrHardCopyOptions(3, 200);
  kit::IGrHardCopyOptions(6, 1);
  EXPECT_EQ(kit::IGrHardCopyInfo(3), 200);
  kit::IGrHardCopyFile((dir / "small.png").string());
  kit::IGrHardCopy("S");
  kit::IGrBackgroundColourN(0);
  kit::IGrAreaClear();
  kit::IGrHardCopy("E");
  EXPECT_TRUE(kit::IGrHardCopyResult(msg)) << msg;
  QImage small(QString::fromStdString((dir / "small.png").string()));
  EXPECT_EQ(small.size(), QSize(300, 200));
  EXPECT_EQ(small.pixel(150, 100), qRgb(255, 255, 255));  // black exchanged
  kit::IGrHardCopyOptions(2, 0);
  kit::IGrHardCopyOptions(3, 0);
  kit::IGrHardCopyOptions(6, 0);

  // A text file to the printer, which under test writes the named PDF.
  {
    std::ofstream(dir / "job.txt") << "TITLE\nline\n";
  }
  kit::IGrHardCopySelect(1, 10);
  kit::IGrHardCopyFile((dir / "job.pdf").string());
  kit::IGrHardCopyOptions(101, 85);
  kit::IGrHardcopyTextFile((dir / "job.txt").string());
  EXPECT_TRUE(kit::IGrHardCopyResult(msg)) << msg;
  EXPECT_TRUE(fs::exists(dir / "job.pdf"));
  kit::IGrHardcopyTextFile((dir / "none.txt").string());
  EXPECT_FALSE(kit::IGrHardCopyResult(msg));
  EXPECT_EQ(msg, "Cannot read the file " + (dir / "none.txt").string());
  kit::IGrHardCopySelect(1, 2);
  kit::IGrHardCopyFile("");
  fs::remove_all(dir);
}

// Quick clicks: each press and its release reach in the same burst of
// window events, before the program has switched releases on at the press
// (as the programs do).  Every press and every release is taken; a release
// of a press the program went past without asking is not.
TEST_F(KitDraw, APressAndItsReleaseAreBothTakenWhateverTheirInterval) {
  kit::detail::pump(false);
  kit::detail::state().queue.clear();
  kit::WMessageEnable(kit::MouseButUp, false);
  const QPointF at(20, 30);
  auto click = [&] {
    press(Qt::LeftButton, Qt::NoModifier, at);
    press(Qt::LeftButton, Qt::NoModifier, at, QEvent::MouseButtonRelease);
  };
  int presses = 0, releases = 0;
  for (int i = 0; i < 5; ++i) {
    click();
    int type = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(type, m);
    ASSERT_EQ(type, kit::MouseButDown) << i;
    ++presses;
    kit::WMessageEnable(kit::MouseButUp, true);  // the program waits for the release
    kit::WMessage(type, m);
    ASSERT_EQ(type, kit::MouseButUp) << i;
    EXPECT_EQ(m.value1, 1);
    ++releases;
    kit::WMessageEnable(kit::MouseButUp, false);
  }
  EXPECT_EQ(presses, 5);
  EXPECT_EQ(releases, 5);
  // A program that takes the press and another message before it switches
  // releases on does not get that old release.
  click();
  kit::WIN_MESSAGE m;
  m.value1 = 7;
  kit::test::post_message(kit::MenuSelect, m);
  int type = 0;
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MouseButDown);
  kit::WMessage(type, m);
  EXPECT_EQ(type, kit::MenuSelect);
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::WMessagePeek(type, m);
  EXPECT_EQ(type, kit::NoMessage);
}
