// Command files run as the user starts them: `vireo run.cmd`, the lines
// read against the real NaCl pattern, the store and the boxes checked.
#include <cmath>

#include "readers/readers.h"
#include "shell/command_file.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;

class CommandFile : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    vireo::readers::nb_files = 0;
    vireo::readers::x_is_tof = false;
    vp::pattern_count = 0;
    std::filesystem::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/nacl01.dat",
                               dir_ / "nacl01.dat");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(dir_.parent_path());
    VireoShell::TearDown();
  }
  // Writes the command file and starts the program on it; every box takes OK.
  int run(const std::string& text, int boxes = 0) {
    write("run.cmd", text);
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    std::string prog = "vireo", arg = path("run.cmd");
    char* argv[] = {prog.data(), arg.data()};
    return vireo::vireo_main(2, argv);
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) r.push_back(e.title + "|" + e.text);
    return r;
  }
  static float x(int i, int n = 1) { return vp::X[vireo::readers::at(n, i)]; }
  static float y(int i, int n = 1) { return vp::Y[vireo::readers::at(n, i)]; }
};

TEST_F(CommandFile, FileLinesReadThePatternWhateverTheirCaseAndOrder) {
  struct Case {
    const char* line;
    int patterns;
  } cases[] = {
      {"file nacl01.dat 1", 1},   // upper-cased, found whatever the case on disk
      {"FILE 1 NACL01.DAT", 1},   // code first
      {"FILE NACL01.DAT,1", 1},
      {"FILE NACL01.DAT 1\nFILE NACL01.DAT 1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run(std::string(c.line) + "\n"), 0);
    EXPECT_EQ(vp::pattern_count, c.patterns);
    EXPECT_EQ(vp::nombre_de_points[0], 840);
    EXPECT_FLOAT_EQ(x(1), 19.9143f);
    EXPECT_FLOAT_EQ(y(1), 31.0f);
    EXPECT_EQ(vp::selected_pattern, c.patterns);
    EXPECT_NEAR(vireo::command_file.mean_step, (x(840) - x(1)) / 839.0f, 1e-5f);
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(CommandFile, FailingLinesEndTheRunWithTheirMessageAndAFailureStatus) {
  struct Case {
    const char* text;
    const char* box;
  } cases[] = {
      {" FILE NACL01.DAT 1\n", "Vireo message:| ! Error reading 'FILE' arguments in RUN.CMD !"},
      {"FILE NACL01.DAT\n", "Vireo message:| ! Error reading 'FILE' arguments in RUN.CMD !"},
      {"FILE NACL01.DAT 77\n", "Vireo message:|! Erroneous Vireo format number !"},
      {"FILE NONE.DAT 1\n", "Vireo WARNING:| ==> NONE.DAT does not exist in the current directory"},
      {"SUBSTRACT A.DAT B.DAT\n",
       "Vireo message:| ! \"SUBSTRACT\" keyword needs at least 3 arguments (file_1, file_2, common format) !"},
      {"SUBSTRACT NACL01.DAT NACL01.DAT 1 T\n", "Vireo message:| ! Error reading 'REMOVE_FILES' argument in RUN.CMD !"},
      {"SUBSTRACT NACL01.DAT NACL01.DAT 14\n", "Vireo message:|! Wrong format (#14) for SUBSTRACT routine !"},
      {"SUBSTRACT A.DAT NACL01.DAT 1\n", "Vireo WARNING:| ==> A.DAT does not exist in the current directory"},
      {"SHIFT_X 1 2 3 4 5 6 7 8 9 10 11\n", "Vireo message| Too much arguments in the commandSHIFT_X !!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::reset();
    vp::pattern_count = 0;
    // The line after the failing one is never run.
    EXPECT_EQ(run(std::string(c.text) + "FILE NACL01.DAT 1\n", 1), 1);
    std::string b = c.box;
    // The command file's name comes as given: the test's own path.
    const auto at = b.find("RUN.CMD");
    if (at != std::string::npos) b.replace(at, 7, path("run.cmd"));
    EXPECT_EQ(boxes(), std::vector<std::string>{b});
    EXPECT_EQ(vp::pattern_count, 0);
  }
  kit::test::reset();
  std::string prog = "vireo", arg = path("missing.cmd");
  char* argv[] = {prog.data(), arg.data()};
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::vireo_main(2, argv), 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Vireo message:|! " + path("missing.cmd") + " command file does not exist !"});
}

TEST_F(CommandFile, TransformKeywordsActOnTheLastPattern) {
  struct Case {
    const char* line;
    float x1, y1;  // first point afterwards
  } cases[] = {
      {"MULTIPLY_Y 2", 19.9143f, 62.0f},
      {"MULTIPLY_Y T", 19.9143f, 31.0f},
      {"MULTIPLY_X 0.0000001", 19.9143f, 31.0f},
      {"OFFSET_X 0.0000005", 19.9143f, 31.0f},
      {"OFFSET_X ABC", 19.9143f, 31.0f},
      {"OFFSET_Y 4.5", 19.9143f, 35.5f},
      {"OFFSET_X -1", 18.9143f, 31.0f},
      {"SHIFT_X 0.0000005", 19.9143f, 31.0f},
      {"! a comment line\nMULTIPLY_Y 3", 19.9143f, 93.0f},
      {"\nMULTIPLY_Y 3", 19.9143f, 31.0f},  // a blank line ends the file
      {"TRANSF_D_TO_2THETA", 19.9143f, 31.0f},  // not a keyword
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run("FILE NACL01.DAT 1\n" + std::string(c.line) + "\n"), 0);
    ASSERT_EQ(vp::pattern_count, 1);
    EXPECT_NEAR(x(1), c.x1, 1e-4f);
    EXPECT_FLOAT_EQ(y(1), c.y1);
  }
}

TEST_F(CommandFile, WaveAndSpaceConversions) {
  struct Case {
    const char* line;
    float wave;
  } cases[] = {{"WAVE", 1.54060f}, {"WAVE 0.0005", 1.54060f}, {"WAVE 0.7093", 0.7093f}, {"WAVE X", 1.54060f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    EXPECT_EQ(run("FILE NACL01.DAT 1\n" + std::string(c.line) + "\n"), 0);
    EXPECT_FLOAT_EQ(vireo::readers::longueur_d_onde[0], c.wave);
  }
  // 2theta to d at the copper wavelength, then back by the short form.
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE NACL01.DAT 1\nWAVE 1.5406\nTRANSF_2THETA_TO_D\n"), 0);
  const float d = 1.5406f / (2.0f * std::sin(19.9143f * 3.14159265f / 360.0f));
  EXPECT_NEAR(x(1), d, 2e-4f);
  kit::test::reset();
  vp::pattern_count = 0;
  EXPECT_EQ(run("FILE NACL01.DAT 1\nWAVE 1.5406\nTRANSF_2THETA_D\nTRANSF_D_TO_2THETA\nTRANSF_D_2THETA\n"), 0);
  EXPECT_NEAR(x(1), 19.9143f, 2e-3f);
}

TEST_F(CommandFile, KeywordsOnAPatternSkipWhenNoneIsLoaded) {
  EXPECT_EQ(run("MULTIPLY_Y 2\nOFFSET_Y 1\nSHIFT_X 1\nWAVE 0.7\nSAVE_AS_XY\n"), 0);
  EXPECT_EQ(vp::pattern_count, 0);
  EXPECT_TRUE(boxes().empty());
}

TEST(CommandFilePermut, OrdersTwoReals) {
  float a = 40, b = 10;
  vireo::permut_real(a, b);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 40);
  float c = 1, d = std::nanf("");
  vireo::permut_real(c, d);
  EXPECT_EQ(c, 1);
}

}  // namespace
