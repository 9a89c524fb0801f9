/*
 * Prepares a list of atoms for the bond-valence work: it sizes the list, collects the distinct
 * ions into a species table, and links the atoms to that table. The main pass first scales the
 * occupancies, then gathers the species with cations ahead of anions, then assigns radii, and
 * finally stores in the atoms the 1-based position of their species. Symbols, charges,
 * multiplicities and occupancies must be filled in before it runs. Failures are reported through
 * the shared err_conf flag and message, not through a return value.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Scattering_Chemical_Tables.h"

namespace BRTL_BVS_Energy_Calc {

namespace tab = BRTL_BVS_Tables;
namespace chem = BRTL_Scattering_Chemical_Tables;

namespace {

std::string upper2(const brtl::FString<2>& s) {
  std::string e(s.view());
  for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

// Element part (before the sign) and signed charge of a species symbol.
void split_species(std::string_view sp, std::string& element, int& charge) {
  // "CA+2" splits into "CA" and 2, "O-2" into "O" and -2. One digit is read after the sign;
  // without a sign or digit the charge stays 0.
  const auto p = sp.find_first_of("+-");
  element = std::string(sp.substr(0, p == std::string_view::npos ? sp.size() : p));
  charge = 0;
  if (p != std::string_view::npos && p + 1 < sp.size() && sp[p + 1] >= '0' && sp[p + 1] <= '9')
    charge = (sp[p] == '-' ? -1 : 1) * (sp[p + 1] - '0');
}

// The position found here also indexes BV_Anion_Radius, so the two tables must keep the same
// order.
int anion_position(const brtl::FString<4>& s) {
  for (int k = 0; k < tab::bv_anions_n; ++k)
    if (tab::BV_Anion_List[static_cast<std::size_t>(k)].view() == s.view()) return k;
  return -1;
}

}  // namespace

// The routines below raise the flag but do not lower it, so clear it before a call to tell a new
// error from an old one.
void init_err_conf() {
  err_conf = false;
  err_conf_mess = "";
}

void Allocate_Atoms_Conf_List(int n, ATOMS_CONF_LIST_TYPE& a) {
  a.Num_Atoms = n;
  a.Num_Species = a.Num_Anions = a.Num_Cations = 0;
  a.N_Atoms_UCell = 0.0f;
  a.Tolerance = 20.0f;
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  // The vector grows but does not shrink, so it may be longer than Num_Atoms; loops must take
  // their bound from Num_Atoms.
  if (a.Atom.size() < un) a.Atom.resize(un);
  for (std::size_t i = 0; i < un; ++i) BRTL_Atom_TypeDef::Init_Atom_Type(a.Atom[i]);
}

void Deallocate_Atoms_Conf_List(ATOMS_CONF_LIST_TYPE& a) {
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<BRTL_Atom_TypeDef::ATOM_TYPE>().swap(a.Atom);
  a.Num_Atoms = a.Num_Species = a.Num_Anions = a.Num_Cations = 0;
}

void Get_Species_Radius(std::string_view species, float& radius) {
  radius = 0.0f;
  const brtl::FString<4> key(species);
  for (const tab::ION_DATA_ENTRY_TYPE& e : tab::Ion_Data_Table)
    if (e.Species == key) {
      radius = e.Radius;
      break;
    }
  // The small threshold catches both an ion absent from the table and one stored with a zero
  // radius; either falls back to the covalent radius of its element.
  if (radius < 0.01f) {
    std::string element;
    int q = 0;
    split_species(key.view(), element, q);
    chem::Get_Covalent_Radius(element, radius);
  }
}

void SPECIES_ON_LIST(ATOMS_CONF_LIST_TYPE& a, std::optional<int> n_mult, std::optional<float> tol, bool radius_mode,
                     std::optional<bool> soft) {
  if (a.Num_Atoms <= 0) return;
  if (tol) a.Tolerance = *tol;
  const auto n = std::min(static_cast<std::size_t>(a.Num_Atoms), a.Atom.size());
  float cell_count = 0.0f;
  if (n_mult) {
    // Occupancies are rescaled so that the first atom becomes 1, which needs its occupancy and
    // multiplicity to be non-zero. With a first atom of multiplicity 4 and occupancy 0.5, a second
    // of multiplicity 8 and occupancy 1 gets 1*4/(8*0.5) = 1, and the cell holds 4 + 8 = 12 atoms.
    const float m1 = static_cast<float>(a.Atom[0].Site_Mult), o1 = a.Atom[0].Occ;
    for (std::size_t i = 0; i < n; ++i) {
      auto& at = a.Atom[i];
      const float den = static_cast<float>(at.Site_Mult) * o1;
      at.Free_Values[0] = at.Occ * m1 / den;
      at.Free_Values[1] = at.Occ_Std * m1 / den;
      cell_count += static_cast<float>(at.Site_Mult) * at.Free_Values[0];
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      auto& at = a.Atom[i];
      at.Free_Values[0] = at.Occ;
      at.Free_Values[1] = at.Occ_Std;
      cell_count += static_cast<float>(at.Site_Mult) * at.Occ;
    }
  }
  a.N_Atoms_UCell = cell_count;
  if (soft && tab::Ion_Data_Table.empty()) tab::Set_Ion_Data_Table();

  std::vector<std::string> cations, anions;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& at = a.Atom[i];
    const int v = static_cast<int>(std::lround(at.Charge));
    // Charges are rounded first, so 0.4 counts as no charge. The return leaves the species table
    // as it was, though the scaled occupancies are already stored.
    if (v == 0) {
      brtl::set_error(err_conf, err_conf_mess, " The Atom " + std::string(at.Label.view()) + "has not charge");
      return;
    }
    std::string sym = upper2(at.Chem_Symbol);
    sym.erase(std::remove(sym.begin(), sym.end(), ' '), sym.end());
    sym += (v > 0 ? "+" : "-") + std::to_string(std::abs(v));
    // Passing through the four-character type gives the text the form it will have in Species, so
    // duplicates are judged on the stored form.
    sym = std::string(brtl::FString<4>(sym).view());
    std::vector<std::string>& list = v > 0 ? cations : anions;
    if (std::find(list.begin(), list.end(), sym) == list.end()) list.push_back(sym);
    if (static_cast<int>(cations.size() + anions.size()) >= bv_max_species) break;
  }
  // Sorting the two lists apart keeps cations at 0 to Num_Cations-1 and anions behind them, the
  // layout that loops over cation-anion pairs rely on.
  BRTL_Math_General::sort_strings(cations);
  BRTL_Math_General::sort_strings(anions);
  a.Num_Cations = static_cast<int>(cations.size());
  a.Num_Anions = static_cast<int>(anions.size());
  a.Num_Species = a.Num_Cations + a.Num_Anions;
  a.Species.assign(static_cast<std::size_t>(a.Num_Species), brtl::FString<4>());
  for (std::size_t i = 0; i < cations.size(); ++i) a.Species[i] = cations[i];
  for (std::size_t i = 0; i < anions.size(); ++i) a.Species[cations.size() + i] = anions[i];

  a.Radius.assign(static_cast<std::size_t>(a.Num_Species), 0.0f);
  for (std::size_t j = 0; j < a.Species.size(); ++j) {
    std::string element;
    int q = 0;
    split_species(a.Species[j].view(), element, q);
    float r = 0.0f;
    if (static_cast<int>(j) < a.Num_Cations) {
      if (!radius_mode)
        chem::Get_Ionic_Radius(element, q, r);
      else if (!soft || !*soft)
        chem::Get_Covalent_Radius(element, r);
      else
        Get_Species_Radius(a.Species[j].view(), r);
      // A cation with no tabulated radius gets 0.8 instead of a radius near zero.
      if (r < 0.01f) r = 0.8f;
    } else {
      const int k = anion_position(a.Species[j]);
      if (!radius_mode) {
        // An anion outside the list of 14 takes the covalent radius of its
        // element; the pair set-ups reject it later.
        if (k >= 0)
          r = BV_Anion_Radius[k];
        else
          chem::Get_Covalent_Radius(element, r);
      } else if (soft) {
        Get_Species_Radius(a.Species[j].view(), r);
      } else {
        chem::Get_Covalent_Radius(element, r);
      }
    }
    a.Radius[j] = r;
  }

  for (std::size_t i = 0; i < n; ++i) {
    auto& at = a.Atom[i];
    const std::string el = [&] {
      std::string e = upper2(at.Chem_Symbol);
      e.erase(std::remove(e.begin(), e.end(), ' '), e.end());
      return e;
    }();
    const int v = static_cast<int>(std::lround(at.Charge));
    for (std::size_t j = 0; j < a.Species.size(); ++j) {
      std::string element;
      int q = 0;
      split_species(a.Species[j].view(), element, q);
      if (element == el && q == v) {
        // Stored 1-based: the species at j = 2 is written as 3, and readers subtract one.
        at.Indices[0] = static_cast<int>(j) + 1;
        break;
      }
    }
  }
}

}  // namespace BRTL_BVS_Energy_Calc
