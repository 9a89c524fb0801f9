// A text file shown in a child window until the user closes it.
#include "kit_viewer.h"

#include "kit_boxes.h"
#include "kit_core.h"
#include "kit_editor.h"

namespace kit {

void WViewFile(std::string_view file, std::string_view title) {
  int h = 0;
  WindowOpenChild(h, {.title = std::string(title)});
  WindowSelect(h);
  WEditFile(file, 0, FontFixed);
  for (;;) {
    int itype = 0;
    WIN_MESSAGE m;
    WMessage(itype, m);
    if (itype == CloseRequest || (itype == NoMessage && WTestMode())) break;
    // The other windows' menus and toolbars do nothing meanwhile: say so.
    if (itype == MenuSelect)
      WMessageBox(OKOnly, InformationIcon, 1,
                  "The menus wait while \"" + std::string(title) + "\" is open: close it to go on.", std::string(title));
  }
  WindowCloseChild(h);
  WindowSelect(0);
}

}  // namespace kit
