// Parvel driven as a user runs it: arguments, typed answers, the job files
// of tests/data/jobs, the four files against golden texts made from the
// numpy reference numbers (tools/make_pdf_fixtures.py).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "brtl_test_run.h"
#include "pdf_test_util.h"

namespace {

using pdf_test::lines_of;

using brtl_test::read_file;
using pdf_test::data;

brtl_test::RunOutput run(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), PARVEL_EXE);
  return brtl_test::run_argv_with_input(args, input);
}

// Lines that begin with a number are compared field by field within tol;
// every other line must be the same text.
void expect_same_file(const std::string& got_name, const std::string& golden_name, double tol) {
  const auto got = lines_of(read_file(got_name));
  const auto want = lines_of(read_file(data("golden/" + golden_name)));
  ASSERT_EQ(got.size(), want.size()) << got_name;
  for (std::size_t k = 0; k < got.size(); ++k) {
    const std::string& w = want[k];
    const bool numeric = w.find_first_not_of(" ") != std::string::npos &&
                         (std::isdigit(static_cast<unsigned char>(w[w.find_first_not_of(" ")])) ||
                          w[w.find_first_not_of(" ")] == '-');
    if (!numeric) {
      ASSERT_EQ(got[k], w) << got_name << " line " << k + 1;
      continue;
    }
    ASSERT_EQ(got[k].size(), w.size()) << got_name << " line " << k + 1;
    std::istringstream a(got[k]), b(w);
    double x = 0, y = 0;
    while (b >> y) {
      ASSERT_TRUE(static_cast<bool>(a >> x)) << got_name << " line " << k + 1;
      ASSERT_NEAR(x, y, tol) << got_name << " line " << k + 1;
    }
  }
}

TEST(Parvel, WritesTheFourFilesOfANickelJob) {
  pdf_test::copy_job("ni_xray");
  auto r = run({"ni_xray"});
  EXPECT_EQ(r.status, 0) << r.screen;
  // max |G| of the job is 18.25: the numbers agree to 1e-4 of it.
  expect_same_file("ni_xray.xys", "ni_xray.xys", 1.9e-3);
  expect_same_file("ni_xray.prf", "ni_xray.prf", 1.9e-3);
  expect_same_file("ni_xray_pairs.lst", "ni_xray_pairs.lst", 0.0);
  const std::string log = read_file("ni_xray_pdf.out");
  EXPECT_EQ(log.rfind("\n\n                      ------ PROGRAM: PARVEL ------\n", 0), 0u);
  EXPECT_NE(log.find(" => Number of phases   found in file ni_xray.qbf : 1\n"), std::string::npos);
  EXPECT_NE(log.find(" ==============> Phase  1 :"), std::string::npos);
  EXPECT_NE(log.find(" => Concentration of the phase 'fcc nickel' is  1.00\n"), std::string::npos);
  for (const char* s : {" => Calculations of PDF for X-rays\n", " => The calculated formula is: Ni4.000\n",
                        " => The Number Density of the compound is  0.091713\n",
                        " => Writing Files: ni_xray_pairs.lst, ni_xray.xys, ni_xray.prf\n",
                        " => CPU-time used for everything: ", " => Press <enter> to finish \n"})
    EXPECT_NE(r.screen.find(s), std::string::npos) << s;
}

TEST(Parvel, NamesFromTheCodeAndTheTypedAnswer) {
  pdf_test::copy_job("ni_xray");
  std::filesystem::copy_file("ni_xray.qbf", "a_new_b.qbf");
  std::filesystem::copy_file("ni_xray.qbf", "c.d.qbf");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {
      {{"c.d.qbf"}, "", {"c.d_pdf.out", "c.d_pairs.lst", "c.d.xys", "c.d.prf"}},  // only the last extension goes
      {{"a_new_b"}, "", {"a_pdf.out", "a_pairs.lst", "a.xys", "a.prf"}},          // cut before "_new"
      {{}, "ni_xray\n", {"ni_xray_pdf.out", "ni_xray.xys"}},                     // typed code
  };
  for (const auto& c : cases) {
    auto r = run(c.args, c.input);
    EXPECT_EQ(r.status, 0) << r.screen;
    for (const auto& f : c.files) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  }
  EXPECT_NE(read_file("c.d.prf").find("Title: Observed-Calculated PDF(r) for c.d\n"), std::string::npos);
}

// Every failure ends with its message, the closing lines and a non-zero
// status, also when no <enter> can be read; no result file is left.
TEST(Parvel, RefusedRunsEndWithAMessageAndAFailureStatus) {
  pdf_test::write("radiation.qbf", "RADIATION electrons\ncell 3 3 3 90 90 90\nspgr P 1\natom A C 0 0 0 0.5 1\n");
  pdf_test::write("damp.qbf", "DAMP abc\ncell 3 3 3 90 90 90\nspgr P 1\natom A C 0 0 0 0.5 1\n");
  pdf_test::write("formula.qbf", "PHASE_1 1\nCHEM_FORM (OH)2Ca\ncell 3 3 3 90 90 90\nspgr P 1\natom A Ca 0 0 0 0.5 1\n");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> says;
    std::string no_file;
  };
  const std::vector<Case> cases = {
      {{}, "", {" => No input file provided!\n", " => Parvel aborted! \n"}, ""},
      {{"missing"}, "", {" =>  File: missing.qbf doesn't exist!\n", " => Parvel aborted! \n"}, "missing_pdf.out"},
      {{"radiation"}, "",
       {"Unknown radiation type: electron (file radiation.qbf, line 1)\n", " =>  Error reading the file: radiation.qbf\n"},
       "radiation.xys"},
      {{"damp"}, "", {"In file damp.qbf, line 1: ", "Line read as: DAMP abc\n", " => Program terminated! \n"}, "damp.xys"},
      {{"formula"}, "",
       {"'2Ca' is not a group multiplier (file formula.qbf, phase 1, lines 1-5)\n",
        " Error reading the file: formula.qbf\n"},
       "formula.xys"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args, c.input);
    EXPECT_NE(r.status, 0) << r.screen;
    for (const auto& s : c.says) EXPECT_NE(r.screen.find(s), std::string::npos) << s << "\n" << r.screen;
    EXPECT_NE(r.screen.find(" => Press <enter> to finish "), std::string::npos);
    if (!c.no_file.empty()) EXPECT_FALSE(std::filesystem::exists(c.no_file)) << c.no_file;
  }
}

// The grid corrections of the program: rmax below 1.01 becomes 20, a step
// below 0.005 becomes 0.01, and the count is rounded to the nearest.
TEST(Parvel, GridCorrections) {
  struct Case {
    std::string range;
    std::string npoints;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"PDF_RANGE 0 0 0", "NPOINTS:   1991", "      20.000"},
      {"PDF_RANGE 1.0 0.1 2.06", "NPOINTS:     12", "       2.100"},
      // A step of 0 or below 0.005, and an rmax below 1.01 under rmin, are
      // corrected (they were refused by the job reader).
      {"PDF_RANGE 1 0 10", "NPOINTS:    901", "      10.000"},
      {"PDF_RANGE 0.5 0.0 12", "NPOINTS:   1151", "      12.000"},
      {"PDF_RANGE 1 1e-30 12", "NPOINTS:   1101", "      12.000"},
      {"PDF_RANGE 10 0.01 1", "NPOINTS:   1001", "      20.000"},
  };
  for (const auto& c : cases) {
    pdf_test::write("grid.qbf", c.range + "\ncell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
    auto r = run({"grid"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const auto l = lines_of(read_file("grid.xys"));
    EXPECT_EQ(l[4], c.npoints);
    EXPECT_EQ(l.back().substr(0, 12), c.last);
  }
  // A range that holds no point once corrected ends the run with its word.
  pdf_test::write("grid.qbf", "PDF_RANGE 15 0.01 5\ncell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
  std::filesystem::remove("grid.xys");
  const auto r = run({"grid"});
  EXPECT_NE(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("The r range of the job holds no grid point"), std::string::npos) << r.screen;
  EXPECT_FALSE(std::filesystem::exists("grid.xys"));
}

}  // namespace

// The committed jobs with one line changed, as a mistyped or damaged job has
// it: refused at once with the keyword, file and line, status 1, and no
// curve written.
TEST(Parvel, ValuesOutOfBoundsAreRefusedWithTheFileAndLine) {
  struct Case {
    std::string job;
    int line;
    std::string text, says;
  };
  const std::string range = "Error in PDF_RANGE at file job.qbf, line 4: ";
  const std::vector<Case> cases = {
      {"nacl_neutron", 9, "cell 5.6393 5.6393 65536 90 90 90",
       "Error in CELL at file job.qbf, line 9: cell edge 65536 is not a length between 0.1 and 1000 A"},
      {"nacl_neutron", 9, "cell 5.6393 5.6393 0 90 90 90", "Error in CELL at file job.qbf, line 9: cell edge 0 is"},
      {"nacl_neutron", 9, "cell 5.6393 5.6393 5.6393 90 90 180",
       "Error in CELL at file job.qbf, line 9: cell angle 180 is not between 0 and 180 degrees"},
      {"nacl_neutron", 9, "cell 0.001 5.6393 5.6393 90 90 90",
       "Error in CELL at file job.qbf, line 9: cell edge 0.001 is not a length between 0.1 and 1000 A"},
      {"nacl_neutron", 9, "cell 5.6393 5.6393 5.6393 60 60 120",
       "Error in CELL at file job.qbf, line 9: cell angles 60 60 120 do not close a cell"},
      {"rutile_deltas_size", 8, "SPHSIZE 2000000000 25", "Error in SPHSIZE at file job.qbf, line 8: n must lie within"},
      {"rutile_deltas_size", 4, "PDF_RANGE 1 0.02 2000000000", range + "rmin, step and rmax must be finite"},
      {"rutile_deltas_size", 4, "PDF_RANGE 1 0.02 inf", range + "rmin, step and rmax must be finite"},
      {"rutile_deltas_size", 4, "PDF_RANGE nan 0.02 12", range + "rmin, step and rmax must be finite"},
      {"rutile_deltas_size", 4, "PDF_RANGE 1 0.001 1000", range + "phase 1 would give about  8.3E+08 atom pairs"},
      {"rutile_deltas_size", 4, "QMAX 2147483647", "Error in QMAX at file job.qbf, line 4: Qmax must be finite"},
      {"rutile_deltas_size", 7, "DELTAS inf 0.3", "Error in DELTAS at file job.qbf, line 7: the values must be finite"},
      {"nacl_neutron", 9, "cell 5.6393 5.6393 5.6393 nan 90.000 90.000",
       "Error in CELL at file job.qbf, line 9: the cell must be given as six finite numbers"},
      // An atom the reader cannot read was left out of the phase; a
      // coordinate that is not finite is named with its field.
      {"nacl_neutron", 11, "atom NA1 Na 0.00000 0.00000 nan 1.0000 0.020833",
       "file job.qbf, line 11, atom NA1, z: 'nan' is no number"},
      {"nacl_neutron", 11, "atom NA1 Na 0.00000 0.00000 inf 1.0000 0.020833",
       "file job.qbf, line 11, atom NA1, z: 'inf' is no number"},
      {"nacl_neutron", 11, "atom NA1 Na 0.00000 0.00000 5000 1.0000 0.020833",
       "Error in ATOM at file job.qbf, line 11: atom NA1: the coordinates must be finite and within +-1000"},
      {"nacl_neutron", 12, "atom CL2 Cl 0.00000 0.50000 0.00000 0.8000 1000",
       "Error in ATOM at file job.qbf, line 12: atom CL2: the occupancy must lie within 0-100"},
      // A space pasted between the species and x made one word of them: the
      // values after it shifted by one (y read as x, the occupancy as B).
      {"nacl_neutron", 12, "atom CL2 Cl\u20090.00000 0.50000 0.00000 0.8000 0.020833",
       "file job.qbf, line 12, atom CL2, species: 'Cl<U+2009>0.00000' holds a character that is no ASCII"},
      {"nacl_neutron", 12, "atom CL2 Cl\u00a00.00000 0.50000 0.00000 0.8000 0.020833",
       "file job.qbf, line 12, atom CL2, species: 'Cl<U+00A0>0.00000' holds a character that is no ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove("job.xys");
    pdf_test::write("job.qbf", brtl_test::with_line(read_file(data("jobs/" + c.job + ".qbf")), c.line, c.text));
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => " + c.says), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" => Parvel aborted! \n"), std::string::npos) << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job.xys"));
  }
}

// A space-group symbol the symmetry reader does not know is refused as
// such by both programs, with the file and line 8 (the phase was read on
// with an empty group and refused for "a zero or negative occupancy").
TEST(Parvel, AnUnknownSpaceGroupSymbolIsRefusedWithItsLine) {
  const std::string job = read_file(data("jobs/ni_xray.qbf"));
  for (const char* symbol : {"Q 9", "P 99 z"}) {
    for (const char* exe : {PARVEL_EXE, QUENBY_EXE}) {
      SCOPED_TRACE(std::string(exe) + ": " + symbol);
      pdf_test::write("ni_xray.qbf", brtl_test::with_line(job, 8, std::string("SPGR ") + symbol));
      std::vector<std::string> args{exe, "ni_xray"};
      if (std::string(exe) == QUENBY_EXE) args.push_back("calc");
      const auto r = brtl_test::run_argv_with_input(args, "");
      EXPECT_EQ(r.status, 1) << r.screen;
      EXPECT_NE(r.screen.find(" => Error in SPGR at file ni_xray.qbf, line 8: the space group cannot be set: "),
                std::string::npos)
          << r.screen;
      EXPECT_NE(r.screen.find(std::string(". Line read as: SPGR ") + symbol + "\n"), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("occupancy"), std::string::npos) << r.screen;
      EXPECT_FALSE(std::filesystem::exists("ni_xray.xys"));
    }
  }
}

// A job within the bounds that needs more memory than the process may have:
// the program's error lines and status 1, not an abort.
TEST(Parvel, AnAllocationThatFailsEndsWithTheErrorLines) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
  pdf_test::write("job.qbf", brtl_test::with_line(read_file(data("jobs/rutile_deltas_size.qbf")), 4,
                                                  "PDF_RANGE 1 0.01 200"));
  const auto r = brtl_test::run_argv_with_input({"/usr/bin/prlimit", "--as=150000000", PARVEL_EXE, "job"}, "");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Not enough memory for this job: make the PDF range, the cell or the super-cell "
                          "smaller\n => Parvel aborted! \n"),
            std::string::npos)
      << r.screen;
}

// A tab in a keyword or a number of the job is refused with the file, the
// line and the word; a tab inside a title is text.  (The reader took
// "cell<TAB>3.52" for no cell and "atom<TAB>Ni Ni" with its fields shifted.)
TEST(Parvel, TabsInKeywordsAndNumbersAreRefusedWithTheLine) {
  pdf_test::copy_job("ni_xray");
  const std::string job = pdf_test::read("ni_xray.qbf");
  struct Case {
    int line;
    std::string text, word;
  };
  const Case cases[] = {
      {7, "cell\t3.5200 3.5200 3.5200 90.000 90.000 90.000", "cell<TAB>3.5200"},
      {9, "atom\tNi Ni 0.00000 0.00000 0.00000 0.5000 0.020833", "atom<TAB>Ni"},
      {9, "atom Ni Ni 0.00000\t0.00000 0.00000 0.5000 0.020833", "0.00000<TAB>0.00000"},
      {4, "PDF_RANGE 0.5\t0.01 10", "0.5<TAB>0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    pdf_test::write("ni_xray.qbf", brtl_test::with_line(job, c.line, c.text));
    const auto r = run({"ni_xray"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => file ni_xray.qbf, line " + std::to_string(c.line) + ": a tab in '" + c.word +
                            "' (a tab does not separate words here)\n"),
              std::string::npos)
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("ni_xray.xys"));
  }
  pdf_test::write("ni_xray.qbf", brtl_test::with_line(job, 2, "TITLE fcc\tnickel"));
  EXPECT_EQ(run({"ni_xray"}).status, 0);
}

// An output that cannot be opened (a folder of its name) is named; one that
// takes no byte (a device, as a full disk) ends with status 1.
TEST(Parvel, OutputsThatCannotBeOpenedOrWritten) {
  for (const std::string out : {"ni_xray_pdf.out", "ni_xray.xys"}) {
    SCOPED_TRACE(out);
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    pdf_test::copy_job("ni_xray");
    std::filesystem::create_directory(out);
    auto r = run({"ni_xray"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => Error opening the file: " + out + "\n"), std::string::npos) << r.screen;
    std::filesystem::remove(out);
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    r = run({"ni_xray"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => Error writing file " + out), std::string::npos) << r.screen;
  }
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST(Parvel, FilesThatCannotBeWrittenEndWithAnErrorStatus) {
  pdf_test::copy_job("ni_xray");
  EXPECT_EQ(run({"ni_xray"}).status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({PARVEL_EXE, "ni_xray"}, "\n", 2048), 1);
}

// A job named by a FIFO (fed or not), a folder or a link that loops is
// refused before it is opened, as what it is, never waited on.
TEST(Parvel, AJobThatIsNoFileIsRefusedAsWhatItIs) {
  ASSERT_EQ(::mkfifo("pipe.qbf", 0600), 0);
  // Fed: a whole job waits in it, its writer still open.
  ASSERT_EQ(::mkfifo("fed.qbf", 0600), 0);
  const std::string job = read_file(data("jobs/nacl_neutron.qbf"));
  const int writer = ::open("fed.qbf", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, job.data(), job.size()), static_cast<ssize_t>(job.size()));
  std::filesystem::create_directory("folder.qbf");
  std::filesystem::create_symlink("loop.qbf", "loop.qbf");
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const std::pair<const char*, const char*> cases[] = {
      {"pipe", " The file pipe.qbf is a FIFO, not a file\n"},
      {"fed", " The file fed.qbf is a FIFO, not a file\n"},
      {"folder", " The file folder.qbf is a folder, not a file\n"},
      {"loop", " The file loop.qbf is a link that loops\n"},
  };
  for (const auto& [job, says] : cases) {
    SCOPED_TRACE(job);
    const auto r = run({job});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(says), std::string::npos) << r.screen;
  }
  brtl_test::run_time_limit_seconds = limit;
  ::close(writer);
}
