// The analytic Jacobian of the refinement model against central differences
// of the model itself, one parameter kind per case, and the model values
// against the module's own G(r).
#include <algorithm>
#include <cmath>
#include <functional>

#include "BRTL_Parameter_Codes_restraints.h"
#include "BRTL_Parameter_Codes_state.h"
#include "pdf_test_util.h"
#include "quenby_refine.h"

using namespace pdf_test;
namespace pc = BRTL_Parameter_Codes;

namespace {

// Two phases: nickel (0.3) and caesium chloride with a sphere envelope.
const char* const two_phase_job =
    "PATTERN_1 1.0\nRADIATION X-rays\nPDF_RANGE 1 0.01 9\nDAMP 0.02\n"
    "PHASE_1 0.3\nTITLE nickel\ncell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 0.020833\n"
    "PHASE_2 0.7\nTITLE caesium chloride\nSPHSIZE 5 30\ncell 4.123 4.123 4.123 90 90 90\nspgr P m -3 m\n"
    "atom Cs Cs 0 0 0 1.2 0.020833\natom Cl Cl 0.5 0.5 0.5 1.0 0.020833\n";

// Rutile with an edge of 100 A on a range of 1 to 3 A: the translations
// reach a cell diagonal past the range, where almost every pair lies.
const char* const long_edge_job =
    "PATTERN_1 1.0\nRADIATION X-rays\nPDF_RANGE 1 0.01 3\n"
    "PHASE_1 1.0\nTITLE rutile\ncell 4.593 4.593 100 90 90 90\nspgr P 42/m n m\n"
    "atom Ti Ti 0 0 0 0.42 0.125\natom O O 0.3051 0.3051 0 0.6 0.25\n";

// Reads a job and lays every pattern on its grid (a job of the tests' data
// unless the test has written it).
void prepare(const std::string& name, bool written = false) {
  if (name == "two_phases") write(name + ".qbf", two_phase_job);
  else if (name == "long_edge") write(name + ".qbf", long_edge_job);
  else if (!written) copy_job(name);
  ASSERT_TRUE(read_job(name));
  pdf::Set_Radiation();
  for (auto& p : pdf::PDF_Patterns) {
    const int n = brtl::nint((p.Xmax - p.Xmin) / p.Step) + 1;
    pdf::Allocate_PDF_Pattern(p, n);
    for (int i = 0; i < n; ++i) p.X[i] = p.Xmin + static_cast<float>(i) * p.Step;
  }
  pdf::Rmin_All = pdf::PDF_Patterns[0].Xmin;
  pdf::Rmax_All = pdf::PDF_Patterns[0].Xmax;
  Quenby::Init_NonAtomic_Params();
  pc::Allocate_Refinable_Vectors(0);
  pc::Num_Refinable = 0;
}

// Gives a quantity the next code; value is its current value / multiplier.
int next_code(float value) {
  const int k = ++pc::Num_Refinable;
  pc::Refinable_Values.resize(k);
  pc::Refinable_Sigmas.resize(k);
  pc::Refinable_Shifts.resize(k);
  pc::Refinable_Names.resize(k);
  pc::Refinable_Values[k - 1] = value;
  return k;
}
void free_entry(int p) {
  auto& e = Quenby::NonAtomic_Params.Par[p - 1];
  e.Code = next_code(e.Value);
  e.Multiplier = 1.0f;
}

struct Case {
  const char* job;
  const char* what;
  std::function<void()> setup;
};

void check_columns(const Case& c) {
  prepare(c.job);
  c.setup();
  std::string msg;
  ASSERT_TRUE(Quenby::Apply_Refined_State(msg)) << msg;
  const int N = pc::Num_Refinable;
  ASSERT_GE(N, 1);
  std::vector<double> J;
  Quenby::Calculate_Model_GR(&J);
  const int rows = Quenby::Model_Rows();
  for (int col = 0; col < N; ++col) {
    const float v0 = pc::Refinable_Values[col];
    const float h = std::max(std::abs(v0) * 3e-4f, 3e-4f);
    auto eval = [&](float v) {
      pc::Refinable_Values[col] = v;
      EXPECT_TRUE(Quenby::Apply_Refined_State(msg)) << msg;
      Quenby::Calculate_Model_GR();
      std::vector<double> y;
      for (auto& p : pdf::PDF_Patterns) y.insert(y.end(), p.Ycalc.begin(), p.Ycalc.end());
      return y;
    };
    const auto yp = eval(v0 + h), ym = eval(v0 - h);
    eval(v0);
    double cmax = 0;
    for (int r = 0; r < rows; ++r) cmax = std::max(cmax, std::abs(J[static_cast<std::size_t>(r) * N + col]));
    ASSERT_GT(cmax, 0.0) << c.what << " column " << col + 1 << " is empty";
    double worst = 0;
    for (int r = 0; r < rows; ++r) {
      const double fd = (yp[r] - ym[r]) / (2.0 * h);
      worst = std::max(worst, std::abs(fd - J[static_cast<std::size_t>(r) * N + col]));
    }
    EXPECT_LT(worst, 3e-3 * cmax) << c.what << " column " << col + 1 << " (largest |dG| " << cmax << ")";
  }
}

// Sharpening of every distance of phase 1 with the given model and factor.
void sharpen(const char* model, float f) {
  pdf::Sharpen_Flag[1] = true;
  pdf::Sharpen_Model[1] = model;
  pdf::Sharpen_Distances[1] = 3;
  pdf::PDF_Phases[0].Sharpf = f;
  Quenby::NonAtomic_Params.Par[Quenby::phase_entry(1, Quenby::Sharpf) - 1].Value = f;
  pdf::Set_Sharpening_Factors(pdf::Sharpen_Distances, "sharp", false);
  free_entry(Quenby::phase_entry(1, Quenby::Sharpf));
  free_entry(Quenby::phase_entry(1, Quenby::Cell_c));
}

class ModelDerivatives : public PdfTest, public ::testing::WithParamInterface<int> {};

auto& A(int ph) { return pdf::Phase_Atoms[ph - 1].Atoms; }
int ph_entry(int n) { return Quenby::phase_entry(1, n); }
int pat_entry(int n) { return Quenby::pattern_entry(1, n); }

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"rutile_deltas_size", "scale", [] { free_entry(pat_entry(Quenby::Scalef)); }},
      {"rutile_deltas_size", "DAMP",
       [] {
         Quenby::NonAtomic_Params.Par[pat_entry(Quenby::Qdamp) - 1].Value = 0.04f;
         free_entry(pat_entry(Quenby::Qdamp));
       }},
      {"rutile_deltas_size", "BROAD",
       [] {
         Quenby::NonAtomic_Params.Par[pat_entry(Quenby::Qbroad) - 1].Value = 0.03f;
         free_entry(pat_entry(Quenby::Qbroad));
       }},
      {"rutile_deltas_size", "DELTAS", [] {
         free_entry(ph_entry(Quenby::Delta1));
         free_entry(ph_entry(Quenby::Delta2));
       }},
      {"rutile_deltas_size", "phase fraction", [] { free_entry(ph_entry(Quenby::Xfract)); }},
      {"rutile_deltas_size", "SPHSIZE", [] { free_entry(ph_entry(Quenby::Size)); }},
      {"rutile_deltas_size", "cell lengths", [] {
         // a and b share their code (the tetragonal metric); c on its own.
         free_entry(ph_entry(Quenby::Cell_a));
         auto& b = Quenby::NonAtomic_Params.Par[ph_entry(Quenby::Cell_b) - 1];
         b.Code = pc::Num_Refinable;
         b.Multiplier = 1.0f;
         free_entry(ph_entry(Quenby::Cell_c));
       }},
      {"rutile_deltas_size", "cell angle of a cell without a metric rule", [] {
         pdf::Phase_SpG[0].Crystal_System = "Triclinic";
         free_entry(ph_entry(Quenby::Cell_gamma));
       }},
      {"rutile_deltas_size", "x, y of O (x x 0)", [] {
         auto& o = A(1)[1];
         o.Coords_Code[0] = o.Coords_Code[1] = next_code(o.Coords[0]);
         o.Coords_Mul[0] = o.Coords_Mul[1] = 1.0f;
       }},
      {"rutile_deltas_size", "Biso", [] {
         for (auto& a : A(1)) {
           a.Biso_Code = next_code(a.Biso);
           a.Biso_Mul = 1.0f;
         }
       }},
      {"rutile_deltas_size", "occupancy", [] {
         auto& o = A(1)[1];
         o.Occ_Mul = static_cast<float>(o.Site_Mult) / pdf::Phase_SpG[0].Multiplicity;
         o.Occ_Code = next_code(o.Occ / o.Occ_Mul);
       }},
      {"rutile_deltas_size", "U11 = U22, U33, U12 of O", [] {
         for (auto& a : A(1)) a.Thermal_Kind = "aniso";
         auto& o = A(1)[1];
         o.Aniso[3] = 0.002f;
         o.Aniso_Code[0] = o.Aniso_Code[1] = next_code(o.Aniso[0]);
         o.Aniso_Mul[0] = o.Aniso_Mul[1] = 1.0f;
         o.Aniso_Code[2] = next_code(o.Aniso[2]);
         o.Aniso_Mul[2] = 1.0f;
         o.Aniso_Code[3] = next_code(o.Aniso[3]);
         o.Aniso_Mul[3] = 1.0f;
         pdf::Generate_Supcel_Atoms(1, pdf::Phase_Atoms[0], pdf::Phase_SpG[0], pdf::PDF_Phases[0],
                                    pdf::Supcel_Atoms[0]);
       }},
      {"rutile_deltas_size", "cell lengths of an anisotropic model", [] {
         for (auto& a : A(1)) a.Thermal_Kind = "aniso";
         pdf::Generate_Supcel_Atoms(1, pdf::Phase_Atoms[0], pdf::Phase_SpG[0], pdf::PDF_Phases[0],
                                    pdf::Supcel_Atoms[0]);
         free_entry(ph_entry(Quenby::Cell_a));
         free_entry(ph_entry(Quenby::Cell_c));
       }},
      {"two_phases", "fraction and cells of two phases", [] {
         EXPECT_EQ(pdf::Num_Phases, 2);
         free_entry(Quenby::phase_entry(1, Quenby::Xfract));
         free_entry(Quenby::phase_entry(1, Quenby::Cell_a));
         free_entry(Quenby::phase_entry(2, Quenby::Cell_a));
         free_entry(Quenby::phase_entry(2, Quenby::Size));
       }},
      {"rutile_deltas_size", "SHARPF, exponential model, all distances", [] { sharpen("EXPONENT", 0.8f); }},
      {"rutile_deltas_size", "SHARPF, constant factor, all distances", [] { sharpen("FACTOR", 0.9f); }},
      {"cscl_qmax", "scale and cell under the Q-max termination", [] {
         free_entry(pat_entry(Quenby::Scalef));
         free_entry(ph_entry(Quenby::Cell_a));
       }},
      {"cscl_supcel", "super-cell: cell and Biso", [] {
         free_entry(ph_entry(Quenby::Cell_a));
         for (auto& a : A(1)) {
           a.Biso_Code = next_code(a.Biso);
           a.Biso_Mul = 1.0f;
         }
       }},
  };
  return c;
}

TEST_P(ModelDerivatives, AgreeWithCentralDifferences) { check_columns(cases()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Kinds, ModelDerivatives, ::testing::Range(0, 18));

// With nothing refined the model of one phase is the module's G(r).
TEST_F(PdfTest, ModelValuesAreTheModuleGr) {
  for (const char* name : {"ni_xray", "rutile_deltas_size", "cscl_qmax", "nacl_neutron"}) {
    copy_job(name);
    const std::vector<float> ref = calc_job(name);
    prepare(name);
    Quenby::Calculate_Model_GR();
    const auto& g = pdf::PDF_Patterns[0].Ycalc;
    ASSERT_EQ(g.size(), ref.size()) << name;
    double gmax = 0;
    for (float v : ref) gmax = std::max<double>(gmax, std::abs(v));
    for (std::size_t k = 0; k < g.size(); ++k) ASSERT_NEAR(g[k], ref[k], 2e-5 * gmax) << name << " point " << k;
  }
}

// The profiles of the pairs beyond the grid are not made: with a long edge
// the model makes those of the range alone (some tens here, not the
// eighteen thousand pairs within the diagonal's reach), and its values stay
// the module's.
TEST_F(PdfTest, PairsBeyondTheGridMakeNoProfile) {
  write("long_edge.qbf", long_edge_job);
  const std::vector<float> ref = calc_job("long_edge");
  prepare("long_edge");
  Quenby::Calculate_Model_GR();
  EXPECT_GT(pdf::Num_Calc_Pairs, 0);
  EXPECT_LT(pdf::Num_Calc_Pairs, 1000);
  const auto& g = pdf::PDF_Patterns[0].Ycalc;
  ASSERT_EQ(g.size(), ref.size());
  double gmax = 0;
  for (float v : ref) gmax = std::max<double>(gmax, std::abs(v));
  for (std::size_t k = 0; k < g.size(); ++k) ASSERT_NEAR(g[k], ref[k], 2e-5 * gmax) << "point " << k;
}

// Oblique cells, one edge long or all short: the translations that put an
// atom pair too far apart along an axis are passed over by the reciprocal
// length of that axis (not the edge's inverse, which is shorter for these
// cells), and every pair in reach is still found: the values stay the
// module's.
TEST_F(PdfTest, ObliqueCellsKeepEveryPairInReach) {
  const std::string head = "PATTERN_1 1.0\nRADIATION X-rays\nPDF_RANGE 1 0.01 5\nPHASE_1 1.0\nTITLE oblique\n";
  const std::string atoms = "atom Ti Ti 0.1 0.2 0.05 0.42 0.5\natom O O 0.45 0.3 0.6 0.6 0.5\n";
  const char* const cells[] = {"cell 3.1 3.1 60 90 90 120\nspgr P 1\n", "cell 3.2 40 3.5 90 118 90\nspgr P 1\n",
                               "cell 3.3 3.6 3.9 64 72 110\nspgr P 1\n", "cell 2.9 3.1 80 70 105 62\nspgr P 1\n"};
  int n = 0;
  for (const char* cell : cells) {
    const std::string name = "oblique" + std::to_string(++n);
    write(name + ".qbf", head + cell + atoms);
    const std::vector<float> ref = calc_job(name);
    prepare(name, true);
    Quenby::Calculate_Model_GR();
    const auto& g = pdf::PDF_Patterns[0].Ycalc;
    ASSERT_EQ(g.size(), ref.size()) << cell;
    double gmax = 0;
    for (float v : ref) gmax = std::max<double>(gmax, std::abs(v));
    ASSERT_GT(gmax, 0.0) << cell;
    for (std::size_t k = 0; k < g.size(); ++k) ASSERT_NEAR(g[k], ref[k], 2e-5 * gmax) << cell << " point " << k;
  }
}

// Whichever cell parameter is refined, the cell keeps the metric of its
// crystal system.
// With an edge of 1000 A the translations are bounded by the range and the
// atoms' extent (a few tens, where the cell diagonal's sphere held some
// 200,000), and they are kept from one evaluation to the next: a list made
// for wider profiles gives the same values, and a job of another cell gets
// its own list (the values of the short cell are those of a first
// evaluation, not of the long cell's list).
TEST_F(PdfTest, LongEdgeTranslationsAreBoundedKeptAndRemadeForAnotherCell) {
  const std::string atoms = "spgr P 42/m n m\natom Ti Ti 0 0 0 0.42 0.125\natom O O 0.3051 0.3051 0 0.6 0.25\n";
  const std::string head = "PATTERN_1 1.0\nRADIATION X-rays\nPDF_RANGE 1 0.01 3\nPHASE_1 1.0\nTITLE rutile\n";
  write("short_cell.qbf", head + "cell 4.593 4.593 2.959 90 90 90\n" + atoms);
  write("thousand.qbf", head + "cell 4.593 4.593 1000 90 90 90\n" + atoms);
  auto evaluate = [](const std::string& name) {
    prepare(name, true);
    Quenby::Calculate_Model_GR();
    return pdf::PDF_Patterns[0].Ycalc;
  };
  const std::vector<float> short_first = evaluate("short_cell");
  const int short_pairs = pdf::Num_Calc_Pairs;
  const std::vector<float> long_first = evaluate("thousand");
  const int long_pairs = pdf::Num_Calc_Pairs;
  EXPECT_GT(long_pairs, 0);
  const int narrow = pdf::Num_Translations;
  EXPECT_LT(narrow, 200);
  // Wider profiles (a width growing with r) need a longer reach: the list
  // is made again, longer; back to the job's width, that list is kept.
  pdf::PDF_Patterns[0].Qbroad = 1.0f;
  Quenby::Calculate_Model_GR();
  const int wide = pdf::Num_Translations;
  EXPECT_GT(wide, narrow);
  pdf::PDF_Patterns[0].Qbroad = 0.0f;
  Quenby::Calculate_Model_GR();
  EXPECT_EQ(pdf::Num_Translations, wide);
  EXPECT_EQ(pdf::Num_Calc_Pairs, long_pairs);
  EXPECT_EQ(pdf::PDF_Patterns[0].Ycalc, long_first);
  // The short cell after the long one: its own translations again.
  EXPECT_EQ(evaluate("short_cell"), short_first);
  EXPECT_EQ(pdf::Num_Calc_Pairs, short_pairs);
}

TEST_F(PdfTest, RefinedCellsKeepTheirMetric) {
  struct Row {
    const char* name;
    const char* cell;
    const char* group;
    const char* atom;
    const char* system;
  } rows[] = {
      {"cubic", "cell 3.52 3.52 3.52 90 90 90", "spgr F m -3 m", "atom Ni Ni 0 0 0 0.5 0.020833", "Cubic"},
      {"tetragonal", "cell 4.593 4.593 2.959 90 90 90", "spgr P 42/m n m", "atom Ti Ti 0 0 0 0.42 0.125", "Tetragonal"},
      {"hexagonal", "cell 3.21 3.21 5.21 90 90 120", "spgr P 63/m m c", "atom Mg Mg 0.33333 0.66667 0.25 0.6 0.166667",
       "Hexagonal"},
      {"monoclinic", "cell 5.1 6.2 7.3 90 101.5 90", "spgr P 1 21/c 1", "atom Ca Ca 0.1 0.2 0.3 0.6 1.0", "Monoclinic"},
  };
  for (const auto& row : rows) {
    const std::string job = std::string("PATTERN_1 1.0\nRADIATION X-rays\nPDF_RANGE 1 0.01 8\nPHASE_1 1.0\nTITLE ") +
                            row.name + "\n" + row.cell + "\n" + row.group + "\n" + row.atom + "\n";
    for (int k = 0; k < 6; ++k) {
      write(std::string(row.name) + ".qbf", job);
      ASSERT_TRUE(read_job(row.name)) << row.name;
      ASSERT_EQ(pdf::Phase_SpG[0].Crystal_System.tstr(), row.system);
      pdf::Set_Radiation();
      for (auto& p : pdf::PDF_Patterns) {
        const int n = brtl::nint((p.Xmax - p.Xmin) / p.Step) + 1;
        pdf::Allocate_PDF_Pattern(p, n);
        for (int i = 0; i < n; ++i) p.X[i] = p.Xmin + static_cast<float>(i) * p.Step;
      }
      Quenby::Init_NonAtomic_Params();
      pc::Allocate_Refinable_Vectors(0);
      pc::Num_Refinable = 0;
      const auto before = pdf::Phase_Cell[0];
      auto& e = Quenby::NonAtomic_Params.Par[ph_entry(Quenby::Cell_a + k) - 1];
      e.Code = next_code(e.Value * 1.01f);
      e.Multiplier = 1.0f;
      std::string msg;
      ASSERT_TRUE(Quenby::Apply_Refined_State(msg)) << msg;
      const auto& c = pdf::Phase_Cell[0];
      const std::string what = std::string(row.name) + " refining parameter " + std::to_string(k + 1);
      const std::string sys = row.system;
      if (sys == "Cubic" || sys == "Tetragonal" || sys == "Hexagonal") EXPECT_FLOAT_EQ(c.Cell[1], c.Cell[0]) << what;
      if (sys == "Cubic") EXPECT_FLOAT_EQ(c.Cell[2], c.Cell[0]) << what;
      if (sys != "Monoclinic") {
        EXPECT_FLOAT_EQ(c.Ang[0], 90.0f) << what;
        EXPECT_FLOAT_EQ(c.Ang[1], 90.0f) << what;
        EXPECT_FLOAT_EQ(c.Ang[2], sys == "Hexagonal" ? 120.0f : 90.0f) << what;
      } else {
        EXPECT_FLOAT_EQ(c.Ang[0], 90.0f) << what;
        EXPECT_FLOAT_EQ(c.Ang[2], 90.0f) << what;
      }
      // A free parameter of the system moves the cell; a tied one (b of a
      // cubic cell, the angles of a cubic one) leaves it as it was.
      const bool free = k == 0 || (k == 1 && (sys == "Monoclinic")) || (k == 2 && sys != "Cubic") ||
                        (k == 4 && sys == "Monoclinic");
      const float moved = std::abs(c.CellVol - before.CellVol);
      if (free) EXPECT_GT(moved, 1e-3f * before.CellVol) << what;
      else EXPECT_LT(moved, 1e-6f * before.CellVol) << what;
    }
  }
}

}  // namespace

namespace {

// Restraint rows of rutile: distances and an angle with symmetry codes,
// their derivatives against central differences, the ranges of two phases,
// and a restraint without a positive sigma refused with its file and line.
void restraint_lines(int phase, const std::vector<std::string>& lines) {
  auto& L = pdf::Restraint_Lines[phase];
  L = {};
  L.line = lines;
  L.nlines = static_cast<int>(lines.size());
  pdf::Restraint_File[phase] = "restraints.txt";
  pdf::Use_Restraints[phase] = true;
}

std::vector<float> restraint_values(int rows) {
  std::vector<float> f(rows, 0.0f);
  Quenby::Distance_Restraint_Rows(1, 0, f.data(), nullptr, nullptr, pc::Num_Refinable);
  Quenby::Angle_Restraint_Rows(1, Quenby::Restraint_Ranges[1].dist_count, f.data(), nullptr, nullptr,
                               pc::Num_Refinable);
  return f;
}

TEST_F(PdfTest, RestraintRowsAndTheirDerivatives) {
  prepare("rutile_deltas_size");
  restraint_lines(1, {"DFIX 1.95 0.01 Ti O", "DFIX 1.98 0.02 Ti O_2.555", "AFIX 90.0 0.5 O Ti O_2.555"});
  auto& o = pdf::Phase_Atoms[0].Atoms[1];
  o.Coords_Code[0] = o.Coords_Code[1] = next_code(o.Coords[0]);
  o.Coords_Mul[0] = o.Coords_Mul[1] = 1.0f;
  std::vector<int> nd(1), na(1), nt(1);
  std::vector<BRTL_IO_Formats::FILE_LIST_TYPE> files{pdf::Restraint_Lines[1]};
  pc::Allocate_Restraints_List(files, nd, na, nt);
  std::string msg;
  ASSERT_TRUE(Quenby::Read_Phase_Restraints(1, msg)) << msg;
  const auto& rr = Quenby::Restraint_Ranges[1];
  ASSERT_EQ(rr.dist_count, 2);
  ASSERT_EQ(rr.angle_count, 1);
  const int rows = 3, n = pc::Num_Refinable;
  const auto f0 = restraint_values(rows);
  // Ti at the origin, O at (x, x, 0): the first distance is x a sqrt(2).
  const double d = 0.3051 * 4.593 * std::sqrt(2.0);
  EXPECT_NEAR(pc::Distance_Restraints[0].Calc, d, 1e-4);
  EXPECT_NEAR(f0[0], (1.95 - d) / 0.01, 1e-2);
  std::vector<float> J(rows * n, 0.0f);
  Quenby::Distance_Restraint_Rows(1, 0, nullptr, nullptr, J.data(), n);
  Quenby::Angle_Restraint_Rows(1, 2, nullptr, nullptr, J.data(), n);
  const float h = 1e-4f;
  pc::Refinable_Values[0] += h;
  ASSERT_TRUE(Quenby::Apply_Refined_State(msg));
  const auto fp = restraint_values(rows);
  pc::Refinable_Values[0] -= 2 * h;
  ASSERT_TRUE(Quenby::Apply_Refined_State(msg));
  const auto fm = restraint_values(rows);
  for (int r = 0; r < rows; ++r) {
    const double fd = (fp[r] - fm[r]) / (2.0 * h);
    EXPECT_NEAR(J[r * n], fd, 1e-2 * std::max(1.0, std::abs(fd))) << "row " << r + 1;
  }

  // A second phase's restraints lie after the first phase's.
  restraint_lines(2, {"DFIX 2.5 0.05 Ti Ti_1.001"});
  pdf::Phase_Atoms.resize(2, pdf::Phase_Atoms[0]);
  pdf::Phase_SpG.resize(2, pdf::Phase_SpG[0]);
  ASSERT_TRUE(Quenby::Read_Phase_Restraints(2, msg)) << msg;
  EXPECT_EQ(Quenby::Restraint_Ranges[2].dist_first, 2);
  EXPECT_EQ(Quenby::Restraint_Ranges[2].dist_count, 1);

  // A sigma of 0 or below is raised to the reader's lowest sigma, and a
  // distance of an atom to itself has a finite row and no derivative.
  restraint_lines(1, {"DFIX 1.95 0.0 Ti Ti", "AFIX 90.0 -1 O Ti O_2.555"});
  ASSERT_TRUE(Quenby::Read_Phase_Restraints(1, msg)) << msg;
  const auto& r1 = Quenby::Restraint_Ranges[1];
  EXPECT_GT(pc::Distance_Restraints[r1.dist_first].Sigma, 0.0f);
  EXPECT_GT(pc::Angle_Restraints[r1.angle_first].Sigma, 0.0f);
  std::vector<float> f(2, 0.0f), J2(2 * n, 7.0f);
  Quenby::Distance_Restraint_Rows(1, 0, f.data(), nullptr, J2.data(), n);
  EXPECT_FLOAT_EQ(pc::Distance_Restraints[r1.dist_first].Calc, 0.0f);
  EXPECT_TRUE(std::isfinite(f[0]));
  EXPECT_EQ(J2[0], 0.0f);

  // A line the restraint readers refuse (a number with a word glued to it,
  // an atom the structure lacks) is refused with its file and line; it was
  // a restraint left out without a word.
  const struct {
    const char* line;
    const char* said;
  } refused[] = {
      {"AFIX 90.0abc 0.5 O Ti O_2.555", "Error in AFIX line: 90.0abc 0.5 O Ti O_2.555"},
      {"DFIX 1.95 0.01 Ti Zr", "Some atom names in"},
      // A no-break or thin space pasted between the keyword and its value
      // joins them into one word: the angle 37.5 went with the keyword and
      // the sigma 1.0 was taken for the angle.
      {"AFIX\xE2\x80\x89" "37.5 1.0 O Ti O_2.555", "the keyword 'AFIX<0xE2><0x80><0x89>37.5' holds bytes"},
      {"DFIX\xC2\xA0" "1.95 0.01 Ti O", "the keyword 'DFIX<0xC2><0xA0>1.95' holds bytes"},
  };
  for (const auto& c : refused) {
    restraint_lines(1, {"DFIX 1.95 0.01 Ti O", c.line});
    EXPECT_FALSE(Quenby::Read_Phase_Restraints(1, msg)) << c.line;
    EXPECT_NE(msg.find("The restraint in line 2 of restraints.txt cannot be read: "), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.said), std::string::npos) << msg;
  }
}

}  // namespace
