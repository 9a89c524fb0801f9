// Settings listed, saved and read back, the debug dumps, and the system and
// web keywords, as a user drives the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tessor_test_util.h"

using namespace tessor_test;
namespace fs = std::filesystem;

namespace {

const fs::path data_dir = BRTL_TEST_DATA;

// The program started by these tests finds no settings through the
// environment.
struct NoSettingsVariables {
  // Cleared before the first run, so that a variable set in the developer's own shell cannot lead
  // the program to another settings file.
  NoSettingsVariables() {
    unsetenv("TESSOR");
    unsetenv("VIREO");
  }
  // Runs even when a test leaves early, so a value set on the way, as DebugDumpOfTheDefaultValues
  // does with TESSOR, does not reach the next test. Values that existed before the test are not
  // put back.
  ~NoSettingsVariables() {
    unsetenv("TESSOR");
    unsetenv("VIREO");
  }
};

// Overwriting is asked for because copy_file otherwise reports an error when tessor.ini is already
// there.
void use_fixture(const char* name) {
  fs::copy_file(data_dir / name, "tessor.ini", fs::copy_options::overwrite_existing);
}

// The SETTING listing of a log: from its "TESSOR setting file" line to the
// prompt that follows it.
std::string listing(const std::string& log) {
  std::size_t b = log.find("   TESSOR setting file:");
  // Without a header line the result is empty, so a comparison with a reference text that has
  // content fails instead of throwing from substr.
  if (b == std::string::npos) return "";
  // The search for the prompt starts at the header, since the log can hold earlier prompts, such
  // as the one at which SETTING was typed.
  std::size_t e = log.find("   > Enter keyword:", b);
  // The second argument of substr is a length, hence e - b. With no later prompt the listing runs
  // to the end of the log.
  return log.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// The current folder replaced by "<folder>".
std::string mask_folder(std::string text) {
  std::string here = fs::current_path().string();
  // Each pass searches again from the start of the text. The loop ends because the replacement
  // holds no slash and so cannot bring back the absolute path. For a current folder /tmp/t,
  // "/tmp/t/empty" becomes "<folder>/empty".
  for (std::size_t p; (p = text.find(here)) != std::string::npos;) text.replace(p, here.size(), "<folder>");
  return text;
}

// The keywords must include SAVE_SETTINGS, otherwise the text returned is whatever tessor.ini held
// before. The log is removed first so that no listing from before the save stays in it; removing a
// log that is not there is no error.
std::string saved(const std::string& keywords) {
  fs::remove("tessor.log");
  run_tessor({}, keywords);
  return read_file("tessor.ini");
}

TEST(SettingsKeywords, ListingOfTheRulesOfEachTable) {
  NoSettingsVariables env;
  // Prefix keys, one-way keys, unreadable numbers ending a section, twelve
  // web entries, a diffractometer preset overriding the radiation, colours
  // given as "#FF0000", 255 and a bad hexadecimal text, and command lines
  // that keep their case.
  use_fixture("rules.ini");
  RunOutput r = run_tessor({}, "SETTING\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(listing(read_file("tessor.log")), read_file((data_dir / "rules_setting.txt").string()));
}

TEST(SettingsKeywords, ListingWithoutSettingsFile) {
  NoSettingsVariables env;
  run_tessor({}, "SETTINGS\n");
  // The expected text stops where listing() cuts, just before the next prompt, so its last blank
  // lines belong to the message.
  EXPECT_EQ(listing(read_file("tessor.log")),
            "   TESSOR setting file: \n   \n   \n    No TESSOR.ini setting file has been defined.\n   \n   \n");
}

TEST(SettingsKeywords, SavedDefaults) {
  NoSettingsVariables env;
  RunOutput r = run_tessor({}, "SAVE_SETTINGS\n");
  EXPECT_NE(r.screen.find("   \n   > TESSOR settings has been saved in tessor.ini file in the current folder.\n   \n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(read_file("tessor.ini"), read_file((data_dir / "saved_defaults.ini").string()));
  // Nothing of the writing is left beside it.
  int files = 0;
  // rfind with position 0 tests for a prefix, and the resulting bool adds 0 or 1. A leftover such
  // as "tessor.ini-x" would raise the count to 2.
  for (const auto& e : fs::directory_iterator(".")) files += e.path().filename().string().rfind("tessor.ini", 0) == 0;
  EXPECT_EQ(files, 1);
}

TEST(SettingsKeywords, SavedFilesReadBackWhole) {
  NoSettingsVariables env;
  // From the defaults, and from a file of values that the field widths, the
  // name widths or the keys of the writer used to lose.
  for (const char* fixture : {"", "roundtrip.ini"}) {
    // The first pass must start with no settings file, so that the save writes the defaults.
    fs::remove("tessor.ini");
    // The empty name marks the pass without a fixture.
    if (*fixture) use_fixture(fixture);
    run_tessor({}, "SETTING\n");
    std::string given = listing(read_file("tessor.log"));
    std::string first = saved("SAVE_SETTINGS\n");
    run_tessor({}, "SETTING\n");
    std::string back = listing(read_file("tessor.log"));
    // The file just written is read back and saved twice in one run. Equality with the first text
    // shows that neither reading back nor a repeated save changes it.
    std::string second = saved("SAVE_SETTINGS\nSAVE_SETTINGS\n");
    EXPECT_EQ(first, second) << fixture;
    // Only the fixture pass compares listings: without a settings file the first listing is the
    // "No TESSOR.ini" message, while the one after the save describes a file.
    if (*fixture) EXPECT_EQ(back, given) << "every setting comes back";
  }
  // This is the file left by the last pass, so roundtrip.ini has to stay last in the loop above.
  const std::string f = read_file("tessor.ini");
  // Each line is searched on its own, so their order here does not matter. The newline at the end
  // of each makes the check fail if anything follows the value or its remark, and the blanks
  // inside fix the column widths.
  for (const char* line : {
           "word        = /Apps/Word Processor/wp\n",
           "TWELVE_CHARS = https://example.org/Twelve?a=1&b=2\n",
           "SHORT      = https://example.org/\n",
           "zip_address         = https://example.org/tessor.zip\n",
           "orcid           = 0000-0001-2345-6789\n",
           "d_min_A        =  0.70     ! used with the CONN keyword (connectivity calculation)\n",
           "temperature_K     =   293.00\n",
           "create_PDB       = 1    ! .PDB file (Cart. coordinates)\n",
           "create_PCR       = 2    ! .PCR file for ONDREL (multi patterns format)\n",
           "bad_rint_criteria          = 100.00       ! criteria for bad value of Rint\n",
           "Cartesian frame type       = C           ! A: x//A ; C:x//c\n",
           "CIF_torsion_limit          = -170.00      ! exclude torsion angle if greater\n",
           "sans_serif                 = 1           ! use sans serif font in LaTeX report\n",
           "latex_title1_text_color    = #00ff00     ! Title text color in LaTex report\n",
           "report_logo_1              = My Logo.png !\n",
           "N_profile_TCH_U        =   0.012345\n",
           "N_profile_TCH_Z        =   -0.25000\n",
           "particle_size          =  250.50000\n",
           "strains                =    0.00150\n",
           "MAT_1                  =   0.5 -0.5 0.   0.5 0.5 0.   0. 0. 1.   !  half diagonal\n",
           "MAT_3                  =   -1. 0. 0.   0. -1. 0.   0. 0. 1.   !  minus\n",
           "MAT_2                  =   1. 0. 0.   0. 1. 0.   0. 0. 1.   !  I\n",
           "cc                     = CELL 10 10 10 90 90 90\n",
           "computing_molecular_graphics    = 'Mercury (CSD, 2020)'\n",
           "computing_publication_material  = own routines\n",
       })
    EXPECT_NE(f.find(line), std::string::npos) << line << f;
}

TEST(SettingsKeywords, TemperatureNotGivenReadsBack) {
  NoSettingsVariables env;
  // 20 degrees Celsius is saved as 293 K and read back as 20; "not given"
  // stays not given (it used to come back as -726 K, that is -999 degrees
  // read as Celsius).
  for (const auto& [given, line] : {std::pair{"20", "temperature_K     =   293.00\n"},
                                    std::pair{"-999", "temperature_K     =        ?\n"}}) {
    // The input key is a bare "temperature" in degrees Celsius, whereas the saved key is
    // "temperature_K": 20 + 273 gives the 293.00 expected.
    write_file("tessor.ini", std::string("[CREATE INS]\ntemperature = ") + given + "\n");
    std::string first = saved("SAVE_SETTINGS\n");
    EXPECT_NE(first.find(line), std::string::npos) << given;
    // The second run starts from the file the first one wrote, so both 293.00 and "?" must be
    // understood by the reader to give the same text again.
    EXPECT_EQ(saved("SAVE_SETTINGS\n"), first) << given;
  }
}

TEST(SettingsKeywords, AFailedSaveKeepsTheOldFile) {
  NoSettingsVariables env;
  // tessor.ini is a folder with a file in it: nothing can replace it.
  fs::create_directories("tessor.ini");
  // The file inside makes the folder non-empty, so it can neither be replaced by a rename nor
  // removed by a plain remove.
  write_file("tessor.ini/keep.txt", "kept");
  RunOutput r = run_tessor({}, "SAVE_SETTINGS\n");
  EXPECT_NE(r.screen.find("\n  !! The settings could not be written: tessor.ini in the current folder is unchanged !!"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("has been saved"), std::string::npos);
  EXPECT_EQ(read_file("tessor.ini/keep.txt"), "kept");
  // A temporary file left by the failed save would carry the "tessor.ini-" prefix. The folder
  // tessor.ini itself has no dash and passes.
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find("tessor.ini-"), std::string::npos) << e.path();
}

TEST(SettingsKeywords, DebugDumpOfTheSettings) {
  NoSettingsVariables env;
  use_fixture("debug.ini");
  // The plain spelling acts only in expert mode.
  run_tessor({}, "DEBUG\n");
  // This has to be checked before the next run, which creates the dump.
  EXPECT_FALSE(fs::exists("tessor_debug.txt"));
  RunOutput r = run_tessor({}, "&DEBUG\n");
  EXPECT_NE(r.screen.find("   \n   > Debug mode activated.\n   \n"), std::string::npos) << r.screen;
  EXPECT_EQ(read_file("tessor_debug.txt"), read_file((data_dir / "debug_level_1.txt").string()));
}

TEST(SettingsKeywords, DebugDumpOfTheDefaultValues) {
  NoSettingsVariables env;
  fs::create_directories("empty");
  // TESSOR names a folder without a settings file, so the dump shows default values. The path is
  // absolute and differs between runs, which is why the dump goes through mask_folder below.
  setenv("TESSOR", (fs::current_path() / "empty").c_str(), 1);
  // Given as a command line argument, DEBUG works without the "&" that the same word needs at the
  // prompt outside expert mode.
  run_tessor({"DEBUG"}, "");
  EXPECT_EQ(mask_folder(read_file("tessor_debug.txt")), read_file((data_dir / "debug_defaults.txt").string()));
}

// A browser stand-in that records each argument it receives on a line of
// its own.
void recording_browser(const char* name) {
  // The count line shows whether an address was split: "a b" passed as two words would be recorded
  // as "2 arguments". Both commands append, so calls from several runs collect in order in one
  // file.
  write_file(name, "#!/bin/sh\necho \"$# arguments\" >> browser_calls.txt\n"
                   "for a in \"$@\"; do echo \"[$a]\" >> browser_calls.txt; done\n");
  // The script can be started only with execute permission, which a newly written file does not
  // normally have.
  fs::permissions(name, fs::perms::owner_all);
}

TEST(SettingsKeywords, WebAddressesReachTheBrowserWhole) {
  NoSettingsVariables env;
  recording_browser("Browse.sh");
  write_file("tessor.ini", "[EXTERNAL APPLICATIONS]\nbrowser = " + (fs::current_path() / "Browse.sh").string() +
                               "\n\n[WEB ADDRESS]\nDocs = https://example.org/Docs\n");
  // The first address holds a blank and an "&", both of which a shell would act on if they were
  // not quoted. "docs" must find the entry "Docs" whatever its case, while the typed address keeps
  // its capital E.
  RunOutput r = run_tessor({}, "WEB https://Example.org/a b&c=1\nWEB docs\nWEB tessor\nWEB vardex\nWEB\nINTERNET\n");
  // Comparing the whole file also proves that the two keywords without an argument started no
  // browser.
  EXPECT_EQ(read_file("browser_calls.txt"),
            "1 arguments\n[https://Example.org/a b&c=1]\n"
            "1 arguments\n[https://example.org/Docs]\n"
            "1 arguments\n[http://ondrel-suite.example.org/tessor/]\n"
            "1 arguments\n[https://vardex-laboratory.example.org/]\n");
  const std::string warning = "   \n    Warning: Argument(s) is(are) mandatory for WEB keyword ...\n   \n";
  // INTERNET gives the warning under the name WEB, and the joined text requires both warnings to
  // follow each other with just the prompt and the echo between them.
  EXPECT_NE(r.screen.find(warning + "   \n   > Enter keyword: \n" + "   \n      >> Input command: INTERNET\n   \n" +
                          warning),
            std::string::npos)
      << r.screen;
}

TEST(SettingsKeywords, UpdateOpensTheAddressSetAndEndsTheProgram) {
  NoSettingsVariables env;
  recording_browser("rec.sh");
  const std::string apps = "[EXTERNAL APPLICATIONS]\nbrowser = " + (fs::current_path() / "rec.sh").string() + "\n\n";
  write_file("tessor.ini", apps);
  RunOutput r = run_tessor({}, "UPDATE\nSETTING\n");
  EXPECT_NE(r.screen.find("   \n    ... Connection to the TESSOR server to download lastest version.\n   \n"
                          "  !! No download address is set: see the [DOWNLOAD] section of tessor.ini !!\n   \n"),
            std::string::npos)
      << r.screen;
  // A keyword read from the input is echoed on the screen, so the absence of SETTING shows that
  // UPDATE stopped the reading.
  EXPECT_EQ(r.screen.find("SETTING"), std::string::npos) << "the program has ended";
  EXPECT_FALSE(fs::exists("browser_calls.txt"));

  // The "?" and "&" in the first address test that it arrives as one argument.
  write_file("tessor.ini", apps + "[DOWNLOAD]\nzip_address = https://example.org/get?f=tessor.zip&v=2\n"
                                  "program_address = https://example.org/tessor\n");
  r = run_tessor({}, "UPDATE ZIP\n");
  EXPECT_NE(r.screen.find("      Please save the tessor.zip file in the  folder and unzip it to extract the .exe file."),
            std::string::npos)
      << r.screen;
  r = run_tessor({}, "DOWNLOAD\n");
  // UPDATE ZIP opens zip_address, and DOWNLOAD without an argument opens program_address.
  EXPECT_EQ(read_file("browser_calls.txt"),
            "1 arguments\n[https://example.org/get?f=tessor.zip&v=2]\n1 arguments\n[https://example.org/tessor]\n");
}

TEST(SettingsKeywords, SetKeepsThePathAsTyped) {
  NoSettingsVariables env;
  recording_browser("My Browser.sh");
  fs::copy_file("My Browser.sh", "MyBrowser.sh");
  // WEB follows SET in the same run, so the new browser must take effect at once, without a save
  // or a restart.
  RunOutput r = run_tessor({}, "SET BROWSERS ./MyBrowser.sh\nWEB Page.html\nSET BROWSER\nSET EDITOR a b\n"
                               "SET WORD x\nSAVE_SETTINGS\n");
  EXPECT_EQ(read_file("browser_calls.txt"), "1 arguments\n[Page.html]\n");
  EXPECT_NE(r.screen.find("   \n    Warning: 2 arguments are mandatory for SET keyword ...\n   \n"), std::string::npos);
  EXPECT_NE(r.screen.find("   \n   Warning: Unknown argument for SET ...\n   \n"), std::string::npos);
  // The path is written as typed, relative and with its capitals, not as a full path.
  EXPECT_NE(read_file("tessor.ini").find("browser     = ./MyBrowser.sh\n"), std::string::npos);
}

TEST(SettingsKeywords, SystemCommandsRunAsTyped) {
  NoSettingsVariables env;
  fs::create_directories("Data/Sub");
  write_file("Data/Notes.TXT", "12345");
  // The first command creates Out.txt and the later ones append, so their order matters. The shell
  // must see the text unchanged: it computes 6 * 7 as 42, and the quotes keep the two blanks in 'a
  // b'.
  RunOutput r = run_tessor({}, "SYST echo Hello World > Out.txt\nCMD\nDOS echo $((6 * 7)) >> Out.txt\n"
                               "COMMAND printf '%s|' 'a  b' c >> Out.txt\nDIR Data\nDIR Missing\n");
  // printf repeats its format for each argument and adds no newline, which gives "a  b|c|" at the
  // end.
  EXPECT_EQ(read_file("Out.txt"), "Hello World\n42\na  b|c|");
  EXPECT_NE(r.screen.find("   \n    Warning: Argument(s) is(are) mandatory for SYST keyword ...\n   \n"),
            std::string::npos);
  // One line per entry, in name order: the name and the size or <DIR>.
  auto entry = [](const std::string& name, const std::string& size) {
    // The name is filled to 40 characters and the size is set right in 12: "Notes.TXT" gets 31
    // blanks and "5" gets 11. A longer name or size would make the unsigned difference wrap, so
    // entries must fit these widths.
    return "     " + name + std::string(40 - name.size(), ' ') + " " + std::string(12 - size.size(), ' ') + size + "\n";
  };
  // The size 5 is the length of "12345" written above, and the folder Sub shows <DIR> in its
  // place.
  EXPECT_NE(r.screen.find("   \n   Folder: Data\n   \n" + entry("Notes.TXT", "5") + entry("Sub", "<DIR>") + "   \n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("   \n   >>> Missing does not exist !\n   \n"), std::string::npos);

  // A keyword list of the command line keeps its case too.
  run_tessor({";SYST echo Mixed Case > Listed.txt;"});
  EXPECT_EQ(read_file("Listed.txt"), "Mixed Case\n");
}

TEST(SettingsKeywords, ModeMessages) {
  NoSettingsVariables env;
  struct Case {
    const char* keywords;
    // Several messages are joined by "|", the same separator used when the screen is gathered
    // below.
    const char* messages;  // the dispatcher's lines, in order
  };
  // The lists are exact, so in the third row three keywords must give just one message between
  // them.
  const Case cases[] = {
      {"EXPERT\nEXPERT OFF\nEXPERT YES\n", " > Expert mode activated.| > Expert mode OFF.| > Expert mode activated."},
      {"USER\nEXPERT_ON\nUSER_MODE\n", " > User mode ON.| > Expert mode activated.| > User mode ON."},
      {"NO_DETAILS\n&NO_DET\nDEBUG_OFF\n", " > No detailled output on screen."},
      {"&DEBUG_2\n&DEBUG_3_ON\n&DEBUG_OFF\n",
       " > Debug mode (level 2) activated.| > Debug mode (level 3) activated.| > Debug mode OFF."},
  };
  for (const Case& c : cases) {
    RunOutput r = run_tessor({}, c.keywords);
    std::string got;
    // Matches a line of three blanks, ">" and a capital letter, and captures it from the third
    // blank on. Each match uses up its closing newline, so two messages need a line between them;
    // the program's blank lines provide it.
    std::regex msg("\n  ( > [A-Z][^\n]*)\n");
    for (std::sregex_iterator it(r.screen.begin(), r.screen.end(), msg), end; it != end; ++it) {
      std::string m = (*it)[1];
      // The prompt "> Enter keyword:" has the same shape as a message and is left out.
      if (m.rfind(" > Enter", 0) == 0) continue;
      got += (got.empty() ? "" : "|") + m;
    }
    EXPECT_EQ(got, c.messages) << c.keywords;
  }
}

}  // namespace
