/*
 * Holds the one plot state and the one set of peak lists as function statics, and derives the mode
 * tests from Graph_Mode.
 */
#include "graphics/plot_state.h"

namespace vireo2006 {

PeakLists& lists() {
  static PeakLists l;
  return l;
}

PlotState& plot() {
  static PlotState p;
  return p;
}

std::string graph_mode() { return std::string(plot().Graph_Mode.trimmed()); }

bool is_multi_mode() { return graph_mode().substr(0, 5) == "multi"; }

bool is_2d_mode() {
  const std::string m = graph_mode();
  return m == "single" || m == "calculation" || is_multi_mode();
}

}  // namespace vireo2006
