// The magnetic CIF reader.

#include "BRTL_IO_Formats_mcif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_IO_Formats_cif_syntax.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_symbols.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_windowed_run.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
namespace SU = BRTL_String_Utilities;
namespace SCT = BRTL_Scattering_Chemical_Tables;
using namespace detail::cif_syntax;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using brtl::Mat3i;
using brtl::Vec3f;

namespace {

// Failures here go through the shared err_form flag and message. The helpers then return false,
// and Read_MCIF_File returns nothing, so its caller has to look at err_form.
void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

// Factor between the two isotropic displacement forms, B = 8 pi^2 U: U = 0.01 gives B of about
// 0.79.
constexpr float eight_pi2 = 78.95683f;

bool has(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }

// Words of a row separated by blanks; a word that begins with a quote runs
// to the same quote followed by a blank (or the end) and loses its quotes.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> w;
  std::size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && blank(s[p])) ++p;
    if (p >= s.size()) break;
    if (s[p] == '\'' || s[p] == '"') {
      const char q = s[p];
      // A quote closes the word only before a blank or the end, so 'a'b' yields a'b. An unclosed
      // quote takes the rest of the row: e stops at the size, and p then lies past the end, which
      // ends the outer loop.
      std::size_t e = p + 1;
      while (e < s.size() && !(s[e] == q && (e + 1 == s.size() || blank(s[e + 1])))) ++e;
      w.emplace_back(s.substr(p + 1, std::min(e, s.size()) - p - 1));
      p = e + 1;
      continue;
    }
    std::size_t e = p;
    while (e < s.size() && !blank(s[e])) ++e;
    w.emplace_back(s.substr(p, e - p));
    p = e;
  }
  return w;
}

// An integer written alone (optional sign, digits).
bool int_of(std::string_view s, int& v) {
  s = brtl::trim(s);
  if (s.empty()) return false;
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  // A sign alone is refused, and nine digits at most keep the value within an int. Texts such as
  // 1.0 fail at the point. On failure v is left untouched, and build_irreps relies on that for its
  // zero defaults.
  if (i == s.size() || s.size() - i > 9) return false;
  long x = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    x = x * 10 + (s[k] - '0');
  }
  v = static_cast<int>(s[0] == '-' ? -x : x);
  return true;
}

// A number with an optional standard deviation in parentheses.
bool num_std(std::string_view s, float& v, float& sd) {
  // The result of getnum_std comes back partly through the shared err_string flag, so the flag is
  // read into ok and then cleared; a bad number here can't be taken for a later error. On failure
  // v and sd keep the caller's values, which is how an unreadable occupancy stays 1.0.
  std::array<float, 2> a{}, b{};
  int n = 0;
  SU::getnum_std(s, a, b, n);
  const bool ok = !SU::err_string && n >= 1;
  SU::init_err_string();
  if (ok) {
    v = a[0];
    sd = b[0];
  }
  return ok;
}

std::string field(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }

// ---------------------------------------------------------------------------
// Operators.

struct RowOp {
  // The rotation and translation of the spatial operator, read from sym.
  Mat3i rot{};
  Vec3f tr{};
  // The matrix that acts on moment components. It already contains the effect of the time
  // inversion, so time is not to be applied to it again.
  Mat3i mrot{};
  // Either 1 or -1 once parse_op_row has succeeded.
  int time = 1;
  // False when the row gave no moment part; mrot and msym are then derived from rot and time.
  bool has_moment = false;
  std::string sym, msym;
};

// Serves as a count of components: a three-component operator has two commas, and one with the
// time inversion attached has three.
int commas(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), ',')); }

// The matrix of a moment text such as mx,-my,mz.
bool moment_matrix(std::string_view text, Mat3i& m) {
  // With the letters m blanked and the text packed, mx,-my,mz becomes x,-y,z and can be read by
  // the ordinary operator parser, without a translation.
  std::string t(text);
  std::replace(t.begin(), t.end(), 'm', ' ');
  std::replace(t.begin(), t.end(), 'M', ' ');
  t = SU::pack_string(t);
  // The shared symmetry error is cleared before the call, so that an older error isn't counted,
  // and again after it, so that failure is reported by the return value alone.
  CS::init_err_symm();
  CS::read_xsym(t, 1, m, nullptr, false);
  const bool ok = !CS::err_symm && commas(t) == 2;
  CS::init_err_symm();
  return ok;
}

// The moment symbol of a matrix: mx,-my,mz.
std::string moment_symbol(const Mat3i& m) {
  // The reverse of moment_matrix: the matrix is written as an ordinary symbol with zero
  // translation, and an m is put before each axis letter, so that -y becomes -my.
  std::string t(40, ' ');
  CS::get_symsymbi(m, Vec3f{0, 0, 0}, t);
  std::string out;
  for (char c : brtl::trim(t)) {
    if (c == 'x' || c == 'y' || c == 'z') out += 'm';
    out += c;
  }
  return out;
}

Mat3i scaled(Mat3i a, int f) {
  for (auto& r : a)
    for (int& x : r) x *= f;
  return a;
}

// One row of an operator or centring loop: its identifier, then either the
// operator with its time inversion as fourth component (x,-y,z+1/2,-1) and
// optionally the moment part, or the spatial operator, the moment part and
// the time inversion as separate words (x,y,z mx,my,mz 1).
bool parse_op_row(const std::string& row, RowOp& o) {
  const std::vector<std::string> w = words_of(row);
  const std::string trimmed_row(brtl::trim(row));
  // An identifier and an operator are the least a row can hold; the accesses to w[1] below depend
  // on this check.
  if (w.size() < 2) {
    fail(" Error reading the symmetry operator in line: " + trimmed_row);
    return false;
  }
  const std::string& word = w[1];
  std::size_t next = 2;
  // Three commas mean that the time inversion is attached: x,-y,z+1/2,-1 is cut at its last comma
  // into sym x,-y,z+1/2 and time -1. A third word, if there is one, is the moment part.
  if (commas(word) >= 3) {
    const std::size_t lc = word.rfind(',');
    if (!int_of(std::string_view(word).substr(lc + 1), o.time) || (o.time != 1 && o.time != -1)) {
      fail(" Error reading the time inversion in line: " + trimmed_row);
      return false;
    }
    o.sym = word.substr(0, lc);
    if (w.size() > next) {
      o.msym = w[next];
      o.has_moment = true;
    }
  } else {
    o.sym = word;
    // With separate words, as in 1 x,y,z mx,my,mz 1, both the moment part and the time inversion
    // are compulsory, so four words are needed.
    if (w.size() < 4 || !int_of(w[3], o.time) || (o.time != 1 && o.time != -1)) {
      fail(" Error reading the time inversion in line: " + trimmed_row);
      return false;
    }
    o.msym = w[2];
    o.has_moment = true;
  }
  CS::init_err_symm();
  CS::read_xsym(o.sym, 1, o.rot, &o.tr);
  const bool bad = CS::err_symm || commas(o.sym) != 2;
  CS::init_err_symm();
  if (bad || (o.has_moment && !moment_matrix(o.msym, o.mrot))) {
    fail(" Error reading the symmetry operator in line: " + trimmed_row);
    return false;
  }
  if (!o.has_moment) {
    // A moment is an axial vector, so its matrix is the rotation times its determinant times the
    // time inversion. For x,-y,z the determinant is -1: with time 1 the symbol is -mx,my,-mz, and
    // with time -1 the two signs cancel and it is mx,-my,mz.
    o.mrot = scaled(o.rot, o.time * BRTL_Math_3D::determ_a_i(o.rot));
    o.msym = moment_symbol(o.mrot);
  }
  return true;
}

// ---------------------------------------------------------------------------
// What the scan of the block collects.

struct Scan {
  // Copies of the row texts, parsed later by the building steps.
  std::vector<std::string> op_rows, centring_rows, moment_rows, constraint_rows, kv_rows;
  // These three point into the loops of the parsed block, so the block must outlive the scan. Null
  // means that the loop was not found.
  const Loop* irreps = nullptr;
  const Loop* atom_types = nullptr;
  const Loop* sites = nullptr;
  // True when the moment loop has a symmetry form as its fifth column; build_moments then expects
  // five words in a row instead of four.
  bool symmform = false;
};

// The rows of a loop read one line each: the text of each line holding
// values, from its first value on.
std::vector<std::string> line_rows(const Loop& l, std::span<const std::string> lines) {
  std::vector<std::string> rows;
  // Value lines count from 1, so 0 can't equal the line of the first value. Further values on the
  // same line are skipped, which gives one row per line however many values it holds.
  int prev = 0;
  for (const Value& v : l.values) {
    if (v.line == prev) continue;
    prev = v.line;
    const std::string_view line = trimmed(lines[static_cast<std::size_t>(v.line - 1)]);
    // The start of the first value is found as a pointer difference, which works when its text is
    // a view into this same line. If it points elsewhere, off stays 0 and the whole trimmed line
    // is taken. The lines must therefore not be changed between parsing and this call.
    const char* b = v.text().data();
    std::size_t off = 0;
    if (b >= line.data() && b <= line.data() + line.size()) off = static_cast<std::size_t>(b - line.data());
    if (v.quoted && off > 0) --off;  // the opening quote
    rows.emplace_back(line.substr(off));
  }
  return rows;
}

// The cap itself is still accepted. The message names the loop by its first tag, so the loop must
// have one; scan_loops passes over loops without tags.
bool capacity(const Loop& l, std::size_t n, int cap) {
  if (n <= static_cast<std::size_t>(cap)) return true;
  fail(" Too many rows in the loop " + l.tags.front() + " of the MCIF file: at most " + std::to_string(cap));
  return false;
}

// Matches by substring, so that _atom_site_moment.crystalaxis covers the tags of all three axes. A
// column past the end gives false rather than an access out of range.
bool tag_has(const Loop& l, std::size_t k, std::initializer_list<std::string_view> subs) {
  if (k >= l.tags.size()) return false;
  for (auto s : subs)
    if (has(l.tags[k], s)) return true;
  return false;
}

// Checks the columns from, from + 1 and so on up to count of them. As tag_has is false past the
// last tag, a loop with too few columns fails here too, and later code may index these columns.
bool header(const Loop& l, std::size_t from, std::size_t count, std::initializer_list<std::string_view> subs,
            const char* message) {
  for (std::size_t k = from; k < from + count; ++k)
    if (!tag_has(l, k, subs)) {
      fail(message);
      return false;
    }
  return true;
}

// Unlike tag_has, this needs the whole tag to be equal, since tags of different loops share long
// beginnings.
bool is_one_of(const std::string& tag, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (tag == n) return true;
  return false;
}

// Sorts the loops of the block into the scan; false on an error.
bool scan_loops(const Block& b, std::span<const std::string> lines, Scan& s, CS::MAGNETIC_SPACE_GROUP_TYPE& g) {
  // The first tag alone decides the kind of a loop, so the identifier or label has to be the first
  // column; loops that begin with another tag are ignored. If a kind occurs twice, the later loop
  // replaces the earlier one in the scan.
  for (const Loop& l : b.loops) {
    if (l.tags.empty()) continue;
    const std::string& t = l.tags.front();
    if (t == "_space_group_magn_transforms.id") {
      if (!header(l, 1, 2, {"_space_group_magn_transforms"}, " Error reading _space_group_magn_transforms in loop"))
        return false;
      if (l.rows() >= 1 && l.tags.size() >= 3) {
        // Only the first row is looked at. When its third column begins with BNS, its second
        // column replaces a transformation that read_items has stored before, because the items
        // are read first.
        const Value* row = &l.values[0];
        if (brtl::upper(field(row[2].text(), 3)) == "BNS") g.Trn_To_Standard = SU::pack_string(row[1].text());
      }
    } else if (t == "_irrep_id") {
      if (!capacity(l, l.rows(), max_mcif_small_rows)) return false;
      s.irreps = &l;
    } else if (t == "_magnetic_propagation_vector_seq_id") {
      for (std::size_t k = 1; k < l.tags.size(); ++k)
        if (!tag_has(l, k, {"_magnetic_propagation_vector"})) {
          fail(" Error reading the propagation vector loop");
          return false;
        }
      // The vector stands either in one column or in three component columns. The second form
      // needs four tags, the identifier included.
      const bool vector_form = tag_has(l, 1, {"_magnetic_propagation_vector_kxkykz"});
      if (!vector_form && l.tags.size() < 4) {
        fail(" Error reading the propagation vector loop");
        return false;
      }
      s.kv_rows = line_rows(l, lines);
      if (!capacity(l, s.kv_rows.size(), max_mcif_small_rows)) return false;
    } else if (t == "_atom_type_symbol") {
      // Only the loop that pairs each chemical symbol with a second
      // symbol (its magnetic scattering key) is used.
      if (!capacity(l, l.rows(), max_mcif_rows)) return false;
      // The test also guarantees a second column, which build_atom_types reads without checking.
      if (tag_has(l, 1, {"_atom_type_symbol"})) s.atom_types = &l;
    } else if (t == "_magnetic_atom_site_moment_symmetry_constraints_label") {
      if (!header(l, 1, 1, {"_atom_site_magnetic_moment_symmetry_constraints_mxmymz"},
                  " Error reading the magnetic_atom_site_moment_symmetry_constraints loop"))
        return false;
      s.constraint_rows = line_rows(l, lines);
      if (!capacity(l, s.constraint_rows.size(), max_mcif_rows)) return false;
      g.m_constr = true;
    } else if (t == "_magnetic_space_group_symop_id") {
      // Checks from one to three columns, depending on the loop: two tags give 1 and four tags
      // give 3. A loop with the identifier alone gives 1 as well and then fails in header, because
      // column 1 does not exist.
      if (!header(l, 1, std::min<std::size_t>(3, std::max<std::size_t>(1, l.tags.size() - 1)),
                  {"_magnetic_space_group_symop_operation"},
                  " Error reading the _magnetic_space_group_symop_operation loop"))
        return false;
      s.op_rows = line_rows(l, lines);
    } else if (is_one_of(t, {"_space_group_symop_magn_operation.id", "_space_group_symop_magn.id"})) {
      if (!header(l, 1, 1, {"_space_group_symop_magn_operation.xyz"},
                  " Error reading the _space_group_symop_magn_operation loop"))
        return false;
      s.op_rows = line_rows(l, lines);
    } else if (t == "_space_group_symop.magn_id") {
      if (!header(l, 1, 1, {"_space_group_symop.magn_operation", "_space_group_symop_magn_operation"},
                  " Error reading the _space_group_symop_magn_operation loop"))
        return false;
      s.op_rows = line_rows(l, lines);
    } else if (t == "_space_group_symop_magn_id") {
      if (!header(l, 1, 1, {"_space_group_symop.magn_operation", "_space_group_symop_magn_operation"},
                  " Error reading the _space_group_symop.magn_operation loop"))
        return false;
      s.op_rows = line_rows(l, lines);
    } else if (t == "_space_group_symop.magn_centering_id") {
      if (!header(l, 1, 1, {"_space_group_symop.magn_centering", "_space_group_symop_magn_centering"},
                  " Error reading the _space_group_symop_magn_centering loop"))
        return false;
      s.centring_rows = line_rows(l, lines);
    } else if (t == "_space_group_symop_magn_centering.id") {
      if (!header(l, 1, 1, {"_space_group_symop_magn_centering.xyz"},
                  " Error reading the _space_group_symop_magn_centering.xyz loop"))
        return false;
      s.centring_rows = line_rows(l, lines);
    } else if (is_one_of(t, {"_magnetic_atom_site_label", "_atom_site_label"})) {
      if (!capacity(l, l.rows(), max_mcif_rows)) return false;
      s.sites = &l;
    } else if (is_one_of(t, {"_magnetic_atom_site_moment_label", "_atom_site_moment_label", "_atom_site_moment.label"})) {
      if (!header(l, 1, 3, {"_atom_site_moment_crystalaxis", "_atom_site_moment.crystalaxis"},
                  " Error reading the magnetic_atom_site_moment loop"))
        return false;
      s.symmform = tag_has(l, 4, {"_atom_site_moment.symmform"});
      s.moment_rows = line_rows(l, lines);
      if (!capacity(l, s.moment_rows.size(), max_mcif_rows)) return false;
    } else {
      continue;
    }
    // The branches for the several spellings of the operator and centring loops do not count their
    // rows; the limit is applied here for all of them.
    if (!s.op_rows.empty() && !capacity(l, s.op_rows.size(), max_mcif_rows)) return false;
    if (!s.centring_rows.empty() && !capacity(l, s.centring_rows.size(), max_mcif_rows)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Items.

// The value of the item named by any of `names`; the one written last wins.
const Value* item_of(const Block& b, std::initializer_list<std::string_view> names) {
  // When two names have a value on the same line, the name later in the list wins, because of the
  // >= in the test.
  const Value* best = nullptr;
  for (auto n : names)
    if (const Value* v = b.item(n))
      if (!best || v->line >= best->line) best = v;
  return best;
}

// The text of an item's value: a quoted value or text field as it stands,
// an unquoted one with the rest of its line up to a comment (symbols may be
// written with blanks).
std::string item_text(const Value& v, std::span<const std::string> lines) {
  if (v.quoted) return std::string(brtl::trim(v.text()));
  const std::string_view line = trimmed(lines[static_cast<std::size_t>(v.line - 1)]);
  std::size_t off = 0;
  if (v.text().data() >= line.data() && v.text().data() <= line.data() + line.size())
    off = static_cast<std::size_t>(v.text().data() - line.data());
  std::string_view rest = line.substr(off);
  // A comment begins at a blank followed by #, so a # inside a symbol is kept. Without a comment h
  // is npos, and substr then takes the whole rest.
  const std::size_t h = rest.find(" #");
  return std::string(brtl::trim(rest.substr(0, h)));
}

bool read_items(const Block& b, std::span<const std::string> lines, CS::MAGNETIC_SPACE_GROUP_TYPE& g,
                std::array<float, 6>& cv, std::array<float, 6>& cs) {
  // Returns false for an item that is absent or holds only a placeholder mark; out is then
  // untouched, and the group field keeps its initial value. With pack set, the text also goes
  // through pack_string, so that differently spaced symbols are stored alike.
  auto text = [&](std::initializer_list<std::string_view> names, bool pack, std::string& out) {
    const Value* v = item_of(b, names);
    if (!v || is_mark(*v)) return false;
    out = item_text(*v, lines);
    if (pack) out = SU::pack_string(out);
    return true;
  };
  std::string t;
  if (text({"_magnetic_space_group_standard_setting", "_magnetic_space_group.standard_setting"}, true, t))
    if (!t.empty() && (t[0] == 'y' || t[0] == 'Y')) g.Standard_Setting = true;
  if (text({"_parent_space_group.name_h-m", "_parent_space_group_name_h-m", "_parent_space_group.name_h-m_alt"}, false, t))
    g.Parent_Symbol = t;
  if (const Value* v = item_of(b, {"_parent_space_group.it_number", "_parent_space_group_it_number"})) {
    int n = 0;
    if (!int_of(v->text(), n)) {
      fail(" Error reading the number of the parent space group");
      return false;
    }
    g.Parent_Num = n;
  }
  if (text({"_magnetic_space_group_bns_number", "_space_group.magn_number_bns", "_space_group_magn.number_bns"}, true, t))
    g.BNS_Number = t;
  if (text({"_magnetic_space_group_bns_name", "_space_group_magn.name_bns", "_space_group.magn_name_bns"}, true, t))
    g.BNS_Symbol = t;
  if (text({"_magnetic_space_group_og_number", "_space_group_magn.number_og", "_space_group.magn_number_og"}, true, t))
    g.OG_Number = t;
  if (text({"_magnetic_space_group_point_group", "_space_group_magn.point_group", "_space_group.magn_point_group"}, true,
           t))
    g.MPG_Symbol = t;
  if (text({"_magnetic_space_group_og_name", "_space_group_magn.name_og", "_space_group.magn_name_og"}, true, t))
    g.OG_Symbol = t;
  if (text({"_magnetic_space_group.transform_from_parent_pp_abc", "_magnetic_space_group_transform_from_parent_pp_abc",
            "_parent_space_group.child_transform_pp_abc"},
           true, t))
    g.Trn_From_Parent = t;
  if (text({"_parent_space_group.transform_pp_abc"}, true, t)) g.Trn_To_Parent = t;
  if (text({"_magnetic_space_group.transform_to_standard_pp_abc", "_magnetic_space_group_transform_to_standard_pp_abc",
            "_space_group_magn.transform_bns_pp_abc"},
           true, t))
    g.Trn_To_Standard = t;

  static constexpr std::array<std::array<std::string_view, 2>, 6> cell_names{{
      {"_magnetic_cell_length_a", "_cell_length_a"},
      {"_magnetic_cell_length_b", "_cell_length_b"},
      {"_magnetic_cell_length_c", "_cell_length_c"},
      {"_magnetic_cell_angle_alpha", "_cell_angle_alpha"},
      {"_magnetic_cell_angle_beta", "_cell_angle_beta"},
      {"_magnetic_cell_angle_gamma", "_cell_angle_gamma"},
  }};
  static constexpr std::array<std::string_view, 6> cell_label{"a", "b", "c", "alpha", "beta", "gamma"};
  for (std::size_t k = 0; k < 6; ++k) {
    // The magnetic and the plain name are equal in rank: if both are present, item_of takes the
    // one on the later line. A parameter that is absent keeps its zero in cv and cs.
    const Value* v = item_of(b, {cell_names[k][0], cell_names[k][1]});
    if (!v) continue;
    std::array<float, 2> a{}, s{};
    int n = 0;
    SU::getnum_std(v->text(), a, s, n);
    if (SU::err_string || n < 1) {
      // The reason is copied before init_err_string, which resets the shared message it comes
      // from.
      const std::string why = SU::err_string ? std::string(SU::err_string_mess.trimmed()) : "Blank line";
      SU::init_err_string();
      fail(" Error reading the magnetic unit cell parameter '" + std::string(cell_label[k]) + "' -> " + why);
      return false;
    }
    cv[k] = a[0];
    cs[k] = s[0];
    // The length a alone marks the cell as given. Read_MCIF_File sets the cell only when this flag
    // is on and otherwise leaves the caller's cell as it was.
    if (k == 0) g.m_cell = true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Building steps.

bool build_operators(const Scan& s, CS::MAGNETIC_SPACE_GROUP_TYPE& g) {
  // Expands the n operators of the file by the centrings. The file's operators come first in their
  // own order, followed by one block of n for each centring, and the four arrays of the group
  // share this index.
  const std::size_t n = s.op_rows.size();
  std::vector<RowOp> ops(n);
  for (std::size_t k = 0; k < n; ++k)
    if (!parse_op_row(s.op_rows[k], ops[k])) return false;
  // Centring translations other than the identity.
  std::vector<RowOp> cents;
  for (const std::string& row : s.centring_rows) {
    RowOp c;
    if (!parse_op_row(row, c)) return false;
    // Only the time inversion and the translation of a centring row count. Whole-number
    // translations are the identity within 1e-4, so x,y,z+1,1 is dropped, while x,y,z,-1 is kept
    // because it adds the time-inverted operators.
    const bool identity_centring = c.time == 1 && std::abs(c.tr[0] - std::round(c.tr[0])) < 1e-4f &&
                                   std::abs(c.tr[1] - std::round(c.tr[1])) < 1e-4f &&
                                   std::abs(c.tr[2] - std::round(c.tr[2])) < 1e-4f;
    if (!identity_centring) cents.push_back(c);
  }
  // Eight operators with one centring give m = 8 * (1 + 1) = 16. The limit is checked before m is
  // narrowed to an int and before the arrays are allocated.
  const std::size_t m = n * (1 + cents.size());
  if (m > static_cast<std::size_t>(max_mcif_rows) * 48) {
    fail(" Too many operators in the MCIF file: " + std::to_string(m));
    return false;
  }
  g.Multiplicity = static_cast<int>(m);
  g.SymOp.assign(m, CS::SYM_OPER_TYPE{});
  g.MSymOp.assign(m, CS::MSYM_OPER_TYPE{});
  g.SymopSymb.assign(m, brtl::FString<40>());
  g.MSymopSymb.assign(m, brtl::FString<40>());
  for (std::size_t k = 0; k < n; ++k) {
    g.SymOp[k] = {ops[k].rot, ops[k].tr};
    g.MSymOp[k] = {ops[k].mrot, static_cast<float>(ops[k].time)};
    g.SymopSymb[k] = ops[k].sym;
    g.MSymopSymb[k] = ops[k].msym;
  }
  // Centring j, counted from 0, combined with operator k lands at n * (1 + j) + k: with n = 4, the
  // operator k = 2 of the first centring is at 6.
  std::size_t next = n;
  for (const RowOp& c : cents)
    for (std::size_t k = 0; k < n; ++k, ++next) {
      CS::SYM_OPER_TYPE& so = g.SymOp[next];
      so.Rot = ops[k].rot;
      // The translations add up and are reduced modulo the lattice, so 1/2 + 1/2 ends as 0. The
      // rotation is that of the operator, as a centring is a pure translation.
      so.Tr = BRTL_Math_General::modulo_lat(Vec3f{ops[k].tr[0] + c.tr[0], ops[k].tr[1] + c.tr[1], ops[k].tr[2] + c.tr[2]});
      // Time inversions multiply: a centring with -1 reverses the moment matrix, and joined to an
      // operator with -1 it gives 1.
      g.MSymOp[next] = {scaled(ops[k].mrot, c.time), static_cast<float>(c.time * ops[k].time)};
      std::string sym(40, ' ');
      // The file holds no text for these combined operators, so both symbols are written from the
      // matrices.
      CS::get_symsymbi(so.Rot, so.Tr, sym);
      g.SymopSymb[next] = brtl::trim(sym);
      g.MSymopSymb[next] = moment_symbol(g.MSymOp[next].Rot);
    }
  // Its outcome is read from err_form, which is still clear at this point because earlier failures
  // have already ended the reading.
  Complete_MCIF_Group(g);
  return !err_form;
}

void build_irreps(const Loop* l, CS::MAGNETIC_SPACE_GROUP_TYPE& g) {
  g.num_irreps = 0;
  if (!l || l->rows() == 0) return;
  const std::size_t nr = l->rows(), nt = l->tags.size();
  int c_dim = -1, c_small = -1, c_dir = -1, c_act = -1, c_modes = -1;
  for (std::size_t k = 1; k < nt; ++k) {
    const std::string& t = l->tags[k];
    const int c = static_cast<int>(k);
    // The small dimension must be tested first: _small_irrep_dimension also contains
    // _irrep_dimension and would otherwise be taken for the full one.
    if (has(t, "_small_irrep_dimension") || has(t, "_irrep_small_dimension")) c_small = c;
    else if (has(t, "_irrep_dimension")) c_dim = c;
    else if (has(t, "_irrep_direction_type")) c_dir = c;
    else if (has(t, "_irrep_action")) c_act = c;
    else if (has(t, "_irrep_modes_number")) c_modes = c;
  }
  g.num_irreps = static_cast<int>(nr);
  g.irrep_dim.assign(nr, 0);
  g.small_irrep_dim.assign(nr, 0);
  g.irrep_modes_number.assign(nr, 0);
  g.irrep_id.assign(nr, brtl::FString<15>());
  g.irrep_direction.assign(nr, brtl::FString<20>());
  g.irrep_action.assign(nr, brtl::FString<20>());
  for (std::size_t r = 0; r < nr; ++r) {
    const Value* row = &l->values[r * nt];
    // An unquoted ? as identifier means that the irreps are unknown. The count goes back to 0
    // while the arrays keep their size, so num_irreps and not the array length says how many
    // entries hold data.
    if (row[0].text() == "?" && !row[0].quoted) {
      g.num_irreps = 0;
      return;
    }
    g.irrep_id[r] = row[0].text();
    // A column that is absent (c = -1) or a text that is no integer leaves the 0 assigned above.
    auto integer = [&](int c, std::vector<int>& out) {
      int v = 0;
      if (c >= 0 && int_of(row[c].text(), v)) out[r] = v;
    };
    integer(c_dim, g.irrep_dim);
    integer(c_small, g.small_irrep_dim);
    integer(c_modes, g.irrep_modes_number);
    if (c_dir >= 0) g.irrep_direction[r] = row[c_dir].text();
    if (c_act >= 0) g.irrep_action[r] = row[c_act].text();
  }
}

// A propagation vector from its text: components separated by commas (in
// brackets or not) or by blanks; fractions or decimals.
Vec3f vector_of(std::string text) {
  // Works by writing the vector as a symbol: [1/2,0,0.25] loses its brackets, becomes
  // 1/2a,0b,0.25c, and the coefficients read back give (0.5, 0, 0.25). This leaves the fractions
  // to get_mat_from_symb.
  text = std::string(brtl::trim(text));
  if (!text.empty() && (text.front() == '[' || text.front() == '(' || text.front() == '\'' || text.front() == '"'))
    text.erase(0, 1);
  while (!text.empty() && (text.back() == ']' || text.back() == ')' || text.back() == '\'' || text.back() == '"' ||
                           text.back() == ' '))
    text.pop_back();
  std::vector<std::string> parts;
  if (text.find(',') != std::string::npos) {
    std::size_t p = 0;
    for (;;) {
      const std::size_t c = text.find(',', p);
      parts.emplace_back(SU::pack_string(text.substr(p, c == std::string::npos ? std::string::npos : c - p)));
      if (c == std::string::npos) break;
      p = c + 1;
    }
  } else {
    parts = words_of(text);
  }
  // Missing components become empty and then count as 0; components after the third are dropped.
  parts.resize(3);
  std::string symb;
  for (std::size_t k = 0; k < 3; ++k) {
    std::string p = parts[k].empty() ? "0" : parts[k];
    // "1/2" reads as the coefficient of the letter written after it.
    symb += p + std::string(1, static_cast<char>('a' + k));
    if (k < 2) symb += ',';
  }
  brtl::Mat3f mtx{};
  SU::get_mat_from_symb(symb, mtx, "abc");
  SU::init_err_string();
  // Component k carries only the letter k, so the vector lies on the diagonal.
  return {mtx[0][0], mtx[1][1], mtx[2][2]};
}

void build_kv(const Scan& s, CS::MAGNETIC_SPACE_GROUP_TYPE& g) {
  const std::size_t n = s.kv_rows.size();
  g.n_kv = static_cast<int>(n);
  g.kv_label.assign(n, brtl::FString<15>());
  g.kv.assign(n, Vec3f{});
  for (std::size_t r = 0; r < n; ++r) {
    const std::vector<std::string> w = words_of(s.kv_rows[r]);
    if (w.empty()) continue;
    g.kv_label[r] = w[0];
    std::string rest;
    // Joining the words again with blanks lets one path serve both forms of the loop: k1 0.5 0 0.5
    // gives 0.5 0 0.5, and a bracketed vector split at its blanks is put together again.
    for (std::size_t k = 1; k < w.size(); ++k) rest += (k > 1 ? " " : "") + w[k];
    g.kv[r] = vector_of(rest);
  }
}

// Keeps one or two letters in the usual case: Fe3+ gives Fe, MN gives Mn and O1 gives O, since a
// digit or sign in second place ends the symbol. An empty text gives an empty symbol.
void symbols_from(std::string_view w, ATOM_TYPE& a) {
  std::string chem;
  if (!w.empty()) {
    chem += brtl::upper_ascii(w[0]);
    if (w.size() > 1 && std::string_view("1234567890+-").find(w[1]) == std::string_view::npos)
      chem += brtl::lower_ascii(w[1]);
  }
  a.Chem_Symbol = chem;
}

// Blanks around the labels are ignored, and only the first 20 characters of the given label count.
bool same_label(const ATOM_TYPE& a, std::string_view label) {
  return brtl::trim(a.Label.view()) == brtl::trim(label.substr(0, std::min<std::size_t>(20, label.size())));
}

// Needs the finished operators: the group supplies the multiplicity and the orbits. The caller
// makes sure that s.sites is not null.
bool build_atoms(const Scan& s, const CS::MAGNETIC_SPACE_GROUP_TYPE& g, ATOM_LIST_TYPE& atoms) {
  const Loop& l = *s.sites;
  const std::size_t nt = l.tags.size(), nr = l.rows();
  int c_type = -1, c_x = -1, c_y = -1, c_z = -1, c_u = -1, c_b = -1, c_occ = -1, c_mult = -1, c_wyck = -1;
  for (std::size_t k = 1; k < nt; ++k) {
    const std::string& t = l.tags[k];
    const int c = static_cast<int>(k);
    if (has(t, "_atom_site_type_symbol")) c_type = c;
    else if (has(t, "_atom_site_fract_x")) c_x = c;
    else if (has(t, "_atom_site_fract_y")) c_y = c;
    else if (has(t, "_atom_site_fract_z")) c_z = c;
    else if (has(t, "_atom_site_u_iso_or_equiv")) c_u = c;
    else if (has(t, "_atom_site_b_iso_or_equiv")) c_b = c;
    else if (has(t, "_atom_site_occupancy")) c_occ = c;
    else if (has(t, "_atom_site_symmetry_multiplicity")) c_mult = c;
    else if (has(t, "_atom_site_wyckoff_label")) c_wyck = c;
  }
  if (c_x < 0 || c_y < 0 || c_z < 0) {
    fail(" Error reading the asymmetric unit of magnetic atoms");
    return false;
  }
  if (nr == 0) return true;
  BRTL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(nr), atoms);
  // Room for one position per operator, shared by all the atoms so that it is allocated once.
  std::vector<Vec3f> orbit(static_cast<std::size_t>(std::max(g.Multiplicity, 1)));
  for (std::size_t r = 0; r < nr; ++r) {
    const Value* row = &l.values[r * nt];
    ATOM_TYPE& a = atoms.Atoms[r];
    // Must come before an access to row[c], because an absent column has the index -1.
    auto usable = [&](int c) { return c >= 0 && !is_mark(row[c]); };
    a.Label = row[0].text();
    if (usable(c_type)) {
      a.Scat_Symbol = field(row[c_type].text(), 4);
      symbols_from(row[c_type].text(), a);
    } else {
      // Without a type symbol the element is taken from the label, so Fe1 gives Fe, which then
      // also serves as scattering symbol.
      symbols_from(brtl::trim(a.Label.view()), a);
      a.Scat_Symbol = a.Chem_Symbol.view();
    }
    const int cx[3] = {c_x, c_y, c_z};
    for (std::size_t k = 0; k < 3; ++k)
      if (usable(cx[k])) num_std(row[cx[k]].text(), a.Coords[k], a.Coords_Std[k]);
    float u = 0, su = 0;
    // A displacement past its bound is refused with its line.
    for (const auto& [col, bound, what] : {std::tuple{c_u, brtl::bounds::max_u_iso, "U(iso)"},
                                           std::tuple{c_b, brtl::bounds::max_b_iso, "B(iso)"}}) {
      float d = 0, sd = 0;
      // Both columns are checked when both are present, although only one of them is stored below.
      if (usable(col) && num_std(row[col].text(), d, sd) && !brtl::bounds::within(d, -bound, bound)) {
        fail(" Error reading atoms: " + std::string(what) + " of atom " + std::string(a.Label.trimmed()) + " beyond +-" +
             brtl::short_number(bound) + ": " + std::string(row[col].text().substr(0, 30)) + " (" +
             detail::where(row[col].line) + ")");
        return false;
      }
    }
    // U takes precedence, and B is used only if U is absent or unreadable. The other form is
    // computed in either case: U = 0.01 gives Biso of about 0.79, and B = 0.5 gives Uequiv of
    // about 0.0063.
    if (usable(c_u) && num_std(row[c_u].text(), u, su)) {
      a.Uequiv = u;
      a.Biso = eight_pi2 * u;
      a.Biso_Std = eight_pi2 * su;
    } else if (usable(c_b) && num_std(row[c_b].text(), u, su)) {
      a.Uequiv = u / eight_pi2;
      a.Biso = u;
      a.Biso_Std = su;
    }
    a.Aniso_Kind = "u_ij";
    a.Occ = 1.0f;
    a.Occ_Std = 0.0f;
    if (usable(c_occ)) num_std(row[c_occ].text(), a.Occ, a.Occ_Std);
    int mult = 0;
    // A positive multiplicity in the file is taken as it is; otherwise the orbit of the position
    // is counted, which needs the coordinates read above.
    if (!(usable(c_mult) && int_of(row[c_mult].text(), mult) && mult >= 1)) {
      CS::get_morbit_pos(a.Coords, g, mult, orbit);
    }
    a.Site_Mult = mult;
    // The occupancy is stored relative to the general position: a full site of multiplicity 4 in a
    // group of 8 operators gets 1.0 * 4 / 8 = 0.5.
    if (g.Multiplicity > 0) a.Occ = a.Occ * static_cast<float>(mult) / static_cast<float>(g.Multiplicity);
    if (usable(c_wyck)) a.Wyckoff_Letter = field(brtl::trim(row[c_wyck].text()), 1);
  }
  return true;
}

bool build_moments(const Scan& s, ATOM_LIST_TYPE& atoms) {
  // The label and three components, with the symmetry form as fifth word when the loop has that
  // column.
  const std::size_t want = s.symmform ? 5 : 4;
  for (std::size_t r = 0; r < s.moment_rows.size(); ++r) {
    const std::vector<std::string> w = words_of(s.moment_rows[r]);
    if (w.size() != want) {
      fail(" Error reading magnetic moment #" + brtl::fmt::edit_i(static_cast<long long>(r + 1), 4) +
           " -> 4-5 items expected in this line: 'Label mx my mz', read: " + std::string(brtl::trim(s.moment_rows[r])));
      return false;
    }
    // Every atom that carries the label receives the moment; a label without an atom is passed
    // over without an error.
    for (ATOM_TYPE& a : atoms.Atoms) {
      if (!same_label(a, w[0])) continue;
      for (std::size_t k = 0; k < 3; ++k) num_std(w[k + 1], a.Moment_Comps[k], a.Moment_Comps_Std[k]);
      // A fixed value, not the length of the components just read. build_constraints and
      // build_atom_types set the same one.
      a.Moment = 99.0f;
    }
  }
  return true;
}

// Has to run after build_moments, since it recomputes the components stored there.
void build_constraints(const Scan& s, ATOM_LIST_TYPE& atoms) {
  for (const std::string& row : s.constraint_rows) {
    const std::vector<std::string> w = words_of(row);
    if (w.size() < 2) continue;
    std::string text;
    // Components in separate words, as in Fe1 mx my mz, are joined with commas. If they are one
    // word, as in Fe1 mx,my,mz, that word is used alone and a word after it is ignored.
    if (w.size() >= 4 || (w.size() == 3 && w[1].find(',') == std::string::npos)) {
      for (std::size_t k = 1; k < w.size(); ++k) text += (k > 1 ? "," : "") + w[k];
    } else {
      text = w[1];
    }
    std::replace(text.begin(), text.end(), 'm', ' ');
    std::replace(text.begin(), text.end(), 'M', ' ');
    text = SU::pack_string(text);
    brtl::Mat3f c{};
    SU::get_mat_from_symb(text, c, "xyz");
    SU::init_err_string();
    for (ATOM_TYPE& a : atoms.Atoms) {
      if (!same_label(a, w[0])) continue;
      // The copy is needed because the components are overwritten one by one while the later ones
      // still depend on the old values. The constraint mx,mx,0 turns (1.5, 0, 0.2) into (1.5, 1.5,
      // 0).
      const Vec3f m = a.Moment_Comps;
      for (std::size_t i = 0; i < 3; ++i) a.Moment_Comps[i] = c[i][0] * m[0] + c[i][1] * m[1] + c[i][2] * m[2];
      a.Info = brtl::trim(row);
      a.Moment = 99.0f;
    }
  }
}

void build_atom_types(const Loop* l, ATOM_LIST_TYPE& atoms) {
  if (!l) return;
  const std::size_t nt = l->tags.size();
  for (std::size_t r = 0; r < l->rows(); ++r) {
    const Value* row = &l->values[r * nt];
    for (ATOM_TYPE& a : atoms.Atoms) {
      // Compares the first two characters of the loop's symbol, so a row for Fe3+ applies to the
      // atoms with the chemical symbol Fe.
      if (brtl::trim(a.Chem_Symbol.view()) != brtl::trim(field(row[0].text(), 2))) continue;
      a.Scat_Symbol = field(row[1].text(), 4);
      if (row[1].text() != ".") a.Moment = 99.0f;
    }
  }
}

void build_form_factors(ATOM_LIST_TYPE& atoms) {
  // The table has to be filled before the searches below. This step comes last because
  // build_atom_types may still replace the scattering symbols.
  SCT::Set_Magnetic_Form_Table();
  const auto& table = SCT::Magnetic_Form_Table;
  for (ATOM_TYPE& a : atoms.Atoms) {
    // A symbol that is a key of the table already (given by the atom-type
    // loop) is used as it stands.
    std::string key = brtl::upper(brtl::trim(a.Scat_Symbol.view()));
    if (std::none_of(table.begin(), table.end(), [&](const auto& t) { return t.Key == key; }))
      key = field(SCT::Get_Magnetic_Form_Code(a.Scat_Symbol.view()).view(), 4);
    for (std::size_t j = 0; j < table.size(); ++j)
      if (table[j].Key == key) {
        // The index counts from 1. An atom whose key is not in the table keeps its index and its
        // scattering symbol unchanged.
        a.Mag_Form_Index = static_cast<int>(j + 1);
        a.Scat_Symbol = key;
        break;
      }
  }
}

}  // namespace

// Runs in a fixed order: items and loops are gathered first, then the operators are built, then
// the atoms that need them, then moments, constraints, atom types and form factors. An error stops
// the run where it occurs, so the outputs may be partly filled and are to be used only if err_form
// is clear.
void Read_MCIF_File(std::string_view filename, CM::CRYSTAL_CELL_TYPE& cell, CS::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                    ATOM_LIST_TYPE& atoms) {
  mgp = CS::MAGNETIC_SPACE_GROUP_TYPE{};
  atoms = ATOM_LIST_TYPE{};
  init_err_form();
  CS::init_magnetic_space_group_type(mgp);

  FILE_LIST_TYPE file;
  // Data of the run's outputs, as a structure file (Read_Structure_File).
  brtl::units::data_input(brtl::trim_right(filename));
  File_To_Lines(brtl::trim_right(filename), file);
  if (err_form) return;
  if (file.nlines <= 0) {
    fail("The file " + std::string(brtl::trim(filename)) + " contains nothing");
    return;
  }
  std::vector<std::string>& lines = file.line;
  lines.resize(static_cast<std::size_t>(file.nlines));
  for (std::string& l : lines) {
    // Tabs are replaced and comment lines blanked in place, not removed, so that line numbers
    // still match the file. This has to precede parse_block, whose values refer to these lines.
    std::replace(l.begin(), l.end(), '\t', ' ');
    if (!l.empty() && l[0] == '!') l.assign(l.size(), ' ');  // comment line
  }

  const Block b = parse_block(lines, 1, file.nlines, [](const std::string&) { return true; });
  std::array<float, 6> cv{}, cs{};
  if (!read_items(b, lines, mgp, cv, cs)) return;
  Scan s;
  if (!scan_loops(b, lines, s, mgp)) return;

  if (mgp.m_cell) {
    CM::set_crystal_cell(Vec3f{cv[0], cv[1], cv[2]}, Vec3f{cv[3], cv[4], cv[5]}, cell);
    cell.Cell_Std = {cs[0], cs[1], cs[2]};
    cell.Ang_Std = {cs[3], cs[4], cs[5]};
  }
  // Operators are required, whereas a file without an atom loop is accepted further down and
  // yields the cell and the group with an empty atom list.
  if (s.op_rows.empty()) {
    fail(" No symmetry operators have been provided in the MCIF file " + std::string(brtl::trim(filename)));
    return;
  }
  if (!build_operators(s, mgp)) return;
  build_irreps(s.irreps, mgp);
  build_kv(s, mgp);
  if (!s.sites) return;
  if (!build_atoms(s, mgp, atoms)) return;
  if (atoms.Atom_Count == 0) return;
  if (!build_moments(s, atoms)) return;
  build_constraints(s, atoms);
  build_atom_types(s.atom_types, atoms);
  build_form_factors(atoms);
}

}  // namespace BRTL_IO_Formats
