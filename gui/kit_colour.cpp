// The colour chooser.

#include "kit_colour.h"

#include <QColorDialog>
#include <algorithm>

#include "kit_internal.h"

namespace kit {

using namespace detail;

// Clamping each part first keeps it from spilling into its neighbour: WRGB(300, -5, 1) gives 255 +
// 0 + 65536 = 65791.
int WRGB(int red, int green, int blue) {
  auto c = [](int v) { return std::clamp(v, 0, 255); };
  return c(red) + 256 * c(green) + 65536 * c(blue);
}

// Bits above the low 24 are ignored, so -1 splits into 255, 255, 255.
void WRGBSplit(int rgb, int& red, int& green, int& blue) {
  red = rgb & 0xff;
  green = (rgb >> 8) & 0xff;
  blue = (rgb >> 16) & 0xff;
}

bool WSelectColour(int& rgb) {
  ensure_started();
  State& s = state();
  int r = 0, g = 0, b = 0;
  WRGBSplit(rgb, r, g, b);
  // Stays -1 unless a colour is chosen; packed colours are never negative, so black (0) still
  // counts as a choice.
  int answer = -1;
  if (s.test_mode) {
    if (s.colour_answers.empty()) {
      test::fail("colour chooser without a queued answer");
    } else {
      answer = s.colour_answers.front();
      s.colour_answers.pop_front();
    }
  } else {
    QWidget* parent = window(s.current);
    QColorDialog dlg(QColor(r, g, b), parent ? parent : window(0));
    hold_on_screen(&dlg);
    if (dlg.exec() == QDialog::Accepted) {
      const QColor c = dlg.selectedColor();
      if (c.isValid()) answer = WRGB(c.red(), c.green(), c.blue());
    }
  }
  // Recorded before `rgb` is overwritten: value holds the colour offered, state the answer, -1
  // included.
  test::Entry e;
  e.kind = test::Entry::Kind::Colour;
  e.value = rgb;
  e.state = answer;
  record(std::move(e));
  if (answer < 0) {
    s.exit_button = 2;
    return false;
  }
  rgb = answer;
  s.exit_button = 1;
  return true;
}

}  // namespace kit

namespace kit::test {

void queue_colour(int rgb) {
  ensure_started();
  // The mask keeps a queued answer within WRGB's range: 0x1000001 is queued as 1.
  state().colour_answers.push_back(rgb < 0 ? -1 : rgb & 0xffffff);
}

}  // namespace kit::test
