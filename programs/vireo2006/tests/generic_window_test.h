// The fixture of the generic graphs tests: the root window and the generic
// graphs window open, in a folder of the test's own; files written there.
#pragma once

#include <fstream>
#include <string>

#include "generic_graphs/generic_graphs.h"
#include "own_folder.h"

namespace vireo_test {

class GenericWindowTest : public OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    open_root_window();
    vireo2006::open_generic_window();
    ASSERT_GE(vireo2006::generic_window_handle(), 1);
  }
  void TearDown() override {
    int status = 0;
    if (kit::WindowHandleOpen(vireo2006::generic_window_handle())) vireo2006::Generic_Graphs_Command(40205, status);
    OwnFolderTest::TearDown();
  }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return (folder_ / name).string();
  }
};

}  // namespace vireo_test
