// The calculator's element data: the atomic-features table with its neutron
// and X-ray fields, the energy-dependent rare-earth scattering lengths, the
// ionic radii and the free-ion magnetic data, each filled once on first use
// from the constant rows of data/; and the listings of the element keywords
// (MENDEL, DATA_NEUTRONS and its kin, SHANNON, MAG) with their plot files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace tessor {

// ---------------------------------------------------------------------------
namespace ATOMIC_DATA {

struct ATOMIC_FEATURES_TYPE {
  float WEIGHT = 0.0f;               // g/mol; 0: none
  brtl::FString<4> SYMBOL;           // upper case ("FE", "D"); blank for records 104 to 200
  brtl::FString<13> NAME;
  int Z = 0;
  float NEUTRON_B = 0.0f;            // 1e-12 cm
  float NEUTRON_SIG_INC = 0.0f;      // barn
  float NEUTRON_SIG_ABS = 0.0f;      // barn, 2200 m/s
  float NEUTRON_SIG_COH_CALC = 0.0f, NEUTRON_SIG_INC_CALC = 0.0f, NEUTRON_SIG_ABS_CALC = 0.0f;
  std::array<float, 7> X_MU_MASS{};  // cm2/g, anodes Ag Mo Cu Ni Co Fe Cr; -1: not tabulated
  std::array<float, 7> X_SIG_TOTAL{};  // barn, same order
  float X_SIG_TOTAL_CALC = 0.0f;
  brtl::FString<22> CONFIG;
  float DENSITY = 0.0f;              // g/cm3, gases g/L; 0: none
  float RADIUS = 0.0f;               // angstrom; 0: none
};

inline constexpr int ATOMIC_RECORD_COUNT = 201;  // 201: deuterium
// Record i at index i (index 0 unused).
inline std::array<ATOMIC_FEATURES_TYPE, ATOMIC_RECORD_COUNT + 1> ATOMIC_FEATURES{};
inline bool ATOMIC_NAMES_DEFINED = false;
inline bool ATOMIC_FEATURES_DEFINED = false;

void SET_ATOMIC_DATA_TABLE();  // symbols and names
void DEF_ATOMIC_FEATURES();    // weight, Z, configuration, density, radius

// The first record 1 to 201 whose symbol is the text upper-cased (trailing
// blanks ignored); 0 for none or a blank text.
int FIND_ATOMIC_RECORD(std::string_view symbol);

}  // namespace ATOMIC_DATA

// ---------------------------------------------------------------------------
namespace NEUTRONS_DATA {

struct RE_NUCLIDE_TYPE {
  brtl::FString<12> label;   // "Sm_nat", "Gd_157"
  int count = 0;             // points
  std::vector<float> data;   // count energies (eV), then Re b, Im b, |b| (fm)
};
// Tables 1 to 14 at index 1 to 14; labels and counts from program start.
extern std::array<RE_NUCLIDE_TYPE, 15> RE_NUCLIDE_TABLE;

void DEFINITION_DATA_NEUTRONS();
void DEFINITION_DATA_NEUTRONS_RARE_EARTH();

}  // namespace NEUTRONS_DATA

namespace XRAYS_DATA {
void DEFINITION_DATA_X();
}

// Fills what is not yet filled, each under its flag: names, features, the
// neutron data (both fills), the X-ray data.
void FILL_ELEMENT_TABLES();

// ---------------------------------------------------------------------------
namespace SHANNON_MODULE {

struct SHANNON_ION_TYPE {
  brtl::FString<4> ION;  // "FE+2", "OH-1"
  brtl::FString<4> EC;
  brtl::FString<5> CN;
  brtl::FString<2> SP;
  float CR = 0.0f, IR = 0.0f;
};
inline std::vector<SHANNON_ION_TYPE> SHANNON_RADII;
inline bool SHANNON_DEFINED = false;
void SET_SHANNON();

}  // namespace SHANNON_MODULE

namespace MAGNETIC_MODULE {

inline std::vector<std::string> MAG_3D_LINES;  // 31 characters each
inline std::vector<std::string> MAG_4F_LINES;  // 38 characters each
inline bool MAGNETIC_TABLES_DEFINED = false;
void SET_MAG_3D();
void SET_MAG_4F();

}  // namespace MAGNETIC_MODULE

// ---------------------------------------------------------------------------
// Listings.
void WRITE_DATA(std::string_view option);
void write_atomic_features();
void WRITE_ATOMIC_FEATURES_FROM_BRTL(std::string_view species);
void WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE(std::string_view species);
void WRITE_X_RAYS_SCATT_FACTORS(std::string_view species);
void WRITE_X_RAYS_ANOMALOUS_FACTORS(std::string_view species);
void WRITE_MAG_LINES();
void WRITE_SHANNON_LINES();

// "FE" -> "Fe  ", "b" -> "B   ", "fe+3" -> "Fe+3".
std::string SYMBOL_TO_WRITE(std::string_view symbol);

// Symbol checks against the atomic-features table (its names filled).
void VERIF_ATOMIC_SYMBOL(std::string_view text, std::string& symbol, bool& ok);
void VERIF_ATOMIC_NUMBER(std::string& text, int& Z, bool& ok);
void VERIF2_ATOMIC_SYMBOL(std::string& text);

// After a plot file: starts Vireo on it, or (with `warn`) tells that it is
// not installed.
void SHOW_PLOT_FILE(std::string_view file, bool warn);

// The element keywords: IDENTIFICATION_ELEMENT_KEYWORDS stores the
// arguments of the last parsed line; RUN_ELEMENT_KEYWORD runs the listing.
// Both answer false for a keyword that is not theirs.
bool IDENTIFICATION_ELEMENT_KEYWORDS(std::string_view keyword);
bool RUN_ELEMENT_KEYWORD(std::string_view keyword);

}  // namespace tessor
