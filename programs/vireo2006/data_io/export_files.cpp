#include "data_io/export_files.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <optional>
#include <span>
#include <limits>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_range.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_spline.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"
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

namespace dp = BRTL_Diffraction_Patterns;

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

// Why the export into `name` failed, for its box, once the fault is
// recorded (the run's: it ends with status 1, the reason in its last
// line): the fault this write made, which names the file (and a number's
// line and item), with the system's reason of a failed write; else the
// refusal, which names both files, or the reason `why` after the file's
// name.
std::string export_failure(const std::string& name, bool earlier_fault, const std::string& why) {
  namespace u = brtl::units;
  if (!earlier_fault && !u::write_fault()) u::note_write_failure(name, why);
  if (!earlier_fault) {
    const std::optional<u::WriteFault> f = u::write_fault();
    std::string m = u::write_fault_message();
    if (f && f->why.empty() && !f->open && f->line == 0) {
      const std::string reason = f->err != 0 ? std::string(std::strerror(f->err)) : !f->reason.empty() ? f->reason : why;
      if (!reason.empty()) m += ": " + reason;
    }
    if (!m.empty()) return m;
  }
  if (why.find(name) != std::string::npos) return why;
  return "Error writing file " + name + (why.empty() ? std::string() : ": " + why);
}

}  // namespace

std::string write_export(const std::string& name, const std::vector<std::string>& lines, LineBytes bytes,
                         std::span<const brtl::units::TextPart> free, std::span<const int> names) {
  const bool earlier_fault = brtl::units::write_fault().has_value();
  std::string why;
  if (replace_text_file(name, lines, bytes, free, &why, names)) return {};
  return export_failure(name, earlier_fault, why);
}

std::string write_export_rows(const std::string& name, const std::vector<std::string>& head, LineBytes bytes,
                              std::span<const brtl::units::TextPart> free, std::span<const int> names,
                              std::size_t rows, const std::function<bool(std::size_t, std::string&)>& row) {
  namespace u = brtl::units;
  const bool earlier_fault = u::write_fault().has_value();
  std::vector<u::TextPart> parts;
  const std::string text = text_of_lines(head, bytes, free, names, parts);
  u::OutputFile out(name);
  if (!out) return export_failure(name, earlier_fault, {});
  try {
    out.write_marked(text, parts);
    std::string line;
    for (std::size_t k = 0; k < rows && out.good(); ++k) {
      line.clear();
      if (!row(k, line)) continue;
      line.push_back('\n');
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
  } catch (const std::bad_alloc&) {
    // No memory for a line: the file is not put in place (the old one, or
    // none, stays), and the export fails with the reason.
    out.discard();
    return export_failure(name, earlier_fault, std::strerror(ENOMEM));
  }
  if (out.close()) return {};
  return export_failure(name, earlier_fault, {});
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

// Both limits are included, and so is a point that rounding puts just past
// one: a few units of the last place of single precision at that angle, or
// a hundredth of the step, never half a step.  The last point of a file
// read back from its range line lies there (the range line's 155.949997
// reads 155.949982, the point 10 + 2919 * 0.05 is 155.949997; a file whose
// step was cut to six decimals puts its last point up to some thousandths
// of a step past its last angle).
bool within_limits(float x, float lo, float hi, float spacing) {
  const auto slack = [&](float limit) {
    const float at = std::max(std::fabs(x), std::fabs(limit));
    const float ulp = std::nextafter(at, std::numeric_limits<float>::infinity()) - at;
    const float step = std::fabs(spacing);
    return std::min(0.5f * step, std::max(16.0f * ulp, 0.01f * step));
  };
  return x >= lo - slack(lo) && x <= hi + slack(hi);
}

// The user said Yes to replacing `name` in the window, and it is the file
// profile i was read from, in the layout the export writes (`format`, the
// reader's keyword: "FreeFormat" for the Free Format export, "XYSIGMA" for
// the XY one): the pattern is in memory, and the save replaces the file
// through the commit as the user asked (it was refused as an output over
// the run's data).  A save into another layout (an XYS over a Free Format
// file) stays refused, and so does every output of a command file.
void confirmed_over_read_file(int i, const std::string& name, std::string_view format) {
  if (!brtl::units::at_windows() || store().info(i).file_format.trimmed() != format) return;
  const PRF_INFO_ADD_TYPE& e = store().info(i);
  const std::filesystem::path read =
      std::filesystem::path(e.file_dir.tstr() + config().Path_Sep + e.file_name.tstr());
  std::error_code ec;
  if (std::filesystem::exists(name, ec) && std::filesystem::equivalent(read, name, ec) && !ec)
    brtl::units::not_an_input(name);
}

// An intensity or a sigma of an XYS line: f16.4 where its 4 decimals hold
// the value to six significant digits, else with the decimals it needs (a
// G(r)'s sigma of 0.000043 was written 0.0000, which read back as no
// sigma, and its G of -0.000859 as -0.0009).
std::string kept_field(float v) { return brtl::fmt::free_field_kept(v, 16, 4); }

// Point k is a filler that regridding put past a typed end of the range
// (X_Min, X_Max), where no frame covers it: intensity 0, variance 1 and no
// contribution, in a profile whose points count the frames they come from
// (`counts_frames`).  It holds no measured count.
bool regridding_filler(const DIFFRACTION_PATTERN_TYPE& p, std::size_t k, bool counts_frames) {
  return counts_frames && k < p.Contributions.size() && p.Contributions[k] == 0 && p.Y[k] == 0.0f &&
         k < p.Sigma.size() && p.Sigma[k] == 1.0f && (p.X[k] > p.X_Max || p.X[k] < p.X_Min);
}

// The limits the XYS export proposes: the range the profile's file typed
// (X_Min, X_Max), widened to its first and last points where they lie
// outside it (a free-format file keeps as X_Max the last angle its range
// line typed, before its last point), so that every measured point is
// written; a filler of the regridding is no end of the profile.
struct ProposedLimits {
  float lo = 0.0f, hi = 0.0f;
  bool counts_frames = false;
};

ProposedLimits proposed_limits(const DIFFRACTION_PATTERN_TYPE& p, std::size_t n) {
  ProposedLimits l{p.X_Min, p.X_Max, false};
  for (std::size_t k = 0; k < std::min(n, p.Contributions.size()) && !l.counts_frames; ++k)
    l.counts_frames = p.Contributions[k] > 0;
  std::size_t first = 0, last = n;
  while (first < n && regridding_filler(p, first, l.counts_frames)) ++first;
  while (last > first && regridding_filler(p, last - 1, l.counts_frames)) --last;
  if (first < last) {
    const float a = p.X[first], b = p.X[last - 1];
    l.lo = std::min({l.lo, a, b});
    l.hi = std::max({l.hi, a, b});
  }
  return l;
}

// "3 to 157.95": the limits as the box says them.
std::string span_words(float a, float b) { return brtl::short_number(a) + " to " + brtl::short_number(b); }

}  // namespace

void Export_Free_Format() {
  const int i = chosen_or_message();
  if (!i) return;
  const std::string name = choose_output_file("Export Pattern File", "Free Pattern File Format (Instrm=0) (*.dat)|*.dat|",
                                              "", "Overwrite DAT file?", ".dat");
  if (name.empty()) return;
  confirmed_over_read_file(i, name, "FreeFormat");
  const DIFFRACTION_PATTERN_TYPE& p = store().pattern(i);
  const int n = p.Npts;
  if (n < 2 || p.X.size() < static_cast<std::size_t>(n) || p.Y.size() < static_cast<std::size_t>(n) ||
      !(p.X[static_cast<std::size_t>(n - 1)] > p.X[0])) {
    // Fewer than two points, or all at one x, give no step to write.
    BRTL_IO_Messages::Show_Error_Message("Number of Points to Save was Wrong!");
    return;
  }
  // The grid runs from the pattern's first point to its last: a Free
  // Format file keeps as X_Max the last angle its range line typed
  // (90.0 for points that end at 89.992 by 0.033), and a step taken from
  // that spread the points over a grid that was none of theirs, which
  // interpolated every count and called the points uneven.
  const float first = p.X[0];
  const float step = (p.X[static_cast<std::size_t>(n - 1)] - first) / static_cast<float>(n - 1);
  // The spline needs rising abscissae, and the file a step that its
  // readers place the points with: a step finer than single precision holds
  // at the pattern's angles has neither (it gave a spline of NaN).
  std::string why;
  for (int k = 1; k < n && why.empty(); ++k)
    if (!(p.X[static_cast<std::size_t>(k)] > p.X[static_cast<std::size_t>(k - 1)]))
      why = "points " + std::to_string(k) + " and " + std::to_string(k + 1) + " lie at one abscissa, " +
            brtl::fmt::format_line("(g0)", {p.X[static_cast<std::size_t>(k)]}) +
            ": a step below what single precision holds at that angle";
  const std::span<const float> measured(p.X.data(), static_cast<std::size_t>(n));
  const dp::Free_Range_Line range =
      why.empty() ? dp::Format_Free_Range_Line(first, step, n, measured) : dp::Free_Range_Line{};
  if (why.empty()) why = range.why;
  if (!why.empty()) {
    // A refusal the box tells, as the one of too few points: not a file
    // that failed to be written.
    BRTL_IO_Messages::Show_Error_Message("Unable to write Free Format Pattern File!\r" + name +
                                         " cannot be written in free format: " + why);
    return;
  }
  std::vector<float> y2(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n));
  BRTL_Math_General::second_derivative(p.X, p.Y, n, y2);
  float top = -highest_real;
  // A pattern whose points lie on the grid the range line declares (its
  // decimals chosen so that they do, the library's one test of that grid)
  // is written as it was measured: the spline, evaluated a rounding away
  // from its points, had turned counts of 564 into 564.01, and a step cut
  // to six decimals had moved the declared angles off the measured ones.
  // Any other pattern (not evenly spaced) is interpolated at the declared
  // angles, where the readers put the points, and the user is told.
  const auto grid_x = [&](int j) { return range.x(j); };
  const bool on_grid = dp::On_Declared_Grid(range, measured);
  for (int j = 0; j < n; ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    if (on_grid)
      out[k] = p.Y[k];
    else
      BRTL_Math_General::splint(p.X, p.Y, y2, n, grid_x(j), out[k]);
    top = std::max(top, out[k]);
  }
  const long m = std::lround(top);
  const int decimals = m < 0 || m >= 10000 ? 1 : m >= 1000 ? 2 : m >= 100 ? 3 : 4;
  // The title is free text after the numbers of the first line.  The step
  // keeps the decimals the grid needs (f14.6 cut 0.0033423 to 0.003342,
  // and the file read back refused or shifted), the last angle the one it
  // gives.
  std::vector<std::string> lines = {range.text + "  "};
  const brtl::units::TextPart title[] = {{1, lines[0].size()}};
  // (without the blanks the reader kept before it: a save over the file
  // opened gained two a save)
  lines[0] += dp::Title_After_Range(p.Title.tstr());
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
  // An export that could not be written (a full disk, a folder that
  // cannot be written, the input's own file) is the run's fault, and the
  // box gives the reason (it went to standard error alone, when it went at
  // all).
  if (const std::string why = write_export(name, lines, LineBytes::Windows1252, title); !why.empty())
    BRTL_IO_Messages::Show_Error_Message("Unable to write Free Format Pattern File!\r" + why);
  else if (!on_grid) {
    const auto at = [&](double v) { return std::string(brtl::trim(brtl::fmt::free_field(v, 1, range.decimals))); };
    BRTL_IO_Messages::Show_Info_Message(name + ": the pattern's points are not evenly spaced (on a grid its range "
                                               "line holds); its counts were interpolated at the angles the range "
                                               "line declares, from " + at(range.first) + " by " + at(range.step) +
                                        " to " + at(range.last));
  }
}

void Export_XYS() {
  const int i = chosen_or_message();
  if (!i) return;
  const DIFFRACTION_PATTERN_TYPE& p = store().pattern(i);
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size(), p.Y.size()});
  const ProposedLimits limits = proposed_limits(p, n);
  register_export_dialogs();
  kit::WDialogLoad(dialog_export_xys);
  kit::WDialogPutReal(1674, limits.lo);
  kit::WDialogPutReal(1681, limits.hi);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  float lo = limits.lo, hi = limits.hi, a = 0.0f, b = 0.0f;
  // A field typed that does not read (a decimal comma, a character pasted
  // into its number) is refused with its text: it left the limit or the
  // background as it was, and the export went on without a word.  A
  // field left blank keeps its value (no background: 0).
  std::string refused;
  const auto get = [&](int id, const char* caption, float& v) {
    kit::WInfoError();
    kit::WDialogGetReal(id, v);
    if (kit::WInfoError() != kit::ErrorBadNumber || !refused.empty()) return;
    std::string typed;
    kit::WDialogGetString(id, typed);
    if (brtl::trim(typed).empty()) return;
    refused = brtl::bounds::field_refusal(caption, typed);
    if (refused.empty()) refused = std::string(caption) + " '" + std::string(brtl::trim(typed)) + "' is not one number";
  };
  get(1674, "Xmin:", lo);
  get(1681, "Xmax:", hi);
  get(1685, "A:", a);
  get(1686, "B:", b);
  kit::WDialogUnload(dialog_export_xys);
  if (!ok) return;
  if (!refused.empty()) {
    BRTL_IO_Messages::Show_Error_Message("Unable to write XY Pattern File!\r" + refused);
    return;
  }
  const std::string name =
      choose_output_file("Export Pattern File", "XY Pattern File Format (*.xys)|*.xys|", "", "Overwrite XY file?", ".xys");
  if (name.empty()) return;
  confirmed_over_read_file(i, name, "XYSIGMA");
  // The space the values are in now (after a conversion, not the
  // profile's space of origin), as the reader and the axis labels take it.
  std::string var(store().present_xspace.trimmed());
  if (var.empty() || var == "----") var = p.Scattering_Variable.trimmed();
  // d is written in the word a pattern file in d takes, so that the file
  // opens again here.
  if (var == "d-space") var = "d-spacing";
  const std::vector<std::string> head = {"XYDATA",
                                         "TITLE: " + dp::Title_After_Keyword(p.Title.tstr()),
                                         "! File saved from Vireo-2006",
                                         "! File name: " + name,
                                         "! Scattering variable: " + var,
                                         "! " + var + "     Intensity"};
  // The title, the file's name and the variable's are free text.
  const brtl::units::TextPart texts[] = {{2, 7}, {4, 13}, {5, 23}, {6, 2, 2 + var.size()}};
  // At the limits proposed every point between them is written; a point
  // out of their range lies out of the range of the first and last points
  // (out of order) unless it is a filler of the regridding past a typed
  // end, and either is passed over, and said.  At limits the user typed,
  // the points between them.
  const bool proposed = lo == limits.lo && hi == limits.hi;
  std::size_t out_of_order = 0, fillers = 0;
  float filler_lo = 0.0f, filler_hi = 0.0f;
  const auto row = [&](std::size_t k, std::string& line) {
    const float x = p.X[k];
    if (proposed && regridding_filler(p, k, limits.counts_frames)) return false;
    const float spacing = n < 2 ? 0.0f : k + 1 < n ? p.X[k + 1] - x : x - p.X[k - 1];
    if (!within_limits(x, lo, hi, spacing)) return false;
    // A profile without variances (a raw data file, the calculator's
    // simulated PRF) writes the counting sigma of its intensity, the square
    // root (at least 1), which a reader of the file takes as the pattern's:
    // a sigma of 0 read back as 1 for every point.  A point of a profile
    // with variances keeps its own, 0 where it has none.
    const bool has_variances = k < p.Sigma.size();
    const float sig = has_variances ? (p.Sigma[k] > 0.0f ? std::sqrt(p.Sigma[k]) : 0.0f)
                                    : std::sqrt(std::max(std::fabs(p.Y[k]), 1.0f));
    // f14.4 and f16.4 where a value fits with a blank before it, else
    // whole after a blank: the fixed fields filled a count of 10^11 and
    // more (or an abscissa of 10^9) with asterisks, and the export of a
    // pattern the reader had taken was refused.
    const float y = p.Y[k] - (a * x + b);
    line += brtl::fmt::free_field(x, 14, 4);
    line += "  ";
    line += kept_field(y);
    line += kept_field(sig);
    return true;
  };
  if (proposed)
    for (std::size_t k = 0; k < n; ++k) {
      const float x = p.X[k];
      if (regridding_filler(p, k, limits.counts_frames)) {
        filler_lo = fillers == 0 ? x : std::min(filler_lo, x);
        filler_hi = fillers == 0 ? x : std::max(filler_hi, x);
        ++fillers;
      } else if (const float spacing = n < 2 ? 0.0f : k + 1 < n ? p.X[k + 1] - x : x - p.X[k - 1];
                 !within_limits(x, lo, hi, spacing)) {
        ++out_of_order;
      }
    }
  const int file_name_line[] = {4};
  // Written line by line: the text of 10^7 points is never held at once
  // (it took more memory than the profile, and the export failed).
  if (const std::string why = write_export_rows(name, head, LineBytes::Windows1252, texts, file_name_line, n, row);
      !why.empty()) {
    BRTL_IO_Messages::Show_Error_Message("Unable to write XY Pattern File!\r" + why);
    return;
  }
  const std::string of_the = " of the " + std::to_string(n) + " points of the profile ";
  std::string said;
  if (out_of_order > 0)
    said = std::to_string(out_of_order) + of_the + "lie out of the range of its first and last points, from " +
           span_words(lo, hi) + " (out of order), and are not written to " + name;
  if (fillers > 0) {
    if (!said.empty()) said += "\r";
    said += std::to_string(fillers) + of_the + "lie past the ends of the range its file typed, " +
            span_words(p.X_Min, p.X_Max) + " (at " +
            (fillers == 1 ? brtl::short_number(filler_lo) : span_words(filler_lo, filler_hi)) +
            "), where the regridding found no frame: fillers of intensity 0 and variance 1 that hold no measured "
            "count, not written to " + name;
  }
  // (a file without points out of order holds every measured count: a
  // notice; with them, an error)
  if (out_of_order > 0)
    BRTL_IO_Messages::Show_Error_Message(said);
  else if (fillers > 0)
    BRTL_IO_Messages::Show_Info_Message(said);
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
  const int file_name_line[] = {1};
  if (const std::string why = write_export(name, lines, LineBytes::Windows1252, data_file, file_name_line);
      !why.empty()) {
    message = "Unable to write background points data file!\r" + why;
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
