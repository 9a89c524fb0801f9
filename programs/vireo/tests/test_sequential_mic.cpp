// Sequential microstructure results: three data files of five reflections,
// the reflection and quantity chosen in the dialog, the stepping between
// reflections, a single data file plotted against the file order, and the
// refusals that give the pattern slot back.
#include <string>

#include "brtl_format.h"
#include "readers/microstructure.h"
#include "readers/scans.h"
#include "readers/sequential_mic.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace seq = vireo::readers::sequential;
constexpr int items = 29900;

const std::string header =
    "!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo  App-size Max-strain";

// Block b: reflection r has App-size 100 b + r and Max-strain 10 b + r.
std::string seq_file(int files, int refl) {
  std::string t = "Sequential refinement\n Number of data files:  " + std::to_string(files) + "\n";
  for (int b = 1; b <= files; ++b) {
    t += "! data file " + std::to_string(b) + "\n" + header + "\n";
    for (int r = 1; r <= refl; ++r) {
      std::string l;
      for (int v = 1; v <= 9; ++v) l += brtl::fmt::format_line("(f10.4)", {0.1f * v});
      l += brtl::fmt::format_line("(2f10.2,3i6)", {100.0f * b + r, 10.0f * b + r, r, r % 2, 0});
      t += "  " + l + "\n";  // shifted left before the columns are taken
    }
    t += "\n";
  }
  return t;
}

class SequentialMic : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    seq::seq_mic = seq::x_file_order = false;
    seq::selected_reflection = 0;
    seq::quantity = "Size";
    seq::H_ref.clear();
  }
  static float x(int i) { return vp::X[vireo::readers::at(1, i)]; }
  static float y(int i) { return vp::Y[vireo::readers::at(1, i)]; }
};

TEST_F(SequentialMic, SizeAndStrainOfTheChosenReflection) {
  write("seq.mic", seq_file(3, 5));
  seq::seq_file_name = path("seq.mic");
  kit::test::queue_dialog(items, {{2, "2"}}, 7);
  seq::lecture_seq_mic("?");
  ASSERT_TRUE(seq::dialog_ok);
  EXPECT_EQ(vp::Max_Points, 1000);
  EXPECT_EQ(vp::Max_Patterns, 1000);
  ASSERT_EQ(seq::H_ref.size(), 5u);
  EXPECT_EQ(seq::H_ref[1], "(   2   0   0)");
  ASSERT_EQ(vp::pattern_count, 1);
  ASSERT_EQ(vp::nombre_de_points[0], 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(x(k), static_cast<float>(k));
    EXPECT_FLOAT_EQ(y(k), 100.0f * k + 2);
  }
  EXPECT_EQ(vp::data_file[0].title, "(   2   0   0)");
  EXPECT_EQ(vireo::readers::y_legend, "size (\xC3\x85)");

  // Next reflection; beyond the last it stays.
  vireo::rw_control(2014);
  EXPECT_EQ(seq::selected_reflection, 3);
  EXPECT_FLOAT_EQ(y(2), 203.0f);
  seq::selected_reflection = 5;
  vireo::rw_control(2014);
  EXPECT_EQ(seq::selected_reflection, 5);

  // Max_strain, asked again for a phase.
  vp::pattern_count = 0;
  kit::test::queue_dialog(items, {{4, "1"}}, 7);
  seq::lecture_seq_mic("#2");
  ASSERT_TRUE(seq::dialog_ok);
  EXPECT_FLOAT_EQ(y(3), 35.0f);
  EXPECT_EQ(vireo::readers::y_legend, "strain (%% x10000)");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(SequentialMic, SingleFileAndRefusals) {
  write("one.mic", seq_file(1, 2));
  seq::seq_file_name = path("one.mic");
  kit::test::queue_dialog(items, {}, 7);
  seq::lecture_seq_mic("?");
  ASSERT_TRUE(seq::dialog_ok);
  EXPECT_EQ(vp::nombre_de_points[0], 1);
  EXPECT_FLOAT_EQ(x(1), 1.0f);
  EXPECT_EQ(vireo::readers::x_legend, "File order");

  // Cancel gives the slot back; no header, or no data files, read nothing.
  kit::test::queue_dialog(items, {}, 8);
  seq::lecture_seq_mic("?");
  EXPECT_FALSE(seq::dialog_ok);
  EXPECT_EQ(vp::pattern_count, 1);
  write("none.mic", "x\n y\n");
  seq::seq_file_name = path("none.mic");
  seq::lecture_seq_mic("?");
  EXPECT_EQ(vp::pattern_count, 1);
  std::string zero = seq_file(2, 2);
  zero.replace(zero.find(":  2"), 4, ":  0");
  write("zero.mic", zero);
  seq::seq_file_name = path("zero.mic");
  kit::test::queue_dialog(items, {}, 7);
  kit::test::queue_answer(Answer::OK);
  seq::lecture_seq_mic("?");
  EXPECT_FALSE(seq::dialog_ok);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_NE(lines_with("box ").back().find("Number of data files = 0 !"), std::string::npos);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
