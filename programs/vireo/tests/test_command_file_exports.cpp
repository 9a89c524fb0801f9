// Command files that convert, export and subtract as a user runs them
// (`vireo run.cmd` on the real NaCl pattern): the written XY, INSTRM=0,
// PostScript and BMP files checked against the data file's own numbers,
// ghostscript and an image reader.
#include <QImage>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "brtl_system.h"
#include "shell/command_file.h"
#include "vireo.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

struct Point {
  double x, y;
};

std::vector<Point> points_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<Point> r;
  for (double x, y; in >> x >> y;) r.push_back({x, y});
  return r;
}

class CommandFileExports : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    vireo::readers::nb_files = 0;
    vireo::readers::x_is_tof = false;
    vp::pattern_count = 0;
    fs::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/nacl01.dat", dir_ / "nacl01.dat");
    kept_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(kept_);
    VireoShell::TearDown();
  }
  int run(const std::string& text, int boxes = 0) {
    write("run.cmd", text);
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    std::string prog = "vireo", arg = path("run.cmd");
    char* argv[] = {prog.data(), arg.data()};
    return vireo::vireo_main(2, argv);
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) r.push_back(e.title + "|" + e.text);
    return r;
  }
  // A program of the test tools, its output and errors into files of the test.
  int tool(const std::vector<std::string>& argv, const std::string& out) {
    const brtl::sys::RunResult r = brtl::sys::run_program(argv, dir_ / out, dir_);
    return r.started ? r.exit_status : -1;
  }
  fs::path kept_;
};

TEST_F(CommandFileExports, ConvertedPatternIsWrittenAsPostScriptBitmapXyAndInstrm0) {
  const std::vector<Point> data = points_of(dir_ / "nacl01.dat");
  ASSERT_EQ(data.size(), 840u);
  EXPECT_EQ(run("FILE NACL01.DAT 1\n"
                "WAVE 1.5406\n"
                "TRANSF_2THETA_D\n"
                "TRANSF_D_2THETA\n"
                "EPS\n"
                "BMP\n"
                "SAVE_AS_XY 30 40\n"
                "SAVE_AS_INSTRM_0\n"),
            0);
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());

  // XY: the header of the layout, then the points of 30 to 40 degrees,
  // back in 2theta after the trip through d.
  const std::vector<std::string> xy = read_lines(path("nacl01_dat.XY"));
  ASSERT_GT(xy.size(), 5u);
  std::size_t first = 0;
  while (first < xy.size() && xy[first].rfind("!", 0) == 0) ++first;
  ASSERT_LT(first, xy.size());
  std::vector<Point> want;
  for (const auto& p : data)
    if (p.x >= 30.0 && p.x <= 40.0) want.push_back(p);
  ASSERT_EQ(xy.size() - first, want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string& l = xy[first + i];
    ASSERT_EQ(l.size(), 26u) << l;  // 1x, f10.4, f15.5
    double x = 0, y = 0;
    std::istringstream(l) >> x >> y;
    EXPECT_NEAR(x, want[i].x, 2e-4) << l;
    EXPECT_DOUBLE_EQ(y, want[i].y) << l;
  }

  // INSTRM=0: start, step and end (eleven intervals fewer than the data,
  // as the refinement jobs take it), then the spline counts on that grid:
  // the first is the first point's own count.
  const std::vector<std::string> i0 = read_lines(path("nacl01_INSTRM0.dat"));
  ASSERT_GT(i0.size(), 2u);
  double start = 0, step = 0, end = 0;
  std::size_t row = 0;
  while (row < i0.size() && !(std::istringstream(i0[row]) >> start >> step >> end)) ++row;
  ASSERT_LT(row, i0.size());
  EXPECT_NEAR(start, data.front().x, 2e-3);
  EXPECT_NEAR(end, data.back().x, 2e-2);
  EXPECT_NEAR(step, (data.back().x - data.front().x) / 829.0, 2e-5);
  std::vector<int> counts;
  for (std::size_t k = row + 1; k < i0.size(); ++k) {
    ASSERT_LE(i0[k].size(), 80u);
    std::istringstream in(i0[k]);
    for (int c; in >> c;) counts.push_back(c);
  }
  ASSERT_EQ(counts.size(), 830u);
  EXPECT_EQ(counts.front(), static_cast<int>(data.front().y));

  // PostScript: ghostscript renders it without error inside the letter page.
  const std::string eps = path("nacl01.EPS");
  ASSERT_TRUE(fs::exists(eps));
  const std::vector<std::string> ps = read_lines(eps);
  ASSERT_GT(ps.size(), 10u);
  EXPECT_EQ(ps[0], "%!PS-Adobe-1.0");
  EXPECT_NE(std::find(ps.begin(), ps.end(), "%%BoundingBox: 0  0  612  792                  "), ps.end());
  EXPECT_EQ(tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=letter", "-sDEVICE=bbox",
                  eps},
                 "gs.txt"),
            0)
      << brtl::sys::read_file(dir_ / "gs.txt").value_or("");

  // BMP: a picture of the plot window, not blank.
  const QImage bmp(QString::fromStdString(path("nacl01.BMP")));
  ASSERT_FALSE(bmp.isNull());
  EXPECT_GT(bmp.width(), 100);
  EXPECT_GT(bmp.height(), 100);
  std::set<QRgb> colours;
  for (int y = 0; y < bmp.height(); y += 7)
    for (int x = 0; x < bmp.width(); x += 7) colours.insert(bmp.pixel(x, y));
  EXPECT_GT(colours.size(), 1u);
}

TEST_F(CommandFileExports, SubstractWritesTheDifferenceTimesItsFactor) {
  write("A.DAT", "10.0 100\n10.5 80\n11.0 60\n11.5 40\n");
  write("B.DAT", "10.0 30\n10.5 20\n11.0 70\n11.5 10\n");
  struct Case {
    const char* line;
    double factor;
  } cases[] = {{"SUBSTRACT A.DAT B.DAT 1", 1.0}, {"SUBSTRACT A.DAT B.DAT 1 2", 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    vp::pattern_count = 0;
    fs::remove(dir_ / "A-B.xy");
    EXPECT_EQ(run(std::string(c.line) + "\n"), 0);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(vp::pattern_count, 0);
    const std::vector<std::string> lines = read_lines(path("A-B.xy"));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "! File 1 : A.DAT");
    EXPECT_EQ(lines[1], "! File 2 : B.DAT");
    EXPECT_EQ(lines[2], "! File_1 - file_2 data");
    EXPECT_EQ(lines[3], vireo_test::printf_line("! REM : data (and sigmas) have been multiplied by %10.4f", c.factor));
    const double diff[] = {70, 60, -10, 30};
    const double xs[] = {10.0, 10.5, 11.0, 11.5};
    const std::vector<std::string> body(lines.end() - 4, lines.end());
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(body[static_cast<std::size_t>(i)], vireo_test::printf_line(" %10.4f%15.5f", xs[i], diff[i] * c.factor));
  }
}

TEST_F(CommandFileExports, AFailingExportEndsTheRunWithAFailureStatus) {
  // The picture's file is a folder: it cannot be written.
  fs::create_directory(dir_ / "nacl01.EPS");
  EXPECT_EQ(run("FILE NACL01.DAT 1\nEPS\nSAVE_AS_XY\n", 1), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("nacl01.EPS"), std::string::npos) << boxes()[0];
  EXPECT_FALSE(fs::exists(dir_ / "nacl01_dat.XY"));
}

// The program itself started on a command file where no display exists:
// it runs offscreen, writes its files and answers with its status; the
// message of a failing line goes to the standard error.
TEST_F(CommandFileExports, ProgramRunsACommandFileWithoutADisplay) {
  write("good.cmd", "FILE NACL01.DAT 1\nSAVE_AS_XY\nBMP\n");
  write("bad.cmd", "FILE NONE.DAT 1\nSAVE_AS_XY\n");
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"QT_QPA_PLATFORM", "", false}};
  for (auto& v : saved) {
    if (const char* e = std::getenv(v.name)) v.value = e, v.set = true;
    unsetenv(v.name);
  }
  const auto good = brtl::sys::run_program({VIREO_EXE, "good.cmd"}, dir_ / "good.txt", dir_);
  // Its standard error into a file of the test.
  const int kept = dup(2);
  const int err = open((dir_ / "bad.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(err, 2);
  close(err);
  const auto bad = brtl::sys::run_program({VIREO_EXE, "bad.cmd"}, dir_ / "bad_out.txt", dir_);
  dup2(kept, 2);
  close(kept);
  for (const auto& v : saved)
    if (v.set) setenv(v.name, v.value.c_str(), 1);
  ASSERT_TRUE(good.started && bad.started);
  EXPECT_EQ(good.exit_status, 0) << brtl::sys::read_file(dir_ / "good.txt").value_or("");
  EXPECT_TRUE(fs::exists(dir_ / "nacl01_dat.XY"));
  EXPECT_TRUE(fs::exists(dir_ / "nacl01.BMP"));
  EXPECT_EQ(bad.exit_status, 1);
  const std::string said = brtl::sys::read_file(dir_ / "bad.txt").value_or("");
  EXPECT_NE(said.find("NONE.DAT does not exist in the current directory"), std::string::npos) << said;
}

}  // namespace
