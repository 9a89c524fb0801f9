// Chemical content (species, formula, weight, electrons, densities), the
// crystal size and volume, absorption with F000 and the transmissions, and
// the estimate of Z.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_element_data.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

using brtl::fmt::edit_f;
using brtl::fmt::edit_i;
using brtl::fmt::format_line;
namespace ad = ATOMIC_DATA;

namespace RECIP_CHEM_MODULE {
// Puts the shared results back to zero. Species arrays are filled from 1, so slot 0 stays unused.
void RECIP_CHEM_INIT() {
  nb_x_space_values.fill(0);
  x_space_values = {};
  // Row 0 means that no element has been found for the species; ATOMIC_IDENTIFICATION stores the
  // real rows.
  chem_species_element.fill(0);
  atomic_density.fill(0.0f);
  nb_non_h_atoms = 0;
  crystal_size_min = crystal_size_mid = crystal_size_max = 0.0f;
  crystal_volume = crystal_equivalent_radius = 0.0f;
  F000 = absorption_mu = transmission_min = transmission_max = 0.0f;
  transmission_on = false;
  nb_transmission_dims = 0;
  transmission_dims.fill(0.0f);
}
}  // namespace RECIP_CHEM_MODULE

namespace {

constexpr float FOUR_PI = 12.566371f;

std::size_t ix(int i) { return static_cast<std::size_t>(i); }
// Goes from species number to element record through chem_species_element, so
// ATOMIC_IDENTIFICATION must have succeeded first. Otherwise the index may still be 0, which
// stands for no element.
const ad::ATOMIC_FEATURES_TYPE& element_of(int species) {
  return ad::ATOMIC_FEATURES[ix(chem_species_element[ix(species)])];
}
std::string label_of(int species) { return SFAC_TYPES[ix(species)].tstr(); }
// Pads on the left up to w characters, and keeps only the first w when the text is longer: "Fe" in
// 8 columns gets six blanks in front.
std::string right(const std::string& s, std::size_t w) {
  return s.size() >= w ? s.substr(0, w) : std::string(w - s.size(), ' ') + s;
}
// A value that cannot be computed shows as "?" right-aligned in its field.
std::string f_or_unknown(bool known, float v, int w, int d) {
  // The value is worked out by the caller before known is looked at. A float division by zero
  // there gives an infinity or a NaN, which is then dropped in favour of the "?".
  return known ? edit_f(v, w, d) : right("?", static_cast<std::size_t>(w));
}

// The formula piece of one species: the label and its count per formula unit.
std::string formula_piece(const std::string& label, float n) {
  // A count that is not below 1000 in size (or not a number) is not
  // written, and never turned into an int.
  if (!(n < 1000.0f && n > -1000.0f)) return "?";
  // The cast drops the decimals, so a count just above an integer is written without them: 12.004
  // gives k = 12, a difference of 0.004, and "C12". A count of 2.5 goes on to the two-decimal form
  // and gives "C2.50".
  const int k = static_cast<int>(n);
  if (std::fabs(static_cast<float>(k) - n) < 0.01f) return label + std::to_string(k);
  // One column more than the digits of k, the point and two decimals need, because rounding can
  // add a digit: 9.996 has k = 9 but is written 10.00, which fills all 5 columns.
  const int w = k < 10 ? 5 : (k < 100 ? 6 : 7);
  return label + std::string(brtl::trim(edit_f(n, w, 2)));
}

}  // namespace

// ---------------------------------------------------------------- species
void ATOMIC_IDENTIFICATION(std::string_view origin) {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "atomic_identification");
  // The element tables are built on first use and kept; the flags stop later calls from building
  // them again.
  if (!ad::ATOMIC_NAMES_DEFINED) {
    ad::SET_ATOMIC_DATA_TABLE();
    ad::ATOMIC_NAMES_DEFINED = true;
  }
  if (!ad::ATOMIC_FEATURES_DEFINED) {
    ad::DEF_ATOMIC_FEATURES();
    ad::ATOMIC_FEATURES_DEFINED = true;
  }
  // The first unknown symbol ends the routine with SPECIES_IDENTIFIED false, and the species after
  // it are not looked up. Callers must test the flag before using the rows. With no species at all
  // the loop is skipped and the flag becomes true.
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    SFAC_TYPES[ix(s)] = brtl::adjustl(std::string(SFAC_TYPES[ix(s)].view()));
    SPECIES_IDENTIFIED = false;
    const int row = ad::FIND_ATOMIC_RECORD(SFAC_TYPES[ix(s)].view());
    // Stored before the test, so a failed species holds row 0 and not the row of an earlier
    // structure.
    chem_species_element[ix(s)] = row;
    if (row != 0) continue;
    if (brtl::trim(origin) == "chemical_formula_sum") {
      WRITE_INFO("");
      WRITE_INFO("   ... Analyse \"chemical_formula_sum\" value ...");
    }
    WRITE_INFO("");
    WRITE_INFO("   !!! " + label_of(s) + ": incorrect atomic symbol !!");
    // A species taken from the atoms: the first atom of that type is named.
    for (int a = 1; a <= ATOM_COUNT; ++a)
      if (U_CASE_STRING(ATOM_SYMBOL[ix(a)].trimmed()) == U_CASE_STRING(brtl::trim(SFAC_TYPES[ix(s)].view()))) {
        WRITE_INFO("   !!! atom " + ATOM_LABEL[ix(a)].tstr() + " has the type " + label_of(s) +
                   ", which is no element: nothing is calculated !!");
        break;
      }
    WHERE_IN_KEYWORD_FILE();
    // With CIF input a bad symbol ends the program; with other input the routine returns and the
    // caller sees the cleared flag.
    if (INPUT_CIF) {
      WRITE_INFO("   !!! Please check molecular formula in CIF file !!");
      WRITE_INFO("   !!! TESSOR will be stopped !!");
      END_OF_PROGRAM();
    }
    return;
  }
  SPECIES_IDENTIFIED = true;
}

// Sums the content per formula unit over the species, using the element records found by
// ATOMIC_IDENTIFICATION. The weight, electron count and formula it stores are used by the density
// and the Z estimate, so it has to run before them.
void MOLECULAR_WEIGHT() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "molecular_weight");
  const bool show = ON_SCREEN && SHOW_DETAILS;
  if (show) {
    WRITE_INFO(" ");
    WRITE_INFO("          Molecular features ");
    WRITE_INFO("          ------------------");
  }
  // Guards the division below: without a positive Z the cell content is taken as one formula unit.
  const float z = Z_UNIT_REAL > 0.0f ? Z_UNIT_REAL : 1.0f;
  std::vector<float> n(ix(SPECIES_COUNT) + 1, 0.0f);
  std::string text;
  float total = 0.0f, weight = 0.0f;
  int electrons = 0;
  nb_non_h_atoms = 0;
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    std::string lab = label_of(s);
    // Turns "CL" into "Cl". The label is stored back in SFAC_TYPES, so later listings show this
    // form too.
    if (lab.size() == 2) lab[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(lab[1])));
    SFAC_TYPES[ix(s)] = lab;
    // A content that is already known per formula unit is used as it is. Otherwise it comes from
    // the cell content: 8 atoms in the cell with Z = 4 give 2, which is also saved in CHEM_CONTENT
    // for ESTIMATE_ZUNIT.
    if (CHEM_KNOWN) {
      n[ix(s)] = CHEM_CONTENT[ix(s)];
    } else {
      n[ix(s)] = SFAC_UNITS[ix(s)] / z;
      CHEM_CONTENT[ix(s)] = n[ix(s)];
    }
    text += " " + formula_piece(lab, n[ix(s)]);
    const auto& e = element_of(s);
    total += n[ix(s)];
    weight += n[ix(s)] * e.WEIGHT;
    // Counts beyond any int (a content over a Z of 1e-30) saturate.
    electrons = brtl::int_trunc(static_cast<float>(electrons) + n[ix(s)] * static_cast<float>(e.Z));
    // This count is for the whole cell, hence the factor density_z(): 6 carbons per formula unit
    // with Z = 4 add 24. The sum is cut to an int after each species, so fractions do not carry
    // over to the next one.
    if (lab != "H")
      nb_non_h_atoms = brtl::int_trunc(static_cast<float>(nb_non_h_atoms) + n[ix(s)] * density_z());
  }
  MOLECULE_WEIGHT = weight;
  MOLECULE_ELECTRONS = electrons;
  // Each piece is preceded by a blank, so the stored formula starts with one.
  MOLECULE_FORMULA = text;
  if (show) {
    WRITE_INFO("");
    WRITE_INFO("   >> Molecular formula: " + text);
    WRITE_INFO("");
    WRITE_INFO("   >> Molecular weight: " + listing_f(weight, 8, 2) + " g/mol");
    WRITE_INFO("");
    WRITE_INFO("   >> Total number of electrons in the molecule: " + edit_i(electrons, 6));
    WRITE_INFO(" ");
    WRITE_INFO("    Atom       Z      Atomic weight    Stoechiometry     Mass (g/mol)      % atomic      % weight");
    WRITE_INFO(" ");
    for (int s = 1; s <= SPECIES_COUNT; ++s) {
      const auto& e = element_of(s);
      const float m = n[ix(s)] * e.WEIGHT;
      WRITE_INFO(right(label_of(s), 8) + std::string(4, ' ') + edit_i(e.Z, 4) + std::string(11, ' ') +
                 edit_f(e.WEIGHT, 8, 4) + std::string(11, ' ') + listing_f(n[ix(s)], 6, 2) + std::string(9, ' ') +
                 listing_f(m, 8, 2) + std::string(8, ' ') +
                 f_or_unknown(total > 0.0f, 100.0f * n[ix(s)] / total, 6, 2) + std::string(8, ' ') +
                 f_or_unknown(weight > 0.0f, 100.0f * m / weight, 6, 2));
    }
    WRITE_INFO("");
  }
  // The CIF items are written even when the screen listing is off.
  if (CIF_OUTPUT) {
    WRITE_CIF_FILE("CHEMICAL_INFORMATION");
    WRITE_CIF_FILE("CHEMICAL_2");
  }
}

void DENSITY_CALCULATION() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "density_calculation");
  const float v = UNIT_CELL.volume;
  // Without a volume or a weight the density is not known (stored as 0).
  const bool known = v > 0.0f && MOLECULE_WEIGHT > 0.0f;
  // 0.6022 is Avogadro's number times 1e-24, the size of a cubic angstrom in cm3, so g/mol and A3
  // give g/cm3. With Z = 4, a weight of 150.55 and a volume of 1000, it is 602.2 / 602.2 = 1.0.
  MOLECULE_DENSITY = known ? density_z() * MOLECULE_WEIGHT / (0.6022f * v) : 0.0f;
  if (ON_SCREEN && SHOW_DETAILS) {
    WRITE_INFO("");
    WRITE_INFO("    >> Density (g/cm3)                      = " + f_or_unknown(known, MOLECULE_DENSITY, 9, 3));
    WRITE_INFO("");
    // Keeps the mean volume from being divided by zero, as for a compound of hydrogen only. The
    // count comes from the last MOLECULAR_WEIGHT call.
    if (nb_non_h_atoms != 0) {
      WRITE_INFO("    >> Number of no H atom in the unit cell = " + edit_i(nb_non_h_atoms, 6));
      WRITE_INFO("    >> Mean no H atomic volume (A3)         = " +
                 f_or_unknown(v > 0.0f, v / static_cast<float>(nb_non_h_atoms), 9, 3));
      WRITE_INFO("");
    }
  }
  if (CIF_OUTPUT) WRITE_CIF_FILE("CRYSTAL_DENSITY");
}

void ATOMIC_DENSITY_CALCULATION() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "atomic_density_calculation");
  const float v = UNIT_CELL.volume;
  float sum = 0.0f;
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    // Atoms per cm3 from the cell content and a volume in A3: 8 atoms in 200 A3 give 0.04e24 =
    // 4e22, listed as 4.00 in units of E22. An unknown volume gives 0, not a division by zero.
    atomic_density[ix(s)] = v > 0.0f ? SFAC_UNITS[ix(s)] / v * 1.0e24f : 0.0f;
    sum += atomic_density[ix(s)];
  }
  // Only the listing depends on the screen; the densities must be filled in any case because both
  // absorption sums read them.
  if (!ON_SCREEN) return;
  WRITE_INFO(" ");
  WRITE_INFO("          Atomic density ");
  WRITE_INFO("          --------------");
  WRITE_INFO(" ");
  WRITE_INFO("    Atom     nb atoms/cm3 E22");
  WRITE_INFO(" ");
  for (int s = 1; s <= SPECIES_COUNT; ++s)
    WRITE_INFO(right(label_of(s), 8) + std::string(10, ' ') +
               f_or_unknown(v > 0.0f, atomic_density[ix(s)] / 1.0e22f, 9, 2));
  WRITE_INFO("");
  WRITE_INFO(std::string(5, ' ') + "           => Atomic density = " + f_or_unknown(v > 0.0f, sum / 1.0e22f, 9, 2) +
             " E22 atoms/cm3");
  WRITE_INFO("");
}

// ---------------------------------------------------------------- crystal size
void GET_CRYSTAL_SIZE_MIN_MAX() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_crystal_size_min_max");
  const brtl::Vec3f& c = CRYSTAL_SIZE;
  // Positions are kept, not just values, so that the middle size can be found by elimination. Both
  // searches return the first match when values are equal.
  const auto lo = std::min_element(c.begin(), c.end()) - c.begin();
  const auto hi = std::max_element(c.begin(), c.end()) - c.begin();
  crystal_size_min = c[static_cast<std::size_t>(lo)];
  crystal_size_max = c[static_cast<std::size_t>(hi)];
  // The one position that holds neither the first minimum nor the first
  // maximum; with three equal values both are position 0.
  int mid = 0;
  // Sizes 0.2, 0.1, 0.2 have the minimum at 1 and the first maximum at 0, which leaves position 2
  // and a middle size of 0.2.
  for (int i = 0; i < 3; ++i)
    if (i != lo && i != hi) mid = i;
  crystal_size_mid = c[static_cast<std::size_t>(mid)];
}

// Only the first three letters of mode count, in either case: "out" prints the listing, and
// anything else, "no_out" or an empty text included, computes silently.
void CRYSTAL_VOLUME_CALCULATION(std::string_view mode) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "crystal_volume_calculation");
  const bool out = L_CASE_STRING(std::string(mode.substr(0, 3))) == "out";
  if (out) {
    WRITE_INFO(" ");
    WRITE_INFO("          Crystal dimensions ");
    WRITE_INFO("          ------------------");
    WRITE_INFO(" ");
  }
  const brtl::Vec3f& c = CRYSTAL_SIZE;
  crystal_volume = c[0] * c[1] * c[2];
  // Radius of the sphere with the same volume as the crystal block. A cube of 0.2 mm has a volume
  // of 0.008 mm3 and a radius of about 0.124 mm. WRITE_MU reads this value for mu*<R>.
  crystal_equivalent_radius = std::cbrt(3.0f * crystal_volume / FOUR_PI);
  if (out) {
    WRITE_INFO("");
    WRITE_INFO(std::string(10, ' ') + "  > Crystal size (mm)   : " + " " + listing_f(c[0], 6, 3) + " " +
               listing_f(c[1], 6, 3) + " " + listing_f(c[2], 6, 3));
    WRITE_INFO("");
    WRITE_INFO("      . Crystal volume (mm3)             : " + listing_f(crystal_volume, 8, 5));
    WRITE_INFO("      . Crystal equiv. radius <Req> (mm) : " + listing_f(crystal_equivalent_radius, 8, 5));
    WRITE_INFO("");
  }
  if (CIF_OUTPUT) WRITE_CIF_FILE("CRYSTAL_INFORMATION");
}

// ---------------------------------------------------------------- absorption
void ABSORPTION_ROUTINE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "absorption_routine");
  if (!CELL_KNOWN) {
    WRITE_INFO(" Cell parameters are mandatory for a absorption coefficient calculation."
               " Please enter CELL keyword to input cell parameters.");
    WRITE_INFO("");
    return;
  }
  if (!WAVE_KNOWN) {
    WRITE_INFO(" Wavelength value of incident beam is mandatory for a absorption coefficient"
               " calculation. Please enter WAVE keyword to input incident wavelength.");
    WRITE_INFO("");
    return;
  }
  // The order matters: the element rows must be known before cross sections are read, the volume
  // before the atomic densities, and the densities before mu is summed.
  ATOMIC_IDENTIFICATION("");
  if (!SPECIES_IDENTIFIED) return;
  // A volume under 0.1 A3 is taken as not yet calculated.
  if (UNIT_CELL.volume < 0.1f) VOLUME_CALCULATION("no_out");
  ATOMIC_DENSITY_CALCULATION();
  ABSORPTION_CALCULATION();
}

// Sums the atomic numbers over the cell content, so 4 Na and 4 Cl give 4 x 11 + 4 x 17 = 112. A
// beam text that is empty or does not begin with a capital X leaves F000 at 0.
void F000_CALCULATION(std::string_view beam) {
  F000 = 0.0f;
  if (!beam.empty() && beam[0] == 'X')
    for (int s = 1; s <= SPECIES_COUNT; ++s) F000 += static_cast<float>(element_of(s).Z) * SFAC_UNITS[ix(s)];
  if (ON_SCREEN) {
    WRITE_INFO("");
    WRITE_INFO("   >> F000 = " + edit_f(F000, 8, 1));
    WRITE_INFO("");
  }
  if (CIF_OUTPUT) WRITE_CIF_FILE("F000");
}

namespace {
// Finds an anode by label, ignoring case and outer blanks. Numbers start at 1, which leaves 0 free
// to mean not found.
int anode_index(std::string_view name) {
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i)
    if (U_CASE_STRING(XRAY_ANODE[ix(i)].label.tstr()) == U_CASE_STRING(std::string(brtl::trim(name)))) return i;
  return 0;
}
// Returns 0 when no anode is selected, so callers must check the result before using it as an
// index.
int first_selected_anode() {
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i)
    if (XRAY_ANODE[ix(i)].selected) return i;
  return 0;
}
}  // namespace

// Chooses the calculation from the beam. It expects the atomic densities to be filled already, as
// ABSORPTION_ROUTINE does just before the call.
void ABSORPTION_CALCULATION() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "absorption_calculation");
  if (ON_SCREEN) {
    const std::string blank(52, ' ');
    for (const char* l : {blank.c_str(), "         Absorption coefficient calculation  (mu)   ",
                          "         ----------------------------------------   ",
                          "              mu = Si Ni.siT                        ",
                          "         with:   Ni: number of atoms i/cm3          ",
                          "                siT: Total interaction cross section", blank.c_str()})
      WRITE_INFO(l);
  }
  if (!NEUTRON_DATA_LOADED) {
    NEUTRONS_DATA::DEFINITION_DATA_NEUTRONS();
    NEUTRON_DATA_LOADED = true;
  }
  if (!BEAM_KNOWN) {
    F000_CALCULATION("X");
    if (ON_SCREEN) {
      WRITE_INFO("");
      WRITE_INFO("  > Incident beam radiation: X_rays");
    }
    // ANODE_KNOWN alone does not guarantee a selected entry, so the index is tested too; 0 would
    // address the unused slot of the table.
    if (ANODE_KNOWN && first_selected_anode() != 0) {
      CALCUL_X_MU(XRAY_ANODE[ix(first_selected_anode())].label.view());
      return;
    }
    // With neither beam nor anode given, each anode is treated in turn. absorption_mu is
    // overwritten on every pass and ends with the result of the last one.
    for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
      CALCUL_X_MU(XRAY_ANODE[ix(i)].label.view());
      if (ON_SCREEN) WRITE_INFO("");
    }
  } else if (NEUTRONS_BEAM) {
    if (ON_SCREEN) {
      WRITE_INFO("");
      WRITE_INFO("  > Incident beam radiation: neutrons");
      WRITE_INFO(format_line("(1X,A,F10.6)", {"            Wavelength (A): ", WAVELENGTH}));
    }
    // NEUTRON_CROSS_SECTION fills the calculated fields that NEUTRON_ABSORPTION sums, so the two
    // calls cannot be swapped.
    NEUTRON_CROSS_SECTION();
    NEUTRON_ABSORPTION();
    WRITE_MU("yes");
  } else if (X_RAYS_BEAM) {
    F000_CALCULATION("X");
    if (ON_SCREEN) {
      WRITE_INFO("");
      WRITE_INFO("  > Incident beam radiation: X_rays");
    }
    if (!ANODE_KNOWN || first_selected_anode() == 0) {
      WRITE_INFO(format_line("(8X,A,F10.5,A)",
                             {"!! Xrays cross section are not tabulated for the current wavelength (", WAVELENGTH, " A)"}));
      WRITE_INFO(std::string(8, ' ') + "   Molybdenum wavelength values will be used !!");
      WRITE_INFO("");
      // The fallback lasts: anode 2 becomes the only one selected, and later calls find it without
      // this warning. WAVELENGTH itself is not changed here.
      ANODE_KNOWN = true;
      for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) XRAY_ANODE[ix(i)].selected = (i == 2);
    }
    CALCUL_X_MU(XRAY_ANODE[ix(first_selected_anode())].label.view());
  }
}

void NEUTRON_CROSS_SECTION() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "neutron_cross_section");
  // The velocity falls as the wavelength grows, so WAVELENGTH must not be 0; ABSORPTION_ROUTINE
  // requires WAVE_KNOWN before coming here.
  const float v = 3952.0f / WAVELENGTH;
  if (ON_SCREEN) {
    WRITE_INFO(format_line("(1X,A,F7.2)", {"    neutron velocity (m/s): ", v}));
    WRITE_INFO(" ");
    WRITE_INFO(" Atom   num. at.   nb of atoms     coh_scat.     inc_scat.      abs. (2200m/s)              abs. ");
    WRITE_INFO(" ");
  }
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    const int e = chem_species_element[ix(s)];
    auto& row = ad::ATOMIC_FEATURES[ix(e)];
    // Coherent cross section as 4 pi b squared. The results go into the shared element table, so
    // two species of the same element write the same values to one row.
    row.NEUTRON_SIG_COH_CALC = 12.56636f * row.NEUTRON_B * row.NEUTRON_B;
    row.NEUTRON_SIG_INC_CALC = row.NEUTRON_SIG_INC;
    // Absorption is tabulated for 2200 m/s and varies as 1/v. At 0.9 A the velocity is about 4391
    // m/s, so the tabulated value is multiplied by about 0.50.
    row.NEUTRON_SIG_ABS_CALC = row.NEUTRON_SIG_ABS * 2200.0f / v;
    if (ON_SCREEN)
      WRITE_INFO(format_line("(2X,A,I8,F8.2,4(10X,F8.3))",
                             {SFAC_TYPES[ix(s)].view(), e, SFAC_UNITS[ix(s)], row.NEUTRON_SIG_COH_CALC,
                              row.NEUTRON_SIG_INC_CALC, row.NEUTRON_SIG_ABS, row.NEUTRON_SIG_ABS_CALC}));
  }
}

// Mu in cm-1 is the sum of atoms per cm3 times total cross section, with 1 barn = 1e-24 cm2: 4e22
// atoms/cm3 at 10 barns add 0.4 cm-1.
void NEUTRON_ABSORPTION() {
  absorption_mu = 0.0f;
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    const auto& row = element_of(s);
    absorption_mu += atomic_density[ix(s)] * 1.0e-24f *
                     (row.NEUTRON_SIG_COH_CALC + row.NEUTRON_SIG_INC_CALC + row.NEUTRON_SIG_ABS_CALC);
  }
}

void CALCUL_X_MU(std::string_view anode) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_X_mu (" + std::string(anode) + ")");
  const int a = anode_index(anode);
  // An unknown label does nothing and leaves the previous absorption_mu in place.
  if (a == 0) return;
  if (ON_SCREEN)
    WRITE_INFO(format_line("(A,F10.5,A)", {"      ----  Wavelength Ka_" + XRAY_ANODE[ix(a)].label.tstr() + " = ",
                                           XRAY_ANODE[ix(a)].Ka1, " A "}));
  // The cross sections must be in the element table before X_ATTENUATION_CALCULATION copies them;
  // they are loaded once.
  if (!XRAY_DATA_LOADED) {
    XRAYS_DATA::DEFINITION_DATA_X();
    XRAY_DATA_LOADED = true;
  }
  // Mu, and the transmissions derived from it, are written only when every species had a cross
  // section.
  if (X_ATTENUATION_CALCULATION(anode)) WRITE_MU("yes");
}

// Returns true only when absorption_mu was set from a full set of cross sections. The tables must
// be loaded already, which CALCUL_X_MU sees to.
bool X_ATTENUATION_CALCULATION(std::string_view anode) {
  const int a = anode_index(anode);
  if (a == 0) return false;
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    auto& row = ad::ATOMIC_FEATURES[ix(chem_species_element[ix(s)])];
    // Anodes are numbered from 1 but the cross sections of an element from 0, hence a - 1.
    row.X_SIG_TOTAL_CALC = row.X_SIG_TOTAL[ix(a - 1)];
  }
  if (ON_SCREEN) {
    WRITE_INFO("");
    WRITE_INFO(" Atom          Z     nb of at.   Total cross section (barns)");
    WRITE_INFO(" ");
  }
  float mu = 0.0f;
  // The loop does not stop at the first gap, so the message can name all the species concerned, as
  // in "Cm, Bk".
  std::string missing;
  for (int s = 1; s <= SPECIES_COUNT; ++s) {
    const auto& row = element_of(s);
    if (ON_SCREEN)
      WRITE_INFO(format_line("(2X,A,I8,4X,F8.2,10X,F12.3)",
                             {SFAC_TYPES[ix(s)].view(), row.Z, SFAC_UNITS[ix(s)], row.X_SIG_TOTAL_CALC}));
    // A cross section of -1 is not tabulated: no mu for this anode.
    if (row.X_SIG_TOTAL_CALC < 0.0f)
      missing += (missing.empty() ? "" : ", ") + label_of(s);
    else
      mu += atomic_density[ix(s)] * 1.0e-24f * row.X_SIG_TOTAL_CALC;
  }
  if (!missing.empty()) {
    // Clears the value of an earlier calculation, which could otherwise be taken for the mu of
    // this anode.
    absorption_mu = 0.0f;
    WRITE_INFO("");
    WRITE_INFO("  !! No X-ray cross section tabulated for " + missing + " at the Ka_" +
               XRAY_ANODE[ix(a)].label.tstr() + " wavelength: mu cannot be calculated !!");
    WRITE_INFO("");
    return false;
  }
  absorption_mu = mu;
  return true;
}

void WRITE_MU(std::string_view flag) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_mu (" + std::string(flag) + ")");
  // The sums give cm-1 while crystal sizes are in mm, so the transmissions need mu in mm-1: 5 cm-1
  // is 0.5 mm-1.
  const float mu = absorption_mu, mu_mm = absorption_mu * 0.1f;
  const bool show = ON_SCREEN;  // the archive writer's silent mode is not part of this build
  if (show) {
    WRITE_INFO(" ");
    // F10.5, or the value whole where it does not fit (10^5 cm-1 and more).
    WRITE_INFO("   > mu:   " + brtl::fmt::whole_field(mu, 10, 5) + " cm-1");
    WRITE_INFO("           " + brtl::fmt::whole_field(mu_mm, 10, 5) + " mm-1");
  }
  if (CIF_OUTPUT) WRITE_CIF_FILE("ABSORPTION");
  if (SIZE_KNOWN) {
    // The radius comes from CRYSTAL_VOLUME_CALCULATION, which must have run for the current size.
    // A radius of 0.001 mm or less is not listed.
    const float r = crystal_equivalent_radius;
    if (show && r > 0.001f) {
      WRITE_INFO(" ");
      WRITE_INFO(format_line("(A,F10.5,A)", {"   > <R>   : ", r, " mm"}));
      WRITE_INFO(format_line("(A,F10.5)", {"   > mu*<R>: ", mu_mm * r}));
      WRITE_INFO(" ");
    }
    const brtl::Vec3f& c = CRYSTAL_SIZE;
    // The extremes are taken from CRYSTAL_SIZE directly, so this does not depend on an earlier
    // call of GET_CRYSTAL_SIZE_MIN_MAX.
    const float x_min = std::min({c[0], c[1], c[2]}), x_max = std::max({c[0], c[1], c[2]});
    // The longest path gives the lowest transmission, so the minimum goes with x_max and the
    // maximum with x_min. Both are set before the TMIN and TMAX items are written.
    transmission_min = TRANSMISSION(mu_mm, x_max);
    transmission_max = TRANSMISSION(mu_mm, x_min);
    if (show) {
      WRITE_INFO("");
      WRITE_INFO(format_line("(A,F7.4,A,F10.4)",
                             {"    . Min of transmission (for x =  ", x_max, " mm) = ", transmission_min}));
      WRITE_INFO(format_line("(A,F7.4,A,F10.4)",
                             {"    . Max of transmission (for x =  ", x_min, " mm) = ", transmission_max}));
    }
    if (CIF_OUTPUT) {
      WRITE_CIF_FILE("TMIN");
      WRITE_CIF_FILE("TMAX");
      if (show) {
        WRITE_INFO("");
        WRITE_INFO("   Tmax and Tmin values correspond to EXPECTED values calculated from crystal size.");
        WRITE_INFO("");
      }
    }
  }
  if (transmission_on && nb_transmission_dims > 0 && show) {
    WRITE_INFO("");
    WRITE_INFO("      dimension (mm)             transmission coefficient");
    for (int i = 0; i < nb_transmission_dims; ++i) {
      const float x = transmission_dims[ix(i)];
      WRITE_INFO(format_line("(10X,F7.4,20X,F10.4)", {x, TRANSMISSION(mu_mm, x)}));
    }
    WRITE_INFO("");
  }
  if (brtl::trim(flag) == "yes" && show) {
    if (X_RAYS_BEAM) {
      WRITE_INFO(" ");
      WRITE_INFO("  Xrays total interaction cross sections values (in barns) are extracted from: ");
      WRITE_INFO("    Crystallographic Internationales Tables vol.C  1995, p.193-199 ");
      WRITE_INFO(" ");
    } else if (NEUTRONS_BEAM) {
      WRITE_INFO(" ");
      WRITE_INFO("  Neutron cross-sections values (in barns) are extracted from:");
      WRITE_INFO("    Neutron News, Vol.3, No.3, 1992, pp. 26-37");
      WRITE_INFO(" ");
    }
  }
}

// ---------------------------------------------------------------- Z
float density_z() {
  // After a cell change Z may be fractional, and then the density must use that value instead of
  // the rounded Z_UNIT. The exact comparison shows whether Z_UNIT_REAL is still the one stored by
  // Z_FOLLOWS_CELL; once another Z is set there, the integer is used again.
  if (Z_UNIT_OF_CHANGE > 0.0f && Z_UNIT_REAL == Z_UNIT_OF_CHANGE) return Z_UNIT_OF_CHANGE;
  return static_cast<float>(Z_UNIT);
}

void Z_FOLLOWS_CELL(double factor) {
  // Written as a negation so that a NaN is refused too. A factor within 1e-4 of 1 counts as no
  // change.
  if (!(factor > 0.0) || !std::isfinite(factor) || std::fabs(factor - 1.0) < 1.0e-4) return;
  // Starts from the fractional Z if there is one, so that successive changes multiply exactly: 4 x
  // 0.625 = 2.5, then 2.5 x 2 = 5. Starting from the rounded 3 would give 6. With no Z at all, 1
  // is used.
  const double z0 = Z_UNIT_OF_CHANGE > 0.0f && Z_UNIT_REAL == Z_UNIT_OF_CHANGE ? Z_UNIT_OF_CHANGE
                    : Z_UNIT_REAL > 0.0f                                      ? Z_UNIT_REAL
                                                                              : std::max(Z_UNIT, 1);
  const double z = z0 * factor;
  // The cell content is scaled whether or not the new Z is whole, which keeps the atoms per
  // formula unit unchanged.
  for (int s = 1; s <= SPECIES_COUNT; ++s) SFAC_UNITS[ix(s)] = static_cast<float>(SFAC_UNITS[ix(s)] * factor);
  const double whole = std::round(z);
  const std::string z_text(brtl::trim(brtl::fmt::free_field(static_cast<float>(z0), 10, 3)));
  const std::string f_text(brtl::trim(brtl::fmt::free_field(static_cast<float>(factor), 10, 4)));
  // The tolerance is 0.001 for small Z and grows in proportion above 1: 2.9996 differs from 3 by
  // 0.0004, under the 0.003 allowed, and becomes 3.
  if (whole >= 1.0 && std::fabs(z - whole) < 1.0e-3 * std::max(1.0, whole)) {
    Z_UNIT_REAL = static_cast<float>(whole);
    Z_UNIT = brtl::int_trunc(whole);
    // Zero marks that no fractional Z is in force, so density_z() returns Z_UNIT.
    Z_UNIT_OF_CHANGE = 0.0f;
    if (Z_KNOWN) WRITE_INFO("  New Z (formula units): " + std::to_string(Z_UNIT) + " (" + z_text + " x " + f_text + ")");
    return;
  }
  Z_UNIT_REAL = static_cast<float>(z);
  // Copied from the float, not from the double z, because density_z() compares the two for exact
  // equality.
  Z_UNIT_OF_CHANGE = Z_UNIT_REAL;
  // The integer Z is kept at 1 or more: 0.3 would round to 0.
  Z_UNIT = std::max(1, brtl::int_trunc(whole));
  // The Z of 1 taken where none is given is no count of the structure's.
  if (!Z_KNOWN) return;
  const std::string n_text(brtl::trim(brtl::fmt::free_field(Z_UNIT_REAL, 12, 4)));
  WRITE_INFO("");
  WRITE_INFO("  !! New Z (formula units): " + z_text + " x " + f_text + " = " + n_text +
             " is no whole number: the new cell holds no whole number of formula units;");
  WRITE_INFO("  !! the density stays that of the structure (Z " + n_text + " in this cell)");
  WRITE_INFO("");
}

void ESTIMATE_ZUNIT() {
  // Without a volume or a weight there is nothing to estimate from: Z and
  // the cell content stay as they are.
  if (MOLECULE_WEIGHT <= 0.0f || UNIT_CELL.volume <= 0.0f) return;
  // For a volume of 1000 A3 and a weight of 225 the ratio is 4.015; adding 0.5 gives 4.515,
  // rounded to 5 on the next line. With a weight of 240 it is 3.764, then 4.264 and 4. The result
  // cannot fall below 1.
  const float x = 0.90345f * UNIT_CELL.volume / MOLECULE_WEIGHT + 0.5f;
  float z = std::round(x);  // rounds up: the Z of a density of 1.5 g/cm3, plus one
  // No more than the Z that ZUNIT and the CIF reader take, so that the
  // files written from it (struct.cif, the solution inputs) read back.
  constexpr float most = 10000.0f;
  if (z > most) {
    WRITE_INFO("");
    WRITE_INFO("  ! Z of a density of 1.5 g/cm3: " + std::to_string(static_cast<long long>(z)) +
               " is above 10000, the largest Z taken: Z = 10000 is used !");
    WRITE_INFO("");
    z = most;
  }
  Z_UNIT_REAL = z;
  // Rebuilds the cell content from the content per formula unit, replacing what was there.
  // CHEM_CONTENT must therefore be filled first, and Z and content are both new when GET_CONTENT
  // is called.
  for (int s = 1; s <= SPECIES_COUNT; ++s) SFAC_UNITS[ix(s)] = CHEM_CONTENT[ix(s)] * z;
  GET_CONTENT();
}

std::string GET_SPECIE_FROM_TYPE(std::string_view type) {
  const std::string t(brtl::trim(type));
  // A plus sign is looked for first, then a minus. A type without either is returned trimmed but
  // otherwise unchanged.
  std::size_t s = t.find('+');
  if (s == std::string::npos) s = t.find('-');
  if (s == std::string::npos) return t;
  // A sign at the end means the charge digit comes before it, so two characters are cut: "Fe3+"
  // gives "Fe". A sign further in, as in "Fe+3", cuts from the sign on. The length test keeps a
  // lone "+" from wrapping the unsigned subtraction.
  if (s + 1 == t.size()) return t.size() >= 2 ? t.substr(0, t.size() - 2) : std::string();
  return t.substr(0, s);
}

}  // namespace tessor
