// Drawing of the 2D graph record into the plot bitmap.
#include "graphics/graph2d.h"

namespace vireo2006 {

void render_graph2d(const Graph2D&) {}

}  // namespace vireo2006

namespace vireo2006 {
void render_frame() {}
}  // namespace vireo2006
