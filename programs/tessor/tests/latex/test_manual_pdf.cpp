// The LaTeX manual made into a PDF by the pdflatex found on the PATH; the
// test is skipped (and reported so) where no pdflatex is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::write_file;

namespace {

using tessor_test::find_on_path;

TEST(TessorManualPdf, PdflatexBuildsTheManual) {
  const std::string pdflatex = find_on_path("pdflatex");
  if (pdflatex.empty()) GTEST_SKIP() << "pdflatex is not on the PATH";
  write_file("tessor.ini", "[EXTERNAL APPLICATIONS]\nbrowser = \npdflatex = " + pdflatex + "\n");
  auto r = tessor_test::run_tessor({";pdf;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("\n   LATEX pdf : tessor_manual.pdf\n"), std::string::npos) << r.screen.substr(r.screen.size() > 3000 ? r.screen.size() - 3000 : 0);
  ASSERT_TRUE(fs::exists("tessor_manual.pdf"));
  std::smatch m;
  const std::string log = read_file("tessor_manual.log");
  ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(Output written on tessor_manual\.pdf \((\d+) pages)")));
  EXPECT_GE(std::stoi(m[1]), 20);
  // The second run resolved every link and reference.
  EXPECT_EQ(log.find("There were undefined references"), std::string::npos);
}

}  // namespace
