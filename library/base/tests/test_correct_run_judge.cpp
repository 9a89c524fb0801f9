// The check of the correct-runs tests (testing/brtl_correct_run.h): the
// sweep's refusal judge finds a refusal in the screen or in any file a run
// wrote, below subfolders too, and none in the inputs or in clean files.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brtl_correct_run.h"

namespace {

using brtl_test::expect_clean_run;
using brtl_test::RunOutput;
using brtl_test::write_file;

TEST(CorrectRunJudge, RefusalsInTheScreenOrTheFilesOfARunFailIt) {
  // The input may hold any text; written files and the screen are clean.
  write_file("job.dat", "File old.dat cannot be opened\n");
  write_file("job.out", " => R-internal for equivalent reflections (%):       5.42\n");
  std::filesystem::create_directory("sub");
  write_file("sub/peaks.txt", "Pk_1    0.0000    0.0000    0.5000    0.0208  187.0381\n");
  const RunOutput clean{0, " => Program finished O.K.!\n"};
  expect_clean_run(clean, {"job.dat"});
  EXPECT_EQ(brtl_test::files_of_run({"job.dat"}),
            (std::vector<std::string>{"job.out", "run.screen", "sub/peaks.txt"}));

  // A refusal on the screen, in a written file, in a file of a subfolder;
  // a run with status 1.
  EXPECT_NONFATAL_FAILURE(expect_clean_run(RunOutput{0, " => Error reading the cell: bad format\n"}, {"job.dat"}),
                          "run.screen:1:");
  write_file("sub/peaks.txt", "The number of peaks is not correct!\n");
  EXPECT_NONFATAL_FAILURE(expect_clean_run(clean, {"job.dat"}), "sub/peaks.txt:1: The number of peaks is not correct!");
  write_file("sub/peaks.txt", "");
  EXPECT_NONFATAL_FAILURE(expect_clean_run(RunOutput{1, ""}, {"job.dat"}), "status");
}

}  // namespace
