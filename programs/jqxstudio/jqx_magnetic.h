// Magnetic structures given by propagation vectors, symmetry and magnetic
// operators and Fourier terms of magnetic atoms: moments at every place in
// the box, the magnetic block of a scene file and the moment listing.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "jqx_glyphs.h"

namespace jqx {

using C3 = std::array<std::complex<float>, 3>;

struct Magnetic_Description {
  std::optional<char> lattice;
  std::vector<V3> k_vectors;
  std::vector<std::string> symm_texts;               // per operator, x,y,z form
  std::vector<std::vector<std::string>> msym_texts;  // per operator, its sets (u,v,w,phase)
};

struct Moment_Term {
  int k_index = 1;  // 1-based
  int set = 1;      // 1-based
  C3 coefficient{};
  float phase = 0.0f;
  std::vector<C3> rotated;  // per generated position; empty when an index is out of range
  RGBA colour{};
};

struct Magnetic_Atom_Node {
  brtl::FString<10> label;
  brtl::FString<2> element;
  V3 position{};
  std::vector<V3> positions;
  std::vector<Moment_Term> terms;
  bool hidden = false;
  bool group = false;
  bool envelope = false;
  RGBA envelope_colour{0.4f, 0.4f, 0.0f, 0.5f};
  bool edge = false;
  RGBA edge_colour{0.0f, 0.4f, 0.0f, 1.0f};
  float edge_width = 1.0f;
  float scale = 1.0f;
  std::vector<unsigned> lists;  // base, then the envelope lists
};

struct Magnetic_Model {
  Magnetic_Description description;
  std::vector<Magnetic_Atom_Node> atoms;
  unsigned master = 0;
};

Magnetic_Model& magnetic();

struct Term_Input {
  int k_index = 1, set = 1;
  C3 coefficient{};
  float phase = 0.0f;
  RGBA colour{};
};

void Set_Magnetic_Description(std::optional<char> lattice, const std::vector<V3>& k_vectors,
                              const std::vector<std::string>& symm,
                              const std::vector<std::vector<std::string>>& msym);
void Free_Magnetic_Description();
void Add_K_Vector(const V3& k);
void Delete_K_Vector(int n);
void Set_K_Vector(int n, const V3& k);
void Add_Magnetic_Atom(std::string_view label, std::string_view element, const V3& position,
                       const std::vector<Term_Input>& terms, float scale, bool hidden, bool group, bool envelope,
                       const std::optional<RGBA>& envelope_colour, bool edge,
                       const std::optional<RGBA>& edge_colour = std::nullopt,
                       const std::optional<float>& edge_width = std::nullopt);
void Delete_Magnetic_Atom(int n);
void Compile_Magnetic_Atom(Magnetic_Atom_Node& atom);
void Draw_Magnetic_Atoms();
void Set_Magnetic_Atoms_Display(bool hidden);
void Free_Magnetic_Atoms();
// Moment of a term at generated position n (0-based) and lattice translation t.
V3 Term_Moment(const Moment_Term& term, std::size_t n, const V3& t);
int Write_Magnetic_Block(int unit);
int Write_Moment_List(int unit);

}  // namespace jqx
