/*
 * Keeps the atoms, bonds and polyhedra of the scene in the shared the_model and turns them into
 * display lists and scene-file lines. The three kinds build on one another: atoms get positions
 * from the space group, bonds copy pairs of those positions, and polyhedra take their corners from
 * the bonds, so they have to be added in that order. Adding an object compiles its own list for
 * the places inside the box, then a master list that calls the shown ones. The Draw functions
 * recompile the object lists when the view flags they watch are set, and call the master.
 */
#include "jqx_model.h"

#include <cmath>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "jqx_elements.h"
#include "jqx_gl.h"
#include "jqx_hull.h"
#include "jqx_scene.h"
#include "jqx_view.h"

namespace jqx {

namespace S = BRTL_Crystallographic_Symmetry;

namespace {
Display_Model the_model;

V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Calls f for each whole-cell translation of the range, both ends included. f still has to test
// the resulting place with Inside_Box.
template <class F>
void for_each_translation(F&& f) {
  Translation_Range r = Box_Translations();
  for (int i = r.lo[0]; i <= r.hi[0]; ++i)
    for (int j = r.lo[1]; j <= r.hi[1]; ++j)
      for (int k = r.lo[2]; k <= r.hi[2]; ++k)
        f(V3{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)});
}

template <class Node>
void compile_master(unsigned& master, const std::vector<Node>& nodes) {
  // an existing master list is emptied with its last object, so that it
  // never calls the list of a deleted one
  if (nodes.empty() && master == 0) return;
  // The number is written back through the reference and kept from then on. Since the master holds
  // calls, an object's list can be compiled again without touching it, but a changed hidden flag
  // needs a rebuild.
  if (master == 0) master = gl::gen_list();
  gl::new_list(master);
  for (const Node& n : nodes)
    if (!n.hidden) gl::call_list(n.display_list);
  gl::end_list();
}

const char* last_field(bool hidden) { return hidden ? " NODISPLAY" : "          "; }

// The atoms whose `field` equals `value` (compared without trailing blanks).
template <class Text>
std::vector<Atom_Node> atoms_where(Text Atom_Node::*field, std::string_view value) {
  // The value is padded or cut to the field's length, so "C" finds the stored "C ". The result
  // holds copies, which later changes to the model do not reach.
  Text v(value);
  std::vector<Atom_Node> out;
  for (const Atom_Node& a : the_model.atoms)
    if (a.*field == v) out.push_back(a);
  return out;
}
}  // namespace

Display_Model& model() { return the_model; }

// ----- atoms -----

void Build_Positions(Atom_Node& a) {
  a.positions.clear();
  if (scene().molecule_mode) {
    a.positions.push_back(a.position);
    return;
  }
  const V3 at = BRTL_Math_General::modulo_lat(a.position);
  V3 first = at;
  // An atom at the origin is stored at 1e-4 on each axis; its images get the same floor below,
  // component by component.
  if (first[0] + first[1] + first[2] < 1e-4f) first = {1e-4f, 1e-4f, 1e-4f};
  a.positions.push_back(first);
  const S::SPACE_GROUP_TYPE& g = Group();
  // The smaller count keeps op inside SymOp. The loop starts at 1 because the first position
  // already stands for operator 0.
  int m = std::min<int>(g.Multiplicity, static_cast<int>(g.SymOp.size()));
  // The images are told apart by those of the position itself: the shift
  // of the first position to 1e-4 goes through each operator's matrix (an
  // operator x+y+z moves it three times as far), so the shifted images are
  // no measure of which are the same site.
  std::vector<V3> sites{at};
  for (int op = 1; op < m; ++op) {
    const auto& so = g.SymOp[static_cast<std::size_t>(op)];
    V3 v = BRTL_Math_General::modulo_lat(S::applyso(so, first));
    for (float& x : v)
      if (x < 1e-4f) x = 1e-4f;
    const V3 site = BRTL_Math_General::modulo_lat(S::applyso(so, at));
    // Sites are compared modulo lattice translations: an image at 0.9999
    // is the site 0 of the next cell, not a second atom.
    bool dup = false;
    for (const V3& p : sites) {
      float wrapped = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        float x = site[k] - p[k];
        wrapped += std::fabs(x - std::round(x));
      }
      // The differences on the three axes are added: 0.0002 on each makes 0.0006, the same site,
      // while 0.0003 on each makes 0.0009, a separate one.
      if (wrapped < 7e-4f) dup = true;
    }
    if (dup) continue;
    // sites holds the unshifted image for later comparisons, positions the one that is drawn; an
    // image is added to both or to neither.
    sites.push_back(site);
    a.positions.push_back(v);
  }
}

void Add_Atom(std::string_view label, std::string_view element, const V3& position, float radius, bool hidden,
              const std::optional<RGBA>& colour) {
  if (the_model.atoms.empty() && glyphs().sphere_list == 0) Build_Atom_Sphere_List();
  // Build_Positions reads the operators of Group(), so a scene without a group gets P1 first.
  if (!view().group) Set_Group_P1();
  Atom_Node a;
  a.label = label;
  a.element = element;
  // Remembered so that Write_Atom_Lines leaves out a colour that came from the element.
  a.default_colour = !colour;
  a.colour = colour ? *colour : Element_Colour(a.element.view());
  a.radius = radius;
  a.position = scene().molecule_mode ? position : BRTL_Math_General::modulo_lat(position);
  Build_Positions(a);
  a.hidden = hidden;
  a.display_list = gl::gen_list();
  the_model.atoms.push_back(std::move(a));
  Compile_Atom(the_model.atoms.back());
  Compile_Atom_Master_List();
}

void Delete_Atom(int n) {
  if (n < 1 || n > static_cast<int>(the_model.atoms.size())) return;
  the_model.atoms.erase(the_model.atoms.begin() + (n - 1));
}

void Compile_Atom(Atom_Node& a) {
  Box();
  // New symmetry changes the images themselves; a change of box or cell needs just the drawing
  // below.
  if (view().group_changed) Build_Positions(a);
  gl::new_list(a.display_list);
  gl::material(a.colour);
  auto sphere = [&](const V3& f) {
    V3 c = Frac_To_Cart(f);
    gl::push();
    // The translation is issued before the scaling, so the radius stretches the sphere and not its
    // distance from the origin.
    gl::translate(c[0], c[1], c[2]);
    gl::scale(a.radius, a.radius, a.radius);
    gl::call_list(glyphs().sphere_list);
    gl::pop();
  };
  if (scene().molecule_mode) {
    if (!a.positions.empty()) sphere(a.positions.front());
  } else {
    for_each_translation([&](const V3& t) {
      for (const V3& p : a.positions) {
        // positions covers one cell, and the translations repeat it through the box, so an atom on
        // a cell face can show on both sides if both places are inside.
        V3 q = add(p, t);
        if (Inside_Box(q)) sphere(q);
      }
    });
  }
  gl::end_list();
}

void Compile_All_Atoms() {
  for (Atom_Node& a : the_model.atoms) Compile_Atom(a);
}

void Compile_Atom_Master_List() { compile_master(the_model.atom_master, the_model.atoms); }

void Draw_Atoms() {
  const View_State& v = view();
  // Compiling keeps the list numbers, so the master needs no rebuild.
  if (v.group_changed || v.box_changed || v.cell_changed) Compile_All_Atoms();
  if (the_model.atom_master) gl::call_list(the_model.atom_master);
}

void Set_Atoms_Display(bool hidden) {
  for (Atom_Node& a : the_model.atoms) a.hidden = hidden;
  Compile_Atom_Master_List();
}

void Set_Hydrogen_Display(bool hidden) {
  // Elements are stored two characters wide, so the blank is part of the comparison and "He" does
  // not match.
  for (Atom_Node& a : the_model.atoms)
    if (a.element.view() == std::string_view("H ") || a.element.view() == std::string_view("D ")) a.hidden = hidden;
  Compile_Atom_Master_List();
}

std::vector<Atom_Node> Find_Atoms_By_Label(std::string_view label) { return atoms_where(&Atom_Node::label, label); }

std::vector<Atom_Node> Find_Atoms_By_Element(std::string_view element) {
  return atoms_where(&Atom_Node::element, element);
}

std::vector<std::string> Atom_Name_List() {
  std::vector<std::string> out;
  for (const Atom_Node& a : the_model.atoms) {
    std::string s = a.element.tstr() + " " + a.label.tstr();
    out.push_back(brtl::FString<13>(s).str());
  }
  // The entry for a new atom comes after the existing ones, so entry i, counted from 0, is atom i
  // + 1 for Delete_Atom.
  out.push_back(brtl::FString<13>("-New atom-").str());
  return out;
}

int Write_Atom_Lines(int unit) {
  namespace F = brtl::fmt;
  Line_Sink put{unit};
  for (const Atom_Node& a : the_model.atoms) {
    // Positions (3F9.5) and radius (F6.3) in their fields when they fit with
    // a blank before them, else whole after a blank: a molecule's atom at
    // x = -12.5 or a radius of 100 read back as written.
    // The label is free text.
    std::string line = a.element.str() + F::free_fields({a.position[0], a.position[1], a.position[2]}, 9, 5);
    if (!a.default_colour)
      line += F::format_line("(a,4f6.3)", {" COLOR", a.colour[0], a.colour[1], a.colour[2], a.colour[3]});
    line += " RADIUS" + F::free_field(a.radius, 6, 3) + last_field(a.hidden);
    put("ATOM ", a.label.str(), line);
  }
  return put.status;
}

void Free_Atoms() {
  // Bonds and polyhedra hold their own copies of positions and colours, so they stay.
  the_model.atoms.clear();
  the_model.atom_master = 0;
}

// ----- bonds -----

std::vector<Bond_Pair_Set> Find_Bonds(const std::vector<Atom_Node>& A, const std::vector<Atom_Node>& B, float dmin,
                                      float dmax, bool by_element, const std::optional<RGBA>& colour) {
  // Makes one set per pair of atoms. The first end of a bond is a stored position of the first
  // atom; the second is moved by -1 to 1 cells on each axis, so bonds across the cell faces are
  // found.
  std::vector<Bond_Pair_Set> out;
  if (A.empty() || B.empty()) return out;
  bool same = by_element ? A.front().element == B.front().element : A.front().label == B.front().label;
  for (std::size_t i = 0; i < A.size(); ++i) {
    // With the same name on both sides A and B hold the same atoms, and j stops at i to take each
    // pair once: 3 atoms give 6 pairs, those with themselves included, and not 9.
    std::size_t nj = same ? i + 1 : B.size();
    for (std::size_t j = 0; j < nj; ++j) {
      const Atom_Node &a = A[i], &b = B[j];
      Bond_Pair_Set set;
      set.colour1 = colour ? *colour : a.colour;
      set.colour2 = colour ? *colour : b.colour;
      bool same_atom = Vector_Length(sub(a.position, b.position)) <= 0.01f;
      for (std::size_t p = 0; p < a.positions.size(); ++p) {
        for (int t1 = -1; t1 <= 1; ++t1)
          for (int t2 = -1; t2 <= 1; ++t2)
            for (int t3 = -1; t3 <= 1; ++t3) {
              V3 t{static_cast<float>(t1), static_cast<float>(t2), static_cast<float>(t3)};
              // The same idea for the images of one atom: q stops at p, since the pair (q, p) with
              // the opposite translation is the same bond.
              std::size_t nq = same_atom ? std::min(p + 1, b.positions.size()) : b.positions.size();
              for (std::size_t q = 0; q < nq; ++q) {
                float d = Vector_Length(Frac_To_Cart(sub(sub(a.positions[p], b.positions[q]), t)));
                // The 0.01 limit keeps an atom from being bonded to itself at zero translation,
                // even when dmin is 0.
                if (dmin <= d && d <= dmax && d > 0.01f) {
                  V3 e = add(b.positions[q], t);
                  set.pairs.push_back({a.positions[p][0], a.positions[p][1], a.positions[p][2], e[0], e[1], e[2]});
                }
              }
            }
      }
      // A pair of atoms without bonds gets one placeholder of zero length, which Compile_Bond
      // skips.
      if (set.pairs.empty()) set.pairs.push_back({0, 0, 0, 0, 0, 0});
      out.push_back(std::move(set));
    }
  }
  return out;
}

namespace {
void add_bond(std::string_view n1, std::string_view n2, float dmin, float dmax, float radius, bool hidden,
              const std::optional<RGBA>& colour, bool by_element) {
  std::vector<Atom_Node> a = by_element ? Find_Atoms_By_Element(n1) : Find_Atoms_By_Label(n1);
  std::vector<Atom_Node> b = by_element ? Find_Atoms_By_Element(n2) : Find_Atoms_By_Label(n2);
  if (a.empty() || b.empty()) return;
  Bond_Node n;
  n.sets = Find_Bonds(a, b, dmin, dmax, by_element, colour);
  if (the_model.bonds.empty() && glyphs().cylinder_list == 0) Build_Bond_Cylinder_List();
  // Elements are cut to two characters, as in the search that found the atoms.
  n.name1 = by_element ? std::string(brtl::FString<2>(n1).view()) : std::string(n1);
  n.name2 = by_element ? std::string(brtl::FString<2>(n2).view()) : std::string(n2);
  n.dmin = dmin;
  n.dmax = dmax;
  n.by_element = by_element;
  n.colour_given = colour.has_value();
  n.radius = radius;
  n.hidden = hidden;
  n.display_list = gl::gen_list();
  the_model.bonds.push_back(std::move(n));
  Compile_Bond(the_model.bonds.back());
  Compile_Bond_Master_List();
}
}  // namespace

void Add_Bond(std::string_view n1, std::string_view n2, float dmin, float dmax, float radius, bool hidden,
              const std::optional<RGBA>& colour) {
  add_bond(n1, n2, dmin, dmax, radius, hidden, colour, false);
}

void Add_Connection(std::string_view s1, std::string_view s2, float dmin, float dmax, float radius, bool hidden,
                    const std::optional<RGBA>& colour) {
  add_bond(s1, s2, dmin, dmax, radius, hidden, colour, true);
}

void Delete_Bond(int n) {
  if (n < 1 || n > static_cast<int>(the_model.bonds.size())) return;
  the_model.bonds.erase(the_model.bonds.begin() + (n - 1));
}

// Draws each bond as two cylinders that meet in the middle, each in the colour of its own atom.
// Both halves get the whole vector d and take half its length: for ends at x = 0 and x = 2, one
// runs from 0 to 1 and the other from 1 to 2.
void Compile_Bond(Bond_Node& bond) {
  Box();
  gl::new_list(bond.display_list);
  auto half = [&](const V3& from, const V3& d, const RGBA& c) {
    V3 s = Spherical_Angles(d);
    gl::push();
    gl::translate(from[0], from[1], from[2]);
    gl::rotate(s[1], 0, 0, 1);
    gl::rotate(-s[2], 0, 1, 0);
    gl::material(c);
    gl::scale(s[0] / 2, bond.radius, bond.radius);
    gl::call_list(glyphs().cylinder_list);
    gl::pop();
  };
  for (const Bond_Pair_Set& set : bond.sets) {
    for_each_translation([&](const V3& t) {
      for (const auto& pr : set.pairs) {
        V3 e1 = add({pr[0], pr[1], pr[2]}, t), e2 = add({pr[3], pr[4], pr[5]}, t);
        // A bond shows only with both ends inside the box; the length test drops the placeholders
        // of Find_Bonds.
        if (!Inside_Box(e1) || !Inside_Box(e2) || !(Vector_Length(sub(e1, e2)) > 0.0f)) continue;
        V3 c1 = Frac_To_Cart(e1), c2 = Frac_To_Cart(e2);
        V3 m{(c1[0] + c2[0]) / 2, (c1[1] + c2[1]) / 2, (c1[2] + c2[2]) / 2};
        V3 d = sub(c2, c1);
        half(c1, d, set.colour1);
        half(m, d, set.colour2);
      }
    });
  }
  gl::end_list();
}

void Draw_Bonds() {
  if (view().box_changed)
    for (Bond_Node& b : the_model.bonds) Compile_Bond(b);
  if (the_model.bond_master) gl::call_list(the_model.bond_master);
}

void Compile_Bond_Master_List() { compile_master(the_model.bond_master, the_model.bonds); }

void Set_Bonds_Display(bool hidden) {
  for (Bond_Node& b : the_model.bonds) b.hidden = hidden;
  Compile_Bond_Master_List();
}

void Free_Bonds() {
  the_model.bonds.clear();
  the_model.bond_master = 0;
}

std::vector<std::string> Bond_Name_List() {
  std::vector<std::string> out;
  for (const Bond_Node& b : the_model.bonds)
    out.push_back(brtl::FString<22>(b.name1.tstr() + "--" + b.name2.tstr()).str());
  out.push_back(brtl::FString<22>("-New bond-").str());
  return out;
}

int Write_Bond_Lines(int unit) {
  namespace F = brtl::fmt;
  Line_Sink put{unit};
  for (const Bond_Node& b : the_model.bonds) {
    const char* key = b.by_element ? "CONN " : "BOND ";
    // Distances and radius in their fields (2F7.3 and F7.3 with a colour,
    // 2F6.3 and F6.3 without) when they fit with a blank before them: the
    // dialog's largest distance, 20, ran into the one before it in F6.3.
    const int w = b.colour_given ? 7 : 6;
    // The two names (labels or elements) are free text.
    std::string line = F::free_fields({b.dmin, b.dmax}, w, 3) + " RADIUS" + F::free_field(b.radius, w, 3);
    if (b.colour_given) {
      // With a colour given, Find_Bonds put it in each set at both ends, so the first set speaks
      // for the whole bond.
      RGBA c = b.sets.empty() ? RGBA{1, 1, 1, 1} : b.sets.front().colour1;
      line += F::format_line("(a,4f6.3)", {" COLOR", c[0], c[1], c[2], c[3]});
    }
    put(key, b.name1.str() + b.name2.str(), line + last_field(b.hidden));
  }
  return put.status;
}

std::vector<Bond_Pair_Set> Find_Polyhedron_Bonds(std::string_view label, bool& found) {
  found = false;
  brtl::FString<10> l(label);
  std::vector<Bond_Pair_Set> out;
  for (const Bond_Node& b : the_model.bonds) {
    // The named atom has to be the first of the bond, because the corners are read from the second
    // ends. Bonds to the same name are passed over, as are those whose dmin reaches
    // max_connection_distance.
    if (!(b.name1 == l) || b.name2 == l || !(b.dmin < scene().max_connection_distance)) continue;
    found = true;
    out.insert(out.end(), b.sets.begin(), b.sets.end());
  }
  return out;
}

// ----- polyhedra -----

std::vector<Polyhedron_Set> Build_Polyhedra(std::string_view label, bool& found, bool edges, const V3& edge_colour,
                                            float edge_width, const std::optional<RGBA>& colour) {
  found = false;
  std::vector<Polyhedron_Set> out;
  std::vector<Atom_Node> centres = Find_Atoms_By_Label(label);
  if (centres.empty()) return out;
  bool any = false;
  std::vector<Bond_Pair_Set> cand = Find_Polyhedron_Bonds(label, any);
  // Bonds given by element are stored under the element's name, so they are looked up separately
  // for the centres.
  for (const Atom_Node& c : centres) {
    bool f = false;
    std::vector<Bond_Pair_Set> s = Find_Polyhedron_Bonds(c.element.tstr(), f);
    // The comma joins both actions under the if, so any is set here only when bonds were found.
    if (f) cand.insert(cand.end(), s.begin(), s.end()), any = true;
  }
  if (!any) return out;
  constexpr std::size_t max_vertices = 1000;
  bool last_found = false;
  for (const Atom_Node& c : centres) {
    Polyhedron_Set ps;
    ps.edge_colour = edge_colour;
    ps.edge_width = edge_width;
    ps.edges = edges;
    ps.centres = c.positions;
    ps.colour = colour ? *colour : c.colour;
    for (std::size_t w = 0; w < c.positions.size(); ++w) {
      std::vector<V3> verts;
      // A pair belongs to this position when its first end is the same point to within 1e-5; its
      // second end becomes a corner, which may lie in a neighbouring cell. Corners past
      // max_vertices are ignored.
      for (const Bond_Pair_Set& s : cand)
        for (const auto& pr : s.pairs)
          if (verts.size() < max_vertices && Vector_Length(sub(c.positions[w], {pr[0], pr[1], pr[2]})) < 1e-5f)
            verts.push_back({pr[3], pr[4], pr[5]});
      if (w == 0) ps.vertex_count = static_cast<int>(verts.size());
      last_found = !verts.empty();
      std::vector<float> cart;
      for (const V3& v : verts) {
        V3 x = Frac_To_Cart(v);
        cart.insert(cart.end(), x.begin(), x.end());
      }
      // A list is made even if the hull fails and draws nothing, so that lists[w] stays matched
      // with centres[w].
      unsigned list = gl::gen_list();
      gl::new_list(list);
      chull3D(cart, 3, ps.colour, edges, edge_colour, edge_width);
      gl::end_list();
      ps.lists.push_back(list);
      ps.vertices.push_back(std::move(verts));
    }
    out.push_back(std::move(ps));
  }
  found = last_found;
  return out;
}

void Add_Polyhedron(std::string_view label, bool hidden, const std::optional<RGBA>& colour, bool edges,
                    const V3& edge_colour, float edge_width) {
  bool found = false;
  // The hull lists are defined in this call, before Compile_Polyhedron opens the node's own list,
  // since OpenGL does not nest list definitions.
  std::vector<Polyhedron_Set> sets = Build_Polyhedra(label, found, edges, edge_colour, edge_width, colour);
  if (!found) return;
  Polyhedron_Node n;
  n.label = label;
  n.hidden = hidden;
  n.sets = std::move(sets);
  n.display_list = gl::gen_list();
  the_model.polyhedra.push_back(std::move(n));
  Compile_Polyhedron(the_model.polyhedra.back());
  compile_master(the_model.polyhedron_master, the_model.polyhedra);
}

void Compile_Polyhedron(Polyhedron_Node& poly) {
  Box();
  gl::new_list(poly.display_list);
  for_each_translation([&](const V3& t) {
    for (const Polyhedron_Set& s : poly.sets)
      for (std::size_t m = 0; m < s.centres.size() && m < s.lists.size(); ++m) {
        // The centre alone decides; corners may stand outside the box.
        if (!Inside_Box(add(s.centres[m], t))) continue;
        // The hull list is already drawn at its place in the first cell, so the translation alone
        // is applied, not the centre.
        V3 c = Frac_To_Cart(t);
        gl::push();
        gl::translate(c[0], c[1], c[2]);
        gl::call_list(s.lists[m]);
        gl::pop();
      }
  });
  gl::end_list();
}

void Draw_Polyhedra() {
  const View_State& v = view();
  if (v.group_changed || v.box_changed || v.cell_changed)
    for (Polyhedron_Node& p : the_model.polyhedra) Compile_Polyhedron(p);
  if (the_model.polyhedron_master) gl::call_list(the_model.polyhedron_master);
}

void Free_Polyhedra() {
  the_model.polyhedra.clear();
  the_model.polyhedron_master = 0;
}

// Writes one line per set, that is per atom with the label. Corners are not written, as
// Build_Polyhedra derives them from the bonds.
int Write_Polyhedron_Lines(int unit) {
  Line_Sink put{unit};
  for (const Polyhedron_Node& p : the_model.polyhedra)
    for (const Polyhedron_Set& s : p.sets) {
      // The label is free text.  The edges keep their flag and colour: EDGE
      // and EDGECOL are read back from the line (a line without them has no
      // edges, in black).
      std::string tail =
          brtl::fmt::format_line("(a,4f6.3)", {" COLOR", s.colour[0], s.colour[1], s.colour[2], s.colour[3]});
      if (s.edges)
        tail += brtl::fmt::format_line("(a,3f6.3)", {" EDGE EDGECOL", s.edge_colour[0], s.edge_colour[1],
                                                     s.edge_colour[2]});
      tail += last_field(p.hidden);
      put("POLY ", brtl::fmt::format_line("(a)", {p.label}), tail);
    }
  return put.status;
}

}  // namespace jqx
