// Reflexion picking of the zoom mode, the locked cursor and the profile
// file followed while a refinement rewrites it, driven by scripted mouse
// events through the kit's message queue.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_text.h"
#include "draw.h"
#include "fitting/tch.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/results.h"
#include "realwin_draw.h"
#include "realwin_popup.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace mic = vireo::readers::microstructure;
namespace fs = std::filesystem;
using vireo_test::printf_line;

std::string fixture(const std::string& name) {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/" + name;
}

std::string rtrim(const std::string& s) { return std::string(brtl::trim_right(s)); }

class Picking : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    rd::H_ref.clear();
    mic::H_ref.clear();
    mic::hkl = false;
    rd::prf_series_mode = rd::fixed_x_range = rd::prf_list_made = false;
    vp::command_line_mode = true;  // no wait box while reading
    pl::nb_highlighted = 0, pl::popup_count = 0;
    pl::highlighted_x.clear(), pl::highlighted_y.clear(), pl::highlighted_phase.clear();
    pl::info_reflexions_window = pl::info_qfw_window = 0;
    pl::current_pattern = 1;
    vireo_test::open_plot_window();
  }
  void TearDown() override {
    vp::loaded = {};
    vp::qfw_loaded = vp::prf_single_crystal = vp::xnd_loaded = false;
    rd::prf_loaded = rd::sx_plot_f2 = rd::sx_plot_f2calc = rd::sx_plot_r = false;
    rd::vecteur_k = {};
    pl::mic_file = false;
    mic::hkl = false;
    ReaderStore::TearDown();
  }
  bool load_profile(const std::string& file) {
    vp::data_file_name = file;
    vp::format_code = 101;
    rd::load_result_family();
    return rd::read_ok;
  }
  static void post_mouse(int itype, int button, float x, float y) {
    const int w = static_cast<int>(std::lround(1 / realwin::x_pixel_to_portion(1)));
    const int h = static_cast<int>(std::lround(1 / realwin::y_pixel_to_portion(1)));
    kit::WIN_MESSAGE m;
    m.win = 0;
    m.value1 = button;
    m.x = static_cast<int>(std::lround(x * w)), m.y = static_cast<int>(std::lround(y * h));
    kit::test::post_message(itype, m);
  }
  // A left click or a pointer move at data values (x, y).
  static void at_data(float x, float y, bool click) {
    float px = 0, py = 0;
    pl::get_coord_pixel("X", x, px);
    pl::get_coord_pixel("Y", y, py);
    if (click) {
      post_mouse(kit::MouseButDown, 1, px, py);
      post_mouse(kit::MouseButUp, 1, px, py);
    } else {
      post_mouse(kit::MouseMove, 0, px, py);
    }
    realwin::process_messages(nullptr);
  }
  static float x(int p, int i) { return vp::X[rd::at(p, i)]; }
  static float y(int p, int i) { return vp::Y[rd::at(p, i)]; }
  static std::size_t popups_shown() { return lines_with("dialog 29901").size(); }
  // The lines of a text window.
  static std::vector<std::string> window_lines(int window) { return text_of(window); }
  // The line of tick i of the fixture as the layout gives it.
  static std::string tick_line(int i) {
    const rd::ReflectionRecord& r = rd::H_ref[static_cast<std::size_t>(i - 1)];
    std::string k(32, ' ');
    if (r.k_indicator > 0) k = rd::vecteur_k[static_cast<std::size_t>(r.phase - 1)][static_cast<std::size_t>(r.k_indicator - 1)];
    k.resize(32, ' ');
    return rtrim(printf_line(" %6d %12.4f   %s %2d    %s%3d", i, x(4, i), rtrim(r.label).c_str(), r.phase, k.c_str(),
                             r.component));
  }
};

// The Bragg ticks of a profile file: ticks at one place are all picked in
// tick order, a click between ticks picks nothing and keeps the highlight,
// a store without a free slot shows no menu and keeps the slot, and ticks
// beyond pattern 1 are picked only when the settings allow them.
TEST_F(Picking, BraggTicksOfAProfile) {
  struct Case {
    const char* what;
    int tick;          // clicked tick (0: between ticks 3 and 4)
    bool out_of_range;  // tics_out_of_range
    int max_patterns;
    std::vector<int> picked;
    bool menu;
  } cases[] = {
      {"two ticks at one place", 1, true, 15, {1, 2}, true},
      {"one tick with a propagation vector", 9, true, 15, {9}, true},
      {"between two ticks", 0, true, 15, {}, false},
      {"no free slot", 1, true, 4, {1, 2}, false},
      {"beyond pattern 1, allowed", 24, true, 15, {24}, true},
      {"beyond pattern 1, not allowed", 24, false, 15, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vp::Max_Patterns = 15;
    ASSERT_TRUE(load_profile(fixture("pbso4_fix3.prf")));
    // Tick 2 on tick 1 (a Kalpha2 twin); pattern 1 ends before tick 24.
    vp::X[rd::at(4, 2)] = x(4, 1), vp::Y[rd::at(4, 2)] = y(4, 1);
    vp::nombre_de_points[0] = 300;
    vp::settings.tics_out_of_range = c.out_of_range;
    vp::PRF_pattern[3] = {0x008000, 8, 2.5f, 0, 1};  // green bars as the settings' defaults
    pl::dessin();
    vp::Max_Patterns = c.max_patterns;
    vp::X[rd::at(5, 1)] = -7;
    const auto recorded = draw::dump_lines(draw::list_of_window(0));
    const int highlighted = 3;
    pl::nb_highlighted = highlighted;
    pl::highlighted_x = {x(4, 5), x(4, 6), x(4, 7)}, pl::highlighted_y = {y(4, 5), y(4, 6), y(4, 7)};
    const std::size_t shown = popups_shown();
    if (c.menu) realwin::queue_pop_up_choice(1);
    const float cx = c.tick ? x(4, c.tick) : 0.5f * (x(4, 3) + x(4, 4));
    at_data(cx, y(4, c.tick ? c.tick : 3), true);

    std::vector<std::string> expected;
    for (int i : c.picked) expected.push_back(tick_line(i));
    EXPECT_EQ(pl::picked_lines, expected);
    EXPECT_EQ(popups_shown() - shown, c.menu ? 1u : 0u);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    // The picture recorded stays as it was: the highlight is drawn beside it.
    EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), recorded);
    if (c.picked.empty()) {
      EXPECT_EQ(pl::nb_highlighted, highlighted);
      continue;
    }
    EXPECT_EQ(pl::nb_highlighted, static_cast<int>(c.picked.size()));
    EXPECT_FLOAT_EQ(pl::highlighted_x.front(), x(4, c.picked.front()));
    // The previous highlight put back (erased, then green), then the new
    // one in red.
    const auto direct = realwin::direct_drawing_dump();
    EXPECT_EQ(std::count(direct.begin(), direct.end(), "colour 0,128,0"), highlighted) << ::testing::PrintToString(direct);
    const auto red = std::find(direct.begin(), direct.end(), "colour 255,0,0");
    ASSERT_NE(red, direct.end());
    EXPECT_EQ(std::find(red, direct.end(), "colour 0,128,0"), direct.end());
    EXPECT_EQ(std::count_if(red, direct.end(), [](const std::string& l) { return l.rfind("line ", 0) == 0; }),
              static_cast<long>(c.picked.size()));
    for (std::size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(pl::popup_items[k].label, std::string(brtl::trim(expected[k])));
    const auto window = window_lines(pl::info_reflexions_window);
    ASSERT_GE(window.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), window.end() - static_cast<long>(expected.size())));
    if (c.max_patterns < 5) EXPECT_FLOAT_EQ(x(5, 1), -7);
    else EXPECT_FLOAT_EQ(x(5, 1), x(4, c.picked.front()));
  }
}

// Single-crystal profiles: the square plot picks by both distances, the
// curves of intensity or flipping ratio by the horizontal one only.
TEST_F(Picking, SingleCrystalPoints) {
  struct Case {
    const char* what;
    bool square;
    float click_y;  // data value of the click
    std::vector<int> picked;
  } cases[] = {
      {"square plot on point 2", true, 20, {2}},
      {"square plot above point 2", true, 35, {}},
      {"intensity curve above point 2", false, 35, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rd::H_ref.assign(3, {});
    for (int i = 1; i <= 3; ++i) {
      auto& r = rd::H_ref[static_cast<std::size_t>(i - 1)];
      r.label = rd::hkl_label(i, 0, 0);
      r.phase = 1;
      r.k_indicator = i == 2 ? 1 : 0;
    }
    rd::vecteur_k[0][0] = "[ 0.5 0 0]";
    vireo_test::put_pattern(1, {10, 20, 30}, {10, 20, 30});
    vireo_test::put_pattern(2, {10, 20, 30}, {11, 21, 31});
    vp::pattern_count = c.square ? 1 : 2;
    vp::trace_pattern[1] = !c.square;
    vp::prf_single_crystal = true;
    rd::sx_plot_f2calc = c.square, rd::sx_plot_f2 = !c.square;
    pl::dessin();
    if (!c.picked.empty()) realwin::queue_pop_up_choice(1);
    at_data(20, c.click_y, true);
    std::vector<std::string> expected;
    for (int i : c.picked) {
      std::string k = rd::vecteur_k[0][0];
      k.resize(32, ' ');
      const std::string label = rtrim(rd::H_ref[static_cast<std::size_t>(i - 1)].label);
      expected.push_back(c.square ? rtrim(printf_line(" %6d %12.4f %12.4f   %s %2d    %s", i, x(1, i), y(1, i),
                                                      label.c_str(), 1, k.c_str()))
                                  : rtrim(printf_line(" %6d %12.4f %12.4f %12.4f   %s %2d    %s", i, x(1, i), y(1, i),
                                                      y(2, i), label.c_str(), 1, k.c_str())));
    }
    EXPECT_EQ(pl::picked_lines, expected);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    if (expected.empty()) continue;
    // The picked point in the slot after the patterns, which becomes the
    // selected one; a filled red circle.
    const int slot = vp::pattern_count + 1;
    EXPECT_EQ(vp::selected_pattern, slot);
    EXPECT_EQ(vp::nombre_de_points[static_cast<std::size_t>(slot - 1)], 1);
    EXPECT_FLOAT_EQ(x(slot, 1), 20);
    EXPECT_EQ(pl::drawn_style(slot).marker, 5);
    EXPECT_EQ(pl::drawn_style(slot).color, 0xFF);
  }
}

// Fitted peaks of a fit result: the widths of the TCH approximation, or
// stars where the peak gives no analysis.
TEST_F(Picking, FittedPeaksGiveTheirWidths) {
  std::vector<float> xs, ys;
  for (int i = 0; i <= 100; ++i) xs.push_back(20 + 0.2f * i), ys.push_back(100);
  for (int p = 1; p <= 4; ++p) vireo_test::put_pattern(p, xs, ys);
  vireo_test::put_pattern(5, {25, 30, 35}, {100, 100, 100});
  vp::qfw_loaded = true;
  rd::Profile_parameter = {{1000, 0.12f, 0.4f}, {500, 0.1f, 1.2f}, {200, 0, 0.5f}};
  pl::dessin();
  realwin::queue_pop_up_choice(0);
  at_data(25, 100, true);
  ASSERT_EQ(pl::picked_lines.size(), 1u);
  std::istringstream in(pl::picked_lines[0]);
  int index = 0;
  double pos = 0, inten = 0, h = 0, eta = 0, hg = 0, hl = 0, bg = 0, bl = 0, b = 0;
  in >> index >> pos >> inten >> h >> eta >> hg >> hl >> bg >> bl >> b;
  ASSERT_TRUE(in) << pl::picked_lines[0];
  EXPECT_EQ(index, 1);
  EXPECT_NEAR(pos, 25, 1e-4);
  // The two TCH relations hold for the widths shown (to their 4 decimals).
  const double q = hl / h;
  EXPECT_NEAR(1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q, 0.4, 2e-3);
  const double h5 = std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                    4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5);
  EXPECT_NEAR(std::pow(h5, 0.2), 0.12, 2e-4);
  const double pi = 3.141592653589793;
  EXPECT_NEAR(bl, hl * pi / 2, 1e-4);
  EXPECT_NEAR(bg, hg / 2 * std::sqrt(pi / std::log(2.0)), 1e-4);
  EXPECT_NEAR(b, pi * 0.12 / 2 / (0.4 + 0.6 * std::sqrt(pi * std::log(2.0))), 1e-4);
  EXPECT_EQ(window_lines(pl::info_qfw_window).back(), pl::picked_lines[0]);

  for (int peak : {2, 3}) {
    realwin::queue_pop_up_choice(0);
    at_data(x(5, peak), 100, true);
    const auto& p = rd::Profile_parameter[static_cast<std::size_t>(peak - 1)];
    EXPECT_EQ(pl::picked_lines, std::vector<std::string>{printf_line(" %6d %10.4f   %10.2f%8.4f%8.4f  ******  ******", peak,
                                                                     x(5, peak), p[0], p[1], p[2])});
  }
  // The picked peak in the slot, drawn with the results from now on.
  EXPECT_EQ(vp::nombre_de_points[5], 1);
  EXPECT_EQ(vp::data_file[5].title, "selected_(hkl) ");
  EXPECT_EQ(vp::nb_result_patterns, 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A microstructure point lists its harmonics and the multiples of its base
// reflexion, itself only once.
TEST_F(Picking, MicrostructureHarmonics) {
  struct R {
    int h, k, l;
  };
  const std::vector<R> refl{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {2, 0, 0}};
  std::vector<float> xs, ys;
  for (std::size_t i = 0; i < refl.size(); ++i) {
    xs.push_back(0.1f * static_cast<float>(i + 1));
    ys.push_back(static_cast<float>(i + 1));
    mic::H_ref.push_back({mic::reflection_label(refl[i].h, refl[i].k, refl[i].l), refl[i].h, refl[i].k, refl[i].l});
  }
  vireo_test::put_pattern(1, xs, ys);
  pl::mic_file = mic::hkl = true;
  pl::dessin();
  auto line = [&](int j, const std::string& tail) {
    return rtrim(printf_line(" %6d %12.4f %12.4f     %s%s", j, x(1, j), y(1, j), rtrim(mic::H_ref[j - 1].label).c_str(),
                             tail.c_str()));
  };
  struct Case {
    int clicked;
    std::vector<std::string> lines;
  } cases[] = {
      {1, {line(1, ""), line(2, "      << n = 2"), line(3, "      << n = 3"), line(4, "      << n = 4")}},
      {2, {line(2, ""), line(4, "      << n = 2"), line(1, "      << n = 1/2"), line(3, "      << n = 3/2"),
           line(4, "      << n = 4/2")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicked);
    realwin::queue_pop_up_choice(2);
    at_data(x(1, c.clicked), y(1, c.clicked), true);
    EXPECT_EQ(pl::picked_lines, c.lines);
    EXPECT_EQ(vp::nombre_de_points[1], static_cast<int>(c.lines.size()));
    EXPECT_EQ(window_lines(pl::info_reflexions_window).back(), "");
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A pick of more items than the menu holds: every line in the window, the
// first 24 in the menu; the positions of a reflections file stay where
// they are and the picked ones go to the slot after them.
TEST_F(Picking, MenuOfTheFirst24) {
  std::vector<float> xs, ys;
  for (int i = 0; i <= 100; ++i) xs.push_back(20 + 0.2f * i), ys.push_back(static_cast<float>(i));
  vireo_test::put_pattern(1, xs, ys);
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "25.0 peak_" + std::to_string(i) + "\n";
  write("refl.txt", text);
  vp::data_file_name = path("refl.txt");
  rd::read_reflections_file();
  ASSERT_TRUE(vp::loaded.reflections_file);
  pl::dessin();
  realwin::queue_pop_up_choice(24);
  at_data(25, 0, true);
  ASSERT_EQ(pl::picked_lines.size(), 30u);
  EXPECT_EQ(pl::picked_lines[29], printf_line(" %6d %12.4f   %s", 30, 25.0, "peak_30"));
  EXPECT_EQ(pl::popup_count, 24);
  EXPECT_EQ(pl::popup_items[23].label, std::string(brtl::trim(pl::picked_lines[23])));
  EXPECT_EQ(window_lines(pl::info_reflexions_window).size(), 30u);
  EXPECT_EQ(vp::nombre_de_points[1], 30);  // the positions
  EXPECT_EQ(vp::nombre_de_points[2], 30);  // the picked ones
  EXPECT_EQ(vp::data_file[2].title, "selected_point ");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The locked cursor follows the nearest point of the one pattern shown,
// within a quarter of the pick tolerance; several patterns shown unlock it.
TEST_F(Picking, LockedCursor) {
  std::vector<float> xs, ys;
  for (int i = 0; i <= 120; ++i) xs.push_back(10.0f + i), ys.push_back(10.0f * i);
  vireo_test::put_pattern(1, xs, ys);
  vp::pattern[0] = {0xFF, 0, 0, 1, 1};
  vp::settings.locked_cursor = true;
  pl::dessin();
  const auto recorded = draw::dump_lines(draw::list_of_window(0));
  at_data(40, 300, false);
  ASSERT_EQ(pl::nb_highlighted, 1);
  EXPECT_FLOAT_EQ(pl::highlighted_x[0], 40);
  EXPECT_FLOAT_EQ(pl::highlighted_y[0], 300);
  EXPECT_EQ(rtrim(kit::test::status_text(0, 5)), "X = 40.00000");
  EXPECT_EQ(rtrim(kit::test::status_text(0, 6)), "Y = 300.00");
  // The locked point in the spare slot: a filled circle in blue on red.
  EXPECT_FLOAT_EQ(x(2, 1), 40);
  EXPECT_EQ(vp::pattern[1].marker, 5);
  EXPECT_EQ(vp::pattern[1].color, 0xFF0000);
  const auto lock = realwin::direct_drawing_dump();
  ASSERT_GE(lock.size(), 2u);
  EXPECT_NE(lock.end()[-2].find("\"X = 40.00000\""), std::string::npos) << ::testing::PrintToString(lock);
  EXPECT_EQ(std::count(lock.begin(), lock.end(), "colour 0,0,255"), 1);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), recorded);

  at_data(60.5f, 300, false);  // between two points: the lock stays
  EXPECT_FLOAT_EQ(pl::highlighted_x[0], 40);
  at_data(61, 300, false);
  EXPECT_FLOAT_EQ(pl::highlighted_x[0], 61);

  vireo_test::put_pattern(2, xs, ys);
  pl::dessin();
  at_data(80, 300, false);
  EXPECT_FLOAT_EQ(pl::highlighted_x[0], 61);
  const std::string readout = kit::test::status_text(0, 5);
  ASSERT_EQ(readout.rfind("X = ", 0), 0u) << readout;
  EXPECT_NEAR(std::stod(readout.substr(4)), 80, 0.3);
}

// A profile file rewritten on disk is read again at the next move inside
// the frame; a rewrite that does not read is reported once and the plot
// keeps its picture.
TEST_F(Picking, ProfileFileFollowedWhileRewritten) {
  const std::string name = path("run.prf");
  fs::copy_file(fixture("pbso4_fix3.prf"), name);
  ASSERT_TRUE(load_profile(name));
  pl::dessin();
  vp::Y[rd::at(1, 1)] = -1;  // a mark the re-read replaces
  at_data(30, 200, false);
  EXPECT_FLOAT_EQ(y(1, 1), -1);  // unchanged file: no re-read
  auto touch = [&](int seconds) {
    fs::last_write_time(name, fs::last_write_time(name) + std::chrono::seconds(seconds));
  };
  touch(5);
  at_data(45, 200, false);  // outside the frame: no re-read
  EXPECT_FLOAT_EQ(y(1, 1), -1);
  at_data(30, 200, false);
  EXPECT_FLOAT_EQ(y(1, 1), 224);
  EXPECT_EQ(vp::nb_patterns, 4);

  std::ofstream(name, std::ios::trunc) << "title only\n";
  touch(10);
  vp::Y[rd::at(1, 1)] = -1;
  const auto recorded = draw::dump_lines(draw::list_of_window(0));
  for (int i = 0; i < 3; ++i) kit::test::queue_answer(kit::test::Answer::OK);
  at_data(30, 200, false);
  const std::size_t answered = 3 - kit::test::pending_answers();
  EXPECT_GE(answered, 1u);
  EXPECT_FALSE(vp::lecture_ok);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), recorded);
  // The patterns shown stay in the store.
  EXPECT_EQ(vp::nb_patterns, 4);
  EXPECT_FLOAT_EQ(y(1, 1), -1);
  EXPECT_TRUE(vp::loaded.prf_file);
  at_data(31, 200, false);  // the same damaged file is not read again
  EXPECT_EQ(3 - kit::test::pending_answers(), answered);
  while (kit::test::pending_answers() > 0) realwin::message_box("", "", 0);
}

}  // namespace
