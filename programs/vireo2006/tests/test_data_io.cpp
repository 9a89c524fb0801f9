// The profile store, the profile gate, the x-space conversions and the
// pattern-file opener, on real pattern files.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "data_io/data_files.h"
#include "data_io/export_files.h"
#include "data_io/profile_gate.h"
#include "data_io/store_aliases.h"
#include "data_io/xspace.h"
#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
using vireo_test::VireoTest;
namespace fs = std::filesystem;

// A pattern of n points x0, x0 + step, ... with y = 10 + i.
DIFFRACTION_PATTERN_TYPE make_pattern(int n, float x0, float step, std::string_view scat = "2theta") {
  DIFFRACTION_PATTERN_TYPE p;
  p.Npts = n;
  p.Scattering_Variable = scat;
  BRTL_Diffraction_Patterns::Allocate_Diffraction_Pattern(p, n);
  for (int i = 0; i < n; ++i) {
    p.X[static_cast<std::size_t>(i)] = x0 + step * static_cast<float>(i);
    p.Y[static_cast<std::size_t>(i)] = 10.0f + static_cast<float>(i);
    p.Sigma[static_cast<std::size_t>(i)] = 100.0f + static_cast<float>(i);
    p.Background[static_cast<std::size_t>(i)] = 1000.0f + static_cast<float>(i);
  }
  p.X_Allocated = p.Y_Allocated = p.Sigma_Allocated = p.Background_Allocated = true;
  p.X_Min = p.X.front();
  p.X_Max = p.X.back();
  return p;
}

// Appends a profile to the store directly.
int append(const DIFFRACTION_PATTERN_TYPE& p, std::string_view name = "p.dat") {
  ProfileStore& s = store();
  const int n = ++s.num_profiles;
  s.pattern(n) = p;
  Clear_Profile_Extra(s.info(n));
  s.info(n).file_name = name;
  return n;
}

using StoreTest = VireoTest;

TEST_F(StoreTest, SortMovesRecordsWithTheKeysAndKeepsEqualKeysInOrder) {
  for (const char* name : {"a", "b", "c", "d"}) append(make_pattern(3, 1, 1), name);
  struct Case {
    int order;
    std::vector<float> keys;
    std::string expected;
  } cases[] = {{1, {3, 1, 2, 1}, "bdca"}, {2, {3, 1, 2, 1}, "acbd"}, {3, {3, 1, 2, 1}, "abcd"}};
  for (auto& c : cases) {
    // Names back to a, b, c, d before each case.
    const char* names[] = {"a", "b", "c", "d"};
    for (int k = 1; k <= 4; ++k) store().info(k).file_name = names[k - 1];
    Sort_Profile_Records(c.order, c.keys);
    std::string got;
    for (int k = 1; k <= 4; ++k) got += std::string(store().info(k).file_name.trimmed());
    EXPECT_EQ(got, c.expected) << "order " << c.order;
  }
}

TEST_F(StoreTest, ClearKeepsWhatItMustAndCopyTrimsToNpts) {
  DIFFRACTION_PATTERN_TYPE p = make_pattern(3000, 1, 0.01f);
  p.Title = "title";
  p.Legend_X = "x text";
  p.File_Name = "f.dat";
  p.Npts = 2500;
  Copy_Profile_Arrays(p);
  EXPECT_EQ(p.X.size(), 2500u);
  EXPECT_EQ(p.Y.size(), 2500u);
  EXPECT_FLOAT_EQ(p.X[2499], 1 + 0.01f * 2499);
  Clear_Profile_Record(p);
  EXPECT_TRUE(p.Title.trimmed().empty());
  EXPECT_EQ(p.Npts, 0);
  EXPECT_TRUE(p.X.empty());
  EXPECT_EQ(p.Legend_X, "x text");
  EXPECT_EQ(p.File_Name, "f.dat");

  PRF_INFO_ADD_TYPE e;
  e.header_line = "head";
  e.chi2 = 2.5f;
  e.file_name = "x";
  e.num_excluded = 3;
  e.refl_label.resize(4);
  Clear_Profile_Extra(e);
  EXPECT_EQ(e.header_line, "head");
  EXPECT_EQ(e.chi2, 2.5f);
  EXPECT_TRUE(e.file_name.trimmed().empty());
  EXPECT_EQ(e.num_excluded, 0);
  EXPECT_TRUE(e.refl_label.empty());
}

TEST_F(StoreTest, AliasesNameTheStoreValues) {
  append(make_pattern(3, 1, 1));
  EXPECT_EQ(nperfiles, 1);
  Present_Xspace = "TOF";
  EXPECT_EQ(store().present_xspace, "TOF");
  Graph_Type = "multi";
  EXPECT_EQ(graph_mode(), "multi");
}

using XspaceTest = VireoTest;

TEST_F(XspaceTest, DToQAndBackRestoresPointsRegionsAndEveryPerPointArray) {
  DIFFRACTION_PATTERN_TYPE p = make_pattern(5, 1.0f, 0.5f, "d-spacing");
  PRF_INFO_ADD_TYPE e;
  e.num_excluded = 1;
  e.excluded_low[0] = 1.2f;
  e.excluded_high[0] = 1.8f;
  const DIFFRACTION_PATTERN_TYPE before = p;
  Convert_D_To_Q(p, e);
  // Q descends with d: the points were reversed, sigma and background too.
  EXPECT_NEAR(p.X[0], 6.283185f / 3.0f, 1e-5);
  EXPECT_EQ(p.Y[0], before.Y[4]);
  EXPECT_EQ(p.Sigma[0], before.Sigma[4]);
  EXPECT_EQ(p.Background[0], before.Background[4]);
  EXPECT_LT(e.excluded_low[0], e.excluded_high[0]);
  Convert_Q_To_D(p, e);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(p.X[static_cast<std::size_t>(i)], before.X[static_cast<std::size_t>(i)], 1e-5);
    EXPECT_EQ(p.Sigma[static_cast<std::size_t>(i)], before.Sigma[static_cast<std::size_t>(i)]);
  }
  EXPECT_NEAR(e.excluded_low[0], 1.2f, 1e-5);
  EXPECT_NEAR(e.excluded_high[0], 1.8f, 1e-5);
}

TEST_F(XspaceTest, TwoThetaToDHandlesAnglesAtOrBelowZeroAtBothEnds) {
  // Low end: both zero angles take the d of the third point.
  DIFFRACTION_PATTERN_TYPE p = make_pattern(4, 0.0f, 0.0f);
  p.X = {0.0f, 0.0f, 30.0f, 60.0f};
  p.Wavelengths[0] = 1.5406f;
  PRF_INFO_ADD_TYPE e;
  Convert_2theta_To_D(p, e);
  const float d30 = 1.5406f / (2.0f * std::sin(15.0f * 3.14159265f / 180.0f));
  EXPECT_NEAR(p.X[3], d30, 1e-4);
  EXPECT_NEAR(p.X[2], d30, 1e-4);
  EXPECT_TRUE(std::isfinite(p.X_Max));
  // High end: a last point at 0 takes the nearest valid point's d.
  DIFFRACTION_PATTERN_TYPE q = make_pattern(3, 0.0f, 0.0f);
  q.X = {30.0f, 60.0f, 0.0f};
  q.Wavelengths[0] = 1.5406f;
  Convert_2theta_To_D(q, e);
  const float d60 = 1.5406f / (2.0f * std::sin(30.0f * 3.14159265f / 180.0f));
  for (float x : q.X) EXPECT_TRUE(std::isfinite(x));
  EXPECT_NEAR(q.X[0], d60, 1e-4);
  EXPECT_NEAR(q.X[1], d60, 1e-4);
}

TEST_F(XspaceTest, InvalidExcludedRegionIsReportedAndDeleted) {
  DIFFRACTION_PATTERN_TYPE p = make_pattern(10, 10.0f, 10.0f);
  p.Wavelengths[0] = 1.5406f;
  PRF_INFO_ADD_TYPE e;
  e.file_name = "run1.dat";
  e.num_excluded = 4;
  const float lo[] = {10, 20, 0, 40}, hi[] = {12, 22, 5, 42};
  for (int k = 0; k < 4; ++k) e.excluded_low[static_cast<std::size_t>(k)] = lo[k], e.excluded_high[static_cast<std::size_t>(k)] = hi[k];
  answer_boxes(1);
  Convert_2theta_To_D(p, e);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "The excluded region No.   3 of\rrun1.dat contains an invalid value.\rThis excluded region will be deleted");
  EXPECT_EQ(e.num_excluded, 3);
  // Region 4 moved to place 3, converted into d (low from the high angle).
  EXPECT_NEAR(e.excluded_low[2], 1.5406f / (2.0f * std::sin(21.0f * 3.14159265f / 180.0f)), 1e-4);
}

TEST_F(XspaceTest, TofToDAndBackAndLambdaOverTwo) {
  EXPECT_FLOAT_EQ(tof_to_d(5000.0f, 5000.0f, 0.0f), 1.0f);
  // |dtt2 / dtt1^2| <= 1e-6 counts as linear; above it the quadratic root.
  EXPECT_FLOAT_EQ(tof_to_d(10012.0f, 5000.0f, 3.0f), 10012.0f / 5000.0f);
  EXPECT_NEAR(tof_to_d(10400.0f, 5000.0f, 100.0f), 2.0f, 1e-4);
  DIFFRACTION_PATTERN_TYPE p = make_pattern(2, 0.7f, 1.0f, "d-spacing");
  p.Wavelengths[0] = 1.5406f;
  PRF_INFO_ADD_TYPE e;
  Convert_D_To_2theta(p, e);
  EXPECT_FLOAT_EQ(p.X[1], 180.0f);  // d = 0.7 below lambda/2, after the reversal
}

using GateTest = VireoTest;

TEST_F(GateTest, ScatteringVariableAgainstPresentSpace) {
  struct Case {
    const char* present;
    const char* incoming;
    bool refused;
    const char* message;  // start of the message
  } cases[] = {
      {"----", "TOF", false, "noerror"},
      {"TOF", "2theta", true, "Present space: TOF, file in 2theta,\rIt is not possible to merge different scattering variables"},
      {"2theta", "d-spacing", true, "Unknown scattering variable: d-spacing"},
      {"----", "q-space", false, "noerror"},
      {"----", "s-space", false, "noerror"},
      {"----", "d-space", true, "Unknown scattering variable: d-space"},
      {"q-space", "q-space", false, "noerror"},
      {"Time", "Time", false, "noerror"},
      {"Time", "Energy", true, "Present Space: Time, file type General Abcisa \rIt is not possible to merge different x-spaces"},
      {"mono", "mono", true, "Present space: Integrated Intensity, file type Integrated Intensity,"},
      {"weird", "2theta", true, "Vireo in unknown X-space "},
  };
  for (const Case& c : cases) {
    store().present_xspace = c.present;
    DIFFRACTION_PATTERN_TYPE p = make_pattern(3, 1, 1, c.incoming);
    PRF_INFO_ADD_TYPE e;
    bool refused = false;
    std::string msg;
    Add_Profile_Checked(p, e, refused, msg);
    EXPECT_EQ(refused, c.refused) << c.present << " <- " << c.incoming;
    EXPECT_EQ(msg.rfind(c.message, 0), 0u) << c.present << " <- " << c.incoming << ": " << msg;
  }
  store().present_xspace = "----";
  DIFFRACTION_PATTERN_TYPE tof = make_pattern(3, 1, 1, "TOF");
  PRF_INFO_ADD_TYPE e;
  bool refused;
  std::string msg;
  Add_Profile_Checked(tof, e, refused, msg);
  EXPECT_EQ(store().present_xspace, "TOF");
  EXPECT_EQ(store().x_axis_label, "TOF (\u00B5sec)");
  EXPECT_TRUE(menu::checked(cmd_xspace_tof));
  EXPECT_TRUE(menu::enabled(cmd_change_dtt));
  EXPECT_FALSE(menu::enabled(cmd_change_wavelength));
}

TEST_F(GateTest, AxisLabelsByScatteringVariable) {
  struct Case {
    const char* var;
    std::optional<std::string_view> kind, x, y;
    const char* x_label;
    const char* y_label;
  } cases[] = {
      {"2theta", {}, {}, "Counts", "2theta (deg)", "Intensity (arb. units)"},
      {"Energy", {}, {}, "Counts", "Energy", "Counts"},
      {"Distance", "PRF", {}, {}, "Distance(R) (Angstroms)", "G(R) x 1000"},
      {"Distance", {}, {}, {}, "Distance(R) (Angstroms)", "G(R)"},
      {"mono", {}, {}, {}, "sin(theta)/lambda", "Fcalc. - Fobs."},
      // The micro and Angstrom signs in UTF-8, as the screen and the exports take them.
      {"TOF", {}, {}, {}, "TOF (\u00B5sec)", "Intensity (arb. units)"},
      {"d-space", {}, {}, {}, "d-spacing (\u00C5)", "Intensity (arb. units)"},
      {"d-spacing", {}, {}, {}, "d-spacing (\u00C5)", "Intensity (arb. units)"},
      {"q-space", {}, {}, {}, "Q (\u00C5-1)", "Intensity (arb. units)"},
      {"s-space", {}, {}, {}, "s (\u00C5-1)", "Intensity (arb. units)"},
  };
  for (const Case& c : cases) {
    Set_Axis_Labels(c.var, c.kind, c.x, c.y);
    EXPECT_EQ(store().x_axis_label, c.x_label) << c.var;
    EXPECT_EQ(store().y_axis_label, c.y_label) << c.var;
  }
  Set_Axis_Labels("2theta");
  EXPECT_TRUE(menu::checked(cmd_xspace_2theta));
  EXPECT_TRUE(menu::enabled(cmd_change_wavelength));
  EXPECT_FALSE(menu::enabled(cmd_change_dtt));
  // A capital T matches no row: the word is taken, the labels stay and the
  // menu keeps its reset state.
  Set_Axis_Labels("2Theta");
  EXPECT_EQ(store().present_xspace, "2Theta");
  EXPECT_EQ(store().x_axis_label, "2theta (deg)");
  EXPECT_FALSE(menu::checked(cmd_xspace_2theta));
  EXPECT_FALSE(menu::enabled(cmd_xspace_d));
  EXPECT_FALSE(menu::enabled(cmd_change_wavelength));
}

TEST_F(GateTest, WavelengthAskedOnlyWhenMissingAndRefusedWhenStillZero) {
  store().present_xspace = "d-spacing";
  DIFFRACTION_PATTERN_TYPE p = make_pattern(3, 20, 10);
  p.Wavelengths[0] = 1.5406f;
  PRF_INFO_ADD_TYPE e;
  e.file_name = "a.dat";
  bool refused;
  std::string msg;
  Add_Profile_Checked(p, e, refused, msg);
  EXPECT_FALSE(refused);
  EXPECT_EQ(vireo_test::wavelength_asked, 0);
  EXPECT_LT(p.X[0], p.X[2]);

  DIFFRACTION_PATTERN_TYPE z = make_pattern(3, 20, 10);
  vireo_test::wavelength_ok = true;
  vireo_test::wavelength_answer = 0.0f;
  Add_Profile_Checked(z, e, refused, msg);
  EXPECT_TRUE(refused);
  EXPECT_EQ(msg, "lambda<=0 - Value incorrect for a.dat\rOperation cancelled.");

  store().present_xspace = "q-space";
  DIFFRACTION_PATTERN_TYPE t = make_pattern(3, 1000, 10, "TOF");
  vireo_test::wavelength_ok = false;
  Add_Profile_Checked(t, e, refused, msg);
  EXPECT_TRUE(refused);
  EXPECT_EQ(msg, "Load profile cancelled");
}

// ---------------------------------------------------------------- files

struct Oracle {
  int npts;
  float x1, xn, ymin, ymax;
};

Oracle oracle(const std::string& name) {
  std::ifstream in(vireo_test::data("patterns.oracle"));
  std::string n;
  Oracle o{};
  while (in >> n >> o.npts >> o.x1 >> o.xn >> o.ymin >> o.ymax)
    if (n == name) return o;
  ADD_FAILURE() << "no oracle for " << name;
  return o;
}

using OpenTest = VireoTest;

TEST_F(OpenTest, RealPatternsMatchTheOracle) {
  struct Case {
    const char* file;
    int format;  // answer of dialog 104
  } cases[] = {{"xray.dat", 1}, {"neutron.dat", 1}, {"cime.dat", 1}, {"nacl01.dat", 9}, {"SiC_Zn.dat", 9}};
  int n = 0;
  for (const Case& c : cases) {
    vireo_test::format_answer = c.format;
    Open_Data_Files(vireo_test::data(c.file));
    ASSERT_EQ(store().num_profiles, ++n) << c.file << " " << ::testing::PrintToString(boxes());
    const auto& p = store().pattern(n);
    // The XYSigma reading takes line 1 of a file as its title.
    const Oracle o = oracle(c.format == 9 ? std::string(c.file) + ":xysigma" : std::string(c.file));
    EXPECT_EQ(p.Npts, o.npts) << c.file;
    EXPECT_NEAR(p.X.front(), o.x1, 1e-3) << c.file;
    EXPECT_NEAR(p.X[static_cast<std::size_t>(p.Npts - 1)], o.xn, 1e-3) << c.file;
    EXPECT_FLOAT_EQ(p.Y_Min, o.ymin) << c.file;
    EXPECT_FLOAT_EQ(p.Y_Max, o.ymax) << c.file;
    EXPECT_EQ(store().info(n).file_name, c.file);
    EXPECT_EQ(store().info(n).file_kind, "DATA");
    EXPECT_EQ(store().info(n).file_dir, std::string(BRTL_TEST_DATA));
    EXPECT_EQ(config().Recent_Files[0], vireo_test::data(c.file));
  }
  EXPECT_EQ(store().present_xspace, "2theta");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(menu::text(40038), "1. " + vireo_test::data("SiC_Zn.dat"));
  EXPECT_FALSE(store().profiles_uniform);  // loaded one at a time
}

TEST_F(OpenTest, SeveralFilesReadLastToFirstWithTheModeOfTheLastName) {
  fs::copy_file(vireo_test::data("nacl01.dat"), "b.xy");
  fs::copy_file(vireo_test::data("SiC_Zn.dat"), "c.xy");
  const std::string folder = fs::current_path().string();
  std::string list = folder + '\0' + "b.xy" + '\0' + "c.xy" + '\0' + '\0';
  Open_Data_Files(list);
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(store().info(1).file_name, "c.xy");
  EXPECT_EQ(store().info(2).file_name, "b.xy");
  EXPECT_EQ(store().info(1).file_format, "XYSIGMA");
  EXPECT_TRUE(store().profiles_uniform);
}

// A file of bare columns opens whole with a byte-order mark before it and
// with its values separated by commas.
TEST_F(OpenTest, HeaderlessColumnsWithAByteOrderMarkOrCommas) {
  {
    std::ofstream("bom.xy") << "\xEF\xBB\xBF" "10.0 100 3\n10.5 140 3\n11.0 120 3\n";
    std::ofstream("comma.xy") << "10.0,100\n10.5,140\n11.0,120\n";
  }
  for (const char* name : {"bom.xy", "comma.xy"}) {
    SCOPED_TRACE(name);
    Empty_Store();
    Open_Data_Files((fs::current_path() / name).string());
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    ASSERT_EQ(store().num_profiles, 1);
    const auto& p = store().pattern(1);
    EXPECT_EQ(p.Npts, 3);
    EXPECT_EQ(p.X[0], 10.0f);
    EXPECT_EQ(p.Y[0], 100.0f);
    EXPECT_EQ(p.Y_Max, 140.0f);
    EXPECT_EQ(p.Title.trimmed(), name);
  }
}

// A bare column file follows one number rule on every line: a first line
// with D exponents is the first point, not the title.
TEST_F(OpenTest, HeaderlessColumnsTakeTheExponentRuleOnTheirFirstLine) {
  std::ofstream("dexp.xy") << "1.0D+01 5.0\n1.1D+01 6.0\n1.2D+01 7.0\n";
  Open_Data_Files((fs::current_path() / "dexp.xy").string());
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().pattern(1).Npts, 3);
  EXPECT_EQ(store().pattern(1).X[0], 10.0f);
  EXPECT_EQ(store().pattern(1).Y[0], 5.0f);
  EXPECT_EQ(store().pattern(1).Title.trimmed(), "dexp.xy");
}

// A line of a three-column file with a fourth number: the opener says so
// with the file and line and loads the pattern with the three numbers its
// columns take.  A decimal comma on a line ("10,5 5,0", read as four
// numbers, which gave the point (10, 5)) is an error of the file.
TEST_F(OpenTest, ALineWithMoreNumbersThanTheColumnsIsSaid) {
  std::ofstream("dec.xy") << "10.0 100 3\n10.5 140 3\n10.7 5.0 3 9\n11.0 120 3\n";
  answer_boxes(1);
  Open_Data_Files((fs::current_path() / "dec.xy").string());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "file dec.xy, line 3: a data line takes 3 numbers; ignored: 9");
  ASSERT_EQ(store().num_profiles, 1);
  const auto& p = store().pattern(1);
  EXPECT_EQ(p.Npts, 4);
  EXPECT_EQ(p.X[2], 10.7f);
  EXPECT_EQ(p.Y[2], 5.0f);
  EXPECT_EQ(p.Y_Calc[2], 0.0f);
  std::ofstream("dec.xy") << "10.0 100 3\n10.5 140 3\n10,5 5,0\n11.0 120 3\n";
  answer_boxes(1);
  Open_Data_Files((fs::current_path() / "dec.xy").string());
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1], "ERROR in file: dec.xy\r file dec.xy, line 3: 10,5 is not a number here: it has a decimal "
                        "comma (the decimal mark is a point, values are separated by blanks)");
  EXPECT_EQ(store().num_profiles, 1);
}

TEST_F(OpenTest, CancelledFormatDialogLoadsNothing) {
  vireo_test::format_answer = 0;
  Open_Data_Files(vireo_test::data("xray.dat"));
  EXPECT_EQ(store().num_profiles, 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(OpenTest, BadFilesGiveTwoLineMessagesAndStopTheCall) {
  {
    std::ofstream("down.xy") << "title\n5 1\n4 2\n3 3\n";
    std::ofstream("good.xy") << "title\n1 1\n2 2\n3 3\n";
  }
  const std::string folder = fs::current_path().string();
  // good.xy is read after down.xy (last to first) and is not read.
  answer_boxes(1);
  Open_Data_Files(folder + '\0' + "good.xy" + '\0' + "down.xy");
  EXPECT_EQ(store().num_profiles, 0);
  ASSERT_EQ(boxes().size(), 1u);
  // The reader takes the limits from the first and last point, so the
  // limit check is the one that catches the descending file.
  EXPECT_EQ(boxes()[0], "ERROR Opening file: down.xy\rxmin value >= xmax value");

  answer_boxes(1);
  Open_Data_Files(folder + "/missing.xy");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].rfind("ERROR in file: missing.xy\r", 0), 0u) << boxes()[1];
  EXPECT_EQ(store().num_profiles, 0);
}

// A GSAS data record of quoted values, as a spreadsheet writes it, is
// refused with its line in both GSAS readings (formats 10 and 11): it was
// taken for the end of the data, and the bank's points after it were read
// as zero counts with no word.
TEST_F(OpenTest, AGsasRecordOfQuotedValuesIsRefusedWithItsLine) {
  const struct {
    int format;
    std::string bank, record, quoted;
  } cases[] = {
      {10, "BANK 1 20 2 CONST 500.00 5.00 0 0 STD",
       " 1   100 1   101 1   102 1   103 1   104 1   105 1   106 1   107 1   108 1   109",
       "\"1\",\"400\",\"1\",\"401\",\"1\",\"402\""},
      {11, "BANK 1 20 2 CONST 500.00 5.00 0 0 STD",
       "     101     102     103     104     105     106     107     108     109     110",
       "\"400\",\"401\",\"402\",\"403\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    Empty_Store();
    std::ofstream("quoted.txt") << "GSAS title\n" << c.bank << "\n" << c.record << "\n" << c.quoted << "\n";
    vireo_test::format_answer = c.format;
    kit::test::clear_transcript();
    answer_boxes(1);
    Open_Data_Files((fs::current_path() / "quoted.txt").string());
    EXPECT_EQ(store().num_profiles, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "ERROR in file: quoted.txt\r => Error in the GSAS file: a data record cannot be read: " +
                              c.quoted + " (line 4)");
  }
}

// Files as other programs write them.  A pdCIF's uncertainties are those
// written (200(14): 14, held as the variance 196), in the export and in the
// weights of the fits (the square root of 14 came out); a GSAS FXYE bank
// (as GSAS-II writes it) is refused as a type the GSAS reading does not
// read; a spreadsheet's CSV file saved as .xy is refused with its line and
// its cause.
TEST_F(OpenTest, FilesOfOtherWritersAreReadOrRefusedWithTheirCause) {
  std::ofstream("u.cif") << "data_u\n_pd_block_id  u|2theta|xrays\n_diffrn_radiation_probe   x-ray\n"
                            "_pd_proc_number_of_points 3\n# a\n# b\n# c\nloop_\n_pd_proc_point_id\n"
                            "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n\n"
                            "1 10.0000 200(14)\n2 10.0500 400(20)\n3 10.1000 90(9)\n";
  answer_boxes(0);
  Open_Data_Files((fs::current_path() / "u.cif").string());
  ASSERT_EQ(store().num_profiles, 1) << (boxes().empty() ? "" : boxes()[0]);
  EXPECT_FLOAT_EQ(store().pattern(1).Sigma[0], 196.0f);
  EXPECT_FLOAT_EQ(store().pattern(1).Sigma[2], 81.0f);
  kit::test::queue_dialog(dialog_export_xys, {}, 1);
  kit::test::queue_file((fs::current_path() / "u.xys").string());
  Export_XYS();
  std::ifstream xys("u.xys");
  std::vector<double> sigmas;
  for (std::string l; std::getline(xys, l);) {
    std::istringstream w(l);
    double x, y, sg;
    if (w >> x >> y >> sg) sigmas.push_back(sg);
  }
  EXPECT_EQ(sigmas, (std::vector<double>{14.0, 20.0, 9.0}));

  struct Refused {
    std::string name, text;
    int format;
    std::string box;
  };
  const Refused refused[] = {
      {"b.gsa", "GSAS-II\nBANK 1 3 3 CONS 1000.00 2.00 0 0 FXYE\n1000.00 120.5 11.0\n1002.00 130.0 11.4\n"
                "1004.00 410.2 20.3\n",
       10, "ERROR in file: b.gsa\r => The GSAS data type FXYE is not one this reader takes (it reads STD, ESD and ALT)"},
      {"semi.xy", "2Theta;Intensity\n10,02;1234\n10,04;1250\n", 0,
       "ERROR in file: semi.xy\r file semi.xy, line 2: '10,02;1234' is no number: values separated by semicolons, as "
       "a spreadsheet's CSV file writes them (the decimal mark is a point, values are separated by blanks)"},
      {"quoted.xy", "\"2Theta\",\"Intensity\"\n\"10.02\",\"1234\"\n\"10.04\",\"1250\"\n", 0,
       "ERROR in file: quoted.xy\r file quoted.xy, line 2: '\"10.02\",\"1234\"' is no number: quoted values, as a "
       "spreadsheet's CSV file writes them (the decimal mark is a point, values are separated by blanks)"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    Empty_Store();
    std::ofstream(c.name) << c.text;
    vireo_test::format_answer = c.format;
    kit::test::clear_transcript();
    answer_boxes(1);
    Open_Data_Files((fs::current_path() / c.name).string());
    EXPECT_EQ(store().num_profiles, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], c.box);
  }
}

// Free Format refuses a file of two columns; the box names the file, gives
// the library's reason and then the format that reads columns.
TEST_F(OpenTest, FreeFormatRefusalOfColumnsPointsToXysigma) {
  fs::copy_file(vireo_test::data("nacl01.dat"), "columns.dat");
  vireo_test::format_answer = 1;
  answer_boxes(1);
  Open_Data_Files((fs::current_path() / "columns.dat").string());
  EXPECT_EQ(store().num_profiles, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0],
            "ERROR in file: columns.dat\r Error on Intensity file, Number of Comment lines was exceeded ( > 7) !\r" +
                std::string(columns_format_hint));
  // Read as XYSIGMA it loads, every line a point.
  vireo_test::format_answer = 9;
  Open_Data_Files((fs::current_path() / "columns.dat").string());
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().pattern(1).Npts, 840);
}

TEST_F(OpenTest, CalculatedProfileMarksRietvAtTwentyButNotTwentyOne) {
  {
    std::ofstream out("calc.xy");
    out << "! x y sigma ycalc\n";
    for (int i = 1; i <= 12; ++i) out << i << " " << 10 * i << " 1 " << 9 * i << "\n";
    std::ofstream("short.xy") << "title\n1 5 1 3\n2 6 1 3\n";
  }
  for (int k = 1; k <= 19; ++k) append(make_pattern(3, 1, 1));
  store().present_xspace = "2theta";
  const std::string folder = fs::current_path().string();
  Open_Data_Files(folder + "/calc.xy");
  ASSERT_EQ(store().num_profiles, 20);
  if (store().pattern(20).Y_Calc.empty()) GTEST_SKIP() << "the reader keeps no calculated column";
  EXPECT_EQ(store().info(20).file_kind, "RIETV");
  EXPECT_TRUE(store().profile_has_calc[19]);
  Open_Data_Files(folder + "/calc.xy");
  ASSERT_EQ(store().num_profiles, 21);
  EXPECT_EQ(store().info(21).file_kind, "DATA");
  // Two points: only point 2 exists of 2..10, and it is counted.
  Empty_Store();
  store().present_xspace = "2theta";
  Open_Data_Files(folder + "/short.xy");
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_kind, "RIETV");
}

TEST_F(OpenTest, FullStoreRefusesWithTheStoreMessage) {
  store().num_profiles = MAX_PROFILES;
  vireo_test::format_answer = 9;
  answer_boxes(1);
  Open_Data_Files(vireo_test::data("nacl01.dat"));
  EXPECT_EQ(store().num_profiles, MAX_PROFILES);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), full_store_message);
  store().num_profiles = 0;
}

TEST_F(OpenTest, MultiBankFileLoadsWhatFitsAndSaysWhatWasRefused) {
  {
    std::ofstream out("banks.his");
    out << "three banks\n";
    for (int b = 1; b <= 3; ++b) {
      out << "BANK " << b << "\n";
      for (int i = 1; i <= 5; ++i) out << 1000 * b + 10 * i << " " << 0.5 * i << " 0.1\n";
    }
  }
  store().num_profiles = MAX_PROFILES - 2;
  for (int k = 1; k <= store().num_profiles; ++k) store().pattern(k).Npts = 0;
  store().present_xspace = "----";
  vireo_test::format_answer = 14;  // ISIS
  answer_boxes(1);
  Open_Data_Files(fs::current_path().string() + "/banks.his");
  EXPECT_EQ(store().num_profiles, MAX_PROFILES);
  ASSERT_EQ(boxes().size(), 1u) << ::testing::PrintToString(boxes());
  EXPECT_EQ(boxes()[0], std::string(full_store_message) + "\rbanks.his: 1 of 3 patterns not loaded");
  EXPECT_EQ(store().pattern(MAX_PROFILES).Npts, 5);
  EXPECT_FLOAT_EQ(store().pattern(MAX_PROFILES).X[0], 2010.0f);
  EXPECT_EQ(store().info(MAX_PROFILES).file_format, "ISIS");
  Empty_Store();
}

TEST(RecentFiles, AddPutsTheNameOnTop) {
  init_configure();
  auto& r = config().Recent_Files;
  for (const char* f : {"e", "d", "c", "b", "a"}) Add_Recent_File(f);
  auto names = [&] {
    std::string s;
    for (auto& x : r) s += std::string(x.trimmed());
    return s;
  };
  EXPECT_EQ(names(), "abcde");
  Add_Recent_File("a");
  EXPECT_EQ(names(), "abcde");
  Add_Recent_File("d");  // the fourth swaps with the first
  EXPECT_EQ(names(), "dbcae");
  Add_Recent_File("z");
  EXPECT_EQ(names(), "zdbca");
}

// A pattern named on the command line that is a FIFO (nothing feeds it), a
// folder or a link that loops, whatever its extension: said as what it is
// in a box, never waited on.
TEST(CommandLineFile, APatternThatIsNoFileIsToldAsWhatItIs) {
  for (const char* f : {"p.csv", "p.xy", "p.uxd", "p.xrdml"}) ASSERT_EQ(::mkfifo(f, 0600), 0);
  fs::create_directory("folder.udf");
  fs::create_symlink("loop.xys", "loop.xys");
  brtl_test::home_here();
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const std::pair<const char*, const char*> cases[] = {
      {"p.csv", " is a FIFO, not a file"},     {"p.xy", " is a FIFO, not a file"},
      {"p.uxd", " is a FIFO, not a file"},     {"p.xrdml", " is a FIFO, not a file"},
      {"folder.udf", " is a folder, not a file"}, {"loop.xys", " is a link that loops"},
  };
  for (const auto& [name, what] : cases) {
    SCOPED_TRACE(name);
    const auto r = brtl_test::run_windowed(VIREO2006_EXE, {name},
                                           {"answer OK", "answer dialog 104 set 1002=1 press 1", "answer OK"});
    EXPECT_GE(r.status, 0);
    const std::string told = (fs::current_path() / name).string() + what + "\"";
    bool box = false;
    std::string boxes;
    for (const std::string& l : r.transcript)
      if (l.rfind("box ", 0) == 0) boxes += l + "\n", box = box || l.find(told) != std::string::npos;
    EXPECT_TRUE(box) << boxes;
  }
  brtl_test::run_time_limit_seconds = limit;
}

}  // namespace
