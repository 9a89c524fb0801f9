// The windowed programs' print commands as a user gives them: each shows
// the kit's printer dialog, which proposes the printer chosen last in the
// run, and prints on the printer chosen (under test the kit's queue answers
// the dialog and the pages go to a PDF file); a cancelled dialog prints
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "across_run.h"

namespace {

using namespace across_test;

struct Case {
  const char* exe;  // below the build folder
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> argv;
  const char* open;   // the queue up to the print command
  const char* print;  // the print command and what comes before its printer dialog
  const char* quit;
  const char* pdf;    // the pages of the test road, below the run folder
};

const Case cases[] = {
    {"programs/orrery/orrery", {{"w/nacl.qbf", "programs/orrery/tests/data/nacl.qbf"}}, {"w/"},
     "command 40007\nfile {run}/w/nacl.qbf\nanswer OK\n", "command 40107\n", "command 40113\n", "w/nacl.pdf"},
    {"programs/gavotte/gavotte",
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"nacl_fobs.inp"}, "", "command 40028\nanswer file {run}/nacl_fobs.inp\n", "command 40007\n",
     "nacl_fobs.inp.pdf"},
    {"programs/gtrimmel/gtrimmel",
     {{"fe.red", "programs/gtrimmel/tests/data/fe.red"}, {"fe.hkl", "programs/gtrimmel/tests/data/fe.hkl"}}, {"fe.red"},
     "", "command 40006\n", "command 40007\n", "fe.red.pdf"},
};

std::string with_run(std::string s, const std::string& run) {
  for (std::size_t p; (p = s.find("{run}")) != std::string::npos;) s.replace(p, 5, run);
  return s;
}

std::vector<std::string> printer_lines(const Outcome& o) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(o.texts.at("<transcript>")))
    if (l.rfind("printer ", 0) == 0) out.push_back(l);
  return out;
}

TEST(PrinterDialog, EachPrintAsksForThePrinterProposingTheOneChosenLast) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    const fs::path folder = fresh_run_folder();
    for (const auto& [name, from] : c.files) {
      fs::create_directories((folder / name).parent_path());
      brtl_test::write_file((folder / name).string(), source(from));
    }
    const std::string run = folder.string();
    // Printed on "office", then the dialog cancelled, then printed on "lab".
    const std::string queue = std::string(c.open) + c.print + "answer printer office\n" + c.print +
                              "answer printer cancel\n" + c.print + "answer printer lab\n" + c.quit;
    Start s{c.exe, c.argv, "", true, with_run(queue, run), {}};
    const Outcome o = run_in(folder, s, [](const std::string&, const fs::path&) { return false; });
    EXPECT_EQ(o.status, 0) << o.texts.at("<transcript>") << o.texts.at("<screen>");
    EXPECT_EQ(printer_lines(o), (std::vector<std::string>{"printer default=\"\" chosen=\"office\"",
                                                          "printer default=\"office\" cancelled",
                                                          "printer default=\"office\" chosen=\"lab\""}))
        << o.texts.at("<transcript>");
    EXPECT_EQ(brtl_test::read_file((folder / c.pdf).string()).substr(0, 5), "%PDF-");
  }
}

}  // namespace
