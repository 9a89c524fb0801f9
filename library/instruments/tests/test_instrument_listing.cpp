/*
 * Writes the current instrument to a file through unit 12 and checks the lines that come out, as a
 * plain listing and in keyword form. The tests share the globals Current_Instrm and
 * Current_Orient, so each sets a default instrument first and then changes the fields it needs.
 * The keyword form is also read back and compared with copies taken before the read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_units.h"

using namespace BRTL_QNL_Instrm_Data;
namespace units = brtl::units;

namespace {

// The unit has to be closed before the file is read, or lines still buffered could be missing.
// Status::Replace lets one test write the same name twice.
std::vector<std::string> write_to(const char* file, bool keywords) {
  units::OpenSpec spec;
  spec.status = units::Status::Replace;
  units::open(12, file, spec);
  Write_Current_Instrm(12, keywords);
  units::close(12);
  std::ifstream in(file);
  std::vector<std::string> v;
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

bool has(const std::vector<std::string>& v, const std::string& l) {
  for (const auto& x : v)
    if (x == l) return true;
  return false;
}

}  // namespace

TEST(InstrumentListing, FourCircleListing) {
  Set_Default_Instrument();
  Current_Instrm.Num_Disp = 0;
  Current_Instrm.Resol_Set = true;
  Current_Instrm.Name_Inst = "4C-Diff";
  Current_Instrm.Resol_Surface.allocate(1, 25, 1.0f);
  Current_Instrm.Ang_Velocity[0] = 1.0f;
  auto v = write_to("l.txt", false);
  EXPECT_EQ(v[1], " ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---");
  EXPECT_TRUE(has(v, "  DIST_SDETR:  488.000 mm  "));
  EXPECT_TRUE(has(v, "  HORIZ_PXEL:    32"));
  // Nine blanks and a name padded to 12 make 21 characters, so the first number field begins at
  // column 22.
  EXPECT_TRUE(has(v, std::string(9, ' ') + "2Theta      " + "    2.000  130.000    0.000    1.000"));  // column 22
  EXPECT_TRUE(has(v, "  WAVELENGTH:  0.7100 angstroms"));
  EXPECT_FALSE(has(v, "  NUMBER_DISP:     0"));
  // After a lead of 12 characters each value takes 10: 12 + 20 x 10 = 212, then 12 + 5 x 10 = 62.
  EXPECT_EQ(v[v.size() - 2].size(), 12u + 200u);  // a 25-column row: 20 values, then 5
  EXPECT_EQ(v.back().size(), 12u + 50u);
  Set_Default_Instrument(true);
  v = write_to("l.txt", false);
  EXPECT_TRUE(has(v, "  LAMBDA_MIN:    0.700 Angstroms"));
  for (const auto& l : v) EXPECT_EQ(l.find("WAVELENGTH"), std::string::npos);
}

TEST(InstrumentListing, KeywordFormReadsBack) {
  Set_Default_Instrument();
  Current_Instrm.Np_Horiz = 3;
  Current_Instrm.Np_Vert = 2;
  Current_Instrm.Alphas.allocate(2, 3, 0.5f);
  Current_Instrm.Alphas(2, 3) = 1.25f;
  Current_Instrm.Num_Disp = 1;
  Current_Instrm.Disp_Names[0] = "x";
  Current_Instrm.Disp_Limits[0] = {-1.0f, 1.0f};
  Current_Instrm.Range_Time_Set = true;
  Current_Instrm.Range_Time.assign(2 * 10 * 4, 0.0f);
  Current_Instrm.Range_Time[0] = 5.0f;
  Current_Instrm.Range_Time[1] = 60.0f;
  Current_Instrm.Resol_Set = false;
  write_to("w.geo", true);
  // Copied because the read overwrites these same globals.
  DIFFRACTOMETER_TYPE before = Current_Instrm;
  SXTAL_ORIENT_TYPE obefore = Current_Orient;
  Init_Err_Instrm_Data();
  Read_Current_Instrm("w.geo");
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  const auto& d = Current_Instrm;
  EXPECT_EQ(d.Name_Inst, before.Name_Inst);
  EXPECT_EQ(d.Geom.tstr(), "4C-Diff High");  // a long geometry name is cut on reading
  EXPECT_EQ(d.Igeom, 2);
  EXPECT_EQ(d.Np_Horiz, 3);
  EXPECT_EQ(d.Alphas(2, 3), 1.25f);
  EXPECT_EQ(d.Ang_Names[3], before.Ang_Names[3]);
  EXPECT_EQ(d.Ang_Limits[3][0], -180.0f);
  EXPECT_EQ(d.Disp_Limits[0][0], -1.0f);
  EXPECT_TRUE(d.Range_Time_Set);
  EXPECT_EQ(d.Range_Time[1], 60.0f);
  EXPECT_EQ(d.Wave, 0.71f);  // the orientation's wavelength comes back
  EXPECT_NEAR(Current_Orient.UB[1][1], obefore.UB[1][1], 1e-6);
}
