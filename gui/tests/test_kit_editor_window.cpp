// The editor windows: their File menu and tool bar, Save, Save As and
// Ctrl+S, the question when a window with changes not saved is closed, and
// the place of child windows on a small screen.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brtl_test_run.h"
#include "brtl_units.h"
#include "kit_fixture.h"
#include "kit_textfit.h"

namespace {

using kit_fixture::Kit;
using kit_fixture::qt_window;
namespace fs = std::filesystem;

// Each test in a folder of its own.
class EditorWindow : public Kit {
 protected:
  void SetUp() override {
    Kit::SetUp();
    was_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("kit_editor_window_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    brtl::units::clear_write_fault();
  }
  void TearDown() override {
    Kit::TearDown();
    brtl::units::clear_write_fault();
    fs::current_path(was_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static void write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A child window holding the editor on `file` with `flags`.
  static int open_editor(const std::string& file, int flags) {
    kit::WindowOpen({.title = "Main"});
    int h = -1;
    kit::WindowOpenChild(h, {.title = "Editor"});
    kit::WindowSelect(h);
    kit::WEditFile(file, flags, kit::FontFixed);
    kit::WindowSelect(0);
    return h;
  }
  // The program's turn: the user's queued actions are carried out, and the
  // messages they bring are taken.
  static std::vector<std::pair<int, kit::WIN_MESSAGE>> run_user_actions() {
    std::vector<std::pair<int, kit::WIN_MESSAGE>> got;
    for (int i = 0; i < 50; ++i) {
      int itype = 0;
      kit::WIN_MESSAGE m;
      kit::WMessagePeek(itype, m);
      if (itype != kit::NoMessage && itype != kit::Expose && itype != kit::Resize) got.emplace_back(itype, m);
    }
    return got;
  }
  static bool file_beside(const std::string& stem) {
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename().string().rfind(stem + "-", 0) == 0) return true;
    return false;
  }
  fs::path was_, dir_;
};

// What the user sees of a writable editor window: a File menu of Save,
// Save As and Close, and a tool bar; a read-only one has no Save; the
// message windows without a menu have neither.
TEST_F(EditorWindow, TheFileMenuAndToolBarAsTheFlagsSay) {
  write("a.txt", "one\n");
  const struct {
    int flags;
    bool menu, save;
  } rows[] = {{0, true, true}, {1, true, true}, {kit::EditViewOnly, true, false}, {6, true, false},
              {kit::EditViewOnly | kit::EditNoMenu | kit::EditNoWrap, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.flags);
    const int h = open_editor("a.txt", r.flags);
    QMainWindow* w = qt_window("Editor");
    ASSERT_NE(w, nullptr);
    QStringList items;
    if (w->menuWidget() && w->menuWidget()->isVisible())
      for (QAction* top : w->menuBar()->actions()) {
        items << top->text();
        if (top->menu())
          for (QAction* a : top->menu()->actions())
            if (!a->isSeparator()) items << a->text() + (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString());
      }
    const QString want = !r.menu ? "" : r.save ? "&File|&Save Ctrl+S|Save &As...|&Close" : "&File|Save &As...|&Close";
    EXPECT_EQ(items.join("|").toStdString(), want.toStdString());
    EXPECT_EQ(kit::test::toolbar_shown(h, 1) != 0, r.menu);
    EXPECT_EQ(kit::test::toolbar_button(h, 1, kit::EditSaveCommand).found, r.save);
    EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(h)), "");
    kit::test::reset();
  }
}

// Save from the menu, from the tool bar's button and by Ctrl+S writes the
// text with the user's line into the file, beside it first (nothing is
// left there); the program gets none of these commands.
TEST_F(EditorWindow, SaveAndCtrlSWriteTheTextIntoItsFile) {
  for (const std::string how : {"menu", "Ctrl+S"}) {
    SCOPED_TRACE(how);
    write("nacl.qbf", "TITLE NaCl\r\nCELL 5.64 5.64 5.64 90 90 90\r\n");
    const int h = open_editor("nacl.qbf", 0);
    kit::test::type_into_editor(h, "D_MIN 1.0\n");
    if (how == "menu") {
      kit::test::user_action(kit::MenuSelect, {.win = h, .value1 = kit::EditSaveCommand});
    } else {
      kit::test::press_keys(h, "Ctrl+S");
    }
    EXPECT_TRUE(run_user_actions().empty());
    // The file's CR LF line ends are kept for the line typed.
    EXPECT_EQ(read("nacl.qbf"), "TITLE NaCl\r\nCELL 5.64 5.64 5.64 90 90 90\r\nD_MIN 1.0\r\n");
    EXPECT_FALSE(file_beside("nacl_qbf"));
    EXPECT_FALSE(file_beside("nacl.qbf"));
    // Saved: closing asks nothing.
    kit::test::close_by_frame(h);
    EXPECT_TRUE(kit::test::box_texts().empty());
    kit::test::reset();
  }
}

// Closing an editor window with the changes not saved asks; Yes saves,
// No leaves the file as it was, Cancel keeps the window and its text.
TEST_F(EditorWindow, ClosingWithChangesNotSavedAsks) {
  const struct {
    kit::test::Answer answer;
    std::string file;
    bool open;
  } rows[] = {{kit::test::Answer::Yes, "a\nb\n", false},
              {kit::test::Answer::No, "a\n", false},
              {kit::test::Answer::Cancel, "a\n", true}};
  for (const auto& r : rows) {
    write("t.txt", "a\n");
    const int h = open_editor("t.txt", 0);
    kit::test::type_into_editor(h, "b\n");
    run_user_actions();
    kit::test::queue_answer(r.answer);
    kit::test::close_by_frame(h);
    run_user_actions();
    EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{"Save the changes to t.txt?"});
    EXPECT_EQ(read("t.txt"), r.file);
    EXPECT_EQ(kit::WindowHandleOpen(h), r.open);
    if (r.open) {
      EXPECT_EQ(kit::test::editor_text(h), "a\nb\n");
    }
    kit::test::reset();
  }
}

// The Close of the File menu is the close through the frame: the same
// question, and the program gets the window's close request.
TEST_F(EditorWindow, TheMenusCloseAsksAndTellsTheProgram) {
  write("t.txt", "a\n");
  const int h = open_editor("t.txt", 0);
  kit::test::type_into_editor(h, "b\n");
  kit::test::queue_answer(kit::test::Answer::No);
  kit::test::user_action(kit::MenuSelect, {.win = h, .value1 = kit::EditCloseCommand});
  const auto got = run_user_actions();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, kit::CloseRequest);
  EXPECT_EQ(got[0].second.win, h);
  EXPECT_EQ(kit::test::box_texts().size(), 1u);
  EXPECT_FALSE(kit::WindowHandleOpen(h));
}

// The program closes the window (or its main window, ending the run): the
// text typed is saved when the user says Yes; no Cancel is offered.
TEST_F(EditorWindow, AWindowTheProgramClosesAsksYesOrNo) {
  for (const bool main_window : {false, true}) {
    SCOPED_TRACE(main_window);
    write("t.txt", "a\n");
    const int h = open_editor("t.txt", 0);
    kit::test::type_into_editor(h, "b\n");
    run_user_actions();
    kit::test::queue_answer(kit::test::Answer::Yes);
    if (main_window) kit::WindowClose();
    else kit::WindowCloseChild(h);
    ASSERT_EQ(kit::test::transcript().front().kind, kit::test::Entry::Kind::WindowOpened);
    bool asked = false;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) asked = e.buttons == kit::YesNo;
    EXPECT_TRUE(asked);
    EXPECT_EQ(read("t.txt"), "a\nb\n");
    kit::test::reset();
  }
}

// A read-only editor saves nothing by Ctrl+S and asks nothing at close;
// Save As writes a copy where the user chooses.
TEST_F(EditorWindow, AReadOnlyEditorHasSaveAsAlone) {
  write("r.out", "result\n");
  const int h = open_editor("r.out", kit::EditViewOnly);
  kit::test::type_into_editor(h, "typed\n");
  kit::test::press_keys(h, "Ctrl+S");
  run_user_actions();
  EXPECT_EQ(kit::test::editor_text(h), "result\n");
  EXPECT_FALSE(kit::test::choose_command(kit::EditSaveCommand, h));
  kit::test::queue_file((fs::current_path() / "copy.out").string());
  EXPECT_TRUE(kit::test::choose_command(kit::EditSaveAsCommand, h));
  run_user_actions();
  EXPECT_EQ(read("copy.out"), "result\n");
  kit::test::close_by_frame(h);
  EXPECT_TRUE(kit::test::box_texts().empty());
  EXPECT_FALSE(kit::WindowHandleOpen(h));
}

// A save that cannot be written (a full disk: a file-size limit fails the
// writes as one does) says why, leaves the old file whole with nothing
// beside it, is the run's fault, and at a close keeps the window with its
// text.
TEST_F(EditorWindow, AFailedSaveSaysWhyAndKeepsTheWindow) {
  write("t.txt", "a\n");
  const int h = open_editor("t.txt", 0);
  kit::test::type_into_editor(h, std::string(200, 'b') + "\n");
  run_user_actions();
  kit::test::queue_answer(kit::test::Answer::Yes);  // save the changes?
  kit::test::queue_answer(kit::test::Answer::OK);   // cannot be saved
  ASSERT_TRUE(brtl_test::under_file_size_limit(100, [&] { kit::test::close_by_frame(h); }));
  const std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "The file t.txt cannot be saved: File too large");
  EXPECT_EQ(read("t.txt"), "a\n");
  EXPECT_FALSE(file_beside("t.txt"));
  EXPECT_FALSE(file_beside("t_txt"));
  EXPECT_TRUE(kit::WindowHandleOpen(h));
  EXPECT_EQ(kit::test::editor_text(h), "a\n" + std::string(200, 'b') + "\n");
  // The run ends with status 1, its last line with the reason (it named
  // the file alone).
  EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file t.txt: File too large\n");
}

// An unnamed text asks for a name at its first save.
TEST_F(EditorWindow, AnUnnamedTextAsksForAName) {
  const int h = open_editor(" ", 0);
  kit::test::type_into_editor(h, "new\n");
  kit::test::queue_file((fs::current_path() / "new.txt").string());
  kit::test::press_keys(h, "Ctrl+S");
  run_user_actions();
  EXPECT_EQ(read("new.txt"), "new\n");
}

// A file whose text the editor cannot show (a NUL byte) opens empty: Save
// and Ctrl+S ask for a file and leave it byte for byte (they wrote the
// empty view over it); an empty file is saved into as any other.
TEST_F(EditorWindow, AFileThatShowedNoTextIsNeverSavedOver) {
  const std::string binary("CELL 5.64\0\x01\x02 end\n", 16);
  write("frame.bin", binary);
  const int h = open_editor("frame.bin", 0);
  kit::test::type_into_editor(h, "typed\n");
  kit::test::queue_file((fs::current_path() / "other.txt").string());
  kit::test::press_keys(h, "Ctrl+S");
  run_user_actions();
  EXPECT_EQ(read("frame.bin"), binary);
  EXPECT_EQ(read("other.txt"), "typed\n");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  kit::test::reset();
  write("empty.txt", "");
  const int e = open_editor("empty.txt", 0);
  kit::test::type_into_editor(e, "first\n");
  kit::test::press_keys(e, "Ctrl+S");
  run_user_actions();
  EXPECT_EQ(read("empty.txt"), "first\n");
}

// Child windows at the kit's place (the Info Window, the editors, a
// results viewer: half the screen each way) lie whole on a 1024 x 768
// screen, frame included, beside a main window at its default size.
TEST_F(EditorWindow, ChildWindowsOpenWholeOnTheScreen) {
  kit::test::set_screen_size(1024, 768);
  for (const bool placed_main : {false, true}) {
    SCOPED_TRACE(placed_main);
    if (placed_main) kit::WindowOpen({.x = 0, .y = 0, .width = 1000, .height = 700, .title = "Main"});
    else kit::WindowOpen({.title = "Main"});
    for (const int height : {0, 384, 600}) {
      SCOPED_TRACE(height);
      int h = -1;
      kit::WindowOpenChild(h, {.height = height, .title = "Child"});
      QMainWindow* w = qt_window("Child");
      ASSERT_NE(w, nullptr);
      const QRect f = w->frameGeometry();
      EXPECT_GE(f.left(), 0);
      EXPECT_GE(f.top(), 0);
      EXPECT_LE(f.right() + 1, 1024);
      EXPECT_LE(f.bottom() + 1, 768);
      EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(h)), "");
      kit::WindowCloseChild(h);
    }
    kit::WindowClose();
  }
}

}  // namespace

// An editor given to a child window after it was opened (Gavotte's "View of
// calculations", a front end's text editor) grows the window by its menu,
// tool bar and text: placed low on a small screen, the grown window is
// moved up so that its bottom stays on the screen.
TEST_F(Kit, AWindowThatTheEditorMakesTallerStaysOnTheScreen) {
  kit::test::set_screen_size(910, 512);
  {
    std::ofstream("listing.txt") << "line 1\nline 2\n";
  }
  kit::WindowOpen({.title = "Main"});
  int h = -1;
  kit::WindowOpenChild(h, {.x = 10, .y = 440, .width = 400, .height = 60, .title = "View of calculations"});
  kit::WindowSelect(h);
  kit::WEditFile("listing.txt", 6, 0);
  kit::WindowSelect(0);
  QMainWindow* w = kit_fixture::qt_window("View of calculations");
  ASSERT_NE(w, nullptr);
  EXPECT_GT(w->frameGeometry().height(), 72) << "the editor did not make the window taller";
  EXPECT_LE(w->frameGeometry().bottom() + 1, 512) << w->frameGeometry().y() << " " << w->frameGeometry().height();
  kit::WindowCloseChild(h);
  kit::WindowClose();
  kit::test::set_screen_size(0, 0);
}
