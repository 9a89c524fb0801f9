/*
 * Keeps the one State object of the program behind S() and gives it its working start values. The
 * object is built on the first call of S() with the defaults of the struct, where scales, matrices
 * and colours are still zero; Reset_State then writes the usable values into that same object.
 * References taken from S() therefore stay good across a reset, but references into its vectors do
 * not.
 */
#include "state.h"

#include "draw.h"

namespace orrery {

// Sizes the three arrays together, so that one index means the same spot in each. A negative n
// counts as zero. Old contents are lost, and a caller that shrinks the list must lower spot_count
// itself before looping over it.
void SpotList::allocate(int n) {
  const std::size_t m = n > 0 ? static_cast<std::size_t>(n) : 0;
  spot_xyz.assign(m, SpotRow{});
  spot_selected.assign(m, 0);
  spot_hkl.assign(m, Vec3i{});
}

State& S() {
  static State s;
  return s;
}

Mat3f identity3() { return Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// Assigns field by field instead of copying a fresh State, which would also wipe the names and
// tolerances that outlive a reset. A new field that should start afresh needs its own line here.
void Reset_State() {
  State& s = S();
  s.title.clear();
  s.laue_symbol.clear();
  s.radiation_text.clear();
  s.atom_list = ATOM_LIST_TYPE{};
  s.obs_reflections = REFLECTION_LIST_TYPE{};
  s.lattice_reflections = REFLECTION_LIST_TYPE{};
  s.cell_count = 0;
  s.reference_axes = {};
  s.display_axes = {};
  s.geometry_code = -1;
  s.wavelength = 0.0f;
  s.detector_distance = 0.0f;
  s.d_min = 1.0f;
  s.d_max = 50.0f;
  s.zoom_factor = 1.0f;
  s.lattice_xyz.clear();
  s.spots = SpotList{};
  s.psd_points.clear();
  s.angle_list.clear();
  s.xyz_limits = {};
  s.psd_point_count = 0;
  s.cell_moved = {true, true, true};
  s.cell_shown = {false, false, false};
  // Identity matrices leave vectors unchanged until a real orientation is set, whereas the zero
  // matrices of the struct would collapse each vector to the origin.
  s.rotated_reference = identity3();
  s.axes_inverse = identity3();
  s.display_frame = identity3();
  s.plot_scale = 1.0f;
  s.plane_mode = s.lattice_mode = s.ed_mode = s.angles_mode = false;
  s.ed_angles_dialog_open = s.cells_dialog_open = false;
  s.show_absences = s.show_intensities = s.show_reciprocal_cell = s.show_resolution_circles = false;
  s.drag_active = s.mouse_rotate_xy = s.mouse_rotate_z = s.mouse_translate = s.mouse_zoom = false;
  s.view_direction = 0;
  s.layer_index = {};
  s.hkl_min = {};
  s.hkl_max = {};
  s.plane_basis = {};
  s.net_colour = draw::rgb(255, 0, 0);
  s.point_colour = draw::rgb(255, 255, 255);
  s.absence_colour = draw::rgb(255, 0, 255);
  s.view_offset[0] = s.view_offset[1] = 0.0f;
  s.spot_size = 0.0f;
  s.circle_count = 0;
  // No real d-spacing is negative, so an unset entry cannot be mistaken for one.
  s.circle_d.fill(-1.0f);
  s.circle_colour = {draw::rgb(0, 0, 255),     draw::rgb(0, 128, 255),   draw::rgb(0, 255, 255),
                     draw::rgb(128, 255, 128), draw::rgb(0, 255, 64),    draw::rgb(255, 128, 0),
                     draw::rgb(255, 0, 0),     draw::rgb(255, 255, 0),   draw::rgb(0, 0, 0),
                     draw::rgb(255, 255, 255)};
  s.level_colours = {draw::rgb(0, 255, 0),     draw::rgb(0, 0, 251),     draw::rgb(23, 23, 255),
                     draw::rgb(62, 62, 255),   draw::rgb(31, 131, 184),  draw::rgb(78, 176, 214),
                     draw::rgb(128, 128, 255), draw::rgb(3, 222, 222),   draw::rgb(103, 254, 213),
                     draw::rgb(10, 245, 169),  draw::rgb(10, 245, 128),  draw::rgb(16, 248, 33),
                     draw::rgb(135, 222, 18),  draw::rgb(199, 247, 53),  draw::rgb(234, 234, 0),
                     draw::rgb(255, 255, 0),   draw::rgb(255, 62, 62),   draw::rgb(255, 60, 60),
                     draw::rgb(255, 0, 0),     draw::rgb(223, 0, 0)};
  s.cell_colours = {{{draw::rgb(0, 0, 255), draw::rgb(255, 0, 0), draw::rgb(0, 255, 0)},
                     {draw::rgb(255, 255, 0), draw::rgb(0, 255, 255), draw::rgb(255, 0, 255)},
                     {draw::rgb(0, 0, 191), draw::rgb(0, 0, 251), draw::rgb(3, 222, 222)}}};
  s.intensity_kind = 0;
  s.profile_elevation = 22.5f;
  s.profile_rotation = 0.0f;
  s.lattice_bitmap = 0;
}

}  // namespace orrery
