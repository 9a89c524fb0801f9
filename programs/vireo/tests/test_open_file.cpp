// The File menu's open commands as the user drives them: the format
// dialog, the file dialog and the read; the menu's scan commands.
#include "readers/buffer_list.h"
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

// After the Reset, the first file opened starts from a new store's state:
// a time-of-flight INSTRM=0 file left its first abscissa of 5000, and the
// NaCl angles opened after the Reset were taken as time of flight; a
// comment's wavelength of 0.7093 A stayed the next file's.
TEST_F(OpenFile, TheFirstFileAfterTheResetStartsFromANewStore) {
  write("tof.dat", "5000 10 5100\n1 2 3 4 5 6 7 8 9 10 11\n");
  write("mo.dat", "! WAVE: 0.7093\n10 5\n11 6\n12 7\n");
  std::filesystem::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/nacl01.dat", dir_ / "nacl01.dat");
  const struct {
    const char* file;
    int position;
  } first[] = {{"tof.dat", 2}, {"mo.dat", 1}};
  for (const auto& f : first) {
    SCOPED_TRACE(f.file);
    for (const auto& [file, position] : {std::pair{f.file, f.position}, std::pair{"nacl01.dat", 1}}) {
      vireo::rw_control(127);
      choose(position, 16);
      kit::test::queue_file(path(file));
      vireo::rw_control(101);
      ASSERT_TRUE(rd::read_ok) << file;
    }
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_TRUE(rd::x_is_2theta);
    EXPECT_FALSE(rd::x_is_tof);
    EXPECT_FALSE(vp::time_of_flight);
    EXPECT_FLOAT_EQ(rd::wave_1, 1.540598f);
    EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
  }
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

TEST_F(OpenFile, BufferFilesThroughTheMenu) {
  write("a.xy", "10 5\n11 6\n");
  write("b c.xy", "20 5\n21 6\n22 7\n");
  write("list.buf", "# made by hand\nCOMMENT  two patterns\n! names follow\na.xy  first\n'b c.xy'\n-- end\nnot.xy\n");
  rd::data_directory = dir_.string() + "/";
  vp::data_file_name = path("list.buf");
  rd::lecture_fichier_tampon();
  ASSERT_TRUE(rd::read_ok);
  EXPECT_EQ(rd::main_title, " two patterns");
  EXPECT_EQ(rd::buffer_files, (std::vector<std::string>{path("a.xy"), path("b c.xy")}));
  EXPECT_EQ(rd::nb_files, 2);
  EXPECT_TRUE(rd::buffer_mode);
  // A blank line after the header: no names, still a list.
  write("empty.buf", "TITLE none\n\na.xy\n");
  vp::data_file_name = path("empty.buf");
  rd::lecture_fichier_tampon();
  EXPECT_TRUE(rd::read_ok);
  EXPECT_EQ(rd::nb_files, 0);
  EXPECT_TRUE(rd::buffer_mode);
  rd::buffer_mode = rd::file_list = false;
  rd::data_directory.clear();  // the menu's list is read from its own folder
  // Command 110: the list, the format, then every file as patterns 1, 2.
  kit::test::queue_file(path("list.buf"));
  choose(1, 16);
  vireo::rw_control(110);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  ASSERT_EQ(vp::pattern_count, 2);
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_EQ(vp::nombre_de_points[1], 3);
  EXPECT_EQ(vp::data_file[1].title, "b c.xy");
  EXPECT_FALSE(rd::buffer_mode);
  // An unreadable entry leaves no pattern.
  write("bad.buf", "a.xy\nmissing.xy\n");
  kit::test::queue_file(path("bad.buf"));
  choose(1, 16);
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(110);
  EXPECT_EQ(vp::pattern_count, 0);
  EXPECT_FALSE(rd::buffer_mode);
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

namespace {

// Command 103: the result kind chosen first (here the powder CIF), then the
// file; a cancelled kind asks for no file.
TEST_F(OpenFile, ResultFileThroughTheKindAndFileDialogs) {
  choose(6, 7);
  kit::test::queue_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/three_blocks.cif");
  vireo::rw_control(103);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(vp::format_code, 105);
  EXPECT_EQ(vp::settings.default_profile_format, 105);
  EXPECT_TRUE(rd::read_ok);
  EXPECT_GE(vp::pattern_count, 3);

  kit::test::queue_dialog(item_dialog, {}, 9);
  vireo::rw_control(103);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(vp::dialog_confirmed, 0);
  EXPECT_EQ(vp::pattern_count, 0);
}

}  // namespace
