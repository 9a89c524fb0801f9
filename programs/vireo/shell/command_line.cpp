// The command line: a data file (with a format code or an instrument
// number and a pattern number), a command file, or "last"; and the
// format codes of file extensions.
#include "shell/command_line.h"

#include <charconv>
#include <filesystem>

#include "brtl_bounds.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "plotting/plotting.h"
#include "readers/buffer_list.h"
#include "readers/microstructure.h"
#include "readers/pgf_files.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/command_file.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo_params;

namespace {

void say(const std::string& text, const std::string& title = "Vireo message:") {
  realwin::message_box(text, title, 0);
}

// Succeeds only when the whole trimmed word is one number. "12a" is refused, yet value has already
// become 12 by then, so a caller must drop it when the answer is false. The plus sign is taken off
// first because from_chars accepts a leading minus but no plus.
bool read_int(std::string_view text, int& value) {
  text = brtl::trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A word read as a free-form value: the text inside its quotes when it is
// quoted; false for a quote that is not closed.
bool free_word(std::string_view word, std::string& out) {
  const std::string w(brtl::trim(word));
  if (!w.empty() && (w[0] == '"' || w[0] == '\'')) {
    const auto end = w.find(w[0], 1);
    if (end == std::string::npos) return false;
    // Whatever follows the closing quote is dropped without an error: the word "a b"c gives a b.
    out = w.substr(1, end - 1);
    return true;
  }
  out = w;
  return true;
}

// The word counter's check of the words (each one word, whatever it holds).
bool words_readable(const std::vector<std::string>& words) {
  // Blanks, quotes and commas inside a word become underscores, and an empty word becomes a single
  // one, so that the joined line shows the counter one item per argument: data file.dat goes in as
  // data_file.dat. The count is not used; the answer is the global success flag as it stands after
  // the call.
  std::string line;
  for (const auto& w : words) {
    std::string one(brtl::trim(w));
    for (char& c : one)
      if (c == ' ' || c == '"' || c == '\'' || c == ',') c = '_';
    line += (line.empty() ? "" : " ") + (one.empty() ? std::string("_") : one);
  }
  int count = 0;
  macros::nombre_de_colonnes(line, count);
  return vp::global_success;
}

}  // namespace

// Numbers without a case, such as 2 or 7, give -999, which test_format refuses. INSTRM=10 gives 1,
// the same code as the .xy extension.
int instrument_code(int instrm) {
  switch (instrm) {
    case 0: return 2;
    case 1: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 8: return 8;
    case 9: return 9;
    case 10: return 1;
    case 11: return 10;
    case 12: return 11;
    case 13: return 13;
    case 14: return 14;
    default: return -999;
  }
}

void get_numero_format(std::string_view name, int& code) {
  // Only the text after the last dot is looked up, so run.v2.dat is treated as dat. A name that
  // ends in a dot yields an empty extension, which matches no row and gets 999.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return;
  const std::string ext(brtl::trim(macros::l_case(name.substr(dot + 1))));
  const auto& cl = vp::settings.command_line_formats;
  struct Row {
    const char* ext;
    int code;
  };
  // The codes of dat, uxd and prf are taken from the settings; an entry of 0 there leads to the
  // undetermined format message in lecture_fichier_cmd. The code of seq, -10, lies below that
  // function's lower limit and is refused there, as 999 is above the upper one.
  const Row rows[] = {{"xy", 1},    {"int", 1},   {"sub", 2},    {"sim", 2},   {"dat", cl[0]}, {"uxd", cl[1]},
                      {"dql", 9},   {"cpi", 12},  {"udf", 13},   {"jcp", 13},  {"csv", 13},    {"xrdml", 13},
                      {"txt", 15},  {"asc", 15},  {"spc", 16},   {"tawny", 52}, {"mpd", 53},   {"00", 54},
                      {"qfw", 100}, {"prf", cl[2]}, {"pat", 103}, {"gra", 104}, {"cif", 105},  {"plg", 106},
                      {"mic", 201}, {"whp", 202}, {"ass", 203},  {"pgf", -1},  {"xyy", -2},    {"seq", -10},
                      {"buf", 998}};
  for (const Row& r : rows)
    if (ext == r.ext) {
      code = r.code;
      return;
    }
  code = 999;
}

bool test_format(int code) {
  return code == -2 || code == -1 || (code >= 1 && code <= 16) || (code >= 51 && code <= 58) ||
         (code >= 100 && code <= 106) || (code >= 201 && code <= 204) || code == 998;
}

void lecture_fichier_cmd(int code, bool& refused) {
  const std::string tag = " (format=" + std::to_string(code) + ")";
  // A list is read only by the pattern and raw readers.
  if (!((code >= 1 && code <= 16) || (code >= 51 && code <= 58))) readers::buffer_mode = readers::file_list = false;
  // A buffer list's own code reads nothing.
  if (code == 998) return;
  // Code 998 has to leave before this test, since it is larger than 204 and would be reported as
  // unknown.
  if (code > 204 || code < -2) {
    say("! Erroneous (or unknown) format in command line !" + tag);
    vp::command_line_mode = false;
    refused = true;
    return;
  }
  // A zero code is reported without setting refused. Clearing the command-line mode is enough to
  // keep ligne_commande from opening the plot.
  if (code == 0) {
    say("!! Undetermined format !! (complete the line [MY COMMAND LINE DEFAULT FORMATS] in vireo.set)",
        "Vireo WARNING:");
    vp::command_line_mode = false;
    return;
  }
  if ((code >= 1 && code <= 16) || (code >= 51 && code <= 58)) {
    vp::format_code = code;
    if (readers::file_list) {
      readers::read_buffer_files(false);
    } else {
      readers::lecture_fichier();
      vp::global_success = readers::read_ok;
    }
    return;
  }
  if (code == -2) {
    readers::lecture_fichier_xyy();
    vp::global_success = readers::read_ok;
    return;
  }
  // Asked before the 100 to 106 test further down, so that a result code which can be loaded never
  // reaches the message there.
  if (readers::result_code_built(code)) {
    vp::format_code = code;
    readers::load_result_family();
    return;
  }
  if (code >= 201 && code <= 204) {
    // A .MIC or .IPC file named on the command line is a Williamson-Hall
    // plot (the plot-kind dialog is the menu command's).
    namespace mic = readers::microstructure;
    vp::format_code = code;
    // The two kinds exclude each other: 203 sets ss_kind, while 201, 202 and 204 set wh_kind. The
    // loaded flags copy them only after a successful read.
    mic::ss_kind = code == 203;
    mic::wh_kind = !mic::ss_kind;
    mic::lecture_mic_file();
    vp::global_success = readers::read_ok;
    if (readers::read_ok) {
      vp::loaded.microstructure_file = true;
      vp::loaded.wh_plot = mic::wh_kind;
      vp::loaded.ss_plot = mic::ss_kind;
    }
    return;
  }
  if (code == -1) {
    readers::lecture_fichier_pgf("PGF");
    vp::global_success = readers::read_ok;
    if (!readers::read_ok)
      say("! Error reading the " + std::string(brtl::trim(vp::data_file_name)) + " file ! ");
    return;
  }
  if (code >= 100 && code <= 106) {
    // Result and plot files are read elsewhere.
    say("Format " + std::to_string(code) + ": not available in this build");
    vp::global_success = false;
  }
}

void plot_from_cmd(bool ok) {
  if (!ok) {
    vp::command_line_mode = false;
    return;
  }
  realwin::initialize_realwin();
  rw_main();
  vp::loaded.pattern_read = true;
  // The files read from the command line are plotted, as an open command
  // leaves them.
  if (vp::plotted_count == 0) vp::plotted_count = vp::pattern_count;
  // The neighbouring result files, listed before the plot shows the PRF
  // buttons that step through them.
  if (vp::rietveld_loaded && !readers::prf_series_mode) readers::dir_prf_files();
  modification_menus();
  plotting::dessin();
  // With rw_control as its handler, the loop passes menu commands to the dispatcher. The mode flag
  // is still set on return, which marks the interactive run as done.
  realwin::realwin_loop(rw_control);
}

bool command_file_argument(const std::vector<std::string>& words) {
  std::string name;
  if (words.size() != 1 || !free_word(words[0], name)) return false;
  const std::string lower = macros::l_case(name);
  const std::string cmd(brtl::trim_right(vp::settings.command_file_extension));
  // Names that begin with last are kept for the plot of the previous run, so last.cmd is not a
  // command file. The extension setting counts its dot: it must be four characters long once
  // trailing blanks are gone.
  return lower.rfind("last", 0) != 0 && cmd.size() == 4 && ends_with(lower, cmd);
}

bool ligne_commande(const std::vector<std::string>& words) {
  bool blank = true;
  for (const auto& w : words)
    if (!brtl::trim(w).empty()) blank = false;
  if (blank) return false;
  // From here on, each failing check clears this flag before it returns false. A new early exit
  // must do the same, or the caller would take the interactive run as finished.
  vp::command_line_mode = true;
  readers::ensure_arrays();
  if (!words_readable(words)) {
    vp::command_line_mode = false;
    return false;
  }
  int code = 0;
  std::string name;
  if (words.size() == 1) {
    // Compared in lower case; the name itself keeps its case (the folders
    // of this system tell the cases apart).
    if (!free_word(words[0], name)) {
      say("! Problem in reading first command line argument !");
      vp::command_line_mode = false;
      return false;
    }
    const std::string lower = macros::l_case(name);
    if (lower.rfind("last", 0) == 0) {
      // The plot on screen when the program last quit.
      name = (std::filesystem::path(std::string(brtl::trim(vp::vireo_folder))) / "last.pgf").string();
      code = -1;
    } else {
      if (command_file_argument({name})) {
        vp::command_file_mode = true;
        run_command_file(name);
        return true;
      }
      get_numero_format(name, code);
    }
  } else {
    std::string second, third;
    if (!free_word(words[0], name) || !free_word(words[1], second) ||
        (words.size() >= 3 && !free_word(words[2], third))) {
      say("! Problem in reading the arguments !");
      vp::command_line_mode = false;
      return false;
    }
    int instrm = -1;
    bool ok = true;
    if (second.rfind("INSTRM=", 0) == 0 || second.rfind("INSTR=", 0) == 0)
      ok = read_int(second.substr(second.find('=') + 1), instrm);
    else
      ok = read_int(second, code);
    if (!ok) {
      say("! Problem in reading second command line argument (\"" + brtl::bounds::shown_word(second) +
          "\"): it must be a format code (vireo data.dat 1) or INSTRM=n (vireo data.dat INSTRM=10); a command "
          "file takes no other argument (vireo run.cmd) !");
      vp::command_line_mode = false;
      return false;
    }
    if (words.size() >= 3 && !read_int(third, vp::selected_pattern)) {
      say("! Problem in reading third command line argument !");
      vp::command_line_mode = false;
      return false;
    }
    // -1 means that no instrument number was given. INSTRM=10 turns into code 1, whereas INSTRM=2
    // turns into -999 and fails the test below.
    if (instrm != -1) code = instrument_code(instrm);
    if (!test_format(code)) {
      say("! Erroneous Vireo format number !");
      vp::command_line_mode = false;
      return false;
    }
  }
  if (name.find('.') == std::string::npos) {
    say("! No extension in the data file name !");
    vp::command_line_mode = false;
    return false;
  }
  std::error_code ec;
  if (const std::string why = brtl::units::input_refusal(name); !why.empty()) {
    say(" ==> " + why, "Vireo WARNING:");
    vp::command_line_mode = false;
    return false;
  }
  // The overload with an error code does not throw, so a path that cannot be examined is answered
  // like a missing file. A folder fails here too.
  if (!std::filesystem::is_regular_file(name, ec)) {
    // The plot of the last run is looked for in the program's folder.
    const std::filesystem::path looked(name);
    say(code == -1 ? " ==> " + looked.filename().string() + " does not exist in the folder " +
                         looked.parent_path().string()
                   : " ==> " + name + " does not exist in the current directory",
        "Vireo WARNING:");
    vp::command_line_mode = false;
    return false;
  }
  vp::data_file_name = name;
  if (name.find(".buf") != std::string::npos) {
    readers::lecture_fichier_tampon();
    if (!readers::read_ok) {
      readers::buffer_mode = readers::file_list = false;
      vp::command_line_mode = false;
      return false;
    }
    // The first listed file decides the format of the whole list and replaces a code given as
    // second argument. With an empty list the code stays as it was.
    if (!readers::buffer_files.empty()) get_numero_format(readers::buffer_files[0], code);
  }
  // Cleared first because some branches of the reader, such as the one for 998, return without
  // setting it; an old success would otherwise open a plot with nothing read.
  vp::global_success = false;
  bool refused = false;
  lecture_fichier_cmd(code, refused);
  vp::last_file_name = name;
  plot_from_cmd(vp::global_success && vp::command_line_mode);
  return false;
}

}  // namespace vireo
