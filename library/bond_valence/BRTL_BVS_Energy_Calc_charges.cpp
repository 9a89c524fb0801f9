// Formal charges of a structure: cations and anions from the oxidation-state
// tables, electronegativities and first neighbours, then every choice of one
// valence per element that makes the cell neutral (mixed valences when no
// integer choice does), ranked by how usual the valences are and by the
// Ewald energy of the cell; the best equivalent choices give the charges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_BVS_Energy_Calc {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
namespace tab = BRTL_BVS_Tables;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOMS_CELL_TYPE;

namespace {

// One chemical element of the structure. Its position in the element list is the index that
// elem_of, the valence choices and Solution::v share, so the list must keep its order once atoms
// refer to it. sign is 1 for a cation and -1 for an anion, and valences holds only states of that
// sign, or a single 0.
struct Element {
  std::string symbol;  // 2 characters
  int z = 0;
  int sign = 1;
  std::vector<int> valences;
};

std::string rtrim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string first4(const brtl::FString<20>& l) { return std::string(l.view().substr(0, 4)); }

// Trailing blanks go first so that the a4 edit pads on the left: "O " becomes "   O", which keeps
// the symbols right-aligned in the listings.
std::string right4(const std::string& s) { return fmt::format_line("(a4)", {rtrim(s)}); }

// Rows of element z (1 ... 108); empty rows outside.
const std::int32_t* reported_row(int z) {
  static const std::int32_t none[tab::reported_states_n] = {};
  return z >= 1 && z <= tab::elements_n ? tab::Reported_Oxidation_States[static_cast<std::size_t>(z - 1)].data() : none;
}

// Same contract as reported_row: a z outside the table gives a row of zeros, so callers can scan
// it without a range check of their own.
const std::int32_t* usual_row(int z) {
  static const std::int32_t none[tab::usual_states_n] = {};
  return z >= 1 && z <= tab::elements_n ? tab::Usual_Oxidation_States[static_cast<std::size_t>(z - 1)].data() : none;
}

// Only asked for atoms that have a negative reported state, whose z is therefore inside the table.
// Set_Electronegativity_Table has to run first.
double electronegativity(int z) {
  return z >= 1 && z <= tab::elements_n ? tab::Electronegativity[static_cast<std::size_t>(z - 1)] : 0.0;
}

// The comparison is exact, so a fractional valence such as 2.667 is never usual. The whole row is
// scanned, zeros included, so a valence of 0 counts as usual wherever the row holds a zero, and
// for every z outside the table.
bool usual(int z, float v) {
  const std::int32_t* u = usual_row(z);
  for (int k = 0; k < tab::usual_states_n; ++k)
    if (static_cast<float>(u[k]) == v) return true;
  return false;
}

// Elements that may take a non-integer valence: Sc to Zn, Y to Cd, La to Hg, and everything from
// Ac upwards. Iron (26) qualifies, gallium (31) does not.
bool mixed_valence_element(int z) { return (z >= 21 && z <= 30) || (z >= 39 && z <= 48) || (z >= 57 && z <= 80) || z >= 89; }

// One neutral choice of valences. unusual counts the elements whose valence is not in the usual
// table, penalty adds up how far those valences lie from a usual one, and energy is the Ewald
// energy per site, filled in only for the solutions that survive the penalty cut.
struct Solution {
  std::vector<float> v;  // one valence per element
  int unusual = 0;
  int penalty = 0;
  double energy = 0.0;
};

}  // namespace

// Charges are written in two places only, the early exit that zeroes them and the averaging at the
// end, and each failure returns before the latter. Chemical symbols and atomic numbers are
// rewritten much earlier and keep their new values after a failure. The distance calculation also
// replaces the shared neighbour table, so a caller that still needs the old one must compute it
// again.
void Set_Formal_Charge_Values(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                              const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, ATOM_LIST_TYPE& atoms,
                              std::optional<float> tol, std::optional<int> unit) {
  const int lun = unit.value_or(6);
  auto line = [lun](const std::string& s) { units::write_line(lun, s); };
  const float saved_eps = BRTL_Math_General::epss_val();
  // Every exit restores the comparison tolerance; the work data are local.
  auto failed = [&](const std::string& m) {
    // This records the failure but does not leave the routine, so each call needs its own return
    // after it.
    BRTL_Math_General::set_epsg_sp(saved_eps);
    brtl::set_error(err_conf, err_conf_mess, m);
  };

  line("");
  line("");
  line("             ============================");
  line("             ====== FORMAL CHARGES ======");
  line("             ============================");
  line("    ***********************************************");
  line("    *  Formal charges from  *.qbf or *.cif files  *");
  line("    ***********************************************");
  line("      (Brantle bond-valence module, version July 2018)");
  line("");
  line(" ");
  line("");

  // The count is held to the real length of the vector: a count of 5 with 3 stored atoms works on
  // 3. With no atoms the routine ends at the exit for structures without anion candidates.
  const int na = std::max(0, std::min(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size())));
  const int mult = std::max(1, spg.Multiplicity);
  ATOMS_CELL_TYPE pos;
  BRTL_Atom_TypeDef::Allocate_Atoms_Cell(na, mult, 0.0f, pos);
  // Set before the orbits are generated, since the message on a wrong multiplicity names this
  // tolerance as the thing to increase.
  BRTL_Math_General::set_epsg_sp(tol.value_or(0.01f));
  fmt::write(lun, "(a,i3)", {"    Space Group Number: ", spg.Number});
  fmt::write(lun, "(a,a)", {"    Space Group Symbol: ", spg.HM_Symbol});
  line("");

  // A. Orbits of the atoms, one after the other in the position list.
  std::vector<int> first_pos(static_cast<std::size_t>(na) + 1, 0);
  int npos = 0;
  for (int i = 0; i < na; ++i) {
    const auto& at = atoms.Atoms[static_cast<std::size_t>(i)];
    std::vector<brtl::Vec3f> orb(static_cast<std::size_t>(mult));
    int m = 0;
    BRTL_Crystallographic_Symmetry::get_orbit(at.Coords, spg, m, orb);
    // The orbit is recounted here and must agree with the multiplicity stored in the atom. The
    // last test keeps the copy below inside the allocated position list.
    if (m != at.Site_Mult || m < 1 || npos + m > static_cast<int>(pos.Cell_Coords.size())) {
      failed("Error in multiplicities. Check space group (or increase epsg)");
      return;
    }
    for (int k = 0; k < m; ++k) pos.Cell_Coords[static_cast<std::size_t>(npos + k)] = orb[static_cast<std::size_t>(k)];
    first_pos[static_cast<std::size_t>(i)] = npos;
    npos += m;
  }
  // The extra entry closes the range of the last atom, so that atom i owns positions first_pos[i]
  // up to, not including, first_pos[i + 1]. Multiplicities 4 and 8 give 0, 4, 12.
  first_pos[static_cast<std::size_t>(na)] = npos;
  pos.Cell_Count = npos;

  // B. Distinct sites: coordinates within 0.01 (no reduction modulo 1).
  std::vector<brtl::Vec3f> site_x;
  std::vector<int> site_of(static_cast<std::size_t>(npos), 0);
  std::vector<float> site_occ;
  for (int i = 0; i < na; ++i)
    for (int p = first_pos[static_cast<std::size_t>(i)]; p < first_pos[static_cast<std::size_t>(i) + 1]; ++p) {
      const brtl::Vec3f& x = pos.Cell_Coords[static_cast<std::size_t>(p)];
      // The first stored site that matches is taken, and a site keeps the coordinates of the
      // position that created it. Because nothing is reduced modulo 1, x = 0.999 and x = 0.001
      // remain two sites.
      std::size_t s = 0;
      for (; s < site_x.size(); ++s)
        if (std::fabs(x[0] - site_x[s][0]) < 0.01f && std::fabs(x[1] - site_x[s][1]) < 0.01f &&
            std::fabs(x[2] - site_x[s][2]) < 0.01f)
          break;
      if (s == site_x.size()) {
        site_x.push_back(x);
        site_occ.push_back(0.0f);
      }
      site_of[static_cast<std::size_t>(p)] = static_cast<int>(s);
      // Atoms sharing a site add up here, for instance 0.35 and 0.15 to 0.5. The sum later turns
      // their occupancies into fractions of the site.
      site_occ[s] += atoms.Atoms[static_cast<std::size_t>(i)].Occ;
    }

  // The symbol look-up and the oxidation-state rows read below depend on these tables, so they are
  // set before the first use.
  BRTL_Scattering_Chemical_Tables::Set_Chemical_Table();
  tab::Set_Reported_Oxidation_States();
  tab::Set_Usual_Oxidation_States();

  // C. Elements in order of first appearance, and the anion candidates.
  std::vector<Element> el;
  std::vector<int> elem_of(static_cast<std::size_t>(na), 0), candidate(static_cast<std::size_t>(na), 0);
  for (int i = 0; i < na; ++i) {
    auto& at = atoms.Atoms[static_cast<std::size_t>(i)];
    std::string sym(2, ' ');
    std::int32_t z = at.Atomic_Number;
    BRTL_Scattering_Chemical_Tables::Get_Chem_Symbol(std::string(at.Chem_Symbol.view()), sym, &z);
    at.Chem_Symbol = sym;
    at.Atomic_Number = z;
    std::size_t e = 0;
    while (e < el.size() && el[e].symbol != sym) ++e;
    if (e == el.size()) el.push_back({sym, z, 1, {}});
    elem_of[static_cast<std::size_t>(i)] = static_cast<int>(e);
    const std::int32_t* r = reported_row(z);
    // One negative reported state is enough to make the atom a candidate. Only zero or non-zero
    // matters in candidate; the final sign is settled after the neighbours are known.
    for (int k = 0; k < tab::reported_states_n; ++k)
      if (r[k] < 0) candidate[static_cast<std::size_t>(i)] = -1;
  }
  fmt::write(lun, "(a,i2)", {" => Number of elements found: ", static_cast<int>(el.size())});
  line("");
  line(" => Searching ions that can be anions....");
  line("");
  const std::string rule16 = "    " + std::string(16, '-');
  line(rule16);
  line("    Anion candidates");
  line(rule16);
  for (int i = 0; i < na; ++i)
    line("    " + first4(atoms.Atoms[static_cast<std::size_t>(i)].Label) + std::string(9, ' ') +
         (candidate[static_cast<std::size_t>(i)] ? "YES" : " NO"));
  line(rule16);
  line("");
  for (int i = 0; i < na; ++i) {
    const auto& at = atoms.Atoms[static_cast<std::size_t>(i)];
    // This is a warning and not a failure. Such an atom has an all-zero row, so it is no anion
    // candidate, is treated as a cation and gets 0 as its only valence.
    if (at.Atomic_Number < 1 || at.Atomic_Number > tab::elements_n)
      line(" => Warning! The chemical symbol " + std::string(at.Chem_Symbol.view()) + " of atom " +
           rtrim(at.Label.view()) + " is not in the element table: no oxidation states");
  }

  const bool any_candidate = std::any_of(candidate.begin(), candidate.end(), [](int c) { return c != 0; });
  // Tested before the distance calculation, so these structures need no neighbour within range.
  // This exit is a success: err_conf is not set.
  if (el.size() == 1 || !any_candidate) {
    for (int i = 0; i < na; ++i) atoms.Atoms[static_cast<std::size_t>(i)].Charge = 0.0f;
    line("");
    if (el.size() == 1) {
      line(" => This is an element. All charges are have been set to zero");
    } else {
      line(" => No anions candidates have been found");
      line("    All charges have been set to zero");
    }
    BRTL_Math_General::set_epsg_sp(saved_eps);
    return;
  }

  // D. First neighbours.
  BRTL_Geometry_Calc::Calc_Dist_Angle(4.0f, 0.0f, cell, spg, atoms);
  const auto& nt = BRTL_Geometry_Calc::Neighbour_Table;
  line(" => Computing first neighbor distance, needed to define cations and anions...");
  line("");
  const std::string rule23 = "    " + std::string(23, '-');
  line(rule23);
  line("    First neighbor distance");
  line(rule23);
  std::vector<int> first(static_cast<std::size_t>(na), -1);
  for (int i = 0; i < na; ++i) {
    float dmin = 1.0e8f;
    if (i < nt.Num_Atoms)
      for (int k = 0; k < nt.Max_Neigh; ++k) {
        const int l = nt.Neigh_Atom(i, k);
        // Neighbour numbers are 1-based and 0 marks an empty slot, which is skipped without ending
        // the scan. The stored index becomes 0-based. The strict comparison below keeps the
        // earliest of several equal distances.
        if (l == 0 || l > na) continue;
        if (nt.Neigh_Dist(i, k) < dmin) {
          dmin = nt.Neigh_Dist(i, k);
          first[static_cast<std::size_t>(i)] = l - 1;
        }
      }
    const auto& at = atoms.Atoms[static_cast<std::size_t>(i)];
    // Also catches an atom beyond the rows of the neighbour table. Past this loop each atom has a
    // valid first neighbour, and the sign assignment indexes with it unchecked.
    if (first[static_cast<std::size_t>(i)] < 0) {
      failed(" => Error! Coordination for atom: " + std::string(at.Chem_Symbol.view()) + " is zero. Increase Dmax!");
      return;
    }
    fmt::write(lun, "(a,a,2x,a,7x,f6.3)",
               {"    ", first4(at.Label), first4(atoms.Atoms[static_cast<std::size_t>(first[static_cast<std::size_t>(i)])].Label),
                dmin});
  }
  line(rule23);
  line("");

  // E. Cations and anions.
  tab::Set_Electronegativity_Table();
  // Atoms start as cations, and only candidates can change. A candidate next to a non-candidate
  // becomes an anion. Between two candidates the more electronegative one is the anion, so sulphur
  // whose nearest atom is oxygen stays a cation.
  std::vector<int> sign(static_cast<std::size_t>(na), 1);
  for (int i = 0; i < na; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const int f = first[ui];
    if (!candidate[ui]) continue;
    if (!candidate[static_cast<std::size_t>(f)]) {
      sign[ui] = -1;
    } else {
      const double own = electronegativity(atoms.Atoms[ui].Atomic_Number);
      const double other = electronegativity(atoms.Atoms[static_cast<std::size_t>(f)].Atomic_Number);
      // Equal electronegativities give -1. Two oxygen atoms that are each other's nearest
      // neighbour thus both become anions, and the pair check below refuses them.
      sign[ui] = other > own ? 1 : -1;
    }
  }
  line(" => Anion / Cation assignment....");
  line("");
  line(rule16);
  line("    Anions / Cations");
  line(rule16);
  for (int i = 0; i < na; ++i)
    line("    " + first4(atoms.Atoms[static_cast<std::size_t>(i)].Label) + std::string(6, ' ') +
         (sign[static_cast<std::size_t>(i)] > 0 ? "CATION" : " ANION"));
  line(rule16);
  line("");
  bool bad_pair = false;
  // Each atom is compared with its own nearest neighbour, a relation that need not be mutual. All
  // offending pairs are listed before the routine fails.
  for (int i = 0; i < na; ++i) {
    const int f = first[static_cast<std::size_t>(i)];
    if (sign[static_cast<std::size_t>(i)] != sign[static_cast<std::size_t>(f)]) continue;
    bad_pair = true;
    line(" => Error! The pair " + rtrim(atoms.Atoms[static_cast<std::size_t>(i)].Label.view()) + "-" +
         rtrim(atoms.Atoms[static_cast<std::size_t>(f)].Label.view()) +
         (sign[static_cast<std::size_t>(i)] > 0 ? " is a CATION-CATION pair" : " is an ANION-ANION pair"));
  }
  if (bad_pair) {
    failed(" => Error in first-neighbor:  Cation-Cation or Anion-Anion first-neighbor pairs have been found");
    return;
  }

  // F. One sign per element.
  bool bad_element = false;
  // The valence lists belong to elements and not to atoms, so an element cannot carry both signs.
  // Nitrogen with hydrogen nearest in one atom and oxygen nearest in another would be an anion and
  // a cation, and is refused here.
  for (std::size_t e = 0; e < el.size(); ++e) {
    int lead = -1;
    for (int i = 0; i < na; ++i) {
      if (elem_of[static_cast<std::size_t>(i)] != static_cast<int>(e)) continue;
      if (lead < 0) {
        lead = i;
        el[e].symbol = std::string(atoms.Atoms[static_cast<std::size_t>(i)].Chem_Symbol.view());
        el[e].z = atoms.Atoms[static_cast<std::size_t>(i)].Atomic_Number;
        el[e].sign = sign[static_cast<std::size_t>(i)];
      } else if (sign[static_cast<std::size_t>(i)] != el[e].sign) {
        bad_element = true;
        fmt::write(lun, "(a,i4,a,i4,a)", {" => Error! Atom ", lead + 1, " and Atom ", i + 1, " must be both cations or anions"});
      }
    }
  }
  if (bad_element) {
    failed(" => Error in element:  Cations and anions found for an element");
    return;
  }

  // G. Valence lists.
  line(" => Extracting valences from Oxidation States Table....");
  line("");
  const std::string rule46 = "    " + std::string(46, '-');
  line(rule46);
  line("    Ion, Usual / (Reported) valences");
  line(rule46);
  for (Element& e : el) {
    const std::int32_t* r = reported_row(e.z);
    // The row is read up to its first zero, and only states with the sign of the element are kept.
    for (int k = 0; k < tab::reported_states_n && r[k] != 0; ++k)
      if ((e.sign > 0 && r[k] >= 1) || (e.sign < 0 && r[k] < 0)) e.valences.push_back(r[k]);
    // An empty list would make the number of combinations zero. A single 0 keeps the element in
    // the search without adding charge.
    if (e.valences.empty()) e.valences.push_back(0);
    // Oxygen keeps only the first valence taken from its row, so it never multiplies the number of
    // combinations.
    if (e.z == 8) e.valences.resize(1);
    std::string l = "    " + right4(e.symbol);
    for (const int v : e.valences)
      l += usual(e.z, static_cast<float>(v)) ? "   " + fmt::edit_i(v, 2) + " " : "  (" + fmt::edit_i(v, 2) + ")";
    line(l);
  }
  line(rule46);
  line("");

  // Search of the neutral combinations.
  line(" => Searching for combinations that fulfill the electroneutrality rule...");
  line("");
  const std::size_t ne = el.size();
  // The product is formed in floating point so that many long lists cannot overflow before the
  // limit is tested. Ten elements with five valences each give 9765625 and are refused; the
  // conversion to an integer below happens only within the limit.
  double ncomb_d = 1.0;
  for (const Element& e : el) ncomb_d *= static_cast<double>(e.valences.size());
  if (ncomb_d > static_cast<double>(max_charge_combinations)) {
    failed(" => Too many combinations of valences (more than " + std::to_string(max_charge_combinations) +
           "). Unable to set charges");
    return;
  }
  const auto ncomb = static_cast<std::size_t>(ncomb_d);
  // A flat table with one row of ne valences per combination. All rows are kept, neutral or not,
  // because the mixed-valence search starts from them again.
  std::vector<float> comb(ncomb * ne);
  std::vector<Solution> sol;
  std::vector<std::size_t> choice(ne, 0);
  for (std::size_t c = 0; c < ncomb; ++c) {
    for (std::size_t e = 0; e < ne; ++e) comb[c * ne + e] = static_cast<float>(el[e].valences[choice[e]]);
    // Occupancies enter as they stand, without a multiplicity factor, so they must already carry
    // the relative numbers of atoms in the cell. For SrTiO3 with occupancies 1, 1 and 3, the
    // valences 2, 4 and -2 give 2 + 4 - 6 = 0.
    float q = 0.0f;
    for (int i = 0; i < na; ++i)
      q += comb[c * ne + static_cast<std::size_t>(elem_of[static_cast<std::size_t>(i)])] *
           atoms.Atoms[static_cast<std::size_t>(i)].Occ;
    if (std::fabs(q) < 1.0e-4f) sol.push_back({std::vector<float>(comb.begin() + static_cast<std::ptrdiff_t>(c * ne),
                                                                  comb.begin() + static_cast<std::ptrdiff_t>((c + 1) * ne))});
    // Advances choice like a counter whose last element turns fastest. Lists {2, 3} and {-2, -1}
    // are visited as (2, -2), (2, -1), (3, -2), (3, -1). After the last combination all digits
    // return to 0, as the outer loop ends.
    for (std::size_t e = ne; e-- > 0;) {
      if (choice[e] + 1 < el[e].valences.size()) {
        ++choice[e];
        break;
      }
      choice[e] = 0;
    }
  }

  if (sol.empty()) {
    line("    No solution found with integer valences ");
    line("    Trying solutions with non-integer valences (mixed valence)");
    line("");
    std::vector<std::size_t> ranked;
    for (std::size_t e = 0; e < ne; ++e)
      if (mixed_valence_element(el[e].z)) ranked.push_back(e);
    if (ranked.empty()) {
      failed(" => No transition / earth-rare ion found. Unable to set charges");
      return;
    }
    // Each eligible element can add one solution per combination, so the limit is applied again to
    // the product of the two numbers.
    if (static_cast<double>(ranked.size()) * ncomb_d > static_cast<double>(max_charge_combinations)) {
      failed(" => Too many mixed-valence solutions (more than " + std::to_string(max_charge_combinations) +
             "). Unable to set charges");
      return;
    }
    // One element at a time has its valence left free, and the other elements keep the integers of
    // the combination. The free one is then solved from neutrality.
    for (const std::size_t p : ranked) {
      float qp = 0.0f;
      for (int i = 0; i < na; ++i)
        if (elem_of[static_cast<std::size_t>(i)] == static_cast<int>(p)) qp += atoms.Atoms[static_cast<std::size_t>(i)].Occ;
      // An element without occupancy cannot balance the charge.
      if (qp == 0.0f) continue;
      for (std::size_t c = 0; c < ncomb; ++c) {
        float r = 0.0f;
        for (int i = 0; i < na; ++i) {
          const auto e = static_cast<std::size_t>(elem_of[static_cast<std::size_t>(i)]);
          if (e != p) r += comb[c * ne + e] * atoms.Atoms[static_cast<std::size_t>(i)].Occ;
        }
        Solution s{std::vector<float>(comb.begin() + static_cast<std::ptrdiff_t>(c * ne),
                                      comb.begin() + static_cast<std::ptrdiff_t>((c + 1) * ne))};
        // For Fe3O4 with occupancies 3 and 4, r = -2 * 4 = -8 and qp = 3, so iron gets 8/3 =
        // 2.667. The integer that the row held for this element is overwritten, so rows differing
        // only there yield the same solution.
        s.v[p] = -r / qp;
        sol.push_back(std::move(s));
      }
    }
    // Reached when each eligible element has zero occupancy. Below this point sol has at least one
    // entry, which the minimum search and the use of sol[0] rely on.
    if (sol.empty()) {
      failed(" => No solution found. Unable to set charges");
      return;
    }
  }

  // Penalties of the unusual valences.
  const long nsol = static_cast<long>(sol.size());
#pragma omp parallel for schedule(static)
  // Iterations are independent: each writes only to its own solution and reads the element list
  // and the usual table, which do not change here.
  for (long s = 0; s < nsol; ++s) {
    Solution& so = sol[static_cast<std::size_t>(s)];
    for (std::size_t e = 0; e < ne; ++e) {
      const float v = so.v[e];
      if (usual(el[e].z, v)) continue;
      ++so.unusual;
      // The penalty of an element is its distance to the nearest usual valence of the same sign,
      // cut to whole units, and stays 100 when there is none. With usual valences 2 and 3, a
      // valence of 5 costs 2, while 2.667 costs 0 although it still raises unusual.
      int best = 100;
      const std::int32_t* u = usual_row(el[e].z);
      for (int k = 0; k < tab::usual_states_n && u[k] != 0; ++k)
        if ((el[e].sign > 0 && u[k] > 0) || (el[e].sign < 0 && u[k] < 0))
          best = std::min(best, brtl::int_trunc(std::fabs(v - static_cast<float>(u[k]))));
      so.penalty += best;
    }
  }
  const long n_usual = std::count_if(sol.begin(), sol.end(), [](const Solution& s) { return s.unusual == 0; });
  fmt::write(lun, "(4x,i10,a)", {static_cast<long long>(sol.size()), " solutions found"});
  fmt::write(lun, "(4x,i10,a)", {static_cast<long long>(n_usual), " solutions with usual formal charges (penalty = 0)"});
  line("");
  // An Ewald sum follows for each remaining solution, so a long list is first cut to the lowest
  // penalty. Up to 100 solutions all stay and appear in the final table.
  if (sol.size() > 100) {
    line("    number of solutions too large");
    line("    work only with solutions with the minimum penalty");
    line("");
    const int pmin = std::min_element(sol.begin(), sol.end(), [](const Solution& a, const Solution& b) {
                       return a.penalty < b.penalty;
                     })->penalty;
    std::erase_if(sol, [pmin](const Solution& s) { return s.penalty != pmin; });
  }
  std::stable_sort(sol.begin(), sol.end(), [](const Solution& a, const Solution& b) { return a.penalty < b.penalty; });

  // Energies of the site charges of every solution.
  line(" => Computing energies...");
  line("");
  ATOMS_CELL_TYPE sites;
  sites.Cell_Count = static_cast<int>(site_x.size());
  sites.Cell_Coords = site_x;
  for (Solution& s : sol) {
    // Charges are accumulated below, so they must start from zero for each solution. The
    // coordinates are the same for all of them.
    sites.Cell_Charges.assign(site_x.size(), 0.0f);
    for (int i = 0; i < na; ++i) {
      const auto& at = atoms.Atoms[static_cast<std::size_t>(i)];
      const float q = s.v[static_cast<std::size_t>(elem_of[static_cast<std::size_t>(i)])];
      for (int p = first_pos[static_cast<std::size_t>(i)]; p < first_pos[static_cast<std::size_t>(i) + 1]; ++p) {
        const auto st = static_cast<std::size_t>(site_of[static_cast<std::size_t>(p)]);
        // The site receives the occupancy-weighted mean of its atoms' charges. Valences 3 and 2
        // with occupancies 0.35 and 0.15 give 3 * 0.7 + 2 * 0.3 = 2.7. A site whose occupancies
        // sum to zero keeps charge 0, which avoids a division by zero.
        if (site_occ[st] != 0.0f) sites.Cell_Charges[st] += q * at.Occ / site_occ[st];
      }
    }
    Ewald_Energy(cell.Cr_Orth_cel, cell.CellVol, sites, s.energy);
  }
  // Penalty decides first and energy ranks only within equal penalties, so a lower energy never
  // lifts a solution with less usual valences above a better one. The count of equivalent
  // solutions below needs this order.
  std::stable_sort(sol.begin(), sol.end(), [](const Solution& a, const Solution& b) {
    return a.penalty < b.penalty || (a.penalty == b.penalty && a.energy < b.energy);
  });

  // Each element takes nine characters: a number five wide plus four blanks in the rows, and five
  // blanks plus a four-character symbol in the heading. A change to one width has to be made in
  // all three.
  const std::string rule = "     " + std::string(9 * ne, '-') + std::string(21, '-');
  line(rule);
  std::string head;
  for (const Element& e : el) head += "     " + right4(e.symbol);
  line(head + "  Energy (eV/atom) Penalty");
  line(rule);
  for (const Solution& s : sol) {
    std::string row = "    ";
    for (const float v : s.v) row += fmt::edit_f(v, 5, 2) + "    ";
    line(row + fmt::format_line("(5x,f8.3,i9)", {s.energy, s.penalty}));
  }
  line(rule);
  line("");

  // Energies are compared with the best solution and not with the preceding one, so small steps
  // cannot add up. Energies of -10.0000, -10.0006 and -10.0012 at equal penalty give two
  // equivalent solutions.
  std::size_t neq = 1;
  while (neq < sol.size() && sol[neq].penalty == sol[0].penalty && std::fabs(sol[neq].energy - sol[0].energy) < 0.001)
    ++neq;
  if (neq >= 2) {
    fmt::write(lun, "(5x,i2,a)", {static_cast<int>(neq), " equivalent solutions found."});
    line("        final solution = average of equivalent solutions");
    line("");
  }
  for (int i = 0; i < na; ++i) {
    double q = 0.0;
    // All atoms of an element get the same charge. Neutrality is linear in the valences, so the
    // mean of neutral solutions is neutral too: (2, 4) and (3, 3) average to (2.5, 3.5).
    for (std::size_t s = 0; s < neq; ++s) q += sol[s].v[static_cast<std::size_t>(elem_of[static_cast<std::size_t>(i)])];
    atoms.Atoms[static_cast<std::size_t>(i)].Charge = static_cast<float>(q / static_cast<double>(neq));
  }
  for (int i = 0; i < na; ++i) {
    const float q = atoms.Atoms[static_cast<std::size_t>(i)].Charge;
    // A charge within 0.001 of a whole number counts as integer. One warning is enough, hence the
    // break at the first atom that differs.
    if (std::fabs(q - static_cast<float>(brtl::nint(q))) > 0.001f) {
      line(" => WARNING: Non-integer valences found");
      line("");
      break;
    }
  }
  BRTL_Math_General::set_epsg_sp(saved_eps);
}

}  // namespace BRTL_BVS_Energy_Calc
