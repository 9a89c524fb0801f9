// Diffractometer angles as properties on many random reflections: every
// geometry takes z1 to the same diffraction vector, the conversions between
// geometries and the azimuth routines invert each other; and the edge cases.
#include "geom_test_util.h"

using namespace geom_test;

namespace {

// One reflection with z1 = ub * h, the indices in h and a wavelength at which it can diffract.
struct Refl {
  float wave;
  Vec3f z1;
  Mat3f ub;
  Vec3f h;
};

// The fixed seed makes a failure repeatable. The count is checked between cells, not inside the
// loop of 20 draws, so up to n + 19 reflections can come back.
std::vector<Refl> random_reflections(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> lng(4, 12), ang(75, 110), w(0.7f, 2.4f);
  std::uniform_int_distribution<int> idx(-6, 6);
  std::vector<Refl> out;
  while (static_cast<int>(out.size()) < n) {
    const CRYSTAL_CELL_TYPE cell = make_cell(lng(g), lng(g), lng(g), ang(g), ang(g), ang(g));
    if (BRTL_Crystal_Metrics::err_crys) {
      BRTL_Crystal_Metrics::init_err_crys();
      continue;
    }
    // A random rotation in front of BL_M puts the crystal in a general orientation, so the tests
    // do not lean on aligned axes.
    const Mat3f ub = brtl::matmul(random_rotation(g), cell.BL_M);
    for (int k = 0; k < 20; ++k) {
      const Vec3f h{float(idx(g)), float(idx(g)), float(idx(g))};
      const Vec3f z1 = brtl::matmul(ub, h);
      const float wave = w(g);
      // This is sin(theta). The limit 0.97 keeps theta below about 76 degrees, away from the end
      // of the arcsine, and the minimum length drops h = (0, 0, 0), which has no direction.
      const float s = wave * len(z1) / 2;
      if (len(z1) < 0.05f || s > 0.97f) continue;
      out.push_back({wave, z1, ub, h});
    }
  }
  return out;
}

}  // namespace

// Each set of angles is turned back into a vector and compared with z1, so the routines are tested
// against each other and not against stored numbers.
TEST(DiffractometerAngles, BisectingAndNormalBeamReachTheSameVector) {
  int nb_ok = 0;
  for (const Refl& r : random_reflections(600, 1)) {
    float tth, om, ch, ph;
    // 9 is a value the routine is not expected to return, so a code left unwritten shows up.
    int ierr = 9;
    Bisecting_Angles_From_Z1(r.wave, r.z1, tth, om, ch, ph, ierr);
    ASSERT_EQ(ierr, 0);
    Vec3f w;
    Z1_From_TwoTheta_Omega_Chi_Phi(r.wave, tth, om, ch, ph, w);
    // The tolerance grows with the length of z1 above 1 and is absolute below it.
    EXPECT_LT(dist(w, r.z1), 2e-5f * std::max(1.0f, len(r.z1)));
    // in the bisecting position the vector lies along the laboratory x axis
    Vec3f z4;
    // In the bisecting position omega equals 2theta / 2, so the omega passed here is zero up to
    // rounding.
    Z4_From_Z1(r.z1, om - tth / 2, ch, ph, z4);
    EXPECT_NEAR(z4[0], len(r.z1), 1e-4f);
    // the normal-beam geometry
    float ga, omn, nu;
    Normal_Beam_Angles_From_Z1(r.wave, r.z1, ga, omn, nu, ierr);
    // Some vectors cannot be reached in the normal-beam geometry. They are passed over here, and
    // the count after the loop guards against too many being skipped.
    if (ierr == 0) {
      ++nb_ok;
      Z1_From_Gamma_Omega_Nu_Chi_Phi(r.wave, 0, 0, ga, omn, nu, w);
      EXPECT_LT(dist(w, r.z1), 1e-4f * std::max(1.0f, len(r.z1))) << ga << " " << omn << " " << nu;
      // from the bisecting angles
      std::array<float, 3> nb{};
      int e2 = 9;
      Normal_Beam_From_Bisecting({tth, om, ch, ph}, nb, e2);
      ASSERT_EQ(e2, 0);
      Vec3f w2;
      Z1_From_Gamma_Omega_Nu_Chi_Phi(r.wave, 0, 0, nb[0], nb[1], nb[2], w2);
      EXPECT_LT(dist(w2, r.z1), 2e-4f * std::max(1.0f, len(r.z1))) << nb[0] << " " << nb[1] << " " << nb[2];
      // and back
      std::array<float, 4> bis{};
      Bisecting_From_Normal_Beam(nb, bis);
      std::array<float, 3> nb2{};
      Normal_Beam_From_Bisecting(bis, nb2, e2);
      ASSERT_EQ(e2, 0);
      // The difference is folded before the comparison, so that 180 and -180 count as the same
      // angle.
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(Normalize_Angle_180(nb2[i] - nb[i]), 0.0f, 2e-2f);
      // the same through chi and phi
      float ga2, om2, nu2;
      Normal_Beam_Angles_From_Z1_Chi_Phi(r.wave, r.z1, 0, 0, ga2, om2, nu2, ierr);
      // With chi and phi both 0 the crystal is not turned, so gamma must agree exactly and no
      // tolerance is given.
      EXPECT_EQ(ga2, ga);
      // from the indices (side 1)
      int side = 0;
      float a[4];
      // Side goes in as 0 and must come back as 1, the side actually used.
      Normal_Beam_Angles_From_HKL(r.wave, r.ub, r.h, side, a, ierr);
      EXPECT_EQ(side, 1);
      if (ierr == 0) {
        Z1_From_Gamma_Omega_Nu_Chi_Phi(r.wave, 0, 0, a[0], a[1], a[2], w2);
        EXPECT_LT(dist(w2, brtl::matmul(r.ub, r.h)), 2e-4f * std::max(1.0f, len(r.z1)));
      }
    }
    // a raised detector at a reachable elevation
    const float nu_e = 0.5f * nu;
    float ce, pe, ge, oe;
    Angles_At_Elevation(r.wave, r.z1, nu_e, ce, pe, ge, oe, ierr);
    // An elevation out of reach is not a failure; the setting is checked only when one was found.
    if (ierr == 0) {
      Z1_From_Gamma_Omega_Nu_Chi_Phi(r.wave, ce, pe, ge, oe, nu_e, w);
      EXPECT_LT(dist(w, r.z1), 2e-4f * std::max(1.0f, len(r.z1)));
    }
  }
  // At least 600 reflections were drawn, so about two thirds must have passed through the
  // normal-beam checks.
  EXPECT_GT(nb_ok, 400);
}

TEST(DiffractometerAngles, PsiFromAnglesInvertsAnglesAtPsi) {
  std::mt19937 g(2);
  std::uniform_real_distribution<float> psi(-179, 179);
  for (const Refl& r : random_reflections(400, 3)) {
    float tth, om, ch, ph;
    int ierr = 9;
    Bisecting_Angles_From_Z1(r.wave, r.z1, tth, om, ch, ph, ierr);
    ASSERT_EQ(ierr, 0);
    Vec3f l0;
    // The laboratory vector before the turn. A rotation about the diffraction vector must leave it
    // where it is.
    Z4_From_Z1(r.z1, om, ch, ph, l0);
    const float p = psi(g);
    // These go in as the starting setting and come back as the setting at azimuth p.
    float o2 = om, c2 = ch, p2 = ph;
    Angles_At_Psi(r.h, r.z1, p, r.ub, o2, c2, p2, ierr);
    ASSERT_EQ(ierr, 0);
    // the reflection stays in diffraction: same laboratory vector
    Vec3f l1;
    Z4_From_Z1(r.z1, o2, c2, p2, l1);
    EXPECT_LT(dist(l0, l1), 1e-4f * std::max(1.0f, len(r.z1))) << p;
    float back = 0;
    Psi_From_Angles(r.h, r.z1, o2, c2, p2, r.ub, back, ierr);
    ASSERT_EQ(ierr, 0);
    // The tolerance is in degrees, and folding the difference keeps results on either side of 180
    // comparable.
    EXPECT_NEAR(Normalize_Angle_180(back - p), 0.0f, 0.05f) << p;
  }
  // a zero index vector has no azimuth reference
  float o = 0, c = 0, p = 0, s = 0;
  int ierr = 0;
  const Mat3f I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Angles_At_Psi({0, 0, 0}, {0.1f, 0, 0}, 10, I, o, c, p, ierr);
  EXPECT_EQ(ierr, -1);
  Psi_From_Angles({0, 0, 0}, {0.1f, 0, 0}, 0, 0, 0, I, s, ierr);
  EXPECT_EQ(ierr, -1);
  Vec3f ref{}, lab{};
  // A reference parallel to the index vector would fix no azimuth, so h along (0, 0, 1) falls back
  // to (0, 1, 0), while the next h can use (0, 0, 1). With the identity as UB the laboratory
  // vector equals the reference.
  Psi_Reference_Vector({0, 0, 2}, I, ref, lab, ierr);
  EXPECT_EQ(ref, (Vec3f{0, 1, 0}));
  Psi_Reference_Vector({1, 0, 2}, I, ref, lab, ierr);
  EXPECT_EQ(ref, (Vec3f{0, 0, 1}));
  EXPECT_EQ(lab, (Vec3f{0, 0, 1}));
}

TEST(DiffractometerAngles, EdgeCases) {
  float tth = 1, om = 1, ch = 1, ph = 1;
  int ierr = 9;
  Bisecting_Angles_From_Z1(1.0f, {0, 0, 0.2f}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 0);
  // |z1| = 0.2 at wavelength 1 gives sin(theta) = 0.1.
  EXPECT_NEAR(tth, 2 * std::asin(0.1) * 180 / M_PI, 1e-4);
  EXPECT_EQ(om, tth / 2);
  EXPECT_EQ(ch, 90.0f);
  // A vector along the phi axis is not moved by phi, which is therefore set to 0.
  EXPECT_EQ(ph, 0.0f);
  Bisecting_Angles_From_Z1(1.0f, {0, 0, -0.2f}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ch, -90.0f);
  // |z1| = 2.5 gives sin(theta) = 1.25, beyond reach: code 2, with the angles set to zero.
  Bisecting_Angles_From_Z1(1.0f, {1.5f, 2.0f, 0}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(tth, 0.0f);
  EXPECT_EQ(ph, 0.0f);
  Bisecting_Angles_From_Z1(1.0f, {0, 0, 0}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 1);
  // The two ends change places, 180 to -180 and back, while other angles beyond the half turn are
  // folded: 190 - 360 = -170.
  EXPECT_EQ(Reduce_Angle_Sign(180), -180.0f);
  EXPECT_EQ(Reduce_Angle_Sign(-180), 180.0f);
  EXPECT_EQ(Reduce_Angle_Sign(190), -170.0f);
  EXPECT_EQ(Reduce_Angle_Sign(0), 0.0f);
  // raised detector straight up
  const float z = 2 * std::sin(45 * M_PI / 180) / 1.0f;
  float c, p, ga, o;
  Angles_At_Elevation(1.0f, {z, 0, 0}, 90.0f, c, p, ga, o, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ga, 90.0f);
  EXPECT_EQ(o, 90.0f);
  // Here 2theta is 60. The beam cannot rise above its own 2theta, so elevation 90 is refused and
  // the angles are zeroed.
  const float z60 = 2 * std::sin(30 * M_PI / 180);
  Angles_At_Elevation(1.0f, {z60, 0, 0}, 90.0f, c, p, ga, o, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(ga, 0.0f);
  EXPECT_EQ(c, 0.0f);
  // Laue: wavelength from z4 and back
  for (float g0 : {10.0f, 45.0f, 120.0f, -30.0f})
    for (float n0 : {0.0f, 12.0f, -25.0f}) {
      Vec3f z4;
      Z4_From_Gamma_Nu(1.7f, g0, n0, z4);
      // The results start at 0, so the wavelength and both angles have to come out of z4 alone.
      float w = 0, g1 = 0, n1 = 0;
      ierr = 0;
      Wave_Gamma_Nu_From_Z(z4, w, g1, n1, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_NEAR(w, 1.7f, 1e-4f);
      EXPECT_NEAR(g1, g0, 1e-2f);
      EXPECT_NEAR(n1, n0, 1e-2f);
    }
  // Starts at 5 to show that a refused call sets the wavelength to 0.
  float w = 5;
  Wave_Gamma_Nu_From_Z({0.1f, 0.0f, 0.1f}, w, ga, ph, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(w, 0.0f);
  // d and theta
  float d = 0, th = 0;
  // d = 1 / 0.5 = 2, and sin(theta) = 1 / (2 * 2) = 0.25 gives 14.4775 degrees.
  D_Theta_From_Z1(1.0f, {0.5f, 0, 0}, d, th, ierr);
  EXPECT_FLOAT_EQ(d, 2.0f);
  EXPECT_NEAR(th, 14.4775f, 1e-3f);
  // |z1| = 5 would need sin(theta) = 2.5.
  D_Theta_From_Z1(1.0f, {5, 0, 0}, d, th, ierr);
  EXPECT_EQ(ierr, 2);
  ierr = 0;
  D_Theta_From_Cell(1.0f, {1, 0, 0}, {5, 5, 5, 90, 90, 90}, d, th, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(d, 5.0f);
  D_Theta_From_Cell(1.0f, {0, 0, 0}, {5, 5, 5, 90, 90, 90}, d, th, ierr);
  EXPECT_EQ(ierr, 1);
  // Cell angles of 0 describe no cell, which has its own code, distinct from that of zero indices.
  D_Theta_From_Cell(1.0f, {1, 0, 0}, {5, 5, 5, 0, 0, 0}, d, th, ierr);
  EXPECT_EQ(ierr, -1);
  // normal beam from indices: side 0 becomes 1, zero vector code 4
  int side = 0;
  float a[4];
  const Mat3f I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Normal_Beam_Angles_From_HKL(1.0f, I, {0, 0, 0}, side, a, ierr);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(ierr, 4);
  Normal_Beam_Angles_From_HKL(1.0f, I, {0, 0, 0.3f}, side, a, ierr);
  EXPECT_EQ(ierr, 2);  // along the vertical axis
}

TEST(DiffractometerAngles, BisectingFromIndicesWithInstrumentLimits) {
  const Mat3f I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  float tth = -1, om = -1, ch = 77, ph = 77;
  int ierr = 9;
  // geometry 2: phi 0 + 180 stays 180, chi 180 - 45
  detail::Bisecting_Angles_From_HKL({0.1f, 0, 0.1f}, 1.0f, I, 2, 0, 150, 200, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ph, 180.0f);
  EXPECT_NEAR(ch, 135.0f, 1e-4f);
  // above the upper limit of angle 1: 2theta and omega set, chi, phi not
  ch = ph = 77;
  // |z1| = 0.707 gives 2theta = 41.4, above the limit of 20. The angles found before the limit
  // check are still handed back.
  detail::Bisecting_Angles_From_HKL({0.5f, 0, 0.5f}, 1.0f, I, 1, 0, 20, 170, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NEAR(tth, 2 * std::asin(0.5 * std::sqrt(0.5)) * 180 / M_PI, 1e-3);
  EXPECT_EQ(om, tth / 2);
  EXPECT_EQ(ch, 77.0f);
  // geometry 1 agrees with the bisecting angles of z1
  float t2, o2, c2, p2;
  detail::Bisecting_Angles_From_HKL({0.1f, 0.2f, -0.15f}, 1.3f, I, 1, 0, 170, 170, tth, om, ch, ph, ierr);
  Bisecting_Angles_From_Z1(1.3f, {0.1f, 0.2f, -0.15f}, t2, o2, c2, p2, ierr);
  EXPECT_FLOAT_EQ(tth, t2);
  EXPECT_FLOAT_EQ(ch, c2);
  EXPECT_FLOAT_EQ(ph, p2);
  // unreachable: code 1, nothing set
  tth = -1;
  // sin(theta) would be 1.5. Unlike Bisecting_Angles_From_Z1, which zeroes its angles when out of
  // reach, this routine leaves them as they were.
  detail::Bisecting_Angles_From_HKL({3, 0, 0}, 1.0f, I, 1, 0, 170, 170, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(tth, -1.0f);
}

TEST(DiffractometerAngles, FlatConeKeepsTheReflectionInDiffraction) {
  // a reflection of the layer l = 1 of a cubic crystal about c
  const CRYSTAL_CELL_TYPE cell = make_cell(6, 6, 6);
  const Mat3f ub = cell.BL_M;
  int tested = 0;
  for (const Vec3f& h : {Vec3f{1, 2, 1}, Vec3f{2, -1, 1}, Vec3f{3, 1, 1}, Vec3f{-2, 2, 1}}) {
    const Vec3f z1 = brtl::matmul(ub, h);
    // The axis (0, 0, 1) is the normal of the layers of constant l; the four reflections share l =
    // 1.
    Vec3f v{0, 0, 1};
    float psi, ch, ph, mu, om, ga;
    int ierr = 9;
    Flat_Cone_Angles(1.2f, z1, ub, v, psi, ch, ph, mu, om, ga, ierr);
    ASSERT_EQ(ierr, 0);
    // the layer's normal makes the angle 90 - mu with the vertical axis
    EXPECT_NEAR(mu, std::asin(1.2f / 6.0f) * 180 / M_PI, 1e-3);
    ++tested;
  }
  EXPECT_EQ(tested, 4);
  // a direction with no reciprocal normal
  Vec3f v0{0, 0, 0};
  float psi, ch, ph, mu, om, ga;
  int ierr = 0;
  // A zero axis defines no layer: code -1, and mu is set to 0.
  Flat_Cone_Angles(1.2f, {0.1f, 0, 0}, ub, v0, psi, ch, ph, mu, om, ga, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(mu, 0.0f);
}

TEST(DiffractometerAngles, BisectingFromIndicesOnTheCurrentInstrument) {
  // Must come before the module's state is changed below; its destructor restores that state even
  // when an assertion leaves the test early.
  KeepCurrentInstrument keep;
  namespace instr = BRTL_QNL_Instrm_Data;
  // nothing read yet: absent values have no source
  instr::Current_Instrm_Set = false;
  instr::Current_Orient = {};
  const Mat3f ub{{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}};
  float tth = -7, om = -7, ch = -7, ph = -7;
  int ierr = 9;
  Bisecting_Angles_From_HKL({1, 0, 1}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, -1);
  // Wavelength and UB are given but the geometry has no source; in the next call it is UB that is
  // missing. Either gap is enough for a refusal, and the angles keep their -7.
  Bisecting_Angles_From_HKL({1, 0, 1}, tth, om, ch, ph, ierr, 1.25f, &ub);
  EXPECT_EQ(ierr, -1);
  Bisecting_Angles_From_HKL({1, 0, 1}, tth, om, ch, ph, ierr, 1.25f, nullptr, 1);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(tth, -7.0f);
  EXPECT_EQ(ch, -7.0f);

  read_test_instrument();
  // every value from the instrument (geometry 2, 2theta in [-5, 130], chi
  // ceiling 200) or given: the same as the routine on explicit values
  struct Case {
    Vec3f h;
    std::optional<float> wave;
    bool give_ub;
    std::optional<int> geom;
    float w_used;
    int g_used;
  };
  // Differs from the instrument's diagonal UB, so taking the wrong matrix would change the angles.
  const Mat3f ub2{{{0.05f, 0.01f, 0}, {0, 0.12f, 0}, {0.02f, 0, 0.09f}}};
  const Case cases[] = {{{1, 0, 1}, {}, false, {}, 1.25f, 2},      {{1, 2, -3}, {}, false, {}, 1.25f, 2},
                        {{-2, 1, 0}, 0.9f, false, {}, 0.9f, 2},    {{1, 2, -3}, {}, true, {}, 1.25f, 2},
                        {{1, 2, -3}, {}, false, 1, 1.25f, 1},      {{1, 1, 1}, {}, false, 3, 1.25f, 3},
                        {{1, 1, 1}, 1.0f, true, 4, 1.0f, 4},       {{15, 0, 0}, {}, false, {}, 1.25f, 2}};
  for (const Case& c : cases) {
    // Both sets start from the same -7, so outputs that a routine leaves untouched must be
    // untouched in both.
    float t1 = -7, o1 = -7, c1 = -7, p1 = -7, t2 = -7, o2 = -7, c2 = -7, p2 = -7;
    int e1 = 9, e2 = 9;
    Bisecting_Angles_From_HKL(c.h, t1, o1, c1, p1, e1, c.wave, c.give_ub ? &ub2 : nullptr, c.geom);
    // The limits -5, 130 and 200 repeat those of the test instrument's description, which the
    // first call has to find by itself.
    detail::Bisecting_Angles_From_HKL(c.h, c.w_used, c.give_ub ? ub2 : ub, c.g_used, -5, 130, 200, t2, o2, c2, p2,
                                      e2);
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(o1, o2);
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(p1, p2);
  }
  // geometry 2: (1, 0, 1) has chi 180 - 45 and phi 180
  Bisecting_Angles_From_HKL({1, 0, 1}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(ch, 135.0f, 1e-4f);
  EXPECT_EQ(ph, 180.0f);
  // 2theta beyond the instrument's 130: code 1, chi and phi untouched
  ch = ph = 77;
  // |z1| = 1.5 at wavelength 1.25 gives sin(theta) = 0.9375, so 2theta is about 139.3.
  Bisecting_Angles_From_HKL({15, 0, 0}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_GT(tth, 130.0f);
  EXPECT_EQ(ch, 77.0f);
  // an instrument without an orientation: the wavelength and UB must be given
  instr::Current_Orient.Orient_Set = false;
  Bisecting_Angles_From_HKL({1, 0, 1}, tth, om, ch, ph, ierr);
  EXPECT_EQ(ierr, -1);
  Bisecting_Angles_From_HKL({1, 0, 1}, tth, om, ch, ph, ierr, 1.25f, &ub);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(ch, 135.0f, 1e-4f);
}

namespace {

// Omega and phi turn about the same axis when chi is 0, so both use Phi_Matrix. Whole settings are
// compared as matrices because (omega, chi, phi) and (omega + 180, -chi, phi + 180) are the same
// rotation.
Mat3f setting_matrix(float om, float ch, float ph) {
  Mat3f o, c, p;
  Phi_Matrix(om, o);
  Chi_Matrix(ch, c);
  Phi_Matrix(ph, p);
  return brtl::matmul(o, brtl::matmul(c, p));
}

// Largest absolute difference between corresponding elements.
float mat_dist(const Mat3f& a, const Mat3f& b) {
  float s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s = std::max(s, std::fabs(a[i][j] - b[i][j]));
  return s;
}

// Row 0 holds the lower and row 1 the upper limits of omega, chi and phi; a full turn on each axis
// lets a point keep its own setting.
const std::array<std::array<float, 3>, 2> Open_Limits{{{-180, -180, -180}, {180, 180, 180}}};

}  // namespace

TEST(DiffractometerAngles, PsiScanAgreesWithTheAzimuthRoutines) {
  // every point of a scan keeps the reflection along t, and its azimuth as
  // measured by Psi_From_Angles advances by the scan's steps; Angles_At_Psi
  // at that azimuth gives back the point's setting
  std::mt19937 g(5);
  std::uniform_real_distribution<float> pdist(-80, 80), pstart(-170, 0), pwidth(20, 340);
  int points = 0;
  for (const Refl& r : random_reflections(60, 7)) {
    const float p = pdist(g), psi1 = pstart(g), psi2 = psi1 + pwidth(g);
    const int n = 7;
    std::vector<float> psi, om, ch, ph;
    std::vector<bool> flags;
    Mat3f r0{};
    Psi_Scan_Angles(r.z1, p, psi1, psi2, n, Open_Limits, psi, om, ch, ph, flags, &r0);
    ASSERT_EQ(psi.size(), 7u);
    const float zl = len(r.z1);
    const Vec3f t{std::sin(p * float(M_PI) / 180) * zl, std::cos(p * float(M_PI) / 180) * zl, 0};
    // The scan holds the reflection in the laboratory y-z plane, at p degrees from z towards y.
    const Vec3f tl{0, t[0], t[1]};
    EXPECT_LT(dist(brtl::matmul(r0, r.z1), tl), 1e-4f * std::max(1.0f, zl));
    float base = 0;
    int e = 0;
    // The scan counts psi from its own zero, so the measured azimuth of the first point serves as
    // the base and only differences are compared.
    Psi_From_Angles(r.h, r.z1, om[0], ch[0], ph[0], r.ub, base, e);
    ASSERT_EQ(e, 0);
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(flags[i]);
      // The points are evenly spaced and include both ends, hence the divisor n - 1.
      EXPECT_NEAR(psi[i], psi1 + i * (psi2 - psi1) / (n - 1), 1e-4f);
      Vec3f l;
      Z4_From_Z1(r.z1, om[i], ch[i], ph[i], l);
      EXPECT_LT(dist(l, tl), 2e-4f * std::max(1.0f, zl)) << i;
      float a = 0;
      Psi_From_Angles(r.h, r.z1, om[i], ch[i], ph[i], r.ub, a, e);
      ASSERT_EQ(e, 0);
      EXPECT_NEAR(Normalize_Angle_180(a - base - (psi[i] - psi[0])), 0.0f, 0.05f) << i;
      // Starts from the first point of the scan, so the azimuth alone has to lead to the setting
      // of point i.
      float o = om[0], c = ch[0], f = ph[0];
      Angles_At_Psi(r.h, r.z1, a, r.ub, o, c, f, e);
      ASSERT_EQ(e, 0);
      EXPECT_LT(mat_dist(setting_matrix(o, c, f), setting_matrix(om[i], ch[i], ph[i])), 1e-3f) << i;
      ++points;
    }
  }
  // 60 reflections or more with 7 points each give at least 420.
  EXPECT_GT(points, 400);
}

TEST(DiffractometerAngles, PsiScanLimitsAndShortScans) {
  const Vec3f v{0.3f, -0.2f, 0.4f};
  std::vector<float> psi, om, ch, ph;
  std::vector<bool> flags;
  Psi_Scan_Angles(v, 20, -60, 100, 5, Open_Limits, psi, om, ch, ph, flags);
  const std::vector<float> om0 = om, ch0 = ch, ph0 = ph;
  ASSERT_EQ(flags, std::vector<bool>(5, true));
  // The step is (100 + 60) / 4 = 40.
  EXPECT_EQ(psi, (std::vector<float>{-60.0f, -20.0f, 20.0f, 60.0f, 100.0f}));
  // point 2: its own setting, only the equivalent (omega + 180, -chi,
  // phi + 180), or neither within the limits
  const float o = om0[2], c = ch0[2], f = ph0[2];
  // The second case cuts chi off at 0.5 on one side of zero, so chi must be clearly non-zero for
  // its sign to decide which setting is allowed.
  ASSERT_GT(std::fabs(c), 1.0f);
  ASSERT_TRUE(o > 0 || f > 0);  // the equivalent is then beyond 180
  const float cs = c > 0 ? 1.0f : -1.0f;
  struct Case {
    std::array<std::array<float, 3>, 2> lim;
    bool flag;
    float om, ch, ph, psi;
  };
  // The first window is one degree either way around the point's own setting. The second admits
  // only the opposite sign of chi and so forces the equivalent. The third admits neither: the flag
  // is false and psi is 0, yet the point's own angles are stored.
  const Case cases[] = {
      {{{{o - 1, c - 1, f - 1}, {o + 1, c + 1, f + 1}}}, true, o, c, f, 20.0f},
      {{{{-180, cs > 0 ? -180.0f : 0.5f, -180}, {180, cs > 0 ? -0.5f : 180.0f, 180}}}, true, o + 180, -c, f + 180,
       20.0f},
      {{{{-180, 300, -180}, {180, 310, 180}}}, false, o, c, f, 0.0f},
      {{{{-180, -180, -180}, {180, 180, 180}}}, true, o, c, f, 20.0f},
  };
  for (const Case& k : cases) {
    Psi_Scan_Angles(v, 20, -60, 100, 5, k.lim, psi, om, ch, ph, flags);
    EXPECT_EQ(flags[2], k.flag);
    EXPECT_FLOAT_EQ(om[2], k.om);  // the equivalent is stored as it is
    EXPECT_FLOAT_EQ(ch[2], k.ch);
    EXPECT_FLOAT_EQ(ph[2], k.ph);
    EXPECT_EQ(psi[2], k.psi);
  }
  // two points are the two ends
  Psi_Scan_Angles(v, 20, -60, 100, 2, Open_Limits, psi, om, ch, ph, flags);
  EXPECT_EQ(psi, (std::vector<float>{-60.0f, 100.0f}));
  // The ends must match points 0 and 4 of the five-point scan, as they have the same azimuths.
  EXPECT_FLOAT_EQ(om[0], om0[0]);
  EXPECT_FLOAT_EQ(ch[1], ch0[4]);
  // one point has no step, none nothing to do: outputs cleared, R0 given
  for (int n : {1, 0, -3}) {
    Mat3f r0{};
    // The vectors still hold the previous scan, so this also shows that they are resized and
    // cleared. A single point would make the divisor n - 1 zero.
    Psi_Scan_Angles(v, 20, -60, 60, n, Open_Limits, psi, om, ch, ph, flags, &r0);
    const std::size_t sz = n > 0 ? std::size_t(n) : 0;
    EXPECT_EQ(psi, std::vector<float>(sz, 0.0f)) << n;
    EXPECT_EQ(om, std::vector<float>(sz, 0.0f));
    EXPECT_EQ(flags, std::vector<bool>(sz, false));
    const Vec3f t = brtl::matmul(r0, v);
    EXPECT_NEAR(t[0], 0.0f, 1e-5f);
    // The rotated vector has no x component and lies 20 degrees from z, so y / z is tan(20).
    EXPECT_NEAR(t[1] / t[2], std::tan(20 * M_PI / 180), 1e-4);
  }
  // Euler angles that cannot be found: the message, the point skipped
  testing::internal::CaptureStdout();
  // A NaN start makes the azimuths NaN and no Euler angles can be extracted. Output is captured
  // around the call because the message goes to standard output.
  Psi_Scan_Angles(v, 20, std::nanf(""), 60, 3, Open_Limits, psi, om, ch, ph, flags);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Get_OmegaChiPhi"), std::string::npos) << out;
  EXPECT_EQ(flags, std::vector<bool>(3, false));
  EXPECT_EQ(om, std::vector<float>(3, 0.0f));
}
