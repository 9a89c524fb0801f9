// Area-detector pixels and angles: the three shapes both ways, the strict
// bounds, the older vertical-arc form and the time-of-flight detector.
#include "geom_test_util.h"

using namespace geom_test;

TEST(AreaDetector, PixelsToAnglesAndBackForEveryShape) {
  for (int shape : {1, 2, 3}) {
    Set_Detector_Geometry(500.0f, 2.0f, 1.5f, 101, 81, shape);
    EXPECT_EQ(Detector_Geometry.Offset_X, 0.0f);
    EXPECT_EQ(Detector_Geometry.Nh, 101);
    // the centre looks along the arm
    float ga = 0, nu = 0, x = 0, z = 0, px = 50, pz = 40;
    int ierr = 9;
    Pixel_Angle_Conversion(1, 30.0f, ga, nu, x, z, px, pz, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(ga, 30.0f, 1e-5f);
    EXPECT_NEAR(nu, 0.0f, 1e-5f);
    // above the centre row: positive nu for the flat detector, negative
    // for the two curved ones
    px = 50;
    pz = 60;
    Pixel_Angle_Conversion(1, 30.0f, ga, nu, x, z, px, pz, ierr);
    if (shape == 2)
      EXPECT_GT(nu, 0.0f);
    else
      EXPECT_LT(nu, 0.0f);
    // round trips over the detector
    for (float p0 : {5.5f, 20.0f, 50.0f, 77.25f, 94.0f})
      for (float q0 : {3.0f, 22.5f, 40.0f, 71.0f}) {
        float g1 = 0, n1 = 0, p1 = p0, q1 = q0;
        Pixel_Angle_Conversion(1, -12.0f, g1, n1, x, z, p1, q1, ierr);
        float p2 = -1, q2 = -1;
        Pixel_Angle_Conversion(-1, -12.0f, g1, n1, x, z, p2, q2, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_NEAR(p2, p0, 2e-3f) << shape;
        EXPECT_NEAR(q2, q0, 2e-3f) << shape;
      }
  }
  // the bounds are strict: the first pixel is outside
  Set_Detector_Geometry(500.0f, 2.0f, 1.5f, 101, 81, 2);
  float ga = 0, nu = 0, x = 0, z = 0, px = 0, pz = 10;
  int ierr = 0;
  Pixel_Angle_Conversion(1, 0.0f, ga, nu, x, z, px, pz, ierr);
  EXPECT_EQ(ierr, -1);
  float p = -1, q = -1;
  Pixel_Angle_Conversion(-1, 0.0f, ga, nu, x, z, p, q, ierr);
  EXPECT_NEAR(p, 0.0f, 1e-3f);
  // an unknown shape converts nothing and tests the given pixel
  Set_Detector_Geometry(500.0f, 2.0f, 1.5f, 101, 81, 7);
  ga = 5;
  px = 50;
  pz = 40;
  Pixel_Angle_Conversion(1, 0.0f, ga, nu, x, z, px, pz, ierr);
  EXPECT_EQ(ga, 5.0f);
  EXPECT_EQ(ierr, 0);
}

TEST(AreaDetector, VerticalArcAndScatteringVectorOfAPixel) {
  Set_Detector_Geometry(400.0f, 1.0f, 1.0f, 64, 256, 1);
  float ga = 20.0f, nu = 0, px = 10, pz = 100;
  int ierr = 0;
  Pixel_Angles_Vertical_Arc(1, ga, nu, px, pz, ierr);
  float g2 = 0, n2 = 0, x = 0, z = 0, p2 = 10, q2 = 100;
  Pixel_Angle_Conversion(1, 20.0f, g2, n2, x, z, p2, q2, ierr);
  EXPECT_NEAR(ga, g2, 1e-4f);
  EXPECT_NEAR(nu, n2, 1e-4f);
  // on the centre column the two directions invert each other
  ga = 20.0f;
  px = 31.5f;
  Pixel_Angles_Vertical_Arc(1, ga, nu, px, pz, ierr);
  p2 = 31.5f;
  Pixel_Angle_Conversion(1, 20.0f, g2, n2, x, z, p2, q2, ierr);
  EXPECT_NEAR(ga, g2, 1e-4f);
  EXPECT_NEAR(nu, n2, 1e-4f);
  // angles to pixel: the horizontal pixel is the centre column
  float pc = 0, qc = 0;
  ierr = 0;
  Pixel_Angles_Vertical_Arc(-1, ga, nu, pc, qc, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(pc, 31.5f, 1e-5f);
  EXPECT_NEAR(qc, 100.0f, 1e-2f);
  // the scattering vector of the centre pixel at all angles zero
  Set_Detector_Geometry(500.0f, 2.0f, 2.0f, 101, 101, 2);
  Vec3f z1;
  Z1_From_Pixel_Angles(1.5f, 50, 50, 40.0f, 0, 0, 0, z1);
  Vec3f want;
  Z1_From_Gamma_Omega_Chi_Phi(1.5f, 40.0f, 0, 0, 0, want);
  EXPECT_LT(dist(z1, want), 1e-6f);
}

TEST(AreaDetector, TimeOfFlightPixelAndTime) {
  Tof_Detector_Geometry = {};
  Tof_Detector_Geometry.L1 = 10000;
  Tof_Detector_Geometry.L2 = 800;
  Tof_Detector_Geometry.Width = 600;
  Tof_Detector_Geometry.Height = 300;
  Tof_Detector_Geometry.T0 = 5;
  Tof_Detector_Geometry.K = 0.0039560f;
  Tof_Detector_Geometry.Nh = 120;
  Tof_Detector_Geometry.Nv = 60;
  float wave = 0, nu = 0, ga = 0, x = 0, z = 0, px = 17, time = 5000, pz = -9;
  int ierr = 0;
  Tof_Pixel_Angle_Conversion(1, 25.0f, wave, nu, ga, x, z, px, time, pz, ierr);
  EXPECT_EQ(ierr, 0);
  float p2 = 0, t2 = 0, q2 = 0;
  Tof_Pixel_Angle_Conversion(-1, 25.0f, wave, nu, ga, x, z, p2, t2, q2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(p2, 17.0f, 1e-3f);
  EXPECT_NEAR(q2, -9.0f, 1e-3f);
  EXPECT_NEAR(t2, 5000.0f, 0.5f);
  px = 61;
  Tof_Pixel_Angle_Conversion(1, 25.0f, wave, nu, ga, x, z, px, time, pz, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  ga = 120;
  Tof_Pixel_Angle_Conversion(-1, 25.0f, wave, nu, ga, x, z, px, time, pz, ierr);
  EXPECT_EQ(ierr, -1);
  Tof_Detector_Geometry = {};
}

TEST(AreaDetector, FramesOfAScanAndTheInstrumentDescription) {
  detail::Set_Detector_Geometry({1.0f, 2.0f, 3.0f}, 500.0f, 2.0f, 1.5f, 101, 81, 2);
  EXPECT_EQ(Detector_Geometry.Offset_X, 1.0f);
  EXPECT_EQ(Detector_Geometry.Offset_Y, 2.0f);
  EXPECT_EQ(Detector_Geometry.Offset_Z, 3.0f);
  EXPECT_EQ(Detector_Geometry.Distance, 500.0f);
  EXPECT_EQ(Detector_Geometry.Shape, 2);
  Set_Detector_Geometry(500.0f, 2.0f, 1.5f, 101, 81, 2);
  // rows 4..7 of frame 2: gamma_d, omega, chi, phi of that frame
  brtl::Matrix<float> vars(7, 3, 0.0f);
  vars(3, 1) = 33.0f;
  vars(4, 1) = 11.0f;
  vars(5, 1) = 22.0f;
  vars(6, 1) = 44.0f;
  const std::array<float, 4> ang{5.0f, 6.0f, 7.0f, 8.0f};  // phi, chi, omega, gamma_d
  struct Case {
    const char* scan;
    float om, ch, ph, gd;
  };
  const Case cases[] = {{"omega   ", 33, 6, 5, 8}, {"phi", 7, 6, 33, 8}, {"q-scan", 11, 22, 44, 33}, {"2theta", 7, 6, 5, 8}};
  for (const Case& c : cases) {
    Vec3f z1, want;
    detail::Pixel_Frame_To_Angles(30, 60, 2, c.scan, ang, vars, 1.2f, z1);
    Z1_From_Pixel_Angles(1.2f, 30, 60, c.gd, c.om, c.ch, c.ph, want);
    EXPECT_LT(dist(z1, want), 1e-6f) << c.scan;
  }
  // a frame outside the table keeps the numor's angles
  Vec3f z1, want;
  detail::Pixel_Frame_To_Angles(30, 60, 9, "omega", ang, vars, 1.2f, z1);
  Z1_From_Pixel_Angles(1.2f, 30, 60, 8, 7, 6, 5, want);
  EXPECT_LT(dist(z1, want), 1e-6f);
}

TEST(AreaDetector, DetectorAndFramesOfTheCurrentInstrument) {
  KeepCurrentInstrument keep;
  read_test_instrument();
  // one argument absent: the five given ones are ignored, all nine fields
  // come from the instrument (gaps in the order horizontal, vertical)
  for (int absent = 0; absent <= 6; ++absent) {
    Set_Detector_Geometry(100.0f, 9.0f, 9.0f, 11, 11, 1);
    ASSERT_EQ(Detector_Geometry.Distance, 100.0f);
    switch (absent) {
      case 0: Set_Detector_Geometry(std::nullopt, 9.0f, 9.0f, 11, 11, 1); break;
      case 1: Set_Detector_Geometry(700.0f, std::nullopt, 9.0f, 11, 11, 1); break;
      case 2: Set_Detector_Geometry(700.0f, 9.0f, std::nullopt, 11, 11, 1); break;
      case 3: Set_Detector_Geometry(700.0f, 9.0f, 9.0f, std::nullopt, 11, 1); break;
      case 4: Set_Detector_Geometry(700.0f, 9.0f, 9.0f, 11, std::nullopt, 1); break;
      case 5: Set_Detector_Geometry(700.0f, 9.0f, 9.0f, 11, 11, std::nullopt); break;
      default: Set_Detector_Geometry(); break;
    }
    const DETECTOR_GEOMETRY_TYPE& g = Detector_Geometry;
    EXPECT_EQ(g.Distance, 488.0f) << absent;
    EXPECT_EQ(g.Horizontal_Pitch, 2.0f);
    EXPECT_EQ(g.Vertical_Pitch, 1.5f);
    EXPECT_EQ(g.Nh, 300);
    EXPECT_EQ(g.Nv, 200);
    EXPECT_EQ(g.Shape, 3);
    EXPECT_EQ(g.Offset_X, 1.0f);
    EXPECT_EQ(g.Offset_Y, -2.0f);
    EXPECT_EQ(g.Offset_Z, 0.5f);
  }
  // the frames of a numor as the readers lay them out: rows 4 to 7 of
  // TMC_Ang are the frame's gamma_d, omega, chi, phi
  Set_Detector_Geometry(500.0f, 2.0f, 1.5f, 101, 81, 2);
  BRTL_QNL_Instrm_Data::SXTAL_NUMOR_TYPE num;
  BRTL_QNL_Instrm_Data::Init_SXTAL_Numor(num, 7, 10, 3);
  num.Angles = {5.0f, 6.0f, 7.0f, 8.0f, 99.0f};  // phi, chi, omega, gamma_d, psi
  num.TMC_Ang(4, 2) = 33.0f;
  num.TMC_Ang(5, 2) = 11.0f;
  num.TMC_Ang(6, 2) = 22.0f;
  num.TMC_Ang(7, 2) = 44.0f;
  struct Case {
    const char* scan;
    int frame;
    float gd, om, ch, ph;
  };
  const Case cases[] = {{"omega", 2, 8, 33, 6, 5},  {"phi", 2, 8, 7, 6, 33},    {"q-scan", 2, 33, 11, 22, 44},
                        {"2theta", 2, 8, 7, 6, 5},  {"omega", 1, 8, 0, 6, 5},    {"omega", 0, 8, 7, 6, 5},
                        {"q-scan", 4, 8, 7, 6, 5}};
  const float wave = BRTL_QNL_Instrm_Data::Current_Orient.Wave;
  ASSERT_EQ(wave, 1.25f);
  for (const Case& c : cases) {
    num.Scan_Type = c.scan;
    Vec3f z1{}, want{};
    Pixel_Frame_To_Angles(30, 60, c.frame, num, z1);
    Z1_From_Pixel_Angles(wave, 30, 60, c.gd, c.om, c.ch, c.ph, want);
    EXPECT_LT(dist(z1, want), 1e-6f) << c.scan << " frame " << c.frame;
    EXPECT_GT(len(z1), 0.01f);
  }
  // a table without the angle rows changes nothing
  BRTL_QNL_Instrm_Data::Init_SXTAL_Numor(num, 3, 10, 3);
  num.Angles = {5.0f, 6.0f, 7.0f, 8.0f, 0.0f};
  num.Scan_Type = "omega";
  Vec3f z1{}, want{};
  Pixel_Frame_To_Angles(30, 60, 2, num, z1);
  Z1_From_Pixel_Angles(wave, 30, 60, 8, 7, 6, 5, want);
  EXPECT_LT(dist(z1, want), 1e-6f);
}
