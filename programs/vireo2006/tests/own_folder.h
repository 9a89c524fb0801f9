// A test that writes files works in a folder of its own: the fixture makes
// "<suite>.<test>" under the test run folder and works there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vireo_test_support.h"

namespace vireo_test {

// Whether the tests run on an X display (xcb) where OpenGL draws.
inline bool have_gl_display() {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  return p && std::string(p) == "xcb" && std::getenv("DISPLAY");
}

class OwnFolderTest : public VireoTest {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    start_ = std::filesystem::current_path();
    folder_ = start_ / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    VireoTest::SetUp();
  }
  void TearDown() override {
    VireoTest::TearDown();
    std::filesystem::current_path(start_);
  }
  static std::vector<std::string> read_lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::filesystem::path start_, folder_;
};

}  // namespace vireo_test
