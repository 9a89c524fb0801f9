// What the picture writers read of the last redraw, in one place: the
// curve records of the drawn patterns, the points left out, the reflection
// labels, and the choosing and writing of the export file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/vireo_params.h"

namespace vireo::exports::view {

float x_of(int point, int pattern);
float y_of(int point, int pattern);
float sig_of(int point, int pattern);

// Profile kinds of the result family loaded.
bool prf_like();           // Ondrel, Rietan or Jana profile
bool any_profile();        // one of the profile codes 100-106
bool result_or_colours();  // the result slot shown or the colours changed

// The curve record of a drawn pattern (the colour, marker, size, style and
// pen width the screen uses).
vireo_params::PlotStyle curve_record(int pattern);
// The colour of a pattern's name in the list of file names.
int name_colour(int pattern);
// Whether a point is left out of every figure (an excluded region, or a
// gap of a Jana profile).
bool skipped(int point, int pattern);

// The drawn patterns, in the order of the screen.
std::vector<int> drawn_patterns();

// A reflection label: the data position and height, and its text.
struct ReflectionLabel {
  float x = 0, y = 0;
  std::string text;
};
// The wavelength of the d-spacings: of the selected pattern when one is on
// screen, else of the first shown pattern; 0 when none is shown.
float label_wavelength();
// The position text of a reflection: the position (F12.4), and its
// d-spacing by the phase's switches when there is a wavelength and the x
// axis is 2theta.
std::string position_text(float x, int phase, float wavelength);
// The labels of the reflections whose mapped position `inside` accepts.
std::vector<ReflectionLabel> reflection_labels(const std::function<bool(float)>& inside);
// The labels the plot window draws beside the ticks: `inside` tests the
// mapped position of a reflection.  The store is left as it is (the tick
// rows keep their heights).  Labels of reflections at one position are
// joined by two blanks.
std::vector<ReflectionLabel> screen_reflection_labels(const std::function<bool(float)>& inside);

// The names of the profile file and of the patterns in the list.
std::string profile_file_name();
std::string listed_name(int pattern);
// The name of a pattern in the plot's list of files: the name of a profile
// curve ("Yobs", "Bragg_position"), else its bare file name.
std::string legend_name(int pattern);

// One axis of the frame as the last redraw graduated it: n major
// intervals from `first` by `step`, the view from `min` over `span`, drawn
// over `length` units of the picture; the ticks spread evenly when both
// ends are automatic.
struct Axis {
  int n, minor;
  float first, last, step, min, span, length;
  bool auto_ends;
  float position(int i) const;
  float value(int i) const { return first + static_cast<float>(i) * step; }
  // The decimals the labels of graduations `from` to n need (at most `most`).
  int decimals(int from, int most) const;
};
Axis x_axis(float length);
Axis y_axis(float length);

// A graduation label with `decimals` decimals (its whole part when 0).
std::string graduation_label(float value, int decimals);

// The name an export proposes in its save dialog: the data file of the
// pattern on screen with everything from its last "." replaced by
// `extension`, never the name of a file open as data; blank without one.
std::string proposed_file_name(std::string_view extension);
// Choosing a file in the save dialog (opened on proposed_file_name): the path (with `extension` appended
// when it holds no dot) in `path`, the bare name in `bare`; the remembered
// names and the working folder follow.  False when cancelled or blank.
bool choose_file(std::string_view title, std::string_view filters, std::string_view extension,
                 std::string& path, std::string& bare);
// Writes `content` to `path`; false and a message naming `shown` when the
// file cannot be created ("! Error opening the NAME file !") or written
// ("! Error writing the NAME file !", the partial file removed).
bool write_whole_file(const std::string& path, std::string_view shown, const std::string& content,
                      std::string& message);
// Reports a failure in the box of the exports.
void report(const std::string& message);
void log(std::string_view text);

}  // namespace vireo::exports::view
