// The crystal a written file holds, as a set: every atom of a CIF the
// calculator wrote (or of any list of atoms with the operators of its group)
// expanded to P 1, each site by its element, its coordinates modulo the
// lattice translations, its occupancy and its displacement (an isotropic U,
// or the U_ij of a CIF turned with the site by the operator); two such sets
// compared.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_cif_atoms.h"
#include "tessor_test_operators.h"

namespace tessor_test {

struct P1Site {
  std::string element;  // the type without its charge, upper case
  std::array<double, 3> x{};
  double occ = 1.0;
  double u = 0.0;              // U iso, or the Ueq of an anisotropic site
  bool aniso = false;          // uij holds its U_ij
  std::array<double, 6> uij{};  // U11 U22 U33 U12 U13 U23 on the reciprocal axes (a CIF's U_ij)
};

// a*, b*, c* of a cell (a, b, c, alpha, beta, gamma in degrees).
inline std::array<double, 3> reciprocal_lengths(const std::vector<double>& cell) {
  const double d = std::acos(-1.0) / 180.0;
  const double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d);
  const double v = cell[0] * cell[1] * cell[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  return {cell[1] * cell[2] * std::sin(cell[3] * d) / v, cell[0] * cell[2] * std::sin(cell[4] * d) / v,
          cell[0] * cell[1] * std::sin(cell[5] * d) / v};
}

// The U_ij of a CIF turned by the rotation r of an operator: U* = N U N
// (N the reciprocal lengths), U*' = r U* r^T, back by N^-1.
inline std::array<double, 6> turned_uij(const std::array<double, 6>& u, const std::array<std::array<double, 3>, 3>& r,
                                        const std::array<double, 3>& n) {
  const std::array<std::array<double, 3>, 3> m = {{{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}}};
  std::array<std::array<double, 3>, 3> t{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) t[i][j] += r[i][k] * n[k] * m[k][l] * n[l] * r[j][l];
  return {t[0][0] / (n[0] * n[0]), t[1][1] / (n[1] * n[1]), t[2][2] / (n[2] * n[2]),
          t[0][1] / (n[0] * n[1]), t[0][2] / (n[0] * n[2]), t[1][2] / (n[1] * n[2])};
}

inline std::string element_of(const std::string& type) {
  std::string e;
  for (char c : type) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    e += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return e;
}

inline double mod1(double v) {
  double r = v - std::floor(v);
  if (r > 1.0 - 1.0e-4) r = 0.0;
  return r;
}

inline bool same_position(const std::array<double, 3>& a, const std::array<double, 3>& b, double tol) {
  for (std::size_t i = 0; i < 3; ++i) {
    const double d = std::fabs(a[i] - b[i]);
    if (std::min(d, 1.0 - d) > tol) return false;
  }
  return true;
}

// Every site of `atoms` under `ops`, each once; the U_ij of an anisotropic
// atom turned by each operator on the axes of `cell` (needed only then).
inline std::vector<P1Site> expand_to_p1(const std::vector<P1Site>& atoms, const std::vector<std::string>& ops,
                                        double tol = 2.0e-3, const std::vector<double>& cell = {}) {
  std::vector<tessor_test_ops::Op> parsed;
  for (const std::string& t : ops) {
    tessor_test_ops::Op o;
    if (tessor_test_ops::parse_op(t, o)) parsed.push_back(o);
  }
  if (parsed.empty()) parsed.push_back(tessor_test_ops::Op{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}});
  std::vector<P1Site> out;
  for (const P1Site& a : atoms)
    for (const auto& o : parsed) {
      P1Site s = a;
      for (std::size_t i = 0; i < 3; ++i) {
        double v = o.t[i];
        for (std::size_t j = 0; j < 3; ++j) v += o.r[i][j] * a.x[j];
        s.x[i] = mod1(v);
      }
      if (a.aniso && cell.size() == 6) {
        std::array<std::array<double, 3>, 3> r{};
        for (std::size_t i = 0; i < 3; ++i)
          for (std::size_t j = 0; j < 3; ++j) r[i][j] = o.r[i][j];
        s.uij = turned_uij(a.uij, r, reciprocal_lengths(cell));
      }
      const bool seen = std::any_of(out.begin(), out.end(), [&](const P1Site& b) {
        return b.element == s.element && same_position(b.x, s.x, tol);
      });
      if (!seen) out.push_back(s);
    }
  return out;
}

// The atoms of a CIF the calculator wrote, expanded by its operator loop.
inline std::vector<P1Site> cif_p1(const std::string& text) {
  std::vector<P1Site> atoms;
  const CifStructure c = cif_structure(text);
  for (const auto& [label, a] : c.atoms) {
    P1Site s{element_of(a.type), a.x, a.occ, a.u};
    if (a.uij.size() == 6) {  // the writer's order: U11 U22 U33 U23 U13 U12
      s.aniso = true;
      s.uij = {a.uij[0], a.uij[1], a.uij[2], a.uij[5], a.uij[4], a.uij[3]};
    }
    atoms.push_back(s);
  }
  return expand_to_p1(atoms, tessor_test_ops::cif_operators(text), 2.0e-3, c.cell);
}

// What of the displacements a file's layout holds and a comparison checks:
// none, the isotropic U (an anisotropic site's Ueq), or all (the U_ij of
// each anisotropic site, the U of each other).
enum class Displacement { none, isotropic, all };

// The two sets are the same crystal: each site of one is a site of the
// other (element, position modulo 1 within `tol`, occupancy); "" or the
// first difference.
inline std::string p1_difference(const std::vector<P1Site>& got, const std::vector<P1Site>& want, double tol = 2.0e-3,
                                 Displacement u = Displacement::none, double u_tol = 2.0e-4) {
  auto text = [&](const P1Site& s) {
    std::ostringstream o;
    o << s.element << " " << s.x[0] << " " << s.x[1] << " " << s.x[2] << " occ " << s.occ;
    if (u != Displacement::none) o << " U " << s.u;
    if (u == Displacement::all && s.aniso)
      for (const double v : s.uij) o << " " << v;
    return o.str();
  };
  if (got.size() != want.size())
    return std::to_string(got.size()) + " sites where the crystal has " + std::to_string(want.size());
  for (const P1Site& w : want) {
    const auto g = std::find_if(got.begin(), got.end(), [&](const P1Site& s) {
      return s.element == w.element && same_position(s.x, w.x, tol);
    });
    if (g == got.end()) return "no site " + text(w);
    if (std::fabs(g->occ - w.occ) > 2.0e-3) return "occupancy " + text(*g) + " where the crystal has " + text(w);
    if (u == Displacement::none) continue;
    bool same = std::fabs(g->u - w.u) <= u_tol;
    if (u == Displacement::all) {
      same = same && g->aniso == w.aniso;
      for (std::size_t i = 0; same && w.aniso && i < 6; ++i) same = std::fabs(g->uij[i] - w.uij[i]) <= u_tol;
    }
    if (!same) return "displacement " + text(*g) + " where the crystal has " + text(w);
  }
  return "";
}

}  // namespace tessor_test
