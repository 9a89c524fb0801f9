// The toolbar's files: tjqx.set and ondrel.dim against golden texts made
// from their layouts, the reading rules of both, and the job file of the
// CIF-to-PCR tool and buffer files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "brtl_env.h"
#include "tjqx.h"

namespace {

using namespace tjqx;
namespace fs = std::filesystem;

// A record that takes both roads through the writer: some fields are set, while the Dysnomia, PDF
// and PS programs are left alone so that their empty entries show. The behaviour is not set
// either, so the Expose in the golden text is the default of Toolbar_State.
Toolbar_State sample() {
  Toolbar_State s;
  s.run_viewer_after = true;
  s.run_vesta_after = true;
  s.editor = "vi";
  s.vesta_program = "/opt/vesta/VESTA";
  s.browser = "xdg-open";
  s.console_prefix = "xterm -e";
  s.tool_count = 1;
  s.external_tools[0] = {"Gimp", "/usr/bin/gimp"};
  s.last_directory = "/data/";
  return s;
}

// Each run flag that is set gives one line in the first block, and a line holding a single blank
// closes every block. An unset program keeps its key with nothing after the "= ". A tool is
// written path first and label after "Text=", the reverse of the order in the record.
const char* const golden_set =
    "! Behaviour of programs after running Ondrel from the Toolbar\n"
    "r_qod         !Run Jqx_Studio after Ondrel\n"
    "r_vesta       !Run VESTA after Ondrel\n"
    " \n"
    "! External ASCII Editor for the Toolbar\n  Editor = vi\n \n"
    "! Executable VESTA program\n  VESTA = /opt/vesta/VESTA\n \n"
    "! Executable Dysnomia program\n  Dysnomia = \n \n"
    "! Browser program version\n  Browser = xdg-open\n \n"
    "! PDF Viewer program\n  PDFViewer = \n \n"
    "! PS Viewer program version\n  PSViewer = \n \n"
    "! Behaviour of the toolbar (Always on Top - onTop, or Expose)\n  Behaviour = Expose\n \n"
    "! Prefix for launching console programs\n  Prefix = xterm -e\n \n"
    "! External Programs\n  Tools Defined = /usr/bin/gimp Text= Gimp\n \n"
    "! Last Working Directory\n  LastDirectory = /data/\n \n";

TEST(SettingsFile, WriterFollowsTheLayout) {
  EXPECT_EQ(settings_text(sample()), golden_set);
  // No tool: no block of external programs.
  Toolbar_State s = sample();
  // The Gimp entry stays in external_tools; the count alone decides whether the block is written.
  s.tool_count = 0;
  EXPECT_EQ(settings_text(s).find("! External Programs"), std::string::npos);
}

// Reading is checked by writing the record again and comparing texts, so a key that one side
// handles and the other does not shows up as a difference. The working folder is not in the text
// as such: it is taken from LastDirectory.
TEST(SettingsFile, WrittenAndReadAgainGivesTheSameRecord) {
  Toolbar_State r;
  read_settings_text(golden_set, r);
  EXPECT_EQ(settings_text(r), golden_set);
  EXPECT_EQ(r.working_folder, "/data/");
  EXPECT_EQ(r.external_tools[0].label, "Gimp");
}

// Each case is a small settings text and a check of the record read from it. Keys match by their
// opening letters, so "Editorial" sets the editor and "r_w20xyz" the flag of r_w20, and blanks
// before a key do not matter.
TEST(SettingsFile, ReadingRules) {
  struct Case {
    const char* text;
    void (*check)(const Toolbar_State&);
  } cases[] = {
      {"r_qod\n",
       [](const Toolbar_State& s) {
         EXPECT_TRUE(s.run_viewer_after);
         EXPECT_FALSE(s.run_vesta_after);
       }},
      {"Editorial = vi\n", [](const Toolbar_State& s) { EXPECT_EQ(s.editor, "vi"); }},
      {"  r_w20xyz\n", [](const Toolbar_State& s) { EXPECT_TRUE(s.run_vireo_2006_after); }},
      {"r_jqx2k\n", [](const Toolbar_State& s) { EXPECT_EQ(s.refinement_program, "jqx2k"); }},
      {"  Editor = \n  Prefix = \n  Browser =\n",
       [](const Toolbar_State& s) {
         EXPECT_EQ(s.editor, "");               // cleared
         EXPECT_EQ(s.console_prefix, "keep");   // a blank prefix is ignored
         EXPECT_EQ(s.browser, "keep");
       }},
      {"  Tools Defined = /a/b Text= A\n  Tools Defined = /c/a-program-of-a-long-name\n"
       "  Tools Defined = /e Text= E\n  Tools Defined = /f Text= F\n",
       [](const Toolbar_State& s) {
         // Four tools are given and three kept; the fourth is dropped.
         EXPECT_EQ(s.tool_count, 3);
         // A tool without "Text=" takes its path as its label, cut to 20 characters.
         EXPECT_EQ(s.external_tools[1].label, "/c/a-program-of-a-lo");
         EXPECT_EQ(s.external_tools[1].label.size(), 20u);
         EXPECT_EQ(s.external_tools[2].path, "/e");
       }},
      {"  Behaviour = onTopAndMoreThanTen\n", [](const Toolbar_State& s) { EXPECT_EQ(s.behaviour, "onTopAndMo"); }},
      {"  LastDirectory = /x/y\n! LastDirectory = /z\n",
       [](const Toolbar_State& s) {
         // The closing slash is added on reading, and the line that starts with "!" is a comment,
         // so /z does not replace /x/y.
         EXPECT_EQ(s.last_directory, "/x/y/");
         EXPECT_EQ(s.working_folder, "/x/y/");
       }},
      {"editor = vi\nTool = nothing\n",
       [](const Toolbar_State& s) {
         EXPECT_EQ(s.editor, "keep");  // keys are matched with their case
         EXPECT_EQ(s.tool_count, 0);   // "Tools" needs five letters and an "="
       }},
  };
  for (const Case& c : cases) {
    Toolbar_State s;
    // The marker tells a field that was cleared from one the text never touched; with empty fields
    // the two would look alike.
    s.editor = s.console_prefix = s.browser = "keep";
    read_settings_text(c.text, s);
    c.check(s);
  }
}

// The steps depend on each other: the first starts find no settings file in the new home folder,
// the write then makes one, and the last start reads it.
TEST(SettingsFile, InitialisationAndWritingInTheHomeFolder) {
  fs::create_directories("home");
  const std::string home = (fs::current_path() / "home").string();
  brtl::env::set_override("HOME", home);
  brtl::env::set_override("ONDREL", "/opt/ondrel");
  // The console's prefix by what PATH (the test's own) holds: xterm where
  // it is there, the system's terminal where it is not.
  fs::create_directories("with_xterm");
  fs::create_directories("without_xterm");
  std::ofstream("with_xterm/xterm") << "#!/bin/sh\n";
  fs::permissions("with_xterm/xterm", fs::perms::owner_all);
  const std::pair<const char*, const char*> roads[] = {
      {"with_xterm", "xterm -geometry 140 -bg black -fg green -e"},
      {"without_xterm", "x-terminal-emulator -e"},
  };
  for (const auto& [folder, prefix] : roads) {
    brtl::env::set_override("PATH", (fs::current_path() / folder).string());
    // The state is shared by the whole process, so it is reset before each start; otherwise the
    // prefix found in one pass could carry over to the next.
    state() = Toolbar_State{};
    init_settings();
    EXPECT_EQ(state().console_prefix, prefix) << folder;
    // The terminal program is the first word of the prefix, for example "xterm" out of "xterm
    // -geometry 140 ...".
    EXPECT_EQ(state().terminal_program, std::string(prefix).substr(0, std::string(prefix).find(' '))) << folder;
  }
  EXPECT_EQ(state().settings_file, home + "/.qxz/tjqx.set");
  // ONDREL was given without a closing slash; the folder gets one, and the paths below are built
  // on it.
  EXPECT_EQ(state().suite_folder, "/opt/ondrel/");
  EXPECT_EQ(state().dimension_file, "/opt/ondrel/ondrel.dim");
  EXPECT_EQ(state().help_folder, "/opt/ondrel/Html/");
  EXPECT_EQ(state().browser, "xdg-open");
  EXPECT_EQ(state().file_manager, "xdg-open");
  // Written: .qxz is made, LastDirectory is the current folder.
  ASSERT_TRUE(write_tjqx_set(""));
  std::ifstream f(home + "/.qxz/tjqx.set");
  std::stringstream t;
  t << f.rdbuf();
  EXPECT_NE(t.str().find("  LastDirectory = " + fs::current_path().string() + "\n"), std::string::npos);
  // Exactly one file may be in .qxz after the write, so nothing temporary is left beside the
  // settings.
  int files = 0;
  for (const auto& e : fs::directory_iterator(home + "/.qxz")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // Read at the next start: its LastDirectory becomes the current folder.
  fs::create_directories("elsewhere");
  // Noted before the move to "elsewhere", since init_settings has to bring the process back here.
  const fs::path here = fs::current_path();
  fs::current_path("elsewhere");
  state() = Toolbar_State{};
  init_settings();
  EXPECT_EQ(fs::current_path(), here);
  EXPECT_EQ(state().working_folder, here.string() + "/");
  // The overrides outlive the test body, so they are removed for the tests that follow.
  brtl::env::clear_overrides();
}

const char* const dim_defaults =
    "MaxPOINT  =  50000    ! Maximum number of data points per pattern\n"
    "MaxREFLX  =  20000    ! Maximum number of reflections\n"
    "MaxPARAM  =    300    ! Maximum number of free parameters\n"
    "MaxOVERL  =   2000    ! Maximum number of reflections contributing to a point\n"
    "shorten   = 0.700     ! Control the size of the window corresponding to the wjqx2k program\n";

TEST(DimensionFile, DefaultsAndTheValueColumns) {
  // A null pointer stands for a file that is not there.
  Dimension_File d = read_dimension_text(nullptr);
  EXPECT_EQ(d.limits, (std::array<int, 4>{50000, 20000, 300, 2000}));
  EXPECT_EQ(d.shorten, 0.7f);
  const std::string t = dimension_text(d);
  EXPECT_EQ(t, dim_defaults);
  // The number in columns 14 to 18, the "!" stays in column 23.
  EXPECT_EQ(t.substr(13, 5), "50000");
  EXPECT_EQ(t[22], '!');
  // A file of two lines is treated as missing.
  const std::string two = "a\nb\n";
  EXPECT_EQ(dimension_text(read_dimension_text(&two)), dim_defaults);
}

// The first line has no readable number, so its limit stays at the default 50000, while the other
// three are read as 123, 400 and 10.
TEST(DimensionFile, OnlyTheValuesChange) {
  std::string text =
      "MaxPOINT=abc!  points  \n"
      "MaxREFLX  = 123 ! refl\n"
      "MaxPARAM  =  400     ! par\n"
      "MaxOVERL  =   10     ! overlap\n"
      "comment line\n"
      "  shorten = 0.55 ! window\n";
  // With the six lines above this makes 40: 34 go to lines and six to rest.
  for (int i = 0; i < 34; ++i) text += "line " + std::to_string(i) + "\n";
  Dimension_File d = read_dimension_text(&text);
  EXPECT_EQ(d.lines.size(), 34u);
  EXPECT_EQ(d.limits, (std::array<int, 4>{50000, 123, 400, 10}));
  EXPECT_EQ(d.shorten, 0.55f);
  d.limits[2] = 999;
  d.shorten = 0.9f;
  const std::string t = dimension_text(d);
  std::stringstream in(t);
  std::vector<std::string> l;
  for (std::string x; std::getline(in, x);) l.push_back(x);
  // Every line of the file: the 34 the values are looked for in, and the
  // six past them as they were (a save dropped them).
  ASSERT_EQ(l.size(), 40u);
  EXPECT_EQ(d.rest.size(), 6u);
  EXPECT_EQ(l[39], "line 33");
  EXPECT_EQ(l[0], "MaxPOINT=  50000 !  points");  // no room before "!": it moves right
  // The value takes seven places after the "=", here four blanks and 999, and blanks fill up to
  // the old place of the "!".
  EXPECT_EQ(l[2], "MaxPARAM  =    999   ! par");
  EXPECT_EQ(l[4], "comment line");
  EXPECT_EQ(l[5], "  shorten = 0.900 ! window");  // a "!" within the field is kept
  EXPECT_EQ(l[33], "line 27");
  // Four lines and no shorten line: written without a value for it.
  const std::string four = "A = 1 !\nB = 2 !\nC = 3 !\nD = 4 !\n";
  // The keys A to D mean nothing to the reader: the four limits go by the order of the lines, not
  // by name.
  Dimension_File f = read_dimension_text(&four);
  EXPECT_FALSE(f.has_shorten);
  EXPECT_EQ(dimension_text(f), "A =      1 !\nB =      2 !\nC =      3 !\nD =      4 !\n");
}

TEST(ToolFiles, CifstitchJobAndBufferFiles) {
  EXPECT_EQ(pewit_name("abc.cif"), "abc.pewit");
  // Without an extension to replace, the result is the bare word and "abc" is not used.
  EXPECT_EQ(pewit_name("abc"), "pewit");
  Cifstitch_Job j;
  j.buffer = "abc.buf";
  j.pattern = {"p1.dat", "", "p3.dat", "", ""};
  j.irf = {"a.irf", "b.irf", "", "", ""};
  j.irf_type = {4, 0, 0, 0, 0};
  j.instrument = {10, 0, 0, 0, 0};
  j.radiation = {3, 2, 0, 0, 0};
  j.kind = {2, 1, 0, 0, 0};
  // Slots are written in order, gaps included: the second has no pattern, so its DAT_FILE is
  // blank, and p3.dat in the third does not appear. The IRF type and instrument are copied as they
  // are, but radiation and kind are translated: 3 and 2 in the first slot give JobType -1 and
  // Integ. Int. 1, 2 and 1 in the second give 1 and 0.
  EXPECT_EQ(pewit_text(j),
            "abc.buf\nNPATT  2\n"
            "!                        IRF-Type    JobType\nIRF_FILE: a.irf     4    -1\n"
            "!                        Instrm     Integ. Int.\nDAT_FILE: p1.dat    10     1\n"
            "!                        IRF-Type    JobType\nIRF_FILE: b.irf     0     1\n"
            "!                        Instrm     Integ. Int.\nDAT_FILE:      0     0\n");
  // A job with nothing filled in still counts as one pattern.
  Cifstitch_Job none;
  EXPECT_NE(pewit_text(none).find("NPATT  1\n"), std::string::npos);
  fs::create_directories("buf");
  for (const char* n : {"b.dat", "a.dat", "c.xy", "d.DAT"}) std::ofstream(fs::path("buf") / n) << "x";
  // The files were made with b.dat first, yet a.dat leads the list. The match minds case, so d.DAT
  // is left out. The last argument puts the folder before each name.
  EXPECT_EQ(buffer_lines("buf", {"*.dat", "*.xy"}, false), (std::vector<std::string>{"a.dat", "b.dat", "c.xy"}));
  EXPECT_EQ(buffer_lines("buf", {"?.xy"}, true), (std::vector<std::string>{"buf/c.xy"}));
  for (int i = 0; i < 600; ++i) std::ofstream(fs::path("buf") / ("m" + std::to_string(i) + ".sim")) << "x";
  // The list stops at 500 names, though 600 files match.
  EXPECT_EQ(buffer_lines("buf", {"*.sim"}, false).size(), 500u);
}

}  // namespace
