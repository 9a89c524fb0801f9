// The programs and the windowed kit write their files through the
// library's output layer (units, OutputFile, replace_file, sys::copy_file),
// which writes beside the target and puts it in place once whole.  A raw
// writer there (a std::ofstream, an fopen to write, a filesystem copy onto
// a name) writes in place, so that a full disk or a stop leaves a cut file:
// each one kept on purpose says so in a comment at the writer holding the
// words "by design" (a print to a device or FIFO, a copy onto a new name,
// an access test, the test kit's own files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of `text` that write a file in place without saying why: 1-based
// numbers.  The words "by design" on the line or on the comment line just
// before it keep a writer.
std::vector<int> raw_writers(const std::string& text) {
  static const std::regex writer(
      "\\bofstream\\b|\\bstd::fstream\\b|\\bfopen\\s*\\([^;]*\"[^\"]*[wa+][^\"]*\"|\\bfdopen\\s*\\([^;]*\"[^\"]*[wa+]|"
      "\\bcreat\\s*\\(|::open\\s*\\([^;]*O_(WRONLY|RDWR|CREAT)|"
      "(\\bfs|filesystem|\\bfsys)::copy(_file)?\\s*\\(");
  std::vector<int> found;
  std::istringstream in(text);
  std::string line, before;
  for (int n = 1; std::getline(in, line); ++n, before = line) {
    const std::size_t comment = line.find("//");
    const std::string code = line.substr(0, comment);
    const bool may = code.find("stream") != std::string::npos || code.find("open") != std::string::npos ||
                     code.find("creat") != std::string::npos || code.find("copy") != std::string::npos;
    if (!may || !std::regex_search(code, writer)) continue;
    const bool said = (comment != std::string::npos && line.find("by design", comment) != std::string::npos) ||
                      (before.find("//") != std::string::npos && before.find("by design") != std::string::npos);
    if (!said) found.push_back(n);
  }
  return found;
}

}  // namespace

TEST(WritersInPlace, RawWritersAreFoundAndThoseKeptSaySo) {
  struct Case {
    const char* code;
    std::vector<int> found;
  };
  const Case cases[] = {
      {"std::ofstream out(name);\n", {1}},
      {"std::ofstream(name) << text;\n", {1}},
      {"  std::FILE* f = std::fopen(name.c_str(), \"wb\");\n", {1}},
      {"  std::FILE* f = std::fopen(name.c_str(), \"a\");\n", {1}},
      {"  std::FILE* f = std::fopen(name.c_str(), \"r+b\");\n", {1}},
      {"  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);\n", {1}},
      {"  fs::copy_file(a, b, fs::copy_options::overwrite_existing, ec);\n", {1}},
      {"  std::filesystem::copy_file(a, b, ec);\n", {1}},
      {"  fsys::copy_file(a, b, ec);\n", {1}},
      {"  std::filesystem::copy(a, b, ec);\n", {1}},
      // Reads and the library's writers are no raw writers.
      {"  std::FILE* f = std::fopen(name.c_str(), \"rb\");\n", {}},
      {"  std::ifstream in(name);\n", {}},
      {"  const int fd = ::open(p.c_str(), O_RDONLY);\n", {}},
      {"  brtl::sys::copy_file(a, b);\n  realwin::copy_file(a, b);\n  brtl::units::OutputFile o(name);\n", {}},
      {"#include <fstream>\n", {}},
      {"// std::ofstream out(name) in a comment\n", {}},
      // Kept on purpose, said at the writer.
      {"  std::ofstream t(a, std::ios::app);  // by design: only a test of access\n", {}},
      {"  // Written in place by design: the device itself.\n  const int fd = ::open(p.c_str(), O_WRONLY);\n", {}},
      {"  // by design\n\n  std::ofstream out(name);\n", {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(raw_writers(c.code), c.found) << c.code;
}

// No file of the programs or of the windowed kit (their tests aside) holds
// a raw writer that does not say why it is kept.
TEST(WritersInPlace, NoneInTheProgramsOrTheWindowedKit) {
  namespace fs = std::filesystem;
  const fs::path root(BRTL_SOURCE_ROOT);
  int files = 0;
  for (const char* area : {"programs", "gui"}) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / area, ec), end; it != end; it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      if (it->is_directory() && (name == "tests" || name == "testing")) {
        it.disable_recursion_pending();
        continue;
      }
      const std::string ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ++files;
      for (int line : raw_writers(text.str()))
        ADD_FAILURE() << fs::relative(it->path(), root).string() << ":" << line
                      << ": a file written in place (the output layer writes beside it), or say \"by design\" why";
    }
  }
  EXPECT_GT(files, 100);
}
