// The labels beside the reflection ticks of the plot window: a list of
// reflections over a pattern, drawn, and the texts of the recorded picture.
#include <cmath>

#include "draw.h"
#include "exports/exports.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace rd = vireo::readers;
namespace ex = vireo::exports;

class ReflexionLabels : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    rd::ensure_arrays();
    std::vector<float> xs, ys;
    for (int i = 0; i <= 400; ++i) xs.push_back(10.0f + 0.1f * static_cast<float>(i)), ys.push_back(100.0f);
    vireo_test::put_pattern(1, xs, ys);
    vp::pattern_count = 1;
    // The reflections file's list after the pattern.
    const std::vector<float> rx = {20.0f, 20.000005f, 30.0f, 30.00002f, 70.0f};
    const char* labels[] = {"(1 0 0)", "(1 1 0)", "(2 0 0)", "(2 1 0)", "(3 0 0)"};
    vp::nombre_de_points[1] = static_cast<int>(rx.size());
    rd::H_ref.assign(static_cast<std::size_t>(vp::Max_Refl), {});
    for (std::size_t i = 0; i < rx.size(); ++i) {
      vp::X[rd::at(2, static_cast<int>(i) + 1)] = rx[i];
      vp::Y[rd::at(2, static_cast<int>(i) + 1)] = 0.0f;
      rd::H_ref[i].label = labels[i];
      rd::H_ref[i].phase = 1;
    }
    vp::trace_pattern[1] = false;
    vp::loaded.reflections_file = true;
    rd::longueur_d_onde[0] = 1.5406f;
    ex::display_indices.fill(true);
    ex::display_position.fill(true);
    ex::display_d.fill(false);
  }
  void TearDown() override {
    ex::indices_labels_shown = ex::reflection_positions_shown = false;
    vp::loaded.reflections_file = false;
    VireoShell::TearDown();
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (const auto& op : draw::list_of_window(0).ops)
      if (op.kind == draw::OpKind::Text && op.text.find('(') == 0) t.push_back(op.text);
    return t;
  }
};

TEST_F(ReflexionLabels, CoincidentReflexionsShareOneLabelAndOutsideOnesHaveNone) {
  ex::indices_labels_shown = true;
  vireo_test::open_plot_window();
  pl::dessin();
  // 5e-6 apart: one label of both; 2e-5 apart: a label each; 70 is
  // beyond the frame.
  EXPECT_EQ(texts(), (std::vector<std::string>{"(1 0 0)  (1 1 0)", "(2 0 0)", "(2 1 0)"}));
}

TEST_F(ReflexionLabels, PositionsWithTheirDSpacingOnlyIn2Theta) {
  ex::indices_labels_shown = ex::reflection_positions_shown = true;
  ex::display_d.fill(true);
  vireo_test::open_plot_window();
  pl::dessin();
  const double d = 1.5406 / (2.0 * std::sin(10.0 * std::acos(-1.0) / 180.0));
  const std::string pos = vireo_test::printf_line("%.4f [d = %.4f A]", 30.0, 1.5406 / (2.0 * std::sin(15.0 * std::acos(-1.0) / 180.0)));
  ASSERT_EQ(texts().size(), 3u);
  EXPECT_EQ(texts()[0], "(1 0 0)  (1 1 0)  " + vireo_test::printf_line("%.4f [d = %.4f A]", 20.0, d));
  EXPECT_EQ(texts()[1], "(2 0 0)  " + pos);
  // Outside 2theta the position is the plain value.
  vp::x_space = 3;
  pl::dessin();
  ASSERT_EQ(texts().size(), 3u);
  EXPECT_EQ(texts()[1], "(2 0 0)  30.0000");
}

}  // namespace
