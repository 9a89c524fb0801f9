// The iso-surface view of the map window.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace gavotte {

struct Bond_Record {
  int atom = 0;
  std::vector<int> links;          // 1-based record numbers
  std::array<float, 3> frac{};
  std::array<float, 3> cart{};     // centred and turned like the surface
};

struct Iso_State {
  std::vector<std::array<float, 4>> vertices;  // X, Y, Z (A, centred), polygon code
  bool cut = false;                            // the point limit was reached
  bool fixed_box = false;
  std::array<std::array<float, 3>, 3> orientation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::array<float, 3> centre{};
  float hmin = -0.5f, hmax = 0.5f, vmin = -0.5f, vmax = 0.5f;
  std::vector<Bond_Record> bonds;
  bool bonds_loaded = false;
};
extern Iso_State iso;

std::string Iso_Bond_File_Name();
void Read_Bond_File();
void Centre_Bond_Atoms();
// The surface at mean + level sigma of the whole cell, or of the box.
void Build_Iso_Surface(const std::array<float, 6>* box = nullptr);
// The surface of the box of edge `range` (A) about the fractional point
// `centre`; with bond atoms, the box of the atoms placed about that point.
// The plot frame is fixed from then on.
void Set_Iso_Limits(const std::array<float, 3>& centre, float range);
std::array<float, 3> Rotate_About(int axis, const std::array<float, 3>& v, float degrees);
// Turns the atoms, the vertices and the orientation (axis 0 x, 1 y, 2 z).
void Rotate_Iso(int axis, float degrees);
void Zoom_Iso(float factor);
// Paints the surface into the current target.
void Draw_Iso_View();

}  // namespace gavotte
