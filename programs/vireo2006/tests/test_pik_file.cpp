// The peak-fitting input file: the constant-wavelength writer against a
// golden text, read-back of both kinds, the reader's rules and failures,
// and the names the writers choose.
#include <fstream>
#include <iterator>

#include "brtl_format.h"
#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "kit_test.h"
#include "calculations/pik_file.h"
#include "own_folder.h"
#include "peak_fit_support.h"

namespace {

using namespace vireo2006;

// The job, its settings and its parameter vector are program-wide, so each test starts with them
// cleared. This SetUp does not touch lists(); a test that needs the lists empty assigns a new
// PeakLists itself.
class PikFile : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    Fit_Job = {};
    Fit_Settings = {};
    Fit_Vector = {};
  }
  // The stream is a temporary, closed at the end of the statement, so the whole text is in the
  // file before a reader opens it.
  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  // Returns the reader's failure flag. Answers for message boxes are queued first, so that a
  // refused file can show its box and the call still returns.
  static bool read(const std::string& name) {
    bool failed = false;
    answer_boxes(2);
    Read_Pik_File(name, failed);
    return failed;
  }
};

// The job of the golden file ni-100-800.pik: 5 peaks, peak 2 not active.
void nickel_job() {
  Fit_Job.X_Init = 10.05f;
  Fit_Job.X_Fin = 80.0f;
  Fit_Job.Nbac = 3;
  // Five peaks are listed but one is inactive. The writer leaves that one out, so the file and the
  // parameter vector have four.
  Fit_Job.Npeak = 5;
  Fit_Job.Lambda1 = 1.5406f;
  Fit_Job.Lambda2 = 1.5444f;
  Fit_Settings.Max_Cycles = 30;
  Fit_Settings.Corr_Max = 70;
  Fit_Settings.Box_Active = true;
  Fit_Settings.Box_Percent = 4.5f;  // written as the nearest integer, 5
  // Just the positions of the background points are set here. Their heights are fit parameters and
  // come from the vector below.
  auto& bp = lists().Background_Points;
  bp.np = 3;
  const float bx[3] = {10.05f, 40.0f, 80.0f};
  for (int i = 0; i < 3; ++i) bp.x[static_cast<std::size_t>(i)] = bx[i];
  auto& pk = lists().Picked_Peaks;
  pk.count = 5;
  for (int k = 0; k < 5; ++k) pk.peaks[static_cast<std::size_t>(k)].Active = k == 1 ? 0 : 1;
  // The vector's order for constant wavelength: the ratio, two asymmetries, six shape values, the
  // background heights, then position, intensity, width shift and eta shift for each active peak.
  // With 3 background points and 4 active peaks that is 9 + 3 + 4 * 4 = 28 values, and the first
  // peak starts at index 12. The inactive peak has no place in it.
  const float v[] = {0.5f, 0, 0, 0.01f, -0.005f, 0.02f, 0, 0.4f, 0.001f, 100.5f, 120.25f, 90.0f,
                     20.125f, 1500.5f, 0.01f, 0.05f, 30.5f, 800, 0, 0, 45.25f, 2000.125f, -0.002f, 0.1f, 60, 10, 0, 0};
  // One flag for each value above, at the same index. The reader hands them back split up: index 8
  // becomes Shape_Flag[5] and index 11 becomes Bg_Flag[2].
  const int c[] = {1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0};
  Fit_Vector.N_Params = 28;
  for (std::size_t i = 0; i < 28; ++i) {
    Fit_Vector.Value[i] = v[i];
    Fit_Vector.Code[i] = static_cast<std::int16_t>(c[i]);
  }
}

// A refined job that cannot be written (a folder in its place, a link to a
// full device, a read-only folder, a full file system) is said in a box with
// the system's reason (it named the file alone) and is the run's write
// fault; what stood there stays.
TEST_F(PikFile, RefinedJobThatCannotBeWrittenIsSaidAndEndsTheRunWithAFault) {
  namespace fs = std::filesystem;
  nickel_job();
  ASSERT_TRUE(brtl_test::make_full_device("full"));
  // The folder that blocks the file name has something in it, so it can be neither removed nor
  // replaced as an empty one could. The check after the loop looks for that inner folder.
  fs::create_directories("in_the_way/ni-100-800.pik/kept");
  fs::create_directories("linked");
  // The target is made absolute because a relative one would be looked up from the link's own
  // folder, as linked/full, and not from here.
  fs::create_symlink(fs::absolute("full"), "linked/ni-100-800.pik");
  const std::string earlier = "Nickel, the job before\n";
  // The earlier job stands in the folder before it turns read-only, so the test can show
  // afterwards that its text is unchanged. Where the system does not allow such a folder the test
  // is skipped, not failed.
  brtl_test::ReadOnlyFolder read_only("ro", {{"ni-100-800.pik", earlier}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  brtl_test::SmallFileSystem small("small", 64 * 1024);
  if (!small.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  std::ofstream("small/ni-100-800.pik") << earlier;
  // The earlier job is written first and the rest of the space is filled after it. A writer that
  // emptied the old file before finding no room would lose its text, which the comparison at the
  // end would show.
  small.fill("filler");
  const struct {
    const char* folder;
    const char* reason;
  } cases[] = {{"in_the_way", "Is a directory"},
               {"linked", "No space left on device"},
               {"ro", "Read-only file system"},
               {"small", "No space left on device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string pik = std::string(c.folder) + "/ni-100-800.pik";
    // The fault, the transcript of boxes and the queued answers all last from one case to the
    // next. They are renewed here so that one box and one fault can be counted for this case
    // alone.
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    answer_boxes(1);
    // An empty name is the writer's sign of failure; on success it returns the path it wrote.
    EXPECT_EQ(Write_CW_Pik_File(1.2345f, std::string(c.folder) + "/ni.dat", "Nickel test", "2theta"), "");
    ASSERT_EQ(boxes().size(), 1u);
    // The box names the file, then after a carriage return gives the system's own reason, which
    // differs with the folder.
    EXPECT_EQ(boxes()[0], "ERROR: the file " + pik + " cannot be written\rError writing file " + pik + ": " + c.reason);
    // This has to stop the test when there is no fault, because the next line dereferences the
    // optional.
    ASSERT_TRUE(brtl::units::write_fault().has_value());
    EXPECT_EQ(brtl::units::write_fault()->file, pik);
  }
  EXPECT_TRUE(fs::is_directory("in_the_way/ni-100-800.pik/kept"));
  EXPECT_TRUE(fs::is_symlink("linked/ni-100-800.pik"));
  for (const char* kept : {"ro/ni-100-800.pik", "small/ni-100-800.pik"}) {
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier) << kept;
  }
  brtl::units::clear_write_fault();
}

TEST_F(PikFile, ConstantWavelengthWriterAndReadBack) {
  nickel_job();
  const std::string name = Write_CW_Pik_File(1.2345f, "ni.dat", "Nickel test   ", "2theta");
  // The name is the data file's stem and the two ends of the range times ten without their
  // fraction: 10.05 becomes 100 and 80 becomes 800.
  EXPECT_EQ(name, "ni-100-800.pik");
  EXPECT_EQ(read_lines(name), read_lines(vireo_test::data("peakfit/ni-100-800.pik")));

  // The job and the lists are emptied so that the values checked below can come from nowhere but
  // the file.
  Fit_Job = {};
  lists() = PeakLists{};
  ASSERT_FALSE(read(name));
  EXPECT_TRUE(Fit_Job.Pik_Loaded);
  EXPECT_EQ(brtl::trim_right(Fit_Job.Title.view()), "Nickel test");
  EXPECT_EQ(Fit_Job.Npeak, 4);  // the active peaks only
  EXPECT_EQ(lists().Picked_Peaks.count, 4);
  // The active peaks close up when read: index 2 is the third one written, which was the fourth of
  // the original five. Its intensity stood at 12 + 2 * 4 + 1 = 21 in the vector.
  EXPECT_FLOAT_EQ(lists().Picked_Peaks.peaks[2].Peak_Intensity, 2000.125f);
  EXPECT_EQ(lists().Picked_Peaks.peaks[2].Flags[3], 1);
  EXPECT_EQ(lists().Picked_Peaks.peaks[3].Active, 1);
  EXPECT_FLOAT_EQ(Fit_Job.Ka_Ratio, 0.5f);
  EXPECT_FLOAT_EQ(Fit_Job.Shape[1], -0.005f);
  EXPECT_EQ(Fit_Job.Shape_Flag[5], 0);
  EXPECT_FLOAT_EQ(lists().Background_Points.y[1], 120.25f);
  EXPECT_EQ(Fit_Job.Bg_Flag[2], 0);
  EXPECT_FLOAT_EQ(Fit_Job.Lambda2, 1.5444f);
  EXPECT_EQ(Fit_Settings.Max_Cycles, 30);
  EXPECT_EQ(Fit_Settings.Corr_Max, 70);
  EXPECT_TRUE(Fit_Settings.Box_Active);
  // The job had 4.5 and the file carries a whole number, so a round trip changes the percentage to
  // 5. This also shows that the value was read and not left over, since the settings were not
  // cleared.
  EXPECT_FLOAT_EQ(Fit_Settings.Box_Percent, 5.0f);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PikFile, WriterNames) {
  nickel_job();
  struct Case {
    const char* data;
    float x0, x1, last_bg;
    const char* expect;
  } cases[] = {
      {"ni.dat", 10.05f, 80.0f, 80.0f, "ni-100-800.pik"},
      {"ni.dat", 2.5f, 190.0f, 190.0f, "ni-2-190.pik"},  // unscaled beyond 180
      {"ni", 10.05f, 80.0f, 80.0f, "ni-100-800.pik"},
      {"run.v2/ni", 10.05f, 80.0f, 80.0f, "run.v2/ni-100-800.pik"},  // a dot of the folder is no extension
  };
  std::filesystem::create_directories("run.v2");
  for (const auto& c : cases) {
    Fit_Job.X_Init = c.x0;
    Fit_Job.X_Fin = c.x1;
    // The last background point moves with the end of the range, so the job stays consistent in
    // each case.
    lists().Background_Points.x[2] = c.last_bg;
    EXPECT_EQ(Write_CW_Pik_File(1.0f, c.data, "t", "2theta"), c.expect) << c.data;
    EXPECT_TRUE(std::filesystem::exists(c.expect));
  }

  // Time of flight: the first free name of stem.pik, stem_01.pik, ...
  Fit_Job = {};
  Fit_Job.Nbac = 2;
  Fit_Job.Npeak = 1;
  Fit_Job.D2tof = 7000.0f;
  lists().Picked_Peaks.peaks[0].Active = 1;
  lists().Background_Points.x[0] = 9000.0f;
  lists().Background_Points.x[1] = 16000.0f;
  Fit_Vector = {};
  Fit_Vector.N_Params = 14;
  // Each value is different, so two fields read in the wrong order would show. The time-of-flight
  // order is six shape values, the background heights, then six values a peak: 6 + 2 + 6 = 14.
  // Index 5 gives Shape[5] = 3, index 7 the second background height, 4, and the peak starts at
  // index 8 with 4.5. Its width, alpha, beta and eta shifts follow the intensity as 5.5 to 7.
  for (std::size_t i = 0; i < 14; ++i) Fit_Vector.Value[i] = 0.5f * static_cast<float>(i + 1);
  // Index 8 is the peak's position, so this flag comes back as Flags[0] of the peak.
  Fit_Vector.Code[8] = 1;
  write("si.pik", "x\n");
  write("si_01.pik", "x\n");
  EXPECT_EQ(Write_TOF_Pik_File(2.0f, "si.gsa", "Silicon", "tof"), "si_02.pik");
  ASSERT_FALSE(read("si_02.pik"));
  EXPECT_FLOAT_EQ(Fit_Job.D2tof, 7000.0f);
  EXPECT_FLOAT_EQ(Fit_Job.Shape[5], 3.0f);
  EXPECT_FLOAT_EQ(lists().Background_Points.y[1], 4.0f);
  const auto& p = lists().Picked_Peaks.peaks[0];
  EXPECT_FLOAT_EQ(p.Peak_Position, 4.5f);
  EXPECT_FLOAT_EQ(p.Shift_Width, 5.5f);
  EXPECT_FLOAT_EQ(p.Shift_Alpha, 6.0f);
  EXPECT_FLOAT_EQ(p.Shift_Beta, 6.5f);
  EXPECT_FLOAT_EQ(p.Shift_Eta, 7.0f);
  EXPECT_EQ(p.Flags[0], 1);
  EXPECT_EQ(read_lines("si_02.pik")[1],
            "!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent ");

  // With stem_99.pik taken nothing is written and nothing replaced.
  for (int k = 3; k <= 99; ++k) write("si_" + brtl::fmt::edit_i(k, 2, 2) + ".pik", "x\n");
  answer_boxes(1);
  EXPECT_EQ(Write_TOF_Pik_File(2.0f, "si.gsa", "Silicon", "tof"), "");
  EXPECT_EQ(read_lines("si_99.pik"), std::vector<std::string>{"x"});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("si_99.pik exists already"), std::string::npos);
}

TEST_F(PikFile, ReaderRules) {
  // No "Ang_init" in the header: the time-of-flight kind; comments anywhere,
  // indented ones too; Corr 0 gives 50; Constr 0 keeps the box constraint.
  Fit_Settings.Box_Active = true;
  // The job line follows the order of the written header: range, background points, peaks, cycles,
  // three mode numbers, weight, correlation limit, constraint, percentage. Here the weight is 1,
  // and both the correlation limit and the constraint are 0, which is what the checks on 50 and
  // Box_Active rest on. A comma ends the values of a line, so the words after it are ignored.
  write("tof.pik",
        "! leading comment\n"
        "  TOF job\n"
        "   ! TOF_init TOF_fin ...\n"
        "1000 2000 2 1 20 0 0 0 1 0 0 3.5\n"
        "   ! indented comment\n"
        "7000.0\n"
        "0.1 1\n0.2 1\n0 0\n50 1\n10 1\n0 0\n"
        "1000 5 1\n"
        "! between\n"
        "2000 6 0, explanations after the values\n"
        "1500 100 0 0 0 0 1 1 0 0 0 0\n");
  ASSERT_FALSE(read("tof.pik"));
  EXPECT_EQ(brtl::trim_right(Fit_Job.Title.view()), "TOF job");
  EXPECT_FLOAT_EQ(Fit_Job.D2tof, 7000.0f);
  EXPECT_EQ(Fit_Settings.Corr_Max, 50);
  EXPECT_TRUE(Fit_Settings.Box_Active);
  EXPECT_EQ(Fit_Settings.Weight_Mode, 1);
  EXPECT_FLOAT_EQ(Fit_Job.Shape[3], 50.0f);
  EXPECT_FLOAT_EQ(lists().Background_Points.y[1], 6.0f);
  EXPECT_FLOAT_EQ(lists().Picked_Peaks.peaks[0].Peak_Intensity, 100.0f);
  // The range widens to the background points.
  write("wide.pik", "w\n Ang_init\n12 18 2 1 10 0 1 0 0 70 1 0\n1.54 1.544\n0.5 0\n0 0\n0 0\n"
                    "0 0\n0 0\n0.01 1\n0 0\n0.5 1\n0 0\n10 1 1\n20 2 1\n15 100 0 0 1 1 0 0\n");
  // The job line asks for 12 to 18 while its two background points stand at 10 and 20, so the
  // range becomes 10 to 20.
  ASSERT_FALSE(read("wide.pik"));
  EXPECT_FLOAT_EQ(Fit_Job.X_Init, 10.0f);
  EXPECT_FLOAT_EQ(Fit_Job.X_Fin, 20.0f);
  EXPECT_EQ(Fit_Job.Inst, 1);
}

TEST_F(PikFile, ReadingErrorsNameFileAndLineAndKeepTheJob) {
  const std::string cw_head = "t\n! Ang_init\n";
  const std::string cw_rest = "1.54 1.544\n0.5 0\n0 0\n0 0\n0 0\n0 0\n0.01 1\n0 0\n0.5 1\n0 0\n";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"title only\n", "  => Error in pik input file at reading TITLE ! (bad.pik, line 1)"},  // see below
      {"t\nheader\n", " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc !  (bad.pik, line 2)"},
      {cw_head + "10 20 121 1 10 0 1 0 0 70 0 0\n1.54 1.544\n",
       " => Error: too many background parameters !  (bad.pik, line 3)"},
      {cw_head + "10 20 0 1 10 0 1 0 0 70 0 0\n", " => Error: no background points !  (bad.pik, line 3)"},
      {cw_head + "10 20 2 0 10 0 1 0 0 70 0 0\n", " => Error: no peaks !  (bad.pik, line 3)"},
      {cw_head + "10 20 2 401 10 0 1 0 0 70 0 0\n", " => Error: too many peaks (at most 400) !  (bad.pik, line 3)"},
      {cw_head + "10 20 2 1 10 0 1 0 0 70 0 0\n" + cw_rest + "10 1 1\n20 2 1\n15 100 0 0 1 1\n",
       " => Error at reading peak parameter: 15 100 0 0 1 1 (bad.pik, line 16)"},
      {cw_head + "10 20 2 1 10 0 1 0 0 70 0 0\n" + cw_rest + "10 1 1\n\n",
       " => Error at reading background parameter:  (bad.pik, line 15)"},  // a blank line is no comment
      // Reals that are not numbers.
      {cw_head + "nan 20 2 1 10 0 1 0 0 70 0 0\n",
       " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc !  (bad.pik, line 3)"},
      {cw_head + "10 20 2 1 10 0 1 0 0 70 0 0\n1.54 inf\n",
       " => Error at reading: Lambda1,Lambda2 or d2tof !  (bad.pik, line 4)"},
      {cw_head + "10 20 2 1 10 0 1 0 0 70 0 0\n1.54 -2147483649\n",
       " => Error at reading: Lambda1,Lambda2 or d2tof ! the wavelength -2.1474836e+09 is not 0 or between 0.01 and 100 A "
       "(bad.pik, line 4)"},
      {cw_head + "10 20 2 1 10 0 1 0 0 70 0 0\n1.54 1.544\n0.5 0\n0 0\n0 0\n0 0\n0 0\n-inf 1\n",
       " => Error at reading global parameter: -inf 1 (bad.pik, line 10)"},
      {cw_head + "10 20 2 1 10 0 1 0 0 70 0 0\n" + cw_rest + "10 1 1\n20 2 1\n15 nan 0 0 1 1 0 0\n",
       " => Error at reading peak parameter: 15 nan 0 0 1 1 0 0 (bad.pik, line 16)"},
  };
  // A title-only file has its title: its job line is missing.
  cases[0].message = " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc !  (bad.pik, line 1)";
  for (const auto& c : cases) {
    Fit_Job = {};
    // Marker values no case file would leave behind: a refused file must not change the job or the
    // lists, not even by the part read before the faulty line.
    Fit_Job.Nbac = 7;
    lists() = PeakLists{};
    lists().Picked_Peaks.count = 3;
    // The reset empties the record of boxes, so exactly one is expected in each case. The failure
    // hook is installed again after every reset.
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    write("bad.pik", c.text);
    EXPECT_TRUE(read("bad.pik")) << c.message;
    ASSERT_EQ(boxes().size(), 1u) << c.message;
    EXPECT_EQ(boxes()[0], c.message);
    EXPECT_EQ(Fit_Job.Nbac, 7);
    EXPECT_FALSE(Fit_Job.Pik_Loaded);
    EXPECT_EQ(lists().Picked_Peaks.count, 3);
  }
  kit::test::reset();
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  // A file that is not there gets a message of its own, without a line number, since no line was
  // read.
  EXPECT_TRUE(read("absent.pik"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "ERROR opening the file: absent.pik");
}

// Every value a job file gives is bounded by its meaning, so that the fit
// never starts from it and the refined job it writes holds it in its field;
// a value at its bound is taken.  A refusal names the value, the file and
// the line, and the job stays as it was.
TEST_F(PikFile, ValuesOutsideTheirMeaningAreRefusedWithFileAndLine) {
  // The pieces of a good constant-wavelength file, so that a row can stop at the value it spoils.
  // Their lines are 1 and 2 for the head, 3 for the job, 4 for the wavelengths, 5 to 7 for the
  // ratio and asymmetries, 8 to 13 for the shape, 14 and 15 for the background, and a peak comes
  // on 16.
  const std::string head = "t\n! Ang_init\n";
  const std::string job = "10 20 2 1 10 0 1 0 0 70 0 0\n";
  const std::string waves = "1.54 1.544\n";
  const std::string ka_asym = "0.5 0\n0 0\n0 0\n";
  const std::string shape = "0 0\n0 0\n0.01 1\n0 0\n0.5 1\n0 0\n";
  const std::string bgs = "10 1 1\n20 2 1\n";
  const std::string tof_head = "t\n! TOF_init\n";
  const std::string tof_job = "1000 2000 2 1 20 0 0 0 1 0 0 3.5\n";
  const std::string tof_shape = "0.1 1\n0.2 1\n0 0\n50 1\n10 1\n0 0\n";
  const std::string tof_bgs = "1000 5 1\n2000 6 0\n";
  struct Case {
    std::string text, message;  // an empty message: the file reads
  } cases[] = {
      {head + "10 1e30 2 1 10 0 1 0 0 70 0 0\n",
       " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! the last x 1e+30 is not between -999 and 9999 "
       "(bad.pik, line 3)"},
      {head + "10 20 2 1 1000000 0 1 0 0 70 0 0\n",
       " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! the number of cycles 1000000 is not between 0 "
       "and 99999 (bad.pik, line 3)"},
      {head + "10 20 2 1 10 0 1 0 0 70 0 1e9\n",
       " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! the box percentage 1e+09 is not between 0 and "
       "99999 (bad.pik, line 3)"},
      {head + job + waves + "0.5 2\n",
       " => Error at reading Ka2/Ka1 ratio: 0.5 2: the flag 2 is not 0 or 1 (bad.pik, line 5)"},
      {head + job + waves + "0.5 0\n1000 0\n",
       " => Error at reading asymmetry parameter: 1000 0: the asymmetry 1000 is not between -1 and 1 (bad.pik, line 6)"},
      {head + job + waves + "0.5 0\n1.000001 0\n",
       " => Error at reading asymmetry parameter: 1.000001 0: the asymmetry 1.000001 is not between -1 and 1 "
       "(bad.pik, line 6)"},
      {head + job + waves + ka_asym + "1e30 1\n",
       " => Error at reading global parameter: 1e30 1: the value 1e+30 is not between -10000 and 10000 (bad.pik, line 8)"},
      {head + job + waves + ka_asym + "0 0\n0 0\n0.01 1\n0 0\n0.5 -1\n",
       " => Error at reading global parameter: 0.5 -1: the flag -1 is not 0 or 1 (bad.pik, line 12)"},
      {head + job + waves + ka_asym + shape + "10 1e20 1\n",
       " => Error at reading background parameter: 10 1e20 1: the height 1e+20 is not between -9999999 and 9999999 "
       "(bad.pik, line 14)"},
      {head + job + waves + ka_asym + shape + bgs + "1e8 100 0 0 1 1 0 0\n",
       " => Error at reading peak parameter: 1e8 100 0 0 1 1 0 0: the position 100000000 is not between -999 and 9999 "
       "(bad.pik, line 16)"},
      {head + job + waves + ka_asym + shape + bgs + "15 1e12 0 0 1 1 0 0\n",
       " => Error at reading peak parameter: 15 1e12 0 0 1 1 0 0: the intensity 1e+12 is not between -9999999 and "
       "9999999 (bad.pik, line 16)"},
      {head + job + waves + ka_asym + shape + bgs + "15 100 0 0 1 1 0 7\n",
       " => Error at reading peak parameter: 15 100 0 0 1 1 0 7: the flag 7 is not 0 or 1 (bad.pik, line 16)"},
      {head + job + waves + ka_asym + shape + bgs + "15 100 0 50 1 1 0 0\n",
       " => Error at reading peak parameter: 15 100 0 50 1 1 0 0: the eta shift 50 is not between -10 and 10 "
       "(bad.pik, line 16)"},
      {tof_head + "-5 2000 2 1 20 0 0 0 1 0 0 3.5\n",
       " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! the first x -5 is not between 0 and 10000000 "
       "(bad.pik, line 3)"},
      {tof_head + tof_job + "-7000\n",
       " => Error at reading: Lambda1,Lambda2 or d2tof ! the d-to-TOF coefficient -7000 is not between 0 and 999999 "
       "(bad.pik, line 4)"},
      {tof_head + tof_job + "7000\n1e6 1\n",
       " => Error at reading global parameter: 1e6 1: the value 1000000 is not between -1000 and 1000 (bad.pik, line 5)"},
      {tof_head + tof_job + "7000\n" + tof_shape + tof_bgs + "1500 100 0 5000 0 0 1 1 0 0 0 0\n",
       " => Error at reading peak parameter: 1500 100 0 5000 0 0 1 1 0 0 0 0: the alpha shift 5000 is not between -1000 "
       "and 1000 (bad.pik, line 13)"},
      // A doublet (two wavelengths that differ) places its second component
      // by Lambda2/Lambda1: a first wavelength of 0 gives no ratio, whatever
      // the job line's mode says.  No wavelength at all, or none second,
      // still reads.
      {head + job + "0 1.5444\n",
       " => Error at reading: Lambda1,Lambda2 or d2tof ! the first wavelength is 0 while the second is 1.5444 A: the "
       "two give no ratio (bad.pik, line 4)"},
      {head + "10 20 2 1 10 0 0 0 0 70 0 0\n0 0.5\n",
       " => Error at reading: Lambda1,Lambda2 or d2tof ! the first wavelength is 0 while the second is 0.5 A: the two "
       "give no ratio (bad.pik, line 4)"},
      {head + job + "-1.5406 1.5444\n",
       " => Error at reading: Lambda1,Lambda2 or d2tof ! the wavelength -1.5406 is not 0 or between 0.01 and 100 A "
       "(bad.pik, line 4)"},
      {head + job + "0 0\n" + ka_asym + shape + bgs + "15 100 0 0 1 1 0 0\n", ""},
      {head + job + "1.5406 0\n" + ka_asym + shape + bgs + "15 100 0 0 1 1 0 0\n", ""},
      // The bounds themselves read.
      {head + "-999 9999 2 1 99999 0 2 0 0 100 1 99999\n" + waves + "10 1\n-1 1\n1 1\n" +
           "10000 1\n-10000 0\n0 0\n0 0\n10 1\n-10 0\n-999 9999999 1\n9999 -9999999 0\n" +
           "9999 9999999 10000 10 1 1 1 1\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Fit_Job = {};
    Fit_Job.Nbac = 7;
    lists() = PeakLists{};
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    write("bad.pik", c.text);
    // The reader must fail exactly when the row has a message. Rows without one are the files that
    // have to be accepted.
    EXPECT_EQ(read("bad.pik"), !c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(boxes().empty());
      EXPECT_TRUE(Fit_Job.Pik_Loaded);
      continue;
    }
    ASSERT_EQ(boxes().size(), 1u);
    // The message repeats the line as it was typed but shows the value as it was read, so 1e6
    // appears as 1000000. A value just past a bound keeps enough digits to be told from it:
    // 1.000001 is not shown as 1.
    EXPECT_EQ(boxes()[0], c.message);
    EXPECT_EQ(Fit_Job.Nbac, 7);
    EXPECT_FALSE(Fit_Job.Pik_Loaded);
  }
}

// A job read at its bounds is written back with every value in its field
// (no asterisks, no fault) and reads back the same.
TEST_F(PikFile, AJobAtItsBoundsIsWrittenInItsFields) {
  // Negative bounds are used wherever the range allows them, because the sign takes a column more
  // and makes them the widest values the reader accepts.
  write("edge.pik", "t\n! Ang_init\n-999 9999 2 1 99999 0 2 0 0 100 1 99999\n1.54 1.544\n10 1\n-1 1\n1 1\n"
                    "-10000 1\n-10000 0\n-10000 0\n-10000 0\n-10 1\n-10 0\n-999 -9999999 1\n9999 -9999999 0\n"
                    "9999 -9999999 -10000 -10 1 1 1 1\n");
  ASSERT_FALSE(read("edge.pik"));
  // The vector as the dialog fills it from the job.
  const float v[] = {10, -1, 1, -10000, -10000, -10000, -10000, -10, -10, -9999999, -9999999,
                     9999, -9999999, -10000, -10};
  Fit_Vector.N_Params = 15;
  for (std::size_t i = 0; i < 15; ++i) {
    Fit_Vector.Value[i] = v[i];
    Fit_Vector.Code[i] = 1;
  }
  brtl::units::clear_write_fault();
  const std::string name = Write_CW_Pik_File(1.0f, "edge.dat", "t", "2theta");
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  std::ifstream in(name);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A number that does not fit its fixed-width field is printed as asterisks, and the reader could
  // not take those back.
  EXPECT_EQ(text.find('*'), std::string::npos) << text;
  ASSERT_FALSE(read(name));
  EXPECT_FLOAT_EQ(Fit_Job.X_Init, -999.0f);
  // The bound 9999999 lies below 2^24 = 16777216, so a float holds it exactly and it comes back
  // without rounding.
  EXPECT_FLOAT_EQ(lists().Picked_Peaks.peaks[0].Peak_Intensity, -9999999.0f);
  EXPECT_FLOAT_EQ(lists().Picked_Peaks.peaks[0].Shift_Width, -10000.0f);
}

// A fit that runs away leaves values no field of the layout holds: the
// refined job writes them whole after a blank (the file is read in free
// format), never as asterisks, and the run has no write fault.
TEST_F(PikFile, RefinedValuesTooWideForTheirFieldAreWrittenWhole) {
  nickel_job();
  Fit_Vector.Value[0] = 1.0e9f;   // Ka2/Ka1 ratio
  Fit_Vector.Value[12] = 5.0e7f;  // position of the first active peak
  // One more than the 99999 cycles the reader accepts, and the first number with six digits.
  Fit_Settings.Max_Cycles = 100000;
  brtl::units::clear_write_fault();
  const std::string cw = Write_CW_Pik_File(1.0f, "run.dat", "t", "2theta");
  ASSERT_FALSE(cw.empty());
  // The time-of-flight writer puts this coefficient in the file, so it gets a value too wide as
  // well; the reader's own limit for it is 999999.
  Fit_Job.D2tof = 1.0e8f;
  const std::string tof = Write_TOF_Pik_File(1.0f, "run.dat", "t", "TOF");
  ASSERT_FALSE(tof.empty());
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  for (const std::string& name : {cw, tof}) {
    std::ifstream in(name);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
  }
  std::ifstream in(cw);
  std::string line;
  for (int k = 0; k < 3 && std::getline(in, line);) ++k;
  // The whole numbers sit in fields six wide. 100000 fills its field completely and would run into
  // the 4 before it as 4100000, so a blank is put in front and the line grows by one column. The 4
  // counts the active peaks and the last 5 is the rounded 4.5 percent.
  EXPECT_EQ(line, "   10.0500   80.0000     3     4 100000     0     0     0     0    70     1     5");
  // The stream goes on from the job line, so three more lines lead to the sixth, which holds the
  // ratio. A float holds 1.0e9 exactly, so the digits can be compared as text.
  for (int k = 0; k < 3 && std::getline(in, line);) ++k;
  EXPECT_EQ(line, " 1000000000.000000     1      <= Kalph2/Kalph1 ratio  &  Flag ");
}

}  // namespace
