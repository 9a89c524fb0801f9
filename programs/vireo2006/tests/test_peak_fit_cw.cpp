// The constant-wavelength fit on real patterns against scipy's fit of the
// same model from the same start (tools/make_vireo2006_peakfit_scipy.py),
// the files it writes, and the jobs it refuses.
#include <algorithm>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>

#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "calculations/peak_fit_cw.h"
#include "calculations/peak_fit_models.h"
#include "calculations/pik_file.h"
#include "graphics/graph2d.h"
#include "graphics/plot_state.h"
#include "own_folder.h"
#include "peak_fit_support.h"

namespace {

using namespace vireo2006;
using Pattern = BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

// One reference fit: the fitted range, the start values of W, Eta0 and the two background heights,
// a start position and intensity for each peak, and the chi2 and peaks scipy ended with.
struct ScipyCase {
  std::string file;
  float x0 = 0, x1 = 0, w0 = 0, e0 = 0, b0 = 0, b1 = 0;
  std::vector<std::pair<float, float>> start;
  double chi2 = 0;
  std::vector<std::array<double, 3>> peaks;  // position, its deviation, intensity
};

// Reads the reference fits line by line, the first word telling the kind of line. A "case" line
// opens a new entry and the lines after it fill the last one, so it has to come before its
// "start", "result" and "peak" lines. Lines with another first word are skipped, and a file that
// cannot be opened gives an empty list, which the count of cases in the first test catches.
std::vector<ScipyCase> scipy_cases() {
  std::vector<ScipyCase> out;
  std::ifstream in(vireo_test::data("peakfit/scipy_fits.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "case") {
      out.emplace_back();
      auto& c = out.back();
      s >> c.file >> c.x0 >> c.x1 >> c.w0 >> c.e0 >> c.b0 >> c.b1;
    } else if (key == "start") {
      // The pairs run to the end of the line, so the number of peaks of the case is the number of
      // pairs here.
      for (float p, i; s >> p >> i;) out.back().start.emplace_back(p, i);
    } else if (key == "result") {
      s >> out.back().chi2;
    } else if (key == "peak") {
      std::array<double, 3> p{};
      s >> p[0] >> p[1] >> p[2];
      out.back().peaks.push_back(p);
    }
  }
  return out;
}

// The two test patterns: a range line and counts, or two columns; the
// variance is the count.
Pattern load_pattern(const std::string& name) {
  Pattern p;
  std::ifstream in(vireo_test::data(name));
  if (name == "neutron.dat") {
    float a = 0, s = 0, b = 0;
    std::string rest;
    in >> a >> s >> b;
    // Drops what is left of the range line, so that the loop below starts with the counts.
    std::getline(in, rest);
    for (float y; in >> y;) {
      // Y does not hold this point yet, so its size is the index of the point: the first gets a,
      // the second a + s.
      p.X.push_back(a + s * static_cast<float>(p.Y.size()));
      p.Y.push_back(y);
    }
  } else {
    for (float x, y; in >> x >> y;) {
      p.X.push_back(x);
      p.Y.push_back(y);
    }
  }
  p.Npts = static_cast<int>(p.X.size());
  p.Sigma = p.Y;
  p.Y_Calc.assign(p.X.size(), 0.0f);
  p.Background.assign(p.X.size(), 0.0f);
  p.Title = "Test pattern " + name;
  p.Scattering_Variable = "2theta";
  return p;
}

// The job of a case: W, Eta0, the two background heights, the positions
// and intensities free.
void set_job(const ScipyCase& c) {
  // The job, the settings and the parameters are globals that outlive a fit. They are replaced
  // whole, so a caller that wants other options has to set them after this call.
  Fit_Job = {};
  Fit_Settings = {};
  Fit_Vector = {};
  Fit_Job.X_Init = c.x0;
  Fit_Job.X_Fin = c.x1;
  Fit_Job.Nbac = 2;
  Fit_Job.Npeak = static_cast<int>(c.start.size());
  Fit_Job.Lambda1 = 1.909f;
  Fit_Settings.Max_Cycles = 200;
  auto& bp = lists().Background_Points;
  bp.np = 2;
  bp.x[0] = c.x0;
  bp.x[1] = c.x1;
  auto& v = Fit_Vector;
  // Eleven parameters are common to the pattern and four belong to each peak: four peaks make 27.
  v.N_Params = 11 + 4 * Fit_Job.Npeak;
  // Takes parameter numbers that count from 1, while the arrays count from 0. Code 1 frees the
  // parameter; those not set here stay 0 and fixed.
  auto set = [&](int k, float value, int code) {
    v.Value[static_cast<std::size_t>(k - 1)] = value;
    v.Code[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(code);
  };
  set(6, c.w0, 1);
  set(8, c.e0, 1);
  set(10, c.b0, 1);
  set(11, c.b1, 1);
  // Peak k, from 0, has its position at 12 + 4k and its intensity at 13 + 4k: the third peak uses
  // 20 and 21. Its other two parameters stay fixed at 0.
  for (std::size_t k = 0; k < c.start.size(); ++k) {
    lists().Picked_Peaks.peaks[k].Active = 1;
    set(12 + 4 * static_cast<int>(k), c.start[k].first, 1);
    set(13 + 4 * static_cast<int>(k), c.start[k].second, 1);
  }
}

// Takes the number after the 17 characters of the first line that begins with the final chi2
// label. Without such a line, or without the file, the result is -1, which no comparison with a
// positive chi2 accepts.
float listed_chi2(const std::string& listing) {
  std::ifstream in(listing);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(" => Final   Chi2:", 0) == 0) return std::stof(l.substr(17));
  return -1.0f;
}

class CwFit : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    // The best chi2 is a global too: a huge value keeps the result of an earlier test out of this
    // one.
    Best_Chi2_CW = 1.0e30f;
  }
};

TEST_F(CwFit, RealPatternsAgreeWithScipy) {
  const auto cases = scipy_cases();
  ASSERT_EQ(cases.size(), 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Pattern pat = load_pattern(c.file);
    set_job(c);
    int status = 0;
    answer_boxes(1);
    // The name is given without a folder, so the files written land in the test's current folder
    // and are found below by their bare names.
    Run_CW_Fit(c.file, pat, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Fit_Settings.Converged);
    const std::string stem = c.file.substr(0, c.file.find('.'));
    const float chi2 = listed_chi2(stem + "_pf.out");
    // The tolerances differ by quantity: 1% for chi2, scipy's own standard deviation for a
    // position, and 2% for an intensity.
    EXPECT_NEAR(chi2, c.chi2, 0.01 * c.chi2);
    for (std::size_t k = 0; k < c.peaks.size(); ++k) {
      const auto& p = lists().Picked_Peaks.peaks[k];
      EXPECT_NEAR(p.Peak_Position, c.peaks[k][0], c.peaks[k][1]) << "peak " << k + 1;
      EXPECT_NEAR(p.Peak_Intensity, c.peaks[k][2], 0.02 * c.peaks[k][2]) << "peak " << k + 1;
    }
    // The refined job went into a new .pik file that reads back.
    const std::string pik = stem + "-" + std::to_string(static_cast<int>(c.x0 * 10)) + "-" +
                            std::to_string(static_cast<int>(c.x1 * 10)) + ".pik";
    // The refined position is kept before the lists are emptied; after that, a matching value can
    // only have come from the .pik file.
    const float refined = lists().Picked_Peaks.peaks[0].Peak_Position;
    lists() = PeakLists{};
    bool failed = false;
    Read_Pik_File(pik, failed);
    ASSERT_FALSE(failed) << pik;
    EXPECT_NEAR(lists().Picked_Peaks.peaks[0].Peak_Position, refined, 1e-6f);
    // The calculated profile: inside the range the model, outside the data.
    EXPECT_EQ(pat.Y_Calc[0], pat.Y[0]);
  }
}

// After a fit the plot shows the fitted range with room below for one row
// of reflection marks at the refined positions, labelled by peak number.
TEST_F(CwFit, PlotAfterTheFitShowsThePeaksAsOnePhase) {
  // A copy, not a reference: the list of cases is a temporary that ends with this statement.
  const auto c = scipy_cases()[0];
  store().num_profiles = 1;
  store().pattern(1) = load_pattern(c.file);
  Clear_Profile_Extra(store().info(1));
  set_job(c);
  // Both are switched off first, so that finding them on below shows that the fit did it.
  plot().Show_Reflections = plot().Show_Ydif = false;
  int status = 0;
  answer_boxes(1);
  Run_CW_Fit(c.file, store().pattern(1), status);
  ASSERT_EQ(status, 0);
  const auto& p = Fit_Points;
  ASSERT_GT(p.size(), 0);
  float lo = p.y[0], hi = p.y[0];
  for (int i = 0; i < p.size(); ++i) {
    const auto I = static_cast<std::size_t>(i);
    // The extremes cover the observed and the calculated curve, as either may reach further.
    lo = std::min({lo, p.y[I], p.ycalc[I]});
    hi = std::max({hi, p.y[I], p.ycalc[I]});
  }
  // With lo = 0 and r = 100, d is 14: the window runs from -30 to 105 and the tick base lies at
  // -14. The tick top is 14 - 5 = 9 and the bottom 14 - 8.5 = 5.5 above that base, which puts the
  // marks between y = -5 and y = -8.5.
  const float r = hi - lo, d = 0.14f * r;
  const PlotState& ps = plot();
  EXPECT_NEAR(ps.Ywin_Min, lo - 0.3f * r, 1e-3f);
  EXPECT_NEAR(ps.Ywin_Max, hi + 0.05f * r, 1e-3f);
  EXPECT_NEAR(ps.Tick_Base_Y, lo - d, 1e-3f);
  EXPECT_NEAR(ps.Tick_Top[0], d - d / 28.0f * 10.0f, 1e-3f);
  EXPECT_NEAR(ps.Tick_Bottom[0], d - d / 28.0f * 17.0f, 1e-3f);
  EXPECT_EQ(ps.Prf_Phases, 1);
  EXPECT_TRUE(ps.Show_Ycalc && ps.Show_Ydif && ps.Show_Reflections);
  const auto& e = store().info(1);
  EXPECT_TRUE(store().prf_profile_shown);
  EXPECT_EQ(store().prf_profile_index, 1);
  EXPECT_EQ(e.num_phases, 1);
  ASSERT_EQ(e.num_reflections, 4);
  ASSERT_EQ(e.refl_label.size(), 4u);
  // The label is a fixed field of 80 characters: ten of text, with the number right-justified in
  // four, and 70 blanks.
  EXPECT_EQ(e.refl_label[0].view(), std::string("Peak #   1") + std::string(70, ' '));
  EXPECT_EQ(brtl::trim_right(e.refl_label[3].view()), "Peak #   4");
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(e.refl_phase[k], 1);
    EXPECT_FLOAT_EQ(e.refl_position[k], lists().Picked_Peaks.peaks[k].Peak_Position) << k;
  }
  // Drawn: one tick per peak in the row below the pattern, the calculated
  // curve once.
  const Graph2D g = build_graph2d(1, Fit_Job.X_Init, Fit_Job.X_Fin, ps.Ywin_Min, ps.Ywin_Max);
  ASSERT_EQ(g.ticks.size(), 4u);
  // Here the top is in plot coordinates, base and offset added: (lo - d) + (d - 10d/28) = lo -
  // 10d/28.
  EXPECT_NEAR(g.ticks[0].y_top, lo - d / 28.0f * 10.0f, 1e-2f);
  int calc = 0;
  // Both roles are counted together, so a curve drawn once under each would give 2 and fail.
  for (const auto& set : g.sets) calc += set.role == "prf-calc" || set.role == "calc";
  EXPECT_EQ(calc, 1);
}

TEST_F(CwFit, ListingResolutionTableAndSinglePeaks) {
  const auto c = scipy_cases()[0];
  Pattern pat = load_pattern(c.file);
  // The same job runs twice to show that the resolution table grows by its rows while the header
  // stays single.
  for (int run = 0; run < 2; ++run) {
    set_job(c);
    Fit_Job.Make_Irf = true;
    Fit_Job.Plot_Peaks = true;
    // The index for a grid that starts at 10 in steps of 0.05: with x0 = 31.5 it is 22.5 / 0.05 =
    // 450, a point at 32.5 inside the fitted range.
    pat.Sigma[static_cast<std::size_t>((c.x0 + 1.0f - 10.0f) / 0.05f)] = 0.0f;  // sigma 10 there
    // The first run leaves its single-peak profiles in the store; going back to one makes the
    // count below that of one run.
    store().num_profiles = 1;
    int status = 0;
    answer_boxes(1);
    Run_CW_Fit("neutron.dat", pat, status);
    ASSERT_EQ(status, 0);
  }
  const auto listing = read_lines("neutron_pf.out");
  ASSERT_GT(listing.size(), 40u);
  EXPECT_EQ(listing[2], "            ------------------------------------ ");
  EXPECT_EQ(brtl::trim_right(listing[7]), " => TITLE: Test pattern neutron.dat");
  EXPECT_EQ(listing[10], " => 2theta(init)    :    31.500000");
  EXPECT_EQ(listing[12], " => Number of peaks :     4");
  const auto irf = read_lines("neutron_pf.irf");
  ASSERT_EQ(irf.size(), 2u + 8u);  // the header once, four rows per run
  EXPECT_EQ(irf[0], "! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L");
  EXPECT_EQ(irf[1], "       4    <<<< Include number of points in the following list");
  // The table reads back: five-number rows into the resolution record.
  bool error = true;
  // This row is from the first run and the values it is compared with are from the second, which
  // works because both fit the same job to the same data.
  std::istringstream row(irf[2]);
  float pos = 0, hg = 0, hl = 0;
  row >> pos >> hg >> hl;
  EXPECT_NEAR(pos, lists().Picked_Peaks.peaks[0].Peak_Position, 1e-5f);
  const float H = cw_peaks.H1[0];
  const float eta = cw_peaks.e1[0];
  // The Thompson-Cox-Hastings widths give back the FWHM and eta.
  EXPECT_NEAR(std::pow(std::pow(hg, 5.f) + 2.69269f * std::pow(hg, 4.f) * hl + 2.42843f * std::pow(hg, 3.f) * hl * hl +
                           4.47163f * hg * hg * std::pow(hl, 3.f) + 0.07842f * hg * std::pow(hl, 4.f) +
                           std::pow(hl, 5.f),
                       0.2f),
              H, 2e-5f);
  // Eta follows from the Lorentzian share of the width. If hg were 0, H would equal hl, q would be
  // 1 and eta 1.36603 - 0.47719 + 0.11116 = 1.
  const float q = hl / H;
  EXPECT_NEAR(1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q, eta, 2e-5f);
  (void)error;
  // Single peaks: 1 + 4 profiles, and the observed-calculated file.
  EXPECT_EQ(store().num_profiles, 5);
  // Profile 1 is the pattern itself, so peak n is in profile n + 1.
  EXPECT_EQ(brtl::trim_right(store().info(3).file_name.view()), "Peak_number:  2");
  const auto xyy = read_lines("farrow_obscalc.xyy");
  // One row for each point of the whole pattern, not only of the fitted range.
  ASSERT_EQ(xyy.size(), static_cast<std::size_t>(pat.Npts));
  EXPECT_EQ(xyy[0].size(), 12u * 7u);
}

// A copper doublet fitted up to 2theta 180: the peak at 176 has no second
// component (its Bragg angle for Lambda2 does not exist), the one at 165
// has.  The fit finds both from a shifted start, and the single peaks it
// plots and writes hold numbers only.
TEST_F(CwFit, ABackscatteringPeakFitsAndWritesNumbersOnly) {
  // Used twice: with the true positions to generate the data, then with shifted ones as the start
  // of the fit. At 165, sin(82.5) * 1.5444 / 1.5406 = 0.9939, which puts the second component near
  // 167.3; at 176 the same product is 1.0019, and no angle has that sine.
  auto job = [](float p1, float p2) {
    Fit_Job = {};
    Fit_Settings = {};
    Fit_Vector = {};
    Fit_Job.X_Init = 160.0f;
    Fit_Job.X_Fin = 180.0f;
    Fit_Job.Nbac = 2;
    Fit_Job.Npeak = 2;
    Fit_Job.Inst = 1;
    Fit_Job.Lambda1 = 1.5406f;
    Fit_Job.Lambda2 = 1.5444f;
    Fit_Job.Lambda_Ratio = 1.5444f / 1.5406f;
    Fit_Job.Plot_Peaks = true;
    Fit_Settings.Max_Cycles = 200;
    auto& bp = lists().Background_Points;
    bp.np = 2;
    bp.x[0] = 160.0f;
    bp.x[1] = 180.0f;
    auto& v = Fit_Vector;
    v.N_Params = 19;
    // The same layout as in set_job, counted from 0: the wavelength ratio at 0, W at 5, Eta0 at 7,
    // the background heights at 9 and 10, then position and intensity at 11 and 12 and at 15 and
    // 16. Eta0 stays fixed here.
    const float values[19] = {0.5f, 0, 0, 0, 0, 0.04f, 0, 0.4f, 0, 50, 60, p1, 3000, 0, 0, p2, 2000, 0, 0};
    for (int k = 0; k < 19; ++k) v.Value[static_cast<std::size_t>(k)] = values[k];
    for (int k : {5, 9, 10, 11, 12, 15, 16}) v.Code[static_cast<std::size_t>(k)] = 1;
    for (std::size_t k = 0; k < 2; ++k) lists().Picked_Peaks.peaks[k].Active = 1;
  };
  Pattern pat;
  job(165.0f, 176.0f);
  // The data begin at 150, ten degrees below the fitted range, and stop just short of 180.
  for (float x = 150.0f; x < 179.99f; x += 0.02f) {
    float y = 0.0f;
    // The first argument is 1 for the first point and 2 for the later ones. It is told by X being
    // empty, so the point may be stored only after the call.
    CW_Profile_Point(pat.X.empty() ? 1 : 2, x, y, Fit_Vector);
    pat.X.push_back(x);
    pat.Y.push_back(y);
  }
  pat.Npts = static_cast<int>(pat.X.size());
  pat.Sigma = pat.Y;
  pat.Y_Calc.assign(pat.X.size(), 0.0f);
  pat.Background.assign(pat.X.size(), 0.0f);
  pat.Title = "Doublet near backscattering";
  pat.Scattering_Variable = "2theta";
  // The data are made without noise, so a start 0.05 off has to come back to the true values
  // within the narrow limits below.
  job(165.05f, 175.95f);
  store().num_profiles = 1;
  // The write fault is a global: cleared here, a message found after the run belongs to this fit.
  brtl::units::clear_write_fault();
  int status = 0;
  answer_boxes(1);
  Run_CW_Fit("back.dat", pat, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Fit_Job.Fit_Done);
  EXPECT_TRUE(brtl::units::write_fault_message().empty()) << brtl::units::write_fault_message();
  EXPECT_NEAR(lists().Picked_Peaks.peaks[0].Peak_Position, 165.0f, 1e-3f);
  EXPECT_NEAR(lists().Picked_Peaks.peaks[1].Peak_Position, 176.0f, 1e-3f);
  EXPECT_NEAR(lists().Picked_Peaks.peaks[1].Peak_Intensity, 2000.0f, 1.0f);
  ASSERT_EQ(store().num_profiles, 3);
  for (int k = 2; k <= 3; ++k)
    for (float y : store().pattern(k).Y) ASSERT_TRUE(std::isfinite(y)) << "peak " << k - 1;
  const auto xyy = read_lines("farrow_obscalc.xyy");
  ASSERT_EQ(xyy.size(), static_cast<std::size_t>(pat.Npts));
  // This file holds numbers alone, so single characters are enough: an "n" or "N" betrays nan or
  // inf, and a star a field that overflowed. The two files below also hold words, so there the
  // whole "NaN" is sought.
  for (const auto& l : xyy) ASSERT_EQ(l.find_first_of("nN*"), std::string::npos) << l;
  for (const char* f : {"back_pf.out", "back-1600-1800.pik"}) {
    SCOPED_TRACE(f);
    const auto lines = read_lines(f);
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
  }
}

TEST_F(CwFit, RefusedJobsWriteNothing) {
  const auto c = scipy_cases()[0];
  Pattern pat = load_pattern(c.file);
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* message;
  } cases[] = {
      {"one background point", [] { Fit_Job.Nbac = 1; }, "at least two background points"},
      {"ratio 0 refined with two wavelengths",
       [] {
         // Parameter 0 is the wavelength ratio, which set_job leaves at 0; freeing it with two
         // wavelengths makes the refused start.
         Fit_Job.Inst = 1;
         Fit_Vector.Code[0] = 1;
       },
       "Ka2/Ka1 ratio must not start at 0"},
      {"as many free parameters as points",
       [] {
         // The 12 parameters of the message are W, Eta0, two background heights, and a position
         // and an intensity for each of four peaks.
         Fit_Job.X_Init = 33.0f;
         Fit_Job.X_Fin = 33.55f;  // 10 points
       },
       "Too few points in the fitted range: 10 points for 12 refined parameters"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    set_job(c);
    // The change comes after set_job, which would otherwise overwrite it.
    k.change();
    // Drops the boxes of the case before, so that the single box counted below is from this one.
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    answer_boxes(1);
    int status = 0;
    Run_CW_Fit("neutron.dat", pat, status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(k.message), std::string::npos) << boxes()[0];
    EXPECT_FALSE(std::filesystem::exists("neutron_pf.out"));
  }
}

// A listing that cannot be made (the pattern's folder read-only, a folder
// in its place) is said with the system's reason (it named the file alone)
// and ends the fit with nothing written.
TEST_F(CwFit, AListingThatCannotBeMadeSaysWhy) {
  namespace fs = std::filesystem;
  const auto c = scipy_cases()[0];
  Pattern pat = load_pattern(c.file);
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  // A folder that bears the listing's own name, so opening the listing for writing fails although
  // its parent can be written to.
  fs::create_directories("taken/neutron_pf.out");
  const struct {
    const char* folder;
    const char* reason;
  } cases[] = {{"ro", "Read-only file system"}, {"taken", "Is a directory"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.folder);
    set_job(c);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    brtl::units::clear_write_fault();
    answer_boxes(1);
    int status = 0;
    // The listing is put beside the pattern, so the folder in the pattern's name decides which
    // failure occurs.
    Run_CW_Fit(std::string(k.folder) + "/neutron.dat", pat, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"The listing cannot be written: " + std::string(k.folder) +
                                                "/neutron_pf.out (" + k.reason + ")"});
  }
  EXPECT_TRUE(fs::is_empty("ro"));
  brtl::units::clear_write_fault();
}

}  // namespace
