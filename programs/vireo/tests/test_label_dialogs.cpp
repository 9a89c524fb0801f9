// The reflection-text command (801), the tick-row positions (705) and the
// X-space change between two chosen spaces (507) posted as the user chooses them, their dialogs answered through the kit's
// queue: which dialog the loaded data call for and the label switches the
// answers leave.

#include <filesystem>
#include <functional>

#include "exports/exports.h"
#include "readers/microstructure.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace ex = vireo::exports;
namespace rd = vireo::readers;
using Set = std::vector<std::pair<int, std::string>>;

// The dialog number under which answer() queues its replies, whichever dialog a test expects.
constexpr int kItemDialog = 29900;

// Commands go through rw_control with the dialog's reply queued beforehand: the texts to set, by
// item number, and the button item to press. The item numbers differ between the dialogs, so a
// reply fits the one dialog the case expects.
class LabelDialogs : public vireo_test::VireoShell {
 protected:
  // Two tests also call this before each case of their tables, so it has to put back what a case
  // changes: file kinds, wavelengths, X space, phase count and label switches. The transcript is
  // cleared last, so that the records of the start do not mix with those of the test.
  void SetUp() override {
    VireoShell::SetUp();
    write("vireo.set", "[OPTIONS]\nwrite_log_file = N\n\n");
    start_settings();
    // The mode is on for rw_main alone and off again before the commands whose dialogs the tests
    // answer.
    vp::command_line_mode = true;
    vireo::rw_main();
    vp::command_line_mode = false;
    vireo_test::put_two_patterns();
    vp::selected_pattern = 1;
    vp::x_space = 1;
    vp::loaded = vp::Loaded{};
    vp::xnd_with_hkl = false;
    rd::prf_loaded = false;
    rd::microstructure::hkl = false;
    vp::nb_phases = 0;
    rd::ensure_arrays();
    // A wavelength of 0 counts as unknown. The fill reaches just the elements that exist, so it
    // comes after ensure_arrays.
    std::fill(rd::longueur_d_onde.begin(), rd::longueur_d_onde.end(), 0.0f);
    ex::indices_labels_shown = ex::reflection_positions_shown = false;
    ex::display_indices.fill(true);
    ex::display_position.fill(true);
    ex::display_d.fill(false);
    vp::lecture_ok = true;
    vireo::plotting::dessin();
    kit::test::clear_transcript();
  }
  static void answer(const Set& set, int press) { kit::test::queue_dialog(kItemDialog, set, press); }
  static std::vector<std::string> dialog_titles() {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::DialogShown) r.push_back(e.text);
    return r;
  }
};

TEST_F(LabelDialogs, ReflexionTextsFollowTheLoadedDataAndTheAnswers) {
  struct Case {
    const char* name;
    std::function<void()> load;
    Set set;
    int press;
    bool indices, positions;
    std::function<void()> check;
  } cases[] = {
      {"peak list, no wavelength: the two switches", [] { vp::loaded.peak_list = true; },
       {{1, "1"}, {2, "1"}}, 3, true, true, [] { EXPECT_EQ(vp::dialog_confirmed, 1); }},
      {"cancelled: nothing changes", [] { vp::loaded.peak_list = true; }, {{1, "1"}, {2, "1"}}, 4, false, false,
       [] { EXPECT_EQ(vp::dialog_confirmed, 0); }},
      {"reflections file with a wavelength in 2theta: d only",
       [] {
         vp::loaded.reflections_file = true;
         rd::longueur_d_onde[0] = 1.5406f;
       },
       {{1, "0"}, {2, "1"}, {3, "0"}, {4, "1"}}, 5, false, true,
       [] {
         // The choice of d instead of position is spread over the array: entries 0, 5 and 15
         // follow it although nb_phases is 0.
         EXPECT_FALSE(ex::display_position[0]);
         EXPECT_FALSE(ex::display_position[5]);
         EXPECT_TRUE(ex::display_d[0]);
         EXPECT_TRUE(ex::display_d[15]);
       }},
      {"wavelength known but d space: the two switches",
       [] {
         vp::loaded.reflections_file = true;
         rd::longueur_d_onde[0] = 1.5406f;
         // In d space the same file and wavelength bring up the shorter dialog, with OK at item 3
         // instead of 5, and display_d keeps its false.
         vp::x_space = 3;
       },
       {{1, "1"}, {2, "0"}}, 3, true, false, [] { EXPECT_FALSE(ex::display_d[0]); }},
      // Two phases: heading 1, phase 1 at 2-5, phase 2 at 6-9, OK 10.
      {"Rietveld plot, per phase",
       [] {
         // In each group of four the label comes first, then hkl, position and d. Phase 1 is
         // cleared and phase 2 ticked, and both overall switches end true: one ticked phase is
         // enough.
         vp::loaded.rietveld_file = true;
         vp::nb_phases = 2;
       },
       {{3, "0"}, {4, "0"}, {5, "0"}, {7, "1"}, {8, "1"}, {9, "1"}}, 10, true, true,
       [] {
         EXPECT_FALSE(ex::display_indices[0]);
         EXPECT_TRUE(ex::display_indices[1]);
         EXPECT_TRUE(ex::display_d[1]);
         EXPECT_FALSE(ex::display_d[0]);
         EXPECT_EQ(vp::nb_phases, 2);
       }},
      {"Rietveld plot, every box cleared",
       [] {
         vp::loaded.rietveld_file = true;
         vp::nb_phases = 1;
       },
       {{3, "0"}, {4, "0"}, {5, "0"}}, 6, false, false, [] {}},
      // One phase without a heading: label 1, hkl 2, position 3, d 4, OK 5.
      {"microstructure with reflections",
       [] {
         vp::loaded.microstructure_file = true;
         // The dialog shows one phase although nb_phases is 0, and the count must be 0 again
         // afterwards.
         rd::microstructure::hkl = true;
       },
       {{2, "1"}, {3, "0"}, {4, "0"}}, 5, true, false, [] { EXPECT_EQ(vp::nb_phases, 0); }},
      {"microstructure without reflections: the two switches",
       [] { vp::loaded.microstructure_file = true; }, {{1, "0"}, {2, "1"}}, 3, false, true,
       [] { EXPECT_EQ(vp::nb_phases, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.load();
    answer(c.set, c.press);
    vireo::rw_control(801);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_EQ(ex::indices_labels_shown, c.indices);
    EXPECT_EQ(ex::reflection_positions_shown, c.positions);
    c.check();
  }
}

TEST_F(LabelDialogs, ReflexionTextsWithoutReflectionsAskNothing) {
  vireo::rw_control(801);
  EXPECT_TRUE(dialog_titles().empty());
  EXPECT_FALSE(ex::indices_labels_shown);
}

// Tics shift 2, interval 4, difference shift 6, OK 7.
TEST_F(LabelDialogs, TicsPositionsAreKeptOnlyWhenConfirmed) {
  // These starting values differ from the first reply, so that storing it shows. The cases then
  // run on without a reset: the first leaves 10, 2 and 0.25, and the other three must not change
  // them.
  vp::settings.tics_shift = 20, vp::settings.tics_interval = 1, vp::settings.diff_shift = 0.1875f;
  struct Case {
    const char* name;
    Set set;
    int press;
    float shift, interval, diff;
    std::vector<std::string> boxes;
  } cases[] = {
      {"confirmed", {{2, "10"}, {4, "2"}, {6, "0.25"}}, 7, 10, 2, 0.25f, {}},
      {"cancelled", {{2, "30"}, {4, "3"}, {6, "0.5"}}, 8, 10, 2, 0.25f, {}},
      {"zero shift refused", {{2, "0"}, {4, "3"}, {6, "0.5"}}, 7, 10, 2, 0.25f, {"! Wrong value for Tics shift: 0 !"}},
      {"not a number", {{2, "5"}, {4, "x"}}, 7, 10, 2, 0.25f, {"! Wrong value for Tics interval: x !"}},
  };
  // One wrong value drops the whole reply: the shift of 0 also discards the valid 3 and 0.5, and
  // the x discards the valid shift of 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    answer(c.set, c.press);
    for (std::size_t k = 0; k < c.boxes.size(); ++k) kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_EQ(vireo::rw_control(705), 1);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_FLOAT_EQ(vp::settings.tics_shift, c.shift);
    EXPECT_FLOAT_EQ(vp::settings.tics_interval, c.interval);
    EXPECT_FLOAT_EQ(vp::settings.diff_shift, c.diff);
    std::vector<std::string> boxes = kit::test::box_texts();
    EXPECT_EQ(boxes, c.boxes);
  }
}

// Two phases, observed = calculated from 0 to 1000: range 1000, base -50.
TEST_F(LabelDialogs, TicsPositionsMoveTheRowsOfARietveldPlot) {
  vp::pattern_count = 0;
  std::vector<float> x, y, zero(11, 0.0f);
  for (int i = 0; i <= 10; ++i) x.push_back(10.0f + static_cast<float>(i)), y.push_back(100.0f * static_cast<float>(i));
  // Patterns 1 and 2 hold the equal curves, 3 their difference and 4 the tick marks. H_ref_phase
  // gives the first tick to phase 1 and the other two to phase 2.
  vireo_test::put_pattern(1, x, y);
  vireo_test::put_pattern(2, x, y);
  vireo_test::put_pattern(3, x, zero);
  vireo_test::put_pattern(4, {12, 14, 16}, {0, 0, 0});
  vp::H_ref_phase = {1, 2, 2};
  vp::nb_phases = 2;
  vp::rietveld_loaded = true;
  vp::qfw_loaded = vp::prf_single_crystal = vp::debvin_loaded = vp::xnd_loaded = vp::prf_gr = false;
  vp::plot_xmin = 9, vp::plot_xmax = 21;
  answer({{2, "10"}, {4, "2"}, {6, "0.25"}}, 7);
  vireo::rw_control(705);
  vp::rietveld_loaded = false;
  // One row 1000 / 10 = 100: phase 1 at base - 1.2 row, phase 2 at
  // base - 1.2 * 2 * 2 rows, the difference (all zero) at base - 3 * 2 rows.
  EXPECT_FLOAT_EQ(vp::Y[rd::at(4, 1)], -170.0f);
  // With the shift of 10 and the interval of 2 just entered, phase 1 lies at -50 - 1.2 * 100 =
  // -170, phase 2 at -50 - 4.8 * 100 = -530 and the difference at -50 - 6 * 100 = -650.
  EXPECT_FLOAT_EQ(vp::Y[rd::at(4, 2)], -530.0f);
  EXPECT_FLOAT_EQ(vp::Y[rd::at(3, 5)], -650.0f);
}

// X1 list at 2, X2 list at 4 (1 native, 2 Q, 3 d, 4 sin(theta)/lambda,
// 5 1/d), OK 5, Cancel 6.  Values read as d become Q = 2 pi / d whatever
// the space in force.
TEST_F(LabelDialogs, XSpaceChangeConvertsFromTheChosenSpace) {
  // Point 1 of both patterns starts at X = 10 in space 1. Read as d, it becomes Q = 6.2831853 / 10
  // = 0.62832.
  const float two_pi = 6.2831853f;
  struct Case {
    const char* name;
    bool one_plotted;
    Set set;
    int press;
    int x_space;
    float first, second;  // X of point 1 of patterns 1 and 2
  } cases[] = {
      {"d to Q, both patterns", false, {{2, "3"}, {4, "2"}}, 5, 2, two_pi / 10.0f, two_pi / 10.0f},
      {"d to Q, the one plotted", true, {{2, "3"}, {4, "2"}}, 5, 2, two_pi / 10.0f, 10.0f},
      {"cancelled", false, {{2, "3"}, {4, "2"}}, 6, 1, 10.0f, 10.0f},
      {"same space", false, {{2, "3"}, {4, "3"}}, 5, 1, 10.0f, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // A pattern that is not plotted keeps its X of 10, while x_space still becomes 2.
    if (c.one_plotted) vp::trace_pattern[1] = false;
    answer(c.set, c.press);
    EXPECT_EQ(vireo::rw_control(507), 1);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    // Choosing d twice leaves x_space at 1, just as Cancel does: equal spaces do not make d the
    // space in force.
    EXPECT_EQ(vp::x_space, c.x_space);
    EXPECT_NEAR(vp::X[rd::at(1, 1)], c.first, 1e-5);
    EXPECT_NEAR(vp::X[rd::at(2, 1)], c.second, 1e-5);
  }
}

}  // namespace
