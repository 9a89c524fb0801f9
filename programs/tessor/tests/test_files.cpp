// File, folder and system utilities: existence tests and the
// case-insensitive look-up of names, names taken apart at "\" or "/", the
// WinGX settings, dates, sizes and the progress counter.
#include <gtest/gtest.h>

#include <filesystem>

#include "brtl_env.h"
#include "tessor_files.h"
#include "tessor_test_util.h"

using namespace tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

TEST(TessorFiles, MissingFilesAreReportedByMode) {
  tessor_test::Screen screen;
  write_file("Here.HKL", "1");
  bool e = false;
  TEST_FILE_EXIST("HERE.HKL", e, "out");
  EXPECT_TRUE(e);
  TEST_FILE_EXIST("data.hkl", e, "no_out");
  EXPECT_FALSE(e);
  EXPECT_EQ(screen.text(), "");
  TEST_FILE_EXIST("image.gif", e, "out");
  EXPECT_EQ(screen.text(), "   >>> image.gif does not exist !\n");
  TEST_FILE_EXIST("data.hkl", e, "out");
  // text() keeps what was printed before, so the image.gif line is still at the front; a missing
  // .hkl name has a blank line before and after it, the .gif name has none.
  EXPECT_EQ(screen.text(), "   >>> image.gif does not exist !\n   \n   >>> data.hkl does not exist !\n   \n");
  // A folder of the right name does not count as the file.
  fs::create_directory("folder.hkl");
  TEST_FILE_EXIST("folder.hkl", e, "no_out");
  EXPECT_FALSE(e);
}

TEST(TessorFiles, JobAndWorkFolderNamesWithEitherSeparator) {
  // The job is the part between the last separator and the underscore. It needs both: "abc_1.hkl"
  // without a folder gives "job", an underscore in a folder name is passed over, and "_1.hkl"
  // gives an empty job.
  struct Job {
    const char *path, *job;
  } jobs[] = {{"C:\\data\\abc_123.hkl", "abc"}, {"C:\\data\\abc.hkl", "job"}, {"abc_1.hkl", "job"},
              {"/home/u/abc_123.hkl", "abc"},   {"/home/u_x/abc.hkl", "job"}, {"C:\\d\\_1.hkl", ""}};
  for (const Job& j : jobs) {
    std::string job;
    GET_JOB_FROM_FILE_NAME(j.path, job);
    EXPECT_EQ(job, j.job) << j.path;
  }
  // The names are counted from the root: first folder the project, second the operator, so a
  // deeper folder changes nothing. With fewer than two folders both are "?".
  struct Work {
    const char *path, *op, *project;
  } works[] = {{"D:\\data\\smith\\sample12\\work", "smith", "data"},
               {"D:\\data\\smith\\sample12", "smith", "data"},
               {"/data/smith/sample12/work", "smith", "data"},
               {"C:\\work", "?", "?"},
               {"sample", "?", "?"}};
  for (const Work& w : works) {
    std::string op, pr;
    TEST_WORK_FOLDER(w.path, op, pr);
    EXPECT_EQ(op, w.op) << w.path;
    EXPECT_EQ(pr, w.project) << w.path;
  }
}

TEST(TessorFiles, WingxSettingsAreFoundWithOrWithoutAClosingSeparator) {
  tessor_test::Screen screen;
  fs::create_directory("WinGX");
  // Leading blanks and the carriage return must be dropped, and the first StructureDirectory wins
  // over the later one.
  write_file("WinGX/wingx.ini",
             "  StructureDirectory=C:\\x\\abc\r\nStructureName=abc12\nStructureDirectory=late\n");
  for (std::string dir : {"WinGX", "WinGX/", "WinGX\\", "WINGX"}) {
    brtl::env::set_override("WINGXDIR", dir);
    std::string name, folder;
    READ_WINGX_INI(name, folder);
    EXPECT_EQ(name, "abc12") << dir;
    EXPECT_EQ(folder, "C:\\x\\abc") << dir;
  }
  // An override without a value stands for an unset variable, and both results become "?".
  brtl::env::set_override("WINGXDIR", std::nullopt);
  std::string name, folder;
  READ_WINGX_INI(name, folder);
  EXPECT_EQ(name, "?");
  EXPECT_EQ(folder, "?");
  EXPECT_EQ(screen.text(), "   \n    !! WinGX not installed !!\n   \n");
  brtl::env::clear_overrides();
}

TEST(TessorFiles, DateSizeAndProgress) {
  // std::tm counts months from 0 and years from 1900, so 2 and 124 give 03-2024.
  std::tm t{};
  t.tm_mday = 5;
  t.tm_mon = 2;
  t.tm_year = 124;
  t.tm_hour = 9;
  t.tm_min = 7;
  t.tm_sec = 3;
  EXPECT_EQ(date_time_text(t), "05-03-2024 at 09:07:03");

  EXPECT_EQ(progress_step(999999), 100);
  EXPECT_EQ(progress_step(1000000), 250);
  EXPECT_EQ(progress_step(99999999), 500);
  EXPECT_EQ(progress_step(999999999), 1000);
  EXPECT_EQ(progress_step(1000000000), 5000);
  write_file("Refl.HKL", std::string(1234, 'x'));
  long long size = 0;
  int step = 0;
  GET_FILE_SIZE("refl.hkl", size, step);
  EXPECT_EQ(size, 1234);
  EXPECT_EQ(step, 100);
  // A missing file sets the size back to 0 from the 1234 of the call before.
  GET_FILE_SIZE("none.hkl", size, step);
  EXPECT_EQ(size, 0);
  std::string folder;
  GET_CURRENT_FOLDER(folder);
  EXPECT_EQ(fs::path(folder), fs::current_path());
  // No work file is left in the current folder.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(".")) entries += e.path().filename() != "Refl.HKL";
  EXPECT_EQ(entries, 0);

  tessor_test::Screen screen;
  // One mark per 10 counts gives 200 marks, 100 to a line. The second full line is closed at once
  // and the next indent written.
  for (int i = 1; i <= 2000; ++i) WRITE_PROGRESS_COUNT('.', ':', i, 10);
  std::string marks;
  for (int i = 0; i < 50; ++i) marks += ".:";
  EXPECT_EQ(screen.text(), std::string(10, ' ') + marks + "\n" + std::string(10, ' ') + marks + "\n" +
                               std::string(10, ' '));
}

TEST(TessorFiles, ReadErrorLine) {
  tessor_test::Screen screen;
  // Trailing blanks are cut, leading ones kept.
  WRITE_READ_ERROR_LINE("  1  2  x   ");
  EXPECT_EQ(screen.text(), " \n   >> Error reading file at line:   1  2  x !\n \n");
}

}  // namespace
