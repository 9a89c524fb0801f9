#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

#include "draw.h"
#include "kit_fixture.h"
#include "kit_menu.h"

using kit_fixture::Kit;
using kit_fixture::qt_window;

namespace {

constexpr int MainMenu = 30001;
constexpr int Open = 40001, Save = 40002, Recent1 = 40031, Recent2 = 40032, LogScale = 40010, Zoom = 40011;
constexpr int ViewMenu = 40100;

void register_tables() {
  kit::MenuItem recent{.id = 0, .text = "&Recent files", .items = {{.id = Recent1, .text = "1. <Empty>"},
                                                                  {.id = Recent2, .text = "2. <Empty>"}}};
  kit::WMenuRegister({MainMenu,
                      {{.text = "&File",
                        .items = {{.id = Open, .text = "&Open...", .accelerator = "Ctrl+O", .hint = "Open a pattern file"},
                                  {.id = Save, .text = "&Save", .enabled = false},
                                  {.separator = true},
                                  recent}},
                       {.id = ViewMenu,
                        .text = "&View",
                        .items = {{.id = LogScale, .text = "&Log scale", .checkable = true},
                                  {.id = Zoom, .text = "&Zoom"}}}}});
  kit::WToolbarRegister({1, {{.id = Open, .tooltip = "Open a file"}, {.separator = true},
                             {.id = LogScale, .tooltip = "Log scale", .checkable = true}}});
  kit::WToolbarRegister({2, {{.id = Zoom, .label = "Z", .tooltip = "Zoom"}}});
  kit::WToolbarRegister({3, {{.id = Save, .tooltip = "Save"}}});
}

}  // namespace

// One enabled and one checked state per id: the menu item and the toolbar
// button follow each state change together, and the transcript keeps it.
TEST_F(Kit, MenuItemAndToolbarButtonShareTheStatesOfTheirId) {
  register_tables();
  kit::WindowOpen({.title = "Plot"});
  kit::WMenu(MainMenu);
  kit::WMenuToolbar(1, 1);
  QMainWindow* w = qt_window("Plot");
  ASSERT_NE(w, nullptr);

  // The table's initial state: Save greyed.
  EXPECT_EQ(kit::WMenuGetState(Save, kit::ItemEnabled), 0);
  EXPECT_EQ(kit::WMenuGetState(Open, kit::ItemEnabled), 1);

  kit::WMenuSetState(Open, kit::ItemEnabled, 0);
  kit::WMenuSetState(LogScale, kit::ItemChecked, 1);
  QAction* open_item = nullptr;
  for (QAction* a : w->findChildren<QAction*>()) {
    if (a->text() == "&Open...") open_item = a;
    if (a->text() == "&Open..." || a->toolTip() == "Open a file") {
      EXPECT_FALSE(a->isEnabled());
    }
    if (a->text() == "&Log scale" || a->toolTip() == "Log scale") {
      EXPECT_TRUE(a->isChecked());
    }
  }
  ASSERT_NE(open_item, nullptr);
  EXPECT_EQ(open_item->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(open_item->statusTip(), "Open a pattern file");
  EXPECT_EQ(kit::test::menu_state(0, Open, kit::ItemEnabled), 0);
  EXPECT_EQ(kit::test::menu_state(0, LogScale, kit::ItemChecked), 1);

  // A disabled command sends nothing, by the menu or by the user's click.
  EXPECT_FALSE(kit::test::choose_command(Open));
  open_item->trigger();
  kit::WMenuSetState(Open, kit::ItemEnabled, 1);
  kit::WMenuSetState(Open, kit::ItemEnabled, 1);  // no change: not in the transcript again
  EXPECT_TRUE(kit::test::choose_command(Open));
  auto [itype, m] = next_message();
  EXPECT_EQ(itype, kit::MenuSelect);
  EXPECT_EQ(m.value1, Open);
  EXPECT_EQ(m.win, 0);

  // The user's click on a checkable button sends the command; the check mark
  // stays as the program set it until the program changes it.
  for (QAction* a : w->findChildren<QAction*>())
    if (a->toolTip() == "Log scale") a->trigger();
  std::tie(itype, m) = next_message();
  EXPECT_EQ(m.value1, LogScale);
  EXPECT_EQ(kit::WMenuGetState(LogScale, kit::ItemChecked), 1);

  EXPECT_EQ(lines_with("menu "), (std::vector<std::string>{"menu window=0 id=40001 enabled=0",
                                                           "menu window=0 id=40010 checked=1",
                                                           "menu window=0 id=40001 enabled=1"}));
}

// States and texts set by the program belong to the window and outlive the
// menu bar: set before it is shown, kept when it is removed and put back.
TEST_F(Kit, StatesAndTextsOutliveTheMenuBar) {
  register_tables();
  kit::WindowOpen({.title = "Plot"});
  kit::WMenuSetState(Zoom, kit::ItemEnabled, 0);  // before the menu exists
  kit::WMenu(MainMenu);
  kit::WMenuSetString(Recent1, "1. /data/xray.dat   ");
  kit::WMenuSetState(Recent2, kit::ItemEnabled, 0);
  kit::WMenu(0);
  EXPECT_FALSE(kit::test::choose_command(Open));  // no menu, no command
  kit::WMenu(MainMenu);
  QMainWindow* w = qt_window("Plot");
  bool seen = false;
  for (QAction* a : w->menuBar()->findChildren<QAction*>()) {
    if (a->text() == "&Zoom") {
      EXPECT_FALSE(a->isEnabled());
    }
    if (a->text() == "1. /data/xray.dat") seen = true;
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(kit::WMenuGetString(Recent1), "1. /data/xray.dat");
  EXPECT_EQ(kit::WMenuGetString(Recent2), "2. <Empty>");
  EXPECT_EQ(kit::WMenuGetState(Recent2, kit::ItemEnabled), 0);
  // An item that its table did not make checkable shows the mark it is given.
  kit::WMenuSetState(Zoom, kit::ItemChecked, 1);
  for (QAction* a : w->menuBar()->findChildren<QAction*>())
    if (a->text() == "&Zoom") {
      EXPECT_TRUE(a->isChecked());
    }
  // A submenu with an id has a state of its own.
  kit::WMenuSetState(ViewMenu, kit::ItemEnabled, 0);
  for (QAction* a : w->menuBar()->actions())
    if (a->text() == "&View") {
      EXPECT_FALSE(a->isEnabled());
    }
  EXPECT_EQ(lines_with("menutext"), std::vector<std::string>{"menutext window=0 id=40031 text=\"1. /data/xray.dat\""});
}

// Each window keeps its own states: a child with the same ids does not
// touch the main window's.
TEST_F(Kit, EachWindowHasItsOwnStates) {
  register_tables();
  kit::WindowOpen({.title = "Plot"});
  kit::WMenu(MainMenu);
  int child = 0;
  kit::WindowOpenChild(child, {.title = "Child"});
  kit::WMenu(MainMenu);
  kit::WMenuSetState(Open, kit::ItemEnabled, 0);
  EXPECT_EQ(kit::test::menu_state(child, Open, kit::ItemEnabled), 0);
  EXPECT_EQ(kit::test::menu_state(0, Open, kit::ItemEnabled), 1);
  EXPECT_TRUE(kit::test::choose_command(Open, 0));
  EXPECT_FALSE(kit::test::choose_command(Open, child));
  // A reused handle starts afresh.
  kit::WindowCloseChild(child);
  kit::WindowOpenChild(child, {.title = "Child again"});
  EXPECT_EQ(kit::WMenuGetState(Open, kit::ItemEnabled), 1);
}

// The second toolbar row switches between two tables; row 1 stays.
TEST_F(Kit, SecondToolbarRowSwitches) {
  register_tables();
  kit::WindowOpen({.title = "Plot"});
  kit::WMenuToolbar(1, 1);
  kit::WMenuToolbar(2, 2);
  kit::WMenuToolbar(3, 2);
  EXPECT_EQ(kit::test::toolbar_shown(0, 1), 1);
  EXPECT_EQ(kit::test::toolbar_shown(0, 2), 3);
  QMainWindow* w = qt_window("Plot");
  auto bars = w->findChildren<QToolBar*>();
  ASSERT_EQ(bars.size(), 2);
  for (QToolBar* b : bars) {
    EXPECT_EQ(b->iconSize(), QSize(32, 32));
    for (QAction* a : b->actions())  // buttons without an image are as large
      if (QWidget* button = b->widgetForAction(a); button && !a->isSeparator()) {
        EXPECT_GE(button->minimumWidth(), 32);
        EXPECT_GE(button->minimumHeight(), 32);
      }
  }
  // Buttons of a switched-off row are gone; their commands are not offered.
  EXPECT_FALSE(kit::test::choose_command(Zoom));
  EXPECT_TRUE(kit::test::choose_command(Save));
  // Row 1 stays above row 2 when either is replaced.
  kit::WMenuToolbar(2, 1);
  kit::WMenuToolbar(3, 2);
  w->resize(800, 600);
  QApplication::processEvents();
  QToolBar* row1 = nullptr;
  QToolBar* row2 = nullptr;
  for (QToolBar* b : w->findChildren<QToolBar*>())
    (b->actions().front()->toolTip() == "Zoom" ? row1 : row2) = b;
  ASSERT_TRUE(row1 && row2);
  EXPECT_LT(row1->geometry().bottom(), row2->geometry().top());
  kit::WMenuToolbar(0, 2);
  EXPECT_EQ(w->findChildren<QToolBar*>().size(), 1);
  EXPECT_EQ(kit::test::toolbar_shown(0, 2), 0);
  EXPECT_THROW(kit::WMenuToolbar(99, 1), kit::test::Failure);
  EXPECT_THROW(kit::WMenuToolbar(1, 3), kit::test::Failure);
  EXPECT_THROW(kit::WMenu(99), kit::test::Failure);
}

// Status-bar parts: widths in hundredths of a per cent, the rest to the
// last; texts per part in the bar, readable and in the transcript.
TEST_F(Kit, StatusBarPartsAndTexts) {
  kit::test::set_screen_size(1100, 800);  // room for the window and its frame
  kit::WindowOpen({.width = 1000, .height = 600, .title = "Plot"});
  kit::WindowOutStatusBar(1, "before parts");  // a bar of one part is made
  EXPECT_EQ(kit::WindowStatusBarText(1), "before parts");
  kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
  EXPECT_EQ(kit::WindowStatusBarText(1), "before parts");  // kept
  kit::WindowOutStatusBar(5, "2D-Graph   ");
  kit::WindowOutStatusBar(1, " ");
  kit::WindowOutStatusBar(6, "past the last part");  // ignored
  EXPECT_EQ(kit::test::status_text(0, 5), "2D-Graph");
  EXPECT_EQ(kit::test::status_text(0, 1), "");
  EXPECT_EQ(kit::test::status_text(0, 6), "");
  QMainWindow* w = qt_window("Plot");
  auto labels = w->statusBar()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 5);
  // In the order of the parts: 45 % and 15 % of the width, the rest last.
  QApplication::processEvents();
  std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
  EXPECT_LT(labels[0]->x(), labels[1]->x());
  EXPECT_EQ(labels[0]->width(), 450);
  EXPECT_EQ(labels[1]->width(), 150);
  EXPECT_EQ(labels[4]->text(), "2D-Graph");
  EXPECT_EQ(lines_with("status"), (std::vector<std::string>{"status window=0 part=1 text=\"before parts\"",
                                                            "status window=0 part=5 text=\"2D-Graph\"",
                                                            "status window=0 part=1 text=\"\""}));
}

// A bar narrower than its parts' shares and the last part's text: the
// widest part gives up the room first and cuts its text inside its own
// rectangle; the others keep their shares; no part lies over the next.
TEST_F(Kit, NarrowStatusBarTakesTheRoomFromTheWidestPart) {
  kit::WindowOpen({.width = 800, .height = 400, .title = "Plot"});
  kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
  kit::WindowOutStatusBar(1, "Select the range for fitting procedure on two Background points");
  kit::WindowOutStatusBar(2, "N=  6001");
  QMainWindow* w = qt_window("Plot");
  for (int width : {800, 620}) {
    SCOPED_TRACE(width);
    w->resize(width, w->height());
    kit::WindowOutStatusBar(5, "graph2dcontour_log");
    QApplication::processEvents();
    auto labels = w->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 5);
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(labels[i]->geometry().right(), labels[i + 1]->x()) << i;
    EXPECT_LE(labels[4]->geometry().right(), w->statusBar()->width());
    for (int i = 1; i < 4; ++i) EXPECT_EQ(labels[i]->width(), 120) << i;
    EXPECT_LT(labels[0]->width(), 360);
    EXPECT_EQ(labels[4]->text(), "graph2dcontour_log");
    EXPECT_EQ(labels[1]->text(), "N=  6001");
    const QString shown = labels[0]->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(labels[0]->indent() + labels[0]->fontMetrics().horizontalAdvance(shown), labels[0]->contentsRect().width());
  }
}

// A toolbar button can be hidden and given another tooltip while the menu
// item of its id stays shown; both outlive a change of toolbar, and a hidden
// button sends nothing through the toolbar.
TEST_F(Kit, ToolbarButtonsHideAndTakeNewTooltips) {
  register_tables();
  kit::WToolbarRegister({4, {{.id = Zoom, .tooltip = "Zoom", .hidden = true}, {.id = Open, .tooltip = "Open a file"}}});
  kit::WindowOpen({.title = "Plot"});
  kit::WMenu(MainMenu);
  kit::WMenuToolbar(4, 1);
  QMainWindow* w = qt_window("Plot");
  ASSERT_NE(w, nullptr);
  auto button = [&](const QString& tip) -> QAction* {
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (a->toolTip() == tip) return a;
    return nullptr;
  };
  ASSERT_NE(button("Zoom"), nullptr);
  EXPECT_FALSE(button("Zoom")->isVisible());
  EXPECT_FALSE(kit::WToolbarButtonShown(Zoom));
  EXPECT_TRUE(kit::WToolbarButtonShown(Open));

  kit::WToolbarButtonShow(Open, false);
  kit::WToolbarButtonShow(Zoom, true);
  kit::WToolbarSetTooltip(Zoom, "Zoom in   ");
  EXPECT_TRUE(button("Zoom in")->isVisible());
  EXPECT_FALSE(button("Open a file")->isVisible());
  EXPECT_EQ(kit::WToolbarButtonTooltip(Zoom), "Zoom in");
  EXPECT_EQ(kit::WToolbarButtonTooltip(Open), "Open a file");
  // The menu item of a hidden button stays.
  for (QAction* a : w->menuBar()->findChildren<QAction*>())
    if (a->text() == "&Open...") {
      EXPECT_TRUE(a->isVisible());
    }

  // Put back after another toolbar: visibility and tooltip kept.
  kit::WMenuToolbar(1, 1);
  kit::WMenuToolbar(4, 1);
  EXPECT_FALSE(button("Open a file")->isVisible());
  EXPECT_TRUE(button("Zoom in")->isVisible());
  EXPECT_EQ(lines_with("menu "), (std::vector<std::string>{"menu window=0 id=40001 shown=0",
                                                           "menu window=0 id=40011 shown=1"}));
}

// A hidden button of a table that keeps its slots leaves an empty place as
// wide as itself: the buttons after it stay where they are with it shown.
// Without that, they close up.
TEST_F(Kit, HiddenButtonsKeepTheirSlotsOnlyWhereTheTableSaysSo) {
  register_tables();
  kit::WindowOpen({.width = 900, .title = "Plot"});
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    const int table = keep ? 6 : 5;
    kit::WToolbarRegister({table,
                           {{.id = Open, .label = "Open"}, {.id = Zoom, .label = "Zoom"}, {.id = Save, .label = "Save"}},
                           32,
                           keep});
    kit::WMenuToolbar(table, 1);
    kit::WToolbarButtonShow(Zoom, true);
    const int slot = kit::test::toolbar_button(0, 1, Save).left;
    ASSERT_GT(slot, kit::test::toolbar_button(0, 1, Zoom).left);
    kit::WToolbarButtonShow(Zoom, false);
    EXPECT_EQ(kit::test::toolbar_button(0, 1, Zoom).left, -1);
    if (keep) EXPECT_EQ(kit::test::toolbar_button(0, 1, Save).left, slot);
    else EXPECT_LT(kit::test::toolbar_button(0, 1, Save).left, slot);
    kit::WToolbarButtonShow(Zoom, true);
    EXPECT_EQ(kit::test::toolbar_button(0, 1, Save).left, slot);
  }
}

// Toolbar pictures: a drawn one (through the drawing routines, white left
// see-through, the program's drawing state untouched), a standard one the
// kit draws itself (print) or takes from the platform (open), an image
// file that does not read falling back to the drawn picture, and a button
// without any picture showing its label.  Each keeps its command's text as
// tooltip.
TEST_F(Kit, ToolbarButtonsShowDrawnAndStandardPictures) {
  auto red_square = [] {
    draw::set_colour(draw::rgb(255, 0, 0));
    draw::set_fill(4);
    draw::rectangle(0.25f, 0.25f, 0.75f, 0.75f);
  };
  kit::WToolbarRegister({7,
                         {{.id = Open, .tooltip = "Open a file", .standard = kit::StandardIcon::Open},
                          {.id = Save, .icon = "no/such/image.png", .label = "Sv", .tooltip = "Save", .draw = red_square},
                          {.id = LogScale, .tooltip = "Print the plot", .standard = kit::StandardIcon::Print},
                          {.id = Zoom, .label = "Z", .tooltip = "Zoom"}},
                         24});
  kit::WindowOpen({.title = "Pictures"});
  const int win = kit::WindowCurrent();
  // The program's drawing state before the toolbar is shown.
  const int mine = draw::bitmap_create(50, 50);
  draw::select_bitmap(mine);
  draw::set_units(0, 0, 10, 10);
  draw::set_colour(draw::rgb(0, 0, 255));
  const draw::State before = draw::state();
  kit::WMenuToolbar(7, 1);
  EXPECT_EQ(draw::selected(), (draw::Target{draw::TargetKind::Bitmap, mine}));
  EXPECT_TRUE(draw::state() == before);

  struct Case {
    int id;
    const char* tooltip;
    bool picture;
  } cases[] = {{Open, "Open a file", true}, {Save, "Save", true}, {LogScale, "Print the plot", true}, {Zoom, "Zoom", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tooltip);
    const auto b = kit::test::toolbar_button(win, 1, c.id);
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.tooltip, c.tooltip);
    EXPECT_EQ(b.picture.width > 0, c.picture);
    EXPECT_EQ(b.text.empty(), c.picture) << b.text;
  }
  EXPECT_EQ(kit::test::toolbar_button(win, 1, Zoom).text, "Z");
  // The drawn square: red in the middle, the toolbar's colour at the corner.
  const auto save = kit::test::toolbar_button(win, 1, Save);
  ASSERT_EQ(save.picture.width, 24);
  ASSERT_EQ(save.picture.height, 24);
  EXPECT_EQ(save.picture.at(12, 12), draw::rgb(255, 0, 0));
  EXPECT_EQ(save.picture.at(1, 1), save.background);
  EXPECT_NE(save.background, draw::rgb(255, 255, 255));
  // The printer has ink of its own.
  const auto print = kit::test::toolbar_button(win, 1, LogScale);
  int ink = 0;
  for (draw::Rgb c : print.picture.pixels) ink += c != print.background;
  EXPECT_GT(ink, 100);
  EXPECT_FALSE(kit::test::toolbar_button(win, 1, 12345).found);
}

// A menu item shows a check box only while its command is checked: the
// tables of some programs mark every item checkable, and a plain action
// (Open, Exit) must not show an empty box.  The toolbar button of a
// checkable entry still stays down while checked.
TEST_F(Kit, MenuItemsShowACheckBoxOnlyWhileChecked) {
  kit::WMenuRegister({30002,
                      {{.text = "&File",
                        .items = {{.id = Open, .text = "&Open", .checkable = true},
                                  {.id = Save, .text = "&Save", .checkable = true},
                                  {.id = LogScale, .text = "&Log scale", .checkable = true, .checked = true},
                                  {.id = Zoom, .text = "&Zoom"}}}}});
  kit::WToolbarRegister({4, {{.id = Save, .tooltip = "Save", .checkable = true}}});
  kit::WindowOpen({.title = "Boxes"});
  kit::WMenu(30002);
  kit::WMenuToolbar(4, 1);
  QMainWindow* w = qt_window("Boxes");
  ASSERT_NE(w, nullptr);
  auto boxed = [w] {
    std::vector<std::string> r;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->property("kit_menu_item").toBool() && a->isCheckable())
        r.push_back(a->text().toStdString() + (a->isChecked() ? "=1" : "=0"));
    std::sort(r.begin(), r.end());
    return r;
  };
  auto button_down = [w] {
    for (QAction* a : w->findChildren<QAction*>())
      if (a->toolTip() == "Save") return a->isCheckable() && a->isChecked();
    return false;
  };
  EXPECT_EQ(boxed(), std::vector<std::string>{"&Log scale=1"});
  kit::WMenuSetState(Save, kit::ItemChecked, 1);
  EXPECT_EQ(boxed(), (std::vector<std::string>{"&Log scale=1", "&Save=1"}));
  EXPECT_TRUE(button_down());
  kit::WMenuSetState(Save, kit::ItemChecked, 0);
  kit::WMenuSetState(LogScale, kit::ItemChecked, 0);
  EXPECT_TRUE(boxed().empty());
  EXPECT_FALSE(button_down());
  // A menu put in again keeps to the states.
  kit::WMenuSetState(Zoom, kit::ItemChecked, 1);
  kit::WMenu(30002);
  EXPECT_EQ(boxed(), std::vector<std::string>{"&Zoom=1"});
}

// A program driven from outside by a queue file: "command ID" lines come as
// the user's menu choices, in order, after what the program has queued.
TEST_F(Kit, QueueFileCommandsComeAsMenuChoices) {
  {
    std::FILE* q = std::fopen("queue.txt", "wb");
    ASSERT_NE(q, nullptr);
    std::fputs("command 40001\ncommand 40010\ncommand 40020 3\n", q);
    std::fclose(q);
  }
  setenv("BRTL_KIT_QUEUE", "queue.txt", 1);
  kit::test::use_environment_queue();
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  int itype = 0;
  kit::WIN_MESSAGE msg{};
  for (auto [want, window] : {std::pair{40001, 0}, {40010, 0}, {40020, 3}}) {
    kit::WMessage(itype, msg);
    EXPECT_EQ(itype, kit::MenuSelect);
    EXPECT_EQ(msg.value1, want);
    EXPECT_EQ(msg.win, window);  // a window named on the line: that window's toolbar
  }
  EXPECT_THROW(kit::WMessage(itype, msg), kit::test::Failure);
}
