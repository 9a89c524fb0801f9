// The plot file (.PGF) and the result-plot template (.TPL): writer and
// reader.

#include "readers/pgf_files.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "brtl_codepage.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "exports/data_exports.h"
#include "exports/exports.h"
#include "exports/plot_view.h"
#include "readers/microstructure.h"
#include "readers/results.h"
#include "readers/plot_files.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace fs = std::filesystem;
namespace ex = vireo::exports;
namespace exv = vireo::exports::view;
using brtl::fmt::format_line;
using brtl::fmt::read_list;
// In this namespace read_ok is the readers' success flag, so the code that read_list returns for a
// complete read is given a separate name here.
constexpr int list_ok = brtl::fmt::read_ok;

namespace {

// A legend equal to this text goes out as "2q" with a degree sign, and pgf_lines sets its font to
// Symbol, where the letter q is drawn as theta. The plain text is kept in memory and changed only
// in the written lines.
const std::string default_x_legend = "2 Theta (deg.)";
// The order is a contract: the reader passes the index of the matching key to plot_colour, and
// pgf_lines walks colour_labels with the same indices. Moving one entry in only one of the tables
// would load colours into the wrong elements.
const char* const colour_keys[9] = {"MAIN TITLE COLOR",       "X LEGEND COLOR",        "Y LEGEND COLOR",
                                    "X GRADUATIONS COLOR",    "Y GRADUATIONS COLOR",   "BACKGROUND SCREEN COLOR",
                                    "BACKGROUND TEXT COLOR",  "BACKGROUND PLOT COLOR", "PLOT FRAME COLOR"};
// The index of a key is also its index in settings.legends, and pos_labels in pgf_lines follows
// the same order. The keys are written as strip leaves them, without the leading "#" and blanks.
const char* const legend_keys[4] = {"X LEGEND POSITION AND ROTATION", "Y LEGEND POSITION AND ROTATION",
                                    "MAIN LEGEND POSITION AND ROTATION", "FILENAME POSITION AND ROTATION"};

int sw(bool b) { return b ? 1 : 0; }

std::string two(int v) { return brtl::fmt::edit_i(v, 2, 2); }

// A data value in F15.7; one that fills or overflows its field is set off
// by a blank and written in full, so that the line still reads back.
std::string data_value(float v) {
  // A first character that is not a blank means that the number has used the whole field. 1234567
  // gives "1234567.0000000", exactly 15 characters, and would run into the number before it on the
  // line; it is then written again from a 30-character field, trimmed, after one blank.
  std::string f = brtl::fmt::edit_f(v, 15, 7);
  if (f.front() != ' ') f = " " + std::string(brtl::trim(brtl::fmt::edit_f(v, 30, 7)));
  return f;
}

// Pattern numbers count from 1. A number outside the vector answers false instead of indexing past
// its end, so a pattern without an entry counts as having no sigma column.
bool sigma_of(int p) { return p >= 1 && static_cast<std::size_t>(p) <= sigma.size() && sigma[static_cast<std::size_t>(p - 1)]; }

// What the pattern blocks of a plot file hold: the extra pattern of the
// reflections (its number is `count`), and the kind of result shown.
struct Forms {
  // Holds the extra pattern too when there is one, so the extra block, where present, is the last
  // number.
  int count = 0;
  bool extra = false, rietveld = false, reflection_list = false;
};

Forms plot_forms() {
  Forms f;
  const int n = vp::pattern_count;
  // A result plot needs at least four patterns with the fourth, the reflections, being drawn. The
  // test n >= 4 also means that slot 4 belongs to the plot before its trace flag is consulted.
  f.rietveld = vp::rietveld_loaded && (prf_loaded || jana_loaded || rietan_loaded || cif_loaded) && n >= 4 &&
               vp::trace_pattern[3] && !prf_single_crystal;
  // The list of a separate reflections file sits in the slot just after the patterns. With n = 3
  // the index n is 3, which is slot 4 counted from 1. Testing n < Max_Patterns first keeps that
  // index within the pattern slots.
  f.reflection_list = vp::loaded.reflections_file && n < vp::Max_Patterns && vp::nombre_de_points[static_cast<std::size_t>(n)] > 0;
  // Only a plot with reflections to write gets the extra pattern: without
  // them its block could not be read back.
  f.extra = (ex::indices_labels_shown || ex::reflection_positions_shown) &&
            ((f.rietveld && vp::nombre_de_points[3] > 0) || f.reflection_list);
  f.count = n + (f.extra ? 1 : 0);
  return f;
}

// Reflections are numbered from 1 and H_ref from 0. A number without a record gives null, and the
// callers then write the point with an empty comment instead of stopping.
const ReflectionRecord* reflection(int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= H_ref.size() ? &H_ref[static_cast<std::size_t>(i - 1)] : nullptr;
}

// The propagation vector of a reflection (blank for index 0).
std::string vector_text(const ReflectionRecord& r) {
  // Both indices come from the record and count from 1, so they are checked before the table is
  // indexed. A phase or vector number out of range gives an empty text, like a reflection without
  // a vector.
  if (r.k_indicator < 1 || r.k_indicator > max_vectors || r.phase < 1 || r.phase > max_phases) return "";
  return vecteur_k[static_cast<std::size_t>(r.phase - 1)][static_cast<std::size_t>(r.k_indicator - 1)];
}

// (A,1X,I2,4X,A): label, phase and propagation vector, the vector trimmed
// or as a 32-character text.
std::string label_phase_vector(const ReflectionRecord& r, bool trimmed_vector) {
  const std::string k = vector_text(r);
  return std::string(brtl::trim(r.label)) + " " + brtl::fmt::edit_i(r.phase, 2) + "    " +
         (trimmed_vector ? std::string(brtl::trim(k)) : brtl::pad(k, 32));
}

// The data section of pattern p (header and one line a point).
void data_section(std::vector<std::string>& o, const Forms& forms, int p, bool extra, int source, int n,
                  float wavelength) {
  // The flags pick one layout, and the DATA heading pushed first names its columns. That heading
  // is how lecture_fichier_pgf chooses its own branch: SIGY reads three numbers, COMMENT and TEXT
  // read two and keep the rest as a label. A new heading must therefore begin with one of the
  // forms tested there.
  const bool single_crystal = p == 1 && prf_single_crystal;
  // The single-crystal comments come from the reflections of a result
  // file; texts read from a plot file are written back as they were read.
  const bool f2calc = single_crystal && sx_plot_f2calc;
  const bool f2 = single_crystal && !f2calc && (sx_plot_f2 || sx_plot_r);
  const bool qfw = p == 5 && qfw_loaded;
  const bool texts = pgf_texts_loaded && p == pgf_text_pattern;
  // Both coordinates pass through data_value, so at least one blank stands before each number and
  // the list reader can part them. q and i count from 1, and at() turns them into the position in
  // the shared X and Y stores.
  auto xy = [](int q, int i) { return data_value(vp::X[at(q, i)]) + data_value(vp::Y[at(q, i)]); };
  if (extra && forms.rietveld) {
    o.push_back("#   DATA: X Y TEXT");
    // Point i of slot 4 and record i of H_ref describe the same reflection, so one index serves
    // both. A missing record still gets a position, computed as for phase 1. Whichever text is
    // switched off stays empty and leaves just blanks.
    for (int i = 1; i <= n; ++i) {
      const ReflectionRecord* r = reflection(i);
      std::string label, position;
      if (ex::indices_labels_shown && r) label = label_phase_vector(*r, true);
      if (ex::reflection_positions_shown)
        position = exv::position_text(vp::X[at(4, i)], r ? r->phase : 1, wavelength);
      o.push_back(xy(4, i) + "     " + std::string(brtl::trim(label)) + "  " + std::string(brtl::trim(position)));
    }
  } else if (!extra && (forms.rietveld || f2calc || f2)) {
    // Reflection i beside point i; the points past the reflections carry
    // no comment.
    const int reflections = forms.rietveld ? vp::nombre_de_points[3] : n;
    o.push_back("#   DATA: X Y COMMENT");
    for (int i = 1; i <= n; ++i) {
      const ReflectionRecord* r = i <= reflections ? reflection(i) : nullptr;
      std::string c;
      if (r && forms.rietveld) c = label_phase_vector(*r, true);
      else if (r && f2calc) c = label_phase_vector(*r, false);
      else if (r) c = brtl::fmt::free_field(vp::Y[at(2, i)], 13, 4) + "     " + label_phase_vector(*r, false);
      o.push_back(xy(p, i) + "     " + c);
    }
  } else if (qfw) {
    o.push_back("#   DATA: X Y COMMENT");
    for (int i = 1; i <= n; ++i) {
      const auto j = static_cast<std::size_t>(i - 1);
      // A peak without a stored shape gets three zeros, so each line still has the same number of
      // columns.
      const std::array<float, 3> shape = j < Profile_parameter.size() ? Profile_parameter[j] : std::array<float, 3>{};
      // The peak's position, intensity and shape in (1x,f10.4,3x,f10.2,2f8.4);
      // a value too wide for its field (a position of 1e5 us and more, an
      // intensity of 1e7, a width of 1000) is written whole after a blank.
      o.push_back(xy(5, i) + "     " + brtl::fmt::free_field(vp::X[at(5, i)], 11, 4) + "  " +
                  brtl::fmt::free_field(shape[0], 11, 2) + brtl::fmt::free_field(shape[1], 8, 4) +
                  brtl::fmt::free_field(shape[2], 8, 4));
    }
  } else if (!extra && texts) {
    o.push_back("#   DATA: X Y COMMENT");
    for (int i = 1; i <= n; ++i) {
      const ReflectionRecord* r = reflection(i);
      o.push_back(xy(p, i) + "     " + (r ? std::string(brtl::trim(r->label)) : std::string()));
    }
  } else if (extra && ex::reflection_positions_shown) {
    o.push_back("#   DATA: X Y TEXT");
    // The third column repeats X, since the position of the reflection is the text to show. The
    // reader keeps it as the label of the record.
    for (int i = 1; i <= n; ++i) o.push_back(xy(source, i) + data_value(vp::X[at(source, i)]));
  } else {
    // Sigmas are written in two cases: the pattern has its own and there are arrays for every
    // pattern, or a lone pattern is drawn with error bars. The extra pattern has none.
    const bool with_sigma = !extra && ((sigma_of(p) && sigma_arays) || (vp::pattern_count == 1 && vp::error_bars));
    o.push_back(with_sigma ? "#   DATA: X Y SIGY" : "#   DATA: X Y ");
    for (int i = 1; i <= n; ++i) {
      std::string l = xy(source, i);
      if (with_sigma) {
        // Without an array for each pattern the sigmas are stored in the place of pattern 1. An
        // index past the end of sigY falls back on the sigma that counting_sigma derives from the
        // intensity, so the column is never left blank.
        const std::size_t j = at(sigma_arays ? p : 1, i);
        l += data_value(j < sigY.size() ? sigY[j] : counting_sigma(vp::Y[at(p, i)]));
      }
      o.push_back(std::move(l));
    }
  }
}

void log_line(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

}  // namespace

// Builds the text in memory and leaves the writing to save_as_pgf. A template gets the settings
// and the style of each pattern, without file names, point counts and data. The call is not free
// of side effects: it sets the drawing order in plotting, refreshes current_features and, for a
// microstructure plot, sets x_space.
std::vector<std::string> pgf_lines(std::string_view mode) {
  const bool tpl = mode.substr(0, 12) == "PRF_template";
  const vp::Settings& s = vp::settings;
  std::vector<std::string> o;
  o.push_back(tpl ? "# PRF template file created by Vireo:" : "# .PGF (Vireo Graphics file) created by Vireo:");
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm t{};
  localtime_r(&now, &t);
  // tm_mon counts from 0 and tm_year from 1900, hence the two offsets.
  o.push_back("# " + two(t.tm_mday) + "-" + two(t.tm_mon + 1) + "-" + std::to_string(t.tm_year + 1900) + "  at " +
              two(t.tm_hour) + ":" + two(t.tm_min) + ":" + two(t.tm_sec));
  o.push_back("#");
  // The second number of the X SPACE line tells the kind of abscissa: 0 constant wavelength, 1
  // time of flight, 2 energy. The reader maps it back when the first number is 1, so both sides
  // must keep the same codes.
  int sub = vp::time_of_flight ? 1 : vp::energy ? 2 : 0;
  if (pl::mic_file) {
    // An x_space of 0 is the mark by which the reader recognises a microstructure plot; the second
    // number then selects between its two kinds, -1 and -2. The shared setting itself is changed,
    // not just the text.
    vp::x_space = 0;
    sub = microstructure::wh_kind ? -1 : microstructure::ss_kind ? -2 : 0;
  }
  o.push_back("# X SPACE:         " + format_line("(2i3)", {vp::x_space, sub}));
  o.push_back(std::string("# Y SCALE:         ") + (vp::y_linear ? "LINEAR" : vp::y_log ? "LOG" : vp::y_sqrt ? "SQRT" : ""));
  // The texts in the file's Windows-1252 bytes.
  o.push_back("# MAIN LEGEND TEXT: " + brtl::cp1252::from_utf8(brtl::trim_right(pl::plot_title)));
  const std::string xl(brtl::trim_right(x_legend));
  o.push_back("# X LEGEND TEXT   : " +
              (xl.starts_with(default_x_legend) ? std::string("2q (\xB0)") : brtl::cp1252::from_utf8(xl)));
  o.push_back("# Y LEGEND TEXT   : " + brtl::cp1252::from_utf8(brtl::trim_right(y_legend)));
  const char* const pos_labels[4] = {"#      X LEGEND POSITION AND ROTATION:     ",
                                     "#      Y LEGEND POSITION AND ROTATION:     ",
                                     "#   MAIN LEGEND POSITION AND ROTATION:     ",
                                     "#      FILENAME POSITION AND ROTATION:     "};
  for (std::size_t i = 0; i < 4; ++i)
    o.push_back(pos_labels[i] +
                format_line("(2(1x,f6.3),1x,f5.1)", {s.legends[i].x, s.legends[i].y, s.legends[i].rotation}));
  // The two flags after the graduations are inverted: 1 means that the user set the start or the
  // end, 0 that it is automatic. The reader restores them with "!= 1". The seventh value is the
  // switch of the extra minor graduations.
  o.push_back("# XMIN XMAX:           " +
              format_line("(4(2x,f15.5),3(2x,i2))", {pl::x_min_plot, pl::x_max_plot, pl::x_grad_first, pl::x_grad_last,
                                                     sw(!pl::x_start_auto), sw(!pl::x_end_auto), sw(pl::x_extra_minor)}));
  o.push_back("# YMIN YMAX:           " +
              format_line("(4(2x,f15.5),3(2x,i2))", {pl::y_min_plot, pl::y_max_plot, pl::y_grad_first, pl::y_grad_last,
                                                     sw(!pl::y_start_auto), sw(!pl::y_end_auto), sw(pl::y_extra_minor)}));
  // The limit of 100 is the one the reader applies to its store. Nothing is written for zero
  // regions, and a plot file without this line leaves the reader's count untouched.
  const int regions = std::clamp(vp::nb_excluded_regions, 0, 100);
  if (regions > 0) {
    o.push_back("# NUMBER OF EXCLUDED REGIONS: " + format_line("(i3)", {regions}));
    for (int k = 1; k <= regions; ++k)
      o.push_back("#        EXCLUDED REGION " +
                  format_line("(i2,a,2f15.5)", {k, ": ", vp::angle_min_zone_exclue[static_cast<std::size_t>(k - 1)],
                                                vp::angle_max_zone_exclue[static_cast<std::size_t>(k - 1)]}));
  }
  // A 0 in place of the number of graduations stands for automatic, so no separate flag is needed
  // for it.
  o.push_back("# X AND Y GRADUATIONS: " +
              format_line("(4i3)", {pl::x_grad_automatic ? 0 : pl::nb_x_grad, pl::y_grad_automatic ? 0 : pl::nb_y_grad,
                                    pl::x_minor_nb, pl::y_minor_nb}));
  o.push_back("# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name): " +
              format_line("(4i3)", {sw(pl::write_x_grad), sw(pl::write_y_grad), sw(s.write_y_negative_graduations),
                                    sw(pl::write_file_names)}));
  o.push_back("# GRID (X and Y):          " + format_line("(2i3)", {sw(s.grid_x), sw(s.grid_y)}));
  // The width comes first and the integer features follow in the order of the settings, all as one
  // record; front() takes the first line that the format produces.
  std::vector<brtl::fmt::Arg> frame{s.frame_width};
  for (int v : s.frame_features) frame.emplace_back(v);
  o.push_back("# FRAME FEATURES:          " + brtl::fmt::format("(f5.2,9(2x,i3))", frame).front());
  o.push_back(std::string("# DRAW ERROR BARRS       :  ") + (vp::error_bars ? "Y" : "N"));
  const char* const colour_labels[9] = {"# MAIN TITLE COLOR       :  ", "# X LEGEND COLOR         :  ",
                                        "# Y LEGEND COLOR         :  ", "# X GRADUATIONS COLOR    :  ",
                                        "# Y GRADUATIONS COLOR    :  ", "# BACKGROUND SCREEN COLOR:  ",
                                        "# BACKGROUND TEXT COLOR  :  ", "# BACKGROUND PLOT COLOR  :  ",
                                        "# PLOT FRAME COLOR       :  "};
  for (int i = 0; i < 9; ++i) o.push_back(colour_labels[i] + macros::get_rgb_color(*plot_colour(i)));
  const bool texts_shown = ex::indices_labels_shown, positions_shown = ex::reflection_positions_shown;
  // The lines are then edited by position: the one at index 7 is erased when no reflection text is
  // drawn, which needs at least eight lines. A line added or moved in write_text_fonts has to be
  // followed here.
  std::vector<std::string> fonts = write_text_fonts("pgf");
  // The (hkl) font line only while reflection texts or positions are drawn.
  if (!texts_shown && !positions_shown) fonts.erase(fonts.begin() + 7);
  // The font name is overwritten by column, 20 characters from offset 18, and pad fills the whole
  // field so that no rest of the old name stays behind. The line must have at least 18 characters,
  // otherwise replace throws. The legend's line is the one at index 2, which erasing index 7 above
  // does not move.
  if (!xl.empty() && default_x_legend.starts_with(xl)) fonts[2].replace(18, 20, brtl::pad("Symbol", 20));
  o.insert(o.end(), fonts.begin(), fonts.end());
  const Forms forms = plot_forms();
  const int count = forms.count;
  o.push_back("# NUMBER OF PATTERNS:       " + format_line("(i6)", {count}));
  // Blocks are written in drawing order, upwards 1 to count or downwards count to 1. With three
  // patterns drawn downwards the loop runs 3, 2, 1. The variables belong to plotting and keep
  // these values after the call.
  pl::pat_first = pl::draw_upward ? 1 : count;
  pl::pat_last = pl::draw_upward ? count : 1;
  pl::pat_step = pl::draw_upward ? 1 : -1;
  const float wavelength = forms.extra ? exv::label_wavelength() : 0.0f;
  // The end test depends on the sign of the step. The test on count comes first because a downward
  // run with no pattern would otherwise begin at 0, and p - 1 would wrap to a huge index.
  for (int p = pl::pat_first; count > 0 && (pl::pat_step > 0 ? p <= pl::pat_last : p >= pl::pat_last); p += pl::pat_step) {
    const auto k = static_cast<std::size_t>(p - 1);
    const bool extra = forms.extra && p == count;
    // The extra pattern is always written.
    if (!tpl && !extra && !vp::trace_pattern[k]) continue;
    // The extra pattern has no entry of its own to ask for, so it keeps the default features. For
    // the others get_plot_features fills the shared current_features, and the copy holds them for
    // the rest of the block.
    CurrentFeatures f;
    if (!extra) {
      get_plot_features(p);
      f = current_features;
    }
    o.push_back("#" + std::string(128, '-'));
    o.push_back("# >>>>>>>> PATTERN #: " + format_line("(i6)", {p}));
    if (!extra && !tpl && !brtl::trim(f.name).empty())
      o.push_back("#        FILE_NAME  : " + std::string(brtl::trim_right(vp::data_file[k].name)));
    if (!extra && !brtl::trim(vp::data_file[k].title).empty())
      o.push_back("#            TITLE  : " + std::string(brtl::trim_right(vp::data_file[k].title)));
    // The extra pattern holds the reflections: of slot 4 in a result plot,
    // else of the list after the patterns.
    const int source = extra && forms.rietveld ? 4 : p;
    const int n = vp::nombre_de_points[static_cast<std::size_t>(source - 1)];
    // This line has to stand before the DATA heading: the reader takes the number of lines to read
    // from it and refuses a block whose count is still 0.
    if (!tpl) o.push_back("#  NUMBER OF POINTS : " + format_line("(i10)", {n}));
    o.push_back("#            MARKER : " + format_line("(i6)", {f.marker}));
    o.push_back("#              SIZE : " + format_line("(f6.1)", {f.size}));
    o.push_back("#          RGBCOLOR : " + brtl::pad(macros::get_rgb_color(f.color), 16));
    o.push_back("#             STYLE : " + format_line("(i6)", {f.style}));
    o.push_back("#         PEN WIDTH : " + format_line("(i6)", {f.pen_width}));
    if (!tpl) data_section(o, forms, p, extra, source, n, wavelength);
  }
  o.push_back("# END OF FILE");
  for (std::string& l : o) l = std::string(brtl::trim_right(l));
  return o;
}

namespace {

// The legends and the patterns' file names and titles of the lines of a
// plot file: free text, not judged as numbers.
std::vector<brtl::units::TextPart> pgf_texts(const std::vector<std::string>& lines) {
  // These are the exact beginnings that pgf_lines writes, blanks included, and a change there must
  // be made here too. A line with an empty text has lost its last blank by then and does not
  // match, but it holds no free text to mark either.
  static constexpr std::string_view heads[] = {"# MAIN LEGEND TEXT: ", "# X LEGEND TEXT   : ", "# Y LEGEND TEXT   : ",
                                               "#        FILE_NAME  : ", "#            TITLE  : "};
  std::vector<brtl::units::TextPart> texts;
  // Each part is a line number from 1 and the offset where the free text starts. The main legend
  // is the sixth line and its key has 20 characters, which gives {6, 20}.
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (std::string_view head : heads)
      if (lines[k].starts_with(head)) texts.push_back({static_cast<long long>(k + 1), head.size()});
  return texts;
}

}  // namespace

// The mode "last" writes last.pgf into the program folder without a dialog or a success message;
// the other modes ask for a name. The outcome is left in global_io_status, 0 or 1. A cancelled
// dialog or an empty folder returns before that and leaves the status as it was.
void save_as_pgf(std::string_view mode) {
  const bool last = mode.substr(0, 4) == "last";
  const bool tpl = mode.substr(0, 12) == "PRF_template";
  std::string file;
  if (last) {
    // Only into the program folder, never into the user's current one.
    const std::string folder(brtl::trim(vp::vireo_folder));
    if (folder.empty()) return;
    file = (fs::path(folder) / "last.pgf").string();
  } else {
    file = tpl ? template_file_name : vp::last_plot_file;
    const bool chosen =
        tpl ? realwin::get_save_file_name(file, "Select a file name to create a PRF template file:", vp::working_folder,
                                          "PRF template file (*.TPL)|*.TPL|")
            : realwin::get_save_file_name(file, "Select a file name to save the plot as Vireo graphic file:",
                                          vp::working_folder, "Vireo file (*.PGF)|*.PGF|");
    if (!chosen) return;
    file = std::string(brtl::trim_right(file));
    if (brtl::trim(file).empty()) return;
    if (file.find('.') == std::string::npos) file += tpl ? ".TPL" : ".PGF";
    if (file.size() > 256) file.resize(256);
    if (tpl) template_file_name = file;
    else vp::data_file_name = vp::last_plot_file = file;
    // The chosen folder becomes the working folder, where the next file dialog starts.
    std::string name, folder;
    macros::get_name_directory(file, name, folder);
    vp::working_folder = folder;
  }
  // Written beside and put in place whole: a line the guard of data files
  // refuses, a folder that cannot be written or a full disk leaves the old
  // file, and the box gives the system's reason instead of the success.
  const std::vector<std::string> lines = pgf_lines(mode);
  if (!ex::detail::write_lines(file, lines, false, pgf_texts(lines))) {
    vp::global_io_status = 1;
    return;
  }
  vp::global_io_status = 0;
  if (!last) {
    std::string name, folder;
    macros::get_name_directory(file, name, folder);
    realwin::message_box(std::string(brtl::trim_right(name)) + " file has been created", "Vireo message:", 0);
  }
}

namespace {

// A stripped line: the leading "#" and ">" characters with their blanks
// removed, left-adjusted.
std::string strip(std::string_view line) {
  // A tab in the key, before its ':', separates as a blank ("#<TAB>X LEGEND
  // TEXT" was no key and its text was lost); the value keeps what it holds.
  // The data line's key runs past its ':' ("DATA: X Y COMM"): it is words
  // only, every tab of it a blank (else its points were not read and the
  // pattern kept zeros).
  std::string keyed(line);
  // Only the first colon ends the key. In "FILE_NAME  : C:\data\a.dat" the later colon belongs to
  // the value, and a tab after the first one is kept.
  const std::size_t colon = keyed.find(':');
  std::replace(keyed.begin(), colon == std::string::npos ? keyed.end() : keyed.begin() + static_cast<std::ptrdiff_t>(colon),
               '\t', ' ');
  if (colon != std::string::npos) {
    // The key is compared without its marks and blanks, so "#   DATA" and "#DATA" are both
    // recognised. Only a copy is reduced; the line itself keeps its characters apart from the
    // tabs.
    std::string key = keyed.substr(0, colon);
    key.erase(std::remove_if(key.begin(), key.end(), [](char c) { return c == '#' || c == '>' || c == ' '; }),
              key.end());
    if (key == "DATA") std::replace(keyed.begin(), keyed.end(), '\t', ' ');
  }
  std::string l(brtl::trim(keyed));
  // Only leading marks go, first the "#" and then the ">". "# >>>>>>>> PATTERN #:      3" becomes
  // "PATTERN #:      3"; the second "#" stays because it is inside the key.
  for (char c : {'#', '>'})
    while (!l.empty() && l.front() == c) l = std::string(brtl::trim(std::string_view(l).substr(1)));
  return l;
}

// Cuts at the first colon. "EXCLUDED REGION  1:  20.0  25.0" leaves the two limits, so the number
// of the region is not taken for a value. A line without a colon is handed back whole and read as
// plain numbers.
std::string value_of(const std::string& l) {
  const std::size_t c = l.find(':');
  return c == std::string::npos ? l : l.substr(c + 1);
}

// The number of columns decides which form of a line is read, short or long. A blank value is
// answered here as 0 columns.
int fields(const std::string& v) {
  if (brtl::trim(v).empty()) return 0;
  int n = 0;
  macros::nombre_de_colonnes(v, n);
  return n;
}

void pgf_message(std::string_view text) {
  realwin::message_box(text, "Vireo message: " + std::string(brtl::trim(vp::data_file_name)), 0);
}

// The text of a data line after its first two fields, left-adjusted.
std::string after_two_fields(std::string_view t) {
  std::size_t i = 0;
  // Blanks, tabs and commas separate, and several in a row count as one gap. "10.0, 250.0  1 0 0
  // 1" leaves "1 0 0  1". With fewer than two fields i stops at the end of the text, where substr
  // gives an empty string.
  for (int f = 0; f < 2; ++f) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == ',')) ++i;
    while (i < t.size() && t[i] != ' ' && t[i] != '\t' && t[i] != ',') ++i;
  }
  return std::string(brtl::trim(t.substr(i))).substr(0, 256);
}

// Guards the keywords that belong to a pattern block: before the first PATTERN line there is no
// slot to store into. A success also sets read_ok, which the reader cleared at its start; a later
// fail() clears it again.
bool check_pat_number(int p) {
  if (p == 0) {
    pgf_message("PATTERN NUMBER NOT DEFINED !");
    read_ok = false;
    return false;
  }
  read_ok = true;
  return true;
}

}  // namespace

// Reads plot files and templates alike, one keyword a line, and stores each value at once in the
// shared settings. A failure therefore leaves what was read up to that line in place. The callers
// look at read_ok afterwards; a file that cannot be opened sets global_io_status to 1 as well.
void lecture_fichier_pgf(std::string_view mode) {
  const bool tpl = mode.substr(0, 3) == "TPL";
  pl::plot_f2calc_f2obs = false;
  read_ok = false;
  if (!tpl) pgf_texts_loaded = false, pgf_text_pattern = 0;
  const std::string file(brtl::trim(tpl ? template_file_name : vp::data_file_name));
  brtl::units::InputFile in(file, std::ios::binary);
  vp::global_io_status = in ? 0 : 1;
  if (!in) return;
  vp::Settings& s = vp::settings;
  int p = 0;
  bool x_limits = false, y_limits = false;
  // A minimum above the maximum marks limits that are not known yet. If they are still so at the
  // end, they are taken from the data.
  float xmin = 1, xmax = 0, ymin = 1, ymax = 0;
  auto pattern_table = [tpl]() -> std::vector<vp::PlotStyle>& { return tpl ? vp::PRF_pattern : vp::pattern; };
  // Styles of a template go to a table of their own and leave those of the plain patterns alone.
  // The table grows to the pattern asked for, so a reference obtained earlier may be invalid after
  // another call; use it before asking for the next one.
  auto style_of = [&](int q) -> vp::PlotStyle& {
    auto& t = pattern_table();
    if (static_cast<int>(t.size()) < q) t.resize(static_cast<std::size_t>(q));
    return t[static_cast<std::size_t>(q - 1)];
  };
  auto fail = [] { read_ok = false; };
  std::string raw;
  bool ended = false;
  long long line_no = 0;          // of the line last read
  int bad_points = 0;             // data lines that did not read whole
  long long first_bad_point = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    // The file is opened in binary mode, so the carriage return of a Windows line end is still
    // there and would become part of a title or a path.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Lines are taken whole: a legend, title or path keeps its 256
    // characters after the keyword.
    if (raw.size() > 512) raw.resize(512);
    const std::string l = strip(raw);
    if (l.starts_with("END OF FILE")) {
      ended = true;
      break;
    }
    if (l.empty()) continue;
    const std::string v = value_of(l);
    auto is = [&l](std::string_view key) { return l.starts_with(key); };
    // The index of the current pattern, counted from 0. Before the first PATTERN line p is 0, and
    // max keeps the subtraction from wrapping; the index then points at the first slot.
    const auto k = static_cast<std::size_t>(std::max(p, 1) - 1);
    if (is("X SPACE")) {
      int code = 0, sub = 0;
      const int n = fields(v);
      // A line with a single number is accepted too, and the second number then stays 0.
      if ((n <= 1 ? read_list(v, {code}) : read_list(v, {code, sub})) != list_ok) return fail();
      vp::x_space = code;
      if (code == 0) {
        pl::mic_file = true;
        if (sub == -1) microstructure::wh_kind = true, microstructure::ss_kind = false;
        else if (sub == -2) microstructure::ss_kind = true, microstructure::wh_kind = false;
        else read_ok = false;
      } else if (code == 1) {
        // The flag is set first and cleared again for the other two kinds. "1 0" ends as constant
        // wavelength, "1 1" as time of flight and "1 2" as energy, with the other two flags off in
        // each case.
        vp::time_of_flight = true;
        if (sub == 0) vp::constant_wavelength = true, vp::time_of_flight = false, vp::energy = false;
        else if (sub == 1) vp::constant_wavelength = false, vp::energy = false;
        else if (sub == 2) vp::constant_wavelength = false, vp::time_of_flight = false, vp::energy = true;
      } else if (code == -1) {
        pl::plot_f2calc_f2obs = true;
      }
    } else if (is("Y SCALE")) {
      const std::string w = macros::l_case(brtl::trim(v));
      if (w.starts_with("linear")) vp::y_linear = true;
      else if (w.starts_with("log")) vp::y_log = true;
      else if (w.starts_with("sqrt")) vp::y_sqrt = true;
    } else if (is("MAIN LEGEND TEXT")) {
      pl::plot_title = brtl::cp1252::to_utf8(brtl::trim(v));
    } else if (is("X LEGEND TEXT")) {
      x_legend = brtl::cp1252::to_utf8(brtl::trim(v));
    } else if (is("Y LEGEND TEXT")) {
      y_legend = brtl::cp1252::to_utf8(brtl::trim(v));
    } else if (auto key = std::find_if(std::begin(legend_keys), std::end(legend_keys), is);
               key != std::end(legend_keys)) {
      auto& g = s.legends[static_cast<std::size_t>(key - std::begin(legend_keys))];
      // The three values are read into copies and stored together, so a line that reads only in
      // part leaves the old position and rotation unchanged.
      float x = g.x, y = g.y, a = g.rotation;
      if (read_list(v, {x, y, a}) == list_ok) g = {x, y, a};
    } else if (is("XMIN XMAX") || is("YMIN YMAX")) {
      const bool xa = is("XMIN XMAX");
      float lo = 0, hi = 0, first = 0, last = 0;
      int f1 = 0, f2 = 0, ex = 0;
      const int n = fields(v);
      bool ok = false;
      if (n == 2) ok = read_list(v, {lo, hi}) == list_ok;
      else if (n == 6) ok = read_list(v, {lo, hi, first, last, f1, f2}) == list_ok;
      else if (n == 7) ok = read_list(v, {lo, hi, first, last, f1, f2, ex}) == list_ok;
      // This is a soft failure: the flag is cleared, but the reading goes on with the next line.
      // The limits then count as not read, and the end of the function takes them from the data.
      if (!ok) {
        read_ok = false;
        continue;
      }
      (xa ? xmin : ymin) = lo, (xa ? xmax : ymax) = hi;
      (xa ? x_limits : y_limits) = true;
      if (n >= 6) {
        (xa ? pl::x_grad_start_user : pl::y_grad_start_user) = first;
        (xa ? pl::x_grad_end_user : pl::y_grad_end_user) = last;
        (xa ? pl::x_start_auto : pl::y_start_auto) = f1 != 1;
        (xa ? pl::x_end_auto : pl::y_end_auto) = f2 != 1;
      }
      if (n == 7) (xa ? pl::x_extra_minor : pl::y_extra_minor) = ex == 1;
    } else if (is("NUMBER OF EXCLUDED REGIONS")) {
      int n = 0;
      // One count ("10,593" is two numbers, not 10).
      if (float one = 0.0f; !one_real_of(v, one) || read_list(v, {n}) != list_ok) return fail();
      // The store holds 100 regions; further lines are read and left.
      const int kept = std::clamp(n, 0, 100);
      vp::nb_excluded_regions = kept;
      for (int r = 1; r <= n; ++r) {
        std::string rl;
        if (!std::getline(in, rl)) return fail();
        // These lines are taken outside the main loop, so they must be counted here; otherwise the
        // line number reported for a bad data line would be too small.
        ++line_no;
        float a = 0, b = 0;
        if (read_list(value_of(strip(rl)), {a, b}) != list_ok) return fail();
        if (r <= kept) {
          vp::angle_min_zone_exclue[static_cast<std::size_t>(r - 1)] = a;
          vp::angle_max_zone_exclue[static_cast<std::size_t>(r - 1)] = b;
        }
      }
    } else if (is("X AND Y GRADUATIONS")) {
      if (!read_graduations(v, fields(v))) return fail();
    } else if (is("WRITE TEXT")) {
      int a = 0, b = 0, c = 0, d = 0;
      if (read_list(v, {a, b, c, d}) != list_ok) return fail();
      // Both switches are cleared first, because the fourth number sets just one of them: that of
      // the result plots for a template, that of the plain plots otherwise.
      pl::write_file_names = false;
      s.write_prf_filename = false;
      pl::write_x_grad = a == 1, pl::write_y_grad = b == 1, s.write_y_negative_graduations = c == 1;
      if (d == 1) (tpl ? s.write_prf_filename : pl::write_file_names) = true;
    } else if (is("GRID")) {
      int a = 0, b = 0;
      if (read_list(v, {a, b}) != list_ok) return fail();
      s.grid_x = a == 1, s.grid_y = b == 1;
    } else if (is("FRAME FEATURES")) {
      if (!read_frame_features(v, fields(v))) {
        vp::global_io_status = -1;
        return fail();
      }
    } else if (is("DRAW ERROR BARRS")) {
      const std::string w(brtl::trim(v));
      vp::error_bars = !w.empty() && (w[0] == 'Y' || w[0] == 'y');
    } else if (auto ck = std::find_if(std::begin(colour_keys), std::end(colour_keys), is);
               ck != std::end(colour_keys)) {
      const std::string c(brtl::trim(v));
      int& slot = *plot_colour(static_cast<int>(ck - std::begin(colour_keys)));
      // A colour is given either as RGB(...) or as a plain integer. Both are stored directly in
      // the element's own variable through slot, and a value that is neither ends the reading.
      if (c.starts_with("RGB(")) {
        if (!macros::decode_rgb_color(c, slot)) return fail();
      } else if (read_list(c, {slot}) != list_ok) {
        return fail();
      }
    } else if (is("MAIN TITLE") || is("X LEGEND") || is("Y LEGEND") || is("X GRADUATIONS") || is("Y GRADUATIONS") ||
               is("(hkl) INDICES") || is("DIALOG BOXES") || (is("FILE NAME") && p == 0)) {
      // These keys are bare beginnings of others: "X LEGEND" also starts "X LEGEND TEXT", "X
      // LEGEND COLOR" and the position line. This branch must stay behind those tests or it would
      // take their lines. The index in the table is also the index in settings.fonts. "FILE NAME"
      // is a font only before the first pattern.
      static const char* const kinds[8] = {"MAIN TITLE",    "X LEGEND",  "Y LEGEND",      "X GRADUATIONS",
                                           "Y GRADUATIONS", "FILE NAME", "(hkl) INDICES", "DIALOG BOXES"};
      const auto i = static_cast<std::size_t>(std::find_if(std::begin(kinds), std::end(kinds), is) - std::begin(kinds));
      // The font reader gets the line as it stands in the file, with its leading "#" and its
      // columns, not the stripped one.
      read_font_params(raw, s.fonts[i]);
      if (i == 7) font_for_dialog_box();
    } else if (is("FILE NAME")) {
      // Inside a pattern block this key names a data file relative to the working folder, which is
      // put in front. FILE_NAME with an underscore, further down, holds the path as it is.
      std::string name;
      if (read_list(v, {name}) == list_ok)
        vp::data_file[k].name = std::string(brtl::trim(vp::working_folder)) + std::string(brtl::trim(name));
    } else if (is("NUMBER OF PATTERNS")) {
      int n = 0;
      // One count ("10,593" is two numbers, not 10).
      if (float one = 0.0f; !one_real_of(v, one) || read_list(v, {n}) != list_ok) return fail();
      if (n > vp::Max_Patterns) {
        realwin::message_box("To plot all the data files, increase the maximum number of patterns (" +
                                 std::to_string(vp::Max_Patterns) + ") in the settings file " +
                                 std::string(brtl::trim(vp::settings_file)),
                             "Vireo message: Read PGF file:", 0);
        return fail();
      }
      // A provisional number; the end of the function replaces it by the number of blocks actually
      // found.
      nb_files = n;
      if (n == 1) pl::current_pattern = 1;
    } else if (is("PATTERN")) {
      if (p == vp::Max_Patterns) return fail();
      // The blocks are numbered in the order in which they come, and the number on the line is not
      // read. Patterns 1 and 3, written while 2 was hidden, come back as 1 and 2.
      ++p;
    } else if (is("FILE_NAME")) {
      // The path of the pattern, as the plot's file name shows it.
      if (!check_pat_number(p)) return fail();
      vp::data_file[k].name = std::string(brtl::trim(v));
    } else if (is("TITLE")) {
      if (!check_pat_number(p)) return fail();
      vp::data_file[k].title = std::string(brtl::trim(v));
    } else if (is("NUMBER OF POINTS")) {
      if (!check_pat_number(p)) return fail();
      // Starts from the count already stored, so a line whose value is missing leaves that count
      // in force.
      int n = vp::nombre_de_points[k];
      // A count that does not read is left; one of two numbers ("10,593")
      // is refused, not read as 10.
      float one = 0.0f;
      if (one_real_or_none(v, one) < 0) return fail();
      if (read_list(v, {n}) == list_ok) {
        if (n > vp::Max_Points) {
          n = vp::Max_Points;
          increase_maxpoints(n);
        }
        if (n <= 0) {
          realwin::message_box("! NUMBER OF POINTS = 0 !", "Vireo message: ", 0);
          return fail();
        }
        vp::nombre_de_points[k] = n;
      }
    } else if (is("FORMAT")) {
      if (!check_pat_number(p)) return fail();
      read_list(v, {vp::data_file[k].code});
    } else if (is("MARKER") || is("SIZE") || is("STYLE") || is("PEN WIDTH")) {
      if (!check_pat_number(p)) return fail();
      vp::PlotStyle& st = style_of(p);
      if (is("MARKER")) read_list(v, {st.marker}), pl::user_marker_set = true;
      else if (is("SIZE")) read_list(v, {st.size}), pl::user_marker_set = true;
      else if (is("STYLE")) read_list(v, {st.style}), pl::user_style_set = true;
      else read_list(v, {st.pen_width}), pl::user_width_set = true;
    } else if (is("RGBCOLOR")) {
      if (!check_pat_number(p)) return fail();
      if (!macros::decode_rgb_color(brtl::trim(v), style_of(p).color)) return fail();
      pl::user_color_set = true;
    } else if (is("DATA: X Y")) {
      if (!check_pat_number(p)) return fail();
      // The heading decides how the lines are split. COMMENT is matched by its first four letters.
      // A heading with neither form is read as two numbers a line.
      const bool sig = is("DATA: X Y SIGY");
      const bool texts = is("DATA: X Y COMM") || is("DATA: X Y TEXT");
      int n = vp::nombre_de_points[k];
      if (n == 0) {
        pgf_message("NUMBER OF POINTS NOT DEFINED !");
        return fail();
      }
      if (texts) {
        // The records grow to the points (a result plot labels every point
        // of its curves); only when they cannot are the points cut.
        verif_allocate_reflexions(n);
        if (!alloc_ok) {
          n = vp::nombre_de_points[k] = std::min(n, static_cast<int>(H_ref.size()));
          realwin::message_box("! Increase MaxRefl and MaxPoints in \"Vireo.set\" to plot all data points !",
                               "Vireo message: ", 0);
        }
      }
      ensure_arrays();
      // Takes exactly n lines, whatever they hold, so the count must agree with the block. If the
      // file ends earlier, the reading fails.
      for (int i = 1; i <= n; ++i) {
        std::string dl;
        if (!std::getline(in, dl)) return fail();
        ++line_no;
        if (!dl.empty() && dl.back() == '\r') dl.pop_back();
        // The variables start from the values in store, and a number that cannot be read keeps its
        // old value instead of an undefined one.
        float x = vp::X[at(p, i)], y = vp::Y[at(p, i)], e = 0;
        int rc = list_ok;
        if (texts) {
          const std::string t(brtl::trim(std::string_view(dl).substr(0, std::min<std::size_t>(dl.size(), 132))));
          rc = read_list(t, {x, y});
          H_ref[static_cast<std::size_t>(i - 1)].label = after_two_fields(t);
        } else if (sig) {
          const std::size_t j = at(1, i);
          e = sigY[j];
          rc = read_list(dl, {x, y, e});
          sigY[j] = e;
          if (sigma_arays) sigY[at(p, i)] = e;
        } else {
          rc = read_list(dl, {x, y});
        }
        // A line that does not read whole keeps what it could (the layout's
        // rule), and is told once the file is read.
        if (rc != list_ok && bad_points++ == 0) first_bad_point = line_no;
        vp::X[at(p, i)] = x, vp::Y[at(p, i)] = y;
      }
      // Remembers whether the block had a sigma column; sigma_of asks for it when the plot is
      // written again.
      if (k < sigma.size()) sigma[k] = sig;
      vp::trace_pattern[k] = true;
      read_ok = true;
      if (texts) {
        // There is one set of labels in H_ref, so the last block with texts owns them.
        // data_section writes them back only for that pattern. TEXT also turns the drawing of the
        // labels on, while COMMENT turns it off.
        pgf_texts_loaded = true;
        pgf_text_pattern = p;
        ex::indices_labels_shown = is("DATA: X Y TEXT");
      }
    }
  }
  lines_note("data line(s)", "read in part, their points kept as far as they read, the rest ignored", bad_points,
             first_bad_point, "Vireo message: " + file);
  // Without the closing line the file is taken as cut short and refused, even if each pattern was
  // read. The note on bad data lines comes before this test, so it is given in that case too.
  if (!ended) return fail();
  // The limits not read come from the data.
  const int m = p >= 1 ? vp::nombre_de_points[static_cast<std::size_t>(p - 1)] : 0;
  auto extrema = [&](const vp::PatternStore& a, float& lo, float& hi) {
    // The range starts empty, lower bound above upper, and the first value sets both ends. 5, 2, 9
    // gives 5 to 5, then 2 to 5, then 2 to 9. Without any point the range stays empty.
    lo = 1, hi = 0;
    for (int q = 1; q <= p; ++q)
      for (int i = 1; i <= std::min(m, vp::nombre_de_points[static_cast<std::size_t>(q - 1)]); ++i) {
        const float t = a[at(q, i)];
        if (lo > hi) lo = hi = t;
        lo = std::min(lo, t), hi = std::max(hi, t);
      }
  };
  // Reversed limits in the file are treated like missing ones and replaced by those of the data.
  if (!x_limits || xmin > xmax) extrema(vp::X, xmin, xmax);
  if (!y_limits || ymin > ymax) extrema(vp::Y, ymin, ymax);
  // The current, full and saved limits are set together, so that the whole range of the plot is
  // the one just read and not that of the plot before it.
  pl::x_min_plot = pl::x_min_full = vp::plot_xmin = vp::plot_xmin_saved = xmin;
  pl::x_max_plot = pl::x_max_full = vp::plot_xmax = vp::plot_xmax_saved = xmax;
  pl::y_min_plot = pl::y_min_full = ymin;
  pl::y_max_plot = pl::y_max_full = ymax;
  // Limits on both axes count as a zoom, limits on X alone as a focus. Without X limits the two
  // flags are left as they were.
  if (x_limits) {
    pl::zoom_on = y_limits;
    pl::focus_on = !y_limits;
  }
  if (pl::plot_f2calc_f2obs) pl::zoom_on = true, pl::focus_on = false;
  // Must follow the line above, which forces the zoom for the plot selected by an X SPACE of -1.
  pl::keep_plot_limits = pl::zoom_on;
  // The blocks found replace the number announced in the file. The two can differ, since the
  // writer announces all patterns but leaves out those that are not drawn.
  vp::pattern_count = nb_files = p;
  if (p == 0) read_ok = false;
  room_left = nb_files != vp::Max_Patterns;
}

void open_pgf_file() {
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a Vireo graphic file:", vp::working_folder,
                                   "Vireo graphic file (*.pgf)|*.pgf;*.PGF|", true))
    return;
  // Everything is reset only once a file has been chosen, so cancelling the dialog keeps the plot
  // on screen. The reset has to come before the reading, which stores straight into the shared
  // state.
  reinitialisation();
  // The plot read replaces a result family on screen: its points are
  // plain patterns now.
  qfw_loaded = prf_loaded = jana_loaded = rietan_loaded = debvin_loaded = cif_loaded = xnd_loaded = false;
  vp::rietveld_loaded = prf_single_crystal = prf_gr = false;
  vp::loaded.rietveld_file = vp::loaded.prf_file = vp::loaded.jana_file = vp::loaded.pat_file = false;
  // The reader takes its file from this variable, and its messages show it in their title, so it
  // must be set before the call.
  vp::data_file_name = file;
  log_line("          file name: " + file);
  lecture_fichier_pgf("PGF");
  if (!read_ok) {
    realwin::message_box("! Error reading the " + std::string(brtl::trim(file)) + " file ! ", "Vireo message:", 0);
    return;
  }
  // Done only after a good read: this is the name that save_as_pgf proposes the next time.
  vp::last_plot_file = file;
  modification_menus();
  pl::dessin();
}

void open_prf_template() {
  std::string file = template_file_name;
  if (!realwin::get_open_file_name(file, "Select a PRF template file (.TPL)", vp::working_folder,
                                   "PRF template file (*.TPL)|*.TPL;*.tpl|", true))
    return;
  template_file_name = file;
  // The reader sets the scale flags directly, without converting the plot, so the state before it
  // is kept for comparison.
  const bool log_before = vp::y_log, sqrt_before = vp::y_sqrt;
  lecture_fichier_pgf("TPL");
  if (!read_ok) {
    realwin::message_box("! Error reading the " + std::string(brtl::trim(file)) + " file ! ", "Vireo message:", 0);
    return;
  }
  // The scale the template asks for, from the scale in force.
  const bool want_sqrt = vp::y_sqrt && !sqrt_before, want_log = vp::y_log && !log_before;
  vp::y_sqrt = sqrt_before, vp::y_log = log_before;
  if (want_sqrt) pl::sqrt_y_scale("");
  else if (want_log) pl::log_y_scale("");
  pl::dessin();
}

}  // namespace vireo::readers
