/*
 * Checks how a numor and an instrument name lead to a file, how compressed numors are expanded
 * into temporary copies, and how the data, cycle and instrument folders are chosen. Settings live
 * in module globals that outlast a test, so the fixture resets them and steers the lookups with
 * environment overrides and a fixed clock year. A search needs both a data root and a temporary
 * folder; when it finds nothing its outputs are blank, and err_instrm tells a refusal or a failed
 * expansion from a numor that is simply not there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_units.h"

using namespace BRTL_QNL_Instrm_Data;
namespace fs = std::filesystem;
namespace sys = brtl::sys;

namespace {

const char S = sys::path_separator;

// Creates the folder first, so that the lookups find it. The result has no separator at its end,
// which is why the checks add S.
std::string abs_dir(const std::string& d) {
  fs::create_directories(d);
  return fs::absolute(d).string();
}

// A bare name such as "frames.txt" has no parent folder to create. Binary mode keeps the line
// feeds as given on every platform.
void write_file(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Fresh module settings, a data root and a temporary folder in the test's folder.
struct Folders : ::testing::Test {
  std::string root, temp;
  // Both flags start false so that each test makes its own lookup, and the blank command lets the
  // default be filled in. The fixed year keeps cycle folders such as 131, 134 and 141 in the
  // recent past whatever the date of the run.
  void SetUp() override {
    brtl::env::clear_overrides();
    root = abs_dir("qnldata");
    temp = abs_dir("tmp");
    brtl::env::set_override("QNLDATA", root);
    brtl::env::set_override("TEMP", temp);
    sys::set_clock_year(2014);
    Data_Root_Exists = false;
    Temp_Folder_Exists = false;
    Uncompress_Command = "";
    Init_Err_Instrm_Data();
  }
  // Count_Frame_Lines leaves its file open, so the units are closed here; the empty year gives the
  // real clock back.
  void TearDown() override {
    brtl::env::clear_overrides();
    sys::set_clock_year(std::nullopt);
    brtl::units::close_all();
  }
};

}  // namespace

TEST_F(Folders, EnvironmentSettings) {
  Get_Instrm_Data_Directory();
  EXPECT_EQ(Data_Root.tstr(), root + S);
  EXPECT_TRUE(Data_Root_Exists);
  EXPECT_EQ(Temp_Folder.tstr(), temp + S);
  EXPECT_TRUE(Temp_Folder_Exists);
  // QNLDATA unset: the network share
  brtl::env::set_override("QNLDATA", std::nullopt);
  Init_Data_Root();
  EXPECT_EQ(Data_Root.tstr(), std::string(2, S) + Data_Server.tstr() + S + "qnldata" + S);
  // TEMP and TMP unset, USERPROFILE set
  brtl::env::set_override("TEMP", std::nullopt);
  // An empty TMP counts as unset, so the lookup goes on to USERPROFILE.
  brtl::env::set_override("TMP", std::string(""));
  brtl::env::set_override("USERPROFILE", temp);
  Init_Temp_Folder();
  EXPECT_EQ(Temp_Folder.tstr(), temp + S);
  // all three unset: TMPDIR, then the system's temporary folder (a
  // compressed numor was skipped with "No temporary directory was found"
  // unless TEMP or TMP was set)
  brtl::env::set_override("USERPROFILE", std::nullopt);
  brtl::env::set_override("TMPDIR", temp);
  Init_Temp_Folder();
  EXPECT_EQ(Temp_Folder.tstr(), temp + S);
  EXPECT_TRUE(Temp_Folder_Exists);
  brtl::env::set_override("TMPDIR", std::nullopt);
  Init_Temp_Folder();
  std::error_code ec;
  // This folder differs between machines, so the expected path is asked from the standard library
  // and given the closing separator that Temp_Folder carries.
  const fs::path system = fs::temp_directory_path(ec);
  ASSERT_FALSE(ec);
  EXPECT_EQ(Temp_Folder.tstr(), brtl::sys::with_separator(system.string()));
  EXPECT_TRUE(Temp_Folder_Exists);
  // a temporary folder that is not there: a search returns blank
  brtl::env::set_override("TMPDIR", abs_dir("tmp") + S + "nowhere");
  Init_Temp_Folder();
  EXPECT_FALSE(Temp_Folder_Exists);
  brtl::env::set_override("QNLDATA", root);
  write_file(fs::path(root) / "data" / "osprey" / "000005", "x\n");
  // With the flag cleared the search looks up the root again. The numor is there, so the blank
  // result comes from the missing temporary folder alone.
  Data_Root_Exists = false;
  // The outputs start as "junk" to show that the search blanks them and does not just leave them
  // as they were.
  std::string file = "junk", found = "junk";
  Uncompress_Numor(5, "Osprey", file, std::nullopt, std::nullopt, &found);
  EXPECT_EQ(file, "");
  EXPECT_EQ(found, "");
}

TEST_F(Folders, SetDataRoot) {
  Set_Data_Root("");
  // An empty root is accepted: it stays blank, gets no separator and counts as existing.
  EXPECT_EQ(Data_Root.len_trim(), 0u);
  EXPECT_TRUE(Data_Root_Exists);
  EXPECT_FALSE(err_instrm);
  Set_Data_Root("nowhere");
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(err_instrm_mess.tstr(), std::string("The QNL directory: 'nowhere") + S + "' doesn't exist");
  // The flag was true after the call before, so a failed call has to take it back.
  EXPECT_FALSE(Data_Root_Exists);
  // a root set by hand, temporary folder never looked up: searches give blank
  Set_Data_Root(root);
  // A root marked as existing keeps the search from looking up the folders itself.
  // Temp_Folder_Exists is then still false from SetUp, and even this uncompressed numor is not
  // returned.
  EXPECT_TRUE(Data_Root_Exists);
  write_file(fs::path(root) / "data" / "osprey" / "000005", "x\n");
  std::string file;
  Uncompress_Numor(5, "osprey", file);
  EXPECT_EQ(file, "");
}

TEST_F(Folders, PlainNumorsInDataFoldersAndCycles) {
  // numbered subfolder, instrument word in lower case
  fs::path merlin = fs::path(root) / "data-1" / "merlin" / "merlin_0" / "000005";
  // File names hold the numor padded to six digits, so 5 is 000005. The subfolder number goes with
  // it: in these tests 5 lies in merlin_0, 12345 in kite_1 and 54321 in hobby_5, the numor divided
  // by 10000.
  write_file(merlin, "m\n");
  std::string file, found;
  // Blanks around the name and its capitals must not matter. For a plain numor both outputs name
  // the same file.
  Uncompress_Numor(5, "  Merlin  ", file, std::nullopt, std::nullopt, &found);
  EXPECT_EQ(file, merlin.string());
  EXPECT_EQ(found, merlin.string());
  // a given year and cycle is tried first
  fs::path osprey = fs::path(root) / "134" / "osprey" / "654321";
  write_file(osprey, "o\n");
  write_file(fs::path(root) / "data" / "osprey" / "654321", "other\n");
  // Year 2013 and cycle 4 make the folder name 134. The same numor also lies under "data", so the
  // result shows which folder is tried first.
  Uncompress_Numor(654321, "Osprey", file, 2013, 4, &found);
  EXPECT_EQ(file, osprey.string());
  // without year and cycle "data" wins
  Uncompress_Numor(654321, "Osprey", file);
  EXPECT_EQ(file, (fs::path(root) / "data" / "osprey" / "654321").string());
  // found by the backwards search over the cycles
  fs::path kite = fs::path(root) / "131" / "kite" / "kite_1" / "012345";
  write_file(kite, "k\n");
  Uncompress_Numor(12345, "KITE", file);
  EXPECT_EQ(file, kite.string());
  // The search leaves the cycle it stopped at in the globals: folder 131 is year 13, cycle 1.
  EXPECT_EQ(Cycle_Year, 13);
  EXPECT_EQ(Cycle_Number, 1);
  // found nowhere: blank outputs, no error
  Uncompress_Numor(999, "kite", file, std::nullopt, std::nullopt, &found);
  EXPECT_EQ(file, "");
  EXPECT_EQ(found, "");
  EXPECT_FALSE(err_instrm);
}

TEST_F(Folders, RefusedWords) {
  Get_Instrm_Data_Directory();
  // Numors must fit six digits, so -1 and 1000000 fall just outside the range. The names hold path
  // separators, blanks or quotes, or nothing at all, and none of them may become part of a path or
  // a command.
  struct Case { int numor; const char* inst; };
  for (Case c : {Case{-1, "osprey"}, Case{1000000, "osprey"}, Case{5, "../x"}, Case{5, "a b"},
                 Case{5, "x\";rm"}, Case{5, "  "}, Case{5, "os/prey"}}) {
    // Reset for each case, or the error of the one before would satisfy the check.
    Init_Err_Instrm_Data();
    std::string file = "junk";
    Uncompress_Numor(c.numor, c.inst, file);
    EXPECT_EQ(file, "") << c.inst;
    EXPECT_TRUE(err_instrm) << c.numor << " " << c.inst;
  }
}

TEST_F(Folders, CompressedNumorExpanded) {
  fs::path z = fs::path(root) / "134" / "hobby" / "hobby_5" / "054321.Z";
  fs::create_directories(z.parent_path());
  // The data holds numor 123 but is stored as 054321: the search goes by the file name, and the
  // numor read from the copy further down is still 123.
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "osprey_000123.Z", z);
  Set_Uncompress_Command("gzip -dc");
  std::string file, found;
  Uncompress_Numor(54321, "Hobby", file, std::nullopt, std::nullopt, &found);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  // The found path names the compressed original, while file names the expanded copy.
  EXPECT_EQ(found, z.string());
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::path(file).parent_path(), sys::private_temp_dir());
  // rfind with position 0 tests for a prefix. What follows the dash differs from one expansion to
  // the next, so it is not compared.
  EXPECT_EQ(fs::path(file).filename().string().rfind("hobby_054321-", 0), 0u);
  EXPECT_EQ(slurp(file), slurp(std::string(BRTL_TEST_DATA) + "/osprey_000123.txt"));
  // the expanded copy reads as a numor
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor(file, "Osprey", n);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Numor, 123);
  EXPECT_EQ(n.Counts(5, 3), 3005.0f);
  // a second expansion gives a new file, never the old copy
  std::string file2;
  Uncompress_Numor(54321, "hobby", file2);
  // Each expansion gets its own name, so a copy that a caller still uses is not overwritten; both
  // can be read afterwards.
  EXPECT_NE(file2, file);
  EXPECT_EQ(slurp(file2), slurp(file));
}

TEST_F(Folders, FailedDecompressionIsAnError) {
  fs::path z = fs::path(root) / "141" / "osprey" / "000007.Z";
  write_file(z, "this is not compressed data\n");
  Set_Uncompress_Command("gzip -dc");
  std::string file = "junk", found = "junk";
  Uncompress_Numor(7, "osprey", file, std::nullopt, std::nullopt, &found);
  EXPECT_TRUE(err_instrm);
  // The program starts but ends with an error status, which the message has to mention.
  EXPECT_NE(err_instrm_mess.tstr().find("failed (exit status"), std::string::npos) << err_instrm_mess.tstr();
  EXPECT_EQ(file, "");
  EXPECT_EQ(found, "");
  // an archiver that is not there
  Init_Err_Instrm_Data();
  Set_Uncompress_Command("brtl-no-such-archiver -x");
  Uncompress_Numor(7, "osprey", file);
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(file, "");
  // the default command is filled in when blank
  Uncompress_Command = "";
  // Numor 8 is in no folder, so there is nothing to expand; the command is filled in all the same.
  Uncompress_Numor(8, "osprey", file);
  EXPECT_EQ(Uncompress_Command.tstr(), "7z e -y -so");
}

TEST_F(Folders, CycleFolderName) {
  sys::set_clock_year(2024);
  std::string name;
  // With true the name starts at cycle 7 of the clock's year: 2024 gives 247. Without the argument
  // each call steps back one cycle first.
  Cycle_Folder_Name(name, true);
  EXPECT_EQ(name, "247");
  Cycle_Folder_Name(name);
  EXPECT_EQ(name, "246");
  for (int i = 0; i < 5; ++i) Cycle_Folder_Name(name);
  EXPECT_EQ(name, "241");
  // Before cycle 1 comes cycle 7 of the previous year, so 241 is followed by 237.
  Cycle_Folder_Name(name);
  EXPECT_EQ(name, "237");
  // With false the current cycle is named without a step.
  Cycle_Folder_Name(name, false);
  EXPECT_EQ(name, "237");
  // Years have two digits and wrap below zero: one step back from year 0, cycle 1 gives 997.
  Cycle_Year = 0;
  Cycle_Number = 1;
  Cycle_Folder_Name(name);
  EXPECT_EQ(name, "997");
  // Stepping back from 731 gives a blank name and not 727, so a backwards search comes to an end.
  Cycle_Year = 73;
  Cycle_Number = 1;
  Cycle_Folder_Name(name);
  EXPECT_EQ(name, "");
  // Takes full and two-digit years alike: 2013 becomes 13, and 7 is padded to 07.
  EXPECT_EQ(cycle_folder_name(2013, 4), "134");
  EXPECT_EQ(cycle_folder_name(7, 2), "072");
}

TEST_F(Folders, InstrumentDirectories) {
  Get_Instrm_Data_Directory();
  fs::create_directories(fs::path(root) / "data" / "Osprey");
  // The first argument is a working folder, the second an instrument to look for under the data
  // root. Without year and cycle the "data" folder is used.
  Set_Instrm_Directory(std::nullopt, std::string_view("Osprey"));
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(Instrm_Directory.tstr(), root + S + "data" + S + "Osprey" + S);
  // case kept: "osprey" does not exist
  Set_Instrm_Directory(std::nullopt, std::string_view("osprey"));
  // Uncompress_Numor lowers the name, but this call takes it as written. The failure also clears
  // the directory that the call above had set.
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(Instrm_Directory.len_trim(), 0u);
  EXPECT_FALSE(Instrm_Directory_Exists);
  // A blank folder, an empty instrument name and no argument at all are told apart by their
  // messages.
  Set_Instrm_Directory(std::string_view("  "));
  EXPECT_EQ(err_instrm_mess.tstr(), "Provided working directory string is empty");
  Set_Instrm_Directory(std::nullopt, std::string_view(""));
  EXPECT_EQ(err_instrm_mess.tstr(), "An instrument name must be at least provided");
  Set_Instrm_Directory();
  EXPECT_EQ(err_instrm_mess.tstr(), "A working directory or an instrument name must be at least provided.");
  Set_Instrm_Directory(std::string_view("wd"));
  EXPECT_EQ(err_instrm_mess.tstr(), std::string("The INSTRM directory: 'wd") + S + "' doesn't exist");
  fs::create_directories("wd");
  Set_Instrm_Directory(std::string_view("wd"));
  EXPECT_FALSE(err_instrm);
  EXPECT_EQ(Instrm_Directory.tstr(), std::string("wd") + S);
  fs::create_directories(fs::path(root) / "134" / "osprey");
  Set_Instrm_Directory(std::nullopt, std::string_view("osprey"), 2013, 4);
  EXPECT_EQ(Instrm_Directory.tstr(), root + S + "134" + S + "osprey" + S);
  Set_Instrm_Geometry_Directory();
  EXPECT_TRUE(Instrm_Geometry_Directory_Exists);
  Set_Instrm_Geometry_Directory(std::string_view("geo"));
  EXPECT_EQ(err_instrm_mess.tstr(), "The INSTRM Geometry directory doesn't exist, current directory assumed");
  EXPECT_FALSE(Instrm_Geometry_Directory_Exists);
}

TEST_F(Folders, CountFrameLines) {
  std::string text = "h1\nh2\nh3\nSSSSSSSSSS\n";
  for (int i = 0; i < 20; ++i) text += "line\n";
  text += "SSSSSSSSSS\nmore\n";
  write_file("frames.txt", text);
  int H = -1, L = -1;
  Count_Frame_Lines("frames.txt", H, L);
  EXPECT_FALSE(err_instrm);
  EXPECT_EQ(H, 3);
  // The frame length includes its separator: 1 + 20 lines. The 3 header lines are those before the
  // first separator, and the second separator ends the count.
  EXPECT_EQ(L, 21);
  EXPECT_GE(brtl::units::unit_of("frames.txt"), 7);  // left open for the reader
  Count_Frame_Lines("frames.txt", H, L);              // open already: rewound
  EXPECT_EQ(H, 3);
  write_file("nohead.txt", "SSSSSSSSSS\nx\n");
  Count_Frame_Lines("nohead.txt", H, L);
  EXPECT_EQ(err_instrm_mess.tstr(), " nohead.txt has no header.");
  write_file("noframe.txt", "h\nSSSSSSSSSS\n");
  Count_Frame_Lines("noframe.txt", H, L);
  EXPECT_EQ(err_instrm_mess.tstr(), " noframe.txt has no frame.");
  Count_Frame_Lines("missing.txt", H, L);
  EXPECT_EQ(err_instrm_mess.tstr(), " The file missing.txt does not exist.");
  // A missing file still sets both outputs, to 0 header lines and a frame length of 1.
  EXPECT_EQ(H, 0);
  EXPECT_EQ(L, 1);
}

TEST_F(Folders, CompressedFileExpandedByPath) {
  // A folder whose name holds blanks, a quote and a semicolon reaches the
  // command as one argument; the copy lands in the private temporary folder.
  const fs::path dir = fs::path("odd name; \"x\" & y");
  fs::create_directories(dir);
  const fs::path z = dir / "000123.Z";
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "osprey_000123.Z", z);
  write_file(dir / "000123.keep", "a user file beside the numor\n");
  Set_Uncompress_Command("gzip -dc");
  std::string file;
  Uncompress_Numor_File(z.string(), file);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::path(file).parent_path(), sys::private_temp_dir());
  // The copy is named after the file itself, without the instrument prefix that Uncompress_Numor
  // adds.
  EXPECT_EQ(fs::path(file).filename().string().rfind("000123-", 0), 0u);
  EXPECT_EQ(slurp(file), slurp(std::string(BRTL_TEST_DATA) + "/osprey_000123.txt"));
  EXPECT_TRUE(fs::exists(z));
  // Expanding must leave the source folder alone: the original stays, and so does a neighbour with
  // the same stem.
  EXPECT_TRUE(fs::exists(dir / "000123.keep"));

  // The cases fail at different stages: no input file, a program that ends with an error, and a
  // program that cannot be started.
  struct Case {
    const char* what;
    std::string path, command;
  };
  write_file("bad.Z", "not compressed\n");
  for (const Case& c : {Case{"missing file", "none/000001.Z", "gzip -dc"},
                        Case{"corrupt data", "bad.Z", "gzip -dc"},
                        Case{"no such program", z.string(), "brtl-no-such-archiver -x"}}) {
    Set_Uncompress_Command(c.command);
    file = "junk";
    Uncompress_Numor_File(c.path, file);
    EXPECT_TRUE(err_instrm) << c.what;
    EXPECT_EQ(file, "") << c.what;
  }
}

namespace {

// The notice is set as a plain function, which carries no state of its own, so the texts are
// collected in this shared vector and a test clears it before use.
std::vector<std::string> notices;
void record_notice(const std::string& text) { notices.push_back(text); }

}  // namespace

// Before the wait for the decompression program the notice names the
// command and the file as they are started (a recording stand-in), a word
// with blanks in quotes; a file not there starts nothing and says nothing.
TEST_F(Folders, TheDecompressionWaitSaysWhichCommandItWaitsFor) {
  const fs::path dir = fs::path("with blank");
  fs::create_directories(dir);
  const fs::path z = dir / "000123.Z";
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "osprey_000123.Z", z);
  const fs::path log = fs::absolute("argv.txt");
  const fs::path stand_in = fs::absolute("decompress.sh");
  // The script appends each argument to the log on a line of its own, then prints "numor" as the
  // expanded data. The log path is quoted because the test folder's path may hold blanks.
  write_file(stand_in, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + log.string() + "'; done\necho numor\n");
  // Without the execute permission the script could not be started as a program.
  fs::permissions(stand_in, fs::perms::owner_all);
  Set_Uncompress_Command(stand_in.string() + " -dc");
  notices.clear();
  Set_Decompression_Notice(record_notice);
  std::string file;
  Uncompress_Numor_File(z.string(), file);
  Uncompress_Numor_File("none/000001.Z", file);
  // The notice is a module setting and would otherwise stay active in later tests.
  Set_Decompression_Notice(nullptr);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Waiting for the decompression program to end: " + stand_in.string() + " -dc 'with blank/000123.Z'");
  // The quotes belong to the notice only: the program receives the path with its blank as one
  // argument. The log is compared before the last call, which runs the script again and appends to
  // it.
  EXPECT_EQ(slurp(log.string()), "-dc\nwith blank/000123.Z\n");
  Uncompress_Numor_File(z.string(), file);
  EXPECT_EQ(notices.size(), 1u);  // no notice set: nothing said
}
