/*
 * Copies the compiled-in rows of table_data into the module's vectors, where other code can look
 * them up or alter them. The set routines share one pattern: size the vector if it is empty, then
 * overwrite the records field by field. The remove routines give the memory back. The two text
 * lists are constants built once from their source arrays.
 */
#include "BRTL_BVS_Tables.h"

#include "BRTL_BVS_Tables_data.h"

namespace BRTL_BVS_Tables {

namespace td = table_data;

namespace {

// src must hold at least N texts, since nothing here checks its length.
template <class T, std::size_t N, class Src>
std::array<T, N> make_texts(const Src& src) {
  std::array<T, N> a;
  for (std::size_t i = 0; i < N; ++i) a[i] = src[i];
  return a;
}

}  // namespace

const std::array<brtl::FString<4>, bv_anions_n> BV_Anion_List =
    make_texts<brtl::FString<4>, bv_anions_n>(td::bv_anions);
const std::array<brtl::FString<80>, bv_references_n> BV_Reference_List =
    make_texts<brtl::FString<80>, bv_references_n>(td::bv_references);

void Set_Bond_Valence_Table() {
  // Sizing depends on emptiness alone. A vector that isn't empty must already have bv_species_n
  // records, because the loop indexes without a check; the other set routines rely on the same
  // rule.
  if (Bond_Valence_Table.empty()) Bond_Valence_Table.resize(bv_species_n);
  for (int i = 0; i < bv_species_n; ++i) {
    const td::BV_Row& r = td::bv_rows[i];
    BOND_VALENCE_ENTRY_TYPE& e = Bond_Valence_Table[static_cast<std::size_t>(i)];
    e.Species = r.key;
    for (int j = 0; j < bv_anions_n; ++j) {
      e.d0[static_cast<std::size_t>(j)] = r.d0[j];
      e.B0[static_cast<std::size_t>(j)] = r.b0[j];
      e.Ref_Index[static_cast<std::size_t>(j)] = r.ref[j];
    }
  }
}

// Swapping with an empty temporary releases the storage, whereas clear() would keep the capacity.
void Remove_Bond_Valence_Table() { std::vector<BOND_VALENCE_ENTRY_TYPE>().swap(Bond_Valence_Table); }

void Set_Ion_Data_Table() {
  if (Ion_Data_Table.empty()) Ion_Data_Table.resize(ion_data_n);
  for (int i = 0; i < ion_data_n; ++i) {
    const td::Ion_Row& r = td::ion_rows[i];
    ION_DATA_ENTRY_TYPE& e = Ion_Data_Table[static_cast<std::size_t>(i)];
    e.Z = r.z;
    e.Species = r.key;
    e.Oxidation_State = r.oxidation_state;
    e.Element_Oxidation_State = r.element_oxidation_state;
    e.Atomic_Mass = r.mass;
    e.N_Quantum = r.n_quantum;
    e.Group = r.group;
    e.Block = r.block;
    e.Radius = r.radius;
    e.Softness = r.softness;
  }
}

void Set_Soft_Bond_Valence_Table() {
  if (Soft_Bond_Valence_Table.empty()) Soft_Bond_Valence_Table.resize(soft_bv_species_n);
  for (int i = 0; i < soft_bv_species_n; ++i) {
    const td::Soft_Row& r = td::soft_rows[i];
    SOFT_BOND_VALENCE_ENTRY_TYPE& e = Soft_Bond_Valence_Table[static_cast<std::size_t>(i)];
    e.Species = r.key;
    for (int j = 0; j < bv_anions_n; ++j) {
      // One column index serves the five arrays, so column j means the same anion as in
      // BV_Anion_List.
      const auto k = static_cast<std::size_t>(j);
      e.d0[k] = r.d0[j];
      e.B0[k] = r.b0[j];
      e.Nc[k] = r.nc[j];
      e.Cutoff[k] = r.cutoff[j];
      e.Ref_Index[k] = r.ref[j];
    }
  }
}

void Remove_Soft_Bond_Valence_Table() {
  std::vector<SOFT_BOND_VALENCE_ENTRY_TYPE>().swap(Soft_Bond_Valence_Table);
}

void Set_BVEL_Oxide_Table() {
  if (BVEL_Oxide_Table.empty()) BVEL_Oxide_Table.resize(bvel_oxide_n);
  for (int i = 0; i < bvel_oxide_n; ++i) {
    const td::Oxide_Row& r = td::oxide_rows[i];
    BVEL_OXIDE_ENTRY_TYPE& e = BVEL_Oxide_Table[static_cast<std::size_t>(i)];
    e.Species = r.key;
    e.Nc = r.nc;
    e.R0 = r.r0;
    e.Cutoff = r.cutoff;
    // This d0 is the Morse factor D0 of the header's formula, not the bond-valence length, which
    // is r0 in these rows.
    e.D0 = r.d0;
    e.Rmin = r.rmin;
    e.alpha = r.alpha;
    e.Ref_Index = r.ref;
  }
}

void Remove_BVEL_Oxide_Table() { std::vector<BVEL_OXIDE_ENTRY_TYPE>().swap(BVEL_Oxide_Table); }

void Remove_Ion_Data_Table() { std::vector<ION_DATA_ENTRY_TYPE>().swap(Ion_Data_Table); }

}  // namespace BRTL_BVS_Tables
