// The cell and the atoms of a CIF the calculator wrote, as its writer lays
// them out: the six cell items, the rows of the atom loop (label, type,
// x y z, U(iso or equiv), ADP type, occupancy) and those of the U_ij loop
// (U11 U22 U33 U23 U13 U12).
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessor_test {

struct CifAtom {
  std::string type;
  std::array<double, 3> x{};
  double u = 0.0;
  std::string adp;
  double occ = 0.0;
  std::vector<double> uij;  // empty: no row in the U_ij loop
};

struct CifStructure {
  std::vector<double> cell;
  std::map<std::string, CifAtom> atoms;
};

inline CifStructure cif_structure(const std::string& text) {
  CifStructure s;
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                           "_cell_angle_beta", "_cell_angle_gamma"})
    for (const std::string& l : lines)
      if (l.rfind(std::string(item) + " ", 0) == 0) s.cell.push_back(std::stod(l.substr(l.find_first_not_of(' ', std::string(item).size()))));
  auto words = [](const std::string& l) {
    std::istringstream w(l);
    std::vector<std::string> v;
    for (std::string x; w >> x;) v.push_back(x);
    return v;
  };
  auto rows_after = [&](const std::string& last_item) {
    std::vector<std::vector<std::string>> rows;
    std::size_t i = 0;
    while (i < lines.size() && words(lines[i]) != std::vector<std::string>{last_item}) ++i;
    for (++i; i < lines.size(); ++i) {
      const auto w = words(lines[i]);
      if (w.empty() || w[0] == "loop_" || w[0][0] == '_') break;
      rows.push_back(w);
    }
    return rows;
  };
  for (const auto& w : rows_after("_atom_site_occupancy")) {
    if (w.size() < 8) continue;
    CifAtom a;
    a.type = w[1];
    for (int i = 0; i < 3; ++i) a.x[static_cast<std::size_t>(i)] = std::stod(w[static_cast<std::size_t>(2 + i)]);
    a.u = std::stod(w[5]);
    a.adp = w[6];
    a.occ = std::stod(w[7]);
    s.atoms[w[0]] = a;
  }
  for (const auto& w : rows_after("_atom_site_aniso_U_12"))
    if (w.size() == 7 && s.atoms.count(w[0]))
      for (std::size_t i = 1; i < 7; ++i) s.atoms[w[0]].uij.push_back(std::stod(w[i]));
  return s;
}

}  // namespace tessor_test
