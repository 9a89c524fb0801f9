// The program as the user drives it: the main window with its menus,
// toolbars and status bar, the dispatcher and its log lines, saving the
// settings, exit, and the start-up with a bad or oversized vireo.set.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>

#include <functional>
#include <map>
#include <set>
#include <regex>

#include "brtl_read_only_folder.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "kit_textfit.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "vireo.h"
#include "vireo_fixture.h"

using vireo_test::VireoShell;
namespace vp = vireo::vireo_params;
using kit::test::Answer;

namespace {

const char* const shell_settings =
    "[OPTIONS]\nwrite_log_file = Y\nhelp_file = Y\n\n"
    "[RUN PROGRAMS]\n Ondrel = myondrel ! x ! Windows version\n Edit = true ! e ! Windows version\n"
    "@Plotter = plotit ! plots ! Windows version\n\n"
    "[EDIT FILES]\n!\n     *.abc   ! ABC files   \n\n"
    "[WEB SITES]\nSite one = https://one.example ! the first site\n";

int count_items(const std::vector<realwin::MenuItem>& items, int& ids) {
  int n = 0;
  for (const auto& it : items) {
    ++n;
    if (it.id != 0) ++ids;
    n += count_items(it.items, ids);
  }
  return n;
}

void post(int id) {
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = id;
  kit::test::post_message(kit::MenuSelect, m);
}

// The log without its date lines.
std::vector<std::string> masked_log(const std::string& file, std::size_t from = 0) {
  std::ifstream in(file);
  std::vector<std::string> out;
  const std::regex date(R"( Date: \d\d/\d\d/\d{4}     Time: \d\d:\d\d:\d\d)");
  for (std::string l; std::getline(in, l);) out.push_back(std::regex_match(l, date) ? " Date: <masked>" : l);
  return from < out.size() ? std::vector<std::string>(out.begin() + static_cast<std::ptrdiff_t>(from), out.end())
                           : std::vector<std::string>{};
}


}  // namespace

TEST_F(VireoShell, MainWindowMenusToolbarsAndStatusBar) {
  write("vireo.set", shell_settings);
  start_settings();
  vp::command_line_mode = true;  // builds the window without entering the loop
  vireo::rw_main();

  int ids = 0;
  EXPECT_EQ(count_items(vireo::menu_module::menu_bar, ids), 311);
  EXPECT_EQ(ids, 245);
  EXPECT_EQ(vireo::menu_module::menu_bar.size(), 11u);
  EXPECT_EQ(vireo::menu_module::powder_toolbar.size(), 62u);
  EXPECT_EQ(vireo::menu_module::single_crystal_toolbar.size(), 26u);

  // Initial states and the texts taken from the settings.
  const std::pair<int, int> enabled[] = {{101, 1}, {113, 0}, {115, 1}, {127, 1}, {201, 0}, {212, 1}, {312, 1},
                                         {411, 0}, {513, 1}, {614, 1}, {626, 1}, {901, 1}, {930, 1}, {1139, 1}};
  for (const auto& [id, on] : enabled) EXPECT_EQ(kit::test::menu_state(0, id, kit::ItemEnabled), on) << id;
  EXPECT_EQ(kit::test::menu_state(0, 1125, kit::ItemChecked), 1);
  ASSERT_NE(vireo::menu_item(917), nullptr);
  EXPECT_EQ(vireo::menu_item(917)->hint, "Run myondrel Rietveld program");
  EXPECT_EQ(vireo::menu_item(910)->label, "*.abc");
  EXPECT_EQ(vireo::menu_item(910)->hint, "Edit ABC files");
  EXPECT_EQ(vireo::menu_item(930)->label, "Plotter");
  EXPECT_EQ(vireo::menu_item(941)->label, "");
  EXPECT_EQ(vireo::menu_item(1134)->hint, "Link to the the first site");
  EXPECT_EQ(vireo::submenu_item("Save &as ...")->state, realwin::item_greyed);

  // Toolbar: hidden groups, the one toolbar program in use, the tooltips.
  std::string tip;
  const std::pair<int, int> buttons[] = {{101, 4}, {214, 4}, {2001, 8}, {2012, 8}, {612, 8}, {2013, 8},
                                         {2023, 8}, {2024, 4}, {2025, 8}, {2028, 8}, {16385, 4}};
  for (const auto& [id, state] : buttons) EXPECT_EQ(realwin::toolbar_item_state(id), state) << id;
  realwin::toolbar_item_state(917, &tip);
  EXPECT_EQ(tip, "Run myondrel Rietveld program");
  realwin::toolbar_item_state(2017, &tip);
  EXPECT_EQ(tip, "Open a Ondrel .PRF file");
  realwin::toolbar_item_state(2024, &tip);
  EXPECT_EQ(tip, "Run plotit program");
  kit::WindowSelect(0);
  EXPECT_FALSE(kit::WToolbarButtonShown(2001));
  EXPECT_TRUE(kit::WToolbarButtonShown(2024));

  // The six status parts.
  // The six status parts: the date (dd/mm/yyyy) and the time (hh:mm) of
  // the clock, the lock keys (none on offscreen), two blank texts.
  const std::string date = kit::test::status_text(0, 1), time = kit::test::status_text(0, 2);
  ASSERT_EQ(date.size(), 10u) << date;
  EXPECT_EQ(date[2], '/');
  EXPECT_EQ(date[5], '/');
  ASSERT_EQ(time.size(), 5u) << time;
  EXPECT_EQ(time[2], ':');
  for (int p = 3; p <= 6; ++p) EXPECT_EQ(kit::test::status_text(0, p), "") << p;
  EXPECT_EQ(kit::test::status_text(0, 7), "");

  // The log header.
  const std::vector<std::string> header = {" ",
                                           " ",
                                           " ******************************************",
                                           " *                 Vireo                  *",
                                           " *  a graphic tool for powder diffraction *",
                                           " *      the Ondrel Suite developers       *",
                                           " *       Ondrel Suite laboratories        *",
                                           " ******************************************",
                                           " ",
                                           " Date: <masked>",
                                           " "};
  EXPECT_EQ(masked_log(vp::log_file_path), header);
  for (const auto& l : header) EXPECT_LE(l.size(), 43u);
}

// The menus as a user sees them: of the 245 commands only those whose
// state is on show a check mark; plain actions (Open, Exit, ...) show no
// box, and a toggle shows its mark while on and none once switched off.
TEST_F(VireoShell, OnlyMenuItemsWithAStateShowACheckBox) {
  write("vireo.set", shell_settings);
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  auto boxed = [] {
    std::vector<std::string> r;
    int items = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(w))
        for (QAction* a : m->findChildren<QAction*>()) {
          if (!a->property("kit_menu_item").toBool() || a->menu() || a->isSeparator()) continue;
          ++items;
          if (a->isCheckable()) r.push_back(a->text().toStdString() + (a->isChecked() ? "=1" : "=0"));
        }
    EXPECT_GT(items, 200);
    return r;
  };
  const std::vector<std::string> shown = boxed();
  EXPECT_LT(shown.size(), 20u) << ::testing::PrintToString(shown);
  for (const std::string& b : shown) EXPECT_EQ(b.back(), '1') << b;  // no empty box
  // A toggle switched on shows its mark; switched off, no box.
  std::function<const realwin::MenuItem*(const std::vector<realwin::MenuItem>&, int)> find =
      [&](const std::vector<realwin::MenuItem>& items, int id) -> const realwin::MenuItem* {
    for (const auto& it : items) {
      if (it.id == id && it.items.empty()) return &it;
      if (const auto* in = find(it.items, id)) return in;
    }
    return nullptr;
  };
  const realwin::MenuItem* log_scale = find(vireo::menu_module::menu_bar, 303);
  ASSERT_NE(log_scale, nullptr);
  realwin::update_menu_item(*log_scale, realwin::item_checked);
  EXPECT_EQ(boxed().size(), shown.size() + 1);
  realwin::update_menu_item(*log_scale, realwin::item_enabled);
  EXPECT_EQ(boxed(), shown);
}

// Each of the 62 buttons of the powder toolbar shows a picture of its own
// (drawn, or the standard open, save, print and zoom ones), no text, and
// its command's text as tooltip.
TEST_F(VireoShell, ToolbarButtonsShowPicturesAndTooltips) {
  write("vireo.set", shell_settings);
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  std::set<std::vector<draw::Rgb>> pictures;
  int buttons = 0;
  for (const realwin::ToolItem& t : vireo::menu_module::powder_toolbar) {
    if (t.style == 1) continue;
    ++buttons;
    SCOPED_TRACE(std::to_string(t.id) + " " + t.bitmap);
    const auto b = kit::test::toolbar_button(0, 1, t.id);
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.text, "");
    EXPECT_EQ(b.tooltip, std::string(brtl::trim_right(t.tooltip)));
    EXPECT_FALSE(b.tooltip.empty());
    int ink = 0;
    for (draw::Rgb c : b.picture.pixels) ink += c != b.background;
    EXPECT_GT(ink, 20);
    pictures.insert(b.picture.pixels);
  }
  EXPECT_EQ(buttons, 52);
  EXPECT_EQ(pictures.size(), static_cast<std::size_t>(buttons));  // no two buttons look alike
}

// Hidden buttons leave no room: at the default width the shown buttons
// follow one another without a blank stretch, and the last group (DOS,
// Explorer, RESET, Exit) is in the window, not behind the overflow arrow,
// with REDO hidden or shown.
TEST_F(VireoShell, HiddenButtonsLeaveNoRoomOnThePowderToolbar) {
  kit::test::set_screen_size(1280, 1024);
  write("vireo.set", shell_settings);
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  std::vector<int> ids;
  for (const realwin::ToolItem& t : vireo::menu_module::powder_toolbar)
    if (t.style != 1) ids.push_back(t.id);
  ASSERT_EQ(realwin::toolbar_item_state(2023), realwin::button_hidden);
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "REDO shown" : "REDO hidden");
    if (redo) vireo::update_toolbar_redo("ondrel_stub job");
    int last_left = -1, widest_gap = 0;
    for (int id : ids) {
      const auto b = kit::test::toolbar_button(0, 1, id);
      if (realwin::toolbar_item_state(id) == realwin::button_hidden) {
        EXPECT_EQ(b.left, -1) << id;
        continue;
      }
      if (b.left < 0) continue;  // behind the overflow arrow
      if (last_left >= 0) widest_gap = std::max(widest_gap, b.left - last_left);
      last_left = b.left;
    }
    // A button and the separators of empty groups: never a blank stretch.
    EXPECT_LT(widest_gap, 80);
    for (int id : {901, 902, 127, 16385}) EXPECT_GE(kit::test::toolbar_button(0, 1, id).left, 0) << id;
  }
}

// The navigation buttons (2001-2012) are shown while a zoom the user drew
// is in force and hidden again when it is left; a navigation button then
// moves the view.
TEST_F(VireoShell, NavigationButtonsFollowTheZoom) {
  namespace pl = vireo::plotting;
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  vp::command_line_mode = false;
  vireo_test::put_two_patterns();
  pl::zoom_on = pl::focus_on = false;
  vp::lecture_ok = true;
  pl::dessin();
  for (int id = 2001; id <= 2012; ++id) EXPECT_EQ(realwin::toolbar_item_state(id), 8) << id;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  pl::get_coord_pixel("X", 15, x0);
  pl::get_coord_pixel("X", 25, x1);
  pl::get_coord_pixel("Y", 60, y0);
  pl::get_coord_pixel("Y", 200, y1);
  vireo_test::post_mouse_at(kit::MouseButDown, 1, x0, y1);
  vireo_test::post_mouse_at(kit::MouseMove, 1, (x0 + x1) / 2, (y0 + y1) / 2);
  vireo_test::post_mouse_at(kit::MouseButUp, 1, x1, y0);
  realwin::process_messages(nullptr);
  ASSERT_TRUE(pl::zoom_on);
  for (int id = 2001; id <= 2012; ++id) EXPECT_EQ(realwin::toolbar_item_state(id), 4) << id;
  const float before = pl::x_min_plot;
  // The button can be pressed (shown and enabled); its command moves the view.
  EXPECT_TRUE(kit::test::choose_command(2003));
  realwin::process_messages(nullptr);
  vireo::rw_control(2003);
  EXPECT_GT(pl::x_min_plot, before);
  for (int id = 2001; id <= 2012; ++id) EXPECT_EQ(realwin::toolbar_item_state(id), 4) << id;
  vireo_test::click_at(0.5f, 0.5f, 3);
  EXPECT_FALSE(pl::zoom_on);
  for (int id = 2001; id <= 2012; ++id) EXPECT_EQ(realwin::toolbar_item_state(id), 8) << id;
}

TEST_F(VireoShell, ToolbarTogglesAndRedoButton) {
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  vireo::modif_toolbar("xyz");
  EXPECT_EQ(realwin::toolbar_item_state(2013), 8);
  vireo::modif_toolbar("hkl");
  EXPECT_EQ(realwin::toolbar_item_state(2013), 4);
  EXPECT_EQ(realwin::toolbar_item_state(2014), 4);
  vireo::modif_powder_toolbar();  // the window builder left the group flag set: hides
  EXPECT_EQ(realwin::toolbar_item_state(2005), 8);
  vireo::modif_powder_toolbar();
  EXPECT_EQ(realwin::toolbar_item_state(2005), 4);

  std::string tip;
  vireo::update_toolbar_redo("notepad x.pcr   ");
  EXPECT_EQ(realwin::toolbar_item_state(2023, &tip), 4);
  EXPECT_EQ(tip, "REDO command: notepad x.pcr");
  vireo::set_single_crystal_toolbar();
  EXPECT_EQ(realwin::toolbar_item_state(2023), 8);
  EXPECT_EQ(realwin::toolbar_item_state(2013), 4);
  EXPECT_EQ(realwin::toolbar_item_state(612), 4);
  vireo::update_toolbar_redo("other");
  vireo::update_toolbar_redo("");
  EXPECT_EQ(realwin::toolbar_item_state(2023), 8);
  vireo::set_powder_toolbar();
  EXPECT_EQ(realwin::toolbar_item_state(2023, &tip), 4);
  EXPECT_EQ(tip, "REDO command: notepad x.pcr");

  vireo::redefinition_menus();
  EXPECT_EQ(kit::test::menu_state(0, 513, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::menu_state(0, 512, kit::ItemEnabled), 0);
  EXPECT_EQ(realwin::toolbar_item_state(612), 8);
}

TEST_F(VireoShell, DispatchGuardsLogLinesAndExit) {
  write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
  // An id without action, one of the kit's range gaps, a command of this
  // build's missing work, the toggles, the frame width without data, a
  // declined exit and the exit.
  for (int id : {104, 2029, 1126, 213, 213, 1125, 214, 16385, 16385}) post(id);
  for (Answer a : {Answer::OK, Answer::OK, Answer::OK, Answer::OK, Answer::No, Answer::Yes})
    kit::test::queue_answer(a);
  EXPECT_EQ(vireo::vireo_main(0, nullptr), 0);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  std::vector<std::string> boxes;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Box) boxes.push_back(e.title + "|" + e.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Vireo message:|Command not yet implemented",
                                             "Vireo message:|Command not yet implemented",
                                             "Vireo message:|Vireo Help file: not available in this build",
                                             "Vireo message:|! No data file loaded !",
                                             "Vireo message:|Do you really want to quit Vireo?",
                                             "Vireo message:|Do you really want to quit Vireo?"}));
  EXPECT_FLOAT_EQ(vp::settings.frame_width, 0.71f);
  EXPECT_FALSE(vp::error_bars);
  EXPECT_TRUE(vp::help_files);
  EXPECT_EQ(masked_log(vp::log_file_path, 11),
            (std::vector<std::string>{"=> WARNING: Command not yet implemented !", " ",
                                      "=> WARNING: Command not yet implemented !", " ", " ", "> Load the Vireo.HLP file",
                                      " => not available in this build", " ", "> Plot error barrs", " ",
                                      "> Don't plot error barrs", " ", "> Display Help Files in windows",
                                      " => No data file loaded", " ", "> Quit Vireo", " Date: <masked>", " "}));
  // The folder file: the working folder alone, no file having been opened.
  const auto dir_lines = read_lines(path("vireo.dir"));
  ASSERT_EQ(dir_lines.size(), 1u);
}

TEST_F(VireoShell, SavingTheSettingsKeepsABackup) {
  write("vireo.set", "[FRAME WIDTH [0.2-0.8]]\n 0.55\n");
  post(129);  // declined
  post(129);
  post(16385);
  kit::test::queue_dialog(29900, {}, 3);
  kit::test::queue_dialog(29900, {}, 2);
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::Yes);
  ASSERT_EQ(vireo::vireo_main(0, nullptr), 0);
  EXPECT_EQ(read_lines(path("vireo.bak")), (std::vector<std::string>{"[FRAME WIDTH [0.2-0.8]]", " 0.55"}));
  EXPECT_EQ(read_lines(path("vireo.set")), vireo::settings_file_lines());
  const auto boxes = lines_with("box ");
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Vireo.set file has been saved in " + (dir_ / "").string() + " folder."), std::string::npos)
      << boxes[0];
  // Read again: the frame width came back.
  vp::settings = {};
  vp::settings_file.clear();
  start_settings();
  EXPECT_FLOAT_EQ(vp::settings.frame_width, 0.55f);
  // Only our own files are left in the folder.
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "vireo.set" || n == "vireo.bak" || n == "vireo.dir" || n == "vireo.log") << n;
  }
}

TEST_F(VireoShell, BadSettingsAreToldButOversizedLimitsStop) {
  write("vireo.set", "garbage\n[MAIN WINDOW POSITION AND SIZE]\nx y z w\n[DIMENSIONS OF ARRAYS]\n=\n=\n=\n");
  post(16385);
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::Yes);
  EXPECT_EQ(vireo::vireo_main(0, nullptr), 0);
  // One box for the values that cannot be used, of both readings, and the exit
  // question.
  const auto told = lines_with("box ");
  ASSERT_EQ(told.size(), 2u);
  for (const char *text :
       {"line 3: [MAIN WINDOW POSITION AND SIZE]: \\\"x y z w\\\" does not "
        "read as 4 numbers",
        "line 5: [DIMENSIONS OF ARRAYS] Max_Patterns: \\\"=\\\"",
        "line 7: [DIMENSIONS OF ARRAYS] Max_Refl"})
    EXPECT_NE(told[0].find(text), std::string::npos) << text << "\n" << told[0];
  EXPECT_FALSE(std::filesystem::exists(path("vireo.log")));  // logging off: no log at all
  EXPECT_FLOAT_EQ(vp::settings.win_w, 0.8f);
  EXPECT_EQ(vp::Max_Points, 50000);

  kit::test::reset();
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  write("vireo.set", "[DIMENSIONS OF ARRAYS]\n Max_Patterns = 1000\n Max_Points = 9000000\n Max_Refl = 10\n");
  vp::settings_file.clear();
  kit::test::queue_answer(Answer::OK);
  EXPECT_NE(vireo::vireo_main(0, nullptr), 0);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("title=\"Vireo message: memory allocation:\" text=\"! Problem to allocate memory for "),
            std::string::npos)
      << boxes[0];
}

// The folder file at exit: passed over without a box where the program
// folder is read-only; on a full disk the run's fault, the Part's box
// followed by the file and the system's reason, the old file kept whole
// (it was dropped with status 0).
TEST_F(VireoShell, FolderFileAtExitOnAReadOnlyFolderAndAFullDisk) {
  start_settings();
  vp::settings.skip_exit_message = true;
  const std::string old = "/the/folder/before/\n";
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "a full disk" : "a read-only folder");
    const std::filesystem::path suite = dir_ / (full ? "full" : "read-only");
    std::unique_ptr<brtl_test::ReadOnlyFolder> read_only;
    std::unique_ptr<brtl_test::SmallFileSystem> disk;
    if (full) {
      disk = std::make_unique<brtl_test::SmallFileSystem>(suite.string(), 64 * 1024);
      if (!disk->ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
      std::ofstream(suite / "vireo.dir") << old;
      disk->fill("filler");
    } else {
      read_only = std::make_unique<brtl_test::ReadOnlyFolder>(suite, std::map<std::string, std::string>{{"vireo.dir", old}});
      if (!read_only->ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
    }
    kit::test::reset();
    brtl::units::clear_write_fault();
    vp::log_window = 0;
    vp::vireo_folder = suite.string();
    vp::log_file_path = (suite / "vireo.log").string();
    vp::working_folder = dir_.string();
    vp::last_file_name = (dir_ / "data" / "run2.dat").string();
    if (full) kit::test::queue_answer(Answer::OK);
    EXPECT_EQ(vireo::shutdown_check(0), 1);
    const std::string file = (suite / "vireo.dir").string();
    const auto boxes = lines_with("box ");
    if (full) {
      const std::string line = " " + file + " cannot be written (No space left on device): the working folder is not remembered";
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("Vireo.dir can not be updated: please check the file properties !!"), std::string::npos)
          << boxes[0];
      EXPECT_NE(boxes[0].find(line), std::string::npos) << boxes[0];
      // The run's last line with the reason (it named the file alone).
      EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file " + file + ": No space left on device\n");
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes[0];
      EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
      EXPECT_NE(kit::test::editor_text(vp::log_window).find(" " + file + " cannot be written ("), std::string::npos)
          << kit::test::editor_text(vp::log_window);
    }
    EXPECT_EQ(brtl::sys::read_file(suite / "vireo.dir").value_or(""), old);
    brtl::units::clear_write_fault();
  }
}

// The folder file at exit on a full device: the run's fault, its last
// line with the system's reason (it named the file alone).
TEST_F(VireoShell, FolderFileAtExitOnAFullDeviceEndsWithTheReason) {
  start_settings();
  vp::settings.skip_exit_message = true;
  const std::filesystem::path suite = dir_ / "suite";
  std::filesystem::create_directories(suite);
  if (!brtl_test::make_full_device((suite / "vireo.dir").string())) GTEST_SKIP() << "no device node can be made here";
  kit::test::reset();
  brtl::units::clear_write_fault();
  vp::log_window = 0;
  vp::vireo_folder = suite.string();
  vp::log_file_path = (suite / "vireo.log").string();
  vp::working_folder = dir_.string();
  vp::last_file_name = (dir_ / "data" / "run2.dat").string();
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::shutdown_check(0), 1);
  EXPECT_EQ(brtl_test::end_of_run_line(),
            " => Error writing file " + (suite / "vireo.dir").string() + ": No space left on device\n");
  EXPECT_TRUE(std::filesystem::is_character_file(suite / "vireo.dir"));
}

// A log that cannot be opened in a folder that can be written (its own
// folder missing) never stops the program; it is the run's fault, said
// once with the reason.
TEST_F(VireoShell, LogThatCannotBeOpenedNeverStopsTheProgram) {
  start_settings();
  vp::log_file_path = (dir_ / "no such folder" / "vireo.log").string();
  EXPECT_EQ(vireo::write_log_file("> a command"), 0);
  const std::string told = " Error opening file " + vp::log_file_path +
                           " for writing: No such file or directory: the log is not kept\n";
  EXPECT_NE(brtl::units::write_fault_message().find(vp::log_file_path), std::string::npos);
  vp::log_file_path.clear();
  EXPECT_EQ(vireo::write_log_file("text"), 0);
  EXPECT_EQ(kit::test::editor_text(vp::log_window), told + " \n> a command\ntext\n");
  brtl::units::clear_write_fault();
}

TEST_F(VireoShell, OperatingSystemServices) {
  start_settings();
  vp::settings.prog_edit = "true";
  vp::working_folder = dir_.string();
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  write("a.dat", "1\n");
  write("b.DAT", "2\n");
  write("notes.txt", "one\n\n   \ntwo  \n");
  // Buffer file: the extension typed as ".dat", then "Edit buffer file ?" yes.
  kit::test::queue_dialog(29900, {{2, ".dat;x"}}, 3);
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::Yes);
  vireo::create_buffer_file();
  EXPECT_EQ(read_lines(path("data_dat.buf")), (std::vector<std::string>{"a.dat", "b.DAT"}));
  // No file of that extension: message, no list file.
  kit::test::queue_dialog(29900, {{2, "xyz"}}, 3);
  kit::test::queue_answer(Answer::OK);
  vireo::create_buffer_file();
  EXPECT_FALSE(std::filesystem::exists(path("data_xyz.buf")));
  // Blank lines removed into a copy.
  kit::test::queue_file(path("notes.txt"));
  kit::test::queue_answer(Answer::OK);
  vireo::remove_empty_lines();
  EXPECT_EQ(read_lines(path("notes_noemptylines.txt")), (std::vector<std::string>{"one", "two"}));
  std::filesystem::current_path(old);

  const auto commands = lines_with("command ");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_NE(commands[0].find("argv=[\"true\", \"" + (dir_ / "data_dat.buf").string() + "\"]"), std::string::npos)
      << commands[0];
  EXPECT_EQ(vp::redo_command, "\"true\" \"" + (dir_ / "data_dat.buf").string() + "\"");
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[0].find("text=\" data.buf buffer file has been created (   2 with files extension = *.dat).\""),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[2].find("text=\" no data file with *.xyz extension in the current folder !\""), std::string::npos);

  brtl::env::set_override("VIREO", "/x/vireo/");
  kit::test::queue_dialog(29900, {}, 3);
  vireo::get_environment_variables();
  EXPECT_EQ(vp::vireo_folder, "/x/vireo");
  EXPECT_FALSE(vp::ondrel_folder_known);
  EXPECT_EQ(kit::test::dialog_field(29900, 1), "");  // unloaded after the answer
  EXPECT_EQ(lines_with("dialog 29900 title=\"Vireo message: Environment variables:\"").size(), 1u);
}

// A buffer file that cannot be written is said with the system's reason,
// never as created; the old list stays and the run's status fails.
TEST_F(VireoShell, ABufferFileThatCannotBeWrittenIsNotSaidCreated) {
  start_settings();
  const std::filesystem::path folder = dir_ / "ro";
  brtl_test::ReadOnlyFolder read_only(folder, {{"a.dat", "1\n"}, {"b.dat", "2\n"}, {"data_dat.buf", "a.dat\n"}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  brtl::units::clear_write_fault();
  kit::test::queue_dialog(29900, {{2, "dat"}}, 3);
  kit::test::queue_answer(Answer::OK);
  vireo::create_buffer_file();
  std::filesystem::current_path(old);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("text=\" data_dat.buf buffer file cannot be written: Read-only file system !\""),
            std::string::npos)
      << boxes[0];
  EXPECT_EQ(read_lines(folder / "data_dat.buf"), (std::vector<std::string>{"a.dat"}));
  EXPECT_EQ(brtl::units::end_status(0), 1);
  brtl::units::clear_write_fault();
}

// The menu states follow what is loaded; later rules override earlier ones.
TEST_F(VireoShell, MenuStatesFollowTheData) {
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  auto state = [](int id) {
    return kit::test::menu_state(0, id, kit::ItemEnabled) == 0 ? 1 : kit::test::menu_state(0, id, kit::ItemChecked) ? 8 : 0;
  };
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::vector<std::pair<int, int>> expect;  // id, state (0 enabled, 1 greyed, 8 checked)
    int fit_button;
  };
  const Case cases[] = {
      {"nothing loaded", [] {}, {{201, 1}, {205, 0}, {213, 0}, {216, 0}, {306, 0}, {302, 0}}, 8},
      {"two patterns, both selected",
       [] { vp::pattern_count = 2, vp::plotted_count = 2; },
       {{602, 0}, {601, 0}, {603, 0}, {605, 1}, {113, 0}},
       8},
      {"one pattern in 2theta", [] { vp::pattern_count = 1, vp::plotted_count = 1; }, {{121, 0}, {601, 0}, {602, 0}, {603, 0}}, 4},
      {"one pattern after a change of X space",
       [] { vp::pattern_count = 1, vp::plotted_count = 1, vp::x_space = 3; },
       {{121, 1}, {217, 1}, {218, 1}, {219, 1}, {216, 0}, {612, 1}},
       8},
      {"a PRF file with two patterns",
       [] { vp::pattern_count = 2, vp::plotted_count = 2, vp::loaded.prf_file = true, vp::loaded.rietveld_file = true; },
       {{213, 1}, {216, 1}, {501, 1}, {211, 1}, {402, 0}, {701, 0}, {707, 1}, {706, 0}}, 8},
      {"single-crystal F2 data, plot type 0",
       [] { vp::pattern_count = 1, vp::plotted_count = 1, vp::loaded.prf_file = true, vp::loaded.f2_data = true; },
       {{502, 1}, {507, 1}, {707, 0}},
       4},
      {"coloured tics",
       [] { vp::pattern_count = 1, vp::plotted_count = 1, vp::loaded.prf_file = true, vp::settings.colored_tics = true; },
       {{706, 8}, {807, 8}},
       4},
  };
  for (const Case& c : cases) {
    vp::pattern_count = vp::plotted_count = 0;
    vp::x_space = 1;
    vp::loaded = {};
    vp::settings.colored_tics = false;
    vireo::redefinition_menus();
    c.setup();
    vireo::modification_menus();
    for (const auto& [id, s] : c.expect) EXPECT_EQ(state(id), s) << c.what << ": " << id;
    EXPECT_EQ(realwin::toolbar_item_state(612), c.fit_button) << c.what;
  }
}

// The folder file: written by the reset and at exit, read at the next start.
TEST_F(VireoShell, FolderFileAcrossResetExitAndStart) {
  start_settings();
  vp::command_line_mode = true;
  vireo::rw_main();
  vp::working_folder = dir_.string();
  vp::last_file_name = (dir_ / "data" / "run1.dat").string();
  vp::format_code = 9;
  vp::redo_command = "\"true\"";
  vp::redo_argv = {"true"};
  vireo::rw_control(127);
  EXPECT_EQ(read_lines(path("vireo.dir")),
            (std::vector<std::string>{dir_.string(), (dir_ / "data" / "run1.dat").string(), "   9"}));
  EXPECT_EQ(vp::redo_command, "\"true\"");  // kept across the reset
  EXPECT_EQ(realwin::toolbar_item_state(2023), realwin::button_shown);
  EXPECT_EQ(vp::pattern_count, 0);
  EXPECT_EQ(kit::test::menu_state(0, 513, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::menu_state(0, 512, kit::ItemEnabled), 0);

  // At exit: the file's own folder and its bare name.
  vp::settings.skip_exit_message = true;
  vp::last_file_name = (dir_ / "data" / "run2.dat").string();
  vp::format_code = 55;
  EXPECT_EQ(vireo::shutdown_check(0), 1);
  EXPECT_EQ(read_lines(path("vireo.dir")), (std::vector<std::string>{(dir_ / "data").string() + "/", "run2.dat", "  55"}));
  // Read at the next start: a raw-data code moves the name to the last raw file.
  vp::data_file_name.clear();
  vireo::read_folder_file();
  EXPECT_EQ(vp::last_raw_file, "run2.dat");
  EXPECT_EQ(vp::data_file_name, "=!@");
  EXPECT_EQ(vp::settings.default_raw_format, 55);
  EXPECT_EQ(vp::working_folder, (dir_ / "data").string() + "/");
  EXPECT_TRUE(lines_with("box ").empty());

  // A user's file that happens to have the name of an old temporary file stays.
  const auto keep = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  write("bragg.hkl", "user data\n");
  vireo::shutdown_check(0);
  EXPECT_TRUE(std::filesystem::exists(path("bragg.hkl")));
  std::filesystem::current_path(keep);

  // With no file opened the exit writes the folder alone.
  vp::last_file_name.clear();
  vireo::shutdown_check(0);
  EXPECT_EQ(read_lines(path("vireo.dir")).size(), 1u);
}

TEST_F(VireoShell, ToolbarFolderAndEnvironment) {
  const auto ondrel = dir_ / "suite";
  std::filesystem::create_directories(ondrel);
  brtl::env::set_override("ONDREL", ondrel.string() + "/");
  std::ofstream(ondrel / "tjqx.set") << "[x]\n   LastDirectory = /data/run 7\n";
  vireo::read_dimensions();
  EXPECT_EQ(vp::ondrel_folder, ondrel.string());
  vp::working_folder = "unchanged";
  vireo::get_tjqx_working_directory();
  EXPECT_EQ(vp::working_folder, "/data/run 7");
  std::ofstream(ondrel / "tjqx.set") << "LastDirectory =/other\n";
  vireo::get_tjqx_working_directory();
  EXPECT_EQ(vp::working_folder, "/other");
  std::ofstream(ondrel / "tjqx.set") << "nothing here\n";
  vireo::get_tjqx_working_directory();
  EXPECT_EQ(vp::working_folder, "/other");

  // Neither variable: one box, and the program goes on.
  brtl::env::set_override("VIREO", std::nullopt);
  brtl::env::set_override("ONDREL", std::nullopt);
  vp::settings_file.clear();
  kit::test::queue_answer(Answer::OK);
  vireo::read_dimensions();
  EXPECT_FALSE(vp::vireo_folder_known);
  EXPECT_EQ(vp::settings_file, "vireo.set");
  ASSERT_EQ(lines_with("box ").size(), 1u);
}

// A command without a log line of its own writes none; one of this build's
// missing work writes its line and the notice; the linear fit on an empty
// store writes its line only.
TEST_F(VireoShell, CommandsWithoutALogLine) {
  start_settings();
  vp::settings.log_switch = true;
  vp::log_file_path = path("vireo.log");
  for (int i = 0; i < 2; ++i) kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(1139), 1);
  EXPECT_EQ(vireo::rw_control(626), 1);
  EXPECT_EQ(vireo::rw_control(1126), 1);
  // The about box logs its text between blank lines.
  const auto log = read_lines(path("vireo.log"));
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log[0], " ");
  EXPECT_EQ(log[1].rfind(std::string(30, ' ') + "Vireo [", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 6, log.end()),
            (std::vector<std::string>{" ", " ", "> Linear fit of microstructural data",
                                      " ", "> Load the Vireo.HLP file",
                                      " => not available in this build"}));
  EXPECT_EQ(lines_with("box ").back(),
            "box buttons=0 icon=4 default=1 answer=1 title=\"Vireo message:\" text=\"Vireo Help file: not available in "
            "this build\"");
}

// Programs start from argument vectors: a program setting's own options are
// words of their own, a file name with blanks and shell characters one word.
TEST_F(VireoShell, ProgramsStartFromArgumentVectors) {
  start_settings();
  vp::working_folder = dir_.string();
  vp::version[10] = "Windows version";
  const std::string file = "a b; rm x.pcr";
  vireo::execute(11, "\"true\" --flag", &file);
  vp::settings.prog_edit = "true -n";
  vireo::edition_fichier("c d.txt");
  EXPECT_EQ(lines_with("command "),
            (std::vector<std::string>{
                "command argv=[\"true\", \"--flag\", \"a b; rm x.pcr\"] flags=256 folder=\"" + dir_.string() + "\" started=1",
                "command argv=[\"true\", \"-n\", \"c d.txt\"] flags=256 folder=\"" + dir_.string() + "\" started=1"}));
  EXPECT_EQ(vp::redo_command, "\"true\" \"-n\" \"c d.txt\"");
  // REDO repeats the stored vector.
  vp::settings.log_switch = false;
  kit::test::clear_transcript();
  vireo::rw_control(2023);
  EXPECT_EQ(lines_with("command ").size(), 1u);
  EXPECT_NE(lines_with("command ")[0].find("[\"true\", \"-n\", \"c d.txt\"]"), std::string::npos);
}

// The open commands stop at the store's limit, written in three columns.
TEST_F(VireoShell, OpeningAtThePatternLimit) {
  start_settings();
  vp::settings.log_switch = true;
  vp::log_file_path = path("vireo.log");
  vp::pattern_count = vp::Max_Patterns;
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(101);
  EXPECT_EQ(lines_with("box "), (std::vector<std::string>{"box buttons=0 icon=4 default=1 answer=1 title=\"Vireo "
                                                          "Warning!\" text=\"!! Max_Patterns =  15 in Vireo.set !!\""}));
  EXPECT_EQ(read_lines(path("vireo.log")), (std::vector<std::string>{" ", "> Open a data file:",
                                                                     " => WARNING: !! Max_Patterns =  15 in Vireo.set !!", " "}));
}

// Every text of the main window is whole at the kit's default font: the
// toolbar's buttons, the status parts and each dialog registered with the
// window (the item dialogs are laid out by the kit to their texts).
TEST_F(VireoShell, NoTextOfTheMainWindowIsCut) {
  write("vireo.set", shell_settings);
  start_settings();
  vp::command_line_mode = true;  // builds the window without entering the loop
  vireo::rw_main();
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  for (int dialog : kit::test::registered_dialogs())
    EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(dialog)), "") << dialog;
}

// The names of files and folders are text: a data file or a folder whose
// name reads like a number that is not finite ("Fe at inf K NaN") goes into
// the buffer list, the copy without empty lines and the folder file, each
// in place and no fault of the run (each failed with status 1, the folder
// file at every reset and exit).
TEST_F(VireoShell, NamesOfNonFiniteWordsAreWrittenAsText) {
  start_settings();
  vp::settings.prog_edit = "true";
  vp::command_line_mode = true;
  vireo::rw_main();
  const auto old = std::filesystem::current_path();
  std::filesystem::create_directories(dir_ / "Fe at inf K");
  std::filesystem::current_path(dir_ / "Fe at inf K");
  vp::working_folder = (dir_ / "Fe at inf K").string();
  write("Fe at inf K/Fe at inf K.dat", "1\n");
  write("Fe at inf K/notes.txt", "Fe at inf K\n\nNaN 1 2\n");
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string file;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"buffer list", [] {
         kit::test::queue_dialog(29900, {{2, ".dat"}}, 3);
         kit::test::queue_answer(Answer::OK);
         kit::test::queue_answer(Answer::No);
         vireo::create_buffer_file();
       }, "Fe at inf K/data_dat.buf", {"Fe at inf K.dat"}},
      {"copy without empty lines", [this] {
         kit::test::queue_file(path("Fe at inf K/notes.txt"));
         kit::test::queue_answer(Answer::OK);
         vireo::remove_empty_lines();
       }, "Fe at inf K/notes_noemptylines.txt", {"Fe at inf K", "NaN 1 2"}},
      {"folder file", [this] {
         vp::last_file_name = (dir_ / "Fe at inf K" / "Fe at inf K.dat").string();
         vp::format_code = 9;
         vp::redo_command = "\"true\"";
         vp::redo_argv = {"true"};
         vireo::rw_control(127);
       }, "vireo.dir", {(dir_ / "Fe at inf K").string(), (dir_ / "Fe at inf K" / "Fe at inf K.dat").string(), "   9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brtl::units::clear_write_fault();
    c.write();
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    EXPECT_EQ(read_lines(path(c.file)), c.lines);
  }
  std::filesystem::current_path(old);
  brtl::units::clear_write_fault();
}
