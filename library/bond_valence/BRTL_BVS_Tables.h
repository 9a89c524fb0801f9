// Built-in bond-valence tables of the module BRTL_BVS_Tables.
//
//  * BV_Anion_List       the 14 anion keys that order the columns of every
//                        bond-valence table ("O-2 " first).
//  * BV_Reference_List   the sources the tables cite, index 0 (user-given
//                        parameters) to 35.
//  * Bond_Valence_Table  d0 and B0 of s = exp((d0 - d)/B0) for 246 cation
//                        species against the 14 anions, with the source of
//                        each pair; d0 = 0 means no parameters for the pair.
//  * Ion_Data_Table      183 ions (element and charge) with atomic number,
//                        mass, principal quantum number, group, block
//                        (0 H and pseudo-species, 1 s/p, 2 d, 3 f), radius
//                        (0: none) and softness (0.99999: none).
//  * Soft_Bond_Valence_Table  softness-sensitive R0, b, coordination number
//                        and cut-off of 168 cations against the 14 anions.
//  * BVEL_Oxide_Table    Morse parameters D0[(exp(alpha(Rmin-d))-1)^2-1] of
//                        132 cation-oxide pairs with Nc, R0 and cut-off.
//  * Usual_Oxidation_States, Reported_Oxidation_States, Electronegativity
//                        per element (Z 1 to 108), for the formal charges.
//
// Keys are 4-character blank-padded species texts ("FE+3", "B+3 "); they
// compare equal when they agree after trailing blanks are dropped, letter
// case significant.  Storage: a filled table is a std::vector whose record i
// (1-based) is element [i - 1]; an empty vector is the absent table.  A set
// routine allocates when absent and rewrites every record, so it restores the
// built-in content; a remove routine releases and does nothing when absent.
// The tables are module state without locks (one thread at a time).
// Sources and the rules of the fill: BOND_VALENCE_TABLES.md.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace BRTL_BVS_Tables {

inline constexpr int bv_species_n = 246;
inline constexpr int bv_anions_n = 14;
inline constexpr int bv_references_n = 36;  // indices 0 to 35

struct BOND_VALENCE_ENTRY_TYPE {
  brtl::FString<4> Species;
  std::array<float, bv_anions_n> d0{};
  std::array<float, bv_anions_n> B0{};
  std::array<std::int32_t, bv_anions_n> Ref_Index{};
};

extern const std::array<brtl::FString<4>, bv_anions_n> BV_Anion_List;
extern const std::array<brtl::FString<80>, bv_references_n> BV_Reference_List;

inline std::vector<BOND_VALENCE_ENTRY_TYPE> Bond_Valence_Table;

void Set_Bond_Valence_Table();
void Remove_Bond_Valence_Table();

inline constexpr int ion_data_n = 183;

struct ION_DATA_ENTRY_TYPE {
  std::int32_t Z = 0;
  brtl::FString<4> Species;
  std::int32_t Oxidation_State = 0;
  std::int32_t Element_Oxidation_State = 0;
  float Atomic_Mass = 0.0f;
  std::int32_t N_Quantum = 0;
  std::int32_t Group = 0;
  std::int32_t Block = 0;
  float Radius = 0.0f;
  float Softness = 0.0f;
};

inline std::vector<ION_DATA_ENTRY_TYPE> Ion_Data_Table;

void Set_Ion_Data_Table();
void Remove_Ion_Data_Table();

inline constexpr int soft_bv_species_n = 168;

struct SOFT_BOND_VALENCE_ENTRY_TYPE {
  brtl::FString<4> Species;
  std::array<float, bv_anions_n> d0{};
  std::array<float, bv_anions_n> B0{};
  std::array<float, bv_anions_n> Nc{};
  std::array<float, bv_anions_n> Cutoff{};
  std::array<std::int32_t, bv_anions_n> Ref_Index{};
};

inline std::vector<SOFT_BOND_VALENCE_ENTRY_TYPE> Soft_Bond_Valence_Table;

void Set_Soft_Bond_Valence_Table();
void Remove_Soft_Bond_Valence_Table();

inline constexpr int bvel_oxide_n = 132;

struct BVEL_OXIDE_ENTRY_TYPE {
  brtl::FString<5> Species;
  float Nc = 0.0f;
  float R0 = 0.0f;
  float Cutoff = 0.0f;
  float D0 = 0.0f;
  float Rmin = 0.0f;
  float alpha = 0.0f;
  std::int32_t Ref_Index = 0;
};

inline std::vector<BVEL_OXIDE_ENTRY_TYPE> BVEL_Oxide_Table;

void Set_BVEL_Oxide_Table();
void Remove_BVEL_Oxide_Table();

// Element tables of the formal charges, by atomic number: entry [Z - 1]
// holds the states of element Z (1 to 108) in stored order, the first 0
// ending them (an element without states is all zeros; 0 is never a
// state).  Usual lists are ascending except for Be (2, 1) and B (3, 1);
// reported lists are ascending.  Electronegativity[Z - 1] is 0 where none
// is known.  Each set routine sizes its table on first use and rewrites
// every entry; the tables are never released.
inline constexpr int elements_n = 108;
inline constexpr int usual_states_n = 8;
inline constexpr int reported_states_n = 11;

inline std::vector<std::array<std::int32_t, usual_states_n>> Usual_Oxidation_States;
inline std::vector<std::array<std::int32_t, reported_states_n>> Reported_Oxidation_States;
inline std::vector<double> Electronegativity;

void Set_Usual_Oxidation_States();
void Set_Reported_Oxidation_States();
void Set_Electronegativity_Table();

}  // namespace BRTL_BVS_Tables
