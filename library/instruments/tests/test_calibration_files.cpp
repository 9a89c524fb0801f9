/*
 * Writes small calibration files into the working directory, reads them back and checks detector
 * positions, cell efficiencies and activity flags. Reading goes either through
 * Read_Calibration_File, which picks the reader from the instrument name, or straight to one
 * instrument's reader. Failures show only in the shared err_instrm and err_instrm_mess, so the
 * tests look there after a read. Most tests reuse one result object, so a failing read runs over
 * data left by the one before it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BRTL_QNL_Instrm_Data.h"

using namespace BRTL_QNL_Instrm_Data;

namespace {

// Each value gets a leading blank, so rows can be joined to other text and searched for " 1".
// Values come from first + step * i rather than a running sum, so no rounding error builds up.
std::string row(int n, float first, float step) {
  std::ostringstream s;
  for (int i = 0; i < n; ++i) s << ' ' << first + step * static_cast<float>(i);
  return s.str();
}

}  // namespace

TEST(CalibrationFiles, DispatchAndKestrel) {
  CALIBRATION_DETECTOR_TYPE cal;
  // The name is passed with trailing blanks, yet the message holds it trimmed.
  Read_Calibration_File("x", "Merlin  ", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Calibration File for Merlin Instrument");
  EXPECT_EQ(cal.Num_Det, 0);
  std::string eff = row(25, 1.0f, 0.0f);
  // Every entry of eff is two characters, so detector d starts at offset 2 * (d - 1). The search
  // from 12 therefore hits detector 7.
  eff.replace(eff.find(" 1", 12), 2, " -1");  // detector 7
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the next line reads it.
  std::ofstream("k.cal") << "Kestrel calibration\n" << row(25, 0.0f, -6.0f) << "\n" << eff << "\n";
  Read_Calibration_File("k.cal", "kestrel  ", cal);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(cal.Instrument.tstr(), "Kestrel");
  // Det_Position counts from 0, so index 24 is detector 25: 24 * -6 = -144. Cell_Effic and
  // Cell_Active count from 1 and take (cell, detector).
  EXPECT_EQ(cal.Det_Position[24], -144.0f);
  // A negative efficiency is stored as read; it is the activity flag that switches the cell off.
  EXPECT_EQ(cal.Cell_Effic(1, 7), -1.0f);
  EXPECT_EQ(cal.Cell_Active(1, 7), 0);
  EXPECT_EQ(cal.Cell_Active(1, 8), 1);
  // One position short of the 25 needed. The error names the positions, although the efficiency
  // line is absent too.
  std::ofstream("k2.cal") << "x\n" << row(24, 0.0f, 1.0f) << "\n";
  Read_Calibration_Kestrel("k2.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Positions of Detectors for Kestrel Instrument");
  std::ofstream("k3.cal") << "x\n" << row(25, 0.0f, 1.0f) << "\n";
  Read_Calibration_Kestrel("k3.cal", cal);  // no third line
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Efficiency values for Detectors of Kestrel Instrument");
}

TEST(CalibrationFiles, Harrier) {
  std::ofstream f("h.cal");
  f << "angles\n# comment\n";
  for (int d = 1; d <= 9; ++d) f << d << " " << 0.01f * static_cast<float>(d) << "\n";
  // A line holds detector, cell and value, while the array is indexed (cell, detector). The line
  // behind # is skipped, so cell 11 of detector 3 keeps the default 1.0.
  f << "efficiencies\n3 10 0.95\n# 3 11 0.5\n\n4 1 -2\n";
  // A named stream has to be closed by hand here, or the reader could find a file still partly in
  // the buffer.
  f.close();
  CALIBRATION_DETECTOR_TYPE cal;
  Read_Calibration_File("h.cal", "HARRIER", cal);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_FLOAT_EQ(cal.Det_Position[8], 0.09f);
  EXPECT_FLOAT_EQ(cal.Cell_Effic(10, 3), 0.95f);
  EXPECT_EQ(cal.Cell_Effic(11, 3), 1.0f);
  EXPECT_EQ(cal.Cell_Active(1, 4), 0);
  // A complete angles section, so that h2.cal and h3.cal get as far as their efficiencies.
  std::string nine;
  for (int d = 1; d <= 9; ++d) nine += std::to_string(d) + " 0\n";
  std::ofstream("h1.cal") << "angles\n1 0\neffic\n";  // the angles section reaches the next keyword
  Read_Calibration_Harrier("h1.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Angles positions for Detectors in Harrier Instrument");
  std::ofstream("h2.cal") << "angles\n" << nine << "effic\n3 10\n";
  Read_Calibration_Harrier("h2.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Efficiencies values for Detectors in Harrier Instrument");
  // The first read of this test had allocated the efficiencies; a failed one leaves none behind.
  EXPECT_FALSE(cal.Cell_Effic.allocated);
  std::ofstream("h3.cal") << "angles\n" << nine << "effic\n10 1 0.5\n";  // detector 10 of 9
  Read_Calibration_Harrier("h3.cal", cal);
  EXPECT_TRUE(err_instrm);
}

TEST(CalibrationFiles, OspreyZonesAndReversal) {
  std::ofstream f("o.cal");
  f << "angles\n";
  for (int i = 0; i < 128; i += 4) f << row(4, static_cast<float>(i), 1.0f) << "\n";
  // Each zone line serves two detectors, so 64 lines cover 128. The second pair counts on from 129
  // and runs backwards: cell = 257 - n. For detector 4, 200 to 210 becomes cells 57 down to 47.
  f << "zones\n1 128 129 256\n10 20 200 210\n";
  for (int z = 3; z <= 64; ++z) f << "1 1 256 256\n";
  f << "efficiencies\n";
  // Only the first two detectors get efficiencies, 21 lines of 6 values and one of 2 making 128
  // each, and the file is still accepted.
  for (int m = 1; m <= 2; ++m) {
    for (int l = 0; l < 21; ++l) f << row(6, static_cast<float>(l * 6 + 1), 1.0f) << "\n";
    f << " 127 128\n";
  }
  f.close();
  CALIBRATION_DETECTOR_TYPE cal;
  Read_Calibration_File("o.cal", "Osprey", cal);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(cal.Det_Position[127], 127.0f);
  EXPECT_EQ(cal.Cell_Active(1, 1) + cal.Cell_Active(128, 2), 2);
  EXPECT_EQ(cal.Cell_Active(9, 3), 0);
  EXPECT_EQ(cal.Cell_Active(10, 3), 1);
  EXPECT_EQ(cal.Cell_Active(47, 4), 1);
  EXPECT_EQ(cal.Cell_Active(57, 4), 1);
  EXPECT_EQ(cal.Cell_Active(58, 4), 0);
  EXPECT_EQ(cal.Cell_Effic(1, 1), 1.0f);
  EXPECT_EQ(cal.Cell_Effic(128, 2), 1.0f);  // the first value of detector 2 lands in cell 128
  EXPECT_EQ(cal.Cell_Effic(1, 2), 128.0f);
  // Two angles stand where 128 are needed, and that is reported before the zone line is judged.
  std::ofstream("o2.cal") << "angles\n1\n2\nzones\n0 128 129 256\n";
  Read_Calibration_Osprey("o2.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Angles positions for Detectors in Osprey Instrument");
  std::ofstream("o3.cal") << "zones\n1 128 128 256\nangles\n";
  Read_Calibration_Osprey("o3.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading active zones for Detectors in Osprey Instrument");
  EXPECT_FALSE(cal.Cell_Active.allocated);
}

TEST(CalibrationFiles, Peregrine) {
  std::ofstream("p.cal") << "Peregrine calibration (3) cells\n10.0 5.0\n 7.5\n0.5 0.0 2\n";
  CALIBRATION_DETECTOR_TYPE cal;
  Read_Calibration_File("p.cal", "peregrine", cal);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(cal.Num_Det, 3);
  // Cell_Order lists the file's cells by rising position: 5.0 is the second, 7.5 the third, 10.0
  // the first.
  EXPECT_EQ(Cell_Order, (std::vector<std::int32_t>{2, 3, 1}));
  // The efficiencies 0.5 0 2 are expected back in reverse file order, 2 0 0.5. Picking them
  // through Cell_Order would give 0 2 0.5 instead.
  EXPECT_EQ(cal.Cell_Effic(1, 1), 2.0f);
  EXPECT_EQ(cal.Cell_Effic(1, 2), 0.0f);
  EXPECT_EQ(cal.Cell_Active(1, 2), 0);
  EXPECT_EQ(cal.Cell_Effic(1, 3), 0.5f);
  std::ofstream("p2.cal") << "no parenthesis 1536\n";
  Read_Calibration_Peregrine("p2.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(),
            " Problem reading the number of points of the Peregrine detector in calibration file: p2.cal");
  // The count is taken even without an opening parenthesis; the read fails later, when two
  // positions are found for 1536 cells.
  std::ofstream("p3.cal") << "1536)\n1 2\n";
  Read_Calibration_Peregrine("p3.cal", cal);
  EXPECT_EQ(cal.Num_Det, 1536);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problem reading cell positions of Peregrine detector in calibration file: p3.cal");
  // (2000000000) points in a file of a few bytes: refused before the
  // position, efficiency, activity and order arrays are sized.
  std::ofstream("p5.cal") << "Peregrine calibration (2000000000) cells\n1 2\n3 4\n";
  Read_Calibration_Peregrine("p5.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problem reading cell positions of Peregrine detector in calibration file: p5.cal");
  EXPECT_TRUE(cal.Det_Position.empty());
  EXPECT_TRUE(cal.Cell_Effic.v.empty());
  // Cell_Order is shared between reads, so this also shows that the failed read of 1536 cells did
  // not size it.
  EXPECT_LT(Cell_Order.size(), 1536u);
  Read_Calibration_Peregrine("none.cal", cal);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems reading Calibration File: none.cal, for Peregrine Instrument");
  std::ofstream("p4.cal").close();
  Read_Calibration_Peregrine("p4.cal", cal);
  EXPECT_TRUE(err_instrm);
}
