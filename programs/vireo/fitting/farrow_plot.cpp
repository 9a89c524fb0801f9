// The final plot of a constant-wavelength fit: the store is replaced by the
// observed points, the single peaks, the calculated profile, the
// difference and the peak marks, each also written to a two-column file.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "brtl_text.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;

namespace {

// Rebuilds the pattern store from the arrays of a finished fit, with the observed points as
// pattern 1 and the other curves numbered after it through np, a reference to the store's own
// pattern count. Each curve is written and stored in one loop, then finish records its point count
// and names, and its style is set. The observed points must come first, because their minimum and
// range place the difference and the peak marks below the data.
std::size_t sz(int i) { return static_cast<std::size_t>(i); }

struct NewPattern {
  int p;
  brtl::units::OutputFile file;
};

// A pattern number past the end of data_file gives a blank title; the result is padded or cut to
// 256 characters.
std::string pattern_title() {
  const int p = std::max(1, plotting::current_pattern);
  std::string t = p <= static_cast<int>(vp::data_file.size()) ? vp::data_file[sz(p - 1)].title : std::string();
  t.resize(256, ' ');
  return t;
}

void set_style(int p, int colour, int marker, float size, int style) {
  auto& s = vp::pattern[sz(p - 1)];
  s.color = colour;
  s.marker = marker;
  s.size = size;
  s.style = style;
}

void store(int p, int i, float x, float y) {
  vp::X[readers::at(p, i)] = x;
  vp::Y[readers::at(p, i)] = y;
}

// n is the number of points really stored in pattern p, which for the peak marks can be smaller
// than the number of fitted peaks.
void finish(int p, const std::string& file, const std::string& title, int n) {
  vp::nombre_de_points[sz(p - 1)] = n;
  vp::trace_pattern[sz(p - 1)] = true;
  vp::data_file[sz(p - 1)].name = file.substr(0, 256);
  vp::data_file[sz(p - 1)].title = title;
}

std::string xy(float x, float y) { return fline("(2(2x,f12.5))", {x, y}) + "\n"; }

}  // namespace

// ierr is only read here: a nonzero value leaves out the calculated profile and the difference.
// ysub may be empty, and then no single peaks are drawn.
void cwl_fit_final_plot(std::span<const float> x, std::span<const float> y, std::span<const float> yc,
                        std::span<const float> ysub, int nobs, int& ierr) {
  const int max_p = vp::Max_Patterns;
  // Copied before anything is stored, since finish(1, ...) overwrites the title of pattern 1,
  // which may be the current one.
  const std::string title = pattern_title();
  // The title is free text.
  const auto head = [&title](brtl::units::OutputFile& f) -> std::ostream& {
    return f << "! TITLE: " << brtl::units::free_text(title) << "\n";
  };
  const std::string folder = vp::working_folder;
  int& np = vp::nb_patterns;
  np = 1;
  {
    brtl::units::OutputFile f("qvz_fit.dom", std::ios::trunc);
    head(f) << "! Yobs\n";
    for (int i = 1; i <= nobs; ++i) {
      const float yi = y[sz(i - 1)];
      f << xy(x[sz(i - 1)], yi);
      store(1, i, x[sz(i - 1)], yi);
      vp::fit_ymin = std::min(vp::fit_ymin, yi);
      vp::fit_ymax = std::max(vp::fit_ymax, yi);
    }
  }
  vp::fit_yrange = vp::fit_ymax - vp::fit_ymin;
  finish(1, "qvz_fit.dom", "Yobs", nobs);
  set_style(1, 255, 4, 1.5f, 0);

  const int npk = vp::nb_peaks_fit;
  // Four places are kept for the other curves, so with max_p 10 at most 5 peaks are drawn singly.
  // The run leaves ysub empty when there are more than max_sub_peaks peaks.
  if (npk + 4 < max_p && npk > 1 && !ysub.empty()) {
    // Old single-peak files go from the folder the new ones are written to.
    std::error_code ec;
    const std::filesystem::path dir = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
    std::error_code walk;
    // Errors go to walk instead of being thrown: a folder that cannot be read just ends the loop.
    for (std::filesystem::directory_iterator at_(dir, walk), end_; !walk && at_ != end_;
         at_.increment(walk)) {
      const auto& e = *at_;
      const std::string n = e.path().filename().string();
      // The prefix and the ending take 8 characters, so a longer name has something between them:
      // peak_3.xy is removed, peak_.xy stays.
      if (n.size() > 8 && n.rfind("peak_", 0) == 0 && n.compare(n.size() - 3, 3, ".xy") == 0)
        std::filesystem::remove(e.path(), ec);
    }
    for (int k = 1; k <= npk && k <= max_sub_peaks; ++k) {
      const float pos = vs_pv(peak_index(k));
      // Written as a negation so that a position that is not a number is skipped too. A skipped
      // peak uses no pattern number, but k still names the files: with peak 2 outside, peak_1.xy
      // and peak_3.xy are written.
      if (!(pos > ang_init && pos < ang_fin)) continue;
      if (np + 1 == max_p) continue;
      const int p = ++np;
      const std::string name = folder + "peak_" + std::to_string(k) + ".xy";
      brtl::units::OutputFile f(name, std::ios::trunc);
      head(f) << fline("(a,i2)", {"! Peak: ", k}) << "\n";
      for (int i = 1; i <= nobs; ++i) {
        // ysub holds one peak after the other, nobs values each: with 500 points, point 3 of peak
        // 2 is at index 502.
        const float v = ysub[sz(k - 1) * sz(nobs) + sz(i - 1)];
        f << xy(x[sz(i - 1)], v);
        store(p, i, x[sz(i - 1)], v);
      }
      finish(p, name, name.substr(0, 256), nobs);
      auto& s = vp::pattern[sz(p - 1)];
      s.marker = 1;
      s.size = 0;
      s.style = 1;
    }
  }
  // Pattern max_p itself stays free: with max_p 10 the last curve that can be added is number 9.
  if (ierr == 0 && np + 1 != max_p) {
    const int p = ++np;
    const std::string name = folder + "qvz_fit.cal";
    brtl::units::OutputFile f(name, std::ios::trunc);
    head(f) << "! Calculated profile with " << fline("(i2)", {npk}) << (npk == 1 ? " peak" : " peaks") << "\n";
    for (int i = 1; i <= nobs; ++i) {
      f << xy(x[sz(i - 1)], yc[sz(i - 1)]);
      store(p, i, x[sz(i - 1)], yc[sz(i - 1)]);
    }
    finish(p, name, "qvz_fit.cal", nobs);
    set_style(p, 0, 1, 0.0f, 1);
  }
  if (ierr == 0 && np + 1 != max_p) {
    const int p = ++np;
    const std::string name = folder + "obs_calc.xy";
    brtl::units::OutputFile f(name, std::ios::trunc);
    head(f) << "! Yobs - Ycalc \n";
    for (int i = 1; i <= nobs; ++i) {
      // Against the calculated profile itself.
      const float v = y[sz(i - 1)] - yc[sz(i - 1)] + vp::fit_ymin - 0.2f * vp::fit_yrange;
      f << xy(x[sz(i - 1)], v);
      store(p, i, x[sz(i - 1)], v);
    }
    finish(p, name, "Yobs-Ycalc", nobs);
    set_style(p, 16711680, 1, 0.0f, 1);
  }
  if (np + 1 != max_p) {
    const int p = ++np;
    plotting::pat_last = p;
    const std::string name = folder + "peaks.xy";
    brtl::units::OutputFile f(name, std::ios::trunc);
    head(f) << "! peaks position\n";
    // The marks lie between the data and the difference: with a minimum of 100 and a range of 1000
    // they are at 0, while a difference of zero is drawn at -100.
    const float level = vp::fit_ymin - 0.1f * vp::fit_yrange;
    int m = 0;
    for (int k = 1; k <= npk; ++k) {
      const float pos = vs_pv(peak_index(k));
      if (!(pos > ang_init && pos < ang_fin)) continue;
      ++m;
      // m counts only the stored marks, so that the points of the pattern stay contiguous when a
      // peak is skipped.
      store(p, m, pos, level);
      f << xy(pos, level);
    }
    // Only the peaks inside the range are points of the pattern.
    finish(p, name, "peaks positions", m);
    set_style(p, 32768, 8, 2.5f, 0);
  }
  plotting::user_color_set = plotting::user_marker_set = plotting::user_style_set = plotting::user_width_set = true;
}

}  // namespace vireo::cw_diffraction_pv
