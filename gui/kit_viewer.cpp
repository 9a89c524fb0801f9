// A text file shown in a child window until the user closes it.
#include "kit_viewer.h"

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
  }
  WindowCloseChild(h);
  WindowSelect(0);
}

}  // namespace kit
