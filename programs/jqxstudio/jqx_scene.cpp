#include "jqx_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_text_field.h"
#include "brtl_units.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Math_3D_coords.h"
#include "BRTL_Math_3D_core.h"
#include "jqx_elements.h"
#include "jqx_magnetic.h"
#include "jqx_model.h"
#include "jqx_view.h"
#include "kit_boxes.h"

namespace jqx {

namespace {

Scene_Description the_scene;
Write_Status the_status;

constexpr std::size_t max_line = 256;
constexpr std::size_t max_operators = 384;
constexpr std::size_t max_sets = 24;
constexpr std::size_t max_k = 24;
constexpr std::size_t max_terms = 24;

// The text of `line` after the first occurrence of `key` in `upper`.
std::optional<std::string> after(const std::string& line, const std::string& upper, std::string_view key) {
  std::size_t p = upper.find(key);
  if (p == std::string::npos) return std::nullopt;
  return line.substr(p + key.size());
}

bool has(const std::string& upper, std::string_view key) { return upper.find(key) != std::string::npos; }

template <std::size_t N>
int read_reals(const std::string& text, std::array<float, N>& v) {
  int n = 0;
  std::vector<brtl::fmt::In> items;
  for (float& x : v) items.emplace_back(x);
  brtl::fmt::read_list(text, items, &n);
  return n;
}

std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The cell of a scene, from its first CELL line of six numbers (a, b, c,
// alpha, beta, gamma), when it has one.
std::optional<std::array<float, 6>> scene_cell(const std::vector<std::string>& lines) {
  for (const std::string& raw : lines) {
    const std::string l = brtl::adjustl(raw);
    if (l.empty() || l[0] == '!' || l[0] == '#') continue;
    const std::string u = BRTL_String_Utilities::u_case(l);
    const std::optional<std::string> r = after(l, u, "CELL");
    if (!r) continue;
    std::string t = cut(*r, 132);
    Blank_Parenthesised(t);
    std::array<float, 6> c{};
    if (read_reals(t, c) == 6 && Cell_Problem(c).empty()) return c;
    return std::nullopt;
  }
  return std::nullopt;
}

// The symbol of a SPACEG or SPGR line as the group builder takes it: a
// plain R symbol on the axes of the scene's cell, as a structure file's;
// `why` tells a symbol whose axes the cell contradicts.
std::string scene_symbol(const std::string& written, const std::optional<std::array<float, 6>>& cell,
                         std::string* why = nullptr) {
  std::string symbol = brtl::adjustl(cut(written, 80));
  if (!cell) return symbol;
  const std::string fault = BRTL_Crystallographic_Symmetry::rhombohedral_symbol_on_cell(symbol, *cell, false);
  if (why) *why = fault;
  return symbol;
}

struct Reader {
  std::string file;
  bool comma_said = false;  // a line with a decimal comma was told

  // A number written with a decimal comma reads as two, which shifted the
  // values of the line's keywords or left them to their defaults without a
  // word: such a line is not taken, and the first one of the file is told
  // (with the line last taken).
  bool comma_refused(std::string_view l) {
    const std::string_view w = brtl::bounds::decimal_comma_among(l);
    if (w.empty()) return false;
    if (!comma_said)
      Scene_Problem(brtl::bounds::decimal_comma_told(w) + ": the lines of numbers so written are not taken", file,
                    static_cast<int>(next));
    comma_said = true;
    return true;
  }

  // The numbers after a keyword of the current line.  A number with a word
  // glued to it ("0abc") ends the read there, and the values after it kept
  // those held before (a colour of two components new and two old): it is
  // said with the file and line and nothing of the item is taken (-1).
  template <std::size_t N>
  int numbers_of(const std::string& text, std::array<float, N>& v, std::string_view key, std::size_t line = 0) {
    if (const std::string w = brtl::bounds::glued_word(text, static_cast<int>(N)); !w.empty()) {
      Scene_Problem("'" + w + "' is not a number: the " + std::string(key) + " is not taken", file,
                    static_cast<int>(line > 0 ? line : next));
      return -1;
    }
    return read_reals(text, v);
  }

  // The first `n` components of a colour read from the current line lie
  // between 0 and 1 (the dialogs' trackbars show them times 100 and the
  // writer gives them F6.3): one outside is said with the file and line and
  // the colour is not taken.
  template <std::size_t N>
  bool colour_ok(const std::array<float, N>& c, int n, std::string_view key) {
    for (int i = 0; i < n && i < static_cast<int>(N); ++i)
      if (!brtl::bounds::within(c[static_cast<std::size_t>(i)], 0.0, 1.0)) {
        Scene_Problem("The " + std::string(key) + " component " + brtl::short_number(c[static_cast<std::size_t>(i)]) +
                          " is not between 0 and 1: the colour is not taken",
                      file, static_cast<int>(next));
        return false;
      }
    return true;
  }
  // Numbers that must be finite (distances, k vectors, moment terms, a
  // scale): a value that is not is said with the file and line and the
  // item is not taken, so that nothing is drawn or written from it.
  bool finite_ok(std::initializer_list<float> values, std::string_view what, std::size_t line = 0) {
    for (float x : values)
      if (!std::isfinite(x)) {
        Scene_Problem("The " + std::string(what) + " value " + brtl::short_number(x) +
                          " is not a finite number: it is not taken",
                      file, static_cast<int>(line > 0 ? line : next));
        return false;
      }
    return true;
  }
  std::vector<std::string> lines;
  std::size_t next = 0;  // after a line is taken: its 1-based number
  Quat* q = nullptr;

  std::optional<std::array<float, 6>> cell;  // the scene's cell, found before its lines are read
  bool block_open = false, group_given = false, genr_open = true, symm_open = true;
  int atom_count = 0;
  V3 last_pos{};
  brtl::FString<10> bond1, bond2;
  brtl::FString<2> conn1, conn2;
  float bmin = 0, bmax = 0;
  brtl::FString<10> poly_label;
  bool radius_set = false;

  // magnetic block
  std::optional<char> magnetic_lattice;
  bool centred = false, msym_allowed = false, compact = false, spherical = false, time_reversal = false;
  bool group_flag = false, described = false;
  float moment_scale = 1.0f;
  std::vector<V3> k_vectors;
  std::vector<std::string> operators;
  std::vector<std::vector<std::string>> msyms;

  static std::string upper_of(const std::string& l) { return BRTL_String_Utilities::u_case(l); }

  // Lines after the current one that contain `key` belong to its group.
  std::vector<std::string> group(const std::string& first, std::string_view key) {
    std::vector<std::string> out{first};
    while (next < lines.size()) {
      std::string l = brtl::adjustl(lines[next]);
      if (!has(upper_of(l), key)) break;
      out.push_back(l);
      ++next;
    }
    return out;
  }

  void widen(const V3& p) {
    for (int k = 0; k < 3; ++k) {
      the_scene.extent_min[k] = std::min(the_scene.extent_min[k], p[k]);
      the_scene.extent_max[k] = std::max(the_scene.extent_max[k], p[k]);
    }
  }

  // Label, symbol and position words of an ATOM or MATOM line; true when z is readable.
  bool atom_words(const std::string& rest, brtl::FString<10>& label, brtl::FString<2>& symbol) {
    std::string t = cut(rest, 132);
    Blank_Parenthesised(t);
    std::array<std::string, 10> w;
    int nd = 0;
    BRTL_String_Utilities::getword(t, w, nd);
    nd = std::min(nd, 10);
    if (nd < 2) return false;
    label = w[0];
    symbol = w[1];
    for (int k = 0; k < 3; ++k) {
      if (nd < 3 + k) return false;
      float x = 0;
      if (brtl::fmt::read_list(w[static_cast<std::size_t>(2 + k)], {x}) != brtl::fmt::read_ok) {
        if (k == 2) return false;
        continue;
      }
      // A fractional coordinate lies within +-1000 (nan and inf are none):
      // the atom of such a line is said and not taken.
      if (!brtl::bounds::coordinate_ok(x)) {
        Scene_Problem("The atom position " + brtl::short_number(x) +
                          " is not a fractional coordinate within +-1000: the atom is not taken",
                      file, static_cast<int>(next));
        return false;
      }
      last_pos[static_cast<std::size_t>(k)] = x;
    }
    return true;
  }

  void line(const std::string& raw) {
    std::string l = brtl::adjustl(raw);
    if (l.empty() || brtl::trim_right(l).empty()) return;
    if (l[0] == '!' || l[0] == '#') return;
    if (comma_refused(l)) return;
    std::string u = upper_of(l);

    // Line-level items.
    bool nodisplay = has(u, "NODISPLAY");
    std::optional<RGBA> colour;
    if (auto r = after(l, u, "COLOR")) {
      std::array<float, 4> c = the_scene.current_colour;
      if (const int n = numbers_of(*r, c, "COLOR"); n >= 0 && colour_ok(c, n, "COLOR")) {
        the_scene.current_colour = c;
        colour = c;
      }
    }
    std::optional<float> radius;
    if (auto r = after(l, u, "RADIUS")) {
      std::array<float, 1> v{the_scene.current_radius};
      const bool read = numbers_of(*r, v, "RADIUS") == 1;
      // A radius is a length of 0 or more (the dialogs' own range).
      if (read && !brtl::bounds::within(v[0], 0.0, std::numeric_limits<float>::max())) {
        Scene_Problem("The RADIUS " + brtl::short_number(v[0]) + " is not a length of 0 or more: it is not taken", file,
                      static_cast<int>(next));
      } else if (read) {
        the_scene.current_radius = v[0];
        radius = v[0];
        radius_set = true;
      }
    }
    bool multiple = has(u, "MULTIPLE");
    bool edge = has(u, "EDGE");
    if (auto r = after(l, u, "EDGECOL")) {
      std::array<float, 3> e = the_scene.edge_colour;
      if (const int n = numbers_of(*r, e, "EDGECOL"); n >= 0 && colour_ok(e, n, "EDGECOL")) the_scene.edge_colour = e;
    } else if (has(u, "POLY") || has(u, "MATOM")) {
      the_scene.edge_colour = {0, 0, 0};
    }
    if (has(u, "MOLECULE")) the_scene.molecule_mode = true;
    if (has(u, "SPHERICAL")) spherical = true;
    if (has(u, "MX,MY,MZ") || has(u, "U,V,W") || has(u, "SHUB")) compact = true;
    if (has(u, "GROUP")) group_flag = true;
    if (block_open) {
      if (auto r = after(l, u, "SCALE")) {
        std::array<float, 1> v{moment_scale};
        if (numbers_of(*r, v, "SCALE") == 1 && finite_ok({v[0]}, "SCALE")) moment_scale = v[0];
      }
    }
    if (has(u, "ARROW_DISP")) glyphs().arrow_offset = 0.0f;

    if (q) view_items(l, u);

    // Group and structure items.
    // The group builder does not take a symbol that starts with a blank.
    if (auto s = after(l, u, "SPACEG")) {
      Set_Group(scene_symbol(*s, cell));
      group_given = true;
    } else if (auto s2 = after(l, u, "SPGR")) {
      Set_Group(scene_symbol(*s2, cell));
      group_given = true;
    }
    if (has(u, "GENR") && genr_open && !group_given) {
      std::vector<std::string> gens;
      for (const std::string& g : group(l, "GENR"))
        if (gens.size() < max_operators) gens.push_back(cut(brtl::adjustl(*after(g, upper_of(g), "GENR")), 80));
      Set_Group("", gens, false);
      genr_open = false;
      return;
    }
    if (!block_open && has(u, "SYMM") && symm_open && !group_given) {
      std::vector<std::string> ops;
      for (const std::string& g : group(l, "SYMM"))
        if (ops.size() < max_operators) ops.push_back(cut(brtl::adjustl(*after(g, upper_of(g), "SYMM")), 80));
      Set_Group("", ops, true);
      symm_open = false;
      return;
    }
    if (auto r = after(l, u, "BKG")) {
      RGBA c = view().clear_colour;
      if (const int n = numbers_of(*r, c, "BKG"); n >= 0 && colour_ok(c, n, "BKG")) view().clear_colour = c;
    }
    if (auto r = after(l, u, "BOX")) {
      std::array<float, 6> b{};
      if (numbers_of(*r, b, "BOX") != 6) {
        Set_Default_Box();
      } else if (!Set_Box_Limits(b[0], b[1], b[2], b[3], b[4], b[5])) {
        // Refused as an unreadable box is, and said why.
        Scene_Problem(Box_Problem(b), file, static_cast<int>(next));
        Set_Default_Box();
      }
    }
    if (auto r = after(l, u, "CELL")) {
      std::string t = cut(*r, 132);
      Blank_Parenthesised(t);
      std::array<float, 6> c{};
      const int n = read_reals(t, c);
      // Six numbers that make no cell (nan, a negative edge, an angle of 200)
      // are refused with the line and treated as an unreadable cell.
      std::string problem;
      if (n == 6) {
        problem = Cell_Problem(c);
      } else {
        std::array<std::string, 10> w;
        int words = 0;
        BRTL_String_Utilities::getword(t, w, words);
        if (words >= 6) problem = "the cell parameters are not six numbers";
      }
      if (n == 6 && problem.empty()) {
        BRTL_Crystal_Metrics::set_crystal_cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, the_scene.cell_record);
        Set_Cell(c[0], c[1], c[2], c[3], c[4], c[5]);
      } else {
        if (!problem.empty())
          Scene_Problem("The cell is refused (" + problem + "); the cell 10 10 10 90 90 90 is drawn", file,
                        static_cast<int>(next));
        Set_Cell(10, 10, 10, 90, 90, 90);
      }
      if (view().cell) {
        view().cell->hidden = nodisplay;
        view().cell->multiple = multiple;
      }
    }
    if (!block_open) {
      if (auto r = after(l, u, "ATOM")) {
        brtl::FString<10> label;
        brtl::FString<2> symbol;
        if (atom_words(*r, label, symbol)) {
          ++atom_count;
          widen(last_pos);
          float rad = radius ? *radius : Element_Radius(symbol.view());
          Add_Atom(label.view(), symbol.view(), last_pos, rad, nodisplay, colour);
        }
      }
    }
    if (auto r = after(l, u, "BOND")) {
      int n = 0;
      brtl::fmt::read_list(*r, {bond1, bond2, bmin, bmax}, &n);
      if (n == 4 && finite_ok({bmin, bmax}, "BOND distance")) Add_Bond(bond1.view(), bond2.view(), bmin, bmax, radius.value_or(1.0f), nodisplay, colour);
    }
    if (auto r = after(l, u, "POLY")) {
      int n = 0;
      brtl::fmt::read_list(*r, {poly_label}, &n);
      if (n == 1) Add_Polyhedron(poly_label.view(), nodisplay, colour, edge, the_scene.edge_colour);
    }
    if (auto r = after(l, u, "CONN")) {
      int n = 0;
      brtl::fmt::read_list(*r, {conn1, conn2, bmin, bmax}, &n);
      if (n >= 4 && !finite_ok({bmin, bmax}, "CONN distance")) return magnetic_block(l, u, nodisplay, colour, radius, edge);
      the_scene.max_connection_distance = std::max(the_scene.max_connection_distance, bmax);
      if (n == 4) Add_Connection(conn1.view(), conn2.view(), bmin, bmax, radius.value_or(1.0f), nodisplay, colour);
    }

    magnetic_block(l, u, nodisplay, colour, radius, edge);
  }

  // Three reals after the first `key` of each line of a k-vector group.
  void k_group(const std::string& first, std::string_view first_key, std::string_view key) {
    std::vector<std::string> g = group(first, key);
    for (std::size_t i = 0; i < g.size(); ++i) {
      std::string up = upper_of(g[i]);
      auto r = after(g[i], up, i == 0 ? first_key : key);
      std::array<float, 3> k{};
      if (r && read_reals(*r, k) == 3 && k_vectors.size() < max_k && finite_ok({k[0], k[1], k[2]}, "k vector", next - g.size() + 1 + i))
        k_vectors.push_back(k);
    }
  }

  void magnetic_block(const std::string& l, const std::string& u, bool nodisplay, const std::optional<RGBA>& colour,
                      const std::optional<float>& radius, bool edge) {
    if (has(u, "MAG_STRUCTURE") || l[0] == '{') {
      block_open = true;
      operators.clear();
      msyms.clear();
    }
    if (has(u, "END_MAG_STRUCTURE") || l[0] == '}') {
      block_open = false;
      operators.clear();
      msyms.clear();
      k_vectors.clear();
    }
    if (!block_open) return;
    if (auto r = after(l, u, "LATTICE")) {
      std::string t = brtl::adjustl(*r);
      if (!t.empty() && t[0] == '-') {
        t.erase(0, 1);
        centred = true;
      }
      if (!t.empty() && t[0] != ' ') magnetic_lattice = t[0];
    }
    if (has(u, "MAGCENT")) centred = true;
    if (has(u, "K ")) {
      k_group(l, "K ", "K");
      return;
    }
    if (has(u, "KVECT")) {
      k_group(l, "KVECT", "KVECT");
      return;
    }
    if (auto r = after(l, u, "SYMM")) {
      if (operators.size() < max_operators) {
        operators.push_back(cut(brtl::adjustl(*r), 80));
        msyms.emplace_back();
        msym_allowed = true;
      } else {
        msym_allowed = false;  // beyond the limit: the operator and its sets are dropped
      }
    }
    if (has(u, "MSYM") && msym_allowed) {
      const std::vector<std::string> g = group(l, "MSYM");
      for (std::size_t i = 0; i < g.size(); ++i) {
        const std::string set = cut(brtl::adjustl(*after(g[i], upper_of(g[i]), "MSYM")), 80);
        // The phase after the last comma turns every moment of the set: one
        // that reads but is not finite is said here with its line, and the
        // set is not taken.
        if (const std::size_t c = set.rfind(','); c != std::string::npos) {
          float phase = 0.0f;
          if (brtl::fmt::read_list(set.substr(c + 1), {phase}) == brtl::fmt::read_ok &&
              !finite_ok({phase}, "MSYM phase", next - g.size() + 1 + i))
            continue;
        }
        if (msyms.back().size() < max_sets) msyms.back().push_back(set);
      }
      msym_allowed = false;
      return;
    }
    if (compact && operators.empty() && !has(l, "MATOM")) {
      compact_list(l);
      return;
    }
    if (auto r = after(l, u, "MATOM")) matom(l, u, *r, nodisplay, colour, radius, edge);
  }

  void compact_list(const std::string& first) {
    std::vector<std::string> g{first};
    while (next < lines.size() && !has(lines[next], "MATOM")) g.push_back(lines[next++]);
    for (std::string t : g) {
      t = brtl::adjustl(t);
      if (t.empty() || t[0] == '!' || t[0] == '#') continue;
      if (std::size_t b = t.find('!'); b != std::string::npos) t.resize(b);
      t = BRTL_String_Utilities::l_case(t);
      std::array<std::string, 10> w;
      int nd = 0;
      BRTL_String_Utilities::getword(t, w, nd);
      if (nd < 3 || operators.size() >= max_operators) continue;
      std::string op = w[1], m = w[2], text;
      if (m.find('u') == std::string::npos && m.find("mx") == std::string::npos) time_reversal = true;
      if (time_reversal) {
        brtl::Mat3i rot{};
        brtl::Vec3f tr{};
        BRTL_Crystallographic_Symmetry::read_xsym(op, 1, rot, &tr);
        int sgn = 0;
        brtl::fmt::read_list(m, {sgn});
        int f = BRTL_Math_3D::determ_a_i(rot) * sgn;
        for (auto& row : rot)
          for (int& x : row) x *= f;
        std::string sym(80, ' ');
        BRTL_Crystallographic_Symmetry::get_symsymbi(rot, {0, 0, 0}, sym);
        for (char& c : sym) c = c == 'x' ? 'u' : c == 'y' ? 'v' : c == 'z' ? 'w' : c;
        text = sym;
      } else if (m.find('u') != std::string::npos) {
        text = m;
      } else {
        for (char c : m) {
          if (c == 'm' || c == 'M' || c == ' ') continue;
          text += (c == 'x' || c == 'X') ? 'u' : (c == 'y' || c == 'Y') ? 'v' : (c == 'z' || c == 'Z') ? 'w' : c;
        }
      }
      operators.push_back(cut(op, 80));
      msyms.push_back({std::string(brtl::trim_right(text)) + ",0.0"});
    }
    if (atom_count == 0 && !operators.empty()) Set_Group("", operators, true);
  }

  void describe() {
    if (described) return;
    described = true;
    if (centred) {
      std::size_t n = operators.size();
      for (std::size_t j = 0; j < n && operators.size() < max_operators; ++j) {
        brtl::Mat3i rot{};
        brtl::Vec3f tr{};
        BRTL_Crystallographic_Symmetry::read_xsym(operators[j], 1, rot, &tr);
        for (auto& row : rot)
          for (int& x : row) x = -x;
        std::string sym(80, ' ');
        BRTL_Crystallographic_Symmetry::get_symsymbi(rot, {-tr[0], -tr[1], -tr[2]}, sym);
        operators.push_back(std::string(brtl::trim_right(sym)));
        msyms.push_back(msyms[j]);
      }
    }
    Set_Magnetic_Description(magnetic_lattice, k_vectors, operators, msyms);
  }

  void matom(const std::string& l, const std::string& u, const std::string& rest, bool nodisplay,
             const std::optional<RGBA>& colour, const std::optional<float>& radius, bool edge) {
    describe();
    brtl::FString<10> label;
    brtl::FString<2> symbol;
    if (!atom_words(rest, label, symbol)) return;
    V3 pos = last_pos;
    if (!colour) the_scene.current_colour = Element_Colour(symbol.view());
    if (atom_count == 0) {
      widen(pos);
      float rad = radius ? *radius : Element_Radius(symbol.view());
      Add_Atom(label.view(), symbol.view(), pos, rad, nodisplay, colour);
    }
    bool envelope = has(u, "ENVELOP");
    std::optional<RGBA> envelope_colour;
    if (auto r = after(l, u, "ENVELOPCOL")) {
      RGBA e{};
      if (read_reals(*r, e) == 4 && colour_ok(e, 4, "ENVELOPCOL")) envelope_colour = e;
    }
    V3 ec = has(u, "EDGECOL") ? the_scene.edge_colour : V3{0, 0, 0};
    std::vector<Term_Input> terms;
    std::vector<std::string> g;
    if (has(u, "SKP")) g = group(l, "SKP");
    else if (next < lines.size() && has(upper_of(brtl::adjustl(lines[next])), "SKP"))
      g = group(brtl::adjustl(lines[next++]), "SKP");
    for (std::size_t i = 0; i < g.size(); ++i) {
      const std::string& t = g[i];
      const std::size_t at = next - g.size() + 1 + i;  // the file line of t
      if (comma_refused(t)) continue;
      std::string up = upper_of(t);
      if (auto c = after(t, up, "COLOR")) {
        RGBA cc = the_scene.current_colour;
        if (const int n = numbers_of(*c, cc, "COLOR", at); n >= 0 && colour_ok(cc, n, "COLOR"))
          the_scene.current_colour = cc;
      }
      if (terms.size() >= max_terms) continue;
      std::string a = after(t, up, "SKP").value_or("");
      Blank_Parenthesised(a);
      int k = 0, set = 0;
      std::array<float, 7> p{};
      int n = 0;
      brtl::fmt::read_list(a, {k, set, std::span<float>(p)}, &n);
      if (n < 2) continue;
      if (!finite_ok({p[0], p[1], p[2], p[3], p[4], p[5], p[6]}, "SKP", at)) continue;
      Term_Input in;
      in.k_index = k;
      in.set = set;
      V3 re{p[0], p[1], p[2]}, im{p[3], p[4], p[5]};
      if (spherical) {
        re = to_axes(BRTL_Math_3D::get_cart_from_spher_sp(p[0], p[2], p[1], "D"));
        im = to_axes(BRTL_Math_3D::get_cart_from_spher_sp(p[3], p[5], p[4], "D"));
      }
      for (std::size_t i = 0; i < 3; ++i) in.coefficient[i] = {re[i], im[i]};
      in.phase = p[6];
      in.colour = the_scene.current_colour;
      terms.push_back(in);
    }
    Add_Magnetic_Atom(label.view(), symbol.view(), pos, terms, moment_scale, false, group_flag, envelope,
                      envelope_colour, edge, RGBA{ec[0], ec[1], ec[2], 1.0f}, the_scene.current_radius);
    group_flag = false;
    moment_scale = 1.0f;
  }

  // Components along the cell axes of a Cartesian vector.
  static V3 to_axes(const V3& c) {
    const auto& cr = the_scene.cell_record;
    V3 out{};
    for (std::size_t i = 0; i < 3; ++i) {
      float s = 0;
      for (std::size_t j = 0; j < 3; ++j) s += cr.Orth_Cr_cel[i][j] * c[j];
      out[i] = s * cr.Cell[i];
    }
    return out;
  }

  // The view line that set the view, for Save: the keyword and its values
  // in their shortest form, which read back as the same numbers.
  template <std::size_t N>
  static void keep_view_line(std::string_view key, const std::array<float, N>& values) {
    std::string t(key);
    for (float x : values) t += " " + brtl::short_number(x);
    the_scene.view_line = t;
  }

  void view_items(const std::string& l, const std::string& u) {
    constexpr double deg = 3.14159265358979323846 / 180.0;
    if (auto r = after(l, u, "VIEW")) {
      std::array<float, 3> d{};
      if (read_reals(*r, d) == 3 && finite_ok({d[0], d[1], d[2]}, "VIEW")) {
        float n = Vector_Length(d);
        if (n > 1e-5f) {
          float angle = static_cast<float>(std::acos(std::clamp(d[2] / n, -1.0f, 1.0f)) / deg);
          V3 axis{-d[1] / n, d[0] / n, 0};
          if (Vector_Length(axis) > 1e-5f) {
            *q = Quaternion_From_Axis_Angle(angle, axis);
            keep_view_line("VIEW", d);
          }
        }
      }
    }
    if (auto r = after(l, u, "ROTXYZ")) {
      std::array<float, 3> a{};
      if (read_reals(*r, a) == 3 && finite_ok({a[0], a[1], a[2]}, "ROTXYZ")) {
        Quat qx = Quaternion_From_Axis_Angle(a[0], {1, 0, 0});
        Quat qy = Quaternion_From_Axis_Angle(a[1], {0, 1, 0});
        Quat qz = Quaternion_From_Axis_Angle(a[2], {0, 0, 1});
        *q = Quaternion_Product(Quaternion_Product(qz, qy), qx);
        keep_view_line("ROTXYZ", a);
      }
    }
    if (auto r = after(l, u, "ROTAX")) {
      std::array<float, 4> a{};
      if (read_reals(*r, a) == 4 && finite_ok({a[0], a[1], a[2], a[3]}, "ROTAX")) {
        *q = Quaternion_From_Axis_Angle(a[0], {a[1], a[2], a[3]});
        the_scene.view_line.clear();  // the writer's own line
      }
    }
    if (auto r = after(l, u, "SPHER")) {
      std::array<float, 2> a{};
      if (read_reals(*r, a) == 2 && finite_ok({a[0], a[1]}, "SPHER")) {
        double th = a[0] * deg, ph = a[1] * deg;
        V3 axis{static_cast<float>(-std::sin(th) * std::sin(ph)), static_cast<float>(std::sin(th) * std::cos(ph)), 0};
        if (Vector_Length(axis) > 1e-5f) {
          *q = Quaternion_From_Axis_Angle(a[0], axis);
          keep_view_line("SPHER", a);
        }
      }
    }
  }
};

}  // namespace

Scene_Description& scene() { return the_scene; }

void Line_Sink::operator()(const std::string& line) {
  if (int s = brtl::units::write_line(unit, line); s != 0) status = s;
}
void Line_Sink::operator()(std::string_view head, std::string_view text, std::string_view tail) {
  if (int s = brtl::units::write_line_with_text(unit, head, text, tail); s != 0) status = s;
}
Write_Status& writer_status() { return the_status; }

void Scene_Problem(const std::string& text, std::string_view file, int line) {
  std::string where = "(file " + std::string(file);
  if (line > 0) where += ", line " + std::to_string(line);
  kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1, text + "\n" + where + ")", "Error Message");
}

void Blank_Parenthesised(std::string& text) {
  std::size_t from = 0;
  for (;;) {
    std::size_t o = text.find('(', from);
    if (o == std::string::npos) return;
    std::size_t c = text.find(')', o);
    if (c == std::string::npos) return;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(o), text.begin() + static_cast<std::ptrdiff_t>(c) + 1, ' ');
    from = c + 1;
  }
}

namespace {

// The first space-group line of a scene whose symbol the group builder does
// not know ("SPACEG Q 1"): its 1-based number and the symbol, or 0.  The
// lines are matched as the reader matches them.
std::pair<std::size_t, std::string> unknown_group(const std::vector<std::string>& lines, std::string& why) {
  const std::optional<std::array<float, 6>> cell = scene_cell(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string l = brtl::adjustl(lines[i]);
    if (l.empty() || l[0] == '!' || l[0] == '#') continue;
    const std::string u = BRTL_String_Utilities::u_case(l);
    std::optional<std::string> s = after(l, u, "SPACEG");
    if (!s) s = after(l, u, "SPGR");
    if (!s) continue;
    const std::string symbol = scene_symbol(*s, cell, &why);
    if (!why.empty()) return {i + 1, std::string(brtl::trim_right(brtl::adjustl(cut(*s, 80))))};
    BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, g);
    if (g.Multiplicity < 1 || g.SymOp.empty()) return {i + 1, std::string(brtl::trim_right(symbol))};
  }
  return {0, {}};
}


}  // namespace

Scene_Read Read_Scene_File(std::string_view file, Quat* quaternion, bool continuous) {
  std::string name(brtl::trim_right(file));
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Old;
  spec.action = brtl::units::Action::Read;
  int st = 1;
  for (int tries = continuous ? 10 : 1; tries > 0 && st != 0; --tries) st = brtl::units::open(unit, name, spec);
  Reader r;
  r.file = name;
  if (st == 0) {
    std::string l;
    while (brtl::units::read_line(unit, l) == 0) r.lines.push_back(cut(l, max_line));
    const std::string fault = brtl::units::read_fault(unit);
    brtl::units::close(unit);
    // The scene opened is the document Save writes again (a save at the
    // window replaces it).
    // A file that is no text (a NUL byte, a line without end) is refused whole.
    if (!fault.empty()) {
      kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1, fault, "Error Message");
      return Scene_Read::refused;
    }
    // A group the picture cannot draw is refused before anything of the
    // scene on screen changes.
    std::string why;
    if (const auto [line, symbol] = unknown_group(r.lines, why); line > 0) {
      Scene_Problem(why.empty() ? "The space group \"" + symbol +
                                      "\" is not a symbol of a space group the program can build; the "
                                      "scene on screen is kept"
                                : "The space group \"" + symbol + "\" is refused: " + why + "; the scene on screen is kept",
                    name, static_cast<int>(line));
      return Scene_Read::refused;
    }
    r.cell = scene_cell(r.lines);
  }
  the_scene.molecule_mode = false;
  the_scene.max_connection_distance = 1.9f;
  the_scene.extent_min = {2, 2, 2};
  the_scene.extent_max = {-2, -2, -2};
  glyphs().arrow_offset = -0.5f;
  Set_Group("P 1");
  if (st != 0) return Scene_Read::not_opened;

  Set_Default_Box();
  Free_Atoms();
  Free_Bonds();
  Free_Polyhedra();
  Free_Magnetic_Atoms();
  Free_Magnetic_Description();
  if (quaternion) {
    *quaternion = {1, 0, 0, 0};
    the_scene.view_line.clear();
  }
  r.q = quaternion;
  while (r.next < r.lines.size()) {
    std::string cur = r.lines[r.next++];
    r.line(cur);
  }
  if (quaternion) the_scene.view_as_read = *quaternion;
  if (the_scene.molecule_mode) {
    const std::array<float, 6> b{the_scene.extent_min[0], the_scene.extent_max[0], the_scene.extent_min[1],
                                 the_scene.extent_max[1], the_scene.extent_min[2], the_scene.extent_max[2]};
    if (!Set_Box_Limits(b[0], b[1], b[2], b[3], b[4], b[5]))
      Scene_Problem(Box_Problem(b) + " around the atoms of the molecule", name, 0);
  }
  return Scene_Read::read;
}

bool Write_Scene_File(std::string_view file, const Quat& quaternion) {
  namespace U = brtl::units;
  the_status.write_error = false;
  std::string name(brtl::trim_right(file));
  if (U::unit_of(name) >= 0) {
    the_status.write_error = true;
    the_status.write_message = " The file is being edited! Please close the file before saving!";
    return false;
  }
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  U::OpenSpec spec;
  spec.status = U::Status::Replace;
  spec.action = U::Action::Write;
  if (U::open(unit, name, spec) != 0) {
    the_status.write_error = true;
    the_status.write_message = cut(" Error opening the file " + name, 80);
    return false;
  }
  namespace F = brtl::fmt;
  const View_State& v = view();
  const RGBA& bg = v.clear_colour;
  U::write_line(unit, F::format_line("(a,4f7.3)", {"BKG", bg[0], bg[1], bg[2], bg[3]}));
  // A molecule's atoms are kept where they were given, not reduced into the
  // cell: the file says so before its atoms, or reading it back would move
  // them into the cell and the box would no longer be fitted to them.
  if (the_scene.molecule_mode) U::write_line(unit, "MOLECULE");
  if (v.cell) {
    const Scene_Cell& c = *v.cell;
    // The numbers of the scene are written in their fields (6F10.4, 6F8.3,
    // F9.3 and 3F9.5) as long as they fit with a blank before them; a longer
    // one (a cell edge of 10000 A, a box limit of -1000) is written whole
    // after a blank, so that the line reads back as it was written.
    U::write_line(unit, "CELL " +
                            F::free_fields({c.lengths[0], c.lengths[1], c.lengths[2], c.angles[0], c.angles[1],
                                            c.angles[2]},
                                           10, 4) +
                            F::format_line("(a,4f7.3,2a)", {" COLOR", c.colour[0], c.colour[1], c.colour[2],
                                                            c.colour[3], c.multiple ? " MULTIPLE" : "         ",
                                                            c.hidden ? " NODISPLAY" : "          "}));
  }
  if (v.box) {
    const auto& b = *v.box;
    U::write_line(unit, "BOX" + F::free_fields({b[0], b[1], b[2], b[3], b[4], b[5]}, 8, 3));
  }
  float angle = 0;
  V3 axis{};
  Quaternion_To_Axis_Angle(quaternion, angle, axis);
  // A view given by a VIEW, ROTXYZ or SPHER line and not turned since is
  // written as the file gave it.
  if (!the_scene.view_line.empty() && quaternion == the_scene.view_as_read)
    U::write_line(unit, the_scene.view_line);
  else
    U::write_line(unit, "ROTAX " + F::free_field(angle, 9, 3) + F::free_fields({axis[0], axis[1], axis[2]}, 9, 5));
  if (v.group) {
    const auto& g = *v.group;
    if (g.HM_Symbol == "unknown") {
      std::size_t m = std::min(static_cast<std::size_t>(std::max(g.Multiplicity, 0)), g.SymopSymb.size());
      for (std::size_t i = 0; i < m; ++i) U::write_line(unit, "GENR " + g.SymopSymb[i].tstr());
    } else {
      // The symbol whole, in at least its 20 columns; a group of no table
      // symbol by the Hall symbol it was built from.
      std::string symbol(brtl::trim(g.HM_Symbol.view()));
      if (symbol.empty()) symbol = brtl::trim(g.Hall_Symbol.view());
      U::write_line(unit, "SPACEG " + brtl::pad_at_least(symbol, 20));
    }
  }
  Write_Atom_Lines(unit);
  Write_Bond_Lines(unit);
  Write_Magnetic_Block(unit);
  Write_Polyhedron_Lines(unit);
  U::close(unit);
  return true;
}

}  // namespace jqx
