// Files a windowed program reads and then saves again by design: its
// preferences, its last plot, the plot, buffer and efficiency files, and
// the job or scene the user opens, prints, views or edits and then saves.
// Each row runs the program twice in one run folder, as a user does: the
// first run saves the file; the second reads it (at its start, or through
// an Open, a Print, a View or an Edit) and saves it again.  The second save
// replaces the file (another file stands under its name, holding what was
// saved), no box or line says it would replace an input, and each run ends
// with status 0.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "across_run.h"

namespace {

using namespace across_test;

struct Visit {
  std::vector<std::string> argv;
  std::string queue;  // the kit's queued answers and the user's actions ({run}: the run folder)
};

struct Row {
  const char* id;
  const char* exe;  // below the build folder
  // The files of the run folder: name -> a file below the source root, or
  // "text:" and the contents.
  std::vector<std::pair<std::string, std::string>> files;
  std::string saved;  // the file both runs save, relative to the run folder
  Visit first, second;
  std::string holds = {};  // a text the file holds after the second save ("": the file replaced is enough)
  // Files put into the run folder between the two runs (a pattern added).
  std::vector<std::pair<std::string, std::string>> added = {};
  std::vector<std::string> env = {};
};

std::string with_run(std::string s, const std::string& run) {
  for (std::size_t p; (p = s.find("{run}")) != std::string::npos;) s.replace(p, 5, run);
  return s;
}

ino_t inode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

const std::string v06 = "programs/vireo2006/tests/data/";
const std::string vireo_env = "VIREO={run}/home";

// Vireo-2006: the box of a first start without preferences, the format of
// a pattern opened (free format, the first of the dialog).
const std::string no_preferences = "answer OK\n";
const std::string free_format = "answer dialog 104 set 1002=1 press 1\n";

const Row rows[] = {
    // Options > Preferences > "Save global preferences": the second start
    // reads the file, the same save writes it again.
    {"vireo-2006 global preferences", "programs/vireo2006/vireo-2006", {}, "home/.qxz/vrio050.set",
     {{}, no_preferences + "command 40033\nanswer dialog 115 press 1076\nanswer dialog 115 press 2\n"},
     {{}, "command 40033\nanswer dialog 115 press 1076\nanswer dialog 115 press 2\n"}},
    {"vireo-2006 local preferences", "programs/vireo2006/vireo-2006", {}, "home/.qxz/vrio050.set",
     {{}, no_preferences + "command 40033\nanswer dialog 115 press 1321\nanswer dialog 115 press 2\n"},
     {{}, "command 40033\nanswer dialog 115 press 1321\nanswer dialog 115 press 2\n"}},
    // A buffer file opened, another pattern opened, the buffer saved under
    // its name (Yes to the overwrite).
    {"vireo-2006 buffer file",
     "programs/vireo2006/vireo-2006",
     {{"cime.dat", v06 + "cime.dat"}, {"xray.dat", v06 + "xray.dat"}},
     "s.buf",
     {{"cime.dat"}, no_preferences + free_format + "command 40009\nanswer file {run}/s.buf\n"},
     {{},
      no_preferences + "command 40015\nanswer file {run}/s.buf\n" + free_format +
          "command 40014\nanswer file {run}/xray.dat\n" + free_format +
          "command 40009\nanswer file {run}/s.buf\nanswer Yes\n"},
     "xray.dat"},
    // Apply Eff. Corr. with the efficiency file, then Shift X and "Save
    // Shifts/Mult", which writes that file under its one name.
    {"vireo-2006 efficiency file",
     "programs/vireo2006/vireo-2006",
     {{"cime.dat", v06 + "cime.dat"}},
     "vireo-2006.eff",
     {{"cime.dat"}, no_preferences + free_format + "command 40162\nanswer dialog 159 press 1534\nanswer dialog 159 press 1533\n"},
     {{"cime.dat"},
      no_preferences + free_format +
          "command 40163\nanswer file {run}/vireo-2006.eff\ncommand 40162\nanswer dialog 159 press 1332\n"
          "answer dialog 159 set 1530=0.5 press 1528\nanswer dialog 159 press 1532\nanswer dialog 159 press 1534\n"
          "answer dialog 159 press 1533\n"},
     "0.50000"},
    // The older Vireo writes last.pgf at its end; "vireo last" opens it.
    {"vireo last.pgf",
     "programs/vireo/vireo",
     {{"nacl01.dat", v06 + "nacl01.dat"}},
     "home/last.pgf",
     {{"nacl01.dat"}, "command 16385\nanswer Yes\n"},
     {{"last"}, "command 16385\nanswer Yes\n"},
     "",
     {},
     {vireo_env}},
    // A plot saved as a Vireo graphic file, opened in the next run and
    // saved again.
    {"vireo plot file",
     "programs/vireo/vireo",
     {{"nacl01.dat", v06 + "nacl01.dat"}},
     "t.pgf",
     {{"nacl01.dat"}, "command 126\nanswer file {run}/t.pgf\nanswer OK\ncommand 16385\nanswer Yes\n"},
     {{}, "command 112\nanswer file {run}/t.pgf\ncommand 126\nanswer file {run}/t.pgf\nanswer OK\ncommand 16385\nanswer Yes\n"},
     "",
     {},
     {vireo_env}},
    {"vireo QVZ file",
     "programs/vireo/vireo",
     {{"nacl01.dat", v06 + "nacl01.dat"}},
     "t.qvz",
     {{"nacl01.dat"}, "command 125\nanswer file {run}/t.qvz\nanswer OK\ncommand 16385\nanswer Yes\n"},
     {{}, "command 111\nanswer file {run}/t.qvz\ncommand 125\nanswer file {run}/t.qvz\nanswer OK\ncommand 16385\nanswer Yes\n"},
     "",
     {},
     {vireo_env}},
    {"vireo PRF template",
     "programs/vireo/vireo",
     {{"nacl01.dat", v06 + "nacl01.dat"}},
     "t.tpl",
     {{"nacl01.dat"}, "command 708\nanswer file {run}/t.tpl\nanswer OK\ncommand 16385\nanswer Yes\n"},
     {{}, "command 709\nanswer file {run}/t.tpl\ncommand 708\nanswer file {run}/t.tpl\nanswer OK\ncommand 16385\nanswer Yes\n"},
     "",
     {},
     {vireo_env}},
    // "Create buffer file" lists the folder's patterns: opened as a buffer
    // file, a pattern added, created again.
    {"vireo buffer file",
     "programs/vireo/vireo",
     {{"nacl01.dat", v06 + "nacl01.dat"}, {"nacl02.dat", v06 + "nacl01.dat"}},
     "data_dat.buf",
     {{"nacl01.dat"}, "command 1001\nanswer dialog 29900 set 2=dat press 3\nanswer OK\nanswer No\ncommand 16385\nanswer Yes\n"},
     {{},
      "command 110\nanswer file {run}/data_dat.buf\nanswer dialog 29900 press 17\n"
      "command 1001\nanswer dialog 29900 set 2=dat press 3\nanswer OK\nanswer No\ncommand 16385\nanswer Yes\n"},
     "nacl03.dat",
     {{"nacl03.dat", v06 + "nacl01.dat"}},
     {vireo_env}},
    // The scene opened and saved; then opened, shown in the kit's editor
    // ("Edit *.qod file") and saved.
    {"jqxstudio scene edited",
     "programs/jqxstudio/jqx_studio",
     {{"nacl.qod", "programs/jqxstudio/tests/data/nacl.qod"}},
     "nacl.qod",
     {{"nacl.qod"}, "command 40004\ncommand 40007\n"},
     {{"nacl.qod"}, "command 40121\ncommand 40004\ncommand 40007\n"}},
    // The job opened and saved; then opened, printed (the kit's print) or
    // viewed (the kit's viewer, closed by the user) and saved.
    {"gtrimmel job printed",
     "programs/gtrimmel/gtrimmel",
     {{"fe.red", "tools/sweep/fixtures/gtrimmel/keywords.red"}, {"fe.hkl", "tools/sweep/fixtures/gtrimmel/free.hkl"}},
     "fe.red",
     {{}, "command 40003\nanswer file {run}/fe.red\ncommand 40005\nanswer file {run}/fe.red\ncommand 40007\n"},
     {{}, "command 40003\nanswer file {run}/fe.red\ncommand 40006\nanswer printer office\ncommand 40005\nanswer file "
           "{run}/fe.red\ncommand 40007\n"}},
    {"gtrimmel job viewed",
     "programs/gtrimmel/gtrimmel",
     {{"fe.red", "tools/sweep/fixtures/gtrimmel/keywords.red"}, {"fe.hkl", "tools/sweep/fixtures/gtrimmel/free.hkl"}},
     "fe.red",
     {{}, "command 40003\nanswer file {run}/fe.red\ncommand 40005\nanswer file {run}/fe.red\ncommand 40007\n"},
     {{}, "command 40003\nanswer file {run}/fe.red\ncommand 40013\nclose 1\ncommand 40005\nanswer file {run}/fe.red\ncommand 40007\n"}},
    // The control file opened and saved; then opened, printed ("Print
    // File") and saved.
    {"gavotte control file printed",
     "programs/gavotte/gavotte",
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     "nacl_fobs.inp",
     {{}, "command 40026\nanswer file {run}/nacl_fobs.inp\ncommand 40027\nanswer file {run}/nacl_fobs.inp\n"},
     {{},
      "command 40026\nanswer file {run}/nacl_fobs.inp\ncommand 40028\nanswer file {run}/nacl_fobs.inp\n"
      "answer printer office\ncommand 40027\nanswer file {run}/nacl_fobs.inp\n"}},
};

// No box, editor or screen line of the run says that the save would
// replace an input.
void expect_no_refusal(const Outcome& o) {
  for (const char* text : {"<screen>", "<transcript>"})
    for (const std::string& line : lines_of(o.texts.at(text)))
      EXPECT_EQ(line.find("would replace the input file"), std::string::npos) << text << ": " << line;
}

// What the user read in a run: its boxes, file dialogs and windows, and its
// screen.
std::string told(const Outcome& o) {
  std::string out;
  for (const std::string& line : lines_of(o.texts.at("<transcript>")))
    for (const char* kind : {"box ", "file ", "print ", "open ", "close "})
      if (line.rfind(kind, 0) == 0) out += line + "\n";
  return out + o.texts.at("<screen>");
}

TEST(SavesOverReadFiles, ASecondSaveReplacesTheFileTheRunRead) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const fs::path folder = fresh_run_folder();
    const std::string run = folder.string();
    for (const auto& [name, from] : r.files) brtl_test::write_file((folder / name).string(), source(from));
    const auto start = [&](const Visit& v) {
      Start s{r.exe, {}, "", true, with_run(v.queue, run), {}};
      for (const std::string& a : v.argv) s.args.push_back(with_run(a, run));
      for (const std::string& e : r.env) s.env.push_back(with_run(e, run));
      return run_in(folder, s, [](const std::string&, const fs::path&) { return false; });
    };
    const fs::path saved = folder / r.saved;

    const Outcome first = start(r.first);
    EXPECT_EQ(first.status, 0) << told(first);
    expect_no_refusal(first);
    const ino_t made = inode_of(saved);
    ASSERT_NE(made, 0u) << "the first run saved no " << r.saved;
    const std::string text = brtl_test::read_file(saved.string());

    for (const auto& [name, from] : r.added) brtl_test::write_file((folder / name).string(), source(from));
    const Outcome second = start(r.second);
    EXPECT_EQ(second.status, 0) << told(second);
    expect_no_refusal(second);
    // Another file stands under the name: the save was put in its place.
    EXPECT_NE(inode_of(saved), made);
    EXPECT_NE(inode_of(saved), 0u);
    if (!r.holds.empty()) {
      EXPECT_EQ(text.find(r.holds), std::string::npos) << "the first save holds it already";
      EXPECT_NE(brtl_test::read_file(saved.string()).find(r.holds), std::string::npos)
          << brtl_test::read_file(saved.string());
    }
  }
}

}  // namespace
