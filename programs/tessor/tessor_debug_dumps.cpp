// The settings dumps of the debug trace: the level-1 dump of the DEBUG
// keyword, the values in force when the settings file is missing, and the
// current experiment items.
#include <string>
#include <tuple>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_settings_output.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// A pointer to the trace function, through which every row of these dumps passes. Its label rules
// therefore hold here too: a blank label gives an empty line, and one beginning with "!" or "-"
// loses its value.
const auto pair = WRITE_DEBUG_PROC;

std::string f(std::string_view format, float x) { return brtl::fmt::format_line(format, {x}); }
std::string i(std::string_view format, int n) { return brtl::fmt::format_line(format, {n}); }
// The digit comes first and the remark follows "! ", so an empty comment still leaves the mark at
// the end of the value.
std::string yes_no(bool b, std::string_view comment) { return (b ? "1     ! " : "0     ! ") + std::string(comment); }

void text(const char* label, const Text256& t) { pair(label, t.tstr()); }

void applications() {
  text("BROWSER", BROWSER);
  text("EDITOR", EDITOR);
  text("WORD", WORD);
  text("PDFLATEX", PDFLATEX);
}

void device() {
  text("DEVICE_diffractometer", DEVICE_diffractometer);
  text("DEVICE_lab", DEVICE_lab);
  text("DEVICE_radiation", DEVICE_radiation);
  text("DEVICE_wave", DEVICE_wave);
}

// The three items that both the level-1 dump and trace_current_settings show. The solution,
// refinement, graphics and publication programs are added by trace_current_settings alone.
void computing(const CIF_PARAMETER_TYPE& c) {
  text("COMPUTING_data_collection", c.COMPUTING_data_collection);
  text("COMPUTING_cell_refinement", c.COMPUTING_cell_refinement);
  text("COMPUTING_data_reduction", c.COMPUTING_data_reduction);
}

void radiation(const CIF_PARAMETER_TYPE& c) {
  text("RADIATION_wavelength", c.RADIATION_wavelength);
  text("RADIATION_type", c.RADIATION_type);
  text("RADIATION_source", c.RADIATION_source);
  text("RADIATION_monochromator", c.RADIATION_monochromator);
  text("RADIATION_probe", c.RADIATION_probe);
}

// The experiment items of the diffractometer marked by the settings.
void device_items(const CIF_PARAMETER_TYPE& c) {
  // The first branch that matches wins, so a job with both DEVICE_APEX and DEVICE_KCCD set shows
  // the first list only. With none of these flags set no experiment item is written.
  if (DEVICE_APEX || DEVICE_D8V || DEVICE_X2S) {
    text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
    text("MEASUREMENT_method", c.MEASUREMENT_method);
    text("MEASUREMENT_detector", c.MEASUREMENT_detector);
    radiation(c);
  } else if (DEVICE_KCCD) {
    text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
    text("MEASUREMENT_method", c.MEASUREMENT_method);
    text("MEASUREMENT_device", c.MEASUREMENT_device);
    text("DIFFRACTION_source", c.DIFFRACTION_source);
    // The value is the same MEASUREMENT_detector field that the first branch shows; only the label
    // differs for this diffractometer.
    text("DIFFRACTION_detector", c.MEASUREMENT_detector);
    text("DIFFRACTION_detector_area", c.DIFFRACTION_detector_area);
    radiation(c);
  } else if (DEVICE_XCALIBUR) {
    // This branch writes no radiation rows, unlike the two before it.
    text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
    text("MEASUREMENT_method", c.MEASUREMENT_method);
    text("DIFFRACTION_detector", c.MEASUREMENT_detector);
    text("DIFFRACTION_detector_area", c.DIFFRACTION_detector_area);
  }
}

// The profile rows of the level-1 dump: every number but the range.
void pattern_rows() {
  // The table gives a pointer to each number, so the dump shows the value held at the time of the
  // call. The pointer is followed without a test and must not be null.
  for (const PatternNumber& p : pattern_numbers()) {
    std::string_view n = p.name;
    if (n.find("xmin") != std::string_view::npos || n.find("xmax") != std::string_view::npos) continue;
    // The match is on a part of the name, so it serves both beams. f8.5 leaves two places before
    // the decimal point and f10.5 leaves four, which a background of 150.0 needs.
    bool wide = n.find("background") != std::string_view::npos || n.find("scale") != std::string_view::npos;
    pair(p.trace_label, f(wide ? "(f10.5)" : "(f8.5)", *p.value) + "   !");
  }
}

// The search parameters, the array size and the SHELX values; the comment
// of U_threshold follows `u_gap`.
void parameter_rows(std::string_view u_gap) {
  pair("SEARCH_I_sig", f("(f5.2)", SEARCH_I_sig) + "    ! sigma_I (used in the SEARCH_GROUP routine)");
  pair("SEARCH_threshold", f("(f6.3)", SEARCH_threshold) + "   ! I > threshold * I_max (used in the SEARCH_GROUP routine)");
  pair("CONNECTIVITY_dmax", f("(f6.2)", CONNECTIVITY_dmax) + "    ! (in A) for connectivity calculations");
  pair("Max_ref", i("(i10)", Max_ref) + "    ! Max. number of hkl reflections in a file");
  pair("temperature", f("(f8.2)", temperature) + "  ! experimental temperature");
  // The gap before the remark is the caller's choice: four blanks from the level-1 dump, two from
  // WRITE_DEFAULT_VALUES.
  pair("U_threshold", f("(f8.2)", U_threshold) + std::string(u_gap) + "! atoms with Uiso > u_threshold are excluded");
}

// The output-file switches, from the job flags or from the settings.
void file_switch_rows(bool job) {
  // Each row holds the label, the job flag, the setting and the remark. The table is local and
  // copies the switches at each call, so it cannot go stale; making it static would freeze the
  // values of the first call.
  const std::tuple<const char*, bool, bool, const char*> rows[] = {
      {"create_ACE", keyword_create_ACE, create_ACE, ".ACE file for Carine"},
      {"create_CEL", keyword_create_CEL, create_CEL, ".CEL file for PowderCELL"},
      {"create_QBF", keyword_create_QBF, create_QBF, ".QBF file for TESSOR"},
      {"create_CIF", keyword_create_CIF, create_CIF, ".CIF file"},
      {"create_QOD", keyword_create_QOD, create_QOD, ".QOD file for Jqx Studio"},
      {"create_CIF_PYMOL", keyword_create_CIF_PYMOL, create_CIF_PYMOL, ".CIF file for PYMOL"},
      {"create_INS", keyword_create_INS, create_INS, ".INS file for SHELXL"},
      {"create_PAT_PRF", keyword_create_PRF, create_PAT_PRF, ".PRF file for Ondrel"},
  };
  // For example, with keyword_create_CIF true and create_CIF false, the CIF row reads 1 when `job`
  // is true and 0 when it is false.
  for (const auto& [label, flag, setting, comment] : rows) pair(label, yes_no(job ? flag : setting, comment));
}

}  // namespace

// Unlike the level-1 dump, this one does not look at the DEVICE_ flags: the measurement and
// radiation items are written whatever the diffractometer. It does not test DEBUG_mode either; the
// caller does, or the lines are dropped when the trace file is not open.
void trace_current_settings() {
  applications();
  text("USER_name", USER_name);
  text("USER_first_name", USER_first_name);
  text("USER_address", USER_address);
  text("USER_email", USER_email);
  text("USER_CSD_affiliation", USER_CSD_affiliation);
  text("USER_CSD_country", USER_CSD_country);
  text("USER_orcid", USER_orcid);
  text("USER_web", USER_web);
  device();
  const CIF_PARAMETER_TYPE& c = CIF_PARAMETER;
  text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
  text("MEASUREMENT_method", c.MEASUREMENT_method);
  text("MEASUREMENT_detector", c.MEASUREMENT_detector);
  radiation(c);
  computing(c);
  text("COMPUTING_structure_solution", c.COMPUTING_structure_solution);
  text("COMPUTING_structure_refinement", c.COMPUTING_structure_refinement);
  text("COMPUTING_molecular_graphics", c.COMPUTING_molecular_graphics);
  text("COMPUTING_publication_material", c.COMPUTING_publication_material);
  text("COMPUTING_publication_material", c.COMPUTING_publication_material_2);
}

namespace CIF_MODULE {
void CIF_DEFAULT_VALUES() {
  // The whole parameter set is replaced, with debug mode on or off, so values put in CIF_PARAMETER
  // earlier are lost. The assignment is made in place: the references CRYSTAL_MORPHOLOGY and
  // CRYSTAL_COLOUR name fields of this object and see the new texts. It must come before the
  // trace, which reads the same object.
  CIF_PARAMETER = CIF_PARAMETER_APEX;
  if (!DEBUG_mode) return;
  pair("-", "");
  trace_current_settings();
}
}  // namespace CIF_MODULE

// Shows the state as it stands at the call, with the experiment items limited to those of the
// marked diffractometer and the output files taken from the job flags. Several rows are also
// written by WRITE_DEFAULT_VALUES with their own code, so a change of label or format there has to
// be made in both places.
void WRITE_DEBUG_LEVEL_1() {
  pair("", "");
  pair("TESSOR_ini        :", TESSOR_ini.tstr());
  pair("TESSOR_css        :", TESSOR_css.tstr());
  pair("TESSOR_report_css :", TESSOR_report_css.tstr());
  applications();
  // Without any web entry a pair of "?" rows keeps both labels in the trace; the loop below then
  // does not run.
  if (WEB_count == 0) {
    pair("WEB_name", "?");
    pair("WEB_address", "?");
  }
  // The entries are counted from 1, so element 0 of both arrays is not shown.
  for (int k = 1; k <= WEB_count; ++k) {
    pair("WEB_name", WEB_name[static_cast<std::size_t>(k)].tstr());
    pair("WEB_address", WEB_address[static_cast<std::size_t>(k)].tstr());
  }
  text("USER_name", USER_name);
  text("USER_first_name", USER_first_name);
  text("USER_address", USER_address);
  text("USER_email", USER_email);
  text("USER_CSD_affiliation", USER_CSD_affiliation);
  text("USER_web", USER_web);
  text("USER_team", USER_team);
  text("USER_orcid", USER_orcid);
  device();
  device_items(CIF_PARAMETER);
  computing(CIF_PARAMETER);

  parameter_rows("    ");
  file_switch_rows(true);
  // This row has three values and so stands outside the switch table: 2 when both flags are set, 1
  // for keyword_create_PCR alone, and 0 when that flag is off, even if the multi-pattern flag is
  // on.
  pair("create_PCR", keyword_create_PCR && keyword_create_PCR_multi
                         ? std::string("2     ! .PCR file for Ondrel (multi pattern format)")
                         : yes_no(keyword_create_PCR, ".PCR file for Ondrel"));
  pair("extract_RES_HKL", yes_no(extract_RES_HKL, ".extract .RES and .Hkl from .CIF"));

  pair("LOCK_wave_value", f("(f6.3)", LOCK_wave_value) + "   !");
  pair("CIF_format80", yes_no(CIF_format80, ""));
  pair("CIF_torsion_limit", f("(f6.2)", CIF_torsion_limit) + "   !");
  pair("MAX_geom", i("(i8)", MAX_geom) + "   !");
  pair("Include_RES_file", yes_no(Include_RES_file, ""));
  pair("Include_HKL_file", yes_no(Include_HKL_file, ""));
  pair("Update_parameters", yes_no(Update_parameters, ""));
  pair("Report_header", yes_no(Report_header, ""));
  pair("Report_logo_1", Report_logo_1.tstr() + " !");
  pair("Report_logo_2", Report_logo_2.tstr() + " !");
  pair("Expert_mode", yes_no(Expert_mode, ""));
  pair("Skip_start_menu", yes_no(Skip_start_menu, ""));
  pair("hkl_statistics", yes_no(hkl_statistics, ""));
  pair("hkl_format", hkl_format.tstr() + "  !");
  pair("cartesian_frame_type", CARTESIAN_FRAME.TYPE.tstr() + "  !");
  // Shown in expert mode only, whereas WRITE_DEFAULT_VALUES writes this row in every case.
  if (Expert_mode) pair("Ka1 Cu for pdp simulation", yes_no(pdp_cu, ""));

  pattern_rows();
  pair("profile_function", std::string(profile_function.view()) + "   !");
  pair("particle_sizes", f("(f10.5)", particle_sizes) + "   !");
  pair("strains", f("(f10.5)", strains) + "   !");
  pair("plot_PRF", yes_no(plot_PRF, ""));

  // Labels and values come from a table, so a program added there appears in the trace without a
  // change here.
  for (const ProgramText& p : structure_program_texts()) text(p.name, *p.value);


  // The second test keeps the loop within the matrices the program can hold, should the count be
  // larger.
  for (int n = 1; n <= USER_MATRIX_count && n <= MAX_USER_MATRICES; ++n) {
    std::string v;
    // The three rows are joined on one line, each after two blanks. f4.0 takes four columns and
    // shows no decimals: the row 1 0 0 becomes "  1.  0.  0.", twelve characters after the blanks.
    for (const auto& row : USER_MATRIX(n)) v += "  " + brtl::fmt::format_line("(3f4.0)", {row[0], row[1], row[2]});
    pair(brtl::fmt::format_line("('User matrix #',i2)", {n}),
         v + "   ! " + USER_MATRIX_name[static_cast<std::size_t>(n)].tstr());
  }
}

// The switches are shown from the state, as every other value.
void WRITE_DEFAULT_VALUES() {
  parameter_rows("  ");
  // The settings are shown here, not the job flags, so a file asked for by a keyword alone still
  // reads 0.
  file_switch_rows(false);
  // Same layout as yes_no but ending at the mark, for rows that have no remark.
  auto bare = [](bool b) { return std::string(b ? "1     !" : "0     !"); };
  pair("LOCK_wave_value", f("(f6.3)", LOCK_wave_value) + "   !");
  pair("CIF_format80", bare(CIF_format80));
  pair("CIF_torsion_limit", f("(f6.2)", CIF_torsion_limit) + "   !");
  pair("MAX_geom", i("(i8)", MAX_geom) + "   !");
  pair("Include_RES_file", bare(Include_RES_file));
  pair("Include_HKL_file", bare(Include_HKL_file));
  pair("Include_experimenter", bare(Include_experimenter));
  pair("Update_parameters", bare(Update_parameters));
  pair("Report_header", bare(Report_header));
  pair("Report_logo(1)", Report_logo_1.tstr() + " !");
  pair("Report_logo(2)", Report_logo_2.tstr() + " !");
  pair("Expert_mode", bare(Expert_mode));
  pair("Skip_start_menu", bare(Skip_start_menu));
  pair("hkl_statistics", bare(hkl_statistics));
  // The type is a number, and any value other than 0 is shown as 1; the trace does not tell the
  // types apart. The same holds for atom_adp_type.
  pair("atom_occ_type", bare(atom_occ_type != 0));
  pair("atom_adp_type", bare(atom_adp_type != 0));
  pair("create_ool", bare(create_OOL));
  pair("hkl_format", hkl_format.tstr() + "  !");
  // The STRING member is written here, while the level-1 dump writes TYPE under the same label.
  pair("cartesian_frame_type", CARTESIAN_FRAME.STRING.tstr() + "  !");
  pair("Ka1 Cu for pdp simulation", bare(pdp_cu));
  pair("ref_overlap_criteria", f("(f6.3)", ref_overlap_criteria) + "   !");
  pair("search_mono_criteria", f("(f6.3)", search_mono_criteria) + "   !");
  pair("search_SG_only_mono", bare(search_SG_only_mono));
  pair("bad_rint_criteria", f("(f6.3)", bad_rint_criteria) + "   !");
  // One pass for each beam, X first. The letter is both the selector of the variables and the head
  // of the labels, so 'N' gives "N_profile_U" with the value of N_profile_U.
  for (char beam : {'X', 'N'}) {
    const bool x = beam == 'X';
    // The values are copied anew in each pass. A further profile parameter needs one row here,
    // with its variable for both beams.
    const std::pair<const char*, float> rows[] = {
        {"profile_U", x ? X_profile_U : N_profile_U},
        {"profile_V", x ? X_profile_V : N_profile_V},
        {"profile_W", x ? X_profile_W : N_profile_W},
        {"profile_eta0", x ? X_profile_eta0 : N_profile_eta0},
        {"profile_eta1", x ? X_profile_eta1 : N_profile_eta1},
    };
    for (const auto& r : rows) pair(std::string(1, beam) + "_" + r.first, f("(f8.5)", r.second) + "   !");
    pair(std::string(1, beam) + "_Pattern step", f("(f8.5)", x ? X_pattern_step : N_pattern_step) + "   !");
    // Background and scale take the wider f10.5, as in pattern_rows, while the step and the
    // profile values keep f8.5.
    pair(std::string(1, beam) + "_pattern background",
         f("(f10.5)", x ? X_pattern_background : N_pattern_background) + "   !");
    pair(std::string(1, beam) + "_pattern scale", f("(f10.5)", x ? X_pattern_scale : N_pattern_scale) + "   !");
  }
  pair("profile_function", std::string(profile_function.view()) + "   !");
  pair("particle_sizes", f("(f10.5)", particle_sizes) + "   !");
  pair("strains", f("(f10.5)", strains) + "   !");
  pair("plot_PRF", bare(plot_PRF));
}

}  // namespace tessor
