// Highlights that the mouse draws on the root window itself, over the copy
// of the plot bitmap: the chosen reflection ticks of the Rietveld profile,
// the chosen generated reflection lines and a raised box of labels.  They
// are not in the bitmap, so the next redisplay removes them.
#pragma once

#include <span>
#include <string>

namespace vireo2006 {

// Red, 3 wide: the ticks of reflections list[0..count) (1-based numbers)
// of the active Rietveld profile, each in the tick row of its phase.
void Mark_PRF_Reflections(int count, std::span<const int> list);
// Magenta, 3 wide: the generated reflection lines list[0..count)
// (1-based), from the view's bottom to the top of the mark.
void Mark_HklGen_Lines(int count, std::span<const int> list);
// A light grey raised box at (x, y) (plot units) of `width` characters by
// `count` lines, moved left or down when it would leave the page; label 1
// is the lowest line.
void Draw_Label_Box(float x, float y, int count, int width, std::span<const std::string> labels);

}  // namespace vireo2006
