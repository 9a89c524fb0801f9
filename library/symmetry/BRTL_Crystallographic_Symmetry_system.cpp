/*
 * Classifies a list of rotations into a crystal system by counting the operations of each axis
 * order. The text version parses its operators and hands the matrices to the matrix version.
 * Rotations and rotoinversions of the same order are added together, so the counts fit a list
 * without inversion products.
 */
#include "BRTL_Crystallographic_Symmetry_system.h"

#include <vector>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"

namespace BRTL_Crystallographic_Symmetry {

void get_crystal_system_r_op(int n, std::span<const Mat3i> rot, int& code, char& letter) {
  int p2 = 0, p3 = 0, p4 = 0, p6 = 0, q2 = 0, q3 = 0, q4 = 0, q6 = 0;
  for (int i = 0; i < n && static_cast<std::size_t>(i) < rot.size(); ++i) {
    switch (axes_rotation(rot[static_cast<std::size_t>(i)])) {
      case 1: case -1: break;
      case 2: ++p2; break;
      case 3: ++p3; break;
      case 4: ++p4; break;
      case 6: ++p6; break;
      case -2: ++q2; break;
      case -3: ++q3; break;
      case -4: ++q4; break;
      case -6: ++q6; break;
      default:
        brtl::set_error(err_symm, err_symm_mess, " Axes rotation wrong");
        return;
    }
  }
  // The order of the tests matters: 422 has two fourfold and five twofold operations and is caught
  // as tetragonal before the twofold counts are looked at.
  if (p3 + q3 == 8) { code = 7; letter = 'c'; }
  else if (p6 + q6 == 2) { code = 6; letter = 'h'; }
  else if (p3 + q3 == 2) { code = 5; letter = 'h'; }
  else if (p4 + q4 == 2) { code = 4; letter = 't'; }
  else if (p2 + q2 == 3) { code = 3; letter = 'o'; }
  else if (p2 + q2 == 1) { code = 2; letter = 'm'; }
  else { code = 1; letter = 'a'; }
}

void get_crystal_system_r_st(int n, std::span<const std::string> texts, int& code, char& letter) {
  std::vector<Mat3i> rot(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n && static_cast<std::size_t>(i) < texts.size(); ++i)
    read_xsym(texts[static_cast<std::size_t>(i)], 1, rot[static_cast<std::size_t>(i)]);
  // Clamped to the number of texts, since matrices beyond them were never read.
  get_crystal_system_r_op(std::min<int>(n, static_cast<int>(texts.size())), rot, code, letter);
}

}  // namespace BRTL_Crystallographic_Symmetry
