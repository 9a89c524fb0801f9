// The lists of the preferences dialog and the code tables that turn stored
// preference values into drawing values.
#pragma once

#include <string_view>
#include <vector>

namespace vireo2006::styles {

struct List {
  int width;                            // item width of the kit's menu call
  std::vector<std::string_view> items;  // in menu order
};
const List& prf_line_styles();
const List& slot_line_styles();
const List& all_slots_line_styles();
const List& pitches();
const List& all_slots_pitches();
const List& markers();
const List& all_slots_markers();
const List& fonts();
const List& title_positions();
const List& y_label_positions();
const List& text_styles();
const List& legend_positions();
const List& contour_kinds();
const List& granularity();
const List& surface_kinds();

// Code tables by stored value (1-based); out-of-range values give the
// first entry.
int font_code(int font);            // 101..104
int text_style_code(int style);     // bits: 1 bold, 2 italic, 4 underline, 8 opaque
std::string_view title_position_code(int position);   // "N", "L", "C", "R"
std::string_view y_label_position_code(int position); // "--", "TV", ...
int marker_symbol(int kind);        // 0 none, 221..227
int marker_second_value(int kind);  // 0 or 4

}  // namespace vireo2006::styles
