// Clean runs of real data (label correct-runs): the commensurate rutile job
// and the incommensurate BaTiO3 job end with status 0 and no refusal on the
// screen or in the files; the rutile job's best vector is the golden
// file's, the BaTiO3 job's best vector an arm of the star of (0.13, 0, 0)
// (the vector its satellites were made from, tools/ostrum_satellites.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "brtl_correct_run.h"

namespace {

using brtl_test::read_file;
using brtl_test::RunOutput;

std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

// The first row of the best-solutions list of a result file ("" when none).
std::string best_row(const std::string& kup) {
  const std::size_t at = kup.find("       Kx          Ky          Kz         R-factor ");
  if (at == std::string::npos) return "";
  std::istringstream in(kup.substr(at));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  return line;
}

RunOutput run_job(const std::string& job) {
  brtl_test::write_file(job + ".sat", read_file(data_file(job + ".sat")));
  return brtl_test::run_with_input(OSTRUM_EXE, {job}, "\n");
}

TEST(CorrectRuns, OstrumRutileCommensurate) {
  const RunOutput r = run_job("rutile_half");
  brtl_test::expect_clean_run(r, {"rutile_half.sat"});
  const std::string want = best_row(read_file(data_file("rutile_half.kup.golden")));
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(best_row(read_file("rutile_half.kup")), want);
}

TEST(CorrectRuns, OstrumBatio3Incommensurate) {
  const RunOutput r = run_job("batio3_incommensurate");
  brtl_test::expect_clean_run(r, {"batio3_incommensurate.sat"});
  std::istringstream row(best_row(read_file("batio3_incommensurate.kup")));
  double k[3] = {}, rf = 1;
  ASSERT_TRUE(static_cast<bool>(row >> k[0] >> k[1] >> k[2] >> rf)) << read_file("batio3_incommensurate.kup");
  EXPECT_LT(rf, 0.01);
  // In P 4 m m the arms of (0.13, 0, 0) are its permutations in x and y,
  // each sign, each up to a vector of the reciprocal lattice.
  double sorted[3];
  for (int i = 0; i < 3; ++i) sorted[i] = std::abs(k[i] - std::round(k[i]));
  std::sort(sorted, sorted + 3, [](double a, double b) { return a > b; });
  // Ostrum writes k with 6 decimals, and 0.13 lies on the job's grid of
  // K_DIV 100: each component within half a unit of its 6th decimal.
  EXPECT_NEAR(sorted[0], 0.13, 5e-7);
  EXPECT_NEAR(sorted[1], 0.0, 5e-7);
  EXPECT_NEAR(sorted[2], 0.0, 5e-7);
}

}  // namespace
