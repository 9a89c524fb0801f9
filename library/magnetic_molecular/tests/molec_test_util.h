// Molecules of the molecular-crystal tests: a benzene ring, a sulphate ion,
// a methane molecule and a six-atom chain with torsions, and a monoclinic cell.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Molecular_Crystals.h"

namespace molectest {

namespace MC = BRTL_Molecular_Crystals;
using brtl::Vec3f;

inline MC::MOLECULE_TYPE make(const std::string& name, const std::vector<std::string>& symbols,
                              const std::vector<Vec3f>& xyz, const char* kind = "C") {
  MC::MOLECULE_TYPE m;
  MC::Init_Molecule(m, static_cast<int>(xyz.size()));
  m.Molecule_Name = name;
  m.Coordinates_Type = kind;
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    m.Atom_Symbol[i] = symbols[i];
    m.Atom_Label[i] = symbols[i] + std::to_string(i + 1);
    m.Atom_Coord[i] = xyz[i];
    m.Atom_Biso[i] = 1.5f + 0.1f * static_cast<float>(i);
    m.Atom_Occ[i] = 1.0f;
    m.Atom_Aux10A[i][9] = static_cast<int>(i) + 100;
  }
  return m;
}

// Rigid ring, C-C 1.39 A, tilted out of the xy plane, not centred.
inline MC::MOLECULE_TYPE benzene() {
  std::vector<Vec3f> x;
  for (int k = 0; k < 6; ++k) {
    const float t = static_cast<float>(k) * 60.0f * 3.14159265f / 180.0f;
    const float px = 1.39f * std::cos(t), py = 1.39f * std::sin(t);
    x.push_back({0.3f + px, 0.2f + 0.8f * py, -0.1f + 0.6f * py});
  }
  return make("benzene", {"C", "C", "C", "C", "C", "C"}, x);
}

inline MC::MOLECULE_TYPE tetrahedron(const std::string& name, const char* centre, const char* ligand, float d) {
  const float s = d / std::sqrt(3.0f);
  return make(name, {centre, ligand, ligand, ligand, ligand},
              {{0, 0, 0}, {s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}});
}
inline MC::MOLECULE_TYPE sulphate() { return tetrahedron("sulphate", "S", "O", 1.47f); }
inline MC::MOLECULE_TYPE methane() { return tetrahedron("methane", "C", "H", 1.09f); }

// A zig-zag chain of six atoms, 1.54 A bonds and 112 degree angles, with the
// torsions 60, -75 and 180 along it, built by hand.
inline MC::MOLECULE_TYPE chain() {
  const float d = 1.54f, th = 112.0f * 3.14159265f / 180.0f;
  std::vector<Vec3f> x{{0, 0, 0}, {d, 0, 0}, {d - d * std::cos(th), d * std::sin(th), 0}};
  auto sub = [](Vec3f p, Vec3f q) { return Vec3f{p[0] - q[0], p[1] - q[1], p[2] - q[2]}; };
  auto cross = [](Vec3f p, Vec3f q) {
    return Vec3f{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
  };
  auto unit = [](Vec3f p) {
    const float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return Vec3f{p[0] / l, p[1] / l, p[2] / l};
  };
  for (float phi_deg : {60.0f, -75.0f, 180.0f}) {
    const Vec3f a = x[x.size() - 1], b = x[x.size() - 2], c = x[x.size() - 3];
    const Vec3f u = unit(sub(b, a)), n = unit(cross(sub(b, a), sub(c, b))), m = cross(n, u);
    const float phi = phi_deg * 3.14159265f / 180.0f;
    const float p1 = d * std::cos(th), p2 = d * std::sin(th) * std::cos(phi), p3 = d * std::sin(th) * std::sin(phi);
    x.push_back({a[0] + p1 * u[0] + p2 * m[0] + p3 * n[0], a[1] + p1 * u[1] + p2 * m[1] + p3 * n[1],
                 a[2] + p1 * u[2] + p2 * m[2] + p3 * n[2]});
  }
  // Move and turn it away from the Z-matrix frame.
  for (auto& p : x) p = {0.5f + p[2], -0.3f + p[0], 0.2f + p[1]};
  return make("chain", {"C", "C", "C", "C", "C", "C"}, x);
}

inline BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE mono_cell() {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c;
  BRTL_Crystal_Metrics::set_crystal_cell({7.1f, 9.3f, 11.2f}, {90.0f, 103.5f, 90.0f}, c);
  return c;
}

inline float dist(const Vec3f& a, const Vec3f& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace molectest
