// The mode, debug, keyword-list, version, reset and system keywords as the
// parser and the dispatcher take them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>
#include <string>

#include "brtl_env.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_info.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_system_keywords.h"
#include "tessor_test_util.h"

using namespace tessor;

namespace {

// The keywords under test work on global state, such as the mode, the debug levels and the detail
// switches, so the fixture resets it on both sides of each test. Without that, a level or mode
// left on by one test would decide the result of the next.
struct SystemKeywords : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  void SetUp() override {
    brtl::env::clear_overrides();
    // The overrides go in before TESSOR_INIT so that the initialisation already runs under them
    // and not under the settings variables of the user's shell.
    brtl::env::set_override("TESSOR", std::nullopt);
    brtl::env::set_override("VIREO", std::nullopt);
    TESSOR_INIT();
    no_details = false;
  }
  void TearDown() override {
    CLOSE_DEBUG_FILE();
    brtl::env::clear_overrides();
    TESSOR_INIT();
    no_details = false;
    typed_input_line.clear();
  }
  // One line through the parser and the dispatcher, as the prompt hands it
  // over (typed as given, parsed upper-cased).
  static void line(const std::string& typed) {
    // Two forms of the line are kept: the global holds it as typed, and the parser gets an
    // upper-cased copy. Arguments whose case matters, such as the path in "SET Editor
    // /Usr/Bin/Vi", can therefore survive the parsing.
    typed_input_line = brtl::pad(typed, 256);
    std::string upper = brtl::upper(typed_input_line);
    IDENTIFICATION_KEYWORDS(upper);
    // The parser leaves its result in the global `keyword`, so it has to run before the
    // dispatcher.
    RUN_KEYWORD_INTERACTIVE(brtl::pad(brtl::trim_right(keyword), 32));
  }
};

TEST_F(SystemKeywords, DebugLevelsAddUpUntilOff) {
  struct Case {
    const char* lines;
    bool mode, l1, l2, l3;
  };
  // A bar separates the lines typed one after another. The levels are independent flags, not a
  // threshold: "&DEBUG_3_ON" turns on 2 and 3 but leaves 1 off, and "&DEBUG_3" without "_ON" turns
  // on 2 alone, to which "&DEBUG" then adds 1.
  const Case cases[] = {
      {"DEBUG", false, false, false, false},  // expert only
      {"&DEBUG", true, true, false, false},
      {"&DEBUG|&DEBUG_2", true, true, true, false},
      {"&DEBUG_3|&DEBUG", true, true, true, false},
      {"&DEBUG_3_ON", true, false, true, true},
      {"EXPERT|DEBUG_2_ON|DEBUG_OFF", false, false, false, false},
      {"&DEBUG_2|DEBUG_OFF", true, false, true, false},  // the plain DEBUG_OFF is expert only
  };
  for (const Case& c : cases) {
    // Levels add up from line to line, so each case has to start from a fresh state.
    TESSOR_INIT();
    CLOSE_DEBUG_FILE();
    tessor_test::Screen screen;
    std::string all = c.lines;
    // For "&DEBUG|&DEBUG_2" (15 characters) the first pass takes 0 to 6 and sets b to 7; the
    // second finds no bar, takes the rest and sets b to 16, which ends the loop.
    for (std::size_t b = 0; b <= all.size();) {
      std::size_t e = all.find('|', b);
      if (e == std::string::npos) e = all.size();
      line(all.substr(b, e - b));
      b = e + 1;
    }
    EXPECT_EQ(DEBUG_mode, c.mode) << c.lines;
    EXPECT_EQ(DEBUG_level_1, c.l1) << c.lines;
    EXPECT_EQ(DEBUG_level_2, c.l2) << c.lines;
    EXPECT_EQ(DEBUG_level_3, c.l3) << c.lines;
  }
}

TEST_F(SystemKeywords, DetailsSwitchedOffOnlyByTheirSpellings) {
  tessor_test::Screen screen;
  line("NO_DETAILS");
  EXPECT_TRUE(SHOW_DETAILS);
  EXPECT_EQ(screen.text(), "");
  line("&NO_OUT");
  EXPECT_FALSE(SHOW_DETAILS || details_on_screen);
  EXPECT_TRUE(no_details);
  EXPECT_EQ(screen.text(), "   \n   > No detailled output on screen.\n   \n");
  // The library parser no longer switches the details back on.
  IDENTIFICATION_QBF_KEYWORDS(brtl::pad("CELL 1 2 3", 256));
  EXPECT_FALSE(SHOW_DETAILS);
}

TEST_F(SystemKeywords, KeywordSelection) {
  struct Case {
    const char* line;
    int count;
    const char* first;
    const char* last;
  };
  // A star before or after the word gives the same six names, and WRITE_SUPERCELL among them shows
  // that the word may stand anywhere in the name.
  const Case cases[] = {
      {"KEYS", 170, "ABSENT_HKL", "ZUNIT"},
      {"LIST_KEYS *CELL", 6, "CELL", "WRITE_SUPERCELL"},
      {"KEY CELL*", 6, "CELL", "WRITE_SUPERCELL"},
      {"KEYS cell TITL SPGR", 2, "CELL", "TITL"},
      {"LST_KEYWORDS *READ_P", 2, "READ_P4P", "READ_PCR"},
      {"KEYS FOO", 0, "", ""},
  };
  for (const Case& c : cases) {
    tessor_test::Screen screen;
    line(c.line);
    std::string s = screen.text();
    std::vector<std::string> names;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("       . ", 0) == 0) names.push_back(l.substr(9));
    EXPECT_EQ(static_cast<int>(names.size()), c.count) << c.line;
    // The flags count from 1, hence the inclusive bound. They must agree with the printed list,
    // and be all off when the argument is unknown.
    int listed = 0;
    for (int i = 1; i <= KEYWORD_COUNT; ++i) listed += KEYWORD_LISTED[static_cast<std::size_t>(i)];
    EXPECT_EQ(listed, c.count) << c.line;
    // Leaves before front() and back(), which are undefined on an empty vector.
    if (c.count == 0) {
      EXPECT_EQ(s, "   \n    ... unknown argument for keyword KEYS ...\n   \n");
      continue;
    }
    EXPECT_EQ(s.rfind("   \n     > TESSOR keywords list:\n   \n", 0), 0u) << c.line;
    EXPECT_EQ(names.front(), c.first) << c.line;
    EXPECT_EQ(names.back(), c.last) << c.line;
  }
}

TEST_F(SystemKeywords, VersionBlock) {
  tessor_test::Screen screen;
  line("VER");
  line("VERSION");
  // The build time and the compiler differ between builds, so both are replaced by fixed words
  // before the comparison.
  std::string s = std::regex_replace(screen.text(), std::regex("\\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d"),
                                     "dd-mm-yyyy at hh:mm:ss");
  s = std::regex_replace(s, std::regex("(Compiler              : )[^\n]*"), "$1<compiler>");
  const std::string block =
      "   \n"
      "     > TESSOR version        : Oct. 2019\n"
      "     > Author                : Tessor maintainer, Ondrel Suite crystallography laboratory\n"
      "     > Compilation date      : dd-mm-yyyy at hh:mm:ss\n"
      "     > Compiler              : <compiler>\n"
      "     > BRTL version          : 5.0 (OS)\n"
      "     > Architecture          : " + std::to_string(sizeof(void*) * 8) + " bits\n"
      "   \n";
  EXPECT_EQ(s, block + block);
}

TEST_F(SystemKeywords, KeywordListOfTheCommandLineNamesItsFile) {
  tessor_test::Screen screen;
  // The selection made here is what WRITE_KEYWORD lists afterwards, hence ZUNIT alone in the
  // expected text.
  line("KEYS ZUNIT");
  screen.text();
  std::string before = screen.text();
  // WRITE_KEYWORD ends in a stop request, which reaches the test as an exception; its output is
  // checked after that.
  EXPECT_THROW(WRITE_KEYWORD(), brtl::StopRequested);
  EXPECT_EQ(screen.text().substr(before.size()),
            "   \n     > TESSOR keywords list:\n   \n       . ZUNIT\n   \n   \n"
            "     TESSOR keys stored in TESSOR_keys.txt file. \n   \n");
}

TEST_F(SystemKeywords, ResetReadsTheSettingsAgainAndKeepsTheInputChoice) {
  // The unnamed stream is closed at the end of this statement, so the settings are on disk before
  // INIT reads them.
  std::ofstream("tessor.ini") << "[OPTIONS]\nexpert_mode = 1\n";
  keyboard_input = false;
  tessor_test::Screen screen;
  // Expert mode is switched off first, so that finding it on after INIT can only come from the
  // settings file.
  line("USER");
  EXPECT_FALSE(Expert_mode);
  line("INIT");
  EXPECT_TRUE(Expert_mode);
  EXPECT_FALSE(keyboard_input);
}

TEST_F(SystemKeywords, RefusedLinesRunNothing) {
  tessor_test::Screen screen;
  line("SYST echo One > One.txt");
  EXPECT_EQ(SHELL_command.tstr(), "echo One > One.txt");
  EXPECT_EQ(tessor_test::read_file("One.txt"), "One\n");
  // With the file gone, the bare SYST below would bring it back if it ran the previous command
  // again.
  std::remove("One.txt");
  line("DOS");
  EXPECT_FALSE(keyword_SYST);
  line("SYST");
  EXPECT_FALSE(std::ifstream("One.txt").good());
  // Sets the flag first, so that the bare WEB after it is seen to clear it.
  line("WEB x");
  EXPECT_TRUE(keyword_WEB);
  line("WEB");
  EXPECT_FALSE(keyword_WEB);
  // SET changes no path when refused.
  line("SET BROWSER");
  line("SET SHELL /bin/sh");
  EXPECT_EQ(BROWSER.tstr(), "xdg-open");
  EXPECT_FALSE(keyword_SET);
  line("SET Editor /Usr/Bin/Vi");
  EXPECT_EQ(EDITOR.tstr(), "/Usr/Bin/Vi");
  EXPECT_TRUE(keyword_SET);
}

}  // namespace
