// Clean runs of real data (label correct-runs): the reference jobs of the
// rutile supercell and of the BaTiO3 propagation vector end with status 0
// and no refusal in the window, the transcript or the files; the listing
// of the supercell job is the golden one, the vector (0.13, 0, 0) the one
// its satellites were made from.
#include <gtest/gtest.h>

#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

using brtl_test::read_file;

std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

brtl_test::Windowed_Run run_job(const std::string& job) {
  unsetenv("ONDREL");
  brtl_test::home_here();
  brtl_test::write_file(job + ".sat", read_file(data_file(job + ".sat")));
  return brtl_test::run_windowed(TILWEN_EXE, {job}, {"line "});
}

TEST(CorrectRuns, TilwenRutileSupercell) {
  const auto r = run_job("rutile_2x2x1");
  brtl_test::expect_clean_files(r.status, {"rutile_2x2x1.sat", "kit_queue.txt"});
  EXPECT_EQ(read_file("rutile_2x2x1.sup"), read_file(data_file("rutile_2x2x1.sup.golden")));
}

TEST(CorrectRuns, TilwenBatio3PropagationVector) {
  const auto r = run_job("bto_k013");
  brtl_test::expect_clean_files(r.status, {"bto_k013.sat", "kit_queue.txt"});
  EXPECT_NE(read_file("bto_k013.sup").find("                                   k  = (  0.1300  0.0000  0.0000) "),
            std::string::npos);
}

}  // namespace
