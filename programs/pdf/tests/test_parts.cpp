// Formula parser, elapsed-time units, envelope, profile, translations,
// pair scattering and pair records.
#include "brtl_format.h"
#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

TEST(Formula, EntriesAndSpecies) {
  struct Case {
    std::string formula;
    std::vector<std::string> symbols;
    std::vector<float> counts;
    int species;
  };
  const std::vector<Case> cases = {
      {"SrTiO3", {"Sr", "Ti", "O "}, {1, 1, 3}, 3},
      {"Ca(OH)2", {"Ca", "O ", "H "}, {1, 2, 2}, 3},
      {"Fe0.95O", {"Fe", "O "}, {0.95f, 1}, 2},
      {"(H2O)2", {"H ", "O "}, {4, 2}, 2},
      {"Mg2SiO4(H2O)0.5", {"Mg", "Si", "O ", "H ", "O "}, {2, 1, 4, 1, 0.5f}, 4},
      {"CH3CH2OH", {"C ", "H ", "C ", "H ", "O ", "H "}, {1, 3, 1, 2, 1, 1}, 3},
      {"Fe0.3333333", {"Fe"}, {0.3333f}, 1},
      {"(Ca(OH)2)3", {"Ca", "O ", "H "}, {1, 6, 6}, 3},
      {"2(OH)", {"O ", "H "}, {1, 1}, 2},
      {"", {}, {}, 0},
  };
  for (const auto& c : cases) {
    auto f = pdf::Parse_Chemical_Formula(c.formula);
    ASSERT_TRUE(f.ok) << c.formula;
    EXPECT_EQ(f.symbol, c.symbols) << c.formula;
    ASSERT_EQ(f.count.size(), c.counts.size()) << c.formula;
    for (std::size_t k = 0; k < c.counts.size(); ++k) EXPECT_FLOAT_EQ(f.count[k], c.counts[k]) << c.formula;
    EXPECT_EQ(f.species, c.species) << c.formula;
  }
  for (const char* bad : {"(OH)2Ca", "2Ca"}) EXPECT_FALSE(pdf::Parse_Chemical_Formula(bad).ok) << bad;
}

TEST(ElapsedTime, UnitsAndFactors) {
  struct Case {
    float t;
    const char* unit;
    const char* shown;
  };
  const std::vector<Case> cases = {{59.4f, " seconds", "     59.40"}, {59.5f, " minutes", "      0.99"},
                                   {3600.4f, " minutes", "     60.01"}, {3600.5f, " hours  ", "      1.00"},
                                   {-2.0f, " seconds", "     -2.00"}};
  for (const auto& c : cases) {
    float f = 0;
    EXPECT_EQ(pdf::Format_Elapsed_Time(c.t, f), c.unit);
    EXPECT_EQ(brtl::fmt::format_line("(f10.2)", {c.t * f}), c.shown);
  }
}

TEST(Envelope, SeriesAndDerivative) {
  // n = 3: c0 = 1, c1 = 1 - (1/3)(0 + 1.5) = 0.5: E = exp(-h)(1 + h/2).
  std::vector<float> r = {0.0f, 5.0f, 20.0f}, E, dE;
  pdf::Sphere_Size_Envelope(r, 10.0f, 3, E, &dE);
  for (std::size_t k = 0; k < r.size(); ++k) {
    const double h = r[k] / 10.0;
    EXPECT_NEAR(E[k], std::exp(-h) * (1 + h / 2), 1e-6);
    const double Ep = std::exp(-r[k] / 10.001) * (1 + r[k] / 10.001 / 2);
    EXPECT_NEAR(dE[k], (Ep - E[k]) / 0.001, 1e-4);
  }
  pdf::Sphere_Size_Envelope(r, 10.0f, 2, E);  // no defined series: zero, no division by zero
  EXPECT_EQ(E, std::vector<float>(3, 0.0f));
}

TEST(Profile, UnitAreaGaussian) {
  std::vector<float> x;
  for (int k = -300; k <= 300; ++k) x.push_back(0.001f * k);
  const auto g = pdf::PDF_Pair_Helper(x, 0.1f);
  double s = 0;
  for (float v : g) s += v * 0.001;
  EXPECT_NEAR(s, 1.0, 1e-5);
  EXPECT_NEAR(g[300 + 50], g[300] / 2, 1e-4);  // half maximum at FWHM / 2
}

TEST(Translations, CubicCell) {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({4, 4, 4}, {90, 90, 90}, cell);
  int n = 0;
  std::vector<float> t;
  float diag = 0;
  pdf::Build_Lattice_Translations(cell, 1.0f, 5.0f, n, t, &diag);
  EXPECT_NEAR(diag, 6.9282f, 1e-4);
  EXPECT_EQ(std::vector<float>(t.begin(), t.begin() + 3), (std::vector<float>{0, 0, 0}));
  for (int k = 1; k <= 6; ++k) {
    const float l = std::sqrt(t[3 * k] * t[3 * k] + t[3 * k + 1] * t[3 * k + 1] + t[3 * k + 2] * t[3 * k + 2]);
    EXPECT_FLOAT_EQ(l, 1.0f);
  }
  float maxl = 0;
  for (int k = 0; k < n; ++k)
    maxl = std::max(maxl, 4 * std::sqrt(t[3 * k] * t[3 * k] + t[3 * k + 1] * t[3 * k + 1] + t[3 * k + 2] * t[3 * k + 2]));
  EXPECT_LE(maxl, 11.9283f);
  pdf::Build_Lattice_Translations(cell, 10.0f, 12.0f, n, t);  // Rlow = 3.07: no translation of 4 A... but 4 > 3.07
  for (int k = 1; k < n; ++k)
    EXPECT_GE(16 * (t[3 * k] * t[3 * k] + t[3 * k + 1] * t[3 * k + 1] + t[3 * k + 2] * t[3 * k + 2]),
              (10.0f - diag) * (10.0f - diag) - 1e-3f);
}

TEST_F(PdfTest, PairKindsAndRecords) {
  write("fe.qbf", "RADIATION X\nPDF_RANGE 1 0.01 5\nCHEM_FORM Fe2O3\ncell 5 5 5 90 90 90\nspgr P 1\n"
                  "atom O1 O 0 0 0 0.5 1\natom Fe2 Fe 0.5 0 0 0.5 1\natom A_twelve_chr O 0 0.5 0 0.5 1\n");
  calc_job("fe");
  const auto& ps = pdf::pair_scattering(1, 1);
  ASSERT_EQ(ps.Amp.size(), 6u);
  EXPECT_EQ(ps.kind(1, 1), 1);
  EXPECT_EQ(ps.kind(2, 3), 5);
  EXPECT_EQ(ps.kind(3, 2), 5);
  EXPECT_EQ(ps.kind(3, 3), 6);
  EXPECT_EQ(ps.Kind_Label[1].tstr(), "O1-Fe2");
  EXPECT_EQ(ps.Kind_Label[5].tstr(), "A_twelve_chr-A_twelv");
  const float bm = (2 * 26.0f + 3 * 8.0f) / 5;
  EXPECT_FLOAT_EQ(ps.Bij[1][0], 8.0f);
  EXPECT_FLOAT_EQ(ps.Bij[1][1], 26.0f);
  EXPECT_NEAR(ps.Amp[1], 208.0f / (bm * bm), 1e-5);
  // Records: every kind, distances ascending, multiplicities summed.
  ASSERT_EQ(pdf::Pairs_PDF.size(), 6u);
  const auto& fe_o = pdf::Pairs_PDF[1];
  ASSERT_GT(fe_o.N_Dist, 1);
  EXPECT_FLOAT_EQ(fe_o.Rij[0], 2.5f);
  EXPECT_EQ(fe_o.Pair_Mult[0], 4);  // O1 with the Fe at +-a/2, and Fe2 with the O1 at +-a/2
  EXPECT_EQ(fe_o.Key[0].kind, 4);  // the record's key holds the summed multiplicity
  for (int d = 1; d < fe_o.N_Dist; ++d) EXPECT_GT(fe_o.Rij[d], fe_o.Rij[d - 1]);
  for (std::size_t p = 1; p < pdf::Pair_Keys.size(); ++p) EXPECT_GE(pdf::Pair_Keys[p].t, 1);
}

// Windows that lie beyond the grid put their tail on the edge point only,
// and a grid that starts at r = 0 has a defined G(0).
TEST_F(PdfTest, GridEdges) {
  write("ni.qbf", "cell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
  ASSERT_TRUE(read_job("ni"));
  pdf::Set_Radiation();
  auto& p = pdf::PDF_Patterns[0];
  p.Xmin = 0.0f;
  p.Step = 0.1f;
  p.Xmax = 1.0f;
  pdf::Allocate_PDF_Pattern(p, 11);
  for (int i = 0; i < 11; ++i) p.X[i] = 0.1f * i;
  pdf::Calculate_PDF(1, 1, p);
  EXPECT_EQ(p.Ycalc[0], 0.0f);
  for (float v : p.Ycalc) EXPECT_TRUE(std::isfinite(v));
  // r = 1.0 lies 1.49 A below the first neighbour: only the clamped tails.
  EXPECT_GE(p.Ycalc[10], -4 * 3.1415927f * pdf::PDF_Phases[0].Number_Density * 1.0f);
  // A very small Qmax: kcut below 2, the zeroed range is kept inside the
  // transform and every component goes.
  p.Qmax = 3.5f;
  p.Qmax_Cut = true;
  p.Npts = 11;
  pdf::Calculate_PDF(1, 1, p);
  ASSERT_EQ(p.Ycalc.size(), 11u);
  for (float v : p.Ycalc) EXPECT_NEAR(v, 0.0f, 1e-6);
}

}  // namespace
