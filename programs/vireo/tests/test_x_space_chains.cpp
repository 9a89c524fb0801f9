// The X-space chains of a time-of-flight CIF profile, whose points carry
// both abscissas, and the pair of one space on both sides.

#include <cmath>
#include <numbers>

#include "plotting/plotting.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;

class XSpaceChains : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    vp::allocate_tmp_arrays();
    vireo_test::open_plot_window();
  }
  void TearDown() override {
    rd::cif_loaded = pl::data_tof = false;
    pl::data_2theta = true;
    ReaderStore::TearDown();
  }
  // Patterns 1 to 3 of a time-of-flight CIF block: TOF shown, d kept aside;
  // the coefficient p1 = 1000 gives other values than the file's d.
  static void cif_tof_block() {
    for (int p = 1; p <= 3; ++p) vireo_test::put_pattern(p, {5000, 10000}, {1, 2});
    vp::tmp_X[0] = 2, vp::tmp_X[1] = 4;
    rd::cif_bragg_count = 0;
    rd::cif_loaded = true;
    pl::data_tof = true, pl::data_2theta = false;
    for (int p = 0; p < 4; ++p) vp::p1[static_cast<std::size_t>(p)] = 1000;
    vp::coef_ok = true;
    pl::dessin();
  }
  static float x(int i) { return vp::X[rd::at(1, i)]; }
};

TEST_F(XSpaceChains, TimeOfFlightOfACifProfile) {
  cif_tof_block();
  const double pi = std::numbers::pi;
  struct Step {
    const char *from, *to;
    double x1, x2;
    const char* legend;
  } steps[] = {
      {"tof", "d", 2, 4, "d (\xC3\x85)"},
      {"d", "q", pi, pi / 2, "Q (\xC3\x85-1)"},
      {"q", "tof", 5000, 10000, "t.o.f. (microsec.)"},
      {"tof", "stl", 0.25, 0.125, "sinTheta / lambda (\xC3\x85-1)"},
      {"stl", "tof", 5000, 10000, "t.o.f. (microsec.)"},
      {"tof", "1sd", 0.5, 0.25, "s=1/d (\xC3\x85-1)"},
      {"1sd", "1sd", 0.5, 0.25, "s=1/d (\xC3\x85-1)"},
      // From 1/d the coefficient gives the time of flight: 1000 d.
      {"1sd", "tof", 2000, 4000, "t.o.f. (microsec.)"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.from) + " -> " + s.to);
    pl::transf_x_space(s.from, s.to);
    EXPECT_NEAR(x(1), s.x1, 1e-4 * s.x1);
    EXPECT_NEAR(x(2), s.x2, 1e-4 * s.x2);
    EXPECT_EQ(vp::X[rd::at(3, 2)], x(2));
    EXPECT_EQ(rd::x_legend, s.legend);
    // The view follows the values shown.
    EXPECT_NEAR(pl::x_min_plot, std::min(s.x1, s.x2), 1e-4 * s.x1);
    EXPECT_NEAR(pl::x_max_plot, std::max(s.x1, s.x2), 1e-4 * s.x1);
  }
}

}  // namespace
