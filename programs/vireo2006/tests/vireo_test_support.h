// What the tests of vireo2006 share: a clean program state before each
// test, the texts of the boxes shown, and scripted answers to the
// questions of the data side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_env.h"
#include "calculations/fit_job.h"
#include "data_io/data_files.h"
#include "data_io/profile_store.h"
#include "graphics/plot_engine.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_state.h"
#include "kit.h"
#include "kit_test.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"
#include "shell/menu_states.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "shell/user_dialogs.h"

namespace vireo_test {

inline const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

inline std::string data(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

// Scripted answers.
inline int format_answer = 0;
inline float wavelength_answer = 0.0f;
inline bool wavelength_ok = false;
inline int wavelength_asked = 0;

class VireoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    vireo2006::menu::reset();
    brtl::env::clear_overrides();
    home_ = std::filesystem::current_path() / "home";
    std::filesystem::create_directories(home_);
    brtl::env::set_override("HOME", home_.string());
    brtl::env::set_override("ONDREL", std::nullopt);
    vireo2006::init_configure();
    vireo2006::Set_Default_Preferences();
    vireo2006::Empty_Store();
    vireo2006::store().present_xspace = "----";
    vireo2006::plot() = vireo2006::PlotState{};
    vireo2006::lists() = vireo2006::PeakLists{};
    vireo2006::Fit_Job = vireo2006::FIT_JOB_TYPE{};
    format_answer = 0;
    wavelength_answer = 0.0f;
    wavelength_ok = false;
    wavelength_asked = 0;
    auto& q = vireo2006::ask::questions();
    q.data_format = [] { return format_answer; };
    q.wavelength = [](std::string_view, float& l) {
      ++wavelength_asked;
      l = wavelength_answer;
      return wavelength_ok;
    };
    q.dtt = [](std::string_view, float& a, float&) {
      ++wavelength_asked;
      a = wavelength_answer;
      return wavelength_ok;
    };
  }
  void TearDown() override {
    vireo2006::ask::questions() = {};
    brtl::env::clear_overrides();
    kit::test::reset();
  }

  // Texts of the boxes shown so far.
  static std::vector<std::string> boxes() {
    std::vector<std::string> out;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) out.push_back(e.text);
    return out;
  }
  static void answer_boxes(int n) {
    for (int i = 0; i < n; ++i) kit::test::queue_answer(kit::test::Answer::OK);
  }

  std::filesystem::path home_;
};

// The root window and the program's dialogs, as the program opens them,
// for tests that drive its dialogs.
inline void open_root_window() {
  vireo2006::register_resources();
  kit::WindowOpen({.width = 600, .height = 400, .title = "Vireo-2006"});
  vireo2006::install_kit_dialogs();
}

// An empty plot, then one pattern of the test data in free format, drawn.
inline void load_plot(const std::string& name) {
  vireo2006::Set_Plot_Mode_None();
  format_answer = 1;
  vireo2006::Open_Data_Files(data(name));
  vireo2006::Plot_ReMake();
}

}  // namespace vireo_test
