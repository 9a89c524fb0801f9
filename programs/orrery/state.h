// The one module state of the program: the shell, the pictures, the open
// input file and the point lists, with its reset.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_types.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace orrery {

using brtl::Mat3f;
using brtl::Vec3f;
using brtl::Vec3i;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE;

// One electron-diffraction plane.
struct ED_PLANE {
  float u1_length = 0.0f;  // first basis vector, reciprocal angstrom
  float u2_length = 0.0f;  // second basis vector
  float angle = 0.0f;      // between the two, degrees
  float ref_angle = 0.0f;  // rotation of the plane about its first vector, degrees
  Vec3i h1{};              // indices of the basis vectors, once known
  Vec3i h2{};
  char centring = ' ';
  bool active = false;
  int spot_u1 = 0;         // 1-based positions in the spot list (0: none)
  int spot_u2 = 0;
};

// One measured reflection of the angle file.
struct ANGLE_RECORD {
  float gamma = 0.0f, nu = 0.0f, omega = 0.0f, chi = 0.0f, phi = 0.0f;
  float x = 0.0f, y = 0.0f;      // pixel position on a two-dimensional detector
  float intensity = 0.0f;        // percent of the strongest after reading
  Vec3f z{};                     // scattering vector, reciprocal angstrom
};

// The spot list of the 3-D picture: x, y, z, value and d-spacing per spot.
using SpotRow = std::array<float, 5>;
struct SpotList {
  int spot_count = 0;
  std::vector<SpotRow> spot_xyz;
  std::vector<char> spot_selected;
  std::vector<Vec3i> spot_hkl;
  // Allocates n zeroed spots (spot_count stays for the caller).
  void allocate(int n);
};

// Origin, a*, b*, c* of a cell in a Cartesian frame.
using CellAxes = std::array<Vec3f, 4>;

// The detector description of the input file (stored only).
struct DetectorRecord {
  std::string name_inst;
  std::array<float, 6> values{};
  int nh = 0, nv = 0, extra = 0;
};

// Fields the reset covers get their start values in Reset_State only; the
// defaults here are those of the fields the reset leaves alone.
struct State {
  // ---- shell
  int quit_requested = 0;
  bool plane_mode = false;
  bool lattice_mode = false;
  int profile_window = -1;
  int lattice_bitmap = 0;
  bool mouse_rotate_xy = false, mouse_rotate_z = false, mouse_translate = false, mouse_zoom = false;
  bool drag_active = false;
  float drag_start_world[2] = {0, 0};
  int drag_start_pixel[2] = {0, 0};
  Vec3i selected_hkl{};
  Vec3i hover_hkl{};
  bool ed_angles_dialog_open = false;
  bool cells_dialog_open = false;
  // ---- dynamic cell change (dialog 115): a, b, c, alpha, beta, gamma
  std::string crystal_system_text;
  std::array<float, 6> cell_edit_reference{}, cell_edit_current{};
  std::array<float, 6> trackbar_divisor{100, 100, 100, 100, 100, 100};
  std::string input_file_name;
  std::string input_stem;
  std::string plot_file_name;
  // ---- settings
  std::string settings_path;
  // Why the settings file was refused (a NUL byte, zeros at its end):
  // it is told once the window is open and not written over.
  std::string settings_fault;
  std::string start_folder;
  std::string last_folder;
  // ---- views
  int view_direction = 0;
  std::array<Vec3f, 2> plane_basis{};
  Vec3i layer_index{}, hkl_min{}, hkl_max{};
  Vec3i zone_axis_uvw{}, basis_u1{}, basis_u2{};
  int intensity_kind = 0;
  bool show_intensities = false, show_absences = false, show_resolution_circles = false,
       show_reciprocal_cell = false;
  std::array<bool, 3> cell_shown{}, cell_moved{};
  int cell_count = 0;
  std::array<CellAxes, 3> reference_axes{}, display_axes{};
  // cell_ranges[n][axis] = {min, max}
  std::array<std::array<std::array<int, 2>, 3>, 3> cell_ranges{};
  Mat3f rotated_reference{}, axes_inverse{}, display_frame{};
  float zoom_factor = 0.0f;
  float plot_scale = 0.0f;
  float view_offset[2] = {0, 0};
  float spot_size = 0.0f;
  float plot_limits[4] = {0, 0, 0, 0};  // xmin, xmax, ymin, ymax
  std::string plot_title;
  int circle_count = 0;
  std::array<float, 10> circle_d{};
  std::array<int, 10> circle_colour{};
  std::array<int, 20> level_colours{};
  std::array<std::array<int, 3>, 3> cell_colours{};
  int net_colour = 0, point_colour = 0, absence_colour = 0;
  float profile_elevation = 0.0f, profile_rotation = 0.0f;
  // ---- input file
  bool input_error = false;
  std::string title, laue_symbol, radiation_text;
  std::array<CRYSTAL_CELL_TYPE, 3> cells{};
  SPACE_GROUP_TYPE space_group{};
  ATOM_LIST_TYPE atom_list{};
  float d_min = 0.0f, d_max = 0.0f;
  std::array<float, 6> xyz_limits{};
  float wavelength = 0.0f, detector_distance = 0.0f;
  int geometry_code = 0;
  float ang_tol = 3.0f, d_tol = 0.2f, rec_tol = 0.002f;
  float int_min_percent = 0.0f, int_max_percent = 100.0f;
  REFLECTION_LIST_TYPE obs_reflections{}, lattice_reflections{};
  std::vector<Vec3f> lattice_xyz;
  std::vector<std::array<float, 7>> psd_points;
  int psd_point_count = 0;
  DetectorRecord detector{};
  std::array<ED_PLANE, 40> ed_planes{};
  std::array<std::string, 40> ed_plane_labels{};
  int ed_plane_count = 0;
  std::array<Vec3i, 40> ed_plane_zone{};  // zone axis of each plane, once indexed
  bool ed_mode = false;
  float camera_constant = 1.0f;
  int max_unindexed = 0;
  std::vector<ANGLE_RECORD> angle_list;
  int angle_count = 0;
  bool angles_mode = false;
  SpotList spots{};
};

// The module state.
State& S();

// Puts the state back to its start values (the names the reset leaves alone
// keep theirs: file names, cells and group, planes, tolerances, windows).
void Reset_State();

// Identity matrix.
Mat3f identity3();

}  // namespace orrery
