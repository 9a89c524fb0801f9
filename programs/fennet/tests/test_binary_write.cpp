// A binary map whose writing fails leaves the previous map as it was and no
// work file behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "brtl_units.h"
#include "fennet.h"
#include "fennet_test_util.h"

using namespace fennet_test;
using fennet::job;
namespace U = brtl::units;

TEST(FennetBinaryWrite, AFailedWriteKeepsTheOldMapAndSaysSo) {
  U::close_all();
  fennet::Set_Defaults();
  BRTL_Crystal_Metrics::set_crystal_cell({4.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, job.Cell);
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", job.SpG);
  job.Grid = {16, 16, 16};  // 16 kB of map
  fennet::Calculate_Density();
  ASSERT_FALSE(job.Err_Flag);
  job.Bin_File = "map.bin";
  write_file("map.bin", "the map of the last run");
  ASSERT_EQ(U::open(fennet::lun_out, "listing.txt", {.status = U::Status::Replace}), U::io_ok);
  // Writes beyond 4 kB fail while the limit holds.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  fennet::Write_Binary_Map();
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(job.Err_Flag);
  U::close(fennet::lun_out);
  EXPECT_EQ(read_file("listing.txt"), " => Message Error: Writing the Binary File: map.bin: File too large\n");
  EXPECT_EQ(read_file("map.bin"), "the map of the last run");
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().rfind("map_bin-", 0), std::string::npos) << e.path();
  // Without the limit the map replaces the old file.
  fennet::Write_Binary_Map();
  EXPECT_FALSE(job.Err_Flag);
  EXPECT_EQ(read_binary_map("map.bin").rho.size(), 4096u);
}
