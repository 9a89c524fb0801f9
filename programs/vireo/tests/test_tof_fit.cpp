// The time-of-flight fit as a user drives it: the starting dialog, job
// files with their refusals, the run, the picking by mouse clicks (both
// fits) and the automatic single-peak fit.
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "fitting/farrow.h"
#include "fitting/fit_picking.h"
#include "fitting/fit_state.h"
#include "fitting/single_peak.h"
#include "fitting/tof_fit.h"
#include "plotting/plotting.h"
#include "realwin_draw.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace td = vireo::tof_diffraction;
namespace cw = vireo::cw_diffraction_pv;
namespace fp = vireo::fit_picking;

constexpr int item_dialog = 29900;

class TofFit : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    vp::nb_zones_fitted = 0;
    td::tof_vs = {};
    td::tof_cond = {};
    cw::nbac = 0;
    td::tof_nbac = 2;
    td::tof_dtt1 = 0;
    td::tof_irf = {};
    td::tof_irf_file.clear();
    td::tof_irf_reader = nullptr;
    vp::nb_peaks_fit = vp::nb_clicks_fit = 0;
    vp::fit_done = vp::irf_reload_dialog = vp::pik_mode = vp::pik_mode_tof = vp::batch_mode = false;
    pl::mode_background = pl::mode_selected_points = pl::mode_integration = false;
    pl::mode_profile_fit = pl::mode_add_peaks = pl::mode_remove_peaks = pl::auto_search_on = false;
    pl::zoom_on = pl::focus_on = pl::keep_plot_limits = false;
    pl::x_min_full = 1, pl::x_max_full = 0, pl::y_min_full = 1, pl::y_max_full = 0;
    pl::current_pattern = 1;
    pl::data_tof = false;
    vp::nb_result_patterns = 0;
    vp::lecture_ok = true;
    vireo::general_status_bar();
    std::vector<realwin::MenuItem> menu;
    realwin::create_main_window("Vireo", menu, vireo::menu_module::status_bar, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr,
                                nullptr);
  }
  void TearDown() override {
    td::tof_irf_reader = nullptr;
    ReaderStore::TearDown();
  }

  // The fields of the last item dialog shown (id -> text).
  static std::map<int, std::string> shown_fields() {
    std::map<int, std::string> f;
    std::string last;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind("dialog 29900 ", 0) == 0) last = l;
    const std::regex field(R"(( |^)(\d+)=\"([^\"]*)\")");
    const std::string tail = last.substr(std::min(last.find("fields:"), last.size()));
    for (std::sregex_iterator it(tail.begin(), tail.end(), field), end; it != end; ++it)
      f[std::stoi((*it)[2])] = (*it)[3];
    return f;
  }
  static bool shown(const std::string& text) {
    for (const auto& l : kit::test::transcript_lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static float& P(int m) { return td::tof_vs.Value[static_cast<std::size_t>(m - 1)]; }
  static std::int16_t& F(int m) { return td::tof_vs.Code[static_cast<std::size_t>(m - 1)]; }

  // Item numbers of the dialog for n peaks.
  static int ok(int n) { return 40 + 13 * n; }
  static int cancel(int n) { return 41 + 13 * n; }
  static int add_peaks(int n) { return 42 + 13 * n; }
  static int peak_edit(int k, int s) { return 39 + 13 * (k - 1) + 2 * s; }  // s = 0 .. 5
  static int peak_flag(int k, int s) { return peak_edit(k, s) + 1; }
  static int cycles(int n) { return 39 + 13 * n; }
  static int selection(int n, int k) { return 43 + 13 * n + k; }

  // A data file of TOF x, counts: background 20 to 30 over 10000 .. 14000
  // and one peak of the model at 12000 (intensity 3000), with a fixed
  // counting noise of up to one standard deviation.
  std::string tof_data(const std::string& name = "tof.dat", float zero_at = -1, bool noise = true) {
    td::tof_vs = {};
    td::tof_nbac = 2;
    td::tof_bac_pos[1] = 10000.0f;
    td::tof_bac_pos[2] = 14000.0f;
    td::tof_dtt1 = 7000.0f;
    P(1) = 0.08f, P(2) = 0.03f, P(3) = 0.0f, P(4) = 50.0f, P(5) = 10.0f, P(6) = 0.0f;
    P(7) = 20.0f, P(8) = 30.0f;
    P(9) = 12000.0f, P(10) = 3000.0f;
    td::tof_vs.N_Params = 14;
    std::ostringstream s;
    s << "! synthetic time-of-flight peak\n";
    unsigned seed = 12345;
    for (int i = 0; i <= 1000; ++i) {
      const float x = 10000.0f + 4.0f * static_cast<float>(i);
      float y;
      td::sum_jorgensen_vondreele_peaks(i == 0 ? 1 : 2, x, y, {}, std::nullopt);
      seed = seed * 1103515245u + 12345u;
      if (noise) y += std::sqrt(y) * (static_cast<float>((seed >> 8) % 2001u) / 1000.0f - 1.0f);
      if (x == zero_at) y = 0;
      s << vireo_test::printf_line("%.1f %.6f\n", x, y);
    }
    write(name, s.str());
    td::tof_vs = {};
    return path(name);
  }
  // Job files run as the job-file command runs them.
  static void job_mode() { vp::pik_mode = vp::pik_mode_tof = true; }
  // A job of one peak starting off the truth, on format 1 data (Inst 10).
  static std::string job_text(int nbac = 2, const std::string& peak = "12003.0 2700.0 0 0 0 0  1 1 0 0 0 0",
                              float init = 10000, float fin = 14000) {
    std::ostringstream s;
    s << "TOF test job\n! TOF_init TOF_fin Nbac Npeak Ncyc Inst Jobt Cont Weight Corr Constr Percent\n";
    s << init << " " << fin << " " << nbac << " 1 30 10 1 0 0 50 0 0.0\n7000.0\n";
    s << "0.08 0\n0.03 0\n0.0 0\n50.0 0\n10.0 0\n0.0 0\n";
    for (int i = 0; i < nbac; ++i)
      s << init + (fin - init) * static_cast<float>(i) / static_cast<float>(std::max(nbac - 1, 1)) << " 25.0 1\n";
    s << peak << "\n";
    return s.str();
  }
};

// ------------------------------------------------------------------ dialog

TEST_F(TofFit, DialogDerivesTheProfileFromTheResolutionAndBuildsItsItems) {
  td::tof_init = 10000, td::tof_fin = 14000, td::tof_dtt1 = 7000;
  td::tof_irf.sigma = {0.0f, 50.0f, 10.0f};
  td::tof_irf.gamma = {0.0f, 2.0f, 0.0f};
  td::tof_irf.alfbe = {0.05f, 0.02f, 0.03f, 0.001f};
  vp::nb_peaks_fit = 2;
  P(9) = 11000, P(10) = 500, P(15) = 12000, P(16) = 800;
  F(12) = 1;  // alpha shift of peak 1
  kit::test::queue_dialog(item_dialog, {}, cancel(2));
  td::tof_dialog_box_farrow_parameters();
  const auto f = shown_fields();
  EXPECT_EQ(f.size(), 20u + 13u * 2u);  // the edit and check boxes of 43 + 14 n items
  EXPECT_EQ(vp::nb_dialog_items, 71);
  // alpha0 + alpha1/d, beta0 + beta1/d^4, eta of the TCH widths (numpy).
  EXPECT_NEAR(std::stod(f.at(14)), 0.0675, 1e-6);
  EXPECT_NEAR(std::stod(f.at(17)), 0.020115789, 1e-8);
  EXPECT_NEAR(std::stod(f.at(29)), 0.143886, 2e-6);
  // First set-up: backgrounds, positions and intensities checked; the
  // others show their flags.
  EXPECT_EQ(f.at(9), "1");
  EXPECT_EQ(f.at(12), "1");
  EXPECT_EQ(f.at(15), "0");
  EXPECT_EQ(f.at(peak_flag(1, 0)), "1");
  EXPECT_EQ(f.at(peak_flag(2, 1)), "1");
  EXPECT_EQ(f.at(peak_flag(1, 2)), "0");
  EXPECT_EQ(f.at(peak_flag(1, 3)), "1");
  EXPECT_EQ(f.at(selection(2, 2)), "1");
  EXPECT_EQ(f.at(peak_edit(2, 0)), "12000");
  // Cancel reads nothing back and ends the fit mode.
  EXPECT_FALSE(pl::mode_profile_fit);
  EXPECT_TRUE(vp::lecture_ok);
  EXPECT_EQ(vp::nb_peaks_fit, 2);

  // Without a coefficient the stored values are shown; no peak: 43 items.
  td::tof_dtt1 = 0;
  P(1) = 0.5f, P(2) = 0.25f, P(6) = 0.125f;
  vp::nb_peaks_fit = 0;
  kit::test::clear_transcript();
  kit::test::queue_dialog(item_dialog, {}, cancel(0));
  td::tof_dialog_box_farrow_parameters();
  const auto g = shown_fields();
  EXPECT_EQ(g.size(), 20u);
  EXPECT_EQ(vp::nb_dialog_items, 43);
  EXPECT_EQ(g.at(14), "0.5");
  EXPECT_EQ(g.at(29), "0.125");
  // Resolution widths of 0: no mixing (not 0/0).
  float a, b, eta;
  td::tof_irf = {};
  td::tof_profile_from_resolution(1.5f, a, b, eta);
  EXPECT_EQ(eta, 0.0f);
}

TEST_F(TofFit, DialogOkReadsBackSelectsAndKeepsThePeaksInRange) {
  td::tof_init = 10000, td::tof_fin = 14000;
  vp::nb_peaks_fit = 3;
  P(9) = 11000, P(15) = 12000, P(21) = 15000;
  vp::pattern_count = 1;
  // Peak 1 unselected, peak 3 outside the range: peak 2 alone is kept, its
  // values and flags moved to the front; 150 cycles become 99; a blank
  // entry reads 0.
  kit::test::queue_dialog(item_dialog,
                          {{6, "7000"},
                           {20, ""},
                           {peak_edit(2, 1), "900"},
                           {peak_edit(2, 3), "0.01"},
                           {peak_flag(2, 3), "1"},
                           {peak_flag(1, 3), "0"},
                           {cycles(3), "150"},
                           {selection(3, 1), "0"}},
                          ok(3));
  td::tof_dialog_box_farrow_parameters();
  EXPECT_TRUE(vp::lecture_ok);
  EXPECT_TRUE(pl::mode_profile_fit);
  EXPECT_EQ(vp::nb_peaks_fit, 1);
  EXPECT_EQ(vp::nb_clicks_fit, 4);
  EXPECT_FLOAT_EQ(P(9), 12000);
  EXPECT_FLOAT_EQ(P(10), 900);
  EXPECT_FLOAT_EQ(P(12), 0.01f);
  EXPECT_EQ(F(12), 1);
  EXPECT_EQ(F(9), 1);  // first set-up: position checked
  EXPECT_FLOAT_EQ(P(3), 0.0f);
  EXPECT_EQ(td::tof_cond.Max_Cycles, 99);
  EXPECT_FLOAT_EQ(td::tof_dtt1, 7000);
  EXPECT_FLOAT_EQ(vp::p1[0], 7000);
  EXPECT_FLOAT_EQ(td::tof_bac_pos[2], 14000);
  EXPECT_EQ(td::tof_vs.N_Params, 14);

  // No peak strictly inside the range: the warning, no peak left.
  vp::nb_peaks_fit = 1;
  P(9) = 14000;
  kit::test::clear_transcript();
  kit::test::queue_dialog(item_dialog, {}, ok(1));
  kit::test::queue_answer(kit::test::Answer::OK);
  td::tof_dialog_box_farrow_parameters();
  EXPECT_TRUE(shown(" !! No reflexions in the TOF range !!"));
  EXPECT_EQ(vp::nb_peaks_fit, 0);
}

TEST_F(TofFit, DialogRefusesAMissingCoefficientAndUnreadableEntries) {
  vp::nb_peaks_fit = 1;
  P(9) = 12000;
  td::tof_dtt1 = 7000;
  kit::test::queue_dialog(item_dialog, {{2, "10500"}, {6, "0"}}, ok(1));
  kit::test::queue_answer(kit::test::Answer::OK);
  td::tof_dialog_box_farrow_parameters();
  EXPECT_TRUE(shown(" d to TOF coefficient must absolutely be entered !"));
  EXPECT_FALSE(vp::lecture_ok);
  EXPECT_FALSE(pl::mode_profile_fit);
  EXPECT_FLOAT_EQ(td::tof_init, 10500);  // read before the coefficient: kept

  // An entry that is not a number ends the dialog; it comes back.
  kit::test::queue_dialog(item_dialog, {{6, "7000"}, {14, "abc"}, {17, "0.5"}}, ok(1));
  td::tof_dialog_box_farrow_parameters();
  EXPECT_FALSE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(td::tof_dtt1, 7000);
  EXPECT_NE(P(2), 0.5f);
  // "Load IRF file" reads the chosen resolution file and drops the edits.
  std::string read_file_name;
  td::tof_irf_reader = [&](const std::string& f) {
    read_file_name = f;
    return true;
  };
  write("new.irf", "! resolution\n");
  kit::test::queue_dialog(item_dialog, {{2, "9000"}}, 43 + 13);
  kit::test::queue_file(path("new.irf"));
  td::tof_dialog_box_farrow_parameters();
  EXPECT_TRUE(vp::irf_reload_dialog);
  EXPECT_FALSE(pl::mode_profile_fit);
  EXPECT_EQ(read_file_name, path("new.irf"));
  EXPECT_FLOAT_EQ(td::tof_init, 10500);
  // "Add peak(s)" drops the edits.
  kit::test::queue_dialog(item_dialog, {{2, "9000"}}, add_peaks(1));
  td::tof_dialog_box_farrow_parameters();
  EXPECT_TRUE(pl::mode_add_peaks);
  EXPECT_TRUE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(td::tof_init, 10500);
}

// ------------------------------------------------------------------ job files

TEST_F(TofFit, JobFileFitRecoversThePeakAndWritesTheListing) {
  job_mode();
  const std::string data = tof_data();
  write("job.pik", job_text());
  kit::test::queue_answer(kit::test::Answer::OK);  // " Convergence Reached!"
  int ierr = 0;
  ASSERT_TRUE(td::tof_profile_fitting_file(path("job.pik"), data, ierr));
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(shown(" Convergence Reached!"));
  // The truth within three of the fit's standard deviations.
  auto sd = [](int m) { return td::tof_vs.Std_Dev[static_cast<std::size_t>(m - 1)]; };
  for (auto [m, truth] : {std::pair{9, 12000.0f}, {10, 3000.0f}, {7, 20.0f}, {8, 30.0f}}) {
    EXPECT_GT(sd(m), 0.0f) << m;
    EXPECT_NEAR(P(m), truth, 3.0f * sd(m)) << m;
  }
  EXPECT_EQ(td::tof_code, path("tof"));
  EXPECT_TRUE(std::filesystem::exists(path("tof_PF.REF")));
  const auto out = read_lines(path("tof_PF.OUT"));
  auto has = [&](const std::string& l) { return std::find(out.begin(), out.end(), l) != out.end(); };
  EXPECT_TRUE(has("                  --- PROGRAM: Wigeon ---"));
  EXPECT_TRUE(has(" => TITLE: TOF test job"));
  EXPECT_TRUE(has(vireo_test::printf_line(" => TOF(init)       : %14.3f", 10000.0)));
  EXPECT_TRUE(has(vireo_test::printf_line(" => Number of background points : %5d", 2)));
  EXPECT_TRUE(has(vireo_test::printf_line(" => Sig-1       %14.6f%3d", 50.0, 0)));
  EXPECT_TRUE(has(vireo_test::printf_line("%14.6f%14.2f%14.6f%14.6f%14.6f%14.6f     %2d%2d%2d%2d%2d%2d", 12003.0,
                                          2700.0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0, 0, 0, 0)));
  EXPECT_TRUE(has(vireo_test::printf_line(" => Total number of refined parameters: %4d", 4)));
  EXPECT_EQ(std::string(td::tof_vs.Name[8].trimmed()), "Bragg_Pos_1");

  // The new job file starts the next fit from the refined values.
  std::vector<td::TofJob> again;
  ASSERT_EQ(td::read_tof_jobs(path("tof_PF.new"), again), "");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NEAR(again[0].peak[0], P(9), 1e-4f);
  EXPECT_NEAR(again[0].peak[1], P(10), 1e-4f);
  EXPECT_EQ(again[0].inst, 10);  // format 1 of the store
  EXPECT_FLOAT_EQ(again[0].dtt1, 7000.0f);
  const auto nw = read_lines(path("tof_PF.new"));
  EXPECT_EQ(nw[5], vireo_test::printf_line("%14.4f    %2d     %s", 0.08, 0, " <= Global-Alpha &  Flag  "));
  // The profile file: tab-separated, four decimals below a maximum of 100,
  // the peak columns on the first row only.
  const auto prf = read_lines(path("tof_TOF.prf"));
  ASSERT_EQ(prf.size(), 4u + 1001u);
  EXPECT_EQ(prf[3], " T.O.F.\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK");
  auto fields = [](const std::string& l) { return std::count(l.begin(), l.end(), '\t') + 1; };
  EXPECT_EQ(fields(prf[4]), 9);
  EXPECT_EQ(fields(prf[5]), 5);
  EXPECT_EQ(prf[4].substr(0, 21), vireo_test::printf_line("%12.4f\t%8.4f", 10000.0, td::tof_run.y[0]));
  // The refined-parameter list: d of the peak and the standard deviations.
  const auto rf = read_lines(path("tof_PF.REF"));
  ASSERT_GE(rf.size(), 5u);
  EXPECT_EQ(rf[1], " => TITLE: tof.dat");
  EXPECT_NEAR(std::stof(rf[3].substr(14, 14)), P(9) / 7000.0f, 1e-4f);
  EXPECT_NEAR(std::stof(rf[4].substr(28, 14)), td::tof_vs.Std_Dev[9], 1e-3f);
  EXPECT_EQ(td::tof_run.nobs, 1001);
  EXPECT_EQ(vp::nb_patterns, 1);  // a job-file run draws no final plot
}

// The job-file command: the two file dialogs, the fit, then its profile
// file read back as the plot.
TEST_F(TofFit, JobFileCommandShowsTheFittedProfile) {
  const std::string data = tof_data();
  write("job.pik", job_text());
  kit::test::queue_file(path("job.pik"));
  kit::test::queue_file(data);
  kit::test::queue_answer(kit::test::Answer::OK);  // convergence
  ASSERT_EQ(vireo::rw_control(615), 1);
  EXPECT_FALSE(vp::pik_mode);
  EXPECT_TRUE(rd::read_ok);
  EXPECT_EQ(vp::data_file_name, path("tof_TOF.prf"));
  ASSERT_GE(vp::nb_patterns, 2);
  EXPECT_EQ(vp::nombre_de_points[0], 1001);
  EXPECT_NEAR(x(1, 1), 10000.0f, 1e-3f);
  EXPECT_NEAR(y(2, 1), td::tof_run.yc[0], 1e-3f);  // the calculated column
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A fit whose range reaches the largest time of flight a pattern holds
// (1e7 us): the profile file writes every abscissa whole and the command
// reads it back to the last point.  Its f12.4 column filled with asterisks
// at 1e7, and the reading of the profile stopped there.
TEST_F(TofFit, TheProfileFileHoldsAbscissasUpToTheLargest) {
  td::tof_vs = {};
  td::tof_nbac = 2;
  td::tof_bac_pos[1] = 9980000.0f;
  td::tof_bac_pos[2] = 10000000.0f;
  td::tof_dtt1 = 50000.0f;
  P(1) = 0.08f, P(2) = 0.03f, P(3) = 0.0f, P(4) = 0.0f, P(5) = 2.0e5f, P(6) = 0.0f;
  P(7) = 20.0f, P(8) = 30.0f;
  P(9) = 9990000.0f, P(10) = 300000.0f;
  td::tof_vs.N_Params = 14;
  std::ostringstream data;
  for (int i = 0; i <= 1000; ++i) {
    const float x = 9980000.0f + 20.0f * static_cast<float>(i);
    float y;
    td::sum_jorgensen_vondreele_peaks(i == 0 ? 1 : 2, x, y, {}, std::nullopt);
    // A fixed scatter of the counts.
    data << vireo_test::printf_line("%.1f %.6f\n", x, y + std::sqrt(y) * std::sin(12.9898f * static_cast<float>(i)));
  }
  write("far.dat", data.str());
  td::tof_vs = {};
  std::string job = "TOF far job\n! TOF_init TOF_fin Nbac Npeak Ncyc Inst Jobt Cont Weight Corr Constr Percent\n"
                    "9980000 10000000 2 1 30 10 1 0 0 50 0 0.0\n50000.0\n"
                    "0.08 0\n0.03 0\n0.0 0\n0.0 0\n200000.0 0\n0.0 0\n"
                    "9980000 25.0 1\n10000000 25.0 1\n9990010.0 290000.0 0 0 0 0  1 1 0 0 0 0\n";
  write("far.pik", job);
  kit::test::queue_file(path("far.pik"));
  kit::test::queue_file(path("far.dat"));
  kit::test::queue_answer(kit::test::Answer::OK);  // convergence
  ASSERT_EQ(vireo::rw_control(615), 1);
  ASSERT_TRUE(rd::read_ok) << ::testing::PrintToString(kit::test::transcript_lines());
  EXPECT_EQ(vp::data_file_name, path("far_TOF.prf"));
  ASSERT_EQ(vp::nombre_de_points[0], 1001);
  EXPECT_FLOAT_EQ(x(1, 1), 9980000.0f);
  EXPECT_FLOAT_EQ(x(1, 1001), 10000000.0f);
  for (const char* file : {"far_TOF.prf", "far_PF.new", "far_PF.REF", "far_PF.OUT"})
    for (const std::string& l : read_lines(path(file))) EXPECT_EQ(l.find("***"), std::string::npos) << file << ": " << l;
  const auto prf = read_lines(path("far_TOF.prf"));
  ASSERT_EQ(prf.size(), 4u + 1001u);
  EXPECT_EQ(prf.back().substr(0, 13), "10000000.000\t");
  EXPECT_EQ(prf[4].substr(0, 13), "9980000.0000\t");
}

TEST_F(TofFit, DamagedOrRefusedJobsRunNothing) {
  job_mode();
  const std::string data = tof_data();
  std::string bg61;
  {
    std::ostringstream s;
    s << "t\n10000 14000 61 0 30 10 1 0 0 50 0 0.0\n7000\n";
    for (int m = 0; m < 6; ++m) s << "0.1 0\n";
    for (int i = 0; i < 61; ++i) s << 10000 + 50 * i << " 25 1\n";
    bg61 = s.str();
  }
  struct Case {
    std::string text, message;
    int line;
  } cases[] = {
      {bg61, " ! WARNING: too many background parameters !", 2},
      {job_text(1), " ! At least two background points are needed !", 3},
      {job_text(2, "12003.0 2700.0 0 0 zero 0  1 1 0 0 0 0"), " ! Wrong PIK file format !", 13},
      {job_text(2, ""), " ! Wrong PIK file format !", 13},  // the file ends before the peak
      {"title\n10000 abc\n", "! Unknown format !", 2},
      {"title\n10000 14000 2 1 30 10 1 0 0 50 0 0.0\n0\n", " ! The d to TOF coefficient must be positive !", 3},
  };
  for (const auto& c : cases) {
    write("bad.pik", c.text);
    kit::test::clear_transcript();
    kit::test::queue_answer(kit::test::Answer::OK);
    int ierr = 0;
    td::tof_profile_fitting_file(path("bad.pik"), data, ierr);
    EXPECT_EQ(ierr, 1) << c.message;
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("bad.pik, line " + std::to_string(c.line)), std::string::npos) << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(path("tof_PF.OUT"))) << c.message;
  }
  // Sixty background points are accepted.
  std::string bg60 = bg61;
  bg60.replace(bg60.find(" 61 "), 4, " 60 ");
  write("ok.pik", bg60);
  std::vector<td::TofJob> jobs;
  EXPECT_EQ(td::read_tof_jobs(path("ok.pik"), jobs), "");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].bac_pos.size(), 60u);
}

TEST_F(TofFit, RunEdgesNoStemZeroSigmaAndEmptyRange) {
  job_mode();
  // A data file without "." names its results from "_PF" on, in its folder;
  // a point of 0 counts weighs 1, not infinity.
  const std::string data = tof_data("tofdata", 12400.0f);
  write("job.pik", job_text());
  kit::test::queue_answer(kit::test::Answer::OK);
  int ierr = 0;
  td::tof_profile_fitting_file(path("job.pik"), data, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(std::filesystem::exists(path("_PF.OUT")));
  ASSERT_EQ(td::tof_run.nobs, 1001);
  EXPECT_EQ(td::tof_run.w[600], 1.0f);
  EXPECT_TRUE(std::isfinite(P(10)));
  for (std::size_t i = 0; i < td::tof_run.w.size(); ++i)
    if (i != 600) EXPECT_NEAR(td::tof_run.w[i], 1.0f / td::tof_run.y[i], 1e-6f) << i;

  // A range without data points: refused, nothing fitted.
  write("far.pik", job_text(2, "30003.0 2700.0 0 0 0 0  1 1 0 0 0 0", 30000, 34000));
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  ierr = 0;
  td::tof_profile_fitting_file(path("far.pik"), data, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(shown(" => No data point in the TOF range: nothing to fit"));

  // Data the model meets exactly (chi-square below 1E-5): a run error.
  const std::string exact = tof_data("exact.dat", -1, false);
  kit::test::clear_transcript();
  vp::batch_mode = true;  // no convergence box; a "Continue ?" is answered No
  kit::test::queue_answer(kit::test::Answer::No);
  ierr = 0;
  td::tof_profile_fitting_file(path("job.pik"), exact, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_LT(td::tof_run.chi2, 1.0e-5f);
}

// ------------------------------------------------------------------ picking

class Picking : public TofFit {
 protected:
  void click(float x, float y, int button = 1) { vireo_test::click_data(x, y, button); }
  void post(float px, float py, int button) { vireo_test::click_at(px, py, button); }
  // The pattern of the data file in the store and the picking mode on.
  void start(const std::string& data, int format, bool tof) {
    ASSERT_TRUE(read_file(data, format));
    pl::data_tof = tof;
    pl::current_pattern = 1;
    pl::init_grad();
    ASSERT_EQ(vireo::rw_control(612), 1);
    ASSERT_TRUE(pl::mode_profile_fit);
  }
};

TEST_F(Picking, TofClicksThenDialogThenFit) {
  const std::string data = tof_data();
  start(data, 1, true);
  EXPECT_EQ(kit::test::status_text(0, 1), "Mouse: Left: select left background / Right: Valid & exit");
  click(10100.0f, 20.25f);
  post(0.02f, 0.5f, 1);  // outside the frame: not counted
  click(13900.0f, 29.75f);
  EXPECT_EQ(vp::nb_clicks_fit, 2);
  const float top = 0.9f * pl::y_max_plot;
  click(12000.0f, top);  // a peak top
  EXPECT_EQ(vp::nb_peaks_fit, 1);
  EXPECT_NEAR(P(9), 12000.0f, 10.0f);
  const float height = P(10);
  // Above the line through the two background clicks.
  EXPECT_NEAR(height, top - (20.0f + 10.0f * (P(9) - 10000.0f) / 4000.0f), 0.02f * top);

  // The right click: the resolution file, the heights made intensities,
  // the dialog (OK), the fit.
  td::tof_irf_reader = [](const std::string&) {
    td::tof_dtt1 = 7000.0f;
    td::tof_irf.sigma = {0.0f, 50.0f, 10.0f};
    td::tof_irf.alfbe = {0.08f, 0.03f, 0.0f, 0.0f};
    td::tof_vs.Value[2] = 0.0f, td::tof_vs.Value[3] = 50.0f, td::tof_vs.Value[4] = 10.0f;
    return true;
  };
  write("inst.irf", "! resolution\n");
  kit::test::queue_file(path("inst.irf"));
  kit::test::queue_dialog(item_dialog, {}, ok(1));
  kit::test::queue_answer(kit::test::Answer::OK);  // convergence
  click(12500.0f, 50.0f, 3);
  EXPECT_TRUE(vp::fit_done);
  EXPECT_FALSE(pl::mode_profile_fit);
  EXPECT_NEAR(P(9), 12000.0f, 3.0f * td::tof_vs.Std_Dev[8]);
  EXPECT_NEAR(P(10), 3000.0f, 3.0f * td::tof_vs.Std_Dev[9]);
  // The final plot: observed, calculated, difference and the peak mark.
  EXPECT_EQ(vp::nb_patterns, 4);
  EXPECT_EQ(vp::data_file[1].title, "qvz_fit.cal");
  EXPECT_EQ(vp::nombre_de_points[3], 1);
  EXPECT_FLOAT_EQ(x(4, 1), P(9));
  EXPECT_FLOAT_EQ(y(2, 500), td::tof_run.yc[499]);
  EXPECT_EQ(cw::nbac, 0);  // the constant-wavelength state is put back
  const auto f = shown_fields();
  // The intensity the dialog started from: height times the Gaussian FWHM.
  const float dd = std::stof(f.at(peak_edit(1, 0))) / 7000.0f;
  EXPECT_NEAR(std::stof(f.at(peak_edit(1, 1))), height * std::sqrt(8.0f * std::log(2.0f) * (50.0f * dd * dd + 10.0f)),
              0.5f);

  // The command again: the dialog with the fitted values; asking for more
  // peaks is not offered, the fit runs at once with the peak at hand.
  kit::test::clear_transcript();
  kit::test::queue_dialog(item_dialog, {}, add_peaks(1));
  kit::test::queue_answer(kit::test::Answer::OK);  // the message
  kit::test::queue_answer(kit::test::Answer::OK);  // convergence
  ASSERT_EQ(vireo::rw_control(612), 1);
  EXPECT_TRUE(shown("! This option is not currenly available !"));
  EXPECT_TRUE(shown(" Convergence Reached!"));
  EXPECT_FALSE(pl::mode_add_peaks);
  EXPECT_EQ(vp::nb_zones_fitted, 1);  // the range was added after the first fit only
}

TEST_F(Picking, RightClickWithoutPeaksAndTheSixteenthPeak) {
  const std::string data = tof_data();
  start(data, 1, true);
  click(10100.0f, 20.0f);
  click(13900.0f, 30.0f);
  click(13000.0f, 40.0f, 3);
  EXPECT_FALSE(pl::mode_profile_fit);
  EXPECT_FALSE(vp::fit_done);

  // Two background clicks at one abscissa: a flat line at their mean.
  ASSERT_EQ(vireo::rw_control(612), 1);
  click(12000.0f, 20.0f);
  click(12000.0f, 30.0f);
  click(11000.0f, 60.0f);
  EXPECT_NEAR(P(10), 60.0f - 0.5f * (P(7) + P(8)), 0.3f);  // the click lands on a pixel
  EXPECT_TRUE(std::isfinite(P(10)));
  pl::mode_profile_fit = false;

  ASSERT_EQ(vireo::rw_control(612), 1);
  click(10100.0f, 20.0f);
  click(13900.0f, 30.0f);
  for (int k = 0; k < 15; ++k) click(10200.0f + 200.0f * k, 60.0f);
  EXPECT_EQ(vp::nb_peaks_fit, 15);
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  click(13500.0f, 15.0f);  // also below the background line
  EXPECT_EQ(vp::nb_peaks_fit, 15);
  EXPECT_TRUE(shown("!! Maximum peaks number = 15 !!"));
  // A peak below the background line starts with a negative height.
  EXPECT_LT(P(9 + 6 * 14 + 1), 60.0f);
  pl::mode_profile_fit = false;
}

TEST_F(Picking, ConstantWavelengthWidthsFromHalfHeightClicks) {
  std::ostringstream s;
  for (int i = 0; i <= 200; ++i) s << 20.0f + 0.05f * i << " " << 100.0f + 900.0f * std::exp(-0.5f * std::pow((20.0f + 0.05f * i - 25.0f) / 0.1f, 2.0f)) << "\n";
  write("cw.dat", s.str());
  struct Case {
    std::vector<std::pair<float, float>> peaks;  // position, half-height click
    float w, dgamma1;
  } cases[] = {{{{23.0f, 23.1f}, {27.0f, 26.7f}}, 0.16f, 0.0f}, {{{25.0f, 24.8f}}, 0.0f, 0.4f}, {{{25.0f, 25.2f}}, 0.0f, 0.4f}};
  for (const auto& c : cases) {
    vp::pattern_count = 0;
    vp::fit_done = false;
    cw::vs = {};
    start(path("cw.dat"), 1, false);
    click(20.2f, 150.0f);
    click(29.8f, 150.0f);
    for (const auto& [pos, half] : c.peaks) {
      click(pos, 700.0f);
      click(half, 400.0f);
    }
    ASSERT_EQ(vp::nb_peaks_fit, static_cast<int>(c.peaks.size()));
    // The click positions go through pixels: compare with what was stored.
    const float f1 = cw::pv_fwhm[0];
    const float h1 = cw::vs_pv(13);
    // No resolution file is chosen; the fit's dialog follows, its Cancel is
    // item 50 + 9 n.
    kit::test::queue_file("");
    kit::test::queue_dialog(item_dialog, {}, 50 + 9 * static_cast<int>(c.peaks.size()));
    click(29.0f, 300.0f, 3);
    // Clicks land on pixels of about 0.03 in 2theta.
    EXPECT_NEAR(f1, 2.0f * std::fabs(c.peaks[0].first - c.peaks[0].second), 0.07f);
    const float mean = c.peaks.size() > 1 ? 0.5f * (cw::pv_fwhm[0] + cw::pv_fwhm[1]) : 0.0f;
    EXPECT_FLOAT_EQ(cw::vs_pv(6), mean * mean);
    EXPECT_NEAR(cw::vs_pv(6), c.w, 0.03f);
    EXPECT_FLOAT_EQ(cw::vs_pv(14), c.dgamma1 > 0 ? f1 : 0.0f);
    EXPECT_FLOAT_EQ(cw::vs_pv(18), 0.0f);
    EXPECT_NEAR(cw::vs_pv(13), h1 * f1, 1e-3f * std::fabs(h1 * f1));
    EXPECT_NEAR(h1, 550.0f, 5.0f);  // height above the background line at 150
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// ------------------------------------------------------------------ single peak

TEST_F(TofFit, SinglePeakStartAndPatternRestored) {
  std::ostringstream s;
  for (int i = 0; i <= 200; ++i) {
    const float x = 20.0f + 0.05f * i;
    s << x << " " << 100.0f + 0.5f * (x - 20.0f) + 900.0f * std::exp(-0.5f * std::pow((x - 25.0f) / 0.1f, 2.0f)) << "\n";
  }
  write("one.dat", s.str());
  ASSERT_TRUE(read_file(path("one.dat"), 1));
  pl::current_pattern = 1;
  pl::x_min_plot = 24.0f;
  pl::x_max_plot = 26.0f;
  cw::vs = {};
  cw::lambda1 = 1.0f, cw::lambda2 = 1.1f;
  struct Case {
    const char* anode;
    float l1, l2;
    int jobt;
  } cases[] = {{"CU", 1.540598f, 1.544390f, 1}, {"CMD_FE", 1.936080f, 1.940020f, 1}, {"cu", 1.936080f, 1.940020f, 1},
               {"", 1.936080f, 1.940020f, 2}};
  for (const auto& c : cases) {
    vp::batch_mode = true;  // no boxes but "Continue ?"
    kit::test::queue_answer(kit::test::Answer::No);
    ASSERT_TRUE(cw::fit_single_peak_procedure(c.anode)) << c.anode;
    EXPECT_FLOAT_EQ(cw::lambda1, c.l1) << c.anode;
    EXPECT_FLOAT_EQ(cw::lambda2, c.l2) << c.anode;
    EXPECT_EQ(cw::jobt, c.jobt) << c.anode;
    // The window: 24 < x <= 26 (points 81 .. 121).
    EXPECT_NEAR(cw::bac_pos[0], 24.05f, 1e-4f);
    EXPECT_NEAR(cw::bac_pos[1], 26.0f, 1e-4f);
    EXPECT_EQ(vp::nombre_de_points[0], 201);
    EXPECT_NEAR(x(1, 201), 30.0f, 1e-4f);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    std::vector<realwin::MenuItem> menu;
    realwin::create_main_window("Vireo", menu, vireo::menu_module::status_bar, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr,
                                nullptr);
  }
  // A view of fewer than three points is refused.
  pl::x_min_plot = 25.0f;
  pl::x_max_plot = 25.06f;
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(cw::fit_single_peak_procedure(""));
}

// The data file's name and the title are text: a fit of "tof at inf K.dat"
// writes its new job, its profile and its parameter list with them, each in
// place and no fault of the run (each was refused with status 1).
TEST_F(TofFit, ResultFilesOfANameOfNonFiniteWordsWriteItAsText) {
  job_mode();
  const std::string data = tof_data("tof at inf K.dat");
  write("job.pik", job_text());
  kit::test::queue_answer(kit::test::Answer::OK);  // " Convergence Reached!"
  brtl::units::clear_write_fault();
  int ierr = 0;
  ASSERT_TRUE(td::tof_profile_fitting_file(path("job.pik"), data, ierr));
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  struct Case {
    const char* file;
    const char* line;
  };
  for (const Case c : {Case{"tof at inf K_PF.new", "TITLE: tof at inf K.dat"},
                       Case{"tof at inf K_TOF.prf", "TITLE: tof at inf K.dat"},
                       Case{"tof at inf K_PF.REF", " => TITLE: tof at inf K.dat"}}) {
    SCOPED_TRACE(c.file);
    const auto lines = read_lines(path(c.file));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
  }
  brtl::units::clear_write_fault();
}

}  // namespace
