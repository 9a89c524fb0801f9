// Helpers of the tests that run what one program of the suite writes
// through the program that reads it (label correct-runs): the calculator's
// simulated pattern of a CIF, the points of a two-column file, and the
// peak files of both plotting programs made as a user makes them (the
// pattern opened, the automatic peak search, the indexing program's
// dialog, its questions answered No).  Header only; the executables come
// from the calling test (its compile definitions).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace brtl_test {

// The files in the folder now: the inputs of the next step of a chain,
// whose own files are then checked as a clean run's.  The queue of a
// windowed run (kit_queue.txt) is an input too; the screens and the
// transcript that each run writes anew are the next run's own.
inline std::vector<std::string> files_here() {
  std::vector<std::string> f;
  for (std::string& n : files_of_run({}))
    if (n != "stdout.txt" && n != "kit_transcript.txt" && n != "run.screen") f.push_back(std::move(n));
  f.push_back("kit_queue.txt");
  return f;
}

// The rutile of the plotting program's test data, a CIF of the community.
inline std::string rutile_cif_source() {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/TiO2_rutile.cif";
}
// Its cell (a, c; tetragonal) and the wavelength of the calculated patterns.
constexpr double rutile_a = 4.593, rutile_c = 2.959, chain_wavelength = 1.5406;

// The calculator's files of its simulated X-ray pattern of `cif` (copied
// into the folder): GEN_HKL ... PAT_PDPF from 10 to 100 degrees at
// chain_wavelength, run as a user types it on the command line.
struct CalculatedPattern {
  std::string xy, prf, pdpf, screen;
  int status = -1;
};
inline CalculatedPattern calculator_pattern(const std::string& tessor, const std::string& cif_source) {
  namespace fs = std::filesystem;
  const std::string cif = fs::path(cif_source).filename().string();
  write_file(cif, read_file(cif_source));
  unsetenv("VIREO");  // the calculator starts no plotting program
  home_here();
  write_file("stdin.txt", "");
  CalculatedPattern p;
  p.status = spawn_and_wait({tessor, ";READ_CIF " + cif + ";WAVE 1.5406;GEN_HKL 2THETA_MIN=10 2THETA_MAX=100 PAT_PDPF;"},
                            "stdin.txt", "tessor.screen");
  p.screen = read_file("tessor.screen");
  const std::string stem = fs::path(cif).stem().string() + "_pat_x";
  p.xy = stem + ".XY";
  p.prf = stem + ".PRF";
  p.pdpf = stem + ".PDPF";
  return p;
}

// The points of a file of x, y lines: lines beginning with "!" and lines
// that do not begin with two numbers (headers) are passed over.
inline std::vector<std::pair<double, double>> xy_points(const std::string& file) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(read_file(file));
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream w(l);
    double x = 0, y = 0;
    if (w >> x >> y) out.emplace_back(x, y);
  }
  return out;
}

// The 2theta of the reflections of the calculator's pdpf list (its lines
// h k l 2theta d I/Imax after the "!" header).
inline std::vector<double> pdpf_two_theta(const std::string& file) {
  std::vector<double> out;
  std::istringstream in(read_file(file));
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    int h = 0, k = 0, m = 0;
    double tt = 0;
    if (!l.empty() && l[0] != '!' && w >> h >> k >> m >> tt) out.push_back(tt);
  }
  return out;
}

// The positions (first numbers) of the lines of `file` from line `first`
// (from 0) on that begin with a number, up to the first line that does not.
inline std::vector<double> leading_numbers(const std::string& file, std::size_t first) {
  std::vector<double> out;
  std::istringstream in(read_file(file));
  std::size_t n = 0;
  for (std::string l; std::getline(in, l); ++n) {
    if (n < first) continue;
    std::istringstream w(l);
    double v = 0;
    if (!(w >> v)) break;
    out.push_back(v);
  }
  return out;
}

// A pattern file one program wrote and the points it holds, as that
// program's own layout gives them.
struct WrittenPattern {
  std::string file;
  std::vector<std::pair<double, double>> points;
};

// The profile of the calculator's PRF file (x and Yobs of the point lines
// that its second line counts, after the four header lines).
inline std::vector<std::pair<double, double>> prf_profile(const std::string& file) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(read_file(file));
  std::string l;
  int n = 0;
  for (int i = 0; i < 4 && std::getline(in, l); ++i)
    if (i == 1) std::istringstream(l) >> n >> n;
  for (int i = 0; i < n && std::getline(in, l); ++i) {
    double x = 0, y = 0;
    std::istringstream(l) >> x >> y;
    out.emplace_back(x, y);
  }
  return out;
}

// Plover's README example job (NaCl, X-rays) opened and calculated in its
// window, the plotting program it starts a stand-in: its pattern file
// (a title, 2theta from, step and to, then the counts).
inline WrittenPattern plover_pattern(const std::string& plover) {
  write_file("nacl_xray.qbf", read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/plover/tests/data/nacl_xray.qbf"));
  home_here();
  const std::vector<std::string> before = files_here();
  Stand_Ins plotter{{"vireo-2006"}};
  const Windowed_Run r = run_windowed(
      plover, {}, {"command 40002", "file " + std::filesystem::absolute("nacl_xray.qbf").string(), "command 40009"});
  plotter.lines(1);  // the plotting program it started has ended
  expect_clean_files(r.status, before, read_file("stdout.txt"));
  WrittenPattern p{"nacl_xray.dat", {}};
  std::istringstream in(read_file(p.file));
  std::string title;
  std::getline(in, title);
  double from = 0, step = 0, to = 0;
  in >> from >> step >> to;
  int k = 0;
  for (double y = 0; in >> y; ++k) p.points.emplace_back(from + step * k, y);
  EXPECT_NEAR(p.points.empty() ? 0.0 : p.points.back().first, to, 1e-6);
  return p;
}

// Haulier's README sum of the two Merlin numors of the sweep's fixtures in
// each of its pattern layouts (-fmt 0, 1 and 2); the points are those of
// the x, y, sigma layout (-fmt 0), the same pattern in every file.
inline std::vector<WrittenPattern> haulier_patterns(const std::string& haulier) {
  namespace fs = std::filesystem;
  fs::create_directories("merlin");
  for (const char* n : {"001001", "001002"})
    write_file(std::string("merlin/") + n, read_file(std::string(BRTL_SOURCE_ROOT) + "/tools/sweep/fixtures/haulier/" + n));
  std::vector<WrittenPattern> out;
  for (const char* f : {"0", "1", "2"}) {
    const std::vector<std::string> before = files_here();
    const RunOutput r = run_with_input(
        haulier, {"-ins", "Merlin", "-dir", "merlin", "-num", "1001", "1002", "-add", "-cod", std::string("m") + f, "-fmt", f});
    expect_clean_run(r, before);
    out.push_back({std::string("m") + f + (f[0] == '1' ? "_0001.xys" : "_0001.dat"), {}});
  }
  const auto points = xy_points(out[0].file);
  for (WrittenPattern& p : out) p.points = points;
  return out;
}

// The points of a file the plotting program exported against those of the
// file it read: as many, each x and y as exported within half a unit of its
// last written digit of the value read, as the program holds it (in single
// precision: the older Vireo writes 298.7961 of Plover's file as the
// 298.79611 of its float).
inline void expect_same_points(const std::string& exported_file, const std::vector<std::pair<double, double>>& read) {
  std::vector<std::pair<std::string, std::string>> exported;
  std::istringstream in(read_file(exported_file));
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream w(l);
    std::string x, y;
    double vx = 0, ux = 0, vy = 0, uy = 0;
    if (w >> x >> y && printed_number(x, vx, ux) && printed_number(y, vy, uy)) exported.emplace_back(x, y);
  }
  ASSERT_EQ(exported.size(), read.size()) << exported_file;
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(written_as(exported[i].first, static_cast<float>(read[i].first)));
    EXPECT_TRUE(written_as(exported[i].second, static_cast<float>(read[i].second)));
  }
}

// The older Vireo with `pattern` (format `code`) on its command line: the
// automatic peak search with its thresholds as proposed (command 401), then
// the indexing program's input (411 Pelkin, 412 Marlow) from the dialog
// with `sets` typed ("12=1"), the dialog closed by its OK button `ok`; the
// questions to edit and run the file answered No; Exit.  The VIREO folder
// is not set, as in the README's first run (its box answered).
inline Windowed_Run older_vireo_peak_file(const std::string& vireo, const std::string& pattern, int code, int command,
                                          const std::string& sets, int ok) {
  unsetenv("VIREO");
  unsetenv("ONDREL");
  home_here();
  return run_windowed(vireo, {pattern, std::to_string(code)},
                      {"command 401", "answer dialog 29900 press 13", "command " + std::to_string(command),
                       "answer dialog 29900 " + sets + " press " + std::to_string(ok), "command 16385",
                       "answer OK",    // the VIREO folder is not set
                       "answer OK",    // so many peaks found
                       "answer OK",    // the file created
                       "answer No",    // edit it?
                       "answer No",    // run the program?
                       "answer Yes",   // quit?
                       "answer No"});  // save the selected points?
}

// Vireo-2006 with `pattern` on its command line (the format dialog, when
// its extension names none, answered with `format`, a radio button of
// dialog 104; "" for none): Auto detection of peaks (40092, dialog 148 as
// proposed), then the peaks saved for an indexing program (`command` 40098
// Pelkin, 40191 Marlow) through its `dialog` with `sets` typed, into
// `out`; the question to run the program answered No; Exit.
inline Windowed_Run vireo2006_peak_file(const std::string& vireo2006, const std::string& pattern,
                                        const std::string& format, int command, int dialog, const std::string& sets,
                                        const std::string& out) {
  unsetenv("ONDREL");
  home_here();
  std::vector<std::string> queue{"answer OK"};  // no preferences file yet
  if (!format.empty()) queue.push_back("answer dialog 104 set " + format + "=1 press 1");
  for (const std::string& l :
       {std::string("command 40092"), std::string("answer dialog 148 press 1"), "command " + std::to_string(command),
        "answer dialog " + std::to_string(dialog) + " " + sets + " press 1",
        "answer file " + std::filesystem::absolute(out).string(), std::string("answer No"),
        std::string("command 40005")})
    queue.push_back(l);
  return run_windowed(vireo2006, {pattern}, queue);
}

// How a plotting program writes an indexing program's input from its
// automatic peak search.
struct PeakFileRoad {
  bool older;              // the older Vireo (else Vireo-2006)
  std::string file;        // the file it writes
  int command;             // the menu command
  int dialog;              // Vireo-2006's dialog (the older Vireo's is its item dialog)
  std::string sets;        // what is typed into the dialog ("set 12=1")
  int ok;                  // the older Vireo's OK button
  std::size_t first_line;  // the file's first observed line (from 0)
};

// The calculator's rutile pattern (its XY file) opened in the plotting
// program `plotter` and its peaks written by `road`: every step a clean
// run, and the file's 16 observed lines each where the calculator put a
// reflection (within the search's interpolation of the 0.01 degree step).
inline void calculated_peak_file(const std::string& tessor, const std::string& plotter, const PeakFileRoad& road) {
  const CalculatedPattern p = calculator_pattern(tessor, rutile_cif_source());
  expect_clean_files(p.status, {"TiO2_rutile.cif"}, p.screen);
  const std::vector<double> lines = pdpf_two_theta(p.pdpf);
  ASSERT_EQ(lines.size(), 25u) << p.pdpf;
  const std::vector<std::string> before = files_here();
  const Windowed_Run w =
      road.older ? older_vireo_peak_file(plotter, p.xy, 1, road.command, road.sets, road.ok)
                 : vireo2006_peak_file(plotter, p.xy, "", road.command, road.dialog, road.sets, road.file);
  expect_clean_files(w.status, before, read_file("stdout.txt"));
  ASSERT_TRUE(std::filesystem::exists(road.file)) << ::testing::PrintToString(w.transcript);
  const std::vector<double> observed = leading_numbers(road.file, road.first_line);
  ASSERT_EQ(observed.size(), 16u) << read_file(road.file);
  for (double x : observed) {
    double nearest = 1e9;
    for (double l : lines) nearest = std::fabs(l - x) < std::fabs(nearest - x) ? l : nearest;
    EXPECT_NEAR(x, nearest, 5e-3);
  }
}

}  // namespace brtl_test
