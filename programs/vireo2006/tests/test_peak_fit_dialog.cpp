// Dialog 170 and the fitting commands as a user drives them: a .pik job
// loaded by 40224, confirmed and fitted; the grids read back into the
// vector; the background rebuilt from a line and the picked peaks.
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "brtl_units.h"
#include "calculations/peak_fit_command.h"
#include "calculations/peak_fit_dialog.h"
#include "calculations/pik_file.h"
#include "kit_dialog.h"
#include "own_folder.h"
#include "peak_fit_support.h"

namespace {

using namespace vireo2006;
using kit::test::GridCellAnswer;

class FitDialog : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    Fit_Job = {};
    Fit_Settings = {};
    Fit_Vector = {};
  }
  // Three picked peaks on a background line, as the mouse leaves them.
  static void picked_job() {
    auto& L = lists();
    L.Background_Points.np = 2;
    L.Background_Points.x[0] = 30.0f;
    L.Background_Points.y[0] = 200.0f;
    L.Background_Points.x[1] = 45.0f;
    L.Background_Points.y[1] = 180.0f;
    Fit_Job.X_Init = 30.0f;
    Fit_Job.Y_Init = 200.0f;
    Fit_Job.X_Fin = 45.0f;
    Fit_Job.Y_Fin = 180.0f;
    L.Picked_Peaks.count = 3;
    const float pos[3] = {33.2f, 36.9f, 40.35f};
    for (int k = 0; k < 3; ++k) {
      auto& p = L.Picked_Peaks.peaks[static_cast<std::size_t>(k)];
      p.Peak_Position = pos[k];
      p.Peak_Intensity = 100.0f;
      p.Shift_Width = 0.1f;
      p.Active = 1;
      p.Flags = {1, 1, 0, 0, 0, 0};
      L.Peak_Marks[static_cast<std::size_t>(k)] = {pos[k], 100.0f, 190.0f};
    }
    Fit_Job.Lambda1 = Fit_Job.Lambda2 = 1.5406f;
  }
};

TEST_F(FitDialog, GridsBecomeTheVector) {
  picked_job();
  // Peak 2 unticked, the second wavelength changed, W refined.
  kit::test::queue_dialog(dialog_cw_fit, {}, 1,
                          {{1625, 1, 2, "0"}, {1614, 2, 1, "1.5444"}, {1615, 5, 1, "0.02"},
                           {1615, 6, 1, "1"}});
  bool failed = true;
  CW_Fit_Dialog(failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(Fit_Job.Nbac, 3);  // the line's ends and the mark of peak 1
  EXPECT_FLOAT_EQ(lists().Background_Points.x[1], 33.2f);
  EXPECT_FLOAT_EQ(lists().Background_Points.y[1], 190.0f);
  EXPECT_EQ(Fit_Job.Inst, 1);
  EXPECT_NEAR(Fit_Job.Lambda_Ratio, 1.00247f, 1e-5f);
  EXPECT_EQ(Fit_Vector.N_Params, 9 + 3 + 8);
  EXPECT_EQ(Fit_Vector.Name[12].trimmed(), "Bragg_Pos_1");
  EXPECT_EQ(Fit_Vector.Name[16].trimmed(), "Bragg_Pos_2");
  EXPECT_FLOAT_EQ(Fit_Vector.Value[16], 40.35f);  // peak 3 is the second in the vector
  EXPECT_NEAR(Fit_Vector.Value[13], 16.064467f, 1e-4f);  // height 100 times FWHM 0.1
  EXPECT_FLOAT_EQ(Fit_Vector.Value[5], 0.02f);
  EXPECT_EQ(Fit_Vector.Code[5], 1);
  EXPECT_EQ(Fit_Vector.Name[9].trimmed(), "background_1");
  EXPECT_FLOAT_EQ(Fit_Vector.Value[9], 200.0f);  // background heights 1..3 at entries 10..12
  EXPECT_FLOAT_EQ(Fit_Vector.Value[10], 190.0f);
  EXPECT_FLOAT_EQ(Fit_Vector.Value[11], 180.0f);
  EXPECT_EQ(Fit_Vector.Code[8], 0);  // X stays fixed
  EXPECT_EQ(Fit_Settings.Max_Cycles, 30);
}

TEST_F(FitDialog, EqualWavelengthsCancelAndBadCells) {
  picked_job();
  kit::test::queue_dialog(dialog_cw_fit, {}, 2);
  bool failed = false;
  CW_Fit_Dialog(failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Fit_Vector.N_Params, 0);  // nothing read

  // A peak row that does not read leaves the fit with a message; one
  // wavelength gives Inst 0.
  kit::test::queue_dialog(dialog_cw_fit, {}, 1, {{1625, 4, 1, "abc"}});
  answer_boxes(1);
  CW_Fit_Dialog(failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(Fit_Job.Inst, 0);
  EXPECT_FLOAT_EQ(Fit_Job.Lambda_Ratio, 1.0f);
  EXPECT_EQ(lists().Picked_Peaks.peaks[0].Active, 0);
  EXPECT_EQ(Fit_Vector.N_Params, 9 + 3 + 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], " Error in the Peak parameters on line: 1   !");

  lists().Background_Points.np = 0;
  answer_boxes(1);
  CW_Fit_Dialog(failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(boxes().back(), "ERROR: The background line is not yet selected!");
}

// Wavelengths typed into the grid: a pair that gives no ratio for the
// second component (a first wavelength of 0 beside another one, a
// negative or absurd one) is refused as a cell that does not read, and
// the fit keeps the mode and ratio it had; a pair with a ratio, or none
// at all, is taken.
TEST_F(FitDialog, WavelengthsThatGiveNoRatioAreRefused) {
  struct Case {
    const char *l1, *l2, *reason;  // no reason: taken
    int inst;
    float ratio;
  } cases[] = {
      {"0", "1.5444", "The first wavelength is 0 while the second is 1.5444 A: the two give no ratio", 0, 0},
      {"-1.5406", "1.5444", "The wavelength -1.5406 is not 0 or between 0.01 and 100 A", 0, 0},
      {"1.5406", "-1.5444", "The wavelength -1.5444 is not 0 or between 0.01 and 100 A", 0, 0},
      {"1e30", "1.5444", "The wavelength 1e+30 is not 0 or between 0.01 and 100 A", 0, 0},
      {"0", "0", nullptr, 0, 1.0f},
      {"1.5406", "1.5444", nullptr, 1, 1.5444f / 1.5406f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.l1) + " " + c.l2);
    picked_job();
    Fit_Job.Inst = 3;
    Fit_Job.Lambda_Ratio = -7.0f;
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    kit::test::queue_dialog(dialog_cw_fit, {}, 1, {{1614, 1, 1, c.l1}, {1614, 2, 1, c.l2}});
    answer_boxes(1);
    bool failed = !c.reason;
    CW_Fit_Dialog(failed);
    EXPECT_EQ(failed, c.reason != nullptr);
    if (c.reason) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0], std::string(" Error in the wavelength fields! ") + c.reason);
      EXPECT_EQ(Fit_Job.Inst, 3);
      EXPECT_EQ(Fit_Job.Lambda_Ratio, -7.0f);
    } else {
      EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(Fit_Job.Inst, c.inst);
      EXPECT_EQ(Fit_Job.Lambda_Ratio, c.ratio);
    }
  }
}

// A user who loads a job and types a first wavelength of 0 beside the
// second gets the box and no fit; a job file with such wavelengths is
// refused at its line, and no dialog opens.
TEST_F(FitDialog, NoFitFromWavelengthsWithoutARatio) {
  std::filesystem::copy_file(vireo_test::data("neutron.dat"), "neutron.dat");
  vireo2006::Set_Plot_Mode_None();
  kit::test::queue_dialog(104, {{1002, "1"}}, 1);  // free format
  Open_Data_Files((folder_ / "neutron.dat").string());
  ASSERT_EQ(store().num_profiles, 1);
  auto job = [](const char* waves) {
    std::ofstream("job.pik") << "PbSO4 two peaks\n"
                                "! Ang_init   Ang_fin  Nbac Npeak  Ncyc   Inte  Inst  Jobt  Cont Weight Corr Constr\n"
                                "31.5 42.5 2 2 200 0 1 0 0 70 0 0\n"
                             << waves
                             << "\n0.5 0\n0 0\n0 0\n0 0\n0 0\n0.09 1\n0 0\n0.1 1\n0 0\n"
                                "31.5 393 1\n42.5 209 1\n36.9 380 0 0 1 1 0 0\n40.35 380 0 0 1 1 0 0\n";
  };
  job("1.909 1.909");
  kit::test::queue_file((folder_ / "job.pik").string());
  kit::test::queue_dialog(dialog_cw_fit, {{1738, "1"}}, 1, {{1614, 1, 1, "0"}, {1614, 2, 1, "1.5444"}});
  answer_boxes(2);
  Run_Command(40224);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], " Error in the wavelength fields! The first wavelength is 0 while the second is 1.5444 A: the "
                        "two give no ratio");
  EXPECT_FALSE(Fit_Job.Fit_Done);
  EXPECT_FALSE(std::filesystem::exists("neutron_pf.out"));
  EXPECT_FALSE(std::filesystem::exists("farrow_obscalc.xyy"));

  kit::test::reset();
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  Fit_Job = {};
  job("0 1.909");
  kit::test::queue_file((folder_ / "job.pik").string());
  answer_boxes(2);
  Run_Command(40224);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0], " => Error at reading: Lambda1,Lambda2 or d2tof ! the first wavelength is 0 while the second "
                        "is 1.909 A: the two give no ratio (" +
                            (folder_ / "job.pik").string() + ", line 4)");
  EXPECT_EQ(boxes()[1], "Error Reading the PIK file!");
  EXPECT_FALSE(Fit_Job.Pik_Loaded);
  EXPECT_FALSE(Fit_Job.Fit_Done);
  EXPECT_FALSE(std::filesystem::exists("neutron_pf.out"));
  EXPECT_TRUE(brtl::units::write_fault_message().empty()) << brtl::units::write_fault_message();
}

TEST_F(FitDialog, LoadPikConfirmAndFit) {
  std::filesystem::copy_file(vireo_test::data("neutron.dat"), "neutron.dat");
  vireo2006::Set_Plot_Mode_None();
  kit::test::queue_dialog(104, {{1002, "1"}}, 1);  // free format
  Open_Data_Files((folder_ / "neutron.dat").string());
  ASSERT_EQ(store().num_profiles, 1);
  std::ofstream("job.pik") << "PbSO4 four peaks\n"
                              "! Ang_init   Ang_fin  Nbac Npeak  Ncyc   Inte  Inst  Jobt  Cont Weight Corr Constr   Percent\n"
                              "31.5 42.5 2 4 200 0 0 0 0 70 0 0\n"
                              "1.909 1.909\n0 0\n0 0\n0 0\n0 0\n0 0\n0.09 1\n0 0\n0.1 1\n0 0\n"
                              "31.5 393 1\n42.5 209 1\n"
                              "33.2 260 0 0 1 1 0 0\n36.9 380 0 0 1 1 0 0\n40.35 380 0 0 1 1 0 0\n"
                              "41.4 200 0 0 1 1 0 0\n";
  kit::test::queue_file((folder_ / "job.pik").string());
  kit::test::queue_dialog(dialog_cw_fit, {{1612, "200"}}, 1);
  answer_boxes(1);
  Run_Command(40224);
  EXPECT_TRUE(lists().Job_Defined);
  EXPECT_TRUE(Fit_Job.Fit_Done);
  EXPECT_TRUE(std::filesystem::exists("neutron_pf.out"));
  EXPECT_TRUE(std::filesystem::exists("neutron-315-425.pik"));
  // scipy's fit of the same job (tests/data/peakfit/scipy_fits.txt).
  EXPECT_NEAR(lists().Picked_Peaks.peaks[1].Peak_Position, 36.919154f, 0.0082f);
  EXPECT_NEAR(Fit_Job.Shape[2], 0.33984f, 0.01f);
  EXPECT_EQ(Fit_Job.Nbac, 2);  // the file's points stay: no marks belong to them
  EXPECT_EQ(Fit_Vector.Name[11].trimmed(), "Bragg_Pos_1");
  EXPECT_TRUE(store().profile_has_calc[0]);
}

// A job file followed by gigabytes of zeros (extended, never written) is
// refused in a box with its name and the line where the zeros begin: no
// job is loaded and nothing is fitted.
TEST_F(FitDialog, AJobFileWithZerosAtItsEndIsRefused) {
  std::filesystem::copy_file(vireo_test::data("neutron.dat"), "neutron.dat");
  vireo2006::Set_Plot_Mode_None();
  kit::test::queue_dialog(104, {{1002, "1"}}, 1);  // free format
  Open_Data_Files((folder_ / "neutron.dat").string());
  ASSERT_EQ(store().num_profiles, 1);
  std::ofstream("job.pik") << "PbSO4 one peak\n"
                              "! Ang_init   Ang_fin  Nbac Npeak  Ncyc   Inte  Inst  Jobt  Cont Weight Corr Constr   Percent\n"
                              "31.5 42.5 2 1 200 0 0 0 0 70 0 0\n"
                              "1.909 1.909\n0 0\n0 0\n0 0\n0 0\n0 0\n0.09 1\n0 0\n0.1 1\n0 0\n"
                              "31.5 393 1\n42.5 209 1\n"
                              "36.9 380 0 0 1 1 0 0\n";
  const auto size = static_cast<off_t>(std::filesystem::file_size("job.pik")) + (off_t{2} << 30);
  ASSERT_EQ(::truncate("job.pik", size), 0);
  kit::test::queue_file((folder_ / "job.pik").string());
  answer_boxes(2);
  Run_Command(40224);
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes()[0].find("Error reading file " + (folder_ / "job.pik").string() + ", line 17: a NUL byte"),
            std::string::npos)
      << boxes()[0];
  EXPECT_FALSE(Fit_Job.Pik_Loaded);
  EXPECT_FALSE(Fit_Job.Fit_Done);
  EXPECT_FALSE(std::filesystem::exists("neutron_pf.out"));
  // The run ends with status 1, the box having told why.
  EXPECT_FALSE(brtl::units::input_fault_message().empty());
  brtl::units::clear_input_fault();
}

TEST_F(FitDialog, TimeOfFlightDialog) {
  // After an automatic search from 5000 to 15000 with widths 20, 30, 40.
  auto& L = lists();
  L.Background_Points.np = 2;
  L.Background_Points.x[0] = 5000.0f;
  L.Background_Points.x[1] = 15000.0f;
  Fit_Job.X_Init = 5000.0f;
  Fit_Job.X_Fin = 15000.0f;
  Fit_Job.D2tof = 7000.0f;
  L.Picked_Peaks.count = 3;
  for (int k = 0; k < 3; ++k) {
    auto& p = L.Picked_Peaks.peaks[static_cast<std::size_t>(k)];
    p.Peak_Position = 6000.0f + 3000.0f * static_cast<float>(k);
    p.Peak_Intensity = 50.0f;
    p.Shift_Width = 20.0f + 10.0f * static_cast<float>(k);
    p.Active = 1;
    p.Flags = {1, 1, 1, 0, 0, 0};
    L.Peak_Marks[static_cast<std::size_t>(k)] = {p.Peak_Position, 50.0f, 10.0f};
  }
  L.Peaks_Auto_Found = true;
  Fit_Job.Bg_Flag.fill(0);
  // The coefficient typed as 5 becomes 6000.
  kit::test::queue_dialog(dialog_tof_fit, {{1631, "5"}}, 1);
  bool failed = true;
  TOF_Peak_Fit_Dialog(failed);
  ASSERT_FALSE(failed);
  EXPECT_FLOAT_EQ(Fit_Job.D2tof, 6000.0f);
  EXPECT_FALSE(L.Peaks_Auto_Found);
  EXPECT_NEAR(Fit_Job.Shape[3], 5.4101f, 1e-3f);
  EXPECT_EQ(Fit_Vector.Code[3], 1);
  EXPECT_FLOAT_EQ(Fit_Job.Shape[0], 0.7f);
  EXPECT_FLOAT_EQ(Fit_Job.Shape[1], 0.3f);
  EXPECT_EQ(Fit_Job.Nbac, 3);  // the line's ends and the mark of peak 1
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fit_Vector.Code[static_cast<std::size_t>(6 + i)], 1);  // all ticked
  EXPECT_EQ(Fit_Vector.N_Params, 6 + 3 + 18);
  EXPECT_EQ(Fit_Vector.Name[9].trimmed(), "TOF___Pos_1");
  EXPECT_FLOAT_EQ(Fit_Vector.Value[11], 0.0f);  // width shift cleared
  EXPECT_EQ(Fit_Vector.Code[11], 0);
  EXPECT_EQ(Fit_Vector.Name[26].trimmed(), "Shf___Eta_3");
}

TEST_F(FitDialog, JobFromThePlot) {
  kit::test::queue_dialog(104, {{1002, "1"}}, 1);  // free format
  vireo_test::load_plot("neutron.dat");
  // No background point: the view's ends with the data there.
  plot().Xwin_Min = 20.0f;
  plot().Xwin_Max = 40.0f;
  auto& L = lists();
  // Three peaks picked: the middle one outside the data has no width.
  L.Picked_Peaks.count = 3;
  const auto& pat0 = store().pattern(1);
  auto y_at = [&](float x) { return pat0.Y[static_cast<std::size_t>(std::lround((x - pat0.X[0]) / 0.05f))]; };
  L.Peak_Marks[0] = {33.2f, y_at(33.2f), 200.0f};
  L.Peak_Marks[1] = {5.0f, 500.0f, 200.0f};
  L.Peak_Marks[2] = {36.9f, y_at(36.9f), 200.0f};
  Start_Profile_Fitting();
  const auto& pat = store().pattern(1);
  EXPECT_EQ(L.Background_Points.np, 2);
  EXPECT_FLOAT_EQ(Fit_Job.X_Init, 20.0f);
  EXPECT_FLOAT_EQ(Fit_Job.X_Fin, 40.0f);
  std::size_t j = 0;  // the last point below 20 degrees (the table search)
  while (pat.X[j + 1] < 20.0f) ++j;
  EXPECT_FLOAT_EQ(Fit_Job.Y_Init, pat.Y[j]);
  EXPECT_EQ(Fit_Job.Npeak, 3);
  const auto& pk = L.Picked_Peaks.peaks;
  for (int k : {0, 2}) {
    EXPECT_GT(pk[static_cast<std::size_t>(k)].Shift_Width, 0.1f) << k;
    EXPECT_LT(pk[static_cast<std::size_t>(k)].Shift_Width, 1.0f) << k;
    EXPECT_TRUE(pk[static_cast<std::size_t>(k)].Half_Width_Shown);
  }
  EXPECT_FLOAT_EQ(pk[2].Peak_Position, 36.9f);
  EXPECT_FLOAT_EQ(pk[1].Shift_Width, 0.5f * (pk[0].Shift_Width + pk[2].Shift_Width));  // the mean of the others

  // More than 400 peaks: said once, the first 400 kept.
  L.Picked_Peaks.count = 450;
  answer_boxes(1);
  Start_Profile_Fitting();
  EXPECT_EQ(Fit_Job.Npeak, 400);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "The maximum number of peaks to fit was reached!");
}

}  // namespace
