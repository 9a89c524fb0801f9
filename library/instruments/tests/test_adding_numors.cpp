#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_QNL_Instrm_Data.h"
#include "numor_writer.h"

using namespace BRTL_QNL_Instrm_Data;
namespace nw = numor_writer;

namespace {

POWDER_NUMOR_TYPE read(const nw::Writer& w, const char* inst, const char* name) {
  w.save(name);
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor(name, inst, n);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  return n;
}

POWDER_NUMOR_TYPE merlin_numor(int numor, float wave, float start, float monitor, int base = 0) {
  POWDER_NUMOR_TYPE n;
  Init_Powder_Numor(n, 1, 4, 1);
  n.Numor = numor;
  n.Instrument = "merlin";
  n.Title = "t";
  n.Wave = wave;
  n.Scan = {start, 0.1f, 0.0f};
  n.Monitor = monitor;
  n.Time = 120.0f;
  n.NPixels = 4;
  for (int c = 1; c <= 4; ++c) n.Counts(c, 1) = static_cast<float>(base + 10 * c);
  return n;
}

}  // namespace

TEST(AddingNumors, EntryErrorsAndTitle) {
  DIFFRACTION_PATTERN_TYPE p;
  std::vector<POWDER_NUMOR_TYPE> v(3);
  Add_Active_Numors(v, 0, {}, p);
  EXPECT_EQ(err_instrm_mess.tstr(), " Number of Numors in the List was zero!");
  Add_Active_Numors(v, 3, {false, false, false}, p);
  EXPECT_EQ(err_instrm_mess.tstr(), " Number of active Numors in the List was zero!");
  Add_Active_Numors(v, 3, {true}, p);  // a flag list shorter than N
  EXPECT_TRUE(err_instrm);
  v[1].Title = "keep";
  Add_Active_Numors(v, 3, {false, true, true}, p);
  EXPECT_EQ(err_instrm_mess.tstr(), " The Instrument name for the first active numor was empty!");
  EXPECT_EQ(p.Title.len_trim(), 0u);
  // Osprey: no points, a title with the range; eight digits give asterisks
  v[1].Instrument = "  osprey";
  v[1].Numor = 12345;
  v[2].Numor = 12345678;
  Add_Active_Numors(v, 3, {false, true, true}, p);
  EXPECT_FALSE(err_instrm);
  EXPECT_EQ(p.Npts, 0);
  EXPECT_EQ(p.Title.tstr(), "  Numors added from   12345 to *******");
}

TEST(AddingNumors, MerlinSumAndPattern) {
  std::vector<POWDER_NUMOR_TYPE> v = {merlin_numor(12345, 1.5f, 10.0f, 1000.0f),
                                      merlin_numor(12350, 1.5f, 10.05f, 1000.0f, 1)};
  DIFFRACTION_PATTERN_TYPE p;
  Add_Active_Numors(v, 2, {true, true}, p);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  ASSERT_EQ(p.Npts, 4);
  EXPECT_EQ(p.Y[3], 81.0f);
  EXPECT_EQ(p.Sigma[3], 81.0f);
  EXPECT_FLOAT_EQ(p.X[3], 10.3f);
  EXPECT_EQ(p.Monitor, 2000.0f);
  EXPECT_EQ(p.Norm_Monitor, 2000.0f);
  EXPECT_EQ(p.Instrument.tstr(), "merlin");
  EXPECT_NE(p.Title.tstr().find(", Instr: merlin, Header:  Numors added from   12345 to   12350"), std::string::npos)
      << p.Title.tstr();
  v[1].Wave = 1.7f;
  Add_Active_Numors(v, 2, {true, true}, p);
  EXPECT_EQ(err_instrm_mess.tstr(), "Impossible to add the numors selected. Not all Numors have the same Wavelength!");
  EXPECT_EQ(p.Npts, 0);
  v[1].Wave = 1.5f;
  v[1].Scan[0] = 10.2f;
  Add_Active_Numors(v, 2, {true, true}, p);
  EXPECT_EQ(err_instrm_mess.tstr(),
            "Impossible to add the numors selected. Not all Numors have the same initial Angle!");
}

TEST(AddingNumors, PatternNormalisationAndCalibration) {
  POWDER_NUMOR_TYPE n = merlin_numor(1, 1.5f, 10.0f, 2000.0f);
  DIFFRACTION_PATTERN_TYPE p;
  Pattern_From_Summed_Numor(n, p, 1000.0f);
  EXPECT_EQ(p.Y[0], 5.0f);
  EXPECT_EQ(p.Sigma[0], 2.5f);
  EXPECT_EQ(p.Norm_Monitor, 1000.0f);
  Pattern_From_Summed_Numor(n, p, -60.0f);
  EXPECT_EQ(p.Y[0], 5.0f);
  EXPECT_EQ(p.Norm_Monitor, 1000.0f);
  // Cal_Order without a calibration: stored order
  Pattern_From_Summed_Numor(n, p, std::nullopt, nullptr, false, true);
  EXPECT_EQ(p.Y[0], 10.0f);
  // calibrated angles in ascending cell order
  CALIBRATION_DETECTOR_TYPE cal;
  cal.Det_Position = {3.0f, 1.0f, 4.0f, 2.0f};
  Cell_Order = {2, 4, 1, 3};
  Pattern_From_Summed_Numor(n, p, std::nullopt, &cal, true);
  ASSERT_FALSE(err_instrm);
  EXPECT_EQ(p.X, (std::vector<float>{11.0f, 12.0f, 13.0f, 14.0f}));
  EXPECT_EQ(p.Y, (std::vector<float>{20.0f, 40.0f, 10.0f, 30.0f}));
  EXPECT_EQ(p.X_Min, 10.0f);
  EXPECT_EQ(p.X_Max, 14.0f);
  // a cell order shorter than the numor is refused
  Cell_Order = {1, 2};
  Pattern_From_Summed_Numor(n, p, std::nullopt, &cal, true);
  EXPECT_TRUE(err_instrm);
  Cell_Order.clear();
  // summing with efficiencies of too few cells is refused
  CALIBRATION_DETECTOR_TYPE small;
  small.Cell_Effic.allocate(1, 2, 1.0f);
  POWDER_NUMOR_TYPE sum;
  std::vector<POWDER_NUMOR_TYPE> v = {n};
  Sum_Active_Numors_Calibrated(v, 1, {true}, sum, &small);
  EXPECT_TRUE(err_instrm);
  // efficiencies divide; a zero efficiency contributes nothing
  CALIBRATION_DETECTOR_TYPE eff;
  eff.Cell_Effic.allocate(1, 4, 2.0f);
  eff.Cell_Effic(1, 3) = 0.0f;
  Sum_Active_Numors_Calibrated(v, 1, {true}, sum, &eff);
  ASSERT_FALSE(err_instrm);
  EXPECT_EQ(sum.Counts(1, 1), 5.0f);
  EXPECT_EQ(sum.Counts(3, 1), 0.0f);
}

TEST(AddingNumors, HarrierOneAndTwoNumors) {
  POWDER_NUMOR_TYPE h = read(nw::harrier(100, 10.0f, 5000.0f), "Harrier", "h");
  std::vector<POWDER_NUMOR_TYPE> v = {h};
  DIFFRACTION_PATTERN_TYPE p;
  Add_Active_Numors(v, 1, {true}, p);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  ASSERT_EQ(p.Npts, 1024);
  EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
  EXPECT_FLOAT_EQ(p.X_Max, 137.875f);
  EXPECT_EQ(p.Instrument.tstr(), "Harrier");
  EXPECT_EQ(p.Monitor, 5000.0f);
  EXPECT_NEAR(p.Y[0], 101.0f, 1e-3);   // raw counts: F is the numor's own monitor
  EXPECT_NEAR(p.Y[63], 164.0f, 1e-3);
  EXPECT_EQ(p.Contributions[64], 0);   // 8 degrees: in the gap after bank 1
  EXPECT_EQ(p.Sigma[64], 1.0f);
  EXPECT_EQ(p.Y[64], 0.0f);
  EXPECT_NEAR(p.Y[120], 201.0f, 1e-3);  // bank 2 starts at 25 degrees
  // only bank 3
  Add_Active_Numors(v, 1, {true}, p, std::nullopt, 3);
  EXPECT_EQ(p.Npts, 1024);
  EXPECT_EQ(p.Contributions[0], 0);
  EXPECT_EQ(p.Contributions[240], 1);
  // two identical numors
  DIFFRACTION_PATTERN_TYPE one;
  Add_Active_Numors(v, 1, {true}, one);
  v.push_back(h);
  Add_Active_Numors(v, 2, {true, true}, p);
  EXPECT_EQ(p.Contributions[10], 2);
  EXPECT_FLOAT_EQ(p.Y[10], one.Y[10]);
  EXPECT_FLOAT_EQ(p.Sigma[10], one.Sigma[10] / 2.0f);
  // a calibration of another shape is refused
  CALIBRATION_DETECTOR_TYPE cal;
  cal.Det_Position.assign(9, 0.0f);
  cal.Cell_Effic.allocate(64, 8, 1.0f);
  cal.Cell_Active.allocate(64, 8, 1);
  Add_Active_Numors(v, 2, {true, true}, p, std::nullopt, std::nullopt, &cal);
  EXPECT_TRUE(err_instrm);
  // an inactive cell leaves the table of its bank
  cal.Cell_Effic.allocate(64, 9, 1.0f);
  cal.Cell_Active.allocate(64, 9, 1);
  cal.Cell_Active(10, 2) = 0;
  Add_Active_Numors(v, 1, {true}, p, std::nullopt, 2, &cal);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  // 2theta of cell 10 of bank 2: 10 + 15 + 9 * 0.125 = 26.125; grid points lie on cell angles
  const int i10 = static_cast<int>(std::lround((26.125 - 10.0) / 0.125));
  // the cell of a grid point is j with angle(j) < x <= angle(j + 1): the points above cell 10 up to
  // cell 11's angle get nothing from bank 2
  EXPECT_EQ(p.Contributions[static_cast<std::size_t>(i10)], 1);
  EXPECT_EQ(p.Contributions[static_cast<std::size_t>(i10 + 1)], 0);
  EXPECT_EQ(p.Contributions[static_cast<std::size_t>(i10 + 2)], 1);
}

TEST(AddingNumors, KestrelRawCountsAndRefusals) {
  POWDER_NUMOR_TYPE k = read(nw::kestrel(200, 4), "Kestrel", "k");
  std::vector<POWDER_NUMOR_TYPE> v = {k};
  DIFFRACTION_PATTERN_TYPE p;
  Add_Active_Numors(v, 1, {true}, p, 99.0f);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(p.Instrument.tstr(), "Kestrel");
  EXPECT_NEAR(p.Step, 0.1f, 1e-5);
  EXPECT_EQ(p.Monitor, 99.0f);
  // detector 1 reads cell 25; frame 1 counts are c * 1: 25 at 60.1 degrees
  EXPECT_FLOAT_EQ(p.X_Max, 60.4f);
  int at = -1;
  for (int i = 0; i < p.Npts; ++i)
    if (std::fabs(p.X[static_cast<std::size_t>(i)] - 60.1f) < 0.01f) at = i;
  ASSERT_GE(at, 0);
  EXPECT_NEAR(p.Y[static_cast<std::size_t>(at)], 25.0f, 1.0f);  // raw counts; the float grid drifts a little
  EXPECT_EQ(p.Contributions[static_cast<std::size_t>(at)], 1);
  // the same scan recorded toward decreasing angles gives the same pattern
  POWDER_NUMOR_TYPE rev = k;
  for (int f = 1; f <= k.NFrames; ++f) {
    for (int r = 1; r <= k.TMC_Ang.n1; ++r) rev.TMC_Ang(r, f) = k.TMC_Ang(r, k.NFrames + 1 - f);
    for (int c = 1; c <= k.NPixels; ++c) rev.Counts(c, f) = k.Counts(c, k.NFrames + 1 - f);
  }
  DIFFRACTION_PATTERN_TYPE p2;
  v = {rev};
  Add_Active_Numors(v, 1, {true}, p2, 99.0f);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  ASSERT_EQ(p2.Npts, p.Npts);
  // (the float steps of the two scans differ in their last bits, so the grids drift apart a little)
  for (int i = 0; i < p.Npts; i += 37) {
    if (p.Contributions[static_cast<std::size_t>(i)] == 1 && p2.Contributions[static_cast<std::size_t>(i)] == 1) {
      EXPECT_NEAR(p2.Y[static_cast<std::size_t>(i)], p.Y[static_cast<std::size_t>(i)],
                  0.05f * std::fabs(p.Y[static_cast<std::size_t>(i)]) + 0.01f);
    }
  }
  // one scan point only
  POWDER_NUMOR_TYPE k1 = read(nw::kestrel(201, 1), "Kestrel", "k1");
  v = {k1};
  Add_Active_Numors(v, 1, {true}, p);
  EXPECT_EQ(err_instrm_mess.tstr(), " The first active Kestrel numor needs two scan points and a non-zero step");
}
