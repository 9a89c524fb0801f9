#include "BRTL_Reflections_Utilities_asu.h"

#include <algorithm>
#include <array>
#include <string>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Reflections_Utilities {

namespace F = brtl::fmt;
using detail::Asu_Rule;

namespace {

constexpr Vec3i zero3{0, 0, 0};

// h or -h, so that the first non-zero component in the order (a, b, c) of
// component positions is positive.
Vec3i normalise(const Vec3i& h, int a, int b, int c) {
  int s = h[a] != 0 ? h[a] : (h[b] != 0 ? h[b] : h[c]);
  if (s < 0) return {brtl::wrap_neg(h[0]), brtl::wrap_neg(h[1]), brtl::wrap_neg(h[2])};
  return h;
}

// Leading blanks removed, letters in lower case, kept in a field of w.
std::string canonical(std::string_view text, std::size_t w) {
  std::string t = BRTL_String_Utilities::l_case(brtl::adjustl(text));
  return std::string(brtl::trim_right(brtl::pad(t, w)));
}

bool in_asu(Asu_Rule rule, const Vec3i& n) {
  const int h = n[0], k = n[1], l = n[2];
  switch (rule) {
    case Asu_Rule::Triclinic:
      return true;
    case Asu_Rule::Mono_b:
      return (l != 0 && k >= 0) || (l == 0 && h >= 0);
    case Asu_Rule::Mono_c:
      return (k > 0 && l >= 0) || (k == 0 && h >= 0);
    case Asu_Rule::Mono_a:
      // On h = 0 the twofold axis and the inversion give the same image, so
      // the normalised index is already the only member; for h > 0 the
      // plane l = 0 keeps k >= 0.
      return h == 0 || l > 0 || (l == 0 && k >= 0);
    case Asu_Rule::Ortho:
      return h >= 0 && k >= 0 && l >= 0;
    case Asu_Rule::Tetra_4m:
    case Asu_Rule::Hexa_6m:
      return l >= 0 && ((h > 0 && k > 0) || (h == 0 && k >= 0));
    case Asu_Rule::Tetra_4mmm:
    case Asu_Rule::Hexa_6mmm:
      return h >= k && k >= 0 && l >= 0;
    case Asu_Rule::Trig_3:
      return (l > 0 && static_cast<long long>(h) + k > 0) || (h == 0 && k == 0 && l > 0) || (l == 0 && h > 0 && k >= 0);
    case Asu_Rule::Trig_3m:
      // (h,k,l) and (k,h,-l) are equivalent in this class, so the sector
      // h >= k >= 0 keeps l >= 0 like the sector h < k.
      return (h >= k && k >= 0 && l >= 0) || (0 <= h && h < k && l > 0);
    case Asu_Rule::Trig_31m:
      return (h >= k && k > 0) || (k == 0 && h >= 0 && l >= 0);
    case Asu_Rule::Cubic_m3:
      return l >= 0 && h >= l && (k == l || (l < h && l < k));
    case Asu_Rule::Cubic_m3m:
      return h >= k && k >= l && l >= 0;
    case Asu_Rule::Trig_3_R:
    case Asu_Rule::Trig_3m_R:
    case Asu_Rule::Orbit:
    case Asu_Rule::None:
      return false;
  }
  return false;
}

bool signed_permutation(const Mat3i& r) {
  std::array<bool, 3> used{};
  for (int i = 0; i < 3; ++i) {
    int col = -1;
    for (int j = 0; j < 3; ++j) {
      if (r[i][j] == 0) continue;
      if (col >= 0 || (r[i][j] != 1 && r[i][j] != -1)) return false;
      col = j;
    }
    if (col < 0 || used[static_cast<std::size_t>(col)]) return false;
    used[static_cast<std::size_t>(col)] = true;
  }
  return true;
}

// Whether the rotation r (or -r) belongs to the Laue group of `rule` in
// the axes its region is drawn in.
bool in_class_axes(Asu_Rule rule, const Mat3i& r) {
  const bool diagonal = signed_permutation(r) && r[0][0] != 0 && r[1][1] != 0 && r[2][2] != 0;
  switch (rule) {
    case Asu_Rule::Triclinic:
      return diagonal && r[0][0] == r[1][1] && r[1][1] == r[2][2];
    case Asu_Rule::Mono_a:
      return diagonal && r[1][1] == r[2][2];
    case Asu_Rule::Mono_b:
      return diagonal && r[0][0] == r[2][2];
    case Asu_Rule::Mono_c:
      return diagonal && r[0][0] == r[1][1];
    case Asu_Rule::Ortho:
      return diagonal;
    case Asu_Rule::Tetra_4m:
    case Asu_Rule::Tetra_4mmm:
      return signed_permutation(r) && r[2][2] != 0;
    case Asu_Rule::Cubic_m3:
    case Asu_Rule::Cubic_m3m:
      return signed_permutation(r);
    case Asu_Rule::Trig_3:
    case Asu_Rule::Trig_3m:
    case Asu_Rule::Trig_31m:
    case Asu_Rule::Hexa_6m:
    case Asu_Rule::Hexa_6mmm: {
      // The rotations of 6/mmm on hexagonal axes, the c axis kept.
      if (r[2][0] != 0 || r[2][1] != 0 || r[0][2] != 0 || r[1][2] != 0 || (r[2][2] != 1 && r[2][2] != -1)) return false;
      for (const auto& m : BRTL_Crystallographic_Symmetry::Model_Rotations)
        if (m[2][2] * r[2][2] == 1 || m[2][2] * r[2][2] == -1) {
          const int s = m[2][2] == r[2][2] ? 1 : -1;
          bool same = true;
          for (int i = 0; i < 2 && same; ++i)
            for (int j = 0; j < 2 && same; ++j) same = s * m[i][j] == r[i][j];
          // The models 25-36 are the hexagonal ones (1-24 the cubic ones).
          if (same && (&m - BRTL_Crystallographic_Symmetry::Model_Rotations.data()) >= 24) return true;
        }
      return false;
    }
    default:
      return true;
  }
}

// The region of a Laue class holds one member of each class only in the
// axes it is drawn in: a group of no number whose rotations leave them
// (a fourfold axis along b) takes its classes from its own rotations.
// A group of operators whose Laue class is not named (a fixed list of
// centred operators, whose counts name none) takes its classes so too.
Asu_Rule checked_for_axes(Asu_Rule rule, const SPACE_GROUP_TYPE& spg) {
  const int n = std::min<int>(spg.Multiplicity, static_cast<int>(spg.SymOp.size()));
  if (rule == Asu_Rule::None) return n > 0 ? Asu_Rule::Orbit : rule;
  for (int i = 0; i < n; ++i)
    if (!in_class_axes(rule, spg.SymOp[static_cast<std::size_t>(i)].Rot)) return Asu_Rule::Orbit;
  return rule;
}

// The largest of the indices h.R and -h.R over the rotations R of the
// group: one member of each class, whatever the axes.
Vec3i orbit_largest(const Vec3i& h, const SPACE_GROUP_TYPE& spg) {
  Vec3i best = h;
  const int n = std::min<int>(spg.Multiplicity, static_cast<int>(spg.SymOp.size()));
  for (int i = 0; i < n; ++i) {
    const Mat3i& r = spg.SymOp[static_cast<std::size_t>(i)].Rot;
    Vec3i k{};
    for (int j = 0; j < 3; ++j) {
      long long v = 0;
      for (int m = 0; m < 3; ++m) v += static_cast<long long>(h[m]) * r[m][j];
      k[j] = brtl::wrap_int(v);
    }
    const Vec3i mk{brtl::wrap_neg(k[0]), brtl::wrap_neg(k[1]), brtl::wrap_neg(k[2])};
    best = std::max({best, k, mk});
  }
  return best;
}

Asu_Rule rule_of_number(int number, char axis) {
  if (number <= 2) return Asu_Rule::Triclinic;
  if (number <= 15) return axis == 'a' ? Asu_Rule::Mono_a : (axis == 'c' ? Asu_Rule::Mono_c : Asu_Rule::Mono_b);
  if (number <= 74) return Asu_Rule::Ortho;
  if (number <= 88) return Asu_Rule::Tetra_4m;
  if (number <= 142) return Asu_Rule::Tetra_4mmm;
  if (number <= 148) return Asu_Rule::Trig_3;
  if (number <= 167) {
    switch (number) {
      case 149: case 151: case 153: case 157: case 159: case 162: case 163:
        return Asu_Rule::Trig_31m;
      default:
        return Asu_Rule::Trig_3m;
    }
  }
  if (number <= 176) return Asu_Rule::Hexa_6m;
  if (number <= 194) return Asu_Rule::Hexa_6mmm;
  if (number <= 206) return Asu_Rule::Cubic_m3;
  return Asu_Rule::Cubic_m3m;
}

}  // namespace

namespace detail {

char monoclinic_axis(const SPACE_GROUP_TYPE& spg) {
  std::string s = brtl::adjustl(spg.Setting_Choice.view().substr(0, 2));
  char c = s[0] == '-' ? s[1] : s[0];
  return c;
}

bool rhombohedral_axes(const SPACE_GROUP_TYPE& spg) {
  switch (spg.Number) {
    case 146: case 148: case 155: case 160: case 161: case 166: case 167:
      return spg.Lattice_Type.view()[0] == 'P';
    default:
      return false;
  }
}

Asu_Rule asu_rule(const SPACE_GROUP_TYPE& spg) {
  if (rhombohedral_axes(spg)) return spg.Number <= 148 ? Asu_Rule::Trig_3_R : Asu_Rule::Trig_3m_R;
  if (spg.Number >= 1 && spg.Number <= 230) return rule_of_number(spg.Number, monoclinic_axis(spg));
  const std::string_view lc = brtl::trim_right(spg.Laue_Class.view());
  Asu_Rule rule = Asu_Rule::None;
  if (lc == "-1") rule = Asu_Rule::Triclinic;
  else if (lc == "2/m") rule = Asu_Rule::Mono_b;
  else if (lc == "mmm") rule = Asu_Rule::Ortho;
  else if (lc == "4/m") rule = Asu_Rule::Tetra_4m;
  else if (lc == "4/mmm") rule = Asu_Rule::Tetra_4mmm;
  else if (lc == "-3") rule = Asu_Rule::Trig_3;
  else if (lc == "-3m") rule = Asu_Rule::Trig_3m;
  else if (lc == "-31m") rule = Asu_Rule::Trig_31m;  // the class the symmetry module gives 312-type groups
  else if (lc == "6/m") rule = Asu_Rule::Hexa_6m;
  else if (lc == "6/mmm") rule = Asu_Rule::Hexa_6mmm;
  else if (lc == "m-3") rule = Asu_Rule::Cubic_m3;
  else if (lc == "m-3m") rule = Asu_Rule::Cubic_m3m;
  return checked_for_axes(rule, spg);
}

// Starting values of the h, k, l loops of the unique generators (the upper
// bounds are m): the corner of the index box that holds the asymmetric unit
// of the group's region.  For the groups of the tables this is the table of
// starting values by group number (a monoclinic letter other than a, b, c
// counting as b, as in the asymmetric unit); a group without a number gets
// the box of its Laue class, so that the l < 0 half of a -31m region is
// walked too.
Vec3i loop_start(Asu_Rule rule, const Vec3i& m) {
  switch (rule) {
    case Asu_Rule::Triclinic:
    case Asu_Rule::None:
      return {-m[0], -m[1], 0};
    case Asu_Rule::Mono_b:
    case Asu_Rule::Mono_c:
      return {-m[0], 0, 0};
    case Asu_Rule::Mono_a:
    case Asu_Rule::Trig_3:
      return {0, -m[1], 0};
    case Asu_Rule::Trig_31m:
      return {0, 0, -m[2]};
    case Asu_Rule::Trig_3_R:
    case Asu_Rule::Trig_3m_R:
    case Asu_Rule::Orbit:
      return {-m[0], -m[1], -m[2]};  // the region is no corner of the box on these axes
    default:
      return {0, 0, 0};
  }
}

Vec3i asu_apply(Asu_Rule rule, const Vec3i& h, const SPACE_GROUP_TYPE* spg) {
  if (h == zero3) return zero3;
  Vec3i n;
  switch (rule) {
    case Asu_Rule::None:
      return zero3;
    case Asu_Rule::Orbit: {
      if (!spg) return zero3;
      const Vec3i r = orbit_largest(h, *spg);
      const Vec3i mh{brtl::wrap_neg(h[0]), brtl::wrap_neg(h[1]), brtl::wrap_neg(h[2])};
      return r == h ? h : r == mh ? mh : zero3;
    }
    case Asu_Rule::Trig_3_R:
    case Asu_Rule::Trig_3m_R: {
      const long long a = h[0], b = h[1], c = h[2];
      const Vec3i hex{brtl::wrap_int(a - b), brtl::wrap_int(b - c), brtl::wrap_int(a + b + c)};
      const Vec3i r = asu_apply(rule == Asu_Rule::Trig_3_R ? Asu_Rule::Trig_3 : Asu_Rule::Trig_3m, hex);
      if (r == zero3) return zero3;
      return r == hex ? h : Vec3i{brtl::wrap_neg(h[0]), brtl::wrap_neg(h[1]), brtl::wrap_neg(h[2])};
    }
    case Asu_Rule::Triclinic:
      n = normalise(h, 2, 0, 1);
      break;
    case Asu_Rule::Mono_b:
    case Asu_Rule::Mono_c:
      n = normalise(h, 2, 1, 0);
      break;
    case Asu_Rule::Mono_a:
      n = normalise(h, 0, 2, 1);
      break;
    default:
      n = normalise(h, 0, 1, 2);
      break;
  }
  return in_asu(rule, n) ? n : zero3;
}

}  // namespace detail

Vec3i asu_hkl(const Vec3i& h, const SPACE_GROUP_TYPE& spg) { return detail::asu_apply(detail::asu_rule(spg), h, &spg); }

Vec3i asu_hkl_triclinic(const Vec3i& h) { return detail::asu_apply(Asu_Rule::Triclinic, h); }

Vec3i asu_hkl_monoclinic(const Vec3i& h, std::optional<std::string_view> axis) {
  char c = 'b';
  if (axis) {
    const std::string a = canonical(*axis, 5);
    if (!a.empty()) c = a[0];
  }
  switch (c) {
    case 'a':
      return detail::asu_apply(Asu_Rule::Mono_a, h);
    case 'b':
      return detail::asu_apply(Asu_Rule::Mono_b, h);
    case 'c':
      return detail::asu_apply(Asu_Rule::Mono_c, h);
    default:
      return zero3;
  }
}

Vec3i asu_hkl_orthorhombic(const Vec3i& h) { return detail::asu_apply(Asu_Rule::Ortho, h); }

Vec3i asu_hkl_tetragonal(const Vec3i& h, std::string_view laue) {
  const std::string t = canonical(laue, 5);
  if (t == "4/m") return detail::asu_apply(Asu_Rule::Tetra_4m, h);
  if (t == "4/mmm") return detail::asu_apply(Asu_Rule::Tetra_4mmm, h);
  return zero3;
}

Vec3i asu_hkl_trigonal(const Vec3i& h, std::string_view laue) {
  const std::string t = canonical(laue, 4);
  if (t == "-3") return detail::asu_apply(Asu_Rule::Trig_3, h);
  if (t == "-3m") return detail::asu_apply(Asu_Rule::Trig_3m, h);
  if (t == "-31m") return detail::asu_apply(Asu_Rule::Trig_31m, h);
  return zero3;
}

Vec3i asu_hkl_hexagonal(const Vec3i& h, std::string_view laue) {
  const std::string t = canonical(laue, 5);
  if (t == "6/m") return detail::asu_apply(Asu_Rule::Hexa_6m, h);
  if (t == "6/mmm") return detail::asu_apply(Asu_Rule::Hexa_6mmm, h);
  return zero3;
}

Vec3i asu_hkl_cubic(const Vec3i& h, std::string_view laue) {
  const std::string t = canonical(laue, 4);
  if (t == "m-3") return detail::asu_apply(Asu_Rule::Cubic_m3, h);
  if (t == "m-3m") return detail::asu_apply(Asu_Rule::Cubic_m3m, h);
  return zero3;
}

Vec3i get_hequiv_asu(const Vec3i& h, const SPACE_GROUP_TYPE& spg) {
  Vec3i res = h;
  const int n = std::min<long long>(spg.Num_Ops, static_cast<long long>(spg.SymOp.size()));
  if (n <= 0) return h;
  const Asu_Rule rule = detail::asu_rule(spg);
  for (int i = 0; i < n; ++i) {
    res = hr_i(h, spg.SymOp[static_cast<std::size_t>(i)]);
    const Vec3i r = detail::asu_apply(rule, res);
    if (r != zero3) return r;
  }
  return res;
}

// ---- write_asu ----------------------------------------------------------

namespace {

constexpr std::string_view d_tric = "hkl: l >=0    hk0: h >=0    0k0: k >=0";
constexpr std::string_view d_mono_b = "hkl: k >=0, l >=0   hk0: h >=0";
constexpr std::string_view d_mono_c = "hkl: k >=0, l >=0   h0l: h >=0";
constexpr std::string_view d_mono_a = "hkl: h >=0, l >=0   0kl: l >=0";
constexpr std::string_view d_ortho = "hkl: h >=0, k >=0, l >=0";
constexpr std::string_view d_4m = "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0";
constexpr std::string_view d_4mmm = "hkl: h >=0, k >=0, l >=0 and h >=k";
constexpr std::string_view d_3 = "hkl: h+k>0, l>0    hk0: h>0, k>=0";
constexpr std::string_view d_31m = "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0";
constexpr std::string_view d_3m = "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0";
constexpr std::string_view d_6m = "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0";
constexpr std::string_view d_6mmm = "hkl: h >=0, k >=0, l >=0 with h >=k";
constexpr std::string_view d_m3 = "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k";
constexpr std::string_view d_m3m = "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";

std::string_view description_of_number(int number, char axis) {
  if (number <= 2) return d_tric;
  if (number <= 15) return axis == 'c' ? d_mono_c : (axis == 'a' ? d_mono_a : d_mono_b);
  if (number <= 74) return d_ortho;
  if (number <= 88) return d_4m;
  if (number <= 142) return d_4mmm;
  if (number <= 148) return d_3;
  if (number <= 167) {
    switch (number) {
      case 149: case 151: case 153: case 157: case 159: case 162: case 163:
        return d_31m;
      default:
        return d_3m;
    }
  }
  if (number <= 176) return d_6m;
  if (number <= 194) return d_6mmm;
  if (number <= 206) return d_m3;
  return d_m3m;
}

}  // namespace

void write_asu(const SPACE_GROUP_TYPE& spg, std::optional<int> unit) {
  const int u = unit.value_or(6);
  std::string text = Asu_Text.str();
  text.replace(0, 10, " [" + std::string(spg.Laue_Class.view()) + "]  ");
  std::string_view desc;
  if (spg.Number >= 1 && spg.Number <= 230) {
    // A monoclinic axis letter other than a, b, c counts as b, as in asu_hkl.
    desc = description_of_number(spg.Number, detail::monoclinic_axis(spg));
  } else {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> by_laue{{
        {"-1   ", d_tric}, {"2/m  ", d_mono_b}, {"mmm  ", d_ortho}, {"4/m  ", d_4m},
        {"4/mmm", d_4mmm}, {"-3   ", d_3}, {"-3m  ", d_3m}, {"-31m ", d_31m},
        {"6/m  ", d_6m}, {"6/mmm", d_6mmm}, {"m-3  ", d_m3}, {"m-3m ", d_m3m}}};
    for (const auto& [lc, d] : by_laue)
      if (spg.Laue_Class.view() == lc) {
        desc = d;
        break;
      }
    if (desc.empty()) {
      Asu_Text = text;
      brtl::set_error(err_refl, err_refl_mess, " SpaceGroup Laue Wrong");
      return;
    }
  }
  text.replace(10, 110, brtl::pad(desc, 110));
  Asu_Text = text;
  F::write(u, "(A)", {" => Reciprocal Asymmetric Unit "});
  F::write(u, "(A)", {"   " + Asu_Text.str()});
}

}  // namespace BRTL_Reflections_Utilities
