/*
 * Keeps the current crystal orientation and lays the counts of one frame out as a two-dimensional
 * image. A frame is one column of the numor's Counts table, and both image routines check it with
 * the same test before they index into it. Which image index runs fastest in that column depends
 * on the instrument name and header in one routine and on an orientation code in the other. The
 * second also relies on the shared Current_Instrm for the detector's size and efficiencies, which
 * must be set beforehand.
 */
#include "BRTL_QNL_Instrm_Data_counts.h"

#include <cmath>

#include "BRTL_Math_3D_core.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_QNL_Instrm_Data {

// With R the stored matrix is the product R * UB and Conv keeps R; with a null R, UB is stored as
// given and Conv is the identity.
void Set_Orientation_UB(float wave, const brtl::Mat3f& UB, const brtl::Mat3f* R) {
  Current_Orient.Orient_Set = true;
  Current_Orient.Wave = wave;
  if (R) {
    Current_Orient.Conv = *R;
    // The product is built in a local, so UB may refer to Current_Orient.UB itself without being
    // overwritten halfway.
    brtl::Mat3f p{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float s = 0.0f;
        for (int k = 0; k < 3; ++k) s += (*R)[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] *
                                         UB[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
        p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = s;
      }
    Current_Orient.UB = p;
  } else {
    Current_Orient.Conv = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Current_Orient.UB = UB;
  }
  // The inverse is taken from the matrix just stored, rotation included, so it must come last.
  Current_Orient.UBinv = BRTL_Math_3D::invert_sp(Current_Orient.UB);
}

namespace {

// Frames count from 1 to n2 and each holds n1 values. The cell count is long long so that the
// product of two extents does not overflow before the comparison.
bool frame_holds(const SXTAL_NUMOR_TYPE& numor, int frame, long long cells) {
  return numor.Counts.allocated && frame >= 1 && frame <= numor.Counts.n2 && cells <= numor.Counts.n1;
}

template <class T, class Conv>
void get_counts(int frame, const SXTAL_NUMOR_TYPE& numor, std::string_view instrument, Array2<T>& image, Conv conv_trunc,
                Conv conv_round) {
  // Clearing comes first so that each refusal below leaves an image of zeros.
  std::fill(image.v.begin(), image.v.end(), T{});
  const int m = image.n1, n = image.n2;
  const std::string name = BRTL_String_Utilities::l_case(brtl::trim(instrument));
  bool by_columns = true, truncate = false;
  if (name == "lanner" || name == "saker") {
    int y = 0;
    // For these two names, header columns 22 and 23 choose the layout: 71 to 98 means the first
    // index runs fastest, anything else the second. An unreadable field counts as 0 and so falls
    // in the second group.
    if (brtl::fmt::read(brtl::sub(numor.Header.view(), 22, 23), "(i2)", {y}) != brtl::fmt::read_ok) y = 0;
    by_columns = y >= 71 && y <= 98;
    truncate = true;
  } else if (name == "buzzard_vb") {
    return set_instrm_error("Can't read Buzzard Vertical Banana Detector data!");
  } else if (!(name == "buzzard_hb" || name == "buzzard" || name == "falconet" || name == "hobby" || name == "1")) {
    return set_instrm_error("Error in Get_Counts: Unknown machine!");
  }
  if (!frame_holds(numor, frame, static_cast<long long>(m) * n))
    return set_instrm_error("Error in Get_Counts: the frame does not hold the " + std::to_string(m * n) +
                            " cells of the image");
  const float* c = numor.Counts.column(frame);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i) {
      // In an image of 2 x 3, cell (2, 1) is c[1] when the first index runs fastest and c[3] when
      // the second does.
      float v = by_columns ? c[(i - 1) + (j - 1) * m] : c[(j - 1) + (i - 1) * n];
      image(i, j) = truncate ? conv_trunc(v) : conv_round(v);
    }
}

}  // namespace

void Get_Counts(int frame, const SXTAL_NUMOR_TYPE& numor, std::string_view instrument, Array2<std::int32_t>& image) {
  // The unary plus below turns each lambda into a plain function pointer, giving both conversions
  // the one type the template asks for.
  auto tr = [](float v) { return static_cast<std::int32_t>(brtl::int_trunc(v)); };
  auto rn = [](float v) { return static_cast<std::int32_t>(brtl::nint(v)); };
  get_counts<std::int32_t, std::int32_t (*)(float)>(frame, numor, instrument, image, +tr, +rn);
}

void Get_Counts(int frame, const SXTAL_NUMOR_TYPE& numor, std::string_view instrument, Array2<float>& image) {
  // A float image keeps the counts as they are, so neither truncation nor rounding applies.
  auto same = [](float v) { return v; };
  get_counts<float, float (*)(float)>(frame, numor, instrument, image, +same, +same);
}

void Get_Frame_Image(int frame, int orientation, const SXTAL_NUMOR_TYPE& numor, Array2<float>& image, bool weight) {
  const int H = Current_Instrm.Np_Horiz, V = Current_Instrm.Np_Vert;
  // Any other orientation copies nothing, yet the weighting below still applies to what the image
  // already holds.
  if (orientation >= 1 && orientation <= 4) {
    if (!frame_holds(numor, frame, static_cast<long long>(H) * V) || H > image.n1 || V > image.n2)
      return set_instrm_error("Error in Get_Frame_Image: the frame or the image does not hold the " +
                              std::to_string(H) + " x " + std::to_string(V) + " pixels of the detector");
    const float* c = numor.Counts.column(frame);
    for (int v = 1; v <= V; ++v)
      for (int h = 1; h <= H; ++h) {
        // Codes 1 and 2 copy straight, 3 reads a column stored with the vertical index fastest and
        // mirrors it horizontally, and 4 turns the image by 180 degrees: with H = 3 and V = 2 the
        // first count lands in (3, 2).
        switch (orientation) {
          case 1:
          case 2: image(h, v) = c[(h - 1) + (v - 1) * H]; break;
          case 3: image(H + 1 - h, v) = c[(v - 1) + (h - 1) * V]; break;
          case 4: image(H + 1 - h, V + 1 - v) = c[(h - 1) + (v - 1) * H]; break;
        }
      }
  }
  if (weight) {
    const Array2<float>& a = Current_Instrm.Alphas;
    // The weighting follows the image's final indices, after any mirroring, and covers the whole
    // image rather than just H x V.
    for (int v = 1; v <= image.n2; ++v)
      for (int h = 1; h <= image.n1; ++h)
        if (a.contains(v, h)) image(h, v) *= a(v, h);
  }
}

}  // namespace BRTL_QNL_Instrm_Data
