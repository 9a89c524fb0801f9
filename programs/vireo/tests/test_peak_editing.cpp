// Editing the list of peaks or background points with the mouse, driven
// by scripted clicks through the kit's queue; the menu commands that start
// the picking and editing modes and cancel the list.

#include <cmath>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "calculations/peak_search.h"
#include "fitting/farrow.h"
#include "plotting/plotting.h"
#include "readers/results.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace cw = vireo::cw_diffraction_pv;
namespace calc = vireo::calculations;
using vireo_test::click_at;
using vireo_test::click_data;
using vireo_test::printf_line;

constexpr const char* add_prompt = "Mouse: Left: select position & intensity  / Right: Valid & exit";
constexpr const char* remove_prompt = "Mouse: Left: select peak to remove / Right: Valid & exit";

enum class Kind { background, selected, search };

class PeakEdit : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    vireo_test::open_plot_window(true);
    pl::auto_search_on = pl::peaks_from_search = false;
    calc::background_search_on = calc::auto_background = false;
    pl::nb_background_points = pl::nb_selected_points = pl::nb_added_points = 0;
    pl::background_X.clear(), pl::background_Y.clear(), pl::select_point_X.clear(), pl::select_point_Y.clear();
    pl::position_pic.clear(), pl::intensite_pic.clear(), pl::background_pic.clear();
    pl::bg_points_window = -1;
    pl::background_window = pl::results_window = 0;
    vp::qfw_loaded = false;
    rd::Profile_parameter.clear();
    cw::vs = {};
    cw::nbac = 2;
    vp::nb_peaks_fit = 0;
  }
  void TearDown() override {
    pl::auto_search_on = pl::peaks_from_search = false;
    calc::background_search_on = calc::auto_background = false;
    pl::mode_add_peaks = pl::mode_remove_peaks = pl::mode_background = pl::mode_selected_points = false;
    vp::qfw_loaded = false;
    ReaderStore::TearDown();
  }

  // `data` patterns of 2theta 10 to 130 (pattern 2 a copy of 1 scaled by
  // 2), then the list of `kind` with the points (xs, ys) as the last
  // pattern; the search list's backgrounds are `bs`.
  static void store_with_list(Kind kind, const std::vector<float>& xs, const std::vector<float>& ys,
                              const std::vector<float>& bs = {}, int data = 1) {
    std::vector<float> x, y;
    for (int i = 0; i <= 120; ++i) x.push_back(10.0f + i), y.push_back(100.0f + 5.0f * i);
    for (int p = 1; p <= data; ++p) {
      std::vector<float> yp = y;
      for (float& v : yp) v *= static_cast<float>(p);
      vireo_test::put_pattern(p, x, yp);
      vp::pattern[p - 1] = {0xFF0000, 0, 0.0f, 1, 1};
    }
    set_list(kind, data + 1, xs, ys, bs);
    pl::dessin();
  }
  // Pattern l holds the list of `kind`.
  static void set_list(Kind kind, int l, const std::vector<float>& xs, const std::vector<float>& ys,
                       const std::vector<float>& bs = {}) {
    vireo_test::put_pattern(l, xs, ys);
    const int n = static_cast<int>(xs.size());
    switch (kind) {
      case Kind::background:
        vp::pattern[l - 1] = {0x8000, 5, 3.0f, 1, 1};
        calc::background_search_on = calc::auto_background = true;
        pl::background_X = xs, pl::background_Y = ys;
        pl::nb_background_points = n;
        break;
      case Kind::selected:
        vp::pattern[l - 1] = {0x8000, 1, 0.0f, 4, 1};
        pl::auto_search_on = true;
        pl::select_point_X = xs, pl::select_point_Y = ys;
        pl::nb_selected_points = n;
        break;
      case Kind::search:
        vp::pattern[l - 1] = {0x8000, 1, 0.0f, 4, 1};
        pl::auto_search_on = pl::peaks_from_search = true;
        pl::position_pic = xs, pl::intensite_pic = ys, pl::background_pic = bs;
        pl::nb_selected_points = n;
        vp::nb_peaks_fit = n;
        for (int k = 1; k <= n; ++k) {
          cw::vs_pv(cw::peak_index(k)) = xs[static_cast<std::size_t>(k - 1)];
          cw::vs_pv(cw::peak_index(k) + 1) = ys[static_cast<std::size_t>(k - 1)];
        }
        break;
    }
  }
  static std::vector<float> xs_of(int p) {
    std::vector<float> v;
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) v.push_back(vp::X[rd::at(p, i)]);
    return v;
  }
  static std::vector<float> ys_of(int p) {
    std::vector<float> v;
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) v.push_back(vp::Y[rd::at(p, i)]);
    return v;
  }
  static void expect_near(const std::vector<float>& got, const std::vector<float>& want, float tol,
                          const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " entry " << i;
  }
  static std::string status(int part) { return std::string(brtl::trim_right(kit::test::status_text(0, part))); }
  static int state_of(int id) { return vireo::menu_item(id)->state; }
  // A click above the frame at the data value x.
  static void click_above(float x) {
    float px = 0;
    pl::get_coord_pixel("X", x, px);
    click_at(px, 0.5f * pl::frame_top);
  }
};

// The search's list: the added peaks go into the fit as they are clicked,
// the right click merges them in x order with the mean old background, the
// window and the fit follow, and the zoom mode takes the mouse again.
TEST_F(PeakEdit, AddedPeaksJoinTheSearchListInOrder) {
  store_with_list(Kind::search, {40, 60, 80}, {500, 800, 300}, {10, 20, 30});
  EXPECT_EQ(vireo::rw_control(417), 1);
  EXPECT_FALSE(pl::mode_add_peaks);  // the handler stays until the next redraw
  EXPECT_EQ(realwin::mouse_event_mask(), 0x1A00);
  EXPECT_EQ(status(1), add_prompt);

  click_data(20, 400);
  click_data(70, 250);
  {  // outside the frame: ignored, the fit untouched
    click_at(0.5f * pl::frame_left, 0.5f);
  }
  EXPECT_EQ(pl::nb_added_points, 2);
  EXPECT_EQ(vp::nb_result_patterns, 1);
  EXPECT_EQ(vp::nombre_de_points[2], 2);
  EXPECT_EQ(vp::data_file[2].name, "_");
  EXPECT_EQ(vp::pattern[2].color, 0xFF);
  EXPECT_EQ(vp::pattern[2].style, 4);
  EXPECT_EQ(vp::nb_peaks_fit, 5);
  EXPECT_NEAR(cw::vs_pv(cw::peak_index(4)), 20, 0.5);
  EXPECT_NEAR(cw::vs_pv(cw::peak_index(4) + 1), 400, 15);
  EXPECT_EQ(cw::vs_code(cw::peak_index(4) + 1), 1);
  EXPECT_NEAR(cw::vs_pv(cw::peak_index(5)), 70, 0.5);
  EXPECT_EQ(vp::nombre_de_points[1], 3);  // the list waits for the right click

  // The pointer's read-out goes to the picking layout's X item.
  vireo_test::post_mouse_at(kit::MouseMove, 0, 0.5f, 0.5f);
  realwin::process_messages(nullptr);
  EXPECT_EQ(status(2).rfind("X = ", 0) == 0 || status(2).rfind("2Th = ", 0) == 0, true) << status(2);
  EXPECT_GT(status(2).size(), 6u);

  click_data(50, 50, 3);
  expect_near(xs_of(2), {20, 40, 60, 70, 80}, 0.5f, "list x");
  expect_near(ys_of(2), {400, 500, 800, 250, 300}, 15, "list y");
  expect_near(pl::position_pic, xs_of(2), 0, "positions");
  expect_near(pl::intensite_pic, ys_of(2), 0, "intensities");
  expect_near(pl::background_pic, {20, 10, 20, 20, 30}, 1e-5f, "backgrounds");
  EXPECT_EQ(pl::nb_selected_points, 5);
  EXPECT_EQ(vp::nb_peaks_fit, 5);
  EXPECT_EQ(vp::nb_result_patterns, 0);
  EXPECT_EQ(vp::nb_patterns, 2);
  EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);
  EXPECT_EQ(pl::status_layout, 6);
  const auto window = text_of(pl::results_window);
  ASSERT_GE(window.size(), 6u);
  EXPECT_EQ(window[window.size() - 6], "! peak    peak_position   peak_intensity   background");
  for (int k = 1; k <= 5; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    EXPECT_EQ(window[window.size() - 6 + i + 1],
              printf_line("  %3d  %12.5f  %12.5f  %12.5f", k, pl::position_pic[i], pl::intensite_pic[i],
                          pl::background_pic[i]));
  }
}

// Each kind of list takes the merged points into its own arrays and window;
// only peak lists touch the fit.  The list is the last pattern, whatever
// the number of data patterns before it.
TEST_F(PeakEdit, AddMergesIntoTheArraysOfEachKind) {
  struct Case {
    Kind kind;
    int data;
    int spare_style;
    const char* header;
  };
  const Case cases[] = {
      {Kind::background, 2, 0, "!         background_position   background_value"},
      {Kind::selected, 1, 4, "! peak    peak_position   peak_intensity"},
      {Kind::search, 2, 4, "! peak    peak_position   peak_intensity   background"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    SetUp();
    store_with_list(c.kind, {50, 90}, {300, 400}, {5, 7}, c.data);
    const int l = c.data + 1;
    const std::vector<float> data_before = ys_of(c.data);
    vireo::rw_control(417);
    click_data(30, 200);
    EXPECT_EQ(vp::pattern[static_cast<std::size_t>(l)].style, c.spare_style);
    click_data(50, 50, 3);
    expect_near(xs_of(l), {30, 50, 90}, 0.5f, "list x");
    expect_near(ys_of(c.data), data_before, 0, "data pattern");
    EXPECT_EQ(vp::nb_patterns, l);
    const std::vector<float>* arrays[] = {&pl::background_X, &pl::select_point_X, &pl::position_pic};
    expect_near(*arrays[static_cast<int>(c.kind)], xs_of(l), 0, "array");
    const int handle = c.kind == Kind::background ? pl::background_window : pl::results_window;
    const auto window = text_of(handle);
    ASSERT_GE(window.size(), 4u);
    EXPECT_EQ(window[window.size() - 4], c.header);
    EXPECT_EQ(vp::nb_peaks_fit, c.kind == Kind::background ? 0 : 3);
    if (c.kind == Kind::background) EXPECT_EQ(pl::nb_background_points, 3);
    else EXPECT_EQ(pl::nb_selected_points, 3);
    TearDown();
  }
}

// A right click without any pick only redraws; clicks the store has no
// room for are refused with a message and counted nowhere.
TEST_F(PeakEdit, AddRefusesWhatTheStoreCannotHold) {
  store_with_list(Kind::search, {40, 60}, {500, 800}, {10, 20});
  vireo::rw_control(417);
  click_data(50, 50, 3);
  expect_near(xs_of(2), {40, 60}, 0, "list");
  EXPECT_EQ(vp::nb_peaks_fit, 2);
  EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);

  // No spare slot: the store is full.
  vp::nb_patterns = vp::Max_Patterns;
  for (int p = 3; p <= vp::Max_Patterns; ++p) vp::nombre_de_points[p - 1] = 0;
  vp::nombre_de_points[vp::Max_Patterns - 1] = 2;
  pl::dessin();
  vireo::rw_control(417);
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  click_data(70, 300);
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("No free pattern for the list"), std::string::npos);
  EXPECT_EQ(pl::nb_added_points, 0);
  EXPECT_EQ(vp::nb_peaks_fit, 2);
  EXPECT_EQ(vp::nb_result_patterns, 0);
}

TEST_F(PeakEdit, AddStopsWhereTheListPatternIsFull) {
  vp::Max_Points = 6;
  vp::allocate_arrays();
  rd::ensure_arrays();
  vireo_test::put_pattern(1, {10, 40, 60, 80, 100, 130}, {100, 200, 300, 200, 100, 50});
  set_list(Kind::selected, 2, {40, 60, 80, 100}, {5, 6, 7, 8});
  pl::dessin();
  vireo::rw_control(417);
  click_data(20, 150);
  click_data(30, 150);
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  click_data(35, 150);
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("The list is full: Max_Points = 6"), std::string::npos);
  EXPECT_EQ(pl::nb_added_points, 2);
  click_data(50, 50, 3);
  expect_near(xs_of(2), {20, 30, 40, 60, 80, 100}, 0.5f, "list");
  EXPECT_EQ(pl::nb_selected_points, 6);
}

// One click removes every peak within the tolerance of its x, none between
// peaks farther apart, and works above the frame too.
TEST_F(PeakEdit, RemoveClicksTakeThePeaksAtTheirX) {
  struct Case {
    const char* what;
    float x;
    bool above;
    std::vector<float> left;
  };
  const Case cases[] = {
      {"between two peaks", 50, false, {40, 60, 80, 80.2f}},
      {"two peaks within the tolerance", 80.1f, false, {40, 60}},
      {"above the frame", 40, true, {60, 80, 80.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    store_with_list(Kind::search, {40, 60, 80, 80.2f}, {500, 800, 300, 290}, {10, 20, 30, 31});
    EXPECT_EQ(vireo::rw_control(418), 1);
    EXPECT_EQ(status(1), remove_prompt);
    EXPECT_EQ(realwin::mouse_event_mask(), 0x1A00);
    if (c.above) click_above(c.x);
    else click_data(c.x, 100);
    const int removed = 4 - static_cast<int>(c.left.size());
    EXPECT_EQ(pl::nb_added_points, removed);
    if (removed > 0) {
      EXPECT_EQ(vp::nb_result_patterns, 1);
      EXPECT_EQ(vp::pattern[2].color, vp::settings.plot_color);  // painted over
      EXPECT_EQ(vp::pattern[1].color, 0x8000);
    }
    click_data(50, 50, 3);
    expect_near(xs_of(2), c.left, 1e-5f, "list");
    expect_near(pl::position_pic, c.left, 1e-5f, "positions");
    ASSERT_EQ(pl::background_pic.size(), c.left.size());
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      const float bg = c.left[i] == 40 ? 10 : c.left[i] == 60 ? 20 : c.left[i] == 80 ? 30 : 31;
      EXPECT_EQ(pl::background_pic[i], bg);  // each background follows its peak
      EXPECT_EQ(cw::vs_pv(cw::peak_index(static_cast<int>(i) + 1)), c.left[i]);
      EXPECT_EQ(cw::vs_code(cw::peak_index(static_cast<int>(i) + 1) + 1), 1);
    }
    EXPECT_EQ(vp::nb_peaks_fit, static_cast<int>(c.left.size()));
    EXPECT_EQ(pl::nb_selected_points, static_cast<int>(c.left.size()));
    EXPECT_EQ(vp::pattern[1].color, 0xFF);
    EXPECT_EQ(vp::pattern[1].style, 4);
    EXPECT_EQ(vp::nb_result_patterns, 0);
    EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);
    const auto window = text_of(pl::results_window);
    ASSERT_GE(window.size(), c.left.size() + 1);
    EXPECT_EQ(window.back(), printf_line("  %3d  %12.5f  %12.5f  %12.5f", static_cast<int>(c.left.size()),
                                         pl::position_pic.back(), pl::intensite_pic.back(),
                                         pl::background_pic.back()));
    TearDown();
  }
}

// A use of the remove mode left by another command changes nothing: the
// list keeps its points, and the next use starts afresh.
TEST_F(PeakEdit, AnAbandonedRemovalLeavesTheListWhole) {
  store_with_list(Kind::search, {40, 60, 80}, {500, 800, 300}, {10, 20, 30});
  vireo::rw_control(418);
  click_data(40, 100);
  EXPECT_EQ(pl::nb_added_points, 1);
  expect_near(xs_of(2), {40, 60, 80}, 0, "list during the use");
  pl::dessin();  // another command's redraw: the zoom mode is back
  EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);
  expect_near(xs_of(2), {40, 60, 80}, 0, "list after it");
  vireo::rw_control(418);
  click_data(60, 100);
  click_data(50, 50, 3);
  expect_near(xs_of(2), {40, 80}, 0, "list after the next use");
}

// Removing every point takes the list pattern out of the store and enables
// the list entries; there is then nothing left to edit.
TEST_F(PeakEdit, RemovingEveryPointDropsTheList) {
  store_with_list(Kind::background, {40, 90}, {150, 300}, {}, 1);
  for (int id : {113, 417, 418, 419}) vireo::set_item_state(id, realwin::item_greyed);
  vireo::rw_control(418);
  click_data(40, 100);
  click_data(90, 100);
  EXPECT_EQ(vp::nombre_de_points[2], 2);
  click_data(50, 50, 3);
  EXPECT_EQ(vp::nb_patterns, 1);
  EXPECT_EQ(pl::nb_background_points, 0);
  EXPECT_EQ(pl::nb_selected_points, 0);
  EXPECT_TRUE(pl::background_X.empty());
  for (int id : {113, 417, 418, 419}) EXPECT_EQ(state_of(id), realwin::item_enabled) << id;

  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::rw_control(417);
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("No peaks or background points to edit"), std::string::npos);
  EXPECT_EQ(realwin::mouse_event_mask(), 0x9A00);
  EXPECT_EQ(vp::nombre_de_points[0], 121);
}

// A fit result keeps the fitted integrated intensities of its peaks.
TEST_F(PeakEdit, RemoveFromAFitResultKeepsTheIntegratedIntensities) {
  std::vector<float> x, y;
  for (int i = 0; i <= 120; ++i) x.push_back(10.0f + i), y.push_back(100.0f);
  for (int p = 1; p <= 4; ++p) vireo_test::put_pattern(p, x, y);
  vireo_test::put_pattern(5, {30, 60, 90}, {180, 260, 140});
  vp::qfw_loaded = true;
  rd::Profile_parameter = {{1000, 0.1f, 0.5f}, {2000, 0.1f, 0.5f}, {3000, 0.1f, 0.5f}};
  pl::auto_search_on = true;  // the fitted peaks as selected points
  pl::nb_selected_points = 3;
  pl::dessin();
  vireo::rw_control(418);
  click_data(60, 100);
  click_data(50, 50, 3);
  expect_near(xs_of(5), {30, 90}, 0, "list x");
  expect_near(ys_of(5), {1000, 3000}, 0, "integrated intensities");
  expect_near(pl::select_point_Y, {1000, 3000}, 0, "selected points");
  EXPECT_EQ(cw::vs_pv(cw::peak_index(2) + 1), 3000);
}

// The picking modes from the menu: the pending list of the other kind is
// offered for saving first, the picking status, the search flags after.
TEST_F(PeakEdit, PickingModeCommands) {
  struct Case {
    int id;
    Kind pending;
    const char* question;
    const char* log;
    bool background_mode;
  };
  const Case cases[] = {
      {406, Kind::selected, "Save selected points ?", "> Select background points", true},
      {408, Kind::background, "Save background points ?", "> Select points", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    store_with_list(c.pending, {40, 90}, {150, 300});
    vp::settings.log_switch = true;
    vp::log_file_path = path("vireo.log");
    kit::test::clear_transcript();
    kit::test::queue_answer(kit::test::Answer::No);
    EXPECT_EQ(vireo::rw_control(c.id), 1);
    vp::settings.log_switch = false;
    ASSERT_EQ(lines_with("box ").size(), 1u);
    EXPECT_NE(lines_with("box ")[0].find(c.question), std::string::npos);
    EXPECT_EQ(vp::nb_patterns, 1);  // declined: the list is dropped
    EXPECT_EQ(pl::nb_selected_points + pl::nb_background_points, 0);
    EXPECT_EQ(pl::mode_background, c.background_mode);
    EXPECT_EQ(pl::mode_selected_points, !c.background_mode);
    EXPECT_EQ(status(1), "Mouse: Left : select point / Right: Valid & exit");
    EXPECT_EQ(realwin::mouse_event_mask(), 0x1A00);
    EXPECT_EQ(pl::auto_search_on, !c.background_mode);
    EXPECT_FALSE(pl::peaks_from_search);
    EXPECT_EQ(calc::background_search_on, c.background_mode);
    EXPECT_FALSE(calc::auto_background);
    EXPECT_EQ(read_lines(path("vireo.log")).back(), c.log);
    // A pick and the right click make the new list, which can be edited.
    click_data(70, 400);
    click_data(50, 50, 3);
    EXPECT_EQ(vp::nb_patterns, 2);
    for (int id : {417, 418, 419}) EXPECT_EQ(state_of(id), realwin::item_enabled) << id;
    vireo::rw_control(417);
    EXPECT_EQ(realwin::mouse_event_mask(), 0x1A00);
    click_data(30, 200);
    click_data(50, 50, 3);
    EXPECT_EQ(vp::nombre_de_points[1], 2);
    TearDown();
  }
}

// Cancelling the display: a list leaves the store, a pattern of data never.
TEST_F(PeakEdit, CancelDisplayOfTheList) {
  struct Case {
    const char* what;
    int data;
    bool list;
    int patterns_after;
    int state_after;
  };
  const Case cases[] = {
      {"a list after one pattern", 1, true, 1, realwin::item_greyed},
      {"a list after two patterns", 2, true, 2, realwin::item_greyed},
      {"two patterns, the list saved", 2, false, 2, realwin::item_greyed},
      {"one pattern alone", 1, false, 1, realwin::item_enabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    store_with_list(Kind::search, {40, 90}, {150, 300}, {1, 2}, c.data);
    if (!c.list) {
      vp::nb_patterns = c.data;
      pl::nb_selected_points = 0;
    }
    for (int id : {113, 417, 418, 419}) vireo::set_item_state(id, realwin::item_enabled);
    vp::nb_result_patterns = 1;
    pl::current_pattern = 2;
    vireo::rw_control(419);
    EXPECT_EQ(vp::nb_patterns, c.patterns_after);
    EXPECT_EQ(vp::nb_result_patterns, 0);
    EXPECT_EQ(pl::nb_selected_points, 0);
    for (int id : {113, 417, 418, 419}) EXPECT_EQ(state_of(id), c.state_after) << id;
    if (c.state_after == realwin::item_greyed) {
      EXPECT_FALSE(pl::auto_search_on);
      EXPECT_EQ(pl::current_pattern, c.patterns_after == 1 ? 1 : 2);
    }
    TearDown();
  }
}

}  // namespace
