// Microstructure files read as the user opens them: the four layouts with
// and without reflections, the end of the data, the refusals that leave
// the store as it was, the conversions and a written file read back.
#include <cmath>
#include <string>

#include "brtl_format.h"
#include "readers/microstructure.h"
#include "readers/scans.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace mic = vireo::readers::microstructure;

class Microstructure : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    vp::trace_pattern.assign(static_cast<std::size_t>(vp::Max_Patterns), false);
    mic::wh_kind = mic::ss_kind = mic::hkl = false;
    mic::pattern_placed = false;
    rd::legend_fixed = false;
  }
  static bool read(const std::string& file, int code, int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    vp::data_file_name = file;
    vp::format_code = code;
    mic::lecture_mic_file();
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    return rd::read_ok;
  }
  // A .MIC line: value 1 (d*) and value 8 (beta*) in 9F10.4, then F10.2,
  // F10.4 and h, k, l in 3I6.
  static std::string mic_line(double d, double beta, int h, int k, int l) {
    std::string s;
    for (int v = 1; v <= 9; ++v)
      s += brtl::fmt::format_line("(f10.4)", {static_cast<float>(v == 1 ? d : v == 8 ? beta : 0.5)});
    s += brtl::fmt::format_line("(f10.2,f10.4,3i6)", {1.0f, 2.0f, h, k, l});
    return s + "  " + brtl::fmt::format_line("(3f8.4,2f10.2,f10.4)", {0.f, 0.f, 0.f, 0.f, 0.f, 0.f}) + "\n";
  }
};

TEST_F(Microstructure, WhpWithAndWithoutReflections) {
  write("a.whp", "! a comment\n0.25 12.3\n0.5 14.1\n");
  ASSERT_TRUE(read(path("a.whp"), 202));
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_FALSE(mic::hkl);
  EXPECT_FLOAT_EQ(y(1, 2), 14.1f);
  EXPECT_EQ(rd::x_legend, "d* (A-1)");
  EXPECT_EQ(rd::y_legend, "Beta* x1000 (A-1)");
  EXPECT_EQ(vp::x_space, 0);
  EXPECT_EQ(vp::data_file[0].title, "a.whp");

  // Five values: with reflections; a point's values may run over two lines.
  write("b.whp", "0.25 12.3 1 1 0\n0.5 14.1\n 2 2 0\n");
  ASSERT_TRUE(read(path("b.whp"), 202));
  EXPECT_TRUE(mic::hkl);
  EXPECT_EQ(vp::nombre_de_points[1], 2);
  EXPECT_EQ(mic::H_ref[0].label, "(  1  1  0)");
  EXPECT_EQ(mic::H_ref[1].label, "(  2  2  0)");
  EXPECT_EQ(rd::x_legend, "d* (A-1)");
}

TEST_F(Microstructure, RefusalsLeaveTheStore) {
  write("a.whp", "0.25 12.3\n");
  ASSERT_TRUE(read(path("a.whp"), 202));
  write("bad.ass", "0.25 12.3 1\n");
  EXPECT_FALSE(read(path("bad.ass"), 203, 1));
  EXPECT_NE(lines_with("box ").back().find("!! Erroneous format !!"), std::string::npos);
  // A line whose numbers stop at a word before its point is whole is
  // refused, not filled from the next line ("0.3 abc" then "0.7 15.2" read
  // as the point 0.3 0.7, bytes that are no text before a value alike).
  for (const char* bad : {"0.25 12.3\n0.3 abc\n", "0.25 12.3\n0.3 abc\n0.7 15.2\n",
                          "0.25 12.3\n0.5 \xe9\xff" "14.1\n0.7 15.2\n"}) {
    SCOPED_TRACE(bad);
    write("bad2.ass", bad);
    EXPECT_FALSE(read(path("bad2.ass"), 203, 1));
  }
  write("bad.mic", mic_line(0.3, 0.002, 1, 0, 0) + "   x.yz\n");
  EXPECT_FALSE(read(path("bad.mic"), 201, 1));
  EXPECT_NE(lines_with("box ").back().find("!! Erroneous JQXMIC format !!"), std::string::npos);
  EXPECT_FALSE(read(path("missing.whp"), 202, 1));
  EXPECT_NE(lines_with("box ").back().find("! ERROR OPENING THE "), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_FLOAT_EQ(y(1, 1), 12.3f);
}

TEST_F(Microstructure, MicAndIpcFilesInBothKinds) {
  write("s.mic", mic_line(0.25, 0.004, 1, 1, 0) + mic_line(0.5, 0.006, 2, 0, 0) + mic_line(0.0, 0.1, 3, 0, 0) +
                     mic_line(0.7, 0.1, 4, 0, 0));
  mic::wh_kind = true;
  ASSERT_TRUE(read(path("s.mic"), 201));
  EXPECT_EQ(vp::nombre_de_points[0], 2);  // d* = 0 ends the data
  EXPECT_TRUE(mic::hkl);
  EXPECT_EQ(mic::H_ref[1].label, "(  2  0  0)");
  EXPECT_FLOAT_EQ(y(1, 1), 0.004f);
  // Read as an average size-strain plot: X = beta*/d*^2, Y = (beta*/d*)^2.
  mic::wh_kind = false;
  mic::ss_kind = true;
  ASSERT_TRUE(read(path("s.mic"), 201));
  EXPECT_NEAR(x(2, 1), 0.004f / (0.25f * 0.25f), 1e-6);
  EXPECT_NEAR(y(2, 1), std::pow(0.004f / 0.25f, 2), 1e-9);
  EXPECT_EQ(rd::x_legend, "beta* / d*2 (A)");

  auto ipc_line = [](double x, double y, bool refl) {
    std::string s = std::to_string(x);
    for (int v = 2; v <= 19; ++v) s += " " + std::to_string(v == 15 ? y : 0.5);
    return s + (refl ? " 1 1 1\n" : "\n");
  };
  mic::ss_kind = false;
  mic::wh_kind = true;
  for (bool refl : {true, false}) {
    write("f.ipc", ipc_line(0.3, 0.01, refl) + ipc_line(0.6, 0.02, refl) + "\n" + ipc_line(0.9, 0.03, refl));
    mic::hkl = !refl;
    ASSERT_TRUE(read(path("f.ipc"), 204)) << refl;
    EXPECT_EQ(mic::hkl, refl);
    EXPECT_EQ(vp::nombre_de_points[vp::pattern_count - 1], 2);  // a blank line ends the data
    EXPECT_FLOAT_EQ(y(vp::pattern_count, 2), 0.02f);
    if (refl) EXPECT_EQ(mic::H_ref[0].label, "(  1  1  1)");
  }
  write("short.ipc", "0.3 1 2 3\n");
  EXPECT_FALSE(read(path("short.ipc"), 204, 1));
  EXPECT_NE(lines_with("box ").back().find("!! Erroneous IPC format !!"), std::string::npos);
}

TEST_F(Microstructure, ConversionsAndSavedFileReadBack) {
  write("a.whp", "0.25 12.3 1 1 0\n0.5 14.1 2 0 0\n");
  kit::test::queue_file(path("a.whp"));
  vireo::rw_control(106);
  ASSERT_EQ(vp::pattern_count, 1);
  EXPECT_TRUE(mic::wh_kind);
  vireo::rw_control(510);
  EXPECT_TRUE(mic::ss_kind);
  EXPECT_NEAR(x(1, 1), 12.3f / 0.0625f, 1e-3);
  const float ax = x(1, 2), ay = y(1, 2);
  vireo::rw_control(508);
  EXPECT_NEAR(x(1, 1), 0.25f, 1e-6);
  EXPECT_NEAR(y(1, 1), 12.3f, 1e-5);
  vireo::rw_control(510);

  kit::test::queue_file(path("out.ass"));
  vireo::rw_control(511);
  const auto lines = read_lines(path("out.ass"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "! data file: a.whp");
  EXPECT_EQ(lines[1], "! (beta_star / d_star)**2) = f[beta_star / (d_star**2)]");
  EXPECT_EQ(lines[2], "!" + std::string(64, '-'));
  EXPECT_EQ(lines[4].substr(28), "       2  0  0");
  ASSERT_TRUE(read(path("out.ass"), 203));
  EXPECT_NEAR(x(2, 2), ax, 1e-4 * ax);
  EXPECT_NEAR(y(2, 2), ay, 1e-4 * ay);
  EXPECT_EQ(mic::H_ref[1].label, "(  2  0  0)");
}

// The data file's name is text: a plot read from "Fe at inf K.whp" is saved
// with it, the file in place and no fault of the run (the save was refused
// with status 1).
TEST_F(Microstructure, SavedFileNamesAFileOfNonFiniteWordsAsText) {
  write("Fe at inf K.whp", "0.25 12.3 1 1 0\n0.5 14.1 2 0 0\n");
  kit::test::queue_file(path("Fe at inf K.whp"));
  vireo::rw_control(106);
  ASSERT_EQ(vp::pattern_count, 1);
  brtl::units::clear_write_fault();
  kit::test::queue_file(path("out.whp"));
  vireo::rw_control(509);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const auto lines = read_lines(path("out.whp"));
  EXPECT_EQ(lines.empty() ? std::string() : lines[0], "! data file: Fe at inf K.whp");
  brtl::units::clear_write_fault();
}

}  // namespace
