// Files copied on DOS and Windows in text mode end in the end-of-file byte
// 0x1A (Ctrl-Z), after the last line end or in place of it.  Each program
// reads such a copy of its real input as the file itself: the same status,
// the same screen and the same files written, value for value, and no
// written file holds the byte.  The byte anywhere else is no text: the file
// is refused at its line, with a status other than 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "across_run.h"

namespace {

using namespace across_test;

struct Row {
  const char* id;
  const char* exe;  // below the build folder
  bool windowed;
  // The files of the run folder: name -> a file below the source root, or
  // "text:" and the contents.
  std::vector<std::pair<std::string, std::string>> files;
  std::string copied;  // the file given the byte
  std::vector<std::string> argv;
  std::string typed;  // the standard input
  std::string queue;  // the kit's queued answers
};

// The copied file's text as the run gets it.
enum class Copy { Plain, After, InPlace, FirstLine };

std::string as_copied(std::string text, Copy how) {
  switch (how) {
    case Copy::Plain: break;
    case Copy::After: text += '\x1a'; break;
    case Copy::InPlace: text.back() = '\x1a'; break;  // the last line end
    case Copy::FirstLine: text.insert(text.find('\n'), 1, '\x1a'); break;
  }
  return text;
}

Outcome run(const Row& r, Copy how) {
  const fs::path folder = across_test::fresh_run_folder();
  std::map<std::string, std::string> given;
  for (const auto& [name, from] : r.files) {
    fs::create_directories((folder / name).parent_path());
    std::string text = source(from);
    if (name == r.copied) text = as_copied(text, how);
    brtl_test::write_file((folder / name).string(), text);
    given[name] = text;
  }
  return across_test::run_in(folder, {r.exe, r.argv, r.typed, r.windowed, r.queue, {}},
                             [&](const std::string& name, const fs::path& path) {
                               return !given.contains(name) || given[name] != brtl_test::read_file(path.string());
                             });
}

class DosEof : public ::testing::TestWithParam<Row> {};

void PrintTo(const Row& r, std::ostream* os) { *os << r.id; }

void expect_read_as_the_file(const Row& r, Copy how) {
  const Outcome plain = run(r, Copy::Plain);
  const Outcome copied = run(r, how);
  ASSERT_EQ(plain.status, 0) << plain.texts.at("<screen>");
  across_test::expect_same_status_and_files(plain, copied, r.windowed);
  for (const auto& [name, text] : plain.texts) {
    SCOPED_TRACE(name);
    const auto c = copied.texts.find(name);
    if (c == copied.texts.end()) continue;
    // (a binary file, a map, holds the byte as its data do)
    if (text.find('\x1a') == std::string::npos) EXPECT_EQ(c->second.find('\x1a'), std::string::npos);
    const std::vector<std::string> p = lines_of(text), got = lines_of(c->second);
    ASSERT_EQ(got.size(), p.size()) << c->second;
    for (std::size_t k = 0; k < p.size(); ++k)
      if (!timed(p[k])) EXPECT_EQ(got[k], p[k]) << "line " << k + 1;
  }
}

TEST_P(DosEof, AfterTheLastLineEndIsNoText) { expect_read_as_the_file(GetParam(), Copy::After); }

TEST_P(DosEof, InPlaceOfTheLastLineEndIsNoText) { expect_read_as_the_file(GetParam(), Copy::InPlace); }

TEST_P(DosEof, ElsewhereTheFileIsRefusedAtItsLine) {
  const Row& r = GetParam();
  const Outcome o = run(r, Copy::FirstLine);
  const std::string& screen = o.texts.at("<screen>");
  EXPECT_NE(o.status, 0) << screen;
  const std::string told = "Error reading file " + r.copied + ", line 1: a control byte <0x1A>";
  const std::string shown = r.windowed ? o.texts.at("<transcript>") + screen : screen;
  EXPECT_NE(shown.find(told), std::string::npos) << shown;
  for (const auto& [name, text] : o.texts) EXPECT_EQ(name.find('\x1a'), std::string::npos) << name;
}

const Row rows[] = {
    {"pelkin_peaks", "programs/pelkin/pelkin06", false, {{"pbso4.dat", "programs/pelkin/tests/data/pbso4.dat"}},
     "pbso4.dat", {"pbso4.dat"}, "", ""},
    {"tilwen_sat", "programs/tilwen/tilwen", true, {{"job.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}},
     "job.sat", {"job"}, "", "line \n"},
    {"fennet_job", "programs/fennet/fennet", false,
     {{"job.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     "job.inp", {"job"}, "", ""},
    {"fennet_reflections", "programs/fennet/fennet", false,
     {{"job.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     "nacl.fou", {"job"}, "", ""},
    // An instruction file whose last word names the pattern files.
    {"haulier_instructions", "programs/haulier/haulier", false,
     {{"job.txt", "text:-ins Merlin -dir merlin -num 1001 1002 -add -cod mrl\n"},
      {"merlin/001001", "tools/sweep/fixtures/haulier/001001"},
      {"merlin/001002", "tools/sweep/fixtures/haulier/001002"}},
     "job.txt", {"-fil", "job.txt"}, "\n", ""},
    // The refined job copies the job's lines.
    {"quenby_job", "programs/pdf/quenby", false,
     {{"job.qbf", "programs/pdf/tests/data/refine/ni_refine.qbf"},
      {"ni_obs.dat", "programs/pdf/tests/data/refine/ni_obs.dat"}},
     "job.qbf", {"job"}, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Programs, DosEof, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.id); });

}  // namespace
