/*
 * Tests a space group against numbered reflection conditions and lists the ones that hold. The
 * integral, zonal and serial searches each scan small index ranges, asking hkl_absenti whether the
 * reflections a condition forbids are all absent, and collect the entry numbers that pass.
 * write_part turns those numbers into lines through a Sink, which sends them to a numbered unit or
 * to a vector in memory. The lines take their text from the shared Ref_Cond_Text, so the public
 * functions call fill_catalogue_once before they list anything.
 */
#include "BRTL_Reflections_Utilities_conditions.h"

#include <functional>
#include <string_view>
#include <vector>

#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_format.h"

namespace BRTL_Reflections_Utilities {

namespace F = brtl::fmt;

namespace {

// Position is meaning here: entry n sits at [n - 1], and the literal numbers in integral_found,
// zonal_found and serial_found refer to this order. Inserting or moving a text means renumbering
// those calls. A missing text would still compile and leave an empty last entry.
constexpr std::array<std::string_view, num_ref_cond> catalogue{
    "(h k l)    h+k=2n : xy0 centred face (C)",
    "(h k l)    k+l=2n : 0yz centred face (A)",
    "(h k l)    h+l=2n : x0z centred face (B)",
    "(h k l)  h+k+l=2n : body centred (I)",
    "(h k l)  h,k,l same parity: all-face centred (F)",
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)",
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)",
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)",
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)",
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)",
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)",
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)",
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)",
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)",
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)",
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)",
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)",
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)",
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)",
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)",
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)",
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)",
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)",
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)",
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)",
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)",
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)",
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)",
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)",
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)",
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)",
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)",
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)",
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)",
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)",
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)",
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)",
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)",
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)"};

// Where the lines of a listing go: a numbered unit, lines kept in memory,
// or nowhere (the tests are still made).
struct Sink {
  std::optional<int> unit;
  std::vector<std::string>* mem = nullptr;
  bool active() const { return unit.has_value() || mem != nullptr; }
  void put(const std::string& line) const {
    // Memory wins when both destinations are set; with neither, the line is dropped.
    if (mem)
      mem->push_back(line);
    else if (unit)
      F::write(*unit, "(A)", {line});
  }
  // Adds one leading blank, so a title that already starts with a blank is printed with two.
  void free_form(std::string_view text) const { put(" " + std::string(text)); }
  void entry(int n) const {
    // Entry 7 gives five blanks, then "# 7: " and its text; I2 keeps one- and two-digit numbers
    // aligned. With an 80-character text the line is 90 characters long, within the 132 that
    // search_extinctions_file keeps.
    put(F::format_line("(5X,A,I2,2A)", {"#", n, ": ", Ref_Cond_Text[static_cast<std::size_t>(n - 1)]}));
  }
};

// Compares with 0 rather than 1 because the remainder of a negative odd number is -1 in C++: -3 %
// 2 is -1. The scans run over negative indices, so this matters.
bool odd(int n) { return n % 2 != 0; }
bool not_mult(int n, int m) { return n % m != 0; }

// Whether every index (free indices from -6 to 6) produced by zone and kept
// by forbid is absent; at least one index must qualify.
bool all_absent_3(const SPACE_GROUP_TYPE& g, const std::function<bool(int, int, int)>& forbid) {
  int n = 0;
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = -6; l <= 6; ++l) {
        // forbid is true for reflections the condition rules out, and those are the ones that must
        // be absent. For h+k=2n, (1 0 0) is tested and (1 1 0) is skipped. (0 0 0) satisfies all
        // the conditions used here, so it is not tested.
        if (!forbid(h, k, l)) continue;
        ++n;
        // One present reflection disproves the condition, so the scan stops there.
        if (!hkl_absenti({h, k, l}, g)) return false;
      }
  return n > 0;
}

// a and b are the two free indices of the zone, not necessarily h and k. zone builds the full
// index from them, while forbid judges the free pair itself, so both lambdas of an entry must take
// the pair in the same order.
bool all_absent_2(const SPACE_GROUP_TYPE& g, const std::function<Vec3i(int, int)>& zone,
                  const std::function<bool(int, int)>& forbid) {
  int n = 0;
  for (int a = -6; a <= 6; ++a)
    for (int b = -6; b <= 6; ++b) {
      if (!forbid(a, b)) continue;
      ++n;
      if (!hkl_absenti(zone(a, b), g)) return false;
    }
  return n > 0;
}

// axis is the position of the free index: 0 for (h 0 0), 1 for (0 k 0), 2 for (0 0 l). With the 6n
// test the values examined are 1 to 5 and their negatives; 0 and 6 are allowed by the condition
// and skipped.
bool all_absent_1(const SPACE_GROUP_TYPE& g, int axis, const std::function<bool(int)>& forbid) {
  int n = 0;
  for (int a = -6; a <= 6; ++a) {
    if (!forbid(a)) continue;
    ++n;
    Vec3i h{0, 0, 0};
    h[axis] = a;
    if (!hkl_absenti(h, g)) return false;
  }
  return n > 0;
}

struct Gates {
  bool M, T, O, C, H, L6;
};

// The crystal system and Laue class are compared by prefix, so trailing blanks do not matter, but
// letter case does. L6 is true for both "6/m" and "6/mmm".
Gates gates_of(const SPACE_GROUP_TYPE& g) {
  const std::string_view cs = g.Crystal_System.view();
  Gates q{};
  q.M = cs.substr(0, 10) == "Monoclinic";
  q.T = cs.substr(0, 10) == "Tetragonal";
  q.O = cs.substr(0, 12) == "Orthorhombic";
  q.C = cs.substr(0, 5) == "Cubic";
  // Depends on the lattice symbol being a lower-case h, not on the crystal system.
  q.H = g.Lattice_Symbol.view()[0] == 'h';
  q.L6 = g.Laue_Class.view().substr(0, 3) == "6/m";
  return q;
}

void header(const Sink& out, std::string_view title, int dashes) {
  out.free_form(" ");
  out.free_form(title);
  out.free_form(std::string(static_cast<std::size_t>(dashes), '-'));
  out.free_form(" ");
}

// Each part: the list of entry groups its tests report, in test order.
std::vector<std::vector<int>> integral_found(const SPACE_GROUP_TYPE& g) {
  std::vector<std::vector<int>> f;
  auto t = [&](int n, const std::function<bool(int, int, int)>& forbid) {
    if (all_absent_3(g, forbid)) f.push_back({n});
  };
  // Conditions are tested independently, so several can hold at once. An F lattice forbids mixed
  // parity, and an odd h+k, k+l or h+l implies mixed parity, so it reports 1, 2 and 3 as well as
  // 5.
  t(1, [](int h, int k, int) { return odd(h + k); });
  t(2, [](int, int k, int l) { return odd(k + l); });
  t(3, [](int h, int, int l) { return odd(h + l); });
  t(4, [](int h, int k, int l) { return odd(h + k + l); });
  t(5, [](int h, int k, int l) {
    // e means all even and o all odd; a triple that is neither, such as (1 0 0) or (1 1 0), must
    // be absent.
    const bool e = !odd(h) && !odd(k) && !odd(l), o = odd(h) && odd(k) && odd(l);
    return !e && !o;
  });
  // Matches the obverse setting: (1 0 0) gives -1 and must be absent, while (-1 1 1) gives 3 and
  // is skipped.
  t(6, [](int h, int k, int l) { return not_mult(-h + k + l, 3); });
  return f;
}

std::vector<std::vector<int>> zonal_found(const SPACE_GROUP_TYPE& g) {
  const Gates q = gates_of(g);
  // The gates limit entries to the systems where the zone is meaningful: mtoc for the axial
  // planes, oc for their quarter-translation glides, tc for the diagonal planes.
  const bool mtoc = q.M || q.T || q.O || q.C, oc = q.O || q.C, tc = q.T || q.C;
  std::vector<std::vector<int>> f;
  auto t = [&](int n, bool gate, const std::function<Vec3i(int, int)>& zone, const std::function<bool(int, int)>& forbid) {
    if (gate && all_absent_2(g, zone, forbid)) f.push_back({n});
  };
  auto z0kl = [](int a, int b) { return Vec3i{0, a, b}; };
  auto zh0l = [](int a, int b) { return Vec3i{a, 0, b}; };
  auto zhk0 = [](int a, int b) { return Vec3i{a, b, 0}; };
  t(7, mtoc, z0kl, [](int k, int) { return odd(k); });
  t(8, mtoc, z0kl, [](int, int l) { return odd(l); });
  t(9, mtoc, z0kl, [](int k, int l) { return odd(k + l); });
  t(10, oc, z0kl, [](int k, int l) { return not_mult(k + l, 4); });
  // Only absences are examined, not their cause. In a C-centred monoclinic group h+k=2n already
  // removes odd h from (h 0 l), so this entry is reported even without an a glide.
  t(11, mtoc, zh0l, [](int h, int) { return odd(h); });
  t(12, mtoc, zh0l, [](int, int l) { return odd(l); });
  t(13, mtoc, zh0l, [](int h, int l) { return odd(h + l); });
  t(14, oc, zh0l, [](int h, int l) { return not_mult(h + l, 4); });
  t(15, mtoc, zhk0, [](int h, int) { return odd(h); });
  t(16, mtoc, zhk0, [](int, int k) { return odd(k); });
  t(17, mtoc, zhk0, [](int h, int k) { return odd(h + k); });
  t(18, oc, zhk0, [](int h, int k) { return not_mult(h + k, 4); });
  auto lodd = [](int, int l) { return odd(l); };
  t(19, q.H, [](int h, int l) { return Vec3i{h, -h, l}; }, lodd);
  t(20, q.H, [](int k, int l) { return Vec3i{0, k, l}; }, lodd);
  t(21, q.H, [](int h, int l) { return Vec3i{-h, 0, l}; }, lodd);
  t(22, q.H, [](int h, int l) { return Vec3i{h, h, l}; }, lodd);
  // Three-index form of the four-index zone (-2h h h l), whose third index is -(h+k) = h. With h
  // up to 6 the first index reaches 12 in size.
  t(23, q.H, [](int h, int l) { return Vec3i{-2 * h, h, l}; }, lodd);
  t(24, q.H, [](int h, int l) { return Vec3i{h, -2 * h, l}; }, lodd);
  auto zhhl = [](int h, int l) { return Vec3i{h, h, l}; };
  auto zhkk = [](int h, int k) { return Vec3i{h, k, k}; };
  auto zhkh = [](int h, int k) { return Vec3i{h, k, h}; };
  auto first_odd = [](int a, int) { return odd(a); };
  auto second_odd = [](int, int b) { return odd(b); };
  // Entries 25 to 27 have no gate, so they are tested in any system. Entries 28, 32 and 36 repeat
  // their zones and tests behind a gate; a cubic group that meets such a pair lists both numbers.
  t(25, true, zhhl, lodd);
  t(26, true, zhkk, first_odd);
  t(27, true, zhkh, second_odd);
  t(28, tc, zhhl, lodd);
  // For (h h l) with h=1, l=0 gives 2, so (1 1 0) must be absent; l=2 gives 4, so (1 1 2) is
  // allowed and skipped.
  t(29, tc, zhhl, [](int h, int l) { return not_mult(2 * h + l, 4); });
  t(30, tc, [](int h, int l) { return Vec3i{h, -h, l}; }, lodd);
  t(31, tc, [](int h, int l) { return Vec3i{h, -h, l}; }, [](int h, int l) { return not_mult(2 * h + l, 4); });
  t(32, q.C, zhkk, first_odd);
  t(33, q.C, zhkk, [](int h, int k) { return not_mult(2 * k + h, 4); });
  t(34, q.C, [](int h, int k) { return Vec3i{h, k, -k}; }, first_odd);
  t(35, q.C, [](int h, int k) { return Vec3i{h, k, -k}; }, [](int h, int k) { return not_mult(2 * k + h, 4); });
  t(36, q.C, zhkh, second_odd);
  t(37, q.C, zhkh, [](int h, int k) { return not_mult(2 * h + k, 4); });
  t(38, q.C, [](int h, int k) { return Vec3i{-h, k, h}; }, second_odd);
  t(39, q.C, [](int h, int k) { return Vec3i{-h, k, h}; }, [](int h, int k) { return not_mult(2 * h + k, 4); });
  return f;
}

std::vector<std::vector<int>> serial_found(const SPACE_GROUP_TYPE& g) {
  const Gates q = gates_of(g);
  const bool moc_t = q.M || q.O || q.T || q.C;
  std::vector<std::vector<int>> f;
  // One test can stand for several entries, because axes such as 41 and 43 cause the same absences
  // and cannot be told apart here.
  auto t = [&](std::vector<int> entries, bool gate, int axis, const std::function<bool(int)>& forbid) {
    if (gate && all_absent_1(g, axis, forbid)) f.push_back(std::move(entries));
  };
  auto o2 = [](int a) { return odd(a); };
  auto n4 = [](int a) { return not_mult(a, 4); };
  auto n3 = [](int a) { return not_mult(a, 3); };
  auto n6 = [](int a) { return not_mult(a, 6); };
  t({40}, moc_t, 0, o2);
  t({41}, q.C, 0, o2);
  t({42, 43}, q.C, 0, n4);
  t({44}, moc_t, 1, o2);
  t({45}, q.C, 1, o2);
  t({46, 47}, q.C, 1, n4);
  t({48}, q.M || q.O || q.C, 2, o2);
  // A tetragonal group skips 48 and reports l=2n as 49. If l=4n holds too, 50 and 51 follow, since
  // odd values are also non-multiples of 4: a 41 axis lists 49, 50 and 51.
  t({49}, q.T || q.C, 2, o2);
  t({50, 51}, q.T || q.C, 2, n4);
  t({52}, q.H, 2, o2);
  // The sixfold axes 62 and 64 are added only for a 6/m-type Laue class; other h-lattice groups
  // get just the threefold 31 and 32. A 61 axis passes the 2n, 3n and 6n tests and so lists 52 to
  // 58.
  t(q.L6 ? std::vector<int>{53, 54, 55, 56} : std::vector<int>{53, 54}, q.H, 2, n3);
  t({57, 58}, q.H && q.L6, 2, n6);
  return f;
}

// found holds groups of entries, one line per entry. The none text appears only when no test
// passed. dashes is given by the caller, not measured from the title, so a changed title needs its
// number checked: t_int has 58 characters and passes 58.
void write_part(const Sink& out, std::string_view title, int dashes, std::string_view none,
                const std::vector<std::vector<int>>& found) {
  if (!out.active()) return;
  header(out, title, dashes);
  for (const auto& grp : found)
    for (int n : grp) out.entry(n);
  if (found.empty()) out.free_form(none);
}

constexpr std::string_view t_int = " >>> Integral reflections conditions for centred lattices:";
constexpr std::string_view t_zon = " >>> Zonal reflections conditions for glide planes:";
constexpr std::string_view t_ser = " >>> Serial reflections conditions for screw axes:";
constexpr std::string_view n_int = "     =====>>> no general reflection condition";
constexpr std::string_view n_zon = "     =====>>> no zonal reflection condition";
constexpr std::string_view n_ser = "     =====>>> no serial reflection condition";

void integral_to(const SPACE_GROUP_TYPE& g, const Sink& out) {
  // Checking active() here, before integral_found is called, avoids running the whole scan when
  // there is nowhere to write.
  if (out.active()) write_part(out, t_int, 58, n_int, integral_found(g));
}
void zonal_to(const SPACE_GROUP_TYPE& g, const Sink& out) {
  if (out.active()) write_part(out, t_zon, 51, n_zon, zonal_found(g));
}
void serial_to(const SPACE_GROUP_TYPE& g, const Sink& out) {
  if (out.active()) write_part(out, t_ser, 51, n_ser, serial_found(g));
}

// The flag is set here and not in init_ref_cond, so a direct call of init_ref_cond does not stop
// the next search from filling the texts again.
void fill_catalogue_once() {
  if (!Ref_Cond_Set) {
    init_ref_cond();
    Ref_Cond_Set = true;
  }
}

}  // namespace

void init_ref_cond() {
  for (int i = 0; i < num_ref_cond; ++i)
    Ref_Cond_Text[static_cast<std::size_t>(i)] = catalogue[static_cast<std::size_t>(i)];
}

// Called on their own, the parts fill the catalogue too, so that their
// lines never show blank texts.
void integral_conditions(const SPACE_GROUP_TYPE& spg, std::optional<int> unit) {
  fill_catalogue_once();
  integral_to(spg, Sink{unit});
}
void glide_planes_conditions(const SPACE_GROUP_TYPE& spg, std::optional<int> unit) {
  fill_catalogue_once();
  zonal_to(spg, Sink{unit});
}
void screw_axis_conditions(const SPACE_GROUP_TYPE& spg, std::optional<int> unit) {
  fill_catalogue_once();
  serial_to(spg, Sink{unit});
}

void search_extinctions_iunit(const SPACE_GROUP_TYPE& spg, std::optional<int> unit) {
  // Done even without a unit, in which case filling the catalogue is the only effect; the calls
  // made by the three parts then find the flag set.
  fill_catalogue_once();
  integral_conditions(spg, unit);
  glide_planes_conditions(spg, unit);
  screw_axis_conditions(spg, unit);
}

// The listing is collected in memory rather than in a work file of the
// current folder, so that searches never meet each other's files.
void search_extinctions_file(const SPACE_GROUP_TYPE& spg, int& nlines, std::span<std::string> lines) {
  nlines = 0;
  // Overwrites the old text but keeps the length, which is read again below as the width of the
  // element.
  for (std::string& l : lines) l.assign(l.size(), ' ');
  fill_catalogue_once();
  // Three headers of four lines plus 58 entries make the maximum of 70 lines. An empty part adds a
  // single line in place of its entries.
  std::vector<std::string> mem;
  const Sink out{std::nullopt, &mem};
  integral_to(spg, out);
  zonal_to(spg, out);
  serial_to(spg, out);
  for (const std::string& line : mem) {
    // When the listing is longer than lines, the rest is dropped and nlines ends equal to
    // lines.size().
    if (static_cast<std::size_t>(nlines) >= lines.size()) break;
    std::string& e = lines[static_cast<std::size_t>(nlines++)];
    // Trailing blanks are trimmed before the line is fitted to the element's own length, which
    // e.size() supplies before the assignment replaces e.
    e = brtl::pad(brtl::trim_right(std::string_view(line).substr(0, 132)), e.size());
  }
}

}  // namespace BRTL_Reflections_Utilities
