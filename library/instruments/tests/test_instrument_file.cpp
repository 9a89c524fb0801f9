/*
 * Writes instrument descriptions to i.geo, reads them with Read_Current_Instrm and checks what
 * ends up in Current_Instrm, Current_Orient and the error message. The error state is cleared
 * before each read made through the helper, but the instrument is not, so some checks look at what
 * one read leaves for the next. Messages carry the file name and a line number that counts from 1
 * and includes comment lines, so adding a line to a test text shifts the number expected.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_QNL_Instrm_Data.h"

using namespace BRTL_QNL_Instrm_Data;

namespace {

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// read. Clearing the errors first means a failure seen afterwards belongs to this text alone.
void read(const std::string& text) {
  std::ofstream("i.geo") << text;
  Init_Err_Instrm_Data();
  Read_Current_Instrm("i.geo");
}

}  // namespace

TEST(InstrumentFile, EmptyFileGivesDefaults) {
  // Another test may have left an orientation behind, and the check that none is set needs a fresh
  // one.
  Current_Orient = SXTAL_ORIENT_TYPE{};
  // A file without any keyword is no error: the instrument counts as set and holds the defaults.
  read("! only a comment\n\n");
  EXPECT_FALSE(err_instrm);
  EXPECT_TRUE(Current_Instrm_Set);
  EXPECT_EQ(Current_Instrm.Info.tstr(), "Current_Instrument");
  EXPECT_EQ(Current_Instrm.Wave, 0.5f);
  EXPECT_EQ(Current_Instrm.Ang_Velocity[14], 1.0f);
  EXPECT_FALSE(Current_Orient.Orient_Set);
  // Called directly, since the helper would first create the file it reads.
  Read_Current_Instrm("missing.geo");
  EXPECT_EQ(err_instrm_mess.tstr(), "Error opening the file: missing.geo");
}

TEST(InstrumentFile, KeywordsAndOrientation) {
  // The text mixes the accepted layouts: keywords in either case, leading blanks, a comma followed
  // by a blank as separator, and matrix rows broken over several lines. Words after the last value
  // needed and lines with an unknown keyword are passed over.
  read("  info  My instrument\nwave 1.2\nWAVE_LIMITS 0.7, 5.5\nGEOM 2 Eulerian_4C\nDET_TYPE Flat ipsd 1\n"
       "DIM_XZP 100 50 4 2\nTILT_ANGLES 0 0 0.00005\nSETTING 0 1 0 1 0 0 0 0 1\nUBMAT\n1 0 0\n0 2\n0\n0 0 4 ignored\n"
       "NUM_ANG 2\nANG_LIMITS\n  Gamma -5 120 0.5 2\n  Omega 0 360\n 0 1\nUNKNOWN keyword line\n"
       "DET_ALPHAS\n1 2 3 4\n5 6 7 8\n");
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  const auto& d = Current_Instrm;
  EXPECT_EQ(d.Info.tstr(), "My instrument");
  EXPECT_EQ(d.Wave, 1.2f);
  EXPECT_EQ(d.Wave_Min, 0.7f);
  EXPECT_EQ(d.Wave_Max, 5.5f);
  EXPECT_EQ(d.Igeom, 2);
  EXPECT_EQ(d.Geom.tstr(), "Eulerian_4C");
  EXPECT_EQ(d.Ipsd, 1);
  EXPECT_EQ(d.Np_Horiz, 4);
  EXPECT_EQ(d.Np_Vert, 2);
  // A tilt of 0.00005 counts as none, while the 0.0002 of the second file below sets the flag.
  EXPECT_FALSE(d.Tilted);
  EXPECT_EQ(d.Ang_Names[1].tstr(), "Omega");
  // The Omega line gives only its two limits, so the velocity keeps its default of 1.
  EXPECT_EQ(d.Ang_Velocity[1], 1.0f);
  EXPECT_EQ(d.Ang_Limits[0][1], 120.0f);
  // The table is (vertical, horizontal): 4 horizontal by 2 vertical pixels make 2 rows of 4, and
  // (2, 3) is the seventh value.
  EXPECT_EQ(d.Alphas.n1, 2);
  EXPECT_EQ(d.Alphas(2, 3), 7.0f);
  EXPECT_TRUE(d.Alphas_Set);
  // UB stored as Setting x UB with half the band width as wavelength
  EXPECT_TRUE(Current_Orient.Orient_Set);
  // From the limits 0.7 and 5.5: (5.5 - 0.7) / 2 = 2.4. The 1.2 of the WAVE line is not used for
  // it.
  EXPECT_FLOAT_EQ(Current_Orient.Wave, 2.4f);
  // The matrix read is diagonal with 1, 2, 4, and the setting swaps its first two rows, which
  // moves the 2 to [0][1] and the 1 to [1][0].
  EXPECT_EQ(Current_Orient.UB[0][1], 2.0f);
  EXPECT_EQ(Current_Orient.UB[1][0], 1.0f);
  EXPECT_EQ(Current_Orient.Conv[0][1], 1.0f);
  // a second file keeps the table, its flag false
  read("DET_TYPE Flat IPSD 1\nTILT_ANGLES 0 0 0.0002\nGAM+_LIMITS 0 1\nNU_LIMITS 0 1\nX_LIMITS 0 1\nZ_LIMITS 0 1\n");
  // The word before the number is sensitive to case, unlike the keywords: ipsd 1 gave 1 above,
  // IPSD 1 gives 2.
  EXPECT_EQ(Current_Instrm.Ipsd, 2);
  EXPECT_TRUE(Current_Instrm.Tilted);
  EXPECT_TRUE(Current_Instrm.Limits_Set);
  // The old table outlives the read, so code using it must test Alphas_Set and not the size.
  EXPECT_EQ(Current_Instrm.Alphas.n1, 2);
  EXPECT_FALSE(Current_Instrm.Alphas_Set);
  // No Z limits this time, and the flag does not carry over from the file before.
  read("GAM-_LIMITS 0 1\nNU_LIMITS 0 1\nX_LIMITS 0 1\n");
  EXPECT_FALSE(Current_Instrm.Limits_Set);
  // A tab separates as a blank does (the lines were passed over).
  read("DIST_DET\t488.0\nWAVE\t1.2\nNAME\tBuzzard\n");
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(Current_Instrm.Dist_Det, 488.0f);
  EXPECT_EQ(Current_Instrm.Wave, 1.2f);
  EXPECT_EQ(Current_Instrm.Name_Inst.tstr(), "Buzzard");
}

TEST(InstrumentFile, ErrorsAndSections) {
  // Earlier tests leave this true; it is lowered by hand to show that a failed read does not raise
  // it.
  Current_Instrm_Set = false;
  read("ANG_LIMITS\n");
  EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: i.geo, line 1, Number of angular motors missing!");
  EXPECT_FALSE(Current_Instrm_Set);
  // Lines before the failing one have already taken effect: the name is stored although the read
  // ends in an error.
  read("NAME first\nWAVE abc\n");
  EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: i.geo, line 2, reading the wavelength");
  EXPECT_EQ(Current_Instrm.Name_Inst.tstr(), "first");
  // A decimal comma: the distance was 488 (and a row's values shifted).
  read("DIST_DET 488,593\n");
  EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: i.geo, line 1, reading the distance sample-detector");
  // The detector is 2 x 1 pixels, so the single row needs two values and 1,5 must not be split to
  // supply them.
  read("DIM_XY 1 1 2 1\nDET_ALPHAS\n1,5 1\n");
  EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: i.geo, line 3, reading the efficiency of 2D-detector");
  read("RANGE_TIME\n");
  EXPECT_EQ(err_instrm_mess.tstr(),
            "Error in file: i.geo, line 1, the number of angular motors is needed before giving range_time values");
  read("GEOM Eulerian\n");
  EXPECT_TRUE(err_instrm);
  // One motor more than the 15 whose velocities are checked in the first test.
  read("NUM_ANG 16\n");
  EXPECT_TRUE(err_instrm);
  // The omega line gives the number of points, 2, and one pair per line follows. Comments and
  // blank lines are skipped before it. The pairs are stored flat as 1 10 2 20, so index 3 holds
  // the last 20.
  read("NUM_ANG 1\nRANGE_TIME\n! comment\n\nomega 2\n1.0 10\n2.0 20\n");
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_TRUE(Current_Instrm.Range_Time_Set);
  EXPECT_EQ(Current_Instrm.Range_Time[3], 20.0f);
  // Before any dimension line the table is 32 x 32: one that is not is
  // blamed on the missing line, at its keyword.
  read("DET_ALPHAS\n1 2\n");
  EXPECT_EQ(err_instrm_mess.tstr(),
            "Error in file: i.geo, line 1: DET_ALPHAS without a DIM_XY, DIM_XZ or DIM_XZP line before it (the "
            "detector's size)");
  read("DIM_XY 1 1 2 2\nDET_ALPHAS\n1 2\n");  // with the line, the row that fails
  EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: i.geo, line 3, reading the efficiency of 2D-detector");
  // the 32 x 32 table is shaped only once its rows are all there
  EXPECT_FALSE(Current_Instrm.Alphas_Set);
  EXPECT_EQ(Current_Instrm.Alphas.v.size(), 0u);
  read("ALPHA_FILE nothere.dat\n");
  EXPECT_EQ(err_instrm_mess.tstr(), "Error the alpha file: nothere.dat, does not exist!");
  std::ofstream("a.dat") << "0.5 1.5\n";
  // The two surface values stand on lines of their own: reading goes on over line ends until 1 x 2
  // values are found.
  read("DIM_XY 1 1 2 1\nALPHA_FILE a.dat\nRESOLUTION_SURFACE 1 2\n 3\n 4\n");
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(Current_Instrm.Alpha_File.tstr(), "a.dat");
  EXPECT_EQ(Current_Instrm.Alphas(1, 2), 1.5f);
  EXPECT_EQ(Current_Instrm.Resol_Surface(1, 2), 4.0f);
  EXPECT_TRUE(Current_Instrm.Resol_Set);
}

// Dimensions that no table can have, and tables far larger than their rows
// (40 and 10 GB if built first), are refused with the file's message.
TEST(InstrumentFile, HostileDimensionsRefused) {
  // One file text and the exact message it must give; the same type serves both tables of this
  // test.
  struct Case {
    std::string text, message;
  };
  // Bad pixel numbers are refused at the dimension line itself, before any table is looked at.
  // RESOLUTION_SURFACE has no such limit in these cases: it fails at the line where the values run
  // out.
  const Case cases[] = {
      {"DIM_XZP 100 50 -5 4\nDET_ALPHAS\n1 2\n", "Error in file: i.geo, line 1, the numbers of pixels of the detector must be positive"},
      {"DIM_XZP 100 50 5 0\nDET_ALPHAS\n1 2\n", "Error in file: i.geo, line 1, the numbers of pixels of the detector must be positive"},
      {"DIM_XZP 100 50 50000 50000\nDET_ALPHAS\n1 2 3\n4 5 6\n",
       "Error in file: i.geo, line 1: 50000 x 50000 pixels, more than 16384 a side of the detector"},
      {"! a detector\nDIM_XZP 100 50 40000 40000\n",
       "Error in file: i.geo, line 2: 40000 x 40000 pixels, more than 16384 a side of the detector"},
      {"DIM_XZP 100 50 65536 65536\n", "Error in file: i.geo, line 1: 65536 x 65536 pixels, more than 16384 a side of the detector"},
      {"DIM_XZP 100 50 16385 4\n", "Error in file: i.geo, line 1: 16385 x 4 pixels, more than 16384 a side of the detector"},
      {"DIM_XZP nan 50 4 4\n", "Error in file: i.geo, line 1: the dimensions of the detector are not numbers"},
      {"RESOLUTION_SURFACE 100000 100000\n1 2 3\n4 5 6\n",
       "Error in file: i.geo, line 3, reading the resolution surface of 2D-detector"},
      {"RESOLUTION_SURFACE 2 2000000000\n1 2 3\n", "Error in file: i.geo, line 2, reading the resolution surface of 2D-detector"},
  };
  for (const Case& c : cases) {
    read(c.text);
    EXPECT_TRUE(err_instrm) << c.text;
    EXPECT_EQ(err_instrm_mess.tstr(), c.message) << c.text;
    // The bound is 100 and not 0 because a small table from an earlier read may still be there.
    // What matters is that nothing was sized from the dimensions in the text.
    EXPECT_LT(Current_Instrm.Alphas.v.size(), 100u) << c.text;
    EXPECT_LT(Current_Instrm.Resol_Surface.v.size(), 100u) << c.text;
  }
  // Values no instrument has: the wavelength in the one wavelength check,
  // lengths positive and finite, every real finite.
  const Case values[] = {
      {"NAME x\nWAVE nan\n", "Error in file: i.geo, line 2, reading the wavelength"},
      {"WAVE -1\n", "Error in file: i.geo, line 1: the wavelength -1 is not 0 or between 0.01 and 100 A"},
      {"WAVE 1e30\n", "Error in file: i.geo, line 1: the wavelength 1e+30 is not 0 or between 0.01 and 100 A"},
      {"WAVE_LIMITS 0.5 150\n", "Error in file: i.geo, line 1: the wavelength 150 is not 0 or between 0.01 and 100 A"},
      {"UBMAT\n1 0 0\nnan 1 0\n0 0 1\n", "Error in file: i.geo, line 3, reading the UB-matrix"},
      {"DIST_DET -5\n", "Error in file: i.geo, line 1: the distance sample-detector -5 is not a length between 0 and 1e+06"},
      {"DIST_DET nan\n", "Error in file: i.geo, line 1, reading the distance sample-detector"},
      // a key joined to its value by a space pasted from a document: no key
      // (passed over, the default kept)
      {"NAME x\nDIST_DET\xC2\xA0" "488.0\n",
       "Error in file: i.geo, line 2: the keyword 'DIST_DET<0xC2><0xA0>488.0' holds bytes that are no ASCII (no "
       "keyword has one)"},
      {"WAVE\xE2\x80\x89" "1.2\n",
       "Error in file: i.geo, line 1: the keyword 'WAVE<0xE2><0x80><0x89>1.2' holds bytes that are no ASCII (no "
       "keyword has one)"},
      {"DIM_XZP 1e30 -1e30 32 32\n",
       "Error in file: i.geo, line 1: the dimension 1e+30 of the detector is not a size between 0 and 1e+06"},
      {"DIM_XZP 100 -50 32 32\n",
       "Error in file: i.geo, line 1: the dimension -50 of the detector is not a size between 0 and 1e+06"},
      {"TILT_ANGLES 0 inf 0\n", "Error in file: i.geo, line 1, reading the Tilt Angles"},
      // The spacings of the anodes and cathodes are the pixels' pitch.
      {"GAPS_DET 0 2\n",
       "Error in file: i.geo, line 1: the gap 0 between anodes or between cathodes is not a length between 0 and 1e+06"},
      {"GAPS_DET 2 -1.5\n",
       "Error in file: i.geo, line 1: the gap -1.5 between anodes or between cathodes is not a length between 0 and "
       "1e+06"},
      {"GAPS_CA_AN 2 1e30\n",
       "Error in file: i.geo, line 1: the gap 1e+30 between anodes or between cathodes is not a length between 0 and "
       "1e+06"},
  };
  // Two kinds of refusal are expected from this table. nan and inf fail as values that cannot be
  // read, with the "reading ..." message, while finite numbers out of range are quoted in the
  // message. For UBMAT the line given is that of the row with the bad value, 3, not that of the
  // keyword.
  for (const Case& c : values) {
    read(c.text);
    EXPECT_TRUE(err_instrm) << c.text;
    EXPECT_EQ(err_instrm_mess.tstr(), c.message) << c.text;
  }
  // Zero is the one wavelength outside 0.01 to 100 that is let through.
  read("WAVE 0\nDIST_DET 1000\nDIM_XZP 800 400 32 32\n");  // no wavelength: accepted
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  // A table whose rows are all there is read whole.
  read("DIM_XZP 100 50 3 2\nDET_ALPHAS\n1 2 3\n4 5\n6\nRESOLUTION_SURFACE 2 2\n7 8\n9 10\n");
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(Current_Instrm.Alphas(2, 3), 6.0f);
  // The surface also fills row by row: 7 8 is the first row, so (2, 1) is 9.
  EXPECT_EQ(Current_Instrm.Resol_Surface(2, 1), 9.0f);
}
