// The plot rebuild, the mode setters with their command states and
// toolbars, and the record of the 2D graph.
#include <cmath>

#include "calculations/fit_job.h"
#include "graphics/graph2d.h"
#include "graphics/plot_engine.h"
#include "graphics/style_tables.h"
#include "kit_draw.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

// Appends a 2theta profile of n points from x0 with y from `y`.
int add_profile(std::vector<float> y, float x0 = 10.0f, const char* name = "p.dat", const char* kind = "DATA") {
  // Profile numbers count from 1, in pattern(), info() and the returned k alike, while flag arrays
  // such as Profile_Shown and profile_has_calc are indexed one lower.
  ProfileStore& s = store();
  const int k = ++s.num_profiles;
  auto& p = s.pattern(k);
  // The slot gets a fresh pattern first: X is filled by push_back below, so points left under this
  // number would otherwise stay in front of the new ones.
  p = DIFFRACTION_PATTERN_TYPE{};
  p.Npts = static_cast<int>(y.size());
  p.Scattering_Variable = "2theta";
  for (std::size_t i = 0; i < y.size(); ++i) p.X.push_back(x0 + static_cast<float>(i));
  p.Y = y;
  // Needs at least one value in y, since front(), back() and the dereferenced min and max are
  // undefined for an empty vector. X rises in steps of 1, so its ends are its limits.
  p.X_Min = p.X.front(), p.X_Max = p.X.back();
  p.Y_Min = *std::min_element(y.begin(), y.end());
  p.Y_Max = *std::max_element(y.begin(), y.end());
  Clear_Profile_Extra(s.info(k));
  s.info(k).file_name = name;
  s.info(k).file_kind = kind;
  return k;
}

using PlotTest = vireo_test::VireoTest;

TEST_F(PlotTest, RemakeSetsRangesModeAndFlags) {
  Set_Plot_Mode_None();
  add_profile({1, 5, 3}, 10.0f);
  Plot_ReMake();
  // A reference, so the checks after the second Plot_ReMake read the new state through it.
  const PlotState& p = plot();
  EXPECT_EQ(graph_mode(), "single");
  EXPECT_FLOAT_EQ(p.Xwin_Min, 10.0f);
  EXPECT_FLOAT_EQ(p.Xwin_Max, 12.0f);
  // The data height is 5 - 1 = 4 and the margin 5% of it, so the window runs from 0.8 to 5.2; the
  // tick base lies 14% below the data, at 0.44.
  EXPECT_FLOAT_EQ(p.Ywin_Min, 1.0f - 0.05f * 4.0f);
  EXPECT_FLOAT_EQ(p.Ywin_Max, 5.0f + 0.05f * 4.0f);
  EXPECT_FLOAT_EQ(p.Tick_Base_Y, 1.0f - 0.14f * 4.0f);
  EXPECT_TRUE(menu::enabled(40042));
  EXPECT_EQ(menu::status(5), "single");
  EXPECT_EQ(menu::toolbars(), (std::array<int, 2>{toolbar_single, toolbar_move}));

  // A second profile in another x space: mixed, both items off, multi.
  const int k = add_profile({2, 2, 2}, 20.0f, "tof.dat");
  // add_profile writes "2theta", so the other x space has to be set before the remake that
  // compares the profiles.
  store().pattern(k).Scattering_Variable = "TOF";
  Plot_ReMake();
  EXPECT_EQ(graph_mode(), "multi");
  EXPECT_TRUE(p.Mixed_Xspace);
  EXPECT_FALSE(menu::enabled(40042));
  EXPECT_FALSE(menu::enabled(40043));
  // The window spans both profiles although their x spaces differ: the second has x 20, 21, 22.
  EXPECT_FLOAT_EQ(p.Xwin_Max, 22.0f);
  EXPECT_EQ(menu::toolbars(), (std::array<int, 2>{toolbar_multi, toolbar_move}));
}

TEST_F(PlotTest, AllYEqualGivesAWindowOfHeightOne) {
  Set_Plot_Mode_None();
  add_profile({7, 7, 7});
  Plot_ReMake();
  // A margin taken as 5% of the data height would be zero here and leave a window without height;
  // instead it is 1 high, with the 7 strictly inside.
  EXPECT_FLOAT_EQ(plot().Ywin_Max - plot().Ywin_Min, 1.0f);
  EXPECT_LT(plot().Ywin_Min, 7.0f);
  EXPECT_GT(plot().Ywin_Max, 7.0f);
}

TEST_F(PlotTest, RietveldProfileLeavesRoomForTicksAndDisablesItsItems) {
  Set_Plot_Mode_None();
  const int k = add_profile({0, 10, 5}, 10.0f, "a.prf", "MONO");
  // Set before the remake, because the tick rows are laid out from the number of phases.
  store().info(k).num_phases = 2;
  Plot_ReMake();
  const PlotState& p = plot();
  EXPECT_TRUE(store().prf_profile_shown);
  EXPECT_EQ(store().prf_profile_index, 1);
  // The lower margin is 20% of the height instead of the usual 5%, so the window starts at -2.
  EXPECT_FLOAT_EQ(p.Ywin_Min, 0.0f - 0.2f * 10.0f);
  // Two phases divide 14% of the height, 1.4, into 8 * 2 + 20 = 36 units of about 0.0389. The
  // first phase's ticks then start at about 1.011 and the second's end at about 0.428.
  const float unit = 0.14f * 10.0f / (8 * 2 + 20);
  EXPECT_FLOAT_EQ(p.Tick_Top[0], 1.4f - 10 * unit);
  EXPECT_FLOAT_EQ(p.Tick_Bottom[1], 1.4f - 25 * unit);
  for (int id : {40024, 40095, 40099, 40154, 40215}) EXPECT_FALSE(menu::enabled(id)) << id;
}

TEST_F(PlotTest, IgnoredSideRegionsNarrowTheRangeOrFallBack) {
  Set_Plot_Mode_None();
  prefs().Ignore_Excl_Sides = true;
  // 116 points from 5 in steps of 1, so x runs from 5 to 120. The region 0 to 10 covers the low
  // end, which moves the lower limit to 10 and leaves the upper one alone.
  const int k = add_profile(std::vector<float>(116, 1.0f), 5.0f);
  auto& e = store().info(k);
  e.num_excluded = 1;
  e.excluded_low[0] = 0.0f;
  e.excluded_high[0] = 10.0f;
  Set_Plot_X_Limits();
  EXPECT_FLOAT_EQ(plot().Xdata_Min, 10.0f);
  EXPECT_FLOAT_EQ(plot().Xdata_Max, 120.0f);
  e.excluded_high[0] = 200.0f;  // the whole pattern
  // With 0 to 200 excluded no point is left to take a range from, so the limits return to those of
  // the full pattern, 5 and 120.
  Set_Plot_X_Limits();
  EXPECT_FLOAT_EQ(plot().Xdata_Min, 5.0f);
  EXPECT_FLOAT_EQ(plot().Xdata_Max, 120.0f);
}

TEST_F(PlotTest, FocusFitsTheYWindowToThePointsInside) {
  Set_Plot_Mode_None();
  add_profile({1, 100, 3, 4, 50});
  Plot_ReMake();
  PlotState& p = plot();
  // x runs from 10 to 14, so only x 12 and 13 with y 3 and 4 count. The height is 1 and the margin
  // 0.05; the 100 at x 11 lies just outside and would show at once in the upper limit.
  p.Xwin_Min = 11.5f, p.Xwin_Max = 13.5f;  // points 3 and 4 inside
  Focus_Y_Range();
  EXPECT_FLOAT_EQ(p.Ywin_Min, 3.0f - 0.05f);
  EXPECT_FLOAT_EQ(p.Ywin_Max, 4.0f + 0.05f);
  const float before = p.Ywin_Min;
  // Without a point in the window there is no minimum or maximum to fit, and the y window must
  // stay as it was.
  p.Xwin_Min = 100, p.Xwin_Max = 200;  // nothing inside
  Focus_Y_Range();
  EXPECT_FLOAT_EQ(p.Ywin_Min, before);
}

// Every setter leaves the states of its column, and the active graph item
// is the one that is off.
TEST_F(PlotTest, ModeSettersFollowTheCommandTable) {
  // A plain function pointer is enough because the lambdas capture nothing; they wrap the setters
  // so that default arguments and different parameter lists fit one type.
  struct Case {
    void (*setter)();
    ModeColumn column;
    const char* word;
  } cases[] = {
      {[] { Set_Plot_Mode_None(); }, ModeColumn::None, "none"},
      {[] { Set_Plot_Mode_Single(); }, ModeColumn::Single, "single"},
      {[] { Set_Plot_Mode_Multi(); }, ModeColumn::Multi, "multi"},
      {[] { Set_Plot_Mode_Multi("log"); }, ModeColumn::Multi, "multi_log"},
      {[] { Set_Plot_Mode_Contour(); }, ModeColumn::Contour, "graph2dcontour"},
      {[] { Set_Plot_Mode_Contour_Log(); }, ModeColumn::ContourLog, "graph2dcontour_log"},
      {[] { Set_Plot_Mode_Graph3d(); }, ModeColumn::Graph3d, "graph3d"},
      {[] { Set_Plot_Mode_Graph3dSurf(); }, ModeColumn::Graph3dSurf, "graph3dsurf"},
      {[] { Set_Plot_Mode_Calculation(1); }, ModeColumn::Calculation, "calculation"},
  };
  for (const Case& c : cases) {
    // Without the reset, an item that a setter forgets to switch could still pass on the state the
    // previous case left behind.
    menu::reset();
    c.setter();
    EXPECT_EQ(graph_mode(), c.word);
    EXPECT_EQ(menu::status(5), c.word);
    for (int id : table_ids()) {
      // A negative state means that the table makes no demand on this item in this column, so it
      // is not checked; 1 is on and 0 is off.
      const int s = table_state(id, c.column);
      if (s >= 0) {
        EXPECT_EQ(menu::enabled(id), s == 1) << c.word << " " << id;
      }
    }
    const bool none = std::string(c.word) == "none";
    // The first and third mouse flags are on in each mode but "none"; the second stays off
    // throughout.
    EXPECT_EQ(menu::mouse(), (std::array<bool, 3>{!none, false, !none})) << c.word;
  }
  // The graph item of the active kind is the one that is off.
  Set_Plot_Mode_Graph3d();
  for (int id : {40027, 40226, 40031, 40227, 40125, 40022}) EXPECT_TRUE(menu::enabled(id)) << id;
  EXPECT_FALSE(menu::enabled(40028));
  // After "none" only the three Enable items of the calculation popups are on.
  Set_Plot_Mode_None();
  for (int id : {40095, 40096, 40138}) EXPECT_TRUE(menu::enabled(id)) << id;
  for (int id : {40099, 40150, 40097, 40139, 40024, 40091, 40120}) EXPECT_FALSE(menu::enabled(id)) << id;
  // The view commands follow "Focus".
  EXPECT_FALSE(menu::enabled(40106));
  Set_Plot_Mode_Single();
  EXPECT_TRUE(menu::enabled(40106));
}

TEST_F(PlotTest, ToolbarsChangeOnlyWithTheKindOfMode) {
  Set_Plot_Mode_Single();
  // The count is taken after the first setter, so whatever that one changed is already in n.
  const int n = menu::toolbar_changes();
  Set_Plot_Mode_Single();
  EXPECT_EQ(menu::toolbar_changes(), n);
  Set_Plot_Mode_Multi();
  EXPECT_EQ(menu::toolbars(), (std::array<int, 2>{toolbar_multi, toolbar_move}));
  Set_Plot_Mode_Multi("log");
  Set_Plot_Mode_Multi();
  // Only the step from single to multi counts. Going to "multi_log" and back changes the mode word
  // but not the kind of mode, so the toolbars are left alone.
  EXPECT_EQ(menu::toolbar_changes(), n + 1);
  Set_Plot_Mode_Contour();
  EXPECT_EQ(menu::toolbars(), (std::array<int, 2>{toolbar_multi, 0}));
}

TEST_F(PlotTest, CalculationKindsSetTheirItems) {
  // The setter decides on item 40159 by the mode it finds when called, so the mode word is written
  // directly before each of the two calls.
  plot().Graph_Mode = "multi";
  Set_Plot_Mode_Calculation(3);
  EXPECT_TRUE(menu::checked(40120));
  EXPECT_FALSE(menu::enabled(40159));  // auto background detection off for several profiles
  plot().Graph_Mode = "single";
  Set_Plot_Mode_Calculation(3);
  EXPECT_TRUE(menu::enabled(40159));
  store().prf_profile_shown = false;
  Set_Plot_Mode_Calculation(2);
  EXPECT_FALSE(menu::enabled(40180));
  store().prf_profile_shown = true;
  Set_Plot_Mode_Calculation(2);
  EXPECT_TRUE(menu::enabled(40180));
  // Single mode without argument clears the fitting model.
  Fit_Job.Ncycles = 5;
  // Any argument given here keeps the model, so the 5 survives; the call without one puts Ncycles
  // back to 30 and resets the peak flags, checked far into the list at index 399.
  Set_Plot_Mode_Single(1);
  EXPECT_EQ(Fit_Job.Ncycles, 5);
  Set_Plot_Mode_Single();
  EXPECT_EQ(Fit_Job.Ncycles, 30);
  EXPECT_EQ(lists().Picked_Peaks.peaks[399].Flags, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
}

TEST(StyleTables, StoredValuesAndDrawingCodes) {
  namespace st = vireo2006::styles;
  // items is indexed from 0 while the code functions count entries from 1:
  // y_label_position_code(1), "--", belongs to items[0], " -none-".
  EXPECT_EQ(st::legend_positions().items[3], "Out right");
  EXPECT_EQ(st::legend_positions().items[0], "No leyend");
  EXPECT_EQ(st::text_styles().items[4], "Opaque");
  // The stored text style is not the drawing code: 5 becomes 8 and 9 becomes 5, while 7 stays.
  // Passing a stored value straight to the drawing would pick another style.
  EXPECT_EQ(st::text_style_code(5), 8);
  EXPECT_EQ(st::text_style_code(9), 5);
  EXPECT_EQ(st::text_style_code(7), 7);
  EXPECT_EQ(st::y_label_position_code(1), "--");
  EXPECT_EQ(st::y_label_position_code(7), "C9");
  EXPECT_EQ(st::y_label_position_code(10), "B9");
  EXPECT_EQ(st::y_label_positions().items[0], " -none-");
  EXPECT_EQ(st::marker_symbol(1), 0);
  EXPECT_EQ(st::marker_symbol(2), 221);
  EXPECT_EQ(st::font_code(3), 103);
  EXPECT_EQ(st::title_position_code(4), "R");
  EXPECT_EQ(st::slot_line_styles().items[4 + 2 - 1], "DotDotDash");  // stored 4 shows as entry 6
  EXPECT_EQ(st::granularity().items[2], "   12");
  EXPECT_EQ(st::prf_line_styles().items.size(), 5u);
}

// ---------------------------------------------------------------- graph

std::vector<const DataSet*> sets_of(const Graph2D& g, int profile, const char* role) {
  // The result points into g.sets, in drawing order. It is valid only while that graph lives
  // unchanged, so call this again after assigning a new graph to g.
  std::vector<const DataSet*> out;
  for (const auto& s : g.sets)
    if (s.profile == profile && s.role == role) out.push_back(&s);
  return out;
}

TEST_F(PlotTest, ProfileThirteenUsesTheStyleOfSlotOne) {
  // Twelve profiles have a slot of their own and the thirteenth starts again at the first, which
  // is why profile 12 is checked below as well.
  for (int k = 1; k <= 13; ++k) add_profile({1, 2, 3});
  prefs().Slots[0].Line_Style = 2;
  prefs().Slots[0].Marker_Kind = 4;
  const Graph2D g = build_graph2d(13, 0, 20, 0, 5);
  const auto s1 = sets_of(g, 1, "obs");
  const auto s13 = sets_of(g, 13, "obs");
  ASSERT_EQ(s13.size(), 2u);  // markers and line
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(s13[i]->colour1, rgb(255, 0, 0));
    EXPECT_EQ(s13[i]->line_style, s1[i]->line_style);
    EXPECT_EQ(s13[i]->symbol, s1[i]->symbol);
  }
  // The stored marker kind 4 reaches the graph as a symbol code, 223, just as kind 2 gives 221 in
  // the style tables.
  EXPECT_EQ(s13[0]->symbol, 223);
  EXPECT_EQ(sets_of(g, 12, "obs")[0]->colour1, rgb(0, 255, 255));
}

TEST_F(PlotTest, DataFileWithACalculatedPatternDrawsItsCurvesWithoutBeingARietveldProfile) {
  Set_Plot_Mode_None();
  const int k = add_profile({10, 20, 30}, 10, "r.dat", "RIETV");
  store().pattern(k).Y_Calc = {9, 18, 33};
  // Index 0 is profile 1. This flag and Y_Calc bring in the calculated curves, while
  // prf_profile_shown stays false after the remake.
  store().profile_has_calc[0] = true;
  Plot_ReMake();
  EXPECT_FALSE(store().prf_profile_shown);
  const Graph2D g = build_graph2d(1, 0, 20, 0, 40);
  ASSERT_EQ(sets_of(g, 1, "calc").size(), 1u);
  ASSERT_EQ(sets_of(g, 1, "diff").size(), 1u);
  // The difference is observed minus calculated, without a shift: 10 - 9, 20 - 18 and 30 - 33.
  EXPECT_EQ(sets_of(g, 1, "diff")[0]->y, (std::vector<float>{1, 2, -3}));
  EXPECT_TRUE(sets_of(g, 1, "bgr").empty());
}

TEST_F(PlotTest, LogScaleDrawsValuesUpToOneAtZero) {
  // The scale is the natural logarithm, so exp(2) is drawn at 2. ln 0.5 would be negative and ln
  // -3 does not exist; both are drawn at 0, like 1.
  add_profile({0.5f, 1.0f, std::exp(2.0f), -3.0f});
  const Graph2D g = build_graph2d(1, 0, 20, 0, 5, "log");
  const auto s = sets_of(g, 1, "obs");
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0]->y, (std::vector<float>{0.0f, 0.0f, 2.0f, 0.0f}));
}

TEST_F(PlotTest, IntegratedIntensitiesGetErrorBarsWithoutALineAndUntransformed) {
  const int k = add_profile({0.5f, 4.0f, 9.0f}, 10, "m.prf", "MONO");
  store().pattern(k).Sigma = {0.1f, 1.0f, 2.0f};
  const Graph2D g = build_graph2d(1, 0, 20, 0, 5, "log");
  const auto obs = sets_of(g, 1, "obs");
  ASSERT_EQ(obs.size(), 2u);  // markers and error bars, no line
  EXPECT_EQ(obs[0]->kind, DataSet::Kind::Markers);
  EXPECT_EQ(obs[1]->kind, DataSet::Kind::ErrorBars);
  // The bars run from y - sigma to y + sigma, for the second point 4 - 1 to 4 + 1. They stay in
  // plain units although "log" is asked for; ln 4 would be about 1.39.
  EXPECT_EQ(obs[1]->ylow, (std::vector<float>{0.4f, 3.0f, 7.0f}));
  EXPECT_EQ(obs[1]->yhigh, (std::vector<float>{0.6f, 5.0f, 11.0f}));
}

TEST_F(PlotTest, LegendUpToThirtyTwoProfilesAndChiSquared) {
  for (int k = 1; k <= 32; ++k) add_profile({1, 2, 3}, 10, ("f" + std::to_string(k) + ".dat").c_str());
  Graph2D g = build_graph2d(32, 0, 20, 0, 5);
  ASSERT_EQ(g.legend.size(), 32u);
  EXPECT_EQ(g.legend[31].text, "f32.dat");
  EXPECT_FLOAT_EQ(g.legend[0].x, 0.7f * 1200);
  // Rows a quarter more apart than the legend's characters are high (size
  // 10: 0.02 of the frame), so that two lines never touch.
  EXPECT_FLOAT_EQ(g.legend_font.height, 0.02f);
  // The spacing is 1.25 * 0.02 = 0.025 of the frame height of 800, which puts the second row at
  // 620.
  EXPECT_FLOAT_EQ(g.legend[1].y, (0.8f - 0.025f) * 800);
  EXPECT_GT(g.legend[0].y - g.legend[1].y, 1.2f * g.legend_font.height * 800);
  prefs().Legend_Size = 6;  // small characters keep the rows of 0.02
  // The spacing has a lower bound of 0.02 of the frame, so the second row moves only to 0.78 * 800
  // = 624.
  EXPECT_FLOAT_EQ(build_graph2d(32, 0, 20, 0, 5).legend[1].y, (0.8f - 0.02f) * 800);
  prefs().Legend_Size = 10;
  plot().Profile_Shown[0] = false;  // hidden profiles stay in the legend
  g = build_graph2d(32, 0, 20, 0, 5);
  EXPECT_EQ(g.legend.size(), 32u);
  EXPECT_TRUE(sets_of(g, 1, "obs").empty());
  // One profile beyond 32 drops the whole legend; it is not cut to the first 32 entries.
  add_profile({1, 2, 3});
  EXPECT_TRUE(build_graph2d(33, 0, 20, 0, 5).legend.empty());
  // A Rietveld profile with a chi-squared adds its line.
  Empty_Store();
  const int k = add_profile({1, 2, 3}, 10, "a.prf", "PRF");
  store().info(k).chi2 = 1.23456f;
  // Set by hand because no Plot_ReMake runs here. Index 1 fits since Empty_Store makes add_profile
  // count from 1 again.
  store().prf_profile_shown = true;
  store().prf_profile_index = 1;
  g = build_graph2d(1, 0, 20, 0, 5);
  ASSERT_EQ(g.legend.size(), 2u);
  // The value is rounded to four decimals and padded on the left; the blanks are part of the
  // expected text.
  EXPECT_EQ(g.legend[1].text, "Chi2:   1.2346");
  // A chi-squared of zero counts as none, so only the file name's row remains.
  store().info(k).chi2 = 0.0f;
  EXPECT_EQ(build_graph2d(1, 0, 20, 0, 5).legend.size(), 1u);
}

TEST_F(PlotTest, TitleIsCutBeforeTheCellAndTicksAreColouredByLabel) {
  const int k = add_profile({1, 2, 3}, 10, "a.prf", "PRF");
  store().pattern(k).Title = "PbSO4 CELL: 8.48 5.40 6.96";
  // This title must not appear: the pattern's own title is used, even when the cut leaves it
  // empty.
  prefs().Title_Single = "abc";
  Graph2D g = build_graph2d(1, 0, 20, 0, 5);
  EXPECT_EQ(g.title, "PbSO4");
  store().pattern(k).Title = "CELL: 1 2 3";
  EXPECT_EQ(build_graph2d(1, 0, 20, 0, 5).title, "");

  // The reflection vectors are parallel, one element per reflection, and num_reflections has to
  // agree with their length.
  auto& e = store().info(k);
  e.num_phases = 1;
  e.num_reflections = 3;
  e.refl_position = {10.5f, 11.0f, 11.5f};
  e.refl_phase = {1, 1, 1};
  e.refl_code = {0, 0, 0};
  e.refl_label = {"(1 0 0) Mag.", "(1 1 0) Nuc.+Mag.", "(2 0 0)"};
  store().prf_profile_shown = true;
  store().prf_profile_index = 1;
  g = build_graph2d(1, 0, 20, 0, 5);
  ASSERT_EQ(g.ticks.size(), 3u);
  // "Nuc.+Mag." also ends in "Mag.", so the longer mark has to be told apart from the shorter or
  // both ticks would be red. A label with neither mark takes the colour from the preferences.
  EXPECT_EQ(g.ticks[0].colour, rgb(255, 0, 0));
  EXPECT_EQ(g.ticks[1].colour, rgb(0, 0, 255));
  EXPECT_EQ(g.ticks[2].colour, prefs().Refl_Colour);
  // Classes 0 and 20 share the colour of class 1.
  EXPECT_EQ(distance_class_colour(0), distance_class_colour(1));
  EXPECT_EQ(distance_class_colour(20), distance_class_colour(1));
}

TEST_F(PlotTest, ExcludedRegionWithFewerThanTwoPointsIsNotRedrawn) {
  const int k = add_profile({1, 2, 3, 4, 5}, 10);
  auto& e = store().info(k);
  e.num_excluded = 2;
  e.excluded_low[0] = 10.2f, e.excluded_high[0] = 10.8f;  // between two points
  e.excluded_low[1] = 11.0f, e.excluded_high[1] = 12.0f;  // points 2 and 3
  const Graph2D g = build_graph2d(1, 0, 20, 0, 5);
  const auto ex = sets_of(g, 1, "excl");
  // Both sets come from the second region. The first lies between x 10 and 11 and holds no point,
  // so it adds none.
  ASSERT_EQ(ex.size(), 2u);  // markers and line of the second region
  // The limits belong to the region: the points at exactly 11 and 12 are in it.
  EXPECT_EQ(ex[0]->x, (std::vector<float>{11.0f, 12.0f}));
  EXPECT_EQ(ex[0]->colour1, prefs().Excl_Colour);
}

}  // namespace

namespace {

// A zoomed graph holds the points the window can show: those within it and
// 5% of its width beside it, and one more on each side for the joins; a
// profile whose x does not ascend is drawn whole.
TEST_F(PlotTest, ZoomedGraphHoldsThePointsTheWindowShows) {
  Set_Plot_Mode_None();
  add_profile(std::vector<float>(101, 3.0f), 10.0f);  // x 10..110
  Plot_ReMake();
  // Gives the x values of the first observed line, or an empty vector if there is none, so check
  // for that before using front() or back().
  auto obs = [](const Graph2D& g) {
    for (const DataSet& s : g.sets)
      if (s.role == "obs" && s.kind == DataSet::Kind::Line) return s.x;
    return std::vector<float>{};
  };
  EXPECT_EQ(obs(build_graph2d(1, 10, 110, 0, 5)).size(), 101u);
  // The width is 10, so 5% adds 0.5 on each side. 49.5 to 60.5 holds the 11 points 50 to 60, and
  // one neighbour at each end makes 13, from 49 to 61.
  const std::vector<float> z = obs(build_graph2d(1, 50, 60, 0, 5));
  ASSERT_FALSE(z.empty());
  EXPECT_EQ(z.front(), 49.0f);
  EXPECT_EQ(z.back(), 61.0f);
  EXPECT_EQ(z.size(), 13u);
  auto& p = store().pattern(1);
  // x now starts 11, 10, 12. The disorder lies far outside the window, yet the whole profile has
  // to be drawn, all 101 points.
  std::swap(p.X[0], p.X[1]);
  EXPECT_EQ(obs(build_graph2d(1, 50, 60, 0, 5)).size(), 101u);
}

// Two patterns, the first a Rietveld profile with a chi-squared, the second
// with a long file name: every legend entry has a row of its own and ends
// inside the plot area at the legend's font.
TEST_F(PlotTest, LegendEntriesOfTwoPatternsKeepInsideThePlot) {
  const int a = add_profile({1, 2, 3}, 10, "pbso4_a.prf", "PRF");
  store().info(a).chi2 = 2.35f;
  store().prf_profile_shown = true;
  store().prf_profile_index = 1;
  add_profile({2, 3, 1}, 10, "a_rather_long_name_of_a_second_pattern_T300K.dat");
  // Draws the picture whose texts are read back below; g only supplies the expected texts, the
  // font and the plot area.
  Plot_ReMake();
  const Graph2D g = build_graph2d(2, 0, 20, 0, 5);
  ASSERT_EQ(g.legend.size(), 3u);
  EXPECT_GT(g.legend[0].y, g.legend[1].y);
  EXPECT_GT(g.legend[1].y, g.legend[2].y);  // the chi-squared row, then the second pattern
  // Where the picture drew the texts, measured at the legend's font.
  const std::vector<std::string> drawn = draw::dump_lines(draw::list_of_bitmap(plot_bitmap()));
  // Widths depend on the selected bitmap, its area and units, and the font. All are set to those
  // of the graph before measuring, so that text_width and the x read from the drawn lines share
  // one scale.
  draw::select_bitmap(plot_bitmap());
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, g.frame_w, g.frame_h);
  kit::WGrTextFont(g.legend_font.family, g.legend_font.style, g.legend_font.width, g.legend_font.height);
  int found = 0;
  for (const std::string& l : drawn) {
    for (const LegendEntry& e : g.legend) {
      // The blank and the opening quote are part of the tail, so an entry does not match a longer
      // text that merely ends with it.
      const std::string tail = " \"" + e.text + "\"";
      // The length test must come before compare: the sizes are unsigned, and for a line shorter
      // than the tail the difference would wrap to a huge position and compare would throw.
      if (l.rfind("text ", 0) != 0 || l.size() < tail.size() || l.compare(l.size() - tail.size(), tail.size(), tail) != 0)
        continue;
      ++found;
      // The x follows the five characters of "text "; stof stops at the first character that is
      // not part of the number.
      const float x = std::stof(l.substr(5));
      EXPECT_LE(x + draw::text_width(e.text), g.area[2] * g.frame_w) << l;
      EXPECT_GE(x, g.area[0] * g.frame_w) << l;
    }
  }
  // Without this count the test would also pass if no drawn text matched an entry and the limits
  // were never checked.
  EXPECT_EQ(found, 3);
}

}  // namespace
