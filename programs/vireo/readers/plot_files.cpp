// The plot description file (.QVZ): writer, reader and the drawing
// features of one pattern.

#include "readers/plot_files.h"

#include <algorithm>
#include <fstream>

#include "brtl_codepage.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
using brtl::fmt::format_line;
using brtl::fmt::read_list;
// Status a complete list read returns; the reading code below compares with it and treats any
// other result as a failed line.
constexpr int list_ok = brtl::fmt::read_ok;

namespace {

// The order is that of the index taken by plot_colour, since the writer pairs label i with colour
// i. The reader ignores the words and takes what follows the first colon, so a label must hold no
// other colon before its value.
const char* const colour_labels[9] = {"   main title             :  ", "   X legend               :  ",
                                      "   Y legend               :  ", "   X graduations          :  ",
                                      "   Y graduations          :  ", "   background screen color:  ",
                                      "   background text color  :  ", "   background plot color  :  ",
                                      "   plot frame color       :  "};
// Each label is 17 characters wide, and the reader cuts the line at that column before reading x,
// y and the angle. A label of another width would break the reading of its position.
const char* const legend_labels[4] = {"   X legend:     ", "   Y legend:     ", " main title:     ", "files names:     "};
// "offset_Y" must stay the last word: the reader looks for it at the end of this line to know
// whether the pattern lines carry the four coefficient and offset columns.
const char* const table_header =
    "  File_name              format   color       marker_type   marker_size     style  pen_width         title   "
    "               coef_mult_X    coef_mult_Y       offset_X       offset_Y";

// A free-format text value that would not read back as one value is
// quoted (a blank title, or one holding blanks, commas or quotes).
std::string list_text(std::string_view text) {
  // The text is trimmed first. An empty one becomes "" so that it still counts as a value and the
  // columns after it don't move up; a tab or a slash forces quotes as well.
  const std::string t(brtl::trim(text));
  if (!t.empty() && t.find_first_of(" ,\t'\"/") == std::string::npos) return t;
  std::string q = "\"";
  for (char c : t) {
    q += c;
    // A quote inside the text is doubled, the usual list-read escape: a"b is written as "a""b".
    if (c == '"') q += '"';
  }
  return q + "\"";
}

std::string padded(std::string_view text, std::size_t width) { return brtl::pad(text, width); }

int sw(bool b) { return b ? 1 : 0; }

// The coefficient tables may be shorter than the pattern list; a missing entry counts as 1, which
// leaves the points unchanged.
float total_coef(const std::vector<float>& v, std::size_t k) { return k < v.size() ? v[k] : 1.0f; }

void set_total_coef(std::vector<float>& v, std::size_t k, float c) {
  // Grows the table to at least Max_Patterns in one go. New entries are 1 and those already there
  // keep their values, so setting one pattern doesn't disturb the others.
  if (v.size() <= k) v.resize(std::max<std::size_t>(k + 1, static_cast<std::size_t>(vp::Max_Patterns)), 1.0f);
  v[k] = c;
}

// One pattern's line of the table; `free` gets the columns of its file's
// name and of its title, free text.
std::string pattern_line(int n, std::vector<brtl::units::TextSpan>* free = nullptr) {
  // Must come first: it fills the shared current_features that f refers to. It may also change
  // data_directory when it splits the pattern's file name.
  get_plot_features(n);
  const CurrentFeatures& f = current_features;
  std::string name = list_text(f.name);
  // The name takes one of two fixed widths: up to 24 characters fill 24 columns, longer ones 48,
  // and anything beyond 48 is cut.
  if (name.size() > 48) name.resize(48);
  const std::size_t width = name.size() > 24 ? 48 : 24;
  const vp::DataFileInfo& d = vp::data_file[static_cast<std::size_t>(n - 1)];
  const auto k = static_cast<std::size_t>(n - 1);
  std::string title = std::string(brtl::trim_right(d.title));
  if (brtl::trim(title).empty() || title.find_first_of(" ,'\"/") != std::string::npos) title = list_text(title);
  const std::string head = "  " + padded(name, width) + " " +
                           format_line("(i4,2x,a16,2x,i6,8x,f5.2,8x,i3,8x,i3)",
                                       {d.code, padded(macros::get_rgb_color(f.color), 16), f.marker, f.size,
                                        f.style, f.pen_width}) +
                           std::string(8, ' ');
  // The spans are columns of the finished line. The name starts at 2, after the two leading
  // blanks, so a short name gives 2 to 26; the title starts where head ends, which is why head is
  // built apart.
  if (free) {
    free->push_back({2, 2 + width});
    free->push_back({head.size(), head.size() + title.size()});
  }
  return head + title + "     " +
         format_line("(4f15.5)", {total_coef(calculations::total_coef_mult_X, k),
                                  total_coef(calculations::total_coef_mult_Y, k), vp::offset_X[k], vp::offset_Y[k]});
}

// The text after the first ":" up to its last non-blank character.
std::string value_part(std::string_view line) {
  // Cutting at the first colon keeps later ones, so a folder such as C:\data survives whole.
  // Blanks after the colon are kept too; callers that don't want them trim the result.
  const std::size_t c = line.find(':');
  if (c == std::string_view::npos) return {};
  return std::string(brtl::trim_right(line.substr(c + 1)));
}

// Holds the whole file in memory, so the stream can be closed at once and the reader can step back
// a line after looking at an optional one.
class Lines {
 public:
  explicit Lines(brtl::units::InputFile& in) {
    std::string l;
    while (std::getline(in, l)) {
      // The file is opened in binary mode, so the carriage return of a CR LF line end is still
      // there and would otherwise stick to the last value.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines_.push_back(std::move(l));
    }
  }
  bool next(std::string& l) {
    if (at_ >= lines_.size()) return false;
    l = lines_[at_++];
    return true;
  }
  // Valid after a successful next() only; at the start of the list the unsigned position would
  // wrap round.
  void back() { --at_; }

 private:
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
};

// The next line when it begins with the keyword (after its leading blanks):
// 1 found, 0 another line (skipped), -1 end of the file.
int keyword_line(Lines& in, std::string_view keyword, std::string& value) {
  // The line is used up whether or not it matches, as each setting has its fixed place in the
  // file. On 0 the value is left alone and the caller keeps its current setting, then goes on with
  // the next keyword.
  std::string l;
  if (!in.next(l)) return -1;
  if (!std::string_view(brtl::trim(l)).starts_with(keyword)) return 0;
  value = value_part(l);
  return 1;
}

// Values counted in a value part; -1 when it is empty.
int count_values(const std::string& value) {
  // An empty value is kept apart from a count, so that callers can refuse the line or let -1 match
  // none of the accepted counts.
  if (brtl::trim(value).empty()) return -1;
  int n = 0;
  macros::nombre_de_colonnes(value, n);
  return n;
}

// Points at the plotting variables of one axis without owning them, so that read_range serves both
// X and Y.
struct Axis {
  float *lo, *hi, *first, *last;
  bool *start_auto, *end_auto, *extra;
};

// A range line of 2, 6 or 7 values; false for any other count.
bool read_range(const std::string& v, const Axis& a) {
  // The values go into locals first, so a line that fails leaves the axis as it was.
  float lo = 0, hi = 0, first = 0, last = 0;
  int f1 = 0, f2 = 0, ex = 0;
  const int n = count_values(v);
  // The short form sets the two limits and leaves the graduation ends and their switches alone.
  if (n == 2 && read_list(v, {lo, hi}) == list_ok) {
    *a.lo = lo, *a.hi = hi;
    return true;
  }
  // In the file a 1 means that the end was set by the user, the reverse of the automatic flags.
  // "10 90 20 80 1 0" gives limits 10 and 90, graduations from 20 to 80, a fixed start and an
  // automatic end; the extra switch keeps its value because there is no seventh number.
  if ((n == 6 || n == 7) && read_list(v, {lo, hi, first, last, f1, f2}) == list_ok) {
    if (n == 7 && read_list(v, {lo, hi, first, last, f1, f2, ex}) != list_ok) return false;
    *a.lo = lo, *a.hi = hi, *a.first = first, *a.last = last;
    *a.start_auto = f1 != 1, *a.end_auto = f2 != 1;
    if (n == 7) *a.extra = ex == 1;
    return true;
  }
  return false;
}

// One pattern line: as plain numbers, or with its colour as "RGB(...)".
bool parse_pattern(const std::string& line, bool with_offsets, std::string& name, int& code, vp::PlotStyle& st,
                   std::string& title, std::array<float, 4>& co) {
  // Coefficients of 1 and offsets of 0 change nothing; they stand when the table has no such
  // columns.
  co = {1, 1, 0, 0};
  int colour = 0, marker = 0, style = 0, pen = 0;
  float size = 0;
  std::vector<brtl::fmt::In> items{name, code, colour, marker, size, style, pen, title};
  if (with_offsets) items.insert(items.end(), {co[0], co[1], co[2], co[3]});
  // The colour is tried as a plain integer first. A colour written as RGB(...) makes this read
  // fail and leads to the split below.
  if (read_list(line, items) == list_ok) {
    st = {colour, marker, size, style, pen};
    return true;
  }
  // The failed read may already have stored some of its values, so the defaults are set again.
  co = {1, 1, 0, 0};
  // The line is read in three pieces: name and format code before "RGB(", the colour up to the
  // closing bracket, and the remaining columns after it. The commas inside the brackets would
  // otherwise be taken as separators between values. The style is assigned once all three pieces
  // have been accepted.
  const std::size_t open = line.find("RGB(");
  const std::size_t close = line.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  if (read_list(line.substr(0, open), {name, code}) != list_ok) return false;
  std::vector<brtl::fmt::In> rest{marker, size, style, pen, title};
  if (with_offsets) rest.insert(rest.end(), {co[0], co[1], co[2], co[3]});
  if (read_list(line.substr(close + 1), rest) != list_ok) return false;
  if (!macros::decode_rgb_color(line.substr(open, close + 1 - open), colour)) return false;
  st = {colour, marker, size, style, pen};
  return true;
}

// n counts from 1. The table grows as needed, so rows may be set without sizing it beforehand.
void set_row(std::vector<vp::PlotStyle>& table, int n, const vp::PlotStyle& st) {
  if (static_cast<int>(table.size()) < n) table.resize(static_cast<std::size_t>(n));
  table[static_cast<std::size_t>(n - 1)] = st;
}

void log_line(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

}  // namespace

// Gives the address of colour i in the order of colour_labels, so the writer and the reader share
// one mapping. 0 to 4 are the text colours; i isn't checked, and both loops stay within 0 to 8.
int* plot_colour(int i) {
  vp::Settings& s = vp::settings;
  switch (i) {
    case 5: return &s.screen_color;
    case 6: return &s.text_color;
    case 7: return &s.plot_color;
    case 8: return &s.frame_color;
    default: return &s.text_colors[static_cast<std::size_t>(i)];
  }
}

// Takes the frame line with n as its number of values: the width alone, the width with five
// features, or the width with all nine. Any other count, including the -1 of an empty value, is
// refused. A copy of the current features is filled, so a failed read changes nothing.
bool read_frame_features(const std::string& v, int n) {
  static constexpr std::array<int, 9> default_frame{3, 3, 3, 1, 1, 4, 4, 3, 3};
  vp::Settings& s = vp::settings;
  float width = 0;
  std::array<int, 9> ff = s.frame_features;
  bool ok = false;
  if (n == 1) {
    ok = read_list(v, {width}) == list_ok;
  } else if (n == 6) {
    ok = read_list(v, {width, ff[0], ff[1], ff[3], ff[5], ff[7]}) == list_ok;
    // In the six-value form one number serves two neighbouring entries: "0.7 3 3 1 4 3" expands to
    // 3 3 3 1 1 4 4 3 3.
    ff[2] = ff[1], ff[4] = ff[3], ff[6] = ff[5], ff[8] = ff[7];
  } else if (n == 10) {
    ok = read_list(v, {width, std::span<int>(ff)}) == list_ok;
  }
  if (!ok) return false;
  // A width outside 0.2 to 0.8 is replaced by 0.7, not refused. The frame is then centred on 0.5,
  // so 0.7 gives a left edge of 0.15 and a right edge of 0.85.
  if (width > 0.8f || width < 0.2f) width = 0.7f;
  s.frame_width = pl::frame_width = width;
  pl::frame_left = 0.5f - width / 2.0f;
  pl::frame_right = 0.5f + width / 2.0f;
  // Each feature outside 0 to 9 gets the default of its own position; the others keep what was
  // read.
  for (std::size_t i = 0; i < 9; ++i)
    if (ff[i] < 0 || ff[i] > 9) ff[i] = default_frame[i];
  s.frame_features = ff;
  return true;
}

// The two-value form has no minor graduations and clears them. The numbers are read straight into
// the plot variables, so unlike the range reader this one may leave some of them changed when it
// fails.
bool read_graduations(const std::string& v, int n) {
  if (n == 2) {
    if (read_list(v, {pl::nb_x_grad, pl::nb_y_grad}) != list_ok) return false;
    pl::x_minor_nb = pl::y_minor_nb = 0;
  } else if (n == 4 && read_list(v, {pl::nb_x_grad, pl::nb_y_grad, pl::x_minor_nb, pl::y_minor_nb}) != list_ok) {
    return false;
  }
  // Zero graduations stands for automatic, which is also how qvz_lines writes an automatic axis.
  pl::x_grad_automatic = pl::nb_x_grad == 0;
  pl::y_grad_automatic = pl::nb_y_grad == 0;
  return true;
}

// Fills the shared current_features for pattern n, counted from 1, from the table that holds its
// style. The tests run from the most particular case to the general one, so their order matters:
// curves of a result file first, then microstructure files, then ordinary patterns.
void get_plot_features(int n) {
  CurrentFeatures& f = current_features;
  const auto k = static_cast<std::size_t>(n - 1);
  auto take = [&f](const vp::PlotStyle& s) {
    f.color = s.color, f.marker = s.marker, f.size = s.size, f.style = s.style, f.pen_width = s.pen_width;
  };
  // Splits the pattern's full path and, as a side effect, makes its folder the current
  // data_directory.
  auto file_part = [n]() {
    std::string name, folder;
    macros::get_name_directory(vp::data_file[static_cast<std::size_t>(n - 1)].name, name, folder);
    data_directory = folder;
    return name;
  };
  const bool positive = pl::pat_step > 0;
  // Decides how many leading patterns belong to a result file. A file flagged xnd_loaded has four
  // with hkl and three without, so in the latter case pattern 4 falls through to a later branch.
  const bool four_curves = vp::rietveld_loaded && !vp::debvin_loaded && !vp::qfw_loaded &&
                           (!vp::xnd_loaded || vp::xnd_with_hkl);
  const bool three_curves = vp::debvin_loaded || (vp::xnd_loaded && !vp::xnd_with_hkl);
  // The curves of a result come from one file, so they all take the name of the first entry; an
  // empty list gives an empty name.
  const std::string result_name = std::string(brtl::trim(vp::data_file.empty() ? "" : vp::data_file[0].name));
  if (positive && ((four_curves && n <= 4) || (three_curves && n <= 3))) {
    f.name = result_name;
    take(vp::PRF_pattern[k]);
  } else if (positive && vp::qfw_loaded && n <= 5) {
    f.name = result_name;
    take(vp::QFW_pattern[k]);
  } else if (positive && pl::mic_file) {
    f.name = file_part();
    take(vp::MIC_pattern[k]);
  } else {
    take(vp::pattern[k]);
    // Outside x_space 1 the name isn't touched and current_features keeps the one it had.
    if (vp::x_space == 1) f.name = file_part();
    // Styles read from a plot file replace the pattern's own, but not for a calculated result, and
    // not for a property the user has set by hand. Marker and size go together under one flag.
    if (!vp::calculation_result && k < vp::set_pattern.size()) {
      const vp::PlotStyle& s = vp::set_pattern[k];
      if (!pl::user_marker_set) f.marker = s.marker, f.size = s.size;
      if (!pl::user_color_set) f.color = s.color;
      if (!pl::user_style_set) f.style = s.style;
      if (!pl::user_width_set) f.pen_width = s.pen_width;
    }
  }
}

// Builds the file text line by line. The order is part of the format, because lecture_fichier_qvz
// goes through the lines by position; a line added or moved here needs the same change there.
std::vector<std::string> qvz_lines(std::vector<brtl::units::TextPart>* free) {
  const vp::Settings& s = vp::settings;
  std::vector<std::string> o;
  // The legends, the folder and the patterns' names and titles are free
  // text: columns [from, to) of the line just added.
  auto text_from = [&](std::size_t from, std::size_t to = std::string::npos) {
    // Called after the line was added, so o.size() is its number counted from 1. Without an end
    // column the span runs to the end of the line.
    if (free) free->push_back({static_cast<long long>(o.size()), from, to});
  };
  int sub = vp::time_of_flight ? 1 : vp::energy ? 2 : 0;
  // A microstructure plot is stored as space 0 with -1 or -2 as its kind, the only pairs the
  // reader accepts for 0. This also sets the program's own x_space to 0.
  if (pl::mic_file) {
    vp::x_space = 0;
    sub = microstructure::ss_kind ? -2 : -1;
  }
  o.push_back("[X_space]: " + format_line("(2i3)", {vp::x_space, sub}));
  o.push_back("[Main legend]: " + std::string(brtl::trim_right(pl::plot_title)));
  text_from(15);
  o.push_back("[X legend]: " + brtl::cp1252::from_utf8(brtl::trim_right(x_legend)));
  text_from(12);
  o.push_back("[Y legend]: " + brtl::cp1252::from_utf8(brtl::trim_right(y_legend)));
  text_from(12);
  o.push_back(padded("[Xmin Xmax]:", 21) +
              format_line("(4(2x,f15.5),3(2x,i2))", {pl::x_min_plot, pl::x_max_plot, pl::x_grad_first, pl::x_grad_last,
                                                     sw(!pl::x_start_auto), sw(!pl::x_end_auto), sw(pl::x_extra_minor)}));
  o.push_back(padded("[Ymin Ymax]:", 21) +
              format_line("(4(2x,f15.5),3(2x,i2))", {pl::y_min_plot, pl::y_max_plot, pl::y_grad_first, pl::y_grad_last,
                                                     sw(!pl::y_start_auto), sw(!pl::y_end_auto), sw(pl::y_extra_minor)}));
  o.push_back(padded("[X_shift Y_shift]:", 21) + format_line("(2(2x,f15.5))", {s.shift_x, s.shift_y}));
  o.push_back("[X and Y graduations]: " +
              format_line("(4i3)", {pl::x_grad_automatic ? 0 : pl::nb_x_grad, pl::y_grad_automatic ? 0 : pl::nb_y_grad,
                                    pl::x_minor_nb, pl::y_minor_nb}));
  o.push_back("[Write text](X grad., Y grad. , Yneg. grad. , file_name): " +
              format_line("(4i3)", {sw(pl::write_x_grad), sw(pl::write_y_grad), sw(s.write_y_negative_graduations),
                                    sw(pl::write_file_names)}));
  o.push_back(padded("[Grid (X and Y)]:", 27) + format_line("(2i3)", {sw(s.grid_x), sw(s.grid_y)}));
  // Gives the ten-value form of the line, the width and nine features, which read_frame_features
  // takes without expanding anything.
  std::vector<brtl::fmt::Arg> frame{s.frame_width};
  for (int v : s.frame_features) frame.emplace_back(v);
  o.push_back(padded("[Frame features]:", 27) + brtl::fmt::format("(f5.2,9(2x,i3))", frame).front());
  // The first number is inverted: 1 means that hidden parts are not shown.
  o.push_back(padded("[Hidden part / 3Dlines step]:", 34) +
              format_line("(2(2x,i3))", {pl::show_hidden_parts ? 0 : 1, s.d3_lines_step}));
  o.push_back(padded("[Data directory]:", 34) + std::string(brtl::trim_right(data_directory)));
  text_from(34);
  const std::string dashes(180, '-');
  o.push_back(dashes);
  o.push_back(padded(table_header, 180));
  // A step of 0 would never leave the loop, so it counts as 1. A negative step runs downwards:
  // first 5, last 1 and step -2 give patterns 5, 3 and 1. Patterns that aren't traced are left out
  // of the file.
  const int step = pl::pat_step == 0 ? 1 : pl::pat_step;
  for (int n = pl::pat_first; step > 0 ? n <= pl::pat_last : n >= pl::pat_last; n += step)
    if (n >= 1 && n <= static_cast<int>(vp::trace_pattern.size()) && vp::trace_pattern[static_cast<std::size_t>(n - 1)]) {
      std::vector<brtl::units::TextSpan> spans;
      o.push_back(pattern_line(n, &spans));
      for (const brtl::units::TextSpan& t : spans) text_from(t.from, t.to);
    }
  o.push_back(dashes);
  o.push_back("[COLORS]:");
  for (int i = 0; i < 9; ++i) o.push_back(colour_labels[i] + macros::get_rgb_color(*plot_colour(i)));
  for (std::string& l : write_text_fonts("qvz")) o.push_back(std::move(l));
  o.push_back("[LEGENDS POSITIONS AND ROTATION]");
  for (std::size_t i = 0; i < 4; ++i)
    o.push_back(legend_labels[i] +
                format_line("(2(1x,f6.3),1x,f5.1)", {s.legends[i].x, s.legends[i].y, s.legends[i].rotation}));
  // Trimming at the right end doesn't move the start columns already recorded for the free text.
  for (std::string& l : o) l = std::string(brtl::trim_right(l));
  return o;
}

void save_as_qvz() {
  // Other X spaces are refused because the file can describe only space 1 or a microstructure
  // plot.
  if (vp::x_space != 1 && !pl::mic_file) {
    realwin::message_box("Please plot in 2Theta/TOF/Energy space !", "Vireo message:", 0);
    log_line("WARNING: Please plot in 2Theta/TOF/Energy space !");
    return;
  }
  std::string file = vp::data_file_name;
  if (!realwin::get_save_file_name(file, "Select a file name to save the plot:", data_directory,
                                   "Vireo file (*.qvz)|*.QVZ|"))
    return;
  file = std::string(brtl::trim_right(file));
  if (brtl::trim(file).empty()) return;
  if (file.find('.') == std::string::npos) file += ".QVZ";
  if (file.size() > 256) file.resize(256);
  vp::data_file_name = file;
  std::string name, folder;
  macros::get_name_directory(file, name, folder);
  data_directory = folder;
  // A file that cannot be made, a failed write or a text the guard of data
  // files refuses (the old file stays): the error box with its reason,
  // never the success.
  const auto failed = [&] {
    vp::global_io_status = 1;
    const std::string why = "Cannot write the file " + file + macros::write_reason(file);
    macros::gestion_des_erreurs(file, &why);
  };
  brtl::units::OutputFile out(file, std::ios::trunc);
  if (!out) return failed();
  // The whole text is built before anything is written, since the spans count lines from the top
  // of the file and have to be handed over together with it.
  std::vector<brtl::units::TextPart> free;
  std::string text;
  for (const std::string& l : qvz_lines(&free)) text.append(l).push_back('\n');
  out.write_marked(text, free);
  // Closing is checked as well, because buffered data may fail to reach the disk only at this
  // point.
  if (!out.close()) return failed();
  realwin::message_box(std::string(brtl::trim_right(name)) + " file has been created", "Vireo message:", 0);
}

// Reads the sections in the order in which qvz_lines writes them and stores each one in the
// program's settings as it goes. A failure half way therefore leaves the earlier sections applied;
// open_qvz_template resets the program in that case. Success needs at least one pattern.
void lecture_fichier_qvz() {
  read_ok = false;
  vp::global_success = false;
  brtl::units::InputFile f(std::string(brtl::trim_right(vp::data_file_name)), std::ios::binary);
  if (!f) return;
  Lines in(f);
  f.close();
  vp::Settings& s = vp::settings;
  std::string v;
  auto fail = [] {
    read_ok = false;
    vp::global_success = false;
  };

  // 2. X space.
  int r = keyword_line(in, "[X_space]", v);
  if (r < 0) return fail();
  if (r == 1) {
    int code = 0, sub = 0;
    const int n = count_values(v);
    if (n < 0) return fail();
    // A lone code leaves sub at 0, so "1" by itself means constant wavelength.
    if ((n == 2 ? read_list(v, {code, sub}) : read_list(v, {code})) != list_ok) return fail();
    if (code == 0) {
      if (sub != -1 && sub != -2) return fail();
      pl::mic_file = true;
      microstructure::wh_kind = sub == -1;
      microstructure::ss_kind = sub == -2;
    } else if (code == 1) {
      if (sub == 0) vp::constant_wavelength = true, vp::time_of_flight = false, vp::energy = false;
      else if (sub == 2) vp::constant_wavelength = false, vp::time_of_flight = false, vp::energy = true;
      else if (sub == 1) vp::constant_wavelength = false, vp::time_of_flight = true, vp::energy = false;
      else vp::time_of_flight = true;
    } else {
      return fail();
    }
    vp::x_space = code;
  }
  // 3. Legends (from the character after the colon).
  for (auto [key, text] : {std::pair{"[Main legend]", &pl::plot_title}, std::pair{"[X legend]", &x_legend},
                           std::pair{"[Y legend]", &y_legend}}) {
    r = keyword_line(in, key, v);
    if (r < 0) return fail();
    if (r == 1) *text = brtl::cp1252::to_utf8(v);
  }
  // 4-6. Ranges.
  r = keyword_line(in, "[Xmin Xmax]", v);
  if (r < 0) return fail();
  if (r == 1 && !read_range(v, {&pl::x_min_plot, &pl::x_max_plot, &pl::x_grad_start_user, &pl::x_grad_end_user,
                                &pl::x_start_auto, &pl::x_end_auto, &pl::x_extra_minor}))
    return fail();
  r = keyword_line(in, "[Ymin Ymax]", v);
  if (r < 0) return fail();
  if (r == 1 && !read_range(v, {&pl::y_min_plot, &pl::y_max_plot, &pl::y_grad_start_user, &pl::y_grad_end_user,
                                &pl::y_start_auto, &pl::y_end_auto, &pl::y_extra_minor}))
    return fail();
  // The limits just read are marked to be kept, and the X pair is copied into both the working and
  // the saved plot limits.
  pl::keep_plot_limits = true;
  vp::plot_xmin = vp::plot_xmin_saved = pl::x_min_plot;
  vp::plot_xmax = vp::plot_xmax_saved = pl::x_max_plot;
  // 7-8. Shifts; an offset line after them is skipped.
  r = keyword_line(in, "[X_shift Y_shift]", v);
  if (r < 0) return fail();
  if (r == 1 && read_list(v, {s.shift_x, s.shift_y}) != list_ok) return fail();
  std::string line;
  // The offset line is optional: one line is read ahead and given back when it is something else,
  // so that the graduations are still found.
  if (!in.next(line)) return fail();
  if (!std::string_view(brtl::trim(line)).starts_with("[X_offset Y_offset]")) in.back();
  // 9. Graduations.
  r = keyword_line(in, "[X and Y graduations]", v);
  if (r < 0) return fail();
  if (r == 1) {
    const int n = count_values(v);
    if (n < 0) return fail();
    if (!read_graduations(v, n)) return fail();
  }
  // 10-11. Text and grid switches.
  r = keyword_line(in, "[Write text]", v);
  if (r < 0) return fail();
  if (r == 1) {
    int a = 0, b = 0, c = 0, d = 0;
    if (read_list(v, {a, b, c, d}) != list_ok) return fail();
    pl::write_x_grad = a == 1, pl::write_y_grad = b == 1, s.write_y_negative_graduations = c == 1;
    pl::write_file_names = d == 1;
  }
  r = keyword_line(in, "[Grid (X and Y)]", v);
  if (r < 0) return fail();
  if (r == 1) {
    int a = 0, b = 0;
    if (read_list(v, {a, b}) != list_ok) return fail();
    s.grid_x = a == 1, s.grid_y = b == 1;
  }
  // 12. Frame.
  r = keyword_line(in, "[Frame features]", v);
  if (r < 0) return fail();
  if (r == 1 && !read_frame_features(v, count_values(v))) return fail();
  // 13. Hidden parts and 3-D lines.
  r = keyword_line(in, "[Hidden part / 3Dlines step]", v);
  if (r < 0) return fail();
  if (r == 1) {
    int hidden = 0, step = 0;
    const int n = count_values(v);
    if (n < 0) return fail();
    // With one value the step stays 0, which also turns the 3-D lines off.
    if ((n == 2 ? read_list(v, {hidden, step}) : read_list(v, {hidden})) != list_ok) return fail();
    s.d3_lines_step = step;
    pl::draw_3d_lines = step != 0;
    pl::show_hidden_parts = hidden != 1;
  }
  // 14. Data directory.
  r = keyword_line(in, "[Data directory]", v);
  if (r < 0) return fail();
  if (r == 1) data_directory = std::string(brtl::trim(v));
  // 15. Dash line, column header, with-offsets switch.
  if (!in.next(line) || !in.next(line)) return fail();
  const bool with_offsets = std::string_view(brtl::trim_right(line)).ends_with("offset_Y");
  // 16. The pattern list.
  int count = 0, first_colour = 0, same_colour = 0;
  bool left_out = false, rietveld = false, ended = true;
  while (in.next(line)) {
    if (line.starts_with("----------")) {
      ended = false;
      break;
    }
    std::string name, title;
    int code = 0;
    vp::PlotStyle st;
    std::array<float, 4> co{};
    // One unreadable pattern line fails the whole file. The test comes before the limit below, so
    // lines beyond the maximum have to be readable too.
    if (!parse_pattern(line, with_offsets, name, code, st, title, co)) return fail();
    // Surplus patterns are dropped, but the loop goes on to the closing dashes so that the
    // colours, fonts and legends after the table are still found.
    if (count == vp::Max_Patterns) {
      left_out = true;
      continue;
    }
    const int n = ++count;
    const auto k = static_cast<std::size_t>(n - 1);
    // Folder and name are joined as they stand, so the folder has to end with its own separator.
    std::string full = std::string(brtl::trim_right(data_directory)) + std::string(brtl::trim(name));
    if (full.size() > 256) full.resize(256);
    vp::data_file[k].name = full;
    vp::data_file[k].code = code;
    vp::data_file[k].title = title;
    set_total_coef(calculations::total_coef_mult_X, k, co[0]);
    set_total_coef(calculations::total_coef_mult_Y, k, co[1]);
    vp::offset_X[k] = co[2], vp::offset_Y[k] = co[3];
    // The flag stays up for the rest of the table: from the first line with such a code, the lines
    // up to the fourth put their style in PRF_pattern, where get_plot_features looks for result
    // curves.
    if (code >= 100 && code <= 106) rietveld = vp::loaded.rietveld_file = true;
    if (code >= 201 && code <= 204) {
      pl::mic_file = vp::loaded.microstructure_file = true;
      vp::MIC_Format_Fichier[k] = code;
    }
    if (n <= 4 && rietveld) set_row(vp::PRF_pattern, n, st);
    else if (code == 100 && n <= 5) set_row(vp::QFW_pattern, n, st);
    else if (pl::mic_file) set_row(vp::MIC_pattern, n, st);
    else set_row(vp::set_pattern, n, st);
    // Counts the later patterns that share the first one's colour. Four patterns of one colour
    // give 3, equal to count - 1, and that colour is then used for the 3-D lines; one that differs
    // gives 0.
    if (n == 1) first_colour = st.color;
    else if (st.color == first_colour) ++same_colour;
  }
  vp::pattern_count = count;
  room_left = count != vp::Max_Patterns;
  // A file that stops inside the table, without closing dashes, is accepted with the current
  // colours, fonts and legend positions.
  if (ended) {
    read_ok = vp::global_success = count >= 1;
    return;
  }
  // 17. The single colour of the 3-D lines; the patterns left out.
  pl::color_3d_lines = count >= 1 && same_colour == count - 1 ? first_colour : 0;
  if (left_out)
    realwin::message_box("Not all the data files can be plotted: the maximum number of patterns (" +
                             std::to_string(vp::Max_Patterns) + ") has to be increased in the settings file " +
                             std::string(brtl::trim(vp::settings_file)),
                         "Vireo message:", 0);
  // Set before the colours are read, because an unreadable plain number there ends the reading
  // without undoing the success.
  read_ok = vp::global_success = count >= 1;
  // 18. Colours.
  if (!in.next(line)) return fail();
  for (int i = 0; i < 9; ++i) {
    if (!in.next(line)) return fail();
    const std::string c = std::string(brtl::trim(value_part(line)));
    if (c.starts_with("RGB(")) {
      if (!macros::decode_rgb_color(c, *plot_colour(i))) return fail();
    } else {
      int colour = 0;
      // The patterns are already in place, so the file still counts as read; the remaining
      // colours, the fonts and the legend positions keep their current values.
      if (read_list(c, {colour}) != list_ok) return;
      *plot_colour(i) = colour;
    }
  }
  // 19. Fonts.
  if (in.next(line)) {
    // The line read just before is the heading; up to eight font lines follow.
    for (std::size_t i = 0; i < 8 && in.next(line); ++i) read_font_params(line, s.fonts[i]);
    font_for_dialog_box();
  }
  // 20. Legend positions.
  if (in.next(line)) {
    // The Y legend's default depends on the left edge of the frame, so the frame line must have
    // been handled before: an edge at 0.15 puts the legend at 0.1125.
    const std::array<vp::Settings::Legend, 4> defaults{
        {{0.6f, 0.92f, 0.0f}, {0.75f * pl::frame_left, 0.5f, 90.0f}, {-1.0f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
    for (std::size_t i = 0; i < 4; ++i) {
      float x = 0, y = 0, a = 0;
      // Column 17 is the width of the labels. A missing, short or unreadable line gives that
      // legend its default and doesn't fail the file.
      if (in.next(line) && line.size() > 17 && read_list(line.substr(17), {x, y, a}) == list_ok)
        s.legends[i] = {x, y, a};
      else
        s.legends[i] = defaults[i];
    }
    if (s.legends[2].x < 0 && s.legends[2].rotation > 1.0e-6f) s.legends[2] = defaults[2];
  }
  read_ok = vp::global_success = count >= 1;
}

// Works in two passes: the description is read first for its settings and list of files, then each
// file is loaded with its own reader and the coefficients are applied to the points.
void open_qvz_template() {
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a template file:", data_directory, "Vireo file (*.qvz)|*.qvz;*.QVZ|",
                                   true))
    return;
  reinitialisation();
  vp::data_file_name = file;
  lecture_fichier_qvz();
  if (!read_ok) {
    realwin::message_box("The template " + std::string(brtl::trim(file)) + " cannot be loaded", "Vireo message:", 0);
    log_line(" => The template " + std::string(brtl::trim(file)) + " cannot be loaded");
    // Clears whatever the failed read had already put in place.
    reinitialisation();
    return;
  }
  const int count = vp::pattern_count;
  // The list and the coefficients are copied because loading starts again from zero patterns and
  // works on the same shared tables.
  const std::vector<vp::DataFileInfo> list(vp::data_file.begin(), vp::data_file.begin() + count);
  std::vector<float> cx(static_cast<std::size_t>(count)), cy(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < cx.size(); ++k)
    cx[k] = total_coef(calculations::total_coef_mult_X, k), cy[k] = total_coef(calculations::total_coef_mult_Y, k);
  vp::pattern_count = 0;
  bool result_loaded = false;
  for (const vp::DataFileInfo& d : list) {
    // The name and the format code are handed to the loaders through these shared variables, so
    // they must be set before each call.
    vp::data_file_name = d.name;
    vp::format_code = d.code;
    if (d.code >= 100 && d.code <= 106) {
      // One result file gives the whole family of its lines.
      if (result_loaded) continue;
      load_result_family();
      // If loading fails the flag stays down, and the next line with a result code is tried in its
      // turn.
      result_loaded = read_ok;
    } else if (d.code >= 201 && d.code <= 204) {
      microstructure::lecture_mic_file();
    } else {
      lecture_fichier();
    }
  }
  // The multiplying coefficients of the template, on the loaded points.
  for (int n = 1; n <= std::min(vp::pattern_count, count); ++n) {
    const auto k = static_cast<std::size_t>(n - 1);
    for (int i = 1; i <= vp::nombre_de_points[k]; ++i) {
      vp::X[at(n, i)] *= cx[k];
      vp::Y[at(n, i)] *= cy[k];
    }
    // Stores the factors just applied, so that saving the plot again writes them out.
    set_total_coef(calculations::total_coef_mult_X, k, cx[k]);
    set_total_coef(calculations::total_coef_mult_Y, k, cy[k]);
  }
  vp::global_success = vp::pattern_count > 0;
  if (vp::pattern_count > 0) {
    modification_menus();
    pl::dessin();
  }
}

}  // namespace vireo::readers
