// Saving the plot as a graphics file: the format dialog 122, the file
// dialog and the plot drawn again into the chosen hard-copy device, with
// the program stamp in its lower right corner.
#pragma once

#include <string>

namespace vireo2006 {

inline constexpr int dialog_graphic_format = 122;

void Export_Plot_File();
// The current plot with the stamp as footer: on Linux and Mac into the
// PostScript file chosen in a save dialog ("filename.ps" proposed), on
// Windows to the printer.
void Print_Plot();
// The print device of the system tag and, off Windows, the PostScript file
// name; false (after a box for a refusal) when nothing is to be printed.
bool Choose_Print_Device(std::string& name);
// The program name and version, right-aligned at (1188, 16) of the page.
void Stamp_Program_Name();
void register_export_plot_dialog();

}  // namespace vireo2006
