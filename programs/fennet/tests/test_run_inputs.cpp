// A Fennet run never writes its listing over a file it reads: the control
// file or the reflection file named as the listing is refused whole, on the
// command line and at the prompts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fennet_test_util.h"

using namespace fennet_test;

namespace {

struct ListingOverInput {
  const char* name;
  std::vector<std::string> args;
  std::string typed;
  std::string input;  // the file the listing would have replaced
};

const ListingOverInput cases[] = {
    {"ReflectionsNamedOnTheCommandLine", {"nacl_fobs.inp", "nacl.fou"}, "", "nacl.fou"},
    {"ControlFileNamedOnTheCommandLine", {"nacl_fobs.inp", "nacl_fobs.inp"}, "", "nacl_fobs.inp"},
    {"ReflectionsTyped", {}, "nacl_fobs.inp\nnacl.fou\n", "nacl.fou"},
    {"ControlFileTyped", {}, "nacl_fobs.inp\nnacl_fobs.inp\n", "nacl_fobs.inp"},
};

void PrintTo(const ListingOverInput& c, std::ostream* os) { *os << c.name; }

class FennetListingOverInput : public testing::TestWithParam<ListingOverInput> {};

}  // namespace

// The run ends in error before a map is made: the inputs and the exports of
// the run before stay as they were, and the screen says which file.
TEST_P(FennetListingOverInput, IsRefusedAndEveryFileKept) {
  const ListingOverInput& c = GetParam();
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  ASSERT_EQ(run_fennet({"nacl_fobs"}).status, 0);
  std::vector<std::string> names{"nacl.fou", "nacl_fobs.inp", "nacl_fobs.fout", "nacl_fobs.vts", "nacl_fobs.pks",
                                 "nacl_fobs.bin"};
  std::vector<std::string> before;
  for (const std::string& n : names) before.push_back(read_file(n));
  const RunOutput run = run_fennet(c.args, c.typed);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find("The output file " + c.input + " would replace the input file " + c.input),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(run.screen.find("Reflections used"), std::string::npos) << run.screen;
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read_file(names[i]), before[i]) << names[i];
  // In a folder of the two inputs alone the refusal leaves no file (no
  // export made empty: a grid of extent "0 -1", a CRYST1 line of zeros).
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  const RunOutput alone = run_fennet(c.args, c.typed);
  EXPECT_EQ(alone.status, 1);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename() != "stdin.txt" && e.path().filename() != "stdout.txt")  // the test's own
      left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"nacl.fou", "nacl_fobs.inp"})) << alone.screen;
}

INSTANTIATE_TEST_SUITE_P(Fennet, FennetListingOverInput, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A listing of another name over an old one: written in place as before,
// the old one replaced whole.
TEST(FennetRunInputs, AListingOfItsOwnNameReplacesTheOldOne) {
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  write_file("out.lst", "an old listing\n");
  const RunOutput run = run_fennet({"nacl_fobs.inp", "out.lst"});
  EXPECT_EQ(run.status, 0) << run.screen;
  const std::string listing = read_file("out.lst");
  EXPECT_EQ(listing.find("an old listing"), std::string::npos);
  EXPECT_NE(listing.find("Fennet Program finished OK"), std::string::npos) << listing;
}
