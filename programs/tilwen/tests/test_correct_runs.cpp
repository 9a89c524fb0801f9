// Clean runs of real data (label correct-runs): the reference jobs of the
// rutile supercell and of the BaTiO3 propagation vector end with status 0
// and no refusal in the window, the transcript or the files; the listing
// of the supercell job is the golden one, the vector (0.13, 0, 0) the one
// its satellites were made from.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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
  const std::string sup = read_file("bto_k013.sup");
  EXPECT_NE(sup.find("                                   k  = (  0.1300  0.0000  0.0000) "), std::string::npos);
  // The grid of 51 steps on each axis (51^3 points) over the 27 parent
  // reflections of h, k, l from -1 to 1.
  EXPECT_EQ(brtl_test::word_after(sup, " =>  Total number of points in the grid :"), "132651");
  EXPECT_EQ(brtl_test::word_after(sup, " => Total number of generated parent reflections:"), "27");
  // The lines read, each as the job gives it, and its 2 sin(theta) / lambda
  // at the job's 1.5406 A, worked out here.
  std::vector<double> two_theta;
  {
    std::istringstream job(read_file("bto_k013.sat"));
    std::string l;
    for (int i = 0; i < 3; ++i) std::getline(job, l);
    for (int i = 0; i < 8 && std::getline(job, l); ++i) two_theta.push_back(std::stod(l));
  }
  ASSERT_EQ(two_theta.size(), 8u);
  const std::size_t table = sup.find("    2*Theta      Dstar      Error\n");
  ASSERT_NE(table, std::string::npos) << sup;
  std::istringstream rows(sup.substr(table));
  std::string l;
  std::getline(rows, l);
  for (std::size_t i = 0; i < two_theta.size() && std::getline(rows, l); ++i) {
    SCOPED_TRACE(l);
    std::istringstream w(l);
    std::string tt, dstar, error, n;
    w >> tt >> dstar >> error >> n;
    EXPECT_TRUE(brtl_test::written_as(tt, two_theta[i]));
    EXPECT_TRUE(brtl_test::written_as(dstar, 2.0 * std::sin(two_theta[i] * M_PI / 360.0) / 1.5406));
    EXPECT_EQ(n, std::to_string(i + 1));
  }
}

}  // namespace
