// The input file and the files it names: electron-diffraction planes and
// diffractometer angles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state.h"

namespace orrery {

// Reads the file named by input_file_name in the working folder; failure
// sets input_error (with an error box naming the file and the keyword).
void Read_Input_File();

// Reads the electron-diffraction file's lines (the file `file` in messages)
// into the planes and orders them.  False, with `message` set, for a plane
// that has no length or parallel basis vectors.
bool Read_ED_Planes(const std::vector<std::string>& lines, const std::string& file, std::string& message);

// Reads the angle file `file` for the current geometry.  False with
// `message` set on failure.
bool Read_Angle_File(const std::string& file, std::string& message);
// Intensities to percent of the strongest.
void Normalise_Angle_Intensities();

// An indexing tolerance (ang_tol in degrees, d_tol in A, rec_tol in
// reciprocal lattice units), from the input files or dialog 119: finite,
// from zero, and within the bound of the values of the data files.
bool tolerance_ok(float v);
// What is wrong with a tolerance, empty when accepted: "NAME must be a
// number from 0 to 1e+12: X".
std::string tolerance_fault(std::string_view name, float v);

}  // namespace orrery
