// The reflection file in the new cell: the reflections held are written with
// their new indices, split by integral and non-integral new indices when
// the matrix has fractions, and the new file is read back as the job's
// reflection file.  Each file of the SHELX layout ends with its end line
// (h = k = l = 0), as the input did: a reader takes one without it for a
// file cut short.
#include <cmath>
#include <fstream>
#include <string>

#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_file_names.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_transf.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;

void open_failure(const std::string& name) {
  WRITE_INFO("");
  WRITE_INFO("   >>> Error opening the " + name + " file <<<");
  WRITE_INFO("");
}

// Appends one (3I4,2F8.2,I4) line with its line end.
void hkl_line(std::string& to, int a, int b, int c, float F, float s, int n) {
  to += f::edit_i(a, 4);
  to += f::edit_i(b, 4);
  to += f::edit_i(c, 4);
  to += f::edit_f(F, 8, 2);
  to += f::edit_f(s, 8, 2);
  to += f::edit_i(n, 4);
  to += '\n';
}

// Lines are gathered and written in blocks.
void flush_block(brtl::units::OutputFile& o, std::string& block) {
  o.write(block.data(), static_cast<std::streamsize>(block.size()));
  block.clear();
}

}  // namespace

bool TRANSF_HKL_FILE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "transf_HKl_file");
  const std::string source(brtl::trim(HKL_file_name.view()));
  const std::string trans = derived_file_name(source, "_trans.HKL");
  const std::string ini1 = derived_file_name(source, "_ini_1.HKL");
  const std::string new2 = derived_file_name(source, "_new_2.HKL");
  const std::string ini2 = derived_file_name(source, "_ini_2.HKL");
  brtl::units::OutputFile out(trans, std::ios::trunc);
  if (!out) {
    open_failure(trans);
    return false;
  }
  const bool split = !MATRIX_INTEGRAL;
  brtl::units::OutputFile o_ini1, o_new2, o_ini2;
  if (split) {
    o_ini1.open(ini1, std::ios::trunc);
    o_new2.open(new2, std::ios::trunc);
    o_ini2.open(ini2, std::ios::trunc);
    for (auto* s : {&o_ini1, &o_new2, &o_ini2})
      if (!*s) {
        open_failure(s == &o_ini1 ? ini1 : s == &o_new2 ? new2 : ini2);
        return false;
      }
  }
  const brtl::Mat3f& m = current_matrix;
  constexpr std::size_t block_size = 1 << 16;
  std::string b_out, b_ini1, b_new2, b_ini2;
  b_out.reserve(block_size + 64);
  for (int j = 1; j <= n_ref; ++j) {
    const float hj = static_cast<float>(h(j)), kj = static_cast<float>(k(j)), lj = static_cast<float>(l(j));
    float n[3];
    for (int i = 0; i < 3; ++i) n[i] = m[i][0] * hj + m[i][1] * kj + m[i][2] * lj;
    bool whole = true;
    int r[3];
    for (int i = 0; i < 3; ++i) {
      r[i] = static_cast<int>(std::lround(n[i]));
      if (std::fabs(n[i] - static_cast<float>(r[i])) >= 0.001f) whole = false;
    }
    if (whole) {
      hkl_line(b_out, r[0], r[1], r[2], F2(j), sig_F2(j), code(j));
      if (split) hkl_line(b_ini1, h(j), k(j), l(j), F2(j), sig_F2(j), code(j));
    } else {
      hkl_line(b_ini2, h(j), k(j), l(j), F2(j), sig_F2(j), code(j));
    }
    if (split) {
      for (float x : n) {
        b_new2 += ' ';
        b_new2 += f::edit_f(x, 7, 3);
      }
      b_new2 += ' ';
      b_new2 += f::edit_f(F2(j), 8, 2);
      b_new2 += f::edit_f(sig_F2(j), 8, 2);
      b_new2 += f::edit_i(code(j), 4);
      b_new2 += '\n';
    }
    if (b_out.size() >= block_size) flush_block(out, b_out);
    if (split) {
      if (b_ini1.size() >= block_size) flush_block(o_ini1, b_ini1);
      if (b_new2.size() >= block_size) flush_block(o_new2, b_new2);
      if (b_ini2.size() >= block_size) flush_block(o_ini2, b_ini2);
    }
  }
  hkl_line(b_out, 0, 0, 0, 0.0f, 0.0f, 0);
  flush_block(out, b_out);
  if (split) {
    hkl_line(b_ini1, 0, 0, 0, 0.0f, 0.0f, 0);
    hkl_line(b_ini2, 0, 0, 0, 0.0f, 0.0f, 0);
    flush_block(o_ini1, b_ini1);
    flush_block(o_new2, b_new2);
    flush_block(o_ini2, b_ini2);
  }
  out.close();
  if (!out) {
    open_failure(trans);
    return false;
  }
  WRITE_INFO(" ");
  WRITE_INFO("  >> HKL file after matrix transformation: " + trans);
  WRITE_INFO(" ");
  if (split) {
    WRITE_INFO("  >> HKL file after matrix transformation (reals indices): " + new2);
    WRITE_INFO(" ");
    WRITE_INFO("  >> Initial HKL file with \"even\" indices: " + ini1);
    WRITE_INFO(" ");
    WRITE_INFO("  >> Initial HKL file with \"odd\" indices : " + ini2);
    WRITE_INFO(" ");
  }
  // The transformed file becomes the job's reflection file, read at once.
  HKL_file_name = trans;
  input_HKL = true;
  input_CIF_HKL = input_RAW = input_M91 = input_M95 = input_INT = input_COL = input_FINAL_Y = false;
  hkl_free_format = false;
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  HKL_data_read = false;
  THETA_DONE = false;
  cos_dir_present = false;
  DEALLOCATE_HKL_ARRAYS();
  ALLOCATE_HKL_ARRAYS();
  GET_FILE_SIZE(HKL_file_name.view(), HKL_file_size, mark_every);
  READ_AND_SORT_HKL("sort", "out");
  return true;
}

}  // namespace tessor
