// The reflection loop of a CIF file named by FILE.
#pragma once

#include <string_view>

namespace tessor {

// The columns of a SHELX reflection line: indices and codes in I4, F2 and
// sigma in F8.2.
bool FITS_SHELX_I4(int v);
bool FITS_SHELX_F82(float v);
// A reflection file refused at a line that its copy cannot hold:
// "  !! FILE, line N: FAULT; the file is not read !!".
void REFLECTION_LINE_REFUSED(std::string_view file, int line, std::string_view fault);

// Reads the experiment data and the reflection loop of the CIF file
// HKL_file_name into the job and the reflection arrays, writing the import
// copy; `rescale` is the power of ten the intensities were divided by (free
// columns only), `domains` the number of twin domains.  False when the
// reading failed (reflections stored so far stay).
bool READ_CIF_REFLECTIONS(int& rescale, int& domains);

// The number of divisions by 10 that bring the largest F2 held within the
// F8.2 field of a SHELX line.
int F2_RESCALE_EXPONENT();
// Divides every F2 and sigma held by 10 to the power v (nothing for v <= 0).
void DIVIDE_F2_SIGMA(int v);

}  // namespace tessor
