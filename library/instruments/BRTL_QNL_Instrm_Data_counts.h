// Counts of a single-crystal frame laid out as a detector image.
//
// The image is the caller's array (its extents decide how many cells are
// filled).  Neither routine reads past the frame's pixels or the efficiency
// table: Get_Counts refuses a frame that is not a column of Counts or holds
// fewer pixels than the image cells (error pair set, image all 0);
// Get_Frame_Image refuses the same for its H x V block (error pair set,
// image unchanged) and weights pixel (h, v) by Alphas(v, h), the efficiency
// of that pixel in the table's own (vertical, horizontal) order, leaving
// cells outside the table unweighted.
#pragma once

#include <string_view>

#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

void Get_Counts(int frame, const SXTAL_NUMOR_TYPE& numor, std::string_view instrument, Array2<std::int32_t>& image);
void Get_Counts(int frame, const SXTAL_NUMOR_TYPE& numor, std::string_view instrument, Array2<float>& image);

void Get_Frame_Image(int frame, int orientation, const SXTAL_NUMOR_TYPE& numor, Array2<float>& image,
                     bool weight = false);

}  // namespace BRTL_QNL_Instrm_Data
