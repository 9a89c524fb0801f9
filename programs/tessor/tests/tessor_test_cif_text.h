// The frame of the CIF reading tests: each test in its own folder with a
// fresh job (and a fresh one after it, for the next test), and a CIF text
// written to items.cif and loaded as the calculator holds it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tessor_cif.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

namespace tessor_test {

struct CifFolder : OwnFolder {
  explicit CifFolder(std::string prefix) : OwnFolder(std::move(prefix)) {}
  ThrowOnStop stop;
  void SetUp() override {
    OwnFolder::SetUp();
    tessor::TESSOR_INIT();
  }
  void TearDown() override {
    tessor::TESSOR_INIT();
    OwnFolder::TearDown();
  }
};

inline tessor::CIF_TEXT text_of(const std::string& body) {
  write_file("items.cif", body);
  tessor::CIF_TEXT t;
  EXPECT_TRUE(tessor::LOAD_CIF_TEXT("items.cif", t));
  return t;
}

}  // namespace tessor_test
