// The reflection loop of a CIF file named by FILE.
#pragma once

namespace tessor {

// Reads the experiment data and the reflection loop of the CIF file
// HKL_file_name into the job and the reflection arrays, writing the import
// copy; `rescale` is the power of ten the intensities were divided by (free
// columns only), `domains` the number of twin domains.  False when the
// reading failed (reflections stored so far stay).
bool READ_CIF_REFLECTIONS(int& rescale, int& domains);

}  // namespace tessor
