// Crystal system of a list of rotations or operator texts.
#pragma once

#include <span>
#include <string>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Crystal-system code (1 triclinic .. 7 cubic) and family letter ("a", "m",
// "o", "t", "h", "c") of the first n rotations.  A matrix that is no
// crystallographic rotation sets the error; code and letter are then kept.
void get_crystal_system_r_op(int n, std::span<const Mat3i> rot, int& code, char& letter);
// The same for n operator texts read with read_xsym.
void get_crystal_system_r_st(int n, std::span<const std::string> texts, int& code, char& letter);

}  // namespace BRTL_Crystallographic_Symmetry
