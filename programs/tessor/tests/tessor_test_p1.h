// The crystal a written file holds, as a set: every atom of a CIF the
// calculator wrote (or of any list of atoms with the operators of its group)
// expanded to P 1, each site by its element, its coordinates modulo the
// lattice translations and its occupancy; two such sets compared.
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
};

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

// Every site of `atoms` under `ops`, each once.
inline std::vector<P1Site> expand_to_p1(const std::vector<P1Site>& atoms, const std::vector<std::string>& ops,
                                        double tol = 2.0e-3) {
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
  for (const auto& [label, a] : cif_structure(text).atoms) atoms.push_back({element_of(a.type), a.x, a.occ});
  return expand_to_p1(atoms, tessor_test_ops::cif_operators(text));
}

// The two sets are the same crystal: each site of one is a site of the
// other (element, position modulo 1 within `tol`, occupancy); "" or the
// first difference.
inline std::string p1_difference(const std::vector<P1Site>& got, const std::vector<P1Site>& want, double tol = 2.0e-3) {
  auto text = [](const P1Site& s) {
    std::ostringstream o;
    o << s.element << " " << s.x[0] << " " << s.x[1] << " " << s.x[2] << " occ " << s.occ;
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
  }
  return "";
}

}  // namespace tessor_test
