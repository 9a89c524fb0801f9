// The constant-wavelength embedded fit: the model and its derivatives, the
// refused jobs, the fit of a numpy-made job against scipy, a job file
// fitted by command with its result files, the result window, the final
// plot, the parameter dialog and the simulation.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_PowderProfiles_Finger.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "calculations/irf.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace cw = vireo::cw_diffraction_pv;
namespace calc = vireo::calculations;
namespace vp = vireo::vireo_params;
namespace plotting = vireo::plotting;
using vireo_test::printf_line;

const std::string data_dir = std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/farrow/";

class Farrow : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    if (!BRTL_PowderProfiles_Finger::prof_tables_ready) BRTL_PowderProfiles_Finger::init_prof_val();
    cw::vs = {};
    cw::cond = {};
    cw::use_asym = cw::use_hps = false;
    cw::result_files.close_all();
    vp::batch_mode = true;
    vp::pik_mode = vp::fit_done = vp::irf_on = vp::ipc_on = false;
    vp::nb_zones_fitted = 0;
    vp::fit_result_window = vp::refinement_window = 0;
    vp::working_folder = dir_.string() + "/";
    calc::irf_file.clear();
    calc::ireso = 0;
    calc::irf_defined = false;
    calc::u_inst = calc::v_inst = calc::w_inst = calc::x_inst = calc::y_inst = calc::z_inst = 0;
  }
  void TearDown() override {
    cw::result_files.close_all();
    std::filesystem::current_path(old_);
    ReaderStore::TearDown();
  }
  // The oracle job run by the command as a user drives it: two cycles a
  // run and the resolution table on, the job and the data file `data`
  // chosen in the file dialogs, "Continue ?" answered Yes then No.
  void queue_oracle_job_by_command(const std::string& data) {
    std::string pik = slurp(data_dir + "oracle.pik");
    pik.replace(pik.find("    30     1    10     2     0     0    50      0      0.0     0"), 63,
                "     2     1    10     2     0     0    50      0      0.0     1");
    write("job.pik", pik);
    vp::batch_mode = false;
    vp::pik_mode = true;
    plotting::auto_search_on = false;
    kit::test::queue_file(path("job.pik"));
    kit::test::queue_file(path(data));
    kit::test::queue_answer(kit::test::Answer::Yes);
    kit::test::queue_answer(kit::test::Answer::No);
  }
  // A job of `npk` peaks on two background points.
  static void job(int jobt, int npk, float a0, float a1) {
    cw::jobt = jobt;
    cw::nbac = 2;
    cw::npeak = npk;
    vp::nb_peaks_fit = npk;
    cw::ang_init = a0;
    cw::ang_fin = a1;
    cw::bac_pos[0] = a0;
    cw::bac_pos[1] = a1;
    cw::vs.N_Params = 11 + 4 * npk;
    cw::rla = 1.54439f / 1.54056f;
  }
  static void peak(int k, float pos, float in, float dg, float de) {
    const int j = cw::peak_index(k);
    cw::vs_pv(j) = pos;
    cw::vs_pv(j + 1) = in;
    cw::vs_pv(j + 2) = dg;
    cw::vs_pv(j + 3) = de;
  }
  static std::string slurp(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path old_;
};

// Every parameter refined; the model at one point with and without
// derivatives.
float model_at(float x, std::vector<float>& der) {
  std::vector<float> values;
  for (int m = 1; m <= cw::vs.N_Params; ++m) {
    cw::vs_code(m) = 1;
    values.push_back(cw::vs_pv(m));
  }
  der.assign(values.size(), 0.0f);
  float y = 0;
  cw::sum_pv_peaks(1, x, y, values, std::span<float>(der));
  return y;
}

TEST_F(Farrow, AnalyticDerivativesMatchCentralDifferences) {
  // A doublet with asymmetry, Caglioti widths, Z, X and the shifts: every
  // chained derivative against a numerical one.
  for (const bool asym : {true, false}) {
  job(1, 2, 20.0f, 40.0f);
  cw::use_asym = asym;
  cw::use_hps = false;
  const float g[9] = {0.5f, 0.02f, 0.015f, 0.01f, -0.005f, 0.008f, 0.01f, 0.3f, 0.002f};
  for (int m = 1; m <= 9; ++m) cw::vs_pv(m) = g[m - 1];
  cw::vs_pv(10) = 100;
  cw::vs_pv(11) = 80;
  peak(1, 28.4f, 2000, 0.02f, 0.05f);
  peak(2, 29.1f, 900, 0.01f, -0.05f);
  for (const float x : {28.35f, 28.47f, 28.52f, 29.05f, 29.2f}) {
    std::vector<float> der;
    model_at(x, der);
    for (int m = 1; m <= cw::vs.N_Params; ++m) {
      if (m == 10 || m == 11) continue;
      const bool position = m > 11 && (m - 12) % 4 == 0;
      const float v = cw::vs_pv(m);
      const float h = position ? 1e-3f : std::max(std::fabs(v) * 1e-3f, 1e-4f);
      std::vector<float> d2;
      cw::vs_pv(m) = v + h;
      const double yp = model_at(x, d2);
      cw::vs_pv(m) = v - h;
      const double ym = model_at(x, d2);
      cw::vs_pv(m) = v;
      const double num = (yp - ym) / (2 * h);
      const double tol = 0.03 * std::fabs(num) + 0.02 * std::fabs(yp) * 1e-2 + 1e-2;
      EXPECT_NEAR(der[static_cast<std::size_t>(m - 1)], num, tol) << "parameter " << m << " at " << x << " asym " << asym;
    }
  }
  }
}

// The library's asymmetric profile: its derivative by the position against
// a central difference (the fit's chain rule relies on it).
TEST_F(Farrow, AsymmetricProfilePositionDerivative) {
  float dt, dg, de, ds, dd, p, q, r;
  for (const float x : {28.35f, 28.47f, 28.52f}) {
    BRTL_PowderProfiles_Finger::prof_val(0.3f, 0.08f, 0.02f, 0.015f, x, 28.4f, dt, dg, de, ds, dd, p, true, false);
    const float h = 0.0005f;
    float a, b, c, e, f;
    BRTL_PowderProfiles_Finger::prof_val(0.3f, 0.08f, 0.02f, 0.015f, x, 28.4f + h, a, b, c, e, f, q, true, false);
    BRTL_PowderProfiles_Finger::prof_val(0.3f, 0.08f, 0.02f, 0.015f, x, 28.4f - h, a, b, c, e, f, r, true, false);
    EXPECT_NEAR(dt, (q - r) / (2 * h), 0.002f * std::fabs(dt) + 0.01f) << x;
  }
}

TEST_F(Farrow, BackgroundIntervalsAndStraightLine) {
  cw::nbac = 3;
  cw::bac_pos[0] = 10;
  cw::bac_pos[1] = 20;
  cw::bac_pos[2] = 30;
  cw::vs_pv(10) = 100;
  cw::vs_pv(11) = 50;
  cw::vs_pv(12) = 70;
  EXPECT_FLOAT_EQ(cw::backa_cwl(20), 50);    // an inner point: the lower interval
  EXPECT_FLOAT_EQ(cw::backa_cwl(25), 60);
  EXPECT_FLOAT_EQ(cw::backa_cwl(5), 112.5f);    // outside: the first two values over the whole span
  cw::nbac = 2;
  cw::bac_pos[1] = 30;
  EXPECT_FLOAT_EQ(cw::backa_cwl(40), 25);    // two points: the line through them, beyond them too
  cw::bac_pos[1] = 10;                       // coinciding points stay finite
  EXPECT_TRUE(std::isfinite(cw::backa_cwl(10)));
}

TEST_F(Farrow, NamesSwitchToTwoDigitsAtTen) {
  cw::set_nampar(10, 10);
  EXPECT_EQ(cw::vs.Name[0].trimmed(), "Ka2/Ka1-ratio");
  EXPECT_EQ(cw::vs.Name[8].trimmed(), "X-PV");
  EXPECT_EQ(cw::vs.Name[17].trimmed(), "background_9");
  EXPECT_EQ(cw::vs.Name[18].trimmed(), "background_10");
  EXPECT_EQ(cw::vs.Name[static_cast<std::size_t>(10 + 10 + 4 * 8 - 1)].trimmed(), "Bragg_Pos_9");
  EXPECT_EQ(cw::vs.Name[static_cast<std::size_t>(10 + 10 + 4 * 9 - 1)].trimmed(), "Bragg_Pos_10");
  EXPECT_EQ(cw::vs.Name[static_cast<std::size_t>(10 + 10 + 4 * 9 + 2)].trimmed(), "Shf_EtaPV_10");
}

TEST_F(Farrow, CutOffsAndSingleWavelength) {
  job(2, 1, 10, 50);
  cw::vs_pv(8) = -0.5f;  // eta below 1E-6 is raised for the Ka1 component
  peak(1, 30, 1000, 0.1f, 0.0f);
  std::vector<float> der;
  EXPECT_FLOAT_EQ(model_at(30 + 4.0f, der), 0.0f);  // exactly 40 FWHM: nothing
  EXPECT_EQ(der[0], 0.0f);                           // no ratio derivative with one wavelength
  const float y = model_at(30.0f, der);
  EXPECT_NEAR(y, 1000 * 0.93943727f / 0.1f, 1.0f);  // a pure Gaussian of unit area
}

TEST_F(Farrow, ModelStaysFiniteOnBadWidthsAndKa2Beyond180) {
  job(1, 1, 150, 179);
  cw::rla = 1.2f;
  cw::vs_pv(1) = 0.5f;
  cw::vs_pv(6) = -0.01f;  // negative radicand at W alone
  peak(1, 160, 1000, 0.2f, 0.2f);
  std::vector<float> der;
  cw::ka2_beyond_180 = cw::negative_radicands = 0;
  for (const float x : {155.f, 160.f, 175.f, 179.f}) {
    EXPECT_TRUE(std::isfinite(model_at(x, der)));
    for (float d : der) EXPECT_TRUE(std::isfinite(d));
  }
  EXPECT_GT(cw::ka2_beyond_180, 0);
  EXPECT_GT(cw::negative_radicands, 0);
}

TEST_F(Farrow, JobsTheModelCannotEvaluateAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"peaks", [] { job(2, 101, 10, 50); }},
      {"radicand", [] { job(2, 1, 10, 50); cw::vs_pv(6) = -1; peak(1, 30, 10, 0.1f, 0); }},
      {"180", [] { job(1, 1, 10, 170); cw::rla = 1.2f; peak(1, 160, 10, 0.1f, 0); }},
      {"FWHM", [] { job(4, 1, 10, 50); peak(1, 30, 10, -0.1f, 0); }},
  };
  for (const auto& c : cases) {
    cw::vs = {};
    c.set();
    EXPECT_NE(cw::check_cwl_job().find(c.what == std::string("peaks") ? "Too many peaks" :
                                       c.what == std::string("radicand") ? "Negative U" :
                                       c.what == std::string("180") ? "beyond 180" : "FWHM"),
              std::string::npos)
        << c.what;
    int ierr = 0;
    vp::fit_data_file = (dir_ / "none.dat").string();
    cw::cwl_profile_fitting(ierr);
    EXPECT_EQ(ierr, 1) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "none_PF.OUT")) << c.what;
  }
}

// The numpy-made job fitted from the job file; positions, intensities,
// widths and mixings agree with scipy within the standard deviations.
TEST_F(Farrow, TenPeakJobAgreesWithScipy) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", (dir_ / "oracle.dat").string(), ierr));
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(cw::cond.Converged);
  std::ifstream in(data_dir + "oracle_scipy.txt");
  std::string l;
  std::getline(in, l);
  for (int k = 1; k <= 10; ++k) {
    double v[4], s[4];
    in >> v[0] >> v[1] >> v[2] >> v[3] >> s[0] >> s[1] >> s[2] >> s[3];
    const int j = cw::peak_index(k);
    for (int m = 0; m < 4; ++m) {
      const double sd = std::max<double>(s[m], cw::vs_spv(j + m));
      EXPECT_NEAR(cw::vs_pv(j + m), v[m], sd) << "peak " << k << " item " << m;
      EXPECT_NEAR(cw::vs_spv(j + m), s[m], 0.25 * s[m]) << "sigma of peak " << k << " item " << m;
    }
  }
  std::string word;
  double chi2 = 0;
  in >> word >> chi2;
  EXPECT_NEAR(cw::run.chi2, chi2, 0.01 * chi2);
}

TEST_F(Farrow, ZeroSigmaPointsWeighOneAndEmptyRangeRunsNothing) {
  write("p.dat", "10.0 5 0\n10.1 7 0\n10.2 30 0\n10.3 8 0\n10.4 6 0\n");
  write("p.pik",
        "zero sigma\n 10.0 10.4 2 1 5 1 10 2 0 0 50 0 0 0\n 1.54 1.54\n"
        "0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n10.0 5 1\n10.4 6 1\n10.2 3 0.1 0.5 1 1 0 0\n");
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(path("p.pik"), path("p.dat"), ierr));
  ASSERT_FALSE(cw::run.w.empty());
  for (float w : cw::run.w) EXPECT_EQ(w, 1.0f);
  // A range with no point: no fit, a message, no result.
  write("q.pik",
        "empty\n 50.0 60.0 2 1 5 1 10 2 0 0 50 0 0 0\n 1.54 1.54\n"
        "0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n50.0 5 1\n60.0 6 1\n55 3 0.1 0.5 1 1 0 0\n");
  vp::pattern_count = 0;
  ierr = 0;
  vp::batch_mode = false;
  kit::test::queue_answer(kit::test::Answer::OK);
  cw::cwl_profile_fitting_file(path("q.pik"), path("p.dat"), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(lines_with("box").size(), 1u);
}

TEST_F(Farrow, DamagedJobFileNamesFileAndLineAndRunsNothing) {
  write("d.dat", "10 5\n11 6\n");
  const std::string good_head = "t\n 10 11 2 0 5 1 10 2 1 0 50 0 0 0\n 1.54 1.54\n";
  const std::string globals = "0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n0 0\n";
  struct Case {
    std::string text, message;
    int line;
  };
  const std::vector<Case> cases = {
      {"t\n 10 11 2 zero\n", "! read ain, afin ...: unknown format !", 2},
      {"t\n 10 11 2 0 5 1 10 2 0 0 50 0 0 0\n lambda\n", " ! Wrong PIK file format !", 3},
      {"t\n 10 11 101 0 5 1 10 2 0 0 50 0 0 0\n 1.54 1.54\n", " ! WARNING: too many background parameters !", 3},
      {"t\n 10 11 2 101 5 1 10 2 0 0 50 0 0 0\n 1.54 1.54\n", " ! Too many peaks in the job (at most 100) !", 3},
      // The second job is cut short: the first one does not run either.
      {good_head + globals + "10 5 1\n11 6 1\nt2\n 10 11 2 0 5 1 10 2 0 0 50 0 0 0\n 1.54 1.54\n0 0\n",
       " ! Wrong global parameter line !", 18},
  };
  for (const auto& c : cases) {
    write("bad.pik", c.text);
    kit::test::clear_transcript();
    vp::batch_mode = false;
    kit::test::queue_answer(kit::test::Answer::OK);
    int ierr = 0;
    EXPECT_FALSE(cw::cwl_profile_fitting_file(path("bad.pik"), path("d.dat"), ierr));
    const auto boxes = lines_with("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.message + " (" + path("bad.pik") + ", line " + std::to_string(c.line) + ")"),
              std::string::npos)
        << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(dir_ / "d_PF.OUT"));
  }
}

// A job file fitted by the command, as the user drives it: the file
// dialogs, "Continue ?" answered Yes then No, the result files against
// their layouts.
TEST_F(Farrow, JobFileFittedByCommandWritesTheResultFiles) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  queue_oracle_job_by_command("oracle.dat");
  for (int i = 0; i < 4; ++i) kit::test::queue_answer(kit::test::Answer::OK);
  cw::cwl_farrow_procedure("");
  const auto boxes = lines_with("box");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("text=\"Continue ?\""), std::string::npos);
  EXPECT_NE(boxes[1].find("text=\"Continue ?\""), std::string::npos);

  const std::string stem = path("oracle");
  const auto out = read_lines(stem + "_PF.OUT");
  ASSERT_GT(out.size(), 40u);
  EXPECT_EQ(out[3], "                  --- PROGRAM: Farrow ---");
  EXPECT_EQ(out[8], " => TITLE: oracle.dat");
  EXPECT_EQ(out[11], printf_line(" => 2Theta(init)    : %12.6f", 10.0));
  EXPECT_EQ(out[12], printf_line(" => 2Theta(fin )    : %12.6f", cw::ang_fin));
  EXPECT_EQ(out[13], " => Number of peaks :    10");
  EXPECT_EQ(out[15], " => Number of cycles:     2");

  const auto nw = read_lines(stem + "_PF.new");
  ASSERT_EQ(nw.size(), 31u);
  EXPECT_EQ(nw[0], " => TITLE: oracle.dat");
  EXPECT_EQ(nw[2], printf_line("%10.4f%10.4f%6d%6d%6d%6d%6d%6d%6d%6d%6d %6d   %6d%6d", cw::ang_init, cw::ang_fin, 2, 10,
                               2, 1, 10, 2, 0, 0, 50, 0, 0, 1));
  EXPECT_EQ(nw[3], printf_line("%12.6f%12.6f  <=  Lambda1 & Lambda2", 1.54056, 1.54056));
  EXPECT_EQ(nw[5], printf_line("%16.6f    %2d     %s", 0.0, 0, " <= Kalph2/Kalph1 ratio      &  Flag "));
  EXPECT_EQ(nw[6], printf_line("%16.6f    %2d     %s", 0.0, 0, " <= Asymmetry parameter(S_L) &    \"  "));
  EXPECT_EQ(nw[16], printf_line("%14.4f%14.4f%6d", cw::bac_pos[0], cw::vs_pv(10), 1));
  const int j = cw::peak_index(4);
  EXPECT_EQ(nw[23], printf_line("%14.6f%14.2f%14.6f%14.6f%3d%3d%3d%3d", cw::vs_pv(j), cw::vs_pv(j + 1), cw::vs_pv(j + 2),
                                cw::vs_pv(j + 3), 1, 1, 1, 1));
  EXPECT_EQ(nw[30].substr(0, 10), "!  Chi2 = ");

  const auto qfw = read_lines(stem + "_PF.QFW");
  ASSERT_EQ(qfw.size(), 7u + 5000u);
  EXPECT_EQ(qfw[0], " => TITLE: Ten pseudo-Voigt peaks made with numpy");
  EXPECT_EQ(qfw[1], " => Data file name: " + path("oracle.dat"));
  EXPECT_EQ(qfw[2], " => Instrm        :    1");
  EXPECT_EQ(qfw[5], " => Numb.of.peaks :        10");
  const float ymin = *std::min_element(cw::run.y.begin(), cw::run.y.end());
  const float ymax = *std::max_element(cw::run.y.begin(), cw::run.y.end());
  const float x1 = cw::run.x[0], y1 = cw::run.y[0], c1 = cw::run.yc[0];
  EXPECT_EQ(qfw[7], printf_line("%10.4f%10.2f%10.2f%10.2f%10.2f%10.4f%10.2f %10.2f%8.4f%8.4f", x1, y1, c1,
                                y1 - c1 + ymin - 0.2f * (ymax - ymin), cw::backa_cwl(x1), cw::vs_pv(cw::peak_index(1)),
                                ymin - 0.1f * (ymax - ymin), cw::vs_pv(cw::peak_index(1) + 1), cw::pv_fwhm[0],
                                cw::pv_eta[0]));
  EXPECT_EQ(qfw[17].size(), 50u);  // after the peaks: five columns

  const auto ref = read_lines(stem + "_PF.REF");
  ASSERT_EQ(ref.size(), 13u);
  EXPECT_EQ(ref[0], "");
  EXPECT_EQ(ref[1], " => TITLE: " + path("oracle.dat"));
  const int j1 = cw::peak_index(1);
  EXPECT_EQ(ref[3].substr(0, 99),
            printf_line("%12.6f%12.6f %12.2f%12.2f %12.6f", cw::vs_pv(j1), cw::vs_spv(j1), cw::vs_pv(j1 + 1),
                        cw::vs_spv(j1 + 1), cw::pv_fwhm[0]) +
                ref[3].substr(62, 12) + printf_line("%12.6f", cw::pv_eta[0]) + ref[3].substr(86, 13));
  const auto irf = read_lines(stem + "_PF.IRF");
  ASSERT_EQ(irf.size(), 12u);
  EXPECT_EQ(irf[1], "      10      ! <<== include number of points in the following list");
  // The Gaussian and Lorentzian widths of each peak against the two TCH
  // relations solved here by bisection in double precision.
  for (int k = 1; k <= 10; ++k) {
    const double h = cw::pv_fwhm[static_cast<std::size_t>(k - 1)], eta = cw::pv_eta[static_cast<std::size_t>(k - 1)];
    auto bisect = [](auto f, double a, double b) {
      for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        (f(a) < 0) == (f(m) < 0) ? a = m : b = m;
      }
      return 0.5 * (a + b);
    };
    const double q = bisect([&](double x) { return (1.36603 - 0.47719 * x + 0.11116 * x * x) * x - eta; }, 0, 1);
    const double hl = q * h;
    const double hg = bisect(
        [&](double g) {
          return std::pow(std::pow(g, 5) + 2.69269 * std::pow(g, 4) * hl + 2.42843 * std::pow(g, 3) * hl * hl +
                              4.47163 * g * g * std::pow(hl, 3) + 0.07842 * g * std::pow(hl, 4) + std::pow(hl, 5),
                          0.2) -
                 h;
        },
        0, h);
    const std::string& l = irf[static_cast<std::size_t>(k + 1)];
    EXPECT_NEAR(std::stod(l.substr(14, 12)), hg, 2e-6) << k;
    EXPECT_NEAR(std::stod(l.substr(26, 12)), hl, 2e-6) << k;
  }
  const auto rst = read_lines(stem + "_PF.RST");
  ASSERT_EQ(rst.size(), 6u + 10u);
  EXPECT_EQ(rst[1], "!   data file: oracle.dat");
  EXPECT_EQ(rst[2], printf_line("!    wave (A):   %10.5f  %10.5f  %10.5f", 1.54056, 1.54056, vp::wave_ratio));
  const float p1 = cw::vs_pv(cw::peak_index(1));
  EXPECT_EQ(rst[6].substr(0, 36),
            printf_line("%12.6f%12.6f%12.5f", p1, cw::vs_spv(cw::peak_index(1)),
                        1.54056f / (2 * std::sin(p1 * 0.5f * 3.14159265f / 180))));
  // The fit result is shown in the plot.
  EXPECT_TRUE(vp::loaded.fit_results || vp::qfw_loaded || vp::nb_patterns >= 1);
}

// The summary of the fit (_PF.OUT) is a listing for the eye: a figure too
// wide for its column there (a Chi2 of 10^8, of data whose sigmas are tiny)
// is written whole, and the fit leaves no write fault (the run ends with
// status 0); the result files read back keep their own checks.
TEST_F(Farrow, SummaryListingWritesAChi2TooWideForItsColumnWhole) {
  struct Case {
    double sigma_scale;  // the data file's sigmas multiplied by it
    bool too_wide;       // Chi2 past f14.6
  };
  const Case cases[] = {{1.0, false}, {1.0e-4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sigma_scale);
    brtl::units::clear_write_fault();
    {
      std::ifstream in(data_dir + "oracle.dat");
      std::ofstream out(dir_ / "oracle.dat");
      double x = 0, y = 0, s = 0;
      while (in >> x >> y >> s) out << printf_line("%10.4f%11.1f%11.4f\n", x, y, s * c.sigma_scale);
    }
    queue_oracle_job_by_command("oracle.dat");
    kit::test::queue_answer(kit::test::Answer::OK);  // the resolution file made
    cw::cwl_farrow_procedure("");
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
    const auto out = read_lines(path("oracle") + "_PF.OUT");
    int cycles = 0;
    for (const std::string& l : out) {
      EXPECT_EQ(l.find("**"), std::string::npos) << l;
      if (l.rfind(" => Cycle No.:", 0) != 0 || l.find("Chi2 =") == std::string::npos) continue;
      ++cycles;
      const std::string figure = l.substr(l.find("Chi2 =") + 6);
      // f14.6 where it fits; else one blank and the figure whole.
      EXPECT_EQ(figure.size(), c.too_wide ? figure.size() : 14u) << l;
      EXPECT_EQ(std::stod(figure) >= 1.0e7, c.too_wide) << l;
      if (c.too_wide) EXPECT_EQ(figure.substr(0, 2).find(' '), 0u) << l;
    }
    EXPECT_GE(cycles, 1);
  }
}

TEST_F(Farrow, ResultsShownAgainReplaceTheirBlockWhole) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", path("oracle.dat"), ierr));
  const auto first = read_lines(path("oracle_PF.REF"));
  const auto rst_first = read_lines(path("oracle_PF.RST"));
  // The same set-up shown again: one block in each file, not two.
  vp::fit_done = true;
  cw::result_files.ref.open(path("oracle_PF.REF"), std::ios::binary | std::ios::app);
  cw::result_files.rst.open(path("oracle_PF.RST"), std::ios::binary | std::ios::app);
  cw::cwl_qfw_output_window(cw::run.chi2, cw::run.nobs, cw::run.y, cw::run.yc, cw::run.w);
  cw::result_files.close_all();
  EXPECT_EQ(read_lines(path("oracle_PF.REF")), first);
  EXPECT_EQ(read_lines(path("oracle_PF.RST")), rst_first);
  // A new set-up appends.
  vp::fit_done = false;
  cw::result_files.ref.open(path("oracle_PF.REF"), std::ios::binary | std::ios::app);
  cw::cwl_qfw_output_window(cw::run.chi2, cw::run.nobs, cw::run.y, cw::run.yc, cw::run.w);
  cw::result_files.close_all();
  EXPECT_EQ(read_lines(path("oracle_PF.REF")).size(), 2 * first.size());
}

TEST_F(Farrow, FinalPlotWritesAndCleansPeakFilesInOneFolder) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  write("peak_12.xy", "old\n");
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", path("oracle.dat"), ierr));
  cw::cwl_fit_final_plot(cw::run.x, cw::run.y, cw::run.yc, cw::run.ysub, cw::run.nobs, ierr);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "peak_12.xy"));
  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(std::filesystem::exists(dir_ / ("peak_" + std::to_string(k) + ".xy"))) << k;
  // Observed, ten peaks, calculated, difference, marks.
  EXPECT_EQ(vp::nb_patterns, 14);
  EXPECT_EQ(vp::data_file[11].title, "qvz_fit.cal");
  EXPECT_EQ(vp::nombre_de_points[13], 10);
  const auto cal = read_lines(path("qvz_fit.cal"));
  EXPECT_EQ(cal[1], "! Calculated profile with 10 peaks");
  EXPECT_EQ(cal[2], printf_line("  %12.5f  %12.5f", cw::run.x[0], cw::run.yc[0]));
  const auto peak3 = read_lines(path("peak_3.xy"));
  EXPECT_EQ(peak3[1], "! Peak:  3");
}

TEST_F(Farrow, DialogHasItemsForThePeaksItShowsAndReadsValuesBack) {
  // Three peaks; the second is unchecked in the selection column.
  job(1, 3, 20, 40);
  peak(1, 25, 100, 0, 0);
  peak(2, 30, 200, 0, 0);
  peak(3, 35, 300, 0, 0);
  vp::nb_peaks_fit = 3;
  vp::nb_dialog_items = 10 * 3 + 55;
  const int n_items = 55 + 30;
  // Item ids: the edit boxes of Xmin 2, Xmax 4, the ratio 10, Eta0 37; the
  // cycles 75, OK 76 (Cancel 77), the selection boxes 80 to 82.
  // Xmin, Xmax, the ratio left blank, Eta0 0, the cycles 150, peak 2 unselected.
  kit::test::queue_dialog(29900, {{2, "21"}, {4, "39"}, {10, ""}, {37, "0"}, {75, "150"}, {81, "0"}}, 76);
  cw::cwl_dialog_box_farrow_parameters();
  EXPECT_EQ(vp::nb_dialog_items, n_items);
  EXPECT_TRUE(plotting::mode_profile_fit);
  EXPECT_FLOAT_EQ(cw::ang_init, 21);
  EXPECT_FLOAT_EQ(cw::ang_fin, 39);
  EXPECT_EQ(cw::jobt, 2);  // a blank ratio: one wavelength
  EXPECT_FLOAT_EQ(cw::rla, 1.0f);
  EXPECT_FLOAT_EQ(cw::vs_pv(8), 2.0e-4f);
  EXPECT_EQ(cw::cond.Max_Cycles, 99);
  EXPECT_EQ(vp::nb_peaks_fit, 2);
  EXPECT_FLOAT_EQ(cw::vs_pv(cw::peak_index(2)), 35);
  EXPECT_EQ(vp::nb_clicks_fit, 6);
  // Shown again with the two peaks left: 75 items (OK is item 67, Cancel 68).
  kit::test::queue_dialog(29900, {}, 68);
  cw::cwl_dialog_box_farrow_parameters();
  EXPECT_EQ(vp::nb_dialog_items, 75);
  EXPECT_FALSE(plotting::mode_profile_fit);
  // No peak in the range: the warning, no peak left, 55 items next time.
  kit::test::queue_dialog(29900, {{2, "50"}, {4, "60"}}, 67);
  vp::batch_mode = false;
  kit::test::queue_answer(kit::test::Answer::OK);
  cw::cwl_dialog_box_farrow_parameters();
  EXPECT_EQ(vp::nb_peaks_fit, 0);
  kit::test::queue_dialog(29900, {}, 50);
  cw::cwl_dialog_box_farrow_parameters();
  EXPECT_EQ(vp::nb_dialog_items, 55);
}

TEST_F(Farrow, SimulationSamplesFromTheNarrowestPeakAndClosesItsFiles) {
  job(4, 10, 20, 30);
  cw::vs_pv(10) = 10;
  cw::vs_pv(11) = 10;
  for (int k = 1; k <= 10; ++k) peak(k, 20.5f + k * 0.8f, 100, 0.1f + 0.01f * (k - 1), k == 1 ? 0.0f : 1.0f);
  int n = 0;
  cw::determination_nombre_de_points(n);
  EXPECT_EQ(n, 2000);
  cw::cwl_profile_simulation();
  const auto som = read_lines("profile.som");
  ASSERT_EQ(som.size(), 2000u);
  EXPECT_EQ(som.front(), printf_line("%15.5f%15.5f", 20.0, std::stod(som.front().substr(15))));
  EXPECT_EQ(som.back().substr(0, 15), printf_line("%15.5f", 30.0));
  EXPECT_TRUE(std::filesystem::exists("profile_9.sim"));
  EXPECT_TRUE(std::filesystem::exists("profile_10.sim"));
  // Peak 1 a pure Gaussian, peak 10 a pure Lorentzian: the top of each file.
  float y = 0;
  cw::calcul_pv_function(21.3f, cw::peak_index(1), 0.1f, 0.0f, y);
  EXPECT_NEAR(y, 2 * std::sqrt(std::log(2.0f) / 3.14159265f) / 0.1f, 1e-4f);
  cw::calcul_pv_function(28.5f, cw::peak_index(10), 0.19f, 1.0f, y);
  EXPECT_NEAR(y, 2 / (3.14159265f * 0.19f), 1e-4f);
  // A second run rewrites the files from the start.
  cw::cwl_profile_simulation();
  EXPECT_EQ(read_lines("profile_10.sim").size(), 2000u);
  // One peak: profile.som only; a range narrower than the FWHM: no line.
  std::filesystem::remove("profile_1.sim");
  job(4, 1, 20, 20.05f);
  peak(1, 20.02f, 100, 0.1f, 0.5f);
  cw::cwl_profile_simulation();
  EXPECT_TRUE(read_lines("profile.som").empty());
  EXPECT_FALSE(std::filesystem::exists("profile_1.sim"));
}

}  // namespace

namespace {

// The intrinsic profile components with a resolution of kind 1: a peak
// narrower than the instrument is reported and left out of the means,
// which are taken over the peaks that gave a size.
TEST_F(Farrow, IntrinsicComponentsAverageThePeaksThatContributed) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  calc::irf_defined = true;
  calc::ireso = 1;
  calc::w_inst = 0.01f;  // HGi = 0.1: wider than the Gaussian part of the first peaks
  calc::y_inst = 0.005f;
  vp::ipc_on = true;
  vp::x_space = 1;
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", path("oracle.dat"), ierr));
  const auto ipc = read_lines(path("oracle_PF.IPC"));
  std::vector<std::string> rows;
  int negative = 0;
  double sum = 0;
  int used = 0;
  for (const auto& l : ipc) {
    if (l.find("HG_sample negative") != std::string::npos) ++negative;
    if (l.size() > 150 && l[0] == ' ' && l[1] != '>') {
      rows.push_back(l);
      sum += std::stod(l.substr(l.size() - 22, 9));
      ++used;
    }
  }
  EXPECT_GT(negative, 0);
  ASSERT_GT(used, 0);
  EXPECT_EQ(negative + used, 10);
  // The first row against its own widths: HGi = sqrt(W), HLi = Y / cos(theta).
  const std::string& r = rows.front();
  const double pos = std::stod(r.substr(1, 9));
  const double th = pos * 0.5 * 3.14159265358979 / 180.0;
  EXPECT_NEAR(std::stod(r.substr(30, 8)), 0.1, 1e-4);                   // HGi
  EXPECT_NEAR(std::stod(r.substr(54, 8)), 0.005 / std::cos(th), 1e-4);  // HLi
  EXPECT_NEAR(std::stod(r.substr(11, 9)), 2 * std::sin(th) / 1.54056, 1e-4);
  const auto avg = std::find_if(ipc.begin(), ipc.end(),
                                [](const std::string& l) { return l.find("Average apparent size") != std::string::npos; });
  ASSERT_NE(avg, ipc.end());
  EXPECT_NEAR(std::stod(avg->substr(avg->find(':') + 1, 10)), sum / used, 0.02);
  EXPECT_EQ(ipc[1], "! => Data file name: ");
  EXPECT_EQ(ipc.back(), "");
}

// The intrinsic components' file that cannot be written (a full device in
// its place): the fit says so with the system's reason, never that the
// file was created, and the run's fault is kept.
TEST_F(Farrow, IntrinsicComponentsThatCannotBeWrittenAreNotSaidCreated) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  if (!brtl_test::make_full_device(path("oracle_PF.IPC"))) GTEST_SKIP() << "no device node can be made here";
  calc::irf_defined = true;
  calc::ireso = 1;
  calc::w_inst = 0.01f;
  calc::y_inst = 0.005f;
  vp::ipc_on = true;
  vp::x_space = 1;
  brtl::units::clear_write_fault();
  int ierr = 0;
  cw::cwl_profile_fitting_file(data_dir + "oracle.pik", path("oracle.dat"), ierr);
  EXPECT_EQ(cw::cwl_no_results_reason,
            "! Cannot write the file " + path("oracle_PF.IPC") + ": No space left on device !");
  EXPECT_TRUE(brtl::units::write_fault());
  brtl::units::clear_write_fault();
}

// The job-file fit chosen from the menu: the two file dialogs, the run,
// the result read back into the plot.
TEST_F(Farrow, JobFileFitFromTheMenu) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  std::filesystem::copy_file(data_dir + "oracle.pik", dir_ / "oracle.pik");
  vp::batch_mode = false;
  kit::test::queue_file(path("oracle.pik"));
  kit::test::queue_file(path("oracle.dat"));
  for (int i = 0; i < 3; ++i) kit::test::queue_answer(kit::test::Answer::OK);
  vireo::rw_control(614);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "oracle_PF.QFW"));
  EXPECT_NE(lines_with("box").front().find("Convergence Reached!"), std::string::npos);
  EXPECT_EQ(vp::format_code, 100);
  EXPECT_GE(vp::nb_patterns, 1);
  EXPECT_FALSE(vp::pik_mode);
}

// The data file's name and the titles are text: a fit of "oracle at inf
// K.dat" writes its result files and its final plot with them, each in
// place and no fault of the run (each was refused with status 1).
TEST_F(Farrow, ResultFilesOfANameOfNonFiniteWordsWriteItAsText) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle at inf K.dat");
  brtl::units::clear_write_fault();
  queue_oracle_job_by_command("oracle at inf K.dat");
  for (int i = 0; i < 4; ++i) kit::test::queue_answer(kit::test::Answer::OK);
  cw::cwl_farrow_procedure("");
  int ierr = 0;
  plotting::current_pattern = 1;
  vp::data_file[0].title = "oracle at inf K NaN";
  cw::cwl_fit_final_plot(cw::run.x, cw::run.y, cw::run.yc, cw::run.ysub, cw::run.nobs, ierr);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  struct Case {
    const char* file;
    const char* text;
  };
  for (const Case c : {Case{"oracle at inf K_PF.new", " => TITLE: oracle at inf K.dat"},
                       Case{"oracle at inf K_PF.QFW", "oracle at inf K.dat"},
                       Case{"oracle at inf K_PF.REF", " => TITLE: " },
                       Case{"oracle at inf K_PF.RST", "!   data file: oracle at inf K.dat"},
                       Case{"qvz_fit.dom", "! TITLE: oracle at inf K NaN"}, Case{"qvz_fit.cal", "! TITLE: oracle at inf K NaN"},
                       Case{"obs_calc.xy", "! TITLE: oracle at inf K NaN"}, Case{"peaks.xy", "! TITLE: oracle at inf K NaN"},
                       Case{"peak_1.xy", "! TITLE: oracle at inf K NaN"}}) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(std::filesystem::exists(dir_ / c.file));
    if (!std::filesystem::exists(dir_ / c.file)) continue;
    const std::string text = slurp(path(c.file));
    EXPECT_NE(text.find(c.text), std::string::npos) << text.substr(0, 400);
    if (std::string(c.file).find("_PF.") != std::string::npos)
      EXPECT_NE(text.find("oracle at inf K"), std::string::npos) << text.substr(0, 400);
  }
  brtl::units::clear_write_fault();
}

}  // namespace

namespace {

// The interactive set-up on a loaded pattern: the dialog's OK runs the fit
// on the range typed there and replaces the plot by the final fit plot.
TEST_F(Farrow, InteractiveFitFromTheDialogDrawsTheFinalPlot) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  ASSERT_TRUE(read_file(path("oracle.dat"), 1));
  vp::current_file = "oracle.dat";
  vp::batch_mode = false;
  job(2, 1, 0, 0);
  cw::vs_pv(10) = cw::vs_pv(11) = 60;
  peak(1, 22.71f, 2000, 0.09f, 0.3f);
  vp::nb_peaks_fit = 1;
  plotting::mode_profile_fit = true;
  plotting::mode_add_peaks = false;
  // Items for one peak: the peak's eta-shift flag is 55, OK 58.
  // No resolution file chosen at the first set-up.
  kit::test::queue_file("");
  kit::test::queue_dialog(29900, {{2, "20"}, {4, "25"}, {10, "0"}, {55, "1"}}, 58);
  kit::test::queue_answer(kit::test::Answer::OK);
  cw::cwl_farrow_procedure("");
  EXPECT_TRUE(cw::cond.Converged);
  EXPECT_EQ(cw::jobt, 2);
  EXPECT_NEAR(cw::vs_pv(cw::peak_index(1)), 22.7f, 0.001f);
  EXPECT_NEAR(cw::vs_pv(cw::peak_index(1) + 2), 0.09f, 0.002f);
  EXPECT_TRUE(vp::fit_done);
  EXPECT_FALSE(plotting::mode_profile_fit);
  EXPECT_EQ(vp::nb_zones_fitted, 1);
  // Observed, calculated, difference and the peak mark; one peak has no
  // single-peak pattern.
  EXPECT_EQ(vp::nb_patterns, 4);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "qvz_fit.dom"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "peak_1.xy"));
  EXPECT_EQ(read_lines(path("qvz_fit.cal"))[1], "! Calculated profile with  1 peak");
}

}  // namespace

namespace {

// The new job file of a fit starts the next fit from the refined values
// (chosen in the file dialog as a .new file, read through its .PIK copy).
TEST_F(Farrow, NewJobFileReadsBackAsTheRefinedJob) {
  std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", path("oracle.dat"), ierr));
  std::vector<float> refined;
  for (int m = 1; m <= cw::vs.N_Params; ++m) refined.push_back(cw::vs_pv(m));
  kit::test::queue_file(path("oracle_PF.new"));
  kit::test::queue_file(path("oracle.dat"));
  cw::cwl_profile_fitting_start(ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "oracle_PF.PIK"));
  ASSERT_EQ(cw::vs.N_Params, static_cast<int>(refined.size()));
  for (int m = 1; m <= cw::vs.N_Params; ++m)
    EXPECT_NEAR(cw::vs_pv(m), refined[static_cast<std::size_t>(m - 1)],
                1e-3f * std::fabs(refined[static_cast<std::size_t>(m - 1)]) + 1e-3f)
        << m;
}

}  // namespace
