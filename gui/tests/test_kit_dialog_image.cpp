// A bitmap's picture shown in a label of a dialog.
#include "kit_draw.h"
#include "kit_fixture.h"

namespace {

using kit_fixture::Kit;

TEST_F(Kit, BitmapPictureInALabel) {
  kit::DialogResource d;
  d.id = 951;
  d.fields = {{.id = 1, .kind = kit::FieldKind::Label, .text = "sketch"},
              {.id = 2, .kind = kit::FieldKind::String, .text = "name"}};
  kit::WDialogRegister(d);
  kit::WDialogLoad(951);
  int bmp = 0;
  kit::WBitmapCreate(bmp, 300, 100);
  kit::IGrSelect(kit::GrBitmap, bmp);
  kit::IGrUnits(0, 0, 300, 100);
  kit::IGrRectangle(0, 0, 150, 100);
  kit::WDialogSelect(951);
  kit::WDialogPutImage(1, bmp);
  EXPECT_EQ(kit::test::dialog_field(951, 1), "image 300x100");
  // A handle of no bitmap clears the picture.
  kit::WBitmapDestroy(bmp);
  kit::WDialogPutImage(1, 12345);
  EXPECT_EQ(kit::test::dialog_field(951, 1), "");
  kit::WDialogUnload(951);
}

}  // namespace
