// Every text of Vireo-2006's toolbars, status bar and dialogs fits its
// place at the kit's default font (the kit's text-fit check, offscreen).
#include <QApplication>
#include <QLabel>
#include <QStatusBar>

#include "data_io/xspace_all.h"
#include "detector2d/window2d.h"
#include "graphics/graph_modes.h"
#include "model3d/model3d.h"
#include "preferences/preferences.h"
#include "kit_menu.h"
#include "kit_textfit.h"
#include "shell/resources.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
using kit::test::describe;

class LegibilityTest : public vireo_test::VireoTest {};

TEST_F(LegibilityTest, ToolbarsShowNoCutText) {
  register_resources();
  kit::WindowOpen({.width = 800, .height = 500, .title = "toolbars"});
  for (int bar : {toolbar_none, toolbar_single, toolbar_multi}) {
    kit::WMenuToolbar(bar, 1);
    kit::WMenuToolbar(toolbar_move, 2);
    EXPECT_EQ(describe(kit::test::toolbar_text_overflows(kit::WindowCurrent())), "") << bar;
  }
  register_2d_resources();
  kit::WMenuToolbar(30107, 1);  // the 2-D detector window's
  EXPECT_EQ(describe(kit::test::toolbar_text_overflows(kit::WindowCurrent())), "");
  kit::WindowClose();
}

TEST_F(LegibilityTest, EveryDialogShowsItsTextsWhole) {
  register_resources();
  register_2d_resources();
  register_model3d_resources();
  int checked = 0;
  for (int id = 100; id < 200; ++id) {
    try {
      const std::string cut = describe(kit::test::dialog_text_overflows(id));
      ++checked;
      EXPECT_EQ(cut, "") << "dialog " << id;
    } catch (const kit::test::Failure&) {
      // no dialog of that number
    }
  }
  EXPECT_GE(checked, 43);  // every dialog of the program
}

}  // namespace

namespace {

// The root window's status bar at the default window size, with the
// longest texts the program writes into each part.
TEST_F(LegibilityTest, StatusBarPartsShowTheirLongestTextsWhole) {
  const Preferences& p = prefs();
  register_resources();
  kit::WindowOpen({.width = p.Win_Width, .height = p.Win_Height, .title = "status"});
  kit::WMenu(root_menu);
  kit::WMenuToolbar(toolbar_single, 1);
  kit::WMenuToolbar(toolbar_move, 2);
  kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
  const std::vector<std::vector<std::string>> texts = {
      {"From now, you only need add/delete peaks into the range defined previously",
       "Select the range for fitting procedure on two Background points",
       "Warning, Y final value can't be upper that Y ref selected.",
       "Select now the upper limit on background points"},
      {"Pointed Pattern    12", " N=  6001"},
      {" X=    123.4567", " Rotation :   -40.00"},
      {" Y=    123456.1", " Elevation :    22.00", " Pattern: 120"},
      {"graph3dsurf", "graph2dcontour_log"}};
  const std::size_t longest = 4;
  // The bar's height with empty parts: no text makes it taller.
  for (int part = 1; part <= 5; ++part) kit::WindowOutStatusBar(part, " ");
  kit::test::status_text_overflows(kit::WindowCurrent());
  int empty_height = -1;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle() == QStringLiteral("status")) empty_height = t->findChild<QStatusBar*>()->height();
  for (std::size_t k = 0; k < longest; ++k) {
    for (std::size_t part = 0; part < texts.size(); ++part)
      kit::WindowOutStatusBar(static_cast<int>(part + 1), texts[part][std::min(k, texts[part].size() - 1)]);
    EXPECT_EQ(describe(kit::test::status_text_overflows(kit::WindowCurrent())), "") << k;
    // Parts 2 to 5 show their texts whole on their one line (a part cuts a
    // longer text and gives it whole in its tooltip); the prompts of part 1
    // may be cut so.
    QStatusBar* bar = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->windowTitle() == QStringLiteral("status")) bar = t->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), empty_height) << k;
    const auto parts = bar->findChildren<QLabel*>();
    ASSERT_EQ(parts.size(), 5);
    for (int part = 1; part < 5; ++part) {
      const QString full = QString::fromStdString(texts[static_cast<std::size_t>(part)][std::min(k, texts[static_cast<std::size_t>(part)].size() - 1)]);
      const QString shown = parts[part]->text();
      EXPECT_TRUE(shown == full || shown == full.simplified())
          << k << ": part " << part + 1 << " shows \"" << shown.toStdString() << "\"";
    }
  }
  kit::WindowClose();
}

}  // namespace

namespace {

// The wavelength grid of "Convert Xspace" as shown: every column, the two
// wavelengths included, lies within the grid beside its row numbers.
TEST_F(LegibilityTest, TheWavelengthGridShowsEveryColumn) {
  register_resources();
  for (int id : {dialog_convert_xspace, dialog_convert_xspace_tof}) {
    kit::WDialogLoad(id);
    kit::WDialogShow(-1, -1, 0, kit::Modeless);
    EXPECT_EQ(describe(kit::test::dialog_text_overflows(id)), "") << "dialog " << id;
    kit::WDialogUnload(id);
  }
}

}  // namespace
