// Reciprocal-space and chemistry calculations of the calculator: d-spacings
// of given reflections and the conversions between the scattering
// variables, Bragg angles of the loaded reflections, the chemical content
// (formula, weight, electrons, densities), the crystal size, absorption with
// F000 and the transmissions, and the estimate of Z.  The keyword side
// (conversion keywords, TRANSMISSION, the structure-input keywords' actions)
// is at the end.
#pragma once

#include <array>
#include <string_view>

#include "BRTL_Math_types.h"
#include "tessor_state.h"

namespace tessor {

namespace RECIP_CHEM_MODULE {

// Conversion requests, one value list per kind (STL, DHKL, DSTAR, QHKL,
// THETA, 2THETA in this order), replaced by every line of its keyword.
inline constexpr int MAX_X_SPACE_VALUES = 20;
enum X_SPACE_KIND { XS_STL = 0, XS_DHKL, XS_DSTAR, XS_QHKL, XS_THETA, XS_2THETA, XS_KIND_COUNT };
inline std::array<int, XS_KIND_COUNT> nb_x_space_values{};
inline std::array<std::array<float, MAX_X_SPACE_VALUES>, XS_KIND_COUNT> x_space_values{};

// Element row of each species (0: not identified) and its atoms per cm3.
inline std::array<int, MAX_SPECIES + 1> chem_species_element{};
inline std::array<float, MAX_SPECIES + 1> atomic_density{};
inline int nb_non_h_atoms = 0;

// The crystal: sorted dimensions, volume (mm3) and equivalent radius (mm).
inline float crystal_size_min = 0.0f, crystal_size_mid = 0.0f, crystal_size_max = 0.0f;
inline float crystal_volume = 0.0f, crystal_equivalent_radius = 0.0f;

// Absorption results and the TRANSMISSION thicknesses (mm).
inline constexpr int MAX_TRANSMISSION_DIMS = 20;
inline float F000 = 0.0f, absorption_mu = 0.0f;  // mu in cm-1
inline float transmission_min = 0.0f, transmission_max = 0.0f;
inline bool transmission_on = false;
inline int nb_transmission_dims = 0;
inline std::array<float, MAX_TRANSMISSION_DIMS> transmission_dims{};

void RECIP_CHEM_INIT();

}  // namespace RECIP_CHEM_MODULE
using namespace RECIP_CHEM_MODULE;

// d-spacings and Bragg angles of the HKL list; conversions of one kind
// ("STL", "DHKL", "DSTAR", "QHKL", "THETA", "2THETA"; anything else does
// nothing).
void CALCUL_DHKL();
void X_SPACE_CALCULATION(std::string_view kind);
// sin(theta)/lambda, d and theta of every loaded reflection.
void CALCUL_THETA();
void CALCUL_2THETA(float stl, float& two_theta);

// Chemical content.
void ATOMIC_IDENTIFICATION(std::string_view origin);
void MOLECULAR_WEIGHT();
void DENSITY_CALCULATION();
void ATOMIC_DENSITY_CALCULATION();

// Crystal size.
void GET_CRYSTAL_SIZE_MIN_MAX();
void CRYSTAL_VOLUME_CALCULATION(std::string_view mode);

// Absorption and F000.
void ABSORPTION_ROUTINE();
void ABSORPTION_CALCULATION();
void F000_CALCULATION(std::string_view beam);
void NEUTRON_CROSS_SECTION();
void NEUTRON_ABSORPTION();
void CALCUL_X_MU(std::string_view anode);
// False (and mu 0) when a species has no cross section for the anode.
bool X_ATTENUATION_CALCULATION(std::string_view anode);
void WRITE_MU(std::string_view flag);

// Z from the cell volume and the molecular weight.
void ESTIMATE_ZUNIT();
// Z and the cell content after a change of setting whose cell is `factor`
// (|determinant|) old cells: both times it, so that the formula units and the
// density stay.  A Z that is then no whole number is said with its value and
// kept as it is for the density, never rounded.
void Z_FOLLOWS_CELL(double factor);
// The Z of the density and of the atoms per cell: Z_UNIT, or the Z a change
// of setting left no whole number.
float density_z();

// Keyword side: the parse of the conversion keywords and TRANSMISSION (true
// when the keyword is one of them), and the actions of those and of the
// structure-input keywords HKL, SFAC, CONT, CHEM, MU and SIZE.
bool IDENTIFICATION_RECIP_CHEM_KEYWORDS(std::string_view keyword);
bool RUN_RECIP_CHEM_KEYWORD(std::string_view keyword);
// True, after a message, when the line holds more argument words than the
// parser keeps.
bool too_many_arguments(std::string_view keyword);

}  // namespace tessor
