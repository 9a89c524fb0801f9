// The colour and font choosers and the printing of the second kit: queued
// answers and cancels, font handles, and the main window's picture printed
// as one PDF page whose frame sits where the window showed it.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "../../tests/kit_fixture.h"
#include "brtl_system.h"
#include "realwin_choosers.h"
#include "realwin_draw.h"
#include "realwin_window.h"

namespace {

namespace fs = std::filesystem;

// Checks the choosers against queued answers, and printing against the PDF it leaves. Each test
// gets its own empty folder, where printed files and tool output go. Answers must be queued before
// the chooser that takes them is called, since a call that finds none fails the test. The printing
// test draws into the main window, prints it, then has pdfinfo count the pages and gs turn the
// page into pixels, so both programs must be installed.
class RealWinChoosers : public kit_fixture::Kit {
 protected:
  void SetUp() override {
    Kit::SetUp();
    // The titles are compared as a whole list, so any left by an earlier test in this process
    // would break the comparison.
    realwin::test::clear_chooser_titles();
    // Process id and test name together keep tests running side by side from deleting each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("realwin_choosers_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    kit::test::set_print_folder(dir_.string());
  }
  void TearDown() override {
    kit::test::set_print_folder("");
    fs::remove_all(dir_);
    Kit::TearDown();
  }
  fs::path dir_;
};

TEST_F(RealWinChoosers, ColourChooserGivesTheChoiceOrMinusOne) {
  kit::test::queue_colour(0x00FF80);
  // A queued -1 plays the cancel. The starting colours passed below differ from the answers, so a
  // chooser that merely handed its start value back would be noticed.
  kit::test::queue_colour(-1);
  EXPECT_EQ(realwin::choose_color("Select color for background:", 0xFFFFFF), 0x00FF80);
  EXPECT_EQ(realwin::choose_color("Select color for plot area:", 0x123456), -1);
  EXPECT_EQ(realwin::test::chooser_titles(),
            (std::vector<std::string>{"Select color for background:", "Select color for plot area:"}));
}

TEST_F(RealWinChoosers, FontChooserChangesTheRecordOnlyWhenChosen) {
  const realwin::FontRecord arial{"Arial", 12, true, false, false, true};
  realwin::test::queue_font(arial);
  realwin::test::queue_font_cancel();
  // Starts different from the queued record, so equality after the first call shows that the
  // choice was copied; after the cancel the record must still hold that choice.
  realwin::FontRecord f{"Times New Roman", 16};
  EXPECT_TRUE(realwin::choose_font(0, f, "Select a font for the title: "));
  EXPECT_EQ(f, arial);
  EXPECT_FALSE(realwin::choose_font(0, f, "Select a font for X legend text: "));
  EXPECT_EQ(f, arial);
  // No answer queued: a test failure, not a hang.
  EXPECT_THROW(realwin::choose_font(0, f, "third"), kit::test::Failure);

  // Handles go by content: an equal record gets the handle it had, a different one a new handle.
  // Handle 0 and unknown handles look up to null.
  const int a = realwin::new_font(arial);
  const int b = realwin::new_font({"Courier", 10});
  EXPECT_NE(a, b);
  EXPECT_EQ(realwin::new_font(arial), a);
  ASSERT_NE(realwin::font_of(b), nullptr);
  EXPECT_EQ(realwin::font_of(b)->face, "Courier");
  EXPECT_EQ(realwin::font_of(0), nullptr);
  EXPECT_EQ(realwin::font_of(b + 100), nullptr);
}

TEST_F(RealWinChoosers, PrintingWritesTheWindowPictureAsOnePage) {
  std::vector<realwin::MenuItem> menu;
  realwin::create_main_window("Plot", menu, {}, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr, nullptr);
  realwin::start_autopaint(0xFFFFFF);
  realwin::new_pen(0, 0, 0.004f);
  realwin::new_brush(0x000000);
  realwin::draw_rectangle(0.25f, 0.25f, 0.75f, 0.75f);
  realwin::end_autopaint();

  std::string message;
  std::string none;
  EXPECT_FALSE(realwin::end_print(none));  // nothing started
  ASSERT_TRUE(realwin::start_print("Vireo plot", message)) << message;
  EXPECT_TRUE(realwin::printing());
  ASSERT_TRUE(realwin::end_print(message)) << message;
  EXPECT_FALSE(realwin::printing());
  // The file is named after the title given to start_print, inside the folder set in SetUp.
  const std::string pdf = realwin::last_print_file();
  EXPECT_EQ(pdf, (dir_ / "Vireo plot.pdf").string());
  ASSERT_TRUE(fs::exists(pdf));

  const auto info = brtl::sys::run_program({"pdfinfo", pdf}, dir_ / "info.txt", dir_);
  ASSERT_TRUE(info.started);
  const std::string text = brtl::sys::read_file(dir_ / "info.txt").value_or("");
  EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;

  // The filled square covers the middle half of the page in both directions.
  const std::string png = (dir_ / "page.png").string();
  // At 36 dots per inch a pixel is two points wide, which keeps the scan below short.
  const auto gs = brtl::sys::run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r36", "-sOutputFile=" + png, pdf},
      dir_ / "gs.txt", dir_);
  ASSERT_TRUE(gs.started);
  ASSERT_EQ(gs.exit_status, 0);
  const QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // landscape
  // The bounds start inside out, so the first dark pixel sets all four. If none is found, right
  // stays -1 and the check after the loop stops the test.
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 60) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  // Centre of the dark area as a fraction of the page: columns 99 to 297 on a page 396 wide give
  // 198 / 396 = 0.5.
  const double cx = (left + right) / 2.0 / page.width(), cy = (top + bottom) / 2.0 / page.height();
  EXPECT_NEAR(cx, 0.5, 0.03);
  EXPECT_NEAR(cy, 0.5, 0.03);
  // A small centred spot would pass the centre checks, so the extent is tested too: on a page of
  // 396 by 306 pixels it must exceed 66 by 102.
  EXPECT_GT(right - left, page.width() / 6);
  EXPECT_GT(bottom - top, page.height() / 3);
}

}  // namespace
