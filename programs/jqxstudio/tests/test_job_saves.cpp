// A save over a calculator job (a .qbf file, which the calculator, Orrery
// and Plover read in their own grammar): the viewer driven as a user drives
// it, offscreen, its questions answered from the queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "jqx_test_util.h"
#include "jqxstudio.h"
#include "kit.h"
#include "kit_test.h"

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// A job as the calculator writes it (CREATE_QBF): a title, the size of the
// crystal, the occupancy type, B and occupancy columns.
const std::string job =
    "TITL  CAF2 FLUORITE\n"
    "CELL     5.4625   5.4625   5.4625   90.000   90.000   90.000\n"
    "ZUNIT  4.0\n"
    "SIZE    0.100  0.200  0.300\n"
    "SPGR F m -3 m\n"
    "OCC_TYPE 0\n"
    "ATOM  Ca1     Ca    0.00000  0.00000  0.00000     0.5200     1.0000\n"
    "ATOM  F1      F     0.25000  0.25000  0.25000     0.7100     0.9000\n";

int run(const std::string& scene) {
  std::string prog = "jqx_studio", arg = scene;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  return jqxstudio::jqxstudio_main(2, argv);
}

void choose(int id) {
  kit::WIN_MESSAGE m;
  m.value1 = id;
  kit::test::post_message(kit::MenuSelect, m);
}

// The texts of the boxes the run showed.
std::vector<std::string> boxes() {
  std::vector<std::string> b;
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("box ", 0) == 0) b.push_back(l);
  return b;
}
std::string all(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

class JobSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    jqx::test::fresh();
    std::filesystem::remove_all("jobs");
    std::filesystem::create_directories("jobs");
  }
  void TearDown() override { kit::test::reset(); }
};

// "Display multiple cells", Close, Yes (the default) on a calculator job:
// the job was rewritten in the scene grammar, its TITL, ZUNIT, SIZE and
// OCC_TYPE lines and its B and occupancy columns lost.  Now the question
// names the .qod the scene goes to, the job stays byte for byte, and the
// .qod holds the scene as changed.
TEST_F(JobSaves, CloseAfterAChangeWritesTheSceneBesideTheJob) {
  jqx::test::write_file("jobs/caf_rh_CIF.QBF", job);
  choose(40102);  // Display multiple cells
  kit::test::queue_answer(kit::test::Answer::Yes);
  choose(40006);  // Close
  choose(40007);
  EXPECT_EQ(run("jobs/caf_rh_CIF.QBF"), 0);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(jqx::test::read_all("jobs/caf_rh_CIF.QBF"), job);
  const std::vector<std::string> b = boxes();
  ASSERT_EQ(b.size(), 1u) << all(b);
  EXPECT_NE(b[0].find("Do you want to save the changes ?\\nThe scene is saved to caf_rh_CIF.qod beside "
                      "caf_rh_CIF.QBF, which stays as it is."),
            std::string::npos)
      << b[0];
  ASSERT_TRUE(std::filesystem::exists("jobs/caf_rh_CIF.qod"));
  const std::string scene = jqx::test::read_all("jobs/caf_rh_CIF.qod");
  EXPECT_NE(scene.find("MULTIPLE"), std::string::npos) << scene;
  EXPECT_NE(scene.find("SPACEG F m -3 m"), std::string::npos) << scene;
}

// Save on a calculator job asks first, naming the .qod; an existing .qod is
// asked about before it is replaced, and a No to either question writes
// nothing.  The job stays byte for byte in every case.
TEST_F(JobSaves, SaveOverAJobAsksAndReplacesAnExistingSceneOnlyWhenConfirmed) {
  using kit::test::Answer;
  const std::string earlier = "! a scene the user saved before\n";
  const struct {
    const char* what;
    bool earlier_qod;
    std::vector<Answer> answers;
    bool written;
  } cases[] = {
      {"new .qod, Yes", false, {Answer::Yes}, true},
      {"new .qod, No", false, {Answer::No}, false},
      {"existing .qod, Yes, Yes", true, {Answer::Yes, Answer::Yes}, true},
      {"existing .qod, Yes, No", true, {Answer::Yes, Answer::No}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::test::reset();
    jqx::test::fresh();
    std::filesystem::remove("jobs/j.qod");
    jqx::test::write_file("jobs/j.qbf", job);
    if (c.earlier_qod) jqx::test::write_file("jobs/j.qod", earlier);
    for (Answer a : c.answers) kit::test::queue_answer(a);
    choose(40004);  // Save
    choose(40007);
    EXPECT_EQ(run("jobs/j.qbf"), 0);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_EQ(jqx::test::read_all("jobs/j.qbf"), job);
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), c.answers.size()) << all(b);
    EXPECT_NE(b[0].find("The scene is saved to j.qod beside j.qbf, which stays as it is. Save it ?"), std::string::npos)
        << b[0];
    if (c.earlier_qod)
      EXPECT_NE(b[1].find("j.qod already exists. Do you want to replace it ?"), std::string::npos) << b[1];
    const bool there = std::filesystem::exists("jobs/j.qod");
    const std::string qod = there ? jqx::test::read_all("jobs/j.qod") : "";
    if (c.written)
      EXPECT_NE(qod.find("SPACEG F m -3 m"), std::string::npos) << qod;
    else
      EXPECT_EQ(qod, c.earlier_qod ? earlier : "");
  }
}

}  // namespace
