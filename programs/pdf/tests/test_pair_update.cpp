// G(r) from the pair records, the Gaussian tables and the sine transform.
#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

// The update from the per-kind records gives the pair sum's G(r) inside
// the grid (the records of nickel hold every distance exactly).
TEST_F(PdfTest, UpdateFromPairRecordsMatchesThePairSum) {
  copy_job("ni_xray");
  const std::vector<float> direct = calc_job("ni_xray");
  pdf::Load_Calc_Context(1, 1);
  pdf::Pair_Displacement_Tensors(pdf::Calc_Atoms, pdf::Calc_Cell, pdf::Calc_Scattering);
  pdf::Update_PDF_From_Pairs();
  const std::vector<float> y = pdf::Calc_Pattern.Ycalc;
  ASSERT_EQ(y.size(), direct.size());
  for (std::size_t k = 0; k + 60 < y.size(); ++k) ASSERT_NEAR(y[k], direct[k], 2e-3) << k;
  // The update follows the context's current values: a scale of 2.
  pdf::Calc_Pattern.Scale = 2.0f;
  pdf::Update_PDF_From_Pairs();
  EXPECT_NEAR(pdf::Calc_Pattern.Ycalc[100], 2 * y[100], 1e-4);
}

TEST(PairRecords, KeysGaussiansAndPatterns) {
  const auto keys = pdf::Pack_Pair_Keys({5, 1500}, {7, 2000}, {123, 3000000}, {2, 20000});
  EXPECT_EQ(pdf::Unpack_Pair_Key(keys[0]), (std::array<int, 4>{5, 7, 123, 2}));
  EXPECT_EQ(pdf::Unpack_Pair_Keys(keys)[1], (std::array<int, 4>{1500, 2000, 3000000, 20000}));  // no field overflows
  pdf::PDF_PATTERN_TYPE p;
  pdf::Allocate_PDF_Pattern(p, 3);
  pdf::Deallocate_PDF_Pattern(p);
  EXPECT_TRUE(p.X.empty() && p.Y.empty() && p.Ycalc.empty() && p.Sigma.empty());

  auto& c = pdf::Calc_Pattern;
  c = pdf::PDF_PATTERN_TYPE{};
  pdf::Allocate_PDF_Pattern(c, 201);
  for (int k = 0; k < 201; ++k) c.X[k] = 0.01f * k;
  pdf::Calc_Phase = pdf::PDF_PHASE_TYPE{};
  for (int twice = 1; twice <= 2; ++twice) {
    pdf::Calculate_All_Gaussians({{1.0f}}, {{0.1f}}, {2.0f}, {{3}}, {1});
    double area = 0;
    for (float v : c.Ycalc) area += v * 0.01;
    EXPECT_NEAR(area, 6.0 * twice, 1e-3);  // added, not replaced
  }
  const auto g = pdf::Gaussian_Profile({0.0f}, 0.5f);
  EXPECT_NEAR(g[0], 0.93943727f / 0.5f, 1e-6);
}

TEST(SineTransform, PlainSumQmaxAndWindow) {
  auto& c = pdf::Calc_Pattern;
  c = pdf::PDF_PATTERN_TYPE{};
  pdf::Allocate_PDF_Pattern(c, 5);
  for (int k = 0; k < 5; ++k) c.X[k] = 0.5f * (k + 1);
  c.Y.clear();
  c.Qmax_Cut = true;
  c.Qmax = 0.05f;
  // Q 1 and 2 (step 1): each row adds (2/pi) Q f dq sin(Q r).
  pdf::Sine_Transform_To_GR({1.0f, 1.0f, 2.0f, 0.5f}, 2, 2);
  ASSERT_EQ(c.Y.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const double r = c.X[k];
    EXPECT_NEAR(c.Y[k], 2 / 3.14159265358979 * (std::sin(r) + std::sin(2 * r)), 1e-5);
  }
  EXPECT_FLOAT_EQ(c.Qmax, 2.0f);  // taken from the table
  // With the window and c = 0 every value is multiplied by the sphere
  // function of x = Q 2 pi / Qlast.
  c.Modif_On = true;
  c.Modif = {0.0f, 10.0f, 0.0f};
  pdf::Sine_Transform_To_GR_Direct({1.0f, 1.0f, 2.0f, 0.5f}, 2, 2);
  auto sph = [](double x) { return 3 * (std::sin(x) - x * std::cos(x)) / (x * x * x); };
  const double r = c.X[2];
  EXPECT_NEAR(c.Y[2], 2 / 3.14159265358979 * (std::sin(r) * sph(3.14159265) + std::sin(2 * r) * sph(6.2831853)),
              1e-5);
}

}  // namespace
