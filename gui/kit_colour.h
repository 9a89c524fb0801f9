// The colour chooser.
#pragma once

namespace kit {

// Packs and unpacks the kit's colour number: red + 256 green + 65536 blue,
// each 0 to 255 (values outside are held at the limits).
int WRGB(int red, int green, int blue);
void WRGBSplit(int rgb, int& red, int& green, int& blue);

// Shows the colour chooser on the colour `rgb`; true with the chosen
// colour in `rgb` when the user confirmed (WInfoDialog(ExitButtonCommon)
// 1), false with `rgb` unchanged when cancelled (2).  Test mode: the answer
// is the next queued colour (kit::test::queue_colour; -1: cancelled); none
// queued is a test failure and counts as cancelled.
bool WSelectColour(int& rgb);

}  // namespace kit
