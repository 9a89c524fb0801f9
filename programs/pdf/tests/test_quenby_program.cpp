// Quenby driven as a user runs it: arguments, typed answers, committed jobs
// and observed files; the refined values against scipy's least-squares
// solution of the same residuals (tools/make_quenby_fixtures.py), the result
// files re-read by the PDF job reader and the library's CIF reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BRTL_IO_Formats_cif.h"
#include "brtl_test_run.h"
#include "brtl_test_signal.h"
#include "pdf_test_util.h"

namespace {

using brtl_test::read_file;
using pdf_test::data;
using pdf_test::lines_of;
namespace pdf = BRTL_PDF_Calc;

brtl_test::RunOutput run(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), QUENBY_EXE);
  return brtl_test::run_argv_with_input(args, input);
}

void copy_refine(const std::string& name) {
  std::filesystem::copy_file(data("refine/" + name), name, std::filesystem::copy_options::overwrite_existing);
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The committed rutile job with its observed G(r) copied beside it as obs.txt.
std::string rutile_job() {
  std::filesystem::copy_file(data("gr_rutile_deltas_size.txt"), "obs.txt");
  std::string j = read_file(data("jobs/rutile_deltas_size.qbf"));
  j.replace(j.find("PDF_RANGE 1 0.01 12\n"), 20, "PDF_RANGE 1 0.01 12\nPDFGETFILE obs.txt\nPDFFORMAT free\n");
  return j;
}

class Quenby : public pdf_test::PdfTest {};

// a = 3.50 refined against G(r) made at a = 3.52 with scale 0.9, DAMP 0.02
// and noise of sigma 0.05: the numbers of scipy's solution come back.
TEST_F(Quenby, RefinesNickelToTheScipySolution) {
  copy_refine("ni_obs.dat");
  copy_refine("ni_refine.qbf");
  const auto r = run({"ni_refine"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, " => Reading the data G(r) (ascii format) file \n"));
  EXPECT_TRUE(has(r.screen, " => Data is limited to range:    1.000  10.000 for refinement\n"));
  EXPECT_TRUE(has(r.screen, " => Total number of free parameters:    3\n"));
  EXPECT_TRUE(has(r.screen, "     Convergence reached: ")) << r.screen;
  EXPECT_TRUE(has(r.screen, " => Press <enter> to finish "));

  std::ifstream s(data("refine/ni_scipy.txt"));
  std::string head;
  std::getline(s, head);
  double a = 0, scale = 0, damp = 0, chi2 = 0;
  s >> a >> scale >> damp >> chi2;

  // The refined job, read back by the job reader.
  const std::string job = read_file("ni_refine_new.qbf");
  EXPECT_EQ(job.rfind("! Automatic qbf file with refined parameters\n", 0), 0u);
  std::istringstream js(job.substr(job.find("! => Current Chi2:") + 18));
  double c2 = 0;
  js >> c2;
  EXPECT_NEAR(c2, chi2, 2e-3 * chi2);
  ASSERT_TRUE(pdf_test::read_job("ni_refine_new"));
  EXPECT_NEAR(pdf::Phase_Cell[0].Cell[0], 3.5200, 2e-4);
  EXPECT_NEAR(pdf::Phase_Cell[0].Cell[0], a, 2e-5);
  EXPECT_FLOAT_EQ(pdf::Phase_Cell[0].Cell[1], pdf::Phase_Cell[0].Cell[0]);
  EXPECT_FLOAT_EQ(pdf::Phase_Cell[0].Cell[2], pdf::Phase_Cell[0].Cell[0]);
  EXPECT_NEAR(pdf::PDF_Patterns[0].Scale, scale, 2e-4);
  EXPECT_NEAR(pdf::PDF_Patterns[0].Qdamp, damp, 1e-4);

  // The .prf file: the observed column is the file's, and the residuals of
  // the calculated column give the reduced chi-square of the fit.
  const auto prf = lines_of(read_file("ni_refine.prf"));
  ASSERT_GE(prf.size(), 7u);
  EXPECT_EQ(prf[0], "Title: Observed-Calculated PDF(r) for ni_obs.dat");
  const auto obs = lines_of(read_file("ni_obs.dat"));
  std::size_t first = 0;
  while (first < prf.size() && !(std::isdigit(static_cast<unsigned char>(prf[first].find_first_not_of(' ') < prf[first].size() ? prf[first][prf[first].find_first_not_of(' ')] : 'x'))))
    ++first;
  ASSERT_EQ(prf.size() - first, obs.size());
  double sum = 0, dabs = 0, gabs = 0;
  for (std::size_t k = 0; k < obs.size(); ++k) {
    std::istringstream p(prf[first + k]), o(obs[k]);
    double r1, g1, s1, c1, r2, g2, s2;
    p >> r1 >> g1 >> s1 >> c1;
    o >> r2 >> g2 >> s2;
    ASSERT_NEAR(r1, r2, 1e-4);
    ASSERT_NEAR(g1, g2, 1e-5);
    sum += (g1 - c1) * (g1 - c1) / (s2 * s2);
    dabs += std::abs(g1 - c1);
    gabs += std::abs(g1);
  }
  EXPECT_NEAR(sum / (obs.size() - 3), chi2, 1e-2 * chi2);
  // The last iteration line reports R = 100 sum|Gobs - Gcalc| / sum|Gobs|.
  const std::string key = "  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|): ";
  const auto last = r.screen.rfind(key);
  ASSERT_NE(last, std::string::npos);
  EXPECT_NEAR(std::stod(r.screen.substr(last + key.size(), 8)), 100.0 * dabs / gabs, 2e-3);
  EXPECT_TRUE(has(r.screen, "    Iteration:   1" + key));

  // The CIF of phase 1, read by the library's CIF reader.
  const auto cif = lines_of(read_file("ni_refine.cif"));
  std::array<float, 6> cell{};
  int from = 1;
  BRTL_IO_Formats::Read_CIF_Cell(cif, from, static_cast<int>(cif.size()), cell);
  EXPECT_NEAR(cell[0], a, 1e-4);
  EXPECT_NEAR(cell[3], 90.0, 1e-4);

  const std::string log = read_file("ni_refine_pdf.out");
  EXPECT_TRUE(has(log, "      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS"));
  EXPECT_TRUE(has(log, " => CONDITIONS of refinement:\n      Number of free parameters:   3\n"));
  EXPECT_TRUE(has(log, " => Quenby Finished! "));
  EXPECT_TRUE(has(log, " => Iteration:   1" + key));
  // The parameter list: scale, damping and the cubic cell's a are free; b
  // and c share a's code and are not.
  const auto list = log.find("    N   Parameter Name          Value      L-code Multiplier   Free\n");
  ASSERT_NE(list, std::string::npos);
  for (const char* want : {"Scalef_01", "Qdamp_01", "Cell-a_01"}) {
    const auto at = log.find(std::string("   ") + want, list);
    ASSERT_NE(at, std::string::npos) << want;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_EQ(line.back(), 'T') << line;
  }
  const auto b = log.find("   Cell-b_01", list);
  ASSERT_NE(b, std::string::npos);
  EXPECT_EQ(log[log.find('\n', b) - 1], 'F');
  // GLOBAL_ITERATIONS 3: the second pass does not lower chi2, so it is the last.
  EXPECT_TRUE(has(log, "restraints for GLOBAL ITERATION:    2\n"));
  EXPECT_FALSE(has(log, "restraints for GLOBAL ITERATION:    3\n"));
}

// Observed points that start after the job's rmin (PDF_RANGE 1.0 0.01 10,
// the first lines of the file deleted) are fitted on their own grid, on
// every road: the cell of the whole file comes back, and the range said is
// that of the points.  (The plain table and the XYSIGMA file were fitted on
// the job's grid shifted by the lines deleted: a = 3.515 with one line
// deleted, 3.473 with ten.)
TEST_F(Quenby, ObservedPointsAfterTheJobsRminAreFittedAtTheirOwnR) {
  const std::string obs = read_file(data("refine/ni_obs.dat"));
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  auto without_first = [&](int lines) {
    std::size_t at = 0;
    for (int k = 0; k < lines; ++k) at = obs.find('\n', at) + 1;
    return obs.substr(at);
  };
  // The PDFGUI layout of the same points: r, G, a column not read, sigma.
  auto pdfgui = [](const std::string& points) {
    std::string out = "Nickel observed\n #### start data\n";
    std::istringstream in(points);
    std::string r, g, s;
    while (in >> r >> g >> s) out += r + " " + g + " 0.0 " + s + "\n";
    return out;
  };
  struct Case {
    const char* format;
    int deleted;
    const char* range;
  };
  const Case cases[] = {{"free", 1, "   1.010  10.000"},    {"free", 5, "   1.050  10.000"},
                        {"free", 10, "   1.100  10.000"},   {"XYSIGMA", 1, "   1.010  10.000"},
                        {"XYSIGMA", 10, "   1.100  10.000"}, {"PDFGUI", 10, "   1.100  10.000"},
                        {"XYSIGMA", 0, "   1.000  10.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ", lines deleted: " + std::to_string(c.deleted));
    const std::string points = without_first(c.deleted);
    pdf_test::write("ni_obs.dat", std::string(c.format) == "PDFGUI" ? pdfgui(points) : points);
    std::string j = job;
    j.replace(j.find("PDFFORMAT free"), 14, std::string("PDFFORMAT ") + c.format);
    pdf_test::write("ni_refine.qbf", j);
    std::filesystem::remove("ni_refine_new.qbf");
    const auto r = run({"ni_refine"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(has(r.screen, std::string(" => Data is limited to range: ") + c.range + " for refinement\n"))
        << r.screen;
    EXPECT_TRUE(has(r.screen, "Fit procedure to   " + std::to_string(901 - c.deleted) + " G(r) points")) << r.screen;
    const std::string refined = read_file("ni_refine_new.qbf");
    std::istringstream js(refined.substr(refined.find("! => Current Chi2:") + 18));
    double chi2 = 0;
    js >> chi2;
    EXPECT_LT(chi2, 1.1);
    ASSERT_TRUE(pdf_test::read_job("ni_refine_new"));
    EXPECT_NEAR(pdf::Phase_Cell[0].Cell[0], 3.5200, 3e-4);
  }
}

// The refined job, refined again, starts from the same codes: its GVARY line
// in the phase block names the pattern's scale and damping beside the cell.
TEST_F(Quenby, RefinedJobKeepsTheCodes) {
  copy_refine("ni_obs.dat");
  copy_refine("ni_refine.qbf");
  auto codes = [](const std::string& log) {
    const auto from = log.find("    N   Parameter Name          Value      L-code Multiplier   Free\n");
    std::vector<std::string> rows;
    if (from == std::string::npos) return rows;
    std::istringstream s(log.substr(from));
    std::string line;
    std::getline(s, line);
    while (std::getline(s, line) && !line.empty()) rows.push_back(line.substr(0, 31) + line.substr(45));
    return rows;
  };
  ASSERT_EQ(run({"ni_refine"}).status, 0);
  const auto first = codes(read_file("ni_refine_pdf.out"));
  ASSERT_EQ(first.size(), 14u);
  EXPECT_EQ(first[1], "    2   Qdamp_01                   2    1.0000      T");
  ASSERT_EQ(run({"ni_refine_new"}).status, 0);
  EXPECT_EQ(codes(read_file("ni_refine_pdf.out")), first);
  const std::string job = read_file("ni_refine_new.qbf");
  EXPECT_TRUE(has(job, "\ngvary scalef_01 qdamp_01\n")) << job;
  EXPECT_TRUE(has(job, "\ngvary cell\n")) << job;
}

// A refined job refined again keeps each atom's comment as it stands: the
// reader takes the text after "#" with the blank the writer puts there, and
// the writer put another in front, so that the comment moved one column each
// run and was gone after some 40 runs ("#  None", then "#   None" ...).
TEST_F(Quenby, TheRefinedJobRefinedAgainKeepsTheAtomsComments) {
  copy_refine("ni_obs.dat");
  auto comment = [](const std::string& job) {
    for (const auto& l : lines_of(job))
      if (l.rfind("Atom ", 0) == 0) {
        const std::string c = l.substr(l.find('#'));
        return c.substr(0, c.find_last_not_of(' ') + 1);
      }
    return std::string("no atom line");
  };
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  const std::string atom = "atom Ni Ni 0.00000 0.00000 0.00000 0.5000 0.020833";
  ASSERT_NE(job.find(atom + "\n"), std::string::npos);
  struct Case {
    const char* given;    // after the atom's numbers
    const char* written;  // the comment of the refined job, run after run
  } cases[] = {{"", "# None"}, {" # Ni on 4a", "# Ni on 4a"}, {" #on 4a", "# on 4a"}, {" #  two blanks", "#  two blanks"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::string j = job;
    j.replace(j.find(atom), atom.size(), atom + c.given);
    pdf_test::write("ni_refine.qbf", j);
    ASSERT_EQ(run({"ni_refine"}).status, 0);
    EXPECT_EQ(comment(read_file("ni_refine_new.qbf")), c.written);
    for (int again = 1; again <= 2; ++again) {
      ASSERT_EQ(run({"ni_refine_new"}).status, 0);
      EXPECT_EQ(comment(read_file("ni_refine_new.qbf")), c.written) << "run " << again + 1;
    }
  }
}

// The refined job is written beside its name and put in place: a file of
// the user's named as its work file was ("ni_refine_new.qbf.part") stays as
// it was (it was taken for the work file and renamed over the job).
TEST_F(Quenby, TheRefinedJobLeavesAFileOfItsWorkNameAlone) {
  copy_refine("ni_obs.dat");
  copy_refine("ni_refine.qbf");
  brtl_test::write_file("ni_refine_new.qbf.part", "the user's notes\n");
  ASSERT_EQ(run({"ni_refine"}).status, 0);
  EXPECT_EQ(read_file("ni_refine_new.qbf.part"), "the user's notes\n");
  EXPECT_EQ(read_file("ni_refine_new.qbf").rfind("! Automatic qbf file with refined parameters\n", 0), 0u);
}

// The viewer file of a refinement whose job carries drawing commands.
TEST_F(Quenby, WritesTheViewerFileOfTheDrawingCommands) {
  copy_refine("ni_obs.dat");
  std::string j = read_file(data("refine/ni_refine.qbf"));
  j.insert(j.find("PHASE_1 1.0\n") + 12, "QOD_CMD BOX -0.2 1.2 -0.2 1.2 -0.2 1.2\nQOD_CMD conn Ni Ni 0.0 2.6\nQOD_CMD POLY Ni\n"
                              "QOD_CMD BOX 0 1 0 1 0 1\n");
  pdf_test::write("job.qbf", j);
  const auto r = run({"job"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string want =
      "#VESTA_FORMAT_VERSION 3.1.9\n \n \nCRYSTAL\nTITLE\n  fcc nickel\n \nIMPORT_STRUCTURE\njob.cif\n \n \n"
      "BOUND\n -0.2 1.2 -0.2 1.2 -0.2 1.2\n  0   0   0   0  0\nSBOND\n  1  Ni  Ni   0.0 2.6  0  1  1  0  1\n"
      "  0 0 0 0\n \nSTYLE\nMODEL   2  1  0\nSURFS   0  1  1\nSECTS  96  0\nPOLYS  1\n";
  EXPECT_EQ(read_file("job.vesta"), want);
}

// Rutile with a distance and an angle restraint: O moves on (x, x, 0) under
// the numpy G(r) and the restraints, whose tables report the refined
// geometry.
TEST_F(Quenby, RefinesWithRestraints) {
  std::string j = rutile_job();
  j.replace(j.find("0.30510 0.30510"), 15, "0.30000 0.30000");
  j += "RESTR_FILE rest.txt\nVARY xyz O\nGVARY Scalef_01\n";
  pdf_test::write("rut.qbf", j);
  pdf_test::write("rest.txt", "DFIX 1.98 0.01 Ti O\nAFIX 37.5 1.0 O Ti O_2.555\n");
  const auto r = run({"rut"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, " => Total number of restraints:      2\n"));
  EXPECT_TRUE(has(r.screen, "G(r) points and      2 restraints for GLOBAL ITERATION:    1"));
  EXPECT_TRUE(has(r.screen, "  Rest_dist:"));
  EXPECT_TRUE(has(r.screen, "  Rest_ang:"));
  ASSERT_TRUE(pdf_test::read_job("rut_new"));
  const double x = pdf::Phase_Atoms[0].Atoms[1].Coords[0];
  EXPECT_NEAR(pdf::Phase_Atoms[0].Atoms[1].Coords[1], x, 1e-6);
  // Between the start (0.300) and the restraint's 1.98 A the fit settles
  // near the structure the G(r) was made from (0.3051).
  EXPECT_NEAR(x, 0.3051, 2e-3);
  const std::string log = read_file("rut_pdf.out");
  const auto at = log.find("   Distance Restraints: Atoms, Dobs, Dcalc, Sigma, delt/Sigma");
  ASSERT_NE(at, std::string::npos);
  std::istringstream row(log.substr(log.find("     1    Ti", at)));
  std::string n, a1, a2;
  double dobs = 0, dcalc = 0;
  row >> n >> a1 >> a2 >> dobs >> dcalc;
  EXPECT_NEAR(dcalc, x * 4.593 * std::sqrt(2.0), 2e-4);
}

// The parameter list of the log: the library's tables of the GVARY and VARY
// instructions, the sharpening model, and per atom its codes and free flags,
// the first parameter of a code free and the later ones of that code not.
TEST_F(Quenby, ListsTheAtomsWithTheirCodesAndFreeFlags) {
  std::string j = rutile_job();
  j.replace(j.find("DELTAS 1.2 0.3\n"), 15, "DELTAS 1.2 0.3\nSHARPF 0.8\nMODEL_SHARPF FACTOR ALL_DIST\n");
  j += "VARY xyz O\nVARY biso Ti\nVARY occ O\nGVARY Scalef_01\n";
  pdf_test::write("list.qbf", j);
  const auto r = run({"list"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string log = read_file("list_pdf.out");
  auto row = [&](std::initializer_list<const char*> cells) {
    std::string s(30, ' ');
    for (const char* c : cells) s += std::string(12 - std::string(c).size(), ' ') + c;
    return s + "\n";
  };
  for (const std::string& want : {
           std::string(" => GVARY instructions read (Non-atomic parameters):   1\n       gvary scalef_01\n\n"
                       " => Non-atomic refinable Parameters:"),
           std::string("    Scalef_01    1        Scalef_01     1.0000"),
           std::string(" => VARY instructions read (Atomic parameters):   3\n       vary xyz o\n       vary biso ti\n"
                       "       vary occ o\n \n => Refinable Parameters:     4\n"),
           std::string("    Y_O          2        X_O           0.3051"),
           std::string("    1   Scalef_01                 1.00000E+00    1    1.0000      T\n"
                       "    2   Qdamp_01                  0.00000E+00    0    1.0000      F\n"),
           std::string("\n\n => Model and type of Sharpening: FACTOR  All_Dist\n\n\n => PHASE #001  rutile\n\n"
                       "       Label        ScattFact          X           Y           Z         Biso         Occ"
                       "         U(11)       U(22)       U(33)       U(12)       U(13)       U(23)\n"
                       "    1Ti                    Ti      0.000000    0.000000    0.000000    0.420100     0.12500"),
           // Ti: only Biso is coded (3); O: x and y share code 2, occupancy 4.
           row({"0", "0", "0", "3", "0", "0", "0", "0", "0", "0", "0"}) +
               row({"F", "F", "F", "T", "F", "F", "F", "F", "F", "F", "F"}) +
               "    2O                     O       0.305100    0.305100    0.000000    0.600100     0.25000",
           row({"2", "2", "0", "0", "4", "0", "0", "0", "0", "0", "0"}) +
               row({"T", "F", "F", "F", "T", "F", "F", "F", "F", "F", "F"})})
    EXPECT_TRUE(has(log, want)) << want << "\n---\n" << log;
}

// Two patterns, the second (XYSIGMA) inactive: one .prf per active pattern,
// the fit on the points of the first; "new" adds the first free numbered
// copy.  (A plain-table pattern is always active.)
TEST_F(Quenby, InactivePatternAndNumberedCopy) {
  copy_refine("ni_obs.dat");
  std::string j = read_file(data("refine/ni_refine.qbf"));
  const std::string second =
      "PATTERN_2 1.0\nTITLE second\nRADIATION X-rays\nPDF_RANGE 1.0 0.01 10\nPDFGETFILE ni_obs.dat\n"
      "PDFFORMAT XYSIGMA\nPATT_NOACTIVE\n";
  j.insert(j.find("PHASE_1"), second);
  pdf_test::write("two.qbf", j);
  pdf_test::write("two000.qbf", "taken\n");
  const auto r = run({"two", "new"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, "directive has been found for pattern: 2"));
  EXPECT_TRUE(has(r.screen, "Fit procedure to   901 G(r) points"));
  EXPECT_TRUE(std::filesystem::exists("two_NP01.prf"));
  EXPECT_FALSE(std::filesystem::exists("two_NP02.prf"));
  EXPECT_FALSE(std::filesystem::exists("two.prf"));
  EXPECT_EQ(read_file("two000.qbf"), "taken\n");
  ASSERT_TRUE(std::filesystem::exists("two001.qbf"));
  // The refined job without its chi2 line.
  std::string refined = read_file("two_new.qbf");
  const std::size_t chi2 = refined.find("! => Current Chi2: ");
  ASSERT_NE(chi2, std::string::npos);
  refined.erase(chi2, refined.find('\n', chi2) + 1 - chi2);
  EXPECT_EQ(read_file("two001.qbf").substr(80), refined.substr(80));
}

// "new" writes the numbered copy after every run: after one with nothing
// to refine (the job's values), and over the last number once all 1000 are
// taken; the copy carries no chi2.  Neither run wrote a copy, status 0.
TEST_F(Quenby, TheNumberedCopyIsWrittenAfterEveryRunAndReplacesTheLastNumber) {
  copy_refine("ni_obs.dat");
  std::string nofree = read_file(data("refine/ni_refine.qbf"));
  nofree.erase(nofree.find("GVARY"));
  struct Row {
    const char* what;
    std::string job;
    int taken;         // numbered copies there before, 000 on
    const char* copy;  // the copy written
  };
  const Row rows[] = {
      {"nothing to refine", nofree, 0, "ni000.qbf"},
      {"nothing to refine, 000 and 001 taken", nofree, 2, "ni002.qbf"},
      {"a refinement, every number taken", read_file(data("refine/ni_refine.qbf")), 1000, "ni999.qbf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind("ni", 0) == 0 && e.path().extension() == ".qbf")
        std::filesystem::remove(e.path());
    pdf_test::write("ni.qbf", row.job);
    for (int k = 0; k < row.taken; ++k) pdf_test::write("ni" + std::string(k < 10 ? "00" : k < 100 ? "0" : "") +
                                                            std::to_string(k) + ".qbf", "taken\n");
    const auto r = run({"ni", "new"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string copy = read_file(row.copy);
    EXPECT_EQ(copy.rfind("! Automatic qbf file with refined parameters\n", 0), 0u) << copy;
    EXPECT_FALSE(has(copy, "Chi2")) << copy;
    if (row.taken > 0) EXPECT_EQ(read_file("ni000.qbf"), "taken\n");
    ASSERT_TRUE(pdf_test::read_job(std::string(row.copy).substr(0, 5)));
    // The job's cell after a run with nothing to refine, the refined one otherwise.
    const float a = pdf::Phase_Cell[0].Cell[0];
    if (row.taken == 1000) EXPECT_GT(std::abs(a - 3.5f), 1e-3f);
    else EXPECT_FLOAT_EQ(a, 3.5f);
  }
}

// Refused runs end with their message and a status that is not 0; none
// leaves a refined job.
TEST_F(Quenby, RefusedRunsEndWithAMessageAndAFailureStatus) {
  pdf_test::copy_job("ni_xray");
  struct Row {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"ni_xray", "calc", "extra"}, " => You need 0, 1 (qbf file) or 2 (qbf file and 'calc' keyword) variables\n"},
      {{"missing"}, " =>  File: missing.qbf doesn't exist!\n => Quenby aborted! \n"},
      {{"ni_xray", "Calc"}, " => ERROR! the keyword is wrong. Try again.\n => Program terminated! \n"},
  };
  for (const auto& row : rows) {
    const auto r = run(row.args);
    EXPECT_NE(r.status, 0) << row.message;
    EXPECT_TRUE(has(r.screen, row.message)) << r.screen;
    EXPECT_TRUE(has(r.screen, " => Press <enter> to finish ")) << row.message;
    EXPECT_FALSE(std::filesystem::exists("ni_xray_new.qbf"));
  }
  // No argument and a blank answer: nothing happens.
  const auto r = run({}, "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.screen, " => Code of the file xx.qbf (give xx): "));
}

// The listing a user watches grow is opened before the job is read: an old
// one of its name is not cut until the job and the patterns it names are
// open.  A run that fails before (its pattern missing) and is stopped at the
// prompt that follows, as a user closes the window, leaves the old listing
// whole and nothing beside it; a pattern named as the listing is refused
// and stays whole (it was cut to the listing's banner and read so).
TEST_F(Quenby, TheListingCutsNoOldFileBeforeTheJobsFilesAreOpen) {
  copy_refine("ni_refine.qbf");
  const std::string old = " the listing of the run before\n";
  for (const int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    brtl_test::write_file("ni_refine_pdf.out", old);
    EXPECT_EQ(brtl_test::signal_when({QUENBY_EXE, "ni_refine"}, "", sig,
                                     [&] {
                                       return read_file("ni_refine_pdf.out") != old ||
                                              brtl_test::file_beginning_with("ni_refine_pdf_out-");
                                     }),
              sig);
    EXPECT_EQ(read_file("ni_refine_pdf.out"), old);
    EXPECT_FALSE(brtl_test::file_beginning_with("ni_refine_pdf_out-"));
  }
  std::string job = read_file("ni_refine.qbf");
  job.replace(job.find("PDFGETFILE ni_obs.dat"), 21, "PDFGETFILE ni_refine_pdf.out");
  brtl_test::write_file("ni_refine.qbf", job);
  const std::string observed = read_file(data("refine/ni_obs.dat"));
  brtl_test::write_file("ni_refine_pdf.out", observed);
  const auto r = run({"ni_refine"});
  EXPECT_NE(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("ni_refine_pdf.out"), observed);
  EXPECT_TRUE(has(r.screen, "The output file ni_refine_pdf.out would replace the input file ni_refine_pdf.out"))
      << r.screen;
  EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
}

// A "calc" run: the pairs list of the job's phase 1 (golden text from the
// numpy pair sum) and, with a "p" in the keyword, the calculated G(r).
TEST_F(Quenby, CalculationRunWritesThePairsAndTheCurve) {
  pdf_test::copy_job("ni_xray");
  const auto r = run({"ni_xray", "calcp"}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("ni_xray_pairs.lst"), read_file(data("golden/ni_xray_pairs.lst")));
  EXPECT_TRUE(has(r.screen, " => Writing calculated PDF in file: ni_xray_cmp_gr.dat\n"));
  ASSERT_TRUE(std::filesystem::exists("ni_xray_cmp_gr.dat"));
  // The .prf file: its calculated column against the numpy pair sum, the
  // observed column a copy of it, sigma 0.
  const auto prf = lines_of(read_file("ni_xray.prf"));
  ASSERT_GE(prf.size(), 6u);
  EXPECT_EQ(prf[0], "Title: Observed-Calculated PDF(r) for ni_xray");
  EXPECT_EQ(prf[1], "# R           Gobs(R)       Sigma(Gobs)    Gcalc(R)");
  EXPECT_EQ(prf[2], "Pairs file for phase 'fcc nickel' : ni_xray_pairs.lst");
  const auto ref = pdf_test::reference("ni_xray");
  ASSERT_EQ(prf.size(), 6 + ref.r.size());
  for (std::size_t k = 0; k < ref.r.size(); ++k) {
    std::istringstream p(prf[6 + k]);
    double rr, go, sg, gc;
    p >> rr >> go >> sg >> gc;
    ASSERT_NEAR(rr, ref.r[k], 1e-4);
    ASSERT_NEAR(gc, ref.g[k], 1.9e-3) << "r = " << rr;
    ASSERT_EQ(go, gc);
    ASSERT_EQ(sg, 0.0);
  }
  EXPECT_FALSE(std::filesystem::exists("ni_xray_new.qbf"));
  EXPECT_FALSE(std::filesystem::exists("ni_xray.cif"));
}

// The refined job of a neutron job is a neutron job: its RADIATION line
// stays in its pattern block, where the job reader takes it; it went to the
// fit block, where it is not read, and Parvel then computed the X-ray G(r)
// of the refined job and Quenby refined its cell wrong, status 0.
TEST_F(Quenby, TheRefinedJobOfANeutronJobIsANeutronJob) {
  pdf_test::copy_job("nacl_neutron");
  std::filesystem::rename("nacl_neutron.qbf", "nac.qbf");
  std::vector<std::string> parvel{PARVEL_EXE, "nac"};
  ASSERT_EQ(brtl_test::run_argv_with_input(parvel, "\n").status, 0);
  std::string fit = read_file("nac.qbf");
  fit.replace(fit.find("cell 5.6393 5.6393 5.6393"), 25, "cell 5.65 5.65 5.65");
  fit.replace(fit.find("PDF_RANGE 1 0.02 15\n"), 20, "PDF_RANGE 1 0.02 15\nPDFGETFILE nac.xys\nPDFFORMAT free\n");
  pdf_test::write("fit.qbf", fit + "GVARY Cell\n");
  ASSERT_EQ(run({"fit"}, "\n").status, 0);
  const std::string refined = read_file("fit_new.qbf");
  const std::size_t radiation = refined.find("\nRADIATION Neutrons\n");
  EXPECT_LT(radiation, refined.find("! Phases info block")) << refined;
  EXPECT_EQ(refined.find("RADIATION", refined.find("! Fit info block")), std::string::npos) << refined;
  // Parvel's G(r) of the refined job (fit.xys) is that of the neutron job
  // it was refined against, point for point.
  std::filesystem::remove("fit.xys");
  ASSERT_EQ(brtl_test::run_argv_with_input({PARVEL_EXE, "fit_new"}, "\n").status, 0);
  const std::vector<std::string> refit = lines_of(read_file("fit.xys")), made = lines_of(read_file("nac.xys"));
  ASSERT_EQ(refit.size(), made.size());
  ASSERT_GT(made.size(), 700u);
  for (std::size_t k = 7; k < made.size(); ++k) ASSERT_EQ(refit[k], made[k]) << "line " << k + 1;
  ASSERT_EQ(pdf_test::calc_job("fit_new"), pdf_test::calc_job("nac"));
  ASSERT_TRUE(pdf_test::read_job("fit_new"));
  EXPECT_EQ(pdf::PDF_Patterns[0].Radiation, 1);
  // Refined again, the cell stays.
  std::filesystem::copy_file("fit_new.qbf", "again.qbf");
  ASSERT_EQ(run({"again"}, "\n").status, 0);
  ASSERT_TRUE(pdf_test::read_job("again_new"));
  EXPECT_NEAR(pdf::Phase_Cell[0].Cell[0], 5.6393f, 2e-4f);
}

// Every pattern keyword of a job comes back when its refined job is read:
// MODIF was moved to the fit block, where it is not read, and the settings
// of the whole job given in a later pattern's block were dropped.
TEST_F(Quenby, ThePatternKeywordsOfAJobReadBackFromItsRefinedJob) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  const std::string second = "PATTERN_2 1.0\nTITLE second\nPDF_RANGE 1.0 0.01 10\nPDFGETFILE ni_obs.dat\nPDFFORMAT free\n";
  const struct {
    const char* what;
    std::string first, second;  // the lines in place of pattern 1's RADIATION line; those added to pattern 2's block
  } rows[] = {
      {"JOBTYPE", "JOBTYPE Neutrons\n", ""},
      {"MODIF", "RADIATION X-rays\nMODIF 0.9 12.0 0.5\n", ""},
      {"MODIF of pattern 2", "RADIATION X-rays\n", "MODIF 0.8 11.0 0.25\n"},
      {"RADIATION of pattern 2", "RADIATION X-rays\n", "RADIATION Neutrons\n"},
      {"settings of the job in pattern 2", "RADIATION X-rays\n", "GLOBAL_ITERATIONS 2\nNO_WRITE_SIGMA\n"},
  };
  auto state = [] {
    std::vector<float> v{static_cast<float>(pdf::Global_Iterations), pdf::No_Write_Sigma ? 1.0f : 0.0f};
    for (int i = 0; i < pdf::Num_Patterns; ++i) {
      const auto& p = pdf::PDF_Patterns[i];
      v.insert(v.end(), {static_cast<float>(p.Radiation), p.Modif_On ? 1.0f : 0.0f, p.Modif[0], p.Modif[1], p.Modif[2]});
    }
    return v;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string j = job;
    j.replace(j.find("RADIATION X-rays\n"), 17, row.first);
    if (!row.second.empty()) j.replace(j.find("PHASE_1"), 0, second + row.second);
    pdf_test::write("keys.qbf", j);
    ASSERT_TRUE(pdf_test::read_job("keys"));
    const std::vector<float> read = state();
    ASSERT_EQ(run({"keys"}, "\n").status, 0);
    ASSERT_TRUE(pdf_test::read_job("keys_new"));
    EXPECT_EQ(state(), read) << read_file("keys_new.qbf");
  }
}

// An observed file that holds no two points (empty, a heading only, one
// point, a CSV table of quoted fields, a single column) is refused with
// the cause before the message of the failed read, in both the free and
// the XYSIGMA formats: the message alone was all there was.
TEST_F(Quenby, AnObservedFileWithoutTwoPointsIsRefusedWithItsCause) {
  const std::string csv = "\"r\",\"G\"\n\"1.0\",\"2.0\"\n\"1.01\",\"2.1\"\n";
  const struct {
    const char* what;
    std::string text;
    const char* format;
    std::string cause;
  } rows[] = {
      {"empty", "", "free", "holds fewer than two points: it holds no line of numbers"},
      {"empty", "", "xysigma", "holds fewer than two points: no line follows its headings"},
      {"a heading only", "# r G\n", "free", "holds fewer than two points: it holds no line of numbers"},
      {"a heading only", "# r G\n", "xysigma", "holds fewer than two points: no line follows its headings"},
      {"one point", "1.0 2.0 0.1\n", "free", "holds fewer than two points in the range"},
      {"one point", "# r G s\n1.0 2.0 0.1\n", "xysigma", "holds fewer than two points\n"},
      {"quoted fields", csv, "free",
       "holds fewer than two points: no line of it reads as numbers (file ni_obs.dat, line 1, '\"r\",\"G\"' is the "
       "first passed over)"},
      {"quoted fields", csv, "xysigma",
       "holds fewer than two points (file ni_obs.dat, line 1, '\"r\",\"G\"', is no point of r, G and sigma; only "
       "lines beginning with ! or # are headings here)"},
      {"r and G without sigma", "# r G\n1.0 2.0\n1.01 2.1\n", "xysigma",
       "holds fewer than two points (file ni_obs.dat, line 2, '1.0 2.0', is no point of r, G and sigma"},
      {"a single column", "1.0\n1.01\n1.02\n", "free",
       "holds one column of numbers where r and G are needed: file ni_obs.dat, line 1"},
      {"ten points", "# r G s\n1.00 2 0.1\n1.01 2 0.1\n1.02 2 0.1\n1.03 2 0.1\n1.04 2 0.1\n1.05 2 0.1\n",
       "xysigma", "holds 6 lines after its headings, fewer than the 31 of an XYSIGMA file"},
  };
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.what) + " " + row.format);
    std::string j = job;
    j.replace(j.find("PDFFORMAT free"), 14, std::string("PDFFORMAT ") + row.format);
    pdf_test::write("job.qbf", j);
    pdf_test::write("ni_obs.dat", row.text);
    const auto r = run({"job"}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    const std::size_t cause = r.screen.find(" => The file ni_obs.dat " + row.cause);
    const std::size_t message = r.screen.find(" => Error reading the PDF experimental data file: ni_obs.dat\n");
    EXPECT_NE(cause, std::string::npos) << r.screen;
    EXPECT_NE(message, std::string::npos) << r.screen;
    EXPECT_LT(cause, message) << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf"));
  }
}

// A point of a plain table of r, G and sigma short of its sigma (a file cut
// inside its last line) is refused with its line: it was read with a sigma
// of 0 and refused as "not positive".
TEST_F(Quenby, APointShortOfItsSigmaIsRefusedWithItsLine) {
  std::string table;
  for (int k = 0; k <= 40; ++k) table += std::to_string(1.0 + 0.01 * k) + " " + std::to_string(1.0 + 0.1 * k) + " 0.05\n";
  const struct {
    const char* what;
    std::string text, said;
  } rows[] = {
      {"cut last line", table + "1.41 2.0\n",
       "holds a line of 2 numbers where its points hold 3 (r, G and sigma; the file may be cut short inside its last "
       "line): file ni_obs.dat, line 42"},
      {"short row inside", "1.0 1.0 0.05\n1.01 1.1\n" + table.substr(table.find('\n', table.find('\n') + 1) + 1),
       "holds a line of 2 numbers where its points hold 3 (r, G and sigma): file ni_obs.dat, line 2"},
  };
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  pdf_test::write("job.qbf", job);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    pdf_test::write("ni_obs.dat", row.text);
    const auto r = run({"job"}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => The file ni_obs.dat " + row.said)) << r.screen;
    EXPECT_FALSE(has(r.screen, "not positive")) << r.screen;
  }
}

// Parvel's .xys begins with its XYDATA header, which the XYSIGMA reader
// takes for the end of the points (only "!" and "#" lines are headings
// there): the refusal names that line, where it said only "fewer than two
// points" of a file of 951; PDFFORMAT free reads the same file.
TEST_F(Quenby, ParvelsCurveIsReadInTheFreeFormatAndTheXysigmaRefusalNamesItsHeading) {
  pdf_test::copy_job("ni_xray");
  std::vector<std::string> parvel{PARVEL_EXE, "ni_xray"};
  ASSERT_EQ(brtl_test::run_argv_with_input(parvel, "\n").status, 0);
  std::string j = read_file(data("refine/ni_refine.qbf"));
  j.replace(j.find("ni_obs.dat"), 10, "ni_xray.xys");
  const struct {
    const char* format;
    int status;
    const char* said;
  } rows[] = {
      {"xysigma", 1,
       " => The file ni_xray.xys holds fewer than two points in the range (file ni_xray.xys, line 1, 'XYDATA', is "
       "no point: only lines beginning with ! or # are headings here)\n"},
      {"free", 0, " => Reading the data G(r) (ascii format) file "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    std::string job = j;
    job.replace(job.find("PDFFORMAT free"), 14, std::string("PDFFORMAT ") + row.format);
    pdf_test::write("job.qbf", job);
    const auto r = run({"job"}, "\n");
    EXPECT_EQ(r.status, row.status) << r.screen;
    EXPECT_TRUE(has(r.screen, row.said)) << r.screen;
  }
}

std::string ni_job_with(const std::string& extra) {
  std::string job = read_file(data("refine/ni_refine.qbf"));
  return job + extra;
}

// JUST_CALC: one model evaluation, no fit, and the refined job carries no
// chi-square that no fit computed.
TEST_F(Quenby, JustCalcWritesNoChiSquare) {
  copy_refine("ni_obs.dat");
  std::string j = read_file(data("refine/ni_refine.qbf"));
  j.insert(j.find('\n') + 1, "JUST_CALC\n");
  pdf_test::write("job.qbf", j);
  const auto r = run({"job"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, " => Levenberg-Marquardt Fit not applied because the keyword JUST_CALC has been provided"));
  const std::string job = read_file("job_new.qbf");
  EXPECT_FALSE(has(job, "Chi2")) << job;
  EXPECT_TRUE(has(job, "SCALE_FACTOR    1.00000"));
}

// Limits and impossible fits are refused before the engine runs.
TEST_F(Quenby, RefusesWhatCannotBeFitted) {
  copy_refine("ni_obs.dat");
  std::string many;
  for (int k = 0; k < 51; ++k) many += "VARY xyz Ni\n";
  struct Row {
    std::string job;
    const char* message;
  } rows[] = {
      {ni_job_with(many), "ERROR! Too many (>50) VARY lines!\n"},
      // Two points for three free parameters.
      {[] {
         std::string j = read_file(data("refine/ni_refine.qbf"));
         j.replace(j.find("PDF_RANGE 1.0 0.01 10"), 21, "PDF_RANGE 1.0 0.01 1.01");
         return j;
       }(),
       "observations for    3 free parameters: it needs more observations than parameters"},
  };
  for (const auto& row : rows) {
    pdf_test::write("job.qbf", row.job);
    std::filesystem::remove("job_new.qbf");
    const auto r = run({"job"});
    EXPECT_NE(r.status, 0) << row.message;
    EXPECT_TRUE(has(r.screen, row.message)) << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf")) << row.message;
  }
}

}  // namespace

// An observed table whose r values are not equally spaced (a line missing,
// a line without its first column) is refused with the line that breaks it;
// nothing is fitted or written.
TEST_F(Quenby, ObservedTableOffItsGridIsRefusedWithTheLine) {
  copy_refine("ni_refine.qbf");
  const std::string obs = read_file(data("refine/ni_obs.dat"));
  struct Case {
    std::string table;
    int line;
  };
  const std::vector<Case> cases = {
      {brtl_test::with_line(obs, 669, "-3.078418 0.0500"), 669},
      {brtl_test::with_line(obs, 300, "2.9950 0.1 0.0500"), 300},
      {[&] {
         std::string t = obs;
         const std::size_t a = t.find("\n3.9900 ") + 1;  // the line of r = 3.99 taken out
         return t.erase(a, t.find('\n', a) + 1 - a);
       }(),
       300},
      // Only the second line off: it is the one named.
      {brtl_test::with_line(obs, 2, "1.0150 -1.034328 0.0500"), 2},
      {brtl_test::with_line(obs, 1, "0.9950 -1.011490 0.0500"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    pdf_test::write("ni_obs.dat", c.table);
    std::filesystem::remove("ni_refine_new.qbf");
    const auto r = run({"ni_refine"});
    EXPECT_EQ(r.status, 1) << r.screen;
    // A line short of one of its numbers is told as such (it was read with
    // its numbers shifted, and broke the grid).
    const std::string said = c.table.find("\n-3.078418 0.0500\n") != std::string::npos
                                 ? "holds a line of 2 numbers where its points hold 3 (r, G and sigma): "
                                 : "are not equally spaced: ";
    EXPECT_TRUE(has(r.screen, " => The " + std::string(said[0] == 'h' ? "file ni_obs.dat " : "r values of the file ni_obs.dat ") +
                                  said + "file ni_obs.dat, line " + std::to_string(c.line) +
                                  (said[0] == 'h' ? "\n" : " breaks the grid\n")))
        << r.screen;
    EXPECT_TRUE(has(r.screen, " => Quenby aborted! \n"));
    EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
  }
}

// The two other layouts of the observed G(r), a PDF program's file (its
// header to "start data", four columns) and XYSIGMA: a damaged r (beyond
// the range of distances, or below zero) or a number with a character
// pasted into it is refused with its line, where the points ended there and
// the refinement went on with those before it; a blank line after the last
// point is no line of the file.
TEST_F(Quenby, ObservedPointsOfTheOtherLayoutsAreRefusedWithTheirLine) {
  for (const char* f : {"formats.qbf", "ni.gr", "ni.xys"})
    std::filesystem::copy_file(data(std::string("formats/") + f), f == std::string("formats.qbf") ? "job.qbf" : f,
                               std::filesystem::copy_options::overwrite_existing);
  const std::string gr = read_file("ni.gr"), xys = read_file("ni.xys");
  struct Case {
    std::string file, line, said;
    int at;
  };
  const std::vector<Case> cases = {
      {"ni.gr", "1e30 -1.061420 0.000 0.0500", "holds an r beyond 0-1000 A", 12},
      {"ni.gr", "2147483648 -1.061420 0.000 0.0500", "holds an r beyond 0-1000 A", 14},
      {"ni.gr", "-1 -1.435666 0.000 0.0500", "holds an r beyond 0-1000 A", 43},
      {"ni.gr", "l.1300 -1.266057 0.000 0.0500", "holds a point that cannot be read", 21},
      {"ni.xys", "4294967297 -1.011490 0.0500", "holds an r beyond 0-1000 A", 6},
      {"ni.xys", "1e30 -1.034328 0.0500", "holds an r beyond 0-1000 A", 21},
      {"ni.xys", "1.0\xc2\xa0" "5 -1.121926 0.0500", "holds a point that cannot be read", 7},
      // within the bounds but beyond the job's rmax: the order of the r
      // values breaks at the next line
      {"ni.xys", "2.5 -1.034328 0.0500", "do not go up", 8},
      // a last point cut short of its sigma ended the points without a word
      {"ni.xys", "1.3500 -1.435666", "holds a line of 2 numbers where its points hold 3 (r, G and sigma; the file "
                                      "may be cut short inside its last line)", 37},
      // a last row of the PDF program's file cut inside its G, which the two
      // columns read took as G(1.35) = -1
      {"ni.gr", "1.3500 -1", "holds a last line of 2 numbers where its rows hold 4 (the file may be cut short "
                             "inside its last line)", 43},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.line);
    pdf_test::write("ni.gr", c.file == "ni.gr" ? brtl_test::with_line(gr, c.at, c.line) : gr);
    pdf_test::write("ni.xys", c.file == "ni.xys" ? brtl_test::with_line(xys, c.at, c.line) : xys);
    std::filesystem::remove("job_new.qbf");
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    const int named = c.said == "do not go up" ? c.at + 1 : c.at;
    EXPECT_TRUE(has(r.screen, c.said)) << r.screen;
    EXPECT_TRUE(has(r.screen, "file " + c.file + ", line " + std::to_string(named))) << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf"));
  }
  // A last row cut after its G gives the file's point.
  pdf_test::write("ni.gr", brtl_test::with_line(gr, 43, "1.3500 -1.435666 0.0"));
  pdf_test::write("ni.xys", xys);
  EXPECT_EQ(run({"job"}).status, 0);
  pdf_test::write("ni.gr", gr);
  pdf_test::write("ni.xys", xys + "\n  \n");
  const auto r = run({"job"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(has(r.screen, " => Numer of lines read in the file 'ni.xys' :    37\n")) << r.screen;
  EXPECT_TRUE(has(read_file("job_NP02.prf"), "NPOINTS:     36\n"));
}

// The files a refinement writes are read again, by Quenby and by the other
// programs, as they were written.  Pattern weights of 1000 and 1 are the
// fractions 0.999 and 0.000999 of the fit: the refined job wrote them as
// 1.00 and 0.00, and the job refined again lost its second pattern and
// diverged.  An atom's B is held to the suite's one bound of a displacement
// (789.568, a U of 10): a B of 1000 was taken and written to the CIF as a U
// of 12.66 that the calculator's CIF reader refuses.
TEST_F(Quenby, TheFilesOfARefinementReadBackInTheNextRun) {
  for (const char* f : {"formats.qbf", "ni.gr", "ni.xys"})
    std::filesystem::copy_file(data(std::string("formats/") + f), f == std::string("formats.qbf") ? "job.qbf" : f,
                               std::filesystem::copy_options::overwrite_existing);
  const std::string job = read_file("job.qbf");
  pdf_test::write("job.qbf", brtl_test::with_line(job, 1, "PATTERN_1 1000"));
  auto r = run({"job"});
  ASSERT_EQ(r.status, 0) << r.screen;
  std::string refined = read_file("job_new.qbf");
  EXPECT_TRUE(has(refined, "\nPATTERN_01    0.999001\n")) << refined;
  EXPECT_TRUE(has(refined, "\nPATTERN_02    0.000999001\n")) << refined;
  r = run({"job_new"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(has(r.screen, "diverged")) << r.screen;
  refined = read_file("job_new.qbf");  // the refined job of a refined job is written over it
  EXPECT_TRUE(has(refined, "\nPATTERN_02    0.000999001\n")) << refined;

  const std::string atom = "atom Ni Ni 0.00000 0.00000 0.00000 0.5000 0.020833";
  const auto at = job.find(atom + "\n");
  ASSERT_NE(at, std::string::npos);
  const int line = 1 + static_cast<int>(std::count(job.begin(), job.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  struct Case {
    const char* b;
    int status;
  } cases[] = {{"789.5", 0}, {"1000", 1}, {"-790", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b);
    std::filesystem::remove("job.cif");
    // (calculated only: a B of 789.5 is far from what the points hold)
    const std::string calc = brtl_test::with_line(job, 1, "PATTERN_1 1.0\nJUST_CALC");
    pdf_test::write("job.qbf", brtl_test::with_line(calc, line + 1, std::string("atom Ni Ni 0.00000 0.00000 0.00000 ") +
                                                                        c.b + " 0.020833"));
    r = run({"job"});
    EXPECT_EQ(r.status, c.status) << r.screen;
    if (c.status == 0) {
      EXPECT_TRUE(has(read_file("job.cif"), " Ni                    Ni  0.00000  0.00000  0.00000  9.9991  1.00000 Uiso")) << read_file("job.cif");
    } else {
      EXPECT_TRUE(has(r.screen, "line " + std::to_string(line + 1))) << r.screen;
      EXPECT_TRUE(has(r.screen, "beyond +-789.568")) << r.screen;
      EXPECT_FALSE(std::filesystem::exists("job.cif"));
    }
  }
}

// A refinement line the code readers refuse: said where it is read, the
// run goes on with the codes read so far, the line is said again at the
// end and the status is 1. A job that frees nothing on purpose ends with 0.
TEST_F(Quenby, RefusedRefinementLineIsRepeatedAtTheEndWithAFailureStatus) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  pdf_test::write("job.qbf", job + "GVARY Scalef_02\n");
  auto r = run({"job"});
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string refused = " =>  NonAtomic label not found for Scalef_02\n";
  const std::size_t first = r.screen.find(refused);
  ASSERT_NE(first, std::string::npos) << r.screen;
  EXPECT_TRUE(has(r.screen.substr(first + 1), " => These refinement lines were refused; their parameters were not "
                                              "refined:\n" + refused + " => Quenby Finished! \n"))
      << r.screen;
  EXPECT_TRUE(std::filesystem::exists("job_new.qbf"));
  // Without any GVARY line: a calculation to compare with experiment.
  std::string plain = job.substr(0, job.find("GVARY"));
  pdf_test::write("job.qbf", plain);
  r = run({"job"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(has(r.screen, "were refused"));
}

// A value of the observed table that is not a number is refused with its
// line; nothing is fitted or written.
TEST_F(Quenby, ObservedValueThatIsNotFiniteIsRefusedWithTheLine) {
  copy_refine("ni_refine.qbf");
  const std::string obs = read_file(data("refine/ni_obs.dat"));
  // (an r written inf or nan begins the line with a letter: the row was
  // passed over as a line of text)
  for (const std::string line :
       {"5.7300 nan 0.0500", "5.7300 inf 0.0500", "5.7300 -1.239751 inf", "inf -1.239751 0.0500", "NaN -1.2 0.05",
        "   inf -1.239751 0.0500", "\tnan\t-1.2\t0.05"}) {
    SCOPED_TRACE(line);
    pdf_test::write("ni_obs.dat", brtl_test::with_line(obs, 474, line));
    std::filesystem::remove("ni_refine_new.qbf");
    const auto r = run({"ni_refine"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => The file ni_obs.dat holds a value that is not finite: file ni_obs.dat, line 474\n"))
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
  }
  // G and sigma are written back in f12.6 fields of the .prf file.
  for (const std::string line : {"5.7300 1e30 0.0500", "5.7300 -1.239751 2147483648", "5.7300 -10000 0.0500"}) {
    SCOPED_TRACE(line);
    pdf_test::write("ni_obs.dat", brtl_test::with_line(obs, 474, line));
    std::filesystem::remove("ni_refine_new.qbf");
    const auto r = run({"ni_refine"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => The file ni_obs.dat holds a G(r) or sigma beyond +-10000: file ni_obs.dat, line 474\n"))
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
  }
}

// A scale factor no pattern needs (the .prf file would hold asterisks).
TEST_F(Quenby, ScaleFactorBeyondAHundredIsRefused) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  for (const std::string v : {"1e30", "-1e30", "101"}) {
    SCOPED_TRACE(v);
    pdf_test::write("job.qbf", brtl_test::with_line(job, 7, "SCALE_FACTOR " + v));
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => Error in SCALE_FACTOR at file job.qbf, line 7: the value must be finite and within +-100"))
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job.prf"));
  }
}

// A pattern's weight that is not finite, negative or beyond any share of
// the fit is refused with its line (inf gave a refinement of NaN).
TEST_F(Quenby, PatternWeightBeyondItsBoundIsRefused) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  for (const std::string v : {"inf", "-1", "1e30"}) {
    SCOPED_TRACE(v);
    pdf_test::write("job.qbf", brtl_test::with_line(job, 1, "PATTERN_1 " + v));
    std::filesystem::remove("job_new.qbf");
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => Error in PATTERN_ at file job.qbf, line 1: the weight must be finite and within 0-1000000"))
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf"));
  }
}

// A fit that runs where the job file cannot follow: a sigma below the six
// decimals the pattern files hold (1e-30: weights that overflow), a pattern
// of almost no weight whose scale runs away.  The refined job was written
// with a scale of 1e21 that its own reader refuses, with status 0.
TEST_F(Quenby, AFitThatRunsBeyondWhatItsFilesHoldEndsWithItsReason) {
  const std::string fixtures = std::string(BRTL_SOURCE_ROOT) + "/tools/sweep/fixtures/quenby/";
  const std::string job = read_file(fixtures + "formats.qbf"), xys = read_file(fixtures + "ni.xys");
  struct Row {
    std::string job, xys;
    const char* message;
  } rows[] = {
      {job, brtl_test::with_line(xys, 10, "1.0800 -1.197414 1e-30"),
       " => The sigma of point 9 of ni.xys, 1e-30, is below 1e-06: the point cannot be weighted"},
      {brtl_test::with_line(job, 1, "PATTERN_1 1e-30"), xys,
       "is beyond +-100, the bound of SCALE_FACTOR: the refinement diverged; nothing is written"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    std::filesystem::copy_file(fixtures + "ni.gr", "ni.gr", std::filesystem::copy_options::overwrite_existing);
    pdf_test::write("ni.xys", row.xys);
    pdf_test::write("job.qbf", row.job);
    std::filesystem::remove("job_new.qbf");
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, row.message)) << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf"));
  }
  // the fixtures as they are refine and write the refined job
  pdf_test::write("ni.xys", xys);
  pdf_test::write("job.qbf", job);
  EXPECT_EQ(run({"job"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists("job_new.qbf"));
}

// A number of iterations beyond the range of an integer is refused like one
// beyond the limit, not taken as the default of one.
TEST_F(Quenby, GlobalIterationsBeyondAnIntegerAreRefused) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  for (const std::string n : {"2147483648", "4294967297", "1e9", "-1"}) {
    SCOPED_TRACE(n);
    pdf_test::write("job.qbf", brtl_test::with_line(job, 9, "GLOBAL_ITERATIONS " + n));
    std::filesystem::remove("job_new.qbf");
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => Error in GLOBAL_ITERATIONS at file job.qbf, line 9: the number of iterations must lie within"))
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf"));
  }
}

// A condition of the lsq_conditions block is one number after its keyword,
// within what it means: "20abc" and "10,593" were read as 20 and 10, nan
// and 1e30 were cast to cycles, without a word.  A number after the value
// (another keyword's: only the first of a line counts) is said and left out.
TEST_F(Quenby, RefinementConditionsAreOneNumberWithinTheirBounds) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  const struct {
    std::string line, said;
  } refused[] = {
      {"maxcyc 20abc", "The value of maxcyc cannot be read at file job.qbf, line 17: maxcyc 20abc"},
      {"corrmax 10,593", "The value of corrmax cannot be read at file job.qbf, line 17: corrmax 10,593"},
      {"tol 1e-4x", "The value of tol cannot be read at file job.qbf, line 17: tol 1e-4x"},
      {"maxfun nan", "The value of maxfun at file job.qbf, line 17 is not a whole number of cycles from 0 to 1000000"},
      {"maxcyc 1e30", "The value of maxcyc at file job.qbf, line 17 is not a whole number of cycles from 0 to 1000000"},
      {"maxcyc 20.5", "The value of maxcyc at file job.qbf, line 17 is not a whole number of cycles from 0 to 1000000"},
      {"corrmax 101", "The value of corrmax at file job.qbf, line 17 is not a whole percentage from 0 to 100"},
      {"tol nan", "The value of tol at file job.qbf, line 17 is not a tolerance from 0 to 1: tol nan"},
      {"tol -1e-5", "The value of tol at file job.qbf, line 17 is not a tolerance from 0 to 1"},
      {"boxp inf", "The value of boxp at file job.qbf, line 17 is not a percentage within +-1000000: boxp inf"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.line);
    pdf_test::write("job.qbf", job + "lsq_conditions\n" + c.line + "\nend\n");
    std::filesystem::remove("job_new.qbf");
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => " + c.said)) << r.screen;
    EXPECT_FALSE(std::filesystem::exists("job_new.qbf"));
  }
  const struct {
    std::string line, log, said;
  } taken[] = {
      {"maxfun 40 tol 1e-4", "cycles/function evaluations:     40", "maxfun takes 1 number; ignored: tol 1e-4"},
      {"tol 1e-4 2", "Tolerance for convergence:  1.00000E-04", "tol takes 1 number; ignored: 2"},
      {"  corrmax 60 ! percent", "correlations higher than   60%", ""},
      {"boxp 20.5", "percentage +/-  20.5 of the initial values", ""},
      {"maxcyc 20.0", "cycles/function evaluations:     20", ""},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(c.line);
    pdf_test::write("job.qbf", job + "lsq_conditions\n" + c.line + "\nend\n");
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(has(read_file("job_pdf.out"), c.log)) << read_file("job_pdf.out");
    if (c.said.empty()) EXPECT_FALSE(has(r.screen, " takes 1 number")) << r.screen;
    else EXPECT_TRUE(has(r.screen, " => Warning! file job.qbf, line 17: " + c.said + "\n")) << r.screen;
  }
}

// A job keyword's line with more numbers than it takes: the first are
// taken and the rest is said with the file and line (they were taken
// without a word); a comment or a standard deviation is no number.
TEST_F(Quenby, MoreNumbersThanAJobKeywordTakesAreSaid) {
  copy_refine("ni_obs.dat");
  const std::string job = read_file(data("refine/ni_refine.qbf"));
  const struct {
    int line;
    std::string text, warning;  // warning empty: none
  } cases[] = {
      {1, "PATTERN_1 1.0 2", "line 1: PATTERN_ takes 1 number; ignored: 2"},
      {4, "PDF_RANGE 1.0 0.01 10 20", "line 4: PDF_RANGE takes 3 numbers; ignored: 20"},
      {7, "SCALE_FACTOR 1.0 2.0", "line 7: SCALE_FACTOR takes 1 number; ignored: 2.0"},
      {8, "DAMP 0.01 0.02", "line 8: DAMP takes 1 number; ignored: 0.02"},
      {9, "GLOBAL_ITERATIONS 3 4", "line 9: GLOBAL_ITERATIONS takes 1 number; ignored: 4"},
      {10, "PHASE_1 1.0 3", "line 10: PHASE_ takes 1 number; ignored: 3"},
      {7, "SCALE_FACTOR 1.0(2)", ""},
      {8, "DAMP 0.01 ! 2 tries", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    pdf_test::write("job.qbf", brtl_test::with_line(job, c.line, c.text));
    const auto r = run({"job"});
    EXPECT_EQ(r.status, 0) << r.screen;
    if (c.warning.empty()) EXPECT_FALSE(has(r.screen, " takes ")) << r.screen;
    else EXPECT_TRUE(has(r.screen, " => Warning! file job.qbf, " + c.warning + "\n")) << r.screen;
  }
}

// Values at their bounds (and a damping with none but its finiteness) are
// written whole into the refined job, never as asterisks, and the job reads
// back with the same values; 10000 iterations in i3 and a damping of 10^7
// in f12.5 were fields of asterisks.
TEST_F(Quenby, ValuesAtTheirBoundsAreWrittenWholeIntoTheRefinedJob) {
  copy_refine("ni_obs.dat");
  std::string job = read_file(data("refine/ni_refine.qbf"));
  job = brtl_test::with_line(job, 8, "DAMP 1e7");
  job = brtl_test::with_line(job, 9, "GLOBAL_ITERATIONS 10000");
  job.insert(job.find('\n') + 1, "JUST_CALC\nNO_WRITE_SIGMA\n");
  pdf_test::write("job.qbf", job);
  ASSERT_EQ(run({"job"}).status, 0);
  const std::string first = read_file("job_new.qbf");
  EXPECT_FALSE(has(first, "*")) << first;
  for (const char* line : {"\nDAMP 10000000.00000\n", "\nGLOBAL_ITERATIONS 10000\n", "\nSCALE_FACTOR      1.00000\n",
                           "\nPHASE_01       1.00000\n"})
    EXPECT_TRUE(has(first, line)) << line << first;
  ASSERT_EQ(run({"job_new"}).status, 0);
  const std::string again = read_file("job_new.qbf");  // a job named *_new writes its outputs under the first name
  // The blocks up to the phase's atoms (whose info text gains the blank
  // after its "#" at each reading, as the atom reader takes it).
  auto blocks = [](const std::string& t) {
    const auto from = t.find("! Patterns");
    return from == std::string::npos ? std::string() : t.substr(from, t.find("\nAtom ") - from);
  };
  EXPECT_FALSE(blocks(first).empty());
  EXPECT_EQ(blocks(again), blocks(first));
}

// The job reader of the refinement refuses a tab in a keyword or number
// with the file, the line and the word.
TEST_F(Quenby, TabsInKeywordsAndNumbersAreRefusedWithTheLine) {
  copy_refine("ni_refine.qbf");
  copy_refine("ni_obs.dat");
  const std::string job = pdf_test::read("ni_refine.qbf");
  const auto lines = pdf_test::lines_of(job);
  int cell = 0;
  for (std::size_t n = 0; n < lines.size() && cell == 0; ++n)
    if (lines[n].rfind("cell ", 0) == 0) cell = static_cast<int>(n) + 1;
  ASSERT_GT(cell, 0);
  std::string tabbed = lines[static_cast<std::size_t>(cell - 1)];
  tabbed[4] = '\t';
  pdf_test::write("ni_refine.qbf", brtl_test::with_line(job, cell, tabbed));
  const auto r = run({"ni_refine"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(has(r.screen, " => file ni_refine.qbf, line " + std::to_string(cell) + ": a tab in 'cell<TAB>"))
      << r.screen;
  EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
}

// A keyword spoilt by bytes past ASCII (a Latin-1 letter in a damaged
// file) is refused with the file, the line and the word, never passed over
// as an unknown keyword (a PATTERN_ line so spoilt left its pattern out);
// such bytes in a title are text and stay taken.
TEST_F(Quenby, KeywordsSpoiltByBytesPastAsciiAreRefusedWithTheLine) {
  const struct {
    int line;
    std::string text, word;
  } cases[] = {
      {1, "PATTER\xe9\xffN_1 1.0", "PATTER<0xE9><0xFF>N_1"},
      {8, "  DA\xc3\xa9MP 0.01", "DA<0xC3><0xA9>MP"},
      {13, "sp\xe9gr F m -3 m", "sp<0xE9>gr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    copy_refine("ni_refine.qbf");
    copy_refine("ni_obs.dat");
    pdf_test::write("ni_refine.qbf", brtl_test::with_line(pdf_test::read("ni_refine.qbf"), c.line, c.text));
    const auto r = run({"ni_refine"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => file ni_refine.qbf, line " + std::to_string(c.line) + ": the keyword '" + c.word +
                                  "' holds bytes that are no ASCII"))
        << r.screen;
    EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
  }
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
  copy_refine("ni_refine.qbf");
  copy_refine("ni_obs.dat");
  pdf_test::write("ni_refine.qbf",
                  brtl_test::with_line(pdf_test::read("ni_refine.qbf"), 2, "TITLE nickel observ\xe9 \xc3\xa0 300 K"));
  const auto r = run({"ni_refine"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(std::filesystem::exists("ni_refine_new.qbf"));
}

// An output that cannot be opened (a folder of its name) is named; one that
// takes no byte (a device, as a full disk) ends with status 1.  The refined
// job was renamed over such a device (status 0, the device gone).
TEST_F(Quenby, OutputsThatCannotBeOpenedOrWritten) {
  // (the CIF file that could not be created was passed over, status 0)
  for (const std::string out : {"ni_refine_pdf.out", "ni_refine_new.qbf", "ni_refine.cif"}) {
    SCOPED_TRACE(out);
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    copy_refine("ni_refine.qbf");
    copy_refine("ni_obs.dat");
    std::filesystem::create_directory(out);
    auto r = run({"ni_refine"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => Error opening the file: " + out) ||
                has(r.screen, " => The file " + out + " cannot be opened for writing") ||
                has(r.screen, "The refined job could not be written as " + out))
        << r.screen;
    std::filesystem::remove(out);
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    r = run({"ni_refine"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, " => Error writing file " + out) ||
                has(r.screen, "The refined job could not be written as " + out))
        << r.screen;
    EXPECT_TRUE(std::filesystem::is_character_file(out));
  }
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST_F(Quenby, FilesThatCannotBeWrittenEndWithAnErrorStatus) {
  copy_refine("ni_refine.qbf");
  copy_refine("ni_obs.dat");
  EXPECT_EQ(run({"ni_refine"}).status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({QUENBY_EXE, "ni_refine"}, "\n", 2048), 1);
}

// An observed G(r) file in UTF-16 was read with its first line as a title
// and the rest as data; a FIFO in its place waited for a writer.  Both are
// refused with the file's name and status 1.
TEST_F(Quenby, ObservedFileThatIsNoTextOrNoFileIsRefusedWithItsName) {
  copy_refine("ni_refine.qbf");
  const std::string obs = read_file(data("refine/ni_obs.dat"));
  std::string utf16 = "\xFF\xFE";
  for (const char c : obs.substr(0, 4000)) utf16 += std::string{c, '\0'};
  pdf_test::write("ni_obs.dat", utf16);
  auto r = run({"ni_refine"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(has(r.screen, " => Error reading file ni_obs.dat: UTF-16 text (the file is read as text of single bytes)\n"))
      << r.screen;
  EXPECT_FALSE(std::filesystem::exists("ni_refine_new.qbf"));
  std::filesystem::remove("ni_obs.dat");
  ASSERT_EQ(::mkfifo("ni_obs.dat", 0600), 0);
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  r = run({"ni_refine"});
  brtl_test::run_time_limit_seconds = limit;
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(has(r.screen, " => The file ni_obs.dat is a FIFO, not a file\n")) << r.screen;
}

// A job named by a FIFO, unfed or fed with a whole job (its bytes wait in
// it, the writer still open: the job was read a second time by a second
// open, which waited), a folder or a link that loops: refused before it is
// opened, as what it is, status 1.
TEST_F(Quenby, AJobThatIsNoFileIsRefusedAsWhatItIs) {
  copy_refine("ni_obs.dat");
  ASSERT_EQ(::mkfifo("pipe.qbf", 0600), 0);
  ASSERT_EQ(::mkfifo("fed.qbf", 0600), 0);
  const std::string job = read_file(data("refine/ni_refine.qbf"));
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
  for (const auto& [name, says] : cases) {
    SCOPED_TRACE(name);
    const auto r = run({name}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, says)) << r.screen;
  }
  brtl_test::run_time_limit_seconds = limit;
  ::close(writer);
}

namespace {

// The log of a run that cannot be opened (a folder of its name; root
// writes into a read-only folder): the program's line, then the file and
// the system's reason, for Quenby and Parvel alike.
TEST(PdfOpenFailures, ALogThatCannotBeOpenedIsNamedWithItsReason) {
  pdf_test::copy_job("ni_xray");
  std::filesystem::create_directory("ni_xray_pdf.out");
  struct Row {
    const char* exe;
    std::string line;
  } rows[] = {
      {QUENBY_EXE, " => Error opening the file: ni_xray_pdf.out! Check if the file is opened in another process!\n"},
      {PARVEL_EXE, " => Error opening the file: ni_xray_pdf.out\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.exe);
    const auto r = brtl_test::run_argv_with_input({row.exe, "ni_xray"}, "");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(has(r.screen, row.line + " => Error opening file ni_xray_pdf.out for writing: Is a directory\n"))
        << r.screen;
  }
}

}  // namespace
