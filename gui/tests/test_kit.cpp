#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "kit.h"
#include "kit_fixture.h"
#include "kit_test.h"
#include "kit_sanitizer.h"

using kit::test::Answer;
using Kind = kit::test::Entry::Kind;

using kit_fixture::Kit;
using KitFailure = kit::test::Failure;

TEST_F(Kit, RunsInTestModeOffscreen) { EXPECT_TRUE(kit::WTestMode()); }

// Every button set with each of its answers: the exit-button query gives the
// position of the answer in the set.
TEST_F(Kit, MessageBoxAnswersAndExitButton) {
  struct Case {
    int buttons;
    Answer answer;
    int exit_button;
  };
  const Case cases[] = {
      {kit::OKOnly, Answer::OK, 1},          {kit::OKCancel, Answer::OK, 1},
      {kit::OKCancel, Answer::Cancel, 2},    {kit::RetryCancel, Answer::Retry, 1},
      {kit::RetryCancel, Answer::Cancel, 2}, {kit::YesNo, Answer::Yes, 1},
      {kit::YesNo, Answer::No, 2},           {kit::YesNoCancel, Answer::Yes, 1},
      {kit::YesNoCancel, Answer::No, 2},     {kit::YesNoCancel, Answer::Cancel, 3},
      {kit::AbortRetryIgnore, Answer::Abort, 1}, {kit::AbortRetryIgnore, Answer::Retry, 2},
      {kit::AbortRetryIgnore, Answer::Ignore, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    kit::test::clear_transcript();
    kit::test::queue_answer(c.answer);
    kit::WMessageBox(c.buttons, kit::QuestionIcon, 1, "Go on?", "Question");
    EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), c.exit_button);
    ASSERT_EQ(kit::test::transcript().size(), 1u);
    const auto& e = kit::test::transcript()[0];
    EXPECT_EQ(e.kind, Kind::Box);
    EXPECT_EQ(e.buttons, c.buttons);
    EXPECT_EQ(e.answer, c.exit_button);
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(Kit, MessageBoxRecordsIconsAndDropsTrailingBlanks) {
  for (int icon : {kit::StopIcon, kit::QuestionIcon, kit::ExclamationIcon, kit::InformationIcon}) {
    kit::test::queue_answer(Answer::OK);
    kit::WMessageBox(kit::OKOnly, icon, 1, "  two\rlines   ", "Title   ");
  }
  const auto& t = kit::test::transcript();
  ASSERT_EQ(t.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t[i].icon, i + 1);
    EXPECT_EQ(t[i].title, "Title");
    EXPECT_EQ(t[i].text, "  two\rlines");  // leading blanks stay
  }
  EXPECT_EQ(kit::test::transcript_lines()[0],
            "box buttons=0 icon=1 default=1 answer=1 title=\"Title\" text=\"  two\\rlines\"");
}

// A command whose storage cannot be had ends with an error box; one that
// runs through, or fails otherwise, shows nothing here.
TEST_F(Kit, GuardedCommandReportsAnAllocationFailureInABox) {
  int runs = 0;
  EXPECT_TRUE(kit::WGuardAllocation("draw the box", [&] { ++runs; }));
  EXPECT_TRUE(kit::test::transcript().empty());
  for (int kind = 0; kind < 2; ++kind) {
    kit::test::clear_transcript();
    kit::test::queue_answer(Answer::OK);
    EXPECT_FALSE(kit::WGuardAllocation("draw the box", [&] {
      ++runs;
      if (kind == 0) throw std::bad_alloc();
      std::vector<double> v;
      v.reserve(v.max_size() + 1);  // length_error
    }));
    EXPECT_EQ(kit::test::transcript_lines(),
              (std::vector<std::string>{
                  "box buttons=0 icon=1 default=1 answer=1 title=\"Error Message\" "
                  "text=\"Not enough memory to draw the box.\""}));
  }
  EXPECT_EQ(runs, 3);
  EXPECT_THROW(kit::WGuardAllocation("x", [] { throw std::runtime_error("other"); }), std::runtime_error);
}

TEST_F(Kit, BoxWithoutQueuedAnswerFailsNamingTitleAndText) {
  try {
    kit::WMessageBox(kit::YesNo, kit::StopIcon, 1, "Delete all?", "Careful");
    FAIL() << "no failure reported";
  } catch (const KitFailure& f) {
    std::string what = f.what();
    EXPECT_NE(what.find("Careful"), std::string::npos) << what;
    EXPECT_NE(what.find("Delete all?"), std::string::npos) << what;
  }
  // The box is in the transcript even so.
  ASSERT_EQ(kit::test::transcript().size(), 1u);
  EXPECT_EQ(kit::test::transcript()[0].title, "Careful");
}

TEST_F(Kit, AnswerThatTheBoxDoesNotOfferFails) {
  kit::test::queue_answer(Answer::Yes);
  EXPECT_THROW(kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, "Done", "Info"), KitFailure);
  kit::test::queue_answer(Answer::OK);
  EXPECT_THROW(kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1, "Go on?", "Q"), KitFailure);
}

TEST(KitDeathTest, DefaultHookAbortsLoudly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        kit::test::reset();
        kit::WMessageBox(kit::OKOnly, kit::ExclamationIcon, 1, "Disk full", "Warning Message");
      },
      "message box without a queued answer: title=\"Warning Message\" text=\"Disk full\"");
}

TEST_F(Kit, ChildWindowHandlesAndTranscript) {
  int a = -1, b = -1, c = -1;
  kit::WindowOpenChild(a, {.height = 200, .title = "First"});
  kit::WindowOpenChild(b, {.width = 300, .height = 150, .title = "Second"});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(kit::WindowCurrent(), 2);  // a new window becomes the current one
  EXPECT_TRUE(kit::WindowHandleOpen(a));
  kit::WindowCloseChild(a);
  EXPECT_FALSE(kit::WindowHandleOpen(a));
  kit::WindowCloseChild(a);  // already closed: ignored
  kit::WindowCloseChild(7);  // never opened: ignored
  kit::WindowOpenChild(c, {.title = "Third"});
  EXPECT_EQ(c, 1);  // lowest free handle
  const auto lines = kit::test::transcript_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "open window=2 title=\"Second\" size=300x150");
  EXPECT_EQ(lines[2], "close window=1 title=\"First\" by=program");
  EXPECT_EQ(kit::test::transcript()[0].height, 200);
  // Default size: half the screen.
  EXPECT_EQ(kit::test::transcript()[3].width, kit::WInfoScreen(kit::ScreenWidth) / 2);
  EXPECT_EQ(kit::test::transcript()[3].height, kit::WInfoScreen(kit::ScreenHeight) / 2);
}

TEST_F(Kit, AChildWindowThatCannotBeMadeGivesMinusOne) {
  int a = 5, b = 0;
  kit::test::refuse_child_windows(1);
  kit::WindowOpenChild(a, {.width = 400, .height = 400, .title = "Refused"});
  EXPECT_EQ(a, -1);
  EXPECT_EQ(kit::WindowCurrent(), 0);  // the current window stays
  EXPECT_TRUE(kit::test::transcript_lines().empty());
  kit::WindowOpenChild(b, {.title = "Next"});  // only the one was refused
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(kit::WindowHandleOpen(b));
}

TEST_F(Kit, ChildClosedByFrameIsGoneAndReported) {
  int h = -1;
  kit::WindowOpenChild(h, {.title = "Info"});
  kit::WindowSelect(h);
  kit::test::close_by_frame(h);
  EXPECT_FALSE(kit::WindowHandleOpen(h));
  EXPECT_EQ(kit::WindowCurrent(), 0);
  EXPECT_EQ(kit::test::transcript_lines().back(), "close window=1 title=\"Info\" by=user");
  // The program hears of it through a close request; resize and expose
  // messages of the window's opening come first.
  int itype = 0;
  kit::WIN_MESSAGE m;
  do {
    kit::WMessage(itype, m);
  } while (itype != kit::CloseRequest);
  EXPECT_EQ(m.win, h);
  // Closing it again from the program does nothing.
  std::size_t n = kit::test::transcript().size();
  kit::WindowCloseChild(h);
  EXPECT_EQ(kit::test::transcript().size(), n);
}

// A handle the program may still hold never names another window: after a
// close through the frame it is handed out again only once the program has
// closed it too.
TEST_F(Kit, HandleClosedByFrameIsKeptUntilTheProgramClosesIt) {
  int h = -1, other = -1, next = -1;
  kit::WindowOpenChild(h, {.title = "Info"});
  kit::test::close_by_frame(h);
  kit::WindowOpenChild(other, {.title = "Other"});
  EXPECT_NE(other, h);
  EXPECT_FALSE(kit::WindowHandleOpen(h));
  kit::WindowCloseChild(h);
  EXPECT_TRUE(kit::WindowHandleOpen(other));
  kit::WindowOpenChild(next, {.title = "Next"});
  EXPECT_EQ(next, h);
}

TEST_F(Kit, MainWindowClosedByFrameStaysUntilTheProgramCloses) {
  kit::WindowOpen({.width = 400, .height = 300, .title = "Main   "});
  EXPECT_EQ(kit::test::transcript_lines()[0], "open window=0 title=\"Main\" size=400x300");
  kit::test::close_by_frame(0);
  EXPECT_TRUE(kit::WindowHandleOpen(0));
  int itype = 0;
  kit::WIN_MESSAGE m;
  do {
    kit::WMessage(itype, m);
  } while (itype != kit::CloseRequest);
  EXPECT_EQ(m.win, 0);
  kit::WindowClose();
  EXPECT_FALSE(kit::WindowHandleOpen(0));
}

TEST_F(Kit, MessagesComeInOrderAndSwitchedOffTypesAreDropped) {
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = 40005;
  kit::test::post_message(kit::MenuSelect, m);
  m.value1 = 1;
  m.x = 10;
  m.y = 20;
  kit::test::post_message(kit::MouseMove, m);  // off at start: dropped
  kit::test::post_message(kit::MouseButUp, m);
  kit::test::post_message(kit::MouseButDown, m);  // on at start
  kit::WMessageEnable(kit::MouseButDown, false);
  m.x = 99;
  kit::test::post_message(kit::MouseButDown, m);  // switched off: dropped
  m.value1 = 3;
  kit::test::post_message(kit::PushButton, m);

  int itype = 0;
  kit::WIN_MESSAGE got;
  kit::WMessage(itype, got);
  EXPECT_EQ(itype, kit::MenuSelect);
  EXPECT_EQ(got.value1, 40005);
  kit::WMessage(itype, got);
  EXPECT_EQ(itype, kit::MouseButDown);
  EXPECT_EQ(got.x, 10);
  EXPECT_EQ(got.y, 20);
  kit::WMessage(itype, got);
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(got.value1, 3);
  // Nothing left: in test mode the message call must not block.
  EXPECT_THROW(kit::WMessage(itype, got), KitFailure);
}

// Which message types pass the filter at start, and that each can be
// switched either way: presses until switched off, the rest once switched on.
TEST_F(Kit, PressesPassAtStartAndTheSwitchableTypesOnlyWhenSwitchedOn) {
  struct Case {
    int type;
    bool at_start;
  };
  const Case cases[] = {{kit::MouseButDown, true},  {kit::MouseButUp, false},    {kit::MouseMove, false},
                        {kit::FieldChanged, false}, {kit::TimerExpired, false}, {kit::MenuSelect, true}};
  auto passes = [](int type) {
    kit::WIN_MESSAGE m;
    m.value1 = 7;
    kit::test::post_message(type, m);
    int itype = 0;
    kit::WMessagePeek(itype, m);
    return itype == type;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(passes(c.type), c.at_start);
    if (c.type == kit::MenuSelect) continue;  // not switchable
    kit::WMessageEnable(c.type, !c.at_start);
    EXPECT_EQ(passes(c.type), !c.at_start);
    kit::WMessageEnable(c.type, c.at_start);
    EXPECT_EQ(passes(c.type), c.at_start);
  }
  // A reset restores the start: presses on again.
  kit::WMessageEnable(kit::MouseButDown, false);
  kit::test::reset();
  EXPECT_TRUE(passes(kit::MouseButDown));
}

// The user's later actions reach the program one at a time, when it asks
// for a message, through the filter as switched at that moment.
TEST_F(Kit, UserActionsPassTheFilterWhenTheProgramTakesThem) {
  kit::WIN_MESSAGE m;
  m.value1 = 1;
  kit::test::user_action(kit::MouseButDown, m);
  kit::test::user_action(kit::MouseMove, m);  // switched on below, before it is taken
  kit::test::user_action(kit::MouseButUp, m);  // still off when taken: dropped
  m.value1 = 40001;
  kit::test::user_action(kit::MenuSelect, m);
  m.value1 = 40002;
  kit::test::post_message(kit::MenuSelect, m);  // queued now: comes first
  int itype = 0;
  kit::WIN_MESSAGE got;
  kit::WMessage(itype, got);
  EXPECT_EQ(itype, kit::MenuSelect);
  EXPECT_EQ(got.value1, 40002);
  kit::WMessage(itype, got);
  EXPECT_EQ(itype, kit::MouseButDown);
  kit::WMessageEnable(kit::MouseMove, true);
  kit::WMessagePeek(itype, got);
  EXPECT_EQ(itype, kit::MouseMove);
  kit::WMessage(itype, got);
  EXPECT_EQ(itype, kit::MenuSelect);
  EXPECT_EQ(got.value1, 40001);
  kit::WMessagePeek(itype, got);
  EXPECT_EQ(itype, kit::NoMessage);
}

TEST_F(Kit, OpeningAWindowReportsTheSizeOfItsDrawingArea) {
  int h = -1;
  kit::WindowOpenChild(h, {.width = 320, .height = 240, .title = "Plot"});
  int itype = 0;
  kit::WIN_MESSAGE m;
  kit::WMessage(itype, m);
  EXPECT_EQ(itype, kit::Resize);
  EXPECT_EQ(m.win, h);
  EXPECT_GT(m.width, 0);
  EXPECT_LE(m.width, 320);
  kit::WMessage(itype, m);
  EXPECT_EQ(itype, kit::Expose);
}

TEST_F(Kit, EditorKeepsExactTextAndShowsLines) {
  int h = -1;
  kit::WindowOpenChild(h, {.title = "Editor"});
  EXPECT_EQ(kit::WInfoEditor(kit::EditTextLength), 0);
  kit::WEditPutTextPart("lost", 1);  // no editor yet: nothing happens
  EXPECT_TRUE(kit::test::transcript_lines().back().starts_with("open"));

  kit::WEditFile("   ", kit::EditViewOnly | kit::EditNoWrap, kit::FontFixed);
  EXPECT_EQ(kit::WInfoEditor(kit::EditTextLength), 0);
  kit::WEditPutTextPart("first\r\n", 1);
  kit::WEditPutTextPart("third\r\n", kit::WInfoEditor(kit::EditTextLength) + 1);
  kit::WEditPutTextPart("second\r\n", 8);  // inserted in the middle
  kit::WEditPutTextPart("end", 1000);      // past the end: appended
  EXPECT_EQ(kit::test::editor_text(h), "first\r\nsecond\r\nthird\r\nend");
  EXPECT_EQ(kit::WInfoEditor(kit::EditTextLength), 25);
  EXPECT_EQ(kit::test::editor_display_text(h), "first\nsecond\nthird\nend");
  EXPECT_TRUE(kit::test::editor_read_only(h));
  EXPECT_FALSE(kit::test::editor_wraps(h));
  EXPECT_FALSE(kit::test::editor_has_input_line(h));
  EXPECT_EQ(kit::test::editor_font(h), kit::FontFixed);
  EXPECT_EQ(kit::test::transcript_lines().back(), "edit window=1 title=\"Editor\" text=\"end\"");
}

// Lines a program writes go to the view together when events are next
// handled: every line is shown, in order, whatever comes between (a line
// end split across writes, an insertion in the middle), and a key the user
// types into the view before the lines are shown loses none of them.
TEST_F(Kit, EditorShowsEveryLineOfABurstAndKeepsThemUnderTheUsersTyping) {
  int h = -1;
  kit::WindowOpenChild(h, {.title = "Editor"});
  kit::WEditFile("", 0, kit::FontFixed);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    kit::WEditPutTextPart(line, kit::WInfoEditor(kit::EditTextLength) + 1);
    expected += line;
  }
  EXPECT_EQ(kit::test::editor_display_text(h), expected);
  kit::WEditPutTextPart("cut\r", kit::WInfoEditor(kit::EditTextLength) + 1);
  kit::WEditPutTextPart("\nmore\n", kit::WInfoEditor(kit::EditTextLength) + 1);
  kit::WEditPutTextPart("top\n", 1);
  EXPECT_EQ(kit::test::editor_display_text(h), "top\n" + expected + "cut\nmore\n");

  // Lines not shown yet, then a key typed at the start of the view.
  kit::WEditPutTextPart("late 1\nlate 2\n", kit::WInfoEditor(kit::EditTextLength) + 1);
  QPlainTextEdit* view = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* e = qobject_cast<QPlainTextEdit*>(w); e && e->isVisibleTo(e->window())) view = e;
  ASSERT_NE(view, nullptr);
  view->moveCursor(QTextCursor::Start);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(view, &press);
  EXPECT_EQ(kit::test::editor_text(h), "xtop\n" + expected + "cut\nmore\nlate 1\nlate 2\n");
  EXPECT_EQ(kit::test::editor_display_text(h), "xtop\n" + expected + "cut\nmore\nlate 1\nlate 2\n");
}

TEST_F(Kit, EditorLineEndSplitAcrossInserts) {
  int h = -1;
  kit::WindowOpenChild(h, {.title = "Editor"});
  kit::WEditFile("", kit::EditCommandLine, kit::FontProportional);
  kit::WEditPutTextPart("a\r", 1);
  kit::WEditPutTextPart("\nb\rc", 3);
  EXPECT_EQ(kit::test::editor_display_text(h), "a\nb\nc");
  EXPECT_FALSE(kit::test::editor_read_only(h));
  EXPECT_TRUE(kit::test::editor_wraps(h));
  EXPECT_TRUE(kit::test::editor_has_input_line(h));
}

TEST_F(Kit, EditorLoadsANamedFile) {
  {
    std::ofstream f("kit_editor_file.txt", std::ios::binary);
    f << "line 1\r\nline 2\n";
  }
  int h = -1;
  kit::WindowOpenChild(h, {.title = "View"});
  kit::WEditFile("kit_editor_file.txt  ", kit::EditViewOnly, kit::FontFixed);
  EXPECT_EQ(kit::test::editor_text(h), "line 1\r\nline 2\n");
  EXPECT_EQ(kit::WInfoEditor(kit::EditTextLength), 15);
  // The same file saved by an editor that writes a byte-order mark: its
  // text without the mark (which would be saved back before line 1).
  {
    std::ofstream f("kit_editor_file.txt", std::ios::binary);
    f << "\xEF\xBB\xBFline 1\r\nline 2\n";
  }
  kit::WEditFile("kit_editor_file.txt", kit::EditViewOnly, kit::FontFixed);
  EXPECT_EQ(kit::test::editor_text(h), "line 1\r\nline 2\n");
  std::remove("kit_editor_file.txt");
}

TEST_F(Kit, EditorCallsFollowTheCurrentWindow) {
  int a = -1, b = -1;
  kit::WindowOpenChild(a, {.title = "A"});
  kit::WEditFile("", 0, 0);
  kit::WindowOpenChild(b, {.title = "B"});
  kit::WEditFile("", 0, 0);
  kit::WindowSelect(a);
  kit::WEditPutTextPart("to a", 1);
  kit::WindowSelect(0);  // main window, not open: editor calls do nothing
  kit::WEditPutTextPart("nowhere", 1);
  EXPECT_EQ(kit::WInfoEditor(kit::EditTextLength), 0);
  EXPECT_EQ(kit::test::editor_text(a), "to a");
  EXPECT_EQ(kit::test::editor_text(b), "");
}

TEST_F(Kit, ScreenQueryAndItsTestOverride) {
  EXPECT_GT(kit::WInfoScreen(kit::ScreenHeight), 0);
  EXPECT_GT(kit::WInfoScreen(kit::ScreenWidth), 0);
  EXPECT_EQ(kit::WInfoScreen(3), 0);
  kit::test::set_screen_size(1024, 601);
  EXPECT_EQ(kit::WInfoScreen(kit::ScreenWidth), 1024);
  EXPECT_EQ(kit::WInfoScreen(kit::ScreenHeight), 601);
}

// The address sanitizer's runtime, when it is linked in.
extern "C" int __asan_address_is_poisoned(void const volatile* p) __attribute__((weak));
#if BRTL_KIT_ASAN
extern "C" const char* __lsan_default_suppressions();
#endif

TEST(KitSanitizer, LeakSuppressionFollowsTheAddressSanitizer) {
  // The kit's suppression of the font library's caches is compiled in
  // exactly when the sanitizer's runtime is there, whichever compiler built
  // it (the detection was GCC's macro alone, so Clang builds reported the
  // caches as leaks).
  const bool runtime = __asan_address_is_poisoned != nullptr;
  EXPECT_EQ(runtime, BRTL_KIT_ASAN == 1);
#if BRTL_KIT_ASAN
  EXPECT_NE(std::string(__lsan_default_suppressions()).find("leak:libfontconfig.so"), std::string::npos);
#endif
}

TEST_F(Kit, WindowTitleReplacesTheTitleOfTheCurrentWindow) {
  kit::WindowOpen({.width = 300, .height = 200, .title = "First"});
  int child = 0;
  kit::WindowOpenChild(child, {.title = "Child"});
  kit::WindowSelect(0);
  kit::WindowTitle("Program: job title   ");
  EXPECT_EQ(kit::WindowGetTitle(0), "Program: job title");
  EXPECT_EQ(kit::WindowGetTitle(child), "Child");
  kit::WindowSelect(child);
  kit::WindowTitle("Other");
  EXPECT_EQ(kit::WindowGetTitle(child), "Other");
  EXPECT_EQ(kit::WindowGetTitle(0), "Program: job title");
  EXPECT_EQ(kit::WindowGetTitle(99), "");
}

namespace {

// A child window the program leaves to the kit's placing never lies over
// the main window: right of it, else below it, else in the screen's far
// corner.
TEST_F(Kit, ChildWindowsAtTheDefaultPlaceLeaveTheMainWindowFree) {
  kit::test::set_screen_size(1600, 1000);
  kit::WindowOpen({.x = 0, .y = 0, .width = 800, .height = 500, .title = "Main"});
  auto geometry = [](const char* title) {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->windowTitle() == QString::fromUtf8(title)) return t->frameGeometry();
    return QRect();
  };
  const QRect main = geometry("Main");
  ASSERT_FALSE(main.isNull());
  struct Case {
    int width, height;
    const char* title;
  } cases[] = {{700, 500, "Right"}, {900, 400, "Below"}, {1000, 700, "Corner"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    int h = -1;
    kit::WindowOpenChild(h, {.width = c.width, .height = c.height, .title = c.title});
    const QRect r = geometry(c.title);
    ASSERT_FALSE(r.isNull());
    EXPECT_FALSE(r.contains(main.center()));
    EXPECT_GE(r.left(), 0);
    EXPECT_GE(r.top(), 0);
    if (std::string(c.title) == "Right") EXPECT_GT(r.left(), main.right());
    if (std::string(c.title) == "Below") EXPECT_GT(r.top(), main.bottom());
    kit::WindowCloseChild(h);
  }
  // A place the program gives is kept.
  int h = -1;
  kit::WindowOpenChild(h, {.x = 10, .y = 20, .width = 300, .height = 200, .title = "Placed"});
  EXPECT_EQ(geometry("Placed").topLeft(), QPoint(10, 20));
  kit::WindowCloseChild(h);
}

}  // namespace
