// Distances and angles with standard deviations around atoms, with the
// restraints file and the CIF geometry loops.
#include <algorithm>
#include <cmath>

#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Geometry_Calc_search.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_sigma.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Geometry_Calc {

using BRTL_Crystallographic_Symmetry::applyso;
using BRTL_Math_General::acosd_sp;
namespace fmt = brtl::fmt;
namespace units = brtl::units;

namespace {

// Strips blanks and no other white space; an all-blank string comes back empty.
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string ltrim(const std::string& s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string::npos ? std::string() : s.substr(p);
}
// Pads but never shortens, so a text longer than w passes whole. Where a column must not grow, cut
// is used instead.
std::string padr(std::string s, std::size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}
// Gives exactly w characters: padding first means a short text is filled with blanks and a long
// one loses its end.
std::string cut(std::string s, std::size_t w) {
  s = padr(std::move(s), w);
  return s.substr(0, w);
}

// Listing name: the first 6 characters, short labels shifted right by one
// or two blanks.
std::string display_name(const brtl::FString<20>& label) {
  // "O" becomes "  O   ", "Fe1" becomes " Fe1  ", and a label of six or more characters fills the
  // field with its first six.
  const std::string t = label.tstr();
  if (t.size() == 1) return cut("  " + t, 6);
  if (t.size() <= 5) return cut(" " + t, 6);
  return t.substr(0, 6);
}
// The same shift for the restraint and CIF outputs, but never cut.
std::string full_name(const brtl::FString<20>& label) {
  const std::string t = label.tstr();
  if (t.size() == 1) return "  " + t;
  if (t.size() <= 5) return " " + t;
  return t;
}

// SetNum_Std gets a field of 20 blanks to write the value and its deviation into. Blanks at the
// end are not removed here, so callers cut the text or print it through a fixed-width format.
std::string value_sigma(float v, float s) {
  std::string t(20, ' ');
  BRTL_String_Utilities::SetNum_Std(v, s, t);
  return t;
}

// Trimmed on the right so that the code can be joined straight to the text that follows it in a
// DFIX or AFIX line.
std::string symtrans(int n, const Vec3f& t) {
  std::string code(8, ' ');
  BRTL_Crystallographic_Symmetry::write_symtrans_code(n, t, code);
  return rtrim(code);
}

// Each translation is written as one digit with 5 standing for no shift: operator 3 with (0, -1,
// 1) gives "   3_546". The one-character fields have room for translations from -5 to 4.
std::string cif_code(int j, const Vec3f& t) {
  return fmt::format_line("(a,i3,a,3i1)", {" ", j, "_", brtl::nint(t[0] + 5.0f), brtl::nint(t[1] + 5.0f),
                                            brtl::nint(t[2] + 5.0f)});
}

std::string frac40(const Vec3f& t) { return cut(BRTL_String_Utilities::frac_trans_1dig(t), 40); }

// Identifies a restraint by its two labels and by the distance and deviation as printed, so
// equality is that of the text with four decimals and not of the floats.
struct RestraintKey {
  std::string a, b, values;
};

}  // namespace

// Works in three stages: opens or heads the outputs, then for each central atom gathers its
// neighbours and forms the triangles between them, and last writes the collected restraint and CIF
// lists. The plain listing goes out during the second stage. The second half of that stage reads
// back the distances, operators and translations which the first half put into Neighbour_Table.
void Calc_Dist_Angle_Sigma(float dmax, float dangl, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                           const ATOM_LIST_TYPE& atoms, std::optional<int> lun, std::optional<int> lun_cons,
                           std::optional<int> lun_cif, std::optional<std::string_view> filen,
                           std::optional<float> rdmax_opt, std::optional<float> ramin_opt) {
  // The listing needs a unit above zero, whereas the restraint and CIF outputs further down are
  // switched on by the mere presence of their unit.
  const bool out = lun && *lun > 0;
  // Limits the distance restraints alone. A value above dmax adds nothing, because neighbours
  // beyond dmax have been dropped before it is tested.
  const float rdmax = rdmax_opt ? *rdmax_opt : dmax;
  // The smallest angle, in degrees, that becomes a restraint. The CIF angle loop does not use it
  // and has its own fixed bound of 45.
  const float ramin = ramin_opt ? *ramin_opt : 45.0f;
  init_err_geom();
  // The count is held to the array's real size and to zero or more, since it bounds loops and
  // sizes a reservation; the operator count below is treated the same way.
  const int n = std::max(0, std::min(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size())));
  const int nops = std::max(0, std::min(spg.Multiplicity, static_cast<int>(spg.SymOp.size())));
  // The images of the search: every atom under every operator.
  if (!detail::atom_list_ok(atoms, "Calc_Dist_Angle_Sigma") ||
      !detail::search_ok(cell, dmax, static_cast<double>(n) * nops, "Calc_Dist_Angle_Sigma"))
    return;
  int max_neigh = 0;
  Allocate_Neighbour_Table(atoms.Atom_Count, spg.Multiplicity, dmax, max_neigh);
  // A reference to the module's own table, not a copy: what is stored through it is still there
  // for the caller after the return. Its rows and columns count from 0, while the atom and
  // operator numbers kept in it count from 1.
  auto& tab = Neighbour_Table;
  std::array<Mat3f, 6> deriv{};
  // The derivatives belong to the frame of the cell's own Cr_Orth_cel.
  BRTL_Crystal_Metrics::Get_Deriv_Orth_Cell(cell, deriv, cell.CarType.view());
  // Takes the 1-based operator number used by the images, the candidates and the table.
  auto sym_tr = [&](int j) { return spg.SymOp[j - 1].Tr; };
  // A group with fewer symbols than operators gives an empty text for the rest instead of reading
  // past the array.
  auto op_symbol = [&](int j) {
    return j <= static_cast<int>(spg.SymopSymb.size()) ? spg.SymopSymb[j - 1].tstr() : std::string();
  };

  const bool cons = lun_cons.has_value();
  const bool cif = lun_cif.has_value();
  // Rotation number of each operator, filled in only when restraints are wanted. It has at least
  // one element even for a group with no operators.
  std::vector<int> rotnum(static_cast<std::size_t>(std::max(nops, 1)), 0);
  // Width of the label columns of the restraint list: the longest label.
  std::size_t lw = 4;
  // The columns are padded and never cut, so a label wider than lw would push the rest of its row
  // to the right.
  for (int i = 0; i < n; ++i) lw = std::max(lw, atoms.Atoms[i].Label.tstr().size());
  if (cons) {
    const std::string name = filen ? rtrim(std::string(*filen)) : std::string("BRTL_Restraints.tpcr");
    units::OpenSpec sp;
    sp.status = units::Status::Replace;
    sp.action = units::Action::Write;
    // A failure here ends the routine before a neighbour is searched or a CIF line is written,
    // with the error pair naming the file.
    if (units::open(*lun_cons, name, sp) != units::io_ok) {
      brtl::set_error(err_geom, err_geom_mess, " => The restraints file cannot be created: " + name);
      return;
    }
    const int u = *lun_cons;
    for (const char* l : {" FILE with lines for soft distance and angle constraints (restraints).",
                          " It is intended to help editing PCR files with restraints by pasting, ",
                          " after correcting the values as wished, to the appropriate lines.  ",
                          " Lines with repeated identical distances have been excluded because symmetry ",
                          " already force a hard constraint.",
                          " Accidental coincidences have also been excluded, check that in list of distances! "})
      units::write_line(u, l);
    units::write_line(u, "");
    units::write_line(u, " Warning! ");
    units::write_line(u, " Symmetry constrained angles have not been eliminated,");
    units::write_line(u, "");
    units::write_line(u, " this has to be performed by hand!");
    units::write_line(u, "");
    const bool hexa = spg.Hexa_Flag;
    // The search runs over models 25 to 36 for a hexagonal group and 1 to 24 otherwise. The number
    // found is stored by operator, so the inner loops look it up instead of searching again for
    // each neighbour.
    for (int e = 1; e <= nops; ++e) {
      int r = 0;
      BRTL_Crystallographic_Symmetry::searchop(spg.SymOp[e - 1].Rot, hexa ? 25 : 1, hexa ? 36 : 24, r);
      rotnum[e - 1] = r;
    }
  }
  const std::string hashes = "#" + std::string(77, '=') + "#";
  // The CIF unit is neither opened nor closed in this routine: it must be ready for writing on
  // entry, and the text is added at its current position.
  if (cif) {
    const int u = *lun_cif;
    units::write_line(u, " ");
    units::write_line(u, hashes);
    units::write_line(u, "#                      UNIT CELL INFORMATION                                  #");
    units::write_line(u, hashes);
    units::write_line(u, "_symmetry_cell_setting                " + spg.Crystal_System.tstr());
    units::write_line(u, "_symmetry_space_group_name_H-M       '" + ltrim(spg.HM_Symbol.tstr()) + "'");
    units::write_line(u, "_symmetry_space_group_name_Hall      '" + ltrim(spg.Hall_Symbol.tstr()) + "'");
    units::write_line(u, " ");
    units::write_line(u, "loop_");
    units::write_line(u, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    for (int e = 1; e <= nops; ++e) units::write_line(u, "'" + ltrim(op_symbol(e)) + "'");
    units::write_line(u, " ");
    units::write_line(u, hashes);
    units::write_line(u, "#                       MOLECULAR GEOMETRY                                    #");
    units::write_line(u, hashes);
  }
  Vec3i nr{};
  // Adding 2.5 before rounding leaves at least two cells beyond dmax / edge, which is needed
  // because the images are not brought back into the cell first. With dmax = 3 and an edge of 5,
  // 0.6 + 2.5 = 3.1 gives translations from -3 to 3.
  for (int m = 0; m < 3; ++m) nr[m] = brtl::nint(dmax / cell.Cell[m] + 2.5f);
  // An angle distance of 0.001 or less turns off the whole angle stage, its restraints and its CIF
  // loop included.
  const bool angles = dangl > 0.001f;

  // These lists are held in memory because their totals are printed ahead of their rows, and the
  // CIF loop headings depend on whether there are rows at all.
  std::vector<RestraintKey> rkeys;
  std::vector<std::string> rlines, dfix, afix, cif_bond, cif_ang;
  // Count the entries refused once a list has reached its maximum, so that the output can say how
  // many are absent.
  long long lost_restraints = 0, lost_afix = 0, lost_bond = 0, lost_ang = 0;

  std::vector<detail::Image> images;
  images.reserve(static_cast<std::size_t>(n) * nops);
  // L stays 1 and the lattice vector zero, so centring translations have to come from the
  // operators themselves. The atom and operator numbers count from 1 and travel with the image
  // into each candidate.
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= nops; ++j) images.push_back({k, j, 1, applyso(spg.SymOp[j - 1], atoms.Atoms[k - 1].Coords), {}});
  detail::NeighbourSearch ns;
  ns.build(std::move(images), nr, cell, dmax);
  std::vector<detail::Candidate> cand;
  detail::DistinctImages found;
  // Position and deviation of each neighbour kept for the current atom. Element c - 1 belongs to
  // column c - 1 of the table, so both must grow in step with c.
  std::vector<Vec3f> npos, nsig;
  const std::string colhdr =
      " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.";
  const std::string dashes = "    " + std::string(67, '-');

  detail::ListingBudget budget;
  // The second bound keeps i within the rows the table was allocated with.
  for (int i = 1; i <= n && i <= tab.Num_Atoms; ++i) {
    const auto& ai = atoms.Atoms[i - 1];
    const Vec3f x0 = ai.Coords, s0 = ai.Coords_Std;
    const std::string ni = display_name(ai.Label);
    // Twelve is the number of lines in the heading below: five with the title, four blanks, the
    // column heading and two blanks. Change it together with the heading.
    if (out && !budget.take(12)) return;
    if (out) {
      units::write_line(*lun, "");
      units::write_line(*lun, "");
      units::write_line(*lun, dashes);
      units::write_line(*lun, detail::atom_header_line(dmax, ni, x0));
      units::write_line(*lun, dashes);
      for (int q = 0; q < 4; ++q) units::write_line(*lun, "");
      units::write_line(*lun, colhdr);
      units::write_line(*lun, "");
      units::write_line(*lun, "");
    }
    int c = 0;
    npos.clear();
    nsig.clear();
    ns.collect(x0, cand);
    int cur_k = -1;
    for (const auto& cd : cand) {
      // The candidates come ordered by partner atom, so one set of kept positions is enough and is
      // started afresh when the partner changes. It starts with the central position, which drops
      // images that fall on the atom itself. Two different atoms sharing a site are both kept,
      // since the test is made per partner.
      if (cd.k != cur_k) {
        cur_k = cd.k;
        found.reset(x0);
      }
      // An atom on a special position is carried to the same place by several operators; the first
      // in loop order stands for them all.
      if (found.known(cd.x)) continue;
      const auto& ak = atoms.Atoms[cd.k - 1];
      // The distance as Distance_With_Sigma forms it; the deviation is
      // propagated only for the neighbours kept.
      float d = 0, sd = 0;
      {
        const Vec3f dx{cd.x[0] - x0[0], cd.x[1] - x0[1], cd.x[2] - x0[2]};
        Vec3f r{};
        for (int q = 0; q < 3; ++q)
          r[q] = cell.Cr_Orth_cel[q][0] * dx[0] + cell.Cr_Orth_cel[q][1] * dx[1] + cell.Cr_Orth_cel[q][2] * dx[2];
        d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
      }
      // The search rejects by plane spacings, which bounds a box and not a sphere, so candidates
      // from its corners can still lie beyond dmax.
      if (d < 0.001f || d > dmax) continue;
      Distance_With_Sigma(cell, deriv, x0, cd.x, s0, ak.Coords_Std, d, sd);
      ++c;
      // Checked before the table is written, as column c - 1 would lie outside it.
      if (c > tab.Max_Neigh) {
        brtl::set_error(err_geom, err_geom_mess, " => Too many distances around atom: " + ni);
        return;
      }
      if ((out || cons) && !budget.take(1)) return;
      // Entered only after the distance test, so the set holds accepted neighbours and stays
      // small; a rejected image that turns up again is simply rejected by its distance again.
      found.add(cd.x);
      tab.Neigh_Dist(i - 1, c - 1) = d;
      tab.Neigh_Dist_Std(i - 1, c - 1) = sd;
      tab.Neigh_Atom(i - 1, c - 1) = cd.k;
      tab.Neigh_Op(i - 1, c - 1) = cd.j;
      tab.Neigh_Trans(i - 1, c - 1) = cd.T;
      npos.push_back(cd.x);
      nsig.push_back(ak.Coords_Std);
      const std::string vs = out || cif ? value_sigma(d, sd) : std::string();
      if (out)
        fmt::write(*lun, "(a,3i4,a,a,a,a,a,a12,3F8.4,a,t85,a)",
                   {" ", i, cd.k, cd.j, "  (", ni, ")-(", display_name(ak.Label), "):", vs, cd.x[0], cd.x[1],
                    cd.x[2], "  " + frac40(cd.T), op_symbol(cd.j)});
      if (cons && d <= rdmax) {
        // The full translation of the image: the operator's own part plus the cells added by the
        // search. It goes with the rotation number, which carries no translation.
        const Vec3f tt{cd.T[0] + sym_tr(cd.j)[0], cd.T[1] + sym_tr(cd.j)[1], cd.T[2] + sym_tr(cd.j)[2]};
        RestraintKey key{ai.Label.tstr(), ak.Label.tstr(), fmt::format_line("(2f7.4)", {d, sd})};
        // The pair matches in either order, since a bond met from Fe1 to O1 is met again from O1
        // to Fe1. Distances of 1.98212 and 1.98214 both print as 1.9821 and count as one if their
        // deviations also print alike.
        const bool dup = std::any_of(rkeys.begin(), rkeys.end(), [&](const RestraintKey& r) {
          return r.values == key.values && ((r.a == key.a && r.b == key.b) || (r.a == key.b && r.b == key.a));
        });
        if (!dup) {
          // The three lists rlines, rkeys and dfix gain an element together, so this one bound
          // holds for all of them.
          if (static_cast<int>(rlines.size()) >= max_restraint_lines) {
            ++lost_restraints;
          } else {
            rlines.push_back(fmt::format_line("(a,2x,a,i5,3f10.5,5x,a)", {padr(key.a, lw), padr(key.b, lw),
                                                                            rotnum[cd.j - 1], tt[0], tt[1], tt[2],
                                                                            key.values}));
            rkeys.push_back(key);
            // Here the translation is cd.T and not tt, because the code names the operator by
            // number and so already implies the operator's own translation.
            dfix.push_back(rtrim(fmt::format_line("(a,2f9.5,a)", {"DFIX ", d, sd, "  " + key.a + "  " + key.b})) +
                           symtrans(cd.j, cd.T));
          }
        }
      }
      if (cif) {
        if (static_cast<int>(cif_bond.size()) >= max_cif_bond_lines) {
          ++lost_bond;
        } else {
          // Unlike the restraints, bonds are not compared with earlier ones: a bond between two
          // listed atoms can appear once from each end.
          cif_bond.push_back(ai.Label.tstr() + "  " + ak.Label.tstr() + " " + cut(vs, 12) + cif_code(cd.j, cd.T) +
                             " ?");
        }
      }
    }
    tab.Neigh_Num[i - 1] = c;
    if (!angles) continue;

    // Six lines of listing heading and one restraint line. The whole seven are taken even when
    // just one of the two outputs is on.
    if ((out || cons) && !budget.take(7)) return;
    if (cons) units::write_line(*lun_cons, "=> Help for possible angle restraints around atom " + std::string(ai.Label.view()));
    if (out) {
      const std::string dash3 = "   " + std::string(55, '-');
      units::write_line(*lun, "");
      units::write_line(*lun, "");
      units::write_line(*lun, dash3);
      fmt::write(*lun, "(a,a,3f8.4)", {"   -  Angles around atom: ", ni, x0[0], x0[1], x0[2]});
      units::write_line(*lun, dash3);
      units::write_line(*lun, "");
    }
    const std::string li = ai.Label.tstr();
    for (int a = 1; a <= c; ++a) {
      const float dj = tab.Neigh_Dist(i - 1, a - 1), ej = tab.Neigh_Dist_Std(i - 1, a - 1);
      // Skipped and not ended, because neighbours stand in the order of atoms and operators and a
      // shorter one may follow a longer.
      if (dj < 0.001f || dj > dangl) continue;
      // Starting at a + 1 forms each pair of neighbours once.
      for (int b = a + 1; b <= c; ++b) {
        const float dk = tab.Neigh_Dist(i - 1, b - 1), ek = tab.Neigh_Dist_Std(i - 1, b - 1);
        if (dk < 0.001f || dk > dangl) continue;
        float djk = 0, ejk = 0;
        Distance_With_Sigma(cell, deriv, npos[b - 1], npos[a - 1], nsig[b - 1], nsig[a - 1], djk, ejk);
        // Two different atoms on one site give a third side of zero, by which the angle formulas
        // below would divide.
        if (djk < 1.0e-4f) continue;
        // An upper bound for one pair: six lines of listing and up to four restraint lines.
        if ((out || cons) && !budget.take(10)) return;
        // The cosine rule with the divisions carried out term by term. For dj = dk = 2 and djk =
        // 2.828 the bracket is 1 + 1 - 2 = 0, giving 90 degrees at the central atom; the next line
        // then gives 45 at neighbour b.
        const float ang_i = acosd_sp((dj / dk + dk / dj - djk * djk / dj / dk) * 0.5f);
        const float ang_k = acosd_sp((djk / dk + dk / djk - dj * dj / djk / dk) * 0.5f);
        // Taken from the sum of 180 degrees, so the three printed angles agree with each other.
        const float ang_j = 180.0f - ang_i - ang_k;
        // The two sides that enclose the angle come first, each with its deviation, and the
        // opposite side third; the next two calls permute the sides in the same way.
        const float s_i = angle_sigma_from_sides(dj, ej, dk, ek, djk, ejk, ang_i);
        const float s_k = angle_sigma_from_sides(dk, ek, djk, ejk, dj, ej, ang_k);
        const float s_j = angle_sigma_from_sides(dj, ej, djk, ejk, dk, ek, ang_j);
        const int ka = tab.Neigh_Atom(i - 1, a - 1), kb = tab.Neigh_Atom(i - 1, b - 1);
        const int opa = tab.Neigh_Op(i - 1, a - 1), opb = tab.Neigh_Op(i - 1, b - 1);
        const Vec3f ta = tab.Neigh_Trans(i - 1, a - 1), tb = tab.Neigh_Trans(i - 1, b - 1);
        const auto& aj = atoms.Atoms[ka - 1];
        const auto& ak = atoms.Atoms[kb - 1];
        if (out) {
          const std::string nj = display_name(aj.Label), nk = display_name(ak.Label);
          units::write_line(*lun, "");
          // Atom 1 is neighbour a, atom 2 the central atom and atom 3 neighbour b, so d13 is the
          // side between the neighbours. In the lines that follow, the middle label is the vertex
          // of the angle.
          units::write_line(*lun, "     Atm-1   Atm-2   Atm-3           " + cut(" d12 =" + value_sigma(dj, ej), 21) +
                                      cut("  d23 =" + value_sigma(dk, ek), 21) +
                                      cut("   d13 =" + value_sigma(djk, ejk), 21));
          const Vec3f& pj = npos[a - 1];
          const Vec3f& pk = npos[b - 1];
          fmt::write(*lun, "(a,a,a,a,a,a,a,a12/a,a,a,a,a,a,a,a12/a,a,a,a,a,a,a,a12/a,a,a,3f9.5,a,a,a,3f9.5)",
                     {"    (", nj, ")-(", ni, ")-(", nk, "):", value_sigma(ang_i, s_i), "    (", ni, ")-(", nk, ")-(",
                      nj, "):", value_sigma(ang_k, s_k), "    (", ni, ")-(", nj, ")-(", nk, "):",
                      value_sigma(ang_j, s_j), "         (", nj, ") :", pj[0], pj[1], pj[2], "  (", nk, ") :", pk[0],
                      pk[1], pk[2]});
        }
        if (cons) {
          const int rj = rotnum[opa - 1], rk = rotnum[opb - 1];
          const Vec3f tj{ta[0] + sym_tr(opa)[0], ta[1] + sym_tr(opa)[1], ta[2] + sym_tr(opa)[2]};
          const Vec3f tk{tb[0] + sym_tr(opb)[0], tb[1] + sym_tr(opb)[1], tb[2] + sym_tr(opb)[2]};
          const std::string fj = full_name(aj.Label), fk = full_name(ak.Label);
          const char* lay = "(a,1x,a,1x,a,1x,i3,i4,1x,3f8.4,1x,3f8.4,2f7.2)";
          // A restraint line has a rotation number and translation for its second and third atoms
          // but none for the first. With the central atom first (c1, c2) this asks nothing more;
          // with a neighbour first (c3, c4) that neighbour must have rotation number 1 and no
          // translation. Both c3 and c4 can hold, and the central angle is then written in both
          // directions.
          const bool c1 = ang_j >= ramin, c2 = ang_k >= ramin;
          const bool c3 = ang_i >= ramin && rj == 1 && std::abs(tj[0]) + std::abs(tj[1]) + std::abs(tj[2]) < 0.001f;
          const bool c4 = ang_i >= ramin && rk == 1 && std::abs(tk[0]) + std::abs(tk[1]) + std::abs(tk[2]) < 0.001f;
          const int u = *lun_cons;
          if (c1)
            fmt::write(u, lay, {padr(li, 6), padr(fj, 6), padr(fk, 6), rj, rk, tj[0], tj[1], tj[2], tk[0], tk[1],
                                tk[2], ang_j, s_j});
          if (c2)
            fmt::write(u, lay, {padr(li, 6), padr(fk, 6), padr(fj, 6), rk, rj, tk[0], tk[1], tk[2], tj[0], tj[1],
                                tj[2], ang_k, s_k});
          if (c3)
            fmt::write(u, lay, {padr(ltrim(fj), 6), padr(li, 6), padr(fk, 6), 1, rk, tj[0], tj[1], tj[2], tk[0],
                                tk[1], tk[2], ang_i, s_i});
          if (c4)
            fmt::write(u, lay, {padr(ltrim(fk), 6), padr(" " + li, 6), padr(fj, 6), 1, rj, tk[0], tk[1], tk[2],
                                tj[0], tj[1], tj[2], ang_i, s_i});
          // AFIX lines of the pair.
          const std::string cj = symtrans(opa, ta), ck = symtrans(opb, tb);
          std::vector<std::string> cand_lines;
          // The head is trimmed before the tail is added, so a symmetry code that opens the tail
          // sits directly behind the last label of the head.
          auto afix_line = [](float ang, float s, const std::string& head, const std::string& tail) {
            return rtrim(rtrim(fmt::format_line("(a,2f9.3,a)", {"AFIX ", ang, s, head})) + tail);
          };
          if (c1) cand_lines.push_back(afix_line(ang_j, s_j, "  " + li + " " + fj, cj + " " + fk + ck));
          if (c2) cand_lines.push_back(afix_line(ang_k, s_k, "  " + li + " " + fk, ck + " " + fj + cj));
          if (c3) cand_lines.push_back(afix_line(ang_i, s_i, " " + fj + "  " + li, " " + fk + ck));
          if (c4) cand_lines.push_back(afix_line(ang_i, s_i, " " + fk + "  " + li, " " + fj + cj));
          // Fixed before the loop, so the lines of the first pair are all taken without being
          // compared with one another.
          const bool first = afix.empty();
          for (const auto& l : cand_lines) {
            if (!first) {
              // Two lines count as the same when they agree up to and including the first
              // underscore; what stands after it is not compared. A line without an underscore is
              // compared whole. Padding keeps the comparison valid for stored lines shorter than
              // p.
              const auto us = l.find('_');
              const std::size_t p = us == std::string::npos ? l.size() : us + 1;
              const bool dup = std::any_of(afix.begin(), afix.end(), [&](const std::string& s) {
                return padr(s, p).compare(0, p, padr(l, p), 0, p) == 0;
              });
              if (dup) continue;
            }
            // Tested after the duplicates, so a repeat of a stored line is not counted as lost.
            if (static_cast<int>(afix.size()) >= max_restraint_lines) {
              ++lost_afix;
              continue;
            }
            afix.push_back(l);
          }
        }
        if (cif && ang_i > 45.0f) {
          if (static_cast<int>(cif_ang.size()) >= max_cif_angle_lines) {
            ++lost_ang;
          } else {
            // The central atom stands in the middle as the vertex. It is at its listed position,
            // so codes are given for sites 1 and 3 only, in the order of the loop headings written
            // at the end.
            cif_ang.push_back(aj.Label.tstr() + " " + li + " " + ak.Label.tstr() + " " +
                              ltrim(cut(value_sigma(ang_i, s_i), 12)) + " " + ltrim(cif_code(opa, ta)) + " " +
                              ltrim(cif_code(opb, tb)) + " ?");
          }
        }
      }
    }
  }

  if (cons) {
    const int u = *lun_cons;
    units::write_line(u, "");
    fmt::write(u, "(a,i5)", {"=> Total number of independent distances: ", static_cast<int>(rlines.size())});
    units::write_line(u, "   List of possible restraints: ");
    units::write_line(u, "");
    units::write_line(u, padr(" At1", lw + 2) + padr("At2", lw) + "  ITnum     T1        T2        T3          DIST   SIGMA");
    for (const auto& l : rlines) units::write_line(u, "  " + rtrim(l));
    if (lost_restraints > 0)
      units::write_line(u, " => The list is full (" + std::to_string(max_restraint_lines) + " lines): " +
                               std::to_string(lost_restraints) + " further distances are not listed");
    units::write_line(u, "");
    units::write_line(u, "   ========================================= ");
    units::write_line(u, "   List of possible restraints in QBF format ");
    units::write_line(u, "   ========================================= ");
    units::write_line(u, "");
    units::write_line(u, "");
    fmt::write(u, "(a,i5)", {"=> Total number of independent distance restraints: ", static_cast<int>(dfix.size())});
    for (const auto& l : dfix) units::write_line(u, rtrim(l));
    if (lost_restraints > 0)
      units::write_line(u, " => The list is full (" + std::to_string(max_restraint_lines) + " lines): " +
                               std::to_string(lost_restraints) + " further DFIX lines are not written");
    units::write_line(u, "");
    fmt::write(u, "(a,i5)", {"=> Total number of possible angle restraints: ", static_cast<int>(afix.size())});
    for (const auto& l : afix) units::write_line(u, rtrim(l));
    if (lost_afix > 0)
      units::write_line(u, " => The list is full (" + std::to_string(max_restraint_lines) + " lines): " +
                               std::to_string(lost_afix) + " further AFIX lines are not written");
    // Closed here because it was opened here; the listing and CIF units are left to the caller.
    units::close(u);
  }
  if (cif) {
    const int u = *lun_cif;
    // A CIF loop must have at least one row, so its heading is left out when there are no bonds.
    // The order of the names must stay that of the fields joined in cif_bond, with the closing "?"
    // as the publication flag.
    if (!cif_bond.empty()) {
      for (const char* l : {"loop_", "   _geom_bond_atom_site_label_1", "   _geom_bond_atom_site_label_2",
                            "   _geom_bond_distance", "   _geom_bond_site_symmetry_2", "   _geom_bond_publ_flag"})
        units::write_line(u, l);
      for (const auto& l : cif_bond) units::write_line(u, rtrim(l));
    }
    // Written as a CIF comment with "#", so that a reader of the file does not take it for another
    // row of the loop.
    if (lost_bond > 0)
      units::write_line(u, "# The bond loop is full (" + std::to_string(max_cif_bond_lines) + " lines): " +
                               std::to_string(lost_bond) + " further bonds are not written");
    if (!cif_ang.empty()) {
      units::write_line(u, "");
      for (const char* l : {"loop_", "   _geom_angle_atom_site_label_1", "   _geom_angle_atom_site_label_2",
                            "   _geom_angle_atom_site_label_3", "   _geom_angle", "   _geom_angle_site_symmetry_1",
                            "   _geom_angle_site_symmetry_3", "   _geom_angle_publ_flag"})
        units::write_line(u, l);
      for (const auto& l : cif_ang) units::write_line(u, rtrim(l));
    }
    if (lost_ang > 0)
      units::write_line(u, "# The angle loop is full (" + std::to_string(max_cif_angle_lines) + " lines): " +
                               std::to_string(lost_ang) + " further angles are not written");
  }
}

}  // namespace BRTL_Geometry_Calc
