/*
 * Builds, draws, saves and lists magnetic moments from the shared the_magnetic state. The
 * description (lattice letter, k-vectors, symmetry and magnetic operators) has to be in place
 * before an atom is added, because Add_Magnetic_Atom reads it to generate the positions and the
 * rotated Fourier coefficients that go with them. Term_Moment combines those coefficients with the
 * k-vector and a lattice translation, and both the arrows and the listing get their moments from
 * it. Each atom owns its display lists, and a master list calls the base lists of the shown atoms.
 */
#include "jqx_magnetic.h"

#include <cmath>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "jqx_gl.h"
#include "jqx_scene.h"
#include "jqx_view.h"

namespace jqx {

namespace S = BRTL_Crystallographic_Symmetry;

namespace {
Magnetic_Model the_magnetic;
constexpr float two_pi = 6.28318530717958647692f;

// Phase factor exp(-2*pi*i*cycles), with the phase counted in turns: cis(0.5) is -1 and cis(0.25)
// is -i, so a quarter turn brings the imaginary part of a coefficient into the real moment.
std::complex<float> cis(float cycles) { return std::polar(1.0f, -two_pi * cycles); }

float dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Cartesian vector of components along the unit vectors of a, b, c.
V3 along_axes(const V3& m) {
  // Without a cell the components are taken as Cartesian already. Otherwise axis_dirs holds the
  // unit vectors one after another: a in 0 to 2, b in 3 to 5, c in 6 to 8.
  if (!view().cell) return m;
  const auto& a = view().cell->axis_dirs;
  return {a[0] * m[0] + a[3] * m[1] + a[6] * m[2], a[1] * m[0] + a[4] * m[1] + a[7] * m[2],
          a[2] * m[0] + a[5] * m[1] + a[8] * m[2]};
}

// Magnetic operator text "u,-v,w,phase": its matrix and its phase in cycles.
void read_magnetic_operator(const std::string& text, brtl::Mat3i& q, float& phase) {
  int ival = 0;
  S::read_msymm(text, q, ival);
  phase = 0.0f;
  // The phase is what follows the last comma; if that cannot be read as a number the phase stays
  // 0.
  std::size_t c = text.rfind(',');
  if (c != std::string::npos) {
    float p = 0;
    if (brtl::fmt::read_list(text.substr(c + 1), {p}) == brtl::fmt::read_ok) phase = p;
  }
}

// Tested at each use and not just when the atom is built, because k-vectors can be deleted
// afterwards. An empty rotated marks a term that Add_Magnetic_Atom left out.
bool term_valid(const Moment_Term& t) {
  const Magnetic_Description& d = the_magnetic.description;
  return t.k_index >= 1 && t.k_index <= static_cast<int>(d.k_vectors.size()) && !t.rotated.empty();
}

const V3& k_of(const Moment_Term& t) { return the_magnetic.description.k_vectors[static_cast<std::size_t>(t.k_index - 1)]; }

// The master stores calls and not their contents, so an atom's list can be compiled again under
// its own number without rebuilding the master. A change of the hidden flags does need a rebuild.
void compile_master() {
  if (the_magnetic.atoms.empty()) return;
  if (the_magnetic.master == 0) the_magnetic.master = gl::gen_list();
  gl::new_list(the_magnetic.master);
  for (const Magnetic_Atom_Node& m : the_magnetic.atoms)
    if (!m.hidden && !m.lists.empty()) gl::call_list(m.lists[0]);
  gl::end_list();
}

// Draws one moment at the current origin. The rotation issued last acts first, so the x axis is
// lifted by the elevation and then turned to the azimuth. Stretching x alone sets the length and
// leaves the thickness; a moment of 1e-4 or less draws nothing.
void arrow(const V3& m, float scale, const RGBA& colour) {
  V3 s = Spherical_Angles(along_axes(m));
  gl::push();
  gl::rotate(s[1], 0, 0, 1);
  gl::rotate(-s[2], 0, 1, 0);
  if (s[0] > 1e-4f) {
    gl::scale(s[0] * scale, 1, 1);
    gl::material(colour);
    gl::call_list(glyphs().arrow_list);
  }
  gl::pop();
}

std::string fixed_text(const std::string& s, std::size_t n) { return brtl::FString<80>(s).str().substr(0, n); }
}  // namespace

Magnetic_Model& magnetic() { return the_magnetic; }

// The resize gives each symmetry operator an entry in msym_texts, empty if need be, so that loops
// over symm_texts can index both vectors with the same j.
void Set_Magnetic_Description(std::optional<char> lattice, const std::vector<V3>& k_vectors,
                              const std::vector<std::string>& symm,
                              const std::vector<std::vector<std::string>>& msym) {
  Magnetic_Description& d = the_magnetic.description;
  d.lattice = lattice;
  d.k_vectors = k_vectors;
  d.symm_texts = symm;
  d.msym_texts = msym;
  d.msym_texts.resize(symm.size());
}

void Free_Magnetic_Description() { the_magnetic.description = Magnetic_Description{}; }

void Add_K_Vector(const V3& k) { the_magnetic.description.k_vectors.push_back(k); }

void Delete_K_Vector(int n) {
  auto& k = the_magnetic.description.k_vectors;
  if (n < 1 || n > static_cast<int>(k.size())) return;
  k.erase(k.begin() + (n - 1));
}

void Set_K_Vector(int n, const V3& v) {
  auto& k = the_magnetic.description.k_vectors;
  if (n < 1 || n > static_cast<int>(k.size())) return;
  k[static_cast<std::size_t>(n - 1)] = v;
}

void Add_Magnetic_Atom(std::string_view label, std::string_view element, const V3& x0,
                       const std::vector<Term_Input>& terms, float scale, bool hidden, bool group, bool envelope,
                       const std::optional<RGBA>& envelope_colour, bool edge, const std::optional<RGBA>& edge_colour,
                       const std::optional<float>& edge_width) {
  if (the_magnetic.atoms.empty() && glyphs().arrow_list == 0) Build_Moment_Arrow_List();
  const Magnetic_Description& d = the_magnetic.description;
  Magnetic_Atom_Node a;
  a.label = label;
  a.element = element;
  a.hidden = hidden;
  a.group = group;
  a.scale = scale;
  a.position = BRTL_Math_General::modulo_lat(x0);

  // This group is set up just for the centring translations of the lattice letter (P if none is
  // given). An empty list gets the zero translation, or the loops below would generate no
  // position.
  S::SPACE_GROUP_TYPE lat;
  S::Set_SpaceGroup(std::string(1, d.lattice.value_or('P')) + " 1", lat);
  std::vector<V3> lattice = lat.Latt_trans;
  if (lattice.empty()) lattice.push_back({0, 0, 0});
  std::size_t ns = d.symm_texts.size();
  std::vector<S::SYM_OPER_TYPE> ops(ns);
  for (std::size_t j = 0; j < ns; ++j) S::read_xsym(d.symm_texts[j], 1, ops[j].Rot, &ops[j].Tr);

  for (const Term_Input& in : terms) {
    Moment_Term t;
    t.k_index = in.k_index;
    t.set = in.set;
    t.coefficient = in.coefficient;
    t.colour = in.colour;
    // Example: x = 1.25 with k = (0.5, 0, 0) is stored as x = 0.25, a move of -1, and the phase
    // drops by 0.5. At translation +1, back at the given place, k.t adds the 0.5 again and the
    // moment is the one entered.
    t.phase = in.phase;
    // The position moved into the cell by a whole translation, which the
    // phase takes up: whole numbers, so that the phase gains no rounding of
    // the move (0 read as 1.9e-7, and twice that at the next reading, once
    // the phase was written with its digits).
    if (in.k_index >= 1 && in.k_index <= static_cast<int>(d.k_vectors.size()))
      t.phase = in.phase + dot(d.k_vectors[static_cast<std::size_t>(in.k_index - 1)],
                               {std::round(a.position[0] - x0[0]), std::round(a.position[1] - x0[1]),
                                std::round(a.position[2] - x0[2])});
    a.terms.push_back(std::move(t));
  }
  // positions and the rotated vector of a valid term grow in step, so index n means the same image
  // in both. Images that coincide are not merged.
  for (const V3& L : lattice)
    for (std::size_t j = 0; j < ns; ++j) {
      V3 r0 = S::applyso(ops[j], a.position);
      V3 p = BRTL_Math_General::modulo_lat({r0[0] + L[0], r0[1] + L[1], r0[2] + L[2]});
      // The whole shift from the plain image to the stored place, centring included. With k =
      // (0.5, 0, 0) an image at x = -0.25 is stored at 0.75, so delta is 1 and contributes the
      // factor cis(0.5) = -1.
      V3 delta{p[0] - r0[0], p[1] - r0[1], p[2] - r0[2]};
      a.positions.push_back(p);
      for (Moment_Term& t : a.terms) {
        const auto& sets = d.msym_texts[j];
        // Terms naming a k-vector or a set that does not exist carry no moment.
        if (t.k_index < 1 || t.k_index > static_cast<int>(d.k_vectors.size()) || t.set < 1 ||
            t.set > static_cast<int>(sets.size())) {
          // A later operator may have the set and push again, but the count then stays below that
          // of positions, and the check after the loops drops the term.
          t.rotated.clear();
          continue;
        }
        brtl::Mat3i q{};
        float mu = 0;
        read_magnetic_operator(sets[static_cast<std::size_t>(t.set - 1)], q, mu);
        std::complex<float> f = cis(dot(k_of(t), delta) + mu);
        C3 s{};
        for (int r = 0; r < 3; ++r) {
          std::complex<float> v = 0;
          for (int c = 0; c < 3; ++c) v += static_cast<float>(q[r][c]) * t.coefficient[static_cast<std::size_t>(c)];
          s[static_cast<std::size_t>(r)] = v * f;
        }
        t.rotated.push_back(s);
      }
    }
  // A term left out at one position is left out everywhere.
  for (Moment_Term& t : a.terms)
    if (t.rotated.size() != a.positions.size()) t.rotated.clear();

  if (envelope) {
    a.envelope = true;
    RGBA first = a.terms.empty() ? RGBA{0.4f, 0.4f, 0.0f, 1.0f} : a.terms.front().colour;
    a.envelope_colour = envelope_colour.value_or(RGBA{first[0], first[1], first[2], 0.5f});
    a.edge = edge;
    a.edge_colour = edge_colour.value_or(RGBA{0, 0, 0, 1});
    a.edge_width = edge_width.value_or(2.0f);
  }
  // lists[0] is the atom itself. With edges, position n has its fill at 2n + 1 and its outline at
  // 2n + 2; without, its fill is at n + 1. Four positions with edges thus take 9 lists.
  std::size_t nlists = 1 + (a.envelope ? a.positions.size() * (a.edge ? 2 : 1) : 0);
  for (std::size_t i = 0; i < nlists; ++i) a.lists.push_back(gl::gen_list());
  the_magnetic.atoms.push_back(std::move(a));
  Compile_Magnetic_Atom(the_magnetic.atoms.back());
  compile_master();
}

// Takes the real part of the rotated coefficient times exp(-2*pi*i*(k.tr + phase)), in components
// along the cell axes, not Cartesian. With k = (0.5, 0, 0), one cell along a multiplies the moment
// by -1. An invalid term, or an n past the generated positions, gives zero.
V3 Term_Moment(const Moment_Term& t, std::size_t n, const V3& tr) {
  if (!term_valid(t) || n >= t.rotated.size()) return {0, 0, 0};
  std::complex<float> f = cis(dot(k_of(t), tr) + t.phase);
  // + 0 turns a negative zero of the complex product into zero
  return {(t.rotated[n][0] * f).real() + 0.0f, (t.rotated[n][1] * f).real() + 0.0f,
          (t.rotated[n][2] * f).real() + 0.0f};
}

void Compile_Magnetic_Atom(Magnetic_Atom_Node& a) {
  Box();
  std::size_t n_pos = a.positions.size();
  auto fill_list = [&](std::size_t n) { return a.lists[a.edge ? 2 * n + 1 : n + 1]; };
  if (a.envelope) {
    for (std::size_t n = 0; n < n_pos; ++n) {
      std::vector<std::array<float, 3>> pts;
      // One full cycle in 200 steps, both ends included so that the curve closes. For a single
      // term a lattice translation only changes where on this curve the moment lies, so one
      // outline per position serves each cell.
      for (int s = 0; s <= 200; ++s) {
        V3 sum{0, 0, 0};
        for (const Moment_Term& t : a.terms) {
          if (!term_valid(t)) continue;
          std::complex<float> f = cis(t.phase + s / 200.0f);
          for (std::size_t k = 0; k < 3; ++k) sum[k] += (t.rotated[n][k] * f).real();
        }
        V3 e = along_axes(sum);
        pts.push_back({0.5f * a.scale * e[0], 0.5f * a.scale * e[1], 0.5f * a.scale * e[2]});
      }
      // The envelope lists are finished before lists[0] is opened, because OpenGL does not allow
      // one list to be defined inside another.
      gl::new_list(fill_list(n));
      gl::material(a.envelope_colour);
      gl::begin(gl::TriangleFan);
      gl::vertex({0, 0, 0});
      for (const auto& p : pts) gl::vertex(p);
      gl::end();
      gl::end_list();
      if (a.edge) {
        gl::new_list(a.lists[2 * n + 2]);
        gl::line_width(a.edge_width);
        gl::begin(gl::LineStrip);
        gl::colour({a.edge_colour[0], a.edge_colour[1], a.edge_colour[2]});
        for (const auto& p : pts) gl::vertex(p);
        gl::end();
        gl::end_list();
      }
    }
  }
  gl::new_list(a.lists[0]);
  Translation_Range r = Box_Translations();
  for (std::size_t n = 0; n < n_pos; ++n)
    for (int i = r.lo[0]; i <= r.hi[0]; ++i)
      for (int j = r.lo[1]; j <= r.hi[1]; ++j)
        for (int k = r.lo[2]; k <= r.hi[2]; ++k) {
          V3 t{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)};
          V3 p{a.positions[n][0] + t[0], a.positions[n][1] + t[1], a.positions[n][2] + t[2]};
          if (!Inside_Box(p)) continue;
          V3 c = Frac_To_Cart(p);
          gl::push();
          gl::translate(c[0], c[1], c[2]);
          // A grouped atom shows the sum of its terms as one arrow in the first term's colour,
          // together with its envelope; otherwise each term has an arrow of its own.
          if (a.group) {
            V3 m{0, 0, 0};
            for (const Moment_Term& term : a.terms) {
              V3 mc = Term_Moment(term, n, t);
              for (std::size_t x = 0; x < 3; ++x) m[x] += mc[x];
            }
            RGBA colour = a.terms.empty() ? RGBA{1, 1, 1, 1} : a.terms.front().colour;
            arrow(m, a.scale, colour);
            if (a.envelope) {
              gl::material(a.envelope_colour);
              if (a.edge) {
                gl::call_list(fill_list(n));
                // The outline is drawn in its plain colour with lighting off; the saved state is
                // restored before the next arrow, whose material needs the light.
                gl::push_lighting();
                gl::lighting(false);
                gl::colour({a.edge_colour[0], a.edge_colour[1], a.edge_colour[2]});
                gl::call_list(a.lists[2 * n + 2]);
                gl::pop_attrib();
              } else {
                gl::call_list(fill_list(n));
              }
            }
          } else {
            for (const Moment_Term& term : a.terms) arrow(Term_Moment(term, n, t), a.scale, term.colour);
          }
          gl::pop();
        }
  gl::end_list();
}

void Delete_Magnetic_Atom(int n) {
  if (n < 1 || n > static_cast<int>(the_magnetic.atoms.size())) return;
  the_magnetic.atoms.erase(the_magnetic.atoms.begin() + (n - 1));
}

void Draw_Magnetic_Atoms() {
  if (the_magnetic.master == 0) return;
  // A new cell matters as much as a new box, since places and arrow directions are Cartesian. The
  // list numbers stay, so the master is still valid.
  if (view().box_changed || view().cell_changed)
    for (Magnetic_Atom_Node& a : the_magnetic.atoms) Compile_Magnetic_Atom(a);
  gl::call_list(the_magnetic.master);
}

void Set_Magnetic_Atoms_Display(bool hidden) {
  for (Magnetic_Atom_Node& a : the_magnetic.atoms) a.hidden = hidden;
  compile_master();
}

void Free_Magnetic_Atoms() {
  the_magnetic.atoms.clear();
  the_magnetic.master = 0;
}

// Position and phase are written as stored, after both took up the move into the cell, so reading
// them back adds no further phase. The result is the status of the sink.
int Write_Magnetic_Block(int unit) {
  namespace F = brtl::fmt;
  const Magnetic_Description& d = the_magnetic.description;
  Line_Sink put{unit};
  put("{");
  if (d.lattice) put(std::string("LATTICE ") + *d.lattice);
  // Numbers in their fields (3F8.4, 3F9.5, F5.2, 7F9.3) when they fit with a
  // blank before them, else whole after a blank, so that the block reads back;
  // a k-vector and a moment's terms with the decimals that give them back
  // (free_field_kept: a k of 1/3 written 0.3333 was saved as another).
  const auto kept = [](std::initializer_list<double> v, int w, int dec) {
    std::string t;
    for (double x : v) t += F::free_field_kept(x, w, dec);
    return t;
  };
  for (const V3& k : d.k_vectors) put("K " + kept({k[0], k[1], k[2]}, 8, 4));
  for (std::size_t j = 0; j < d.symm_texts.size(); ++j) {
    put("SYMM " + fixed_text(d.symm_texts[j], 80));
    // A term's set number counts these lines, so their order has to be kept.
    for (const std::string& m : d.msym_texts[j]) put("MSYM " + fixed_text(m, 80));
  }
  for (const Magnetic_Atom_Node& a : the_magnetic.atoms) {
    const char* group = a.group ? " GROUP" : "      ";
    const char* last = a.hidden ? " NODISPLAY" : "          ";
    // The label is free text.
    std::string head = a.element.str() + F::free_fields({a.position[0], a.position[1], a.position[2]}, 9, 5) +
                       " SCALE " + F::free_field(a.scale, 6, 2).substr(1) + group;
    if (a.envelope) {
      const RGBA& e = a.envelope_colour;
      head += F::format_line("(a,4f5.2)", {" ENVELOP ENVELOPCOL ", e[0], e[1], e[2], e[3]});
      if (a.edge) {
        const RGBA& c = a.edge_colour;
        head += F::format_line("(a,4f5.2,a)", {" EDGE EDGECOL ", c[0], c[1], c[2], c[3], " RADIUS "}) +
                F::free_field(a.edge_width, 6, 2).substr(1);
      }
    }
    put("MATOM ", a.label.str(), head + last);
    for (const Moment_Term& t : a.terms) {
      const C3& s = t.coefficient;
      // The three real parts come first, then the three imaginary parts, then the phase in cycles.
      put("SKP " + F::free_field_i(t.k_index, 3) + F::free_field_i(t.set, 3) +
          kept({s[0].real(), s[1].real(), s[2].real(), s[0].imag(), s[1].imag(), s[2].imag(), t.phase}, 9, 3) +
          F::format_line("(a,4f6.3)", {" COLOR ", t.colour[0], t.colour[1], t.colour[2], t.colour[3]}));
    }
  }
  put("}");
  return put.status;
}

// Uses the same translations, box test and Term_Moment as the drawing. Hidden atoms are listed
// too, and a position's heading is printed even if no translation puts it in the box.
int Write_Moment_List(int unit) {
  namespace F = brtl::fmt;
  const Magnetic_Description& d = the_magnetic.description;
  Line_Sink put{unit};
  if (the_magnetic.atoms.empty()) {
    put("No moments found");
    return put.status;
  }
  if (d.lattice) put(std::string(" Magnetic lattice type : ") + *d.lattice);
  put(" ");
  if (!d.k_vectors.empty()) {
    put(" Magnetic k-vectors :");
    for (const V3& k : d.k_vectors) put(F::format_line("(3f8.3)", {k[0], k[1], k[2]}));
  }
  put(" ");
  if (!d.symm_texts.empty()) {
    put(" Symmetry operations :");
    for (std::size_t j = 0; j < d.symm_texts.size(); ++j) {
      put("SYMM " + fixed_text(d.symm_texts[j], 80));
      for (const std::string& m : d.msym_texts[j]) put(fixed_text(m, 80));
    }
  }
  put(" ");
  Translation_Range r = Box_Translations();
  for (const Magnetic_Atom_Node& a : the_magnetic.atoms) {
    put("Atom : ", F::format_line("(a)", {a.label}), F::format_line("(a)", {a.element}));
    put(std::string(84, '-'));
    put("        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot");
    for (std::size_t n = 0; n < a.positions.size(); ++n) {
      const V3& p = a.positions[n];
      put(F::format_line("(3f9.3)", {p[0], p[1], p[2]}));
      for (int i = r.lo[0]; i <= r.hi[0]; ++i)
        for (int j = r.lo[1]; j <= r.hi[1]; ++j)
          for (int k = r.lo[2]; k <= r.hi[2]; ++k) {
            V3 t{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)};
            if (!Inside_Box({p[0] + t[0], p[1] + t[1], p[2] + t[2]})) continue;
            put(fixed_text(std::string(30, ' ') + F::format_line("(a,i4,a,i4,a,i4,a)", {"(", i, ",", j, ",", k, ")"}),
                           80));
            V3 m{0, 0, 0};
            for (const Moment_Term& term : a.terms) {
              V3 mc = Term_Moment(term, n, t);
              for (std::size_t x = 0; x < 3; ++x) m[x] += mc[x];
              put(std::string(46, ' ') +
                  F::format_line("(2i5,3f9.3)", {term.k_index, term.set, mc[0], mc[1], mc[2]}));
            }
            put(std::string(56, ' ') + std::string(36, '-'));
            // The total length needs the Cartesian vector, as the axes need not be at right
            // angles: with 120 degrees between a and b, components (1, 1, 0) have length 1 and not
            // 1.414.
            put(std::string(56, ' ') +
                F::format_line("(4f9.3)", {m[0], m[1], m[2], Vector_Length(along_axes(m))}));
          }
    }
  }
  return put.status;
}

}  // namespace jqx
