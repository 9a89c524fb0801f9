// The crystal faces in the new cell: old and new indices listed, and a faces
// file of FACE cards written beside the faces file.
#include <cmath>
#include <fstream>
#include <string>

#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_state.h"
#include "tessor_transf.h"
#include "tessor_output_file.h"

namespace tessor {

std::array<int, 3> integral_face_indices(const brtl::Vec3f& v) {
  // The smallest multiple that makes every index integral (1/2 0 0 gives
  // 1 0 0); indices without such a multiple up to 1000 are rounded.
  for (int n = 1; n <= 1000; ++n) {
    bool whole = true;
    std::array<int, 3> r{};
    for (int i = 0; i < 3; ++i) {
      float x = v[i] * static_cast<float>(n);
      r[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(x));
      if (std::fabs(x - static_cast<float>(r[static_cast<std::size_t>(i)])) > 1.0e-3f * static_cast<float>(n))
        whole = false;
    }
    if (whole) return r;
  }
  return {static_cast<int>(std::lround(v[0])), static_cast<int>(std::lround(v[1])),
          static_cast<int>(std::lround(v[2]))};
}

void TRANSF_FACES() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "transf_faces");
  namespace f = brtl::fmt;
  std::string src(brtl::trim(faces_file_name));
  std::string name = "absorb_new.ins";
  std::size_t slash = src.find_last_of("/\\");
  std::size_t dot = src.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    name = src.substr(0, dot) + "_new" + src.substr(dot);
  brtl::units::OutputFile out(name, std::ios::trunc);
  if (!out) {
    transf_message("   >>> Error opening the " + name + " file <<<");
    return;
  }
  if (cell_defined) {
    // F10.4 wherever a value fits with a blank before it, else the value
    // whole after one: the edges of a transformed cell have no bound.
    out << "# The unit cell upon which faces are based:\n# CELL ";
    for (float v : new_cell) out << f::free_field(v, 10, 4);
    out << '\n';
  }
  const brtl::Mat3f& m = current_matrix;
  for (std::size_t i = 0; i < face_indices.size(); ++i) {
    const brtl::Vec3f& o = face_indices[i];
    brtl::Vec3f n{};
    for (int r = 0; r < 3; ++r) n[r] = m[r][0] * o[0] + m[r][1] * o[1] + m[r][2] * o[2];
    WRITE_INFO(" FACE #" + f::edit_i(static_cast<int>(i + 1), 3) + ":  h1 k1 l1 : " + f::edit_f(o[0], 6, 2) +
               f::edit_f(o[1], 6, 2) + f::edit_f(o[2], 6, 2) + std::string(10, ' ') + "   h2 k2 l2 : " +
               f::edit_f(n[0], 6, 2) + f::edit_f(n[1], 6, 2) + f::edit_f(n[2], 6, 2));
    std::array<int, 3> w = integral_face_indices(n);
    out << "FACE";
    for (int x : w) out << ' ' << f::edit_i(x, 5);
    out << ' ' << f::edit_f(i < face_distance.size() ? face_distance[i] : 0.0f, 9, 4) << '\n';
  }
  if (!closed_in_place(out, name)) return;
  transf_message(name + " has been created.");
}

}  // namespace tessor
