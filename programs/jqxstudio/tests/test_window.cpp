// The drawing with OpenGL in the kit's drawing field.  It needs a display
// with OpenGL: CTest runs it under Xvfb (Mesa's software renderer) with the
// xcb platform; on the offscreen platform of the other tests it is skipped.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brtl_test_run.h"
#include "brtl_units.h"

#include "jqx_glyphs.h"
#include "jqx_render.h"
#include "jqx_test_util.h"
#include "kit.h"

namespace jqx {
namespace {

bool have_display() {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  return p && std::string(p) == "xcb" && std::getenv("DISPLAY");
}

// A window of 200 x 200 pixels whose dialog `id` draws the scene.
bool open_frame(int id, const Quat& q) {
  kit::WInitialise();
  kit::DialogResource d;
  d.id = id;
  d.fields = {{.id = 1, .kind = kit::FieldKind::OpenGL, .x = 0, .y = 0, .width = 200, .height = 200}};
  kit::WDialogRegister(d);
  kit::WindowOpen({.width = 200, .height = 200, .title = "test", .dialog = id});
  // the fixed state once per window, as the program does
  return kit::WglSelect(id, 1, [q, first = true]() mutable {
    view().width = kit::WglWidth();
    view().height = kit::WglHeight();
    if (first) Init_Scene(), first = false;
    Draw_Scene(q);
  });
}

TEST(GlWindow, BackgroundAtTheCornerAndTheAtomAtTheCentre) {
  if (!have_display()) GTEST_SKIP() << "needs an X display with OpenGL";
  test::fresh();
  test::write_file("one.qod",
                   "CELL 4 4 4 90 90 90 NODISPLAY\nBOX 0 1 0 1 0 1\nBKG 0.1 0.2 0.3 1\n"
                   "ATOM A1 Fe 0.5 0.5 0.5 COLOR 1 0 0 1 RADIUS 1.2\n");
  Quat q{1, 0, 0, 0};
  Read_Scene_File("one.qod", &q);
  view().axes->hidden = true;
  view().specular = {0, 0, 0, 1};

  ASSERT_TRUE(open_frame(901, q));
  int w = 0, h = 0;
  std::vector<unsigned char> px = kit::WglReadPicture(w, h);
  ASSERT_GT(w, 10);
  ASSERT_GT(h, 10);
  auto at = [&](int x, int y) { return &px[static_cast<std::size_t>(4 * (y * w + x))]; };
  const unsigned char* corner = at(2, 2);
  EXPECT_NEAR(corner[0], 26, 3);
  EXPECT_NEAR(corner[1], 51, 3);
  EXPECT_NEAR(corner[2], 77, 3);
  const unsigned char* centre = at(w / 2, h / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 60);
  EXPECT_LT(centre[2], 60);

  EXPECT_TRUE(kit::WglSavePicture("frame.png", kit::GlPng));
  EXPECT_TRUE(std::ifstream("frame.png").good());
  EXPECT_FALSE(kit::WglSavePicture("no/such/folder/frame.png", kit::GlPng));
  // On a full disk (a file-size limit fails the writes as one does) an
  // earlier picture stays whole, a new name leaves nothing, and the run
  // ends with status 1.
  test::write_file("x.png", "the earlier picture\n");
  brtl::units::clear_write_fault();
  bool kept_name = true, new_name = true;
  ASSERT_TRUE(brtl_test::under_file_size_limit(100, [&] {
    kept_name = kit::WglSavePicture("x.png", kit::GlPng);
    new_name = kit::WglSavePicture("new.png", kit::GlPng);
  }));
  EXPECT_FALSE(kept_name);
  EXPECT_FALSE(new_name);
  std::ifstream in("x.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier picture\n");
  EXPECT_FALSE(std::filesystem::exists("new.png"));
  EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file x.png");
  EXPECT_EQ(brtl::units::end_status(0), 1);
  brtl::units::clear_write_fault();
  kit::WindowClose();
}

TEST(GlWindow, TheAxisLettersAreDrawn) {
  if (!have_display()) GTEST_SKIP() << "needs an X display with OpenGL";
  test::fresh();
  test::write_file("axes.qod", "CELL 4 4 4 90 90 90 NODISPLAY\nBOX 0 1 0 1 0 1\nBKG 0 0 0 1\n");
  Quat q{1, 0, 0, 0};
  Read_Scene_File("axes.qod", &q);
  ASSERT_TRUE(open_frame(902, q));
  int w = 0, h = 0;
  std::vector<unsigned char> with = kit::WglReadPicture(w, h);
  // the same frame with empty letters
  for (unsigned name : Text_Font_Lists()) gl::recorder().lists[name].clear();
  std::vector<unsigned char> without = kit::WglReadPicture(w, h);
  ASSERT_EQ(with.size(), without.size());
  int differ = 0;
  for (std::size_t i = 0; i + 3 < with.size(); i += 4)
    if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) + std::abs(with[i + 2] - without[i + 2]) > 60)
      ++differ;
  EXPECT_GT(differ, 30);
  kit::WindowClose();
}

}  // namespace
}  // namespace jqx
