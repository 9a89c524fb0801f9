// Multi-scan files (codes 56 and 58): the store kept while their scans are
// read from pattern 1 on, and the constant-time normalisation that merges
// the scans into one X, Y, sigma file and loads it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// What a multi-scan read may overwrite, for the patterns loaded before it.
struct Kept {
  // Counts at the time of the keep; `patterns` also fixed how many entries the vectors below were
  // given.
  int patterns = 0, files = 0, main = 0;
  // X and Y hold Max_Points values for each kept pattern, while the length of `s` depends on
  // sigma_arays.
  std::vector<float> x, y, s;
  std::vector<int> points, jqx;
  std::vector<vp::DataFileInfo> files_info;
  std::vector<float> wave, monitor, step, temp, xmin, xmax, ymin, ymax;
  std::vector<bool> sig, raw;
  std::vector<std::string> diffr;
  float w1 = 0, w2 = 0, ratio = 0, fx = 0, sx = 0, lx = 0;
  std::string title, date;
};
// There is one slot: a second keep replaces the first, and a restore empties it. A restore
// therefore needs its own keep before it, as an empty slot would copy no arrays yet set the
// pattern and file counts to 0.
Kept kept;

// Copies the first n elements, or fewer when the source is shorter, so a store array smaller than
// the pattern count suggests is not read past its end.
template <class To, class From>
void take(To& to, const From& from, std::size_t n) {
  to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(n, from.size())));
}
// Overwrites the leading elements and leaves the rest of the store as it is. The destination must
// be at least as long as the kept copy, since its size is not checked.
template <class To, class From>
void give(To& to, const From& from) {
  std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace

// Must run before the multi-scan reader, which starts again at pattern 1 and so writes over the
// patterns already loaded.
void keep_store_for_multiscan() {
  kept = {};
  kept.patterns = vp::pattern_count;
  kept.files = nb_files;
  kept.main = main_pattern;
  // A negative count becomes 0 here; converted directly to size_t it would turn into a huge
  // length.
  const auto p = static_cast<std::size_t>(std::max(vp::pattern_count, 0));
  // Whole slots are kept, not just the points in use: 2 patterns with a Max_Points of 10000 make
  // 20000 values.
  const std::size_t values = p * static_cast<std::size_t>(vp::Max_Points);
  take(kept.x, vp::X, values);
  take(kept.y, vp::Y, values);
  // Without sigma_arays a single slot of Max_Points sigmas is kept, whatever the number of
  // patterns, even with none loaded.
  take(kept.s, sigY, sigma_arays ? values : static_cast<std::size_t>(vp::Max_Points));
  take(kept.points, vp::nombre_de_points, p);
  take(kept.jqx, vp::Jqx_format, p);
  take(kept.files_info, vp::data_file, p);
  take(kept.wave, longueur_d_onde, p);
  take(kept.monitor, moniteur, p);
  take(kept.step, step_size, p);
  take(kept.temp, temperature, p);
  take(kept.xmin, vp::Xmin, p);
  take(kept.xmax, vp::Xmax, p);
  take(kept.ymin, vp::Ymin, p);
  take(kept.ymax, vp::Ymax, p);
  take(kept.sig, sigma, p);
  take(kept.raw, raw_sigma, p);
  take(kept.diffr, diffractometer, p);
  kept.w1 = wave_1;
  kept.w2 = wave_2;
  kept.ratio = wave_ratio;
  kept.fx = first_x;
  kept.sx = step_x;
  kept.lx = last_x;
  kept.title = file_title;
  kept.date = date_measured;
}

// Puts the kept patterns back and ends with read_ok and several_scans false, so the abandoned read
// does not pass for a loaded file.
void restore_store_after_multiscan() {
  give(vp::X, kept.x);
  give(vp::Y, kept.y);
  give(sigY, kept.s);
  give(vp::nombre_de_points, kept.points);
  give(vp::Jqx_format, kept.jqx);
  give(vp::data_file, kept.files_info);
  give(longueur_d_onde, kept.wave);
  give(moniteur, kept.monitor);
  give(step_size, kept.step);
  give(temperature, kept.temp);
  give(vp::Xmin, kept.xmin);
  give(vp::Xmax, kept.xmax);
  give(vp::Ymin, kept.ymin);
  give(vp::Ymax, kept.ymax);
  // Both flag vectors were taken for the same number of patterns, so the length of one bounds the
  // loop for both.
  for (std::size_t i = 0; i < kept.sig.size(); ++i) {
    sigma[i] = kept.sig[i];
    raw_sigma[i] = kept.raw[i];
  }
  give(diffractometer, kept.diffr);
  // Entries past the kept patterns may still hold scan data; the restored count is what leaves
  // them out.
  vp::pattern_count = kept.patterns;
  nb_files = kept.files;
  main_pattern = kept.main;
  wave_1 = kept.w1;
  wave_2 = kept.w2;
  wave_ratio = kept.ratio;
  first_x = kept.fx;
  step_x = kept.sx;
  last_x = kept.lx;
  file_title = kept.title;
  date_measured = kept.date;
  several_scans = false;
  read_ok = false;
  // Releases the copies, which can amount to Max_Points values a pattern in each of several
  // arrays.
  kept = {};
}

// ------------------------------------------------------ normalisation

namespace {

std::string f(std::string_view fmt, std::initializer_list<brtl::fmt::Arg> args) {
  return brtl::fmt::format_line(fmt, args);
}

}  // namespace

// Scales each scan by mean time / its own time, writes the points to a new file and, unless the
// mode starts with CMD, loads that file in place of the scans. It expects the scans in patterns 1
// to pattern_count, with their counting times in moniteur.
void constant_time_normalization(std::string_view mode) {
  const int code = vp::format_code;
  if (code != 56 && code != 58) {
    realwin::message_box("This routine is adapted for multiscans data files !",
                         "Vireo message: constant time normalization", 0);
    return;
  }
  const int scans = vp::pattern_count;
  long long total_points = 0;
  double total_time = 0.0;
  // All the times are checked before the output is opened, so a refused scan leaves no file behind
  // and no later division meets a zero time.
  for (int p = 1; p <= scans; ++p) {
    const float t = moniteur[p - 1];
    if (t < 1.0e-6f) {
      // No counting time to scale by.
      realwin::message_box(f("(a,i3,a)", {" ! The counting time of scan #", p, " is zero: no normalisation !"}),
                           "Vireo message: constant time normalization", 0);
      return;
    }
    total_points += vp::nombre_de_points[p - 1];
    // Weighted by points: 100 points at 10 s and 300 at 20 s give 7000 s over 400 points, a mean
    // of 17.5 s and not 15.
    total_time += static_cast<double>(t) * vp::nombre_de_points[p - 1];
  }
  // Also covers an empty store; the mean below would divide by zero.
  if (total_points == 0) return;
  const double mean_time = total_time / static_cast<double>(total_points);

  // The output goes beside the data file, under its name.
  std::string name, folder;
  macros::get_name_directory(brtl::trim(vp::data_file_name), name, folder);
  name = std::string(brtl::trim(name));
  // The last dot counts: "a.b.uxd" gives "a.b_INSTRM10.dat".
  const auto dot = name.rfind('.');
  const std::string cut = dot == std::string::npos ? std::string() : name.substr(0, dot);
  const std::string out_name = cut + "_INSTRM10.dat";
  const std::string out_path = folder + out_name;
  // An existing file of that name is replaced.
  brtl::units::OutputFile out(out_path, std::ios::trunc);
  if (!out) {
    realwin::message_box("! ERROR CREATING THE " + out_path + " FILE" + macros::write_reason(out_path) + " !",
                         "Vireo message:", 0);
    return;
  }

  // The window of an earlier run is closed first, as normalization_window can hold just one.
  if (realwin::window_exists(normalization_window)) realwin::destroy_window(normalization_window);
  normalization_window = realwin::create_text_window(
      code == 56 ? " Constant time normalization of UXD data:  " : " Constant time normalization of XRDML data:  ",
      0.2f, 0.05f, 0.6f, 0.35f);
  auto show = [](std::string_view line) { realwin::write_scroll_line(normalization_window, line); };

  // The file's name, the date, the sample and the diffractometer are free text.
  using brtl::units::free_text;
  out << "! file created from: " << free_text(cut + (code == 56 ? ".uxd" : ".xrdml")) << "\n";
  out << "! \n";
  out << "! DATE:              " << free_text(brtl::trim(date_measured)) << "\n";
  out << "! SAMPLE:            " << free_text(brtl::trim(file_title)) << "\n";
  out << "! DIFFRACTOMETER:    " << free_text(brtl::trim(diffractometer.empty() ? std::string() : diffractometer[0]))
      << "\n";
  out << f("(a,3(2x,f10.5))", {"! WAVE (A):          ", wave_1, wave_2, wave_ratio}) << "\n";
  out << "! \n";
  out << "!   Scan number       2Theta_min       2Theta_max             Step        time(sec)    npts      "
         "total_time (min)\n";
  show("");
  show("   Scan number       2Theta_min       2Theta_max             Step        time(sec)     npts      "
       "total_time (min)");
  show("");
  for (int p = 1; p <= scans; ++p) {
    const float t = moniteur[p - 1];
    const int np = vp::nombre_de_points[p - 1];
    // The last column is in minutes: 15 s a point over 2000 points gives 500.
    const std::string rest =
        f("(i3,5x,4(2x,f15.5),i8,10x,f8.0)",
          {p, vp::Xmin[p - 1], vp::Xmax[p - 1], step_size[p - 1], t, np, t * static_cast<float>(np) / 60.0f});
    out << "!     #" << rest << "\n";
    show("      #" + rest);
  }
  const std::string mean = f("(f15.5)", {mean_time});
  const std::string points = f("(i8)", {static_cast<int>(total_points)});
  const std::string hours = f("(f8.1)", {total_time / 3600.0});
  out << "!\n";
  out << "! data are normalised to a constant acquisition time: " << mean << " sec.\n";
  out << "! total number of points     : " << points << "\n";
  out << "! total counting time (hours): " << hours << "\n";
  out << "!\n";
  out << "!" << std::string(120, '-') << "\n";
  show("");
  show("  data are normalised to a constant acquisition time: " + mean + " sec.");
  show("  total number of points     : " + points);
  show("  total counting time (hours): " + hours);

  auto point = [&](double x, double y, double s) { out << f("(3(1x,f15.5))", {x, y, s}) << "\n"; };
  if (scans == 1) {
    // With one scan the mean is that scan's own time, so k is 1 apart from rounding; the points
    // keep their order and close ones are not merged.
    const double k = mean_time / moniteur[0];
    for (int i = 1; i <= vp::nombre_de_points[0]; ++i) {
      const double y = vp::Y[at(1, i)];
      // Sigma comes from the intensity before scaling and is then scaled with it: 100 with k = 2
      // gives 200 and sigma 20, not the root of 200. The absolute value keeps a negative intensity
      // from giving NaN.
      point(vp::X[at(1, i)], y * k, std::sqrt(std::fabs(y)) * k);
    }
  } else {
    const auto n = static_cast<std::size_t>(total_points);
    std::vector<float> x(n), y(n), s(n);
    // Runs on across the scans, so they end up one after another in x, y and s.
    std::size_t j = 0;
    for (int p = 1; p <= scans; ++p) {
      const double k = mean_time / moniteur[p - 1];
      for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i, ++j) {
        x[j] = vp::X[at(p, i)];
        const double c = vp::Y[at(p, i)];
        y[j] = static_cast<float>(c * k);
        s[j] = static_cast<float>(std::sqrt(std::fabs(c)) * k);
      }
    }
    std::vector<int> order(n);
    // The merge below needs ascending x, since it compares neighbours. The values are read through
    // `order`, which keeps x, y and s of a point together.
    BRTL_Math_General::sort_r(x, static_cast<int>(n), order);
    // The entries of `order` count from 1, the vectors from 0.
    auto o = [&](std::size_t i) { return static_cast<std::size_t>(order[i] - 1); };
    // Consecutive points closer than 1e-6 become one: their mean.
    for (std::size_t i = 0; i < n;) {
      // Each point is compared with the one before it, not with the first of the run, so a chain
      // of close points can span more than 1e-6. From 16 up, neighbouring float values lie further
      // apart than that, and there just equal abscissae merge.
      std::size_t last = i;
      while (last + 1 < n && x[o(last + 1)] - x[o(last)] < 1.0e-6f) ++last;
      if (last == i) {
        point(x[o(i)], y[o(i)], s[o(i)]);
      } else {
        // Intensity and sigma are both plain averages: 100 and 110 with sigmas 10 and 10.5 give
        // 105 and 10.25.
        double sy = 0.0, ss = 0.0;
        for (std::size_t k = i; k <= last; ++k) {
          sy += y[o(k)];
          ss += s[o(k)];
        }
        const double m = static_cast<double>(last - i + 1);
        point(x[o(last - 1)], sy / m, ss / m);
      }
      i = last + 1;
    }
  }
  // Closed before the test, so that a failure to write out the last buffered data is caught too.
  out.close();
  if (!out) {
    realwin::message_box("! ERROR WRITING THE " + out_path + " FILE" + macros::write_reason(out_path) + " !",
                         "Vireo message:", 0);
    return;
  }
  // Command mode stops once the file is written: the scans stay in the store and the format code
  // is unchanged.
  if (std::string(brtl::trim(mode)).rfind("CMD", 0) == 0) return;

  realwin::message_box(" >> The " + out_name + " file has been created.", "Vireo message:", 0);
  // The format code, the zeroed counts and the new name must be set before lecture_fichier, so
  // that the merged file is read as a first pattern and not added after the scans.
  vp::format_code = 1;
  vp::pattern_count = 0;
  nb_files = 0;
  vp::data_file_name = out_path;
  vp::loaded.file_names_written = true;
  lecture_fichier();
  // After a failed load the menus are left alone.
  if (read_ok) modification_menus();
}

}  // namespace vireo::readers
