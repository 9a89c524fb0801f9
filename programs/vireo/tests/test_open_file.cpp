// The File menu's open commands as the user drives them: the format
// dialog, the file dialog and the read; the menu's scan commands.
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_modeless.h"
#include "realwin_window.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

// The item-list dialog of the kit: formats are its first radio buttons,
// then OK and Cancel.
constexpr int item_dialog = 29900;

class OpenFile : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    start_settings();
    vp::settings.log_switch = true;
    vp::log_file_path = path("vireo.log");
    rd::sc_scan_mode = rd::multi_scan_file = false;
  }
  // Chooses format `position` of a dialog of `count` formats.
  static void choose(int position, int count) {
    kit::test::queue_dialog(item_dialog, {{position, "1"}}, count + 1);
  }
};

TEST_F(OpenFile, PatternFileThroughTheFormatAndFileDialogs) {
  write("scan one.dat", "10 0.5 12\n1 2 3 4 5\n");
  choose(2, 16);
  kit::test::queue_file(path("scan one.dat"));
  vireo::rw_control(101);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  ASSERT_TRUE(rd::read_ok);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::format_code, 2);
  EXPECT_EQ(vp::settings.default_pattern_format, 2);  // preselected next time
  EXPECT_EQ(vp::nombre_de_points[0], 5);
  EXPECT_EQ(vp::last_file_name, path("scan one.dat"));
  // The file dialog offered the format's filter; the waiting box is gone.
  const auto files = lines_with("file ");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("*.DAT;*.SUB;*.SIM;*.BAC"), std::string::npos) << files[0];
  EXPECT_FALSE(realwin::window_exists(rd::reading_box));
  EXPECT_EQ(read_lines(path("vireo.log")),
            (std::vector<std::string>{" ", "> Open a data file:", "          format:     2. INSTRM=0: Free F.(Ti,step,Tf)",
                                      "          file name: " + path("scan one.dat")}));
  // Cancelled format or file dialogs read nothing.
  kit::test::queue_dialog(item_dialog, {}, 18);
  vireo::rw_control(101);
  choose(1, 16);
  kit::test::queue_file("");
  vireo::rw_control(101);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(OpenFile, TimeOfFlightPatternsRefuseOtherFormats) {
  vp::pattern_count = 1;
  vp::time_of_flight = true;
  vp::previous_format_code = 14;
  // Code 2 is refused and the dialog comes again; the user cancels.
  choose(2, 16);
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_dialog(item_dialog, {}, 18);
  vireo::rw_control(101);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("! Constant wavelength data cannot be mixed with time of flight data !"), std::string::npos);
}

TEST_F(OpenFile, RawDataAndTheScanCommands) {
  std::string t;
  for (int s = 1; s <= 3; ++s) {
    t += "FILE s" + std::to_string(s) + "\nx\n2\nx\nmode : 1\nx\nx\n0 0 0 0 1 0 " + std::to_string(s) + "\n";
    t += "2000 1000 0 0 49\n2010 1010 0 0 16\n";
  }
  write("m.scan", t);
  choose(7, 8);  // code 57
  kit::test::queue_file(path("m.scan"));
  vireo::rw_control(102);
  ASSERT_TRUE(rd::read_ok);
  EXPECT_EQ(vp::settings.default_raw_format, 57);
  EXPECT_EQ(vp::pattern_count, 3);
  EXPECT_TRUE(rd::sc_scan_mode);
  vireo::rw_control(2014);
  EXPECT_EQ(rd::current_pattern, 2);
  vireo::rw_control(2013);
  vireo::rw_control(2013);
  EXPECT_EQ(rd::current_pattern, 1);
  kit::test::queue_dialog(item_dialog, {{2, "3"}}, 3);
  vireo::rw_control(220);
  EXPECT_EQ(rd::current_pattern, 3);
  realwin::test::queue_button_press("HKLrama");
  vireo::rw_control(2031);
  EXPECT_EQ(rd::current_pattern, 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(OpenFile, SelectionAndXSpaceDialogs) {
  vp::pattern_count = 3;
  for (int k = 0; k < 3; ++k) vp::data_file[k].title = "p" + std::to_string(k + 1);
  kit::test::queue_dialog(item_dialog, {{1, "0"}, {3, "0"}}, 4);
  rd::dialob_box_select_files_nb_item();
  EXPECT_EQ(vp::dialog_confirmed, 1);
  EXPECT_FALSE(vp::trace_pattern[0]);
  EXPECT_TRUE(vp::trace_pattern[1]);
  EXPECT_EQ(vp::plotted_count, 1);
  EXPECT_EQ(vp::selected_pattern, 2);
  kit::test::queue_dialog(item_dialog, {{1, "1"}}, 5);  // cancelled
  rd::new_dialog_box_select_files();
  EXPECT_EQ(vp::dialog_confirmed, 0);
  EXPECT_FALSE(vp::trace_pattern[0]);
  kit::test::queue_dialog(item_dialog, {{2, "1"}}, 4);
  rd::dialog_box_x_space();
  EXPECT_TRUE(vp::time_of_flight);
  EXPECT_FALSE(vp::constant_wavelength);
  EXPECT_TRUE(rd::x_is_tof);
}

}  // namespace
