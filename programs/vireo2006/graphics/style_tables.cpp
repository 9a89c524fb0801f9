/*
 * Supplies the menu items of the preferences dialog and the drawing codes for stored choices.
 * Fonts, text styles, positions and markers use the same 1-based order on both sides: choice v is
 * item v of the list and entry v of the code table, so an insertion or a new order must be made in
 * both.
 */
#include "graphics/style_tables.h"

#include <array>

namespace vireo2006::styles {

// The items are string literals, so the string_views kept in the static list stay valid for the
// whole run.
#define VIREO_LIST(name, w, ...)            \
  const List& name() {                      \
    static const List l{w, {__VA_ARGS__}};  \
    return l;                               \
  }
VIREO_LIST(prf_line_styles, 10, "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash")
VIREO_LIST(slot_line_styles, 10, "-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash")
VIREO_LIST(all_slots_line_styles, 10, "------", "-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash")
VIREO_LIST(pitches, 3, "1", "2", "3", "4", "5")
VIREO_LIST(all_slots_pitches, 3, "---", "1", "2", "3", "4", "5")
VIREO_LIST(markers, 8, "-none-", "circle", "custom1", "custom2", "custom3", "custom4", "custom5", "custom6")
VIREO_LIST(all_slots_markers, 8, "--------", "-none-", "circle", "custom1", "custom2", "custom3", "custom4",
           "custom5", "custom6")
VIREO_LIST(fonts, 15, "Courier", "Helvetica/Arial", "Times Roman", "Symbol")
VIREO_LIST(title_positions, 6, "-none-", "Left", "Centre", "Right")
VIREO_LIST(y_label_positions, 9, " -none-", "Top/Vert", "Top/Rot-", "Top/Rot+", "Cent/Vert", "Cent/Rot-",
           "Cent/Rot+", "Bott/Vert", "Bott/Rot-", "Bott/Rot+")
VIREO_LIST(text_styles, 9, "Normal", "Bold", "Italic", "Underline", "Opaque", "B+I", "B+I+U", "I+U", "B+U")
VIREO_LIST(legend_positions, 9, "No leyend", "In left", "In right", "Out right")
VIREO_LIST(contour_kinds, 30, "Line base - fine", "Line base - gross", "Fill base - granulated",
           "Fill base - smooth", "Fill custom - granulated")
VIREO_LIST(granularity, 5, "    4", "    8", "   12", "   16", "   20")
VIREO_LIST(surface_kinds, 40, "Graduated contouring, smooth shading", "Uniform colour", "Graduated colour",
           "Variable")
#undef VIREO_LIST

namespace {
// Zero, a negative value or one above N falls back to the first entry; otherwise v is shifted to a
// 0-based index.
template <typename T, std::size_t N>
T pick(const std::array<T, N>& a, int v) {
  return v >= 1 && v <= static_cast<int>(N) ? a[static_cast<std::size_t>(v - 1)] : a[0];
}
}  // namespace

int font_code(int font) { return pick(std::array<int, 4>{101, 102, 103, 104}, font); }
// Combined styles are sums of the bits: item 6, B+I, is 1 + 2 = 3, and item 9, B+U, is 1 + 4 = 5.
int text_style_code(int style) { return pick(std::array<int, 9>{0, 1, 2, 4, 8, 3, 7, 6, 5}, style); }
std::string_view title_position_code(int position) {
  return pick(std::array<std::string_view, 4>{"N", "L", "C", "R"}, position);
}
std::string_view y_label_position_code(int position) {
  // Two characters for each position: position 3 starts at offset 4 and gives TR. The returned
  // view points into a literal, so it outlives the call.
  static constexpr std::string_view codes = "--TVTRT9CVCRC9BVBRB9";
  if (position < 1 || position > 10) position = 1;
  return codes.substr(static_cast<std::size_t>(2 * (position - 1)), 2);
}
int marker_symbol(int kind) { return pick(std::array<int, 8>{0, 221, 222, 223, 224, 225, 226, 227}, kind); }
int marker_second_value(int kind) { return pick(std::array<int, 8>{0, 4, 4, 4, 4, 4, 4, 4}, kind); }

}  // namespace vireo2006::styles
