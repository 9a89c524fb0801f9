// The menu and toolbar commands of the plot's switches, colours, fonts,
// printing, navigation and outside programs, posted as the user chooses
// them against a store holding two patterns: the exact log lines, the
// chooser shown and answered, the boxes, and the menu states afterwards.

#include <filesystem>

#include "brtl_system.h"
#include "brtl_text.h"
#include "fitting/fit_state.h"
#include "realwin_choosers.h"
#include "realwin_window.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace fs = std::filesystem;

// The tests share one pattern. Answers are queued first, because a chooser or box takes its answer
// while rw_control runs. The command is then posted by its menu id, and the settings, the log file
// and the transcript are compared with exact expectations.
class MenuCommands : public vireo_test::VireoShell {
 protected:
  // The base must be set up first, since the log lives in its folder dir_. The plot is drawn and
  // the menus updated before logging is switched on, and the titles, transcript and log are
  // emptied last, so a test sees only what its own commands produce.
  void SetUp() override {
    VireoShell::SetUp();
    open_logging_window();
    vireo_test::put_two_patterns();
    vp::selected_pattern = 1;
    // These modes are namespace variables that outlive a single test, so each is put back to off
    // here instead of relying on what ran before.
    pl::zoom_on = pl::focus_on = pl::keep_plot_limits = false;
    pl::mode_background = pl::mode_selected_points = pl::mode_integration = false;
    pl::mode_profile_fit = pl::mode_add_peaks = pl::mode_remove_peaks = false;
    vp::lecture_ok = true;
    vp::settings.max_write_filenames = 10;
    pl::dessin();
    vireo::modification_menus();
    vp::settings.log_switch = true;
    // This must stay the file that log() reads and clear_log() removes, or the log checks would
    // look at a file the commands do not write.
    vp::log_file_path = path("vireo.log");
    realwin::test::clear_chooser_titles();
    kit::test::clear_transcript();
    clear_log();
  }
  // The log lines written by the commands, without the blank lines.
  std::vector<std::string> log() const {
    // Only a line of exactly one blank is dropped. An empty line, or one of two blanks, would stay
    // in the result and fail an exact comparison.
    std::vector<std::string> r;
    for (const auto& l : read_lines(path("vireo.log")))
      if (l != " ") r.push_back(l);
    return r;
  }
  // Removing a file that does not exist is no error for fs::remove, so this may be called before
  // anything has been logged.
  void clear_log() const { fs::remove(dir_ / "vireo.log"); }
  // Each box becomes "title|text" in the order shown. Other transcript entries, such as commands,
  // are left out, so an empty result means no box and not an empty transcript.
  static std::vector<std::string> boxes() {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) r.push_back(e.title + "|" + e.text);
    return r;
  }
  static bool checked(int id) { return kit::test::menu_state(0, id, kit::ItemChecked) == 1; }
};

TEST_F(MenuCommands, SwitchesLogTheirNewStateAndCheckTheirItems) {
  struct Case {
    int id;
    // The pointer goes to the live switch, so the loop reads the new value through it after the
    // command has run.
    bool* flag;
    const char* log_off;  // the log when the switch turns off ("" none)
    const char* log_on;
    bool item;            // the item is checked with the switch
  } cases[] = {
      {209, &pl::show_hidden_parts, "> Don't plot hidden parts", "> Plot hidden parts", false},
      {702, &pl::zero_diff_line, "> Plot an horizontal line as Yobs-Ycalc = 0",
       "> Plot an horizontal line as Yobs-Ycalc = 0", false},
      {704, &pl::show_excluded, "> Don't plot in excluded regions", "> Plot in excluded regions", false},
      {706, &vp::settings.colored_tics, "", "", true},
      {707, &pl::draw_diagonal, "> Don't plot the y = x line", "> Plot the y = x line", false},
      {711, &vp::settings.tics_out_of_range, "", "", true},
      {803, &vp::loaded.file_names_written, "> Don't write files names on screen", "> Write files names on screen", true},
      {807, &vp::settings.write_y_negative_graduations, "> Don't write Y negative graduations",
       "> Write Y negative graduations", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Two rounds take the switch both ways whatever its starting value and leave it as it was
    // found. A switch that starts on expects log_off in the first round and log_on in the second.
    for (int round = 0; round < 2; ++round) {
      clear_log();
      const bool before = *c.flag;
      EXPECT_EQ(vireo::rw_control(c.id), 1);
      EXPECT_EQ(*c.flag, !before);
      const std::string want = before ? c.log_off : c.log_on;
      // An empty text stands for no log line at all, so it is turned into an empty list and not
      // into a list holding one empty string.
      EXPECT_EQ(log(), want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
      if (c.item) EXPECT_EQ(checked(c.id), *c.flag);
    }
  }
  // The plot order: its log follows the 3-D lines switch.
  const bool upward = pl::draw_upward;
  pl::draw_3d_lines = false;
  // The log is cleared once for both commands, so the comparison below covers the two lines and
  // their order. The second command also brings draw_upward back to its first value.
  clear_log();
  vireo::rw_control(211);
  EXPECT_EQ(pl::draw_upward, !upward);
  pl::draw_3d_lines = true;
  vireo::rw_control(211);
  EXPECT_EQ(pl::draw_upward, upward);
  EXPECT_EQ(log(), (std::vector<std::string>{"> Change plot order: => negative order",
                                             "> Change plot order: => positive order"}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MenuCommands, ColourChoicesAreStoredOnlyWhenChosen) {
  struct Case {
    int id;
    int* colour;
    int answer;  // -1 cancels
    const char* title;
    std::vector<std::string> log;
  } cases[] = {
      {217, &vp::settings.excluded_color, 0x102030, "Select color for excluded regions:",
       {"> Select color for the excluded regions:"}},
      {312, &vp::settings.screen_color, 0x00FF00, "Select color for background:", {"> Change background color:"}},
      {313, &vp::settings.text_color, -1, "Select color for background text:",
       {"> Change color of the background text:"}},
      {314, &vp::settings.plot_color, 0xEEEEEE, "Select color for plot area:",
       {"> Change color of the background plot area:"}},
      {315, &vp::settings.frame_color, 0x0000FF, "Select color for the plot frame:", {"> Change color of plot frame:"}},
      {808, &vp::settings.text_colors[0], 255, "Select color for main legend text:", {"> Select main legend color: 255"}},
      {808, &vp::settings.text_colors[0], -1, "Select color for main legend text:", {"> Select main legend color:"}},
      {809, &vp::settings.text_colors[1], 65280, "Select color for X legend text:", {"> Select X legend color:"}},
      {809, &vp::settings.text_colors[1], -1, "Select color for X legend text:", {"> Select X legend color: -1"}},
      {810, &vp::settings.text_colors[2], -1, "Select color for Y legend text:", {"> Select Y legend color: -1"}},
      {811, &vp::settings.text_colors[3], 7, "Select color for X graduations text:", {"> Select X graduations color: 7"}},
      {812, &vp::settings.text_colors[4], -1, "Select color forY graduations text:", {"> Select Y graduations color:"}},
      {813, &vp::settings.text_colors[5], 65536, "Select color for (hkl) indices:",
       {"> Select (hkl) indices color: 65536"}},
  };
  for (const auto& c : cases) {
    // The trace gives the menu id only. Ids 808 and 809 each have two rows, so the compared values
    // are needed to tell which row failed.
    SCOPED_TRACE(c.id);
    clear_log();
    realwin::test::clear_chooser_titles();
    // A cancelled row must leave this value in place. The first 808 row stores 255, for example,
    // and the second answers -1 and so expects 255 to be still there.
    const int before = *c.colour;
    kit::test::queue_colour(c.answer);
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    // No answer left over shows that the chooser really took it. A leftover would otherwise be
    // given to the next row and shift all later answers.
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_EQ(realwin::test::chooser_titles(), std::vector<std::string>{c.title});
    EXPECT_EQ(*c.colour, c.answer < 0 ? before : c.answer);
    // The log keeps the leading blank of the chosen form.
    std::vector<std::string> got = log();
    // Both ends are trimmed, so this test does not check the blanks around a line. The font test
    // compares its lines untrimmed, leading blank included.
    for (auto& l : got) l = std::string(brtl::trim(l));
    EXPECT_EQ(got, c.log);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MenuCommands, FontChoicesChangeTheSettingsFontsOnlyWhenChosen) {
  // Of the flags given here, the checks below expect italic and bold to be set and underline to be
  // clear.
  const realwin::FontRecord arial{"Arial", 18, true, false, false, true};
  struct Case {
    int id;
    bool chosen;
    const char* title;
    // A line is expected only when the text is not empty and a font is chosen. Row 815 is chosen
    // and still expects an empty log.
    const char* log;  // "" none
  } cases[] = {
      {814, true, "Select a font for the title: ", " > Select main legend font: "},
      {815, true, "Select a font for X legend text: ", ""},
      {816, false, "Select a font for the Y legend text: ", ""},
      {817, true, "Select a font for X graduations: ", " > Select X graduations font: "},
      {818, false, "Select a font for Y graduations: ", ""},
      {819, true, "Select a font for file names: ", " > Select file name font: "},
      {820, true, "Select a font for (hkl) indices: ", " > Select (hkl) indices font: "},
  };
  // Cleared first so that the check after the loop can pass only if one of these commands sets it.
  pl::x_legend_font_chosen = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    clear_log();
    realwin::test::clear_chooser_titles();
    // The seven ids 814 to 820 map to fonts 0 to 6, so 817 is font 3. This is a reference and
    // shows the font after the command, while the next line takes a copy to compare with. An id
    // below 814 would wrap to a huge index.
    const auto& font = vp::settings.fonts[static_cast<std::size_t>(c.id - 814)];
    const auto before = font;
    if (c.chosen)
      realwin::test::queue_font(arial);
    else
      realwin::test::queue_font_cancel();
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    EXPECT_EQ(realwin::test::chooser_titles(), std::vector<std::string>{c.title});
    if (c.chosen) {
      EXPECT_EQ(font.face, "Arial");
      EXPECT_EQ(font.size, 18);
      EXPECT_TRUE(font.italic && font.bold && !font.underline);
    } else {
      EXPECT_EQ(font, before);
    }
    const std::vector<std::string> got = log();
    if (*c.log && c.chosen) {
      ASSERT_EQ(got.size(), 1u);
      // The logged line ends in the font's number. The comparison relies on new_font giving the
      // same number for an equal record as the command got.
      EXPECT_EQ(got[0], c.log + std::to_string(realwin::new_font(arial)));
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
  EXPECT_TRUE(pl::x_legend_font_chosen);
}

TEST_F(MenuCommands, PrintingGivesOnePdfPageOrTheNoDataWarning) {
  kit::test::set_print_folder(dir_.string());
  EXPECT_EQ(vireo::rw_control(130), 1);
  EXPECT_TRUE(boxes().empty());
  const std::string pdf = realwin::last_print_file();
  // The path is asserted, not just expected, because the following steps hand this very file to
  // pdfinfo.
  ASSERT_EQ(pdf, (dir_ / "Vireo plot.pdf").string());
  // The pdfinfo program has to be present on the machine running the test, as the next line stops
  // the test if it did not start.
  const auto info = brtl::sys::run_program({"pdfinfo", pdf}, dir_ / "info.txt", dir_);
  ASSERT_TRUE(info.started);
  // The text must match pdfinfo's column spacing. The line end after the 1 keeps a count such as
  // 10 or 12 from matching, and an unreadable output file counts as empty text and fails.
  EXPECT_NE(brtl::sys::read_file(dir_ / "info.txt").value_or("").find("Pages:           1\n"), std::string::npos);
  EXPECT_EQ(log(), std::vector<std::string>{"> Print current plot"});

  // Without patterns printing and the focus give the no-data warning.
  vp::pattern_count = 0;
  // Both commands log their own line before the warning, so the log holds two lines in each round.
  // The transcript is cleared each time to leave one box to compare.
  for (const auto& [id, line] : {std::pair{130, "> Print current plot"}, std::pair{201, "> Focus on plot:"}}) {
    clear_log();
    kit::test::clear_transcript();
    kit::test::queue_answer(Answer::OK);
    EXPECT_EQ(vireo::rw_control(id), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"VIREO WARNING !|! No data on screen!"});
    EXPECT_EQ(log(), (std::vector<std::string>{line, " => WARNING: ! No data on screen!"}));
  }
  kit::test::set_print_folder("");
}

// With X from 20 to 30 a tenth is 1, and with Y from 100 to 200 it is 10. So 2003 gives 21 to 31,
// 2005 draws both ends in to 21 and 29, and 2008 lowers only the upper Y end to 190. Ids 2001 and
// 2004 keep the width of 10 and go to the data limits: 10 to 20, and 24.5 to 34.5.
TEST_F(MenuCommands, ToolbarNavigationMovesTheRangeByATenth) {
  struct Case {
    int id;
    float x0, x1;  // from 20..30 (x), 100..200 (y) for the Y ids
    float y0, y1;
  } cases[] = {
      {2001, 10.0f, 20.0f, 100, 200}, {2002, 19.0f, 29.0f, 100, 200}, {2003, 21.0f, 31.0f, 100, 200},
      {2004, 24.5f, 34.5f, 100, 200}, {2005, 21.0f, 29.0f, 100, 200}, {2006, 19.0f, 31.0f, 100, 200},
      {2007, 10.0f, 34.5f, 100, 200}, {2008, 20.0f, 30.0f, 100, 190}, {2009, 20.0f, 30.0f, 100, 210},
      {2011, 20.0f, 30.0f, 110, 210}, {2012, 20.0f, 30.0f, 90, 190},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    pl::xmin_all = 10.0f, pl::xmax_all = 34.5f;
    // The ranges are set again for each row, since every command changes them and the steps would
    // otherwise add up from row to row.
    pl::x_min_plot = 20.0f, pl::x_max_plot = 30.0f, pl::y_min_plot = 100.0f, pl::y_max_plot = 200.0f;
    pl::zoom_on = true;
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    EXPECT_NEAR(pl::x_min_plot, c.x0, 1e-4f);
    EXPECT_NEAR(pl::x_max_plot, c.x1, 1e-4f);
    EXPECT_NEAR(pl::y_min_plot, c.y0, 1e-3f);
    EXPECT_NEAR(pl::y_max_plot, c.y1, 1e-3f);
  }
  // Y full range: that of the shown points inside the X range.
  pl::x_min_plot = 9.0f, pl::x_max_plot = 40.0f;
  vireo::rw_control(2010);
  EXPECT_FLOAT_EQ(pl::y_min_plot, 50.0f);
  EXPECT_FLOAT_EQ(pl::y_max_plot, 220.0f);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(log().empty());
}

TEST_F(MenuCommands, SelectingFilesPlotsTheChosenOnesAndListsThemInTheLog) {
  vp::data_file[0].name = "first.dat", vp::data_file[0].code = 1;
  vp::data_file[1].name = "second.xy", vp::data_file[1].code = 2;
  pl::plot_title = "old title";
  // Cancelled: nothing changes and only the first line is logged.
  kit::test::queue_dialog(29900, {{1, "0"}}, 4);  // Cancel
  EXPECT_EQ(vireo::rw_control(113), 1);
  EXPECT_TRUE(vp::trace_pattern[0] && vp::trace_pattern[1]);
  EXPECT_EQ(pl::plot_title, "old title");
  // Only the second: it becomes the current pattern file.
  kit::test::queue_dialog(29900, {{1, "0"}}, 3);  // OK
  EXPECT_EQ(vireo::rw_control(113), 1);
  EXPECT_FALSE(vp::trace_pattern[0]);
  EXPECT_TRUE(vp::trace_pattern[1]);
  // The selected pattern counts from 1 while the arrays count from 0, so 2 goes with data_file[1],
  // its name and its code 2.
  EXPECT_EQ(vp::selected_pattern, 2);
  EXPECT_EQ(vp::data_file_name, "second.xy");
  EXPECT_EQ(vp::format_code, 2);
  EXPECT_EQ(pl::plot_title, "");
  // The log is not cleared between the two runs. The first title line comes from the cancelled
  // dialog, the second from the accepted one, followed by a line for each file.
  EXPECT_EQ(log(), (std::vector<std::string>{"> Select files to plot:", "> Select files to plot:", "first.dat: N",
                                             "second.xy: Y"}));
}

TEST_F(MenuCommands, ViewingAFileShowsItWithoutChangingTheDataFile) {
  fs::create_directories(dir_ / "notes");
  // Binary mode keeps the two different line ends as written, so the text check below shows that
  // neither leaves a carriage return in the window. The temporary stream closes at the end of this
  // statement, before the viewer reads the file.
  std::ofstream(dir_ / "notes" / "read me.txt", std::ios::binary) << "first line\r\nsecond line\n";
  vp::data_file_name = "kept.dat";
  kit::test::queue_file((dir_ / "notes" / "read me.txt").string());
  kit::test::queue_file("");  // the second time the dialog is cancelled
  EXPECT_EQ(vireo::rw_control(115), 1);
  EXPECT_EQ(vireo::rw_control(115), 1);
  EXPECT_EQ(vp::data_file_name, "kept.dat");
  EXPECT_EQ(vp::last_file_name, (dir_ / "notes" / "read me.txt").string());
  std::vector<std::string> opened;
  // Other windows may be in the transcript too, so only those naming this file are kept. Exactly
  // one is expected, as the cancelled second command must open none.
  for (const auto& l : lines_with("open window="))
    if (l.find("read me") != std::string::npos) opened.push_back(l);
  ASSERT_EQ(opened.size(), 1u) << ::testing::PrintToString(lines_with("open window="));
  EXPECT_NE(opened[0].find("title=\"read me.txt\""), std::string::npos) << opened[0];
  // The prefix "open window=" is 12 characters long, and stoi stops at the first character that is
  // not a digit, which leaves the window number.
  const int window = std::stoi(opened[0].substr(12));
  EXPECT_EQ(text_of(window), (std::vector<std::string>{"first line", "second line"}));
  EXPECT_EQ(log(), (std::vector<std::string>{"> Open a file to view:", "file name: " + (dir_ / "notes" / "read me.txt").string(),
                                             "> Open a file to view:"}));
}

TEST_F(MenuCommands, ReloadingTheFittedDataFileStartsAPlotOfItAlone) {
  // copy_file throws when the source is missing, so a wrong source root ends the test here and not
  // in a later check.
  fs::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/nacl01.dat", dir_ / "nacl01.dat");
  vp::fit_data_file.clear();
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(613), 1);  // no fit yet: nothing to reload
  EXPECT_EQ(boxes(), std::vector<std::string>{"Vireo message:|! No data file to reload !"});
  EXPECT_EQ(vp::pattern_count, 2);
  vp::fit_data_file = path("nacl01.dat");
  vp::fit_data_format = 1;
  EXPECT_EQ(vireo::rw_control(613), 1);
  // The count falls from two to one, which shows that the reload replaces the patterns in the
  // store and does not add to them.
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 840);
  EXPECT_FLOAT_EQ(vp::X[0], 19.9143f);
  // The reset starts the log anew.
  EXPECT_EQ(log(), (std::vector<std::string>{"format   : 1", "file name: " + path("nacl01.dat")}));
}

TEST_F(MenuCommands, ViewersOfTheSettingsStartOnTheChosenFile) {
  struct Case {
    int id;
    // The slots do not follow the order of the ids: 944 uses slot 2 and 945 uses slot 1.
    std::size_t slot;
    const char* log;
    const char* filter;
    const char* undefined;  // the box when the viewer is not defined
  } cases[] = {
      {944, 2, "> Run PDF viewer.", "*.PDF", " No PDF viewer defined in the Vireo.Set file!"},
      {945, 1, "> Run PostScript viewer.", "*.PS;*.EPS", " No PostScript viewer defined in the Vireo.Set file!"},
      {946, 3, "> Run Bitmap viewer.", "*.BMP", " No BMP viewer defined in the Vireo.Set file!"},
      {947, 4, "> Run HGL viewer.", "*.HGL;*.HPGL", " No HGL viewer defined in the Vireo.Set file!"},
      {948, 5, "> Run CIF viewer.", "*.CIF", " No CIF viewer defined in the Vireo.Set file!"},
  };
  write("shown file.x", "x");
  vp::last_file_name = "kept.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    kit::test::clear_transcript();
    clear_log();
    vp::settings.applications[c.slot] = "=!@";
    kit::test::queue_answer(Answer::OK);
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{std::string("Vireo message:|") + c.undefined});
    // The standard program "true" ends at once with success, so a real start can be checked
    // without opening a viewer.
    vp::settings.applications[c.slot] = "true";
    kit::test::queue_file(path("shown file.x"));
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    const auto dialogs = lines_with("file ");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_NE(dialogs.back().find(c.filter), std::string::npos) << dialogs.back();
    const auto cmds = lines_with("command ");
    // The id was posted twice since the transcript was cleared, so a single command shows that the
    // undefined viewer started nothing.
    ASSERT_EQ(cmds.size(), 1u);
    // The blank in the file name must not split it: the path arrives as one argument.
    EXPECT_NE(cmds[0].find("argv=[\"true\", \"" + path("shown file.x") + "\"]"), std::string::npos) << cmds[0];
    EXPECT_EQ(log(), (std::vector<std::string>{c.log, c.log}));
    vp::settings.applications[c.slot] = "=!@";
  }
}

TEST_F(MenuCommands, UserWebSitesOpenInTheBrowserOfTheSettings) {
  // Command 1135 uses address 1 and 1136 uses address 2. The blank, the question mark and the
  // semicolon must all reach the browser unchanged in one argument, although the browser setting
  // itself is split into words.
  vp::web_site_address[1] = "https://two.example/a b?x=1;y=2";
  vp::web_site_address[2].clear();
  vp::settings.applications[0] = "=!@";
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(1135), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Vireo message:| No browser defined in the Vireo.Set file!"});
  vp::settings.applications[0] = "true --new-window";
  EXPECT_EQ(vireo::rw_control(1135), 1);
  EXPECT_EQ(vireo::rw_control(1136), 1);  // no address: nothing
  const auto cmds = lines_with("command ");
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_NE(cmds[0].find("argv=[\"true\", \"--new-window\", \"https://two.example/a b?x=1;y=2\"]"), std::string::npos)
      << cmds[0];
  EXPECT_TRUE(log().empty());
}

TEST_F(MenuCommands, OutsideProgramsStartByArgumentVectorAndMissingOnesAreNamed) {
  vp::working_folder = dir_.string();
  // The value is copied into a string before setenv, since the pointer from getenv may no longer
  // hold the old text afterwards.
  const std::string path_kept = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", dir_.string().c_str(), 1);  // neither program can be found
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(2021), 1);
  // The argument vector is recorded even though the program could not be started.
  EXPECT_EQ(vp::redo_argv, std::vector<std::string>{"tjqx"});
  EXPECT_EQ(vireo::rw_control(2022), 1);
  EXPECT_EQ(vp::redo_argv, std::vector<std::string>{"grosbeak"});
  // PATH is restored before the first ASSERT, which could leave the test early and pass the
  // changed value on to the tests after it.
  setenv("PATH", path_kept.c_str(), 1);
  const std::vector<std::string> b = boxes();
  ASSERT_EQ(b.size(), 2u);
  // rfind with position 0 tests only the start of the text, so whatever follows the program name
  // in the message is left open.
  EXPECT_EQ(b[0].rfind("Error|Cannot start the program tjqx", 0), 0u) << b[0];
  EXPECT_EQ(b[1].rfind("Error|Cannot start the program grosbeak", 0), 0u) << b[1];

  // A toolbar program of the user: its words, one argument each.
  kit::test::clear_transcript();
  // Slot 1 belongs to command 2025 and slot 2 to 2026. The quotes join two words into one argument
  // and are removed, which gives three arguments in all.
  vp::link_exe[1] = "true --one \"two words\"";
  EXPECT_EQ(vireo::rw_control(2025), 1);
  const auto cmds = lines_with("command ");
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_NE(cmds[0].find("argv=[\"true\", \"--one\", \"two words\"]"), std::string::npos) << cmds[0];
  EXPECT_NE(cmds[0].find("started=1"), std::string::npos) << cmds[0];
  // An empty slot starts nothing.
  vp::link_exe[2].clear();
  EXPECT_EQ(vireo::rw_control(2026), 1);
  // The transcript has not been cleared since 2025 ran, so the count staying at one proves that
  // the empty slot added no start.
  EXPECT_EQ(lines_with("command ").size(), 1u);

  // No calculator is defined on this system: a message, nothing started.
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(949), 1);
  EXPECT_EQ(boxes().back(), "Vireo message:|! No calculator program is defined !");
  EXPECT_EQ(lines_with("command ").size(), 1u);
  // The log runs through the whole test, and each command has its line whether or not a program
  // started. The empty slot still logs its text, with nothing after the colon.
  EXPECT_EQ(log(), (std::vector<std::string>{"> Launch Ondrel toolbar", "> Launch Grosbeak program",
                                             "> Run program defined by the user: true --one \"two words\"",
                                             "> Run program defined by the user:",
                                             "> Run the Windows calculator."}));
}

}  // namespace
