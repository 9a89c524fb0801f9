/*
 * Carries out a menu or toolbar command given by its number. A table of plain plot switches is
 * tried first, then a switch statement hands the id to a helper in the unnamed namespace. The
 * helpers work directly on the shared state of vireo_params and plotting, write their log lines
 * and ask for a fresh plot, so a change has to be stored before the redraw is called. Several
 * tables are indexed by the id minus a base, which ties the order of their rows to the command
 * numbers. An id that no branch carries gives false.
 */
#include "shell/menu_commands.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>

#include "brtl_format.h"
#include "calculations/irf.h"
#include "exports/data_exports.h"
#include "exports/exports.h"
#include "fitting/fit_state.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "shell/macros.h"
#include "realwin_choosers.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "runs/runs.h"
#include "shell/help_commands.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo {

namespace vp = vireo_params;
namespace pl = plotting;

namespace {

// Log lines written in this file pass through here, so the callers need no test of the log switch
// themselves.
void log(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

std::string number(int v) { return brtl::fmt::format_line("(i0)", {v}); }

// Counts loaded patterns, not those ticked for plotting: with trace_pattern all false it still
// answers true.
bool patterns_held() { return vp::pattern_count > 0; }

void redraw_if_held() {
  if (patterns_held()) pl::dessin();
}

// A switch of the plot turned over: its item checked or not, the plot drawn again.
void toggle(int id, bool& flag, bool check_item) {
  flag = !flag;
  // The flag has already turned, so the mark shows the new state. An unchecked item is enabled,
  // not greyed, because it must stay available to turn the switch back.
  if (check_item) set_item_state(id, flag ? realwin::item_checked : realwin::item_enabled);
  redraw_if_held();
}

// The switches of the plot: the log when the switch turns off and when it
// turns on ("" none), and whether its item shows it checked.
struct SwitchRow {
  int id;
  // Aims at the live global, so turning the switch through the row changes the real setting.
  bool* flag;
  const char* log_off;
  const char* log_on;
  bool check_item;
};
// Rows are found by id, so their order is free. menu_command tries this table before its own
// switch, so an id listed here never reaches a case below.
const SwitchRow switch_rows[] = {
    {209, &pl::show_hidden_parts, "> Don't plot hidden parts", "> Plot hidden parts", false},
    {702, &pl::zero_diff_line, "> Plot an horizontal line as Yobs-Ycalc = 0",
     "> Plot an horizontal line as Yobs-Ycalc = 0", false},
    {704, &pl::show_excluded, "> Don't plot in excluded regions", "> Plot in excluded regions", false},
    {706, &vp::settings.colored_tics, "", "", true},
    {707, &pl::draw_diagonal, "> Don't plot the y = x line", "> Plot the y = x line", false},
    {711, &vp::settings.tics_out_of_range, "", "", true},
    {807, &vp::settings.write_y_negative_graduations, "> Don't write Y negative graduations",
     "> Write Y negative graduations", true},
};

bool plot_switch(int id) {
  for (const SwitchRow& r : switch_rows) {
    if (r.id != id) continue;
    // Picked before the flag turns: a flag now true is about to go off, hence log_off. Command 209
    // with show_hidden_parts true logs "> Don't plot hidden parts" and leaves the flag false.
    const char* text = *r.flag ? r.log_off : r.log_on;
    if (*text) log(text);
    toggle(id, *r.flag, r.check_item);
    return true;
  }
  return false;
}

// The main window's own picture drawn again (background, texts).
void repaint_main_window() {
  // Unlike redraw_if_held, this also draws with no pattern loaded: the introduction picture comes
  // back, so a new background or text colour is seen at once.
  if (patterns_held())
    pl::dessin();
  else
    introduction_proc(menu_module::main_window);
}

struct ColourRow {
  int id;
  const char* title;
  const char* chosen;     // log prefix when chosen (the number follows)
  const char* cancelled;  // log when cancelled
  bool number_on_cancel;  // 809, 810: the number is written on cancel
};
// menu_command takes a row as text_colours[id - 808], so the rows must stay in id order without
// gaps; 810 is row 2.
const ColourRow text_colours[] = {
    {808, "Select color for main legend text:", " > Select main legend color: ", "> Select main legend color: ", false},
    {809, "Select color for X legend text:", "> Select X legend color: ", " > Select X legend color: ", true},
    {810, "Select color for Y legend text:", "> Select Y legend color: ", " > Select Y legend color: ", true},
    {811, "Select color for X graduations text:", " > Select X graduations color: ", "> Select X graduations color",
     false},
    {812, "Select color forY graduations text:", " > Select Y graduations color: ", "> Select Y graduations color: ",
     false},
    {813, "Select color for (hkl) indices:", " > Select (hkl) indices color: ", "> Select (hkl) indices color: ",
     false},
};

void text_colour(const ColourRow& row) {
  int& colour = vp::settings.text_colors[static_cast<std::size_t>(row.id - 808)];
  const int chosen = realwin::choose_color(row.title, colour);
  // Only a negative result counts as cancelled; 0 is accepted as a colour. The setting is written
  // after this test, so cancelling leaves it as it was.
  if (chosen < 0) {
    log(row.number_on_cancel ? row.cancelled + number(chosen) : std::string(row.cancelled));
    return;
  }
  colour = chosen;
  log(row.number_on_cancel ? std::string(row.chosen) : row.chosen + number(chosen));
  redraw_if_held();
}

// 217, 312-315: the colours of the plot's areas.
void area_colour(int id) {
  struct Row {
    int id;
    const char* log;
    const char* title;
    // A pointer to member lets one path below read and write a different field of vp::settings for
    // each row.
    int vp::Settings::*colour;
    // True goes through repaint_main_window, which draws even without patterns; false leaves the
    // window alone in that case.
    bool repaint;
  };
  static const Row rows[] = {
      {217, "> Select color for the excluded regions:", "Select color for excluded regions:",
       &vp::Settings::excluded_color, true},
      {312, "> Change background color:", "Select color for background:", &vp::Settings::screen_color, true},
      {313, "> Change color of the background text:", "Select color for background text:", &vp::Settings::text_color,
       true},
      {314, "> Change color of the background plot area:", "Select color for plot area:", &vp::Settings::plot_color,
       false},
      {315, "> Change color of plot frame:", "Select color for the plot frame:", &vp::Settings::frame_color, false}};
  // The result is used without a test for a missing row, so callers may pass only 217 and 312 to
  // 315.
  const Row* r = std::find_if(std::begin(rows), std::end(rows), [id](const Row& x) { return x.id == id; });
  // Logged before the dialog opens, so the line appears even if the choice is cancelled.
  log(r->log);
  int& colour = vp::settings.*(r->colour);
  const int chosen = realwin::choose_color(r->title, colour);
  if (chosen < 0) return;
  colour = chosen;
  if (r->repaint)
    repaint_main_window();
  else
    redraw_if_held();
}

// 814-820: the text fonts.
void text_font(int id) {
  struct Row {
    int id;
    const char* title;
    const char* log;  // null: no log line
  };
  static const Row rows[] = {{814, "Select a font for the title: ", " > Select main legend font: "},
                             {815, "Select a font for X legend text: ", nullptr},
                             {816, "Select a font for the Y legend text: ", nullptr},
                             {817, "Select a font for X graduations: ", " > Select X graduations font: "},
                             {818, "Select a font for Y graduations: ", " > Select Y graduations font: "},
                             {819, "Select a font for file names: ", " > Select file name font: "},
                             {820, "Select a font for (hkl) indices: ", " > Select (hkl) indices font: "}};
  // Row and font slot share the offset 814 and must stay in step: 814 gives index 0, 820 gives
  // index 6, the last row.
  const Row& r = rows[id - 814];
  vp::Settings::Font& f = vp::settings.fonts[static_cast<std::size_t>(id - 814)];
  // The dialog works on a copy, so a cancelled choice leaves the setting untouched. Both brace
  // lists go by position: face, size, italic, underline, strikeout, bold.
  realwin::FontRecord record{f.face, f.size, f.italic, f.underline, f.strikeout, f.bold};
  if (!realwin::choose_font(menu_module::main_window, record, r.title)) return;
  f = {record.face, record.size, record.italic, record.underline, record.strikeout, record.bold};
  if (r.log) log(r.log + number(realwin::new_font(record)));
  if (id == 815) pl::x_legend_font_chosen = true;
  redraw_if_held();
}

// 130: the plot drawn again and sent to the printer.
void print_plot() {
  if (!patterns_held()) {
    pl::warning_no_file();
    return;
  }
  std::string message;
  // The order matters: the job is started, the plot drawn into it, then the job ended. A failed
  // start returns before anything is drawn, with the reason in message.
  if (!realwin::start_print("Vireo plot", message)) {
    realwin::message_box("! " + message + ": the plot is not printed !", "Vireo message: ", 0);
    log(" => " + message);
    return;
  }
  pl::dessin();
  if (!realwin::end_print(message)) {
    realwin::message_box("! " + message + " !", "Vireo message: ", 0);
    log(" => " + message);
  }
}

// 2001-2012: the plotted range moved, shrunk or expanded by a tenth.
void navigate(int id) {
  if (!patterns_held()) return;
  // Both steps are worked out before any bound moves, so the two ends shift by the same amount. A
  // range of 10 to 60 gives sx = 5, and 2002 then shows 5 to 55.
  const float sx = 0.1f * (pl::x_max_plot - pl::x_min_plot);
  const float sy = 0.1f * (pl::y_max_plot - pl::y_min_plot);
  float& x0 = pl::x_min_plot;
  float& x1 = pl::x_max_plot;
  float& y0 = pl::y_min_plot;
  float& y1 = pl::y_max_plot;
  // Kept from the old range so that 2001 and 2004 can jump to an end of the data without changing
  // the zoom: 20 to 50 with data from 0 becomes 0 to 30.
  const float width = x1 - x0;
  switch (id) {
    case 2001: x0 = pl::xmin_all, x1 = x0 + width; break;
    case 2002: x0 -= sx, x1 -= sx; break;
    case 2003: x0 += sx, x1 += sx; break;
    case 2004: x1 = pl::xmax_all, x0 = x1 - width; break;
    case 2005:
      // 10 to 60 shrinks to 15 to 55; an empty range fails the test and stays. 2006 is not the
      // exact inverse, as its tenth comes from the present width: 15 to 55 grows to 11 to 59.
      if (x0 + sx < x1 - sx) x0 += sx, x1 -= sx;
      break;
    case 2006: x0 -= sx, x1 += sx; break;
    case 2007: x0 = pl::xmin_all, x1 = pl::xmax_all; break;
    case 2008:
      if (y0 > y1 - sy)
        y0 -= sy;
      else
        y1 -= sy;
      break;
    case 2009: y1 += sy; break;
    case 2010: pl::calcul_yextrema_range(); break;
    case 2011: y0 += sy, y1 += sy; break;
    case 2012: y0 -= sy, y1 -= sy; break;
    default: return;
  }
  pl::zoom_on = true;
  if (id != 2011 && (pl::mode_add_peaks || pl::mode_remove_peaks)) clear_status();
  pl::dessin();
}

// 113: the patterns to plot chosen, then listed in the log.
void select_files() {
  log("> Select files to plot:");
  // One line per pattern, one for a calculation result and two more. 25 patterns with a result
  // make 28 and keep the second dialog; one more pattern makes 29 and takes the first.
  const int items = vp::pattern_count + (vp::calculation_result ? 1 : 0) + 2;
  if (items > 28)
    readers::new_dialog_box_select_files();
  else
    readers::dialob_box_select_files_nb_item();
  if (vp::dialog_confirmed != 1) return;
  modification_menus();
  int plotted = 0;
  for (int k = 1; k <= vp::pattern_count; ++k) plotted += vp::trace_pattern[static_cast<std::size_t>(k - 1)] ? 1 : 0;
  if (plotted > 0) {
    pl::plot_title.clear();
    pl::dessin();
    modification_menus();
    const auto s = static_cast<std::size_t>(vp::selected_pattern - 1);
    // selected_pattern counts from 1. At 0 the cast above wraps to a huge index, which this test
    // rejects before data_file is read.
    if (plotted == 1 && vp::selected_pattern >= 1 && s < vp::data_file.size()) {
      vp::data_file_name = vp::data_file[s].name;
      vp::format_code = vp::data_file[s].code;
    }
  }
  for (int k = 1; k <= vp::pattern_count; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    log(std::string(brtl::trim(vp::data_file[i].name)) + (vp::trace_pattern[i] ? ": Y" : ": N"));
  }
}

// 115: a file chosen and shown in a text window of its own.
void view_file() {
  log("> Open a file to view:");
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a file:", work_folder(), "All files|*.*|", true)) return;
  log("file name: " + file);
  std::string bare, folder;
  macros::get_name_directory(file, bare, folder);
  if (!brtl::trim(folder).empty()) vp::working_folder = folder;
  vp::last_file_name = file;
  // Binary mode leaves line ends as they are in the file; the loop drops a trailing carriage
  // return, so both common kinds of text file look alike.
  brtl::units::InputFile in(file, std::ios::binary);
  if (!in) {
    realwin::message_box("! Error reading the " + file + " file ! ", "Vireo message: ", 0);
    return;
  }
  // Created only once the file has opened, so a failed read leaves no empty window behind.
  const int window = realwin::create_text_window(bare.empty() ? file : bare);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    realwin::write_scroll_line(window, line);
  }
}

// 703: the Rietveld file of the first pattern read again.
void reload_rietveld_file() {
  log("> Reload PRF file");
  if (vp::data_file.empty() || brtl::trim(vp::data_file[0].name).empty()) return;
  effacer_ecran();
  // Only the count is reset; the entries stay, which is why data_file[0].name can still be read
  // two lines further down.
  vp::pattern_count = 0;
  vp::format_code = readers::jana_loaded ? 102 : 101;
  vp::data_file_name = vp::data_file[0].name;
  log("format   : " + number(vp::format_code));
  log("file name: " + vp::data_file_name);
  readers::lecture_rietveld_file();
  if (readers::read_ok) pl::dessin();
}

// 1134-1138: the browser of the settings on a web site of the settings.
void user_web_site(int site) {
  const std::string address(brtl::trim(vp::web_site_address[static_cast<std::size_t>(site - 1)]));
  // A blank address, or one that begins with '=', counts as undefined and starts no browser.
  if (address.empty() || address[0] == '=') return;
  launch_browser(address);
}

// The outside programs started by their name: the start becomes the
// repeat command; a program that cannot be found is reported by name.
void start_named(const std::vector<std::string>& argv) {
  // A program left blank in the settings ends here, so the command does nothing beyond its log
  // line.
  if (argv.empty() || brtl::trim(argv[0]).empty()) return;
  runs::start(argv, false);
}

}  // namespace

// True means that the id belongs here, even when the user cancelled a dialog or there was nothing
// to act on.
bool menu_command(int id) {
  if (plot_switch(id)) return true;
  switch (id) {
    case 201:
      // Without patterns the focus needs no dialog to answer.
      if (patterns_held()) return false;
      log("> Focus on plot:");
      pl::warning_no_file();
      return true;
    case 113:
      select_files();
      return true;
    case 115:
      view_file();
      return true;
    case 703:
      reload_rietveld_file();
      return true;
    case 130:
      log("> Print current plot");
      print_plot();
      return true;
    case 211:
      pl::draw_upward = !pl::draw_upward;
      log(pl::draw_3d_lines ? "> Change plot order: => positive order " : "> Change plot order: => negative order ");
      redraw_if_held();
      return true;
    case 217: case 312: case 313: case 314: case 315:
      area_colour(id);
      return true;
    case 803:
      log(vp::loaded.file_names_written ? "> Don't write files names on screen" : "> Write files names on screen");
      // Set to the coming value before toggle turns the setting, because toggle also draws the
      // plot, and both flags must agree by then.
      pl::write_file_names = !vp::loaded.file_names_written;
      toggle(id, vp::loaded.file_names_written, true);
      return true;
    case 808: case 809: case 810: case 811: case 812: case 813:
      text_colour(text_colours[id - 808]);
      return true;
    case 814: case 815: case 816: case 817: case 818: case 819: case 820:
      text_font(id);
      return true;
    case 915:
    case 916: {
      log(id == 915 ? "> Edit the WPELKIN04.ini file" : "> Edit the WMARLOW90.ini file");
      const std::string& file = id == 915 ? vp::pelkin_settings : vp::marlow_settings;
      if (!brtl::trim(file).empty()) edition_fichier(file);
      return true;
    }
    case 927:
      log("> Run Quillet program");
      start_named(runs::program_words(vp::settings.prog_quillet));
      return true;
    case 944: case 945: case 946: case 947: case 948: {
      static const char* const logs[] = {"> Run PDF viewer.", "> Run PostScript viewer.", "> Run Bitmap viewer.",
                                         "> Run HGL viewer.", "> Run CIF viewer."};
      static const char* const kinds[] = {"PDF", "POSTSCRIPT", "BITMAP", "HGL", "CIF"};
      log(logs[id - 944]);
      exports::run_viewer(kinds[id - 944], true);
      return true;
    }
    case 1134: case 1135: case 1136: case 1137: case 1138:
      user_web_site(id - 1133);
      return true;
    case 949:
      // No calculator program is named in the settings of this system.
      log("> Run the Windows calculator.");
      realwin::message_box("! No calculator program is defined !", "Vireo message: ", 0);
      return true;
    case 2001: case 2002: case 2003: case 2004: case 2005: case 2006:
    case 2007: case 2008: case 2009: case 2010: case 2011: case 2012:
      navigate(id);
      return true;
    case 2021:
      log("> Launch Ondrel toolbar");
      start_named({"tjqx"});
      return true;
    case 2022:
      log("> Launch Grosbeak program");
      start_named({"grosbeak"});
      return true;
    case 2024: case 2025: case 2026: case 2027: case 2028: {
      // The inverse of link_button in menus.cpp, which numbers entry 1 as 2024: here 2024 reads
      // link_exe[0] and 2028 reads link_exe[4].
      const std::string line(brtl::trim(vp::link_exe[static_cast<std::size_t>(id - 2024)]));
      log("> Run program defined by the user: " + line);
      if (!line.empty()) start_named(runs::program_words(line));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vireo
