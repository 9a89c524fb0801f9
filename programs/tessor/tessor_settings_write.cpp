// The settings listing and the saved tessor.ini.  Both carry the same lines;
// the file is read back by the settings reader, so every line is written
// under a key that reader takes and every value so that it reads back the
// same.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_settings_output.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// Where WRITE_SETTING_LINE sends the file lines. It points at the local buffer of save_settings
// while that function writes and is null otherwise; a file line that arrives while it is null is
// dropped.
std::ostream* save_stream = nullptr;

// A number in the field "(fw.d)".  A value that the field does not give
// back whole gets the decimals that do (the field widened only when they do
// not fit), so that the file reads back as the state it was written from.
std::string real_field(int w, int d, float x) {
  // The result is formatted, read back and compared with x, with one more decimal after a
  // mismatch. With w 5 and d 2, 0.5 is settled at once as " 0.50", while 0.125 fails at two
  // decimals and becomes " 0.125" in six columns.
  for (int decimals = d; decimals <= 9; ++decimals) {
    // Room for a sign and the digit before the point, so that none is dropped.
    for (int width = std::max(w, decimals + 3); width < w + 16; ++width) {
      std::string f = "(f" + std::to_string(width) + "." + std::to_string(decimals) + ")";
      std::string r = brtl::fmt::format_line(f, {x});
      // Asterisks mean that the number overflows the field, so the next width is tried with the
      // same decimals. Once the number fits, more width cannot change the value read back, hence
      // the break below to the next count of decimals.
      if (r.find('*') != std::string::npos) continue;
      float back = 0.0f;
      if (brtl::fmt::read_list(r, {back}) == brtl::fmt::read_ok && back == x) return r;
      break;
    }
  }
  // Reached when nine decimals still do not give the value back, as for 1e-12, which would be
  // written as zero, or for NaN, which compares equal to nothing.
  return brtl::fmt::format_line("(g0)", {x});
}

// A number in the field "(fw.d)", widened only when it does not fit: the
// temperature, which is written from a computed value.
std::string fixed_field(int w, int d, float x) {
  // There is no read-back test here: the sum with 273 carries rounding noise that real_field would
  // spell out in extra decimals. A temperature of 20 gives 293 and is written "  293.00" with w 8
  // and d 2.
  for (int width = w; width < w + 16; ++width) {
    std::string r = brtl::fmt::format_line("(f" + std::to_string(width) + "." + std::to_string(d) + ")", {x});
    if (r.find('*') == std::string::npos) return r;
  }
  return brtl::fmt::format_line("(g0)", {x});
}

std::string int_field(int w, int n) {
  std::string r = brtl::fmt::format_line("(i" + std::to_string(w) + ")", {n});
  // A number too long for its field comes out as asterisks, which could not be read back, so it is
  // written again in its natural width.
  return r.find('*') == std::string::npos ? r : brtl::fmt::format_line("(i0)", {n});
}

std::string text(const Text256& t) { return t.tstr(); }
std::string bit(bool b) { return b ? "1" : "0"; }

// A matrix element in F3.0 (" 1.", " 0.") when that gives it back whole
// and leaves the blank before it; otherwise a blank and the element written
// whole (" -1.", " 0.5"), so that the nine numbers always read apart.
std::string element(float x) {
  std::string f3 = brtl::fmt::format_line("(f3.0)", {x});
  float back = 0.0f;
  // The leading blank is the separator from the previous element. 12 would fill the field as "12."
  // and run into its neighbour, so it takes the other path even though its value is exact.
  if (f3[0] == ' ' && brtl::fmt::read_list(f3, {back}) == brtl::fmt::read_ok && back == x) return f3;
  // The trim removes whatever padding real_field left, so that exactly one blank stands before the
  // number.
  return " " + std::string(brtl::trim(real_field(1, 0, x)));
}

// The free text of the lines last made (names, addresses, programs, titles
// from the user: not judged as numbers), lines counted from 1.
std::vector<brtl::units::TextPart> setting_texts;

// Collects the lines in order and, beside them, the position of their free text in setting_texts.
// That vector is shared by the whole file and its line numbers refer to one list, so only one
// Lines object may be filled at a time.
class Lines {
 public:
  void add(std::string l) { lines_.push_back(std::move(l)); }
  // A line head + text + tail whose text is free text.
  void add_text(const std::string& head, std::string_view text, std::string_view tail = {}) {
    // The line number is taken before the line is added, hence the + 1. Columns count from 0 and
    // the end is exclusive: "vi" behind the 14 characters of "editor      = ", on the third line
    // of the list, is recorded as {3, 14, 16}.
    setting_texts.push_back({static_cast<long long>(lines_.size() + 1), head.size(), head.size() + text.size()});
    add(head + std::string(text) + std::string(tail));
  }
  void section(const char* header) {
    add("");
    add(header);
  }
  const std::vector<std::string>& all() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Text lines of a section: each key padded so that the "=" signs line up.
void text_lines(Lines& o, std::size_t width, std::initializer_list<std::pair<const char*, std::string>> rows) {
  // Each value goes through add_text, so digits in an address, a name or an orcid are marked as
  // text and not as numbers.
  for (const auto& [key, value] : rows) o.add_text(brtl::pad(key, width) + "= ", value);
}

void applications_and_web(Lines& o) {
  o.section("[EXTERNAL APPLICATIONS]");
  text_lines(o, 12, {{"editor", text(EDITOR)}, {"browser", text(BROWSER)}, {"pdflatex", text(PDFLATEX)},
                     {"word", text(WORD)}});
  o.section("[WEB ADDRESS]");
  // The web tables are filled from index 1, and the count is the last index in use.
  for (int i = 1; i <= WEB_count; ++i) {
    auto k = static_cast<std::size_t>(i);
    std::string name(brtl::trim_right(WEB_name[k].view()));
    // The width grows with a name longer than ten characters, so the whole name stays in front of
    // the equals sign.
    o.add_text(brtl::pad(name, std::max<std::size_t>(10, name.size())) + " = ", WEB_address[k].tstr());
  }
  o.section("[DOWNLOAD]");
  text_lines(o, 20, {{"program_address", text(TESSOR_exe_address)},
                     {"program_tmp_address", text(TESSOR_temp_exe_address)},
                     {"zip_address", text(TESSOR_zip_address)}});
}

void device_and_user(Lines& o) {
  o.section("[DEVICE]");
  // The temperature of this section is the device's own text, written as it stands. The number
  // under the same key in [CREATE INS] is worked out from the separate variable temperature.
  text_lines(o, 15, {{"diffractometer", text(DEVICE_diffractometer)}, {"lab", text(DEVICE_lab)},
                     {"radiation", text(DEVICE_radiation)}, {"wave_A", text(DEVICE_wave)},
                     {"temperature_K", DEVICE_temperature.tstr()}});
  o.section("[USER]");
  text_lines(o, 16, {{"name", text(USER_name)}, {"first_name", text(USER_first_name)},
                     {"address", text(USER_address)}, {"email", text(USER_email)},
                     {"CSD_affiliation", text(USER_CSD_affiliation)}, {"CSD_country", text(USER_CSD_country)},
                     {"web", text(USER_web)}, {"team", text(USER_team)}, {"orcid", text(USER_orcid)}});
}

void parameters_and_files(Lines& o) {
  o.section("[ARRAYS DIMENSIONS]");
  o.add("hkl_reflections = " + int_field(8, Max_ref));
  o.add("nb_scans        = " + int_field(8, MAX_scans));
  o.section("[PARAMETERS]");
  o.add("I_sig          = " + real_field(5, 2, SEARCH_I_sig) + "     ! used in the SEARCH_GROUP procedure");
  o.add("threshold      = " + real_field(5, 2, SEARCH_threshold) + "     ! used in the SEARCH_GROUP procedure");
  o.add("d_max_A        = " + real_field(5, 2, CONNECTIVITY_dmax) +
        "     ! used with the CONN keyword (connectivity calculation)");
  o.add("d_min_A        = " + real_field(5, 2, CONN_dmin_ini) +
        "     ! used with the CONN keyword (connectivity calculation)");
  o.section("[CREATE INS]");
  o.add("get_sample_ID     = " + bit(get_sample_ID) +
        "          ! 0: sample_ID =job / 1: get sample ID from folder name");
  // Kelvin under the key temperature_K; "?" when no temperature is given.
  o.add("temperature_K     = " +
        (temperature <= -999.0f ? std::string("       ?") : fixed_field(8, 2, temperature + 273.0f)));
  o.add("u_threshold       = " + real_field(4, 1, U_threshold));
  o.section("[COMMAND LINE ARGUMENTS]");
  // In these templates the X stands at index 19, counted from 0, and is overwritten with the
  // digit. A new entry must keep the equals sign in column 17 and the X two places after it.
  const std::pair<const char*, bool> switches[] = {
      {"create_ACE       = X    ! .ACE file for Carine", create_ACE},
      {"create_CEL       = X    ! .CEL file for PowderCELL", create_CEL},
      {"create_QBF       = X    ! .QBF file for TESSOR", create_QBF},
      {"create_CIF       = X    ! .CIF file", create_CIF},
      {"create_QOD       = X    ! .QOD file for JqxStudio", create_QOD},
      {"create_INS       = X    ! .INS file for SHELXL", create_INS},
      {"create_CIF_PYMOL = X    ! .CIF file for Pymol", create_CIF_PYMOL},
  };
  auto line = [&](const char* t, bool b) {
    std::string l = t;
    l[19] = b ? '1' : '0';
    o.add(l);
  };
  for (const auto& s : switches) line(s.first, s.second);
  // One key carries two flags: 2 for a multi-pattern file, 1 for a plain one, 0 for none. The
  // multi-pattern flag has no effect on the line while create_PCR is off.
  if (create_PCR && keyword_create_PCR_multi)
    o.add("create_PCR       = 2    ! .PCR file for ONDREL (multi patterns format)");
  else
    line("create_PCR       = X    ! .PCR file for ONDREL", create_PCR);
  line("create_PAT_PRF   = X    ! .PRF file for Ondrel", create_PAT_PRF);
  line("create_PAT_PDPF  = X    ! .pdpf file", create_PAT_PDPF);
  line("extract_RES_HKL  = X    ! extract .RES and .HKL file from .CIF", extract_RES_HKL);
  line("create_XYZ       = X    ! .XYZ file (Cart. coordinates)", create_XYZ);
  line("create_PDB       = X    ! .PDB file (Cart. coordinates)", create_PDB);
}

void programs(Lines& o) {
  o.section("[PROGRAMS]");
  // The keys come from the same table that gives the debug trace its labels, put in lower case
  // here; a program added to that table appears in this section without a change here.
  for (const ProgramText& p : structure_program_texts())
    o.add_text(brtl::pad(brtl::lower(p.name), 32) + "= ", p.value->tstr());
  o.add_text("computing_molecular_graphics    = ", text(CIF_PARAMETER.COMPUTING_molecular_graphics));
  o.add_text("computing_publication_material  = ", text(CIF_PARAMETER.COMPUTING_publication_material));
}

void options(Lines& o) {
  o.section("[OPTIONS]");
  // Pads the key to 27 columns, so that the switches line up with the numeric lines, whose keys
  // are padded by hand in their literals.
  auto sw = [&](const char* key, bool b, const char* comment) {
    o.add(brtl::pad(key, 27) + "= " + bit(b) + "           ! " + comment);
  };
  o.add("LOCK_wave_value            = " + real_field(5, 2, LOCK_wave_value) +
        "       ! lock wavelength to anticathode value");
  sw("update_parameters", Update_parameters, "update parameters after transformation");
  sw("hkl_statistics", hkl_statistics, "output statistics on hkl reflections");
  sw("skip_start_menu", Skip_start_menu, "Skip TESSOR start menu");
  o.add("ref_overlap_criteria       = " + real_field(5, 2, ref_overlap_criteria) +
        "       ! criteria on hkl index for overlapped reflections");
  o.add("search_mono_criteria       = " + real_field(5, 2, search_mono_criteria) +
        "       ! max. diff. between monoclinic angle and 90.");
  // The remark follows the value, so the line explains the state in force and not both choices.
  sw("search_SG_only_mono", search_SG_only_mono,
     search_SG_only_mono ? "output only monoclinic space groups compatible with unit cell metrics"
                         : "output not only monoclinic space groups compatible with unit cell metrics");
  o.add("bad_rint_criteria          = " + real_field(5, 2, bad_rint_criteria) + "       ! criteria for bad value of Rint");
  sw("hkl_statistics", hkl_statistics, "Output statistics on hkl reflections");
  o.add("hkl_format                 = " + hkl_format.tstr() + " ! format for .hkl file (h,k,l,F2,sig)");
  // The first character of the type is the whole value written; the rest of the text is not kept.
  o.add("Cartesian frame type       = " + std::string(1, CARTESIAN_FRAME.TYPE.view()[0]) +
        "           ! A: x//A ; C:x//c");
  sw("atom_occ_type", atom_occ_type != 0, "0: %occ ; 1: n_occ*%occ");
  sw("atom_adp_type", atom_adp_type != 0, "0: B_iso ; 1: U_iso (only for QBF file)");
  // The lines for vantle.out and create_ool exist only in expert mode. With the mode off, the
  // section holds the single line expert_mode = 0 in their place.
  if (Expert_mode) {
    sw("expert_mode", true, "Expert mode activated");
    sw("vantle.out", Keep_vantle_out, Keep_vantle_out ? "keep vantle.out" : "remove vantle.out");
    sw("create_ool", create_OOL, "create OOL file (only for experts)");
  } else {
    sw("expert_mode", false, "Expert mode OFF");
  }
  // At most one debug line is written. Level 3 wins when both flags are set, and with neither set
  // there is no line at all.
  if (DEBUG_level_2 && !DEBUG_level_3)
    sw("debug_mode level 2", true, "Debug mode (level 2) activated");
  else if (DEBUG_level_3)
    sw("debug_mode level 3", true, "Debug mode (level 3) activated");
}

void archive(Lines& o) {
  o.section("[ARCHIVE_AND_REPORT]");
  auto sw = [&](const char* key, bool b, const char* comment) {
    o.add(brtl::pad(key, 27) + "= " + bit(b) + "           ! " + comment);
  };
  // The # is added here, so hexa has to hold the digits without it. Trailing blanks are cut to
  // keep the remark at a fixed distance from a full-length code.
  auto colour = [&](const char* key, const COLOR_TYPE& c, const char* comment) {
    o.add(brtl::pad(key, 27) + "= #" + std::string(brtl::trim_right(c.hexa)) + "     ! " + comment);
  };
  sw("CIF_format80", CIF_format80, "formatted line, when creating a CIF file if more than 80 characters");
  o.add("CIF_torsion_limit          = " + real_field(6, 2, CIF_torsion_limit) + "      ! exclude torsion angle if greater");
  sw("CIF_author", CIF_author, "include author name and address in CIF file");
  sw("CIF_audit", CIF_audit, "include audit details in CIF file");
  o.add("MAX_geom                   = " + int_field(8, MAX_geom) +
        "    ! Max. number of distances/angles/torsion/htab in a CIF file");
  sw("include_RES_file", Include_RES_file, "include .RES file in the archive_tessor.cif file");
  sw("include_HKL_file", Include_HKL_file, "include .HKL file in the archive_tessor.cif file");
  sw("include_experimenter", Include_experimenter, "include experimenter name in the archive_tessor.cif file");
  // The facility keys only when set: they are empty unless a facility uses them.
  for (const auto& [key, value] : {std::pair<const char*, const Text256*>{"facility_operator", &FACILITY_operator},
                                   {"facility_crystallographers", &FACILITY_crystallographers},
                                   {"facility_address", &FACILITY_address}})
    if (!brtl::trim(value->view()).empty()) o.add_text(brtl::pad(key, 27) + "= ", text(*value), " !");
  sw("report_header", Report_header, "Write header in structural report");
  // The tail " !" closes the value but lies outside the recorded text: for a logo "a.png" behind
  // the 29 characters of the key part, the free text runs from column 29 to 34, exclusive.
  o.add_text("report_logo_1              = ", text(Report_logo_1), " !");
  o.add_text("report_logo_2              = ", text(Report_logo_2), " !");
  sw("latex_cmb", latex_cmb, "use Computer Modern Bright font in LaTeX report");
  sw("sans_serif", latex_sans_serif, "use sans serif font in LaTeX report");
  colour("latex_title_back_color", latex_title_back_color, "Main title background color in LaTex report");
  colour("latex_title_text_color", latex_title_text_color, "Main title text color in LaTex report");
  colour("latex_title_border_color", latex_title_border_color, "Main title border color in LaTex report");
  colour("latex_title1_back_color", latex_title1_back_color, "Title background color in LaTex report");
  colour("latex_title1_text_color", latex_title1_text_color, "Title text color in LaTex report");
  colour("latex_title1_border_color", latex_title1_border_color, "Title border color in LaTex report");
  sw("latex_title1_text_center", latex_title1_text_center, "Title text centering (0/1)");
}

void pattern(Lines& o) {
  o.section("[PATTERN SIMULATION (Pseudo-Voigt function)]");
  o.add(pdp_cu ? "pdp_cu                 = 1           ! Ka Cu for powder diffraction pattern simulation"
               : "pdp_cu                 = 0           ! Current wavelength for powder diffraction pattern simulation");
  // Only the exact word neutrons gives N; any other content of pdp_beam, a blank one included, is
  // written as X.
  o.add(std::string("pdp_beam               = ") + (pdp_beam.trimmed() == "neutrons" ? "N" : "X") +
        "           ! Simulation of powder diffraction pattern : N for neutrons / X for X-rays");
  o.add("pdp_wave               = " + real_field(10, 5, pdp_wave) +
        "  ! Wavelength used for powder diffraction pattern simulation");
  // These keys are written in the case of the table, unlike the program keys, which are put in
  // lower case. A value that needs more than five decimals gets them from real_field.
  for (const PatternNumber& p : pattern_numbers()) o.add(brtl::pad(p.name, 23) + "= " + real_field(10, 5, *p.value));
  // The size and strain lines appear only while their broadening is on, so their absence from the
  // file means that the effect was off when it was saved.
  if (size_broadening) o.add("particle_size          = " + real_field(10, 5, particle_sizes));
  if (strain_broadening) o.add("strains                = " + real_field(10, 5, strains));
  // The choice rests on the first two characters: a name that starts with PV gives PV, and
  // anything else gives TCH.
  o.add(profile_function.view().substr(0, 2) == "PV" ? "profile_function       = PV   ! PV / TCH"
                                                     : "profile_function       = TCH  ! PV / TCH");
  o.add("plot_PRF               = " + bit(plot_PRF));
}

void user_sections(Lines& o) {
  // The count is clipped to the size of the matrix table, so that the loop below cannot read past
  // its last entry.
  int matrices = std::min(USER_MATRIX_count, MAX_USER_MATRICES);
  if (matrices > 0) {
    o.section("[USER TRANSFORMATION MATRICES]");
    for (int i = 1; i <= matrices; ++i) {
      std::string l = "MAT_" + std::to_string(i) + std::string(18, ' ') + "=";
      // Two more blanks part the rows, and each element brings its own leading blank. The identity
      // matrix is written "   1. 0. 0.   0. 1. 0.   0. 0. 1." after the equals sign.
      for (const auto& row : USER_MATRIX(i)) l += "  " + element(row[0]) + element(row[1]) + element(row[2]);
      // The nine numbers belong to the head and stay judged as numbers; only the name after the
      // exclamation mark is recorded as free text.
      o.add_text(l + "   !  ", USER_MATRIX_name[static_cast<std::size_t>(i)].tstr());
    }
  }
  if (USER_SHORTCUT_count > 0) {
    o.section("[USER SHORTCUTS]       ! Only in expert mode");
    for (int i = 1; i <= USER_SHORTCUT_count; ++i) {
      auto k = static_cast<std::size_t>(i);
      o.add_text(std::string(USER_SHORTCUT_name[k].view().substr(0, 20)) + "   = ", USER_SHORTCUT_text[k].tstr());
    }
  }
}

std::vector<std::string> setting_lines() {
  // The positions of an earlier list must go first, since their line numbers would point into the
  // new one. After this call setting_texts describes the list just returned, which save_settings
  // relies on.
  setting_texts.clear();
  Lines o;
  applications_and_web(o);
  device_and_user(o);
  parameters_and_files(o);
  programs(o);
  options(o);
  archive(o);
  pattern(o);
  user_sections(o);
  return o.all();
}

// Writes the file beside tessor.ini and renames it over it; false when
// anything fails (the old file is then untouched).
bool save_settings(const std::vector<std::string>& lines) {
  const std::filesystem::path target = brtl::sys::to_path(resolve_file_name("tessor.ini"));
  // The whole file is built in memory before the disk is touched, so the replacement at the end
  // gets the complete content in one piece.
  std::ostringstream out;
  // Has to be set before the first WRITE_SETTING_LINE(true, ...), which writes nothing while the
  // pointer is null.
  save_stream = &out;
  const char* banner[] = {"***********************************************",
                          "*                                             *",
                          "*        T E S S O R   s e t t i n g s        *",
                          "*                                             *",
                          "***********************************************", ""};
  for (const char* b : banner) WRITE_SETTING_LINE(true, b);
  for (const std::string& l : lines) WRITE_SETTING_LINE(true, l);
  // The buffer dies with this function, so the pointer is taken back as soon as the last line is
  // in.
  save_stream = nullptr;
  // The free text of the lines, after the banner.
  std::vector<brtl::units::TextPart> free = setting_texts;
  for (brtl::units::TextPart& t : free) t.line += static_cast<long long>(std::size(banner));
  return brtl::sys::replace_file(target, out.str(), brtl::sys::Written::Data, free);
}

}  // namespace

void WRITE_SETTING_LINE(bool to_file, std::string_view line) {
  // Trailing blanks go in both outputs, so a key with an empty value ends at its equals sign.
  std::string_view t = brtl::trim_right(line);
  if (to_file) {
    if (save_stream) *save_stream << t << '\n';
    return;
  }
  std::string shown(t);
  // Section headers stay without the arrow. Testing both ends matters: the header of the user
  // shortcuts ends in a remark and is recognised by its opening bracket alone.
  if (!t.empty() && t.front() != '[' && t.back() != ']') shown = " >  " + shown;
  // The cut comes after the prefix, so a key line shows at most 252 of its own characters. Lines
  // for the file have returned above and are not cut.
  if (shown.size() > 256) shown.resize(256);
  WRITE_INFO(shown);
}

void OUTPUT_SETTING(std::string_view destination) {
  // The comparison ignores trailing blanks but not case, so "TESSOR.INI" would lead to the listing
  // instead of the save.
  if (brtl::trim_right(destination) == "tessor.ini") {
    // The argument is evaluated before save_settings starts, so setting_texts already matches the
    // lines when the function shifts them.
    if (!save_settings(setting_lines())) {
      WRITE_INFO("");
      WRITE_INFO("!! The settings could not be written: tessor.ini in the current folder is unchanged !!");
      WRITE_INFO("");
      return;
    }
    WRITE_INFO("");
    WRITE_INFO(" > TESSOR settings has been saved in tessor.ini file in the current folder.");
    WRITE_INFO("");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO(" TESSOR setting file: " + TESSOR_ini.tstr());
  WRITE_INFO("");
  // Applies to the listing alone: without a settings file nothing is listed, whereas the save
  // above works from the values in force and does not need one.
  if (TESSOR_ini.blank()) {
    WRITE_INFO("");
    WRITE_INFO("  No TESSOR.ini setting file has been defined.");
    WRITE_INFO("");
    return;
  }
  for (const std::string& l : setting_lines()) WRITE_SETTING_LINE(false, l);
}

}  // namespace tessor
