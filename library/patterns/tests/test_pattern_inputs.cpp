// Pattern files as the system hands them: a FIFO, a folder or a link that
// loops in a pattern's place, a file whose data are followed by zeros
// without a line end, a UTF-16 file; every format word of the reader.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BRTL_Diffraction_Patterns_files.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

using namespace BRTL_Diffraction_Patterns;

namespace {

// The format words of the pattern files' dialog, each with a name of its kind.
const std::pair<const char*, const char*> formats[] = {
    {"DEFAULT", "p.xy"},         {"XYSIGMA", "p.xys"},   {"PANALYTICAL", "p.xrdml"},
    {"PANALYTICAL", "p.udf"},    {"PANALYTICAL", "p.csv"}, {"SOCABIM", "p.uxd"},
    {"DMC", "p.dat"},            {"CIF", "p.cif"},       {"TIMEVARIABLE", "p.tv"},
};

// The module's messages begin with a blank.
std::string message() { return std::string(err_diffpatt_mess.trimmed()); }

TEST(PatternInputs, ANameThatIsNoFileIsRefusedForEveryFormatWithoutWaiting) {
  for (const auto& [mode, file] : formats) {
    SCOPED_TRACE(std::string(mode) + " " + file);
    std::error_code ec;
    std::filesystem::remove_all(file, ec);
    ASSERT_EQ(::mkfifo(file, 0600), 0);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File(file, p, mode);
    EXPECT_TRUE(err_diffpatt);
    EXPECT_EQ(message(), std::string(" The file ") + file + " is a FIFO, not a file");
    std::filesystem::remove(file, ec);
    std::filesystem::create_directory(file, ec);
    Read_Pattern_File(file, p, mode);
    EXPECT_EQ(message(), std::string(" The file ") + file + " is a folder, not a file");
  }
  std::filesystem::create_symlink("loop.xy", "loop.xy");
  std::vector<DIFFRACTION_PATTERN_TYPE> banks(2);
  int n = 2;
  Read_Pattern_Multiple("loop.xy", banks, n, "ISIS");
  EXPECT_EQ(message(), " The file loop.xy is a link that loops");
  DIFFRACTION_PATTERN_TYPE p;
  READ_BACKGROUND_FILE("loop.xy", "POLY", p);
  EXPECT_EQ(message(), " The file loop.xy is a link that loops");
}

// Data followed by 2 GB of zeros (a file grown by truncate) are refused at
// the first zero, in a memory of at most four times the file's size and
// 256 MB; so is a UTF-16 file, with its name.
TEST(PatternInputs, ZerosWithoutALineEndAndUtf16AreRefusedWithinTheMemoryBound) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  const std::string data = "! a pattern\n10.0 0.1 20.0\n100 200 300\n150 250\n";
  const off_t zeros = off_t{2} << 30;
  brtl_test::write_file("zeros.xy", data);
  ASSERT_EQ(::truncate("zeros.xy", static_cast<off_t>(data.size()) + zeros), 0);
  brtl_test::write_file("utf16.xys", std::string("\xFF\xFE" "1\0 \0" "2\0\n\0", 10));
  const std::size_t bound = 4 * (data.size() + static_cast<std::size_t>(zeros)) + (std::size_t{256} << 20);
  ASSERT_TRUE(brtl_test::limit_memory_growth(bound));
  DIFFRACTION_PATTERN_TYPE p;
  for (const char* mode : {"DEFAULT", "XYSIGMA"}) {
    SCOPED_TRACE(mode);
    brtl::units::clear_input_fault();
    Read_Pattern_File("zeros.xy", p, mode);
    EXPECT_TRUE(err_diffpatt);
    EXPECT_EQ(message(), " Error reading file zeros.xy, line 5: a NUL byte (not a text file)");
  }
  Read_Pattern_File("utf16.xys", p, "XYSIGMA");
  EXPECT_EQ(message(), " Error reading file utf16.xys: UTF-16 text (the file is read as text of single bytes)");
  brtl::units::clear_input_fault();
}

}  // namespace
