// Writing the settings file vireo.set.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;
using brtl::fmt::format_line;

namespace {

// Turns the current settings into the lines of the settings file and, when the user agrees, saves
// them. settings_file_lines builds the whole file in memory, section by section, from the values
// in vireo_params, and can also note where each line's free text begins. save_vireo_setup asks
// first, copies the existing file to a .bak name, joins the lines into one text and hands it, with
// those notes, to the call that replaces the file. The column offsets in the notes depend on the
// formats of the lines, so a changed key or field width needs its offset changed too.
std::string yn(bool b) { return b ? "Y" : "N"; }
// Drops blanks on the right only, so leading ones reach the file. The result is a string of its
// own, which can be joined with + to the literals around it.
std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// A key followed by blanks up to its "=" in column `column`, then "= ".
std::string keyed(std::string_view key, int column, const std::string& value) {
  // With key "help_file" and column 24, the nine letters are filled up to 23 characters, "=" takes
  // column 24, a blank follows, and the value starts at offset 25 counted from zero.
  return brtl::pad(key, static_cast<std::size_t>(column - 1)) + "= " + value;
}

// One row of a plot style table, used for the pattern, PRF and QFW sections alike. The headings
// above those tables are typed by hand, so a changed width here moves the numbers away from their
// titles.
std::string style_line(int n, const vp::PlotStyle& st) {
  return format_line("(i3,1x,a16,6x,i3,6x,f4.1,6x,i2,10x,i2)",
                     {n, macros::get_rgb_color(st.color), st.marker, st.size, st.style, st.pen_width});
}

}  // namespace

// Returns the complete file, one string a line without line ends. texts may be null when only the
// lines are wanted; otherwise one entry is appended for each line with free text, and what the
// vector already holds is kept.
std::vector<std::string> settings_file_lines(std::vector<brtl::units::TextPart>* texts) {
  const vp::Settings& s = vp::settings;
  std::vector<std::string> o;
  // The line about to be pushed holds free text from column `from` to its end.
  const auto text_from = [&](std::size_t from) {
    if (texts) texts->push_back({static_cast<long long>(o.size() + 1), from});
  };
  auto blank = [&](int n) {
    for (int i = 0; i < n; ++i) o.emplace_back();
  };
  // This assignment replaces the content of o, so it has to stay ahead of every push and every
  // text_from call.
  o = {"***********************************************", "*                                             *",
       "*         V i r e o   s e t t i n g s         *", "*                                             *",
       "***********************************************", ""};
  o.push_back("[MAIN WINDOW POSITION AND SIZE]");
  o.push_back(format_line("(4x,4(1x,f6.3))", {s.win_x, s.win_y, s.win_w, s.win_h}));
  blank(2);
  o.push_back("[DIMENSIONS OF ARRAYS]");
  o.push_back(format_line("(a,i8,a)", {" Max_Patterns = ", vp::Max_Patterns, "    ! max. number of patterns"}));
  o.push_back(format_line("(a,i8,a)", {" Max_Points   = ", vp::Max_Points, "    ! max. number of data points"}));
  o.push_back(format_line("(a,i8,a)", {" Max_Refl     = ", vp::Max_Refl, "    ! max. number of Bragg reflexions"}));
  blank(1);
  o.push_back("[OPTIONS]");
  o.push_back(keyed("write_log_file", 24, yn(s.log_switch)));
  o.push_back(keyed("help_file", 24, yn(s.help)));
  o.push_back(keyed("sigma_arrays", 24, yn(s.sigma_arrays)));
  o.push_back(keyed("skip_exit_message", 24, yn(s.skip_exit_message)));
  o.push_back(keyed("pcr_history", 24, yn(s.pcr_history)));
  o.push_back(keyed("locked_cursor", 24, yn(s.locked_cursor)));
  o.push_back(keyed("follow_tjqx_folder", 24, yn(s.follow_tjqx_folder)));
  o.push_back(keyed("peak_search_write_2T", 24, yn(s.peak_search_write_2t)));
  o.push_back(keyed("peak_search_write_d", 24, yn(s.peak_search_write_d)));
  o.push_back(keyed("max_write_filenames", 23, format_line("(i6)", {s.max_write_filenames})));
  // The linear flag is tested first and wins over whatever s.y_scale holds. When it is off, only 1
  // and 2 give a line; with another value the key is left out of the file.
  if (vp::y_linear)
    o.push_back("Y_scale               = LINEAR");
  else if (s.y_scale == 1)
    o.push_back("Y_scale               = SQRT");
  else if (s.y_scale == 2)
    o.push_back("Y_scale               = LOG");
  o.push_back(keyed("copy_new_to_pcr_box", 24, yn(s.copy_new_to_pcr_box)));
  // 26 follows from column 25 in the next call: 24 characters of padded key, then "= ", put the
  // value at offset 26.
  text_from(26);
  o.push_back(keyed("command_file_extension", 25, std::string(brtl::trim(s.command_file_extension))));
  o.push_back(keyed("data_cps", 25, yn(s.data_cps)));
  o.push_back("[SCREEN RESOLUTION]");
  o.push_back(format_line("(a,f8.0)", {"screen_width  = ", s.screen_width}));
  o.push_back(format_line("(a,f8.0)", {"screen_height = ", s.screen_height}));
  blank(2);
  o.push_back("[SHIFT AND OFFSET]");
  o.push_back(format_line("(a,f12.5)", {"shift_x         = ", s.shift_x}));
  o.push_back(format_line("(a,f12.5)", {"shift_y         = ", s.shift_y}));
  o.push_back(format_line("(a,f12.5)", {"offset_x        = ", s.offset_x}));
  o.push_back(format_line("(a,f12.5)", {"offset_y        = ", s.offset_y}));
  // Two values share this key: the shift first, then the interval, each 12 characters wide.
  o.push_back(format_line("(a,2f12.5)", {"prf_tics        = ", s.tics_shift, s.tics_interval}));
  o.push_back(format_line("(a,f12.5)", {"prf_diff_shift  = ", s.diff_shift}));
  blank(2);
  o.push_back("[PEAK SEARCH DETECTION THRESHOLDS]");
  o.push_back(format_line("(5x,2(1x,f6.3))", {s.peak_threshold, s.shoulder_threshold}));
  blank(1);
  o.push_back("[BACKGROUND THRESHOLD]");
  o.push_back(format_line("(6x,f6.3)", {s.background_threshold}));
  blank(1);

  o.push_back("[RUN PROGRAMS]");
  // The entries hold pointers into the settings, so nothing is copied. builtins, comments and
  // builtin_index are parallel: entry i of each describes the same program, and a new program
  // needs a place in all three as well as in the loop's count.
  const std::pair<const char*, const std::string*> builtins[] = {
      {" Ondrel   = ", &s.prog_ondrel}, {" Edit     = ", &s.prog_edit},   {" Pelkin   = ", &s.prog_pelkin},
      {" Tilwen    = ", &s.prog_tilwen}, {" Marlow    = ", &s.prog_marlow}, {" GARGANEY  = ", &s.prog_garganey}};
  const char* comments[] = {"    ! Ondrel program    ", "    ! My favorite editor", "    ! Pelkin program    ",
                            "    ! Tilwen program    ", "    ! MARLOW90 program  ", "    ! GARGANEY15 program"};
  // Places in vp::program_slot, which are not the loop's own numbers: place 1 is passed over, so
  // Edit, the second entry here, looks at place 2.
  const std::size_t builtin_index[] = {0, 2, 3, 4, 5, 6};
  for (std::size_t i = 0; i < 6; ++i) {
    // A program without a path gets no line at all. For the others the slot counts from 1 and is
    // lowered by one for vp::version: slot 3 reads version[2], and a slot of 0 is raised to 1 and
    // reads version[0].
    if (brtl::trim(*builtins[i].second).empty()) continue;
    text_from(16);  // the program, its comment and version
    o.push_back(format_line("(a16)", {builtins[i].first}) + trimmed(*builtins[i].second) + comments[i] + "  !  " +
                trimmed(vp::version[static_cast<std::size_t>(
                    std::max(1, vp::program_slot[builtin_index[i]]) - 1)]));
  }
  // User programs take their versions from place 10 onwards, so the third one (k = 2) reads
  // version[12]. A linked program is marked by "@" before its name, and the mark counts as part of
  // the 13-character name field.
  for (int k = 0; k < s.user_program_count; ++k) {
    const std::size_t u = static_cast<std::size_t>(k);
    const std::string name = (vp::user_progr_link[u] ? "@" : "") + trimmed(vp::user_progr_name[u]);
    text_from(0);
    o.push_back(format_line("(a13)", {name}) + " = " + trimmed(vp::user_progr[u]) + "  ! " +
                trimmed(vp::user_progr_help[u]) + "  !  " + trimmed(vp::version[10 + u]));
  }
  blank(1);
  o.push_back("[SYSTEM APPLICATIONS]");
  const char* app_keys[6] = {"Browser          = ", "PostScriptViewer = ", "PDFreader        = ",
                             "BMPviewer        = ", "HGLviewer        = ", "CIFviewer        = "};
  // All six keys are written even when no application is set. Each key is 19 characters long with
  // its "= ", which gives the offset noted for the value.
  for (std::size_t i = 0; i < 6; ++i) {
    text_from(19);
    o.push_back(app_keys[i] + trimmed(s.applications[i]));
  }
  blank(1);
  // Without web sites the heading is left out too. At most five are written, however large the
  // count is.
  if (s.web_site_count > 0) {
    o.push_back("[WEB SITES]");
    for (int i = 0; i < s.web_site_count && i < 5; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      text_from(0);
      // The name is filled up to 16 characters and cut there, so " = " starts at offset 16
      // whatever the name's length.
      o.push_back(brtl::pad(vp::web_site_name[k], 16).substr(0, 16) + " = " + trimmed(vp::web_site_address[k]) + " ! " +
                  trimmed(vp::web_site_comment[k]));
    }
    blank(1);
  }
  o.push_back("[AFTER ONDREL RUN]");
  // Three words on one line, one for each choice. The middle choice has a fixed precedence: with
  // both after_edit_pcr and after_edit_new set, only "edit_pcr" is written.
  o.push_back(std::string("  ") + (s.after_plot_prf ? "plot_prf" : "no_plot_prf") + "  " +
              (s.after_edit_pcr   ? "edit_pcr"
               : s.after_edit_new ? "edit_new"
               : s.after_quillet  ? "quillet"
                                  : "no_edit_pcr") +
              "  " + (s.after_draw ? "draw_qod" : "no_draw_qod"));
  blank(1);

  // Looks for at least one extension first, so that the section and its heading are left out when
  // all are blank.
  bool any_edit = false;
  for (const auto& e : vp::user_file_extension) any_edit = any_edit || !brtl::trim(e).empty();
  if (any_edit) {
    blank(1);
    o.push_back("[EDIT FILES]");
    o.push_back("!    extension                            type");
    for (std::size_t i = 0; i < 4; ++i)
      if (!brtl::trim(vp::user_file_extension[i]).empty()) {
        text_from(5);
        o.push_back("     " + trimmed(vp::user_file_extension[i]) + "         !" + trimmed(vp::user_file_name[i]));
      }
    blank(1);
  }
  blank(1);
  o.push_back("[PATTERNS PLOT OPTIONS]");
  o.push_back("! n     color             marker    size    style    pen_width");
  // With no pattern loaded, five default styles are written. Otherwise there is one row for each
  // pattern and one more for a calculated result: three patterns with a calculation give four
  // rows. The loop below also stops at the size of set_pattern.
  const int lines = vp::pattern_count == 0 ? 5 : vp::pattern_count + (vp::calculation_result ? 1 : 0);
  for (int i = 1; i <= lines && i <= static_cast<int>(vp::set_pattern.size()); ++i)
    o.push_back(style_line(i, vp::set_pattern[static_cast<std::size_t>(i - 1)]));
  blank(1);
  // The graduations stand before the profile switches, whose first key
  // holds the word the graduations' section is found by.
  o.push_back("[GRADUATIONS]");
  // An automatic axis is stored as 0 in place of its number of graduations. With x automatic and
  // major_y at 5 the line reads "   0  5".
  o.push_back(format_line("(1x,2i3)", {s.auto_grad_x ? 0 : s.major_x, s.auto_grad_y ? 0 : s.major_y}));
  blank(1);
  o.push_back("[PRF PLOT OPTIONS]");
  o.push_back("! n     color             marker    size    style   pen_width");
  for (int i = 1; i <= 4; ++i) o.push_back(style_line(i, vp::set_PRF_pattern[static_cast<std::size_t>(i - 1)]));
  // The switches of this section are written as 1 or 0, unlike the Y or N of the options above.
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  o.push_back("write_Y_negative_graduations=" + flag(s.write_y_negative_graduations));
  o.push_back("write_PRF_filename=" + flag(s.write_prf_filename));
  o.push_back("exclude_CELL_from_title=" + flag(s.exclude_cell_from_title));
  o.push_back("colored_tics=" + flag(s.colored_tics));
  o.push_back("jana_prf_xcorr=" + flag(s.jana_prf_xcorr));
  o.push_back("tics_out_of_range=" + flag(s.tics_out_of_range));
  blank(1);
  o.push_back("[QFW PLOT OPTIONS]");
  o.push_back("! n     color             marker    size    style   pen_width");
  for (int i = 1; i <= 5; ++i) o.push_back(style_line(i, vp::set_QFW_pattern[static_cast<std::size_t>(i - 1)]));
  blank(1);
  o.push_back("[3D PLOT OPTIONS]");
  o.push_back("3D_color      = " + macros::get_rgb_color(s.d3.color));
  o.push_back(format_line("(a,i3)", {"3D_style      = ", s.d3.style}));
  o.push_back(format_line("(a,i3)", {"3D_marker     = ", s.d3.marker}));
  o.push_back(format_line("(a,f4.1)", {"3D_size       = ", s.d3.size}));
  o.push_back(format_line("(a,i3)", {"3D_pen_width  = ", s.d3.pen_width}));
  o.push_back(format_line("(a,i3)", {"3D_lines_step = ", s.d3_lines_step}));
  blank(2);
  o.push_back("[GRID]");
  o.push_back(format_line("(1x,2i3)", {s.grid_x ? 1 : 0, s.grid_y ? 1 : 0}));
  blank(1);

  o.push_back("[TEXT COLORS]");
  // Label i belongs to text_colors[i], so the order of the labels is tied to that of the array.
  const char* colour_labels[6] = {"  main title:      ", "  X legend:        ", "  Y legend:        ",
                                  "  X graduations:   ", "  Y graduations:   ", "  indices:         "};
  for (std::size_t i = 0; i < 6; ++i) o.push_back(colour_labels[i] + macros::get_rgb_color(s.text_colors[i]));
  // The returned list lives until the loop ends and is used nowhere else, so its strings can be
  // moved instead of copied.
  for (std::string& l : write_text_fonts("set")) o.push_back(std::move(l));
  blank(1);
  o.push_back("[LEGENDS POSITIONS AND ROTATION]");
  const char* legend_labels[4] = {"   X legend:     ", "   Y legend:     ", " main title:     ", "files names:     "};
  for (std::size_t i = 0; i < 4; ++i)
    o.push_back(legend_labels[i] +
                format_line("(2(1x,f6.3),1x,f5.1)", {s.legends[i].x, s.legends[i].y, s.legends[i].rotation}));
  blank(2);

  o.push_back("[FRAME WIDTH [0.2-0.8]]");
  o.push_back(format_line("(2x,f5.2)", {s.frame_width}));
  blank(1);
  o.push_back("[FRAME FEATURES]");
  {
    std::string l;
    // All features go on a single line, five characters each: the values 1 and 0 give "    1
    // 0".
    for (int v : s.frame_features) l += format_line("(2x,i3)", {v});
    o.push_back(l);
  }
  blank(1);
  o.push_back("[MY WAVELENGTHS (A)]");
  o.push_back(format_line("(2x,4(1x,f8.5))", {s.lambda1, s.lambda2, s.lambda_ratio, s.lambda4}));
  blank(1);
  o.push_back("[MY RESOLUTION PARAMETERS (U,V,W,X,Y,Z)]");
  o.push_back("! HG**2= U.tan**2(theta) + V.tan(theta) + W");
  o.push_back("! HL   = X.tan(theta) + Y/cos(theta) + Z");
  o.push_back(format_line("(2x,6(1x,f7.4))", {s.U, s.V, s.W, s.Xr, s.Yr, s.Z}));
  if (!brtl::trim(s.irf_file).empty()) {
    blank(1);
    o.push_back("[MY IRF FILE (IRESO  IRF file name)]");
    // The reader takes the name as a free-form word: a name with a folder,
    // a blank or a comma is quoted so that it reads back whole.
    std::string name = trimmed(s.irf_file);
    if (name.find_first_of(" ,/'") != std::string::npos) {
      std::string quoted = "'";
      // A quote inside the name is doubled so that it does not end the quoted word: o'b.irf
      // becomes 'o''b.irf'.
      for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      name = quoted + "'";
    }
    // The three digits of the code and five blanks put the name, with its quotes if it has them,
    // at offset 8.
    text_from(8);
    o.push_back(format_line("(i3,5x,a)", {s.resolution_code, name}));
  }
  blank(1);
  o.push_back("[DETERMINATION OF INTRINSIC PROFILE COMPONENTS]");
  o.push_back(s.intrinsic_profile ? " Y" : " N");
  blank(1);
  o.push_back("[DATA FILES EXTENSIONS]");
  o.push_back("! format_number   extension                            type");
  for (int n = 1; n <= 16; ++n) {
    std::string l = format_line("(5x,i3,5x,a)", {n, trimmed(data_file_filter(n))});
    // The extensions are filled up to 49 characters so that the "!" of the descriptions lines up.
    l = brtl::pad(l, 49) + "! " + trimmed(data_file_description(n));
    text_from(13);  // the extensions and the description
    o.push_back(l);
  }
  blank(1);
  o.push_back("[MY DEFAULT FORMATS (pattern, raw, Rietveld/profile)]");
  o.push_back(format_line("(2x,3(1x,i3))", {s.default_pattern_format, s.default_raw_format, s.default_profile_format}));
  blank(1);
  o.push_back("[MY COMMAND LINE DEFAULT FORMATS (.dat, .prf, .uxd)]");
  // The order follows the heading, .dat, .prf, .uxd, and not the array: place 2 is written before
  // place 1. Code that reads the line must make the same exchange.
  o.push_back(format_line("(3(2x,i3))",
                          {s.command_line_formats[0], s.command_line_formats[2], s.command_line_formats[1]}));
  blank(1);
  o.push_back("[DEFAULT COMMAND LINE VALUES FOR SINGLE CRYSTAL .PRF (1-3) AND .MIC (1-2)]");
  o.push_back(format_line("(2(2x,i3))", {s.command_line_values[0], s.command_line_values[1]}));
  blank(1);
  o.push_back("[BACKGROUND SCREEN]");
  o.push_back("  background screen color: " + macros::get_rgb_color(s.screen_color));
  o.push_back("  background text color:   " + macros::get_rgb_color(s.text_color));
  o.push_back("  background plot color:   " + macros::get_rgb_color(s.plot_color));
  o.push_back("  plot frame color:        " + macros::get_rgb_color(s.frame_color));
  blank(2);
  o.push_back("[EXCLUDED REGION COLOR]");
  o.push_back(" " + macros::get_rgb_color(s.excluded_color));
  return o;
}

// Writes nothing unless the answer is 6, the number given to the Yes button; No and any other
// result leave the file as it is.
void save_vireo_setup() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Do you want to save settings ? ");
  realwin::set_dialog_item(items, 1, "Yes", 6);
  realwin::set_dialog_item(items, 1, "No", 7);
  if (realwin::dialog_box("Vireo", items) != 6) return;

  const std::string name = trimmed(vp::settings_file);
  std::error_code ec;
  // The last four characters are replaced, so vireo.set is copied to vireo.bak. The length test
  // keeps the subtraction from going below zero and leaves at least one character before the
  // ending. A first save finds no file and makes no copy.
  if (fs::is_regular_file(name, ec) && name.size() > 4)
    realwin::copy_file(name, name.substr(0, name.size() - 4) + ".bak");

  // Written beside the file and then renamed over it, so that a failed
  // write leaves the former settings in place.
  std::string text;
  std::vector<brtl::units::TextPart> texts;
  // The lines are built once, before the loop starts, and that call also fills texts. Each line
  // gets one line end, which keeps the line numbers noted there in step with the joined text.
  for (const std::string& l : settings_file_lines(&texts)) text.append(l).push_back('\n');
  std::string why;
  // The path is made absolute first. On failure why carries the reason into the message box, and
  // the return there keeps the message of success from being shown.
  const bool written =
      brtl::sys::replace_file(fs::absolute(fs::path(name), ec), text, brtl::sys::Written::Data, texts, &why);
  if (!written) {
    realwin::message_box("! The settings file " + name + " could not be written" + macros::write_reason(name, why) + " !",
                         "Save Vireo settings: ", 48);
    return;
  }
  // The folder shown is what stands before "vireo.set" in the name, cut at 220 characters:
  // /data/vireo.set gives /data/.
  const std::size_t at = name.find("vireo.set");
  const std::string folder = at == std::string::npos ? std::string() : name.substr(0, std::min<std::size_t>(at, 220));
  realwin::message_box("Vireo.set file has been saved in " + folder + " folder.", "Save Vireo settings: ", 0);
}

}  // namespace vireo
