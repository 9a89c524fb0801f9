// Built-in chemical and scattering tables of the module
// BRTL_Scattering_Chemical_Tables.
//
//  * Chemical_Table              108 elements and pseudo-elements (atomic data,
//                                oxidation states with ionic radii, thermal-
//                                neutron scattering lengths and cross-sections)
//                                with seven look-ups by chemical symbol.
//  * Xray_Form_Table             214 X-ray form factors (four Gaussians + c).
//  * Magnetic_Form_Table         <j0> of 119 magnetic ions, with the <j2>,
//    Magnetic_J2/J4/J6_Table     <j4> (97 each) and <j6> (39) tables.
//  * Anomalous_Scattering_Table  f' and f'' of 98 records for the K-alpha1
//                                lines of the first five anodes of
//  * Xray_Tube_Table             the seven X-ray tubes (constant).
//
// Storage.  The filled tables are std::vector objects: an empty vector is the
// absent table.  Record i (1-based) is element [i - 1].  A fill routine
// allocates its table when it is absent and then writes every record, so a
// fill restores the built-in contents; a remove routine releases the storage
// and does nothing when the table is absent.  The tables are module state
// without locks: fill, release and look-ups must not run while another
// thread uses them.  The module has no error state: a symbol that is not in
// a table gives the look-up's default value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace BRTL_Scattering_Chemical_Tables {

inline constexpr int num_chem_info = 108;
inline constexpr int num_xray_form = 214;
inline constexpr int num_mag_j0 = 119;
inline constexpr int num_mag_j2 = 97;
inline constexpr int num_mag_j4 = 97;
inline constexpr int num_mag_j6 = 39;
inline constexpr int num_delta_fp = 98;
inline constexpr int num_xray_tubes = 7;

// ------------------------------------------------------------------ elements

struct CHEM_ELEMENT_TYPE {
  brtl::FString<2> Symbol;         // upper case, "H ", "HE", "FE"
  brtl::FString<12> Element_Name;  // "Hydrogen", blank for records 104, 105
  std::int32_t Atomic_Number = 0;
  float Atomic_Weight = 0.0f;
  float Covalent_Radius = 0.0f;    // A; 0 where the table has none
  float VdW_Radius = 0.0f;         // A; 0 where the table has none
  float Atomic_Volume = 0.0f;      // molar volume, cm^3/mol; 0 where none
  std::array<std::int32_t, 5> Ox_States{};
  std::array<float, 5> Ionic_Radii{};  // radius of the state in the same slot
  float Neutron_Length = 0.0f;     // bound coherent scattering length, 1e-12 cm
  float Incoherent_XS = 0.0f;      // barn
  float Absorption_XS = 0.0f;      // barn
};

// Records 1-105 are the elements by atomic number; 106 boron-11 ("BS"),
// 107 the zero scatterer ("ZE"), 108 deuterium ("D ").
inline std::vector<CHEM_ELEMENT_TYPE> Chemical_Table;

void Set_Chemical_Table();
void Remove_Chemical_Table();

// Look-ups by chemical symbol: the first two characters of the text, turned
// to upper case, compared exactly with Symbol of records 1 to 108 in order.
// The routines marked "cleaned" first replace a second character that is no
// letter by a blank ("C1" is carbon, "fe" iron).  The table is filled when it
// is absent.  Not-found values: 1.4 for the covalent radius, 0 otherwise.
void Get_Atomic_Mass(std::string_view symbol, float& mass);
void Get_Atomic_Volume(std::string_view symbol, float& volume);
void Get_Covalent_Radius(std::string_view symbol, float& radius);             // cleaned
void Get_Neutron_Scattering_Length(std::string_view symbol, float& length);   // cleaned
void Get_Incoherent_Cross_Section(std::string_view symbol, float& cross);     // cleaned
void Get_Absorption_Cross_Section(std::string_view symbol, float& cross);     // cleaned
// The ionic radius of the first slot whose oxidation state is `valence`
// (which may be 0); 0 when the symbol or the state is not there.  Cleaned.
void Get_Ionic_Radius(std::string_view symbol, std::int32_t valence, float& radius);

// The chemical symbol of an atom label ("Fe1" -> "Fe", "o2-" -> "O ",
// "CA1" -> "Ca"), left-justified and blank-padded into element_symbol (its
// size() is its declared length, at least 2).  atomic_number, when given, is
// set from the element table when the symbol is there and left as it was
// otherwise.
void Get_Chem_Symbol(std::string_view atom_label, std::string& element_symbol,
                     std::int32_t* atomic_number = nullptr);

// The six-character key of the <j0> table for a magnetic species ("Fe3+" ->
// "MFE3", "Ho3+" -> "JHO3"), upper case, left-justified, blank-padded.
brtl::FString<6> Get_Magnetic_Form_Code(std::string_view species);

// ------------------------------------------------------------ X-ray form

struct XRAY_FORM_TYPE {
  brtl::FString<4> Species;  // "h", "li+1", "cv", "ze", "d"
  std::int32_t Atomic_Number = 0;
  std::array<float, 4> A{};  // electrons
  std::array<float, 4> B{};  // A^2
  float C = 0.0f;            // electrons
};

inline std::vector<XRAY_FORM_TYPE> Xray_Form_Table;

void Set_Xray_Form_Table();
void Remove_Xray_Form_Table();

// --------------------------------------------------------- magnetic form

struct MAGNETIC_FORM_TYPE {
  brtl::FString<4> Key;                  // "MFE3", "JHO3", "FE3"
  std::array<float, 7> Coefficients{};   // a1, b1, a2, b2, a3, b3, c
};

inline std::vector<MAGNETIC_FORM_TYPE> Magnetic_Form_Table;  // <j0>
inline std::vector<MAGNETIC_FORM_TYPE> Magnetic_J2_Table;
inline std::vector<MAGNETIC_FORM_TYPE> Magnetic_J4_Table;
inline std::vector<MAGNETIC_FORM_TYPE> Magnetic_J6_Table;

void Set_Magnetic_Form_Table();
void Remove_Magnetic_Form_Table();

// ------------------------------------------------- anomalous dispersion

struct ANOMALOUS_SCATTERING_TYPE {
  brtl::FString<2> Symbol;                // lower case, "fe", or "ze"
  std::array<float, 5> F_Prime{};         // Cr, Fe, Cu, Mo, Ag K-alpha
  std::array<float, 5> F_Double_Prime{};
};

inline std::vector<ANOMALOUS_SCATTERING_TYPE> Anomalous_Scattering_Table;

void Set_Anomalous_Scattering_Table();
void Remove_Anomalous_Scattering_Table();

struct XRAY_TUBE_TYPE {
  brtl::FString<2> Symbol;
  float Lambda_Ka1 = 0.0f;
  float Lambda_Ka2 = 0.0f;
  float Lambda_Kb = 0.0f;
};

// Record j (j = 1..5) names column j of the anomalous-dispersion table.
extern const std::array<XRAY_TUBE_TYPE, num_xray_tubes> Xray_Tube_Table;

}  // namespace BRTL_Scattering_Chemical_Tables
