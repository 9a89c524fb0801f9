// The plot description file (.QVZ): the look of the current plot and the
// files drawn on it, without their points.
#pragma once

#include <string>
#include <vector>

#include "brtl_units.h"

namespace vireo::readers {

// The features of pattern n as drawn: display name and style.
struct CurrentFeatures {
  std::string name;
  int color = 0, marker = 0, style = 0, pen_width = 0;
  float size = 0;
};
inline CurrentFeatures current_features;
void get_plot_features(int n);

// What the plot files share: the colour of text kind i (main title, X and
// Y legends, X and Y graduations, screen, text and plot backgrounds,
// frame), and a frame line of 1, 6 or 10 values (width, then the frame
// integers) put into the plot with its range checks; false for another
// count or a value that does not read.
int* plot_colour(int i);
bool read_frame_features(const std::string& value, int count);
// A graduation line of 2 (major X and Y) or 4 values (and the minor
// ones); other counts read nothing; the automatic switches follow.
bool read_graduations(const std::string& value, int count);

// The lines of the description of the current plot (X space 1 or a
// microstructure plot; the caller checks); `free` gets the parts of them
// that are free text (the legends, the folder, the patterns' names and
// titles).
std::vector<std::string> qvz_lines(std::vector<brtl::units::TextPart>* free = nullptr);
// File command: asks for the name, writes the file, tells the user.
void save_as_qvz();
// Reads the file named by data_file_name into the plot state and the
// pattern list (no points); the result in read_ok and global_success.
void lecture_fichier_qvz();
// File command: the template chosen, the plot cleared, the listed files
// loaded by their format codes with the template's coefficients.
void open_qvz_template();

}  // namespace vireo::readers
