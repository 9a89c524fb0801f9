// The drawing's own start of a Qt application (text drawn or measured by a
// program without a kit window) keeps the conventions of the C locale for
// numbers, dates and Qt's number texts, for a user whose locale writes
// decimal commas.
#include "draw_qt.h"
#include "locale_child.h"

TEST(DrawLocaleChild, Start) {
  if (!locale_child::in_child()) GTEST_SKIP() << "run by DrawLocale";
  locale_child::show([] { draw::qt::ensure_app(); });
}

TEST(DrawLocale, NumbersDatesAndQtsNumberTextsKeepTheCConventionsAfterTheStart) {
  locale_child::check("DrawLocaleChild.Start");
}
