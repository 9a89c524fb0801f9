// The OpenGL drawing field of dialogs (selection and its failures) and the
// message peek and timed wait.  The drawing itself needs a display with
// OpenGL and is tested by the structure viewer under Xvfb.
#include "kit_fixture.h"

namespace {

using kit_fixture::Kit;

TEST_F(Kit, OpenGLFieldIsSelectedOnlyWhereThereIsOne) {
  kit::DialogResource d;
  d.id = 950;
  d.fields = {{.id = 1, .kind = kit::FieldKind::OpenGL, .x = 0, .y = 0, .width = 120, .height = 80},
              {.id = 2, .kind = kit::FieldKind::Label, .text = "x"}};
  kit::WDialogRegister(d);
  EXPECT_FALSE(kit::WglSelect(950, 1, [] {}));  // not loaded
  kit::WDialogLoad(950);
  EXPECT_FALSE(kit::WglSelect(950, 2, [] {}));  // not an OpenGL field
  EXPECT_FALSE(kit::WglSelect(950, 3, [] {}));  // no such field
  EXPECT_TRUE(kit::WglSelect(950, 1, [] {}));
  kit::WDialogUnload(950);
  // the field is gone with its dialog: nothing is drawn or saved
  EXPECT_EQ(kit::WglWidth(), 0);
  EXPECT_FALSE(kit::WglSavePicture("x.png", kit::GlPng));
  int w = -1, h = -1;
  EXPECT_TRUE(kit::WglReadPicture(w, h).empty());
  EXPECT_EQ(w, 0);
}

}  // namespace

namespace {

using kit_fixture::Kit;

TEST_F(Kit, PeekAndTimedWaitNeverBlockWithoutMessages) {
  int itype = -1;
  kit::WIN_MESSAGE m;
  kit::WMessagePeek(itype, m);
  EXPECT_EQ(itype, kit::NoMessage);
  kit::WMessageWait(50, itype, m);
  EXPECT_EQ(itype, kit::NoMessage);
  kit::WIN_MESSAGE sent;
  sent.value1 = 40007;
  kit::test::post_message(kit::MenuSelect, sent);
  kit::WMessageWait(50, itype, m);
  EXPECT_EQ(itype, kit::MenuSelect);
  EXPECT_EQ(m.value1, 40007);
  kit::test::post_message(kit::PushButton, sent);
  kit::WMessagePeek(itype, m);
  EXPECT_EQ(itype, kit::PushButton);
  // a plain timed wait takes no message
  kit::test::post_message(kit::MenuSelect, sent);
  kit::WTimedWait(2000);
  kit::WMessagePeek(itype, m);
  EXPECT_EQ(itype, kit::MenuSelect);
  EXPECT_EQ(m.value1, 40007);
}

}  // namespace
