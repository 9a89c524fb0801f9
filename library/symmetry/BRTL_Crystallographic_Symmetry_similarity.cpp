/*
 * Rebuilds a space group in a new cell and origin by deriving fresh generators instead of
 * transforming the finished operator list. similar_group chooses a lattice letter, transforms the
 * operators of the given group, keeps those that pass translation windows and axis tests, adds the
 * inversion, and lets Set_SpaceGroup generate the group from the remaining texts. If foreign pure
 * translations appear, it retries with fewer generators. Both public functions run this one path
 * and differ only in the strict flag. Failures are reported through the shared err_symm.
 */
#include "BRTL_Crystallographic_Symmetry_similarity.h"

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_elements.h"
#include "BRTL_Crystallographic_Symmetry_hallgen.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_newcell.h"
#include "BRTL_Crystallographic_Symmetry_nonconv.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Crystallographic_Symmetry_system.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {






// Zero passes in any window; otherwise a component must lie between lo and hi, both ends included.
// With lo = hi = 0.5 the shift (0, 0.5, 0) passes while 0.25 and 0.75 fail, which leaves only zero
// and half-cell shifts.
bool passes(const Vec3f& t, float lo, float hi) {
  for (float c : t)
    if ((c > 0.0f && c < lo) || c > hi) return false;
  return true;
}

// Minv (t - (I - R) orig), reduced.
Vec3f new_translation(const Mat3f& minv, const SYM_OPER_TYPE& op, const Vec3f& orig) {
  // An inversion with Tr = 0 and orig = (1/4, 1/4, 1/4) has I - R = 2I, so w = (-1/2, -1/2, -1/2)
  // before the change of basis.
  Vec3f w{};
  for (int i = 0; i < 3; ++i) {
    float s = op.Tr[i];
    for (int j = 0; j < 3; ++j) s -= (static_cast<float>(i == j ? 1 : 0) - static_cast<float>(op.Rot[i][j])) * orig[j];
    w[i] = s;
  }
  return BRTL_Math_General::modulo_lat(brtl::matmul(minv, w));
}

// R' = Minv R M when it is an integral matrix with entries of magnitude <= 1.
bool new_rotation(const Mat3f& minv, const Mat3f& m, const Mat3i& r, Mat3i& out) {
  Mat3f rf{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rf[i][j] = static_cast<float>(r[i][j]);
  const Mat3f rp = brtl::matmul(minv, brtl::matmul(rf, m));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // out is filled while it is being tested, so after a false return it may be incomplete and
      // must not be used.
      out[i][j] = brtl::nint(rp[i][j]);
      if (std::abs(out[i][j]) > 1) return false;
    }
  // The unrounded product is tested here: an entry of 0.5 would round to an acceptable integer and
  // get past the magnitude check.
  return BRTL_Math_General::zbelongm(rp);
}

}  // namespace

namespace {

// The rebuild; `strict` adds the completeness check of similar_transf_sg
// and keeps the whole lattice text in the symbol.
void similar_group(const Mat3f& Mat, const Vec3f& orig, const SPACE_GROUP_TYPE& SpG, SPACE_GROUP_TYPE& SpGn,
                   std::optional<std::string_view> matkind, std::optional<std::string_view> fix_lat, bool strict) {
  // SpGn is wiped before SpG is read, so the two arguments must be different objects.
  SpGn = SPACE_GROUP_TYPE{};
  err_symm = false;
  std::string setting(80, ' ');
  get_setting_info(Mat, orig, setting, matkind);
  const std::string packed = BRTL_String_Utilities::pack_string(SpG.HM_Symbol.view());
  const std::string old_system(brtl::trim_right(SpG.Crystal_System.view()));

  const bool it = matkind && matkind->size() >= 2 && (matkind->substr(0, 2) == "it" || matkind->substr(0, 2) == "IT");
  // From here on M holds the new basis vectors as columns, whichever convention the caller used;
  // both Minv R M and the translation formula need that form.
  const Mat3f M = it ? Mat : brtl::transpose(Mat);
  const float d = BRTL_Math_3D::determ_a_r(Mat);
  const int idet = static_cast<int>(d);
  Mat3f Minv{};
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(M, Minv, ifail);
  if (ifail != 0) {
    brtl::set_error(err_symm, err_symm_mess, "Inversion Matrix Failed on: similar_SG");
    return;
  }

  // Lattice letter.
  char letter = 'P';
  if (fix_lat) {
    letter = fix_lat->empty() ? ' ' : (*fix_lat)[0];
  } else {
    std::vector<Vec3f> cen;
    int n = new_cell_centring(Minv, idet, SpG.Latt_trans, SpG.Num_Lattice, cen);
    std::string l(1, ' ');
    if (!new_cell_lattice_type(n, cen, l)) return;
    letter = l.empty() ? 'P' : l[0];
    if (letter == 'Z') {
      if (n == 0) {
        letter = 'P';
      } else {
        bool fa = false, fb = false, fc = false, fi = false, fr = false, ff = false;
        const Vec3i table[6] = {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}};
        for (int q = 0; q < n; ++q) {
          const Vec3f& v = cen[static_cast<std::size_t>(q)];
          // Twelfths turn halves and thirds into whole numbers, so vectors compare exactly: (2/3,
          // 1/3, 1/3) becomes (8, 4, 4) and matches the fifth row. Both rhombohedral rows set fr.
          const Vec3i iv{brtl::nint(12.0f * v[0]), brtl::nint(12.0f * v[1]), brtl::nint(12.0f * v[2])};
          for (int t = 0; t < 6; ++t)
            if (BRTL_Math_General::equal_vector_i(iv, table[t], 3)) {
              bool* flag[6] = {&fa, &fb, &fc, &fi, &fr, &fr};
              *flag[t] = true;
              break;
            }
        }
        // Two different face centrings imply the third, since (0, 1/2, 1/2) + (1/2, 0, 1/2) =
        // (1/2, 1/2, 0) modulo 1, so they are merged into F.
        if ((fa ? 1 : 0) + (fb ? 1 : 0) + (fc ? 1 : 0) >= 2) {
          ff = true;
          fa = fb = fc = fi = false;
        }
        letter = 'P';
        if (fa) letter = 'A';
        if (fb) letter = 'B';
        if (fc) letter = 'C';
        if (fi) letter = 'I';
        if (fr) letter = 'R';
        if (ff) letter = 'F';
      }
    }
  }

  std::vector<std::string> gen;
  // Only independent centring vectors are listed: for F the third face is the product of the two
  // given, and for R the vector (1/3, 2/3, 2/3) is twice the first. They stand at the front of
  // gen, so the trimming loop below drops them last.
  switch (letter) {
    case 'R': gen.push_back("x+2/3,y+1/3,z+1/3"); break;
    case 'I': gen.push_back("x+1/2,y+1/2,z+1/2"); break;
    case 'F': gen.push_back("x+1/2,y+1/2,z"); gen.push_back("x+1/2,y,z+1/2"); break;
    case 'C': gen.push_back("x+1/2,y+1/2,z"); break;
    case 'B': gen.push_back("x+1/2,y,z+1/2"); break;
    case 'A': gen.push_back("x,y+1/2,z+1/2"); break;
    default: break;
  }

  float lo = 0.5f, hi = 0.5f;
  if (old_system == "Triclinic") { lo = 0.0f; hi = 1.0f; }
  else if (old_system == "Orthorhombic" && letter == 'F') { lo = 0.25f; hi = 0.75f; }
  else if (old_system == "Tetragonal" || old_system == "Cubic") { lo = 0.25f; hi = 0.75f; }
  else if (old_system == "Rhombohedral" || old_system == "Hexagonal" || old_system == "Trigonal") { lo = 1.0f / 6; hi = 5.0f / 6; }

  // Operators of SpG that keep integral rotations in the new cell, with the
  // inversion: the point group the result must have.
  int kept_rotations = 1;
  for (int k = 1; k < SpG.Num_Ops && k < static_cast<int>(SpG.SymOp.size()); ++k) {
    const SYM_OPER_TYPE& op = SpG.SymOp[static_cast<std::size_t>(k)];
    Mat3i rp{};
    if (!new_rotation(Minv, M, op.Rot, rp)) continue;
    // Counted before the window test, so that the strict check can notice operators which the
    // filters drop.
    ++kept_rotations;
    const Vec3f t = new_translation(Minv, op, orig);
    if (!passes(t, lo, hi)) continue;
    std::string s(40, ' ');
    get_symsymbi(rp, t, s);
    gen.emplace_back(brtl::trim_right(s));
  }

  // Second window and axis tests.
  std::vector<Mat3i> rots;
  // The rotations are read back from the texts, so the crystal system is that of the generators
  // that survived the first window. Centring generators carry the identity and do not change the
  // axis counts.
  for (const auto& g : gen) {
    Mat3i r{};
    read_xsym(g, 1, r, nullptr, false);
    rots.push_back(r);
  }
  int code = 1;
  char fam = ' ';
  if (!rots.empty()) get_crystal_system_r_op(static_cast<int>(rots.size()), rots, code, fam);
  float lo2 = 0.0f, hi2 = 1.0f;
  switch (code) {
    case 2: lo2 = 0.5f; hi2 = 0.5f; break;
    case 3: if (letter == 'F') { lo2 = 0.25f; hi2 = 0.75f; } else { lo2 = 0.5f; hi2 = 0.5f; } break;
    case 4: lo2 = 0.25f; hi2 = 0.75f; break;
    case 5: case 6: lo2 = 1.0f / 6; hi2 = 5.0f / 6; break;
    case 7: lo2 = 0.25f; hi2 = 0.75f; break;
    default: break;
  }
  std::vector<std::string> kept;
  for (const auto& g : gen) {
    Mat3i r{};
    Vec3f t{};
    read_xsym(g, 1, r, &t, false);
    if (!passes(BRTL_Math_General::modulo_lat(t), lo2, hi2)) continue;
    const std::size_t i1 = g.find(','), i2 = g.rfind(',');
    if (i1 != std::string::npos && i2 != std::string::npos && i2 > i1) {
      const std::string c1 = g.substr(0, i1 + 1), c2 = g.substr(i1, i2 - i1 + 1), c3 = g.substr(i2);
      auto has = [](const std::string& s, const char* set) { return s.find_first_of(set) != std::string::npos; };
      // For codes 1 to 3 each coordinate may depend only on its own axis: -x,y,-z stays and y,x,-z
      // goes.
      if (code >= 1 && code <= 3 && (has(c1, "yz") || has(c2, "xz") || has(c3, "xy"))) continue;
      // For codes 4 to 6 x and y may mix but z must stay apart: -y,x,z+1/4 stays and z,x,y goes.
      // Code 7 has no axis test.
      if (code >= 4 && code <= 6 && (has(g.substr(0, i2 + 1), "z") || has(c3, "xy"))) continue;
    }
    kept.push_back(g);
  }
  gen = kept;

  if (SpG.Centred != 1 && SpG.Num_Ops < static_cast<int>(SpG.SymOp.size())) {
    // The operator right after the first Num_Ops is taken as the inversion. Its rotation -I is the
    // same in any basis, so only the translation is transformed.
    const SYM_OPER_TYPE& inv = SpG.SymOp[static_cast<std::size_t>(SpG.Num_Ops)];
    Vec3f t = new_translation(Minv, inv, orig);
    if (lattice_trans(t, std::string(1, letter))) t = {0.0f, 0.0f, 0.0f};
    if (passes(t, lo2, hi2)) {
      std::string s(40, ' ');
      get_symsymbi(inv.Rot, t, s);
      gen.emplace_back(brtl::trim_right(s));
    }
  }
  for (auto& g : gen) g = brtl::pad(g, 40);

  // Build; drop trailing generators that bring in foreign translations.
  int ngen = static_cast<int>(gen.size());
  // Each pass rebuilds from the first ngen texts. The inversion, when present, is last in the list
  // and is given up first; the loop ends at the latest with ngen = 0.
  for (;;) {
    Set_SpaceGroup("  ", SpGn, std::span<const std::string>(gen.data(), static_cast<std::size_t>(ngen)), ngen, "GEN");
    bool foreign = false;
    for (int j = 0; j < SpGn.Multiplicity && !foreign; ++j) {
      std::string sym(80, ' ');
      symmetry_symbol_str(SpGn.SymOp[static_cast<std::size_t>(j)].Rot, SpGn.SymOp[static_cast<std::size_t>(j)].Tr, sym);
      const std::string a = brtl::adjustl(sym);
      if (!a.empty() && a[0] == 't' &&
          !lattice_trans(SpGn.SymOp[static_cast<std::size_t>(j)].Tr, SpGn.Lattice_Type.view()))
        foreign = true;
    }
    if (!foreign || ngen == 0) break;
    --ngen;
  }

  std::string hm = "From(" + packed + ")";
  if (fix_lat) hm += " Lat:" + (strict ? std::string(*fix_lat) : std::string(1, letter));
  SpGn.HM_Symbol = hm;
  get_hallsymb_from_gener(SpGn);
  SpGn.Setting_Type = brtl::pad(std::string_view(setting), 90);

  // Every operator that stays integral must be there.
  if (strict && !fix_lat) {
    const int centre = SpG.Centred != 1 ? 2 : 1;
    const int lat = std::max(SpGn.Num_Lattice, 1);
    // With 4 kept rotations including the identity, a centre and a C lattice, 4 * 2 * 2 = 16
    // operators are expected.
    const int expected = kept_rotations * centre * lat;
    if (SpGn.Multiplicity != expected)
      brtl::set_error(err_symm, err_symm_mess, " similar_transf_sg: the new group lost operators of the given group");
  }
}

}  // namespace

void similar_transf_sg(const Mat3f& Mat, const Vec3f& orig, const SPACE_GROUP_TYPE& SpG, SPACE_GROUP_TYPE& SpGn,
                       std::optional<std::string_view> matkind, std::optional<std::string_view> fix_lat) {
  similar_group(Mat, orig, SpG, SpGn, matkind, fix_lat, true);
}

void similar_SG(const Mat3f& Mat, const Vec3f& orig, const SPACE_GROUP_TYPE& SpG, SPACE_GROUP_TYPE& SpGn,
                std::optional<std::string_view> matkind, std::optional<std::string_view> fix_lat) {
  similar_group(Mat, orig, SpG, SpGn, matkind, fix_lat, false);
}

}  // namespace BRTL_Crystallographic_Symmetry
