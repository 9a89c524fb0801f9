// Refinement FCF files (LIST 4): the reflections with their calculated and
// measured F^2, R1 and wR2, the reflection-file copy and the plot.
#pragma once

#include <string_view>

#include "tessor_state.h"

namespace tessor {

// The FCF file named by READ_FCF (and its other forms) and its options.
inline Text256 FCF_file_name;
inline bool FCF_plot = false;        // PLOT...: Fc^2 against Fo^2
inline bool FCF_plot_stl = false;    // PLOT_STL: Fc^2 - Fo^2 against sin(theta)/lambda
inline bool FCF_create_HKL = false;  // HKL, CREATE_HKL...: a reflection file of the FCF
inline bool FCF_HKL_free = false;    // HKL_FREE, CREATE_HKL_FREE: in free columns

// Reads the FCF file, prints R1 and wR2 over all reflections and writes what
// the options ask for.
void READ_FCF_FILE();

// FCF_FILE, FILE_FCF and READ_FCF; false for other keywords.
bool RUN_FCF_KEYWORD(std::string_view keyword);

}  // namespace tessor
