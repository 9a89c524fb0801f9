/*
 * Checks how numor records are sized, cleared and reallocated, and how the error flag and message
 * are set and reset, all without reading a file. The flag and message are shared by the whole
 * module, so the error test clears them before it ends.
 */
#include <gtest/gtest.h>

#include "BRTL_QNL_Instrm_Data.h"

using namespace BRTL_QNL_Instrm_Data;

TEST(NumorRecords, AllocateWithoutSizes) {
  std::vector<POWDER_NUMOR_TYPE> v;
  Allocate_Powder_Numors(3, 0, 0, 0, v);
  ASSERT_EQ(v.size(), 3u);
  for (const auto& n : v) {
    EXPECT_FALSE(n.TMC_Ang.allocated);
    EXPECT_FALSE(n.Counts.allocated);
    EXPECT_EQ(n.NPixels + n.NAngles + n.NFrames, 0);
  }
  // A negative record count empties the vector.
  Allocate_Powder_Numors(-2, 5, 5, 5, v);
  EXPECT_TRUE(v.empty());
}

TEST(NumorRecords, AllocateWithSizesAndReallocate) {
  std::vector<SXTAL_NUMOR_TYPE> v;
  Allocate_SXTAL_Numors(2, 640, 4, 10, v);
  ASSERT_EQ(v.size(), 2u);
  // Counts is pixels by frames and TMC_Ang angles by frames.
  EXPECT_EQ(v[1].Counts.n1, 640);
  EXPECT_EQ(v[1].Counts.n2, 10);
  EXPECT_EQ(v[1].TMC_Ang.n1, 4);
  EXPECT_EQ(v[1].TMC_Ang.n2, 10);
  EXPECT_EQ(v[1].NPixels, 640);
  EXPECT_EQ(v[1].NAngles, 4);
  // Marks record 0, which a plain resize to one record would keep, to show that reallocation
  // clears it.
  v[0].Counts(3, 2) = 7.0f;
  v[0].Title = "x";
  Allocate_SXTAL_Numors(1, 0, 0, 0, v);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_FALSE(v[0].Counts.allocated);
  EXPECT_EQ(v[0].Title.len_trim(), 0u);
}

TEST(NumorRecords, InitialiserSizes) {
  POWDER_NUMOR_TYPE p;
  Init_Powder_Numor(p, 3, 20, 0);  // frame count 0: sizes stored, no arrays
  EXPECT_EQ(p.NAngles, 3);
  EXPECT_EQ(p.NPixels, 20);
  EXPECT_FALSE(p.TMC_Ang.allocated);
  EXPECT_FALSE(p.Counts.allocated);
  SXTAL_NUMOR_TYPE s;
  s.Selected_Frames = {1, 2};
  s.Selected_Frames_Allocated = true;
  s.Filename = "abc";
  Init_SXTAL_Numor(s, 2, 4, 5);
  EXPECT_FALSE(s.Selected_Frames_Allocated);
  EXPECT_TRUE(s.Selected_Frames.empty());
  EXPECT_EQ(s.Filename.len_trim(), 0u);
  EXPECT_EQ(s.Counts.n1, 4);
  EXPECT_EQ(s.TMC_Ang.n1, 2);
  // Indices start at 1, so (4, 5) is the last element.
  EXPECT_EQ(s.Counts(4, 5), 0.0f);
}

TEST(NumorRecords, ErrorPair) {
  set_instrm_error(std::string(200, 'x'));
  EXPECT_TRUE(err_instrm);
  Init_Err_Instrm_Data();
  EXPECT_FALSE(err_instrm);
  // The message has a fixed length of 150, so clearing leaves blanks, not an empty string.
  EXPECT_EQ(err_instrm_mess.view(), std::string(150, ' '));
  EXPECT_EQ(numor_text(123), "000123");
  // Seven digits do not fit the six columns and give asterisks, not a cut number.
  EXPECT_EQ(numor_text(1234567), "******");
}
