// The LaTeX structural report of a supplementary archive made into a PDF by
// the pdflatex found on the PATH: exit status, an A4 PDF of one page or
// more, and its text read back by pdftotext.  Skipped (and reported so)
// where no pdflatex is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "brtl_test_run.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::write_file;

namespace {

using tessor_test::find_on_path;

struct ReportPdf : tessor_test::OwnFolder {
  ReportPdf() : OwnFolder("report_pdf_") {}
};

TEST_F(ReportPdf, PdflatexMakesTheReportOfTheSupplementaryArchive) {
  const std::string pdflatex = find_on_path("pdflatex");
  if (pdflatex.empty()) GTEST_SKIP() << "pdflatex is not on the PATH";
  unsetenv("VIREO");
  unsetenv("TESSOR");
  // The PDF is "opened" with a program that does nothing.
  write_file("tessor.ini", "[EXTERNAL APPLICATIONS]\nbrowser = /bin/true\npdflatex = " + pdflatex +
                               "\n[ARCHIVE_AND_REPORT]\nreport_header = 1\n");
  fs::copy_file(tessor_test::library_test_data + "cu3182sup1.cif", "archive.cif");
  auto r = tessor_test::run_tessor({"REPORT_LATEX"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("\n   LATEX pdf : archive_structural_report.pdf\n"), std::string::npos)
      << r.screen.substr(r.screen.size() > 3000 ? r.screen.size() - 3000 : 0);
  ASSERT_TRUE(fs::exists("archive_structural_report.pdf"));
  const std::string log = read_file("archive_structural_report.log");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(Output written on archive_structural_report\.pdf \((\d+) pages?)")));
  EXPECT_GE(std::stoi(m[1]), 1);
  // Pages and A4 size (595 x 842 points), read from the PDF's objects.
  auto size = brtl_test::run_with_input(
      "/usr/bin/python3",
      {tessor_test::test_data + "../../../../tools/pdf_page_size.py", "archive_structural_report.pdf"}, "");
  std::istringstream in(size.screen);
  int pages = 0, width = 0, height = 0;
  in >> pages >> width >> height;
  EXPECT_EQ(pages, std::stoi(m[1])) << size.screen;
  EXPECT_EQ(width, 595) << size.screen;
  EXPECT_EQ(height, 842) << size.screen;
  const std::string pdftotext = find_on_path("pdftotext");
  if (pdftotext.empty()) {
    // The set-up script installs it (poppler-utils); the PDF itself was checked.
    std::printf("pdftotext is not on the PATH: the PDF's text was not read back\n");
    return;
  }
  auto t = brtl_test::run_with_input(pdftotext, {"-layout", "archive_structural_report.pdf", "report.txt"}, "");
  EXPECT_EQ(t.status, 0) << t.screen;
  const std::string text = read_file("report.txt");
  for (const char* want : {"Crystal structure report for", "Structural data", "7.2057(3)", "P 21 21 21",
                           "Bond length", "C11C - C12C", "Hydrogen bonds"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
}

}  // namespace
