// Adding powder numors into one powder pattern.
//
// Numors[k - 1] is numor k of the list and Active[k - 1] its flag.  The
// adders refuse, with the module's message, what would read outside an
// array: an Active list shorter than N, numors whose counts do not have the
// instrument's shape or differ between numors, a calibration of other sizes
// than the numors, Cell_Order shorter than the pattern, a first Kestrel
// numor with fewer than two scan points or a zero step.
#pragma once

#include <optional>
#include <vector>

#include "BRTL_Diffraction_Patterns_record.h"
#include "BRTL_QNL_Instrm_Data_calibration.h"
#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

using BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

void Add_Active_Numors(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N, const std::vector<bool>& Active,
                       DIFFRACTION_PATTERN_TYPE& Pattern, std::optional<float> Norm_Value = std::nullopt,
                       std::optional<int> Bank = std::nullopt, const CALIBRATION_DETECTOR_TYPE* Calibration = nullptr,
                       bool Cal_Angles = false, bool Cal_Order = false);

void Adding_Numors_Harrier_DiffPattern(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N,
                                       const std::vector<bool>& Active, DIFFRACTION_PATTERN_TYPE& Pattern,
                                       std::optional<float> Norm_Value = std::nullopt,
                                       std::optional<int> Bank = std::nullopt,
                                       const CALIBRATION_DETECTOR_TYPE* Calibration = nullptr);

void Adding_Numors_Kestrel_DiffPattern(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N,
                                       const std::vector<bool>& Active, DIFFRACTION_PATTERN_TYPE& Pattern,
                                       std::optional<float> Norm_Value = std::nullopt,
                                       const CALIBRATION_DETECTOR_TYPE* Calibration = nullptr);

void Sum_Active_Numors(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N, const std::vector<bool>& Active,
                       POWDER_NUMOR_TYPE& Sum);

// Without a calibration the same as Sum_Active_Numors.  A cell whose
// efficiency is 0 contributes nothing (no division by 0).
void Sum_Active_Numors_Calibrated(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N,
                                  const std::vector<bool>& Active, POWDER_NUMOR_TYPE& Sum,
                                  const CALIBRATION_DETECTOR_TYPE* Calibration = nullptr);

void Pattern_From_Summed_Numor(const POWDER_NUMOR_TYPE& Numor, DIFFRACTION_PATTERN_TYPE& Pattern,
                               std::optional<float> Norm_Value = std::nullopt,
                               const CALIBRATION_DETECTOR_TYPE* Calibration = nullptr, bool Cal_Angles = false,
                               bool Cal_Order = false);

}  // namespace BRTL_QNL_Instrm_Data
