// Structure factors, generated reflection lists and simulated powder
// patterns, driven through keyword files as a user runs them.  The numbers
// are compared with independent tools (tools/make_tessor_sfcalc_fixtures.py
// wrote data/sfcalc_oracles.txt): pymatgen's neutron and X-ray pattern
// calculators, cctbx direct summation with the library's own form factors,
// and a numpy re-implementation of the profile sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Diffraction_Patterns_files.h"
#include "brtl_text.h"
#include "tessor_file_names.h"
#include "tessor_pattern.h"
#include "tessor_sfcalc.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

std::string data_dir() { return std::string(BRTL_SOURCE_ROOT) + "/programs/tessor/tests/data"; }

// The sections of the oracle file: name -> rows of numbers.
// Read once; the sections live for the whole test program.
std::map<std::string, std::vector<std::vector<double>>>& oracles() {
  static std::map<std::string, std::vector<std::vector<double>>> out;
  if (!out.empty()) return out;
  std::ifstream in(data_dir() + "/sfcalc_oracles.txt");
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (std::isalpha(static_cast<unsigned char>(line[0]))) {
      std::istringstream s(line);
      std::string a, b;
      s >> a >> b;
      section = std::isalpha(static_cast<unsigned char>(b[0])) ? a + " " + b : a;
      continue;
    }
    std::istringstream s(line);
    std::vector<double> v;
    double x;
    while (s >> x) v.push_back(x);
    out[section].push_back(v);
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> v;
  std::string w;
  while (s >> w) {
    char* end = nullptr;
    double x = std::strtod(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0') return {};
    v.push_back(x);
  }
  return v;
}

// The table lines of a listing: those below the first line holding `head`
// that are all numbers, `count` numbers each.
std::vector<std::vector<double>> table(const std::string& screen, const std::string& head, std::size_t count) {
  std::vector<std::vector<double>> rows;
  bool in = false;
  for (const std::string& l : lines_of(screen)) {
    if (l.find(head) != std::string::npos) in = true;
    if (!in) continue;
    std::vector<double> v = numbers(l);
    if (v.size() == count) rows.push_back(v);
  }
  return rows;
}

// The points of an XY file.
std::vector<std::pair<double, double>> xy_points(const std::string& file) {
  std::vector<std::pair<double, double>> v;
  for (const std::string& l : lines_of(read_file(file))) {
    if (l.empty() || l[0] == '!') continue;
    auto n = numbers(l);
    if (n.size() == 2) v.emplace_back(n[0], n[1]);
  }
  return v;
}

const std::string angle_head = "h   k   l   Mult        2Theta";

const char* const nacl = "CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\n"
                         "ATOM Na1 Na 0 0 0 0 1\nATOM Cl1 Cl 0.5 0.5 0.5 0 1\n";
const char* const p21c = "CELL 7.1 9.3 8.2 90 104.5 90\nSPGR P 21/c\n"
                         "ATOM Fe1 Fe 0 0 0 0.8 1\nATOM O1 O 0.213 0.117 0.302 1.1 1\n"
                         "ATOM C1 C 0.381 0.244 0.155 1.3 1\nATOM N1 N 0.095 0.412 0.361 1.6 0.8\n";

// Each test works in a folder of its own, with VIREO unset.
struct Sfcalc : ::testing::Test {
  fs::path old_dir, dir;
  void SetUp() override {
    old_dir = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = old_dir / (std::string("sfcalc_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    unsetenv("VIREO");
  }
  void TearDown() override { fs::current_path(old_dir); }
  // Runs a keyword file made of the lines.
  tessor_test::RunOutput job(const std::string& lines) {
    write_file("job.qbf", lines);
    return run_tessor({"job.qbf"});
  }
};

TEST_F(Sfcalc, NeutronIntensitiesAgreeWithPymatgen) {
  auto r = job(std::string(nacl) + "BEAM NEUTRONS\nWAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=150 OUT\n");
  auto rows = table(r.screen, angle_head, 15);
  // The scattering report comes before the table and leaves no file behind.
  ASSERT_NE(r.screen.find("FERMI LENGTHS"), std::string::npos);
  EXPECT_LT(r.screen.find("FERMI LENGTHS"), r.screen.find(angle_head));
  EXPECT_FALSE(fs::exists("sfac.txt"));
  // Reflections at one angle (333 and 511, 442 and 600) make one peak.
  std::vector<std::pair<double, double>> peaks;
  for (const auto& v : rows) {
    if (!peaks.empty() && std::fabs(peaks.back().first - v[5]) < 1e-3)
      peaks.back().second += v[14];
    else
      peaks.emplace_back(v[5], v[14]);
  }
  const auto& nd = oracles()["ND"];
  ASSERT_EQ(peaks.size(), nd.size());
  for (std::size_t i = 0; i < nd.size(); ++i) {
    EXPECT_NEAR(peaks[i].first, nd[i][0], 0.002) << i;
    EXPECT_NEAR(peaks[i].second, nd[i][1], 0.02) << i;
  }
}

TEST_F(Sfcalc, XrayPositionsAndMultiplicitiesAgreeWithPymatgen) {
  const struct {
    const char* name;
    const char* structure;
  } cases[] = {{"XRD NaCl", nacl}, {"XRD P21c", p21c}};
  for (const auto& c : cases) {
    auto r = job(std::string(c.structure) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=5 2THETA_MAX=60 OUT\n");
    auto rows = table(r.screen, angle_head, 15);
    ASSERT_FALSE(rows.empty()) << c.name;
    struct Peak {
      double tt, rel;
      int mult;
    };
    std::vector<Peak> peaks;
    for (const auto& v : rows) {
      if (!peaks.empty() && std::fabs(peaks.back().tt - v[5]) < 1e-3) {
        peaks.back().mult += static_cast<int>(v[4]);
        peaks.back().rel += v[14];
      } else {
        peaks.push_back({v[5], v[14], static_cast<int>(v[4])});
      }
    }
    const auto& ref = oracles()[c.name];
    std::size_t j = 0;
    for (const auto& p : ref) {
      // Our reflections that pymatgen leaves out are the ones too weak for it.
      while (j < peaks.size() && peaks[j].tt < p[0] - 0.002) {
        EXPECT_LT(peaks[j].rel, 0.5) << c.name << " extra peak at " << peaks[j].tt;
        ++j;
      }
      ASSERT_LT(j, peaks.size()) << c.name;
      EXPECT_NEAR(peaks[j].tt, p[0], 0.002) << c.name;
      EXPECT_EQ(peaks[j].mult, static_cast<int>(p[1])) << c.name << " at " << p[0];
      ++j;
    }
  }
}

TEST_F(Sfcalc, XrayStructureFactorsAgreeWithDirectSummation) {
  std::map<std::array<int, 3>, double> f2;
  for (const auto& v : oracles()["FX"]) f2[{int(v[0]), int(v[1]), int(v[2])}] = v[3];
  // The generated list and the strongest reflections give the same numbers.
  auto r = job(std::string(p21c) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=5 2THETA_MAX=40 OUT\nFC_MAX 1000\n");
  auto rows = table(r.screen, angle_head, 15);
  // One line per set of equivalents of 2/m, Friedel mates merged.
  std::set<std::array<int, 3>> sets;
  for (const auto& [h, v] : f2) sets.insert(std::max({h, std::array<int, 3>{-h[0], h[1], -h[2]},
                                                      std::array<int, 3>{h[0], -h[1], h[2]},
                                                      std::array<int, 3>{-h[0], -h[1], -h[2]}}));
  ASSERT_EQ(rows.size(), sets.size());
  for (const auto& v : rows) {
    auto it = f2.find({int(v[1]), int(v[2]), int(v[3])});
    ASSERT_NE(it, f2.end()) << v[1] << " " << v[2] << " " << v[3];
    EXPECT_NEAR(v[13], it->second, 1e-3 * it->second + 0.01) << v[1] << " " << v[2] << " " << v[3];
  }
}

TEST_F(Sfcalc, StrongestReflectionsAreSortedAndClipped) {
  auto r = job(std::string(p21c) + "WAVE 1.54059\nFC_MAX\n");
  EXPECT_NE(r.screen.find("     ... Ouput most intensive hkl reflections ..."), std::string::npos);
  EXPECT_NE(r.screen.find("    # index      h   k   l   Mult     SinTh/Lda"), std::string::npos);
  auto rows = table(r.screen, "# index", 13);
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], static_cast<double>(i + 1));
    EXPECT_LE(rows[i][6], std::sin(15 * M_PI / 180) / 1.54059 + 1e-5);  // theta up to 15 degrees
    if (i > 0) EXPECT_GE(rows[i - 1][12], rows[i][12]);
  }
  // More than there are: all of them.
  r = job(std::string(p21c) + "WAVE 1.54059\nFC_MAX 100000\n");
  rows = table(r.screen, "# index", 13);
  auto all = table(job(std::string(p21c) + "WAVE 1.54059\nGEN_HKL TH_MIN=0 TH_MAX=15 OUT\n").screen,
                   "h   k   l   Mult     SinTh/Lda", 12);
  EXPECT_EQ(rows.size(), all.size());
  // Missing data.
  r = job("CELL 5 5 5\nSPGR P m -3 m\nWAVE 1.5\nFC_MAX\n");
  EXPECT_NE(r.screen.find("  !! No input atoms : structure factors can not be calculated !!"), std::string::npos);
  r = job(std::string(nacl) + "FC_MAX\n");
  EXPECT_NE(r.screen.find(" WAVE parameter (wavelength in A) is a mandatory parameter for this calculation !"),
            std::string::npos);
}

TEST_F(Sfcalc, ListedReflectionsAreComputedForTheIndicesAsked) {
  std::string lines = p21c;
  lines += "WAVE 1.54059\nSF_HKL 0 1 0\n";  // absent: 0k0 with k odd
  for (const auto& v : oracles()["FS"])
    lines += "SF_HKL " + std::to_string(int(v[0])) + " " + std::to_string(int(v[1])) + " " +
             std::to_string(int(v[2])) + "\n";
  lines += "SF_HKL 1.7 0 0\n";
  auto r = job(lines);
  // The last listing holds every reflection; the absent one comes first,
  // before the table header.
  const std::string last = r.screen.substr(r.screen.rfind("    . Structure factor calculation (X-rays)"));
  const std::size_t absent = last.find(" Reflection (  0  1  0) is absent in the current space group !");
  const std::size_t head = last.find("           H   K   L   Mult      2Theta     SinTh/Lda         dspc");
  ASSERT_NE(absent, std::string::npos);
  ASSERT_NE(head, std::string::npos);
  EXPECT_LT(absent, head);
  auto rows = table(last, "H   K   L   Mult", 13);
  const auto& fs = oracles()["FS"];
  ASSERT_EQ(rows.size(), fs.size());
  for (std::size_t i = 0; i < fs.size(); ++i) {
    EXPECT_EQ(rows[i][0], static_cast<double>(i + 2));  // numbered in the list, the absent one counted
    EXPECT_EQ(rows[i][1], fs[i][0]);
    EXPECT_EQ(rows[i][2], fs[i][1]);
    EXPECT_EQ(rows[i][3], fs[i][2]);
    EXPECT_NEAR(rows[i][10], fs[i][3], 2e-3 * std::fabs(fs[i][3]) + 2e-3) << i;
    EXPECT_NEAR(rows[i][11], fs[i][4], 2e-3 * std::fabs(fs[i][4]) + 2e-3) << i;
  }
  // 1.7 0 0 names no reflection: refused, not taken as 1 0 0.
  EXPECT_NE(r.screen.find("    ! SF_HKL: 1.7 is not a whole number !\n"), std::string::npos) << r.screen;
  // Without a wavelength there is no angle column.
  r = job(std::string(p21c) + "SF_HKL 1 0 0\n");
  EXPECT_NE(r.screen.find("           H   K   L   Mult   SinTh/Lda          dspc         |Fc|         Phase"),
            std::string::npos);
  EXPECT_EQ(table(r.screen, "H   K   L   Mult", 12).size(), 1u);
}

TEST_F(Sfcalc, ShiftBeamAndPatternKeywordsChangeTheRun) {
  const std::string run = std::string(nacl) + "WAVE 1.54059\n";
  // The zero shift moves every angle once.
  auto plain = table(job(run + "GEN_HKL 2THETA_MIN=20 2THETA_MAX=60 OUT\n").screen, angle_head, 15);
  auto moved = table(job(run + "SHIFT_2TH 0.1\nGEN_HKL 2THETA_MIN=20 2THETA_MAX=60 OUT\n").screen, angle_head, 15);
  ASSERT_EQ(plain.size(), moved.size());
  ASSERT_FALSE(plain.empty());
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(moved[i][5], plain[i][5] + 0.1, 2e-5);
  // Electrons: no Lp and no intensity columns.
  auto r = job(std::string(nacl) + "BEAM ELECTRONS\nWAVE 0.0251\nGEN_HKL 2THETA_MIN=0.5 2THETA_MAX=3 OUT\n");
  EXPECT_NE(r.screen.find("2Theta     SinTh/Lda          dspc          |Fc|         Phase        F-Real        F-Imag"
                          "        |Fc|^2\n"),
            std::string::npos);
  EXPECT_FALSE(table(r.screen, angle_head, 13).empty());
  // &PDP_CU simulates with Cu K-alpha1 over the pattern settings' range and
  // gives the wavelength back; PDP is taken only in expert mode.
  r = job(std::string(nacl) + "&PDP_CU\nFC_MAX\n");
  EXPECT_NE(read_file("tessor_pat_x.xy").find("!   . Wavelength  (A)               =      1.54059\n"
                                              "!   . 2theta_min  (deg.)            =    0.000\n"
                                              "!   . 2theta_max  (deg.)            =  120.000\n"),
            std::string::npos);
  EXPECT_EQ(xy_points("tessor_pat_x.xy").size(), 12000u);
  EXPECT_NE(r.screen.find(" WAVE parameter (wavelength in A) is a mandatory parameter"), std::string::npos);
  fs::remove("tessor_pat_x.xy");
  job(std::string(nacl) + "WAVE 1.54059\nPDP\n");
  EXPECT_FALSE(fs::exists("tessor_pat_x.xy"));
}

// ------------------------------------------------------------- the profile


TEST_F(Sfcalc, ProfileSumAgreesWithNumpy) {
  const struct {
    const char* section;
    const char* ini;
    const char* options;
  } cases[] = {{"PV", "", " SIZE=800 STRAIN=0.001"},
               {"TCH", "[PATTERN SIMULATION]\nprofile_function = TCH\n", ""}};
  for (const auto& c : cases) {
    write_file("tessor.ini", c.ini);
    auto r = job(std::string(nacl) + "BEAM NEUTRONS\nWAVE 1.5\nGEN_HKL 2THETA_MIN=20 2THETA_MAX=100 PAT" + c.options +
                 "\n");
    auto pts = xy_points("tessor_pat_n.xy");
    const auto& ref = oracles()[c.section];
    ASSERT_EQ(pts.size(), ref.size()) << c.section << r.screen;
    for (std::size_t k = 0; k < ref.size(); ++k) {
      ASSERT_NEAR(pts[k].first, ref[k][0], 1e-4) << c.section;
      EXPECT_NEAR(pts[k].second, ref[k][1], 1e-4 * ref[k][1]) << c.section << " at " << ref[k][0];
    }
  }
}

TEST_F(Sfcalc, PatternAreaIsTheScaledIntensityAndItsWidthTheCagliotiWidth) {
  auto r = job(std::string(nacl) + "BEAM NEUTRONS\nWAVE 1.5\nGEN_HKL 2THETA_MIN=20 2THETA_MAX=100 OUT PAT\n");
  double sum_i = 0;
  for (const auto& v : table(r.screen, angle_head, 15)) sum_i += v[4] * v[12] * v[13];  // mult Lp |Fc|^2
  double area = 0;
  for (const auto& p : xy_points("tessor_pat_n.xy")) area += (p.second - 50.0) * 0.025;
  EXPECT_NEAR(area, 100.0 * sum_i, 0.01 * 100.0 * sum_i);

  // The 200 peak on a fine grid: its full width at half maximum.
  write_file("tessor.ini", "[PATTERN SIMULATION]\nN_pattern_step = 0.0005\nN_pattern_background = 0\n");
  job(std::string(nacl) + "BEAM NEUTRONS\nWAVE 1.5\nGEN_HKL 2THETA_MIN=29.5 2THETA_MAX=32.2 PAT\n");
  auto pts = xy_points("tessor_pat_n.xy");
  std::size_t top = 0;
  for (std::size_t k = 0; k < pts.size(); ++k)
    if (pts[k].second > pts[top].second) top = k;
  const double half = pts[top].second / 2;
  auto cross = [&](int dir) {
    std::size_t k = top;
    while (pts[k + dir].second > half) k += dir;
    const auto& a = pts[k];
    const auto& b = pts[k + dir];
    return a.first + (b.first - a.first) * (a.second - half) / (a.second - b.second);
  };
  const double t = std::tan(30.8477 / 2 * M_PI / 180);
  const double h = std::sqrt(0.0146 * t * t - 0.0375 * t + 0.0475);
  EXPECT_NEAR(cross(1) - cross(-1), h, 0.003 * h);
}

TEST_F(Sfcalc, CountsArePoissonAroundTheProfile) {
  tessor::INIT_RANDOM({12345, 678, 9, 10, 11, 12, 13, 14});
  std::vector<float> mean;
  for (int k = 0; k < 4000; ++k) mean.push_back(2.0f + static_cast<float>(k % 400) * 5.0f);
  auto counts = tessor::poisson_counts(mean);
  double sz = 0, szz = 0;
  for (std::size_t k = 0; k < mean.size(); ++k) {
    ASSERT_EQ(counts[k], std::round(counts[k]));
    const double z = (counts[k] - mean[k]) / std::sqrt(mean[k]);
    sz += z;
    szz += z * z;
  }
  const double n = static_cast<double>(mean.size());
  const double m = sz / n;
  EXPECT_NEAR(m, 0.0, 0.06);
  EXPECT_NEAR(szz / n - m * m, 1.0, 0.08);
  // The same seed gives the same counts; the program draws a fresh one per run.
  tessor::INIT_RANDOM({12345, 678, 9, 10, 11, 12, 13, 14});
  EXPECT_EQ(tessor::poisson_counts(mean), counts);

  auto yobs = [&]() {
    job(std::string(nacl) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=25 2THETA_MAX=35 PAT\n");
    std::vector<double> v;
    for (const std::string& l : lines_of(read_file("tessor_pat_x.prf"))) {
      auto x = numbers(l);
      if (x.size() == 5) v.push_back(x[1]);
    }
    return v;
  };
  auto first = yobs(), second = yobs();
  ASSERT_EQ(first.size(), 1000u);
  for (double y : first) EXPECT_EQ(y, std::round(y));
  EXPECT_NE(first, second);
}

// ------------------------------------------------------- the written files

TEST_F(Sfcalc, PatternFilesReadBackThroughTheLibrary) {
  job(std::string(nacl) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=25 2THETA_MAX=35 PAT\n");
  const auto pts = xy_points("tessor_pat_x.xy");
  namespace dp = BRTL_Diffraction_Patterns;
  dp::DIFFRACTION_PATTERN_TYPE xy;
  dp::Read_Pattern_File("tessor_pat_x.xy", xy, "XYSIGMA");
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess.tstr();
  ASSERT_EQ(xy.Npts, 1000);
  for (std::size_t k = 0; k < pts.size(); k += 97) {
    EXPECT_NEAR(xy.X[k], pts[k].first, 1e-4);
    EXPECT_NEAR(xy.Y[k], pts[k].second, 1e-3 * pts[k].second);
  }
  // The library reads no file of the PRF layout (title, counts, TAB-separated
  // columns, reflection lines): its calculated column is the XY pattern.
  std::vector<double> ycal;
  for (const std::string& l : lines_of(read_file("tessor_pat_x.prf"))) {
    auto x = numbers(l);
    if (x.size() == 5) ycal.push_back(x[2]);
  }
  ASSERT_EQ(ycal.size(), pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) EXPECT_NEAR(ycal[k], pts[k].second, 0.006) << k;
}


// The step of a pattern is judged by the points it makes over the range
// asked for, before any is made: a step that makes too many is named with
// the settings file and its line, and no file is written; a step of 0 or
// below gives an empty pattern.
TEST_F(Sfcalc, PatternStepIsBoundedByThePointsItMakes) {
  for (const char* step : {"1e-7", "1e-30", "0", "-1"}) {
    SCOPED_TRACE(step);
    write_file("tessor.ini", std::string("[PATTERN SIMULATION]\nX_pattern_scale = 100\nX_pattern_step = ") + step + "\n");
    fs::remove("tessor_pat_x.xy");
    fs::remove("tessor_pat_x.prf");
    const auto r = job(std::string(nacl) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    const bool tiny = step[1] == 'e';
    const std::string told = std::string("    !! X_pattern_step = ") + (std::string(step) == "1e-7" ? "1e-07" : "1e-30") +
                             " gives more points from 2theta =  10.000 to  60.000 deg. than the 1000000 a pattern "
                             "holds !!\n       >> in file tessor.ini, line 3\n    !! no diffraction pattern is created !!\n";
    EXPECT_EQ(r.screen.find(told) != std::string::npos, tiny) << r.screen;
    EXPECT_EQ(fs::exists("tessor_pat_x.xy"), !tiny);
    EXPECT_EQ(fs::exists("tessor_pat_x.prf"), !tiny);
  }
}

// The (hkl) of a PRF reflection line is a field of 3I3: a cell whose
// indices pass 999 at the angles asked for cannot be written in it.  The
// run says so and ends with status 1, and the PRF of an earlier run stays
// whole (it took lines of "(  0***  0)").
TEST_F(Sfcalc, APrfWhoseIndicesDoNotFitItsFieldLeavesTheOldFile) {
  write_file("tessor_pat_x.prf", "an earlier pattern\n");
  const auto r = job("CELL 5.64 10000 5.64 90 90 90\nSPGR P 1\nATOM Na1 Na 0 0 0 0 1\nWAVE 1.54059\n"
                     "GEN_HKL 2THETA_MIN=10 2THETA_MAX=12 PAT_NOPLOT\n");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Error writing file tessor_pat_x.prf, line 205, item 4: a number too wide for its field "
                          "(***)"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(read_file("tessor_pat_x.prf"), "an earlier pattern\n");
  EXPECT_TRUE(fs::exists("tessor_pat_x.xy"));
}

TEST_F(Sfcalc, PatternFilesFollowTheirLayouts) {
  write_file("tessor.ini", "[PATTERN SIMULATION]\nX_pattern_step = 0.5\n");
  auto r = job(std::string(nacl) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=26 2THETA_MAX=32 PAT_PDPF PM2K STRAIN=0.001\n");
  const std::string dash = "!" + std::string(80, '-') + "\n";
  const std::string atoms =
      "!   . Atoms (x y z Biso %occ):      2\n"
      "!         NA1    NA   0.00000   0.00000   0.00000  0.0000  0.0208\n"
      "!         CL1    CL   0.50000   0.50000   0.50000  0.0000  0.0208\n";
  std::string xy = read_file("tessor_pat_x.xy");
  const std::string xy_head =
      dash + "!      Simulation of X-ray diffraction pattern. XY file created by TESSOR  (strains=  10.000 %%)\n" + dash +
      "! \n! Diffraction pattern features :\n"
      "!   . Wavelength  (A)               =      1.54059\n"
      "!   . 2theta_min  (deg.)            =   26.000\n"
      "!   . 2theta_max  (deg.)            =   32.000\n"
      "!   . 2theta_step (deg.)            =    0.500\n"
      "!   . Scale factor                  =   0.10E-01\n"
      "!   . Constant background value     =    50.\n"
      "!   . Pseudo-Voigt profile function  :  PV =  eta*L + (1-eta)*G\n"
      "!                                      eta = eta0 + 2Theta*eta1\n"
      "!       . Lorentzian components      : eta  =    0.300\n"
      "!                                      eta1 =    0.000\n"
      "!       . Resolution UVW parameters  (Cagliotti formula)\n"
      "!                                         U =   0.0055\n"
      "!                                         V =  -0.0015\n"
      "!                                         W =   0.0036\n"
      "!   . Strains        =   10.000 %%\n" +
      dash + "! \n! Structural informations:\n!   . Space group: F m -3 m\n"
             "!   . Cell parameters:     5.6400    5.6400    5.6400   90.00   90.00   90.00\n" +
      atoms + dash;
  ASSERT_EQ(xy.substr(0, xy_head.size()), xy_head);
  auto data = lines_of(xy.substr(xy_head.size()));
  ASSERT_EQ(data.size(), 12u);
  EXPECT_EQ(data[0].substr(0, 19), "         26.00000  ");
  EXPECT_EQ(data[11].substr(0, 19), "         31.50000  ");

  auto prf = lines_of(read_file("tessor_pat_x.prf"));
  ASSERT_EQ(prf.size(), 4u + 12u + 2u);
  EXPECT_EQ(prf[0], "Simulation of X-ray diffraction pattern. PRF file created by TESSOR  (strains=  10.000 %%)");
  EXPECT_EQ(prf[1], "  1     12     1.54059     1.54059     0.00000     0.00000     0.00000    0");
  EXPECT_EQ(prf[2], "    2    0    0");
  EXPECT_EQ(prf[3], " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK");
  EXPECT_EQ(prf[4].substr(0, 13), "     26.0000\t");
  const std::string gap = "\t        \t        \t        \t        ";
  EXPECT_EQ(prf[16], "     27.3670" + gap + "\t       0\t(  1  1  1)\t  0  1");
  EXPECT_EQ(prf[17], "     31.7041" + gap + "\t       0\t(  2  0  0)\t  0  1");

  // The relative intensity of 111 in the pdpf and PM2K texts is that of
  // direct summation with the calculator's Lp.
  ASSERT_NEAR(8.629, oracles()["NACLX"][0][0], 6e-4);
  EXPECT_EQ(read_file("tessor_pat_x.pdpf"),
            "! Structural informations:\n!  . Space group: F m -3 m\n"
            "!  . Cell parameters:     5.6400    5.6400    5.6400   90.00   90.00   90.00\n"
            "!  . Atoms (x y z Biso %occ):      2\n"
            "!         NA1    NA   0.00000   0.00000   0.00000  0.0000  0.0208\n"
            "!         CL1    CL   0.50000   0.50000   0.50000  0.0000  0.0208\n"
            "! Incident beam  = X-ray\n! Wavelength (A) =      1.54059\n" +
                dash + "!  h   k   l          2Theta           d_A      I/Imax\n" + dash +
                "   1   1   1        27.36702       3.25626       8.629\n"
                "   2   0   0        31.70410       2.82000     100.000\n");
  EXPECT_EQ(read_file("PM2K_hkl.inp"),
            "// Part of input file for PM2K \n\n// add spectral components\naddWavelength(  0.15405900, 1)\n\n"
            "// define cell parameters\npar aCub   0.56400000         /* unit cell parameters in nm */\n"
            "addPhase(aCub, aCub, aCub, 90, 90, 90, \"Fm-3m\")\n\n// reflections list for PM2K\n"
            "addPeak(   1,   1,   1, int_1        86.29 min 0.)\n"
            "addPeak(   2,   0,   0, int_2      1000.00 min 0.)\n\n");
  EXPECT_NE(r.screen.find("  X-ray diffraction pattern has been created (tessor_pat_x.xy and tessor_pat_x.prf files)."),
            std::string::npos);
  EXPECT_NE(r.screen.find("   tessor_pat_x.pdpf file has been created: it contains hkl list and relative intensities."),
            std::string::npos);
  EXPECT_NE(r.screen.find(" ... PM2K_hkl.inp file has been created : hkl reflections list"), std::string::npos);
  EXPECT_FALSE(fs::exists("pdpf.tmp"));
}

TEST_F(Sfcalc, Pm2kNumbersWidenAndListsWithoutFactorsCarryNoIntensity) {
  // Without atoms: the list without structure factors, the addPeak lines
  // without intensity, the reflection number widening at 10 and 100.
  auto r = job("CELL 9 9 9\nSPGR P m -3 m\nGEN_HKL D_MIN=1.0 D_MAX=5.0 OUT PM2K\n");
  auto rows = table(r.screen, "num    h   k   l     m           STL", 8);
  ASSERT_GT(rows.size(), 100u);
  EXPECT_NEAR(rows.front()[5], 0.5 / 4.5, 1e-5);  // 2 0 0, the first above 0.1
  EXPECT_LE(rows.back()[5], 0.5);
  for (const auto& v : rows) EXPECT_NEAR(v[6], 12.566371 * v[5], 1e-4);  // both printed with 5 decimals
  auto pm = lines_of(read_file("PM2K_hkl.inp"));
  std::map<int, std::string> peak;
  for (const auto& l : pm)
    if (l.rfind("addPeak(", 0) == 0) peak[static_cast<int>(peak.size()) + 1] = l;
  ASSERT_EQ(peak.size(), rows.size());
  EXPECT_EQ(peak[9].substr(28), "9   1000. min 0.)");
  EXPECT_EQ(peak[10].substr(28), "10  1000. min 0.)");
  EXPECT_EQ(peak[100].substr(28), "100 1000. min 0.)");
  // Limits in Q of 0 to 2 pi: sin(theta)/lambda up to 0.5.
  rows = table(job("CELL 9 9 9\nSPGR P m -3 m\nGEN_HKL Q_MIN=0 Q_MAX=6.2832 OUT\n").screen,
               "num    h   k   l     m           STL", 8);
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR(rows.back()[5], 0.5, 1e-4);
}

TEST_F(Sfcalc, SortedListingsEndTheRun) {
  auto r = job(std::string(p21c) + "WAVE 1.54059\nGEN_HKL 2THETA_MIN=5 2THETA_MAX=40 OUT_3 PAT PM2K\n");
  auto rows = table(r.screen, "# index", 16);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_GE(rows[0][14], rows[1][14]);  // |Fc|^2, strongest first
  EXPECT_GE(rows[1][14], rows[2][14]);
  EXPECT_FALSE(fs::exists("tessor_pat_x.xy"));
  const std::string pm = read_file("PM2K_hkl.inp");
  EXPECT_EQ(pm.substr(pm.size() - 29), "// reflections list for PM2K\n");
  EXPECT_EQ(r.screen.find("PM2K_hkl.inp file has been created"), std::string::npos);
}

TEST_F(Sfcalc, RefusedRunsSayWhy) {
  const struct {
    const char* ini;
    std::string lines;
    const char* message;
    bool files;  // pattern files are written
  } cases[] = {
      {"", std::string(nacl) + "WAVE 1.5\nGEN_HKL 10 20 OUT\n", "the limits need their kind", false},
      {"", std::string(nacl) + "GEN_HKL 2THETA_MIN=10 2THETA_MAX=20 PAT\n",
       " WAVE parameter (wavelength in A) is a mandatory parameter for this calculation !", false},
      {"", "CELL 5 5 5\nWAVE 1.5\nGEN_HKL STL_MIN=0 STL_MAX=0.3 OUT\n",
       " SPGR parameter (space group) is a mandatory parameter for this calculation !", false},
      {"", "SPGR P 1\nWAVE 1.5\nGEN_HKL STL_MIN=0 STL_MAX=0.3 OUT\n",
       " CELL parameters (in A) are mandatory parameters for this calculation !", false},
      {"", "CELL 5 5 5\nSPGR P m -3 m\nWAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=40 PAT\n",
       "  !! No input atoms : diffraction pattern can not be calculated !!", false},
      {"[PATTERN SIMULATION]\nX_profile_W = -0.01\n",
       std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=40 PAT\n",
       "  !! Check X_profile_U, X_profile_V, X_profile_W in the [PATTERN SIMULATION] section", false},
      {"[PATTERN SIMULATION]\nprofile_function = TCH\nX_profile_TCH_W = 0\nX_profile_TCH_V = 0\n"
       "X_profile_TCH_U = 0\nX_profile_TCH_Y = 0\n",
       std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=40 PAT\n",
       "  !! Check X_profile_TCH_U to X_profile_TCH_Z", false},
      {"", std::string(nacl) + "BEAM ELECTRONS\nWAVE 0.0251\nGEN_HKL 2THETA_MIN=0.5 2THETA_MAX=3 PAT\n",
       "no pattern for electrons", false},
      // An atom whose type has no scattering factor: named with its type,
      // and nothing is calculated (X-rays and neutrons, every calculation).
      {"", std::string(nacl) + "ATOM NA2 XX 0.25 0.25 0.25\nWAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=40 PAT\n",
       "  !! GEN_HKL: atom NA2 has the type XX, which has no scattering factor: nothing is calculated !!", false},
      {"", std::string(nacl) + "ATOM NA2 XX 0.25 0.25 0.25\nBEAM NEUTRONS\nWAVE 1.5\nSF_HKL 2 0 0\n",
       "  !! SF_HKL: atom NA2 has the type XX, which has no scattering factor: nothing is calculated !!", false},
      {"", std::string(nacl) + "ATOM NA2 XX 0.25 0.25 0.25\nWAVE 1.5\nFC_MAX\n",
       "  !! FC_MAX: atom NA2 has the type XX, which has no scattering factor: nothing is calculated !!", false},
  };
  for (const auto& c : cases) {
    write_file("tessor.ini", c.ini);
    fs::remove("tessor_pat_x.xy");
    auto r = job(c.lines);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.lines << r.screen;
    EXPECT_EQ(fs::exists("tessor_pat_x.xy"), c.files) << c.lines;
    EXPECT_EQ(r.status, 0) << c.lines;
  }
  // No atoms: the list is still generated.
  auto r = job("CELL 5 5 5\nSPGR P m -3 m\nWAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=40 OUT PAT\n");
  EXPECT_FALSE(table(r.screen, "num    h   k   l     m", 9).empty());
}

// Counts of 10^7 and more (a scale the settings allow; in a keyword run,
// a MATRIX with a half-integer element) stopped the writer with the PRF file cut after its
// head; the count fields widen instead (the columns are tab-separated) and
// every point is written whole, while a pattern below 10^7 keeps its F8.
// The observed counts follow the calculated ones past 2^31 (a galena cell
// of 3 x 3 x 3, whose counts reach 3.9e9): they were drawn as 32-bit
// counts, which stopped at 2^31.
TEST_F(Sfcalc, HighPatternCountsWidenTheirFields) {
  const struct {
    const char* ini;
    std::string lines;
    double at_least;  // the highest count
  } cases[] = {
      {"[PATTERN SIMULATION]\nX_pattern_scale = 1000000\n", std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=25 2THETA_MAX=35 PAT\n", 1.0e7},
      {"[PATTERN SIMULATION]\nX_pattern_scale = 100000000\n", std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=25 2THETA_MAX=35 PAT\n", 1.0e7},
      // Galena's supercell of its 8 atoms a cell (the orbits of the two read).
      {"[PATTERN SIMULATION]\nX_pattern_scale = 0.05\n",
       "TITL galena\nCELL 5.936 5.936 5.936 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nATOM Pb1 Pb 0 0 0\n"
       "ATOM S1 S 0.5 0.5 0.5\nSUPERCELL 3 3 3\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=120 PAT\n",
       3.0e9},
  };
  for (const auto& c : cases) {
    write_file("tessor.ini", c.ini);
    fs::remove("tessor_pat_x.prf");
    auto r = job(c.lines);
    EXPECT_EQ(r.status, 0) << c.lines << r.screen;
    EXPECT_EQ(r.screen.find("Problem of writing format in PRF file"), std::string::npos) << c.lines;
    const auto points = xy_points("tessor_pat_x.xy");
    ASSERT_FALSE(points.empty()) << c.lines;
    const std::vector<std::string> prf = lines_of(read_file("tessor_pat_x.prf"));
    ASSERT_GT(prf.size(), 4 + points.size()) << c.lines;
    double ymax = 0;
    for (std::size_t i = 4; i < 4 + points.size(); ++i) {
      EXPECT_EQ(prf[i].find('*'), std::string::npos) << prf[i];
      std::istringstream in(prf[i]);
      double tt = 0, yo = 0, yc = 0;
      in >> tt >> yo >> yc;
      ymax = std::max({ymax, yo, yc});
      // A Poisson count about its mean: within 7 standard deviations and
      // the rounding of single precision.
      EXPECT_LE(std::fabs(yo - yc), 7.0 * std::sqrt(yc) + 2.4e-7 * yc + 1.0) << prf[i];
    }
    EXPECT_GE(ymax, c.at_least) << c.lines;
  }
}

TEST_F(Sfcalc, Pm2kFileThatCannotBeCreatedIsReported) {
  fs::create_directory("PM2K_hkl.inp");
  auto r = job(std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=25 2THETA_MAX=35 PAT PM2K\n");
  EXPECT_NE(r.screen.find("  !! PM2K_hkl.inp cannot be created"), std::string::npos);
  EXPECT_TRUE(fs::exists("tessor_pat_x.prf"));
}

// The pattern files of a structure read from a file take its folder and the
// stem of its own name; the headers name the file.
TEST_F(Sfcalc, PatternFilesOfAStructureFileTakeItsStem) {
  EXPECT_EQ(tessor::file_stem("./a.cif"), "./a");
  EXPECT_EQ(tessor::file_stem("run.2/x1.b.ins"), "run.2/x1.b");
  tessor_test::Screen screen;
  tessor::TESSOR_INIT();
  using namespace tessor;
  CELL_PARAM.param = {5.64f, 5.64f, 5.64f};
  CELL_PARAM.angle = {90, 90, 90};
  CELL_KNOWN = SPGR_KNOWN = WAVE_KNOWN = true;
  SPACE_GROUP_SYMBOL = "F m -3 m";
  WAVELENGTH = 1.54059f;
  ATOM_COUNT = 1;
  ATOM_LABEL[1] = "Na1234567";
  ATOM_SYMBOL[1] = "NA";
  ATOM_COORD[1] = {0, 0, 0};
  ATOM_OCC_PERC[1] = 1;
  INS_FILE_KNOWN = true;
  INS_FILE_NAME = "./a.ins";
  HKL_RANGE_KIND.fill(false);
  HKL_RANGE_KIND[RANGE_2THETA] = true;
  HKL_RANGE_MIN = 30;
  HKL_RANGE_MAX = 33;
  HKL_PAT = HKL_PDPF = true;
  PLOT_PRF = false;
  GENERATE_HKL();
  ASSERT_TRUE(fs::exists("a_pat_x.PRF"));
  ASSERT_TRUE(fs::exists("a_pat_x.XY"));
  const std::string xy = read_file("a_pat_x.XY");
  EXPECT_NE(xy.find("\n! . Input INS file : ./a.ins\n"), std::string::npos);
  EXPECT_NE(xy.find("\n!      Na1234    NA   0.00000"), std::string::npos);  // a long label cut to six
  EXPECT_EQ(lines_of(read_file("a_pat_x.PRF"))[0],
            "Simulation of X-ray diffraction pattern. PRF file created by TESSOR (input INS file :./a.ins)");
  const auto pdpf = lines_of(read_file("a_pat_x.PDPF"));
  ASSERT_GT(pdpf.size(), 8u);
  EXPECT_EQ(pdpf[3], "! Input CIF file   : ./a.ins");
  EXPECT_EQ(pdpf[4], "! Sample ID        : ?");
  EXPECT_EQ(pdpf[7], "! Structural informations:");
  tessor::TESSOR_INIT();
}

}  // namespace

// Every kind of range reaches d = 0.1 A at most, and the reflections it asks
// for are counted before the list is made; the refusal names the keyword
// and the line of the job file, and the value at the bound is taken.
TEST_F(Sfcalc, RangesBeyondTheBoundAreRefusedBeforeTheListIsMade) {
  const struct {
    std::string lines;
    const char* message;  // nullptr: taken
  } cases[] = {
      {std::string(nacl) + "GEN_HKL D_MIN=0.01 D_MAX=10\n", "GEN_HKL: the range reaches d = 0.01 A, below 0.1 A"},
      {std::string(nacl) + "GEN_HKL D_MIN=0 D_MAX=10\n", "GEN_HKL: the range reaches d = 0 A, below 0.1 A"},
      // D_STAR words are read as d.
      {std::string(nacl) + "GEN_HKL D_STAR_MIN=0.05 D_STAR_MAX=2\n", "GEN_HKL: the range reaches d = 0.05 A"},
      {std::string(nacl) + "WAVE 0.02\nGEN_HKL 2THETA_MIN=0 2THETA_MAX=170\n", "GEN_HKL: the range reaches d = 0.01"},
      {std::string(nacl) + "WAVE 0.02\nGEN_HKL THETA_MIN=0 THETA_MAX=10\n", "GEN_HKL: the range reaches d = 0.0575"},
      {std::string(nacl) + "WAVE 0.011\nFC_MAX\n", "FC_MAX: the range reaches d = 0.0212504 A"},
      {"CELL 100 100 100 90 90 90\nSPGR P 1\nGEN_HKL D_MIN=0.1 D_MAX=10\n",
       "GEN_HKL: Too many reflections: about 4.19E+09 for d = 0.1 A in the cell 100 100 100 90 90 90 (at most 5000000)"},
      {"CELL 40 40 40 90 90 90\nSPGR P -1\nGEN_HKL Q_MIN=0 Q_MAX=20\n", "GEN_HKL: Too many reflections: about 8.65E+06 for d = 0.314159 A"},
      {std::string(nacl) + "GEN_HKL D_MIN=0.1 D_MAX=10\n", nullptr},
      {std::string(nacl) + "GEN_HKL Q_MIN=0 Q_MAX=62.83\n", nullptr},
      {std::string(nacl) + "GEN_HKL STL_MIN=0 STL_MAX=5\n", nullptr},
  };
  for (const auto& c : cases) {
    auto r = job(c.lines);
    EXPECT_EQ(r.status, 0) << c.lines;
    const std::size_t lines = std::count(c.lines.begin(), c.lines.end(), '\n');
    if (c.message) {
      EXPECT_NE(r.screen.find(std::string("  ! ") + c.message), std::string::npos) << c.lines << r.screen;
      EXPECT_NE(r.screen.find("   >> in file job.qbf, line " + std::to_string(lines)), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("reflections in the"), std::string::npos) << c.lines;
    } else {
      EXPECT_NE(r.screen.find("   4543"), std::string::npos) << c.lines << r.screen;
    }
  }
}

// A count of a million reflections or more is listed whole; a list that
// cannot be allocated ends the run with status 1 (run under an address-space
// limit that the list of four million reflections exceeds).
TEST_F(Sfcalc, LargeListsAreCountedWholeAndAFailedAllocationEndsTheRun) {
  auto r = job("CELL 20 20 20 90 90 90\nSPGR P 1\nGEN_HKL D_MIN=0.2 D_MAX=10\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("Nb of reflections in the  0.20000 - 10.00000 d_hkl(A) range: 4187806"), std::string::npos)
      << r.screen;
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit";
  r = brtl_test::run_with_input("/usr/bin/prlimit", {"--as=100000000", TESSOR_EXE, "job.qbf"}, "");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("! Problem to allocate memory for reflex_HKL array"), std::string::npos) << r.screen;
}

// The size and strain of a pattern lie within what the headers of its files
// hold; a refused value stores nothing of the line.
TEST_F(Sfcalc, SizeAndStrainBeyondTheirFieldsAreRefused) {
  const struct {
    const char* option;
    const char* message;
  } cases[] = {
      {"SIZE=1e30", "GEN_HKL: SIZE=1E30 is out of range (1 to 99999)"},
      {"SIZE=0", "GEN_HKL: SIZE=0 is out of range (1 to 99999)"},
      {"SIZE=NAN", "GEN_HKL: NAN is not a finite number: the keyword is not taken"},
      {"STRAIN=-5", "GEN_HKL: STRAIN=-5 is out of range (0 to 0.5)"},
      {"STRAIN=INF", "GEN_HKL: INF is not a finite number: the keyword is not taken"},
      {"STRAIN_U=-1", "GEN_HKL: STRAIN_U=-1 is out of range (0 to 99)"},
      {"SIZE_Y=1000", "GEN_HKL: SIZE_Y=1000 is out of range (0 to 99)"},
  };
  for (const auto& c : cases) {
    fs::remove("tessor_pat_x.prf");
    auto r = job(std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT " + c.option + "\n");
    EXPECT_NE(r.screen.find(std::string("  ! ") + c.message + " !"), std::string::npos) << c.option << r.screen;
    EXPECT_NE(r.screen.find("   >> in file job.qbf, line 6"), std::string::npos) << r.screen;
    EXPECT_FALSE(fs::exists("tessor_pat_x.prf")) << c.option;
  }
  auto r = job(std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT SIZE=99999 STRAIN=0.5\n");
  EXPECT_EQ(r.status, 0);
  const std::string prf = read_file("tessor_pat_x.prf");
  EXPECT_EQ(prf.find('*'), std::string::npos) << prf;
  EXPECT_NE(prf.find("99999.00"), std::string::npos) << prf;
}

// The pattern files are checked outputs: a .prf or .xy that cannot be
// written (a link to a private full device) ends the run with status 1 and
// the file's name, and the device stays a device.
TEST_F(Sfcalc, PatternFilesThatCannotBeWrittenEndTheRunWithAnError) {
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  for (const char* file : {"tessor_pat_x.prf", "tessor_pat_x.xy", "tessor_pat_x.pdpf"}) {
    SCOPED_TRACE(file);
    for (const char* f : {"tessor_pat_x.prf", "tessor_pat_x.xy", "tessor_pat_x.pdpf"}) fs::remove(f);
    fs::create_symlink("full", file);
    auto r = job(std::string(nacl) + "WAVE 1.5\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT_PDPF\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(std::string("Error writing file ") + file), std::string::npos) << r.screen;
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_character_file("full"));
  }
}
