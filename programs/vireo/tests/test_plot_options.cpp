// The plot-option commands of the Options menu (graduations, grid, frame
// features and the per-pattern colour, marker, style and pen width), posted
// against a store holding two plotted patterns and answered through the
// kit's queue: the values stored, the log lines and the boxes.

#include <array>
#include <filesystem>
#include <functional>

#include "realwin_choosers.h"
#include "realwin_window.h"
#include "shell/plot_options.h"
#include "shell/shell.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace fs = std::filesystem;
using Set = std::vector<std::pair<int, std::string>>;

// The dialogs queued in these tests share this one id, so answers are told apart by their order in
// the queue. The colour chooser has a queue call of its own.
constexpr int kItemDialog = 29900;

// Holds two plotted patterns of twenty points and a log file in the test folder. A test queues its
// answers in the order the command will ask for them, runs the command by number through
// rw_control(), then checks the stored values, the box texts, the log lines and that no answer is
// left over.
class PlotOptions : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    open_logging_window();
    std::vector<float> xs, ys;
    for (int i = 0; i < 20; ++i) xs.push_back(10.0f + static_cast<float>(i)), ys.push_back(100.0f + static_cast<float>(i % 4));
    vireo_test::put_pattern(1, xs, ys);
    vireo_test::put_pattern(2, xs, ys);
    vp::selected_pattern = 1;
    pl::dessin();
    vp::settings.log_switch = true;
    vp::log_file_path = path("vireo.log");
    // Comes last so that boxes and log lines from opening the window and drawing do not count in
    // the tests.
    reset();
  }
  // Both patterns plotted in their first styles, no answer given yet.
  void reset() {
    // Both flags are global and outlive a command; a case must not start with the choice made in
    // the case before.
    vp::same_for_all = vp::one_pattern = false;
    // Colour, marker, size, style and pen width. The colours differ, red and green, so a value put
    // on the wrong pattern shows.
    for (int p = 0; p < 2; ++p) vp::pattern[p] = {p == 0 ? 0xFF : 0xFF00, 1, 0.2f, 1, 1};
    kit::test::clear_transcript();
    fs::remove(dir_ / "vireo.log");
  }
  std::vector<std::string> log() const {
    std::vector<std::string> r;
    // Lines holding a single blank are separators in the log and are left out of the comparison.
    for (const auto& l : read_lines(path("vireo.log")))
      if (l != " ") r.push_back(l);
    return r;
  }
  static std::vector<std::string> boxes() {
    return kit::test::box_texts();
  }
  static void ok() { kit::test::queue_answer(kit::test::Answer::OK); }
  // The same-for-all question: its two check boxes, then OK (or Cancel).
  static void same_for_all(bool all, bool one, bool ok = true) {
    // Three choices: the same for all, one for each, one pattern only.
    kit::test::queue_dialog(kItemDialog, {{all ? 1 : one ? 3 : 2, "1"}}, ok ? 4 : 5);
  }
};

TEST_F(PlotOptions, PerPatternValuesFollowTheSameForAllAnswer) {
  // The arrays hold the values expected afterwards for the first and the second pattern, including
  // those the command must not touch. In a queued dialog the pairs are control number and text,
  // and the last number is the button pressed: with one field at 2, OK is 3 and Cancel is 4; with
  // fields at 2 and 4, OK is 5.
  struct Case {
    const char* name;
    int id;
    std::function<void()> answers;
    std::array<int, 2> marker, style, width, color;
    std::vector<std::string> boxes;
  } cases[] = {
      {"markers for all", 309,
       [] {
         same_for_all(true, false);
         kit::test::queue_dialog(kItemDialog, {{2, "4"}, {4, "0.5"}}, 5);
       },
       {4, 4}, {1, 1}, {1, 1}, {0xFF, 0xFF00}, {}},
      // A cancel of the first pattern's dialog goes on with the second.
      {"styles each in turn", 310,
       [] {
         same_for_all(false, false);
         kit::test::queue_dialog(kItemDialog, {}, 4);
         kit::test::queue_dialog(kItemDialog, {{2, "4"}}, 3);
       },
       {1, 1}, {1, 4}, {1, 1}, {0xFF, 0xFF00}, {}},
      {"pen width of one pattern", 311,
       [] {
         same_for_all(false, true);
         kit::test::queue_dialog(kItemDialog, {{2, "2"}}, 3);  // the pattern's number
         kit::test::queue_dialog(kItemDialog, {{2, "7"}}, 3);
       },
       {1, 1}, {1, 1}, {1, 7}, {0xFF, 0xFF00}, {}},
      {"a pattern number not held", 311,
       [] {
         same_for_all(false, true);
         kit::test::queue_dialog(kItemDialog, {{2, "3"}}, 3);
       },
       {1, 1}, {1, 1}, {1, 1}, {0xFF, 0xFF00}, {"! Wrong pattern number !"}},
      {"a width out of range", 311,
       [] {
         same_for_all(true, false);
         kit::test::queue_dialog(kItemDialog, {{2, "12"}}, 3);
       },
       {1, 1}, {1, 1}, {1, 1}, {0xFF, 0xFF00}, {"! Pen width of all patterns must be an integer from 1 to 10 !"}},
      {"a marker that is no number", 309,
       [] {
         same_for_all(true, false);
         kit::test::queue_dialog(kItemDialog, {{2, "x"}, {4, "0.5"}}, 5);
       },
       {1, 1}, {1, 1}, {1, 1}, {0xFF, 0xFF00}, {"! Marker: an integer from 0 to 8 and a size not below 0 !"}},
      {"the question cancelled", 310, [] { same_for_all(true, false, false); }, {1, 1}, {1, 1}, {1, 1},
       {0xFF, 0xFF00}, {}},
      {"colour for all", 308,
       [] {
         same_for_all(true, false);
         kit::test::queue_colour(0x123456);
       },
       {1, 1}, {1, 1}, {1, 1}, {0x123456, 0x123456}, {}},
      {"colours each in turn, the first cancelled", 308,
       [] {
         same_for_all(false, false);
         kit::test::queue_colour(-1);
         kit::test::queue_colour(0x0000FF);
       },
       {1, 1}, {1, 1}, {1, 1}, {0xFF, 0x0000FF}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the answers: it restores the styles and empties the transcript, so each
    // case is judged on its own boxes.
    reset();
    c.answers();
    // The OKs are queued behind the dialog answers because a refusal box appears after the dialog
    // that caused it.
    for (std::size_t i = 0; i < c.boxes.size(); ++i) ok();
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    // Zero also proves how many questions were asked: "the same for all" uses one value dialog,
    // "each in turn" uses two, and a wrong pattern number ends the command before any value is
    // asked for.
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(vp::pattern[p].marker, c.marker[p]) << p + 1;
      EXPECT_EQ(vp::pattern[p].style, c.style[p]) << p + 1;
      EXPECT_EQ(vp::pattern[p].pen_width, c.width[p]) << p + 1;
      EXPECT_EQ(vp::pattern[p].color, c.color[p]) << p + 1;
    }
    EXPECT_EQ(boxes(), c.boxes);
  }
  // The marker size comes with the marker.
  EXPECT_FLOAT_EQ(vp::pattern[1].size, 0.2f);
}

TEST_F(PlotOptions, OnePlottedPatternIsAskedNoQuestion) {
  // With one pattern left in the plot the same-for-all question has no purpose. Just the marker
  // dialog is queued, so a question asked anyway would take that answer and the checks would fail.
  vp::trace_pattern[1] = false;
  kit::test::queue_dialog(kItemDialog, {{2, "3"}, {4, "1.5"}}, 5);
  EXPECT_EQ(vireo::rw_control(309), 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(vp::pattern[0].marker, 3);
  EXPECT_FLOAT_EQ(vp::pattern[0].size, 1.5f);
  EXPECT_EQ(vp::pattern[1].marker, 1);  // not plotted
  EXPECT_EQ(log(), (std::vector<std::string>{"> Change patterns markers"}));
}

TEST_F(PlotOptions, GraduationsGridAndFrameFeatures) {
  // Graduations: a count, then 0 for automatic.
  kit::test::queue_dialog(kItemDialog, {{2, "6"}, {4, "0"}}, 5);
  vireo::rw_control(306);
  EXPECT_FALSE(pl::x_grad_automatic);
  EXPECT_EQ(pl::nb_x_grad, 6);
  EXPECT_TRUE(pl::y_grad_automatic);
  // Text that is no number is refused with a box, and the count of 6 set by the first command
  // stays.
  kit::test::queue_dialog(kItemDialog, {{2, "abc"}, {4, "0"}}, 5);
  ok();
  vireo::rw_control(306);
  EXPECT_EQ(pl::nb_x_grad, 6);
  EXPECT_FALSE(pl::x_grad_automatic);

  // Grid: the log follows the switches, also after a cancel.
  kit::test::queue_dialog(kItemDialog, {{1, "1"}, {2, "0"}}, 3);
  vireo::rw_control(307);
  EXPECT_TRUE(vp::settings.grid_x);
  EXPECT_FALSE(vp::settings.grid_y);
  // Ends with Cancel (4), so the two zeros typed in must not reach the settings.
  kit::test::queue_dialog(kItemDialog, {{1, "0"}, {2, "0"}}, 4);
  vireo::rw_control(307);
  EXPECT_TRUE(vp::settings.grid_x);

  // Frame features: nine values from 0 to 20.
  Set nine;
  // The text fields have the even numbers 2 to 18 and receive 1 to 9, which makes OK number 19.
  for (int i = 0; i < 9; ++i) nine.emplace_back(2 * i + 2, std::to_string(i + 1));
  kit::test::queue_dialog(kItemDialog, nine, 19);
  vireo::rw_control(316);
  EXPECT_EQ(vp::settings.frame_features, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // One above the upper limit of 20, in the last field; the stored 9 must survive.
  nine[8].second = "21";
  kit::test::queue_dialog(kItemDialog, nine, 19);
  ok();
  vireo::rw_control(316);
  EXPECT_EQ(vp::settings.frame_features[8], 9);

  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"! Number of X graduations (0: automatic) must be an integer from 0 to 50 !",
                                               "! Y minor tics length must be an integer from 0 to 20 !"}));
  // The graduations command logs its line before the values are judged, so the refused entry
  // appears as well. The frame features command adds no line.
  EXPECT_EQ(log(), (std::vector<std::string>{"> Select number of X and Y graduations",
                                             "> Select number of X and Y graduations", "> Grid:",
                                             "        grid on X axis", "        no grid on Y axis", "> Grid:",
                                             "        grid on X axis", "        no grid on Y axis"}));
}

TEST_F(PlotOptions, LegendsTheirPlacesAndTheGraduationWriting) {
  vireo::readers::x_legend = "2 Theta (deg.)";
  vireo::readers::y_legend = "Intensity";
  pl::plot_title.clear();
  // Just the third field is filled in. The untouched fields keep their text, which is why the Y
  // legend is still "Intensity" afterwards.
  kit::test::queue_dialog(kItemDialog, {{6, "NaCl at 295 K"}}, 7);
  vireo::rw_control(805);
  EXPECT_TRUE(vireo::legend_changed);
  EXPECT_EQ(pl::plot_title, "NaCl at 295 K");
  EXPECT_EQ(vireo::readers::y_legend, "Intensity");
  kit::test::queue_dialog(kItemDialog, {{2, "d (A)"}}, 8);  // cancelled
  vireo::rw_control(805);
  // Goes back to false on a cancel, so the flag speaks of the last command and not of any earlier
  // change.
  EXPECT_FALSE(vireo::legend_changed);
  EXPECT_EQ(vireo::readers::x_legend, "2 Theta (deg.)");

  kit::test::queue_dialog(kItemDialog, {{1, "0"}, {2, "1"}}, 3);
  vireo::rw_control(806);
  EXPECT_FALSE(pl::write_x_grad);
  EXPECT_TRUE(pl::write_y_grad);

  // Places: a field that is no number keeps all nine values.
  Set places;
  // The fields run through the legends three at a time, two coordinates and then the rotation. k =
  // 3 therefore lands in the first value of legends[1] as 3.5, and k = 8 in the rotation of
  // legends[2] as 8.5.
  for (int k = 0; k < 9; ++k) places.emplace_back(2 * k + 2, std::to_string(k) + ".5");
  kit::test::queue_dialog(kItemDialog, places, 19);
  vireo::rw_control(821);
  EXPECT_EQ(vp::dialog_confirmed, 1);
  EXPECT_FLOAT_EQ(vp::settings.legends[1].x, 3.5f);
  EXPECT_FLOAT_EQ(vp::settings.legends[2].rotation, 8.5f);
  // One bad field refuses the dialog as a whole: the place set before, 0.5, stays and
  // dialog_confirmed goes to 0.
  places[0].second = "left";
  kit::test::queue_dialog(kItemDialog, places, 19);
  ok();
  vireo::rw_control(821);
  EXPECT_EQ(vp::dialog_confirmed, 0);
  EXPECT_FLOAT_EQ(vp::settings.legends[0].x, 0.5f);

  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"! X legend X position: not a number !"}));
  EXPECT_EQ(log(), (std::vector<std::string>{" Enter X, Y, main legends", " Enter X, Y, main legends",
                                             "> Write or not graduations:", " . on X axis: N", " . on Y axis: Y",
                                             " > Change X_axis, Y_axis, main legend positions and rotation values:",
                                             " > Change X_axis, Y_axis, main legend positions and rotation values:"}));
}

TEST_F(PlotOptions, WavelengthsFollowTheSameForAllAnswer) {
  // The wavelengths expected for the two patterns, both starting from 1.5406. A cancelled or
  // refused dialog leaves that value; no OK is queued for the refused 0.05.
  struct Case {
    const char* name;
    std::function<void()> answers;
    std::array<float, 2> wave;
  } cases[] = {
      {"the first one's for all", [] { same_for_all(true, false), kit::test::queue_dialog(kItemDialog, {{2, "0.7093"}}, 3); },
       {0.7093f, 0.7093f}},
      {"each in turn, the first cancelled",
       [] {
         same_for_all(false, false);
         kit::test::queue_dialog(kItemDialog, {}, 4);
         kit::test::queue_dialog(kItemDialog, {{2, "1.2"}}, 3);
       },
       {1.5406f, 1.2f}},
      {"one pattern",
       [] {
         same_for_all(false, true);
         kit::test::queue_dialog(kItemDialog, {{2, "2"}}, 3);
         kit::test::queue_dialog(kItemDialog, {{2, "2.29"}}, 3);
       },
       {1.5406f, 2.29f}},
      {"a wavelength refused for all", [] { same_for_all(true, false), kit::test::queue_dialog(kItemDialog, {{2, "0.05"}}, 3); },
       {1.5406f, 1.5406f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // The array must exist before its first two elements are set on the next line.
    vireo::readers::ensure_arrays();
    vireo::readers::longueur_d_onde[0] = vireo::readers::longueur_d_onde[1] = 1.5406f;
    c.answers();
    EXPECT_EQ(vireo::rw_control(501), 1);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_FLOAT_EQ(vireo::readers::longueur_d_onde[0], c.wave[0]);
    EXPECT_FLOAT_EQ(vireo::readers::longueur_d_onde[1], c.wave[1]);
    // The command writes one line whatever the outcome, whether the value is taken, cancelled or
    // refused.
    EXPECT_EQ(log(), (std::vector<std::string>{"> Enter wavelength (A)"}));
  }
}

TEST_F(PlotOptions, JanaProfileCorrectedXForAllThreeCurves) {
  namespace rd = vireo::readers;
  std::vector<float> xs{10, 11, 12}, ys{1, 2, 3};
  for (int p = 1; p <= 3; ++p) vireo_test::put_pattern(p, xs, ys);
  // The larger of the two sizes is used, so an array that is already longer is never cut.
  vp::tmp_X.resize(std::max<std::size_t>(vp::tmp_X.size(), 3));
  rd::tempo_X.resize(std::max<std::size_t>(rd::tempo_X.size(), 3));
  // One array holds the X values as they are and the other the same values moved by 0.05. The
  // command switches the curves between the two.
  for (int i = 0; i < 3; ++i) vp::tmp_X[i] = xs[i], rd::tempo_X[i] = xs[i] + 0.05f;
  rd::jana_loaded = true;
  vp::settings.jana_prf_xcorr = false;
  vireo::rw_control(710);
  EXPECT_TRUE(vp::settings.jana_prf_xcorr);
  EXPECT_EQ(kit::test::menu_state(0, 710, kit::ItemChecked), 1);
  // The third point, 12 + 0.05, is checked in all three curves. Running the command again must
  // bring the plain values back and clear the menu mark.
  for (int p = 1; p <= 3; ++p) EXPECT_FLOAT_EQ(vp::X[rd::at(p, 3)], 12.05f) << p;
  vireo::rw_control(710);
  EXPECT_FALSE(vp::settings.jana_prf_xcorr);
  EXPECT_EQ(kit::test::menu_state(0, 710, kit::ItemChecked), 0);
  for (int p = 1; p <= 3; ++p) EXPECT_FLOAT_EQ(vp::X[rd::at(p, 1)], 10.0f) << p;
  // Global state, so it is cleared by hand for the tests that follow.
  rd::jana_loaded = false;
}

TEST_F(PlotOptions, XSpaceSetByHand) {
  vp::x_space = 1;
  vp::x_space_by_hand = false;
  // The answers for two commands are queued together. Should the first command ask again after
  // refusing the 6, it would take the 3, and the check for an unchanged code of 1 would fail.
  kit::test::queue_dialog(kItemDialog, {{2, "6"}}, 3);
  ok();
  kit::test::queue_dialog(kItemDialog, {{2, "3"}}, 3);
  vireo::rw_control(513);
  EXPECT_EQ(vp::dialog_confirmed, 0);
  EXPECT_EQ(vp::x_space, 1);
  EXPECT_FALSE(vp::x_space_by_hand);
  vireo::rw_control(513);
  EXPECT_EQ(vp::x_space, 3);
  EXPECT_TRUE(vp::x_space_by_hand);
  // Starting afresh also drops the mark that the space was chosen by hand.
  vireo::reinitialisation();
  EXPECT_FALSE(vp::x_space_by_hand);
  EXPECT_EQ(boxes().front(),
            "! X space (1: 2theta, TOF or energy, 2: Q, 3: d, 4: sinTheta/lambda, 5: 1/d) must be an integer from 1 to 5 !");
}

}  // namespace
