/*
 * Moves a space group into another basis and origin, where rotations may have fractional elements,
 * and turns such a record back into one with integer rotations. Setting_Change_NonConv builds the
 * text of the change, inverts the basis matrix, finds the centring vectors of the new cell, then
 * transforms the reduced operators and expands them by the centre and the lattice points. The
 * lattice results come back through the shared lattice_ws, so they are read after the lattice
 * calls and before anything else can refill it. Symbols are written last, because the generators
 * of the generalised symbol are picked from the finished operator list.
 */
#include "BRTL_Crystallographic_Symmetry_nonconv.h"

#include <cmath>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_gensymb.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_newcell.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

// Looks at the first two characters alone, so "IT1" counts while "It", a single letter or no code
// at all selects the default row convention.
bool it_code(std::optional<std::string_view> code) {
  if (!code || code->size() < 2) return false;
  const std::string_view c = code->substr(0, 2);
  return c == "it" || c == "IT";
}




Mat3f to_real(const Mat3i& a) {
  Mat3f r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(a[i][j]);
  return r;
}

// P^-1 (t - (I - R) p) reduced into [0,1).
Vec3f new_translation(const Mat3f& pinv, const Mat3i& r, const Vec3f& t, const Vec3f& p) {
  // Builds w = t - (I - R) p row by row before going to the new basis. For an inversion with t = 0
  // and p = (1/4, 0, 0), w is (-1/2, 0, 0); with P the identity it reduces to (1/2, 0, 0).
  Vec3f w{};
  for (int i = 0; i < 3; ++i) {
    float s = t[i];
    for (int j = 0; j < 3; ++j) s -= (static_cast<float>(i == j ? 1 : 0) - static_cast<float>(r[i][j])) * p[j];
    w[i] = s;
  }
  return BRTL_Math_General::modulo_lat(brtl::matmul(pinv, w));
}



std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

}  // namespace

void copy_ns_spg_to_spg(const NS_SPACE_GROUP_TYPE& spgn, SPACE_GROUP_TYPE& spg) {
  // The reset comes before the checks and the fields are filled after them, so a refused copy
  // leaves a default record rather than a mixture with the caller's old data.
  spg = SPACE_GROUP_TYPE{};
  init_err_symm();
  const int m = spgn.Multiplicity;
  const int nop = std::min<int>(m, static_cast<int>(spgn.SymOp.size()));
  for (int k = 0; k < nop; ++k) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const float a = std::fabs(spgn.SymOp[static_cast<std::size_t>(k)].Rot[i][j]) * 100.0f;
        // Not an integer, or one no integer element can hold (a NaN, an
        // infinity or a value beyond 2^31 would not round to itself).
        if ((a > 0.5f && a < 99.5f) || !(a < 2147483648.0f * 100.0f)) {
          brtl::set_error(err_symm, err_symm_mess, "No copy was possible for SpgN to Spg ");
          return;
        }
      }
  }
  spg.Number = spgn.Number;
  spg.HM_Symbol = spgn.HM_Symbol.view();
  spg.Hall_Symbol = spgn.Hall_Symbol.view();
  spg.Generalized_Hall = spgn.Generalized_Hall.view();
  spg.Crystal_System = spgn.Crystal_System.view();
  spg.Laue_Class = spgn.Laue_Class.view();
  spg.Point_Group = spgn.Point_Group.view();
  spg.Setting_Choice = spgn.Setting_Choice.view();
  spg.Setting_Type = spgn.Setting_Type.view();
  spg.Lattice_Type = spgn.Lattice_Type.view();
  spg.Lattice_Symbol = spgn.Lattice_Symbol.view();
  spg.Num_Lattice = spgn.Num_Lattice;
  if (!spgn.Latt_trans.empty()) {
    // The length follows Num_Lattice, not the source list: surplus source vectors are dropped and
    // places without a source stay zero. The clamp to 0 keeps a negative count from turning into a
    // huge unsigned size.
    spg.Latt_trans.assign(static_cast<std::size_t>(std::max(spgn.Num_Lattice, 0)), Vec3f{});
    for (std::size_t i = 0; i < spg.Latt_trans.size() && i < spgn.Latt_trans.size(); ++i)
      spg.Latt_trans[i] = spgn.Latt_trans[i];
  }
  spg.Bravais = spgn.Bravais.view();
  spg.Centre_Info = spgn.Centre_Info.view();
  spg.Centred = spgn.Centred;
  spg.Centre_Coord = spgn.Centre_Coord;
  spg.Num_Ops = spgn.Num_Ops;
  spg.Multiplicity = spgn.Multiplicity;
  spg.Num_Generators = spgn.Num_Generators;
  const std::size_t mm = static_cast<std::size_t>(std::max(m, 0));
  if (!spgn.SymopSymb.empty()) {
    spg.SymopSymb.assign(mm, brtl::FString<50>{});
    for (std::size_t i = 0; i < mm && i < spgn.SymopSymb.size(); ++i) spg.SymopSymb[i] = spgn.SymopSymb[i];
  }
  // The list gets Multiplicity entries even if the source holds fewer operators; the remaining
  // ones keep their default value.
  spg.SymOp.assign(mm, SYM_OPER_TYPE{});
  for (std::size_t k = 0; k < mm && k < spgn.SymOp.size(); ++k) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) spg.SymOp[k].Rot[i][j] = brtl::nint(spgn.SymOp[k].Rot[i][j]);
    spg.SymOp[k].Tr = spgn.SymOp[k].Tr;
  }
  // The record has no flag of its own: hexagonal axes are read from the
  // rotations, so that a hexagonal group copied back keeps its flag.
  std::vector<Mat3i> rots;
  for (const auto& o : spg.SymOp) rots.push_back(o.Rot);
  spg.Hexa_Flag = is_hexa(static_cast<int>(rots.size()), rots);
}

void get_setting_info(const Mat3f& mat, const Vec3f& orig, std::string& text, std::optional<std::string_view> code) {
  // The symbol is written row by row, so the rows must hold the new basis vectors; a matrix given
  // by columns is transposed first. This is the reverse of the choice made for P in
  // Setting_Change_NonConv.
  const Mat3f m = it_code(code) ? brtl::transpose(mat) : mat;
  std::string s(80, ' ');
  get_symsymbr(m, Vec3f{0.0f, 0.0f, 0.0f}, s);
  s = trimmed(s);
  const std::size_t i = s.find(',');
  // Labels go in at the first comma and then at the last: "x,y,z" becomes "a'=x, b'=y,z" and then
  // "a'=x, b'=y, c'=z".
  if (i != std::string::npos) s = "a'=" + s.substr(0, i + 1) + " b'=" + s.substr(i + 1);
  else s = "a'=" + s + " b'=";
  const std::size_t j = s.rfind(',');
  if (j != std::string::npos) s = s.substr(0, j + 1) + " c'=" + s.substr(j + 1);
  // The labels contain no x, y or z, so renaming the letters after inserting them leaves them
  // intact. The origin text is appended later and is not touched.
  for (char& c : s) {
    if (c == 'x') c = 'a';
    else if (c == 'y') c = 'b';
    else if (c == 'z') c = 'c';
  }
  s = trimmed(s);
  s += "  -> Origin: ";
  s += trimmed(BRTL_String_Utilities::frac_trans_2dig(orig));
  brtl::assign(text, s);
}

void Setting_Change_NonConv(const Mat3f& mat, const Vec3f& orig, const SPACE_GROUP_TYPE& spg,
                            NS_SPACE_GROUP_TYPE& spgn, std::optional<std::string_view> code) {
  spgn = NS_SPACE_GROUP_TYPE{};
  init_err_symm();
  std::string setting(180, ' ');
  get_setting_info(mat, orig, setting, code);
  const std::string packed = BRTL_String_Utilities::pack_string(spg.HM_Symbol.view());

  // P needs the new basis vectors as columns, so the default row form is the one transposed here.
  const Mat3f P = it_code(code) ? mat : brtl::transpose(mat);
  std::string st = trimmed(setting) + " det:";
  const Mat3f ident{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
  // Compares the matrix alone, so a pure origin shift also counts as the identity and keeps the
  // symbol without "From:" below.
  const bool is_identity = BRTL_Math_General::equal_matrix_r(P, ident, 3);
  const float det = BRTL_Math_3D::determ_a_r(mat);
  st += " " + brtl::fmt::edit_f(det, 6, 2);
  brtl::assign(setting, st);

  Mat3f Pinv{};
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(P, Pinv, ifail);
  if (ifail != 0) {
    brtl::set_error(err_symm, err_symm_mess, "Inversion Matrix Failed on: Setting_Change_NonConv");
    return;
  }

  // Centring vectors of the new cell; the origin is implied.
  std::vector<Vec3f> cen;
  // The determinant is the volume ratio of the cells and limits the search for extra lattice
  // points; 0 skips that search. Doubling a gives det = 2, and the first column of P^-1, (1/2, 0,
  // 0), becomes a centring vector.
  int n = new_cell_centring(Pinv, det > 1.0f ? brtl::nint(det) : 0, spg.Latt_trans, spg.Num_Lattice, cen);

  std::string letter(1, ' ');
  // Nothing has been stored in spgn yet, so a refusal here also leaves it in its reset state, with
  // the error already set by the call.
  if (!new_cell_lattice_type(n, cen, letter)) return;
  latsym(letter, n, std::span<const Vec3f>(cen.data(), static_cast<std::size_t>(std::max(n, 0))));

  spgn.Lattice_Type = letter;
  {
    std::string ls(1, spg.Lattice_Symbol.view().empty() ? ' ' : spg.Lattice_Symbol.view()[0]);
    ls += letter.substr(0, 1);
    spgn.Lattice_Symbol = ls;
  }

  // Reduced operators.
  std::vector<NS_SYM_OPER_TYPE> ops;
  ops.reserve(static_cast<std::size_t>(std::max(spg.Multiplicity, 1)));
  // The first operator is taken over without transformation, which is right for the identity,
  // since P^-1 I P = I. The input list must therefore start with it.
  if (!spg.SymOp.empty()) ops.push_back(NS_SYM_OPER_TYPE{to_real(spg.SymOp[0].Rot), spg.SymOp[0].Tr});
  for (int k = 1; k < spg.Num_Ops && k < static_cast<int>(spg.SymOp.size()); ++k) {
    const SYM_OPER_TYPE& op = spg.SymOp[static_cast<std::size_t>(k)];
    // Conjugation expresses the rotation in the new basis and can make it non-integral: with a
    // doubled, a fourfold axis along c gets the elements -1/2 and 2 in place of -1 and 1.
    const Mat3f r = brtl::matmul(Pinv, brtl::matmul(to_real(op.Rot), P));
    bool seen = false;
    // Rotations alone are compared, so an operator that repeats a rotation is dropped whatever its
    // translation. Num_Ops can thus end up smaller than in the source group.
    for (const auto& o : ops)
      if (BRTL_Math_General::equal_matrix_r(r, o.Rot, 3)) { seen = true; break; }
    if (seen) continue;
    ops.push_back(NS_SYM_OPER_TYPE{r, new_translation(Pinv, op.Rot, op.Tr, orig)});
  }
  spgn.Num_Ops = static_cast<int>(ops.size());

  // Centre of symmetry.
  spgn.Centred = spg.Centred;
  spgn.Centre_Coord = spg.Centre_Coord;
  if (spg.Centred != 1 && spg.Num_Ops < static_cast<int>(spg.SymOp.size())) {
    // Relies on the order of the source list: the operator right after the reduced set must be the
    // inversion.
    const SYM_OPER_TYPE& inv = spg.SymOp[static_cast<std::size_t>(spg.Num_Ops)];
    const Vec3f t = new_translation(Pinv, inv.Rot, inv.Tr, orig);
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) > 0.0006f) {
      spgn.Centred = 0;
      // The operator -x + t leaves the point t/2 fixed, so t = (1/2, 0, 0) puts the centre at
      // (1/4, 0, 0). Centred is 0 for a centre away from the origin and 2 for one at the origin.
      spgn.Centre_Coord = {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
    } else {
      spgn.Centred = 2;
      spgn.Centre_Coord = {0.0f, 0.0f, 0.0f};
    }
  }

  const int nlat = lattice_ws.Count;
  const int f = spgn.Centred == 1 ? 1 : 2;
  // nlat counts the origin too. Four reduced operators with a centre and two lattice points give 2
  // * 4 * 2 = 16, exactly the places that the expansion below fills.
  spgn.Multiplicity = f * spgn.Num_Ops * nlat;
  spgn.SymOp.assign(static_cast<std::size_t>(spgn.Multiplicity), NS_SYM_OPER_TYPE{});
  spgn.SymopSymb.assign(static_cast<std::size_t>(spgn.Multiplicity), brtl::FString<50>{});
  for (int i = 0; i < spgn.Num_Ops; ++i) spgn.SymOp[static_cast<std::size_t>(i)] = ops[static_cast<std::size_t>(i)];

  spgn.Num_Lattice = nlat;
  spgn.Latt_trans.assign(static_cast<std::size_t>(nlat), Vec3f{});
  for (int i = 0; i < nlat; ++i) spgn.Latt_trans[static_cast<std::size_t>(i)] = lattice_ws.Trans[static_cast<std::size_t>(i)];
  spgn.Crystal_System = spg.Crystal_System.view();
  // The field holds 90 characters while the text may be longer; what is cut is the tail, where the
  // determinant stands.
  spgn.Setting_Type = std::string_view(setting).substr(0, 90);
  if (lattice_ws.Number >= 1 && lattice_ws.Number <= 8)
    spgn.Bravais = Lattice_Table[static_cast<std::size_t>(lattice_ws.Number - 1)];
  if (spgn.Centred == 1) spgn.Centre_Info = "Acentric";
  else spgn.Centre_Info = "Centric, -1 at " + trimmed(BRTL_String_Utilities::frac_trans_2dig(spgn.Centre_Coord));
  spgn.Num_Generators = spg.Num_Generators;
  spgn.Point_Group = spg.Point_Group.view();
  spgn.Laue_Class = spg.Laue_Class.view();
  spgn.Number = spg.Number;

  // Full list: centre, then lattice points.
  const int nop = spgn.Num_Ops;
  int m = nop;
  if (spgn.Centred != 1) {
    for (int i = 0; i < nop; ++i) {
      const NS_SYM_OPER_TYPE& o = spgn.SymOp[static_cast<std::size_t>(i)];
      NS_SYM_OPER_TYPE w;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) w.Rot[a][b] = -o.Rot[a][b];
      // Inversion through c after (R, t) gives (-R, 2c - t). With c = (1/4, 0, 0) and t = (1/2, 0,
      // 0) the new translation is zero.
      for (int a = 0; a < 3; ++a) w.Tr[a] = 2.0f * spgn.Centre_Coord[a] - o.Tr[a];
      w.Tr = BRTL_Math_General::modulo_lat(w.Tr);
      spgn.SymOp[static_cast<std::size_t>(nop + i)] = w;
    }
    m = 2 * nop;
  }
  // The block of m operators, centre included, must be complete before it is copied for each
  // further lattice point. With m = 8, L = 1 fills places 8 to 15.
  for (int L = 1; L < nlat; ++L)
    for (int j = 0; j < m; ++j) {
      NS_SYM_OPER_TYPE w = spgn.SymOp[static_cast<std::size_t>(j)];
      for (int a = 0; a < 3; ++a) w.Tr[a] += spgn.Latt_trans[static_cast<std::size_t>(L)][a];
      w.Tr = BRTL_Math_General::modulo_lat(w.Tr);
      spgn.SymOp[static_cast<std::size_t>(m * L + j)] = w;
    }
  for (int i = 0; i < spgn.Multiplicity; ++i) {
    std::string s(50, ' ');
    get_symsymbr(spgn.SymOp[static_cast<std::size_t>(i)].Rot, spgn.SymOp[static_cast<std::size_t>(i)].Tr, s);
    spgn.SymopSymb[static_cast<std::size_t>(i)] = s;
  }

  spgn.Hall_Symbol = "From:" + trimmed(spg.Hall_Symbol.view());
  spgn.HM_Symbol = "From:" + trimmed(spg.HM_Symbol.view());
  // These assignments override the line above: an unchanged basis keeps the packed symbol as it
  // is, and a group without a number gets the packed form after "From:".
  if (is_identity) spgn.HM_Symbol = packed;
  else if (spgn.Number == 0) spgn.HM_Symbol = "From:" + packed;

  // Generators of the generalised symbol.
  std::vector<std::string> gen;
  const std::string lt = letter.substr(0, 1);
  if (spgn.Centred == 0) {
    gen.push_back(lt);
    // A centre away from the origin cannot be expressed by the "-" before the lattice letter, so
    // the inversion is given as a generator of its own. Place nop holds it, being the identity
    // combined with the centre.
    if (nop < spgn.Multiplicity) gen.push_back(trimmed(spgn.SymopSymb[static_cast<std::size_t>(nop)].view()));
  } else if (spgn.Centred == 1) {
    gen.push_back(lt);
  } else {
    gen.push_back("-" + lt);
  }
  // A group whose reduced set is the identity alone has no further generator.
  if (nop >= 2) gen.push_back(trimmed(spgn.SymopSymb[1].view()));
  if (nop >= 4) gen.push_back(trimmed(spgn.SymopSymb[2].view()));
  for (auto& g : gen) g = brtl::pad(g, 80);
  std::string gsym(90, ' ');
  get_gensymb_from_gener(gen, static_cast<int>(gen.size()), gsym);
  spgn.Generalized_Hall = gsym;
}

}  // namespace BRTL_Crystallographic_Symmetry
