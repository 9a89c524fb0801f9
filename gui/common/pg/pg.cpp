// Presentation graphics (being built).

#include "pg/pg.h"

namespace pg {

bool set_area(float, float, float, float) { return true; }
bool set_units(float, float, float, float) { return true; }
void set_scales(bool, bool) {}
void new_plot(int, int, int) {}
int plot_kind() { return 0; }
void set_style(int, int, int, int, int, int) {}
void set_marker(int, int) {}
SetStyle style(int) { return {}; }
void scatter_plot(const float*, const float*, int, int) {}
void line_plot(const float*, const float*, int, int) {}
void error_bars(const float*, const float*, const float*, int) {}
void title(std::string_view, std::string_view) {}
void x_label(std::string_view, std::string_view) {}
void y_label(std::string_view, std::string_view) {}
void set_scale_angles(float, float) {}
void set_y_axis_at(float) {}
void set_x_axis_at(float) {}
void x_scale(std::string_view) {}
void y_scale(std::string_view) {}
std::vector<Tick> graduations(double, double, bool, int) { return {}; }
void clip_to_plot() {}
void clip_off() {}
void to_world(float px, float py, float& wx, float& wy) { wx = px; wy = py; }
void from_world(float wx, float wy, float& px, float& py) { px = wx; py = wy; }
void legend_entry(int, float, float, std::string_view) {}
void set_key_area(float, float, float, float) {}
void key(const std::vector<std::string>&) {}
void border() {}
void reset() {}

}  // namespace pg
