/*
 * Builds numors in memory and checks where each count of a frame lands in an image, then checks
 * the stored orientation matrix. Get_Counts chooses the layout from the machine name and, for some
 * machines, the year in the header; Get_Frame_Image uses an orientation code and the pixel numbers
 * in Current_Instrm. Current_Instrm, Current_Orient and the error state are shared by all tests,
 * so they are reset or restored around the calls that depend on them.
 */
#include <gtest/gtest.h>

#include "BRTL_QNL_Instrm_Data.h"

using namespace BRTL_QNL_Instrm_Data;

namespace {

// The counts go into frame 2 of two, so code that ignored the frame number would not find them in
// frame 1.
SXTAL_NUMOR_TYPE numor_with(std::vector<float> c, const char* header = "") {
  SXTAL_NUMOR_TYPE n;
  Init_SXTAL_Numor(n, 4, static_cast<int>(c.size()), 2);
  for (std::size_t k = 0; k < c.size(); ++k) n.Counts(static_cast<int>(k) + 1, 2) = c[k];
  n.Header = header;
  return n;
}

std::string header_year(const char* yy) {
  std::string h(32, ' ');
  // The two digits of the year sit at offsets 21 and 22 of the header; yy must hold at least two
  // characters.
  h[21] = yy[0];
  h[22] = yy[1];
  return h;
}

}  // namespace

TEST(CountsImages, LannerLayoutByYear) {
  Array2<float> img;
  img.allocate(2, 3);
  SXTAL_NUMOR_TYPE n = numor_with({1, 2, 3, 4, 5, 6}, header_year("95").c_str());
  Init_Err_Instrm_Data();
  Get_Counts(2, n, "lanner", img);
  EXPECT_FALSE(err_instrm);
  EXPECT_EQ(img.v, (std::vector<float>{1, 2, 3, 4, 5, 6}));  // column by column
  n.Header = header_year("05");
  Get_Counts(2, n, "Saker", img);
  EXPECT_EQ(img(1, 1), 1.0f);
  EXPECT_EQ(img(1, 3), 3.0f);
  EXPECT_EQ(img(2, 1), 4.0f);  // row by row
  n.Header = header_year("x5");  // not a number: row by row
  Get_Counts(2, n, "lanner", img);
  EXPECT_EQ(img(2, 1), 4.0f);
}

TEST(CountsImages, IntegerFormsAndErrors) {
  Array2<std::int32_t> img;
  img.allocate(1, 2);
  SXTAL_NUMOR_TYPE n = numor_with({2.5f, -2.5f});
  Init_Err_Instrm_Data();
  // Case and surrounding blanks of the name do not matter. Halves round away from zero here: 2.5
  // gives 3 and -2.5 gives -3.
  Get_Counts(2, n, "  BUZZARD   ", img);
  EXPECT_EQ(img.v, (std::vector<std::int32_t>{3, -3}));
  // This machine cuts the fraction off instead of rounding, so 2.7 gives 2.
  n = numor_with({2.7f, -2.7f}, header_year("95").c_str());
  Get_Counts(2, n, "lanner", img);
  EXPECT_EQ(img.v, (std::vector<std::int32_t>{2, -2}));
  // On this error the image is cleared, not left with the 2 and -2 of the call before.
  Get_Counts(2, n, "buzzard_vb", img);
  EXPECT_EQ(err_instrm_mess.tstr(), "Can't read Buzzard Vertical Banana Detector data!");
  EXPECT_EQ(img.v, (std::vector<std::int32_t>{0, 0}));
  Get_Counts(2, n, "vulture", img);
  EXPECT_EQ(err_instrm_mess.tstr(), "Error in Get_Counts: Unknown machine!");
  // an image larger than the frame, and a frame that is not a column
  Init_Err_Instrm_Data();
  // Four pixels against the two counts of the frame.
  img.allocate(2, 2);
  Get_Counts(2, n, "hobby", img);
  EXPECT_TRUE(err_instrm);
  img.allocate(1, 2);
  Init_Err_Instrm_Data();
  Get_Counts(3, n, "hobby", img);
  EXPECT_TRUE(err_instrm);
}

TEST(CountsImages, FrameImageOrientationsAndWeights) {
  // Kept so that the last line can put the shared instrument back for the tests that follow.
  DIFFRACTOMETER_TYPE saved = Current_Instrm;
  Current_Instrm.Np_Horiz = 2;
  Current_Instrm.Np_Vert = 2;
  Array2<float> img;
  img.allocate(2, 2);
  SXTAL_NUMOR_TYPE n = numor_with({1, 2, 3, 4});
  // Code 4 reverses both axes with the horizontal one running fastest: count 1 lands in (2, 2),
  // count 2 in (1, 2).
  Get_Frame_Image(2, 4, n, img);
  EXPECT_EQ(img(2, 2), 1.0f);
  EXPECT_EQ(img(1, 2), 2.0f);
  EXPECT_EQ(img(2, 1), 3.0f);
  EXPECT_EQ(img(1, 1), 4.0f);
  Current_Instrm.Np_Vert = 3;
  img.allocate(2, 3, -1.0f);
  n = numor_with({1, 2, 3, 4, 5, 6});
  // Code 3 runs the vertical axis fastest and reverses the horizontal one, so counts 1 to 3 fill h
  // = 2 and counts 4 to 6 fill h = 1.
  Get_Frame_Image(2, 3, n, img);
  EXPECT_EQ(img(2, 1), 1.0f);
  EXPECT_EQ(img(2, 3), 3.0f);
  EXPECT_EQ(img(1, 1), 4.0f);
  EXPECT_EQ(img(1, 3), 6.0f);
  // weights of a non-square detector: Alphas is (vertical, horizontal)
  Current_Instrm.Alphas.allocate(3, 2, 1.0f);
  Current_Instrm.Alphas(3, 1) = 10.0f;  // vertical pixel 3, horizontal pixel 1
  // Code 1 keeps both axes, so (h, v) takes count h + 2 * (v - 1). For (1, 3) that is count 5, and
  // 5 * 10 = 50.
  Get_Frame_Image(2, 1, n, img, true);
  EXPECT_EQ(img(1, 3), 50.0f);  // image(h = 1, v = 3) = c(5) weighted by Alphas(3, 1)
  EXPECT_EQ(img(2, 3), 6.0f);
  // an unknown code writes nothing; a frame too small is refused
  Get_Frame_Image(2, 7, n, img);
  EXPECT_EQ(img(1, 3), 50.0f);
  Init_Err_Instrm_Data();
  // Now 2 x 4 = 8 pixels are asked of a frame with 6 counts; the image must keep its -1 fill.
  Current_Instrm.Np_Vert = 4;
  img.allocate(2, 4, -1.0f);
  Get_Frame_Image(2, 1, n, img);
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(img(1, 1), -1.0f);
  Current_Instrm = saved;
}

TEST(CountsImages, OrientationMatrix) {
  brtl::Mat3f ub{{{2, 0, 0}, {0, 4, 0}, {0, 0, 5}}};
  brtl::Mat3f r{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  Set_Orientation_UB(1.5f, ub, &r);
  EXPECT_TRUE(Current_Orient.Orient_Set);
  // R swaps the first two rows, so the 4 moves from [1][1] to [0][1], and its reciprocal 0.25
  // appears at [1][0] of the inverse.
  EXPECT_EQ(Current_Orient.UB[0][1], 4.0f);  // R x UB
  EXPECT_EQ(Current_Orient.Conv, r);
  EXPECT_FLOAT_EQ(Current_Orient.UBinv[1][0], 0.25f);
  // A singular matrix gives an inverse of zeros rather than infinities.
  Set_Orientation_UB(1.0f, brtl::Mat3f{}, nullptr);
  EXPECT_EQ(Current_Orient.UBinv, brtl::Mat3f{});
  EXPECT_EQ(Current_Orient.Conv[2][2], 1.0f);
}
