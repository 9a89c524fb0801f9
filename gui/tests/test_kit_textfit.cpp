// The text-fit check: texts wider than their fields, fields over texts,
// toolbar buttons and status parts, found offscreen at the default font.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QStatusBar>

#include "kit_fixture.h"
#include "kit_internal.h"
#include "kit_textfit.h"

using kit::FieldKind;
using kit_fixture::Kit;

namespace {

std::vector<std::string> places(const std::vector<kit::test::TextOverflow>& v) {
  std::vector<std::string> r;
  for (const auto& o : v) r.push_back(o.where + (o.overlap.empty() ? "" : " under " + o.overlap));
  return r;
}

int text_width(const char* t) { return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8(t)); }

// Placed fields: each text too wide for its field, one that fits, a field
// laid over a label and a hidden one (not seen, so not cut).
TEST_F(Kit, TheTextCheckFindsEveryCutOrCoveredTextOfADialog) {
  using F = kit::Field;
  const int h = 24;
  kit::WDialogRegister({150,
                        "Texts",
                        400,
                        300,
                        {F{.id = 1, .kind = FieldKind::Label, .text = "Wavelength of the radiation", .x = 10, .y = 10, .width = 40, .height = h},
                         F{.id = 2, .kind = FieldKind::Label, .text = "Ok", .x = 10, .y = 40, .width = 200, .height = h},
                         F{.id = 3, .kind = FieldKind::CheckBox, .text = "Anomalous scattering", .x = 10, .y = 70, .width = 50, .height = h},
                         F{.id = 4, .kind = FieldKind::Radio, .text = "Neutrons of a reactor", .x = 10, .y = 100, .width = 50, .height = h},
                         F{.id = 5, .kind = FieldKind::PushButton, .text = "&Calculate the pattern", .x = 10, .y = 130, .width = 40, .height = 30},
                         F{.id = 6, .kind = FieldKind::Label, .text = "Cell a", .x = 10, .y = 170, .width = 200, .height = h},
                         F{.id = 7, .kind = FieldKind::Real, .x = 30, .y = 170, .width = 100, .height = h},
                         F{.id = 8, .kind = FieldKind::Label, .text = "A label hidden by the program", .x = 10, .y = 200, .width = 20, .height = h},
                         F{.id = 9, .kind = FieldKind::Label, .text = "Low", .x = 10, .y = 230, .width = 200, .height = 3},
                         F{.id = 11, .kind = FieldKind::PushButton, .text = "OK", .x = 300, .y = 260, .width = 80, .height = 30}}});
  kit::WDialogLoad(150);
  kit::WDialogFieldState(8, kit::FieldHidden);
  const auto found = kit::test::dialog_text_overflows(150);
  EXPECT_EQ(places(found), (std::vector<std::string>{"dialog 150 field 1", "dialog 150 field 3", "dialog 150 field 4",
                                                     "dialog 150 field 5", "dialog 150 field 9",
                                                     "dialog 150 field 6 under dialog 150 field 7"}))
      << kit::test::describe(found);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].text, "Wavelength of the radiation");
  EXPECT_EQ(found[0].needed, text_width("Wavelength of the radiation"));
  EXPECT_LE(found[0].room, 40);
  EXPECT_EQ(found[3].text, "Calculate the pattern");  // the mnemonic mark is not drawn
  EXPECT_TRUE(found[4].height);
  const std::string told = kit::test::describe(found);
  EXPECT_NE(told.find("dialog 150 field 1 \"Wavelength of the radiation\" needs "), std::string::npos) << told;
  EXPECT_NE(told.find("is covered by dialog 150 field 7"), std::string::npos) << told;
  // The check changes nothing the program sees.
  EXPECT_EQ(kit::WDialogSelected(), 150);
  EXPECT_FALSE(kit::WDialogShown(150));
}

TEST_F(Kit, TheTextCheckLoadsADialogForItAndUnloadsItAfter) {
  using F = kit::Field;
  kit::WDialogRegister({151, "Fits", 0, 0,
                        {F{.id = 1, .kind = FieldKind::String, .text = "Title of the job"},
                         F{.id = 4, .kind = FieldKind::Integer, .text = "Number of cycles of refinement"},
                         F{.id = 2, .kind = FieldKind::CheckBox, .text = "Neutrons"},
                         F{.id = 3, .kind = FieldKind::PushButton, .text = "OK"}}});
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(151)), "");
  EXPECT_FALSE(kit::WDialogLoaded(151));
  EXPECT_THROW(kit::test::dialog_text_overflows(99999), kit::test::Failure);
}

// A tab page's fields are checked with the dialog that holds them.
TEST_F(Kit, TheTextCheckLooksIntoTabPages) {
  using F = kit::Field;
  kit::WDialogRegister({153, "Page", 0, 0,
                        {F{.id = 1, .kind = FieldKind::Label, .text = "Scale factor of phase one", .x = 5, .y = 5, .width = 30, .height = 24}}});
  kit::WDialogRegister({152, "Tabs", 300, 200,
                        {F{.id = 1, .kind = FieldKind::Tabs, .x = 0, .y = 0, .width = 300, .height = 200, .tabs = {153},
                           .tab_titles = {"Phase"}}}});
  EXPECT_EQ(places(kit::test::dialog_text_overflows(152)), std::vector<std::string>{"dialog 153 field 1"});
  // The list a program's test loops over: the page is checked with its holder.
  kit::WDialogRegister({156, "Alone", 0, 0, {F{.id = 1, .kind = FieldKind::Label, .text = "x"}}});
  // (Tables stay registered from test to test: look at these three only.)
  std::vector<int> ids = kit::test::registered_dialogs();
  std::erase_if(ids, [](int id) { return id != 152 && id != 153 && id != 156; });
  EXPECT_EQ(ids, (std::vector<int>{152, 156}));
}

TEST_F(Kit, TheTextCheckReadsToolbarButtonsAndStatusParts) {
  kit::WindowOpen({.width = 300, .height = 200, .title = "Texts"});
  kit::WToolbarRegister({30190, {kit::ToolbarButton{.id = 40001, .label = "Open"}}, 24});
  kit::WMenuToolbar(30190, 1);
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  kit::WindowStatusBarParts({2000, -1});
  QStatusBar* bar = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* b = t->findChild<QStatusBar*>()) bar = b;
  ASSERT_NE(bar, nullptr);
  auto parts = bar->findChildren<QLabel*>();
  ASSERT_EQ(parts.size(), 2);
  kit::WindowOutStatusBar(1, "Short");
  kit::WindowOutStatusBar(2, "Fits");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  const int height = bar->height(), width1 = parts[0]->width(), x2 = parts[1]->x();
  // A long text (or a word wider than the part) is cut with an ellipsis
  // inside its part and kept whole in the tooltip: the bar keeps its height
  // and the next part its place.
  for (const char* t : {"A status text far too long for a fifth of the window's width",
                        "Incommensurately-modulated-structures-and-more"}) {
    SCOPED_TRACE(t);
    kit::WindowOutStatusBar(1, t);
    EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
    EXPECT_EQ(kit::WindowStatusBarText(1), t);
    EXPECT_TRUE(parts[0]->text().endsWith(QChar(0x2026))) << parts[0]->text().toStdString();
    EXPECT_EQ(parts[0]->toolTip().toStdString(), t);
    EXPECT_EQ(bar->height(), height);
    EXPECT_EQ(parts[0]->width(), width1);
    EXPECT_EQ(parts[1]->x(), x2);
  }
  kit::WindowOutStatusBar(1, "Short");
  EXPECT_EQ(parts[0]->text().toStdString(), "Short");
  EXPECT_TRUE(parts[0]->toolTip().isEmpty());
}

}  // namespace

namespace {

// A placed text with room for two lines breaks at its words and shows
// whole; with room for one it is cut, and so is a word longer than the
// field.
TEST_F(Kit, APlacedTextOfTwoLinesHeightBreaksAtItsWords) {
  using F = kit::Field;
  const int line = QFontMetrics(QApplication::font()).height();
  const char* text = "Space Group Symbol or number";
  const int w = text_width(text) * 2 / 3;
  kit::WDialogRegister({157, "Wrap", 400, 200,
                        {F{.id = 1, .kind = FieldKind::Label, .text = text, .x = 5, .y = 5, .width = w, .height = 2 * line + 4},
                         F{.id = 2, .kind = FieldKind::Label, .text = text, .x = 5, .y = 60, .width = w, .height = line + 2},
                         F{.id = 3, .kind = FieldKind::Label, .text = "Crystallographically", .x = 5, .y = 90,
                           .width = text_width("Crystallographically") / 2, .height = 3 * line}}});
  EXPECT_EQ(places(kit::test::dialog_text_overflows(157)),
            (std::vector<std::string>{"dialog 157 field 2", "dialog 157 field 3"}));
  kit::WDialogLoad(157);
  kit::WDialogSelect(157);
  std::string shown;
  kit::WDialogGetString(1, shown);
  EXPECT_EQ(shown, text);  // the text itself is unchanged
}

// A value put into an entry field is read as the user sees it: one wider
// than the field is cut ("Orthorhombic" showing "thorhombic"), one that
// fits and an empty field are not.
TEST_F(Kit, TheTextCheckReadsTheValuesOfEntryFields) {
  using F = kit::Field;
  const int h = 24;
  kit::WDialogRegister({158, "Values", 300, 200,
                        {F{.id = 1, .kind = FieldKind::String, .x = 5, .y = 5, .width = 60, .height = h},
                         F{.id = 2, .kind = FieldKind::String, .x = 5, .y = 35, .width = 200, .height = h},
                         F{.id = 3, .kind = FieldKind::Real, .x = 5, .y = 65, .width = 30, .height = h},
                         F{.id = 4, .kind = FieldKind::String, .x = 5, .y = 95, .width = 30, .height = h}}});
  kit::WDialogLoad(158);
  kit::WDialogPutString(1, "Orthorhombic");
  kit::WDialogPutString(2, "Orthorhombic");
  kit::WDialogPutReal(3, 123456.789f, "(f12.4)");
  const auto found = kit::test::dialog_text_overflows(158);
  EXPECT_EQ(places(found), (std::vector<std::string>{"dialog 158 field 1", "dialog 158 field 3"})) << kit::test::describe(found);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].text, "Orthorhombic");
  EXPECT_EQ(found[0].needed, text_width("Orthorhombic"));
  EXPECT_LT(found[0].room, 60);
  kit::WDialogUnload(158);
}

// A form row laid out by the kit over placed fields covers them: the
// check names both.
TEST_F(Kit, TheTextCheckFindsAFormRowOverAPlacedLabel) {
  using F = kit::Field;
  kit::WDialogRegister({154, "Mixed", 300, 200,
                        {F{.id = 1, .kind = FieldKind::Label, .text = "Placed", .x = 0, .y = 0, .width = 290, .height = 30},
                         F{.id = 2, .kind = FieldKind::Integer, .text = "Cycles"}}});
  const auto found = kit::test::dialog_text_overflows(154);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].overlap.empty() ? found[0].where : found[0].where + " under " + found[0].overlap,
            "dialog 154 field 1 under dialog 154 caption of 2")
      << kit::test::describe(found);
}

}  // namespace

namespace {

// Buttons without pictures show their labels whole when the window is as
// wide as the toolbar needs; a narrower window cuts none of them: those it
// cannot show whole go behind the toolbar's extension arrow.
TEST_F(Kit, ToolbarLabelsFitAWindowAsWideAsTheToolbarNeeds) {
  std::vector<kit::ToolbarButton> buttons;
  for (int i = 0; i < 12; ++i)
    buttons.push_back({.id = 40200 + i, .label = "Program number " + std::to_string(i)});
  kit::WToolbarRegister({30191, buttons, 32});
  const int need = kit::WToolbarWidth(30191);
  EXPECT_GT(need, 12 * text_width("Program number 1"));
  EXPECT_EQ(kit::WToolbarWidth(99999), 0);
  kit::WindowOpen({.width = need / 2, .height = 100, .title = "Narrow"});
  kit::WMenuToolbar(30191, 1);
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  kit::WindowClose();
  kit::WindowOpen({.width = need, .height = 100, .title = "Wide"});
  kit::WMenuToolbar(30191, 1);
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
}

}  // namespace

// A grid's column title wider than its column is cut in the header.
TEST_F(Kit, TheTextCheckReadsTheColumnTitlesOfAGrid) {
  using F = kit::Field;
  const QFontMetrics fm(QApplication::font());
  const std::string title = "2Theta-Position";
  const int needs = fm.horizontalAdvance(QString::fromStdString(title));
  F grid{.id = 7, .kind = FieldKind::Grid, .text = ""};
  grid.columns = {{FieldKind::Real, title, needs / 2}, {FieldKind::Real, "X", 80}};
  grid.rows = 3;
  grid.min_width = 400;
  kit::WDialogRegister({155, "Peaks", 0, 0, {grid, F{.id = 1, .kind = FieldKind::PushButton, .text = "OK"}}});
  const auto cut = kit::test::dialog_text_overflows(155);
  ASSERT_EQ(cut.size(), 1u) << kit::test::describe(cut);
  EXPECT_EQ(cut[0].where, "dialog 155 field 7 column 1");
  EXPECT_EQ(cut[0].text, title);
  EXPECT_EQ(cut[0].room, needs / 2);
}

namespace {

// Pages laid out by the kit in a tab field of a form: each is read as the
// user sees it on choosing its tab, whether the dialog has been shown or
// not (pages not on top are laid out only when brought up; read before,
// every field of theirs looked squeezed into nothing).
TEST_F(Kit, TheTextCheckLaysOutEveryTabPageOfAForm) {
  using F = kit::Field;
  kit::WDialogRegister({171, "General", 0, 0, {F{.id = 1, .kind = FieldKind::String, .text = "Label"}, F{.id = 2, .kind = FieldKind::Real, .text = "x"}}});
  kit::WDialogRegister({172, "Display", 0, 0, {F{.id = 3, .kind = FieldKind::CheckBox, .text = "Show atom"}, F{.id = 4, .kind = FieldKind::Label, .text = "Red"}, F{.id = 5, .kind = FieldKind::Trackbar}}});
  kit::WDialogRegister({170, "Atoms", 0, 0, {F{.id = 6, .kind = FieldKind::List}, F{.id = 7, .kind = FieldKind::PushButton, .text = "Delete"},
     F{.id = 8, .kind = FieldKind::Tabs, .tabs = {171, 172}, .tab_titles = {"General", "Display"}}, F{.id = 2, .kind = FieldKind::PushButton, .text = "Close"}}});
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(170)), "");
  kit::WDialogLoad(170);
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(170)), "");
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(170)), "");
  kit::WDialogUnload(170);
}

}  // namespace

namespace {

// On the X server of the checks run on a display (CTest's
// *_on_display tests) the kit draws in the font the set-up script installs,
// at a display's resolution, and stays in its test mode: a check that
// passes there passes for what a user's screen shows.
TEST_F(Kit, OnADisplayTheTextCheckMeasuresTheInstalledFont) {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  if (!p || std::string(p) != "xcb") GTEST_SKIP() << "runs on an X display (CTest: brtl_gui_kit_text_fit_on_display)";
  ASSERT_TRUE(kit::WTestMode());
  EXPECT_EQ(QApplication::platformName().toStdString(), "xcb");
  EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "DejaVu Sans");
  EXPECT_EQ(QApplication::primaryScreen()->logicalDotsPerInchY(), 96);
  // A text one pixel wider than its label is found on the display too.
  const int w = text_width("+100%");
  kit::WDialogRegister({151, "Display", 200, 100,
                        {kit::Field{.id = 1, .kind = FieldKind::Label, .text = "+100%", .x = 10, .y = 10, .width = w - 1, .height = 20},
                         kit::Field{.id = 2, .kind = FieldKind::Label, .text = "+100%", .x = 10, .y = 40, .width = w, .height = 20}}});
  EXPECT_EQ(places(kit::test::dialog_text_overflows(151)), (std::vector<std::string>{"dialog 151 field 1"}));
}

}  // namespace

namespace {

// The parts of a status bar other than the widest are as wide as their
// texts in the font they are drawn in: at 1024 px and in a larger font
// (as QT_FONT_DPI=120 gives) the captions and short values stay whole
// ("Cell Para...", "Space ...", and the HKL part gone, before), the widest
// part cutting its long text; the check reads the whole texts of those
// parts.
TEST_F(Kit, StatusPartsKeepTheirTextsWholeAtANarrowWidthAndALargerFont) {
  const QFont kept = QApplication::font();
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    QFont f = kept;
    f.setPointSizeF(kept.pointSizeF() * scale);
    QApplication::setFont(f);
    kit::WindowOpen({.width = 1024, .height = 700, .title = "Status"});
    kit::WindowStatusBarParts({900, 5000, 720, 850, 290, 600, -1});
    const std::vector<std::string> texts = {"Cell Parameters:",
                                            "a= 5.6393  b= 5.6393  c= 5.6393  alpha= 90.000  beta= 90.000  gamma= 90.000",
                                            "Space group:", "F m -3 m", "HKL:", "  -1   1   1", ""};
    for (std::size_t i = 0; i < texts.size(); ++i)
      kit::WindowOutStatusBar(static_cast<int>(i + 1), texts[i].empty() ? " " : texts[i]);
    QApplication::processEvents();
    EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
    QStatusBar* bar = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->windowTitle() == "Status")
        if (auto* b = t->findChild<QStatusBar*>()) bar = b;
    ASSERT_NE(bar, nullptr);
    auto labels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    ASSERT_EQ(labels.size(), 7);
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(labels[i]->text().toStdString(), texts[i]) << i;
    for (int i = 0; i + 1 < 7; ++i) EXPECT_LT(labels[i]->geometry().right(), labels[i + 1]->x()) << i;
    EXPECT_LE(labels[6]->geometry().right(), bar->width());
    kit::WindowClose();
  }
  QApplication::setFont(kept);
}

}  // namespace

namespace {

// A main window whose content is a dialog wider and taller than the screen
// (a form of 1070 px on 1024 x 768, or any form in a larger font): the
// window ends at the screen's edges and the form scrolls in it, so that a
// field at the form's right edge ("Browse..." at 965 px) can be reached;
// on a screen with room the window is as large as the form.  The window
// check finds a window wider than its screen.
TEST_F(Kit, AFormWiderThanTheScreenScrollsInItsWindow) {
  using F = kit::Field;
  kit::WDialogRegister({160, "Form", 1070, 900,
                        {F{.id = 1, .kind = FieldKind::Label, .text = "Work Directory:", .x = 10, .y = 10, .width = 140, .height = 24},
                         F{.id = 2, .kind = FieldKind::PushButton, .text = "Browse...", .x = 965, .y = 10, .width = 90, .height = 24},
                         F{.id = 3, .kind = FieldKind::Label, .text = "Last row", .x = 10, .y = 860, .width = 140, .height = 24}}});
  for (const auto& [sw, sh] : {std::pair{1024, 768}, std::pair{1600, 1000}}) {
    SCOPED_TRACE(sw);
    kit::test::set_screen_size(sw, sh);
    kit::WindowOpen({.title = "Form", .dialog = 160});
    EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
    QWidget* button = kit::detail::dialog_field_widget(160, 2);
    ASSERT_NE(button, nullptr);
    QWidget* w = button->window();
    EXPECT_LE(w->frameGeometry().width(), sw);
    EXPECT_LE(w->frameGeometry().height(), sh);
    QScrollArea* area = nullptr;
    for (QWidget* p = button->parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(area, nullptr);
    if (sw == 1024) {
      area->ensureWidgetVisible(button);
      const QRect seen(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
      EXPECT_TRUE(area->viewport()->rect().contains(seen)) << seen.x() << " " << seen.right();
    } else {
      EXPECT_GE(w->width(), 1070);  // room for the whole form: nothing scrolls
      EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    }
    kit::WindowClose();
  }
  // A window opens no wider than the screen; one the user made wider is
  // found.
  kit::test::set_screen_size(1024, 768);
  kit::WindowOpen({.width = 1100, .height = 500, .title = "Wide"});
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  kit::test::resize_by_frame(0, 1100, 500);
  const auto cut = kit::test::window_text_overflows(0);
  ASSERT_EQ(cut.size(), 1u) << kit::test::describe(cut);
  EXPECT_EQ(cut[0].where, "window 0");
  EXPECT_EQ(cut[0].room, 1024);
  kit::WindowClose();
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

// A main window the program places where its frame runs past the screen's
// right and bottom edges (1024 x 748 at +25+156 on 1024 x 768: its last
// buttons and rows off the screen) is moved onto the screen; the window
// check finds a window past an edge.
TEST_F(Kit, APlacedMainWindowIsMovedOntoTheScreen) {
  kit::test::set_screen_size(1024, 768);
  kit::WindowOpen({.x = 25, .y = 156, .width = 1024, .height = 748, .title = "Placed"});
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  QWidget* w = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle() == "Placed") w = t;
  ASSERT_NE(w, nullptr);
  EXPECT_GE(w->frameGeometry().x(), 0);
  EXPECT_LE(w->frameGeometry().right() + 1, 1024);
  EXPECT_LE(w->frameGeometry().bottom() + 1, 768);
  w->move(25, 156);
  const auto cut = kit::test::window_text_overflows(0);
  ASSERT_EQ(cut.size(), 2u) << kit::test::describe(cut);
  EXPECT_EQ(cut[0].where, "window 0");
  EXPECT_EQ(cut[0].needed, 25 + w->frameGeometry().width());
  EXPECT_TRUE(cut[1].height);
  kit::WindowClose();
  kit::test::set_screen_size(0, 0);
}

// A dialog in a window of its own larger than the screen (860 px wide on
// 800 x 600, its last buttons cut and nothing scrolling): it opens no
// larger than the screen, on it, and its fields scroll; the check of the
// dialogs shown finds it whole, and one made to run past the screen's
// edge is found.
TEST_F(Kit, ADialogLargerThanTheScreenScrollsInItsWindow) {
  using F = kit::Field;
  kit::WDialogRegister({161, "Preferences", 860, 640,
                        {F{.id = 3, .kind = FieldKind::Label, .text = "Top left", .x = 10, .y = 10, .width = 140, .height = 24},
                         F{.id = 1, .kind = FieldKind::PushButton, .text = "Load local pref.", .x = 700, .y = 600, .width = 150, .height = 28}}});
  kit::test::set_screen_size(800, 600);
  kit::test::check_dialogs_when_shown();
  kit::test::queue_dialog(161, {}, 1);
  kit::WDialogLoad(161);
  kit::WDialogShow(200, 150, 0, kit::Modal);
  const kit::test::ShownDialogChecks checks = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(checks.dialogs, std::vector<int>{161});
  EXPECT_EQ(kit::test::describe(checks.overflows), "");
  QWidget* button = kit::detail::dialog_field_widget(161, 1);
  ASSERT_NE(button, nullptr);
  QWidget* w = button->window();
  EXPECT_LE(w->frameGeometry().right() + 1, 800);
  EXPECT_LE(w->frameGeometry().bottom() + 1, 600);
  QScrollArea* area = nullptr;
  for (QWidget* p = button->parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QScrollArea*>(p);
  ASSERT_NE(area, nullptr);
  // On a screen with room the window is as large as the dialog.
  kit::test::set_screen_size(1600, 1000);
  kit::test::check_dialogs_when_shown();
  kit::test::queue_dialog(161, {}, 1);
  kit::WDialogSelect(161);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::test::describe(kit::test::take_shown_dialog_checks().overflows), "");
  EXPECT_GE(w->width(), 860);
  EXPECT_GE(w->height(), 640);
  kit::WDialogUnload(161);
  // A long form (its rows scroll in an area of their own) in a dialog wider
  // than the screen: the dialog's window scrolls too, and the form's own
  // area is left as it is (taken for the window's, it was written past its
  // end and the heap broken).
  std::vector<F> rows;
  for (int i = 0; i < 30; ++i) rows.push_back(F{.id = 1000 + i, .kind = FieldKind::String, .text = "Row " + std::to_string(i)});
  rows.push_back(F{.id = 1, .kind = FieldKind::PushButton, .text = "OK"});
  kit::WDialogRegister({162, "Long form", 900, 0, rows});
  kit::test::set_screen_size(800, 600);
  kit::test::check_dialogs_when_shown();
  kit::test::queue_dialog(162, {}, 1);
  kit::WDialogLoad(162);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::test::take_shown_dialog_checks().dialogs, std::vector<int>{162});
  QWidget* row = kit::detail::dialog_field_widget(162, 1000);
  ASSERT_NE(row, nullptr);
  EXPECT_LE(row->window()->frameGeometry().right() + 1, 800);
  kit::WDialogUnload(162);
  kit::test::set_screen_size(0, 0);
}

}  // namespace
