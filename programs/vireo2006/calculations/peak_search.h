// The automatic search of background points, peaks (with the shoulders on
// their flanks) and satellites in the part of profile 1 that the plot
// shows (commands 40092, 40180, 40159; dialogs 148 and 149).  One engine,
// automatic_search, resamples the points on a half-step spline grid, takes
// the background where the smoothed derivative is flat, the peaks where it
// crosses zero with a large enough swing, checks them against the
// background, drops K-alpha-2 partners, and writes peak.aps or
// background.xy in the current folder.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data_io/profile_store.h"

namespace vireo2006 {

inline constexpr int dialog_peak_search = 148;
inline constexpr int dialog_background_search = 149;

// The result of one search.
struct SEARCH_RESULT_TYPE {
  int num_points = 0;
  std::vector<float> position;
  std::vector<float> intensity;   // peaks: at the peak; background: its value
  std::vector<float> background;  // peaks: the background under them
};

// The parameters the dialogs show and change, and the last failure.
struct SearchPoints {
  float peak_threshold = 0.02f;
  float shoulder_threshold = 2.0f;
  float bkg_threshold = 0.05f;
  int iterations = 3;
  int peak_type = 1;  // 1 single peaks, 2 Cu, 3 Mo, 4 Co K-alpha doublets
  bool search_error = false;
  std::string search_message;
};
SearchPoints& search_points();

inline constexpr const char* too_few_background_message =
    " The number of determined background points is too low, peak search impossible!";
inline constexpr const char* no_peak_message = " ! No peak detected ! ";
inline constexpr const char* too_few_points_message =
    " At least 4 points of the pattern must be in view for a search";
inline constexpr const char* no_calculated_message =
    " The satellite search needs a profile with calculated and background intensities";

// mode "background", "satellites", or anything else for the peaks.
// `format_name` is the file-format name written in the result file.
void automatic_search(const DIFFRACTION_PATTERN_TYPE& pattern, float xmin, float xmax, std::string_view mode,
                      SEARCH_RESULT_TYPE& result, std::string_view format_name = {});

void Auto_Peak_Detection(int& status, std::string& message);
void Auto_Satellite_Detection(int& status, std::string& message);
void Auto_Background_Detection(int& status, std::string& message);

// Exchange passes: values ascending, the parallel columns moved along;
// equal values keep their order.
void Sort_Points_Ascending(std::span<float> values, std::span<float> column2, int n,
                           std::optional<std::span<float>> column3 = std::nullopt);

void register_search_dialogs();

}  // namespace vireo2006
