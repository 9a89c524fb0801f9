// The PRF files that are no powder profiles: single-crystal results (three
// plot types, optionally sorted) and G(r) results with the distances of
// their pairs file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>

#include "brtl_bounds.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// Points count from 1 here while H_ref counts from 0, so point i belongs to H_ref[i - 1]. The
// reference returned lets callers write straight into the store.
float& Xat(int p, int i) { return vp::X[at(p, i)]; }
float& Yat(int p, int i) { return vp::Y[at(p, i)]; }

// The value after the first ":" of a line, one number ("10,593" is two,
// not 10), as an integer.
bool count_after_colon(const std::string& line, int& n) {
  const auto c = line.find(':');
  if (c == std::string::npos) return false;
  const std::string_view text = std::string_view(line).substr(c + 1);
  float one = 0.0f;
  // This call only checks that the text is one number. The count itself comes from the double in
  // free_values, since a float would already turn 16777217 into 16777216.
  if (!one_real_of(text, one)) return false;
  const auto v = free_values(text);
  bool ok = false;
  n = brtl::int_trunc(v[0], &ok);
  return ok;
}

}  // namespace

// Shows the plot choices and copies them into the sx_ flags only on OK. A cancel leaves the flags
// as they were and clears dialog_ok, which the caller turns into an empty result.
void select_plot_type() {
  std::vector<realwin::DialogItem> items;
  // With no flag set yet, this choice starts selected, so the dialog opens with a plot type
  // chosen.
  realwin::set_dialog_item(items, 7, "Intensity = f(sinTheta/lambda) plot", sx_plot_f2 || !(sx_plot_f2calc || sx_plot_r) ? 1 : 0);
  realwin::set_dialog_item(items, 7, "F2calc = F2obs plot", sx_plot_f2calc ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Flipping ratio: I+/I-", sx_plot_r ? 1 : 0);
  realwin::set_dialog_item(items, 6, "Sort data by increasing X values", sx_sort ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Select your plot type:", items) != 1) {
    dialog_ok = false;
    return;
  }
  dialog_ok = true;
  // Values are read back by position in items: a new item placed before these shifts the indices.
  sx_plot_f2 = items[0].value != 0;
  sx_plot_f2calc = items[1].value != 0;
  sx_plot_r = items[2].value != 0;
  sx_sort = items[3].value != 0;
}

// Reorders the points and their reflection records together by the X of slot 1. X values 0.3, 0.1,
// 0.2 give the order 2, 3, 1; equal values keep their file order.
void sort_single_crystal_data() {
  const int n = vp::nombre_de_points[0];
  std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return Xat(1, a) < Xat(1, b); });
  std::vector<float> x, y1, y2;
  std::vector<ReflectionRecord> rec;
  // Everything is copied out before anything is written back, as writing in place would overwrite
  // points still to be moved.
  for (int i : order) {
    x.push_back(Xat(1, i));
    y1.push_back(Yat(1, i));
    y2.push_back(Yat(2, i));
    rec.push_back(H_ref[static_cast<std::size_t>(i - 1)]);
  }
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    for (int p = 1; p <= 4; ++p) Xat(p, i) = x[k];
    Yat(1, i) = y1[k];
    Yat(2, i) = y2[k];
    H_ref[k] = rec[k];
  }
}

// Reads one reflection a line from fixed columns, and fills the slots according to the plot type.
// The counts are set after the last line, and the optional sort comes after them.
void lecture_fichier_prf_cristal() {
  if (vp::command_line_mode) {
    dialog_ok = true;
    // No dialog can ask in command-line mode, so the first plot type stands in when none was set.
    if (!(sx_plot_f2 || sx_plot_f2calc || sx_plot_r)) sx_plot_f2 = true;
  } else {
    select_plot_type();
  }
  if (!dialog_ok) {
    vp::pattern_count = 0;
    read_ok = false;
    return;
  }
  nb_phases = 1;
  read_ok = true;
  std::string line;
  int b = 0;
  // Each reflection takes a point and an H_ref record, so the smaller of the two stores sets the
  // limit.
  const int limit = std::min(vp::Max_Points, static_cast<int>(H_ref.size()));
  while (b < limit && next_line(line)) {
    if (brtl::trim(line).empty()) continue;
    float s = 0, fo = 0, fc = 0, dummy = 0;
    int h = 0, k = 0, l = 0;
    float fh = 0, fk = 0, fl = 0;
    // Five fields of 12 columns are followed by three of 4, which ends the numbers at column 72.
    // The fourth and fifth values are not kept, but a line where they do not read is still
    // refused.
    const bool ok = fixed_real(line, 0, 12, s, 5) && fixed_real(line, 12, 12, fo, 2) && fixed_real(line, 24, 12, fc, 2) &&
                    fixed_real(line, 36, 12, dummy, 2) && fixed_real(line, 48, 12, dummy, 2) &&
                    fixed_real(line, 60, 4, fh) && fixed_real(line, 64, 4, fk) && fixed_real(line, 68, 4, fl);
    if (!ok) {
      reader_problem("! Problem !", " => Problem to read      file for single crystal data");
      return;
    }
    constexpr int mi = brtl::bounds::max_index;
    if (!file_int(fh, -mi, mi, h, "h") || !file_int(fk, -mi, mi, k, "k") || !file_int(fl, -mi, mi, l, "l")) return;
    ++b;
    if (sx_plot_f2calc) {
      // This plot is a single curve of fc against fo, so only slot 1 is filled and counted.
      Xat(1, b) = fo;
      Yat(1, b) = fc;
    } else {
      // The flipping-ratio plot has no physical abscissa: the third reflection read simply gets X
      // = 3.
      Xat(1, b) = sx_plot_r ? static_cast<float>(b) : s;
      Yat(1, b) = fo;
      Yat(2, b) = fc;
      for (int p = 2; p <= 4; ++p) Xat(p, b) = Xat(1, b);
    }
    auto& r = H_ref[static_cast<std::size_t>(b - 1)];
    // The record is reset first, so that no field of a file loaded earlier survives in it.
    r = {};
    r.h = h;
    r.k = k;
    r.l = l;
    r.phase = 1;
    // Text after column 72, at most 64 characters, joins the label. The size test is needed
    // because substr throws when its start lies past the end.
    r.label = hkl_label(h, k, l) + std::string(brtl::trim(line.size() > 72 ? line.substr(72, 64) : std::string()));
  }
  const int slots = sx_plot_f2calc ? 1 : 4;
  for (int p = 0; p < slots; ++p) vp::nombre_de_points[static_cast<std::size_t>(p)] = b;
  // The sort takes its number of points from nombre_de_points[0], so the counts must be set before
  // it.
  if (sx_sort) sort_single_crystal_data();
  x_is_2theta = x_is_tof = x_is_energy = false;
}

// Loads the G(r) rows first, then the pair distances into slot 4 from a second file. The profile
// is complete before the pairs file is looked for, so a missing pairs file costs only the marks.
void lecture_fichier_prf_gr() {
  read_ok = true;
  std::string line;
  // Checks only that a line is there, not what it says; the name passed in serves the message
  // alone.
  auto header = [&](const char* what) {
    if (!next_line(line)) {
      read_error(std::string("Error reading \"") + what + "\" line !");
      return false;
    }
    return true;
  };
  if (!header("Pairs file:")) return;
  const auto colon = line.find(':');
  if (colon == std::string::npos) return read_error("Error reading Pairs file name");
  const std::string pairs_name(brtl::trim(line.substr(colon + 1)));
  if (!header("NPOINTS")) return;
  int n = 0;
  if (!count_after_colon(line, n) || n < 0) return read_error("Error reading NPOINTS");
  nb_points_read = n;
  verif_allocate_xy(n);
  if (!alloc_ok) {
    read_ok = false;
    return;
  }
  if (!header("Legend_X") || !header("Legend_Y")) return;
  std::vector<double> v;
  int points = 0;
  std::size_t row_width = 0;
  for (int i = 1; i <= n; ++i) {
    if (!next_line(line)) break;
    // The file's last line, unended and narrower than the row before it
    // (the rows are written in columns): a row the file's end cut inside
    // its last number, dropped and said with the points read.
    const std::size_t width = brtl::trim_right(line).size();
    // On the first row row_width is still 0, so this test can never drop it.
    if (unended_last_line() && width < row_width) break;
    row_width = width;
    free_values(line, v);
    if (v.size() < 4)
      return read_error("Error reading \"r G(r)\" line " + std::to_string(data_line()) + " (point " + std::to_string(i) +
                        ") !");
    Xat(1, i) = static_cast<float>(v[0]);
    Yat(1, i) = static_cast<float>(v[1]);
    Yat(2, i) = static_cast<float>(v[3]);
    // The sigma of the observed G(r), on its scale (it was read and
    // dropped: the pattern's XY export with its sigmas had none to write).
    const double sigma_scaled = 1000.0 * std::fabs(v[2]);
    // The negated comparison also refuses a NaN, which a plain "greater than" would let through.
    // The product is kept in double so that an overflow is seen before the narrowing.
    if (!(sigma_scaled <= std::numeric_limits<float>::max()))
      return read_error("Error reading \"r G(r)\" line " + std::to_string(data_line()) + " (point " +
                        std::to_string(i) + "): its sigma, " + brtl::short_number(v[2]) +
                        ", times 1000 is beyond single precision !");
    if (const std::size_t j = at(1, i); j < sigY.size()) sigY[j] = static_cast<float>(sigma_scaled);
    observed_sigma_read = observed_sigma_read || v[2] != 0.0;
    points = i;
  }
  // The rows the file holds: a NPOINTS beyond them makes up none, said.
  say_fewer_read("", {{points, n, "points"}}, "Vireo message: " + std::string(brtl::trim(vp::data_file_name)));
  // Y gets the factor the sigmas already received: a G(r) of 0.0125 is stored as 12.5, and its
  // sigma of 0.0004 as 0.4.
  for (int i = 1; i <= points; ++i) {
    Yat(1, i) *= 1000.0f;
    Yat(2, i) *= 1000.0f;
    Xat(2, i) = Xat(3, i) = Xat(1, i);
  }
  for (int p = 0; p < 3; ++p) vp::nombre_de_points[static_cast<std::size_t>(p)] = points;
  // Slot 4 stays empty on every return before the last pair is stored, so no marks of an earlier
  // file remain.
  vp::nombre_de_points[3] = 0;
  nb_phases = 1;
  x_is_2theta = x_is_tof = x_is_energy = false;
  // The pairs file, beside the result file.  A result file that names none
  // (a refinement written without a pairs file) is plotted without the
  // pair marks, and without a box about a file of no name.
  if (pairs_name.empty()) return;
  std::string base, folder;
  macros::get_name_directory(vp::data_file_name, base, folder);
  // The two parts are joined as they are, so folder has to end with its separator.
  const std::string pairs = folder + pairs_name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(pairs, ec)) {
    realwin::message_box(" ==> " + pairs_name + " does not exist in the current directory", "Vireo WARNING:", 0);
    return;
  }
  brtl::units::InputFile in(pairs, std::ios::binary);
  if (!in) {
    realwin::message_box("! ERROR OPENING THE " + pairs + " FILE !", "Vireo message: ", 0);
    read_ok = false;
    return;
  }
  // The stream is binary, so the carriage return of a CR LF line end has to be removed here.
  auto get = [&](std::string& l) {
    if (!std::getline(in, l)) return false;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return true;
  };
  // The error status is raised only around the handler's call and put back to 0 afterwards.
  auto pairs_error = [&](const std::string& m) {
    vp::global_io_status = 1;
    macros::gestion_des_erreurs(pairs, &m);
    vp::global_io_status = 0;
    read_ok = false;
  };
  int types = 0;
  if (!get(line)) return pairs_error("Error reading line #1");
  // The second line gives the number of pair types; one line with a count for each type follows
  // the third.
  if (!get(line) || !count_after_colon(line, types) || types < 0) return pairs_error("Error reading line #2");
  if (!get(line)) return pairs_error("Error reading line #3");
  std::vector<int> counts(static_cast<std::size_t>(types), 0);
  long long total = 0;
  for (auto& c : counts) {
    float f = 0;
    if (!get(line) || !fixed_real(line, 0, 8, f) || f < 0) return pairs_error("Error reading line #3");
    bool ok = false;
    c = brtl::int_trunc(f, &ok);
    if (!ok) return pairs_error("Error reading line #3");
    // The sum is a long long, so that many large counts cannot overflow before the limit is
    // tested.
    total += c;
  }
  if (total > vp::max_limit_refl) return pairs_error("Error reading line #3");
  // Pairs may outnumber the profile points, so both the points and the records must hold total
  // entries before the loop writes them.
  verif_allocate_xy(static_cast<int>(total));
  if (alloc_ok && total > static_cast<long long>(H_ref.size())) verif_allocate_reflexions(static_cast<int>(total));
  if (!alloc_ok) {
    read_ok = false;
    return;
  }
  int m = 0;
  for (int t = 1; t <= types; ++t) {
    if (!get(line)) return pairs_error("Error reading \"Label    bi ...\" line !");
    if (!get(line)) return pairs_error("Error reading line");
    const std::string name = first_item(brtl::trim(line)).substr(0, 12);
    if (!get(line)) return pairs_error("Error reading \"Num   Rij ...\" line !");
    for (int j = 0; j < counts[static_cast<std::size_t>(t - 1)]; ++j) {
      // A file ending here keeps the pairs read if this is the last type; otherwise the next
      // type's heading fails and reports the error.
      if (!get(line)) break;
      free_values(line, v);
      if (v.size() < 4) return pairs_error("Error reading \"Num   Rij ...\" line !");
      // m runs on across the types: with counts 3 and 2, the second type starts at m = 4.
      ++m;
      Xat(4, m) = static_cast<float>(v[1]);
      auto& r = H_ref[static_cast<std::size_t>(m - 1)];
      r = {};
      // The phase field carries the number of the pair type, although nb_phases stays 1.
      r.phase = t;
      r.label = " " + name + " mult=" + std::to_string(brtl::int_trunc(v[3]));
    }
  }
  vp::nombre_de_points[3] = m;
  nb_phases = 1;
}

}  // namespace vireo::readers
