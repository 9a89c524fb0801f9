// The preferences record, its setting file, the start-up folders and the
// recent-file list file.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "brtl_units.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

void write_lines(const fs::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p);
  for (const auto& l : lines) out << l << "\n";
}

class PrefsTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    // No outside program on the search path: the defaults fall back.
    fs::create_directories("emptybin");
    brtl::env::set_override("PATH", (fs::current_path() / "emptybin").string());
    init_configure();
    Set_Default_Preferences();
  }
};

TEST_F(PrefsTest, WrittenFileMatchesTheGoldenAndReadsBackEqual) {
  bool status = true;
  std::string msg;
  Write_Settings_File(status, msg, "global");
  ASSERT_FALSE(status) << msg;
  const fs::path file = home_ / ".qxz" / "vrio050.set";
  EXPECT_EQ(settings_file_path("local"), file.string());  // one file for both scopes
  EXPECT_EQ(lines_of(file), lines_of(vireo_test::data("vrio050.set.golden")));

  // Change values of every group, write, reset, read back.
  Preferences& p = prefs();
  p.Win_Width = 1024;
  p.Save_Recent_Files = false;
  p.Text_Editor = "kate";
  p.Refinement_Exe = "my_jqx2k";
  p.Console_Prefix = "konsole -e";
  p.Slots[11].Line_Style = -1;
  p.Title_Single = "Single title";
  p.Legend_Position = 4;
  p.Hide_Negative_Y = false;
  p.Contour_Granularity = 12;
  p.Contour_Levels = 7;
  p.Custom_Colours[19] = rgb(1, 2, 3);
  p.Surface_Kind = 3;
  p.QV_Pen_Colour = rgb(9, 9, 9);
  const Preferences written = p;
  Write_Settings_File(status, msg, "local");
  ASSERT_FALSE(status);
  // Line 47 holds the type, the granularity and the number of levels.
  EXPECT_EQ(lines_of(file)[46], "         1        12         7");
  init_configure();
  Set_Default_Preferences();
  Read_Settings_File(file.string(), status, msg);
  ASSERT_FALSE(status) << msg;
  EXPECT_TRUE(prefs() == written);
}

// The graph titles are UTF-8 in the program and Windows-1252 in the file,
// whose fixed-width fields count the file's bytes; reading decodes them.
TEST_F(PrefsTest, TitlesAreWindows1252BytesInTheirFields) {
  Preferences& p = prefs();
  p.Title_Single = "d-spacing (\u00C5) of \u00B5-Si";
  p.Title_Multi = "TOF (\u00B5sec) \u20AC";
  p.Title_3D = "2\u03B8 stack";  // no byte for theta: the file holds "?"
  bool status = true;
  std::string msg;
  Write_Settings_File(status, msg, "global");
  ASSERT_FALSE(status) << msg;
  const fs::path file = home_ / ".qxz" / "vrio050.set";
  const auto L = lines_of(file);
  ASSERT_GE(L.size(), 50u);
  EXPECT_EQ(L[29], "d-spacing (\xC5) of \xB5-Si" + std::string(50 - 21, ' '));
  EXPECT_EQ(L[30], "TOF (\xB5sec) \x80" + std::string(50 - 12, ' '));
  EXPECT_EQ(L[49], "2? stack" + std::string(150 - 8, ' '));
  init_configure();
  Set_Default_Preferences();
  Read_Settings_File(file.string(), status, msg);
  ASSERT_FALSE(status) << msg;
  EXPECT_EQ(prefs().Title_Single.trimmed(), "d-spacing (\u00C5) of \u00B5-Si");
  EXPECT_EQ(prefs().Title_Multi.trimmed(), "TOF (\u00B5sec) \u20AC");
  EXPECT_EQ(prefs().Title_3D.trimmed(), "2? stack");
}

TEST_F(PrefsTest, OlderFileWithoutLines14And15KeepsTheirDefaults) {
  std::vector<std::string> lines = lines_of(vireo_test::data("vrio050.set.golden"));
  lines[12] = std::string("7zFM").append(196, ' ');
  lines.erase(lines.begin() + 13, lines.begin() + 15);
  write_lines("old.set", lines);
  prefs().Refinement_Exe = "keep_jqx2k";
  prefs().Console_Prefix = "keep -e";
  bool status = true;
  std::string msg;
  Read_Settings_File("old.set", status, msg);
  ASSERT_FALSE(status) << msg;
  EXPECT_EQ(prefs().Refinement_Exe, "keep_jqx2k");
  EXPECT_EQ(prefs().Console_Prefix, "keep -e");
  EXPECT_EQ(prefs().Compression_Program, "7zFM");
  EXPECT_EQ(prefs().QV_Pen_Colour, rgb(192, 192, 192));

  // A refinement line without "jqx2k" is not taken; a blank prefix line
  // is read but does not replace the value.
  lines = lines_of(vireo_test::data("vrio050.set.golden"));
  lines[13] = "otherprog";
  write_lines("other.set", lines);
  prefs().Refinement_Exe = "keep_jqx2k";
  Read_Settings_File("other.set", status, msg);
  EXPECT_EQ(prefs().Refinement_Exe, "keep_jqx2k");
  EXPECT_EQ(prefs().Console_Prefix, "otherprog");  // the line is read again as the prefix
  EXPECT_TRUE(status);                            // and the sections after it are one line late
  lines = lines_of(vireo_test::data("vrio050.set.golden"));
  lines[14] = "";
  write_lines("blank.set", lines);
  prefs().Console_Prefix = "keep -e";
  Read_Settings_File("blank.set", status, msg);
  EXPECT_FALSE(status) << msg;
  EXPECT_EQ(prefs().Console_Prefix, "keep -e");
}

TEST_F(PrefsTest, ReadFailuresNameTheirSection) {
  const std::vector<std::string> golden = lines_of(vireo_test::data("vrio050.set.golden"));
  struct Case {
    std::size_t keep;   // lines kept from the golden
    const char* message;
  } cases[] = {{0, "Error reading line 1 of header"},
               {3, "Error reading main window preferences values"},
               {20, "Error reading setting of profiles data"},
               {37, "Error reading graphic 2D preferences values"},
               {58, "Error reading QuickView preferences values"}};
  for (const Case& c : cases) {
    write_lines("cut.set", std::vector<std::string>(golden.begin(), golden.begin() + static_cast<long>(c.keep)));
    bool status = false;
    std::string msg;
    Read_Settings_File("cut.set", status, msg);
    EXPECT_TRUE(status) << c.keep;
    EXPECT_EQ(msg, c.message) << c.keep;
  }
  // A word where a number is expected.
  std::vector<std::string> bad = golden;
  bad[3] = "  800  abc";
  write_lines("bad.set", bad);
  bool status = false;
  std::string msg;
  Read_Settings_File("bad.set", status, msg);
  EXPECT_EQ(msg, "Error reading main window preferences values");
  Read_Settings_File("missing.set", status, msg);
  EXPECT_EQ(msg, "Unable to read setting file");
}

// The folders, programs and titles of the preferences are text: names and
// titles that hold words read like numbers that are not finite are saved as
// they are, the file in place and no fault of the run (the save failed and
// the run ended with status 1).
TEST_F(PrefsTest, TextsOfNonFiniteWordsAreSavedAsText) {
  Preferences& p = prefs();
  p.Text_Editor = "/opt/nan editor";
  p.Refinement_Exe = "jqx inf";
  p.Console_Prefix = "xterm -title Infinity -e";
  p.Title_Single = "Fe at inf K";
  p.Title_3D = "NaN";
  brtl::units::clear_write_fault();
  bool status = true;
  std::string msg;
  Write_Settings_File(status, msg, "global");
  EXPECT_FALSE(status) << msg;
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const auto lines = lines_of(home_ / ".qxz" / "vrio050.set");
  for (const std::string text : {"/opt/nan editor", "jqx inf", "xterm -title Infinity -e", "Fe at inf K", "NaN"})
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; }),
              lines.end())
        << text;
}

TEST_F(PrefsTest, FailedWriteLeavesTheOldFileWhole) {
  bool status = true;
  std::string msg;
  // The settings folder cannot be made.
  std::ofstream(home_ / ".qxz") << "a file\n";
  Write_Settings_File(status, msg, "global");
  EXPECT_TRUE(status);
  EXPECT_EQ(msg, "Unable to write setting file " + (home_ / ".qxz" / "vrio050.set").string() + ": Not a directory");
  fs::remove(home_ / ".qxz");
  // No HOME: no settings file at all.
  brtl::env::set_override("HOME", std::nullopt);
  Write_Settings_File(status, msg, "global");
  EXPECT_TRUE(status);
  EXPECT_EQ(startup_settings_file(), "");
  brtl::env::set_override("HOME", home_.string());
  Write_Settings_File(status, msg, "global");
  ASSERT_FALSE(status);
  const fs::path dir = home_ / ".qxz";
  const auto before = lines_of(dir / "vrio050.set");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  prefs().Win_Width = 1;
  Write_Settings_File(status, msg, "global");
  fs::permissions(dir, fs::perms::owner_all);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  EXPECT_TRUE(status);
  EXPECT_EQ(msg, "Unable to write setting file " + (dir / "vrio050.set").string() + ": Permission denied");
  EXPECT_EQ(lines_of(dir / "vrio050.set"), before);
}

TEST_F(PrefsTest, StartupReadsTheOtherNameWhenThePresentOneIsAbsent) {
  EXPECT_EQ(startup_settings_file(), "");
  fs::create_directories(home_ / ".qxz");
  fs::copy_file(vireo_test::data("vrio050.set.golden"), home_ / ".qxz" / "virel050.set");
  EXPECT_EQ(startup_settings_file(), (home_ / ".qxz" / "virel050.set").string());
  fs::copy_file(vireo_test::data("vrio050.set.golden"), home_ / ".qxz" / "vrio050.set");
  EXPECT_EQ(startup_settings_file(), (home_ / ".qxz" / "vrio050.set").string());
}

TEST_F(PrefsTest, DefaultsAndSlots) {
  EXPECT_EQ(config().Settings_File_Name, "vrio050.set");
  EXPECT_EQ(prefs().Web_Navigator, "xdg-open");
  EXPECT_EQ(prefs().PDF_Reader, "xdg-open");
  EXPECT_EQ(config().File_Explorer, "xdg-open");
  EXPECT_EQ(config().Terminal, "x-terminal-emulator");
  EXPECT_EQ(prefs().Console_Prefix, "x-terminal-emulator -e");
  EXPECT_EQ(slot_of_profile(13), 1);
  EXPECT_EQ(slot_of_profile(12), 12);
  EXPECT_EQ(prefs().Slots[6].Line_Colour, rgb(255, 0, 0));
  // A program that is on the search path stays the default.
  fs::create_directories("bin");
  for (const char* name : {"firefox", "gnome-open", "acroread", "xterm"}) {
    std::ofstream(fs::path("bin") / name) << "#!/bin/sh\n";
    fs::permissions(fs::path("bin") / name, fs::perms::owner_all | fs::perms::others_exec);
  }
  brtl::env::set_override("PATH", (fs::current_path() / "bin").string());
  init_configure();
  EXPECT_EQ(prefs().Web_Navigator, "firefox");
  EXPECT_EQ(config().File_Explorer, "gnome-open");
  EXPECT_EQ(prefs().PDF_Reader, "acroread");
  EXPECT_EQ(config().Terminal, "xterm");
  EXPECT_EQ(prefs().Console_Prefix, "xterm -e");
}

TEST_F(PrefsTest, RecentFileListFile) {
  // Read and saved at the program's window, as it runs.
  vireo_test::open_root_window();
  const fs::path mlf = fs::path(recent_list_path());
  EXPECT_EQ(mlf, fs::current_path() / "vireo.mlf");
  write_lines(mlf, {"/data/a.dat", "-"});
  config().Recent_Files[2] = "/keep/c.dat";
  Read_Directory_File();
  EXPECT_EQ(config().Recent_Files[0], "/data/a.dat");
  EXPECT_EQ(config().Recent_Files[1], "-");
  EXPECT_EQ(config().Recent_Files[2], "/keep/c.dat");
  Update_Recent_Files();
  EXPECT_EQ(menu::text(40038), "1. /data/a.dat");
  EXPECT_TRUE(menu::enabled(40038));
  EXPECT_EQ(menu::text(40067), "2. <Empty>");
  EXPECT_FALSE(menu::enabled(40067));
  ASSERT_TRUE(Save_Directory_File());
  EXPECT_EQ(lines_of(mlf), (std::vector<std::string>{"/data/a.dat", "-", "/keep/c.dat", "-", "-"}));
  // Nothing but the list is left in the folder.
  int files = 0;
  for (auto& e : fs::directory_iterator(fs::current_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, SuiteFoldersAndTheLastFolder) {
  // No suite folder: nothing is read.
  Locate_Suite_Folders();
  EXPECT_TRUE(prefs().Suite_Folder.trimmed().empty());
  const fs::path suite = fs::current_path() / "suite";
  const fs::path last = fs::current_path() / "last";
  fs::create_directories(suite);
  fs::create_directories(last);
  fs::create_directories(home_ / ".qxz");
  brtl::env::set_override("ONDREL", suite.string() + "/");
  // Lines of tjqx.set are read to 132 characters: a relative folder keeps
  // the line short wherever the test runs.
  write_lines(home_ / ".qxz" / "tjqx.set", {"! launcher", "lastd= last"});
  write_lines(home_ / ".qxz" / "ondrel.dir", {"/runs/", "job.pcr"});
  const fs::path start = fs::current_path();
  Locate_Suite_Folders();
  EXPECT_EQ(prefs().Suite_Folder, suite.string());
  EXPECT_EQ(fs::current_path(), last);  // the blank after "=" is dropped for the change
  EXPECT_EQ(config().Last_Refinement_File, "/runs/job.pcr");
  fs::current_path(start);
  // Without a LASTD line the folder stays and vireo.dir is not consulted.
  write_lines(home_ / ".qxz" / "tjqx.set", {"OTHER=1"});
  write_lines(home_ / ".qxz" / "vireo.dir", {last.string()});
  Locate_Suite_Folders();
  EXPECT_EQ(fs::current_path(), start);
  // vireo.dir is read when the launcher's file is absent.
  fs::remove(home_ / ".qxz" / "tjqx.set");
  write_lines(home_ / ".qxz" / "ondrel.dir", {"/runs/"});
  Locate_Suite_Folders();
  EXPECT_EQ(fs::current_path(), last);
  EXPECT_TRUE(config().Last_Refinement_File.trimmed().empty());
  fs::current_path(start);
}

// The names of files and folders are text: a recent file or a last folder
// whose name reads like a number that is not finite ("Fe at inf K NaN") is
// kept at exit, the file in place and no fault of the run (the exit ended
// with status 1 and kept the old list).
TEST_F(PrefsTest, NamesOfNonFiniteWordsAreKeptAsText) {
  config().Recent_Files[0] = "/data/Fe at inf K NaN.dat";
  brtl::units::clear_write_fault();
  EXPECT_TRUE(Save_Directory_File());
  const auto recent = lines_of(fs::path(recent_list_path()));
  EXPECT_EQ(recent.empty() ? std::string() : recent.front(), "/data/Fe at inf K NaN.dat");
  config().User_Folder = fs::current_path().string();
  EXPECT_TRUE(Save_Last_Folder("/data/at inf K"));
  EXPECT_EQ(lines_of(fs::current_path() / "vireo.dir"), (std::vector<std::string>{"/data/at inf K"}));
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  brtl::units::clear_write_fault();
}

}  // namespace
