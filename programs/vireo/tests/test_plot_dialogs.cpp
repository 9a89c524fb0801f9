// The Plot menu's dialog commands (focus, zero shift, shifts, offsets, 3-D
// lines, frame width, excluded regions, the user's lines, sections) posted
// as the user chooses them against a store of two patterns, the dialogs
// answered through the kit's queue: the log lines, the boxes and the state
// the answers leave.

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "kit_textfit.h"
#include "realwin_window.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace fs = std::filesystem;
using Set = std::vector<std::pair<int, std::string>>;

constexpr int kItemDialog = 29900;

float x_of(int p, int i) { return vp::X[vireo::readers::at(p, i)]; }
float y_of(int p, int i) { return vp::Y[vireo::readers::at(p, i)]; }

class PlotDialogs : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    // The kit's reset gives the screen its own size back: the small one is
    // set again before the window opens.
    if (small_screen_) kit::test::use_small_screen();
    write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
    start_settings();
    vp::command_line_mode = true;
    vireo::rw_main();
    vp::command_line_mode = false;
    vireo_test::put_two_patterns();
    vp::selected_pattern = 1;
    vp::nb_result_patterns = 0;
    vp::nb_excluded_regions = 0;
    vp::same_for_all = vp::one_pattern = false;
    pl::zoom_on = pl::focus_on = pl::keep_plot_limits = false;
    pl::horiz_line_on = pl::vert_line_on = false;
    vp::settings.frame_width = 0.7f;
    vp::settings.d3_lines_step = 0;
    pl::draw_3d_lines = false;
    vp::lecture_ok = true;
    pl::dessin();
    vireo::modification_menus();
    vp::settings.log_switch = true;
    vp::log_file_path = path("vireo.log");
    kit::test::clear_transcript();
    fs::remove(dir_ / "vireo.log");
  }
  std::vector<std::string> log() const {
    std::vector<std::string> r;
    if (!fs::exists(dir_ / "vireo.log")) return r;
    for (const auto& l : read_lines(path("vireo.log")))
      if (l != " ") r.push_back(l);
    return r;
  }
  static std::vector<std::string> boxes() {
    return kit::test::box_texts();
  }
  static void answer(const Set& set, int press) { kit::test::queue_dialog(kItemDialog, set, press); }
  bool small_screen_ = false;
};

// Each dialog of two edit boxes has OK at 5, of three at 7; one edit box
// with a check box has OK at 4; a lone edit box OK at 3.
TEST_F(PlotDialogs, DialogCommandsSetTheirStateOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    int id;
    Set set;
    int press;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    std::function<void()> check;
  } cases[] = {
      {"focus", 201, {{2, "12"}, {4, "20"}}, 5, {"> Focus on plot:"}, {},
       [] {
         EXPECT_FLOAT_EQ(pl::x_min_plot, 12.0f);
         EXPECT_FLOAT_EQ(pl::x_max_plot, 20.0f);
         EXPECT_TRUE(pl::focus_on);
         EXPECT_EQ(vp::dialog_confirmed, 1);
       }},
      {"focus reversed", 201, {{2, "20"}, {4, "12"}}, 5, {"> Focus on plot:"}, {"! X min must be lower than X max !"},
       [] {
         EXPECT_FALSE(pl::focus_on);
         EXPECT_EQ(vp::dialog_confirmed, 0);
       }},
      {"focus not a number", 201, {{2, "abc"}}, 5, {"> Focus on plot:"}, {"! Wrong value for X min: abc !"},
       [] { EXPECT_FALSE(pl::focus_on); }},
      {"zero shift", 203, {{2, "0.1"}, {4, "0.2"}, {6, "0"}}, 7, {"> Zero shift on 2theta: constant, COS, SIN"}, {},
       [] {
         EXPECT_NEAR(x_of(1, 1), 10.0f + 0.1f + 0.2f * static_cast<float>(std::cos(5.0 * 3.14159265358979 / 180.0)), 1e-5);
         EXPECT_NEAR(x_of(2, 50), 34.5f + 0.1f + 0.2f * static_cast<float>(std::cos(17.25 * 3.14159265358979 / 180.0)), 1e-4);
       }},
      {"zero shift cancelled", 203, {{2, "0.1"}}, 8, {"> Zero shift on 2theta: constant, COS, SIN"}, {},
       [] { EXPECT_FLOAT_EQ(x_of(1, 1), 10.0f); }},
      {"shifts", 204, {{2, "1"}, {4, "5"}}, 5, {"> Shifts X and Y values with respect to the first pattern"}, {},
       [] {
         EXPECT_FLOAT_EQ(x_of(1, 1), 10.0f);  // the first pattern stays
         EXPECT_FLOAT_EQ(x_of(2, 1), 11.0f);
         EXPECT_FLOAT_EQ(y_of(2, 1), 55.0f);
       }},
      {"3d lines on", 210, {{2, "3"}}, 3, {"> Plot 3d lines: step = 3", "> Plot 3d lines: step = 3"}, {},
       [] {
         EXPECT_EQ(vp::settings.d3_lines_step, 3);
         EXPECT_TRUE(pl::draw_3d_lines);
       }},
      {"3d lines off", 210, {{2, "0"}}, 3, {"> Don't plot 3d lines"}, {}, [] { EXPECT_FALSE(pl::draw_3d_lines); }},
      {"3d lines cancelled", 210, {{2, "4"}}, 4, {}, {}, [] { EXPECT_EQ(vp::settings.d3_lines_step, 0); }},
      {"3d lines negative", 210, {{2, "-2"}}, 3, {}, {"! Wrong step: -2 !"},
       [] { EXPECT_EQ(vp::settings.d3_lines_step, 0); }},
      {"frame width", 212, {{2, "0.5"}}, 3, {"> Enter frame width:0.50"}, {},
       [] {
         EXPECT_FLOAT_EQ(vp::settings.frame_width, 0.5f);
         EXPECT_FLOAT_EQ(pl::frame_width, 0.5f);  // redrawn with it
       }},
      {"frame width out of range", 212, {{2, "0.9"}}, 3, {"> Enter frame width:0.70"}, {},
       [] { EXPECT_FLOAT_EQ(vp::settings.frame_width, 0.7f); }},
      {"horizontal line", 218, {{2, "150"}}, 4, {"> Draw an horizontal line (Y constant):"}, {},
       [] {
         EXPECT_TRUE(pl::horiz_line_on);
         EXPECT_FLOAT_EQ(pl::horiz_line_y, 150.0f);
         EXPECT_FALSE(pl::vert_line_on);
       }},
      {"vertical line hidden", 219, {{2, "15.5"}, {3, "0"}}, 4, {"> Draw a vertical line (X constant):"}, {},
       [] {
         EXPECT_FALSE(pl::vert_line_on);
         EXPECT_FLOAT_EQ(pl::vert_line_x, 15.5f);
       }},
      {"vertical line cancelled", 219, {{2, "15.5"}}, 5, {"> Draw a vertical line (X constant):"}, {},
       [] { EXPECT_FLOAT_EQ(pl::vert_line_x, 0.0f); }},
      {"sections", 114, {{1, "1"}, {3, "1"}}, 8,
       {"> Select sections:", "section no 1: Y", "section no 2: N", "section no 3: Y", "section no 4: N",
        "section no 5: N", "section no 6: N", "section no 7: N"},
       {},
       [] { EXPECT_EQ(vp::nb_sections, 2); }},
      {"sections cancelled", 114, {{1, "1"}}, 9, {"> Select sections:"}, {}, [] { EXPECT_EQ(vp::nb_sections, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    vp::section_plotted = {};
    vp::nb_sections = 0;
    pl::horiz_line_y = pl::vert_line_x = 0.0f;
    answer(c.set, c.press);
    for (std::size_t k = 0; k < c.boxes.size(); ++k) kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(boxes(), c.boxes);
    c.check();
  }
}

TEST_F(PlotDialogs, FocusWithoutDataWarnsAndAsksNothing) {
  vp::pattern_count = 0;
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_EQ(vireo::rw_control(201), 1);
  EXPECT_EQ(log(), (std::vector<std::string>{"> Focus on plot:", " => WARNING: ! No data on screen!"}));
  EXPECT_EQ(boxes(), std::vector<std::string>{"! No data on screen!"});
}

// The same-for-all dialog: radios 1 (same for all), 2 (each pattern),
// 3 (one pattern), OK 4; the offsets dialog OK 5, Cancel 6; the number
// dialog OK 3.
TEST_F(PlotDialogs, OffsetsFollowTheSameForAllAnswer) {
  struct Case {
    const char* name;
    std::vector<std::pair<Set, int>> answers;
    float dx1, dy1, dx2, dy2;
  } cases[] = {
      {"same for all", {{{{1, "1"}}, 4}, {{{2, "1"}, {4, "10"}}, 5}}, 1, 10, 1, 10},
      {"each pattern", {{{{2, "1"}}, 4}, {{{2, "0"}, {4, "5"}}, 5}, {{{2, "-2"}, {4, "0"}}, 5}}, 0, 5, -2, 0},
      // A cancel stops the loop: the second pattern is not asked, and what
      // the first got is still applied.
      {"each pattern, second cancelled", {{{{2, "1"}}, 4}, {{{4, "5"}}, 5}, {{{4, "7"}}, 6}}, 0, 5, 0, 0},
      {"one pattern", {{{{3, "1"}}, 4}, {{{2, "2"}}, 3}, {{{2, "0.5"}, {4, "3"}}, 5}}, 0, 0, 0.5f, 3},
      {"question cancelled", {{{{1, "1"}}, 5}}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const auto& [set, press] : c.answers) answer(set, press);
    EXPECT_EQ(vireo::rw_control(205), 1);
    EXPECT_EQ(log(), std::vector<std::string>{"> Offset X and Y values for all the patterns"});
    EXPECT_FLOAT_EQ(x_of(1, 3), 11.0f + c.dx1);
    EXPECT_FLOAT_EQ(y_of(1, 3), 140.0f + c.dy1);
    EXPECT_FLOAT_EQ(x_of(2, 3), 11.0f + c.dx2);
    EXPECT_FLOAT_EQ(y_of(2, 3), 70.0f + c.dy2);
  }
}

TEST_F(PlotDialogs, OffsetsOfAnEarlierCommandAreNotAppliedAgain) {
  answer({{1, "1"}}, 4);
  answer({{4, "10"}}, 5);
  vireo::rw_control(205);
  // The second time each pattern is asked; the second pattern's dialog is
  // cancelled and keeps what the first command gave.
  answer({{2, "1"}}, 4);
  answer({{4, "1"}}, 5);
  answer({}, 6);
  vireo::rw_control(205);
  EXPECT_FLOAT_EQ(y_of(1, 1), 111.0f);
  EXPECT_FLOAT_EQ(y_of(2, 1), 60.0f);
}

TEST_F(PlotDialogs, OnePlottedPatternGoesStraightToItsOffsets) {
  vp::trace_pattern[1] = false;
  vp::selected_pattern = 1;
  answer({{2, "2"}, {4, "0"}}, 5);
  vireo::rw_control(205);
  EXPECT_FLOAT_EQ(x_of(1, 1), 12.0f);
  EXPECT_FLOAT_EQ(x_of(2, 1), 10.0f);
}

// The number dialog OK 3, Cancel 4; the regions dialog: a header (1), per
// region its label and the two limits (2-4, 5-7, ...), a note, OK, Cancel.
TEST_F(PlotDialogs, ExcludedRegionsAreAskedByNumberThenLimits) {
  answer({{2, "2"}}, 3);
  answer({{3, "12"}, {4, "14"}, {6, "20.5"}, {7, "22"}}, 9);
  EXPECT_EQ(vireo::rw_control(216), 1);
  EXPECT_EQ(vp::nb_excluded_regions, 2);
  EXPECT_FLOAT_EQ(vp::angle_min_zone_exclue[1], 20.5f);
  EXPECT_FALSE(pl::hide_excluded_regions);
  EXPECT_EQ(log(), (std::vector<std::string>{"> Excluded regions:   2", "     12.0000     14.0000",
                                             "     20.5000     22.0000"}));

  // Reversed limits: refused with a box, the regions stay as they were.
  SetUp();
  vp::nb_excluded_regions = 1;
  vp::angle_min_zone_exclue[0] = 11.0f, vp::angle_max_zone_exclue[0] = 12.0f;
  answer({{2, "2"}}, 3);
  answer({{3, "14"}, {4, "13"}, {6, "20"}, {7, "22"}}, 9);
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::rw_control(216);
  EXPECT_EQ(boxes(), std::vector<std::string>{"! Wrong limits for region 1 !"});
  EXPECT_EQ(vp::nb_excluded_regions, 1);
  EXPECT_FLOAT_EQ(vp::angle_min_zone_exclue[0], 11.0f);
  EXPECT_EQ(log(), (std::vector<std::string>{"> Excluded regions:   1", "     11.0000     12.0000"}));

  // None: the regions are dropped.
  SetUp();
  vp::nb_excluded_regions = 1;
  answer({{2, "0"}}, 3);
  vireo::rw_control(216);
  EXPECT_EQ(vp::nb_excluded_regions, 0);
  EXPECT_EQ(log(), std::vector<std::string>{"> Excluded regions:   0"});

  // A cancel of the number ends the command with the hiding switch set.
  SetUp();
  answer({{2, "250"}}, 4);
  vireo::rw_control(216);
  EXPECT_TRUE(pl::hide_excluded_regions);
  EXPECT_EQ(vp::nb_excluded_regions, 0);
  EXPECT_TRUE(log().empty());
}

}  // namespace

namespace {

// The window, its log window and the Plot menu's dialogs as they stand on a screen of
// 1024 x 768 (offscreen; on a display also with QT_FONT_DPI=120, and on
// 800 x 600), each dialog opened by its command over two patterns: on the
// screen with the window behind it, every field within reach, every text
// whole.
TEST_F(PlotDialogs, TheWindowAndThePlotDialogsAreWholeOnTheScreen) {
  small_screen_ = true;
  SetUp();  // the window opened again on that screen
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  ASSERT_GT(vp::log_window, 0);  // the log window beside it
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(vp::log_window)), "");
  kit::test::check_dialogs_when_shown();
  const struct {
    int id;
    Set set;
    int press;
  } commands[] = {{201, {{2, "12"}, {4, "20"}}, 5}, {203, {}, 8}, {204, {{2, "1"}, {4, "5"}}, 5}, {210, {}, 4},
                  {212, {{2, "0.5"}}, 3},          {218, {{2, "150"}}, 4}, {219, {}, 5},          {114, {}, 9}};
  for (const auto& c : commands) {
    answer(c.set, c.press);
    EXPECT_EQ(vireo::rw_control(c.id), 1) << c.id;
  }
  const kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(shown.dialogs, std::vector<int>(std::size(commands), kItemDialog));
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

// While every dialog of a command is opened, a dialog without a queued
// answer is cancelled, a box without one takes its default button (a file
// dialog is cancelled), and the command goes on.
void go_on(const std::string&) {}

void commands_of(const std::vector<realwin::MenuItem>& items, std::vector<int>& ids) {
  for (const auto& it : items) {
    if (it.id != 0) ids.push_back(it.id);
    commands_of(it.items, ids);
  }
}

// Every command of every menu but Plot (its dialogs are the test above)
// and Exit, chosen over two patterns on a screen of 1024 x 768 (offscreen;
// on a display also with QT_FONT_DPI=120, and on 800 x 600): each dialog
// it shows in a window of its own is checked as it appears, on the screen
// with every field within reach and every text whole, with the window
// behind it.  The first six dialogs of a command are accepted as they
// stand (their first button), so that the dialogs behind an OK are seen
// too; those past them are cancelled, a box takes its default button and a
// file dialog is cancelled.  No outside program can be found (an empty
// PATH): a start gives its error box, nothing runs.
TEST_F(PlotDialogs, TheDialogsOfEveryOtherMenuAreWholeOnTheScreen) {
  small_screen_ = true;
  vireo::menu_definition();
  std::vector<int> ids;
  for (const auto& menu : vireo::menu_module::menu_bar)
    if (menu.label != "&Plot") commands_of(menu.items, ids);
  // Exit, and the automatic single-peak and doublet fits, which show no
  // dialog: their "Continue ?" box after each series of cycles would take
  // its default Yes for ever.
  std::erase_if(ids, [](int id) { return id == 16385 || (id >= 616 && id <= 620); });
  ASSERT_GT(ids.size(), 150u);
  const std::string path_kept = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::vector<int> shown;
  std::vector<kit::test::TextOverflow> found;
  std::set<std::string> seen;
  std::size_t chosen = 0;
  for (int id : ids) {
    SetUp();  // the window opened again on that screen, over the two patterns
    vireo::menu_definition();
    vireo::modification_menus();
    setenv("PATH", dir_.string().c_str(), 1);
    vireo_test::InFolder here(dir_);
    kit::test::set_failure_hook(go_on);
    kit::test::accept_unanswered_dialogs(6);
    kit::test::check_dialogs_when_shown();
    // Chosen from the menu as the user does, through the program's loop and
    // the kit's filter; one greyed over two plain patterns (it waits for a
    // Rietveld file, peaks, a selection) is run as its item runs it then.
    if (kit::test::choose_command(id)) {
      ++chosen;
      realwin::realwin_loop(vireo::rw_control);
    } else {
      vireo::rw_control(id);
    }
    kit::test::ShownDialogChecks checked = kit::test::take_shown_dialog_checks();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    setenv("PATH", path_kept.c_str(), 1);
    for (std::size_t k = 0; k < checked.dialogs.size(); ++k) shown.push_back(id);
    for (auto o : checked.overflows) {
      o.where = "command " + std::to_string(id) + ": " + o.where;
      if (seen.insert(o.where + o.text).second) found.push_back(o);
    }
  }
  EXPECT_EQ(kit::test::describe(found), "");
  // The dialogs were seen: most commands of these menus ask something.
  std::set<int> commands_with_dialogs(shown.begin(), shown.end());
  EXPECT_GT(commands_with_dialogs.size(), 40u);
  EXPECT_GT(chosen, 140u);
  kit::test::set_screen_size(0, 0);
}

}  // namespace
