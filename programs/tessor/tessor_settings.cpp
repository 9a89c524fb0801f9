// Reading of the settings file tessor.ini.
//
// The file is read once into memory; each section is then looked for from
// the first line to the last, in a fixed order (a later section may depend on
// what an earlier one set, and the options may switch the debug trace on for
// the sections after them).
#include "tessor_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_bounds.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_program.h"
#include "tessor_settings_output.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "brtl_units.h"

namespace tessor {

namespace {

// Function pointers carry no default arguments, so both parts are always given to debug_pair, if
// need be as "".
const auto info = WRITE_INFO;
const auto debug_pair = WRITE_DEBUG_PROC;

// ---------------------------------------------------------------------------
// Lines and values.

constexpr std::size_t line_length = 256;

// The settings file, one element per line, each cut to 256 characters.
using Lines = std::vector<std::string>;

// An empty string counts as blank, so code that tests this first may then look at the first
// character.
bool is_blank(std::string_view s) { return brtl::len_trim(s) == 0; }

// Removes blanks only; a leading tab stays and becomes part of the text. Trailing blanks are kept
// as well.
std::string left_adjusted(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

// The common line rules: nullopt for a blank line or a line that begins with
// "!"; otherwise the line cut before its first "!" and without leading blanks.
std::optional<std::string> common_line(std::string_view raw) {
  // The order of the two tests matters: raw[0] is read once the line is known not to be empty. An
  // indented comment such as "   ! note" is not nullopt but an empty string, which then matches no
  // header and no key.
  if (is_blank(raw) || raw[0] == '!') return std::nullopt;
  std::string_view s = raw.substr(0, raw.find('!'));
  return left_adjusted(s);
}

// A text shorter than `head` does not match, since substr then returns the whole text and the
// comparison fails. Used for keys, it is a prefix test: "wave" also takes "wavelength".
bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The value of a key line: what follows the first "=", without leading blanks.
std::string value_of(std::string_view line) {
  // The cut is at the first "=", so a value may hold others: "web = a?b=c" gives "a?b=c". Trailing
  // blanks are kept, and a line without "=" gives an empty value.
  auto p = line.find('=');
  return p == std::string_view::npos ? std::string() : left_adjusted(line.substr(p + 1));
}

// The settings file being read and the number of its body line in hand,
// for the values checked where they are used (a pattern step) and for the
// values told as they are read.
std::string settings_path;
// Counted from 1. read_sections and read_user_matrices set it before they handle a line, so that a
// message raised deeper down can name the place.
std::size_t settings_line = 0;

// A line of the settings file told on the console, between blank lines.
void tell_settings_line(const std::string& text) {
  // Relies on settings_path, which READ_TESSOR_INI sets before any section is read, and on
  // settings_line being that of the line in hand.
  info("");
  info("Warning: " + brtl::bounds::at_line(settings_path, static_cast<long long>(settings_line)) + ": " + text + " !");
  info("");
}

// The first number of a value, read free-form.  One that is not finite (nan,
// inf) is no value of any setting: it is told and does not read, as a word
// that is no number.  The numbers after the first are told and left.
std::optional<float> real_of(std::string_view value) {
  float x = 0.0f;
  // A value that is no number is refused here without a message. On nullopt the section handlers
  // return end_body or bad_number, which leaves the rest of the section unread, as the message
  // below announces.
  if (brtl::fmt::read_list(value, {x}) != brtl::fmt::read_ok) return std::nullopt;
  if (!std::isfinite(x)) {
    tell_settings_line("the value " + std::string(brtl::trim(value)) +
                       " is not a finite number: it and the lines after it in its section are not read");
    return std::nullopt;
  }
  // Extra numbers do not spoil the value: "0.71 1.54" is told on the console and 0.71 is returned.
  if (const std::string rest = brtl::bounds::numbers_after(value, 1); !rest.empty())
    tell_settings_line(brtl::bounds::takes_numbers("a value", 1, rest));
  return x;
}

std::string logical_trace(bool b) { return b ? "1     ! " : "0     ! "; }

// `f` is an edit descriptor in the Fortran manner: "(f10.5)" writes 0.71073 right-adjusted in ten
// characters, as "   0.71073".
std::string fmt1(std::string_view f, float v) { return brtl::fmt::format_line(f, {v}); }

// Declared ahead because read_application needs both; they are defined with the code that locates
// the file.
bool in_quotes(std::string_view s);
bool file_exists(std::string_view name);

// ---------------------------------------------------------------------------
// The section frame: a header test, then body lines "key = value" until a
// blank line, a line without "=" or the end of the file.  A section found
// twice is read twice, in file order.

enum class Next { go_on, end_body };

// Handles one body line (comment cut, left-adjusted, holding "=");
// `low` is the line in lower case.
using BodyHandler = Next (*)(const std::string& line, const std::string& low);
using HeaderTest = bool (*)(const std::string& raw);

// The outer loop looks for a header and the inner one hands the body lines to `body`. When the
// inner loop stops at a blank line or at one without "=", `i` still points to it and the outer
// loop tests it as a header. Sections may therefore follow each other without a blank line between
// them.
void read_sections(const Lines& file, HeaderTest is_header, BodyHandler body) {
  std::size_t i = 0;
  while (i < file.size()) {
    if (!is_header(file[i])) {
      ++i;
      continue;
    }
    ++i;
    while (i < file.size()) {
      const std::string& raw = file[i];
      if (is_blank(raw)) break;
      // Skipped without ending the body, so a key can be commented out in the middle of a section.
      if (raw[0] == '!') {
        ++i;
        continue;
      }
      std::string line = left_adjusted(std::string_view(raw).substr(0, raw.find('!')));
      // A line without "=" ends the body; it may be the next header, so the
      // header search starts again on it.
      if (line.find('=') == std::string::npos) break;
      ++i;
      settings_line = i;
      // After end_body the remaining lines of the section are still passed over one by one, but
      // merely tested as headers, so their keys have no effect. A later section of the same name
      // is read again.
      if (body(line, brtl::lower(line)) == Next::end_body) break;
    }
  }
}

// An exact-case prefix test after the comment is cut, so a header may be indented and may have
// text after its bracket.
bool common_header(const std::string& raw, std::string_view head) {
  auto l = common_line(raw);
  return l && starts_with(*l, head);
}

// ---------------------------------------------------------------------------
// Outside applications: the keys BROWSER, EDITOR, WORD and PDFLATEX, wherever
// they stand.  A line sets a command when the word before its "=" is the key
// (in any case); the command keeps the case in which it was written.

struct Application {
  // The key is in upper case because the word in the file is raised to upper case before the
  // comparison.
  const char* key;
  Text256* command;
  bool* exists;
};

// Goes over the whole file without regard to sections. When a key is given several times, the last
// line wins, since each match overwrites the command.
void read_application(const Lines& file, const Application& a) {
  for (const std::string& raw : file) {
    auto l = common_line(raw);
    if (!l) continue;
    std::size_t eq = l->find('=');
    if (eq == std::string::npos) continue;
    // The whole word before "=" is compared, not its beginning, so a longer key that starts with
    // WORD is not taken for WORD.
    if (brtl::upper(brtl::trim(std::string_view(*l).substr(0, eq))) != a.key) continue;
    *a.command = left_adjusted(std::string_view(*l).substr(eq + 1));
  }
  // Tests the command as it now stands, so one that was set before this reading is looked for too
  // when the file does not name it. An empty command leaves the exists flag untouched.
  std::string c = a.command->tstr();
  if (c.empty()) return;
  // The quotes are dropped from the copy used for the test; the stored command keeps them. The
  // PATH search is for names without a slash, backslash or blank, so a command written with
  // arguments is found just when a file has that whole name.
  if (in_quotes(c)) c = c.substr(1, c.size() - 2);
  // A bare program name is looked for on PATH, as the programs are started.
  *a.exists = file_exists(c) || (c.find_first_of("/\\ ") == std::string::npos && !brtl::sys::find_program(c).empty());
}

void read_applications(const Lines& file) {
  const Application apps[] = {{"BROWSER", &BROWSER, &BROWSER_exist},
                              {"EDITOR", &EDITOR, &EDITOR_exist},
                              {"WORD", &WORD, &WORD_exist},
                              {"PDFLATEX", &PDFLATEX, &PDFLATEX_exist}};
  // Runs before the other sections, so these values are traced if DEBUG_mode was already on; the
  // debug key in [OPTIONS] comes too late for them.
  for (const Application& a : apps) {
    read_application(file, a);
    if (DEBUG_mode) debug_pair(a.key, a.command->tstr());
  }
}

// ---------------------------------------------------------------------------
// [WEB ADDRESS]: up to ten named addresses.  Its lines are not shifted left,
// a line without "=" takes a slot and keeps the name "?", and a line that
// begins with "[" ends the body.

void read_web_addresses(const Lines& file) {
  // Reset even when the file has no such section, so addresses of an earlier reading no longer
  // count. Further [WEB sections in the same file go on with the numbering.
  WEB_count = 0;
  std::size_t i = 0;
  while (i < file.size()) {
    auto h = common_line(file[i]);
    ++i;
    // Four letters in any case are enough for a header, so [WEB ADDRESS] and [web] both open the
    // section.
    if (!h || brtl::upper(std::string_view(*h).substr(0, 4)) != "[WEB") continue;
    for (; i < file.size(); ++i) {
      const std::string& raw = file[i];
      if (is_blank(raw) || raw[0] == '[') break;
      if (raw[0] == '!') continue;
      std::string line = raw.substr(0, raw.find('!'));
      // Tested before a slot is taken, so the count stays within MAX_WEB_ADDRESSES; further lines
      // end the body.
      if (WEB_count == MAX_WEB_ADDRESSES) break;
      // Incremented first, so the slots run from 1 to the count.
      std::size_t slot = static_cast<std::size_t>(++WEB_count);
      std::size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      // A line that begins with "=" has no name: it gives its slot back and ends the body.
      if (eq == 0) {
        --WEB_count;
        break;
      }
      WEB_name[slot] = brtl::upper(std::string_view(line).substr(0, eq));
      WEB_address[slot] = left_adjusted(std::string_view(line).substr(eq + 1));
      if (DEBUG_mode) {
        debug_pair("WEB_name", WEB_name[slot].tstr());
        debug_pair("WEB_address", WEB_address[slot].tstr());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// [DOWNLOAD]: the addresses UPDATE opens.

Next download_line(const std::string& line, const std::string& low) {
  // The key is tested on the lower-case line, while the value is cut from the line as written.
  // Addresses must keep their case, as paths in them may depend on it.
  if (starts_with(low, "program_address")) {
    TESSOR_exe_address = value_of(line);
  } else if (starts_with(low, "program_tmp_address")) {
    TESSOR_temp_exe_address = value_of(line);
  } else if (starts_with(low, "zip_address")) {
    TESSOR_zip_address = value_of(line);
  }
  return Next::go_on;
}

// ---------------------------------------------------------------------------
// [USER], [AUTHOR...] or [EXPERIMENTER]: the experimenter.

bool user_header(const std::string& raw) {
  auto l = common_line(raw);
  // "[AUTHOR" is left open, so [AUTHOR] and [AUTHORS] both match; the other two need their closing
  // bracket.
  return l && (starts_with(*l, "[USER]") || starts_with(*l, "[AUTHOR") || starts_with(*l, "[EXPERIMENTER]"));
}

Next user_line(const std::string& line, const std::string& low) {
  std::string v = value_of(line);
  if (starts_with(low, "name")) {
    USER_name = v;
  } else if (starts_with(low, "first_name")) {
    USER_first_name = v;
    // "?" at the start of a name stands for one not given. The initials are made on this line
    // alone, from the name held at that moment, so a name in the file counts when it stands before
    // first_name. A first name in j and a name in d give "J.D.".
    if (USER_first_name.view()[0] != '?' && USER_name.view()[0] != '?') {
      USER_initials = brtl::upper(USER_first_name.view().substr(0, 1)) + "." +
                      brtl::upper(USER_name.view().substr(0, 1)) + ".";
    }
  } else if (starts_with(low, "address")) {
    USER_address = v;
  } else if (starts_with(low, "csd_affiliation")) {
    USER_CSD_affiliation = v;
  } else if (starts_with(low, "csd_country")) {
    USER_CSD_country = v;
  } else if (starts_with(low, "email")) {
    USER_email = v;
  } else if (starts_with(low, "web")) {
    USER_web = v;
  } else if (starts_with(low, "team")) {
    USER_team = v;
  } else if (starts_with(low, "id_orcid") || starts_with(low, "orcid_id") || starts_with(low, "orcid")) {
    // "orcid" is the key under which the settings are saved.
    USER_orcid = v;
  }
  return Next::go_on;
}

void trace_user() {
  debug_pair("USER_name", USER_name.tstr());
  debug_pair("USER_first_name", USER_first_name.tstr());
  debug_pair("USER_address", USER_address.tstr());
  debug_pair("USER_email", USER_email.tstr());
  debug_pair("USER_CSD_affiliation", USER_CSD_affiliation.tstr());
  debug_pair("USER_CSD_country", USER_CSD_country.tstr());
  debug_pair("USER_web", USER_web.tstr());
  debug_pair("USER_team", USER_team.tstr());
  debug_pair("USER_orcid", USER_orcid.tstr());
}

// ---------------------------------------------------------------------------
// [DEVICE]: diffractometer, radiation, wavelength and temperature; after the
// section the radiation fixes the beam and the diffractometer its preset.

Next device_line(const std::string& line, const std::string& low) {
  std::string v = value_of(line);
  if (starts_with(low, "diffracto")) {
    DEVICE_diffractometer = v;
  } else if (starts_with(low, "lab")) {
    DEVICE_lab = v;
  } else if (starts_with(low, "radiation")) {
    DEVICE_radiation = v;
  } else if (starts_with(low, "wave")) {
    // A wavelength of "?" is kept as text and leaves WAVELENGTH alone; apply_device can then
    // derive it from the radiation.
    if (!v.empty() && v[0] == '?') {
      DEVICE_wave = v;
    } else {
      auto x = real_of(v);
      // Returned before anything is stored, so a bad value leaves the former wavelength in place
      // and drops the rest of the section.
      if (!x) return Next::end_body;
      DEVICE_wave = v;
      WAVELENGTH = *x;
      WAVELENGTH_text = fmt1("(f10.5)", *x);
      // Marks the wavelength as given, so a pdp_wave read in a later section does not replace it.
      keyword_WAVE = true;
    }
  } else if (starts_with(low, "temperature")) {
    // Keeps the text before the first blank or comma: "100 K" becomes "100", while "100K" stays
    // whole.
    DEVICE_temperature = std::string_view(v).substr(0, v.find_first_of(" ,"));
  }
  return Next::go_on;
}

// The flags choose the rows and the detector label; the values all come from `c`. KCCD adds the
// device and source rows, and both flags add the detector area.
void trace_cif_items(const CIF_PARAMETER_TYPE& c, bool kccd, bool xcalibur) {
  debug_pair("MEASUREMENT_device_type", c.MEASUREMENT_device_type.tstr());
  debug_pair("MEASUREMENT_method", c.MEASUREMENT_method.tstr());
  if (kccd) {
    debug_pair("MEASUREMENT_device", c.MEASUREMENT_device.tstr());
    debug_pair("DIFFRACTION_source", c.DIFFRACTION_source.tstr());
  }
  if (kccd || xcalibur) {
    debug_pair("DIFFRACTION_detector", c.MEASUREMENT_detector.tstr());
    debug_pair("DIFFRACTION_detector_area", c.DIFFRACTION_detector_area.tstr());
  } else {
    debug_pair("MEASUREMENT_detector", c.MEASUREMENT_detector.tstr());
  }
  debug_pair("RADIATION_wavelength", c.RADIATION_wavelength.tstr());
  debug_pair("RADIATION_type", c.RADIATION_type.tstr());
  debug_pair("RADIATION_source", c.RADIATION_source.tstr());
  debug_pair("RADIATION_monochromator", c.RADIATION_monochromator.tstr());
  debug_pair("RADIATION_probe", c.RADIATION_probe.tstr());
}

// One diffractometer family of the table in apply_device. The name in the settings is compared in
// upper case, so the beginnings are written that way.
struct DeviceRow {
  std::initializer_list<const char*> names;  // beginnings of the name
  bool exact;                                 // the name is one of them, nothing after
  const CIF_PARAMETER_TYPE* preset;
  // Flags raised on a match; apply_device does not clear those of the other rows.
  std::initializer_list<bool*> marks;
  const char* radiation;                      // nullptr: radiation kept
};

// Runs once after the [DEVICE] sections, whatever the order of their lines, and also when the file
// has none; it then works on the values already held. It first sets the beam from the radiation,
// then looks for the preset of the diffractometer.
void apply_device() {
  XRAY_ANODE_given = false;
  std::string radiation = brtl::upper(DEVICE_radiation.trimmed());
  if (!radiation.empty() && radiation[0] == 'X') {
    beam_xrays = true;
    beam_neutrons = false;
    // The wavelength is derived just when its text is exactly "?", so a number given in the file
    // is kept.
    if (DEVICE_wave.view()[0] == '?' && DEVICE_wave.trimmed() == "?") GET_X_RADIATION(radiation);
    keyword_BEAM = true;
  } else if (starts_with(radiation, "NEUT")) {
    beam_neutrons = true;
    beam_xrays = false;
    keyword_BEAM = true;
  }
  // `radiation` is in upper case, so "X_Mo" in the file matches here. In CIF text, \a stands for
  // the Greek letter alpha; the doubled backslash is the C++ escape.
  if (starts_with(radiation, "X_MO")) CIF_PARAMETER.DIFFRN_radiation_type = "MoK\\a";
  if (starts_with(radiation, "X_CU")) CIF_PARAMETER.DIFFRN_radiation_type = "CuK\\a";

  // The first matching row is taken. The plain D8V row asks for the exact name, so "D8V_CU" takes
  // its own row, and a D8V name with an unknown ending matches none instead of falling back on the
  // plain preset.
  const DeviceRow rows[] = {
      {{"APEX"}, false, &CIF_PARAMETER_APEX, {&DEVICE_APEX}, nullptr},
      {{"CAD4"}, false, &CIF_PARAMETER_CAD4, {&DEVICE_CAD4}, nullptr},
      {{"D8_VENTURE_CU", "D8 VENTURE CU", "D8V_CU", "D8V CU"}, false, &CIF_PARAMETER_D8V_CU,
       {&DEVICE_D8V, &DEVICE_D8V_CU}, "X_Cu"},
      {{"D8_VENTURE_MO", "D8 VENTURE MO", "D8V_MO", "D8V MO"}, false, &CIF_PARAMETER_D8V_MO,
       {&DEVICE_D8V, &DEVICE_D8V_MO}, "X_Mo"},
      {{"D8_VENTURE_AG", "D8 VENTURE AG", "D8V_AG", "D8V AG"}, false, &CIF_PARAMETER_D8V_AG,
       {&DEVICE_D8V, &DEVICE_D8V_MO}, "X_Ag"},
      {{"D8_VENTURE", "D8 VENTURE", "D8V"}, true, &CIF_PARAMETER_D8V, {&DEVICE_D8V}, nullptr},
      {{"KCCD"}, false, &CIF_PARAMETER_KCCD, {&DEVICE_KCCD}, nullptr},
      {{"SAPPHIRE", "XCALIBUR"}, false, &CIF_PARAMETER_XCALIBUR, {&DEVICE_XCALIBUR}, nullptr},
      {{"SUPERNOVA"}, false, &CIF_PARAMETER_XCALIBUR, {&DEVICE_SUPERNOVA}, nullptr},
      {{"X2S"}, false, &CIF_PARAMETER_APEX, {&DEVICE_X2S}, nullptr},
  };
  std::string name = brtl::upper(DEVICE_diffractometer.trimmed());
  for (const DeviceRow& r : rows) {
    bool match = false;
    for (const char* n : r.names) match = match || (r.exact ? name == n : starts_with(name, n));
    if (!match) continue;
    // Assigns the CIF_DEVICE_ITEMS part alone; what CIF_PARAMETER holds outside it is kept. Items
    // inside that part take the preset's values, including any set earlier.
    static_cast<CIF_DEVICE_ITEMS&>(CIF_PARAMETER) = *r.preset;
    for (bool* m : r.marks) *m = true;
    // Rows with an anode in their name overrule the radiation read from the file, so the
    // wavelength is looked up again for that anode, still on condition that it was left as "?".
    if (r.radiation) {
      DEVICE_radiation = r.radiation;
      if (DEVICE_wave.trimmed() == "?") GET_X_RADIATION(brtl::upper(r.radiation));
    }
    break;
  }
  if (!DEBUG_mode) return;
  debug_pair("DEVICE_diffractometer", DEVICE_diffractometer.tstr());
  debug_pair("DEVICE_lab", DEVICE_lab.tstr());
  debug_pair("DEVICE_radiation", DEVICE_radiation.tstr());
  debug_pair("DEVICE_wave", DEVICE_wave.tstr());
  if (DEVICE_APEX || DEVICE_D8V || DEVICE_X2S)
    trace_cif_items(CIF_PARAMETER, false, false);
  else if (DEVICE_KCCD)
    trace_cif_items(CIF_PARAMETER, true, false);
  else if (DEVICE_XCALIBUR || DEVICE_SUPERNOVA)
    trace_cif_items(CIF_PARAMETER, false, true);
  debug_pair("COMPUTING_data_collection", CIF_PARAMETER.COMPUTING_data_collection.tstr());
  debug_pair("COMPUTING_cell_refinement", CIF_PARAMETER.COMPUTING_cell_refinement.tstr());
  debug_pair("COMPUTING_data_reduction", CIF_PARAMETER.COMPUTING_data_reduction.tstr());
}

// ---------------------------------------------------------------------------
// [PARAMETERS]: thresholds of the space-group search, distance limits.

Next parameters_line(const std::string& line, const std::string& low) {
  // The number is read when a key has matched, not before, so an unknown key with a word as its
  // value is passed over and does not end the section.
  auto number = [&]() { return real_of(value_of(line)); };
  if (starts_with(low, "i_sig")) {
    auto x = number();
    if (!x) return Next::end_body;
    SEARCH_I_sig = *x;
  } else if (starts_with(low, "threshold")) {
    auto x = number();
    if (!x) return Next::end_body;
    SEARCH_threshold = *x;
  } else if (starts_with(low, "d_min_a")) {
    auto x = number();
    if (!x) return Next::end_body;
    // The initial value is stored along with the working one, so both start from the figure in the
    // file.
    CONN_dmin = CONN_dmin_ini = *x;
  } else if (starts_with(low, "d_max_a")) {
    auto x = number();
    if (!x) return Next::end_body;
    CONNECTIVITY_dmax = CONN_dmax = *x;
  }
  return Next::go_on;
}

void trace_parameters() {
  debug_pair("SEARCH_I_sig", fmt1("(f5.2)", SEARCH_I_sig) + "    ! sigma_I (used in the SEARCH_GROUP routine)");
  debug_pair("SEARCH_threshold",
             fmt1("(f6.3)", SEARCH_threshold) + "   ! I > threshold * I_max (used in the SEARCH_GROUP routine)");
  debug_pair("CONNECTIVITY_dmax", fmt1("(f6.2)", CONNECTIVITY_dmax) + "    ! (in A) for connectivity calculations ");
}

// ---------------------------------------------------------------------------
// [ARRAYS DIMENSIONS]: sizes of the reflection and scan arrays.

Next arrays_line(const std::string& line, const std::string& low) {
  // A number at or above the limit is ignored and the target keeps its size: for nb_scans, 999.8
  // gives 999 and 1000 changes nothing. Only a value that does not read ends the section.
  auto limited = [&](int& target, int limit) {
    auto x = real_of(value_of(line));
    if (!x) return Next::end_body;
    if (*x < static_cast<float>(limit)) target = brtl::int_trunc(*x);
    return Next::go_on;
  };
  if (starts_with(low, "hkl_reflections")) return limited(Max_ref, 1500000);
  if (starts_with(low, "nb_scans")) return limited(MAX_scans, 1000);
  return Next::go_on;
}

// ---------------------------------------------------------------------------
// [CREATE INS]: what goes into a SHELX .ins file.

Next create_ins_line(const std::string& line, const std::string& low) {
  std::string value = value_of(line);
  if (starts_with(low, "get_sample_id")) {
    // A yes answer switches it on; any other answer leaves the setting as it was rather than
    // switching it off.
    if (IS_YES_ANSWER(value)) get_sample_ID = true;
  } else if (starts_with(low, "temperature")) {
    // Trailing blanks go first so that the last character is the unit letter when there is one.
    std::string_view v = brtl::trim_right(value);
    // A unit letter K gives Kelvin; so does the key temperature_K, under which
    // the settings are saved (its value is written without the letter).
    std::string key(brtl::trim_right(std::string_view(low).substr(0, low.find('='))));
    bool kelvin = key == "temperature_k";
    // "?" is the temperature not given, as the settings are saved.
    if (!v.empty() && v.front() == '?') {
      // -999 stands for a temperature not given. This has to come before the number is read, since
      // "?" would not read and would end the section.
      temperature = -999.0f;
      return Next::go_on;
    }
    // The letter is removed before the number is read. "296K" gives 296 - 273 = 23; with the key
    // temperature_K as well, the flag is just set twice and the conversion is still done once.
    if (!v.empty() && (v.back() == 'K' || v.back() == 'k')) {
      kelvin = true;
      v.remove_suffix(1);
    }
    auto x = real_of(v);
    if (!x) return Next::end_body;
    temperature = kelvin ? *x - 273.0f : *x;
  } else if (starts_with(low, "u_threshold")) {
    auto x = real_of(value);
    if (!x) return Next::end_body;
    U_threshold = *x;
  }
  return Next::go_on;
}

void trace_create_ins() {
  debug_pair("get sample_ID", get_sample_ID ? "             1     ! get sample_ID" : "             0     ! sample_ID = job");
  debug_pair("temperature", fmt1("(f8.2)", temperature) + "  ! experimental temperature");
  debug_pair("U_threshold", fmt1("(f8.2)", U_threshold) + "    ! atoms with Uiso > U_threshold are excluded");
}

// ---------------------------------------------------------------------------
// [COMMAND LINE ARGUMENTS]: output files of a command-line run.

struct FileSwitch {
  // One yes/no key of the section. A yes raises both flags, except for extract_res_hkl, whose job
  // flag is put off, and create_pcr, which also has a multi-pattern form.
  const char* key;
  bool* setting;
  bool* job_flag;
  const char* label;
  const char* description;
};

// The order of the rows is also that of the trace. Keys that begin alike, such as create_cif and
// create_cif_pymol, may stand in any order because the whole word is compared.
const FileSwitch file_switches[] = {
    {"create_ace", &create_ACE, &keyword_create_ACE, "create_ACE", ".ACE file for Carine"},
    {"create_cel", &create_CEL, &keyword_create_CEL, "create_CEL", ".CEL file for PowderCELL"},
    {"create_qbf", &create_QBF, &keyword_create_QBF, "create_QBF", ".QBF file for TESSOR"},
    {"create_cif", &create_CIF, &keyword_create_CIF, "create_CIF", ".CIF file"},
    {"create_qod", &create_QOD, &keyword_create_QOD, "create_QOD", ".QOD file for Jqx Studio"},
    {"create_cif_pymol", &create_CIF_PYMOL, &keyword_create_CIF_PYMOL, "create_CIF_PYMOL", ".CIF file for PYMOL"},
    {"create_ins", &create_INS, &keyword_create_INS, "create_INS", ".INS file for SHELXL"},
    {"create_pcr", &create_PCR, &keyword_create_PCR, "create_PCR", ".PCR file for Ondrel"},
    {"create_pat_prf", &create_PAT_PRF, &keyword_create_PRF, "create_PAT_PRF", ".PRF file for Ondrel"},
    {"create_pat_pdpf", &create_PAT_PDPF, &keyword_create_PDPF, "create_PAT_PDPF", ".pdpf file"},
    {"extract_res_hkl", &extract_RES_HKL, &keyword_extract_RES_HKL, "extract_RES_HKL",
     "extract .RES and .HKL from .CIF"},
    {"create_xyz", &create_XYZ, &keyword_create_XYZ, "create_XYZ", ".XYZ file (Cart. coordinates)"},
    {"create_pdb", &create_PDB, &keyword_create_PDB, "create_PDB", ".PDB file (Cart. coordinates)"},
};

// The first word of a key line: it ends at a blank, a tab, a comma or the "=".
std::string_view first_word(std::string_view line) {
  // Without any of these characters the whole line is the word, as find_first_of then returns
  // npos.
  return line.substr(0, line.find_first_of(" \t,="));
}

Next command_line_line(const std::string& line, const std::string& low) {
  std::string value = value_of(line);
  std::size_t word = first_word(low).size();
  for (const FileSwitch& s : file_switches) {
    std::string_view key = s.key;
    // Prefix and equal length together mean equality. For "create_cif_pymol = 1" the word has 16
    // characters, so the create_cif row with 10 is passed over and the right one is reached.
    if (!starts_with(low, key) || word != key.size()) continue;
    if (key == "create_pcr") {
      std::string v = brtl::lower(value);
      // Tested before the yes answer, so that a value beginning with 2 or mp asks for the
      // multi-pattern format.
      if (starts_with(v, "2") || starts_with(v, "mp")) {
        create_PCR = keyword_create_PCR = keyword_create_PCR_multi = true;
      } else if (IS_YES_ANSWER(value)) {
        create_PCR = keyword_create_PCR = true;
        // A plain yes after an earlier multi-pattern request goes back to the single format. An
        // answer that is neither leaves all three flags alone.
        keyword_create_PCR_multi = false;
      }
    } else if (IS_YES_ANSWER(value)) {
      *s.setting = true;
      if (key == "extract_res_hkl") {
        keyword_extract_RES_HKL = false;  // set when a CIF is read
      } else {
        *s.job_flag = true;
        // Asking for the .pdpf file also raises the flag of the .PRF file.
        if (key == "create_pat_pdpf") keyword_create_PRF = true;
      }
    }
    break;
  }
  return Next::go_on;
}

void trace_command_line() {
  for (const FileSwitch& s : file_switches) {
    std::string_view key = s.key;
    // The job flag of extract_res_hkl is held false until a CIF is read, so the trace shows its
    // setting instead.
    bool on = key == "extract_res_hkl" ? *s.setting : *s.job_flag;
    std::string v = on ? "1" : "0";
    std::string d = s.description;
    if (key == "create_pcr" && keyword_create_PCR_multi) {
      v = "2";
      d += " (multi patterns format)";
    }
    debug_pair(s.label, v + "     ! " + d);
  }
}

// ---------------------------------------------------------------------------
// [OPTIONS]: switches, criteria and the debug switch.

// The outcome of one option key on a line: not this key (or it did not
// switch), done, or a number that does not read.
enum class Option { not_taken, taken, bad_number };

// Applies one key that options_line has matched. Most switches react to one answer, the one that
// departs from the usual setting; the opposite answer returns not_taken and leaves the value
// alone, so it cannot undo an earlier line.
Option option_key(const std::string& key, const std::string& value) {
  // Hands a number that reads to `accept`, which may still turn it down for its range. The key
  // then counts as taken all the same, and the former value stays.
  auto number = [&](auto accept) {
    auto x = real_of(value);
    if (!x) return Option::bad_number;
    accept(*x);
    return Option::taken;
  };
  if (key == "lock_wave_value") return number([](float x) { LOCK_wave_value = x; });
  if (key == "cif_format80") {
    if (!IS_NO_ANSWER(value)) return Option::not_taken;
    CIF_format80 = false;
  } else if (key == "include_res_file") {
    if (!IS_YES_ANSWER(value)) return Option::not_taken;
    Include_RES_file = true;
  } else if (key == "include_hkl_file") {
    // A nonzero Include_HKL_file_fixed keeps the file from switching this on; archive_line holds
    // to the same rule.
    if (!IS_YES_ANSWER(value) || Include_HKL_file_fixed != 0) return Option::not_taken;
    Include_HKL_file = true;
  } else if (key == "include_experimenter") {
    if (!IS_YES_ANSWER(value)) return Option::not_taken;
    Include_experimenter = true;
  } else if (key == "update_parameters") {
    if (!IS_NO_ANSWER(value)) return Option::not_taken;
    Update_parameters = false;
  } else if (key == "html_report_header" || key == "report_header") {
    if (!IS_NO_ANSWER(value)) return Option::not_taken;
    Report_header = false;
  } else if (key == "expert_mode") {
    if (!IS_YES_ANSWER(value)) return Option::not_taken;
    Expert_mode = true;
  } else if (key == "create_ool") {
    if (!IS_YES_ANSWER(value)) return Option::not_taken;
    create_OOL = true;
  } else if (key == "vantle.out") {
    // Depends on Expert_mode at this moment: unless the mode was already on, the expert_mode line
    // must stand above this one in the file.
    if (!IS_YES_ANSWER(value) || !Expert_mode) return Option::not_taken;
    Keep_vantle_out = true;
  } else if (key == "hkl_statistics") {
    if (!IS_NO_ANSWER(value)) return Option::not_taken;
    hkl_statistics = false;
  } else if (key == "hkl_format") {
    hkl_format = CLEAN_FORMAT_STRING(value);
  } else if (key == "skip_start_menu") {
    if (!IS_NO_ANSWER(value)) return Option::not_taken;
    Skip_start_menu = false;
  } else if (key == "pdp_cu") {
    if (!IS_NO_ANSWER(value)) return Option::not_taken;
    pdp_cu = false;
  } else if (key == "pdp_beam") {
    if (value.empty() || (value[0] != 'n' && value[0] != 'N')) return Option::not_taken;
    pdp_beam = "neutrons";
  } else if (key == "pdp_wave") {
    return number([](float x) {
      pdp_wave = x;
      pdp_wave_given = true;
      // [DEVICE] has been read before, so a wavelength given there stays the working one; pdp_wave
      // is stored for the pattern in either case.
      if (!keyword_WAVE) {
        WAVELENGTH = x;
        keyword_WAVE = true;
      }
    });
  } else if (key == "cartesian_frame_type" || key == "cartesian frame type") {
    if (value.empty() || (value[0] != 'c' && value[0] != 'C')) return Option::not_taken;
    CARTESIAN_FRAME.TYPE = "C";
    CARTESIAN_FRAME.STRING = "x // c";
  } else if (key == "cif_torsion_limit") {
    return number([](float x) {
      // The sign is kept and the size is tested: -170 is stored, 180 is not.
      if (std::abs(x) < 180.0f) CIF_torsion_limit = x;
    });
  } else if (key == "ref_overlap_criteria") {
    return number([](float x) {
      if (std::abs(x) < 0.25f) ref_overlap_criteria = x;
    });
  } else if (key == "search_mono_criteria") {
    return number([](float x) {
      if (std::abs(x) < 2.5f) search_mono_criteria = x;
    });
  } else if (key == "search_mono_sg" || key == "search_sg_only_mono") {
    // The reverse of the other switches: whatever is not a no answer, an empty value included, may
    // switch this on.
    if (IS_NO_ANSWER(value)) return Option::not_taken;
    search_SG_only_mono = search_SG_only_mono_job = true;
  } else if (key == "bad_rint_criteria") {
    return number([](float x) {
      // Here the bound is a lower one: a value must be greater than 10 in size to be stored.
      if (std::abs(x) > 10.0f) bad_rint_criteria = x;
    });
  } else if (key == "atom_occ_type") {
    if (!IS_YES_ANSWER(value)) return Option::not_taken;
    atom_occ_type = 1;
  } else if (key == "atom_adp_type") {
    if (!IS_YES_ANSWER(value)) return Option::not_taken;
    atom_adp_type = 1;
  }
  return Option::taken;
}

// The option keys, in the order in which they are tried.
const char* const option_keys[] = {
    "lock_wave_value",      "cif_format80",         "include_res_file",  "include_hkl_file",
    "include_experimenter", "update_parameters",    "html_report_header", "report_header",
    "expert_mode",          "create_ool",           "vantle.out",        "debug",
    "hkl_statistics",       "hkl_format",           "skip_start_menu",   "pdp_cu",
    "pdp_beam",             "pdp_wave",             "cartesian_frame_type", "cartesian frame type",
    "cif_torsion_limit",
    "ref_overlap_criteria", "search_mono_criteria", "search_mono_sg",    "search_sg_only_mono",
    "bad_rint_criteria",    "atom_occ_type",        "atom_adp_type",
};

// A debug line with a yes value: the levels it names, then the trace on.
void switch_debug_on(const std::string& low) {
  // "debug_mode level 2" and "debug_mode level 3" are the keys under which
  // the settings are saved.
  if (starts_with(low, "debug_level_3") || starts_with(low, "debug_mode level 3")) {
    // Level 3 includes level 2, so code that tests DEBUG_level_2 alone still writes at level 3.
    DEBUG_level_3 = DEBUG_level_2 = true;
  } else if (starts_with(low, "debug_level_2") || starts_with(low, "debug_mode level 2")) {
    DEBUG_level_2 = true;
  }
  // From here on the `if (DEBUG_mode)` tests in read_settings succeed, beginning with the trace of
  // [OPTIONS] itself. The sections read earlier are not traced afterwards.
  DEBUG_mode = true;
  OPEN_DEBUG_FILE();
}

Next options_line(const std::string& line, const std::string& low) {
  std::string value = value_of(line);
  for (const char* k : option_keys) {
    std::string key = k;
    // Keys match by their beginning, which is how "debug" also catches debug_mode and
    // debug_level_2; switch_debug_on then looks at the full line for the level.
    if (!starts_with(low, key)) continue;
    if (key == "debug") {
      if (!IS_YES_ANSWER(value)) continue;
      switch_debug_on(low);
      break;
    }
    // not_taken lets the loop go on to the remaining keys, taken ends it, and bad_number ends the
    // whole section body.
    Option o = option_key(key, value);
    if (o == Option::bad_number) return Next::end_body;
    if (o == Option::taken) break;
  }
  return Next::go_on;
}

void trace_options() {
  auto real = [](const char* f, float x) { return fmt1(f, x) + "   ! "; };
  debug_pair("LOCK_wave_value", real("(f6.3)", LOCK_wave_value));
  debug_pair("CIF_format80", logical_trace(CIF_format80));
  debug_pair("CIF_torsion_limit", real("(f6.2)", CIF_torsion_limit));
  debug_pair("MAX_geom", brtl::fmt::format_line("(i8)", {MAX_geom}) + "   ! ");
  debug_pair("Include_RES_file", logical_trace(Include_RES_file));
  debug_pair("Include_HKL_file", logical_trace(Include_HKL_file));
  debug_pair("Update_parameters", logical_trace(Update_parameters));
  debug_pair("Report_header", logical_trace(Report_header));
  debug_pair("Expert_mode", logical_trace(Expert_mode));
  // Traced in expert mode only, as the option has no effect outside it.
  if (Expert_mode) debug_pair("Keep vantle.out", logical_trace(Keep_vantle_out));
  if (DEBUG_level_3) {
    debug_pair("Debug_mod_level_3", logical_trace(true));
  } else if (DEBUG_level_2) {
    debug_pair("Debug_mod_level_2", logical_trace(true));
  }
  debug_pair("Skip_start_menu", Skip_start_menu ? "1     !" : "0     !");
  debug_pair("hkl_statistics", logical_trace(hkl_statistics));
  debug_pair("hkl_format", hkl_format.tstr());
  debug_pair("cartesian_frame_type", CARTESIAN_FRAME.TYPE.tstr() + "  " + CARTESIAN_FRAME.STRING.tstr());
  debug_pair("atom_occ_type", std::to_string(atom_occ_type) + "           ! 0: %occ ; 1: n_occ*%occ");
  debug_pair("atom_adp_type", std::to_string(atom_adp_type) + "           ! 0: B_iso ; 1: U_iso (only for QBF file)");
  if (Expert_mode)
    debug_pair("create_ool", std::string(create_OOL ? "1" : "0") + "           ! create OOL file (only for experts)");
  debug_pair("ref_overlap_criteria", real("(f6.3)", ref_overlap_criteria));
  debug_pair("search_mono_criteria", real("(f6.2)", search_mono_criteria));
  debug_pair("search_SG_only_mono", logical_trace(search_SG_only_mono));
}

// A number value handed to `accept`; a value that does not read ends the
// section body.
template <class Accept>
Next number_value(const std::string& value, Accept accept) {
  // Shared by the archive and pattern sections, so that a bad number ends both in the same way. A
  // number refused by `accept` does not end the body.
  auto x = real_of(value);
  if (!x) return Next::end_body;
  accept(*x);
  return Next::go_on;
}

// ---------------------------------------------------------------------------
// [ARCHIVE_AND_REPORT]: archive CIF and structural report.

// A colour value: "#" and hexadecimal digits, or the decimal RGB value.  The
// hexadecimal text always follows the RGB value.
void read_color(const std::string& value, COLOR_TYPE& target) {
  // The colour is built in a copy and assigned at the end, so a value that does not convert leaves
  // the former colour whole.
  COLOR_TYPE work;
  bool ok = false;
  if (!value.empty() && value[0] == '#')
    CONVERT_COLOR("hexa", brtl::pad(std::string_view(value).substr(1), 255), work, ok);
  else
    CONVERT_COLOR("int_", brtl::pad(value, 256), work, ok);
  if (!ok) return;
  char hexa[8];
  // The mask keeps each part to two digits, so six characters and the final null fit the buffer of
  // 8. Red 255, green 128 and blue 0 give "ff8000".
  std::snprintf(hexa, sizeof hexa, "%02x%02x%02x", static_cast<unsigned>(work.red & 255),
                static_cast<unsigned>(work.green & 255), static_cast<unsigned>(work.blue & 255));
  work.hexa = brtl::pad(hexa, 12);
  // LaTeX takes the parts as fractions of 1: 255, 128 and 0 give "{rgb}{ 1.0000, 0.5020, 0.0000}",
  // 30 characters of the 40.
  work.latex = brtl::pad(brtl::fmt::format_line("(a,f7.4,a,f7.4,a,f7.4,a)",
                                                {"{rgb}{", work.red / 255.0f, ",", work.green / 255.0f, ",",
                                                 work.blue / 255.0f, "}"}),
                         40);
  target = work;
}

Next archive_line(const std::string& line, const std::string& low) {
  std::string v = value_of(line);
  auto number = [&](auto accept) { return number_value(v, accept); };
  // Several keys here are also keys of [OPTIONS]. This section is read after that one, so a number
  // such as cif_torsion_limit given in both ends up with the value from here.
  if (starts_with(low, "cif_format80")) {
    if (IS_NO_ANSWER(v)) CIF_format80 = false;
  } else if (starts_with(low, "cif_author")) {
    if (IS_YES_ANSWER(v)) CIF_author = true;
  } else if (starts_with(low, "cif_audit")) {
    if (IS_YES_ANSWER(v)) CIF_audit = true;
  } else if (starts_with(low, "cif_torsion_limit")) {
    return number([](float x) {
      if (std::abs(x) < 180.0f) CIF_torsion_limit = x;
    });
  } else if (starts_with(low, "max_geom")) {
    return number([](float x) {
      // 2000 or more is ignored; below that the fraction is dropped, so 150.9 gives 150.
      if (x < 2000.0f) MAX_geom = brtl::int_trunc(x);
    });
  } else if (starts_with(low, "include_res_file")) {
    if (IS_YES_ANSWER(v)) Include_RES_file = true;
  } else if (starts_with(low, "include_hkl_file")) {
    if (IS_YES_ANSWER(v) && Include_HKL_file_fixed == 0) Include_HKL_file = true;
  } else if (starts_with(low, "include_experimenter")) {
    if (IS_YES_ANSWER(v)) Include_experimenter = true;
  } else if (starts_with(low, "html_report_header") || starts_with(low, "report_header")) {
    if (IS_NO_ANSWER(v)) Report_header = false;
  } else if (starts_with(low, "facility_operator")) {
    FACILITY_operator = v;
  } else if (starts_with(low, "facility_crystallographers")) {
    FACILITY_crystallographers = v;
  } else if (starts_with(low, "facility_address")) {
    FACILITY_address = v;
  } else if (starts_with(low, "report_logo_1")) {
    Report_logo_1 = v;
  } else if (starts_with(low, "report_logo_2")) {
    Report_logo_2 = v;
  } else if (starts_with(low, "latex_cmb")) {
    if (IS_YES_ANSWER(v)) latex_cmb = true;
  } else if (starts_with(low, "latex_sans_serif") || starts_with(low, "sans_serif")) {
    // "sans_serif" is the key under which the settings are saved.
    if (IS_YES_ANSWER(v)) {
      latex_sans_serif = true;
      // Choosing sans serif drops the cmb choice made by an earlier line.
      latex_cmb = false;
    }
  } else if (starts_with(low, "latex_title_back_color")) {
    // The title and title1 keys differ before the underscore, so neither set is a prefix of the
    // other and the order of these tests is free.
    read_color(v, latex_title_back_color);
  } else if (starts_with(low, "latex_title_text_color")) {
    read_color(v, latex_title_text_color);
  } else if (starts_with(low, "latex_title_border_color")) {
    read_color(v, latex_title_border_color);
  } else if (starts_with(low, "latex_title1_back_color")) {
    read_color(v, latex_title1_back_color);
  } else if (starts_with(low, "latex_title1_text_color")) {
    read_color(v, latex_title1_text_color);
  } else if (starts_with(low, "latex_title1_border_color")) {
    read_color(v, latex_title1_border_color);
  } else if (starts_with(low, "latex_title1_text_center")) {
    if (IS_YES_ANSWER(v)) latex_title1_text_center = true;
  }
  return Next::go_on;
}

void trace_archive() {
  debug_pair("CIF_format80", logical_trace(CIF_format80));
  debug_pair("CIF_torsion_limit", fmt1("(f6.2)", CIF_torsion_limit) + "   ! ");
  debug_pair("CIF_author", logical_trace(CIF_author));
  debug_pair("CIF_audit", logical_trace(CIF_audit));
  debug_pair("MAX_geom", brtl::fmt::format_line("(i8)", {MAX_geom}) + "   ! ");
  debug_pair("Include_RES_file", logical_trace(Include_RES_file));
  debug_pair("Include_HKL_file", logical_trace(Include_HKL_file));
  debug_pair("Include_experimenter", logical_trace(Include_experimenter));
  debug_pair("Report_header", logical_trace(Report_header));
  debug_pair("Report_logo_1", Report_logo_1.tstr() + "   ! ");
  debug_pair("Report_logo_2", Report_logo_2.tstr() + "   ! ");
}

// ---------------------------------------------------------------------------
// [PATTERN SIMULATION ...]: the simulated powder pattern.

bool pattern_header(const std::string& raw) {
  if (!common_header(raw, "[PATTERN SIMULATION")) return false;
  // The header test also resets the broadening flags, so a section given twice starts afresh and
  // the flags reflect the last one. The reset happens on a match alone; without such a section the
  // flags keep their state.
  size_broadening = size_Y_given = strain_broadening = strain_U_given = false;
  return true;
}

Next pattern_line(const std::string& line, const std::string& low) {
  std::string v = value_of(line);
  auto number = [&](auto accept) { return number_value(v, accept); };
  if (starts_with(low, "pdp_cu")) {
    if (IS_NO_ANSWER(v)) pdp_cu = false;
    return Next::go_on;
  }
  if (starts_with(low, "pdp_beam")) {
    if (!v.empty() && (v[0] == 'n' || v[0] == 'N')) pdp_beam = "neutrons";
    return Next::go_on;
  }
  if (starts_with(low, "pdp_wave")) {
    return number([](float x) {
      pdp_wave = x;
      // As in [OPTIONS], a wavelength already given is not replaced; the pattern's own value is
      // stored either way.
      if (!keyword_WAVE) {
        WAVELENGTH = x;
        keyword_WAVE = true;
      }
    });
  }
  // The keys come from the table that trace_pattern also uses, so a row added there is both read
  // and traced. The names are lowered because `low` is in lower case.
  for (const PatternNumber& k : pattern_numbers())
    if (starts_with(low, brtl::lower(k.name)))
      return number([&](float x) {
        *k.value = x;
        // A step is judged by the points it makes, with the range of the
        // pattern: where it was given is kept for the message.
        const std::string where = "in file " + settings_path + ", line " + std::to_string(settings_line);
        // The steps are recognised by the address of their variable, not by their label, which is
        // the same text for the X-ray and neutron rows.
        if (k.value == &X_pattern_step) X_pattern_step_origin = where;
        if (k.value == &N_pattern_step) N_pattern_step_origin = where;
      });
  if (starts_with(low, "particles_size") || starts_with(low, "particle_size")) {
    // "particle_size" is the key under which the settings are saved.
    return number([](float x) {
      particle_sizes = x;
      // A size of 9999 or more is stored but does not switch the broadening on.
      if (x < 9999.0f) size_broadening = true;
    });
  }
  if (starts_with(low, "strain")) {
    return number([](float x) {
      strains = x;
      // The strain is stored in any case, but broadening is switched on just between 0.000001 and
      // 0.02: 0.001 does, while 0 and 0.05 do not.
      if (x > 0.000001f && x < 0.02f) strain_broadening = true;
    });
  }
  if (starts_with(low, "plot_prf")) {
    if (IS_NO_ANSWER(v)) plot_PRF = false;
  } else if (starts_with(low, "profile_function")) {
    // TCH, in any case, is the one name acted on; another leaves the profile function as it was.
    if (brtl::upper(brtl::trim(v)) == "TCH") profile_function = "TCH";
  }
  return Next::go_on;
}

void trace_pattern() {
  auto real = [](const char* label, float x) { debug_pair(label, fmt1("(f10.5)", x) + "   ! "); };
  for (const PatternNumber& p : pattern_numbers()) real(p.trace_label, *p.value);
  debug_pair("profile_function", std::string(profile_function.view()) + "   ! ");
  real("particle_sizes", particle_sizes);
  real("strains", strains);
  debug_pair("plot_PRF", logical_trace(plot_PRF));
}

// ---------------------------------------------------------------------------
// [STRUCTURE PROGRAMS] or [PROGRAMS]: solution, refinement and absorption
// programs and two computing items.

bool programs_header(const std::string& raw) {
  return common_header(raw, "[STRUCTURE PROGRAMS]") || common_header(raw, "[PROGRAMS]");
}

Next programs_line(const std::string& line, const std::string& low) {
  std::string v = value_of(line);
  if (starts_with(low, "structure_solution_name")) {
    Structure_solution_name = v;
    std::string n = brtl::lower(brtl::trim(v));
    // The whole name is compared, in any case. Another program name leaves the solution method as
    // it stood.
    if (n == "sir") CIF_atom_sites_solution_primary = "direct";
    if (n == "shelxt") CIF_atom_sites_solution_primary = "dual";
    if (n == "superflip") CIF_atom_sites_solution_primary = "iterative";
  } else if (starts_with(low, "structure_solution_reference")) {
    Structure_solution_reference = v;
  } else if (starts_with(low, "structure_solution_cif_ref")) {
    Structure_solution_cif_ref = v;
    // The CIF text is kept twice: as the setting and as the item of CIF_PARAMETER. A change to one
    // has to be made to the other.
    CIF_PARAMETER.COMPUTING_structure_solution = v;
  } else if (starts_with(low, "structure_refinement_name")) {
    Structure_refinement_name = v;
    // Six characters are compared, so a name with a version after shelxl counts too. The length is
    // tested first so that shorter names are left out.
    if (v.size() >= 6 && brtl::lower(v.substr(0, 6)) == "shelxl") CIF_atom_sites_solution_secondary = "difmap";
  } else if (starts_with(low, "structure_refinement_reference")) {
    Structure_refinement_reference = v;
  } else if (starts_with(low, "structure_refinement_cif_ref")) {
    Structure_refinement_cif_ref = v;
    CIF_PARAMETER.COMPUTING_structure_refinement = v;
  } else if (starts_with(low, "absorption_correction_name")) {
    Absorption_correction_name = v;
  } else if (starts_with(low, "absorption_correction_reference")) {
    Absorption_correction_reference = v;
  } else if (starts_with(low, "absorption_correction_cif_ref")) {
    Absorption_correction_cif_ref = v;
  } else if (starts_with(low, "computing_molecular_graphics")) {
    std::string t(brtl::trim_right(v));
    // A CIF value with blanks needs quotes. They are added when neither end has one, so a quoted
    // text is not quoted twice; an empty value becomes ''.
    if (t.empty() || (t.front() != '\'' && t.back() != '\'')) t = "'" + t + "'";
    CIF_PARAMETER.COMPUTING_molecular_graphics = t;
  } else if (starts_with(low, "computing_publication_material")) {
    CIF_PARAMETER.COMPUTING_publication_material = v;
  }
  return Next::go_on;
}

void trace_programs() {
  // Goes through the shared table, so the trace covers the texts listed in
  // structure_program_texts.
  for (const ProgramText& p : structure_program_texts()) debug_pair(p.name, p.value->tstr());
  const std::pair<const char*, const Text256*> rows[] = {
      {"Computing_molecular_graphics", &CIF_PARAMETER.COMPUTING_molecular_graphics},
      {"computing_publication_material", &CIF_PARAMETER.COMPUTING_publication_material},
  };
  for (const auto& r : rows) debug_pair(r.first, r.second->tstr());
  debug_pair("", "");
  debug_pair("", "");
}

// ---------------------------------------------------------------------------
// [USER TRANSFORMATION MATRICES] and [USER SHORTCUTS].  Their lines are read
// as they stand (no comment cut, no left adjustment).

// Header search of these two sections: the header may carry a comment.
// The entries are counted afresh when the file holds the section; a section
// given twice adds to the entries of the first (entries are kept by key).
void read_user_sections(const Lines& file, std::string_view header, int& count,
                        std::size_t (*body)(const Lines&, std::size_t)) {
  // Stays false when the file has no such header; the count and the entries of an earlier reading
  // are then kept.
  bool found = false;
  std::size_t i = 0;
  while (i < file.size()) {
    auto l = common_line(file[i]);
    ++i;
    if (!l || !starts_with(*l, header)) continue;
    // Cleared at the first header alone, so that a second section adds to the first.
    if (!found) count = 0;
    found = true;
    // `body` returns the index at which to go on. For a line that ended the entries this is the
    // line itself, which is then tested as a header.
    i = body(file, i);
  }
}

// Reads the matrix lines from line i on; returns the line that ended them.
// Each matrix and its name go to the slot its key names, mat_1 to mat_6; the
// count is the highest slot named, so the keywords reach every matrix given.
std::size_t read_user_matrices(const Lines& file, std::size_t i) {
  for (; i < file.size(); ++i) {
    const std::string& raw = file[i];
    std::size_t eq = raw.find('=');
    if (is_blank(raw) || eq == std::string::npos) break;
    std::string key = brtl::lower(brtl::trim_right(std::string_view(raw).substr(0, eq)));
    // A line with another key is passed over without ending the section, unlike a line without
    // "=".
    if (!starts_with(key, "mat_")) continue;
    std::string_view num = std::string_view(key).substr(4);
    int n = 0;
    // Exactly one digit from 1 to the maximum is accepted, so mat_0 and mat_12 give n = 0 and are
    // told below. The comparison by character holds while the maximum is at most 9.
    if (num.size() == 1 && num[0] >= '1' && num[0] <= char('0' + MAX_USER_MATRICES)) n = num[0] - '0';
    if (n == 0) {
      info("");
      info("Warning: " + std::string(brtl::trim_right(std::string_view(raw).substr(0, eq))) +
           " in the settings file is ignored: the user matrices are mat_1 to mat_6 !");
      info("");
      continue;
    }
    std::string value = left_adjusted(std::string_view(raw).substr(eq + 1));
    std::array<float, 9> m{};
    // A matrix of a number that is not finite is told and left as it was;
    // numbers after the nine are told and left.
    settings_line = i + 1;
    // Cut at "!" before the numbers are read, so that digits in the matrix name are not taken for
    // elements.
    const std::string values(std::string_view(value).substr(0, value.find('!')));
    // Read into a local array, so a line with too few numbers or a wrong one cannot leave
    // USER_MATRIX half changed.
    bool read = brtl::fmt::read_list(values, {std::span<float>(m)}) == brtl::fmt::read_ok;
    if (read && !std::all_of(m.begin(), m.end(), [](float x) { return std::isfinite(x); })) {
      tell_settings_line("a matrix element that is not a finite number: the matrix is not read");
      read = false;
    }
    if (const std::string rest = brtl::bounds::numbers_after(values, 9); read && !rest.empty())
      tell_settings_line(brtl::bounds::takes_numbers("a matrix", 9, rest));
    if (read) {
      Mat3f& u = USER_MATRIX(n);
      // The nine numbers run row by row: r = 1, c = 2 takes m[5], the sixth number.
      for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) u[r][c] = m[3 * r + c];
    }
    // Raised even when the numbers did not read. A file with mat_4 alone gives a count of 4, and
    // slots 1 to 3 keep what they held.
    USER_MATRIX_count = std::max(USER_MATRIX_count, n);
    // The name follows a "!"; a line without one, or with nothing after it,
    // keeps the former name.
    std::size_t bang = raw.find('!');
    // The name is taken from the whole line, not from the part cut at "!", and is stored even if
    // the matrix itself was refused.
    if (bang != std::string::npos && !is_blank(std::string_view(raw).substr(bang + 1)))
      USER_MATRIX_name[static_cast<std::size_t>(n)] = left_adjusted(std::string_view(raw).substr(bang + 1));
  }
  return i;
}

// Reads the shortcut lines from line i on; returns the line that ended them.
// A name given again replaces the text of its first entry.
std::size_t read_user_shortcuts(const Lines& file, std::size_t i) {
  for (; i < file.size(); ++i) {
    const std::string& raw = file[i];
    std::size_t eq = raw.find('=');
    if (is_blank(raw) || eq == std::string::npos) break;
    std::size_t bang = raw.find('!');
    // A "!" ends the text when it comes after the "="; one before it belongs to the name. In "go =
    // cell ! note" the "=" is at 3 and the "!" at 10, so six characters are taken and "cell"
    // remains once the leading blank is gone.
    std::size_t end = (bang != std::string::npos && bang > eq) ? bang : brtl::len_trim(raw);
    brtl::FString<64> name(std::string_view(raw).substr(0, eq));
    brtl::FString<64> text(left_adjusted(std::string_view(raw).substr(eq + 1, end - eq - 1)));
    int slot = 0;
    // Names are compared without regard to case, and the loop stops at the first match because
    // `slot` is then no longer 0.
    for (int k = 1; k <= USER_SHORTCUT_count && slot == 0; ++k)
      if (brtl::upper(USER_SHORTCUT_name[static_cast<std::size_t>(k)].trimmed()) == brtl::upper(name.trimmed()))
        slot = k;
    if (slot == 0) {
      // The limit concerns new names; a known one can still have its text replaced when the table
      // is full.
      if (USER_SHORTCUT_count == MAX_USER_SHORTCUTS) {
        info("");
        info("Warning: more than 10 user shortcuts in the settings file: " + name.tstr() +
             " and the lines after it are ignored !");
        info("");
        // Goes past the refused line. The rest of the section is then searched for headers and no
        // longer read as shortcuts.
        return i + 1;
      }
      slot = ++USER_SHORTCUT_count;
      USER_SHORTCUT_name[static_cast<std::size_t>(slot)] = name;
    }
    USER_SHORTCUT_text[static_cast<std::size_t>(slot)] = text;
  }
  return i;
}

void trace_user_matrices() {
  for (int n = 1; n <= USER_MATRIX_count; ++n) {
    const Mat3f& u = USER_MATRIX(n);
    std::string v;
    // The three rows are joined into one text so that a matrix takes a single trace entry.
    for (const auto& row : u)
      v += "  " + brtl::fmt::format_line("(3f4.0)", {row[0], row[1], row[2]});
    debug_pair(brtl::fmt::format_line("('User matrix #',i2)", {n}),
               v + "   ! " + USER_MATRIX_name[static_cast<std::size_t>(n)].tstr());
  }
}

void trace_user_shortcuts() {
  for (int k = 1; k <= USER_SHORTCUT_count; ++k) {
    auto idx = static_cast<std::size_t>(k);
    debug_pair(brtl::fmt::format_line("('User shortcut #',i2)", {k}),
               brtl::pad(USER_SHORTCUT_name[idx].view(), 20) + " = " + USER_SHORTCUT_text[idx].tstr());
  }
}

// ---------------------------------------------------------------------------
// Location of the file.

bool in_quotes(std::string_view s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

// Removes one separator, because the paths are built by adding one.
void drop_trailing_separator(std::string& s) {
  if (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
}

// A variable that is not defined and one that is blank both give "", so callers need a single
// test.
std::string env_value(const char* name) {
  auto v = brtl::env::get(name);
  return v ? std::string(brtl::trim(*v)) : std::string();
}

// Names are looked up case-insensitively, as the calculator's file names are.
bool file_exists(std::string_view name) {
  // With an error code, a path that cannot be examined counts as not existing instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(brtl::sys::to_path(resolve_file_name(name)), ec);
}

const std::string sep(1, brtl::sys::path_separator);

#ifdef _WIN32
constexpr const char* vireo_program = "vireo.exe";
#else
constexpr const char* vireo_program = "vireo";
#endif

// Sets Vireo_path and Vireo_exe from VIREO; false when it is not defined.
bool locate_vireo() {
  // Works from the variable alone; whether the program is really there is not tested here.
  std::string v = env_value("VIREO");
  if (v.empty()) return false;
  drop_trailing_separator(v);
  Vireo_path = v;
  Vireo_exe = v + sep + vireo_program;
  return true;
}

// The paths of a file in the TESSOR folder; a folder still in quotes keeps
// them around the whole path.
std::string in_tessor_folder(const std::string& folder, std::string_view file) {
  // The closing quote is taken off, the file name added and the quote put back, so that it ends up
  // after the file name.
  if (in_quotes(folder)) return folder.substr(0, folder.size() - 1) + sep + std::string(file) + "\"";
  return folder + sep + std::string(file);
}

// Finds the settings file; returns its path, or nullopt when there is
// nothing to read.
std::optional<std::string> locate_settings_file() {
  // A tessor.ini in the working folder comes first, then the one in the TESSOR folder, then, if
  // TESSOR_ini is still blank, the one in the Vireo folder. The path returned may name a file that
  // does not exist; READ_TESSOR_INI tests that.
  std::string tessor = env_value("TESSOR");
  if (!tessor.empty()) {
    // The quotes go first, since a trailing separator stands inside them and would not be seen
    // otherwise.
    if (in_quotes(tessor)) tessor = tessor.substr(1, tessor.size() - 2);
    drop_trailing_separator(tessor);
    TESSOR_path = tessor;
    TESSOR_css = in_tessor_folder(tessor, "tessor.css");
    TESSOR_report_css = in_tessor_folder(tessor, "tessor_report.css");
  }
  bool vireo_found = false;
  // A local settings file replaces that of the TESSOR folder, but the style sheets set above still
  // come from the folder.
  if (file_exists("tessor.ini")) {
    TESSOR_ini = "tessor.ini";
    vireo_found = locate_vireo();
  } else {
    if (!tessor.empty()) TESSOR_ini = in_tessor_folder(tessor, "tessor.ini");
    vireo_found = locate_vireo();
    if (vireo_found && TESSOR_ini.blank()) TESSOR_ini = Vireo_path.tstr() + sep + "tessor.ini";
    // Vireo_exe is tested too: nullopt means that neither a settings path nor Vireo is known, and
    // the caller then returns without a message.
    if (TESSOR_ini.blank() && Vireo_exe.blank()) {
      if (DEBUG_mode) {
        debug_pair("", "");
        debug_pair("No environment variable defined for TESSOR.", "");
        debug_pair("", "");
      }
      return std::nullopt;
    }
  }
  if (DEBUG_mode) {
    if (!vireo_found) {
      debug_pair("", "");
      debug_pair("Vireo not installed or wrong Vireo environment variable.", "");
      debug_pair("", "");
    }
    debug_pair("TESSOR_ini", TESSOR_ini.tstr());
    debug_pair("TESSOR_css", TESSOR_css.tstr());
    debug_pair("TESSOR_report_css", TESSOR_report_css.tstr());
    debug_pair("", "");
    debug_pair("Vireo_path", Vireo_path.tstr());
    debug_pair("Vireo_exe", Vireo_exe.tstr());
    debug_pair("", "");
  }
  std::string path = TESSOR_ini.tstr();
  // The path is stored and returned without quotes, as it is used to open the file and not as part
  // of a command.
  if (in_quotes(path)) path = path.substr(1, path.size() - 2);
  TESSOR_ini = path;
  return path;
}

std::optional<Lines> read_lines(const std::string& path) {
  // Opened in binary, so line ends arrive as they are in the file. The carriage return of a
  // Windows file is removed below, on whatever system the program runs.
  brtl::units::InputFile in(brtl::sys::to_path(resolve_file_name(path)), std::ios::binary);
  if (!in) return std::nullopt;
  // The program's own settings, which SAVE_SETTINGS writes again: no input
  // of the run.
  brtl::units::not_an_input(resolve_file_name(path));
  Lines lines;
  std::string s;
  while (std::getline(in, s)) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    // Comes after the carriage return is dropped, so that it does not count towards the 256
    // characters. An empty file gives an empty list, not nullopt.
    if (s.size() > line_length) s.resize(line_length);
    lines.push_back(s);
  }
  return lines;
}

void read_settings(const Lines& file) {
  // The order of the calls below matters: the wavelength of [DEVICE] must be known before pdp_wave
  // is met, and [OPTIONS] before the sections that repeat some of its keys. Moving a call can
  // change which value wins.
  read_applications(file);
  read_web_addresses(file);
  read_sections(file, user_header, user_line);
  if (DEBUG_mode) trace_user();
  read_sections(
      file,
      [](const std::string& raw) {
        // Unlike most headers, this one is matched in any case.
        auto l = common_line(raw);
        return l && starts_with(brtl::upper(*l), "[DEVICE");
      },
      device_line);
  // Stands outside the section reader because radiation, wavelength and diffractometer depend on
  // each other and must all have been read.
  apply_device();
  read_sections(
      file, [](const std::string& raw) { return common_header(raw, "[PARAMETERS]"); }, parameters_line);
  if (DEBUG_mode) trace_parameters();
  // The raw line is tested, so this header must begin in the first column; the same holds for
  // [CREATE INS].
  read_sections(
      file, [](const std::string& raw) { return starts_with(raw, "[ARRAYS DIMENSIONS]"); }, arrays_line);
  if (DEBUG_mode)
    debug_pair("Max_ref", brtl::fmt::format_line("(i10)", {Max_ref}) + "    ! Max. number of hkl reflections in a file");
  read_sections(
      file, [](const std::string& raw) { return starts_with(raw, "[CREATE INS]"); }, create_ins_line);
  if (DEBUG_mode) trace_create_ins();
  read_sections(
      file, [](const std::string& raw) { return common_header(raw, "[COMMAND LINE ARGUMENTS]"); },
      command_line_line);
  if (DEBUG_mode) trace_command_line();
  read_sections(
      file, [](const std::string& raw) { return common_header(raw, "[OPTIONS]"); }, options_line);
  // DEBUG_mode is tested afresh after each section because [OPTIONS] may just have switched it on.
  if (DEBUG_mode) trace_options();
  read_sections(
      file, [](const std::string& raw) { return common_header(raw, "[ARCHIVE_AND_REPORT]"); }, archive_line);
  if (DEBUG_mode) trace_archive();
  // The header test is passed by name as it also resets flags when it matches.
  read_sections(file, pattern_header, pattern_line);
  if (DEBUG_mode) trace_pattern();
  read_user_sections(file, "[USER TRANSFORMATION MATRICES]", USER_MATRIX_count, read_user_matrices);
  if (DEBUG_mode) trace_user_matrices();
  read_user_sections(file, "[USER SHORTCUTS]", USER_SHORTCUT_count, read_user_shortcuts);
  if (DEBUG_mode) trace_user_shortcuts();
  read_sections(file, programs_header, programs_line);
  if (DEBUG_mode) trace_programs();
  read_sections(
      file, [](const std::string& raw) { return common_header(raw, "[DOWNLOAD]"); }, download_line);
}

}  // namespace

std::span<const PatternNumber> pattern_numbers() {
  // The rows point to the variables themselves: reading stores through them and the trace shows
  // the current values. The table is static, so the span returned stays valid.
  static const PatternNumber rows[] = {
      {"X_profile_U", "X_profile_U", &X_profile_U},
      {"X_profile_V", "X_profile_V", &X_profile_V},
      {"X_profile_W", "X_profile_W", &X_profile_W},
      {"X_profile_eta0", "X_profile_eta0", &X_profile_eta0},
      {"X_profile_eta1", "X_profile_eta1", &X_profile_eta1},
      {"X_profile_TCH_U", "X_profile_TCH_U", &X_profile_TCH_U},
      {"X_profile_TCH_V", "X_profile_TCH_V", &X_profile_TCH_V},
      {"X_profile_TCH_W", "X_profile_TCH_W", &X_profile_TCH_W},
      {"X_profile_TCH_X", "X_profile_TCH_X", &X_profile_TCH_X},
      {"X_profile_TCH_Y", "X_profile_TCH_Y", &X_profile_TCH_Y},
      {"X_profile_TCH_Z", "X_profile_TCH_Z", &X_profile_TCH_Z},
      {"X_pattern_step", "Pattern step", &X_pattern_step},
      {"X_pattern_xmin", "Pattern Xmin", &X_pattern_xmin},
      {"X_pattern_xmax", "Pattern Xmax", &X_pattern_xmax},
      {"X_pattern_background", "X_pattern background", &X_pattern_background},
      {"X_pattern_scale", "X_pattern scale", &X_pattern_scale},
      {"N_profile_U", "N_profile_U", &N_profile_U},
      {"N_profile_V", "N_profile_V", &N_profile_V},
      {"N_profile_W", "N_profile_W", &N_profile_W},
      {"N_profile_eta0", "N_profile_eta0", &N_profile_eta0},
      {"N_profile_eta1", "N_profile_eta1", &N_profile_eta1},
      {"N_profile_TCH_U", "N_profile_TCH_U", &N_profile_TCH_U},
      {"N_profile_TCH_V", "N_profile_TCH_V", &N_profile_TCH_V},
      {"N_profile_TCH_W", "N_profile_TCH_W", &N_profile_TCH_W},
      {"N_profile_TCH_X", "N_profile_TCH_X", &N_profile_TCH_X},
      {"N_profile_TCH_Y", "N_profile_TCH_Y", &N_profile_TCH_Y},
      {"N_profile_TCH_Z", "N_profile_TCH_Z", &N_profile_TCH_Z},
      {"N_pattern_step", "Pattern step", &N_pattern_step},
      {"N_pattern_xmin", "Pattern Xmin", &N_pattern_xmin},
      {"N_pattern_xmax", "Pattern Xmax", &N_pattern_xmax},
      {"N_pattern_background", "Neutron pattern background", &N_pattern_background},
      {"N_pattern_scale", "Neutron pattern scale", &N_pattern_scale},
  };
  return rows;
}

std::span<const ProgramText> structure_program_texts() {
  // Holds the addresses of the settings texts, so a caller sees what they contain when it looks,
  // not what they held when the table was built.
  static const ProgramText rows[] = {
      {"Structure_solution_name", &Structure_solution_name},
      {"Structure_solution_reference", &Structure_solution_reference},
      {"Structure_solution_cif_ref", &Structure_solution_cif_ref},
      {"Structure_refinement_name", &Structure_refinement_name},
      {"Structure_refinement_reference", &Structure_refinement_reference},
      {"Structure_refinement_cif_ref", &Structure_refinement_cif_ref},
      {"Absorption_correction_name", &Absorption_correction_name},
      {"Absorption_correction_reference", &Absorption_correction_reference},
      {"Absorption_correction_cif_ref", &Absorption_correction_cif_ref},
  };
  return rows;
}

// Has four outcomes: no location known, which returns silently; a missing file and one that cannot
// be opened, which are both told on the console; and a file that is read.
void READ_TESSOR_INI() {
  auto path = locate_settings_file();
  if (!path) return;
  if (!file_exists(*path)) {
    // The first reading comes before the main routine opens the log.
    if (!log_channel_open()) open_log_channel("tessor.log");
    info("");
    info("!! " + *path + " does not exist. Default values will be used !!");
    info("");
    PAUSE_ROUTINE();
    // Without a settings file the device items are those of the APEX preset; the rest of
    // CIF_PARAMETER is kept.
    static_cast<CIF_DEVICE_ITEMS&>(CIF_PARAMETER) = CIF_PARAMETER_APEX;
    if (DEBUG_mode) {
      trace_current_settings();
      debug_pair("", "");
      debug_pair("!! " + *path + " does not exist. Default values will be used.", "");
      debug_pair("", "");
      WRITE_DEFAULT_VALUES();
    }
    // Blank means that no settings file is in use. It also lets the next search fall back on the
    // Vireo folder, which it tries when this text is blank.
    TESSOR_ini = "";
    return;
  }
  auto lines = read_lines(*path);
  if (!lines) {
    info("");
    info("!! " + *path + " cannot be read. Default values will be used !!");
    info("");
    TESSOR_ini = "";
    return;
  }
  // Set before the sections are read, because messages and the origin of a pattern step quote it.
  settings_path = *path;
  read_settings(*lines);
}

}  // namespace tessor
