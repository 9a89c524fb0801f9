/*
 * Takes kit messages one at a time and passes them to the handlers the caller has set, until a
 * close request, a false return from the menu handler or, in test mode, an empty queue ends the
 * loop. A left press turns mouse-up messages on and starts a drag, and the release ends both.
 * Unset handlers are skipped.
 */
#include "model3d/gl_loop.h"

#include "kit_core.h"

namespace vireo2006 {

void Run_Gl_Loop(int handle, const GlLoopHandlers& h) {
  bool dragging = false;
  const auto redraw = [&] {
    if (h.redraw) h.redraw();
  };
  for (bool open = true; open;) {
    kit::WindowSelect(handle);
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    if (itype == kit::CloseRequest && (h.any_close || m.win == handle)) break;
    // Timer messages pass whatever window they name; the timer number is checked below.
    if (m.win != handle && itype != kit::TimerExpired) continue;
    switch (itype) {
      case kit::MenuSelect:
        if (h.menu) open = h.menu(m.value1);
        break;
      case kit::MouseButDown:
        if (m.value1 == 1) {
          kit::WMessageEnable(kit::MouseButUp, true);
          dragging = true;
          if (h.press) h.press(m.x, m.y);
        } else if ((m.value1 == 4 || m.value1 == 5) && h.wheel) {
          h.wheel(m.value1);
          redraw();
        }
        break;
      case kit::MouseButUp:
        kit::WMessageEnable(kit::MouseButUp, false);
        dragging = false;
        break;
      case kit::MouseMove:
        if (!dragging || !h.drag) break;
        h.drag(m.x, m.y);
        redraw();
        break;
      case kit::Expose: case kit::Resize: redraw(); break;
      case kit::TimerExpired:
        if (m.value1 != 1 || !h.timer) break;
        h.timer();
        redraw();
        break;
      default: break;
    }
  }
  // Leaving in mid-drag must still turn mouse-up messages off.
  if (dragging) kit::WMessageEnable(kit::MouseButUp, false);
}

}  // namespace vireo2006
