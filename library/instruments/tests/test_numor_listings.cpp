/*
 * Checks the text listings written from numor records, comparing chosen lines character by
 * character, blanks included. Each test fills a record in memory and passes a writer to a helper,
 * which runs it on a unit tied to list.txt and returns the file as a vector of lines. The
 * expectations then index that vector from the front or the back, so a line added to a listing
 * shifts them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_units.h"

using namespace BRTL_QNL_Instrm_Data;
namespace units = brtl::units;

namespace {

// Status Replace makes a second call in the same test start from a fresh file. The unit is closed
// before the file is opened for reading, so that all output is in it.
template <class F>
std::vector<std::string> listing(F write) {
  units::OpenSpec spec;
  spec.status = units::Status::Replace;
  units::open(11, "list.txt", spec);
  write(11);
  units::close(11);
  std::ifstream in("list.txt");
  std::vector<std::string> v;
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

}  // namespace

TEST(NumorListings, PowderHeaderAndFrames) {
  POWDER_NUMOR_TYPE n;
  Init_Powder_Numor(n, 1, 12, 1);
  n.Numor = 123;
  n.Instrument = "Merlin";
  n.Header = "user";
  n.Title = "title";
  n.Scan_Type = "2theta";
  n.Scan = {10.0f, 0.1f, 0.0f};
  n.Monitor = 1234567.0f;
  // 12345678 is below 2^24 (16777216), so a float holds it exactly and its digits can be compared.
  n.Conditions = {1.5f, 2.5f, 3.5f, 0.0f, 12345678.0f};
  // Counts end in .5 to show the rounding: 2.5 must list as 3, where rounding to even would give
  // 2.
  for (int c = 1; c <= 12; ++c) n.Counts(c, 1) = static_cast<float>(c) + 0.5f;
  auto v = listing([&](int u) { Write_Numor_Header_Info(n, u); });
  ASSERT_EQ(v.size(), 17u);
  EXPECT_EQ(v[0], " " + std::string(75, '-'));
  EXPECT_EQ(v[1], " ---  Header Information about the NUMOR:    123 of instrument Merlin");
  EXPECT_EQ(v[4], "         HEADER: user");
  EXPECT_EQ(v[8], "     SCAN_START:         10.000");
  EXPECT_EQ(v[10], "      MONITOR:    1234567.000");
  EXPECT_EQ(v[12], "    Temp-SETPNT:          1.500 Kelvin");
  EXPECT_EQ(v[15], " Magnetic Field:   12345678.000");
  EXPECT_EQ(v[16], " ");
  v = listing([&](int u) { Write_Powder_Numor_Frames(n, u); });
  EXPECT_EQ(v[4], "         HEADER: user                            ");  // full width
  EXPECT_EQ(v[v.size() - 2], "       2       3       4       5       6       7       8       9      10      11");
  EXPECT_EQ(v.back(), "      12      13");  // 12.5 rounds away from zero
}

TEST(NumorListings, SxtalInfoAndFrames) {
  Current_Instrm.Angl_Units = "deg";
  SXTAL_NUMOR_TYPE n;
  Init_SXTAL_Numor(n, 2, 3, 2);
  n.Numor = 7;
  n.Instrument = "Lanner";
  n.Scan_Type = "phi";
  n.HMin = {1, 2, 3};
  n.UB = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  n.TMC_Ang.allocate(5, 2, 1.0f);
  n.TMC_Ang(3, 2) = 2.5f;
  n.Counts.allocate(3, 2, 2.0f);
  auto v = listing([&](int u) { Write_Numor_Info(n, u); });
  EXPECT_EQ(v[8], "      HKL(Min.):    1.000   2.000   3.000");
  EXPECT_EQ(v[10], "     SCAN_START:          0.000 r.l.u.");
  EXPECT_EQ(v[19], "       ORIENTATION MATRIX  UB");
  EXPECT_EQ(v[22], "     1.0000000   0.0000000   0.0000000");
  v = listing([&](int u) { Write_SXTAL_Numor_Frames(n, u); });
  EXPECT_EQ(v[12], "      ANGLE_PHI:          0.000 deg ");
  // Frame 2 holds 1, 1, 2.5, 1, 1: the ones print with two decimals, 2.5 as the whole number 3,
  // and 6 is the sum of three counts of 2.0.
  EXPECT_EQ(v.back(), "        1.00        1.00        1.00        1.00       3       6");
}

TEST(NumorListings, Generic) {
  GENERIC_NUMOR_TYPE g;
  g.Numor = 42;
  g.Instrument = "Peregrine";
  g.Date = "01-Jan-26";
  g.Sample_Info.Count = 1;
  g.Sample_Info.Names = {"Name"};
  g.Sample_Info.Values = {"Ni"};
  g.Optics_Reactor.Count = 2;
  // The second entry has a value but no name; the line after wave is expected blank, without the
  // 2.0.
  g.Optics_Reactor.Names = {"wave", ""};
  g.Optics_Reactor.Values = {1.594f, 2.0f};
  // Count is itself the number listed here, and far exceeds the single name given.
  g.Count_Values.Count = 1600;
  g.Count_Values.Names = {" N. of Counts"};
  auto v = listing([&](int u) { Write_Generic_Numor_Info(g, u); });
  EXPECT_EQ(v[1], "Numor: 000042");
  EXPECT_EQ(v[2], "Instrument: Peregrine" + std::string(28, ' ') + "Date: 01-Jan-26");
  EXPECT_EQ(v[6], "Name: Ni");
  EXPECT_EQ(v[8], "#---- Diffractometer Optics and Reactor Parameters ----#");
  EXPECT_EQ(v[9], "wave:   1.5940000    ");
  EXPECT_EQ(v[10], " ");
  EXPECT_EQ(v[v.size() - 2], " N. of Counts:     1600");
  // Merlin groups read nothing past the arrays they have
  g.Instrument = "Merlin";
  v = listing([&](int u) { Write_Generic_Numor_Info(g, u); });
  EXPECT_EQ(v[v.size() - 3], ":       0.000    ");
}
