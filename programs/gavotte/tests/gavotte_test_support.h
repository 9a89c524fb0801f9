// What the tests of Gavotte share: a clean program state in the test's own
// folder, the texts of the boxes shown, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_env.h"
#include "brtl_units.h"
#include "draw.h"
#include "gavotte.h"
#include "kit.h"
#include "kit_test.h"

namespace gavotte_test {

// Gives each test fresh program state and a home folder below the current one, so that no test
// sees the settings or map of another. SetUp resets the kit and the drawing before it replaces the
// shared state objects; TearDown closes the units and drops the overrides. The Qt platform is set
// at start-up, and the 0 lets a value already in the environment stand.
inline const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

inline std::string data(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

// Binary mode keeps the bytes as written, line ends included; a file that cannot be opened gives
// an empty text.
inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline std::vector<std::string> read_lines(const std::filesystem::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}
inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o << text;
}

class GavotteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    draw::reset();
    brtl::env::clear_overrides();
    home_ = std::filesystem::current_path() / "home";
    std::filesystem::create_directories(home_);
    // Outside Windows the settings and folder files are found from HOME, so the override keeps
    // them in the test's folder.
    brtl::env::set_override("HOME", home_.string());
    brtl::env::set_override("ONDREL", std::nullopt);
    brtl::env::set_override("GAVOTTE", std::nullopt);
    gavotte::shell = gavotte::Shell_State{};
    gavotte::input = gavotte::Input_Data{};
    gavotte::map = gavotte::Map_Data{};
    gavotte::view = gavotte::Section_State{};
    gavotte::palette = gavotte::Level_Palette{};
    // Comes after the fresh Level_Palette, since it fills the scheme, colours and styles but not
    // the other palette fields.
    gavotte::Default_Palette();
  }
  void TearDown() override {
    brtl::units::close_all();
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
  // Converts the NaCl MAP fixture into nacl.bin in the test folder and reads it.
  static void load_nacl() {
    std::filesystem::copy_file(data("nacl.map"), "nacl.map", std::filesystem::copy_options::overwrite_existing);
    gavotte::shell.ascii_name = "nacl.map";
    gavotte::shell.binary_name = "nacl.bin";
    // A failed ASSERT leaves load_nacl but not the test that called it.
    ASSERT_TRUE(gavotte::Convert_Map_File());
    ASSERT_TRUE(gavotte::Read_Binary_Map("nacl.bin"));
  }
  std::filesystem::path home_;
};

}  // namespace gavotte_test
