// Ferrin driven through its window: buttons pressed, fields typed, the
// selection dialog answered by the test kit; the shipped data base behind
// ONDREL.
#include <gtest/gtest.h>

#include "brtl_test_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_env.h"
#include "ferrin.h"
#include "ferrin_test_util.h"
#include "ferrin_window.h"
#include "brtl_kit_test_util.h"
#include "kit.h"
#include "kit_test.h"
#include "kit_textfit.h"

namespace fs = std::filesystem;
using namespace ferrin;

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class FerrinWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    brtl::env::set_override("ONDREL", ferrin_test::install_data_base());
    kit::WInitialise();
    kit::test::reset();
    state = Calculator_State{};
    ASSERT_TRUE(open_window());
  }
  void TearDown() override { follow_file_box(false); }
  void type(int field, const std::string& text) {
    kit::WDialogSelect(102);
    kit::WDialogPutString(field, text);
  }
  bool press(int id) {
    kit::WIN_MESSAGE m;
    m.win = 102;
    m.value1 = id;
    return dispatch(kit::PushButton, m);
  }
  void tick(int on) {
    kit::WDialogSelect(102);
    kit::WDialogPutCheckBox(1027, on);
  }
  std::string shown() {
    std::string s;
    kit::WDialogSelect(102);
    kit::WDialogGetString(1036, s);
    return s;
  }
  std::vector<std::string> boxes() { return brtl_test::kit_box_texts(); }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(FerrinWindow, GoShowsTheGroupAndABadSymbolKeepsIt) {
  type(1001, "6");
  press(1009);
  int number = 0;
  kit::WDialogGetInteger(1011, number);
  EXPECT_EQ(number, 6);
  std::string bns;
  kit::WDialogGetString(1017, bns);
  EXPECT_EQ(bns, "P-1'");
  EXPECT_NE(shown().find("Setting: "), std::string::npos);
  type(1001, "Q9");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1009);
  kit::WDialogGetString(1017, bns);
  EXPECT_EQ(bns, "P-1'");
  type(1001, "");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1009);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], " => The BNS symbol: Q9 is illegal!");
  EXPECT_EQ(b[1], "The symbol or the number of a group must be given");
  EXPECT_EQ(state.current_group.Sh_Number, 6);
}

TEST_F(FerrinWindow, FullInfoRefusesNumbersOutsideTheDataBase) {
  for (int n : {0, 1652, -3}) {
    kit::WDialogSelect(102);
    kit::WDialogPutInteger(1011, n);
    kit::test::queue_answer(kit::test::Answer::OK);
    press(1002);
  }
  EXPECT_EQ(boxes(), std::vector<std::string>(3, "Bad Magnetic Space Group Number"));
  kit::WDialogPutInteger(1011, 2);
  press(1002);
  const std::string t = shown();
  EXPECT_NE(t.find(" Full information on Magnetic Space Group: 1.2"), std::string::npos) << t.substr(0, 200);
  EXPECT_NE(t.find(" " + std::string(49, '=')), std::string::npos);
  EXPECT_GT(count(t, "\n"), 6);
}

TEST_F(FerrinWindow, MetricsFillsABlankSettingAndChecksItsFields) {
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1051);
  type(1045, "4 5");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1051);
  type(1045, "4 5 6");
  type(1048, "");
  press(1051);  // no angles: no message, nothing listed
  EXPECT_EQ(state.output, "");
  type(1048, "90 90 x");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1051);
  type(1048, "90 90 90");
  type(1043, "");
  press(1051);
  std::string setting;
  kit::WDialogGetString(1043, setting);
  EXPECT_EQ(setting, "a,b,c;0,0,0");
  EXPECT_NE(shown().find("         a =       4.0000      b =       5.0000      c =       6.0000"), std::string::npos);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"The unit cell parameters must be given", "Bad unit cell parameters!",
                                               "Bad unit cell angles!"}));
  // A setting with blanks counts as standard once packed; another one
  // transforms the cell (b and c exchanged).
  type(1043, "b,c,a; 0,0,0");
  press(1051);
  EXPECT_NE(shown().find("         a =       5.0000      b =       6.0000      c =       4.0000"), std::string::npos)
      << shown().substr(0, 200);
}

TEST_F(FerrinWindow, ListMagneticGroupsTakesTheDialogSelection) {
  kit::test::queue_dialog(103, {{1031, "1"}, {1053, "1"}}, 2);  // Monoclinic, type 4, closed with Cancel
  press(1004);
  const std::string t = shown();
  EXPECT_NE(t.find(" List of Magnetic Space Group of type: 4 for Crystal System: Monoclinic"), std::string::npos) << t.substr(0, 200);
  EXPECT_EQ(count(t, "Type:4"), count(t, "OG-BNS transformation"));
  EXPECT_GT(count(t, "Type:4"), 5);
}

TEST_F(FerrinWindow, OrbitWithFiveNumbersKeepsTheText) {
  type(1001, "2");
  press(1009);
  const std::string before = shown();
  type(1042, "0.1 0.2 0.3 1 2");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1040);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(boxes(), std::vector<std::string>{"The coordinates in (x,y,z)-field are not correct!"});
  // The initial text of the field is no position either.
  type(1042, "Enter coordinates & moments in this field as 6 real numbers");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1040);
  EXPECT_EQ(boxes().size(), 2u);
}

// A cell field with a fourth number, or an edge beyond 10000 A, is refused
// with the output text kept; the bound itself lists the cell.
TEST_F(FerrinWindow, MetricsRefusesExtraNumbersAndEdgesBeyondTheBound) {
  struct Case {
    const char* axes;
    const char* angles;
    const char* box;  // empty: the cell is listed
  };
  const Case cases[] = {
      {"4 5 6 7", "90 90 90", "Bad unit cell parameters!"},
      {"4 5 6", "90 90 90 90", "Bad unit cell angles!"},
      {"4 5 6 x", "90 90 90", "Bad unit cell parameters!"},
      {"1e30 5 6", "90 90 90", "Bad unit cell parameters: cell edge 1e+30 is not a length between 0.1 and 10000 A"},
      {"4 5 0.01", "90 90 90", "Bad unit cell parameters: cell edge 0.01 is not a length between 0.1 and 10000 A"},
      {"10000 0.1 6", "90 90 90", ""},
      {"4 5 6 /", "90 90 90", ""},
  };
  for (const Case& c : cases) {
    state.output = "kept";
    type(1045, c.axes);
    type(1048, c.angles);
    type(1043, "a,b,c;0,0,0");
    const std::size_t before = boxes().size();
    if (*c.box) kit::test::queue_answer(kit::test::Answer::OK);
    press(1051);
    if (*c.box) {
      ASSERT_EQ(boxes().size(), before + 1) << c.axes << " / " << c.angles;
      EXPECT_EQ(boxes().back(), c.box);
      EXPECT_EQ(state.output, "kept") << c.axes;
    } else {
      EXPECT_EQ(boxes().size(), before) << c.axes;
      EXPECT_NE(state.output.find(" => Direct cell parameters:"), std::string::npos) << c.axes;
    }
  }
}

// A position or cell typed with a character pasted into a number (a minus
// sign U+2212, a no-break space) or a decimal comma is refused with the
// field, its text and the character; the box said only "not correct".
TEST_F(FerrinWindow, AFieldWithAPastedCharacterIsRefusedNamingIt) {
  type(1001, "1500");
  press(1009);
  const std::string before = shown();
  struct Case {
    int field;
    int button;
    const char* typed;
    const char* told;
  };
  const Case cases[] = {
      {1042, 1040, "0.1 0.2 \u22120.3 1 0 0",
       "The coordinates in (x,y,z)-field are not correct!\nx  y  z    mx  my mz: '0.1 0.2 \u22120.3 1 0 0' does not "
       "read: a pasted character U+2212 (minus sign) in the number '\u22120.3'"},
      {1042, 1040, "0,1 0.2 0.3 1 0 0",
       "The coordinates in (x,y,z)-field are not correct!\nx  y  z    mx  my mz: '0,1 0.2 0.3 1 0 0' does not read: "
       "0,1 is not a number here: it has a decimal comma (the decimal mark is a point, values are separated by "
       "blanks)"},
      {1045, 1051, "4 5\u00a06",
       "Bad unit cell parameters!\nCell axes: '4 5<U+00A0>6' does not read: a pasted character U+00A0 (no-break "
       "space) in the numbers '5<U+00A0>6'"},
  };
  for (const Case& c : cases) {
    type(1045, "4 5 6");
    type(1048, "90 90 90");
    type(c.field, c.typed);
    const std::size_t n = boxes().size();
    kit::test::queue_answer(kit::test::Answer::OK);
    press(c.button);
    ASSERT_EQ(boxes().size(), n + 1) << c.typed;
    EXPECT_EQ(boxes().back(), c.told);
    EXPECT_EQ(shown(), before) << c.typed;
  }
}

// The orbit takes six finite numbers, the coordinates within +-1000: more
// numbers, nan, inf or a coordinate of 1e30 leave the output text as it was.
TEST_F(FerrinWindow, OrbitRefusesExtraNumbersAndValuesBeyondTheBound) {
  type(1001, "1500");
  press(1009);
  const std::string before = shown();
  for (const char* field : {"0.1 0.2 0.3 1 2 3 4", "nan 0 0 1 0 0", "1e30 0 0 1 0 0", "1000.5 0 0 1 0 0",
                            "0.1 0.2 0.3 1 2 inf", "0.1 0.2 0.3 1 2 nan"}) {
    type(1042, field);
    const std::size_t n = boxes().size();
    kit::test::queue_answer(kit::test::Answer::OK);
    press(1040);
    ASSERT_EQ(boxes().size(), n + 1) << field;
    EXPECT_EQ(boxes().back(), "The coordinates in (x,y,z)-field are not correct!");
    EXPECT_EQ(shown(), before) << field;
  }
  // The bound itself is a position, and so is a field ended by a slash.
  for (const char* field : {"1000 0 0 1 0 0", "-1000 0.5 0 0 0 1", "0.1 0.2 0.3 1 2 3 /"}) {
    type(1042, field);
    const std::size_t n = boxes().size();
    state.output.clear();
    press(1040);
    EXPECT_EQ(boxes().size(), n) << field;
    EXPECT_NE(shown().find("Equivalent positions and moments of the atom"), std::string::npos) << field;
    EXPECT_NE(shown().find("  1: "), std::string::npos) << field;
  }
}

// Go! with Pellow.txt open copies its new listing once.
TEST_F(FerrinWindow, GoCopiesTheNewListingOnce) {
  type(1001, "4");
  press(1009);
  tick(1);
  type(1001, "6");
  press(1009);  // the file is opened before this button's command runs
  tick(0);
  press(1006);  // closed: not copied
  tick(1);
  press(1006);  // not opened again in this run
  const std::string f = brtl_test::read_file("Pellow.txt");
  EXPECT_EQ(count(f, "Setting: "), 1);
  EXPECT_EQ(count(f, "Full List of Symmetry Operators"), 0);
  EXPECT_EQ(f.rfind("  ---------------------------------------------\n        Output of the program Ferrin\n", 0), 0u);
  // One line ending throughout: LF.
  EXPECT_EQ(f.find('\r'), std::string::npos);
}

// Before any Go! the current group is empty: its operators and an orbit
// list titles only.
TEST_F(FerrinWindow, EmptyGroupBeforeGo) {
  press(1006);
  EXPECT_NE(shown().find(" Full List of Symmetry Operators and Symbols of Group: \n"), std::string::npos) << shown();
  type(1042, "0.1 0.2 0.3 1 0 0");
  press(1040);
  EXPECT_NE(shown().find("  Equivalent positions and moments"), std::string::npos);
  EXPECT_EQ(shown().find("  1: "), std::string::npos);
  EXPECT_TRUE(boxes().empty());
}

// Settings that cannot be read: the parser's message; Go! keeps the group.
TEST_F(FerrinWindow, BadSettings) {
  type(1001, "6");
  press(1009);
  type(1043, "a,b;0,0,0");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1009);
  EXPECT_EQ(state.current_group.Sh_Number, 6);
  kit::WDialogPutInteger(1011, 6);
  type(1043, "a,b,c 0,0,0");
  kit::test::queue_answer(kit::test::Answer::OK);
  press(1002);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[1].find("No appropriate separator"), std::string::npos) << b[1];
  // A group in another setting is listed in it.
  type(1043, "b,c,a;0,0,0");
  press(1002);
  EXPECT_NE(shown().find(" Full information on Magnetic Space Group: "), std::string::npos);
}

TEST_F(FerrinWindow, ExitAndCloseEndTheLoop) {
  EXPECT_TRUE(press(9999));
  EXPECT_FALSE(press(1055));
  EXPECT_FALSE(dispatch(kit::CloseRequest, {}));
}

TEST(FerrinStart, MissingDataBaseEndsWithItsMessage) {
  kit::WInitialise();
  kit::test::reset();
  brtl::env::set_override("ONDREL", "/nonexistent/suite");
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(open_window());
  ASSERT_FALSE(kit::test::transcript().empty());
  bool seen = false;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Box) seen = e.text.find("Error opening the data base") != std::string::npos;
  EXPECT_TRUE(seen);
  EXPECT_FALSE(kit::WindowHandleOpen(0));
  brtl::env::clear_override("ONDREL");
}

}  // namespace

namespace {

// Every label, button and check box of the main window and of the group
// selection is whole at the kit's default font.
TEST_F(FerrinWindow, EveryTextOfTheDialogsIsWhole) {
  const std::vector<int> dialogs = kit::test::registered_dialogs();
  EXPECT_EQ(dialogs, (std::vector<int>{102, 103}));
  for (int dialog : dialogs) {
    SCOPED_TRACE(dialog);
    EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(dialog)), "");
  }
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
}

// The value fields of the main window show the values of every group of
// the data base whole (a crystal system of "Orthorhombic" once showed as
// "thorhombic"); each field's widest cut value is told, with its group.
TEST_F(FerrinWindow, TheValuesOfEveryGroupShowWhole) {
  std::map<std::string, std::pair<int, std::string>> cut;  // the widest cut text of each field
  for (int number = 1; number <= 1651; ++number) {
    type(1001, std::to_string(number));
    ASSERT_TRUE(press(1009));
    ASSERT_EQ(state.current_group.Sh_Number, number);
    for (const kit::test::TextOverflow& o : kit::test::dialog_text_overflows(102)) {
      auto& [needed, line] = cut[o.where];
      if (o.needed > needed) needed = o.needed, line = "group " + std::to_string(number) + ": " + kit::test::describe({o});
    }
  }
  std::string told;
  for (const auto& [where, widest] : cut) told += widest.second;
  EXPECT_EQ(told, "");
}

}  // namespace

namespace {

// The window and the group selection as they stand on a screen of 1024 x
// 768 (offscreen; on a display also with QT_FONT_DPI=120, and on 800 x
// 600): on the screen, every field within reach (the window opened at
// +25+156, "Go!", "Full Info OG", "Orbit of an Atom" and "Exit" off the
// screen, nothing scrolling), every text whole.
TEST_F(FerrinWindow, TheWindowAndItsDialogAreWholeOnTheScreen) {
  kit::WindowClose();
  kit::test::use_small_screen();
  ASSERT_TRUE(open_window());
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  kit::test::check_dialogs_when_shown();
  kit::test::queue_dialog(103, {{1034, "1"}}, 1);
  EXPECT_TRUE(press(1004));
  const kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(shown.dialogs, std::vector<int>{103});
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  kit::test::set_screen_size(0, 0);
}

}  // namespace
