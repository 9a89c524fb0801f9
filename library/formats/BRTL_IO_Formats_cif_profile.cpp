/*
 * Writes one powder diffraction pattern as a CIF file: a header, fixed text for the instrument and
 * specimen, optional R-factors, refinement items, then a loop with a row for each point that is
 * not excluded. The pattern is checked first and the output unit opened after that, so a pattern
 * refused for short arrays never touches an existing file. The scattering variable is classified
 * once, and that class decides both the loop's x column name and how x is written in the rows.
 * Write failures do not stop the run: they are gathered in one flag and reported after the unit is
 * closed.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_cif_template_text.h"
#include "BRTL_IO_Formats_cif_write.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_sigma.h"
#include "brtl_datetime.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_IO_Formats {

using BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

namespace {

// The kind is tested in three places that must agree: the range items, the x data name in the loop
// header and the x field in each row. With Other, header and rows both leave out the x column, so
// the loop has four columns instead of five.
enum class XKind { TwoTheta, Tof, Energy, Other };

// The fixed lines of the instrument and specimen part, each written 92
// characters wide.
constexpr std::string_view instrument_lines[] = {
    "#==============================================================================",
    "# 9. INSTRUMENT CHARACTERIZATION",
    "",
    "_exptl_special_details",
    "; ?",
    ";",
    "",
    "# if regions of the data are excluded, the reason(s) are supplied here:",
    "_pd_proc_info_excluded_regions",
    "; ?",
    ";",
    "",
    "# The following item is used to identify the equipment used to record",
    "# the powder pattern when the diffractogram was measured at a laboratory",
    "# other than the authors' home institution, e.g. when neutron or synchrotron",
    "# radiation is used.",
    "",
    "_pd_instr_location",
    "; ?",
    ";",
    "_pd_calibration_special_details           # description of the method used",
    "                                          # to calibrate the instrument",
    "; ?",
    ";",
    "",
    "_diffrn_ambient_temperature    ?",
    "_diffrn_source                 ?",
    "_diffrn_source_target          ?",
    "_diffrn_source_type            ?",
    "_diffrn_measurement_device_type ?",
    "_diffrn_detector               ?",
    "_diffrn_detector_type          ?  # make or model of detector",
    "",
    "_pd_meas_scan_method           ?  # options are 'step', 'cont',",
    "                                  # 'tof', 'fixed' or",
    "                                  # 'disp' (= dispersive)",
    "_pd_meas_special_details",
    ";  ?",
    ";",
    "",
    "# The following two items identify the program(s) used (if appropriate).",
    "_computing_data_collection        ?",
    "_computing_data_reduction         ?",
    "",
    "# Describe any processing performed on the data, prior to refinement.",
    "# For example: a manual Lp correction or a precomputed absorption correction",
    "_pd_proc_info_data_reduction      ?",
    "",
    "# The following item is used for angular dispersive measurements only.",
    "",
    "_diffrn_radiation_monochromator   ?",
    "",
    "# The following items are used to define the size of the instrument.",
    "# Not all distances are appropriate for all instrument types.",
    "",
    "_pd_instr_dist_src/mono           ?",
    "_pd_instr_dist_mono/spec          ?",
    "_pd_instr_dist_src/spec           ?",
    "_pd_instr_dist_spec/anal          ?",
    "_pd_instr_dist_anal/detc          ?",
    "_pd_instr_dist_spec/detc          ?",
    "",
    "# 10. Specimen size and mounting information",
    "",
    "# The next three fields give the specimen dimensions in mm.  The equatorial",
    "# plane contains the incident and diffracted beam.",
    "",
    "_pd_spec_size_axial               ?       # perpendicular to",
    "                                          # equatorial plane",
    "",
    "_pd_spec_size_equat               ?       # parallel to",
    "                                          # scattering vector",
    "                                          # in transmission",
    "",
    "_pd_spec_size_thick               ?       # parallel to",
    "                                          # scattering vector",
    "                                          # in reflection",
    "",
    "_pd_spec_mounting                         # This field should be",
    "                                          # used to give details of the",
    "                                          # container.",
    "; ?",
    ";",
    "",
    "_pd_spec_mount_mode               ?       # options are 'reflection'",
    "                                          # or 'transmission'",
    "",
    "_pd_spec_shape                    ?       # options are 'cylinder'",
    "                                          # 'flat_sheet' or 'irregular'",
    "",
};

// Only lengthens: a text already longer than n comes back whole, so a width that is too small
// never loses data.
std::string padded(std::string_view s, std::size_t n) {
  std::string r(s);
  if (r.size() < n) r.append(n - r.size(), ' ');
  return r;
}

}  // namespace

// Failure is reported through err_form and err_form_mess, not by a return value. X_Min, X_Max and
// Step are written as the pattern holds them, not worked out again from the points. Without
// r_factors the whole R-factor section is left out.
void Write_CIF_Powder_Profile(std::string_view filename, const DIFFRACTION_PATTERN_TYPE& p,
                              std::optional<std::array<float, 4>> r_factors) {
  init_err_form();
  // A negative Npts becomes 0 before the cast; cast directly, it would wrap to a huge unsigned
  // count.
  const std::size_t np = static_cast<std::size_t>(std::max(0, p.Npts));
  // All six arrays are indexed up to np in the point loop without further tests, so this check is
  // what keeps those reads in range.
  if (p.X.size() < np || p.Y.size() < np || p.Sigma.size() < np || p.Point_Status.size() < np ||
      p.Y_Calc.size() < np || p.Background.size() < np) {
    brtl::set_error(err_form, err_form_mess,
                    "Write_CIF_Powder_Profile: the pattern holds fewer points than its Npts in x, y, sigma, status, "
                    "calculated or background values");
    return;
  }
  const int lun = detail::open_cif_output(filename);
  // No message is set here because open_cif_output has already set one, for instance when the file
  // is already open on a unit.
  if (lun < 0) return;
  bool ok = true;
  auto line = [&](std::string_view s, std::size_t width = 0) {
    if (brtl::units::write_line(lun, padded(s, width)) != brtl::units::io_ok) ok = false;
  };

  const std::string var = BRTL_String_Utilities::l_case(p.Scattering_Variable.trimmed());
  const XKind kind = var == "2theta" ? XKind::TwoTheta : var == "tof" ? XKind::Tof : var == "energy" ? XKind::Energy
                                                                                                     : XKind::Other;
  std::string dtim(40, ' ');
  brtl::Write_Date_Time(std::nullopt, &dtim);
  // The date is the text between the two marks. With "Date:" at 1 and "Time:" at 20, it starts at
  // 6 and runs for 14 characters. If a mark is missing or nothing lies between them, the CIF
  // placeholder "?" is written.
  const std::size_t id = dtim.find("Date:"), it = dtim.find("Time:");
  const std::string date = id != std::string::npos && it != std::string::npos && it > id + 5
                               ? dtim.substr(id + 5, it - id - 5)
                               : std::string(" ?");

  line("", 1);
  line("#===========================", 28);
  line("# Powder diffraction pattern", 29);
  line("#===========================", 28);
  line("#  " + std::string(brtl::trim_right(dtim)));
  line("", 1);
  line("data_profile", 12);
  line("_audit_creation_date " + date);
  line("_audit_creation_method  \"Brantle\"", 33);
  line("", 1);
  line("_pd_block_id      ?", 19);
  for (std::string_view s : instrument_lines) line(s, 92);
  line("", 5);
  // cif_value quotes a name that contains blanks and turns an empty one into "?", so the item is
  // followed by exactly one value.
  if (brtl::units::write_line_with_text(lun, "_diffrn_radiation_probe   ", detail::cif_value(p.Radiation_Kind.view())) !=
      brtl::units::io_ok)
    ok = false;
  if (p.Scattering_Variable.trimmed() == "2theta")
    line(brtl::fmt::format_line("(a,f12.6)", {"_diffrn_radiation_wavelength ", p.Wavelengths[0]}), 41);
  if (r_factors) {
    line("", 5);
    line("#  The following profile R-factors are NOT CORRECTED for background", 67);
    line("#  The sum is extended to all non-excluded points.", 50);
    line("#  These are the current CIF standard", 37);
    line("", 1);
    // The names follow the order of the r_factors array: R, wR, expected wR, chi2. Reordering one
    // without the other would mislabel the numbers.
    const char* names[4] = {"_pd_proc_ls_prof_R_factor", "_pd_proc_ls_prof_wR_factor", "_pd_proc_ls_prof_wR_expected",
                            "_pd_proc_ls_prof_chi2"};
    for (std::size_t k = 0; k < 4; ++k) line(padded(names[k], 35) + brtl::fmt::format_line("(f12.4)", {(*r_factors)[k]}), 47);
  }
  line("", 2);
  // In the text fields below, the ";" must stay in the first column, since that is what opens and
  // closes a CIF text field.
  line("_pd_proc_ls_background_function", 34);
  line(";   Background function description", 37);
  line(";", 79);
  line("", 79);
  line("_exptl_absorpt_process_details", 79);
  line(";   Absorption/surface roughness correction description", 59);
  line(" No correction is applied ?.", 79);
  line(";", 79);
  line("", 79);
  line("_pd_proc_ls_profile_function", 79);
  line(";   Profile function description", 78);
  line(";", 79);
  line("_pd_proc_ls_peak_cutoff 0.00500", 79);
  line("_pd_calc_method  \"   Rietveld Refinement\"", 42);
  line("", 79);
  line("#---- raw/calc data loop -----", 33);
  if (kind == XKind::TwoTheta) {
    line(brtl::fmt::format_line("(a,f14.6)", {"_pd_meas_2theta_range_min ", p.X_Min}), 40);
    line(brtl::fmt::format_line("(a,f14.6)", {"_pd_meas_2theta_range_max ", p.X_Max}), 40);
    line(brtl::fmt::format_line("(a,f14.6)", {"_pd_meas_2theta_range_inc ", p.Step}), 40);
  }
  line("", 1);
  // The data names must stand in the same order as the fields built for each row, because CIF
  // readers assign loop values to columns by position alone.
  line("loop_", 5);
  line("_pd_proc_point_id", 17);
  if (kind == XKind::TwoTheta) line("_pd_proc_2theta_corrected", 28);
  if (kind == XKind::Tof) line("_pd_proc_d_spacing", 19);
  if (kind == XKind::Energy) line("_pd_proc_energy_incident", 26);
  line("_pd_proc_intensity_total", 24);
  line("_pd_calc_intensity_total", 24);
  line("_pd_proc_intensity_bkg_calc", 27);
  line("", 1);

  // The record holds no zero shift: x is taken as corrected.
  const float dtt1 = p.Wavelengths[0];
  int rows = 0;
  std::string vtext(30, ' ');
  for (std::size_t i = 0; i < np; ++i) {
    if (p.Point_Status[i] == 0) continue;
    // The id is the point's place in the full pattern, so excluded points leave gaps: with the
    // third point excluded, the ids run 1, 2, 4.
    std::string r = brtl::fmt::edit_i(static_cast<long long>(i + 1), 6);
    const float x = p.X[i];
    switch (kind) {
      case XKind::TwoTheta: r += "   " + brtl::fmt::edit_f(x, 8, 4); break;
      case XKind::Tof: {
        const float d = x / dtt1;
        // A zero divisor gives an infinite or undefined d; the "?" fills the same eight characters
        // and keeps the column count.
        r += "   " + (std::isfinite(d) ? brtl::fmt::edit_f(d, 8, 4) : std::string("       ?"));
        break;
      }
      // Energies are scaled by 1000, so 12.5 is written as 12500.0000; hence the wider field.
      case XKind::Energy: r += " " + brtl::fmt::edit_f(x * 1000.0f, 12, 4); break;
      case XKind::Other: break;
    }
    // The id and x take 17 characters for 2theta or time of flight, 19 for energy and 6 for Other;
    // padding to 20 starts the intensity at the same place in each case.
    r = padded(r, 20);
    // Sigma may hold variances, as the flag tells: a stored 25 then means a standard deviation of
    // 5.
    const float s = p.Sigma_Is_Variance ? std::sqrt(p.Sigma[i]) : p.Sigma[i];
    // The buffer is shared by all rows, so it is blanked first; otherwise the test for an empty
    // result could see the previous row's text.
    std::fill(vtext.begin(), vtext.end(), ' ');
    BRTL_String_Utilities::SetNum_Std(p.Y[i], s, vtext);
    std::string y(brtl::trim_right(vtext));
    // A missing value would shift every later one into the wrong column, so a placeholder is
    // written instead.
    if (brtl::trim(y).empty()) y = "?";
    r += " " + y + brtl::fmt::format_line("(2f18.4)", {p.Y_Calc[i], p.Background[i]});
    line(r, 132);
    ++rows;
  }
  // This data name also ends the loop. The count is of rows written, not Npts: 1000 points with 40
  // excluded give 960.
  line(brtl::fmt::format_line("(a,i7)", {"_pd_proc_number_of_points", rows}), 32);
  line("", 1);
  line("", 1);
  line("# The following lines are used to test the character set of files sent by", 78);
  line("# network email or other means. They are not part of the CIF data set.", 78);
  line("# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 78);
  line(detail::cif_charset_line);
  // Closing comes before the error report, so the unit is released even after a failed write, and
  // a failure to close counts as a write error too.
  if (brtl::units::close(lun) != brtl::units::io_ok) ok = false;
  if (!ok)
    brtl::set_error(err_form, err_form_mess,
                    "Write_CIF_Powder_Profile: error writing the file " + std::string(brtl::trim(filename)));
}

}  // namespace BRTL_IO_Formats
