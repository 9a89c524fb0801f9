// The QFW file of the embedded profile fitting (format code 100): the
// fitted pattern in slots 1 to 4 and its peaks in slot 5 with their shape
// values.
#include <limits>
#include <algorithm>

#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// The count after the first ":" of header line `number`; false without
// ":"; a count beyond the integers, or one of two numbers, is refused
// (`refused` set).
bool count_after_colon(const std::string& line, int& n, long long number, bool& refused) {
  const auto c = line.find(':');
  if (c == std::string::npos) return false;
  const std::string_view text = std::string_view(line).substr(c + 1);
  const auto v = free_values(text);
  n = 0;
  // One count ("10,593" is two numbers, not 10).
  float one = 0.0f;
  if (one_real_or_none(text, one) < 0) {
    read_error("Error reading line " + std::to_string(number) +
               (number == 5 ? ": number of points" : ": number of peaks"));
    refused = true;
  } else if (!v.empty() && !file_int(v[0], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n,
                                     number == 5 ? "the number of points" : "the number of peaks", number)) {
    refused = true;
  }
  return !refused;
}

}  // namespace

void lecture_fichier_qfw() {
  read_ok = true;
  std::string line;
  // A file that ends inside its header holds no fit: the step's message.
  const char* header[] = {"Error reading line 1", "Error reading line 2: filename", "Error reading line 3: format",
                          "Error reading line 4: wavelength:", "Error reading line 5: number of points",
                          "Error reading line 6: number of peaks", "Error reading line 7"};
  int points = 0, peaks = 0;
  for (int i = 0; i < 7; ++i) {
    if (!next_line(line)) return read_error(header[i]);
    if (i == 0) file_title = line.substr(0, 256);
    bool refused = false;
    if ((i == 4 || i == 5) && !count_after_colon(line.substr(0, 132), i == 4 ? points : peaks, i + 1, refused)) {
      if (refused) return;
      realwin::message_box("! Erroneous format !", "Vireo message: ", 0);
      read_ok = false;
      return;
    }
  }
  if (points < 0 || peaks < 0) return info_erroneous_format();
  if (vp::Max_Patterns < 5) {
    reader_problem("!! Max_Patterns has to be greater than 5 in Vireo.set !!",
                   " => !! Max_Patterns has to be greater than 5 in Vireo.set !!");
    return;
  }
  // Every point and every peak gets its place in the store.
  verif_allocate_xy(std::max(points, peaks));
  if (!alloc_ok) {
    read_ok = false;
    return;
  }
  Profile_parameter.assign(static_cast<std::size_t>(peaks), {});
  auto X = [](int p, int i) -> float& { return vp::X[at(p, i)]; };
  auto Y = [](int p, int i) -> float& { return vp::Y[at(p, i)]; };
  const int both = std::min(points, peaks);
  // The rows and peaks the file holds: a header count beyond them makes up
  // no point and no peak of zeros.
  int rows = 0, peaks_read = 0;
  bool peaks_end = false;
  for (int j = 1; j <= points; ++j) {
    if (!next_line(line)) break;
    float v[5] = {};
    float pos = 0, value = 0;
    std::array<float, 3> shape{};
    // A row whose numbers are all apart (5, or 10 with the peak columns) is
    // read by its words: a value too wide for its column is written whole
    // after a blank (an abscissa of 1e5 and more).  Other rows are read by
    // their columns.
    std::vector<double> words;
    std::string_view stop;
    values_and_stop(line, words, stop);
    const bool by_words = stop.empty() && (words.size() == 5 || words.size() == 10);
    // A last row the file's end cut before the last column read (the
    // point's five values, and a peak's after them while the peaks go on)
    // holds no whole point: dropped, and said with the points read.
    // (a row of ten words holds its peak whole, however wide its values)
    if (!(by_words && words.size() == 10) &&
        record_cut(line, j <= both && !peaks_end && brtl::trim_right(line).size() > 50 ? 97 : 50))
      break;
    bool ok = true;
    if (by_words) {
      for (int k = 0; k < 5; ++k) v[k] = static_cast<float>(words[static_cast<std::size_t>(k)]);
    } else {
      ok = fixed_real(line, 0, 10, v[0], 4);
      for (int k = 1; k < 5; ++k) ok = ok && fixed_real(line, 10 * static_cast<std::size_t>(k), 10, v[k], 2);
    }
    // A row without the peak columns ends the peaks.
    if (j <= both && (by_words ? words.size() == 5 : brtl::trim_right(line).size() <= 50)) peaks_end = true;
    const bool peak_row = ok && j <= both && !peaks_end;
    if (peak_row && by_words) {
      pos = static_cast<float>(words[5]);
      value = static_cast<float>(words[6]);
      for (std::size_t k = 0; k < 3; ++k) shape[k] = static_cast<float>(words[7 + k]);
    } else if (peak_row) {
      ok = fixed_real(line, 50, 10, pos, 4) && fixed_real(line, 60, 10, value, 2) &&
           fixed_real(line, 71, 10, shape[0], 2) && fixed_real(line, 81, 8, shape[1], 4) &&
           fixed_real(line, 89, 8, shape[2], 4);
    }
    if (!ok) {
      read_error("Error reading data line " + std::to_string(j + 7));
      return;
    }
    rows = j;
    for (int p = 1; p <= 4; ++p) {
      X(p, j) = v[0];
      Y(p, j) = v[p];
    }
    if (peak_row) {
      X(5, j) = pos;
      Y(5, j) = value;
      Profile_parameter[static_cast<std::size_t>(j - 1)] = shape;
      peaks_read = j;
    }
  }
  say_fewer_read("", {{rows, points, "points"}, {peaks_read, peaks, "peaks"}},
                 "Vireo message: " + std::string(brtl::trim(vp::data_file_name)));
  points = rows;
  peaks = peaks_read;
  nb_points_read = points;
  Profile_parameter.resize(static_cast<std::size_t>(peaks));
  for (int p = 0; p < 4; ++p) vp::nombre_de_points[static_cast<std::size_t>(p)] = points;
  vp::nombre_de_points[4] = peaks;
  nb_phases = 1;
  position_y3y4();
}

}  // namespace vireo::readers
