#include "data_io/export_files.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_spline.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "kit_boxes.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "shell/resources.h"
#include "kit_files.h"
#include "preferences/replace_file.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

std::string choose_output_file(std::string_view title, std::string_view filter, std::string_view start,
                               std::string_view question_title, std::string_view ext) {
  std::string name(start);
  if (!kit::WSelectFile(filter, kit::SaveDialog, name, title)) return {};
  name = std::string(brtl::trim(name));
  if (name.empty()) return {};
  if (!ext.empty() && std::filesystem::path(name).filename().string().find('.') == std::string::npos) name += ext;
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) {
    kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1, "The file exist,\rDo you want overwrite it?", question_title);
    if (kit::WInfoDialog(kit::ExitButtonCommon) != 1) return {};
  }
  return name;
}

namespace {

// The first profile ticked for display (0: none).
int displayed_profile() {
  const ProfileStore& s = store();
  for (int i = 1; i <= s.num_profiles; ++i)
    if (plot().Profile_Shown[static_cast<std::size_t>(i - 1)]) return i;
  return 0;
}

int chosen_or_message() {
  const int i = displayed_profile();
  if (!i) BRTL_IO_Messages::Show_Error_Message("No profile is displayed: there is nothing to export!");
  return i;
}

}  // namespace

void Export_Free_Format() {
  const int i = chosen_or_message();
  if (!i) return;
  const std::string name = choose_output_file("Export Pattern File", "Free Pattern File Format (Instrm=0) (*.dat)|*.dat|",
                                              "", "Overwrite DAT file?", ".dat");
  if (name.empty()) return;
  const DIFFRACTION_PATTERN_TYPE& p = store().pattern(i);
  const int n = p.Npts;
  if (n < 2 || p.X.size() < static_cast<std::size_t>(n) || p.Y.size() < static_cast<std::size_t>(n) ||
      !(p.X_Max > p.X_Min)) {
    // Fewer than two points, or all at one x, give no step to write.
    BRTL_IO_Messages::Show_Error_Message("Number of Points to Save was Wrong!");
    return;
  }
  const float step = (p.X_Max - p.X_Min) / static_cast<float>(n - 1);
  std::vector<float> y2(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n));
  BRTL_Math_General::second_derivative(p.X, p.Y, n, y2);
  float top = -highest_real;
  for (int j = 0; j < n; ++j) {
    BRTL_Math_General::splint(p.X, p.Y, y2, n, p.X_Min + static_cast<float>(j) * step, out[static_cast<std::size_t>(j)]);
    top = std::max(top, out[static_cast<std::size_t>(j)]);
  }
  const long m = std::lround(top);
  const int decimals = m < 0 || m >= 10000 ? 1 : m >= 1000 ? 2 : m >= 100 ? 3 : 4;
  // The title is free text after the numbers of the first line.
  std::vector<std::string> lines = {brtl::fmt::format_line("(3(1x,f14.6))", {p.X_Min, step, p.X_Max}) + "  "};
  const brtl::units::TextPart title[] = {{1, lines[0].size()}};
  lines[0] += p.Title.tstr();
  // Ten values a line in f8.d where a value fits with a blank before it,
  // else whole after a blank in the width it needs: f8.1 alone ran counts
  // of 100000 and more together ("108579.0153815.0"), which the reader
  // refuses, and filled those of 1000000 and more with asterisks (nothing
  // written).
  for (int j = 0; j < n; j += 10) {
    std::string l;
    for (int k = j; k < std::min(j + 10, n); ++k) l += brtl::fmt::free_field(out[static_cast<std::size_t>(k)], 8, decimals);
    lines.push_back(std::move(l));
  }
  const bool earlier_fault = brtl::units::write_fault().has_value();
  if (!replace_text_file(name, lines, LineBytes::Windows1252, title)) {
    // An export that could not be written (a full disk, a folder that
    // cannot be written) is the run's fault, and the box gives the reason
    // (it went to standard error alone, when it went at all).
    if (!earlier_fault && !brtl::units::write_fault()) brtl::units::note_write_failure(name);
    std::string why = earlier_fault ? std::string() : brtl::units::write_fault_message();
    if (why.empty()) why = "The file " + name + " could not be written";
    BRTL_IO_Messages::Show_Error_Message("Unable to write Free Format Pattern File!\r" + why);
  }
}

void Export_XYS() {
  const int i = chosen_or_message();
  if (!i) return;
  const DIFFRACTION_PATTERN_TYPE& p = store().pattern(i);
  register_export_dialogs();
  kit::WDialogLoad(dialog_export_xys);
  kit::WDialogPutReal(1674, p.X_Min);
  kit::WDialogPutReal(1681, p.X_Max);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  float lo = p.X_Min, hi = p.X_Max, a = 0.0f, b = 0.0f;
  kit::WDialogGetReal(1674, lo);
  kit::WDialogGetReal(1681, hi);
  kit::WDialogGetReal(1685, a);
  kit::WDialogGetReal(1686, b);
  kit::WDialogUnload(dialog_export_xys);
  if (!ok) return;
  const std::string name =
      choose_output_file("Export Pattern File", "XY Pattern File Format (*.xys)|*.xys|", "", "Overwrite XY file?", ".xys");
  if (name.empty()) return;
  // The space the values are in now (after a conversion, not the
  // profile's space of origin), as the reader and the axis labels take it.
  std::string var(store().present_xspace.trimmed());
  if (var.empty() || var == "----") var = p.Scattering_Variable.trimmed();
  // d is written in the word a pattern file in d takes, so that the file
  // opens again here.
  if (var == "d-space") var = "d-spacing";
  std::vector<std::string> lines = {"XYDATA",
                                    "TITLE: " + p.Title.tstr(),
                                    "! File saved from Vireo-2006",
                                    "! File name: " + name,
                                    "! Scattering variable: " + var,
                                    "! " + var + "     Intensity"};
  // The title, the file's name and the variable's are free text.
  const brtl::units::TextPart texts[] = {{2, 7}, {4, 13}, {5, 23}, {6, 2, 2 + var.size()}};
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size(), p.Y.size()});
  for (std::size_t k = 0; k < n; ++k) {
    const float x = p.X[k];
    if (!(x >= lo && x <= hi)) continue;
    // A profile without variances (raw data) writes 0 as its sigma.
    const float sig = k < p.Sigma.size() && p.Sigma[k] > 0.0f ? std::sqrt(p.Sigma[k]) : 0.0f;
    lines.push_back(brtl::fmt::format_line("(f14.4,2x,2f16.4)", {x, p.Y[k] - (a * x + b), sig}));
  }
  if (!replace_text_file(name, lines, LineBytes::Windows1252, texts)) BRTL_IO_Messages::Show_Error_Message("Unable to write XY Pattern File!");
}

void Save_Background_File(bool& error, std::string& message) {
  error = true;
  const PKB_TYPE& bg = lists().Background_Points;
  if (bg.np <= 0) {
    message = "No background points has been selected";
    return;
  }
  const std::string name = choose_output_file("Save Background Points Data File",
                                              "Background points data file (*.bgr)|*.bgr|", "background.bgr",
                                              "Over Write this file?");
  if (name.empty()) {
    message = "Cancelled";
    return;
  }
  const ProfileStore& s = store();
  std::vector<std::string> lines = {
      "! Data file : " + s.info(1).file_dir.tstr() + config().Path_Sep + s.info(1).file_name.tstr(),
      "! Format    : " + s.pattern(1).Instrument.tstr(), "! Position      Background_value"};
  for (int k = 0; k < std::min(bg.np, MAX_POINT_LIST); ++k)
    lines.push_back(brtl::fmt::format_line("(2f15.5)", {bg.x[static_cast<std::size_t>(k)], bg.y[static_cast<std::size_t>(k)]}));
  const brtl::units::TextPart data_file[] = {{1, 14}};  // the data file's name: free text
  if (!replace_text_file(name, lines, LineBytes::Windows1252, data_file)) {
    message = "Unable to write background points data file!";
    return;
  }
  error = false;
  message = name;
}

void register_export_dialogs() {
  using K = kit::FieldKind;
  kit::DialogResource d{dialog_export_xys, "Export Data as *.xys", 0, 0, {}};
  d.fields = {field(1674, K::Real, "Xmin"),
              field(1681, K::Real, "Xmax"),
              field(1690, K::Group, "Subtract a linear background"),
              field(1691, K::Label, "Backg=  A  *  X  +  B"),
              field(1685, K::Real, "A"),
              field(1686, K::Real, "B"),
              field(1, K::PushButton, "OK"),
              field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(d);
  kit::WDialogLoad(dialog_export_xys);
  kit::WDialogPutReal(1685, 0.0f, "(f6.4)");
  kit::WDialogPutReal(1686, 0.0f, "(f6.4)");
  kit::WDialogUnload(dialog_export_xys);
}

}  // namespace vireo2006
