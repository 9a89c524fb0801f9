// The input file, its electron-diffraction planes and angle files, and the
// lattice points and intensities made from them, against independent
// numbers (cctbx, numpy) where they exist.
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "brtl_format.h"
#include "input.h"
#include "lattice.h"
#include "orrery_test_support.h"

namespace {

using namespace orrery;
using orrery_test::OrreryTest;

class Input : public OrreryTest {};

TEST_F(Input, LatticePointsOfTheWholeLatticeAreThoseOfCctbx) {
  open("nacl.qbf");
  run();
  ASSERT_TRUE(S().plane_mode);
  Generate_Lattice_3D();
  ASSERT_FALSE(S().input_error);
  std::map<std::tuple<int, int, int>, float> ours;
  for (int i = 0; i < S().lattice_reflections.NRef; ++i) {
    const auto& r = S().lattice_reflections.Ref[i];
    ours[{r.H[0], r.H[1], r.H[2]}] = r.Stl;
  }
  std::map<std::tuple<int, int, int>, float> theirs;
  for (const std::string& l : orrery_test::lines_of("nacl_points.txt")) {
    int h = 0, k = 0, m = 0;
    float d = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), "%d %d %d %f", &h, &k, &m, &d), 4);
    theirs[{h, k, m}] = d;
  }
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [h, d] : theirs) {
    ASSERT_TRUE(ours.count(h)) << std::get<0>(h) << " " << std::get<1>(h) << " " << std::get<2>(h);
    EXPECT_NEAR(ours[h], d, 1e-4f);
  }
}

TEST_F(Input, CubicCellOfFourAngstromHoldsEveryPointUpToSixteen) {
  open("cubic4.qbf");
  run();
  // The title holds the word "cell": the CELL line is still the one read.
  ASSERT_EQ(S().cell_count, 1);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(S().cells[0].Cell[i], 4.0f);
  Generate_Lattice_3D();
  std::set<std::tuple<int, int, int>> pts;
  for (const auto& r : S().lattice_reflections.Ref) {
    const int s2 = r.H[0] * r.H[0] + r.H[1] * r.H[1] + r.H[2] * r.H[2];
    EXPECT_GE(s2, 1);
    EXPECT_LE(s2, 16);
    pts.insert({r.H[0], r.H[1], r.H[2]});
  }
  int expected = 0;
  for (int h = -4; h <= 4; ++h)
    for (int k = -4; k <= 4; ++k)
      for (int l = -4; l <= 4; ++l) expected += (h * h + k * k + l * l >= 1 && h * h + k * k + l * l <= 16);
  EXPECT_EQ(static_cast<int>(pts.size()), expected);
  // The plane (1 0 0), (0 1 0): the identity scaled by 1/4, and the spot size.
  Mat3f m{};
  ASSERT_TRUE(Plane_Frame_Matrix({1, 0, 0}, {0, 1, 0}, S().cells[0], m));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 0.25f : 0.0f, 1e-6f);
  EXPECT_NEAR(S().spot_size, 0.175f, 1e-6f);
  // Parallel or zero vectors are refused instead of dividing by zero.
  EXPECT_FALSE(Plane_Frame_Matrix({1, 1, 0}, {2, 2, 0}, S().cells[0], m));
  EXPECT_FALSE(Plane_Frame_Matrix({0, 0, 0}, {0, 1, 0}, S().cells[0], m));
}

TEST_F(Input, CalculatedIntensitiesAreThoseOfDirectSummation) {
  open("rutile.qbf");
  run();
  ASSERT_TRUE(S().plane_mode);
  const auto ref = orrery_test::lines_of("rutile_icalc.txt");
  ASSERT_EQ(S().obs_reflections.NRef, static_cast<int>(ref.size()));
  for (std::size_t i = 0; i < ref.size(); ++i) {
    int h = 0, k = 0, l = 0;
    float i2 = 0;
    ASSERT_EQ(std::sscanf(ref[i].c_str(), "%d %d %d %f", &h, &k, &l, &i2), 4);
    const auto& r = S().obs_reflections.Ref[i];
    EXPECT_EQ(r.H, (Vec3i{h, k, l}));
    EXPECT_NEAR(r.Fcalc, i2, 0.002f * i2) << h << " " << k << " " << l;
  }
  EXPECT_FLOAT_EQ(S().obs_reflections.Ref[0].Fobs, 100.0f);
  EXPECT_FLOAT_EQ(S().obs_reflections.Ref[0].SFobs, 1.0f);
  // The index ranges of the observed reflections bound the layers.
  EXPECT_EQ(S().hkl_min, (Vec3i{0, 0, 0}));
  EXPECT_EQ(S().hkl_max, (Vec3i{3, 1, 2}));
}

TEST_F(Input, WithoutAReflectionFileTheStructureGivesTheList) {
  open("nacl.qbf");
  run();
  const auto& obs = S().obs_reflections;
  ASSERT_GT(obs.NRef, 0);
  std::map<std::tuple<int, int, int>, float> f;
  for (int i = 0; i < obs.NRef; ++i) {
    const auto& r = obs.Ref[i];
    f[{r.H[0], r.H[1], r.H[2]}] = r.Fcalc;
    // F-centred: h, k, l all even or all odd; none beyond the limit of 1/d_min.
    EXPECT_TRUE((r.H[0] - r.H[1]) % 2 == 0 && (r.H[1] - r.H[2]) % 2 == 0);
    EXPECT_LE(r.Stl, 1.0f / 1.2f + 1e-5f);
  }
  for (const std::string& l : orrery_test::lines_of("nacl_fcalc.txt")) {
    int h = 0, k = 0, m = 0;
    float amp = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), "%d %d %d %f", &h, &k, &m, &amp), 4);
    const auto key = std::make_tuple(h, k, m);
    ASSERT_TRUE(f.count(key)) << l;
    EXPECT_NEAR(f[key], amp, 0.005f * amp) << l;
  }
}

TEST_F(Input, ElectronDiffractionFileOpensIn3DWithItsTable) {
  testing::internal::CaptureStdout();
  open("rutile_ed.qbf");
  run();
  const std::string screen = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(S().lattice_mode);
  EXPECT_TRUE(S().ed_mode);
  EXPECT_EQ(S().geometry_code, 5);
  const std::string table =
      " => List of processed Electron Diffraction reciprocal experimental planes\n"
      "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type\n"
      "       0.2177       0.3379      90.0000       0.0000          p\n"
      "       0.2177       0.3379      90.0000      45.0000          P\n"
      "       0.3079       0.3379      90.0000      55.0000          P\n";
  EXPECT_NE(screen.find(table), std::string::npos) << screen;
  EXPECT_NE(screen.find("-----  Output screen of the program Orrery  -----"), std::string::npos);
  EXPECT_FLOAT_EQ(S().ang_tol, 2.5f);
  EXPECT_FLOAT_EQ(S().rec_tol, 0.003f);
  EXPECT_EQ(S().ed_plane_labels[0], " plane [001]");
  // Every spot lies within the resolution sphere; the basis spots are known.
  ASSERT_GT(S().spots.spot_count, 0);
  for (int i = 0; i < S().spots.spot_count; ++i) EXPECT_GE(S().spots.spot_xyz[i][4], 1.0f - 1e-5f);
  const auto& p = S().ed_planes[0];
  ASSERT_GT(p.spot_u1, 0);
  EXPECT_NEAR(S().spots.spot_xyz[p.spot_u1 - 1][0], 0.21772f, 1e-5f);
  const std::string count = " => D_min=   1.000   N_refobs=" + brtl::fmt::edit_i(S().spots.spot_count, 6);
  EXPECT_NE(screen.find(count), std::string::npos);
}

struct EdCase {
  const char* what;
  std::vector<std::string> lines;
  int planes;
  float u1, u2, angle, ref;
  char centring;
};

TEST_F(Input, ElectronDiffractionPlaneLines) {
  std::vector<std::string> many{"reciprocal_bases"};
  for (int i = 0; i < 41; ++i) many.push_back(std::to_string(0.1 + 0.01 * i) + " 0.5 80.0 0.0 p");
  many.push_back("camera_constant 2.0");
  const std::vector<EdCase> cases = {
      {"centred c", {"reciprocal_bases", "2.0 1.5 0.0 0.0 C"}, 1, 4.0f, 2.5f, 36.8699f, 0.0f, 'P'},
      {"layer l", {"reciprocal_bases", "0.2 0.3 70.0 10.0 l"}, 1, 0.4f, 0.3f, 70.0f, 10.0f, 'P'},
      {"equal u1 sorted by u2",
       {"reciprocal_bases", "0.250005 0.2 90 0 p", "0.25 0.3 90 0 p"}, 2, 0.250005f, 0.2f, 90.0f, 0.0f, 'p'},
      {"running reference angle", {"reciprocal_bases", "0.3 0.4 90 20", "0.2 0.4 90 ! a label"}, 2, 0.2f, 0.4f,
       90.0f, 30.0f, 'P'},
      {"blank line ends the block", {"reciprocal_bases", "0.2 0.4 90 0 p", "", "0.1 0.4 90 0 p"}, 1, 0.2f, 0.4f,
       90.0f, 0.0f, 'p'},
      {"second block replaces the first",
       {"reciprocal_bases", "0.2 0.4 90 0 p", "0.3 0.4 90 0 p", "end_x", "reciprocal_bases", "0.5 0.6 80 5 p"}, 1,
       0.5f, 0.6f, 80.0f, 5.0f, 'p'},
      {"unknown centring drops the plane", {"reciprocal_bases", "0.2 0.4 90 0 x", "0.3 0.4 90 0 p"}, 1, 0.3f, 0.4f,
       90.0f, 0.0f, 'p'},
      {"forty planes at most; the 41st line ends the block", many, 40, 0.2f, 1.0f, 80.0f, 0.0f, 'p'},
  };
  for (const EdCase& c : cases) {
    SCOPED_TRACE(c.what);
    S() = State{};
    std::string message;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Read_ED_Planes(c.lines, "planes.ed", message));
    const std::string screen = testing::internal::GetCapturedStdout();
    ASSERT_EQ(S().ed_plane_count, c.planes);
    const ED_PLANE& p = S().ed_planes[0];
    EXPECT_NEAR(p.u1_length, c.u1, 1e-4f);
    EXPECT_NEAR(p.u2_length, c.u2, 1e-4f);
    EXPECT_NEAR(p.angle, c.angle, 1e-3f);
    EXPECT_NEAR(p.ref_angle, c.ref, 1e-4f);
    EXPECT_EQ(p.centring, c.centring);
    EXPECT_TRUE(p.active);
    if (std::string(c.what).find("unknown") != std::string::npos)
      EXPECT_NE(screen.find("line-> 0.2 0.4 90 0 x"), std::string::npos) << screen;
    if (std::string(c.what).find("running") != std::string::npos) EXPECT_EQ(S().ed_plane_labels[0], " a label");
  }
  // A keyword value that cannot be read: a console line and the default.
  S() = State{};
  S().camera_constant = 3.0f;
  std::string none;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Read_ED_Planes({"camera_constant two", "angular_tolerance 1.0", "end_reciprocal_bases"}, "planes.ed", none));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " => Error reading camera_constant, line-> camera_constant two\n");
  EXPECT_EQ(S().camera_constant, 1.0f);
  EXPECT_EQ(S().ang_tol, 1.0f);
  // A plane without length or with parallel vectors is refused by file and line.
  for (const char* bad : {"0.0 0.4 90 0 p", "0.2 0.4 180 0 p", "0.2 0.0 90 0 p"}) {
    S() = State{};
    std::string message;
    EXPECT_FALSE(Read_ED_Planes({"! planes", "reciprocal_bases", bad}, "planes.ed", message)) << bad;
    EXPECT_NE(message.find("planes.ed, line 3"), std::string::npos) << message;
  }
  // So is a plane line with a word glued to one of its four numbers: taken
  // as the end of the block it lost that plane and the later ones, as a
  // fourth number the reference angle.  A label after "!" or a centring
  // letter stays a word of its own.
  for (const char* bad : {"0.21772abc 0.33795 90.0 0.0 p", "0.2 0.4 90.0abc", "0.2 0.4 90 45.0abc", "0.2 -x 90 0"}) {
    S() = State{};
    std::string message;
    EXPECT_FALSE(Read_ED_Planes({"reciprocal_bases", "0.3 0.4 90 0 p", bad, "0.5 0.4 90 0 p"}, "planes.ed", message))
        << bad;
    EXPECT_EQ(message.rfind("A plane line holds '", 0), 0u) << message;
    EXPECT_NE(message.find("', which is no number: planes.ed, line 3"), std::string::npos) << message;
  }
  // A number spoilt by a character pasted from a document (a letter O for
  // the zero, a no-break space, an angstrom sign after it, a minus sign)
  // refuses the line with the reason: it began no number, so the line ended
  // the block and every plane was lost without a word.
  for (const char* bad : {"0.21772 O.33795 90.0 0.0 p", "0.21772 0.33795\xC2\xA0" "90.0 0.0 p",
                          "0.21772 0.33795\xC3\x85 90.0 0.0 p", "0.21772 0.33795 90.0 \xE2\x88\x92" "45.0 p"}) {
    S() = State{};
    std::string message;
    EXPECT_FALSE(Read_ED_Planes({"reciprocal_bases", "0.3 0.4 90 0 p", bad, "0.5 0.4 90 0 p"}, "planes.ed", message))
        << bad;
    EXPECT_EQ(message.rfind("A plane line: a pasted character ", 0) == 0 ||
                  message.rfind("A plane line: a letter O for a zero in the number 'O.33795'", 0) == 0,
              true)
        << message;
    EXPECT_NE(message.find(": planes.ed, line 3"), std::string::npos) << message;
  }
  // A decimal comma, in a plane line (90,5 made the reference angle 5) or
  // in a setting (2,5 took 2), is no number.
  {
    S() = State{};
    std::string message;
    EXPECT_FALSE(Read_ED_Planes({"reciprocal_bases", "0.2 0.4 90,5 0 p"}, "planes.ed", message));
    EXPECT_EQ(message, "A plane line: 90,5 is not a number here: it has a decimal comma (the decimal mark is a "
                       "point, values are separated by blanks): planes.ed, line 2");
    S() = State{};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Read_ED_Planes({"camera_constant 2,5", "end_reciprocal_bases"}, "planes.ed", message));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " => Error reading camera_constant, line-> camera_constant 2,5\n");
    EXPECT_EQ(S().camera_constant, 1.0f);
    // A tab separates as a blank (the setting was passed over).
    S() = State{};
    ASSERT_TRUE(Read_ED_Planes({"camera_constant\t2.0", "reciprocal_bases", "0.2\t0.4 90 0 p"}, "planes.ed", message));
    EXPECT_EQ(S().camera_constant, 2.0f);
    EXPECT_EQ(S().ed_plane_count, 1);
  }
  // A setting takes one number: more are said and left, the first taken
  // (camera_constant 1.5 2 took 1.5 without a word); a comment after it
  // is no number.
  {
    const struct {
      const char* line;
      float camera;
      int unindexed;
      const char* said;
    } cases[] = {
        {"camera_constant 1.5 2", 1.5f, 0, " => Warning! file planes.ed, line 1: camera_constant takes 1 number; ignored: 2\n"},
        {"camera_constant 1.5, 2 3", 1.5f, 0,
         " => Warning! file planes.ed, line 1: camera_constant takes 1 number; ignored: 2 3\n"},
        {"max_unindexed 4 5", 1.0f, 4, " => Warning! file planes.ed, line 1: max_unindexed takes 1 number; ignored: 5\n"},
        {"camera_constant 1.5 from the manual", 1.5f, 0, ""},
        {"camera_constant 1.5", 1.5f, 0, ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      S() = State{};
      std::string message;
      testing::internal::CaptureStdout();
      ASSERT_TRUE(Read_ED_Planes({c.line, "end_reciprocal_bases"}, "planes.ed", message));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
      EXPECT_EQ(S().camera_constant, c.camera);
      EXPECT_EQ(S().max_unindexed, c.unindexed);
    }
  }
  S() = State{};
  std::string message;
  ASSERT_TRUE(Read_ED_Planes({"reciprocal_bases", "0.2 0.4 90 ! 3abc", "0.3 0.4 90 10 p", "end_reciprocal_bases"},
                             "planes.ed", message));
  EXPECT_EQ(S().ed_plane_count, 2);
}

// Values of an electron-diffraction file that read as numbers but are none
// of their meaning.  A camera constant or tolerance that is not finite or
// not above zero takes the default with the console line of a value that
// does not read (a camera constant of 0 or nan made every plane checked
// before it a plane without length; a tolerance of nan matched no vector).
// A plane of infinite length, or whose reference angle is not finite or
// beyond a full turn, refuses the file with its line.  The running
// reference angle of lines without one may count past 360.
TEST_F(Input, ElectronDiffractionValuesOutOfTheirMeaning) {
  const struct {
    const char* line;
    float State::*field;
    float fallback;
  } settings[] = {
      {"camera_constant nan", &State::camera_constant, 1.0f},
      {"camera_constant 0", &State::camera_constant, 1.0f},
      {"camera_constant -2", &State::camera_constant, 1.0f},
      {"camera_constant inf", &State::camera_constant, 1.0f},
      {"angular_tolerance nan", &State::ang_tol, 3.0f},
      {"angular_tolerance -1", &State::ang_tol, 3.0f},
      {"reciprocal_length_tolerance inf", &State::rec_tol, 0.002f},
  };
  for (const auto& c : settings) {
    SCOPED_TRACE(c.line);
    S() = State{};
    S().*c.field = 7.0f;
    std::string message;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Read_ED_Planes({c.line, "reciprocal_bases", "0.2 0.4 90 0 p", "end_reciprocal_bases"}, "planes.ed", message));
    const std::string word(c.line, std::string(c.line).find(' '));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " => Error reading " + word + ", line-> " + c.line + "\n");
    EXPECT_EQ(S().*c.field, c.fallback);
    ASSERT_EQ(S().ed_plane_count, 1);
    EXPECT_TRUE(std::isfinite(S().ed_planes[0].u1_length) && S().ed_planes[0].u1_length > 0.0f);
  }
  const struct {
    const char* line;
    const char* message;
  } planes[] = {
      {"inf 0.4 90 0 p", "A plane needs two basis vectors of non-zero length that are not parallel: planes.ed, line 3"},
      {"0.2 1e39 90 0 p", "A plane needs two basis vectors of non-zero length that are not parallel: planes.ed, line 3"},
      {"0.2 0.4 90 nan p", "A plane's reference angle nan is not within +-360 degrees: planes.ed, line 3"},
      {"0.2 0.4 90 1e30", "A plane's reference angle 1e+30 is not within +-360 degrees: planes.ed, line 3"},
      {"0.2 0.4 90 -360.5 p", "A plane's reference angle -360.5 is not within +-360 degrees: planes.ed, line 3"},
  };
  for (const auto& c : planes) {
    SCOPED_TRACE(c.line);
    S() = State{};
    std::string message;
    EXPECT_FALSE(Read_ED_Planes({"reciprocal_bases", "0.3 0.4 90 0 p", c.line}, "planes.ed", message));
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(S().ed_plane_count, 0);
  }
  // A tolerance of 0 asks for exact matches.
  S() = State{};
  {
    std::string message;
    ASSERT_TRUE(Read_ED_Planes({"angular_tolerance 0", "reciprocal_length_tolerance 0"}, "planes.ed", message));
    EXPECT_EQ(S().ang_tol, 0.0f);
    EXPECT_EQ(S().rec_tol, 0.0f);
  }
  // Forty planes without a reference angle after one at 360: 370, 380, ...
  std::vector<std::string> lines{"reciprocal_bases", "0.1 0.5 80 360 p"};
  for (int i = 1; i < 40; ++i) lines.push_back(std::to_string(0.1 + 0.01 * i) + " 0.5 80.0");
  S() = State{};
  std::string message;
  ASSERT_TRUE(Read_ED_Planes(lines, "planes.ed", message)) << message;
  ASSERT_EQ(S().ed_plane_count, 40);
  EXPECT_FLOAT_EQ(S().ed_planes[39].ref_angle, 750.0f);
}

TEST_F(Input, AnglesOfEveryGeometryGiveOneOverD) {
  for (const char* g : {"bis", "4c0d", "4c2d", "nb0d", "nb2d"}) {
    SCOPED_TRACE(g);
    S() = State{};
    S().input_file_name = std::string("ub_") + g + ".qbf";
    Read_Input_File();
    ASSERT_FALSE(S().input_error);
    ASSERT_TRUE(S().angles_mode);
    Angles_To_Spots();
    const auto d = orrery_test::lines_of("ub.d");
    ASSERT_EQ(S().spots.spot_count, static_cast<int>(d.size()));
    for (std::size_t i = 0; i < d.size(); ++i) {
      const auto& r = S().spots.spot_xyz[i];
      const float z = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
      EXPECT_NEAR(z, 1.0f / std::stof(d[i]), 1e-4f) << "line " << i + 1;
      // Intensities 10, 20, ... 80 become percent of the strongest.
      EXPECT_NEAR(r[3], 12.5f * (i + 1), 1e-3f);
    }
  }
}

TEST_F(Input, AngleLinesAndNormalisation) {
  struct Case {
    int geometry;
    std::string text;
    bool ok;
    std::vector<float> intensity;
  };
  const std::vector<Case> cases = {
      {0, "10 20 30 5 7\n10 20 30 10\n", true, {50.0f, 100.0f}},  // bisecting: the 4th number of 4 or more
      {1, "20 10 0 0 5 6\n20 10 0 0 4\n", true, {0.0f, 100.0f}},  // 4C+0D: six numbers have no intensity
      {3, "20 0 10\n", true, {99.9f}},                              // no intensity at all
      {2, "0 0 0 0 0\n", false, {}},                                // 4C+2D needs six numbers
      {7, "1 2 3\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    S() = State{};
    S().geometry_code = c.geometry;
    std::ofstream("a.ang") << c.text;
    std::string message;
    ASSERT_EQ(Read_Angle_File("a.ang", message), c.ok) << message;
    if (!c.ok) {
      EXPECT_NE(message.find(c.geometry == 7 ? "Diffractometer Geometry not known!" : "Error reading the angles for (4C+2D)"),
                std::string::npos);
      EXPECT_FALSE(S().angles_mode);
      continue;
    }
    ASSERT_EQ(S().angle_list.size(), c.intensity.size());
    for (std::size_t i = 0; i < c.intensity.size(); ++i)
      EXPECT_NEAR(S().angle_list[i].intensity, c.intensity[i], 1e-4f);
  }
  // A 4C+2D measurement with all angles and the pixel at 0 is the zero vector.
  S() = State{};
  S().geometry_code = 2;
  S().wavelength = 1.0f;
  S().detector_distance = 100.0f;
  std::ofstream("z.ang") << "0 0 0 0 0 0\n";
  std::string message;
  ASSERT_TRUE(Read_Angle_File("z.ang", message));
  Angles_To_Spots();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(S().spots.spot_xyz[0][i], 0.0f, 1e-6f);
}

TEST_F(Input, KeywordsOfTheInputFile) {
  std::ofstream("k.qbf") << "cell 5 5 5 90 90 90\nspgr P 1\nCELL 6 6 6 90 90 90\ncell 7 7 7 90 90 90\n"
                            "cell 8 8 8 90 90 90\nTOLERANCES 1.5 0.1 0.001\nwave\nLAMBDA 0.71073\n"
                            "RADIATION Neutrons\n psd_data\nDMIN 0.8\n";
  S().input_file_name = "k.qbf";
  Read_Input_File();
  ASSERT_FALSE(S().input_error);
  EXPECT_EQ(S().cell_count, 3);  // the fourth CELL line is not read
  EXPECT_FLOAT_EQ(S().cells[2].Cell[0], 7.0f);
  EXPECT_FLOAT_EQ(S().wavelength, 0.71073f);
  EXPECT_FLOAT_EQ(S().d_min, 0.8f);
  EXPECT_FLOAT_EQ(S().xyz_limits[3], 1.25f);
  EXPECT_FLOAT_EQ(S().ang_tol, 1.5f);
  EXPECT_EQ(S().radiation_text, "neutrons");
  EXPECT_TRUE(S().detector.name_inst.empty());  // an indented psd_data opens nothing
  EXPECT_EQ(S().geometry_code, -1);
}

// A TOLERANCES value out of its bounds (nan, below zero) is none: the three
// take their defaults, as for a line that does not read, and the console
// says the file and line; values within them are taken.
TEST_F(Input, ToleranceLineOutOfBoundsTakesTheDefaults) {
  const struct {
    const char* values;
    float ang, d, rec;
    const char* said;
  } cases[] = {
      {"1.5 0.1 0.001", 1.5f, 0.1f, 0.001f, ""},
      {"0 0 0", 0.0f, 0.0f, 0.0f, ""},
      {"nan 0.1 0.001", 3.0f, 0.2f, 0.002f, "t.qbf, line 3): Ang_Tol must be a number from 0 to 1e+12: nan"},
      {"1.5 -0.1 0.001", 3.0f, 0.2f, 0.002f, "t.qbf, line 3): D_Tol must be a number from 0 to 1e+12: -0.1"},
      {"1.5 0.1 inf", 3.0f, 0.2f, 0.002f, "t.qbf, line 3): Rec_Tol must be a number from 0 to 1e+12: inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    S() = State{};
    std::ofstream("t.qbf") << "cell 5 5 5 90 90 90\nspgr P 1\nTOLERANCES " << c.values << "\n";
    S().input_file_name = "t.qbf";
    testing::internal::CaptureStdout();
    Read_Input_File();
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(S().input_error);
    EXPECT_EQ(S().ang_tol, c.ang);
    EXPECT_EQ(S().d_tol, c.d);
    EXPECT_EQ(S().rec_tol, c.rec);
    if (*c.said) EXPECT_NE(console.find(c.said), std::string::npos) << console;
    else EXPECT_EQ(console.find("TOLERANCES"), std::string::npos) << console;
  }
}

// A fresh state and the job file w.qbf, a cell, a group and `line`, ready
// to be read; a box it brings, where one is expected, takes OK.
void job_with_third_line(const std::string& line, bool box) {
  S() = State{};
  kit::test::reset();
  std::ofstream("w.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\n" << line << "\n";
  S().input_file_name = "w.qbf";
  if (box) kit::test::queue_answer(kit::test::Answer::OK);
}

// D_MIN and LAMBDA take their first number: the others are said on the
// console with the file and line (they were left without a word), a
// comment after the value is none; LAMBDA written with a decimal comma
// ("1,5406" took 1) is refused as WAVE's is.
TEST_F(Input, FirstNumberKeywordsTellTheOthers) {
  struct Case {
    const char* line;  // line 3 of the file
    std::string said;  // the console
    std::string box;   // empty: read
    float d_min = 1.0f;
    float wavelength = 1.54056f;
  };
  const std::vector<Case> cases = {
      {"D_MIN 0.8 0.5", " => Warning! file w.qbf, line 3: D_MIN takes 1 number; ignored: 0.5\n", "", 0.8f},
      {"DMIN 0.8 0.5 0.4", " => Warning! file w.qbf, line 3: DMIN takes 1 number; ignored: 0.5 0.4\n", "", 0.8f},
      {"D_MIN 0.8 ! 2 A in the text", "", "", 0.8f},
      {"LAMBDA 0.71073 0.71359", " => Warning! file w.qbf, line 3: LAMBDA takes 1 number; ignored: 0.71359\n", "", 1.0f,
       0.71073f},
      {"LAMBDA 0.71073 ! Mo", "", "", 1.0f, 0.71073f},
      {"LAMBDA 1,5406", "",
       "The wavelength must be a number from 0.01 to 100 angstrom: 1,5406 is not a number here: it has a decimal "
       "comma (the decimal mark is a point, values are separated by blanks)\nInput file: w.qbf, keyword LAMBDA, line 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    job_with_third_line(c.line, !c.box.empty());
    testing::internal::CaptureStdout();
    Read_Input_File();
    const std::string screen = testing::internal::GetCapturedStdout();
    const auto b = boxes();
    if (c.box.empty()) {
      EXPECT_FALSE(S().input_error);
      EXPECT_TRUE(b.empty()) << b.front();
      EXPECT_FLOAT_EQ(S().d_min, c.d_min);
      EXPECT_FLOAT_EQ(S().wavelength, c.wavelength);
      if (c.said.empty()) EXPECT_EQ(screen.find("Warning!"), std::string::npos) << screen;
      else EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
    } else {
      EXPECT_TRUE(S().input_error);
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(b[0], c.box);
    }
  }
}

// The numbers of CELL, WAVE and D_MIN are read as GETNUM reads them: a D
// exponent or a tab is refused with its word, a comma separates values so
// that a line of another count is refused, and a bound is met in the
// precision of the value (WAVE 0.01 is the lower bound itself).
TEST_F(Input, KeywordNumbersFollowTheReadingRules) {
  struct Case {
    const char* line;   // line 3 of the file
    std::string box;    // empty: read
    float wavelength = 1.54056f;
    int cells = 1;
  };
  const std::string tab = " (a tab does not separate words here)";
  const std::vector<Case> cases = {
      {"WAVE 1,5", "Error reading the Wavelength\nInput file: w.qbf, keyword WAVE, line 3"},
      {"WAVE 1.5 2.0", "Error reading the Wavelength\nInput file: w.qbf, keyword WAVE, line 3"},
      {"WAVE 1.5D+00",
       "The wavelength must be a number from 0.01 to 100 angstrom: '1.5D+00' is not a number here: its exponent "
       "letter is E (1.5E+00)\nInput file: w.qbf, keyword WAVE, line 3"},
      // WAVE is a keyword of the structure file: its reader refuses the tab.
      {"WAVE\t1.5", "The structure could not be read: => file w.qbf, line 3: a tab in 'WAVE<TAB>1.5'" + tab +
                        "\nInput file: w.qbf, file: w.qbf"},
      {"D_MIN\t1.5", "a tab in 'D_MIN<TAB>1.5'" + tab + "\nInput file: w.qbf, keyword D_MIN, line 3"},
      {"WAVE 1.5\t! Cu", "a tab in '1.5<TAB>'" + tab + "\nInput file: w.qbf, keyword WAVE, line 3"},
      {"D_MIN 1.0D-02",
       "The resolution limit d_min cannot be read: '1.0D-02' is not a number here: its exponent letter is E "
       "(1.0E-02)\nInput file: w.qbf, keyword D_MIN, line 3"},
      {"D_MIN 2,5", "The resolution limit d_min cannot be read: '2,5' is not a number here: a comma neither separates "
                    "numbers nor marks decimals\nInput file: w.qbf, keyword D_MIN, line 3"},
      {"CELL 6,5 6 6 90 90 90",
       "The number of items for defining the Cell Parameters is wrong\nInput file: w.qbf, keyword CELL, line 3"},
      {"CELL 6.0D0 6 6 90 90 90",
       "Error reading the Cell Parameters: '6.0D0' is not a number here: its exponent letter is E (6.0E0)\nInput "
       "file: w.qbf, keyword CELL, line 3"},
      {"CELL 6 6\t6 90 90 90", "a tab in '6<TAB>6'" + tab + "\nInput file: w.qbf, keyword CELL, line 3"},
      // DETSAMP and DIFGEOM take one number: two a comma separates, a word
      // or a distance below zero left the distance 0 or the geometry
      // unknown without a word.
      {"DETSAMP 100,5",
       "Error reading the Distance between Detector and Sample\nInput file: w.qbf, keyword DETSAMP, line 3"},
      {"DETSAMP 1O0",
       "Error reading the Distance between Detector and Sample: '1O0' is not a number: a letter O for a zero in the "
       "number '1O0'\nInput file: w.qbf, keyword DETSAMP, line 3"},
      {"DETSAMP -5", "The distance between detector and sample must be from 0 to 1e+06: -5\nInput file: w.qbf, "
                     "keyword DETSAMP, line 3"},
      {"DIFGEOM 1,5", "Error reading the Diffractometer Geometry\nInput file: w.qbf, keyword DIFGEOM, line 3"},
      {"DIFGEOM one",
       "Error reading the Diffractometer Geometry: 'one' is not a number\nInput file: w.qbf, keyword DIFGEOM, line 3"},
      {"WAVE 0.01", "", 0.01f},
      {"WAVE 100", "", 100.0f},
      {"WAVE 1.5 ! Cu", "", 1.5f},
      {"CELL 6 6 6 90 90 90 ! second", "", 1.54056f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    job_with_third_line(c.line, !c.box.empty());
    Read_Input_File();
    const auto b = boxes();
    if (c.box.empty()) {
      EXPECT_FALSE(S().input_error);
      EXPECT_TRUE(b.empty()) << b.front();
      EXPECT_FLOAT_EQ(S().wavelength, c.wavelength);
      EXPECT_EQ(S().cell_count, c.cells);
    } else {
      EXPECT_TRUE(S().input_error);
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(b[0], c.box);
    }
  }
  // A comment after the value is no part of it (it left the distance 0).
  S() = State{};
  kit::test::reset();
  std::ofstream("w.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nDETSAMP 100 ! mm\nDIFGEOM 2 ! 4C+2D\n";
  S().input_file_name = "w.qbf";
  Read_Input_File();
  EXPECT_FALSE(S().input_error);
  EXPECT_FLOAT_EQ(S().detector_distance, 100.0f);
  EXPECT_EQ(S().geometry_code, 2);
  // The first CELL line is the structure's: a comma there gives another
  // count, a tab the structure reader's refusal with its line and word.
  for (const auto& [line, box] :
       {std::pair<std::string, std::string>{"cell 4,5930 4.5930 2.9590 90 90 90",
                                            "The number of items for defining the Cell Parameters is wrong"},
        {"cell\t4 4 4 90 90 90", "The structure could not be read: => file "}}) {
    SCOPED_TRACE(line);
    S() = State{};
    kit::test::reset();
    std::ofstream("w.qbf") << line << "\nspgr P 1\n";
    S().input_file_name = "w.qbf";
    kit::test::queue_answer(kit::test::Answer::OK);
    Read_Input_File();
    EXPECT_TRUE(S().input_error);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].substr(0, box.size()), box) << b[0];
    if (line[4] == '\t') {
      EXPECT_NE(b[0].find("w.qbf, line 1: a tab in 'cell<TAB>4'" + tab), std::string::npos) << b[0];
    }
  }
}

// An angle line whose angles pass a full turn either way, or whose pixel or
// intensity is out of bounds, refuses the file with its line (1e30 degrees
// made a spot of the sine of nothing).
TEST_F(Input, AngleLinesOutOfBoundsAreRefused) {
  struct Case {
    int geometry;
    const char* line;
    const char* words;
  };
  const std::vector<Case> cases = {
      {0, "1e30 4.0 0.0 10", "value 1e+30 (item 1)"},
      {0, "8.0 -361 0.0 10", "value -361 (item 2)"},
      {1, "8.0 4.0 0.0 400 10", "value 400 (item 4)"},
      {2, "8.0 4.0 0.0 20 1e13 0 10", "value 1e+13 (item 5)"},
      {3, "8.0 4.0 0.0 -1e30", "value -1e+30 (item 4)"},
      {4, "8.0 4.0 1e30 5 5", "value 1e+30 (item 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    S() = State{};
    S().geometry_code = c.geometry;
    std::ofstream("a.ang") << "8.0 4.0 0.0 20 10 5 5\n" << c.line << "\n";
    std::string message;
    EXPECT_FALSE(Read_Angle_File("a.ang", message));
    EXPECT_NE(message.find("file a.ang, line 2"), std::string::npos) << message;
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
  }
  S() = State{};
  S().geometry_code = 0;
  std::ofstream("a.ang") << "-360 360 0 1e12\n";
  std::string message;
  EXPECT_TRUE(Read_Angle_File("a.ang", message)) << message;
}

// A reflection or detector-point line whose numbers read but lie out of
// their bounds refuses the file with its name and line (1e30 was taken, and
// an index of 1e30 became 1); lines without the right count of numbers are
// passed over as before.
TEST_F(Input, DataLinesOutOfBoundsAreRefusedWithFileAndLine) {
  struct Case {
    const char* keyword;
    const char* file;
    std::string second_line;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"HKLFIL", "r.hkl", "  1  0  1    1e30  1.0", "value 1e+30 (item 4)"},
      {"HKLFIL", "r.hkl", "  1  0  1    50.0  -1e13", "value -1e+13 (item 5)"},
      {"HKLFIL", "r.hkl", "  1e30  0  1    50.0  1.0", "value 1e+30 (item 1)"},
      {"HKLFIL", "r.hkl", "  2.5  0  1    50.0  1.0", "value 2.5 (item 1)"},
      {"HKLFIL", "r.hkl", "  1  0  2000000    50.0  1.0 3.0", "value 2e+06 (item 3)"},
      {"REFFIL", "p.psd", "0.9 1e30 0 100", "value 1e+30 (item 2)"},
      {"REFFIL", "p.psd", "0.9 0.1 0 -1e30", "value -1e+30 (item 4)"},
      // A decimal comma made a reflection a record of 0 0 0 and left a point
      // out without a word.
      {"HKLFIL", "r.hkl", "  1  0  1    50,5  1.0",
       "value 50,5 is not a number here: it has a decimal comma (the decimal mark is a point"},
      {"REFFIL", "p.psd", "0,9 0.1 0 100", "value 0,9 is not a number here: it has a decimal comma"},
      // So did a tab, which does not end a word of these lines.
      {"REFFIL", "p.psd", "0.9\t0.1 0 100", ": a tab in '0.9<TAB>0.1' (a tab does not separate words here)"},
      {"HKLFIL", "r.hkl", "  1\t0  1    50.5  1.0", ": a tab in '1<TAB>0'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_line);
    S() = State{};
    kit::test::reset();
    std::ofstream(c.file) << (std::string(c.keyword) == "HKLFIL" ? "  1  1  0   100.0  1.0\n" : "1 0 0 100\n")
                          << c.second_line << "\n";
    std::ofstream("d.qbf") << "cell 4.593 4.593 2.959 90 90 90\nspgr P 42/m n m\nD_MIN 1.0\n" << c.keyword << " "
                           << c.file << "\n";
    S().input_file_name = "d.qbf";
    kit::test::queue_answer(kit::test::Answer::OK);
    Read_Input_File();
    EXPECT_TRUE(S().input_error);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find(std::string("file ") + c.file + ", line 2"), std::string::npos) << b[0];
    EXPECT_NE(b[0].find(c.words), std::string::npos) << b[0];
  }
  // A header line and values at the bounds are taken.
  S() = State{};
  kit::test::reset();
  std::ofstream("r.hkl") << "h k l F sigma\n  1  0  1    1e12  1.0\n -1048576 0 1 5 1\n";
  std::ofstream("d.qbf") << "cell 4.593 4.593 2.959 90 90 90\nspgr P 42/m n m\nD_MIN 1.0\nHKLFIL r.hkl\n";
  S().input_file_name = "d.qbf";
  Read_Input_File();
  EXPECT_FALSE(S().input_error);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace

namespace {

// A refused coordinate of an atom line is told with its line and field
// (x, y or z) and the number's characters.
TEST_F(Input, ARefusedCoordinateNamesItsLineAndField) {
  for (const auto& [atom, said] :
       {std::pair<std::string, std::string>{"atom Na Na 0 \u22120.5 0", "line 3, atom Na, y: '\u22120.5' is no number"},
        {"atom Na Na 0 0 O.5", "line 3, atom Na, z: 'O.5' is no number"},
        {"atom Na Na 0.5abc 0 0", "line 3, atom Na, x: '0.5abc' is no number"}}) {
    SCOPED_TRACE(atom);
    job_with_third_line(atom, true);
    Read_Input_File();
    EXPECT_TRUE(S().input_error);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find(said), std::string::npos) << b[0];
    EXPECT_NE(b[0].find("w.qbf"), std::string::npos) << b[0];
  }
}

}  // namespace
