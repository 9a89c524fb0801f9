// Numbers, dates and Qt's number texts keep the conventions of the C locale,
// in which the programs read and write their files, once the kit has
// started for a user whose locale writes decimal commas.
#include "../common/tests/locale_child.h"
#include "kit.h"

TEST(KitLocaleChild, Start) {
  if (!locale_child::in_child()) GTEST_SKIP() << "run by KitLocale";
  locale_child::show([] { kit::WInitialise(); });
}

TEST(KitLocale, NumbersDatesAndQtsNumberTextsKeepTheCConventionsAfterTheStart) {
  locale_child::check("KitLocaleChild.Start");
}
