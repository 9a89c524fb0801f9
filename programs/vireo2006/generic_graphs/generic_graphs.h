// The generic graphs window: charts of a generic data file (.gdf) as
// polylines, scatter plots, histograms, polar plots or pie charts, in a
// child window with its own menu and loop, printed or exported as
// PostScript or EMF.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

inline constexpr int menu_generic = 30004;
inline constexpr int toolbar_generic = 30108;
inline constexpr int gg_max_curves = 40;

// The generic graph record.  Arrays are [curve][point], 0-based here.
struct GenericGraph {
  std::string kind = "polyl";
  std::string title, legend_x, legend_y, file;
  int nplots = 0;
  std::array<int, gg_max_curves> npoints{};
  std::array<std::string, gg_max_curves> label{};
  std::array<bool, gg_max_curves> show_legend{}, error_bars{}, markers{}, scatter{};
  int max_points = 0;
  std::vector<std::vector<float>> x, y, err;  // nplots rows of max_points, zero-filled
};

GenericGraph& generic_graph();

void register_generic_resources();

// Reads a generic data file into the record; status 0, or 1 with the
// reason shown (naming the file or line).  A file refused keeps the
// record as it was.
void Read_Generic_Data_File(std::string_view file, int& status);

// The chart of the record by its kind, into the current drawing target.
void Redraw_Generic_Graph();
void Draw_XY_Chart();
void Draw_Histogram();
void Draw_Polar_Chart();
void Draw_Pie_Chart();
void Reset_Generic_Graph();
void Draw_Generic_Placeholder();

// The window: opened, its loop run until it is left, closed.  With
// `ask_file` the file dialog comes at once.
void Generic_Graphs_Window(bool ask_file = false);
// The pieces of the window (tests drive them): open, one command of its
// menu or toolbar (status 0, 1, or -1 when the window was left), the file
// choice, the exports.
void open_generic_window();
int generic_window_handle();
void Generic_Graphs_Command(int id, int& status);
void Open_Generic_File(int& status);
void Export_Generic_Graph(std::string_view format);
void Print_Generic_Graph();

}  // namespace vireo2006
