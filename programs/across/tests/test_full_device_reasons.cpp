// Each console program's README example run in a folder on a full device:
// the run ends with a status other than 0 and says which of the files the
// user asked for could not be written, with the system's reason ("No space
// left on device"), once, and never by the name of a work file beside it.
// The folder is a small file system of the test's own (mounted as root
// only).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "across_run.h"
#include "readme_rows.h"

namespace {

using namespace across_test;
using across_test::readme::Row;

// The console programs (and the text window of the supercell builder),
// each by its README example.
const char* const programs[] = {"tessor", "fennet", "haulier", "trimmel", "pelkin06", "marlow90",
                                "parvel", "quenby", "pellow",  "ostrum",  "tilwen"};

const Row& row_of(const std::string& id) {
  for (const Row& r : across_test::readme::rows)
    if (id == r.id) return r;
  throw std::runtime_error("no README row " + id);
}

Outcome run_row(const Row& r, const fs::path& folder) {
  const fs::path bin = fs::path(BRTL_BUILD_ROOT) / "bin";
  Start start{fs::relative(bin / r.exe, BRTL_BUILD_ROOT).string(), r.argv, r.typed, r.windowed, r.queue,
              {"ONDREL=" + bin.string() + "/"}};
  for (const std::string& e : r.env) start.env.push_back(e);
  return run_in(folder, start, [&](const std::string& name, const fs::path&) {
    for (const auto& [given, from] : r.files)
      if (given == name) return false;
    return true;
  });
}

void write_inputs(const Row& r, const fs::path& folder) {
  for (const auto& [name, from] : r.files) {
    fs::create_directories((folder / name).parent_path());
    brtl_test::write_file((folder / name).string(), source(from));
  }
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class FullDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(FullDevice, AFailedWriteIsToldOnceWithTheSystemsReasonByTheUsersName) {
  if (::geteuid() != 0) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  const Row& r = row_of(GetParam());
  // The files the example writes in a folder with room.
  fs::path folder = fresh_run_folder();
  write_inputs(r, folder);
  const Outcome roomy = run_row(r, folder);
  ASSERT_EQ(roomy.status, 0) << roomy.texts.at("<screen>");
  std::set<std::string> outputs;
  for (const auto& [name, text] : roomy.texts)
    if (name[0] != '<') outputs.insert(fs::path(name).filename().string());
  ASSERT_FALSE(outputs.empty());
  // The same run on a full device.
  folder = fresh_run_folder();
  brtl_test::SmallFileSystem disk(folder.string(), 4 << 20);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  fs::create_directories(folder / "home");
  write_inputs(r, folder);
  disk.fill("filler");
  const Outcome full = run_row(r, folder);
  const std::string& screen = full.texts.at("<screen>");
  EXPECT_NE(full.status, 0) << screen;
  static const std::regex told(R"(Error (writing|opening) file (\S+?)(,| for writing)?: No space left on device)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(screen, m, told)) << screen;
  const std::string named = m[2].str();
  EXPECT_TRUE(outputs.contains(fs::path(named).filename().string()))
      << named << " is none of the files the example writes:\n" << screen;
  EXPECT_EQ(count_of(screen, "rror " + m[1].str() + " file " + named), 1u) << screen;
}

INSTANTIATE_TEST_SUITE_P(Programs, FullDevice, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
