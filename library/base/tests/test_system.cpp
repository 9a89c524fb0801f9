#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_env.h"
#include "brtl_system.h"

namespace fs = std::filesystem;
namespace s = brtl::sys;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST(SystemLayer, EnvironmentOverrides) {
  brtl::env::clear_overrides();
  EXPECT_TRUE(brtl::env::get("PATH").has_value());
  brtl::env::set_override("PATH", std::nullopt);
  EXPECT_FALSE(brtl::env::get("PATH").has_value());
  brtl::env::set_override("BRTL_NO_SUCH_VARIABLE", std::string("a b"));
  EXPECT_EQ(brtl::env::get("BRTL_NO_SUCH_VARIABLE").value(), "a b");
  brtl::env::clear_overrides();
  EXPECT_TRUE(brtl::env::get("PATH").has_value());
  EXPECT_FALSE(brtl::env::get("BRTL_NO_SUCH_VARIABLE").has_value());
}

TEST(SystemLayer, ClockYear) {
  s::set_clock_year(2013);
  EXPECT_EQ(s::current_year(), 2013);
  s::set_clock_year(std::nullopt);
  EXPECT_GE(s::current_year(), 2024);
}

TEST(SystemLayer, PrivateFolderAndUniqueFiles) {
  fs::path d = s::private_temp_dir();
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(s::private_temp_dir(), d);
  fs::path a = s::unique_temp_file("merlin_000005");
  fs::path b = s::unique_temp_file("merlin_000005");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), d);
  EXPECT_EQ(a.filename().string().rfind("merlin_000005-", 0), 0u);
  // characters that could leave the folder are replaced
  fs::path c = s::unique_temp_file("../x y");
  EXPECT_EQ(c.parent_path(), d);
  EXPECT_EQ(c.filename().string().rfind("___x_y-", 0), 0u);
}

TEST(SystemLayer, RunProgramWithArgumentVector) {
  // a word with shell characters reaches the program as one argument
  auto r = s::run_program({"printf", "%s|", "a b", "$(x); rm -rf y", "\"q\""}, "out.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(slurp("out.txt"), "a b|$(x); rm -rf y|\"q\"|");
  // the file is truncated on a second run
  r = s::run_program({"printf", "x"}, "out.txt");
  EXPECT_EQ(slurp("out.txt"), "x");
  // exit status
  r = s::run_program({"sh", "-c", "exit 3"}, "out.txt");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 3);
  // a program that does not exist
  r = s::run_program({"brtl-no-such-program-here"}, "out.txt");
  EXPECT_TRUE(!r.started || r.exit_status == 127);
  r = s::run_program({}, "out.txt");
  EXPECT_FALSE(r.started);
}

TEST(SystemLayer, Paths) {
  EXPECT_EQ(s::with_separator("abc"), std::string("abc") + s::path_separator);
  EXPECT_EQ(s::with_separator("abc/  "), "abc/");
  EXPECT_EQ(s::with_separator("   "), "");
  EXPECT_EQ(s::to_path("a\\B\\c  ").string(), "a/B/c");
}

TEST(SystemLayer, CommandWordsKeepQuotedPathsWhole) {
  using brtl::sys::command_words;
  using W = std::vector<std::string>;
  EXPECT_EQ(command_words("\"/opt/My Browser/run\" --new-window  -x  "), (W{"/opt/My Browser/run", "--new-window", "-x"}));
  EXPECT_EQ(command_words("xterm -geometry 140 -bg black -fg green -e"),
            (W{"xterm", "-geometry", "140", "-bg", "black", "-fg", "green", "-e"}));
  EXPECT_EQ(command_words("a\"b c\"d e"), (W{"ab cd", "e"}));
  EXPECT_EQ(command_words("\"\""), (W{""}));
  EXPECT_TRUE(command_words("   ").empty());
  EXPECT_TRUE(command_words("").empty());
}

TEST(SystemLayer, ReplaceFileWritesBesideAndRenames) {
  namespace fs = std::filesystem;
  fs::create_directories("rf");
  {
    std::ofstream("rf/a.set") << "old\n";
  }
  ASSERT_TRUE(brtl::sys::replace_file("rf/a.set", "new line\n"));
  std::ifstream in("rf/a.set");
  std::string l;
  std::getline(in, l);
  EXPECT_EQ(l, "new line");
  int files = 0;
  for (const auto& e : fs::directory_iterator("rf")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no work file left behind
  // A folder that does not exist: false, nothing made.
  EXPECT_FALSE(brtl::sys::replace_file("rf/none/b.set", "x"));
  EXPECT_FALSE(fs::exists("rf/none"));
}
