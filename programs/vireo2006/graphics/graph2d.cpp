/*
 * Works out the 2D picture as a plain record and hands it to the renderer. Preferences, the
 * profile store and the plot state are read once per build; the loaded profiles come first, then
 * title and captions, the curves and ticks of the shown Rietveld profile, and last the legend. The
 * data sets are drawn in the order they are appended, so a later one lies on top of an earlier
 * one. Building is not free of side effects: it counts the build and may replace the store's y
 * axis label.
 */
#include "graphics/graph2d.h"

#include <algorithm>
#include <cmath>

#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "graphics/style_tables.h"
#include "preferences/preferences.h"

namespace vireo2006 {

// Takes the record by value because the renderer keeps it for later redraws.
void render_graph2d(Graph2D g);  // graph2d_draw.cpp

// Sizes are in thousandths of the frame and the height is twice the width: size 20 gives 0.02 wide
// and 0.04 high.
FontSpec text_font(int font, int style, int size, int colour) {
  return {styles::font_code(font), styles::text_style_code(style), static_cast<float>(size) / 1000.0f,
          2.0f * static_cast<float>(size) / 1000.0f, colour};
}

namespace {
// The colour stays 0 here, since a data set carries its line and marker colours itself.
FontSpec marker_font(int size) {
  return {101, 0, static_cast<float>(size) / 1000.0f, 2.0f * static_cast<float>(size) / 1000.0f, 0};
}
// Curves without markers keep the family and style, width 0.008, height 0.01.
FontSpec curve_font() { return {0, 0, 0.008f, 0.01f, 0}; }

std::vector<float> head(const std::vector<float>& v, std::size_t n) {
  return std::vector<float>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

// The points [from, to) of a profile.
struct Span {
  std::size_t from = 0, to = 0;
};

// The values of the points of a span (fewer where the array is shorter).
std::vector<float> part(const std::vector<float>& v, Span s) {
  // Both ends are cut to the array's size, so a span 8 to 12 on an array of 5 values gives an
  // empty result instead of reading past the end.
  const std::size_t a = std::min(s.from, v.size()), b = std::min(s.to, v.size());
  return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(a), v.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)));
}

// The points of the first np that the x window can show: those within it
// and within 5% of its width beside it (markers reach in from there), and
// one more on each side for the line's joins into the window.  All of them
// when x does not ascend.
Span shown_span(const std::vector<float>& x, std::size_t np, float x1, float x2) {
  np = std::min(np, x.size());
  const auto end = x.begin() + static_cast<std::ptrdiff_t>(np);
  // Written as a negated comparison so that a NaN limit also takes this way out. The binary
  // searches below need ascending x, hence the sort test.
  if (!(x2 > x1) || !std::is_sorted(x.begin(), end)) return {0, np};
  // A window from 10 to 20 has a margin of 0.5. With points at 0, 2, 4 and so on, the searches
  // find 10 to 20, and the extra neighbours widen that to 8 to 22. If the window falls in a gap
  // between two points, the searches find nothing, and the same step still returns the two points
  // whose join crosses it.
  const float margin = 0.05f * (x2 - x1);
  const auto lo = std::lower_bound(x.begin(), end, x1 - margin);
  const auto hi = std::upper_bound(lo, end, x2 + margin);
  std::size_t a = static_cast<std::size_t>(lo - x.begin()), b = static_cast<std::size_t>(hi - x.begin());
  if (a > 0) --a;
  if (b < np) ++b;
  return {a, b};
}

// ln v where v > 1, 0 elsewhere.
std::vector<float> log_values(std::vector<float> v) {
  // Since ln 1 is 0, the curve meets the floor without a jump; the test also keeps zero and
  // negative values away from the logarithm.
  for (float& y : v) y = y > 1.0f ? std::log(y) : 0.0f;
  return v;
}

}  // namespace

int distance_class_colour(int cls) {
  static const int table[20] = {
      rgb(0, 255, 0),    rgb(255, 0, 0),    rgb(0, 0, 255),   rgb(255, 255, 0), rgb(255, 0, 255),
      rgb(0, 255, 255),  rgb(0, 0, 0),      rgb(31, 131, 184), rgb(0, 0, 191),  rgb(234, 234, 0),
      rgb(255, 62, 62),  rgb(255, 0, 0),    rgb(249, 87, 9),  rgb(206, 86, 0),  rgb(28, 209, 67),
      rgb(179, 21, 0),   rgb(7, 178, 1),    rgb(41, 130, 0),  rgb(75, 46, 10),  rgb(246, 90, 1)};
  // Class 23 leaves 3 and takes the third colour, blue. Class 0 and negative classes leave less
  // than 1 and are raised to the first entry, which keeps the index in range.
  int c = cls % 20;
  if (c < 1) c = 1;
  return table[c - 1];
}

namespace {
long g_builds = 0;
}  // namespace

long graph2d_builds() { return g_builds; }

Graph2D build_graph2d(int n, float x1, float x2, float y1, float y2, std::optional<std::string_view> scale) {
  ++g_builds;
  const Preferences& pf = prefs();
  const ProfileStore& st = store();
  const PlotState& ps = plot();
  Graph2D g;
  g.n = n;
  g.x1 = x1, g.x2 = x2, g.y1 = y1, g.y2 = y2;
  g.log = scale.has_value();
  g.back_colour = pf.Back_Colour_2D;
  g.fore_colour = pf.Fore_Colour_2D;
  const float W = g.frame_w, H = g.frame_h;
  const float yb = g.area[1];
  // From here on n is no more than the number of loaded profiles, so each k below names an
  // existing one; g.n keeps the count asked for.
  n = std::clamp(n, 0, st.num_profiles);

  for (int k = 1; k <= n; ++k) {
    if (!ps.Profile_Shown[static_cast<std::size_t>(k - 1)]) continue;
    const auto& p = st.pattern(k);
    const auto& e = st.info(k);
    const Profile_Slot& s = profile_slot(k);
    if (p.Npts < 1 || p.X.empty()) continue;
    const bool mono = e.file_kind == "MONO";
    // Only the points the window can show are drawn (a zoom into a large
    // pattern copies and reduces a part of it).
    const Span shown = shown_span(p.X, static_cast<std::size_t>(p.Npts), x1, x2);
    const std::vector<float> x = part(p.X, shown);
    const std::vector<float> y = part(p.Y, shown);
    const std::size_t np = x.size();
    if (np == 0) continue;
    const std::vector<float> v = g.log ? log_values(y) : y;

    // The markers go in first, so error bars, lines and recoloured excluded points are drawn over
    // them.
    DataSet m;
    m.kind = DataSet::Kind::Markers, m.profile = k, m.role = "obs";
    m.x = x, m.y = v;
    m.line_style = s.Line_Style, m.marker_flag = styles::marker_second_value(s.Marker_Kind);
    m.colour1 = s.Line_Colour, m.colour2 = s.Marker_Colour, m.symbol = styles::marker_symbol(s.Marker_Kind);
    m.font = marker_font(s.Marker_Size);
    g.sets.push_back(m);

    if (mono && !p.Sigma.empty()) {
      DataSet eb;
      eb.kind = DataSet::Kind::ErrorBars, eb.profile = k, eb.role = "obs";
      eb.x = x;
      const std::vector<float> sg = part(p.Sigma, shown);
      // Stops at the shorter array. The bars may then be fewer than the x values, which the
      // drawing allows for by taking the smaller count.
      for (std::size_t i = 0; i < std::min(y.size(), sg.size()); ++i) {
        eb.ylow.push_back(y[i] - sg[i]);
        eb.yhigh.push_back(y[i] + sg[i]);
      }
      eb.colour1 = eb.colour2 = s.Line_Colour;
      g.sets.push_back(eb);
    }
    // A negative line style means no joining line. MONO profiles never get one; they show markers
    // and error bars.
    if (s.Line_Style >= 0 && !mono) {
      DataSet l;
      l.kind = DataSet::Kind::Line, l.profile = k, l.role = "obs";
      l.x = x, l.y = v;
      l.line_style = s.Line_Style, l.colour1 = s.Line_Colour, l.colour2 = s.Marker_Colour;
      l.line_width = static_cast<float>(s.Line_Pitch);
      l.font = m.font;
      g.sets.push_back(l);
    }
    // Appends one curve of profile k on the x values already cut to the window.
    auto curve = [&](const char* role, const std::vector<float>& vals, int style, int colour, int pitch) {
      DataSet c;
      c.kind = DataSet::Kind::Line, c.profile = k, c.role = role;
      c.x = x, c.y = vals;
      c.line_style = style, c.colour1 = colour, c.colour2 = 0, c.line_width = static_cast<float>(pitch);
      c.font = curve_font();
      g.sets.push_back(c);
    };
    // A profile shown as a profile fit draws its calculated and difference
    // curves below, with its reflections.
    const bool as_prf = st.prf_profile_shown && k == st.prf_profile_index;
    const bool calc = st.profile_has_calc[static_cast<std::size_t>(k - 1)] && !p.Y_Calc.empty() && !as_prf;
    if (calc) {
      const std::vector<float> yc = part(p.Y_Calc, shown);
      curve("calc", g.log ? log_values(yc) : yc, pf.Ycalc_Style, pf.Ycalc_Colour, pf.Ycalc_Pitch);
    }
    if (st.profile_from_cif[static_cast<std::size_t>(k - 1)] && !p.Background.empty()) {
      const std::vector<float> bg = part(p.Background, shown);
      curve("bgr", g.log ? log_values(bg) : bg, pf.Ydif_Style, pf.Ydif_Colour, pf.Ydif_Pitch);
    }
    // Kept apart from the calculated curve above so that the background is drawn between the two.
    if (calc) {
      const std::vector<float> yc = part(p.Y_Calc, shown);
      std::vector<float> d(std::min(y.size(), yc.size()));
      for (std::size_t i = 0; i < d.size(); ++i) d[i] = y[i] - yc[i];
      curve("diff", d, pf.Ydif_Style, pf.Ydif_Colour, pf.Ydif_Pitch);
    }
    if (pf.Show_Excl_Regions) {
      for (int r = 0; r < std::min(e.num_excluded, MAX_EXCLUDED); ++r) {
        const float lo = e.excluded_low[static_cast<std::size_t>(r)];
        const float hi = e.excluded_high[static_cast<std::size_t>(r)];
        // Drops regions with reversed limits and those that miss the window or the points kept for
        // it.
        if (hi < lo || lo >= x2 || hi <= x1 || lo > x.back() || hi < x.front()) continue;
        std::size_t i1 = np, i2 = np;
        for (std::size_t i = 0; i < np; ++i)
          if (lo <= x[i] && x[i] <= hi) {
            i1 = i;
            break;
          }
        for (std::size_t i = np; i-- > 0;)
          if (lo <= x[i] && x[i] <= hi) {
            i2 = i;
            break;
          }
        // At least two points must lie inside. With x at 10, 11, 12, 13, a region from 10.5 to
        // 12.5 gives i1 = 1 and i2 = 2 and is kept, while one from 10.5 to 11.5 holds a single
        // point and is left out.
        if (i1 == np || i2 == np || i2 < i1 + 1) continue;
        DataSet xm;
        xm.kind = DataSet::Kind::Markers, xm.profile = k, xm.role = "excl";
        xm.x.assign(x.begin() + static_cast<std::ptrdiff_t>(i1), x.begin() + static_cast<std::ptrdiff_t>(i2 + 1));
        xm.y.assign(y.begin() + static_cast<std::ptrdiff_t>(i1),
                    y.begin() + static_cast<std::ptrdiff_t>(std::min(i2 + 1, y.size())));
        xm.marker_flag = styles::marker_second_value(s.Marker_Kind);
        xm.colour1 = xm.colour2 = pf.Excl_Colour;
        xm.symbol = styles::marker_symbol(s.Marker_Kind);
        xm.font = marker_font(s.Marker_Size);
        g.sets.push_back(xm);
        if (!mono && s.Line_Style >= 0) {
          // Repeats the stretch as a line in the exclusion colour, which covers the normal line
          // added earlier.
          DataSet xlin = xm;
          xlin.kind = DataSet::Kind::Line;
          xlin.line_style = s.Line_Style, xlin.marker_flag = 0, xlin.symbol = 0;
          xlin.line_width = static_cast<float>(s.Line_Pitch);
          g.sets.push_back(xlin);
        }
      }
    }
  }

  // Title: the last profile's title cut before "CELL:".
  if (pf.Title_Position != 1) {
    std::string t = n >= 1 ? std::string(st.pattern(n).Title.view()) : std::string();
    if (auto c = t.find("CELL:"); c != std::string::npos) t.resize(c);
    // A title from the preferences counts only from five characters up: "Run" is passed over for
    // the profile's own title. With two or more profiles the common title is used, even if empty.
    if (n < 2)
      g.title = pf.Title_Single.trimmed().size() >= 5 ? std::string(pf.Title_Single.trimmed()) : std::string(brtl::trim_right(t));
    else
      g.title = std::string(pf.Title_Multi.trimmed());
    g.title_shown = true;
    g.title_code = std::string(styles::title_position_code(pf.Title_Position));
  }
  g.title_font = text_font(pf.Title_Font, pf.Title_Style, pf.Title_Size, pf.Title_Colour);
  g.scale_y_font = text_font(pf.ScaleY_Font, pf.ScaleY_Style, pf.ScaleY_Size, pf.ScaleY_Colour);
  g.scale_x_font = text_font(pf.ScaleX_Font, pf.ScaleX_Style, pf.ScaleX_Size, pf.ScaleX_Colour);

  const int prf = st.prf_profile_index;
  // The stored index may name a profile that is not among the n drawn here; in that case the
  // curves and ticks are left out and the rest of the picture is still built.
  const bool prf_ok = st.prf_profile_shown && prf >= 1 && prf <= n;
  if (prf_ok && pf.Hide_Negative_Y && y2 > y1) {
    // Frame height of plot y = 0. With y from -100 to 900 it is (0.15 + 0.1 * 0.7) * 800 = 176,
    // above the lower edge at 120, so the negative numbers get covered. When y1 is 0 or more there
    // is nothing below zero to hide.
    const float gy = (yb + (0.0f - y1) / (y2 - y1) * (g.area[3] - yb)) * H;
    if (gy > yb * H) {
      g.hide_negative = true;
      g.hide_gy = gy;
    }
  }
  if (pf.LabelY_Position != 1) {
    ProfileStore& ms = store();
    // The first profile's own legend becomes the label, unless a Rietveld profile is shown. The
    // change is made in the store and so outlasts this picture.
    if (n >= 1 && !ms.pattern(1).Legend_Y.trimmed().empty() && !ms.prf_profile_shown)
      ms.y_axis_label = ms.pattern(1).Legend_Y;
    g.y_caption_shown = true;
    g.y_caption = std::string(ms.y_axis_label.trimmed());
    g.y_caption_code = std::string(styles::y_label_position_code(pf.LabelY_Position));
  }
  g.y_caption_font = text_font(pf.LabelY_Font, pf.LabelY_Style, pf.LabelY_Size, pf.LabelY_Colour);
  if (pf.LabelX_Position != 1) {
    g.x_caption_shown = true;
    g.x_caption = std::string(st.x_axis_label.trimmed());
    g.x_caption_code = std::string(styles::title_position_code(pf.LabelX_Position));
  }
  g.x_caption_font = text_font(pf.LabelX_Font, pf.LabelX_Style, pf.LabelX_Size, pf.LabelX_Colour);

  // The curves and ticks of the shown Rietveld profile.
  if (prf_ok) {
    const auto& p = st.pattern(prf);
    const auto& e = st.info(prf);
    const std::size_t np = static_cast<std::size_t>(std::max(p.Npts, 0));
    // The whole profile is taken here, up to Npts, and not just the part in the window.
    const std::vector<float> x = head(p.X, np), y = head(p.Y, np), yc = head(p.Y_Calc, np);
    const bool mono = e.file_kind == "MONO";
    const std::size_t nr = std::min<std::size_t>(static_cast<std::size_t>(std::max(e.num_reflections, 0)),
                                                 e.refl_label.size());
    bool magnetic = false;
    // One label with "Mag." is enough to switch the tick colours of the whole profile to the
    // magnetic scheme.
    for (std::size_t r = 0; r < nr && !magnetic; ++r) magnetic = e.refl_label[r].view().find("Mag.") != std::string_view::npos;
    // Markers use the one colour for line and symbol; the other kind uses the pitch as line width
    // and ignores the marker arguments.
    auto set = [&](DataSet::Kind kind, const char* role, std::vector<float> vals, int style, int marker, int colour,
                   int pitch, int marker_size) {
      DataSet d;
      d.kind = kind, d.profile = 0, d.role = role;
      d.x = x, d.y = std::move(vals);
      d.line_style = style, d.colour1 = colour;
      if (kind == DataSet::Kind::Markers) {
        d.marker_flag = styles::marker_second_value(marker), d.colour2 = colour;
        d.symbol = styles::marker_symbol(marker), d.font = marker_font(marker_size);
      } else {
        d.line_width = static_cast<float>(pitch), d.font = curve_font();
      }
      g.sets.push_back(std::move(d));
    };
    if (ps.Show_Ycalc && !yc.empty())
      set(mono ? DataSet::Kind::Markers : DataSet::Kind::Line, "prf-calc", yc, pf.Ycalc_Style, pf.Ycalc_Marker,
          pf.Ycalc_Colour, pf.Ycalc_Pitch, pf.Ycalc_Marker_Size);
    if (ps.Show_Ydif && !yc.empty()) {
      std::vector<float> d(std::min(y.size(), yc.size()));
      for (std::size_t i = 0; i < d.size(); ++i) {
        d[i] = y[i] - yc[i];
        // Points in an excluded region count as no difference, except for MONO data, which keep
        // theirs.
        if (!mono)
          for (int r = 0; r < std::min(e.num_excluded, MAX_EXCLUDED); ++r)
            if (e.excluded_low[static_cast<std::size_t>(r)] <= x[i] && x[i] <= e.excluded_high[static_cast<std::size_t>(r)])
              d[i] = 0.0f;
        // Shifts the curve to the level the ticks hang on. With a base of -50, observed 120 and
        // calculated 100 are drawn at -30, and an excluded point lies at -50.
        d[i] += ps.Tick_Base_Y;
      }
      set(mono ? DataSet::Kind::Markers : DataSet::Kind::Line, "prf-diff", d, pf.Ydif_Style, pf.Ydif_Marker,
          pf.Ydif_Colour, pf.Ydif_Pitch, pf.Ydif_Marker_Size);
    }
    if (ps.Show_Bgr && !p.Background.empty())
      set(DataSet::Kind::Markers, "prf-bgr", head(p.Background, np), pf.Ydif_Style, pf.Ydif_Marker, pf.Ydif_Colour,
          pf.Ydif_Pitch, pf.Ydif_Marker_Size);
    g.refl_width = static_cast<float>(pf.Refl_Pitch);
    if (ps.Show_Reflections && e.num_phases > 0) {
      const bool distance = p.Scattering_Variable == "Distance" && p.Legend_X.view().find("ixel") == std::string_view::npos;
      // The label, position and phase arrays can differ in length, so the loop ends with the
      // shortest.
      const std::size_t nrp = std::min({nr, e.refl_position.size(), e.refl_phase.size()});
      for (std::size_t r = 0; r < nrp; ++r) {
        // Phase numbers outside 1 to 16 take the nearest end, so the lookup in the tick height
        // tables stays within 16 entries.
        const int f = std::clamp(e.refl_phase[r], 1, 16);
        Tick t;
        t.x = e.refl_position[r];
        t.y_top = ps.Tick_Base_Y + ps.Tick_Top[static_cast<std::size_t>(f - 1)];
        t.y_bottom = ps.Tick_Base_Y + ps.Tick_Bottom[static_cast<std::size_t>(f - 1)];
        if (distance) {
          const int cls = r < e.refl_code.size() ? e.refl_code[r] : 0;
          t.colour = distance_class_colour(cls);
        } else if (magnetic) {
          const std::string_view lab = e.refl_label[r].view();
          // The longer text has to be tested first, because "Nuc.+Mag." also contains "Mag." and
          // would otherwise turn red instead of blue.
          t.colour = lab.find("Nuc.+Mag.") != std::string_view::npos ? rgb(0, 0, 255)
                     : lab.find("Mag.") != std::string_view::npos    ? rgb(255, 0, 0)
                                                                     : pf.Refl_Colour;
        } else {
          t.colour = pf.Refl_Colour;
        }
        g.ticks.push_back(t);
      }
    }
  }
  g.centre_target = ps.Centre_Target;

  // Legend, for every loaded profile (shown or not), up to 32 of them.
  if (pf.Legend_Position != 1 && n <= 32) {
    g.legend_font = text_font(pf.Legend_Font, pf.Legend_Style, pf.Legend_Size, 0);
    // In frame units the columns start at 216, 840 or 1044; the last lies right of the plot area,
    // which ends at 1020.
    const float lx = (pf.Legend_Position == 2 ? 0.18f : pf.Legend_Position == 3 ? 0.7f : 0.87f) * W;
    // One row per entry from 0.8 H down, 0.02 H apart or a quarter more
    // than the legend's character height when that is more, so that the
    // lines never touch (an underscore stays above the next line): a
    // chi-squared line takes the row under its profile and the next
    // profile the row after it.
    const float step = std::max(0.02f, 1.25f * g.legend_font.height);
    int row = 0;
    for (int k = 1; k <= n; ++k) {
      const Profile_Slot& s = profile_slot(k);
      // With the smallest step the first entries stand at 640, 624 and 608. The counter is shared
      // with the chi-squared lines, so each of those moves the following profiles one row down.
      g.legend.push_back({std::string(st.info(k).file_name.trimmed()), lx,
                          (0.8f - static_cast<float>(row++) * step) * H, s.Line_Colour, s.Marker_Colour});
      if (st.prf_profile_shown && st.info(k).chi2 > 0.0001f)
        g.legend.push_back({brtl::fmt::format_line("(a,f8.4)", {"Chi2: ", st.info(k).chi2}), lx,
                            (0.8f - static_cast<float>(row++) * step) * H, s.Line_Colour, s.Marker_Colour});
    }
  }
  return g;
}

// The limits are stored before the build, so the plot state already holds them while the picture
// is worked out and drawn.
void plot_graph2d(int n, float x1, float x2, float y1, float y2, std::optional<std::string_view> scale) {
  PlotState& ps = plot();
  ps.Xdrawn_Min = x1, ps.Xdrawn_Max = x2, ps.Ydrawn_Min = y1, ps.Ydrawn_Max = y2;
  render_graph2d(build_graph2d(n, x1, x2, y1, y2, scale));
}

}  // namespace vireo2006
