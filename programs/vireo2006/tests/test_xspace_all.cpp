// Conversion of all profiles: the refusals of the table, the wavelength and
// dtt grids as the user answers them, and three real patterns taken through
// every x space and back, against numpy.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "data_io/profile_gate.h"
#include "data_io/xspace_all.h"
#include "kit_dialog.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
using Cell = kit::test::GridCellAnswer;

// Fixture that fills the store by hand, without reading files, and wraps Change_Xspace so that a
// test gets the failure flag and the message as one pair.
class AllTest : public vireo_test::VireoTest {
 protected:
  // Profile i: a small 2theta pattern with wavelength `lambda`.
  static void add(const std::string& name, float lambda, std::string_view scat = "2theta") {
    ProfileStore& s = store();
    // Profiles are numbered from 1, so the count after the increment is also the number of the new
    // profile.
    const int i = ++s.num_profiles;
    auto& p = s.pattern(i);
    // Both records of the slot are cleared first, since Empty_Store and earlier adds in the same
    // test may have used it before.
    Clear_Profile_Record(p);
    Clear_Profile_Extra(s.info(i));
    p.Scattering_Variable = scat;
    p.Npts = 3;
    p.X = {20.0f, 40.0f, 60.0f};
    p.Y = {1.0f, 2.0f, 3.0f};
    p.Wavelengths[0] = lambda;
    p.Wavelengths[1] = lambda;
    s.info(i).file_name = name;
    // The x space is held once for the whole store, not per profile, so the last profile added
    // decides it.
    s.present_xspace = scat;
  }
  static std::pair<bool, std::string> change(std::string_view target) {
    bool failed = false;
    std::string m;
    Change_Xspace(target, failed, m);
    return {failed, m};
  }
};

TEST_F(AllTest, RefusalsOfTheTableChangeNothing) {
  struct Case {
    const char* present;
    const char* target;
    bool mixed;
    const char* message;
  };
  // Messages are compared in full, with the trailing blanks that pad an unknown space name.
  // "d-space" and "d-spacing" count as one space, and that check comes before the one for mixed
  // profiles.
  const Case cases[] = {
      {"2theta", "2theta", false, "Same xspace..."},
      {"d-spacing", "d-space", false, "Same xspace..."},
      {"d-space", "d-spacing", true, "Same xspace..."},  // same before mixed
      {"TOF", "2theta", false, "Fault in Vireo: Impossible to convert TOF -> 2theta"},
      {"2theta", "TOF", false, "Fault in Vireo: Impossible to convert 2theta -> TOF"},
      {"d-space", "TOF", true, mixed_scat_var_message},
      {"q-space", "2theta", true, mixed_scat_var_message},
      {"mono", "2theta", false, "Conversion not possible"},
      {"mono", "q-space", false, "Conversion not possible"},
      {"mono", "s-space", false, "Conversion not posible"},
      {"Energy", "d-space", false, "Vireo in unknown xspace : Energy              "},
      {"Energy", "q-space", false, "Vireo in unknown xspace  : Energy              "},
      {"----", "2theta", false, "Vireo in unknown xspace : ----                "},
      {"2theta", "Energy", false, "Unknown Xspace target"},
  };
  for (const Case& c : cases) {
    Empty_Store();
    add("a.dat", 1.5406f, c.present);
    store().mixed_scat_var = c.mixed;
    const auto [failed, m] = change(c.target);
    EXPECT_TRUE(failed) << c.present << " -> " << c.target;
    EXPECT_EQ(m, c.message) << c.present << " -> " << c.target;
    EXPECT_EQ(store().present_xspace, c.present);
    // A refused conversion must leave the data alone as well as the name of the space: the first X
    // is still the 20 that add() stored.
    EXPECT_EQ(store().pattern(1).X[0], 20.0f);
  }
  // Mixed profiles still go to d, Q and s.
  Empty_Store();
  add("a.dat", 1.5406f);
  store().mixed_scat_var = true;
  // No dialog is queued here: the profile has its wavelength, so the conversion goes ahead without
  // the grid.
  EXPECT_FALSE(change("s-space").first);
  EXPECT_EQ(store().present_xspace, "s-space");
  EXPECT_FALSE(change("d-spacing").first);
  EXPECT_EQ(store().present_xspace, "d-space");  // d is always "d-space"
}

// Three profiles, the second without a wavelength: Cancel, then OK with row
// 2 left at 0, then OK with 1.5406 typed; a cell that is no number is named
// and the dialog stays up.
TEST_F(AllTest, WavelengthGridCancelRefuseAndAccept) {
  add("one.dat", 1.5406f);
  add("two.dat", 0.0f);
  add("three.dat", 2.0f);
  // The 0 wavelength of two.dat is what brings up the grid; button 2 cancels it.
  kit::test::queue_dialog(dialog_convert_xspace, {}, 2);
  auto r = change("d-space");
  EXPECT_EQ(r, std::make_pair(true, std::string("Conversion of xspace cancelled")));
  EXPECT_EQ(store().present_xspace, "2theta");

  kit::test::queue_dialog(dialog_convert_xspace, {}, 1);
  r = change("d-space");
  // The message lists the profiles still without a wavelength, one per line. The check that
  // follows shows that one.dat, which has a valid wavelength, was not converted on its own.
  EXPECT_EQ(r, std::make_pair(true, std::string("Invalid value of wavelength found in:\rtwo.dat\r")));
  EXPECT_EQ(store().pattern(1).X[0], 20.0f);

  answer_boxes(1);
  // The second number of a Cell is the column and the third the row. "1,5" is refused with a box
  // and the dialog stays open, so the next queued entry answers the same dialog, not a new one.
  kit::test::queue_dialog(dialog_convert_xspace, {}, 1, {Cell{0, 2, 2, "1,5"}});
  kit::test::queue_dialog(dialog_convert_xspace, {}, 1, {Cell{0, 2, 2, "1.5406"}});
  r = change("q-space");
  EXPECT_FALSE(r.first) << r.second;
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Row 2 (two.dat), column 2: \"1,5\" is not a number");
  EXPECT_EQ(store().present_xspace, "q-space");
  EXPECT_FLOAT_EQ(store().pattern(2).Wavelengths[0], 1.5406f);
  // Q of 60 degrees, lambda 1.5406, is now the first (smallest d, largest Q last).
  EXPECT_NEAR(store().pattern(2).X[2], 4.0f * M_PI * std::sin(M_PI / 6.0) / 1.5406, 1e-5);
  // Intensities travel with their points. Q grows with the angle, so the 60 degree point stays
  // last, at about 4.078, and keeps its Y of 3.
  EXPECT_EQ(store().pattern(2).Y[2], 3.0f);
  // Nothing left over means that each scripted dialog and box really came up.
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Change_Wavelength and Change_Dtt: "Set all" fills the column only in the
// grid; Cancel keeps the profiles, OK stores both columns as typed.
TEST_F(AllTest, ConstantCommandsSetAllCancelAndOk) {
  add("one.dat", 1.5406f);
  add("two.dat", 0.0f);
  bool cancelled = false;
  // Button 1328, "Set all", leaves the grid open, so a second entry is needed to close it, here
  // with Cancel.
  kit::test::queue_dialog(dialog_convert_xspace, {{1327, "1.2"}}, 1328);
  kit::test::queue_dialog(dialog_convert_xspace, {}, 2);
  Change_Wavelength(cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(store().pattern(1).Wavelengths[0], 1.5406f);
  // Without this look at the transcript the Cancel check would also pass if "Set all" had never
  // been pressed.
  const auto grid = kit::test::transcript_lines();
  bool seen = false;
  for (const auto& l : grid)
    if (l.find("answer dialog=129 press=1328") != std::string::npos) seen = true;
  EXPECT_TRUE(seen);

  kit::test::queue_dialog(dialog_convert_xspace, {{1327, "1.2"}}, 1328);
  kit::test::queue_dialog(dialog_convert_xspace, {}, 1);
  Change_Wavelength(cancelled);
  EXPECT_FALSE(cancelled);
  for (int i : {1, 2}) {
    EXPECT_FLOAT_EQ(store().pattern(i).Wavelengths[0], 1.2f);
    // The wavelength grid writes only the first constant. The second keeps what add() gave it:
    // 1.5406 for one.dat, 0 for two.dat.
    EXPECT_FLOAT_EQ(store().pattern(i).Wavelengths[1], i == 1 ? 1.5406f : 0.0f);
  }
  // The dtt constants share the two Wavelengths slots, so storing them replaces the 1.2 set just
  // before.
  kit::test::queue_dialog(dialog_convert_xspace_tof, {{1306, "5000.00"}, {1307, "-0.5000"}}, 1328);
  kit::test::queue_dialog(dialog_convert_xspace_tof, {}, 1);
  Change_Dtt(cancelled);
  for (int i : {1, 2}) {
    EXPECT_FLOAT_EQ(store().pattern(i).Wavelengths[0], 5000.0f);
    EXPECT_FLOAT_EQ(store().pattern(i).Wavelengths[1], -0.5f);
  }
  // No profile: an empty grid, nothing changes.
  Empty_Store();
  kit::test::queue_dialog(dialog_convert_xspace, {}, 1);
  Change_Wavelength(cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(store().num_profiles, 0);
}

// One numpy point. The index counts from 0, straight into X and Y.
struct OraclePoint {
  int index;
  double x, y;
};

// Reads the oracle into lists keyed by file and space, such as "xray.dat d-space". The first line
// gives the two dtt constants, returned through the arguments: its first character is dropped,
// then each number follows a word. That line must not be empty, or substr(1) throws.
std::map<std::string, std::vector<OraclePoint>> read_oracle(double& dtt1, double& dtt2) {
  std::ifstream in(vireo_test::data("xspace.oracle"));
  std::map<std::string, std::vector<OraclePoint>> out;
  std::string line;
  std::getline(in, line);
  std::istringstream h(line.substr(1));
  std::string w;
  h >> w >> dtt1 >> w >> dtt2;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string file, space, idx;
    l >> file >> space >> idx;
    // Has to come before stoi, which would throw on the word "limits".
    if (idx == "limits") continue;
    OraclePoint p{std::stoi(idx), 0, 0};
    l >> p.x >> p.y;
    out[file + " " + space].push_back(p);
  }
  return out;
}

// xray, neutron and cime loaded together (their wavelengths typed into
// the grid), then 2theta -> d -> TOF -> Q -> s -> d -> 2theta.
TEST_F(AllTest, RealPatternsThroughEverySpaceAgainstNumpy) {
  double dtt1 = 0, dtt2 = 0;
  const auto oracle = read_oracle(dtt1, dtt2);
  ASSERT_FALSE(oracle.empty());
  const char* files[] = {"xray.dat", "neutron.dat", "cime.dat"};
  const float lambdas[] = {1.5406f, 1.909f, 1.5406f};
  // Answer 1 chooses the free format when the files are opened.
  vireo_test::format_answer = 1;
  vireo_test::wavelength_ok = true;
  vireo_test::wavelength_answer = 0.0f;  // accepted at 0; the grid asks later
  for (const char* f : files) Open_Data_Files(vireo_test::data(f));
  ASSERT_EQ(store().num_profiles, 3);
  std::vector<std::vector<float>> x0, y0;
  // Copies of the 2theta data, taken before the first conversion, for the comparison at the end of
  // the round trip.
  for (int i = 1; i <= 3; ++i) {
    x0.push_back(store().pattern(i).X);
    y0.push_back(store().pattern(i).Y);
  }
  // Compares the three profiles with the oracle for one space. An ASSERT in here leaves only the
  // lambda, so the test itself goes on with the next space.
  auto check = [&](const std::string& space) {
    for (int i = 1; i <= 3; ++i) {
      const auto& p = store().pattern(i);
      const auto it = oracle.find(std::string(files[i - 1]) + " " + space);
      ASSERT_NE(it, oracle.end()) << space;
      for (const OraclePoint& o : it->second) {
        // The tolerance is relative and close to float precision: a value of 2.0 may be off by
        // 4e-6.
        EXPECT_NEAR(p.X[o.index], o.x, 2e-6 * std::fabs(o.x)) << files[i - 1] << " " << space << " " << o.index;
        EXPECT_EQ(p.Y[o.index], o.y) << files[i - 1] << " " << space << " " << o.index;
      }
      // Holds when the points run upwards in the present space. As d falls while 2theta rises, the
      // conversion has to reverse X, and Y with it.
      EXPECT_EQ(p.X_Min, p.X[0]);
      EXPECT_EQ(p.X_Max, p.X[p.Npts - 1]);
    }
  };
  std::vector<Cell> typed;
  // Column 2, one row per profile. The same cells are used again for the way back to 2theta.
  for (int r = 1; r <= 3; ++r) typed.push_back(Cell{0, 2, r, std::to_string(lambdas[r - 1])});
  kit::test::queue_dialog(dialog_convert_xspace, {}, 1, typed);
  EXPECT_FALSE(change("d-spacing").first);
  check("d-space");
  // TOF constants: typed through Change_Dtt, then d -> TOF without a grid.
  std::vector<float> keep;
  for (int i = 1; i <= 3; ++i) keep.push_back(store().pattern(i).Wavelengths[0]);
  kit::test::queue_dialog(dialog_convert_xspace_tof,
                          {{1306, std::to_string(dtt1)}, {1307, std::to_string(dtt2)}}, 1328);
  kit::test::queue_dialog(dialog_convert_xspace_tof, {}, 1);
  // Starts as true, so the assertion below also shows that Change_Dtt has set it.
  bool cancelled = true;
  Change_Dtt(cancelled);
  ASSERT_FALSE(cancelled);
  EXPECT_FALSE(change("TOF").first);
  check("TOF");
  EXPECT_FALSE(change("q-space").first);
  check("q-space");
  EXPECT_FALSE(change("s-space").first);
  check("s-space");
  // The second visit to d, now coming from s, is held against the same oracle values as the first,
  // so errors piled up on the way would show.
  EXPECT_FALSE(change("d-space").first);
  check("d-space");
  // Back to 2theta with the wavelengths again.
  kit::test::queue_dialog(dialog_convert_xspace, {}, 1, typed);
  bool c = true;
  // Must come before the conversion to 2theta: Change_Dtt has overwritten the wavelengths, and the
  // angle from d needs them (wavelength = 2 d sin theta).
  Change_Wavelength(c);
  EXPECT_FALSE(change("2theta").first);
  for (int i = 1; i <= 3; ++i) {
    const auto& p = store().pattern(i);
    ASSERT_EQ(p.X.size(), x0[i - 1].size());
    // Every 97th point is enough of a sample. X has been through six float conversions and gets a
    // tolerance of 0.002 degrees; Y was only moved about, so it must match exactly.
    for (std::size_t k = 0; k < p.X.size(); k += 97) {
      EXPECT_NEAR(p.X[k], x0[i - 1][k], 2e-3) << files[i - 1] << " " << k;
      EXPECT_EQ(p.Y[k], y0[i - 1][k]);
    }
  }
  EXPECT_EQ(store().present_xspace, "2theta");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
