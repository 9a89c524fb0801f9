#include "BRTL_Propagation_Vectors.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Propagation_Vectors {

namespace {

using BRTL_Crystallographic_Symmetry::Set_SpaceGroup;
using BRTL_Reflections_Utilities::hkl_equalr;
using BRTL_Reflections_Utilities::hr_r;

bool lattice_rule(const Vec3f& d, std::string_view lattice) {
  if (!BRTL_Math_General::zbelongv(std::span<const float>(d.data(), 3))) return false;
  const int p = brtl::nint(d[0]), q = brtl::nint(d[1]), r = brtl::nint(d[2]);
  auto even = [](int v) { return v % 2 == 0; };
  const char c = lattice.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(lattice[0])));
  switch (c) {
    case 'P': return true;
    case 'A': return even(q + r);
    case 'B': return even(p + r);
    case 'C': return even(p + q);
    case 'I': return even(p + q + r);
    case 'F': return even(p + q) && even(p + r) && even(q + r);
    case 'R': return (-p + q + r) % 3 == 0;
    default: return false;
  }
}

Vec3f neg(const Vec3f& v) { return {-v[0], -v[1], -v[2]}; }

std::string op_symbol(const SPACE_GROUP_TYPE& g, int op) {
  if (op < 1 || op > static_cast<int>(g.SymopSymb.size())) return {};
  return std::string(g.SymopSymb[static_cast<std::size_t>(op - 1)].trimmed());
}

const BRTL_Crystallographic_Symmetry::SYM_OPER_TYPE& op_of(const SPACE_GROUP_TYPE& g, int op) {
  return g.SymOp[static_cast<std::size_t>(op - 1)];
}

std::string f84(const Vec3f& v) {
  return brtl::fmt::edit_f(v[0], 8, 4) + brtl::fmt::edit_f(v[1], 8, 4) + brtl::fmt::edit_f(v[2], 8, 4);
}

// Operators carrying k onto the arm equivalent to -k (column of that arm
// from row 1 up to the first zero), when -k is in the star but not
// equivalent to k; empty otherwise.
std::vector<int> minus_k_arm_ops(const GROUP_K_TYPE& gk) {
  std::vector<int> ops;
  if (gk.Minus_K_Equivalent || !gk.Minus_K_In_Star || gk.Num_Arms < 2) return ops;
  const std::string lat(gk.Parent_Group.Lattice_Type.view());
  const Vec3f mk = neg(gk.Star_Arms[0]);
  for (int a = 2; a <= gk.Num_Arms; ++a) {
    if (!Reciprocal_Lattice_Equal(mk, gk.Star_Arms[static_cast<std::size_t>(a - 1)], lat)) continue;
    for (int row = 1; row <= max_arms; ++row) {
      const int op = gk.Coset_Ops[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(a - 1)];
      if (op == 0) break;
      ops.push_back(op);
    }
    break;
  }
  return ops;
}

}  // namespace

bool Reciprocal_Lattice_Equal(const Vec3f& h, const Vec3f& k, std::string_view lattice) {
  return lattice_rule(Vec3f{h[0] - k[0], h[1] - k[1], h[2] - k[2]}, lattice);
}

bool Is_Minus_K_Equivalent(const Vec3f& k, std::string_view lattice) {
  return lattice_rule(Vec3f{2.0f * k[0], 2.0f * k[1], 2.0f * k[2]}, lattice);
}

void Build_K_Group(const Vec3f& k, const SPACE_GROUP_TYPE& spg, GROUP_K_TYPE& gk, bool extended) {
  gk = GROUP_K_TYPE{};
  std::array<int, max_arms> row{};
  row.fill(1);
  gk.Parent_Group = spg;
  gk.Op_List[0] = 1;
  gk.Op_List[max_op_list - 1] = 1;
  gk.Num_Arms = 1;
  gk.Star_Arms[0] = k;
  gk.Num_Little_Ops = 1;
  gk.Minus_K_Equivalent = true;
  const std::string lat(gk.Parent_Group.Lattice_Type.view());
  auto equal = [&](const Vec3f& a, const Vec3f& b) { return Reciprocal_Lattice_Equal(a, b, lat); };
  const Vec3f mk = neg(k);
  // A group whose operator list is shorter than its counts is examined as
  // far as the list goes.
  const int nops = std::min(spg.Num_Ops, static_cast<int>(spg.SymOp.size()));
  int examined = 0;
  if (spg.Centred == 1 || nops + 1 > static_cast<int>(spg.SymOp.size())) {
    gk.Minus_K_In_Star = false;
    // The identity counts too: where -k = k modulo the lattice (k = 0 or a
    // half-integer vector) -k is k itself, an arm of every star.
    for (int i = 1; i <= nops; ++i)
      if (equal(hr_r(k, op_of(spg, i)), mk)) gk.Minus_K_In_Star = true;
    if (!equal(mk, k)) gk.Minus_K_Equivalent = false;
    examined = nops;
    if (spg.Centred != 1) gk.Minus_K_In_Star = true;
  } else {
    gk.Minus_K_In_Star = true;
    if (!equal(hr_r(k, op_of(spg, nops + 1)), k)) gk.Minus_K_Equivalent = false;
    examined = 2 * nops;
  }
  examined = std::min(examined, static_cast<int>(spg.SymOp.size()));
  for (int i = 2; i <= examined; ++i) {
    const Vec3f v = hr_r(k, op_of(spg, i));
    if (equal(v, k)) {
      ++gk.Num_Little_Ops;
      gk.Op_List[static_cast<std::size_t>(gk.Num_Little_Ops - 1)] = i;
      gk.Coset_Ops[static_cast<std::size_t>(gk.Num_Little_Ops - 1)][0] = i;
      continue;
    }
    bool found = false;
    for (int a = 1; a <= gk.Num_Arms; ++a) {
      if (!equal(v, gk.Star_Arms[static_cast<std::size_t>(a - 1)])) continue;
      int& r = row[static_cast<std::size_t>(a - 1)];
      found = true;
      if (r >= max_arms) break;
      ++r;
      gk.Coset_Ops[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(a - 1)] = i;
      break;
    }
    if (!found && gk.Num_Arms < max_arms) {
      const int a = ++gk.Num_Arms;
      gk.Star_Arms[static_cast<std::size_t>(a - 1)] = v;
      gk.Op_List[static_cast<std::size_t>(max_op_list - a)] = i;
      gk.Coset_Ops[0][static_cast<std::size_t>(a - 1)] = i;
    }
  }
  if (extended) {
    const std::vector<int> ops = minus_k_arm_ops(gk);
    int pos = gk.Num_Little_Ops;
    for (int op : ops) {
      if (pos >= max_op_list - gk.Num_Arms) break;
      gk.Op_List[static_cast<std::size_t>(pos++)] = op;
    }
  }
}

bool Equivalent_K_Vectors(const Vec3f& h1, const Vec3f& h2, const GROUP_K_TYPE& gk, std::optional<bool> friedel) {
  const SPACE_GROUP_TYPE& g = gk.Parent_Group;
  const bool use_minus = friedel.value_or(false) && g.Centred != 2 && gk.Minus_K_Equivalent;
  for (int j = 1; j <= gk.Num_Little_Ops; ++j) {
    const int op = gk.Op_List[static_cast<std::size_t>(j - 1)];
    if (op < 1 || op > static_cast<int>(g.SymOp.size())) continue;
    const Vec3f v = hr_r(h1, op_of(g, op));
    if (hkl_equalr(v, h2)) return true;
    if (use_minus && hkl_equalr(neg(v), h2)) return true;
  }
  return false;
}

void Build_Little_Group(const GROUP_K_TYPE& gk, SPACE_GROUP_TYPE& little, bool extended) {
  const SPACE_GROUP_TYPE& g = gk.Parent_Group;
  std::vector<std::string> gen;
  gen.reserve(static_cast<std::size_t>(std::max(g.Multiplicity, 0)));
  const int limit = g.Centred != 1 ? g.Num_Ops + 1 : g.Num_Ops;
  for (int j = 2; j <= gk.Num_Little_Ops; ++j) {
    const int op = gk.Op_List[static_cast<std::size_t>(j - 1)];
    if (op > limit) break;
    gen.push_back(op_symbol(g, op));
  }
  if (extended && !gk.Minus_K_Equivalent) {
    for (int j = gk.Num_Little_Ops + 1; j <= std::min(2 * gk.Num_Little_Ops, max_op_list); ++j) {
      const int op = gk.Op_List[static_cast<std::size_t>(j - 1)];
      if (op != 0) gen.push_back(op_symbol(g, op));
    }
  }
  const char l = g.Lattice_Type.view().empty() ? ' ' : g.Lattice_Type.view()[0];
  switch (l) {
    case 'A': gen.push_back("x,y+1/2,z+1/2"); break;
    case 'B': gen.push_back("x+1/2,y,z+1/2"); break;
    case 'C': gen.push_back("x+1/2,y+1/2,z"); break;
    case 'F': gen.push_back("x+1/2,y+1/2,z"); gen.push_back("x+1/2,y,z+1/2"); break;
    case 'I': gen.push_back("x+1/2,y+1/2,z+1/2"); break;
    case 'R': gen.push_back("x+2/3,y+1/3,z+1/3"); break;
    default: break;
  }
  for (auto& s : gen) s = brtl::pad(s, 50);
  Set_SpaceGroup(" ", little, std::span<const std::string>(gen.data(), gen.size()), static_cast<int>(gen.size()),
                 "GEN");
}

void Write_K_Group_Info(const GROUP_K_TYPE& gk, int lun) {
  using brtl::fmt::edit_i;
  const SPACE_GROUP_TYPE& g = gk.Parent_Group;
  auto out = [lun](const std::string& s) { brtl::units::write_line(lun, s); };
  const Vec3f k = gk.Star_Arms[0];
  out("");
  out("      PROPAGATION VECTOR GROUP INFORMATION");
  out("      ====================================");
  out("");
  out(" => The input propagation vector is: K=(" + f84(k) + " )");
  const std::vector<int> minus_ops = minus_k_arm_ops(gk);
  if (gk.Minus_K_Equivalent)
    out(" =>  K .. IS .. equivalent to -K, the extended little group is G(k) ");
  else if (gk.Minus_K_In_Star)
    out(" =>  K .. IS NOT .. equivalent to -K, the extended little group is G(k,-k) ");
  else
    out(" => -K .. IS NOT .. in the star of k, the extended little group is G(k,-k)=G(k) ");
  out(" => The operators following the k-vectors constitute the co-set decomposition G[Gk]");
  out("    The list of equivalent k-vectors are also given on the right of operators.     ");

  std::vector<int> ext(gk.Op_List.begin(), gk.Op_List.begin() + std::clamp(gk.Num_Little_Ops, 0, max_op_list));
  if (!gk.Minus_K_Equivalent && gk.Minus_K_In_Star) ext.insert(ext.end(), minus_ops.begin(), minus_ops.end());
  std::string line = " => Numerals of the extended little group operators:  {";
  if (ext.size() == 1) {
    line += edit_i(ext[0], 3) + "}";
  } else {
    for (std::size_t i = 0; i < ext.size(); ++i) line += edit_i(ext[i], 3) + (i + 1 < ext.size() ? "," : " }");
  }
  out(line);
  out(" => The star of K is formed by the following " + edit_i(gk.Num_Arms, 3) + " vectors:");
  out("");

  std::size_t width = 0;
  for (int i = 0; i < g.Multiplicity && i < static_cast<int>(g.SymopSymb.size()); ++i)
    width = std::max(width, g.SymopSymb[static_cast<std::size_t>(i)].trimmed().size());
  width = std::min<std::size_t>(width, 50);
  const std::string lat(g.Lattice_Type.view());
  for (int a = 1; a <= gk.Num_Arms && a <= max_arms; ++a) {
    const Vec3f& arm = gk.Star_Arms[static_cast<std::size_t>(a - 1)];
    const std::string label = brtl::pad("k_" + std::to_string(a), 4);
    const std::string prefix = Reciprocal_Lattice_Equal(neg(k), arm, lat) ? "  Eqv. -K: " : std::string(11, ' ');
    const int rep = gk.Op_List[static_cast<std::size_t>(max_op_list - a)];
    out("");
    out(prefix + label + " = (" + f84(arm) + " )    Op: (" + edit_i(rep, 3) + ") " + op_symbol(g, rep));
    for (int r = 2; r <= max_arms; ++r) {
      const int op = gk.Coset_Ops[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(a - 1)];
      if (op == 0) break;
      const Vec3f v = hr_r(k, op_of(g, op));
      out(std::string(49, ' ') + "Op: (" + edit_i(op, 3) + ") " + brtl::pad(op_symbol(g, op), width) + "  -> ( " +
          f84(v) + " )");
    }
  }
  out("");
  out(" => G_k has the following symmetry operators: ");
  out("");
  for (int j = 1; j <= gk.Num_Little_Ops && j <= max_op_list; ++j) {
    const int op = gk.Op_List[static_cast<std::size_t>(j - 1)];
    out("    " + edit_i(j, 3) + " SYMM(" + edit_i(op, 3) + ") = " + op_symbol(g, op));
  }
  if (!gk.Minus_K_Equivalent && g.Centred == 1) {
    out("");
    out(" => The original space group is non-centrosymmetric and K is not equivalent to -K");
    out("    If the vector k=-K does not appear within the arm of the K-vector, the propagation");
    out("    vector k=-K should be included in applications where final vector components have ");
    out("    to be real values.   ");
    out("");
  }
}

}  // namespace BRTL_Propagation_Vectors
