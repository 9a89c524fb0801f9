// WDialogWaitMessage: every message in order, queued answers applied when
// none is waiting, their typing reported as field changes.
#include "kit_fixture.h"

namespace {

using kit_fixture::Kit;

TEST_F(Kit, WaitMessageGivesFieldChangesTimerAndButtonsInOrder) {
  kit::DialogResource d{77, "Wait", 0, 0, {}};
  kit::Field box;
  box.id = 10;
  box.kind = kit::FieldKind::CheckBox;
  box.text = "Keep";
  kit::Field ok;
  ok.id = 1;
  ok.kind = kit::FieldKind::PushButton;
  ok.text = "OK";
  d.fields = {box, ok};
  kit::WDialogRegister(d);
  kit::WDialogLoad(77);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WMessageEnable(kit::TimerExpired, true);
  kit::test::queue_dialog(77, {{10, "1"}}, 0);
  kit::test::queue_dialog(77, {}, 1);
  kit::WMessageTimer(100, 1);
  ASSERT_TRUE(kit::test::tick_timer());
  int itype = 0;
  kit::WIN_MESSAGE m;
  kit::WDialogWaitMessage(77, itype, m);  // what was waiting comes first
  EXPECT_EQ(itype, kit::TimerExpired);
  kit::WDialogWaitMessage(77, itype, m);
  EXPECT_EQ(itype, kit::FieldChanged);
  EXPECT_EQ(m.win, 77);
  EXPECT_EQ(m.value1, 10);
  kit::WDialogWaitMessage(77, itype, m);
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.value1, 1);
  int v = 0;
  kit::WDialogGetCheckBox(10, v);
  EXPECT_EQ(v, 1);
  // No answer left: a test failure, and a close request ends the loop.
  EXPECT_THROW(kit::WDialogWaitMessage(77, itype, m), kit::test::Failure);
}

}  // namespace
