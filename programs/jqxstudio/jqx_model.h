// Everything the structure viewer draws: atoms placed by symmetry in the box,
// bonds between atoms of two labels or elements, and coordination polyhedra.
// Each object owns a display list holding its drawing at every place inside
// the box; a master list per kind calls the lists of the objects shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"
#include "jqx_glyphs.h"

namespace jqx {

struct Atom_Node {
  brtl::FString<10> label;
  brtl::FString<2> element;
  float radius = 1.0f;
  RGBA colour{};
  V3 position{};
  bool default_colour = true;
  std::vector<V3> positions;  // symmetry-equivalent positions in the cell, the atom's own first
  bool hidden = false;
  unsigned display_list = 0;
};

struct Bond_Pair_Set {
  RGBA colour1{}, colour2{};
  std::vector<std::array<float, 6>> pairs;  // first end, second end (fractional)
};

struct Bond_Node {
  brtl::FString<10> name1, name2;
  float dmin = 0.0f, dmax = 0.0f;
  bool by_element = false;
  bool colour_given = false;
  float radius = 1.0f;
  std::vector<Bond_Pair_Set> sets;
  bool hidden = false;
  unsigned display_list = 0;
};

struct Polyhedron_Set {
  RGBA colour{};
  V3 edge_colour{};
  float edge_width = 1.0f;
  int vertex_count = 0;                 // vertices found at the first position
  std::vector<V3> centres;              // the central atom's positions
  std::vector<std::vector<V3>> vertices;  // per position, its own count
  std::vector<unsigned> lists;          // one display list per position
  bool edges = true;
};

struct Polyhedron_Node {
  brtl::FString<10> label;
  std::vector<Polyhedron_Set> sets;
  bool hidden = false;
  unsigned display_list = 0;
};

struct Display_Model {
  std::vector<Atom_Node> atoms;
  unsigned atom_master = 0;
  std::vector<Bond_Node> bonds;
  unsigned bond_master = 0;
  std::vector<Polyhedron_Node> polyhedra;
  unsigned polyhedron_master = 0;
};

Display_Model& model();

// Atoms (n is 1-based).
void Add_Atom(std::string_view label, std::string_view element, const V3& position, float radius, bool hidden,
              const std::optional<RGBA>& colour = std::nullopt);
void Delete_Atom(int n);
void Compile_Atom(Atom_Node& atom);
void Compile_All_Atoms();
void Compile_Atom_Master_List();
void Draw_Atoms();
void Set_Atoms_Display(bool hidden);
void Set_Hydrogen_Display(bool hidden);
std::vector<Atom_Node> Find_Atoms_By_Label(std::string_view label);
std::vector<Atom_Node> Find_Atoms_By_Element(std::string_view element);
std::vector<std::string> Atom_Name_List();
int Write_Atom_Lines(int unit);
void Free_Atoms();
// Rebuilds the equivalent positions of an atom from its stored position.
void Build_Positions(Atom_Node& atom);

// Bonds.
void Add_Bond(std::string_view name1, std::string_view name2, float dmin, float dmax, float radius, bool hidden,
              const std::optional<RGBA>& colour = std::nullopt);
void Add_Connection(std::string_view s1, std::string_view s2, float dmin, float dmax, float radius, bool hidden,
                    const std::optional<RGBA>& colour = std::nullopt);
void Delete_Bond(int n);
void Compile_Bond(Bond_Node& bond);
void Draw_Bonds();
void Compile_Bond_Master_List();
void Set_Bonds_Display(bool hidden);
void Free_Bonds();
std::vector<std::string> Bond_Name_List();
int Write_Bond_Lines(int unit);
std::vector<Bond_Pair_Set> Find_Polyhedron_Bonds(std::string_view label, bool& found);
std::vector<Bond_Pair_Set> Find_Bonds(const std::vector<Atom_Node>& a, const std::vector<Atom_Node>& b, float dmin,
                                      float dmax, bool by_element, const std::optional<RGBA>& colour);

// Polyhedra.
std::vector<Polyhedron_Set> Build_Polyhedra(std::string_view label, bool& found, bool edges, const V3& edge_colour,
                                            float edge_width, const std::optional<RGBA>& colour);
void Add_Polyhedron(std::string_view label, bool hidden, const std::optional<RGBA>& colour = std::nullopt,
                    bool edges = true, const V3& edge_colour = {0, 0, 0}, float edge_width = 1.0f);
void Compile_Polyhedron(Polyhedron_Node& poly);
void Draw_Polyhedra();
void Free_Polyhedra();
int Write_Polyhedron_Lines(int unit);

}  // namespace jqx
