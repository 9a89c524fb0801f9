// Which axis of a pseudo-tetragonal cell is the four-fold one: the list is
// evaluated in the cell as it is ("abc") and after one and two cyclic
// permutations of the axes ("cab", "bca").  In each setting the space-group
// search picks the most probable tetragonal group and the internal agreement
// is computed; the setting of smallest Rint wins when another one is worse
// by more than the margin.  The winner's reflections are kept in a file that
// names the setting, the intermediate files are removed and the job is left
// in the winning setting; without a verdict it is left as it came.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "search_hkl.h"
#include "search_spgr.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_file_names.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_transf.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
namespace fsys = std::filesystem;
using cs_group_type = BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

struct Setting {
  const char* name;
  const char* axis;  // the old axis that becomes the new c
  std::string file;  // the reflection file of the setting
  std::string kept;  // the copy made when the setting wins
  std::string symbol;
  float rint = 0;
  UNIT_CELL_TYPE cell{};
  brtl::FString<64> system;
  cs_group_type group{};
  brtl::FString<20> group_symbol;
};

std::string label5(std::string_view s) {
  std::string r(s);
  r.resize(5, ' ');
  return r;
}

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

// The kind and the layout of a reflection file.
struct FileKind {
  bool hkl, cif, raw, m91, m95, integ, col, free;
  brtl::FString<32> format;
  static FileKind current() {
    return {input_HKL, input_CIF_HKL, input_RAW, input_M91, input_M95, input_INT, input_COL, hkl_free_format, hkl_format};
  }
  // A file in the fixed SHELX layout, as the transformation writes it.
  static FileKind shelx() { return {true, false, false, false, false, false, false, false, "(3I4,2F8.2,I4,6F8.5)"}; }
  void install() const {
    input_HKL = hkl;
    input_CIF_HKL = cif;
    input_RAW = raw;
    input_M91 = m91;
    input_M95 = m95;
    input_INT = integ;
    input_COL = col;
    hkl_free_format = free;
    hkl_format = format;
  }
};

// The job's reflection file becomes `name`, of the kind `kind`, and is read
// into the store.
void read_setting_file(const std::string& name, const FileKind& kind, std::string_view output_mode) {
  HKL_file_name = name;
  HKL_data_read = false;
  kind.install();
  hkl_sorted_theta = false;
  THETA_DONE = false;
  DEALLOCATE_HKL_ARRAYS();
  ALLOCATE_HKL_ARRAYS();
  GET_FILE_SIZE(HKL_file_name.view(), HKL_file_size, mark_every);
  READ_AND_SORT_HKL("sort", output_mode);
}

// The cell of a setting made the job's cell again.
void restore_cell(const Setting& s) {
  unit_cell = s.cell;
  crystal_system = s.system;
  CREATE_CELL_OBJECT();
  VOLUME_CALCULATION("no_out");
}

void compute_setting(Setting& s, std::string_view output_mode) {
  search_get = true;
  SEARCH_SPGR(output_mode);
  s.symbol = trimmed(space_group.HM_Symbol.view());
  s.group = space_group;
  s.group_symbol = SPG_SYMBOL;
  CALCUL_GLOBAL_RINT("", output_mode, "");
  s.rint = Rint;
}

}  // namespace

void SEARCH_TETRAGONAL_AXIS() {
  const std::string mode = details_output_on ? "out" : "no_out";
  const float dp = tetra_delta_max_parameters, da = tetra_delta_max_angles;
  static const char* const letter[3] = {"a", "b", "c"};
  static const char* const angle[3] = {"alfa", "beta", "gamma"};
  for (int i = 0; i < 3; ++i)
    WRITE_INFO("     . " + std::string(letter[i]) + " = " + f::edit_f(unit_cell.param[static_cast<std::size_t>(i)], 10, 5) +
               " A");
  for (int i = 0; i < 3; ++i)
    WRITE_INFO("     . " + label5(angle[i]) + " = " + f::edit_f(unit_cell.angle[static_cast<std::size_t>(i)], 6, 2) +
               " deg.");
  WRITE_INFO("     . delta_max_parameters  = " + f::edit_f(dp, 5, 2) + " A");
  WRITE_INFO("     . delta_max_angles      = " + f::edit_f(da, 5, 2) + " deg.");
  WRITE_INFO("     . ratio_Rint            = " + f::edit_f(100.0f * tetra_ratio_rint, 6, 2) + " %");
  WRITE_INFO("");

  const float m = (unit_cell.param[0] + unit_cell.param[1] + unit_cell.param[2]) / 3.0f;
  bool stop = false;
  for (int i = 0; i < 3; ++i) {
    float x = unit_cell.param[static_cast<std::size_t>(i)];
    if (std::fabs(m - x) > dp) {
      WRITE_INFO("    => Cell parameter " + std::string(letter[i]) + " (" + f::edit_f(x, 10, 5) +
                 ") too far from the others !! [delta_max = " + f::edit_f(dp, 5, 2) + " A]");
      stop = true;
    }
  }
  if (stop) return;
  for (int i = 0; i < 3; ++i) {
    float x = unit_cell.angle[static_cast<std::size_t>(i)];
    if (std::fabs(90.0f - x) > da) {
      WRITE_INFO("    => Angle " + label5(angle[i]) + " (" + f::edit_f(x, 10, 5) +
                 ") too far from 90.0 deg. !! [delta_max = " + f::edit_f(da, 5, 2) + "]");
      stop = true;
    }
  }
  if (stop) return;
  if (!hkl_file_read) {
    WRITE_INFO("");
    WRITE_INFO("  !! FILE keyword mandatory for the Rint calculation procedure !!");
    WRITE_INFO("");
    return;
  }
  // Without a cell or a wavelength no Rint can be computed: refuse once.
  if (!rint_list_ready()) return;

  // The names.  The files of settings 2 and 3 are the ones the reflection
  // transformation writes; the kept copies follow the SHELX-form file read.
  const std::string entry_file = trimmed(HKL_file_name.view());
  const std::string sx_file = HKL_out_name.view().empty() ? entry_file : trimmed(HKL_out_name.view());
  std::array<Setting, 3> s{Setting{"abc", "c"}, Setting{"cab", "b"}, Setting{"bca", "a"}};
  s[0].file = sx_file;
  for (auto& x : s) x.kept = derived_file_name(sx_file, std::string("_") + x.name + ".hkl");
  const FileKind entry_kind = FileKind::current();
  const cs_group_type job_group = space_group;
  const brtl::FString<20> job_symbol = SPG_SYMBOL;

  crystal_system_code = "TETRA";
  s[0].cell = unit_cell;
  s[0].system = crystal_system;
  compute_setting(s[0], "no_out");

  const bool keep_update = Update_parameters;
  Update_parameters = true;  // the permutation replaces the cell
  bool chain_ok = true;
  for (int j = 1; j < 3 && chain_ok; ++j) {
    current_matrix = brtl::Mat3f{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    transf_matrix_det = 1.0f;
    MATRIX_INTEGRAL = true;
    matrix_number = 0;
    WRITE_INFO("    >>> Matrix transformation : c a b");
    TRANSF_CELL_PARAMETERS();
    s[static_cast<std::size_t>(j)].file = derived_file_name(trimmed(HKL_file_name.view()), "_trans.HKL");
    chain_ok = TRANSF_HKL_FILE();
    s[static_cast<std::size_t>(j)].cell = unit_cell;
    s[static_cast<std::size_t>(j)].system = crystal_system;
    if (!chain_ok) break;
    compute_setting(s[static_cast<std::size_t>(j)], mode);
  }
  Update_parameters = keep_update;

  auto back_to_setting_1 = [&] {
    restore_cell(s[0]);
    space_group = job_group;
    SPG_SYMBOL = job_symbol;
    read_setting_file(entry_file, entry_kind, "no_out");
    Rint = s[0].rint;
  };
  auto remove_made = [&](int upto) {
    for (int j = 1; j <= upto; ++j) {
      std::error_code ec;
      const std::string& name = s[static_cast<std::size_t>(j)].file;
      if (!name.empty() && name != entry_file && name != sx_file) fsys::remove(name, ec);
    }
  };
  if (!chain_ok) {
    WRITE_INFO("   >> The reflection file could not be transformed: no tetragonal axis search.");
    WRITE_INFO("");
    back_to_setting_1();
    return;
  }

  for (const auto& x : s)
    WRITE_INFO("        " + std::string(x.name) + " setting : Rint = " + f::edit_f(x.rint, 6, 2) + "   [" + x.symbol + "]");
  WRITE_INFO("");

  int k = 0;
  if (s[1].rint < s[0].rint) k = 1;
  if (std::min(s[0].rint, s[1].rint) > s[2].rint) k = 2;
  const float rmin = std::min({s[0].rint, s[1].rint, s[2].rint});
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (i == k) continue;
    float d = std::fabs(s[static_cast<std::size_t>(i)].rint - rmin);
    // With Rmin = 0 any larger Rint is worse.
    if (rmin > 0 ? d / rmin > tetra_ratio_rint : d > 0) ++count;
  }
  if (count == 0) {
    WRITE_INFO("   >> No obvious preferential tetragonal axis !! [criteria : " + f::edit_f(tetra_ratio_rint, 5, 2) + "]");
    back_to_setting_1();
    return;
  }
  Setting& w = s[static_cast<std::size_t>(k)];
  WRITE_INFO("     >> Probable tetragonal axis : " + std::string(w.axis) + " (setting = " + w.name + ")");
  WRITE_INFO("     >> HKL file : " + w.kept);
  WRITE_INFO("");
  // Copied beside the kept file and put in its place once whole.
  std::string why;
  if (!brtl::sys::copy_file(w.file, brtl::sys::to_path(w.kept), &why)) {
    brtl::units::note_write_failure(w.kept, why);  // the run's write fault (status 1)
    WRITE_INFO("  !! " + w.kept + " cannot be written: " + why + " !!");
    WRITE_INFO("");
    back_to_setting_1();
    remove_made(2);
    return;
  }
  remove_made(2);
  // The job is left in the winning setting with its group and its file.
  restore_cell(w);
  read_setting_file(w.kept, FileKind::shelx(), "no_out");
  space_group = w.group;
  SPG_SYMBOL = w.group_symbol;
  Rint = w.rint;
}

}  // namespace tessor
