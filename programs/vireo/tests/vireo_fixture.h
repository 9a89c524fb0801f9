// What the tests of vireo share: a folder of its own per test as the
// program folder (VIREO), a clean store and the kit in test mode.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_env.h"
#include "kit.h"
#include "kit_test.h"
#include "plotting/plotting.h"
#include "realwin_draw.h"
#include "readers/readers.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo_test {

inline const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

namespace vp = vireo::vireo_params;

// A line made with the C library's formatting, for golden lines written
// from a file layout independently of the program's own formatter.
inline std::string printf_line(const char* f, auto... v) {
  char b[512];
  std::snprintf(b, sizeof b, f, v...);
  return b;
}

class VireoShell : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::current_path() / (std::string("run_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    brtl::env::clear_overrides();
    brtl::env::set_override("VIREO", dir_.string());
    brtl::env::set_override("ONDREL", std::nullopt);
    vp::settings = {};
    vp::settings_file.clear();
    vp::working_folder.clear();
    vp::log_window = 0;
    vp::Max_Patterns = 15;
    vp::Max_Points = 15000;
    vp::Max_Refl = 6000;
    vp::allocate_arrays();
    vireo::init_param();
  }
  void TearDown() override {
    brtl::env::clear_overrides();
    kit::test::reset();
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  static std::vector<std::string> read_lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static std::vector<std::string> lines_with(const std::string& prefix) {
    std::vector<std::string> r;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind(prefix, 0) == 0) r.push_back(l);
    return r;
  }
  // The lines of a text window.
  static std::vector<std::string> text_of(int window) {
    std::istringstream in(kit::test::editor_text(window));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      out.push_back(l);
    }
    return out;
  }
  // Reads the settings file of the program folder as the start-up does.
  void start_settings() const {
    vireo::read_dimensions();
    vp::allocate_arrays();
    vireo::init_param();
    vireo::read_vireo_set(1);
  }
  // The main window opened without its loop, from settings that log, and
  // no pattern held yet.
  void open_logging_window() const {
    write("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
    start_settings();
    vp::command_line_mode = true;
    vireo::rw_main();
    vp::command_line_mode = false;
    vp::pattern_count = 0;
  }

  std::filesystem::path dir_;
};

// The test's folder as the current folder while it lives, for the commands
// that write their files there.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : kept_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(kept_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path kept_;
};

// The shell with an empty pattern store and the readers' state cleared.
class ReaderStore : public VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    vp::pattern_count = 0;
    vireo::readers::nb_files = 0;
    vireo::readers::main_pattern = 0;
    vireo::readers::buffer_mode = vireo::readers::multi_column = vireo::readers::keep_equal_x = vireo::readers::sigma_arays = false;
    vireo::readers::x_is_tof = false;
    vireo::readers::x_is_2theta = true;
    vireo::readers::sigY.clear();
    vireo::readers::ensure_arrays();
  }
  // Reads a file under a format code; the boxes it shows take OK.
  static bool read_file(const std::string& file, int code, int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(kit::test::Answer::OK);
    vp::data_file_name = file;
    vp::format_code = code;
    vireo::readers::lecture_fichier();
    return vireo::readers::read_ok;
  }
  static float x(int n, int i) { return vp::X[vireo::readers::at(n, i)]; }
  static float y(int n, int i) { return vp::Y[vireo::readers::at(n, i)]; }
  // The sigma of point i in the readers' work column 1, or of pattern n.
  static float s(int i) { return vireo::readers::sigY[vireo::readers::at(1, i)]; }
  static float s(int n, int i) { return vireo::readers::sigY[vireo::readers::at(n, i)]; }
};

// Pattern n holds the points (x, y) and is shown.
inline void put_pattern(int n, const std::vector<float>& xs, const std::vector<float>& ys) {
  vp::pattern_count = std::max(vp::pattern_count, n);
  vp::nombre_de_points[n - 1] = static_cast<int>(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    vp::X[vireo::readers::at(n, static_cast<int>(i) + 1)] = xs[i];
    vp::Y[vireo::readers::at(n, static_cast<int>(i) + 1)] = ys[i];
  }
  vp::trace_pattern[n - 1] = true;
}

// The store of two shown patterns of 50 points from 10 in steps of 0.5:
// pattern 1 counts 100 + 20 (i mod 7), pattern 2 counts 50 + 10 (i mod 5).
inline void put_two_patterns() {
  vp::pattern_count = 0;
  std::vector<float> xs, ys, ys2;
  for (int i = 0; i < 50; ++i) {
    xs.push_back(10.0f + 0.5f * static_cast<float>(i));
    ys.push_back(100.0f + static_cast<float>(i % 7) * 20.0f);
    ys2.push_back(50.0f + static_cast<float>(i % 5) * 10.0f);
  }
  put_pattern(1, xs, ys);
  put_pattern(2, xs, ys2);
}

// The plot as at start (no zoom, no special plot, upward drawing, the zoom
// mouse mode, no result slot, excluded region or error bars) in an open
// main window, with the program's menu bar when asked.
inline void open_plot_window(bool with_menus = false) {
  namespace pl = vireo::plotting;
  pl::zoom_on = pl::focus_on = pl::keep_plot_limits = pl::mic_file = pl::sequence_file = false;
  pl::single_crystal_prf = pl::plot_f2calc_f2obs = false;
  pl::draw_upward = true;
  pl::x_min_full = 1, pl::x_max_full = 0, pl::y_min_full = 1, pl::y_max_full = 0;
  pl::init_grad();
  pl::mode_background = pl::mode_selected_points = pl::mode_integration = false;
  pl::mode_profile_fit = pl::mode_add_peaks = pl::mode_remove_peaks = false;
  vp::nb_result_patterns = 0;
  vp::nb_excluded_regions = 0;
  vp::error_bars = false;
  vp::lecture_ok = true;
  vireo::general_status_bar();
  std::vector<realwin::MenuItem> none;
  if (with_menus) vireo::menu_definition();
  realwin::create_main_window("Vireo", with_menus ? vireo::menu_module::menu_bar : none,
                              vireo::menu_module::status_bar, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr, nullptr);
}

// A mouse event of the main window at the portions (px, py), delivered by
// the kit as the user's: `itype` kit::MouseButDown, MouseButUp or
// MouseMove, `button` 1 left, 3 right.
inline void post_mouse_at(int itype, int button, float px, float py) {
  float x = 0, y = 0;
  realwin::point_to_portion(1000, 1000, x, y);
  const int w = static_cast<int>(std::lround(1000 / x)), h = static_cast<int>(std::lround(1000 / y));
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = button;
  m.x = static_cast<int>(std::lround(px * static_cast<float>(w)));
  m.y = static_cast<int>(std::lround(py * static_cast<float>(h)));
  kit::test::post_message(itype, m);
}

// A click of `button` at the portions (px, py), handled before the return.
inline void click_at(float px, float py, int button = 1) {
  post_mouse_at(kit::MouseButDown, button, px, py);
  post_mouse_at(kit::MouseButUp, button, px, py);
  realwin::process_messages(nullptr);
}

// A click at the data values (x, y) of the plot.
inline void click_data(float x, float y, int button = 1) {
  float px = 0, py = 0;
  vireo::plotting::get_coord_pixel("X", x, px);
  vireo::plotting::get_coord_pixel("Y", y, py);
  click_at(px, py, button);
}

}  // namespace vireo_test
