// Where the pieces of the fits meet the rest of the program: the resolution
// file read into the fit, the intrinsic widths from the resolution table,
// the "Load IRF file" button, the fit started from an automatic peak
// search through the menus, the job file written by the set-up dialogs,
// the job-file flag of the readers and the reload of the fitted data.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_PowderProfiles_Finger.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "exports/data_exports.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "fitting/fit_links.h"
#include "fitting/tof_diffraction.h"
#include "fitting/tof_fit.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace cw = vireo::cw_diffraction_pv;
namespace td = vireo::tof_diffraction;
namespace calc = vireo::calculations;
namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
using kit::test::Answer;

const std::string data_dir = std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/farrow/";
constexpr int item_dialog = 29900;

// The failure hook while the program's own loop runs: the loop asking for a
// message once the queue is empty ends the session; anything else fails.
void end_of_session(const std::string& what) {
  if (what == "message call with no message queued") return;
  kit::test::throwing_failure_hook(what);
}

class FitLinks : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    in_folder_ = std::make_unique<vireo_test::InFolder>(dir_);
    if (!BRTL_PowderProfiles_Finger::prof_tables_ready) BRTL_PowderProfiles_Finger::init_prof_val();
    cw::vs = {};
    cw::cond = {};
    cw::result_files.close_all();
    vp::batch_mode = true;
    vp::pik_mode = vp::fit_done = vp::irf_on = vp::ipc_on = false;
    vp::nb_peaks_fit = vp::nb_clicks_fit = 0;
    vp::fit_result_window = vp::refinement_window = 0;
    vp::working_folder = dir_.string() + "/";
    vp::x_space = 1;
    pl::auto_search_on = calc::background_search_on = false;
    pl::data_tof = false;
    pl::data_2theta = true;
    calc::irf_file.clear();
    calc::ireso = 0;
    calc::irf_defined = false;
    calc::u_inst = calc::v_inst = calc::w_inst = calc::x_inst = calc::y_inst = calc::z_inst = 0;
    calc::diffractometer_preset = 0;
    calc::search_fit_start = {};
    calc::fit_links = {};
    td::tof_irf_reader = nullptr;
    vireo::fit_links::connect();
  }
  void TearDown() override {
    cw::result_files.close_all();
    calc::fit_links = {};
    td::tof_irf_reader = nullptr;
    in_folder_.reset();
    ReaderStore::TearDown();
  }
  std::string copy_oracle() const {
    std::filesystem::copy_file(data_dir + "oracle.dat", dir_ / "oracle.dat");
    return path("oracle.dat");
  }
  // The IRESO dialog's radio button of a kind and its OK.
  static void queue_ireso(int kind) {
    const int radio = kind == -1 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : kind == 3 ? 4 : kind == 4 ? 5 : kind == 5 ? 6 : 7;
    kit::test::queue_dialog(item_dialog, {{radio, "1"}}, 8);
  }
  // The pattern read drawn whole, as the open command leaves it.
  static void show_data() {
    vp::lecture_ok = true;
    pl::zoom_on = pl::focus_on = pl::keep_plot_limits = false;
    pl::x_min_full = 1, pl::x_max_full = 0, pl::y_min_full = 1, pl::y_max_full = 0;
    pl::x_grad_automatic = pl::y_grad_automatic = true;
    pl::init_grad();
    pl::dessin();
  }
  std::unique_ptr<vireo_test::InFolder> in_folder_;
};

// A resolution file chosen from the menu lands in the fit's cells: the
// asymmetry, U, V, W (and for kind -1 Eta0 and X), the D-gamma of the
// peaks cleared and the flags 1 to 9 fixed.
TEST_F(FitLinks, ResolutionFileFillsTheFitParameters) {
  write("kind1.irf", "Kind 1 resolution\nASYM 0.021 0.013\n0.004 -0.002 0.003 0.01 0.02 0.0\n");
  write("kindm1.irf", "Kind -1 resolution\n0.005 -0.001 0.002 0.3 0.004 0.0\n");
  struct Case {
    const char* file;
    int kind;
    float u, v, w, eta0, x;
  };
  const Case cases[] = {{"kind1.irf", 1, 0.004f, -0.002f, 0.003f, 0.7f, 0.9f},
                        {"kindm1.irf", -1, 0.005f, -0.001f, 0.002f, 0.3f, 0.004f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    cw::nbac = 2;
    vp::nb_peaks_fit = 2;
    for (int m = 1; m <= 9; ++m) cw::vs_code(m) = 1;
    cw::vs_pv(8) = 0.7f, cw::vs_pv(9) = 0.9f;
    cw::vs_pv(cw::peak_index(1) + 2) = 0.05f;
    cw::vs_pv(cw::peak_index(2) + 2) = 0.06f;
    kit::test::queue_file(path(c.file));
    queue_ireso(c.kind);
    calc::select_irf_file("fit");
    ASSERT_TRUE(vp::lecture_ok);
    EXPECT_FLOAT_EQ(cw::vs_pv(4), c.u);
    EXPECT_FLOAT_EQ(cw::vs_pv(5), c.v);
    EXPECT_FLOAT_EQ(cw::vs_pv(6), c.w);
    EXPECT_FLOAT_EQ(cw::vs_pv(8), c.eta0);
    EXPECT_FLOAT_EQ(cw::vs_pv(9), c.x);
    EXPECT_FLOAT_EQ(cw::vs_pv(cw::peak_index(1) + 2), 0.0f);
    EXPECT_FLOAT_EQ(cw::vs_pv(cw::peak_index(2) + 2), 0.0f);
    for (int m = 1; m <= 9; ++m) EXPECT_EQ(cw::vs_code(m), 0) << m;
    EXPECT_TRUE(calc::irf_defined);
  }
  EXPECT_FLOAT_EQ(cw::vs_pv(2), 0.021f);
  EXPECT_FLOAT_EQ(cw::vs_pv(3), 0.013f);
  // The fit's range is the one the Caglioti dialog starts from.
  cw::ang_init = 12, cw::ang_fin = 48;
  EXPECT_EQ(calc::fit_links.cw_range(), std::make_pair(12.0f, 48.0f));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The intrinsic components of a fit against a resolution table (kind 8):
// the instrumental widths of every peak come from the spline through the
// table, here exact since the table is linear in 2theta.
TEST_F(FitLinks, IntrinsicWidthsFromTheResolutionTable) {
  std::string table = "Table\nWAVE 1.54056\n10\n";
  for (int i = 1; i <= 10; ++i) {
    const double t = 10.0 * i + 5.0;
    table += std::to_string(t) + " " + std::to_string(0.02 + 0.0005 * t) + " " + std::to_string(0.01 + 0.0002 * t) +
             " 0.0 0.0\n";
  }
  write("table.irf", table);
  calc::irf_file = path("table.irf");
  calc::ireso = 8;
  calc::read_irf_file("no");
  ASSERT_TRUE(vp::lecture_ok);
  ASSERT_EQ(calc::nb_points_ireso_4, 10);
  vp::ipc_on = true;
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", copy_oracle(), ierr));
  ASSERT_EQ(ierr, 0);
  int rows = 0;
  for (const auto& l : read_lines(path("oracle_PF.IPC"))) {
    if (l.size() < 150 || l[0] != ' ' || l[1] == '>') continue;
    const double pos = std::stod(l.substr(1, 9));
    EXPECT_NEAR(std::stod(l.substr(30, 7)), 0.02 + 0.0005 * pos, 2e-4) << l;  // HGi
    EXPECT_NEAR(std::stod(l.substr(54, 7)), 0.01 + 0.0002 * pos, 2e-4) << l;  // HLi
    ++rows;
  }
  EXPECT_GT(rows, 5);
}

// The first interactive set-up asks for a resolution file (kind 1 clears
// the D-gamma shifts); the dialog's "Load IRF file" asks for another and
// shows the dialog again, which Cancel ends.
TEST_F(FitLinks, LoadIrfFileFromTheFitDialog) {
  write("first.irf", "First\n0.001 0.002 0.003 0 0 0\n");
  write("second.irf", "Second\n0.004 0.005 0.006 0 0 0\n");
  ASSERT_TRUE(read_file(copy_oracle(), 1));
  vp::batch_mode = false;
  cw::nbac = 2;
  vp::nb_peaks_fit = 1;
  cw::vs_pv(cw::peak_index(1)) = 22.71f;
  cw::vs_pv(cw::peak_index(1) + 1) = 2000;
  cw::vs_pv(cw::peak_index(1) + 2) = 0.09f;
  pl::mode_profile_fit = true;
  kit::test::queue_file(path("first.irf"));
  queue_ireso(1);
  // One peak: Cancel is item 59, "Load IRF file" 61.
  kit::test::queue_dialog(item_dialog, {}, 61);
  kit::test::queue_file(path("second.irf"));
  queue_ireso(1);
  kit::test::queue_dialog(item_dialog, {}, 59);
  cw::cwl_farrow_procedure("");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(calc::irf_file, path("second.irf"));
  EXPECT_FLOAT_EQ(cw::vs_pv(4), 0.004f);
  EXPECT_FLOAT_EQ(cw::vs_pv(6), 0.006f);
  EXPECT_FLOAT_EQ(cw::vs_pv(cw::peak_index(1) + 2), 0.0f);
  // Cancel ends the set-up and closes the resolution window.
  EXPECT_FALSE(realwin::window_exists(calc::irf_window));
  EXPECT_EQ(vp::nb_peaks_fit, 0);
  EXPECT_FALSE(vp::fit_done);
}

// The user's run: a data file, "Automatic peak search" then "Profile
// fitting" chosen from the menus; the diffractometer dialog before the
// fit; the fit starts from the search's peaks and its result is shown.
TEST_F(FitLinks, PeakSearchThenFitFromTheMenus) {
  ASSERT_TRUE(read_file(copy_oracle(), 1));
  vp::current_file = "oracle.dat";
  vp::batch_mode = false;
  vp::plotted_count = 1;
  vireo::menu_definition();
  vireo::general_status_bar();
  vireo::powder_toolbar_definition();
  namespace mm = vireo::menu_module;
  realwin::create_main_window("Vireo", mm::menu_bar, mm::status_bar, mm::powder_toolbar, 0.1f, 0.1f, 0.5f, 0.5f,
                              nullptr, nullptr);
  vireo::modification_menus();
  show_data();

  kit::test::queue_dialog(item_dialog, {}, 13);  // the thresholds as they are
  kit::test::queue_answer(Answer::OK);           // "... peaks have been found"
  ASSERT_TRUE(kit::test::choose_command(401));
  // U, V, W typed into the diffractometer dialog, then OK.
  kit::test::queue_dialog(item_dialog, {{3, "0"}, {5, "0"}, {7, "0.009"}}, 8);
  kit::test::queue_answer(Answer::OK);  // " Convergence Reached!"
  ASSERT_TRUE(kit::test::choose_command(612));
  // The program's loop ends when nothing more is queued.
  kit::test::set_failure_hook(end_of_session);
  realwin::realwin_loop(vireo::rw_control);
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  const auto& start = calc::search_fit_start;
  ASSERT_TRUE(start.prepared);
  ASSERT_GE(start.nb_peaks_fit, 3);
  EXPECT_EQ(calc::diffractometer_preset, 8);
  EXPECT_TRUE(cw::cond.Converged);
  EXPECT_EQ(vp::nb_peaks_fit, start.nb_peaks_fit);
  // The searched pattern was fitted: every peak stays near where the
  // search put it, W refined from the typed value is not asked (fixed).
  for (int k = 1; k <= vp::nb_peaks_fit; ++k)
    EXPECT_NEAR(cw::vs_pv(cw::peak_index(k)), start.vs_pv[static_cast<std::size_t>(start.nbac + 10 + 4 * (k - 1))],
                0.1f)
        << k;
  EXPECT_FLOAT_EQ(cw::vs_pv(6), 0.009f);
  // The result file of the data, read back as the plot.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "oracle_PF.QFW"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "oracle_PF.OUT"));
  EXPECT_EQ(vp::format_code, 100);
  EXPECT_TRUE(vireo::readers::read_ok);
  EXPECT_EQ(vp::nb_patterns, 5) << vp::data_file_name;
  EXPECT_TRUE(vp::qfw_loaded);
}

// Without a diffractometer chosen the fit of a search does not start.
TEST_F(FitLinks, SearchFitWaitsForTheDiffractometer) {
  ASSERT_TRUE(read_file(copy_oracle(), 1));
  show_data();
  kit::test::queue_dialog(item_dialog, {}, 13);
  kit::test::queue_answer(Answer::OK);
  ASSERT_EQ(vireo::rw_control(401), 1);
  ASSERT_TRUE(calc::search_fit_start.prepared);
  kit::test::queue_dialog(item_dialog, {}, 9);  // Cancel
  ASSERT_EQ(vireo::rw_control(612), 1);
  EXPECT_EQ(calc::diffractometer_preset, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "oracle_PF.OUT"));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A search that found fewer than three peaks asks for a job file instead;
// no job file chosen ends the command and the search mode.
TEST_F(FitLinks, SearchOfTwoPeaksAsksForAJobFile) {
  std::string data;
  for (int i = 0; i <= 1000; ++i) {
    const double x = 20.0 + 0.02 * i;
    const double y = 100.0 + 1000.0 * std::exp(-std::pow((x - 25.0) / 0.08, 2)) +
                     600.0 * std::exp(-std::pow((x - 35.0) / 0.1, 2));
    data += std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  write("two.dat", data);
  ASSERT_TRUE(read_file(path("two.dat"), 1));
  show_data();
  kit::test::queue_dialog(item_dialog, {}, 13);
  kit::test::queue_answer(Answer::OK);
  ASSERT_EQ(vireo::rw_control(401), 1);
  ASSERT_EQ(calc::search_fit_start.nb_peaks_fit, 2);
  kit::test::queue_file("");
  ASSERT_EQ(vireo::rw_control(612), 1);
  EXPECT_NE(lines_with("file").back().find("Select Profile fitting input file to edit"), std::string::npos);
  EXPECT_FALSE(pl::auto_search_on);
  EXPECT_EQ(calc::diffractometer_preset, 0);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The job-file flag of the readers: formats with an instrument code in the
// job files set it, others and the fit results clear it; the set-up dialog
// then writes its job file only with the flag.
TEST_F(FitLinks, JobFileFlagOfTheReaders) {
  for (int code = 0; code <= 20; ++code)
    EXPECT_EQ(vireo::fit_links::format_has_job_code(code), code >= 1 && code <= 10) << code;
  ASSERT_TRUE(read_file(copy_oracle(), 1));
  EXPECT_TRUE(vp::pik_format);
  EXPECT_TRUE(calc::pik_format);  // one flag
  // A dialog set-up of one peak, OK.
  cw::nbac = 2;
  vp::nb_peaks_fit = 1;
  cw::vs_pv(cw::peak_index(1)) = 22.71f;
  kit::test::queue_dialog(item_dialog, {{2, "20"}, {4, "25"}}, 58);
  cw::cwl_dialog_box_farrow_parameters();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "old_farrow_CWL.pik"));
  std::filesystem::remove(dir_ / "old_farrow_CWL.pik");
  vp::pik_format = false;
  kit::test::queue_dialog(item_dialog, {{2, "20"}, {4, "25"}}, 58);
  cw::cwl_dialog_box_farrow_parameters();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "old_farrow_CWL.pik"));
}

// The time-of-flight job file against its layout: three background points
// and two peaks, the first reflection from parameter 10.
TEST_F(FitLinks, TimeOfFlightJobFileLayout) {
  vp::current_file = "bank1.dat";
  vp::nb_peaks_fit = 2;
  td::tof_vs = {};
  td::tof_init = 5000.5f, td::tof_fin = 15000.25f;
  td::tof_nbac = 3;
  td::tof_jobt = 1;
  td::tof_dtt1 = 7000.123456f;
  td::tof_cond = {};
  td::tof_cond.Max_Cycles = 20;
  td::tof_cond.Weight_Mode = 1;
  td::tof_cond.Corr_Max = 50;
  td::tof_cond.Box_Percent = 12.6f;
  vp::pattern_count = 1;
  vp::Jqx_format.assign(15, 0);
  vp::Jqx_format[0] = 10;
  auto set = [](int m, float v, int f) {
    td::tof_vs.Value[static_cast<std::size_t>(m - 1)] = v;
    td::tof_vs.Code[static_cast<std::size_t>(m - 1)] = static_cast<std::int16_t>(f);
  };
  const float globals[6] = {0.1f, 0.02f, 0, 40.5f, 3.25f, 0.5f};
  for (int m = 1; m <= 6; ++m) set(m, globals[m - 1], m % 2);
  for (int i = 1; i <= 3; ++i) {
    td::tof_bac_pos[static_cast<std::size_t>(i)] = 5000.5f + 5000 * (i - 1);
    set(6 + i, 100.0f + i, 1);
  }
  for (int m = 10; m <= 21; ++m) set(m, m == 10 ? 8000.0f : m == 16 ? 12000.0f : 0.5f * m, m < 12 || m == 16 ? 1 : 0);
  vireo::exports::save_as_farrow_tof_file();
  vireo::exports::save_as_farrow_tof_file();  // replaced, not appended
  const std::vector<std::string> want = {
      "TITLE: bank1.dat",
      "!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent ",
      "      5000.5000     15000.2500     3     2    20    10     1     0     1    50     0    13",
      "   7000.123535  <=  d to T.O.F. coefficient",
      "!  Global Profile Parameters:",
      "        0.1000     1      <= Global-Alpha &  Flag  ",
      "        0.0200     0      <= Global-Beta  &   ''   ",
      "        0.0000     1      <= Sig-2        &   ''   ",
      "       40.5000     0      <= Sig-1        &   ''   ",
      "        3.2500     1      <= Sig-0        &   ''   ",
      "        0.5000     0      <= Global-Eta   &   ''   ",
      "!  Background Parameters:",
      "!       TOF        Background   Flag ",
      "     5000.5000      101.0000     1",
      "    10000.5000      102.0000     1",
      "    15000.5000      103.0000     1",
      "!  Reflection Parameters:",
      "!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta     Shift-Eta   Flags",
      "     8000.0000        5.5000        6.0000        6.5000        7.0000        7.5000   1 1 0 0 0 0",
      "    12000.0000        8.5000        9.0000        9.5000       10.0000       10.5000   1 0 0 0 0 0",
  };
  EXPECT_EQ(read_lines(path("old_farrow_TOF.pik")), want);
}

// "Reload data file" reads the data named by the fit result on screen
// again, keeps the wavelengths and the resolution kind across the reset
// and reads the resolution file again.
TEST_F(FitLinks, ReloadDataFileOfTheFitResult) {
  write("kind1.irf", "Kind 1\n0.004 -0.002 0.003 0.01 0.02 0.0\n");
  int ierr = 0;
  ASSERT_TRUE(cw::cwl_profile_fitting_file(data_dir + "oracle.pik", copy_oracle(), ierr));
  vp::data_file_name = path("oracle_PF.QFW");
  vp::format_code = 100;
  vp::nb_patterns = 0;
  vireo::readers::lecture_rietveld_file();
  ASSERT_TRUE(vireo::readers::read_ok);
  ASSERT_TRUE(vp::qfw_loaded);
  EXPECT_FALSE(vp::pik_format);
  calc::irf_file = path("kind1.irf");
  calc::ireso = 1;
  vp::wave_lambda1 = 1.2f, vp::wave_lambda2 = 1.21f, vp::wave_ratio = 0.4f;
  calc::u_inst = 0;
  ASSERT_EQ(vireo::rw_control(613), 1);
  ASSERT_TRUE(vireo::readers::read_ok);
  EXPECT_EQ(vp::nb_patterns, 1);
  EXPECT_EQ(vp::data_file[0].name, path("oracle.dat"));
  EXPECT_EQ(vp::nombre_de_points[0], 5000);
  EXPECT_FLOAT_EQ(vp::wave_lambda1, 1.2f);
  EXPECT_FLOAT_EQ(vp::wave_ratio, 0.4f);
  EXPECT_EQ(calc::ireso, 1);
  EXPECT_FLOAT_EQ(calc::u_inst, 0.004f);
  EXPECT_TRUE(vp::pik_format);
}

// A file of two time-of-flight banks marks the store as multi-bank; the
// fit's resolution file is then read for the bank on screen, into the
// fit's resolution record, its Sig-2, Sig-1, Sig-0 and d to TOF.
TEST_F(FitLinks, TimeOfFlightResolutionOfTheBankOnScreen) {
  write("banks.dat", "ISIS normalised\nBANK 1\n5000 1 0.1\n5010 2 0.1\n5020 3 0.1\nBANK 2\n6000 4 0.1\n6010 5 0.1\n");
  ASSERT_TRUE(read_file(path("banks.dat"), 14));
  ASSERT_EQ(vp::nb_patterns, 2);
  EXPECT_TRUE(calc::multi_bank);
  EXPECT_FALSE(vp::pik_format);  // the job files have no code for it
  write("tof.irf",
        "title\nD2TOF 7000\nSIGMA  1 2 3\nGAMMA  4 5 6\nALFBE 0.1 0.2 0.3 0.4\nEND\n"
        "D2TOF 7100\nSIGMA  11 12 13\nGAMMA  14 15 16\nALFBE 1.1 1.2 1.3 1.4\nEND\n");
  td::tof_vs = {};
  pl::current_pattern = 2;
  ASSERT_TRUE(td::tof_irf_reader(path("tof.irf")));
  EXPECT_EQ(calc::ireso, 5);
  EXPECT_EQ(calc::bank_number, 2);
  EXPECT_EQ(td::tof_irf.sigma, (std::array<float, 3>{11, 12, 13}));
  EXPECT_EQ(td::tof_irf.gamma, (std::array<float, 3>{14, 15, 16}));
  EXPECT_EQ(td::tof_irf.alfbe, (std::array<float, 4>{1.1f, 1.2f, 1.3f, 1.4f}));
  EXPECT_FLOAT_EQ(td::tof_vs.Value[2], 11);
  EXPECT_FLOAT_EQ(td::tof_vs.Value[4], 13);
  EXPECT_FLOAT_EQ(td::tof_dtt1, 7100);
  // A third bank the file does not hold is refused.
  pl::current_pattern = 3;
  kit::test::queue_answer(Answer::OK);
  EXPECT_FALSE(td::tof_irf_reader(path("tof.irf")));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  // A single-bank file is not multi-bank.
  write("one.dat", "ISIS normalised\nBANK 1\n5000 1 0.1\n5010 2 0.1\n");
  vp::pattern_count = 0;
  vireo::readers::nb_files = 0;
  ASSERT_TRUE(read_file(path("one.dat"), 14));
  EXPECT_FALSE(calc::multi_bank);
  pl::data_tof = false;
  pl::data_2theta = true;
}

// The resolution of the settings at start-up: the parameters alone, or the
// resolution file they name, read without its window.
TEST_F(FitLinks, ResolutionOfTheSettingsAtStartUp) {
  write("kind1.irf", "Kind 1\n0.004 -0.002 0.003 0.01 0.02 0.0\n");
  write("vireo.set", "[MY RESOLUTION PARAMETERS (U,V,W,X,Y,Z)]\n0.1 0.2 0.3 0.4 0.5 0.6\n");
  start_settings();
  vireo::fit_links::resolution_at_start();
  EXPECT_EQ(calc::ireso, 1);
  EXPECT_TRUE(calc::irf_defined);
  EXPECT_FLOAT_EQ(calc::u_inst, 0.1f);
  EXPECT_FLOAT_EQ(calc::z_inst, 0.6f);
  EXPECT_TRUE(calc::irf_file.empty());
  write("vireo.set", "[MY RESOLUTION PARAMETERS (U,V,W,X,Y,Z)]\n0.1 0.2 0.3 0.4 0.5 0.6\n[MY IRF FILE]\n 1  kind1.irf\n");
  start_settings();
  vireo::fit_links::resolution_at_start();
  EXPECT_EQ(vp::settings.irf_file, "kind1.irf");
  EXPECT_EQ(calc::irf_file, "kind1.irf");
  EXPECT_EQ(calc::ireso, 1);
  EXPECT_FLOAT_EQ(calc::u_inst, 0.004f);
  EXPECT_FLOAT_EQ(calc::w_inst, 0.003f);
  EXPECT_FALSE(realwin::window_exists(calc::irf_window));
}

}  // namespace
