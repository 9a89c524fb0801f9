// The pattern calculation and the job files: structure factors against
// python3-cctbx direct summation (tools/make_plover_oracles.py), the point
// tables, the supercell, the files written and the keyword reader.
#include <gtest/gtest.h>

#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_test.h"
#include "plover.h"
#include "sf_oracle.h"

namespace fs = std::filesystem;
using namespace plover;

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);


std::vector<std::string> lines_of(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}


// The boxes shown since the last reset.
std::vector<std::string> boxes() {
  std::vector<std::string> out;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Box) out.push_back(e.title + ": " + e.text);
  return out;
}

// Rutile (P 42/m n m) as a CIF file, rutile.cif.
void write_rutile_cif() {
  brtl_test::write_file("rutile.cif",
             "data_rutile\n_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n"
             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
             "_symmetry_space_group_name_H-M 'P 42/m n m'\n"
             "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
             "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n_atom_site_occupancy\n"
             "Ti1 Ti 0 0 0 0.42 1\nO1 O 0.3048 0.3048 0 0.60 1\n");
}

class PloverCalc : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::WInitialise();
    kit::test::reset();
    job = Powder_Job{};
    work = Calculation_Work{};
    Job_Status = 0;
    Set_Default_Job();
    supercell_seed = 12345u;
  }
  // A fresh job opened from k.qbf of `text` (a box answered when `answer`).
  void open_fresh(const std::string& text, bool answer) {
    kit::test::reset();
    job = Powder_Job{};
    Set_Default_Job();
    brtl_test::write_file("k.qbf", text);
    if (answer) kit::test::queue_answer(kit::test::Answer::OK);
    open("k.qbf");
  }
  // Opens a job file as the Open command does after its dialog.
  void open(const std::string& name) {
    job.job_file = name;
    job.code = name.substr(0, name.rfind('.'));
    Read_Job_File();
  }
  void template_job(int kind) {
    job.code = "SrTiO3_Template";
    ASSERT_TRUE(write_template_lines("SrTiO3_Template.qbf", "SrTiO3_Template_plovet.dat"));
    open("SrTiO3_Template.qbf");
    ASSERT_EQ(Job_Status, 0);
    job.rec.job_kind = kind;
    job.pattern_file = "pattern.dat";
  }
};

using plover_test::Oracle;
using plover_test::oracle;

// The reflections of the last calculation against the oracle: the same
// number, and pairwise (both sorted by 2theta, then |F|) the same
// multiplicity, 2theta and |F| (the library's |F| is `factor` times the
// oracle's, by its occupancy convention).
void expect_like_oracle(const std::string& which, double factor, double rel) {
  const std::vector<Oracle> o = oracle(which);
  ASSERT_FALSE(o.empty());
  struct Got {
    int mult;
    double tth, F;
  };
  std::vector<Got> g;
  for (int i = 0; i < work.reflections.NRef; ++i) {
    const auto& r = work.reflections.Ref[static_cast<std::size_t>(i)];
    g.push_back({r.Mult, 2.0 * std::asin(job.rec.lambda * r.Stl) * 180.0 / M_PI, r.Fcalc / factor});
  }
  std::vector<Oracle> os = o;
  auto key = [](double t, double f) { return std::make_pair(std::round(t * 1000.0), f); };
  std::sort(os.begin(), os.end(), [&](auto& a, auto& b) { return key(a.tth, a.F) < key(b.tth, b.F); });
  std::sort(g.begin(), g.end(), [&](auto& a, auto& b) { return key(a.tth, a.F) < key(b.tth, b.F); });
  ASSERT_EQ(g.size(), os.size()) << which;
  for (std::size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(g[i].mult, os[i].mult) << which << " " << os[i].h << os[i].k << os[i].l;
    EXPECT_NEAR(g[i].tth, os[i].tth, 2e-3) << which << " " << os[i].h << os[i].k << os[i].l;
    EXPECT_NEAR(g[i].F, os[i].F, rel * std::abs(os[i].F) + 1e-3 * rel) << which << " " << os[i].h << os[i].k << os[i].l;
  }
}

// The template gives occupancies as site multiplicities (1, 1, 3), which the
// library sums over the 48 operators of P m -3 m: 48 times the oracle's |F|.
// The library's scattering lengths are in 10^-12 cm, the oracle's in fm.
// The list holds all 23 unique reflections (the library's bound for the
// list, 20 for this cell, is not enough).
TEST_F(PloverCalc, TemplateStructureFactorsMatchDirectSummation) {
  template_job(1);
  Calculate_Pattern();
  ASSERT_EQ(Job_Status, 0);
  expect_like_oracle("srtio3_neutron", 4.8, 2e-4);
  template_job(0);
  Calculate_Pattern();
  ASSERT_EQ(Job_Status, 0);
  expect_like_oracle("srtio3_xray", 48.0, 1e-2);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PloverCalc, RutileFromCifMatchesDirectSummation) {
  write_rutile_cif();
  open("rutile.cif");
  ASSERT_EQ(Job_Status, 0) << (boxes().empty() ? "" : boxes()[0]);
  job.pattern_file = "rutile.dat";
  job.code = "rutile";
  for (int kind : {1, 0}) {
    job.rec.job_kind = kind;
    Calculate_Pattern();
    ASSERT_EQ(Job_Status, 0);
    expect_like_oracle(kind == 1 ? "rutile_neutron" : "rutile_xray", kind == 1 ? 0.1 : 1.0, kind == 1 ? 2e-4 : 1e-2);
  }
}

// The QBF file the calculator writes of the same CIF (its own test keeps
// the file as the calculator writes it) gives the CIF's pattern: the file
// states that its occupancies are chemical ones, and the structure reader
// weighs them by their sites.
TEST_F(PloverCalc, RutileQbfOfTheCalculatorGivesTheCifPattern) {
  fs::copy_file(std::string(TESSOR_TEST_DATA) + "/rutile_CIF.QBF", "rutile_CIF.QBF");
  open("rutile_CIF.QBF");
  ASSERT_EQ(Job_Status, 0) << (boxes().empty() ? "" : boxes()[0]);
  job.pattern_file = "rutile.dat";
  for (int kind : {1, 0}) {
    job.rec.job_kind = kind;
    Calculate_Pattern();
    ASSERT_EQ(Job_Status, 0);
    expect_like_oracle(kind == 1 ? "rutile_neutron" : "rutile_xray", kind == 1 ? 0.1 : 1.0, kind == 1 ? 2e-4 : 1e-2);
  }
}

// The files were recorded from a summation of the structure factors with
// library cosines of the angle 2 pi (h.x + t) rounded to single precision;
// the present one sums the same terms in the same order, with polynomial
// cosines of the angle reduced to one turn first.  Either carries single
// precision: a written value may move by one unit of its last digit or by
// eight units in the last place of a float (2^-20 of it), whichever is more.
double single_precision(const std::vector<std::string>&, std::size_t, double value, double unit) {
  return std::max(unit, std::ldexp(std::fabs(value), -20));
}

// The words of a line of the reflection table: H K L Mult SinTh/Lda dspc
// |Fc| Phase F-Real F-Imag |Fc|^2 Num.
bool reflection_line(const std::vector<std::string>& words) {
  if (words.size() != 12) return false;
  double v, u;
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return brtl_test::printed_number(w, v, u); });
}

// The largest |Fc| of a listing's reflection table.
double largest_modulus(const std::string& listing) {
  std::istringstream in(listing);
  double fmax = 0.0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::vector<std::string> words;
    for (std::string w; l >> w;) words.push_back(w);
    if (reflection_line(words)) fmax = std::max(fmax, std::fabs(std::stod(words[6])));
  }
  return fmax;
}

// In the reflection table, a sum of many terms is certain to some units in
// the last place of the sum of their sizes, not of its own value: the real
// and imaginary parts and |Fc| may move by 2^-20 of the largest |Fc| (a
// measure of the sum of the sizes), the phase by the angle such a move makes
// at |Fc|, |Fc|^2 by what it makes of the square; the other columns and the
// other lines as single_precision allows.
brtl_test::NumberAllowance reflection_table(double fmax) {
  return [fmax](const std::vector<std::string>& words, std::size_t word, double value, double unit) {
    if (!reflection_line(words) || word < 6 || word > 10) return single_precision(words, word, value, unit);
    const double d = std::max(unit, std::ldexp(fmax, -20)), f = std::fabs(std::stod(words[6]));
    if (word == 7) return unit + (f > 0.0 ? std::min(180.0, 57.29577951308232 * std::sqrt(2.0) * d / f) : 180.0);
    if (word == 10) return unit + 2.0 * f * d + d * d;
    return d;
  };
}

// The pattern file and the listing (with its reflection table) of jobs that
// reach every branch of the profile sum, as the calculation wrote them when
// they were recorded: the plain template for both radiations, and randomised
// rutile supercells in P 1 (many reflections of one spacing, reflections
// whose windows reach past either end of the range, Lorentzian peaks with
// the widest window).
TEST_F(PloverCalc, WrittenFilesOfRecordedJobs) {
  write_rutile_cif();
  struct Case {
    std::string name;
    std::function<void()> set;
  };
  auto rutile_supercell = [this](int kind, int n3) {
    open("rutile.cif");
    job.rec.job_kind = kind;
    job.supercell = true;
    job.n1 = 2, job.n2 = 1, job.n3 = n3;
    job.box = 0.1f;
  };
  const std::vector<Case> cases = {
      {"template_neutron", [this] { template_job(1); }},
      {"template_xray",
       [this] {
         template_job(0);
         job.rec.thmin = 10.0f, job.rec.step = 0.1f, job.rec.thmax = 100.0f;
       }},
      {"rutile_supercell_neutron",
       [&] {
         rutile_supercell(1, 2);
         job.rec.thmin = 20.0f, job.rec.thmax = 60.0f;
       }},
      {"rutile_supercell_xray_lorentzian",
       [&] {
         rutile_supercell(0, 1);
         job.rec.Ls = 150.0f, job.rec.Gs = 20000.0f;
         job.rec.U = 0.001f, job.rec.V = -0.001f, job.rec.W = 0.002f;
         job.rec.thmin = 30.0f, job.rec.step = 0.04f, job.rec.thmax = 70.0f;
       }},
  };
  for (const Case& c : cases) {
    job = Powder_Job{};
    Set_Default_Job();
    c.set();
    job.code = c.name;
    job.pattern_file = c.name + ".dat";
    job.save_reflections = true;
    job.rec.s_max = s_max_rule(job.rec.lambda, job.rec.thmax);
    Job_Status = 0;
    Calculate_Pattern();
    ASSERT_EQ(Job_Status, 0) << c.name;
    const std::string golden = std::string(PLOVER_TEST_DATA) + "/written_" + c.name;
    EXPECT_EQ(brtl_test::difference_beyond_last_digit(brtl_test::read_file(c.name + ".dat"),
                                                      brtl_test::read_file(golden + ".dat"), single_precision),
              "")
        << c.name << ".dat";
    const std::string listing = brtl_test::read_file(golden + ".powder");
    EXPECT_EQ(brtl_test::difference_beyond_last_digit(brtl_test::read_file(c.name + ".powder"), listing,
                                                      reflection_table(largest_modulus(listing))),
              "")
        << c.name << ".powder";
  }
  EXPECT_TRUE(boxes().empty());
}

// The comparison with the recorded files lets only rounding through: a
// last digit moved by one, a pattern value by single precision, a weak
// reflection's phase by what the rounding of its parts makes of it; not a
// value moved further, a word, a number printed otherwise or a line more.
TEST(RecordedFiles, ComparisonLetsOnlyRoundingThrough) {
  const std::string row = "   1   0   0    2       0.05442       9.18740       0.04840    -104.49342      -0.01211      "
                          "-0.04686         0.002       1";
  const std::string table = "   2   0   0    2       0.10884       4.59370     115.02603     180.00000    -115.02603       "
                            "0.00000     13230.988      20\n" + row + "\n";
  auto changed = [&](const std::string& from, const std::string& to) {
    std::string t = table;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string got, want;
    bool pattern, same;
  };
  const std::vector<Case> cases = {
      {"  15814.8008  1.0000\n", "  15814.8037  1.0000\n", true, true},  // 3 units of a float of 15815
      {"  15814.8408  1.0000\n", "  15814.8037  1.0000\n", true, false},
      {"  1.0001  2.0000\n", "  1.0000  2.0000\n", true, true},
      {"  1.0002  2.0000\n", "  1.0000  2.0000\n", true, false},
      {"  1.000  2.0000\n", "  1.0000  2.0000\n", true, false},
      {"  1.0000  2.0000\n  3.0\n", "  1.0000  2.0000\n", true, false},
      {" => Lambda:    1.56000\n", " => Lambda    1.56000\n", true, false},
      {changed("-104.49342", "-104.49291"), table, false, true},
      {changed("-104.49342", "-104.29342"), table, false, false},
      {changed("13230.988", "13230.986"), table, false, true},
      {changed("-0.04686", "-0.04986"), table, false, false},
      {changed("0.05442", "0.05444"), table, false, false},
  };
  for (const Case& c : cases) {
    const std::string d = c.pattern ? brtl_test::difference_beyond_last_digit(c.got, c.want, single_precision)
                                    : brtl_test::difference_beyond_last_digit(
                                          c.got, c.want, reflection_table(largest_modulus(c.want)));
    EXPECT_EQ(d.empty(), c.same) << c.got << d;
  }
}

TEST_F(PloverCalc, PointCountsOfRanges) {
  struct Case {
    float lo, hi, step;
    int n;
  };
  for (const Case& c : {Case{1, 140, 0.05f, 2781}, Case{0, 140, 0.05f, 2801}, Case{20, 20, 0.05f, 1},
                        Case{30, 20, 0.05f, 0}, Case{1, 140, 0.0f, 0}, Case{1, 140, -0.05f, 0}})
    EXPECT_EQ(pattern_points(c.lo, c.hi, c.step), c.n) << c.lo << " " << c.hi << " " << c.step;
}

TEST_F(PloverCalc, PatternFileAndListingOfTheStartJob) {
  template_job(1);
  Calculate_Pattern();
  ASSERT_EQ(Job_Status, 0);
  const std::vector<std::string> p = lines_of("pattern.dat");
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], "!Powder diffraction pattern calculation for SrTiO3  => lambda,Ls,Gs:  1.5600 4900.0 4900.0");
  EXPECT_EQ(p[1], "    1.0000    0.0500  140.0000");
  // 2781 values, eight a line, each the calculated value plus 20 counts.
  EXPECT_EQ(p.size(), 2u + (2781 + 7) / 8);
  std::vector<double> y;
  for (std::size_t i = 2; i < p.size(); ++i) {
    EXPECT_EQ(p[i].size() % 16, 0u);
    std::istringstream s(p[i]);
    for (double v; s >> v;) y.push_back(v);
  }
  ASSERT_EQ(y.size(), 2781u);
  EXPECT_NEAR(y.front(), 20.0 + work.pattern.Y_Calc.front(), 1e-3);
  EXPECT_GT(*std::max_element(y.begin(), y.end()), 1000.0);
  // The strongest point lies on the strongest reflection, (1 1 0) at 32.86 degrees for neutrons.
  const std::size_t imax = static_cast<std::size_t>(std::max_element(y.begin(), y.end()) - y.begin());
  const double tth_max = 1.0 + 0.05 * static_cast<double>(imax);
  EXPECT_TRUE(std::abs(tth_max - 40.536) < 0.06 || std::abs(tth_max - 57.99) < 0.06 || std::abs(tth_max - 32.86) < 0.06)
      << tth_max;

  const std::string l = brtl_test::read_file("SrTiO3_Template.powder");
  for (const char* want : {"              ------ PROGRAM: POWDER PATTERN CALCULATION  ------",
                           " => CALCULATION OF NEUTRON POWDER DIFFRACTION PATTERN",
                           " => Resolution parameters UVWX:    0.02000  -0.02000   0.12000   0.00150",
                           " => Lambda:    1.56000", " => Background level:   20.00000 counts",
                           " => Lorentzian and Gaussian sizes:    4900.00   4900.00",
                           " => 2Theta range and step:    1.00000   0.05000 140.00000",
                           " => Maximum sin(Theta)/Lambda (for generating reflections):    0.61918"})
    EXPECT_NE(l.find(want), std::string::npos) << want;
  EXPECT_EQ(l.find("SUPERCELL"), std::string::npos);
  EXPECT_EQ(l.find("LIST OF REFLECTIONS AND STRUCTURE FACTORS"), std::string::npos);
  // With the reflections asked for, their table follows, for the radiation of the job.
  job.save_reflections = true;
  for (int kind : {1, 0}) {
    job.rec.job_kind = kind;
    Calculate_Pattern();
    const std::string r = brtl_test::read_file("SrTiO3_Template.powder");
    EXPECT_NE(r.find(kind == 1 ? "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)"
                               : "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)"),
              std::string::npos);
  }
}

// A supercell of one cell with no displacement lists every orbit point once
// in P 1 and gives the same pattern as the structure in its own group.
TEST_F(PloverCalc, OneCellSupercellWithoutBoxEqualsThePlainPattern) {
  template_job(1);
  Calculate_Pattern();
  ASSERT_EQ(Job_Status, 0);
  const std::vector<float> plain = work.pattern.Y_Calc;
  job.supercell = true;
  job.n1 = job.n2 = job.n3 = 1;
  job.box = 0.0f;
  Calculate_Pattern();
  ASSERT_EQ(Job_Status, 0);
  EXPECT_EQ(work.atoms.Atom_Count, 5);  // Sr, Ti and three O
  ASSERT_EQ(work.pattern.Y_Calc.size(), plain.size());
  const float top = *std::max_element(plain.begin(), plain.end());
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_NEAR(work.pattern.Y_Calc[i], plain[i], 1e-3f * top) << i;
  const std::string l = brtl_test::read_file("SrTiO3_Template.powder");
  EXPECT_NE(l.find(" -- SUPERCELL Calculations, atoms randomly generated around ideal positions"), std::string::npos);
  EXPECT_NE(l.find("    Tilwen :   1 x   1 x   1"), std::string::npos);
}

TEST_F(PloverCalc, SupercellLabelsPositionsAndSeed) {
  template_job(1);
  job.supercell = true;
  job.n1 = 2, job.n2 = 1, job.n3 = 3;
  job.box = 0.2f;
  Calculate_Pattern();
  ASSERT_EQ(Job_Status, 0);
  ASSERT_EQ(work.atoms.Atom_Count, 2 * 1 * 3 * 5);
  // Cell i = 1, j = 0, k = 2 is the last of its block: k runs innermost.
  const auto& a = work.atoms.Atoms[static_cast<std::size_t>((1 * 3 + 2) * 5)];
  EXPECT_EQ(std::string(a.Label.trimmed()), "Sr_010002");
  EXPECT_NEAR(a.Coords[0], (1 + 0.5) / 2.0, 0.5 * 0.2 / 3.9 / 2.0 + 1e-6);
  EXPECT_NEAR(a.Coords[2], (2 + 0.5) / 3.0, 0.5 * 0.2 / 3.9 / 3.0 + 1e-6);
  EXPECT_NEAR(work.bx, 0.5f * 0.2f / 3.9f, 1e-7);
  const std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> first = work.atoms.Atoms;
  Calculate_Pattern();
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].Coords, work.atoms.Atoms[i].Coords);
  supercell_seed = 999u;
  Calculate_Pattern();
  EXPECT_NE(first[0].Coords, work.atoms.Atoms[0].Coords);
}

TEST_F(PloverCalc, RangeWithoutPointsIsRefusedBeforeAnyFile) {
  template_job(1);
  for (float step : {0.0f, -0.1f}) {
    job.rec.step = step;
    Job_Status = 0;
    kit::test::queue_answer(kit::test::Answer::OK);
    Calculate_Pattern();
    EXPECT_EQ(Job_Status, 1);
  }
  job.rec.step = 0.05f;
  job.rec.thmax = 0.5f;
  Job_Status = 0;
  kit::test::queue_answer(kit::test::Answer::OK);
  Calculate_Pattern();
  EXPECT_EQ(Job_Status, 1);
  EXPECT_FALSE(fs::exists("pattern.dat"));
  EXPECT_FALSE(fs::exists("SrTiO3_Template.powder"));
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0], "Error Message: The 2Theta range and step give no point of the pattern!");
}

// Reflections of one spacing share their peak shape: the pattern of a list
// is, bit for bit, the sum in list order of the patterns of its reflections
// each alone (runs of equal sin(theta)/lambda, a reflection below the range
// whose tail reaches point 1, others past its end, one at the origin).
TEST_F(PloverCalc, ReflectionsOfOneSpacingAddAsEachAlone) {
  Job_Record rec;
  rec.thmin = 20.0f, rec.thmax = 60.0f, rec.step = 0.05f, rec.scale = 0.013f;
  struct Refl {
    float tth;
    int mult;
    float F;
  };
  const std::vector<Refl> list = {{0.0f, 2, 9.0f},   {15.0f, 2, 4.0f},  {31.7f, 2, 1.5f},  {31.7f, 2, 2.5f},
                                  {31.7f, 4, 0.25f}, {31.71f, 2, 3.0f}, {44.2f, 2, 7.0f},  {59.98f, 2, 2.0f},
                                  {59.98f, 2, 5.0f}, {75.0f, 2, 8.0f},  {75.0f, 2, 1.0f}};
  auto reflections = [&](std::size_t from, std::size_t to) {
    BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE r;
    for (std::size_t i = from; i < to; ++i) {
      BRTL_Reflections_Utilities::REFLECTION_TYPE one;
      one.Stl = std::sin(list[i].tth * 0.5f * static_cast<float>(M_PI) / 180.0f) / rec.lambda;
      one.Mult = list[i].mult;
      one.Fcalc = list[i].F;
      r.Ref.push_back(one);
    }
    r.NRef = static_cast<int>(r.Ref.size());
    return r;
  };
  BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE whole, alone;
  Calc_Profile(rec, reflections(0, list.size()), whole);
  ASSERT_EQ(whole.Npts, 801);
  std::vector<float> sum(static_cast<std::size_t>(whole.Npts), 0.0f);
  for (std::size_t i = 0; i < list.size(); ++i) {
    Calc_Profile(rec, reflections(i, i + 1), alone);
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += alone.Y_Calc[k];
  }
  for (std::size_t k = 0; k < sum.size(); ++k) ASSERT_EQ(whole.Y_Calc[k], sum[k]) << k;
  EXPECT_GT(whole.Y_Calc.front(), 0.0f);
  EXPECT_GT(whole.Y_Calc.back(), 0.0f);
}

// A reflection at theta = 90 degrees has no Lorentz factor and is skipped.
TEST_F(PloverCalc, ReflectionAtNinetyDegreesIsSkipped) {
  Job_Record rec;
  rec.thmin = 170.0f, rec.thmax = 180.0f, rec.step = 0.5f, rec.scale = 1.0f;
  BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE refl;
  refl.NRef = 1;
  refl.Ref.resize(1);
  refl.Ref[0].Mult = 2;
  refl.Ref[0].Fcalc = 3.0f;
  refl.Ref[0].Stl = 1.0f / rec.lambda;
  BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
  Calc_Profile(rec, refl, p);
  ASSERT_EQ(p.Npts, 21);
  for (float v : p.Y_Calc) EXPECT_TRUE(std::isfinite(v) && v == 0.0f);
}

// Counts of 1e10 and more (a negative B that a structure may give raises
// the high angles that far) are written whole after a blank: the file reads
// back value for value, with no asterisks and no two values run together,
// and a line whose values fit keeps its columns of 16.
TEST_F(PloverCalc, CountsTooWideForTheirColumnAreWrittenWhole) {
  BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
  p.Title = "wide";
  p.X_Min = 10.0f, p.Step = 0.5f, p.X_Max = 16.0f;
  const std::vector<float> counts = {1.5f, 2.0e9f, 9.5e9f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f,
                                     5.8e10f, 6.4e10f, 1.25e12f, 8.0f, 9.0f};
  p.Npts = static_cast<int>(counts.size());
  p.Y_Calc = counts;
  ASSERT_TRUE(Write_Pattern_File("wide.dat", p, 0.0f));
  const std::vector<std::string> l = lines_of("wide.dat");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2].size(), 8u * 16u) << l[2];
  EXPECT_EQ(l[2].substr(0, 32), "          1.5000 2000000000.0000");
  std::vector<double> y;
  for (std::size_t i = 2; i < l.size(); ++i) {
    EXPECT_EQ(l[i].find('*'), std::string::npos) << l[i];
    std::istringstream in(l[i]);
    for (double v; in >> v;) y.push_back(v);
  }
  ASSERT_EQ(y.size(), counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_NEAR(y[i], counts[i], 1e-6 * std::fabs(counts[i]) + 1e-4) << i;
}

TEST_F(PloverCalc, UnwritablePatternFileGivesMessageAndStatus) {
  template_job(1);
  job.pattern_file = "no_such_folder/pattern.dat";
  kit::test::queue_answer(kit::test::Answer::OK);
  Calculate_Pattern();
  EXPECT_EQ(Job_Status, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Error Message: The file no_such_folder/pattern.dat cannot be written (No such file or directory)!");
  EXPECT_FALSE(fs::exists("SrTiO3_Template.powder"));
}

// A listing or a job file that cannot be written: the message, status 1.
TEST_F(PloverCalc, UnwritableListingAndJobFile) {
  template_job(1);
  job.code = "no_such_folder/job";
  kit::test::queue_answer(kit::test::Answer::OK);
  Calculate_Pattern();
  EXPECT_EQ(Job_Status, 1);
  Job_Status = 0;
  kit::test::queue_answer(kit::test::Answer::OK);
  Write_Job_File();
  EXPECT_EQ(Job_Status, 1);
  EXPECT_EQ(boxes(),
            (std::vector<std::string>{
                "Error Message: The file no_such_folder/job.powder cannot be written (No such file or directory)!",
                "Error Message: The job file no_such_folder/job.qbf cannot be written (No such file or directory)!"}));
}

// The pattern, the listing, the job file and a template saved into a
// folder that refuses writing: each box gives the system's reason.
TEST_F(PloverCalc, FilesIntoAReadOnlyFolderSayTheSystemsReason) {
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  struct Row {
    const char* what;
    std::function<void()> save;
    std::string box;
  };
  const std::vector<Row> rows = {
      {"pattern",
       [this] {
         template_job(1);
         job.pattern_file = "ro/pattern.dat";
         Calculate_Pattern();
       },
       "Error Message: The file ro/pattern.dat cannot be written (Read-only file system)!"},
      {"listing",
       [this] {
         template_job(1);
         job.code = "ro/job";
         Calculate_Pattern();
       },
       "Error Message: The file ro/job.powder cannot be written (Read-only file system)!"},
      {"job file",
       [this] {
         template_job(1);
         job.code = "ro/job";
         Write_Job_File();
       },
       "Error Message: The job file ro/job.qbf cannot be written (Read-only file system)!"},
      {"template over a folder",
       [] {
         fs::create_directory("Template.qbf");
         kit::test::queue_file("Template.qbf");
         Write_Template();
       },
       "Error Message: The template Template.qbf cannot be written (Is a directory)!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    kit::test::clear_transcript();
    brtl::units::clear_write_fault();
    Job_Status = 0;
    kit::test::queue_answer(kit::test::Answer::OK);
    r.save();
    EXPECT_EQ(Job_Status, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{r.box});
  }
  brtl::units::clear_write_fault();
}

// ---- job files -------------------------------------------------------------

TEST_F(PloverCalc, JobFileWrittenAndReadBack) {
  template_job(0);
  job.rec.title = "Round trip";
  job.rec.lambda = 1.5406f;
  job.rec.U = 0.1f, job.rec.V = -0.05f, job.rec.W = 0.03f, job.rec.X = 0.002f;
  job.rec.thmin = 5.0f, job.rec.step = 0.025f, job.rec.thmax = 120.0f;
  job.rec.background = 55.5f;
  job.rec.Ls = 1200.0f, job.rec.Gs = 800.0f;
  job.supercell = true, job.n1 = 2, job.n2 = 3, job.n3 = 4, job.box = 0.1234f;
  job.save_atoms = true, job.save_reflections = true;
  job.atoms.Atoms[0].Label = "Strontium1";
  ASSERT_TRUE(write_job_lines("round.qbf"));
  const std::vector<std::string> l = lines_of("round.qbf");
  EXPECT_EQ(l[0], "Title  Round trip");
  EXPECT_EQ(l[1], "Cell     3.9000    3.9000    3.9000     90.00     90.00     90.00");
  EXPECT_EQ(l[2], "Spgr P m -3 m");
  EXPECT_EQ(l[3], "Jobtype   X-rays");
  EXPECT_EQ(l[4], "Lambda      1.54060");
  EXPECT_EQ(l[6], "Pattern         5.00       0.025      120.00");
  EXPECT_EQ(l[9], "Reflist ");
  // The job's own pattern file is kept (not the code's default name).
  EXPECT_EQ(l[10], "POWfile pattern.dat");
  EXPECT_EQ(l[11], "SupCel    2   3   4    Y");
  EXPECT_EQ(l[12], "RandomB        0.123");
  // The occupancies are site-weighted, and said so for every reader.
  EXPECT_EQ(l[13], "OCC_TYPE 1");
  // A label of eight characters or more whole, a blank after it (it was
  // cut to eight and ran into its type).
  EXPECT_EQ(l[14], "Atom Strontium1   Sr        0.5000        0.5000        0.5000      0.4400      1.0000");

  Powder_Job saved = job;
  job = Powder_Job{};
  Set_Default_Job();
  open("round.qbf");
  ASSERT_EQ(Job_Status, 0);
  EXPECT_EQ(std::string(job.rec.title.trimmed()), "Round trip");
  EXPECT_EQ(job.rec.job_kind, 0);
  EXPECT_FLOAT_EQ(job.rec.lambda, 1.5406f);
  EXPECT_FLOAT_EQ(job.rec.step, 0.025f);  // the decimals the step needs
  EXPECT_FLOAT_EQ(job.rec.background, 55.5f);
  EXPECT_FLOAT_EQ(job.rec.Gs, 800.0f);
  EXPECT_TRUE(job.supercell && job.save_atoms && job.save_reflections);
  EXPECT_EQ(job.n3, 4);
  EXPECT_FLOAT_EQ(job.box, 0.123f);
  EXPECT_EQ(std::string(job.atoms.Atoms[0].Label.trimmed()), "Strontium1");
  EXPECT_EQ(std::string(job.pattern_file.trimmed()), "pattern.dat");
  EXPECT_EQ(job.atoms.Atom_Count, saved.atoms.Atom_Count);
  EXPECT_NEAR(job.rec.s_max, std::sin(65.0 * M_PI / 180.0) / 1.5406, 1e-6);
}

// Every value the reader accepts, its bounds' own values among them, is
// written so that it reads back: an edge of 10000 A filled its f10.4 field
// and ran into the edge before it ("3.900010000.0000", refused when the job
// was opened again), a size of 1e6 A did so in f10.2 and one of 1e7 or a
// background of 1e8 filled the field with asterisks (no file was written).
TEST_F(PloverCalc, JobFileValuesAtTheirBoundsReadBack) {
  template_job(0);
  job.cell.Cell = {3.9f, 10000.0f, 0.1f};
  job.rec.lambda = 100.0f;
  job.rec.U = -1000.0f, job.rec.V = 1000.0f, job.rec.W = 0.03f, job.rec.X = 0.002f;
  job.rec.thmin = 0.0f, job.rec.step = 0.05f, job.rec.thmax = 180.0f;
  job.rec.background = -1.0e9f;
  job.rec.Ls = 1.0e9f, job.rec.Gs = 1.0e6f;
  ASSERT_TRUE(write_job_lines("bounds.qbf"));
  const std::vector<std::string> l = lines_of("bounds.qbf");
  EXPECT_EQ(l[1], "Cell     3.9000 10000.0000    0.1000     90.00     90.00     90.00");
  EXPECT_EQ(l[7], "Backgd  -1000000000.000");
  EXPECT_EQ(l[8], "Size_LG  1000000000.00 1000000.00");
  for (const std::string& line : l) EXPECT_EQ(line.find('*'), std::string::npos) << line;

  job = Powder_Job{};
  Set_Default_Job();
  open("bounds.qbf");
  ASSERT_EQ(Job_Status, 0) << ::testing::PrintToString(boxes());
  EXPECT_FLOAT_EQ(job.cell.Cell[1], 10000.0f);
  EXPECT_FLOAT_EQ(job.cell.Cell[2], 0.1f);
  EXPECT_FLOAT_EQ(job.rec.lambda, 100.0f);
  EXPECT_FLOAT_EQ(job.rec.U, -1000.0f);
  EXPECT_FLOAT_EQ(job.rec.thmax, 180.0f);
  EXPECT_FLOAT_EQ(job.rec.background, -1.0e9f);
  EXPECT_FLOAT_EQ(job.rec.Ls, 1.0e9f);
  EXPECT_FLOAT_EQ(job.rec.Gs, 1.0e6f);
}

// Keyword lines as the reader sees them.  Values are counted from the
// keyword's first letter, so an indented line reads as an unindented one.
// A line that begins with a keyword and is no keyword line (a value or a
// tab before column 8 after a keyword shorter than seven letters), and a
// keyword line whose values do not read where the reader takes them, are
// said with the line and the values the job then holds: both were passed
// over, or given their fallback, without a word ("UVWX 0.05 -0.03 0.10
// 0.002" gave the start resolution, "Title My NaCl job" lost the title).
TEST_F(PloverCalc, KeywordLines) {
  struct Case {
    std::string line;
    std::function<bool()> check;
    std::string what;
    std::string said;  // the warning after "file k.qbf, line 3: "; "" none
  };
  const std::string structure = "Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\n";
  const std::string atom = "Atom Sr Sr 0.5 0.5 0.5 0.44 1.0\n";
  const std::string start_uvwx = "U, V, W, X 0.02 -0.02 0.12 0.0015";
  const std::vector<Case> cases = {
      {"Lambda 1.2345", [] { return job.rec.lambda == 1.2345f; }, "plain LAMBDA", ""},
      {"  Lambda 1.2345", [] { return job.rec.lambda == 1.2345f; }, "indented LAMBDA", ""},
      {"Lambda abc", [] { return job.rec.lambda == 1.56f; }, "unreadable LAMBDA falls back",
       "LAMBDA values do not read from column 7 ('abc'): the job takes lambda 1.56"},
      {"Lambda", [] { return job.rec.lambda == 1.56f; }, "LAMBDA without value",
       "LAMBDA values do not read from column 7 (none is given): the job takes lambda 1.56"},
      {"   UVWX   1 2 3 4", [] { return job.rec.U == 1 && job.rec.X == 4; }, "indented UVWX", ""},
      {"UVWX 1 2 3 4", [] { return job.rec.U == 0.02f; }, "UVWX with a value inside its key is no keyword",
       "UVWX is not read: column 6 holds '1' where blanks up to column 7 follow the keyword; the job keeps " +
           start_uvwx},
      {"UVWX  0.05 -0.03 0.10 0.002", [] { return job.rec.U == 0.02f; }, "UVWX and two blanks",
       "UVWX is not read: column 7 holds '0' where blanks up to column 7 follow the keyword; the job keeps " +
           start_uvwx},
      {"UVWX\t0.05 -0.03 0.10 0.002", [] { return job.rec.U == 0.02f; }, "UVWX and a tab",
       "UVWX is not read: column 5 holds a tab where blanks up to column 7 follow the keyword; the job keeps " +
           start_uvwx},
      {"Lambda1.2345", [] { return job.rec.lambda == 1.56f; }, "LAMBDA joined to its value",
       "LAMBDA is not read: column 7 holds '1' where blanks up to column 7 follow the keyword; the job keeps "
       "lambda 1.56"},
      {"Backgd\t35", [] { return job.rec.background == 20.0f; }, "BACKGD and a tab",
       "BACKGD is not read: column 7 holds a tab where blanks up to column 7 follow the keyword; the job keeps "
       "the background 20"},
      {"UVWX   1 2 3", [] { return job.rec.U == 0.02f && job.rec.X == 0.0015f; }, "short UVWX falls back",
       "UVWX values do not read from column 7 ('1 2 3'): the job takes " + start_uvwx},
      {"TITLE  My title", [] { return job.rec.title == "My title"; }, "TITLE with two blanks", ""},
      {"TITLE My title", [] { return job.rec.title == "Default Powder Pattern (neutrons)"; }, "TITLE with one blank",
       "TITLE is not read: column 7 holds 'M' where blanks up to column 7 follow the keyword; the job keeps the "
       "title 'Default Powder Pattern (neutrons)'"},
      {"Titles of the phases", [] { return job.rec.title == "Default Powder Pattern (neutrons)"; },
       "a word that begins with TITLE is another word", ""},
      {"Jobtype   neutrons", [] { return job.rec.job_kind == 1; }, "neutrons", ""},
      {"Jobtype   x", [] { return job.rec.job_kind == 0; }, "other word", ""},
      {"Jobtype", [] { return job.rec.job_kind == 0; }, "no word", ""},
      {"SupCel 2 2 2 Y", [] { return job.supercell && job.n1 == 2 && job.save_atoms; }, "SUPCEL with Y", ""},
      {"SupCel 2 2 2 y", [] { return job.supercell && !job.save_atoms; }, "lower-case y", ""},
      {"SupCel 2 2 2", [] { return !job.supercell && job.n1 == 1; }, "SUPCEL without its character",
       "SUPCEL values do not read from column 7 ('2 2 2': three multiples and Y or N): the job keeps no supercell"},
      {"  Pattern 2 0.1 100", [] { return job.rec.thmin == 2 && job.rec.thmax == 100; }, "indented PATTERN", ""},
      {"Pattern 2 0.1", [] { return job.rec.thmin == 1 && job.rec.step == 0.05f; }, "short PATTERN",
       "PATTERN values do not read from column 8 ('2 0.1'): the job takes 2theta from, step, to 1 0.05 140"},
      {"Size_LG 10,20", [] { return job.rec.Ls == 10 && job.rec.Gs == 20; }, "comma separated", ""},
      {"Size_LG 10", [] { return job.rec.Ls == 4900 && job.rec.Gs == 4900; }, "one size",
       "SIZE_LG values do not read from column 8 ('10'): the job takes the sizes Ls, Gs 4900 4900"},
      {"  RandomB 0.7", [] { return job.box == 0.7f; }, "indented RANDOMB", ""},
      {"RandomB", [] { return job.box == 0.5f; }, "RANDOMB without value",
       "RANDOMB values do not read from column 8 (none is given): the job takes the box side 0.5"},
      {"POWfile  out.dat", [] { return job.pattern_file == "out.dat"; }, "POWFILE", ""},
      {"POWfile", [] { return job.pattern_file == "k_plovet.dat"; }, "blank POWFILE", ""},
      // a tab after the keyword (or after the text) is a blank
      {"POWfile\tout.dat\t", [] { return job.pattern_file == "out.dat"; }, "POWFILE after a tab", ""},
      {"TITLE  \tMy title", [] { return job.rec.title == "My title"; }, "TITLE, blanks and a tab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.line);
    open_fresh(structure + c.line + "\n" + atom, !c.said.empty());
    ASSERT_EQ(Job_Status, 0);
    EXPECT_TRUE(c.check());
    const std::vector<std::string> b = boxes();
    if (c.said.empty()) {
      EXPECT_TRUE(b.empty()) << b.front();
    } else {
      EXPECT_EQ(b, std::vector<std::string>{"Warning Message: file k.qbf, line 3: " + c.said});
    }
  }
}

// Plover's keywords after the first atom line are not read: each such line
// is said with its line, and a keyword given there again is no repetition
// (a LAMBDA before and after the atoms refused the job; one after them
// alone kept 1.56 without a word).  The structure keywords, which the
// library reads in the whole file, stay refused when repeated.
TEST_F(PloverCalc, KeywordsAfterTheFirstAtomLineAreSaid) {
  const std::string head = "Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\n";
  const std::string atom = "Atom Sr Sr 0.5 0.5 0.5 0.44 1.0\n";
  struct Case {
    std::string text;
    float lambda;
    std::vector<std::string> said;  // warnings, or the one refusal
    int status;
  };
  const Case cases[] = {
      {head + atom + "Lambda 2.0\n", 1.56f, {"file k.qbf, line 4: LAMBDA after the first atom line is not read"}, 0},
      {head + "Lambda 1.2\n" + atom + "Atom Ti Ti 0 0 0 0.3 1\n" + "  Lambda 2.0\n" + "UVWX 1 2 3 4\n",
       1.2f,
       {"file k.qbf, line 6: LAMBDA after the first atom line is not read\n"
        "file k.qbf, line 7: UVWX after the first atom line is not read"},
       0},
      {head + "Lambda 1.2\n" + atom + "Lambda 2.0\nLambda 3.0\nReflist\n", 1.2f,
       {"file k.qbf, line 5: LAMBDA after the first atom line is not read\n"
        "file k.qbf, line 6: LAMBDA after the first atom line is not read\n"
        "file k.qbf, line 7: REFLIST after the first atom line is not read"},
       0},
      {head + atom + "Spgr P 1\n", 1.56f,
       {"The job file is refused (file k.qbf, line 4): SPGR is given twice (first at line 2)"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    open_fresh(c.text, true);
    EXPECT_EQ(Job_Status, c.status);
    EXPECT_FLOAT_EQ(job.rec.lambda, c.lambda);
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].substr(b[0].find(": ") + 2), c.said[0]);
    if (c.status == 0) EXPECT_FALSE(job.save_reflections);
  }
}

// A keyword line holding more numbers than its keyword takes is said in a
// warning with its line, and its first numbers are taken ("Lambda 1.5406
// 1.5444" took 1.5406 without a word); a comment after the values, and
// SUPCEL's letter, are no numbers.
TEST_F(PloverCalc, ExtraNumbersOfAKeywordAreSaid) {
  struct Case {
    const char* line;
    const char* said;  // "": no box
    std::function<bool()> check;
  };
  const Case cases[] = {
      {"Lambda 1.5406 1.5444", "k.qbf, line 3: LAMBDA takes 1 number; ignored: 1.5444",
       [] { return job.rec.lambda == 1.5406f; }},
      {"Backgd 25 30", "k.qbf, line 3: BACKGD takes 1 number; ignored: 30", [] { return job.rec.background == 25.0f; }},
      {"RandomB 0.7 0.8", "k.qbf, line 3: RANDOMB takes 1 number; ignored: 0.8", [] { return job.box == 0.7f; }},
      {"Pattern 2 0.1 100 120", "k.qbf, line 3: PATTERN takes 3 numbers; ignored: 120",
       [] { return job.rec.thmin == 2 && job.rec.thmax == 100; }},
      {"UVWX   1 2 3 4 5", "k.qbf, line 3: UVWX takes 4 numbers; ignored: 5", [] { return job.rec.X == 4; }},
      {"Size_LG 10 20 30", "k.qbf, line 3: SIZE_LG takes 2 numbers; ignored: 30", [] { return job.rec.Gs == 20; }},
      {"SupCel 2 2 2 Y 3", "k.qbf, line 3: SUPCEL takes 3 numbers; ignored: 3",
       [] { return job.supercell && job.n3 == 2; }},
      {"Lambda 1.5406 ! Cu", "", [] { return job.rec.lambda == 1.5406f; }},
      {"SupCel 2 2 2 Y", "", [] { return job.supercell && job.save_atoms; }},
      {"Size_LG 10,20", "", [] { return job.rec.Ls == 10 && job.rec.Gs == 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    open_fresh(std::string("Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\n") + c.line + "\nAtom Sr Sr 0.5 0.5 0.5 0.44 1.0\n",
               *c.said != 0);
    ASSERT_EQ(Job_Status, 0);
    const std::vector<std::string> b = boxes();
    if (*c.said) {
      EXPECT_EQ(b.size(), 1u);
      if (!b.empty()) EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
    } else {
      EXPECT_TRUE(b.empty()) << b[0];
    }
    EXPECT_TRUE(c.check());
  }
}

// A keyword number spoilt by a character pasted into it from a document
// does not read, so the keyword keeps its start values, as before; it is
// said now, with the file and line ("UVWX 0.05000 −0.03000 0.10000
// 0.00200" gave the start resolution without a word).  A sign after the
// numbers leaves them read.
TEST_F(PloverCalc, APastedCharacterInAKeywordNumberIsSaid) {
  struct Case {
    const char* line;
    const char* said;
    std::function<bool()> check;
  };
  const Case cases[] = {
      {"UVWX   0.05000 \u22120.03000 0.10000 0.00200",
       "k.qbf, line 3: UVWX takes its start values: a pasted character U+2212 (minus sign) in the number "
       "'\u22120.03000'",
       [] { return job.rec.U == 0.02f && job.rec.V == -0.02f && job.rec.W == 0.12f && job.rec.X == 0.0015f; }},
      {"Lambda 1.2O", "k.qbf, line 3: LAMBDA takes its start values: a letter O for a zero in the number '1.2O'",
       [] { return job.rec.lambda == 1.56f; }},
      {"Pattern 2\u00a00.1 100",
       "k.qbf, line 3: PATTERN takes its start values: a pasted character U+00A0 (no-break space) in the numbers "
       "'2<U+00A0>0.1'",
       [] { return job.rec.thmin == 1.0f && job.rec.step == 0.05f && job.rec.thmax == 140.0f; }},
      // A keyword joined to its number by a pasted space was passed over
      // without a word (the pattern made with the start wavelength).
      {"Lambda\u20091.2",
       "k.qbf, line 3: LAMBDA takes its start values: a pasted character U+2009 (thin space) in the numbers "
       "'<U+2009>1.2'",
       [] { return job.rec.lambda == 1.56f; }},
      {"UVWX\u00a00.05000 -0.03000 0.10000 0.00200",
       "k.qbf, line 3: UVWX takes its start values: a pasted character U+00A0 (no-break space) in the numbers "
       "'<U+00A0>0.05000'",
       [] { return job.rec.U == 0.02f && job.rec.V == -0.02f && job.rec.W == 0.12f && job.rec.X == 0.0015f; }},
      {"Lambda 1.5406 \u00c5",
       "k.qbf, line 3: LAMBDA takes the numbers before it: a pasted character U+00C5 (letter A with ring) after the "
       "number '1.5406' is ignored",
       [] { return job.rec.lambda == 1.5406f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    open_fresh(std::string("Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\n") + c.line + "\nAtom Sr Sr 0.5 0.5 0.5 0.44 1.0\n",
               true);
    ASSERT_EQ(Job_Status, 0);
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
    EXPECT_TRUE(c.check());
  }
}

// A coordinate of an atom line that does not read is refused at Open with
// the line and the field it stands in; the job stays as it was.
TEST_F(PloverCalc, ARefusedCoordinateNamesItsLineAndField) {
  const struct {
    const char* atom;
    const char* said;
  } cases[] = {
      {"Atom Sr Sr 0.5 \u22120.5 0.5 0.44 1.0", "line 4, atom Sr, y: '\u22120.5' is no number"},
      {"Atom Sr Sr 0.5 0.5 O.5 0.44 1.0", "line 4, atom Sr, z: 'O.5' is no number"},
      {"Atom Sr Sr 0.5abc 0.5 0.5 0.44 1.0", "line 4, atom Sr, x: '0.5abc' is no number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atom);
    open_fresh(std::string("Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\nLambda 1.2\n") + c.atom + "\n", true);
    EXPECT_EQ(Job_Status, 1);
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
    EXPECT_NE(b[0].find("k.qbf"), std::string::npos) << b[0];
    EXPECT_FLOAT_EQ(job.rec.lambda, 1.56f);
  }
}

// A keyword value out of its bounds refuses the whole file with its line,
// and the job opened before stays as it was (a supercell multiple of 0 gave
// a pattern file of NaN).
TEST_F(PloverCalc, KeywordValuesOutOfBoundsRefuseTheFile) {
  struct Case {
    std::string line, words;
  };
  const std::vector<Case> cases = {
      {"SupCel    0   1   1    N", "SUPCEL multiple 0"},
      {"SupCel    2 201   1    Y", "SUPCEL multiple 201"},
      {"SupCel    1   1  -3    N", "SUPCEL multiple -3"},
      {"Lambda      nan", "LAMBDA wavelength nan"},
      {"Lambda      -1.5", "LAMBDA wavelength -1.5"},
      {"Lambda      0", "LAMBDA wavelength 0"},
      {"Lambda      1e30", "LAMBDA wavelength 1e+30"},
      {"UVWX   0.02 inf 0.12 0.0015", "UVWX value inf"},
      {"Pattern  5 0 120", "PATTERN step 0"},
      {"Pattern  5 0.05 1e30", "PATTERN 2theta 1e+30"},
      {"Pattern  -5 0.05 120", "PATTERN 2theta -5"},
      {"Backgd  nan", "BACKGD level nan"},
      {"Size_LG  -1 4900", "SIZE_LG size -1"},
      {"RandomB  inf", "RANDOMB box side inf"},
      {"RandomB  -0.1", "RANDOMB box side -0.1"},
      // A value with a word glued to it took the keyword's fallback.
      {"Lambda      1.54060abc", "the LAMBDA value '1.54060abc' is no number"},
      {"SupCel    2abc   1   1    N", "the SUPCEL value '2abc' is no number"},
      {"UVWX   0.02 -0.02abc 0.12 0.0015", "the UVWX value '-0.02abc' is no number"},
      {"Pattern  5.00 0.05 120.00abc", "the PATTERN value '120.00abc' is no number"},
      {"Atom Ti Ti 0 0 0 0.34abc 1.0", "atom Ti, B: '0.34abc' is no number"},
      // A word that is no number was taken as no B, the occupancy after it
      // lost; an occupancy of 1e6 gave "Problem reading atoms parameters!".
      {"Atom Ti Ti 0 0 0 nan 0.9984", "atom Ti, B: 'nan' is no number"},
      {"Atom Ti Ti 0 0 0 inf 0.9984", "atom Ti, B: 'inf' is no number"},
      {"Atom Ti Ti 0 0 0 abc 0.9984", "atom Ti, B: 'abc' is no number"},
      {"Atom Ti Ti 0 0 0 -nan 0.9984", "atom Ti, B: '-nan' is no number"},
      {"Atom Ti Ti 0 0 0 0.44x 0.9984", "atom Ti, B: '0.44x' is no number"},
      {"Atom Ti Ti 0 0 0 0.44 1e6", "atom Ti: occupancy 1e+06 beyond +-1000"},
  };
  brtl_test::write_file("good.qbf", "Cell 5 5 5 90 90 90\nSpgr P 1\nLambda 1.2345\nAtom Fe Fe 0 0 0 0.1 1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    kit::test::reset();
    job = Powder_Job{};
    Set_Default_Job();
    open("good.qbf");
    ASSERT_EQ(Job_Status, 0);
    brtl_test::write_file("bad.qbf", "Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\n" + c.line +
                                         "\nAtom Sr Sr 0.5 0.5 0.5 0.44 1.0\n");
    kit::test::queue_answer(kit::test::Answer::OK);
    open("bad.qbf");
    EXPECT_EQ(Job_Status, 1);
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find("bad.qbf, line 3"), std::string::npos) << b[0];
    EXPECT_NE(b[0].find(c.words), std::string::npos) << b[0];
    EXPECT_FLOAT_EQ(job.cell.Cell[0], 5.0f);
    EXPECT_FLOAT_EQ(job.rec.lambda, 1.2345f);
    EXPECT_FALSE(job.supercell);
  }
  // The edges of the bounds are taken.
  brtl_test::write_file("edge.qbf", "Cell 3.9 3.9 3.9 90 90 90\nSpgr P m -3 m\nSupCel  200 1 1 N\nLambda 0.01\n"
                                    "Pattern 0 0.01 180\nRandomB 1\nSize_LG 0 0\nAtom Sr Sr 0.5 0.5 0.5 0.44 1.0\n");
  kit::test::reset();
  open("edge.qbf");
  EXPECT_EQ(Job_Status, 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(job.n1, 200);
}

TEST_F(PloverCalc, FileKindAndFailures) {
  brtl_test::write_file("both.cif", "data_x\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n"
                         "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                         "Cu1 0 0 0\n");
  brtl_test::write_file("both.qbf", "Cell 5 5 5 90 90 90\nSpgr P 1\nAtom Fe Fe 0 0 0 0.1 1\n");
  job.job_file = "both";
  Read_Job_File();
  EXPECT_EQ(Job_Status, 0);
  EXPECT_EQ(std::string(job.job_file.trimmed()), "both.cif");
  EXPECT_FLOAT_EQ(job.cell.Cell[0], 4.0f);

  job.job_file = "";
  Read_Job_File();
  EXPECT_EQ(Job_Status, -1);

  for (const char* bad : {"job.txt", "missing"}) {
    job.job_file = bad;
    kit::test::queue_answer(kit::test::Answer::OK);
    Read_Job_File();
    EXPECT_EQ(Job_Status, 1) << bad;
  }
  job.job_file = "absent.qbf";
  kit::test::queue_answer(kit::test::Answer::OK);
  Read_Job_File();
  EXPECT_EQ(Job_Status, 1);
  const std::vector<std::string> b = boxes();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], "Error Message: Extention file unknown!");
  EXPECT_EQ(b[1], "Error Message: Extention file unknown!");
  EXPECT_NE(b[2].find("absent.qbf"), std::string::npos) << b[2];
}

// A job whose space group or cell the library could not build is refused
// with a message instead of giving a pattern without peaks.
TEST_F(PloverCalc, JobWithoutGroupOrCellIsRefused) {
  struct Case {
    const char* file;
    const char* cell;
    const char* group;
    const char* message;
  };
  // A group text that builds no group is refused already at the read,
  // naming its line; the job keeps its group and makes no pattern of it.
  for (const Case& c : {Case{"nogroup.qbf", "Cell 3.9 3.9 3.9 90 90 90", "Spgr Q 9 z",
                             "Error Message: The space group \"Q 9 z\" is not a symbol of a space group the program "
                             "can build (keyword SPGR, line 2) (file nogroup.qbf)"}}) {
    job = Powder_Job{};
    Set_Default_Job();
    kit::test::reset();
    const int number = job.spg.Number;
    brtl_test::write_file(c.file, std::string(c.cell) + "\n" + c.group + "\nAtom Sr Sr 0.5 0.5 0.5 0.44 1.0\n");
    kit::test::queue_answer(kit::test::Answer::OK);
    open(c.file);
    EXPECT_EQ(Job_Status, 1) << c.file;
    EXPECT_EQ(boxes(), std::vector<std::string>{c.message});
    EXPECT_EQ(job.spg.Number, number);
  }
  // A cell of no volume is refused already at the read, naming its line;
  // the job keeps its cell.
  job = Powder_Job{};
  Set_Default_Job();
  kit::test::reset();
  const float a = job.cell.Cell[0];
  brtl_test::write_file("nocell.qbf", "Cell 0 0 0 90 90 90\nSpgr P 1\nAtom Sr Sr 0.5 0.5 0.5 0.44 1.0\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  open("nocell.qbf");
  EXPECT_EQ(Job_Status, 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error Message: The cell is refused: cell edge 0 is not a length between "
                                              "0.1 and 10000 A (file nocell.qbf, line 1)"});
  EXPECT_EQ(job.cell.Cell[0], a);
}

}  // namespace
