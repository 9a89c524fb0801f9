#include "data_io/raw_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "data_io/input_lines.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

bool& efficiency_correction() {
  static bool on = false;
  return on;
}

namespace {

constexpr std::size_t record_length = 575;
constexpr int header_lines = 12;

// The message of a header line that cannot be read (lines 3 and 11 are
// not reported: the next line that is reports the end of the file).
const char* header_message(int line) {
  switch (line) {
    case 1: return "ERROR: Reading line #1";
    case 2: return "ERROR: Reading line #2: wavelength";
    case 3: case 4: return "ERROR: Reading line #4:";
    case 5: return "ERROR: Reading line #5: detectors shift";
    case 6: return "ERROR: Reading line #6: alpha1 divergency";
    case 7: return "ERROR: Reading line #7: monitor value";
    case 8: return "ERROR: Reading line #8: omega";
    case 9: return "ERROR: Reading line #9: sample temperature";
    case 10: return "ERROR: Reading line #10: sample owner";
    default: return "ERROR: Reading line #12: descriptors";
  }
}

bool blank_line(std::string_view s) { return brtl::trim(s).empty(); }

}  // namespace

void Read_KTB_Raw_File(std::string_view name_in, int ndet, int& count, bool& error, std::string& message,
                       std::string* skipped) {
  error = true;
  if (skipped) skipped->clear();
  const std::string name(brtl::trim_right(name_in));
  std::vector<std::string> lines;
  if (!read_input_lines(name, record_length, lines, message)) return;
  if (lines.size() < static_cast<std::size_t>(header_lines)) {
    message = header_message(static_cast<int>(lines.size()) + 1);
    return;
  }
  if (count + ndet > MAX_PROFILES) {
    message = full_store_message;
    return;
  }

  const char sep = config().Path_Sep;
  std::string folder, file = name;
  if (auto k = name.rfind(sep); k != std::string::npos && k > 0) {
    folder = name.substr(0, k);
    file = name.substr(k + 1);
  }

  float lambda = 0.0f;  // none given: the gate asks when a conversion needs it
  if (lines[1].find("lambda :") != std::string::npos) {
    // The first number after the colon ("1.2251 A"); a number with a word
    // glued to it, or one that is no wavelength (nan, 1e30), refuses the
    // file (it was kept as 0, or as the value, without a word).
    const std::string text = lines[1].substr(lines[1].find(':') + 1);
    const std::string glued = brtl::bounds::glued_word(text, 1);
    brtl::fmt::read_list(text, {lambda});
    const std::string fault =
        !glued.empty() ? "'" + glued + "' is not a number" : brtl::bounds::wavelength_fault(lambda);
    if (!fault.empty()) {
      message = std::string(header_message(2)) + "\r" + brtl::bounds::at_line(name, 2) + ": " + fault;
      return;
    }
  }
  const auto nd = static_cast<std::size_t>(ndet);
  std::vector<float> eff(nd, 1.0f), shift(nd, 0.0f), c(nd, 0.0f);
  if (brtl::fmt::read_list(lines[3], {std::span<float>(eff)}) != brtl::fmt::read_ok) std::fill(eff.begin(), eff.end(), 1.0f);
  // Shifts the line does not give stay 0.
  if (const int st = brtl::fmt::read_list(lines[4], {std::span<float>(shift)});
      st != brtl::fmt::read_ok && st != brtl::fmt::read_eof)
    std::fill(shift.begin(), shift.end(), 0.0f);
  // An efficiency or a shift of inf or nan made every point of its
  // detector 0 or NaN without a word (the efficiencies count only when
  // the counts are corrected).
  for (int l : {4, 5}) {
    if (l == 4 && !efficiency_correction()) continue;
    const std::vector<float>& v = l == 4 ? eff : shift;
    const auto bad = std::find_if(v.begin(), v.end(), [](float x) { return !std::isfinite(x); });
    if (bad == v.end()) continue;
    message = std::string(header_message(l)) + "\r" + brtl::bounds::at_line(name, l) + ": value " +
              std::to_string(bad - v.begin() + 1) + " is not a finite number";
    return;
  }
  for (float& e : eff)
    if (!(e > 0.0f) || !efficiency_correction()) e = 1.0f;

  // Every data line that decodes into angle, ndet counts and one more
  // number is a point; the others are skipped.
  std::vector<float> angle;
  std::vector<std::vector<float>> counts(nd);
  int first_bad = 0;
  for (std::size_t k = header_lines; k < lines.size(); ++k) {
    if (blank_line(lines[k])) continue;
    float a = 0.0f, extra = 0.0f;
    // Every value must be on the line: a "/" would end the read early and
    // leave the counts of the line before.
    int got = 0;
    if (brtl::fmt::read_list(lines[k], {a, std::span<float>(c), extra}, &got) != brtl::fmt::read_ok ||
        got != ndet + 2) {
      if (!first_bad) first_bad = static_cast<int>(k) + 1;
      continue;
    }
    angle.push_back(a);
    for (std::size_t d = 0; d < nd; ++d) counts[d].push_back(c[d]);
  }

  ProfileStore& s = store();
  const int npts = static_cast<int>(angle.size());
  const float big = std::numeric_limits<float>::max();
  for (int d = 1; d <= ndet; ++d) {
    DIFFRACTION_PATTERN_TYPE& p = s.pattern(count + d);
    PRF_INFO_ADD_TYPE& e = s.info(count + d);
    Clear_Profile_Record(p);
    Clear_Profile_Extra(e);
    const auto k = static_cast<std::size_t>(d - 1);
    p.Title = "Detector No. " + brtl::fmt::edit_i(d, 6) + " of " + file;
    p.Scattering_Variable = "2theta";
    p.Wavelengths[0] = p.Wavelengths[1] = lambda;
    p.Npts = npts;
    p.X.resize(static_cast<std::size_t>(npts));
    p.Y.resize(static_cast<std::size_t>(npts));
    p.X_Min = p.Y_Min = big;
    p.X_Max = p.Y_Max = -big;
    for (std::size_t j = 0; j < angle.size(); ++j) {
      p.X[j] = angle[j] - shift[k];
      p.Y[j] = counts[k][j] / eff[k];
      p.X_Min = std::min(p.X_Min, p.X[j]), p.X_Max = std::max(p.X_Max, p.X[j]);
      p.Y_Min = std::min(p.Y_Min, p.Y[j]), p.Y_Max = std::max(p.Y_Max, p.Y[j]);
    }
    p.File_Name = file;
    e.file_name = file;
    e.file_dir = folder;
    e.file_kind = "RAW";
  }
  if (first_bad && skipped)
    *skipped = file + ": the data lines that cannot be read were skipped; the first is line " + std::to_string(first_bad);
  count += ndet;
  error = false;
}

void Open_Raw_Data_File(std::string_view name_in) {
  std::string name(name_in.substr(0, std::min<std::size_t>(name_in.size(), 250)));
  const std::size_t last = brtl::len_trim(name);
  if (auto nul = name.find('\0'); nul != std::string::npos && last >= 2 && nul == last - 2) name.resize(last - 2);
  if (name.find('\0') != std::string::npos) {
    BRTL_IO_Messages::Show_Error_Message("Trying to select more than one file!");
    return;
  }
  register_raw_dialogs();
  kit::WDialogLoad(dialog_efficiency);
  kit::WDialogPutRadioButton(efficiency_correction() ? 1525 : 1526);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  int choice = 0;
  kit::WDialogGetRadioButton(1525, choice);
  kit::WDialogUnload(dialog_efficiency);
  efficiency_correction() = choice == 1;

  const int ndet = name.find(".skua") != std::string::npos     ? 70
                   : name.find(".tawnyo") != std::string::npos ? 20
                                                               : 50;
  ProfileStore& s = store();
  const int before = s.num_profiles;
  bool error = false;
  std::string message, skipped;
  int count = s.num_profiles;
  Read_KTB_Raw_File(name, ndet, count, error, message, &skipped);
  if (error) {
    BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
    s.num_profiles = before;
    return;
  }
  for (int i = before + 1; i <= count; ++i) {
    s.num_profiles = i;
    bool refused = false;
    std::string why;
    Add_Profile_Checked(s.pattern(i), s.info(i), refused, why);
    if (refused) {
      BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(why));
      for (int k = before + 1; k <= count; ++k) {  // nothing of the file stays
        Clear_Profile_Record(s.pattern(k));
        Clear_Profile_Extra(s.info(k));
      }
      s.num_profiles = before;
      return;
    }
  }
  s.num_profiles = count;
  if (!skipped.empty()) BRTL_IO_Messages::Show_Error_Message(skipped);
}

void register_raw_dialogs() {
  kit::DialogResource d{dialog_efficiency, "Raw Data (Efficiency Correction)", 0, 0, {}};
  kit::Field a, b, ok;
  a.id = 1525, a.kind = kit::FieldKind::Radio, a.text = "Correct for Efficiency";
  b.id = 1526, b.kind = kit::FieldKind::Radio, b.text = "DO NOT correct for Efficiency", b.group = 1525;
  ok.id = 1, ok.kind = kit::FieldKind::PushButton, ok.text = "OK";
  d.fields = {a, b, ok};
  kit::WDialogRegister(d);
}

}  // namespace vireo2006
