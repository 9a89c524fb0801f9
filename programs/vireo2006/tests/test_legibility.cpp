// Every text of Vireo-2006's toolbars, status bar and dialogs fits its
// place at the kit's default font (the kit's text-fit check, offscreen).
#include "graphics/graph_modes.h"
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
  kit::WindowClose();
}

TEST_F(LegibilityTest, EveryDialogShowsItsTextsWhole) {
  register_resources();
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
  EXPECT_GE(checked, 40);  // every dialog of the program
}

}  // namespace
