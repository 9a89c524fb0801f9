// The instrumental resolution file: the IRESO dialog, the reader of the
// table, angle-dispersive and time-of-flight layouts, the WAVE line and the
// description window.
#include "calculations/irf.h"

#include <fstream>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "brtl_units.h"

namespace vireo::calculations {

using namespace detail;
namespace fmt = brtl::fmt;

float& cw_value(int i) { return fit_links.cw_value ? fit_links.cw_value(i) : cw_value_standin.at(i); }
std::int16_t& cw_code(int i) { return fit_links.cw_code ? fit_links.cw_code(i) : cw_code_standin.at(i); }
float& tof_value(int i) { return fit_links.tof_value ? fit_links.tof_value(i) : tof_value_standin.at(i); }
float& tof_dtt1() { return fit_links.tof_dtt1 ? fit_links.tof_dtt1() : tof_dtt1_standin; }

namespace {

constexpr const char* message_title = "Vireo message:";

// The lines of a file as 256-character records (a CR before the line end
// dropped); false when the file cannot be opened.
bool read_records(const std::string& name, std::vector<std::string>& out) {
  // Binary mode leaves the CR of a CR LF ending in the text on every platform, so it is removed by
  // hand, before the cut to 256 characters.
  brtl::units::InputFile in(name, std::ios::binary);
  if (!in) return false;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l.substr(0, 256));
  }
  return true;
}

// Case-sensitive; a line shorter than the key never matches, since substr returns just what is
// there.
bool starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }
bool comment(std::string_view line) { return !line.empty() && (line[0] == '!' || line[0] == '#'); }
// Columns count from 1: column 5 of "WAVE 1.54" gives " 1.54". A column past the end gives an
// empty string instead of the exception substr could throw.
std::string from_column(const std::string& line, std::size_t column) {
  return column - 1 < line.size() ? line.substr(column - 1) : std::string();
}
// At least `n` reals read free-format from the text.
bool reals(std::string_view text, std::size_t n, std::vector<double>& v) {
  // Extra numbers are accepted, so callers read the first n and ignore the rest.
  readers::free_values(text, v);
  return v.size() >= n;
}

// Clearing lecture_ok is how a failure reaches the callers. The void return type lets void
// functions write "return refuse(...)"; the bool readers call it and then return false.
void refuse(const std::string& text) {
  box(text, message_title);
  log(" => " + text);
  vp::lecture_ok = false;
}

std::string file_trimmed() { return std::string(brtl::trim(irf_file)); }

void ensure_table() {
  // One size check stands for the three arrays, so they must be resized together.
  if (X_IRESO_4.size() < max_ireso_4_points) {
    X_IRESO_4.resize(max_ireso_4_points);
    HG_IRESO_4.resize(max_ireso_4_points);
    HL_IRESO_4.resize(max_ireso_4_points);
  }
}

// Kinds 4 and 8: optional WAVE line, the count, then the points.
void read_table(const std::vector<std::string>& rec, std::size_t& k) {
  // k is the index of the next record, shared with the caller, which has already stepped over the
  // title.
  std::string line;
  for (;;) {
    if (k >= rec.size()) return refuse("Problem reading " + file_trimmed() + " file ");
    line = brtl::adjustl(rec[k++]);
    // Comments are skipped just here, ahead of the first significant record. A blank line is no
    // comment and is taken as the count.
    if (!comment(line)) break;
  }
  if (starts(line, "WAVE")) {
    read_wave(from_column(line, 5));
    // The count must follow the WAVE line directly. When WAVE is the last record, the empty string
    // fails the count test below and is reported there.
    line = k < rec.size() ? brtl::adjustl(rec[k++]) : std::string();
  }
  const std::string count_message = "Problem reading number of points in " + file_trimmed() + " file ";
  std::vector<double> v;
  int n = 0;
  // A fractional or negative count is refused, so 12.5 fails while 0 passes and gives an empty
  // table.
  if (!reals(line, 1, v) || v[0] != static_cast<int>(v[0]) || v[0] < 0) return refuse(count_message);
  n = static_cast<int>(v[0]);
  // The arrays have a fixed size, so this test must come before the loop that fills them.
  if (n > max_ireso_4_points)
    return refuse("! Too many points in " + file_trimmed() + " file (at most " + std::to_string(max_ireso_4_points) +
                  ") !");
  ensure_table();
  for (int i = 0; i < n; ++i) {
    // The order matters: the index is tested before the record is read and k advances. A row needs
    // abscissa, Gaussian width and Lorentzian width, and a comment between rows is not skipped.
    if (k >= rec.size() || !reals(rec[k++], 3, v))
      return refuse("Problem reading values of HG,HL in " + file_trimmed() + " file ");
    X_IRESO_4[i] = static_cast<float>(v[0]);
    HG_IRESO_4[i] = static_cast<float>(v[1]);
    HL_IRESO_4[i] = static_cast<float>(v[2]);
  }
  // Set last, once the n rows have been read, so the count is not raised for a table that broke
  // off.
  nb_points_ireso_4 = n;
}

void keep_text(std::string& text, bool& flag, const std::string& line, std::size_t column) {
  // The raw text is kept so that write_irf_info can echo the line as it stood in the file.
  text = from_column(line, column);
  flag = true;
}

// Angle-dispersive keyword file, up to its values line.
bool read_angle_keywords(const std::vector<std::string>& rec, std::size_t& k) {
  std::vector<double> v;
  while (k < rec.size()) {
    // Leading blanks are removed first, so the fixed columns below count from the keyword,
    // whatever the indentation.
    const std::string line = brtl::adjustl(rec[k++]);
    if (comment(line)) continue;
    if (starts(line, "JOBT")) keep_text(irf.jobt, irf.has_jobt, line, 5);
    else if (starts(line, "THRG")) keep_text(irf.thrg, irf.has_thrg, line, 5);
    else if (starts(line, "CTHM")) keep_text(irf.cthm, irf.has_cthm, line, 5);
    else if (starts(line, "RKK")) keep_text(irf.rkk, irf.has_rkk, line, 5);
    else if (starts(line, "GEOM")) keep_text(irf.geom, irf.has_geom, line, 5);
    else if (starts(line, "PROF")) keep_text(irf.prof, irf.has_prof, line, 5);
    else if (starts(line, "ASYM")) {
      if (reals(from_column(line, 6), 2, v)) irf.asym = {static_cast<float>(v[0]), static_cast<float>(v[1])};
      irf.has_asym = true;
      cw_value(2) = irf.asym[0];
      cw_value(3) = irf.asym[1];
    } else if (starts(line, "WAVE")) {
      read_wave(from_column(line, 5));
      // read_wave shows no message and returns nothing; lecture_ok is its one sign of failure, so
      // it is tested at once.
      if (!vp::lecture_ok) return false;
    } else {
      // A line matching no keyword is taken as the values line, so an unknown keyword without six
      // numbers ends in this refusal. A good values line ends the reading, and what follows it is
      // ignored.
      if (!reals(line, 6, v)) {
        refuse("Problem reading " + file_trimmed() + " file ");
        return false;
      }
      u_inst = static_cast<float>(v[0]), v_inst = static_cast<float>(v[1]), w_inst = static_cast<float>(v[2]);
      x_inst = static_cast<float>(v[3]), y_inst = static_cast<float>(v[4]), z_inst = static_cast<float>(v[5]);
      // U, V and W go to slots 4 to 6 of the fit. X and Y follow, to slots 8 and 9, just for IRESO
      // = -1.
      cw_value(4) = u_inst, cw_value(5) = v_inst, cw_value(6) = w_inst;
      // The callback is optional, so it is tested before the call.
      if (fit_links.cw_clear_dgamma) fit_links.cw_clear_dgamma();
      if (ireso == -1) cw_value(8) = x_inst, cw_value(9) = y_inst;
      irf_defined = true;
      return true;
    }
  }
  return true;
}

template <std::size_t N>
void reals_into(std::array<float, N>& into, const std::string& line) {
  std::vector<double> v;
  // With fewer than N numbers the array keeps its former contents rather than being half filled.
  // Column 6 is the one just after a five-letter keyword.
  if (!reals(from_column(line, 6), N, v)) return;
  for (std::size_t i = 0; i < N; ++i) into[i] = static_cast<float>(v[i]);
}

// Time-of-flight keyword file, to its end or to the END of the wanted bank.
bool read_tof_keywords(const std::vector<std::string>& rec, std::size_t& k) {
  // SIGMA lines serve as the bank counter, so a bank needs exactly one of them for the numbering
  // to hold.
  int sigma_lines = 0;
  std::vector<double> v;
  while (k < rec.size()) {
    const std::string line = brtl::adjustl(rec[k++]);
    if (comment(line) || brtl::trim(line).empty()) continue;
    if (starts(line, "END")) {
      // For bank 2 of a multi-bank file, the first END finds a count of 1 and reading goes on,
      // later values replacing those of bank 1; the second END finds 2 and stops. A single-bank
      // file stops at its first END.
      if (!multi_bank || sigma_lines == bank_number) return true;
    } else if (starts(line, "JOBT")) keep_text(irf.jobt, irf.has_jobt, line, 5);
    else if (starts(line, "TOFRG")) keep_text(irf.tofrg, irf.has_tofrg, line, 6);
    else if (starts(line, "TWOTH")) keep_text(irf.twoth, irf.has_twoth, line, 6);
    else if (starts(line, "D2TOF")) {
      if (reals(from_column(line, 6), 1, v)) {
        // The number goes to the fit and the text is kept for the display, both under the same
        // test, so a line without a number changes neither.
        tof_dtt1() = static_cast<float>(v[0]);
        keep_text(irf.d2tof, irf.has_d2tof, line, 6);
      }
    } else if (starts(line, "SIGMA")) {
      reals_into(irf.sigma, line);
      // The three values go to fit slots 3, 4 and 5 in file order.
      for (int i = 0; i < 3; ++i) tof_value(3 + i) = irf.sigma[i];
      ++sigma_lines;
    } else if (starts(line, "GAMMA")) reals_into(irf.gamma, line);
    else if (starts(line, "ALFBE")) reals_into(irf.alfbe, line);
    else if (starts(line, "ALFBT")) reals_into(irf.alfbt, line);
  }
  // Reached when the records run out; fewer SIGMA lines than the bank number means the wanted bank
  // was not in the file.
  if (multi_bank && sigma_lines < bank_number) {
    refuse("! NO IRF defined for the BANK #" + fmt::format_line("(i1)", {bank_number}) + " in the " + file_trimmed() +
           " IRF file !");
    return false;
  }
  return true;
}

}  // namespace

void read_wave(std::string_view text) {
  // Cleared first, so the test below passes only if the column count itself sets it.
  vp::lecture_ok = false;
  int count = 0;
  macros::nombre_de_colonnes(text, count);
  if (count <= 0 || !vp::lecture_ok) return;
  // More than three columns is not treated as a failure: lecture_ok stays true, the wavelengths
  // keep their values and has_wave is not set.
  if (count > 3) return;
  std::vector<double> v;
  if (!reals(text, static_cast<std::size_t>(count), v)) {
    vp::lecture_ok = false;
    return;
  }
  // One number means a single wavelength, with l2 = l1 and ratio 1. Two such as 1.5406 and 1.5444
  // get a ratio of 0.5, but two closer than 1e-6 count as one. With three, the third is the ratio.
  float l1 = static_cast<float>(v[0]), l2 = l1, ratio = 1.0f;
  if (count == 2) {
    l2 = static_cast<float>(v[1]);
    if (std::abs(l2 - l1) >= 1e-6f)
      ratio = 0.5f;
    else
      l2 = l1;
  } else if (count == 3) {
    l2 = static_cast<float>(v[1]);
    ratio = static_cast<float>(v[2]);
  }
  // Stored after the last check, so a line that fails leaves the previous wavelengths in place.
  wave_lambda1 = l1, wave_lambda2 = l2, wave_ratio = ratio;
  irf.has_wave = true;
}

void read_irf_file(std::string_view answer) {
  // The flags are cleared first, otherwise write_irf_info would list keywords left from an earlier
  // file.
  irf.has_wave = irf.has_jobt = irf.has_thrg = irf.has_cthm = irf.has_rkk = irf.has_geom = irf.has_prof =
      irf.has_asym = irf.has_tofrg = irf.has_d2tof = irf.has_twoth = false;
  std::vector<std::string> rec;
  if (!read_records(irf_file, rec)) return refuse("! Problem opening the " + file_trimmed() + " IRF file !");
  vp::lecture_ok = true;
  if (rec.empty()) return refuse("Problem reading " + file_trimmed() + " file ");
  std::size_t k = 1;  // the title
  if (ireso != 0) {
    // Kinds 4 and 8 go to the table reader whatever the data type; for the others the data_tof and
    // data_2theta flags choose the keyword layout, so both must be set before this call.
    if (ireso == 4 || ireso == 8) {
      read_table(rec, k);
      if (!vp::lecture_ok) return;
    } else {
      bool ok = true;
      if (!plotting::data_tof && plotting::data_2theta)
        ok = read_angle_keywords(rec, k);
      else if (plotting::data_tof)
        ok = read_tof_keywords(rec, k);
      if (!ok) return;
      // Codes 1 to 9 are zeroed after a keyword file; a table leaves them alone.
      for (int i = 1; i <= 9; ++i) cw_code(i) = 0;
    }
  }
  vp::lecture_ok = true;
  if (ireso != 0) {
    irf_defined = true;
    if (answer == "yes") write_irf_info();
  }
}

void select_ireso_value() {
  // The entries match the first seven dialog items by position, so a new kind must be inserted at
  // the same place in both, and the loop bound below raised.
  static const int values[] = {-1, 1, 2, 3, 4, 5, 8};
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 7, "IRESO = -1");
  realwin::set_dialog_item(items, 7, "IRESO =  1");
  realwin::set_dialog_item(items, 7, "IRESO =  2");
  realwin::set_dialog_item(items, 7, "IRESO =  3");
  // The last argument is the item's initial state: IRESO 4 is preselected for angle data and 5 for
  // time-of-flight data.
  realwin::set_dialog_item(items, 7, "IRESO =  4", plotting::data_tof ? 0 : 1);
  realwin::set_dialog_item(items, 7, "IRESO =  5 (TOF data)", plotting::data_tof ? 1 : 0);
  realwin::set_dialog_item(items, 7, "IRESO =  8 (idem IRESO=4 with S_L, D_L)");
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  dialog_ok = false;
  if (realwin::dialog_box("Select IRESO value:", items) != 1) {
    // With 0, read_irf_file opens the file but reads no parameters from it.
    ireso = 0;
    return;
  }
  for (int i = 0; i < 7; ++i)
    if (items[i].value != 0) ireso = values[i];
  // The choice also sets the data type, on which read_irf_file bases its layout; this is why
  // select_irf_file calls the dialog before reading.
  plotting::data_tof = ireso == 5;
  plotting::data_2theta = ireso != 5;
  dialog_ok = true;
}

void select_irf_file(std::string_view mode) {
  dialog_ok = false;
  std::string file;
  if (!realwin::get_open_file_name(file, "Select an IRF file:", "", "IRF files|*.IRF|", true)) return;
  irf_file = file;
  select_ireso_value();
  if (!dialog_ok) return;
  read_irf_file("yes");
  // The calculation follows when the mode begins with "calc", the file was read, and the kind is
  // -1, 1, 4 or 8; kinds 2, 3 and 5 stop at the description.
  if (vp::lecture_ok && (ireso == 1 || ireso == -1 || ireso == 4 || ireso == 8) && starts(mode, "calc"))
    irf_calculation();
}

void write_irf_info() {
  // The old window is destroyed first, so a single description is open at a time; unlike the
  // linear-fit window, nothing accumulates in it.
  if (irf_window != 0 && realwin::window_exists(irf_window)) realwin::destroy_window(irf_window);
  irf_window = realwin::create_text_window(" Instrumental Resolution Function:  ", 0.2f, 0.05f, 0.6f, 0.35f);
  auto line = [](const std::string& s) { realwin::write_scroll_line(irf_window, brtl::trim_right(s)); };
  auto text = [](const std::string& s) { return std::string(brtl::trim(s)); };
  line(" => Instrumental Resolution read from file: " + file_trimmed());
  line(" ");
  // The wavelengths are printed from the parsed values, so a line with one number shows three
  // here: 1.54 appears as 1.54, 1.54 and ratio 1.
  if (irf.has_wave) line(fmt::format_line("(a,3f10.5)", {" WAVE ", wave_lambda1, wave_lambda2, wave_ratio}));
  if (irf.has_jobt) line(" JOBT " + text(irf.jobt));
  if (irf.has_thrg) line(" THRG " + text(irf.thrg));
  if (irf.has_cthm) line(" CTHM " + text(irf.cthm));
  if (irf.has_rkk) line(" RKK  " + text(irf.rkk));
  if (irf.has_geom) line(" GEOM " + text(irf.geom));
  if (irf.has_prof) line(" PROF " + text(irf.prof));
  if (irf.has_asym) line(fmt::format_line("(a,2(2x,f8.4))", {" ASYM ", irf.asym[0], irf.asym[1]}));
  if (irf.has_tofrg) line(" TOFRG " + text(irf.tofrg));
  if (irf.has_d2tof) line(" D2TOT " + text(irf.d2tof));
  if (irf.has_twoth) line(" TWOTH " + text(irf.twoth));
  line(" ");
  line(fmt::format_line("(a,i4)", {" => The resolution function is IRESOL:", ireso}));
  line("    Input resolution parameters:");
  // The order of tests follows read_irf_file: table kinds first, then angle data, then time of
  // flight, so the description matches the layout that was read.
  if (ireso == 4 || ireso == 8) {
    line(" ");
    line("    2-Theta    Gaussian-HW   Lorentzian-HW");
    line(" ");
    for (int i = 0; i < nb_points_ireso_4; ++i)
      line(fmt::format_line("(f12.4,2x,f12.6,3x,f12.6)", {X_IRESO_4[i], HG_IRESO_4[i], HL_IRESO_4[i]}));
    line(" ");
  } else if (!plotting::data_tof) {
    switch (ireso) {
      case -1:
        line("   H**2 = (UINS tan(q)+VINS)*tan(q)+WINS   ");
        line("   ETA  = XINS +YINS *q +ZINS *q*q");
        line("   (HG and HL are calculated for each reflection)");
        break;
      case 1:
        line("   HG**2 = UINS tan2(q) + VINS*tan(q) + WINS   ");
        line("   HL    = XINS*tan(q)  + YINS/cos(q) + ZINS");
        break;
      case 2:
        line("   HG**2 = (UINS tan(q)+VINS)*tan(q)+WINS   ");
        line("   HL    = (XINS*2q+YINS)*2q+ZINS");
        break;
      case 3:
        line("   HG**2 = (UINS*2q+VINS)*2q+WINS   ");
        line("   HL    = (XINS*2q+YINS)*2q+ZINS");
        break;
      default: break;
    }
    line(" ");
    line("   U-inst    V-inst     W-inst     X-inst     Y-inst     Z-inst");
    line(" ");
    line(fmt::format_line("(6f11.5)", {u_inst, v_inst, w_inst, x_inst, y_inst, z_inst}));
  } else if (ireso == 5) {
    line(" ");
    line("        Dtt1_i");
    // Read back through the accessor, so it shows the fit's current value when a fit is linked.
    line(fmt::format_line("(f14.5)", {tof_dtt1()}));
    line(" ");
    line("        Sig2          Sig1          Sig0");
    line(fmt::format_line("(3f14.5)", {irf.sigma[0], irf.sigma[1], irf.sigma[2]}));
    line(" ");
    line("      Gamma2        Gamma1        Gamma0");
    line(fmt::format_line("(3f14.5)", {irf.gamma[0], irf.gamma[1], irf.gamma[2]}));
    line(" ");
    line("      Alpha0         Beta0         Alpha1        Beta1");
    line(fmt::format_line("(4f14.5)", {irf.alfbe[0], irf.alfbe[1], irf.alfbe[2], irf.alfbe[3]}));
    line(" ");
  }
}

}  // namespace vireo::calculations
