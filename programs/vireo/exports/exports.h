// Pictures of the plot on screen: the PostScript page, the HPGL file and
// the BMP image.  The PostScript and HPGL writers read the state that the
// last redraw left (frame, scales, graduations, curves, texts) and change
// nothing on screen; the BMP export replays the window's display list.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/vireo_params.h"

namespace vireo::exports {

// Page orientation of the PostScript export: 1 landscape, 0 portrait.
inline int ps_landscape = 1;

// The PostScript frame (points) and scales (points per data unit), set at
// every export; the work position of the figure being written.
inline float ps_xmin = 0, ps_xmax = 0, ps_ymin = 0, ps_ymax = 0, ps_width = 0, ps_height = 0;
inline float ps_xscale = 0, ps_yscale = 0, ps_x = 0, ps_y = 0;

// The HPGL frame (plotter units) and scales, set at every export.
inline float hp_width = 0, hp_height = 5300, hp_x0 = 0, hp_x1 = 0, hp_y0 = 1200, hp_y1 = 6500;
inline float hp_x_scale = 0, hp_y_scale = 0;

// Reflection labels of both exports: the indices and the positions shown,
// and per phase what a position label holds.
inline bool indices_labels_shown = false, reflection_positions_shown = false;
inline std::array<bool, 16> display_indices = [] {
  std::array<bool, 16> a{};
  a.fill(true);
  return a;
}();
inline std::array<bool, 16> display_position = display_indices;
inline std::array<bool, 16> display_d{};

// The name last chosen in a file dialog of the program (the exports' save
// dialogs start from it and leave theirs), and the path as the last export
// dialog returned it.
inline std::string& dialog_file_name = vireo_params::last_file_name;
inline std::string selected_file_name;

// The exports.  Mode "" asks for the file (save dialog), confirms, logs and
// offers the viewer; mode "CMD" (command files) writes beside the data file
// with its extension replaced (".EPS", ".BMP") without a dialog.
void create_postscript_file(std::string_view mode);
void create_hpgl_file();
void create_bmp_file(std::string_view mode);

// The same pictures written to a given path without any dialog, message or
// log line; false (and `message` naming the file) when the file cannot be
// created or written.  What command files call.
bool write_postscript_file(const std::string& path, std::string& message);
bool write_hpgl_file(const std::string& path, std::string& message);
bool write_bmp_file(const std::string& path, std::string& message);
// The box's text for a bitmap that could not be written (`named`: with the
// file's name), with the reason in the writer's `message` or that of a
// folder that refuses writing.
std::string bitmap_refused(const std::string& path, bool named, const std::string& message);

// The name the command-file mode writes to: the data file's name with the
// extension of its last component replaced by `extension`, or `fallback`
// when that component has no extension.
std::string command_file_target(std::string_view data_file, std::string_view extension,
                                 std::string_view fallback);

// The orientation dialog before the exports (sets ps_landscape); false when
// cancelled.
bool orientation_box();
// Offers to start the viewer of a kind ("PS", "HGL", "BMP") on a file
// chosen in an open dialog.
void launch_appli(std::string_view kind);
// Starts the viewer of the settings for a kind ("POSTSCRIPT" or "PS",
// "BITMAP" or "BMP", "HGL", "PDF", "CIF") on a file chosen in an open
// dialog (its name field blank with `blank_name`, else the last name
// chosen); a viewer that is not defined is reported.
void run_viewer(std::string_view kind, bool blank_name = false);

// Pieces of the PostScript writer.
std::string conversion_qvzcouleur_pscouleur(int colour);
void verif_ps_font(std::string& name);
// The PostScript string of a Windows-1252 text (without the parentheses).
std::string ps_string(std::string_view text);

}  // namespace vireo::exports
