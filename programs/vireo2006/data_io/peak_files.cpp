#include "data_io/peak_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "data_io/export_files.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "shell/resources.h"
#include "preferences/replace_file.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

std::function<std::tm()>& peak_file_clock() {
  static std::function<std::tm()> clock = [] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
  };
  return clock;
}

std::string peak_file_date() {
  const std::tm t = peak_file_clock()();
  std::string s = brtl::fmt::format_line("(i2,a,i2,a,i4,a,3(i2,a))", {t.tm_mday, "/", t.tm_mon + 1, "/", t.tm_year + 1900,
                                                                      " at ", t.tm_hour, ":", t.tm_min, ":", t.tm_sec, " "});
  s.resize(30, ' ');
  return s;
}

namespace {

const char* const open_failure = "Unable to write peaks data file!";

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

std::string data_file_line() {
  const ProfileStore& s = store();
  return "! Data file : " + s.info(1).file_dir.tstr() + config().Path_Sep + s.info(1).file_name.tstr();
}

// The peak lines, position, intensity and background in `fmt`.
void add_peaks(std::vector<std::string>& lines, const char* fmt) {
  const PKB_TYPE& p = lists().peak_list;
  for (int k = 0; k < std::min(p.np, MAX_POINT_LIST); ++k) {
    const auto i = static_cast<std::size_t>(k);
    lines.push_back(brtl::fmt::format_line(fmt, {p.x[i], p.y[i], p.w[i]}));
  }
}

// The same for a program that reads them in free format: fields of w
// columns with d decimals, a value that fills its field (a strong peak's
// intensity) written whole after a blank.
void add_peak_fields(std::vector<std::string>& lines, int w, int d) {
  const PKB_TYPE& p = lists().peak_list;
  for (int k = 0; k < std::min(p.np, MAX_POINT_LIST); ++k) {
    const auto i = static_cast<std::size_t>(k);
    lines.push_back(brtl::fmt::free_fields({p.x[i], p.y[i], p.w[i]}, w, d));
  }
}

// The wavelength presets of the radiation choice: comment wavelengths,
// the Pelkin/Marlow field, the Garganey field (negative: as the dialog holds it).
struct Radiation {
  float first, second, ratio, field, garganey;
};

Radiation radiation() {
  const float l1 = store().pattern(1).Wavelengths[0];
  switch (lists().radiation_choice) {
    case 1: return {l1, l1, 1.0f, l1, l1};
    case 2: return {1.54060f, 1.54439f, 0.5f, 1.54060f, 1.54060f};
    case 3: return {0.70926f, 0.71354f, 0.5f, 0.70926f, 0.71354f};
    case 4: return {1.78892f, 1.79285f, 0.5f, 1.78892f, 1.79278f};
    default: return {0.0f, 0.0f, 0.0f, 1.54060f, -1.0f};
  }
}

// The "! WAVE:" line of the indexing programs' inputs, read in free format:
// 1x,f8.5 fields, a value that fills its field (100 A) written whole.
std::string wave_line(const Radiation& rad) {
  return "! WAVE: " + brtl::fmt::free_fields({rad.first, rad.second, rad.ratio}, 9, 5);
}

// Profile 1's file name with its last extension replaced by `ext`.
std::string stem_name(std::string_view ext) {
  std::string n = store().info(1).file_name.tstr();
  const auto dot = n.rfind('.');
  if (dot != std::string::npos) n.resize(dot);
  return n + std::string(ext);
}

// Shows a modal dialog; false after Cancel.
bool show_modal(int id) {
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  return kit::WInfoDialog(kit::ExitButton) == 1;
}

// Pelkin06 and Marlow90 index angles and spacings with the wavelength of
// the peaks: one that is none (the 0 of a pattern that holds no
// wavelength, an XY file) or beyond the suite's bound is asked for again,
// the words of the box that says so; empty for a wavelength they take.
std::string wavelength_refusal(std::string_view program, float w) {
  if (w > 0.0f && w <= brtl::bounds::max_wavelength) return {};
  const std::string why = w == 0.0f && store().pattern(1).Wavelengths[0] <= 0.0f
                              ? "the pattern holds no wavelength"
                              : "the wavelength " + brtl::short_number(w) + " A is none";
  return std::string(program) + " needs the wavelength of the peaks: " + why + ". Type it (above 0, at most " +
         brtl::short_number(brtl::bounds::max_wavelength) + " A) or Cancel.";
}

std::string get_text(int field, std::size_t max);

// Shows the dialog of an indexing program until OK gives a wavelength in
// `field` it takes or the user cancels; false after Cancel.  `text`: the
// field is one of text (Ostrum's, which holds dtt1 for a TOF pattern), its
// first number the wavelength (none: 0).
bool show_until_wavelength(int id, int field, std::string_view program, bool text = false) {
  for (;;) {
    if (!show_modal(id)) return false;
    float w = 0.0f;
    if (!text)
      kit::WDialogGetReal(field, w);
    else if (brtl::fmt::read_list(get_text(field, 80), {w}) != brtl::fmt::read_ok || !std::isfinite(w))
      w = 0.0f;
    const std::string why = wavelength_refusal(program, w);
    if (why.empty()) return true;
    BRTL_IO_Messages::Show_Error_Message(why);
    kit::WDialogSelect(id);
  }
}

// The comment wavelengths of a pattern that holds none: the one typed.
Radiation with_typed(Radiation rad, float typed) {
  if (!(rad.first > 0.0f)) {
    rad.first = rad.second = typed;
    rad.ratio = 1.0f;
  }
  return rad;
}

std::string get_text(int field, std::size_t max) {
  std::string s;
  kit::WDialogGetString(field, s);
  if (s.size() > max) s.resize(max);
  return trimmed(s);
}
float get_real(int field) {
  float v = 0.0f;
  kit::WDialogGetReal(field, v);
  return v;
}
int get_int(int field) {
  int v = 0;
  kit::WDialogGetInteger(field, v);
  return v;
}
int get_check(int field) {
  int v = 0;
  kit::WDialogGetCheckBox(field, v);
  return v;
}

struct Result {
  bool& error;
  std::string& message;
  std::string* out_name;
};

// Writes the lines to a file chosen by the user; the common ending of
// every writer.  The parts `free` (the title, the data file's name: lines
// counted from 1) are free text, not judged as numbers.
void write_chosen(Result r, std::string_view title, std::string_view filter, std::string_view start,
                  const std::vector<std::string>& lines, const char* failure, bool sets_out,
                  std::span<const brtl::units::TextPart> free, std::span<const int> names = {}) {
  const std::string name = choose_output_file(title, filter, start, "Over Write this file?");
  if (name.empty()) {
    r.message = "Cancelled";
    return;
  }
  if (const std::string why = write_export(name, lines, LineBytes::Windows1252, free, names); !why.empty()) {
    r.message = std::string(failure) + "\r" + why;
    return;
  }
  r.error = false;
  r.message = name;
  if (sets_out && r.out_name) *r.out_name = name;
}

void free_format(Result r) {
  std::vector<std::string> lines = {data_file_line(), "! Format    : " + store().pattern(1).Instrument.tstr(),
                                    "! peak_position   peak_intensity    peak_background"};
  add_peak_fields(lines, 15, 5);  // 3f15.5
  // The data file's name (after "! Data file : ").
  const brtl::units::TextPart texts[] = {{1, 14}};
  const int data_file_name[] = {1};
  write_chosen(r, "Save Peaks Data File", "Peaks data file (*.*)|*.*|", "peak.aps", lines, open_failure, false, texts,
               data_file_name);
}

void ostrum(Result r) {
  const ProfileStore& s = store();
  const DIFFRACTION_PATTERN_TYPE& p1 = s.pattern(1);
  register_peak_dialogs();
  kit::WDialogLoad(dialog_ostrum);
  kit::WDialogPutRadioButton(1571);
  kit::WDialogPutString(1566, " P");
  kit::WDialogPutString(1567, "   5.5000  5.5000  6.0000   90.0   90.0   90.0");
  kit::WDialogPutString(1569, "   0.0  0.5    0.0  0.5    0.0  0.5 ");
  kit::WDialogPutString(1570, "      100         100         100 ");
  std::string title = s.info(1).header_line.blank() ? p1.Title.tstr() : s.info(1).header_line.tstr();
  if (title.size() > 200) title.resize(200);
  if (auto k = title.find("SPGR:"); k != std::string::npos) kit::WDialogPutString(1566, title.substr(k + 5));
  if (auto k = title.find("CELL:"); k != std::string::npos) {
    // Values the text does not give keep the default cell's, and so does
    // the whole cell when the text's is none (an edge of 0 or 1e30, nan).
    // The field goes to the CELL line of the file as it stands: its six
    // numbers are free fields of 3f10.5,3f10.4, so that an edge of 1000 A
    // or more (which fills f10.5) stays apart from the one before it.
    const std::array<float, 6> fallback = {5.5f, 5.5f, 6.0f, 90.0f, 90.0f, 90.0f};
    std::array<float, 6> cell = fallback;
    brtl::fmt::read_list(title.substr(k + 5), {std::span<float>(cell)});
    if (!brtl::bounds::cell_fault(std::array<float, 3>{cell[0], cell[1], cell[2]},
                                  std::array<float, 3>{cell[3], cell[4], cell[5]})
             .empty())
      cell = fallback;
    kit::WDialogPutString(1567, brtl::fmt::free_fields({cell[0], cell[1], cell[2]}, 10, 5) +
                                    brtl::fmt::free_fields({cell[3], cell[4], cell[5]}, 10, 4));
    title.resize(k);
  }
  kit::WDialogPutString(1565, trimmed(title));
  const std::string var(p1.Scattering_Variable.trimmed());
  if (var == "2theta") kit::WDialogPutString(1568, "  0.300 ");
  if (var == "TOF") kit::WDialogPutString(1568, " 2000.00 ");
  kit::WDialogPutString(1575, brtl::fmt::format_line("(f14.5)", {p1.Wavelengths[0]}));
  // A constant-wavelength pattern's peaks are for a wavelength Ostrum takes:
  // one that is none (the 0 of a pattern that holds no wavelength) is asked
  // for again, as Pelkin06's and Marlow90's are (the file held CWTOL
  // 0.00000, which Ostrum refused).
  if (var == "2theta" ? !show_until_wavelength(dialog_ostrum, 1575, "Ostrum", true) : !show_modal(dialog_ostrum)) {
    kit::WDialogUnload(dialog_ostrum);
    r.message = "Cancelled";
    return;
  }
  std::array<std::string, 7> t;
  const int ids[7] = {1565, 1566, 1567, 1568, 1569, 1570, 1575};
  for (int k = 0; k < 7; ++k) t[static_cast<std::size_t>(k)] = get_text(ids[k], 80);
  int output = 1;
  kit::WDialogGetRadioButton(1571, output);
  const int k_comm = get_check(1574);
  kit::WDialogUnload(dialog_ostrum);

  std::vector<std::string> lines = {"! Input file for OSTRUM",
                                    trimmed("! created by Vireo-2006:" + peak_file_date()),
                                    data_file_line(),
                                    trimmed("TITLE " + t[0]),
                                    trimmed("SPGR    " + t[1]),
                                    trimmed("CELL    " + t[2]),
                                    output == 2 ? "LONG-OUTPUT" : output == 3 ? "NO-OUTPUT" : "SHORT-OUTPUT"};
  if (k_comm) lines.push_back("K_COMMENSURATE");
  if (var == "2theta") lines.push_back(trimmed("CWTOL " + t[6] + "  " + t[3]));
  if (var == "TOF") lines.push_back(trimmed("TOFTOL " + t[6] + "  " + t[3]));
  lines.push_back(trimmed("K_RANGE " + t[4]));
  lines.push_back(trimmed("K_DIV   " + t[5]));
  lines.push_back("! peak_position  peak_intensity  peak_background");
  const std::string x(s.present_xspace.trimmed());
  const char* key = x == "2theta" || x == "----" ? "2THETA_LIST  "
                    : x == "TOF"                 ? "TOF_LIST  "
                    : x == "d-space" || x == "d-spacing" ? "D_LIST  "
                    : x == "q-space"             ? "Q_LIST  "
                    : x == "s-space"             ? "D*_LIST  "
                                                 : nullptr;
  if (key) lines.push_back(key + brtl::fmt::format_line("(i5)", {lists().peak_list.np}));
  add_peak_fields(lines, 15, 5);  // 3f15.5
  // The data file's name and the title.
  const brtl::units::TextPart texts[] = {{3, 14}, {4, 6}};
  const int data_file_name[] = {3};
  write_chosen(r, "Save Satellites Data File", "ostrum data file (*.sat)|*.sat|", "ostrum.sat", lines,
               "Unable to write Satellites data file!", true, texts, data_file_name);
}

void pelkin(Result r) {
  const ProfileStore& s = store();
  const Radiation rad = radiation();
  register_peak_dialogs();
  kit::WDialogLoad(dialog_pelkin);
  kit::WDialogPutString(1386, s.pattern(1).Title.trimmed());
  kit::WDialogPutInteger(1384, lists().peak_list.np);
  for (int id = 1360; id <= 1365; ++id) kit::WDialogPutCheckBox(id, id <= 1363 ? 1 : 0);
  const std::pair<int, float> reals[] = {{1366, 25.0f}, {1367, 25.0f}, {1368, 25.0f}, {1369, 90.0f}, {1370, 125.0f},
                                         {1371, 0.0f},  {1372, 2500.0f}, {1373, rad.field}, {1374, 0.0f},
                                         {1375, 0.0f},  {1376, 0.0f},  {1377, 0.03f}, {1378, 10.0f}};
  for (const auto& [id, v] : reals) kit::WDialogPutReal(id, v);
  kit::WDialogPutInteger(1379, 0);
  kit::WDialogPutCheckBox(1380, 0);
  kit::WDialogPutCheckBox(1381, 1);
  kit::WDialogPutCheckBox(1593, 0);
  if (s.pattern(1).Scattering_Variable == "2theta") kit::WDialogPutRadioButton(1021);
  kit::WDialogFieldState(1020, kit::FieldDisabled);
  kit::WDialogFieldState(1022, kit::FieldDisabled);
  if (!show_until_wavelength(dialog_pelkin, 1373, "Pelkin06")) {
    kit::WDialogUnload(dialog_pelkin);
    r.message = "Cancelled";
    return;
  }
  const std::string title = get_text(1386, 30);
  const int used = get_int(1384);
  // Button order of the file: Theta Bragg, 2-theta, d-spacing, Q.
  int itype = 0;
  kit::WDialogGetRadioButton(1020, itype);
  int js[6];
  for (int k = 0; k < 6; ++k) js[k] = get_check(1360 + k);
  float v[13];
  for (int k = 0; k < 13; ++k) v[k] = get_real(1366 + k);
  const int impurities = get_int(1379);
  const int zsearch = get_check(1380), zrefine = get_check(1381), option = get_check(1593);
  kit::WDialogUnload(dialog_pelkin);
  const float amax = v[0], bmax = v[1], cmax = v[2], bemin = v[3], bemax = v[4], volmin = v[5], volmax = v[6];
  std::vector<std::string> lines = {
      "# Input file for WPELKIN06",
      trimmed("# created by Vireo-2006:" + peak_file_date()),
      "! DATA FILE: " + s.info(1).file_name.tstr(),
      "! INSTRM: " + s.pattern(1).Instrument.tstr(),
      wave_line(with_typed(rad, v[7])),
      " " + title,
      brtl::fmt::format_line("(8(1x,i3),22x,a)", {std::min(lists().peak_list.np, used), itype, js[0], js[1], js[2],
                                                  js[3], js[4], js[5], "! N,ITYPE,JC,JT,JH,JO,JM,JTR"}),
      // Read in free format: a value that fills its field (an edge of
      // 1000 A, a volume of 10^6 A^3, a wavelength of 100 A, a molar weight
      // of 10^4) is written whole after a blank.
      brtl::fmt::free_fields({amax, bmax, cmax}, 6, 1) + brtl::fmt::free_fields({volmin, volmax}, 9, 1) +
          brtl::fmt::free_fields({bemin, bemax}, 6, 1) + std::string(6, ' ') + "! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX",
      brtl::fmt::free_field(v[7], 9, 5) + brtl::fmt::free_fields({v[8], v[9], v[10]}, 9, 3) + std::string(18, ' ') +
          "! WAVE,POIMOL,DENS,DELDEN",
      brtl::fmt::format_line("(2(1x,f8.3),5i4,16x,a)",
                             {v[11], v[12], impurities, zsearch, zrefine, option, 2,
                              "! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, PELKIN06_OPTION, ISUP"})};
  add_peaks(lines, "(f14.5,2f16.3)");
  // The data file's name and the title.
  const brtl::units::TextPart texts[] = {{3, 13}, {6, 1}};
  write_chosen(r, "Pelkin06 Data File", "Pelkin06 data file (*.pelkin)|*.pelkin;*.pelkin04;*.pelkin06|",
               stem_name(".pelkin"), lines, open_failure, true, texts);
}

void garganey(Result r) {
  const ProfileStore& s = store();
  const Radiation rad = radiation();
  register_peak_dialogs();
  kit::WDialogLoad(dialog_garganey);
  kit::WDialogPutString(1594, s.pattern(1).Title.trimmed());
  if (rad.garganey >= 0.0f) kit::WDialogPutReal(1598, rad.garganey, "(f10.5)");
  kit::WDialogPutReal(1602, 0.0f, "(f8.4)");
  if (!show_modal(dialog_garganey)) {
    kit::WDialogUnload(dialog_garganey);
    r.message = "Cancelled";
    return;
  }
  std::string title = get_text(1594, 30);
  if (title.empty()) title = "Garganey input parameters";
  const float w = get_real(1598), z = get_real(1602);
  kit::WDialogUnload(dialog_garganey);
  std::vector<std::string> lines = {title};
  if (w < 0.001f)
    lines.push_back("9");
  else
    lines.push_back(brtl::fmt::format_line("(i1,2a1,i1,3i2,2f5.2,f10.5,i2,2i1,8i2)",
                                           {0, "0", " ", 4, 0, 0, 0, 3.0f, 4.5f, w, 0, 0, 0, 3, 6, 6, 6, 0}));
  lines.push_back(brtl::fmt::format_line("(4f10.5)", {z, 4.0f, 14.0f, 0.0f}));
  const PKB_TYPE& p = lists().peak_list;
  for (int k = 0; k < std::min(p.np, MAX_POINT_LIST); ++k)
    lines.push_back(brtl::fmt::format_line("(f10.5)", {p.x[static_cast<std::size_t>(k)]}));
  lines.push_back("0.0 ");
  lines.push_back("END");
  const brtl::units::TextPart texts[] = {{1, 0}};  // the title
  write_chosen(r, "Garganey15 Data File", "Garganey 15 data file (*.garganey)|*.garganey|", stem_name(".garganey"),
               lines, open_failure, true, texts);
}

void marlow(Result r) {
  const ProfileStore& s = store();
  const Radiation rad = radiation();
  register_peak_dialogs();
  kit::WDialogLoad(dialog_marlow);
  kit::WDialogPutString(1603, s.pattern(1).Title.trimmed());
  kit::WDialogPutRadioButton(1605);
  const std::pair<int, float> reals[] = {{1607, 20.0f}, {1608, 1500.0f}, {1609, 125.0f},
                                         {1611, rad.field}, {1610, 0.0f}, {1613, 10.0f}};
  for (const auto& [id, v] : reals) kit::WDialogPutReal(id, v);
  if (!show_until_wavelength(dialog_marlow, 1611, "Marlow90")) {
    kit::WDialogUnload(dialog_marlow);
    r.message = "Cancelled";
    return;
  }
  std::string title = get_text(1603, 30);
  if (title.empty()) title = "Marlow input parameters";
  int button = 2;
  kit::WDialogGetRadioButton(1604, button);
  const int choice = button + 1;
  float cem = get_real(1607);
  if (cem <= 0.001f) cem = 20.0f;
  const float vol = get_real(1608), mono = get_real(1609), wave = get_real(1611), merit = get_real(1613);
  kit::WDialogUnload(dialog_marlow);
  std::vector<std::string> lines = {
      "! DATA FILE: " + s.info(1).file_name.tstr(), "! INSTRM: " + s.pattern(1).Instrument.tstr(),
      wave_line(with_typed(rad, wave)), title};
  add_peak_fields(lines, 14, 5);  // 3(2x,f12.5); an intensity of 10^6 filled f12.5
  lines.push_back(" ");
  lines.push_back(brtl::fmt::format_line("(2x,a,i1,a)", {"CHOICE=", choice, ","}));
  // A card's value follows its "=": one that does not fit its field (a
  // wavelength of 100 A, a volume of 10^6 A^3) is written whole after a blank.
  lines.push_back("  WAVE=" + brtl::fmt::whole_field(wave, 8, 5) + ",");
  if (mono > 0.0f) lines.push_back(brtl::fmt::format_line("(2x,a,f6.2,a)", {"MONO=", mono, ","}));
  lines.push_back("  VOL=" + brtl::fmt::whole_field(vol, 7, 0) + ",");
  lines.push_back(brtl::fmt::format_line("(2x,a,f5.0,a)", {"CEM=", cem, ","}));
  if (merit > 0.001f) lines.push_back(brtl::fmt::format_line("(2x,a,f5.0,a)", {"MERIT=", merit, ","}));
  lines.push_back("  END*");
  // The data file's name and the title.
  const brtl::units::TextPart texts[] = {{1, 13}, {4, 0}};
  write_chosen(r, "Marlow90 Data File", "Marlow90 data file (*.inp)|*.inp|", stem_name(".inp"), lines, open_failure,
               true, texts);
}

}  // namespace

void Save_Peaks_File(std::string_view format_name, bool& error, std::string& message, std::string* out_name) {
  error = true;
  if (out_name) out_name->clear();
  if (lists().peak_list.np <= 0) {
    message = "No peaks has been selected";
    return;
  }
  const std::string f = trimmed(format_name);
  const Result r{error, message, out_name};
  if (f == "FreeFormat")
    free_format(r);
  else if (f == "ostrumFormat")
    ostrum(r);
  else if (f == "PelkinFormat")
    pelkin(r);
  else if (f == "GarganeyFormat")
    garganey(r);
  else if (f == "MarlowFormat")
    marlow(r);
  else
    message = "File format unknow!";
}

void register_peak_dialogs() {
  using K = kit::FieldKind;
  const kit::Field ok = field(1, K::PushButton, "OK"), cancel = field(2, K::PushButton, "Cancel");

  kit::DialogResource o{dialog_ostrum, "Input parameters for OSTRUM", 0, 0, {}};
  o.fields = {field(1565, K::String, "Title"), field(1566, K::String, "Lattice Type"), field(1567, K::String, "Cell Parameters"),
              field(1568, K::String, "Tolerance (TOF/2theta)"), field(1569, K::String, "K range (kxmin,kxmax, ...)"),
              field(1570, K::String, "Number of Points (Na* Nb* Nc*)"), field(1575, K::String, "Wavelength (CW) / Dtt1(TOF)"),
              field(1571, K::Radio, "Short Output"), field(1572, K::Radio, "Long Output", 1571),
              field(1573, K::Radio, "No output of intermediate calculations", 1571),
              field(1574, K::CheckBox, "Search only special k-vectors"), ok, cancel};
  kit::WDialogRegister(o);

  kit::DialogResource p{dialog_pelkin, "Input parameters for PELKIN", 0, 0, {}};
  p.fields = {field(1386, K::String, "Title"), field(1384, K::Integer, "# of lines used"),
              field(1020, K::Radio, "Theta Bragg"), field(1021, K::Radio, "2-theta angle", 1020),
              field(1023, K::Radio, "d-spacing", 1020), field(1022, K::Radio, "Q specified", 1020),
              field(1360, K::CheckBox, "Cubic"), field(1361, K::CheckBox, "Tetragonal"), field(1362, K::CheckBox, "Hexagonal"),
              field(1363, K::CheckBox, "Orthorhombic"), field(1364, K::CheckBox, "Monoclinic"),
              field(1365, K::CheckBox, "Triclinic")};
  const char* reals[13] = {"Amax", "Bmax", "Cmax", "BEmin", "BEmax", "VOLmin", "VOLmax", "Wavelength", "Mol. weight",
                           "Density", "Density error", "EPS", "FOM"};
  for (int k = 0; k < 13; ++k) p.fields.push_back(field(1366 + k, K::Real, reals[k]));
  for (auto x : {field(1379, K::Integer, "# Max. impurity lines"), field(1380, K::CheckBox, "A priori search of zero shift"),
                 field(1381, K::CheckBox, "Zero shift refinement"), field(1593, K::CheckBox, "Pelkin06 option"), ok, cancel})
    p.fields.push_back(x);
  kit::WDialogRegister(p);

  kit::DialogResource g{dialog_garganey, "Input parameters for Garganey", 0, 0, {}};
  g.fields = {field(1594, K::String, "Title"), field(1598, K::Real, "Wavelength (A):"), field(1602, K::Real, "zero shift:"), ok,
              cancel};
  kit::WDialogRegister(g);

  kit::DialogResource m{dialog_marlow, "Input paramaters for MARLOW", 0, 0, {}};
  m.fields = {field(1603, K::String, "Title"),
              field(1604, K::Radio, "Theta Bragg (\u00ba)"),
              field(1605, K::Radio, "2Theta angle (\u00ba)", 1604),
              field(1606, K::Radio, "d- spacing (A)", 1604),
              field(1607, K::Real, "Cell edge max (A):"),
              field(1608, K::Real, "Vol_max (A**3):"),
              field(1609, K::Real, "Beta_max (\u00ba):"),
              field(1611, K::Real, "Wavelength (A):"),
              field(1610, K::Real, "Zero shift:"),
              field(1613, K::Real, "F.O.M.:"),
              ok,
              cancel};
  kit::WDialogRegister(m);
  // The Garganey wavelength as the dialog holds it.
  kit::WDialogLoad(dialog_garganey);
  kit::WDialogPutReal(1598, 0.0f, "(f6.4)");
  kit::WDialogUnload(dialog_garganey);
}

}  // namespace vireo2006
