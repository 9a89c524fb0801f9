// Clean runs of real data (label correct-runs): Parvel's nickel job and
// Quenby's refinement of nickel against its observed G(r) end with status
// 0 and no refusal on the screen or in the files; the first peak of G(r)
// lies where the numpy reference puts it, and the refined cell edge is
// scipy's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "pdf_test_util.h"

namespace {

using brtl_test::read_file;
using pdf_test::data;
using pdf_test::lines_of;

brtl_test::RunOutput run(const char* exe, std::vector<std::string> args) {
  args.insert(args.begin(), exe);
  return brtl_test::run_argv_with_input(args, "\n");
}

// The r of the highest G(r) of the data lines of an .xys file.
double highest_peak(const std::string& xys) {
  double best_r = -1, best_g = -1e300;
  for (const auto& line : lines_of(xys)) {
    std::istringstream w(line);
    double r = 0, g = 0;
    if (w >> r >> g && g > best_g) {
      best_g = g;
      best_r = r;
    }
  }
  return best_r;
}

TEST(CorrectRuns, ParvelNickelJob) {
  pdf_test::copy_job("ni_xray");
  const auto r = run(PARVEL_EXE, {"ni_xray"});
  brtl_test::expect_clean_run(r, {"ni_xray.qbf"});
  EXPECT_NE(r.screen.find(" => The Number Density of the compound is  0.091713\n"),
            std::string::npos);
  const double want = highest_peak(read_file(data("golden/ni_xray.xys")));
  ASSERT_GT(want, 0);
  EXPECT_DOUBLE_EQ(highest_peak(read_file("ni_xray.xys")), want);
}

// The lines of a README's example block (its indented lines after the text
// that opens it, to the first line that is not indented), but "...".
std::vector<std::string> readme_block(const std::string& readme, const std::string& opening) {
  std::vector<std::string> block;
  const std::size_t at = readme.find(opening);
  if (at == std::string::npos) return block;
  std::istringstream in(readme.substr(readme.find('\n', at) + 1));
  std::string line;
  while (std::getline(in, line) && (line.empty() || line.rfind("    ", 0) == 0)) {
    const std::string t = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (!t.empty() && t != "...") block.push_back(t);
  }
  return block;
}

// Each line of the README's example is a line the run shows (the README
// showed an iteration the run never reaches).
void expect_readme_lines(const std::string& screen, const std::string& opening) {
  const std::vector<std::string> shown = readme_block(read_file(data("../../README.md")), opening);
  ASSERT_FALSE(shown.empty()) << opening;
  std::vector<std::string> lines;
  for (const auto& l : lines_of(screen)) {
    const std::size_t b = l.find_first_not_of(' ');
    std::string t = b == std::string::npos ? std::string() : l.substr(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    lines.push_back(t);
  }
  for (const auto& want : shown)
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << "README line not shown: " << want;
}

TEST(CorrectRuns, QuenbyNickelRefinement) {
  for (const char* f : {"ni_obs.dat", "ni_refine.qbf"})
    std::filesystem::copy_file(data(std::string("refine/") + f), f);
  const auto r = run(QUENBY_EXE, {"ni_refine"});
  brtl_test::expect_clean_run(r, {"ni_obs.dat", "ni_refine.qbf"});
  EXPECT_NE(r.screen.find("     Convergence reached: "), std::string::npos) << r.screen;
  expect_readme_lines(r.screen, "and Quenby, after its listing of the job and the parameters,");
  // scipy's least squares on the numpy model: a, scale, damping and the
  // reduced chi2, each against the refined job and the listing as written.
  std::istringstream oracle(read_file(data("refine/ni_scipy.txt")));
  std::string head;
  std::getline(oracle, head);
  double a = 0, scale = 0, damp = 0, chi2 = 0;
  ASSERT_TRUE(static_cast<bool>(oracle >> a >> scale >> damp >> chi2));
  const std::string job = read_file("ni_refine_new.qbf"), listing = read_file("ni_refine_pdf.out");
  struct Figure {
    const std::string* text;
    const char* label;
    double value;
  };
  for (const Figure& f : {Figure{&job, "\nCell ", a}, Figure{&job, "\nSCALE_FACTOR ", scale},
                          Figure{&job, "\nDAMP ", damp}, Figure{&job, "Current Chi2:", chi2},
                          Figure{&listing, "    Scalef_01     1             ", scale}, Figure{&listing, "    Qdamp_01     2             ", damp},
                          Figure{&listing, "    Cell-a_01     3             ", a}, Figure{&listing, "Final value of Chi2:", chi2},
                          Figure{&listing, "Current Value of Chi2:", chi2}}) {
    SCOPED_TRACE(f.label);
    EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(*f.text, f.label), f.value));
  }
}

// Parvel's curve fitted by Quenby, as a user chains them: Parvel's .xys
// (its XYDATA header first) named by a Quenby job with PDFFORMAT free, the
// reader of the plain and headed tables, and a = 3.51 refined back to the
// 3.52 of the curve.  Both runs end with status 0 and no refusal.
TEST(CorrectRuns, ParvelCurveRefinedByQuenbyInTheFreeFormat) {
  pdf_test::copy_job("ni_xray");
  const auto calc = run(PARVEL_EXE, {"ni_xray"});
  EXPECT_EQ(calc.status, 0) << calc.screen;
  ASSERT_EQ(read_file("ni_xray.xys").rfind("XYDATA\n", 0), 0u);
  pdf_test::write("fit.qbf",
                  "PATTERN_1 1.0\nTITLE fcc nickel from Parvel\nRADIATION X-rays\nPDF_RANGE 1.0 0.01 10\n"
                  "PDFGETFILE ni_xray.xys\nPDFFORMAT free\nSCALE_FACTOR 1.0\nGLOBAL_ITERATIONS 3\n"
                  "PHASE_1 1.0\nTITLE fcc nickel\ncell 3.5100 3.5100 3.5100 90.000 90.000 90.000\n"
                  "spgr F m -3 m\natom Ni Ni 0.00000 0.00000 0.00000 0.5000 0.020833\nGVARY Scalef_01 Cell\n");
  const auto fit = run(QUENBY_EXE, {"fit"});
  brtl_test::expect_clean_run(fit, {"ni_xray.qbf", "fit.qbf"});
  EXPECT_NE(fit.screen.find(" => Reading the data G(r) (ascii format) file "), std::string::npos) << fit.screen;
  // The curve's own cell and scale come back, as written to their digits.
  const std::string job = read_file("fit_new.qbf");
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(job, "\nCell "), 3.52)) << job;
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(job, "\nSCALE_FACTOR "), 1.0)) << job;
}

}  // namespace
