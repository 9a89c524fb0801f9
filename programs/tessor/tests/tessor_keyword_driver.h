// Keyword lines handled as the interactive loop handles them, keyword lists
// run through the program with tessor.log compared with a golden text, and
// the records of the oracle files of tests/data.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_test_util.h"

namespace tessor_test {

// One line: upper-cased, parsed by the structure-input parser and, when it
// does not know the keyword, by the calculator's, then dispatched.
inline void type_keyword(const std::string& text) {
  std::string line = brtl::pad(tessor::U_CASE_STRING(text), 256);
  tessor::unknown_keyword = tessor::not_library_keyword = false;
  tessor::IDENTIFICATION_QBF_KEYWORDS(line);
  if (tessor::not_library_keyword) tessor::IDENTIFICATION_KEYWORDS(line);
  std::string k;
  tessor::read_free_text(line, 32, k);
  tessor::RUN_KEYWORD_INTERACTIVE(brtl::trim(k));
}

// tessor.log from the first keyword on: the banner carries dates and folders.
inline std::string masked_log() {
  std::string s = read_file("tessor.log");
  std::size_t p = s.find("    >> Input command:");
  if (p == std::string::npos) p = s.find("TESSOR instruction:");
  return p == std::string::npos ? s : s.substr(s.rfind('\n', p) + 1);
}

// Runs the ";" list and compares the log with tests/data/<golden>; a
// differing log is left beside the test as <golden>.got.
inline void expect_golden(const std::string& list, const std::string& golden) {
  run_tessor({";" + list + ";"});
  std::string got = masked_log();
  std::string want = read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/tessor/tests/data/" + golden);
  if (got != want) write_file(golden + ".got", got);
  EXPECT_EQ(got, want) << golden << " (the listing written is in " << golden << ".got)";
}

// The words after the key of every line of tests/data/<file> that begins
// with the word `key`.
inline std::vector<std::vector<std::string>> oracle_rows(const std::string& file, const std::string& key) {
  std::istringstream in(read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/tessor/tests/data/" + file));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::vector<std::string> w;
    std::string t;
    while (s >> t) w.push_back(t);
    if (!w.empty() && w[0] == key) rows.emplace_back(w.begin() + 1, w.end());
  }
  return rows;
}

// A test in a folder of its own that types keyword lines: the job state is
// reset before and after, the screen is caught, and kw() gives what a line
// wrote.
struct TypedKeywords : OwnFolder {
  explicit TypedKeywords(std::string folder_prefix) : OwnFolder(std::move(folder_prefix)) {}
  ThrowOnStop stop;
  Screen screen;
  std::size_t seen = 0;
  void SetUp() override {
    OwnFolder::SetUp();
    tessor::TESSOR_INIT();
    tessor::ON_SCREEN = tessor::SHOW_DETAILS = true;
  }
  void TearDown() override {
    tessor::TESSOR_INIT();
    OwnFolder::TearDown();
  }
  std::string kw(const std::string& text) {
    type_keyword(text);
    return fresh();
  }
  // What was written since the last look.
  std::string fresh() {
    std::string all = screen.text();
    std::string s = all.substr(seen);
    seen = all.size();
    return s;
  }
};

}  // namespace tessor_test
